/*
 * Maps each kind of link to its table and to its owner and target columns, then reads and writes
 * those pairs through the connection. Verknuepfungensetzen compares what a check list shows and
 * ticks (gathered by Listenhakenlesen) with the rows it reads under a lock, and writes only the
 * difference inside one transaction. Verknuepfungenleeren reuses it with nothing ticked. Table and
 * column names reach the SQL only from the fixed switch in tabelle; owner and target keys are
 * always bound as parameters.
 */
#include "Verknuepfungen.h"
#include <QListWidget>

#include "Eintragschreiben.h"
#include "platform/Verbindung.h"
#include "platform/Loeschstelle.h"

#include <QSqlQuery>

namespace {

// Table name, owner column and target column of one link kind, used as text inside backquotes in
// every statement.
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
  case TVerknuepfung::BenutzerHerkunft:
    return {"herkunftzuordnung", "benutzer", "herkunft"};
  case TVerknuepfung::ThemaHerkunft:
    return {"herkunftzuordnung", "thema", "herkunft"};
  case TVerknuepfung::MailvorlageAngebote:
    return {"mailvorlagenangebote", "mailvorlage", "angebot"};
  case TVerknuepfung::GruppeKategorien:
    return {"gruppennrkategorienr", "gruppennr", "kategorienr"};
  case TVerknuepfung::GruppeVerteiler:
    return {"gruppennrverteilerprionr", "gruppennr", "verteilerprionr"};
  case TVerknuepfung::VerteilerGruppen:
    return {"gruppennrverteilerprionr", "verteilerprionr", "gruppennr"};
  case TVerknuepfung::FuehrungInteresse:
    return {"interesseanfuehrung", "fuehrung", "guide"};
  case TVerknuepfung::FuehrungGuides:
    return {"guidefuehrungen", "fuehrung", "guide"};
  }
  // Reached only for a value outside the enumerators; it answers the guide-topics table.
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
  // A failed query skips the loop and yields the empty set. Rows whose target is NULL are left
  // out.
  while (gelesen && q.next())
    if (!q.isNull(0))
      ziele.insert(q.value(0).toInt());
  if (ok)
    *ok = gelesen;
  return ziele;
}

TListenhaken Listenhakenlesen(const QListWidget *liste, const QStringList &schluessel) {
  TListenhaken h;
  // Stops at the shorter of the item count and the key list. With keys {"3","0","x"}, item 0 maps
  // to 3, while items 1 and 2 are skipped because "0" and "x" both convert to 0.
  for (int i = 0; i < liste->count() && i < schluessel.size(); ++i) {
    const int k = schluessel.at(i).toInt();
    if (k <= 0)
      continue;
    h.angezeigt.insert(k);
    if (liste->item(i)->checkState() == Qt::Checked)
      h.angekreuzt.insert(k);
  }
  return h;
}

bool Verknuepfungenleeren(TVerbindung &v, TVerknuepfung art, int besitzer, QString *meldung) {
  bool ok = false;
  const QSet<int> alle = Verknuepfungenlesen(v, art, besitzer, &ok);
  if (!ok) {
    if (meldung)
      *meldung = QStringLiteral("Fehlerhafte SQL-Abfrage.");
    return false;
  }
  // An owner without links succeeds without any statement. Otherwise every stored target is passed
  // as shown and none as ticked, so each of its rows is deleted.
  return alle.isEmpty() || Verknuepfungensetzen(v, art, besitzer, alle, {}, meldung);
}

bool Verknuepfungensetzen(TVerbindung &v, TVerknuepfung art, int besitzer, const QSet<int> &angezeigt, const QSet<int> &angekreuzt,
                          QString *meldung) {
  const TLoeschstelle loeschstelle;
  // Preset so that every early false return carries the generic text; it is cleared only on
  // success.
  if (meldung)
    *meldung = QStringLiteral("Fehlerhafte SQL-Abfrage.");
  if (besitzer <= 0)
    return false;
  const TLinktabelle t = tabelle(art);
  const QString tab = QLatin1String(t.tabelle), b = QLatin1String(t.besitzer), z = QLatin1String(t.ziel);
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return false;
  // The owner is read with a lock first: one deleted at another workstation gets no link.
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
  // A target ticked anew is read with a lock too; links stored before are not judged again.
  QList<int> neu;
  for (int ziel : angezeigt)
    if (ziel > 0 && angekreuzt.contains(ziel) && !vorhanden.contains(ziel))
      neu << ziel;
  if (const QString fehlt = Verweisesichern(v, tab, z, neu); !fehlt.isEmpty()) {
    if (meldung)
      *meldung = fehlt;
    return false;
  }
  // In blocks, so that a long list (a distribution list's addresses) makes no huge statement.
  QList<int> rein, raus;
  // Example: with shown {4,7,9}, ticked {4,9} and stored {7,9}, 4 is inserted, 7 is deleted and 9
  // is untouched.
  for (int ziel : angezeigt) {
    if (ziel <= 0)
      continue;
    const bool soll = angekreuzt.contains(ziel);
    const bool ist = vorhanden.contains(ziel);
    if (soll && !ist)
      rein << ziel;
    else if (!soll && ist)
      raus << ziel;
  }
  std::sort(rein.begin(), rein.end());
  // Each INSERT carries at most 500 rows. For example, 1203 new targets produce three statements
  // of 500, 500 and 203 rows, with two bound values per row.
  for (qsizetype anfang = 0; anfang < rein.size(); anfang += 500) {
    QStringList zeilen;
    QVariantList werte;
    for (int ziel : rein.mid(anfang, 500)) {
      zeilen << QStringLiteral("(?, ?)");
      werte << besitzer << ziel;
    }
    if (v.aendern(QStringLiteral("INSERT INTO `%1` (`%2`, `%3`) VALUES ").arg(tab, b, z) + zeilen.join(QStringLiteral(", ")), werte) < 0)
      return false;
  }
  QVariantList weg;
  for (int ziel : std::as_const(raus))
    weg << ziel;
  // Each DELETE binds the owner first and then the block's keys. Because it matches every row of a
  // pair, duplicate rows go too.
  for (const TBedingung &block : TBedingung::inBloecken(z, weg, 500))
    if (v.aendern(QStringLiteral("DELETE FROM `%1` WHERE `%2` = ? AND ").arg(tab, b) + block.sql(), QVariantList{besitzer} + block.werte()) < 0)
      return false;
  // A failed commit answers false, and the preset message stays.
  if (!transaktion.bestaetigen())
    return false;
  if (meldung)
    meldung->clear();
  return true;
}
