#pragma once
#include "platform/Listenfenster.h"
#include "platform/Zeilenhalter.h"

#include <QDate>
#include <QList>
#include <functional>

class QComboBox;
class QDateEdit;
class QToolButton;
class TTMSFalkonGrid;

// The days in von..bis on which the birthday of someone born on geburtsdatum
// falls, one per year of the period (a period across New Year looks at both
// years). 29 February falls on 28 February in a year without it. Days up to
// the birth itself are no birthdays.
QList<QDate> Geburtstagsfaelligkeiten(const QDate &geburtsdatum, const QDate &von, const QDate &bis);

// The reminder rows due from von to bis, each with the columns of the list (kind letter,
// due date, address key, text, empty, creator), unsorted. *ok false when the query failed.
QList<QStringList> Erinnerungszeilen(const QDate &von, const QDate &bis, bool *ok);

// The reminder list "aktuelle Erinnerungen": birthdays of addresses whose box
// for birthday reminders is ticked, in a period ("nächsten 3 Tage" at creation).
class TErinnerungen : public TListenfenster {
  Q_OBJECT
public:
  explicit TErinnerungen(QWidget *eltern = nullptr);

  // Reminder rows added since the window was created.
  int anzahl = 0;

  TTMSFalkonGrid *Grid = nullptr;
  QComboBox *Zeitraumbox = nullptr;
  QDateEdit *Vonedit = nullptr;
  QDateEdit *Bisedit = nullptr;
  QToolButton *Bearbeitenknopf = nullptr;

  // Grid columns.
  enum { SpalteKennung = 0, SpalteFaelligkeit, SpalteNummer, SpalteArt, SpalteText, SpalteAngelegtvon, Spaltenanzahl };

  // Fills the list with the reminders due from von to bis.
  void fuellen(const QDate &von, const QDate &bis);
  // Applies the chosen period and fills the list.
  void Zeitraumanwenden();
  // Sorts the data rows ascending by a column (dates as dates); the current row stays.
  void sortieren(int spalte);
  // "bearbeiten": opens the address of the selected row.
  void bearbeiten();
  // "&Drucken": printer dialog, then the grid's list.
  void drucken();

  // The address editor belongs to the addresses module, which registers it here;
  // without it "bearbeiten" stays disabled.

private:
  void sortiert(int spalte);
  QVariant m_zeitraum;  // of the reminders listed
  TZeilenhalter::Schluessel zeilenschluessel() const;
};

// What the main menu does at its activation: counts the reminders of the list's first
// period and shows the list when some are due (it is built only then); answers their number.
int Erinnerungenpruefen(QWidget *menue);
// The menu's blinking button: a fresh list, shown modally.
void Erinnerungenanzeigen(QWidget *menue);
