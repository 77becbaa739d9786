#include "Privatserver.h"
#include "Testdatenbank.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The database server goes away and comes back while the program runs: nothing the user typed
// is lost, the user is told what happened, and the next action after the restart works without
// a new start of the program. The server is one of this test's own.
class TestServerausfall : public QObject {
  Q_OBJECT
  std::unique_ptr<Privatserver> m_server;
  std::unique_ptr<Testdatenbank> m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;

  QVariant wert(const QString &sql) { return m_db->verbindung().einzelwert(sql); }
  void stoppen() { QVERIFY2(m_server->stoppen(), qPrintable(m_server->fehler())); }
  void starten() {
    QElapsedTimer uhr;
    uhr.start();
    QVERIFY2(m_server->starten(), qPrintable(m_server->fehler()));
    // After a failed attempt the connection waits a moment before the next one.
    if (uhr.elapsed() < 1100)
      QTest::qWait(int(1100 - uhr.elapsed()));
  }

private slots:
  void initTestCase() {
    if (!Privatserver::vorhanden())
      QSKIP("Kein MariaDB-Server installiert.");
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ja; });
    Adresseditoranmelden();
    m_server = std::make_unique<Privatserver>();
    QVERIFY2(m_server->laeuft(), qPrintable(m_server->fehler()));
    m_db = std::make_unique<Testdatenbank>(true, false, m_server->socket());
    QVERIFY2(m_db->bereit(), qPrintable(m_db->fehler()));
    QVERIFY(m_modul.Connection.verbinden(m_db->daten()));
  }
  void cleanupTestCase() {
    TVerbindung::beobachterSetzen({});
    TVerbindung::pruefabstandSetzen(60);
    Meldungen::beantworterSetzen({});
    Programmordnersetzen({});
    Uhr::setzen({});
    Konfig = TKonfig();
  }
  void init() {
    if (m_server && !m_server->laeuft())
      starten();
    Meldungen::gezeigtLeeren();
    Konfig = TKonfig();
    Konfig.Benutzernr = 1;
    Konfig.vollstaendigerbenutzername = "Erika Muster";
    Konfig.benutzergruppenverwschreiben = true;
  }

  // A statement while the server is down fails with the notice of the outage; the connection
  // is not given up: once the server is back the next statement works, with the session's
  // settings, and a transaction too.
  void anweisungNachNeustart() {
    TVerbindung v;
    QVERIFY(v.verbinden(m_db->daten()));
    // The idle check runs before every statement: a dead connection must not pass it.
    TVerbindung::pruefabstandSetzen(0);
    stoppen();
    QVERIFY(!v.einzelwert("SELECT 1").isValid());
    QVERIFY(v.letzterFehlerAusfall());
    QCOMPARE(v.letzterFehler(), Meldungen::verbindungUnterbrochen());
    QVERIFY(!v.transaktionBeginnen());
    QVERIFY(!v.inTransaktion());
    // However a window words it, the user reads about the outage.
    QVERIFY(Meldungen::verbindungUnterbrochen().startsWith("Die Verbindung zum Datenbankserver ist unterbrochen."));
    QCOMPARE(Meldungen::fehlerhafteAbfrage(), Meldungen::verbindungUnterbrochen());
    Meldungen::fehler("Fehlerhafte SQL-Abfrage.\r" + v.letzterFehler());
    Meldungen::hinweis("Fehlerhafte SQL-Abfrage.\nEs wurde keine Rechnung exportiert.");
    QCOMPARE(Meldungen::gezeigt(), QStringList({Meldungen::verbindungUnterbrochen(),
                                                Meldungen::verbindungUnterbrochen() + "\nEs wurde keine Rechnung exportiert."}));

    starten();
    QCOMPARE(v.einzelwert("SELECT 1").toInt(), 1);
    QVERIFY(!v.letzterFehlerAusfall());
    QCOMPARE(Meldungen::fehlerhafteAbfrage(), QString("Fehlerhafte SQL-Abfrage."));
    QVERIFY(v.einzelwert("SELECT @@SESSION.sql_mode").toString().contains("STRICT_TRANS_TABLES"));
    {
      TTransaktion t(v);
      QVERIFY(t.ok());
      QCOMPARE(v.aendern("INSERT INTO laender (land) VALUES ('Nach dem Neustart')"), 1);
      QVERIFY(t.bestaetigen());
    }
    QCOMPARE(wert("SELECT COUNT(*) FROM laender WHERE land = 'Nach dem Neustart'").toInt(), 1);
    TVerbindung::pruefabstandSetzen(60);
  }

  // An address open in its editor: the save while the server is down tells of the outage and
  // keeps the window with what was typed; once the server is back the same window saves it.
  void formularBehaeltEingaben() {
    QVERIFY(m_db->sqlLaden("DELETE FROM gruppen; INSERT INTO gruppen (zaehler, name, vorname, ort) VALUES (1, 'Schmidt', 'Anna', 'Berlin');"));
    TGruppenstammdaten2 e(nullptr, 1);
    QVERIFY(e.geladen());
    e.show();
    e.feldSetzen("vorname", "Anne");
    stoppen();
    e.close();
    QVERIFY(e.isVisible());
    QCOMPARE(Meldungen::gezeigt().last(), Meldungen::verbindungUnterbrochen());
    QCOMPARE(qobject_cast<QLineEdit *>(e.feld("vorname"))->text(), QString("Anne"));

    starten();
    e.close();
    QVERIFY(!e.isVisible());
    QCOMPARE(wert("SELECT vorname FROM gruppen WHERE zaehler = 1").toString(), QString("Anne"));
  }
};

QTEST_MAIN(TestServerausfall)
#include "tst_serverausfall.moc"
