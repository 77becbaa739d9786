#pragma once
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <functional>

class QKeyEvent;
class QLineEdit;

// Number fields. What is typed stays visible, letters too: a field that silently dropped the
// "x" of "4x2" would store 42. Leaving the field (Tab, a click elsewhere, Enter) with a text
// that is no number in the field's range shows "Bitte geben Sie eine gültige Zahl ein." and
// the field goes back to the number it held before the typing began, so nothing wrong is stored.

// The check both fields share: the number before the typing began.
struct TZahlfeldpruefung {
  double anfang = 0;
  bool tippt = false;
  template <class Feld>
  void taste(Feld *feld, const QKeyEvent *ereignis);
  template <class Feld>
  void verlassen(Feld *feld);
};

class TGanzzahlfeld : public QSpinBox {
  Q_OBJECT
public:
  explicit TGanzzahlfeld(QWidget *eltern = nullptr);

protected:
  QValidator::State validate(QString &text, int &pos) const override;
  void focusOutEvent(QFocusEvent *ereignis) override;
  void keyPressEvent(QKeyEvent *ereignis) override;

private:
  TZahlfeldpruefung m_pruefung;
};

class TZahlfeld : public QDoubleSpinBox {
  Q_OBJECT
public:
  explicit TZahlfeld(QWidget *eltern = nullptr);

  // A stored value: shown rounded to the field's decimals, and given back whole by wert() while
  // the field still shows it (a third of an hour stays a third, not 0.33).
  void setWert(double wert);
  double wert() const;

protected:
  QValidator::State validate(QString &text, int &pos) const override;
  void focusOutEvent(QFocusEvent *ereignis) override;
  void keyPressEvent(QKeyEvent *ereignis) override;

private:
  TZahlfeldpruefung m_pruefung;
  double m_gesetzt = 0;
  double m_gezeigt = 0;
};

// The same check for a text field that holds a number (a column that may stay empty):
// istZahl tells whether a text is one. Leaving the field with a text that is none shows the
// message and the field goes back to the text it held before the typing began.
void Zahlpruefungeinrichten(QLineEdit *feld, std::function<bool(const QString &text)> istZahl);
