#include "Testdatenbank.h"
#include "core/Buchungszaehler.h"
#include "planning/Rechnungslauf.h"
#include "platform/Verbindung.h"

#include <QtTest>

#include <random>

// Booking numbers and export file numbers are drawn while the server keeps cutting the
// connection (KILL from a second connection, before any statement of a draw, also between
// the increment and the read of the drawn value): every number that comes out is a real one,
// none twice, and a draw that could not finish says so.
class TestZaehlerziehen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;

private slots:
  void initTestCase() { TESTDATENBANK(m_db); }
  void cleanupTestCase() { TVerbindung::beobachterSetzen({}); }

  void ziehenUnterVerbindungsabbruechen() {
    TESTDATENBANK(m_db);
    // VELMOR_ZIEHUNGEN=10000 for the full count; the test run keeps it short.
    const int ziehungen = qEnvironmentVariableIntValue("VELMOR_ZIEHUNGEN") > 0 ? qEnvironmentVariableIntValue("VELMOR_ZIEHUNGEN") : 2000;
    QVERIFY(m_db.sqlLaden("DELETE FROM einstellungen; INSERT INTO einstellungen (buchungsnr, exportdateinummer) VALUES (1, NULL);"));
    TVerbindung v, toeter;
    QVERIFY(v.verbinden(m_db.daten()));
    QVERIFY(toeter.verbinden(m_db.daten()));
    const int eigene = m_db.verbindung().einzelwert("SELECT CONNECTION_ID()").toInt();
    QVERIFY(eigene > 0);

    std::mt19937 zufall(4711);
    int abbrueche = 0;
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &) {
      if (&wer != &v || std::uniform_int_distribution<int>(0, 19)(zufall) != 0)
        return;
      // Cuts every connection of the drawing workstation (not the test's own ones).
      const QList<TDatensatz> ids = toeter.zeilen("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = DATABASE() "
                                                  "AND ID <> CONNECTION_ID() AND ID <> ?",
                                                  {eigene});
      for (const TDatensatz &id : ids)
        if (toeter.aendern(QString("KILL %1").arg(id.alsInt("ID"))) >= 0)
          ++abbrueche;
    });

    QSet<int> buchungsnummern, dateinummern;
    int fehlgeschlagen = 0, doppelt = 0, ungueltig = 0;
    QElapsedTimer uhr;
    uhr.start();
    for (int i = 0; i < ziehungen; ++i) {
      const bool buchung = i % 2 == 0;
      const std::optional<int> n = buchung ? Buchungszaehlerziehen(v) : Exportdateinummerziehen(v, "1");
      if (!n) {
        ++fehlgeschlagen;
        continue;
      }
      if (*n <= 0)
        ++ungueltig;
      QSet<int> &schon = buchung ? buchungsnummern : dateinummern;
      if (schon.contains(*n))
        ++doppelt;
      schon.insert(*n);
    }
    TVerbindung::beobachterSetzen({});
    qInfo().noquote() << QString("%1 Ziehungen in %2 ms: %3 Verbindungsabbrüche, %4 gemeldete Fehlschläge, %5 Buchungs- und %6 Dateinummern")
                             .arg(ziehungen)
                             .arg(uhr.elapsed())
                             .arg(abbrueche)
                             .arg(fehlgeschlagen)
                             .arg(buchungsnummern.size())
                             .arg(dateinummern.size());
    QCOMPARE(ungueltig, 0);
    QCOMPARE(doppelt, 0);
    QVERIFY(abbrueche > ziehungen / 40);
    // A cut draw is drawn once more on the new connection: most draws still give a number.
    QVERIFY(buchungsnummern.size() + dateinummern.size() > ziehungen * 9 / 10);
    QCOMPARE(buchungsnummern.size() + dateinummern.size() + fehlgeschlagen, ziehungen);
    // The counters stand beyond every number given out.
    QVERIFY(v.einzelwert("SELECT buchungsnr FROM einstellungen").toInt() > *std::max_element(buchungsnummern.begin(), buchungsnummern.end()));
    QVERIFY(v.einzelwert("SELECT exportdateinummer FROM einstellungen").toInt() > *std::max_element(dateinummern.begin(), dateinummern.end()));
  }
};

QTEST_GUILESS_MAIN(TestZaehlerziehen)
#include "tst_zaehlerziehen.moc"
