#pragma once
#include <QString>

// Conversions through LibreOffice without a window ("soffice --headless --convert-to"), with a
// user profile of the program's own (in the user's cache folder, kept between runs) so that a
// running office is not disturbed. While LibreOffice works the windows keep painting and take no
// input (TProgrammwarten).
namespace LibreOffice {
// Converts datei into zielordner. format is LibreOffice's target ("pdf", "csv",
// "csv:Text - txt - csv (StarCalc):44,34,76"). Returns the written file, or "" with a German reason in fehler.
QString konvertieren(const QString &datei, const QString &format, const QString &zielordner, QString *fehler = nullptr,
                     int zeitlimitMs = 180000);
// Prints a document without a window: on the named printer, or on the default printer
// when drucker is empty. False with a German reason in fehler.
bool drucken(const QString &datei, const QString &drucker, QString *fehler = nullptr, int zeitlimitMs = 180000);
// The program that is started ("soffice" from the PATH unless VELMOR_SOFFICE names another).
QString programm();
bool vorhanden();
// True for a LibreOffice that cannot show windows (the "-nogui" packages: its program folder has
// soffice.bin and no window plugin, libvclplug_*). programm is a path, links are followed; false
// for any other program.
bool ohneFenster(const QString &programm);
}
