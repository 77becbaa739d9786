#include "Uhr.h"

#include <QLabel>
#include <QTimer>

namespace {
QDateTime g_fest;
}

namespace Uhr {
QDateTime jetzt() { return g_fest.isValid() ? g_fest : QDateTime::currentDateTime(); }
QDate heute() { return jetzt().date(); }
void setzen(const QDateTime &zeitpunkt) { g_fest = zeitpunkt; }

QString statustext(const QDateTime &zeitpunkt) {
  return zeitpunkt.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") + zeitpunkt.toString(QStringLiteral("hh:mm:ss"));
}
QString statustext() { return statustext(jetzt()); }

void anzeigen(QLabel *panel) {
  auto *takt = new QTimer(panel);
  QObject::connect(takt, &QTimer::timeout, panel, [panel] { panel->setText(statustext()); });
  takt->start(1000);
  panel->setText(statustext());
}
}
