#pragma once
#include "platform/Bedingung.h"
#include "platform/Tabelle.h"

#include <QStringList>
#include <QVariant>

class QWidget;
class TVerbindung;

// A row is deleted only while it holds what the view read of it. What a view reads for that is
// the row's state: the version the server writes into the row with every change of it,
// whichever program writes (column zeilenstand, invisible to SELECT * and to the table objects;
// every table whose rows a view deletes has it). A room booking's state holds the devices booked
// with it; a tour's state holds its room bookings' states after a "#".
enum class TStandtabelle { Fuehrungen, Raumbelegungen };
QString Standtabellenname(TStandtabelle tabelle);

// The state as an expression over the table's name (or alias). gesperrt reads what belongs to the
// row from other tables (a booking's devices, a tour's bookings) with a lock, for a check inside
// the delete.
QString Zeilenstandausdruck(const QString &tabelle, bool gesperrt = false, const QString &alias = {});
QString Zeilenstandausdruck(TStandtabelle tabelle, bool gesperrt = false);
// The name of the field under which a view's query reads it: "fuehrungsstand",
// "raumbelegungsstand", else the table's name and "stand" ("themenstand").
QString Zeilenstandfeld(const QString &tabelle);
QString Zeilenstandfeld(TStandtabelle tabelle);
// "<expression> AS <field>", for a read of its own.
QString Zeilenstandspalte(const QString &tabelle, const QString &alias = {});
QString Zeilenstandspalte(TStandtabelle tabelle);

// The state of one row as it is now, for a view that wrote the row itself; null when the row is
// gone or the read failed.
QVariant Zeilenstandlesen(TVerbindung &verbindung, const QString &tabelle, int zaehler);
QVariant Zeilenstandlesen(TVerbindung &verbindung, TStandtabelle tabelle, int zaehler);

// What this workstation's own last write through a table object left in a row: its state read
// right after the write, on the same connection. A view deletes a row while it holds what the
// view read or what this workstation itself wrote since (a form's store, a planner's move), but
// not one another workstation changed. Null when none is known. Eigenstaendeanmelden (at the data
// module's start) has every write through a table object keep it.
QVariant Eigenstand(TVerbindung &verbindung, const QString &tabelle, int zaehler);
void Eigenstaendeanmelden();

// A tour's own part of its state, without its room bookings, and its room bookings' part.
QString Fuehrungseigenstand(const QVariant &stand);
QString Fuehrungsraumstand(const QVariant &stand);
// The keys of the tour's room bookings that were changed or added between the two states of the
// tour; a booking deleted since is no change.
QList<int> Raumbuchungengeaendert(const QVariant &gelesen, const QVariant &jetzt);
// The state of one row as it is now, read with a lock on it and on what belongs to it; null
// when the row is gone or the read failed.
QVariant Zeilenstandsperren(TVerbindung &verbindung, const QString &tabelle, int zaehler);

// The condition that the row still holds the state a view read (the value of its field).
// Without a value read no row meets it.
TBedingung Wiegezeigt(const QString &tabelle, const QVariant &stand);
TBedingung Wiegezeigt(TStandtabelle tabelle, const QVariant &stand);

// Locks the row by its key (FOR UPDATE) and checks nochGueltig on it (empty: the row as it is).
// Ok; Geloescht when the row is gone; Konflikt when it no longer meets the condition; Fehler when
// the read failed. Writes nothing and reports nothing.
TSchreibergebnis Wiegezeigtsperren(TVerbindung &verbindung, const QString &tabelle, int zaehler, const TBedingung &nochGueltig);
TSchreibergebnis Wiegezeigtsperren(TVerbindung &verbindung, TStandtabelle tabelle, int zaehler, const TBedingung &nochGueltig);

// The text for rows a delete kept because another workstation changed them after the view read
// them ("1 Führung wurde ... geändert und nicht gelöscht:" and the rows, one per line; the first
// 15 of many).
QString Nichtgeloeschttext(const QString &einzahl, const QString &mehrzahl, const QStringList &namen);
QString Nichtgeloeschttext(TStandtabelle tabelle, const QStringList &namen);
// Shows texts, naming at most 15 rows in the box itself: beyond that the details name them all.
void Loeschhinweis(const QStringList &texte, const QStringList &alleNamen, QWidget *eltern = nullptr);
