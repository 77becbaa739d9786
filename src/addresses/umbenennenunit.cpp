/*
 * A small dialog that shows an old name in Label3 and takes the new name in Edit2. Besides the
 * dialog result, it records in abbruch which button closed it: false after Umbenennen, true after
 * Abbrechen.
 */
#include "umbenennenunit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tumbenennen::Tumbenennen(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("umbenennen"));
  setWindowTitle(QStringLiteral("umbenennen"));
  auto *g = new QGridLayout(this);
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setMinimumWidth(260);
  g->addWidget(new QLabel(QStringLiteral("alter Name:"), this), 0, 0);
  g->addWidget(Label3, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("neuer Name:"), this), 1, 0);
  g->addWidget(Edit2, 1, 1);
  Umbenennenbutton = new QPushButton(QStringLiteral("&Umbennen"), this);
  Umbenennenbutton->setObjectName(QStringLiteral("Umbenennenbutton"));
  Abbrechenbutton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  Abbrechenbutton->setObjectName(QStringLiteral("Abbrechenbutton"));
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(Umbenennenbutton);
  knoepfe->addWidget(Abbrechenbutton);
  g->addLayout(knoepfe, 2, 0, 1, 2);
  // abbruch is set before accept or reject, so it already holds the outcome when the dialog's
  // event loop returns.
  connect(Umbenennenbutton, &QPushButton::clicked, this, [this] {
    abbruch = false;
    accept();
  });
  connect(Abbrechenbutton, &QPushButton::clicked, this, [this] {
    abbruch = true;
    reject();
  });
}
