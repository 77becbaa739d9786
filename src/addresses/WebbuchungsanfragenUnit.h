#pragma once
#include "platform/Bedingung.h"
#include "platform/Listenfenster.h"

class TTMSDBFalkonGrid;
class TVerbindung;
class QToolButton;

// What the viewer shows: the requests and the offer lines that belong to them.
struct TWebanfragenauswahl {
  TBedingung anfragen;   // over webbuchungsanfrage
  TBedingung angebote;   // over webbuchungsanfrageangebote
};

// The requests of an address (gruppennr > 0) with their offer lines, else those of a tour
// (fuehrungsnr > 0): its own, those its offer lines belong to, and for a part of a split tour
// the first of the other parts (or the tour it was split from) that has any.
TWebanfragenauswahl Webanfragenermitteln(TVerbindung &verbindung, int gruppennr, int fuehrungsnr);

// Whether web booking requests exist for the address (gruppennr > 0), else for the tour
// (fuehrungsnr > 0); false for two keys <= 0.
bool Webanfragenvorhanden(int gruppennr, int fuehrungsnr);
// Shows the viewer modally for the address or the tour.
void Webanfragenanzeigen(int gruppennr, int fuehrungsnr, QWidget *eltern = nullptr);

// "Webbuchungsanfragen": the web booking requests of an address or a tour with their offers.
class TWebbuchungsanfragen : public TListenfenster {
  Q_OBJECT
public:
  explicit TWebbuchungsanfragen(QWidget *eltern = nullptr);

  // Shows the requests and offers of the selection.
  void anzeigen(const TWebanfragenauswahl &auswahl);

  TTMSDBFalkonGrid *Grid;          // the requests
  TTMSDBFalkonGrid *Angebotegrid;  // "dazugehörige Angebote / Module / Optionen / Themen"
  QToolButton *Loeschenknopf;
  QToolButton *Exportknopf;

  // "&löschen": the current request with its offer lines, after the question.
  void loeschen();
  // A double click on an offer cell puts its text on the clipboard.
  void angebotKopieren(int zeile, int spalte);

private:
  void aktualisieren();
  void knoepfeSetzen();
  TWebanfragenauswahl m_auswahl;
};
