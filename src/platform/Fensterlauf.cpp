#include "Fensterlauf.h"

#include "Eingabetaste.h"
#include "Fenstergroesse.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

namespace {

// Sizes and places a window when it is about to appear on the screen: by then its own show
// handling (contents filled, a page chosen, the window maximised) has given its layout the size
// it opens with. A window placed before that would open at a size not yet its own and grow past
// its place; a maximised one gets the place it takes when it is not maximised, which is where it
// stands on a desktop that does not maximise it.
class TPlatzierung : public QObject {
public:
  TPlatzierung(QDialog &fenster, const QWidget *bezug)
      : m_fenster(&fenster), m_bezug(bezug), m_eigeneGroesse(fenster.testAttribute(Qt::WA_Resized)) {
    fenster.createWinId();
    if (fenster.windowHandle())
      fenster.windowHandle()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    if (ereignis->type() == QEvent::Show && m_fenster && objekt == m_fenster->windowHandle()) {
      objekt->removeEventFilter(this);
      platzieren();
      m_platz = m_fenster->geometry();
      // Controls shown along with the window may still grow it once their own show has run.
      QTimer::singleShot(0, this, [this] {
        if (m_fenster && !m_fenster->isMaximized() && m_fenster->pos() == m_platz.topLeft() && m_fenster->size() != m_platz.size()) {
          m_fenster->setAttribute(Qt::WA_Moved, false);
          platzieren();
        }
      });
    }
    return false;
  }

private:
  void platzieren() {
    QDialog *fenster = m_fenster;
    const Qt::WindowStates zustand = fenster->windowState();
    const Qt::WindowStates gross = zustand & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (gross)
      fenster->setWindowState(zustand & ~gross);
    Fensterbemessen(fenster, m_eigeneGroesse);
    Fensterplatzieren(fenster, m_bezug && m_bezug->isVisible() ? m_bezug.data() : nullptr);
    if (gross)
      fenster->setWindowState(zustand);
  }
  QPointer<QDialog> m_fenster;
  QPointer<const QWidget> m_bezug;
  QRect m_platz;
  bool m_eigeneGroesse;
};

}  // namespace

int Fensterausfuehren(QDialog &fenster, bool maximiert) {
  if (fenster.isVisible())
    fenster.hide();
  // A window whose owner is hidden (the main menu while a module stands in for it) runs as a
  // window of its own: as a dialog it would stay transient for the hidden owner, and once
  // minimised a task bar that leaves out transient windows would show nothing of the program.
  const QWidget *eigner = fenster.parentWidget() ? fenster.parentWidget()->window() : nullptr;
  const Qt::WindowFlags bisher = fenster.windowFlags();
  const bool eigenesFenster = eigner && !eigner->isVisible() && fenster.windowType() != Qt::Window;
  if (eigenesFenster)
    fenster.setWindowFlags((bisher & ~Qt::WindowType_Mask) | Qt::Window);
  const QPointer<QDialog> waechter(&fenster);
  const auto zurueck = qScopeGuard([&] {
    if (eigenesFenster && waechter && !waechter->isVisible())
      waechter->setWindowFlags(bisher);
  });
  // A window without owner stays above the window whose run it interrupts.
  QWidget *aufrufer = QApplication::activeModalWidget();
  if (maximiert)
    fenster.setWindowState(fenster.windowState() | Qt::WindowMaximized);
  // Sized for a large screen, it still fits a small one with its title bar.
  TPlatzierung platzierung(fenster, eigenesFenster ? nullptr : eigner ? eigner : aufrufer);
  if (!fenster.parentWidget() && aufrufer && aufrufer != &fenster) {
    fenster.winId();
    if (fenster.windowHandle() && aufrufer->windowHandle())
      fenster.windowHandle()->setTransientParent(aufrufer->windowHandle());
  }
  if (eigenesFenster) {
    // Not winId(): it marks the window native, and a native window with a parent makes every
    // control of the parent (the menu) a native window of its own.
    fenster.createWinId();
    if (fenster.windowHandle())
      fenster.windowHandle()->setTransientParent(nullptr);
  }
  Eingabetastepruefen(&fenster);
  return fenster.exec();
}
