#pragma once
#include "platform/Datensatz.h"

#include <QString>
#include <QStringList>

// Salutations and the address block of a letter (texts only, no database).

// Salutation line of a mail or letter to a person: "Sehr geehrter Herr Muster,", "Liebe Erika,"
// or "Sehr geehrte Damen und Herren".
void Briefanredeermitteln(const QString &anrede, const QString &name, const QString &vorname, QString &ergebnis, bool formal);
QString Briefanredeermitteln(const QString &anrede, const QString &name, const QString &vorname, bool formal);
// The salutation word of an address block for a letter language ("englisch": "Mr.", "Ms.").
QString Anredeuebersetzen(const QString &sprache, const QString &anrede);
// Salutation line without name ("Sehr geehrte Frau", "Dear Mr."); empty for anything else.
QString Anredelangermitteln(const QString &anrede);
// True when the text names a German federal state.
bool Bundeslandpruefen(const QString &text);

// The address block of a record and its first five lines.
struct TAdressblock {
  QString block;        // every line followed by the separator
  QStringList zeilen;   // all lines without separator
  QString zeile(int n) const { return n >= 1 && n <= zeilen.size() ? zeilen.at(n - 1) : QString(); }
};

// What the block is made of: the record (an address row, or a tour row with its address
// columns), the tour's contact person when one was found, and what kind of record it is
// ("fuehrungen", "sqlfuehrungen", "fuehrungenansprechpartner", "sqlgruppen", "gruppenmaske").
// An empty separator is a carriage return, an empty language "deutsch". When adressartFragen
// is set and true it is cleared, and a record with both a business and a private street makes
// the user choose ("dienstlich" or "privat").
TAdressblock Adressblockerstellen(const TDatensatz &satz, const TDatensatz *kontakt, const QString &tabelle,
                                  const QString &trenner, const QString &sprache, bool *adressartFragen = nullptr);
// The same with the out arguments of the old interface.
void Adressblockerstellen(const TDatensatz &satz, const TDatensatz *kontakt, const QString &tabelle, const QString &trenner,
                          QString &zeile1, QString &zeile2, QString &zeile3, QString &zeile4, QString &zeile5,
                          const QString &sprache, QString &block);
