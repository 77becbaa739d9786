/*
 * A dialog for creating and maintaining distribution lists. The name combo lists the rows of
 * verteilerprio. Edit1 holds the condition text, Edit2 the description, and Automatischcheck the
 * row's automatisch flag. Verteilerbedingungbilden turns the check boxes, the field-condition grid
 * and the ticked categories into condition text in Edit1. Saving first checks that text with
 * Verteilerbedingunglesen, then writes it to the condition file and inserts or updates the
 * verteilerprio row. laden reads the condition from the file and the row from the database, and
 * keeps the row in m_geladen; loeschen later deletes against that row state. For a manual list,
 * Verteileranwenden selects the matching addresses and replaces the list's links with them.
 */
#include "Verteilerlistengeneratorunit.h"
#include "core/Zeilenstand.h"
#include "core/Zeilenloeschen.h"

#include "Adresslistenroutinen.h"
#include "Verteilerlisten.h"
#include "umbenennenunit.h"
#include "components/TMSFalkonGrid.h"
#include "components/suche.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Guards each writing action: save, delete, rename and apply. The flag passed on is the generator
// right or superuser; Schreibrechtpruefen decides from that flag, with this window as the parent
// for anything it shows.
bool recht(QWidget *fenster) {
  return Schreibrechtpruefen(Konfig.benutzerverteilerlistengeneratoroeffnen || Konfig.superuser, fenster);
}

// The list row of that name (letter case ignored, or exactly with genau); empty when none.
std::optional<TDatensatz> listenzeile(TVerbindung &v, const QString &name, bool genau) {
  // BINARY on both sides makes the comparison exact, and with LOWER on both sides it ignores only
  // letter case. ORDER BY zaehler LIMIT 1 picks the oldest row when several names differ only in
  // case. For example, with "Presse" (zaehler 3) and "presse" (zaehler 8), a non-exact lookup of
  // "PRESSE" returns row 3. The row-state column is selected too, so m_geladen can carry it into
  // loeschen.
  const QList<TDatensatz> z =
      v.zeilen(QStringLiteral("SELECT verteilerprio.*, ") + Zeilenstandspalte(QStringLiteral("verteilerprio")) +
                   (genau ? QStringLiteral(" FROM verteilerprio WHERE BINARY verteilerprio = BINARY ? ORDER BY zaehler LIMIT 1")
                          : QStringLiteral(" FROM verteilerprio WHERE BINARY LOWER(verteilerprio) = BINARY LOWER(?) "
                                           "ORDER BY zaehler LIMIT 1")),
               {name});
  // No matching row gives nullopt. Callers treat that as "list not in the database".
  if (z.isEmpty())
    return std::nullopt;
  return z.first();
}


} // namespace

// Save, Delete, Rename and Apply start disabled. knoepfeAktualisieren later drives Save and Apply,
// and only laden enables Delete and Rename.
TVerteilerlistengenerator::TVerteilerlistengenerator(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Verteilerlistengenerator"));
  setWindowTitle(QStringLiteral("Verteilerlisten-Generator"));
  resize(900, 650);

  auto *oben = new QGridLayout;
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->setMinimumWidth(260);
  // setAutoDefault(false) keeps Enter in the line edits and the editable combo from pressing one
  // of the dialog's buttons.
  const auto knopf = [this](const QString &text, const QString &name) {
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  Ladenbutton = knopf(QStringLiteral("&Laden"), QStringLiteral("Ladenbutton"));
  Speichernbutton = knopf(QStringLiteral("S&peichern"), QStringLiteral("Speichernbutton"));
  Loeschenbutton = knopf(QStringLiteral("&Löschen"), QStringLiteral("Loeschenbutton"));
  Umbenennenbutton = knopf(QStringLiteral("&Umbenennen in ..."), QStringLiteral("Umbenennenbutton"));
  Automatischcheck = new QCheckBox(QStringLiteral("automatische Verteilerliste:"), this);
  Automatischcheck->setObjectName(QStringLiteral("Automatischcheck"));
  // Right-to-left places the box after its label text, so it lines up with the labels of the rows
  // below.
  Automatischcheck->setLayoutDirection(Qt::RightToLeft);
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  oben->addWidget(new QLabel(QStringLiteral("Verteilerliste:"), this), 0, 0);
  oben->addWidget(ComboBox1, 0, 1);
  auto *ladezeile = new QHBoxLayout;
  for (QPushButton *b : {Ladenbutton, Speichernbutton, Loeschenbutton, Umbenennenbutton})
    ladezeile->addWidget(b);
  oben->addLayout(ladezeile, 0, 2);
  oben->addWidget(Automatischcheck, 1, 0, 1, 2, Qt::AlignLeft);
  oben->addWidget(new QLabel(QStringLiteral("Beschreibung:"), this), 2, 0);
  oben->addWidget(Edit2, 2, 1, 1, 2);
  oben->addWidget(new QLabel(QStringLiteral("erzeugter SQL-String:"), this), 3, 0);
  oben->addWidget(Edit1, 3, 1, 1, 2);

  auto *kriterien = new QGroupBox(QStringLiteral("Kriterien"), this);
  auto *kl = new QVBoxLayout(kriterien);
  Postcheck = new QCheckBox(QStringLiteral("Infos per Post"), kriterien);
  Postcheck->setObjectName(QStringLiteral("Postcheck"));
  Mailcheck = new QCheckBox(QStringLiteral("Infos per E-Mail"), kriterien);
  Mailcheck->setObjectName(QStringLiteral("Mailcheck"));
  Nichtweitercheck = new QCheckBox(QStringLiteral("auch \"Daten nicht weiterverarbeiten\" Datensätze"), kriterien);
  Nichtweitercheck->setObjectName(QStringLiteral("Nichtweitercheck"));
  Felderverknuepfung = new QComboBox(kriterien);
  Felderverknuepfung->setObjectName(QStringLiteral("Felderverknuepfung"));
  Felderverknuepfung->addItems({QStringLiteral("und"), QStringLiteral("oder")});
  kl->addWidget(Postcheck);
  kl->addWidget(Mailcheck);
  kl->addWidget(Nichtweitercheck);
  kl->addWidget(new QLabel(QStringLiteral("Verknüpfung zwischen den Feldern"), kriterien));
  kl->addWidget(Felderverknuepfung);
  kl->addStretch();

  auto *felder = new QGroupBox(QStringLiteral("weitere Felder"), this);
  auto *fl = new QVBoxLayout(felder);
  auto *fk = new QHBoxLayout;
  Feldhinzufuegen = knopf(QStringLiteral("+"), QStringLiteral("Feldhinzufuegen"));
  Feldhinzufuegen->setToolTip(QStringLiteral("Feldbedingung hinzufügen"));
  Feldentfernen = knopf(QStringLiteral("-"), QStringLiteral("Feldentfernen"));
  Feldentfernen->setToolTip(QStringLiteral("Feldbedingung entfernen"));
  fk->addWidget(Feldhinzufuegen);
  fk->addWidget(Feldentfernen);
  fk->addStretch();
  Feldgrid = new TTMSFalkonGrid(felder);
  Feldgrid->setObjectName(QStringLiteral("Feldgrid"));
  Feldgrid->setColCount(1);
  Feldgrid->setFixedRows(1);
  Feldgrid->setRowCount(1);
  Feldgrid->setCells(0, 0, QStringLiteral("Feldbedingung"));
  Feldgrid->setColWidths(0, 400);
  Feldgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  fl->addLayout(fk);
  fl->addWidget(Feldgrid);

  auto *kategorien = new QGroupBox(QStringLiteral("Kategorien"), this);
  auto *katl = new QVBoxLayout(kategorien);
  Kategorienverknuepfung = new QComboBox(kategorien);
  Kategorienverknuepfung->setObjectName(QStringLiteral("Kategorienverknuepfung"));
  Kategorienverknuepfung->addItems({QStringLiteral("und"), QStringLiteral("oder")});
  Kategorienbaum = new QTreeWidget(kategorien);
  Kategorienbaum->setObjectName(QStringLiteral("Kategorienbaum"));
  Kategorienbaum->setHeaderHidden(true);
  katl->addWidget(new QLabel(QStringLiteral("Verknüpfung zwischen den Kategorien"), kategorien));
  katl->addWidget(Kategorienverknuepfung);
  katl->addWidget(Kategorienbaum);

  auto *mitte = new QHBoxLayout;
  auto *links = new QVBoxLayout;
  links->addWidget(kriterien);
  links->addWidget(felder, 1);
  mitte->addLayout(links, 1);
  mitte->addWidget(kategorien, 1);

  Anwendenbutton = knopf(QStringLiteral("A&nwenden"), QStringLiteral("Anwendenbutton"));
  Schliessenbutton = knopf(QStringLiteral("&Schließen"), QStringLiteral("Schliessenbutton"));
  auto *unten = new QHBoxLayout;
  unten->addStretch();
  unten->addWidget(Anwendenbutton);
  unten->addWidget(Schliessenbutton);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(oben);
  layout->addLayout(mitte, 1);
  layout->addLayout(unten);

  for (QPushButton *b : {Speichernbutton, Loeschenbutton, Umbenennenbutton, Anwendenbutton})
    b->setEnabled(false);
  connect(Ladenbutton, &QPushButton::clicked, this, &TVerteilerlistengenerator::laden);
  connect(Speichernbutton, &QPushButton::clicked, this, &TVerteilerlistengenerator::speichern);
  connect(Loeschenbutton, &QPushButton::clicked, this, &TVerteilerlistengenerator::loeschen);
  connect(Umbenennenbutton, &QPushButton::clicked, this, &TVerteilerlistengenerator::umbenennen);
  connect(Anwendenbutton, &QPushButton::clicked, this, &TVerteilerlistengenerator::Verteileranwenden);
  connect(Schliessenbutton, &QPushButton::clicked, this, &QDialog::close);
  connect(Feldhinzufuegen, &QPushButton::clicked, this, &TVerteilerlistengenerator::feldHinzufuegenClick);
  connect(Feldentfernen, &QPushButton::clicked, this, &TVerteilerlistengenerator::feldEntfernenClick);
  // Save and Apply follow the name, the condition text and the automatic flag. Any change to these
  // re-evaluates both buttons.
  connect(ComboBox1, &QComboBox::currentTextChanged, this, &TVerteilerlistengenerator::knoepfeAktualisieren);
  connect(Edit1, &QLineEdit::textChanged, this, &TVerteilerlistengenerator::knoepfeAktualisieren);
  connect(Edit2, &QLineEdit::textChanged, this, &TVerteilerlistengenerator::knoepfeAktualisieren);
  connect(Automatischcheck, &QCheckBox::toggled, this, &TVerteilerlistengenerator::knoepfeAktualisieren);
  // Ticking a category only changes its font. The condition is built from the check states later,
  // in Verteilerbedingungbilden.
  connect(Kategorienbaum, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *i) { kategorieGeaendert(i); });

  // Filling the combo selects its first item, so the text is cleared afterwards. That way no list
  // appears loaded before the user picks or types one.
  listennamenFuellen();
  kategorienFuellen();
  ComboBox1->setCurrentText(QString());
  knoepfeAktualisieren();
}

// The typed text is saved before clear() and put back afterwards, so a refill does not lose the
// user's entry. Rows with an empty or NULL name are skipped. Sorting by name and then zaehler
// keeps duplicate names in creation order.
void TVerteilerlistengenerator::listennamenFuellen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  const QString text = ComboBox1->currentText();
  ComboBox1->clear();
  for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT verteilerprio FROM verteilerprio "
                                                                 "WHERE COALESCE(verteilerprio, '') <> '' ORDER BY verteilerprio, zaehler")))
    ComboBox1->addItem(z.alsText(QStringLiteral("verteilerprio")));
  ComboBox1->setCurrentText(text);
}

// The blocker stops itemChanged, and with it kategorieGeaendert, from firing for every item as it
// is built and ticked. Only two levels are read: top-level categories (ebene 0 or NULL, non-empty
// name) and their direct children via oberkategorie, with one child query per top-level row. Each
// item keeps the category's zaehler in Qt::UserRole, where Verteilerbedingungbilden reads it back.
void TVerteilerlistengenerator::kategorienFuellen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  const QSignalBlocker sperre(Kategorienbaum);
  Kategorienbaum->clear();
  const auto knoten = [](const TDatensatz &z) {
    auto *i = new QTreeWidgetItem(QStringList{z.alsText(QStringLiteral("kategorie"))});
    i->setData(0, Qt::UserRole, z.alsInt(QStringLiteral("zaehler")));
    i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
    i->setCheckState(0, Qt::Unchecked);
    return i;
  };
  for (const TDatensatz &haupt : d->Connection.zeilen(QStringLiteral("SELECT zaehler, kategorie FROM kategorien WHERE COALESCE(ebene, 0) = 0 "
                                                                     "AND COALESCE(kategorie, '') <> '' ORDER BY kategorie, zaehler"))) {
    QTreeWidgetItem *w = knoten(haupt);
    Kategorienbaum->addTopLevelItem(w);
    for (const TDatensatz &unter : d->Connection.zeilen(QStringLiteral("SELECT zaehler, kategorie FROM kategorien WHERE oberkategorie = ? "
                                                                       "ORDER BY kategorie, zaehler"),
                                                        {haupt.alsInt(QStringLiteral("zaehler"))}))
      w->addChild(knoten(unter));
  }
  Kategorienbaum->expandAll();
}

// setFont itself emits itemChanged. Blocking the tree's signals for that call prevents this
// handler from calling itself again.
void TVerteilerlistengenerator::kategorieGeaendert(QTreeWidgetItem *item) {
  QFont f = item->font(0);
  f.setBold(item->checkState(0) == Qt::Checked);
  const QSignalBlocker sperre(Kategorienbaum);
  item->setFont(0, f);
}

// Save needs only a name. Apply also needs a manual list and a non-empty condition, because
// automatic lists get no links. Delete and Rename are not touched here.
void TVerteilerlistengenerator::knoepfeAktualisieren() {
  const bool name = !ComboBox1->currentText().isEmpty();
  Speichernbutton->setEnabled(name);
  Anwendenbutton->setEnabled(!Automatischcheck->isChecked() && name && !Edit1->text().isEmpty());
}

// Row 0 of Feldgrid is the header, so field conditions are read from row 1 onward. Index 0 of both
// link combos is "und". Categories are collected in tree order, each parent before its ticked
// children; for example, ticking top-level 5 and its child 7 gives [5, 7]. Edit1 is overwritten,
// so any hand-typed condition is replaced.
void TVerteilerlistengenerator::Verteilerbedingungbilden() {
  TVerteilerkriterien k;
  k.infosPost = Postcheck->isChecked();
  k.infosMail = Mailcheck->isChecked();
  k.auchNichtweiterverarbeiten = Nichtweitercheck->isChecked();
  for (int r = 1; r < Feldgrid->RowCount(); ++r)
    k.felder << Feldgrid->Cells(0, r);
  k.felderUnd = Felderverknuepfung->currentIndex() == 0;
  for (int i = 0; i < Kategorienbaum->topLevelItemCount(); ++i) {
    QTreeWidgetItem *haupt = Kategorienbaum->topLevelItem(i);
    if (haupt->checkState(0) == Qt::Checked)
      k.kategorien << haupt->data(0, Qt::UserRole).toInt();
    for (int j = 0; j < haupt->childCount(); ++j)
      if (haupt->child(j)->checkState(0) == Qt::Checked)
        k.kategorien << haupt->child(j)->data(0, Qt::UserRole).toInt();
  }
  k.kategorienUnd = Kategorienverknuepfung->currentIndex() == 0;
  // The leading :: calls the free function in Verteilerlisten.h, not this member function of the
  // same name.
  Edit1->setText(::Verteilerbedingungbilden(k));
}

// Appends one row below the last one. The text is expected in the condition grammar, as produced
// by Bedingungstext.
void TVerteilerlistengenerator::feldbedingungHinzufuegen(const QString &bedingung) {
  const int r = Feldgrid->RowCount();
  Feldgrid->setRowCount(r + 1);
  Feldgrid->setCells(0, r, bedingung);
}

// The search dialog gets every column of gruppen, sorted without regard to case, each with its
// field type. The type comes from Spaltenartenlesen, keyed by the lower-cased column name.
// "ganzzahl" and "zahl" both map to Zahl, and any unknown type becomes Text. A filter that was
// confirmed and is not empty is turned from a bound condition back into grammar text before it is
// appended.
void TVerteilerlistengenerator::feldHinzufuegenClick() {
  TDatenbank *d = Datenbank();
  if (!d || !d->Gruppen.bereit())
    return;
  TSuchen dialog(this);
  const QHash<QString, QString> arten = Spaltenartenlesen(d->Connection, QStringLiteral("gruppen"));
  QStringList spalten = d->Gruppen.spalten();
  spalten.sort(Qt::CaseInsensitive);
  for (const QString &s : std::as_const(spalten)) {
    const QString art = arten.value(s.toLower());
    const TFeldart feldart = art == QLatin1String("janein")                                        ? TFeldart::JaNein
                             : art == QLatin1String("datum")                                       ? TFeldart::Datum
                             : art == QLatin1String("datumzeit")                                   ? TFeldart::DatumZeit
                             : art == QLatin1String("ganzzahl") || art == QLatin1String("zahl") ? TFeldart::Zahl
                                                                                                  : TFeldart::Text;
    dialog.Suchtabelle.append({s, feldart, s});
  }
  dialog.ComboBox2->addItems({QStringLiteral("enthält"), QStringLiteral("enthält nicht")});
  dialog.nichtfiltern = true;
  Fensterausfuehren(dialog);
  if (!dialog.abbruch && !dialog.Filterstring.leer())
    feldbedingungHinzufuegen(Bedingungstext(dialog.Filterstring));
}

void TVerteilerlistengenerator::feldEntfernenClick() {
  // The view's current row is shifted by the fixed header rows to get the grid row; selecting the
  // first condition gives 0 + 1 = 1. With no selection r is -1, and the r >= 1 test then protects
  // the header row as well.
  const int r = Feldgrid->currentIndex().isValid() ? Feldgrid->currentIndex().row() + Feldgrid->FixedRows() : -1;
  if (r >= 1 && r < Feldgrid->RowCount())
    Feldgrid->RemoveRow(r);
}

// The condition comes from the condition file and the description and flag from the database row,
// found without regard to case. If no row exists, the flag is cleared, the description emptied and
// m_geladen reset. Delete and Rename are enabled even then; both do nothing to the database when
// no row exists.
void TVerteilerlistengenerator::laden() {
  TDatenbank *d = Datenbank();
  const QString name = ComboBox1->currentText();
  if (!d || name.isEmpty())
    return;
  Edit1->setText(Verteilerlesen(name));
  const std::optional<TDatensatz> z = listenzeile(d->Connection, name, false);
  Automatischcheck->setChecked(z && z->alsBool(QStringLiteral("automatisch")));
  Edit2->setText(z ? z->alsText(QStringLiteral("beschreibung")) : QString());
  m_geladen = z ? *z : TDatensatz();
  Loeschenbutton->setEnabled(true);
  Umbenennenbutton->setEnabled(true);
}

// The link table's columns are allowed only for manual lists (mitVerteilerlinks is the negation of
// Automatischcheck), since automatic lists are evaluated without that join. Without a database the
// check is skipped and true is returned. "\r" is used as the line break in messages here.
bool TVerteilerlistengenerator::bedingungPruefen() {
  TDatenbank *d = Datenbank();
  TBedingung b;
  QString grund;
  if (d && !Verteilerbedingunglesen(Edit1->text(), Verteilerspaltenermitteln(d->Connection, !Automatischcheck->isChecked()), b, &grund)) {
    Meldungen::fehler(QStringLiteral("Die Verteilerbedingung ist fehlerhaft:\r") + grund, this);
    return false;
  }
  return true;
}

// An existing list (found without regard to case) is updated, and a new one is inserted. In both
// cases the condition file is written before the row, and the row is changed only after the file
// write succeeded.
void TVerteilerlistengenerator::speichern() {
  TDatenbank *d = Datenbank();
  const QString name = ComboBox1->currentText();
  if (!d || name.isEmpty() || !recht(this))
    return;
  QString grund;
  if (!Verteilernamepruefen(name, &grund)) {
    Meldungen::hinweis(grund, this);
    return;
  }
  TVerbindung &v = d->Connection;
  if (listenzeile(v, name, false)) {
    const Antwort a = Meldungen::dialog(QStringLiteral("Die Verteilerliste \"%1\" ist bereits vorhanden.\rSoll die Abfrage aus den gewählten "
                                                       "Kriterien erneut erstellt werden?\r\rMit \"Nein\" wird der eingegebene SQL-String "
                                                       "abgespeichert.")
                                            .arg(name),
                                        Meldungsart::Frage, {Antwort::Ja, Antwort::Nein}, {}, this);
    // "Ja" rebuilds Edit1 from the criteria. "Nein" keeps the typed text. Either way the text is
    // validated next.
    if (a == Antwort::Ja)
      Verteilerbedingungbilden();
    if (!bedingungPruefen())
      return;
    if (!Verteilerspeichern(name, Edit1->text(), &grund)) {
      Meldungen::fehler(grund, this);
      return;
    }
    // The UPDATE matches the name exactly, while the existence check above ignores letter case. A
    // negative result from aendern counts as a failed query.
    if (v.aendern(QStringLiteral("UPDATE verteilerprio SET automatisch = ?, beschreibung = ? WHERE BINARY verteilerprio = BINARY ?"),
                  {Automatischcheck->isChecked(), Edit2->text(), name}) < 0)
      Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
    // The window shows the list as it stored it.
    if (const std::optional<TDatensatz> z = listenzeile(v, name, false))
      m_geladen = *z;
    return;
  }
  if (!Meldungen::frage(QStringLiteral("Es wird eine neue Verteilerliste mit den gewählten Attributen angelegt.\rWirklich neu anlegen?"), this))
    return;
  // A new list always gets its condition built from the criteria, replacing whatever was typed in
  // Edit1.
  Verteilerbedingungbilden();
  if (!bedingungPruefen())
    return;
  if (!Verteilerspeichern(name, Edit1->text(), &grund)) {
    Meldungen::fehler(grund, this);
    return;
  }
  if (v.aendern(QStringLiteral("INSERT INTO verteilerprio (verteilerprio, automatisch, beschreibung) VALUES (?, ?, ?)"),
                {name, Automatischcheck->isChecked(), Edit2->text()}) < 0) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
    return;
  }
  // Only the new name is appended and selected; the rest of the combo's items are left as they
  // are.
  ComboBox1->addItem(name);
  ComboBox1->setCurrentText(name);
}

void TVerteilerlistengenerator::loeschen() {
  TDatenbank *d = Datenbank();
  const QString name = ComboBox1->currentText();
  if (!d || name.isEmpty() || !recht(this))
    return;
  const std::optional<TDatensatz> z = listenzeile(d->Connection, name, false);
  if (z) {
    // The list as the window loaded it; one named without loading as it is found now.
    const QString standfeld = Zeilenstandfeld(QStringLiteral("verteilerprio"));
    const int liste = z->alsInt(QStringLiteral("zaehler"));
    // The stored state is used only when m_geladen is the same row (same zaehler) as the one found
    // by name now.
    const QVariant stand = m_geladen.alsInt(QStringLiteral("zaehler")) == liste ? m_geladen.wert(standfeld) : z->wert(standfeld);
    const TLoeschergebnis e = Zeilenloeschen(d->Connection, {QStringLiteral("verteilerprio"), {TGezeigteZeile{liste, stand, name}}});
    // If the result report fails or nothing was deleted, the combo and Edit1 are left alone.
    if (!Loeschergebnismelden(e, {QStringLiteral("Verteilerliste"), QStringLiteral("Verteilerlisten")}, 1, this) || e.geloescht.isEmpty())
      return;
    // Qt::MatchFixedString compares without regard to case, consistent with how the row was looked
    // up.
    const int i = ComboBox1->findText(name, Qt::MatchFixedString);
    if (i >= 0)
      ComboBox1->removeItem(i);
    Edit1->clear();
  }
  // Delete, Rename and Save are disabled afterwards, including when no row existed. Typing in the
  // combo or Edit1 re-enables Save.
  Loeschenbutton->setEnabled(false);
  Umbenennenbutton->setEnabled(false);
  Speichernbutton->setEnabled(false);
}

void TVerteilerlistengenerator::umbenennen() {
  TDatenbank *d = Datenbank();
  const QString name = ComboBox1->currentText();
  if (!d || name.isEmpty() || !recht(this))
    return;
  const std::optional<TDatensatz> z = listenzeile(d->Connection, name, false);
  if (!z)
    return;
  // The stored spelling of the name, not the typed one, is used as the old key, so the file entry
  // and the row are renamed under the name they really have.
  const QString alt = z->alsText(QStringLiteral("verteilerprio"));
  Tumbenennen dialog(this);
  dialog.Label3->setText(alt);
  dialog.Edit2->setText(alt);
  Fensterausfuehren(dialog);
  const QString neu = dialog.Edit2->text();
  // Cancel, an empty name or an unchanged name does nothing. The comparison is case-sensitive, so
  // a rename that changes only letter case goes ahead.
  if (dialog.abbruch || neu.isEmpty() || neu == alt)
    return;
  QString grund;
  if (!Verteilernamepruefen(neu, &grund)) {
    Meldungen::hinweis(grund, this);
    return;
  }
  // The file entry is moved first. The row, addressed by zaehler, is renamed only once that has
  // succeeded.
  if (!Verteilerumbenennen(alt, neu, &grund)) {
    Meldungen::fehler(grund, this);
    return;
  }
  if (d->Connection.aendern(QStringLiteral("UPDATE verteilerprio SET verteilerprio = ? WHERE zaehler = ?"),
                            {neu, z->alsInt(QStringLiteral("zaehler"))}) < 0) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
    return;
  }
  ComboBox1->setCurrentText(neu);
}

// The checks run in this order: name, condition, automatic flag, write right. An automatic list
// returns without a message, because its addresses are evaluated live and never linked. Addresses
// are selected from the current Edit1 text, not from the stored condition.
void TVerteilerlistengenerator::Verteileranwenden() {
  TDatenbank *d = Datenbank();
  const QString name = ComboBox1->currentText();
  if (!d)
    return;
  if (name.isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Bitte geben Sie einen eindeutigen Verteilerlistennamen ein."), this);
    return;
  }
  if (Edit1->text().isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Es wurden keine Kriterien ausgewählt."), this);
    return;
  }
  if (Automatischcheck->isChecked() || !recht(this))
    return;
  QList<int> adressen;
  QString grund;
  TSanduhr sanduhr;
  const bool ok = Verteileradressenermitteln(d->Connection, Edit1->text(), adressen, &grund);
  // Ended before any message box opens, including the error message below.
  sanduhr.ende();
  if (!ok) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage() + (grund.isEmpty() ? QString() : QStringLiteral("\r") + grund), this);
    return;
  }
  // For example, 42 matching addresses and the list "Presse" give "42 Datensätze sind betroffen…".
  // Declining leaves the existing links untouched.
  if (!Meldungen::frage(QStringLiteral("%1 Datensätze sind betroffen.\rSoll die Verteilerliste %2 für diese Datensätze wirklich aktiviert werden?")
                            .arg(adressen.size())
                            .arg(name),
                        this))
    return;
  // An exact-case lookup here, so the links go only to the row named exactly as typed. If no such
  // row exists, the method returns silently.
  const std::optional<TDatensatz> z = listenzeile(d->Connection, name, true);
  if (!z)
    return;
  QString meldung;
  if (!Verteilerverknuepfen(d->Connection, z->alsInt(QStringLiteral("zaehler")), adressen, &meldung))
    Meldungen::fehler(meldung, this);
}
