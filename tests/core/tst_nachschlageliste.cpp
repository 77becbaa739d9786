#include "Testdatenbank.h"
#include "core/Konfiguration.h"
#include "core/Nachschlageliste.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QtTest>

// A lookup list holds a value once, letter case and outer spaces aside, also when two
// workstations add it; rows an existing database holds twice stay as they are.
class TestNachschlageliste : public QObject {
  Q_OBJECT
  Testdatenbank m_db;

  int anzahl(const QString &sprache) {
    return m_db.verbindung().einzelwert("SELECT COUNT(*) FROM sprachen WHERE BINARY sprache = ?", {sprache}).toInt();
  }

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    Konfig.superuser = true;
  }
  void init() {
    Meldungen::gezeigtLeeren();
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden("DELETE FROM sprachen; INSERT INTO sprachen (zaehler, sprache) VALUES "
                            "(1, 'Deutsch'), (2, 'Englisch'), (3, 'Dänisch'), (4, 'Italienisch'), (5, 'Italienisch');"));
  }

  // What the user types into a new row, or over the row with that key; whether it is stored.
  void einmal_data() {
    QTest::addColumn<int>("zeile");  // 0: a new row
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("vorhanden");  // the value named in the message; empty: stored
    QTest::newRow("neu") << 0 << "Polnisch" << "";
    QTest::newRow("neu, andere Schreibung") << 0 << " deutsch " << "Deutsch";
    QTest::newRow("neu, Akzent zählt") << 0 << "Danisch" << "";
    QTest::newRow("umbenannt auf einen anderen") << 2 << "DEUTSCH" << "Deutsch";
    QTest::newRow("eigene Schreibung geändert") << 1 << "DEUTSCH" << "";
    QTest::newRow("doppelter Altbestand bearbeitet") << 5 << "Italienisch (Süd)" << "";
  }
  void einmal() {
    TESTDATENBANK(m_db);
    QFETCH(int, zeile);
    QFETCH(QString, text);
    QFETCH(QString, vorhanden);
    TTabelle t(m_db.verbindung(), "sprachen");
    QVERIFY(t.oeffnen());
    TNachschlageliste l(t, {{"sprache"}});
    QVERIFY(l.laden());
    QCOMPARE(l.zeilenanzahl(), 5);
    const int vorher = m_db.verbindung().einzelwert("SELECT COUNT(*) FROM sprachen").toInt();
    int z = l.zeileMitSchluessel(zeile);
    if (zeile == 0) {
      QVERIFY(l.Datensatzeinfuegen());
      z = l.neueZeile();
    }
    QCOMPARE(l.textSetzen(z, "sprache", text), vorhanden.isEmpty());
    if (vorhanden.isEmpty()) {
      QCOMPARE(Meldungen::gezeigt(), QStringList());
      QCOMPARE(m_db.verbindung().einzelwert("SELECT COUNT(*) FROM sprachen").toInt(), vorher + (zeile == 0 ? 1 : 0));
      QCOMPARE(anzahl(text), 1);
    } else {
      QCOMPARE(Meldungen::gezeigt(), QStringList{QString("\"%1\" ist bereits in der Liste enthalten.").arg(vorhanden)});
      QCOMPARE(m_db.verbindung().einzelwert("SELECT COUNT(*) FROM sprachen").toInt(), vorher);
      if (zeile > 0)
        QCOMPARE(l.wert(z, "sprache").toString(), m_db.verbindung().einzelwert("SELECT sprache FROM sprachen WHERE zaehler = ?", {zeile}).toString());
    }
    // Rows held twice before stay.
    QCOMPARE(anzahl("Italienisch"), zeile == 5 ? 1 : 2);
  }

  // Two workstations, each with the list open, add the same language: stored once, and the
  // second is told.
  void zweiArbeitsplaetze() {
    TESTDATENBANK(m_db);
    TVerbindung andere;
    QVERIFY(andere.verbinden(m_db.daten()));
    TTabelle hier(m_db.verbindung(), "sprachen"), dort(andere, "sprachen");
    QVERIFY(hier.oeffnen() && dort.oeffnen());
    TNachschlageliste a(hier, {{"sprache"}}), b(dort, {{"sprache"}});
    QVERIFY(a.laden() && b.laden());
    QVERIFY(a.Datensatzeinfuegen() && b.Datensatzeinfuegen());
    QVERIFY(a.textSetzen(a.neueZeile(), "sprache", "Polnisch"));
    QVERIFY(!b.textSetzen(b.neueZeile(), "sprache", "polnisch"));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"\"Polnisch\" ist bereits in der Liste enthalten."});
    QCOMPARE(m_db.verbindung().einzelwert("SELECT COUNT(*) FROM sprachen WHERE sprache LIKE 'polnisch'").toInt(), 1);
  }
};

QTEST_MAIN(TestNachschlageliste)
#include "tst_nachschlageliste.moc"
