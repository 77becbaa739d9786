/*
 * Shows tours from the shared tour query SQLFuehrungen in a grid, under a ribbon and a bar of
 * filter controls. The constructor builds the ribbon, the filter bar and the grid, fills the
 * combos and check lists, restores saved settings and only then connects the signals. Almost every
 * filter change calls abfragen, which turns the controls into a TFuehrungsfilter (Filterermitteln)
 * for the database's Fuehrungenanzeigen and then refreshes the sums, buttons and stamps. Queries
 * run only while sqlausfuehren is set, and the three entry functions at the end set it before
 * their first query. Actions on one tour or on all shown tours end in nachAktion, which queries
 * again and selects the tour again by its key.
 */
#include "Fuehrungslist.h"

#include "Fuehrungslistendrucke.h"
#include "Fuehrungsplanung.h"
#include "Fuehrungsverwaltung.h"
#include "Guideanfragen.h"
#include "Guideauswahl.h"
#include "Guidezuordnung.h"
#include "Rechnungslauf.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/Vorlagenmenues.h"
#include "components/formsave.h"
#include "components/mschecklistboxen.h"
#include "components/suche.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeitraumfelder.h"
#include "platform/Farben.h"
#include "platform/Meldungen.h"
#include "platform/RadioGroup.h"
#include "platform/Uhr.h"
#include "tours/Ansprechpartnersuche.h"
#include "tours/Fuehrungkopieren.h"
#include "tours/Fuehrungloeschen.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Zeilenstand.h"
#include "components/Fuehrungssuche.h"
#include "tours/Splitten.h"
#include "tours/Teilnehmerdetails.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"
#include "platform/Datumseingabe.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

// Static, so every list window shares it: the ORDER BY text of the query. The constructor resets
// it to Standardsortierung, and column clicks, the chart button, column choice and saved views
// replace it.
QString TFuehrungsliste::Listensortierung = QStringLiteral("von, name, ansprechpartner, fuehrungen.zaehler");
// Static type-ahead text. It grows with each letter typed into the grid and is cleared by the
// constructor, by Enter or Backspace, and by a click on the status bar.
QString TFuehrungsliste::Schnellsuchtext;
// Also the default that kopfGeklickt restores for the "von" column. While the sort equals it,
// schnellsuche searches the name column instead of the first sort field.
const QString TFuehrungsliste::Standardsortierung = QStringLiteral("von, name, ansprechpartner, fuehrungen.zaehler");

namespace {

// Name under which Formulareinstellungenladen and Ansichtsknoepfeverbinden store and find this
// window's settings and views.
const QString kAnsicht = QStringLiteral("Fuehrungsliste");
// An empty date field holds this day (its text is blank).
const QDate kLeer(1899, 12, 30);
// End of an open period: Filterermitteln sends it when the "bis" field is empty, so the query has
// no upper limit in practice.
const QDate kOffenesEnde(2100, 12, 30);

// Row colours (Windows values, blue in the highest byte).
constexpr int kWeiss = 0xFFFFFF;
// Even rows get this grey as background, odd rows white. zellenfarbe paints these by itself
// because alternating colours are switched off in gridAufbauen.
constexpr int kGrau = 0xDDDDDD;
constexpr int kAnfrage = 0xD1FAF9;     // pale yellow: a guide was asked
constexpr int kBestaetigt = 0xC2E0BC;  // pale green: confirmed with a real guide
constexpr int kAbgesagt = 0xD7D7FF;    // pale red: declined or cancelled

// The guide's colour in a row's colour cell; none for a guide without colour (an empty cell
// reads as 0, which would paint a black block) or a cell that holds no number.
std::optional<int> Guidefarbe(const QVariant &wert) {
  // A null value gives an empty text, and toInt fails on it, so the result is nullopt. " 255 " is
  // trimmed and gives 255; "abc" gives nullopt.
  const QString text = wert.isNull() ? QString() : wert.toString().trimmed();
  bool zahl = false;
  const int farbe = text.toInt(&zahl);
  return zahl ? std::optional<int>(farbe) : std::nullopt;
}

// Shorthand that asks a ribbon page for a group by its title.
TRibbonGruppe *gruppe(TRibbonSeite *seite, const QString &titel) { return seite->gruppe(titel); }

// A small 16-pixel button with its text beside the icon, placed in a ribbon group's column. It
// expands sideways, so the buttons stacked in one column share its width.
QToolButton *kleinerKnopf(QVBoxLayout *spalte, const QString &text, QStyle::StandardPixmap symbol, const QString &name,
                          const QString &hinweis = {}) {
  auto *k = new QToolButton;
  k->setText(text);
  k->setIcon(ribbonSymbol(symbol));
  k->setIconSize(QSize(16, 16));
  k->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  k->setAutoRaise(true);
  k->setObjectName(name);
  k->setToolTip(hinweis);
  k->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  spalte->addWidget(k);
  return k;
}

// The database as a reference for the actions, which use it unchecked after their own rights
// checks.
TDatenbank &db() { return *Datenbank(); }

// A tour as a message names it: its booking number and day as the list showed them.
QString Fuehrungbezeichnung(const QVariant &buchungsnr, const QVariant &von) {
  // A blank number gives "Führung ohne Buchungsnr.", otherwise "Buchungsnr. " with the number. The
  // " vom" part with the day as dd.MM.yyyy follows only for a valid start.
  const QString nummer = buchungsnr.toString().trimmed();
  QString text = nummer.isEmpty() ? QStringLiteral("Führung ohne Buchungsnr.") : QStringLiteral("Buchungsnr. ") + nummer;
  if (const QDateTime beginn = von.toDateTime(); beginn.isValid())
    text += QStringLiteral(" vom ") + beginn.toString(QStringLiteral("dd.MM.yyyy"));
  return text;
}

// Invalid dates and any day up to kLeer count as empty. kLeer is the fields' minimum date, whose
// text is blank.
bool datumLeer(const QDate &d) { return !d.isValid() || d <= kLeer; }

// Chooses the kind of input the filter dialog offers for a query column from its Qt type. Every
// type not listed, strings among them, is searched as text.
TFeldart feldart(QMetaType typ) {
  switch (typ.id()) {
  case QMetaType::Char:
  case QMetaType::UChar:
    return TFeldart::JaNein;  // yes/no columns are TINYINT(1)
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
    return TFeldart::Zahl;
  case QMetaType::QDate:
    return TFeldart::Datum;
  case QMetaType::QDateTime:
    return TFeldart::DatumZeit;
  default:
    return TFeldart::Text;
  }
}

// Function-local static holding the group list callable that Gruppenlistesetzen installs. It stays
// empty until then, and every caller checks Gruppenlisteverfuegbar first.
TFuehrungsliste::TGruppenliste &gruppenliste() {
  static TFuehrungsliste::TGruppenliste liste;
  return liste;
}

// Function-local static with the three statistics callbacks (Eingaben, Matrix, Verlauf). Each may
// be empty; the buttons are enabled and the calls made only for those that are set.
TFuehrungsliste::TStatistikfenster &statistikfenster() {
  static TFuehrungsliste::TStatistikfenster f;
  return f;
}

// The long texts of the query are read by key; they cannot be sorted by.
bool langerText(const QString &feld) {
  // Compared in lower case, so "Bemerkungen" and "TABU" also match.
  const QString f = feld.toLower();
  return f == QLatin1String("bemerkungen") || f == QLatin1String("bemerkungen2") || f == QLatin1String("bemerkungen_1") ||
         f == QLatin1String("tabu");
}

}  // namespace

// Replaces the registered group list; the argument is moved in.
void TFuehrungsliste::Gruppenlistesetzen(TGruppenliste liste) { gruppenliste() = std::move(liste); }
// True once a callable has been registered. The group buttons and the move of tours to another
// group depend on it.
bool TFuehrungsliste::Gruppenlisteverfuegbar() { return static_cast<bool>(gruppenliste()); }
// Installs all three statistics callbacks at once. Empty ones leave their buttons disabled.
void TFuehrungsliste::Statistikfenstersetzen(const TStatistikfenster &fenster) { statistikfenster() = fenster; }

// ---------------------------------------------------------------- creation

TFuehrungsliste::TFuehrungsliste(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Fuehrungsliste"), QStringLiteral("Angebotsliste")) {
  schliessenVerwirft();
  TSanduhr sanduhr;
  Modulwort = QStringLiteral("bildung");
  // -1 means no group filter. gruppeFiltern sets a positive group key, and filterDeaktivieren
  // resets it to -1.
  gruppennrfilter = -1;
  // An empty setting becomes "0", so the placeholder guide always has a number. That number is
  // what the colours, the cancel action and "mir zuordnen" compare guide keys with.
  if (Konfig.nichtgebuchterGuide.trimmed().isEmpty())
    Konfig.nichtgebuchterGuide = QStringLiteral("0");
  m_platzhalterguide = Konfig.nichtgebuchterGuide.trimmed().toInt();

  // Ribbon, filter bar and grid must exist before listenFuellen fills their combos and
  // filterVerbinden connects them.
  ribbonAufbauen();
  filterAufbauen();
  gridAufbauen();
  // The template menus of the data module as the folders hold them now.
  Formularvorlagenmenuefuellen(QStringLiteral("Fuehrungen"));
  Wordvorlagenmenuefuellen();
  Excelvorlagenmenuefuellen();

  // Period dates refer to the tour's start.
  Zeitraumfeld->setCurrentIndex(0);  // "Termin"
  if (TDatenbank *d = Datenbank())
    d->Fuehrungsendeformatsetzen(Konfig.FuehrungbisnuralsUhrzeitanzeigen);
  // The calendar button is shown only when the configuration lets the user open the tour list
  // instead of the planning.
  Kalenderknopf->setVisible(Konfig.Benutzerfuehrungslisteanstattplanungoeffnen);
  // Set by actions that change data. Angebotslisteausplanung hands it back to the planning.
  Datengeaendert = false;
  Schnellsuchtext.clear();
  Listensortierung = Standardsortierung;
  // Guide and topic combos stay disabled until their tick boxes are checked.
  enableguidebox(false);
  enablethemabox(false);
  // The combos and check lists are filled before the saved settings are loaded, so the stored
  // selections find their entries.
  listenFuellen();
  Zeitraumlistefuellen(Zeitraum);  // "aktuelle Woche"
  // Hides the filters that are not meant for guide users before the settings are restored.
  rechteAnwenden();

  QString sortierung = Listensortierung;
  // sortierung is passed by reference; the sort of the list is taken only when loading succeeded.
  if (Formulareinstellungenladen(this, sortierung, kAnsicht)) {
    Listensortierung = sortierung;
    // The controls were set with their signals blocked: their dependent states follow here.
    enableguidebox(guideenabled->isChecked());
    enablethemabox(themaenabled->isChecked());
    Sprachbox->setEnabled(CheckBox1->isChecked());
    Zahlungsbox->setEnabled(CheckBox2->isChecked());
    Gruppentypbox->setEnabled(CheckBox4->isChecked());
    Kategorienbox->setEnabled(CheckBox5->isChecked());
    const bool benutzerdefiniert = Zeitraum->currentIndex() == ZeitraumBenutzerdefiniert;
    Dateedit1->setEnabled(benutzerdefiniert);
    Dateedit2->setEnabled(benutzerdefiniert);
    // Emitting toggled runs the landfilter lambda from ribbonAufbauen, which enables or disables
    // the country controls to match the restored tick.
    emit Landfiltercheckbox->toggled(Landfiltercheckbox->isChecked());
    // The dialog's condition (m_filterdialog) is not part of the saved settings, so the box cannot
    // show it as active.
    Filterdeaktivieren1->setChecked(false);
    // Does nothing here unless sqlausfuehren is already set; the entry functions query again after
    // setting it.
    abfragen();
  } else {
    // Without saved settings the dates come from the period combo's current entry.
    zeitraumberechnen();
  }
  berechnesummeninstausleiste();
  // For one installation, named by Einrichtunglesen, cancelled and declined tours are shown at the
  // start whatever was saved.
  if (Einrichtunglesen().compare(QLatin1String("Kestrafon"), Qt::CaseInsensitive) == 0)
    CheckBox7->setChecked(true);
  // Connected only after the controls were restored, so restoring them does not start a query for
  // each control.
  filterVerbinden();
  knoepfeAktualisieren();
}

TFuehrungsliste::~TFuehrungsliste() = default;

// Builds the pages "Start", "Drucken", "Administration", "Statistik", "Rechnungen" and "Filtern".
// The buttons are only created here; filterVerbinden wires them and knoepfeAktualisieren enables
// them.
void TFuehrungsliste::ribbonAufbauen() {
  // Page "Start"; the period is the first group of the filters below the ribbon.
  TRibbonGruppe *angebote = gruppe(startseite(), QStringLiteral("Angebote"));
  Hinzufuegenknopf = angebote->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileIcon, QStringLiteral("Neues Angebot anlegen."),
                                     QStringLiteral("Hinzufuegenknopf"));
  Bearbeitenknopf = angebote->knopf(QStringLiteral("bearbeiten"), QStyle::SP_DialogOpenButton, QStringLiteral("Gewähltes Angebot öffnen."),
                                    QStringLiteral("Bearbeitenknopf"));
  Loeschenknopf = angebote->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, QStringLiteral("Gewähltes Angebot löschen."),
                                  QStringLiteral("Loeschenknopf"));
  Splittenknopf = angebote->knopf(QStringLiteral("&splitten"), QStyle::SP_ArrowRight, QStringLiteral("Gewähltes Angebot aufteilen."),
                                  QStringLiteral("Splittenknopf"));
  QVBoxLayout *suche = angebote->spalte();
  Suchenknopf = kleinerKnopf(suche, QStringLiteral("suchen"), QStyle::SP_FileDialogContentsView, QStringLiteral("Suchenknopf"),
                             QStringLiteral("In der Liste suchen."));
  Ansprechpartnersuchenknopf = kleinerKnopf(suche, QStringLiteral("Gruppe && Ansprechp. suchen"), QStyle::SP_FileDialogInfoView,
                                            QStringLiteral("Ansprechpartnersuchenknopf"), QStringLiteral("Angebote einer Gruppe suchen."));
  Kalenderknopf = kleinerKnopf(suche, QStringLiteral("Kalender"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Kalenderknopf"),
                               QStringLiteral("Gewähltes Angebot in der Planung zeigen."));

  QVBoxLayout *formulare = gruppe(startseite(), QStringLiteral("Formulare"))->spalte();
  Wordknopf = kleinerKnopf(formulare, QStringLiteral("Word"), QStyle::SP_FileIcon, QStringLiteral("Wordknopf"));
  PDFknopf = kleinerKnopf(formulare, QStringLiteral("PDF"), QStyle::SP_FileIcon, QStringLiteral("PDFknopf"));
  Excelknopf = kleinerKnopf(formulare, QStringLiteral("Excel"), QStyle::SP_DialogSaveButton, QStringLiteral("Excelknopf"),
                            QStringLiteral("Liste als Excel-Datei speichern."));
  QVBoxLayout *mail = gruppe(startseite(), QStringLiteral("E-Mail"))->spalte();
  Dienstplanpersonalisiertknopf =
      kleinerKnopf(mail, QStringLiteral("personalisierter Dienstplan"), QStyle::SP_MessageBoxInformation, QStringLiteral("Dienstplanpersonalisiertknopf"),
                   QStringLiteral("Guides anschreiben, d.h. eine personalisierte Mail pr gebuchtem Guide."));
  Dienstplanknopf = kleinerKnopf(mail, QStringLiteral("Dienstplan"), QStyle::SP_MessageBoxInformation, QStringLiteral("Dienstplanknopf"),
                                 QStringLiteral("Alle gebuchten Guides in einer Mail anschreiben."));
  Guideanfrageknopf = kleinerKnopf(mail, QStringLiteral("Guideanfrage"), QStyle::SP_MessageBoxQuestion, QStringLiteral("Guideanfrageknopf"),
                                   QStringLiteral("Anfrage an alle verfügbaren Guides per Mails senden."));
  QVBoxLayout *guides = gruppe(startseite(), QStringLiteral("Guides"))->spalte();
  Guidezuordnungknopf = kleinerKnopf(guides, QStringLiteral("Guidezuordnung"), QStyle::SP_DialogApplyButton,
                                     QStringLiteral("Guidezuordnungknopf"), QStringLiteral("schnelle Guide-Angebotszuordnung"));
  Mirzuordnenknopf = kleinerKnopf(guides, QStringLiteral("mir zuordnen"), QStyle::SP_DialogYesButton, QStringLiteral("Mirzuordnenknopf"),
                                  QStringLiteral("Gewähltes Angebot mir zuordnen."));
  QVBoxLayout *gruppen = gruppe(startseite(), QStringLiteral("Gruppen"))->spalte();
  Gruppenlisteknopf = kleinerKnopf(gruppen, QStringLiteral("Liste"), QStyle::SP_FileDialogListView, QStringLiteral("Gruppenlisteknopf"),
                                   QStringLiteral("Adressen / Gruppen"));

  // Page "Drucken": the screen list and the designed reports.
  druckenseite();
  TRibbonSeite *drucken = ribbon()->seite(QStringLiteral("Drucken"));
  // Index 0 and 1 are print and preview of the screen list, then one print/preview pair per
  // report. filterVerbinden turns index i into report i/2-1.
  Druckknoepfe << Druckenknopf << Seitenansichtknopf;
  // In the order of TFuehrungslistenbericht.
  for (const char *liste : {"Übersichtsliste", "Detailliste", "Begleitungsliste", "Kassenliste (Querformat)", "Tagesliste",
                            "Kassenliste (Hochformat)"}) {
    // fromUtf8 keeps the umlauts of the report names intact.
    TRibbonGruppe *g = drucken->gruppe(QString::fromUtf8(liste));
    Druckknoepfe << g->knopf(QStringLiteral("&Drucken"), QStyle::SP_ComputerIcon) << g->knopf(QStringLiteral("&Seitenansicht"), QStyle::SP_FileDialogContentsView);
  }
  Guidedruckcheckbox = new QCheckBox(QStringLiteral("für jeden Guide einzelne Liste drucken"));
  Guidedruckcheckbox->setObjectName(QStringLiteral("Guidedruckcheckbox"));
  drucken->gruppe(QStringLiteral("Optionen"))->widgetHinzufuegen(Guidedruckcheckbox);

  // Page "Administration".
  TRibbonSeite *admin = ribbon()->seite(QStringLiteral("Administration"));
  admin->setObjectName(QStringLiteral("Tools1"));
  TRibbonGruppe *alle = admin->gruppe(QStringLiteral("ALLE angezeigten Angebote"));
  Alleloeschenknopf = alle->knopf(QStringLiteral("löschen (!)"), QStyle::SP_TrashIcon, QStringLiteral("Alle angezeigten Angebote löschen."),
                                  QStringLiteral("Alleloeschenknopf"));
  Stornierenknopf = alle->knopf(QStringLiteral("stornieren"), QStyle::SP_DialogCancelButton,
                                QStringLiteral("Alle angezeigten Angebote auf \"keinen Guide\" buchen."), QStringLiteral("Stornierenknopf"));
  QVBoxLayout *a1 = alle->spalte();
  Spaltenaktualisierenknopf = kleinerKnopf(a1, QStringLiteral("Spalten aktualisieren"), QStyle::SP_BrowserReload,
                                           QStringLiteral("Spaltenaktualisierenknopf"));
  Landknopf = kleinerKnopf(a1, QStringLiteral("Land der Gruppe auf Deutschland setzen "), QStyle::SP_DialogApplyButton, QStringLiteral("Landknopf"),
                           QStringLiteral("Land der Gruppe auf D. setzen, falls das Land leer und das Bundesland nicht leer ist"));
  Verschiebenknopf = kleinerKnopf(a1, QStringLiteral("der gewählten zu einer neuen Gruppe verschieben"), QStyle::SP_ArrowRight,
                                  QStringLiteral("Verschiebenknopf"));
  Mailzwischenablageknopf = kleinerKnopf(a1, QStringLiteral("E-Mail in die Zwischenablage"), QStyle::SP_FileLinkIcon,
                                         QStringLiteral("Mailzwischenablageknopf"));
  Importierenknopf = admin->gruppe(QStringLiteral("XML-Schnittstelle"))
                         ->knopf(QStringLiteral("importieren"), QStyle::SP_ArrowDown, QStringLiteral("XML-Import starten."),
                                 QStringLiteral("Importierenknopf"));

  ansichtseite(true);

  TRibbonSeite *statistik = ribbon()->seite(QStringLiteral("Statistik"));
  TRibbonGruppe *st = statistik->gruppe(QStringLiteral("Statistik"));
  Eingabenknopf = st->knopf(QStringLiteral("Eingaben"), QStyle::SP_FileDialogDetailedView, {}, QStringLiteral("Eingabenknopf"));
  Matrixknopf = st->knopf(QStringLiteral("Matrix"), QStyle::SP_FileDialogListView, {}, QStringLiteral("Matrixknopf"));
  Verlaufknopf = st->knopf(QStringLiteral("Verlauf"), QStyle::SP_ArrowUp, {}, QStringLiteral("Verlaufknopf"));

  TRibbonSeite *rechnungen = ribbon()->seite(QStringLiteral("Rechnungen"));
  Preiseknopf = rechnungen->gruppe(QStringLiteral("Preise"))
                    ->knopf(QStringLiteral("alle Preise neu berechnen"), QStyle::SP_BrowserReload, {}, QStringLiteral("AdvGlowButton27"));
  TRibbonGruppe *lauf = rechnungen->gruppe(QStringLiteral("Rechnungen"));
  Laufstartenknopf =
      lauf->knopf(QStringLiteral("Lauf starten"), QStyle::SP_MediaPlay, QStringLiteral("Rechnungslauf starten."), QStringLiteral("AdvGlowButton2"));
  Laufstornierenknopf = lauf->knopf(QStringLiteral("Lauf stornieren"), QStyle::SP_MediaStop,
                                    QStringLiteral("Rechnungslauf aller angezeigten Angebote stornieren."), QStringLiteral("AdvGlowButton4"));

  // Page "Filtern".
  TRibbonSeite *filtern = ribbon()->seite(QStringLiteral("Filtern"));
  TRibbonGruppe *fg = filtern->gruppe(QStringLiteral("Filter"));
  Filter1 = fg->knopf(QStringLiteral("filtern"), QStyle::SP_FileDialogContentsView, QStringLiteral("Filterdialog öffnen."),
                      QStringLiteral("Filter1"));
  // Checked while a filter dialog condition is active. Clicking it calls filterDeaktivieren, which
  // drops the condition.
  Filterdeaktivieren1 = new QCheckBox(QStringLiteral("Filter deaktivieren"));
  Filterdeaktivieren1->setObjectName(QStringLiteral("Filterdeaktivieren1"));
  fg->spalte()->addWidget(Filterdeaktivieren1);
  TRibbonGruppe *land = filtern->gruppe(QStringLiteral("Länder"));
  QVBoxLayout *l1 = land->spalte();
  Landfiltercheckbox = new QCheckBox(QStringLiteral("Länderfilter"));
  Landfiltercheckbox->setObjectName(QStringLiteral("Landfiltercheckbox"));
  AdvOfficeRadioButton1 = new QRadioButton(QStringLiteral("gebucht von"));
  AdvOfficeRadioButton1->setObjectName(QStringLiteral("AdvOfficeRadioButton1"));
  AdvOfficeRadioButton2 = new QRadioButton(QStringLiteral("Gruppe"));
  AdvOfficeRadioButton2->setObjectName(QStringLiteral("AdvOfficeRadioButton2"));
  AdvOfficeRadioButton2->setChecked(true);
  LandNegationCheckbox = new QCheckBox(QStringLiteral("Negation"));
  LandNegationCheckbox->setObjectName(QStringLiteral("LandNegationCheckbox"));
  for (QWidget *w : std::initializer_list<QWidget *>{Landfiltercheckbox, AdvOfficeRadioButton1, AdvOfficeRadioButton2, LandNegationCheckbox})
    l1->addWidget(w);
  // The state and country lists share one fixed size, small enough for a ribbon group.
  const auto checkliste = [](const QString &name) {
    auto *l = new QListWidget;
    l->setObjectName(name);
    l->setFixedSize(150, 74);
    return l;
  };
  BundesLandCheckListBox = checkliste(QStringLiteral("BundesLandCheckListBox"));
  StaatCheckListBox = checkliste(QStringLiteral("StaatCheckListBox"));
  land->widgetHinzufuegen(BundesLandCheckListBox);
  land->widgetHinzufuegen(StaatCheckListBox);
  // The country filter's controls work only while it is ticked.
  const auto landfilter = [this](bool an) {
    for (QWidget *w : std::initializer_list<QWidget *>{AdvOfficeRadioButton1, AdvOfficeRadioButton2, LandNegationCheckbox,
                                                       BundesLandCheckListBox, StaatCheckListBox})
      w->setEnabled(an);
  };
  // While the box is unticked the country controls are disabled; the query itself ignores them
  // through Laenderbedingung.
  connect(Landfiltercheckbox, &QCheckBox::toggled, this, landfilter);
  // The controls start disabled; the constructor re-emits toggled after restoring the tick.
  landfilter(false);
  AdvGlowButton29 = filtern->gruppe(QStringLiteral("Gruppe"))
                        ->knopf(QStringLiteral("Gruppe filtern"), QStyle::SP_FileDialogInfoView, QStringLiteral("Nur die Angebote einer Gruppe zeigen."),
                                QStringLiteral("AdvGlowButton29"));
}

// Builds a fixed-height bar of group boxes in one row between the ribbon and the grid: period,
// guide, further filters, group filter, personal filter, origins and offers. The combos start
// empty; listenFuellen and guideboxFuellen fill them.
void TFuehrungsliste::filterAufbauen() {
  auto *leiste = new QWidget(zentralbereich());
  leiste->setObjectName(QStringLiteral("Filterleiste"));
  auto *zeile = new QHBoxLayout(leiste);
  zeile->setContentsMargins(0, 0, 0, 0);
  zeile->setSpacing(2);
  const auto kasten = [&](const QString &titel, const QString &name) {
    auto *g = new QGroupBox(titel);
    g->setObjectName(name);
    zeile->addWidget(g);
    return g;
  };
  // Each combo keeps between its width and 60 pixels more, so long entries do not widen the bar.
  const auto kombi = [](const QString &name, int breite) {
    auto *c = new QComboBox;
    c->setObjectName(name);
    c->setMinimumWidth(breite);
    c->setMaximumWidth(breite + 60);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
  };
  const auto haken = [](const QString &text, const QString &name) {
    auto *c = new QCheckBox(text);
    c->setObjectName(name);
    return c;
  };

  QGroupBox *zeitraum = kasten(QStringLiteral("Zeitraum"), QStringLiteral("Zeitraumgruppe"));
  auto *zl = new QGridLayout(zeitraum);
  zl->setVerticalSpacing(2);
  Zeitraum = kombi(QStringLiteral("Zeitraum"), 135);
  Zeitraumfeld = kombi(QStringLiteral("Zeitraumfeld"), 135);
  Zeitraumfeld->addItems({QStringLiteral("Termin"), QStringLiteral("Anfrage vom"), QStringLiteral("Rechungslauf am"),
                          QStringLiteral("Zahlung am")});
  Zeitraumfeld->setToolTip(QStringLiteral("Datum, auf das sich der Zeitraum bezieht"));
  // Date fields with a calendar. At their minimum date they show the blank special text, which is
  // how an empty date looks.
  const auto datumsfeld = [](const QString &name) {
    auto *e = new TDatumseingabe;
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The first day stands for an empty date; Delete empties the field.
    e->setMinimumDate(kLeer);
    e->setSpecialValueText(QStringLiteral(" "));
    return e;
  };
  Dateedit1 = datumsfeld(QStringLiteral("Dateedit1"));
  Dateedit2 = datumsfeld(QStringLiteral("Dateedit2"));
  zl->addWidget(Zeitraum, 0, 0, 1, 2);
  zl->addWidget(Zeitraumfeld, 1, 0, 1, 2);
  zl->addWidget(new QLabel(QStringLiteral("von:")), 2, 0);
  zl->addWidget(Dateedit1, 2, 1);
  zl->addWidget(new QLabel(QStringLiteral("bis:")), 3, 0);
  zl->addWidget(Dateedit2, 3, 1);
  zl->setRowStretch(4, 1);

  Guidegruppe = kasten(QStringLiteral("Guide"), QStringLiteral("Guidegruppe"));
  auto *gl = new QVBoxLayout(Guidegruppe);
  guideenabled = haken(QStringLiteral("Guide:"), QStringLiteral("guideenabled"));
  Guidename = kombi(QStringLiteral("Guidename"), 135);
  Label1 = new QLabel;
  Label1->setObjectName(QStringLiteral("Label1"));
  // Rich text, because guidedetailsAnzeigen puts HTML line breaks and flag images into it.
  Label1->setTextFormat(Qt::RichText);
  Label1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  gl->addWidget(guideenabled);
  gl->addWidget(Guidename);
  gl->addWidget(Label1, 1);

  WeitereFilter = kasten(QStringLiteral("weitere Filter"), QStringLiteral("WeitereFilter"));
  auto *wl = new QGridLayout(WeitereFilter);
  wl->setVerticalSpacing(2);
  themaenabled = haken(QStringLiteral("Thema:"), QStringLiteral("themaenabled"));
  Themabox = kombi(QStringLiteral("Themabox"), 130);
  CheckBox1 = haken(QStringLiteral("Sprache:"), QStringLiteral("CheckBox1"));
  Sprachbox = kombi(QStringLiteral("Sprachbox"), 130);
  CheckBox2 = haken(QStringLiteral("Zahlungsart:"), QStringLiteral("CheckBox2"));
  Zahlungsbox = kombi(QStringLiteral("Zahlungsbox"), 130);
  CheckBox3 = haken(QStringLiteral("nicht bezahlte"), QStringLiteral("CheckBox3"));
  CheckBox6 = haken(QStringLiteral("nicht bestätigte"), QStringLiteral("CheckBox6"));
  CheckBox11 = haken(QStringLiteral("auch ausgeblendete Themen anzeigen"), QStringLiteral("CheckBox11"));
  CheckBox11->setToolTip(QStringLiteral("zeigt Führungen an, deren Thema ausgeblendet ist"));
  wl->addWidget(themaenabled, 0, 0);
  wl->addWidget(Themabox, 0, 1);
  wl->addWidget(CheckBox1, 1, 0);
  wl->addWidget(Sprachbox, 1, 1);
  wl->addWidget(CheckBox2, 2, 0);
  wl->addWidget(Zahlungsbox, 2, 1);
  auto *wz = new QHBoxLayout;
  wz->addWidget(CheckBox3);
  wz->addWidget(CheckBox6);
  wl->addLayout(wz, 3, 0, 1, 2);
  wl->addWidget(CheckBox11, 4, 0, 1, 2);

  Gruppenfilter = kasten(QStringLiteral("Gruppenfilter"), QStringLiteral("Gruppenfilter"));
  auto *gf = new QGridLayout(Gruppenfilter);
  gf->setVerticalSpacing(2);
  Filteredit = new QLineEdit;
  Filteredit->setObjectName(QStringLiteral("Filteredit"));
  Filteredit->setToolTip(QStringLiteral("Suchtext oder Datum (Enter sucht)"));
  SpeedButton1 = new QToolButton;
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setIcon(ribbonSymbol(QStyle::SP_FileDialogContentsView));
  SpeedButton1->setToolTip(QStringLiteral("suchen"));
  CheckBox4 = haken(QStringLiteral("Typ:"), QStringLiteral("CheckBox4"));
  Gruppentypbox = kombi(QStringLiteral("Gruppentypbox"), 100);
  CheckBox5 = haken(QStringLiteral("Kateg.:"), QStringLiteral("CheckBox5"));
  Kategorienbox = kombi(QStringLiteral("Kategorienbox"), 100);
  CheckBox7 = haken(QStringLiteral("Stornierte oder abgesagte anzeigen"), QStringLiteral("CheckBox7"));
  // Cancelled and declined tours are shown by default.
  CheckBox7->setChecked(true);
  CheckBox8 = haken(QStringLiteral("stornierte"), QStringLiteral("CheckBox8"));
  CheckBox9 = haken(QStringLiteral("abgesagte"), QStringLiteral("CheckBox9"));
  CheckBox10 = haken(QStringLiteral(" ausfälle"), QStringLiteral("CheckBox10"));
  auto *suchzeile = new QHBoxLayout;
  suchzeile->addWidget(Filteredit, 1);
  suchzeile->addWidget(SpeedButton1);
  gf->addWidget(new QLabel(QStringLiteral("allg. Filter:")), 0, 0);
  gf->addLayout(suchzeile, 0, 1);
  gf->addWidget(CheckBox4, 1, 0);
  gf->addWidget(Gruppentypbox, 1, 1);
  gf->addWidget(CheckBox5, 2, 0);
  gf->addWidget(Kategorienbox, 2, 1);
  gf->addWidget(CheckBox7, 3, 0, 1, 2);
  auto *storno = new QHBoxLayout;
  storno->addWidget(CheckBox8);
  storno->addWidget(CheckBox9);
  storno->addWidget(CheckBox10);
  gf->addLayout(storno, 4, 0, 1, 2);

  // Shown only to guide users (rechteAnwenden). Filterermitteln sends its index, or -1 while it is
  // hidden.
  RadioGroup1 = new TRadioGroup(QStringLiteral("personenbezogene Filterung"));
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setItems({QStringLiteral("meine zu betreuenden Angebote"), QStringLiteral("nicht zugeordnete Angebote"),
                         QStringLiteral("meine angelegten Angebote"), QStringLiteral("alle Angebote")});
  // Index 3, "alle Angebote", is the default.
  RadioGroup1->setItemIndex(3);
  zeile->addWidget(RadioGroup1);

  // Creates a titled box with one list inside. The box is returned through the pointer reference
  // so rechteAnwenden can hide it.
  const auto liste = [&](const QString &titel, const QString &gruppenname, const QString &name, QGroupBox *&g) {
    g = kasten(titel, gruppenname);
    auto *l = new QVBoxLayout(g);
    auto *box = new QListWidget;
    box->setObjectName(name);
    box->setMinimumWidth(110);
    box->setMaximumWidth(160);
    l->addWidget(box);
    return box;
  };
  Herkunftchecklistbox = liste(QStringLiteral("Herkunft / Standorte / Zweigstellen"), QStringLiteral("Herkunftgruppe"),
                               QStringLiteral("Herkunftchecklistbox"), Herkunftgruppe);
  Angebotechecklistbox = liste(QStringLiteral("Angebote"), QStringLiteral("Angebotegruppe"), QStringLiteral("Angebotechecklistbox"), Angebotegruppe);
  zeile->addStretch(1);
  // The bar keeps its height so the grid gets all remaining space.
  leiste->setFixedHeight(168);
  zentrallayout()->addWidget(leiste);
}

// Sets up the grid with a fixed column table, the callbacks for colour, text, bold rows and
// tooltips, the row menu and the status bar panels.
void TFuehrungsliste::gridAufbauen() {
  Grid = new TTMSDBFalkonGrid(zentralbereich());
  Grid->setObjectName(QStringLiteral("Grid"));
  // Columns come only from the table below, not from the query's fields.
  Grid->automatischeSpalten = false;
  Grid->eigeneSortierung = false;  // the list sorts by re-query
  // zellenfarbe computes both row colours itself.
  Grid->setDifferentROWColor(false);
  Grid->setRowFirstColor(kWeiss);
  Grid->setRowSecondColor(kGrau);
  Grid->setDefaultRowHeight(20);
  Grid->PrintGitternetz = false;
  Grid->PrintDruckdatum = true;
  Grid->PrintSettings.TitleLines = QStringList{QStringLiteral("Angebotsliste")};
  Grid->PrintSettings.TitleText = QStringLiteral("Angebotsliste");
  Grid->horizontalHeader()->setSortIndicatorShown(true);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);

  // One visible column: query field, header text, width in pixels and alignment.
  struct S {
    const char *feld;
    const char *kopf;
    int breite;
    Qt::Alignment ausrichtung;
  };
  const Qt::Alignment mitte = Qt::AlignHCenter, rechts = Qt::AlignRight, links = Qt::AlignLeft;
  // A width of 0 makes a column part of the grid but hidden.
  const S sichtbar[] = {{"bestaetigt", "be", 20, mitte},
                        {"storno", "St", 20, mitte},
                        {"absage", "Ab", 20, mitte},
                        {"nichterschienen", "ni", 20, mitte},
                        {"von", "Termin", 115, links},
                        {"Angelegtam", "Anfrage vom", 115, links},
                        {"teilnehmerzahl", "#", 32, rechts},
                        {"fuehrungenansprechpartner", "Ansprechpartner am Tag der F.", 185, links},
                        {"Gruppenbeschreibung", "Gruppenname", 140, links},
                        {"gebuchtvon", "gebucht von", 150, links},
                        {"GebuchteGuidesSpalte", "Guide(s)", 130, links},
                        {"LetzteGuideAnfrage", "Guideanfrage", 140, links},
                        {"AbsageGuides", "Guideabsagen", 90, links},
                        {"thema", "Thema", 150, links},
                        {"zahlungsart", "Zahlungsart", 90, links},
                        {"preis", "EP", 50, rechts},
                        {"buchungsnr", "Buchungsnr.", 80, links},
                        {"sprache", "Sprache", 70, links},
                        {"Angebotsname", "Angebot", 100, links},
                        {"Altersstrukturname", "Altersstruktur", 90, links},
                        {"guiderechnungerhaltenspalte", "Rechnung erhalten", 110, links},
                        {"gesamtpreisspalte", "Gesamtpreis", 80, rechts},
                        // hidden until the user shows them
                        {"Ort", "Ort", 0, links},
                        {"Strasse", "Straße", 0, links},
                        {"Telefon", "Telefon priv.", 0, links},
                        {"treffpunkt", "Treffpunkt", 0, links},
                        {"Subthematitel", "Subthema", 0, links},
                        {"exportiert", "Rechnung erstellt am", 0, links},
                        {"adressedienstspalte", "Adresse dienstl.", 0, links},
                        {"adresseprivatspalte", "Adresse privat", 0, links},
                        {"strassedienst", "Straße dienstl.", 0, links},
                        {"plzdienst", "PLZ dienstlich", 0, links},
                        {"ortdienst", "Ort dienstlich", 0, links},
                        {"landdienst", "Land dienstlich", 0, links}};
  QList<TDBSpalte> spalten;
  for (const S &s : sichtbar) {
    TDBSpalte c;
    c.FieldName = QString::fromLatin1(s.feld);
    c.Header = QString::fromUtf8(s.kopf);
    c.Width = s.breite;
    c.Alignment = s.ausrichtung;
    c.HeaderAlignment = Qt::AlignHCenter;
    spalten << c;
  }
  // Hidden columns without header, width 0 and tag 64. The code reads several of them by name from
  // rows, such as zaehler, guidenr, gruppennr, farbe and gesplittetvon.
  for (const char *feld : {"Handy", "Fax", "bezahlt", "zaehler", "bis", "zahlungsdatum", "gruppennr", "ermaessigt", "guidenr",
                           "bemerkungen", "AngelegtvonNutzernr", "Letzteaenderung", "themennr", "anreise", "ankunft",
                           "raumbelegungszaehler", "AnsprechpartnerNr", "bemerkungen2", "Plz", "Land", "Email", "Homepage",
                           "Sprache_1", "Anreise_1", "Zahlungsart_1", "Bemerkungen_1", "AngelegtvonNutzernr_1", "Angelegtam_1",
                           "Letzteaenderung_1", "Gruppennr_1", "Telefongeschaeftlich", "Typ", "Anrede", "Vorname", "Position",
                           "Abteilung", "Infosvershcicken", "Email2", "Email3", "Ansprechpartnervon", "Institution",
                           "Aufmerksamdurch", "Datennichtweiterverarbeit", "Letzteaenderungvon", "Kategorie", "gruppenzaehler",
                           "guidevorname", "guideanrede", "farbe", "reserviertbis", "gesplittetvon"}) {
    TDBSpalte c;
    c.FieldName = QString::fromLatin1(feld);
    c.Width = 0;
    c.tag = 64;
    c.HeaderAlignment = Qt::AlignHCenter;
    spalten << c;
  }
  Grid->spaltenSetzen(spalten);
  // The grid asks these callbacks per cell; each receives the row and column index.
  Grid->zellenfarbeErmitteln = [this](int zeile, int spalte) { return zellenfarbe(zeile, spalte); };
  Grid->schriftfarbeErmitteln = [this](int zeile, int spalte) {
    // The guide's colour column is a block of colour: the text in the guide's colour, which
    // only the background darkens on even rows.
    if (feldDerSpalte(spalte) != QLatin1String("farbe"))
      return QColor();
    const std::optional<int> guidefarbe = Guidefarbe(Grid->wert(zeile, QStringLiteral("farbe")));
    return guidefarbe ? Farben::ausWindows(*guidefarbe) : QColor();
  };
  // An empty text lets the grid show the value in its field's own format.
  Grid->textErmitteln = [this](int zeile, int spalte, const QVariant &wert) { return zellentext(zeile, spalte, wert); };
  Grid->zeileFett = [this](int zeile) {
    // A part of a split tour.
    return Grid->wert(zeile, QStringLiteral("gesplittetvon")).toInt() > 0;
  };
  // Tooltips only for the flag and contact columns; every other column gets an empty text.
  Grid->hinweisErmitteln = [this](int, int spalte) {
    const QString f = feldDerSpalte(spalte);
    if (f == QLatin1String("bestaetigt"))
      return QStringLiteral("Führung wurde bestätigt");
    if (f == QLatin1String("storno"))
      return QStringLiteral("Führung wurde storniert");
    if (f == QLatin1String("absage"))
      return QStringLiteral("Führung wurde abgesagt");
    if (f == QLatin1String("nichterschienen"))
      return QStringLiteral("Gruppe ist nicht erschienen");
    if (f == QLatin1String("ansprechpartner") || f == QLatin1String("fuehrungenansprechpartner"))
      return QStringLiteral("Ansprechpartner am Tag der Führung");
    if (f == QLatin1String("name") || f == QLatin1String("gebuchtvon"))
      return QStringLiteral("gebucht von / Name der Institution");
    return QString();
  };
  // The grid shows the shared tour query, which Fuehrungenanzeigen fills again on each abfragen.
  if (TDatenbank *d = Datenbank())
    Grid->setDatenquelle(&d->SQLFuehrungen);
  // Lets eventFilter see the grid's key presses for Home/End and type-ahead.
  Grid->installEventFilter(this);
  zentrallayout()->addWidget(Grid, 1);

  // The action object names are how knoepfeAktualisieren finds each action to enable it.
  Zeilenmenue = new QMenu(this);
  Zeilenmenue->setObjectName(QStringLiteral("Zeilenmenue"));
  Zeilenmenue->addAction(QStringLiteral("öffnen"), this, &TFuehrungsliste::oeffnemaske)->setObjectName(QStringLiteral("oeffnen1"));
  Zeilenmenue->addAction(QStringLiteral("löschen"), this, &TFuehrungsliste::loeschen)->setObjectName(QStringLiteral("loeschen1"));
  Zeilenmenue->addAction(QStringLiteral("splitten"), this, &TFuehrungsliste::splitten)->setObjectName(QStringLiteral("splitten1"));
  Zeilenmenue->addAction(QStringLiteral("&kopieren"), this, &TFuehrungsliste::kopieren)->setObjectName(QStringLiteral("kopieren1"));
  Zeilenmenue->addAction(QStringLiteral("&hinzufügen"), this, &TFuehrungsliste::neu)->setObjectName(QStringLiteral("hinzufuegen1"));

  // Status bar: type-ahead, filter state, participant and price sums before the stamps.
  Schnellsuchpanel = panelHinzufuegen({}, 50, QStringLiteral("Schnellsuchpanel"));
  Filterpanel = panelHinzufuegen(QStringLiteral("Filter inaktiv"), 70, QStringLiteral("Filterpanel"));
  Filterpanel->setAlignment(Qt::AlignCenter);
  Teilnehmerpanel = panelHinzufuegen({}, 80, QStringLiteral("Teilnehmerpanel"));
  Teilnehmerpanel->setAlignment(Qt::AlignCenter);
  Preispanel = panelHinzufuegen({}, 80, QStringLiteral("Preispanel"));
  Preispanel->setAlignment(Qt::AlignCenter);
  statusleiste()->installEventFilter(this);
  // The record position for the base window: for the third row of 40 it gives (3, 40), and (0, 0)
  // while the query is closed.
  datensatzposition = [this] {
    TDatenbank *d = Datenbank();
    if (!d || !d->SQLFuehrungen.offen())
      return qMakePair(0, 0);
    return qMakePair(gewaehlteZeile() + 1, d->SQLFuehrungen.anzahl());
  };
}

// Opens the lookup tables it needs and builds the four check list helpers. It then fills the
// guide, topic and four plain combos; each starts without a selection.
void TFuehrungsliste::listenFuellen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  // Opens only tables that are not yet open.
  for (TTabelle *t : {&d->Herkunft, &d->Herkunftzuordnung, &d->Angebote, &d->bundeslaender, &d->Laender, &d->Guides, &d->Themen,
                      &d->Sprachen, &d->Zahlungsarten, &d->Gruppentypen, &d->Kategorien})
    if (!t->offen())
      t->oeffnen();
  // Only the origin list gets the assignment table Herkunftzuordnung.
  Herkunftchecklisthelper = std::make_unique<Tmschecklistbox>(*Herkunftchecklistbox, d->Herkunft, &d->Herkunftzuordnung,
                                                              QStringLiteral("herkunft"), QStringLiteral("benutzer;herkunft"),
                                                              QStringLiteral("Herkunft"), true);
  Angebotechecklisthelper = std::make_unique<Tmschecklistbox>(*Angebotechecklistbox, d->Angebote, nullptr, QStringLiteral("name"),
                                                              QString(), QStringLiteral("name"), false);
  Bundeslandchecklisthelper = std::make_unique<Tmschecklistbox>(*BundesLandCheckListBox, d->bundeslaender, nullptr,
                                                                QStringLiteral("bundesland"), QString(), QStringLiteral("bundesland"),
                                                                false, QString(), true);
  Staatchecklisthelper = std::make_unique<Tmschecklistbox>(*StaatCheckListBox, d->Laender, nullptr, QStringLiteral("land"), QString(),
                                                           QStringLiteral("land"), false, QString(), true);
  guideboxFuellen();
  Themabox->clear();
  ThemenZaehlerList.clear();
  // Parallel lists: combo entry i belongs to key i of ThemenZaehlerList. The order is by topic,
  // then key, so equal topic names keep a fixed order.
  for (const TDatensatz &t : d->Connection.zeilen(QStringLiteral("SELECT zaehler, thema FROM themen ORDER BY thema, zaehler"))) {
    Themabox->addItem(t.alsText(QStringLiteral("thema")));
    ThemenZaehlerList << t.alsText(QStringLiteral("zaehler"));
  }
  Themabox->setCurrentIndex(-1);
  // Fills a combo from a table ordered by key, with no selection and disabled; its tick box
  // enables it.
  const auto fuellen = [](QComboBox *box, TTabelle &tabelle, const QString &feld) {
    box->clear();
    for (const TDatensatz &z : tabelle.auswaehlen({}, {QStringLiteral("zaehler")}))
      box->addItem(z.alsText(feld));
    box->setCurrentIndex(-1);
    box->setEnabled(false);
  };
  fuellen(Sprachbox, d->Sprachen, QStringLiteral("sprache"));
  fuellen(Zahlungsbox, d->Zahlungsarten, QStringLiteral("zahlungsart"));
  fuellen(Gruppentypbox, d->Gruppentypen, QStringLiteral("gruppentyp"));
  fuellen(Kategorienbox, d->Kategorien, QStringLiteral("kategorie"));
}

// Guidename and guidezaehlerList are parallel. The placeholder guide comes first, if it exists,
// then a dashed separator with the key "-1", then every other guide with a name. Example: with
// placeholder "0" found, index 0 is the placeholder, index 1 the separator and index 2 the first
// real guide. Without it, the separator is at index 0.
void TFuehrungsliste::guideboxFuellen() {
  Guidename->clear();
  guidezaehlerList.clear();
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  // Only what the combo shows: the guide rows are wide.
  const QList<TDatensatz> guides =
      d->Connection.zeilen(QStringLiteral("SELECT zaehler, name, vorname FROM guides ORDER BY name, vorname, zaehler"));
  const auto eintrag = [](const TDatensatz &g) {
    const QString name = g.alsText(QStringLiteral("name"));
    const QString vorname = g.alsText(QStringLiteral("vorname"));
    return vorname.isEmpty() ? name : name + QStringLiteral(", ") + vorname;
  };
  const QString platzhalter = Konfig.nichtgebuchterGuide.trimmed();
  for (const TDatensatz &g : guides)
    if (g.alsText(QStringLiteral("zaehler")) == platzhalter) {
      Guidename->addItem(eintrag(g));
      guidezaehlerList << platzhalter;
    }
  // The separator's key "-1" is excluded by Filterermitteln and listedrucken. guideGewaehlt maps a
  // click on it to the placeholder.
  Guidename->addItem(QString(63, QLatin1Char('-')));
  guidezaehlerList << QStringLiteral("-1");
  for (const TDatensatz &g : guides) {
    // The placeholder is already at the top, and guides without a name are left out.
    if (g.alsText(QStringLiteral("zaehler")) == platzhalter || g.alsText(QStringLiteral("name")).isEmpty())
      continue;
    Guidename->addItem(eintrag(g));
    guidezaehlerList << g.alsText(QStringLiteral("zaehler"));
  }
  Guidename->setCurrentIndex(-1);
}

// Connects every filter control to a fresh query and every button to its action. Tick boxes use
// clicked rather than toggled, so setting them in code (as the entry functions and actions do)
// starts no query.
void TFuehrungsliste::filterVerbinden() {
  const auto neu = [this] { abfragen(); };
  // The period combo first sets both date fields, then queries.
  connect(Zeitraum, &QComboBox::activated, this, &TFuehrungsliste::zeitraumberechnen);
  connect(Dateedit1, &QDateEdit::dateChanged, this, neu);
  connect(Dateedit2, &QDateEdit::dateChanged, this, neu);
  connect(Zeitraumfeld, &QComboBox::activated, this, neu);
  connect(guideenabled, &QCheckBox::clicked, this, [this](bool an) {
    enableguidebox(an);
    abfragen();
  });
  connect(Guidename, &QComboBox::activated, this, &TFuehrungsliste::guideGewaehlt);
  // Ticking the topic box re-queries only when a topic is chosen; without one the filter would not
  // change.
  connect(themaenabled, &QCheckBox::clicked, this, [this](bool an) {
    enablethemabox(an);
    if (Themabox->currentIndex() >= 0)
      abfragen();
  });
  connect(Themabox, &QComboBox::activated, this, neu);
  // Connects a tick box and its combo. With immer set, ticking always re-queries; otherwise only
  // when the combo has a selection. Choosing an entry always re-queries.
  const auto kombi = [this](QCheckBox *haken, QComboBox *box, bool immer) {
    connect(haken, &QCheckBox::clicked, this, [this, box, immer](bool an) {
      box->setEnabled(an);
      if (immer || box->currentIndex() >= 0)
        abfragen();
    });
    connect(box, &QComboBox::activated, this, [this] { abfragen(); });
  };
  kombi(CheckBox1, Sprachbox, false);
  kombi(CheckBox2, Zahlungsbox, false);
  kombi(CheckBox4, Gruppentypbox, true);
  kombi(CheckBox5, Kategorienbox, true);
  // Plain tick boxes whose state Filterermitteln reads directly.
  for (QCheckBox *c : {CheckBox3, CheckBox6, CheckBox11, CheckBox7, CheckBox8, CheckBox9, CheckBox10, LandNegationCheckbox})
    connect(c, &QCheckBox::clicked, this, neu);
  connect(RadioGroup1, &TRadioGroup::itemIndexGeaendert, this, neu);
  for (QListWidget *l : {Herkunftchecklistbox, Angebotechecklistbox, BundesLandCheckListBox, StaatCheckListBox})
    connect(l, &QListWidget::itemChanged, this, neu);
  for (QRadioButton *r : {AdvOfficeRadioButton1, AdvOfficeRadioButton2})
    connect(r, &QRadioButton::clicked, this, neu);
  connect(Filteredit, &QLineEdit::returnPressed, this, neu);
  connect(SpeedButton1, &QToolButton::clicked, this, neu);
  connect(Landfiltercheckbox, &QCheckBox::clicked, this, neu);
  // The refresh and column choice buttons come from the base window and may not exist.
  if (Aktualisierenknopf)
    connect(Aktualisierenknopf, &QToolButton::clicked, this, neu);
  if (Anpassenknopf)
    connect(Anpassenknopf, &QToolButton::clicked, this, [this] {
      // Column choice may change the sort text through the reference.
      bool egal = true;
      Grid->Spaltenwahl(this, Listensortierung, egal);
    });
  Ansichtsknoepfeverbinden(this, &Listensortierung, kAnsicht, [this] { abfragen(); });

  connect(Hinzufuegenknopf, &QToolButton::clicked, this, &TFuehrungsliste::neu);
  connect(Bearbeitenknopf, &QToolButton::clicked, this, &TFuehrungsliste::oeffnemaske);
  connect(Loeschenknopf, &QToolButton::clicked, this, &TFuehrungsliste::loeschen);
  connect(Splittenknopf, &QToolButton::clicked, this, &TFuehrungsliste::splitten);
  connect(Suchenknopf, &QToolButton::clicked, this, &TFuehrungsliste::suchen);
  connect(Ansprechpartnersuchenknopf, &QToolButton::clicked, this, &TFuehrungsliste::gruppeUndAnsprechpartnersuchen);
  connect(Kalenderknopf, &QToolButton::clicked, this, &TFuehrungsliste::kalenderOeffnen);
  connect(Eingabenknopf, &QToolButton::clicked, this, [this] {
    if (statistikfenster().Eingaben)
      statistikfenster().Eingaben(this);
  });
  connect(Matrixknopf, &QToolButton::clicked, this, [this] {
    // The matrix gets the current dates and the keys of the checked origins, or none without the
    // origin helper.
    if (statistikfenster().Matrix)
      statistikfenster().Matrix(this, Dateedit1->date(), Dateedit2->date(),
                                Herkunftchecklisthelper ? Herkunftchecklisthelper->GetWerteZaehlerchecked() : QStringList());
  });
  connect(Verlaufknopf, &QToolButton::clicked, this, [this] {
    if (!statistikfenster().Verlauf)
      return;
    // The chart runs over the start of the tours; the list keeps that order afterwards.
    Listensortierung = QStringLiteral("von");
    abfragen();
    statistikfenster().Verlauf(this);
  });
  connect(Excelknopf, &QToolButton::clicked, this, [this] { Grid->savetoXLSWITHDialog(); });
  connect(Wordknopf, &QToolButton::clicked, this, [this] { briefvorlagen(false); });
  connect(PDFknopf, &QToolButton::clicked, this, [this] { briefvorlagen(true); });
  // "&Drucken" and "&Seitenansicht" of the screen list, then of each report in turn.
  for (int i = 0; i < Druckknoepfe.size(); ++i) {
    // Example: i = 0 and 1 give report -1 (screen list, print and preview); i = 4 gives report 1
    // (Detailliste), print; i = 5 the same report as preview.
    const int bericht = i / 2 - 1;
    const bool vorschau = i % 2 == 1;
    connect(Druckknoepfe[i], &QToolButton::clicked, this, [this, bericht, vorschau] { listedrucken(bericht, vorschau); });
  }
  connect(Gruppenlisteknopf, &QToolButton::clicked, this, &TFuehrungsliste::gruppenlisteOeffnen);
  connect(Alleloeschenknopf, &QToolButton::clicked, this, &TFuehrungsliste::alleLoeschen);
  connect(Spaltenaktualisierenknopf, &QToolButton::clicked, this, &TFuehrungsliste::alleSpaltenaktualisieren);
  connect(Stornierenknopf, &QToolButton::clicked, this, &TFuehrungsliste::alleStornieren);
  connect(Landknopf, &QToolButton::clicked, this, &TFuehrungsliste::alleLandsetzen);
  connect(Verschiebenknopf, &QToolButton::clicked, this, &TFuehrungsliste::alleGruppeverschieben);
  connect(Importierenknopf, &QToolButton::clicked, this, &TFuehrungsliste::xmlImportieren);
  connect(Dienstplanpersonalisiertknopf, &QToolButton::clicked, this, &TFuehrungsliste::dienstplanPersonalisiert);
  connect(Dienstplanknopf, &QToolButton::clicked, this, &TFuehrungsliste::dienstplanAlle);
  connect(Guideanfrageknopf, &QToolButton::clicked, this, &TFuehrungsliste::guideanfrage);
  connect(Guidezuordnungknopf, &QToolButton::clicked, this, &TFuehrungsliste::guidezuordnung);
  connect(Mirzuordnenknopf, &QToolButton::clicked, this, &TFuehrungsliste::mirzuordnen);
  connect(Laufstartenknopf, &QToolButton::clicked, this, [this] { rechnungslauf(false); });
  connect(Laufstornierenknopf, &QToolButton::clicked, this, &TFuehrungsliste::rechnungslaufStornieren);
  connect(Preiseknopf, &QToolButton::clicked, this, &TFuehrungsliste::allePreiseneuberechnen);
  connect(Filter1, &QToolButton::clicked, this, &TFuehrungsliste::filtern);
  connect(Filterdeaktivieren1, &QCheckBox::clicked, this, &TFuehrungsliste::filterDeaktivieren);
  connect(AdvGlowButton29, &QToolButton::clicked, this, &TFuehrungsliste::gruppeFiltern);

  // A double click opens the form only where the edit button would, so it follows the same rights.
  connect(Grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
    if (i.isValid() && Bearbeitenknopf->isEnabled())
      oeffnemaske();
  });
  connect(Grid, &TTMSDBFalkonGrid::kopfGeklickt, this, &TFuehrungsliste::kopfGeklickt);
  connect(Grid, &QWidget::customContextMenuRequested, this, &TFuehrungsliste::zeilenmenue);
  // After each reload and each row change the buttons and the stamp panel follow the current row.
  connect(Grid, &TTMSDBFalkonGrid::neuGeladen, this, [this] {
    knoepfeAktualisieren();
    stempelAnzeigen();
  });
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    knoepfeAktualisieren();
    stempelAnzeigen();
  });
}

// ---------------------------------------------------------------- filters

void TFuehrungsliste::enableguidebox(bool an) {
  Guidename->setEnabled(an);
  Label1->setVisible(an);
  if (!an) {
    Guidename->setCurrentIndex(-1);
    Label1->clear();
  } else {
    guidedetailsAnzeigen();
  }
}

void TFuehrungsliste::enablethemabox(bool an) { Themabox->setEnabled(an); }

void TFuehrungsliste::guideGewaehlt(int index) {
  // The separator line stands for the placeholder guide above it.
  if (index == 1 && guidezaehlerList.value(1) == QLatin1String("-1") && guidezaehlerList.value(0) != QLatin1String("-1"))
    Guidename->setCurrentIndex(0);
  guidedetailsAnzeigen();
  abfragen();
}

// Shows address, phones and one flag per spoken language for the chosen guide in Label1. All texts
// are HTML-escaped.
void TFuehrungsliste::guidedetailsAnzeigen() {
  Label1->clear();
  const int i = Guidename->currentIndex();
  const int guide = guidezaehlerList.value(i).toInt();
  TDatenbank *d = Datenbank();
  // Keys of 0 or less, such as the separator's -1, show nothing.
  if (!guideenabled->isChecked() || i < 0 || guide <= 0 || !d)
    return;
  const std::optional<TDatensatz> g = d->Guides.finden(guide);
  if (!g)
    return;
  const auto e = [](const QString &t) { return t.toHtmlEscaped(); };
  QString text = e(g->alsText(QStringLiteral("strasse"))) + QStringLiteral("<br>") + e(g->alsText(QStringLiteral("plz"))) +
                 QLatin1Char(' ') + e(g->alsText(QStringLiteral("ort"))) + QStringLiteral("<br>");
  const QString telefon = g->alsText(QStringLiteral("telefon"));
  const QString handy = g->alsText(QStringLiteral("handy"));
  text += e(telefon);
  if (!handy.isEmpty())
    text += (telefon.isEmpty() ? QString() : QStringLiteral(", ")) + e(handy);
  QString flaggen;
  for (const TDatensatz &s : d->Connection.zeilen(QStringLiteral("SELECT sprachen.sprache FROM guidehostsprachen INNER JOIN sprachen "
                                                                 "ON sprachen.zaehler = guidehostsprachen.sprache WHERE guidehostsprachen.guide = ?"),
                                                  {guide})) {
    const int bild = Flaggenindexermitteln(s.alsText(QStringLiteral("sprache")));
    // A negative index means no flag image for that language.
    if (bild >= 0)
      flaggen += Flaggenbildhtml(bild);
  }
  if (!flaggen.isEmpty())
    text += QStringLiteral("<br>") + flaggen;
  Label1->setText(text);
}

// Builds the country condition, or an empty one when the filter is off. For "Gruppe" it uses the
// group's private or business state and country. For "gebucht von" it uses the state and country
// stored on the tour. State and country parts are joined with AND; Negation is passed to each
// part.
TBedingung TFuehrungsliste::Laenderbedingung() const {
  if (!Landfiltercheckbox->isChecked() || !Bundeslandchecklisthelper || !Staatchecklisthelper)
    return {};
  const bool nicht = LandNegationCheckbox->isChecked();
  TBedingung laender;
  TBedingung staaten;
  if (AdvOfficeRadioButton2->isChecked()) {
    // The group's private and business state and country.
    laender = Bundeslandchecklisthelper->getsqlstring(QStringLiteral("gruppen.land"), nicht, false)
                  .oder(Bundeslandchecklisthelper->getsqlstring(QStringLiteral("gruppen.landdienst"), nicht, false));
    staaten = Staatchecklisthelper->getsqlstring(QStringLiteral("gruppen.staat"), nicht, false)
                  .oder(Staatchecklisthelper->getsqlstring(QStringLiteral("gruppen.staatdienst"), nicht, false));
  } else {
    laender = Bundeslandchecklisthelper->getsqlstring(QStringLiteral("fuehrungen.gruppenbundesland"), nicht, false);
    staaten = Staatchecklisthelper->getsqlstring(QStringLiteral("fuehrungen.gruppenland"), nicht, false);
  }
  return laender.und(staaten);
}

// Applies the period combo's range to both date fields, then queries.
void TFuehrungsliste::zeitraumberechnen() {
  Zeitraumfelderanwenden(Zeitraum, Dateedit1, Dateedit2);
  abfragen();
}

// Always queries with the dates the fields show now.
void TFuehrungsliste::abfragen() { fuehrungenanzeigen(Dateedit1->date(), Dateedit2->date()); }

void TFuehrungsliste::fuehrungenanzeigen(const QDate &beginn, const QDate &ende) {
  TDatenbank *d = Datenbank();
  // No query before an entry function has set sqlausfuehren.
  if (!sqlausfuehren || !d)
    return;
  // BeginUpdate and EndUpdate bracket the reload.
  Grid->BeginUpdate();
  const TFuehrungsfilter f = Filterermitteln(beginn, ende);
  // Remembers the group filter this query used; filterDeaktivieren restores it for one re-query.
  m_letzteGruppennr = gruppennrfilter;
  // The count is kept only when the query succeeded.
  if (d->Fuehrungenanzeigen(f))
    m_letzteAnzahl = d->SQLFuehrungen.anzahl();
  Grid->EndUpdate();
  berechnesummeninstausleiste();
  knoepfeAktualisieren();
  stempelAnzeigen();
  statusAktualisieren();
}

// Collects every filter control into one TFuehrungsfilter without querying; listedrucken passes
// the same filter to the reports.
TFuehrungsfilter TFuehrungsliste::Filterermitteln(const QDate &beginn, const QDate &ende) const {
  TFuehrungsfilter f;
  // Empty dates widen the range: an empty "von" becomes kLeer and an empty "bis" becomes
  // kOffenesEnde, so two empty fields cover every tour.
  f.beginn = datumLeer(beginn) ? kLeer : beginn;
  f.ende = datumLeer(ende) ? kOffenesEnde : ende;
  f.aktuellesortierung = Listensortierung;
  f.sortasc = m_sortAufsteigend;
  f.datumfeld = Zeitraumfeld->currentText();
  // A disabled combo or one without selection gives an empty text, which sets no filter.
  const auto text = [](QComboBox *box) { return box->isEnabled() && box->currentIndex() >= 0 ? box->currentText() : QString(); };
  f.sprache = text(Sprachbox);
  f.zahlungsart = text(Zahlungsbox);
  f.Typ = text(Gruppentypbox);
  f.Kategorie = text(Kategorienbox);
  const int guide = Guidename->currentIndex();
  // The separator line ("-1") never filters.
  if (guideenabled->isChecked() && guide >= 0 && guidezaehlerList.value(guide) != QLatin1String("-1")) {
    f.Guidefilter = true;
    f.guidezaehler = guidezaehlerList.value(guide).toInt();
  }
  const int thema = Themabox->currentIndex();
  if (themaenabled->isChecked() && thema >= 0) {
    f.Themenfilter = true;
    f.themenzaehler = ThemenZaehlerList.value(thema).toInt();
  }
  // -1 while the personal radio group is hidden, that is, for users who are not guides.
  f.guideindex = RadioGroup1->isHidden() ? -1 : RadioGroup1->ItemIndex();
  f.baroffen = CheckBox3->isChecked();
  f.nichtbestaetigt = CheckBox6->isChecked();
  f.stornosanzeigen = CheckBox7->isChecked();
  f.nurstornierte = CheckBox8->isChecked();
  f.nurabgesagte = CheckBox9->isChecked();
  f.nurausfall = CheckBox10->isChecked();
  f.auchausgeblendeteanzeigen = CheckBox11->isChecked();
  if (Herkunftchecklisthelper)
    f.herkunftsql = Herkunftchecklisthelper->getsqlstring();
  if (Angebotechecklisthelper)
    f.angebotesql = Angebotechecklisthelper->getsqlstring();
  f.laendersql = Laenderbedingung();
  f.sqlfilter = m_filterdialog;
  f.allgeminerfilter = Filteredit->text();
  f.gruppennr = gruppennrfilter;
  return f;
}

// Offers the filter dialog every grid column that maps to a database column and exists in the
// current query. The chosen condition becomes m_filterdialog and the list is queried again.
void TFuehrungsliste::filtern() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  TSuchen dialog(this);
  const QSqlRecord felder = d->SQLFuehrungen.record();
  for (const TDBSpalte &s : Grid->spalten()) {
    const QString spalte = d->Fuehrungsfeldspalte(s.FieldName);
    const int i = felder.indexOf(s.FieldName);
    if (spalte.isEmpty() || i < 0)
      continue;
    // The header names a column in the dialog, or the field name when the header is empty; the
    // third value is the database column.
    dialog.Suchtabelle.append({s.Header.isEmpty() ? s.FieldName : s.Header, feldart(felder.field(i).metaType()), spalte});
  }
  // The condition goes into the list's statement, with its values bound.
  dialog.nichtfiltern = true;
  Fensterausfuehren(dialog);
  if (dialog.abbruch)
    return;
  m_filterdialog = dialog.Filterstring;
  abfragen();
  // An empty condition counts as no filter, also after a confirmed dialog.
  const bool aktiv = !m_filterdialog.leer();
  Filterdeaktivieren1->setChecked(aktiv);
  Filterpanel->setText(aktiv ? QStringLiteral("Filter aktiv") : QStringLiteral("Filter inaktiv"));
}

void TFuehrungsliste::filterDeaktivieren() {
  // The dialog's condition ends at once; the group filter with the next query.
  const bool warAktiv = !m_filterdialog.leer();
  m_filterdialog = TBedingung();
  if (warAktiv) {
    gruppennrfilter = m_letzteGruppennr;
    abfragen();
  }
  gruppennrfilter = -1;
  Filterdeaktivieren1->setChecked(false);
  Filterpanel->setText(QStringLiteral("Filter inaktiv"));
}

// Opens the group list on the current row's group. A group picked there (key above 0) becomes the
// group filter; the list is queried in either case.
void TFuehrungsliste::gruppeFiltern() {
  if (!Gruppenlisteverfuegbar())
    return;
  const int gruppe = gruppenliste()(this, Grid->aktuellerWert(QStringLiteral("gruppennr")).toInt(), true,
                                    Konfig.benutzerfuehrungenschreiben);
  if (gruppe > 0)
    gruppennrfilter = gruppe;
  abfragen();
}

void TFuehrungsliste::gruppenlisteOeffnen() {
  if (!Gruppenlisteverfuegbar())
    return;
  // Opened only to look and edit; the list is queried again afterwards because groups may have
  // changed.
  gruppenliste()(this, Grid->aktuellerWert(QStringLiteral("gruppennr")).toInt(), false, false);
  abfragen();
}

// ---------------------------------------------------------------- display

QString TFuehrungsliste::feldDerSpalte(int spalte) const {
  // Lower-case field name of a column, or empty for an index out of range.
  return spalte >= 0 && spalte < Grid->spaltenanzahl() ? Grid->spalte(spalte).FieldName.toLower() : QString();
}

// Later rules win: asked guide, then confirmed with a real guide (not the placeholder), then
// declined, then cancelled. Only the farbe column shows the guide's own colour. On even rows every
// colour other than white or grey is darkened by 20. Example: a cancelled tour in grid row 1
// counts as even and shows kAbgesagt darkened.
QColor TFuehrungsliste::zellenfarbe(int zeile, int spalte) const {
  // Row 0 of the grid is its header: the first data row counts as odd.
  const bool gerade = (zeile + 1) % 2 == 0;
  int farbe = gerade ? kGrau : kWeiss;
  const auto w = [this, zeile](const char *feld) { return Grid->wert(zeile, QLatin1String(feld)); };
  if (!w("letzteguideanfrage").isNull())
    farbe = kAnfrage;
  const int guide = w("guidenr").toInt();
  if (w("bestaetigt").toInt() != 0 && guide > 0 && guide != m_platzhalterguide)
    farbe = kBestaetigt;
  if (w("absage").toInt() != 0)
    farbe = kAbgesagt;
  if (w("storno").toInt() != 0)
    farbe = kAbgesagt;
  if (feldDerSpalte(spalte) == QLatin1String("farbe"))
    farbe = Guidefarbe(w("farbe")).value_or(farbe);
  if (gerade && farbe != kWeiss && farbe != kGrau)
    farbe = Farbeaufhellen(farbe, -20);
  return Farben::ausWindows(farbe);
}

// Flag columns show "X" or "--" ("x" for no-show); start and request times show as dd.MM.yy,
// hh:mm. The total price has two decimals with a comma, so 1234.5 shows as "1234,50".
QString TFuehrungsliste::zellentext(int, int spalte, const QVariant &wert) const {
  const QString f = feldDerSpalte(spalte);
  if (f == QLatin1String("bestaetigt") || f == QLatin1String("storno") || f == QLatin1String("absage") ||
      f == QLatin1String("bezahlt") || f == QLatin1String("ermaessigt"))
    return wert.toInt() != 0 ? QStringLiteral("X") : QStringLiteral("--");
  if (f == QLatin1String("nichterschienen"))
    return wert.toInt() != 0 ? QStringLiteral("x") : QStringLiteral("--");
  if ((f == QLatin1String("von") || f == QLatin1String("angelegtam")) && !wert.isNull())
    return wert.toDateTime().toString(QStringLiteral("dd.MM.yy, hh:mm"));
  if (f == QLatin1String("gesamtpreisspalte") && !wert.isNull())
    return QString::number(wert.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
  return QString();  // the value with its field's display format
}

// Sums participants and total prices over every row of the query. A closed query gives 0 in both
// panels.
void TFuehrungsliste::berechnesummeninstausleiste() {
  TDatenbank *d = Datenbank();
  qlonglong teilnehmer = 0;
  double preis = 0;
  if (d && d->SQLFuehrungen.offen()) {
    TGemeinsameAbfrage &q = d->SQLFuehrungen;
    const int t = q.feldindex(QStringLiteral("teilnehmerzahl"));
    const int p = q.feldindex(QStringLiteral("gesamtpreisspalte"));
    const int n = q.anzahl();
    for (int z = 0; z < n; ++z) {
      teilnehmer += q.wert(z, t).toLongLong();
      preis += q.wert(z, p).toDouble();
    }
  }
  Teilnehmerpanel->setText(QStringLiteral("#Teiln.: ") + QString::number(teilnehmer));
  Preispanel->setText(Preistextbilden(preis));
}

void TFuehrungsliste::stempelAnzeigen() {
  const int zeile = gewaehlteZeile();
  if (zeile < 0) {
    stempelpanel()->clear();
    return;
  }
  // The tour's last editor is not part of the list, and the list's row may be older than the
  // tour: times and names come from one read of the tour by key, so they tell of the same store.
  // A tour gone meanwhile shows the times of the list's row.
  std::optional<TDatensatz> fuehrung;
  if (TDatenbank *d = Datenbank())
    fuehrung = d->Fuehrungen.finden(gewaehlteFuehrung());
  // Reads from the fresh record when the tour still exists, otherwise from the list's row.
  const auto wert = [&](const QString &spalte) { return fuehrung ? fuehrung->wert(spalte) : Grid->wert(zeile, spalte); };
  stempelpanel()->setText(stempeltext(Benutzernameermitteln(wert(QStringLiteral("angelegtvonnutzernr")).toInt()),
                                     wert(QStringLiteral("angelegtam")).toDateTime(),
                                     wert(QStringLiteral("letzteaenderung")).toDateTime(),
                                     fuehrung ? fuehrung->alsText(QStringLiteral("letzteaenderungvon")) : QString()));
}

// Enables buttons by rows present, the write right and whether the user is a guide
// (benutzerguidezaehler > 0). Guide users get almost no buttons except the reports, the statistics
// input, the group list and "mir zuordnen". The row menu follows the matching buttons.
void TFuehrungsliste::knoepfeAktualisieren() {
  const bool zeilen = Grid->zeilenanzahl() > 0;
  const bool guide = Konfig.benutzerguidezaehler > 0;
  const bool schreiben = Konfig.benutzerfuehrungenschreiben;
  const bool formular = Fuehrungsformularverfuegbar();
  Hinzufuegenknopf->setEnabled(formular && schreiben && !guide);
  Bearbeitenknopf->setEnabled(formular && zeilen && !guide);
  Loeschenknopf->setEnabled(zeilen && schreiben && !guide);
  Splittenknopf->setEnabled(zeilen && schreiben && !guide);
  Suchenknopf->setEnabled(zeilen && !guide);
  Excelknopf->setEnabled(zeilen && !guide);
  Ansprechpartnersuchenknopf->setEnabled(!guide);
  Kalenderknopf->setEnabled(Planungverfuegbar());
  Wordknopf->setEnabled(zeilen && !guide);
  PDFknopf->setEnabled(zeilen && !guide);
  // The screen list is not for guides; the reports print for everyone (an empty list prints nothing).
  for (int i = 0; i < Druckknoepfe.size(); ++i)
    Druckknoepfe[i]->setEnabled(i >= 2 || !guide);
  // Windows that come with later parts of the program.
  Mailzwischenablageknopf->setEnabled(false);
  // Statistics input depends on its callback and a user right, not on rows or guide status.
  Eingabenknopf->setEnabled(bool(statistikfenster().Eingaben) && Konfig.Benutzerstatistikeingabeoeffnen);
  Matrixknopf->setEnabled(bool(statistikfenster().Matrix) && !guide);
  Verlaufknopf->setEnabled(bool(statistikfenster().Verlauf) && zeilen && !guide);
  Gruppenlisteknopf->setEnabled(Gruppenlisteverfuegbar());
  AdvGlowButton29->setEnabled(Gruppenlisteverfuegbar() && !guide);
  // Administration: every shown tour, with the write right.
  for (QToolButton *k : {Alleloeschenknopf, Spaltenaktualisierenknopf, Stornierenknopf, Landknopf})
    k->setEnabled(zeilen && schreiben);
  Verschiebenknopf->setEnabled(zeilen && schreiben && Gruppenlisteverfuegbar());
  for (QToolButton *k : {Laufstartenknopf, Laufstornierenknopf, Preiseknopf, Guideanfrageknopf})
    k->setEnabled(zeilen && schreiben && !guide);
  Dienstplanpersonalisiertknopf->setEnabled(zeilen && !guide);
  Dienstplanknopf->setEnabled(zeilen && !guide);
  Guidezuordnungknopf->setEnabled(schreiben && !guide);
  // A guide takes a tour that has no guide yet (the placeholder guide, or none at all).
  const int tourguide = Grid->aktuellerWert(QStringLiteral("guidenr")).toInt();
  Mirzuordnenknopf->setEnabled(zeilen && guide && (tourguide <= 0 || tourguide == m_platzhalterguide));
  Importierenknopf->setEnabled(schreiben);
  // The row menu's actions are found by their object names from gridAufbauen.
  for (QAction *a : Zeilenmenue->actions()) {
    const QString n = a->objectName();
    if (n == QLatin1String("oeffnen1"))
      a->setEnabled(Bearbeitenknopf->isEnabled());
    else if (n == QLatin1String("loeschen1"))
      a->setEnabled(Loeschenknopf->isEnabled());
    else if (n == QLatin1String("splitten1"))
      a->setEnabled(Splittenknopf->isEnabled());
    else if (n == QLatin1String("kopieren1"))
      a->setEnabled(zeilen && schreiben && !guide);
    else if (n == QLatin1String("hinzufuegen1"))
      a->setEnabled(Hinzufuegenknopf->isEnabled());
  }
}

// Guide users see the personal radio group and lose the dialog filter, the administration page and
// the guide, group, further and origin filters.
void TFuehrungsliste::rechteAnwenden() {
  const bool guide = Konfig.benutzerguidezaehler > 0;
  RadioGroup1->setVisible(guide);
  Filter1->setEnabled(!guide);
  if (TRibbonSeite *admin = ribbon()->vorhandeneSeite(QStringLiteral("Administration")))
    admin->setEnabled(!guide);
  for (QWidget *w : std::initializer_list<QWidget *>{Guidegruppe, Gruppenfilter, WeitereFilter, Herkunftgruppe})
    w->setVisible(!guide);
}

// Sorts the query by the clicked column, with tie-breakers for the common columns. Example: a
// click on "thema" sets the sort to "thema"; a click on "name" sets "name, ansprechpartner, von,
// fuehrungen.zaehler".
void TFuehrungsliste::kopfGeklickt(int spalte) {
  if (spalte < 0 || spalte >= Grid->spaltenanzahl())
    return;
  // The direction toggles with every click; the first sorts descending.
  m_sortAufsteigend = !m_sortAufsteigend;
  const QString feld = Grid->spalte(spalte).FieldName;
  Grid->setSortierindikator(spalte, m_sortAufsteigend ? Qt::AscendingOrder : Qt::DescendingOrder);
  // Long texts only flip the indicator; the list keeps its order and is not queried.
  if (langerText(feld))
    return;
  const QString f = feld.toLower();
  if (f == QLatin1String("angelegtam"))
    Listensortierung = QStringLiteral("fuehrungen.angelegtam");
  else if (f == QLatin1String("von"))
    Listensortierung = Standardsortierung;
  else if (f == QLatin1String("ansprechpartner"))
    Listensortierung = QStringLiteral("ansprechpartner, name, von, fuehrungen.zaehler");
  else if (f == QLatin1String("name"))
    Listensortierung = QStringLiteral("name, ansprechpartner, von, fuehrungen.zaehler");
  else
    Listensortierung = feld;
  abfragen();
}

void TFuehrungsliste::schnellsucheLeeren() {
  Schnellsuchtext.clear();
  Schnellsuchpanel->clear();
}

// Adds one typed letter to the type-ahead text and selects the first row whose sort field starts
// with it, ignoring case.
void TFuehrungsliste::schnellsuche(const QString &zeichen) {
  if (zeichen.isEmpty())
    return;
  const QChar c = zeichen.at(0);
  // Enter, line feed and backspace clear the search instead of extending it.
  if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\b')) {
    schnellsucheLeeren();
    return;
  }
  // Letters only ("A" to "z" and the umlauts and "ß" of German names); digits do nothing.
  if (!(c.isLetter() || (c.unicode() >= 65 && c.unicode() <= 122)))
    return;
  Schnellsuchtext += c;
  Schnellsuchpanel->setText(Schnellsuchtext);
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  // The search field is "name" for the standard sort, otherwise the first sort item without its
  // table prefix. Example: "fuehrungen.angelegtam" gives "angelegtam", which is not a string
  // field, so nothing is searched.
  QString feld = Listensortierung == Standardsortierung ? QStringLiteral("name") : Listensortierung.section(QLatin1Char(','), 0, 0).trimmed();
  feld = feld.section(QLatin1Char('.'), -1);
  TGemeinsameAbfrage &q = d->SQLFuehrungen;
  const int index = q.feldindex(feld);
  // Only string columns can be searched by their beginning.
  if (index < 0 || q.record().field(index).metaType().id() != QMetaType::QString)
    return;
  const int n = q.anzahl();
  // The first match from the top wins; without a match the current row stays.
  for (int z = 0; z < n; ++z)
    if (q.wert(z, index).toString().startsWith(Schnellsuchtext, Qt::CaseInsensitive)) {
      Grid->setAktuelleZeile(z);
      Grid->scrollTo(Grid->currentIndex());
      return;
    }
}

// Grid keys: Home and End jump to the first or last row, Enter and Backspace clear the type-ahead.
// Printable keys without Ctrl or Alt go to schnellsuche. All three are consumed, so the grid does
// not handle them itself. A click on the status bar also clears the type-ahead.
bool TFuehrungsliste::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (objekt == Grid && ereignis->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(ereignis);
    if (k->key() == Qt::Key_Home || k->key() == Qt::Key_End) {
      if (Grid->zeilenanzahl() > 0)
        Grid->setAktuelleZeile(k->key() == Qt::Key_Home ? 0 : Grid->zeilenanzahl() - 1);
      return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Backspace) {
      schnellsucheLeeren();
      return true;
    }
    if (!k->text().isEmpty() && k->text().at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      schnellsuche(k->text());
      return true;
    }
  }
  if (objekt == statusleiste() && ereignis->type() == QEvent::MouseButtonPress)
    schnellsucheLeeren();
  return TListenfenster::eventFilter(objekt, ereignis);
}

void TFuehrungsliste::showEvent(QShowEvent *ereignis) {
  TListenfenster::showEvent(ereignis);
  Grid->setFocus();  // typing searches the list at once
}

void TFuehrungsliste::closeEvent(QCloseEvent *ereignis) {
  // A dialog condition lasts only as long as the window.
  m_filterdialog = TBedingung();
  TListenfenster::closeEvent(ereignis);
}

// ---------------------------------------------------------------- rows

int TFuehrungsliste::gewaehlteZeile() const { return Grid->zeilenanzahl() > 0 ? Grid->aktuelleZeile() : -1; }

// Key of the selected tour, or 0 when the list is empty.
int TFuehrungsliste::gewaehlteFuehrung() const {
  const int zeile = gewaehlteZeile();
  return zeile >= 0 ? Grid->wert(zeile, QStringLiteral("zaehler")).toInt() : 0;
}

// Keys of all rows in grid order; the bulk actions act on exactly these.
QList<int> TFuehrungsliste::angezeigteFuehrungen() const {
  QList<int> liste;
  for (int z = 0; z < Grid->zeilenanzahl(); ++z)
    liste << Grid->wert(z, QStringLiteral("zaehler")).toInt();
  return liste;
}

// False for keys of 0 or less and for a tour the grid does not hold.
bool TFuehrungsliste::fuehrungWaehlen(int fuehrung) {
  return fuehrung > 0 && Grid->zeileWaehlen(QStringLiteral("zaehler"), fuehrung);
}

// A right click below the last row shows nothing. Otherwise the clicked row becomes current first,
// so the menu's actions act on it.
void TFuehrungsliste::zeilenmenue(const QPoint &punkt) {
  const QPoint zelle = Grid->zelleBei(punkt);
  if (zelle.y() < 0)
    return;
  Grid->setAktuelleZeile(zelle.y());
  Zeilenmenue->popup(Grid->viewport()->mapToGlobal(punkt));
}

// ---------------------------------------------------------------- actions

bool TFuehrungsliste::schreibrecht() { return Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, this); }

// Second question before bulk actions that cannot be undone.
bool TFuehrungsliste::zweiteSicherheitsfrage() {
  return Meldungen::frage(QStringLiteral("Sind Sie sich wirklich sicher?\rDieser Vorgang kann NICHT rückgängig gemacht werden!"), this);
}

// Re-queries and selects the tour again by key, because its row may have moved or gone.
void TFuehrungsliste::nachAktion(int fuehrung, bool geaendert) {
  if (geaendert)
    Datengeaendert = true;
  abfragen();
  fuehrungWaehlen(fuehrung);
}

// 0 without the write right (Schreibrechtpruefen handles that case), and 0 with a message when no
// tour is selected.
int TFuehrungsliste::bearbeitbareFuehrung() {
  if (!schreibrecht())
    return 0;
  const int fuehrung = gewaehlteFuehrung();
  if (fuehrung <= 0)
    Meldungen::hinweis(Meldungen::keineAuswahl(), this);
  return fuehrung;
}

// Runs a bulk action on every shown tour and reports failure only when a message is given. The
// action's success counts as a data change for nachAktion.
void TFuehrungsliste::alleAusfuehren(const std::function<bool(const QList<int> &)> &aktion, const QString &fehlermeldung) {
  const int fuehrung = gewaehlteFuehrung();
  TSanduhr sanduhr;
  const bool ok = aktion(angezeigteFuehrungen());
  sanduhr.ende();
  if (!ok && !fehlermeldung.isEmpty())
    Meldungen::fehler(fehlermeldung, this);
  nachAktion(fuehrung, ok);
}

// Needs at least one topic, creates the tour first and then opens the form on it as new.
void TFuehrungsliste::neu() {
  if (!schreibrecht() || !Fuehrungsformularverfuegbar())
    return;
  TDatenbank &d = db();
  if (d.Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM themen")).toInt() == 0) {
    Meldungen::hinweis(QStringLiteral("Bitte erst die Themen im Konfigurationsdialog eingeben."), this);
    return;
  }
  // A key of 0 or less means no tour was created, and nothing opens.
  const int fuehrung = Fuehrungneuanlegen(d.Connection, Uhr::jetzt());
  if (fuehrung <= 0)
    return;
  d.FuehrungenSplitfueralleuebernehmen = false;
  // A cancelled new tour is removed again by the form (with its booking number).
  const TFuehrungsformularergebnis e = Fuehrungsformularoeffnen(this, fuehrung, true);
  // The list is re-queried only for a kept tour.
  if (!e.abbruch)
    nachAktion(fuehrung, false);
}

void TFuehrungsliste::oeffnemaske() {
  const int fuehrung = gewaehlteFuehrung();
  if (fuehrung <= 0 || !Fuehrungsformularverfuegbar())
    return;
  db().FuehrungenSplitfueralleuebernehmen = false;
  const TFuehrungsformularergebnis e = Fuehrungsformularoeffnen(this, fuehrung, false);
  // Read again whatever the form reports: what it posted by itself (an arrival, a fee) or a
  // count typed is this workstation's own store, and a later delete compares with it.
  nachAktion(fuehrung, e.Datengeaendert);
}

void TFuehrungsliste::loeschen() {
  const int fuehrung = bearbeitbareFuehrung();
  if (fuehrung <= 0)
    return;
  if (!Meldungen::frage(QStringLiteral("Soll dieses Angebot wirklich gelöscht werden?"), this))
    return;
  const int zeile = gewaehlteZeile();
  // Only the tour as the list showed it: not one another workstation changed meanwhile, stamped
  // or not.
  TDatenbank &d = db();
  QString grund;
  const TSchreibergebnis e =
      Fuehrungloeschen(d.Connection, fuehrung, d.SQLFuehrungen.wert(zeile, Zeilenstandfeld(TStandtabelle::Fuehrungen)), &grund);
  // Geloescht also counts as success: the tour is gone either way.
  if (e != TSchreibergebnis::Ok && e != TSchreibergebnis::Geloescht) {
    // The message comes over the list as it is now: the user sees what was changed there.
    abfragen();
    Meldungen::fehler(Fuehrungloeschenmeldung(e, grund), this);
    return;
  }
  Datengeaendert = true;
  abfragen();
}

void TFuehrungsliste::kopieren() {
  const int fuehrung = bearbeitbareFuehrung();
  if (fuehrung <= 0)
    return;
  TDatenbank &d = db();
  // After a copy the list is re-queried and the original tour stays selected.
  if (Fuehrungkopieren(d.Connection, fuehrung, QDateTime(), QDateTime(), FuehrungsvorgabenausKonfig(d.Connection)) > 0)
    nachAktion(fuehrung, true);
}

void TFuehrungsliste::splitten() {
  const int fuehrung = bearbeitbareFuehrung();
  if (fuehrung <= 0)
    return;
  // Fuehrungsplitten asks its own questions; only a split that happened re-queries the list.
  if (Fuehrungsplitten(db().Connection, fuehrung, this))
    nachAktion(fuehrung, true);
}

// Searches the rows of the tour query. The dialog gets the current row through a getter and moves
// the grid through a setter that also scrolls the row into view.
void TFuehrungsliste::suchen() {
  TDatenbank &d = db();
  TModellsuchdaten daten(
      &d.SQLFuehrungen, [this] { return gewaehlteZeile(); },
      [this](int zeile) {
        Grid->setAktuelleZeile(zeile);
        Grid->scrollTo(Grid->currentIndex());
      });
  TFuehrungssuche dialog(this);
  dialog.Tabelle = &daten;
  QStringList felder;
  // What a row held when it was read is nothing to search for.
  for (const QString &f : d.SQLFuehrungen.feldnamen())
    if (!f.toUpper().contains(QLatin1String("ZAEHLER")) && f != Zeilenstandfeld(TStandtabelle::Fuehrungen))
      felder << f;
  dialog.felderSetzen(felder);
  // buchungsnr is the preselected field when it exists.
  const int buchungsnr = dialog.ComboBox1->findText(QStringLiteral("buchungsnr"));
  if (buchungsnr >= 0)
    dialog.ComboBox1->setCurrentIndex(buchungsnr);
  dialog.Edit1->clear();
  Fensterausfuehren(dialog);
}

// Opens the form for the tour found. When the dialog's date box is ticked, both date fields take
// its day with signals blocked, so nachAktion queries only once.
void TFuehrungsliste::gruppeUndAnsprechpartnersuchen() {
  TDatenbank &d = db();
  Tansprechpartnersuche dialog(d.Connection, this);
  Fensterausfuehren(dialog);
  if (!dialog.ausgewaehlt)
    return;
  if (Fuehrungsformularverfuegbar()) {
    d.FuehrungenSplitfueralleuebernehmen = false;
    Fuehrungsformularoeffnen(this, dialog.fuehrungsnr, false);
  }
  if (dialog.CheckBox2->isChecked() && dialog.gewaehltesDatum.isValid()) {
    const QSignalBlocker s1(Dateedit1);
    const QSignalBlocker s2(Dateedit2);
    Dateedit1->setDate(dialog.gewaehltesDatum);
    Dateedit2->setDate(dialog.gewaehltesDatum);
  }
  nachAktion(dialog.fuehrungsnr, false);
}

void TFuehrungsliste::kalenderOeffnen() {
  if (!Planungverfuegbar())
    return;
  const int fuehrung = gewaehlteFuehrung();
  const QDateTime von = Grid->aktuellerWert(QStringLiteral("von")).toDateTime();
  // The planning opens on the tour's day, or today when the list has no start date.
  Planungoeffnen(Datumleerpruefen(von) ? Uhr::heute() : von.date());
  nachAktion(fuehrung, false);
}

void TFuehrungsliste::xmlImportieren() {
  if (!schreibrecht())
    return;
  // In place of the Windows program: "xmlimport" in the folder XMLImport of the program folder.
  const QString ordner = Programmverzeichnisermitteln() + QStringLiteral("XMLImport/");
  const QString programm = ordner + QStringLiteral("xmlimport");
  if (!QFileInfo(programm).isFile()) {
    Meldungen::hinweis(QStringLiteral("Die XML-Schnittstelle wurde nicht gefunden.\rPfad: ") + programm, this);
    return;
  }
  if (!Programmstarten(programm, {}, ordner)) {
    Meldungen::hinweis(QStringLiteral("Die XML-Schnittstelle konnte nicht gestartet werden.\rPfad: ") + programm, this);
    return;
  }
  // The list is queried again once the program has been started.
  abfragen();
}

// Deletes every shown tour after two questions, optionally with its groups and contact persons.
// The list is queried again afterwards, also on failure, so it shows what is left.
void TFuehrungsliste::alleLoeschen() {
  if (!schreibrecht())
    return;
  if (Grid->zeilenanzahl() == 0)
    return;
  if (!Meldungen::frage(QStringLiteral("Sollen wirklich alle angezeigten Führungen gelöscht werden?"), this))
    return;
  TDatenbank &d = db();
  // The list shows no address: its groups and contact persons go only as they are when the user
  // is asked about them.
  QList<int> gruppen;
  for (int z = 0; z < Grid->zeilenanzahl(); ++z)
    gruppen << Grid->wert(z, QStringLiteral("ansprechpartnernr")).toInt() << Grid->wert(z, QStringLiteral("gruppennr")).toInt();
  const std::optional<QList<TGezeigteZeile>> adressen = Adressenlesen(d.Connection, gruppen);
  if (!adressen) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
    return;
  }
  // Asked before the second safety question, so one final confirmation covers both.
  const bool mitGruppen = Meldungen::frage(QStringLiteral("Sollen auch alle dazugehörigen Gruppen- und Ansprechpartnerdatensätze gelöscht werden?"), this);
  if (!zweiteSicherheitsfrage())
    return;
  // Each tour only as the list shows it, like a single delete.
  QList<TGezeigteZeile> fuehrungen;
  for (int z = 0; z < Grid->zeilenanzahl(); ++z)
    fuehrungen.append({Grid->wert(z, QStringLiteral("zaehler")).toInt(), d.SQLFuehrungen.wert(z, Zeilenstandfeld(TStandtabelle::Fuehrungen)),
                       Fuehrungbezeichnung(Grid->wert(z, QStringLiteral("buchungsnr")), Grid->wert(z, QStringLiteral("von")))});
  int behalten = 0;
  TLoeschergebnis ergebnis;
  bool ok = false;
  {
    TSanduhr sanduhr;
    ok = Fuehrungenloeschen(d.Connection, fuehrungen, mitGruppen ? *adressen : QList<TGezeigteZeile>(), &ergebnis, &behalten);
  }
  abfragen();
  if (!ok)
    return;
  // Groups or contact persons still used elsewhere are kept and counted in the result message.
  if (behalten > 0)
    ergebnis.behalten << QStringLiteral("%1 Gruppen- oder Ansprechpartnerdatensätze werden noch von anderen Datensätzen verwendet "
                                        "und wurden nicht gelöscht.")
                             .arg(behalten);
  Loeschergebnismelden(ergebnis, {QStringLiteral("Führung"), QStringLiteral("Führungen")}, int(fuehrungen.size()), this);
}

void TFuehrungsliste::alleSpaltenaktualisieren() {
  if (!schreibrecht())
    return;
  // Renews the derived columns of every shown tour.
  alleAusfuehren([this](const QList<int> &f) { return Fuehrungsspaltenallerneuern(db().Connection, f); });
}

void TFuehrungsliste::alleStornieren() {
  if (!schreibrecht())
    return;
  const QList<int> fuehrungen = angezeigteFuehrungen();
  if (fuehrungen.isEmpty())
    return;
  if (!Meldungen::frage(QStringLiteral("Sollen wirkliche alle angezeigten Führungen storniert und somit auf \"keinen Guide\" gebucht werden?"), this) ||
      !zweiteSicherheitsfrage())
    return;
  // Books every shown tour on the placeholder guide.
  alleAusfuehren([this](const QList<int> &f) { return Fuehrungenstornieren(db().Connection, f, m_platzhalterguide); });
}

void TFuehrungsliste::alleLandsetzen() {
  if (!schreibrecht())
    return;
  // Gruppenlandsetzen returns a count; a negative one counts as failure.
  alleAusfuehren([this](const QList<int> &f) { return Gruppenlandsetzen(db().Connection, f) >= 0; });
}

void TFuehrungsliste::alleGruppeverschieben() {
  if (!schreibrecht() || !Gruppenlisteverfuegbar())
    return;
  // The old group is the group of the selected tour.
  const int alt = Grid->aktuellerWert(QStringLiteral("gruppennr")).toInt();
  if (alt <= 0) {
    Meldungen::hinweis(QStringLiteral("Das gewählte Angebot hat keine Gruppe."), this);
    return;
  }
  // The old group goes only as the address list shows it when it opens on it.
  const std::optional<QList<TGezeigteZeile>> gelesen = Adressenlesen(db().Connection, {alt});
  if (!gelesen) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
    return;
  }
  // Without a read row the old group goes with its key alone and no stand value.
  const TGezeigteZeile alteGruppe = gelesen->value(0, TGezeigteZeile{alt, {}, {}});
  // The group list picks the new group; 0 or less means none.
  const int neu = gruppenliste()(this, alt, true, Konfig.benutzerfuehrungenschreiben);
  if (neu > 0) {
    if (neu == alt) {
      Meldungen::hinweis(QStringLiteral("Die Angebote gehören bereits zu dieser Gruppe."), this);
    } else if (Meldungen::frage(QStringLiteral("Soll wirklich die Gruppenzuordnung ersetzt werden?\rDer alte Gruppendatensatz wird gelöscht."), this) &&
               zweiteSicherheitsfrage()) {
      bool geloescht = false;
      QString geaendert;
      // A message comes only when the move worked but the old group was kept, with the given
      // reason or a default text.
      if (Fuehrungenumgruppieren(db().Connection, alteGruppe, neu, &geloescht, &geaendert) && !geloescht)
        Meldungen::hinweis(geaendert.isEmpty()
                               ? QStringLiteral("Der alte Gruppendatensatz wird noch von anderen Datensätzen verwendet und wurde nicht gelöscht.")
                               : geaendert,
                           this);
    }
  }
  nachAktion(gewaehlteFuehrung(), false);
}

// ---------------------------------------------------------------- prints

void TFuehrungsliste::listedrucken(int bericht, bool vorschau) {
  if (!Datenbank())
    return;
  const bool proGuide = Guidedruckcheckbox->isChecked();
  // The guides in the order of the combo: the placeholder first, the separator left out.
  QList<int> guides;
  QList<int> guideindizes;
  // Keeps the combo indices too, so the per-guide print can select each guide in the combo.
  for (int i = 0; i < guidezaehlerList.size(); ++i)
    if (guidezaehlerList[i] != QLatin1String("-1")) {
      guides << guidezaehlerList[i].toInt();
      guideindizes << i;
    }
  if (bericht >= 0) {
    Fuehrungslistedrucken(this, static_cast<TFuehrungslistenbericht>(bericht), vorschau, Filterermitteln(Dateedit1->date(), Dateedit2->date()),
                          proGuide, guides);
  } else if (!proGuide || vorschau) {
    Grid->drucken(vorschau, false);
    // Returns at once, so the guide filter stays as it was.
    return;
  } else {
    // The screen list once per guide, empty or not.
    for (int index : std::as_const(guideindizes)) {
      guideenabled->setChecked(true);
      enableguidebox(true);
      Guidename->setCurrentIndex(index);
      abfragen();
      Grid->drucken(false, false);
    }
  }
  if (proGuide) {
    // Afterwards the list shows every guide's tours again.
    guideenabled->setChecked(false);
    enableguidebox(false);
    abfragen();
  }
}

// Prepares the letter data for the selected tour, re-queries and shows the template menu under the
// pressed button. The tour is selected again before and after the menu.
void TFuehrungsliste::briefvorlagen(bool pdf) {
  const int fuehrung = gewaehlteFuehrung();
  if (fuehrung <= 0)
    return;
  Fuehrungslistenbriefvorbereiten(fuehrung, pdf, this);
  abfragen();
  fuehrungWaehlen(fuehrung);
  QToolButton *knopf = pdf ? PDFknopf : Wordknopf;
  Vorlagenmenuezeigen(TVorlagenart::Word, knopf->mapToGlobal(QPoint(0, knopf->height())), this);
  fuehrungWaehlen(fuehrung);
}

// ---------------------------------------------------------------- main menu

void Fuehrungslisteoeffnen(QWidget *menue) {
  TFuehrungsliste liste(menue);
  if (Konfig.benutzerguidezaehler > 0) {
    // A guide sees the current month.
    const QDate heute = Uhr::heute();
    const QSignalBlocker s1(liste.Dateedit1);
    const QSignalBlocker s2(liste.Dateedit2);
    liste.Dateedit1->setDate(Monatsanfangermitteln(heute));
    liste.Dateedit2->setDate(Monatsendeermitteln(heute));
    liste.Zeitraum->setCurrentIndex(ZeitraumBenutzerdefiniert);
    liste.Dateedit1->setEnabled(true);
    liste.Dateedit2->setEnabled(true);
  }
  liste.sqlausfuehren = true;
  liste.abfragen();
  Fensterausfuehren(liste);
}

// Opens the list filtered on one guide when the key is in the combo, otherwise unfiltered. The
// period combo sets the dates before the first query.
void Guidefuehrungenanzeigen(QWidget *eltern, int guide) {
  TFuehrungsliste liste(eltern);
  // By key: two guides may share a name.
  const int i = liste.guidezaehlerList.indexOf(QString::number(guide));
  if (guide > 0 && i >= 0) {
    liste.guideenabled->setChecked(true);
    liste.Guidename->setCurrentIndex(i);
    liste.enableguidebox(true);  // also shows the guide's details
  }
  liste.sqlausfuehren = true;
  // Sets the dates from the period and runs the first query.
  liste.zeitraumberechnen();
  Fensterausfuehren(liste);
}

// Opens the list for one planning day, optionally filtered by guide index, topic and offer, with
// the date signals blocked. The state the user leaves the window in goes back in the result.
TAngebotslistenergebnis Angebotslisteausplanung(QWidget *eltern, const TAngebotslistenaufruf &aufruf) {
  TFuehrungsliste liste(eltern);
  {
    const QSignalBlocker s1(liste.Dateedit1);
    const QSignalBlocker s2(liste.Dateedit2);
    liste.Dateedit1->setDate(aufruf.tag);
    liste.Dateedit2->setDate(aufruf.tag);
    liste.Zeitraum->setCurrentIndex(ZeitraumBenutzerdefiniert);
    liste.Dateedit1->setEnabled(true);
    liste.Dateedit2->setEnabled(true);
  }
  // The guide is chosen by combo index; an index out of range leaves the guide filter off.
  if (aufruf.guidefilter && aufruf.guideindex >= 0 && aufruf.guideindex < liste.Guidename->count()) {
    liste.guideenabled->setChecked(true);
    liste.enableguidebox(true);
    liste.Guidename->setCurrentIndex(aufruf.guideindex);
  }
  // The topic is found by key; a key not in the combo sets no topic filter.
  const int thema = liste.ThemenZaehlerList.indexOf(QString::number(aufruf.thema));
  if (aufruf.thema > 0 && thema >= 0) {
    liste.themaenabled->setChecked(true);
    liste.enablethemabox(true);
    liste.Themabox->setCurrentIndex(thema);
  }
  if (aufruf.angebot > 0 && liste.Angebotechecklisthelper) {
    // The helper's key list runs parallel to the list's items, so index i is the item to check.
    const int i = liste.Angebotechecklisthelper->Zaehlerstrlist.indexOf(QString::number(aufruf.angebot));
    if (i >= 0 && i < liste.Angebotechecklistbox->count())
      liste.Angebotechecklistbox->item(i)->setCheckState(Qt::Checked);
  }
  liste.sqlausfuehren = true;
  // The rows of the day the fields show: the shared tour query may hold what a list before
  // this one read for another period.
  liste.abfragen();
  Fensterausfuehren(liste);
  TAngebotslistenergebnis e;
  e.Datengeaendert = liste.Datengeaendert;
  e.von = liste.Dateedit1->date();
  e.bis = liste.Dateedit2->date();
  e.guidefilter = liste.guideenabled->isChecked();
  e.guideindex = liste.Guidename->currentIndex();
  return e;
}

// Runs the invoice run over the shown tours. The keys of rows the list shows without an export
// date go along, so tours exported by another workstation meanwhile can be reported as such.
void TFuehrungsliste::rechnungslauf(bool nurdatei) {
  if (!schreibrecht())
    return;
  if (!Meldungen::frage(QStringLiteral("Sollen wirklich alle im angegebenen Zeitraum noch nicht exportierte und bestätigte Rechnungen "
                                       "(Zahlungsart) exportiert und erstellt werden?"),
                        this))
    return;
  const int fuehrung = gewaehlteFuehrung();
  TSanduhr sanduhr;
  // What the list shows as not yet exported: taken by another workstation's run meanwhile, the
  // user is told so instead of a bare "0".
  QSet<int> offen;
  for (int z = 0; z < Grid->zeilenanzahl(); ++z)
    if (Feldwert::istNull(Grid->wert(z, QStringLiteral("exportiert"))))
      offen.insert(Grid->wert(z, QStringLiteral("zaehler")).toInt());
  const TRechnungslaufergebnis e = Rechnungslaufausfuehren(db().Connection, angezeigteFuehrungen(), nurdatei, this, offen);
  sanduhr.ende();
  if (!e.ok) {
    Meldungen::fehler(e.fehler, this);
    return;
  }
  if (e.anzahl > 0) {
    // The next file number follows the run's: "41" becomes "42". It is stored only when at least
    // one booking was written.
    Konfig.ExportNewSystemlaufendeDateinummer = QString::number(e.dateinummer.toInt() + 1);
    Konfigurationspeichern();
  }
  // The new stamps show in the list at once.
  nachAktion(fuehrung, e.anzahl > 0);
  Meldungen::hinweis(Rechnungslaufmeldung(e.anzahl, e.anderswo), this);
}

void TFuehrungsliste::rechnungslaufStornieren() {
  if (!schreibrecht())
    return;
  if (!Meldungen::frage(QStringLiteral("Soll wirklich der Rechnungslauf aller angezeigten Angebote gelöscht werden?"), this))
    return;
  // Clears the run of every shown tour.
  alleAusfuehren([this](const QList<int> &f) { return Rechnungslaufstornieren(db().Connection, f); }, QStringLiteral("Fehlerhafte SQL-Abfrage."));
}

void TFuehrungsliste::allePreiseneuberechnen() {
  if (!schreibrecht())
    return;
  if (!Meldungen::frage(QStringLiteral("Soll wirklich der Preis aller angezeigten Angebote auf Grund des Themenpreises neu berechnet werden?"),
                        this))
    return;
  // Recomputes the price of every shown tour from its topic's price.
  alleAusfuehren([this](const QList<int> &f) { return Preiseneuberechnen(db().Connection, f); }, QStringLiteral("Fehlerhafte SQL-Abfrage."));
}

// --- Mails to guides and assignment ------------------------------------------------------

void TFuehrungsliste::dienstplanPersonalisiert() {
  TDatenbank &d = db();
  const bool einer = guideenabled->isChecked();
  if (!einer && !Meldungen::frage(QStringLiteral("Wirklich an alle Guides die Diestpläne mailen?"), this))
    return;
  const QList<TDatensatz> fuehrungen = Mailfuehrungenlesen(d.Connection, angezeigteFuehrungen());
  TDienstplan plan;
  plan.vonText = Dateedit1->text();
  plan.bisText = Dateedit2->text();
  if (einer) {
    plan.guide = guidezaehlerList.value(Guidename->currentIndex()).toInt();
    if (plan.guide > 0)
      Dienstplanmailen(d.Connection, plan, fuehrungen, this);
  } else {
    QStringList namen;
    for (const QString &schluessel : std::as_const(guidezaehlerList)) {
      const int guide = schluessel.toInt();
      // Keys of 0 or less are skipped, the separator's "-1" among them.
      if (guide <= 0)
        continue;
      const QList<TDatensatz> g = d.Connection.zeilen(QStringLiteral("SELECT name, vorname, email FROM guides WHERE zaehler = ?"), {guide});
      if (g.isEmpty() || g.first().alsText(QStringLiteral("email")).trimmed().isEmpty())
        continue;
      plan.guide = guide;
      if (Dienstplanmailen(d.Connection, plan, fuehrungen, this))
        namen << g.first().alsText(QStringLiteral("name")) + QStringLiteral(", ") + g.first().alsText(QStringLiteral("vorname"));
    }
    if (!namen.isEmpty())
      Meldungen::hinweis(QStringLiteral("Folgende Mitarbeiter wurden per E-Mail angeschrieben:\r") + namen.join(QStringLiteral(" & ")), this);
  }
  guideenabled->setChecked(false);
  enableguidebox(false);
  nachAktion(gewaehlteFuehrung(), false);
}

// One duty plan mail covering every guide of the shown tours.
void TFuehrungsliste::dienstplanAlle() {
  TDatenbank &d = db();
  TDienstplan plan;
  plan.alle = true;
  plan.vonText = Dateedit1->text();
  plan.bisText = Dateedit2->text();
  Dienstplanmailen(d.Connection, plan, Mailfuehrungenlesen(d.Connection, angezeigteFuehrungen()), this);
}

// Preselects the list's language and topic in the guide choice; the topic is looked up by name
// without regard to case. When box 4 is unticked each chosen guide gets a mail of their own. When
// ticked, one mail goes to all their addresses, joined by the given separator (";" by default),
// optionally as BCC; guides without an address are left out.
void TFuehrungsliste::guideanfrage() {
  if (!schreibrecht())
    return;
  TDatenbank &d = db();
  TGuideauswahl auswahl(this);
  if (CheckBox1->isChecked() && !Sprachbox->currentText().isEmpty())
    auswahl.sprache = Sprachbox->currentText();
  if (themaenabled->isChecked() && !Themabox->currentText().isEmpty()) {
    const QList<TDatensatz> t = d.Connection.zeilen(QStringLiteral("SELECT zaehler, thema FROM themen WHERE LOWER(thema) = LOWER(?)"),
                                                    {Themabox->currentText()});
    if (!t.isEmpty()) {
      auswahl.thema = t.first().alsText(QStringLiteral("thema"));
      auswahl.themennr = t.first().alsInt(QStringLiteral("zaehler"));
    }
  }
  Fensterausfuehren(auswahl);
  const int fuehrung = gewaehlteFuehrung();
  // Sent or not, the list shows every guide's tours again.
  const auto ende = [this, fuehrung] {
    guideenabled->setChecked(false);
    enableguidebox(false);
    nachAktion(fuehrung, false);
  };
  if (auswahl.abbruch) {
    ende();
    return;
  }
  const QList<TDatensatz> fuehrungen = Mailfuehrungenlesen(d.Connection, angezeigteFuehrungen());
  TGuideanfrage anfrage;
  anfrage.ohneNummern = auswahl.CheckBox1->isChecked();
  anfrage.vonText = Dateedit1->text();
  anfrage.bisText = Dateedit2->text();
  if (!auswahl.CheckBox4->isChecked()) {
    for (int guide : auswahl.gewaehlteGuides()) {
      anfrage.guide = guide;
      Guideanfragemailen(d.Connection, anfrage, fuehrungen, this);
    }
  } else {
    anfrage.trenner = auswahl.Edit1->text().isEmpty() ? QStringLiteral(";") : auswahl.Edit1->text();
    anfrage.bcc = auswahl.CheckBox6->isChecked();
    QStringList adressen;
    for (int guide : auswahl.gewaehlteGuides()) {
      const QString mail = d.Connection.einzelwert(QStringLiteral("SELECT email FROM guides WHERE zaehler = ?"), {guide}).toString().trimmed();
      if (mail.isEmpty())
        continue;
      adressen << mail;
      anfrage.guides << guide;
    }
    anfrage.empfaenger = adressen.join(anfrage.trenner);
    Guideanfragemailen(d.Connection, anfrage, fuehrungen, this);
  }
  ende();
}

// Hands the shown tours to the assignment window; any confirmed assignment counts as a data
// change.
void TFuehrungsliste::guidezuordnung() {
  TGuidezuordnung zuordnung(this);
  zuordnung.fuehrungen = angezeigteFuehrungen();
  Fensterausfuehren(zuordnung);
  if (!zuordnung.abbruch)
    nachAktion(gewaehlteFuehrung(), true);
}

void TFuehrungsliste::mirzuordnen() {
  const int fuehrung = gewaehlteFuehrung();
  // Only an assignment that happened re-queries the list.
  if (Fuehrungmirzuordnen(db().Connection, fuehrung, this))
    nachAktion(fuehrung, true);
}
