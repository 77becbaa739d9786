#include "Listenpflege.h"

#include "platform/Datensatz.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

namespace {

struct TListenverweis {
  const char *tabelle;
  const char *verweistabelle;
  const char *spalte;
};

// Rows that exist only to link a lookup row to something else. Rows that merely name a lookup
// value (tours, addresses) keep it.
const TListenverweis kVerweise[] = {
    {"kategorien", "gruppennrkategorienr", "kategorienr"},
    {"angebote", "guideangebote", "angebot"},
    {"angebote", "mailvorlagenangebote", "angebot"},
    {"mailvorlagen", "mailvorlagenangebote", "mailvorlage"},
    {"herkunft", "herkunftzuordnung", "herkunft"},
    {"themen", "guidethemen", "themennr"},
    {"themen", "herkunftzuordnung", "thema"},
    {"geraete", "raumgeraete", "geraetzaehler"},
    {"verteilerprio", "gruppennrverteilerprionr", "verteilerprionr"},
};

void fehlerSetzen(QString *fehler, const QString &text) {
  if (fehler)
    *fehler = text;
}

// Deletes the link rows of the rows of tabelle that the condition (on tabelle, "?" bound to
// werte) selects.
bool verweiseLoeschen(TVerbindung &v, const QString &tabelle, const QString &bedingung, const QVariantList &werte, QString *fehler) {
  for (const TListenverweis &r : kVerweise) {
    if (tabelle.compare(QLatin1String(r.tabelle), Qt::CaseInsensitive) != 0)
      continue;
    const QString sql = QStringLiteral("DELETE FROM `%1` WHERE `%2` IN (SELECT `zaehler` FROM `%3` WHERE %4)")
                            .arg(QLatin1String(r.verweistabelle), QLatin1String(r.spalte), QLatin1String(r.tabelle), bedingung);
    if (v.aendern(sql, werte) < 0) {
      fehlerSetzen(fehler, v.letzterFehler());
      return false;
    }
  }
  return true;
}

} // namespace

bool Nachschlagezeileloeschen(TTabelle &tabelle, const QVariant &schluessel, QString *fehler) {
  TVerbindung &v = tabelle.verbindung();
  TTransaktion t(v);
  if (!t.ok()) {
    fehlerSetzen(fehler, v.letzterFehler());
    return false;
  }
  if (!verweiseLoeschen(v, tabelle.name(), QStringLiteral("`zaehler` = ?"), {schluessel}, fehler))
    return false;
  if (!tabelle.loeschen(schluessel)) {
    fehlerSetzen(fehler, tabelle.letzterFehler());
    return false;
  }
  if (!t.bestaetigen()) {
    fehlerSetzen(fehler, v.letzterFehler());
    return false;
  }
  return true;
}

int Nachschlagelisteleeren(TTabelle &tabelle, QString *fehler) {
  TVerbindung &v = tabelle.verbindung();
  TTransaktion t(v);
  if (!t.ok()) {
    fehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  if (!verweiseLoeschen(v, tabelle.name(), QStringLiteral("1=1"), {}, fehler))
    return -1;
  const int n = tabelle.loeschenWo(TBedingung(QStringLiteral("1=1")));
  if (n < 0) {
    fehlerSetzen(fehler, tabelle.letzterFehler());
    return -1;
  }
  if (!t.bestaetigen()) {
    fehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  return n;
}

TBedingung Kategorienebene(const TDatensatz &kategorie) {
  const int ebene = kategorie.alsInt(QStringLiteral("ebene"));
  if (ebene == 0)
    return TBedingung(QStringLiteral("COALESCE(`ebene`, 0) = 0"));
  return TBedingung(QStringLiteral("`ebene` = ? AND `oberkategorie` <=> ?"), {ebene, kategorie.wert(QStringLiteral("oberkategorie"))});
}

int Kategoriemitunterkategorienloeschen(TVerbindung &v, int kategorie, QString *fehler) {
  TTransaktion t(v);
  if (!t.ok()) {
    fehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  const QString auswahl = QStringLiteral("`zaehler` = ? OR (`oberkategorie` = ? AND `ebene` = 1)");
  if (!verweiseLoeschen(v, QStringLiteral("kategorien"), auswahl, {kategorie, kategorie}, fehler))
    return -1;
  const int n = v.aendern(QStringLiteral("DELETE FROM `kategorien` WHERE ") + auswahl, {kategorie, kategorie});
  if (n < 0) {
    fehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  if (!t.bestaetigen()) {
    fehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  return n;
}

int Gruppentypneuzuordnen(TTabelle &gruppentypen, TTabelle &gruppen, const QVariant &gruppentyp, const QString &alt,
                          const QString &neu, QString *fehler) {
  TVerbindung &v = gruppentypen.verbindung();
  // A name longer than its columns is refused, not stored shortened.
  for (const QString &zulang : {gruppen.zulang(QStringLiteral("typ"), neu), gruppentypen.zulang(QStringLiteral("gruppentyp"), neu)})
    if (!zulang.isEmpty()) {
      fehlerSetzen(fehler, zulang);
      return -1;
    }
  TTransaktion t(v);
  if (!t.ok()) {
    fehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  // BINARY: "schule" and "Schule " are other types than "Schule".
  const int n = v.aendern(QStringLiteral("UPDATE `gruppen` SET `typ` = ? WHERE BINARY `typ` = BINARY ?"),
                          {neu, alt});
  if (n < 0) {
    fehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  if (v.aendern(QStringLiteral("UPDATE `gruppentypen` SET `gruppentyp` = ? WHERE `zaehler` = ?"),
                {neu, gruppentyp}) < 0) {
    fehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  if (!t.bestaetigen()) {
    fehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  return n;
}

QStringList Auswahlwerte(TVerbindung &verbindung, const QString &tabelle, const QString &spalte) {
  const QString t = TBedingung::spaltenname(tabelle);
  const QString s = TBedingung::spaltenname(spalte);
  if (t.isEmpty() || s.isEmpty())
    return {};
  QStringList werte;
  for (const TDatensatz &z : verbindung.zeilen(QStringLiteral("SELECT DISTINCT %1 AS wert FROM %2 WHERE %1 <> '' ORDER BY %1").arg(s, t)))
    if (!werte.contains(z.alsText(QStringLiteral("wert"))))
      werte << z.alsText(QStringLiteral("wert"));
  return werte;
}

QString Gruppentypmeldung(const QString &alt, int anzahl, const QString &neu) {
  return QStringLiteral("Gruppentyp \"") + alt + QStringLiteral("\" ") + QString::number(anzahl) + QStringLiteral(" mal durch \"") + neu +
         QStringLiteral("\" ersetzt.");
}
