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
#include <QWindow>

#include <algorithm>
#include <memory>
#include <thread>

namespace {
// The window an event goes to. A shortcut's action gets its key from the window that has the focus.
QWindow *fensterVon(QObject *o) {
  if (o->isWidgetType())
    return static_cast<QWidget *>(o)->window()->windowHandle();
  if (o->isWindowType()) {
    auto *w = static_cast<QWindow *>(o);
    while (w->parent())
      w = w->parent();
    return w;
  }
  return QGuiApplication::focusWindow();
}

// Input for the windows that were there when the wait began. QEventLoop::ExcludeUserInputEvents
// would only hold it back: the click on "PDF" during a conversion would make a second letter once
// the first is done. A window that opens meanwhile (a message, a question) takes its input: it
// could never be answered otherwise, and the wait cannot end before it is.
class TEingabeverwerfen : public QObject {
public:
  void abschalten(QWindow *w) {
    if (w)
      m_fenster << w;
  }
  bool abgeschaltet(QObject *o) const {
    const QWindow *w = fensterVon(o);
    return w && std::any_of(m_fenster.cbegin(), m_fenster.cend(), [w](const QPointer<QWindow> &f) { return f == w; });
  }

protected:
  bool eventFilter(QObject *o, QEvent *e) override {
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
      return abgeschaltet(o);
    case QEvent::Close:
      // At the window the program's own close() arrives as spontaneously as the close button;
      // the widget gets the close button's close as spontaneous and close()'s as a plain one.
      if (!o->isWidgetType() || !e->spontaneous() || !abgeschaltet(o))
        return false;
      e->ignore();
      return true;
    default:
      return false;
    }
  }

private:
  QList<QPointer<QWindow>> m_fenster;
};

struct TWartestand {
  int tiefe = 0;
  TEingabeverwerfen *filter = nullptr;
  std::unique_ptr<TSanduhr> sanduhr;
  QPointer<QTimer> uhr;
  std::unique_ptr<TFortschritt> fenster;
  std::function<void()> beiAbbruch;
  QString anzeige;
  bool abbruchGesperrt = false;
};

TWartestand &stand() {
  static TWartestand s;
  return s;
}

// The window of a wait that can no longer be cancelled takes no input: Escape or its close button
// would only hide it.
void sperrenAnzeigen() {
  TWartestand &s = stand();
  if (!s.fenster)
    return;
  s.fenster->abbruchSperren(s.anzeige);
  if (QWidget *f = s.fenster->fenster())
    s.filter->abschalten(f->windowHandle());
}

void fortschrittZeigen() {
  TWartestand &s = stand();
  const QString &anzeige = s.anzeige;
  QWidget *modal = QApplication::activeModalWidget();
  // A message that opened during the wait comes first: Qt would let no input past the modal
  // progress window to it.
  if (modal && !s.filter->abgeschaltet(modal)) {
    s.uhr->start(250);
    return;
  }
  s.fenster = std::make_unique<TFortschritt>(modal ? modal : QApplication::activeWindow(), anzeige, s.beiAbbruch);
  // Only a window with something to cancel takes input.
  if (QWidget *f = s.fenster->fenster(); f && !s.beiAbbruch)
    s.filter->abschalten(f->windowHandle());
  if (s.abbruchGesperrt)
    sperrenAnzeigen();
}
}

TProgrammwarten::TProgrammwarten(const QString &text, std::function<void()> beiAbbruch) {
  TWartestand &s = stand();
  if (s.tiefe++ > 0 || !qobject_cast<QApplication *>(QCoreApplication::instance()))
    return;
  s.beiAbbruch = std::move(beiAbbruch);
  s.filter = new TEingabeverwerfen;
  for (QWindow *w : QGuiApplication::topLevelWindows())
    if (w->isVisible())
      s.filter->abschalten(w);
  QCoreApplication::instance()->installEventFilter(s.filter);
  s.sanduhr = std::make_unique<TSanduhr>();
  s.uhr = new QTimer;
  s.uhr->setSingleShot(true);
  s.anzeige = text.isEmpty() ? QStringLiteral("Bitte warten, ein anderes Programm arbeitet noch …") : text;
  s.abbruchGesperrt = false;
  QObject::connect(s.uhr, &QTimer::timeout, s.uhr, &fortschrittZeigen);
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
    s.beiAbbruch = nullptr;
    s.abbruchGesperrt = false;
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

void TProgrammwarten::abbruchSperren(const QString &text) {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app)
    return;
  // Queued to the program's thread, before the end of the work that calls it from its own.
  QMetaObject::invokeMethod(
      app,
      [text] {
        TWartestand &s = stand();
        if (s.tiefe == 0 || !s.filter || s.abbruchGesperrt)
          return;
        s.abbruchGesperrt = true;
        s.anzeige = text;
        sperrenAnzeigen();
      },
      Qt::QueuedConnection);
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

void Imhintergrundabwarten(const std::function<void(const std::atomic<bool> &abbruch)> &arbeit, const QString &text) {
  std::atomic<bool> abbruch{false};
  TProgrammwarten warten(text, [&abbruch] { abbruch = true; });
  QEventLoop schleife;
  std::thread faden([&] {
    arbeit(abbruch);
    // Queued: it ends the loop once the loop runs, however soon the work is done.
    QMetaObject::invokeMethod(&schleife, &QEventLoop::quit, Qt::QueuedConnection);
  });
  schleife.exec();
  faden.join();
}
