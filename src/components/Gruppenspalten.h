#pragma once
#include "platform/Datensatz.h"
#include "platform/Tabelle.h"

#include <QStringList>

// The display columns of an address (a row of gruppen): texts derived from its own columns, which
// the address lists show and sort by. Every write that makes or changes an address sets them
// from here: the address editor's save, the recomputation over all addresses and the import.

// namespalte, adressedienstspalte, adresseprivatspalte, telefonspalte, mailspalte,
// kategoriespalte, briefkopfspalte.
const QStringList &Gruppenanzeigespalten();

// Sets the display columns of the row from its own columns: the name, the business and the
// private address, the phones, the web and mail addresses, the names of its categories (in the
// order given) and the head of a letter to it. Lines are separated by "\r". With the table
// given, the texts are cut to its columns' widths, as they would be stored.
void Gruppenspaltenberechnen(TDatensatz &gruppe, const QStringList &kategorien, const TTabelle *gruppen = nullptr);
