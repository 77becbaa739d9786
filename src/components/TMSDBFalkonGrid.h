#pragma once
#include "TMSFalkonGrid.h"
#include "platform/Abfragemodell.h"
#include "platform/Datensatz.h"
#include "platform/Zeilenhalter.h"

#include <QHash>
#include <QPointer>
#include <QSqlDatabase>
#include <QTableView>
#include <QVariantMap>

#include <functional>

class TBericht;
class TDBGitterModell;
class TVerbindung;
class QSqlQuery;

// One column of the data grid, bound to a field of the result by name.
struct TDBSpalte {
  QString FieldName;
  QString Header;
  int Width = 64;                                    // 0: hidden
  int tag = 0;                                       // the width remembered while hidden
  Qt::Alignment Alignment = Qt::AlignLeft;
  Qt::Alignment HeaderAlignment = Qt::AlignLeft;
  QString Name;                                      // component name of the column
  QString frei1, frei2;                              // spare texts for the window's own use
  int DefIdx = -1;                                   // place in the design order
};

// The data grid of every list: shows a query result through a model that reads
// rows on demand, with a column collection (field, header, width, order),
// alternating row colours, sorting by header click (the statement runs again
// ordered by a column of its own result), printing as a list report, .xlsx
// export and the column chooser.
class TTMSDBFalkonGrid : public QTableView {
  Q_OBJECT
public:
  explicit TTMSDBFalkonGrid(QWidget *eltern = nullptr);
  ~TTMSDBFalkonGrid() override;

  // Published additions.
  TBericht *FastRep = nullptr;
  bool differentROWColor() const { return m_differentROWColor; }
  void setDifferentROWColor(bool an);
  int RowFirstColor() const { return m_rowFirstColor; }  // Windows colour values
  void setRowFirstColor(int farbe);
  int RowSecondColor() const { return m_rowSecondColor; }
  void setRowSecondColor(int farbe);
  bool PrintGitternetz = false;
  bool PrintDruckdatum = true;
  TPrintSettings PrintSettings;

  // Data: a result shared with the data module (not owned) or one of the grid's own.
  void setDatenquelle(TAbfragemodell *modell);
  TAbfragemodell *datenquelle() const { return m_quelle; }
  bool oeffnen(TVerbindung &verbindung, const QString &sql, const QVariantList &werte = {});
  bool uebernehmen(QSqlQuery &&abfrage, const QSqlDatabase &db);
  // Runs the statement again; the current row stays by its key.
  bool aktualisieren();
  // The field that names a row: through every read of its source (the grid's own, a sort, the
  // data module's query builder, a new source) the current row stays the row of its key, or
  // becomes its neighbour when it is gone (TZeilenhalter). Absent from the result: the row stays
  // at its place.
  QString schluesselfeld = QStringLiteral("zaehler");
  QString letzterFehler() const;

  // With no columns defined, one column per field is made when a result arrives.
  bool automatischeSpalten = true;

  // The column collection.
  int spaltenanzahl() const { return m_spalten.size(); }
  const TDBSpalte &spalte(int i) const { return m_spalten.at(i); }
  const QList<TDBSpalte> &spalten() const { return m_spalten; }
  void spaltenSetzen(const QList<TDBSpalte> &spalten);
  int spalteAnhaengen(const TDBSpalte &spalte);
  int spalteAnhaengen(const QString &feldname, const QString &header = {}, int breite = 64);
  int spaltenindex(const QString &feldname) const;  // -1 when no column shows it
  // The caption a column shows: its header, or, where it has none of its own (empty or the
  // field name itself), the German caption of the field (Feldtitel).
  QString spaltentitel(int i) const;
  // False where the field names are the user's own (the free SQL window).
  bool deutscheTitel = true;
  const TDBSpalte *GetColumnByFieldName(const QString &feldname) const;
  void setSpaltenbreite(int i, int breite);
  void setSpaltentitel(int i, const QString &header);
  void setSpaltenausrichtung(int i, Qt::Alignment a);
  void setTitelausrichtung(int i, Qt::Alignment a);
  void setSpaltentag(int i, int tag);
  bool spalteVerschieben(int von, int nach);
  void Spaltehinzufuegen(const QString &Feldname);
  void Spaltehinzufuegen(const QString &Feldname, const QString &Ueberschrift);
  void Spalteentfernen(const QString &Feldname);

  // Rows and cells (rows counted from 0 over the result).
  int zeilenanzahl() const;
  int aktuelleZeile() const;
  void setAktuelleZeile(int zeile);
  QVariant wert(int zeile, const QString &feldname) const;
  QVariant aktuellerWert(const QString &feldname) const { return wert(aktuelleZeile(), feldname); }
  // The first row whose field holds this value (-1 when none does).
  int zeileMitWert(const QString &feldname, const QVariant &gesucht) const;
  // Makes that row current; false (the position stays) when no row holds the value.
  bool zeileWaehlen(const QString &feldname, const QVariant &gesucht);
  QString zellentext(int spalte, int zeile) const;  // as the grid shows it
  // The row of a record being edited (found by its key field) shows what its editor holds:
  // the fields of werte that the grid has a column for, until the result is read again.
  void zeileVorschauen(const QString &schluesselfeld, const TDatensatz &werte);
  QPoint zelleBei(const QPoint &punkt) const;       // (column, row), (-1, -1) outside
  QColor zellenfarbe(int spalte, int zeile) const;

  // Look.
  int DefaultRowHeight() const { return m_defaultRowHeight; }
  void setDefaultRowHeight(int hoehe);
  Qt::Alignment vertikaleAusrichtung() const { return m_vertikal; }
  void setVertikaleAusrichtung(Qt::Alignment a);  // Qt::AlignTop, AlignVCenter, AlignBottom
  void BeginUpdate();
  void EndUpdate();

  // The window's own cell colour, alignment and hint (run before the alternating colours).
  std::function<QColor(int zeile, int spalte)> zellenfarbeErmitteln;
  std::function<Qt::Alignment(int zeile, int spalte)> ausrichtungErmitteln;
  std::function<QString(int zeile, int spalte)> hinweisErmitteln;
  // The window's own cell text (a null text: the value with its field's display format), font
  // colour (invalid: black) and bold rows.
  std::function<QString(int zeile, int spalte, const QVariant &wert)> textErmitteln;
  std::function<QColor(int zeile, int spalte)> schriftfarbeErmitteln;
  std::function<bool(int zeile)> zeileFett;

  // Sorting: with eigeneSortierung a header click sorts by the column's field.
  bool eigeneSortierung = true;
  void setSortierindikator(int spalte, Qt::SortOrder folge);
  QString sortsettings() const;

  // Operations.
  void drucken(bool seitenansicht, bool Setup);
  bool createpdf(const QString &filename, QString *fehler = nullptr);
  void savetoPDFWITHDialog();
  void savetoXLSWITHDialog();
  // The export behind savetoXLSWITHDialog; false with a German reason (empty when cancelled).
  bool xlsxSchreiben(const QString &datei, QString *fehler = nullptr);
  void Spaltenwahl(QWidget *Formular);
  void Spaltenwahl(QWidget *Formular, const QString &Sortierung, bool &defaultabspeichern);
  void Druckvorschau();
  void berichtAufbauen(TBericht &bericht) const;

  // The layout for saved views: the grid values and one map per column, named as the
  // saved views store them: "PrintSettings.TitleText", "defaultrowheight", "wordwrap",
  // "differentrowcolor", "sortsettings", "PrintGitternetz", and "spalten", a list of maps
  // with "Fieldname", "header", "width", "visible", "Pos", "DefIdx", "tag", "name",
  // "HeaderAlignment" and "Alignment" (0 left, 1 centre, 2 right).
  Q_INVOKABLE QVariantMap layoutLesen() const;
  // Applies a layout: columns are found by field name (any case), moved to their "Pos"
  // in ascending order, then given width (missing: 0), tag, header and alignments.
  Q_INVOKABLE void layoutAnwenden(const QVariantMap &layout);

  static int ausrichtungZahl(Qt::Alignment a);
  static Qt::Alignment ausrichtungAusZahl(int zahl);

signals:
  void kopfGeklickt(int spalte);
  void neuGeladen();

private:
  // The grid's own query result as its source, unsorted.
  TAbfragemodell *eigeneQuelle();
  friend class TDBGitterModell;
  void spaltenAnwenden();
  void automatischAnlegen();
  void modellNeu();
  // Before and after a read of the source: the current row by its key. ersteZeile: the first row
  // when the old one is not found (a read); else none is made current.
  void zeileMerken();
  void zeileWiederfinden(bool ersteZeile = true);
  TZeilenhalter::Schluessel zeilenschluessel() const;
  QVariant auswahl() const;  // what the rows are selected by: the statement and its values

  TDBGitterModell *m_modell;
  TZeilenhalter m_halter;
  QVariant m_gezeigteAuswahl;  // auswahl() of the rows shown
  QPointer<TAbfragemodell> m_quelle;
  TAbfragemodell *m_eigene = nullptr;
  QList<TDBSpalte> m_spalten;
  QList<int> m_feldindex;  // per column: field index in the result, -1 when absent
  bool m_differentROWColor = true;
  int m_rowFirstColor = 0xFFFFFF;
  int m_rowSecondColor = 0xF0F0F0;
  int m_defaultRowHeight = 20;
  Qt::Alignment m_vertikal = Qt::AlignVCenter;
  int m_sortSpalte = -1;
  Qt::SortOrder m_sortFolge = Qt::AscendingOrder;
  int m_update = 0;
  bool m_anwenden = false;
  QHash<int, QHash<int, QVariant>> m_vorschau;  // by row, then column
  int m_spalteVorNeuladen = -1;  // the current column before the result was last read again
};
