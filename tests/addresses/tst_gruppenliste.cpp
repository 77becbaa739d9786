/*
 * Exercises the TGruppenlisten2 address list: its filters and distribution lists, sorting and
 * type-ahead, picking an address for a caller, delete, copy and add, the mail CSV export, rights,
 * import, printing and screenshots. initTestCase fixes the clock and points the program folder and
 * registry file into a temporary folder. It also installs an answerer that takes answers from
 * m_antworten and says Ja once that queue is empty. init reloads eight addresses with their lookup
 * tables as user 7, a superuser with the write right, and rebuilds the search pieces that the text
 * filters use.
 */
#include "Besitzerdatei.h"
#include "Testdatenbank.h"
#include "addresses/Adresslistenroutinen.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "addresses/Verteilerlisten.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Adresssuche.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Dateidialog.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "Bildschirmfoto.h"
#include "Dokumentpruefung.h"
#include "Modaldialog.h"

namespace {

// Fixed clock, whose date the copy test expects as the new row's creation date.
const QDateTime kJetzt(QDate(2025, 6, 2), QTime(9, 30));

// 5 is empty, 3 comes from the web (hidden unless "auch Webdaten"), 7 has remarks longer than
// the search index keeps, 6 is in main category 20 and 8 in its sub-category 21.
QString fixture() {
  // Row 4 has a NULL institution flag and is listed with the private persons. Row 1 alone has
  // medienressor 2, infosmail 1 and a change stamp equal to the full user name set in init, and
  // row 2 alone is in list 30. The mail address of row 4 contains a semicolon and that of row 7
  // has no '@', which the CSV test depends on.
  return QStringLiteral(R"SQL(
DELETE FROM gruppen; DELETE FROM gruppennrkategorienr; DELETE FROM gruppennrverteilerprionr; DELETE FROM verteilerprio;
DELETE FROM kategorien; DELETE FROM gruppenbrechtigungen; DELETE FROM nutzerhistorie; DELETE FROM medienressorliste;
DELETE FROM gruppentypen; DELETE FROM fuehrungen; DELETE FROM nutzer;
INSERT INTO nutzer (zaehler, name, benutzername) VALUES (7, 'Erika Muster', 'em');
INSERT INTO gruppentypen (zaehler, gruppentyp) VALUES (1, 'Grundschule'), (2, 'Verein');
INSERT INTO medienressorliste (zaehler, medienressor) VALUES (2, 'Kultur');
INSERT INTO kategorien (zaehler, kategorie, oberkategorie, ebene) VALUES (20, 'Bildung', NULL, 0), (21, 'Erwachsene', 20, 1);
INSERT INTO verteilerprio (zaehler, verteilerprio, automatisch) VALUES (30, 'Newsletter', 0), (31, 'Auto', 1);
INSERT INTO gruppen (zaehler, institution, name, vorname, organisation, namespalte, plz, ort, strasse, ortdienst, schulform,
                     webimport, auswebabfrage, verifikation, medienressor, letzteaenderungvon, kontaktrwp, email, email1dienst,
                     bemerkungen, anrede, infosmail) VALUES
 (1, 1, '', NULL, 'Grundschule am See', 'Grundschule am See', '14467', NULL, NULL, 'Berlin', 'Grundschule', 0, 0, NULL, 2,
  'Erika Muster', 1, NULL, 'sekretariat@see.de', NULL, NULL, 1),
 (2, 0, 'Schmidt', 'Anna', NULL, 'Schmidt, Anna', '10115', 'Potsdam', NULL, NULL, NULL, NULL, NULL, 1, NULL, 'Udo', 0,
  'anna@schmidt.de', NULL, 'kommt mit dem Bus', 'Frau', 0),
 (3, 0, 'Straßer', 'Jonas', NULL, 'Straßer, Jonas', '10117', NULL, NULL, NULL, NULL, 1, 1, 0, NULL, NULL, 0, NULL, NULL, NULL,
  'Herr', 0),
 (4, NULL, 'Müller', 'Anna', NULL, 'Müller, Anna', '20095', 'Hamburg', NULL, NULL, NULL, 0, 0, 0, NULL, NULL, 0, 'mueller;anna@x.de',
  NULL, 'Anna Schmidt ruft an', 'Frau', 0),
 (5, 1, '', NULL, '', '', NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, 0, NULL, NULL, NULL, NULL, 0),
 (6, 1, '', NULL, 'Volkshochschule Mitte', 'Volkshochschule Mitte', '10178', NULL, NULL, 'Berlin', 'Verein', 0, 0, 0, NULL, NULL,
  0, 'vhs@mitte.de', NULL, NULL, NULL, 0),
 (7, 0, 'Lang', 'Ida', NULL, 'Lang, Ida', '01067', 'Dresden', NULL, NULL, NULL, 0, 0, 0, NULL, NULL, 0, 'keine Adresse', NULL,
  CONCAT(REPEAT('x', 800), ' Anna Schmidt'), 'Frau', 0),
 (8, 0, 'Kunz', 'Ömer', NULL, 'Kunz, Ömer', '12345', 'Berlin', 'Hauptstraße 5', NULL, NULL, 0, 0, 0, NULL, NULL, 0, NULL,
  NULL, NULL, 'Herr', 0);
INSERT INTO gruppennrkategorienr (gruppennr, kategorienr) VALUES (6, 20), (8, 21);
INSERT INTO gruppennrverteilerprionr (gruppennr, verteilerprionr) VALUES (2, 30);
)SQL");
}

// Sorted, so that comparisons do not depend on the sort order of the list.
QList<int> gezeigt(TGruppenlisten2 &l) {
  QList<int> keys = l.angezeigteSchluessel();
  std::sort(keys.begin(), keys.end());
  return keys;
}

} // namespace

class TestGruppenliste : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;
  // Answers for the next questions, used first in, first out.
  QList<Antwort> m_antworten;

  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return m_db.verbindung().einzelwert(sql, werte); }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    // The registry file lies in the temporary folder and init removes it, so nothing stored there
    // carries from one test to the next.
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Uhr::setzen(kJetzt);
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &) {
      return m_antworten.isEmpty() ? Antwort::Ja : m_antworten.takeFirst();
    });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Programmordnersetzen({});
    Meldungen::beantworterSetzen({});
    Dateidialog::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    QFile::remove(m_ordner.filePath("registry.json"));
    Meldungen::gezeigtLeeren();
    m_antworten.clear();
    Konfig = TKonfig();
    Konfig.Benutzernr = 7;
    Konfig.vollstaendigerbenutzername = "Erika Muster";
    Konfig.benutzergruppenverwschreiben = true;
    Konfig.superuser = true;
    if (m_db.bereit()) {
      QVERIFY(m_db.sqlLaden(fixture()));
      // The addresses above were written around the program: their search pieces are made here.
      QVERIFY(m_db.sqlLaden(QStringLiteral("DELETE FROM gruppentrigramme;")));
      QVERIFY(Adresssucheergaenzen(m_modul.Connection));
    }
  }

  // --- Filters against the rows shown -----------------------------------------------------------

  void filter_data() {
    QTest::addColumn<QString>("einstellung");
    QTest::addColumn<QList<int>>("erwartet");
    // As opened, the list hides row 3, which is web data, and row 5, which is empty.
    QTest::newRow("wie geöffnet") << "" << QList<int>{1, 2, 4, 6, 7, 8};
    QTest::newRow("nur Institutionen") << "-privat" << QList<int>{1, 6};
    QTest::newRow("nur Privatpersonen") << "-institutionen" << QList<int>{2, 4, 7, 8};
    QTest::newRow("keins angehakt: alle") << "-privat -institutionen" << QList<int>{1, 2, 4, 6, 7, 8};
    QTest::newRow("auch Webdaten") << "webdaten" << QList<int>{1, 2, 3, 4, 6, 7, 8};
    // Bildungsmodul narrows the web data to row 3, the only row with auswebabfrage set.
    QTest::newRow("nur Bildungsmodul") << "webdaten bildungsmodul" << QList<int>{3};
    // Row 2, verified with 1, drops out; row 1, whose verifikation is NULL, stays.
    QTest::newRow("zu verifizierende") << "verifikation" << QList<int>{1, 4, 6, 7, 8};
    QTest::newRow("leere anzeigen") << "-leere" << QList<int>{1, 2, 4, 5, 6, 7, 8};
    QTest::newRow("Schultyp") << "typ:Grundschule" << QList<int>{1};
    // Index 0 of the category combo is Bildung, and row 8, linked only to its sub-category, is not
    // shown.
    QTest::newRow("Kategorie: nur die Hauptkategorie") << "kategorie:0" << QList<int>{6};
    // Choosing sub-category 0, Erwachsene, leaves only row 8.
    QTest::newRow("Unterkategorie") << "kategorie:0 ukategorie:0" << QList<int>{8};
    QTest::newRow("Medienressort") << "medien:0" << QList<int>{1};
    // '_' becomes a blank, so the combo gets the full name that row 1 carries as its change stamp.
    QTest::newRow("geändert von") << "nutzer:Erika_Muster" << QList<int>{1};
    QTest::newRow("Verteiler") << "verteiler:Newsletter" << QList<int>{2};
    // Row 2 matches by name and rows 4 and 7 by their remarks; in row 7 the word lies behind 800
    // characters.
    QTest::newRow("ein Wort") << "text:schmidt" << QList<int>{2, 4, 7};
    // Both words in the columns, or the whole text in the remarks (also beyond the index).
    QTest::newRow("zwei Wörter") << "text:anna schmidt" << QList<int>{2, 4, 7};
    // Parts of words match, as in rows 1 and 6.
    QTest::newRow("Wortteil") << "text:schule" << QList<int>{1, 6};
    // Letter case is ignored, and both rows have Berlin as ortdienst.
    QTest::newRow("Wortteil, zwei Wörter") << "text:SCHULE berl" << QList<int>{1, 6};
    QTest::newRow("ß wie ss") << "text:hauptstrasse" << QList<int>{8};
    QTest::newRow("ss wie ß") << "text:Haupt straße" << QList<int>{8};
    // '%' is searched as a character, and no row contains it.
    QTest::newRow("Prozent ist kein Platzhalter") << "text:%" << QList<int>{};
    // With nurname only name and first name are searched, so row 7, which has the words only in
    // its remarks, drops out.
    QTest::newRow("nur Name und Vorname") << "text:anna nurname" << QList<int>{2, 4};
  }
  void filter() {
    TESTDATENBANK(m_db);
    QFETCH(QString, einstellung);
    QFETCH(QList<int>, erwartet);
    TGruppenlisten2 l;
    // Clicks only when the state differs, so the check box's click handling runs exactly when a
    // change is wanted; setChecked on the other boxes emits no clicked signal.
    const auto anhaken = [](QCheckBox *c, bool an) {
      if (c->isChecked() != an)
        c->click();
    };
    for (const QString &teil : einstellung.split(' ', Qt::SkipEmptyParts)) {
      // Each part is a bare name or 'name:value', and section(':', 1) is empty for a bare name.
      const QString name = teil.section(':', 0, 0);
      const QString w = teil.section(':', 1).replace('_', ' ');  // "_" stands for a blank in a value
      if (name == "-privat")
        anhaken(l.Privatpersonencheck, false);
      else if (name == "-institutionen")
        anhaken(l.Institutionencheck, false);
      else if (name == "webdaten")
        l.Webdatencheck->setChecked(true);
      else if (name == "bildungsmodul")
        l.Bildungsmodulcheck->setChecked(true);
      else if (name == "verifikation")
        l.Verifikationcheck->setChecked(true);
      else if (name == "-leere")
        anhaken(l.Leerecheck, false);
      else if (name == "nurname")
        l.Nurnamecheck->setChecked(true);
      else if (name == "typ") {
        anhaken(l.Schultypcheck, true);
        l.Typcombo->setCurrentText(w);
      } else if (name == "kategorie") {
        anhaken(l.Kategoriecheck, true);
        l.Kategoriecombo->setCurrentIndex(w.toInt());
        // setCurrentIndex does not emit activated, which QComboBox sends only for user choices, so
        // the test emits it to let the list react to the new main category.
        emit l.Kategoriecombo->activated(w.toInt());
      } else if (name == "ukategorie") {
        anhaken(l.UKategoriecheck, true);
        l.UKategoriecombo->setCurrentIndex(w.toInt());
      } else if (name == "medien") {
        anhaken(l.Medienressortcheck, true);
        l.Medienressortcombo->setCurrentIndex(w.toInt());
      } else if (name == "nutzer") {
        anhaken(l.Geaendertvoncheck, true);
        l.Nutzercombo->setCurrentText(w);
      } else if (name == "verteiler") {
        // The item must exist, because first() needs a non-empty result.
        l.Verteilerliste->findItems(w, Qt::MatchExactly).first()->setCheckState(Qt::Checked);
      }
    }
    // The text filter comes from the whole setting: for 'text:anna nurname' the prefix is cut and
    // ' nurname' removed, leaving 'anna', while the loop above has already checked Nurnamecheck.
    if (einstellung.startsWith("text:"))
      l.Filteredit->setText(einstellung.mid(5).remove(" nurname"));
    // Runs the query once, after all settings are applied.
    l.sqlausfuehren();
    QCOMPARE(gezeigt(l), erwartet);
  }

  void automatischerVerteiler() {
    TESTDATENBANK(m_db);
    // The stored condition of the automatic list selects row 1 alone.
    QVERIFY(Verteilerspeichern("Auto", "(infosmail='true')"));
    TGruppenlisten2 l;
    l.Verteilerliste->findItems("Auto", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    QCOMPARE(gezeigt(l), QList<int>{1});
    // With a manual list too: either list (OR), or both with the AND setting.
    l.Verteilerliste->findItems("Newsletter", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    // Checking a list item updates the rows by itself; only the configuration change below needs
    // sqlausfuehren.
    QCOMPARE(gezeigt(l), (QList<int>{1, 2}));
    Konfig.Gruppenverteilermittelsundverknuepfen = true;
    l.sqlausfuehren();
    // No row is in both lists, so the AND setting shows none.
    QCOMPARE(gezeigt(l), QList<int>{});
  }

  // --- Sorting, type-ahead, picking -------------------------------------------------------------

  void sortierenUndSchnellsuche() {
    TESTDATENBANK(m_db);
    TGruppenlisten2 l;
    l.sortierenNach("PLZ privat");
    // The caption maps to the column name plz.
    QCOMPARE(l.sortierung, QString("plz"));
    QCOMPARE(l.Grid->wert(0, "zaehler").toInt(), 7);  // 01067 first
    l.sortierenNach("Name");
    l.Grid->setFocus();
    // Type-ahead by name: 'sch' finds row 2, and the panel shows the typed text.
    QTest::keyClicks(l.Grid, "sch");
    QCOMPARE(l.aktuellerSchluessel(), 2);
    QCOMPARE(l.Suchpanel->text(), QString("sch"));
    // No row matches: the row stays, the text still grows until Backspace.
    QTest::keyClicks(l.Grid, "x");
    QCOMPARE(l.aktuellerSchluessel(), 2);
    QCOMPARE(l.Schnellsuchtext, QString("schx"));
    // Backspace clears the whole text, not just one character.
    QTest::keyClick(l.Grid, Qt::Key_Backspace);
    QCOMPARE(l.Schnellsuchtext, QString());
    QTest::keyClicks(l.Grid, "k");
    QKeyEvent ue(QEvent::KeyPress, Qt::Key_Udiaeresis, Qt::NoModifier, QStringLiteral("ü"));
    // After 'k', a key event carrying the text 'ü', sent directly, lands on row 8.
    QApplication::sendEvent(l.Grid, &ue);
    QCOMPARE(l.aktuellerSchluessel(), 8);
    // A header click sorts by the column, a second one turns the direction.
    const int organisation = l.Grid->spaltenindex("Organisation");
    l.kopfGeklickt(organisation);
    QCOMPARE(l.sortierung, QString("Organisation"));
    QVERIFY(l.aufsteigend);
    l.kopfGeklickt(organisation);
    QVERIFY(!l.aufsteigend);
    // "Bemerkungen" only sets the direction.
    l.kopfGeklickt(l.Grid->spaltenindex("Bemerkungen"));
    QCOMPARE(l.sortierung, QString("Organisation"));
    QVERIFY(l.aufsteigend);
  }

  void auswahl() {
    TESTDATENBANK(m_db);
    // The callback acts on the list that Adresslisteauswahl opens: the list starts on key 4, and
    // the take-over button returns that key.
    beimZeigen<TGruppenlisten2>([](TGruppenlisten2 *l) {
      QVERIFY(l->uebernahmebutton->isEnabled());
      QCOMPARE(l->aktuellerSchluessel(), 4);
      l->uebernahmebutton->click();
    });
    QCOMPARE(Adresslisteauswahl(nullptr, 4, true, true), 4);
    // Closed by its frame: nothing taken over.
    beimZeigen<TGruppenlisten2>([](TGruppenlisten2 *l) { l->close(); });
    QCOMPARE(Adresslisteauswahl(nullptr, 4, true, true), -1);
    // Without the right to take over, a double click edits instead.
    TGruppenlisten2 l;
    // A default TAdresslistenaufruf grants no take-over, which disables the button.
    l.aufrufAnwenden(TAdresslistenaufruf{});
    QVERIFY(!l.uebernahmebutton->isEnabled());
  }

  // A picker without an address to start on opens on the name nearest to the caller's text: an
  // institution by its organisation, a person (or an address without organisation) by name.
  void startname_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("erwartet");
    // Ordered by the name used, the shown rows are 1, 8, 7, 4, 2 and 6; 'volks' is the start of
    // the last one.
    QTest::newRow("Anfang einer Organisation") << "volks" << 6;
    QTest::newRow("ganzer Name, andere Schreibung") << "KUNZ" << 8;
    // 'h' falls between rows 1 and 8 and opens on the later one.
    QTest::newRow("zwischen zwei Namen") << "h" << 8;
    QTest::newRow("Umlaut, ohne Organisation der Name") << "m" << 4;
    // 'zz' lies past the last name and opens on that last row, row 6.
    QTest::newRow("hinter dem letzten") << "zz" << 6;
  }
  void startname() {
    TESTDATENBANK(m_db);
    QFETCH(QString, text);
    QFETCH(int, erwartet);
    TAdresslistenaufruf a;
    a.startname = text;
    a.uebernehmen = true;
    beimZeigen<TGruppenlisten2>([](TGruppenlisten2 *l) { l->uebernahmebutton->click(); });
    QCOMPARE(Adresslisteanzeigen(nullptr, a), erwartet);
  }

  // --- Record commands --------------------------------------------------------------------------

  void loeschenMachtNachbarnAktuell() {
    TESTDATENBANK(m_db);
    TGruppenlisten2 l;
    QVERIFY(l.positionieren(4));
    const int zeile = l.Grid->aktuelleZeile();
    // Key of the row above, which is expected to be current after the delete.
    const int vorher = l.Grid->wert(zeile - 1, "zaehler").toInt();
    l.loeschen();
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE zaehler = 4").toInt(), 0);
    QCOMPARE(l.aktuellerSchluessel(), vorher);
    // A protected address is not deleted.
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) VALUES (2, 99);"));
    QVERIFY(l.positionieren(2));
    l.loeschen();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Sie haben keine Berechtigung diesen Datensatz zu löschen."));
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE zaehler = 2").toInt(), 1);
  }

  void kopieTraegtEigeneStempelUndBerechtigungen() {
    TESTDATENBANK(m_db);
    // Address 2 gets a different creator and date and two rights rows, so the test can see which
    // of them the copy takes.
    QVERIFY(m_db.sqlLaden("UPDATE gruppen SET angelegtvonnutzernr = 1, angelegtam = '2020-01-01' WHERE zaehler = 2;"
                          "INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) VALUES (2, 7), (2, 8);"));
    TGruppenlisten2 l;
    QVERIFY(l.positionieren(2));
    beimZeigen<TGruppenstammdaten2>([](TGruppenstammdaten2 *e) {
      // The editor opens on the copy, whose name carries the 'KOPIE: ' prefix, and the empty
      // answer queue answers the save question.
      QCOMPARE(e->aktuelleZeile().alsText("name"), QString("KOPIE: Schmidt"));
      e->close();  // "Daten speichern?": Ja
    });
    l.kopieren();
    const int neu = wert("SELECT MAX(zaehler) FROM gruppen").toInt();
    QVERIFY(neu > 8);
    QCOMPARE(l.aktuellerSchluessel(), neu);
    // The copy carries user 7 and the date of the fixed clock as creator, not those of address 2,
    // yet it takes over both rights rows.
    QCOMPARE(wert("SELECT CONCAT(name, '|', vorname, '|', angelegtvonnutzernr, '|', DATE(angelegtam)) FROM gruppen WHERE zaehler = ?", {neu})
                 .toString(),
             QString("KOPIE: Schmidt|Anna|7|2025-06-02"));
    QCOMPARE(wert("SELECT GROUP_CONCAT(nutzernr ORDER BY nutzernr) FROM gruppenbrechtigungen WHERE gruppennr = ?", {neu}).toString(),
             QString("7,8"));
  }

  void hinzufuegenFindetNeueZeileHinterFiltern() {
    TESTDATENBANK(m_db);
    TGruppenlisten2 l;
    // Only row 6 is a Verein, so a new row would not pass this filter.
    l.Schultypcheck->click();
    l.Typcombo->setCurrentText("Verein");
    l.sqlausfuehren();
    QCOMPARE(gezeigt(l), QList<int>{6});
    int geoeffnet = 0;
    beimZeigen<TGruppenstammdaten2>([&geoeffnet](TGruppenstammdaten2 *e) {
      geoeffnet = e->gruppe();
      e->close();
    });
    m_antworten = {Antwort::Nein};  // "Daten speichern?"
    const int vorher = wert("SELECT MAX(zaehler) FROM gruppen").toInt();
    // Adding clears the type filter, so the new row can be shown and made current.
    l.hinzufuegen();
    QVERIFY(geoeffnet > vorher);  // the editor opened on the new row
    QVERIFY(!l.Schultypcheck->isChecked());
    // Closed with "Nein" on "Daten speichern?": the new row is gone again.
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE zaehler = ?", {geoeffnet}).toInt(), 0);
  }

  // --- Exports ----------------------------------------------------------------------------------

  void mailCsvByteGenau() {
    TESTDATENBANK(m_db);
    // Row 2 gets an organisation with a semicolon and a non-ASCII letter, and both are checked in
    // the output.
    QVERIFY(m_db.sqlLaden("UPDATE gruppen SET organisation = 'Schule; Süd', anrede = 'Frau' WHERE zaehler = 2;"));
    TGruppenlisten2 l;
    // The export follows the list's sort order by postal code.
    l.sortierenNach("PLZ privat");
    const QString datei = m_ordner.filePath("mails.csv");
    // The file dialog answerer returns the target path without asking.
    Dateidialog::beantworterSetzen([&datei](const QString &, const QString &) { return datei; });
    l.mailcsvexportieren();
    QVERIFY(besitzerAllein(datei));
    QFile f(datei);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // By postal code: 2 (10115), 6 (10178), 1 (14467), 4 (20095); 7 has no "@", 8 no address.
    const QByteArray erwartet = QByteArray("Organisation;Name;Vorname;Arede;Mailadresse\r\n") +
                                "\"Schule; S\xFC" "d\";Schmidt;Anna;Frau;anna@schmidt.de\r\n"
                                "Volkshochschule Mitte;;;;vhs@mitte.de\r\n"
                                "Grundschule am See;;;;sekretariat@see.de\r\n"
                                ";M\xFCller;Anna;Frau;\"mueller;anna@x.de\"\r\n";
    // The literal is split after \xFC because a hex escape would otherwise also take the following
    // 'd', and in the file the ü is that single byte, not UTF-8. Fields holding ';' are quoted and
    // lines end in CR LF.
    QCOMPARE(f.readAll(), erwartet);
  }

  void feldinhalt() {
    // An empty line between CR-separated entries is dropped.
    QCOMPARE(Feldinhaltfuerzwischenablage("+49 30 1\r\r+49 30 3"), QString("+49 30 1\r+49 30 3"));
    // The &|& separator becomes CR, an empty entry between separators vanishes and a trailing CR
    // is cut.
    QCOMPARE(Feldinhaltfuerzwischenablage("a&|&b&|&&|&c\r"), QString("a\rb\rc"));
  }

  void rechte() {
    TESTDATENBANK(m_db);
    Konfig.superuser = false;
    Konfig.benutzergruppenverwschreiben = false;
    TGruppenlisten2 l;
    // Without superuser or write right every changing button is disabled, and objectName names the
    // one that fails.
    for (QToolButton *b : {l.Hinzufuegenknopf, l.Loeschenknopf, l.Kopierenknopf, l.Alleloeschenknopf, l.Ordnenknopf, l.Ersetzenknopf,
                           l.Verteilerlistenknopf})
      QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    // The check holds at the start of the action too, not only on the button.
    l.alleloeschen();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Schreibrechte."});
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen").toInt(), 8);
  }

  // Rows the import adds, and rows "importierte löschen" removes, show on the list at once, as
  // rows added or deleted here do.
  void importUndImportierteLoeschenImListe() {
    TESTDATENBANK(m_db);
    TAdresslistendokumente d;
    // The import hook inserts rows 50 and 51, both with the same change stamp, and reads no file.
    d.Excelimport = [this](QWidget *) {
      return m_db.verbindung().aendern("INSERT INTO gruppen (zaehler, name, namespalte, letzteaenderungvon) VALUES "
                                       "(50, 'Neu', 'Neu', 'Excelimport-+@+-'), (51, 'Neuer', 'Neuer', 'Excelimport-+@+-')");
    };
    Adresslistendokumentesetzen(d);
    TGruppenlisten2 l;
    const QList<int> vorher = gezeigt(l);
    QVERIFY(!vorher.contains(50));
    l.Importknopf->click();
    // Both new rows show, although the test starts no new query.
    QVERIFY(gezeigt(l).contains(50) && gezeigt(l).contains(51));
    l.Importierteloeschenknopf->click();
    // Importierte löschen removes both again, leaving the rows shown before.
    QCOMPARE(gezeigt(l), vorher);
    // Resets the documents hook so that it does not outlast this test.
    Adresslistendokumentesetzen({});
  }

  // The list prints the rows it shows; "&Seitenansicht" previews them.
  void drucken() {
    TESTDATENBANK(m_db);
    // pdftotext is needed to read the PDF back.
    WERKZEUG("pdftotext");
    TGruppenlisten2 l;
    l.Filteredit->setText("schmidt");
    l.sqlausfuehren();
    QCOMPARE(gezeigt(l), (QList<int>{2, 4, 7}));
    const QString datei = m_ordner.filePath("liste.pdf");
    QString fehler;
    // createpdf prints the shown rows to the file and reports a failure in fehler.
    QVERIFY2(l.Grid->createpdf(datei, &fehler), qPrintable(fehler));
    const QString text = Dokumentpruefung::pdfText(datei);
    for (const char *teil : {"Schmidt, Anna", "Müller, Anna", "Lang, Ida"})
      QVERIFY2(text.contains(QString::fromUtf8(teil)), teil);
    // Row 6 is filtered out, so it is not printed.
    QVERIFY(!text.contains("Volkshochschule"));
    bool vorschau = false;
    // The preview is modal, so this zero-delay timer runs inside its event loop, records that it
    // is open and rejects it, so the click can return.
    QTimer::singleShot(0, [&vorschau] {
      auto *d = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
      vorschau = d != nullptr;
      if (d)
        d->reject();
    });
    l.Seitenansichtknopf->click();
    QVERIFY(vorschau);
  }

  void bildschirmfoto() {
    TESTDATENBANK(m_db);
    // Display columns with CR line breaks, empty lines and leading and trailing CRs, so the
    // pictures show how the grid draws them.
    QVERIFY(m_db.sqlLaden("UPDATE gruppen SET adressedienstspalte = 'Seestraße 1\r14467 Potsdam', telefonspalte = '+49 331 1\r\r',"
                          " mailspalte = '\rsekretariat@see.de\r', kategoriespalte = 'Bildung' WHERE zaehler = 1;"));
    TGruppenlisten2 l;
    l.resize(1280, 800);
    l.show();
    // After show, the window state is reset and the size is set again, so the pictures have the
    // given size.
    l.setWindowState(Qt::WindowNoState);
    l.resize(1280, 800);
    // Every ribbon page, so that no caption of a page goes unseen.
    for (int i = 0; i < l.ribbon()->reiter()->count(); ++i) {
      l.ribbon()->reiter()->setCurrentIndex(i);
      // Lets the page switch paint before the picture is taken.
      QApplication::processEvents();
      QVERIFY(bildSpeichern(&l, QStringLiteral("adressenliste-%1").arg(i + 1)));
    }
  }

};

QTEST_MAIN(TestGruppenliste)
#include "tst_gruppenliste.moc"
