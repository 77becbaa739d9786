/*
 * Checks the postal code helpers. Plzbereichzuordnen maps a numeric code to a state through fixed
 * ranges, and Postleitzahlnachschlagen and its single-value helpers look up place and state in the
 * plz table, falling back to the ranges. Postleitzahlauswerten fills a place combo box and writes
 * place, state and country into a record, saving it when a table is given. initTestCase creates
 * the state table and an empty state entry, then loads ten plz rows with wrongly encoded state
 * names, three places sharing one code and codes that are not German.
 */
#include "Testdatenbank.h"
#include "addresses/Postleitzahlen.h"
#include "core/Datenbanken.h"
#include "platform/Meldungen.h"

#include <QComboBox>
#include <QtTest>

class TestPostleitzahlen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    if (!m_db.bereit())
      return;
    QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
    // Needs the state table in place; bundeslaenderNurEinmal later calls this a second time.
    QVERIFY(Bundeslaenderanlegen());
    QVERIFY(m_modul.Leerbundeslandanlegen());
    // "Th\xfcringen" read in the wrong code page: the umlaut became two other characters.
    QVERIFY(m_db.sqlLaden("DELETE FROM plz;"
                          "INSERT INTO plz (zaehler, postleitzahl, ortsname, bundesland) VALUES"
                          " (1, '10115', 'Berlin', 'Berlin'),"
                          " (2, '12345', 'Berlin', NULL),"
                          " (3, '99084', 'Erfurt', 'ThÃ¼ringen'),"
                          " (4, '79098', 'Freiburg', 'Baden-WÃ¼rttemberg'),"
                          " (5, '35440', 'Linden', 'Hessen'), (6, '35440', 'Großen-Linden', 'Hessen'), (7, '35440', 'Leihgestern', 'Hessen'),"
                          " (8, 'A-123', 'Wien', 'Wien'),"
                          " (9, '1234', 'Bern', NULL),"
                          " (10, '2800', 'Lyngby', 'Sjælland');"));
  }
  void cleanupTestCase() { Meldungen::beantworterSetzen({}); }
  void init() { Meldungen::gezeigtLeeren(); }

  // The cases sit on range edges and neighbours, such as 27498 and 27499 or 7951 and 7952, plus
  // single codes and gaps that map to an empty string.
  void bereiche_data() {
    QTest::addColumn<int>("plz");
    QTest::addColumn<QString>("land");
    QTest::newRow("Sachsen 01067") << 1067 << "Sachsen";
    QTest::newRow("vor dem ersten Bereich") << 1000 << "";
    QTest::newRow("Null") << 0 << "";
    QTest::newRow("Lücke 05000") << 5000 << "";
    QTest::newRow("99999") << 99999 << "";
    QTest::newRow("Berlin Anfang") << 10001 << "Berlin";
    QTest::newRow("Berlin Ende") << 14330 << "Berlin";
    QTest::newRow("Brandenburg danach") << 14401 << "Brandenburg";
    QTest::newRow("Einzelwert BW") << 64754 << "Baden-Württemberg";
    QTest::newRow("Einzelwert Bayern") << 74594 << "Bayern";
    QTest::newRow("Hamburg 27499") << 27499 << "Hamburg";
    QTest::newRow("SH 27498") << 27498 << "Schleswig-Holstein";
    QTest::newRow("Thüringen Ende") << 99998 << "Thüringen";
    QTest::newRow("Sachsen 07951") << 7951 << "Sachsen";
    QTest::newRow("Thüringen 07952") << 7952 << "Thüringen";
    QTest::newRow("Saarland") << 66111 << "Saarland";
    QTest::newRow("MV 23921") << 23921 << "Mecklenburg-Vorpommern";
  }
  // A pure computation, so it runs even without a database.
  void bereiche() {
    QFETCH(int, plz);
    QFETCH(QString, land);
    QCOMPARE(Plzbereichzuordnen(plz), land);
  }

  void nachschlagen_data() {
    QTest::addColumn<QString>("plz");
    QTest::addColumn<QString>("ort");
    QTest::addColumn<QString>("land");
    QTest::addColumn<bool>("deutschland");
    QTest::newRow("bekannt") << "10115" << "Berlin" << "Berlin" << true;
    // The table has no state for 12345, so the state comes from the ranges.
    QTest::newRow("Ort Berlin ohne Land") << "12345" << "Berlin" << "Berlin" << true;
    // The wrongly encoded names stored in initTestCase come back repaired.
    QTest::newRow("Thüringen repariert") << "99084" << "Erfurt" << "Thüringen" << true;
    QTest::newRow("BW repariert") << "79098" << "Freiburg" << "Baden-Württemberg" << true;
    // Not in the table: the place stays empty, but the range still supplies the state and marks
    // the code as German.
    QTest::newRow("nur Bereich") << "01067" << "" << "Sachsen" << true;
    QTest::newRow("niemand kennt sie") << "99999" << "" << "" << false;
    QTest::newRow("vierstellig unbekannt") << "9999" << "" << "" << false;
    // Found in the table, but four digits: the place is returned while the state stays empty and
    // deutschland is false.
    QTest::newRow("vierstellig bekannt ohne Land") << "1234" << "Bern" << "" << false;
    QTest::newRow("keine Zahl") << "ABCDE" << "" << "" << false;
    // A code that is not a number can still be found in the table with its place and state, but it
    // never counts as German.
    QTest::newRow("keine Zahl, bekannt") << "A-123" << "Wien" << "Wien" << false;
    QTest::newRow("fremdes Land") << "2800" << "Lyngby" << "Sjælland" << false;
    QTest::newRow("leer") << "" << "" << "" << false;
    QTest::newRow("nur genau") << "10115 " << "" << "" << false;  // the column would match it with its blank
  }
  void nachschlagen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, plz);
    QFETCH(QString, ort);
    QFETCH(QString, land);
    QFETCH(bool, deutschland);
    // Each case checks the combined result against Ortermitteln and Bundeslandermitteln, so all
    // three must agree.
    const TPostleitzahlergebnis e = Postleitzahlnachschlagen(plz);
    QCOMPARE(e.ort, ort);
    QCOMPARE(Ortermitteln(plz), ort);
    QCOMPARE(e.bundesland, land);
    QCOMPARE(Bundeslandermitteln(plz, ort), land);
    QCOMPARE(e.deutschland, deutschland);
  }

  void auswerten() {
    TESTDATENBANK(m_db);
    QVERIFY(m_modul.Gruppen.oeffnen());
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppen;"
                          "INSERT INTO gruppen (zaehler, name, plzdienst, ortdienst, landdienst, staatdienst) VALUES"
                          " (1, 'Kita', '35440', 'alt', 'alt', 'Österreich');"));
    TDatensatz vorher = *m_modul.Gruppen.finden(1);
    TDatensatz zeile = vorher;
    zeile.setzen("name", "Kita Nord");  // the user's own edit is saved with it
    QComboBox orte;
    orte.addItem("vorher");
    // Three rows share 35440, so the box is replaced by their places in table order and the first
    // one becomes the place. Hessen and Deutschland overwrite the old state and Österreich, and
    // the record is saved through Gruppen against the snapshot.
    QVERIFY(Postleitzahlauswerten(zeile, "35440", &orte, "staatdienst", "landdienst", "ortdienst", &m_modul.Gruppen, &vorher));
    QCOMPARE(orte.count(), 3);
    QCOMPARE(orte.itemText(0), QString("Linden"));
    QCOMPARE(orte.itemText(2), QString("Leihgestern"));
    const TDatensatz g = *m_modul.Gruppen.finden(1);
    QCOMPARE(g.alsText("name"), QString("Kita Nord"));
    QCOMPARE(g.alsText("ortdienst"), QString("Linden"));
    QCOMPARE(g.alsText("landdienst"), QString("Hessen"));
    QCOMPARE(g.alsText("staatdienst"), QString("Deutschland"));
    QCOMPARE(vorher.alsText("ortdienst"), QString("Linden"));  // the snapshot follows the save

    // A code nobody knows leaves place, state and country as they were.
    zeile.setzen("ortdienst", "Eigenort");
    QVERIFY(Postleitzahlauswerten(zeile, "99999", &orte, "staatdienst", "landdienst", "ortdienst", &m_modul.Gruppen, &vorher));
    // An unknown code empties the box, and the user's own place entry is saved as it stands.
    QCOMPARE(orte.count(), 0);
    QCOMPARE(m_modul.Gruppen.finden(1)->alsText("ortdienst"), QString("Eigenort"));
    QCOMPARE(m_modul.Gruppen.finden(1)->alsText("landdienst"), QString("Hessen"));

    // Only the state from the range: the place stays, the country follows.
    TDatensatz privat("gruppen", {"plz", "ort", "land", "staat"});
    privat.setzen("ort", "Dresden");
    QVERIFY(Postleitzahlauswerten(privat, "01067", nullptr, "staat", "land", "ort"));
    QCOMPARE(privat.alsText("ort"), QString("Dresden"));
    QCOMPARE(privat.alsText("land"), QString("Sachsen"));
    QCOMPARE(privat.alsText("staat"), QString("Deutschland"));
    // None of these calls may show a message.
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  void bundeslaenderNurEinmal() {
    TESTDATENBANK(m_db);
    QVERIFY(Bundeslaenderanlegen());
    // initTestCase already created the states; a second call must not add rows beyond the 17.
    QCOMPARE(m_db.verbindung().einzelwert("SELECT COUNT(*) FROM bundeslaender").toInt(), 17);
  }
};

QTEST_MAIN(TestPostleitzahlen)
#include "tst_postleitzahlen.moc"
