#pragma once
#include "platform/Bedingung.h"
#include "platform/Listenfenster.h"

#include <QDate>
#include <QList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class TTMSDBFalkonGrid;

// "Raumplanungsliste": the room bookings of a period from the data module's room booking
// query, filtered by organiser, room and on-site contact; editing, deleting (one booking, its
// series, every listed booking), prints, Excel, a filter and saved views.
class TRaumplanungsliste : public TListenfenster {
  Q_OBJECT
public:
  explicit TRaumplanungsliste(QWidget *eltern = nullptr);
  ~TRaumplanungsliste() override;

  bool sqlausfuehren = false;  // the query is read only while set
  QList<int> Gruppenzaehlers;
  QList<int> RaeumeZaehlerListe;
  QList<int> Ansprechpartnerzaehler;
  QString sortierung = QStringLiteral("von");

  TTMSDBFalkonGrid *Grid;
  QComboBox *Zeitraum;
  QDateEdit *Dateedit1, *Dateedit2;
  QCheckBox *gruppenenabled, *themaenabled, *guideenabled, *Nichtverfuegbarbox;
  QComboBox *Gruppennamebox, *raumbox, *Ansprechpartner;
  QLabel *Gruppenansprechpartnerlabel, *Gruppentelefonlabel, *Abteilunglabel, *Empfaengertelefonlabel, *Filterpanel;
  QToolButton *Excelknopf, *Bearbeitenknopf, *Loeschenknopf, *Detaildruckknopf, *Detailvorschauknopf, *Filternknopf,
      *Filterausknopf, *Alleloeschenknopf;

  void Raumbelegungenanzeigen(const QDate &beginn, const QDate &ende);
  // Reads again with the dates of the pickers.
  void aktualisieren();
  void Zeitraumgewaehlt();
  int gewaehlteBuchung() const;
  void bearbeiten();
  void loeschen();
  void alleLoeschen();
  void filtern();
  void filterAus();
  // "Detailliste": every listed booking with its details.
  void detaillisteDrucken(bool vorschau);

protected:
  void closeEvent(QCloseEvent *ereignis) override;

private:
  void filterboxenAnzeigen();
  void knoepfeAnzeigen();
  TBedingung m_filter;
};

// The room planner's "Liste": the list for one day.
void Raumplanungslisteanzeigen(QWidget *eltern, const QDate &tag);
