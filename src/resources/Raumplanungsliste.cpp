/*
 * Lists the room bookings between two dates in a grid, with a filter panel beside it. The
 * constructor builds the ribbon, the grid and the panel. It fills the organiser, room and on-site
 * contact combo boxes together with key lists that run parallel to them. Each read goes from
 * aktualisieren to Raumbelegungenanzeigen, which turns the panel's state into a
 * TRaumbelegungsfilter and runs the data module's shared sqlraumbelegungen query that the grid
 * shows. No read happens until sqlausfuehren is set, which in this file only
 * Raumplanungslisteanzeigen does. Editing and deleting work on the grid's current row, and the
 * bulk delete works on every listed row.
 */
#include "Raumplanungsliste.h"

#include "Raumbelegung.h"
#include "Raumroutinen.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/druckformulareunit.h"
#include "components/formsave.h"
#include "components/suche.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeilenstand.h"
#include "core/Zeitraumfelder.h"
#include "platform/Fensterabbau.h"
#include "platform/Meldungen.h"
#include "tours/Raumbelegungskopien.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"
#include "platform/Datumseingabe.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Asked in alleLoeschen once for each listed booking that carries a series key.
const QString kSerie = QStringLiteral("Für diese Raumbelegung wurde eine Serie angelegt.\rSoll die komplette Serie gelöscht werden?");

// A group box whose caption begins with seven blanks where its enable box sits.
QGroupBox *filtergruppe(const QString &titel, QCheckBox *&schalter, const QString &name) {
  // The seven blanks leave room in the caption for the enable box, which is a child of the group
  // placed at x 4 rather than a part of its layout.
  auto *g = new QGroupBox(QStringLiteral("       ") + titel);
  schalter = new QCheckBox(g);
  schalter->setObjectName(name);
  schalter->move(4, 0);
  return g;
}
}

TRaumplanungsliste::~TRaumplanungsliste() { Handlerloesen(*this); }

TRaumplanungsliste::TRaumplanungsliste(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Raumplanungsliste"), QStringLiteral("Raumplanungsliste")) {
  schliessenVerwirft();
  Modulwort = QStringLiteral("bildung");
  TSanduhr sanduhr;
  TDatenbank *d = Datenbank();

  Excelknopf = startseite()->gruppe(QStringLiteral("Export"))->knopf(QStringLiteral("Excel"), QStyle::SP_DialogSaveButton, QString(),
                                                                     QStringLiteral("Excelknopf"));
  TRibbonGruppe *rb = startseite()->gruppe(QStringLiteral("Raumbelegung"));
  Bearbeitenknopf = rb->knopf(QStringLiteral("bearbeiten"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Das gewählte Angebot bearbeiten."),
                              QStringLiteral("Bearbeitenknopf"));
  Loeschenknopf = rb->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, QStringLiteral("Das gewählte Angebot löschen."),
                            QStringLiteral("Loeschenknopf"));
  TRibbonGruppe *dl = druckenseite()->gruppe(QStringLiteral("Detailliste"));
  Detaildruckknopf = dl->knopf(QStringLiteral("&Drucken"), QStyle::SP_ComputerIcon, QString(), QStringLiteral("Detaildruckknopf"));
  Detailvorschauknopf = dl->knopf(QStringLiteral("&Seitenansicht"), QStyle::SP_FileDialogContentsView, QString(),
                                  QStringLiteral("Detailvorschauknopf"));
  ansichtseite(true);
  TRibbonGruppe *fg = ribbon()->seite(QStringLiteral("Filtern"))->gruppe(QStringLiteral("Filtern"));
  Filternknopf = fg->knopf(QStringLiteral("filtern"), QStyle::SP_FileDialogContentsView, QStringLiteral("Angebote filtern."),
                           QStringLiteral("Filternknopf"));
  Filterausknopf = fg->knopf(QStringLiteral("Filter deaktivieren"), QStyle::SP_DialogCancelButton, QString(),
                             QStringLiteral("Filterausknopf"));
  // The checked state shows whether a search filter is in force; filtern sets it and filterAus
  // clears it.
  Filterausknopf->setCheckable(true);
  Alleloeschenknopf = ribbon()->seite(QStringLiteral("Administration"))
                          ->gruppe(QStringLiteral("ALLE angezeigten Raumbelegungen"))
                          ->knopf(QStringLiteral("löschen (!)"), QStyle::SP_DialogDiscardButton, QString(), QStringLiteral("Alleloeschenknopf"));

  Grid = new TTMSDBFalkonGrid;
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->automatischeSpalten = false;
  Grid->eigeneSortierung = true;
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Each pair is a field name of the booking query and its column caption, all 100 wide; farbe and
  // bezeichnung get no caption.
  const QList<QPair<const char *, const char *>> spalten{
      {"raumnr", "Raumnr."},        {"von", "von"},
      {"bis", "bis"},               {"gruppenname", "Gruppenname"},
      {"bemerkungen", "Bemerkungen"}, {"anreise", "Anreise"},
      {"angelegtam", "angelegt am"}, {"letzteaenderung", "letzte Änderung"},
      {"artderveranstaltung", "Art der Veranstaltung"}, {"caterer", "Caterer"},
      {"zahlungsart", "Zahlungsart"}, {"guide", "Guide"},
      {"teilnehmerzahl", "#"},      {"farbe", ""},
      {"bezeichnung", ""},          {"nummer", "Nummer"},
      {"stockwerk", "Stockwerk"},   {"ansprechpartner", "Ansprechpartner"},
      {"preis", "Preis"},           {"herkunft", "Herkunft"},
      {"thema", "Thema"},           {"ansprechpartnervorort", "Ansprechpartner vor Ort"}};
  for (const auto &s : spalten)
    Grid->spalteAnhaengen(QLatin1String(s.first), QString::fromUtf8(s.second), 100);
  auto *gridbox = new QGroupBox(QStringLiteral("Rqaumbelegungen"));
  (new QVBoxLayout(gridbox))->addWidget(Grid);

  // Filter panel.
  auto *zeitraum = new QGroupBox(QStringLiteral("Zeitraum"));
  Zeitraum = new QComboBox;
  Zeitraum->setObjectName(QStringLiteral("Zeitraum"));
  Dateedit1 = new TDatumseingabe;
  Dateedit2 = new TDatumseingabe;
  Dateedit1->setObjectName(QStringLiteral("Dateedit1"));
  Dateedit2->setObjectName(QStringLiteral("Dateedit2"));
  for (QDateEdit *e : {Dateedit1, Dateedit2}) {
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
  }
  auto *zl = new QFormLayout(zeitraum);
  zl->addRow(Zeitraum);
  zl->addRow(QStringLiteral("von:"), Dateedit1);
  zl->addRow(QStringLiteral("bis:"), Dateedit2);
  QGroupBox *veranstalter = filtergruppe(QStringLiteral("Veranstalter"), gruppenenabled, QStringLiteral("gruppenenabled"));
  Gruppennamebox = new QComboBox;
  Gruppennamebox->setObjectName(QStringLiteral("Gruppennamebox"));
  Gruppennamebox->setEditable(true);
  Gruppennamebox->setInsertPolicy(QComboBox::NoInsert);
  Gruppenansprechpartnerlabel = new QLabel;
  Gruppentelefonlabel = new QLabel;
  auto *vl = new QFormLayout(veranstalter);
  vl->addRow(Gruppennamebox);
  vl->addRow(QStringLiteral("Ansprechp.:"), Gruppenansprechpartnerlabel);
  vl->addRow(QStringLiteral("Telefonnr.:"), Gruppentelefonlabel);
  QGroupBox *raum = filtergruppe(QStringLiteral("Raum"), themaenabled, QStringLiteral("themaenabled"));
  raumbox = new QComboBox;
  raumbox->setObjectName(QStringLiteral("raumbox"));
  Nichtverfuegbarbox = new QCheckBox(QStringLiteral("auch nicht verfügbare Räume anzeigen"));
  Nichtverfuegbarbox->setObjectName(QStringLiteral("Nichtverfuegbarbox"));
  auto *rl = new QVBoxLayout(raum);
  rl->addWidget(raumbox);
  rl->addWidget(Nichtverfuegbarbox);
  QGroupBox *vorort = filtergruppe(QStringLiteral("Ansprechpartner vor Ort"), guideenabled, QStringLiteral("guideenabled"));
  Ansprechpartner = new QComboBox;
  Ansprechpartner->setObjectName(QStringLiteral("Ansprechpartner"));
  Abteilunglabel = new QLabel;
  Empfaengertelefonlabel = new QLabel;
  auto *al = new QFormLayout(vorort);
  al->addRow(Ansprechpartner);
  al->addRow(QStringLiteral("Abteilung:"), Abteilunglabel);
  al->addRow(QStringLiteral("Telefonnr.:"), Empfaengertelefonlabel);
  auto *filter = new QVBoxLayout;
  for (QGroupBox *g : {zeitraum, veranstalter, raum, vorort})
    filter->addWidget(g);
  filter->addStretch(1);
  auto *haupt = new QHBoxLayout;
  haupt->addWidget(gridbox, 1);
  haupt->addLayout(filter);
  zentrallayout()->addLayout(haupt, 1);
  // filtern and filterAus switch this text between "Filter aktiv" and "Filter inaktiv".
  Filterpanel = panelHinzufuegen(QStringLiteral("Filter inaktiv"), 90, QStringLiteral("Filterpanel"));

  // Creation.
  Formulareinstellungenladen(this, sortierung);
  // The three enable boxes are cleared after the saved settings are loaded, so every opening
  // starts without the organiser, room and on-site contact filters.
  gruppenenabled->setChecked(false);
  themaenabled->setChecked(false);
  guideenabled->setChecked(false);
  // Each combo box and its key list are filled from the same rows in the same order, so combo
  // index i maps to key list entry i. Without a database both stay empty and every index check
  // below fails.
  if (d) {
    TVerbindung &v = d->Connection;
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT zaehler, name, ansprechpartner, telefon FROM gruppen ORDER BY name, zaehler"))) {
      Gruppennamebox->addItem(z.alsText(QStringLiteral("name")));
      Gruppenzaehlers << z.alsInt(QStringLiteral("zaehler"));
    }
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT zaehler, bezeichnung FROM raeume ORDER BY bezeichnung, zaehler"))) {
      raumbox->addItem(z.alsText(QStringLiteral("bezeichnung")));
      RaeumeZaehlerListe << z.alsInt(QStringLiteral("zaehler"));
    }
    // The recipients of technical orders: the names the editor offers as on-site contact.
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT zaehler, name FROM technikempfaenger WHERE name <> '' ORDER BY name"))) {
      Ansprechpartner->addItem(z.alsText(QStringLiteral("name")));
      Ansprechpartnerzaehler << z.alsInt(QStringLiteral("zaehler"));
    }
    Grid->setDatenquelle(&d->sqlraumbelegungen);
  }
  // The Zeitraum signal is not connected yet, so setting the index runs no handler;
  // Zeitraumgewaehlt is called directly instead. Its read stops early because sqlausfuehren is
  // still false.
  Zeitraumlistefuellen(Zeitraum);
  Zeitraum->setCurrentIndex(ZeitraumBenutzerdefiniert);
  filterboxenAnzeigen();
  Zeitraumgewaehlt();

  // Gives the status bar's one-based current row and the row count, for example the first of 12
  // rows as (1, 12), and (0, 0) while the query is closed.
  datensatzposition = [this] {
    TDatenbank *d = Datenbank();
    if (!d || !d->sqlraumbelegungen.offen())
      return qMakePair(0, 0);
    return qMakePair(Grid->aktuelleZeile() + 1, d->sqlraumbelegungen.anzahl());
  };
  // After each reload the grid may have a new selection model, so the row-change connection is
  // made again; UniqueConnection keeps a model that survives from getting a second connection.
  connect(Grid, &TTMSDBFalkonGrid::neuGeladen, this, [this] {
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TRaumplanungsliste::knoepfeAnzeigen,
            Qt::UniqueConnection);
    knoepfeAnzeigen();
  });
  connect(Grid, &QAbstractItemView::doubleClicked, this, &TRaumplanungsliste::bearbeiten);
  connect(Excelknopf, &QToolButton::clicked, Grid, &TTMSDBFalkonGrid::savetoXLSWITHDialog);
  connect(Bearbeitenknopf, &QToolButton::clicked, this, &TRaumplanungsliste::bearbeiten);
  connect(Loeschenknopf, &QToolButton::clicked, this, &TRaumplanungsliste::loeschen);
  connect(Alleloeschenknopf, &QToolButton::clicked, this, &TRaumplanungsliste::alleLoeschen);
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Grid->drucken(false, false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  connect(Detaildruckknopf, &QToolButton::clicked, this, [this] { detaillisteDrucken(false); });
  connect(Detailvorschauknopf, &QToolButton::clicked, this, [this] { detaillisteDrucken(true); });
  connect(Anpassenknopf, &QToolButton::clicked, this, [this] { Grid->Spaltenwahl(this); });
  connect(Aktualisierenknopf, &QToolButton::clicked, this, &TRaumplanungsliste::aktualisieren);
  connect(Filternknopf, &QToolButton::clicked, this, &TRaumplanungsliste::filtern);
  connect(Filterausknopf, &QToolButton::clicked, this, &TRaumplanungsliste::filterAus);
  // Switching saved views can change sortierung, so the list is read again with it.
  Ansichtsknoepfeverbinden(this, &sortierung, QStringLiteral("Raumplanungsliste"), [this] { aktualisieren(); });
  connect(Zeitraum, &QComboBox::currentIndexChanged, this, &TRaumplanungsliste::Zeitraumgewaehlt);
  connect(Gruppennamebox, &QComboBox::activated, this, &TRaumplanungsliste::aktualisieren);
  // A name typed into the editable box only takes effect when editing finishes; picking from the
  // list goes through activated.
  connect(Gruppennamebox->lineEdit(), &QLineEdit::editingFinished, this, &TRaumplanungsliste::aktualisieren);
  connect(raumbox, &QComboBox::activated, this, &TRaumplanungsliste::aktualisieren);
  connect(Ansprechpartner, &QComboBox::activated, this, &TRaumplanungsliste::aktualisieren);
  connect(Nichtverfuegbarbox, &QCheckBox::clicked, this, &TRaumplanungsliste::aktualisieren);
  // Enabling or disabling a filter first updates which inputs are usable, then reads with the new
  // filter set.
  for (QCheckBox *c : {gruppenenabled, themaenabled, guideenabled})
    connect(c, &QCheckBox::clicked, this, [this] {
      filterboxenAnzeigen();
      aktualisieren();
    });
}

// Enables each filter input according to its box, then looks up the contact and phone number of
// the selected organiser and the department and phone of the selected on-site contact by their
// keys. An index outside the key list, for example -1 on an empty box, leaves those labels
// unchanged.
void TRaumplanungsliste::filterboxenAnzeigen() {
  TDatenbank *d = Datenbank();
  Gruppennamebox->setEnabled(gruppenenabled->isChecked());
  Gruppenansprechpartnerlabel->setVisible(gruppenenabled->isChecked());
  Gruppentelefonlabel->setVisible(gruppenenabled->isChecked());
  raumbox->setEnabled(themaenabled->isChecked());
  Ansprechpartner->setEnabled(guideenabled->isChecked());
  Abteilunglabel->setVisible(guideenabled->isChecked());
  Empfaengertelefonlabel->setVisible(guideenabled->isChecked());
  if (!d)
    return;
  const int g = Gruppennamebox->currentIndex();
  if (g >= 0 && g < Gruppenzaehlers.size()) {
    const TDatensatz z = d->Connection.zeilen(QStringLiteral("SELECT ansprechpartner, telefon FROM gruppen WHERE zaehler = ?"),
                                              {Gruppenzaehlers[g]}).value(0);
    Gruppenansprechpartnerlabel->setText(z.alsText(QStringLiteral("ansprechpartner")));
    Gruppentelefonlabel->setText(z.alsText(QStringLiteral("telefon")));
  }
  const int a = Ansprechpartner->currentIndex();
  if (a >= 0 && a < Ansprechpartnerzaehler.size()) {
    const TDatensatz z = d->Connection.zeilen(QStringLiteral("SELECT abteilung, telefonnr FROM technikempfaenger WHERE zaehler = ?"),
                                              {Ansprechpartnerzaehler[a]}).value(0);
    Abteilunglabel->setText(z.alsText(QStringLiteral("abteilung")));
    Empfaengertelefonlabel->setText(z.alsText(QStringLiteral("telefonnr")));
  }
}

// Applies the chosen period to both date pickers, then reads with the new dates.
void TRaumplanungsliste::Zeitraumgewaehlt() {
  Zeitraumfelderanwenden(Zeitraum, Dateedit1, Dateedit2);
  aktualisieren();
}

void TRaumplanungsliste::detaillisteDrucken(bool vorschau) {
  // The report runs over the rows the list shows.
  Tdruckformulare druck(this);
  // The title takes the pickers' displayed texts in the dd.MM.yyyy format set in the constructor.
  druck.printRaumbelegungsliste(vorschau, QStringLiteral("Übersicht der Raumbelegungen vom ") + Dateedit1->text() +
                                              QStringLiteral(" bis zum ") + Dateedit2->text());
}

void TRaumplanungsliste::aktualisieren() { Raumbelegungenanzeigen(Dateedit1->date(), Dateedit2->date()); }

// filterboxenAnzeigen runs before the guard, so the labels follow the combo boxes even when no
// read is allowed.
void TRaumplanungsliste::Raumbelegungenanzeigen(const QDate &beginn, const QDate &ende) {
  TDatenbank *d = Datenbank();
  filterboxenAnzeigen();
  if (!d || !sqlausfuehren)
    return;
  TRaumbelegungsfilter f;
  f.beginn = beginn;
  f.ende = ende;
  f.aktuellesortierung = sortierung;
  // A name typed into the organiser box chooses the first address of that name.
  int g = Gruppennamebox->currentIndex();
  // When the box shows text other than its selected item, the text has been typed. findText with
  // MatchFixedString then matches the whole name while ignoring case, so "meier" finds "Meier". No
  // match gives -1.
  if (Gruppennamebox->currentText() != Gruppennamebox->itemText(g))
    g = Gruppennamebox->findText(Gruppennamebox->currentText(), Qt::MatchFixedString);
  f.GruppenFilter = gruppenenabled->isChecked();
  // An unmatched or out-of-range organiser gives key 0.
  f.gruppenzaehler = g >= 0 && g < Gruppenzaehlers.size() ? Gruppenzaehlers[g] : 0;
  const int r = raumbox->currentIndex();
  f.Raeumefilter = themaenabled->isChecked();
  f.raumzaehler = r >= 0 && r < RaeumeZaehlerListe.size() ? RaeumeZaehlerListe[r] : 0;
  f.Technikempfaengerfilter = guideenabled->isChecked();
  // The on-site contact is passed as the shown name, not as a key from Ansprechpartnerzaehler.
  f.ansprechpartnervorort = Ansprechpartner->currentText();
  f.nichtverfuegbareraeumeanzeigen = Nichtverfuegbarbox->isChecked();
  f.sqlfilter = m_filter;
  // A failed query is reported, but the grid is still bound and the buttons are still refreshed
  // for whatever the query now holds.
  if (!d->Raumbelegungenanzeigen(f))
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
  // The grid is only rebound when it shows another source, which avoids resetting a grid that
  // already shows this query.
  if (Grid->datenquelle() != &d->sqlraumbelegungen)
    Grid->setDatenquelle(&d->sqlraumbelegungen);
  knoepfeAnzeigen();
}

// Editing needs at least one row, and deleting also needs the write right for rooms. The stamp
// panel shows the creator, creation time and last change of the current row, or is cleared when
// there is none.
void TRaumplanungsliste::knoepfeAnzeigen() {
  const bool zeilen = Grid->zeilenanzahl() > 0;
  Bearbeitenknopf->setEnabled(zeilen);
  Loeschenknopf->setEnabled(zeilen && Konfig.benutzerraeumeschreiben);
  // The bulk delete asks also over an empty list (and then deletes nothing).
  Alleloeschenknopf->setEnabled(Konfig.benutzerraeumeschreiben);
  const int z = Grid->aktuelleZeile();
  if (z >= 0)
    stempelSetzen(Benutzernameermitteln(Grid->wert(z, QStringLiteral("angelegtvonnutzernr")).toInt()),
                  Grid->wert(z, QStringLiteral("angelegtam")).toDateTime(), Grid->wert(z, QStringLiteral("letzteaenderung")).toDateTime());
  else
    stempelpanel()->clear();
  statusAktualisieren();
}

// Key of the booking in the grid's current row, or 0 when no row is current.
int TRaumplanungsliste::gewaehlteBuchung() const {
  const int z = Grid->aktuelleZeile();
  return z >= 0 ? Grid->wert(z, QStringLiteral("zaehler")).toInt() : 0;
}

void TRaumplanungsliste::bearbeiten() {
  TDatenbank *d = Datenbank();
  const int buchung = gewaehlteBuchung();
  // The booking is looked up again first, so a booking deleted since the list was read opens no
  // editor.
  if (!d || buchung <= 0 || !d->Raumbelegungen.finden(buchung))
    return;
  Raumbelegungbearbeiten(this, buchung);
  aktualisieren();
}

// Asks about and deletes the current booking, offering its whole series when it has one. The row's
// version field as the list read it is passed along, and the list is read again before any
// message.
void TRaumplanungsliste::loeschen() {
  TDatenbank *d = Datenbank();
  const int buchung = gewaehlteBuchung();
  if (!d || buchung <= 0)
    return;
  // Only the booking as the list shows it.
  Raumbelegungloeschenfragen(d->Connection, buchung, Grid->wert(Grid->aktuelleZeile(), Zeilenstandfeld(TStandtabelle::Raumbelegungen)), this,
                             [this] { aktualisieren(); }, QStringLiteral("Raumbelegung wirklich löschen?"));
}

// Works in two passes over the grid rows. The first pass records each distinct key once with its
// shown version and label. The second pass builds the delete list in grid order and asks about a
// series at the first listed booking of that series. Example: rows A and B both belong to series
// 5. If the user agrees at A, the whole series goes in and B is skipped without a question. If the
// user refuses, B's row asks again.
void TRaumplanungsliste::alleLoeschen() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  if (!Meldungen::frage(QStringLiteral("Sollen wirklich alle angezeigten Raumbelegungen gelöscht werden?"), this))
    return;
  // Each booking only as the list shows it, the other bookings of a series as they are read at
  // its question. Every question is asked first; then everything goes in one transaction.
  const QString standfeld = Zeilenstandfeld(TStandtabelle::Raumbelegungen);
  QHash<int, TGezeigteZeile> gezeigt;
  for (int i = 0; i < Grid->zeilenanzahl(); ++i) {
    const int buchung = Grid->wert(i, QStringLiteral("zaehler")).toInt();
    if (buchung > 0 && !gezeigt.contains(buchung))
      gezeigt.insert(buchung, {buchung, Grid->wert(i, standfeld),
                               Raumbelegungbezeichnung(Grid->wert(i, QStringLiteral("bezeichnung")), Grid->wert(i, QStringLiteral("von")))});
  }
  QList<TGezeigteZeile> weg;
  QSet<int> erledigt;
  for (int i = 0; i < Grid->zeilenanzahl(); ++i) {
    const int buchung = Grid->wert(i, QStringLiteral("zaehler")).toInt();
    if (buchung <= 0 || erledigt.contains(buchung))
      continue;
    weg << gezeigt.value(buchung);
    erledigt.insert(buchung);
    const int serie = Grid->wert(i, QStringLiteral("serienzaehler")).toInt();
    if (serie > 0 && Meldungen::frage(kSerie, this))
      for (const TGezeigteZeile &s : Raumbelegungsserie(d->Connection, serie))
        if (!erledigt.contains(s.schluessel)) {
          // A series member that the list also shows is deleted at the version the list showed;
          // any other member uses the version read with the series.
          weg << gezeigt.value(s.schluessel, s);
          erledigt.insert(s.schluessel);
        }
  }
  // When nothing is to be deleted, the result keeps ok set with nothing changed, and the report
  // below still runs with a count of 0.
  TLoeschergebnis e;
  e.ok = true;
  if (!weg.isEmpty())
    e = Raumbelegungenloeschen(d->Connection, weg);
  // A booking moved meanwhile is named by the day the list showed and the day it holds now.
  Raumbelegungenjetztnennen(d->Connection, e.geaendert);
  // The messages come over the list as it is now.
  aktualisieren();
  // The requested count is the number of distinct bookings queued, series members included.
  Loeschergebnismelden(e, {QStringLiteral("Raumbelegung"), QStringLiteral("Raumbelegungen")}, int(weg.size()), this);
}

// Opens the search dialog over the booking fields, each one qualified with the raumbelegungen
// table. A cancelled dialog or an empty condition keeps the current filter; otherwise the
// condition goes into m_filter and the list is read again.
void TRaumplanungsliste::filtern() {
  TSuchen s(this);
  for (const auto &[name, art] : std::initializer_list<std::pair<const char *, TFeldart>>{
           {"von", TFeldart::DatumZeit}, {"bis", TFeldart::DatumZeit}, {"bemerkungen", TFeldart::Text}, {"anreise", TFeldart::Text},
           {"artderveranstaltung", TFeldart::Text}, {"caterer", TFeldart::Text}, {"zahlungsart", TFeldart::Text},
           {"teilnehmerzahl", TFeldart::Zahl}, {"ansprechpartner", TFeldart::Text}, {"preis", TFeldart::Zahl},
           {"thema", TFeldart::Text}, {"ansprechpartnervorort", TFeldart::Text}, {"angelegtam", TFeldart::DatumZeit},
           {"letzteaenderung", TFeldart::DatumZeit}})
    s.Suchtabelle << TSuchfeld{QLatin1String(name), art, QStringLiteral("raumbelegungen.") + QLatin1String(name)};
  // The dialog only builds the condition; this window applies it through m_filter in
  // Raumbelegungenanzeigen.
  s.nichtfiltern = true;
  Fensterausfuehren(s);
  if (s.abbruch || s.Filterstring.leer())
    return;
  m_filter = s.Filterstring;
  Filterausknopf->setChecked(true);
  Filterpanel->setText(QStringLiteral("Filter aktiv"));
  aktualisieren();
}

void TRaumplanungsliste::filterAus() {
  // An empty condition, so the next read applies no search filter.
  m_filter = TBedingung();
  Filterausknopf->setChecked(false);
  Filterpanel->setText(QStringLiteral("Filter inaktiv"));
  aktualisieren();
}

void TRaumplanungsliste::closeEvent(QCloseEvent *ereignis) {
  // Settings, sortierung included, are kept unless the view was deleted.
  if (!Ansichtgeloescht)
    Formulareinstellungenspeichern(this, sortierung, QString(), nullptr, true);
  TListenfenster::closeEvent(ereignis);
}

// Opens the list for one day: both pickers get that day, and reading is switched on just before
// the first read.
void Raumplanungslisteanzeigen(QWidget *eltern, const QDate &tag) {
  TRaumplanungsliste l(eltern);
  l.Dateedit1->setDate(tag);
  l.Dateedit2->setDate(tag);
  {
    // The blocker keeps Zeitraumgewaehlt from running on the index change, so the day set above is
    // not overwritten by a period.
    const QSignalBlocker sperre(l.Zeitraum);
    l.Zeitraum->setCurrentIndex(ZeitraumBenutzerdefiniert);
  }
  // The blocked signal skipped Zeitraumgewaehlt, so the pickers are enabled here directly.
  l.Dateedit1->setEnabled(true);
  l.Dateedit2->setEnabled(true);
  l.sqlausfuehren = true;
  l.Raumbelegungenanzeigen(tag, tag);
  Fensterausfuehren(l);
}
