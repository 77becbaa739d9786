/*
 * Maintains the lookup lists behind the configuration windows. Row deletion goes to Zeilenloeschen
 * with the table's name and connection, and a category's level is built as a query condition.
 * Renaming a group type updates the addresses and the type row in one transaction. Failures reach
 * the caller as -1 plus an optional reason text.
 */
#include "Listenpflege.h"

#include "platform/Datensatz.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

namespace {
// A null pointer means the caller does not want the reason, so the text is dropped.
void listenfehlerSetzen(QString *fehler, const QString &text) {
  if (fehler)
    *fehler = text;
}
}  // namespace

TLoeschergebnis Nachschlagezeilenloeschen(TTabelle &tabelle, const QList<TGezeigteZeile> &zeilen, bool wieJetzt,
                                          const std::source_location &aufrufer) {
  TLoeschauftrag a;
  a.tabelle = tabelle.name();
  a.zeilen = zeilen;
  a.wieJetzt = wieJetzt;
  return Zeilenloeschen(tabelle.verbindung(), a, aufrufer);
}

TBedingung Kategorienebene(const TDatensatz &kategorie) {
  const int ebene = kategorie.alsInt(QStringLiteral("ebene"));
  // Main categories match whether ebene is 0 or NULL, hence the COALESCE.
  if (ebene == 0)
    return TBedingung(QStringLiteral("COALESCE(`ebene`, 0) = 0"));
  // `<=>` is MySQL's null-safe equality, so a NULL oberkategorie matches other NULL ones instead
  // of matching nothing.
  return TBedingung(QStringLiteral("`ebene` = ? AND `oberkategorie` <=> ?"), {ebene, kategorie.wert(QStringLiteral("oberkategorie"))});
}

int Gruppentypneuzuordnen(TTabelle &gruppentypen, TTabelle &gruppen, const QVariant &gruppentyp, const QString &alt,
                          const QString &neu, QString *fehler) {
  TVerbindung &v = gruppentypen.verbindung();
  // A name longer than its columns is refused, not stored shortened.
  for (const QString &zulang : {gruppen.zulang(QStringLiteral("typ"), neu), gruppentypen.zulang(QStringLiteral("gruppentyp"), neu)})
    if (!zulang.isEmpty()) {
      listenfehlerSetzen(fehler, zulang);
      return -1;
    }
  // Both UPDATEs run inside this transaction. Every failure below returns -1 before bestaetigen,
  // so the changes are never confirmed.
  TTransaktion t(v);
  if (!t.ok()) {
    listenfehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  // BINARY: "schule" and "Schule " are other types than "Schule".
  const int n = v.aendern(QStringLiteral("UPDATE `gruppen` SET `typ` = ? WHERE BINARY `typ` = BINARY ?"),
                          {neu, alt});
  // A negative count means the statement failed. Otherwise n is the number of addresses changed,
  // which is returned at the end.
  if (n < 0) {
    listenfehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  if (v.aendern(QStringLiteral("UPDATE `gruppentypen` SET `gruppentyp` = ? WHERE `zaehler` = ?"),
                {neu, gruppentyp}) < 0) {
    listenfehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  if (!t.bestaetigen()) {
    listenfehlerSetzen(fehler, v.letzterFehler());
    return -1;
  }
  // Only gruppen rows are counted, not the renamed type row. For example, three addresses of type
  // "Schule" give 3.
  return n;
}

QStringList Auswahlwerte(TVerbindung &verbindung, const QString &tabelle, const QString &spalte) {
  const QString t = TBedingung::spaltenname(tabelle);
  const QString s = TBedingung::spaltenname(spalte);
  // Table and column names go into the SQL text rather than being bound, so a name that
  // spaltenname refuses (empty result) yields an empty list.
  if (t.isEmpty() || s.isEmpty())
    return {};
  QStringList werte;
  // The contains check keeps each text once, in the server's sort order.
  for (const TDatensatz &z : verbindung.zeilen(QStringLiteral("SELECT DISTINCT %1 AS wert FROM %2 WHERE %1 <> '' ORDER BY %1").arg(s, t)))
    if (!werte.contains(z.alsText(QStringLiteral("wert"))))
      werte << z.alsText(QStringLiteral("wert"));
  return werte;
}

QString Gruppentypmeldung(const QString &alt, int anzahl, const QString &neu) {
  // For example, "Schule", 3, "Schulklasse" gives: Gruppentyp "Schule" 3 mal durch "Schulklasse"
  // ersetzt.
  return QStringLiteral("Gruppentyp \"") + alt + QStringLiteral("\" ") + QString::number(anzahl) + QStringLiteral(" mal durch \"") + neu +
         QStringLiteral("\" ersetzt.");
}
