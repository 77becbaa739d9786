#pragma once
#include <QString>

// For routines that answer false with a German reason in *fehler, when the caller asks for one.
inline bool scheitern(QString *fehler, const QString &text) {
  if (fehler)
    *fehler = text;
  return false;
}
