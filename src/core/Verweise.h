#pragma once
#include <QList>
#include <QString>

// The one table of links: every column of the schema that holds the key of another table's row.
// Writes read the row a link names first (Verweisepruefen), copies leave out a link whose row is
// gone (Verwaisteverweiseleeren), and the delete of a row does to the rows that name it what its
// link says (Zeilenloeschen). A column that names rows and is missing here is a fault.

// What the delete of a row does to the rows whose link names it.
enum class TBeimLoeschen {
  Mitloeschen,  // they exist only for it (link rows, satellites) and go with it
  Leeren,       // the key (and the columns of mitleeren) is emptied, posted plain; the row stays
  Sperren,      // while one names it, the row is not deleted (still used)
  Behalten,     // kept on purpose: they go on naming it (a deleted guide's tours)
  Eigen,        // kept by a routine of its own with every write (the address search's pieces)
};

struct TVerweis {
  const char *tabelle;
  const char *spalte;
  const char *ziel;          // the table whose row the column names (by its key); empty: any table
  TBeimLoeschen beimLoeschen;
  // Whether a write that sets the column reads the row first with a lock. Not for a column that
  // only records (who created a row, a sent mail's recipient) or that names a family by the key
  // of its first member (split parts, series), which may be gone while the family lives on.
  bool pruefen = true;
  // Emptied with the key when the row it names is deleted (Leeren).
  const char *mitleeren = nullptr;  // comma separated
  // The column that shows what the link names (a contact's name): a copy that leaves out the
  // link leaves it out too.
  const char *text = nullptr;
  // A row of it is a use of the row it names even though it goes with it (a single visitor's
  // booking): a delete that takes only what nothing uses keeps that row.
  bool verwendung = false;
  // What Leeren writes into the key: NULL, or -1 where the row keeps the text that named what was
  // deleted (a contact's name on the tour's day) or a mark of it (a derived count): -1 reads as
  // no key, and a copy leaves out key and text both.
  int leerwert = 0;
};

// Names of tables and columns compare as the server does, without regard to case.
bool Tabellengleich(const QString &a, const char *b);

const QList<TVerweis> &Verweise();
// The link of a column, nullptr when the column names no row.
const TVerweis *Verweis(const QString &tabelle, const QString &spalte);
// The links that name rows of ziel.
QList<const TVerweis *> Verweiseauf(const QString &ziel);
// What a user is told when a row a write names is gone ("Das Thema wurde inzwischen an einem
// anderen Arbeitsplatz gelöscht.").
QString Verweismeldung(const QString &ziel);
// The key column of a table the links name ("zaehler", "nummer" for the invoicing runs).
QString Verweisschluessel(const QString &ziel);
