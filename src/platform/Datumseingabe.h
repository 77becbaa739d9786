#pragma once
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QString>
#include <QTime>

#include <optional>

class QComboBox;

// Reads a date typed as "d.m.yyyy" (day and month with one or two digits; a year
// of one or two digits lies within 50 years of today). nullopt when it is no date.
std::optional<QDate> Datumtextlesen(const QString &text);
// A text with exactly one "." gets "." and the current year appended in place
// ("24.12" becomes "24.12.2026").
void Datumtextjahrergaenzen(QString &text);
// Reads a typed time "h", "h:mm" or "h:mm:ss" (hours 0..23, blanks around it
// ignored); nullopt when it is no time of day.
std::optional<QTime> Uhrzeittextlesen(const QString &text);

// Marks a way out that only throws away what a date field of its window holds while typed: a
// button ("Abbrechen") whose click stores nothing, or a window whose Escape and close (its title
// bar's button, its "schließen") store nothing. A window not marked counts as storing on Escape
// and close: a refused text keeps it open.
void Verwerfendmarkieren(QWidget *weg);
bool Verwerfend(const QWidget *weg);

// Whether a text that gets the focus for this reason is selected whole, so that what is typed
// replaces it: the focus from the keyboard, at its window's opening or back from a message. Not
// from a click (the text takes the cursor where it was clicked), not back from a popup, and not
// while a text being typed waits (the window was left meanwhile): it stays as it is. One rule for
// the date fields and the time boxes.
bool Ganzauswaehlen(Qt::FocusReason grund, bool tipptGerade);

// A time box (an editable combo box of times) is typed as a date field is (see TDatumstextfeld):
// what is typed is judged when typing ends, by whatever ends it (the box left, Enter, Escape, the
// window's close, or another control of its window turned to, also one that takes no focus, a
// menu or a shortcut). A text that is no time of day ("h", "h:mm", "h:mm:ss"; empty is none) is
// refused with "Bitte geben Sie eine gültige Uhrzeit ein!": the box shows the text it showed
// before, and the window is held (Eingabeabgelehnt). A time the box takes is handed to the
// window's own handlers (its line edit's editingFinished), which may refuse it in their turn. The
// box's whole text is selected as the focus arrives (Ganzauswaehlen): typed into is what the user
// typed since the box got the focus and the program has not replaced since. Set up once per box.
void Zeitboxeinrichten(QComboBox *box);

// A refused text holds its window. Whatever the user did in it that ended the field's typing
// stops after the one message: the press under way with its release, a double click and a context
// menu that follow it, a shortcut, Enter; the focus goes back to the refused field, the window
// stays as it was, and nothing is added, opened or stored. A new press afterwards acts. The date
// fields and the time boxes refuse through here; a window that refuses what a field gives as it
// is finished (an end before the start, a time the clocks skip on its day) calls it too, once the
// field shows its value again, and before its message. Every action of a window is so covered
// without being listed: the fields judge what is typed before any other control acts.
void Eingabeabgelehnt(QWidget *feld);
// How many texts and values were refused so far: whoever hands on the end of a typing compares
// it before and after, to learn whether the window refused what it got.
int Ablehnungen();

// How the program's date fields are typed, for a date field (Basis QDateEdit) and a date-and-time
// field (QDateTimeEdit) alike. A value is typed as into a text field: one click selects the
// number under the pointer, so "18" typed over the day gives day 18 of the month shown; the
// focus from the keyboard, at the window's opening or back from a message, and Ctrl+A select the
// whole value. What is typed stays in sight and is taken only when
// typing ends: the field is left, Enter or Escape is pressed or its window closes, so a value half
// typed is never taken. A text that is no value is refused then with its message, and the field
// keeps its value and takes the focus back. The arrow keys step the part of the value the cursor
// is in, as before.
// Whatever else of the window the user turns to while typing ends it first, as leaving the field
// does: a press on another of its controls (also one that takes no focus, as a ribbon button, a
// menu, a tick in a grid) or a shortcut of the window. A text refused, or a value the window
// refuses as the field tells it has finished, holds the window (Eingabeabgelehnt): that press or
// shortcut does not act. A window that is hidden or torn down while a text is typed takes nothing
// of it.
// A text refused stops every way out that acts on it: Enter (the window's default action), a
// click, a shortcut, and Escape and the window's close, which store in a window not marked
// otherwise. The window stays open and the field keeps its value. A way out that only throws
// away (see Verwerfendmarkieren) closes at once: what is typed goes unjudged and unsaid.
// A field with a special value text may be empty: it shows that text for its minimum date, an
// empty text stands for it and Delete empties the field.
template <class Basis>
class TDatumstextfeld : public Basis {
public:
  explicit TDatumstextfeld(QWidget *eltern);

protected:
  // The value a typed text stands for; nullopt for none, and then the message that refuses it.
  virtual std::optional<QDateTime> wertLesen(const QString &text, QString &meldung) const = 0;
  // True from the first key typed until typing ends.
  bool tipptGerade() const { return m_tippt; }
  bool leerMoeglich() const { return !this->specialValueText().isEmpty(); }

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
  // The user begins (an) or ends typing a value as text.
  void tippen(bool an);
  // Typing ends: a value is taken (true), a text that is no value refused (false).
  bool verlassen();
  // Typing ends on a way out that throws it away: the field shows its value again, unsaid.
  void verwerfen();
  // Typing ends because the user turned to another control of the window: as when the field is
  // left, then the field tells it has finished. False when the text was refused.
  bool beenden();
  // A click selects the number under the pointer.
  void zahlWaehlen();
  bool m_tippt = false;
  // Watches the application while the user types (installed only then).
  QObject *m_waechter = nullptr;
};

extern template class TDatumstextfeld<QDateEdit>;
extern template class TDatumstextfeld<QDateTimeEdit>;

// The date field of every window ("dd.MM.yyyy"): "31.12.2026", "1.6.26", "24.12" for this year.
// A text that is no date: "Bitte geben Sie ein gültiges Datum ein.".
class TDatumseingabe : public TDatumstextfeld<QDateEdit> {
  Q_OBJECT
public:
  explicit TDatumseingabe(QWidget *eltern = nullptr);
  explicit TDatumseingabe(const QDate &datum, QWidget *eltern = nullptr);

protected:
  // The date a typed text stands for (the minimum for an empty text in a field that may be
  // empty); nullopt for no date.
  std::optional<QDate> gelesen(const QString &text) const;
  std::optional<QDateTime> wertLesen(const QString &text, QString &meldung) const override;
};

// The date-and-time field of every window ("dd.MM.yyyy hh:mm"): the date as in a date field, a
// blank and the time ("31.12.2026 14:30", "24.12 9:15"). A text whose date is none is refused with
// "Bitte geben Sie ein gültiges Datum ein.", one whose time is none or missing with
// "Bitte geben Sie eine gültige Uhrzeit ein!".
class TDatumzeiteingabe : public TDatumstextfeld<QDateTimeEdit> {
  Q_OBJECT
public:
  explicit TDatumzeiteingabe(QWidget *eltern = nullptr);

protected:
  std::optional<QDateTime> wertLesen(const QString &text, QString &meldung) const override;
};
