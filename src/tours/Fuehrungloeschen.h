#pragma once
#include "core/Zeilenloeschen.h"

class TVerbindung;

// Deletes tours as a view read them (Zeilenloeschen), each in one transaction with the rows that
// exist only for it: guide links, guide requests, interest, single visitors, origin links, web
// requests, room links and its room bookings that no other tour uses (read with a lock: a link
// another workstation stores meanwhile keeps the booking). A tour whose room booking another
// workstation changed since the view read it stays with that booking (named in behalten).
// With wieJetzt the tours go as they are now (a tour the program itself just wrote).
TLoeschauftrag Fuehrungsloeschauftrag(const QList<TGezeigteZeile> &touren, bool wieJetzt = false);

// One tour as a view read it (stand: its state, Zeilenstandfeld). Ok; Geloescht when the tour was
// gone already; Konflikt when it was changed elsewhere, or kept with its changed room booking
// (*grund names it then); Fehler when a statement failed (nothing is deleted then). Reports
// nothing itself.
TSchreibergebnis Fuehrungloeschen(TVerbindung &verbindung, int fuehrung, const QVariant &stand, QString *grund = nullptr);
// A tour the program itself just wrote and takes back, as it is now.
TSchreibergebnis Fuehrungzuruecknehmen(TVerbindung &verbindung, int fuehrung);

// The message for a result of Fuehrungloeschen other than Ok (empty for Geloescht: the tour is
// gone, as wanted).
QString Fuehrungloeschenmeldung(TSchreibergebnis ergebnis, const QString &grund = {});
