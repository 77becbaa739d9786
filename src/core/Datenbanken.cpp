#include "Datenbanken.h"
#include "Zeilenstand.h"

#include "Adresssuche.h"
#include "Buchungszaehler.h"
#include "Eintragschreiben.h"

#include "Konfiguration.h"
#include "platform/Meldungen.h"

#include <QCoreApplication>
#include <QSqlQuery>

QString Popupkontext;
QString Letztewordvorlage;
QString Mailempfaenger;
QString Mailempfaengerart;
QString Mailherkunft;
QString Mailangebot;
bool Alspdfsenden = false;
bool Direktdrucken = false;
bool Adressartabfragen = false;
bool Serienbriefmodus = false;

namespace {

TDatenbank *g_datenbank = nullptr;


void nachrichtenVerarbeiten() {
  if (QCoreApplication::instance())
    QCoreApplication::processEvents();
}

void schreibfehlerMelden(const QString &grund) {
  qWarning().noquote() << "Schreibfehler:" << grund;
  if (QCoreApplication::instance())
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
}

using TWerte = QList<QPair<QString, QVariant>>;

// Appends the rows when the count statement gives 0, in one transaction.
// True when nothing was needed or every row was written.
bool anlegenWennFehlend(TTabelle &tabelle, const QString &zaehlen, const QList<TWerte> &zeilen) {
  TVerbindung &v = tabelle.verbindung();
  if (!tabelle.offen() && !tabelle.oeffnen()) {
    schreibfehlerMelden(tabelle.letzterFehler());
    return false;
  }
  // Several workstations may start on an empty database at the same moment; a named lock of
  // the server lets only one of them fill a table.
  TServersperre sperre(v, tabelle.name(), 30);
  if (!sperre.ok()) {
    schreibfehlerMelden(QStringLiteral("Sperre für %1: %2").arg(tabelle.name(), v.letzterFehler()));
    return false;
  }
  TTransaktion transaktion(v);
  // A connection opened anew on the way has lost the lock.
  if (!transaktion.ok() || !sperre.gehalten()) {
    schreibfehlerMelden(v.letzterFehler());
    return false;
  }
  const QVariant anzahl = v.einzelwert(zaehlen);
  if (anzahl.isNull()) {
    schreibfehlerMelden(v.letzterFehler());
    return false;
  }
  if (anzahl.toInt() > 0)
    return true;
  for (const TWerte &werte : zeilen) {
    TDatensatz zeile = tabelle.neuerDatensatz();
    for (const auto &[spalte, wert] : werte)
      zeile.setzen(spalte, wert);
    if (!tabelle.einfuegen(zeile).isValid()) {
      schreibfehlerMelden(tabelle.letzterFehler());
      return false;
    }
  }
  if (!transaktion.bestaetigen()) {
    schreibfehlerMelden(v.letzterFehler());
    return false;
  }
  return true;
}

} // namespace

TDatenbank *Datenbank() { return g_datenbank; }

TDatenbank::TDatenbank() {
  if (!g_datenbank)
    g_datenbank = this;
  Adresssucheanmelden();
  Verweiseanmelden();
  Eigenstaendeanmelden();
}

TDatenbank::~TDatenbank() {
  schliessen();
  if (g_datenbank == this)
    g_datenbank = nullptr;
}

QList<TTabelle *> TDatenbank::alleTabellen() {
  return {&Themen, &Unterthemen, &Raeume, &Raumgeraete, &Raumbelegungen, &Raumbelegungen2, &Nutzer, &Nutzerhistorie,
          &Statistikeingaben, &Besucherprozentsaetze, &Herkunft, &Herkunftzuordnung, &Angebote, &GuideAngebote,
          &Besucherzaehlpunkte, &Besucherkategorien, &Textfeldernutzen, &Kontonummern, &Mailvorlagen, &MAILVORLAGENAngebote,
          &infos, &Guides, &Guides2, &Guidefuehrungen, &Guideverfuegbarkeit, &Guideanfragenabsagen, &Guideanfragenabsagen2,
          &Guidezeiten, &GuideThemen, &GuideHostSprachen, &Kategorien, &Kategorien2, &Medienressorliste, &externeDateien,
          &Technik, &Technik2, &Technikkategorien, &Technikempfaenger, &Titel, &Treffpunkte, &Suffixe, &Geraete, &Laender,
          &anreden, &Sprachen, &BLZ, &PLZ, &Zahlungsarten, &wordformulare, &anreise, &anreisearten, &Gruppentypen,
          &Briefanreden, &aufmerksam, &FuehrungenAltersstruktur, &honorarmittel, &bundeslaender, &bezirke,
          &Webbuchungsanfragen, &webbuchungsanfrageAngebote, &druck, &aktivitaeten, &Gruppen, &Gruppen2, &Gruppen3,
          &GruppenAnsprechpartnerTable, &Gruppenbrechtigungen, &GruppennrKategorienr, &VerteilerPrio,
          &GruppenRechnungsadressen, &gruppennrverteilerprionr, &Fuehrungen, &Fuehrungen2, &InteresseanFuehrung,
          &fuehrungenraeumetable};
}

QList<TTabelle *> TDatenbank::Starttabellen() {
  // Laender and Fuehrungen2 come twice: the second call only advances the progress.
  return {&Laender, &Gruppen, &Fuehrungen, &Nutzer, &Guides, &PLZ, &Laender, &Themen, &Gruppen2, &Sprachen, &anreise,
          &GuideThemen, &Fuehrungen2, &Raeume, &Raumbelegungen, &infos, &aktivitaeten, &Technikempfaenger, &Zahlungsarten,
          &Gruppentypen, &GruppenAnsprechpartnerTable, &Geraete, &Raumgeraete, &Guidezeiten, &Treffpunkte, &anreisearten,
          &aufmerksam, &GuideHostSprachen, &Textfeldernutzen, &Kategorien, &Guideverfuegbarkeit, &Unterthemen, &Suffixe,
          &InteresseanFuehrung, &Medienressorliste, &anreden, &Angebote, &GuideAngebote, &Herkunft, &Herkunftzuordnung,
          &Guideanfragenabsagen, &GruppenRechnungsadressen, &FuehrungenAltersstruktur, &Mailvorlagen, &Besucherzaehlpunkte,
          &Besucherkategorien, &Guidefuehrungen, &MAILVORLAGENAngebote, &Besucherprozentsaetze, &bundeslaender, &bezirke,
          &honorarmittel, &Fuehrungen2};
}

QStringList TDatenbank::tabellenOhneObjekt() {
  return {QStringLiteral("einstellungen"), QStringLiteral("exportlaeufe"), QStringLiteral("dokumentegesendet"),
          QStringLiteral("fuehrungeneinzelbesucher"), QStringLiteral("gruppentrigramme"),
          QStringLiteral("gruppensuchnachtrag"), QStringLiteral("gruppensuchnachtragteile")};
}

void TDatenbank::schritt(const QString &text) {
  ++m_schritt;
  if (Fortschritt)
    Fortschritt(text, m_schritt, Fortschrittschritte);
  nachrichtenVerarbeiten();
}

void TDatenbank::status(const QString &text) {
  if (Fortschritt)
    Fortschritt(text, m_schritt, Fortschrittschritte);
  nachrichtenVerarbeiten();
}

bool TDatenbank::fehlgeschlagen(const QString &meldung) {
  m_fehler = meldung;
  qWarning().noquote() << "Datenmodul:" << meldung;
  return false;
}

bool TDatenbank::openTable(TTabelle &tabelle) {
  if (!tabelle.offen() && !tabelle.oeffnen())
    return false;
  schritt(QStringLiteral("öffne Tabelle ") + tabelle.name());
  return true;
}

bool TDatenbank::oeffnen() {
  TVerbindungsdaten daten;
  daten.server = Konfig.SQLServer;
  daten.benutzer = Konfig.SQLUser;
  daten.kennwort = Konfig.SQLKennwort;
  daten.provider = Konfig.SQLProvider;
  daten.datenbank = Konfig.SQLDatabase;
  return oeffnen(daten);
}

bool TDatenbank::oeffnen(const TVerbindungsdaten &daten) {
  Connection.trennen();
  m_fehler.clear();
  m_schritt = 0;
  Direktdrucken = false;
  Serienbriefmodus = false;
  Adressartabfragen = false;
  Letztewordvorlage.clear();
  Mailvorlagenliste.clear();

  TVerbindungsdaten d = daten;
  if (d.datenbank.isEmpty())
    d.datenbank = QStringLiteral("velmor");
  d.zeitlimitSekunden = 28800;
  if (!Connection.verbinden(d))
    return fehlgeschlagen(Connection.letzterFehler());  // no message: the caller ends the run

  Seitenansicht = false;

  // One statement for the columns of all start tables; the loop then only shows them.
  const QList<TTabelle *> start = Starttabellen();
  TTabelle::alleOeffnen(Connection, start);
  for (TTabelle *t : start) {
    if (!openTable(*t)) {
      const QString text = QStringLiteral("Die Tabelle \"%1\" konnte nicht geöffnet werden. "
                                          "Die Datenbank \"%2\" ist nicht vollständig eingerichtet.\r%3")
                               .arg(t->name(), d.datenbank, t->letzterFehler());
      Meldungen::fehler(text);
      return fehlgeschlagen(text);
    }
  }

  // The settings were read before the data module existed: their end-time format applies now.
  Fuehrungsendeformatsetzen(Konfig.FuehrungbisnuralsUhrzeitanzeigen);
  if (g_datenbank == this) {
    KonfigurationDatenmodulsetzen({[this](TKonfig &k) {
                                     Fuehrungsendeformatsetzen(k.FuehrungbisnuralsUhrzeitanzeigen);
                                     k.AnsprechpartnerimHausFuehrungRaumMailadresse = Raummailadressenermitteln(Connection);
                                   },
                                   [this](const TKonfig &k) { return Buchungszaehlerspeichern(k.buchungsnr); }});
    m_angeschlossen = true;
  }

  if (Wordvorlagenlesen)
    Wordvorlagenlesen();
  schritt({});
  if (Mailvorlagenmenuefuellen)
    Mailvorlagenmenuefuellen();
  schritt({});
  if (!Bundeslaenderanlegen(bundeslaender))
    return fehlgeschlagen(QStringLiteral("Die Bundesländer konnten nicht angelegt werden."));
  schritt({});

  if (!Datenschutzpruefen())
    return fehlgeschlagen(QStringLiteral("Der Datenschutzlauf ist fehlgeschlagen."));
  nachrichtenVerarbeiten();

  if (!Bezirkeanlegen())
    return fehlgeschlagen(QStringLiteral("Die Bezirke konnten nicht angelegt werden."));

  const int altwert = Buchungsnummereinstellungenlesen();
  if (!Buchungszaehlerlesen(altwert))
    return fehlgeschlagen(QStringLiteral("Der Buchungsnummernzähler konnte nicht gelesen werden."));

  if (!Leerbundeslandanlegen())
    return fehlgeschlagen(QStringLiteral("Das leere Bundesland konnte nicht angelegt werden."));
  return true;
}

void TDatenbank::schliessen() {
  if (m_angeschlossen) {
    KonfigurationDatenmodulsetzen({});
    m_angeschlossen = false;
  }
  if (!Connection.verbunden())
    return;
  if (Nutzer.offen() && Konfig.Benutzernr > 0) {
    const int n = Connection.aendern(QStringLiteral("UPDATE nutzer SET angemeldet = 0 WHERE zaehler = ?"), {Konfig.Benutzernr});
    if (n < 0)
      schreibfehlerMelden(Connection.letzterFehler());
  }
  Mailvorlagenliste.clear();
  Connection.trennen();
}

bool Bundeslaenderanlegen() {
  TDatenbank *db = Datenbank();
  return db && Bundeslaenderanlegen(db->bundeslaender);
}

bool Bundeslaenderanlegen(TTabelle &bundeslaender) {
  static const char *const laender[] = {"Baden-Württemberg", "Bayern", "Berlin", "Brandenburg", "Bremen", "Hamburg",
                                        "Hessen", "Mecklenburg-Vorpommern", "Niedersachsen", "Nordrhein-Westfalen",
                                        "Rheinland-Pfalz", "Saarland", "Sachsen", "Sachsen-Anhalt", "Schleswig-Holstein",
                                        "Thüringen"};
  QList<TWerte> zeilen;
  for (const char *land : laender)
    zeilen.append({{QStringLiteral("bundesland"), QString::fromUtf8(land)}});
  return anlegenWennFehlend(bundeslaender, QStringLiteral("SELECT COUNT(*) FROM bundeslaender"), zeilen);
}

bool TDatenbank::Bezirkeanlegen() {
  static const char *const namen[] = {"Mitte", "Friedrichshain-Kreuzberg", "Pankow", "Charlottenburg-Wilmersdorf",
                                      "Spandau", "Steglitz-Zehlendorf", "Tempelhof-Schöneberg", "Neukölln",
                                      "Treptow-Köpenick", "Marzahn-Hellersdorf", "Lichtenberg (Hohenschönhausen)",
                                      "Reinickendorf"};
  QList<TWerte> zeilen;
  for (const char *bezirk : namen)
    zeilen.append({{QStringLiteral("stadt"), QStringLiteral("Berlin")}, {QStringLiteral("bezirk"), QString::fromUtf8(bezirk)}});
  return anlegenWennFehlend(bezirke, QStringLiteral("SELECT COUNT(*) FROM bezirke"), zeilen);
}

bool TDatenbank::Leerbundeslandanlegen() {
  // BINARY: under the table's collation ' ' equals '' and would hide a missing blank row.
  return anlegenWennFehlend(bundeslaender, QStringLiteral("SELECT COUNT(*) FROM bundeslaender WHERE BINARY bundesland = ' '"),
                            {{{QStringLiteral("bundesland"), QStringLiteral(" ")}}});
}

bool TDatenbank::Buchungszaehlerlesen(int altwert) {
  const std::optional<int> stand = ::Buchungszaehlerlesen(Connection, altwert);
  if (!stand) {
    schreibfehlerMelden(Connection.letzterFehler());
    return false;
  }
  Konfig.buchungsnr = *stand;
  return true;
}

bool TDatenbank::Buchungszaehlerspeichern(int wert) {
  // Only a counter changed in the settings is written: a stale value would
  // undo numbers that other workstations drew meanwhile.
  if (!Buchungszaehlergeaendert(wert))
    return true;
  if (!::Buchungszaehlerspeichern(Connection, wert)) {
    schreibfehlerMelden(Connection.letzterFehler());
    return false;
  }
  return true;
}
