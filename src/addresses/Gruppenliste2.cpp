/*
 * Shows the address list window: a filter panel on the left, a grid over the shared gruppen query
 * on the right, and a ribbon of record, bulk, export and import commands. The free functions at
 * the top hold process-wide hooks for the letter and export functions, the guided list and the
 * configuration dialog. The window reads these hooks when it sets its buttons and when it runs a
 * command. Every filter change ends in sqlausfuehren, which turns the widget state into a
 * TGruppenfilter through filter(), reruns the query and puts the cursor back on the previous key.
 * m_fuelltGerade stops requeries while widgets are being filled, and Ansichtgeloescht decides
 * whether closing writes the view back.
 */
#include "Gruppenliste2.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Zeilenstand.h"

#include "Adresslistenroutinen.h"
#include "Adressroutinen.h"
#include "Gruppenstammdatenunit2.h"
#include "Verteilerlisten.h"
#include "Verteilerlistengeneratorunit.h"
#include "ersetzenunit.h"
#include "components/Exporte.h"
#include "components/Searchedit.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/formsave.h"
#include "components/suche.h"
#include "core/Datenbanken.h"
#include "core/Farbgebung.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Dateiablage.h"
#include "platform/Dateidialog.h"
#include "platform/Farben.h"
#include "platform/Fortschritt.h"
#include "platform/Meldungen.h"
#include "platform/Registry.h"
#include "platform/Verbindung.h"
#include "components/Fuehrungssuche.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Name under which the explicit save and load buttons store the view; the standard view that
// opening and the close button use is stored under an empty name.
const QString kAnsichtname = QStringLiteral("Adressenliste");
const QString kKeineBerechtigungOeffnen = QStringLiteral("Sie haben keine Berechtigung diesen Datensatz zu öffnen.");
// The carriage return inside the text is the line break of the second confirmation used before
// bulk changes.
const QString kSicher = QStringLiteral("Sind Sie sich wirklich sicher?\rDieser Vorgang kann NICHT rückgängig gemacht werden!");

// Function-local statics are created on first use, so the setters below may run before any window
// exists, and every list window in the process reads the same copies.
TAdresslistendokumente &dokumente() {
  static TAdresslistendokumente d;
  return d;
}
// Empty until Gruppenfuehrungslistesetzen is called; while empty, Bildungsmodulknopf stays
// disabled and bildungsmodul returns at once.
TGruppenfuehrungsliste &fuehrungsliste() {
  static TGruppenfuehrungsliste f;
  return f;
}
// Empty until Gruppenkonfigurationsetzen is called; while empty, Globaleknopf stays disabled and
// globale does nothing.
std::function<void(QWidget *)> &gruppenkonfiguration() {
  static std::function<void(QWidget *)> f;
  return f;
}

// The same rule that rechteAnwenden uses for its schreiben flag: group write right or superuser.
bool schreibrecht() { return Konfig.benutzergruppenverwschreiben || Konfig.superuser; }

// The visible columns as the list opens (field, header), then every other column of gruppen.
const QList<QPair<QString, QString>> &sichtbareSpalten() {
  // aufbauen gives these columns a width of 250 for Bemerkungen, 200 for Namespalte and 170 for
  // the rest. The "\r" in the telephone header becomes a space in the filter dialog.
  static const QList<QPair<QString, QString>> s{
      {QStringLiteral("Namespalte"), QStringLiteral("Name")},
      {QStringLiteral("Organisation"), QStringLiteral("Organisation")},
      {QStringLiteral("Adressedienstspalte"), QStringLiteral("Adresse dienstl.")},
      {QStringLiteral("Adresseprivatspalte"), QStringLiteral("Adresse privat")},
      {QStringLiteral("Kategoriespalte"), QStringLiteral("Kategorie")},
      {QStringLiteral("Telefonspalte"), QStringLiteral("Tel. geschäfltlich\rMobiltelefon\rTel. privat")},
      {QStringLiteral("Mailspalte"), QStringLiteral("Webseite / E-Mail")},
      {QStringLiteral("Bemerkungen"), QStringLiteral("Bemerkungen")}};
  return s;
}

} // namespace

// The setters replace the hooks outright. Buttons are enabled from the hooks in the constructor,
// so a window that is already open keeps the button state it got when it was built.
void Adresslistendokumentesetzen(const TAdresslistendokumente &d) { dokumente() = d; }
void Gruppenfuehrungslistesetzen(TGruppenfuehrungsliste liste) { fuehrungsliste() = std::move(liste); }
void Gruppenkonfigurationsetzen(std::function<void(QWidget *)> fenster) { gruppenkonfiguration() = std::move(fenster); }

// Picks one start mode in fixed priority: a positive group key, else the field text as a search
// filter, else the text as a name to jump to. For example, gruppe 0, suchen false and text "Mü"
// gives startname "Mü", which aufrufAnwenden later resolves through naechsteradresse.
TAdresslistenaufruf Gruppenpickeraufruf(int gruppe, TSearchEdit *namefeld, bool suchen) {
  TAdresslistenaufruf aufruf;
  aufruf.uebernehmen = Konfig.benutzerfuehrungenschreiben;
  // Only one of gruppe, suchtext and startname is set, so aufrufAnwenden never sees two start
  // modes at once.
  if (gruppe > 0)
    aufruf.gruppe = gruppe;
  else if (suchen)
    aufruf.suchtext = namefeld->text();
  else
    aufruf.startname = namefeld->text();
  // The field's suggestion list is hidden so that it does not stay over the modal list that is
  // about to open.
  if (QListWidget *vorschlaege = namefeld->liste())
    vorschlaege->hide();
  return aufruf;
}

// Returns -1 when no database is open. Otherwise the window runs modally, and the result is the
// key that uebernehmen stored, or whatever uebernahmegruppenzaehler holds if the window was closed
// another way.
int Adresslisteanzeigen(QWidget *eltern, const TAdresslistenaufruf &aufruf) {
  if (!Datenbank())
    return -1;
  TGruppenlisten2 liste(eltern);
  // The call record is applied after the constructor has run its first query, so a search text or
  // start position works on a filled grid.
  liste.aufrufAnwenden(aufruf);
  Fensterausfuehren(liste);
  return liste.uebernahmegruppenzaehler;
}

// Selection is offered only when the caller asks for it and also allows it; a zero or negative
// gruppe opens the list without a start position.
int Adresslisteauswahl(QWidget *eltern, int gruppe, bool auswahl, bool uebernehmenErlaubt) {
  TAdresslistenaufruf a;
  a.gruppe = gruppe;
  a.uebernehmen = auswahl && uebernehmenErlaubt;
  return Adresslisteanzeigen(eltern, a);
}

// --- Building the window ---------------------------------------------------------------------

TGruppenlisten2::TGruppenlisten2(QWidget *owner)
    : TListenfenster(owner, QStringLiteral("Gruppenlisten2"), QStringLiteral("Adressenliste")) {
  // m_fuelltGerade stays true through building, filling and loading the settings. Combo fills and
  // item changes made during these steps therefore do not each fire a query; the constructor runs
  // a single query at the end.
  Modulwort = QStringLiteral("adressen");
  m_fuelltGerade = true;
  aufbauen();
  listenFuellen();
  rechteAnwenden();
  // The saved standard view, then the category and media-desk filters start off whatever it held.
  Formulareinstellungenladen(this, sortierung);
  // These three filters are cleared after the settings load, so a saved view never restores a
  // category or media-desk restriction.
  for (QCheckBox *c : {Kategoriecheck, UKategoriecheck, Medienressortcheck})
    c->setChecked(false);
  for (QComboBox *c : {Kategoriecombo, UKategoriecombo, Medienressortcombo}) {
    c->setCurrentIndex(-1);
    c->setEnabled(false);
  }
  // The other filter combos follow whatever check state the saved view restored; this keeps
  // filter(), which tests isEnabled for Typcombo, in step with the visible checks.
  for (auto [check, combo] : {std::pair{Schultypcheck, Typcombo}, std::pair{Kontaktcheck, Kontaktcombo},
                              std::pair{Geaendertvoncheck, Nutzercombo}})
    combo->setEnabled(check->isChecked());
  // The flag must be cleared before sqlausfuehren, which returns early while it is set.
  m_fuelltGerade = false;
  sqlausfuehren();
}

TGruppenlisten2::~TGruppenlisten2() = default;

// Builds the ribbon first, because the filter panel and the grid connections below refer to
// buttons it creates, such as uebernahmebutton, Loeschenknopf and Kopierenknopf.
void TGruppenlisten2::aufbauen() {
  ribbonAufbauen();

  auto *teiler = new QSplitter(Qt::Horizontal, zentralbereich());
  filterAufbauen();
  teiler->addWidget(Filterbox);

  Grid = new TTMSDBFalkonGrid(teiler);
  Grid->setObjectName(QStringLiteral("Grid"));
  // Columns come only from the list built below. Sorting is done by the query through
  // kopfGeklickt, not by the grid itself.
  Grid->automatischeSpalten = false;
  Grid->eigeneSortierung = false;
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setDefaultRowHeight(44);
  Grid->setVertikaleAusrichtung(Qt::AlignTop);
  Grid->horizontalHeader()->setMinimumHeight(21);
  Grid->setDifferentROWColor(Konfig.Listendruckgrau);
  Grid->setRowSecondColor(Konfig.Gruppenlistenhintergrundfarbe2);
  Grid->PrintSettings.TitleLines = QStringList{windowTitle()};
  TDatenbank *d = Datenbank();
  QList<TDBSpalte> spalten;
  QStringList gesehen;
  // gesehen keeps the lower-cased names of the visible columns, so the loop over the table's
  // columns can skip them without regard to case.
  for (const auto &[feld, titel] : sichtbareSpalten()) {
    TDBSpalte s;
    s.FieldName = feld;
    s.Header = titel;
    s.Width = feld == QLatin1String("Bemerkungen") ? 250 : feld == QLatin1String("Namespalte") ? 200 : 170;
    spalten << s;
    gesehen << feld.toLower();
  }
  // Every other column of gruppen is added hidden, with width 0 and tag 100, so the column chooser
  // can show it later. Its first letter is capitalised: for example, "plz" becomes "Plz", and the
  // header is that same name.
  if (d && d->Gruppen.bereit()) {
    for (const QString &feld : d->Gruppen.spalten()) {
      if (gesehen.contains(feld.toLower()))
        continue;
      TDBSpalte s;
      s.FieldName = feld.left(1).toUpper() + feld.mid(1);
      s.Header = s.FieldName;
      s.Width = 0;
      s.tag = 100;
      spalten << s;
    }
  }
  // Two key columns are always appended hidden, with tag 80.
  for (const char *feld : {"Gruppennr_1", "Kategorienr"}) {
    TDBSpalte s;
    s.FieldName = QLatin1String(feld);
    s.Header = s.FieldName;
    s.Width = 0;
    s.tag = 80;
    spalten << s;
  }
  Grid->spaltenSetzen(spalten);
  // Without a database the grid gets columns but no data source.
  if (d)
    Grid->setDatenquelle(&d->SQLGruppen);
  teiler->addWidget(Grid);
  teiler->setStretchFactor(0, 0);
  teiler->setStretchFactor(1, 1);
  // The filter panel does not stretch when the window is resized; all extra width goes to the
  // grid.
  teiler->setSizes({270, 1000});
  zentrallayout()->addWidget(teiler);

  Suchpanel = panelHinzufuegen({}, 60, QStringLiteral("Suchpanel"));
  Filterpanel = panelHinzufuegen(QStringLiteral("Filter inaktiv"), 80, QStringLiteral("Filterpanel"));
  // Reports a 1-based row number and the row count for the frame. For example, the first row of 12
  // gives (1, 12), and no database gives (0, 0).
  datensatzposition = [this] {
    TDatenbank *db = Datenbank();
    if (!db)
      return qMakePair(0, 0);
    return qMakePair(Grid->aktuelleZeile() + 1, Grid->zeilenanzahl());
  };

  connect(Grid, &TTMSDBFalkonGrid::kopfGeklickt, this, &TGruppenlisten2::kopfGeklickt);
  // In picker mode a double-click takes the address over and closes the window; otherwise it opens
  // the editor.
  connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
    if (uebernahmebutton->isEnabled())
      uebernehmen();
    else
      bearbeiten();
  });
  // The shared query's current row follows the grid, so the code that reads SQLGruppen by its
  // current row sees the address the user selected. The change-stamp panel is then refreshed.
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &aktuell) {
    if (TDatenbank *db = Datenbank(); db && aktuell.isValid())
      db->SQLGruppen.setAktuelleZeile(aktuell.row());
    stempelAnzeigen();
  });
  // The filter on the grid catches printable keys for the type-ahead search in eventFilter.
  Grid->installEventFilter(this);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);

  Kontextmenue = new QMenu(this);
  // This entry has no slot. The handler at the menu compares the chosen action instead, so it can
  // use the column under the mouse. The Ctrl+C shown here is only a hint; the separate action
  // below carries the real shortcut.
  QAction *feldinhalt = Kontextmenue->addAction(QStringLiteral("&Feldinhalt kopieren"));
  feldinhalt->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  QAction *briefkopf = Kontextmenue->addAction(QStringLiteral("B&riefkopf kopieren"), this, &TGruppenlisten2::briefkopfkopieren);
  Kontextmenue->addAction(QStringLiteral("&Bearbeiten"), this, &TGruppenlisten2::bearbeiten);
  QAction *loeschenAktion = Kontextmenue->addAction(QStringLiteral("&Löschen"), this, &TGruppenlisten2::loeschen);
  QAction *kopie = Kontextmenue->addAction(QStringLiteral("&Als Kopie einfügen"), this, &TGruppenlisten2::kopieren);
  QAction *markieren =
      Kontextmenue->addAction(QStringLiteral("als Bildungsdatensatz markieren"), this, &TGruppenlisten2::alsBildungsdatensatzmarkieren);
  loeschenAktion->setObjectName(QStringLiteral("Loeschen1"));
  kopie->setObjectName(QStringLiteral("Kopie1"));
  briefkopf->setObjectName(QStringLiteral("Briefkopf1"));
  markieren->setObjectName(QStringLiteral("Bildungsdatensatz1"));
  // Ctrl+C copies the field of the current column.
  auto *kopieren = new QAction(this);
  kopieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  kopieren->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  Grid->addAction(kopieren);
  connect(kopieren, &QAction::triggered, this, [this] { feldinhaltkopieren(Grid->currentIndex().column()); });
  // The entries are enabled anew each time the menu opens, mirroring the ribbon buttons and the
  // Briefkopf hook as they are at that moment.
  connect(Grid, &QWidget::customContextMenuRequested, this, [this, feldinhalt, briefkopf, loeschenAktion, kopie](const QPoint &p) {
    // The column is read before exec, from the position of the click; after exec the mouse may
    // have moved.
    const int spalte = Grid->columnAt(p.x());
    briefkopf->setEnabled(bool(dokumente().Briefkopf));
    loeschenAktion->setEnabled(Loeschenknopf->isEnabled());
    kopie->setEnabled(Kopierenknopf->isEnabled());
    QAction *gewaehlt = Kontextmenue->exec(Grid->viewport()->mapToGlobal(p));
    if (gewaehlt == feldinhalt)
      feldinhaltkopieren(spalte);
  });
}

// Each knopf call takes a caption, a standard icon, a tooltip and an object name. The object names
// are what the saved settings and the settings code can refer to.
void TGruppenlisten2::ribbonAufbauen() {
  TRibbonSeite *start = startseite();
  TRibbonGruppe *formulare = start->gruppe(QStringLiteral("Formulare"));
  Serienbriefknopf = formulare->knopf(QStringLiteral("Serienbriefe"), QStyle::SP_FileDialogListView, QStringLiteral("Serienbriefe"),
                                      QStringLiteral("Serienbriefknopf"));
  Einzelbriefknopf = formulare->knopf(QStringLiteral("Einzelbriefe"), QStyle::SP_FileIcon, QStringLiteral("Einzelbriefe"),
                                      QStringLiteral("Einzelbriefknopf"));
  Serienbriefmenue = new QMenu(this);
  Serienbriefknopf->setMenu(Serienbriefmenue);
  // InstantPopup opens the template menu on any click. rechteAnwenden fills that menu, one action
  // per template.
  Serienbriefknopf->setPopupMode(QToolButton::InstantPopup);

  TRibbonGruppe *datensatz = start->gruppe(QStringLiteral("Datensatz"));
  Kopierenknopf = datensatz->knopf(QStringLiteral("kopieren"), QStyle::SP_FileDialogNewFolder, QStringLiteral("Datensatz kopieren"),
                                   QStringLiteral("Kopierenknopf"));
  Bearbeitenknopf = datensatz->knopf(QStringLiteral("bearbeiten"), QStyle::SP_FileDialogDetailedView,
                                     QStringLiteral("Datensatz bearbeiten"), QStringLiteral("Bearbeitenknopf"));
  Loeschenknopf = datensatz->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, QStringLiteral("Datensatz löschen"),
                                   QStringLiteral("Loeschenknopf"));
  Hinzufuegenknopf = datensatz->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileDialogStart, QStringLiteral("Datensatz hinzufügen"),
                                      QStringLiteral("Hinzufuegenknopf"));
  Suchenknopf = datensatz->knopf(QStringLiteral("suchen"), QStyle::SP_FileDialogContentsView, QStringLiteral("Datensatz suchen"),
                                 QStringLiteral("Suchenknopf"));
  Ersetzenknopf = datensatz->knopf(QStringLiteral("ersetzen"), QStyle::SP_BrowserReload, QStringLiteral("Feldinhalte ersetzen"),
                                   QStringLiteral("Ersetzenknopf"));
  uebernahmebutton = datensatz->knopf(QStringLiteral("übernehmen"), QStyle::SP_DialogApplyButton,
                                      QStringLiteral("Adresse übernehmen"), QStringLiteral("uebernahmebutton"));
  uebernahmebutton->setEnabled(false);
  Sortierenknopf = datensatz->knopf(QStringLiteral("sortieren"), QStyle::SP_ArrowDown, QStringLiteral("Liste sortieren"),
                                    QStringLiteral("Sortierenknopf"));
  Sortiermenue = new QMenu(this);
  // The captured pointers refer to string literals, so they stay valid for the life of the
  // lambdas. sortierenNach maps each caption to a query column.
  for (const char *eintrag : {"Name", "PLZ privat", "PLZ dienstlich", "Ort dienstlich", "Ort privat"})
    Sortiermenue->addAction(QString::fromUtf8(eintrag), this, [this, eintrag] { sortierenNach(QString::fromUtf8(eintrag)); });
  Sortierenknopf->setMenu(Sortiermenue);
  Sortierenknopf->setPopupMode(QToolButton::InstantPopup);

  TRibbonGruppe *module = start->gruppe(QStringLiteral("Module"));
  Bereinigungknopf = module->knopf(QStringLiteral("Bereinigung"), QStyle::SP_DialogResetButton,
                                   QStringLiteral("doppelte Datensätze finden"), QStringLiteral("Bereinigungknopf"));
  Verteilerlistenknopf = module->knopf(QStringLiteral("Verteilerlisten"), QStyle::SP_FileDialogListView,
                                       QStringLiteral("Verteilerlisten-Generator"), QStringLiteral("Verteilerlistenknopf"));
  Textfelderknopf = module->knopf(QStringLiteral("Textfelder"), QStyle::SP_FileDialogInfoView, QStringLiteral("Textfelder der Adresse"),
                                  QStringLiteral("Textfelderknopf"));
  Bildungsmodulknopf = module->knopf(QStringLiteral("Bildungmodul der Gruppe"), QStyle::SP_DirHomeIcon,
                                     QStringLiteral("Angebote der Gruppe"), QStringLiteral("Bildungsmodulknopf"));

  druckenseite();

  TRibbonSeite *admin = ribbon()->seite(QStringLiteral("Administration"));
  TRibbonGruppe *alle = admin->gruppe(QStringLiteral("für ALLE angezeigten Adressen"));
  Ordnenknopf = alle->knopf(QStringLiteral("Personen / Organisationen ordnen"), QStyle::SP_ArrowRight, {}, QStringLiteral("Ordnenknopf"));
  Spaltenaktualisierenknopf = alle->knopf(QStringLiteral("Spalten aktualisieren"), QStyle::SP_BrowserReload, {},
                                          QStringLiteral("Spaltenaktualisierenknopf"));
  Mailzwischenablageknopf = alle->knopf(QStringLiteral("E-Mail in die Zwischenablage"), QStyle::SP_DialogSaveButton, {},
                                        QStringLiteral("Mailzwischenablageknopf"));
  Alleloeschenknopf = alle->knopf(QStringLiteral("löschen (!)"), QStyle::SP_TrashIcon, {}, QStringLiteral("Alleloeschenknopf"));
  Bildungsdatensatzknopf = alle->knopf(QStringLiteral("als Bildungsdatensatz setzen"), QStyle::SP_DialogYesButton, {},
                                       QStringLiteral("Bildungsdatensatzknopf"));
  TRibbonGruppe *einstellungen = admin->gruppe(QStringLiteral("Einstellungen"));
  Globaleknopf = einstellungen->knopf(QStringLiteral("globale"), QStyle::SP_ComputerIcon, {}, QStringLiteral("Globaleknopf"));
  Benutzerknopf = einstellungen->knopf(QStringLiteral("Benutzer"), QStyle::SP_DirHomeIcon, {}, QStringLiteral("Benutzerknopf"));

  ansichtseite(true);

  TRibbonSeite *export_ = ribbon()->seite(QStringLiteral("Export"));
  TRibbonGruppe *excel = export_->gruppe(QStringLiteral("Excel Export"));
  Excellisteknopf = excel->knopf(QStringLiteral("Liste"), QStyle::SP_FileDialogListView, {}, QStringLiteral("Excellisteknopf"));
  Dynamischknopf = excel->knopf(QStringLiteral("dynamische Felder"), QStyle::SP_FileDialogDetailedView, {}, QStringLiteral("Dynamischknopf"));
  Statischknopf = excel->knopf(QStringLiteral("statische Felder"), QStyle::SP_FileDialogContentsView, {}, QStringLiteral("Statischknopf"));
  Telefonlisteknopf = excel->knopf(QStringLiteral("Telefonliste"), QStyle::SP_FileDialogInfoView, {}, QStringLiteral("Telefonlisteknopf"));
  TRibbonGruppe *csv = export_->gruppe(QStringLiteral("CSV Export"));
  Mailcsvknopf = csv->knopf(QStringLiteral("EMail-Adressen"), QStyle::SP_DialogSaveButton, {}, QStringLiteral("Mailcsvknopf"));

  TRibbonSeite *import = ribbon()->seite(QStringLiteral("Import"));
  TRibbonGruppe *excelimport = import->gruppe(QStringLiteral("Excelimport"));
  Importknopf = excelimport->knopf(QStringLiteral("allgemeiner"), QStyle::SP_DialogOpenButton, {}, QStringLiteral("Importknopf"));
  Importierteloeschenknopf = excelimport->knopf(QStringLiteral("importierte löschen"), QStyle::SP_TrashIcon, {},
                                                QStringLiteral("Importierteloeschenknopf"));
  // ZPW and SVZ are shown but disabled; rechteAnwenden may also hide ZPWknopf.
  ZPWknopf = excelimport->knopf(QStringLiteral("&ZPW Adressen"), QStyle::SP_DialogOpenButton, {}, QStringLiteral("ZPWknopf"));
  SVZknopf = excelimport->knopf(QStringLiteral("SVZ (Schulverzeichnis)"), QStyle::SP_DialogOpenButton, {}, QStringLiteral("SVZknopf"));
  // These two imports have no action.
  ZPWknopf->setEnabled(false);
  SVZknopf->setEnabled(false);

  TRibbonSeite *filterseite = ribbon()->seite(QStringLiteral("Filtern"));
  TRibbonGruppe *filter = filterseite->gruppe(QStringLiteral("Filter"));
  Filternknopf = filter->knopf(QStringLiteral("filtern"), QStyle::SP_FileDialogContentsView, {}, QStringLiteral("Filternknopf"));
  // Each spalte() call opens a new vertical column in the Filter group, so the four options stand
  // two by two.
  QVBoxLayout *optionen = filter->spalte();
  Filterdeaktivieren = new QCheckBox(QStringLiteral("Filter deaktivieren"));
  Filterdeaktivieren->setObjectName(QStringLiteral("Filterdeaktivieren"));
  Bildungsmodulcheck = new QCheckBox(QStringLiteral("nur Daten des Bildungsmodules anzeigen"));
  Bildungsmodulcheck->setObjectName(QStringLiteral("Bildungsmodulcheck"));
  Halbleerecheck = new QCheckBox(QStringLiteral("nur halbleere (ohne private und dienstliche Adresse) Daten anzeigen"));
  Halbleerecheck->setObjectName(QStringLiteral("Halbleerecheck"));
  Nurnamecheck = new QCheckBox(QStringLiteral("im allgemeinem Filter nur in den Spalten \"Name\" oder \"Vorname\" suchen"));
  Nurnamecheck->setObjectName(QStringLiteral("Nurnamecheck"));
  optionen->addWidget(Filterdeaktivieren);
  optionen->addWidget(Bildungsmodulcheck);
  QVBoxLayout *optionen2 = filter->spalte();
  optionen2->addWidget(Halbleerecheck);
  optionen2->addWidget(Nurnamecheck);

  // Actions.
  connect(Kopierenknopf, &QToolButton::clicked, this, &TGruppenlisten2::kopieren);
  connect(Bearbeitenknopf, &QToolButton::clicked, this, &TGruppenlisten2::bearbeiten);
  connect(Loeschenknopf, &QToolButton::clicked, this, &TGruppenlisten2::loeschen);
  connect(Hinzufuegenknopf, &QToolButton::clicked, this, &TGruppenlisten2::hinzufuegen);
  connect(Suchenknopf, &QToolButton::clicked, this, &TGruppenlisten2::suchen);
  connect(Ersetzenknopf, &QToolButton::clicked, this, &TGruppenlisten2::ersetzen);
  connect(uebernahmebutton, &QToolButton::clicked, this, &TGruppenlisten2::uebernehmen);
  connect(Einzelbriefknopf, &QToolButton::clicked, this, &TGruppenlisten2::einzelbriefe);
  connect(Bereinigungknopf, &QToolButton::clicked, this, &TGruppenlisten2::bereinigung);
  connect(Verteilerlistenknopf, &QToolButton::clicked, this, &TGruppenlisten2::verteilerlisten);
  connect(Textfelderknopf, &QToolButton::clicked, this, &TGruppenlisten2::textfelder);
  connect(Bildungsmodulknopf, &QToolButton::clicked, this, &TGruppenlisten2::bildungsmodul);
  // Both print buttons first reapply the grey-row setting, because the colours dialog may have
  // changed it since the grid was built.
  connect(Druckenknopf, &QToolButton::clicked, this, [this] {
    Grid->setDifferentROWColor(Konfig.Listendruckgrau);
    Grid->drucken(false, false);
  });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] {
    Grid->setDifferentROWColor(Konfig.Listendruckgrau);
    Grid->drucken(true, false);
  });
  connect(Ordnenknopf, &QToolButton::clicked, this, &TGruppenlisten2::ordnen);
  connect(Spaltenaktualisierenknopf, &QToolButton::clicked, this, &TGruppenlisten2::spaltenaktualisieren);
  connect(Mailzwischenablageknopf, &QToolButton::clicked, this, &TGruppenlisten2::mailsInZwischenablage);
  connect(Alleloeschenknopf, &QToolButton::clicked, this, &TGruppenlisten2::alleloeschen);
  connect(Bildungsdatensatzknopf, &QToolButton::clicked, this, &TGruppenlisten2::alsBildungsdatensatzsetzen);
  connect(Globaleknopf, &QToolButton::clicked, this, &TGruppenlisten2::globale);
  connect(Benutzerknopf, &QToolButton::clicked, this, &TGruppenlisten2::benutzerfarben);
  connect(Ansichtspeichernknopf, &QToolButton::clicked, this, &TGruppenlisten2::ansichtspeichern);
  connect(Ansichtladenknopf, &QToolButton::clicked, this, &TGruppenlisten2::ansichtladen);
  connect(Ansichtzuruecksetzenknopf, &QToolButton::clicked, this, &TGruppenlisten2::ansichtzuruecksetzen);
  connect(Anpassenknopf, &QToolButton::clicked, this, [this] { Grid->Spaltenwahl(this); });
  connect(Aktualisierenknopf, &QToolButton::clicked, this, &TGruppenlisten2::sqlausfuehren);
  connect(Excellisteknopf, &QToolButton::clicked, this, [this] { Grid->savetoXLSWITHDialog(); });
  connect(Dynamischknopf, &QToolButton::clicked, this, [this] { excelexport(true, false, false); });
  connect(Statischknopf, &QToolButton::clicked, this, [this] { excelexport(false, true, false); });
  connect(Telefonlisteknopf, &QToolButton::clicked, this, [this] { excelexport(false, true, true); });
  connect(Mailcsvknopf, &QToolButton::clicked, this, &TGruppenlisten2::mailcsvexportieren);
  connect(Importknopf, &QToolButton::clicked, this, [this] {
    // Imported rows are listed at once, like a row added here.
    if (dokumente().Excelimport && Schreibrechtpruefen(schreibrecht(), this) && dokumente().Excelimport(this) > 0)
      sqlausfuehren();
  });
  connect(Importierteloeschenknopf, &QToolButton::clicked, this, &TGruppenlisten2::importierteloeschen);
  connect(Filternknopf, &QToolButton::clicked, this, &TGruppenlisten2::filtern);
  // A click on any of these four boxes drops the dialog filter. This includes Filterdeaktivieren:
  // filterzuruecksetzen unchecks it again, so clicking that box always turns the filter off.
  for (QCheckBox *c : {Filterdeaktivieren, Bildungsmodulcheck, Halbleerecheck, Nurnamecheck})
    connect(c, &QCheckBox::clicked, this, &TGruppenlisten2::filterzuruecksetzen);
  connect(Schliessenknopf, &QPushButton::clicked, this, [this] {
    // The button saves the view before closing; the frame's close box does not.
    Filteredit->clear();
    // After ansichtzuruecksetzen the view is not written back, so the deleted standard view stays
    // deleted.
    if (!Ansichtgeloescht)
      Formulareinstellungenspeichern(this, sortierung, QString(), nullptr, true);
  });
}

// Lays the filter panel out as a two-column grid: checks on the left, combos on the right. r
// counts the rows as they are added.
void TGruppenlisten2::filterAufbauen() {
  Filterbox = new QGroupBox(QStringLiteral("Adressenliste"));
  Filterbox->setObjectName(QStringLiteral("Filterbox"));
  Filterbox->setMinimumWidth(240);
  auto *g = new QGridLayout(Filterbox);
  g->setVerticalSpacing(3);
  int r = 0;
  const auto check = [&](const QString &text, const QString &name) {
    auto *c = new QCheckBox(text, Filterbox);
    c->setObjectName(name);
    return c;
  };
  // Each combo starts disabled and is enabled only when its check is ticked, because filter()
  // ignores a disabled combo.
  const auto combo = [&](const QString &name) {
    auto *c = new QComboBox(Filterbox);
    c->setObjectName(name);
    c->setEnabled(false);
    c->setMinimumWidth(120);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
  };
  Institutionencheck = check(QStringLiteral("Institutionen"), QStringLiteral("Institutionencheck"));
  Privatpersonencheck = check(QStringLiteral("Privatpersonen"), QStringLiteral("Privatpersonencheck"));
  // Both kinds start ticked, which matches filter() leaving both f.privat and f.institutionen
  // false.
  Institutionencheck->setChecked(true);
  Privatpersonencheck->setChecked(true);
  g->addWidget(Institutionencheck, r, 0);
  g->addWidget(Privatpersonencheck, r++, 1);
  Verifikationcheck = check(QStringLiteral("zu verifizierende"), QStringLiteral("Verifikationcheck"));
  Webdatencheck = check(QStringLiteral("auch Webdaten"), QStringLiteral("Webdatencheck"));
  g->addWidget(Verifikationcheck, r, 0);
  g->addWidget(Webdatencheck, r++, 1);
  // Adds a check and its combo as one row, assigning both member pointers through the references,
  // and then moves r to the next row.
  const auto zeile = [&](QCheckBox *&c, QComboBox *&cb, const QString &text, const QString &name, const QString &comboname) {
    c = check(text, name);
    cb = combo(comboname);
    g->addWidget(c, r, 0);
    g->addWidget(cb, r++, 1);
  };
  zeile(Schultypcheck, Typcombo, QStringLiteral("Schultyp:"), QStringLiteral("Schultypcheck"), QStringLiteral("Typcombo"));
  zeile(Kategoriecheck, Kategoriecombo, QStringLiteral("Kategorie:"), QStringLiteral("Kategoriecheck"), QStringLiteral("Kategoriecombo"));
  zeile(UKategoriecheck, UKategoriecombo, QStringLiteral("U-Kategorie:"), QStringLiteral("UKategoriecheck"),
        QStringLiteral("UKategoriecombo"));
  zeile(Kontaktcheck, Kontaktcombo, QStringLiteral("Kontakt:"), QStringLiteral("Kontaktcheck"), QStringLiteral("Kontaktcombo"));
  zeile(Medienressortcheck, Medienressortcombo, QStringLiteral("Medienressort:"), QStringLiteral("Medienressortcheck"),
        QStringLiteral("Medienressortcombo"));
  zeile(Geaendertvoncheck, Nutzercombo, QStringLiteral("geändert von:"), QStringLiteral("Geaendertvoncheck"),
        QStringLiteral("Nutzercombo"));
  g->addWidget(new QLabel(QStringLiteral("Verteiler / Prio"), Filterbox), r++, 0, 1, 2);
  Verteilerliste = new QListWidget(Filterbox);
  Verteilerliste->setObjectName(QStringLiteral("Verteilerliste"));
  Verteilerliste->setMouseTracking(true);
  g->addWidget(Verteilerliste, r++, 0, 1, 2);
  // Only the distributor list row stretches, so extra panel height goes to the list.
  g->setRowStretch(r - 1, 1);
  g->addWidget(new QLabel(QStringLiteral("allgemeiner Filter:"), Filterbox), r++, 0, 1, 2);
  auto *filterzeile = new QHBoxLayout;
  Filteredit = new QLineEdit(Filterbox);
  Filteredit->setObjectName(QStringLiteral("Filteredit"));
  Filterknopf = new QToolButton(Filterbox);
  Filterknopf->setObjectName(QStringLiteral("Filterknopf"));
  Filterknopf->setIcon(ribbonSymbol(QStyle::SP_ArrowRight));
  Filterknopf->setToolTip(QStringLiteral("Filter anwenden"));
  filterzeile->addWidget(Filteredit);
  filterzeile->addWidget(Filterknopf);
  g->addLayout(filterzeile, r++, 0, 1, 2);
  Leerecheck = check(QStringLiteral("leere Datensätze nicht anzeigen"), QStringLiteral("Leerecheck"));
  Leerecheck->setChecked(true);
  g->addWidget(Leerecheck, r++, 0, 1, 2);

  // Re-querying triggers.
  for (QCheckBox *c : {Institutionencheck, Leerecheck})
    connect(c, &QCheckBox::clicked, this, &TGruppenlisten2::sqlausfuehren);
  // Unchecking a box also clears its combo, so the combo's last choice is not kept for later.
  for (auto [c, cb] : {std::pair{Schultypcheck, Typcombo}, std::pair{Kontaktcheck, Kontaktcombo},
                       std::pair{Medienressortcheck, Medienressortcombo}, std::pair{Geaendertvoncheck, Nutzercombo}}) {
    connect(c, &QCheckBox::clicked, this, [this, c, cb] {
      cb->setEnabled(c->isChecked());
      if (!c->isChecked())
        cb->setCurrentIndex(-1);
      sqlausfuehren();
    });
  }
  // activated fires only on a choice by the user, not on setCurrentIndex, so resetting a combo
  // from code does not requery.
  for (QComboBox *cb : {Typcombo, Kontaktcombo, Medienressortcombo, Nutzercombo, UKategoriecombo})
    connect(cb, &QComboBox::activated, this, &TGruppenlisten2::sqlausfuehren);
  // Sub-categories are refilled before the query, so filter() never reads a sub-category index
  // that belongs to the previous main category.
  connect(Kategoriecombo, &QComboBox::activated, this, [this] {
    unterkategorienFuellen();
    sqlausfuehren();
  });
  connect(Kategoriecheck, &QCheckBox::clicked, this, &TGruppenlisten2::kategorieGeklickt);
  connect(UKategoriecheck, &QCheckBox::clicked, this, &TGruppenlisten2::ukategorieGeklickt);
  // itemChanged also fires when code fills the list or changes a check state. The flag keeps those
  // changes from running one query per item.
  connect(Verteilerliste, &QListWidget::itemChanged, this, [this] {
    if (!m_fuelltGerade)
      sqlausfuehren();
  });
  connect(Filteredit, &QLineEdit::returnPressed, this, &TGruppenlisten2::sqlausfuehren);
  connect(Filterknopf, &QToolButton::clicked, this, &TGruppenlisten2::sqlausfuehren);
}

// Kategorienlist and Medienressorlist are filled in the same loop as their combos. The index of a
// combo entry is therefore also the index of its key in the list, which is how filter() finds the
// key.
void TGruppenlisten2::listenFuellen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  TVerbindung &v = d->Connection;
  // Returns the first column of each row as text, for lookups that have no separate key.
  const auto texte = [&v](const QString &sql) {
    QStringList l;
    for (const TDatensatz &z : v.zeilen(sql))
      l << z.alsText(z.spalten().value(0));
    return l;
  };
  Typcombo->addItems(texte(QStringLiteral("SELECT gruppentyp FROM gruppentypen ORDER BY zaehler")));
  // Only top-level categories, where ebene is 0 or NULL, go into the main combo.
  // unterkategorienFuellen fills the sub-categories by oberkategorie.
  for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT zaehler, kategorie FROM kategorien WHERE COALESCE(ebene, 0) = 0 "
                                                     "ORDER BY kategorie, zaehler"))) {
    Kategoriecombo->addItem(z.alsText(QStringLiteral("kategorie")));
    Kategorienlist << z.alsText(QStringLiteral("zaehler"));
  }
  QStringList herkunft;
  Nutzerherkunftlistefuellen(herkunft);
  Kontaktcombo->addItems(herkunft);
  for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT zaehler, medienressor FROM medienressorliste ORDER BY medienressor, zaehler"))) {
    Medienressortcombo->addItem(z.alsText(QStringLiteral("medienressor")));
    Medienressorlist << z.alsText(QStringLiteral("zaehler"));
  }
  Nutzercombo->addItems(texte(QStringLiteral("SELECT name FROM nutzer WHERE COALESCE(name, '') <> '' ORDER BY benutzername, zaehler")));
  // No combo starts with a selection, so no filter applies until the user chooses one.
  for (QComboBox *c : {Typcombo, Kategoriecombo, UKategoriecombo, Kontaktcombo, Medienressortcombo, Nutzercombo})
    c->setCurrentIndex(-1);
  verteilerFuellen();
}

// Saves and restores the flag instead of clearing it. The constructor calls this while the flag is
// already true and must keep it true; verteilerlisten calls it with the flag false.
void TGruppenlisten2::verteilerFuellen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  const bool vorher = m_fuelltGerade;
  m_fuelltGerade = true;
  Verteilerliste->clear();
  // Verteilerlist keeps the keys in item order; filter() reads a key by the row of a checked item.
  Verteilerlist.clear();
  for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT zaehler, verteilerprio, beschreibung, automatisch FROM verteilerprio "
                                                                 "WHERE COALESCE(verteilerprio, '') <> '' ORDER BY verteilerprio, zaehler"))) {
    auto *item = new QListWidgetItem(z.alsText(QStringLiteral("verteilerprio")), Verteilerliste);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setToolTip(z.alsText(QStringLiteral("beschreibung")));
    // Automatic lists in red.
    item->setForeground(z.alsBool(QStringLiteral("automatisch")) ? QColor(Qt::red) : QColor(Qt::black));
    // UserRole holds the automatic flag. filter() uses it to choose between a key condition and
    // Verteilerautomatischbedingung.
    item->setData(Qt::UserRole, z.alsBool(QStringLiteral("automatisch")));
    Verteilerlist << z.alsText(QStringLiteral("zaehler"));
  }
  m_fuelltGerade = vorher;
}

// Clears the sub-categories first, so an invalid main index or a missing database leaves an empty
// combo and an empty key list.
void TGruppenlisten2::unterkategorienFuellen() {
  TDatenbank *d = Datenbank();
  UKategoriecombo->clear();
  Kategorienlist2.clear();
  const int i = Kategoriecombo->currentIndex();
  if (!d || i < 0 || i >= Kategorienlist.size())
    return;
  // The main category's key is looked up by combo index in Kategorienlist and bound as the
  // parameter for oberkategorie.
  for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT zaehler, kategorie FROM kategorien WHERE oberkategorie = ? "
                                                                 "ORDER BY kategorie, zaehler"),
                                                  {Kategorienlist[i].toInt()})) {
    UKategoriecombo->addItem(z.alsText(QStringLiteral("kategorie")));
    Kategorienlist2 << z.alsText(QStringLiteral("zaehler"));
  }
  UKategoriecombo->setCurrentIndex(-1);
}

// Unchecking clears the main choice, so the sub-categories are only refilled while a main category
// is still selected.
void TGruppenlisten2::kategorieGeklickt() {
  Kategoriecombo->setEnabled(Kategoriecheck->isChecked());
  if (!Kategoriecheck->isChecked())
    Kategoriecombo->setCurrentIndex(-1);
  if (Kategoriecombo->currentIndex() >= 0)
    unterkategorienFuellen();
  sqlausfuehren();
}

// Every click refills the sub-categories, and the refill clears the current sub-category even when
// the box is being ticked.
void TGruppenlisten2::ukategorieGeklickt() {
  unterkategorienFuellen();
  UKategoriecombo->setEnabled(UKategoriecheck->isChecked());
  if (!UKategoriecheck->isChecked())
    UKategoriecombo->setCurrentIndex(-1);
  sqlausfuehren();
}

// Sets the buttons from the user's rights and from the hooks set through the functions above.
// aufrufAnwenden can later disable more of them for a single call.
void TGruppenlisten2::rechteAnwenden() {
  const TKonfig &k = Konfig;
  const bool schreiben = k.benutzergruppenverwschreiben || k.superuser;
  for (QToolButton *b : {Hinzufuegenknopf, Loeschenknopf, Kopierenknopf})
    b->setEnabled(schreiben);
  for (QToolButton *b : {Alleloeschenknopf, Ordnenknopf, Ersetzenknopf})
    b->setEnabled(k.superuser);
  // Globaleknopf needs both superuser rights and a configuration hook.
  Globaleknopf->setEnabled(k.superuser && bool(gruppenkonfiguration()));
  Bildungsmodulknopf->setEnabled((k.benutzerfuehrungenlesen || k.benutzerfuehrungenschreiben || k.superuser) && bool(fuehrungsliste()));
  Verteilerlistenknopf->setEnabled(k.benutzerverteilerlistengeneratoroeffnen || k.superuser);
  for (QToolButton *b : {Spaltenaktualisierenknopf, Bildungsdatensatzknopf, Importierteloeschenknopf})
    b->setEnabled(schreiben);
  Bearbeitenknopf->setEnabled(true);
  // The letter, placeholder and Excel functions belong to the document layer.
  const TAdresslistendokumente &dok = dokumente();
  Einzelbriefknopf->setEnabled(bool(dok.Einzelbrief));
  // Serienbriefe needs both the letter hook and the template hook. The menu is rebuilt from the
  // template list, one action per template.
  Serienbriefknopf->setEnabled(bool(dok.Serienbrief) && bool(dok.Serienbriefvorlagen));
  if (dok.Serienbriefvorlagen) {
    Serienbriefmenue->clear();
    for (const QString &vorlage : dok.Serienbriefvorlagen())
      Serienbriefmenue->addAction(vorlage, this, [this, vorlage] { serienbrief(vorlage); });
  }
  Textfelderknopf->setEnabled(bool(dok.Textfelder));
  Dynamischknopf->setEnabled(bool(dok.Platzhalterexport));
  Statischknopf->setEnabled(bool(dok.Adressenexport));
  Telefonlisteknopf->setEnabled(bool(dok.Adressenexport));
  Importknopf->setEnabled(bool(dok.Excelimport) && schreiben);
  Bereinigungknopf->setEnabled(true);
  // The import page: in Morwenstal the ZPW import is shown and the page is for superusers only.
  const bool morwenstal = Einrichtunglesen().compare(QLatin1String("Morwenstal"), Qt::CaseInsensitive) == 0;
  // Outside that installation the ZPW button is hidden. Inside it, a user without superuser rights
  // finds the whole Import page disabled.
  ZPWknopf->setVisible(morwenstal);
  if (morwenstal && !k.superuser)
    if (TRibbonSeite *s = ribbon()->vorhandeneSeite(QStringLiteral("Import")))
      s->setEnabled(false);
}

// Applies one call record after the window is built. It sets the take-over mode, the titles and an
// optional search, then moves to the start address.
void TGruppenlisten2::aufrufAnwenden(const TAdresslistenaufruf &a) {
  Personeinfuegen = a.Personeinfuegen;
  // Take-over is allowed for a plain pick and for choosing a contact person.
  uebernahmebutton->setEnabled(a.uebernehmen || a.ansprechpartnerwahl);
  if (a.ohneBereinigung)
    Bereinigungknopf->setEnabled(false);
  m_ansprechpartnerwahl = a.ansprechpartnerwahl;
  if (a.ansprechpartnerwahl) {
    // Choosing a contact person leaves only the list, the filters and take-over usable.
    // bearbeiten, loeschen and kopieren also check m_ansprechpartnerwahl themselves.
    for (QToolButton *b : {Hinzufuegenknopf, Loeschenknopf, Bearbeitenknopf, Bereinigungknopf, Kopierenknopf, Aktualisierenknopf,
                           Einzelbriefknopf, Serienbriefknopf, Ordnenknopf, Spaltenaktualisierenknopf, Mailzwischenablageknopf,
                           Alleloeschenknopf, Bildungsdatensatzknopf, Excellisteknopf, Dynamischknopf, Statischknopf,
                           Telefonlisteknopf})
      b->setEnabled(false);
    if (TRibbonSeite *s = ribbon()->vorhandeneSeite(QStringLiteral("Import")))
      s->setEnabled(false);
  }
  if (!a.titel.isEmpty())
    setWindowTitle(a.titel);
  if (!a.filtertitel.isEmpty())
    Filterbox->setTitle(a.filtertitel);
  // The search text filters at once, so the start position below is looked for among the filtered
  // rows.
  if (!a.suchtext.isEmpty()) {
    Filteredit->setText(a.suchtext);
    sqlausfuehren();
  }
  // A positive key wins. Otherwise a non-blank start name is resolved to the nearest address, and
  // an empty name gives 0. For example, " Mü " is trimmed to "Mü" before the lookup.
  m_startgruppe = a.gruppe > 0 || a.startname.trimmed().isEmpty() ? a.gruppe : naechsteradresse(a.startname.trimmed());
  // Positions now and again in showEvent, because the grid's current row is set once more after
  // the window is shown.
  if (m_startgruppe > 0)
    positionieren(m_startgruppe);
}

// --- Query ------------------------------------------------------------------------------------

TGruppenfilter TGruppenlisten2::filter() {
  // Reads the filter widgets into one TGruppenfilter that SQLGruppenausfuehren turns into the
  // query. Each field stays at its default when its control is off.
  TGruppenfilter f;
  TDatenbank *d = Datenbank();
  // f.privat is set when Institutionen is unticked, and f.institutionen when Privatpersonen is
  // unticked. With both ticked, neither flag is set.
  f.privat = !Institutionencheck->isChecked();
  f.institutionen = !Privatpersonencheck->isChecked();
  f.nurverifikation = Verifikationcheck->isChecked();
  f.webdaten = Webdatencheck->isChecked();
  // A single space in the type combo counts as no type.
  if (Typcombo->isEnabled() && Typcombo->currentText() != QLatin1String(" "))
    f.Typ = Typcombo->currentText();
  // A chosen sub-category replaces the main category's condition. For example, with main category
  // key 5 and sub-category key 12, only kategorienr = 12 is kept.
  if (Kategoriecombo->isEnabled() && Kategoriecombo->currentIndex() >= 0) {
    const int k = Kategorienlist.value(Kategoriecombo->currentIndex()).toInt();
    f.kategorienr = TBedingung::gleich(QStringLiteral("gruppennrkategorienr.kategorienr"), k);
    if (UKategoriecombo->isEnabled() && UKategoriecombo->currentIndex() >= 0)
      f.kategorienr =
          TBedingung::gleich(QStringLiteral("gruppennrkategorienr.kategorienr"), Kategorienlist2.value(UKategoriecombo->currentIndex()).toInt());
  }
  QList<TBedingung> manuell, automatisch;
  // Checked manual distributors become key conditions and checked automatic ones become the
  // condition that Verteilerautomatischbedingung builds. Each group is joined with OR; with none
  // checked, both stay as empty alleOder results.
  for (int i = 0; d && i < Verteilerliste->count(); ++i) {
    QListWidgetItem *item = Verteilerliste->item(i);
    if (item->checkState() != Qt::Checked)
      continue;
    if (item->data(Qt::UserRole).toBool())
      automatisch << Verteilerautomatischbedingung(d->Connection, item->text(), this);
    else
      manuell << TBedingung::gleich(QStringLiteral("verteilerprionr"), Verteilerlist.value(i).toInt());
  }
  f.verteiler = TBedingung::alleOder(manuell);
  f.verteilerautomatisch = TBedingung::alleOder(automatisch);
  // The media desk is taken from its check and selection, not from the combo's enabled state.
  if (Medienressortcheck->isChecked() && Medienressortcombo->currentIndex() >= 0)
    f.mressortzaehler = Medienressorlist.value(Medienressortcombo->currentIndex()).toInt();
  if (Geaendertvoncheck->isChecked())
    f.Nutzername = Nutzercombo->currentText();
  // Only the lower-cased first letter of the contact source is sent. For example, "Messe" gives
  // "m".
  if (Kontaktcheck->isChecked() && !Kontaktcombo->currentText().trimmed().isEmpty())
    f.kontakt = Kontaktcombo->currentText().trimmed().left(1).toLower();
  f.allgeminerfilter = Filteredit->text();
  f.allgFilternurimFeldNamesuchen = Nurnamecheck->isChecked();
  f.leeredatensaetzenichtanzeigen = Leerecheck->isChecked();
  f.halbleereanzeigen = Halbleerecheck->isChecked();
  f.nurWebdaten = Bildungsmodulcheck->isChecked();
  // The dialog filter from filtern is added as it stands; filterzuruecksetzen empties it.
  f.sqlfilterstring = sqlfilterstring;
  f.sortierung = sortierung;
  f.aufsteigend = aufsteigend;
  return f;
}

// Does nothing while widgets are being filled or with no database. Otherwise it remembers the
// current key, reruns the query inside BeginUpdate/EndUpdate and moves back to that key if it is
// still listed.
void TGruppenlisten2::sqlausfuehren() {
  TDatenbank *d = Datenbank();
  if (!d || m_fuelltGerade)
    return;
  const int vorher = aktuellerSchluessel();
  Grid->BeginUpdate();
  d->SQLGruppenausfuehren(filter());
  Grid->EndUpdate();
  // If the previous address is no longer in the result, the cursor stays wherever the new query
  // left it.
  if (vorher > 0)
    positionieren(vorher);
  stempelAnzeigen();
  statusAktualisieren();
}

// Returns false for a non-positive key, for a query without a zaehler column, or for a key that is
// not in the current result. Only a found key moves the grid.
bool TGruppenlisten2::positionieren(int gruppe) {
  TDatenbank *d = Datenbank();
  if (!d || gruppe <= 0)
    return false;
  const int feld = d->SQLGruppen.feldindex(QStringLiteral("zaehler"));
  if (feld < 0 || !d->SQLGruppen.finden(gruppe))
    return false;
  Grid->setAktuelleZeile(d->SQLGruppen.aktuelleZeile());
  return true;
}

// Returns the key of the address whose shown name is the smallest one not below text, using German
// case-insensitive collation. If every name is below text, it returns the key with the largest
// name. For example, with Abel, Meier and Zorn, "Mb" gives Meier, and "Zz" gives Zorn.
int TGruppenlisten2::naechsteradresse(const QString &text) {
  TDatenbank *d = Datenbank();
  if (!d)
    return 0;
  TGemeinsameAbfrage &q = d->SQLGruppen;
  const int zaehler = q.feldindex(QStringLiteral("zaehler"));
  const int organisation = q.feldindex(QStringLiteral("organisation"));
  const int name = q.feldindex(QStringLiteral("name"));
  const int institution = q.feldindex(QStringLiteral("institution"));
  // The institution column is optional; without it every address counts as an institution.
  if (zaehler < 0 || organisation < 0 || name < 0)
    return 0;
  QCollator c(QLocale(QLocale::German, QLocale::Germany));
  c.setCaseSensitivity(Qt::CaseInsensitive);
  int bester = 0, letzter = 0;
  QString besterName, letzterName;
  const int n = q.anzahl();
  for (int r = 0; r < n; ++r) {
    // The name a window shows for the address: an institution's organisation (an address
    // without the flag counts as one), else and without organisation the name.
    const QVariant inst = institution >= 0 ? q.wert(r, institution) : QVariant();
    QString t = inst.isNull() || inst.toBool() ? q.wert(r, organisation).toString() : QString();
    if (t.isEmpty())
      t = q.wert(r, name).toString();
    const int k = q.wert(r, zaehler).toInt();
    // Strict comparisons keep the first row among equal names for both results.
    if (c.compare(t, text) >= 0 && (!bester || c.compare(t, besterName) < 0)) {
      bester = k;
      besterName = t;
    }
    if (!letzter || c.compare(t, letzterName) > 0) {
      letzter = k;
      letzterName = t;
    }
  }
  // 0 only when the query has no rows or lacks a required column.
  return bester ? bester : letzter;
}

// 0 when no row is current, which the callers treat as no address.
int TGruppenlisten2::aktuellerSchluessel() const {
  const int zeile = Grid->aktuelleZeile();
  return zeile >= 0 ? Grid->wert(zeile, QStringLiteral("zaehler")).toInt() : 0;
}

// Collects the shown keys once each, in list order, for the bulk commands and exports.
QList<int> TGruppenlisten2::angezeigteSchluessel() {
  QList<int> keys;
  TDatenbank *d = Datenbank();
  if (!d)
    return keys;
  TGemeinsameAbfrage &q = d->SQLGruppen;
  const int n = q.anzahl();
  const int feld = q.feldindex(QStringLiteral("zaehler"));
  for (int r = 0; feld >= 0 && r < n; ++r) {
    const int k = q.wert(r, feld).toInt();
    // Comparing with the last key is a quick check for repeats in neighbouring rows; contains
    // catches any repeat that is further apart.
    if (keys.isEmpty() || keys.last() != k)  // the category join may repeat an address
      if (!keys.contains(k))
        keys << k;
  }
  return keys;
}

QList<TDatensatz> TGruppenlisten2::angezeigteZeilen() {
  TDatenbank *d = Datenbank();
  return d ? d->SQLGruppen.datensaetze(QStringLiteral("gruppen")) : QList<TDatensatz>();
}

// Shows who created and last changed the current row, and when. With no current row the panel is
// cleared.
void TGruppenlisten2::stempelAnzeigen() {
  const int zeile = Grid->aktuelleZeile();
  if (zeile < 0) {
    stempelpanel()->clear();
    return;
  }
  const auto wert = [&](const char *feld) { return Grid->wert(zeile, QLatin1String(feld)); };
  stempelpanel()->setText(stempeltext(Benutzernameermitteln(wert("angelegtvonnutzernr").toInt()), wert("angelegtam").toDateTime(),
                                     wert("letzteaenderung").toDateTime(), wert("letzteaenderungvon").toString()));
}

// --- Sorting and type-ahead search --------------------------------------------------------------

void TGruppenlisten2::kopfGeklickt(int spalte) {
  // A header click on a new column sorts it ascending; a second click on the same column reverses
  // the order.
  if (spalte < 0 || spalte >= Grid->spaltenanzahl())
    return;
  const QString feld = Grid->spalte(spalte).FieldName;
  if (sortierung != feld)
    aufsteigend = true;
  else
    aufsteigend = !aufsteigend;
  // A click on Bemerkungen forces ascending order but leaves sortierung on the previous column.
  if (feld.toLower() == QLatin1String("bemerkungen"))
    aufsteigend = true;  // the remarks are no sort column: the direction only
  else
    sortierung = feld;
  // The type-ahead text is cleared, because it was matched against the old sort column.
  Schnellsuchtext.clear();
  Suchpanel->clear();
  sqlausfuehren();
}

// Maps a sort menu caption to a query column. '&' is stripped first, so a caption with a mnemonic
// still matches, and an unknown caption is ignored.
void TGruppenlisten2::sortierenNach(const QString &eintrag) {
  static const QHash<QString, QString> spalten{{QStringLiteral("Name"), QStringLiteral("namespalte")},
                                               {QStringLiteral("PLZ dienstlich"), QStringLiteral("plzdienst")},
                                               {QStringLiteral("PLZ privat"), QStringLiteral("plz")},
                                               {QStringLiteral("Ort dienstlich"), QStringLiteral("ortdienst")},
                                               {QStringLiteral("Ort privat"), QStringLiteral("ort")}};
  const QString s = spalten.value(QString(eintrag).remove(QLatin1Char('&')));
  if (s.isEmpty())
    return;
  sortierung = s;
  sqlausfuehren();
}

// Type-ahead on the sort column. Each key adds to Schnellsuchtext, the query is scanned from the
// top, and the grid moves to the first row whose shown text starts with the whole text, ignoring
// case. Backspace clears the whole text, not one character.
void TGruppenlisten2::schnellsuche(const QString &zeichen, bool zuruecktaste) {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  if (zuruecktaste) {
    Schnellsuchtext.clear();
    Suchpanel->clear();
    return;
  }
  const QString vorher = Schnellsuchtext;
  Schnellsuchtext += zeichen;
  TGemeinsameAbfrage &q = d->SQLGruppen;
  // Returns -2 when the sort column is not a field of the query, -1 when nothing matches, and
  // otherwise the first matching row.
  const auto suchen = [&](const QString &text) -> int {
    const int feld = q.feldindex(sortierung);
    if (feld < 0)
      return -2;  // no such column: the locate fails
    const int n = q.anzahl();
    for (int r = 0; r < n; ++r)
      if (anzeigetext(q.wert(r, feld)).startsWith(text, Qt::CaseInsensitive))
        return r;
    return -1;
  };
  int zeile = suchen(Schnellsuchtext);
  // With no such column, the text is set back to its value before this key, so the panel does not
  // keep growing.
  if (zeile == -2) {
    Schnellsuchtext = vorher;
    zeile = Schnellsuchtext.isEmpty() ? -1 : suchen(Schnellsuchtext);
  }
  // With no match the cursor stays put, but the typed text is kept and shown.
  if (zeile >= 0)
    Grid->setAktuelleZeile(zeile);
  Suchpanel->setText(Schnellsuchtext);
}

// Only key presses on the grid are looked at. Ctrl and Alt combinations go on unhandled, so Ctrl+C
// reaches the copy action.
bool TGruppenlisten2::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (objekt == Grid && ereignis->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(ereignis);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
      return false;
    if (k->key() == Qt::Key_Backspace) {
      schnellsuche({}, true);
      return true;
    }
    const QString t = k->text();
    if (t.size() == 1) {
      const char16_t c = t.at(0).unicode();
      // Codes 48 to 122 cover '0' to 'z', including the few signs between them, plus the German
      // umlauts and ß. Space, arrows and other keys go to the base class.
      if ((c >= 48 && c <= 122) || QStringLiteral("ÄÖÜäöüß").contains(t.at(0))) {
        schnellsuche(t, false);
        return true;
      }
    }
  }
  return TListenfenster::eventFilter(objekt, ereignis);
}

// --- Record commands ----------------------------------------------------------------------------

void TGruppenlisten2::editorOeffnen(int gruppe, bool neu) {
  // Checks the right to open first. On refusal the new-record flag is still cleared, so a later
  // bearbeiten does not open an old address as new.
  if (gruppe <= 0)
    return;
  if (!Gruppenberechtigungpruefen(gruppe)) {
    Meldungen::hinweis(kKeineBerechtigungOeffnen, this);
    m_neuergruppendatensatz = false;
    return;
  }
  // The editor is told not to ask for the address kind; einzelbriefe sets this the other way.
  Adressartabfragen = false;
  Adresseditoranzeigen(this, gruppe, neu);
  m_neuergruppendatensatz = false;
  // Requeries and moves back to the same key, since the edit may have changed the sort position or
  // whether the address passes the filters.
  sqlausfuehren();
  positionieren(gruppe);
}

// Passes m_neuergruppendatensatz, which hinzufuegen and kopieren set only while their editor is
// open.
void TGruppenlisten2::bearbeiten() {
  if (Grid->zeilenanzahl() == 0 || m_ansprechpartnerwahl)
    return;
  editorOeffnen(aktuellerSchluessel(), m_neuergruppendatensatz);
}

// Each stage ends with a requery and stops as soon as the key is found; the third query runs with
// nearly all filters off.
void TGruppenlisten2::neuePositionsuchen(int gruppe) {
  // A new address hidden by the filters: the filters are relaxed in two stages.
  sqlausfuehren();
  if (positionieren(gruppe))
    return;
  // setChecked does not emit clicked, so none of the connected per-box queries run here; the
  // single sqlausfuehren below does the work.
  for (QCheckBox *c : {Schultypcheck, Kategoriecheck, UKategoriecheck, Kontaktcheck, Leerecheck})
    c->setChecked(false);
  for (QComboBox *c : {Typcombo, Kategoriecombo, UKategoriecombo, Kontaktcombo}) {
    c->setCurrentIndex(-1);
    c->setEnabled(false);
  }
  sqlausfuehren();
  if (positionieren(gruppe))
    return;
  for (QCheckBox *c : {Medienressortcheck, Geaendertvoncheck})
    c->setChecked(false);
  for (QComboBox *c : {Medienressortcombo, Nutzercombo}) {
    c->setCurrentIndex(-1);
    c->setEnabled(false);
  }
  // The distributor, type-of-person and dialog filters are left as they are in every stage.
  Filteredit->clear();
  sqlausfuehren();
  positionieren(gruppe);
}

// Clears the search text and the distributor checks before creating the record, so the new, still
// empty address has a chance to be listed.
void TGruppenlisten2::hinzufuegen() {
  if (!Schreibrechtpruefen(schreibrecht(), this))
    return;
  Filteredit->clear();
  // The flag keeps each setCheckState from firing a query through itemChanged.
  m_fuelltGerade = true;
  for (int i = 0; i < Verteilerliste->count(); ++i)
    Verteilerliste->item(i)->setCheckState(Qt::Unchecked);
  m_fuelltGerade = false;
  const int neu = Gruppeanlegen(false, Personeinfuegen);
  if (neu <= 0)
    return;
  m_neuergruppendatensatz = true;
  // A new record is empty, so hiding empty records would hide it.
  Leerecheck->setChecked(false);
  neuePositionsuchen(neu);
  // The editor opens only when the new address could be found in the list.
  if (aktuellerSchluessel() == neu)
    editorOeffnen(neu, true);
  m_neuergruppendatensatz = false;
}

// Needs write rights, at least one row, and no contact-person mode; it returns silently otherwise.
void TGruppenlisten2::loeschen() {
  if (!schreibrecht() || Grid->zeilenanzahl() == 0 || m_ansprechpartnerwahl)
    return;
  const int gruppe = aktuellerSchluessel();
  if (!Gruppenberechtigungpruefen(gruppe)) {
    Meldungen::hinweis(Keineloeschberechtigung(), this);
    return;
  }
  const int zeile = Grid->aktuelleZeile();
  // The neighbour key is read before the delete: the row above, or row 1 when the first row is
  // deleted. It is where the cursor goes after the requery.
  const int nachbar = zeile == 0 ? Grid->wert(1, QStringLiteral("zaehler")).toInt()
                                 : Grid->wert(zeile - 1, QStringLiteral("zaehler")).toInt();
  // Only the address as the list shows it.
  const bool geloescht = Gruppeloeschen(gruppe, Grid->wert(zeile, Zeilenstandfeld(QStringLiteral("gruppen"))), this);
  // Requeries whether or not the delete went through, so the list shows the current state either
  // way.
  sqlausfuehren();
  if (geloescht)
    positionieren(nachbar);
}

// Same guards as loeschen. The copy is then found and opened like a new record.
void TGruppenlisten2::kopieren() {
  if (!schreibrecht() || Grid->zeilenanzahl() == 0 || m_ansprechpartnerwahl)
    return;
  const int quelle = aktuellerSchluessel();
  // Nobody copies an address to read what he may not open.
  if (!Gruppenberechtigungpruefen(quelle)) {
    Meldungen::hinweis(kKeineBerechtigungOeffnen, this);
    return;
  }
  // The search text is cleared so that it cannot hide the copy.
  Filteredit->clear();
  const int neu = Adressekopieren(quelle);
  if (neu <= 0)
    return;
  m_neuergruppendatensatz = true;
  neuePositionsuchen(neu);
  if (aktuellerSchluessel() == neu)
    editorOeffnen(neu, true);
  m_neuergruppendatensatz = false;
}

// Stores the current key and closes. Adresslisteanzeigen returns that key after Fensterausfuehren
// ends.
void TGruppenlisten2::uebernehmen() {
  if (!uebernahmebutton->isEnabled() || Grid->zeilenanzahl() == 0)
    return;
  uebernahmegruppenzaehler = aktuellerSchluessel();
  close();
}

// --- Bulk commands ------------------------------------------------------------------------------

void TGruppenlisten2::ordnen() {
  // Superuser only, with two confirmations, because it changes every shown address.
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Konfig.superuser, this))
    return;
  if (!Meldungen::frage(QStringLiteral("Sollen wirklich ALLE angezeigten Gruppendatensätze im Bezug auf die Intsitution / Person neu geordnet werden?"),
                        this) ||
      !Meldungen::frage(kSicher, this))
    return;
  TSanduhr sanduhr;
  // Works on the distinct shown keys, so the current filters decide which addresses are reordered.
  const bool ok = Adressenordnen(d->Connection, angezeigteSchluessel());
  sanduhr.ende();
  if (!ok) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
    return;
  }
  sqlausfuehren();
  // The derived columns are refreshed after the reorder. spaltenaktualisieren checks write rights
  // on its own.
  spaltenaktualisieren();
}

// Rebuilds the derived address columns of all addresses with a progress dialog. The callback's
// return value decides whether the work goes on.
void TGruppenlisten2::spaltenaktualisieren() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(schreibrecht(), this))
    return;
  TSanduhr sanduhr;
  std::unique_ptr<TFortschritt> fortschritt;
  const bool ok = Adressspaltenallesaktualisieren(d->Connection, [&](int erledigt, int gesamt) {
    // The progress dialog is made on the first callback, when the total is known. If the work
    // never calls back, no dialog appears.
    if (!fortschritt)
      fortschritt = std::make_unique<TFortschritt>(this, QStringLiteral("Spalten aktualisieren ..."), gesamt);
    return fortschritt->weiter(erledigt);
  });
  const bool abgebrochen = fortschritt && fortschritt->abgebrochen();
  fortschritt.reset();
  sanduhr.ende();
  // A cancel by the user is not reported as an error.
  if (!ok && !abgebrochen)
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
  sqlausfuehren();
}

void TGruppenlisten2::mailsInZwischenablage() {
  // Joins the mail addresses of the shown rows with commas and replaces the clipboard's text.
  QApplication::clipboard()->setText(Mailadressenlisteerstellen(angezeigteZeilen(), QStringLiteral(",")));
}

void TGruppenlisten2::alleloeschen() {
  TDatenbank *d = Datenbank();
  // Superuser only, with two confirmations.
  if (!d || !Schreibrechtpruefen(Konfig.superuser, this))
    return;
  if (!Meldungen::frage(QStringLiteral("Sollen wirklich ALLE angezeigten Gruppendatensätze gelöscht werden?"), this) ||
      !Meldungen::frage(kSicher, this))
    return;
  // Every address as the list shows it.
  QList<TGezeigteZeile> zeilen;
  {
    TGemeinsameAbfrage &q = d->SQLGruppen;
    const QString standfeld = Zeilenstandfeld(QStringLiteral("gruppen"));
    QSet<int> gesehen;
    // Each address is taken once, with its row-state value and display name, so that the delete
    // and its report match the rows the user saw. Rows with a key of 0 or less are skipped.
    for (int r = 0; r < q.anzahl(); ++r) {
      const int k = q.wert(r, QStringLiteral("zaehler")).toInt();
      if (k > 0 && !gesehen.contains(k)) {  // the category join may repeat an address
        gesehen.insert(k);
        zeilen << TGezeigteZeile{k, q.wert(r, standfeld), Gruppennamebilden(q.TAbfragemodell::datensatz(r))};
      }
    }
  }
  TSanduhr sanduhr;
  const TLoeschergebnis e = Gruppenentfernen(d->Connection, zeilen);
  sanduhr.ende();
  sqlausfuehren();
  // The report compares the result with the number of distinct addresses that were sent.
  Loeschergebnismelden(e, {QStringLiteral("Adresse"), QStringLiteral("Adressen")}, int(zeilen.size()), this);
}

// Marks the distinct shown addresses, then requeries and refreshes the derived columns.
void TGruppenlisten2::alsBildungsdatensatzsetzen() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(schreibrecht(), this))
    return;
  if (!Meldungen::frage(QStringLiteral("Sollen wirklich ALLE angezeigten Gruppendatensätze als Bildungsmoduldatensätze markiert werden?"),
                        this))
    return;
  if (!Bildungsdatensaetzesetzen(d->Connection, angezeigteSchluessel())) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
    return;
  }
  sqlausfuehren();
  spaltenaktualisieren();
}

// Marks only the current address. It requeries even after an error, so the list shows what was
// stored.
void TGruppenlisten2::alsBildungsdatensatzmarkieren() {
  TDatenbank *d = Datenbank();
  const int gruppe = aktuellerSchluessel();
  if (!d || gruppe <= 0 || !Schreibrechtpruefen(schreibrecht(), this))
    return;
  if (!Bildungsdatensaetzesetzen(d->Connection, {gruppe}))
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
  sqlausfuehren();
}

// Deletes imported addresses as they were read at the moment the question was answered; the range
// condition from Importiertebedingung goes with the order.
void TGruppenlisten2::importierteloeschen() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(schreibrecht(), this))
    return;
  if (!Meldungen::frage(QStringLiteral("Sollen wirklich ALLE importierten Gruppendatensätze gelöscht werden?"), this))
    return;
  TSanduhr sanduhr;
  // The imported addresses as they were when the question was answered.
  const std::optional<QList<TGezeigteZeile>> zeilen = Importiertelesen(d->Connection);
  // A failed read aborts before anything is deleted.
  if (!zeilen) {
    sanduhr.ende();
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
    return;
  }
  TLoeschauftrag a = Gruppenloeschauftrag(*zeilen);
  a.bereich = Importiertebedingung();
  const TLoeschergebnis e = Zeilenloeschen(d->Connection, a);
  sanduhr.ende();
  // Without a single deleted row, the list is left as it was.
  if (!e.geloescht.isEmpty())
    sqlausfuehren();  // no deleted row stays on the list
  Loeschergebnismelden(e, {QStringLiteral("Adresse"), QStringLiteral("Adressen")}, int(zeilen->size()), this,
                       [](const TDatensatz &z) { return Gruppennamebilden(z); });
}

// --- Exports, letters and other windows ----------------------------------------------------------

void TGruppenlisten2::mailcsvexportieren() {
  // An empty file name means the save dialog was cancelled.
  const QString datei = Dateidialog::speichern(this, QStringLiteral("CSV-Datei (*.csv)"), QStringLiteral("csv"));
  if (datei.isEmpty())
    return;
  const int zeile = Grid->aktuelleZeile();
  const QByteArray inhalt = Mailadressencsv(angezeigteZeilen());
  // The grid row is set back after the shown rows have been read.
  if (zeile >= 0)
    Grid->setAktuelleZeile(zeile);
  QSaveFile f(datei);
  // QSaveFile replaces the target only on commit. Owner-only permissions are set before any data
  // is written, and a short write or failed commit shows one error.
  if (!f.open(QIODevice::WriteOnly) || !Dateiablage::nurFuerBesitzer(f) || f.write(inhalt) != inhalt.size() || !f.commit())
    Meldungen::fehler(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(datei), this);
}

// dynamisch selects the placeholder export; otherwise the address export runs, with telefon
// choosing the telephone list. A missing hook returns before the save dialog opens.
void TGruppenlisten2::excelexport(bool dynamisch, bool statisch, bool telefon) {
  const TAdresslistendokumente &dok = dokumente();
  if ((dynamisch && !dok.Platzhalterexport) || (statisch && !dok.Adressenexport))
    return;
  const QString datei = Dateidialog::speichern(this, Exportdateifilter(), Exportdateiendung());
  if (datei.isEmpty())
    return;
  QString fehler;
  TSanduhr sanduhr;
  const bool ok = dynamisch ? dok.Platzhalterexport(angezeigteSchluessel(), datei, &fehler)
                            : dok.Adressenexport(angezeigteSchluessel(), datei, telefon, &fehler);
  sanduhr.ende();
  // A failure without a message is not reported.
  if (!ok && !fehler.isEmpty())
    Meldungen::fehler(fehler, this);
}

// Copies the shown text of the given column in the current row. An out-of-range column or no
// current row copies an empty value through Feldinhaltfuerzwischenablage.
void TGruppenlisten2::feldinhaltkopieren(int spalte) {
  QString text;
  if (spalte >= 0 && spalte < Grid->spaltenanzahl() && Grid->aktuelleZeile() >= 0)
    text = anzeigetext(Grid->aktuellerWert(Grid->spalte(spalte).FieldName));
  QApplication::clipboard()->setText(Feldinhaltfuerzwischenablage(text));
}

void TGruppenlisten2::briefkopfkopieren() {
  if (dokumente().Briefkopf && aktuellerSchluessel() > 0)
    QApplication::clipboard()->setText(dokumente().Briefkopf(aktuellerSchluessel()));
}

// The letter code is told to ask for the address kind. The menu is placed under the button, and
// the row is restored afterwards.
void TGruppenlisten2::einzelbriefe() {
  if (!dokumente().Einzelbrief || aktuellerSchluessel() <= 0)
    return;
  const int zeile = Grid->aktuelleZeile();
  Adressartabfragen = true;
  dokumente().Einzelbrief(this, aktuellerSchluessel(), Einzelbriefknopf->mapToGlobal(QPoint(0, Einzelbriefknopf->height())));
  Grid->setAktuelleZeile(zeile);
}

void TGruppenlisten2::serienbrief(const QString &vorlage) {
  if (dokumente().Serienbrief)
    dokumente().Serienbrief(this, vorlage, angezeigteSchluessel());
}

void TGruppenlisten2::textfelder() {
  if (dokumente().Textfelder && aktuellerSchluessel() > 0)
    dokumente().Textfelder(this, aktuellerSchluessel());
}

// The offers window is titled with the current row's name column.
void TGruppenlisten2::bildungsmodul() {
  if (!fuehrungsliste() || aktuellerSchluessel() <= 0)
    return;
  const QString titel = QStringLiteral("Angebotsliste der Gruppe ") + Grid->aktuellerWert(QStringLiteral("namespalte")).toString();
  fuehrungsliste()(this, aktuellerSchluessel(), titel);
}

// Needs the generator right or superuser. After the generator closes the list is refilled: every
// item comes back unchecked, and the fill flag keeps this from running a query.
void TGruppenlisten2::verteilerlisten() {
  if (!Schreibrechtpruefen(Konfig.benutzerverteilerlistengeneratoroeffnen || Konfig.superuser, this))
    return;
  TVerteilerlistengenerator generator(this);
  Fensterausfuehren(generator);
  verteilerFuellen();
}

void TGruppenlisten2::ersetzen() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Konfig.superuser, this))
    return;
  Tersetzen dialog(this);
  // The replace dialog works on the gruppen table and the shared query.
  dialog.Suchtabelle = &d->Gruppen;
  dialog.sqltabelle = &d->SQLGruppen;
  Fensterausfuehren(dialog);
  // Requeries only when the dialog was not cancelled.
  if (!dialog.abbruch)
    sqlausfuehren();
}

void TGruppenlisten2::bereinigung() {
  // Requeries only when the clean-up reports that it changed something.
  if (Datensatzbereinigunganzeigen())
    sqlausfuehren();
}

void TGruppenlisten2::globale() {
  if (!gruppenkonfiguration() || !Schreibrechtpruefen(Konfig.superuser, this))
    return;
  gruppenkonfiguration()(this);
  // The second row colour is reapplied, as the dialog may have changed it.
  Grid->setRowSecondColor(Konfig.Gruppenlistenhintergrundfarbe2);
}

void TGruppenlisten2::benutzerfarben() {
  TFarbgebung fenster(this);
  Fensterausfuehren(fenster);
  Grid->setRowSecondColor(Konfig.Gruppenlistenhintergrundfarbe2);
  Grid->setDifferentROWColor(Konfig.Listendruckgrau);
}

void TGruppenlisten2::filtern() {
  // Builds the field list for the search dialog from the grid's columns, typed by the column kinds
  // stored for gruppen.
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  // The old filter is dropped before the dialog opens, so a cancel leaves no filter; the query at
  // the end runs in either case.
  sqlfilterstring = TBedingung();
  TSuchen dialog(this);
  const QHash<QString, QString> arten = Spaltenartenlesen(d->Connection, QStringLiteral("gruppen"));
  for (const TDBSpalte &s : Grid->spalten()) {
    const QString spalte = s.FieldName.toLower();
    // Grid columns that are not fields of gruppen are left out.
    if (!d->Gruppen.hatSpalte(spalte))
      continue;
    const QString art = arten.value(spalte);
    const TFeldart feldart = art == QLatin1String("janein")                                        ? TFeldart::JaNein
                             : art == QLatin1String("datum")                                       ? TFeldart::Datum
                             : art == QLatin1String("datumzeit")                                   ? TFeldart::DatumZeit
                             : art == QLatin1String("ganzzahl") || art == QLatin1String("zahl") ? TFeldart::Zahl
                                                                                                  : TFeldart::Text;
    // A header with line breaks is shown on one line in the dialog. For example, "Tel.
    // geschäfltlich\rMobiltelefon\rTel. privat" becomes three parts separated by spaces.
    dialog.Suchtabelle.append({s.Header.isEmpty() ? s.FieldName : QString(s.Header).replace(QLatin1Char('\r'), QLatin1Char(' ')),
                               feldart, QStringLiteral("gruppen.") + spalte});
  }
  dialog.ComboBox2->addItems({QStringLiteral("enthält"), QStringLiteral("enthält nicht")});
  dialog.nichtfiltern = true;
  Fensterausfuehren(dialog);
  // An empty result counts as no filter, and the panel keeps its text.
  if (!dialog.abbruch && !dialog.Filterstring.leer()) {
    sqlfilterstring = dialog.Filterstring;
    Filterpanel->setText(QStringLiteral("Filter aktiv"));
    Filterdeaktivieren->setChecked(true);
  }
  sqlausfuehren();
}

// Clears the dialog filter and marks it inactive in both the checkbox and the panel.
void TGruppenlisten2::filterzuruecksetzen() {
  Filterdeaktivieren->setChecked(false);
  Filterpanel->setText(QStringLiteral("Filter inaktiv"));
  sqlfilterstring = TBedingung();
  sqlausfuehren();
}

void TGruppenlisten2::suchen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  // The search works on the shared query and reads and moves the grid's current row through these
  // two callbacks.
  TModellsuchdaten daten(
      &d->SQLGruppen, [this] { return Grid->aktuelleZeile(); }, [this](int zeile) { Grid->setAktuelleZeile(zeile); });
  TFuehrungssuche dialog(this);
  dialog.Tabelle = &daten;
  dialog.felderSetzen(d->SQLGruppen.feldnamen());
  dialog.Edit1->clear();
  Fensterausfuehren(dialog);
  Grid->viewport()->update();
}

// --- Saved view and closing ---------------------------------------------------------------------

void TGruppenlisten2::ansichtspeichern() {
  // Saving again clears the reset flag, so a later close also stores the view.
  Ansichtgeloescht = false;
  Formulareinstellungenspeichern(this, sortierung, kAnsichtname, nullptr, true);
}

void TGruppenlisten2::ansichtladen() {
  // The callback requeries once the saved settings are applied, so the list matches the loaded
  // view.
  Formulareinstellungenladen(this, sortierung, kAnsichtname, [this] { sqlausfuehren(); });
}

void TGruppenlisten2::ansichtzuruecksetzen() {
  // Deletes the standard view and closes at once. The flag keeps both the close button and
  // closeEvent from treating the window as normal.
  Formulareinstellungenloeschen(this, QString());
  Ansichtgeloescht = true;
  close();
}

void TGruppenlisten2::showEvent(QShowEvent *ereignis) {
  // The start address is set again after the window is shown. Focus goes to the grid so type-ahead
  // keys reach eventFilter.
  TListenfenster::showEvent(ereignis);
  if (m_startgruppe > 0)
    positionieren(m_startgruppe);
  Grid->setFocus();
}

void TGruppenlisten2::closeEvent(QCloseEvent *ereignis) {
  // The search text is cleared on a normal close but kept after a reset.
  if (!Ansichtgeloescht)
    Filteredit->clear();
  TListenfenster::closeEvent(ereignis);
}
