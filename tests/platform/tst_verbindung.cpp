#include "Fremdsitzung.h"
#include "Testdatenbank.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QtTest>
#include <memory>

// Two workstations on one database: what one writes is never lost to the other unseen,
// transactions are whole or nothing, and a dropped connection comes back.
class TestVerbindung : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  TVerbindung m_a, m_b;  // two workstations

  TVerbindung &v() { return m_db->verbindung(); }
  int zahl(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte).toInt(); }
  int neueGruppe(const QString &name) {
    if (v().aendern(QStringLiteral("INSERT INTO gruppen (name, ort) VALUES (?, ?)"), {name, QStringLiteral("Berlin")}) != 1)
      return 0;
    return v().einzelwert(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
  }
  int eigeneId(TVerbindung &verbindung) { return verbindung.einzelwert(QStringLiteral("SELECT CONNECTION_ID()")).toInt(); }
  void beenden(TVerbindung &verbindung) {
    const int id = eigeneId(verbindung);
    QVERIFY(id > 0);
    QVERIFY(v().aendern(QStringLiteral("KILL %1").arg(id)) >= 0);
  }

private slots:
  void initTestCase() {
    m_db = std::make_unique<Testdatenbank>(false);
    if (!m_db->bereit())
      return;
    QVERIFY(m_a.verbinden(m_db->daten()));
    QVERIFY(m_b.verbinden(m_db->daten()));
  }

  void verlorenesUpdateWirdAbgewiesen() {
    TESTDATENBANK(*m_db);
    const int g = neueGruppe(QStringLiteral("Schule am See"));
    TTabelle ta(m_a, QStringLiteral("gruppen")), tb(m_b, QStringLiteral("gruppen"));
    QVERIFY(ta.oeffnen() && tb.oeffnen());
    const TDatensatz altA = *ta.finden(g), altB = *tb.finden(g);

    TDatensatz neuA = altA;
    neuA.setzen(QStringLiteral("ort"), QStringLiteral("Potsdam"));
    QVERIFY(ta.aendern(neuA, &altA));

    // B still holds the old town: its save must not overwrite A's.
    TDatensatz neuB = altB;
    neuB.setzen(QStringLiteral("ort"), QStringLiteral("Hamburg"));
    QVERIFY(!tb.aendern(neuB, &altB));
    QCOMPARE(tb.letztesErgebnis(), TSchreibergebnis::Konflikt);
    QCOMPARE(tb.letzterFehler(), QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz geändert."));
    QCOMPARE(v().einzelwert(QStringLiteral("SELECT ort FROM gruppen WHERE zaehler = ?"), {g}).toString(), QStringLiteral("Potsdam"));

    // A different column from the same old snapshot is no conflict.
    TDatensatz nurName = altB;
    nurName.setzen(QStringLiteral("name"), QStringLiteral("Schule am Wald"));
    QVERIFY(tb.aendern(nurName, &altB));
    QCOMPARE(v().einzelwert(QStringLiteral("SELECT CONCAT(name, '/', ort) FROM gruppen WHERE zaehler = ?"), {g}).toString(),
             QStringLiteral("Schule am Wald/Potsdam"));

    // NULL compares as NULL: a column read as NULL and still NULL is no conflict.
    const TDatensatz frisch = *tb.finden(g);
    QVERIFY(frisch.istNull(QStringLiteral("plz")));
    TDatensatz mitPlz = frisch;
    mitPlz.setzen(QStringLiteral("plz"), QStringLiteral("10115"));
    QVERIFY(tb.aendern(mitPlz, &frisch));
    // Another workstation that writes the same value from the same old snapshot loses nothing.
    QVERIFY(ta.aendern(mitPlz, &frisch));
  }

  void updateEinerGeloeschtenZeile() {
    TESTDATENBANK(*m_db);
    const int g = neueGruppe(QStringLiteral("Weg"));
    TTabelle ta(m_a, QStringLiteral("gruppen"));
    QVERIFY(ta.oeffnen());
    const TDatensatz alt = *ta.finden(g);
    QCOMPARE(m_b.aendern(QStringLiteral("DELETE FROM gruppen WHERE zaehler = ?"), {g}), 1);
    TDatensatz neu = alt;
    neu.setzen(QStringLiteral("ort"), QStringLiteral("Köln"));
    QVERIFY(!ta.aendern(neu, &alt));
    QCOMPARE(ta.letztesErgebnis(), TSchreibergebnis::Geloescht);
    QCOMPARE(ta.letzterFehler(), QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz gelöscht."));
    // Without a snapshot too.
    QVERIFY(!ta.aendern(neu));
    QCOMPARE(ta.letztesErgebnis(), TSchreibergebnis::Geloescht);
    QCOMPARE(zahl(QStringLiteral("SELECT COUNT(*) FROM gruppen WHERE zaehler = ?"), {g}), 0);
  }

  void verschachtelteTransaktionen_data() {
    QTest::addColumn<bool>("innenZurueck");
    QTest::addColumn<bool>("fehlerInnen");
    QTest::addColumn<int>("erwartet");
    QTest::newRow("alles gut") << false << false << 3;
    QTest::newRow("innen zurückgerollt") << true << false << 0;
    QTest::newRow("Fehler innen, innen bestätigt") << false << true << 0;
  }
  void verschachtelteTransaktionen() {
    TESTDATENBANK(*m_db);
    QFETCH(bool, innenZurueck);
    QFETCH(bool, fehlerInnen);
    QFETCH(int, erwartet);
    QVERIFY(m_a.aendern(QStringLiteral("DELETE FROM laender")) >= 0);
    bool aussenOk = false;
    {
      TTransaktion aussen(m_a);
      QVERIFY(aussen.ok());
      QCOMPARE(m_a.aendern(QStringLiteral("INSERT INTO laender (land) VALUES ('A')")), 1);
      {
        TTransaktion innen(m_a);
        QVERIFY(innen.ok());
        QCOMPARE(m_a.aendern(QStringLiteral("INSERT INTO laender (land) VALUES ('B')")), 1);
        if (fehlerInnen)
          QCOMPARE(m_a.aendern(QStringLiteral("INSERT INTO gibtesnicht (x) VALUES (1)")), -1);
        if (!innenZurueck)
          QCOMPARE(innen.bestaetigen(), !fehlerInnen);
      }
      // The outer caller goes on writing: with a failed inner level none of it may stay.
      QCOMPARE(m_a.aendern(QStringLiteral("INSERT INTO laender (land) VALUES ('C')")), 1);
      aussenOk = aussen.bestaetigen();
    }
    QCOMPARE(aussenOk, erwartet > 0);
    QVERIFY(!m_a.inTransaktion());
    QCOMPARE(zahl(QStringLiteral("SELECT COUNT(*) FROM laender")), erwartet);
    // The connection is ready for the next action.
    QCOMPARE(m_a.aendern(QStringLiteral("DELETE FROM laender")), erwartet);
  }

  void verbindungKommtZurueck() {
    TESTDATENBANK(*m_db);
    const int g = neueGruppe(QStringLiteral("Nach dem Neustart"));
    TTabelle ta(m_a, QStringLiteral("gruppen"));
    QVERIFY(ta.oeffnen());
    // The server drops the session (restart, idle night): the next read works.
    beenden(m_a);
    const auto d = ta.finden(g);
    QVERIFY2(d.has_value(), qPrintable(ta.letzterFehler()));
    // ... and so does a write right after another drop.
    beenden(m_a);
    TDatensatz neu = *d;
    neu.setzen(QStringLiteral("ort"), QStringLiteral("Dresden"));
    const bool geschrieben = ta.aendern(neu, &*d);
    if (!geschrieben) {
      // A write that may have reached the server is not sent twice; the next action works.
      QVERIFY(ta.aendern(neu, &*d));
    }
    QCOMPARE(v().einzelwert(QStringLiteral("SELECT ort FROM gruppen WHERE zaehler = ?"), {g}).toString(), QStringLiteral("Dresden"));
    // The session settings are those of a new connection.
    QCOMPARE(m_a.einzelwert(QStringLiteral("SELECT @@SESSION.character_set_client")).toString(), QStringLiteral("utf8mb4"));
    QVERIFY(m_a.einzelwert(QStringLiteral("SELECT @@SESSION.sql_mode")).toString().contains(QLatin1String("STRICT_TRANS_TABLES")));
  }

  void verbindungVerlorenInTransaktion() {
    TESTDATENBANK(*m_db);
    QVERIFY(m_a.aendern(QStringLiteral("DELETE FROM laender")) >= 0);
    {
      TTransaktion t(m_a);
      QVERIFY(t.ok());
      QCOMPARE(m_a.aendern(QStringLiteral("INSERT INTO laender (land) VALUES ('X')")), 1);
      beenden(m_a);
      // Nothing after the loss may run outside the lost transaction as if it belonged to it.
      QCOMPARE(m_a.aendern(QStringLiteral("INSERT INTO laender (land) VALUES ('Y')")), -1);
      QCOMPARE(m_a.aendern(QStringLiteral("INSERT INTO laender (land) VALUES ('Z')")), -1);
      QVERIFY(!t.bestaetigen());
    }
    QCOMPARE(zahl(QStringLiteral("SELECT COUNT(*) FROM laender")), 0);
    // The next action works.
    QCOMPARE(m_a.aendern(QStringLiteral("INSERT INTO laender (land) VALUES ('W')")), 1);
    QCOMPARE(zahl(QStringLiteral("SELECT COUNT(*) FROM laender")), 1);
  }

  // The server ends a transaction with a deadlock (it rolls all of it back) or after a lock wait:
  // nothing more of it runs, neither as part of it nor on its own, and the confirmation answers
  // false. The next transaction works.
  void vomServerBeendet_data() {
    QTest::addColumn<bool>("verklemmung");
    QTest::newRow("Verklemmung") << true;
    QTest::newRow("Sperrwartezeit") << false;
  }
  void vomServerBeendet() {
    TESTDATENBANK(*m_db);
    QFETCH(bool, verklemmung);
    QVERIFY(m_a.aendern(QStringLiteral("DELETE FROM laender")) >= 0);
    QVERIFY(m_a.aendern(QStringLiteral("INSERT INTO laender (zaehler, land) VALUES (1, 'X'), (2, 'Y')")) == 2);
    QCOMPARE(m_a.aendern(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 2")), 0);
    Fremdsitzung dort(m_db->daten());
    {
      TTransaktion t(m_a);
      QVERIFY(t.ok());
      QCOMPARE(m_a.aendern(QStringLiteral("UPDATE laender SET land = 'A1' WHERE zaehler = 1")), 1);
      // The other workstation has written more: the server turns this transaction back.
      dort.senden(QStringLiteral("START TRANSACTION"));
      dort.senden(QStringLiteral("INSERT INTO herkunft (herkunft) VALUES ('a'), ('b'), ('c'), ('d')"));
      dort.senden(QStringLiteral("UPDATE laender SET land = 'B2' WHERE zaehler = 2"));
      QVERIFY(dort.warten());
      if (verklemmung) {
        dort.senden(QStringLiteral("UPDATE laender SET land = 'B1' WHERE zaehler = 1"));
        QVERIFY(!dort.warten(300));
      }
      QCOMPARE(m_a.aendern(QStringLiteral("UPDATE laender SET land = 'A2' WHERE zaehler = 2")), -1);
      QCOMPARE(m_a.letzterFehlercode(), verklemmung ? QStringLiteral("1213") : QStringLiteral("1205"));
      QVERIFY(m_a.transaktionBeendet());
      QCOMPARE(m_a.aendern(QStringLiteral("INSERT INTO laender (land) VALUES ('Z')")), -1);
      QVERIFY(!m_a.einzelwert(QStringLiteral("SELECT COUNT(*) FROM laender")).isValid());
      // An inner level cannot begin in it either.
      QVERIFY(!m_a.transaktionBeginnen());
      QVERIFY(!t.bestaetigen());
      QVERIFY(m_a.letzterFehlerSperre());
    }
    dort.senden(QStringLiteral("COMMIT"));
    QVERIFY(dort.warten());
    QCOMPARE(dort.fehler(), QStringList());
    QCOMPARE(m_a.aendern(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT")), 0);
    QCOMPARE(zahl(QStringLiteral("SELECT COUNT(*) FROM laender WHERE land IN ('A1', 'A2', 'Z')")), 0);
    QCOMPARE(zahl(QStringLiteral("SELECT COUNT(*) FROM laender WHERE land LIKE 'B%'")), verklemmung ? 2 : 1);
    {
      TTransaktion t(m_a);
      QCOMPARE(m_a.aendern(QStringLiteral("INSERT INTO laender (land) VALUES ('W')")), 1);
      QVERIFY(t.bestaetigen());
    }
    QCOMPARE(zahl(QStringLiteral("SELECT COUNT(*) FROM laender WHERE land = 'W'")), 1);
  }

  void gefundeneZeilenWerdenGezaehlt() {
    TESTDATENBANK(*m_db);
    const int g = neueGruppe(QStringLiteral("Gleich"));
    // The same value again still matches the row: the caller can tell it from a gone row.
    QCOMPARE(m_a.aendern(QStringLiteral("UPDATE gruppen SET ort = 'Berlin' WHERE zaehler = ?"), {g}), 1);
    QCOMPARE(m_a.aendern(QStringLiteral("UPDATE gruppen SET ort = 'Berlin' WHERE zaehler = ?"), {g + 1000}), 0);
  }

  // Rows of a result read with their names looked up once; a repeated name holds the last
  // column of that name, NULL stays NULL.
  void zeilenEinesErgebnisses() {
    TESTDATENBANK(*m_db);
    const QList<TDatensatz> zeilen =
        m_a.zeilen(QStringLiteral("SELECT 1 AS a, 2 AS A, NULL AS b UNION ALL SELECT 3, 4, 'x' ORDER BY 1"));
    QCOMPARE(zeilen.size(), 2);
    QCOMPARE(zeilen[0].spalten(), (QStringList{"a", "A", "b"}));
    QCOMPARE(zeilen[0].alsInt(QStringLiteral("a")), 2);
    QCOMPARE(zeilen[1].alsInt(QStringLiteral("A")), 4);
    QVERIFY(zeilen[0].istNull(QStringLiteral("b")));
    QCOMPARE(zeilen[1].alsText(QStringLiteral("B")), QStringLiteral("x"));
  }
};

QTEST_GUILESS_MAIN(TestVerbindung)
#include "tst_verbindung.moc"
