/*
 * A month calendar where clicks mark and unmark single days, inside a dialog that hands those days
 * back. TMehrfachkalender keeps the marked days in m_tage, adds or removes one per click, and
 * repaints just that cell. TKalender sets the calendar to today. abbruch stays true unless
 * "&Eintragen" is pressed. Kalendertagewaehlen runs the dialog and returns the marked days only
 * when abbruch is false.
 */
#include "Kalender.h"

#include "platform/Uhr.h"
#include "platform/Fensterlauf.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TMehrfachkalender::TMehrfachkalender(QWidget *eltern) : QCalendarWidget(eltern) {
  setObjectName(QStringLiteral("Kalender"));
  setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
  setFirstDayOfWeek(Qt::Monday);
  setGridVisible(true);
  setToolTip(QStringLiteral("Markieren Sie die Tage, die eingetragen werden sollen."));
  connect(this, &QCalendarWidget::clicked, this, &TMehrfachkalender::tagUmschalten);
}

// Clicks on invalid dates are ignored. If removeOne finds the day, the click unmarks it; otherwise
// the day is appended, so each day is in the list at most once.
void TMehrfachkalender::tagUmschalten(const QDate &tag) {
  if (!tag.isValid())
    return;
  if (!m_tage.removeOne(tag))
    m_tage << tag;
  updateCell(tag);
}

// Marked days are drawn by hand: a highlight fill inset by one pixel and the day number in bold.
// All other days use the base class's drawing.
void TMehrfachkalender::paintCell(QPainter *maler, const QRect &rechteck, QDate datum) const {
  if (!m_tage.contains(datum)) {
    QCalendarWidget::paintCell(maler, rechteck, datum);
    return;
  }
  maler->save();
  maler->fillRect(rechteck.adjusted(1, 1, -1, -1), palette().highlight());
  maler->setPen(palette().highlightedText().color());
  QFont f = maler->font();
  f.setBold(true);
  maler->setFont(f);
  maler->drawText(rechteck, Qt::AlignCenter, QString::number(datum.day()));
  maler->restore();
}

TKalender::TKalender(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Kalenderfenster"));
  setWindowTitle(QStringLiteral("Kalender"));
  Kalender = new TMehrfachkalender(this);
  Kalender->setSelectedDate(Uhr::heute());
  Eintragenbutton = new QPushButton(QStringLiteral("&Eintragen"), this);
  Eintragenbutton->setObjectName(QStringLiteral("Eintragenbutton"));
  Abbrechenbutton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  Abbrechenbutton->setObjectName(QStringLiteral("Abbrechenbutton"));
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch(1);
  knoepfe->addWidget(Eintragenbutton);
  knoepfe->addWidget(Abbrechenbutton);
  auto *l = new QVBoxLayout(this);
  l->addWidget(Kalender, 1);
  l->addLayout(knoepfe);
  // This is the only place abbruch is set to false, so closing the window or pressing "&Abbrechen"
  // leaves it true.
  connect(Eintragenbutton, &QPushButton::clicked, this, [this] {
    abbruch = false;
    accept();
  });
  connect(Abbrechenbutton, &QPushButton::clicked, this, &QDialog::reject);
}

QList<QDate> Kalendertagewaehlen(QWidget *eltern) {
  TKalender k(eltern);
  k.Kalender->setSelectedDate(Uhr::heute());
  Fensterausfuehren(k);
  // A cancelled dialog returns an empty list even if days were marked before the cancel.
  return k.abbruch ? QList<QDate>() : k.tage();
}
