/*
 * Runs the program's start from the connection settings to the shown main menu, and takes the run
 * apart again afterwards. Programmstarten first secures a database connection, then creates the
 * menu, wires its windows through Fensteranmelden and runs the login. It then creates the data
 * module and opens it behind a splash window whose progress bar the module's Fortschritt callback
 * drives. The global Anmeldungerfolgreich carries the login result through every step and is
 * cleared when opening fails. Programmbeenden destroys the menu before the data module closes.
 */
#include "app/Programmstart.h"

#include "app/Fensteranmeldung.h"
#include "components/Vorlagenmenues.h"
#include "core/Anmeldungen.h"
#include "core/Datenbanken.h"
#include "core/Adresssuche.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "core/MySQLDatenbankDatenunit.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Sanduhr.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace {

// Connection step of the start: settings, dialog when no server is set, trial connection.
bool Verbindungherstellen() {
  Verbindungsdatenlesen();
  if (Konfig.SQLServer.isEmpty()) {
    // When the dialog returns false, the settings are read again before the trial connection.
    if (!Verbindungsdialoganzeigen())
      Verbindungsdatenlesen();
  }
  if (Verbindungtesten())
    return true;
  Meldungen::hinweis(QStringLiteral("Verbindung zum Datenbankserver fehlgeschlagen.\rServer:") + Konfig.SQLServer +
                     QStringLiteral("\rSQL-User:") + Konfig.SQLUser + QStringLiteral("\rProgramm wird beendet."));
  // Offered once more so that the settings are right at the next start.
  Verbindungsdialoganzeigen();
  // False makes Programmstarten return before any window or data module exists.
  return false;
}

} // namespace

TProgrammlauf::TProgrammlauf() = default;
TProgrammlauf::~TProgrammlauf() = default;

bool Programmstarten(TProgrammlauf &lauf) {
  Anmeldungerfolgreich = false;
  if (!Verbindungherstellen())
    return false;

  lauf.menue = std::make_unique<THauptmenue>();
  THauptmenue *menue = lauf.menue.get();
  Fensteranmelden(*menue);
  {
    // The flag is checked right after construction, so the modal dialog runs only when it is not
    // already set; the block ends the login window before the settings load.
    TAnmeldung anmeldung(menue);
    if (!Anmeldungerfolgreich)
      anmeldung.exec();
  }
  if (Anmeldungerfolgreich) {
    Konfigurationladen();
    if (!Konfig.standarddrucker.isEmpty())
      Konfig.windowsstandarddrucker = Standarddruckerlesen();
    menue->Anmeldunganzeigen();
  }

  // Created and given to the template menus even without a login, so Programmbeenden finds a data
  // module to close.
  lauf.datenbank = std::make_unique<TDatenbank>();
  TDatenbank &datenbank = *lauf.datenbank;
  Vorlagenmenueseinrichten(datenbank);
  if (Anmeldungerfolgreich) {
    TSanduhr sanduhr;
    {
      TInfo splash;
      // Two steps above the module's own count are filled by the loop below after opening; with 10
      // module steps the bar runs from 0 to 12.
      splash.Progress->setRange(0, TDatenbank::Fortschrittschritte + 2);
      splash.show();
      QApplication::processEvents();
      // The callback holds the splash window by reference, so it must be cleared before the window
      // goes out of scope.
      datenbank.Fortschritt = [&splash](const QString &text, int schritt, int) {
        if (!text.isEmpty())
          splash.Statuslabel->setText(text);
        splash.Progress->setValue(schritt);
        QApplication::processEvents();
      };
      // Opening counts as failed only when oeffnen returns false and no connection exists either.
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
    return false;

  Debugprotokollschreiben(QStringLiteral("Anmeldung ") + Konfig.Benutzername);
  menue->show();
  menue->Aktivierung();
  // The search pieces that imports at any workstation leave waiting, now and while the program runs.
  Adresssuchenachtragen(datenbank.Connection);
  return true;
}

void Programmbeenden(TProgrammlauf &lauf) {
  lauf.menue.reset();
  // Null when the start ended at the connection step, before the data module was created.
  if (lauf.datenbank)
    lauf.datenbank->schliessen();
  lauf.datenbank.reset();
}
