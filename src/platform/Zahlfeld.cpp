#include "Zahlfeld.h"

#include "Meldungen.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {
// A typed text that cannot become a number is kept for the user to see (and refused later).
QValidator::State zulassen(QValidator::State s) { return s == QValidator::Invalid ? QValidator::Intermediate : s; }

// Leaving the field: a text that is no number is refused with the message (true).
bool eingabeAbgelehnt(QAbstractSpinBox *feld) {
  if (feld->hasAcceptableInput() || feld->isReadOnly() || feld->text().trimmed().isEmpty())
    return false;
  Meldungen::hinweis(Meldungen::ungueltigeZahl(), feld);
  return true;
}

// Focus that leaves for another control, not for a message box or another window.
bool verlaesstFeld(const QFocusEvent *e) {
  return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

bool eingabetaste(const QKeyEvent *e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
}

// Typing already passes the valid beginning of a text on ("4" of "4x2"): a refused text takes
// the field back to the number it held before the typing began.
template <class Feld>
void TZahlfeldpruefung::taste(Feld *feld, const QKeyEvent *ereignis) {
  if (eingabetaste(ereignis))
    verlassen(feld);
  else if (!tippt && !ereignis->text().isEmpty()) {
    anfang = feld->value();
    tippt = true;
  }
}

template <class Feld>
void TZahlfeldpruefung::verlassen(Feld *feld) {
  if (eingabeAbgelehnt(feld) && tippt)
    feld->setValue(static_cast<decltype(feld->value())>(anfang));
  tippt = false;
}

TGanzzahlfeld::TGanzzahlfeld(QWidget *eltern) : QSpinBox(eltern) {}

QValidator::State TGanzzahlfeld::validate(QString &text, int &pos) const { return zulassen(QSpinBox::validate(text, pos)); }

void TGanzzahlfeld::focusOutEvent(QFocusEvent *ereignis) {
  if (verlaesstFeld(ereignis))
    m_pruefung.verlassen(this);
  QSpinBox::focusOutEvent(ereignis);
}

void TGanzzahlfeld::keyPressEvent(QKeyEvent *ereignis) {
  m_pruefung.taste(this, ereignis);
  QSpinBox::keyPressEvent(ereignis);
}

TZahlfeld::TZahlfeld(QWidget *eltern) : QDoubleSpinBox(eltern) {}

QValidator::State TZahlfeld::validate(QString &text, int &pos) const { return zulassen(QDoubleSpinBox::validate(text, pos)); }

void TZahlfeld::focusOutEvent(QFocusEvent *ereignis) {
  if (verlaesstFeld(ereignis))
    m_pruefung.verlassen(this);
  QDoubleSpinBox::focusOutEvent(ereignis);
}

void TZahlfeld::keyPressEvent(QKeyEvent *ereignis) {
  m_pruefung.taste(this, ereignis);
  QDoubleSpinBox::keyPressEvent(ereignis);
}
