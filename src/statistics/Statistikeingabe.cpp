/*
 * Enters and lists visitor counts (statistikeingaben) for a period, filtered by ticked origins and
 * by one count point when that filter is on. An entry page beside the grid edits the date, time,
 * count, count point and origin of the selected row. m_gelesen holds that row as it was read;
 * seiteneintrag compares the page with it, and speichern writes only the changed fields while the
 * stored row still matches. Before any reload, row change, close, add or delete, eintragSichern
 * stores the page; if that fails, the list goes back to the old row. For the base location, the
 * free functions derive a count row at "QHV: Außengelände", linked both ways through
 * automberechnetvon and automberechnetfuer.
 */
#include "Statistikeingabe.h"
#include "core/Eintragschreiben.h"
#include "core/Zeilenstand.h"
#include "core/Zeilenloeschen.h"

#include "addresses/Adressroutinen.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/mschecklistboxen.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeitraumfelder.h"
#include "platform/Umbruchcheckbox.h"
#include "platform/Fensterabbau.h"
#include "platform/Fokus.h"
#include "platform/Meldungen.h"
#include "platform/Nachschlagebox.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Zahlfeld.h"
#include "platform/Datumseingabe.h"
#include "platform/Eingabetaste.h"
#include "platform/Tastatur.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Singular and plural nouns that Loeschergebnismelden uses for count entries.
const TZeilenart kZaehleintraege{QStringLiteral("Eintrag"), QStringLiteral("Einträge")};

// Name of the count point that receives derived outdoor counts.
const QString kAussen = QStringLiteral("QHV: Außengelände");

// A derived count names its entry; -1 once that entry was deleted, and it stays derived.
bool Abgeleitet(const TDatensatz &eintrag) { return eintrag.alsInt(QStringLiteral("automberechnetvon")) != 0; }

// Key of the first count point with that name, by lowest key; callers treat 0 or less as "no such
// point".
int Aussenpunkt(TVerbindung &v) {
  return v.einzelwert(QStringLiteral("SELECT zaehler FROM besucherzaehlpunkte WHERE name = ? ORDER BY zaehler LIMIT 1"), {kAussen})
      .toInt();
}
}  // namespace

int Aussengelaendebesucher(int anzahl, double prozentsatz) {
  // In thousandths of a percent, so that 12.5 % of 250 is exactly 31.25 and cut to 31.
  const qint64 promille = std::llround(prozentsatz * 1000.0);
  // Example: 250 visitors at 12.5 % gives promille 12500; 250 * 12500 / 100000 = 31 by integer
  // division, so the result is 281.
  return int(anzahl + (qint64(anzahl) * promille) / 100000);
}

bool Aussengelaendeberechnen(TVerbindung &v, int eintrag, QString *meldung) {
  const QList<TDatensatz> zeilen = v.zeilen(
      QStringLiteral("SELECT s.*, p.name AS punktname FROM statistikeingaben s "
                     "LEFT OUTER JOIN besucherzaehlpunkte p ON p.zaehler = s.besucherzaehlpunkt WHERE s.zaehler = ?"),
      {eintrag});
  // A missing entry, no date, a count point outside the base location or a missing percentage is
  // not an error: true, with nothing written.
  if (zeilen.isEmpty())
    return true;
  const TDatensatz &e = zeilen.first();
  const QDateTime datum = e.alsDatumZeit(QStringLiteral("datum"));
  if (!datum.isValid())
    return true;
  // The configured base location applies only from the cutover date in the code; before it, or
  // when none is configured, Brennholm is used.
  QString basis = Konfig.StatieingabeGrundlageStandort.trimmed();
  if (basis.isEmpty() || datum.date() < QDate(2013, 10, 1))
    basis = QStringLiteral("Brennholm");
  // The base name must appear somewhere in the count point's name; both sides are uppercased, so
  // case does not matter.
  if (!e.alsText(QStringLiteral("punktname")).toUpper().contains(basis.toUpper()))
    return true;
  const QVariant prozent =
      v.einzelwert(QStringLiteral("SELECT prozentsatz FROM besucherprozentsaetze WHERE monat = ? AND jahr = ? ORDER BY zaehler LIMIT 1"),
                   {datum.date().month(), datum.date().year()});
  // A percentage of zero or NULL returns before any write, so an existing derived row keeps its
  // old count.
  if (prozent.isNull() || prozent.toDouble() == 0.0)
    return true;
  const int wert = Aussengelaendebesucher(e.alsInt(QStringLiteral("besucheranzahl")), prozent.toDouble());

  TTransaktion t(v);
  const int fuer = e.alsInt(QStringLiteral("automberechnetfuer"));
  // A linked derived row that still exists only gets the new count; its origin, category and date
  // stay. If it was deleted, a new one is inserted below.
  if (fuer > 0 && v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM statistikeingaben WHERE zaehler = ?"), {fuer}).toInt() > 0) {
    v.aendern(QStringLiteral("UPDATE statistikeingaben SET besucheranzahl = ? WHERE zaehler = ?"), {wert, fuer});
    return t.bestaetigen();
  }
  const int punkt = Aussenpunkt(v);
  // Without an outdoor count point there is nothing to derive.
  if (punkt <= 0)
    return t.bestaetigen();
  // Origin and category are copied from the entry, which keeps naming them when they are
  // deleted: one gone already is left out. The entry and what the row names are read with a
  // lock, so that one deleted at another workstation meanwhile gets none.
  TDatensatz kopie;
  for (const QString &spalte : {QStringLiteral("herkunft"), QStringLiteral("besucherkategorie")})
    kopie.setzen(spalte, e.wert(spalte));
  if (!Verwaisteverweiseleeren(v, QStringLiteral("statistikeingaben"), kopie))
    return false;
  // A non-empty text names a referenced row that is missing; it goes to meldung and the derivation
  // fails.
  const QString fehlt = Verweisesichern(v, QStringLiteral("statistikeingaben"),
                                        {{QStringLiteral("automberechnetvon"), eintrag},
                                         {QStringLiteral("herkunft"), kopie.wert(QStringLiteral("herkunft"))},
                                         {QStringLiteral("besucherzaehlpunkt"), punkt},
                                         {QStringLiteral("besucherkategorie"), kopie.wert(QStringLiteral("besucherkategorie"))}});
  if (meldung)
    *meldung = fehlt;
  if (!fehlt.isEmpty())
    return false;
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("INSERT INTO statistikeingaben (besucheranzahl, herkunft, angelegtvon, angelegtam, "
                                      "besucherzaehlpunkt, besucherkategorie, datum, automberechnetvon) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {wert, kopie.wert(QStringLiteral("herkunft")), Konfig.vollstaendigerbenutzername.left(100), Uhr::jetzt(), punkt,
                     kopie.wert(QStringLiteral("besucherkategorie")), datum, eintrag}))
    return false;
  // The new row's key becomes the entry's automberechnetfuer, so the next call updates that row
  // instead of inserting another.
  const int neu = q.lastInsertId().toInt();
  v.aendern(QStringLiteral("UPDATE statistikeingaben SET automberechnetfuer = ? WHERE zaehler = ?"), {neu, eintrag});
  return t.bestaetigen();
}

bool Aussengelaendeneuberechnen(TVerbindung &v, const QList<TGezeigteZeile> &eintraege, TLoeschergebnis *ergebnis) {
  const int punkt = Aussenpunkt(v);
  // Without an outdoor point nothing is deleted or derived.
  if (punkt <= 0)
    return true;
  TTransaktion t(v);
  QList<int> bleibende;
  TLoeschauftrag weg{QStringLiteral("statistikeingaben"), {}};
  for (const TGezeigteZeile &e : eintraege) {
    // Each shown entry is sorted by its current count point: rows at the outdoor point are the
    // derived ones to delete, and all others are sources to derive again.
    const QVariant p = v.einzelwert(QStringLiteral("SELECT besucherzaehlpunkt FROM statistikeingaben WHERE zaehler = ?"), {e.schluessel});
    // The derived rows as the list shows them go; the entries they came from forget them.
    if (p.toInt() == punkt)
      weg.zeilen << e;
    else
      bleibende << e.schluessel;
  }
  // When the deletion fails, false comes back before bestaetigen, and ergebnis is left untouched.
  const TLoeschergebnis e = Zeilenloeschen(v, weg);
  if (!e.ok)
    return false;
  if (ergebnis)
    *ergebnis = e;
  // The sources still name their deleted rows in automberechnetfuer. The COUNT check in
  // Aussengelaendeberechnen finds none and inserts fresh ones. The first failing source stops the
  // loop, and what was done is still confirmed.
  for (int b : std::as_const(bleibende))
    if (!Aussengelaendeberechnen(v, b))
      break;
  return t.bestaetigen();
}

// Label for delete messages, as "dd.MM.yyyy hh:mm: <count> Besucher"; an invalid date leaves the
// part before the colon empty.
QString Eintragbezeichnung(const TDatensatz &eintrag) {
  const QDateTime datum = eintrag.alsDatumZeit(QStringLiteral("datum"));
  return QStringLiteral("%1: %2 Besucher").arg(datum.isValid() ? datum.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString(),
                                              eintrag.alsText(QStringLiteral("besucheranzahl")));
}

// --- Window -----------------------------------------------------------------------------------

TStatistikeingabe::TStatistikeingabe(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Statistikeingabe"), QStringLiteral("Statistikeingabe")) {
  Modulwort = QStringLiteral("bildung");
  Eingabetasteeinrichten(this, true);
  TDatenbank *d = Datenbank();

  const TZeitraumfelder zr = zeitraumgruppe();
  Zeitraum = zr.box;
  Zeitraum->setObjectName(QStringLiteral("Zeitraum"));
  Dateedit1 = zr.von;
  Dateedit1->setObjectName(QStringLiteral("Dateedit1"));
  Dateedit2 = zr.bis;
  Dateedit2->setObjectName(QStringLiteral("Dateedit2"));

  TRibbonGruppe *filter = startseite()->gruppe(QStringLiteral("weitere Filter"));
  QVBoxLayout *sp = filter->spalte();
  Checkbox1 = new QCheckBox(QStringLiteral("Besucherzählpunkt:"));
  Checkbox1->setObjectName(QStringLiteral("Checkbox1"));
  ZaehlpunktBox = new QComboBox;
  ZaehlpunktBox->setObjectName(QStringLiteral("ZaehlpunktBox"));
  ZaehlpunktBox->setEnabled(false);
  ZaehlpunktBox->setMinimumWidth(160);
  sp->addWidget(Checkbox1);
  sp->addWidget(ZaehlpunktBox);
  checkbox3 = new TUmbruchcheckbox(QStringLiteral("Beim Ändern eines Datumeintrages auch alle anderen mit dem selben Datum ändern."));
  checkbox3->setObjectName(QStringLiteral("checkbox3"));

  TRibbonGruppe *eingaben = startseite()->gruppe(QStringLiteral("Eingaben"));
  AdvToolBarButton3 = eingaben->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileDialogNewFolder, {}, QStringLiteral("AdvToolBarButton3"));
  AdvToolBarButton4 = eingaben->knopf(QStringLiteral("gewählten Tag löschen"), QStyle::SP_TrashIcon, {}, QStringLiteral("AdvToolBarButton4"));
  AdvGlowButton1 = eingaben->knopf(QStringLiteral("nur diesen Datensatz löschen"), QStyle::SP_DialogDiscardButton, {},
                                   QStringLiteral("AdvGlowButton1"));
  AdvToolBarButton1 = eingaben->knopf(QStringLiteral("Excel"), QStyle::SP_DialogSaveButton, {}, QStringLiteral("AdvToolBarButton1"));
  AdvToolBarButton2 = eingaben->knopf(QStringLiteral("aktualisieren"), QStyle::SP_BrowserReload, {}, QStringLiteral("AdvToolBarButton2"));
  druckenseite();
  AdvGlowButton12 = ribbon()->seite(QStringLiteral("Administration"))
                        ->gruppe(QStringLiteral("Berechnungen"))
                        ->knopf(QStringLiteral("QHV: Außengelände neu berechnen"), QStyle::SP_BrowserReload, {},
                                QStringLiteral("AdvGlowButton12"));

  auto *oben = new QHBoxLayout;
  auto *herkunft = new QGroupBox(QStringLiteral("Herkunft"));
  auto *hl = new QVBoxLayout(herkunft);
  Herkunftchecklistbox = new QListWidget;
  Herkunftchecklistbox->setObjectName(QStringLiteral("Herkunftchecklistbox"));
  hl->addWidget(Herkunftchecklistbox);
  herkunft->setMaximumWidth(220);

  Grid = new TTMSDBFalkonGrid;
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->automatischeSpalten = false;
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Gitterfuehrtfelder(Grid);
  Grid->spalteAnhaengen(QStringLiteral("Datum"), QStringLiteral("Datum"), 140);
  Grid->spalteAnhaengen(QStringLiteral("Besucheranzahl"), QStringLiteral("Besucheranzahl"), 100);
  Grid->spalteAnhaengen(QStringLiteral("Name"), QStringLiteral("Besucherzählpunkt"), 180);
  Grid->spalteAnhaengen(QStringLiteral("Name_1"), QStringLiteral("Besucherkategorie"), 130);
  Grid->spalteAnhaengen(QStringLiteral("Herkunft_1"), QStringLiteral("Herkunft"), 120);
  Grid->spalteAnhaengen(QStringLiteral("Angelegtam"), QStringLiteral("Angelegt am"), 140);
  Grid->spalteAnhaengen(QStringLiteral("Angelegtvon"), QStringLiteral("Angelegt von"), 140);
  Grid->PrintSettings.TitleLines = QStringList{windowTitle()};

  auto *seiten = new QTabWidget;
  auto *eingabe = new QWidget;
  auto *seite = new QVBoxLayout(eingabe);
  auto *form = new QFormLayout;
  seite->addLayout(form);
  Dateedit3 = new TDatumseingabe;
  Dateedit3->setObjectName(QStringLiteral("Dateedit3"));
  Dateedit3->setCalendarPopup(true);
  Dateedit3->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  zeitbox = new QComboBox;
  zeitbox->setObjectName(QStringLiteral("zeitbox"));
  zeitbox->setEditable(true);
  DBBesucherzahledit = new TGanzzahlfeld;
  DBBesucherzahledit->setObjectName(QStringLiteral("DBBesucherzahledit"));
  DBBesucherzahledit->setRange(0, 9999999);
  DBLookupComboBox1 = new QComboBox;
  DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
  DBLookupComboBox3 = new QComboBox;
  DBLookupComboBox3->setObjectName(QStringLiteral("DBLookupComboBox3"));
  Label1 = new QLabel(QStringLiteral("Dieser Wert wurde automatisch berechnet."));
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setVisible(false);
  form->addRow(QStringLiteral("Datum:"), Dateedit3);
  form->addRow(QStringLiteral("Uhrzeit:"), zeitbox);
  form->addRow(QStringLiteral("Besucheranzahl:"), DBBesucherzahledit);
  form->addRow(QStringLiteral("Zählpunkt:"), DBLookupComboBox1);
  form->addRow(QStringLiteral("Herkunft:"), DBLookupComboBox3);
  form->addRow(Label1);
  // The option belongs to the date change on this page; its long text wraps in the narrow
  // column (below the form, whose rows keep one line).
  seite->addWidget(checkbox3);
  seite->addStretch(1);
  seiten->addTab(eingabe, QStringLiteral("Dateneingabe"));
  seiten->setMaximumWidth(340);

  oben->addWidget(herkunft);
  oben->addWidget(Grid, 1);
  oben->addWidget(seiten);
  zentrallayout()->addLayout(oben, 1);
  Anzahlpanel = panelHinzufuegen(QStringLiteral("# 0"), 60, QStringLiteral("Anzahlpanel"));
  Summenpanel = panelHinzufuegen(QStringLiteral("Besucher: 0"), 100, QStringLiteral("Summenpanel"));

  if (d) {
    for (TTabelle *t : {&d->Statistikeingaben, &d->Besucherzaehlpunkte, &d->Herkunft})
      if (!t->offen())
        t->oeffnen();
    // The helper fills the origin list; its SQL fragment narrows each query in
    // Statistikeingabenladen.
    Herkunftchecklisthelper = std::make_unique<Tmschecklistbox>(*Herkunftchecklistbox, d->Herkunft, &d->Herkunftzuordnung,
                                                                QStringLiteral("Herkunft"), QStringLiteral("Benutzer"),
                                                                QStringLiteral("Herkunft"), true);
    // Zaehlpuktelist holds the keys in the order of ZaehlpunktBox (by key), so a box index maps to
    // its key. The lookup box carries each key as item data and is then sorted by name.
    for (const TDatensatz &p : d->Besucherzaehlpunkte.auswaehlen({}, {QStringLiteral("zaehler")})) {
      ZaehlpunktBox->addItem(p.alsText(QStringLiteral("name")));
      Zaehlpuktelist << QString::number(p.alsInt(QStringLiteral("zaehler")));
      DBLookupComboBox1->addItem(p.alsText(QStringLiteral("name")), p.alsInt(QStringLiteral("zaehler")));
    }
    DBLookupComboBox1->model()->sort(0);
    // An empty first item with key 0 stands for "no count point"; seiteneintrag writes it as NULL.
    DBLookupComboBox1->insertItem(0, QString(), 0);
    for (const TDatensatz &h : d->Herkunft.auswaehlen({}, {QStringLiteral("herkunft")}))
      DBLookupComboBox3->addItem(h.alsText(QStringLiteral("herkunft")), h.alsInt(QStringLiteral("zaehler")));
    DBLookupComboBox3->insertItem(0, QString(), 0);
    Grid->setDatenquelle(&d->SQLStatistikeingaben);
  }
  // No count point is chosen at first, so the filter stays off until the user picks one.
  ZaehlpunktBox->setCurrentIndex(-1);
  datensatzposition = [this] { return qMakePair(Grid->aktuelleZeile() + 1, Grid->zeilenanzahl()); };

  connect(Zeitraum, &QComboBox::currentIndexChanged, this, &TStatistikeingabe::Zeitraumanwenden);
  // A date the user typed (once typing ends) or picked reloads; the period box sets both dates
  // without their signals and loads once.
  for (QDateEdit *e : {Dateedit1, Dateedit2})
    connect(e, &QDateEdit::dateChanged, this, &TStatistikeingabe::Statistikeingabenladen);
  connect(Herkunftchecklistbox, &QListWidget::itemChanged, this, &TStatistikeingabe::Statistikeingabenladen);
  connect(Checkbox1, &QCheckBox::toggled, this, [this](bool an) {
    ZaehlpunktBox->setEnabled(an);
    Statistikeingabenladen();
  });
  connect(ZaehlpunktBox, &QComboBox::activated, this, &TStatistikeingabe::Statistikeingabenladen);
  connect(AdvToolBarButton3, &QToolButton::clicked, this, &TStatistikeingabe::hinzufuegen);
  connect(AdvToolBarButton4, &QToolButton::clicked, this, &TStatistikeingabe::Tagloeschen);
  connect(AdvGlowButton1, &QToolButton::clicked, this, &TStatistikeingabe::Datensatzloeschen);
  connect(AdvToolBarButton1, &QToolButton::clicked, Grid, &TTMSDBFalkonGrid::savetoXLSWITHDialog);
  connect(AdvToolBarButton2, &QToolButton::clicked, this, [this] {
    if (speichern())
      Statistikeingabenladen();
  });
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Grid->drucken(false, false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  connect(AdvGlowButton12, &QToolButton::clicked, this, &TStatistikeingabe::Aussengelaendeneuberechnen);
  connect(Grid, &TTMSDBFalkonGrid::neuGeladen, this, &TStatistikeingabe::zeileGewaehlt);
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TStatistikeingabe::zeileGewaehlt);
  connect(DBBesucherzahledit, &QSpinBox::editingFinished, this, [this] {
    // Ignored while eintragAnzeigen fills the page, or when no row is selected.
    if (m_fuellen || gewaehlterEintrag() <= 0)
      return;
    const int e = gewaehlterEintrag();
    if (speichern()) {
      // The first reload skips the visitor sum. After finden(e) on the list query, the second
      // reload computes it.
      berechnen = false;
      Statistikeingabenladen();
      berechnen = true;
      if (TDatenbank *db = Datenbank())
        db->SQLStatistikeingaben.finden(e);
      Statistikeingabenladen();
    }
  });
  for (QComboBox *b : {DBLookupComboBox1, DBLookupComboBox3})
    connect(b, &QComboBox::activated, this, [this] {
      // Picking a count point or origin stores the page at once and reloads the list.
      if (!m_fuellen && speichern())
        Statistikeingabenladen();
    });
  // The entry's date as the user typed or picked it; the entry shown is set without the signal.
  connect(Dateedit3, &QDateEdit::dateChanged, this, &TStatistikeingabe::Datumaendern);
  connect(zeitbox, &QComboBox::activated, this, &TStatistikeingabe::Zeitaendern);

  resize(1150, 640);
  Zeitraumlistefuellen(Zeitraum);
  {
    // Set without the signal, so Zeitraumanwenden below loads exactly once.
    QSignalBlocker sperre(Zeitraum);
    Zeitraum->setCurrentIndex(ZeitraumAktuellerMonat);
  }
  Zeitraumanwenden();
}

TStatistikeingabe::~TStatistikeingabe() { Handlerloesen(*this); }

void TStatistikeingabe::Zeitraumanwenden() {
  Zeitraumfelderanwenden(Zeitraum, Dateedit1, Dateedit2);
  Statistikeingabenladen();
}

void TStatistikeingabe::Statistikeingabenladen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  // What the page holds is stored before the list is read again; entries that stay unstored
  // keep the list as it is.
  if (!eintragSichern())
    return;
  // The entry page is disabled while the list has no row: a reload after a field was left
  // leaves the focus where Tab sent it.
  const TFokushalter fokus(this);
  TStatistikfilter f;
  if (Herkunftchecklisthelper)
    f.herkunftsql = Herkunftchecklisthelper->getsqlstring();
  f.beginn = Dateedit1->date();
  f.ende = Dateedit2->date();
  // The count point filters only while its box is ticked and an item is chosen; the index maps to
  // the key through Zaehlpuktelist.
  if (Checkbox1->isChecked() && ZaehlpunktBox->currentIndex() >= 0)
    f.Besucherzaehlpunkt = Zaehlpuktelist.value(ZaehlpunktBox->currentIndex()).toInt();
  // Remembered so that Tagloeschen deletes only at the count point this list was read for.
  m_gelesenerPunkt = f.Besucherzaehlpunkt;
  f.sortierung = sortierung;
  f.aufsteigend = asc;
  Grid->BeginUpdate();
  // The error shows the query's own text when it has one, otherwise the general message.
  if (!d->SQLStatistikeingabenausfuehren(f))
    Meldungen::fehler(d->SQLStatistikeingaben.letzterFehler().isEmpty() ? QStringLiteral("Fehlerhafte SQL-Abfrage.")
                                                                        : d->SQLStatistikeingaben.letzterFehler(),
                      this);
  if (Grid->datenquelle() != &d->SQLStatistikeingaben)
    Grid->setDatenquelle(&d->SQLStatistikeingaben);
  Grid->EndUpdate();
  Besuchersumme = 0;
  const int n = d->SQLStatistikeingaben.anzahl();
  // With berechnen false the sum stays 0 in the panel until the next reload.
  if (berechnen)
    for (int i = 0; i < n; ++i)
      Besuchersumme += d->SQLStatistikeingaben.wert(i, QStringLiteral("besucheranzahl")).toInt();
  Summenpanel->setText(QStringLiteral("Besucher: ") + QString::number(Besuchersumme));
  Anzahlpanel->setText(QStringLiteral("# ") + QString::number(n));
  // Reads the current row into the page again, which replaces m_gelesen with the freshly read row.
  zeileGewaehlt();
}

TGezeigteZeile TStatistikeingabe::gezeigterEintrag(int zeile) const {
  TDatenbank *d = Datenbank();
  // A row outside the query's range gives an empty value.
  if (!d || zeile < 0 || zeile >= d->SQLStatistikeingaben.anzahl())
    return {};
  const TGemeinsameAbfrage &q = d->SQLStatistikeingaben;
  return {q.wert(zeile, QStringLiteral("zaehler")).toInt(), q.wert(zeile, Zeilenstandfeld(QStringLiteral("statistikeingaben"))),
          Eintragbezeichnung(q.TAbfragemodell::datensatz(zeile))};
}

QList<TGezeigteZeile> TStatistikeingabe::gezeigteEintraege() const {
  TDatenbank *d = Datenbank();
  QList<TGezeigteZeile> zeilen;
  for (int i = 0; d && i < d->SQLStatistikeingaben.anzahl(); ++i)
    zeilen << gezeigterEintrag(i);
  return zeilen;
}

int TStatistikeingabe::gewaehlterEintrag() const {
  TDatenbank *d = Datenbank();
  // 0 when no row is current or the query is closed; callers treat 0 or less as "nothing
  // selected".
  if (!d || !d->SQLStatistikeingaben.offen())
    return 0;
  const int z = Grid->aktuelleZeile();
  return z < 0 ? 0 : d->SQLStatistikeingaben.wert(z, QStringLiteral("zaehler")).toInt();
}

void TStatistikeingabe::zeileGewaehlt() {
  // m_halten is set while a failed save waits to move the list back, so the row changes that this
  // move causes are ignored.
  if (m_halten)
    return;
  // Taken before the save, because after a successful save the page no longer differs from the
  // row.
  const bool offen = eingabenOffen();
  if (!eintragSichern()) {
    // The entries stay with their row: the list goes back to it once the click or key that
    // moved it is done (else the list would mark the other row).
    m_halten = true;
    QTimer::singleShot(0, this, [this] {
      const int e = m_gelesen.alsInt(QStringLiteral("zaehler"));
      // The row is found again by its key.
      for (int i = 0; i < Grid->zeilenanzahl(); ++i)
        if (Grid->wert(i, QStringLiteral("zaehler")).toInt() == e)
          Grid->setAktuelleZeile(i);
      m_halten = false;
    });
    return;
  }
  zeileLesen();
  // The list and its sum show what was stored, once the list has finished moving.
  if (offen)
    QTimer::singleShot(0, this, &TStatistikeingabe::Statistikeingabenladen);
}

void TStatistikeingabe::zeileLesen() {
  TDatenbank *d = Datenbank();
  const int z = Grid->aktuelleZeile();
  // The row counts only when its index lies within the query's rows.
  const bool zeile = d && z >= 0 && d->SQLStatistikeingaben.offen() && z < d->SQLStatistikeingaben.anzahl();
  // Cleared first, so a missing row leaves the page empty and disabled.
  m_gelesen = TDatensatz();
  if (zeile) {
    // The row as read now is what the entry page shows and what a save compares with.
    if (const auto r = d->Statistikeingaben.finden(d->SQLStatistikeingaben.wert(z, QStringLiteral("zaehler"))))
      m_gelesen = *r;
  }
  eintragAnzeigen(m_gelesen, zeile);
}

void TStatistikeingabe::eintragAnzeigen(const TDatensatz &eintrag, bool zeile) {
  // m_fuellen tells the field handlers that the values come from here and not from the user, so
  // they neither save nor reload.
  m_fuellen = true;
  bool abgeleitet = false;
  if (!eintrag.leer()) {
    const QDateTime datum = eintrag.alsDatumZeit(QStringLiteral("datum"));
    {
      const QSignalBlocker sperre(Dateedit3);
      // Without the signal, so Datumaendern does not move the entry.
      Dateedit3->setDate(datum.date());
    }
    Uhrzeitlistefuellen(zeitbox, false, datum);
    // m_zeit is the date and time the page stands for; seiteneintrag compares it with the date of
    // the read row.
    m_zeit = datum;
    DBBesucherzahledit->setValue(eintrag.alsInt(QStringLiteral("besucheranzahl")));
    // A count point or origin missing from its list is shown as it is and kept.
    for (auto [box, spalte] : {std::pair{DBLookupComboBox1, QStringLiteral("besucherzaehlpunkt")}, std::pair{DBLookupComboBox3, QStringLiteral("herkunft")}}) {
      const int k = eintrag.alsSchluessel(spalte);
      // A key of 0 or less shows as no value.
      Nachschlagebox::wertSetzen(box, k > 0 ? QVariant(k) : QVariant());
    }
    abgeleitet = Abgeleitet(eintrag);
  }
  m_fuellen = false;
  // The fields follow zeile, not whether the record held values.
  for (QWidget *w : std::initializer_list<QWidget *>{Dateedit3, zeitbox, DBBesucherzahledit, DBLookupComboBox1, DBLookupComboBox3,
                                                    AdvToolBarButton4, AdvGlowButton1, AdvToolBarButton1})
    w->setEnabled(zeile);
  // Derived rows follow their entry; they are not edited by hand.
  DBBesucherzahledit->setEnabled(zeile && !abgeleitet);
  DBLookupComboBox1->setEnabled(zeile && !abgeleitet);
  Label1->setVisible(abgeleitet);
  statusAktualisieren();
}

TDatensatz TStatistikeingabe::seiteneintrag() const {
  // Only what the user changed on the page differs from the row as read.
  TDatensatz neu = m_gelesen;
  // A key changes only when the box differs from the read value; 0 is written as NULL.
  const auto schluesselSetzen = [&neu, this](const QString &spalte, const QComboBox *box) {
    const int w = Nachschlagebox::wert(box).toInt();
    if (w != m_gelesen.alsSchluessel(spalte))
      neu.setzen(spalte, w > 0 ? QVariant(w) : QVariant());
  };
  // Count and count point of a derived row are never taken from the page.
  if (!Abgeleitet(m_gelesen)) {
    if (DBBesucherzahledit->value() != m_gelesen.alsInt(QStringLiteral("besucheranzahl")))
      neu.setzen(QStringLiteral("besucheranzahl"), DBBesucherzahledit->value());
    schluesselSetzen(QStringLiteral("besucherzaehlpunkt"), DBLookupComboBox1);
  }
  schluesselSetzen(QStringLiteral("herkunft"), DBLookupComboBox3);
  if (m_zeit != m_gelesen.alsDatumZeit(QStringLiteral("datum")))
    neu.setzen(QStringLiteral("datum"), m_zeit);
  return neu;
}

bool TStatistikeingabe::eingabenOffen() const {
  // Open when a row was read and either a field differs or the time box was edited but its time
  // not yet taken.
  return !m_gelesen.leer() && (Eingabenoffen(seiteneintrag(), m_gelesen) || !Uhrzeitunveraendert(zeitbox));
}

bool TStatistikeingabe::zeitNehmen() {
  // The box stands for the page's time while it shows it; the day moves with the row itself.
  if (m_gelesen.leer() || Uhrzeitunveraendert(zeitbox))
    return true;
  // nullopt fails the step, and with it eintragSichern and speichern, so the page keeps what was
  // typed.
  const std::optional<QDateTime> t = Uhrzeituebernehmen(zeitbox, Dateedit3->date());
  if (!t)
    return false;
  m_zeit = *t;
  return true;
}

// False only when the time cannot be taken, or when a save failed while edits remain; a failed
// save with nothing open still passes.
bool TStatistikeingabe::eintragSichern() { return zeitNehmen() && (speichern() || !eingabenOffen()); }

void TStatistikeingabe::geloeschtenVergessen() {
  TDatenbank *d = Datenbank();
  if (!d || m_gelesen.leer())
    return;
  // m_gelesen is dropped only when the row is truly gone, not when the lookup itself failed; the
  // reload's save then has nothing to write.
  if (!d->Statistikeingaben.finden(m_gelesen.wert(QStringLiteral("zaehler"))) && d->Statistikeingaben.letzterFehler().isEmpty())
    m_gelesen = TDatensatz();
}

void TStatistikeingabe::done(int ergebnis) {
  // The close goes ahead only when schliessenErlaubt returns true; it is given eintragSichern to
  // store the page.
  if (!Meldungen::schliessenErlaubt(this, [this] { return eintragSichern(); }))
    return;
  TListenfenster::done(ergebnis);
}

bool TStatistikeingabe::speichern() {
  TDatenbank *d = Datenbank();
  // The page belongs to the row it was read from, wherever the list stands now.
  const int e = m_gelesen.alsInt(QStringLiteral("zaehler"));
  // With no row read there is nothing to save, and that counts as success.
  if (!d || e <= 0 || m_gelesen.leer())
    return true;
  if (!zeitNehmen())
    return false;
  // The snapshot is the row the page shows: only what the user changed there is written, and
  // only while the row still holds what was read.
  const TDatensatz vorher = m_gelesen;
  TDatensatz neu = seiteneintrag();
  // Without any difference no transaction is opened.
  if (neu.unterschiede(vorher).isEmpty())
    return true;
  TTransaktion t(d->Connection);
  bool ok = d->Statistikeingaben.aendern(neu, &vorher);
  // The derived outdoor count follows the entry in the same transaction.
  QString fehlt;
  // Only when the origin shown is QHV; the text is uppercased before the comparison.
  if (ok && DBLookupComboBox3->currentText().toUpper() == QLatin1String("QHV"))
    ok = Aussengelaendeberechnen(d->Connection, e, &fehlt);
  // bestaetigen runs first, so the transaction ends either way; the save counts only when both
  // steps succeeded.
  ok = t.bestaetigen() && ok;
  if (ok) {
    // The saved values become the new base for the next comparison.
    m_gelesen = neu;
    return true;
  }
  if (d->Statistikeingaben.letztesErgebnis() == TSchreibergebnis::Konflikt) {
    // Another workstation changed the entry: its values show beside the user's other entries.
    TDatensatz gelesen = vorher;
    // Once resolved, the stored row becomes the base and the page shows neu, which still differs,
    // so the next save writes it. False keeps the list on this row.
    if (Konfliktaufloesen(d->Statistikeingaben, neu, gelesen, nullptr, this)) {
      m_gelesen = gelesen;
      eintragAnzeigen(neu, true);
      return false;
    }
  } else if (!fehlt.isEmpty()) {
    Meldungen::fehler(fehlt, this);
  } else {
    Meldungen::fehler(d->Statistikeingaben.letztesErgebnis() == TSchreibergebnis::Ok ? QStringLiteral("Fehlerhafte SQL-Abfrage.")
                                                                                     : d->Statistikeingaben.meldung(),
                      this);
  }
  // The page shows what is stored now; while the server is gone it keeps what was typed.
  if (!d->Statistikeingaben.eingabenBehalten())
    zeileLesen();
  return false;
}

void TStatistikeingabe::hinzufuegen() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Konfig.Benutzerstatistikeingabeoeffnen || Konfig.superuser, this))
    return;
  if (!eintragSichern())
    return;
  const QDateTime jetzt = Uhr::jetzt();
  // Today must lie from 00:00 of von up to, but not including, 00:00 of the day after bis; the new
  // rows are dated today and would fall outside the list.
  if (jetzt < Wandzeit(Dateedit1->date(), QTime(0, 0)) || jetzt >= Wandzeit(Dateedit2->date().addDays(1), QTime(0, 0))) {
    Meldungen::hinweis(QStringLiteral("Der angezeigte Zeitraum (Filter) liegt nicht im Bereich des heutigen Tages (") +
                           jetzt.date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(").\nBitte verändern Sie den Zeitraum."),
                       this);
    return;
  }
  QString o;
  // The last ticked origin wins; with none ticked, o stays empty.
  for (int i = 0; i < Herkunftchecklistbox->count(); ++i)
    if (Herkunftchecklistbox->item(i)->checkState() == Qt::Checked)
      o = Herkunftchecklistbox->item(i)->text();
  const auto punktVon = [this](const QString &name) {
    for (int i = 0; i < ZaehlpunktBox->count(); ++i)
      if (ZaehlpunktBox->itemText(i) == name)
        return Zaehlpuktelist.value(i).toInt();
    return 0;
  };
  // QHV and RWP get a default count point by its name; a count point chosen in the enabled filter
  // takes precedence.
  int punkt = 0;
  if (o == QLatin1String("QHV"))
    punkt = punktVon(QStringLiteral("QHV: Kapelle"));
  else if (o == QLatin1String("RWP"))
    punkt = punktVon(QStringLiteral("RWP: Einzelbesucher"));
  if (ZaehlpunktBox->isEnabled() && ZaehlpunktBox->currentIndex() >= 0)
    punkt = Zaehlpuktelist.value(ZaehlpunktBox->currentIndex()).toInt();
  const int herkunft = Herkunftnummerermitteln(o);
  // One row at 9:00, and for QHV a second one at 14:00.
  QList<QTime> zeiten{QTime(9, 0)};
  if (o == QLatin1String("QHV"))
    zeiten << QTime(14, 0);
  int erste = 0;
  {
    TTransaktion t(d->Connection);
    for (const QTime &z : zeiten) {
      TDatensatz r = d->Statistikeingaben.neuerDatensatz();
      r.setzen(QStringLiteral("angelegtam"), jetzt);
      r.setzen(QStringLiteral("herkunft"), herkunft);
      r.setzen(QStringLiteral("angelegtvon"), Konfig.vollstaendigerbenutzername);
      if (punkt > 0)
        r.setzen(QStringLiteral("besucherzaehlpunkt"), punkt);
      r.setzen(QStringLiteral("datum"), Wandzeit(Uhr::heute(), z));
      const QVariant k = d->Statistikeingaben.einfuegen(r);
      // erste keeps the key of the first inserted row.
      if (!erste && k.isValid())
        erste = k.toInt();
    }
    if (!t.bestaetigen()) {
      // A counting point or origin another workstation deleted meanwhile is named.
      Meldungen::fehler(d->Statistikeingaben.verweisFehlt() ? d->Statistikeingaben.meldung() : QStringLiteral("Fehlerhafte SQL-Abfrage."),
                        this);
      // 0 leaves nothing to select after the reload.
      erste = 0;
    }
  }
  Statistikeingabenladen();
  for (int i = 0; erste > 0 && i < Grid->zeilenanzahl(); ++i)
    if (Grid->wert(i, QStringLiteral("zaehler")).toInt() == erste)
      Grid->setAktuelleZeile(i);
  zeileGewaehlt();
  // What is typed next goes into the new entry.
  if (erste > 0 && gewaehlterEintrag() == erste && Dateedit3->isEnabled())
    Dateedit3->setFocus(Qt::TabFocusReason);
}

void TStatistikeingabe::Datensatzloeschen() {
  TDatenbank *d = Datenbank();
  const int e = gewaehlterEintrag();
  if (!d || e <= 0 || !Schreibrechtpruefen(Konfig.Benutzerstatistikeingabeoeffnen || Konfig.superuser, this))
    return;
  if (!Meldungen::frage(QStringLiteral("Sollen der gewählte Datensatz wirklich gelöscht werden?"), this))
    return;
  // Only the entry as the list shows it.
  const TLoeschergebnis r = Zeilenloeschen(d->Connection, {QStringLiteral("statistikeingaben"), {gezeigterEintrag(Grid->aktuelleZeile())}});
  // Forgets the page's row if it was the one deleted, so the reload does not save into it.
  geloeschtenVergessen();
  Statistikeingabenladen();
  Loeschergebnismelden(r, kZaehleintraege, 1, this);
}

void TStatistikeingabe::Tagloeschen() {
  TDatenbank *d = Datenbank();
  const int e = gewaehlterEintrag();
  if (!d || e <= 0 || !Schreibrechtpruefen(Konfig.Benutzerstatistikeingabeoeffnen || Konfig.superuser, this))
    return;
  // Date and origin are read from the table, not from the list.
  const auto zeile = d->Statistikeingaben.finden(e);
  if (!zeile)
    return;
  const QDate tag = zeile->alsDatumZeit(QStringLiteral("datum")).date();
  if (!Meldungen::frage(QStringLiteral("Sollen die Datensätze vom ") + tag.toString(QStringLiteral("dd.MM.yyyy")) +
                            QStringLiteral(" wirklich gelöscht werden?"),
                        this))
    return;
  const QVariant h = zeile->wert(QStringLiteral("herkunft"));
  // The entries of the day and origin as the list shows them; one entered or changed meanwhile
  // at another workstation stays, and the user is told.
  TBedingung tagundherkunft(QStringLiteral("datum >= ? AND datum < ? AND herkunft <=> ?"),
                            {Wandzeit(tag, QTime(0, 0)), Wandzeit(tag.addDays(1), QTime(0, 0)), h});
  // The list read only its count point: the day's counts at the others were never shown.
  if (m_gelesenerPunkt > 0)
    tagundherkunft = tagundherkunft.und(TBedingung(QStringLiteral("besucherzaehlpunkt = ?"), {m_gelesenerPunkt}));
  TLoeschauftrag a{QStringLiteral("statistikeingaben"), {}};
  a.bereich = tagundherkunft;
  QSet<int> amTag;
  // The keys that now match the day; only list rows among them are deleted, each with the state it
  // was shown with.
  for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT zaehler FROM statistikeingaben") + tagundherkunft.where(),
                                                  tagundherkunft.werte()))
    amTag.insert(z.alsInt(QStringLiteral("zaehler")));
  for (int i = 0; i < Grid->zeilenanzahl(); ++i)
    if (amTag.contains(d->SQLStatistikeingaben.wert(i, QStringLiteral("zaehler")).toInt()))
      a.zeilen << gezeigterEintrag(i);
  const TLoeschergebnis r = Zeilenloeschen(d->Connection, a);
  geloeschtenVergessen();
  Statistikeingabenladen();
  Loeschergebnismelden(r, kZaehleintraege, int(a.zeilen.size()), this, [](const TDatensatz &z) { return Eintragbezeichnung(z); });
  if (Grid->zeilenanzahl() > 0)
    Grid->setAktuelleZeile(0);
}

void TStatistikeingabe::Datumaendern(const QDate &datum) {
  TDatenbank *d = Datenbank();
  const int e = gewaehlterEintrag();
  // Pending page edits are stored first; an invalid date or no selected row does nothing.
  if (!d || e <= 0 || !datum.isValid() || !eintragSichern())
    return;
  // A date outside the shown period is refused, because the entry would leave the list.
  if (datum < Dateedit1->date() || datum > Dateedit2->date()) {
    Meldungen::hinweis(QStringLiteral("Das angegebene Datum (") + datum.toString(QStringLiteral("dd.MM.yyyy")) +
                           QStringLiteral(") liegt nicht innerhalb des angezeigten Zeitraumes (Filter).\nBitte verändern Sie das Datum."),
                       this);
    return;
  }
  const auto zeile = d->Statistikeingaben.finden(e);
  if (!zeile)
    return;
  const QDateTime alt = zeile->alsDatumZeit(QStringLiteral("datum"));
  // Whole days: moving an entry from day 3 to day 5 gives tage = 2, and its time of day stays.
  const int tage = int(alt.date().daysTo(datum));
  TTransaktion t(d->Connection);
  // Every row keeps its own time of day.
  d->Connection.aendern(QStringLiteral("UPDATE statistikeingaben SET datum = datum + INTERVAL ? DAY WHERE zaehler = ?"), {tage, e});
  // With the option on, every other entry of the old day with the same origin moves by the same
  // number of days.
  if (checkbox3->isChecked())
    d->Connection.aendern(QStringLiteral("UPDATE statistikeingaben SET datum = datum + INTERVAL ? DAY "
                                         "WHERE zaehler <> ? AND datum >= ? AND datum < ? AND herkunft <=> ?"),
                          {tage, e, Wandzeit(alt.date(), QTime(0, 0)), Wandzeit(alt.date().addDays(1), QTime(0, 0)),
                           zeile->wert(QStringLiteral("herkunft"))});
  if (!t.bestaetigen())
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
  Statistikeingabenladen();
}

void TStatistikeingabe::Zeitaendern() {
  // The time is stored with the page, as the reload stores it first.
  if (!m_fuellen && gewaehlterEintrag() > 0)
    Statistikeingabenladen();
}

void TStatistikeingabe::Aussengelaendeneuberechnen() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Konfig.Benutzerstatistikeingabeoeffnen || Konfig.superuser, this) || !eintragSichern())
    return;
  const QList<TGezeigteZeile> eintraege = gezeigteEintraege();
  TLoeschergebnis e;
  // Preset, because the free function leaves the result untouched when there is no outdoor point;
  // the message then reports success.
  e.ok = true;
  const bool ok = ::Aussengelaendeneuberechnen(d->Connection, eintraege, &e);
  geloeschtenVergessen();
  Statistikeingabenladen();
  if (!ok)
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
  else
    Loeschergebnismelden(e, kZaehleintraege, int(eintraege.size()), this);
}
