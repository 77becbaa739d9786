#include "Testdatenbank.h"
#include "platform/Abfragemodell.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <cstdlib>
#include <cstring>

// The result model keeps its rows in a form of its own: every value must come back as the
// driver hands it over (type and value), NULLs typed like the field, and long texts read by
// key must land on the right rows.
class TestAbfragemodell : public QObject {
  Q_OBJECT
  Testdatenbank m_db;

private slots:
  void initTestCase() {
    if (!m_db.bereit())
      return;
    QVERIFY(m_db.sqlLaden(QStringLiteral(R"SQL(
SET SESSION sql_mode = '';
CREATE TABLE werte (
  zaehler INT PRIMARY KEY, klein TINYINT(1), kurz SMALLINT, gross BIGINT, vorzeichenlos INT UNSIGNED,
  komma DOUBLE, geld DECIMAL(10,2), tag DATE, uhr TIME, zeitpunkt DATETIME, text VARCHAR(50),
  lang LONGTEXT, roh VARBINARY(10), bits BIT(1), winzig TINYINT UNSIGNED, mittel MEDIUMINT, riesig BIGINT UNSIGNED,
  genau DOUBLE, fein DOUBLE, betrag DECIMAL(15,4), emoji VARCHAR(20), klumpen BLOB, nulltag DATE, nullzeit DATETIME,
  stempel TIMESTAMP NULL, notiz TEXT) DEFAULT CHARSET=utf8mb4;
INSERT INTO werte VALUES
  (1, 1, -3, 9000000000, 4000000000, 1.25, 12.50, '2024-02-29', '13:45:10', '2024-02-29 23:59:58', 'Müller ß', 'lang 1', X'00FF', b'1',
   255, -8388608, 18446744073709551615, 0.30000000000000004, 5e-324, -12345678901.2345, 'Grüße 😀🎉', X'00FFFE', '0000-00-00',
   '0000-00-00 00:00:00', '2024-06-30 12:00:01', 'Zeile 1\nZeile 2 ✓'),
  (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 0, 7, -1, 0, -0.5, 0, '1900-01-01', '00:00:00', '2024-01-01 00:00:00', '', '', X'', b'0',
   0, 8388607, 0, 1.7976931348623157e308, -123456789.12345679, 0.0001, '', X'', '2024-02-00', '9999-12-31 23:59:59',
   '1970-01-01 01:00:01', '');
CREATE TABLE notizen (nr INT PRIMARY KEY, notiz LONGTEXT, extra LONGTEXT);
INSERT INTO notizen VALUES (10, 'zehn', 'x'), (20, NULL, 'y');
CREATE TABLE zeilen (zaehler INT PRIMARY KEY, notiznr INT);
INSERT INTO zeilen VALUES (1, 10), (2, 20), (3, 10), (4, NULL), (5, 99);
)SQL")));
  }

  // Fields and values as the driver gives them for the same prepared statement.
  void wieVomTreiber(const QString &sql, const QVariantList &werte, int zeilen) {
    TAbfragemodell modell;
    QVERIFY2(modell.oeffnen(m_db.verbindung(), sql, werte), qPrintable(modell.letzterFehler()));
    QSqlQuery q(m_db.verbindung().datenbank());
    QVERIFY(q.prepare(sql));
    for (int i = 0; i < werte.size(); ++i)
      q.bindValue(i, werte[i]);
    QVERIFY(q.exec());
    QCOMPARE(modell.rowCount(), zeilen);
    QCOMPARE(modell.columnCount(), q.record().count());
    for (int s = 0; s < q.record().count(); ++s)
      QVERIFY2(modell.record().field(s) == q.record().field(s), qPrintable(q.record().fieldName(s)));
    for (int z = 0; q.next(); ++z) {
      for (int s = 0; s < q.record().count(); ++s) {
        // Date-times as the wall clock shows them (Wandzeit), whatever the zone made of them.
        QVariant erwartet = Feldwert::Wandwert(q.value(s));
        // Small numbers come back as int, as the text protocol gives them.
        if (!erwartet.isNull() && erwartet.typeId() == QMetaType::Short)
          erwartet = erwartet.toInt();
        if (!erwartet.isNull() && erwartet.typeId() == QMetaType::UShort)
          erwartet = erwartet.toUInt();
        const QVariant v = modell.wert(z, s);
        const QByteArray wo = QStringLiteral("Zeile %1, %2").arg(z).arg(q.record().fieldName(s)).toUtf8();
        QVERIFY2(v.typeId() == erwartet.typeId(), wo.constData());
        QVERIFY2(v.isNull() == erwartet.isNull(), wo.constData());
        QVERIFY2(v == erwartet, wo.constData());
        QVERIFY2(v.toString() == erwartet.toString(), wo.constData());
        // An empty text is not a missing one.
        QVERIFY2(v.toString().isNull() == erwartet.toString().isNull(), wo.constData());
        // Numbers to the last bit.
        if (v.typeId() == QMetaType::Double)
          QVERIFY2(std::memcmp(v.constData(), erwartet.constData(), sizeof(double)) == 0, wo.constData());
      }
    }
  }

  void jederWertWieVomTreiber_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("werte");
    QTest::addColumn<int>("zeilen");
    const QString ohneBits = QStringLiteral(
        "SELECT zaehler, klein, kurz, gross, vorzeichenlos, komma, geld, tag, uhr, zeitpunkt, text, lang, roh, winzig, mittel, "
        "riesig, genau, fein, betrag, emoji, klumpen, nulltag, nullzeit, stempel, notiz FROM werte");
    QTest::newRow("alle Spalten") << QStringLiteral("SELECT * FROM werte ORDER BY zaehler") << QVariantList() << 3;
    QTest::newRow("ohne Bits") << ohneBits + QStringLiteral(" ORDER BY zaehler") << QVariantList() << 3;
    QTest::newRow("Werte gebunden") << ohneBits + QStringLiteral(" WHERE zaehler >= ? AND tag <= ? AND zeitpunkt < ? AND text <> ? "
                                                               "AND komma < ? AND gross <> ? ORDER BY zaehler")
                                    << QVariantList{1, QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral("ä"),
                                                    2.5, qlonglong(5)}
                                    << 2;
    QTest::newRow("Ausdrücke") << QStringLiteral("SELECT COUNT(*) AS n, SUM(geld) AS s, MAX(zeitpunkt) AS m, CAST(1 AS UNSIGNED) AS u, "
                                                 "YEAR(MAX(tag)) AS j, MIN(uhr) AS k FROM werte WHERE text <> ?")
                               << QVariantList{QStringLiteral("frei")} << 1;
  }
  void jederWertWieVomTreiber() {
    TESTDATENBANK(m_db);
    QFETCH(QString, sql);
    QFETCH(QVariantList, werte);
    QFETCH(int, zeilen);
    wieVomTreiber(sql, werte, zeilen);
    TAbfragemodell modell;
    QVERIFY(modell.oeffnen(m_db.verbindung(), sql, werte));
    if (modell.feldindex(QStringLiteral("ZEITPUNKT")) >= 0) {
      QCOMPARE(modell.feldindex(QStringLiteral("ZEITPUNKT")), 9);
      QCOMPARE(modell.wert(0, QStringLiteral("text")).toString(), QStringLiteral("Müller ß"));
      QCOMPARE(modell.wert(0, QStringLiteral("emoji")).toString(), QStringLiteral("Grüße 😀🎉"));
      QCOMPARE(modell.wert(0, QStringLiteral("klumpen")).toByteArray(), QByteArray("\x00\xFF\xFE", 3));
      QCOMPARE(modell.data(modell.index(0, 9)).toString(), QStringLiteral("29.02.2024 23:59:58"));
    }
  }

  // A DOUBLE comes out exactly as the server holds it, also where its text is wider than the
  // field's display width (the client would cut its last digits).
  void doppelteGenauigkeit_data() {
    QTest::addColumn<QString>("wert");
    for (const char *w : {"-2.2250738585072014e-308", "2.2250738585072014e-308", "-1.7976931348623157e308", "4.9406564584124654e-324",
                          "-0.30000000000000004", "1.2345678901234568e+17", "0.1", "-3.0000000000000004e-100"})
      QTest::newRow(w) << QString::fromLatin1(w);
  }
  void doppelteGenauigkeit() {
    TESTDATENBANK(m_db);
    QFETCH(QString, wert);
    QVERIFY(m_db.sqlLaden(QStringLiteral("CREATE TABLE IF NOT EXISTS doppelt (zaehler INT PRIMARY KEY, zahl DOUBLE);"
                                         "DELETE FROM doppelt; INSERT INTO doppelt VALUES (1, %1);")
                              .arg(wert)));
    TAbfragemodell modell;
    QVERIFY2(modell.oeffnen(m_db.verbindung(), QStringLiteral("SELECT zahl FROM doppelt WHERE zaehler = ?"), {1}),
             qPrintable(modell.letzterFehler()));
    const QVariant v = modell.wert(0, 0);
    QCOMPARE(v.typeId(), QMetaType::Double);
    const double erwartet = std::strtod(wert.toLatin1().constData(), nullptr);
    const double gelesen = v.toDouble();
    QVERIFY2(std::memcmp(&gelesen, &erwartet, sizeof(double)) == 0, qPrintable(QString::number(gelesen, 'g', 17)));
  }

  // Around a change of the clocks a local time may not exist or exist twice: the times come
  // out as the driver makes them, on the days next to it too.
  void zeitumstellung() {
    TESTDATENBANK(m_db);
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    QVERIFY(m_db.sqlLaden(QStringLiteral(
        "CREATE TABLE uhren (zaehler INT PRIMARY KEY, zeitpunkt DATETIME);"
        "INSERT INTO uhren VALUES (1, '2024-03-30 02:30:00'), (2, '2024-03-31 02:30:00'), (3, '2024-03-31 03:00:00'),"
        "(4, '2024-10-27 02:30:00'), (5, '2024-10-27 01:59:59'), (6, '2024-07-01 12:00:00'), (7, '2024-04-01 02:30:00');")));
    wieVomTreiber(QStringLiteral("SELECT * FROM uhren ORDER BY zaehler"), {}, 7);
    qputenv("TZ", zone);
    if (zone.isEmpty())
      qunsetenv("TZ");
  }

  // An error the server reports while the statement runs goes through the connection like any
  // other: its text and number are the connection's, and inside a transaction it fails it.
  void fehlerUeberDieVerbindung() {
    TESTDATENBANK(m_db);
    TVerbindung &v = m_db.verbindung();
    TAbfragemodell modell;
    TTransaktion t(v);
    QVERIFY(t.ok());
    QVERIFY(!modell.oeffnen(v, QStringLiteral("SELECT zaehler, (SELECT text FROM werte WHERE zaehler > ?) AS x FROM werte"), {0}));
    QCOMPARE(v.letzterFehlercode(), QStringLiteral("1242"));
    QCOMPARE(modell.letzterFehler(), v.letzterFehler());
    QVERIFY(v.transaktionFehlgeschlagen());
    QVERIFY(!t.bestaetigen());
  }

  void fehlerBehaeltDasAlteErgebnis() {
    TESTDATENBANK(m_db);
    TAbfragemodell modell;
    QVERIFY(modell.oeffnen(m_db.verbindung(), QStringLiteral("SELECT zaehler FROM werte WHERE zaehler > ?"), {1}));
    QVERIFY(!modell.oeffnen(m_db.verbindung(), QStringLiteral("SELECT gibtsnicht FROM werte")));
    QVERIFY(!modell.letzterFehler().isEmpty());
    QCOMPARE(modell.rowCount(), 2);
    // Running it again runs the statement that produced the rows, with its values.
    QVERIFY(modell.neuLaden());
    QCOMPARE(modell.rowCount(), 2);
    QVERIFY(modell.sortieren(0, Qt::DescendingOrder));
    QCOMPARE(modell.wert(0, 0).toInt(), 3);
  }

  void langeTexteWerdenNachSchluesselGelesen() {
    TESTDATENBANK(m_db);
    TAbfragemodell modell;
    const TNachladung n{QStringLiteral("notizen"), QStringLiteral("nr"), QStringLiteral("notiznr"),
                        {QStringLiteral("notiz"), QStringLiteral("extra")}, {QStringLiteral("notiz"), QStringLiteral("notiz_1")}};
    QVERIFY(modell.oeffnen(m_db.verbindung(), QStringLiteral("SELECT zaehler, notiznr FROM zeilen ORDER BY zaehler"), {}, {n}));
    QCOMPARE(modell.feldnamen(), (QStringList{"zaehler", "notiznr", "notiz", "notiz_1"}));
    QCOMPARE(modell.record().count(), 4);
    // Two rows share a key; no key and an unknown key stay NULL.
    const QStringList notiz{"zehn", "", "zehn", "", ""};
    const QStringList extra{"x", "y", "x", "", ""};
    for (int z = 0; z < 5; ++z) {
      QCOMPARE(modell.wert(z, QStringLiteral("notiz")).toString(), notiz[z]);
      QCOMPARE(modell.wert(z, QStringLiteral("NOTIZ_1")).toString(), extra[z]);
    }
    QVERIFY(modell.wert(1, QStringLiteral("notiz")).isNull());
    QCOMPARE(modell.wert(1, QStringLiteral("notiz")).typeId(), int(QMetaType::QString));
    // A column that is not in the statement cannot be sorted by.
    QVERIFY(!modell.sortieren(2));
    QVERIFY(modell.sortieren(0, Qt::DescendingOrder));
    QCOMPARE(modell.wert(0, QStringLiteral("notiz_1")).toString(), QStringLiteral(""));
    QCOMPARE(modell.wert(2, QStringLiteral("notiz_1")).toString(), QStringLiteral("x"));
  }
};

QTEST_MAIN(TestAbfragemodell)
#include "tst_abfragemodell.moc"
