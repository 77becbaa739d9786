#pragma once
#include "platform/Bedingung.h"
#include "platform/Abfragemodell.h"
#include "platform/Tabelle.h"

class TVerbindung;

// Deletes a tour in one transaction with the rows that exist only for it: guide links, guide
// requests, interest, single visitors, origin links, room links and its room bookings (with
// their devices) that no other tour uses. When nochGueltig is given, the tour is deleted only
// while it still meets it (checked under a row lock), so that a row another workstation has
// changed meanwhile is not deleted on the strength of what this one showed.
// Ok; Geloescht when the tour is gone already; Konflikt when it no longer meets the condition;
// Fehler when a statement failed (nothing is deleted then). A tour gone or changed leaves a
// caller's transaction going on (a changed one stays locked until it ends). Reports nothing itself.
TSchreibergebnis Fuehrungloeschen(TVerbindung &verbindung, int fuehrung, const TBedingung &nochGueltig = {});

// What a row of the tour query showed of a tour, as the condition nochGueltig: every column
// of the tour as it was read (its stamps and whatever a write without a stamp changes: an
// invoicing run's claim and stamp, a booking number, guide, times, counts ...). fuehrungen is
// the table the query was built over. Without the tour's state in the result no tour meets it.
TBedingung Fuehrungwiegezeigt(TTabelle &fuehrungen, const TAbfragemodell &abfrage, int zeile);

// The message for a result of Fuehrungloeschen other than Ok.
QString Fuehrungloeschenmeldung(TSchreibergebnis ergebnis);
