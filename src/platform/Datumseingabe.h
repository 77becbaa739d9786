#pragma once
#include <QDate>
#include <QDateEdit>
#include <QString>

#include <optional>

// Reads a date typed as "d.m.yyyy" (day and month with one or two digits; a year
// of one or two digits lies within 50 years of today). nullopt when it is no date.
std::optional<QDate> Datumtextlesen(const QString &text);
// A text with exactly one "." gets "." and the current year appended in place
// ("24.12" becomes "24.12.2026").
void Datumtextjahrergaenzen(QString &text);

// The date field of every window. A date is typed as into a text field: one click selects the
// number under the pointer, so "18" typed over the day gives day 18 of the month shown; Tab
// into the field or Ctrl+A selects the whole date ("31.12.2026", "1.6.26", "24.12" for this
// year). What is typed stays in sight and is taken only when typing ends: the field is left,
// Enter or Escape is pressed or its window closes, so a date half typed is never taken. A text
// that is no date is refused then: "Bitte geben Sie ein gültiges Datum ein." and the field
// keeps its date. The arrow keys step the part of the date the cursor is in, as before.
// A field with a special value text may be empty: it shows that text for its minimum date, an
// empty text stands for it and Delete empties the field.
class TDatumseingabe : public QDateEdit {
  Q_OBJECT
public:
  explicit TDatumseingabe(QWidget *eltern = nullptr);
  explicit TDatumseingabe(const QDate &datum, QWidget *eltern = nullptr);

protected:
  // The date a typed text stands for (the minimum for an empty text in a field that may be
  // empty); nullopt for no date.
  std::optional<QDate> gelesen(const QString &text) const;
  // True from the first key typed until typing ends.
  bool tipptGerade() const { return m_tippt; }

  QValidator::State validate(QString &text, int &pos) const override;
  void fixup(QString &text) const override;
  QDateTime dateTimeFromText(const QString &text) const override;
  void keyPressEvent(QKeyEvent *ereignis) override;
  void focusInEvent(QFocusEvent *ereignis) override;
  void focusOutEvent(QFocusEvent *ereignis) override;
  void showEvent(QShowEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;
  bool focusNextPrevChild(bool next) override;

private:
  bool leerMoeglich() const { return !specialValueText().isEmpty(); }
  // The user begins (an) or ends typing a date as text.
  void tippen(bool an);
  // Typing ends: a date is taken, a text that is no date refused.
  void verlassen();
  // A click selects the number under the pointer.
  void zahlWaehlen();
  bool m_tippt = false;
};
