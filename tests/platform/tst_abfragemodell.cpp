#include "Testdatenbank.h"
#include "platform/Abfragemodell.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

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
CREATE TABLE werte (
  zaehler INT PRIMARY KEY, klein TINYINT(1), kurz SMALLINT, gross BIGINT, vorzeichenlos INT UNSIGNED,
  komma DOUBLE, geld DECIMAL(10,2), tag DATE, uhr TIME, zeitpunkt DATETIME, text VARCHAR(50),
  lang LONGTEXT, roh VARBINARY(10), bits BIT(1));
INSERT INTO werte VALUES
  (1, 1, -3, 9000000000, 4000000000, 1.25, 12.50, '2024-02-29', '13:45:10', '2024-02-29 23:59:58', 'Müller ß', 'lang 1', X'00FF', b'1'),
  (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 0, 7, -1, 0, -0.5, 0, '1900-01-01', '00:00:00', '2024-01-01 00:00:00', '', '', X'', b'0');
CREATE TABLE notizen (nr INT PRIMARY KEY, notiz LONGTEXT, extra LONGTEXT);
INSERT INTO notizen VALUES (10, 'zehn', 'x'), (20, NULL, 'y');
CREATE TABLE zeilen (zaehler INT PRIMARY KEY, notiznr INT);
INSERT INTO zeilen VALUES (1, 10), (2, 20), (3, 10), (4, NULL), (5, 99);
)SQL")));
  }

  void jederWertWieVomTreiber() {
    TESTDATENBANK(m_db);
    const QString sql = QStringLiteral("SELECT * FROM werte ORDER BY zaehler");
    TAbfragemodell modell;
    QVERIFY2(modell.oeffnen(m_db.verbindung(), sql), qPrintable(modell.letzterFehler()));
    QSqlQuery q(m_db.verbindung().datenbank());
    QVERIFY(q.exec(sql));
    QCOMPARE(modell.rowCount(), 3);
    QCOMPARE(modell.columnCount(), q.record().count());
    for (int z = 0; q.next(); ++z) {
      for (int s = 0; s < q.record().count(); ++s) {
        const QVariant erwartet = q.value(s);
        const QVariant v = modell.wert(z, s);
        const QByteArray wo = QStringLiteral("Zeile %1, %2").arg(z).arg(q.record().fieldName(s)).toUtf8();
        QVERIFY2(v.typeId() == erwartet.typeId(), wo.constData());
        QVERIFY2(v.isNull() == erwartet.isNull(), wo.constData());
        QVERIFY2(v == erwartet, wo.constData());
      }
    }
    QCOMPARE(modell.feldindex(QStringLiteral("ZEITPUNKT")), 9);
    QCOMPARE(modell.wert(0, QStringLiteral("text")).toString(), QStringLiteral("Müller ß"));
    QCOMPARE(modell.data(modell.index(0, 9)).toString(), QStringLiteral("29.02.2024 23:59:58"));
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
