#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TVerbindung;

// The free-text search of the address list compares a word with the search text of each
// address: the searched columns, lower case, "ß" and "ẞ" as "ss", joined by a character nobody
// types (so that no word runs from one column into the next), and the remarks the same way. Reading
// that text from every row costs what the table costs; so the table gruppentrigramme keeps,
// for each address, every piece of its whole search text that starts at one character and
// runs three characters on (fewer at the very end). A word of three or more characters can
// only occur in an address that has all of the word's pieces, and a word of two only in one
// that has a piece starting with it: looked up in the pieces' index, the candidates cost about
// what the hits cost, and the exact comparison then runs on the candidates alone. A search of
// single characters only compares every address.

// The searched columns (the remarks are compared on their own).
const QStringList &Adresssuchspalten();
// A text of the address columns as the search text holds it, as SQL: lower case as the
// server makes it, "ß" and "ẞ" as "ss".
QString Suchtextfaltung(const QString &ausdruck);
// The search text of the searched columns and of the remarks of gruppen under this alias, as SQL.
QString Adresssuchtextausdruck(const QString &tabelle);
QString Adressbemerkungsausdruck(const QString &tabelle);
// A word folded exactly as Suchtextfaltung folds the stored text, letter for letter.
QString Suchtextfalten(const QString &text);
// The LIKE pattern (escape character "\") of a word anywhere in a search text, folded as above.
QString Adresssuchmuster(const QString &wort);

// The pieces of a text as the index keeps them: one from every character, each once, as UTF-8.
QList<QByteArray> Suchtrigramme(const QString &text);

// The candidates for the words of a search (folded as above): the SQL of a derived table
// `alias` with one column zaehler and its bound values. Empty when every row is a candidate
// (no word, or none longer than one character). The addresses still waiting for their pieces
// (Adresssuchevormerken) are found in their import's lists, read here: those whose lists hold
// every piece the search looks up become candidates, handed to the statement as one value; the
// marks of a list not read here (an import committed after this look) and of an older program
// (or of a damaged list) are compared as before. With the reason in fehler when a statement failed.
struct TSuchkandidaten {
  QString sql;
  QVariantList werte;
  QString fehler;
};
TSuchkandidaten Adresssuchkandidaten(TVerbindung &verbindung, const QStringList &woerter, const QString &alias);

// Brings the pieces of these addresses in line with their rows as they are now (an address
// that is gone keeps none), in one transaction, inside the caller's when it runs one. Every
// write of an address's searched columns or remarks is followed by it. False when a statement
// failed (the caller's transaction is failed then).
bool Adresssucheaktualisieren(TVerbindung &verbindung, const QList<int> &gruppen);
// The same for every address that has no pieces yet, a thousand per transaction: rows written
// around the program's routines (the data sets of the tools, a restored dump).
bool Adresssucheergaenzen(TVerbindung &verbindung);
// Marks the addresses from key `ab` on as waiting for their pieces: those a large import has
// just written in the caller's transaction, without pieces (an address of another workstation
// with a greater key comes along; its pieces are only made anew). With the marks it writes the
// import's lists: for every piece of the addresses' texts as they are now, the keys of those
// that have it; until the pieces are in, every search looks its pieces up there, at every
// workstation. A later write of such an address writes its pieces, so the search finds it by
// those and its place in the lists only adds a candidate. In one transaction, inside the
// caller's when it runs one; nothing for a key of 0 or below. False when a statement failed.
bool Adresssuchevormerken(TVerbindung &verbindung, int ab);
// Writes the pieces of the waiting addresses while the program is idle, whichever workstation
// marked them, for as long as the connection lives: a hundred per step on the main thread, each
// step a transaction of its own that takes addresses no other program is working on, none while
// a transaction of the connection is open; an import's lists go once none of its addresses
// waits. When none wait, it looks again every few seconds.
// A second call goes on at once. Without an event loop it runs to the end at once.
void Adresssuchenachtragen(TVerbindung &verbindung);
// Runs what waits now to the end and ends the idle work; false when a statement failed.
bool Adresssuchenachtragenabschliessen();
// Whether a write of these columns of gruppen changes the search text (empty: the whole row).
bool Adresssuchspaltenbetroffen(const QStringList &spalten);
// Makes every write through a table object of gruppen keep the pieces in its transaction
// (the data module does it once). Statements that write gruppen directly call
// Adresssucheaktualisieren themselves.
void Adresssucheanmelden();
