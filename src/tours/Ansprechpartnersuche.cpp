/*
 * Finds tours through the address they are booked for and shows them in a dialog.
 * Ansprechpartnersuchen runs one query per entry of kWege, each matching addresses whose column
 * begins with the text, optionally limited to one year, and turns every row into a
 * TAnsprechpartnertreffer. The dialog's suchen fills the grid from that list. It keeps each tour's
 * key in the hidden Zaehler column and its day as user data of the Datum cell. zeilewaehlen reads
 * both back from a double-clicked row, stores them in the public fields and accepts the dialog.
 */
#include "Ansprechpartnersuche.h"

#include "platform/Bedingung.h"
#include "platform/Eingabetaste.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Sanduhr.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kLeereSuche = QStringLiteral("Bitte geben Sie mindestens ein Zeichen des Namens ein.");

// Spaltenanzahl, the last enumerator, gives the column count for setColumnCount; the order must
// match the header labels set in the constructor.
enum Spalte { SpalteName = 0, SpalteOrt, SpalteDatum, SpalteThema, SpalteZaehler, Spaltenanzahl };

// One way of finding: the address column the text begins, the order of the addresses and the
// tour column that refers to the address. Fixed texts only.
struct TSuchweg {
  const char *spalte;
  const char *ordnung;
  const char *verweis;
};
// The first two rows differ only in the tour column: name hits as booking group, then as contact
// person. The hits of all four are appended in this order, and each ORDER BY sorts only within its
// own way.
const TSuchweg kWege[] = {
    {"g.name", "g.name, g.vorname", "gruppennr"},
    {"g.name", "g.name, g.vorname", "ansprechpartnernr"},
    {"g.organisation", "g.organisation", "gruppennr"},
    {"g.abteilung", "g.abteilung", "gruppennr"},
};

// An invalid start gives empty text; a start at exactly 00:00 shows the date alone, one at 14:30
// adds "14:30:00".
QString beginntext(const QDateTime &von) {
  if (!von.isValid())
    return {};
  return von.time() == QTime(0, 0) ? von.toString(QStringLiteral("dd.MM.yyyy")) : von.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

QList<TAnsprechpartnertreffer> Ansprechpartnersuchen(TVerbindung &v, const QString &text, int jahr, bool *ok) {
  // Set true first, so that a blank text, which returns early, counts as success.
  if (ok)
    *ok = true;
  QList<TAnsprechpartnertreffer> treffer;
  // Without a beginning every address matches: all tours of all years would be loaded.
  if (text.trimmed().isEmpty())
    return treffer;
  for (const TSuchweg &weg : kWege) {
    TBedingung b = TBedingung::beginntMit(QLatin1String(weg.spalte), text);
    // The year is the half-open range from its January 1 to the next one's, so a tour starting at
    // midnight on New Year's Day belongs to the new year only.
    if (jahr > 0)
      b = b.und(TBedingung::groesserGleich(QStringLiteral("f.von"), Wandzeit(QDate(jahr, 1, 1), QTime(0, 0))))
              .und(TBedingung::kleiner(QStringLiteral("f.von"), Wandzeit(QDate(jahr + 1, 1, 1), QTime(0, 0))));
    // Sorting by the way's address column, then the address key, start and tour key keeps the
    // tours of one address together in time order; the LEFT JOIN keeps tours without a topic,
    // whose thema is then empty.
    const QString sql =
        QStringLiteral("SELECT g.institution, g.organisation, g.name, g.vorname, g.plz, g.ort, g.plzdienst, g.ortdienst, "
                       "f.zaehler AS fuehrung, f.von, t.thema FROM gruppen g JOIN fuehrungen f ON f.%1 = g.zaehler "
                       "LEFT JOIN themen t ON t.zaehler = f.themennr%2 ORDER BY %3, g.zaehler, f.von, f.zaehler")
            .arg(QLatin1String(weg.verweis), b.where(), QLatin1String(weg.ordnung));
    QSqlQuery q = v.neueAbfrage();
    // A failing query ends the whole search: the hits of earlier ways are still returned, but *ok
    // is false.
    if (!v.ausfuehren(q, sql, b.werte())) {
      if (ok)
        *ok = false;
      Meldungen::hinweis(QStringLiteral("Fehlerhafte SQL-Abfrage."));
      return treffer;
    }
    const TZeilenleser leser(q);
    while (q.next()) {
      const TDatensatz z = leser.zeile();
      TAnsprechpartnertreffer t;
      // An institution shows its organisation with the office's postal code and place; a person
      // shows the name, with ", Vorname" only when a first name exists.
      if (z.alsBool(QStringLiteral("institution"))) {
        t.name = z.alsText(QStringLiteral("organisation"));
        t.ort = z.alsText(QStringLiteral("plzdienst")) + QLatin1Char(' ') + z.alsText(QStringLiteral("ortdienst"));
      } else {
        t.name = z.alsText(QStringLiteral("name"));
        if (!z.alsText(QStringLiteral("vorname")).isEmpty())
          t.name += QStringLiteral(", ") + z.alsText(QStringLiteral("vorname"));
        t.ort = z.alsText(QStringLiteral("plz")) + QLatin1Char(' ') + z.alsText(QStringLiteral("ort"));
      }
      t.von = z.alsDatumZeit(QStringLiteral("von"));
      t.datum = beginntext(t.von);
      t.thema = z.alsText(QStringLiteral("thema"));
      t.fuehrung = z.alsInt(QStringLiteral("fuehrung"));
      treffer << t;
    }
  }
  return treffer;
}

Tansprechpartnersuche::Tansprechpartnersuche(TVerbindung &verbindung, QWidget *owner) : QDialog(owner), m_verbindung(verbindung) {
  setObjectName(QStringLiteral("ansprechpartnersuche"));
  setWindowTitle(QStringLiteral("Schnellsuche"));
  resize(760, 420);

  auto *kriterien = new QGroupBox(QStringLiteral("Kriterien"), this);
  Edit1 = new QLineEdit(kriterien);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  SuchenButton = new QPushButton(QStringLiteral("&suchen"), kriterien);
  SuchenButton->setObjectName(QStringLiteral("SuchenButton"));
  // showEvent sets this text again with the year of that moment.
  CheckBox1 = new QCheckBox(QStringLiteral("nur im Jahr %1 suchen:").arg(Uhr::heute().year()), kriterien);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // Right to left puts the box after its caption.
  CheckBox1->setLayoutDirection(Qt::RightToLeft);
  CheckBox2 = new QCheckBox(QStringLiteral("zum gesuchten Tag wechseln:"), kriterien);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox2->setLayoutDirection(Qt::RightToLeft);
  auto *zeile1 = new QHBoxLayout;
  zeile1->addWidget(new QLabel(QStringLiteral("Gruppenname:"), kriterien));
  zeile1->addWidget(Edit1, 1);
  zeile1->addWidget(SuchenButton);
  auto *zeile2 = new QHBoxLayout;
  zeile2->addWidget(CheckBox1);
  zeile2->addSpacing(20);
  zeile2->addWidget(CheckBox2);
  zeile2->addStretch();
  auto *k = new QVBoxLayout(kriterien);
  k->addLayout(zeile1);
  k->addLayout(zeile2);

  Grid = new QTableWidget(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setColumnCount(Spaltenanzahl);
  Grid->setHorizontalHeaderLabels({QStringLiteral("Name/Gruppe"), QStringLiteral("Ort"), QStringLiteral("Datum"), QStringLiteral("Thema"),
                                   QStringLiteral("Zaehler")});
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setAlternatingRowColors(true);
  Grid->verticalHeader()->hide();
  // The hidden column still holds the tour key that zeilewaehlen reads.
  Grid->setColumnHidden(SpalteZaehler, true);
  Grid->setColumnWidth(SpalteThema, 300);
  gridleeren();

  auto *haupt = new QVBoxLayout(this);
  haupt->addWidget(kriterien);
  haupt->addWidget(Grid, 1);

  connect(SuchenButton, &QPushButton::clicked, this, &Tansprechpartnersuche::suchen);
  // Enter in the input box starts the search; elsewhere it clicks nothing.
  connect(Edit1, &QLineEdit::returnPressed, this, &Tansprechpartnersuche::suchen);
  Eingabetasteeinrichten(this, false);
  // The result of zeilewaehlen is ignored: a double click on a row without a key does nothing.
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int zeile, int) { zeilewaehlen(zeile); });
}

void Tansprechpartnersuche::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  CheckBox1->setText(QStringLiteral("nur im Jahr %1 suchen:").arg(Uhr::heute().year()));
  // Each showing starts without a choice, so a reused dialog does not report the tour chosen last
  // time.
  ausgewaehlt = false;
  Edit1->setFocus();
}

// clearContents deletes the items but keeps the headers; the one blank row left has no key cell,
// so zeilewaehlen refuses it.
void Tansprechpartnersuche::gridleeren() {
  Grid->clearContents();
  Grid->setRowCount(1);
}

void Tansprechpartnersuche::suchen() {
  if (Edit1->text().trimmed().isEmpty()) {
    Meldungen::hinweis(kLeereSuche, this);
    Edit1->setFocus();
    return;
  }
  TSanduhr sanduhr;
  gridleeren();
  const QList<TAnsprechpartnertreffer> treffer =
      Ansprechpartnersuchen(m_verbindung, Edit1->text(), CheckBox1->isChecked() ? Uhr::heute().year() : 0);
  // With no hits the single blank row from gridleeren stays.
  if (!treffer.isEmpty())
    Grid->setRowCount(treffer.size());
  for (int i = 0; i < treffer.size(); ++i) {
    const TAnsprechpartnertreffer &t = treffer[i];
    Grid->setItem(i, SpalteName, new QTableWidgetItem(t.name));
    Grid->setItem(i, SpalteOrt, new QTableWidgetItem(t.ort));
    auto *datum = new QTableWidgetItem(t.datum);
    // The date kept as user data spares zeilewaehlen from parsing the text; an invalid start gives
    // an invalid date.
    datum->setData(Qt::UserRole, t.von.date());
    Grid->setItem(i, SpalteDatum, datum);
    Grid->setItem(i, SpalteThema, new QTableWidgetItem(t.thema));
    Grid->setItem(i, SpalteZaehler, new QTableWidgetItem(QString::number(t.fuehrung)));
  }
  // Name, Ort and Datum fit their content; Thema is set back to its fixed width of 300.
  for (int s = SpalteName; s <= SpalteDatum; ++s)
    Grid->resizeColumnToContents(s);
  Grid->setColumnWidth(SpalteThema, 300);
}

bool Tansprechpartnersuche::zeilewaehlen(int zeile) {
  const QTableWidgetItem *schluessel = Grid->item(zeile, SpalteZaehler);
  bool zahl = false;
  // The key text must parse as a positive integer; a missing cell, a non-number or 0 refuses the
  // row.
  const int fuehrung = schluessel ? schluessel->text().toInt(&zahl) : 0;
  if (!zahl || fuehrung <= 0)
    return false;
  ausgewaehlt = true;
  fuehrungsnr = fuehrung;
  const QTableWidgetItem *datum = Grid->item(zeile, SpalteDatum);
  gewaehltesDatum = datum ? datum->data(Qt::UserRole).toDate() : QDate();
  // Callers read ausgewaehlt, fuehrungsnr and gewaehltesDatum after the dialog closes as accepted.
  accept();
  return true;
}
