#pragma once
#include <QDoubleSpinBox>
#include <QSpinBox>

// Number fields. What is typed stays visible, letters too: a field that silently dropped the
// "x" of "4x2" would store 42. Leaving the field (Tab, a click elsewhere, Enter) with a text
// that is no number in the field's range shows "Bitte geben Sie eine gültige Zahl ein." and
// the field goes back to its last valid number, so nothing wrong is stored.
class TGanzzahlfeld : public QSpinBox {
  Q_OBJECT
public:
  explicit TGanzzahlfeld(QWidget *eltern = nullptr);

protected:
  QValidator::State validate(QString &text, int &pos) const override;
  void focusOutEvent(QFocusEvent *ereignis) override;
  void keyPressEvent(QKeyEvent *ereignis) override;
};

class TZahlfeld : public QDoubleSpinBox {
  Q_OBJECT
public:
  explicit TZahlfeld(QWidget *eltern = nullptr);

protected:
  QValidator::State validate(QString &text, int &pos) const override;
  void focusOutEvent(QFocusEvent *ereignis) override;
  void keyPressEvent(QKeyEvent *ereignis) override;
};
