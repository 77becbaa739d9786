#pragma once
#include "platform/Bedingung.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;
class TVerbindung;

// Distribution lists: a row of verteilerprio per list. A manual list has link rows in
// gruppennrverteilerprionr; an automatic one is evaluated live from its condition. The
// conditions of all lists live in the file verteilerlisten.ini of the template folder,
// section "Verteiler", one key per list name.
//
// A condition is text in a small grammar of our own, read by Verteilerbedingunglesen into a
// condition with bound values; nothing of the text reaches the database as SQL:
//   ausdruck  := und { OR und }
//   und       := nicht { AND nicht }
//   nicht     := NOT nicht | '(' ausdruck ')' | vergleich
//   vergleich := spalte op wert | spalte IS [NOT] NULL | spalte [NOT] LIKE wert [ESCAPE '\\']
//              | spalte [NOT] IN '(' wert {',' wert} ')'
//   spalte    := [tabelle '.'] name   (names may be in backticks; only the columns of gruppen,
//                                      gruppennrkategorienr and, when applying, gruppennrverteilerprionr)
//   op        := = | <> | != | < | > | <= | >=
//   wert      := 'text' | "text" | number | TRUE | FALSE | NULL
// Keywords and names ignore letter case. A yes/no column compared with = or <> takes 'true',
// 'false', 1, 0 (any case, quoted or not) as yes and no; no includes NULL.

// Where the file lives: verteilerlisten.ini in the (central) template folder.
QString Verteilerdatei();
// The condition stored for the list; empty when there is none.
QString Verteilerlesen(const QString &name);
// Writes the condition of the list (replacing the old one). False with the reason
// "In <file> kann nicht geschrieben werden" when the file could not be written.
bool Verteilerspeichern(const QString &name, const QString &bedingung, QString *fehler = nullptr);
// Moves the condition from the old name to the new one.
bool Verteilerumbenennen(const QString &alt, const QString &neu, QString *fehler = nullptr);
// A list name that the file can keep as a key: not empty, no "=", "[", "]" or line break,
// no leading ";". Else a German reason.
bool Verteilernamepruefen(const QString &name, QString *fehler = nullptr);

// The columns a condition may name, with the yes/no columns.
struct TVerteilerspalten {
  // table → its columns (lower case), in the order they are resolved for an unqualified name
  QList<QPair<QString, QStringList>> tabellen;
  QSet<QString> janein;  // "table.column", lower case
};
// The columns of gruppen and gruppennrkategorienr (and with mitVerteilerlinks also
// gruppennrverteilerprionr) of the connected database.
TVerteilerspalten Verteilerspaltenermitteln(TVerbindung &verbindung, bool mitVerteilerlinks);

// Reads a condition text. An empty text gives an empty condition. False with a German
// reason for anything the grammar does not know.
bool Verteilerbedingunglesen(const QString &text, const TVerteilerspalten &spalten, TBedingung &ergebnis,
                             QString *fehler = nullptr);
// A condition with bound values (as the filter dialog makes them) written as text of the
// grammar, so that it can be stored and read back.
QString Bedingungstext(const TBedingung &bedingung);

// What the generator's check boxes, field conditions and categories ask for.
struct TVerteilerkriterien {
  bool infosPost = false;
  bool infosMail = false;
  bool auchNichtweiterverarbeiten = false;
  QStringList felder;        // field conditions as text of the grammar
  bool felderUnd = true;     // "und" (else "oder") between the fields
  QList<int> kategorien;     // ticked categories in tree order
  bool kategorienUnd = true;
};
// The condition text of the generator:
// ((infosvershcicken='true')AND(datennichtweiterverarbeit='False'))AND((kategorienr='5')OR(kategorienr='7')).
QString Verteilerbedingungbilden(const TVerteilerkriterien &kriterien);

// The addresses a manual list's condition selects (over gruppen joined with its category
// and distribution-list links). False with the reason when the condition cannot be read or
// the query fails.
bool Verteileradressenermitteln(TVerbindung &verbindung, const QString &bedingung, QList<int> &adressen,
                                QString *fehler = nullptr);
// Replaces every link of the list by links to the given addresses, in one transaction. False
// when a write failed or one of the addresses is gone meanwhile (nothing stored then); *meldung
// gets what to tell the user.
bool Verteilerverknuepfen(TVerbindung &verbindung, int liste, const QList<int> &adressen, QString *meldung = nullptr);

// The condition of an automatic list for the address list's filter (over gruppen joined with
// the category links). A missing condition gives an empty one; one that cannot be read is
// reported (with the list's name) and selects nothing.
TBedingung Verteilerautomatischbedingung(TVerbindung &verbindung, const QString &name, QWidget *eltern = nullptr);
