#pragma once
#include <QString>
#include <QStringList>

class QComboBox;
class TDatensatz;
class TTabelle;

// Place and federal state of a postal code: from table plz (several rows may share a
// code, one per place) and, where it knows no state, from the numeric ranges of the
// German postal codes. Through the data module (Datenbank()); without one: empty.

// The place of the first plz row whose code is exactly this text; empty when none.
QString Ortermitteln(const QString &postleitzahl);
// Every place of the code, in the order of the table.
QStringList Ortelesen(const QString &postleitzahl);
// The state of the code's first plz row; "Berlin" for the place Berlin when that row has
// none; names whose umlaut was stored in another code page mended ("Thüringen",
// "Baden-Württemberg"); else, for a code of five digits, the state of its range.
QString Bundeslandermitteln(const QString &postleitzahl, const QString &ort);
// The state whose range holds the number; empty when none does (00001-01000, 99999 ...).
QString Plzbereichzuordnen(int postleitzahl);

// What a postal code gives an address row: its places, the place and state found, and
// whether the state is one of table bundeslaender (then the country is "Deutschland").
struct TPostleitzahlergebnis {
  QStringList orte;
  QString ort;
  QString bundesland;
  bool deutschland = false;
};
TPostleitzahlergebnis Postleitzahlnachschlagen(const QString &postleitzahl);

// Writes into the row buffer what the code gives: the place into ortspalte, the state into
// landspalte and "Deutschland" into staatspalte; each only when found, so a code nobody
// knows leaves the row as it was. ortcombo (may be null) gets every place of the code.
// With a table the row is then saved through Datensatznachspeichern (changed columns
// only, against vorher when given; a failure is reported); the answer is whether that
// worked (without a table: true).
bool Postleitzahlauswerten(TDatensatz &zeile, const QString &postleitzahl, QComboBox *ortcombo, const QString &staatspalte,
                           const QString &landspalte, const QString &ortspalte, TTabelle *tabelle = nullptr,
                           TDatensatz *vorher = nullptr);
