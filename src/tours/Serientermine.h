#pragma once
#include <QDate>
#include <QList>

#include <array>

// The dates of a date series (pattern of the series dialog): 0 täglich, 1 wöchentlich,
// 2 monatlich, 3 jährlich, every intervall-th day, week, month or year.
// Daily dates are those whose day count (days since 30.12.1899) is divisible by the interval.
// The week, month and year counters start at 1 and step up on each Monday, first of a month or
// 1 January of the period, the first day included. A day of month that a month lacks (31,
// 29 February in a common year) gives no date in that month. An interval of 0 counts as 1.
QList<QDate> Serientermineberechnen(const QDate &von, const QDate &bis, int muster, int intervall, int tag, int monat,
                                    const std::array<bool, 7> &wochentage);
