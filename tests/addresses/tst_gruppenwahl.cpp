/*
 * Checks the group picker dialog and its search function against a test database holding nine
 * fixed addresses. initTestCase connects the module's connection and loads the fixture once. Every
 * database test first goes through TESTDATENBANK. The search tests call Gruppenauswahlsuchen
 * directly. The dialog tests build a TGruppenauswahl, set its search text and call makegrid, then
 * read cells, result fields or the editor hook. init resets the global configuration to user 7
 * before each test, so the fixture's permission row for user 99 always refuses that user.
 */
#include "Testdatenbank.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenwahl.h"
#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "Bildschirmfoto.h"
#include "Modaldialog.h"

namespace {

// Row 2 is granted only to user 99, rows with institution 1 are institutions, row 6 has no
// institution value, row 5 has an empty name but an organisation starting with Sch, and row 8
// holds % and _ to prove that search patterns are taken literally.
const char *kFixture = R"SQL(
DELETE FROM gruppen; DELETE FROM gruppenbrechtigungen;
INSERT INTO gruppen (zaehler, institution, anrede, name, vorname, abteilung, organisation, strasse, plz, ort, telefon,
                     strassedienst, plzdienst, ortdienst, teldienst) VALUES
 (1, 0, 'Frau', 'Schmidt', 'Erika', NULL, NULL, 'Weg 1', '10115', 'Berlin', '+49 30 1', 'Amt 1', '20095', 'Hamburg', '+49 40 1'),
 (2, 0, 'Herr', 'Schulz', 'Udo', NULL, NULL, 'Weg 2', '10117', 'Berlin', '+49 30 2', NULL, NULL, NULL, NULL),
 (3, 0, NULL, 'Scz', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (4, 1, 'Frau', 'Schäfer', 'Ina', 'Verwaltung', 'Schule am See', 'privat 4', '1', 'x', 'p', 'See 4', '14467', 'Potsdam', '+49 331 4'),
 (5, 1, NULL, '', NULL, NULL, 'Schloss Sanssouci', NULL, NULL, NULL, NULL, 'Park 1', '14469', 'Potsdam', NULL),
 (6, NULL, NULL, 'Schzimmer', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (7, 0, NULL, 'Kunstschule', NULL, NULL, 'Verein der Kunstschule', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (8, 0, NULL, '100% Sch_ule', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (9, 0, NULL, 'Anders', NULL, NULL, 'Schulverein', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) VALUES (2, 99);
)SQL";

} // namespace

class TestGruppenwahl : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;

  // Row 0 of the grid holds the headers, so the data rows run from 1 to anzahlgruppen inclusive.
  static QStringList namen(const TGruppenauswahl &f) {
    QStringList l;
    for (int r = 1; r <= f.anzahlgruppen; ++r)
      l << f.Grid->Cells(TGruppenauswahl::SpalteName, r);
    return l;
  }
  // Reduces each result to its counter as text, so that both the selection and the order of the
  // rows can be compared as one string list.
  static QStringList schluessel(const QList<TDatensatz> &zeilen) {
    QStringList l;
    for (const TDatensatz &z : zeilen)
      l << z.alsText("zaehler");
    return l;
  }

private slots:
  void initTestCase() {
    // Every message is answered with Ok so that no modal box blocks the run; cleanupTestCase
    // removes the answerer again.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    // Without a database the connection and fixture are skipped, and each test then skips itself
    // through TESTDATENBANK.
    if (!m_db.bereit())
      return;
    QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
    QVERIFY(m_db.sqlLaden(kFixture));
  }
  void cleanupTestCase() {
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    Konfig = TKonfig();
    // Any user other than 99 is refused row 2, which bearbeiten relies on.
    Konfig.Benutzernr = 7;
  }

  void suchen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("volltext");
    QTest::addColumn<QStringList>("schluessel");
    // Names first (by name), then organisations not listed yet (by organisation).
    QTest::newRow("Anfang") << "Sch" << false << QStringList{"4", "1", "2", "6", "5", "9"};
    // Lower-case input still matches: Schulz comes first by name, then Schule am See and
    // Schulverein, which match only by organisation and are ordered by it.
    QTest::newRow("Anfang ohne Groß/klein") << "schu" << false << QStringList{"2", "4", "9"};
    QTest::newRow("Prozent wörtlich") << "100%" << false << QStringList{"8"};
    // If % acted as a wildcard, "1%" would match "100% Sch_ule"; the empty result shows that it is
    // matched literally.
    QTest::newRow("Prozent kein Platzhalter") << "1%" << false << QStringList{};
    QTest::newRow("Unterstrich wörtlich") << "100% Sch_" << false << QStringList{"8"};
    // If _ acted as a wildcard, it would stand for the h and match row 8; the empty result shows
    // that it is literal.
    QTest::newRow("Unterstrich kein Platzhalter") << "100% Sc_" << false << QStringList{};
    // A quote in the input must not break the query; the search still reports ok and finds
    // nothing.
    QTest::newRow("Apostroph") << "O'Neil" << false << QStringList{};
    QTest::newRow("nichts") << "Xaver" << false << QStringList{};
    // Full text: anywhere in name or organisation, by name; an address that matches twice once.
    QTest::newRow("Volltext") << "schule" << true << QStringList{"7", "4"};
    QTest::newRow("Volltext Unterstrich") << "h_u" << true << QStringList{"8"};
    // As a wildcard, _ would let this match "hul" in Schule or Schulverein.
    QTest::newRow("Volltext Unterstrich kein Platzhalter") << "h_l" << true << QStringList{};
  }
  void suchen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, text);
    QFETCH(bool, volltext);
    QFETCH(QStringList, schluessel);
    bool ok = false;
    // The ok flag is an out-parameter set by the search; it is checked after the rows, so a failed
    // query shows up even when the expected list is empty.
    QCOMPARE(this->schluessel(Gruppenauswahlsuchen(m_modul.Connection, text, volltext, &ok)), schluessel);
    QVERIFY(ok);
  }

  void grid() {
    TESTDATENBANK(m_db);
    TGruppenauswahl f;
    QCOMPARE(f.windowTitle(), QString("Gruppenauswahl"));
    QCOMPARE(f.GroupBox1->title(), QString("Gruppe auswählen"));
    // -1 means that nothing has been taken over yet.
    QCOMPARE(f.uebernommergruppenzaehler, -1);
    QCOMPARE(f.anzahlgruppen, 0);
    f.search = "Sch";
    f.makegrid();
    QCOMPARE(f.anzahlgruppen, 6);
    // One header row plus the six data rows.
    QCOMPARE(f.Grid->RowCount(), 7);
    QCOMPARE(f.Anzahllabel->text(), QString("Anzahl der Datensätze: 6"));
    QStringList kopf;
    for (int c = 0; c < TGruppenauswahl::Spaltenanzahl; ++c)
      kopf << f.Grid->Cells(c, 0);
    QCOMPARE(kopf, (QStringList{"Zaehler", "Anrede", "Name", "Abteilung", "Organisation", "Straße", "PLZ", "Ort", "Telefon"}));
    // Column 0 carries the counter and is hidden by giving it zero width.
    QCOMPARE(f.Grid->ColWidths(0), 0);
    // Names are shown as "Name, Vorname". Row 5 has an empty name and shows an empty cell, and
    // Anders is listed through its organisation.
    QCOMPARE(namen(f), (QStringList{"Schäfer, Ina", "Schmidt, Erika", "Schulz, Udo", "Schzimmer", "", "Anders"}));
    // An institution shows "Inst." and its business block, a person the private one.
    auto zeile = [&f](int r) {
      QStringList l;
      for (int c = 1; c < TGruppenauswahl::Spaltenanzahl; ++c)
        l << f.Grid->Cells(c, r);
      return l;
    };
    // Schäfer has institution 1, so the salutation column shows "Inst." and the address is the
    // business block (See 4) instead of "privat 4".
    QCOMPARE(zeile(1), (QStringList{"Inst.", "Schäfer, Ina", "Verwaltung", "Schule am See", "See 4", "14467", "Potsdam", "+49 331 4"}));
    QCOMPARE(zeile(2), (QStringList{"Frau", "Schmidt, Erika", "", "", "Weg 1", "10115", "Berlin", "+49 30 1"}));
    // Grid row 4 is Schzimmer, whose institution is NULL.
    QCOMPARE(zeile(4).first(), QString());  // no institution value: a person

    // A second search starts afresh.
    f.search = "Xaver";
    f.makegrid();
    QCOMPARE(f.anzahlgruppen, 0);
    QCOMPARE(f.Anzahllabel->text(), QString("Anzahl der Datensätze: 0"));
  }

  void bild() {
    TESTDATENBANK(m_db);
    TGruppenauswahl f;
    f.search = "Sch";
    f.makegrid();
    f.show();
    QApplication::processEvents();
    // After makegrid and show, keyboard focus lands on the grid, which the key actions in ergebnis
    // depend on.
    QVERIFY(f.Grid->hasFocus());
    // Saves a screenshot of the filled dialog; the test fails only if saving fails.
    QVERIFY(bildSpeichern(&f, "Gruppenauswahl"));
  }

  void ergebnis_data() {
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<int>("zeile");
    QTest::addColumn<int>("ergebnis");
    QTest::addColumn<bool>("institution");
    QTest::addColumn<int>("dialogergebnis");
    // Grid row 3 is Schulz, counter 2. The Enter row is grid row 2 (Schmidt, 1), and d or Shift+D
    // on row 1 picks Schäfer, 4.
    QTest::newRow("Übernehmen") << "Uebernehmenbutton" << 3 << 2 << false << int(QDialog::Accepted);
    QTest::newRow("Enter") << "Enter" << 2 << 1 << false << int(QDialog::Accepted);
    QTest::newRow("d") << "d" << 1 << 4 << false << int(QDialog::Accepted);
    QTest::newRow("D") << "D" << 1 << 4 << false << int(QDialog::Accepted);
    // Grid row 4 is Schzimmer, counter 6.
    QTest::newRow("Doppelklick") << "Doppelklick" << 4 << 6 << false << int(QDialog::Accepted);
    // Creating a new entry accepts the dialog with counter 0, and Instititionanlegen tells a
    // person from an institution.
    QTest::newRow("Neue Person") << "Personbutton" << 1 << 0 << false << int(QDialog::Accepted);
    QTest::newRow("Einfügen") << "Insert" << 1 << 0 << false << int(QDialog::Accepted);
    QTest::newRow("Neue Institution") << "Institutionbutton" << 1 << 0 << true << int(QDialog::Accepted);
    // Each of these ends rejected with the counter left at -1; for "a" the fallback reject below
    // guarantees this even if the key does nothing.
    QTest::newRow("Abbrechen") << "Abbrechenbutton" << 1 << -1 << false << int(QDialog::Rejected);
    QTest::newRow("Escape") << "Escape" << 1 << -1 << false << int(QDialog::Rejected);
    QTest::newRow("a") << "a" << 1 << -1 << false << int(QDialog::Rejected);
    QTest::newRow("Schließen") << "close" << 1 << -1 << false << int(QDialog::Rejected);
  }
  void ergebnis() {
    TESTDATENBANK(m_db);
    QFETCH(QString, aktion);
    QFETCH(int, zeile);
    QFETCH(int, ergebnis);
    QFETCH(bool, institution);
    QFETCH(int, dialogergebnis);
    TGruppenauswahl f;
    f.search = "Sch";
    f.makegrid();
    // The callback works on the dialog while exec runs. Grid rows count data from 1, while
    // selectRow and the model index take zeile - 1.
    beimZeigen<TGruppenauswahl>([&](TGruppenauswahl *d) {
      d->Grid->selectRow(zeile - 1);
      if (aktion.endsWith("button")) {
        d->findChild<QPushButton *>(aktion)->click();
      } else if (aktion == "Doppelklick") {
        // The single click first makes the name cell current, so that the double click acts on
        // that row.
        const QRect r = d->Grid->visualRect(d->Grid->model()->index(zeile - 1, 2));
        QTest::mouseClick(d->Grid->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d->Grid->viewport(), Qt::LeftButton, {}, r.center());
      } else if (aktion == "close") {
        d->close();
      } else {
        // d and D share Qt::Key_D; only the modifier passed below tells them apart.
        const QMap<QString, Qt::Key> tasten{{"Enter", Qt::Key_Return}, {"d", Qt::Key_D}, {"D", Qt::Key_D},
                                            {"Insert", Qt::Key_Insert}, {"Escape", Qt::Key_Escape}, {"a", Qt::Key_A}};
        QTest::keyClick(d->Grid, tasten.value(aktion), aktion == "D" ? Qt::ShiftModifier : Qt::NoModifier);
      }
      if (d->isVisible())
        d->reject();  // keep the test from hanging when nothing closed it
    });
    QCOMPARE(f.exec(), dialogergebnis);
    QCOMPARE(f.uebernommergruppenzaehler, ergebnis);
    QCOMPARE(f.Instititionanlegen, institution);
  }

  void bearbeiten() {
    TESTDATENBANK(m_db);
    {
      TGruppenauswahl f;
      QVERIFY(!f.Bearbeitenbutton->isEnabled());  // no address editor yet
    }
    QList<int> geoeffnet;
    // The hook records the group and the fuehrung value for each editor call and returns false.
    Adresseditorsetzen([&](QWidget *, int gruppe, const QString &, int fuehrung) {
      geoeffnet << gruppe << fuehrung;
      return false;
    });
    TGruppenauswahl f;
    f.search = "Sch";
    f.makegrid();
    f.show();
    QVERIFY(f.Bearbeitenbutton->isEnabled());
    // Grid row 2 is Schmidt, counter 1, which the user may open.
    f.Grid->selectRow(1);  // Schmidt
    f.Bearbeitenbutton->click();
    f.Grid->selectRow(2);  // Schulz: only for user 99
    f.Bearbeitenbutton->click();
    // Clears the hook so that later tests see no address editor.
    Adresseditorsetzen({});
    // Only Schmidt reached the editor, with fuehrung -1. Schulz was refused with the message below
    // instead of opening the editor.
    QCOMPARE(geoeffnet, (QList<int>{1, -1}));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Berechtigung diesen Datensatz zu öffnen."});
    QVERIFY(f.isVisible());  // the picker stays open
    QCOMPARE(f.uebernommergruppenzaehler, -1);
  }
};

QTEST_MAIN(TestGruppenwahl)
#include "tst_gruppenwahl.moc"
