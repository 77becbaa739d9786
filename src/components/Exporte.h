#pragma once
#include "platform/Datensatz.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class TAbfragemodell;
class TTabelle;

// Exports of addresses and placeholder values to Excel, and the Excel import of addresses.
// With Konfig.excelviaole an .xlsx workbook is written (sheet "Exporttabelle"), otherwise the
// program writes the minimal .xls file itself.

// "A1" for row 1, column 1 ... "ZZ1" for column 702; 1-based.
QString Zelladressebilden(int zeile, int spalte);

// A table of texts: the first row holds the column headers.
using TWertetabelle = QList<QStringList>;
// Writes the table as an .xlsx workbook with one sheet "Exporttabelle". False with a reason.
bool Exceltabelleexportieren(const TWertetabelle &werte, const QString &datei, QString *fehler = nullptr);
// Writes the table as the minimal .xls file: start record, the cells, end record. An empty table
// (not even a header) gives the start and end records only.
bool XLSTabelleschreiben(const TWertetabelle &werte, const QString &datei, QString *fehler = nullptr);

// What the save dialogs of the exports ask for: "Exceldatei|*.xls" or, with excelviaole, .xlsx.
QString Exportdateifilter();
QString Exportdateiendung();

// One row per key with the placeholder list of that record (tabelle "sqlgruppen" for
// addresses, "fuehrungen" for tours), a header row of the placeholder names of the first
// list. Values' carriage returns and "&|&" become line feeds. For tours only the placeholders
// in use are filled. False with a reason (nothing is left half-written).
bool Platzhalterexportieren(const QString &tabelle, const QList<int> &schluessel, const QString &datei, QString *fehler = nullptr);
// The address export: 11 columns, or 17 with the phone numbers.
bool Adressenexportieren(const QList<TDatensatz> &zeilen, const QString &datei, bool mitTelefon, QString *fehler = nullptr);
// The value table of the address export (header row first); viaWorkbook: the workbook header names.
TWertetabelle Adressentabelle(const QList<TDatensatz> &zeilen, bool mitTelefon, bool fuerArbeitsmappe);

// The column mapping dialog of the Excel import.
class TImportspaltenwahl : public QDialog {
  Q_OBJECT
public:
  explicit TImportspaltenwahl(QWidget *eltern = nullptr);

  TTabelle *Tabelle = nullptr;
  QString excelfilename;
  bool abbruch = true;
  int impzaehler = 0;
  // After the import: the rows not stored because a row they name is gone, each line the rows
  // and why ("Zeile 4 wurde nicht importiert: Die Adresse wurde …").
  QStringList nichtimportiert;
  int abzeile = 2;
  int oldrow = 0;
  bool neu = false;
  bool leer = false;

  QListWidget *vorhandeneSpalten;
  QListWidget *zuimportierendeSpalten;
  QLineEdit *abZeileEdit;
  QTableWidget *Vorschau;
  QPushButton *OKButton;
  QPushButton *AbbrechenButton;

  // Fills the lists from the table's fields and shows the first rows of the file, read under
  // the progress window when it is large. False when the user stopped reading.
  bool fuellen();
  void uebernehmen();   // the selected available field to the end of the mapping
  void zurueckgeben();  // the selected mapped entry back
  void hoch();
  void runter();
  void ersteZeilePlus();
  void ersteZeileMinus();
  // The mapped fields in order (column A, B, ...), "Leerfeld" for a skipped column.
  QStringList zuordnung() const;

public slots:
  // Appends the rows from abzeile on (rows without any value skipped) in one transaction, in
  // steps under the progress window: a value that does not fit its field, a failed write or the
  // window's stop leaves nothing imported. A row whose link names a row gone (read with a lock)
  // is left out and listed in nichtimportiert. Each row gets the creation stamps its table has
  // (angelegtam, angelegtvonnutzernr) where the file gives none, and an address its display
  // columns. On success abbruch is cleared, impzaehler holds the rows and the dialog closes.
  void OKClick();
  void AbbrechenClick();

private:
  void nummerieren();
  void vorhandenSortieren();
  QList<QStringList> m_daten;
  QString m_lesefehler;
};

// Tests replace the file choice of the import (empty: the open dialog).
void Importdateiwahlsetzen(std::function<QString(QWidget *)> wahl);
// Asks for the file, shows the mapping dialog and reports "n Datensätze importiert.". Returns n.
int Excelimportieren(TTabelle &tabelle, QWidget *eltern = nullptr);
