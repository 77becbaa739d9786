#pragma once
#include "platform/Bedingung.h"
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"

#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDatumsfeld;
class TTMSDBFalkonGrid;

// "Räume": the rooms that can be booked, ordered by number, and the editor "gewählter Raum"
// of the room current in the list with its origins. The editor keeps the row read and saves
// only the columns changed, while the row still holds what was read.
class Traeume : public TListenfenster {
  Q_OBJECT
public:
  explicit Traeume(QWidget *eltern = nullptr);

  QString sortierung;
  bool formgeloescht = false;
  QStringList HerkunftstrList;

  TTMSDBFalkonGrid *Grid;
  QGroupBox *Editor;  // "gewählter Raum"
  QLineEdit *Bezeichnungedit, *Nummeredit, *Ansprechpartneredit, *Stockwerkedit;
  QPlainTextEdit *Bemerkungenmemo;
  QPushButton *Farbebutton;
  TDatumsfeld *Nichtvonfeld, *Nichtbisfeld;
  QListWidget *HerkunftListBox;
  QLabel *Nummerlabel;
  QToolButton *Loeschenknopf, *Hinzufuegenknopf, *Suchenknopf, *Filternknopf, *Filterausknopf;

  // Reads the rooms again (with the filter), staying on the room shown.
  void lesen();
  bool raumZeigen(int raum);
  int aktuellerRaum() const { return m_raumnr; }
  const TDatensatz &raum() const { return m_raum; }
  // Saves what changed in the editor; false when the save failed (reported) or the right is missing.
  bool speichern();

  void hinzufuegen();
  void loeschen();
  void filtern();
  void filterAus();
  void schnellsuche();
  void farbeWaehlen();
  void herkunftGeklickt();
  // Leaving "Nummer:": an empty number is refused with the message.
  bool nummerPruefen();

  // The colour dialog (tests answer it): the chosen Windows colour, or -1 when cancelled.
  static std::function<int(QWidget *eltern, int farbe)> Farbdialog;

protected:
  void closeEvent(QCloseEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
  void zeileGeaendert();
  void raumLaden(int raum);
  void raumAnzeigen();
  void felderUebernehmen();
  // The list's row of the room shows what the editor holds.
  void vorschauen();
  TDatensatz m_raum;
  TDatensatz m_vorher;
  int m_raumnr = 0;
  TBedingung m_filter;
  bool m_laden = false;
};

// The main menu's "&Räume".
void Raeumeanzeigen(QWidget *eltern);
