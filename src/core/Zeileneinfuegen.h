#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class TTabelle;

// Many new rows of one table at once, in one transaction (inside the caller's when it runs one):
// multi-row INSERTs of several hundred rows each, every value bound, a NULL left to the column's
// default. The search pieces of new addresses are not written here: they cost several times the
// rows themselves; the caller marks the new addresses as waiting for them (Adresssuchevormerken)
// in its transaction, and the idle program writes them. spalten names the columns written
// (columns of the table), each row holds their values in that order; the texts must fit their
// columns (TTabelle::zulang). ersterSchluessel, when given, receives the key the server gave the
// first new row (every later new row gets a greater one; 0 when the rows bring their keys).
// False when a statement failed (the error in the connection's letzterFehler(), the caller's
// transaction failed with it).
bool Zeileneinfuegen(TTabelle &tabelle, const QStringList &spalten, const QList<QVariantList> &zeilen,
                     QVariant *ersterSchluessel = nullptr);
