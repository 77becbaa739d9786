#pragma once
#include <QColor>

// Colours are stored as Windows values: bytes blue-green-red, red in the low byte.
namespace Farben {
inline QColor ausWindows(int wert) {
  if (wert < 0)
    return QColor();  // system colours are not stored by the program
  return QColor(wert & 0xFF, (wert >> 8) & 0xFF, (wert >> 16) & 0xFF);
}
inline int zuWindows(const QColor &farbe) {
  return farbe.isValid() ? (farbe.red() | (farbe.green() << 8) | (farbe.blue() << 16)) : 0;
}
}
