#include "Fuehrungloeschen.h"
#include "Raumbelegungskopien.h"

#include "core/Eintragschreiben.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Zeilenstand.h"
#include "platform/Gesperrtlesen.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

namespace {
bool loeschenWo(TVerbindung &v, const char *sql, const QVariantList &werte) { return v.aendern(QLatin1String(sql), werte) >= 0; }
}  // namespace

QString Fuehrungloeschenmeldung(TSchreibergebnis ergebnis) {
  switch (ergebnis) {
  case TSchreibergebnis::Ok:
    return {};
  case TSchreibergebnis::Konflikt:
    return TTabelle::meldungKonflikt();
  case TSchreibergebnis::Geloescht:
    return TTabelle::meldungGeloescht();
  case TSchreibergebnis::Fehler:
    break;
  }
  return QStringLiteral("Fehlerhafte SQL-Abfrage.");
}

TSchreibergebnis Fuehrungloeschen(TVerbindung &v, int fuehrung, const TBedingung &nochGueltig) {
  if (fuehrung <= 0)
    return TSchreibergebnis::Geloescht;
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return TSchreibergebnis::Fehler;

  // The row lock keeps another workstation from changing the tour until it is gone. A tour gone
  // or changed writes nothing: a caller's transaction goes on with the other tours.
  const TSchreibergebnis gelesen = Wiegezeigtsperren(v, TStandtabelle::Fuehrungen, fuehrung, nochGueltig);
  if (gelesen == TSchreibergebnis::Fehler)
    return gelesen;
  if (gelesen != TSchreibergebnis::Ok)
    return transaktion.bestaetigen() ? gelesen : TSchreibergebnis::Fehler;

  // The tour's room bookings: the main one and the linked ones.
  QList<int> raeume;
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = ? AND raumbelegungszaehler > 0 "
                                   "UNION SELECT raumbuchung FROM fuehrungenraeume WHERE fuehrung = ? AND raumbuchung > 0"),
                    {fuehrung, fuehrung}))
    return TSchreibergebnis::Fehler;
  while (q.next())
    raeume << q.value(0).toInt();

  const QVariantList f{fuehrung};
  bool ok = loeschenWo(v, "DELETE FROM guidefuehrungen WHERE fuehrung = ?", f) &&
            loeschenWo(v, "DELETE FROM guideanfragenabsagen WHERE fuehrung = ?", f) &&
            loeschenWo(v, "DELETE FROM interesseanfuehrung WHERE fuehrung = ?", f) &&
            loeschenWo(v, "DELETE FROM fuehrungeneinzelbesucher WHERE fuehrung = ?", f) &&
            loeschenWo(v, "DELETE FROM herkunftzuordnung WHERE fuehrung = ?", f) &&
            loeschenWo(v, "DELETE FROM fuehrungenraeume WHERE fuehrung = ?", f);
  for (int i = 0; ok && i < raeume.size(); ++i) {
    // A booking another tour still names stays.
    QSet<int> benutzt;
    ok = Gesperrtlesen(v, QStringLiteral("SELECT zaehler FROM fuehrungen WHERE raumbelegungszaehler = ? AND zaehler <> ?"),
                       {raeume[i], fuehrung}, benutzt) &&
         Gesperrtlesen(v, QStringLiteral("SELECT fuehrung FROM fuehrungenraeume WHERE raumbuchung = ?"), {raeume[i]}, benutzt);
    if (ok && benutzt.isEmpty())
      ok = Raumbelegungenloeschen(v, {raeume[i]});
  }
  ok = ok && v.aendern(QStringLiteral("DELETE FROM fuehrungen WHERE zaehler = ?"), f) == 1;
  return ok && transaktion.bestaetigen() ? TSchreibergebnis::Ok : TSchreibergebnis::Fehler;
}
