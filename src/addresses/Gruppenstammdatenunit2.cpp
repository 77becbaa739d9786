/*
 * Implements the modal editor for one row of the gruppen address table. The constructor copies the
 * row into m_gespeichert, builds tabbed pages whose controls are registered per column in
 * m_felder, and shows the row. aktuelleZeile turns the controls back into a row. zwischenspeichern
 * stores before actions such as mail, print or opening a contact, and schliessenPruefen does the
 * full store at close. Both go through speichern, which writes the row and its invoice address in
 * one transaction, retries after a deadlock and hands conflicts to konfliktAufloesen.
 * Distribution-list and category ticks are written at once, each on its own.
 */
#include "Gruppenstammdatenunit2.h"
#include "core/Verknuepfungen.h"

#include "Adressroutinen.h"
#include "Gruppenliste2.h"
#include "Postleitzahlen.h"
#include "WebbuchungsanfragenUnit.h"
#include "components/TMSFalkonGrid.h"
#include "components/druckformulareunit.h"
#include "core/Adresssuche.h"
#include "core/Datenbanken.h"
#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Zeilenhalter.h"
#include "platform/Farben.h"
#include "platform/Fenstergroesse.h"
#include "platform/Knopfzeile.h"
#include "platform/Eigenezeile.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"
#include "platform/Nachschlagebox.h"
#include "platform/Prozesswarten.h"
#include "platform/Zeichengrenze.h"
#include "platform/Fensterlauf.h"
#include "platform/Eingabetaste.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {


// One instance for the whole program, created on first call. Adresseditordienstesetzen replaces it
// and mailSchreiben reads its Mailsenden callback from it.
TAdresseditordienste &dienste() {
  static TAdresseditordienste d;
  return d;
}

// The fifteen business columns a contact person takes over from its main address.
const QStringList &dienstspalten() {
  // Built once on first call. ansprechpartnerNeu copies the non-empty ones into a new contact, and
  // ansprechpartnerAusListe fills only the chosen contact's empty ones.
  static const QStringList s{QStringLiteral("organisation"), QStringLiteral("strassedienst"), QStringLiteral("amtsbezeichnung"),
                             QStringLiteral("plzdienst"),    QStringLiteral("ortdienst"),     QStringLiteral("regiondienst"),
                             QStringLiteral("landdienst"),   QStringLiteral("staatdienst"),   QStringLiteral("teldienst"),
                             QStringLiteral("handydienst"),  QStringLiteral("faxdienst"),     QStringLiteral("tel2dienst"),
                             QStringLiteral("email1dienst"), QStringLiteral("homepagedienst"), QStringLiteral("email2dienst")};
  return s;
}

// textfeld gives these controls the number-format tooltip. schliessenPruefen normalises their
// non-empty values when Konfig.Telefonfaxhandynummernpruefen is set.
const QStringList kTelefonspalten{QStringLiteral("telefon"),   QStringLiteral("fax"),        QStringLiteral("handy"),
                                  QStringLiteral("teldienst"), QStringLiteral("tel2dienst"), QStringLiteral("faxdienst"),
                                  QStringLiteral("handydienst")};
// These columns get a placeholder in textfeld and are parsed by datumLesen in aktuelleZeile. A
// value left there as a QString marks text that did not parse, and both store paths refuse it.
const QStringList kDatumsspalten{QStringLiteral("geburtsdatum"), QStringLiteral("todesdatum")};

// A save the server ended to free other work is tried again, a little later each time.
constexpr int kSpeicherversuche = 4;
// Multiplied by the attempt number, this gives pauses of 250, 500 and 750 ms between the four
// attempts; after the fourth attempt no pause follows.
constexpr int kSpeicherpauseMs = 250;

// The tooltip textfeld puts on every column in kTelefonspalten.
const QString kTelefonhinweis = QStringLiteral("Format: +LV OV Nummer\nLV=Landesvorwahl\nOV=Ortsvorwahl\n"
                                               "Zwischen LV und OV bitte ein Leerzeichen eintragen.\n"
                                               "Zwischen OV und Nummer bitte ein Leerzeichen eintragen.");

// Returns an invalid date with ok true for blank text, which the caller stores as NULL. ok false
// means no format matched, and the caller then keeps the raw text.
QDate datumLesen(const QString &text, bool &ok) {
  const QString t = text.trimmed();
  ok = true;
  if (t.isEmpty())
    return {};
  // The first format that yields a valid date wins, so the zero-padded German form is tried before
  // the unpadded one and the ISO form comes last.
  for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "yyyy-MM-dd"}) {
    QDate d = QDate::fromString(t, QLatin1String(format));
    if (d.isValid()) {
      // A parsed year below 1900 is moved a century on: a year of 1850 becomes 1950.
      if (d.year() < 1900)
        d = d.addYears(100);
      return d;
    }
  }
  // Nothing parsed: aktuelleZeile keeps the typed text as a string, so the store paths can show
  // the invalid-date hint.
  ok = false;
  return {};
}

} // namespace

// Replaces the whole service set at once. It has to run before an editor needs Mailsenden, because
// mailSchreiben returns silently while that callback is empty.
void Adresseditordienstesetzen(const TAdresseditordienste &d) { dienste() = d; }

// The editor lives on the stack for the length of the modal run. It returns false without showing
// anything when the constructor could not load the row.
bool Adresseditoranzeigen(QWidget *eltern, int gruppe, bool neu, const QString &hauptadressname, int fuehrungsnr) {
  TGruppenstammdaten2 editor(eltern, gruppe);
  if (!editor.geladen())
    return false;
  // Set before the window runs because schliessenPruefen reads it: only a new row is asked "Daten
  // speichern?" and can be discarded at close.
  editor.neuerDatensatz = neu;
  editor.fuehrungsnr = fuehrungsnr;
  if (!hauptadressname.isEmpty())
    editor.Ansprechpartnerlabelsetzen(hauptadressname);
  // Blocks until the dialog closes; closeEvent has already stored by then.
  Fensterausfuehren(editor);
  // An address gone at another workstation: the caller reads again.
  return editor.geaendert || Eigenezeile::beendet(&editor);
}

// Registers the editor for other modules. neu is fixed to false, so an editor opened this way
// never asks about discarding a new row.
void Adresseditoranmelden() {
  Adresseditorsetzen([](QWidget *eltern, int gruppe, const QString &hauptadressname, int fuehrungsnr) {
    return Adresseditoranzeigen(eltern, gruppe, false, hauptadressname, fuehrungsnr);
  });
}

// --- Building the window ---------------------------------------------------------------------

TGruppenstammdaten2::TGruppenstammdaten2(QWidget *owner, int gruppe)
    : TListenfenster(owner, QStringLiteral("Gruppenstammdaten2"), QStringLiteral("Adressenstammdaten")), m_gruppe(gruppe) {
  Modulwort = QStringLiteral("gruppen");
  Eingabetasteeinrichten(this, true);
  // The write right is read once here. It decides the read-only state in aufbauen and is checked
  // again by every store and action.
  m_schreiben = Konfig.benutzergruppenverwschreiben || Konfig.superuser;
  TDatenbank *d = Datenbank();
  // On any of these the constructor ends with m_geladen false and no pages built, so
  // Adresseditoranzeigen must check geladen before anything else touches the widgets.
  if (!d || gruppe <= 0 || !d->Gruppen.bereit())
    return;
  const std::optional<TDatensatz> zeile = d->Gruppen.finden(gruppe);
  if (!zeile)
    return;
  // The row buffer holds the table's own columns (not the search helpers the server computes).
  m_gespeichert = d->Gruppen.neuerDatensatz();
  // Copies the found row's values column by column into a buffer that has only the table's own
  // columns.
  for (const QString &s : m_gespeichert.spalten())
    m_gespeichert.setzen(s, zeile->wert(s));
  m_geladen = true;
  // Registered before the first store, so that Eigenezeile::beendet can later tell every handler
  // that the address ended elsewhere.
  Eigenezeile::anmelden(this, QStringLiteral("gruppen"), gruppe);
  aufbauen();
  zeileAnzeigen();
  // Both trackers start from the loaded row. m_historie follows the changes since the last store
  // and is written as history rows; m_eroeffnung keeps the whole opening for the duplicate
  // question at close.
  m_historie.merken(m_gespeichert);
  m_eroeffnung.merken(m_gespeichert);
  // The fixed start size is then limited by Fensterbegrenzen below.
  resize(1200, 780);
  // Not maximised: the form's own size, on a small screen no larger than the screen.
  Fensterbegrenzen(this);
}

// Called by Adresseditoranzeigen when the row is opened as a contact. The label stays hidden
// otherwise.
void TGruppenstammdaten2::Ansprechpartnerlabelsetzen(const QString &hauptadressname) {
  Ansprechpartnerlabel->setText(QStringLiteral("Ansprechpartnerdatensatz von ") + hauptadressname);
  Ansprechpartnerlabel->setVisible(true);
}

// Every line edit of the main row is made here. It is registered in m_felder under its column, and
// inserting the same column again replaces the earlier entry. feldSetzen and aktuelleZeile find it
// only through that key.
QLineEdit *TGruppenstammdaten2::textfeld(const QString &spalte, QWidget *eltern) {
  auto *e = new QLineEdit(eltern);
  e->setObjectName(spalte + QStringLiteral("edit"));
  e->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(e, &QWidget::customContextMenuRequested, this, [this, e](const QPoint &p) { kontextmenue(e, p); });
  // A column width of zero or less sets no character limit.
  if (TDatenbank *d = Datenbank(); d && d->Gruppen.breite(spalte) > 0)
    Zeichengrenzesetzen(e, d->Gruppen.breite(spalte));
  if (kTelefonspalten.contains(spalte))
    e->setToolTip(kTelefonhinweis);
  if (kDatumsspalten.contains(spalte))
    e->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
  // Drag and drop only where the settings ask for it.
  e->setDragEnabled(false);
  // Both are switched off here; aufbauen turns them back on for plz (drag) and strasse (drop) when
  // Konfig.Gruppenmaskendragndrop is set.
  e->setAcceptDrops(false);
  m_felder.insert(spalte, e);
  return e;
}

// The clear button passes a null value to feldSetzen. An editable combo then gets empty text, a
// fixed combo index -1, and a key list no key.
QToolButton *TGruppenstammdaten2::leerknopf(const QString &spalte, QWidget *eltern) {
  QToolButton *b = Leerenknopf(eltern, spalte + QStringLiteral("leeren"), QStringLiteral("Feld leeren"));
  b->setEnabled(m_schreiben);
  connect(b, &QToolButton::clicked, this, [this, spalte] { feldSetzen(spalte, QVariant()); });
  return b;
}

// A query with two or more columns makes a key list: the item data holds the first column and the
// text shows the second. With one column only the text is stored. feldSetzen and aktuelleZeile
// tell the kinds apart by whether item 0 has data. An empty query leaves the list empty.
QComboBox *TGruppenstammdaten2::listenfeld(const QString &spalte, const QString &sql, QWidget *eltern, bool editierbar) {
  auto *c = new QComboBox(eltern);
  c->setObjectName(spalte + QStringLiteral("combo"));
  c->setEditable(editierbar);
  c->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(c, &QWidget::customContextMenuRequested, this, [this, c](const QPoint &p) { kontextmenue(c, p); });
  if (TDatenbank *d = Datenbank(); d && !sql.isEmpty())
    for (const TDatensatz &z : d->Connection.zeilen(sql)) {
      const QStringList s = z.spalten();
      // Any further columns are ignored.
      if (s.size() >= 2)  // key and text
        c->addItem(z.alsText(s[1]), z.wert(s[0]));
      else
        c->addItem(z.alsText(s.value(0)));
    }
  m_felder.insert(spalte, c);
  return c;
}

// The read-only pass further down runs after all pages are built, so that it reaches every control
// registered in m_felder by then.
void TGruppenstammdaten2::aufbauen() {
  // The ribbon: page "Start" with the web requests and the history, page "Drucken".
  TRibbonGruppe *start = startseite()->gruppe(QStringLiteral("Adresse"));
  Webschnittstelleknopf = start->knopf(QStringLiteral("Webschnittstelle"), QStyle::SP_DriveNetIcon,
                                       QStringLiteral("Daten der Webschnittstelle anzeigen."), QStringLiteral("Webschnittstelleknopf"));
  Historieknopf = start->knopf(QStringLiteral("Historie"), QStyle::SP_FileDialogInfoView, QStringLiteral("Datensatzhistorie"),
                               QStringLiteral("Historieknopf"));
  druckenseite();
  connect(Webschnittstelleknopf, &QToolButton::clicked, this, &TGruppenstammdaten2::webschnittstelle);
  connect(Historieknopf, &QToolButton::clicked, this, &TGruppenstammdaten2::historie);
  // false prints directly; the preview button passes true.
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { drucken(false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { drucken(true); });
  // The history viewer needs both the write right and an available history window.
  Historieknopf->setEnabled(m_schreiben && Historienfensterverfuegbar());

  Ansprechpartnerlabel = new QLabel(zentralbereich());
  Ansprechpartnerlabel->setObjectName(QStringLiteral("Ansprechpartnerlabel"));
  QFont fett = Ansprechpartnerlabel->font();
  fett.setBold(true);
  Ansprechpartnerlabel->setFont(fett);
  Ansprechpartnerlabel->hide();
  zentrallayout()->addWidget(Ansprechpartnerlabel);

  Seiten = new QTabWidget(zentralbereich());
  Seiten->setObjectName(QStringLiteral("Seiten"));
  Seiten->addTab(Rollseite(stammdatenseite()), QStringLiteral("Stammdaten"));
  Seiten->addTab(ansprechpartnerseite(), QStringLiteral("Ansprechpartner"));
  Seiten->addTab(verteilerseite(), QStringLiteral("Verteiler"));
  Seiten->addTab(detailseite(), QStringLiteral("Details"));
  Seiten->addTab(rechnungsseite(), QStringLiteral("Rechnungsadresse"));
  Seiten->addTab(historieseite(), QStringLiteral("Historie"));
  zentrallayout()->addWidget(Seiten, 1);

  for (int i = 0; i < 3; ++i)
    panelHinzufuegen({}, 20);

  // Without the address write right the whole form only shows.
  if (!m_schreiben) {
    // Text controls turn read-only so their text can still be selected and copied. Check boxes and
    // combos are disabled instead.
    for (QWidget *w : std::as_const(m_felder)) {
      if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setReadOnly(true);
      else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setReadOnly(true);
      else
        w->setEnabled(false);
    }
    for (QLineEdit *e : std::as_const(m_rechnungsfelder))
      e->setReadOnly(true);
    // Only controls that write are disabled. The edit-contact button, the main-record button and
    // the homepage buttons still work, because they only open or show.
    for (QWidget *w : std::initializer_list<QWidget *>{Institutionradio, Personradio, Anredegenerierenbutton, Verteilercheckliste,
                                                        Kategorienbaum, Ansprechpartnerneu, Ansprechpartnerloesen,
                                                        Ansprechpartnerauslistebutton, Verknuepfungloeschenbutton})
      w->setEnabled(false);
    for (QPushButton *b : std::as_const(Mailbuttons))
      b->setEnabled(false);
  }
  if (Konfig.Gruppenmaskendragndrop) {
    // Both casts succeed because textfeld registered these columns as line edits in
    // stammdatenseite.
    qobject_cast<QLineEdit *>(feld(QStringLiteral("plz")))->setDragEnabled(true);
    qobject_cast<QLineEdit *>(feld(QStringLiteral("strasse")))->setAcceptDrops(true);
  }
  // A single-row form always reports record 1 of 1.
  datensatzposition = [] { return qMakePair(1, 1); };
}

// Two columns of group boxes, private on the left and business on the right. Both postcode edits
// get this object as event filter, so leaving either one runs plzVerlassen.
QWidget *TGruppenstammdaten2::stammdatenseite() {
  auto *seite = new QWidget;
  seite->setObjectName(QStringLiteral("Stammdatenseite"));
  auto *layout = new QVBoxLayout(seite);

  auto *oben = new QHBoxLayout;
  Institutionradio = new QRadioButton(QStringLiteral("Institution:"), seite);
  Institutionradio->setObjectName(QStringLiteral("Institutionradio"));
  Personradio = new QRadioButton(QStringLiteral("Person:"), seite);
  Personradio->setObjectName(QStringLiteral("Personradio"));
  // The button group makes the two radios exclusive. Their state is taken into the row only by
  // schliessenPruefen.
  auto *gruppe = new QButtonGroup(seite);
  gruppe->addButton(Institutionradio);
  gruppe->addButton(Personradio);
  Nummerlabel = new QLabel(seite);
  Nummerlabel->setObjectName(QStringLiteral("Nummerlabel"));
  oben->addWidget(Institutionradio);
  oben->addWidget(Personradio);
  oben->addSpacing(30);
  oben->addWidget(new QLabel(QStringLiteral("int. Nummer:"), seite));
  oben->addWidget(Nummerlabel);
  oben->addStretch();
  layout->addLayout(oben);
  // Only the institution radio reacts to a click, by moving the name into the organisation. The
  // person radio just changes the checked state.
  connect(Institutionradio, &QRadioButton::clicked, this, &TGruppenstammdaten2::institutionGeklickt);

  const auto mitKnopf = [](QWidget *feld, QWidget *knopf) {
    auto *zeile = new QHBoxLayout;
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->addWidget(feld, 1);
    zeile->addWidget(knopf);
    return zeile;
  };

  auto *spalten = new QHBoxLayout;
  // Private block.
  auto *links = new QVBoxLayout;
  auto *privat = new QGroupBox(QStringLiteral("private Daten"), seite);
  auto *pf = new QFormLayout(privat);
  pf->setVerticalSpacing(3);
  // The single-column queries make plain text lists, matched by text in feldSetzen.
  QComboBox *anrede = listenfeld(QStringLiteral("anrede"), QStringLiteral("SELECT anrede FROM anreden ORDER BY zaehler"), privat);
  pf->addRow(QStringLiteral("Anrede:"), mitKnopf(anrede, leerknopf(QStringLiteral("anrede"), privat)));
  QComboBox *titel = listenfeld(QStringLiteral("titel"), QStringLiteral("SELECT titel FROM titel ORDER BY titel"), privat);
  pf->addRow(QStringLiteral("Titel:"), mitKnopf(titel, leerknopf(QStringLiteral("titel"), privat)));
  pf->addRow(QStringLiteral("Vorname:"), textfeld(QStringLiteral("vorname"), privat));
  pf->addRow(QStringLiteral("Name:"), textfeld(QStringLiteral("name"), privat));
  QComboBox *suffix = listenfeld(QStringLiteral("suffix"), QStringLiteral("SELECT suffix FROM suffixe ORDER BY zaehler"), privat);
  pf->addRow(QStringLiteral("Suffix:"), mitKnopf(suffix, leerknopf(QStringLiteral("suffix"), privat)));
  QComboBox *briefanrede =
      listenfeld(QStringLiteral("briefanrede"), QStringLiteral("SELECT briefanrede FROM briefanreden ORDER BY zaehler"), privat, true);
  Anredegenerierenbutton = new QPushButton(QStringLiteral("Anrede generieren"), privat);
  Anredegenerierenbutton->setObjectName(QStringLiteral("Anredegenerierenbutton"));
  Anredegenerierenbutton->setAutoDefault(false);
  connect(Anredegenerierenbutton, &QPushButton::clicked, this, &TGruppenstammdaten2::anredeGenerieren);
  pf->addRow(QStringLiteral("Briefanrede:"), mitKnopf(briefanrede, Anredegenerierenbutton));
  pf->addRow(QStringLiteral("Straße:"), textfeld(QStringLiteral("strasse"), privat));
  QLineEdit *plz = textfeld(QStringLiteral("plz"), privat);
  plz->installEventFilter(this);
  pf->addRow(QStringLiteral("Plz:"), plz);
  // Filled only when Postleitzahlauswerten runs on leaving the postcode field; editable, so a
  // place can be typed freely.
  Ortcombo = listenfeld(QStringLiteral("ort"), {}, privat, true);
  pf->addRow(QStringLiteral("Ort:"), Ortcombo);
  // The same query fills both federal-state combos.
  const QString laender = QStringLiteral("SELECT bundesland FROM bundeslaender ORDER BY bundesland");
  QComboBox *land = listenfeld(QStringLiteral("land"), laender, privat);
  pf->addRow(QStringLiteral("Bundesland:"), mitKnopf(land, leerknopf(QStringLiteral("land"), privat)));
  pf->addRow(QStringLiteral("Region / Bezirk:"), textfeld(QStringLiteral("region"), privat));
  pf->addRow(QStringLiteral("Staat:"), textfeld(QStringLiteral("staat"), privat));
  pf->addRow(QStringLiteral("Geburtsdatum:"), textfeld(QStringLiteral("geburtsdatum"), privat));
  Todesdatumlabel = new QLabel(QStringLiteral("Todesdatum:"), privat);
  pf->addRow(Todesdatumlabel, textfeld(QStringLiteral("todesdatum"), privat));
  auto *geb = new QCheckBox(privat);
  geb->setObjectName(QStringLiteral("geberinnerungcheck"));
  // Registered directly, not through textfeld. aktuelleZeile reads it as a boolean and keeps a
  // NULL while it stays unticked.
  m_felder.insert(QStringLiteral("geberinnerung"), geb);
  pf->addRow(QStringLiteral("Geb. Erinnerung:"), geb);
  links->addWidget(privat);

  auto *kommprivat = new QGroupBox(QStringLiteral("Kommunikation"), seite);
  auto *kp = new QFormLayout(kommprivat);
  kp->setVerticalSpacing(3);
  // The field before its button: Tab follows the order the widgets are made in.
  const auto mailzeile = [&](const QString &spalte, QWidget *eltern) {
    // Each mail button is also collected in Mailbuttons, so the read-only pass can disable it. The
    // captured column decides which stored address is mailed.
    QLineEdit *feld = textfeld(spalte, eltern);
    auto *b = new QPushButton(QStringLiteral("E-Mail schreiben"), eltern);
    b->setObjectName(spalte + QStringLiteral("button"));
    b->setAutoDefault(false);
    Mailbuttons << b;
    connect(b, &QPushButton::clicked, this, [this, spalte] { mailSchreiben(spalte); });
    return mitKnopf(feld, b);
  };
  const auto homepagezeile = [&](const QString &spalte, QWidget *eltern) {
    // Homepage buttons are collected too, but the read-only pass leaves them enabled.
    QLineEdit *feld = textfeld(spalte, eltern);
    auto *b = new QPushButton(QStringLiteral("Hompage öffnen"), eltern);
    b->setObjectName(spalte + QStringLiteral("button"));
    b->setAutoDefault(false);
    Homepagebuttons << b;
    connect(b, &QPushButton::clicked, this, [this, spalte] { homepageOeffnen(spalte); });
    return mitKnopf(feld, b);
  };
  kp->addRow(QStringLiteral("Telefonnummer:"), textfeld(QStringLiteral("telefon"), kommprivat));
  kp->addRow(QStringLiteral("Handy:"), textfeld(QStringLiteral("handy"), kommprivat));
  kp->addRow(QStringLiteral("Faxnr.:"), textfeld(QStringLiteral("fax"), kommprivat));
  kp->addRow(QStringLiteral("Emailadresse:"), mailzeile(QStringLiteral("email"), kommprivat));
  kp->addRow(QStringLiteral("Homepage:"), homepagezeile(QStringLiteral("homepage"), kommprivat));
  links->addWidget(kommprivat);
  links->addStretch();

  // Business block.
  auto *rechts = new QVBoxLayout;
  auto *dienst = new QGroupBox(QStringLiteral("dienstliche Daten"), seite);
  auto *df = new QFormLayout(dienst);
  df->setVerticalSpacing(3);
  df->addRow(QStringLiteral("Organisation:"), textfeld(QStringLiteral("organisation"), dienst));
  df->addRow(QString(), textfeld(QStringLiteral("organisation2"), dienst));
  df->addRow(QStringLiteral("Funktion:"), textfeld(QStringLiteral("position"), dienst));
  df->addRow(QStringLiteral("Abteilung:"), textfeld(QStringLiteral("abteilung"), dienst));
  df->addRow(QStringLiteral("Amtsbezeichnung:"), textfeld(QStringLiteral("amtsbezeichnung"), dienst));
  df->addRow(QStringLiteral("Straße:"), textfeld(QStringLiteral("strassedienst"), dienst));
  QLineEdit *plzdienst = textfeld(QStringLiteral("plzdienst"), dienst);
  plzdienst->installEventFilter(this);
  df->addRow(QStringLiteral("Plz:"), plzdienst);
  Ortdienstcombo = listenfeld(QStringLiteral("ortdienst"), {}, dienst, true);
  df->addRow(QStringLiteral("Ort:"), Ortdienstcombo);
  QComboBox *landdienst = listenfeld(QStringLiteral("landdienst"), laender, dienst);
  df->addRow(QStringLiteral("Bundesland:"), mitKnopf(landdienst, leerknopf(QStringLiteral("landdienst"), dienst)));
  df->addRow(QStringLiteral("Region / Bezirk:"), textfeld(QStringLiteral("regiondienst"), dienst));
  df->addRow(QStringLiteral("Staat:"), textfeld(QStringLiteral("staatdienst"), dienst));
  rechts->addWidget(dienst);

  auto *kommdienst = new QGroupBox(QStringLiteral("Kommunikation"), seite);
  auto *kd = new QFormLayout(kommdienst);
  kd->setVerticalSpacing(3);
  kd->addRow(QStringLiteral("Telefonnummer:"), textfeld(QStringLiteral("teldienst"), kommdienst));
  kd->addRow(QStringLiteral("Telefonnr. 2 (Durchwahl):"), textfeld(QStringLiteral("tel2dienst"), kommdienst));
  kd->addRow(QStringLiteral("Handy:"), textfeld(QStringLiteral("handydienst"), kommdienst));
  kd->addRow(QStringLiteral("Faxnr.:"), textfeld(QStringLiteral("faxdienst"), kommdienst));
  kd->addRow(QStringLiteral("Emailadresse:"), mailzeile(QStringLiteral("email1dienst"), kommdienst));
  kd->addRow(QStringLiteral("Emailadresse 2:"), mailzeile(QStringLiteral("email2dienst"), kommdienst));
  kd->addRow(QStringLiteral("Homepage:"), homepagezeile(QStringLiteral("homepagedienst"), kommdienst));
  rechts->addWidget(kommdienst);
  rechts->addStretch();

  spalten->addLayout(links, 1);
  spalten->addLayout(rechts, 1);
  layout->addLayout(spalten, 1);
  return seite;
}

// The contacts are the gruppen rows whose ansprechpartnervon points here. Grid column 0 holds
// their key and is hidden by ansprechpartnerLesen.
QWidget *TGruppenstammdaten2::ansprechpartnerseite() {
  auto *seite = new QWidget;
  auto *layout = new QVBoxLayout(seite);
  auto *knoepfe = new QHBoxLayout;
  const auto knopf = [seite](const QString &hinweis, QStyle::StandardPixmap symbol, const QString &name) {
    auto *b = new QToolButton(seite);
    b->setIcon(ribbonSymbol(symbol));
    b->setToolTip(hinweis);
    b->setObjectName(name);
    return b;
  };
  Ansprechpartnerneu = knopf(QStringLiteral("neuen Ansprechpartner anlegen"), QStyle::SP_FileDialogNewFolder,
                             QStringLiteral("Ansprechpartnerneu"));
  Ansprechpartnerloesen = knopf(QStringLiteral("Ansprechpartnerverknüpfung löschen"), QStyle::SP_DialogDiscardButton,
                                QStringLiteral("Ansprechpartnerloesen"));
  Ansprechpartnerbearbeiten = knopf(QStringLiteral("Ansprechpartner bearbeiten"), QStyle::SP_FileDialogDetailedView,
                                    QStringLiteral("Ansprechpartnerbearbeiten"));
  Ansprechpartnerauslistebutton = new QPushButton(QStringLiteral("Ansprechp. aus Liste wählen"), seite);
  Ansprechpartnerauslistebutton->setObjectName(QStringLiteral("Ansprechpartnerauslistebutton"));
  Ansprechpartnerauslistebutton->setAutoDefault(false);
  knoepfe->addWidget(Ansprechpartnerneu);
  knoepfe->addWidget(Ansprechpartnerloesen);
  knoepfe->addWidget(Ansprechpartnerbearbeiten);
  knoepfe->addStretch();
  knoepfe->addWidget(Ansprechpartnerauslistebutton);
  layout->addLayout(knoepfe);
  Ansprechpartnergrid = new TTMSFalkonGrid(seite);
  Ansprechpartnergrid->setObjectName(QStringLiteral("Ansprechpartnergrid"));
  Ansprechpartnergrid->setColCount(10);
  Ansprechpartnergrid->setFixedRows(1);
  // One header row plus one empty row, the smallest shape the fill code keeps.
  Ansprechpartnergrid->setRowCount(2);
  Ansprechpartnergrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Ansprechpartnergrid->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(Ansprechpartnergrid, 1);
  connect(Ansprechpartnerneu, &QToolButton::clicked, this, &TGruppenstammdaten2::ansprechpartnerNeu);
  connect(Ansprechpartnerloesen, &QToolButton::clicked, this, &TGruppenstammdaten2::ansprechpartnerLoesen);
  connect(Ansprechpartnerbearbeiten, &QToolButton::clicked, this, [this] { ansprechpartnerBearbeiten(); });
  connect(Ansprechpartnerauslistebutton, &QPushButton::clicked, this, &TGruppenstammdaten2::ansprechpartnerAusListe);
  // The view row plus the fixed-row count gives the grid row that ansprechpartnerDerZeile reads,
  // so the first contact is grid row 1.
  connect(Ansprechpartnergrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
    ansprechpartnerBearbeiten(ansprechpartnerDerZeile(i.row() + Ansprechpartnergrid->FixedRows()));
  });
  return seite;
}

// The three flag boxes are fields of the row and are stored with it. The distribution lists and
// categories are link tables, written as soon as a tick changes.
QWidget *TGruppenstammdaten2::verteilerseite() {
  auto *seite = new QWidget;
  auto *layout = new QVBoxLayout(seite);
  Nichtweiterverarbeiten = new QCheckBox(QStringLiteral("Daten nicht weiterverarbeiten:"), seite);
  Nichtweiterverarbeiten->setObjectName(QStringLiteral("Nichtweiterverarbeiten"));
  Nichtweiterverarbeiten->setToolTip(QStringLiteral("Daten nicht weiter verarbeiten / kein Export"));
  Infospost = new QCheckBox(QStringLiteral("Infos per Post:"), seite);
  Infospost->setObjectName(QStringLiteral("Infospost"));
  Infosmail = new QCheckBox(QStringLiteral("Infos per Mail:"), seite);
  Infosmail->setObjectName(QStringLiteral("Infosmail"));
  m_felder.insert(QStringLiteral("datennichtweiterverarbeit"), Nichtweiterverarbeiten);
  m_felder.insert(QStringLiteral("infosvershcicken"), Infospost);
  m_felder.insert(QStringLiteral("infosmail"), Infosmail);
  // clicked fires only on user action, so loading a row never clears the info flags. Ticking the
  // lock clears both; unticking it leaves them as they are.
  connect(Nichtweiterverarbeiten, &QCheckBox::clicked, this, [this](bool an) {
    if (an) {
      Infospost->setChecked(false);
      Infosmail->setChecked(false);
    }
  });
  auto *flags = new QHBoxLayout;
  flags->addWidget(Nichtweiterverarbeiten);
  flags->addWidget(Infospost);
  flags->addWidget(Infosmail);
  flags->addStretch();
  layout->addLayout(flags);

  auto *listen = new QHBoxLayout;
  auto *verteiler = new QGroupBox(QStringLiteral("Verteiler"), seite);
  auto *vl = new QVBoxLayout(verteiler);
  Verteilercheckliste = new QListWidget(verteiler);
  Verteilercheckliste->setObjectName(QStringLiteral("Verteilercheckliste"));
  Verteilercheckliste->setMouseTracking(true);
  vl->addWidget(Verteilercheckliste);
  auto *kategorien = new QGroupBox(QStringLiteral("Kategorien"), seite);
  auto *kl = new QVBoxLayout(kategorien);
  Kategorienbaum = new QTreeWidget(kategorien);
  Kategorienbaum->setObjectName(QStringLiteral("Kategorienbaum"));
  Kategorienbaum->setHeaderHidden(true);
  kl->addWidget(Kategorienbaum);
  listen->addWidget(verteiler, 1);
  listen->addWidget(kategorien, 1);
  layout->addLayout(listen, 1);

  TDatenbank *d = Datenbank();
  if (d) {
    // The manual lists; automatic ones are conditions and never appear here.
    for (const TDatensatz &z : d->Connection.zeilen(
             QStringLiteral("SELECT v.zaehler, v.verteilerprio, v.beschreibung "
                            "FROM verteilerprio v WHERE COALESCE(v.verteilerprio, '') <> '' AND COALESCE(v.automatisch, 0) = 0 "
                            "ORDER BY v.verteilerprio, v.zaehler"))) {
      // Item i and Verteiler[i] belong together: verteilerAnzeigen and Listenhakenlesen rely on
      // the list and the key array keeping the same order.
      auto *item = new QListWidgetItem(z.alsText(QStringLiteral("verteilerprio")), Verteilercheckliste);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      item->setToolTip(z.alsText(QStringLiteral("beschreibung")));
      Verteiler << z.alsText(QStringLiteral("zaehler"));
    }
    // Runs before the itemChanged connection below is made and also blocks signals, so the first
    // ticks write nothing.
    verteilerAnzeigen();
    // The category tree: main categories with their sub-categories, both with check boxes.
    const QList<TDatensatz> links =
        d->Connection.zeilen(QStringLiteral("SELECT kategorienr FROM gruppennrkategorienr WHERE gruppennr = ?"), {m_gruppe});
    QSet<int> verknuepft;
    for (const TDatensatz &l : links)
      verknuepft.insert(l.alsInt(QStringLiteral("kategorienr")));
    // The category key goes into UserRole, where kategorieGeaendert reads it. Linked entries start
    // ticked and bold.
    const auto knoten = [&](const TDatensatz &z) {
      auto *i = new QTreeWidgetItem(QStringList{z.alsText(QStringLiteral("kategorie"))});
      const int k = z.alsInt(QStringLiteral("zaehler"));
      i->setData(0, Qt::UserRole, k);
      i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
      i->setCheckState(0, verknuepft.contains(k) ? Qt::Checked : Qt::Unchecked);
      QFont f = i->font(0);
      f.setBold(verknuepft.contains(k));
      i->setFont(0, f);
      return i;
    };
    for (const TDatensatz &h : d->Connection.zeilen(QStringLiteral("SELECT zaehler, kategorie FROM kategorien WHERE COALESCE(ebene, 0) = 0 "
                                                                   "AND COALESCE(kategorie, '') <> '' ORDER BY kategorie, zaehler"))) {
      QTreeWidgetItem *haupt = knoten(h);
      Kategorienbaum->addTopLevelItem(haupt);
      // One query per main category fetches its sub-categories, which get the same ticks and
      // fonts.
      for (const TDatensatz &u : d->Connection.zeilen(QStringLiteral("SELECT zaehler, kategorie FROM kategorien WHERE oberkategorie = ? "
                                                                     "ORDER BY zaehler"),
                                                      {h.alsInt(QStringLiteral("zaehler"))}))
        haupt->addChild(knoten(u));
    }
    Kategorienbaum->expandAll();
  }
  // Connected only after filling, so building the tree and the list writes no links.
  connect(Verteilercheckliste, &QListWidget::itemChanged, this, [this] { verteilerGeklickt(); });
  connect(Kategorienbaum, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *i) { kategorieGeaendert(i); });
  return seite;
}

QWidget *TGruppenstammdaten2::detailseite() {
  auto *seite = new QWidget;
  auto *layout = new QHBoxLayout(seite);
  auto *links = new QFormLayout;
  links->setVerticalSpacing(3);
  auto *bemerkungen = new QPlainTextEdit(seite);
  bemerkungen->setObjectName(QStringLiteral("bemerkungenmemo"));
  m_felder.insert(QStringLiteral("bemerkungen"), bemerkungen);
  links->addRow(QStringLiteral("Bemerkungen:"), bemerkungen);
  const auto mitKnopf = [this, seite](QWidget *feld, const QString &spalte) {
    auto *zeile = new QHBoxLayout;
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->addWidget(feld, 1);
    zeile->addWidget(leerknopf(spalte, seite));
    return zeile;
  };
  // The per-row clear buttons come from the local mitKnopf, which calls leerknopf with this page
  // as parent.
  links->addRow(QStringLiteral("aufmerksam:"), mitKnopf(listenfeld(QStringLiteral("aufmerksamdurch"),
                                                                   QStringLiteral("SELECT aufmerksamdurch FROM aufmerksam ORDER BY zaehler"), seite),
                                                       QStringLiteral("aufmerksamdurch")));
  links->addRow(QStringLiteral("Zahlungsart:"),
                mitKnopf(listenfeld(QStringLiteral("zahlungsart"), QStringLiteral("SELECT zahlungsart FROM zahlungsarten ORDER BY zaehler"), seite),
                         QStringLiteral("zahlungsart")));
  links->addRow(QStringLiteral("Schulnummer:"), textfeld(QStringLiteral("schulnr"), seite));
  links->addRow(QStringLiteral("Schultyp:"),
                mitKnopf(listenfeld(QStringLiteral("schulform"), QStringLiteral("SELECT gruppentyp FROM gruppentypen ORDER BY zaehler"), seite),
                         QStringLiteral("schulform")));
  // The only two-column query on the form, so this combo is a key list: it stores the key, and
  // feldSetzen selects by key.
  links->addRow(QStringLiteral("Medienressort:"),
                mitKnopf(listenfeld(QStringLiteral("medienressor"),
                                    QStringLiteral("SELECT zaehler, medienressor FROM medienressorliste ORDER BY medienressor"), seite),
                         QStringLiteral("medienressor")));
  links->addRow(QStringLiteral("Ausschuss:"), textfeld(QStringLiteral("ausschuesse"), seite));
  links->addRow(QStringLiteral("Partei:"), textfeld(QStringLiteral("partei"), seite));
  links->addRow(QStringLiteral("zu entscheiden:"), textfeld(QStringLiteral("zuentscheiden"), seite));
  Tabulabel = new QLabel(QStringLiteral("Tabu:"), seite);
  Tabulabel->setObjectName(QStringLiteral("Tabulabel"));
  auto *tabu = new QPlainTextEdit(seite);
  tabu->setObjectName(QStringLiteral("tabumemo"));
  tabu->setMaximumHeight(70);
  m_felder.insert(QStringLiteral("tabu"), tabu);
  Tabuhinweis = new QLabel(seite);
  Tabuhinweis->setObjectName(QStringLiteral("Tabuhinweis"));
  Tabuhinweis->setWordWrap(true);
  Tabuhinweis->hide();
  auto *tabuspalte = new QVBoxLayout;
  tabuspalte->addWidget(tabu);
  tabuspalte->addWidget(Tabuhinweis);
  // The memo and the note share one row; tabuAnzeigen shows one or the other depending on who
  // wrote the tabu text.
  links->addRow(Tabulabel, tabuspalte);
  links->addRow(QStringLiteral("Sprache:"),
                mitKnopf(listenfeld(QStringLiteral("sprache"), QStringLiteral("SELECT sprache FROM sprachen ORDER BY zaehler"), seite),
                         QStringLiteral("sprache")));
  auto *bildung = new QCheckBox(seite);
  bildung->setObjectName(QStringLiteral("webimportcheck"));
  bildung->setToolTip(QStringLiteral("Dieser Datensatz stammt aus dem Bildungsmodul bzw. der Webschnittstelle"));
  m_felder.insert(QStringLiteral("webimport"), bildung);
  links->addRow(QStringLiteral("Bildungsdatensatz:"), bildung);
  auto *rwp = new QCheckBox(seite);
  auto *qhv = new QCheckBox(seite);
  m_felder.insert(QStringLiteral("kontaktrwp"), rwp);
  m_felder.insert(QStringLiteral("kontaktqhv"), qhv);
  Kontaktrwplabel = new QLabel(QStringLiteral("Kontakt RWP:"), seite);
  Kontaktqhvlabel = new QLabel(QStringLiteral("Kontakt QHV:"), seite);
  links->addRow(Kontaktrwplabel, rwp);
  links->addRow(Kontaktqhvlabel, qhv);
  // A case-insensitive match of the installation name decides whether both contact boxes and their
  // labels show. Hidden, they stay in m_felder and are loaded and stored unchanged.
  const bool morwenstal = Einrichtunglesen().compare(QLatin1String("Morwenstal"), Qt::CaseInsensitive) == 0;
  for (QWidget *w : std::initializer_list<QWidget *>{Kontaktrwplabel, Kontaktqhvlabel, rwp, qhv})
    w->setVisible(morwenstal);

  auto *rechts = new QFormLayout;
  rechts->setVerticalSpacing(3);
  // zeileAnzeigen and stempelAnzeigen find these labels through findChild by object name, so the
  // names given here must match those lookups.
  const auto lesefeld = [seite](const QString &name) {
    auto *l = new QLabel(seite);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
  };
  rechts->addRow(QStringLiteral("int. Nummer:"), lesefeld(QStringLiteral("Nummerlabel2")));
  rechts->addRow(QStringLiteral("Herkunft:"), lesefeld(QStringLiteral("Herkunftlabel")));
  rechts->addRow(QStringLiteral("angelegt am:"), lesefeld(QStringLiteral("Angelegtamlabel")));
  Angelegtvonlabel = lesefeld(QStringLiteral("Angelegtvonlabel"));
  rechts->addRow(QStringLiteral("angelegt von:"), Angelegtvonlabel);
  rechts->addRow(QStringLiteral("Original angelegt von:"), lesefeld(QStringLiteral("Originalerstelltlabel")));
  rechts->addRow(QStringLiteral("Original geändert von:"), lesefeld(QStringLiteral("Originalgeaendertlabel")));
  rechts->addRow(QStringLiteral("letzte Änderung am:"), lesefeld(QStringLiteral("Letzteaenderunglabel")));
  rechts->addRow(QStringLiteral("letzte Änderung von:"), lesefeld(QStringLiteral("Letzteaenderungvonlabel")));
  Webhinweis = lesefeld(QStringLiteral("Webhinweis"));
  rechts->addRow(QString(), Webhinweis);
  Hauptdatensatzlabel = lesefeld(QStringLiteral("Hauptdatensatzlabel"));
  rechts->addRow(QStringLiteral("ist Ansprechpartner von:"), Hauptdatensatzlabel);
  Verknuepfungloeschenbutton = new QPushButton(QStringLiteral("Ansprechpartnerverknüpfung löschen"), seite);
  Verknuepfungloeschenbutton->setObjectName(QStringLiteral("Verknuepfungloeschenbutton"));
  Hauptdatensatzbutton = new QPushButton(QStringLiteral("Hauptdatensatz ändern"), seite);
  Hauptdatensatzbutton->setObjectName(QStringLiteral("Hauptdatensatzbutton"));
  for (QPushButton *b : {Verknuepfungloeschenbutton, Hauptdatensatzbutton})
    b->setAutoDefault(false);
  auto *hk = new QHBoxLayout;
  hk->addWidget(Verknuepfungloeschenbutton);
  hk->addWidget(Hauptdatensatzbutton);
  rechts->addRow(QString(), hk);
  connect(Verknuepfungloeschenbutton, &QPushButton::clicked, this, &TGruppenstammdaten2::verknuepfungLoeschen);
  connect(Hauptdatensatzbutton, &QPushButton::clicked, this, &TGruppenstammdaten2::hauptdatensatzAendern);

  layout->addLayout(links, 3);
  layout->addLayout(rechts, 2);
  return seite;
}

// The invoice fields live in m_rechnungsfelder, keyed by invoice-table column, not in m_felder.
// aktuelleZeile ignores them; aktivieren fills them and rechnungAusFeldern reads them.
QWidget *TGruppenstammdaten2::rechnungsseite() {
  auto *seite = new QWidget;
  auto *f = new QFormLayout(seite);
  for (const auto &[spalte, text] : QList<QPair<const char *, const char *>>{{"name", "Name:"},
                                                                            {"name2", "Name 2:"},
                                                                            {"strasse", "Straße:"},
                                                                            {"plz", "Plz:"},
                                                                            {"ort", "Ort:"},
                                                                            {"bankkontonr", "Kontonr.:"},
                                                                            {"blz", "BLZ:"}}) {
    auto *e = new QLineEdit(seite);
    // Object names get a prefix so they do not clash with the main row's edits of the same column.
    e->setObjectName(QStringLiteral("rechnung") + QLatin1String(spalte));
    m_rechnungsfelder.insert(QLatin1String(spalte), e);
    f->addRow(QString::fromUtf8(text), e);
  }
  return seite;
}

QWidget *TGruppenstammdaten2::historieseite() {
  auto *seite = new QWidget;
  auto *l = new QVBoxLayout(seite);
  Historiegrid = new TTMSFalkonGrid(seite);
  Historiegrid->setObjectName(QStringLiteral("Historiegrid"));
  Historiegrid->setToolTip(QStringLiteral("Ein Doppelklick auf den Dateinamen öffnet das gewählte Dokument."));
  Historiegrid->setColCount(6);
  Historiegrid->setFixedRows(1);
  Historiegrid->setRowCount(2);
  Historiegrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  l->addWidget(Historiegrid);
  connect(Historiegrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
    // Column 1 holds the file name from dateiname. An empty cell, such as the placeholder row,
    // opens nothing.
    const QString datei = Historiegrid->Cells(1, i.row() + Historiegrid->FixedRows());
    if (!datei.isEmpty())
      Dateioeffnen(datei, {Konfig.wordformularspeicherpfad}, this);
  });
  return seite;
}

// --- Showing the row -----------------------------------------------------------------------------

void TGruppenstammdaten2::feldSetzen(const QString &spalte, const QVariant &wert) {
  // A column without a control is ignored, so callers may pass any column.
  QWidget *w = feld(spalte);
  if (!w)
    return;
  // A date shows as dd.MM.yyyy; a text stands as typed (checked when the form stores it).
  const QString text = kDatumsspalten.contains(spalte.toLower()) && wert.isValid() && !wert.isNull() &&
                               wert.typeId() != QMetaType::QString
                           ? wert.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                           : (wert.isNull() ? QString() : wert.toString());
  if (auto *e = qobject_cast<QLineEdit *>(w)) {
    e->setText(text);
  } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
    p->setPlainText(text);
  } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
    // A check box is ticked for any non-zero value; NULL converts to 0 and so shows unticked.
    c->setChecked(wert.toInt() != 0);
  } else if (auto *c = qobject_cast<QComboBox *>(w)) {
    if (c->count() > 0 && c->itemData(0).isValid()) {  // a key list (media desk)
      // Key lists take an integer key; a null value clears the selection.
      Nachschlagebox::wertSetzen(c, wert.isNull() ? QVariant() : QVariant(wert.toInt()));
    } else if (c->isEditable()) {
      c->setCurrentText(text);
    } else {
      // MatchFixedString is case-insensitive, so a stored "dr." selects the item "Dr.". Empty text
      // selects nothing (index -1).
      int i = text.isEmpty() ? -1 : c->findText(text, Qt::MatchFixedString);
      if (i < 0 && !text.isEmpty()) {
        // A value the list does not hold (any more) stays as it is.
        c->addItem(text);
        i = c->count() - 1;
      }
      c->setCurrentIndex(i);
    }
  }
}

// Starts from the stored row and, for each control, keeps the old QVariant whenever the control
// shows the same value. unterschiede then reports only real edits: an unticked box over NULL stays
// NULL, and an empty edit over NULL stays NULL.
TDatensatz TGruppenstammdaten2::aktuelleZeile() const {
  TDatensatz z = m_gespeichert;
  for (auto it = m_felder.cbegin(); it != m_felder.cend(); ++it) {
    const QString &spalte = it.key();
    QWidget *w = it.value();
    const QVariant alt = m_gespeichert.wert(spalte);
    QVariant neu;
    if (auto *c = qobject_cast<QCheckBox *>(w)) {
      neu = c->isChecked();
      if (alt.isNull() && !c->isChecked())
        neu = alt;  // NULL counts as no: unchanged
      else if (!alt.isNull() && (alt.toInt() != 0) == c->isChecked())
        neu = alt;
    } else if (auto *cb = qobject_cast<QComboBox *>(w); cb && cb->count() > 0 && cb->itemData(0).isValid()) {
      neu = Nachschlagebox::wert(cb);
      if (TDatensatz::wertGleich(neu, alt) || (neu.isNull() && alt.isNull()))
        neu = alt;
    } else {
      QString text;
      if (auto *e = qobject_cast<QLineEdit *>(w))
        text = e->text();
      else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        text = p->toPlainText();
      else if (auto *cb2 = qobject_cast<QComboBox *>(w))
        text = cb2->currentIndex() < 0 && !cb2->isEditable() ? QString() : cb2->currentText();
      if (kDatumsspalten.contains(spalte)) {
        bool ok = true;
        const QDate d = datumLesen(text, ok);
        // Three outcomes: blank gives NULL, a parse gives a QDate, and a failure keeps the
        // QString. The string type is how the store paths spot an invalid date.
        neu = ok ? (d.isValid() ? QVariant(d) : QVariant()) : QVariant(text);
        if (ok && TDatensatz::wertGleich(neu, alt))
          neu = alt;
      } else if (text.isEmpty() && (alt.isNull() || alt.toString().isEmpty())) {
        neu = alt;  // empty and NULL alike: unchanged
      } else if (text == alt.toString()) {
        neu = alt;
      } else {
        neu = text;
      }
    }
    z.setzen(spalte, neu);
  }
  // The radio buttons are not read here: institution stays as stored until schliessenPruefen sets
  // it from the radio.
  z.setzen(QStringLiteral("institution"), m_gespeichert.wert(QStringLiteral("institution")));
  return z;
}

void TGruppenstammdaten2::zeileAnzeigen() { zeileAnzeigen(m_gespeichert); }

// Signals of each control are blocked while it is set, so filling the form starts no handlers. The
// labels and the title, tabu and main-record helpers read m_gespeichert, not z, so after a
// conflict they show the stored row while the controls show the merged entries.
void TGruppenstammdaten2::zeileAnzeigen(const TDatensatz &z) {
  for (auto it = m_felder.cbegin(); it != m_felder.cend(); ++it) {
    const QSignalBlocker sperre(it.value());
    feldSetzen(it.key(), z.wert(it.key()));
  }
  Nummerlabel->setText(z.alsText(QStringLiteral("zaehler")));
  const bool institution = z.alsBool(QStringLiteral("institution"));
  Institutionradio->setChecked(institution);
  Personradio->setChecked(!institution);
  const auto label = [this](const char *name) { return findChild<QLabel *>(QLatin1String(name)); };
  const auto zeit = [](const QDateTime &t) { return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString(); };
  label("Nummerlabel2")->setText(z.alsText(QStringLiteral("zaehler")));
  label("Herkunftlabel")->setText(z.alsText(QStringLiteral("herkunft")));
  label("Angelegtamlabel")->setText(zeit(z.alsDatumZeit(QStringLiteral("angelegtam"))));
  // Only the user number is stored; it is resolved to a name for display, and stempelAnzeigen
  // reuses this label's text.
  Angelegtvonlabel->setText(Benutzernameermitteln(z.alsInt(QStringLiteral("angelegtvonnutzernr"))));
  label("Originalerstelltlabel")->setText(z.alsText(QStringLiteral("originalerstelltvon")));
  label("Originalgeaendertlabel")->setText(z.alsText(QStringLiteral("originalgeaendertvon")));
  Webhinweis->setText(z.alsBool(QStringLiteral("auswebabfrage")) ? QStringLiteral("Datensatz aus der Webschnittselle") : QString());
  stempelAnzeigen(z);
  titelSetzen();
  tabuAnzeigen();
  hauptdatensatzAnzeigen();
  ansprechpartnerFuellen();
  // The configured value is a Windows colour value. When it is 0 or does not convert, the style
  // sheet is cleared and the default background shows.
  const QColor farbe = Farben::ausWindows(Konfig.Gruppenmaskenhintergrundfarbe);
  setStyleSheet(Konfig.Gruppenmaskenhintergrundfarbe != 0 && farbe.isValid()
                    ? QStringLiteral("TGruppenstammdaten2 { background-color: %1; }").arg(farbe.name())
                    : QString());
}

// Runs again after each intermediate store, because the store stamps the row with a new change
// time and user.
void TGruppenstammdaten2::stempelAnzeigen(const TDatensatz &z) {
  const QDateTime geaendert = z.alsDatumZeit(QStringLiteral("letzteaenderung"));
  findChild<QLabel *>(QStringLiteral("Letzteaenderunglabel"))
      ->setText(geaendert.isValid() ? geaendert.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString());
  findChild<QLabel *>(QStringLiteral("Letzteaenderungvonlabel"))->setText(z.alsText(QStringLiteral("letzteaenderungvon")));
  stempelpanel()->setText(stempeltext(Angelegtvonlabel->text(), z.alsDatumZeit(QStringLiteral("angelegtam")), geaendert,
                                     z.alsText(QStringLiteral("letzteaenderungvon"))));
}

// Built from the stored values, not from what is typed, so the title follows only after a store. A
// non-empty organisation also shows in bold.
void TGruppenstammdaten2::titelSetzen() {
  const QString organisation = m_gespeichert.alsText(QStringLiteral("organisation"));
  setWindowTitle(QStringLiteral("Adressenstammdaten: ") + organisation + QLatin1Char(' ') +
                 Namevornamebilden(m_gespeichert.alsText(QStringLiteral("name")), m_gespeichert.alsText(QStringLiteral("vorname"))));
  if (QWidget *w = feld(QStringLiteral("organisation"))) {
    QFont f = w->font();
    f.setBold(!organisation.isEmpty());
    w->setFont(f);
  }
}

// Resets the label colour, memo and note first so a previous call leaves nothing behind. With no
// creator it stops there. The creator's own text shows with a red label. Anyone else's is hidden
// behind a note naming the creator's phone, or saying the creator was deleted when no nutzer row
// matches.
void TGruppenstammdaten2::tabuAnzeigen() {
  QWidget *memo = feld(QStringLiteral("tabu"));
  const int ersteller = m_gespeichert.alsSchluessel(QStringLiteral("tabuersteller"));
  Tabulabel->setStyleSheet(QString());
  memo->show();
  Tabuhinweis->hide();
  if (ersteller <= 0)
    return;
  if (ersteller == Konfig.Benutzernr) {
    Tabulabel->setStyleSheet(QStringLiteral("color: red;"));
    return;
  }
  // Somebody else's tabu text is not shown: the note says whom to ask.
  memo->hide();
  TDatenbank *d = Datenbank();
  const QList<TDatensatz> n =
      d ? d->Connection.zeilen(QStringLiteral("SELECT name, telefonnr FROM nutzer WHERE zaehler = ?"), {ersteller}) : QList<TDatensatz>();
  Tabuhinweis->setText(n.isEmpty() ? QStringLiteral("Der Ersteller des Tabufeldes wurde gelöscht.")
                                   : QStringLiteral("Bitte die Inhalte vom TABU-Feld bei %1 (Tel.: %2) erfragen.")
                                         .arg(n.first().alsText(QStringLiteral("name")), n.first().alsText(QStringLiteral("telefonnr"))));
  Tabuhinweis->show();
}

void TGruppenstammdaten2::hauptdatensatzAnzeigen() {
  // alsSchluessel yields the link key; 0 or less means the row is not a contact of any main
  // record.
  const int haupt = m_gespeichert.alsSchluessel(QStringLiteral("ansprechpartnervon"));
  Verknuepfungloeschenbutton->setEnabled(haupt > 0 && m_schreiben);
  Hauptdatensatzbutton->setEnabled(haupt > 0);
  if (haupt <= 0) {
    Hauptdatensatzlabel->setText(QStringLiteral("niemand"));
    return;
  }
  TDatenbank *d = Datenbank();
  // A table that is not ready is treated like a deleted main record.
  const std::optional<TDatensatz> z = d && d->Gruppen3.bereit() ? d->Gruppen3.finden(haupt) : std::nullopt;
  if (!z) {
    Hauptdatensatzlabel->setText(QStringLiteral("Hauptdatensatz wurde gelöscht."));
    return;
  }
  const QString org = z->alsText(QStringLiteral("organisation"));
  // The main record is named by its organisation, or by its name when the organisation is empty.
  Hauptdatensatzlabel->setText(org.isEmpty() ? z->alsText(QStringLiteral("name")) : org);
}

void TGruppenstammdaten2::ansprechpartnerFuellen() {
  // The contact the page stands on stays current through the read.
  Zeilebehalten(Ansprechpartnergrid, 0, Qt::DisplayRole, [this] { ansprechpartnerLesen(); });
}

void TGruppenstammdaten2::ansprechpartnerLesen() {
  static const QStringList titel{QStringLiteral("Zaehler"),   QStringLiteral("Anrede"),      QStringLiteral("Name"),
                                 QStringLiteral("Vorname"),   QStringLiteral("Straße priv."), QStringLiteral("PLZ priv."),
                                 QStringLiteral("Ort priv."), QStringLiteral("Telefon"),     QStringLiteral("Fax"),
                                 QStringLiteral("E-Mailadresse")};
  static const QStringList spalten{QStringLiteral("zaehler"), QStringLiteral("anrede"), QStringLiteral("name"),
                                   QStringLiteral("vorname"), QStringLiteral("strasse"), QStringLiteral("plz"),
                                   QStringLiteral("ort"),     QStringLiteral("telefon"), QStringLiteral("fax"),
                                   QStringLiteral("email")};
  TDatenbank *d = Datenbank();
  const QList<TDatensatz> kontakte =
      d ? d->Connection.zeilen(QStringLiteral("SELECT zaehler, anrede, name, vorname, strasse, plz, ort, telefon, fax, email FROM gruppen "
                                              "WHERE ansprechpartnervon = ? ORDER BY name, vorname, zaehler"),
                               {m_gruppe})
        : QList<TDatensatz>();
  Ansprechpartnergrid->BeginUpdate();
  Ansprechpartnergrid->ClearNormalCells();
  // At least two rows: one contact gives 2, three contacts give 4, and none leaves header plus an
  // empty row.
  Ansprechpartnergrid->setRowCount(std::max<qsizetype>(2, kontakte.size() + 1));
  for (int c = 0; c < titel.size(); ++c)
    Ansprechpartnergrid->setCells(c, 0, titel[c]);
  for (int i = 0; i < kontakte.size(); ++i)
    for (int c = 0; c < spalten.size(); ++c)
      Ansprechpartnergrid->setCells(c, i + 1, kontakte[i].alsText(spalten[c]));
  Ansprechpartnergrid->AutoSizeColumns();
  // Hides the key column after auto-sizing; ansprechpartnerDerZeile still reads it.
  Ansprechpartnergrid->setColWidths(0, 0);
  Ansprechpartnergrid->EndUpdate();
  const bool vorhanden = !kontakte.isEmpty();
  Ansprechpartnerbearbeiten->setEnabled(vorhanden);
  // Editing only opens a contact and needs no write right; unlinking writes and needs one.
  Ansprechpartnerloesen->setEnabled(vorhanden && m_schreiben);
}

// Returns 0 for the header, for a row outside the grid and for the empty placeholder row, whose
// empty cell converts to 0. Every caller takes 0 as no contact chosen.
int TGruppenstammdaten2::ansprechpartnerDerZeile(int zeile) const {
  if (zeile < 1 || zeile >= Ansprechpartnergrid->RowCount())
    return 0;
  return Ansprechpartnergrid->Cells(0, zeile).toInt();
}

// Lists the documents sent to this address, oldest first, with uid breaking ties of equal send
// time.
void TGruppenstammdaten2::historieFuellen() {
  TDatenbank *d = Datenbank();
  Historiegrid->BeginUpdate();
  Historiegrid->ClearNormalCells();
  const QStringList titel{QStringLiteral("gesendet am"), QStringLiteral("Datei/Betreff"), QStringLiteral("Benutzer"),
                          QStringLiteral("Typ"), QStringLiteral("Empfänger"), QStringLiteral("Text")};
  const QList<TDatensatz> zeilen =
      d ? d->Connection.zeilen(QStringLiteral("SELECT gesendetam, dateiname, benutzer, dateityp, empfaengertext, text FROM dokumentegesendet "
                                              "WHERE empfaenger = ? ORDER BY gesendetam, uid"),
                               {m_gruppe})
        : QList<TDatensatz>();
  Historiegrid->setRowCount(std::max<qsizetype>(2, zeilen.size() + 1));
  for (int c = 0; c < titel.size(); ++c)
    Historiegrid->setCells(c, 0, titel[c]);
  for (int i = 0; i < zeilen.size(); ++i) {
    const TDatensatz &z = zeilen[i];
    Historiegrid->setCells(0, i + 1, z.alsDatumZeit(QStringLiteral("gesendetam")).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    // Columns 1 to 5 are taken by position from the result, so the SELECT order must stay in step
    // with the titles.
    for (int c = 1; c < 6; ++c)
      Historiegrid->setCells(c, i + 1, z.alsText(z.spalten().value(c)));
  }
  // Only the first five columns are auto-sized; the text column keeps its width.
  for (int c = 0; c < 5; ++c)
    Historiegrid->AutoSizeColumn(c);
  Historiegrid->EndUpdate();
}

void TGruppenstammdaten2::aktivieren() {
  if (Eigenezeile::beendet(this))
    return;
  // Each time the form comes to the front: what other windows may have changed.
  const bool tot = m_gespeichert.alsDatum(QStringLiteral("todesdatum")).isValid();
  // A row with a stored death date cannot change its distribution lists; schliessenPruefen clears
  // its links as well.
  Verteilercheckliste->setEnabled(!tot && m_schreiben);
  const bool morwenstal = Einrichtunglesen().compare(QLatin1String("Morwenstal"), Qt::CaseInsensitive) == 0;
  // Same installation check as for the contact boxes in detailseite.
  Todesdatumlabel->setVisible(morwenstal);
  feld(QStringLiteral("todesdatum"))->setVisible(morwenstal);
  Webschnittstelleknopf->setEnabled(Webanfragenvorhanden(m_gruppe, 0));
  Seiten->widget(0)->setEnabled(true);  // read-only controls stay readable
  if (m_schreiben && !Rechnungsadresseanlegen(m_gruppe)) {
    // The address itself gone at another workstation: the one message was shown, and the
    // editor ends.
    if (Eigenezeile::beendet(this))
      return;
  } else if (m_schreiben) {
    TDatenbank *d = Datenbank();
    if (d && d->GruppenRechnungsadressen.bereit()) {
      const std::optional<TDatensatz> r =
          d->GruppenRechnungsadressen.ersten(TBedingung::gleich(QStringLiteral("gruppe"), m_gruppe), {QStringLiteral("zaehler")});
      // The invoice row is taken over only when its key differs from the one held. A later
      // activation therefore leaves unsaved typing in the invoice fields alone.
      if (r && r->alsInt(QStringLiteral("zaehler")) != m_rechnung.alsInt(QStringLiteral("zaehler"))) {
        m_rechnung = *r;
        m_rechnungGespeichert = *r;
        for (auto it = m_rechnungsfelder.cbegin(); it != m_rechnungsfelder.cend(); ++it)
          it.value()->setText(r->alsText(it.key()));
      }
    }
  }
  historieFuellen();
}

// The base event first, then aktivieren refreshes the state; the form always opens on the first
// page.
void TGruppenstammdaten2::showEvent(QShowEvent *ereignis) {
  // Not maximised like the lists: the form keeps its size.
  QDialog::showEvent(ereignis);
  aktivieren();
  Seiten->setCurrentIndex(0);
  statusAktualisieren();
}

void TGruppenstammdaten2::changeEvent(QEvent *ereignis) { QDialog::changeEvent(ereignis); }

// --- Storing ---------------------------------------------------------------------------------------

bool TGruppenstammdaten2::zwischenspeichern(const QVariantHash &knopfwerte) {
  TDatenbank *d = Datenbank();
  if (!m_schreiben)
    return true;
  if (!d || Eigenezeile::beendet(this))
    return false;
  TDatensatz z = aktuelleZeile();
  // A date still held as text did not parse; nothing is stored until it is corrected.
  for (const QString &s : kDatumsspalten)
    if (z.wert(s).typeId() == QMetaType::QString) {
      Meldungen::hinweis(QStringLiteral("Bitte geben Sie ein gültiges Datum ein."), this);
      return false;
    }
  // What the controls show is kept after a conflict; a button's own value is not: the form then
  // shows what is stored there, and the user decides again.
  const TDatensatz eingaben = z;
  for (auto it = knopfwerte.cbegin(); it != knopfwerte.cend(); ++it)
    z.setzen(it.key(), it.value());
  // The user's entries since the last store are this user's write: stamped, and recorded here,
  // so that the close records only what follows. As at the close, a change of the invoice
  // address alone stamps the address too.
  QStringList spalten;
  // Columns the history excludes neither stamp the row nor count as a change.
  for (const TDatensatz::Aenderung &a : z.unterschiede(m_gespeichert))
    if (!TTablehistory::Feldausgenommen(a.spalte))
      spalten << a.spalte;
  if (!spalten.isEmpty() || rechnungGeaendert())
    Stempelsetzen(d->Gruppen, z);
  // The callback runs inside speichern's transaction, so the history rows commit or roll back with
  // the row. Its false result makes speichern treat the attempt as failed.
  const bool ok = speichern(z, eingaben, [&](TVerbindung &verbindung) {
    if (!spalten.isEmpty())
      m_historie.d(verbindung, z, spalten);
    return !verbindung.transaktionFehlgeschlagen();
  });
  if (!ok)
    return false;
  // Only a real field change marks the editor as changed; a store that merely locked the unchanged
  // row does not.
  geaendert = geaendert || !spalten.isEmpty();
  stempelAnzeigen(m_gespeichert);
  return true;
}

bool TGruppenstammdaten2::rechnungGeaendert() const {
  // False while no invoice row is held: invoice fields typed before aktivieren loaded a row are
  // never written.
  return !m_rechnung.leer() && !rechnungAusFeldern().unterschiede(m_rechnungGespeichert).isEmpty();
}

TDatensatz TGruppenstammdaten2::rechnungAusFeldern() const {
  // Only fields whose text differs from the stored row are set, so untouched columns keep their
  // stored value and type, and a NULL name with an empty field stays NULL.
  TDatensatz r = m_rechnungGespeichert;
  for (auto it = m_rechnungsfelder.cbegin(); it != m_rechnungsfelder.cend(); ++it)
    if (it.value()->text() != m_rechnungGespeichert.alsText(it.key()))
      r.setzen(it.key(), it.value()->text());
  return r;
}

// One transaction per attempt: lock or change the row, change the invoice row if it changed, then
// run weiter. Only when the commit and every step succeed do the held rows advance. Otherwise the
// error path merges a conflict, reports, and keeps or reloads the entries.
bool TGruppenstammdaten2::speichern(const TDatensatz &z, const TDatensatz &eingaben, const std::function<bool(TVerbindung &)> &weiter) {
  TDatenbank *d = Datenbank();
  if (!d)
    return false;
  TVerbindung &v = d->Connection;
  const TDatensatz rechnung = rechnungAusFeldern();
  const bool rechnungNeu = rechnungGeaendert();
  // The history rows are written with the rows: when the save does not go through, they were
  // not stored either, and the history starts from where it stood.
  const TTablehistory historie = m_historie;
  // Reset at each attempt; it stays null when the failure came from weiter or the transaction
  // rather than a table write.
  TTabelle *abgewiesen = nullptr;  // the table whose write was refused
  // The server may end the save's transaction to free another that waits on it: most often the
  // step of a running program's idle work that writes the search pieces of an import's
  // addresses, over in a moment. Nothing of the save was stored then; it is tried again once
  // that work has gone on.
  const bool eigeneTransaktion = !v.inTransaktion();
  for (int versuch = 1;; ++versuch) {
    abgewiesen = nullptr;
    TTransaktion t(v);
    bool ok = t.ok();
    // Also with nothing of it to write, the address must still be there: what follows acts on
    // it as stored (a contact, a link, a mail, a print).
    if (ok && !(z.unterschiede(m_gespeichert).isEmpty() ? d->Gruppen.sperren(m_gruppe).has_value() : d->Gruppen.aendern(z, &m_gespeichert))) {
      ok = false;
      abgewiesen = &d->Gruppen;
    }
    if (ok && rechnungNeu && !d->GruppenRechnungsadressen.aendern(rechnung, &m_rechnungGespeichert)) {
      ok = false;
      abgewiesen = &d->GruppenRechnungsadressen;
    }
    // weiter runs only after both writes succeeded, and it is optional.
    ok = ok && (!weiter || weiter(v));
    // m_gespeichert and the invoice state advance only when both the commit and all steps
    // succeeded.
    if (t.bestaetigen() && ok) {
      m_gespeichert = z;
      if (rechnungNeu)
        m_rechnungGespeichert = m_rechnung = rechnung;
      return true;
    }
    // The tracker goes back to its copy, since history rows written in a failed attempt were not
    // stored.
    m_historie = historie;
    // 1213: the server chose this transaction to end a deadlock (its code stays once it is over).
    if (!eigeneTransaktion || v.letzterFehlercode() != QLatin1String("1213") || versuch == kSpeicherversuche)
      break;
    // Longer pauses between attempts, as traced at kSpeicherpauseMs.
    TProgrammwarten::pause(kSpeicherpauseMs * versuch);
  }
  // Without a refusing table the result counts as a plain error, which leads to the generic
  // message.
  const TSchreibergebnis ergebnis = abgewiesen ? abgewiesen->letztesErgebnis() : TSchreibergebnis::Fehler;
  // A conflict on either table, or an invoice row deleted meanwhile, goes to the merge. Any other
  // refusal shows the table's or the query's message.
  if (ergebnis == TSchreibergebnis::Konflikt ||
      (abgewiesen == &d->GruppenRechnungsadressen && ergebnis == TSchreibergebnis::Geloescht)) {
    // Another workstation changed the address or its invoice address: both are merged as the
    // one save they were, and the user is told once.
    TDatensatz zeile = eingaben, rechnungEingaben = rechnung;
    // Even a successful merge returns false: nothing was stored, and the user sees the merged form
    // and stores again.
    if (konfliktAufloesen(zeile, rechnungEingaben))
      return false;
    // Reached when the merge finds no current row to merge with.
    Meldungen::fehler(d->Gruppen.meldung(), this);  // gone meanwhile, or not readable
  } else {
    Meldungen::fehler(abgewiesen ? abgewiesen->meldung() : Meldungen::fehlerhafteAbfrage(), this);
  }
  // Gone at another workstation: the editor ends after the message.
  if (Eigenezeile::beendet(this))
    return false;
  // With the server gone or a text too long the entries stay as typed; else the stored row shows.
  if (!(abgewiesen ? abgewiesen->eingabenBehalten() : v.letzterFehlerAusfall()))
    neuLaden();
  return false;
}

bool TGruppenstammdaten2::konfliktAufloesen(TDatensatz &zeile, TDatensatz &rechnung) {
  TDatenbank *d = Datenbank();
  // Snapshot before the merge updates m_gespeichert, so the opening tracker can record the same
  // foreign change.
  const TDatensatz gelesen = m_gespeichert;
  const auto haupt = Konfliktzusammenfuehren(d->Gruppen, zeile, m_gespeichert, &m_historie);
  if (!haupt)
    return false;
  m_eroeffnung.anderswoGeaendert(gelesen, m_gespeichert);
  QVector<TDatensatz::Fremdaenderung> alle = *haupt;
  // Tells the message whether the user's entries still differ from the new stored row and need
  // another store.
  bool offen = Eingabenoffen(zeile, m_gespeichert);
  if (!m_rechnung.leer()) {
    if (const auto r = Konfliktzusammenfuehren(d->GruppenRechnungsadressen, rechnung, m_rechnungGespeichert)) {
      alle += *r;
      offen = offen || Eingabenoffen(rechnung, m_rechnungGespeichert);
    } else if (Rechnungsadresseanlegen(m_gruppe)) {
      // The invoice row went meanwhile: a new one takes what the user typed at the next save.
      const std::optional<TDatensatz> neu =
          d->GruppenRechnungsadressen.ersten(TBedingung::gleich(QStringLiteral("gruppe"), m_gruppe), {QStringLiteral("zaehler")});
      if (neu) {
        m_rechnung = m_rechnungGespeichert = *neu;
        offen = true;
      }
    }
  }
  Konfliktmelden(alle, offen, this);
  // Shows the merged entries in the controls, not the stored row.
  zeileAnzeigen(zeile);
  for (auto it = m_rechnungsfelder.cbegin(); it != m_rechnungsfelder.cend(); ++it)
    it.value()->setText(rechnung.alsText(it.key()));
  return true;
}

// If the row can no longer be read, nothing changes, including the trackers.
void TGruppenstammdaten2::neuLaden() {
  TDatenbank *d = Datenbank();
  const std::optional<TDatensatz> z = d ? d->Gruppen.finden(m_gruppe) : std::nullopt;
  if (!z)
    return;
  // What another workstation changed is not this user's change: the history starts from it.
  TDatensatz jetzt = m_gespeichert;
  // Only the buffer's own columns are taken from the fresh row, as in the constructor.
  for (const QString &s : m_gespeichert.spalten())
    jetzt.setzen(s, z->wert(s));
  // Both trackers move their baseline to the fresh row, so values written elsewhere are not
  // recorded as this user's change.
  m_historie.anderswoGeaendert(m_gespeichert, jetzt);
  m_eroeffnung.anderswoGeaendert(m_gespeichert, jetzt);
  m_gespeichert = jetzt;
  zeileAnzeigen();
}

// Returns true to let the dialog close and false to keep it open. Without the write right, a
// database or the row itself, it closes without storing.
bool TGruppenstammdaten2::schliessenPruefen() {
  TDatenbank *d = Datenbank();
  if (!m_schreiben || !d || Eigenezeile::beendet(this))
    return true;
  TDatensatz z = aktuelleZeile();
  for (const QString &s : kDatumsspalten)
    if (z.wert(s).typeId() == QMetaType::QString) {
      Meldungen::hinweis(QStringLiteral("Bitte geben Sie ein gültiges Datum ein."), this);
      return false;
    }
  bool verwerfen = false;
  // Only a new row is asked: Cancel keeps the form open, No discards the row, and Yes goes on to
  // store it.
  if (neuerDatensatz) {
    const Antwort a = Meldungen::frageAbbrechen(QStringLiteral("Daten speichern?"), this);
    if (a == Antwort::Abbrechen)
      return false;
    verwerfen = a == Antwort::Nein;
  }
  TVerbindung &v = d->Connection;
  if (verwerfen) {
    // The new row goes again, with what was linked to it meanwhile.
    if (!Gruppenentfernen(v, {TGezeigteZeile{m_gruppe, {}, {}}}, true).ok)
      qWarning().noquote() << "Neue Adresse verwerfen:" << v.letzterFehler();
    // The close goes ahead even when the removal failed; the failure is only logged.
    return true;
  }

  // What the user changed (the stamps and the key never count).
  bool anders = false;
  // The fields the history tracker follows; a change the intermediate stores already wrote is
  // compared by m_historie.geaendert against its own baseline.
  const QStringList &felder = m_historie.FeldNamen();
  for (const auto &u : z.unterschiede(m_gespeichert))
    if (!TTablehistory::Feldausgenommen(u.spalte))
      anders = true;
  for (const QString &f : felder)
    anders = anders || (!TTablehistory::Feldausgenommen(f) && m_historie.geaendert(z, f));
  // The duplicate question looks at all this user changed in this opening, also what the
  // stores before the close wrote (leaving "Plz:" stores name and street as typed).
  bool seitOeffnung = false;
  for (const QString &f : m_eroeffnung.FeldNamen())
    seitOeffnung = seitOeffnung || (!TTablehistory::Feldausgenommen(f) && m_eroeffnung.geaendert(z, f));
  // Asked only when something changed in this opening. The street falls back to the business
  // street when the private one is empty.
  if (seitOeffnung) {
    QString strasse = z.alsText(QStringLiteral("strasse"));
    if (strasse.isEmpty())
      strasse = z.alsText(QStringLiteral("strassedienst"));
    if (Gruppedoppeltpruefen(z.alsText(QStringLiteral("name")), strasse, m_gruppe, z.alsText(QStringLiteral("organisation"))) &&
        !Meldungen::frage(QStringLiteral("Diese Gruppe ist bereits vorhanden.\rSoll der Datensatz trotzdem gespeichert werden?"), this))
      return false;
  }
  // Snapshot before the derived values: the history records what the user typed, not what the
  // close adds.
  const TDatensatz bearbeitet = z;

  // What the form adds when it closes. The invoice address is part of the address: a change
  // to it alone stamps the address too.
  if (anders || rechnungGeaendert())
    Stempelsetzen(d->Gruppen, z);
  // Only non-empty numbers are normalised; an empty one stays empty or NULL.
  if (Konfig.Telefonfaxhandynummernpruefen)
    for (const QString &s : kTelefonspalten)
      if (!z.alsText(s).isEmpty())
        z.setzen(s, Telefonnummernormalisieren(z.alsText(s), false));
  // The radio button decides, also for an address without organisation.
  z.setzen(QStringLiteral("institution"), Institutionradio->isChecked());
  // An empty letter salutation gets a proposal from salutation and organisation, cut to the column
  // width.
  if (z.alsText(QStringLiteral("briefanrede")).isEmpty())
    z.setzen(QStringLiteral("briefanrede"),
             d->Gruppen.zuschneiden(QStringLiteral("briefanrede"), Briefanredevorschlagen(z.alsText(QStringLiteral("anrede")),
                                                                                        z.alsText(QStringLiteral("organisation")))));
  // A new tabu text without a creator gets the current user; an emptied text loses its creator. A
  // text that already has a creator keeps that creator.
  const bool tabu = !z.alsText(QStringLiteral("tabu")).isEmpty();
  const bool ersteller = z.alsSchluessel(QStringLiteral("tabuersteller")) > 0;
  if (tabu && !ersteller)
    z.setzen(QStringLiteral("tabuersteller"), Konfig.Benutzernr);
  else if (!tabu && ersteller)
    z.setzen(QStringLiteral("tabuersteller"), QVariant());

  // Merged after a conflict are the user's entries, not what the close derives from them (it
  // derives them again at the next close).
  TDatensatz eingaben = bearbeitet;
  // The radio's value goes into the entries too, so a merge after a conflict keeps the user's
  // choice.
  eingaben.setzen(QStringLiteral("institution"), z.wert(QStringLiteral("institution")));
  // The row, its invoice address, its links and the history rows belong together.
  const bool tot = z.alsDatum(QStringLiteral("todesdatum")).isValid();
  bool historieGeschrieben = false;
  const bool ok = speichern(z, eingaben, [&](TVerbindung &verbindung) {
    // The display columns from the row as it is stored now (another workstation may have
    // changed columns this form left alone).
    if (!Gruppenspaltenaktualisieren(m_gruppe))
      return false;
    if (tot && !Verknuepfungenleeren(verbindung, TVerknuepfung::GruppeVerteiler, m_gruppe))
      return false;
    // History is written only when the user changed something, and from the snapshot taken before
    // derived values.
    if (anders)
      historieGeschrieben = m_historie.d(verbindung, bearbeitet);
    return !verbindung.transaktionFehlgeschlagen();
  });
  if (!ok)
    return false;
  // A close that only locked the unchanged row leaves geaendert as it was, so the caller does not
  // reread.
  geaendert = geaendert || historieGeschrieben || anders;
  return true;
}

void TGruppenstammdaten2::closeEvent(QCloseEvent *ereignis) {
  // m_geschlossen makes a later close event skip the check once a close has passed it.
  if (!m_geschlossen && !Meldungen::schliessenErlaubt(this, [this] { return schliessenPruefen(); })) {
    ereignis->ignore();
    return;
  }
  m_geschlossen = true;
  TListenfenster::closeEvent(ereignis);
}

// --- Actions ----------------------------------------------------------------------------------------

void TGruppenstammdaten2::anredeGenerieren() {
  // Overwrites the letter salutation with a proposal from the typed salutation and organisation,
  // then stores at once, which stamps and records the change.
  if (!Schreibrechtpruefen(m_schreiben, this))
    return;
  const TDatensatz z = aktuelleZeile();
  feldSetzen(QStringLiteral("briefanrede"),
             Briefanredevorschlagen(z.alsText(QStringLiteral("anrede")), z.alsText(QStringLiteral("organisation"))));
  zwischenspeichern();
}

void TGruppenstammdaten2::institutionGeklickt() {
  if (!m_schreiben)
    return;
  const TDatensatz z = aktuelleZeile();
  // Moves the name only when there is one and no organisation: name "Stadtbibliothek" with an
  // empty organisation gives organisation "Stadtbibliothek" and an empty name.
  if (!z.alsText(QStringLiteral("name")).isEmpty() && z.alsText(QStringLiteral("organisation")).isEmpty()) {
    feldSetzen(QStringLiteral("organisation"), z.wert(QStringLiteral("name")));
    feldSetzen(QStringLiteral("name"), QString());
    zwischenspeichern();
  }
}

// Runs when either postcode field loses focus. For the business side the columns carry the suffix
// "dienst", so "ort" becomes "ortdienst".
void TGruppenstammdaten2::plzVerlassen(bool dienstlich) {
  if (!m_schreiben)
    return;
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  TDatensatz z = aktuelleZeile();
  const QString plz = z.alsText(dienstlich ? QStringLiteral("plzdienst") : QStringLiteral("plz"));
  // An empty postcode changes nothing and stores nothing.
  if (plz.isEmpty())
    return;
  QComboBox *combo = dienstlich ? Ortdienstcombo : Ortcombo;
  const QString text = combo->currentText();
  if (dienstlich)
    Postleitzahlauswerten(z, plz, combo, QStringLiteral("staatdienst"), QStringLiteral("landdienst"), QStringLiteral("ortdienst"));
  else
    Postleitzahlauswerten(z, plz, combo, QStringLiteral("staat"), QStringLiteral("land"), QStringLiteral("ort"));
  // Puts the place text from before the evaluation back into the combo; the loop below then sets
  // the place field from z.
  combo->setCurrentText(text);
  // Into the controls, then stored with everything else the user typed.
  for (const char *s : {"ort", "land", "staat"}) {
    const QString spalte = QLatin1String(s) + (dienstlich ? QStringLiteral("dienst") : QString());
    feldSetzen(spalte, z.wert(spalte));
  }
  zwischenspeichern();
}

// Stores first, so the address mailed is the stored value of that column. Without Mailsenden it
// does nothing.
void TGruppenstammdaten2::mailSchreiben(const QString &spalte) {
  if (!Schreibrechtpruefen(m_schreiben, this) || !dienste().Mailsenden)
    return;
  if (!zwischenspeichern())
    return;
  const QString an = m_gespeichert.alsText(spalte);
  QString betreff;
  // With a tour number, the subject comes from that tour's start time; the second business address
  // never gets it.
  if (fuehrungsnr > 0 && spalte != QLatin1String("email2dienst")) {
    TDatenbank *d = Datenbank();
    const QVariant von =
        d ? d->Connection.einzelwert(QStringLiteral("SELECT von FROM fuehrungen WHERE zaehler = ?"), {fuehrungsnr}) : QVariant();
    if (!von.isNull())
      betreff = Besuchsmailbetreff(von.toDateTime());
  }
  dienste().Mailsenden(this, an, betreff);
}

void TGruppenstammdaten2::homepageOeffnen(const QString &spalte) {
  // Reads the typed text, not the stored value, and stores nothing.
  const QString adresse = aktuelleZeile().alsText(spalte).trimmed();
  if (adresse.isEmpty())
    return;
  // A homepage is a web page: nothing else opens from here.
  const QUrl url = Webadressepruefen(adresse);
  // Anything that is not a valid http or https URL is refused with a hint.
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    Meldungen::hinweis(QStringLiteral("Die Adresse \"%1\" kann nicht geöffnet werden.\rEs werden nur Webseiten (http, https) geöffnet.")
                           .arg(adresse),
                       this);
    return;
  }
  Webadresseoeffnen(url.toString(), this);
}

// Ticks a list item when its key, compared as text, has a link row for this address. Signals are
// blocked so the ticks write nothing back.
void TGruppenstammdaten2::verteilerAnzeigen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  QSet<QString> drin;
  for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT verteilerprionr FROM gruppennrverteilerprionr WHERE gruppennr = ?"),
                                                  {m_gruppe}))
    drin.insert(z.alsText(QStringLiteral("verteilerprionr")));
  const QSignalBlocker sperre(Verteilercheckliste);
  for (int i = 0; i < Verteilercheckliste->count(); ++i)
    Verteilercheckliste->item(i)->setCheckState(drin.contains(Verteiler.value(i)) ? Qt::Checked : Qt::Unchecked);
}

// Each tick writes the whole list: the keys shown and the keys ticked, in one call.
void TGruppenstammdaten2::verteilerGeklickt() {
  TDatenbank *d = Datenbank();
  if (!d || Eigenezeile::beendet(this) || !Schreibrechtpruefen(m_schreiben, this))
    return;
  // The address and a list ticked are read with a lock first, so that one deleted at another
  // workstation gets no link.
  const TListenhaken haken = Listenhakenlesen(Verteilercheckliste, Verteiler);
  QString meldung;
  // On failure nothing was stored, so the ticks are redrawn from the database and the message
  // follows.
  if (Verknuepfungensetzen(d->Connection, TVerknuepfung::GruppeVerteiler, m_gruppe, haken.angezeigt, haken.angekreuzt, &meldung))
    return;
  // Nothing was stored: the ticks show what is. The address itself gone, the editor ends after
  // the message.
  verteilerAnzeigen();
  Meldungen::fehler(meldung, this);
}

// Writes the link for one category. Every refusal sets the tick back, with the blocker preventing
// re-entry.
void TGruppenstammdaten2::kategorieGeaendert(QTreeWidgetItem *item) {
  TDatenbank *d = Datenbank();
  if (!d || !item)
    return;
  const bool an = item->checkState(0) == Qt::Checked;
  const int kategorie = item->data(0, Qt::UserRole).toInt();
  const QSignalBlocker sperre(Kategorienbaum);
  // An editor whose address is gone writes nothing more: the tick goes back.
  if (Eigenezeile::beendet(this)) {
    item->setCheckState(0, an ? Qt::Unchecked : Qt::Checked);
    return;
  }
  if (!m_schreiben) {
    item->setCheckState(0, an ? Qt::Unchecked : Qt::Checked);
    Schreibrechtpruefen(false, this);
    return;
  }
  // The address and the category ticked are read with a lock first, so that one deleted at
  // another workstation gets no link; the address itself gone, the editor ends after the message.
  QString meldung;
  // Only this category is passed as shown, so the link is added or removed for it alone and the
  // other categories' links are left untouched.
  if (!Verknuepfungensetzen(d->Connection, TVerknuepfung::GruppeKategorien, m_gruppe, {kategorie}, an ? QSet<int>{kategorie} : QSet<int>(),
                            &meldung)) {
    item->setCheckState(0, an ? Qt::Unchecked : Qt::Checked);
    Meldungen::fehler(meldung, this);
    return;
  }
  QFont f = item->font(0);
  f.setBold(an);
  item->setFont(0, f);
  // A ticked sub-category shows its main category ticked (no link is written for it).
  if (an && item->parent() && item->parent()->checkState(0) != Qt::Checked) {
    item->parent()->setCheckState(0, Qt::Checked);
    QFont pf = item->parent()->font(0);
    pf.setBold(true);
    item->parent()->setFont(0, pf);
  }
}

// Stores first, so the contact starts from the stored business data; only non-empty columns are
// copied. A result of 0 or less means no contact was created.
void TGruppenstammdaten2::ansprechpartnerNeu() {
  if (!Schreibrechtpruefen(m_schreiben, this) || !zwischenspeichern())
    return;
  QVariantMap werte;
  for (const QString &s : dienstspalten())
    if (!m_gespeichert.alsText(s).isEmpty())
      werte.insert(s, m_gespeichert.wert(s));
  const int kontakt = Ansprechpartneranlegen(m_gruppe, false, werte);
  if (kontakt <= 0)
    return;
  ansprechpartnerFuellen();
  ansprechpartnerBearbeiten(kontakt);
}

void TGruppenstammdaten2::ansprechpartnerBearbeiten(int kontakt) {
  if (kontakt <= 0) {
    const QModelIndex i = Ansprechpartnergrid->currentIndex();
    // Without a key the current grid row is taken, or grid row 1 when nothing is selected; an
    // empty grid gives 0 and nothing opens.
    kontakt = ansprechpartnerDerZeile(i.isValid() ? i.row() + Ansprechpartnergrid->FixedRows() : 1);
  }
  // Stores before opening, so the contact's editor sees the main record as stored.
  if (kontakt <= 0 || !zwischenspeichern())
    return;
  QString hauptname = m_gespeichert.alsText(QStringLiteral("organisation"));
  if (hauptname.isEmpty())
    hauptname = m_gespeichert.alsText(QStringLiteral("name"));
  QString kontaktname;
  if (TDatenbank *d = Datenbank())
    kontaktname = d->Connection.einzelwert(QStringLiteral("SELECT name FROM gruppen WHERE zaehler = ?"), {kontakt}).toString();
  Adresseoeffnen(kontakt, true, hauptname, -1, this);
  // A contact that another workstation deleted meanwhile (its editor said so at the close) was
  // not changed here.
  if (m_schreiben && Adresseoeffnen(kontakt, false))
    Nutzerhistorieschreiben(QStringLiteral("Ansprechpartnerdatensatz geändert"), m_gruppe, QStringLiteral("Ansprechpartner"), {}, {},
                            kontaktname);
  ansprechpartnerFuellen();
  Seiten->setCurrentIndex(1);
}

void TGruppenstammdaten2::ansprechpartnerLoesen() {
  TDatenbank *d = Datenbank();
  const QModelIndex i = Ansprechpartnergrid->currentIndex();
  // Same row choice as in ansprechpartnerBearbeiten: the current row, or row 1.
  const int kontakt = ansprechpartnerDerZeile(i.isValid() ? i.row() + Ansprechpartnergrid->FixedRows() : 1);
  if (!d || kontakt <= 0 || !Schreibrechtpruefen(m_schreiben, this))
    return;
  if (!Meldungen::frage(QStringLiteral("Ansprechpartnerverknüpfung wirklich löschen?\rDer Datensatz bleibt in der Gesamtliste erhalten."), this))
    return;
  // Only while the contact still belongs to this address; a link posted plain, as a link is no
  // entry of the contact's.
  const TEintragsergebnis r = Spaltenposten(d->Gruppen, kontakt, {{QStringLiteral("ansprechpartnervon"), QVariant()}},
                                            {{QStringLiteral("ansprechpartnervon"), m_gruppe}});
  if (r.ergebnis == TSchreibergebnis::Fehler)
    Meldungen::fehler(r.meldung, this);
  ansprechpartnerFuellen();
}

void TGruppenstammdaten2::ansprechpartnerAusListe() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(m_schreiben, this) || !zwischenspeichern())
    return;
  TAdresslistenaufruf aufruf;
  aufruf.ansprechpartnerwahl = true;
  aufruf.titel = QStringLiteral("Ansprechpartner auswählen");
  aufruf.filtertitel = QStringLiteral("Adressenliste: Ansprechpartner auswählen für: ") + windowTitle();
  aufruf.gruppe = m_gruppe;
  const int kontakt = Adresslisteanzeigen(this, aufruf);
  // Picking no contact or this address itself writes nothing, but the grid is still refreshed.
  if (kontakt > 0 && kontakt != m_gruppe) {
    // The contact takes this address's business data where its own is empty, posted plain with
    // the link (the search pieces follow through the table).
    TEintrag e = Schlichteintrag(kontakt, {{QStringLiteral("ansprechpartnervon"), m_gruppe}});
    // Runs on the contact's row while the link is written: each empty business column gets this
    // address's stored value, cut to the column width.
    e.folgewerte = [this, d](TVerbindung &, TDatensatz &z) {
      for (const QString &s : dienstspalten())
        if (z.alsText(s).isEmpty())
          z.setzen(s, d->Gruppen.zuschneiden(s, m_gespeichert.wert(s)));
      return true;
    };
    if (const TEintragsergebnis r = Eintragschreiben(d->Gruppen, e); !r.ok())
      Meldungen::fehler(d->Gruppen.verweisFehlt() ? r.meldung : QStringLiteral("Fehler beim Speichern der Ansprechpartnerverknüpfung."), this);
  }
  ansprechpartnerFuellen();
  Seiten->setCurrentIndex(1);
}

void TGruppenstammdaten2::verknuepfungLoeschen() {
  // Does nothing without the write right or when the row is not linked as a contact.
  if (!Schreibrechtpruefen(m_schreiben, this) || m_gespeichert.alsSchluessel(QStringLiteral("ansprechpartnervon")) < 1)
    return;
  // The user's own entry on the own row: stamped and recorded with what else was typed.
  if (zwischenspeichern({{QStringLiteral("ansprechpartnervon"), QVariant()}}))
    hauptdatensatzAnzeigen();
}

void TGruppenstammdaten2::hauptdatensatzAendern() {
  const int haupt = m_gespeichert.alsSchluessel(QStringLiteral("ansprechpartnervon"));
  // Stores first; with no main record or a failed store nothing opens.
  if (haupt <= 0 || !zwischenspeichern())
    return;
  Adresseoeffnen(haupt, true, {}, -1, this);
  hauptdatensatzAnzeigen();
  // Returns to the Details page, where the main-record label and buttons are.
  Seiten->setCurrentIndex(3);
}

// The request window is opened with the address key and 0 as its second key, the same pair
// aktivieren uses for the button state.
void TGruppenstammdaten2::webschnittstelle() { Webanfragenanzeigen(m_gruppe, 0, this); }

void TGruppenstammdaten2::historie() {
  if (!Historienfensterverfuegbar())
    return;
  // Stays shown under the viewer: hiding a dialog ends its exec() and with it the editor.
  Historienfensteranzeigen(this, QStringLiteral("gruppen"), m_gruppe);
}

void TGruppenstammdaten2::drucken(bool vorschau) {
  // The sheet shows what is stored: pending changes are saved first.
  if (!zwischenspeichern())
    return;
  Tdruckformulare druck(this);
  // Printed from the controls after the store, which now match the stored row.
  druck.Gruppe = aktuelleZeile();
  druck.printGruppenmaske(vorschau);
}

// --- Context menu and keys ----------------------------------------------------------------------

void TGruppenstammdaten2::kontextmenue(QWidget *feld, const QPoint &punkt) {
  QMenu menue(this);
  QAction *kopieren = menue.addAction(QStringLiteral("&Kopieren"));
  QAction *ausschneiden = menue.addAction(QStringLiteral("&Ausschneiden"));
  QAction *einfuegen = menue.addAction(QStringLiteral("&Einfügen"));
  menue.addSeparator();
  QAction *loeschen = menue.addAction(QStringLiteral("&Löschen"));
  QAction *rueckgaengig = menue.addAction(QStringLiteral("&Rückgängig"));
  auto *edit = qobject_cast<QLineEdit *>(feld);
  auto *combo = qobject_cast<QComboBox *>(feld);
  const bool schreibbar = m_schreiben && edit && !edit->isReadOnly();
  ausschneiden->setEnabled(schreibbar);
  einfuegen->setEnabled(schreibbar && QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasText());
  rueckgaengig->setEnabled(schreibbar);
  loeschen->setEnabled(m_schreiben);
  QAction *a = menue.exec(feld->mapToGlobal(punkt));
  if (!a)
    return;
  if (a == kopieren) {
    if (edit)
      QApplication::clipboard()->setText(edit->hasSelectedText() ? edit->selectedText() : edit->text());
    else if (combo)
      QApplication::clipboard()->setText(combo->currentText());
  } else if (a == ausschneiden && edit) {
    edit->cut();
  } else if (a == einfuegen && edit) {
    edit->paste();
  } else if (a == rueckgaengig && edit) {
    edit->undo();
  } else if (a == loeschen) {
    if (edit)
      edit->clear();
    else if (combo && combo->isEditable())
      combo->setCurrentText(QString());
    else if (combo)
      combo->setCurrentIndex(-1);
  }
}

// Only focus-out of the two postcode edits is handled. The event is always passed on to the base
// class and never consumed here.
bool TGruppenstammdaten2::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (ereignis->type() == QEvent::FocusOut) {
    if (objekt == feld(QStringLiteral("plz")))
      plzVerlassen(false);
    else if (objekt == feld(QStringLiteral("plzdienst")))
      plzVerlassen(true);
  }
  return TListenfenster::eventFilter(objekt, ereignis);
}
