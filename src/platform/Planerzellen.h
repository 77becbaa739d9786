#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>

// Cell and time arithmetic of the planner grids. A cell is one quarter hour.
// Item cells count from the first shown row (cell 0 = start hour:00); selections
// are handed to the creation routines counted from midnight (cell 0 = 00:00).
// The end cell of a range is the first cell after it.
namespace Planerzellen {

// First shown row, counted from midnight: start hour × 4.
int ersteZeile(int beginnstunde);
// Last shown row, counted from midnight: end hour × 4, or × 4 − 1 above hour 23
// (an end hour of 24 ends with the row 23:45).
int letzteZeile(int endestunde);
// Number of shown rows (at least 1).
int zeilenanzahl(int beginnstunde, int endestunde);

// A cell counted from the first shown row, counted from midnight.
int abMitternacht(int zelle, int beginnstunde);

// Minutes after midnight of a cell counted from midnight (96 is 24:00).
int minuten(int zelleabMitternacht);
// The moment of a cell counted from midnight on the day; cell 96 is midnight of the next day.
QDateTime zeitpunkt(const QDate &tag, int zelleabMitternacht);
// The moment of an item cell (counted from the first shown row) on the day.
QDateTime zeitpunktAbBeginn(const QDate &tag, int zelle, int beginnstunde);

// Cell of a time of day by the rounded rule of tours, relative to the start hour:
// begin adds 0 for minutes 0-14, 1 for 15-20, 2 for 21-40, 3 from 41;
// end adds 0 for 0-14, 1 for 15-20, 2 for 21-40, 3 for 41-50, 4 from 51.
int beginnzelle(const QTime &zeit, int beginnstunde);
int endzelle(const QTime &zeit, int beginnstunde);
// Cell by the exact-quarter rule (room bookings, activities): 1, 2, 3 only for the
// minutes 15, 30 and 45; other minutes add nothing.
int viertelzelle(const QTime &zeit, int beginnstunde);

// Begin and end cell of an item, counted from the first shown row.
struct Bereich {
  int beginn = 0;
  int ende = 1;
  // True when the item was moved into the shown rows: it starts before the first
  // or ends after the last shown row, or runs past midnight.
  bool abgeschnitten = false;
  bool operator==(const Bereich &) const = default;
};

// The cells of a tour from its start and end by the rounded rule. An end equal to
// the begin becomes begin + 1. An end on a later day than the start ends with the
// last shown row. The result is clamped into the shown rows so that every tour of
// the day stays visible: a tour before the first row lies on the first row, one
// after the last row on the last row, each at least one cell long.
Bereich fuehrungsbereich(const QDateTime &von, const QDateTime &bis, int beginnstunde, int endestunde);

// Clamps a range into 0..zeilen (at least one cell).
Bereich begrenzen(int beginn, int ende, int zeilen);

}  // namespace Planerzellen
