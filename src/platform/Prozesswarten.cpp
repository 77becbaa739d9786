#include "Prozesswarten.h"
#include "Fortschritt.h"
#include "Sanduhr.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {
// Input for the program's windows. QEventLoop::ExcludeUserInputEvents would only hold it back:
// the click on "PDF" during a conversion would make a second letter once the first is done.
class TEingabeverwerfen : public QObject {
protected:
  bool eventFilter(QObject *, QEvent *e) override {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    case QEvent::Close:
      // The window's close button; the program's own close() goes through.
      if (!e->spontaneous())
        return false;
      e->ignore();
      return true;
    default:
      return false;
    }
  }
};

struct TWartestand {
  int tiefe = 0;
  TEingabeverwerfen *filter = nullptr;
  std::unique_ptr<TSanduhr> sanduhr;
  QPointer<QTimer> uhr;
  std::unique_ptr<TFortschritt> fenster;
};

TWartestand &stand() {
  static TWartestand s;
  return s;
}
}

TProgrammwarten::TProgrammwarten(const QString &text) {
  TWartestand &s = stand();
  if (s.tiefe++ > 0 || !qobject_cast<QApplication *>(QCoreApplication::instance()))
    return;
  s.filter = new TEingabeverwerfen;
  QCoreApplication::instance()->installEventFilter(s.filter);
  s.sanduhr = std::make_unique<TSanduhr>();
  s.uhr = new QTimer;
  s.uhr->setSingleShot(true);
  const QString anzeige = text.isEmpty() ? QStringLiteral("Bitte warten, ein anderes Programm arbeitet noch …") : text;
  QObject::connect(s.uhr, &QTimer::timeout, s.uhr, [anzeige] {
    QWidget *eltern = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    stand().fenster = std::make_unique<TFortschritt>(eltern, anzeige);
  });
  s.uhr->start(1000);
}

TProgrammwarten::~TProgrammwarten() {
  TWartestand &s = stand();
  if (s.tiefe == 1 && s.filter) {
    delete s.uhr.data();
    // What came in up to now is dropped as well, not delivered once the wait is over. A wait that
    // begins meanwhile still counts as nested.
    QCoreApplication::processEvents();
    s.fenster.reset();
    s.sanduhr.reset();
    QCoreApplication::instance()->removeEventFilter(s.filter);
    delete s.filter;
    s.filter = nullptr;
  }
  --s.tiefe;
}

void TProgrammwarten::pause(int ms) {
  if (!QCoreApplication::instance())
    return;
  TProgrammwarten warten;
  QEventLoop schleife;
  QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
  schleife.exec();
}

bool Prozessabwarten(QProcess &prozess, int warteMs, const QString &text) {
  if (prozess.state() == QProcess::NotRunning)
    return true;
  TProgrammwarten warten(text);
  QEventLoop schleife;
  QTimer uhr;
  uhr.setSingleShot(true);
  QObject::connect(&uhr, &QTimer::timeout, &schleife, &QEventLoop::quit);
  QObject::connect(&prozess, &QProcess::finished, &schleife, &QEventLoop::quit);
  uhr.start(warteMs);
  if (prozess.state() != QProcess::NotRunning)
    schleife.exec();
  return prozess.state() == QProcess::NotRunning;
}
