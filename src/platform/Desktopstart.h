#pragma once
#include <QString>

class QUrl;

// Files and web addresses handed to the desktop's programs (xdg-open, through Prozessstart).
namespace Desktopstart {
// Whether outside programs have a screen to show their windows on (X11 or Wayland).
bool bildschirmVorhanden();

// Opens a local file in a window of the program the desktop keeps for its type. Where no program
// can show it (no screen, no program for the type, only a LibreOffice without windows, or the
// program gave up at once) nothing is left running and the answer is false, with a German
// reason in fehler that names the file's path.
bool dateiZeigen(const QString &datei, QString *fehler = nullptr);

// Opens a web address with the desktop's browser; false when none took it.
bool adresseOeffnen(const QUrl &url);
}
