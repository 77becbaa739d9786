#pragma once

#include <QList>
#include <QMetaObject>

// The QObject classes of the program as its loaded libraries (libvelmor_*) hold them: every
// class whose staticMetaObject a library exports, read from the library's dynamic symbol table.
QList<const QMetaObject *> Programmklassen();

inline bool erbtVon(const QMetaObject *m, const QMetaObject &basis) {
  for (; m; m = m->superClass())
    if (m == &basis)
      return true;
  return false;
}
