/*
 * Connects the main menu and the modules at startup: Fensteranmelden gives each menu button, by
 * name or opener constant, a lambda that opens its window, and fills the static hooks and
 * connection structs through which a window of one module opens a window of another (planner, tour
 * list, address list, calendar, reservations, configuration window). The lambdas themselves run
 * only when their button or hook is used. Some modules register themselves through their own
 * calls, such as Planunganmelden or Adresseditoranmelden. The menu's own callbacks for
 * reservations and reminders are set last.
 */
#include "app/Fensteranmeldung.h"
#include "addresses/Adressdokumente.h"
#include "addresses/Adressroutinen.h"
#include "components/Felderlisten.h"
#include "components/Mailvorlagebearbeiten.h"
#include "addresses/Gruppenkonfigurationsunit.h"
#include "addresses/Gruppendatensatzbereinigungen.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "addresses/WebbuchungsanfragenUnit.h"
#include "components/MultiSendMail.h"
#include "components/druckformulareunit.h"
#include "components/Vorlagenmenues.h"
#include "core/Anmeldungen.h"
#include "administration/Benutzerverwaltung.h"
#include "administration/Datenbankabfragen.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Hauptmenue.h"
#include "core/Kennwortaenderung.h"
#include "core/Konfiguration.h"
#include "administration/Konfigurationsform.h"
#include "core/MySQLDatenbankDatenunit.h"
#include "core/Tools.h"
#include "planning/Fuehrungslist.h"
#include "planning/Fuehrungsplanung.h"
#include "planning/Guidezuordnung.h"
#include "platform/Listenfenster.h"
#include "platform/Meldungen.h"
#include "resources/Aktivitaetsplanung.h"
#include "resources/Erinnerungen.h"
#include "resources/Guides.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumliste.h"
#include "resources/Raumplanung.h"
#include "resources/Infoforum.h"
#include "resources/Reservierungen.h"
#include "resources/Tagesuebersicht.h"
#include "resources/Themenliste.h"
#include "platform/Uhr.h"
#include "statistics/Chartdruck.h"
#include "statistics/Nutzerhistorienliste.h"
#include "statistics/Statistikeingabe.h"
#include "statistics/Statistikmatrix.h"
#include "tours/Fuehrung.h"
#include "platform/Fensterlauf.h"


// The windows of the main menu that exist so far.
void Fensteranmelden(THauptmenue &menue) {
  menue.Oeffnersetzen(QStringLiteral("UserButton"), [](THauptmenue *m) {
    // The window is a local with the menu as parent and is destroyed when the lambda returns, so
    // all its work happens inside Fensterausfuehren; the other stack-built windows here follow the
    // same pattern.
    TBenutzer fenster(m);
    Fensterausfuehren(fenster);
  });
  menue.Oeffnersetzen(QStringLiteral("KennwortButton"), [](THauptmenue *m) {
    TKennwortaendern fenster(m);
    Fensterausfuehren(fenster);
  });
  menue.Oeffnersetzen(QStringLiteral("Guidebutton"), [](THauptmenue *m) { Guidelisteanzeigen(m); });
  // The guide list's "Angebote": the guide's tours in the tour list.
  TGuidelist::Fuehrungslistesetzen([](QWidget *eltern, int guide, const QString &) { Guidefuehrungenanzeigen(eltern, guide); });
  menue.Oeffnersetzen(QStringLiteral("RaeumeButton"), [](THauptmenue *m) { Raeumeanzeigen(m); });
  menue.Oeffnersetzen(QStringLiteral("RaumplanungButton"), [](THauptmenue *m) { Raumplanunganzeigen(m); });
  Raumplanunganmelden();
  menue.Oeffnersetzen(QStringLiteral("KonfigButton"), [](THauptmenue *m) { Konfigurationanzeigen(m); });
  // The configuration window's mail template editor and placeholder list.
  TKonfigurationsform::Mailvorlageneditor = Mailvorlageimeditorbearbeiten;
  // The placeholder list is always shown for the table "fuehrungen" with 0 as first argument. Both
  // configuration hooks are set here, before KonfigButton can build the window that enables or
  // disables their buttons.
  TKonfigurationsform::Felderlisteanzeigen = [](QWidget *eltern) { Felderlisteanzeigen(0, QStringLiteral("fuehrungen"), eltern); };
  menue.Oeffnersetzen(QStringLiteral("DBButton"), [](THauptmenue *m) {
    TDatenbankabfrage fenster(m);
    Fensterausfuehren(fenster);
  });
  menue.Oeffnersetzen(QStringLiteral("ErButton"), [](THauptmenue *m) { Erinnerungenanzeigen(m); });
  // "&Bildungsabteilung" for guide users and users whose setting asks for the tour list.
  menue.Oeffnersetzen(kOeffnerFuehrungsliste, [](THauptmenue *m) { Fuehrungslisteoeffnen(m); });
  menue.Oeffnersetzen(QStringLiteral("ResButton"), [](THauptmenue *m) { Reservierungenanzeigen(m); });
  menue.Oeffnersetzen(QStringLiteral("GruppenButton"), [](THauptmenue *m) { Adresslisteanzeigen(m, TAdresslistenaufruf{}); });
  // The address editor and the duplicate finder, reached through the address routines.
  Adresseditoranmelden();
  Datensatzbereinigunganmelden();
  // "&Bildungsabteilung" for everyone who gets the planner rather than the tour list.
  menue.Oeffnersetzen(kOeffnerPlanung, [](THauptmenue *m) {
    TPlanung fenster(m);
    Fensterausfuehren(fenster);
  });
  Planunganmelden();
  // The calendar for every window that shows a date in it (no owner).
  Kalenderfenstersetzen([](bool, bool woche, bool monat, const QDate &datum) {
    // The first flag is ignored and month wins over week, week over day; for example,
    // TagesButton's call (true, false, false, today) gives Modus::Tag.
    Tagesuebersichtanzeigen(nullptr, monat ? Kalender::Modus::Monat : woche ? Kalender::Modus::Woche : Kalender::Modus::Tag, datum);
  });
  menue.Oeffnersetzen(QStringLiteral("TagesButton"), [](THauptmenue *) {
    // Goes through the calendar hook set just above, not Tagesuebersichtanzeigen directly, and
    // ignores the menu pointer, so the overview opens without an owner.
    Kalenderanzeigen(true, false, false, Uhr::heute());
  });
  menue.Oeffnersetzen(QStringLiteral("ThemenButton"), [](THauptmenue *m) {
    TThemenliste fenster(m);
    Fensterausfuehren(fenster);
  });
  menue.Oeffnersetzen(QStringLiteral("InfoButton"), [](THauptmenue *m) {
    TInfoforum fenster(m);
    Fensterausfuehren(fenster);
  });
  menue.Oeffnersetzen(QStringLiteral("AktivitaetenButton"), [](THauptmenue *m) {
    Taktivitaetsplanung fenster(m);
    Fensterausfuehren(fenster);
  });
  // The tour list's statistics: visitor counts, the cross table and the participants over time.
  TFuehrungsliste::TStatistikfenster statistik;
  statistik.Eingaben = [](QWidget *eltern) { TStatistikeingabe fenster(eltern); Fensterausfuehren(fenster); };
  statistik.Matrix = [](QWidget *eltern, const QDate &von, const QDate &bis, const QStringList &herkuenfte) {
    Statistikmatrixanzeigen(eltern, von, bis, herkuenfte);
  };
  // The participant history is handed the address of the database's SQLFuehrungen query, not a
  // copy of its own.
  statistik.Verlauf = [](QWidget *eltern) { Teilnehmerverlaufanzeigen(eltern, &Datenbank()->SQLFuehrungen); };
  TFuehrungsliste::Statistikfenstersetzen(statistik);
  // Every argument is passed on unchanged to Nutzerhistorieanzeigen.
  Historienfenstersetzen([](QWidget *eltern, const QString &tabelle, int datensatz, const QString &tabelle2, int datensatz2,
                            bool keinDatum) { Nutzerhistorieanzeigen(eltern, tabelle, datensatz, tabelle2, datensatz2, keinDatum); });
  // The planner opens the tour list on its day, topic or offer.
  TPlanungsanschluesse anschluesse = TPlanung::Anschluesse();
  // The struct starts from TPlanung::Anschluesse(), so members not assigned below keep their
  // current values when it is written back with Anschluessesetzen.
  anschluesse.Angebotsliste = [](QWidget *eltern, const TAngebotslistenaufruf &aufruf) { return Angebotslisteausplanung(eltern, aufruf); };
  anschluesse.Guidezuordnung = [](QWidget *eltern) {
    TGuidezuordnung zuordnung(eltern);
    Fensterausfuehren(zuordnung);
    // True unless the assignment window set its abbruch flag before closing.
    return !zuordnung.abbruch;
  };
  // The address list from the planner and the tour list; the tour list of one address from the address list.
  anschluesse.Gruppenliste = [](QWidget *eltern) { Adresslisteanzeigen(eltern, TAdresslistenaufruf{}); };
  // The day overview reaches the same unfiltered address list as the planner.
  TTagesuebersicht::Gruppenlistesetzen([](QWidget *eltern) { Adresslisteanzeigen(eltern, TAdresslistenaufruf{}); });
  // The planner's prints run over the tour query as the planner left it.
  anschluesse.Angebotslistedrucken = [](QWidget *eltern, bool vorschau, const QString &titel) {
    Tdruckformulare druck(eltern);
    // A print object is built per call and works on the tour query as the planner left it; the
    // daily list passes false as its third argument.
    druck.printAngebotsliste(vorschau, titel);
  };
  anschluesse.Tageslistedrucken = [](QWidget *eltern, bool vorschau, const QString &titel) {
    Tdruckformulare druck(eltern);
    druck.printtagesliste2(vorschau, titel, false);
  };
  anschluesse.Tagesuebersicht = [](QWidget *eltern, const QDate &tag, int thema, int angebot) {
    // From the planner the overview always opens in week mode on that day, with the topic and
    // offer passed through.
    Tagesuebersichtanzeigen(eltern, Kalender::Modus::Woche, tag, thema, angebot);
  };
  anschluesse.Infos = [](QWidget *eltern, const QDate &von, const QDate &bis) {
    TInfoforum fenster(eltern);
    // The period box is switched to user-defined before the two dates are set, and
    // Zeitraumanwenden is called before the window runs, so the forum opens already limited to von
    // through bis.
    fenster.Zeitraumbox->setCurrentIndex(ZeitraumBenutzerdefiniert);
    fenster.Vonedit->setDate(von);
    fenster.Bisedit->setDate(bis);
    fenster.Zeitraumanwenden();
    Fensterausfuehren(fenster);
  };
  TPlanung::Anschluessesetzen(anschluesse);
  // The tour list chooses addresses through Adresslisteauswahl instead of opening the plain
  // address list.
  TFuehrungsliste::Gruppenlistesetzen(Adresslisteauswahl);
  Gruppenfuehrungslistesetzen([](QWidget *eltern, int gruppe, const QString &titel) {
    TFuehrungsliste liste(eltern);
    // The group filter and sqlausfuehren are set before abfragen, so the query runs for that one
    // group before the list is shown.
    liste.gruppennrfilter = gruppe;
    liste.setWindowTitle(titel);
    liste.sqlausfuehren = true;
    liste.abfragen();
    Fensterausfuehren(liste);
  });
  Gruppenkonfigurationsetzen([](QWidget *eltern) {
    TGruppenkonfiguration fenster(eltern);
    Fensterausfuehren(fenster);
  });
  Adresslistendokumenteanmelden();
  TAdresseditordienste dienste;
  dienste.Mailsenden = [](QWidget *fenster, const QString &an, const QString &betreff) {
    // Sends with an empty body, ";" as separator, false and a null pointer, with the address
    // editor as parent.
    Mailsenden(an, betreff, QString(), QStringLiteral(";"), false, nullptr, fenster);
  };
  // Only Mailsenden is assigned; the other members of the services stay as TAdresseditordienste{}
  // defaults them.
  Adresseditordienstesetzen(dienste);
  // Giving up a reservation offers to delete its group too.
  TReservierung::Gruppeloeschensetzen([](int gruppe) { return Gruppeloeschen(gruppe); });
  menue.Reservierungenvorbereiten = [](THauptmenue *m) { Reservierungenvorbereiten(m); };
  // The tour booking form for every window that opens a tour.
  Fuehrungsformularsetzen(Fuehrungsformularzeigen);
  TFuehrungen::TAnschluesse fuehrungsfenster;
  // The guide list opens on the tour's guide through guideZeigen before it runs.
  fuehrungsfenster.Guideliste = [](QWidget *eltern, int guide) {
    TGuidelist liste(eltern);
    liste.guideZeigen(guide);
    Fensterausfuehren(liste);
  };
  fuehrungsfenster.Raumbelegung = [](QWidget *eltern, int buchung) { Raumbelegungbearbeiten(eltern, buchung); };
  // The web requests are asked for with 0 as first argument and the tour number.
  fuehrungsfenster.Webanfragen = [](QWidget *eltern, int fuehrung) { Webanfragenanzeigen(0, fuehrung, eltern); };
  TFuehrungen::Anschluessesetzen(fuehrungsfenster);
  // These two callbacks let the menu count reservations and check reminders without including
  // those modules itself.
  menue.Reservierungsanzahl = [] { return Reservierungsanzahl(); };
  menue.Erinnerungenpruefen = [](THauptmenue *m) { return Erinnerungenpruefen(m); };
}

