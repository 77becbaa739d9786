#include "Datumseingabe.h"

#include "Meldungen.h"
#include "Uhr.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>

std::optional<QDate> Datumtextlesen(const QString &text) {
  static const QRegularExpression muster(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,4})$"));
  const auto treffer = muster.match(text.trimmed());
  if (!treffer.hasMatch())
    return std::nullopt;
  int jahr = treffer.captured(3).toInt();
  if (treffer.capturedLength(3) <= 2) {
    // Two-digit years lie within 50 years before and 49 after today.
    const int untergrenze = Uhr::heute().year() - 50;
    jahr += untergrenze / 100 * 100;
    if (jahr < untergrenze)
      jahr += 100;
  }
  const QDate datum(jahr, treffer.captured(2).toInt(), treffer.captured(1).toInt());
  if (!datum.isValid())
    return std::nullopt;
  return datum;
}

void Datumtextjahrergaenzen(QString &text) {
  if (text.count(QLatin1Char('.')) == 1)
    text += QLatin1Char('.') + QString::number(Uhr::heute().year());
}

TDatumseingabe::TDatumseingabe(QWidget *eltern) : QDateEdit(eltern) {
  setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  // The date follows the text only when typing ends: what lies on the way is no date.
  setKeyboardTracking(false);
  lineEdit()->installEventFilter(this);
}

TDatumseingabe::TDatumseingabe(const QDate &datum, QWidget *eltern) : TDatumseingabe(eltern) { setDate(datum); }

std::optional<QDate> TDatumseingabe::gelesen(const QString &text) const {
  QString t = text.trimmed();
  if (t.isEmpty())
    return leerMoeglich() ? std::optional<QDate>(minimumDate()) : std::nullopt;
  Datumtextjahrergaenzen(t);
  const std::optional<QDate> d = Datumtextlesen(t);
  // In a field that may be empty the minimum is the blank, no date to type.
  if (!d || *d < minimumDate() || *d > maximumDate() || (leerMoeglich() && *d == minimumDate()))
    return std::nullopt;
  return d;
}

QValidator::State TDatumseingabe::validate(QString &text, int &) const {
  // What is typed stays in sight, also on its way to a date: the end of typing judges it.
  return gelesen(text) ? QValidator::Acceptable : QValidator::Intermediate;
}

void TDatumseingabe::fixup(QString &) const {
  // A text that is no date is neither completed nor mended: the user is told when typing ends.
}

QDateTime TDatumseingabe::dateTimeFromText(const QString &text) const {
  const std::optional<QDate> d = gelesen(text);
  return QDateTime(d ? *d : date(), dateTime().time(), dateTime().timeSpec());
}

void TDatumseingabe::keyPressEvent(QKeyEvent *ereignis) {
  const int taste = ereignis->key();
  if (isReadOnly()) {
    QDateEdit::keyPressEvent(ereignis);
    return;
  }
  if (taste == Qt::Key_Delete && leerMoeglich()) {
    tippen(false);
    setDate(minimumDate());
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
                       taste == Qt::Key_Backspace || taste == Qt::Key_Delete;
  if (!getippt) {
    QDateEdit::keyPressEvent(ereignis);
    return;
  }
  tippen(true);
  // The blank of an empty field gives way to what is typed.
  if (leerMoeglich() && lineEdit()->text() == specialValueText() && date() == minimumDate())
    lineEdit()->clear();
  // Typed as into a text field: the date's own sections would take the dots as a jump to the
  // next section and drop them, and refuse a digit typed into a full section.
  QAbstractSpinBox::keyPressEvent(ereignis);
}

void TDatumseingabe::focusInEvent(QFocusEvent *ereignis) {
  QDateEdit::focusInEvent(ereignis);
  // Tabbed into, the whole date is selected: what is typed replaces it.
  if (ereignis->reason() == Qt::TabFocusReason || ereignis->reason() == Qt::BacktabFocusReason ||
      ereignis->reason() == Qt::ShortcutFocusReason)
    selectAll();
}

void TDatumseingabe::focusOutEvent(QFocusEvent *ereignis) {
  // Focus that goes to the calendar, a message box or another window does not leave the field.
  if (ereignis->reason() != Qt::ActiveWindowFocusReason && ereignis->reason() != Qt::PopupFocusReason)
    verlassen();
  QDateEdit::focusOutEvent(ereignis);
}

void TDatumseingabe::tippen(bool an) {
  if (an == m_tippt)
    return;
  m_tippt = an;
  // While the user types, the date's sections do not follow the cursor: they would put the date
  // read so far in place of the text ("31.1" became "31.01.2026" before the "2" of "12").
  if (an) {
    disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
  } else {
    connect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this, SLOT(_q_editorCursorPositionChanged(int, int)));
  }
}

void TDatumseingabe::verlassen() {
  if (!m_tippt)
    return;
  tippen(false);
  if (gelesen(lineEdit()->text())) {
    interpretText();
    return;
  }
  // Back to the date held before the box: it takes the focus, and the field then tells it has
  // finished, which must not hand on a date read on the text's way.
  setDate(date());
  Meldungen::hinweis(QStringLiteral("Bitte geben Sie ein gültiges Datum ein."), this);
}

void TDatumseingabe::zahlWaehlen() {
  QLineEdit *zeile = lineEdit();
  if (zeile->hasSelectedText())
    return;
  const QString text = zeile->text();
  int anfang = zeile->cursorPosition();
  int ende = anfang;
  while (anfang > 0 && text.at(anfang - 1).isDigit())
    --anfang;
  while (ende < text.size() && text.at(ende).isDigit())
    ++ende;
  if (ende > anfang)
    zeile->setSelection(anfang, ende - anfang);
  else
    zeile->selectAll();
}

void TDatumseingabe::showEvent(QShowEvent *ereignis) {
  QDateEdit::showEvent(ereignis);
  // Closing the window does not leave the field: the window is watched, so that what is typed
  // is judged before the window takes over what the field shows.
  if (window() != this)
    window()->installEventFilter(this);
}

bool TDatumseingabe::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (ereignis->type() == QEvent::Close && objekt == window())
    verlassen();
  // A plain click (no drag, no double click) on the text selects the number under the pointer.
  if (objekt == lineEdit() && ereignis->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(ereignis)->button() == Qt::LeftButton && isEnabled() && !isReadOnly()) {
    const bool erledigt = QDateEdit::eventFilter(objekt, ereignis);
    if (!erledigt) {
      lineEdit()->event(ereignis);
      zahlWaehlen();
      return true;
    }
    return erledigt;
  }
  return QDateEdit::eventFilter(objekt, ereignis);
}

bool TDatumseingabe::focusNextPrevChild(bool next) {
  // Tab leaves the field, as it leaves every other field.
  return QWidget::focusNextPrevChild(next);
}
