#pragma once
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <QStringList>

#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class TPlaner;
class Tmschecklistbox;
struct TPlanerlage;

// "Raumplanung": the room bookings of one day on the planner, one column per room. New
// bookings from selected cells, opening, moving across rooms, resizing, copying, deleting and
// rebooking. Opened for a tour it takes the tour's data into new bookings and hands the key of
// the booking made back in Fuehrung_Raumbelegungszaehler.
class TRaumplanung : public TListenfenster {
  Q_OBJECT
public:
  explicit TRaumplanung(QWidget *eltern = nullptr);
  ~TRaumplanung() override;

  // The tour for which a room is booked (set by the tour form before showing).
  int Fuehrung_Gruppennr = -1;
  int Fuehrung_Herkunft = -1;  // below 0: the logged-in user's origin
  QString Fuehrung_Ansprechpnr, Fuehrung_Teilnehmer, Fuehrung_Zahlungsart, Fuehrung_Thema, Fuehrung_Gruppenname,
      Fuehrung_ArtderVeranstaltung;
  QDateTime Fuehrung_von, Fuehrung_bis;
  int Fuehrung_Raumbelegungszaehler = -1;  // result: the booking created here
  QStringList Raeumezaehlerliste;           // room key of each column
  int Auswahlzaehler = -1;                  // booking of the selected item

  TPlaner *Planer;
  QDateEdit *Dateedit1;
  QLabel *Label1, *Label2, *Label4, *Tagesbuchungenpanel;
  QListWidget *Herkunftchecklistbox;
  QCheckBox *nichverfuegbareraeumecheckbox;
  QToolButton *AdvGlowButton2, *deletebutton, *ToolButton6, *copybutton, *ToolButton3, *vonlabel, *minustagbutton,
      *plustagbutton, *ToolButton4, *previewbutton, *passendzoomen1, *Tagknopf, *Wocheknopf, *Monatknopf;

  void raumbelegungenanzeigen(const QDate &tag);
  QDate tag() const;
  void Raumpositionenfuellen();
  // Cells counted from midnight; the end is the first cell after the selection.
  void Raumbelegunganlegen(int a, int b, int spalte);
  // "&hinzufügen" and "neue Buchung": a new booking over the selected cells; without any, the
  // user is told and nothing is made.
  void hinzufuegen();
  void Auswahloeffnen();
  void Auswahlkopieren();
  void Auswahlloeschen();
  void Auswahlverschieben();
  // Writes an item's new place (move or resize); false when refused or the write failed.
  bool Lageuebernehmen(const QString &schluessel, const TPlanerlage &neu);
  // "&Drucken" / "&Seitenansicht": the detail sheet of the selected booking.
  void Raumdetailsdrucken(bool preview);

protected:
  void showEvent(QShowEvent *ereignis) override;
  void closeEvent(QCloseEvent *ereignis) override;

private:
  // After a refused write: the columns and the shown day as they are stored now.
  void neuLesen();
  void Raumplanaufbauen();
  void Raumbelegungeintragen(const TDatensatz &zeile);
  void knoepfeAnzeigen();
  void kontextmenue(const QPoint &global, const QString &schluessel);
  std::unique_ptr<Tmschecklistbox> m_herkunft;
  QString m_sortierung;
  QList<int> m_raumfarben;  // farbe of the room of each column
  QHash<int, QVariant> m_staende;  // each booking shown, as the planner read it (its delete goes only as read)
};

// The main menu's "R&aumbelegungen": the planner for today.
void Raumplanunganzeigen(QWidget *eltern);
// Registers the planner with the tour module, so that the tour form can book a room for a tour.
void Raumplanunganmelden();
