/*
 * Builds the period dialog: two date fields starting at today and an OK and a cancel button, each
 * of which sets abbruch before closing.
 */
#include "Zeitraum.h"

#include "platform/Knopfzeile.h"
#include "platform/Uhr.h"
#include "platform/Datumseingabe.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TZeitraum::TZeitraum(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Zeitraum"));
  setWindowTitle(QStringLiteral("Zeitraum"));
  // Both fields are set up alike: today from Uhr::heute, calendar popup, day.month.year display.
  auto datum = [this](const QString &name) {
    auto *d = new TDatumseingabe(Uhr::heute(), this);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
  };
  Beginnedit = datum(QStringLiteral("Beginnedit"));
  Endeedit = datum(QStringLiteral("Endeedit"));
  OKbutton = Knopf(QStringLiteral("&OK"), QStringLiteral("OKbutton"), this);
  Abbrechenbutton = Knopf(QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechenbutton"), this);

  auto *felder = new QFormLayout;
  felder->addRow(QStringLiteral("Beginn:"), Beginnedit);
  felder->addRow(QStringLiteral("Ende:"), Endeedit);
  auto *knoepfe = Knopfzeile({OKbutton, Abbrechenbutton});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(felder);
  layout->addLayout(knoepfe);

  // Giving up asks nothing about a date half typed.
  Verwerfendmarkieren(this);
  Verwerfendmarkieren(Abbrechenbutton);

  // abbruch is set before accept or reject, so it is final when exec returns. Closing by Escape or
  // the window's close button leaves it untouched: true unless OK set it.
  connect(OKbutton, &QPushButton::clicked, this, [this] {
    abbruch = false;
    accept();
  });
  connect(Abbrechenbutton, &QPushButton::clicked, this, [this] {
    abbruch = true;
    reject();
  });
}
