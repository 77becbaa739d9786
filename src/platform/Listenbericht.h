#pragma once
#include "Bericht.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The list report the grids build at run time: landscape, title and date,
// column header repeated on every page, one line per row, shading of every
// second line, "Seite n von m" in the footer.

// The two grids lay out their columns slightly differently.
enum class TListenart { Stringgrid, Datengrid };

// Where one printed column lands (report units).
struct TListenspalte {
  double links = 0;
  double kopfBreite = 0;
  bool kopf = false;         // header memo made and kept
  double datenBreite = 0;
  bool daten = false;        // data memo made
};

// Places the printed columns (their grid widths in order) on a page of width seitenbreite.
// mitKopf: the string grid makes header memos only when it has fixed rows.
QList<TListenspalte> listenspaltenAnordnen(TListenart art, const QList<int> &breiten, double seitenbreite,
                                           bool mitKopf = true);

struct TListendaten {
  TListenart art = TListenart::Datengrid;
  QString titel;                 // first print title line
  bool druckdatum = true;
  bool schattierung = true;      // every second line
  QColor schattierungsfarbe = QColor(0xF0, 0xF0, 0xF0);
  QString infotext;              // left of the page number (string grid)
  bool kopfzeile = true;         // header band (string grid: only with fixed rows)
  QStringList spaltentitel;      // of the printed columns
  QList<int> spaltenbreiten;     // grid widths of the printed columns
  int zeilen = 0;
  // Text of a printed column in a row; called in row order.
  std::function<QString(int zeile, int spalte)> wert;
  QString pdfTitel;
};

// Fills a band report with the list.
void listenberichtAufbauen(TBericht &bericht, const TListendaten &daten);

// Prints or previews the report that aufbauen builds (again, when the paper changes);
// laufend points at it while it runs. A failure is reported.
void listeDrucken(QWidget *fenster, const std::function<void(TBericht &)> &aufbauen, TBericht *&laufend, bool seitenansicht,
                  bool setup);
// Writes the report as a PDF without a subject. False with the reason, or with no reason
// when the user cancelled.
bool listePdfSchreiben(QWidget *fenster, const std::function<void(TBericht &)> &aufbauen, TBericht *&laufend,
                       const QString &datei, QString *fehler);
