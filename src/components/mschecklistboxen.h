#pragma once
#include "platform/Bedingung.h"

#include <QStringList>

class QListWidget;
class TTabelle;

// Check-list filter: fills a check-list box with the values of a lookup table
// (remembering each row's key) and turns the ticked items into a condition.
class Tmschecklistbox {
public:
  // The value table's rows with a non-empty WertetabelleFeldName become items in
  // Wertetabellenindex order (";"-separated column names). With
  // BenutzerHerkunftfeldsetzen and an assignment table, an item is ticked when the
  // assignment table has a row benutzer = benutzernr, herkunft = the row's key.
  // benutzernr < 0 takes the logged-in user (Konfig.Benutzernr).
  Tmschecklistbox(QListWidget &checklistbox, TTabelle &Wertetabelle, TTabelle *IndexTabelle, const QString &Wertetabellenindex,
                  const QString &IndexTabellenIndex, const QString &WertetabelleFeldName, bool BenutzerHerkunftfeldsetzen,
                  const QString &basistabellenname = {}, bool mitleerfeld = false, int benutzernr = -1);

  // (C = key) OR ... over the ticked items; empty when nothing is ticked.
  TBedingung getsqlstring() const;
  // The same on wherefield, with the item texts or (zaehlerausgeben) their keys.
  // With negation the rows that carry none of the ticked values are selected.
  // The item "leer" stands for NULL and the empty text.
  TBedingung getsqlstring(const QString &wherefield, bool negation, bool zaehlerausgeben) const;
  // Keys of the ticked items; all keys when nothing is ticked.
  QStringList GetWerteZaehlerchecked() const;
  // Position of the item with this key; 0 when there is none.
  int GetWertfromZaehler(int zaehler) const;
  // Key of the value-table row whose first index column equals Wert (ignoring case); 0 when none.
  int GetWerteZaehler(const QString &Wert) const;

  QListWidget *checklistbox;
  TTabelle *Wertetabelle;
  TTabelle *IndexTabelle;
  QString Wertetabellenindex;
  QString IndexTabellenIndex;
  QString WertetabelleFeldName;
  bool BenutzerHerkunftfeldsetzen;
  QStringList Zaehlerstrlist;
  QString basistabellenname;
  bool mitleerfeld;
  int anzahlwerte = 0;

private:
  void fuellen(int benutzernr);
  QString spalte(const QString &feld) const;
  QStringList indexspalten() const;
};
