#include "Prozesswarten.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

bool Prozessabwarten(QProcess &prozess, int warteMs) {
  if (prozess.state() == QProcess::NotRunning)
    return true;
  QEventLoop schleife;
  QTimer uhr;
  uhr.setSingleShot(true);
  QObject::connect(&uhr, &QTimer::timeout, &schleife, &QEventLoop::quit);
  QObject::connect(&prozess, &QProcess::finished, &schleife, &QEventLoop::quit);
  uhr.start(warteMs);
  if (prozess.state() != QProcess::NotRunning)
    schleife.exec(QEventLoop::ExcludeUserInputEvents);
  return prozess.state() == QProcess::NotRunning;
}
