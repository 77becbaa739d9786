#include "app/Fensteranmeldung.h"
#include "core/Anmeldungen.h"
#include "core/Datenbanken.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "core/MySQLDatenbankDatenunit.h"
#include "core/Tools.h"
#include "components/Vorlagenmenues.h"
#include "platform/Listenfenster.h"
#include "platform/Meldungen.h"
#include "platform/Sanduhr.h"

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
    TSanduhr sanduhr;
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
