/*
 * Converts between quarter-hour cells and clock times for the planner grids. The row functions fix
 * the shown range from the start and end hours. The rounding functions map a time of day to a cell
 * relative to the start hour. begrenzen and fuehrungsbereich then clamp an item's range into the
 * shown rows. The functions keep no state between calls.
 */
#include "Planerzellen.h"
#include "Uhr.h"

#include <algorithm>

namespace Planerzellen {

int ersteZeile(int beginnstunde) { return beginnstunde * 4; }

int letzteZeile(int endestunde) { return endestunde <= 23 ? endestunde * 4 : endestunde * 4 - 1; }

int zeilenanzahl(int beginnstunde, int endestunde) {
  // For hours 8 to 18 the shown rows run from 32 to 72, so there are 41 rows; the max keeps at
  // least one row when the end lies before the begin.
  return std::max(1, letzteZeile(endestunde) - ersteZeile(beginnstunde) + 1);
}

int abMitternacht(int zelle, int beginnstunde) { return zelle + ersteZeile(beginnstunde); }

// For example, cell 38 gives 9 × 60 + 2 × 15 = 570 minutes.
int minuten(int zelleabMitternacht) { return (zelleabMitternacht / 4) * 60 + (zelleabMitternacht % 4) * 15; }

QDateTime zeitpunkt(const QDate &tag, int zelleabMitternacht) {
  // Built from midnight, so 24:00 is the next day's midnight instead of an invalid time.
  return Wandzeit(tag, QTime(0, 0)).addSecs(qint64(minuten(zelleabMitternacht)) * 60);
}

QDateTime zeitpunktAbBeginn(const QDate &tag, int zelle, int beginnstunde) {
  return zeitpunkt(tag, abMitternacht(zelle, beginnstunde));
}

int beginnzelle(const QTime &zeit, int beginnstunde) {
  const int m = zeit.minute();
  // With start hour 8, a time of 9:17 gives (9 − 8) × 4 + 1 = cell 5.
  const int rest = m <= 14 ? 0 : m <= 20 ? 1 : m <= 40 ? 2 : 3;
  return (zeit.hour() - beginnstunde) * 4 + rest;
}

int endzelle(const QTime &zeit, int beginnstunde) {
  const int m = zeit.minute();
  // An end minute from 51 adds 4, so 9:52 with start hour 8 gives cell 8, the next hour's first
  // cell, because the end is exclusive.
  const int rest = m <= 14 ? 0 : m <= 20 ? 1 : m <= 40 ? 2 : m <= 50 ? 3 : 4;
  return (zeit.hour() - beginnstunde) * 4 + rest;
}

int viertelzelle(const QTime &zeit, int beginnstunde) {
  const int m = zeit.minute();
  const int rest = m == 15 ? 1 : m == 30 ? 2 : m == 45 ? 3 : 0;
  return (zeit.hour() - beginnstunde) * 4 + rest;
}

Bereich begrenzen(int beginn, int ende, int zeilen) {
  Bereich b;
  zeilen = std::max(1, zeilen);
  b.beginn = std::clamp(beginn, 0, zeilen - 1);
  // The end is never allowed to fall before begin + 1. With 41 rows, a begin of 50 becomes 40 with
  // an end of 41, and the range is marked as cut.
  b.ende = std::clamp(ende, b.beginn + 1, zeilen);
  b.abgeschnitten = b.beginn != beginn || b.ende != ende;
  return b;
}

Bereich fuehrungsbereich(const QDateTime &von, const QDateTime &bis, int beginnstunde, int endestunde) {
  const int zeilen = zeilenanzahl(beginnstunde, endestunde);
  const int beginn = von.isValid() ? beginnzelle(von.time(), beginnstunde) : 0;
  // No end: one cell, as an end equal to the begin.
  int ende = bis.isValid() ? endzelle(bis.time(), beginnstunde) : beginn;
  bool ueberMitternacht = false;
  // An end on a later day, but not at midnight, fills the range to the last row and is always
  // flagged as cut.
  if (bis.isValid() && von.isValid() && bis.date() > von.date() && bis.time() != QTime(0, 0)) {
    ende = zeilen;
    ueberMitternacht = true;
  } else if (bis.isValid() && von.isValid() && bis.date() > von.date()) {
    // Ends at midnight: the day's last quarter hour is still part of it.
    ende = endzelle(QTime(23, 59), beginnstunde);
  }
  // This also covers rounding that collapses a short tour. For 9:05 to 9:10, both times give cell
  // 4, so the end becomes 5.
  if (ende == beginn)
    ende = beginn + 1;
  Bereich b = begrenzen(beginn, ende, zeilen);
  b.abgeschnitten = b.abgeschnitten || ueberMitternacht;
  return b;
}

}  // namespace Planerzellen
