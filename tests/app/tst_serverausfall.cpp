#include "Bildschirmfoto.h"
#include "Privatserver.h"
#include "Testdatenbank.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "planning/Rechnungslauf.h"
#include "platform/Abfragemodell.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QDir>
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

  // A list whose server goes away just as it reads: the user is told of the outage through the
  // connection, the rows it showed stay; after the restart the same list reads again.
  void listeNachNeustart() {
    QVERIFY(m_db->sqlLaden("INSERT INTO laender (land) VALUES ('Vor dem Ausfall');"));
    TVerbindung v;
    QVERIFY(v.verbinden(m_db->daten()));
    TAbfragemodell liste;
    const QString sql = "SELECT zaehler, land FROM laender WHERE zaehler > ? ORDER BY zaehler";
    QVERIFY2(liste.oeffnen(v, sql, {0}), qPrintable(liste.letzterFehler()));
    const int zeilen = liste.rowCount();
    QVERIFY(zeilen > 0);
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &anweisung) {
      if (&wer == &v && anweisung == sql)
        stoppen();
    });
    QVERIFY(!liste.neuLaden());
    TVerbindung::beobachterSetzen({});
    QVERIFY(!m_server->laeuft());
    QVERIFY(v.letzterFehlerAusfall());
    QCOMPARE(liste.letzterFehler(), Meldungen::verbindungUnterbrochen());
    QCOMPARE(liste.rowCount(), zeilen);

    starten();
    QVERIFY2(liste.neuLaden(), qPrintable(liste.letzterFehler()));
    QCOMPARE(liste.rowCount(), zeilen);
    QVERIFY(!v.letzterFehlerAusfall());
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
    e.resize(1280, 800);
    QVERIFY(bildSpeichern(&e, "serverausfall_adresse"));

    starten();
    e.close();
    QVERIFY(!e.isVisible());
    QCOMPARE(wert("SELECT vorname FROM gruppen WHERE zaehler = 1").toString(), QString("Anne"));
  }

  // The invoicing run is cut off by a server stop at a chosen statement (before its file is
  // complete, and right after). After the restart the next run settles it: every qualifying
  // tour is in exactly one complete export file, and no tour is stamped without its record.
  void rechnungslaufNachServerstopp_data() {
    QTest::addColumn<int>("schnitt");  // 0: last statement before the file exists, 1: the first after
    QTest::newRow("Datei noch nicht fertig") << 0;
    QTest::newRow("Datei fertig, Stempel fehlen") << 1;
  }
  void rechnungslaufNachServerstopp() {
    QFETCH(int, schnitt);
    const QString ordner = m_ordner.filePath("export");
    const auto vorbereiten = [&] {
      QDir(ordner).removeRecursively();
      QVERIFY(QDir().mkpath(ordner));
      // 1..30 qualify, 31..35 do not; 101 and 102 are the parts of one split tour. Each tour
      // books on a group of its own key, so the records tell the tours apart.
      QStringList zeilen;
      for (int i = 1; i <= 35; ++i)
        zeilen << QString("(%1, '2026-05-%2 10:00', %1, 1, 5, 5, 0, 6, '%3', %4, 0, 1, NULL)")
                      .arg(i)
                      .arg(1 + i % 28, 2, 10, QChar('0'))
                      .arg(i <= 33 ? "Rechnung" : "bar")
                      .arg(i <= 30 ? 1 : 0);
      zeilen << "(101, '2026-05-20 10:00', 101, 1, 5, 5, 0, 6, 'Rechnung', 1, 0, 1, 101)"
             << "(102, '2026-05-21 10:00', 102, 1, 5, 5, 0, 6, 'Rechnung', 1, 0, 1, 101)";
      QVERIFY(m_db->sqlLaden("DELETE FROM fuehrungen; DELETE FROM exportlaeufe; DELETE FROM themen; DELETE FROM einstellungen;"
                             "INSERT INTO einstellungen (buchungsnr, exportdateinummer) VALUES (0, NULL);"
                             "INSERT INTO themen (zaehler, thema, preismitteilnehmerzahlmul) VALUES (1, 'Rundgang', 1);"
                             "INSERT INTO fuehrungen (zaehler, von, gruppennr, themennr, teilnehmerzahl, zuzahlendeteilnehmer, "
                             "teilnehmerermaessigt, preis, zahlungsart, bestaetigt, nichterschienen, herkunft, gesplittetvon) VALUES " +
                             zeilen.join(',') + ";"));
      Konfig.ExportNewSystemAblagePfad = ordner;
      Konfig.ExportNewSystemlaufendeDateinummer = "1";
    };
    QList<int> liste;
    for (int i = 1; i <= 35; ++i)
      liste << i;
    liste << 101 << 102;
    Uhr::setzen(QDateTime(QDate(2026, 6, 2), QTime(9, 30, 15)));
    TVerbindung &v = m_modul.Connection;
    const auto dateiDa = [&] { return !QDir(ordner).entryList({"*.txt"}, QDir::Files).isEmpty(); };

    // A run without a cut tells where the file appears among its statements.
    vorbereiten();
    int anweisungen = 0, vorDerDatei = -1;
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &) {
      if (&wer != &v)
        return;
      ++anweisungen;
      if (vorDerDatei < 0 && dateiDa())
        vorDerDatei = anweisungen - 1;
    });
    QVERIFY(Rechnungslaufausfuehren(v, liste, true).ok);
    QVERIFY(vorDerDatei > 0);

    vorbereiten();
    const int halt = schnitt == 0 ? vorDerDatei : vorDerDatei + 1;
    anweisungen = 0;
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &) {
      if (&wer == &v && ++anweisungen == halt)
        stoppen();
    });
    const TRechnungslaufergebnis erster = Rechnungslaufausfuehren(v, liste, true);
    TVerbindung::beobachterSetzen({});
    QVERIFY(!m_server->laeuft());
    QVERIFY(!erster.ok);
    QVERIFY2(erster.fehler.startsWith(Meldungen::verbindungUnterbrochen()), qPrintable(erster.fehler));
    QCOMPARE(dateiDa(), schnitt == 1);
    QCOMPARE(erster.fehler.contains("Es wurde keine Rechnung exportiert."), schnitt == 0);

    starten();
    const TRechnungslaufergebnis zweiter = Rechnungslaufausfuehren(v, liste, true);
    QVERIFY2(zweiter.ok, qPrintable(zweiter.fehler));

    // Every booking of every file, by the tour's key; each file complete.
    QMap<int, int> gebucht;
    for (const QString &name : QDir(ordner).entryList({"*.txt"}, QDir::Files)) {
      QFile f(QDir(ordner).filePath(name));
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray inhalt = f.readAll();
      QVERIFY2(inhalt.startsWith("0|Velmor|") && inhalt.endsWith("\r\n"), qPrintable(name));
      for (const QByteArray &zeile : inhalt.split('\n'))
        if (zeile.startsWith("1|"))
          ++gebucht[zeile.split('|').value(10).toInt()];
    }
    QList<int> erwartet;
    for (int i = 1; i <= 30; ++i)
      erwartet << i;
    erwartet << 101;
    QCOMPARE(gebucht.keys(), erwartet);
    for (auto it = gebucht.cbegin(); it != gebucht.cend(); ++it)
      QVERIFY2(it.value() == 1, qPrintable(QString::number(it.key())));
    // Stamped: the tours in a file and the other part of the split tour, nothing else.
    QCOMPARE(wert("SELECT GROUP_CONCAT(zaehler ORDER BY zaehler) FROM fuehrungen WHERE exportiert IS NULL").toString(),
             QString("31,32,33,34,35"));
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen WHERE exportiert IS NOT NULL").toInt(), 32);
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen WHERE exportlauf IS NOT NULL").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM exportlaeufe").toInt(), 0);
  }
};

QTEST_MAIN(TestServerausfall)
#include "tst_serverausfall.moc"
