/*
 * Checks Serientermineberechnen with a data-driven QtTest table. termine_data declares the columns
 * (period, pattern number, interval, day, month, weekdays, expected dates) and adds one row per
 * case. termine fetches each row and compares the returned list with the expected dates, so order
 * as well as content must match.
 */
#include "tours/Serientermine.h"

#include <QtTest>

using Wochentage = std::array<bool, 7>;
// Registers the weekday array as a metatype, which addColumn and QFETCH need before they can hold
// it in the test table.
Q_DECLARE_METATYPE(Wochentage)

class TestSerientermine : public QObject {
  Q_OBJECT

private slots:
  void termine_data() {
    QTest::addColumn<QDate>("von");
    QTest::addColumn<QDate>("bis");
    QTest::addColumn<int>("muster");
    QTest::addColumn<int>("intervall");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("monat");
    QTest::addColumn<Wochentage>("wochentage");
    QTest::addColumn<QList<QDate>>("termine");
    // All seven false, for patterns whose rows do not use the weekdays.
    const Wochentage keine{};
    QTest::newRow("täglich 1. bis 3. März") << QDate(2024, 3, 1) << QDate(2024, 3, 3) << 0 << 1 << 1 << 1 << keine
                                           << QList<QDate>{QDate(2024, 3, 1), QDate(2024, 3, 2), QDate(2024, 3, 3)};
    // Day counts divisible by 7 fall on Saturdays (30.12.1899 was one), whatever the first day.
    QTest::newRow("alle 7 Tage nach Tageszählung") << QDate(2024, 3, 1) << QDate(2024, 3, 20) << 0 << 7 << 1 << 1 << keine
                                                  << QList<QDate>{QDate(2024, 3, 2), QDate(2024, 3, 9), QDate(2024, 3, 16)};
    // An interval of 0 is expected to give every day, exactly as an interval of 1 does.
    QTest::newRow("Intervall 0 wie 1") << QDate(2024, 3, 1) << QDate(2024, 3, 2) << 0 << 0 << 1 << 1 << keine
                                      << QList<QDate>{QDate(2024, 3, 1), QDate(2024, 3, 2)};
    // Index 0 is Monday and index 3 is Thursday; 4 March 2024 is a Monday.
    const Wochentage moDo{true, false, false, true, false, false, false};
    QTest::newRow("wöchentlich Mo und Do, zwei Wochen") << QDate(2024, 3, 4) << QDate(2024, 3, 17) << 1 << 1 << 1 << 1 << moDo
                                                       << QList<QDate>{QDate(2024, 3, 4), QDate(2024, 3, 7), QDate(2024, 3, 11),
                                                                       QDate(2024, 3, 14)};
    // Starting on Wednesday 6 March, the expected dates leave out Thursday 7 March and fall in the
    // weeks of 11 and 25 March.
    QTest::newRow("alle 2 Wochen ab Mittwoch") << QDate(2024, 3, 6) << QDate(2024, 3, 31) << 1 << 2 << 1 << 1 << moDo
                                              << QList<QDate>{QDate(2024, 3, 11), QDate(2024, 3, 14), QDate(2024, 3, 25),
                                                              QDate(2024, 3, 28)};
    // February, April and June have no 31st, so those months give no date rather than their last
    // day.
    QTest::newRow("monatlich am 31. über ein Quartal") << QDate(2023, 1, 1) << QDate(2023, 6, 30) << 2 << 1 << 31 << 1 << keine
                                                      << QList<QDate>{QDate(2023, 1, 31), QDate(2023, 3, 31), QDate(2023, 5, 31)};
    QTest::newRow("monatlich am 29., Februar im Gemeinjahr") << QDate(2023, 1, 1) << QDate(2023, 3, 31) << 2 << 1 << 29 << 1 << keine
                                                            << QList<QDate>{QDate(2023, 1, 29), QDate(2023, 3, 29)};
    // A period of only February 2024 still yields the 29th, because 2024 is a leap year.
    QTest::newRow("monatlich am 29., Schaltjahr") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << 2 << 1 << 29 << 1 << keine
                                                 << QList<QDate>{QDate(2024, 2, 29)};
    // Day 29 of month 2 only exists in leap years, so just 2024 and 2028 appear.
    QTest::newRow("jährlich am 29. Februar") << QDate(2023, 1, 1) << QDate(2028, 12, 31) << 3 << 1 << 29 << 2 << keine
                                            << QList<QDate>{QDate(2024, 2, 29), QDate(2028, 2, 29)};
    // Every second year from a start in 2020 is expected to give 2021 and 2023.
    QTest::newRow("alle 2 Jahre am 15. Mai ab 2. Januar") << QDate(2020, 1, 2) << QDate(2024, 12, 31) << 3 << 2 << 15 << 5 << keine
                                                         << QList<QDate>{QDate(2021, 5, 15), QDate(2023, 5, 15)};
    // When bis lies before von, the list is expected to be empty.
    QTest::newRow("Ende vor Anfang") << QDate(2024, 3, 5) << QDate(2024, 3, 1) << 0 << 1 << 1 << 1 << keine << QList<QDate>{};
  }
  void termine() {
    QFETCH(QDate, von);
    QFETCH(QDate, bis);
    QFETCH(int, muster);
    QFETCH(int, intervall);
    QFETCH(int, tag);
    QFETCH(int, monat);
    QFETCH(Wochentage, wochentage);
    QFETCH(QList<QDate>, termine);
    QCOMPARE(Serientermineberechnen(von, bis, muster, intervall, tag, monat, wochentage), termine);
  }
};

QTEST_MAIN(TestSerientermine)
#include "tst_serientermine.moc"
