#pragma once
#include "platform/Datensatz.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QAction;
class QDateEdit;
class QMenu;
class QToolButton;
class TPlaner;
class TStatusleiste;
struct TPlanerlage;

// "div. Aktivitäten": the activities of a day or a week on the planner.
class Taktivitaetsplanung : public QDialog {
  Q_OBJECT
public:
  explicit Taktivitaetsplanung(QWidget *eltern = nullptr);

  bool wochenmodus() const;
  void wochenmodusSetzen(bool woche);
  // Loads the activities of the shown day or week and rebuilds the planner.
  void Aktivitaetenabfragen(const QDate &datum);
  // New activity from absolute quarter hours b (first cell) to e (cell after the last), in the
  // selected position; opens the editor. The key of the new row (0 when nothing was created).
  int Aktivitaetanlegen(int b, int e);
  void Aktivitaetloeschen();
  void oeffnen(int aktivitaet);
  // Moves or resizes an activity to the item's new place; false (the item springs back) without
  // the right or when the write failed.
  bool verschieben(int aktivitaet, const TPlanerlage &neu);

  int Aktivitaetauswahlzaehler = 0;
  QList<TDatensatz> Aktivitaeten;

  TPlaner *Plan = nullptr;
  QDateEdit *Dateedit1 = nullptr;
  QToolButton *closebutton = nullptr;
  QToolButton *ToolButton3 = nullptr;  // new activity
  QToolButton *deletebutton = nullptr;
  QToolButton *tagesbutton = nullptr;
  QToolButton *wochenbutton = nullptr;
  QToolButton *minustagbutton = nullptr;
  QToolButton *plustagbutton = nullptr;
  QAction *passendzoomen1 = nullptr;  // "&Ansicht" → "passend zoomen"
  QAction *ber1 = nullptr;            // "?" → "&über"
  TStatusleiste *StatusBar = nullptr; // panel 0: the clock

private:
  void Aktivitaetenplanaufbauen();
  QList<QDate> tage() const;
};
