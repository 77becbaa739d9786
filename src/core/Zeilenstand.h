#pragma once
#include "platform/Bedingung.h"
#include "platform/Tabelle.h"

#include <QStringList>
#include <QVariant>

class QWidget;
class TVerbindung;

// A tour or a room booking is deleted only while its row holds what the view read of it. What a
// view reads for that is the row's state: the version the server writes into the row with every
// change of it, whichever program writes (column zeilenstand, invisible to SELECT * and to the
// table objects), for a room booking with the devices booked with it.
enum class TStandtabelle { Fuehrungen, Raumbelegungen };

// The state as an expression over the table's own name (not aliased). gesperrt reads what belongs
// to the row from other tables (a booking's devices) with a lock, for a check inside the delete.
QString Zeilenstandausdruck(TStandtabelle tabelle, bool gesperrt = false);
// The name of the field under which a view's query reads it: "fuehrungsstand", "raumbelegungsstand".
QString Zeilenstandfeld(TStandtabelle tabelle);
// "<expression> AS <field>", for a read of its own.
QString Zeilenstandspalte(TStandtabelle tabelle);

// The state of one row as it is now, for a view that wrote the row itself; null when the row is
// gone or the read failed.
QVariant Zeilenstandlesen(TVerbindung &verbindung, TStandtabelle tabelle, int zaehler);

// The condition that the row still holds the state a view read (the value of its field).
// Without a value read no row meets it.
TBedingung Wiegezeigt(TStandtabelle tabelle, const QVariant &stand);

// Locks the row by its key (FOR UPDATE) and checks nochGueltig on it (empty: the row as it is).
// Ok; Geloescht when the row is gone; Konflikt when it no longer meets the condition; Fehler when
// the read failed. Writes nothing and reports nothing.
TSchreibergebnis Wiegezeigtsperren(TVerbindung &verbindung, TStandtabelle tabelle, int zaehler, const TBedingung &nochGueltig);

// The text for rows a delete kept because another workstation changed them after the view read
// them ("1 Führung wurde ... geändert und nicht gelöscht:" and the rows, one per line; the first
// 15 of many).
QString Nichtgeloeschttext(TStandtabelle tabelle, const QStringList &namen);
// Shows that text with the texts dazu after it (nothing when both are empty); beyond 15 rows the
// details name them all.
void Nichtgeloeschtmelden(TStandtabelle tabelle, const QStringList &namen, const QStringList &dazu = {}, QWidget *eltern = nullptr);
