#include "Fokus.h"

#include <QApplication>

TFokushalter::TFokushalter(QWidget *fenster) {
  // While a field is left by Tab, the control Tab chose already counts as the focus widget.
  QWidget *ziel = QApplication::focusWidget();
  if (fenster && ziel && ziel->window() == fenster->window())
    m_ziel = ziel;
}

TFokushalter::~TFokushalter() {
  QWidget *ziel = m_ziel;
  if (!ziel || QApplication::focusWidget() == ziel)
    return;
  // Only a focus the reload moved on inside the window: not one the reload gave elsewhere on
  // purpose (a message box, another window).
  QWidget *jetzt = QApplication::focusWidget();
  if (jetzt && jetzt->window() != ziel->window())
    return;
  if (ziel->isVisible() && ziel->isEnabled() && ziel->focusPolicy() != Qt::NoFocus)
    ziel->setFocus(Qt::OtherFocusReason);
}
