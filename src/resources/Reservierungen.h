#pragma once
#include "platform/Listenfenster.h"

#include <QDate>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QToolButton;
class TTMSDBFalkonGrid;

// The list of tours with open reservations "aktuelle Reservierungen": the tours
// whose reservation ends in the chosen period ("aktuelle Woche" at creation),
// shown from the data module's shared query SQLReservierungen. The main menu
// keeps one for the whole run; its indicator reads the same query.
class TReservierung : public TListenfenster {
  Q_OBJECT
public:
  explicit TReservierung(QWidget *eltern = nullptr);

  TTMSDBFalkonGrid *Grid = nullptr;
  QLabel *Herkunftlabel = nullptr;
  QComboBox *Zeitraumbox = nullptr;
  QDateEdit *Vonedit = nullptr;
  QDateEdit *Bisedit = nullptr;
  QToolButton *Oeffnenknopf = nullptr;
  QToolButton *Loeschenknopf = nullptr;

  // Runs the query with the dates of "von:" and "bis:".
  bool abfragen();
  // Applies the chosen period, then runs the query.
  void Zeitraumanwenden();
  // Opens the selected tour in the tour booking form, then reads the list again.
  void oeffnen();
  // Deletes the selected reservation (the tour) after asking, only while the tour holds what
  // the list read; then offers to delete its group.
  void loeschen();
  // Makes the row of the tour the current one; false when the list does not show it.
  bool fuehrungWaehlen(int fuehrung);
  // The selected row of the query (-1 without rows) and the key of its tour (0 without).
  int gewaehlteZeile() const;
  int gewaehlteFuehrung() const;

  // Gruppeloeschen of the address module (offers to delete the tour's group with its own
  // questions). Without it the group stays.
  using TGruppeloeschen = std::function<bool(int gruppennr)>;
  static void Gruppeloeschensetzen(TGruppeloeschen loeschen);

private:
  void knoepfeAktualisieren();
};

// The main menu's use: runs the query of the indicator when it is not open (through the kept
// list when there is one, else alone for the list's first period, "aktuelle Woche"; the list
// is built when it is first shown) and answers the kept list or none; answers the number of
// open reservations; shows the kept list, building it on first use.
TReservierung *Reservierungenvorbereiten(QWidget *menue);
int Reservierungsanzahl();
void Reservierungenanzeigen(QWidget *menue);
