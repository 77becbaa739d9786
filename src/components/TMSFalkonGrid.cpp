/*
 * Turns a QTableView into a string grid addressed by column and row. A private table model keeps
 * every row's texts, a sparse set of per-cell extras (alignment, colour, check box, formula,
 * corner triangles) and a list of merged rectangles, all in grid coordinates. The first
 * m_fixedRows rows are not model rows but are shown as the horizontal header. The first
 * m_fixedCols columns are drawn again by an overlaid second view that shares the model and
 * selection. Mutators change the model and then re-apply spans, widths, the overlay and the header
 * height, and cell notifications are held back between BeginUpdate and EndUpdate. The same cell
 * data feed printing through a list report, an Excel workbook (optionally converted to PDF), and a
 * layout map of column widths.
 */
#include "TMSFalkonGrid.h"

#include "Druckvorschau.h"
#include "TMSSpaltenwahl.h"
#include "platform/Abfragemodell.h"
#include "platform/Bericht.h"
#include "platform/Dateiablage.h"
#include "platform/Dateidialog.h"
#include "platform/Excelmappe.h"
#include "platform/Farben.h"
#include "platform/Fortschritt.h"
#include "platform/LibreOffice.h"
#include "platform/Listenbericht.h"
#include "platform/Meldungen.h"
#include "platform/Sanduhr.h"
#include "platform/Fensterlauf.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>

// ---------------------------------------------------------------- markup

QString markupEntfernen(const QString &text) {
  // Known tags go first, case-insensitively; any other "<...>" is then cut by the loop below, for
  // example "a<i>b</i>" becomes "ab".
  QString t = text;
  static const char *const bekannte[] = {"<b>", "</b>", "<small>", "</small>", "<P>", "</P>", "</img>"};
  for (const char *tag : bekannte)
    t.remove(QLatin1String(tag), Qt::CaseInsensitive);
  // Each pass removes the first '<' through the next '>' inclusive. A '<' with no later '>' stops
  // the loop and stays, so "1 < 2" survives but "1 < 2 > 0" becomes "1  0".
  for (;;) {
    const int auf = t.indexOf(QLatin1Char('<'));
    if (auf < 0)
      break;
    const int zu = t.indexOf(QLatin1Char('>'), auf);
    if (zu < 0)
      break;
    t.remove(auf, zu - auf + 1);
  }
  return t;
}

// CRLF is replaced before lone CR; the other order would turn each CRLF into two line feeds. The
// contains check skips both replacements for text without CR.
QString zeilenumbrueche(QString text) {
  if (text.contains(QLatin1Char('\r')))
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

namespace {
bool hatMarkup(const QString &text) {
  // A tag must start with a letter or '/', so "a < b" and "x<3>" count as plain text; the cheap
  // contains check avoids running the regex on most cells.
  static const QRegularExpression tag(QStringLiteral("<[A-Za-z/][^<>]*>"));
  return text.contains(QLatin1Char('<')) && text.contains(tag);
}
}

// ---------------------------------------------------------------- column definitions

QString TGridFeld::getTitel(bool html) const {
  // An empty title falls back to the attribute name, and the first flag set in this chain wins: a
  // field with both istkonto and istcheckbox is labelled "Konto".
  const QString titel = Titel.isEmpty() ? Attributname : Titel;
  QString art;
  if (istkonto)
    art = QStringLiteral("Konto");
  else if (istcheckbox)
    art = QStringLiteral("CheckBox");
  else if (isticon)
    art = QStringLiteral("Icon");
  else if (istFehlzeitzusammenfassung)
    art = QStringLiteral("Fehlzeitzusammenfassung");
  else if (istMAStandortdaten)
    art = QStringLiteral("Mitarbeiterstandortdaten");
  else if (istWarnung)
    art = QStringLiteral("Warnung");
  else if (istZZExport)
    art = QStringLiteral("Zeitzuschlagsexport");
  if (art.isEmpty())
    return titel;
  // In the plain form the kind and title are joined by CR, which zeilenumbrueche later turns into
  // a line break.
  return html ? QStringLiteral("<b>") + art + QStringLiteral("</b><br>") + titel : art + QLatin1Char('\r') + titel;
}

TGridFeld &TGridFelder::Add(const QString &Attributname, const QString &Titel, bool sichtbar, int Dienstplannr) {
  TGridFeld f;
  f.Attributname = Attributname;
  f.Titel = Titel;
  f.sichtbar = sichtbar;
  f.Dienstplannr = Dienstplannr;
  // Position is the list index at the time of adding; SortPosition orders by it.
  f.Position = felder.size();
  felder.append(f);
  // The reference points into felder and should be used only until the list next grows, since
  // appending may move its elements.
  return felder.last();
}

void TGridFelder::SortPosition() {
  // stable_sort keeps fields with equal Position in their current order.
  std::stable_sort(felder.begin(), felder.end(), [](const TGridFeld &a, const TGridFeld &b) { return a.Position < b.Position; });
}

int TGridFelder::getvisibleColCount() const {
  return int(std::count_if(felder.cbegin(), felder.cend(), [](const TGridFeld &f) { return f.sichtbar; }));
}

// Matches case-insensitively and returns the first hit, or null when no field has that name.
TGridFeld *TGridFelder::getGridFieldByName(const QString &Attributname) {
  for (TGridFeld &f : felder)
    if (f.Attributname.compare(Attributname, Qt::CaseInsensitive) == 0)
      return &f;
  return nullptr;
}

// ---------------------------------------------------------------- delegate

namespace {
// Text set at a cell's top edge lost the accents of capitals (the dots of "Ö" rise above the
// font's ascent) to the cell's clip: top-aligned text starts two pixels lower, the clip stays
// the whole cell.
class TGitterstil : public QProxyStyle {
public:
  // qMin with bottom keeps the rect from turning inside out in rows less than two pixels high,
  // which the minimum section size of 1 allows.
  QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override {
    QRect r = QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_ItemViewItemText)
      if (const auto *v = qstyleoption_cast<const QStyleOptionViewItem *>(option); v && (v->displayAlignment & Qt::AlignTop))
        r.setTop(qMin(r.bottom(), r.top() + 2));
    return r;
  }
};

QStyle *gitterstil() {
  // One style object serves every delegate; QPointer becomes null if it is destroyed, so it is
  // then created again, and qApp as parent keeps it alive until the application ends.
  static QPointer<TGitterstil> stil;
  if (!stil) {
    stil = new TGitterstil;
    stil->setParent(qApp);
  }
  return stil;
}
}  // namespace

// The background is painted here rather than by the style: the selection gradient or the cell
// brush first, then corner triangles, then the style draws check box and text over them.
void TGitterDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QRect r = opt.rect;
  p->save();
  if (opt.state & QStyle::State_Selected) {
    // Selection fades from light yellow to orange.
    QLinearGradient verlauf(r.topLeft(), r.bottomLeft());
    verlauf.setColorAt(0, Farben::ausWindows(9758459));
    verlauf.setColorAt(1, Farben::ausWindows(1874415));
    p->fillRect(r, verlauf);
  } else if (opt.backgroundBrush.style() != Qt::NoBrush) {
    p->fillRect(r, opt.backgroundBrush);
  }
  // DreieckRolle carries a TDreieckeInCell; each of its four corners is drawn only when its own
  // sichtbar is set.
  const QVariant dreiecke = index.data(DreieckRolle);
  if (dreiecke.isValid()) {
    const TDreieckeInCell d = dreiecke.value<TDreieckeInCell>();
    auto zeichnen = [&](const TDreieck &e, bool oben, bool links) {
      if (!e.sichtbar)
        return;
      // A flat right triangle 15 pixels along the edge and 3 pixels high.
      const int x = links ? r.left() : r.right() + 1;
      const int y = oben ? r.top() : r.bottom() + 1;
      const int dx = links ? 15 : -15;
      const int dy = oben ? 3 : -3;
      QPainterPath pfad;
      pfad.moveTo(x, y);
      pfad.lineTo(x + dx, y);
      pfad.lineTo(x, y + dy);
      pfad.closeSubpath();
      QLinearGradient verlauf(QPointF(x, y), QPointF(x + dx, y + dy));
      verlauf.setColorAt(0, Farben::ausWindows(e.Startfarbe));
      verlauf.setColorAt(1, Farben::ausWindows(e.Endfarbe));
      p->fillPath(pfad, verlauf);
    };
    zeichnen(d.ObenLinks, true, true);
    zeichnen(d.ObenRechts, true, false);
    zeichnen(d.UntenLinks, false, true);
    zeichnen(d.UntenRechts, false, false);
  }
  // Clearing the selected state and brush stops the style from painting over the gradient and
  // triangles drawn above.
  opt.state &= ~QStyle::State_Selected;
  opt.backgroundBrush = Qt::NoBrush;
  // Black on the cell colours; in a disabled grid the palette's disabled text, so that its check
  // boxes, which draw their mark in the text colour, look as disabled as they are.
  const bool aktiv = !opt.widget || opt.widget->isEnabled();
  if (!index.data(Qt::ForegroundRole).isValid() && aktiv)
    opt.palette.setColor(QPalette::Text, Qt::black);
  const bool markup = index.data(MarkupRolle).toBool();
  const QString text = opt.text;
  // With markup the style draws only check box and focus; the text is laid out below by a
  // QTextDocument.
  if (markup)
    opt.text.clear();
  const QWidget *w = opt.widget;
  QStyle *stil = gitterstil();
  stil->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
  if (markup) {
    // The rect comes from the same grid style, so top-aligned markup also starts two pixels lower;
    // it is inset two pixels on each side.
    const QRect textRect = stil->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(2, 0, -2, 0);
    QTextDocument doc;
    doc.setDefaultFont(opt.font);
    doc.setDocumentMargin(0);
    QString html = text;
    // HTML ignores CR, so stored line breaks become <br> before the text is parsed.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>")).replace(QLatin1Char('\r'), QLatin1String("<br>"));
    doc.setHtml(html);
    doc.setTextWidth(textRect.width());
    const double h = doc.size().height();
    double y = textRect.top();
    // For a 40-pixel rect and a 16-pixel document, VCenter moves the text down 12 pixels; qMax
    // keeps text taller than the rect anchored at the top, where the clip cuts its end.
    if (opt.displayAlignment & Qt::AlignVCenter)
      y += qMax(0.0, (textRect.height() - h) / 2);
    else if (opt.displayAlignment & Qt::AlignBottom)
      y += qMax(0.0, textRect.height() - h);
    p->setClipRect(textRect);
    p->translate(textRect.left(), y);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // The document draws in black, or in the disabled text colour, by the same rule as plain
    // cells.
    ctx.palette.setColor(QPalette::Text, aktiv ? QColor(Qt::black) : opt.palette.color(QPalette::Disabled, QPalette::Text));
    doc.documentLayout()->draw(p, ctx);
  }
  // restore also drops the clip and translation set for the markup text.
  p->restore();
}

// ---------------------------------------------------------------- cell model

namespace {
// An entry exists only for cells that have one of these settings; leer() tells when it can be
// erased again.
struct TZellenExtra {
  Qt::Alignment ausrichtung;
  bool ausrichtungGesetzt = false;
  // -1 means the cell has no own colour and is painted white; other values are read by
  // Farben::ausWindows.
  int farbe = -1;
  // 0 means unchecked, 1 checked.
  int checkbox = -1;  // -1: no check box
  std::shared_ptr<TCellFormulas> formel;
  std::shared_ptr<TDreieckeInCell> dreiecke;
  bool leer() const { return !ausrichtungGesetzt && farbe < 0 && checkbox < 0 && !formel && !dreiecke; }
};

// texte holds one entry per grid column, kept in step by setRowCount, setColCount and InsertRow;
// extras are keyed by column; hoehe -1 means the default row height.
struct TZeile {
  QVector<QString> texte;
  QHash<int, TZellenExtra> extras;
  int hoehe = -1;
};
}

// zeilen includes the fixed rows, so model row m is grid row m + m_fixedRows; columns are not
// shifted.
class TZellenmodell : public QAbstractTableModel {
public:
  explicit TZellenmodell(TTMSFalkonGrid *grid) : QAbstractTableModel(grid), g(grid) {}

  TTMSFalkonGrid *g;
  QVector<TZeile> zeilen;
  int spalten = 0;
  // Merges are stored in grid rows, fixed rows included; spansSetzen translates them for the
  // views.
  QList<QRect> verbuende;  // x = column, y = row, counted in grid cells

  int rowCount(const QModelIndex &eltern = {}) const override {
    // With 10 rows and 1 fixed row the views see 9; qMax covers more fixed rows than rows.
    return eltern.isValid() ? 0 : qMax(0, int(zeilen.size()) - g->m_fixedRows);
  }
  int columnCount(const QModelIndex &eltern = {}) const override { return eltern.isValid() ? 0 : spalten; }

  // Returns null for cells without an entry; the pointer stays valid only until that row's hash is
  // changed.
  const TZellenExtra *extra(int c, int r) const {
    if (r < 0 || r >= zeilen.size())
      return nullptr;
    auto it = zeilen[r].extras.constFind(c);
    return it == zeilen[r].extras.cend() ? nullptr : &it.value();
  }
  // operator[] creates a default entry, so callers can set one field; those that may leave it
  // empty call extraAufraeumen afterwards.
  TZellenExtra *extraAnlegen(int c, int r) {
    if (r < 0 || r >= zeilen.size() || c < 0 || c >= spalten)
      return nullptr;
    return &zeilen[r].extras[c];
  }
  // No bounds check here: callers pass only coordinates extraAnlegen has just accepted.
  void extraAufraeumen(int c, int r) {
    auto it = zeilen[r].extras.find(c);
    if (it != zeilen[r].extras.end() && it->leer())
      zeilen[r].extras.erase(it);
  }
  // value() yields an empty string where a row has fewer texts than columns.
  QString text(int c, int r) const {
    if (r < 0 || r >= zeilen.size() || c < 0 || c >= spalten)
      return {};
    return zeilen[r].texte.value(c);
  }
  // Between BeginUpdate and EndUpdate the views hear of changed cells once, at the end: a
  // signal per cell costs more than the cell when a whole list is filled.
  bool aufgeschoben = false;
  // Sends one header change and one dataChanged over the whole body, whichever cells were changed.
  void aufgeschobeneMelden() {
    if (!aufgeschoben)
      return;
    aufgeschoben = false;
    if (spalten > 0)
      emit headerDataChanged(Qt::Horizontal, 0, spalten - 1);
    if (rowCount() > 0 && columnCount() > 0)
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
  // Inside an update block only a flag is set; aufgeschobeneMelden sends the signals when the
  // outermost EndUpdate runs.
  void zelleGeaendert(int c, int r) {
    if (g->m_update > 0) {
      aufgeschoben = true;
      return;
    }
    // A fixed-row cell updates its header section, a body cell its model index; rows beyond the
    // model send nothing.
    const int m = r - g->m_fixedRows;
    if (r < g->m_fixedRows) {
      emit headerDataChanged(Qt::Horizontal, c, c);
    } else if (m < rowCount()) {
      const QModelIndex i = index(m, c);
      emit dataChanged(i, i);
    }
  }

  QVariant data(const QModelIndex &index, int rolle) const override {
    if (!index.isValid())
      return {};
    const int c = index.column();
    // Converts the view's row back to a grid row for every lookup below.
    const int r = index.row() + g->m_fixedRows;
    switch (rolle) {
    case Qt::DisplayRole: {
      const QString t = text(c, r);
      // Plain text gets its CRs turned into line feeds; markup keeps them, since the delegate
      // turns them into <br>.
      return hatMarkup(t) ? t : zeilenumbrueche(t);
    }
    case Qt::EditRole:
      // The editor gets the stored text unchanged, markup included.
      return text(c, r);
    case TGitterDelegate::MarkupRolle:
      return hatMarkup(text(c, r));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(g->Alignments(c, r));
    case Qt::BackgroundRole:
      return g->zellenfarbe(c, r);
    case Qt::CheckStateRole: {
      const TZellenExtra *e = extra(c, r);
      if (e && e->checkbox >= 0)
        return e->checkbox ? Qt::Checked : Qt::Unchecked;
      return {};
    }
    case TGitterDelegate::DreieckRolle: {
      const TZellenExtra *e = extra(c, r);
      if (e && e->dreiecke)
        return QVariant::fromValue(*e->dreiecke);
      return {};
    }
    case Qt::ToolTipRole:
      return hinweis(c, r);
    default:
      return {};
    }
  }

  // All fixed rows of a column make up its header, one line each with markup removed; two fixed
  // rows "Name" and "<b>Nr</b>" give "Name\nNr".
  QVariant headerData(int section, Qt::Orientation o, int rolle) const override {
    if (o != Qt::Horizontal)
      return {};
    if (rolle == Qt::DisplayRole) {
      QStringList teile;
      for (int r = 0; r < g->m_fixedRows && r < zeilen.size(); ++r) {
        QString t = zeilenumbrueche(markupEntfernen(text(section, r)));
        const TZellenExtra *e = extra(section, r);
        // A check box in a fixed row cannot be drawn in a header section, so its state becomes a
        // ballot-box prefix.
        if (e && e->checkbox >= 0)
          t.prepend(e->checkbox ? QStringLiteral("☑ ") : QStringLiteral("☐ "));
        teile << t;
      }
      return teile.join(QLatin1Char('\n'));
    }
    // Header alignment and tooltip come from fixed row 0 only.
    if (rolle == Qt::TextAlignmentRole && g->m_fixedRows > 0)
      return QVariant::fromValue(g->Alignments(section, 0));
    if (rolle == Qt::ToolTipRole && g->m_fixedRows > 0)
      return hinweis(section, 0);
    return {};
  }
  QVariant hinweis(int c, int r) const {
    // Zellenhinweis is an optional callback; an empty text returns an invalid variant, so no
    // tooltip appears.
    const QString h = g->Zellenhinweis ? zeilenumbrueche(g->Zellenhinweis(c, r)) : QString();
    return h.isEmpty() ? QVariant() : QVariant(h);
  }

  // Fixed columns are never selectable. Editable cells become checkable when they hold a check box
  // and text-editable otherwise.
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    if (!index.isValid())
      return Qt::NoItemFlags;
    const int c = index.column();
    const int r = index.row() + g->m_fixedRows;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (c >= g->m_fixedCols)
      f |= Qt::ItemIsSelectable;
    if (g->istBearbeitbar(c, r)) {
      // A check box is ticked (click, Space), never typed into: a letter opens no text editor on it.
      const TZellenExtra *e = extra(c, r);
      f |= e && e->checkbox >= 0 ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
  }

  // Edits go through setCells and SetCheckBoxState, so they update the model the same way as code
  // does, and only then emit the grid's signal.
  bool setData(const QModelIndex &index, const QVariant &wert, int rolle) override {
    if (!index.isValid())
      return false;
    const int c = index.column();
    const int r = index.row() + g->m_fixedRows;
    if (rolle == Qt::EditRole) {
      g->setCells(c, r, wert.toString());
      emit g->zelleBearbeitet(c, r);
      return true;
    }
    if (rolle == Qt::CheckStateRole) {
      const bool an = wert.toInt() == Qt::Checked;
      g->SetCheckBoxState(c, r, an);
      emit g->checkBoxGeklickt(c, r, an);
      return true;
    }
    return false;
  }

  // Structural changes run between beginResetModel and endResetModel, so views drop all indexes;
  // callers re-apply spans and sizes afterwards.
  void zuruecksetzen(const std::function<void()> &aenderung) {
    beginResetModel();
    aenderung();
    endResetModel();
  }
};

// ---------------------------------------------------------------- selection

QList<QPoint> TGridSelection::zellen() const {
  // Selected indexes are converted to grid coordinates, each cell listed once in selection order.
  QList<QPoint> liste;
  if (!m_grid->selectionModel())
    return liste;
  for (const QModelIndex &i : m_grid->selectionModel()->selectedIndexes()) {
    const QPoint p(i.column(), i.row() + m_grid->FixedRows());
    if (!liste.contains(p))
      liste << p;
  }
  return liste;
}

// Rows of selected cells come first, then fully selected rows not yet listed, all as grid rows.
QList<int> TGridSelection::zeilen() const {
  QList<int> liste;
  for (const QPoint &p : zellen())
    if (!liste.contains(p.y()))
      liste << p.y();
  if (m_grid->selectionModel())
    for (const QModelIndex &i : m_grid->selectionModel()->selectedRows())
      if (!liste.contains(i.row() + m_grid->FixedRows()))
        liste << i.row() + m_grid->FixedRows();
  return liste;
}

QList<int> TGridSelection::spalten() const {
  QList<int> liste;
  for (const QPoint &p : zellen())
    if (!liste.contains(p.x()))
      liste << p.x();
  return liste;
}

// ---------------------------------------------------------------- header

// The fixed rows are the header; cells merged there span their sections.
class TGitterKopf : public QHeaderView {
public:
  TGitterKopf(TTMSFalkonGrid *grid) : QHeaderView(Qt::Horizontal, grid), g(grid) {}
  TTMSFalkonGrid *g;
  int m_gedrueckt = -1;

protected:
  // A click inside a section (not on its edge, where widths are dragged) reaches the grid,
  // which ticks a check box there; the header is not clickable, so no column gets selected.
  void mousePressEvent(QMouseEvent *e) override {
    const int x = e->position().toPoint().x();
    const int c = logicalIndexAt(x);
    const int links = sectionViewportPosition(c);
    // A press counts only if it lies more than four pixels inside both edges: a section at 100
    // with width 80 accepts 105 to 175.
    m_gedrueckt = c >= 0 && x > links + 4 && x < links + sectionSize(c) - 4 ? c : -1;
    QHeaderView::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent *e) override {
    QHeaderView::mouseReleaseEvent(e);
    const int c = m_gedrueckt;
    m_gedrueckt = -1;
    // The release must be the left button over the same section that was pressed.
    if (c >= 0 && e->button() == Qt::LeftButton && logicalIndexAt(e->position().toPoint().x()) == c)
      g->kopfGeklickt(c);
  }

  void paintSection(QPainter *p, const QRect &rect, int logisch) const override {
    QRect v;
    // The fixed rows are searched from the top, and the first merge covering this column decides.
    for (int r = 0; r < g->FixedRows() && v.isNull(); ++r)
      v = g->verbund(logisch, r);
    // Merges one column wide only join rows, so the section is painted normally.
    if (v.isNull() || v.width() < 2) {
      QHeaderView::paintSection(p, rect, logisch);
      return;
    }
    // Every section of the merge paints the whole merged area with the carrier's text.
    const int links = sectionViewportPosition(v.left());
    const int rechts = sectionViewportPosition(v.right()) + sectionSize(v.right());
    // Each section of a merge over columns 2 to 4 paints the full area from section 2's left to
    // section 4's right with section 2's text, so the same text shows whichever section repaints.
    QHeaderView::paintSection(p, QRect(links, rect.top(), rechts - links, rect.height()), v.left());
  }
};

// ---------------------------------------------------------------- grid

TTMSFalkonGrid::TTMSFalkonGrid(QWidget *eltern)
    : QTableView(eltern), GridSelection(this), m_modell(new TZellenmodell(this)) {
  // Registration lets TDreieckeInCell travel in a QVariant through DreieckRolle.
  qRegisterMetaType<TDreieckeInCell>();
  setHorizontalHeader(new TGitterKopf(this));
  setModel(m_modell);
  setItemDelegate(new TGitterDelegate(this));
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(true);
  // Starts as a 5 by 5 grid with no fixed rows or columns.
  setColCount(5);
  setRowCount(5);
  // Widths dragged by the user are kept in m_breiten, only positive ones; fixed columns are
  // mirrored to the overlay, which then takes its new width.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int neu) {
    if (c < m_breiten.size() && neu > 0)
      m_breiten[c] = neu;
    if (m_fest && c < m_fixedCols) {
      m_fest->setColumnWidth(c, neu);
      festeSpaltenLage();
    }
  });
}

// A check box in the header cell is ticked and unticked by a click on it.
void TTMSFalkonGrid::kopfGeklickt(int c) {
  // Only a check box in fixed row 0 reacts; without fixed rows or a check box there, nothing
  // happens.
  bool zustand = false;
  if (m_fixedRows < 1 || !GetCheckBoxState(c, 0, zustand))
    return;
  SetCheckBoxState(c, 0, !zustand);
  emit checkBoxGeklickt(c, 0, !zustand);
}

// Sum of the visible fixed columns, used as the overlay's width.
int TTMSFalkonGrid::festeBreite() const {
  int breite = 0;
  for (int c = 0; c < m_fixedCols && c < ColCount(); ++c)
    if (!isColumnHidden(c))
      breite += columnWidth(c);
  return breite;
}

void TTMSFalkonGrid::festeSpaltenAnpassen() {
  // The overlay is needed only when some but not all columns are fixed; otherwise it is hidden and
  // kept for later.
  if (m_fixedCols <= 0 || m_fixedCols >= ColCount()) {
    if (m_fest)
      m_fest->hide();
    return;
  }
  // Built once, sharing model, selection model and delegate, so both views show and select the
  // same cells.
  if (!m_fest) {
    m_fest = new QTableView(this);
    m_fest->setHorizontalHeader(new TGitterKopf(this));
    m_fest->setModel(m_modell);
    m_fest->setSelectionModel(selectionModel());
    m_fest->setItemDelegate(itemDelegate());
    m_fest->verticalHeader()->hide();
    m_fest->verticalHeader()->setMinimumSectionSize(1);
    m_fest->horizontalHeader()->setHighlightSections(false);
    m_fest->horizontalHeader()->setMinimumSectionSize(1);
    m_fest->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_fest->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fest->setFocusPolicy(Qt::NoFocus);
    m_fest->setFrameShape(QFrame::NoFrame);
    m_fest->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fest->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fest->setVerticalScrollMode(verticalScrollMode());
    m_fest->setWordWrap(wordWrap());
    m_fest->setEditTriggers(editTriggers());
    // The viewport goes under the overlay so the fixed columns are drawn over the scrolled ones.
    viewport()->stackUnder(m_fest);
    // Scrollbars are coupled in both directions; QAbstractSlider emits valueChanged only on a real
    // change, so the pair does not loop.
    connect(m_fest->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fest->verticalScrollBar(), &QAbstractSlider::setValue);
    // Row heights set on the main view are copied to the same rows of the overlay.
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int r, int, int neu) {
      if (m_fest)
        m_fest->setRowHeight(r, neu);
    });
    // Clicks on the overlay reach users of the grid as the grid's own signals.
    connect(m_fest, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(m_fest, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    // Keeps the fixed part clear of the columns that scroll under it.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  }
  // These are copied on every call, since the grid's selection settings may change after the
  // overlay exists.
  m_fest->setSelectionBehavior(selectionBehavior());
  m_fest->setSelectionMode(selectionMode());
  m_fest->verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
  for (int c = 0; c < ColCount(); ++c) {
    // The overlay shows only fixed columns that are visible in the main view.
    m_fest->setColumnHidden(c, c >= m_fixedCols || isColumnHidden(c));
    if (c < m_fixedCols && !isColumnHidden(c))
      m_fest->setColumnWidth(c, columnWidth(c));
  }
  // Stored heights are in grid rows; the overlay, like the main view, counts rows below the fixed
  // ones.
  for (int r = m_fixedRows; r < RowCount(); ++r)
    if (m_modell->zeilen[r].hoehe >= 0)
      m_fest->setRowHeight(r - m_fixedRows, m_modell->zeilen[r].hoehe);
  spansSetzen(m_fest);
  m_fest->show();
  festeSpaltenLage();
}

void TTMSFalkonGrid::festeSpaltenLage() {
  if (!m_fest || m_fest->isHidden())
    return;
  // The header's height is only known once the grid has laid itself out.
  m_fest->horizontalHeader()->setVisible(!horizontalHeader()->isHidden());
  m_fest->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  // Placed inside the frame, right of the vertical header, and as tall as header plus viewport, so
  // it covers the fixed columns at every scroll position.
  m_fest->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), festeBreite(),
                      viewport()->height() + (horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height()));
}

void TTMSFalkonGrid::resizeEvent(QResizeEvent *e) {
  QTableView::resizeEvent(e);
  festeSpaltenLage();
}

void TTMSFalkonGrid::updateGeometries() {
  QTableView::updateGeometries();
  festeSpaltenLage();
}

// Only columns right of the fixed ones scroll the main view.
void TTMSFalkonGrid::scrollTo(const QModelIndex &index, ScrollHint hint) {
  // Cells of the fixed columns are always in sight; scrolling to them would hide others.
  if (!m_fest || m_fest->isHidden() || index.column() >= m_fixedCols)
    QTableView::scrollTo(index, hint);
}

QModelIndex TTMSFalkonGrid::moveCursor(CursorAction aktion, Qt::KeyboardModifiers tasten) {
  const QModelIndex neu = QTableView::moveCursor(aktion, tasten);
  // Moving left may land on a column partly under the overlay; with festeBreite 120 and the cell's
  // left edge at 90, the scrollbar goes back 30 pixels.
  if (m_fest && !m_fest->isHidden() && aktion == MoveLeft && neu.column() >= m_fixedCols) {
    const int links = visualRect(neu).left();
    if (links < festeBreite())
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() + links - festeBreite());
  }
  return neu;
}

// The flag makes SetCellDreieckObject drop its argument while the grid is being destroyed.
TTMSFalkonGrid::~TTMSFalkonGrid() { m_wirdZerstoert = true; }

void TTMSFalkonGrid::setDifferentROWColor(bool an) {
  m_differentROWColor = an;
  viewport()->update();
}
void TTMSFalkonGrid::setRowFirstColor(int farbe) {
  m_rowFirstColor = farbe;
  viewport()->update();
}
void TTMSFalkonGrid::setRowSecondColor(int farbe) {
  m_rowSecondColor = farbe;
  viewport()->update();
}

// Fixed rows and columns take the palette's button colour; other cells their own colour or white.
QColor TTMSFalkonGrid::zellenfarbe(int c, int r) const {
  if (r < m_fixedRows || c < m_fixedCols)
    return palette().color(QPalette::Button);
  const TZellenExtra *e = m_modell->extra(c, r);
  // With alternating colours and one fixed row, row 1 keeps its own colour, row 2 takes the second
  // colour and row 3 the first.
  QColor farbe = e && e->farbe >= 0 ? Farben::ausWindows(e->farbe) : QColor(Qt::white);
  // Below the first data row the rows alternate; the first keeps the grid's own colour.
  if (m_differentROWColor && r > m_fixedRows)
    farbe = Farben::ausWindows(r % 2 == 1 ? m_rowFirstColor : m_rowSecondColor);
  return farbe;
}

int TTMSFalkonGrid::RowCount() const { return m_modell->zeilen.size(); }

void TTMSFalkonGrid::setRowCount(int zeilen) {
  zeilen = qMax(0, zeilen);
  if (zeilen == RowCount())
    return;
  // New rows get one empty text per column; merges reaching past the new end are dropped whole,
  // not cut.
  m_modell->zuruecksetzen([&] {
    const int alt = m_modell->zeilen.size();
    m_modell->zeilen.resize(zeilen);
    for (int r = alt; r < zeilen; ++r)
      m_modell->zeilen[r].texte.resize(m_modell->spalten);
    m_modell->verbuende.erase(std::remove_if(m_modell->verbuende.begin(), m_modell->verbuende.end(),
                                             [zeilen](const QRect &v) { return v.bottom() >= zeilen; }),
                              m_modell->verbuende.end());
  });
  // After the reset, spans, widths, row heights and header height are applied again.
  spansSetzen();
  breitenAnwenden();
  kopfAktualisieren();
}

int TTMSFalkonGrid::ColCount() const { return m_modell->spalten; }

void TTMSFalkonGrid::setColCount(int spalten) {
  spalten = qMax(0, spalten);
  if (spalten == ColCount())
    return;
  // Extras and merges that reach beyond the new column count are removed.
  m_modell->zuruecksetzen([&] {
    m_modell->spalten = spalten;
    for (TZeile &z : m_modell->zeilen) {
      z.texte.resize(spalten);
      for (auto it = z.extras.begin(); it != z.extras.end();)
        it = it.key() >= spalten ? z.extras.erase(it) : std::next(it);
    }
    m_modell->verbuende.erase(std::remove_if(m_modell->verbuende.begin(), m_modell->verbuende.end(),
                                             [spalten](const QRect &v) { return v.right() >= spalten; }),
                              m_modell->verbuende.end());
  });
  // New columns start at 64 pixels; the resize drops widths of removed columns.
  while (m_breiten.size() < spalten)
    m_breiten << 64;
  m_breiten.resize(spalten);
  spansSetzen();
  breitenAnwenden();
  kopfAktualisieren();
}

void TTMSFalkonGrid::setFixedRows(int zeilen) {
  zeilen = qMax(0, zeilen);
  if (zeilen == m_fixedRows)
    return;
  // rowCount depends on m_fixedRows, so the change happens inside a model reset.
  m_modell->zuruecksetzen([&] { m_fixedRows = zeilen; });
  spansSetzen();
  breitenAnwenden();
  kopfAktualisieren();
}

// No early return: the overlay is rebuilt even when the count is unchanged.
void TTMSFalkonGrid::setFixedCols(int spalten) {
  m_fixedCols = qMax(0, spalten);
  festeSpaltenAnpassen();
  viewport()->update();
}

QString TTMSFalkonGrid::Cells(int c, int r) const { return m_modell->text(c, r); }

// Out-of-range cells are ignored.
void TTMSFalkonGrid::setCells(int c, int r, const QString &text) {
  if (r < 0 || r >= RowCount() || c < 0 || c >= ColCount())
    return;
  m_modell->zeilen[r].texte[c] = text;
  m_modell->zelleGeaendert(c, r);
}

// Keeps only the fixed rows; a grid with fewer rows than fixed rows keeps all it has.
void TTMSFalkonGrid::ClearNormalCells() { setRowCount(qMin(RowCount(), m_fixedRows)); }

// Row and column counts and row heights stay; texts, extras and merges are cleared.
void TTMSFalkonGrid::Clear() {
  m_modell->zuruecksetzen([&] {
    for (TZeile &z : m_modell->zeilen) {
      z.texte.fill(QString());
      z.extras.clear();
    }
    m_modell->verbuende.clear();
  });
  spansSetzen();
  breitenAnwenden();
  kopfAktualisieren();
}

// 0 is returned both out of range and for hidden columns.
int TTMSFalkonGrid::ColWidths(int c) const { return c >= 0 && c < m_breiten.size() ? m_breiten[c] : 0; }

// A width of 0 or less hides the column and is stored as 0, which export, printing and layout read
// as hidden.
void TTMSFalkonGrid::setColWidths(int c, int breite) {
  if (c < 0 || c >= m_breiten.size())
    return;
  m_breiten[c] = qMax(0, breite);
  setColumnHidden(c, m_breiten[c] <= 0);
  if (m_breiten[c] > 0)
    setColumnWidth(c, m_breiten[c]);
  if (c < m_fixedCols)
    festeSpaltenAnpassen();
}

void TTMSFalkonGrid::breitenAnwenden() {
  for (int c = 0; c < m_breiten.size(); ++c) {
    setColumnHidden(c, m_breiten[c] <= 0);
    if (m_breiten[c] > 0)
      setColumnWidth(c, m_breiten[c]);
  }
  // Body rows without their own height keep the view's default section size.
  for (int r = m_fixedRows; r < RowCount(); ++r)
    if (m_modell->zeilen[r].hoehe >= 0)
      setRowHeight(r - m_fixedRows, m_modell->zeilen[r].hoehe);
  festeSpaltenAnpassen();
}

// Rows without their own height report m_defaultRowHeight.
int TTMSFalkonGrid::RowHeights(int r) const {
  if (r < 0 || r >= RowCount())
    return 0;
  const int h = m_modell->zeilen[r].hoehe;
  return h >= 0 ? h : m_defaultRowHeight;
}

// Fixed rows are part of the header, so their height changes the header, not a view row.
void TTMSFalkonGrid::setRowHeights(int r, int hoehe) {
  if (r < 0 || r >= RowCount())
    return;
  m_modell->zeilen[r].hoehe = qMax(0, hoehe);
  if (r >= m_fixedRows)
    setRowHeight(r - m_fixedRows, qMax(0, hoehe));
  else
    kopfAktualisieren();
}

void TTMSFalkonGrid::setDefaultRowHeight(int hoehe) {
  m_defaultRowHeight = qMax(1, hoehe);
  verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
  breitenAnwenden();
  kopfAktualisieren();
}

// The header shows only with fixed rows. Its height is the larger of the fixed rows' heights and
// the line count times font height plus 6: two 20-pixel rows against three lines of 13 pixels give
// max(40, 45) = 45.
void TTMSFalkonGrid::kopfAktualisieren() {
  horizontalHeader()->setVisible(m_fixedRows > 0);
  int hoehe = 0;
  for (int r = 0; r < m_fixedRows && r < RowCount(); ++r)
    hoehe += RowHeights(r);
  if (m_fixedRows > 0) {
    // Enough height for the header's lines.
    int zeilen = 1;
    for (int c = 0; c < ColCount(); ++c)
      zeilen = qMax(zeilen, int(m_modell->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().count(QLatin1Char('\n'))) + 1);
    hoehe = qMax(hoehe, zeilen * fontMetrics().height() + 6);
    horizontalHeader()->setFixedHeight(hoehe);
  }
  festeSpaltenAnpassen();
}

// Calls nest; only the outermost pair switches painting off and on.
void TTMSFalkonGrid::BeginUpdate() {
  if (m_update++ == 0)
    setUpdatesEnabled(false);
}

// An EndUpdate without BeginUpdate is ignored; the last one sends held-back changes and repaints.
void TTMSFalkonGrid::EndUpdate() {
  if (m_update > 0 && --m_update == 0) {
    m_modell->aufgeschobeneMelden();
    setUpdatesEnabled(true);
    viewport()->update();
  }
}

// Every row counts, fixed rows included. Each distinct text is measured once by its widest line
// with markup removed, and a check box needs at least 20 pixels; a column with no text and rand 0
// gets width 0 and is hidden.
void TTMSFalkonGrid::AutoSizeColumn(int c, int rand) {
  if (c < 0 || c >= ColCount())
    return;
  const QFontMetrics fm(font());
  int breite = 0;
  QSet<QString> gemessen;  // long lists repeat their texts: each is measured once
  for (int r = 0; r < RowCount(); ++r) {
    const QString zelle = Cells(c, r);
    if (!gemessen.contains(zelle)) {
      gemessen.insert(zelle);
      const QString t = zeilenumbrueche(markupEntfernen(zelle));
      for (const QString &zeile : t.split(QLatin1Char('\n')))
        breite = qMax(breite, fm.horizontalAdvance(zeile));
    }
    if (HasCheckBox(c, r))
      breite = qMax(breite, 20);
  }
  setColWidths(c, breite + rand);
}

void TTMSFalkonGrid::AutoSizeColumns(int rand) {
  for (int c = 0; c < ColCount(); ++c)
    AutoSizeColumn(c, rand);
}

// A cell's own alignment takes the missing axis from the grid default: AlignRight with a default
// of AlignLeft|AlignVCenter gives AlignRight|AlignVCenter.
Qt::Alignment TTMSFalkonGrid::Alignments(int c, int r) const {
  const TZellenExtra *e = m_modell->extra(c, r);
  if (e && e->ausrichtungGesetzt) {
    Qt::Alignment a = e->ausrichtung;
    if (!(a & Qt::AlignVertical_Mask))
      a |= m_ausrichtung & Qt::AlignVertical_Mask;
    if (!(a & Qt::AlignHorizontal_Mask))
      a |= m_ausrichtung & Qt::AlignHorizontal_Mask;
    return a;
  }
  return m_ausrichtung;
}

// Cells out of range are ignored; the entry is never emptied again, so no clean-up follows.
void TTMSFalkonGrid::setAlignments(int c, int r, Qt::Alignment ausrichtung) {
  if (TZellenExtra *e = m_modell->extraAnlegen(c, r)) {
    e->ausrichtung = ausrichtung;
    e->ausrichtungGesetzt = true;
    m_modell->zelleGeaendert(c, r);
  }
}

void TTMSFalkonGrid::setStandardAusrichtung(Qt::Alignment a) {
  m_ausrichtung = a;
  viewport()->update();
}

int TTMSFalkonGrid::Colors(int c, int r) const {
  const TZellenExtra *e = m_modell->extra(c, r);
  return e ? e->farbe : -1;
}

// Setting -1 removes the colour and lets an otherwise empty entry go.
void TTMSFalkonGrid::setColors(int c, int r, int farbe) {
  if (TZellenExtra *e = m_modell->extraAnlegen(c, r)) {
    e->farbe = farbe;
    m_modell->extraAufraeumen(c, r);
    m_modell->zelleGeaendert(c, r);
  }
}

// In a fixed row the check box appears as the header prefix built in headerData.
void TTMSFalkonGrid::AddCheckBox(int c, int r, bool zustand) {
  if (TZellenExtra *e = m_modell->extraAnlegen(c, r)) {
    e->checkbox = zustand ? 1 : 0;
    m_modell->zelleGeaendert(c, r);
  }
}

void TTMSFalkonGrid::RemoveCheckBox(int c, int r) {
  if (TZellenExtra *e = m_modell->extraAnlegen(c, r)) {
    e->checkbox = -1;
    m_modell->extraAufraeumen(c, r);
    m_modell->zelleGeaendert(c, r);
  }
}

bool TTMSFalkonGrid::HasCheckBox(int c, int r) const {
  const TZellenExtra *e = m_modell->extra(c, r);
  return e && e->checkbox >= 0;
}

// Returns false, leaving zustand unchanged, when the cell has no check box.
bool TTMSFalkonGrid::GetCheckBoxState(int c, int r, bool &zustand) const {
  const TZellenExtra *e = m_modell->extra(c, r);
  if (!e || e->checkbox < 0)
    return false;
  zustand = e->checkbox == 1;
  return true;
}

// The state changes only on a cell that already has a check box.
void TTMSFalkonGrid::SetCheckBoxState(int c, int r, bool zustand) {
  TZellenExtra *e = m_modell->extraAnlegen(c, r);
  if (e && e->checkbox >= 0) {
    e->checkbox = zustand ? 1 : 0;
    m_modell->zelleGeaendert(c, r);
  }
}

void TTMSFalkonGrid::MergeCells(int c, int r, int w, int h) {
  if (c < 0 || r < 0 || w < 1 || h < 1)
    return;
  // Width and height are cut to the grid: MergeCells(3, 0, 5, 1) on 6 columns spans columns 3 to
  // 5.
  const QRect neu(c, r, qMin(w, ColCount() - c), qMin(h, RowCount() - r));
  if (neu.width() < 1 || neu.height() < 1)
    return;
  // Every existing merge that overlaps the new one is removed, so merges never overlap.
  m_modell->verbuende.erase(std::remove_if(m_modell->verbuende.begin(), m_modell->verbuende.end(),
                                           [&neu](const QRect &v) { return v.intersects(neu); }),
                            m_modell->verbuende.end());
  // A 1 by 1 result adds nothing, so it only clears overlapping merges.
  if (neu.width() > 1 || neu.height() > 1)
    m_modell->verbuende << neu;
  spansSetzen();
  m_modell->zelleGeaendert(c, r);
}

// Only a merge whose top-left cell is (c, r) is removed.
void TTMSFalkonGrid::SplitCells(int c, int r) {
  m_modell->verbuende.erase(std::remove_if(m_modell->verbuende.begin(), m_modell->verbuende.end(),
                                           [c, r](const QRect &v) { return v.topLeft() == QPoint(c, r); }),
                            m_modell->verbuende.end());
  spansSetzen();
}

// Returns the merge containing the cell, or a null rect when there is none.
QRect TTMSFalkonGrid::verbund(int c, int r) const {
  for (const QRect &v : m_modell->verbuende)
    if (v.contains(c, r))
      return v;
  return {};
}

bool TTMSFalkonGrid::IsMergedCell(int c, int r) const { return !verbund(c, r).isNull(); }

// Counts the cells beyond the carrier: a 3 by 2 merge gives (2, 1); covered and unmerged cells
// give (0, 0).
QSize TTMSFalkonGrid::CellSpan(int c, int r) const {
  const QRect v = verbund(c, r);
  if (v.isNull() || v.topLeft() != QPoint(c, r))
    return QSize(0, 0);
  return QSize(v.width() - 1, v.height() - 1);
}

void TTMSFalkonGrid::spansSetzen() {
  spansSetzen(this);
  festeSpaltenAnpassen();
}

void TTMSFalkonGrid::spansSetzen(QTableView *ansicht) const {
  ansicht->clearSpans();
  for (const QRect &v : m_modell->verbuende) {
    // Merges inside the fixed rows belong to the header and are not spanned in the body.
    const int oben = qMax(v.top(), m_fixedRows);
    if (v.bottom() < oben)
      continue;
    // A merge over rows 0 to 2 with one fixed row becomes a span from body row 0, two rows high;
    // parts that leave one cell are not spanned.
    const int zeilen = v.bottom() - oben + 1;
    if (zeilen > 1 || v.width() > 1)
      ansicht->setSpan(oben - m_fixedRows, v.left(), zeilen, v.width());
  }
}

void TTMSFalkonGrid::setBearbeitbar(std::function<bool(int, int)> regel) { m_bearbeitbar = std::move(regel); }

// Without a rule nothing is editable, and fixed rows and columns never are.
bool TTMSFalkonGrid::istBearbeitbar(int c, int r) const {
  return m_bearbeitbar && r >= m_fixedRows && c >= m_fixedCols && m_bearbeitbar(c, r);
}

// Creates the formula object on demand; the grid owns it, and out-of-range cells give null.
TCellFormulas *TTMSFalkonGrid::GetCellFormulas(int c, int r) {
  TZellenExtra *e = m_modell->extraAnlegen(c, r);
  if (!e)
    return nullptr;
  if (!e->formel)
    e->formel = std::make_shared<TCellFormulas>();
  return e->formel.get();
}

// Takes ownership of wert, deleting it when the cell is out of range; null removes the formula.
void TTMSFalkonGrid::SetCellFormulas(int c, int r, TCellFormulas *wert) {
  TZellenExtra *e = m_modell->extraAnlegen(c, r);
  if (!e) {
    delete wert;
    return;
  }
  e->formel.reset(wert);
  m_modell->extraAufraeumen(c, r);
}

const TCellFormulas *TTMSFalkonGrid::formel(int c, int r) const {
  const TZellenExtra *e = m_modell->extra(c, r);
  return e && e->formel ? e->formel.get() : nullptr;
}

// Creates the triangles on demand and announces the cell on this call; the grid keeps ownership.
TDreieckeInCell *TTMSFalkonGrid::GetCellDreieckObject(int ACol, int ARow) {
  TZellenExtra *e = m_modell->extraAnlegen(ACol, ARow);
  if (!e)
    return nullptr;
  if (!e->dreiecke)
    e->dreiecke = std::make_shared<TDreieckeInCell>();
  m_modell->zelleGeaendert(ACol, ARow);
  return e->dreiecke.get();
}

// Takes ownership of Dreiecke and deletes it at once when the grid is being destroyed or the cell
// is out of range.
void TTMSFalkonGrid::SetCellDreieckObject(int ACol, int ARow, TDreieckeInCell *Dreiecke) {
  if (m_wirdZerstoert) {
    delete Dreiecke;
    return;
  }
  TZellenExtra *e = m_modell->extraAnlegen(ACol, ARow);
  if (!e) {
    delete Dreiecke;
    return;
  }
  e->dreiecke.reset(Dreiecke);
  m_modell->extraAufraeumen(ACol, ARow);
  m_modell->zelleGeaendert(ACol, ARow);
}

// Removes every cell's triangles and drops entries left empty; only the viewport is repainted,
// without model signals.
void TTMSFalkonGrid::ClearDreiecke() {
  for (TZeile &z : m_modell->zeilen)
    for (auto it = z.extras.begin(); it != z.extras.end();) {
      it->dreiecke.reset();
      it = it->leer() ? z.extras.erase(it) : std::next(it);
    }
  viewport()->update();
}

// row == RowCount appends.
void TTMSFalkonGrid::InsertRow(int row) {
  if (row < 0 || row > RowCount())
    return;
  m_modell->zuruecksetzen([&] {
    TZeile neu;
    neu.texte.resize(ColCount());
    m_modell->zeilen.insert(row, neu);
    // Merges at or below the new row move down; merges spanning it grow: rows 2 to 4 become 3 to 5
    // for an insert at 2, and 2 to 5 for an insert at 3.
    for (QRect &v : m_modell->verbuende)
      if (v.top() >= row)
        v.translate(0, 1);
      else if (v.bottom() >= row)
        v.setBottom(v.bottom() + 1);
  });
  spansSetzen();
  breitenAnwenden();
}

// Merges below move up, merges containing the row shrink by one.
void TTMSFalkonGrid::RemoveRow(int RowIndex) {
  if (RowIndex < 0 || RowIndex >= RowCount())
    return;
  m_modell->zuruecksetzen([&] {
    m_modell->zeilen.removeAt(RowIndex);
    QList<QRect> bleiben;
    for (QRect v : m_modell->verbuende) {
      if (v.top() > RowIndex)
        v.translate(0, -1);
      else if (v.bottom() >= RowIndex)
        v.setBottom(v.bottom() - 1);
      // A merge is kept only while it still covers more than one cell: a one-column merge of rows
      // 2 and 3 is dropped when row 3 goes.
      if (v.height() >= 1 && (v.width() > 1 || v.height() > 1))
        bleiben << v;
    }
    m_modell->verbuende = bleiben;
  });
  spansSetzen();
  breitenAnwenden();
}

// Removing from the highest index down keeps the lower indexes pointing at the same rows.
void TTMSFalkonGrid::RemoveRows2(int RowIndex, int rows) {
  // From the last to the first, each only when it exists.
  for (int r = RowIndex + rows - 1; r >= RowIndex; --r)
    if (r >= 0 && r < RowCount())
      RemoveRow(r);
}

// Acts only when exactly one cell is selected and editable, and reports it like a user edit.
void TTMSFalkonGrid::emptyselectedcell() {
  const QList<QPoint> zellen = GridSelection.zellen();
  if (zellen.size() != 1)
    return;
  const QPoint p = zellen.first();
  if (!istBearbeitbar(p.x(), p.y()))
    return;
  setCells(p.x(), p.y(), QString());
  emit zelleBearbeitet(p.x(), p.y());
}

// Makes one column per visible field in list order, titles in row 0, and records each column's
// attribute name in m_spaltenFeld for MakeColWidthFromGridFelder.
void TTMSFalkonGrid::MakeGridHeaderFromGridFelder() {
  if (m_fixedRows < 1)
    setFixedRows(1);
  int spalten = 0;
  for (const TGridFeld &f : GridFelder.felder)
    if (f.sichtbar)
      ++spalten;
  setColCount(spalten);
  m_spaltenFeld.clear();
  for (int r = 0; r < m_fixedRows; ++r)
    setRowHeights(r, GridFelder.fixedRowHeight);
  int c = 0;
  for (const TGridFeld &f : GridFelder.felder) {
    if (!f.sichtbar)
      continue;
    setCells(c, 0, f.Titel.isEmpty() ? f.Attributname : f.Titel);
    m_spaltenFeld.insert(c, f.Attributname);
    // A check box column gets an empty title with an unchecked box in its place.
    if (f.istcheckbox) {
      setCells(c, 0, QString());
      AddCheckBox(c, 0, false);
      // A check box column makes the grid editable with whole-row selection.
      setSelectionBehavior(QAbstractItemView::SelectRows);
      // An existing edit rule is kept; only a grid without one becomes fully editable.
      if (!m_bearbeitbar)
        m_bearbeitbar = [](int, int) { return true; };
    }
    ++c;
  }
  kopfAktualisieren();
}

// Breite -1 sizes the column to its content; other values are set as they are.
void TTMSFalkonGrid::MakeColWidthFromGridFelder() {
  int letzte = -1;
  for (int c = 0; c < ColCount(); ++c) {
    TGridFeld *f = GridFelder.getGridFieldByName(m_spaltenFeld.value(c));
    if (!m_spaltenFeld.contains(c) || !f)
      continue;
    if (f->Breite == -1)
      AutoSizeColumn(c);
    else
      setColWidths(c, f->Breite);
    letzte = c;
  }
  // When the last column has a field it fills the rest of the widget: width 800 with 500 used by
  // the others leaves 800 - 500 - 23 = 277.
  if (letzte >= 0 && letzte == ColCount() - 1) {
    int andere = 0;
    for (int c = 0; c < ColCount() - 1; ++c)
      andere += ColWidths(c);
    setColWidths(letzte, qMax(1, width() - andere - 23));
  }
}

// Column 2 gets the widget's width minus column 1 and 23 pixels; column 0 is not counted.
void TTMSFalkonGrid::MakeCol2optimalWidth() {
  if (ColCount() > 2)
    setColWidths(2, qMax(1, width() - ColWidths(1) - 23));
}

// The dialog edits GridFelder; true means it was accepted.
bool TTMSFalkonGrid::Spaltenwahl() {
  TFalkonGridSpaltenwahlForm form(&GridFelder, this);
  return Fensterausfuehren(form) == QDialog::Accepted;
}

// ---------------------------------------------------------------- printing

QString TTMSFalkonGrid::drucktext(int c, int r) const {
  // Cells covered by a merge print empty, so a merged text appears once, from its carrier.
  const QRect v = verbund(c, r);
  if (!v.isNull() && v.topLeft() != QPoint(c, r))
    return {};
  return markupEntfernen(Cells(c, r));
}

// Only columns with a positive width are printed, with row 0 as their titles when fixed rows
// exist.
void TTMSFalkonGrid::berichtAufbauen(TBericht &bericht) const {
  TListendaten d;
  d.art = TListenart::Stringgrid;
  d.titel = PrintSettings.TitleLines.value(0);
  d.druckdatum = true;  // the string grid always prints the date
  d.schattierung = m_differentROWColor;
  d.schattierungsfarbe = Farben::ausWindows(m_rowSecondColor);
  d.infotext = PrintInfoZeilenText;
  d.kopfzeile = m_fixedRows > 0;
  QList<int> spalten;
  for (int c = 0; c < ColCount(); ++c) {
    if (ColWidths(c) <= 0)
      continue;
    spalten << c;
    d.spaltenbreiten << ColWidths(c);
    d.spaltentitel << (m_fixedRows > 0 ? markupEntfernen(Cells(c, 0)) : QString());
  }
  d.zeilen = qMax(0, RowCount() - m_fixedRows);
  const int fest = m_fixedRows;
  // Printed column i maps to the i-th visible grid column and data row 0 to the first row below
  // the fixed ones; with column 1 hidden, printed column 1 is grid column 2.
  d.wert = [this, spalten, fest](int zeile, int spalte) { return drucktext(spalten.value(spalte), fest + zeile); };
  d.pdfTitel = PrintSettings.TitleText;
  listenberichtAufbauen(bericht, d);
}

// Printing, PDF output and the preview all build the report through berichtAufbauen, so they show
// the same content.
void TTMSFalkonGrid::drucken(bool seitenansicht, bool Setup) {
  listeDrucken(this, [this](TBericht &b) { berichtAufbauen(b); }, FastRep, seitenansicht, Setup);
}

bool TTMSFalkonGrid::createpdf(const QString &filename, QString *fehler) {
  return listePdfSchreiben(this, [this](TBericht &b) { berichtAufbauen(b); }, FastRep, filename, fehler);
}

// The dialog passes the chosen path to createpdf and reports the error text it fills.
void TTMSFalkonGrid::savetoPDFWITHDialog() {
  Dateidialog::speichernUndSchreiben(this, QStringLiteral("PDF-Datei (*.pdf)"), QStringLiteral("pdf"),
                                     [this](const QString &datei, QString *fehler) { return createpdf(datei, fehler); });
}

void TTMSFalkonGrid::Druckvorschau() {
  TDruckvorschau vorschau([this](TBericht &b) { berichtAufbauen(b); }, this);
  Fensterausfuehren(vorschau);
}

// ---------------------------------------------------------------- Excel

QString TTMSFalkonGrid::getexcelcol(int col) { return Excel::spaltenname(col); }
QString TTMSFalkonGrid::getexcelrange(int x, int y) { return Excel::zellenname(x, y); }

// Writes a new workbook with an unnamed sheet.
void TTMSFalkonGrid::savetoXLSWITHDialog() {
  Dateidialog::speichernUndSchreiben(this, QStringLiteral("Exceldatei (*.xlsx)"), QStringLiteral("xlsx"),
                                     [this](const QString &datei, QString *fehler) {
                                       return SaveASXLS(datei, QString(), true, false, fehler);
                                     });
}

// Same workbook, converted to PDF.
void TTMSFalkonGrid::savetoPDFausXLSWITHDialog() {
  Dateidialog::speichernUndSchreiben(this, QStringLiteral("PDF-Datei (*.pdf)"), QStringLiteral("pdf"),
                                     [this](const QString &datei, QString *fehler) {
                                       return SaveASXLS(datei, QString(), true, true, fehler);
                                     });
}

bool TTMSFalkonGrid::SaveASXLS(const QString &FileName, const QString &SheetName, bool CreateNewSheet, bool PDF,
                               QString *fehler) {
  Q_UNUSED(CreateNewSheet)  // the workbook is always a new one
  auto scheitern = [fehler](const QString &text) {
    if (fehler)
      *fehler = text;
    return false;
  };
  TSanduhr sanduhr;
  QTemporaryDir zwischen;
  // For PDF the workbook goes to a temporary directory under the target's base name; the directory
  // is removed when the function returns.
  const QString xlsx = PDF ? zwischen.filePath(QFileInfo(FileName).completeBaseName() + QStringLiteral(".xlsx")) : FileName;
  TExcelMappe mappe(xlsx, SheetName);
  if (!mappe.ok())
    return scheitern(QStringLiteral("Die Arbeitsmappe kann nicht angelegt werden."));

  // Hidden columns are left out; the columns right of them close the gap.
  QList<int> xspalte(ColCount(), -1);
  // Maps grid columns to Excel columns: widths 50, 0, 80 give 0, -1, 1.
  int n = 0;
  for (int c = 0; c < ColCount(); ++c)
    if (ColWidths(c) > 0)
      xspalte[c] = n++;

  // The progress count is the number of grid rows.
  TFortschritt fortschritt(this, QStringLiteral("Excel-Datei wird geschrieben …"), RowCount());
  static const QRegularExpression pRechts(QStringLiteral("<P align=\"right\">"), QRegularExpression::CaseInsensitiveOption);
  for (int r = 0; r < RowCount(); ++r) {
    for (int c = 0; c < ColCount(); ++c) {
      if (xspalte[c] < 0)
        continue;
      const QRect v = verbund(c, r);
      const bool traeger = !v.isNull() && v.topLeft() == QPoint(c, r);
      if (!v.isNull() && !traeger)
        continue;  // covered by a merge: stays empty
      const Qt::Alignment a = Alignments(c, r);
      TExcelFormat f;
      f.umbruch = true;
      // Only centre and right are kept horizontally; anything else becomes left.
      f.ausrichtung = (a & Qt::AlignHorizontal_Mask) & (Qt::AlignHCenter | Qt::AlignRight);
      if (!f.ausrichtung)
        f.ausrichtung = Qt::AlignLeft;
      // Merge carriers are always top-aligned; other cells keep their vertical alignment, top by
      // default.
      if (traeger)
        f.ausrichtung |= Qt::AlignTop;
      else if (a & Qt::AlignVCenter)
        f.ausrichtung |= Qt::AlignVCenter;
      else if (a & Qt::AlignBottom)
        f.ausrichtung |= Qt::AlignBottom;
      else
        f.ausrichtung |= Qt::AlignTop;

      QString t = Cells(c, r);
      // A <b> anywhere makes the whole cell bold.
      if (t.contains(QLatin1String("<b>"), Qt::CaseInsensitive)) {
        t.remove(QLatin1String("<b>"), Qt::CaseInsensitive).remove(QLatin1String("</b>"), Qt::CaseInsensitive);
        f.fett = true;
      }
      // Superscripts become text in parentheses.
      if (t.contains(QLatin1String("<sup>"), Qt::CaseInsensitive))
        t.replace(QLatin1String("<sup>"), QLatin1String(" ("), Qt::CaseInsensitive)
            .replace(QLatin1String("</sup>"), QLatin1String(")"), Qt::CaseInsensitive);
      // Right-alignment paragraphs are removed with their closing tag; the alignment itself comes
      // from Alignments.
      t.remove(pRechts).remove(QLatin1String("</P>"), Qt::CaseInsensitive);
      bool zahl = false;
      // <fnumber> marks the cell as a number with two decimals, read after the markup has been
      // stripped.
      if (t.contains(QLatin1String("<fnumber>"), Qt::CaseInsensitive)) {
        t.remove(QLatin1String("<fnumber>"), Qt::CaseInsensitive).remove(QLatin1String("</fnumber>"), Qt::CaseInsensitive);
        f.zahlenformat = QStringLiteral("0.00");  // Excel shows it as 0,00 under German settings
        zahl = true;
      }
      // Excel's line break inside a cell is a line feed.
      t = zeilenumbrueche(markupEntfernen(t));

      // Excel rows equal grid rows, fixed rows included.
      const int xr = r;
      const int xc = xspalte[c];
      double wert = 0;
      // A marked cell that deutscheZahlLesen cannot read discards the workbook; the message names
      // the 1-based grid row and column.
      if (zahl && !deutscheZahlLesen(t, wert)) {
        mappe.verwerfen();
        return scheitern(QStringLiteral("Der Wert \"%1\" in Zeile %2, Spalte %3 ist keine Zahl. Die Excel-Datei wurde nicht geschrieben.")
                             .arg(t)
                             .arg(r + 1)
                             .arg(c + 1));
      }
      if (traeger) {
        // The range runs over the visible columns of the span.
        int letzte = xc;
        // The range ends at the last visible column of the merge: over grid columns 2 to 4 with 3
        // hidden and xspalte 1 and 2, it covers Excel columns 1 to 2.
        for (int k = c; k <= v.right(); ++k)
          if (xspalte[k] >= 0)
            letzte = xspalte[k];
        // Number carriers get empty text here, since their value is written just below.
        mappe.verbinden(xr, xc, r + v.height() - 1, letzte, zahl ? QString() : t, f);
      }
      const TCellFormulas *fo = formel(c, r);
      // A formula other than "Icon" on a non-empty cell is written instead of the value; otherwise
      // a number, else plain text for cells not already filled by verbinden.
      if (fo && !fo->Formel.isEmpty() && fo->Formel != QLatin1String("Icon") && !t.isEmpty())
        mappe.formel(xr, xc, fo->Formel, f);
      else if (zahl)
        mappe.zahl(xr, xc, wert, f);
      else if (!traeger)
        mappe.text(xr, xc, t, f);
    }
    // Grid rows are pixels, Excel rows points.
    mappe.zeilenhoehe(r, RowHeights(r) * 0.75);
    // Progress is checked every 200 rows, from row 0 on; cancelling discards the workbook and
    // returns false with an empty error.
    if (r % 200 == 0 && !fortschritt.weiter(r)) {
      mappe.verwerfen();
      return scheitern(QString());
    }
  }

  mappe.kopfzeile(ExcelExport.Header.Left, ExcelExport.Header.Center, ExcelExport.Header.Right);
  mappe.fusszeile(ExcelExport.Footer.Left, ExcelExport.Footer.Center, ExcelExport.Footer.Right);
  mappe.gitternetzDrucken(ExcelExport.Gitternetz);
  mappe.seitenfolgeUeberDannRunter();
  // zelleLesen fills column then row; fixieren takes them as row then column.
  int zs = 0, zz = 0, von = 0, bis = 0;
  if (!ExcelExport.RangefuerFixierung.isEmpty() && Excel::zelleLesen(ExcelExport.RangefuerFixierung, zs, zz))
    mappe.fixieren(zz, zs);
  if (!ExcelExport.RangefuerSpaltenwiederholung.isEmpty() &&
      Excel::spaltenbereichLesen(ExcelExport.RangefuerSpaltenwiederholung, von, bis))
    mappe.spaltenWiederholen(von, bis);
  if (!ExcelExport.RangefuerZeilenwiederholung.isEmpty() &&
      Excel::zeilenbereichLesen(ExcelExport.RangefuerZeilenwiederholung, von, bis))
    mappe.zeilenWiederholen(von, bis);
  mappe.horizontalZentrieren();
  mappe.querformat();
  mappe.seitenraender(5, 5);
  // A positive zoom is used as it is; otherwise the sheet is fitted to one page.
  if (ExcelExport.ZoominProzent > 0)
    mappe.druckzoom(ExcelExport.ZoominProzent);
  else
    mappe.aufEineSeite();

  QString grund;
  if (!mappe.speichern(&grund))
    return scheitern(grund);
  if (!PDF)
    return true;
  // The PDF is written into the temporary directory; an empty path means the conversion failed.
  const QString pdf = LibreOffice::konvertieren(xlsx, QStringLiteral("pdf"), zwischen.path(), &grund);
  if (pdf.isEmpty())
    return scheitern(grund);
  // The old file stays until the new one is complete.
  if (!Dateiablage::kopieren(pdf, FileName, &grund))
    return scheitern(grund);
  return true;
}

// ---------------------------------------------------------------- layout

QVariantMap TTMSFalkonGrid::layoutLesen() const {
  // Columns are stored by number, with width, visibility derived from it, and the header text of
  // row 0.
  QVariantMap layout;
  layout.insert(QStringLiteral("PrintSettings.TitleText"), PrintSettings.TitleText);
  layout.insert(QStringLiteral("defaultrowheight"), m_defaultRowHeight);
  layout.insert(QStringLiteral("wordwrap"), wordWrap());
  layout.insert(QStringLiteral("differentrowcolor"), m_differentROWColor);
  QVariantList spalten;
  for (int c = 0; c < ColCount(); ++c) {
    QVariantMap s;
    // "Fieldname" holds the column number as text; layoutAnwenden reads it back with toInt.
    s.insert(QStringLiteral("Fieldname"), QString::number(c));
    s.insert(QStringLiteral("header"), m_fixedRows > 0 ? Cells(c, 0) : QString());
    s.insert(QStringLiteral("width"), ColWidths(c));
    s.insert(QStringLiteral("visible"), ColWidths(c) > 0);
    s.insert(QStringLiteral("Pos"), c);
    spalten << s;
  }
  layout.insert(QStringLiteral("spalten"), spalten);
  return layout;
}

// An empty title and a non-positive row height are ignored; missing keys leave their settings
// unchanged.
void TTMSFalkonGrid::layoutAnwenden(const QVariantMap &layout) {
  if (!layout.value(QStringLiteral("PrintSettings.TitleText")).toString().isEmpty())
    PrintSettings.TitleText = layout.value(QStringLiteral("PrintSettings.TitleText")).toString();
  if (layout.value(QStringLiteral("defaultrowheight")).toInt() > 0)
    setDefaultRowHeight(layout.value(QStringLiteral("defaultrowheight")).toInt());
  if (layout.contains(QStringLiteral("wordwrap")))
    setWordWrap(layout.value(QStringLiteral("wordwrap")).toBool());
  if (layout.contains(QStringLiteral("differentrowcolor")))
    setDifferentROWColor(layout.value(QStringLiteral("differentrowcolor")).toBool());
  // The string grid's columns keep their places; widths come back by column number.
  for (const QVariant &v : layout.value(QStringLiteral("spalten")).toList()) {
    const QVariantMap s = v.toMap();
    bool ok = false;
    const int c = s.value(QStringLiteral("Fieldname")).toString().toInt(&ok);
    // Entries whose number does not parse or lies outside the grid are skipped; columns absent
    // from the layout keep their widths.
    if (!ok || c < 0 || c >= ColCount())
      continue;
    int breite = s.value(QStringLiteral("width")).toInt();
    // An invisible column gets width 0, which setColWidths turns into a hidden column.
    if (s.contains(QStringLiteral("visible")) && !s.value(QStringLiteral("visible")).toBool())
      breite = 0;
    setColWidths(c, breite);
  }
}
