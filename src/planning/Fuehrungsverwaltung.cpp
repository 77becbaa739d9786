#include "Fuehrungsverwaltung.h"

#include "core/Adresssuche.h"
#include "core/Buchungszaehler.h"
#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "core/Zeilenstand.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Gesperrtlesen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "addresses/Adressroutinen.h"
#include "tours/Buchungsnummern.h"
#include "tours/Fuehrungloeschen.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Preise.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {


bool melden(bool ok) {
  if (!ok)
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage());
  return ok;
}

// A key as it is written: none (0 or less) is NULL.
QVariant schluesselwert(int schluessel) { return schluessel > 0 ? QVariant(schluessel) : QVariant(); }

QString fragezeichen(qsizetype anzahl) {
  QStringList f;
  f.fill(QStringLiteral("?"), anzahl);
  return f.join(QStringLiteral(", "));
}

QVariantList alsWerte(const QList<int> &schluessel) {
  QVariantList werte;
  for (int s : schluessel)
    werte << s;
  return werte;
}

// The keys in blocks that fit one statement each.
QList<QList<int>> bloecke(const QList<int> &schluessel) {
  QList<QList<int>> teile;
  for (qsizetype i = 0; i < schluessel.size(); i += 500)
    teile << schluessel.mid(i, 500);
  return teile;
}

// The web booking requests of a tour, for "löschen (!)": the requests made for the tour go with
// their offer rows; otherwise the tour's offer rows (named by the web's id) go, and then their
// request when no other offer row belongs to it any more. No view shows them: as they are now.
bool Webanfragenloeschen(TVerbindung &v, int fuehrung) {
  QList<int> anfragen;
  {
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler FROM webbuchungsanfrage WHERE fuehrungsnr = ? FOR UPDATE"), {fuehrung}))
      return false;
    while (q.next())
      anfragen << q.value(0).toInt();
  }
  if (!anfragen.isEmpty())
    return Zeilenloeschenwiejetzt(v, QStringLiteral("webbuchungsanfrage"), anfragen).ok;
  QStringList webids;
  QList<int> angebote;
  {
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler, webid FROM webbuchungsanfrageangebote WHERE fuehrungsnr = ? FOR UPDATE"), {fuehrung}))
      return false;
    while (q.next()) {
      angebote << q.value(0).toInt();
      if (const QString id = q.value(1).toString(); !id.isEmpty() && !webids.contains(id))
        webids << id;
    }
  }
  if (!angebote.isEmpty() && !Zeilenloeschenwiejetzt(v, QStringLiteral("webbuchungsanfrageangebote"), angebote).ok)
    return false;
  QList<int> verwaist;
  for (const QString &id : std::as_const(webids)) {
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler FROM webbuchungsanfrage WHERE id = ? AND NOT EXISTS "
                                        "(SELECT 1 FROM webbuchungsanfrageangebote WHERE webid = ?) FOR UPDATE"),
                      {id, id}))
      return false;
    while (q.next())
      verwaist << q.value(0).toInt();
  }
  return verwaist.isEmpty() || Zeilenloeschenwiejetzt(v, QStringLiteral("webbuchungsanfrage"), verwaist).ok;
}

// Deletes the address rows that nothing uses, each only while it holds what was read of it, with
// what exists only for them; a contact person deleted frees its main address for the next round.
// *geloescht and *behalten count the rows deleted and the existing rows kept because they are
// used; *geaendert gets those changed since they were read. The uses are read with a lock, inside
// the caller's transaction: a tour or booking another workstation stores for an address
// meanwhile keeps it.
bool Gruppenloeschenwennfrei(TVerbindung &v, QList<TGezeigteZeile> zeilen, int *geloescht, int *behalten,
                             QList<TGezeigteZeile> *geaendert = nullptr) {
  int weg = 0, vorhanden = 0;
  QList<TGezeigteZeile> anders;
  for (;;) {
    TLoeschauftrag a = Gruppenloeschauftrag(zeilen, false, false);
    a.nurWennFrei = true;
    const TLoeschergebnis e = Zeilenloeschen(v, a);
    if (!e.ok)
      return false;
    weg += e.geloescht.size();
    anders << e.geaendert;
    vorhanden = int(e.benutzt.size());
    if (e.geloescht.isEmpty() || e.benutzt.isEmpty())
      break;
    zeilen = e.benutzt;
  }
  if (geloescht)
    *geloescht = weg;
  if (behalten)
    *behalten = vorhanden;
  if (geaendert)
    *geaendert = anders;
  return true;
}

// How a message names addresses kept because they changed.
QString Adressengeaenderttext(const QList<TGezeigteZeile> &adressen) {
  QStringList namen;
  for (const TGezeigteZeile &z : adressen)
    namen << z.bezeichnung;
  return Nichtgeloeschttext(QStringLiteral("Adresse"), QStringLiteral("Adressen"), namen);
}

QList<int> eindeutig(const QList<int> &schluessel) {
  QList<int> liste;
  QSet<int> gesehen;
  for (int s : schluessel)
    if (s > 0 && !gesehen.contains(s)) {
      gesehen.insert(s);
      liste << s;
    }
  return liste;
}

}  // namespace

int Fuehrungneuanlegen(TVerbindung &v, const QDateTime &jetzt) {
  TTabelle fuehrungen(v, QStringLiteral("fuehrungen"));
  if (!fuehrungen.oeffnen()) {
    melden(false);
    return -1;
  }
  TDatensatz f = fuehrungen.neuerDatensatz();
  const QDateTime von = Wandzeit(jetzt.date(), QTime(jetzt.time().hour(), 30));
  const int platzhalter = Konfig.nichtgebuchterGuide.trimmed().toInt();
  f.setzen(QStringLiteral("bestaetigt"), false);
  f.setzen(QStringLiteral("von"), von);
  f.setzen(QStringLiteral("ankunft"), von.addSecs(-30 * 60));
  f.setzen(QStringLiteral("angelegtvonnutzernr"), schluesselwert(Konfig.Benutzernr));
  f.setzen(QStringLiteral("angelegtam"), jetzt);
  f.setzen(QStringLiteral("letzteaenderung"), jetzt);
  for (const char *flagge : {"nichterschienen", "bezahlt", "ermaessigt", "absage", "storno", "teilnehmernichtgesplittet"})
    f.setzen(QLatin1String(flagge), false);
  f.setzen(QStringLiteral("anreise"), v.einzelwert(QStringLiteral("SELECT anreise FROM anreise ORDER BY zaehler LIMIT 1")));
  f.setzen(QStringLiteral("sprache"), QStringLiteral("deutsch"));
  f.setzen(QStringLiteral("guidenr"), schluesselwert(platzhalter));
  // Without topic and end the fee is 0; the booking form computes it once they are set.
  f.setzen(QStringLiteral("honorar"), Honorarberechnen(v, platzhalter, 0, von, QDateTime()));
  f.setzen(QStringLiteral("herkunft"), schluesselwert(Benutzerherkunftermitteln()));
  if (Konfig.ReservierunginTagen >= 0)
    f.setzen(QStringLiteral("reserviertbis"), jetzt.date().addDays(Konfig.ReservierunginTagen));
  Fuehrungvorbelegen(v, f);

  const QString buchungsnr = Buchungsnummererzeugen(v, true);
  if (!buchungsnr.isEmpty())
    f.setzen(QStringLiteral("buchungsnr"), buchungsnr);
  bool ok = false;
  bool ohnePlatzhalter = false;
  int schluessel = -1;
  {
    TTransaktion t(v);
    // The placeholder guide is read with a lock: tours keep naming a deleted guide, so the write's
    // own check would let a new tour name it too.
    QSet<int> guide;
    ok = t.ok() && (platzhalter <= 0 || Gesperrtlesen(v, QStringLiteral("SELECT zaehler FROM guides WHERE zaehler = ?"), {platzhalter}, guide));
    ohnePlatzhalter = ok && platzhalter > 0 && guide.isEmpty();
    if (ok && !ohnePlatzhalter) {
      const QVariant neu = fuehrungen.einfuegen(f);
      schluessel = neu.isValid() ? neu.toInt() : -1;
      ok = schluessel > 0 && Nutzerhistorieschreiben(v, QStringLiteral("Datensatz angelegt"), schluessel, fuehrungen.name()) &&
           t.bestaetigen();
    }
  }
  if (!ok || ohnePlatzhalter) {
    if (!buchungsnr.isEmpty())
      Buchungsnummerzuruecknehmen(v);
    if (ohnePlatzhalter)
      Meldungen::fehler(QStringLiteral("Der Guide Nr. %1, der für eine Führung ohne gebuchten Guide steht, wurde inzwischen an einem "
                                       "anderen Arbeitsplatz gelöscht. Es wird keine Führung angelegt.\rBitte wählen Sie in der "
                                       "Konfiguration unter \"allgemeine Einstellungen\", \"Guides\" bei \"Guide, der für eine "
                                       "Führung ohne gebuchten Guide steht:\" einen anderen Guide.")
                            .arg(platzhalter));
    else
      // A row the tour names that another workstation deleted is named.
      Meldungen::fehler(Schreibfehlermeldung(fuehrungen));
    return -1;
  }
  return schluessel;
}

std::optional<QList<TGezeigteZeile>> Adressenlesen(TVerbindung &v, const QList<int> &gruppen) {
  QList<TGezeigteZeile> adressen;
  for (const QList<int> &b : bloecke(eindeutig(gruppen))) {
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler, institution, organisation, name, vorname, ") + Zeilenstandspalte(QStringLiteral("gruppen")) +
                             QStringLiteral(" FROM gruppen WHERE zaehler IN (") + fragezeichen(b.size()) + QStringLiteral(")"),
                      alsWerte(b)))
      return std::nullopt;
    while (q.next()) {
      QString name = Gruppennamebilden(q.value(1).toInt() != 0, q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
      if (name.trimmed().isEmpty())
        name = q.value(3).toString();
      adressen << TGezeigteZeile{q.value(0).toInt(), q.value(5), name};
    }
  }
  return adressen;
}

bool Fuehrungenloeschen(TVerbindung &v, const QList<TGezeigteZeile> &fuehrungen, const QList<TGezeigteZeile> &adressen,
                        TLoeschergebnis *ergebnis, int *behalten) {
  const bool mitGruppen = !adressen.isEmpty();
  if (behalten)
    *behalten = 0;
  QList<int> schluessel;
  for (const TGezeigteZeile &f : fuehrungen)
    if (f.schluessel > 0)
      schluessel << f.schluessel;
  // The addresses of the tours, read under the lock that their deletes hold on to.
  QHash<int, QPair<int, int>> tourenadressen;
  TTransaktion t(v);
  bool ok = t.ok();
  if (ok && mitGruppen) {
    for (const QList<int> &b : bloecke(eindeutig(schluessel))) {
      QSqlQuery q = v.neueAbfrage();
      ok = v.ausfuehren(q, QStringLiteral("SELECT zaehler, gruppennr, ansprechpartnernr FROM fuehrungen WHERE zaehler IN (") +
                               fragezeichen(b.size()) + QStringLiteral(") FOR UPDATE"),
                        alsWerte(b));
      if (!ok)
        break;
      while (q.next())
        tourenadressen.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toInt()});
    }
  }
  TLoeschauftrag a = Fuehrungsloeschauftrag(fuehrungen);
  a.davor = [raeume = a.davor](TVerbindung &verbindung, const TGezeigteZeile &z, QString *grund) {
    const TSchreibergebnis e = raeume(verbindung, z, grund);
    if (e != TSchreibergebnis::Ok)
      return e;
    return Webanfragenloeschen(verbindung, z.schluessel) ? TSchreibergebnis::Ok : TSchreibergebnis::Fehler;
  };
  TLoeschergebnis e;
  if (ok) {
    e = Zeilenloeschen(v, a);
    ok = e.ok;
  }
  QList<int> gruppen;
  QList<int> ansprechpartner;
  for (int f : std::as_const(e.geloescht))
    if (tourenadressen.contains(f)) {
      gruppen << tourenadressen.value(f).first;
      ansprechpartner << tourenadressen.value(f).second;
    }
  // Contact persons first: a deleted contact person no longer holds its main address. Each only
  // as read when the user was asked about them.
  QHash<int, TGezeigteZeile> gelesen;
  for (const TGezeigteZeile &a : adressen)
    gelesen.insert(a.schluessel, a);
  QList<TGezeigteZeile> loeschen;
  for (int g : eindeutig(ansprechpartner + gruppen))
    if (gelesen.contains(g))
      loeschen << gelesen.value(g);
  int kept = 0;
  QList<TGezeigteZeile> geaendert;
  if (ok && !loeschen.isEmpty())
    ok = Gruppenloeschenwennfrei(v, loeschen, nullptr, &kept, &geaendert);
  ok = ok && t.bestaetigen();
  if (ok && behalten)
    *behalten = kept;
  if (ok && !geaendert.isEmpty())
    e.behalten << Adressengeaenderttext(geaendert);
  if (ergebnis)
    *ergebnis = e;
  return melden(ok);
}

bool Fuehrungsspaltenallerneuern(TVerbindung &v, const QList<int> &fuehrungen) {
  TTransaktion t(v);
  bool ok = t.ok();
  for (int i = 0; ok && i < fuehrungen.size(); ++i)
    Fuehrungsspaltenaktualisieren(v, fuehrungen[i], &ok);
  return melden(ok && t.bestaetigen());
}

bool Fuehrungenstornieren(TVerbindung &v, const QList<int> &fuehrungen, int platzhalterguide) {
  TTransaktion t(v);
  bool ok = t.ok();
  for (int i = 0; ok && i < fuehrungen.size(); ++i) {
    ok = v.aendern(QStringLiteral("UPDATE fuehrungen SET guidenr = ? WHERE zaehler = ?"), {schluesselwert(platzhalterguide), fuehrungen[i]}) >= 0;
    if (ok)
      Fuehrungsspaltenaktualisieren(v, fuehrungen[i], &ok);
  }
  return melden(ok && t.bestaetigen());
}

int Gruppenlandsetzen(TVerbindung &v, const QList<int> &fuehrungen) {
  TTransaktion t(v);
  bool ok = t.ok();
  int gesetzt = 0;
  for (int i = 0; ok && i < fuehrungen.size(); ++i) {
    // Lengths, not comparisons with '': the collation takes a blank for an empty text.
    const int n = v.aendern(QStringLiteral("UPDATE fuehrungen SET gruppenland = 'Deutschland' WHERE zaehler = ? "
                                           "AND (gruppenland IS NULL OR CHAR_LENGTH(gruppenland) = 0) AND CHAR_LENGTH(gruppenbundesland) > 0"),
                            {fuehrungen[i]});
    ok = n >= 0;
    gesetzt += qMax(0, n);
    if (ok)
      Fuehrungsspaltenaktualisieren(v, fuehrungen[i], &ok);
  }
  return melden(ok && t.bestaetigen()) ? gesetzt : -1;
}

bool Fuehrungenumgruppieren(TVerbindung &v, const TGezeigteZeile &alteGruppe, int neueGruppe, bool *geloescht, QString *geaendert) {
  if (geloescht)
    *geloescht = false;
  if (geaendert)
    geaendert->clear();
  const int alt = alteGruppe.schluessel;
  if (alt <= 0 || neueGruppe <= 0 || alt == neueGruppe)
    return false;
  TTransaktion t(v);
  int weg = 0;
  // The new address is read with a lock first: one deleted at another workstation meanwhile
  // gets no tours.
  TDatensatz neu;
  neu.setzen(QStringLiteral("gruppennr"), neueGruppe);
  const std::optional<QString> fehlt = t.ok() ? Verweisepruefen(v, QStringLiteral("fuehrungen"), neu, {QStringLiteral("gruppennr")})
                                              : std::nullopt;
  if (fehlt && !fehlt->isEmpty()) {
    Meldungen::fehler(*fehlt);
    return false;
  }
  QList<TGezeigteZeile> anders;
  bool ok = fehlt && v.aendern(QStringLiteral("UPDATE fuehrungen SET gruppennr = ? WHERE gruppennr = ?"), {neueGruppe, alt}) >= 0 &&
            Gruppenloeschenwennfrei(v, {alteGruppe}, &weg, nullptr, &anders) && t.bestaetigen();
  if (ok && geloescht)
    *geloescht = weg > 0;
  if (ok && geaendert && !anders.isEmpty())
    *geaendert = Adressengeaenderttext(anders);
  return melden(ok);
}

bool Gruppeloeschenwennfrei(TVerbindung &v, const TGezeigteZeile &gruppe, bool *geloescht) {
  int weg = 0;
  bool ok = gruppe.schluessel <= 0;
  if (!ok) {
    // The check's locks hold until the delete is done.
    TTransaktion t(v);
    ok = t.ok() && Gruppenloeschenwennfrei(v, {gruppe}, &weg, nullptr) && t.bestaetigen();
  }
  if (geloescht)
    *geloescht = weg > 0;
  return ok;
}
