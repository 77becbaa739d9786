#pragma once
#include "platform/Bedingung.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class TDatensatz;
class TTabelle;
class TVerbindung;

// Maintenance of the lookup lists of the configuration windows.

// Deletes one row of a lookup table together with the link rows that exist only for it
// (categories of addresses, offers of guides and mail templates, origin assignments, ...), in
// one transaction. False with the reason when anything failed; then nothing is deleted.
bool Nachschlagezeileloeschen(TTabelle &tabelle, const QVariant &schluessel, QString *fehler = nullptr);
// Deletes every row of a lookup table (kategorien, externedateien) with their link rows, in one
// transaction; the number of rows deleted, -1 with the reason.
int Nachschlagelisteleeren(TTabelle &tabelle, QString *fehler = nullptr);
// The categories of the level of this one, among which its name is unique: the main categories
// (ebene empty or 0) among themselves, the sub-categories under the same main category.
TBedingung Kategorienebene(const TDatensatz &kategorie);
// Deletes a main category with all its sub-categories and their link rows, in one transaction;
// the number of categories deleted, -1 with the reason.
int Kategoriemitunterkategorienloeschen(TVerbindung &verbindung, int kategorie, QString *fehler = nullptr);

// The distinct non-empty values of a column, sorted (drop-down lists of the lookup grids). The
// names come from the program, never from input.
QStringList Auswahlwerte(TVerbindung &verbindung, const QString &tabelle, const QString &spalte);

// Gives every address whose type is exactly alt (letter case and blanks count) the type neu
// and renames the group type row, in one transaction. The number of addresses changed, -1
// with the reason.
int Gruppentypneuzuordnen(TTabelle &gruppentypen, TTabelle &gruppen, const QVariant &gruppentyp, const QString &alt,
                          const QString &neu, QString *fehler = nullptr);
// "Gruppentyp "alt" n mal durch "neu" ersetzt."
QString Gruppentypmeldung(const QString &alt, int anzahl, const QString &neu);
