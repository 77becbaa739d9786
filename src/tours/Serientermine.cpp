/*
 * Walks every day from von to bis and collects the days that fit the pattern. The week, month and
 * year counters advance as the walk crosses their boundaries, so which periods qualify depends on
 * where von falls.
 */
#include "Serientermine.h"

QList<QDate> Serientermineberechnen(const QDate &von, const QDate &bis, int muster, int intervall, int tag, int monat,
                                    const std::array<bool, 7> &wochentage) {
  QList<QDate> termine;
  if (!von.isValid() || !bis.isValid() || bis < von)
    return termine;
  const int n = intervall <= 0 ? 1 : intervall;
  const qint64 nullpunkt = QDate(1899, 12, 30).toJulianDay();
  int woche = 1, monate = 1, jahre = 1;
  for (QDate d = von; d <= bis; d = d.addDays(1)) {
    switch (muster) {
    case 0:
      if ((d.toJulianDay() - nullpunkt) % n == 0)
        termine << d;
      break;
    case 1:
      // With von on a Monday the counter is already 2 on the first day, so an interval of 2 takes
      // that first week.
      if (d.dayOfWeek() == 1)
        ++woche;
      if (woche % n == 0 && wochentage[d.dayOfWeek() - 1])
        termine << d;
      break;
    case 2:
      if (d.day() == 1)
        ++monate;
      if (monate % n == 0 && d.day() == tag)
        termine << d;
      break;
    case 3:
      if (d.day() == 1 && d.month() == 1)
        ++jahre;
      if (jahre % n == 0 && d.day() == tag && d.month() == monat)
        termine << d;
      break;
    default:
      break;
    }
  }
  return termine;
}
