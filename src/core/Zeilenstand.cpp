/*
 * Builds the SQL expressions that read a row's state, reads that state plain or locked, and
 * compares what a view read with what the row holds now. Zeilenstandausdruck is the core:
 * Zeilenstandspalte, Zeilenstandlesen, Zeilenstandsperren and Wiegezeigt build on it. For tours it
 * appends the room bookings' states after "#", which Fuehrungseigenstand, Fuehrungsraumstand and
 * Raumbuchungengeaendert split apart again. A process-wide cache holds, per connection and table,
 * the state each key had right after this workstation's own write; Eigenstaendeanmelden clears it
 * and hands Eigenstaendemerken to TTabelle::folgeSetzen, and Eigenstand reads it back. The message
 * helpers at the end share a limit of 15 named rows.
 */
#include "Zeilenstand.h"

#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QHash>
#include <QSqlQuery>

#include <optional>

namespace {

// Backquotes the alias when one is given, else the table name: ("fuehrungen", "f") gives `f`,
// ("fuehrungen", "") gives `fuehrungen`.
QString name(const QString &tabelle, const QString &alias) {
  return QLatin1Char('`') + (alias.isEmpty() ? tabelle : alias) + QLatin1Char('`');
}

// A booking's version and its devices: a device ticked or taken off elsewhere is a change of the
// booking, though no row of it changes.
QString raumbelegungsstand(const QString &b, bool gesperrt, const QString &geraete) {
  // The booking's zeilenstand, then "|" and its devices' geraetzaehler in ascending order, joined
  // by GROUP_CONCAT's default comma. For version V with devices 7 and 3 this gives "V|3,7". A
  // booking without devices ends in "|", because IFNULL turns the empty group's NULL into ''. With
  // gesperrt the device subquery also locks the rows it reads.
  return QStringLiteral("CONCAT(%1.`zeilenstand`, '|', IFNULL((SELECT GROUP_CONCAT(IFNULL(%2.`geraetzaehler`, '-') "
                        "ORDER BY %2.`geraetzaehler`) FROM `raumgeraete` %2 WHERE %2.`raumzaehler` = %1.`zaehler`%3), ''))")
      .arg(b, geraete, gesperrt ? QStringLiteral(" FOR UPDATE") : QString());
}

}  // namespace

QString Standtabellenname(TStandtabelle tabelle) {
  // Any value other than Fuehrungen maps to raumbelegungen.
  return tabelle == TStandtabelle::Fuehrungen ? QStringLiteral("fuehrungen") : QStringLiteral("raumbelegungen");
}

QString Zeilenstandausdruck(const QString &tabelle, bool gesperrt, const QString &alias) {
  const QString t = name(tabelle, alias);
  const QString fuer = gesperrt ? QStringLiteral(" FOR UPDATE") : QString();
  // Bookings take the device form whether or not an alias is given; the device subquery uses its
  // own alias `zs_geraete`, so it cannot clash with the caller's.
  if (tabelle.compare(QLatin1String("raumbelegungen"), Qt::CaseInsensitive) == 0)
    return raumbelegungsstand(t, gesperrt, QStringLiteral("`zs_geraete`"));
  // As text: the driver would cut the microseconds off a date and time.
  const QString eigen = QStringLiteral("CAST(%1.`zeilenstand` AS CHAR)").arg(t);
  // Any table other than tours and bookings yields only its own version as text, so gesperrt adds
  // no lock for it.
  if (tabelle.compare(QLatin1String("fuehrungen"), Qt::CaseInsensitive) != 0)
    return eigen;
  // A tour's room bookings belong to what a view read of it: its delete takes them along, and
  // one changed elsewhere meanwhile is kept with its tour. Each booking by its key with a short
  // check sum of its version and each of its devices, flat and cut to a short text: a long text,
  // or a nested one, would push a sorted list onto disk. By the key a booking deleted elsewhere
  // is told apart from one changed there.
  const QString buchung = QStringLiteral("CONCAT(`%1`.`zaehler`, ':', CRC32(CONCAT(`%1`.`zeilenstand`, ':', IFNULL(`%2`.`geraetzaehler`, '-'))))");
  // Gives "<own version>#<parts>". The parts are joined by ';': first those of the booking named
  // by the tour's raumbelegungszaehler, then those of the bookings linked through
  // fuehrungenraeume. Each booking contributes one "key:crc" per device, or one with '-' when it
  // has none, and the whole is cut to 512 characters. Example: version V with linked booking 12
  // holding two devices gives "V#12:c1;12:c2". CONCAT_WS skips a subquery that found nothing, and
  // with no bookings at all the text ends in "#".
  return QStringLiteral("CONCAT(%1, '#', IFNULL(LEFT(CONCAT_WS(';', "
                        "(SELECT GROUP_CONCAT(%4 ORDER BY `zs_hg`.`geraetzaehler` SEPARATOR ';') FROM `raumbelegungen` `zs_h` "
                        "LEFT JOIN `raumgeraete` `zs_hg` ON `zs_hg`.`raumzaehler` = `zs_h`.`zaehler` "
                        "WHERE `zs_h`.`zaehler` = %2.`raumbelegungszaehler`%3), "
                        "(SELECT GROUP_CONCAT(%5 ORDER BY `zs_b`.`zaehler`, `zs_bg`.`geraetzaehler` SEPARATOR ';') "
                        "FROM `fuehrungenraeume` `zs_v` JOIN `raumbelegungen` `zs_b` ON `zs_b`.`zaehler` = `zs_v`.`raumbuchung` "
                        "LEFT JOIN `raumgeraete` `zs_bg` ON `zs_bg`.`raumzaehler` = `zs_b`.`zaehler` "
                        "WHERE `zs_v`.`fuehrung` = %2.`zaehler`%3)), 512), ''))")
      .arg(eigen, t, fuer, buchung.arg(QStringLiteral("zs_h"), QStringLiteral("zs_hg")), buchung.arg(QStringLiteral("zs_b"), QStringLiteral("zs_bg")));
}

QString Zeilenstandausdruck(TStandtabelle tabelle, bool gesperrt) { return Zeilenstandausdruck(Standtabellenname(tabelle), gesperrt); }

QString Zeilenstandfeld(const QString &tabelle) {
  // Lower-casing makes the table name's case irrelevant: "Themen" gives "themenstand".
  const QString t = tabelle.toLower();
  if (t == QLatin1String("fuehrungen"))
    return QStringLiteral("fuehrungsstand");
  if (t == QLatin1String("raumbelegungen"))
    return QStringLiteral("raumbelegungsstand");
  return t + QStringLiteral("stand");
}

QString Zeilenstandfeld(TStandtabelle tabelle) { return Zeilenstandfeld(Standtabellenname(tabelle)); }

QString Zeilenstandspalte(const QString &tabelle, const QString &alias) {
  // Built without lock, so a view's own read never locks rows.
  return Zeilenstandausdruck(tabelle, false, alias) + QStringLiteral(" AS ") + Zeilenstandfeld(tabelle);
}

QString Zeilenstandspalte(TStandtabelle tabelle) { return Zeilenstandspalte(Standtabellenname(tabelle)); }

// An unlocked read: the value can change before a later delete, whose check uses the locked form
// (Wiegezeigt, Zeilenstandsperren).
QVariant Zeilenstandlesen(TVerbindung &v, const QString &tabelle, int zaehler) {
  return v.einzelwert(QStringLiteral("SELECT %1 FROM `%2` WHERE zaehler = ?").arg(Zeilenstandausdruck(tabelle), tabelle), {zaehler});
}

QVariant Zeilenstandlesen(TVerbindung &v, TStandtabelle tabelle, int zaehler) {
  return Zeilenstandlesen(v, Standtabellenname(tabelle), zaehler);
}

namespace {
// mitStand caches, per lower-case table name, whether that table has a zeilenstand column. staende
// keeps the state read right after this workstation's write, keyed by connection address, table
// and key; entries stay until Eigenstaendeanmelden clears them.
struct TEigenstaende {
  QHash<QString, bool> mitStand;  // lower-case table → whether it carries a state
  // connection → table → key → state
  QHash<const TVerbindung *, QHash<QString, QHash<int, QString>>> staende;
};
TEigenstaende &eigenstaende() {
  // Function-local static: built on first use and shared by every caller for the life of the
  // process.
  static TEigenstaende e;
  return e;
}

// Asks information_schema once per table name, as passed, and caches the answer. A failed query
// gives a null count, returns nullopt and is not cached, so the next call asks again.
std::optional<bool> hatZeilenstand(TVerbindung &v, const QString &tabelle) {
  TEigenstaende &e = eigenstaende();
  const auto it = e.mitStand.constFind(tabelle);
  if (it != e.mitStand.cend())
    return *it;
  const QVariant n = v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                                 "AND TABLE_NAME = ? AND COLUMN_NAME = 'zeilenstand'"),
                                  {tabelle});
  if (n.isNull())
    return std::nullopt;
  e.mitStand.insert(tabelle, n.toInt() > 0);
  return n.toInt() > 0;
}

// Called after a write with the written keys. It returns true without reading when the table has
// no state column or no keys were passed, and false only when a lookup or the read fails.
bool Eigenstaendemerken(TVerbindung &v, const QString &name, const QVariantList &schluessel) {
  const QString tabelle = name.toLower();
  const std::optional<bool> mit = hatZeilenstand(v, tabelle);
  if (!mit)
    return false;
  if (!*mit || schluessel.isEmpty())
    return true;
  const TBedingung in = TBedingung::in(QStringLiteral("zaehler"), schluessel);
  QSqlQuery q = v.neueAbfrage();
  // One query for all keys, through an IN condition on zaehler.
  if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler, %1 FROM `%2`").arg(Zeilenstandausdruck(tabelle), tabelle) + in.where(), in.werte()))
    return false;
  QHash<int, QString> &staende = eigenstaende().staende[&v][tabelle];
  // The passed keys are dropped before the new states go in, so a key whose row no longer exists
  // is left with no state rather than a stale one.
  for (const QVariant &k : schluessel)
    staende.remove(k.toInt());
  while (q.next())
    staende.insert(q.value(0).toInt(), q.value(1).toString());
  return true;
}
}  // namespace

// Looks up by connection, lower-cased table and key with constFind only, so a read never adds
// entries; any miss gives a null QVariant.
QVariant Eigenstand(TVerbindung &v, const QString &tabelle, int zaehler) {
  const TEigenstaende &e = eigenstaende();
  const auto verbindung = e.staende.constFind(&v);
  if (verbindung == e.staende.cend())
    return {};
  const auto t = verbindung->constFind(tabelle.toLower());
  if (t == verbindung->cend())
    return {};
  const auto z = t->constFind(zaehler);
  return z == t->cend() ? QVariant() : QVariant(*z);
}

void Eigenstaendeanmelden() {
  // What one program wrote on a connection that went away is no longer this workstation's.
  eigenstaende().staende.clear();
  // Registers Eigenstaendemerken under "eigenstand"; calling this again empties the cache again.
  TTabelle::folgeSetzen(QStringLiteral("eigenstand"), Eigenstaendemerken);
}

// "V#12:a;13:b" splits into "V" and "12:a;13:b"; a state without "#" gives all of it as the own
// part and an empty room part.
QString Fuehrungseigenstand(const QVariant &stand) { return stand.toString().section(QLatin1Char('#'), 0, 0); }
QString Fuehrungsraumstand(const QVariant &stand) { return stand.toString().section(QLatin1Char('#'), 1); }

namespace {
// The room part of a tour's state: each booking's key with what was summed of it, in order.
QMap<int, QStringList> buchungsteile(const QVariant &stand) {
  // Groups the parts by booking key and sorts each group, so order within a key does not count as
  // a change: "V#12:y;12:x;13:z" gives {12: [x, y], 13: [z]}.
  QMap<int, QStringList> teile;
  for (const QString &teil : Fuehrungsraumstand(stand).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    teile[teil.section(QLatin1Char(':'), 0, 0).toInt()] << teil.section(QLatin1Char(':'), 1);
  for (QStringList &t : teile)
    t.sort();
  return teile;
}
}  // namespace

// Walks only the keys of jetzt: a key missing from gelesen counts as changed (its earlier list is
// empty), and a key present only in gelesen is not reported. Example: gelesen "V#12:a", jetzt
// "W#12:a;13:b" gives [13]; the tour's own change from V to W is not looked at.
QList<int> Raumbuchungengeaendert(const QVariant &gelesen, const QVariant &jetzt) {
  const QMap<int, QStringList> vorher = buchungsteile(gelesen), nachher = buchungsteile(jetzt);
  QList<int> geaendert;
  for (auto it = nachher.cbegin(); it != nachher.cend(); ++it)
    if (vorher.value(it.key()) != it.value())
      geaendert << it.key();
  return geaendert;
}

QVariant Zeilenstandsperren(TVerbindung &v, const QString &tabelle, int zaehler) {
  // FOR UPDATE on the outer select plus the locked expression locks the row and what is read from
  // other tables, until the caller's transaction ends.
  return v.einzelwert(QStringLiteral("SELECT %1 FROM `%2` WHERE zaehler = ? FOR UPDATE").arg(Zeilenstandausdruck(tabelle, true), tabelle),
                      {zaehler});
}

TBedingung Wiegezeigt(const QString &tabelle, const QVariant &stand) {
  // Without what was read nothing is known to still hold.
  if (stand.isNull())
    return TBedingung(QStringLiteral("0"));
  // Uses the locked expression, so a delete that checks this condition also locks the bookings and
  // devices it compares.
  return TBedingung(Zeilenstandausdruck(tabelle, true) + QStringLiteral(" = ?"), {stand});
}

TBedingung Wiegezeigt(TStandtabelle tabelle, const QVariant &stand) { return Wiegezeigt(Standtabellenname(tabelle), stand); }

TSchreibergebnis Wiegezeigtsperren(TVerbindung &v, const QString &tabelle, int zaehler, const TBedingung &nochGueltig) {
  // An empty condition becomes "1": the call then only locks and tells a present row from a gone
  // one.
  const TBedingung gueltig = nochGueltig.leer() ? TBedingung(QStringLiteral("1")) : nochGueltig;
  // The row lock keeps another workstation from changing the row until the caller's transaction ends.
  QSqlQuery q = v.neueAbfrage();
  // The condition's values come first and the key last, matching the order of the placeholders in
  // the statement.
  if (!v.ausfuehren(q, QStringLiteral("SELECT (%1) FROM `%2` WHERE zaehler = ? FOR UPDATE").arg(gueltig.sql(), tabelle),
                    QVariantList(gueltig.werte()) << zaehler))
    return TSchreibergebnis::Fehler;
  if (!q.next())
    return TSchreibergebnis::Geloescht;
  // The selected value is the condition's truth. Zero gives Konflikt, and so does a NULL result,
  // since a null QVariant converts to 0.
  return q.value(0).toInt() == 0 ? TSchreibergebnis::Konflikt : TSchreibergebnis::Ok;
}

TSchreibergebnis Wiegezeigtsperren(TVerbindung &v, TStandtabelle tabelle, int zaehler, const TBedingung &nochGueltig) {
  return Wiegezeigtsperren(v, Standtabellenname(tabelle), zaehler, nochGueltig);
}

namespace {
// Shared by Nichtgeloeschttext and Loeschhinweis, so the text names at most as many rows as the
// box shows before details are needed.
constexpr int kGenannteZeilen = 15;
}  // namespace

// Lines are separated by '\r'. Example: 17 names with "Führung"/"Führungen" give "17 Führungen
// wurden … gelöscht:", the first 15 names, then "und 2 weitere (alle in den Details)".
QString Nichtgeloeschttext(const QString &einzahl, const QString &mehrzahl, const QStringList &namen) {
  QString text = namen.size() == 1 ? QStringLiteral("1 %1 wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\r").arg(einzahl)
                                   : QStringLiteral("%1 %2 wurden inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\r")
                                         .arg(namen.size())
                                         .arg(mehrzahl);
  text += namen.mid(0, kGenannteZeilen).join(QLatin1Char('\r'));
  if (namen.size() > kGenannteZeilen)
    text += QStringLiteral("\rund %1 weitere (alle in den Details)").arg(namen.size() - kGenannteZeilen);
  return text;
}

QString Nichtgeloeschttext(TStandtabelle tabelle, const QStringList &namen) {
  return tabelle == TStandtabelle::Fuehrungen ? Nichtgeloeschttext(QStringLiteral("Führung"), QStringLiteral("Führungen"), namen)
                                              : Nichtgeloeschttext(QStringLiteral("Raumbelegung"), QStringLiteral("Raumbelegungen"), namen);
}

// Whether details are shown is decided by alleNamen, not by the texts; nothing is shown when texte
// is empty, even when names are passed.
void Loeschhinweis(const QStringList &texte, const QStringList &alleNamen, QWidget *eltern) {
  if (texte.isEmpty())
    return;
  if (alleNamen.size() > kGenannteZeilen)
    Meldungen::hinweisMitDetails(texte.join(QLatin1Char('\r')), alleNamen.join(QLatin1Char('\r')), eltern);
  else
    Meldungen::hinweis(texte.join(QLatin1Char('\r')), eltern);
}

