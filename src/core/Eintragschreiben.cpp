#include "Eintragschreiben.h"

#include "Datenbanken.h"
#include "Konfiguration.h"
#include "Tablehistory.h"
#include "Verweise.h"
#include "platform/Eigenezeile.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <optional>

namespace {

bool enthalten(const QStringList &liste, const QString &spalte) { return liste.contains(spalte, Qt::CaseInsensitive); }

void anhaengen(QStringList &liste, const QString &spalte) {
  if (!enthalten(liste, spalte))
    liste << spalte;
}

}  // namespace

void Stempelsetzen(TTabelle &tabelle, TDatensatz &zeile) {
  if (tabelle.hatSpalte(QStringLiteral("letzteaenderung")))
    zeile.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  if (tabelle.hatSpalte(QStringLiteral("letzteaenderungvon")))
    zeile.setzen(QStringLiteral("letzteaenderungvon"), Konfig.vollstaendigerbenutzername);
}

TEintragsergebnis Eintragschreiben(TTabelle &tabelle, const TEintrag &e) {
  TEintragsergebnis r;
  TVerbindung &v = tabelle.verbindung();
  const auto fehlschlag = [&](TSchreibergebnis ergebnis = TSchreibergebnis::Fehler) {
    r.ergebnis = ergebnis;
    r.meldung = Schreibfehlermeldung(tabelle);
    r.zulang = tabelle.zuLang();
    r.verweisfehlt = tabelle.verweisFehlt();
    r.eingabenBehalten = tabelle.eingabenBehalten() || r.meldung == TTabelle::meldungGesperrt();
    return r;
  };
  // A failure before the table's own statements tells nothing of an earlier write's outcome.
  tabelle.neuerVersuch();
  if (!tabelle.bereit())
    return fehlschlag();
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return fehlschlag();
  const std::optional<TDatensatz> gefunden = tabelle.sperren(e.schluessel);
  if (!gefunden)
    return fehlschlag(tabelle.letztesErgebnis());
  const TDatensatz &jetzt = *gefunden;
  // What the user read of a column: a column not read counts as read now.
  const auto vorher = [&](const QString &s) { return e.gelesen.hat(s) ? e.gelesen.wert(s) : jetzt.wert(s); };
  const auto anderswo = [&](const QString &s) { return jetzt.hat(s) && !TDatensatz::feldGleich(jetzt.wert(s), vorher(s)); };

  QStringList schreiben, gleich, konflikt;
  for (const QString &s : e.zeile.spalten()) {
    if (s.compare(tabelle.schluessel(), Qt::CaseInsensitive) == 0 || TTabelle::istStempel(s) || !tabelle.hatSpalte(s))
      continue;
    if (TDatensatz::feldGleich(e.zeile.wert(s), vorher(s)))
      continue;  // not changed by this store
    if (TDatensatz::feldGleich(jetzt.wert(s), e.zeile.wert(s)))
      gleich << s;  // stored alike meanwhile: nobody's change now
    else if (anderswo(s))
      konflikt << s;
    else
      schreiben << s;
  }
  // A set this store changes and another workstation changed too is kept whole; each column
  // kept is named, the ones this store meant to change and the ones changed there.
  QStringList fremdeSaetze;
  for (const QStringList &satz : e.saetze) {
    const bool beruehrt = std::any_of(satz.cbegin(), satz.cend(), [&](const QString &s) {
      return enthalten(schreiben, s) || enthalten(konflikt, s);
    });
    if (!beruehrt || std::none_of(satz.cbegin(), satz.cend(), anderswo))
      continue;
    for (const QString &s : satz) {
      if (!tabelle.hatSpalte(s))
        continue;
      if (enthalten(schreiben, s) || anderswo(s))
        anhaengen(fremdeSaetze, s);
      schreiben.removeIf([&](const QString &x) { return x.compare(s, Qt::CaseInsensitive) == 0; });
    }
  }
  if (!konflikt.isEmpty() || !fremdeSaetze.isEmpty()) {
    if (e.fremd == TEintrag::TFremd::Ablehnen) {
      r.ergebnis = TSchreibergebnis::Konflikt;
      r.gespeichert = jetzt;
      r.meldung = TTabelle::meldungKonflikt();
      v.transaktionFehlschlagen(r.meldung);
      return r;
    }
    QStringList genannt = konflikt;
    for (const QString &s : fremdeSaetze)
      anhaengen(genannt, s);
    for (const QString &s : genannt) {
      TDatensatz::Fremdaenderung a;
      a.spalte = s;
      a.gespeichert = jetzt.wert(s);
      a.eingabe = e.zeile.hat(s) ? e.zeile.wert(s) : vorher(s);
      a.auchHier = e.zeile.hat(s) && !TDatensatz::feldGleich(a.eingabe, vorher(s));
      a.tabelle = tabelle.name();
      a.gespeichertText = tabelle.feldtext(s, a.gespeichert);
      a.eingabeText = tabelle.feldtext(s, a.eingabe);
      r.behalten << a;
    }
  }

  TDatensatz neu = jetzt;
  for (const QString &s : std::as_const(schreiben))
    neu.setzen(s, e.zeile.wert(s));
  QStringList eingaben, still;
  for (const QString &s : std::as_const(schreiben))
    (enthalten(e.abgeleitet, s) ? still : eingaben) << s;
  if (e.folgewerte) {
    const auto berechnen = [&](TDatensatz &zeile) {
      if (e.folgewerte(v, zeile))
        return true;
      v.transaktionFehlschlagen(QStringLiteral("Fehlerhafte SQL-Abfrage."));
      return false;
    };
    TDatensatz folge = neu;
    if (!berechnen(folge))
      return fehlschlag();
    const bool mitEingaben = !eingaben.isEmpty();
    // What the row as found calls for already: computed only when it decides something.
    std::optional<TDatensatz> ohneEingaben;
    for (const TDatensatz::Aenderung &a : folge.unterschiede(neu)) {
      if (!tabelle.hatSpalte(a.spalte) || TTabelle::istStempel(a.spalte))
        continue;
      neu.setzen(a.spalte, a.neu);
      // What follows from this user's entries is part of them; what only brings the row up to
      // date (a stale total, remarks not yet cleaned) is nobody's.
      bool ausEingaben = mitEingaben && !enthalten(e.abgeleitet, a.spalte);
      if (ausEingaben) {
        if (!ohneEingaben) {
          ohneEingaben = jetzt;
          if (!berechnen(*ohneEingaben))
            return fehlschlag();
        }
        ausEingaben = !TDatensatz::feldGleich(ohneEingaben->wert(a.spalte), a.neu);
      }
      anhaengen(ausEingaben ? eingaben : still, a.spalte);
    }
  }
  r.gestempelt = e.stempel == TEintrag::TStempel::Immer || (e.stempel == TEintrag::TStempel::BeiEingaben && !eingaben.isEmpty());
  if (r.gestempelt)
    Stempelsetzen(tabelle, neu);
  if (!neu.unterschiede(jetzt).isEmpty() && !tabelle.aendern(neu, &jetzt))
    return fehlschlag(tabelle.letztesErgebnis());

  std::optional<TTablehistory> eigene;
  TTablehistory *his = e.historie;
  const std::optional<TTablehistory> bisher = his ? std::optional<TTablehistory>(*his) : std::nullopt;
  if (!his) {
    eigene.emplace(jetzt, e.historientabelle.isEmpty() ? tabelle.name() : e.historientabelle);
    his = &*eigene;
  }
  // Found stored alike: the history starts from it. Then what this store records is named, and
  // what it writes plain moves the start.
  his->uebernehmen(neu, gleich);
  switch (e.aufzeichnung) {
  case TEintrag::TAufzeichnung::Eingaben:
    his->uebernehmen(neu, still);
    if (!eingaben.isEmpty())
      his->d(v, neu, eingaben);
    break;
  case TEintrag::TAufzeichnung::Alles: {
    // Every column the history started elsewhere, unless another workstation changed it since
    // it was read: that change is not this user's, and the history starts from it.
    QStringList alle, fremd;
    for (const QString &s : neu.spalten()) {
      if (enthalten(gleich, s))
        continue;
      (enthalten(eingaben, s) || enthalten(still, s) || !anderswo(s) ? alle : fremd) << s;
    }
    his->uebernehmen(neu, fremd);
    his->d(v, neu, alle, e.stempelvonaufzeichnen);
    break;
  }
  case TEintrag::TAufzeichnung::Keine:
    his->uebernehmen(neu, eingaben + still);
    break;
  }
  if (!transaktion.bestaetigen()) {
    if (e.historie)
      *e.historie = *bisher;
    return fehlschlag();
  }
  r.ergebnis = TSchreibergebnis::Ok;
  r.gespeichert = neu;
  r.eingaben = eingaben;
  for (const TDatensatz::Aenderung &a : neu.unterschiede(jetzt))
    r.geschrieben << a.spalte;
  return r;
}

QString Schreibfehlermeldung(const TTabelle &tabelle) {
  // A lock that ended the transaction later than the table's own statement (the history, the
  // commit, another table's write) is told the same way as one the table met.
  const TSchreibergebnis e = tabelle.letztesErgebnis();
  if (e != TSchreibergebnis::Konflikt && e != TSchreibergebnis::Geloescht && !tabelle.zuLang() && !tabelle.verweisFehlt() &&
      tabelle.verbindung().letzterFehlerSperre())
    return TTabelle::meldungGesperrt();
  return tabelle.meldung();
}

TEintrag Spalteneintrag(const QVariant &schluessel, const QVariantHash &werte, const QVariantHash &bedingung) {
  TEintrag e;
  e.schluessel = schluessel;
  for (auto it = werte.cbegin(); it != werte.cend(); ++it)
    e.zeile.setzen(it.key(), it.value());
  for (auto it = bedingung.cbegin(); it != bedingung.cend(); ++it)
    e.gelesen.setzen(it.key(), it.value());
  return e;
}

TEintragsergebnis Spaltenschreiben(TTabelle &tabelle, const QVariant &schluessel, const QVariantHash &werte, const QVariantHash &bedingung) {
  return Eintragschreiben(tabelle, Spalteneintrag(schluessel, werte, bedingung));
}

TEintrag Schlichteintrag(const QVariant &schluessel, const QVariantHash &werte, const QVariantHash &bedingung) {
  TEintrag e = Spalteneintrag(schluessel, werte, bedingung);
  e.stempel = TEintrag::TStempel::Nie;
  e.aufzeichnung = TEintrag::TAufzeichnung::Keine;
  return e;
}

TEintragsergebnis Spaltenposten(TTabelle &tabelle, const QVariant &schluessel, const QVariantHash &werte, const QVariantHash &bedingung) {
  return Eintragschreiben(tabelle, Schlichteintrag(schluessel, werte, bedingung));
}

namespace {

// Which of the keys of ziel are there, in blocks. gesperrt: read with a lock inside the caller's
// transaction (a delete still running is waited for, and one after it sees the link); a tour,
// whose links are written together with its own summaries, at once for writing, so that two
// such writes wait for each other instead of both holding it for reading. Else a plain read:
// what the caller's transaction sees. nullopt on a failed read.
std::optional<QSet<int>> vorhanden(TVerbindung &v, const QString &ziel, const QList<int> &schluessel, bool gesperrt) {
  QSet<int> da, gesehen;
  QVariantList werte;
  for (int s : schluessel)
    if (s > 0 && !gesehen.contains(s)) {
      gesehen.insert(s);
      werte << s;
    }
  const QString sperre = !gesperrt ? QString()
                         : ziel.compare(QLatin1String("fuehrungen"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" FOR UPDATE")
                                                                                             : QStringLiteral(" LOCK IN SHARE MODE");
  const QString schluesselspalte = Verweisschluessel(ziel);
  for (const TBedingung &b : TBedingung::inBloecken(schluesselspalte, werte)) {
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT `%1` FROM `%2`").arg(schluesselspalte, ziel) + b.where() + sperre, b.werte()))
      return std::nullopt;
    while (q.next())
      da.insert(q.value(0).toInt());
  }
  return da;
}

thread_local int t_kopien = 0;

// The keys among schluessel whose rows are gone: what a write must not store, but a kept key
// carried over (TVerweisuebernahme). nullopt on a failed read.
std::optional<QList<int>> fehlende(TVerbindung &v, const TVerweis &x, const QList<int> &schluessel, bool gesperrt) {
  const std::optional<QSet<int>> da = vorhanden(v, QLatin1String(x.ziel), schluessel, gesperrt);
  if (!da)
    return std::nullopt;
  QList<int> weg;
  for (int s : schluessel)
    if (s > 0 && !da->contains(s) && !weg.contains(s))
      weg << s;
  // A key of a link kept on purpose is carried over as it stands.
  if (x.beimLoeschen == TBeimLoeschen::Behalten && t_kopien > 0)
    weg.clear();
  return weg;
}

// What the user reads after a failed read of a check.
QString Lesefehlermeldung(TVerbindung &v) {
  return v.letzterFehlerSperre() ? TTabelle::meldungGesperrt() : QStringLiteral("Fehlerhafte SQL-Abfrage.");
}


}  // namespace

std::optional<QString> Verweisepruefen(TVerbindung &v, const QString &tabelle, const TDatensatz &zeile, const QStringList &spalten) {
  for (const TVerweis &x : Verweise()) {
    const QString spalte = QLatin1String(x.spalte);
    if (!x.pruefen || !Tabellengleich(tabelle, x.tabelle) || !spalten.contains(spalte, Qt::CaseInsensitive) || zeile.alsInt(spalte) <= 0)
      continue;
    const std::optional<QList<int>> weg = fehlende(v, x, {zeile.alsInt(spalte)}, true);
    if (!weg)
      return std::nullopt;
    if (!weg->isEmpty()) {
      // An editor that shows that row has nothing left to write.
      Eigenezeile::geloescht(QLatin1String(x.ziel), zeile.alsInt(spalte));
      return Verweismeldung(QLatin1String(x.ziel));
    }
  }
  return QString();
}

QString Verweisesichern(TVerbindung &v, const QString &tabelle, const QVariantHash &verweise) {
  Q_ASSERT(v.inTransaktion());
  TDatensatz zeile;
  for (auto it = verweise.cbegin(); it != verweise.cend(); ++it)
    zeile.setzen(it.key(), it.value());
  const std::optional<QString> fehlt = Verweisepruefen(v, tabelle, zeile, verweise.keys());
  return fehlt ? *fehlt : Lesefehlermeldung(v);
}

QString Verweisesichern(TVerbindung &v, const QString &tabelle, const QString &spalte, const QList<int> &schluessel) {
  Q_ASSERT(v.inTransaktion());
  const TVerweis *x = Verweis(tabelle, spalte);
  if (!x || !x->pruefen)
    return QString();
  const std::optional<QList<int>> weg = fehlende(v, *x, schluessel, true);
  if (!weg)
    return Lesefehlermeldung(v);
  QString fehlt;
  for (int s : *weg) {
    Eigenezeile::geloescht(QLatin1String(x->ziel), s);
    fehlt = Verweismeldung(QLatin1String(x->ziel));
  }
  return fehlt;
}

bool Verwaisteverweiseleeren(TVerbindung &v, const QString &tabelle, TDatensatz &zeile) {
  for (const TVerweis &x : Verweise()) {
    const QString spalte = QLatin1String(x.spalte);
    if (!x.pruefen || !Tabellengleich(tabelle, x.tabelle) || !zeile.hat(spalte))
      continue;
    // What a delete left of the row it named (a contact's name) is no part of a new row.
    if (x.leerwert != 0 && zeile.alsInt(spalte) == x.leerwert) {
      zeile.setzenNull(spalte);
      if (x.text && !zeile.istNull(QLatin1String(x.text)))
        zeile.setzen(QLatin1String(x.text), QString());
      continue;
    }
    if (zeile.alsInt(spalte) <= 0)
      continue;
    const std::optional<QSet<int>> da = vorhanden(v, QLatin1String(x.ziel), {zeile.alsInt(spalte)}, false);
    if (!da)
      return false;
    if (!da->isEmpty())
      continue;
    zeile.setzenNull(spalte);
    if (x.text && !zeile.istNull(QLatin1String(x.text)))
      zeile.setzen(QLatin1String(x.text), QString());
  }
  return true;
}

void Verweiseanmelden() {
  QHash<QString, QStringList> spalten;  // table → its links
  for (const TVerweis &x : Verweise())
    if (x.pruefen)
      spalten[QLatin1String(x.tabelle)] << QLatin1String(x.spalte);
  for (auto it = spalten.cbegin(); it != spalten.cend(); ++it)
    TTabelle::vorlaufSetzen(it.key(), it.value(), [t = it.key()](TVerbindung &v, const TDatensatz &zeile, const QStringList &geschrieben) {
      return Verweisepruefen(v, t, zeile, geschrieben);
    });
}

TTabellenzugang::TTabellenzugang(TVerbindung &verbindung, const QString &name) {
  if (TDatenbank *d = Datenbank(); d && &d->Connection == &verbindung)
    for (TTabelle *t : d->alleTabellen())
      if (t->name().compare(name, Qt::CaseInsensitive) == 0) {
        m_tabelle = t;
        return;
      }
  m_tabelle = &m_eigene.emplace(verbindung, name);
}

TVerweisuebernahme::TVerweisuebernahme() { ++t_kopien; }
TVerweisuebernahme::~TVerweisuebernahme() { --t_kopien; }
