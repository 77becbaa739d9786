#pragma once
#include "Zeilenloeschen.h"
#include "platform/Bedingung.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class TDatensatz;
class TTabelle;
class TVerbindung;

// Maintenance of the lookup lists of the configuration windows.

// Deletes rows of a lookup table as the list read them (Zeilenloeschen), each with the link rows
// that exist only for it (categories of addresses, offers of guides and mail templates, origin
// assignments, a main category's sub-categories, ...), in one transaction. wieJetzt: a row the
// program itself has just added and takes back.
TLoeschergebnis Nachschlagezeilenloeschen(TTabelle &tabelle, const QList<TGezeigteZeile> &zeilen, bool wieJetzt = false,
                                          const std::source_location &aufrufer = std::source_location::current());
// The categories of the level of this one, among which its name is unique: the main categories
// (ebene empty or 0) among themselves, the sub-categories under the same main category.
TBedingung Kategorienebene(const TDatensatz &kategorie);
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
