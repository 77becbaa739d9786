#include "Zeilenstand.h"

#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

namespace {
QString tabellenname(TStandtabelle tabelle) {
  return tabelle == TStandtabelle::Fuehrungen ? QStringLiteral("fuehrungen") : QStringLiteral("raumbelegungen");
}
}  // namespace

QString Zeilenstandausdruck(TStandtabelle tabelle, bool gesperrt) {
  // As text: the driver would cut the microseconds off a date and time.
  if (tabelle == TStandtabelle::Fuehrungen)
    return QStringLiteral("CAST(`fuehrungen`.`zeilenstand` AS CHAR)");
  // A device ticked or taken off elsewhere is a change of the booking; no row changes for it.
  return QStringLiteral("CONCAT(`raumbelegungen`.`zeilenstand`, '|', IFNULL((SELECT GROUP_CONCAT(IFNULL(`raumgeraete`.`geraetzaehler`, '-') "
                        "ORDER BY `raumgeraete`.`geraetzaehler`) FROM `raumgeraete` WHERE `raumgeraete`.`raumzaehler` = "
                        "`raumbelegungen`.`zaehler`%1), ''))")
      .arg(gesperrt ? QStringLiteral(" FOR UPDATE") : QString());
}

QString Zeilenstandfeld(TStandtabelle tabelle) {
  return tabelle == TStandtabelle::Fuehrungen ? QStringLiteral("fuehrungsstand") : QStringLiteral("raumbelegungsstand");
}

QString Zeilenstandspalte(TStandtabelle tabelle) { return Zeilenstandausdruck(tabelle) + QStringLiteral(" AS ") + Zeilenstandfeld(tabelle); }

QVariant Zeilenstandlesen(TVerbindung &v, TStandtabelle tabelle, int zaehler) {
  return v.einzelwert(QStringLiteral("SELECT %1 FROM `%2` WHERE zaehler = ?").arg(Zeilenstandausdruck(tabelle), tabellenname(tabelle)), {zaehler});
}

TBedingung Wiegezeigt(TStandtabelle tabelle, const QVariant &stand) {
  // Without what was read nothing is known to still hold.
  if (stand.isNull())
    return TBedingung(QStringLiteral("0"));
  return TBedingung(Zeilenstandausdruck(tabelle, true) + QStringLiteral(" = ?"), {stand});
}

TSchreibergebnis Wiegezeigtsperren(TVerbindung &v, TStandtabelle tabelle, int zaehler, const TBedingung &nochGueltig) {
  const TBedingung gueltig = nochGueltig.leer() ? TBedingung(QStringLiteral("1")) : nochGueltig;
  // The row lock keeps another workstation from changing the row until the caller's transaction ends.
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT (%1) FROM `%2` WHERE zaehler = ? FOR UPDATE").arg(gueltig.sql(), tabellenname(tabelle)),
                    QVariantList(gueltig.werte()) << zaehler))
    return TSchreibergebnis::Fehler;
  if (!q.next())
    return TSchreibergebnis::Geloescht;
  return q.value(0).toInt() == 0 ? TSchreibergebnis::Konflikt : TSchreibergebnis::Ok;
}

namespace {
constexpr int kGenannteZeilen = 15;
}  // namespace

QString Nichtgeloeschttext(TStandtabelle tabelle, const QStringList &namen) {
  const bool fuehrungen = tabelle == TStandtabelle::Fuehrungen;
  QString text = namen.size() == 1
                     ? QStringLiteral("1 %1 wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\r")
                           .arg(fuehrungen ? QStringLiteral("Führung") : QStringLiteral("Raumbelegung"))
                     : QStringLiteral("%1 %2 wurden inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\r")
                           .arg(namen.size())
                           .arg(fuehrungen ? QStringLiteral("Führungen") : QStringLiteral("Raumbelegungen"));
  text += namen.mid(0, kGenannteZeilen).join(QLatin1Char('\r'));
  if (namen.size() > kGenannteZeilen)
    text += QStringLiteral("\rund %1 weitere (alle in den Details)").arg(namen.size() - kGenannteZeilen);
  return text;
}

void Nichtgeloeschtmelden(TStandtabelle tabelle, const QStringList &namen, const QStringList &dazu, QWidget *eltern) {
  QStringList texte;
  if (!namen.isEmpty())
    texte << Nichtgeloeschttext(tabelle, namen);
  texte << dazu;
  if (texte.isEmpty())
    return;
  if (namen.size() > kGenannteZeilen)
    Meldungen::hinweisMitDetails(texte.join(QLatin1Char('\r')), namen.join(QLatin1Char('\r')), eltern);
  else
    Meldungen::hinweis(texte.join(QLatin1Char('\r')), eltern);
}
