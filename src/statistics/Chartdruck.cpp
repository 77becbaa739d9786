/*
 * Builds a dialog that draws one pie, bar or line chart from the rows of a TAbfragemodell and can
 * print it. The caller sets dbsource, xvalue, yvalue and titel, then calls makechart. Its first
 * run fills the two field lists, selects the preset fields and sets the title; every later option
 * change calls it again. makechart groups the rows into a TListe by the text of the X field, or by
 * a date part when X is a date field, and sums the Y field or counts rows per group. It then
 * rebuilds the series and axes from those groups. Teilnehmerverlaufanzeigen opens the dialog with
 * participant counts over the "von" field.
 */
#include "Chartdruck.h"

#include "core/Feldtitel.h"
#include "platform/Abfragemodell.h"
#include "platform/Meldungen.h"
#include "platform/Zahltyp.h"
#include "platform/Fensterlauf.h"

#include <QBarCategoryAxis>
#include <algorithm>
#include <cmath>
#include <QDateTime>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlField>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

// A label seen before adds to its entry's count and sum; a new label is appended, so entries keep
// the order of first appearance. For example, add("A",2), add("B",1), add("A",3) gives A with
// Anzahl 2 and Wert 5, then B with 1 and 1.
void TListe::add(const QString &Bez, double Wert) {
  if (TEintrag *e = FindBezeichnung(Bez)) {
    e->Anzahl += 1;
    e->Wert += Wert;
    return;
  }
  L.append(TEintrag{Wert, 1, Bez});
}

// This is a linear search. The returned pointer points into L and holds only until L next changes;
// add uses it before any append.
TListe::TEintrag *TListe::FindBezeichnung(const QString &Bez) {
  for (TEintrag &e : L)
    if (e.Bezeichnung == Bez)
      return &e;
  return nullptr;
}

namespace {

// Keeps whole-number axes from showing fractional steps. If the span is at least 1 and one step is
// below 1, the tick count becomes span+1, so the step is 1. For example, 0 to 3 with 5 ticks has a
// step of 0.75, so it becomes 4 ticks: 0,1,2,3. std::max keeps a single tick from dividing by
// zero.
void ganzzahlig(QValueAxis *achse) {
  achse->setLabelFormat(QStringLiteral("%.0f"));  // with the chart's German locale
  achse->applyNiceNumbers();
  const double spanne = achse->max() - achse->min();
  if (spanne >= 1 && spanne / std::max(1, achse->tickCount() - 1) < 1)
    achse->setTickCount(int(std::lround(spanne)) + 1);
}
}  // namespace

Tchartdruck::Tchartdruck(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("chartdruck"));
  setWindowTitle(QStringLiteral("Datendiagramm"));
  auto *layout = new QVBoxLayout(this);
  auto *leiste = new QToolBar(this);
  ToolButton1 = new QToolButton(this);
  ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
  ToolButton1->setText(QStringLiteral("schließen"));
  ToolButton1->setToolTip(QStringLiteral("Fenster schließen"));
  ToolButton3 = new QToolButton(this);
  ToolButton3->setObjectName(QStringLiteral("ToolButton3"));
  ToolButton3->setText(QStringLiteral("drucken"));
  ToolButton3->setToolTip(QStringLiteral("Liste drucken"));
  leiste->addWidget(ToolButton1);
  leiste->addWidget(ToolButton3);
  layout->addWidget(leiste);

  auto *mitte = new QHBoxLayout;
  Chart1 = new QChartView(new QChart, this);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setRenderHint(QPainter::Antialiasing);
  // The gradient runs from white at the top to light blue at the bottom, relative to the chart's
  // background rectangle.
  QLinearGradient verlauf(0, 0, 0, 1);
  verlauf.setCoordinateMode(QGradient::ObjectBoundingMode);
  verlauf.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
  verlauf.setColorAt(1, QColor(0xDC, 0xE6, 0xF5));
  Chart1->chart()->setBackgroundBrush(verlauf);
  // Numbers as German readers write them ("1.234,5").
  Chart1->chart()->setLocalizeNumbers(true);
  Chart1->chart()->setLocale(QLocale(QLocale::German, QLocale::Germany));
  mitte->addWidget(Chart1, 1);

  auto *rechts = new QVBoxLayout;
  auto *optionen = new QGroupBox(QStringLiteral("Diagrammoptionen"), this);
  auto *ol = new QFormLayout(optionen);
  edit1 = new QLineEdit(optionen);
  edit1->setObjectName(QStringLiteral("edit1"));
  ol->addRow(QStringLiteral("Diagrammtitel:"), edit1);
  CheckBox1 = new QCheckBox(QStringLiteral("3-dimensional"), optionen);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // The chart library draws flat charts only.
  CheckBox1->setEnabled(false);
  CheckBox1->setToolTip(QStringLiteral("Dreidimensionale Diagramme sind nicht verfügbar."));
  RadioButton1 = new QRadioButton(QStringLiteral("Kreisdiagramm"), optionen);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(QStringLiteral("Balkendiagramm"), optionen);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton3 = new QRadioButton(QStringLiteral("Liniendiagramm"), optionen);
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  CheckBox3 = new QCheckBox(QStringLiteral("Legende sichtbar"), optionen);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
  CheckBox3->setChecked(true);
  for (QWidget *w : std::initializer_list<QWidget *>{CheckBox1, RadioButton1, RadioButton2, RadioButton3, CheckBox3})
    ol->addRow(w);
  rechts->addWidget(optionen);
  auto *felder = new QGroupBox(QStringLiteral("Feldauswahl / -optionen"), this);
  auto *fl = new QFormLayout(felder);
  ComboBox1 = new QComboBox(felder);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox2 = new QComboBox(felder);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox3 = new QComboBox(felder);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  // makechart compares these texts. Any text other than the four part names groups by the full
  // date. The box stays disabled until the X field is a date.
  ComboBox3->addItems({QStringLiteral("Datum"), QStringLiteral("Jahre"), QStringLiteral("keine"), QStringLiteral("Monate"),
                       QStringLiteral("Stunden"), QStringLiteral("Tage")});
  ComboBox3->setEnabled(false);
  fl->addRow(QStringLiteral("Feld für die X-Achse:"), ComboBox1);
  fl->addRow(QStringLiteral("Feld für die Y-Achse:"), ComboBox2);
  fl->addRow(QStringLiteral("Zusammenfassung Y:"), ComboBox3);
  rechts->addWidget(felder);
  rechts->addStretch();
  mitte->addLayout(rechts);
  layout->addLayout(mitte, 1);
  resize(960, 600);

  connect(ToolButton1, &QToolButton::clicked, this, &QDialog::accept);
  connect(ToolButton3, &QToolButton::clicked, this, [this] {
    // The chart view is rendered onto a landscape page at the printer's resolution; a cancelled
    // print dialog prints nothing.
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&drucker, this);
    if (Fensterausfuehren(dialog) != QDialog::Accepted)
      return;
    QPainter maler(&drucker);
    Chart1->render(&maler);
  });
  connect(edit1, &QLineEdit::textChanged, this, [this](const QString &t) { Chart1->chart()->setTitle(t); });
  // Only the button that is switched on redraws; the one switched off also emits toggled and would
  // draw the chart a second time.
  for (QRadioButton *b : {RadioButton1, RadioButton2, RadioButton3})
    connect(b, &QRadioButton::toggled, this, [this](bool an) {
      if (an)
        makechart();
    });
  connect(CheckBox3, &QCheckBox::toggled, this, &Tchartdruck::makechart);
  connect(ComboBox2, &QComboBox::activated, this, &Tchartdruck::makechart);
  connect(ComboBox3, &QComboBox::activated, this, &Tchartdruck::makechart);
  // A new X field goes through ComboBox1Click because it may enable or disable the grouping box.
  connect(ComboBox1, &QComboBox::activated, this, &Tchartdruck::ComboBox1Click);
}

QChart *Tchartdruck::chart() const { return Chart1->chart(); }

// Looks the chosen X field up in the model's record and checks whether its type is date or
// date-time. It returns false when there is no model, no selection or no matching column.
bool Tchartdruck::xIstDatum() const {
  if (!dbsource || ComboBox1->currentIndex() < 0)
    return false;
  const QSqlRecord r = dbsource->record();
  const int i = r.indexOf(ComboBox1->currentData().toString());
  if (i < 0)
    return false;
  const int t = r.field(i).metaType().id();
  return t == QMetaType::QDateTime || t == QMetaType::QDate;
}

// X gets the non-numeric fields. Y gets the numeric ones plus the row count "Anzahl". Both lists
// are sorted by caption, and the presets xvalue and yvalue are selected.
void Tchartdruck::Feldlistenfuellen() {
  ComboBox1->clear();
  ComboBox2->clear();
  // The fields by their German captions; the item's data is the field itself.
  QList<QPair<QString, QString>> x, y{{QStringLiteral("Anzahl"), QStringLiteral("Anzahl")}};
  // Zahltyp decides, for each field type, whether the field goes to Y or X; without a model only
  // "Anzahl" is offered.
  if (dbsource) {
    const QSqlRecord r = dbsource->record();
    for (int i = 0; i < r.count(); ++i) {
      const QString n = r.fieldName(i);
      // The counter column and any name containing '_' never appear in either list.
      if (n.toUpper() == QLatin1String("ZAEHLER") || n.contains(QLatin1Char('_')))
        continue;
      (Zahltyp(r.field(i).metaType().id()) ? y : x) << qMakePair(Feldtitel(n), n);
    }
  }
  const auto eintragen = [](QComboBox *box, QList<QPair<QString, QString>> &felder, const QString &wahl) {
    std::sort(felder.begin(), felder.end(), [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto &f : std::as_const(felder))
      box->addItem(f.first, f.second);
    // Each box starts with no selection. The loop then selects the item whose field matches the
    // preset case-insensitively, and the last match wins. With no match the box stays at -1, and
    // makechart draws nothing.
    box->setCurrentIndex(-1);
    for (int i = 0; i < box->count(); ++i)
      if (box->itemData(i).toString().compare(wahl, Qt::CaseInsensitive) == 0)
        box->setCurrentIndex(i);
  };
  // Marks the lists as filled, so later makechart runs keep the user's choices instead of
  // refilling them.
  gestartet = true;
  eintragen(ComboBox1, x, xvalue);
  eintragen(ComboBox2, y, yvalue);
  const bool datum = xIstDatum();
  ComboBox3->setEnabled(datum);
  // A date X field starts grouped by the full date.
  if (datum)
    ComboBox3->setCurrentIndex(ComboBox3->findText(QStringLiteral("Datum")));
}

void Tchartdruck::ComboBox1Click() {
  // A box left without a selection falls back to its first entry before drawing.
  if (ComboBox1->currentIndex() < 0 && ComboBox1->count() > 0)
    ComboBox1->setCurrentIndex(0);
  ComboBox3->setEnabled(xIstDatum());
  makechart();
}

void Tchartdruck::makechart() {
  // m_zeichnen stops a nested call while a chart is being built.
  if (m_zeichnen)
    return;
  m_zeichnen = true;
  if (!gestartet) {
    Feldlistenfuellen();
    // The blocker stops textChanged, so setting the preset title does not reach the lambda;
    // c->setTitle below sets it anyway.
    QSignalBlocker sperre(edit1);
    edit1->setText(titel);
  }
  QChart *c = Chart1->chart();
  c->setTitle(edit1->text());
  // Each run starts from an empty chart: the last run's series, axes and groups are all dropped.
  c->removeAllSeries();
  for (QAbstractAxis *a : c->axes())
    c->removeAxis(a);
  c->legend()->setVisible(CheckBox3->isChecked());
  Punkte = TListe();

  const QString xfeld = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentData().toString() : QString();
  const QString yfeld = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentData().toString() : QString();
  const QString ytitel = ComboBox2->currentText();
  if (dbsource && !xfeld.isEmpty() && !yfeld.isEmpty()) {
    // "Anzahl" is not a column. The Y index borrows the X column's index so it stays valid, and
    // each row counts as one instead of adding a value.
    const bool anzahl = yfeld == QLatin1String("Anzahl");
    const int xi = dbsource->feldindex(xfeld);
    const int yi = anzahl ? xi : dbsource->feldindex(yfeld);
    // Counts and whole-number columns (participants) are whole numbers on the axis.
    const bool ganz = anzahl || (yi >= 0 && Ganzzahltyp(dbsource->record().field(yi).metaType().id()));
    // A disabled grouping box (a non-date X field) means no grouping, whatever text the box still
    // shows.
    const QString zusammen = ComboBox3->isEnabled() ? ComboBox3->currentText() : QStringLiteral("keine");
    // When the X field is missing from the model (xi < 0), no row is read and the chart stays
    // empty.
    for (int z = 0; xi >= 0 && z < dbsource->rowCount(); ++z) {
      const double wert = anzahl ? 0.0 : dbsource->wert(z, yi).toDouble();
      const QVariant xw = dbsource->wert(z, xi);
      QString bez;
      if (zusammen != QLatin1String("keine")) {
        // Monate, Tage and Stunden keep only that number. The same month of different years
        // therefore falls into one group, and likewise days and hours.
        const QDateTime d = xw.toDateTime();
        if (zusammen == QLatin1String("Jahre"))
          bez = QString::number(d.date().year());
        else if (zusammen == QLatin1String("Monate"))
          bez = QString::number(d.date().month());
        else if (zusammen == QLatin1String("Tage"))
          bez = QString::number(d.date().day());
        else if (zusammen == QLatin1String("Stunden"))
          bez = QString::number(d.time().hour());
        else
          bez = QStringLiteral("%1.%2.%3").arg(d.date().day()).arg(d.date().month()).arg(d.date().year());
      } else {
        bez = anzeigetext(xw);
      }
      Punkte.add(bez, wert);
    }
    // Each group's plotted value is its row count for Anzahl and the sum of its Y values
    // otherwise. For example, three rows in one group with 4, 6 and 5 give 15, or 3 for Anzahl.
    const auto y = [anzahl](const TListe::TEintrag &e) { return anzahl ? double(e.Anzahl) : e.Wert; };
    // Pie: one slice per group with its label shown. The share is a fraction, so 0.25 is appended
    // as "25,0 %" in German notation.
    if (RadioButton1->isChecked()) {
      auto *reihe = new QPieSeries;
      for (const TListe::TEintrag &e : std::as_const(Punkte.L)) {
        QPieSlice *s = reihe->append(e.Bezeichnung, y(e));
        s->setLabelVisible(true);
      }
      // Labels with the percentage, as the legend shows the label alone.
      for (QPieSlice *s : reihe->slices())
        s->setLabel(QStringLiteral("%1 %2 %").arg(s->label()).arg(QLocale(QLocale::German).toString(s->percentage() * 100, 'f', 1)));
      c->addSeries(reihe);
    } else if (RadioButton2->isChecked()) {
      auto *reihe = new QBarSeries;
      auto *satz = new QBarSet(ytitel);
      QStringList kategorien;
      for (const TListe::TEintrag &e : std::as_const(Punkte.L)) {
        *satz << y(e);
        kategorien << e.Bezeichnung;
      }
      reihe->append(satz);
      reihe->setLabelsVisible(true);
      c->addSeries(reihe);
      auto *ax = new QBarCategoryAxis;
      ax->append(kategorien);
      c->addAxis(ax, Qt::AlignBottom);
      reihe->attachAxis(ax);
      auto *ay = new QValueAxis;
      c->addAxis(ay, Qt::AlignLeft);
      reihe->attachAxis(ay);
      if (ganz)
        ganzzahlig(ay);
    } else {
      // Line: the groups become points at x = 0, 1, 2 and so on. The category axis prints the
      // group labels under them.
      auto *reihe = new QLineSeries;
      reihe->setName(ytitel);
      QStringList kategorien;
      for (int i = 0; i < Punkte.L.size(); ++i) {
        reihe->append(i, y(Punkte.L[i]));
        kategorien << Punkte.L[i].Bezeichnung;
      }
      c->addSeries(reihe);
      auto *ax = new QBarCategoryAxis;
      ax->append(kategorien);
      c->addAxis(ax, Qt::AlignBottom);
      reihe->attachAxis(ax);
      auto *ay = new QValueAxis;
      c->addAxis(ay, Qt::AlignLeft);
      reihe->attachAxis(ay);
      // The Y axis starts at zero instead of at the smallest value.
      ay->setMin(0);
      if (ganz)
        ganzzahlig(ay);
    }
  }
  // Reached on every path, since the only early return is the re-entry check at the top.
  m_zeichnen = false;
}

// The dialog is modal. makechart runs before it opens, so the field lists, presets and title are
// already filled when it appears.
void Teilnehmerverlaufanzeigen(QWidget *eltern, TAbfragemodell *liste) {
  Tchartdruck chart(eltern);
  chart.xvalue = QStringLiteral("von");
  chart.yvalue = QStringLiteral("Teilnehmerzahl");
  chart.titel = QStringLiteral("Teilnehmerzahl");
  chart.dbsource = liste;
  chart.makechart();
  Fensterausfuehren(chart);
}
