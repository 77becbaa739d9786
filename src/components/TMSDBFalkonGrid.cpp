/*
 * Shows a query result (TAbfragemodell) in a table view through TDBGitterModell, which passes the
 * source's row signals through one to one and maps each grid column to a result field by the list
 * m_feldindex, rebuilt in modellNeu to run parallel to m_spalten. Column settings live in
 * m_spalten, and spaltenAnwenden pushes their widths to the header while m_anwenden stops that
 * push from being written back as a user resize. Around every reset of the source, zeileMerken
 * stores the current row by its key and zeileWiederfinden makes it current again, so re-reads,
 * sorts and source switches keep the row. Printing, PDF and xlsx export read the result directly
 * by field index, and layoutLesen and layoutAnwenden turn the column collection into a map and
 * back.
 */
#include "TMSDBFalkonGrid.h"

#include "Druckvorschau.h"
#include "TMSSpaltenwahl.h"
#include "core/Feldtitel.h"
#include "platform/Abfragemodell.h"
#include "platform/Bericht.h"
#include "platform/Dateidialog.h"
#include "platform/Excelmappe.h"
#include "platform/Farben.h"
#include "platform/Fortschritt.h"
#include "platform/Listenbericht.h"
#include "platform/Meldungen.h"
#include "platform/Sanduhr.h"
#include "platform/Verbindung.h"
#include "platform/Zahltyp.h"
#include "platform/Fensterlauf.h"

#include <QApplication>
#include <QHeaderView>
#include <QSqlQuery>

namespace {
}

// The grid's columns over the rows of the result; rows are passed through as the result delivers them.
class TDBGitterModell : public QAbstractTableModel {
public:
  // The model keeps no column state of its own: columns, field indices, callbacks and colours are
  // all read from the grid g at each call.
  explicit TDBGitterModell(TTMSDBFalkonGrid *grid) : QAbstractTableModel(grid), g(grid) {}
  using QAbstractItemModel::beginInsertColumns;
  using QAbstractItemModel::beginMoveColumns;
  using QAbstractItemModel::beginRemoveColumns;
  using QAbstractItemModel::endInsertColumns;
  using QAbstractItemModel::endMoveColumns;
  using QAbstractItemModel::endRemoveColumns;
  TTMSDBFalkonGrid *g;
  // One handle per source signal connected in quelleSetzen, so that a later switch can disconnect
  // exactly these nine.
  QMetaObject::Connection verbindungen[9];

  // Null once the source is gone, since m_quelle is a QPointer; every reader below checks for
  // that.
  TAbfragemodell *q() const { return g->m_quelle.data(); }

  // The switch runs inside one reset of this model. The old connections are dropped first, so a
  // replaced source no longer drives the grid. With null, the model simply reports zero rows.
  void quelleSetzen(TAbfragemodell *neu) {
    beginResetModel();
    for (auto &v : verbindungen)
      QObject::disconnect(v);
    g->m_quelle = neu;
    if (neu) {
      // A reset of the source is mirrored by a reset here: the row is remembered and this model's
      // reset begins before the source drops its rows, so the view never sees the row count change
      // outside a reset.
      verbindungen[0] = connect(neu, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A result read again has no current cell: the column the user stood in is kept for
        // the row chosen afterwards (the scroll positions stay by themselves).
        if (g->currentIndex().isValid())
          g->m_spalteVorNeuladen = g->currentIndex().column();
        g->zeileMerken();
        beginResetModel();
      });
      verbindungen[1] = connect(neu, &QAbstractItemModel::modelReset, this, [this] {
        // The field indices are rebuilt before endResetModel, so the view's first reads after the
        // reset already map columns to the new fields. Widths are applied only after the header
        // knows the new column count.
        g->modellNeu();
        endResetModel();
        g->spaltenAnwenden();
        // Before the window hears of the new rows: what it reads of the current row is the row's own.
        g->zeileWiederfinden();
        emit g->neuGeladen();
      });
      // Rows of grid and result are the same numbers, so inserts and removals pass through
      // unchanged; only columns are mapped.
      verbindungen[2] = connect(neu, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                [this](const QModelIndex &, int a, int b) { beginInsertRows({}, a, b); });
      verbindungen[3] = connect(neu, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
      verbindungen[4] = connect(neu, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                [this](const QModelIndex &, int a, int b) { beginRemoveRows({}, a, b); });
      verbindungen[5] = connect(neu, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
      // Source columns do not map in order onto grid columns, so any changed field range is
      // widened to whole rows across all grid columns.
      verbindungen[6] = connect(neu, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &a, const QModelIndex &b) {
        if (columnCount() > 0)
          emit dataChanged(index(a.row(), 0), index(b.row(), columnCount() - 1));
      });
      // A change in the source's fields only re-maps the existing grid columns; their number
      // stays, so data and headers are refreshed rather than columns inserted.
      verbindungen[7] = connect(neu, &QAbstractItemModel::columnsInserted, this, [this] { spaltenGeaendert(); });
      verbindungen[8] = connect(neu, &QAbstractItemModel::columnsRemoved, this, [this] { spaltenGeaendert(); });
    }
    g->modellNeu();
    endResetModel();
  }

  void spaltenGeaendert() {
    g->modellNeu();
    if (rowCount() > 0 && columnCount() > 0)
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    // With no columns, qMax keeps the reported header range at 0..0 instead of 0..-1.
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
  }

  // A flat table: a valid parent has no children, and with no source there are no rows.
  int rowCount(const QModelIndex &eltern = {}) const override {
    return eltern.isValid() || !q() ? 0 : q()->rowCount();
  }
  // The count comes from the column collection, not the result, so a column whose field the result
  // lacks still appears, with empty cells.
  int columnCount(const QModelIndex &eltern = {}) const override { return eltern.isValid() ? 0 : g->m_spalten.size(); }
  bool canFetchMore(const QModelIndex &eltern) const override { return !eltern.isValid() && q() && q()->canFetchMore(); }
  void fetchMore(const QModelIndex &eltern) override {
    if (!eltern.isValid() && q())
      q()->fetchMore();
  }

  // Grid column to result field through m_feldindex. Example: with m_feldindex [3, -1], column 0
  // reads field 3, while column 1 and any column beyond the list give an invalid value.
  QVariant rohwert(int zeile, int spalte) const {
    const int feld = g->m_feldindex.value(spalte, -1);
    return feld >= 0 && q() ? q()->wert(zeile, feld) : QVariant();
  }

  // The cell's text with the display format of its field in the result.
  QString anzeige(int zeile, int spalte) const {
    const int feld = g->m_feldindex.value(spalte, -1);
    return feld >= 0 && q() ? q()->anzeige(zeile, feld) : QString();
  }

  QVariant data(const QModelIndex &i, int rolle) const override {
    if (!i.isValid())
      return {};
    switch (rolle) {
    case Qt::DisplayRole:
      // The text shown comes from zellentext: a preview value first, then the window's callback,
      // then the field's display format.
      return zeilenumbrueche(g->zellentext(i.column(), i.row()));
    case Qt::ForegroundRole:
      // An invalid colour from the callback falls back to the view's default text colour.
      if (g->schriftfarbeErmitteln) {
        const QColor c = g->schriftfarbeErmitteln(i.row(), i.column());
        if (c.isValid())
          return c;
      }
      return {};
    case Qt::FontRole:
      if (g->zeileFett && g->zeileFett(i.row())) {
        QFont f = g->font();
        f.setBold(true);
        return f;
      }
      return {};
    case Qt::EditRole:
      return rohwert(i.row(), i.column());
    // The window's callback takes precedence over the column's alignment. Only horizontal bits are
    // kept, with none meaning left, and the vertical part is top under word wrap, otherwise
    // m_vertikal. Example: AlignRight|AlignBottom with wrap off and m_vertikal AlignVCenter gives
    // AlignRight|AlignVCenter.
    case Qt::TextAlignmentRole: {
      Qt::Alignment a = g->ausrichtungErmitteln ? g->ausrichtungErmitteln(i.row(), i.column())
                                                : g->m_spalten.value(i.column()).Alignment;
      a &= Qt::AlignHorizontal_Mask;
      if (!a)
        a = Qt::AlignLeft;
      return QVariant::fromValue(a | (g->wordWrap() ? Qt::AlignTop : g->m_vertikal));
    }
    case Qt::BackgroundRole:
      return g->zellenfarbe(i.column(), i.row());
    case Qt::ToolTipRole:
      return g->hinweisErmitteln ? QVariant(g->hinweisErmitteln(i.row(), i.column())) : QVariant();
    default:
      return {};
    }
  }

  // Only the horizontal header has texts; the vertical one is hidden. Header text is always
  // centred vertically, with left as the default horizontal alignment.
  QVariant headerData(int abschnitt, Qt::Orientation o, int rolle) const override {
    if (o != Qt::Horizontal || abschnitt < 0 || abschnitt >= g->m_spalten.size())
      return {};
    if (rolle == Qt::DisplayRole)
      return zeilenumbrueche(g->spaltentitel(abschnitt));
    if (rolle == Qt::TextAlignmentRole) {
      Qt::Alignment a = g->m_spalten[abschnitt].HeaderAlignment & Qt::AlignHorizontal_Mask;
      return QVariant::fromValue((a ? a : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
  }

  // Cells can be selected but never edited, in step with NoEditTriggers set in the constructor.
  Qt::ItemFlags flags(const QModelIndex &i) const override {
    return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  // The column change runs between begin and end of a reset, so the view never meets m_spalten at
  // a size it was not told about; modellNeu brings m_feldindex to the new size before the reset
  // ends.
  void spaltenZuruecksetzen(const std::function<void()> &aenderung) {
    beginResetModel();
    aenderung();
    g->modellNeu();
    endResetModel();
  }
};

// Whole-row, single selection with no editing; rows have a fixed height and no row header.
TTMSDBFalkonGrid::TTMSDBFalkonGrid(QWidget *eltern) : QTableView(eltern), m_modell(new TDBGitterModell(this)) {
  setModel(m_modell);
  setItemDelegate(new TGitterDelegate(this));
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionsClickable(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setShowGrid(true);
  // A user resize is written back to the column's Width. While spaltenAnwenden sets widths itself,
  // m_anwenden blocks this, and a width of 0 never overwrites the stored one.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int neu) {
    if (!m_anwenden && c >= 0 && c < m_spalten.size() && neu > 0)
      m_spalten[c].Width = neu;
  });
  // kopfGeklickt is emitted on every click. Sorting happens only when enabled, with a source, and
  // on a column bound to a field: the same column sorted ascending turns descending, any other
  // click sorts ascending. Example: sorted ascending on column 2, a click on 2 gives descending
  // and a click on 4 gives ascending. The indicator moves only when the source reports success.
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
    emit kopfGeklickt(c);
    if (!eigeneSortierung || !m_quelle || m_feldindex.value(c, -1) < 0)
      return;
    const Qt::SortOrder folge =
        (m_sortSpalte == c && m_sortFolge == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    TSanduhr sanduhr;
    if (m_quelle->sortieren(m_feldindex[c], folge))
      setSortierindikator(c, folge);
    else
      Meldungen::fehler(QStringLiteral("Die Liste kann nach dieser Spalte nicht sortiert werden."), this);
  });
}

TTMSDBFalkonGrid::~TTMSDBFalkonGrid() {
  // A shared source is not owned and can outlive the grid, so it is disconnected here and its
  // signals no longer reach the grid while it is torn down.
  m_modell->quelleSetzen(nullptr);
}

// The colour setters only repaint, because zellenfarbe reads these values at paint time.
void TTMSDBFalkonGrid::setDifferentROWColor(bool an) {
  m_differentROWColor = an;
  viewport()->update();
}
void TTMSDBFalkonGrid::setRowFirstColor(int farbe) {
  m_rowFirstColor = farbe;
  viewport()->update();
}
void TTMSDBFalkonGrid::setRowSecondColor(int farbe) {
  m_rowSecondColor = farbe;
  viewport()->update();
}

// With alternating colours on, they replace the window's colour entirely; the callback counts only
// when they are off, and white is used when it gives nothing. Example: row 0 gives (0+1)%2 == 1
// and so the first colour, row 1 the second.
QColor TTMSDBFalkonGrid::zellenfarbe(int spalte, int zeile) const {
  QColor farbe = zellenfarbeErmitteln ? zellenfarbeErmitteln(zeile, spalte) : QColor();
  if (!farbe.isValid())
    farbe = Qt::white;
  // Grid row 0 is the header, so the first data row counts as odd.
  if (m_differentROWColor)
    farbe = Farben::ausWindows((zeile + 1) % 2 == 1 ? m_rowFirstColor : m_rowSecondColor);
  return farbe;
}

// ---------------------------------------------------------------- data

void TTMSDBFalkonGrid::setDatenquelle(TAbfragemodell *modell) {
  // The row is remembered on the old source before the switch. Widths are applied afterwards,
  // because modellNeu may just have made automatic columns.
  zeileMerken();
  m_modell->quelleSetzen(modell);
  spaltenAnwenden();
  // Rows another window read are not this list's first read: without its old row the list
  // waits for its own read.
  zeileWiederfinden(false);
}

// The own result is created once, lazily, with the grid as parent, and switching back to it goes
// through setDatenquelle. The sort indicator is cleared on every call, because a new statement
// comes unsorted.
TAbfragemodell *TTMSDBFalkonGrid::eigeneQuelle() {
  if (!m_eigene)
    m_eigene = new TAbfragemodell(this);
  if (m_quelle != m_eigene)
    setDatenquelle(m_eigene);
  m_sortSpalte = -1;
  horizontalHeader()->setSortIndicatorShown(false);
  return m_eigene;
}

bool TTMSDBFalkonGrid::oeffnen(TVerbindung &verbindung, const QString &sql, const QVariantList &werte) {
  // Every open, like every takeover below, goes through eigeneQuelle, so a shared source is left
  // and the sort indicator drops.
  return eigeneQuelle()->oeffnen(verbindung, sql, werte);
}

bool TTMSDBFalkonGrid::uebernehmen(QSqlQuery &&abfrage, const QSqlDatabase &db) {
  return eigeneQuelle()->uebernehmen(std::move(abfrage), db);
}

bool TTMSDBFalkonGrid::aktualisieren() {
  // Without a source there is nothing to read again, and the result is false.
  if (!m_quelle)
    return false;
  // The source's reset keeps the row.
  return m_quelle->neuLaden();
}

TZeilenhalter::Schluessel TTMSDBFalkonGrid::zeilenschluessel() const {
  // The field index is looked up once, when the function is made. Without a key field, either an
  // empty name or a field the result lacks, the row number itself serves as the key.
  const int feld = m_quelle && !schluesselfeld.isEmpty() ? m_quelle->feldindex(schluesselfeld) : -1;
  if (feld < 0)
    return [](int zeile) { return QVariant(zeile); };  // without a key the place stands for the row
  // The function may be kept beyond this call, so the source is captured as a QPointer: after the
  // source is deleted, every key is null.
  QPointer<TAbfragemodell> quelle = m_quelle;
  return [quelle, feld](int zeile) { return quelle ? quelle->wert(zeile, feld) : QVariant(); };
}

QVariant TTMSDBFalkonGrid::auswahl() const {
  return m_quelle ? m_quelle->auswahl() : QVariant();
}

void TTMSDBFalkonGrid::zeileMerken() {
  // The source names its new statement already when it announces the new rows.
  if (m_quelle)
    m_halter.merken(m_quelle->rowCount(), aktuelleZeile(), zeilenschluessel(), m_gezeigteAuswahl);
}

void TTMSDBFalkonGrid::zeileWiederfinden(bool ersteZeile) {
  // The new selection is stored as the one shown, for the next zeileMerken to compare against.
  m_gezeigteAuswahl = auswahl();
  int zeile = m_halter.zeileNachLesen(zeilenanzahl(), zeilenschluessel(), m_gezeigteAuswahl);
  // Example: the holder gives -1 with 12 rows; with ersteZeile the current row becomes 0, without
  // it the current row stays as it was.
  if (zeile < 0 && zeilenanzahl() > 0 && ersteZeile)
    zeile = 0;
  // The row is set only when it differs, so an unchanged row causes no new current-change.
  if (zeile >= 0 && zeile != aktuelleZeile())
    setAktuelleZeile(zeile);
}

QString TTMSDBFalkonGrid::letzterFehler() const { return m_quelle ? m_quelle->letzterFehler() : QString(); }

// The preview replaces any earlier preview of that row and holds only the columns whose field
// werte carries. Nothing happens without a source, with a null key, with no columns, or when no
// row holds the key. modellNeu discards all previews at the next reset.
void TTMSDBFalkonGrid::zeileVorschauen(const QString &schluesselfeld, const TDatensatz &werte) {
  const QVariant schluessel = werte.wert(schluesselfeld);
  if (!m_quelle || schluessel.isNull() || m_spalten.isEmpty())
    return;
  const int zeile = zeileMitWert(schluesselfeld, schluessel);
  if (zeile < 0)
    return;
  QHash<int, QVariant> &z = m_vorschau[zeile];
  z.clear();
  for (int i = 0; i < m_spalten.size(); ++i)
    if (!m_spalten[i].FieldName.isEmpty() && werte.hat(m_spalten[i].FieldName))
      z.insert(i, werte.wert(m_spalten[i].FieldName));
  emit m_modell->dataChanged(m_modell->index(zeile, 0), m_modell->index(zeile, m_spalten.size() - 1));
}

// Automatic columns are made only when there are none at all, so a defined column set is never
// extended. Then m_feldindex gets one entry per column, -1 for a column without a field or a field
// the result lacks.
void TTMSDBFalkonGrid::modellNeu() {
  // A result read again shows what is stored.
  m_vorschau.clear();
  if (m_spalten.isEmpty() && automatischeSpalten && m_quelle && m_quelle->columnCount() > 0)
    automatischAnlegen();
  m_feldindex.clear();
  for (const TDBSpalte &s : m_spalten)
    m_feldindex << (m_quelle && !s.FieldName.isEmpty() ? m_quelle->feldindex(s.FieldName) : -1);
}

void TTMSDBFalkonGrid::automatischAnlegen() {
  const QFontMetrics fm(font());
  const QStringList felder = m_quelle->feldnamen();
  for (int i = 0; i < felder.size(); ++i) {
    TDBSpalte s;
    s.FieldName = felder[i];
    s.Header = felder[i];
    // Width from the field name's text width plus 20, clamped to 64..250. Example: a 30 px name
    // gives 64, and a 300 px name gives 250.
    s.Width = qBound(64, fm.horizontalAdvance(felder[i]) + 20, 250);
    s.DefIdx = i;
    m_spalten << s;
  }
}

// Width at most 0 hides a column, and a positive width shows it and sets it. The m_anwenden guard
// keeps these calls from being taken as user resizes.
void TTMSDBFalkonGrid::spaltenAnwenden() {
  m_anwenden = true;
  for (int c = 0; c < m_spalten.size(); ++c) {
    const int w = m_spalten[c].Width;
    setColumnHidden(c, w <= 0);
    if (w > 0)
      setColumnWidth(c, w);
  }
  m_anwenden = false;
}

// ---------------------------------------------------------------- columns

void TTMSDBFalkonGrid::spaltenSetzen(const QList<TDBSpalte> &spalten) {
  // New columns are no new rows: the row stays.
  zeileMerken();
  // A column without DefIdx gets its position in the new list as its design place.
  m_modell->spaltenZuruecksetzen([&] {
    m_spalten = spalten;
    for (int i = 0; i < m_spalten.size(); ++i)
      if (m_spalten[i].DefIdx < 0)
        m_spalten[i].DefIdx = i;
  });
  spaltenAnwenden();
  // Without its old row found, the current row stays as it is and no first row is forced.
  zeileWiederfinden(false);
}

// Inserting rather than resetting keeps the current row and selection. The field index is appended
// in the same step so m_feldindex stays parallel to m_spalten. Returns the index of the new
// column.
int TTMSDBFalkonGrid::spalteAnhaengen(const TDBSpalte &spalte) {
  const int neu = m_spalten.size();
  m_modell->beginInsertColumns({}, neu, neu);
  m_spalten << spalte;
  if (m_spalten.last().DefIdx < 0)
    m_spalten.last().DefIdx = neu;
  m_feldindex << (m_quelle && !spalte.FieldName.isEmpty() ? m_quelle->feldindex(spalte.FieldName) : -1);
  m_modell->endInsertColumns();
  spaltenAnwenden();
  return neu;
}

int TTMSDBFalkonGrid::spalteAnhaengen(const QString &feldname, const QString &header, int breite) {
  TDBSpalte s;
  s.FieldName = feldname;
  s.Header = header;
  s.Width = breite;
  return spalteAnhaengen(s);
}

// Field names compare without regard to case, and the first matching column wins.
int TTMSDBFalkonGrid::spaltenindex(const QString &feldname) const {
  for (int i = 0; i < m_spalten.size(); ++i)
    if (m_spalten[i].FieldName.compare(feldname, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// Example: Header "Kunde" over field "kdnr" gives "Kunde". An empty header, or the header "kdnr",
// gives Feldtitel("kdnr") while deutscheTitel is on, and "kdnr" when it is off.
QString TTMSDBFalkonGrid::spaltentitel(int i) const {
  if (i < 0 || i >= m_spalten.size())
    return {};
  const TDBSpalte &s = m_spalten[i];
  if (!deutscheTitel || (!s.Header.isEmpty() && s.Header != s.FieldName))
    return s.Header.isEmpty() ? s.FieldName : s.Header;
  return Feldtitel(s.FieldName);
}

const TDBSpalte *TTMSDBFalkonGrid::GetColumnByFieldName(const QString &feldname) const {
  const int i = spaltenindex(feldname);
  // The pointer points into m_spalten and is valid only until the column list changes.
  return i >= 0 ? &m_spalten[i] : nullptr;
}

void TTMSDBFalkonGrid::setSpaltenbreite(int i, int breite) {
  if (i < 0 || i >= m_spalten.size())
    return;
  // A negative width is stored as 0, which hides the column.
  m_spalten[i].Width = qMax(0, breite);
  spaltenAnwenden();
}

void TTMSDBFalkonGrid::setSpaltentitel(int i, const QString &header) {
  if (i < 0 || i >= m_spalten.size())
    return;
  m_spalten[i].Header = header;
  emit m_modell->headerDataChanged(Qt::Horizontal, i, i);
}

void TTMSDBFalkonGrid::setSpaltenausrichtung(int i, Qt::Alignment a) {
  if (i < 0 || i >= m_spalten.size())
    return;
  m_spalten[i].Alignment = a;
  viewport()->update();
}

void TTMSDBFalkonGrid::setTitelausrichtung(int i, Qt::Alignment a) {
  if (i < 0 || i >= m_spalten.size())
    return;
  m_spalten[i].HeaderAlignment = a;
  emit m_modell->headerDataChanged(Qt::Horizontal, i, i);
}

void TTMSDBFalkonGrid::setSpaltentag(int i, int tag) {
  // The tag is only stored: the grid itself reads it nowhere but in layoutLesen and
  // layoutAnwenden.
  if (i >= 0 && i < m_spalten.size())
    m_spalten[i].tag = tag;
}

bool TTMSDBFalkonGrid::spalteVerschieben(int von, int nach) {
  if (von < 0 || von >= m_spalten.size() || nach < 0 || nach >= m_spalten.size())
    return false;
  if (von == nach)
    return true;
  // Qt's destination is the index before which the column lands, counted before the move, while
  // QList::move takes the final index. Example: von 1 and nach 3 gives destination 4 and move(1,
  // 3). Qt refuses moves it does not accept, and the result is then false.
  if (!m_modell->beginMoveColumns({}, von, von, {}, nach > von ? nach + 1 : nach))
    return false;
  m_spalten.move(von, nach);
  m_feldindex.move(von, nach);
  m_modell->endMoveColumns();
  // A sort on the moved column follows it to its new place.
  if (m_sortSpalte == von)
    m_sortSpalte = nach;
  spaltenAnwenden();
  return true;
}

void TTMSDBFalkonGrid::Spaltehinzufuegen(const QString &Feldname) { Spaltehinzufuegen(Feldname, QString()); }

// An already shown field is not added twice. The new column gets a centred header and stays hidden
// with width 0.
void TTMSDBFalkonGrid::Spaltehinzufuegen(const QString &Feldname, const QString &Ueberschrift) {
  if (spaltenindex(Feldname) >= 0)
    return;
  TDBSpalte s;
  s.FieldName = Feldname;
  s.Header = Ueberschrift;
  s.HeaderAlignment = Qt::AlignHCenter;
  s.Width = 0;  // present, hidden until the user shows it
  spalteAnhaengen(s);
}

void TTMSDBFalkonGrid::Spalteentfernen(const QString &Feldname) {
  // Only the first column with that field is removed; a sort on it is cleared.
  const int i = spaltenindex(Feldname);
  if (i < 0)
    return;
  m_modell->beginRemoveColumns({}, i, i);
  m_spalten.removeAt(i);
  m_feldindex.removeAt(i);
  m_modell->endRemoveColumns();
  if (m_sortSpalte == i)
    m_sortSpalte = -1;
  spaltenAnwenden();
}

// ---------------------------------------------------------------- rows

int TTMSDBFalkonGrid::zeilenanzahl() const { return m_modell->rowCount(); }

// -1 when there is no current cell.
int TTMSDBFalkonGrid::aktuelleZeile() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

// A row outside the rows loaded is ignored. The column kept is the current one, else the one from
// before the last re-read, and column 0 when that one is invalid or hidden.
void TTMSDBFalkonGrid::setAktuelleZeile(int zeile) {
  if (zeile < 0 || zeile >= zeilenanzahl())
    return;
  // After a new reading the row goes back to the column the user stood in.
  int spalte = currentIndex().isValid() ? currentIndex().column() : m_spalteVorNeuladen;
  if (spalte < 0 || spalte >= m_spalten.size() || isColumnHidden(spalte))
    spalte = 0;
  setCurrentIndex(m_modell->index(zeile, spalte));
}

int TTMSDBFalkonGrid::zeileMitWert(const QString &feldname, const QVariant &gesucht) const {
  // A null value or a field the result lacks finds nothing. The scan is linear over the rows the
  // source currently reports and compares with TDatensatz::wertGleich.
  const int feld = m_quelle && !gesucht.isNull() ? m_quelle->feldindex(feldname) : -1;
  for (int i = 0; feld >= 0 && i < zeilenanzahl(); ++i)
    if (TDatensatz::wertGleich(m_quelle->wert(i, feld), gesucht))
      return i;
  return -1;
}

bool TTMSDBFalkonGrid::zeileWaehlen(const QString &feldname, const QVariant &gesucht) {
  const int zeile = zeileMitWert(feldname, gesucht);
  if (zeile >= 0)
    setAktuelleZeile(zeile);
  return zeile >= 0;
}

QVariant TTMSDBFalkonGrid::wert(int zeile, const QString &feldname) const {
  // Reads by field name straight from the source, whether or not a column shows the field; a
  // negative row, as with no current row, gives an invalid value.
  if (!m_quelle || zeile < 0)
    return {};
  return m_quelle->wert(zeile, feldname);
}

QString TTMSDBFalkonGrid::zellentext(int spalte, int zeile) const {
  // A preview value is formatted with the display format of its column's field; a column with no
  // field gets an empty format.
  if (const auto z = m_vorschau.constFind(zeile); z != m_vorschau.cend() && z->contains(spalte)) {
    const int feld = m_feldindex.value(spalte, -1);
    return anzeigetext(z->value(spalte), feld >= 0 && m_quelle ? m_quelle->anzeigeformat(m_quelle->feldnamen().value(feld)) : QString());
  }
  if (textErmitteln) {
    const QString text = textErmitteln(zeile, spalte, m_modell->rohwert(zeile, spalte));
    // Only a null text passes on to the field's display format; an empty but non-null text is
    // shown as empty.
    if (!text.isNull())
      return text;
  }
  return m_modell->anzeige(zeile, spalte);
}

QPoint TTMSDBFalkonGrid::zelleBei(const QPoint &punkt) const {
  const QModelIndex i = indexAt(punkt);
  // The point gives the column as x and the row as y.
  return i.isValid() ? QPoint(i.column(), i.row()) : QPoint(-1, -1);
}

void TTMSDBFalkonGrid::setDefaultRowHeight(int hoehe) {
  // Heights below 1 are raised to 1.
  m_defaultRowHeight = qMax(1, hoehe);
  verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
}

void TTMSDBFalkonGrid::setVertikaleAusrichtung(Qt::Alignment a) {
  // Only the vertical bits are kept, and none means centred.
  m_vertikal = a & Qt::AlignVertical_Mask;
  if (!m_vertikal)
    m_vertikal = Qt::AlignVCenter;
  viewport()->update();
}

// BeginUpdate and EndUpdate nest by counting: only the outermost pair turns painting off and back
// on. An EndUpdate at count 0 is ignored.
void TTMSDBFalkonGrid::BeginUpdate() {
  if (m_update++ == 0)
    setUpdatesEnabled(false);
}

void TTMSDBFalkonGrid::EndUpdate() {
  if (m_update > 0 && --m_update == 0) {
    setUpdatesEnabled(true);
    viewport()->update();
  }
}

// A negative column hides the indicator. The stored column and order decide the next header click
// and sortsettings.
void TTMSDBFalkonGrid::setSortierindikator(int spalte, Qt::SortOrder folge) {
  m_sortSpalte = spalte;
  m_sortFolge = folge;
  horizontalHeader()->setSortIndicatorShown(spalte >= 0);
  if (spalte >= 0)
    horizontalHeader()->setSortIndicator(spalte, folge);
}

QString TTMSDBFalkonGrid::sortsettings() const {
  const QString feld = m_sortSpalte >= 0 && m_sortSpalte < m_spalten.size() ? m_spalten[m_sortSpalte].FieldName : QString();
  // Example: sorted descending on a column of field "name", this gives "Feld=name;Folge=ab".
  // Without a sort column the field is empty, and Folge shows the order last stored.
  return QStringLiteral("Feld=%1;Folge=%2").arg(feld, m_sortFolge == Qt::DescendingOrder ? QStringLiteral("ab") : QStringLiteral("auf"));
}

// ---------------------------------------------------------------- printing

void TTMSDBFalkonGrid::berichtAufbauen(TBericht &bericht) const {
  // Only visible columns bound to a field name go into the report, and felder maps each report
  // column to its result field.
  TListendaten d;
  d.art = TListenart::Datengrid;
  d.titel = PrintSettings.TitleLines.value(0);
  d.druckdatum = PrintDruckdatum;
  d.schattierung = m_differentROWColor;
  d.schattierungsfarbe = Farben::ausWindows(m_rowSecondColor);
  d.kopfzeile = true;
  QList<int> felder;
  for (int c = 0; c < m_spalten.size(); ++c) {
    const TDBSpalte &s = m_spalten[c];
    if (s.Width <= 0 || s.FieldName.isEmpty())
      continue;
    felder << m_feldindex.value(c, -1);
    d.spaltenbreiten << s.Width;
    d.spaltentitel << spaltentitel(c);
  }
  if (m_quelle)
    m_quelle->allesHolen();
  d.zeilen = m_quelle ? m_quelle->rowCount() : 0;
  // The rows are read from the result itself; the grid's current row does not move.
  QPointer<TAbfragemodell> quelle = m_quelle;
  // The value function holds copies of the field list and a QPointer to the source, so it stays
  // usable when called later and returns empty text once the source is gone.
  d.wert = [quelle, felder](int zeile, int spalte) {
    const int feld = felder.value(spalte, -1);
    return quelle && feld >= 0 ? quelle->anzeige(zeile, feld) : QString();
  };
  d.pdfTitel = PrintSettings.TitleText;
  listenberichtAufbauen(bericht, d);
}

void TTMSDBFalkonGrid::drucken(bool seitenansicht, bool Setup) {
  // Printing, PDF, the PDF dialog and the preview all build the same report through
  // berichtAufbauen and pass FastRep along.
  listeDrucken(this, [this](TBericht &b) { berichtAufbauen(b); }, FastRep, seitenansicht, Setup);
}

bool TTMSDBFalkonGrid::createpdf(const QString &filename, QString *fehler) {
  return listePdfSchreiben(this, [this](TBericht &b) { berichtAufbauen(b); }, FastRep, filename, fehler);
}

void TTMSDBFalkonGrid::savetoPDFWITHDialog() {
  Dateidialog::speichernUndSchreiben(this, QStringLiteral("PDF-Datei (*.pdf)"), QStringLiteral("pdf"),
                                     [this](const QString &datei, QString *fehler) { return createpdf(datei, fehler); });
}

void TTMSDBFalkonGrid::Druckvorschau() {
  TDruckvorschau vorschau([this](TBericht &b) { berichtAufbauen(b); }, this);
  Fensterausfuehren(vorschau);
}

// ---------------------------------------------------------------- Excel

void TTMSDBFalkonGrid::savetoXLSWITHDialog() {
  Dateidialog::speichernUndSchreiben(this, QStringLiteral("Exceldatei (*.xlsx)"), QStringLiteral("xlsx"),
                                     [this](const QString &datei, QString *fehler) { return xlsxSchreiben(datei, fehler); });
}

// Row 0 holds the captions and result row r goes to Excel row r + 1. Example: with grid column 1
// hidden, grid columns 0, 2 and 3 become Excel columns 0, 1 and 2.
bool TTMSDBFalkonGrid::xlsxSchreiben(const QString &datei, QString *fehler) {
  auto scheitern = [fehler](const QString &text) {
    if (fehler)
      *fehler = text;
    return false;
  };
  TSanduhr sanduhr;
  // Rows go out one after the other: the workbook writes each row as soon as the next begins.
  TExcelMappe mappe(datei, {}, true);
  if (!mappe.ok())
    return scheitern(QStringLiteral("Die Arbeitsmappe kann nicht angelegt werden."));
  // Hidden columns are skipped; the Excel columns count only the written ones.
  QList<int> spalten;
  QList<int> felder;
  QList<bool> preis;  // the total price goes out as a number also when it comes as text
  for (int c = 0; c < m_spalten.size(); ++c)
    if (m_spalten[c].Width > 0) {
      spalten << c;
      felder << m_feldindex.value(c, -1);
      // The price rule hangs on the column's stored Header, not on the caption shown.
      preis << (m_spalten[c].Header == QLatin1String("Gesamtpreis"));
    }
  for (int x = 0; x < spalten.size(); ++x)
    mappe.text(0, x, spaltentitel(spalten[x]));
  const int zeilen = zeilenanzahl();
  TFortschritt fortschritt(this, QStringLiteral("Excel-Datei wird geschrieben …"), zeilen);
  // Cells are read straight from the result: no value object and no text of their own.
  QString puffer, umbrochen;
  for (int r = 0; r < zeilen; ++r) {
    for (int x = 0; x < spalten.size(); ++x) {
      double zahl = 0;
      QStringView text;
      // A cell the result gives as a number goes out as a number. A price column turns empty text
      // into 0 and readable German number text into a number. All else goes out as text, with line
      // breaks passed through zeilenumbrueche.
      if (felder[x] >= 0 && m_quelle->exportzelle(r, felder[x], zahl, text, puffer) == TAbfragemodell::TZellart::Zahl) {
        mappe.zahl(r + 1, x, zahl);
        continue;
      }
      if (preis[x] && text.isEmpty())
        mappe.zahl(r + 1, x, 0);
      else if (preis[x] && deutscheZahlLesen(text, zahl))
        mappe.zahl(r + 1, x, zahl);
      else if (text.contains(QLatin1Char('\r')))
        mappe.text(r + 1, x, umbrochen = zeilenumbrueche(text.toString()));
      else
        mappe.text(r + 1, x, text);  // a string cell: a leading "=" stays text, never a formula
    }
    // Progress is checked at rows 0, 500, 1000 and so on. On cancel the workbook is discarded, and
    // the empty reason marks it as cancelled.
    if (r % 500 == 0 && !fortschritt.weiter(r)) {
      mappe.verwerfen();
      return scheitern(QString());
    }
  }
  QString grund;
  if (!mappe.speichern(&grund))
    return scheitern(grund);
  return true;
}

// ---------------------------------------------------------------- column chooser

void TTMSDBFalkonGrid::Spaltenwahl(QWidget *Formular) {
  // Without a sort order, the chooser's save choice is read and then discarded.
  bool egal = true;
  Spaltenwahl(Formular, QString(), egal);
}

void TTMSDBFalkonGrid::Spaltenwahl(QWidget *Formular, const QString &Sortierung, bool &defaultabspeichern) {
  TSpaltenwahl wahl(this, Formular, Sortierung, this);
  Fensterausfuehren(wahl);
  // The chooser's save choice is read once Fensterausfuehren has returned.
  defaultabspeichern = wahl.defaultabspeichern;
}

// ---------------------------------------------------------------- layout

int TTMSDBFalkonGrid::ausrichtungZahl(Qt::Alignment a) {
  // Centre is tested before right, so a value with both bits gives 1. Example: AlignRight gives 2,
  // and AlignLeft or AlignJustify give 0.
  if (a & Qt::AlignHCenter)
    return 1;
  if (a & Qt::AlignRight)
    return 2;
  return 0;
}

Qt::Alignment TTMSDBFalkonGrid::ausrichtungAusZahl(int zahl) {
  // Any number other than 1 or 2 gives left.
  return zahl == 1 ? Qt::AlignHCenter : zahl == 2 ? Qt::AlignRight : Qt::AlignLeft;
}

// Pos is the column's current index and visible is derived from Width > 0. layoutAnwenden reads
// neither DefIdx nor name back.
QVariantMap TTMSDBFalkonGrid::layoutLesen() const {
  QVariantMap layout;
  layout.insert(QStringLiteral("PrintSettings.TitleText"), PrintSettings.TitleText);
  layout.insert(QStringLiteral("defaultrowheight"), m_defaultRowHeight);
  layout.insert(QStringLiteral("wordwrap"), wordWrap());
  layout.insert(QStringLiteral("differentrowcolor"), m_differentROWColor);
  layout.insert(QStringLiteral("sortsettings"), sortsettings());
  layout.insert(QStringLiteral("PrintGitternetz"), PrintGitternetz);
  QVariantList spalten;
  for (int c = 0; c < m_spalten.size(); ++c) {
    const TDBSpalte &s = m_spalten[c];
    QVariantMap m;
    m.insert(QStringLiteral("Fieldname"), s.FieldName);
    m.insert(QStringLiteral("header"), s.Header);
    m.insert(QStringLiteral("width"), s.Width);
    m.insert(QStringLiteral("visible"), s.Width > 0);
    m.insert(QStringLiteral("Pos"), c);
    m.insert(QStringLiteral("DefIdx"), s.DefIdx);
    m.insert(QStringLiteral("tag"), s.tag);
    m.insert(QStringLiteral("name"), s.Name);
    m.insert(QStringLiteral("HeaderAlignment"), ausrichtungZahl(s.HeaderAlignment));
    m.insert(QStringLiteral("Alignment"), ausrichtungZahl(s.Alignment));
    spalten << m;
  }
  layout.insert(QStringLiteral("spalten"), spalten);
  return layout;
}

void TTMSDBFalkonGrid::layoutAnwenden(const QVariantMap &layout) {
  // The whole application runs inside BeginUpdate and EndUpdate, so the grid repaints once at the
  // end. An empty title keeps the current one, and the row height changes only for a positive
  // whole number.
  BeginUpdate();
  const QString titel = layout.value(QStringLiteral("PrintSettings.TitleText")).toString();
  if (!titel.isEmpty())
    PrintSettings.TitleText = titel;
  bool ok = false;
  const int hoehe = layout.value(QStringLiteral("defaultrowheight")).toInt(&ok);
  if (ok && hoehe > 0)
    setDefaultRowHeight(hoehe);
  if (layout.contains(QStringLiteral("wordwrap")))
    setWordWrap(layout.value(QStringLiteral("wordwrap")).toBool());
  if (layout.contains(QStringLiteral("differentrowcolor")))
    setDifferentROWColor(layout.value(QStringLiteral("differentrowcolor")).toBool());
  if (layout.contains(QStringLiteral("PrintGitternetz")))
    PrintGitternetz = layout.value(QStringLiteral("PrintGitternetz")).toBool();

  // Columns are known by their field name only.
  QHash<QString, QVariantMap> gespeichert;
  for (const QVariant &v : layout.value(QStringLiteral("spalten")).toList()) {
    const QVariantMap m = v.toMap();
    // Saved columns are keyed by lower-case field name, and for duplicates the first entry counts.
    // Saved fields the grid lacks are ignored, and grid columns with nothing saved stay as they
    // are.
    const QString feld = m.value(QStringLiteral("Fieldname")).toString().toLower();
    if (!feld.isEmpty() && !gespeichert.contains(feld))
      gespeichert.insert(feld, m);
  }
  struct Platz {
    int pos;
    QString feld;
  };
  QList<Platz> plaetze;
  for (const TDBSpalte &s : m_spalten) {
    const QString feld = s.FieldName.toLower();
    if (gespeichert.contains(feld))
      plaetze.append({gespeichert[feld].value(QStringLiteral("Pos")).toInt(), feld});
  }
  // Moving in ascending saved order with a stable sort lets each column land on its index.
  // Example: grid order b, a with saved a:0 and b:1 moves a from 1 to 0, after which b already
  // stands at 1.
  std::stable_sort(plaetze.begin(), plaetze.end(), [](const Platz &a, const Platz &b) { return a.pos < b.pos; });
  for (const Platz &p : plaetze) {
    const int jetzt = spaltenindex(p.feld);
    if (jetzt >= 0 && jetzt != p.pos)
      spalteVerschieben(jetzt, p.pos);  // a place outside the grid is ignored
  }
  for (int c = 0; c < m_spalten.size(); ++c) {
    const QString feld = m_spalten[c].FieldName.toLower();
    if (!gespeichert.contains(feld))
      continue;
    const QVariantMap m = gespeichert[feld];
    TDBSpalte &s = m_spalten[c];
    // A missing width gives 0 and hides the column, and "visible" false hides it even with a saved
    // width.
    s.Width = qMax(0, m.value(QStringLiteral("width"), 0).toInt());
    if (m.contains(QStringLiteral("visible")) && !m.value(QStringLiteral("visible")).toBool())
      s.Width = 0;
    if (m.contains(QStringLiteral("tag")))
      s.tag = m.value(QStringLiteral("tag")).toInt();
    const QString header = m.value(QStringLiteral("header")).toString();
    if (!header.isEmpty())
      s.Header = header;
    if (m.contains(QStringLiteral("HeaderAlignment")))
      s.HeaderAlignment = ausrichtungAusZahl(m.value(QStringLiteral("HeaderAlignment")).toInt());
    if (m.contains(QStringLiteral("Alignment")))
      s.Alignment = ausrichtungAusZahl(m.value(QStringLiteral("Alignment")).toInt());
  }
  // One header refresh covers the new titles and alignments, and widths follow through
  // spaltenAnwenden.
  if (!m_spalten.isEmpty())
    emit m_modell->headerDataChanged(Qt::Horizontal, 0, m_spalten.size() - 1);
  spaltenAnwenden();
  EndUpdate();
}
