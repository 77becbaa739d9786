#pragma once
#include <QDate>
#include <QString>

#include <optional>

#include "core/Buchungszaehler.h"

class TVerbindung;

// Booking numbers of tours. The counter lives in the one row of table einstellungen and is
// shared by every workstation; it always holds the next number to give out.

// The counter padded with "0" to at least five digits, then the separator (0 "/", 1 " ", 2 "-",
// anything else none), then the year of the date (0 four digits, 1 two digits, anything else none).
QString Buchungsnummerformatieren(int zaehler, int trenner, int jahr, const QDate &datum);

// --- With the settings of Konfig ---------------------------------------------------------------

// Reads automatisch, Trenner and Jahr from config.ini into Konfig and the counter into
// Konfig.buchungsnr (creating the row from the legacy ini key when it is missing).
bool Buchungsnummerlesen(TVerbindung &verbindung);
// Writes the three settings into config.ini and Konfig.buchungsnr into the counter.
bool Buchungsnummerspeichern(TVerbindung &verbindung);
// "" when automatic numbering is off. With ziehen a number is drawn and Konfig.buchungsnr then
// holds the next one; without, the text is a preview of Konfig.buchungsnr and nothing changes.
// A failed draw is reported and gives "".
QString Buchungsnummererzeugen(TVerbindung &verbindung, bool ziehen);
// Gives back the number this workstation drew last (once), when no later number was drawn.
// True when the counter went back.
bool Buchungsnummerzuruecknehmen(TVerbindung &verbindung);
// The same for a cancelled new tour: only when its booking number is the one this workstation
// drew last, so that a number that belongs to another tour is never given out again.
bool Buchungsnummerzuruecknehmen(TVerbindung &verbindung, const QString &buchungsnr);
