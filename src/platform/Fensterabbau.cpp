#include "Fensterabbau.h"

#include <QMetaObject>
#include <QObject>

namespace {
// Our classes are named T…; Qt's own (also its private helpers) Q….
bool vonUns(const QObject *o) {
  const char *name = o->metaObject()->className();
  return name && name[0] != 'Q';
}
}  // namespace

void Handlerloesen(QObject &fenster) {
  const QList<QObject *> kinder = fenster.findChildren<QObject *>();
  QList<const QObject *> empfaenger{&fenster};
  for (const QObject *k : kinder)
    if (vonUns(k))
      empfaenger << k;
  for (const QObject *sender : kinder)
    for (const QObject *e : empfaenger)
      QObject::disconnect(sender, nullptr, e, nullptr);
}
