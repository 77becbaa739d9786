/*
 * Small factories for the buttons of dialogs and tool bars; each sets the object name that
 * identifies the button and hands the button to a parent, layout or bar.
 */
#include "platform/Knopfzeile.h"

#include "platform/Ribbon.h"

#include <QToolBar>
#include <QToolButton>

QPushButton *Knopf(const QString &text, const QString &name, QWidget *eltern) {
  auto *knopf = new QPushButton(text, eltern);
  knopf->setObjectName(name);
  return knopf;
}

QHBoxLayout *Knopfzeile(std::initializer_list<QWidget *> knoepfe) {
  auto *zeile = new QHBoxLayout;
  // The stretch before the buttons pushes them to the right edge, in the order given.
  zeile->addStretch();
  for (QWidget *knopf : knoepfe)
    zeile->addWidget(knopf);
  return zeile;
}

QToolButton *Werkzeugknopf(QToolBar *leiste, const QString &text, const QString &hinweis, const QString &name) {
  auto *knopf = new QToolButton(leiste);
  knopf->setText(text);
  knopf->setToolTip(hinweis);
  knopf->setObjectName(name);
  // The bar becomes the button's parent and places it after its existing items.
  leiste->addWidget(knopf);
  return knopf;
}

QToolButton *Leerenknopf(QWidget *eltern, const QString &name, const QString &hinweis) {
  auto *knopf = new QToolButton(eltern);
  knopf->setObjectName(name);
  knopf->setToolTip(hinweis);
  // Faded while disabled: the style would leave the black cross as dark as an active one.
  knopf->setIcon(ribbonSymbol(QStyle::SP_DialogCloseButton));
  knopf->setAutoRaise(true);
  knopf->setFocusPolicy(Qt::NoFocus);
  return knopf;
}
