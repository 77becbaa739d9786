#pragma once
#include "core/Abfragebauer.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The one data module: the connection, one table object per table (some
// tables have a second or third object) and, later, the shared queries with
// their builders. Every window reaches the database through it.
class TDatenbank {
public:
  // Progress of the start-up for the splash window: a text ("öffne Tabelle
  // laender"; empty keeps the text shown), the step reached and the number of
  // steps in all.
  using TFortschritt = std::function<void(const QString &text, int schritt, int anzahl)>;

  // The first instance created becomes the one that Datenbank() returns.
  TDatenbank();
  ~TDatenbank();
  TDatenbank(const TDatenbank &) = delete;
  TDatenbank &operator=(const TDatenbank &) = delete;

  // Start-up with the connection settings of Konfig.
  bool oeffnen();
  // Start-up: connects, opens the start tables one after another, fills the
  // federal states and districts when empty, runs the privacy purge, reads the
  // booking-number counter and adds the blank federal state. False when the
  // connection fails (verbunden() false, no message: the caller clears the
  // login) or when a step fails (reported; the remaining steps are skipped
  // and the program goes on with the tables opened so far).
  bool oeffnen(const TVerbindungsdaten &daten);
  // Shutdown: the logged-in user is no longer "angemeldet"; then disconnects.
  void schliessen();

  bool verbunden() const { return Connection.verbunden(); }
  QString letzterFehler() const { return m_fehler; }

  // Opens a table object when it is not open yet and advances the progress.
  bool openTable(TTabelle &tabelle);

  // Privacy purge of old tours (when switched on in Konfig). False only when
  // a write failed (reported); a failed query is reported and purges nothing.
  bool Datenschutzpruefen();
  // The twelve Berlin districts when the table is empty.
  bool Bezirkeanlegen();
  // The counter of table einstellungen into Konfig.buchungsnr (the row is
  // created when missing, from the legacy ini value when that is above 0).
  bool Buchungszaehlerlesen(int altwert = 0);
  // Stores the counter (Konfigurationspeichern calls it through its hook).
  bool Buchungszaehlerspeichern(int wert);
  // The row " " of bundeslaender when there is none (exact match).
  bool Leerbundeslandanlegen();

  // Every table object and the start-up order (a table may appear twice).
  QList<TTabelle *> alleTabellen();
  QList<TTabelle *> Starttabellen();
  // Tables of the schema that have no table object: they are read through
  // queries of their own (einstellungen, dokumentegesendet, fuehrungeneinzelbesucher) or
  // are kept by a routine (gruppentrigramme, gruppensuchnachtrag, gruppensuchnachtragteile,
  // core/Adresssuche).
  static QStringList tabellenOhneObjekt();

  // Steps of the start-up that later modules fill in; an empty hook is skipped
  // but its progress step still counts.
  TFortschritt Fortschritt;
  std::function<void()> Wordvorlagenlesen;
  std::function<void()> Mailvorlagenmenuefuellen;

  // Steps of the progress: 53 table openings and 3 further start-up steps.
  static constexpr int Fortschrittschritte = 56;

  // The connection comes first: every table object is built on it.
  TVerbindung Connection;

  TTabelle Themen{Connection, QStringLiteral("themen")};
  TTabelle Unterthemen{Connection, QStringLiteral("unterthemen")};  // ordered by titel
  TTabelle Raeume{Connection, QStringLiteral("raeume")};
  TTabelle Raumgeraete{Connection, QStringLiteral("raumgeraete")};
  TTabelle Raumbelegungen{Connection, QStringLiteral("raumbelegungen")};
  TTabelle Raumbelegungen2{Connection, QStringLiteral("raumbelegungen")};
  TTabelle Nutzer{Connection, QStringLiteral("nutzer")};
  TTabelle Nutzerhistorie{Connection, QStringLiteral("nutzerhistorie")};
  TTabelle Statistikeingaben{Connection, QStringLiteral("statistikeingaben")};
  TTabelle Besucherprozentsaetze{Connection, QStringLiteral("besucherprozentsaetze")};
  TTabelle Herkunft{Connection, QStringLiteral("herkunft")};
  TTabelle Herkunftzuordnung{Connection, QStringLiteral("herkunftzuordnung")};
  TTabelle Angebote{Connection, QStringLiteral("angebote")};
  TTabelle GuideAngebote{Connection, QStringLiteral("guideangebote")};
  TTabelle Besucherzaehlpunkte{Connection, QStringLiteral("besucherzaehlpunkte")};
  TTabelle Besucherkategorien{Connection, QStringLiteral("besucherkategorien")};
  TTabelle Textfeldernutzen{Connection, QStringLiteral("textfeldernutzen"), QStringLiteral("Feldname")};
  TTabelle Kontonummern{Connection, QStringLiteral("kontonummern")};
  TTabelle Mailvorlagen{Connection, QStringLiteral("mailvorlagen")};
  TTabelle MAILVORLAGENAngebote{Connection, QStringLiteral("mailvorlagenangebote")};
  TTabelle infos{Connection, QStringLiteral("infos")};
  TTabelle Guides{Connection, QStringLiteral("guides")};
  TTabelle Guides2{Connection, QStringLiteral("guides")};
  TTabelle Guidefuehrungen{Connection, QStringLiteral("guidefuehrungen")};
  TTabelle Guideverfuegbarkeit{Connection, QStringLiteral("guideverfuegbarkeit")};  // ordered by datumbegin
  TTabelle Guideanfragenabsagen{Connection, QStringLiteral("guideanfragenabsagen")};
  TTabelle Guideanfragenabsagen2{Connection, QStringLiteral("guideanfragenabsagen")};
  TTabelle Guidezeiten{Connection, QStringLiteral("guidezeiten")};  // ordered by beginn
  TTabelle GuideThemen{Connection, QStringLiteral("guidethemen")};
  TTabelle GuideHostSprachen{Connection, QStringLiteral("guidehostsprachen")};
  TTabelle Kategorien{Connection, QStringLiteral("kategorien")};
  TTabelle Kategorien2{Connection, QStringLiteral("kategorien")};  // ordered by kategorie
  TTabelle Medienressorliste{Connection, QStringLiteral("medienressorliste")};
  TTabelle externeDateien{Connection, QStringLiteral("externedateien")};
  TTabelle Technik{Connection, QStringLiteral("technik")};
  TTabelle Technik2{Connection, QStringLiteral("technik")};
  TTabelle Technikkategorien{Connection, QStringLiteral("technikkategorien")};
  TTabelle Technikempfaenger{Connection, QStringLiteral("technikempfaenger")};
  // Lookup tables.
  TTabelle Titel{Connection, QStringLiteral("titel")};
  TTabelle Treffpunkte{Connection, QStringLiteral("treffpunkte")};
  TTabelle Suffixe{Connection, QStringLiteral("suffixe")};
  TTabelle Geraete{Connection, QStringLiteral("geraete")};
  TTabelle Laender{Connection, QStringLiteral("laender")};
  TTabelle anreden{Connection, QStringLiteral("anreden")};
  TTabelle Sprachen{Connection, QStringLiteral("sprachen")};
  TTabelle BLZ{Connection, QStringLiteral("blz")};
  TTabelle PLZ{Connection, QStringLiteral("plz")};
  TTabelle Zahlungsarten{Connection, QStringLiteral("zahlungsarten")};
  TTabelle wordformulare{Connection, QStringLiteral("wordformulare")};
  TTabelle anreise{Connection, QStringLiteral("anreise")};
  TTabelle anreisearten{Connection, QStringLiteral("anreisearten")};
  TTabelle Gruppentypen{Connection, QStringLiteral("gruppentypen")};
  TTabelle Briefanreden{Connection, QStringLiteral("briefanreden")};
  TTabelle aufmerksam{Connection, QStringLiteral("aufmerksam")};
  TTabelle FuehrungenAltersstruktur{Connection, QStringLiteral("fuehrungenaltersstruktur")};
  TTabelle honorarmittel{Connection, QStringLiteral("honorarmittel")};  // ordered by honorarmittel
  TTabelle bundeslaender{Connection, QStringLiteral("bundeslaender")};
  TTabelle bezirke{Connection, QStringLiteral("bezirke")};  // ordered by bezirk

  TTabelle Webbuchungsanfragen{Connection, QStringLiteral("webbuchungsanfrage")};
  TTabelle webbuchungsanfrageAngebote{Connection, QStringLiteral("webbuchungsanfrageangebote")};
  TTabelle druck{Connection, QStringLiteral("druck")};
  TTabelle aktivitaeten{Connection, QStringLiteral("aktivitaeten")};
  TTabelle Gruppen{Connection, QStringLiteral("gruppen")};
  TTabelle Gruppen2{Connection, QStringLiteral("gruppen")};
  TTabelle Gruppen3{Connection, QStringLiteral("gruppen")};
  // Contact persons of an address: select by ansprechpartnervon.
  TTabelle GruppenAnsprechpartnerTable{Connection, QStringLiteral("gruppen")};
  TTabelle Gruppenbrechtigungen{Connection, QStringLiteral("gruppenbrechtigungen")};
  TTabelle GruppennrKategorienr{Connection, QStringLiteral("gruppennrkategorienr")};
  TTabelle VerteilerPrio{Connection, QStringLiteral("verteilerprio")};
  TTabelle GruppenRechnungsadressen{Connection, QStringLiteral("gruppenrechnungsadressen")};
  TTabelle gruppennrverteilerprionr{Connection, QStringLiteral("gruppennrverteilerprionr")};
  TTabelle Fuehrungen{Connection, QStringLiteral("fuehrungen")};
  TTabelle Fuehrungen2{Connection, QStringLiteral("fuehrungen")};
  TTabelle InteresseanFuehrung{Connection, QStringLiteral("interesseanfuehrung")};
  TTabelle fuehrungenraeumetable{Connection, QStringLiteral("fuehrungenraeume"), QStringLiteral("uid")};

  // The shared queries: windows show and read them; the builders below
  // rebuild them (Abfragebauer.cpp). A builder returns false when the
  // statement failed (reported; the previous rows stay).
  TGemeinsameAbfrage SQLFuehrungen{QStringLiteral("zaehler"), false};  // left on its first row
  TGemeinsameAbfrage sqlraumbelegungen{QStringLiteral("zaehler"), false};
  TGemeinsameAbfrage SQLNutzerhistorie;
  TGemeinsameAbfrage SQLReservierungen;
  TGemeinsameAbfrage SQLThemen;
  TGemeinsameAbfrage SQLGruppen;
  TGemeinsameAbfrage sqlGuides;
  TGemeinsameAbfrage SQLStatistikeingaben;
  TGemeinsameAbfrage sqlguidezeiten;

  bool Fuehrungenanzeigen(const TFuehrungsfilter &filter);
  // "table.column" behind a field of the tour query; empty for a computed field.
  QString Fuehrungsfeldspalte(const QString &feld);
  // How the lists show the end of a tour (field bis of SQLFuehrungen): "hh:mm" with nurUhrzeit
  // (setting bisnuralsUhrzeitanzeigen), else "dd.MM.yyyy, hh:mm".
  void Fuehrungsendeformatsetzen(bool nurUhrzeit);
  bool Raumbelegungenanzeigen(const TRaumbelegungsfilter &filter);
  bool SQLNutzerhistorieausfuehren(const TNutzerhistorienfilter &filter);
  // Tours whose reservation ends from von to bis (both days included).
  bool SQLReservierungenausfuehren(const QDate &von, const QDate &bis);
  // With ausgeblendet only the hidden topics.
  bool SQLThemenausfuehren(bool ausgeblendet, const QString &sortierung, bool aufsteigend);
  bool SQLGruppenausfuehren(const TGruppenfilter &filter);
  bool SQLGuidesausfuehren(const TGuidefilter &filter);
  bool SQLStatistikeingabenausfuehren(const TStatistikfilter &filter);
  // Absences of one guide (all guides when Guidenr < 0), by beginn when no sort is given.
  bool SQLGuidezeitenausfuehren(int Guidenr, const QString &sortierung, bool aufsteigend);

  // The statements the builders run (for tests and measurements).
  TAnweisung FuehrungenSQL(const TFuehrungsfilter &filter);
  TAnweisung RaumbelegungenSQL(const TRaumbelegungsfilter &filter);
  TAnweisung NutzerhistorieSQL(const TNutzerhistorienfilter &filter);
  TAnweisung ReservierungenSQL(const QDate &von, const QDate &bis);
  TAnweisung ThemenSQL(bool ausgeblendet, const QString &sortierung, bool aufsteigend);
  TAnweisung GruppenSQL(const TGruppenfilter &filter);
  TAnweisung GuidesSQL(const TGuidefilter &filter);
  TAnweisung StatistikeingabenSQL(const TStatistikfilter &filter);
  TAnweisung GuidezeitenSQL(int Guidenr, const QString &sortierung, bool aufsteigend);

  // Public fields that windows set and read.
  QString Modul;                                 // sub-folder of the report layouts
  bool Seitenansicht = false;                    // preview instead of print
  QStringList Mailvorlagenliste;                 // filled by the mail template menu
  bool FuehrungenSplitfueralleuebernehmen = false;

private:
  void schritt(const QString &text);
  void status(const QString &text);
  bool fehlgeschlagen(const QString &meldung);
  int m_schritt = 0;
  bool m_angeschlossen = false;  // hooks registered with the configuration
  QString m_fehler;
};

// The one instance (null before it is created and after it is destroyed).
TDatenbank *Datenbank();

// The sixteen German federal states when table bundeslaender is empty; a
// table with rows is left alone. False (reported) when a write fails.
bool Bundeslaenderanlegen();
bool Bundeslaenderanlegen(TTabelle &bundeslaender);

// Unit variables shared with the letter and popup routines.
extern QString Popupkontext;
extern QString Letztewordvorlage;
extern QString Mailempfaenger;
extern QString Mailempfaengerart;
extern QString Mailherkunft;
extern QString Mailangebot;
extern bool Alspdfsenden;
extern bool Direktdrucken;
extern bool Adressartabfragen;
extern bool Serienbriefmodus;
