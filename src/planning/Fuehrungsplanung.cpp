/*
 * Runs the day planner for tours. It builds a ribbon window around a TPlaner grid whose columns
 * are either topics or offers, depending on ComboBox1, optionally followed by a column of guide
 * absences. Themenpositionenfuellen first fills Themenzaehlerliste and the column titles.
 * fuehrungenanzeigen then runs the shared tour query for one day, and Planaufbauen turns its rows
 * into grid entries, matching each one to its column through that list. Planaufbauen also keeps
 * m_touren, a snapshot of each tour's times and row state, which moves and deletes hand to the
 * database routines. Other windows (lists, overviews, printing) are reached only through the
 * static TPlanungsanschluesse hooks; a hook that is unset disables its button.
 */
#include "Fuehrungsplanung.h"

#include "addresses/Adressroutinen.h"
#include "components/formsave.h"
#include "components/mschecklistboxen.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "core/Tools.h"
#include "platform/Abfragemodell.h"
#include "platform/Farben.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Rollrad.h"
#include "platform/Uhr.h"
#include "tours/Ansprechpartnersuche.h"
#include "tours/Fuehrungkopieren.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Zeilenstand.h"
#include "tours/Fuehrungloeschen.h"
#include "components/Fuehrungssuche.h"
#include "tours/Guideverfuegbarkeit.h"
#include "tours/Splitten.h"
#include "tours/Umbuchung.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"
#include "platform/Datumseingabe.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Title of the absence column. It is appended after all topic or offer columns, so absences always
// sit in the last column.
const QString kAbwesenheiten = QStringLiteral("Guide - Abwesenheiten");
const QString kPlanungsansicht = QStringLiteral("Fuehrungsplanung");
// A separator of 63 dashes in the guide combo. Its entry in guidezaehlerlist is "-1", which
// choosing it resets and which Guidewahl treats as no guide.
const QString kTrenner = QString(63, QLatin1Char('-'));
// Background colour given to grid cells whose time window exceeds the capacity of the ticked
// origins.
const QColor kUeberKapazitaet(0xED, 0x7E, 0x7E);

// A function-local static, so every planner window shares the one set of hooks stored by
// Anschluessesetzen.
TPlanungsanschluesse &anschluesse() {
  static TPlanungsanschluesse a;
  return a;
}

// Dereferences Datenbank() without checking it, so callers need an open database.
TVerbindung &verbindung() { return Datenbank()->Connection; }

// Counter of the configured "not booked guide" placeholder. A blank or non-numeric setting gives
// 0, and callers treat any value of 0 or below as meaning no placeholder.
int platzhalter() { return Konfig.nichtgebuchterGuide.trimmed().toInt(); }

// A label that reacts to clicks and underlines itself while the mouse is over it.
class TKlicklabel : public QObject {
public:
  // Parented to the label, so it is destroyed together with it. The filter is installed on that
  // same label.
  TKlicklabel(QLabel *label, std::function<void()> klick) : QObject(label), m_label(label), m_klick(std::move(klick)) {
    label->installEventFilter(this);
    label->setCursor(Qt::PointingHandCursor);
  }

protected:
  // Enter and Leave switch the underline on a copy of the label font. A mouse release runs the
  // callback and consumes the event; every other event passes through unchanged.
  bool eventFilter(QObject *, QEvent *e) override {
    QFont f = m_label->font();
    switch (e->type()) {
    case QEvent::Enter:
      f.setUnderline(true);
      m_label->setFont(f);
      break;
    case QEvent::Leave:
      f.setUnderline(false);
      m_label->setFont(f);
      break;
    case QEvent::MouseButtonRelease:
      m_klick();
      return true;
    default:
      break;
    }
    return false;
  }

private:
  QLabel *m_label;
  std::function<void()> m_klick;
};

// Pairs list item i with key i and stops at the shorter of the two. Example: items 0 and 2 ticked
// with keys ["4","7","9"] gives ["4","9"].
QStringList angekreuzt(const QListWidget *box, const QStringList &schluessel) {
  QStringList l;
  for (int i = 0; i < box->count() && i < schluessel.size(); ++i)
    if (box->item(i)->checkState() == Qt::Checked)
      l << schluessel[i];
  return l;
}

// Formats a span as "hh:mm - hh:mm", for example "09:00 - 10:30". This is the time text shown on
// an entry and used in its hint.
QString zeittext(const QDateTime &von, const QDateTime &bis) {
  return von.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") + bis.toString(QStringLiteral("hh:mm"));
}

}  // namespace

// One tour of the day as the planner keeps it.
struct TPlanung::Tour {
  // The display data of the tour, read by the text, picture and colour builders in
  // Fuehrungeintragen.
  TPlanfuehrung f;
  int angebot = 0;  // the topic's offer
  QString guidename;
  // The times as read (von, bis, ankunft), not as drawn: a move holds the tour to them.
  TDatensatz zeiten;
  QVariant stand;  // the whole tour as read, for a delete
};

void TPlanung::Anschluessesetzen(const TPlanungsanschluesse &a) { anschluesse() = a; }
const TPlanungsanschluesse &TPlanung::Anschluesse() { return anschluesse(); }

// Without the user's tour write right, this shows a hint and returns false. Every changing
// operation checks it first.
bool TPlanung::Schreibrechtpruefen() {
  if (Konfig.benutzerfuehrungenschreiben)
    return true;
  Meldungen::hinweis(QStringLiteral("Sie haben keine Schreibrechte."));
  return false;
}

// Needs the write right and then a selection. Any value of 0 or more counts as selected; -1 is the
// "nothing selected" value.
bool TPlanung::Auswahlbearbeitbar() {
  if (!Schreibrechtpruefen())
    return false;
  if (Planauswahlzaehler >= 0)
    return true;
  Meldungen::hinweis(Meldungen::keineAuswahl());
  return false;
}

// Absence entries use keys of the form "Guide:<counter>", while tour entries use the bare tour
// counter. Any key that contains "Guide" is therefore an absence.
bool TPlanung::istAbwesenheit(const QString &schluessel) { return schluessel.contains(QLatin1String("Guide")); }

// --- Building the window -----------------------------------------------------------------------

TPlanung::TPlanung(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Planung"), QStringLiteral("Angebotsplanung")), m_touren(new QList<Tour>) {
  schliessenVerwirft();
  Modulwort = QStringLiteral("bildung");
  TSanduhr sanduhr;
  aufbauen();
  // While m_laedt is set, neuAufbauen and neuLaden return at once. This keeps the widget setup
  // below from loading the day several times before the explicit first load.
  m_laedt = true;
  // The offer/topic combo sits in the grid's corner, so it takes the width of the side bar.
  ComboBox1->setFixedWidth(Plan->seitenleistenbreite());
  {
    // These two controls mirror each other. They are set from the configuration with signals
    // blocked, so neither fires its rebuild here.
    const QSignalBlocker a(Angeboteanzeigen), b(ComboBox1), c(ThemenohneBuchungenausblenden1);
    Angeboteanzeigen->setChecked(Konfig.AngeboteanstattthemenimKalenderanzeigen);
    ComboBox1->setCurrentIndex(Konfig.AngeboteanstattthemenimKalenderanzeigen ? 1 : 0);
    ThemenohneBuchungenausblenden1->setChecked(Konfig.ThemenOhneBuchungAusblenden);
  }
  neuefuehrungeingefuegt = false;
  // -1 stands for no selected tour, as in auswahlAktualisieren.
  Planauswahlzaehler = -1;
  {
    const QSignalBlocker a(Dateedit1), b(guideenabled);
    Dateedit1->setDate(Uhr::heute());
    guideenabled->setChecked(false);
  }
  Guidename->setEnabled(false);
  Guidename->clear();
  Label1->setVisible(false);
  Hinzufuegenknopf->setEnabled(Konfig.benutzerfuehrungenschreiben);

  TDatenbank *d = Datenbank();
  if (d) {
    // The tables are opened before the checklist helpers below read their values from them.
    for (TTabelle *t : {&d->Herkunft, &d->Herkunftzuordnung, &d->Angebote, &d->GuideAngebote})
      if (!t->offen())
        t->oeffnen();
    Herkunftchecklisthelper = std::make_unique<Tmschecklistbox>(*Herkunftchecklistbox, d->Herkunft, &d->Herkunftzuordnung,
                                                                QStringLiteral("herkunft"), QStringLiteral("benutzer"),
                                                                QStringLiteral("herkunft"), true);
    Angebotechecklisthelper = std::make_unique<Tmschecklistbox>(*Angebotechecklistbox, d->Angebote, &d->GuideAngebote,
                                                                QStringLiteral("name"), QString(), QStringLiteral("name"), false);
    // An origin or offer group is shown only when its helper found at least one value to tick.
    Herkunftgruppe->setVisible(Herkunftchecklisthelper->anzahlwerte > 0);
    Angebotegruppe->setVisible(Angebotechecklisthelper->anzahlwerte > 0);
  }
  Formulareinstellungenladen(this, m_sortierung, kPlanungsansicht);
  {
    // The day is set to today again after the saved form settings have been loaded.
    const QSignalBlocker a(Dateedit1);
    Dateedit1->setDate(Uhr::heute());
  }
  // The guide list and the columns have to exist before the first load: fuehrungenanzeigen reads
  // guidezaehlerlist, and Fuehrungeintragen looks up Themenzaehlerliste.
  Guidenamefuellen();
  Themenpositionenfuellen();
  // For one installation name, read through Einrichtunglesen and compared case-insensitively, the
  // web-request option is hidden and cancelled tours are always shown.
  if (Einrichtunglesen().compare(QLatin1String("Kestrafon"), Qt::CaseInsensitive) == 0) {
    CheckBox3->setVisible(false);
    const QSignalBlocker a(CheckBox2);
    CheckBox2->setChecked(true);
  }
  {
    const QSignalBlocker a(Angeboteanzeigen);
    // Brings the checkbox back in line with the combo, which the loaded settings may have changed.
    Angeboteanzeigen->setChecked(ComboBox1->currentIndex() == 1);
  }
  m_laedt = false;
  // The only load during construction, run once the guard is cleared; it also decides the button
  // states.
  fuehrungenanzeigen(Uhr::heute());
  knoepfeAktualisieren();
}

// m_touren is a raw pointer owned by the window and freed here.
TPlanung::~TPlanung() { delete m_touren; }

void TPlanung::aufbauen() {
  // The record panel is not used. The two added panels show the tour count and the participant
  // total, which Statusaktualisieren and Zaehleranzeigen write.
  datensatzpanel()->setVisible(false);
  Anzahlpanel = panelHinzufuegen({}, 120, QStringLiteral("Anzahlpanel"));
  Teilnehmerpanel = panelHinzufuegen({}, 90, QStringLiteral("Teilnehmerpanel"));

  // --- Page "Start" ---
  TRibbonSeite *start = startseite();
  TRibbonGruppe *angebote = start->gruppe(QStringLiteral("Angebote"));
  Hinzufuegenknopf = angebote->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileIcon, QStringLiteral("Eine neues Angebot anlegen."),
                                     QStringLiteral("Hinzufuegenknopf"));
  Bearbeitenknopf = angebote->knopf(QStringLiteral("bearbeiten"), QStyle::SP_FileDialogDetailedView,
                                    QStringLiteral("Das gewählte Angebot bearbeiten."), QStringLiteral("Bearbeitenknopf"));
  Loeschenknopf = angebote->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, QStringLiteral("Das gewählte Angebot löschen."),
                                  QStringLiteral("Loeschenknopf"));
  Kopierenknopf = angebote->knopf(QStringLiteral("kopieren"), QStyle::SP_FileDialogNewFolder, QStringLiteral("gewähltes Angebot kopieren"),
                                  QStringLiteral("Kopierenknopf"));
  Splittenknopf = angebote->knopf(QStringLiteral("&splitten"), QStyle::SP_ArrowRight, QStringLiteral("Gewähltes Angebot aufsplitten."),
                                  QStringLiteral("Splittenknopf"));
  Suchenknopf = angebote->knopf(QStringLiteral("suchen"), QStyle::SP_FileDialogContentsView, QStringLiteral("Angebote suchen."),
                                QStringLiteral("Suchenknopf"));
  Gruppesuchenknopf = angebote->knopf(QStringLiteral("Gruppe && Ansprechp. suchen"), QStyle::SP_DirHomeIcon,
                                      QStringLiteral("suchen nach Gruppen der vorhandenen Führungen"), QStringLiteral("Gruppesuchenknopf"));
  TRibbonGruppe *guides = start->gruppe(QStringLiteral("Guides"));
  Guidezuordnungknopf = guides->knopf(QStringLiteral("Guidezuordnung"), QStyle::SP_DialogApplyButton,
                                      QStringLiteral("Eine nicht zugeordnete Führung einem Guide zuordnen."),
                                      QStringLiteral("Guidezuordnungknopf"));
  TRibbonGruppe *listen = start->gruppe(QStringLiteral("Listen"));
  Gruppenknopf = listen->knopf(QStringLiteral("Gruppen"), QStyle::SP_DirIcon, {}, QStringLiteral("Gruppenknopf"));
  ToolButton3 = listen->knopf(QStringLiteral("Angebote"), QStyle::SP_FileDialogListView, {}, QStringLiteral("ToolButton3"));

  TRibbonGruppe *zeitpunkt = start->gruppe(QStringLiteral("Zeitpunkt"));
  {
    QVBoxLayout *sp = zeitpunkt->spalte();
    auto *zeile = new QHBoxLayout;
    vonlabel = new QLabel(QStringLiteral("Tag:"));
    vonlabel->setObjectName(QStringLiteral("vonlabel"));
    vonlabel->setToolTip(QStringLiteral("zum aktuellen Tag springen"));
    // Clicking "Tag:" jumps to today. The date change is blocked and the load is called directly,
    // so the day is loaded exactly once.
    new TKlicklabel(vonlabel, [this] {
      {
        const QSignalBlocker b(Dateedit1);
        Dateedit1->setDate(Uhr::heute());
      }
      fuehrungenanzeigen(Uhr::heute());
    });
    minustagbutton = new QToolButton;
    minustagbutton->setObjectName(QStringLiteral("minustagbutton"));
    minustagbutton->setArrowType(Qt::LeftArrow);
    minustagbutton->setToolTip(QStringLiteral("vorherigerTag"));
    plustagbutton = new QToolButton;
    plustagbutton->setObjectName(QStringLiteral("plustagbutton"));
    plustagbutton->setArrowType(Qt::RightArrow);
    plustagbutton->setToolTip(QStringLiteral("nächster Tag"));
    Dateedit1 = new TDatumseingabe;
    Dateedit1->setObjectName(QStringLiteral("Dateedit1"));
    Dateedit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Dateedit1->setCalendarPopup(true);
    // A typed date counts once it is complete, not at every digit.
    Dateedit1->setKeyboardTracking(false);
    // The day field moves through the days under the wheel, like the buttons beside it.
    Rollradfolgen(Dateedit1);
    zeile->addWidget(vonlabel);
    zeile->addWidget(minustagbutton);
    zeile->addWidget(Dateedit1);
    zeile->addWidget(plustagbutton);
    sp->addLayout(zeile);
    Label4 = new QLabel;
    Label4->setObjectName(QStringLiteral("Label4"));
    sp->addWidget(Label4);
    Label5 = new QLabel;
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    sp->addWidget(Label5);
    Label7 = new QLabel;
    Label7->setObjectName(QStringLiteral("Label7"));
    sp->addWidget(Label7);
    InfoButton = new QToolButton;
    InfoButton->setObjectName(QStringLiteral("InfoButton"));
    InfoButton->setIcon(ribbonSymbol(QStyle::SP_MessageBoxInformation));
    InfoButton->setToolTip(QStringLiteral("Weitere Informationen sind für diesen Tag sind vorhanden."));
    // Hidden until fuehrungenanzeigen finds info entries for the day.
    InfoButton->setVisible(false);
    zeile->addWidget(InfoButton);
  }
  TRibbonGruppe *guidegruppe = start->gruppe(QStringLiteral("      Guide"));
  {
    QVBoxLayout *sp = guidegruppe->spalte();
    guideenabled = new QCheckBox(QStringLiteral("Guide:"));
    guideenabled->setObjectName(QStringLiteral("guideenabled"));
    Guidename = new QComboBox;
    Guidename->setObjectName(QStringLiteral("Guidename"));
    Guidename->setMinimumWidth(120);
    Guidename->setMaximumWidth(160);
    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::RichText);
    Label1->setWordWrap(true);
    Label1->setMaximumWidth(160);
    sp->addWidget(guideenabled);
    sp->addWidget(Guidename);
    sp->addWidget(Label1);
  }
  // --- Page "Filtern": what the day shows, offers and origins ---
  TRibbonSeite *filtern = ribbon()->seite(QStringLiteral("Filtern"));
  TRibbonGruppe *anzeige = filtern->gruppe(QStringLiteral("Anzeige"));
  {
    QVBoxLayout *sp = anzeige->spalte();
    auto neu = [&](QCheckBox *&box, const char *name, const QString &text, const QString &hinweis = {}) {
      box = new QCheckBox(text);
      box->setObjectName(QLatin1String(name));
      box->setToolTip(hinweis);
      sp->addWidget(box);
    };
    neu(CheckBox1, "CheckBox1", QStringLiteral("auch ausgeblendete Themen anzeigen"),
        QStringLiteral("Zeigt zusätzlich auch Themen an, die als ausgeblendet markiert sind."));
    neu(CheckBox5, "CheckBox5", QStringLiteral("auch Guide-Abwesenheiten anzeigen"),
        QStringLiteral("Zeigt zusätzlich auch die im Guidemodul angegbenen Abwesenheiten an."));
    neu(CheckBox2, "CheckBox2", QStringLiteral("Stornierte oder abgesagte Angebote anzeigen"));
    sp = anzeige->spalte();
    neu(CheckBox3, "CheckBox3", QStringLiteral("Webbuchungsanfragen (Gruppenwünsche) anzeigen"));
    // Ticked before any signal is connected, so no load happens here.
    CheckBox3->setChecked(true);
    neu(CheckBox4, "CheckBox4", QStringLiteral("nur nicht bestätigte Angebote anzeigen"));
  }
  TRibbonGruppe *kalender = ribbon()->seite(QStringLiteral("Kalender"))->gruppe(QStringLiteral("Kalenderansicht"));
  Toolbutton10 = kalender->knopf(QStringLiteral("Tag"), QStyle::SP_FileDialogInfoView, {}, QStringLiteral("Toolbutton10"));
  ToolButton5 = kalender->knopf(QStringLiteral("Woche"), QStyle::SP_FileDialogListView, {}, QStringLiteral("ToolButton5"));
  AdvGlowButton19 = kalender->knopf(QStringLiteral("Monat"), QStyle::SP_FileDialogDetailedView, {}, QStringLiteral("AdvGlowButton19"));

  Angebotegruppe = filtern->gruppe(QStringLiteral("Angebote"));
  Angebotechecklistbox = new QListWidget;
  Angebotechecklistbox->setObjectName(QStringLiteral("Angebotechecklistbox"));
  Angebotechecklistbox->setFixedSize(220, 74);
  Angebotegruppe->widgetHinzufuegen(Angebotechecklistbox);
  Herkunftgruppe = filtern->gruppe(QStringLiteral("Herkunft / Standorte / Zweigstellen"));
  Herkunftchecklistbox = new QListWidget;
  Herkunftchecklistbox->setObjectName(QStringLiteral("Herkunftchecklistbox"));
  Herkunftchecklistbox->setFixedSize(220, 74);
  Herkunftgruppe->widgetHinzufuegen(Herkunftchecklistbox);

  // --- Page "Drucken" ---
  TRibbonSeite *druckseite = druckenseite();
  TRibbonGruppe *tagesliste = druckseite->gruppe(QStringLiteral("Tagesliste"));
  AdvGlowButton21 = tagesliste->knopf(QStringLiteral("&Drucken"), QStyle::SP_ComputerIcon, {}, QStringLiteral("AdvGlowButton21"));
  AdvGlowButton22 = tagesliste->knopf(QStringLiteral("&Seitenansicht"), QStyle::SP_FileDialogContentsView, {},
                                      QStringLiteral("AdvGlowButton22"));
  // Read by Tageslistedrucken to choose between one day list and one list per guide.
  frjedenGuideeinzelneListedrucken1 = new QCheckBox(QStringLiteral("für jeden Guide einzelne Liste drucken"));
  frjedenGuideeinzelneListedrucken1->setObjectName(QStringLiteral("frjedenGuideeinzelneListedrucken1"));
  tagesliste->spalte()->addWidget(frjedenGuideeinzelneListedrucken1);

  // --- Page "Ansicht" ---
  TRibbonSeite *ansicht = ansichtseite(true);
  // The customise button may not exist, hence the null check.
  if (Anpassenknopf)
    Anpassenknopf->setVisible(false);
  TRibbonGruppe *planer = ansicht->gruppe(QStringLiteral("Planer"));
  {
    QVBoxLayout *sp = planer->spalte();
    Angeboteanzeigen = new QCheckBox(QStringLiteral("Angebote anstatt Themen in der Überschriftenzeile anzeigen"));
    Angeboteanzeigen->setObjectName(QStringLiteral("Angeboteanzeigen"));
    ThemenohneBuchungenausblenden1 = new QCheckBox(QStringLiteral("Themen ohne Buchungen ausblenden"));
    ThemenohneBuchungenausblenden1->setObjectName(QStringLiteral("ThemenohneBuchungenausblenden1"));
    Passendzoomen1 = new QCheckBox(QStringLiteral("passend zoomen"));
    Passendzoomen1->setObjectName(QStringLiteral("Passendzoomen1"));
    sp->addWidget(Angeboteanzeigen);
    sp->addWidget(ThemenohneBuchungenausblenden1);
    sp->addWidget(Passendzoomen1);
  }

  // --- The planner ---
  Plan = new TPlaner;
  Plan->setObjectName(QStringLiteral("Plan"));
  Plan->setZeilenhoehe(22);
  Plan->setSeitenleistenbreite(75);
  Plan->setSpaltenbreite(70);
  Plan->setKopfhoehe(82);
  Plan->Tastenschlucken = true;
  Plan->Hinweispause = 1500;
  Plan->Druckauftrag = QStringLiteral("Planungsdruck");
  ComboBox1 = new QComboBox;
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // Index 0 is topic mode and index 1 is offer mode. Many methods test currentIndex() == 1 to tell
  // which kind of counter Themenzaehlerliste holds.
  ComboBox1->addItems({QStringLiteral("Themen"), QStringLiteral("Angebote")});
  Plan->setEckwidget(ComboBox1);
  zentrallayout()->addWidget(Plan);

  // --- Menus ---
  neueBuchungmenu = new QMenu(this);
  neueBuchungmenu->setObjectName(QStringLiteral("neueBuchungmenu"));
  connect(neueBuchungmenu->addAction(QStringLiteral("neue Buchung")), &QAction::triggered, this, &TPlanung::hinzufuegen);
  vorhandeneBuchungmenu = new QMenu(this);
  vorhandeneBuchungmenu->setObjectName(QStringLiteral("vorhandeneBuchungmenu"));
  Oeffnenaktion = vorhandeneBuchungmenu->addAction(QStringLiteral("&öffnen"));
  Kopierenaktion = vorhandeneBuchungmenu->addAction(QStringLiteral("&kopieren"));
  Loeschenaktion = vorhandeneBuchungmenu->addAction(QStringLiteral("&löschen"));
  Verschiebenaktion = vorhandeneBuchungmenu->addAction(QStringLiteral("&verschieben"));
  Splittenaktion = vorhandeneBuchungmenu->addAction(QStringLiteral("&splitten"));
  Zusammenfuehrenaktion = vorhandeneBuchungmenu->addAction(QStringLiteral("kopieren && zusammenführen"));
  // Opens whatever tour is selected at the moment the action fires.
  connect(Oeffnenaktion, &QAction::triggered, this, [this] { oeffnen(Planauswahlzaehler); });
  connect(Kopierenaktion, &QAction::triggered, this, &TPlanung::Planfuehrungkopieren);
  connect(Loeschenaktion, &QAction::triggered, this, &TPlanung::Planfuehrungloeschen);
  connect(Verschiebenaktion, &QAction::triggered, this, &TPlanung::umbuchen);
  connect(Splittenaktion, &QAction::triggered, this, &TPlanung::splitten);
  connect(Zusammenfuehrenaktion, &QAction::triggered, this, &TPlanung::kopierenundzusammenfuehren);
  AngebotePopUp = new QMenu(this);
  AngebotePopUp->setObjectName(QStringLiteral("AngebotePopUp"));
  Angebotslisteaktion = AngebotePopUp->addAction(QStringLiteral("Angebotsliste dies Themas"));
  Tagesuebersichtaktion = AngebotePopUp->addAction(QStringLiteral("Tagesübersicht"));
  Freiertagaktion = AngebotePopUp->addAction(QStringLiteral("zum nächsten freien Termin springen"));
  // In offer mode the list opens for the column's offer with topic -1, and in topic mode the other
  // way round. Positionsmenueanzeigen sets Positionsmenuespalte just before this menu pops up.
  connect(Angebotslisteaktion, &QAction::triggered, this, [this] {
    const bool angebote = ComboBox1->currentIndex() == 1;
    Angebotslisteoeffnen(angebote ? -1 : themaDerSpalte(Positionsmenuespalte), angebote ? angebotDerSpalte(Positionsmenuespalte) : -1);
  });
  connect(Tagesuebersichtaktion, &QAction::triggered, this, [this] { Tagesuebersichtoeffnen(Positionsmenuespalte); });
  connect(Freiertagaktion, &QAction::triggered, this, [this] { naechsterfreierTermin(Positionsmenuespalte); });

  // --- Wiring ---
  connect(Hinzufuegenknopf, &QToolButton::clicked, this, &TPlanung::hinzufuegen);
  connect(Bearbeitenknopf, &QToolButton::clicked, this, &TPlanung::bearbeiten);
  connect(Loeschenknopf, &QToolButton::clicked, this, &TPlanung::Planfuehrungloeschen);
  connect(Kopierenknopf, &QToolButton::clicked, this, &TPlanung::Planfuehrungkopieren);
  connect(Splittenknopf, &QToolButton::clicked, this, &TPlanung::splitten);
  connect(Suchenknopf, &QToolButton::clicked, this, &TPlanung::suchen);
  connect(Gruppesuchenknopf, &QToolButton::clicked, this, &TPlanung::Gruppesuchen);
  connect(Guidezuordnungknopf, &QToolButton::clicked, this, &TPlanung::Guidezuordnen);
  connect(Gruppenknopf, &QToolButton::clicked, this, &TPlanung::Gruppenlisteoeffnen);
  connect(ToolButton3, &QToolButton::clicked, this, [this] { Angebotslisteoeffnen(-1, -1); });
  // The arrow buttons only change the date; the dateChanged connection below does the loading.
  connect(minustagbutton, &QToolButton::clicked, this, [this] {
    Dateedit1->setDate(Dateedit1->date().addDays(-1));
  });
  connect(plustagbutton, &QToolButton::clicked, this, [this] {
    Dateedit1->setDate(Dateedit1->date().addDays(1));
  });
  // Every date change reloads the day, except while m_laedt is set or the signal is blocked.
  connect(Dateedit1, &QDateEdit::dateChanged, this, [this] { neuLaden(); });
  connect(InfoButton, &QToolButton::clicked, this, [this] {
    if (anschluesse().Infos)
      anschluesse().Infos(this, tag(), tag().addDays(1));
  });
  // The combo and the guide's info label follow the checkbox. Guidewahl refreshes the info before
  // the day is filtered again.
  connect(guideenabled, &QCheckBox::toggled, this, [this](bool an) {
    Guidename->setEnabled(an);
    Label1->setVisible(an);
    Guidewahl();
    neuLaden();
  });
  connect(Guidename, &QComboBox::activated, this, [this](int i) {
    // Choosing the separator jumps back to the first entry. With a placeholder guide that entry is
    // the placeholder; without one it is the separator again, which means "-1", so no guide filter
    // is applied.
    if (guidezaehlerlist.value(i) == QLatin1String("-1")) {
      const QSignalBlocker b(Guidename);
      Guidename->setCurrentIndex(0);
    }
    Guidewahl();
    neuLaden();
  });
  // These options change which columns exist, so the columns are rebuilt before the reload. The
  // next three only filter tours, so a reload is enough.
  for (QCheckBox *box : {CheckBox1, CheckBox5, ThemenohneBuchungenausblenden1})
    connect(box, &QCheckBox::toggled, this, &TPlanung::neuAufbauen);
  for (QCheckBox *box : {CheckBox2, CheckBox3, CheckBox4})
    connect(box, &QCheckBox::toggled, this, &TPlanung::neuLaden);
  connect(Angebotechecklistbox, &QListWidget::itemChanged, this, &TPlanung::neuAufbauen);
  connect(Herkunftchecklistbox, &QListWidget::itemChanged, this, &TPlanung::neuAufbauen);
  // Combo and checkbox mirror each other. Each blocks the other's signal, so a change rebuilds
  // once and does not loop.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
    const QSignalBlocker b(Angeboteanzeigen);
    Angeboteanzeigen->setChecked(i == 1);
    neuAufbauen();
  });
  connect(Angeboteanzeigen, &QCheckBox::toggled, this, [this](bool an) {
    const QSignalBlocker b(ComboBox1);
    ComboBox1->setCurrentIndex(an ? 1 : 0);
    neuAufbauen();
  });
  connect(Passendzoomen1, &QCheckBox::toggled, this, [this](bool an) {
    // Leaving fit-to-width resets the column width to 60, not the 70 set in aufbauen.
    Plan->setPassend(an);
    if (!an)
      Plan->setSpaltenbreite(60);
  });
  connect(Toolbutton10, &QToolButton::clicked, this, [this] { Kalenderanzeigen(true, false, false, tag()); });
  connect(ToolButton5, &QToolButton::clicked, this, [this] { Kalenderanzeigen(false, true, false, tag()); });
  connect(AdvGlowButton19, &QToolButton::clicked, this, [this] {
    // The month view opens at the last tour opened or created, if there is one, and otherwise at
    // the shown day.
    Kalenderanzeigen(false, false, true, m_letzterTermin.isValid() ? m_letzterTermin.date() : tag());
  });
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { drucken(false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { drucken(true); });
  connect(AdvGlowButton21, &QToolButton::clicked, this, [this] { Tageslistedrucken(false); });
  connect(AdvGlowButton22, &QToolButton::clicked, this, [this] { Tageslistedrucken(true); });
  Ansichtsknoepfeverbinden(this, &m_sortierung, kPlanungsansicht, [this] { neuAufbauen(); });
  connect(Aktualisierenknopf, &QToolButton::clicked, this, &TPlanung::neuLaden);

  connect(Plan, &TPlaner::auswahlGeaendert, this, &TPlanung::auswahlAktualisieren);
  connect(Plan, &TPlaner::zelleGeklickt, this, [this] {
    Planauswahlzaehler = -1;
    knoepfeAktualisieren();
  });
  // Only topic or offer columns accept a new tour, and only with the write right. The planner
  // reports rows counted from its first shown hour, so ersteZeile is added to get the absolute
  // cell number that Planerzellen converts to a time. Example: rows 2 to 4 with ersteZeile 16
  // become cells 18 to 20.
  connect(Plan, &TPlaner::zellenDoppelklick, this, [this](int spalte, int beginn, int ende) {
    if (spalte < 0 || spalte >= Themenzaehlerliste.size() || !Konfig.benutzerfuehrungenschreiben)
      return;
    const int erste = Planerzellen::ersteZeile(Konfig.fuehrungsbeginn);
    Planfuehrunganlegen(beginn + erste, ende + erste);
  });
  // Double-clicking an absence does nothing; any other key is a tour counter to open.
  connect(Plan, &TPlaner::eintragDoppelklick, this, [this](const QString &schluessel) {
    if (!istAbwesenheit(schluessel))
      oeffnen(schluessel.toInt());
  });
  connect(Plan, &TPlaner::kontextmenue, this, &TPlanung::kontextmenue);
  connect(Plan, &TPlaner::kopfGeklickt, this, &TPlanung::Positionsmenueanzeigen);
  connect(Plan, &TPlaner::kopfDoppelklick, this, &TPlanung::Tagesuebersichtoeffnen);
  connect(Plan, &TPlaner::eintragVerschoben, this, &TPlanung::verschoben);
  connect(Plan, &TPlaner::eintragGroesseGeaendert, this, &TPlanung::groesseGeaendert);
  // Absences are never moved here, and the target must be a topic or offer column. Only after that
  // does the write right decide.
  Plan->Verschiebenpruefen = [this](const TPlanereintrag &e, const TPlanerlage &neu) {
    if (istAbwesenheit(e.schluessel))
      return false;
    // Tours belong in topic or offer columns, not in the column of absences.
    if (neu.spalte >= Themenzaehlerliste.size())
      return false;
    return verschiebenPruefen(e.schluessel);
  };
  Plan->Groessepruefen = [this](const TPlanereintrag &e, const TPlanerlage &) {
    return !istAbwesenheit(e.schluessel) && verschiebenPruefen(e.schluessel);
  };
  Plan->Kopfhinweis = [this](int spalte) { return Kopfhinweis(spalte); };
  Plan->Eintraghinweis = [this](const TPlanereintrag &e) { return Eintraghinweis(e.schluessel); };
  // Only topic columns whose colour is above 0 get a gradient, running from that colour, converted
  // by Farben::ausWindows, down to white. Offer mode draws the default header.
  Plan->Kopfzeichnen = [this](QPainter &p, int spalte, const QRect &r) {
    if (ComboBox1->currentIndex() == 1)
      return;
    const int farbe = m_themenfarben.value(themaDerSpalte(spalte));
    if (farbe <= 0)
      return;
    QLinearGradient verlauf(0, r.top() - 1, 0, r.bottom());
    verlauf.setColorAt(0, Farben::ausWindows(farbe));
    verlauf.setColorAt(1, Qt::white);
    p.fillRect(r.adjusted(1, -1, 1, 0), verlauf);
  };
}

// The key is ignored; only the write right decides.
bool TPlanung::verschiebenPruefen(const QString &) { return Schreibrechtpruefen(); }

// --- Small look-ups --------------------------------------------------------------------------

QDate TPlanung::tag() const { return Dateedit1->date(); }

// Number of grid rows between the configured start and end of the tour day.
int TPlanung::zellenzahl() const { return Planerzellen::zeilenanzahl(Konfig.fuehrungsbeginn, Konfig.fuehrungsende); }

// Gives the topic counter of a column, or -1 in offer mode or when the column is out of range,
// which includes the absence column.
int TPlanung::themaDerSpalte(int spalte) const {
  if (ComboBox1->currentIndex() == 1 || spalte < 0 || spalte >= Themenzaehlerliste.size())
    return -1;
  return Themenzaehlerliste[spalte].toInt();
}

// Mirror of themaDerSpalte: gives the offer counter only in offer mode, and -1 otherwise.
int TPlanung::angebotDerSpalte(int spalte) const {
  if (ComboBox1->currentIndex() != 1 || spalte < 0 || spalte >= Themenzaehlerliste.size())
    return -1;
  return Themenzaehlerliste[spalte].toInt();
}

QStringList TPlanung::angekreuzteAngebote() const {
  // Empty when the offer helper was never created, which happens when no database was open at
  // construction.
  return Angebotechecklisthelper ? angekreuzt(Angebotechecklistbox, Angebotechecklisthelper->Zaehlerstrlist) : QStringList();
}

// --- Guide choice ------------------------------------------------------------------------------

void TPlanung::Guidenamefuellen() {
  // Fills the combo and guidezaehlerlist index by index, so position i of the list is the counter
  // for combo item i. The order is: the placeholder guide, if configured and found; then the
  // separator ("-1"); then every named guide sorted by name.
  const QSignalBlocker b(Guidename);
  Guidename->clear();
  guidezaehlerlist.clear();
  const int p = platzhalter();
  if (!Konfig.nichtgebuchterGuide.trimmed().isEmpty() && p > 0) {
    const QList<TDatensatz> z = verbindung().zeilen(QStringLiteral("SELECT zaehler, name, vorname FROM guides WHERE zaehler = ?"), {p});
    if (!z.isEmpty()) {
      const QString vorname = z.first().alsText(QStringLiteral("vorname"));
      Guidename->addItem(z.first().alsText(QStringLiteral("name")) + (vorname.isEmpty() ? QString() : QStringLiteral(", ") + vorname));
      guidezaehlerlist << QString::number(p);
    }
  }
  Guidename->addItem(kTrenner);
  guidezaehlerlist << QStringLiteral("-1");
  for (const TDatensatz &g : verbindung().zeilen(
           QStringLiteral("SELECT zaehler, name, vorname FROM guides WHERE name IS NOT NULL AND name <> '' ORDER BY name"))) {
    const int z = g.alsInt(QStringLiteral("zaehler"));
    // The placeholder guide is already listed first and is not listed a second time.
    if (z == p && p > 0)
      continue;
    const QString vorname = g.alsText(QStringLiteral("vorname"));
    Guidename->addItem(g.alsText(QStringLiteral("name")) + (vorname.isEmpty() ? QString() : QStringLiteral(", ") + vorname));
    guidezaehlerlist << QString::number(z);
  }
}

void TPlanung::Guidewahl() {
  // An index outside the list gives an empty string, whose toInt() is 0. So both "no entry" and
  // the separator clear the label.
  const int guide = guidezaehlerlist.value(Guidename->currentIndex()).toInt();
  if (!guideenabled->isChecked() || guide <= 0) {
    Label1->clear();
    return;
  }
  const QList<TDatensatz> z = verbindung().zeilen(
      QStringLiteral("SELECT strasse, plz, ort, telefon, handy FROM guides WHERE zaehler = ?"), {guide});
  if (z.isEmpty()) {
    Label1->clear();
    return;
  }
  const TDatensatz &g = z.first();
  // Each value is HTML-escaped because Label1 is shown as rich text.
  auto e = [&](const char *spalte) { return g.alsText(QLatin1String(spalte)).toHtmlEscaped(); };
  QString text = e("strasse") + QStringLiteral("<br>") + e("plz") + QStringLiteral(" ") + e("ort") + QStringLiteral("<br>");
  if (!g.alsText(QStringLiteral("telefon")).isEmpty())
    text += e("telefon");
  if (!g.alsText(QStringLiteral("handy")).isEmpty())
    text += (g.alsText(QStringLiteral("telefon")).isEmpty() ? QString() : QStringLiteral(", ")) + e("handy");
  text += QStringLiteral("<br>");
  for (const TDatensatz &s : verbindung().zeilen(
           QStringLiteral("SELECT s.sprache FROM guidehostsprachen g JOIN sprachen s ON s.zaehler = g.sprache WHERE g.guide = ? "
                          "ORDER BY g.zaehler"),
           {guide})) {
    const int n = Flaggenindexermitteln(s.alsText(QStringLiteral("sprache")));
    // Languages without a known flag (index below 0) are left out.
    if (n >= 0)
      text += Flaggenbildhtml(n);
  }
  Label1->setText(text);
}

// --- Positions ---------------------------------------------------------------------------------

void TPlanung::neuAufbauen() {
  // Rebuilds the columns and then the day; does nothing while m_laedt is set.
  if (m_laedt)
    return;
  Themenpositionenfuellen();
  neuLaden();
}

void TPlanung::neuLaden() {
  // Reloads the shown day without touching the columns.
  if (m_laedt)
    return;
  fuehrungenanzeigen(tag());
}

void TPlanung::Themenpositionenfuellen() {
  TVerbindung &v = verbindung();
  // Painting is suspended and the updates bracketed, so the grid redraws once. Entries are cleared
  // as well, because their column numbers are about to change.
  Plan->setUpdatesEnabled(false);
  Plan->aktualisierungBeginnen();
  Themenzaehlerliste.clear();
  Plan->eintraegeLeeren();
  QStringList titel;
  const QStringList angebote = angekreuzteAngebote();
  m_themenfarben.clear();
  m_themenerlaeuterungen.clear();
  m_themenplanungstitel.clear();
  const QList<TDatensatz> themen = v.zeilen(
      QStringLiteral("SELECT zaehler, thema, fuehrungsplanungstitel, ausgeblendet, angebot, farbe, erlaeuterungen FROM themen ORDER BY thema"));
  // All topics go into the colour, explanation and title caches, visible or not. The header
  // painter, hints and the column menu read these caches.
  for (const TDatensatz &t : themen) {
    const int z = t.alsInt(QStringLiteral("zaehler"));
    m_themenfarben.insert(z, t.alsInt(QStringLiteral("farbe")));
    m_themenerlaeuterungen.insert(z, t.alsText(QStringLiteral("erlaeuterungen")));
    const QString pt = t.alsText(QStringLiteral("fuehrungsplanungstitel"));
    m_themenplanungstitel.insert(z, pt.isEmpty() ? t.alsText(QStringLiteral("thema")) : pt);
  }
  if (ComboBox1->currentIndex() == 1) {
    for (const TDatensatz &a : v.zeilen(QStringLiteral("SELECT zaehler, name FROM angebote ORDER BY zaehler"))) {
      const QString z = a.alsText(QStringLiteral("zaehler"));
      // Only ticked offers become columns, in counter order. With nothing ticked, offer mode shows
      // no offer column.
      if (!angebote.contains(z))
        continue;
      titel << a.alsText(QStringLiteral("name"));
      Themenzaehlerliste << z;
    }
  } else {
    // Topics with a tour that day, when only those are shown (cancelled ones count too).
    QSet<int> gebucht;
    if (ThemenohneBuchungenausblenden1->isChecked()) {
      QSqlQuery q = v.neueAbfrage();
      // Collects the topics that have a tour on the shown day. If the statement fails the set
      // stays empty, so every topic is hidden while this option is ticked.
      const TBedingung amTag = TFuehrungszeitraum(tag(), tag()).bedingung(QStringLiteral("von"));
      if (v.ausfuehren(q, QStringLiteral("SELECT DISTINCT themennr FROM fuehrungen") + amTag.where(), amTag.werte()))
        while (q.next())
          gebucht.insert(q.value(0).toInt());
    }
    // Origins of the topics: a topic passes with a ticked origin, without any, or when none is ticked.
    const QStringList herkuenfte =
        Herkunftchecklisthelper ? angekreuzt(Herkunftchecklistbox, Herkunftchecklisthelper->Zaehlerstrlist) : QStringList();
    for (const TDatensatz &t : themen) {
      const int z = t.alsInt(QStringLiteral("zaehler"));
      if (!CheckBox1->isChecked() && t.alsBool(QStringLiteral("ausgeblendet")))
        continue;
      if (ThemenohneBuchungenausblenden1->isChecked() && !gebucht.contains(z))
        continue;
      if (!Herkunftzuordnungpruefen(z, QStringLiteral("Thema"), herkuenfte))
        continue;
      if (!Nummerinlisteenthalten(t.alsInt(QStringLiteral("angebot")), angebote))
        continue;
      titel << m_themenplanungstitel.value(z);
      Themenzaehlerliste << QString::number(z);
    }
  }
  // Appended after the topic or offer titles. The absence column's index therefore equals
  // Themenzaehlerliste.size(), which the move check and the context menu rely on.
  if (CheckBox5->isChecked())
    titel << kAbwesenheiten;
  // One empty position remains when nothing is shown.
  if (titel.isEmpty())
    titel << QString();
  Plan->setSpalten(titel);
  if (Passendzoomen1->isChecked())
    Plan->setPassend(true);
  Plan->aktualisierungBeenden();
  Plan->setUpdatesEnabled(true);
}

// --- Loading a day -----------------------------------------------------------------------------

void TPlanung::fuehrungenanzeigen(const QDate &t) {
  TDatenbank *d = Datenbank();
  // Returns without change when there is no database or the date is invalid.
  if (!d || !t.isValid())
    return;
  TSanduhr sanduhr;
  // A one-day filter sorted by start time and group name. The guide filter is set only for a real
  // guide (counter above 0), so the separator or an unticked box filters nothing.
  TFuehrungsfilter f;
  f.beginn = t;
  f.ende = t;
  f.aktuellesortierung = QStringLiteral("fuehrungen.von, gruppen.name");
  f.sortasc = true;
  if (guideenabled->isChecked()) {
    const int guide = guidezaehlerlist.value(Guidename->currentIndex()).toInt();
    if (guide > 0) {
      f.Guidefilter = true;
      f.guidezaehler = guide;
    }
  }
  f.nichtbestaetigt = CheckBox4->isChecked();
  f.stornosanzeigen = CheckBox2->isChecked();
  f.auchausgeblendeteanzeigen = CheckBox1->isChecked();
  if (Herkunftchecklisthelper)
    f.herkunftsql = Herkunftchecklisthelper->getsqlstring();
  if (Angebotechecklisthelper)
    f.angebotesql = Angebotechecklisthelper->getsqlstring();
  // Runs the shared tour query, whose rows Planaufbauen then reads.
  d->Fuehrungenanzeigen(f);
  Label4->setText(Wochentagname(t) + QStringLiteral(", Kw.: ") + QString::number(Kalenderwocheermitteln(t)));
  Planaufbauen(t);
  // Counts info entries from midnight of the day to midnight of the next, both ends included.
  const QVariant infos = d->Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM infos WHERE eintragsdatum >= ? AND eintragsdatum <= ?"),
                                                  {Wandzeit(t, QTime(0, 0)), Wandzeit(t.addDays(1), QTime(0, 0))});
  InfoButton->setVisible(infos.toInt() > 0);
  // The info button can be visible yet disabled when no info hook is set.
  InfoButton->setEnabled(static_cast<bool>(anschluesse().Infos));
}

void TPlanung::Planaufbauen(const QDate &t) {
  TDatenbank *d = Datenbank();
  TVerbindung &v = d->Connection;
  // The selected key is kept so that the same entry can be selected again after the rebuild.
  const QString gewaehlt = Plan->gewaehlterEintrag();
  Plan->aktualisierungBeginnen();
  Plan->setStunden(Konfig.fuehrungsbeginn, Konfig.fuehrungsende);
  Plan->setTag(t);
  Plan->eintraegeLeeren();
  Anzahlfuehrungen = Anzahlnichtzugeordnet = Anzahlnichtbestaetigt = Teilnehmersumme = 0;
  m_touren->clear();

  TGemeinsameAbfrage &q = d->SQLFuehrungen;
  // Fetches every row, so rowCount covers the whole result before the loops.
  q.allesHolen();
  const int n = q.rowCount();
  QList<int> schluessel;
  QList<int> ansprechpartner;
  const int fZaehler = q.feldindex(QStringLiteral("zaehler"));
  // First pass: one Tour per row that starts on the day, collected in row order, plus the contact
  // counters for the batched look-up below.
  for (int i = 0; i < n; ++i) {
    const QDateTime von = q.wert(i, QStringLiteral("von")).toDateTime();
    if (von.date() != t)
      continue;
    Tour tour;
    TPlanfuehrung &f = tour.f;
    auto text = [&](const char *feld) { return q.wert(i, QLatin1String(feld)).toString(); };
    auto zahl = [&](const char *feld) { return q.wert(i, QLatin1String(feld)).toInt(); };
    auto ja = [&](const char *feld) { return q.wert(i, QLatin1String(feld)).toInt() != 0; };
    f.zaehler = q.wert(i, fZaehler).toInt();
    f.von = von;
    f.bis = q.wert(i, QStringLiteral("bis")).toDateTime();
    for (const char *spalte : {"von", "bis", "ankunft"})
      tour.zeiten.setzen(QLatin1String(spalte), q.wert(i, QLatin1String(spalte)));
    tour.stand = q.wert(i, Zeilenstandfeld(TStandtabelle::Fuehrungen));
    f.themennr = zahl("themennr");
    f.guidenr = zahl("guidenr");
    f.guidegefunden = !q.wert(i, QStringLiteral("guideszaehler")).isNull();
    f.guidefarbe = zahl("farbe");
    f.gruppenname = Gruppennamebilden(ja("institution"), text("organisation"), text("name"), text("vorname"));
    // No group name is shown when the tour has no group number or the group row did not join.
    if (zahl("gruppennr") <= 0 || q.wert(i, QStringLiteral("gruppenzaehler")).isNull())
      f.gruppenname.clear();
    f.gruppenbeschreibung = text("gruppenbeschreibung");
    f.subthema = text("subthematitel");
    f.kategorie = text("kategorie");
    f.altersstruktur = text("Altersstrukturname");
    f.sprache = text("sprache");
    f.guides = text("gebuchteguidesspalte");
    f.teilnehmerzahl = q.wert(i, QStringLiteral("teilnehmerzahl"));
    f.reserviertbis = q.wert(i, QStringLiteral("reserviertbis")).toDate();
    f.bestaetigt = ja("bestaetigt");
    f.storno = ja("storno");
    f.absage = ja("absage");
    f.nichterschienen = ja("nichterschienen");
    f.raumbelegungszaehler = zahl("raumbelegungszaehler");
    f.gesplittetvon = zahl("gesplittetvon");
    tour.angebot = zahl("angebot");
    tour.guidename = text("guidename");
    const int ap = zahl("ansprechpartnernr");
    if (ap > 0)
      ansprechpartner << ap;
    m_touren->append(tour);
    schluessel << f.zaehler;
  }
  // Contact persons and web requests of all tours of the day at once.
  QHash<int, QString> kontakte;
  if (!ansprechpartner.isEmpty()) {
    QStringList fragen;
    QVariantList werte;
    for (int a : std::as_const(ansprechpartner)) {
      fragen << QStringLiteral("?");
      werte << a;
    }
    // One "?" per contact, for example three contacts give "IN (?,?,?)". A contact shared by
    // several tours is simply listed more than once.
    for (const TDatensatz &g : v.zeilen(QStringLiteral("SELECT zaehler, vorname, name FROM gruppen WHERE zaehler IN (") +
                                            fragen.join(QLatin1Char(',')) + QStringLiteral(")"),
                                        werte))
      kontakte.insert(g.alsInt(QStringLiteral("zaehler")),
                      g.alsText(QStringLiteral("vorname")) + QStringLiteral(" ") + g.alsText(QStringLiteral("name")));
  }
  const QSet<int> web = Webanfragenfuehrungen(v, schluessel);
  int k = 0;
  // Second pass: the date test has to match the first pass exactly, so that k stays on the Tour
  // built from the same row.
  for (int i = 0; i < n; ++i) {
    if (q.wert(i, QStringLiteral("von")).toDateTime().date() != t)
      continue;
    Tour &tour = (*m_touren)[k++];
    tour.f.ansprechpartner = kontakte.value(q.wert(i, QStringLiteral("ansprechpartnernr")).toInt());
    tour.f.webanfragen = web.contains(tour.f.zaehler);
    Fuehrungeintragen(tour);
    ++Anzahlfuehrungen;
  }
  Zaehleranzeigen();
  Kapazitaetpruefen();
  if (CheckBox5->isChecked())
    Abwesenheiteneintragen(t);
  // The old selection is restored only if that entry still exists on the day.
  if (!gewaehlt.isEmpty() && Plan->eintrag(gewaehlt))
    Plan->eintragWaehlen(gewaehlt);
  Plan->aktualisierungBeenden();
  auswahlAktualisieren();
  Statusaktualisieren();
}

void TPlanung::Fuehrungeintragen(const Tour &t) {
  // Places one tour: its column is the index of its topic (or offer, in offer mode) in
  // Themenzaehlerliste, and it gets -1 when that column is not shown. Its rows come from
  // Planerzellen::fuehrungsbereich. The day's counters are updated at the end.
  const TPlanfuehrung &f = t.f;
  const int p = platzhalter();
  TPlanereintrag e;
  e.schluessel = QString::number(f.zaehler);
  const QString position = QString::number(ComboBox1->currentIndex() == 1 ? t.angebot : f.themennr);
  e.lage.spalte = int(Themenzaehlerliste.indexOf(position));
  const Planerzellen::Bereich b = Planerzellen::fuehrungsbereich(f.von, f.bis, Konfig.fuehrungsbeginn, Konfig.fuehrungsende);
  e.lage.beginn = b.beginn;
  e.lage.ende = b.ende;
  e.zeittext = zeittext(f.von, f.bis);
  e.text = Fuehrungstextbilden(f);
  e.verschiebbar = Konfig.benutzerfuehrungenschreiben;
  e.groesseaenderbar = Konfig.benutzerfuehrungenschreiben;
  e.kopffarbe = palette().color(QPalette::ToolTipBase);
  const TPlanbilder bilder = Fuehrungsbilderermitteln(f, p);
  e.bilder = bilder.bilder;
  e.abgerundet = bilder.abgerundet;
  // Marks parts of a split tour.
  if (f.gesplittetvon > 0)
    e.anhang = QStringLiteral("1");
  const TPlanfarben farben = Fuehrungsfarbenermitteln(f, m_themenfarben.value(f.themennr), p, Konfig.KalenderThemenfarben,
                                                      Konfig.FuehrungsPlanungFarbverlauf);
  e.farbe = farben.farbe;
  e.farbeBis = farben.farbeBis;
  e.spurfarbe = farben.spur;
  // Hatched colours use a horizontal pattern, all others a solid fill.
  e.muster = farben.schraffiert ? Qt::HorPattern : Qt::SolidPattern;
  Plan->eintragHinzufuegen(e);
  if (Fuehrungnichtzugeordnet(f, p))
    ++Anzahlnichtzugeordnet;
  if (!f.bestaetigt)
    ++Anzahlnichtbestaetigt;
  // A missing or non-numeric participant count adds 0.
  Teilnehmersumme += f.teilnehmerzahl.toInt();
}

void TPlanung::Abwesenheiteneintragen(const QDate &t) {
  // One entry per unavailable guide, stacked in the last column one row each, in name order.
  // Retired guides and the placeholder are skipped. A guide counts as available only if not
  // flagged absent, booked for that weekday, and passing both presence checks for the whole day.
  TVerbindung &v = verbindung();
  anzahlabwesenderGuides = 0;
  static const char *const wochentage[] = {"mo", "di", "mi", "do", "fr", "sa", "so"};
  // dayOfWeek gives 1 for Monday, so a Wednesday picks the column "mi".
  const QString tagspalte = QLatin1String(wochentage[t.dayOfWeek() - 1]);
  const QDateTime anfang = Wandzeit(t, QTime(0, 0));
  const QDateTime ende = Wandzeit(t, QTime(23, 59, 59));
  const int p = platzhalter();
  // Relies on the absence column being the last one; this runs only when that column was added.
  const int spalte = Plan->spaltenanzahl() - 1;
  for (const TDatensatz &g : v.zeilen(QStringLiteral("SELECT * FROM guides ORDER BY name"))) {
    const int z = g.alsInt(QStringLiteral("zaehler"));
    const bool verfuegbar = !g.alsBool(QStringLiteral("nichtanwesend")) && g.alsBool(tagspalte) &&
                            Guideanwesenheitpruefen(v, z, anfang, ende) && Guideabwesenheitenpruefen(v, z, anfang, ende);
    if (verfuegbar || g.alsBool(QStringLiteral("ausgeschieden")) || (z == p && p > 0))
      continue;
    TPlanereintrag e;
    e.schluessel = QStringLiteral("Guide:") + QString::number(z);
    // The n-th absent guide takes rows n to n+1: the first takes 0–1, the second 1–2.
    e.lage = {spalte, anzahlabwesenderGuides, anzahlabwesenderGuides + 1};
    e.text = Namevornamebilden(g.alsText(QStringLiteral("name")), g.alsText(QStringLiteral("vorname")), true).toHtmlEscaped() +
             QStringLiteral("\r");
    e.kopfzeile = false;
    e.auswaehlbar = false;
    // Absence entries may be moved and resized by the technical write right, not by the tour
    // right.
    e.verschiebbar = Konfig.benutzertechnikschreiben;
    e.groesseaenderbar = Konfig.benutzertechnikschreiben;
    const TPlanfarben farben = Abwesenheitsfarbenermitteln(g.alsInt(QStringLiteral("farbe")), Konfig.FuehrungsPlanungFarbverlauf);
    e.farbe = farben.farbe;
    e.farbeBis = farben.farbeBis;
    e.spurfarbe = farben.spur;
    Plan->eintragHinzufuegen(e);
    ++anzahlabwesenderGuides;
  }
}

void TPlanung::Zaehleranzeigen() {
  // The labels are visible only for counts above 0. The unconfirmed label turns green once the
  // count is 0.
  Label5->setVisible(Anzahlnichtzugeordnet > 0);
  Label5->setText(Nichtzugeordnettext(Anzahlnichtzugeordnet));
  Label7->setVisible(Anzahlnichtbestaetigt > 0);
  Label7->setText(Nichtbestaetigttext(Anzahlnichtbestaetigt));
  Label7->setStyleSheet(Anzahlnichtbestaetigt > 0 ? QStringLiteral("color: #FF0000; font-weight: bold;")
                                                  : QStringLiteral("color: #008000;"));
  Teilnehmerpanel->setText(QStringLiteral("Teiln.:") + QString::number(Teilnehmersumme));
}

void TPlanung::Kapazitaetpruefen() {
  // Capacity applies only to ticked origins. The per-minute limits are summed over them, while the
  // window length comes from the last origin in counter order, so it is fixed for a given
  // selection.
  Plan->zellfarbenLeeren();
  if (!Herkunftchecklisthelper)
    return;
  int summe = 0;
  int minuten = 0;
  const QStringList herkuenfte = Herkunftchecklisthelper->GetWerteZaehlerchecked();
  if (herkuenfte.isEmpty())
    return;
  QVariantList werte;
  QStringList fragen;
  for (const QString &h : herkuenfte) {
    werte << h.toInt();
    fragen << QStringLiteral("?");
  }
  for (const TDatensatz &h :
       verbindung().zeilen(QStringLiteral("SELECT maxteilnpromin, minutenfuermaxteiln FROM herkunft WHERE zaehler IN (") +
                               fragen.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY zaehler"),
                           werte)) {
    summe += h.alsInt(QStringLiteral("maxteilnpromin"));
    minuten = h.alsInt(QStringLiteral("minutenfuermaxteiln"));
  }
  QList<TKapazitaetseintrag> eintraege;
  // Only tours that received an entry take part, each with its start and end row and its
  // participant count.
  for (const Tour &t : std::as_const(*m_touren)) {
    const TPlanereintrag *e = Plan->eintrag(QString::number(t.f.zaehler));
    if (!e)
      continue;
    eintraege << TKapazitaetseintrag{t.f.zaehler, e->lage.beginn, e->lage.ende, t.f.teilnehmerzahl.toInt()};
  }
  const int w = Kapazitaetsfensterbreite(minuten);
  // Each window number covers w cells and is coloured across all columns, cut off at the last row.
  // Example: w = 3 and window 2 colour cells 6 to 8.
  for (int fenster : Kapazitaetsfensterermitteln(eintraege, zellenzahl(), summe, minuten))
    for (int s = 0; s < Plan->spaltenanzahl(); ++s)
      for (int c = fenster * w; c < fenster * w + w && c < zellenzahl(); ++c)
        Plan->setZellfarbe(s, c, kUeberKapazitaet);
}

void TPlanung::Statusaktualisieren() {
  // The ticked origins change only with a rebuild, which loads the day again: the panel is
  // written here, after every load, instead of querying every second.
  QString text = QString::number(Anzahlfuehrungen);
  if (Herkunftchecklisthelper) {
    const QStringList herkuenfte = Herkunftchecklisthelper->GetWerteZaehlerchecked();
    if (!herkuenfte.isEmpty()) {
      QVariantList werte;
      QStringList fragen;
      for (const QString &h : herkuenfte) {
        werte << h.toInt();
        fragen << QStringLiteral("?");
      }
      const int max = verbindung()
                          .einzelwert(QStringLiteral("SELECT COALESCE(SUM(maxfuehrungenprotag), 0) FROM herkunft WHERE zaehler IN (") +
                                          fragen.join(QLatin1Char(',')) + QStringLiteral(")"),
                                      werte)
                          .toInt();
      if (max > 0)
        text += QStringLiteral(" von max. ") + QString::number(max);
    }
  }
  Anzahlpanel->setText(text);
}

// --- Selection and menus -----------------------------------------------------------------------

void TPlanung::auswahlAktualisieren() {
  const QString s = Plan->gewaehlterEintrag();
  // An empty key or an absence counts as no selection (-1).
  Planauswahlzaehler = s.isEmpty() || istAbwesenheit(s) ? -1 : s.toInt();
  knoepfeAktualisieren();
}

void TPlanung::knoepfeAktualisieren() {
  // Editing buttons need a selected tour counter above 0. Buttons that lead to other windows
  // depend only on their hook being set.
  const bool gewaehlt = Planauswahlzaehler > 0;
  const bool schreiben = Konfig.benutzerfuehrungenschreiben;
  const bool formular = Fuehrungsformularverfuegbar();
  Bearbeitenknopf->setEnabled(gewaehlt && formular);
  Kopierenknopf->setEnabled(gewaehlt && schreiben);
  Loeschenknopf->setEnabled(gewaehlt && schreiben);
  Splittenknopf->setEnabled(gewaehlt && schreiben);
  Hinzufuegenknopf->setEnabled(schreiben);
  Suchenknopf->setEnabled(formular);
  const TPlanungsanschluesse &a = anschluesse();
  Guidezuordnungknopf->setEnabled(static_cast<bool>(a.Guidezuordnung));
  Gruppenknopf->setEnabled(static_cast<bool>(a.Gruppenliste));
  ToolButton3->setEnabled(static_cast<bool>(a.Angebotsliste));
  const bool kalender = Kalenderverfuegbar();
  Toolbutton10->setEnabled(kalender);
  ToolButton5->setEnabled(kalender);
  AdvGlowButton19->setEnabled(kalender);
  Druckenknopf->setEnabled(static_cast<bool>(a.Angebotslistedrucken));
  Seitenansichtknopf->setEnabled(static_cast<bool>(a.Angebotslistedrucken));
  AdvGlowButton21->setEnabled(static_cast<bool>(a.Tageslistedrucken));
  AdvGlowButton22->setEnabled(static_cast<bool>(a.Tageslistedrucken));
}

void TPlanung::kontextmenue(const QPoint &global, const QString &schluessel) {
  // Right-clicking a tour selects it. The menu appears only with the write right, and merging is
  // offered only for a part of a split tour. Absences get no menu.
  if (!schluessel.isEmpty()) {
    if (istAbwesenheit(schluessel))
      return;
    Plan->eintragWaehlen(schluessel);
    if (!Konfig.benutzerfuehrungenschreiben)
      return;
    int gesplittet = 0;
    for (const Tour &t : std::as_const(*m_touren))
      if (t.f.zaehler == schluessel.toInt())
        gesplittet = t.f.gesplittetvon;
    Oeffnenaktion->setEnabled(Fuehrungsformularverfuegbar());
    Zusammenfuehrenaktion->setEnabled(gesplittet > 0);
    vorhandeneBuchungmenu->popup(global);
    return;
  }
  // The new-booking menu is offered only in a topic or offer column, and only with the write
  // right.
  if (Plan->auswahlSpalte() < 0 || Plan->auswahlSpalte() >= Themenzaehlerliste.size() || !Konfig.benutzerfuehrungenschreiben)
    return;
  neueBuchungmenu->popup(global);
}

QString TPlanung::Kopfhinweis(int spalte) const {
  QString text = QStringLiteral("Doppelklick auf die Themenüberschrift öffnet die Wochenplanung des geählten Themas.");
  // Offer columns and out-of-range columns give -1, which finds no explanation, so only the fixed
  // text is shown.
  const QString erlaeuterung = m_themenerlaeuterungen.value(themaDerSpalte(spalte));
  if (!erlaeuterung.isEmpty())
    text += QStringLiteral("\r\r") + erlaeuterung;
  return text;
}

QString TPlanung::Eintraghinweis(const QString &schluessel) const {
  const TPlanereintrag *e = Plan->eintrag(schluessel);
  if (!e)
    return {};
  if (istAbwesenheit(schluessel)) {
    // An absence text is an escaped name followed by '\r'. The name is taken up to that break, and
    // only &amp; is turned back.
    QString erste = e->text.section(QLatin1Char('\r'), 0, 0);
    erste.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return QStringLiteral("Abwesenheit des Guides\r") + erste;
  }
  return Planhinweisbilden(e->zeittext, e->text);
}

void TPlanung::Positionsmenueanzeigen(int spalte, const QPoint &global) {
  // The menu needs a column with a known topic, or an offer whose name is found; otherwise nothing
  // opens.
  const bool angebote = ComboBox1->currentIndex() == 1;
  QString name;
  if (!angebote) {
    const int thema = themaDerSpalte(spalte);
    if (thema <= 0 || !m_themenplanungstitel.contains(thema))
      return;
    // The title the header shows (the topic's name when it has no planning title).
    name = m_themenplanungstitel.value(thema);
  } else {
    const int angebot = angebotDerSpalte(spalte);
    if (angebot <= 0)
      return;
    const QVariant n = verbindung().einzelwert(QStringLiteral("SELECT name FROM angebote WHERE zaehler = ?"), {angebot});
    if (n.isNull())
      return;
    name = n.toString();
  }
  // Searching for the next free date works only for topics.
  Freiertagaktion->setEnabled(!angebote);
  Angebotslisteaktion->setText(QStringLiteral("Angebotsliste von \"") + name + QStringLiteral("\""));
  Tagesuebersichtaktion->setText(QStringLiteral("Tagesübersicht von \"") + name + QStringLiteral("\""));
  Angebotslisteaktion->setEnabled(static_cast<bool>(anschluesse().Angebotsliste));
  Tagesuebersichtaktion->setEnabled(static_cast<bool>(anschluesse().Tagesuebersicht));
  // Remembered for the menu's actions, which fire after this method has returned.
  Positionsmenuespalte = spalte;
  AngebotePopUp->popup(global);
}

// --- Booking operations ------------------------------------------------------------------------

void TPlanung::Planfuehrunganlegen(int beginnzelle, int endzelle) {
  if (!Schreibrechtpruefen())
    return;
  TVerbindung &v = verbindung();
  const bool angebote = ComboBox1->currentIndex() == 1;
  // Only the topic or offer columns count, not the column of absences.
  if (angebote) {
    if (v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM angebote")).toInt() < Themenzaehlerliste.size()) {
      Meldungen::hinweis(QStringLiteral("Bitte erst die Angebote im Konfigurationsdialog eingeben."));
      return;
    }
  } else if (v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM themen")).toInt() < Themenzaehlerliste.size()) {
    Meldungen::hinweis(QStringLiteral("Bitte erst die Themen im Konfigurationsdialog eingeben."));
    return;
  }
  // Tells the next offer list call to query at once.
  neuefuehrungeingefuegt = true;
  const QDateTime von = Planerzellen::zeitpunkt(tag(), beginnzelle);
  // A single selected cell gets the configured topic duration rather than one cell. Example: start
  // 10:00 with a duration of 01:30 ends at 11:30.
  const QDateTime bis = endzelle == beginnzelle + 1 ? von.addSecs(QTime(0, 0).secsTo(Konfig.themenzeit))
                                                    : Planerzellen::zeitpunkt(tag(), endzelle);
  const int spalte = Plan->auswahlSpalte();
  int thema = 0;
  if (angebote)
    thema = Angebotsthemaermitteln(v, angebotDerSpalte(spalte));
  else
    thema = std::max(0, themaDerSpalte(spalte));
  const int neu = ::Planfuehrunganlegen(v, von, bis, thema, !angebote);
  if (neu <= 0)
    return;
  m_letzterTermin = von;
  if (Fuehrungsformularverfuegbar()) {
    Datenbank()->FuehrungenSplitfueralleuebernehmen = false;
    Fuehrungsformularoeffnen(this, neu, true);
  }
  // With empty topics hidden, the new tour can make its topic appear, so the columns are rebuilt
  // first.
  if (ThemenohneBuchungenausblenden1->isChecked())
    Themenpositionenfuellen();
  fuehrungenanzeigen(tag());
  Plan->eintragWaehlen(QString::number(neu));
}

void TPlanung::hinzufuegen() {
  // Uses the grid selection, with rows shifted by ersteZeile as in the double-click handler.
  const int spalte = Plan->auswahlSpalte();
  if (Plan->auswahlBeginn() < 0 || spalte < 0) {
    if (Schreibrechtpruefen())
      Meldungen::hinweis(Meldungen::keineAuswahl());
    return;
  }
  if (spalte >= Themenzaehlerliste.size())
    return;
  const int erste = Planerzellen::ersteZeile(Konfig.fuehrungsbeginn);
  Planfuehrunganlegen(Plan->auswahlBeginn() + erste, Plan->auswahlEnde() + erste);
}

void TPlanung::oeffnen(int fuehrung) {
  // Reads the tour before and after the form. If it no longer exists, the day is reloaded instead.
  // The columns are rebuilt only when a changed tour of this day moved to another topic while
  // empty topics are hidden.
  if (fuehrung <= 0 || !Fuehrungsformularverfuegbar())
    return;
  TDatenbank *d = Datenbank();
  const std::optional<TDatensatz> vorher = Fuehrunglesen(d->Fuehrungen, fuehrung);
  if (!vorher) {
    neuLaden();
    return;
  }
  m_letzterTermin = vorher->alsDatumZeit(QStringLiteral("von"));
  // Reset before every form opening in this window.
  d->FuehrungenSplitfueralleuebernehmen = false;
  const TFuehrungsformularergebnis r = Fuehrungsformularoeffnen(this, fuehrung, false);
  const std::optional<TDatensatz> nachher = Fuehrunglesen(d->Fuehrungen, fuehrung);
  if (nachher && r.Datengeaendert && ThemenohneBuchungenausblenden1->isChecked() &&
      nachher->alsDatumZeit(QStringLiteral("von")).date() == tag() &&
      nachher->alsInt(QStringLiteral("themennr")) != vorher->alsInt(QStringLiteral("themennr")))
    Themenpositionenfuellen();
  fuehrungenanzeigen(tag());
}

void TPlanung::bearbeiten() {
  if (Planauswahlzaehler > 0)
    oeffnen(Planauswahlzaehler);
}

void TPlanung::Planfuehrungkopieren() {
  if (!Auswahlbearbeitbar())
    return;
  TVerbindung &v = verbindung();
  // Set before the copy, so the offer list queries again even if the copy is refused.
  neuefuehrungeingefuegt = true;
  // A copy refused has said why (the right, the tour or a row it names gone, a failed write).
  const int kopie = Fuehrungkopieren(v, Planauswahlzaehler, QDateTime(), QDateTime(), FuehrungsvorgabenausKonfig(v));
  if (kopie < 0)
    return;
  Nutzerhistorieschreiben(v, QStringLiteral("Datensatz angelegt"), kopie, QStringLiteral("fuehrungen"));
  // The copy is opened in the form only after it has been read back. neuAufbauen refreshes columns
  // and day, and the copy is selected afterwards.
  if (!Fuehrunglesen(Datenbank()->Fuehrungen, kopie)) {
    Meldungen::hinweis(QStringLiteral("Der Eintrag wurde nicht mehr gefunden. Ggf. wurde dieser bereits gelöscht."));
    return;
  }
  if (Fuehrungsformularverfuegbar()) {
    Datenbank()->FuehrungenSplitfueralleuebernehmen = false;
    Fuehrungsformularoeffnen(this, kopie, false);
  }
  neuAufbauen();
  Plan->eintragWaehlen(QString::number(kopie));
}

void TPlanung::Planfuehrungloeschen() {
  if (!Auswahlbearbeitbar())
    return;
  const int fuehrung = Planauswahlzaehler;
  if (!Fuehrunglesen(Datenbank()->Fuehrungen, fuehrung))
    return;
  if (!Meldungen::frage(QStringLiteral("Führung wirklich löschen?\rEine evtl. Raumbuchung wird ebenfalls gelöscht."), this))
    return;
  neuefuehrungeingefuegt = true;
  // Only the tour as the planner read it: not one another workstation changed meanwhile.
  QString grund;
  // Hands over the row state from the last load. If that state is null (the tour is not in
  // m_touren), the routine gets nothing to compare against.
  const TSchreibergebnis e = ::Planfuehrungloeschen(verbindung(), fuehrung, gezeigterStand(fuehrung), &grund);
  // The selection is kept on a conflict or error, because the tour still exists.
  if (e != TSchreibergebnis::Konflikt && e != TSchreibergebnis::Fehler)
    Planauswahlzaehler = -1;
  if (ThemenohneBuchungenausblenden1->isChecked())
    Themenpositionenfuellen();
  fuehrungenanzeigen(tag());
  // The message comes over the day as it is now.
  if (const QString meldung = Fuehrungloeschenmeldung(e, grund); !meldung.isEmpty())
    Meldungen::hinweis(meldung, this);
}

// Null when the tour is not among the shown tours, for example a tour on another day.
QVariant TPlanung::gezeigterStand(int fuehrung) const {
  for (const Tour &t : std::as_const(*m_touren))
    if (t.f.zaehler == fuehrung)
      return t.stand;
  return {};
}

// Empty when the tour is not shown; umbuchen then falls back to the stored row.
TDatensatz TPlanung::gezeigteZeiten(int fuehrung) const {
  for (const Tour &t : std::as_const(*m_touren))
    if (t.f.zaehler == fuehrung) {
      // With the state the planner read: a room booking changed elsewhere since stays.
      TDatensatz gezeigt = t.zeiten;
      gezeigt.setzen(Zeilenstandfeld(TStandtabelle::Fuehrungen), t.stand);
      return gezeigt;
    }
  return {};
}

void TPlanung::verschoben(const QString &schluessel, const TPlanerlage &alt, const TPlanerlage &neu) {
  // Times are taken from the new rows. Topic 0 tells the routine to keep the topic when the column
  // is unchanged. In offer mode the new column's offer is turned into its topic.
  const int fuehrung = schluessel.toInt();
  const QDateTime von = Planerzellen::zeitpunktAbBeginn(tag(), neu.beginn, Konfig.fuehrungsbeginn);
  const QDateTime bis = Planerzellen::zeitpunktAbBeginn(tag(), neu.ende, Konfig.fuehrungsbeginn);
  int thema = 0;
  if (neu.spalte != alt.spalte)
    thema = ComboBox1->currentIndex() == 1 ? Angebotsthemaermitteln(verbindung(), angebotDerSpalte(neu.spalte))
                                           : std::max(0, themaDerSpalte(neu.spalte));
  if (Planfuehrungverlegen(verbindung(), fuehrung, gezeigteZeiten(fuehrung), von, bis, thema, true))
    neuefuehrungeingefuegt = true;
  // Deferred: the planner is still inside its own mouse handling.
  QTimer::singleShot(0, this, [this, schluessel, umbau = neu.spalte != alt.spalte && ThemenohneBuchungenausblenden1->isChecked()] {
    if (umbau)
      Themenpositionenfuellen();
    fuehrungenanzeigen(tag());
    Plan->eintragWaehlen(schluessel);
  });
}

void TPlanung::groesseGeaendert(const QString &schluessel, const TPlanerlage &, const TPlanerlage &neu) {
  const QDateTime von = Planerzellen::zeitpunktAbBeginn(tag(), neu.beginn, Konfig.fuehrungsbeginn);
  const QDateTime bis = Planerzellen::zeitpunktAbBeginn(tag(), neu.ende, Konfig.fuehrungsbeginn);
  // A resize never changes the topic, so 0 is passed and the last flag is false.
  Planfuehrungverlegen(verbindung(), schluessel.toInt(), gezeigteZeiten(schluessel.toInt()), von, bis, 0, false);
  // Deferred like a move, because the grid is still handling the mouse.
  QTimer::singleShot(0, this, [this, schluessel] {
    fuehrungenanzeigen(tag());
    Plan->eintragWaehlen(schluessel);
  });
}

void TPlanung::umbuchen() {
  if (!Auswahlbearbeitbar())
    return;
  const int fuehrung = Planauswahlzaehler;
  const std::optional<TDatensatz> f = Fuehrunglesen(Datenbank()->Fuehrungen, fuehrung);
  if (!f)
    return;
  const QDateTime von = f->alsDatumZeit(QStringLiteral("von"));
  // The dialog starts at the tour's own date and hour. If no time is given, the user is told; an
  // invalid result is dropped silently.
  TUmbuchung dialog(this);
  Uhrzeitlistefuellen(dialog.zeitbox, 0, 23, von);
  dialog.Dateedit1->setDate(von.date());
  Fensterausfuehren(dialog);
  if (dialog.abbruch)
    return;
  const std::optional<QDateTime> neu = dialog.neuerBeginn();
  if (!neu) {
    Meldungen::hinweis(QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein!"));
    return;
  }
  if (!neu->isValid())
    return;
  bool teile = false;
  // The parts as the user agrees to move them: as the planner shows them, the ones on other
  // days as they are now.
  QHash<int, TDatensatz> teilzeiten = Splittteilzeiten(verbindung(), f->alsSchluessel(QStringLiteral("gesplittetvon")));
  // The question is asked only when the split group has more than one part. Otherwise only this
  // tour moves.
  if (teilzeiten.size() > 1)
    teile = Meldungen::frage(QStringLiteral("Diese Führung wurde aufgesplittet.\rSollen die anderen Führungen (") +
                                 QString::number(teilzeiten.size()) + QStringLiteral(") auch verschoben werden?"),
                             this);
  for (auto it = teilzeiten.begin(); it != teilzeiten.end(); ++it)
    if (const TDatensatz angezeigt = gezeigteZeiten(it.key()); !angezeigt.leer())
      *it = angezeigt;
  const TDatensatz gezeigt = gezeigteZeiten(fuehrung);
  // On failure the day is reloaded so that the grid shows the stored state.
  if (!Planfuehrungumbuchen(verbindung(), fuehrung, gezeigt.leer() ? *f : gezeigt, *neu, teile, teilzeiten)) {
    neuLaden();
    return;
  }
  if (dialog.oeffnen->isChecked()) {
    oeffnen(fuehrung);
    // The planner shows the new day, and its date field says so.
    const QSignalBlocker b(Dateedit1);
    Dateedit1->setDate(neu->date());
    fuehrungenanzeigen(neu->date());
  } else {
    neuLaden();
  }
}

void TPlanung::splitten() {
  if (!Auswahlbearbeitbar())
    return;
  // The rebuild runs only when the split succeeded.
  if (Fuehrungsplitten(verbindung(), Planauswahlzaehler, this)) {
    neuefuehrungeingefuegt = true;
    neuAufbauen();
  }
}

void TPlanung::kopierenundzusammenfuehren() {
  if (!Auswahlbearbeitbar())
    return;
  // Set before the merge, so the offer list queries again even if the merge gives no new tour.
  neuefuehrungeingefuegt = true;
  const int neu = Planfuehrungzusammenfuehren(verbindung(), Planauswahlzaehler);
  if (neu <= 0)
    return;
  if (Fuehrungsformularverfuegbar()) {
    Datenbank()->FuehrungenSplitfueralleuebernehmen = false;
    Fuehrungsformularoeffnen(this, neu, false);
  }
  neuLaden();
}

void TPlanung::naechsterfreierTermin(int spalte) {
  if (ComboBox1->currentIndex() == 1)
    return;
  const int thema = themaDerSpalte(spalte);
  if (thema <= 0)
    return;
  TVerbindung &v = verbindung();
  // Reads the topic's weekday limits in Monday-to-Sunday order into grenzen.
  const QList<TDatensatz> z = v.zeilen(QStringLiteral("SELECT mo, di, mi, do, fr, sa, so FROM themen WHERE zaehler = ?"), {thema});
  if (z.isEmpty())
    return;
  // A year ahead at most: a topic that is never free must not search for ever.
  constexpr int kTage = 366;
  QDate frei;
  {
    TSanduhr sanduhr;
    TWochengrenzen grenzen{};
    static const char *const spalten[] = {"mo", "di", "mi", "do", "fr", "sa", "so"};
    for (int i = 0; i < 7; ++i)
      grenzen[i] = z.first().alsInt(QLatin1String(spalten[i]));
    bool ok = true;
    // Searches from the day after the shown one up to kTage days ahead. A failed read ends with a
    // hint and no jump.
    const QList<QDateTime> termine = Thementermineermitteln(v, thema, tag().addDays(1), tag().addDays(kTage), &ok);
    if (!ok) {
      Meldungen::hinweis(QStringLiteral("Fehlerhafte SQL-Abfrage."));
      return;
    }
    frei = Naechsterfreiertag(tag(), termine, grenzen, kTage);
  }
  if (!frei.isValid()) {
    Meldungen::hinweis(QStringLiteral("Innerhalb eines Jahres wurde kein freier Termin gefunden."));
    return;
  }
  // The date change triggers the reload through dateChanged.
  Dateedit1->setDate(frei);
}

void TPlanung::suchen() {
  if (!Fuehrungsformularverfuegbar())
    return;
  TAbfragemodell modell;
  // The search runs over all tours, not just the shown day. The model row that was found is passed
  // back through the two callbacks into position.
  if (!modell.oeffnen(verbindung(), QStringLiteral("SELECT * FROM fuehrungen ORDER BY zaehler"))) {
    Meldungen::hinweis(QStringLiteral("Fehlerhafte SQL-Abfrage."));
    return;
  }
  int position = -1;
  TModellsuchdaten daten(&modell, [&] { return position; }, [&](int z) { position = z; });
  TFuehrungssuche dialog(this);
  dialog.Tabelle = &daten;
  dialog.wenngefundenschliessen = true;
  QStringList felder;
  // Counter columns (any name containing "ZAEHLER", in any case) are not offered as search fields.
  for (const QString &f : modell.feldnamen())
    if (!f.toUpper().contains(QLatin1String("ZAEHLER")))
      felder << f;
  dialog.felderSetzen(felder);
  // Starts on "buchungsnr" if that field exists, and on the first field otherwise.
  dialog.ComboBox1->setCurrentIndex(std::max(0, dialog.ComboBox1->findText(QStringLiteral("buchungsnr"))));
  dialog.Edit1->clear();
  Fensterausfuehren(dialog);
  if (dialog.abbruch || !dialog.gefunden || position < 0)
    return;
  const int fuehrung = modell.wert(position, QStringLiteral("zaehler")).toInt();
  if (fuehrung > 0) {
    Datenbank()->FuehrungenSplitfueralleuebernehmen = false;
    Fuehrungsformularoeffnen(this, fuehrung, false);
    // What the form stored is shown, and a later delete compares with it.
    fuehrungenanzeigen(tag());
  }
}

void TPlanung::Gruppesuchen() {
  Tansprechpartnersuche dialog(verbindung(), this);
  Fensterausfuehren(dialog);
  if (!dialog.ausgewaehlt)
    return;
  if (Fuehrungsformularverfuegbar() && dialog.fuehrungsnr > 0) {
    Datenbank()->FuehrungenSplitfueralleuebernehmen = false;
    Fuehrungsformularoeffnen(this, dialog.fuehrungsnr, false);
  }
  // The date change is blocked so that the single load below shows the chosen day.
  if (dialog.CheckBox2->isChecked() && dialog.gewaehltesDatum.isValid()) {
    const QSignalBlocker b(Dateedit1);
    Dateedit1->setDate(dialog.gewaehltesDatum);
  }
  fuehrungenanzeigen(tag());
}

void TPlanung::Guidezuordnen() {
  // Reloads only when the hook reports a change.
  if (anschluesse().Guidezuordnung && anschluesse().Guidezuordnung(this))
    neuLaden();
}

void TPlanung::Gruppenlisteoeffnen() {
  if (!anschluesse().Gruppenliste)
    return;
  anschluesse().Gruppenliste(this);
  neuLaden();
}

void TPlanung::Angebotslisteoeffnen(int thema, int angebot) {
  if (!anschluesse().Angebotsliste)
    return;
  TAngebotslistenaufruf aufruf;
  aufruf.tag = tag();
  aufruf.thema = thema;
  aufruf.angebot = angebot;
  // The list gets the shown day and guide filter. The flag that forces an immediate query is
  // cleared once it has been handed over.
  aufruf.guidefilter = guideenabled->isChecked();
  aufruf.guideindex = Guidename->currentIndex();
  aufruf.sofortabfragen = neuefuehrungeingefuegt;
  const TAngebotslistenergebnis r = anschluesse().Angebotsliste(this, aufruf);
  neuefuehrungeingefuegt = false;
  {
    const QSignalBlocker a(guideenabled), b(Guidename);
    // The guide filter comes back from the list, except for the installation checked in the
    // constructor, where it is always switched off.
    if (Einrichtunglesen().compare(QLatin1String("Kestrafon"), Qt::CaseInsensitive) == 0) {
      guideenabled->setChecked(false);
    } else {
      guideenabled->setChecked(r.guidefilter);
      if (r.guidefilter && r.guideindex >= 0 && r.guideindex < Guidename->count())
        Guidename->setCurrentIndex(r.guideindex);
    }
    Guidename->setEnabled(guideenabled->isChecked());
    Label1->setVisible(guideenabled->isChecked());
    Guidewahl();
  }
  // Within the list's changed range, Planaufbauen reads the shared query as the list left it,
  // without running it again.
  if (r.Datengeaendert && r.von.isValid() && r.bis.isValid() && r.von <= tag() && tag() <= r.bis) {
    // The list left the tour query with its own filters: the planner shows what it holds.
    Planaufbauen(tag());
  } else {
    neuLaden();
  }
}

void TPlanung::Tagesuebersichtoeffnen(int spalte) {
  if (!anschluesse().Tagesuebersicht)
    return;
  const bool angebote = ComboBox1->currentIndex() == 1;
  const int thema = angebote ? -1 : themaDerSpalte(spalte);
  const int angebot = angebote ? angebotDerSpalte(spalte) : -1;
  // Needs a topic in topic mode or an offer in offer mode.
  if (thema <= 0 && angebot <= 0)
    return;
  anschluesse().Tagesuebersicht(this, tag(), thema, angebot);
}

void TPlanung::drucken(bool vorschau) {
  if (!anschluesse().Angebotslistedrucken)
    return;
  TGemeinsameAbfrage &q = Datenbank()->SQLFuehrungen;
  // Prints what the shared query holds from the last load. The guide name is taken from the first
  // row.
  if (q.anzahl() == 0) {
    nichtsZuDrucken();
    return;
  }
  QString titel = QStringLiteral("Übersicht der Begleitungen vom ") + Dateedit1->text();
  if (guideenabled->isChecked())
    titel = QStringLiteral("Guide: ") + q.wert(0, QStringLiteral("guidename")).toString() + QStringLiteral("\r") + titel;
  anschluesse().Angebotslistedrucken(this, vorschau, titel);
}

void TPlanung::Tageslistedrucken(bool vorschau) {
  if (!anschluesse().Tageslistedrucken)
    return;
  TGemeinsameAbfrage &q = Datenbank()->SQLFuehrungen;
  const QString am = QStringLiteral("Übersicht der Begleitungen am ") + Dateedit1->text();
  // A single list uses the shared query as loaded, with a guide line from the first row while the
  // guide filter is ticked.
  if (!frjedenGuideeinzelneListedrucken1->isChecked()) {
    if (q.anzahl() == 0) {
      nichtsZuDrucken();
      return;
    }
    const QString titel = guideenabled->isChecked()
                              ? QStringLiteral("Guide: ") + q.wert(0, QStringLiteral("guidename")).toString() + QStringLiteral("\r") + am
                              : am;
    anschluesse().Tageslistedrucken(this, vorschau, titel);
    return;
  }
  // One list per guide: the planner is filtered by each guide in turn.
  const int warIndex = Guidename->currentIndex();
  int gedruckt = 0;
  {
    const QSignalBlocker a(guideenabled), b(Guidename);
    guideenabled->setChecked(true);
    // Guides missing from the combo, such as unnamed ones, are skipped. For each other guide the
    // day is loaded filtered by that guide, and the print hook reads the refilled shared query.
    for (const TDatensatz &g : verbindung().zeilen(QStringLiteral("SELECT zaehler, name, vorname FROM guides ORDER BY name, vorname"))) {
      const int index = int(guidezaehlerlist.indexOf(g.alsText(QStringLiteral("zaehler"))));
      if (index < 0)
        continue;
      Guidename->setCurrentIndex(index);
      fuehrungenanzeigen(tag());
      if (q.anzahl() > 0) {
        ++gedruckt;
        anschluesse().Tageslistedrucken(this, vorschau,
                                        QStringLiteral("Guide: ") + q.wert(0, QStringLiteral("guidename")).toString() +
                                            QStringLiteral("\r") + am);
      }
    }
    // Filter and combo index are restored with signals blocked. The controls are then disabled to
    // match the unticked filter.
    guideenabled->setChecked(false);
    Guidename->setCurrentIndex(warIndex);
  }
  Guidename->setEnabled(false);
  Label1->setVisible(false);
  // The planner shows the day with its filters again.
  fuehrungenanzeigen(tag());
  if (gedruckt == 0)
    nichtsZuDrucken();
}

void TPlanung::nichtsZuDrucken() {
  Meldungen::hinweis(QStringLiteral("Am %1 gibt es keine Führungen, die gedruckt werden können.").arg(Dateedit1->text()), this);
}

// --- Opening from elsewhere --------------------------------------------------------------------

void Planunganzeigen(QWidget *eltern, const QDate &tag) {
  // If a valid day other than today is asked for, it is set with the signal blocked and loaded
  // once before the window runs.
  TPlanung planung(eltern);
  if (tag.isValid() && tag != planung.Dateedit1->date()) {
    const QSignalBlocker b(planung.Dateedit1);
    planung.Dateedit1->setDate(tag);
    planung.fuehrungenanzeigen(tag);
  }
  Fensterausfuehren(planung);
}

void Planunganmelden() {
  // Registers an opener that shows the planner without a parent at the requested day.
  Planungsfenstersetzen([](const QDate &tag) { Planunganzeigen(nullptr, tag); });
}
