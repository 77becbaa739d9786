#pragma once
#include "platform/Bedingung.h"
#include "platform/Tabelle.h"

#include <QVariant>

class TVerbindung;

// Deletes a tour in one transaction with the rows that exist only for it: guide links, guide
// requests, interest, single visitors, origin links, room links and its room bookings (with
// their devices) that no other tour uses (read with a lock: a link another workstation stores
// meanwhile keeps the booking). When nochGueltig is given, the tour is deleted only
// while it still meets it (checked under a row lock), so that a row another workstation has
// changed meanwhile is not deleted on the strength of what this one showed.
// Ok; Geloescht when the tour is gone already; Konflikt when it no longer meets the condition;
// Fehler when a statement failed (nothing is deleted then). A tour gone or changed leaves a
// caller's transaction going on (a changed one stays locked until it ends). Reports nothing itself.
TSchreibergebnis Fuehrungloeschen(TVerbindung &verbindung, int fuehrung, const TBedingung &nochGueltig = {});

// What a view read of a tour, as the condition nochGueltig: stand is the value of the tour
// query's field Fuehrungsstandfeld() (or of Fuehrungsstandspalte in a read of its own), every
// column of the tour as it was read (its stamps and whatever a write without a stamp changes: an
// invoicing run's claim and stamp, a booking number, guide, times, counts ...). Without a value
// read no tour meets it.
TBedingung Fuehrungwiegezeigt(TVerbindung &verbindung, const QVariant &stand);
// The state of the tour for a read of its own over the table fuehrungen (unaliased), named as the
// tour query names it: "<expression> AS fuehrungsstand".
QString Fuehrungsstandspalte(TVerbindung &verbindung);

// The message for a result of Fuehrungloeschen other than Ok.
QString Fuehrungloeschenmeldung(TSchreibergebnis ergebnis);
