#include "Datumsfeld.h"

#include "core/DatumundZeittools.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
// The field shows this date as blank: no date.
const QDate kOhneDatum(1900, 1, 1);
}

TDatumsfeld::TDatumsfeld(QWidget *eltern) : QDateEdit(eltern) {
  setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  setCalendarPopup(true);
  setMinimumDate(kOhneDatum);
  setSpecialValueText(QStringLiteral(" "));
  setDate(kOhneDatum);
}

void TDatumsfeld::setDatum(const QDate &datum) { setDate(datum.isValid() && datum > kOhneDatum ? datum : kOhneDatum); }

QDate TDatumsfeld::datum() const {
  // A text on its way to a date may read as another one ("31.12.20" before the "2"): the date
  // the field held stays until the text reads as a date again.
  if (m_tippt) {
    const std::optional<QDate> d = gelesen(lineEdit()->text());
    return d ? *d : m_anfang;
  }
  return date() <= kOhneDatum ? QDate() : date();
}

std::optional<QDate> TDatumsfeld::gelesen(const QString &text) const {
  QString t = text.trimmed();
  if (t.isEmpty())
    return QDate();
  if (!Datumtextpruefen(t))
    return std::nullopt;
  const std::optional<QDate> d = Datumtextlesen(t);
  if (!d || *d <= minimumDate() || *d > maximumDate())
    return std::nullopt;
  return d;
}

QValidator::State TDatumsfeld::validate(QString &text, int &) const {
  // What is typed stays in sight, also on its way to a date: leaving the field judges it.
  return gelesen(text) ? QValidator::Acceptable : QValidator::Intermediate;
}

void TDatumsfeld::fixup(QString &) const {
  // A text that is no date is neither completed nor mended: the user is told when leaving.
}

QDateTime TDatumsfeld::dateTimeFromText(const QString &text) const {
  const std::optional<QDate> d = gelesen(text);
  const QDate tag = !d ? date() : d->isValid() ? *d : kOhneDatum;
  return QDateTime(tag, dateTime().time(), dateTime().timeSpec());
}

void TDatumsfeld::keyPressEvent(QKeyEvent *ereignis) {
  const int taste = ereignis->key();
  if (isReadOnly()) {
    QDateEdit::keyPressEvent(ereignis);
    return;
  }
  // Delete empties the date.
  if (taste == Qt::Key_Delete) {
    tippen(false);
    setDate(kOhneDatum);
    emit editingFinished();
    return;
  }
  // Escape closes the window: what is typed is judged first, as when the field is left.
  if (taste == Qt::Key_Return || taste == Qt::Key_Enter || taste == Qt::Key_Escape) {
    verlassen();
    QDateEdit::keyPressEvent(ereignis);
    return;
  }
  const QString zeichen = ereignis->text();
  const bool getippt = (!zeichen.isEmpty() && zeichen.at(0).isPrint() &&
                       !(ereignis->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) ||
                      taste == Qt::Key_Backspace;
  if (!getippt) {
    QDateEdit::keyPressEvent(ereignis);
    return;
  }
  tippen(true);
  // The blank of an empty field gives way to what is typed.
  if (lineEdit()->text() == specialValueText() && date() == minimumDate())
    lineEdit()->clear();
  // Typed as into a text field: the date's own sections would take the dots as a jump to the
  // next section and drop them.
  QAbstractSpinBox::keyPressEvent(ereignis);
}

void TDatumsfeld::focusInEvent(QFocusEvent *ereignis) {
  QDateEdit::focusInEvent(ereignis);
  // Tabbed into, the whole date is selected: what is typed replaces it.
  if (ereignis->reason() == Qt::TabFocusReason || ereignis->reason() == Qt::BacktabFocusReason ||
      ereignis->reason() == Qt::ShortcutFocusReason)
    selectAll();
}

void TDatumsfeld::focusOutEvent(QFocusEvent *ereignis) {
  // Focus that goes to the calendar, a message box or another window does not leave the field.
  if (ereignis->reason() != Qt::ActiveWindowFocusReason && ereignis->reason() != Qt::PopupFocusReason)
    verlassen();
  QDateEdit::focusOutEvent(ereignis);
}

void TDatumsfeld::tippen(bool an) {
  if (an == m_tippt)
    return;
  if (an)
    m_anfang = datum();
  m_tippt = an;
  // While the user types, the date's sections do not follow the cursor: they would put the date
  // read so far in place of the text ("31.1" became "31.01.2026" before the "2" of "12").
  if (an) {
    disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
  } else {
    connect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this, SLOT(_q_editorCursorPositionChanged(int, int)));
  }
}

void TDatumsfeld::verlassen() {
  if (!m_tippt)
    return;
  tippen(false);
  if (gelesen(lineEdit()->text()))
    return;
  // Back to the old date before the box: it takes the focus, and the field then tells it has
  // finished, which must not hand on a date read on the text's way.
  setDatum(m_anfang);
  Meldungen::hinweis(QStringLiteral("Bitte geben Sie ein gültiges Datum ein."), this);
}

void TDatumsfeld::showEvent(QShowEvent *ereignis) {
  QDateEdit::showEvent(ereignis);
  // Closing the window does not leave the field: the window is watched, so that what is typed
  // is judged before the window takes over what the field shows.
  if (window() != this)
    window()->installEventFilter(this);
}

bool TDatumsfeld::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (ereignis->type() == QEvent::Close && objekt == window())
    verlassen();
  return QDateEdit::eventFilter(objekt, ereignis);
}

bool TDatumsfeld::focusNextPrevChild(bool next) {
  // Tab leaves the field, as it leaves every other field.
  return QWidget::focusNextPrevChild(next);
}

void TDatumsfeld::mousePressEvent(QMouseEvent *ereignis) {
  const bool ohneDatum = leer();
  QDateEdit::mousePressEvent(ereignis);
  QCalendarWidget *kalender = calendarWidget();
  if (!ohneDatum || !kalender || !kalender->isVisible())
    return;
  // An empty field's calendar opens at today, not at the blank's 1900; showing it picks nothing.
  const QDate heute = Uhr::heute();
  const QSignalBlocker sperre(kalender);
  kalender->setSelectedDate(heute);
  kalender->setCurrentPage(heute.year(), heute.month());
}
