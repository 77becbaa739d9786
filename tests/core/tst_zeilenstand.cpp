#include "Fremdsitzung.h"
#include "Testdatenbank.h"
#include "core/Zeilenstand.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QFile>
#include <QtTest>

// What a view reads of a tour or a room booking for its delete: a version the server writes with
// every change of the row, whoever writes it.
class TestZeilenstand : public QObject {
  Q_OBJECT
  Testdatenbank m_db;

  TVerbindung &v() { return m_db.verbindung(); }
  QString aufbau(const QString &tabelle) {
    return v().zeilen(QStringLiteral("SHOW CREATE TABLE `%1`").arg(tabelle)).value(0).wert(QStringLiteral("Create Table")).toString();
  }

private slots:
  void init() {
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden("DELETE FROM fuehrungen; DELETE FROM raumbelegungen; DELETE FROM raumgeraete;"
                            "INSERT INTO fuehrungen (zaehler, von, teilnehmerzahl) VALUES (1, '2024-05-06 10:00', 10);"
                            "INSERT INTO raumbelegungen (zaehler, raumnr, von, teilnehmerzahl) VALUES (5, 1, '2024-05-06 10:00', 10),"
                            " (6, 1, '2024-05-06 14:00', 4);"
                            "INSERT IGNORE INTO geraete (zaehler, geraet) VALUES (1, 'Beamer'), (2, 'Mikrofon');"
                            "INSERT INTO raumgeraete (raumzaehler, geraetzaehler) VALUES (5, 2);"));
  }

  // Another workstation writes on its own connection, as any program would: every change of the
  // row, and every device ticked or taken off a booking, gives the row another state; a write that
  // changes nothing leaves it. The delete's check under its lock sees the same.
  void jedeAenderungGibtEinenNeuenStand_data() {
    QTest::addColumn<bool>("buchung");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("geaendert");
    QTest::newRow("Führung geändert") << false << "UPDATE fuehrungen SET teilnehmerzahl = 12 WHERE zaehler = 1" << true;
    QTest::newRow("Führung ohne Änderung geschrieben") << false << "UPDATE fuehrungen SET teilnehmerzahl = 10 WHERE zaehler = 1" << false;
    QTest::newRow("Raumbelegung geändert") << true << "UPDATE raumbelegungen SET von = '2024-05-07 10:00' WHERE zaehler = 5" << true;
    QTest::newRow("Raumbelegung ohne Änderung geschrieben") << true << "UPDATE raumbelegungen SET teilnehmerzahl = 10 WHERE zaehler = 5"
                                                            << false;
    QTest::newRow("Gerät dazu") << true << "INSERT INTO raumgeraete (raumzaehler, geraetzaehler) VALUES (5, 1)" << true;
    QTest::newRow("Gerät weg") << true << "DELETE FROM raumgeraete WHERE raumzaehler = 5" << true;
    QTest::newRow("Gerät einer anderen Buchung") << true << "INSERT INTO raumgeraete (raumzaehler, geraetzaehler) VALUES (6, 1)" << false;
  }
  void jedeAenderungGibtEinenNeuenStand() {
    TESTDATENBANK(m_db);
    QFETCH(bool, buchung);
    QFETCH(QString, sql);
    QFETCH(bool, geaendert);
    const TStandtabelle tabelle = buchung ? TStandtabelle::Raumbelegungen : TStandtabelle::Fuehrungen;
    const int zaehler = buchung ? 5 : 1;
    const QVariant gelesen = Zeilenstandlesen(v(), tabelle, zaehler);
    QVERIFY(!gelesen.isNull());
    Fremdsitzung dort(m_db.daten());
    dort.senden(sql);
    QVERIFY(dort.warten());
    QCOMPARE(dort.fehler(), QStringList());
    QCOMPARE(Zeilenstandlesen(v(), tabelle, zaehler) != gelesen, geaendert);
    TTransaktion t(v());
    QVERIFY(t.ok());
    QCOMPARE(Wiegezeigtsperren(v(), tabelle, zaehler, Wiegezeigt(tabelle, gelesen)),
             geaendert ? TSchreibergebnis::Konflikt : TSchreibergebnis::Ok);
    // Without a state read nothing is known to hold; a row gone is gone.
    QCOMPARE(Wiegezeigtsperren(v(), tabelle, zaehler, Wiegezeigt(tabelle, QVariant())), TSchreibergebnis::Konflikt);
    QCOMPARE(Wiegezeigtsperren(v(), tabelle, 99, Wiegezeigt(tabelle, gelesen)), TSchreibergebnis::Geloescht);
  }

  // The version is the server's own: no row buffer, copy or SELECT * carries it.
  void tabellenobjekteSehenIhnNicht() {
    TESTDATENBANK(m_db);
    for (const char *name : {"fuehrungen", "raumbelegungen"}) {
      TTabelle t(v(), QLatin1String(name));
      QVERIFY(t.oeffnen());
      QVERIFY(t.hatSpalte(QStringLiteral("von")));
      QVERIFY2(!t.hatSpalte(QStringLiteral("zeilenstand")), name);
      QVERIFY(!v().zeilen(QStringLiteral("SELECT * FROM `%1`").arg(QLatin1String(name))).value(0).hat(QStringLiteral("zeilenstand")));
    }
  }

  // An existing database gets the version from its change file (run twice, as a second start
  // could): the tables are then as a new database has them, and their rows have a state.
  void aenderungsdateiGibtVorhandenenDatenbankenDenStand() {
    TESTDATENBANK(m_db);
    const QString neu1 = aufbau(QStringLiteral("fuehrungen")), neu2 = aufbau(QStringLiteral("raumbelegungen"));
    QVERIFY(neu1.contains("`zeilenstand`") && neu2.contains("`zeilenstand`"));
    QVERIFY(m_db.sqlLaden("ALTER TABLE fuehrungen DROP COLUMN zeilenstand; ALTER TABLE raumbelegungen DROP COLUMN zeilenstand;"));
    QFile f(Testdatenbank::quellordner() + QStringLiteral("/db/aenderungen/0014-zeilenstand.sql"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString aenderung = QString::fromUtf8(f.readAll());
    QVERIFY2(m_db.sqlLaden(aenderung), qPrintable(m_db.fehler()));
    QVERIFY2(m_db.sqlLaden(aenderung), qPrintable(m_db.fehler()));
    QCOMPARE(aufbau(QStringLiteral("fuehrungen")), neu1);
    QCOMPARE(aufbau(QStringLiteral("raumbelegungen")), neu2);
    QVERIFY(!Zeilenstandlesen(v(), TStandtabelle::Fuehrungen, 1).isNull());
    QVERIFY(!Zeilenstandlesen(v(), TStandtabelle::Raumbelegungen, 5).isNull());
  }
};

QTEST_MAIN(TestZeilenstand)
#include "tst_zeilenstand.moc"
