#pragma once
#include <QString>

// Exported files are written in one step: the new content goes to a hidden
// file beside the target and then replaces the target by rename, so a failure
// leaves the old file as it was.
namespace Dateiablage {
// A name for the temporary file beside ziel (the same folder keeps rename on one file system).
QString zwischenname(const QString &ziel);
// Puts the finished file zwischen in place of ziel in one step. On failure
// zwischen is removed, ziel stays and fehler gets the reason.
bool einsetzen(const QString &zwischen, const QString &ziel, QString *fehler = nullptr);
// Copies quelle to ziel through a temporary file beside ziel.
bool kopieren(const QString &quelle, const QString &ziel, QString *fehler = nullptr);
}
