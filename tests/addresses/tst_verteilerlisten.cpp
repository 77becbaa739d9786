/*
 * Tests the distribution-list code against a test database. It covers the text grammar that turns
 * a stored condition into a TBedingung with bound values over a fixed column set, the refusals of
 * that grammar, and the builder that turns criteria into condition text. It also covers the ini
 * file that keeps conditions by list name, linking a list to addresses, the automatic list in the
 * address filter, and the generator window. init resets the global configuration, deletes the ini
 * file in the temporary program folder and reloads kFixture, so no test depends on another.
 * Questions are answered by a responder that takes queued answers from m_antworten and answers yes
 * once the queue is empty. The file and builder tests run without the database guard.
 */
#include "Testdatenbank.h"
#include "addresses/Verteilerlisten.h"
#include "addresses/Verteilerlistengeneratorunit.h"
#include "components/TMSFalkonGrid.h"
#include "components/suche.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Addresses on the lists by their flags: 1 and 5 want mail by post; 2 wants it but is not to
// be processed; 3 has the flag NULL; 4 wants only mails. Categories 10 (main) and 11 (sub).
const char *kFixture = R"SQL(
DELETE FROM gruppen; DELETE FROM gruppennrkategorienr; DELETE FROM gruppennrverteilerprionr; DELETE FROM verteilerprio;
DELETE FROM kategorien;
INSERT INTO gruppen (zaehler, name, plz, infosvershcicken, infosmail, datennichtweiterverarbeit, institution) VALUES
 (1, 'Alpha', '10115', 1, 0, NULL, 1),
 (2, 'Beta', '10117', 1, 0, 1, 1),
 (3, 'Gamma', '14467', NULL, 1, 0, 0),
 (4, 'Delta', '20095', 0, 1, 0, 0),
 (5, 'Epsilon', '10119', 1, 1, 0, 0);
INSERT INTO kategorien (zaehler, kategorie, oberkategorie, ebene) VALUES (10, 'Schulen', NULL, 0), (11, 'Grundschulen', 10, 1);
INSERT INTO gruppennrkategorienr (gruppennr, kategorienr) VALUES (1, 10), (3, 11), (4, 10), (4, 11);
INSERT INTO verteilerprio (zaehler, verteilerprio, automatisch) VALUES (7, 'Post', 0), (8, 'Automatisch Mail', 1);
INSERT INTO gruppennrverteilerprionr (gruppennr, verteilerprionr) VALUES (4, 7);
)SQL";

} // namespace

// Holds the test database, a module whose connection is passed to the code under test, the
// temporary program folder and the queue of answers to questions.
class TestVerteilerlisten : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Connected once in initTestCase, and only when the test database is ready.
  TDatenbank m_modul;
  // Set as the program folder in initTestCase, so the list file is written here and init can
  // delete it.
  QTemporaryDir m_ordner;
  // Answers given to questions in order; the responder falls back to yes when it is empty.
  QList<Antwort> m_antworten;

  // The columns the grammar may name, read from the live schema through the module's connection.
  TVerteilerspalten spalten() { return Verteilerspaltenermitteln(m_modul.Connection, true); }
  // Runs a condition text through Verteileradressenermitteln and returns the matching address
  // numbers. On failure it only warns and returns what it has, so a refused text shows up as a
  // failing QCOMPARE and does not abort the test.
  QList<int> adressen(const QString &bedingung) {
    QList<int> a;
    QString fehler;
    // The error text is only filled when the call fails.
    if (!Verteileradressenermitteln(m_modul.Connection, bedingung, a, &fehler))
      qWarning() << fehler;
    return a;
  }

private slots:
  // The program folder must be set before any code reads or writes the list file.
  void initTestCase() {
    Programmordnersetzen(m_ordner.path());
    // The lambda captures this, so the queue is read at the moment each question is asked.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &) {
      return m_antworten.isEmpty() ? Antwort::Ja : m_antworten.takeFirst();
    });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  // Restores the global state that initTestCase and init changed.
  void cleanupTestCase() {
    Programmordnersetzen({});
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  // User 3 gets the generator right and the address write right. speichern and Verteileranwenden
  // check these, and generatorOhneRechtAendertNichts turns one off again.
  void init() {
    Meldungen::gezeigtLeeren();
    m_antworten.clear();
    Konfig = TKonfig();
    Konfig.Benutzernr = 3;
    Konfig.benutzerverteilerlistengeneratoroeffnen = true;
    Konfig.benutzergruppenverwschreiben = true;
    // A list saved by an earlier test would otherwise still be found by name.
    QFile::remove(m_ordner.filePath("verteilerlisten.ini"));
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture));
  }

  // --- The grammar --------------------------------------------------------------------------

  void bedingungLesen_data() {
    // Each row holds a condition text and the address numbers it must select, in ascending order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("erwartet");
    // Yes/no terms read as 1/0; no includes NULL.
    QTest::newRow("Post, weiterverarbeiten") << "(infosvershcicken='true')AND(datennichtweiterverarbeit='False')" << QList<int>{1, 5};
    // Keywords and yes/no literals are read regardless of letter case.
    QTest::newRow("klein geschrieben") << "(infosvershcicken='TRUE') and (datennichtweiterverarbeit='false')" << QList<int>{1, 5};
    // Addresses 1, 2 and 5 hold 1; 4 holds 0 and 3 holds NULL, and both count as not yes.
    QTest::newRow("ungleich ja") << "infosvershcicken <> 'true'" << QList<int>{3, 4};
    // infosmail = 1 keeps 3, 4 and 5, and all three hold 0 in datennichtweiterverarbeit; 1 and 2
    // drop out at infosmail.
    QTest::newRow("Zahlen") << "infosmail = 1 AND datennichtweiterverarbeit = 0" << QList<int>{3, 4, 5};
    // Address 4 is in both categories but is listed once, so the result holds each address only
    // once.
    QTest::newRow("Kategorien oder") << "((kategorienr='10')OR(kategorienr='11'))" << QList<int>{1, 3, 4};
    // Both categories on one joined row: usually nothing.
    QTest::newRow("Kategorien und") << "(kategorienr='10')AND(kategorienr='11')" << QList<int>{};
    // A backquoted, table-qualified column and a backslash escape are accepted. plz LIKE '101%'
    // matches 1, 2 and 5, and NOT name = 'Beta' removes 2.
    QTest::newRow("Text und LIKE") << "(`gruppen`.`plz` LIKE '101%' ESCAPE '\\\\') AND NOT (name = 'Beta')" << QList<int>{1, 5};
    // Both quote styles are read as text. 3 matches twice, through IN and through IS NULL, and is
    // still listed once.
    QTest::newRow("IN und NULL") << "name IN ('Gamma', \"Delta\") OR infosvershcicken IS NULL" << QList<int>{3, 4};
    // The link table can be filtered too; the fixture links only address 4 to list 7.
    QTest::newRow("Verteilerlink") << "verteilerprionr = 7" << QList<int>{4};
    // A doubled quote stands for one quote inside the text. No address is named that way, so only
    // 1 matches.
    QTest::newRow("Anführungszeichen im Text") << "name = 'O''Neill' OR name = 'Alpha'" << QList<int>{1};
  }
  // Reads the text, checks that its literals went into bound values and not into the SQL, then
  // compares the rows it selects.
  void bedingungLesen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, text);
    QFETCH(QList<int>, erwartet);
    TBedingung b;
    QString fehler;
    QVERIFY2(Verteilerbedingunglesen(text, spalten(), b, &fehler), qPrintable(fehler));
    // Nothing of the text is SQL: every value is bound.
    QVERIFY(!b.sql().contains("Beta") && !b.sql().contains("true", Qt::CaseInsensitive));
    QCOMPARE(adressen(text), erwartet);
  }

  // Each row lies outside the grammar: subqueries, a second statement, comments, other tables,
  // unknown columns, functions, column-to-column comparisons, unclosed brackets or text, and any
  // escape character other than backslash.
  void bedingungAbgelehnt_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("Unterabfrage") << "zaehler IN (SELECT nutzernr FROM gruppenbrechtigungen)";
    QTest::newRow("zweite Anweisung") << "name = 'a'; DROP TABLE gruppen";
    QTest::newRow("Kommentar") << "name = 'a' -- x";
    QTest::newRow("fremde Tabelle") << "nutzer.kennwort = 'x'";
    QTest::newRow("unbekannte Spalte") << "kennwort = 'x'";
    QTest::newRow("Funktion") << "SLEEP(5) = 0";
    QTest::newRow("Spalte mit Spalte") << "name = vorname";
    QTest::newRow("offene Klammer") << "(name = 'a'";
    QTest::newRow("offener Text") << "name = 'a";
    QTest::newRow("anderes Fluchtzeichen") << "name LIKE 'a|%' ESCAPE '|'";
  }
  // Besides failing and giving a message, a refused read leaves the condition empty, so a caller
  // cannot go on with half of it.
  void bedingungAbgelehnt() {
    TESTDATENBANK(m_db);
    QFETCH(QString, text);
    TBedingung b;
    QString fehler;
    QVERIFY(!Verteilerbedingunglesen(text, spalten(), b, &fehler));
    QVERIFY(!fehler.isEmpty());
    QVERIFY(b.leer());
  }

  // Builds criteria the way the filter dialog does, turns them into text with Bedingungstext,
  // reads the text back and runs it.
  void filterdialogbedingungenUeberstehenDenText() {
    TESTDATENBANK(m_db);
    // What the filter dialog makes, stored as text and read back, selects the same rows.
    const QList<TSuchfeld> felder{{"name", TFeldart::Text, "name"}, {"plz", TFeldart::Text, "plz"},
                                  {"infosmail", TFeldart::JaNein, "infosmail"}};
    // feld indexes felder, vergleich is passed unchanged to TSuchen::kriterium, and erwartet lists
    // the addresses to be selected.
    struct Fall {
      int feld, vergleich;
      QString wert;
      QList<int> erwartet;
    };
    // Yes on infosmail gives 3, 4 and 5, and no gives 1 and 2. The value with %, _, a backslash
    // and a quote must come back as plain text, so nothing matches it.
    const QList<Fall> faelle{{0, 6, "lph", {1}},           {0, 7, "a", {5}},          {1, 0, "101*", {1, 2, 5}},
                             {2, 0, "ja", {3, 4, 5}},      {2, 0, "nein", {1, 2}},    {0, 0, "100% _x\\'", {}},
                             {1, 2, "14467", {4}}};
    for (const Fall &f : faelle) {
      TBedingung b;
      QString fehler;
      QVERIFY2(TSuchen::kriterium(felder[f.feld], f.vergleich, f.wert, false, b, fehler), qPrintable(fehler));
      const QString text = Bedingungstext(b);
      TBedingung gelesen;
      QVERIFY2(Verteilerbedingunglesen(text, spalten(), gelesen, &fehler), qPrintable(text + ": " + fehler));
      // An equal count shows that no value was dropped, merged or folded into the SQL on the way
      // through the text.
      QCOMPARE(gelesen.werte().size(), b.werte().size());
      QCOMPARE(adressen(text), f.erwartet);
    }
  }

  // Runs without a database, because Verteilerbedingungbilden only joins text. Each part is
  // bracketed and the parts are joined with AND; the categories are joined with OR here because
  // kategorienUnd is false.
  void bedingungBilden() {
    TVerteilerkriterien k;
    k.infosPost = true;
    k.kategorien = {5, 7};
    k.kategorienUnd = false;
    QCOMPARE(Verteilerbedingungbilden(k),
             QString("((infosvershcicken='true')AND(datennichtweiterverarbeit='False'))AND((kategorienr='5')OR(kategorienr='7'))"));
    // Resetting to defaults drops the post term. auchNichtweiterverarbeiten also drops the
    // processing term, so only the field terms are left.
    k = {};
    k.auchNichtweiterverarbeiten = true;
    k.felder = {"name = 'a'", "plz = '1'"};  // joined with blanks, unlike the other terms
    k.felderUnd = false;
    QCOMPARE(Verteilerbedingungbilden(k), QString("(name = 'a' OR plz = '1')"));
    k.kategorien = {3};
    QCOMPARE(Verteilerbedingungbilden(k), QString("(name = 'a' OR plz = '1')AND(kategorienr='3')"));
    // Even empty criteria keep the term that excludes addresses not to be processed.
    QCOMPARE(Verteilerbedingungbilden({}), QString("(datennichtweiterverarbeit='False')"));
  }

  // --- The file -----------------------------------------------------------------------------

  void dateiSpeichernUmbenennen() {
    // Runs without a database. The second save overwrites the first because keys ignore case, and
    // readSection shows that a single key is left after the rename.
    QVERIFY(Verteilerspeichern("Post", "(infosmail='true')"));
    QVERIFY(Verteilerspeichern("post", "(infosvershcicken='true')"));  // keys ignore letter case
    QCOMPARE(Verteilerlesen("POST"), QString("(infosvershcicken='true')"));
    QVERIFY(Verteilerumbenennen("Post", "Briefe"));
    QCOMPARE(Verteilerlesen("Post"), QString());
    QCOMPARE(Verteilerlesen("Briefe"), QString("(infosvershcicken='true')"));
    QCOMPARE(TIniFile(Verteilerdatei()).readSection("Verteiler"), QStringList{"Briefe"});
    QString fehler;
    // A key with "=" is refused, and the message quotes that character.
    QVERIFY(!Verteilerspeichern("a=b", "x", &fehler));
    QVERIFY(fehler.contains("\"=\""));
  }

  // --- Applying and filtering ---------------------------------------------------------------

  void manuelleListeWaehltGenauDieEingetragenen() {
    // Address 4 was linked to list 7 in the fixture. After applying, only 1 and 5 are linked, and
    // the second run adds no duplicate rows.
    TESTDATENBANK(m_db);
    // Applied twice: the same links, the old one of the list (address 4) gone.
    for (int i = 0; i < 2; ++i) {
      const QList<int> a = adressen("(infosvershcicken='true')AND(datennichtweiterverarbeit='False')");
      QVERIFY(Verteilerverknuepfen(m_modul.Connection, 7, a));
    }
    QList<int> links;
    for (const TDatensatz &z : m_modul.Connection.zeilen("SELECT gruppennr FROM gruppennrverteilerprionr WHERE verteilerprionr = 7 "
                                                         "ORDER BY gruppennr"))
      links << z.alsInt("gruppennr");
    QCOMPARE(links, (QList<int>{1, 5}));
  }

  // The automatic condition is looked up by list name in the list file and added to the address
  // query. infosmail yes and processable gives 3, 4 and 5.
  void automatischeListeImAdressfilter() {
    TESTDATENBANK(m_db);
    QVERIFY(Verteilerspeichern("Automatisch Mail", "(infosmail='true')AND(datennichtweiterverarbeit='False')"));
    TGruppenfilter f;
    f.sortierung = "zaehler";
    f.verteilerautomatisch = Verteilerautomatischbedingung(m_modul.Connection, "Automatisch Mail");
    QVERIFY(m_modul.SQLGruppenausfuehren(f));
    QList<int> gezeigt;
    for (int r = 0; r < m_modul.SQLGruppen.anzahl(); ++r)
      gezeigt << m_modul.SQLGruppen.wert(r, "zaehler").toInt();
    QCOMPARE(gezeigt, (QList<int>{3, 4, 5}));
    // A damaged condition selects nothing and says which list it is.
    QVERIFY(Verteilerspeichern("Automatisch Mail", "infosmail = 'true' OR 1=1"));
    f.verteilerautomatisch = Verteilerautomatischbedingung(m_modul.Connection, "Automatisch Mail");
    QVERIFY(m_modul.SQLGruppenausfuehren(f));
    QCOMPARE(m_modul.SQLGruppen.anzahl(), 0);
    QVERIFY(Meldungen::gezeigt().last().contains("\"Automatisch Mail\""));
  }

  // The generator builds a condition from its criteria, saves it under the list name and creates
  // the list row, then applies it after a confirmation.
  void generatorSpeichertUndWendetAn() {
    TESTDATENBANK(m_db);
    TVerteilerlistengenerator g;
    g.ComboBox1->setCurrentText("Rundbrief");
    g.Postcheck->setChecked(true);
    // Setting the index changes the category join, but with one category ticked the expected text
    // shows no join.
    g.Kategorienverknuepfung->setCurrentIndex(1);
    for (QTreeWidgetItem *i : g.Kategorienbaum->findItems("Schulen", Qt::MatchExactly | Qt::MatchRecursive))
      i->setCheckState(0, Qt::Checked);
    g.speichern();  // new list: the condition is built from the criteria
    QCOMPARE(g.Edit1->text(), QString("((infosvershcicken='true')AND(datennichtweiterverarbeit='False'))AND(kategorienr='10')"));
    QCOMPARE(Verteilerlesen("Rundbrief"), g.Edit1->text());
    const int liste = m_modul.Connection.einzelwert("SELECT zaehler FROM verteilerprio WHERE verteilerprio = 'Rundbrief'").toInt();
    QVERIFY(liste > 0);
    QVERIFY(g.Anwendenbutton->isEnabled());
    // Only address 1 is for post, processable and in category 10; 2 is not to be processed and 5
    // has no category. The queue is empty, so the question is answered yes.
    g.Verteileranwenden();
    QCOMPARE(Meldungen::gezeigt().last(),
             QString("1 Datensätze sind betroffen.\rSoll die Verteilerliste Rundbrief für diese Datensätze wirklich aktiviert werden?"));
    QCOMPARE(m_modul.Connection.einzelwert("SELECT GROUP_CONCAT(gruppennr) FROM gruppennrverteilerprionr WHERE verteilerprionr = ?", {liste})
                 .toString(),
             QString("1"));
    // A hand-typed condition that the grammar refuses is not stored; the file keeps the old one.
    m_antworten = {Antwort::Nein};
    g.Edit1->setText("name = 'x' UNION SELECT 1");
    g.speichern();
    QVERIFY(Meldungen::gezeigt().last().startsWith("Die Verteilerbedingung ist fehlerhaft:"));
    // The first characters of the built condition show that the stored text is unchanged.
    QCOMPARE(Verteilerlesen("Rundbrief").left(5), QString("((inf"));
    // An automatic list cannot be applied.
    g.Automatischcheck->setChecked(true);
    QVERIFY(!g.Anwendenbutton->isEnabled());
  }

  // Without the generator right, speichern only shows the message. verteilerprio keeps its two
  // fixture rows, so no list row is created.
  void generatorOhneRechtAendertNichts() {
    TESTDATENBANK(m_db);
    Konfig.benutzerverteilerlistengeneratoroeffnen = false;
    TVerteilerlistengenerator g;
    g.ComboBox1->setCurrentText("Neu");
    g.speichern();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Schreibrechte."});
    QCOMPARE(m_modul.Connection.einzelwert("SELECT COUNT(*) FROM verteilerprio").toInt(), 2);
  }
};

// Each test file builds its own program. The moc include is needed because the Q_OBJECT class
// lives in this .cpp file.
QTEST_MAIN(TestVerteilerlisten)
#include "tst_verteilerlisten.moc"
