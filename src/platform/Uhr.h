#pragma once
#include <QDateTime>

// The one clock of the program. Tests set it; everything else asks it for "now".
namespace Uhr {
QDateTime jetzt();
QDate heute();
// Fixes the clock at the given moment (invalid: back to the system clock).
void setzen(const QDateTime &zeitpunkt);
}
