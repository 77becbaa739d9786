#pragma once
#include "core/Tools.h"
#include "platform/Mailversand.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// The desktop's mail program and mail links as a test sees them: each link opened and the last
// program started (with its arguments) are recorded, and taken.
inline void Mailwegeaufzeichnen(QList<QUrl> &links, QStringList &gestartet) {
  Desktopoeffnersetzen([&links](const QUrl &u) {
    links << u;
    return true;
  });
  Mailversand::programmstarterSetzen([&gestartet](const QString &p, const QStringList &a) {
    gestartet = QStringList{p} + a;
    return true;
  });
}
