#pragma once

#include <algorithm>

#include <QGuiApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLayout>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QSize>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

// A window's frame before the window manager has framed it: borders and a title bar.
inline QMargins Rahmenschaetzung() { return QMargins(5, 30, 5, 5); }

// Keeps a top-level window, as it is sized now, within the free area of its screen less its frame:
// sizes given in code are for large screens and must not push a window's edges off a small one.
inline void Fensterbegrenzen(QWidget *fenster) {
  const QScreen *schirm = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
  if (!schirm)
    return;
  // The frame is only known once the window manager has framed it: until then, the estimate.
  const QRect frei = schirm->availableGeometry();
  const QMargins schaetzung = Rahmenschaetzung();
  const QSize rahmen = (fenster->isVisible() ? fenster->frameGeometry().size() - fenster->size() : QSize())
                           .expandedTo(QSize(schaetzung.left() + schaetzung.right(), schaetzung.top() + schaetzung.bottom()));
  const QSize hoechstens = (frei.size() - rahmen).expandedTo(QSize(200, 150));
  if (fenster->width() > hoechstens.width() || fenster->height() > hoechstens.height())
    fenster->resize(fenster->size().boundedTo(hoechstens));
}

// The caption of a window's title bar: its title and the program's name, as Qt hands them to the
// window manager.
inline QString Fensterueberschrift(const QWidget *fenster) {
  const QString titel = fenster->windowTitle();
  const QString programm = QGuiApplication::applicationDisplayName();
  if (titel.isEmpty() || programm.isEmpty() || titel == programm)
    return titel.isEmpty() ? programm : titel;
  return titel + QStringLiteral(" \u2014 ") + programm;
}

// What a title bar of the given width shows of a caption beside its icon and buttons, as the style
// lays one out: the width the caption has and the width it needs in a bold font. Window managers
// centre the caption, so it has as much room as the side with the most controls leaves it twice.
struct TTitelplatz {
  int hat = 0;
  int braucht = 0;
};
inline TTitelplatz Titelplatz(const QWidget *fenster, const QString &text, int breite) {
  QStyleOptionTitleBar o;
  o.initFrom(fenster);
  o.text = text;
  o.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  o.rect = QRect(0, 0, breite, fenster->style()->pixelMetric(QStyle::PM_TitleBarHeight, &o, fenster));
  const QRect label = fenster->style()->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SC_TitleBarLabel, fenster);
  const int seite = std::max(label.left(), breite - 1 - label.right());
  QFont fett = fenster->font();
  fett.setBold(true);
  return {std::max(0, breite - 2 * seite), QFontMetrics(fett).horizontalAdvance(text)};
}

// The width a title bar needs to show a window's caption whole.
inline int Titelbreite(const QWidget *fenster) {
  const int probe = 1000;
  const TTitelplatz p = Titelplatz(fenster, Fensterueberschrift(fenster), probe);
  return probe - p.hat + p.braucht;
}

// Gives a window that its caller did not size the size its layout asks for, within the free
// area of its screen less its frame; a window sized in code keeps its size. Either way the size
// is no less than the layout's least, and the window is wide enough for its caption where the
// screen has room.
inline void Fensterbemessen(QWidget *fenster, bool eigeneGroesse) {
  if (QLayout *layout = fenster->layout())
    layout->activate();
  if (!eigeneGroesse) {
    QSize soll = fenster->sizeHint();
    if (fenster->layout() && fenster->layout()->hasHeightForWidth())
      soll.setHeight(fenster->layout()->totalHeightForWidth(soll.width()));
    if (soll.isValid())
      fenster->resize(soll.expandedTo(fenster->minimumSize()));
  }
  // A small dialog would show "Umbu…elmor" in its title bar.
  if (const int titel = std::min(Titelbreite(fenster), fenster->maximumWidth()); fenster->width() < titel) {
    int hoehe = fenster->height();
    if (fenster->layout() && fenster->layout()->hasHeightForWidth())
      hoehe = std::max(fenster->minimumHeight(), fenster->layout()->totalHeightForWidth(titel));
    fenster->resize(titel, hoehe);
  }
  Fensterbegrenzen(fenster);
}

// Places a top-level window that has no place yet centred over its owner (or the screen) so
// that its frame, title bar included, lies within the free area of the screen: a window placed by
// its client area alone would put a tall window's title bar above the screen's top edge.
inline void Fensterplatzieren(QWidget *fenster, const QWidget *bezug) {
  const QScreen *schirm = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
  if (!schirm || fenster->testAttribute(Qt::WA_Moved))
    return;
  const QRect frei = schirm->availableGeometry();
  // The frame as the owner has it; before any window is framed, at least a title bar.
  QMargins rahmen = Rahmenschaetzung();
  if (bezug && bezug->isVisible() && bezug->frameGeometry() != bezug->geometry()) {
    const QRect f = bezug->frameGeometry(), g = bezug->geometry();
    rahmen = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  }
  QRect r(QPoint(), fenster->size());
  r.moveCenter(bezug && bezug->isVisible() ? bezug->geometry().center() : frei.center());
  const QRect innen = frei.marginsRemoved(rahmen);
  r.moveRight(std::min(r.right(), innen.right()));
  r.moveBottom(std::min(r.bottom(), innen.bottom()));
  r.moveLeft(std::max(r.left(), innen.left()));
  r.moveTop(std::max(r.top(), innen.top()));
  fenster->setGeometry(r);
}

// A page of a form that may be taller than a small screen: it scrolls instead of growing the window,
// and the wheel scrolls it past its fields (Rollradeinrichten).
inline QScrollArea *Rollseite(QWidget *seite) {
  auto *bereich = new QScrollArea;
  bereich->setObjectName(seite->objectName() + QStringLiteral("Rollbereich"));
  bereich->setWidgetResizable(true);
  bereich->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: Tab goes from field to field, and the page scrolls to the field.
  bereich->setFocusPolicy(Qt::NoFocus);
  bereich->setWidget(seite);
  return bereich;
}
