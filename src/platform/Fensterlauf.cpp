#include "Fensterlauf.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

int Fensterausfuehren(QDialog &fenster, bool maximiert) {
  if (fenster.isVisible())
    fenster.hide();
  if (maximiert)
    fenster.setWindowState(fenster.windowState() | Qt::WindowMaximized);
  // A window without owner stays above the window whose run it interrupts.
  QWidget *aufrufer = QApplication::activeModalWidget();
  if (!fenster.parentWidget() && aufrufer && aufrufer != &fenster) {
    fenster.winId();
    if (fenster.windowHandle() && aufrufer->windowHandle())
      fenster.windowHandle()->setTransientParent(aufrufer->windowHandle());
  }
  return fenster.exec();
}
