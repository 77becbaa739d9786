/*
 * Checks how a day planner maps quarter-hour rows to wall-clock times. Rows count from midnight
 * (hour times four) or from the first shown hour. A tour's start and end become a half-open row
 * range clamped to the shown hours, and single times are placed on rows by a rounded quarter rule.
 * Each data row's numbers follow from that arithmetic, and the clock-change cases check that a row
 * always names its wall-clock time.
 */
#include "Berlinerzeit.h"
#include "platform/Planerzellen.h"
#include "platform/Uhr.h"

#include <QtTest>

using namespace Planerzellen;

class TestPlanerzellen : public QObject {
  Q_OBJECT

private slots:
  // The end hour marks the last row, except at 24, where the last row is 95 (23:45) rather than
  // 96. anzahl is letzte - erste + 1, e.g. 72 - 32 + 1 = 41 for 8 to 18.
  void zeilen_data() {
    QTest::addColumn<int>("beginn");
    QTest::addColumn<int>("ende");
    QTest::addColumn<int>("erste");
    QTest::addColumn<int>("letzte");
    QTest::addColumn<int>("anzahl");
    QTest::newRow("8 bis 18") << 8 << 18 << 32 << 72 << 41;
    QTest::newRow("Ende 23") << 8 << 23 << 32 << 92 << 61;
    QTest::newRow("Ende 24: letzte Zeile 23:45") << 8 << 24 << 32 << 95 << 64;
    QTest::newRow("ganzer Tag") << 0 << 24 << 0 << 95 << 96;
  }
  void zeilen() {
    QFETCH(int, beginn);
    QFETCH(int, ende);
    QFETCH(int, erste);
    QFETCH(int, letzte);
    QFETCH(int, anzahl);
    QCOMPARE(ersteZeile(beginn), erste);
    QCOMPARE(letzteZeile(ende), letzte);
    QCOMPARE(zeilenanzahl(beginn, ende), anzahl);
    // The last row's time: 23:45 for an end hour of 24.
    if (ende == 24)
      QCOMPARE(zeitpunkt(QDate(2024, 5, 6), letzte).time(), QTime(23, 45));
  }

  // Cells of a tour by the rounded rule, start hour 8 (the table of the tour planner).
  void fuehrungszellen_data() {
    QTest::addColumn<QTime>("von");
    QTest::addColumn<QTime>("bis");
    QTest::addColumn<int>("beginn");
    QTest::addColumn<int>("ende");
    // ende is one past the last row. 10:05-10:10 starts at row 8 (10:00 is two hours after 8:00, 2
    // * 4) and covers only that row, so ende is 9.
    QTest::newRow("10:05-10:10 eine Zeile") << QTime(10, 5) << QTime(10, 10) << 8 << 9;
    QTest::newRow("10:20 Zelle +1") << QTime(10, 20) << QTime(11, 0) << 9 << 12;
    // Starts at 10:20 and 10:21 fall into different rows: 10:20 gives row 9, 10:21 row 10.
    QTest::newRow("10:21 Zelle +2") << QTime(10, 21) << QTime(11, 0) << 10 << 12;
    QTest::newRow("10:41 Zelle +3") << QTime(10, 41) << QTime(11, 0) << 11 << 12;
    QTest::newRow("Ende 10:50 Zelle +3") << QTime(10, 0) << QTime(10, 50) << 8 << 11;
    // An end at 10:50 stops after row 10 (ende 11). One minute later it takes the rest of the hour
    // up to 11:00, row 12.
    QTest::newRow("Ende 10:51 nächste Stunde") << QTime(10, 0) << QTime(10, 51) << 8 << 12;
    QTest::newRow("14:20-15:50") << QTime(14, 20) << QTime(15, 50) << 25 << 31;
  }
  void fuehrungszellen() {
    QFETCH(QTime, von);
    QFETCH(QTime, bis);
    QFETCH(int, beginn);
    QFETCH(int, ende);
    const QDate tag(2024, 5, 6);
    // Shown hours 8 to 18, so b.beginn and b.ende count from the 8:00 row.
    const Bereich b = fuehrungsbereich(Wandzeit(tag, von), Wandzeit(tag, bis), 8, 18);
    QCOMPARE(b.beginn, beginn);
    QCOMPARE(b.ende, ende);
    // abgeschnitten stays false here, since every case lies inside the shown hours.
    QVERIFY(!b.abgeschnitten);
  }

  // Tours outside the shown hours stay visible on the edge rows; past midnight ends the day.
  void begrenzung_data() {
    QTest::addColumn<QDateTime>("von");
    QTest::addColumn<QDateTime>("bis");
    QTest::addColumn<int>("endestunde");
    QTest::addColumn<int>("beginn");
    QTest::addColumn<int>("ende");
    const QDate t(2024, 5, 6);
    // With hours 8 to 18 there are 41 rows, 0 to 40. A tour wholly before 8:00 keeps row 0 with
    // ende 1, and one wholly after 18:00 keeps row 40 with ende 41.
    QTest::newRow("ganz davor") << Wandzeit(t, QTime(6, 0)) << Wandzeit(t, QTime(7, 0)) << 18 << 0 << 1;
    QTest::newRow("beginnt davor") << Wandzeit(t, QTime(7, 0)) << Wandzeit(t, QTime(9, 0)) << 18 << 0 << 4;
    // 17:30 is row 38 (9.5 hours after 8:00, times four), and the end past 18:00 is clamped to the
    // row count 41.
    QTest::newRow("endet danach") << Wandzeit(t, QTime(17, 30)) << Wandzeit(t, QTime(19, 0)) << 18 << 38 << 41;
    QTest::newRow("ganz danach") << Wandzeit(t, QTime(20, 0)) << Wandzeit(t, QTime(21, 0)) << 18 << 40 << 41;
    // With end hour 24 the rows run to 63. 23:00 is row 60, and an end on the next day, at or
    // after midnight, stops at 64.
    QTest::newRow("über Mitternacht") << Wandzeit(t, QTime(23, 0)) << Wandzeit(t.addDays(1), QTime(1, 0)) << 24 << 60 << 64;
    QTest::newRow("bis Mitternacht") << Wandzeit(t, QTime(23, 0)) << Wandzeit(t.addDays(1), QTime(0, 0)) << 24 << 60 << 64;
    // An end before the start, or an invalid end, yields a single row at the start: 12:00 is row
    // 16, ende 17.
    QTest::newRow("Ende vor Beginn") << Wandzeit(t, QTime(12, 0)) << Wandzeit(t, QTime(11, 0)) << 18 << 16 << 17;
    QTest::newRow("ohne Ende") << Wandzeit(t, QTime(12, 0)) << QDateTime() << 18 << 16 << 17;
  }
  void begrenzung() {
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, bis);
    QFETCH(int, endestunde);
    QFETCH(int, beginn);
    QFETCH(int, ende);
    const Bereich b = fuehrungsbereich(von, bis, 8, endestunde);
    QCOMPARE(b.beginn, beginn);
    QCOMPARE(b.ende, ende);
  }

  void zeitpunkte() {
    const QDate tag(2024, 5, 6);
    // Items count from the first shown row; selections from midnight.
    QCOMPARE(zeitpunktAbBeginn(tag, 0, 8), Wandzeit(tag, QTime(8, 0)));
    // Row 9 from 8:00 is 9 * 15 minutes later, 10:15. Adding the 32 rows before 8:00 gives row 41
    // from midnight, the same time.
    QCOMPARE(zeitpunktAbBeginn(tag, 9, 8), Wandzeit(tag, QTime(10, 15)));
    QCOMPARE(abMitternacht(9, 8), 41);
    QCOMPARE(zeitpunkt(tag, 41), Wandzeit(tag, QTime(10, 15)));
    // 24:00 is the next day's midnight, not an invalid time.
    QCOMPARE(zeitpunkt(tag, 96), Wandzeit(tag.addDays(1), QTime(0, 0)));
    // 64 + 32 = 96, so the row just past the last shown one is midnight of the next day.
    QCOMPARE(zeitpunktAbBeginn(tag, 64, 8), Wandzeit(tag.addDays(1), QTime(0, 0)));
  }

  // A cell is the wall clock's time of its row on every night (Europe/Berlin), and a range of
  // cells is as long as the wall clock says: 01:00 to 04:00 is three hours when the clocks skip
  // an hour and when they show one twice.
  void zeitpunkteAnDerZeitumstellung_data() {
    QTest::addColumn<QDate>("tag");
    QTest::addColumn<int>("zelle");
    QTest::addColumn<QString>("zeit");
    QTest::addColumn<qint64>("minutenAbEins");  // from the cell of 01:00
    // Cell 12 is 03:00 and cell 4 is 01:00 on every date. The expected gap is the wall-clock one,
    // 120 minutes, also on the day the clocks skip an hour and on the day they repeat one.
    QTest::newRow("gewöhnlicher Tag") << QDate(2027, 3, 27) << 12 << "27.03.2027 03:00" << qint64(120);
    QTest::newRow("März, nach der übersprungenen Stunde") << QDate(2027, 3, 28) << 12 << "28.03.2027 03:00" << qint64(120);
    QTest::newRow("März, 04:00") << QDate(2027, 3, 28) << 16 << "28.03.2027 04:00" << qint64(180);
    QTest::newRow("Oktober, nach der doppelten Stunde") << QDate(2026, 10, 25) << 12 << "25.10.2026 03:00" << qint64(120);
    QTest::newRow("Oktober, 04:00") << QDate(2026, 10, 25) << 16 << "25.10.2026 04:00" << qint64(180);
    // Cell 96 rolls over to the next date, and from 01:00 to that midnight is 23 wall-clock hours,
    // 1380 minutes.
    QTest::newRow("Oktober, Mitternacht danach") << QDate(2026, 10, 25) << 96 << "26.10.2026 00:00" << qint64(23 * 60);
  }
  void zeitpunkteAnDerZeitumstellung() {
    BERLINER_ZEIT();
    QFETCH(QDate, tag);
    QFETCH(int, zelle);
    QFETCH(QString, zeit);
    QFETCH(qint64, minutenAbEins);
    const QDateTime t = zeitpunkt(tag, zelle);
    QCOMPARE(t.toString("dd.MM.yyyy hh:mm"), zeit);
    // secsTo from the 01:00 cell, divided by 60, is compared with the wall-clock minutes of the
    // data row.
    QCOMPARE(zeitpunkt(tag, 4).secsTo(t) / 60, minutenAbEins);
  }

  void viertelregel_data() {
    QTest::addColumn<QTime>("zeit");
    QTest::addColumn<int>("zelle");
    // With first hour 8, 14:00 is row 24. 14:20 still lands there, while 14:30 moves two rows to
    // 26. 15:50 lands on 15:00, row 28, and 10:45 on row 11.
    QTest::newRow("14:20 zählt wie 14:00") << QTime(14, 20) << 24;
    QTest::newRow("14:30") << QTime(14, 30) << 26;
    QTest::newRow("15:50 zählt wie 15:00") << QTime(15, 50) << 28;
    QTest::newRow("10:45") << QTime(10, 45) << 11;
  }
  void viertelregel() {
    QFETCH(QTime, zeit);
    QFETCH(int, zelle);
    QCOMPARE(viertelzelle(zeit, 8), zelle);
  }
};

// QTEST_APPLESS_MAIN runs these slots without creating an application object.
QTEST_APPLESS_MAIN(TestPlanerzellen)
#include "tst_planerzellen.moc"
