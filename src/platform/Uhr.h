#pragma once
#include <QDateTime>

class QLabel;

// A time of the department's plan as the wall clock shows it. The database keeps times without an
// offset; in the program they are QDateTimes in UTC, which no zone shifts: a length is the
// difference on the wall clock, and a time the local clocks skip or show twice is held as it is.
QDateTime Wandzeit(const QDate &tag, const QTime &zeit);
// The wall-clock date and time of any QDateTime, whatever its zone made of it; invalid without a date.
QDateTime Wandzeit(const QDateTime &zeitpunkt);
// Whether a time of day exists on that day where this machine is (not in the hour the clocks skip).
// The one question to the zone: a time typed must exist; a time stored is kept as it is.
bool Uhrzeitvorhanden(const QDate &tag, const QTime &zeit);

// The one clock of the program. Tests set it; everything else asks it for "now".
namespace Uhr {
// Now on the wall clock (as Wandzeit).
QDateTime jetzt();
QDate heute();
// Fixes the clock at the given wall-clock time (invalid: back to the system clock).
void setzen(const QDateTime &zeitpunkt);

// The clock of every status bar: "dd.mm.yyyy, hh:mm:ss" (one time format in every window).
QString statustext(const QDateTime &zeitpunkt);
QString statustext();
// Shows the clock in the panel and refreshes it every second while the panel lives.
void anzeigen(QLabel *panel);
}
