#pragma once
#include <QHash>
#include <QObject>
#include <QVariant>

class QToolButton;
class TFuehrungen;
class TTMSFalkonGrid;

// The rooms of a tour: the page "Raumbuchungen" with the tour's room bookings, and the room
// notice of the box "Angebot" with its links "oeffnen" and "loeschen".
class TFuehrungRaeume : public QObject {
  Q_OBJECT
public:
  explicit TFuehrungRaeume(TFuehrungen &form);

  enum Spalte { SpalteUid = 0, SpalteRaumbuchung, SpalteRaum, SpalteNummer, SpalteVon, SpalteBis, Spaltenanzahl };

  TTMSFalkonGrid *RaumGrid;
  QToolButton *Neuraumbutton;     // "neue Raumbuchung hinzufügen"
  QToolButton *Oeffnenbutton;     // "gewählte Raumbuchung öffnen"
  QToolButton *SpeedButton21;     // "gewählte Raumbuchung löschen"

  void Raumbuchungslistefuellen();
  // "neue Raumbelegung": the room planner for the tour; the booking made there becomes the
  // tour's main room booking and is linked to it.
  void Raumbelegunganlegen();
  // Whether this user can book a room for the tour here ("neue Raumbelegung"): the booking is
  // linked to the tour, so it takes the room and the tour write right.
  static bool Raumbelegungerlaubt();
  // The room notice: shown exactly when the tour has a main room booking.
  void Raumhinweisanzeigen();
  // "gewählte Raumbuchung löschen" for a grid row.
  void Raumbuchungloeschen(int zeile);
  // The links of the room notice.
  void Hinweislink(const QString &link);
  // "gewählte Raumbuchung öffnen" for a grid row (also a double click on it).
  void Raumbuchungoeffnen(int zeile);

private:
  // The room booking editor on the booking (when it still exists), then the notice and the list
  // as they are now.
  void Raumbelegungbearbeiten(int buchung);
  TFuehrungen &f;
  QHash<int, QVariant> m_staende;  // each booking of the page, as the page read it
  int m_hauptbuchung = 0;          // the main booking the notice names
  QVariant m_hauptstand;           // and its state as the notice read it
  void Raumbuchungenlesen();  // the read itself
};
