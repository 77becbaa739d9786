#pragma once
#include <QDate>
#include <QDateEdit>

#include <optional>

// A date field that may stay empty (shown blank; Delete empties it). A date is typed as users
// type it, "31.12.2026", "1.6.26" or "24.12" (this year), and stays in sight as typed; Tab leaves
// the field. A text that is no date is refused when the field is left, Escape pressed or its
// window closed: "Bitte geben Sie ein gültiges Datum ein." and the field goes back to the date
// it held. The calendar of an empty field opens at today.
class TDatumsfeld : public QDateEdit {
  Q_OBJECT
public:
  explicit TDatumsfeld(QWidget *eltern = nullptr);
  // An invalid date empties the field.
  void setDatum(const QDate &datum);
  // Invalid when the field is empty. While the user types: the date the text reads as, else
  // the date the field held when typing began.
  QDate datum() const;
  bool leer() const { return !datum().isValid(); }

protected:
  QValidator::State validate(QString &text, int &pos) const override;
  void fixup(QString &text) const override;
  QDateTime dateTimeFromText(const QString &text) const override;
  void keyPressEvent(QKeyEvent *ereignis) override;
  void focusInEvent(QFocusEvent *ereignis) override;
  void focusOutEvent(QFocusEvent *ereignis) override;
  void mousePressEvent(QMouseEvent *ereignis) override;
  void showEvent(QShowEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;
  bool focusNextPrevChild(bool next) override;

private:
  // The date a typed text stands for (an invalid one for an empty text); nullopt for no date.
  std::optional<QDate> gelesen(const QString &text) const;
  // The user begins (an) or ends typing a date as text.
  void tippen(bool an);
  // Leaving the field after typing: a text that is no date is refused.
  void verlassen();
  QDate m_anfang;
  bool m_tippt = false;
};
