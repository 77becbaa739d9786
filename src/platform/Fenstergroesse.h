#pragma once

#include <QGuiApplication>
#include <QFrame>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QSize>
#include <QWidget>

// Keeps a top-level window, as it is sized now, within the free area of its screen less a title bar:
// sizes given in code are for large screens and must not push a window's edges off a small one.
inline void Fensterbegrenzen(QWidget *fenster) {
  const QScreen *schirm = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
  if (!schirm)
    return;
  // The frame is only known once the window manager has framed it: at least a title bar's height.
  const QRect frei = schirm->availableGeometry();
  const QSize rahmen = (fenster->isVisible() ? fenster->frameGeometry().size() - fenster->size() : QSize()).expandedTo(QSize(0, 30));
  const QSize hoechstens = (frei.size() - rahmen).expandedTo(QSize(200, 150));
  if (fenster->width() > hoechstens.width() || fenster->height() > hoechstens.height())
    fenster->resize(fenster->size().boundedTo(hoechstens));
}

// A page of a form that may be taller than a small screen: it scrolls instead of growing the window.
inline QScrollArea *Rollseite(QWidget *seite) {
  auto *bereich = new QScrollArea;
  bereich->setObjectName(seite->objectName() + QStringLiteral("Rollbereich"));
  bereich->setWidgetResizable(true);
  bereich->setFrameShape(QFrame::NoFrame);
  bereich->setWidget(seite);
  return bereich;
}
