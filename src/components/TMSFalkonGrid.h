#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariantMap>

#include <functional>
#include <memory>

class TBericht;
class TTMSFalkonGrid;

// Plain text of a cell that carries the grid's small markup ("<b>", "<small>", "<P>", ...):
// the known tags go first, then every "<...>" span; a lone "<" and what follows it stay.
QString markupEntfernen(const QString &text);
// CR LF and lone CR become LF, as the grid and the Excel export show line breaks.
QString zeilenumbrueche(QString text);

// The print title of a grid.
struct TPrintSettings {
  QStringList TitleLines;  // the report prints the first line
  QString TitleText;       // subject of a PDF saved from the preview
};

// Page and sheet options of the Excel export.
struct TExcelHaederFooter {
  QString Left, Center, Right;
};

struct TExcelExport {
  QString RangefuerFixierung;           // cell at which the panes are frozen, "A2"
  QString RangefuerZeilenwiederholung;  // "$1:$1"
  QString RangefuerSpaltenwiederholung; // "$A:$A"
  int ZoominProzent = 0;                // 0 or less: fit to one page
  TExcelHaederFooter Header;
  TExcelHaederFooter Footer;
  bool Gitternetz = false;
};

// An Excel formula attached to a cell.
struct TCellFormulas {
  QString Formel;
};

// One corner triangle of a cell; colours are Windows values.
struct TDreieck {
  int Startfarbe = 16752190;  // 0xFF9E3E
  int Endfarbe = 0xFFFFFF;
  bool sichtbar = false;
};

struct TDreieckeInCell {
  TDreieck ObenLinks, ObenRechts, UntenLinks, UntenRechts;
};

enum class TGirdIconTypen { itISTAbgabemitKopf, itSOLLAbgabemitKopf, itISTFreigabe, itSOLLFreigabe, itmaennlichweiblich, itkein };

// One column definition.
struct TGridFeld {
  QString Titel;
  QString TitelAusrichtung = QStringLiteral("zentriert");      // "links", "zentriert", "rechts"
  QString DatenfeldAusrichtung = QStringLiteral("links");
  int Breite = -1;                                             // -1: sized to the content
  int Position = 0;
  QString Attributname;
  bool sichtbar = false;
  bool istcheckbox = false;
  bool isticon = false;
  bool istkonto = false;
  TGirdIconTypen IconTyp = TGirdIconTypen::itkein;
  QObject *ZeilenSpaltenTyp = nullptr;
  bool Sortierung = false;
  int Dienstplannr = 0;
  bool istFehlzeitzusammenfassung = false;
  bool istMAStandortdaten = false;
  bool istWarnung = false;
  bool istZZExport = false;
  bool Stunden = true;
  bool Anzahl = false;
  QMetaType::Type Typ = QMetaType::QString;
  QString Bedingung = QStringLiteral("keine Einschränkung");
  QString BedingungWert;

  // The title (or the attribute name) preceded by the kind word of the first flag set.
  QString getTitel(bool html) const;
};

// The column definitions of a string grid.
class TGridFelder {
public:
  QString name;
  int fixedRowHeight = 24;
  QList<TGridFeld> felder;

  TGridFeld &Add(const QString &Attributname, const QString &Titel, bool sichtbar, int Dienstplannr = 0);
  void SortPosition();
  int getvisibleColCount() const;
  TGridFeld *getGridFieldByName(const QString &Attributname);
  int count() const { return felder.size(); }
};

// The selected cells, rows and columns of a string grid, each once, in the grid's order.
class TGridSelection {
public:
  explicit TGridSelection(TTMSFalkonGrid *grid) : m_grid(grid) {}
  QList<QPoint> zellen() const;  // x = column, y = row (grid rows, fixed rows counted)
  QList<int> zeilen() const;
  QList<int> spalten() const;
  int RowCount() const { return zeilen().size(); }
  int ColCount() const { return spalten().size(); }

private:
  TTMSFalkonGrid *m_grid;
};

// Paints the cells of both grids: selection gradient, corner triangles, cell markup.
class TGitterDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int DreieckRolle = Qt::UserRole + 40;  // QVariant holding a TDreieckeInCell
  static constexpr int MarkupRolle = Qt::UserRole + 41;   // true: draw the text as markup
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
Q_DECLARE_METATYPE(TDreieckeInCell)

class TZellenmodell;

// The string grid: a grid of its own texts with fixed rows shown as the header,
// merged cells, per-cell alignment, colour and check boxes, alternating row colours,
// printing as a list report and export to Excel.
class TTMSFalkonGrid : public QTableView {
  Q_OBJECT
public:
  explicit TTMSFalkonGrid(QWidget *eltern = nullptr);
  ~TTMSFalkonGrid() override;

  // Published additions.
  TBericht *FastRep = nullptr;  // the report of a print under way
  bool differentROWColor() const { return m_differentROWColor; }
  void setDifferentROWColor(bool an);
  int RowFirstColor() const { return m_rowFirstColor; }   // Windows colour values
  void setRowFirstColor(int farbe);
  int RowSecondColor() const { return m_rowSecondColor; }
  void setRowSecondColor(int farbe);
  TExcelExport ExcelExport;
  TGridSelection GridSelection;
  QString PrintInfoZeilenText;
  TPrintSettings PrintSettings;
  TGridFelder GridFelder;

  // Cells; (c, r) counts fixed rows, so row 0 is the header row with one fixed row.
  int RowCount() const;
  void setRowCount(int zeilen);
  int ColCount() const;
  void setColCount(int spalten);
  int FixedRows() const { return m_fixedRows; }
  void setFixedRows(int zeilen);
  int FixedCols() const { return m_fixedCols; }
  void setFixedCols(int spalten);
  QString Cells(int c, int r) const;
  void setCells(int c, int r, const QString &text);
  void ClearNormalCells();  // every row below the fixed rows goes
  void Clear();
  int ColWidths(int c) const;
  void setColWidths(int c, int breite);  // 0 hides the column
  int RowHeights(int r) const;
  void setRowHeights(int r, int hoehe);
  int DefaultRowHeight() const { return m_defaultRowHeight; }
  void setDefaultRowHeight(int hoehe);
  void AutoSizeColumn(int c, int rand = 10);
  // Update bracket around filling many cells.
  void BeginUpdate();
  void EndUpdate();
  void AutoSizeColumns(int rand = 10);

  Qt::Alignment Alignments(int c, int r) const;
  void setAlignments(int c, int r, Qt::Alignment ausrichtung);
  Qt::Alignment standardAusrichtung() const { return m_ausrichtung; }
  void setStandardAusrichtung(Qt::Alignment a);
  int Colors(int c, int r) const;  // -1: none
  void setColors(int c, int r, int farbe);

  void AddCheckBox(int c, int r, bool zustand);
  void RemoveCheckBox(int c, int r);
  bool HasCheckBox(int c, int r) const;
  bool GetCheckBoxState(int c, int r, bool &zustand) const;
  void SetCheckBoxState(int c, int r, bool zustand);

  // Merges w × h cells starting at (c, r); the carrier keeps its text.
  void MergeCells(int c, int r, int w, int h);
  void SplitCells(int c, int r);
  bool IsMergedCell(int c, int r) const;
  // The merge that covers (c, r), as a rectangle of grid cells; null when none.
  QRect verbund(int c, int r) const;
  // The further cells a carrier spans (0, 0 for a plain cell).
  QSize CellSpan(int c, int r) const;

  // The hint of a cell (header cells have r < FixedRows()); none when not set or empty.
  std::function<QString(int c, int r)> Zellenhinweis;

  // Which cells may be edited (none unless set).
  void setBearbeitbar(std::function<bool(int c, int r)> regel);
  bool istBearbeitbar(int c, int r) const;

  // Companions.
  TCellFormulas *GetCellFormulas(int c, int r);
  void SetCellFormulas(int c, int r, TCellFormulas *wert);  // takes ownership
  const TCellFormulas *formel(int c, int r) const;
  TDreieckeInCell *GetCellDreieckObject(int ACol, int ARow);
  void SetCellDreieckObject(int ACol, int ARow, TDreieckeInCell *Dreiecke);  // takes ownership
  void ClearDreiecke();

  void InsertRow(int row);
  void RemoveRow(int RowIndex);
  void RemoveRows2(int RowIndex, int rows);
  void emptyselectedcell();

  void MakeGridHeaderFromGridFelder();
  void MakeColWidthFromGridFelder();
  void MakeCol2optimalWidth();
  // The column chooser over GridFelder; true when "OK" was pressed.
  bool Spaltenwahl();

  // Printing and export.
  void drucken(bool seitenansicht, bool Setup);
  bool createpdf(const QString &filename, QString *fehler = nullptr);
  void savetoPDFWITHDialog();
  void savetoXLSWITHDialog();
  void savetoPDFausXLSWITHDialog();
  // Writes the cells into a new workbook (or, with PDF, a PDF made from it). False with a German reason.
  bool SaveASXLS(const QString &FileName, const QString &SheetName = {}, bool CreateNewSheet = true, bool PDF = false,
                 QString *fehler = nullptr);
  static QString getexcelcol(int col);
  static QString getexcelrange(int x, int y);
  void Druckvorschau();
  // The report the grid prints (also used by the preview window).
  void berichtAufbauen(TBericht &bericht) const;

  // Text a cell prints with: the carrier of a merge answers, the cells it covers are empty, markup removed.
  QString drucktext(int c, int r) const;

  // The layout as a saved view keeps it: columns by index ("Fieldname" is the column number).
  Q_INVOKABLE QVariantMap layoutLesen() const;
  Q_INVOKABLE void layoutAnwenden(const QVariantMap &layout);

  // The colour of a cell as the grid paints it (alternating rows included).
  QColor zellenfarbe(int c, int r) const;

signals:
  void zelleBearbeitet(int c, int r);          // an edit was done
  void checkBoxGeklickt(int c, int r, bool zustand);

protected:
  void resizeEvent(QResizeEvent *e) override;
  void updateGeometries() override;
  void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
  QModelIndex moveCursor(CursorAction aktion, Qt::KeyboardModifiers tasten) override;

private:
  friend class TZellenmodell;
  friend class TGridSelection;
  friend class TGitterKopf;
  void spansSetzen();
  void spansSetzen(QTableView *ansicht) const;  // this grid or its fixed part
  void kopfAktualisieren();
  void breitenAnwenden();
  int zeileNachModell(int r) const { return r - m_fixedRows; }
  // The fixed columns are a second view over the same cells, laid over the left edge,
  // so they stay put while the rest scrolls sideways.
  void festeSpaltenAnpassen();
  void festeSpaltenLage();
  int festeBreite() const;
  void kopfGeklickt(int c);

  TZellenmodell *m_modell;
  QTableView *m_fest = nullptr;
  int m_fixedRows = 1;
  int m_fixedCols = 0;
  int m_defaultRowHeight = 20;
  bool m_differentROWColor = true;
  int m_rowFirstColor = 0xFFFFFF;
  int m_rowSecondColor = 0xF0F0F0;
  Qt::Alignment m_ausrichtung = Qt::AlignLeft | Qt::AlignVCenter;
  QList<int> m_breiten;
  QHash<int, QString> m_spaltenFeld;  // column → attribute name of its definition
  std::function<bool(int, int)> m_bearbeitbar;
  bool m_wirdZerstoert = false;
  int m_update = 0;
};
