#pragma once
#include "platform/Bedingung.h"
#include "platform/Tabelle.h"

class TVerbindung;

// Deletes a tour in one transaction with the rows that exist only for it: guide links, guide
// requests, interest, single visitors, origin links, room links and its room bookings (with
// their devices) that no other tour uses (read with a lock: a link another workstation stores
// meanwhile keeps the booking). When nochGueltig is given (Wiegezeigt with the tour's state as
// the view read it), the tour is deleted only while it still meets it (checked under a row
// lock), so that a row another workstation has changed meanwhile is not deleted on the strength
// of what this one showed.
// Ok; Geloescht when the tour is gone already; Konflikt when it no longer meets the condition;
// Fehler when a statement failed (nothing is deleted then). A tour gone or changed leaves a
// caller's transaction going on (a changed one stays locked until it ends). Reports nothing itself.
TSchreibergebnis Fuehrungloeschen(TVerbindung &verbindung, int fuehrung, const TBedingung &nochGueltig = {});

// The message for a result of Fuehrungloeschen other than Ok.
QString Fuehrungloeschenmeldung(TSchreibergebnis ergebnis);
