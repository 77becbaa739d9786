/*
 * Lists the birthday reminders due within a period in a grid and opens the address behind a row.
 * Erinnerungszeilen reads the addresses flagged for a reminder that the user may open, and
 * Geburtstagsfaelligkeiten expands each birth date into its due days. fuellen writes these rows
 * into the grid, sorts them by due date and keeps the selected reminder through Zeilebehalten,
 * using the key from zeilenschluessel. The period box and both date fields fill the list again,
 * and header clicks re-sort it. Erinnerungenpruefen counts the next three days first and builds
 * the window only when something is due or the count failed.
 */
#include "Erinnerungen.h"

#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "addresses/Adressroutinen.h"
#include "core/Konfiguration.h"
#include "core/Zeitraumfelder.h"
#include "platform/Meldungen.h"
#include "platform/Zeilenhalter.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const int kGrau = 14540253;  // DDDDDD
const QColor kGruen(0, 128, 0);
const QString kDatumsformat = QStringLiteral("dd.MM.yyyy");

// An address with permission rows opens only for the users named there.
const QString kBerechtigt = QStringLiteral(
    "(NOT EXISTS (SELECT 1 FROM gruppenbrechtigungen b WHERE b.gruppennr = g.zaehler)"
    " OR EXISTS (SELECT 1 FROM gruppenbrechtigungen b WHERE b.gruppennr = g.zaehler AND b.nutzernr = ?))");

// Draws the rows of birthday reminders in green; everything else as the grid does.
class TErinnerungsdelegate : public TGitterDelegate {
public:
  // The grid is kept so the kind column of the row being painted can be read.
  TErinnerungsdelegate(TTMSFalkonGrid *grid) : TGitterDelegate(grid), m_grid(grid) {}

  void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // Index rows count from the first data row; adding the fixed rows gives the grid row that
    // Cells expects.
    const int r = index.row() + m_grid->FixedRows();
    // Only rows whose kind starts with G are drawn green. Cells with the markup role keep the
    // ordinary painting.
    if (!m_grid->Cells(TErinnerungen::SpalteKennung, r).startsWith(QLatin1Char('G')) || index.data(MarkupRolle).toBool()) {
      TGitterDelegate::paint(p, option, index);
      return;
    }
    // Background and selection as usual, then the text in green on top.
    m_ohneText = true;
    TGitterDelegate::paint(p, option, index);
    m_ohneText = false;
    QStyleOptionViewItem opt = option;
    QStyledItemDelegate::initStyleOption(&opt, index);
    // The second pass clears the selected state and the background, so it adds only the green text
    // over the first pass.
    opt.state &= ~QStyle::State_Selected;
    opt.backgroundBrush = Qt::NoBrush;
    opt.palette.setColor(QPalette::Text, kGruen);
    const QWidget *w = opt.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
  }

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    TGitterDelegate::initStyleOption(option, index);
    if (m_ohneText)
      option->text.clear();
  }

private:
  TTMSFalkonGrid *m_grid;
  // It is mutable because paint and initStyleOption are const, and it is true only during the
  // first pass of a green row.
  mutable bool m_ohneText = false;
};


} // namespace

// Returns each birthday within von..bis, one per year. Invalid dates, or bis before von, give an
// empty list. The loop starts at the later of von's year and the birth year, so a range across the
// turn of a year checks both years: from 30 December to 2 January, a 1 January birthday is found
// in the second year.
QList<QDate> Geburtstagsfaelligkeiten(const QDate &geburtsdatum, const QDate &von, const QDate &bis) {
  QList<QDate> tage;
  if (!geburtsdatum.isValid() || !von.isValid() || !bis.isValid() || bis < von)
    return tage;
  for (int jahr = std::max(von.year(), geburtsdatum.year()); jahr <= bis.year(); ++jahr) {
    QDate tag(jahr, geburtsdatum.month(), geburtsdatum.day());
    if (!tag.isValid())  // 29 February in a year without it
      tag = QDate(jahr, 2, 28);
    // tag > geburtsdatum drops the day of birth itself, so no reminder falls in the year of birth.
    if (tag > geburtsdatum && tag >= von && tag <= bis)
      tage << tag;
  }
  return tage;
}


TErinnerungen::TErinnerungen(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Erinnerungen"), QStringLiteral("aktuelle Erinnerungen")) {
  schliessenVerwirft();
  Modulwort = QStringLiteral("raeume");

  TRibbonGruppe *datensatz = startseite()->gruppe(QStringLiteral("Erinnerung"));
  Bearbeitenknopf = datensatz->knopf(QStringLiteral("bearbeiten"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Datensatz öffnen."),
                                     QStringLiteral("Bearbeitenknopf"));
  // Without the address editor the button stays disabled, and the double-click handler checks that
  // state too.
  Bearbeitenknopf->setEnabled(Adresseditorverfuegbar());
  connect(Bearbeitenknopf, &QToolButton::clicked, this, &TErinnerungen::bearbeiten);

  const TZeitraumfelder zeitraum = zeitraumgruppe();
  Zeitraumbox = zeitraum.box;
  Vonedit = zeitraum.von;
  Bisedit = zeitraum.bis;

  druckenseite();
  Seitenansichtknopf->hide();
  connect(Druckenknopf, &QToolButton::clicked, this, &TErinnerungen::drucken);

  Grid = new TTMSFalkonGrid(zentralbereich());
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setItemDelegate(new TErinnerungsdelegate(Grid));
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setRowFirstColor(kGrau);
  Grid->setRowSecondColor(0xFFFFFF);
  Grid->setColCount(Spaltenanzahl);
  Grid->setFixedRows(1);
  // There is one fixed title row plus one data row, which stays as an empty row when nothing is
  // due.
  Grid->setRowCount(2);
  Grid->setDefaultRowHeight(21);
  const QStringList titel{QString(), QStringLiteral("Fälligkeit"), QStringLiteral("Nummer"), QStringLiteral("Art"),
                          QStringLiteral("Text"), QStringLiteral("angelegt von")};
  for (int c = 0; c < Spaltenanzahl; ++c)
    Grid->setCells(c, 0, titel[c]);
  Grid->setRowHeights(0, 24);
  // Width 0 hides the Nummer column, but it still holds the address number used for opening and in
  // the row key.
  Grid->setColWidths(SpalteNummer, 0);
  Grid->PrintSettings.TitleLines = QStringList{windowTitle()};
  zentrallayout()->addWidget(Grid);
  connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int spalte) {
    // The kind letter has no order of its own: it sorts by due date.
    sortieren(spalte == SpalteKennung ? SpalteFaelligkeit : spalte);
  });
  connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
    if (Bearbeitenknopf->isEnabled())
      bearbeiten();
  });
  // Gives the 1-based current row (0 without one) and the number of data rows, which counts the
  // blank row of an empty list.
  datensatzposition = [this] {
    const int zeilen = Grid->RowCount() - Grid->FixedRows();
    const int aktuell = Grid->currentIndex().isValid() ? Grid->currentIndex().row() + 1 : 0;
    return qMakePair(aktuell, zeilen);
  };

  Zeitraumlistefuellen(Zeitraumbox);
  // The period is chosen before the box is connected, so this does not fill the list;
  // Zeitraumanwenden below fills it once.
  Zeitraumbox->setCurrentIndex(ZeitraumNaechsteDreiTage);
  connect(Zeitraumbox, &QComboBox::currentIndexChanged, this, &TErinnerungen::Zeitraumanwenden);
  // A date the user typed (once typing ends) or picked fills the list again; the period box sets
  // both dates without their signals and fills it once.
  for (QDateEdit *e : {Vonedit, Bisedit})
    connect(e, &QDateEdit::dateChanged, this, [this] { fuellen(Vonedit->date(), Bisedit->date()); });
  Zeitraumanwenden();
  // Runs after the first fill has autosized the columns, so the Art column ends up at least 200
  // wide.
  Grid->setColWidths(SpalteArt, std::max(200, Grid->ColWidths(SpalteArt)));
}

void TErinnerungen::Zeitraumanwenden() {
  Zeitraumfelderanwenden(Zeitraumbox, Vonedit, Bisedit);
  fuellen(Vonedit->date(), Bisedit->date());
}

QList<QStringList> Erinnerungszeilen(const QDate &von, const QDate &bis, bool *ok) {
  *ok = true;
  QList<QStringList> zeilen;
  TDatenbank *d = Datenbank();
  if (!d || Einrichtunglesen() == QLatin1String("Larvenau"))
    return zeilen;
  QSqlQuery q = d->Connection.neueAbfrage();
  *ok = d->Connection.ausfuehren(
      q,
      QStringLiteral("SELECT g.zaehler, g.name, g.vorname, g.geburtsdatum, n.name FROM gruppen g "
                     "LEFT JOIN nutzer n ON n.zaehler = g.angelegtvonnutzernr "
                     "WHERE g.geburtsdatum IS NOT NULL AND g.geberinnerung <> 0 AND ") +
          kBerechtigt + QStringLiteral(" ORDER BY g.name"),
      {Konfig.Benutzernr});
  // Rows are read only after the statement succeeded. On failure ok is false and the list stays
  // empty.
  while (*ok && q.next()) {
    const QVariant geburt = q.value(3);
    // The birth date may come back as a date-time or as a date; only the date part is used.
    const QDate geburtsdatum = geburt.typeId() == QMetaType::QDateTime ? geburt.toDateTime().date() : geburt.toDate();
    if (Datumleerpruefen(geburtsdatum))
      continue;
    // The kind text is the surname, then a comma and the first name when one is stored.
    QString art = QStringLiteral("Geburtstag: ") + q.value(1).toString();
    if (!q.value(2).toString().isEmpty())
      art += QStringLiteral(", ") + q.value(2).toString();
    // Every due day in the period gives its own row of six cells in column order: G, due date,
    // six-digit zero-padded address number, kind text, empty Text and the creator's name.
    for (const QDate &tag : Geburtstagsfaelligkeiten(geburtsdatum, von, bis))
      zeilen << QStringList{QStringLiteral("G"), tag.toString(kDatumsformat), Nullenvoranstellen(q.value(0).toInt(), 6), art, QString(),
                            q.value(4).toString()};
  }
  return zeilen;
}

void TErinnerungen::fuellen(const QDate &von, const QDate &bis) {
  TSanduhr sanduhr;
  bool ok = true;
  const QList<QStringList> zeilen = Erinnerungszeilen(von, bis, &ok);
  // A failed query only raises a hint; the grid is still filled with what was read, which is then
  // empty.
  if (!ok)
    Meldungen::hinweis(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);

  Grid->setUpdatesEnabled(false);
  Zeilebehalten(Grid, zeilenschluessel(), [&] {
    // There is at least one data row. An empty result leaves one blank row, and its cells are
    // cleared next so no old reminder remains in it.
    Grid->setRowCount(Grid->FixedRows() + std::max<qsizetype>(1, zeilen.size()));
    for (int c = 0; c < Spaltenanzahl; ++c)
      Grid->setCells(c, 1, QString());
    for (int i = 0; i < zeilen.size(); ++i)
      for (int c = 0; c < Spaltenanzahl; ++c)
        Grid->setCells(c, i + 1, zeilen[i][c]);
    anzahl += int(zeilen.size());
    // The query orders by name, and the stable sort by due date keeps that name order within one
    // day.
    sortiert(SpalteFaelligkeit);
    // The first data row keeps the grid's own colour: give it the colour of odd rows.
    for (int c = 0; c < Spaltenanzahl; ++c)
      Grid->setColors(c, 1, kGrau);
    Grid->AutoSizeColumns(20);
    Grid->setColWidths(SpalteNummer, 0);
    Grid->selectRow(0);  // like every grid of the program, the list starts on its first row
  }, QVariant(QVariantList{von, bis}) == m_zeitraum);
  // Stored after the call, so the next fill compares against this period.
  m_zeitraum = QVariantList{von, bis};
  Grid->setUpdatesEnabled(true);
  statusAktualisieren();
}

TZeilenhalter::Schluessel TErinnerungen::zeilenschluessel() const {
  // A reminder is its address, its kind and its day.
  return [this](int zeile) {
    const int r = zeile + Grid->FixedRows();
    const QString nummer = Grid->Cells(SpalteNummer, r);
    return nummer.isEmpty() ? QVariant() : QVariant(nummer + QLatin1Char('|') + Grid->Cells(SpalteArt, r) + QLatin1Char('|') +
                                                    Grid->Cells(SpalteFaelligkeit, r));
  };
}

void TErinnerungen::sortieren(int spalte) {
  if (spalte < 0 || spalte >= Spaltenanzahl)
    return;
  Zeilebehalten(Grid, zeilenschluessel(), [&] { sortiert(spalte); });
}

// Sorts without keeping the selection, so callers wrap it in Zeilebehalten. The rows are read out,
// sorted stably and written back in place; only the cell texts move.
void TErinnerungen::sortiert(int spalte) {
  const int erste = Grid->FixedRows();
  QList<QStringList> zeilen;
  for (int r = erste; r < Grid->RowCount(); ++r) {
    QStringList z;
    for (int c = 0; c < Spaltenanzahl; ++c)
      z << Grid->Cells(c, r);
    zeilen << z;
  }
  std::stable_sort(zeilen.begin(), zeilen.end(), [spalte](const QStringList &a, const QStringList &b) {
    if (spalte == SpalteFaelligkeit) {
      const QDate x = QDate::fromString(a[spalte], kDatumsformat), y = QDate::fromString(b[spalte], kDatumsformat);
      // Due dates are compared as dates, not as text, because dd.MM.yyyy would order by day first.
      // An empty or unreadable date sorts after every valid one.
      if (x.isValid() != y.isValid())
        return x.isValid();
      return x < y;
    }
    // Other columns are compared as text in the user's locale.
    return QString::localeAwareCompare(a[spalte], b[spalte]) < 0;
  });
  for (int i = 0; i < zeilen.size(); ++i)
    for (int c = 0; c < Spaltenanzahl; ++c)
      Grid->setCells(c, erste + i, zeilen[i][c]);
}

void TErinnerungen::bearbeiten() {
  if (!Adresseditorverfuegbar() || !Grid->currentIndex().isValid())
    return;
  // The address number comes from the hidden column of the current row. The blank row gives 0 and
  // opens nothing.
  const int gruppennr = Grid->Cells(SpalteNummer, Grid->currentIndex().row() + Grid->FixedRows()).toInt();
  // The permission is tested again when the address is opened.
  if (gruppennr > 0)
    Adresseoeffnen(gruppennr, true, {}, -1, this);
}

void TErinnerungen::drucken() { Grid->drucken(false, true); }

int Erinnerungenpruefen(QWidget *menue) {
  // The list comes up at every activation of the menu while reminders are due: counting
  // them costs one statement, building the window far more.
  QDate von = Uhr::heute(), bis = von;
  // These are the bounds of the next three days from today, the same period the window starts
  // with.
  Zeitraumgrenzenermitteln(ZeitraumNaechsteDreiTage, von, bis);
  bool ok = true;
  const bool keine = Erinnerungszeilen(von, bis, &ok).isEmpty();
  if (ok && keine)
    return 0;
  // A failed count builds the window all the same: it reports the failure.
  TErinnerungen fenster(menue);
  // The window fills itself on construction and is shown only when that fill found reminders. A
  // failed query there gives its hint and returns 0.
  if (fenster.anzahl > 0)
    Fensterausfuehren(fenster);
  return fenster.anzahl;
}

// Shows the window whether or not anything is due.
void Erinnerungenanzeigen(QWidget *menue) {
  TErinnerungen fenster(menue);
  Fensterausfuehren(fenster);
}
