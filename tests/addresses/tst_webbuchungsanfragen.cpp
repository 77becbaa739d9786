/*
 * Tests how web booking requests are found for an address or a tour, and the window that shows and
 * deletes them. Webanfragenermitteln returns a TWebanfragenauswahl with two conditions, one for
 * the requests and one for their offer lines, each giving a where() text and its bound werte().
 * anfragen() runs both and joins the request ids and offer-line numbers into one string, so a
 * single compare checks both sides. init reloads kFixture and grants the write right that deletion
 * checks.
 */
#include "Testdatenbank.h"
#include "addresses/WebbuchungsanfragenUnit.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"

#include <QToolButton>
#include <QtTest>

namespace {

// Request 1 belongs to address 5 and tour 100; request 2 wrote no tour, its offer line names
// tour 200; tour 300 was split into 301 and 302, of which 302 has request 3.
const char *kFixture = R"SQL(
DELETE FROM webbuchungsanfrage; DELETE FROM webbuchungsanfrageangebote; DELETE FROM fuehrungen;
INSERT INTO fuehrungen (zaehler, von, gesplittetvon) VALUES (100, '2025-05-01', NULL), (200, '2025-05-02', NULL),
 (300, '2025-05-03', NULL), (301, '2025-05-03', 300), (302, '2025-05-03', 300), (400, '2025-05-04', NULL);
INSERT INTO webbuchungsanfrage (zaehler, id, gruppennr, fuehrungsnr, gruppenname) VALUES
 (1, 'W1', 5, 100, 'Kita'), (2, 'W2', 6, NULL, 'Hort'), (3, 'W3', 7, 302, 'Klub');
INSERT INTO webbuchungsanfrageangebote (zaehler, angebot, thema, webimportzaehler, fuehrungsnr) VALUES
 (10, 'Führung', 'Altstadt', 1, 100), (11, 'Modul', 'Hafen', 1, 100), (20, 'Führung', 'Museum', 2, 200), (30, 'Option', 'Bus', 3, 302);
)SQL";

} // namespace

// Holds the test database and a module whose connection the selection runs on.
class TestWebbuchungsanfragen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;

  // Reads through the test database's own connection, apart from the module under test.
  QVariant wert(const QString &sql) { return m_db.verbindung().einzelwert(sql); }
  // Gives request ids and offer-line numbers in counter order, split by a slash: address 5 gives
  // "W1/10,11", and an empty selection gives "/".
  QString anfragen(const TWebanfragenauswahl &a) {
    QStringList ids;
    for (const TDatensatz &z : m_modul.Connection.zeilen("SELECT id FROM webbuchungsanfrage" + a.anfragen.where() + " ORDER BY zaehler",
                                                         a.anfragen.werte()))
      ids << z.alsText("id");
    QStringList angebote;
    for (const TDatensatz &z : m_modul.Connection.zeilen("SELECT zaehler FROM webbuchungsanfrageangebote" + a.angebote.where() +
                                                             " ORDER BY zaehler",
                                                         a.angebote.werte()))
      angebote << z.alsText("zaehler");
    return ids.join(',') + '/' + angebote.join(',');
  }

private slots:
  // Every question is answered yes, so the delete confirmation goes ahead.
  void initTestCase() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ja; });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    Konfig = TKonfig();
    Konfig.benutzergruppenverwschreiben = true;
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture));
  }

  // A zero for the address or the tour means that key is not given.
  void auswahl_data() {
    QTest::addColumn<int>("gruppe");
    QTest::addColumn<int>("fuehrung");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("Adresse mit ihren Angeboten") << 5 << 0 << "W1/10,11";
    QTest::newRow("Führung") << 0 << 100 << "W1/10,11";
    QTest::newRow("über die Angebotszeile") << 0 << 200 << "W2/20";
    // Tour 301 has no request of its own. Request 3 sits on 302, which was split from the same
    // tour 300, and is found that way.
    QTest::newRow("Teil einer geteilten Führung") << 0 << 301 << "W3/30";
    // The split tour itself finds nothing, and neither do tour 400 or two zero keys.
    QTest::newRow("die geteilte Führung selbst") << 0 << 300 << "/";
    QTest::newRow("ohne Anfragen") << 0 << 400 << "/";
    QTest::newRow("keine Schlüssel") << 0 << 0 << "/";
  }
  void auswahl() {
    TESTDATENBANK(m_db);
    QFETCH(int, gruppe);
    QFETCH(int, fuehrung);
    QFETCH(QString, erwartet);
    QCOMPARE(anfragen(Webanfragenermitteln(m_modul.Connection, gruppe, fuehrung)), erwartet);
    // Webanfragenvorhanden takes no connection but must agree with the selection: true exactly
    // when the string starts with a request id.
    QCOMPARE(Webanfragenvorhanden(gruppe, fuehrung), !erwartet.startsWith('/'));
  }

  void loeschenNimmtDieAngebotszeilenMit() {
    TESTDATENBANK(m_db);
    TWebbuchungsanfragen f;
    f.anzeigen(Webanfragenermitteln(m_modul.Connection, 5, 0));
    // The window shows one request with two offer lines, and the delete button is enabled.
    QVERIFY(f.Loeschenknopf->isEnabled());
    QCOMPARE(f.Grid->zeilenanzahl(), 1);
    QCOMPARE(f.Angebotegrid->zeilenanzahl(), 2);
    f.loeschen();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Webdaten wirklich löschen?\rDadurch wird diese Anfrage ggf. erneut angelegt."});
    QCOMPARE(wert("SELECT GROUP_CONCAT(zaehler ORDER BY zaehler) FROM webbuchungsanfrage").toString(), QString("2,3"));
    QCOMPARE(wert("SELECT GROUP_CONCAT(zaehler ORDER BY zaehler) FROM webbuchungsanfrageangebote").toString(), QString("20,30"));
    // Once the request is gone, the button is disabled.
    QVERIFY(!f.Loeschenknopf->isEnabled());
    // Without a write right nothing goes.
    Konfig.benutzergruppenverwschreiben = false;
    // Address 6 still has request 2, so something is shown to delete.
    f.anzeigen(Webanfragenermitteln(m_modul.Connection, 6, 0));
    f.loeschen();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Sie haben keine Schreibrechte."));
    QCOMPARE(wert("SELECT COUNT(*) FROM webbuchungsanfrage").toInt(), 2);
  }
};

QTEST_MAIN(TestWebbuchungsanfragen)
#include "tst_webbuchungsanfragen.moc"
