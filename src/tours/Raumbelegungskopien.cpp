/*
 * Copies room bookings field by field, makes a whole series follow one booking, removes a tour's
 * room bookings and links a booking to a tour. Raumbelegungschreiben does the copy in a
 * transaction and answers a key, -1 or -2. RaumbelegungkopierenohneMeldung turns -2 into a message
 * text. Raumbelegungkopieren shows that text and folds -2 into -1, and its overload without a user
 * first checks the room write right and takes Konfig's user. Raumserieaendern runs the no-message
 * copy onto each series member inside one outer transaction, and both removals go through
 * Raumbuchungentfernen. A function-local static holds the room planner callback that the resources
 * module registers.
 */
#include "Raumbelegungskopien.h"

#include "core/Eintragschreiben.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Zeilenloeschen.h"
#include "core/Zeilenstand.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

namespace {


// The values a copy takes over (von and bis only into a new booking).
const char *const kWerte[] = {"gruppennr",        "anreise",  "caterer",   "bemerkungen",           "zahlungsart",
                              "teilnehmerzahl",   "artderveranstaltung",   "raumnr", "herkunft", "ansprechpartnervorort",
                              "ansprechpartner",  "ansprechpartnernr",     "preis",  "thema"};

// The copy itself, through the table object raum: the key written, -1 when the source or the
// target is not found, -2 when a write failed (raum says why).
int Raumbelegungschreiben(TVerbindung &v, TTabelle &raum, int quelle, bool serie, bool aufvorhandene, const QDateTime &von,
                          const QDateTime &bis, int ziel, int benutzernr) {
  // A table that cannot be opened counts as a write failure (-2), so the caller gets raum's error
  // text and not "not found".
  if (!raum.oeffnen())
    return -2;
  std::optional<TDatensatz> q = raum.finden(quelle);
  // A missing source with no error recorded on raum is "not found" (-1); a lookup that set an
  // error is -2, so the message comes from raum.
  if (!q)
    return raum.letzterFehler().isEmpty() ? -1 : -2;
  // An address the booking names that was gone already when it was read is not copied.
  if (!Verwaisteverweiseleeren(v, raum.name(), *q))
    return -2;

  // The transaction opens only after the source is read; every return below before bestaetigen
  // leaves it unconfirmed.
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return -2;
  // With serie the source is marked as the series' first booking (serienzaehler = its own key), so
  // the source and the copy share one series key. A negative answer from aendern is a failure.
  if (serie && v.aendern(QStringLiteral("UPDATE raumbelegungen SET serienzaehler = ? WHERE zaehler = ?"), {quelle, quelle}) < 0)
    return -2;

  TDatensatz zeile;
  TDatensatz vorher;
  // For an existing target, vorher keeps the row as read and goes to raum.aendern as the prior
  // state. Period, creator and creation time stay untouched because only letzteaenderung and
  // kWerte are set below.
  if (aufvorhandene) {
    const std::optional<TDatensatz> z = raum.finden(ziel);
    if (!z)
      return raum.letzterFehler().isEmpty() ? -1 : -2;  // rolls back the series key too
    zeile = *z;
    vorher = *z;
  } else {
    zeile = raum.neuerDatensatz();
    // A benutzernr of 0 or below leaves the creator NULL; Raumserieaendern passes 0, but it copies
    // only onto existing rows.
    zeile.setzen(QStringLiteral("angelegtvonnutzernr"), benutzernr > 0 ? QVariant(benutzernr) : QVariant());
    zeile.setzen(QStringLiteral("angelegtam"), Uhr::jetzt());
    // An invalid von or bis takes the source's value, so Raumbelegungkopieren(v, 5, false, false,
    // {}, {}, 0, n) gives the new row booking 5's period.
    zeile.setzen(QStringLiteral("von"), von.isValid() ? QVariant(von) : q->wert(QStringLiteral("von")));
    zeile.setzen(QStringLiteral("bis"), bis.isValid() ? QVariant(bis) : q->wert(QStringLiteral("bis")));
  }
  zeile.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  for (const char *spalte : kWerte)
    zeile.setzen(QLatin1String(spalte), q->wert(QLatin1String(spalte)));
  // A source group number of 0 or below is stored as NULL, which overrides the value the loop
  // above copied.
  if (q->alsSchluessel(QStringLiteral("gruppennr")) <= 0)
    zeile.setzenNull(QStringLiteral("gruppennr"));
  // serienzaehler is not in kWerte, so without serie an existing target keeps its own, and a new
  // row gets none set here.
  if (serie)
    zeile.setzen(QStringLiteral("serienzaehler"), quelle);

  int schluessel;
  if (aufvorhandene) {
    if (!raum.aendern(zeile, &vorher))
      return -2;
    schluessel = ziel;
  } else {
    // einfuegen answers the new key; an invalid QVariant means the insert failed.
    const QVariant neu = raum.einfuegen(zeile);
    if (!neu.isValid())
      return -2;
    schluessel = neu.toInt();
  }
  // The key is returned only after the commit succeeds; a failed commit is -2 like any other write
  // failure.
  if (!transaktion.bestaetigen())
    return -2;
  return schluessel;
}

}  // namespace

int RaumbelegungkopierenohneMeldung(TVerbindung &v, int quelle, bool serie, bool aufvorhandene, const QDateTime &von,
                                    const QDateTime &bis, int ziel, int benutzernr, QString *meldung) {
  // The table object lives here so that after a failure Schreibfehlermeldung can read raum's
  // error.
  TTabelle raum(v, QStringLiteral("raumbelegungen"));
  const int ergebnis = Raumbelegungschreiben(v, raum, quelle, serie, aufvorhandene, von, bis, ziel, benutzernr);
  // Only -2 fills meldung; -1 (not found) leaves it as the caller had it.
  if (ergebnis == -2 && meldung)
    *meldung = Schreibfehlermeldung(raum);
  return ergebnis;
}

int Raumbelegungkopieren(TVerbindung &v, int quelle, bool serie, bool aufvorhandene, const QDateTime &von, const QDateTime &bis,
                         int ziel, int benutzernr) {
  QString meldung;
  const int ergebnis = RaumbelegungkopierenohneMeldung(v, quelle, serie, aufvorhandene, von, bis, ziel, benutzernr, &meldung);
  // A write failure is reported here and folded into -1, so callers of this overload see one
  // failure value.
  if (ergebnis == -2) {
    Meldungen::hinweis(meldung);
    return -1;
  }
  return ergebnis;
}

int Raumbelegungkopieren(TVerbindung &v, int quelle, bool serie, bool aufvorhandene, const QDateTime &von, const QDateTime &bis,
                         int ziel) {
  // Without the room write right the answer is -1, the same value as "not found".
  if (!Schreibrechtpruefen(Konfig.benutzerraeumeschreiben))
    return -1;
  return Raumbelegungkopieren(v, quelle, serie, aufvorhandene, von, bis, ziel, Konfig.Benutzernr);
}

bool Raumserieaendern(TVerbindung &v, int quelle, int serienzaehler) {
  // Without a series key the range would take in every booking outside a series.
  if (serienzaehler <= 0)
    return true;
  if (!Schreibrechtpruefen(Konfig.benutzerraeumeschreiben))
    return false;
  // Answering no changes nothing and returns true, because declining is not a failure.
  if (!Meldungen::frage(QStringLiteral("Diese Raumbelegung ist Teil einer Serie.\rSoll die komplette Serie entsprechend dieser "
                                       "Raumbelegung geändert werden?")))
    return true;
  bool ok = false;
  QString meldung;
  {
    TTransaktion transaktion(v);
    if (transaktion.ok()) {
      ok = true;
      // All series keys are read before any copy is written.
      QList<int> serie;
      QSqlQuery q = v.neueAbfrage();
      ok = v.ausfuehren(q, QStringLiteral("SELECT zaehler FROM raumbelegungen WHERE serienzaehler = ? ORDER BY serienzaehler, zaehler"),
                        {serienzaehler});
      while (ok && q.next())
        serie << q.value(0).toInt();
      for (int ziel : serie) {
        // A row the booking names that another workstation deleted is named.
        if (RaumbelegungkopierenohneMeldung(v, quelle, false, true, {}, {}, ziel, 0, &meldung) == -2) {
          ok = false;
          break;
        }
      }
      // The commit happens only when every copy succeeded.
      if (ok)
        ok = transaktion.bestaetigen();
    }
  }
  // When the failure left no text (the select or the transaction failed), the generic query error
  // is shown.
  if (!ok)
    Meldungen::hinweis(meldung.isEmpty() ? Meldungen::fehlerhafteAbfrage() : meldung);
  return ok;
}

namespace {

// Removes a booking of a tour: the tour's main booking (raum < 0) while the tour's bookings hold
// what fuehrungsstand read of them, or the one given while it holds stand. A booking changed
// elsewhere stays: *behalten names it for the main booking, a refusal for the one given. A
// booking gone already is what was wanted: nothing is said of it.
bool Raumbuchungentfernen(TVerbindung &v, int fuehrung, int raum, const QVariant &stand, const QVariant &fuehrungsstand,
                          QString *behalten) {
  if (!Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben))
    return false;
  // The generic error text is the default; later steps replace it with a more specific one.
  QString meldung = Meldungen::fehlerhafteAbfrage();
  bool ok = false;
  {
    TTransaktion transaktion(v);
    if (transaktion.ok()) {
      // Read under a row lock: the booking removed is the one the tour names now.
      QSqlQuery q = v.neueAbfrage();
      ok = v.ausfuehren(q, QStringLiteral("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = ? FOR UPDATE"), {fuehrung});
      // No row for the tour means it was deleted elsewhere. This is reported as meldungGeloescht.
      if (ok && !q.next()) {
        ok = false;
        meldung = TTabelle::meldungGeloescht();
      }
      const int haupt = ok ? q.value(0).toInt() : 0;
      // A negative raum selects the tour's current main booking; otherwise raum itself is removed.
      const int entfernen = raum < 0 ? haupt : raum;
      // When there is nothing to remove (the tour has no main booking, or 0 was given), no delete
      // runs, the transaction is still confirmed and true is returned.
      if (ok && entfernen > 0) {
        TLoeschauftrag a;
        a.tabelle = QStringLiteral("raumbelegungen");
        // For the main booking, stand is empty; wieJetzt is set on the order further down instead.
        a.zeilen << TGezeigteZeile{entfernen, stand, {}};
        bool gehtweg = true;
        if (raum < 0) {
          // A booking of the tour deleted elsewhere is no change; one changed there keeps the main
          // booking and is named.
          const QVariant jetzt = Zeilenstandsperren(v, QStringLiteral("fuehrungen"), fuehrung);
          // A null state from Zeilenstandsperren is a failure.
          ok = !jetzt.isNull();
          const QList<int> geaendert = ok ? Raumbuchungengeaendert(fuehrungsstand, jetzt) : QList<int>();
          // Any booking listed as changed keeps the main booking: gehtweg turns false while ok
          // stays true, so the call commits and returns true with *behalten filled.
          gehtweg = ok && geaendert.isEmpty();
          if (ok && !gehtweg && behalten)
            *behalten = Raumbelegungengeaendertmeldung(Raumbelegungsnamen(v, geaendert)) + QLatin1Char('.');
          a.wieJetzt = true;
        }
        if (ok && gehtweg) {
          const TLoeschergebnis e = Zeilenloeschen(v, a);
          ok = e.ok;
          if (!ok)
            meldung = e.meldung;
          else if (!e.geaendert.isEmpty()) {
            ok = false;
            meldung = TTabelle::meldungKonflikt();
          }
        }
      }
      ok = ok && transaktion.bestaetigen();
    }
  }
  if (!ok)
    Meldungen::hinweis(meldung);
  return ok;
}

} // namespace

bool Fuehrungsraumbuchungloeschen(TVerbindung &v, int fuehrung, const QVariant &fuehrungsstand, QString *behalten) {
  // raum -1 picks the tour's main booking; the booking's own stand is empty and fuehrungsstand
  // guards it instead.
  return Raumbuchungentfernen(v, fuehrung, -1, {}, fuehrungsstand, behalten);
}

bool Raumbuchungloeschen(TVerbindung &v, int fuehrung, int raum, const QVariant &stand) {
  // qMax keeps a negative key from selecting the main booking: -3 becomes 0, which removes nothing
  // and returns true.
  return Raumbuchungentfernen(v, fuehrung, qMax(0, raum), stand, {}, nullptr);
}

TLoeschergebnis Raumbelegungenloeschen(TVerbindung &v, const QList<TGezeigteZeile> &buchungen) {
  TLoeschauftrag a;
  a.tabelle = QStringLiteral("raumbelegungen");
  a.zeilen = buchungen;
  return Zeilenloeschen(v, a);
}

QList<TGezeigteZeile> Raumbelegungsserie(TVerbindung &v, int serienzaehler) {
  QList<TGezeigteZeile> serie;
  if (serienzaehler <= 0)
    return serie;
  QSqlQuery q = v.neueAbfrage();
  if (v.ausfuehren(q,
                   QStringLiteral("SELECT raumbelegungen.zaehler, raumbelegungen.von, raeume.bezeichnung, ") +
                       Zeilenstandspalte(TStandtabelle::Raumbelegungen) +
                       QStringLiteral(" FROM raumbelegungen LEFT JOIN raeume ON raeume.zaehler = raumbelegungen.raumnr "
                                      "WHERE raumbelegungen.serienzaehler = ? ORDER BY raumbelegungen.zaehler"),
                   {serienzaehler}))
    while (q.next())
      serie.append({q.value(0).toInt(), q.value(3), Raumbelegungbezeichnung(q.value(2), q.value(1))});
  return serie;
}

void Raumbelegungenjetztnennen(TVerbindung &v, QList<TGezeigteZeile> &buchungen) {
  for (TGezeigteZeile &b : buchungen) {
    // A booking that is gone reads as an invalid date and leaves its label unchanged.
    const QDateTime jetzt = v.einzelwert(QStringLiteral("SELECT von FROM raumbelegungen WHERE zaehler = ?"), {b.schluessel}).toDateTime();
    const QString text = jetzt.isValid() ? jetzt.toString(QStringLiteral("dd.MM.yyyy, hh:mm")) : QString();
    // The endsWith check keeps the start from being appended twice, for example when the label
    // already ends with the same start.
    if (!text.isEmpty() && !b.bezeichnung.endsWith(text))
      b.bezeichnung += QStringLiteral(", jetzt am ") + text;
  }
}

namespace {
TRaumplanungsfenster &raumplanungsfenster() {
  // One callback serves the whole process and is created empty on first use.
  static TRaumplanungsfenster fenster;
  return fenster;
}
}  // namespace

void Raumplanungsfenstersetzen(TRaumplanungsfenster fenster) { raumplanungsfenster() = std::move(fenster); }

// An empty std::function means nothing is registered.
bool Raumplanungverfuegbar() { return static_cast<bool>(raumplanungsfenster()); }

int Raumplanungoeffnen(QWidget *eltern, const TRaumplanungsauftrag &auftrag) {
  return raumplanungsfenster() ? raumplanungsfenster()(eltern, auftrag) : -1;
}

bool Fuehrungsraumbuchungverknuepfen(TVerbindung &v, int fuehrung, int buchung, QString *meldung) {
  // The lambda writes the message only when a pointer was given and always yields false, so each
  // failure below is a single return.
  const auto fehler = [meldung](const QString &text) {
    if (meldung)
      *meldung = text;
    return false;
  };
  // Non-positive keys are rejected before any transaction is opened.
  if (fuehrung <= 0 || buchung <= 0)
    return fehler(Meldungen::fehlerhafteAbfrage());
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return fehler(Meldungen::fehlerhafteAbfrage());
  // A tour or booking another workstation deleted meanwhile is named.
  if (const TEintragsergebnis r = Fuehrungsspaltenposten(v, fuehrung, {{QStringLiteral("raumbelegungszaehler"), buchung}}); !r.ok())
    return fehler(r.meldung);
  // A non-empty answer from Verweisesichern is the text to hand back, and it ends the call before
  // the insert.
  if (const QString fehlt = Verweisesichern(v, QStringLiteral("fuehrungenraeume"),
                                            {{QStringLiteral("fuehrung"), fuehrung}, {QStringLiteral("raumbuchung"), buchung}});
      !fehlt.isEmpty())
    return fehler(fehlt);
  // A failed insert and a failed commit share the generic message.
  if (v.aendern(QStringLiteral("INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (?, ?)"), {fuehrung, buchung}) < 0 ||
      !transaktion.bestaetigen())
    return fehler(Meldungen::fehlerhafteAbfrage());
  return true;
}
