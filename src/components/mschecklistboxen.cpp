/*
 * Fills a QListWidget with checkable items, one for each row of a value table, and keeps in
 * Zaehlerstrlist each item's "zaehler" key at the same position as its item. An optional first
 * item "leer" has the key "NULL". The constructor fills the box at once. The other methods work
 * only through this pairing of item position and key: getsqlstring walks items and keys in step
 * and ORs a null-safe comparison for each ticked item, and GetWerteZaehlerchecked returns the
 * ticked keys. Items added to the box outside fuellen would break the pairing.
 */
#include "mschecklistboxen.h"

#include "core/Konfiguration.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QListWidget>

namespace {
// The key stored for the "leer" item; getsqlstring treats an item as "leer" only at position 0
// with this key and with mitleerfeld set.
const QString nullSchluessel = QStringLiteral("NULL");
const QString leerText = QStringLiteral("leer");
}

Tmschecklistbox::Tmschecklistbox(QListWidget &box, TTabelle &werte, TTabelle *index, const QString &werteindex,
                                 const QString &indexindex, const QString &feldname, bool herkunftsetzen,
                                 const QString &basistabelle, bool leerfeld, int benutzernr)
    : checklistbox(&box), Wertetabelle(&werte), IndexTabelle(index), Wertetabellenindex(werteindex),
      IndexTabellenIndex(indexindex), WertetabelleFeldName(feldname), BenutzerHerkunftfeldsetzen(herkunftsetzen),
      basistabellenname(basistabelle), mitleerfeld(leerfeld) {
  // A negative user number falls back to the configured user, Konfig.Benutzernr.
  fuellen(benutzernr < 0 ? Konfig.Benutzernr : benutzernr);
}

QStringList Tmschecklistbox::indexspalten() const {
  QStringList l;
  // Parts are trimmed, blank parts are skipped, and a part whose spaltenname is empty is dropped,
  // so only usable column names reach auswaehlen and GetWerteZaehler.
  for (const QString &s : Wertetabellenindex.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!TBedingung::spaltenname(s.trimmed()).isEmpty())
      l << s.trimmed();
  return l;
}

void Tmschecklistbox::fuellen(int benutzernr) {
  // Clearing and refilling happen with the box's signals blocked, so connected slots see no item
  // changes while the box is rebuilt.
  const QSignalBlocker sperre(checklistbox);
  checklistbox->clear();
  Zaehlerstrlist.clear();
  // anzahlwerte counts table rows only; the "leer" item is not included.
  anzahlwerte = 0;
  // Every item is created here, so Zaehlerstrlist gets exactly one key per item, in item order.
  auto neuesItem = [this](const QString &text, const QString &schluessel) {
    auto *item = new QListWidgetItem(text, checklistbox);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    Zaehlerstrlist << schluessel;
    return item;
  };
  if (mitleerfeld)
    neuesItem(leerText, nullSchluessel);

  // Pre-ticking needs both the flag and an assignment table; without the table no item starts
  // ticked.
  const bool ankreuzen = BenutzerHerkunftfeldsetzen && IndexTabelle;
  QSet<QString> zugeordnet;
  if (ankreuzen) {
    for (const TDatensatz &z : IndexTabelle->auswaehlen(TBedingung::gleich(QStringLiteral("benutzer"), benutzernr)))
      zugeordnet.insert(z.alsText(QStringLiteral("herkunft")));
  }
  // An invalid display column leaves at most the "leer" item, and the value table is not read.
  if (TBedingung::spaltenname(WertetabelleFeldName).isEmpty())
    return;
  for (const TDatensatz &zeile : Wertetabelle->auswaehlen({}, indexspalten())) {
    const QString text = zeile.alsText(WertetabelleFeldName);
    // A row with an empty display text gets neither an item nor a key, so positions stay paired.
    if (text.isEmpty())
      continue;
    const QString schluessel = zeile.alsText(QStringLiteral("zaehler"));
    QListWidgetItem *item = neuesItem(text, schluessel);
    ++anzahlwerte;
    // For example, assignment rows with herkunft "3" and "7" for this user tick exactly the items
    // whose key text is "3" or "7".
    if (ankreuzen && zugeordnet.contains(schluessel))
      item->setCheckState(Qt::Checked);
  }
}

QString Tmschecklistbox::spalte(const QString &feld) const {
  // Any field of the "angebote" table maps to "themen.angebot"; otherwise the field is qualified
  // with basistabellenname when one is set.
  if (Wertetabelle->name().compare(QLatin1String("angebote"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("themen.angebot");
  if (!basistabellenname.isEmpty())
    return basistabellenname + QLatin1Char('.') + feld;
  return feld;
}

TBedingung Tmschecklistbox::getsqlstring() const {
  return getsqlstring(WertetabelleFeldName, false, true);
}

TBedingung Tmschecklistbox::getsqlstring(const QString &wherefield, bool negation, bool zaehlerausgeben) const {
  const QString c = spalte(wherefield);
  const QString name = TBedingung::spaltenname(c);
  QList<TBedingung> teile;
  // Bounded by both counts, so a box and a key list of different lengths never index past either
  // one.
  for (int i = 0; i < checklistbox->count() && i < Zaehlerstrlist.size(); ++i) {
    const QListWidgetItem *item = checklistbox->item(i);
    if (item->checkState() != Qt::Checked)
      continue;
    const bool leer = (mitleerfeld && i == 0 && Zaehlerstrlist[i] == nullSchluessel);
    if (leer) {
      // The "leer" item adds a test on c for no text rather than a comparison with the "NULL" key.
      teile << TBedingung::ohneText(c);
    } else {
      const QString wert = zaehlerausgeben ? Zaehlerstrlist[i] : item->text();
      // null-safe: never NULL, so that the negation keeps the rows without a value
      teile << (name.isEmpty() ? TBedingung::keine() : TBedingung(name + QStringLiteral(" <=> ?"), {wert}));
    }
  }
  // When nothing is ticked, the result is an empty condition, not one that matches nothing.
  if (teile.isEmpty())
    return {};
  const TBedingung alle = TBedingung::alleOder(teile);
  return negation ? alle.nicht() : alle;
}

QStringList Tmschecklistbox::GetWerteZaehlerchecked() const {
  QStringList angekreuzt;
  for (int i = 0; i < checklistbox->count() && i < Zaehlerstrlist.size(); ++i)
    if (checklistbox->item(i)->checkState() == Qt::Checked)
      angekreuzt << Zaehlerstrlist[i];
  // When nothing is ticked, all keys are returned, including "NULL" when the "leer" item exists.
  return angekreuzt.isEmpty() ? Zaehlerstrlist : angekreuzt;
}

int Tmschecklistbox::GetWertfromZaehler(int zaehler) const {
  const int i = Zaehlerstrlist.indexOf(QString::number(zaehler));
  // A missing key gives 0, the same as the first item's position, so the caller cannot tell the
  // two cases apart.
  return i < 0 ? 0 : i;
}

int Tmschecklistbox::GetWerteZaehler(const QString &Wert) const {
  const QStringList index = indexspalten();
  if (index.isEmpty())
    return 0;
  // the collation of the tables ignores letter case
  const auto zeile = Wertetabelle->ersten(TBedingung::gleich(index.first(), Wert));
  // Only the first matching row counts; with no index column or no match the result is 0.
  return zeile ? zeile->alsInt(QStringLiteral("zaehler")) : 0;
}
