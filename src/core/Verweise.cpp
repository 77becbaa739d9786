#include "Verweise.h"

#include "platform/Tabelle.h"

#include <QHash>

namespace {

using B = TBeimLoeschen;

// Lookup values (offers, origins, meeting points, …) that records name stay named when the value
// is deleted: the configuration deletes the value only, and a record keeps what it was booked with.
const QList<TVerweis> kVerweise = {
    // tours
    {"fuehrungen", "gruppennr", "gruppen", B::Leeren, true, "ansprechpartnernr,ansprechpartner"},
    {"fuehrungen", "ansprechpartnernr", "gruppen", B::Leeren, true, nullptr, "ansprechpartner", false, -1},
    {"fuehrungen", "raumbelegungszaehler", "raumbelegungen", B::Leeren},
    {"fuehrungen", "themennr", "themen", B::Sperren},
    {"fuehrungen", "subthema", "unterthemen", B::Leeren},
    {"fuehrungen", "guidenr", "guides", B::Behalten},
    {"fuehrungen", "herkunft", "herkunft", B::Behalten},
    {"fuehrungen", "angebot", "angebote", B::Behalten},
    {"fuehrungen", "fuehrungenaltersstruktur", "fuehrungenaltersstruktur", B::Behalten},
    {"fuehrungen", "honorarmittelzaehler", "honorarmittel", B::Behalten},
    {"fuehrungen", "gesplittetvon", "fuehrungen", B::Behalten, false},
    {"fuehrungen", "exportlauf", "exportlaeufe", B::Behalten, false},
    {"fuehrungen", "angelegtvonnutzernr", "nutzer", B::Behalten, false},
    {"guidefuehrungen", "fuehrung", "fuehrungen", B::Mitloeschen},
    {"guidefuehrungen", "guide", "guides", B::Behalten},
    {"guideanfragenabsagen", "fuehrung", "fuehrungen", B::Mitloeschen},
    {"guideanfragenabsagen", "guide", "guides", B::Behalten},
    {"interesseanfuehrung", "fuehrung", "fuehrungen", B::Mitloeschen},
    {"interesseanfuehrung", "guide", "guides", B::Behalten},
    {"fuehrungenraeume", "fuehrung", "fuehrungen", B::Mitloeschen},
    {"fuehrungenraeume", "raumbuchung", "raumbelegungen", B::Mitloeschen},
    {"fuehrungeneinzelbesucher", "fuehrung", "fuehrungen", B::Mitloeschen},
    {"fuehrungeneinzelbesucher", "gruppe", "gruppen", B::Mitloeschen, true, nullptr, nullptr, true},
    // A sent document is a record of what went out: it keeps naming its tour and recipient.
    {"dokumentegesendet", "fuehrung", "fuehrungen", B::Behalten, false},
    // topics
    {"themen", "angebot", "angebote", B::Behalten},
    {"themen", "treffpunkt", "treffpunkte", B::Behalten},
    {"unterthemen", "thema", "themen", B::Mitloeschen},
    // addresses
    {"gruppen", "ansprechpartnervon", "gruppen", B::Behalten},
    {"gruppen", "medienressor", "medienressorliste", B::Behalten},
    {"gruppen", "angelegtvonnutzernr", "nutzer", B::Behalten, false},
    {"gruppen", "tabuersteller", "nutzer", B::Behalten, false},
    {"gruppentrigramme", "gruppennr", "gruppen", B::Eigen, false},
    {"gruppensuchnachtrag", "gruppennr", "gruppen", B::Eigen, false},
    {"gruppennrkategorienr", "gruppennr", "gruppen", B::Mitloeschen},
    {"gruppennrkategorienr", "kategorienr", "kategorien", B::Mitloeschen},
    {"kategorien", "oberkategorie", "kategorien", B::Mitloeschen},
    {"gruppennrverteilerprionr", "gruppennr", "gruppen", B::Mitloeschen},
    {"gruppennrverteilerprionr", "verteilerprionr", "verteilerprio", B::Mitloeschen},
    {"gruppenbrechtigungen", "gruppennr", "gruppen", B::Mitloeschen},
    // An address open to the named users only stays so when one of them is deleted: without a
    // row left it would be open to every user.
    {"gruppenbrechtigungen", "nutzernr", "nutzer", B::Behalten},
    {"gruppenrechnungsadressen", "gruppe", "gruppen", B::Mitloeschen},
    // Web booking requests are written by the web component, not by this program. A tour's delete
    // leaves them (a split part shows the request of the tour it came from); only the tour list's
    // "löschen (!)" and the request viewer delete them.
    {"webbuchungsanfrage", "fuehrungsnr", "fuehrungen", B::Behalten, false},
    {"webbuchungsanfrage", "gruppennr", "gruppen", B::Leeren},
    {"webbuchungsanfrageangebote", "webimportzaehler", "webbuchungsanfrage", B::Mitloeschen},
    {"webbuchungsanfrageangebote", "fuehrungsnr", "fuehrungen", B::Behalten, false},
    // guides: a deleted guide's tours, requests and interest keep naming it, as does the user
    // who is that guide
    {"guides", "angelegtvonnutzernr", "nutzer", B::Behalten, false},
    {"guidethemen", "guidenr", "guides", B::Mitloeschen},
    {"guidethemen", "themennr", "themen", B::Mitloeschen},
    {"guideangebote", "guide", "guides", B::Mitloeschen},
    {"guideangebote", "angebot", "angebote", B::Mitloeschen},
    {"guidehostsprachen", "guide", "guides", B::Mitloeschen},
    {"guidehostsprachen", "sprache", "sprachen", B::Mitloeschen},
    {"guidezeiten", "guidezaehler", "guides", B::Mitloeschen},
    {"guideverfuegbarkeit", "guidezaehler", "guides", B::Mitloeschen},
    // rooms and room bookings: a deleted room's bookings stay
    {"raeume", "angelegtvonnutzernr", "nutzer", B::Behalten, false},
    {"raumgeraete", "raumzaehler", "raumbelegungen", B::Mitloeschen},
    {"raumgeraete", "geraetzaehler", "geraete", B::Mitloeschen},
    {"raumbelegungen", "raumnr", "raeume", B::Behalten},
    {"raumbelegungen", "gruppennr", "gruppen", B::Leeren, true, "ansprechpartnernr,ansprechpartner"},
    {"raumbelegungen", "ansprechpartnernr", "gruppen", B::Leeren, true, nullptr, "ansprechpartner", false, -1},
    {"raumbelegungen", "guide", "guides", B::Behalten},
    {"raumbelegungen", "techniknr", "technik", B::Leeren},
    {"raumbelegungen", "herkunft", "herkunft", B::Behalten},
    {"raumbelegungen", "serienzaehler", "raumbelegungen", B::Behalten, false},
    {"raumbelegungen", "angelegtvonnutzernr", "nutzer", B::Behalten, false},
    {"technik", "raumbelegungsnr", "raumbelegungen", B::Mitloeschen},
    {"technik", "nutzernr", "nutzer", B::Behalten, false},
    {"technik", "empfaengernr", "technikempfaenger", B::Behalten},
    // activities, notices, users
    {"aktivitaeten", "angelegtvonnutzernr", "nutzer", B::Behalten, false},
    {"infos", "nutzernr", "nutzer", B::Behalten, false},
    {"infos", "angelegtvonnutzernr", "nutzer", B::Behalten, false},
    {"nutzer", "guidezaehler", "guides", B::Behalten},
    {"nutzer", "standardangebot", "angebote", B::Behalten},
    // origin assignments exist only to link
    {"herkunftzuordnung", "herkunft", "herkunft", B::Mitloeschen},
    {"herkunftzuordnung", "guide", "guides", B::Mitloeschen},
    {"herkunftzuordnung", "benutzer", "nutzer", B::Mitloeschen},
    {"herkunftzuordnung", "fuehrung", "fuehrungen", B::Mitloeschen},
    {"herkunftzuordnung", "raum", "raeume", B::Mitloeschen},
    {"herkunftzuordnung", "thema", "themen", B::Mitloeschen},
    // visitor counts: a derived entry and its source name each other
    {"statistikeingaben", "besucherzaehlpunkt", "besucherzaehlpunkte", B::Behalten},
    {"statistikeingaben", "herkunft", "herkunft", B::Behalten},
    {"statistikeingaben", "besucherkategorie", "besucherkategorien", B::Behalten},
    {"statistikeingaben", "automberechnetfuer", "statistikeingaben", B::Leeren},
    // A derived count whose entry is deleted keeps its mark (-1) and is still not edited by hand.
    {"statistikeingaben", "automberechnetvon", "statistikeingaben", B::Leeren, true, nullptr, nullptr, false, -1},
    // A history row names the row it records in whatever table, and keeps it when that row is gone.
    {"nutzerhistorie", "datensatzzaehler", "", B::Behalten, false},
    // mail templates
    {"mailvorlagen", "herkunft", "herkunft", B::Behalten},
    {"mailvorlagenangebote", "mailvorlage", "mailvorlagen", B::Mitloeschen},
    {"mailvorlagenangebote", "angebot", "angebote", B::Mitloeschen},
};


}  // namespace

bool Tabellengleich(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

const QList<TVerweis> &Verweise() { return kVerweise; }

const TVerweis *Verweis(const QString &tabelle, const QString &spalte) {
  for (const TVerweis &x : kVerweise)
    if (Tabellengleich(tabelle, x.tabelle) && Tabellengleich(spalte, x.spalte))
      return &x;
  return nullptr;
}

QList<const TVerweis *> Verweiseauf(const QString &ziel) {
  QList<const TVerweis *> auf;
  for (const TVerweis &x : kVerweise)
    if (Tabellengleich(ziel, x.ziel))
      auf << &x;
  return auf;
}

QString Verweismeldung(const QString &ziel) {
  static const QHash<QString, QString> namen{
      {QStringLiteral("raumbelegungen"), QStringLiteral("Die Raumbuchung")},
      {QStringLiteral("gruppen"), QStringLiteral("Die Adresse")},
      {QStringLiteral("themen"), QStringLiteral("Das Thema")},
      {QStringLiteral("unterthemen"), QStringLiteral("Das untergeordnete Thema")},
      {QStringLiteral("raeume"), QStringLiteral("Der Raum")},
      {QStringLiteral("geraete"), QStringLiteral("Das Gerät")},
      {QStringLiteral("guides"), QStringLiteral("Der Guide")},
      {QStringLiteral("angebote"), QStringLiteral("Das Angebot")},
      {QStringLiteral("herkunft"), QStringLiteral("Die Herkunft")},
      {QStringLiteral("sprachen"), QStringLiteral("Die Sprache")},
      {QStringLiteral("kategorien"), QStringLiteral("Die Kategorie")},
      {QStringLiteral("verteilerprio"), QStringLiteral("Die Verteilerliste")},
      {QStringLiteral("nutzer"), QStringLiteral("Der Benutzer")},
      {QStringLiteral("technik"), QStringLiteral("Der Technikauftrag")},
      {QStringLiteral("technikempfaenger"), QStringLiteral("Der Technikempfänger")},
      {QStringLiteral("treffpunkte"), QStringLiteral("Der Treffpunkt")},
      {QStringLiteral("honorarmittel"), QStringLiteral("Das Honorarmittel")},
      {QStringLiteral("fuehrungenaltersstruktur"), QStringLiteral("Die Altersstruktur")},
      {QStringLiteral("medienressorliste"), QStringLiteral("Das Medienressort")},
      {QStringLiteral("besucherzaehlpunkte"), QStringLiteral("Der Besucherzählpunkt")},
      {QStringLiteral("besucherkategorien"), QStringLiteral("Die Besucherkategorie")},
      {QStringLiteral("statistikeingaben"), QStringLiteral("Der Eintrag")},
      {QStringLiteral("webbuchungsanfrage"), QStringLiteral("Die Webbuchungsanfrage")},
      {QStringLiteral("mailvorlagen"), QStringLiteral("Die Mailvorlage")},
  };
  const auto it = namen.constFind(ziel.toLower());
  if (it == namen.cend())
    return TTabelle::meldungGeloescht();
  return *it + QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
}

QString Verweisschluessel(const QString &ziel) {
  return Tabellengleich(ziel, "exportlaeufe") ? QStringLiteral("nummer") : QStringLiteral("zaehler");
}
