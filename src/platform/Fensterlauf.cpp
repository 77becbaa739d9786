#include "Fensterlauf.h"

#include "Fenstergroesse.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QWindow>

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
  if (maximiert) {
    fenster.setWindowState(fenster.windowState() | Qt::WindowMaximized);
  } else {
    // Sized and placed for a large screen, it still fits a small one with its title bar.
    Fensterbegrenzen(&fenster);
    Fensterplatzieren(&fenster, eigenesFenster ? nullptr : eigner ? eigner : aufrufer);
  }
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
  return fenster.exec();
}
