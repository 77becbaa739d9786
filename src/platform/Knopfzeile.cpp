#include "platform/Knopfzeile.h"

QPushButton *Knopf(const QString &text, const QString &name, QWidget *eltern, bool standard) {
  auto *knopf = new QPushButton(text, eltern);
  knopf->setObjectName(name);
  if (standard)
    knopf->setDefault(true);
  return knopf;
}

QHBoxLayout *Knopfzeile(std::initializer_list<QWidget *> knoepfe) {
  auto *zeile = new QHBoxLayout;
  zeile->addStretch();
  for (QWidget *knopf : knoepfe)
    zeile->addWidget(knopf);
  return zeile;
}
