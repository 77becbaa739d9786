#pragma once
#include <optional>

class TVerbindung;

// The booking-number counter in the one row of table einstellungen, shared by
// every workstation; it always holds the next number to give out.
// Reads the counter; a missing row is created first (with altwert when that is above 0, else
// empty). An empty counter reads as 0. nullopt on a database error.
std::optional<int> Buchungszaehlerlesen(TVerbindung &verbindung, int altwert = 0);
// Stores a counter set by hand (configuration window). False on a database error.
bool Buchungszaehlerspeichern(TVerbindung &verbindung, int wert);
// Draws one number in a single statement, so two workstations never get the same: returns the
// counter found (never below 0); the table then holds it plus one. A draw cut off by a lost
// connection is drawn once more; nullopt when it failed.
std::optional<int> Buchungszaehlerziehen(TVerbindung &verbindung);
// Gives a drawn number back, but only while the counter still stands right after it (no later
// number was drawn meanwhile). 1 when it went back, 0 when it stays, -1 on a database error.
int Buchungszaehlerzuruecknehmen(TVerbindung &verbindung, int gezogen);

// True when the value differs from the counter this workstation last read,
// drew or stored: only then is a value from the settings worth writing back,
// so that a stale value never undoes numbers drawn elsewhere.
bool Buchungszaehlergeaendert(int wert);
