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
#include "components/Vorlagenmenues.h"
#include "core/Anmeldungen.h"
#include "core/Benutzerverwaltung.h"
#include "core/Datenbankabfragen.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Hauptmenue.h"
#include "core/Kennwortaenderung.h"
#include "core/Konfiguration.h"
#include "core/Konfigurationsform.h"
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

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QProgressBar>
#include <QLabel>
#include <memory>

// Connection step of the start: settings, dialog when no server is set, trial connection.
static bool Verbindungherstellen() {
  Verbindungsdatenlesen();
  if (Konfig.SQLServer.isEmpty()) {
    if (!Verbindungsdialoganzeigen())
      Verbindungsdatenlesen();
  }
  if (Verbindungtesten())
    return true;
  Meldungen::hinweis(QStringLiteral("Verbindung zum Datenbankserver fehlgeschlagen.\rServer:") + Konfig.SQLServer +
                     QStringLiteral("\rSQL-User:") + Konfig.SQLUser + QStringLiteral("\rProgramm wird beendet."));
  // Offered once more so that the settings are right at the next start.
  Verbindungsdialoganzeigen();
  return false;
}

// The windows of the main menu that exist so far.
static void Fensteranmelden(THauptmenue &menue) {
  menue.Oeffnersetzen(QStringLiteral("UserButton"), [](THauptmenue *m) {
    m->Fensterzeigen([m] { TBenutzer fenster(m); fenster.exec(); }, true);
  });
  menue.Oeffnersetzen(QStringLiteral("KennwortButton"), [](THauptmenue *m) {
    m->Fensterzeigen([m] { TKennwortaendern fenster(m); fenster.exec(); }, false);
  });
  menue.Oeffnersetzen(QStringLiteral("Guidebutton"),
                      [](THauptmenue *m) { m->Fensterzeigen([m] { Guidelisteanzeigen(m); }, true); });
  // The guide list's "Angebote": the guide's tours in the tour list.
  TGuidelist::Fuehrungslistesetzen([](QWidget *eltern, int guide, const QString &) { Guidefuehrungenanzeigen(eltern, guide); });
  menue.Oeffnersetzen(QStringLiteral("RaeumeButton"),
                      [](THauptmenue *m) { m->Fensterzeigen([m] { Raeumeanzeigen(m); }, true); });
  menue.Oeffnersetzen(QStringLiteral("RaumplanungButton"),
                      [](THauptmenue *m) { m->Fensterzeigen([m] { Raumplanunganzeigen(m); }, true); });
  Raumplanunganmelden();
  menue.Oeffnersetzen(QStringLiteral("KonfigButton"), [](THauptmenue *m) {
    m->Fensterzeigen([m] { Konfigurationanzeigen(m); }, false);
  });
  // The configuration window's mail template editor and placeholder list.
  TKonfigurationsform::Mailvorlageneditor = Mailvorlageimeditorbearbeiten;
  TKonfigurationsform::Felderlisteanzeigen = [](QWidget *eltern) { Felderlisteanzeigen(0, QStringLiteral("fuehrungen"), eltern); };
  menue.Oeffnersetzen(QStringLiteral("DBButton"), [](THauptmenue *m) {
    m->Fensterzeigen([m] { TDatenbankabfrage fenster(m); fenster.exec(); }, true);
  });
  menue.Oeffnersetzen(QStringLiteral("ErButton"),
                      [](THauptmenue *m) { m->Fensterzeigen([m] { Erinnerungenanzeigen(m); }, false); });
  // "&Bildungsabteilung" for guide users and users whose setting asks for the tour list.
  menue.Oeffnersetzen(kOeffnerFuehrungsliste, [](THauptmenue *m) { m->Fensterzeigen([m] { Fuehrungslisteoeffnen(m); }, true); });
  menue.Oeffnersetzen(QStringLiteral("ResButton"),
                      [](THauptmenue *m) { m->Fensterzeigen([m] { Reservierungenanzeigen(m); }, false); });
  menue.Oeffnersetzen(QStringLiteral("GruppenButton"), [](THauptmenue *m) {
    m->Fensterzeigen([m] { Adresslisteanzeigen(m, TAdresslistenaufruf{}); }, true);
  });
  // The address editor and the duplicate finder, reached through the address routines.
  Adresseditoranmelden();
  Datensatzbereinigunganmelden();
  // "&Bildungsabteilung" for everyone who gets the planner rather than the tour list.
  menue.Oeffnersetzen(kOeffnerPlanung, [](THauptmenue *m) {
    m->Fensterzeigen([m] { TPlanung fenster(m); fenster.exec(); }, true);
  });
  Planunganmelden();
  // The calendar for every window that shows a date in it (no owner).
  Kalenderfenstersetzen([](bool, bool woche, bool monat, const QDate &datum) {
    Tagesuebersichtanzeigen(nullptr, monat ? Kalender::Modus::Monat : woche ? Kalender::Modus::Woche : Kalender::Modus::Tag, datum);
  });
  menue.Oeffnersetzen(QStringLiteral("TagesButton"), [](THauptmenue *m) {
    m->Fensterzeigen([] { Kalenderanzeigen(true, false, false, Uhr::heute()); }, false);
  });
  menue.Oeffnersetzen(QStringLiteral("ThemenButton"), [](THauptmenue *m) {
    m->Fensterzeigen([m] { TThemenliste fenster(m); fenster.exec(); }, false);
  });
  menue.Oeffnersetzen(QStringLiteral("InfoButton"), [](THauptmenue *m) {
    m->Fensterzeigen([m] { TInfoforum fenster(m); fenster.exec(); }, false);
  });
  menue.Oeffnersetzen(QStringLiteral("AktivitaetenButton"), [](THauptmenue *m) {
    m->Fensterzeigen([m] { Taktivitaetsplanung fenster(m); fenster.exec(); }, false);
  });
  // The tour list's statistics: visitor counts, the cross table and the participants over time.
  TFuehrungsliste::TStatistikfenster statistik;
  statistik.Eingaben = [](QWidget *eltern) { TStatistikeingabe fenster(eltern); fenster.exec(); };
  statistik.Matrix = [](QWidget *eltern, const QDate &von, const QDate &bis, const QStringList &herkuenfte) {
    Statistikmatrixanzeigen(eltern, von, bis, herkuenfte);
  };
  statistik.Verlauf = [](QWidget *eltern) { Teilnehmerverlaufanzeigen(eltern, &Datenbank()->SQLFuehrungen); };
  TFuehrungsliste::Statistikfenstersetzen(statistik);
  Historienfenstersetzen([](QWidget *eltern, const QString &tabelle, int datensatz, const QString &tabelle2, int datensatz2,
                            bool keinDatum) { Nutzerhistorieanzeigen(eltern, tabelle, datensatz, tabelle2, datensatz2, keinDatum); });
  // The planner opens the tour list on its day, topic or offer.
  TPlanungsanschluesse anschluesse = TPlanung::Anschluesse();
  anschluesse.Angebotsliste = [](QWidget *eltern, const TAngebotslistenaufruf &aufruf) { return Angebotslisteausplanung(eltern, aufruf); };
  anschluesse.Guidezuordnung = [](QWidget *eltern) {
    TGuidezuordnung zuordnung(eltern);
    zuordnung.exec();
    return !zuordnung.abbruch;
  };
  // The address list from the planner and the tour list; the tour list of one address from the address list.
  anschluesse.Gruppenliste = [](QWidget *eltern) { Adresslisteanzeigen(eltern, TAdresslistenaufruf{}); };
  anschluesse.Tagesuebersicht = [](QWidget *eltern, const QDate &tag, int thema, int angebot) {
    Tagesuebersichtanzeigen(eltern, Kalender::Modus::Woche, tag, thema, angebot);
  };
  anschluesse.Infos = [](QWidget *eltern, const QDate &von, const QDate &bis) {
    TInfoforum fenster(eltern);
    fenster.Zeitraumbox->setCurrentIndex(ZeitraumBenutzerdefiniert);
    fenster.Vonedit->setDate(von);
    fenster.Bisedit->setDate(bis);
    fenster.Zeitraumanwenden();
    fenster.exec();
  };
  TPlanung::Anschluessesetzen(anschluesse);
  TFuehrungsliste::Gruppenlistesetzen(Adresslisteauswahl);
  Gruppenfuehrungslistesetzen([](QWidget *eltern, int gruppe, const QString &titel) {
    TFuehrungsliste liste(eltern);
    liste.gruppennrfilter = gruppe;
    liste.setWindowTitle(titel);
    liste.sqlausfuehren = true;
    liste.abfragen();
    liste.exec();
  });
  Gruppenkonfigurationsetzen([](QWidget *eltern) {
    TGruppenkonfiguration fenster(eltern);
    fenster.exec();
  });
  Adresslistendokumenteanmelden();
  TAdresseditordienste dienste;
  dienste.Mailsenden = [](QWidget *fenster, const QString &an, const QString &betreff) {
    Mailsenden(an, betreff, QString(), QStringLiteral(";"), false, nullptr, fenster);
  };
  Adresseditordienstesetzen(dienste);
  // Giving up a reservation offers to delete its group too.
  TReservierung::Gruppeloeschensetzen([](int gruppe) { return Gruppeloeschen(gruppe); });
  menue.Reservierungenvorbereiten = [](THauptmenue *m) { Reservierungenvorbereiten(m); };
  // The tour booking form for every window that opens a tour.
  Fuehrungsformularsetzen(Fuehrungsformularzeigen);
  TFuehrungen::TAnschluesse fuehrungsfenster;
  fuehrungsfenster.Guideliste = [](QWidget *eltern, int guide) {
    TGuidelist liste(eltern);
    liste.guideZeigen(guide);
    liste.exec();
  };
  fuehrungsfenster.Raumbelegung = [](QWidget *eltern, int buchung) { Raumbelegungbearbeiten(eltern, buchung); };
  fuehrungsfenster.Webanfragen = [](QWidget *eltern, int fuehrung) { Webanfragenanzeigen(0, fuehrung, eltern); };
  TFuehrungen::Anschluessesetzen(fuehrungsfenster);
  TReservierung::Fuehrungsformularsetzen(
      [](QWidget *eltern, int fuehrung) { return Fuehrungsformularoeffnen(eltern, fuehrung, false).Datengeaendert; });
  menue.Reservierungsanzahl = [] { return Reservierungsanzahl(); };
  menue.Erinnerungenpruefen = [](THauptmenue *m) { return Erinnerungenpruefen(m); };
}

int main(int argc, char *argv[]) {
  // Without TZ glibc checks /etc/localtime at every date conversion, which
  // halves the speed of wide lists.
  if (qEnvironmentVariableIsEmpty("TZ"))
    qputenv("TZ", ":/etc/localtime");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmor"));
  QApplication::setApplicationDisplayName(QStringLiteral("Velmor"));
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt's own dialogs (files, printing) speak German too.
  QTranslator qtTexte;
  if (qtTexte.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexte);
  Debugprotokollschreiben(QStringLiteral("Programmstart"));

  TListenfenster::infoAnzeigenSetzen([](QWidget *) { Infoanzeigen(); });
  TListenfenster::handbuchOeffnenSetzen([](QWidget *fenster, const QString &modul) { Handbuchoeffnen(fenster, modul); });

  Anmeldungerfolgreich = false;
  if (!Verbindungherstellen())
    return 0;

  auto menue = std::make_unique<THauptmenue>();
  Fensteranmelden(*menue);
  {
    TAnmeldung anmeldung(menue.get());
    if (!Anmeldungerfolgreich)
      anmeldung.exec();
  }
  if (Anmeldungerfolgreich) {
    Konfigurationladen();
    if (!Konfig.standarddrucker.isEmpty())
      Konfig.windowsstandarddrucker = Standarddruckerlesen();
    menue->Anmeldunganzeigen();
  }

  TDatenbank datenbank;
  Vorlagenmenueseinrichten(datenbank);
  if (Anmeldungerfolgreich) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
      TInfo splash;
      splash.Progress->setRange(0, TDatenbank::Fortschrittschritte + 2);
      splash.show();
      QApplication::processEvents();
      datenbank.Fortschritt = [&splash](const QString &text, int schritt, int) {
        if (!text.isEmpty())
          splash.Statuslabel->setText(text);
        splash.Progress->setValue(schritt);
        QApplication::processEvents();
      };
      if (!datenbank.oeffnen() && !datenbank.verbunden())
        Anmeldungerfolgreich = false;
      datenbank.Fortschritt = nullptr;
      for (int i = 0; i < 2; ++i) {
        splash.Progress->setValue(splash.Progress->value() + 1);
        QApplication::processEvents();
      }
    }
    QApplication::restoreOverrideCursor();
  }
  if (!Anmeldungerfolgreich)
    return 0;

  Debugprotokollschreiben(QStringLiteral("Anmeldung ") + Konfig.Benutzername);
  QObject::connect(menue.get(), &THauptmenue::geschlossen, &app, &QApplication::quit, Qt::QueuedConnection);
  menue->show();
  menue->Aktivierung();
  int ergebnis = 0;
  if (menue->isVisible())
    ergebnis = app.exec();
  menue.reset();
  datenbank.schliessen();
  Debugprotokollschreiben(QStringLiteral("Programmende"));
  return ergebnis;
}
