/*
 * Lists the user-change history (table nutzerhistorie) of one record, or two, within a period, and
 * lets the user group it, filter it, chart it, delete entries or undo a recorded change. The
 * period box, the date edits, the grouping controls and the filter all lead into sqlausfuehren. It
 * builds a TNutzerhistorienfilter, switches the grid between the user's list columns and the three
 * grouped columns, runs the shared query SQLNutzerhistorie and then enables the buttons in
 * knoepfeAktualisieren. groupby, c, m_gesperrt and m_listenspalten are state that sqlausfuehren
 * sets and the action methods read. Each deletion hands Zeilenloeschen the key and the shown row
 * state of every entry. Undo runs as one transaction in Historierueckgaengig.
 */
#include "Nutzerhistorienliste.h"
#include "platform/Sanduhr.h"
#include "core/Zeilenstand.h"
#include "core/Zeilenloeschen.h"

#include "Chartdruck.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/suche.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/Feldtitel.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "core/Tools.h"
#include "core/Zeitraumfelder.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Fensterlauf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds a grid column from its field, header and width; every other member keeps its default.
TDBSpalte spalteMit(const QString &feld, const QString &kopf, int breite) {
  TDBSpalte s;
  s.FieldName = feld;
  s.Header = kopf;
  s.Width = breite;
  return s;
}

// The old value of a history row as the column takes it: history texts write dates as
// "dd.mm.yyyy" (with the time when it is not midnight), numbers with a decimal comma, yes/no as
// 1 and 0 and NULL as nothing.
QVariant spaltenwert(const QString &typ, const QString &text) {
  const QString t = typ.toLower();
  // Empty text becomes NULL for every type, so an old value the history wrote as nothing is
  // restored as NULL and not as an empty string.
  if (text.isEmpty())
    return QVariant();
  if (t == QLatin1String("date")) {
    // Only the first ten characters are parsed, so a trailing time is ignored; a text that is not
    // a valid dd.MM.yyyy gives NULL.
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? QVariant(d) : QVariant();
  }
  if (t == QLatin1String("datetime") || t == QLatin1String("timestamp")) {
    // The full date-and-time format is tried first; a text holding only the date fails it and is
    // read again from its first ten characters at 00:00.
    QDateTime d = Wandzeit(QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    if (!d.isValid())
      d = Wandzeit(QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
    return d.isValid() ? QVariant(d) : QVariant();
  }
  // Any type name containing "int" (tinyint, bigint and the like) is read as a whole number; text
  // that does not parse becomes NULL rather than 0.
  if (t.contains(QLatin1String("int"))) {
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
  }
  if (t == QLatin1String("decimal") || t == QLatin1String("double") || t == QLatin1String("float")) {
    QString z = text;
    // Dots are removed as thousands separators before the decimal comma becomes a point, so
    // "1.234,5" turns into "1234.5" and parses as 1234.5.
    z.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = z.toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
  }
  // Every other type (text, varchar, enum and so on) gets the history text unchanged.
  return text;
}

// Singular and plural nouns that Loeschergebnismelden uses for history entries.
const TZeilenart kHistorieneintraege{QStringLiteral("Eintrag"), QStringLiteral("Einträge")};

}  // namespace

std::optional<QList<TGezeigteZeile>> Historieneintraegelesen(TVerbindung &v) {
  QSqlQuery q = v.neueAbfrage();
  // Each row carries its key and the value Zeilenstandausdruck yields for the table. That pair is
  // what a deletion order lists for each entry.
  if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler, ") + Zeilenstandausdruck(QStringLiteral("nutzerhistorie")) +
                           QStringLiteral(" FROM nutzerhistorie ORDER BY zaehler")))
    return std::nullopt;
  QList<TGezeigteZeile> zeilen;
  while (q.next())
    zeilen << TGezeigteZeile{q.value(0).toInt(), q.value(1), {}};
  return zeilen;
}

bool Historierueckgaengig(TVerbindung &v, int eintrag, const QVariant &stand, QString *meldung) {
  // Stores the reason when the caller asked for one and returns false, so each failing step below
  // ends in a single return.
  const auto fehler = [meldung](const QString &m) {
    if (meldung)
      *meldung = m;
    return false;
  };
  // Cleared first, so a false return without a reason leaves meldung empty; rueckgaengig shows
  // nothing in that case.
  if (meldung)
    meldung->clear();
  const QList<TDatensatz> zeilen = v.zeilen(QStringLiteral("SELECT * FROM nutzerhistorie WHERE zaehler = ?"), {eintrag});
  // The entry is already gone: false with no reason.
  if (zeilen.isEmpty())
    return false;
  const TDatensatz &h = zeilen.first();
  const QString tabelle = h.alsText(QStringLiteral("tabellenname")).toLower();
  const QString feld = h.alsText(QStringLiteral("feldname"));
  // The table name is compared in lower case; entries of any other table, or without a field name,
  // return false silently.
  if (tabelle != QLatin1String("gruppen") || feld.isEmpty())
    return false;
  TTabelle gruppen(v, QStringLiteral("gruppen"));
  if (!gruppen.oeffnen())
    return fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."));
  // The field name is taken only when it is a column of the table.
  QString spalte;
  // The comparison ignores case; the table's own spelling is kept for the type lookup, the update
  // and the new history row.
  for (const QString &s : gruppen.spalten())
    if (s.compare(feld, Qt::CaseInsensitive) == 0)
      spalte = s;
  // The key column of gruppen is never written back, even when a history entry names it.
  if (spalte.isEmpty() || spalte.compare(gruppen.schluessel(), Qt::CaseInsensitive) == 0)
    return false;
  // The column's DATA_TYPE from information_schema decides how spaltenwert turns the old text into
  // a value.
  const QString typ = v.einzelwert(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                                  "AND TABLE_NAME = 'gruppen' AND COLUMN_NAME = ?"),
                                   {spalte})
                          .toString();
  // datensatzzaehler holds the key of the gruppen row that was changed.
  const int adresse = h.alsInt(QStringLiteral("datensatzzaehler"));
  const QString alterWert = h.alsText(QStringLiteral("feldwert"));
  const QString neuerWert = h.alsText(QStringLiteral("neuerfeldwert"));
  // Entries written while the history held at most 255 characters may end there: such a value
  // is not written back as if it were the whole one.
  const auto vielleichtGekuerzt = [&](const QString &wert) {
    // Example: a 255-character value in a column wider than 255 characters, or one whose width
    // breite gives as negative, counts as possibly cut; in a column of width 255 it counts as
    // whole.
    return (wert.size() == 254 || wert.size() == 255) && (gruppen.breite(spalte) < 0 || gruppen.breite(spalte) > 255);
  };
  if (vielleichtGekuerzt(alterWert) || vielleichtGekuerzt(neuerWert))
    return fehler(QStringLiteral("Der Wert ist in der Historie nur gekürzt erhalten.\rDie Änderung kann nicht rückgängig gemacht werden."));
  // Everything from the row lock to the deletion of the entry belongs to this transaction; each
  // early return below happens before bestaetigen.
  TTransaktion t(v);
  QSqlQuery q = v.neueAbfrage();
  // FOR UPDATE keeps the row locked until the transaction ends, so no other workstation changes it
  // between the comparison below and the write.
  if (!t.ok() || !v.ausfuehren(q, QStringLiteral("SELECT * FROM gruppen WHERE zaehler = ? FOR UPDATE"), {adresse}))
    return fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."));
  if (!q.next())
    return false;  // the address is gone: the entry stays
  const TDatensatz vorher = datensatzAusAbfrage(q, QStringLiteral("gruppen"));
  // Only while the field still holds what the entry changed it to (NULL and empty alike, as the
  // history writes both as nothing): a later change is never overwritten.
  const QString jetzt = TTablehistory::Feldtext(vorher.wert(spalte));
  if (jetzt != neuerWert)
    return fehler(TTabelle::meldungKonflikt());
  TDatensatz neu = vorher;
  // Only the one field is replaced. Passing vorher makes aendern write only while the row still
  // matches what was read.
  neu.setzen(spalte, spaltenwert(typ, alterWert));
  if (!gruppen.aendern(neu, &vorher))
    return fehler(gruppen.meldung());
  // The undo is recorded as its own history row, with the current value as old and the restored
  // one as new. Then the undone entry is deleted by its shown state. Any failure before
  // bestaetigen returns the general SQL message.
  if (!Nutzerhistorieschreiben(v, QStringLiteral("Änderung rückgängig gemacht"), adresse, QStringLiteral("gruppen"), spalte, jetzt,
                               alterWert) ||
      !Zeilenloeschen(v, {QStringLiteral("nutzerhistorie"), {TGezeigteZeile{eintrag, stand, {}}}}).ok || !t.bestaetigen())
    return fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."));
  return true;
}

TNutzerhistorienliste::TNutzerhistorienliste(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Nutzerhistorienliste"), QStringLiteral("Historie")) {
  schliessenVerwirft();
  Modulwort = QStringLiteral("bildung");
  const TZeitraumfelder z = zeitraumgruppe();
  Zeitraumbox = z.box;
  Vonedit = z.von;
  Bisedit = z.bis;

  TRibbonGruppe *gruppe = startseite()->gruppe(QStringLiteral("Gruppierung"));
  QVBoxLayout *sp = gruppe->spalte();
  Gruppierungcheck = new QCheckBox(QStringLiteral("Gruppierung:"));
  Gruppierungcheck->setObjectName(QStringLiteral("Gruppierungcheck"));
  Gruppierungbox = new QComboBox;
  Gruppierungbox->setObjectName(QStringLiteral("Gruppierungbox"));
  Gruppierungbox->setEnabled(false);
  Gruppierungbox->setMinimumWidth(140);
  sp->addWidget(Gruppierungcheck);
  sp->addWidget(Gruppierungbox);
  Grafikknopf = gruppe->knopf(QStringLiteral("Grafik"), QStyle::SP_FileDialogContentsView, {}, QStringLiteral("Grafikknopf"));

  TRibbonGruppe *filter = startseite()->gruppe(QStringLiteral("Filter"));
  Filterknopf = filter->knopf(QStringLiteral("filtern"), QStyle::SP_FileDialogContentsView, {}, QStringLiteral("Filterknopf"));
  Filterdeaktivieren = new QCheckBox(QStringLiteral("Filter deaktivieren"));
  Filterdeaktivieren->setObjectName(QStringLiteral("Filterdeaktivieren"));
  Filterdeaktivieren->setEnabled(false);
  filter->spalte()->addWidget(Filterdeaktivieren);

  TRibbonGruppe *bearbeiten = startseite()->gruppe(QStringLiteral("Bearbeiten"));
  Loeschenknopf = bearbeiten->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, {}, QStringLiteral("Loeschenknopf"));
  Rueckgaengigknopf = bearbeiten->knopf(QStringLiteral("rückgängig"), QStyle::SP_ArrowBack, QStringLiteral("Datensatzänderung wieder herstellen"),
                                        QStringLiteral("Rueckgaengigknopf"));
  Excelknopf = bearbeiten->knopf(QStringLiteral("Excel"), QStyle::SP_DialogSaveButton, {}, QStringLiteral("Excelknopf"));
  druckenseite();
  ansichtseite(false);
  TRibbonGruppe *admin = ribbon()->seite(QStringLiteral("Administration"))->gruppe(QStringLiteral("Löschen"));
  Angezeigteloeschenknopf =
      admin->knopf(QStringLiteral("angezeigte löschen"), QStyle::SP_TrashIcon, {}, QStringLiteral("Angezeigteloeschenknopf"));
  Alleloeschenknopf = admin->knopf(QStringLiteral("ALLE löschen"), QStyle::SP_TrashIcon, {}, QStringLiteral("Alleloeschenknopf"));

  Grid = new TTMSDBFalkonGrid(zentralbereich());
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->automatischeSpalten = false;
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->PrintSettings.TitleLines = QStringList{windowTitle()};
  zentrallayout()->addWidget(Grid);
  // The status position is the 1-based current row and the row count.
  datensatzposition = [this] { return qMakePair(Grid->aktuelleZeile() + 1, Grid->zeilenanzahl()); };
  Filterpanel = panelHinzufuegen(QStringLiteral("Filter inaktiv"), 90, QStringLiteral("Filterpanel"));
  // The ungrouped layout to start with; m_listenspalten keeps it so that sqlausfuehren can put it
  // back once grouping ends.
  m_listenspalten = {spalteMit(QStringLiteral("datum"), QStringLiteral("Datum"), 130),
                     spalteMit(QStringLiteral("nutzer"), QStringLiteral("Nutzer"), 100),
                     spalteMit(QStringLiteral("vorgang"), QStringLiteral("Vorgang"), 140),
                     spalteMit(QStringLiteral("datensatzzaehler"), QStringLiteral("Nr"), 60),
                     spalteMit(QStringLiteral("tabellenname"), QStringLiteral("Tabellenname"), 110),
                     spalteMit(QStringLiteral("pcname"), QStringLiteral("PCName"), 100),
                     spalteMit(QStringLiteral("feldname"), QStringLiteral("Feld"), 120),
                     spalteMit(QStringLiteral("feldwert"), QStringLiteral("alt"), 160),
                     spalteMit(QStringLiteral("neuerfeldwert"), QStringLiteral("neu"), 160)};
  Grid->spaltenSetzen(m_listenspalten);
  // The changed field by its German caption ("strassedienst" → "Straße dienstl.").
  Grid->textErmitteln = [this](int, int spalte, const QVariant &wert) {
    const QString feld = Grid->spalte(spalte).FieldName;
    const bool feldspalte = feld == QLatin1String("feldname") ||
                            (feld == QLatin1String("gruppierung") && groupby.compare(QLatin1String("feldname"), Qt::CaseInsensitive) == 0);
    return feldspalte && !wert.isNull() ? Feldtitel(wert.toString()) : QString();
  };

  // Grouping by the history's own columns.
  QStringList felder;
  // Columns whose names contain "aehler" (zaehler, datensatzzaehler) are left out of the grouping
  // choices.
  if (TDatenbank *d = Datenbank()) {
    if (!d->Nutzerhistorie.offen())
      d->Nutzerhistorie.oeffnen();
    for (const QString &s : d->Nutzerhistorie.spalten())
      if (!s.contains(QLatin1String("aehler")))
        felder << s;
  }
  felder.sort(Qt::CaseInsensitive);
  Gruppierungbox->addItems(felder);
  // No item is chosen at first, so sqlausfuehren groups nothing until the user picks one, even
  // with the box ticked.
  Gruppierungbox->setCurrentIndex(-1);

  connect(Zeitraumbox, &QComboBox::currentIndexChanged, this, &TNutzerhistorienliste::Zeitraumanwenden);
  // A date the user typed (once typing ends) or picked re-queries; the period box sets both
  // dates without their signals and queries once.
  for (QDateEdit *e : {Vonedit, Bisedit})
    connect(e, &QDateEdit::dateChanged, this, [this] { sqlausfuehren(Vonedit->date(), Bisedit->date()); });
  // Unticking also resets the sort to Datum; the query runs again either way.
  connect(Gruppierungcheck, &QCheckBox::toggled, this, [this](bool an) {
    Gruppierungbox->setEnabled(an);
    if (!an)
      sortierung = QStringLiteral("Datum");
    sqlausfuehren(Vonedit->date(), Bisedit->date());
  });
  connect(Gruppierungbox, &QComboBox::activated, this, [this] { sqlausfuehren(Vonedit->date(), Bisedit->date()); });
  connect(Loeschenknopf, &QToolButton::clicked, this, &TNutzerhistorienliste::loeschen);
  connect(Angezeigteloeschenknopf, &QToolButton::clicked, this, &TNutzerhistorienliste::angezeigteloeschen);
  connect(Alleloeschenknopf, &QToolButton::clicked, this, &TNutzerhistorienliste::alleloeschen);
  connect(Rueckgaengigknopf, &QToolButton::clicked, this, &TNutzerhistorienliste::rueckgaengig);
  connect(Grafikknopf, &QToolButton::clicked, this, &TNutzerhistorienliste::Grafik);
  connect(Excelknopf, &QToolButton::clicked, Grid, &TTMSDBFalkonGrid::savetoXLSWITHDialog);
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Grid->drucken(false, false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  connect(Grid, &TTMSDBFalkonGrid::neuGeladen, this, &TNutzerhistorienliste::knoepfeAktualisieren);
  connect(Filterknopf, &QToolButton::clicked, this, &TNutzerhistorienliste::filtern);
  connect(Filterdeaktivieren, &QCheckBox::clicked, this, &TNutzerhistorienliste::filterAus);
  connect(Anpassenknopf, &QToolButton::clicked, this, &TNutzerhistorienliste::anpassen);
  connect(Aktualisierenknopf, &QToolButton::clicked, this, [this] { sqlausfuehren(Vonedit->date(), Bisedit->date()); });

  resize(1100, 600);
  Zeitraumlistefuellen(Zeitraumbox);
  // Tabelle is still empty here, so sqlausfuehren returns at once. The period only fills the date
  // edits, and the first real query comes from the caller after it sets the record.
  Zeitraumanwenden();
}

void TNutzerhistorienliste::showEvent(QShowEvent *ereignis) {
  // Without a period the period tools have nothing to do.
  Zeitraumbox->parentWidget()->setVisible(!keinDatum);
  TListenfenster::showEvent(ereignis);
}

void TNutzerhistorienliste::Zeitraumanwenden() {
  Zeitraumfelderanwenden(Zeitraumbox, Vonedit, Bisedit);
  sqlausfuehren(Vonedit->date(), Bisedit->date());
}

void TNutzerhistorienliste::sqlausfuehren(const QDate &von, const QDate &bis) {
  TDatenbank *d = Datenbank();
  // Without a table name there is nothing to query.
  if (Tabelle.isEmpty() || !d)
    return;
  TNutzerhistorienfilter f;
  if (keinDatum) {
    // Without a period limit the range runs from 1900 to tomorrow.
    f.von = QDate(1900, 1, 1);
    f.bis = Uhr::heute().addDays(1);
  } else {
    f.von = von.addDays(-1);
    f.bis = bis.addDays(1);
  }
  // Grouping needs both a ticked box and a chosen item; otherwise groupby is empty and the list
  // shows single entries.
  groupby = Gruppierungcheck->isChecked() && Gruppierungbox->currentIndex() >= 0 ? Gruppierungbox->currentText() : QString();
  f.Tabelle = Tabelle;
  f.Datensatz = Datensatz.toInt();
  f.tabelle2 = Tabelle2;
  f.Datensatz2 = Datensatz2.toInt();
  f.sortierung = sortierung;
  f.groupby = groupby;
  // c is the row count of the last ungrouped result and is never below 1.
  f.c = std::max(1, c);
  f.sqlfilter = Datensatzfilter;
  // The grid is in the grouped layout when it has exactly three columns and the first is c.
  const bool warGruppiert = Grid->spalten().size() == 3 && Grid->spalten().constFirst().FieldName == QLatin1String("c");
  if (!groupby.isEmpty()) {
    // The list's own columns (as the column chooser left them) come back when grouping ends.
    if (!warGruppiert)
      m_listenspalten = Grid->spalten();
    const QList<TDBSpalte> spalten{spalteMit(QStringLiteral("c"), QStringLiteral("Anzahl"), 100),
                                   spalteMit(QStringLiteral("p"), QStringLiteral("%"), 100),
                                   spalteMit(QStringLiteral("gruppierung"), Feldtitel(groupby), 200)};
    Grid->spaltenSetzen(spalten);
  } else if (warGruppiert) {
    Grid->spaltenSetzen(m_listenspalten);
  }
  // The grid takes the rows as they are read: the first read shows the first row.
  if (Grid->datenquelle() != &d->SQLNutzerhistorie)
    Grid->setDatenquelle(&d->SQLNutzerhistorie);
  // A failed query is reported, but the row count, c and the buttons are still updated from what
  // the query now holds.
  if (!d->SQLNutzerhistorieausfuehren(f))
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
  const int anzahl = d->SQLNutzerhistorie.anzahl();
  // Only an ungrouped result updates c, so a grouped query keeps the count of the last plain list.
  if (groupby.isEmpty())
    c = std::max(1, anzahl);
  // Nothing ever clears m_gesperrt: one empty or grouped result keeps those buttons off for the
  // rest of the window's life.
  if (anzahl == 0 || !groupby.isEmpty())
    m_gesperrt = true;
  knoepfeAktualisieren();
}

void TNutzerhistorienliste::knoepfeAktualisieren() {
  const bool zeilen = Grid->zeilenanzahl() > 0;
  const bool gruppiert = !groupby.isEmpty();
  // Deleting needs superuser rights. Undo does not, because rueckgaengig checks its own right
  // (group editing or superuser).
  Loeschenknopf->setEnabled(zeilen && !gruppiert && Konfig.superuser);
  Angezeigteloeschenknopf->setEnabled(zeilen && !gruppiert && !m_gesperrt && Konfig.superuser);
  Alleloeschenknopf->setEnabled(!m_gesperrt && Konfig.superuser);
  Rueckgaengigknopf->setEnabled(zeilen && !gruppiert && !m_gesperrt);
  Excelknopf->setEnabled(zeilen && !m_gesperrt);
  // A chart only makes sense over grouped counts.
  Grafikknopf->setEnabled(Gruppierungcheck->isChecked() && gruppiert);
  statusAktualisieren();
}

void TNutzerhistorienliste::loeschen() {
  TDatenbank *d = Datenbank();
  if (!d || Grid->zeilenanzahl() == 0 || !groupby.isEmpty())
    return;
  // The history is the record of who changed what: only a superuser removes it.
  if (!Schreibrechtpruefen(Konfig.superuser, this))
    return;
  // A key of 0 or less means there is no usable current row.
  const int eintrag = Grid->aktuellerWert(QStringLiteral("zaehler")).toInt();
  if (eintrag <= 0 || !Meldungen::frage(QStringLiteral("Eintrag wirklich löschen ?"), this))
    return;
  // Only the entry as the list shows it.
  const TLoeschergebnis e = Zeilenloeschen(
      d->Connection, {QStringLiteral("nutzerhistorie"), {TGezeigteZeile{eintrag, Grid->aktuellerWert(Zeilenstandfeld(QStringLiteral("nutzerhistorie"))), {}}}});
  // The list is queried again before the message, so it already shows the result of the deletion.
  sqlausfuehren(Vonedit->date(), Bisedit->date());
  Loeschergebnismelden(e, kHistorieneintraege, 1, this);
}

void TNutzerhistorienliste::angezeigteloeschen() {
  TDatenbank *d = Datenbank();
  if (!d || !groupby.isEmpty() || !Schreibrechtpruefen(Konfig.superuser, this))
    return;
  if (!Meldungen::frage(QStringLiteral("alle angezeigten Datensätze wirklich löschen ?"), this))
    return;
  // Every entry as the list shows it.
  TLoeschauftrag a{QStringLiteral("nutzerhistorie"), {}};
  const QString standfeld = Zeilenstandfeld(QStringLiteral("nutzerhistorie"));
  // Every grid row goes into the order with its key and the state it was shown with.
  for (int i = 0; i < Grid->zeilenanzahl(); ++i)
    a.zeilen << TGezeigteZeile{Grid->wert(i, QStringLiteral("zaehler")).toInt(), Grid->wert(i, standfeld), {}};
  // The hourglass covers only the deletion; ende stops it before the list is queried again.
  TSanduhr sanduhr;
  const TLoeschergebnis e = Zeilenloeschen(d->Connection, a);
  sanduhr.ende();
  sqlausfuehren(Vonedit->date(), Bisedit->date());
  Loeschergebnismelden(e, kHistorieneintraege, int(a.zeilen.size()), this);
}

void TNutzerhistorienliste::alleloeschen() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Konfig.superuser, this))
    return;
  if (!Meldungen::frage(QStringLiteral("ALLE Datensätze wirklich löschen ?"), this))
    return;
  // The second question: this removes the history of every record.
  if (!Meldungen::frage(QStringLiteral("Es werden alle Einträge der Historie gelöscht, auch die anderer Datensätze.\nWirklich fortfahren?"),
                        this))
    return;
  // Every entry there is as the answer was given: one written meanwhile at another workstation stays.
  TSanduhr sanduhr;
  // When the read fails, nothing is deleted and the message reports 0 requested entries.
  const std::optional<QList<TGezeigteZeile>> alle = Historieneintraegelesen(d->Connection);
  TLoeschergebnis e;
  if (alle)
    e = Zeilenloeschen(d->Connection, {QStringLiteral("nutzerhistorie"), *alle, false, TBedingung(QStringLiteral("1=1"))});
  sanduhr.ende();
  sqlausfuehren(Vonedit->date(), Bisedit->date());
  Loeschergebnismelden(e, kHistorieneintraege, alle ? int(alle->size()) : 0, this);
}

void TNutzerhistorienliste::rueckgaengig() {
  TDatenbank *d = Datenbank();
  if (!d || Grid->zeilenanzahl() == 0 || !groupby.isEmpty())
    return;
  // Only gruppen entries can be undone, so the right to write user groups is enough, as is
  // superuser.
  if (!Schreibrechtpruefen(Konfig.benutzergruppenverwschreiben || Konfig.superuser, this))
    return;
  QString meldung;
  // A false return with an empty meldung means there was nothing to undo, and no message is shown.
  if (!Historierueckgaengig(d->Connection, Grid->aktuellerWert(QStringLiteral("zaehler")).toInt(),
                           Grid->aktuellerWert(Zeilenstandfeld(QStringLiteral("nutzerhistorie"))), &meldung) &&
      !meldung.isEmpty())
    Meldungen::hinweis(meldung, this);
  // The list is queried again whether or not the undo worked, so a removed entry disappears.
  sqlausfuehren(Vonedit->date(), Bisedit->date());
}

void TNutzerhistorienliste::filtern() {
  TSuchen dialog(this);
  for (const auto &[name, art] : std::initializer_list<std::pair<const char *, TFeldart>>{
           {"datum", TFeldart::DatumZeit}, {"nutzer", TFeldart::Text}, {"vorgang", TFeldart::Text},
           {"datensatzzaehler", TFeldart::Zahl}, {"tabellenname", TFeldart::Text}, {"pcname", TFeldart::Text},
           {"feldname", TFeldart::Text}, {"feldwert", TFeldart::Text}, {"neuerfeldwert", TFeldart::Text}})
    dialog.Suchtabelle << TSuchfeld{QLatin1String(name), art, QStringLiteral("nutzerhistorie.") + QLatin1String(name)};
  dialog.nichtfiltern = true;
  Fensterausfuehren(dialog);
  // Cancelling, or an empty condition, keeps the current filter as it is.
  if (dialog.abbruch || dialog.Filterstring.leer())
    return;
  Datensatzfilter = dialog.Filterstring;
  Filterdeaktivieren->setEnabled(true);
  // The ticked box shows that the filter is on; clicking it runs filterAus.
  Filterdeaktivieren->setChecked(true);
  Filterpanel->setText(QStringLiteral("Filter aktiv"));
  sqlausfuehren(Vonedit->date(), Bisedit->date());
}

void TNutzerhistorienliste::filterAus() {
  Datensatzfilter = TBedingung();
  Filterdeaktivieren->setChecked(false);
  Filterdeaktivieren->setEnabled(false);
  Filterpanel->setText(QStringLiteral("Filter inaktiv"));
  sqlausfuehren(Vonedit->date(), Bisedit->date());
}

void TNutzerhistorienliste::anpassen() {
  // The grouped view has only its three count columns; the chooser arranges the list's.
  if (!groupby.isEmpty())
    return;
  Grid->Spaltenwahl(this, sortierung, defaultabspeichern);
  // Stored so that this layout comes back when grouping ends.
  m_listenspalten = Grid->spalten();
}

void TNutzerhistorienliste::Grafik() {
  TDatenbank *d = Datenbank();
  if (!d || groupby.isEmpty())
    return;
  Tchartdruck chart(this);
  // One chart point per grouping value, with the count column c as its value; the chart reads the
  // same query the grid shows.
  chart.xvalue = QStringLiteral("Gruppierung");
  chart.yvalue = QStringLiteral("c");
  chart.titel = QStringLiteral("Gruppierung: ") + groupby;
  chart.dbsource = &d->SQLNutzerhistorie;
  chart.makechart();
  Fensterausfuehren(chart);
}

void Nutzerhistorieanzeigen(QWidget *eltern, const QString &tabelle, int datensatz, const QString &tabelle2, int datensatz2, bool keinDatum) {
  TNutzerhistorienliste fenster(eltern);
  fenster.Tabelle = Tabellennameermitteln(tabelle);
  fenster.Datensatz = QString::number(datensatz);
  // An empty second table stays empty, and a second record number of 0 or less becomes an empty
  // string.
  fenster.Tabelle2 = tabelle2.isEmpty() ? QString() : Tabellennameermitteln(tabelle2);
  fenster.Datensatz2 = datensatz2 > 0 ? QString::number(datensatz2) : QString();
  fenster.keinDatum = keinDatum;
  fenster.sqlausfuehren(Uhr::heute(), Uhr::heute());
  Fensterausfuehren(fenster, true);
}
