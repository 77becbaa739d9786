#pragma once
#include "platform/Bedingung.h"
#include "platform/Datensatz.h"
#include "platform/Tabelle.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <source_location>

class QWidget;
class TVerbindung;

// Every delete of a row, wherever it starts, goes through Zeilenloeschen: a view deletes only
// the rows it showed, each only while it still holds what the view read of it (its state,
// Zeilenstandfeld), and the rows that name a deleted row get what their link says (Verweise.h):
// link rows and satellites go with it, keys are emptied, a row still used is kept. No other
// code deletes rows of the tables a view shows.

// One row as a view read it.
struct TGezeigteZeile {
  int schluessel = 0;
  QVariant stand;       // its state as the view read it; null: nothing read, so the row is kept
  QString bezeichnung;  // how a message names it
};

struct TLoeschauftrag {
  QString tabelle;
  QList<TGezeigteZeile> zeilen;
  // The rows go as they are now: rows that exist only for a row being deleted, or a row the
  // program itself has just written and takes back. Every place that asks for it is named by the
  // delete (its aufrufer) and listed with its reason in the rules the test build holds; a new one
  // fails the test that runs it.
  bool wieJetzt = false;
  // The range a delete by condition names (the counts of a day): the rows in it that the view
  // did not show stay, and are handed back (hinzugekommen).
  TBedingung bereich = {};
  // A row that another row names (through a link that the delete would empty or keep) stays:
  // an address goes only when nothing uses it.
  bool nurWennFrei = false;
  // Rules of the row's own kind, run for each row after its check and before anything of it goes,
  // in the same transaction: Ok goes on; Konflikt keeps the row, *grund naming why; Fehler ends
  // the whole delete.
  std::function<TSchreibergebnis(TVerbindung &verbindung, const TGezeigteZeile &zeile, QString *grund)> davor = {};
  // After the rows went, with their keys (an index kept beside the table). False fails it all.
  std::function<bool(TVerbindung &verbindung, const QList<int> &schluessel)> danach = {};
};

struct TLoeschergebnis {
  bool ok = false;  // false: nothing was deleted, meldung says why
  QList<int> geloescht;
  QList<TGezeigteZeile> geaendert;  // changed at another workstation since the view read them: kept
  QList<TGezeigteZeile> weg;        // gone already; nothing names them any more
  QList<TGezeigteZeile> benutzt;    // another row still names them: kept
  QStringList behalten;             // rows kept for a reason of their kind, each with it
  QList<TDatensatz> hinzugekommen;  // rows of bereich that the view did not show: kept
  QString meldung;
};

// aufrufer: the place that asked, named where the statements run (a routine that hands on an
// order of its caller hands on its caller).
TLoeschergebnis Zeilenloeschen(TVerbindung &verbindung, const TLoeschauftrag &auftrag,
                               const std::source_location &aufrufer = std::source_location::current());

// The condition that the row holds what the view read of it, or what this workstation itself
// wrote since: the check of the delete, for an action that locks its rows before it writes them.
TBedingung Gezeigtodereigen(TVerbindung &verbindung, const QString &tabelle, const TGezeigteZeile &zeile);

// The same for rows that exist only for others or that the program takes back: as they are now.
TLoeschergebnis Zeilenloeschenwiejetzt(TVerbindung &verbindung, const QString &tabelle, const QList<int> &schluessel,
                                       const std::source_location &aufrufer = std::source_location::current());

// How a message names the rows of a kind: "Führung", "Führungen".
struct TZeilenart {
  QString einzahl;
  QString mehrzahl;
};

// A booking as a message names it: its room and its start ("Saal vom 06.05.2024, 10:00";
// without a room "Raumbelegung vom …").
QString Raumbelegungbezeichnung(const QVariant &raum, const QVariant &von);
// The same behind the word "Raumbelegung": "Saal vom …", "vom …", or empty.
QString Raumbelegungname(const QVariant &raum, const QVariant &von);
// The names (Raumbelegungname) of the bookings as they are now, by their start.
QStringList Raumbelegungsnamen(TVerbindung &verbindung, const QList<int> &buchungen);
// "Die Raumbelegung Saal vom … wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht
// gelöscht" for the names (Raumbelegungname) of the bookings changed, without the full stop.
QString Raumbelegungengeaendertmeldung(const QStringList &namen);

// What the user is told after a delete that went: rows changed elsewhere ("Der Datensatz wurde
// inzwischen von einem anderen Arbeitsplatz geändert." for the one row asked; else "n Führungen
// wurden … geändert und nicht gelöscht:" with their names), the reasons of rows kept, and rows
// of the range added elsewhere, named by benennen. A row gone already is what the user wanted:
// nothing is said of it. Empty when there is nothing to tell.
QString Loeschergebnistext(const TLoeschergebnis &ergebnis, const TZeilenart &art, int gefragt,
                           const std::function<QString(const TDatensatz &zeile)> &benennen = {});
// Shows that text (beyond 15 rows the details name them all), or meldung after a failure
// ("Fehlerhafte SQL-Abfrage."). True when the delete went.
bool Loeschergebnismelden(const TLoeschergebnis &ergebnis, const TZeilenart &art, int gefragt, QWidget *eltern = nullptr,
                          const std::function<QString(const TDatensatz &zeile)> &benennen = {});
