#include "Zeitraum.h"

#include "platform/Uhr.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TZeitraum::TZeitraum(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Zeitraum"));
  setWindowTitle(QStringLiteral("Zeitraum"));
  auto datum = [this](const QString &name) {
    auto *d = new QDateEdit(Uhr::heute(), this);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
  };
  Beginnedit = datum(QStringLiteral("Beginnedit"));
  Endeedit = datum(QStringLiteral("Endeedit"));
  OKbutton = new QPushButton(QStringLiteral("&OK"), this);
  OKbutton->setObjectName(QStringLiteral("OKbutton"));
  OKbutton->setDefault(true);
  Abbrechenbutton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  Abbrechenbutton->setObjectName(QStringLiteral("Abbrechenbutton"));

  auto *felder = new QFormLayout;
  felder->addRow(QStringLiteral("Beginn:"), Beginnedit);
  felder->addRow(QStringLiteral("Ende:"), Endeedit);
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(OKbutton);
  knoepfe->addWidget(Abbrechenbutton);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(felder);
  layout->addLayout(knoepfe);

  connect(OKbutton, &QPushButton::clicked, this, [this] {
    abbruch = false;
    accept();
  });
  connect(Abbrechenbutton, &QPushButton::clicked, this, [this] {
    abbruch = true;
    reject();
  });
}
