#pragma once
#include <QObject>
#include <QHash>

class QPoint;

class QToolButton;
class TFuehrungen;
class TTMSFalkonGrid;

// Individual visitors of a tour (page "Einzelbesucher"): each books a number of places; the
// list shows their addresses, lets the user change the places, confirm a request, delete a
// visitor, print the list and export it. Also the age structure of the tour.
class TFuehrungBesucher : public QObject {
  Q_OBJECT
public:
  explicit TFuehrungBesucher(TFuehrungen &form);

  enum Spalte {
    SpalteZaehler = 0, SpalteGruppe, SpalteName, SpalteAdresse, SpalteTelefon, SpaltePlaetze, SpalteAngelegtam, SpalteAngelegtvon,
    SpalteBestaetigt, SpalteAnfrage, SpalteMail, Spaltenanzahl
  };

  TTMSFalkonGrid *besuchergrid;
  QToolButton *SpeedButton25;  // "neuen Einzelbesucher hinzufügen"
  QToolButton *SpeedButton24;  // "gewählten Einzelbesucher löschen"
  QToolButton *SpeedButton26;  // "Liste drucken"
  QToolButton *SpeedButton27;  // "exportieren"

  void Einzelbesucherlistefuellen();
  // The age structure was chosen by the user.
  void AltersstrukturChange();
  // The places typed into a row (letters give 1).
  void Plaetzegeaendert(int zeile);
  // The confirmation box of a row.
  void Bestaetigunggeaendert(int zeile, bool an);
  void Besucherloeschen(int zeile);
  // "neuen Einzelbesucher hinzufügen": an address picked from the address list books one place.
  void Besucherhinzufuegen();
  // Column 9: the mail templates for groups as a menu at the cell; the chosen one goes to the
  // row's visitor (Besuchermailsenden).
  void Mailmenue(int zeile, const QPoint &ort);
  // The template filled for the tour with the visitor's address, sent to its e-mail address.
  // False when nothing went out.
  bool Besuchermailsenden(int zeile, int vorlage);
  void Listedrucken();
  // Opens the visitor's address in the address editor (when there is one).
  void Adresseoeffnen(int zeile);
  int besucherInZeile(int zeile) const;

private:
  // After this page's own write of a visitor's row: its state as written, for a later delete.
  void standMerken(int besucher);
  TFuehrungen &f;
  QHash<int, QVariant> m_staende;  // visitor row → its state as the grid read it
  void Einzelbesucherlesen();  // the read itself
};
