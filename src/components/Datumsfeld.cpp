#include "Datumsfeld.h"

#include "platform/Uhr.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
// The field shows this date as blank: no date.
const QDate kOhneDatum(1900, 1, 1);
}

TDatumsfeld::TDatumsfeld(QWidget *eltern) : TDatumseingabe(eltern) {
  setCalendarPopup(true);
  setMinimumDate(kOhneDatum);
  setSpecialValueText(QStringLiteral(" "));
  setDate(kOhneDatum);
}

void TDatumsfeld::setDatum(const QDate &datum) { setDate(datum.isValid() && datum > kOhneDatum ? datum : kOhneDatum); }

QDate TDatumsfeld::datum() const {
  QDate d = date();
  if (tipptGerade())
    d = gelesen(lineEdit()->text()).value_or(d);
  return d <= kOhneDatum ? QDate() : d;
}

void TDatumsfeld::mousePressEvent(QMouseEvent *ereignis) {
  const bool ohneDatum = leer();
  TDatumseingabe::mousePressEvent(ereignis);
  QCalendarWidget *kalender = calendarWidget();
  if (!ohneDatum || !kalender || !kalender->isVisible())
    return;
  // An empty field's calendar opens at today, not at the blank's 1900; showing it picks nothing.
  const QDate heute = Uhr::heute();
  const QSignalBlocker sperre(kalender);
  kalender->setSelectedDate(heute);
  kalender->setCurrentPage(heute.year(), heute.month());
}
