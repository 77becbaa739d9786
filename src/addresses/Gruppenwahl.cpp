/*
 * Searches the address groups (table gruppen) for a name or organisation, lists the hits in a grid
 * and ends as a modal dialog whose result is in uebernommergruppenzaehler: the key of the chosen
 * row, 0 for "create a new one" (Instititionanlegen tells person or institution) or -1 for cancel.
 * Gruppenauswahlsuchen builds the SQL and collects rows through abfragen, deduplicated by their
 * zaehler key. makegrid fills the grid from search, with zeilehinzufuegen writing one row each.
 * The key of a row is kept in the hidden first column and read back by gewaehlterSchluessel and
 * zeileuebernehmen.
 */
#include "Gruppenwahl.h"

#include "Adressroutinen.h"
#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Tastatur.h"
#include "platform/Verbindung.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Appends the rows of one query to zeilen, skipping every row whose zaehler is already in
// schluessel. Sharing schluessel across calls makes a group found by both name and organisation
// appear once, at its first position. False only when the query itself fails; rows read before
// that stay appended.
bool abfragen(TVerbindung &v, const QString &sql, const QVariantList &werte, QList<TDatensatz> &zeilen,
              QSet<int> &schluessel) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, sql, werte))
    return false;
  const TZeilenleser leser(q, QStringLiteral("gruppen"));
  while (q.next()) {
    const TDatensatz z = leser.zeile();
    const int k = z.alsInt(QStringLiteral("zaehler"));
    if (!schluessel.contains(k)) {
      schluessel.insert(k);
      zeilen << z;
    }
  }
  return true;
}

} // namespace

QList<TDatensatz> Gruppenauswahlsuchen(TVerbindung &v, const QString &text, bool volltext, bool *ok) {
  QList<TDatensatz> zeilen;
  QSet<int> schluessel;
  bool gut;
  // Full-text mode runs both conditions as one UNION ALL statement, so the final ORDER BY sorts
  // all hits together. Only the name branch also requires a non-empty name.
  if (volltext) {
    TBedingung name = TBedingung(QStringLiteral("(name <> '')"));
    TBedingung organisation;
    if (!text.isEmpty()) {
      name = name.und(TBedingung::enthaelt(QStringLiteral("name"), text));
      organisation = TBedingung::enthaelt(QStringLiteral("organisation"), text);
    }
    QVariantList werte = name.werte();
    werte += organisation.werte();
    gut = abfragen(v,
                   QStringLiteral("SELECT * FROM gruppen") + name.where() + QStringLiteral(" UNION ALL SELECT * FROM gruppen") +
                       organisation.where() + QStringLiteral(" ORDER BY name, vorname, zaehler"),
                   werte, zeilen, schluessel);
  } else {
    gut = true;
    // Prefix mode runs two separate queries, so every name match comes before every
    // organisation-only match. Because of the && the organisation query is skipped once the name
    // query has failed.
    for (const char *spalte : {"name", "organisation"}) {
      const TBedingung b = TBedingung::beginntMit(QLatin1String(spalte), text);
      gut = gut && abfragen(v, QStringLiteral("SELECT * FROM gruppen") + b.where() + QStringLiteral(" ORDER BY %1, zaehler").arg(QLatin1String(spalte)),
                            b.werte(), zeilen, schluessel);
    }
  }
  if (ok)
    *ok = gut;
  // A failed search returns no rows at all rather than a partial list; the caller learns of the
  // failure only through ok.
  if (!gut)
    zeilen.clear();
  return zeilen;
}

TGruppenauswahl::TGruppenauswahl(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Gruppenauswahl"));
  setWindowTitle(QStringLiteral("Gruppenauswahl"));
  resize(900, 420);

  GroupBox1 = new QGroupBox(QStringLiteral("Gruppe auswählen"), this);
  Grid = new TTMSFalkonGrid(GroupBox1);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setColCount(Spaltenanzahl);
  Grid->setFixedRows(1);
  Grid->setRowCount(2);
  Anzahllabel = new QLabel(GroupBox1);
  auto *gruppenlayout = new QVBoxLayout(GroupBox1);
  gruppenlayout->addWidget(Grid);
  gruppenlayout->addWidget(Anzahllabel);

  // autoDefault is off so that no button takes Enter as its own click; Enter is handled in
  // eventFilter.
  auto knopf = [this](const QString &text, const QString &hinweis, const QString &name) {
    auto *b = new QPushButton(text, this);
    b->setToolTip(hinweis);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  Uebernehmenbutton = knopf(QStringLiteral("Übernehmen"), QStringLiteral("Datenübernahme"), QStringLiteral("Uebernehmenbutton"));
  Personbutton = knopf(QStringLiteral("Neue Person &hinzufügen"), QStringLiteral("Neue Person hinzufügen."),
                       QStringLiteral("Personbutton"));
  Institutionbutton = knopf(QStringLiteral("Neue &Institution anlegen"), QStringLiteral("Neue &Institution anlegen."),
                            QStringLiteral("Institutionbutton"));
  Bearbeitenbutton = knopf(QStringLiteral("Bearbeiten"), QStringLiteral("Die gewählte Gruppe bearbeiten."),
                           QStringLiteral("Bearbeitenbutton"));
  Abbrechenbutton = knopf(QStringLiteral("Abbrechen"), QStringLiteral("Abbruch und zurück."), QStringLiteral("Abbrechenbutton"));
  // The address editor is a window of its own; until it is there the button stays off.
  Bearbeitenbutton->setEnabled(Adresseditorverfuegbar());

  auto *knoepfe = new QHBoxLayout;
  knoepfe->addWidget(Uebernehmenbutton);
  knoepfe->addWidget(Personbutton);
  knoepfe->addWidget(Institutionbutton);
  knoepfe->addWidget(Bearbeitenbutton);
  knoepfe->addStretch();
  knoepfe->addWidget(Abbrechenbutton);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1, 1);
  layout->addLayout(knoepfe);

  connect(Uebernehmenbutton, &QPushButton::clicked, this, &TGruppenauswahl::uebernehmen);
  connect(Personbutton, &QPushButton::clicked, this, &TGruppenauswahl::neuePerson);
  connect(Institutionbutton, &QPushButton::clicked, this, &TGruppenauswahl::neueInstitution);
  connect(Bearbeitenbutton, &QPushButton::clicked, this, &TGruppenauswahl::bearbeiten);
  connect(Abbrechenbutton, &QPushButton::clicked, this, &TGruppenauswahl::abbrechen);
  // The model row of the double-clicked index is shifted by the fixed header row to get the grid
  // row that zeilehinzufuegen wrote.
  connect(Grid, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex &index) { zeileuebernehmen(index.row() + Grid->FixedRows()); });

  // The window sees the keys before its controls: Enter takes the selected row wherever the
  // focus is, on a button too.
  Tastenvorschau(this, this);
}

void TGruppenauswahl::makegrid() {
  static const QStringList titel{QStringLiteral("Zaehler"), QStringLiteral("Anrede"),       QStringLiteral("Name"),
                                 QStringLiteral("Abteilung"), QStringLiteral("Organisation"), QStringLiteral("Straße"),
                                 QStringLiteral("PLZ"),     QStringLiteral("Ort"),          QStringLiteral("Telefon")};
  // The counter is reset before refilling because zeilehinzufuegen numbers the rows from it.
  anzahlgruppen = 0;
  Grid->BeginUpdate();
  Grid->setRowCount(2);
  Grid->ClearNormalCells();
  Grid->setRowCount(2);
  for (int c = 0; c < Spaltenanzahl; ++c)
    Grid->setCells(c, 0, titel[c]);

  TDatenbank *d = Datenbank();
  // Without a database ok stays false, so the error message below is shown and the grid keeps only
  // its header.
  bool ok = d != nullptr;
  const QList<TDatensatz> zeilen =
      d ? Gruppenauswahlsuchen(d->Connection, search, Konfig.FuehrungGruppennamenvolltextsuche, &ok) : QList<TDatensatz>();
  for (const TDatensatz &z : zeilen)
    zeilehinzufuegen(z);

  // One header row plus one row per hit; with no hits one blank row stays below the header. For
  // example 0 hits give 2 rows and 5 hits give 6.
  Grid->setRowCount(anzahlgruppen + 1 + (anzahlgruppen == 0 ? 1 : 0));
  // The key column is hidden by width 0 but keeps its values, which the selection code reads back.
  Grid->setColWidths(SpalteZaehler, 0);
  // Every visible column fits its content, so no phone number is cut off.
  for (int c = SpalteAnrede; c < Spaltenanzahl; ++c)
    Grid->AutoSizeColumn(c);
  Grid->EndUpdate();
  Anzahllabel->setText(QStringLiteral("Anzahl der Datensätze: %1").arg(anzahlgruppen));
  if (anzahlgruppen > 0)
    Grid->selectRow(0);
  // The error is reported only after EndUpdate, so the grid already shows its reset state.
  if (!ok)
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
}

// Rows are numbered from 1 (row 0 is the header), and the grid grows when a row would fall outside
// it. Institutions show their service address and phone (the ...dienst columns); persons show
// their private ones.
void TGruppenauswahl::zeilehinzufuegen(const TDatensatz &g) {
  ++anzahlgruppen;
  const int r = anzahlgruppen;
  if (Grid->RowCount() <= r)
    Grid->setRowCount(r + 1);
  auto feld = [&g](const char *spalte) { return g.alsText(QLatin1String(spalte)); };
  const bool institution = g.alsBool(QStringLiteral("institution"));
  Grid->setCells(SpalteZaehler, r, feld("zaehler"));
  Grid->setCells(SpalteAnrede, r, institution ? QStringLiteral("Inst.") : feld("anrede"));
  Grid->setCells(SpalteName, r, Namevornamebilden(feld("name"), feld("vorname")));
  Grid->setCells(SpalteAbteilung, r, feld("abteilung"));
  Grid->setCells(SpalteOrganisation, r, feld("organisation"));
  Grid->setCells(SpalteStrasse, r, feld(institution ? "strassedienst" : "strasse"));
  Grid->setCells(SpaltePLZ, r, feld(institution ? "plzdienst" : "plz"));
  Grid->setCells(SpalteOrt, r, feld(institution ? "ortdienst" : "ort"));
  Grid->setCells(SpalteTelefon, r, feld(institution ? "teldienst" : "telefon"));
  Anzahllabel->setText(QStringLiteral("Anzahl der Datensätze: %1").arg(anzahlgruppen));
}

// Falls back to the current index when nothing is selected, converting it to a grid row as the
// double-click does. Only rows from 1 to anzahlgruppen count, so the header and the blank row left
// when there are no hits give 0.
int TGruppenauswahl::gewaehlterSchluessel() const {
  QList<int> zeilen = Grid->GridSelection.zeilen();
  if (zeilen.isEmpty() && Grid->currentIndex().isValid())
    zeilen << Grid->currentIndex().row() + Grid->FixedRows();
  for (int r : zeilen)
    if (r >= Grid->FixedRows() && r <= anzahlgruppen)
      return Grid->Cells(SpalteZaehler, r).toInt();
  return 0;
}

void TGruppenauswahl::uebernehmen() {
  const int k = gewaehlterSchluessel();
  // Without a valid row the dialog simply stays open.
  if (k <= 0)
    return;
  uebernommergruppenzaehler = k;
  accept();
}

void TGruppenauswahl::zeileuebernehmen(int zeile) {
  if (zeile < Grid->FixedRows() || zeile > anzahlgruppen)
    return;
  const int k = Grid->Cells(SpalteZaehler, zeile).toInt();
  if (k <= 0)
    return;
  uebernommergruppenzaehler = k;
  accept();
}

void TGruppenauswahl::neuePerson() {
  Instititionanlegen = false;
  uebernommergruppenzaehler = 0;
  accept();
}

void TGruppenauswahl::neueInstitution() {
  Instititionanlegen = true;
  uebernommergruppenzaehler = 0;
  accept();
}

// Unlike the other buttons this leaves the dialog open, and it keeps the same selection.
void TGruppenauswahl::bearbeiten() {
  const int k = gewaehlterSchluessel();
  if (k > 0)
    Adresseoeffnen(k, true, QString(), -1, this);
}

// -1 tells cancel apart from 0, which asks for a new address.
void TGruppenauswahl::abbrechen() {
  uebernommergruppenzaehler = -1;
  reject();
}

bool TGruppenauswahl::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (ereignis->type() == QEvent::KeyPress) {
    auto *taste = static_cast<QKeyEvent *>(ereignis);
    // With Ctrl or Alt held the key goes on unhandled, so Alt accelerators such as &hinzufügen
    // still work.
    if (taste->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
      return QDialog::eventFilter(objekt, ereignis);
    switch (taste->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Plain D and A also take the row or cancel, as do Enter and Escape, whichever control has the
    // focus.
    case Qt::Key_D:
      uebernehmen();
      return true;
    case Qt::Key_Insert:
      neuePerson();
      return true;
    case Qt::Key_Escape:
    case Qt::Key_A:
      abbrechen();
      return true;
    default:
      break;
    }
  }
  return QDialog::eventFilter(objekt, ereignis);
}

void TGruppenauswahl::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  // The grid gets the focus on every show, so arrow keys move the selection at once.
  Grid->setFocus();
}
