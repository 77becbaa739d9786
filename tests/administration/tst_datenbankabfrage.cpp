/*
 * Qt Test cases that drive the database query window TDatenbankabfrage against a test database and
 * check both its widgets and the rows it changes. initTestCase points the program folder and the
 * registry file into a temporary directory, then replaces message boxes and file dialogs with
 * callbacks: questions are answered from the m_antworten queue, other messages get Ok, and every
 * file dialog returns m_datei. init gives each test a fresh configuration with superuser rights,
 * an empty message record, an empty answer queue and no registry file. Tests set m_antworten and
 * m_datei before the action that asks, and beimZeigen handlers fill the modal date range and login
 * dialogs.
 */
#include "Bildschirmfoto.h"
#include "Modaldialog.h"
#include "Testdatenbank.h"
#include "components/TMSDBFalkonGrid.h"
#include "administration/Datenbankabfragen.h"
#include "core/Datenbankanmeldung.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Zeitraum.h"
#include "platform/Dateidialog.h"
#include "platform/Meldungen.h"
#include "platform/Registry.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Registered so that Antwort values can sit in QVariant-based test data such as the QList<Antwort>
// column of zeitraumLoeschenMitMitternachtAlsGrenze_data.
Q_DECLARE_METATYPE(Antwort)

class TestDatenbankabfrage : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;
  // Created once in initTestCase; m_modul is made only when this database reports bereit().
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_modul;
  QList<Antwort> m_antworten;  // answers to the questions, in order; "&Ja" when used up
  // What every file dialog returns; tests set it before calling a save, open, export or import
  // action.
  QString m_datei;

  TVerbindung &v() { return m_db->verbindung(); }
  // Reads the first value of a query as an int, used with COUNT(*) queries to check the rows a
  // window action left behind.
  int anzahl(const QString &sql) { return v().einzelwert(sql).toInt(); }

  // Picks a table the way a click would: it selects the exact list entry, then calls the click
  // handler directly so the field list is filled for that table, and optionally selects one field.
  static void tabelleWaehlen(TDatenbankabfrage &f, const QString &tabelle, const QString &feld = {}) {
    const QList<QListWidgetItem *> t = f.Tabellenliste->findItems(tabelle, Qt::MatchExactly);
    // A failed QVERIFY leaves only this helper; the test is marked failed, but the calling test
    // function goes on.
    QVERIFY(!t.isEmpty());
    f.Tabellenliste->setCurrentItem(t.first());
    f.TabellenlisteClick();
    if (feld.isEmpty())
      return;
    const QList<QListWidgetItem *> s = f.Felderliste->findItems(feld, Qt::MatchExactly);
    QVERIFY(!s.isEmpty());
    f.Felderliste->setCurrentItem(s.first());
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    Programmordnersetzen(m_ordner.path());
    // The registry is kept in a JSON file inside the temporary folder, so init can wipe it by
    // deleting that one file.
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath(QStringLiteral("registry.json")).toUtf8());
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      if (a.art != Meldungsart::Frage)
        return Antwort::Ok;
      // Questions beyond the queued answers get Ja, so tests queue only the answers that differ
      // from the default.
      return m_antworten.isEmpty() ? Antwort::Ja : m_antworten.takeFirst();
    });
    // Both dialog arguments are ignored; the answer depends only on m_datei.
    Dateidialog::beantworterSetzen([this](const QString &, const QString &) { return m_datei; });
    m_db = std::make_unique<Testdatenbank>();
    // Without a ready database no module is made and the setup ends here.
    if (!m_db->bereit())
      return;
    m_modul = std::make_unique<TDatenbank>();
    // The module's connection is opened with the test database's data; the window under test works
    // through this module.
    QVERIFY(m_modul->Connection.verbinden(m_db->daten()));
  }
  void cleanupTestCase() {
    // The module is released before the hooks and the program folder are reset.
    m_modul.reset();
    Dateidialog::beantworterSetzen({});
    Programmordnersetzen({});
  }
  void init() {
    // A fresh configuration per test, with superuser rights so that Ausfuehren may write;
    // ohneSuperuserNichts withdraws them.
    Konfig = TKonfig();
    Konfig.superuser = true;
    Meldungen::gezeigtLeeren();
    m_antworten.clear();
    // Without this the statement stored by an earlier window would reappear in the next window's
    // SQL field.
    QFile::remove(TRegistry::dateiname());
  }

  void freiesSQLZeigtZeilenUndMeldetFehler() {
    TESTDATENBANK(*m_db);
    // ">= 0" accepts an already empty table; the insert below must then add exactly two rows.
    QVERIFY(v().aendern("DELETE FROM sprachen") >= 0);
    QVERIFY(v().aendern("INSERT INTO sprachen (sprache) VALUES ('deutsch'), ('englisch')") == 2);
    TDatenbankabfrage f;
    // The test schema has more than 50 tables, so a full table list has been loaded.
    QVERIFY(f.Tabellenliste->count() > 50);
    tabelleWaehlen(f, "sprachen");
    QCOMPARE(f.Felderliste->count(), 2);
    f.FelderlisteDblClick();  // nothing chosen in the field list yet: no line
    f.Felderliste->setCurrentRow(0);
    // A double click on the table adds the table name as a line, a double click on the selected
    // field adds "table.field" as the next line, giving the text compared below.
    f.TabellenlisteDblClick();
    f.FelderlisteDblClick();
    QCOMPARE(f.SQLedit->toPlainText(), QString("sprachen\nsprachen.sprache"));

    f.SQLedit->setPlainText("select * from sprachen order by sprache");
    // A SELECT returns true and fills the grid; with "order by sprache" row 0 is "deutsch" and row
    // 1 "englisch".
    QVERIFY(f.Ausfuehren());
    QCOMPARE(f.Grid->zeilenanzahl(), 2);
    QCOMPARE(f.Grid->wert(1, "sprache").toString(), QString("englisch"));

    // A command changes rows and shows none.
    f.SQLedit->setPlainText("UPDATE sprachen SET sprache = 'Deutsch' WHERE sprache = 'deutsch'");
    // A statement that changes rows also counts as success although the grid shows nothing.
    QVERIFY(f.Ausfuehren());
    // BINARY makes the comparison case-sensitive, so only the row rewritten to "Deutsch" is
    // counted.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM sprachen WHERE BINARY sprache = 'Deutsch'"), 1);

    // A wrong statement: the message, and the window goes on working.
    f.SQLedit->setPlainText("select * from gibtsnicht");
    // A failing statement returns false and records a message starting with the text checked next.
    QVERIFY(!f.Ausfuehren());
    QVERIFY(Meldungen::gezeigt().last().startsWith("Fehlerhafte SQL-Abfrage."));
    f.SQLedit->setPlainText("select count(*) as n from sprachen");
    QVERIFY(f.Ausfuehren());
    // The alias gives the single grid column its name; the count of two rows shows as the cell
    // text "2".
    QCOMPARE(f.Grid->wert(0, "n").toInt(), 2);
    QCOMPARE(f.Grid->spaltenanzahl(), 1);
    QCOMPARE(f.Grid->zellentext(0, 0), QString("2"));
  }

  void ohneSuperuserNichts() {
    TESTDATENBANK(*m_db);
    TDatenbankabfrage f;
    // Rights are withdrawn after the window exists; the check happens when Ausfuehren runs.
    Konfig.superuser = false;
    f.SQLedit->setPlainText("DELETE FROM sprachen");
    const int vorher = anzahl("SELECT COUNT(*) FROM sprachen");
    QVERIFY(!f.Ausfuehren());
    // Exactly one message, and the unchanged count proves the DELETE never ran.
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Schreibrechte."});
    QCOMPARE(anzahl("SELECT COUNT(*) FROM sprachen"), vorher);
  }

  void zeitraumLoeschenMitMitternachtAlsGrenze_data() {
    // Each row queues the answers to the window's questions; rows are deleted only when both are
    // Ja, and after a first Nein no second question is expected.
    QTest::addColumn<QList<Antwort>>("antworten");
    QTest::addColumn<bool>("geloescht");
    QTest::newRow("ja, ja") << QList<Antwort>{Antwort::Ja, Antwort::Ja} << true;
    QTest::newRow("ja, nein") << QList<Antwort>{Antwort::Ja, Antwort::Nein} << false;
    QTest::newRow("nein") << QList<Antwort>{Antwort::Nein} << false;
  }
  void zeitraumLoeschenMitMitternachtAlsGrenze() {
    TESTDATENBANK(*m_db);
    QFETCH(QList<Antwort>, antworten);
    QFETCH(bool, geloescht);
    QVERIFY(v().aendern("DELETE FROM nutzerhistorie") >= 0);
    // Five rows: start midnight, a mid-range time, end midnight, the end day's afternoon, and one
    // second before the start.
    QVERIFY(v().aendern("INSERT INTO nutzerhistorie (datum, vorgang) VALUES ('2026-03-01 00:00:00', 'Beginn'), "
                        "('2026-03-03 09:00:00', 'mitten'), ('2026-03-05 00:00:00', 'Ende um Mitternacht'), "
                        "('2026-03-05 14:00:00', 'Ende nachmittags'), ('2026-02-28 23:59:59', 'davor')") == 5);
    TDatenbankabfrage f;
    tabelleWaehlen(f, "nutzerhistorie", "vorgang");
    // A non-date field selected: the window only asks for a date field and deletes nothing.
    f.Zeitraumloeschen();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte wählen Sie ein Feld vom Typ \"Datum\" aus."});
    Meldungen::gezeigtLeeren();

    tabelleWaehlen(f, "nutzerhistorie", "datum");
    m_antworten = antworten;
    // The handler runs when the date range dialog is shown and confirms the range from the first
    // to the fifth day.
    beimZeigen<TZeitraum>([](TZeitraum *d) {
      d->Beginnedit->setDate(QDate(2026, 3, 1));
      d->Endeedit->setDate(QDate(2026, 3, 5));
      d->OKbutton->click();
    });
    f.Zeitraumloeschen();
    // Start midnight, in between and end midnight go; the end day's afternoon stays.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie"), geloescht ? 2 : 5);
    // Five rows minus the three inside the range gives the expected two; the label reports the
    // three.
    if (geloescht) {
      QCOMPARE(f.Loeschpanel->text(), QString("3 Datensätze gelöscht."));
      QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang IN ('Ende nachmittags', 'davor')"), 2);
    }
  }

  void letzteAnweisungBleibtDemBenutzer() {
    TESTDATENBANK(*m_db);
    {
      TDatenbankabfrage f;
      QVERIFY(f.SQLedit->toPlainText().isEmpty());
      f.SQLedit->setPlainText("select *\nfrom themen\nwhere zaehler > 0");
      // Showing and closing the window stores the statement, which the next window loads.
      f.show();
      f.close();
    }
    {
      TDatenbankabfrage f;
      QCOMPARE(f.SQLedit->toPlainText(), QString("select *\nfrom themen\nwhere zaehler > 0"));
      // An emptied field is stored too, even when the window is left by reject.
      f.SQLedit->clear();
      f.reject();
    }
    TRegistry reg;
    QVERIFY(reg.OpenKey(TDatenbankabfrage::Registryschluessel(), false));
    // After the empty statement the stored line count is 0, read with -1 as the value for a
    // missing entry.
    QCOMPARE(reg.ReadInteger("LineCount", -1), 0);
    TDatenbankabfrage f;
    QVERIFY(f.SQLedit->toPlainText().isEmpty());
  }

  void skriptSpeichernUndOeffnen() {
    TESTDATENBANK(*m_db);
    TDatenbankabfrage f;
    // Given without extension: saving appends ".sql" and creates the SQLAbfragen folder below the
    // program folder.
    m_datei = m_ordner.filePath("abfrage");
    f.SQLedit->setPlainText("select 'ä' as x;");
    f.Skriptspeichern();
    QVERIFY(QFile::exists(m_datei + ".sql"));
    QVERIFY(QDir(m_ordner.filePath("SQLAbfragen")).exists());
    f.SQLedit->clear();
    // Opening needs the full file name, so the extension is added here.
    m_datei += ".sql";
    f.Skriptoeffnen();
    // The umlaut survives saving and loading unchanged.
    QCOMPARE(f.SQLedit->toPlainText(), QString("select 'ä' as x;"));
  }

  void exportUndImportMitAnmeldung() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM treffpunkte") >= 0);
    QVERIFY(v().aendern("INSERT INTO treffpunkte (zaehler, treffpunkt) VALUES (1, 'Foyer'), (2, 'Kasse')") == 2);
    TDatenbankabfrage f;
    tabelleWaehlen(f, "treffpunkte");
    m_datei = m_ordner.filePath("treffpunkte.sqld");
    bool gefragt = false;
    // The login dialog must hide the password; the handler signs in with the test server's user.
    beimZeigen<TDatenbankanmeldung>([&gefragt](TDatenbankanmeldung *d) {
      QCOMPARE(d->Kennwortedit->echoMode(), QLineEdit::Password);
      d->Benutzeredit->setText("root");  // the test server's own login
      gefragt = true;
      d->OKbutton->click();
    });
    f.Tabelleexportieren();
    QVERIFY(gefragt);
    QVERIFY(QFile::exists(m_datei));
    // A successful export records no message.
    QVERIFY(Meldungen::gezeigt().isEmpty());

    // One of the two rows is removed so that the import must bring the count back to 2.
    QVERIFY(v().aendern("DELETE FROM treffpunkte WHERE zaehler = 2") == 1);
    beimZeigen<TDatenbankanmeldung>([](TDatenbankanmeldung *d) {
      d->Benutzeredit->setText("root");
      d->OKbutton->click();
    });
    f.Tabelleimportieren();
    QVERIFY2(Meldungen::gezeigt().isEmpty(), qPrintable(Meldungen::gezeigt().join('|')));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM treffpunkte"), 2);
    // After the import the window shows and runs "select * from treffpunkte" for the imported
    // table.
    QCOMPARE(f.SQLedit->toPlainText(), QString("select * from treffpunkte"));
    QCOMPARE(f.Grid->zeilenanzahl(), 2);

    // A cancelled login does nothing.
    beimZeigen<TDatenbankanmeldung>([](TDatenbankanmeldung *d) { d->Abbrechenbutton->click(); });
    // The file is removed first, so its absence after the cancelled login shows that no export
    // ran.
    QVERIFY(QFile::remove(m_datei));
    f.Tabelleexportieren();
    QVERIFY(!QFile::exists(m_datei));

    // Without a chosen table the export asks for one.
    f.Tabellenliste->clearSelection();
    Meldungen::gezeigtLeeren();
    f.Tabelleexportieren();
    // With no table selected the export only asks for one.
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte wählen Sie eine Tabelle aus."});
  }

  void falscheAnmeldungWirdGemeldet() {
    TESTDATENBANK(*m_db);
    TDatenbankabfrage f;
    m_datei = m_ordner.filePath("alles.sql");
    // Wrong credentials: the export writes no file and records one message about the failed login.
    beimZeigen<TDatenbankanmeldung>([](TDatenbankanmeldung *d) {
      d->Benutzeredit->setText("niemand");
      d->Kennwortedit->setText("falsch");
      d->OKbutton->click();
    });
    f.Datenbankexportieren();
    QVERIFY(!QFile::exists(m_datei));
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QVERIFY(Meldungen::gezeigt().first().startsWith("Die Anmeldung am Datenbankserver ist fehlgeschlagen"));
  }

  void bild() {
    TESTDATENBANK(*m_db);
    // Two topics so the screenshot of the query window shows real rows.
    QVERIFY(v().aendern("INSERT INTO themen (thema, preis) VALUES ('Römer am Rhein', 8.5), ('Kinderführung', 4)") == 2);
    TDatenbankabfrage f;
    tabelleWaehlen(f, "themen");
    f.SQLedit->setPlainText("select zaehler, thema, preis from themen");
    f.Ausfuehren();
    f.resize(1100, 700);
    f.show();
    // Saves a picture of the window with its grid filled by the query above.
    QVERIFY(bildSpeichern(&f, "datenbankabfrage"));
  }
};

// Creates the application object and runs the private slots in the order declared.
QTEST_MAIN(TestDatenbankabfrage)
#include "tst_datenbankabfrage.moc"
