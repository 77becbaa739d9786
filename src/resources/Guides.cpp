/*
 * Runs the guide list: a filtered grid of guides, or a matrix of guides and topics in its place,
 * above an editor for the selected guide. The editor covers the master data, link check lists,
 * weekdays and absences. Filter changes lead to listeAbfragen, which reruns the shared guide query
 * and goes back to the guide that was shown. A change of the current row leads to
 * listenzeileGeaendert, which saves the previous guide through speichern before guideLaden reads
 * the next one into m_guide and m_vorher. guideAnzeigen then fills the controls through the
 * m_bindungen table. The flags m_laden and gestartet silence the handlers while the window is
 * being built or filled. A guide user sees and edits only his own row.
 */
#include "Guides.h"
#include "core/Zeilenstand.h"

#include "Guideanwesenddetails.h"
#include "Guideroutinen.h"
#include "Guidezeitdetails.h"
#include "core/Verknuepfungen.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Postleitzahlen.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/MultiSendMail.h"
#include "components/Outlook.h"
#include "components/TMSFalkonGrid.h"
#include "components/formsave.h"
#include "components/mschecklistboxen.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Farben.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "components/Fuehrungssuche.h"
#include "tours/Guideverfuegbarkeit.h"
#include "platform/Zahlfeld.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"
#include "platform/Eingabetaste.h"
#include "platform/Tastatur.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// The key under which the view is saved, loaded and reset.
const QString kAnsicht = QStringLiteral("Guideliste");

// A function-local static holds the callback passed to Fuehrungslistesetzen. While it is empty,
// the offers button is disabled at creation and its handler returns.
TGuidelist::TFuehrungsliste &fuehrungsliste() {
  static TGuidelist::TFuehrungsliste f;
  return f;
}

// The keys of the ticked items of a check list (keys in item order); empty when none is ticked.
QStringList angekreuzt(const QListWidget *liste, const QStringList &schluessel) {
  QStringList l;
  for (int i = 0; i < liste->count() && i < schluessel.size(); ++i)
    if (liste->item(i)->checkState() == Qt::Checked)
      l << schluessel[i];
  return l;
}

// The new item belongs to the list and starts unticked, so the user can tick it.
QListWidgetItem *ankreuzbar(QListWidget *liste, const QString &text) {
  auto *item = new QListWidgetItem(text, liste);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  return item;
}

QListWidget *checkliste(const QString &name) {
  auto *l = new QListWidget;
  l->setObjectName(name);
  return l;
}

QGroupBox *gruppiert(const QString &titel, QWidget *inhalt) {
  auto *g = new QGroupBox(titel);
  auto *l = new QVBoxLayout(g);
  l->setContentsMargins(4, 4, 4, 4);
  l->addWidget(inhalt);
  return g;
}

// The address book entry of a guide.
TOutlookKontaktEntry Guidekontakt(const TDatensatz &g) {
  TOutlookKontaktEntry k;
  k.anrede = g.alsText(QStringLiteral("anrede"));
  k.Name = g.alsText(QStringLiteral("name"));
  k.vorname = g.alsText(QStringLiteral("vorname"));
  k.strasse = g.alsText(QStringLiteral("strasse"));
  k.plz = g.alsText(QStringLiteral("plz"));
  k.ort = g.alsText(QStringLiteral("ort"));
  k.Phone[0] = g.alsText(QStringLiteral("telefon"));
  k.Phone[1] = g.alsText(QStringLiteral("telefax"));
  k.Phone[2] = g.alsText(QStringLiteral("handy"));
  k.email1 = g.alsText(QStringLiteral("email"));
  k.www = g.alsText(QStringLiteral("homepage"));
  return k;
}

} // namespace

// A control of the editor and the column of the guide row it shows.
struct TGuidelist::Bindung {
  enum Art { Text, Memo, JaNein, Betrag, Ganzzahl, Combo };
  QWidget *feld;
  QString spalte;
  Art art;
};

// The default dialog starts from the stored colour and converts it back with Farben. Cancelling
// gives an invalid colour and so -1, which farbeWaehlen takes as no choice.
std::function<int(QWidget *, int)> TGuidelist::Farbdialog = [](QWidget *eltern, int farbe) {
  const QColor c = QColorDialog::getColor(Farben::ausWindows(farbe), eltern);
  return c.isValid() ? Farben::zuWindows(c) : -1;
};

// The enabled state of the offers button is set once in the constructor, so a callback set later
// enables only windows created after it. The click handler checks the callback again each time.
void TGuidelist::Fuehrungslistesetzen(TFuehrungsliste liste) { fuehrungsliste() = std::move(liste); }

// The constructor builds the ribbon, lists, filters and editor, then the bindings, then reads the
// lookup lists, creates the helpers and connects the signals. Only at the end does it set
// gestartet and query, so signals raised during construction reach listeAbfragen and
// listenzeileGeaendert while gestartet is still false and do nothing.
TGuidelist::TGuidelist(QWidget *eltern) : TListenfenster(eltern, QStringLiteral("Guidelist"), QStringLiteral("Guidelist")) {
  Modulwort = QStringLiteral("guides");
  // The window sees every key first: Enter moves the focus on from every control, from a button too.
  Eingabetasteeinrichten(this, true);
  Tastenvorschau(this);
  TDatenbank *d = Datenbank();
  const bool guidenutzer = Konfig.benutzerguidezaehler > 0;

  // --- Ribbon ---
  TRibbonGruppe *g = startseite()->gruppe(QStringLiteral("Guide"));
  Loeschenknopf = g->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, QStringLiteral("Den gewählten Guide löschen"),
                           QStringLiteral("Loeschenknopf"));
  Hinzufuegenknopf = g->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileDialogNewFolder, QStringLiteral("Neuen Guide anlegen"),
                              QStringLiteral("Hinzufuegenknopf"));
  Suchenknopf = g->knopf(QStringLiteral("suchen"), QStyle::SP_FileDialogContentsView, QStringLiteral("suchen"),
                         QStringLiteral("Suchenknopf"));
  Zeitenknopf = g->knopf(QStringLiteral("Zeiten"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Abwesenheiten bearbeiten"),
                         QStringLiteral("Zeitenknopf"));
  Benutzerknopf = g->knopf(QStringLiteral("als Benutzer anlegen"), QStyle::SP_DialogApplyButton,
                           QStringLiteral("Den Guide als Nutzer anlegen"), QStringLiteral("Benutzerknopf"));
  TRibbonGruppe *ex = startseite()->gruppe(QStringLiteral("exportieren"));
  Outlookknopf = ex->knopf(QStringLiteral("Outlook"), QStyle::SP_DirLinkIcon, QStringLiteral("Guides als Kontakte exportieren"),
                           QStringLiteral("Outlookknopf"));
  Excelknopf = ex->knopf(QStringLiteral("Excel"), QStyle::SP_DialogSaveButton, QStringLiteral("Liste als Excel-Datei"),
                         QStringLiteral("Excelknopf"));
  TRibbonGruppe *li = startseite()->gruppe(QStringLiteral("Listen"));
  Angeboteknopf = li->knopf(QStringLiteral("Angebote"), QStyle::SP_FileDialogListView, QStringLiteral("Angebote des Guides"),
                            QStringLiteral("Angeboteknopf"));
  Matrixknopf = li->knopf(QStringLiteral("Guide / Angebote"), QStyle::SP_FileDialogDetailedView,
                          QStringLiteral("Guides und ihre Themen"), QStringLiteral("Matrixknopf"));
  Guidesknopf = li->knopf(QStringLiteral("Guides"), QStyle::SP_FileDialogListView, QStringLiteral("Liste der Guides"),
                          QStringLiteral("Guidesknopf"));
  druckenseite();
  ansichtseite(true);

  // --- List and filters ---
  Grid = new TTMSDBFalkonGrid;
  Grid->setObjectName(QStringLiteral("Grid"));
  // Only the appended columns are shown. Header clicks reach kopfGeklickt, which sorts by running
  // the query again.
  Grid->automatischeSpalten = false;
  Grid->eigeneSortierung = false;
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // The colour column has width 0. It only carries the value that zellenfarbeErmitteln reads for
  // the name cell.
  Grid->spalteAnhaengen(QStringLiteral("farbe"), QString(), 0);
  const QList<QPair<const char *, const char *>> spalten{{"anrede", "Anrede"}, {"name", "Name"},       {"vorname", "Vorname"},
                                                         {"plz", "Plz."},      {"ort", "Ort"},         {"strasse", "Straße"},
                                                         {"telefon", "Telefonnr."}, {"handy", "Handynr."}, {"email", "E-Mail"},
                                                         {"ausgeschieden", "ausg."}, {"bemerkungen", "Bemerkungen"}};
  for (const auto &s : spalten)
    Grid->spalteAnhaengen(QLatin1String(s.first), QString::fromUtf8(s.second), 100);
  Grid->setDifferentROWColor(Konfig.Listendruckgrau);
  // Only the column whose header reads "name", compared in lower case, gets a colour. A colour
  // value of 0, 16777215 or one that is no number keeps the default colour.
  Grid->zellenfarbeErmitteln = [this](int zeile, int spalte) {
    if (spalte < 0 || spalte >= Grid->spaltenanzahl() || Grid->spalte(spalte).Header.toLower() != QLatin1String("name"))
      return QColor();
    bool ok = false;
    const int farbe = Grid->wert(zeile, QStringLiteral("farbe")).toInt(&ok);
    return ok && farbe > 0 && farbe != 16777215 ? Farben::ausWindows(farbe) : QColor();
  };
  Grid->PrintSettings.TitleLines = QStringList{QStringLiteral("Guides")};
  // The matrix grid fills the same place as the list grid and stays hidden until matrixZeigen
  // swaps them.
  Grid2 = new TTMSFalkonGrid;
  Grid2->setObjectName(QStringLiteral("Grid2"));
  Grid2->PrintSettings.TitleLines = QStringList{QStringLiteral("Guides und Themen")};
  Grid2->hide();

  chlistbox = checkliste(QStringLiteral("chlistbox"));
  Angebotechecklistbox = checkliste(QStringLiteral("Angebotechecklistbox"));
  Themenchecklistbox = checkliste(QStringLiteral("Themenchecklistbox"));
  CheckBox1 = new QCheckBox(QStringLiteral("nur tätige Guides anzeigen"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2 = new QCheckBox(QStringLiteral("auch ausgeschiedene Guides anzeigen"));
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  ComboBox1 = new QComboBox;
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  auto *filter = new QGroupBox(QStringLiteral("Filter"));
  auto *fl = new QFormLayout(filter);
  fl->addRow(CheckBox1);
  fl->addRow(CheckBox2);
  fl->addRow(QStringLiteral("Sprache:"), ComboBox1);
  auto *filterpanel = new QWidget;
  auto *fp = new QHBoxLayout(filterpanel);
  fp->setContentsMargins(0, 0, 0, 0);
  // The check lists share the room the filter group leaves.
  fp->addWidget(gruppiert(QStringLiteral("Herkunft / Standorte / Zweigstellen"), chlistbox));
  fp->addWidget(gruppiert(QStringLiteral("Angebote"), Angebotechecklistbox), 1);
  fp->addWidget(gruppiert(QStringLiteral("Themen"), Themenchecklistbox), 1);
  fp->addWidget(filter);

  m_oben = new QWidget;
  auto *ob = new QHBoxLayout(m_oben);
  ob->setContentsMargins(0, 0, 0, 0);
  // The filters take the larger part: their captions are wide, the grid scrolls.
  ob->addWidget(Grid, 1);
  ob->addWidget(Grid2, 1);
  // Stretch factors 1, 1 and 2 give the filter panel half of the width. Of the two grids only one
  // is visible at a time.
  ob->addWidget(filterpanel, 2);

  // --- Editor ---
  GroupBox2 = new QGroupBox(QStringLiteral("gewählter Guide"));
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox9 = new QGroupBox(QStringLiteral("Guidestammdaten"));
  GroupBox9->setObjectName(QStringLiteral("GroupBox9"));
  auto edit = [] { return new QLineEdit; };
  Anredebox = new QComboBox;
  Anredebox->setEditable(true);
  Anredebox->addItems({QStringLiteral("Herr"), QStringLiteral("Frau"), QStringLiteral("Firma"), QStringLiteral("Mrs."),
                       QStringLiteral("Mr."), QStringLiteral("Ms.")});
  Titeledit = edit();
  Vornameedit = edit();
  Nameedit = edit();
  Strasseedit = edit();
  Plzedit = edit();
  Ortedit = edit();
  Telefonedit = edit();
  Handyedit = edit();
  Faxedit = edit();
  Emailedit = edit();
  Homepageedit = edit();
  Stundensatzedit = edit();
  Ibanedit = edit();
  Bicedit = edit();
  Bankedit = edit();
  Bemerkungenmemo = new QPlainTextEdit;
  Nummerlabel = new QLabel;
  Emailbutton = new QPushButton(QStringLiteral("E-Mail schreiben"));
  Homepagebutton = new QPushButton(QStringLiteral("Hompage öffnen"));
  Farbebutton = new QPushButton(QStringLiteral("Farbe wählen"));
  Farbpanel = new QFrame;
  Farbpanel->setFrameShape(QFrame::Box);
  Farbpanel->setMinimumSize(40, 20);
  Farbpanel->setAutoFillBackground(true);
  auto *farbgruppe = new QGroupBox(QStringLiteral("Farbe"));
  auto *fg = new QHBoxLayout(farbgruppe);
  fg->addWidget(Farbebutton);
  fg->addWidget(Farbpanel);

  auto *stamm = new QGridLayout(GroupBox9);
  stamm->setVerticalSpacing(3);  // fourteen rows within a screen of 800 pixels
  // Puts a caption in column 0. Without a second widget the first one spans columns 1 and 2; with
  // one, the second sits in column 2.
  auto zeile = [stamm](int z, const QString &titel, QWidget *a, QWidget *b = nullptr) {
    stamm->addWidget(new QLabel(titel), z, 0);
    stamm->addWidget(a, z, 1, 1, b ? 1 : 2);
    if (b)
      stamm->addWidget(b, z, 2);
  };
  auto *anredezeile = new QWidget;
  auto *az = new QHBoxLayout(anredezeile);
  az->setContentsMargins(0, 0, 0, 0);
  az->addWidget(Anredebox);
  az->addWidget(Titeledit);
  zeile(0, QStringLiteral("Anrede, Titel:"), anredezeile);
  zeile(1, QStringLiteral("Vorname:"), Vornameedit);
  zeile(2, QStringLiteral("Nachname:"), Nameedit);
  zeile(3, QStringLiteral("Straße:"), Strasseedit);
  zeile(4, QStringLiteral("Plz:"), Plzedit);
  zeile(5, QStringLiteral("Ort:"), Ortedit);
  zeile(6, QStringLiteral("Telefonnummer:"), Telefonedit);
  zeile(7, QStringLiteral("Handy:"), Handyedit);
  zeile(8, QStringLiteral("Faxnr.:"), Faxedit);
  // The button beside it must not leave the address too narrow to read.
  Emailedit->setMinimumWidth(Emailedit->fontMetrics().horizontalAdvance(QStringLiteral("ida.berg@museum-am-see.de")));
  zeile(9, QStringLiteral("Emailadresse:"), Emailedit, Emailbutton);
  zeile(10, QStringLiteral("Homepage:"), Homepageedit, Homepagebutton);
  zeile(11, QStringLiteral("Bemerkungen:"), Bemerkungenmemo);
  // The colour beside the number keeps the editor low and the field column narrow.
  auto *nummerzeile = new QWidget;
  auto *nz = new QHBoxLayout(nummerzeile);
  nz->setContentsMargins(0, 0, 0, 0);
  nz->addWidget(Nummerlabel);
  nz->addStretch(1);
  nz->addWidget(farbgruppe);
  zeile(12, QStringLiteral("interne Nr.:"), nummerzeile);

  themenlistbox = checkliste(QStringLiteral("themenlistbox"));
  HerkunftListBox = checkliste(QStringLiteral("HerkunftListBox"));
  AngeboteListBox = checkliste(QStringLiteral("AngeboteListBox"));
  SprachenListBox = checkliste(QStringLiteral("SprachenListBox"));
  // Languages flow from left to right and wrap in cells of at least 110 by 22. The cells are
  // widened once the items exist.
  SprachenListBox->setFlow(QListView::LeftToRight);
  SprachenListBox->setWrapping(true);
  SprachenListBox->setResizeMode(QListView::Adjust);
  SprachenListBox->setGridSize(QSize(110, 22));

  Pager = new QTabWidget;
  Pager->setObjectName(QStringLiteral("Pager"));
  auto *seite1 = new QWidget;
  auto *anwesend = new QGroupBox(QStringLiteral("anwesend"));
  // The button below the weekdays: one row of both is wider than the pager may be.
  auto *anspalte = new QVBoxLayout(anwesend);
  auto *an = new QHBoxLayout;
  anspalte->addLayout(an);
  // The boxes are made in the order Mo to So, the same order as the column names in tage, so box i
  // binds to tage[i].
  for (const char *tag : {"Mo:", "Di:", "Mi:", "Do:", "Fr:", "Sa:", "So:"}) {
    auto *c = new QCheckBox(QLatin1String(tag));
    Wochentage << c;
    an->addWidget(c);
  }
  an->addStretch(1);
  Anwesendbutton = new QPushButton(QStringLiteral(" bearbeiten"));
  anspalte->addWidget(Anwesendbutton, 0, Qt::AlignLeft);
  Ausgeschiedenbox = new QCheckBox(QStringLiteral("ausgeschieden:"));
  Nichttaetigbox = new QCheckBox(QStringLiteral("z. Z. nicht tätig:"));
  Audioguidebox = new QCheckBox(QStringLiteral("Audioguide:"));
  auto *abwesend = new QGroupBox(QStringLiteral("ABWESEND"));
  auto *ab = new QVBoxLayout(abwesend);
  ZGrid = new TTMSDBFalkonGrid;
  ZGrid->setObjectName(QStringLiteral("ZGrid"));
  ZGrid->automatischeSpalten = false;
  ZGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Abwesenheitsspaltenanhaengen(ZGrid, 300, 150, 0);
  Abwesendbutton = new QPushButton(QStringLiteral(" bearbeiten"));
  ab->addWidget(ZGrid);
  ab->addWidget(Abwesendbutton, 0, Qt::AlignLeft);
  auto *s1 = new QVBoxLayout(seite1);
  s1->addWidget(anwesend);
  auto *flags = new QHBoxLayout;
  flags->addWidget(Ausgeschiedenbox);
  flags->addWidget(Nichttaetigbox);
  flags->addWidget(Audioguidebox);
  flags->addStretch(1);
  s1->addLayout(flags);
  s1->addWidget(abwesend, 1);
  Pager->addTab(seite1, QStringLiteral("Anwesenheiten und Abwesenheiten"));
  Pager->addTab(SprachenListBox, QStringLiteral("Sprachen"));
  auto *seite3 = new QWidget;
  auto *s3 = new QFormLayout(seite3);
  s3->addRow(QStringLiteral("Stundensatz:"), Stundensatzedit);
  s3->addRow(QStringLiteral("IBAN:"), Ibanedit);
  s3->addRow(QStringLiteral("BIC:"), Bicedit);
  s3->addRow(QStringLiteral("Bank:"), Bankedit);
  Pager->addTab(seite3, QStringLiteral("Bankverbindung und Honorar"));
  auto *seite4 = new QWidget;
  auto *s4 = new QFormLayout(seite4);
  Maxbuchungenedit = new TGanzzahlfeld;
  Maxbuchungenedit->setRange(0, 999);
  s4->addRow(QStringLiteral("max. Buchungen pro Tag:"), Maxbuchungenedit);
  Pager->addTab(seite4, QStringLiteral("Verfügbarkeit"));

  auto *editor = new QHBoxLayout(GroupBox2);
  editor->addWidget(GroupBox9, 3);
  editor->addWidget(gruppiert(QStringLiteral("verfügbare Themen"), themenlistbox), 2);
  auto *mitte = new QVBoxLayout;
  mitte->addWidget(gruppiert(QStringLiteral("Herkunft / Standorte / Zweigstellen"), HerkunftListBox));
  mitte->addWidget(gruppiert(QStringLiteral("Angebote"), AngeboteListBox));
  editor->addLayout(mitte, 2);
  editor->addWidget(Pager, 4);

  m_teiler = new QSplitter(Qt::Vertical);
  m_teiler->addWidget(m_oben);
  m_teiler->addWidget(GroupBox2);
  m_teiler->setStretchFactor(0, 1);
  m_teiler->setStretchFactor(1, 1);
  zentrallayout()->addWidget(m_teiler, 1);

  // The panel shows the text typed for the grid's incremental search.
  Suchpanel = panelHinzufuegen({}, 80, QStringLiteral("Suchpanel"));
  // The filters route status-bar clicks, grid keys and focus loss of the postcode and phone fields
  // into eventFilter.
  statusleiste()->installEventFilter(this);
  Grid->installEventFilter(this);
  Plzedit->installEventFilter(this);
  for (QLineEdit *e : {Telefonedit, Handyedit, Faxedit})
    e->installEventFilter(this);

  // The fill order of the editor follows this list. The weekday boxes are appended after it.
  m_bindungen = {{Anredebox, QStringLiteral("anrede"), Bindung::Combo},
                 {Titeledit, QStringLiteral("titel"), Bindung::Text},
                 {Vornameedit, QStringLiteral("vorname"), Bindung::Text},
                 {Nameedit, QStringLiteral("name"), Bindung::Text},
                 {Strasseedit, QStringLiteral("strasse"), Bindung::Text},
                 {Plzedit, QStringLiteral("plz"), Bindung::Text},
                 {Ortedit, QStringLiteral("ort"), Bindung::Text},
                 {Telefonedit, QStringLiteral("telefon"), Bindung::Text},
                 {Handyedit, QStringLiteral("handy"), Bindung::Text},
                 {Faxedit, QStringLiteral("telefax"), Bindung::Text},
                 {Emailedit, QStringLiteral("email"), Bindung::Text},
                 {Homepageedit, QStringLiteral("homepage"), Bindung::Text},
                 {Bemerkungenmemo, QStringLiteral("bemerkungen"), Bindung::Memo},
                 {Ausgeschiedenbox, QStringLiteral("ausgeschieden"), Bindung::JaNein},
                 {Nichttaetigbox, QStringLiteral("nichtanwesend"), Bindung::JaNein},
                 {Audioguidebox, QStringLiteral("istaudioguide"), Bindung::JaNein},
                 {Stundensatzedit, QStringLiteral("stundensatz"), Bindung::Betrag},
                 {Ibanedit, QStringLiteral("iban"), Bindung::Text},
                 {Bicedit, QStringLiteral("bic"), Bindung::Text},
                 {Bankedit, QStringLiteral("bank"), Bindung::Text},
                 {Maxbuchungenedit, QStringLiteral("maxbuchungenprotag"), Bindung::Ganzzahl}};
  const char *tage[] = {"mo", "di", "mi", "do", "fr", "sa", "so"};
  for (int i = 0; i < Wochentage.size(); ++i)
    m_bindungen.append({Wochentage[i], QLatin1String(tage[i]), Bindung::JaNein});
  // Only Text and Memo fields update the grid preview while typing. textEdited fires only for user
  // edits. textChanged also fires when the text is set in code, but guideAnzeigen blocks those
  // signals.
  for (const Bindung &b : m_bindungen)
    if (b.art == Bindung::Text)
      connect(static_cast<QLineEdit *>(b.feld), &QLineEdit::textEdited, this, &TGuidelist::vorschauen);
    else if (b.art == Bindung::Memo)
      connect(static_cast<QPlainTextEdit *>(b.feld), &QPlainTextEdit::textChanged, this, &TGuidelist::vorschauen);

  // --- Set-up (creation steps) ---
  // Languages in name order, lower-cased; the filter offers each name once and "alle".
  if (d) {
    // Every language row gets an item and a key, including empty or repeated names, so item i
    // always matches Sprachenstrlist[i]. The filter combo gets each non-empty name once: "Deutsch"
    // and "deutsch" give two items but only one "deutsch" entry.
    QStringList namen;
    for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT zaehler, sprache FROM sprachen ORDER BY sprache"))) {
      const QString name = z.alsText(QStringLiteral("sprache")).toLower();
      QListWidgetItem *item = ankreuzbar(SprachenListBox, name);
      item->setIcon(QIcon(Flaggenbild(Flaggenindexermitteln(name))));
      Sprachenstrlist << z.alsText(QStringLiteral("zaehler"));
      if (!name.isEmpty() && !namen.contains(name))
        namen << name;
    }
    // Columns as wide as the widest language with its box and flag: no name runs into the next.
    SprachenListBox->ensurePolished();
    QSize zelle = SprachenListBox->gridSize();
    for (int i = 0; i < SprachenListBox->count(); ++i)
      zelle = zelle.expandedTo(SprachenListBox->sizeHintForIndex(SprachenListBox->model()->index(i, 0)) + QSize(8, 2));
    SprachenListBox->setGridSize(zelle);
    namen.sort();
    for (const QString &n : namen)
      ComboBox1->addItem(QIcon(Flaggenbild(Flaggenindexermitteln(n))), n);
    // Offers and origins with an empty name are left out. The key lists grow in step with the
    // items, so their indexes match.
    for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT zaehler, name FROM angebote WHERE name <> '' ORDER BY name"))) {
      ankreuzbar(AngeboteListBox, z.alsText(QStringLiteral("name")));
      Angebotestrlist << z.alsText(QStringLiteral("zaehler"));
    }
    for (const TDatensatz &z :
         d->Connection.zeilen(QStringLiteral("SELECT zaehler, herkunft FROM herkunft WHERE herkunft <> '' ORDER BY herkunft"))) {
      ankreuzbar(HerkunftListBox, z.alsText(QStringLiteral("herkunft")));
      Herkunftstrlist << z.alsText(QStringLiteral("zaehler"));
    }
  }
  // "alle" comes last and is selected. listeAbfragen treats it as no language filter. The combo's
  // signal is not yet connected here, so selecting it runs no query.
  ComboBox1->addItem(QStringLiteral("alle"));
  ComboBox1->setCurrentText(QStringLiteral("alle"));

  const bool schreiben = Konfig.benutzerfuehrungenschreiben && !guidenutzer;
  Hinzufuegenknopf->setEnabled(schreiben);
  Loeschenknopf->setEnabled(schreiben);
  // Adding and deleting need the tour write right, and a guide user never gets either.
  Angeboteknopf->setEnabled(bool(fuehrungsliste()));

  // A guide user gets no list. The list area is hidden, the list and export buttons are disabled,
  // and the editor gets its own title.
  if (guidenutzer) {
    for (QToolButton *k : {Suchenknopf, Anpassenknopf, Excelknopf, Angeboteknopf, Zeitenknopf, Outlookknopf, Benutzerknopf})
      k->setEnabled(false);
    GroupBox2->setTitle(QStringLiteral("Guide - Stammdaten"));
    m_oben->hide();
    Matrixknopf->setEnabled(false);
    Guidesknopf->setEnabled(false);
  }

  if (d) {
    // The helpers fill the three filter lists from their tables and later give listeAbfragen their
    // conditions.
    Herkunftchecklisthelper = std::make_unique<Tmschecklistbox>(*chlistbox, d->Herkunft, &d->Herkunftzuordnung, QStringLiteral("herkunft"),
                                                                QStringLiteral("Benutzer"), QStringLiteral("herkunft"), true);
    Angebotechecklisthelper = std::make_unique<Tmschecklistbox>(*Angebotechecklistbox, d->Angebote, &d->GuideAngebote,
                                                                QStringLiteral("name"), QString(), QStringLiteral("name"), false);
    Themenchecklisthelper = std::make_unique<Tmschecklistbox>(*Themenchecklistbox, d->Themen, &d->GuideThemen,
                                                              QStringLiteral("fuehrungsplanungstitel"), QString(),
                                                              QStringLiteral("fuehrungsplanungstitel"), false);
    // This step must follow the creation of the topic helper, because it dereferences that helper
    // and its key list.
    themenfilterZusammenfassen();
    Grid->setDatenquelle(&d->sqlGuides);
    ZGrid->setDatenquelle(&d->sqlguidezeiten);
  }

  // --- Signals ---
  for (QListWidget *l : {chlistbox, Angebotechecklistbox, Themenchecklistbox})
    connect(l, &QListWidget::itemChanged, this, &TGuidelist::listeAbfragen);
  connect(CheckBox1, &QCheckBox::clicked, this, &TGuidelist::listeAbfragen);
  connect(CheckBox2, &QCheckBox::clicked, this, &TGuidelist::listeAbfragen);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TGuidelist::listeAbfragen);
  connect(Aktualisierenknopf, &QToolButton::clicked, this, &TGuidelist::listeAbfragen);
  connect(Grid, &TTMSDBFalkonGrid::kopfGeklickt, this, &TGuidelist::kopfGeklickt);
  // A reload can bring a new selection model. The link is made again on each reload, and
  // UniqueConnection keeps it from doubling on the same model.
  connect(Grid, &TTMSDBFalkonGrid::neuGeladen, this, [this] {
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TGuidelist::listenzeileGeaendert,
            Qt::UniqueConnection);
  });
  // A double click on the list grid, and on the absence grid, opens the absence editor of the
  // guide shown.
  connect(Grid, &QAbstractItemView::doubleClicked, this, &TGuidelist::abwesenheitenBearbeiten);
  connect(ZGrid, &QAbstractItemView::doubleClicked, this, &TGuidelist::abwesenheitenBearbeiten);
  for (QListWidget *l : {themenlistbox, HerkunftListBox, AngeboteListBox, SprachenListBox})
    connect(l, &QListWidget::itemChanged, this, [this, l] { verknuepfungGeklickt(l); });
  connect(Hinzufuegenknopf, &QToolButton::clicked, this, &TGuidelist::hinzufuegen);
  connect(Loeschenknopf, &QToolButton::clicked, this, &TGuidelist::loeschen);
  connect(Zeitenknopf, &QToolButton::clicked, this, &TGuidelist::abwesenheitenBearbeiten);
  connect(Abwesendbutton, &QPushButton::clicked, this, &TGuidelist::abwesenheitenBearbeiten);
  connect(Anwesendbutton, &QPushButton::clicked, this, &TGuidelist::anwesenheitenBearbeiten);
  connect(Farbebutton, &QPushButton::clicked, this, &TGuidelist::farbeWaehlen);
  connect(Homepagebutton, &QPushButton::clicked, this, [this] { Webadresseoeffnen(Homepageedit->text(), this); });
  connect(Emailbutton, &QPushButton::clicked, this, &TGuidelist::mailSchreiben);
  connect(Matrixknopf, &QToolButton::clicked, this, &TGuidelist::matrixZeigen);
  connect(Guidesknopf, &QToolButton::clicked, this, &TGuidelist::listeZeigen);
  connect(Benutzerknopf, &QToolButton::clicked, this, &TGuidelist::alsBenutzerAnlegen);
  connect(Outlookknopf, &QToolButton::clicked, this, &TGuidelist::outlookExportieren);
  connect(Suchenknopf, &QToolButton::clicked, this, &TGuidelist::schnellsuche);
  connect(Excelknopf, &QToolButton::clicked, Grid, &TTMSDBFalkonGrid::savetoXLSWITHDialog);
  connect(Anpassenknopf, &QToolButton::clicked, this, [this] { Grid->Spaltenwahl(this); });
  connect(Druckenknopf, &QToolButton::clicked, this, [this] {
    if (Grid2->isVisible())
      Grid2->drucken(false, true);
    else
      Grid->drucken(false, true);
  });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] {
    if (Grid2->isVisible())
      Grid2->drucken(true, false);
    else
      Grid->drucken(true, false);
  });
  connect(Ansichtspeichernknopf, &QToolButton::clicked, this, &TGuidelist::ansichtSpeichern);
  connect(Ansichtladenknopf, &QToolButton::clicked, this, &TGuidelist::ansichtLaden);
  connect(Ansichtzuruecksetzenknopf, &QToolButton::clicked, this, [this] {
    Formulareinstellungenloeschen(this, kAnsicht);
    Ansichtgeloescht = true;
  });
  // The guide is saved first, so the offer list sees the stored state. It gets the key and the
  // last name of the guide.
  connect(Angeboteknopf, &QToolButton::clicked, this, [this] {
    if (!fuehrungsliste() || m_guidenr <= 0)
      return;
    speichern();
    fuehrungsliste()(this, m_guidenr, m_guide.alsText(QStringLiteral("name")));
  });

  // Reports the current row counted from 1 and the total number of rows. When the query is not
  // open, it reports 0 and 0.
  datensatzposition = [this] {
    TDatenbank *d = Datenbank();
    if (!d || !d->sqlGuides.offen())
      return qMakePair(0, 0);
    return qMakePair(Grid->aktuelleZeile() + 1, d->sqlGuides.anzahl());
  };

  // The saved view; without one the columns fit their contents.
  QString keineSortierung;
  const bool ansicht = Formulareinstellungenladen(this, keineSortierung, kAnsicht);
  // gestartet becomes true only after the saved view has restored the controls, so that restoring
  // raises no query. The single query follows.
  gestartet = true;
  listeAbfragen();
  // Without a saved view, columns 1 and onward fit their contents, and the colour column 0 is set
  // back to width 0.
  if (!ansicht) {
    for (int i = 1; i < Grid->spaltenanzahl(); ++i)
      Grid->resizeColumnToContents(i);
    Grid->setSpaltenbreite(0, 0);
  }
  // The list is hidden for a guide user, so his own guide is loaded directly rather than through
  // the grid's current row.
  if (guidenutzer)
    guideLaden(Konfig.benutzerguidezaehler);
}

TGuidelist::~TGuidelist() = default;

// --- List ---------------------------------------------------------------------------------

void TGuidelist::listeAbfragen() {
  TDatenbank *d = Datenbank();
  if (!d || !gestartet)
    return;
  TSanduhr sanduhr;
  TGuidefilter f;
  // The name in the combo is looked up again on each query. A name that is no longer in the table
  // leaves f.sprache at 0.
  if (ComboBox1->currentText() != QLatin1String("alle")) {
    f.sprache = 0;
    // The same comparison as the editor's language list: without regard to case.
    for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT zaehler, sprache FROM sprachen ORDER BY zaehler")))
      if (z.alsText(QStringLiteral("sprache")).compare(ComboBox1->currentText(), Qt::CaseInsensitive) == 0) {
        f.sprache = z.alsInt(QStringLiteral("zaehler"));
        break;
      }
  }
  if (Herkunftchecklisthelper)
    f.herkunftsql = Herkunftchecklisthelper->getsqlstring();
  if (Angebotechecklisthelper)
    f.angebotesql = Angebotechecklisthelper->getsqlstring();
  if (Themenchecklisthelper)
    f.Themensql = themenfilter();
  f.nurjetzttaetig = CheckBox1->isChecked();
  f.auchabwesend = CheckBox2->isChecked();
  f.sortierung = sortierung;
  f.aufsteigend = aufsteigend;
  // A guide user sees his own row alone.
  f.guide = Konfig.benutzerguidezaehler > 0 ? Konfig.benutzerguidezaehler : 0;
  // The guide shown is remembered. m_laden silences listenzeileGeaendert while the query reloads
  // the grid, so the row changes of the reload neither save nor load.
  const int merken = m_guidenr;
  m_laden = true;
  d->SQLGuidesausfuehren(f);
  if (Grid->datenquelle() != &d->sqlGuides)
    Grid->setDatenquelle(&d->sqlGuides);
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TGuidelist::listenzeileGeaendert,
          Qt::UniqueConnection);
  m_laden = false;
  // The topic list depends on the ticked origins, so it is rebuilt after every query.
  themenlisteFuellen();
  // guideZeigen returns to the remembered guide if the filtered list still has it.
  // listenzeileGeaendert then only refreshes the status bar for the same guide, or saves it and
  // loads the new current row.
  guideZeigen(merken);
  listenzeileGeaendert();
}

// Topics sharing a planning title are one entry of the topic filter: the guides of each of them
// belong to that title.
void TGuidelist::themenfilterZusammenfassen() {
  m_themenschluessel.clear();
  Tmschecklistbox &h = *Themenchecklisthelper;
  const QSignalBlocker sperre(Themenchecklistbox);
  for (int i = 0; i < Themenchecklistbox->count() && i < h.Zaehlerstrlist.size();) {
    const QString titel = Themenchecklistbox->item(i)->text();
    const bool doppelt = m_themenschluessel.contains(titel);
    m_themenschluessel[titel] << h.Zaehlerstrlist[i];
    if (doppelt) {
      delete Themenchecklistbox->takeItem(i);
      h.Zaehlerstrlist.removeAt(i);
      --h.anzahlwerte;
    } else {
      ++i;
    }
  }
}

// The condition of the ticked titles over the keys of all their topics.
TBedingung TGuidelist::themenfilter() const {
  QVariantList schluessel;
  for (int i = 0; i < Themenchecklistbox->count(); ++i)
    if (Themenchecklistbox->item(i)->checkState() == Qt::Checked)
      for (const QString &k : m_themenschluessel.value(Themenchecklistbox->item(i)->text()))
        schluessel << k.toInt();
  // The guide query reads the topic filter's display column as the topic key.
  return schluessel.isEmpty() ? TBedingung() : TBedingung::in(QStringLiteral("fuehrungsplanungstitel"), schluessel);
}

// Topics that Herkunftzuordnungpruefen refuses for the ticked origin keys are left out. The items
// are rebuilt without signals, so clearing them writes no links, and verknuepfungenAnzeigen then
// ticks them again for the guide shown.
void TGuidelist::themenlisteFuellen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  const QStringList herkuenfte = Herkunftchecklisthelper ? angekreuzt(chlistbox, Herkunftchecklisthelper->Zaehlerstrlist) : QStringList();
  const QSignalBlocker sperre(themenlistbox);
  themenlistbox->clear();
  Themenstrlist.clear();
  for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT zaehler, thema FROM themen WHERE thema <> '' ORDER BY thema"))) {
    if (!Herkunftzuordnungpruefen(z.alsInt(QStringLiteral("zaehler")), QStringLiteral("Thema"), herkuenfte))
      continue;
    ankreuzbar(themenlistbox, z.alsText(QStringLiteral("thema")));
    Themenstrlist << z.alsText(QStringLiteral("zaehler"));
  }
  verknuepfungenAnzeigen();
}

// Searches the grid rows in order and selects the first row with the key. Setting the row can
// raise currentRowChanged. A key of 0 or below, or one that is not listed, answers false and
// leaves the row as it is.
bool TGuidelist::guideZeigen(int guide) {
  if (guide <= 0)
    return false;
  for (int i = 0; i < Grid->zeilenanzahl(); ++i) {
    if (Grid->wert(i, QStringLiteral("zaehler")).toInt() == guide) {
      Grid->setAktuelleZeile(i);
      return true;
    }
  }
  return false;
}

void TGuidelist::listenzeileGeaendert() {
  if (m_laden || !gestartet)
    return;
  // For a guide user the row is ignored, and his own key always stands for the row.
  const int zeile = Grid->aktuelleZeile();
  int guide = zeile >= 0 ? Grid->wert(zeile, QStringLiteral("zaehler")).toInt() : 0;
  // A guide user stays on his own row whatever the list does.
  if (Konfig.benutzerguidezaehler > 0)
    guide = Konfig.benutzerguidezaehler;
  // Staying on the guide already shown loads nothing and only refreshes the status.
  if (guide == m_guidenr && guide > 0) {
    statusAktualisieren();
    return;
  }
  // Entries that could not be saved (the server gone, a text too long) keep the editor on their guide.
  TDatenbank *d = Datenbank();
  // speichern answers true when there is nothing to save. When it fails and the entries are to be
  // kept, the grid goes back to the guide being edited and no other guide is loaded.
  if (!speichern() && d && m_guidenr > 0 && d->Guides.eingabenBehalten()) {
    guideZeigen(m_guidenr);
    return;
  }
  guideLaden(guide);
}

// A new field sorts ascending, and clicking the same field again, compared without regard to case,
// reverses the order. The bemerkungen column never becomes the sort field, but the direction is
// still reset or toggled. The typed search is cleared because it follows the sort field.
void TGuidelist::kopfGeklickt(int spalte) {
  if (spalte < 0 || spalte >= Grid->spaltenanzahl())
    return;
  const QString feld = Grid->spalte(spalte).FieldName;
  if (sortierung.compare(feld, Qt::CaseInsensitive) != 0)
    aufsteigend = true;
  else
    aufsteigend = !aufsteigend;
  if (feld.toLower() != QLatin1String("bemerkungen"))
    sortierung = feld;
  m_tipptext.clear();
  Suchpanel->clear();
  listeAbfragen();
}

// Backspace clears the whole typed text, not only its last character. An empty zeichen adds
// nothing and repeats the search. The search looks in the query rows for a sort-field value that
// begins with the text; with no match, the current row stays.
void TGuidelist::tippsuche(const QString &zeichen, bool zurueck) {
  const QString alt = m_tipptext;
  if (zurueck)
    m_tipptext.clear();
  else
    m_tipptext += zeichen;
  Suchpanel->setText(m_tipptext);
  TDatenbank *d = Datenbank();
  if (!d || m_tipptext.isEmpty())
    return;
  // A text that matches no guide stays as typed; only a sort field the list does not have
  // takes the character back.
  if (d->sqlGuides.feldindex(sortierung) < 0) {
    m_tipptext = alt;
    Suchpanel->setText(m_tipptext);
    return;
  }
  const int zeile = d->sqlGuides.zeileMitAnfang(sortierung, m_tipptext);
  if (zeile >= 0)
    Grid->setAktuelleZeile(zeile);
}

// --- The guide shown ----------------------------------------------------------------------

void TGuidelist::guideLaden(int guide) {
  TDatenbank *d = Datenbank();
  m_guide = TDatensatz();
  m_guidenr = 0;
  if (d && guide > 0) {
    if (std::optional<TDatensatz> z = d->Guides.finden(guide)) {
      m_guide = *z;
      m_guidenr = guide;
    }
  }
  m_vorher = m_guide;
  guideAnzeigen();
}

// The blockers and m_laden keep the fill from raising previews or link writes. Amounts are shown
// in German form with two decimals, so 12.5 appears as "12,50".
void TGuidelist::guideAnzeigen() {
  TDatenbank *d = Datenbank();
  m_laden = true;
  std::vector<QSignalBlocker> sperren;
  for (const Bindung &b : m_bindungen) {
    sperren.emplace_back(b.feld);
    const QVariant w = m_guide.wert(b.spalte);
    switch (b.art) {
    case Bindung::Text:
      static_cast<QLineEdit *>(b.feld)->setText(m_guide.alsText(b.spalte));
      break;
    case Bindung::Memo:
      static_cast<QPlainTextEdit *>(b.feld)->setPlainText(m_guide.alsText(b.spalte));
      break;
    case Bindung::JaNein:
      static_cast<QCheckBox *>(b.feld)->setChecked(m_guide.alsBool(b.spalte));
      break;
    case Bindung::Betrag:
      static_cast<QLineEdit *>(b.feld)->setText(w.isNull() ? QString() : QLocale(QLocale::German).toString(w.toDouble(), 'f', 2));
      break;
    case Bindung::Ganzzahl:
      static_cast<QSpinBox *>(b.feld)->setValue(m_guide.alsInt(b.spalte));
      break;
    case Bindung::Combo:
      static_cast<QComboBox *>(b.feld)->setCurrentText(m_guide.alsText(b.spalte));
      break;
    }
  }
  // Clearing the vector releases every field's signals before the status, colour and links are
  // set.
  sperren.clear();
  Nummerlabel->setText(m_guidenr > 0 ? QString::number(m_guidenr) : QString());
  if (m_guidenr > 0)
    stempelSetzen(Benutzernameermitteln(m_guide.alsInt(QStringLiteral("angelegtvonnutzernr"))),
                  m_guide.alsDatumZeit(QStringLiteral("angelegtam")), m_guide.alsDatumZeit(QStringLiteral("letzteaenderung")));
  else
    stempelpanel()->clear();
  QPalette p = Farbpanel->palette();
  // Without a guide the colour panel takes the window's own background.
  p.setColor(QPalette::Window, m_guidenr > 0 ? Farben::ausWindows(m_guide.alsInt(QStringLiteral("farbe"))) : palette().color(QPalette::Window));
  Farbpanel->setPalette(p);
  verknuepfungenAnzeigen();
  // The absence query is shared, so it is rerun only when the guide changed since the last run and
  // no absence editor is open. abwesenheitenBearbeiten sets startzaehler to -1 to force a rerun.
  if (d && !guidezeitmaskeoffen && m_guidenr != startzaehler) {
    d->SQLGuidezeitenausfuehren(m_guidenr > 0 ? m_guidenr : 0, QStringLiteral("beginn"), true);
    if (ZGrid->datenquelle() != &d->sqlguidezeiten)
      ZGrid->setDatenquelle(&d->sqlguidezeiten);
    startzaehler = m_guidenr;
  }
  m_laden = false;
  editorFreigeben();
  statusAktualisieren();
}

// For each of the four lists, item i is ticked when key i of its parallel key list is among the
// guide's stored links. Without a database or a guide, every item is unticked. The per-list
// blocker keeps these ticks from being written back.
void TGuidelist::verknuepfungenAnzeigen() {
  TDatenbank *d = Datenbank();
  const struct {
    QListWidget *liste;
    TVerknuepfung art;
    const QStringList *schluessel;
  } listen[] = {{themenlistbox, TVerknuepfung::GuideThemen, &Themenstrlist},
                {AngeboteListBox, TVerknuepfung::GuideAngebote, &Angebotestrlist},
                {HerkunftListBox, TVerknuepfung::GuideHerkunft, &Herkunftstrlist},
                {SprachenListBox, TVerknuepfung::GuideSprachen, &Sprachenstrlist}};
  for (const auto &l : listen) {
    const QSignalBlocker sperre(l.liste);
    const QSet<int> verknuepft = d && m_guidenr > 0 ? Verknuepfungenlesen(d->Connection, l.art, m_guidenr) : QSet<int>();
    for (int i = 0; i < l.liste->count(); ++i)
      l.liste->item(i)->setCheckState(i < l.schluessel->size() && verknuepft.contains(l.schluessel->at(i).toInt()) ? Qt::Checked
                                                                                                                 : Qt::Unchecked);
  }
}

// Any guide enables the editor frame. The master data, links, flags, payment fields and weekdays
// also need Guideschreibbar. The absence, delete and user buttons are never enabled for a guide
// user, and delete also needs the tour write right.
void TGuidelist::editorFreigeben() {
  const bool da = m_guidenr > 0;
  const bool recht = da && Guideschreibbar(m_guidenr);
  GroupBox2->setEnabled(da);
  GroupBox9->setEnabled(recht);
  for (QWidget *w : {static_cast<QWidget *>(themenlistbox), static_cast<QWidget *>(HerkunftListBox),
                     static_cast<QWidget *>(AngeboteListBox), static_cast<QWidget *>(SprachenListBox),
                     static_cast<QWidget *>(Ausgeschiedenbox), static_cast<QWidget *>(Nichttaetigbox),
                     static_cast<QWidget *>(Audioguidebox), static_cast<QWidget *>(Stundensatzedit), static_cast<QWidget *>(Ibanedit),
                     static_cast<QWidget *>(Bicedit), static_cast<QWidget *>(Bankedit), static_cast<QWidget *>(Maxbuchungenedit)})
    w->setEnabled(recht);
  for (QCheckBox *c : Wochentage)
    c->setEnabled(recht);
  Zeitenknopf->setEnabled(da && Konfig.benutzerguidezaehler <= 0);
  Loeschenknopf->setEnabled(da && Konfig.benutzerfuehrungenschreiben && Konfig.benutzerguidezaehler <= 0);
  Benutzerknopf->setEnabled(da && Konfig.benutzerguidezaehler <= 0);
}

// Only values that differ from m_guide are written into it, so the later change check finds only
// real edits. An invalid amount stops the method with a hint; the fields before it in m_bindungen
// have already been taken over by then.
bool TGuidelist::felderUebernehmen() {
  for (const Bindung &b : m_bindungen) {
    switch (b.art) {
    case Bindung::Text: {
      const QString t = static_cast<QLineEdit *>(b.feld)->text();
      if (t != m_guide.alsText(b.spalte))
        m_guide.setzen(b.spalte, t.isEmpty() && m_guide.istNull(b.spalte) ? QVariant() : QVariant(t));
      break;
    }
    case Bindung::Memo: {
      const QString t = static_cast<QPlainTextEdit *>(b.feld)->toPlainText();
      if (t != m_guide.alsText(b.spalte))
        m_guide.setzen(b.spalte, t);
      break;
    }
    case Bindung::JaNein: {
      const bool an = static_cast<QCheckBox *>(b.feld)->isChecked();
      if (an != m_guide.alsBool(b.spalte))
        m_guide.setzen(b.spalte, an ? 1 : 0);
      break;
    }
    case Bindung::Betrag: {
      auto *e = static_cast<QLineEdit *>(b.feld);
      const QString t = e->text().trimmed();
      if (t.isEmpty()) {
        if (!m_guide.istNull(b.spalte))
          m_guide.setzenNull(b.spalte);
        break;
      }
      double zahl = 0;
      if (!deutscheZahlLesen(t, zahl)) {
        Meldungen::hinweis(Meldungen::ungueltigeZahl(), this);
        e->setFocus();
        return false;
      }
      // Amounts are rounded to cents, so 12.345 becomes 12.35. A difference of no more than 0.001
      // from the stored value counts as unchanged.
      zahl = qRound64(zahl * 100) / 100.0;
      if (m_guide.istNull(b.spalte) || qAbs(m_guide.alsDouble(b.spalte) - zahl) > 0.001)
        m_guide.setzen(b.spalte, zahl);
      break;
    }
    case Bindung::Ganzzahl: {
      const int n = static_cast<QSpinBox *>(b.feld)->value();
      // A 0 over a null column keeps it null. Any other value is written even when the stored
      // value reads as the same number.
      if (n != m_guide.alsInt(b.spalte) || (n != 0 && m_guide.istNull(b.spalte)))
        m_guide.setzen(b.spalte, n);
      break;
    }
    case Bindung::Combo: {
      const QString t = static_cast<QComboBox *>(b.feld)->currentText();
      if (t != m_guide.alsText(b.spalte))
        m_guide.setzen(b.spalte, t);
      break;
    }
    }
  }
  return true;
}

// The preview uses a copy of the guide with only the current texts, shown in the guide's grid row.
// Nothing is written.
void TGuidelist::vorschauen() {
  if (m_laden || m_guidenr <= 0)
    return;
  // Only the texts: a number is read (and refused) when the guide is saved.
  TDatensatz z = m_guide;
  for (const Bindung &b : m_bindungen)
    if (b.art == Bindung::Text)
      z.setzen(b.spalte, static_cast<QLineEdit *>(b.feld)->text());
    else if (b.art == Bindung::Memo)
      z.setzen(b.spalte, static_cast<QPlainTextEdit *>(b.feld)->toPlainText());
  Grid->zeileVorschauen(QStringLiteral("zaehler"), z);
}

// Answers true when there is nothing to do: no database, no guide, no write right or no change.
// Callers take true as permission to go on.
bool TGuidelist::speichern() {
  TDatenbank *d = Datenbank();
  if (!d || m_guidenr <= 0 || !Guideschreibbar(m_guidenr))
    return true;
  if (!felderUebernehmen())
    return false;
  if (m_guide.unterschiede(m_vorher).isEmpty())
    return true;
  // Stamped only with a change of the user's: a guide merely looked at keeps the stamp.
  m_guide.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  if (Datensatznachspeichern(d->Guides, m_guide, &m_vorher)) {
    Grid->zeileVorschauen(QStringLiteral("zaehler"), m_guide);  // the list shows what is stored
    return true;
  }
  // Another workstation changed the guide: the merged row shows (the user's entries where nobody
  // else changed it). Deleted, or another error: what is stored now. A text too long or an
  // outage keeps the entries.
  if (d->Guides.zusammengefuehrt())
    guideAnzeigen();
  else if (!d->Guides.eingabenBehalten())
    guideLaden(m_guidenr);
  return false;
}

// The place is filled from the postcode only while the place field is empty. A postcode without a
// place leaves it empty. On a hit the guide is saved at once.
void TGuidelist::plzVerlassen() {
  TDatenbank *d = Datenbank();
  if (!d || m_guidenr <= 0 || !Guideschreibbar(m_guidenr) || !Ortedit->text().trimmed().isEmpty())
    return;
  const QString ort = Ortermitteln(Plzedit->text().trimmed());
  if (ort.isEmpty())
    return;
  Ortedit->setText(ort);
  speichern();
}

// Only the shown text is rewritten. It is stored with the next save. Disabled fields are left as
// they are.
void TGuidelist::telefonVerlassen(QLineEdit *feld) {
  if (!Konfig.Telefonfaxhandynummernpruefen || !feld->isEnabled())
    return;
  const QString neu = Telefonnummernormalisieren(feld->text(), false);
  if (neu != feld->text())
    feld->setText(neu);
}

// The editor's pending entries are taken over first, so they are saved together with the colour in
// one write. After success the grid is refreshed, so the name cell shows the new colour.
void TGuidelist::farbeWaehlen() {
  TDatenbank *d = Datenbank();
  if (!d || m_guidenr <= 0 || !Schreibrechtpruefen(Guideschreibbar(m_guidenr), this))
    return;
  const int farbe = Farbdialog ? Farbdialog(this, m_guide.alsInt(QStringLiteral("farbe"))) : -1;
  if (farbe < 0 || !felderUebernehmen())
    return;
  m_guide.setzen(QStringLiteral("farbe"), farbe);
  if (!Datensatznachspeichern(d->Guides, m_guide, &m_vorher)) {
    if (d->Guides.zusammengefuehrt())
      guideAnzeigen();
    else if (!d->Guides.eingabenBehalten())
      guideLaden(m_guidenr);
    return;
  }
  guideAnzeigen();
  Grid->aktualisieren();
}

// Without the write right, the stored ticks are shown again, which undoes the click. Any list that
// is not one of the other three counts as the topic list. After writing, the stored state is shown
// again in every case.
void TGuidelist::verknuepfungGeklickt(QListWidget *liste) {
  TDatenbank *d = Datenbank();
  if (m_laden || !d || m_guidenr <= 0)
    return;
  if (!Schreibrechtpruefen(Guideschreibbar(m_guidenr), this)) {
    verknuepfungenAnzeigen();
    return;
  }
  TVerknuepfung art = TVerknuepfung::GuideThemen;
  const QStringList *schluessel = &Themenstrlist;
  if (liste == AngeboteListBox) {
    art = TVerknuepfung::GuideAngebote;
    schluessel = &Angebotestrlist;
  } else if (liste == HerkunftListBox) {
    art = TVerknuepfung::GuideHerkunft;
    schluessel = &Herkunftstrlist;
  } else if (liste == SprachenListBox) {
    art = TVerknuepfung::GuideSprachen;
    schluessel = &Sprachenstrlist;
  }
  const TListenhaken h = Listenhakenlesen(liste, *schluessel);
  QString meldung;
  if (!Verknuepfungensetzen(d->Connection, art, m_guidenr, h.angezeigt, h.angekreuzt, &meldung))
    Meldungen::fehler(meldung, this);
  verknuepfungenAnzeigen();
}

// --- Actions ------------------------------------------------------------------------------

void TGuidelist::hinzufuegen() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben && Konfig.benutzerguidezaehler <= 0, this))
    return;
  if (!speichern())
    return;
  const int neu = Guideanlegen(d->Connection, Konfig.Benutzernr, Benutzerherkunftermitteln(), Uhr::jetzt());
  if (neu <= 0) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
    return;
  }
  m_guidenr = 0;
  listeAbfragen();
  if (!guideZeigen(neu))
    guideLaden(neu);
  Nameedit->setFocus();
}

void TGuidelist::loeschen() {
  TDatenbank *d = Datenbank();
  if (!d || m_guidenr <= 0)
    return;
  if (!Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben && Konfig.benutzerguidezaehler <= 0, this))
    return;
  // The placeholder is matched as text against the trimmed setting, so a setting of " 17" protects
  // guide 17.
  if (QString::number(m_guidenr) == Konfig.nichtgebuchterGuide.trimmed()) {
    Meldungen::hinweis(QStringLiteral("Der Standard-Guide kann nicht gelöscht werden."), this);
    return;
  }
  if (!Meldungen::frage(QStringLiteral("Guide wirklich löschen?\rAlle Führungen des Guides sind nicht mehr zuordbar!"), this) ||
      !Meldungen::frage(QStringLiteral("Sind Sie sich wirklich sicher?\rDieser Vorgang kann NICHT rückgängig gemacht werden!"), this))
    return;
  // Only the guide as the list shows it.
  const int zeile = Grid->aktuelleZeile();
  const TLoeschergebnis e = Guideloeschen(
      d->Connection, {m_guidenr, zeile >= 0 && Grid->wert(zeile, QStringLiteral("zaehler")).toInt() == m_guidenr
                                     ? Grid->wert(zeile, Zeilenstandfeld(QStringLiteral("guides")))
                                     : QVariant(),
                      {}});
  // The editor is emptied before the query when the guide was deleted or is gone, so the query's
  // row change does not save the removed guide.
  if (!e.geloescht.isEmpty() || !e.weg.isEmpty()) {
    m_guidenr = 0;
    m_guide = TDatensatz();
    m_vorher = m_guide;
  }
  // The message comes over the list as it is now.
  listeAbfragen();
  Loeschergebnismelden(e, {QStringLiteral("Guide"), QStringLiteral("Guides")}, 1, this);
}

// guidezeitmaskeoffen blocks a second opening, for example by a double click while the editor is
// open. It also stops guideAnzeigen from rerunning the shared absence query until the editor
// closes. Both grids stay disabled meanwhile.
void TGuidelist::abwesenheitenBearbeiten() {
  if (m_guidenr <= 0 || guidezeitmaskeoffen)
    return;
  speichern();
  guidezeitmaskeoffen = true;
  Grid->setEnabled(false);
  ZGrid->setEnabled(false);
  const bool weg =
      Guideabwesenheitenbearbeiten(this, m_guidenr, m_guide.alsText(QStringLiteral("name")), m_guide.alsText(QStringLiteral("vorname")));
  Grid->setEnabled(true);
  ZGrid->setEnabled(true);
  guidezeitmaskeoffen = false;
  // The grid shows the shared absence query: read it for the guide shown, or the list without
  // the guide gone meanwhile.
  startzaehler = -1;
  if (weg)
    listeAbfragen();
  else
    guideAnzeigen();
}

// The guide is saved before the presence editor opens, so that editor starts from the stored row.
void TGuidelist::anwesenheitenBearbeiten() {
  if (m_guidenr <= 0)
    return;
  speichern();
  // The guide gone meanwhile: the list reads again without it.
  if (Guideanwesenheitenbearbeiten(this, m_guidenr, m_guide.alsText(QStringLiteral("name")), m_guide.alsText(QStringLiteral("vorname"))))
    listeAbfragen();
}

// Only checks for a user already linked to the guide and informs about it. It creates no user.
// With several linked users, the one with the lowest key is named.
void TGuidelist::alsBenutzerAnlegen() {
  TDatenbank *d = Datenbank();
  if (!d || m_guidenr <= 0)
    return;
  if (!Meldungen::frage(QStringLiteral("Soll der Guide ") + m_guide.alsText(QStringLiteral("name")) + QStringLiteral(", ") +
                            m_guide.alsText(QStringLiteral("vorname")) +
                            QStringLiteral(" als Nutzer mit eingeschränkten Rechten angelegt werden?"),
                        this))
    return;
  const QVariant name =
      d->Connection.einzelwert(QStringLiteral("SELECT benutzername FROM nutzer WHERE guidezaehler = ? ORDER BY zaehler LIMIT 1"), {m_guidenr});
  if (!name.isNull()) {
    Meldungen::hinweis(QStringLiteral("Der Guide wurde bereits schon als Nutzer angelegt.\rBenutername: ") + name.toString(), this);
    return;
  }
  // Login name, password and rights are the user administration's: say where, rather than appear to have done it.
  Meldungen::hinweis(QStringLiteral("Der Guide ist noch kein Nutzer.\rBitte legen Sie den Nutzer in der Benutzerverwaltung an und "
                                    "tragen Sie dort die Guidenummer %1 ein.")
                         .arg(m_guidenr),
                     this);
}

// Needs the tour write right and a successful save before the mail window opens with the guide's
// address.
void TGuidelist::mailSchreiben() {
  if (m_guidenr <= 0 || !Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, this) || !speichern())
    return;
  Mailsenden(Emailedit->text(), QString(), QString(), QStringLiteral(";"), false, nullptr, this);
}

// "Ja" exports all guides ordered by last and first name, "Nein" exports only the shown guide, and
// cancelling exports nothing. The loop stops at the first contact whose write returns an empty
// result; the error text in fehler is then shown.
void TGuidelist::outlookExportieren() {
  TDatenbank *d = Datenbank();
  if (!d || m_guidenr <= 0)
    return;
  speichern();
  const Antwort a = Meldungen::frageAbbrechen(
      QStringLiteral("Alle Datensätze nach Outlook exportieren?\r\"Nein\" exportiert nur den gewählten Datensatz"), this);
  if (a == Antwort::Abbrechen)
    return;
  // Every guide, whatever the list's filters show.
  const QList<TDatensatz> guides = a == Antwort::Ja ? d->Guides.auswaehlen({}, {QStringLiteral("name"), QStringLiteral("vorname")})
                                                    : QList<TDatensatz>{m_guide};
  TSanduhr sanduhr;
  QString fehler;
  for (const TDatensatz &g : guides)
    if (Outlookkontaktschreiben(QStringLiteral("Guides"), Guidekontakt(g), &fehler).isEmpty())
      break;
  sanduhr.ende();
  if (!fehler.isEmpty())
    Meldungen::fehler(fehler, this);
}

// The search works on the shared guide query. It reads and moves the grid's current row through
// the two callbacks.
void TGuidelist::schnellsuche() {
  TDatenbank *d = Datenbank();
  if (!d || !d->sqlGuides.offen())
    return;
  speichern();
  TModellsuchdaten daten(&d->sqlGuides, [this] { return Grid->aktuelleZeile(); }, [this](int zeile) { Grid->setAktuelleZeile(zeile); });
  TFuehrungssuche suche(this);
  suche.Tabelle = &daten;
  suche.felderSetzen(daten.feldnamen());
  suche.Edit1->clear();
  Fensterausfuehren(suche);
}

// Column choice applies only to the list grid, so it is disabled while the matrix is shown.
void TGuidelist::matrixZeigen() {
  speichern();
  Grid->hide();
  Grid2->show();
  matrixFuellen();
  Grid2->setFocus();
  Anpassenknopf->setEnabled(false);
}

// Column choice comes back only for users who are not guide users.
void TGuidelist::listeZeigen() {
  Grid2->hide();
  Grid->show();
  Anpassenknopf->setEnabled(Konfig.benutzerguidezaehler <= 0);
}

// The matrix has the key, the name, one column per topic planning title that passes the origin
// filter, and the languages. Each guide row marks "X" for a title among its topics and "--"
// otherwise.
void TGuidelist::matrixFuellen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  const QStringList herkuenfte = Herkunftchecklisthelper ? angekreuzt(chlistbox, Herkunftchecklisthelper->Zaehlerstrlist) : QStringList();
  QStringList titel;
  QHash<int, QString> titelVonThema;
  for (const TDatensatz &z :
       d->Connection.zeilen(QStringLiteral("SELECT zaehler, fuehrungsplanungstitel FROM themen ORDER BY thema, zaehler"))) {
    const int thema = z.alsInt(QStringLiteral("zaehler"));
    titelVonThema.insert(thema, z.alsText(QStringLiteral("fuehrungsplanungstitel")));
    if (Herkunftzuordnungpruefen(thema, QStringLiteral("Thema"), herkuenfte))
      titel << z.alsText(QStringLiteral("fuehrungsplanungstitel"));
  }
  QHash<int, QSet<QString>> titelVonGuide;
  for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT guidenr, themennr FROM guidethemen")))
    titelVonGuide[z.alsInt(QStringLiteral("guidenr"))].insert(titelVonThema.value(z.alsInt(QStringLiteral("themennr")), QStringLiteral("\x01")));

  // The guides of the list as it is filtered now.
  const int guides = d->sqlGuides.offen() ? d->sqlGuides.anzahl() : 0;
  Grid2->BeginUpdate();
  Grid2->Clear();
  Grid2->setFixedRows(1);
  Grid2->setColCount(titel.size() + 3);
  Grid2->setRowCount(1 + guides);
  Grid2->setCells(0, 0, QStringLiteral("Guidenr."));
  Grid2->setCells(1, 0, QStringLiteral("Guide"));
  for (int c = 0; c < titel.size(); ++c)
    Grid2->setCells(c + 2, 0, titel[c]);
  Grid2->setCells(titel.size() + 2, 0, QStringLiteral("Sprachen"));
  int gewaehlt = -1;
  for (int r = 0; r < guides; ++r) {
    const int guide = d->sqlGuides.wert(r, QStringLiteral("zaehler")).toInt();
    const QString name = d->sqlGuides.wert(r, QStringLiteral("name")).toString();
    const QString vorname = d->sqlGuides.wert(r, QStringLiteral("vorname")).toString();
    Grid2->setCells(0, r + 1, Nullenvoranstellen(guide, 4));
    Grid2->setCells(1, r + 1, vorname.isEmpty() ? name : name + QStringLiteral(", ") + vorname);
    const QSet<QString> eigene = titelVonGuide.value(guide);
    for (int c = 0; c < titel.size(); ++c)
      Grid2->setCells(c + 2, r + 1, eigene.contains(titel[c]) ? QStringLiteral("X") : QStringLiteral("--"));
    Grid2->setCells(titel.size() + 2, r + 1, Guidesprachenermitteln(d->Connection, guide));
    // The guide shown is remembered as a grid row, counted with the header, so it can be selected
    // after filling.
    if (guide == m_guidenr)
      gewaehlt = r + 1;
  }
  Grid2->EndUpdate();
  Grid2->AutoSizeColumns();
  if (gewaehlt > 0)
    Grid2->selectRow(gewaehlt - Grid2->FixedRows());  // the view counts below the header row
}

// The four link lists are left out because their ticks belong to one guide, not to the view.
// Saving clears the reset flag.
void TGuidelist::ansichtSpeichern() {
  const QStringList auslassen{QStringLiteral("SprachenListBox"), QStringLiteral("AngeboteListBox"), QStringLiteral("HerkunftListBox"),
                              QStringLiteral("themenlistbox")};
  Ansichtgeloescht = false;
  // The sort is not part of the view.
  Formulareinstellungenspeichern(this, QString(), kAnsicht, &auslassen, true);
}

// Loading a view can change filter controls, so the list is queried again.
void TGuidelist::ansichtLaden() {
  QString keineSortierung;
  Formulareinstellungenladen(this, keineSortierung, kAnsicht);
  listeAbfragen();
}

// --- Events -------------------------------------------------------------------------------

bool TGuidelist::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (objekt == Grid && ereignis->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(ereignis);
    if (k->key() == Qt::Key_Backspace) {
      tippsuche({}, true);
      return true;
    }
    const QString t = k->text();
    if (t.size() == 1) {
      const ushort c = t.at(0).unicode();
      const bool erlaubt = (c >= 48 && c <= 122) || c == 196 || c == 214 || c == 220 || c == 222 || c == 228 || c == 246 || c == 252;
      // Other characters repeat the search with the text as it is.
      tippsuche(erlaubt ? t : QString(), false);
      return true;
    }
  } else if (objekt == statusleiste() && ereignis->type() == QEvent::MouseButtonPress) {
    m_tipptext.clear();
    Suchpanel->clear();
  } else if (objekt == Plzedit && ereignis->type() == QEvent::FocusOut) {
    plzVerlassen();
  } else if ((objekt == Telefonedit || objekt == Handyedit || objekt == Faxedit) && ereignis->type() == QEvent::FocusOut) {
    telefonVerlassen(static_cast<QLineEdit *>(objekt));
  }
  return TListenfenster::eventFilter(objekt, ereignis);
}

// A writable guide needs schliessenErlaubt to agree before the window closes. Its check passes
// when the save succeeds or when the entries are not to be kept.
void TGuidelist::closeEvent(QCloseEvent *ereignis) {
  TDatenbank *d = Datenbank();
  if (d && m_guidenr > 0 && Guideschreibbar(m_guidenr) &&
      !Meldungen::schliessenErlaubt(this, [this, d] { return speichern() || !d->Guides.eingabenBehalten(); })) {
    ereignis->ignore();
    return;
  }
  TListenfenster::closeEvent(ereignis);
}

void Guidelisteanzeigen(QWidget *eltern) {
  TGuidelist f(eltern);
  Fensterausfuehren(f);
}
