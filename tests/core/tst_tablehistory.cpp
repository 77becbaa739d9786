/*
 * Tests of the history and field-use helpers: table names taken from paths, single history rows
 * written with Nutzerhistorieschreiben, TTablehistory snapshots that write one row per changed
 * field, writes inside a caller's transaction, and the placeholder list in textfeldernutzen.
 * initTestCase fixes the clock and the user name so rows can be compared exactly. init empties
 * both history tables before every test, so each count starts at zero. Tests that need the
 * database begin with TESTDATENBANK.
 */
#include "Testdatenbank.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QtTest>

namespace {
// The fixed clock time set in initTestCase; every row's "datum" must equal it.
const QDateTime kJetzt = Wandzeit(QDate(2024, 11, 4), QTime(14, 30, 5));

// A "gruppen" record with its 11 fields and only the key "zaehler" set;
// nurGeaenderteFelderUndNeuerSchnappschuss relies on that count.
TDatensatz gruppe(int zaehler) {
  TDatensatz d(QStringLiteral("gruppen"), {"zaehler", "name", "teilnehmer", "preis", "geburtsdatum", "geberinnerung", "angelegtam",
                                           "letzteaenderung", "letzteaenderungvon", "angelegtvonnutzernr", "bemerkungen"});
  d.setzen("zaehler", zaehler);
  return d;
}
} // namespace

class TestTablehistory : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // A module whose connection is opened on the test data in initTestCase; platzhalternutzung
  // passes it to the overloads that take a connection.
  TDatenbank m_modul;

  TVerbindung &v() { return m_db.verbindung(); }
  int anzahl(const QString &sql) { return v().einzelwert(sql).toInt(); }
  // Ordered by key, so index 0 is the first row written and last() the newest.
  QList<TDatensatz> historie() { return v().zeilen("SELECT * FROM nutzerhistorie ORDER BY zaehler"); }

private slots:
  void initTestCase() {
    Uhr::setzen(kJetzt);
    Konfig.Benutzername = "jkorell";
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    // Only connected when the test database is there; the database tests are gated the same way.
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    // An empty time releases the fixed clock again.
    Uhr::setzen({});
    Konfig.Benutzername.clear();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden("DELETE FROM nutzerhistorie; DELETE FROM textfeldernutzen;"));
  }

  void tabellenname_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("ohne") << "fuehrungen" << "fuehrungen";
    // Only the part up to the first backslash is dropped; later backslashes stay in the name.
    QTest::newRow("erster Backslash") << "velmor\\gruppen\\x" << "gruppen\\x";
    QTest::newRow("leer") << "" << "";
  }
  void tabellenname() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(Tabellennameermitteln(text), name);
  }

  void zeileMitAllenAngaben() {
    TESTDATENBANK(m_db);
    // 300 characters, longer than the 100 a field name may keep, to show values are not cut.
    const QString lang = QString(300, QChar(0x00e4));  // "ä": a value is kept whole
    // Arguments in order: action, record key, table path, field name, old value, new value.
    QVERIFY(Nutzerhistorieschreiben("Datensatz angelegt", 42, "velmor\\fuehrungen", QString(150, 'f'), lang, "neu"));
    const QList<TDatensatz> h = historie();
    QCOMPARE(h.size(), 1);
    QCOMPARE(h[0].alsText("nutzer"), QString("jkorell"));
    QCOMPARE(h[0].alsDatumZeit("datum"), kJetzt);
    QCOMPARE(h[0].alsText("vorgang"), QString("Datensatz angelegt"));
    QCOMPARE(h[0].alsInt("datensatzzaehler"), 42);
    QCOMPARE(h[0].alsText("tabellenname"), QString("fuehrungen"));
    QCOMPARE(h[0].alsText("pcname"), Computernameermitteln());
    // The 150-character name comes back as its first 100 characters.
    QCOMPARE(h[0].alsText("feldname"), QString(100, 'f'));  // names are cut by characters
    QCOMPARE(h[0].alsText("feldwert"), lang);
    QCOMPARE(h[0].alsText("neuerfeldwert"), QString("neu"));
  }

  void schreibfehlerBleibtStill() {
    TVerbindung getrennt;
    // A connection that was never opened: the write fails and reports false.
    QVERIFY(!Nutzerhistorieschreiben(getrennt, "Datensatz gelöscht", 1, "gruppen"));
    TESTDATENBANK(m_db);
    // The trigger makes the server refuse every insert, so the failure comes from the database
    // itself.
    QVERIFY(m_db.sqlLaden("CREATE TRIGGER historiefehler BEFORE INSERT ON nutzerhistorie FOR EACH ROW "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kaputt';"));
    QVERIFY(!Nutzerhistorieschreiben("Datensatz gelöscht", 1, "gruppen"));
    QVERIFY(m_db.sqlLaden("DROP TRIGGER historiefehler;"));
    // Neither failure shows a message to the user.
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  // One field changes from alt to neu: is a row written, and with which texts?
  void feldaenderung_data() {
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QVariant>("alt");
    QTest::addColumn<QVariant>("neu");
    QTest::addColumn<bool>("zeile");
    QTest::addColumn<QString>("alttext");
    QTest::addColumn<QString>("neutext");
    // An invalid QVariant stands for a database NULL in the rows below.
    const QVariant null;
    QTest::newRow("leer zu Text") << "name" << QVariant("") << QVariant("Rauhe") << true << "" << "Rauhe";
    QTest::newRow("NULL zu Text") << "name" << null << QVariant("Rauhe") << true << "" << "Rauhe";
    // For text, NULL and empty count as the same value, so no row.
    QTest::newRow("NULL zu leer") << "name" << null << QVariant("") << false << "" << "";
    QTest::newRow("Groß/klein") << "name" << QVariant("rauhe") << QVariant("Rauhe") << true << "rauhe" << "Rauhe";
    // For numbers NULL and 0 differ: a row is written and NULL is shown as an empty text.
    QTest::newRow("NULL zu 0") << "teilnehmer" << null << QVariant(0) << true << "" << "0";
    QTest::newRow("0 zu NULL") << "teilnehmer" << QVariant(0) << null << true << "0" << "";
    // 12 and "12" compare equal, so a change of type alone is no change.
    QTest::newRow("Zahl als Text") << "teilnehmer" << QVariant(12) << QVariant("12") << false << "" << "";
    // Decimals are written with a comma, as "1,5".
    QTest::newRow("Dezimal") << "preis" << QVariant(1.5) << QVariant(2.25) << true << "1,5" << "2,25";
    QTest::newRow("Datum") << "geburtsdatum" << QVariant(QDate(1970, 3, 5)) << QVariant(QDate(1970, 3, 6)) << true << "05.03.1970"
                           << "06.03.1970";
    // A date and the same day at midnight are equal; dates are written as dd.MM.yyyy.
    QTest::newRow("Datum als Zeitpunkt") << "geburtsdatum" << QVariant(QDate(1970, 3, 5))
                                         << QVariant(Wandzeit(QDate(1970, 3, 5), QTime(0, 0))) << false << "" << "";
    // For yes/no fields NULL equals false, while NULL to true is a change written as "1".
    QTest::newRow("ja/nein NULL zu nein") << "geberinnerung" << null << QVariant(false) << false << "" << "";
    QTest::newRow("ja/nein NULL zu ja") << "geberinnerung" << null << QVariant(true) << true << "" << "1";
    QTest::newRow("ja/nein 1 zu nein") << "geberinnerung" << QVariant(1) << QVariant(false) << true << "1" << "0";
    QTest::newRow("letztes Feld") << "bemerkungen" << QVariant("a") << QVariant("b") << true << "a" << "b";
    // The stamp fields, the creator fields and the key are never compared, so changing them writes
    // nothing.
    QTest::newRow("Stempel") << "letzteaenderung" << QVariant(kJetzt) << QVariant(kJetzt.addDays(1)) << false << "" << "";
    QTest::newRow("angelegt") << "angelegtam" << null << QVariant(kJetzt) << false << "" << "";
    QTest::newRow("geändert von") << "letzteaenderungvon" << QVariant("Ines Lunde") << QVariant("Paul Warg") << false << "" << "";
    QTest::newRow("angelegt von") << "angelegtvonnutzernr" << QVariant(4) << QVariant(5) << false << "" << "";
    QTest::newRow("Schlüssel") << "zaehler" << QVariant(7) << QVariant(8) << false << "" << "";
  }
  void feldaenderung() {
    TESTDATENBANK(m_db);
    QFETCH(QString, feld);
    QFETCH(QVariant, alt);
    QFETCH(QVariant, neu);
    QFETCH(bool, zeile);
    QFETCH(QString, alttext);
    QFETCH(QString, neutext);
    TDatensatz vorher = gruppe(7);
    vorher.setzen(feld, alt);
    // The history takes vorher as its snapshot; nachher is a copy with one field changed.
    TTablehistory h(vorher);
    TDatensatz nachher = vorher;
    nachher.setzen(feld, neu);
    // d returns true exactly when it wrote at least one row.
    QCOMPARE(h.d(nachher), zeile);
    const QList<TDatensatz> rows = historie();
    QCOMPARE(rows.size(), zeile ? 1 : 0);
    if (!zeile)
      return;
    QCOMPARE(rows[0].alsText("vorgang"), QString("Datensatz geändert"));
    QCOMPARE(rows[0].alsInt("datensatzzaehler"), 7);
    QCOMPARE(rows[0].alsText("tabellenname"), QString("gruppen"));
    QCOMPARE(rows[0].alsText("feldname"), feld);
    QCOMPARE(rows[0].alsText("feldwert"), alttext);
    QCOMPARE(rows[0].alsText("neuerfeldwert"), neutext);
  }

  void nurGeaenderteFelderUndNeuerSchnappschuss() {
    TESTDATENBANK(m_db);
    TDatensatz r = gruppe(3);
    r.setzen("name", "Alt");
    r.setzen("teilnehmer", 10);
    TTablehistory h(r);
    // The snapshot holds all 11 fields of the record.
    QCOMPARE(h.FeldNamen().size(), 11);
    r.setzen("name", "Neu");
    r.setzen("teilnehmer", 12);
    r.setzen("letzteaenderung", kJetzt);
    // Two rows: name and teilnehmer; the change to letzteaenderung is skipped.
    QVERIFY(h.d(r));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie"), 2);
    // After writing, d keeps the compared record as its new snapshot, so the next call finds no
    // difference.
    QVERIFY(!h.d(r));  // the same differences are not written twice
    QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie"), 2);
    r.setzen("preis", 3.0);
    QVERIFY(h.d(r));
    const QList<TDatensatz> rows = historie();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2].alsText("feldname"), QString("preis"));
    // 3.0 is written as "3", without a decimal part.
    QCOMPARE(rows[2].alsText("neuerfeldwert"), QString("3"));

    // A query's row names its statement; without a key nothing is written.
    TTablehistory abfrage(r, "SELECT * FROM gruppen\\x");
    r.setzen("name", "Dritt");
    QVERIFY(abfrage.d(r));
    QCOMPARE(historie().last().alsText("tabellenname"), QString("x"));
    TDatensatz ohneSchluessel("gruppen", {"name"});
    TTablehistory leer(ohneSchluessel);
    ohneSchluessel.setzen("name", "x");
    // The record has no "zaehler" field, so no row can name a record and d returns false.
    QVERIFY(!leer.d(ohneSchluessel));
    // A history without a snapshot writes nothing.
    QVERIFY(!TTablehistory().d(r));
  }

  void transaktionDesAufrufers() {
    TESTDATENBANK(m_db);
    TDatensatz r = gruppe(5);
    r.setzen("name", "vorher");
    {
      TTransaktion t(v());
      QVERIFY(t.ok());
      // The last argument names the user, replacing Konfig.Benutzername ("jkorell") for this row.
      QVERIFY(Nutzerhistorieschreiben(v(), "Datensatz gesplittet", 5, "fuehrungen", "Teilnehmer", "50", "17", QString("mvidora")));
      TTablehistory h(r);
      r.setzen("name", "nachher");
      // This overload writes through the given connection, so the row joins the open transaction.
      QVERIFY(h.d(v(), r));
      QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie"), 2);  // visible inside the transaction
    }  // not confirmed: rolled back
    // Both rows vanished with the rollback.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
    {
      TTransaktion t(v());
      QVERIFY(Nutzerhistorieschreiben(v(), "Datensatz gesplittet", 5, "fuehrungen", "Teilnehmer", "50", "17", QString("mvidora")));
      // Confirmed, so this row stays.
      QVERIFY(t.bestaetigen());
    }
    const QList<TDatensatz> rows = historie();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].alsText("nutzer"), QString("mvidora"));
  }

  void platzhalternutzung() {
    TESTDATENBANK(m_db);
    TVerbindung &c = m_modul.Connection;
    // An empty list switches every placeholder on.
    QVERIFY(Textfeldnutzungpruefen("Gruppenname"));
    // Switching one name on adds a row; from then on only listed names count as on.
    QVERIFY(Textfeldnutzungsetzen(c, "Gruppenname", true));
    // Names are compared without regard to letter case.
    QVERIFY(Textfeldnutzungpruefen("GRUPPENNAME"));
    QVERIFY(!Textfeldnutzungpruefen("Ort"));
    QVERIFY(Textfeldnutzungsetzen("gruppenname", true));  // already on, any case: nothing added
    QCOMPARE(anzahl("SELECT COUNT(*) FROM textfeldernutzen"), 1);
    QVERIFY(Textfeldnutzungsetzen("Ort", false));  // already off
    // Adding Ort and removing Gruppenname (in another case) leaves Ort as the only row.
    QVERIFY(Textfeldnutzungsetzen("Ort", true));
    QVERIFY(Textfeldnutzungsetzen("GRUPPENname", false));
    QCOMPARE(v().einzelwert("SELECT Feldname FROM textfeldernutzen").toString(), QString("Ort"));
    // The list is no longer empty and lacks Gruppenname, so that placeholder is now off.
    QVERIFY(!Textfeldnutzungpruefen("Gruppenname"));
    QVERIFY(Textfeldnutzungsetzen(c, "Ort", false));
    // Removing the last entry empties the list, which switches every placeholder back on.
    QVERIFY(Textfeldnutzungpruefen("Gruppenname"));
    // No call in this test showed a message.
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }
};

QTEST_MAIN(TestTablehistory)
#include "tst_tablehistory.moc"
