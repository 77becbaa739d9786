/*
 * Tests the quick search dialog TFuehrungssuche and the contact search. The dialog searches a
 * chosen field either in in-memory rows (TZeilensuchdaten) or in an open query model
 * (TModellsuchdaten, which reads and sets its current row through two callbacks). It moves the
 * position to each match and reports a miss with a message. Ansprechpartnersuchen and its window
 * Tansprechpartnersuche find tours by the name, organisation or department of a group or contact
 * person. The fixture is loaded once in initTestCase and only read afterwards, and the frozen
 * clock makes 2025 the year offered by the year filter.
 */
#include "Testdatenbank.h"
#include "platform/Abfragemodell.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Ansprechpartnersuche.h"
#include "components/Fuehrungssuche.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include "Bildschirmfoto.h"
#include "Modaldialog.h"

namespace {

// Addresses whose names hold the characters a LIKE pattern or a quoted text would misread.
const char *kFixture = R"SQL(
DELETE FROM fuehrungen; DELETE FROM gruppen; DELETE FROM themen;
INSERT INTO themen (zaehler, thema) VALUES (1, 'Rundgang'), (2, 'Werkstatt');
INSERT INTO gruppen (zaehler, institution, organisation, name, vorname, plz, ort, plzdienst, ortdienst, abteilung, ansprechpartnervon) VALUES
 (1, 0, NULL, 'Müller', 'Anna', '10115', 'Berlin', NULL, NULL, NULL, NULL),
 (2, 1, 'Müller & Söhne', 'Zentrale', NULL, NULL, NULL, '20095', 'Hamburg', NULL, NULL),
 (3, 0, NULL, 'O''Neil', 'Sean', '50667', 'Köln', NULL, NULL, NULL, NULL),
 (4, 0, NULL, '100% Kultur', NULL, '', '', NULL, NULL, NULL, NULL),
 (5, 0, NULL, '1000 Freunde', NULL, '', '', NULL, NULL, NULL, NULL),
 (6, 0, NULL, 'Mei_er', NULL, '', '', NULL, NULL, NULL, NULL),
 (7, 0, NULL, 'Meier', NULL, '', '', NULL, NULL, NULL, NULL),
 (8, 0, NULL, 'Müllerin', 'Clara', '20095', 'Hamburg', NULL, NULL, NULL, 2),
 (9, 0, NULL, 'Schmidt', 'Udo', '80331', 'München', NULL, NULL, 'Kunstpädagogik', NULL);
INSERT INTO fuehrungen (zaehler, von, gruppennr, ansprechpartnernr, themennr) VALUES
 (101, '2025-05-10 10:00', 1, NULL, 1), (102, '2024-05-10 10:00', 1, NULL, 2),
 (201, '2025-06-01 00:00', 2, 8, 99),
 (301, '2025-01-02 09:30', 3, NULL, 1), (401, '2025-01-03 09:30', 4, NULL, 1), (501, '2025-01-04 09:30', 5, NULL, 1),
 (601, '2025-01-05 09:30', 6, NULL, 1), (701, '2025-01-06 09:30', 7, NULL, 1), (901, '2025-02-01 11:00', 9, NULL, 2);
)SQL";

// Saves a screenshot only when VELMOR_BILDER is set; the widget is shown and pending events are
// processed first so it is painted. A failing QVERIFY returns only from this helper, and the
// calling test goes on.
void bild(QWidget *w, const QString &name) {
  const QString ordner = qEnvironmentVariable("VELMOR_BILDER");
  if (ordner.isEmpty())
    return;
  w->show();
  QApplication::processEvents();
  QVERIFY(bildSpeichern(w, name));
}

// Builds rows with keys from 1 and creation times on successive days from 5 March 2024 at 9:30, so
// row 2 has 07.03.2024, the date that the date case searches for.
QList<TDatensatz> namenszeilen(const QStringList &namen) {
  QList<TDatensatz> zeilen;
  for (int i = 0; i < namen.size(); ++i) {
    TDatensatz z("gruppen", {"zaehler", "name", "angelegtam"});
    z.setzen("zaehler", i + 1);
    z.setzen("name", namen[i]);
    z.setzen("angelegtam", QDateTime(QDate(2024, 3, 5 + i), QTime(9, 30)));
    zeilen << z;
  }
  return zeilen;
}

} // namespace

class TestSchnellsuche : public QObject {
  Q_OBJECT
  Testdatenbank m_db;

  TVerbindung &v() { return m_db.verbindung(); }
  // Reduces hits to their tour numbers so a whole result list can be compared in order.
  QStringList fuehrungen(const QList<TAnsprechpartnertreffer> &treffer) {
    QStringList l;
    for (const TAnsprechpartnertreffer &t : treffer)
      l << QString::number(t.fuehrung);
    return l;
  }

private slots:
  void initTestCase() {
    // Frozen clock; the contact window's year checkbox takes 2025 from it.
    Uhr::setzen(QDateTime(QDate(2025, 3, 1), QTime(8, 0)));
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture));
  }
  void cleanupTestCase() { Uhr::setzen({}); }
  void init() { Meldungen::gezeigtLeeren(); }

  // --- find next ------------------------------------------------------------------------------

  void weitersuchen() {
    // Rows 0 and 4 contain 'meier' when case is ignored; row 3, 'Mei_er', does not.
    TZeilensuchdaten daten(namenszeilen({"Meier", "O'Brien", "100% Kultur", "Mei_er", "MEIER-Schulz", "Schmidt"}), 5);
    TFuehrungssuche d;
    QCOMPARE(d.windowTitle(), QString("Schnellsuche"));
    d.Tabelle = &daten;
    d.felderSetzen(daten.feldnamen());
    QCOMPARE(d.ComboBox1->itemText(0), QString("angelegtam"));  // sorted
    d.ComboBox1->setCurrentText("name");
    d.show();
    d.Edit1->setText("meier");
    QTest::mouseClick(d.SuchenButton, Qt::LeftButton);
    QVERIFY(d.gefunden);
    QCOMPARE(daten.position(), 0);
    QCOMPARE(d.SuchenButton->text(), QString("&weitersuchen"));
    QCOMPARE(d.AbbruchButton->text(), QString("&Ok"));
    bild(&d, "Fuehrungssuche");

    QTest::mouseClick(d.SuchenButton, Qt::LeftButton);  // after the hit, ignoring case
    QCOMPARE(daten.position(), 4);
    QCOMPARE(daten.aktuell()->alsText("name"), QString("MEIER-Schulz"));
    QVERIFY(d.isVisible());

    QTest::mouseClick(d.SuchenButton, Qt::LeftButton);  // nothing more: back to the last hit
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Keine übereinstimmung gefunden!"});
    QVERIFY(!d.gefunden);
    QCOMPARE(daten.position(), 4);
    QVERIFY(!d.isVisible());
  }

  // Search texts are matched literally, so an apostrophe, a percent sign or an underscore is only
  // that character. A date field is compared in the day.month.year form shown. An empty text stops
  // at the first row, and a text found nowhere leaves the position at -1.
  void sonderzeichenWoertlich_data() {
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("zeile");
    QTest::newRow("Apostroph") << "name" << "o'b" << 1;
    QTest::newRow("Prozent") << "name" << "0%" << 2;
    QTest::newRow("Unterstrich") << "name" << "i_e" << 3;
    QTest::newRow("Datum wie angezeigt") << "angelegtam" << "07.03.2024" << 2;
    QTest::newRow("leerer Text: erste Zeile") << "name" << "" << 0;
    QTest::newRow("nichts") << "name" << "%%" << -1;
  }
  void sonderzeichenWoertlich() {
    QFETCH(QString, feld);
    QFETCH(QString, text);
    QFETCH(int, zeile);
    TZeilensuchdaten daten(namenszeilen({"Meier", "O'Brien", "100% Kultur", "Mei_er", "MEIER-Schulz", "Schmidt"}));
    TFuehrungssuche d;
    d.Tabelle = &daten;
    d.felderSetzen(daten.feldnamen());
    d.ComboBox1->setCurrentText(feld);
    // With wenngefundenschliessen set, the dialog is hidden after the search in every row, hit or
    // miss.
    d.wenngefundenschliessen = true;
    d.show();
    d.Edit1->setText(text);
    QTest::keyClick(d.Edit1, Qt::Key_Return);  // Enter starts the search
    QCOMPARE(d.gefunden, zeile >= 0);
    QCOMPARE(daten.position(), zeile);
    QVERIFY(!d.isVisible());
    QVERIFY(!d.abbruch);
  }

  // A field name the rows lack is reported by name and moves nothing; Abbruch then sets abbruch
  // and hides the dialog.
  void abbruchUndUnbekanntesFeld() {
    TZeilensuchdaten daten(namenszeilen({"Meier"}));
    TFuehrungssuche d;
    d.Tabelle = &daten;
    d.ComboBox1->addItem("gibtsnicht");
    d.show();
    QTest::mouseClick(d.SuchenButton, Qt::LeftButton);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Das Feld \"gibtsnicht\" gibt es in dieser Liste nicht."});
    QCOMPARE(daten.position(), -1);
    QTest::mouseClick(d.AbbruchButton, Qt::LeftButton);
    QVERIFY(d.abbruch);
    QVERIFY(!d.isVisible());
  }

  void suchtInAbfrage() {
    TESTDATENBANK(m_db);
    TAbfragemodell modell;
    // Rows come ordered by key. Group 2 holds Hamburg only in ortdienst, not in the selected ort
    // column, so the first case-insensitive match for 'HAMBURG' is group 8.
    QVERIFY(modell.oeffnen(v(), "SELECT zaehler, name, ort FROM gruppen ORDER BY zaehler"));
    int aktuell = 0;
    TModellsuchdaten daten(&modell, [&] { return aktuell; }, [&](int z) { aktuell = z; });
    TFuehrungssuche d;
    d.Tabelle = &daten;
    d.felderSetzen(daten.feldnamen());
    d.ComboBox1->setCurrentText("ort");
    d.Edit1->setText("HAMBURG");
    d.wenngefundenschliessen = true;
    // exec() blocks until the dialog closes, so the click is handed to beimZeigen beforehand
    // instead of being sent after exec.
    beimZeigen<TFuehrungssuche>([](TFuehrungssuche *s) { QTest::mouseClick(s->SuchenButton, Qt::LeftButton); });
    d.exec();
    QVERIFY(d.gefunden);
    QVERIFY(!d.abbruch);
    QCOMPARE(modell.wert(aktuell, "zaehler").toInt(), 8);
  }

  // --- tours by address -----------------------------------------------------------------------

  void anschriftensuche_data() {
    // Expected tour numbers are in result order; within group 1, tour 102 of 2024 comes before 101
    // of 2025.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("jahr");
    QTest::addColumn<QStringList>("erwartet");
    // Name "Müller" and "Müllerin" (group, then as contact person), then organisation "Müller & Söhne".
    QTest::newRow("Name, Ansprechpartner, Organisation") << "Müller" << 0 << QStringList{"102", "101", "201", "201"};
    QTest::newRow("klein geschrieben") << "müll" << 0 << QStringList{"102", "101", "201", "201"};
    QTest::newRow("nur im Jahr") << "Müller" << 2025 << QStringList{"101", "201", "201"};
    QTest::newRow("Apostroph") << "O'N" << 0 << QStringList{"301"};
    // '100%' finds only '100% Kultur', not '1000 Freunde', and 'Mei_' finds only 'Mei_er', not
    // 'Meier', so neither sign acts as a wildcard. 'Kunst' matches the start of the department
    // 'Kunstpädagogik'.
    QTest::newRow("Prozent wörtlich") << "100%" << 0 << QStringList{"401"};
    QTest::newRow("Unterstrich wörtlich") << "Mei_" << 0 << QStringList{"601"};
    QTest::newRow("Abteilung") << "Kunst" << 0 << QStringList{"901"};
    QTest::newRow("nichts") << "Xaver" << 0 << QStringList{};
    // Without a beginning every address would match: nothing is searched.
    QTest::newRow("leer") << "" << 0 << QStringList{};
    // A text of blanks counts as empty even with a year filter.
    QTest::newRow("nur Leerzeichen") << "  " << 2025 << QStringList{};
  }
  void anschriftensuche() {
    TESTDATENBANK(m_db);
    QFETCH(QString, text);
    QFETCH(int, jahr);
    QFETCH(QStringList, erwartet);
    bool ok = false;
    QCOMPARE(fuehrungen(Ansprechpartnersuchen(v(), text, jahr, &ok)), erwartet);
    // ok is expected true in every row, including those with no hits and those with empty text.
    QVERIFY(ok);
  }

  void anschriftentexte() {
    TESTDATENBANK(m_db);
    // t[0] is tour 102. A person's name reads 'name, first name' and the place 'postcode place',
    // and a time that is not midnight shows seconds.
    const QList<TAnsprechpartnertreffer> t = Ansprechpartnersuchen(v(), "Müller", 0);
    QCOMPARE(t.size(), 4);
    QCOMPARE(t[0].name, QString("Müller, Anna"));
    QCOMPARE(t[0].ort, QString("10115 Berlin"));
    QCOMPARE(t[0].datum, QString("10.05.2024 10:00:00"));
    QCOMPARE(t[0].thema, QString("Werkstatt"));
    QCOMPARE(t[2].name, QString("Müllerin, Clara"));  // as contact person
    QCOMPARE(t[3].name, QString("Müller & Söhne"));   // institution: the office's place
    QCOMPARE(t[3].ort, QString("20095 Hamburg"));
    QCOMPARE(t[3].datum, QString("01.06.2025"));       // midnight: the date alone
    QCOMPARE(t[3].thema, QString());                   // topic not found
  }

  // The search starts by Enter or by the button, and the grid is expected to hide column 4.
  void ansprechpartnersucheFenster() {
    TESTDATENBANK(m_db);
    Tansprechpartnersuche d(v());
    QCOMPARE(d.windowTitle(), QString("Schnellsuche"));
    QVERIFY(!d.CheckBox1->isChecked() && !d.CheckBox2->isChecked());
    d.show();
    QCOMPARE(d.CheckBox1->text(), QString("nur im Jahr 2025 suchen:"));
    QVERIFY(d.Grid->isColumnHidden(4));
    // No result: one empty row that chooses nothing.
    d.Edit1->setText("Xaver");
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    QCOMPARE(d.Grid->rowCount(), 1);
    // With no result the grid holds one empty row; choosing it returns false and leaves
    // ausgewaehlt unset.
    QVERIFY(!d.zeilewaehlen(0));
    QVERIFY(!d.ausgewaehlt);

    d.Edit1->setText("müller");
    // With the year filter on, 'müller' finds tours 101, 201 and 201, and tour 102 of 2024 drops
    // out.
    d.CheckBox1->click();
    QTest::mouseClick(d.SuchenButton, Qt::LeftButton);
    QCOMPARE(d.Grid->rowCount(), 3);
    QCOMPARE(d.Grid->item(0, 0)->text(), QString("Müller, Anna"));
    QCOMPARE(d.Grid->item(0, 2)->text(), QString("10.05.2025 10:00:00"));
    QCOMPARE(d.Grid->item(0, 3)->text(), QString("Rundgang"));
    QCOMPARE(d.Grid->columnWidth(3), 300);
    // An empty box is refused with a message; the grid keeps what it shows.
    d.Edit1->setText(" ");
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte geben Sie mindestens ein Zeichen des Namens ein."});
    QCOMPARE(d.Grid->rowCount(), 3);
    QVERIFY(d.isVisible());
    bild(&d, "Ansprechpartnersuche");
    d.show();
    d.CheckBox2->click();

    // Row 2 is tour 201, found through contact person Müllerin. A double click on it chooses the
    // tour, takes its date and closes the window.
    const QRect zelle = d.Grid->visualItemRect(d.Grid->item(2, 0));
    QTest::mouseClick(d.Grid->viewport(), Qt::LeftButton, {}, zelle.center());
    QTest::mouseDClick(d.Grid->viewport(), Qt::LeftButton, {}, zelle.center());
    QVERIFY(d.ausgewaehlt);
    QCOMPARE(d.fuehrungsnr, 201);
    QCOMPARE(d.gewaehltesDatum, QDate(2025, 6, 1));
    QVERIFY(d.CheckBox2->isChecked());
    QVERIFY(!d.isVisible());
  }
};

QTEST_MAIN(TestSchnellsuche)
#include "tst_schnellsuche.moc"
