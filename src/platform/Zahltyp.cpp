/*
 * Sorts QMetaType ids: signed and unsigned integers of four widths are counts, and those plus
 * Double and Float are numbers; every other id is neither.
 */
#include "platform/Zahltyp.h"

#include <QMetaType>

bool Ganzzahltyp(int typId) {
  switch (typId) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
    return true;
  default:
    return false;
  }
}

bool Zahltyp(int typId) { return Ganzzahltyp(typId) || typId == QMetaType::Double || typId == QMetaType::Float; }
