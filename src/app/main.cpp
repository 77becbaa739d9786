#include "core/Konfiguration.h"
#include "core/MySQLDatenbankDatenunit.h"
#include "platform/Meldungen.h"

#include <QApplication>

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
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmor"));
  QApplication::setApplicationDisplayName(QStringLiteral("Velmor"));
  if (!Verbindungherstellen())
    return 0;
  return 0;
}
