/*
 * Holds every time as wall-clock fields labelled UTC, so no zone shifts them, and gives one clock
 * tests can fix: jetzt reads g_fest when set, else the system clock, through Wandzeit.
 */
#include "Uhr.h"

#include <QLabel>
#include <QTimer>

namespace {
// Invalid means the clock follows the system.
QDateTime g_fest;
}

QDateTime Wandzeit(const QDate &tag, const QTime &zeit) { return QDateTime(tag, zeit, Qt::UTC); }

QDateTime Wandzeit(const QDateTime &zeitpunkt) {
  // Any other spec keeps its date and time fields and is relabelled UTC, so 14:30 local stays
  // 14:30.
  if (zeitpunkt.timeSpec() == Qt::UTC || !zeitpunkt.date().isValid())
    return zeitpunkt.date().isValid() ? zeitpunkt : QDateTime();
  return QDateTime(zeitpunkt.date(), zeitpunkt.time(), Qt::UTC);
}

bool Uhrzeitvorhanden(const QDate &tag, const QTime &zeit) {
  if (!tag.isValid() || !zeit.isValid())
    return false;
  // A local time in the gap is invalid, or moved on by newer Qt versions.
  const QDateTime ortszeit(tag, zeit, Qt::LocalTime);
  // Comparing back catches both an invalid result and one moved out of the gap.
  return ortszeit.isValid() && ortszeit.date() == tag && ortszeit.time() == zeit;
}

namespace Uhr {
QDateTime jetzt() { return Wandzeit(g_fest.isValid() ? g_fest : QDateTime::currentDateTime()); }
QDate heute() { return jetzt().date(); }
void setzen(const QDateTime &zeitpunkt) { g_fest = Wandzeit(zeitpunkt); }

QString statustext(const QDateTime &zeitpunkt) {
  return zeitpunkt.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") + zeitpunkt.toString(QStringLiteral("hh:mm:ss"));
}
QString statustext() { return statustext(jetzt()); }

void anzeigen(QLabel *panel) {
  // The timer is the panel's child, so it goes with the panel.
  auto *takt = new QTimer(panel);
  QObject::connect(takt, &QTimer::timeout, panel, [panel] { panel->setText(statustext()); });
  takt->start(1000);
  panel->setText(statustext());
}
}
