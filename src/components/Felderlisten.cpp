/*
 * Shows a placeholder list as a four-column grid (row number, tick, name, value) under one fixed
 * header row, and stores the ticks as the tour placeholders in use. fuellen turns the list into
 * Zeile records, drops empty and repeated names, sorts them by name and hands them to
 * zeilenSchreiben. sortieren reads the grid back with zeilenLesen, re-sorts and writes it again,
 * so the grid itself is the only store of the rows. On closing, done passes every tick to
 * Textfeldnutzungsetzen, and Felderlisteanzeigen builds the list and runs the dialog modally.
 */
#include "Felderlisten.h"

#include "TMSFalkonGrid.h"

#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "platform/Meldungen.h"
#include "platform/Ribbon.h"
#include "platform/Uhr.h"
#include "platform/Fensterlauf.h"

#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFelderliste::TFelderliste(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Felderliste"));
  setWindowTitle(QStringLiteral("Felderliste"));
  auto *ribbon = new TRibbon(this);
  kopieren = ribbon->seite(QStringLiteral("Start"))
                 ->gruppe(QStringLiteral("Feld"))
                 ->knopf(QStringLiteral("kopieren"), QStyle::SP_FileDialogContentsView,
                         QStringLiteral("markiertes Textfeld in die Zwischenablage kopieren"), QStringLiteral("kopieren"));
  Drucken = ribbon->seite(QStringLiteral("Drucken"))
                ->gruppe(QStringLiteral("Drucken"))
                ->knopf(QStringLiteral("&Drucken"), QStyle::SP_DialogSaveButton, {}, QStringLiteral("Drucken"));
  schliessen = new QPushButton(QStringLiteral("schließen"), this);
  schliessen->setFixedWidth(75);
  ribbon->rechtsHinzufuegen(schliessen);

  Grid = new TTMSFalkonGrid(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  // Column 0 holds the row number, 1 the tick box, 2 the name and 3 the value. Row 0 is the
  // header, and two rows keep one data row even for an empty list.
  Grid->setColCount(4);
  Grid->setRowCount(2);
  Grid->setFixedRows(1);
  Grid->setCells(2, 0, QStringLiteral("Feldname"));
  Grid->setCells(3, 0, QStringLiteral("Wert"));
  Grid->setDefaultRowHeight(18);
  Grid->setColWidths(0, 40);
  Grid->setColWidths(1, 21);
  Grid->setColWidths(2, 220);
  Grid->setColWidths(3, 420);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Only the tick boxes of the data rows can be changed; names and values stay read-only.
  Grid->setBearbeitbar([](int c, int r) { return c == 1 && r > 0; });
  Grid->PrintSettings.TitleLines = {QStringLiteral("Felderliste")};
  Grid->PrintSettings.TitleText = QStringLiteral("Felderliste");

  auto *gruppe = new QWidget(this);
  auto *gruppenlayout = new QVBoxLayout(gruppe);
  gruppenlayout->setContentsMargins(0, 0, 0, 0);
  gruppenlayout->addWidget(new QLabel(QStringLiteral("verfügbare Felder"), gruppe));
  gruppenlayout->addWidget(Grid, 1);

  auto *status = new QStatusBar(this);
  Status1 = new QLabel(status);
  Status1->setMinimumWidth(120);
  status->addWidget(Status1);
  status->addWidget(new QLabel(status));
  status->addWidget(new QLabel(status));

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ribbon);
  layout->addWidget(gruppe, 1);
  layout->addWidget(status);
  resize(760, 600);

  connect(kopieren, &QToolButton::clicked, this, &TFelderliste::kopierenClick);
  connect(Drucken, &QToolButton::clicked, this, &TFelderliste::DruckenClick);
  connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
  // A double click on any row copies that row's "<name>", the same as the kopieren button.
  connect(Grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { kopierenClick(); });
  connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortieren(c); });
  connect(Grid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int c) {
    if (c == 1)
      alleUmschalten();
  });
  // The status bar clock is refreshed each second, and uhr is also called once so the label is not
  // blank for the first second.
  auto *takt = new QTimer(this);
  connect(takt, &QTimer::timeout, this, &TFelderliste::uhr);
  takt->start(1000);
  uhr();
}

void TFelderliste::uhr() {
  Status1->setText(Uhr::statustext());
}

QList<TFelderliste::Zeile> TFelderliste::zeilenLesen() const {
  QList<Zeile> z;
  // Reads every row below the header, including the blank one an empty list leaves, which gives an
  // empty name that done then skips.
  for (int r = 1; r < Grid->RowCount(); ++r) {
    bool an = false;
    Grid->GetCheckBoxState(1, r, an);
    z.append({Grid->Cells(2, r), Grid->Cells(3, r), an});
  }
  return z;
}

void TFelderliste::zeilenSchreiben(const QList<Zeile> &zeilen) {
  Grid->BeginUpdate();
  // The row count follows the list: 5 entries give 6 rows, and 0 entries still give 2. Rows left
  // over from a longer earlier list are dropped.
  Grid->setRowCount(qMax(2, int(zeilen.size()) + 1));
  for (int i = 0; i < zeilen.size(); ++i) {
    const int r = i + 1;
    Grid->setCells(0, r, QString::number(r));
    Grid->setAlignments(0, r, Qt::AlignRight | Qt::AlignVCenter);
    // A row that already has a box, as after sortieren, gets its state set. Otherwise a box is
    // added.
    if (Grid->HasCheckBox(1, r))
      Grid->SetCheckBoxState(1, r, zeilen[i].an);
    else
      Grid->AddCheckBox(1, r, zeilen[i].an);
    Grid->setCells(2, r, zeilen[i].name);
    Grid->setCells(3, r, zeilen[i].wert);
    // Each line break adds 18 pixels, up to 8 extra lines. A value with 2 breaks gets 54 pixels,
    // and one with 20 breaks gets 162.
    const int umbrueche = int(zeilen[i].wert.count(QLatin1Char('\r')) + zeilen[i].wert.count(QLatin1Char('\n')));
    Grid->setRowHeights(r, 18 * (1 + qMin(umbrueche, 8)));
  }
  Grid->EndUpdate();
}

void TFelderliste::fuellen(const TPlatzhalterliste &liste, bool tourliste) {
  QList<Zeile> zeilen;
  // A name the list holds twice (a column of the tour's query named like a numbered
  // placeholder) is shown once, with the value a template gets: the first.
  QSet<QString> gezeigt;
  for (const TTupel &t : liste) {
    // Names are compared case-folded, so "Datum" after "datum" is skipped and the first entry's
    // value is kept.
    if (t.name.isEmpty() || gezeigt.contains(t.name.toCaseFolded()))
      continue;
    gezeigt.insert(t.name.toCaseFolded());
    QString wert = t.wert;
    wert.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The name exactly as a template must write it.
    zeilen.append({t.name, wert, !tourliste || Textfeldnutzungpruefen(t.name)});
  }
  QCollator c(QLocale(QLocale::German, QLocale::Germany));
  // The sort is German-collated and stable, so names that compare equal keep their order in the
  // list.
  std::stable_sort(zeilen.begin(), zeilen.end(), [&c](const Zeile &a, const Zeile &b) { return c.compare(a.name, b.name) < 0; });
  zeilenSchreiben(zeilen);
}

QString TFelderliste::markierterPlatzhalter() const {
  const int r = Grid->currentIndex().isValid() ? Grid->currentIndex().row() + Grid->FixedRows() : -1;
  // The header row, a row outside the grid or a row with a blank name give an empty text, and
  // kopierenClick then leaves the clipboard as it was.
  if (r < 1 || r >= Grid->RowCount() || Grid->Cells(2, r).isEmpty())
    return {};
  return QLatin1Char('<') + Grid->Cells(2, r) + QLatin1Char('>');
}

void TFelderliste::kopierenClick() {
  const QString text = markierterPlatzhalter();
  if (!text.isEmpty())
    QApplication::clipboard()->setText(text);
}

void TFelderliste::sortieren(int spalte) {
  if (spalte == 3)
    return;
  QList<Zeile> zeilen = zeilenLesen();
  QCollator c(QLocale(QLocale::German, QLocale::Germany));
  // Numeric mode sorts "Feld2" before "Feld10".
  c.setNumericMode(true);
  std::stable_sort(zeilen.begin(), zeilen.end(), [&](const Zeile &a, const Zeile &b) {
    // Sorting by the tick column puts ticked rows first, each group by name. Column 0 and column 2
    // both sort by name, and the numbers in column 0 are rewritten 1..n afterwards.
    if (spalte == 1 && a.an != b.an)
      return a.an && !b.an;
    return c.compare(a.name, b.name) < 0;
  });
  zeilenSchreiben(zeilen);
}

void TFelderliste::alleUmschalten() {
  // The first data row decides the outcome: if it is ticked, every row is unticked, and otherwise
  // every row is ticked.
  bool erste = false;
  Grid->GetCheckBoxState(1, 1, erste);
  for (int r = 1; r < Grid->RowCount(); ++r)
    if (Grid->HasCheckBox(1, r))
      Grid->SetCheckBoxState(1, r, !erste);
}

void TFelderliste::DruckenClick() {
  QPrinter drucker;
  QPageSetupDialog einrichten(&drucker, this);
  // Printing starts only when the page setup dialog is accepted.
  if (Fensterausfuehren(einrichten) == QDialog::Accepted)
    Grid->drucken(false, false);
}

void TFelderliste::done(int ergebnis) {
  // The ticks are the placeholders in use.
  for (const Zeile &z : zeilenLesen())
    if (!z.name.isEmpty())
      Textfeldnutzungsetzen(z.name, z.an);
  QDialog::done(ergebnis);
}

void Felderlisteanzeigen(int schluessel, const QString &tabelle, QWidget *eltern) {
  bool ok = false;
  // A setting that is empty or not a number gives guide 0.
  const int guide = Konfig.nichtgebuchterGuide.trimmed().toInt(&ok);
  const std::optional<TPlatzhalterliste> liste = Platzhalterlisteerstellen(schluessel, tabelle, ok ? guide : 0);
  TFelderliste fenster(eltern);
  // An empty table name counts as a tour list. A list that could not be built shows the grid with
  // only its blank row.
  fenster.fuellen(liste.value_or(TPlatzhalterliste()),
                  tabelle.isEmpty() || tabelle.compare(QLatin1String("fuehrungen"), Qt::CaseInsensitive) == 0);
  Fensterausfuehren(fenster);
}
