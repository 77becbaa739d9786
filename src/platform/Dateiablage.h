#pragma once
#include <QString>

class QFileDevice;

// Exported files are written in one step: the new content goes to a hidden
// file beside the target and then replaces the target by rename, so a failure
// leaves the old file as it was.
namespace Dateiablage {
// A name for the temporary file beside ziel (the same folder keeps rename on one file system).
QString zwischenname(const QString &ziel);
// Puts the finished file zwischen in place of ziel in one step. On failure
// zwischen is removed, ziel stays and fehler gets the reason.
bool einsetzen(const QString &zwischen, const QString &ziel, QString *fehler = nullptr);
// Copies quelle to ziel through a temporary file beside ziel; the copy is an export and
// readable by its owner alone.
bool kopieren(const QString &quelle, const QString &ziel, QString *fehler = nullptr);

// Files that hold personal data (dumps, address and list exports, contacts) are readable by
// their owner alone (0600), as config.ini is. Call it on the open file before anything is
// written into it, or on the finished temporary file before it takes the target's place.
bool nurFuerBesitzer(QFileDevice &datei);
bool nurFuerBesitzer(const QString &datei);
}
