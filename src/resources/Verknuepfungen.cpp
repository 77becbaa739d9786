/*
 * Reads and rewrites link tables in which each row pairs an owner with a target; tabelle() maps
 * the TVerknuepfung value to the table and its two column names. Verknuepfungenlesen collects one
 * owner's targets. Verknuepfungensetzen reads the owner's rows under a lock inside one
 * TTransaktion, compares them with the check list, and inserts or deletes only the pairs that
 * differ.
 */
#include "Verknuepfungen.h"

#include "core/Eintragschreiben.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

namespace {

// These names are spliced into the SQL text, so only the fixed literals in tabelle() fill them.
struct TLinktabelle {
  const char *tabelle;
  const char *besitzer;
  const char *ziel;
};

// The names come from this fixed list only.
TLinktabelle tabelle(TVerknuepfung art) {
  switch (art) {
  case TVerknuepfung::GuideThemen:
    return {"guidethemen", "guidenr", "themennr"};
  case TVerknuepfung::GuideAngebote:
    return {"guideangebote", "guide", "angebot"};
  case TVerknuepfung::GuideHerkunft:
    return {"herkunftzuordnung", "guide", "herkunft"};
  case TVerknuepfung::GuideSprachen:
    return {"guidehostsprachen", "guide", "sprache"};
  case TVerknuepfung::RaumHerkunft:
    return {"herkunftzuordnung", "raum", "herkunft"};
  case TVerknuepfung::Raumgeraete:
    return {"raumgeraete", "raumzaehler", "geraetzaehler"};
  }
  // This is reached only for a value outside the listed cases, which falls back to the first
  // table.
  return {"guidethemen", "guidenr", "themennr"};
}

} // namespace

QSet<int> Verknuepfungenlesen(TVerbindung &v, TVerknuepfung art, int besitzer, bool *ok) {
  const TLinktabelle t = tabelle(art);
  QSet<int> ziele;
  QSqlQuery q = v.neueAbfrage();
  const bool gelesen =
      v.ausfuehren(q, QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = ?").arg(QLatin1String(t.ziel), QLatin1String(t.tabelle),
                                                                                QLatin1String(t.besitzer)),
                   {besitzer});
  // A failed read skips the loop and returns the empty set; NULL targets are left out.
  while (gelesen && q.next())
    if (!q.isNull(0))
      ziele.insert(q.value(0).toInt());
  if (ok)
    *ok = gelesen;
  return ziele;
}

bool Verknuepfungensetzen(TVerbindung &v, TVerknuepfung art, int besitzer, const QSet<int> &angezeigt, const QSet<int> &angekreuzt,
                          QString *meldung) {
  if (meldung)
    *meldung = QStringLiteral("Fehlerhafte SQL-Abfrage.");
  // An owner number of zero or below gets no links. The call returns false with the SQL message
  // and opens no transaction.
  if (besitzer <= 0)
    return false;
  const TLinktabelle t = tabelle(art);
  const QString tab = QLatin1String(t.tabelle), b = QLatin1String(t.besitzer), z = QLatin1String(t.ziel);
  // Every early return below leaves before bestaetigen.
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return false;
  // The owner the rows name, when the program keeps it among its links (a room booking), is read
  // with a lock first: one deleted at another workstation gets none.
  if (const QString fehlt = Verweisesichern(v, tab, {{b, besitzer}}); !fehlt.isEmpty()) {
    if (meldung)
      *meldung = fehlt;
    return false;
  }
  // Read under a lock so that two workstations ticking at once do not both add the pair.
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = ? FOR UPDATE").arg(z, tab, b), {besitzer}))
    return false;
  QSet<int> vorhanden;
  while (q.next())
    if (!q.isNull(0))
      vorhanden.insert(q.value(0).toInt());
  // For example, with shown {3,5,7}, ticked {3,7} and rows {5,9}, the loop inserts 3 and 7 and
  // deletes 5. It keeps 9 because the list does not show it, and it skips targets of zero or
  // below.
  for (int ziel : angezeigt) {
    if (ziel <= 0)
      continue;
    const bool soll = angekreuzt.contains(ziel);
    const bool ist = vorhanden.contains(ziel);
    int n = 0;
    if (soll && !ist)
      n = v.aendern(QStringLiteral("INSERT INTO `%1` (`%2`, `%3`) VALUES (?, ?)").arg(tab, b, z), {besitzer, ziel});
    else if (!soll && ist)
      n = v.aendern(QStringLiteral("DELETE FROM `%1` WHERE `%2` = ? AND `%3` = ?").arg(tab, b, z), {besitzer, ziel});
    // A negative count from aendern marks a failed statement; zero rows changed still counts as
    // success.
    if (n < 0)
      return false;
  }
  return transaktion.bestaetigen();
}
