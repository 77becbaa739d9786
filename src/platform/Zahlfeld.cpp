#include "Zahlfeld.h"

#include "Meldungen.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {
// A typed text that cannot become a number is kept for the user to see (and refused later).
QValidator::State zulassen(QValidator::State s) { return s == QValidator::Invalid ? QValidator::Intermediate : s; }

// Leaving the field: a text that is no number is refused with the message; the spin box then
// returns to its last value by itself.
void eingabePruefen(QAbstractSpinBox *feld) {
  if (feld->hasAcceptableInput() || feld->isReadOnly() || feld->text().trimmed().isEmpty())
    return;
  Meldungen::hinweis(QStringLiteral("Bitte geben Sie eine gültige Zahl ein."), feld);
}

// Focus that leaves for another control, not for a message box or another window.
bool verlaesstFeld(const QFocusEvent *e) {
  return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

bool eingabetaste(const QKeyEvent *e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
}

TGanzzahlfeld::TGanzzahlfeld(QWidget *eltern) : QSpinBox(eltern) {}

QValidator::State TGanzzahlfeld::validate(QString &text, int &pos) const { return zulassen(QSpinBox::validate(text, pos)); }

void TGanzzahlfeld::focusOutEvent(QFocusEvent *ereignis) {
  if (verlaesstFeld(ereignis))
    eingabePruefen(this);
  QSpinBox::focusOutEvent(ereignis);
}

void TGanzzahlfeld::keyPressEvent(QKeyEvent *ereignis) {
  if (eingabetaste(ereignis))
    eingabePruefen(this);
  QSpinBox::keyPressEvent(ereignis);
}

TZahlfeld::TZahlfeld(QWidget *eltern) : QDoubleSpinBox(eltern) {}

QValidator::State TZahlfeld::validate(QString &text, int &pos) const { return zulassen(QDoubleSpinBox::validate(text, pos)); }

void TZahlfeld::focusOutEvent(QFocusEvent *ereignis) {
  if (verlaesstFeld(ereignis))
    eingabePruefen(this);
  QDoubleSpinBox::focusOutEvent(ereignis);
}

void TZahlfeld::keyPressEvent(QKeyEvent *ereignis) {
  if (eingabetaste(ereignis))
    eingabePruefen(this);
  QDoubleSpinBox::keyPressEvent(ereignis);
}
