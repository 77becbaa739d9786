/*
 * Tests the booking-number functions: formatting a counter with separator and year codes, creating
 * the counter row from the ini value when it is missing, and drawing, previewing, giving back and
 * storing numbers. Each database test starts with TESTDATENBANK on the shared Testdatenbank. The
 * helpers read or replace the single einstellungen row and write config.ini into the temporary
 * folder that initTestCase makes the program folder. The clock is fixed in 2024, so two-digit
 * years come out as "24", and every message is answered Ok.
 */
#include "Testdatenbank.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Buchungsnummern.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

class TestBuchungsnummern : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  QTemporaryDir m_ordner;

  // A NULL counter reads as 0 here, through toInt.
  int zaehlerstand() { return m_db.verbindung().einzelwert("SELECT buchungsnr FROM einstellungen LIMIT 1").toInt(); }
  // Deleting first leaves exactly one counter row. A failing QVERIFY here only leaves the helper,
  // and the test goes on.
  void zaehlerSetzen(int wert) {
    QVERIFY(m_db.verbindung().aendern("DELETE FROM einstellungen") >= 0);
    QVERIFY(m_db.verbindung().aendern("INSERT INTO einstellungen (buchungsnr) VALUES (?)", {wert}) == 1);
  }
  // Truncate replaces whatever an earlier call wrote; the file is closed when f goes out of scope.
  void iniSchreiben(const QByteArray &inhalt) {
    QFile f(m_ordner.filePath("config.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
  }

private slots:
  void initTestCase() {
    Programmordnersetzen(m_ordner.path());
    Uhr::setzen(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
  }
  void cleanupTestCase() {
    Programmordnersetzen({});
    Uhr::setzen({});
  }

  // The rows show the codes: separator 0 gives "/", 1 a space and 2 "-", while 3 and 9 add
  // nothing. Year 0 gives four digits and 1 gives two. The counter is padded to five digits and
  // never cut, so 1234567 with separator 0 and year code 2 gives "1234567/".
  void format_data() {
    QTest::addColumn<int>("zaehler");
    QTest::addColumn<int>("trenner");
    QTest::addColumn<int>("jahr");
    QTest::addColumn<QString>("text");
    QTest::newRow("Schrägstrich, vierstellig") << 42 << 0 << 0 << "00042/2020";
    QTest::newRow("Leerzeichen, zweistellig") << 42 << 1 << 1 << "00042 20";
    QTest::newRow("Bindestrich, zweistellig") << 42 << 2 << 1 << "00042-20";
    QTest::newRow("Vorgaben: nur der Zähler") << 42 << 3 << 2 << "00042";
    QTest::newRow("unbekannte Codes wie keine") << 42 << 9 << -1 << "00042";
    QTest::newRow("sechs Stellen ungekürzt") << 1234567 << 0 << 2 << "1234567/";
    QTest::newRow("null") << 0 << 2 << 0 << "00000-2020";
  }
  void format() {
    QFETCH(int, zaehler);
    QFETCH(int, trenner);
    QFETCH(int, jahr);
    QFETCH(QString, text);
    QCOMPARE(Buchungsnummerformatieren(zaehler, trenner, jahr, QDate(2020, 7, 1)), text);
  }

  void zweistelligesJahrIstDritteUndVierteZiffer() {
    // 2005 gives "05": the two-digit year keeps its leading zero.
    QCOMPARE(Buchungsnummerformatieren(7, 0, 1, QDate(2005, 1, 1)), QString("00007/05"));
  }

  void fehlendeZeileWirdAusAltemIniWertAngelegt() {
    TESTDATENBANK(m_db);
    TVerbindung &v = m_db.verbindung();
    QVERIFY(v.aendern("DELETE FROM einstellungen") >= 0);
    iniSchreiben("[Buchungsnr]\r\nBuchungsnr=500\r\n");
    // With no row, reading takes 500 from the ini file, mirrors it into Konfig and inserts exactly
    // one row.
    QVERIFY(Buchungsnummerlesen(v));
    QCOMPARE(Konfig.buchungsnr, 500);
    QCOMPARE(v.einzelwert("SELECT COUNT(*) FROM einstellungen").toInt(), 1);
    QCOMPARE(zaehlerstand(), 500);

    QVERIFY(v.aendern("DELETE FROM einstellungen") >= 0);
    iniSchreiben("[Buchungsnr]\r\nBuchungsnr=0\r\n");
    QVERIFY(Buchungsnummerlesen(v));
    QCOMPARE(Konfig.buchungsnr, 0);
    QCOMPARE(v.einzelwert("SELECT buchungsnr FROM einstellungen").toInt(), 0);
    QCOMPARE(Buchungszaehlerziehen(v), std::optional<int>(0));
    // A counter left empty by older versions is drawn as 0 too.
    QVERIFY(v.aendern("UPDATE einstellungen SET buchungsnr = NULL") >= 0);
    // A NULL counter is drawn as 0 and leaves 1 behind, as a stored 0 would.
    QCOMPARE(Buchungszaehlerziehen(v), std::optional<int>(0));
    QCOMPARE(zaehlerstand(), 1);
  }

  void ziehenMitEinstellungenAusDerIniDatei() {
    TESTDATENBANK(m_db);
    TVerbindung &v = m_db.verbindung();
    zaehlerSetzen(7);
    iniSchreiben("[Buchungsnr]\r\nautomatisch=1\r\nTrenner=0\r\nJahr=1\r\n");
    Konfig.buchungsnrautomatisch = true;
    // Drawing returns the current value 7, formatted with "/" and "24", and leaves 8 in both the
    // table and Konfig.
    QCOMPARE(Buchungsnummererzeugen(v, true), QString("00007/24"));
    QCOMPARE(zaehlerstand(), 8);
    QCOMPARE(Konfig.buchungsnr, 8);
    // A preview shows the next number and writes nothing.
    QCOMPARE(Buchungsnummererzeugen(v, false), QString("00008/24"));
    QCOMPARE(Buchungsnummererzeugen(v, false), QString("00008/24"));
    QCOMPARE(zaehlerstand(), 8);
    // Give back right after the draw restores the counter, once only.
    QVERIFY(Buchungsnummerzuruecknehmen(v));
    QCOMPARE(zaehlerstand(), 7);
    QVERIFY(!Buchungsnummerzuruecknehmen(v));
    QCOMPARE(zaehlerstand(), 7);
  }

  void ohneAutomatikKeineNummer() {
    TESTDATENBANK(m_db);
    zaehlerSetzen(7);
    iniSchreiben("[Buchungsnr]\r\nautomatisch=0\r\n");
    Konfig.buchungsnrautomatisch = false;
    // Without the automatic setting nothing is drawn and the counter stays at 7.
    QCOMPARE(Buchungsnummererzeugen(m_db.verbindung(), true), QString());
    QCOMPARE(zaehlerstand(), 7);
  }

  void zuruecknehmenNurOhneSpaetereZiehung() {
    TESTDATENBANK(m_db);
    zaehlerSetzen(100);
    // A second connection to the same database stands for another workstation.
    TVerbindung zweite;
    QVERIFY2(zweite.verbinden(m_db.daten()), qPrintable(zweite.letzterFehler()));
    const std::optional<int> a = Buchungszaehlerziehen(m_db.verbindung());
    const std::optional<int> b = Buchungszaehlerziehen(zweite);
    QCOMPARE(a, std::optional<int>(100));
    QCOMPARE(b, std::optional<int>(101));
    // 100 cannot go back: 101 was drawn since.
    QCOMPARE(Buchungszaehlerzuruecknehmen(m_db.verbindung(), *a), 0);
    QCOMPARE(zaehlerstand(), 102);
    QCOMPARE(Buchungszaehlerzuruecknehmen(zweite, *b), 1);
    QCOMPARE(zaehlerstand(), 101);
    // The same give-back a second time changes nothing.
    QCOMPARE(Buchungszaehlerzuruecknehmen(zweite, *b), 0);
    QCOMPARE(zaehlerstand(), 101);
  }

  void zweiArbeitsplaetzeZiehenGleichzeitig() {
    TESTDATENBANK(m_db);
    zaehlerSetzen(1);
    const TVerbindungsdaten daten = m_db.daten();
    QList<int> nummern[2];
    bool fehler[2] = {false, false};
    // Each thread opens its own connection and writes only its own slot of nummern and fehler;
    // both threads are joined before the slots are read.
    auto arbeitsplatz = [&](int i) {
      TVerbindung v;  // a connection belongs to its thread
      if (!v.verbinden(daten)) {
        fehler[i] = true;
        return;
      }
      for (int n = 0; n < 500; ++n) {
        const std::optional<int> z = Buchungszaehlerziehen(v);
        if (!z) {
          fehler[i] = true;
          return;
        }
        nummern[i] << *z;
      }
    };
    std::thread t1(arbeitsplatz, 0), t2(arbeitsplatz, 1);
    t1.join();
    t2.join();
    QVERIFY(!fehler[0] && !fehler[1]);
    QSet<int> alle;
    for (const QList<int> &l : nummern)
      for (int n : l)
        alle.insert(n);
    // 1000 distinct values from 1 to 1000 show that no number was drawn twice or skipped.
    QCOMPARE(alle.size(), 1000);
    QCOMPARE(*std::min_element(alle.begin(), alle.end()), 1);
    QCOMPARE(*std::max_element(alle.begin(), alle.end()), 1000);
    QCOMPARE(zaehlerstand(), 1001);
  }

  void speichernSetztDenZaehler() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.verbindung().aendern("DELETE FROM einstellungen") >= 0);
    // A second store overwrites the first, so the table still holds one row.
    QVERIFY(Buchungszaehlerspeichern(m_db.verbindung(), 250));
    QVERIFY(Buchungszaehlerspeichern(m_db.verbindung(), 260));
    QCOMPARE(m_db.verbindung().einzelwert("SELECT COUNT(*) FROM einstellungen").toInt(), 1);
    QCOMPARE(zaehlerstand(), 260);
  }
};

QTEST_MAIN(TestBuchungsnummern)
#include "tst_buchungsnummern.moc"
