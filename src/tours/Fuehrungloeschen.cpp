/*
 * Builds the delete order for tours and turns its outcome into one result and one message.
 * Fuehrungsloeschauftrag fills the order with the table, the rows and the wieJetzt flag, and hooks
 * Raumbuchungenmitnehmen in as davor. That step collects the tour's main booking and its linked
 * bookings and deletes those that no other tour names. Fuehrungloeschen and Fuehrungzuruecknehmen
 * wrap one tour in such an order, run Zeilenloeschen and reduce its result through einzeln.
 * Fuehrungloeschenmeldung turns that result into text.
 */
#include "Fuehrungloeschen.h"
#include "Raumbelegungskopien.h"

#include "core/Zeilenstand.h"
#include "platform/Gesperrtlesen.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

// Ok and Geloescht give no text. Konflikt gives the reason for the kept booking when one was
// passed, else the table's conflict text. Fehler falls through to the failed-query text.
QString Fuehrungloeschenmeldung(TSchreibergebnis ergebnis, const QString &grund) {
  switch (ergebnis) {
  case TSchreibergebnis::Ok:
  case TSchreibergebnis::Geloescht:
    return {};
  case TSchreibergebnis::Konflikt:
    return grund.isEmpty() ? TTabelle::meldungKonflikt() : grund;
  case TSchreibergebnis::Fehler:
    break;
  }
  return Meldungen::fehlerhafteAbfrage();
}

namespace {

// The tour's room bookings that no other tour uses go with it, as they are now: the tour's own
// check took them as the view read them.
TSchreibergebnis Raumbuchungenmitnehmen(TVerbindung &v, const TGezeigteZeile &tour, QString *) {
  const int fuehrung = tour.schluessel;
  QList<int> raeume;
  QSqlQuery q = v.neueAbfrage();
  // The UNION merges the main booking with the linked ones and drops duplicates, so a booking
  // named both ways is checked and deleted only once.
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = ? AND raumbelegungszaehler > 0 "
                                   "UNION SELECT raumbuchung FROM fuehrungenraeume WHERE fuehrung = ? AND raumbuchung > 0"),
                    {fuehrung, fuehrung}))
    return TSchreibergebnis::Fehler;
  while (q.next())
    raeume << q.value(0).toInt();
  QList<int> frei;
  for (int raum : std::as_const(raeume)) {
    // A booking another tour still names stays.
    QSet<int> benutzt;
    // Both reads fill one set, so a tour found by either read keeps the booking. If either read
    // fails, the whole delete stops with Fehler.
    if (!Gesperrtlesen(v, QStringLiteral("SELECT zaehler FROM fuehrungen WHERE raumbelegungszaehler = ? AND zaehler <> ?"), {raum, fuehrung},
                       benutzt) ||
        !Gesperrtlesen(v, QStringLiteral("SELECT fuehrung FROM fuehrungenraeume WHERE raumbuchung = ? AND fuehrung <> ?"), {raum, fuehrung},
                       benutzt))
      return TSchreibergebnis::Fehler;
    if (benutzt.isEmpty())
      frei << raum;
  }
  if (!frei.isEmpty() && !Zeilenloeschenwiejetzt(v, QStringLiteral("raumbelegungen"), frei).ok)
    return TSchreibergebnis::Fehler;
  return TSchreibergebnis::Ok;
}

}  // namespace

TLoeschauftrag Fuehrungsloeschauftrag(const QList<TGezeigteZeile> &touren, bool wieJetzt) {
  TLoeschauftrag a;
  a.tabelle = QStringLiteral("fuehrungen");
  a.zeilen = touren;
  a.wieJetzt = wieJetzt;
  a.davor = Raumbuchungenmitnehmen;
  return a;
}

namespace {
// Reduces the result to a single tour. ok false gives Fehler. A row in geloescht gives Ok. A row
// only in weg gives Geloescht. Otherwise the tour was kept and the result is Konflikt, with the
// behalten reasons joined by '\r' into *grund when a target is given.
TSchreibergebnis einzeln(const TLoeschergebnis &e, QString *grund) {
  if (!e.ok)
    return TSchreibergebnis::Fehler;
  if (!e.geloescht.isEmpty())
    return TSchreibergebnis::Ok;
  if (!e.weg.isEmpty())
    return TSchreibergebnis::Geloescht;
  if (grund && !e.behalten.isEmpty())
    *grund = e.behalten.join(QLatin1Char('\r'));
  return TSchreibergebnis::Konflikt;
}
}  // namespace

// A key of zero or below names no stored tour, so it counts as already gone and the database is
// not touched.
TSchreibergebnis Fuehrungloeschen(TVerbindung &v, int fuehrung, const QVariant &stand, QString *grund) {
  if (fuehrung <= 0)
    return TSchreibergebnis::Geloescht;
  return einzeln(Zeilenloeschen(v, Fuehrungsloeschauftrag({TGezeigteZeile{fuehrung, stand, {}}})), grund);
}

TSchreibergebnis Fuehrungzuruecknehmen(TVerbindung &v, int fuehrung) {
  if (fuehrung <= 0)
    return TSchreibergebnis::Geloescht;
  // An empty state together with wieJetzt true deletes the tour as it is now, with no state
  // compared.
  return einzeln(Zeilenloeschen(v, Fuehrungsloeschauftrag({TGezeigteZeile{fuehrung, {}, {}}}, true)), nullptr);
}
