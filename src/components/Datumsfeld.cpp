/*
 * Turns Qt's date and date-time edits into fields that can be empty: the minimum value, 1 January
 * 1900, is shown as a blank special text and read back as an invalid value. The setters map
 * invalid values, and values not after that date, to the minimum; the getters map the minimum back
 * to invalid and prefer the typed text while the user is still typing. A mouse press on an empty
 * field lets the base class handle it first, and if that opened the calendar popup, moves the
 * calendar to today.
 */
#include "Datumsfeld.h"

#include "platform/Uhr.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
// The field shows this date as blank: no date.
const QDate kOhneDatum(1900, 1, 1);

// An empty field's calendar opens at today, not at the blank's 1900; showing it picks nothing.
void kalenderBeiHeute(QDateTimeEdit *feld) {
  QCalendarWidget *kalender = feld->calendarWidget();
  // Only acts when this press has opened the popup; an absent or closed calendar is left alone.
  if (!kalender || !kalender->isVisible())
    return;
  const QDate heute = Uhr::heute();
  // Blocking keeps setSelectedDate from reaching the field, so the field's value stays the blank.
  const QSignalBlocker sperre(kalender);
  kalender->setSelectedDate(heute);
  kalender->setCurrentPage(heute.year(), heute.month());
}
}  // namespace

TDatumsfeld::TDatumsfeld(QWidget *eltern) : TDatumseingabe(eltern) {
  setCalendarPopup(true);
  setMinimumDate(kOhneDatum);
  // QDateTimeEdit shows the special text whenever the value equals the minimum, so the minimum set
  // just above reads as a blank.
  setSpecialValueText(QStringLiteral(" "));
  setDate(kOhneDatum);
}

// Example: an invalid QDate and 1900-01-01 itself both land on the minimum and show blank, while
// 1900-01-02 is kept.
void TDatumsfeld::setDatum(const QDate &datum) { setDate(datum.isValid() && datum > kOhneDatum ? datum : kOhneDatum); }

QDate TDatumsfeld::datum() const {
  QDate d = date();
  // gelesen yields an optional; an unreadable text falls back to the stored date.
  if (tipptGerade())
    d = gelesen(lineEdit()->text()).value_or(d);
  return d <= kOhneDatum ? QDate() : d;
}

void TDatumsfeld::mousePressEvent(QMouseEvent *ereignis) {
  // Read before the base handler runs, so the decision rests on the state the user clicked on.
  const bool ohneDatum = leer();
  TDatumseingabe::mousePressEvent(ereignis);
  if (ohneDatum)
    kalenderBeiHeute(this);
}

TDatumzeitfeld::TDatumzeitfeld(QWidget *eltern) : TDatumzeiteingabe(eltern) {
  setCalendarPopup(true);
  setMinimumDateTime(Wandzeit(kOhneDatum, QTime(0, 0)));
  setSpecialValueText(QStringLiteral(" "));
  setDateTime(minimumDateTime());
}

void TDatumzeitfeld::setDatumZeit(const QDateTime &zeitpunkt) {
  const QDateTime wert = Wandzeit(zeitpunkt);
  // Only the date is compared: 1900-01-01 at 12:00 still empties the field.
  setDateTime(wert.isValid() && wert.date() > kOhneDatum ? wert : minimumDateTime());
}

QDateTime TDatumzeitfeld::datumZeit() const {
  QDateTime d = dateTime();
  if (tipptGerade()) {
    QString meldung;
    // wertLesen's message is not used here; only the parsed value counts.
    d = wertLesen(lineEdit()->text(), meldung).value_or(d);
  }
  return d <= minimumDateTime() ? QDateTime() : d;
}

void TDatumzeitfeld::mousePressEvent(QMouseEvent *ereignis) {
  const bool ohneDatum = !datumZeit().isValid();
  TDatumzeiteingabe::mousePressEvent(ereignis);
  if (ohneDatum)
    kalenderBeiHeute(this);
}
