#include "Zahlfeld.h"

#include "Meldungen.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// A typed text that cannot become a number is kept for the user to see (and refused later).
QValidator::State zulassen(QValidator::State s) { return s == QValidator::Invalid ? QValidator::Intermediate : s; }

// Leaving the field: a text that is no number is refused with the message (true).
bool eingabeAbgelehnt(QWidget *feld, bool zahl, bool nurLesen, const QString &text) {
  if (zahl || nurLesen || text.trimmed().isEmpty())
    return false;
  Meldungen::hinweis(Meldungen::ungueltigeZahl(), feld);
  return true;
}

bool eingabeAbgelehnt(QAbstractSpinBox *feld) {
  return eingabeAbgelehnt(feld, feld->hasAcceptableInput(), feld->isReadOnly(), feld->text());
}

// Focus that leaves for another control, not for a message box or another window.
bool verlaesstFeld(const QFocusEvent *e) {
  return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

bool eingabetaste(const QKeyEvent *e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// The check of a text field, watching its keys and its focus.
class TZahltextpruefung : public QObject {
public:
  TZahltextpruefung(QLineEdit *feld, std::function<bool(const QString &)> istZahl)
      : QObject(feld), m_feld(feld), m_istZahl(std::move(istZahl)) {
    feld->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    if (objekt != m_feld)
      return false;
    if (ereignis->type() == QEvent::KeyPress) {
      const auto *taste = static_cast<const QKeyEvent *>(ereignis);
      if (eingabetaste(taste))
        verlassen();
      else if (!m_tippt && !taste->text().isEmpty()) {
        m_anfang = m_feld->text();
        m_tippt = true;
      }
    } else if (ereignis->type() == QEvent::FocusOut && verlaesstFeld(static_cast<const QFocusEvent *>(ereignis))) {
      verlassen();
    }
    return false;
  }

private:
  void verlassen() {
    const QString text = m_feld->text();
    if (eingabeAbgelehnt(m_feld, m_istZahl(text), m_feld->isReadOnly(), text) && m_tippt)
      m_feld->setText(m_anfang);
    m_tippt = false;
  }

  QLineEdit *m_feld;
  std::function<bool(const QString &)> m_istZahl;
  QString m_anfang;
  bool m_tippt = false;
};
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

void TZahlfeld::setWert(double wert) {
  setValue(wert);
  m_gesetzt = wert;
  m_gezeigt = value();
}

double TZahlfeld::wert() const { return value() == m_gezeigt ? m_gesetzt : value(); }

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

void Zahlpruefungeinrichten(QLineEdit *feld, std::function<bool(const QString &)> istZahl) {
  if (feld && istZahl)
    new TZahltextpruefung(feld, std::move(istZahl));
}
