#pragma once
#include <QDateTime>

class QLabel;

// The one clock of the program. Tests set it; everything else asks it for "now".
namespace Uhr {
QDateTime jetzt();
QDate heute();
// Fixes the clock at the given moment (invalid: back to the system clock).
void setzen(const QDateTime &zeitpunkt);

// The clock of every status bar: "dd.mm.yyyy, hh:mm:ss" (one time format in every window).
QString statustext(const QDateTime &zeitpunkt);
QString statustext();
// Shows the clock in the panel and refreshes it every second while the panel lives.
void anzeigen(QLabel *panel);
}
