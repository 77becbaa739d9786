#pragma once
#include "core/Zeilenloeschen.h"
#include "platform/Bedingung.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

class TVerbindung;

// Copies of room bookings and series of them. A series is the set of bookings whose
// serienzaehler holds the key of the series' first booking.

// Copies a booking into a new one (period from von/bis, an invalid value keeps the source's) or,
// with aufvorhandene, onto the booking ziel (which keeps its period, creator and creation time).
// With serie both carry the source's key as serienzaehler. Devices and technical orders are not
// copied. The key of the booking written; -1 when the source or the target is not found or a
// write failed (reported). Nothing is written unless everything is.
int Raumbelegungkopieren(TVerbindung &verbindung, int quelle, bool serie, bool aufvorhandene, const QDateTime &von,
                         const QDateTime &bis, int ziel, int benutzernr);
// The same with the logged-in user of Konfig.
int Raumbelegungkopieren(TVerbindung &verbindung, int quelle, bool serie, bool aufvorhandene, const QDateTime &von,
                         const QDateTime &bis, int ziel);

// The same without a message, for callers that run it inside their own transaction:
// -1 when the source or target is not found, -2 when a write failed (meldung, when given, gets
// what to tell the user).
int RaumbelegungkopierenohneMeldung(TVerbindung &verbindung, int quelle, bool serie, bool aufvorhandene, const QDateTime &von,
                                    const QDateTime &bis, int ziel, int benutzernr, QString *meldung = nullptr);

// Asks whether the whole series should follow the changed booking; on "&Ja" every booking of the
// series (the source included) gets the source's values and keeps its own period, all in one
// transaction. False only when a write failed (reported).
bool Raumserieaendern(TVerbindung &verbindung, int quelle, int serienzaehler);

// Removes the main room booking of a tour (with its link rows and devices); every tour that names
// it forgets it. Only while the tour's bookings hold what fuehrungsstand read of them (the tour's
// state, Zeilenstandfeld): a booking changed at another workstation meanwhile stays, and
// *behalten names it for the caller to tell. False when the tour is gone or a write failed
// (reported).
bool Fuehrungsraumbuchungloeschen(TVerbindung &verbindung, int fuehrung, const QVariant &fuehrungsstand, QString *behalten = nullptr);
// Removes one room booking of a tour with its link rows and devices, all in one transaction; every
// tour that names it forgets it. Only while the booking holds stand, its state as the tour form
// read it (Zeilenstandfeld): one changed at another workstation stays, and the user is told. One
// gone already is what was wanted. Both need the tour write right ("Sie haben keine
// Schreibrechte."). False when the tour is gone, the booking changed, or a write failed (reported).
bool Raumbuchungloeschen(TVerbindung &verbindung, int fuehrung, int raumbuchung, const QVariant &stand);

// Deletes room bookings as a view read them (Zeilenloeschen): with the rows that exist only for
// them (their devices, technical orders and tour links); every tour that names one forgets it.
TLoeschergebnis Raumbelegungenloeschen(TVerbindung &verbindung, const QList<TGezeigteZeile> &buchungen);
// The bookings of a series (none for serienzaehler <= 0), each as it is read now: to be
// deleted only while it still holds that.
QList<TGezeigteZeile> Raumbelegungsserie(TVerbindung &verbindung, int serienzaehler);
// The bookings a delete kept because another workstation changed them, named as the view showed
// them and, where the stored start differs, with it (", jetzt am 07.05.2024, 13:00").
void Raumbelegungenjetztnennen(TVerbindung &verbindung, QList<TGezeigteZeile> &buchungen);

// --- Room planner for a tour ---------------------------------------------------------------

// What the tour form hands the room planner when it books a room for a tour.
struct TRaumplanungsauftrag {
  int Gruppennr = -1;  // > 0: the tour's group
  QString Gruppenname;
  QString Ansprechpnr;
  QString Teilnehmer;
  QString Zahlungsart;
  QDateTime von, bis;
  int Herkunft = -1;  // below 0: the logged-in user's origin
  QString Thema;
  QString ArtderVeranstaltung;
};
// The room planner belongs to the resources module, which registers it here. It answers the
// key of the booking the user created (-1 for none). Until then Raumplanungoeffnen answers -1
// and the tour form keeps "neue Raumbelegung" disabled.
using TRaumplanungsfenster = std::function<int(QWidget *eltern, const TRaumplanungsauftrag &auftrag)>;
void Raumplanungsfenstersetzen(TRaumplanungsfenster fenster);
bool Raumplanungverfuegbar();
int Raumplanungoeffnen(QWidget *eltern, const TRaumplanungsauftrag &auftrag);

// Makes the booking the tour's main room booking and links it through fuehrungenraeume, in one
// transaction. False when the tour or the booking is gone or a write failed (not reported):
// *meldung then says what to tell the user (the row gone, or "Fehlerhafte SQL-Abfrage.").
bool Fuehrungsraumbuchungverknuepfen(TVerbindung &verbindung, int fuehrung, int buchung, QString *meldung = nullptr);
