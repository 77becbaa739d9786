#pragma once
#include <QString>
#include <QStringList>

class TVerbindung;

// SQL dumps of the database administration: our own writer and reader over a connection, so
// that no password ever reaches a command line or a file.

// Base tables of the connection's database, sorted.
QStringList Datenbanktabellen(TVerbindung &verbindung);

// Writes the structure (CREATE TABLE IF NOT EXISTS, no DROP) and the rows of the tables into
// the file: names in back quotes, one INSERT per row naming its columns, before each table's
// rows the comment "-- Dumping data for table `name`" (gruppentrigramme without its rows: a
// restore makes them anew from the addresses). Rows of a table without a unique key
// are inserted only where no identical row exists. The file is replaced only when
// everything was written. False with a German reason.
bool Datenbankexportieren(TVerbindung &verbindung, const QStringList &tabellen, const QString &datei, QString *fehler);

// One statement of a dump file with the line it starts on.
struct TSQLAnweisung {
  QString text;
  int zeile = 0;
};
// Splits SQL text into statements at ";" outside quotes and comments; "--" and "#" comments
// are dropped. False (with the line) when a quote or comment is left open at the end.
bool SQLAnweisungenzerlegen(const QString &text, QList<TSQLAnweisung> &anweisungen, QString *fehler);

struct TImportergebnis {
  bool ok = false;
  int ausgefuehrt = 0;       // statements that ran
  int uebersprungen = 0;     // rows already present (duplicate key or identical row)
  QString fehler;            // German reason when not ok
  QString tabelle;           // the table named by the last "Dumping data for table" comment, when it is one of the schema
};

// Restores a dump file written by Datenbankexportieren. The whole file is checked first: a
// statement of any other form, or for a table that is not in the program's schema, refuses the
// file (naming its line) before anything runs. The file's structure statements are not run: a
// table of the schema that the database lacks is created from the built-in schema. The rows are
// written in one transaction, where a row already present (duplicate key, or an identical row
// in a table without a unique key) is skipped and any other failure rolls back every row and
// drops the tables created for the restore.
// Then the addresses without search pieces get theirs (Adresssucheergaenzen).
TImportergebnis Datenbankimportieren(TVerbindung &verbindung, const QString &datei);

// The table name of the last "Dumping data for table `" comment of a dump text ("" when none).
QString Dumptabelleermitteln(const QString &text);
