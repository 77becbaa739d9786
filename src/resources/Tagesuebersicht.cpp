/*
 * A calendar over a day, week or month that puts tours, room bookings, activities and guide
 * absences on a planner. The Kalender functions map a date to its period's days and a day to its
 * column, build and parse item keys ("F", "R", "A" plus the key, "Guide:" plus the key), and
 * choose a tour's main icon. Zeitraumanzeigen loads the rows of each checked kind into member
 * lists through the shared queries, and Kalenderaufbauen turns those lists into planner items. The
 * key of the selected item becomes selitem and selitemtyp, which delete, guide interest and open
 * then use. Printing builds its rows from the same member lists.
 */
#include "Tagesuebersicht.h"
#include "tours/Raumbelegungskopien.h"

#include "Aktivitaeten.h"
#include "Raumbelegung.h"
#include "addresses/Adressroutinen.h"
#include "components/druckformulareunit.h"
#include "components/formsave.h"
#include "components/mschecklistboxen.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "planning/Planungsroutinen.h"
#include "platform/Farben.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Planerzellen.h"
#include "platform/Rollrad.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "tours/Buchungsnummern.h"
#include "tours/Fuehrungloeschen.h"
#include "core/Fuehrungsabfragen.h"
#include "tours/Guideverfuegbarkeit.h"
#include "core/Preise.h"
#include "core/Zeilenstand.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"
#include "platform/Datumseingabe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

// --- Rules ------------------------------------------------------------------------------------

namespace Kalender {

// Week and month take their bounds from the date tools; in day mode, and any other mode, the date
// is its own beginning.
QDate periodenbeginn(Modus modus, const QDate &d) {
  switch (modus) {
  case Modus::Woche:
    return Wochenanfangermitteln(d);
  case Modus::Monat:
    return Monatsanfangermitteln(d);
  default:
    return d;
  }
}

// The counterpart of periodenbeginn: week and month ends from the date tools, the date itself
// otherwise.
QDate periodenende(Modus modus, const QDate &d) {
  switch (modus) {
  case Modus::Woche:
    return Wochenendeermitteln(d);
  case Modus::Monat:
    return Monatsendeermitteln(d);
  default:
    return d;
  }
}

// Every date from the period's beginning to its end, inclusive. Day mode gives one date. An
// invalid date ends the loop at once, so the result is then empty.
QList<QDate> positionstage(Modus modus, const QDate &d) {
  QList<QDate> tage;
  for (QDate t = periodenbeginn(modus, d); t.isValid() && t <= periodenende(modus, d); t = t.addDays(1))
    tage << t;
  return tage;
}

// The column of tag is its distance in days from the period's beginning. It is -1 for an invalid
// tag or one outside the period. In day mode the result is 0 for the shown date and -1 for any
// other.
int position(Modus modus, const QDate &d, const QDate &tag) {
  const QDate a = periodenbeginn(modus, d);
  if (!tag.isValid() || tag < a || tag > periodenende(modus, d))
    return -1;
  return int(a.daysTo(tag));
}

// The long caption for day and week columns: the weekday short name, then the date as dd.MM.yyyy.
QString kopftext(const QDate &tag) { return Wochentagkurzname(tag) + QStringLiteral(", ") + tag.toString(QStringLiteral("dd.MM.yyyy")); }

// The month caption puts the weekday short name on one line and day and month (dd.MM.) on the
// next, to suit the narrow month columns.
QString monatskopftext(const QDate &tag) { return Wochentagkurzname(tag) + QLatin1Char('\n') + tag.toString(QStringLiteral("dd.MM.")); }

// Guide keys carry the prefix "Guide:"; every other kind is its letter followed by the counter.
// For example ('F', 17) gives "F17" and ('G', 5) gives "Guide:5".
QString schluessel(QChar art, int zaehler) {
  if (art == QLatin1Char('G'))
    return QStringLiteral("Guide:") + QString::number(zaehler);
  return QString(art) + QString::number(zaehler);
}

// The reverse of schluessel. Text containing "Guide" is a guide key, with the counter taken after
// the colon. Empty text gives a default Schluessel. Otherwise the first character, uppercased, is
// the kind and the rest is the number: "r12" gives ('R', 12). A rest that is not a number gives 0
// through toInt.
Schluessel schluesselLesen(const QString &text) {
  Schluessel s;
  if (text.contains(QLatin1String("Guide"))) {
    s.art = QLatin1Char('G');
    s.zaehler = text.mid(text.indexOf(QLatin1Char(':')) + 1).toInt();
    return s;
  }
  if (text.isEmpty())
    return s;
  s.art = text.at(0).toUpper();
  s.zaehler = text.mid(1).toInt();
  return s;
}

// The icon number comes from steps where each later match overwrites the earlier one. A
// reservation gives 50 and a confirmation gives 52. Only when neither applies does the guide
// decide between 53 and 51. Cancelled or not-appeared gives 58, and the user's interest gives 60
// above all. The reservation flag is reported through the optional pointer even when a later step
// replaced its icon.
int hauptbild(const TDatensatz &f, bool interesse, bool *reserviert) {
  int bild = -1;
  // An empty reservation date, or the old empty date 30.12.1899, is no reservation.
  const QDate bis = f.alsDatum(QStringLiteral("reserviertbis"));
  const bool res = bis.isValid() && bis != QDate(1899, 12, 30);
  if (reserviert)
    *reserviert = res;
  if (res)
    bild = 50;
  if (f.alsBool(QStringLiteral("bestaetigt")))
    bild = 52;
  if (bild < 0)
    bild = (f.alsText(QStringLiteral("guidenr")) == Konfig.nichtgebuchterGuide) ? 53 : 51;
  if (f.alsBool(QStringLiteral("storno")) || f.alsBool(QStringLiteral("nichterschienen")))
    bild = 58;
  if (interesse)
    bild = 60;
  return bild;
}

}  // namespace Kalender

// --- Window -----------------------------------------------------------------------------------

namespace {

// The least width of a position; the planner widens the positions to share its width.
constexpr int kKalenderspaltenbreite = 24;
// Header height of day and week columns; the month header is computed from the line height
// instead.
constexpr int kKalenderkopf = 40;

// The group-list callback lives in a function-local static; while it is empty, the Gruppen button
// is disabled.
std::function<void(QWidget *)> &gruppenliste() {
  static std::function<void(QWidget *)> f;
  return f;
}

// Database text is escaped before it goes into the rich text of planner items.
QString html(const QString &text) { return text.toHtmlEscaped(); }

// The parts of split tours by the tour they were split from, each in key order.
QHash<int, QList<int>> Splitteilelesen(TVerbindung &v, const QList<int> &gruppen) {
  QHash<int, QList<int>> teile;
  QList<int> offen;
  // Duplicates are removed first, so each split source is queried once.
  for (int g : gruppen)
    if (!offen.contains(g))
      offen << g;
  // Keys go in blocks of 500 placeholders so the parameter list stays bounded: 1200 sources make
  // three queries of 500, 500 and 200.
  constexpr int kBlock = 500;
  for (int anfang = 0; anfang < offen.size(); anfang += kBlock) {
    QStringList fragen;
    QVariantList werte;
    for (int g : offen.mid(anfang, kBlock)) {
      fragen << QStringLiteral("?");
      werte << g;
    }
    for (const TDatensatz &t : v.zeilen(QStringLiteral("SELECT gesplittetvon, zaehler FROM fuehrungen WHERE gesplittetvon IN (%1) "
                                                       "ORDER BY gesplittetvon, zaehler")
                                            .arg(fragen.join(QLatin1Char(','))),
                                        werte))
      teile[t.alsInt(QStringLiteral("gesplittetvon"))] << t.alsInt(QStringLiteral("zaehler"));
  }
  return teile;
}

QCheckBox *haken(const QString &text, const QString &name, bool an) {
  auto *b = new QCheckBox(text);
  b->setObjectName(name);
  b->setChecked(an);
  return b;
}

// Lightens a Windows-style colour integer by the given amount and converts it to QColor.
QColor aufgehellt(int farbe, int betrag) { return Farben::ausWindows(Farbeaufhellen(farbe, betrag)); }

}  // namespace

// Must be set before a window is built: the constructor enables the Gruppen button only if a
// callback exists then.
void TTagesuebersicht::Gruppenlistesetzen(std::function<void(QWidget *)> liste) { gruppenliste() = std::move(liste); }

TTagesuebersicht::TTagesuebersicht(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Tagesuebersicht"), QStringLiteral("Kalender")) {
  schliessenVerwirft();
  Modulwort = QStringLiteral("bildung");
  TRibbonSeite *start = startseite();

  TRibbonGruppe *tag = start->gruppe(QStringLiteral("Tag"));
  Dateedit1 = new TDatumseingabe(Uhr::heute());
  Dateedit1->setObjectName(QStringLiteral("Dateedit1"));
  Dateedit1->setCalendarPopup(true);
  Dateedit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  // The day field moves through the days under the wheel, like the buttons beside it.
  Rollradfolgen(Dateedit1);
  tag->widgetHinzufuegen(Dateedit1);
  minustagbutton = tag->knopf(QStringLiteral("vorherigerTag"), QStyle::SP_ArrowLeft, QStringLiteral("vorherigerTag"),
                              QStringLiteral("minustagbutton"));
  plustagbutton = tag->knopf(QStringLiteral("nächster Tag"), QStyle::SP_ArrowRight, QStringLiteral("nächster Tag"),
                             QStringLiteral("plustagbutton"));
  auto *heute = tag->knopf(QStringLiteral("heute"), QStyle::SP_BrowserReload, QStringLiteral("heute"), QStringLiteral("Heuteknopf"));

  TRibbonGruppe *ansicht = start->gruppe(QStringLiteral("Kalenderansicht"));
  Tagesbutton = ansicht->knopf(QStringLiteral("Tag"), QStyle::SP_FileDialogDetailedView, {}, QStringLiteral("Tagesbutton"));
  Wochenbutton = ansicht->knopf(QStringLiteral("Woche"), QStyle::SP_FileDialogListView, {}, QStringLiteral("Wochenbutton"));
  monatsbutton = ansicht->knopf(QStringLiteral("Monat"), QStyle::SP_FileDialogContentsView, {}, QStringLiteral("monatsbutton"));
  // The three mode buttons are checkable. modusSetzen checks the button of the given mode and
  // unchecks the other two; modus reads them.
  for (QToolButton *b : {Tagesbutton, Wochenbutton, monatsbutton})
    b->setCheckable(true);
  Tagesbutton->setChecked(true);

  TRibbonGruppe *anzeigen = start->gruppe(QStringLiteral("Anzeigen"));
  QVBoxLayout *sp = anzeigen->spalte();
  Fuehrungenanz = haken(QStringLiteral("Angebote anzeigen"), QStringLiteral("Fuehrungenanz"), true);
  raumbelegungenanz = haken(QStringLiteral("Raumbelegungen anzeigen"), QStringLiteral("raumbelegungenanz"), true);
  aktivitaetenanz = haken(QStringLiteral("Aktivitäten anzeigen"), QStringLiteral("aktivitaetenanz"), false);
  Guideanz = haken(QStringLiteral("Guideabwesenheiten anzeigen"), QStringLiteral("Guideanz"), false);
  for (QCheckBox *b : {Fuehrungenanz, raumbelegungenanz, aktivitaetenanz, Guideanz})
    sp->addWidget(b);

  // The filters stand in the panel at the left, so the ribbon keeps its captions whole.
  auto *filter = new QGroupBox(QStringLiteral("Filter"));
  auto *sp2 = new QVBoxLayout(filter);
  auto *themenzeile = new QHBoxLayout;
  themaenabled = haken(QStringLiteral("Thema:"), QStringLiteral("themaenabled"), false);
  Themabox = new QComboBox;
  Themabox->setObjectName(QStringLiteral("Themabox"));
  Themabox->setMinimumWidth(140);
  Themabox->setEnabled(false);
  themenzeile->addWidget(themaenabled);
  themenzeile->addWidget(Themabox);
  sp2->addLayout(themenzeile);
  CheckBox1 = haken(QStringLiteral("nur meine Angebote anzeigen"), QStringLiteral("CheckBox1"), false);
  // "Only my tours" can be ticked only when the user is a guide.
  CheckBox1->setEnabled(Konfig.benutzerguidezaehler > 0);
  sp2->addWidget(CheckBox1);
  // sp3 is another name for the filter panel's layout, so the two boxes below also stand in that
  // panel.
  QVBoxLayout *sp3 = sp2;
  CheckBox4 = haken(QStringLiteral("nur nicht bestätigte Angebote anzeigen"), QStringLiteral("CheckBox4"), false);
  CheckBox2 = haken(QStringLiteral("Stornierte oder abgesagte Angebote anzeigen"), QStringLiteral("CheckBox2"), false);
  sp3->addWidget(CheckBox4);
  sp3->addWidget(CheckBox2);

  TRibbonGruppe *angebote = start->gruppe(QStringLiteral("Angebote"));
  ToolButton5 = angebote->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileDialogNewFolder, {}, QStringLiteral("ToolButton5"));
  deleteButton = angebote->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, {}, QStringLiteral("deleteButton"));
  TRibbonGruppe *bereitschaft = start->gruppe(QStringLiteral("Guidebereitschaft"));
  ToolButton7 = bereitschaft->knopf(QStringLiteral("annehmen"), QStyle::SP_DialogYesButton, {}, QStringLiteral("ToolButton7"));
  ToolButton9 = bereitschaft->knopf(QStringLiteral("ablehnen"), QStyle::SP_DialogNoButton, {}, QStringLiteral("ToolButton9"));
  TRibbonGruppe *listen = start->gruppe(QStringLiteral("Listen"));
  AdvGlowButton6 = listen->knopf(QStringLiteral("Gruppen"), QStyle::SP_DirHomeIcon, {}, QStringLiteral("AdvGlowButton6"));
  AdvGlowButton6->setEnabled(bool(gruppenliste()));

  druckenseite();
  Druckenknopf->setObjectName(QStringLiteral("ToolButton4"));
  Seitenansichtknopf->setObjectName(QStringLiteral("ToolButton3"));
  TRibbonSeite *ansichtsseite = ansichtseite();
  // A planner has no columns to choose.
  Anpassenknopf->hide();
  // The saved view "Kalender": the planner's column width, the check boxes and lists.
  Ansichtsknoepfeverbinden(this, &m_sortierung, QStringLiteral("Kalender"), [this] { aktualisieren(); });
  connect(Aktualisierenknopf, &QToolButton::clicked, this, &TTagesuebersicht::aktualisieren);
  passendzoomen1 = haken(QStringLiteral("passend zoomen"), QStringLiteral("passendzoomen1"), false);
  ansichtsseite->gruppe(QStringLiteral("Zoom"))->widgetHinzufuegen(passendzoomen1);

  // Filters at the left, the planner filling the rest.
  auto *teiler = new QSplitter(Qt::Horizontal, zentralbereich());
  auto *links = new QWidget;
  auto *ll = new QVBoxLayout(links);
  ll->setContentsMargins(0, 0, 0, 0);
  Label4 = new QLabel;
  Label4->setObjectName(QStringLiteral("Label4"));
  ll->addWidget(Label4);
  auto *herkunft = new QGroupBox(QStringLiteral("Herkunft / Standorte / Zweigstellen"));
  auto *hl = new QVBoxLayout(herkunft);
  Herkunftchecklistbox = new QListWidget;
  Herkunftchecklistbox->setObjectName(QStringLiteral("Herkunftchecklistbox"));
  hl->addWidget(Herkunftchecklistbox);
  auto *angebotsgruppe = new QGroupBox(QStringLiteral("Angebote"));
  auto *al = new QVBoxLayout(angebotsgruppe);
  Angebotechecklistbox = new QListWidget;
  Angebotechecklistbox->setObjectName(QStringLiteral("Angebotechecklistbox"));
  al->addWidget(Angebotechecklistbox);
  ll->addWidget(filter);
  ll->addWidget(herkunft, 1);
  ll->addWidget(angebotsgruppe, 1);
  // As wide as its longest caption, no wider.
  links->setFixedWidth(std::max(240, links->sizeHint().width()));
  Plan = new TPlaner;
  Plan->setObjectName(QStringLiteral("Plan"));
  Plan->setSeitenleistenbreite(45);
  Plan->Eintragsabstand = 2;
  teiler->addWidget(links);
  teiler->addWidget(Plan);
  teiler->setStretchFactor(1, 1);
  zentrallayout()->addWidget(teiler, 1);
  // Shows the number of shown entries; Kalenderaufbauen sets it.
  Anzahlpanel = panelHinzufuegen(QStringLiteral("0"), 60, QStringLiteral("Anzahlpanel"));

  if (TDatenbank *d = Datenbank()) {
    // The checklist helpers are built only with a data module; the loaders skip their SQL filters
    // while the helpers are null.
    Herkunftchecklisthelper = std::make_unique<Tmschecklistbox>(*Herkunftchecklistbox, d->Herkunft, &d->Herkunftzuordnung,
                                                                QStringLiteral("herkunft"), QStringLiteral("benutzer"),
                                                                QStringLiteral("herkunft"), true);
    Angebotechecklisthelper = std::make_unique<Tmschecklistbox>(*Angebotechecklistbox, d->Angebote, &d->GuideAngebote,
                                                                QStringLiteral("name"), QString(), QStringLiteral("name"), false);
    // Topics are listed by name, empty names left out, with the topic key as item data.
    for (const TDatensatz &t : d->Themen.auswaehlen({}, {QStringLiteral("thema")}))
      if (!t.alsText(QStringLiteral("thema")).isEmpty())
        Themabox->addItem(t.alsText(QStringLiteral("thema")), t.alsInt(QStringLiteral("zaehler")));
    // No topic is chosen at first; the box also stays disabled until "Thema:" is ticked, and
    // creating a tour needs both.
    Themabox->setCurrentIndex(-1);
  }

  // Each mode button sets its mode (checking only its own button) and reloads.
  const auto modusknopf = [this](QToolButton *b, Kalender::Modus m) {
    connect(b, &QToolButton::clicked, this, [this, m] {
      modusSetzen(m);
      aktualisieren();
    });
  };
  modusknopf(Tagesbutton, Kalender::Modus::Tag);
  modusknopf(Wochenbutton, Kalender::Modus::Woche);
  modusknopf(monatsbutton, Kalender::Modus::Monat);
  // The day the program sets is shown once, by the one who sets it.
  const auto schritt = [this](int richtung) {
    // One day in day mode, seven days otherwise, so in month mode the arrows also move by a week.
    const int tage = modus() == Kalender::Modus::Tag ? 1 : 7;
    {
      // The blocker keeps dateChanged from reloading, so the aktualisieren call below runs only
      // once.
      const QSignalBlocker sperre(Dateedit1);
      Dateedit1->setDate(Dateedit1->date().addDays(richtung * tage));
    }
    aktualisieren();
  };
  connect(plustagbutton, &QToolButton::clicked, this, [schritt] { schritt(1); });
  connect(minustagbutton, &QToolButton::clicked, this, [schritt] { schritt(-1); });
  connect(heute, &QToolButton::clicked, this, [this] {
    {
      const QSignalBlocker sperre(Dateedit1);
      Dateedit1->setDate(Uhr::heute());
    }
    aktualisieren();
  });
  // A day the user typed (once typing ends) or picked in the calendar, wherever the focus is then.
  connect(Dateedit1, &QDateEdit::dateChanged, this, &TTagesuebersicht::aktualisieren);
  // These boxes only reload.
  for (QCheckBox *b : {Fuehrungenanz, raumbelegungenanz, aktivitaetenanz, Guideanz, CheckBox4, CheckBox2})
    connect(b, &QCheckBox::toggled, this, &TTagesuebersicht::aktualisieren);
  // The topic switch and "only mine" also enable or disable the topic box by the switch and update
  // the add button.
  for (QCheckBox *b : {themaenabled, CheckBox1})
    connect(b, &QCheckBox::toggled, this, [this] {
      Themabox->setEnabled(themaenabled->isChecked());
      aktualisieren();
      Hinzufuegenfreigeben();
    });
  // Reloads only for a chosen topic in an enabled box; the add button is updated in every case.
  connect(Themabox, &QComboBox::currentIndexChanged, this, [this] {
    if (Themabox->currentIndex() >= 0 && Themabox->isEnabled())
      aktualisieren();
    Hinzufuegenfreigeben();
  });
  for (QListWidget *l : {Herkunftchecklistbox, Angebotechecklistbox})
    connect(l, &QListWidget::itemChanged, this, &TTagesuebersicht::aktualisieren);
  connect(ToolButton5, &QToolButton::clicked, this, &TTagesuebersicht::hinzufuegen);
  connect(deleteButton, &QToolButton::clicked, this, &TTagesuebersicht::loeschen);
  // "annehmen" calls Interessesetzen with false and "ablehnen" calls it with true (withdraw).
  connect(ToolButton7, &QToolButton::clicked, this, [this] { Interessesetzen(false); });
  connect(ToolButton9, &QToolButton::clicked, this, [this] { Interessesetzen(true); });
  // Without a group-list callback the click does nothing; after the list closes, the overview
  // reloads.
  connect(AdvGlowButton6, &QToolButton::clicked, this, [this] {
    if (!gruppenliste())
      return;
    gruppenliste()(this);
    aktualisieren();
  });
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Tageslistedrucken(false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Tageslistedrucken(true); });
  connect(passendzoomen1, &QCheckBox::toggled, Plan, &TPlaner::setPassend);
  connect(Plan, &TPlaner::auswahlGeaendert, this, &TTagesuebersicht::auswahlAktualisieren);
  // A click on a cell clears the item selection and the state that depends on it.
  connect(Plan, &TPlaner::zelleGeklickt, this, [this] {
    Plan->eintragWaehlen({});
    auswahlAktualisieren();
  });
  connect(Plan, &TPlaner::eintragDoppelklick, this, &TTagesuebersicht::oeffnen);
  // The cell rows count from the first shown row; adding ersteZeile of the configured start gives
  // the absolute rows that Kalenderfuehrunganlegen expects.
  connect(Plan, &TPlaner::zellenDoppelklick, this, [this](int, int beginn, int ende) {
    if (!Konfig.benutzerfuehrungenschreiben)
      return;
    const int erste = Planerzellen::ersteZeile(Konfig.fuehrungsbeginn);
    Kalenderfuehrunganlegen(beginn + erste, ende + erste);
  });
  // Items show what was booked; they are changed in their forms.
  Plan->Verschiebenpruefen = [](const TPlanereintrag &, const TPlanerlage &) { return false; };
  Plan->Groessepruefen = [](const TPlanereintrag &, const TPlanerlage &) { return false; };
  Plan->Eintraghinweis = [this](const TPlanereintrag &e) { return Eintraghinweis(e.schluessel); };
  // A month's caption shows the date short: the hint has it in full.
  Plan->Kopfhinweis = [this](int spalte) {
    if (modus() != Kalender::Modus::Monat)
      return QString();
    const QList<QDate> tage = Kalender::positionstage(modus(), Dateedit1->date());
    // A column outside the period's days gets no hint.
    return spalte >= 0 && spalte < tage.size() ? Kalender::kopftext(tage[spalte]) : QString();
  };

  resize(1200, 760);
  // Sets the starting state of the selection and the add button, then loads the period around
  // today.
  auswahlAktualisieren();
  Hinzufuegenfreigeben();
  Zeitraumanzeigen(Uhr::heute());
}

TTagesuebersicht::~TTagesuebersicht() = default;

// Read in the order month, week, day; with none checked the mode is day.
Kalender::Modus TTagesuebersicht::modus() const {
  if (monatsbutton->isChecked())
    return Kalender::Modus::Monat;
  if (Wochenbutton->isChecked())
    return Kalender::Modus::Woche;
  return Kalender::Modus::Tag;
}

void TTagesuebersicht::modusSetzen(Kalender::Modus m) {
  Tagesbutton->setChecked(m == Kalender::Modus::Tag);
  Wochenbutton->setChecked(m == Kalender::Modus::Woche);
  monatsbutton->setChecked(m == Kalender::Modus::Monat);
}

// Loads only the kinds whose boxes are ticked. An unticked kind keeps its earlier rows and flag,
// but Kalenderaufbauen checks the boxes again. The label shows the weekday and calendar week of
// tag.
void TTagesuebersicht::Zeitraumanzeigen(const QDate &tag) {
  TSanduhr sanduhr;
  if (Fuehrungenanz->isChecked())
    Fuehrungenladen(tag);
  if (raumbelegungenanz->isChecked())
    Raumbelegungenladen(tag);
  if (aktivitaetenanz->isChecked()) {
    if (TDatenbank *d = Datenbank()) {
      m_aktivitaeten = Aktivitaetenabfragen(d->Connection, Kalender::periodenbeginn(modus(), tag), Kalender::periodenende(modus(), tag));
      m_aktivitaetengeladen = true;
    }
  }
  Kalenderaufbauen();
  Label4->setText(Wochentagname(tag) + QStringLiteral(", Kw.: ") + QString::number(Kalenderwocheermitteln(tag)));
}

// The filter carries the period and the topic (only when the box is enabled and a topic is
// chosen). It also carries the unconfirmed and cancelled switches and guideindex, 0 for "mine" and
// -1 otherwise. The origin and offer filters come from the checklists. Rows are sorted by von. The
// rows are copied only when the query succeeds; otherwise the earlier rows stay.
void TTagesuebersicht::Fuehrungenladen(const QDate &tag) {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  TFuehrungsfilter f;
  f.beginn = Kalender::periodenbeginn(modus(), tag);
  f.ende = Kalender::periodenende(modus(), tag);
  if (Themabox->isEnabled() && Themabox->currentIndex() >= 0) {
    f.Themenfilter = true;
    f.themenzaehler = Themabox->currentData().toInt();
  }
  f.nichtbestaetigt = CheckBox4->isChecked();
  f.guideindex = CheckBox1->isChecked() ? 0 : -1;
  f.stornosanzeigen = CheckBox2->isChecked();
  if (Herkunftchecklisthelper)
    f.herkunftsql = Herkunftchecklisthelper->getsqlstring();
  if (Angebotechecklisthelper)
    f.angebotesql = Angebotechecklisthelper->getsqlstring();
  f.aktuellesortierung = QStringLiteral("von");
  if (d->Fuehrungenanzeigen(f)) {
    m_fuehrungen = d->SQLFuehrungen.datensaetze();
    m_fuehrungengeladen = true;
  }
}

// Room bookings are filtered only by period and origin, sorted by their start.
void TTagesuebersicht::Raumbelegungenladen(const QDate &tag) {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  TRaumbelegungsfilter f;
  f.beginn = Kalender::periodenbeginn(modus(), tag);
  f.ende = Kalender::periodenende(modus(), tag);
  f.aktuellesortierung = QStringLiteral("raumbelegungen.von");
  if (Herkunftchecklisthelper)
    f.herkunftsql = Herkunftchecklisthelper->getsqlstring();
  if (d->Raumbelegungenanzeigen(f)) {
    m_raumbelegungen = d->sqlraumbelegungen.datensaetze();
    m_raumbelegungengeladen = true;
  }
}

// Clears the planner and refills it from the member lists. The planner gets the configured hours
// and one column per day of the period. Then come room bookings, tours and activities, each only
// when its box is ticked and its rows were loaded, followed by guide absences in the header. Items
// outside the period or the shown hours are left out. The panel shows the count, and the selection
// is cleared.
void TTagesuebersicht::Kalenderaufbauen() {
  TDatenbank *d = Datenbank();
  const Kalender::Modus m = modus();
  const QDate datum = Dateedit1->date();
  const QList<QDate> tage = Kalender::positionstage(m, datum);
  const int s = Konfig.fuehrungsbeginn;
  // A configured end of 0 or less means the day runs to 24 o'clock.
  const int endestunde = Konfig.fuehrungsende > 0 ? Konfig.fuehrungsende : 24;
  // The rebuild is bracketed by aktualisierungBeginnen and aktualisierungBeenden.
  Plan->aktualisierungBeginnen();
  Plan->eintraegeLeeren();
  Plan->setStunden(s, endestunde);
  // The planner gets a date only in day mode.
  Plan->setTag(m == Kalender::Modus::Tag ? datum : QDate());
  QStringList titel;
  for (const QDate &t : tage)
    titel << (m == Kalender::Modus::Monat ? Kalender::monatskopftext(t) : Kalender::kopftext(t));
  Plan->setSpalten(titel);
  // The positions share the planner's width, whatever width a saved view brought along.
  Plan->setSpaltenbreite(kKalenderspaltenbreite);
  // A month's narrow positions show the weekday over the date, which breaks after the day
  // where the position is too narrow for it ("Di" "01." "12."): room for three lines. The hint
  // has the date in full.
  Plan->setKopfhoehe(m == Kalender::Modus::Monat ? 3 * Plan->kopfzeilenhoehe() + 6 : kKalenderkopf);
  // The row count is read after setStunden, so it matches the hours just set.
  const int zeilen = Plan->zeilen();
  const QColor gelb(0xFF, 0xFF, 0xE1);
  // A gradient only when configured; otherwise an invalid QColor.
  const auto verlauf = [](int farbe, int betrag) {
    return Konfig.FuehrungsPlanungFarbverlauf ? aufgehellt(farbe, betrag) : QColor();
  };
  // An item outside the shown hours stays out of sight, as on the wall calendar.
  const auto sichtbar = [zeilen](int beginn, int ende) { return beginn >= 0 && beginn < zeilen && ende > beginn; };

  int gezeigt = 0;
  // Each counter rises before the position and visibility test, so the panel counts every loaded
  // row of a ticked kind, including ones out of sight.
  Anzahlraumbelegungen = 0;
  if (raumbelegungenanz->isChecked() && m_raumbelegungengeladen) {
    QHash<int, int> raumfarben;
    // Room colours are read only with theme colours on; rooms without a colour fall back to
    // 8421631.
    if (d && Konfig.KalenderThemenfarben)
      for (const TDatensatz &r : d->Connection.zeilen(QStringLiteral("SELECT zaehler, farbe FROM raeume")))
        if (!r.istNull(QStringLiteral("farbe")))
          raumfarben.insert(r.alsInt(QStringLiteral("zaehler")), r.alsInt(QStringLiteral("farbe")));
    for (const TDatensatz &r : std::as_const(m_raumbelegungen)) {
      const QDateTime von = r.alsDatumZeit(QStringLiteral("von"));
      const QDateTime bis = r.alsDatumZeit(QStringLiteral("bis"));
      const int pos = Kalender::position(m, datum, von.date());
      ++Anzahlraumbelegungen;
      // Start and end fall on quarter-hour cells; an end at or before the start makes the item one
      // cell long.
      int b = Planerzellen::viertelzelle(von.time(), s);
      int e = Planerzellen::viertelzelle(bis.time(), s);
      if (e <= b)
        e = b + 1;
      if (pos < 0 || !sichtbar(b, e))
        continue;
      const int farbe = raumfarben.value(r.alsInt(QStringLiteral("raumnr")), 8421631);
      TPlanereintrag it;
      it.schluessel = Kalender::schluessel(QLatin1Char('R'), r.alsInt(QStringLiteral("zaehler")));
      // The end is clipped to the last row.
      it.lage = {pos, b, std::min(e, zeilen)};
      it.farbe = Farben::ausWindows(farbe);
      it.farbeBis = verlauf(farbe, 500);
      it.kopffarbe = gelb;
      it.bilder = {72};
      it.verschiebbar = it.groesseaenderbar = false;
      it.zeittext = von.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") + bis.toString(QStringLiteral("hh:mm"));
      QString t = QStringLiteral("<b>Raumbelegung</b><br>");
      // Each of these lines appears only when its field has a value.
      for (const char *feld : {"nummer", "bezeichnung", "name", "artderveranstaltung"}) {
        const QString w = r.alsText(QLatin1String(feld));
        if (!w.isEmpty())
          t += html(w) + QStringLiteral("<br>");
      }
      if (!r.alsText(QStringLiteral("teilnehmerzahl")).isEmpty())
        t += QStringLiteral("#") + html(r.alsText(QStringLiteral("teilnehmerzahl"))) + QStringLiteral("<br>");
      if (!r.alsText(QStringLiteral("thema")).isEmpty())
        t += QStringLiteral("<b>") + html(r.alsText(QStringLiteral("thema"))) + QStringLiteral("</b><br>");
      for (const char *feld : {"caterer", "ansprechpartnervorort"}) {
        const QString w = r.alsText(QLatin1String(feld));
        if (!w.isEmpty())
          t += html(w) + QStringLiteral("<br>");
      }
      it.text = t;
      Plan->eintragHinzufuegen(it);
    }
    gezeigt += Anzahlraumbelegungen;
  }

  Anzahlfuehrungen = 0;
  // Tours need the data module for topic colours, interests and prices.
  if (Fuehrungenanz->isChecked() && m_fuehrungengeladen && d) {
    QHash<int, int> themenfarben;
    for (const TDatensatz &t : d->Connection.zeilen(QStringLiteral("SELECT zaehler, farbe FROM themen")))
      themenfarben.insert(t.alsInt(QStringLiteral("zaehler")), t.alsInt(QStringLiteral("farbe")));
    QSet<int> interessen;
    // Interests are read only for a guide user; the set decides hauptbild's interest icon.
    if (Konfig.benutzerguidezaehler > 0)
      for (const TDatensatz &i : d->Connection.zeilen(QStringLiteral("SELECT fuehrung FROM interesseanfuehrung WHERE guide = ?"),
                                                     {Konfig.benutzerguidezaehler}))
        interessen.insert(i.alsInt(QStringLiteral("fuehrung")));
    // What the prices and the split parts need is read once for all shown tours.
    QStringList buchungsnummern;
    QList<int> splitgruppen;
    for (const TDatensatz &f : std::as_const(m_fuehrungen)) {
      buchungsnummern << f.alsText(QStringLiteral("buchungsnr"));
      if (f.alsInt(QStringLiteral("gesplittetvon")) > 0)
        splitgruppen << f.alsInt(QStringLiteral("gesplittetvon"));
    }
    // Topic prices, total prices and split parts are read once before the loop, not per tour.
    const TThemenpreisliste themenpreise(d->Connection);
    const TGesamtpreisliste gesamtpreise(d->Connection, themenpreise, buchungsnummern, Einrichtunglesen());
    const QHash<int, QList<int>> splitteile = Splitteilelesen(d->Connection, splitgruppen);
    for (const TDatensatz &f : std::as_const(m_fuehrungen)) {
      ++Anzahlfuehrungen;
      const QDateTime von = f.alsDatumZeit(QStringLiteral("von"));
      const QDateTime bis = f.alsDatumZeit(QStringLiteral("bis"));
      const int pos = Kalender::position(m, datum, von.date());
      // The start cell by beginnzelle; a negative value means the tour starts before the first
      // shown hour.
      const int b = Planerzellen::beginnzelle(von.time(), s);
      // A tour before the first shown hour stays out of sight. Otherwise it lies as in the
      // planner: past midnight to the end of its start's day, after the last hour in the last
      // row. An end before the first hour on the start's day is an hour after the begin.
      if (pos < 0 || b < 0)
        continue;
      // With no end, or an end on or before the start's day and before the first hour, the item
      // spans four cells from b, as begrenzen clips it; with start 8, a tour at 10:00 without an
      // end gets b to b + 4.
      const bool fruehesEnde = !bis.isValid() || (bis.date() <= von.date() && bis.time().hour() < s);
      const Planerzellen::Bereich bereich =
          fruehesEnde ? Planerzellen::begrenzen(b, b + 4, zeilen) : Planerzellen::fuehrungsbereich(von, bis, s, endestunde);
      const int zaehler = f.alsInt(QStringLiteral("zaehler"));
      // The default colour is 13761240. With theme colours on, the topic's colour is used, or the
      // planner's default item colour when the topic has none above 0.
      int farbe = 13761240;
      if (Konfig.KalenderThemenfarben) {
        const int tf = themenfarben.value(f.alsInt(QStringLiteral("themennr")));
        farbe = tf > 0 ? tf : Farben::zuWindows(TPlanereintrag().farbe);
      }
      TPlanereintrag it;
      it.schluessel = Kalender::schluessel(QLatin1Char('F'), zaehler);
      it.lage = {pos, bereich.beginn, bereich.ende};
      it.farbe = Farben::ausWindows(farbe);
      it.farbeBis = verlauf(farbe, 500);
      it.kopffarbe = gelb;
      it.verschiebbar = it.groesseaenderbar = false;
      bool reserviert = false;
      it.bilder = {Kalender::hauptbild(f, interessen.contains(zaehler), &reserviert)};
      // Reserved tours get rounded corners, whatever icon won.
      it.abgerundet = reserviert;
      // A tour with a room booking shows the room icon (72) beside its main icon.
      if (f.alsInt(QStringLiteral("raumbelegungszaehler")) > 0)
        it.bilder << 72;
      it.zeittext = von.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") + bis.toString(QStringLiteral("hh:mm"));
      QString t = QStringLiteral("<b>") + html(f.alsText(QStringLiteral("fuehrungsplanungstitel"))) + QStringLiteral("</b><br>");
      if (!f.alsText(QStringLiteral("subthematitel")).isEmpty())
        t += QStringLiteral("<b>") + html(f.alsText(QStringLiteral("subthematitel"))) + QStringLiteral("</b><br>");
      if (!f.alsText(QStringLiteral("Altersstrukturname")).isEmpty())
        t += html(f.alsText(QStringLiteral("Altersstrukturname"))) + QStringLiteral("<br>");
      QString praefix;
      const int gesplittet = f.alsInt(QStringLiteral("gesplittetvon"));
      // Split parts are numbered by their place among the parts of their source: with parts 40,
      // 41, 42, part 41 gets "Gr.2/3:". A part not in the list gets no prefix.
      if (gesplittet > 0) {
        const QList<int> teile = splitteile.value(gesplittet);
        const int i = int(teile.indexOf(zaehler));
        if (i >= 0)
          praefix = QStringLiteral("Gr.%1/%2:").arg(i + 1).arg(teile.size());
      }
      // The group as the program names it everywhere: "Roth, Ute" for a person, the organisation
      // for an institution (from the row's own group columns: no query per tour).
      const QString gruppe = Gruppennamebilden(f);
      t += QStringLiteral("<b>") + html(praefix + gruppe) + QStringLiteral("</b>");
      if (!f.alsText(QStringLiteral("gruppenbeschreibung")).isEmpty())
        t += html(f.alsText(QStringLiteral("gruppenbeschreibung")));
      if (!f.alsText(QStringLiteral("teilnehmerzahl")).isEmpty())
        t += QStringLiteral(" #") + html(f.alsText(QStringLiteral("teilnehmerzahl")));
      if (!f.alsText(QStringLiteral("kategorie")).isEmpty())
        t += QStringLiteral("(") + html(f.alsText(QStringLiteral("kategorie"))) + QStringLiteral(")");
      t += QStringLiteral("<br>");
      if (!f.alsText(QStringLiteral("fuehrungenansprechpartner")).isEmpty())
        t += QStringLiteral("ansprechp.: ") + html(f.alsText(QStringLiteral("fuehrungenansprechpartner"))) + QStringLiteral("<br>");
      t += html(f.alsText(QStringLiteral("gebuchteguidesspalte"))) + QStringLiteral(", ") + html(f.alsText(QStringLiteral("sprache"))) +
           QStringLiteral("<br>");
      const int thema = f.alsInt(QStringLiteral("themennr"));
      // EP is the topic price for this tour; GP is the total price. Both are shown only when they
      // differ by more than 0.004; with equal values only GP shows, for example "12,50".
      const double ep = Themenpreisberechnen(themenpreise.daten(thema), f.alsInt(QStringLiteral("zuzahlendeteilnehmer")), gesplittet < 1,
                                             f.alsInt(QStringLiteral("teilnehmerermaessigt")), f.alsDouble(QStringLiteral("preis")));
      const double gp = gesamtpreise.preis(zaehler, thema, f.alsDouble(QStringLiteral("preis")), f.alsInt(QStringLiteral("zuzahlendeteilnehmer")),
                                           f.alsInt(QStringLiteral("teilnehmerermaessigt")), f.alsText(QStringLiteral("buchungsnr")));
      const QLocale de(QLocale::German);
      t += std::abs(ep - gp) > 0.004 ? QStringLiteral("EP: ") + de.toString(ep, 'f', 2) + QStringLiteral(" GP: ") + de.toString(gp, 'f', 2)
                                     : de.toString(gp, 'f', 2);
      if (!f.alsText(QStringLiteral("zahlungsart")).isEmpty())
        t += QStringLiteral(", ") + html(f.alsText(QStringLiteral("zahlungsart")));
      it.text = t;
      Plan->eintragHinzufuegen(it);
    }
    gezeigt += Anzahlfuehrungen;
  }

  Anzahlaktivitaeten = 0;
  if (aktivitaetenanz->isChecked() && m_aktivitaetengeladen) {
    for (const TDatensatz &a : std::as_const(m_aktivitaeten)) {
      // Activities use beginn and ende, quarter cells and one fixed colour.
      const QDateTime von = a.alsDatumZeit(QStringLiteral("beginn"));
      const QDateTime bis = a.alsDatumZeit(QStringLiteral("ende"));
      const int pos = Kalender::position(m, datum, von.date());
      ++Anzahlaktivitaeten;
      const int b = Planerzellen::viertelzelle(von.time(), s);
      int e = Planerzellen::viertelzelle(bis.time(), s);
      if (e <= b)
        e = b + 1;
      if (pos < 0 || !sichtbar(b, e))
        continue;
      TPlanereintrag it;
      it.schluessel = Kalender::schluessel(QLatin1Char('A'), a.alsInt(QStringLiteral("zaehler")));
      it.lage = {pos, b, std::min(e, zeilen)};
      it.farbe = Farben::ausWindows(15969925);
      it.kopffarbe = gelb;
      it.verschiebbar = it.groesseaenderbar = false;
      it.zeittext = von.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") + bis.toString(QStringLiteral("hh:mm"));
      it.text = QStringLiteral("<b>aktivität</b><br>name: ") + html(a.alsText(QStringLiteral("name"))) +
                QStringLiteral("<br>aktivität:") + html(a.alsText(QStringLiteral("bemerkungen"))) + QStringLiteral("<br>");
      Plan->eintragHinzufuegen(it);
    }
    gezeigt += Anzahlaktivitaeten;
  }

  // Guide absences are drawn but not counted in the panel.
  if (Guideanz->isChecked())
    Guideabwesenheitenaufbauen(tage);
  Anzahlpanel->setText(QString::number(gezeigt));
  Plan->aktualisierungBeenden();
  // The selection is cleared after the rebuild, so selitem is reset to match.
  Plan->eintragWaehlen({});
  auswahlAktualisieren();
}

// For each guide not retired and not the not-booked guide, and each shown day, the guide counts as
// present only when not marked absent, working on that weekday, and both presence and absence
// checks pass. An absent day becomes a header item that cannot be selected.
void TTagesuebersicht::Guideabwesenheitenaufbauen(const QList<QDate> &tage) {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  // Indexed by dayOfWeek() - 1, since Qt numbers Monday to Sunday as 1 to 7.
  static const char *const wochentage[] = {"mo", "di", "mi", "do", "fr", "sa", "so"};
  for (const TDatensatz &g : d->Guides.auswaehlen({}, {QStringLiteral("name")})) {
    const int zaehler = g.alsInt(QStringLiteral("zaehler"));
    if (g.alsBool(QStringLiteral("ausgeschieden")) || QString::number(zaehler) == Konfig.nichtgebuchterGuide)
      continue;
    const int farbe = g.alsInt(QStringLiteral("farbe")) > 0 ? g.alsInt(QStringLiteral("farbe")) : 15387318;
    for (int p = 0; p < tage.size(); ++p) {
      const QDate t = tage[p];
      const QDateTime von = Wandzeit(t, QTime(0, 0)), bis = Wandzeit(t, QTime(23, 59, 59));
      const bool da = !g.alsBool(QStringLiteral("nichtanwesend")) && g.alsBool(QLatin1String(wochentage[t.dayOfWeek() - 1])) &&
                      Guideanwesenheitpruefen(d->Connection, zaehler, von, bis) &&
                      Guideabwesenheitenpruefen(d->Connection, zaehler, von, bis);
      if (da)
        continue;
      TPlanereintrag it;
      it.schluessel = Kalender::schluessel(QLatin1Char('G'), zaehler);
      // Each item sits in its day's column; the row pair 1 to 2 places it in the header, since
      // imKopf is set.
      it.lage = {p, 1, 2};
      it.imKopf = true;
      it.kopfzeile = false;
      it.farbe = Farben::ausWindows(farbe);
      it.farbeBis = Konfig.FuehrungsPlanungFarbverlauf ? aufgehellt(farbe, 1500) : QColor();
      it.bilder = {53};
      it.auswaehlbar = false;
      it.verschiebbar = it.groesseaenderbar = false;
      it.text = html(Namevornamebilden(g.alsText(QStringLiteral("name")), g.alsText(QStringLiteral("vorname")), true));
      Plan->eintragHinzufuegen(it);
    }
  }
}

// Only tour and room-booking items count as selected. Any other key, or none, sets selitem to -1
// and the kind to "F".
void TTagesuebersicht::auswahlAktualisieren() {
  const QString s = Plan->gewaehlterEintrag();
  const Kalender::Schluessel k = Kalender::schluesselLesen(s);
  const bool gewaehlt = !s.isEmpty() && (k.art == QLatin1Char('F') || k.art == QLatin1Char('R'));
  if (gewaehlt) {
    selitem = k.zaehler;
    selitemtyp = QString(k.art);
  } else {
    selitem = -1;
    selitemtyp = QStringLiteral("F");
  }
  deleteButton->setEnabled(gewaehlt && Konfig.benutzerfuehrungenschreiben);
  // Interest buttons only for a selected tour and a guide user.
  const bool guide = gewaehlt && k.art == QLatin1Char('F') && Konfig.benutzerguidezaehler > 0;
  ToolButton7->setEnabled(guide);
  ToolButton9->setEnabled(guide);
}

// Adding needs the write right, an enabled topic box and a chosen topic.
void TTagesuebersicht::Hinzufuegenfreigeben() {
  ToolButton5->setEnabled(Konfig.benutzerfuehrungenschreiben && Themabox->isEnabled() && Themabox->currentIndex() >= 0);
}

void TTagesuebersicht::hinzufuegen() {
  // A negative start means no cells are selected; the hint appears only when the write-right check
  // passes.
  if (Plan->auswahlBeginn() < 0) {
    if (Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, this))
      Meldungen::hinweis(QStringLiteral("Bitte wählen Sie zuerst die Zeit im Kalender aus."), this);
    return;
  }
  const int erste = Planerzellen::ersteZeile(Konfig.fuehrungsbeginn);
  Kalenderfuehrunganlegen(Plan->auswahlBeginn() + erste, Plan->auswahlEnde() + erste);
}

void TTagesuebersicht::Kalenderfuehrunganlegen(int a, int b) {
  if (!Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, this))
    return;
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  if (d->Themen.anzahl() < 1) {
    Meldungen::hinweis(QStringLiteral("Bitte erste Themen im Konfigurationsdialog eingeben."), this);
    return;
  }
  if (!Themabox->isEnabled() || Themabox->currentIndex() < 0) {
    Meldungen::hinweis(QStringLiteral("Bitte wählen Sie zuerst ein Thema aus."), this);
    return;
  }
  const QList<QDate> tage = Kalender::positionstage(modus(), Dateedit1->date());
  // The selected column is clamped to the period's days; tage.value falls back to the field's
  // date.
  const int spalte = std::clamp(Plan->auswahlSpalte(), 0, int(tage.size()) - 1);
  const QDate basis = tage.value(spalte, Dateedit1->date());
  const QDateTime von = Planerzellen::zeitpunkt(basis, a);
  // A single cell (b == a + 1) lasts the configured topic length: a 10:00 cell with a 1:30 topic
  // ends at 11:30. Otherwise the end is cell b's time.
  const QDateTime bis =
      b == a + 1 ? von.addSecs(QTime(0, 0).secsTo(Konfig.themenzeit)) : Planerzellen::zeitpunkt(basis, b);
  // The one routine that creates tours: defaults, booking number, topic length, fee, history.
  const int neu = ::Planfuehrunganlegen(d->Connection, von, bis, Themabox->currentData().toInt(), true);
  if (neu <= 0)
    return;
  if (Fuehrungsformularverfuegbar()) {
    d->FuehrungenSplitfueralleuebernehmen = false;
    const TFuehrungsformularergebnis e = Fuehrungsformularoeffnen(this, neu, true);
    if (e.geoeffnet && e.abbruch) {
      // A cancelled new tour is removed again and its booking number given back.
      const QString nr = d->Connection.einzelwert(QStringLiteral("SELECT buchungsnr FROM fuehrungen WHERE zaehler = ?"), {neu}).toString();
      const TSchreibergebnis r = Fuehrungzuruecknehmen(d->Connection, neu);
      if (r == TSchreibergebnis::Ok)
        Buchungsnummerzuruecknehmen(d->Connection, nr);
      else if (r != TSchreibergebnis::Geloescht)
        Meldungen::hinweis(Fuehrungloeschenmeldung(r), this);
    }
  }
  // Reloads in every case that reaches here, also when no form was available.
  aktualisieren();
}

void TTagesuebersicht::loeschen() {
  TDatenbank *d = Datenbank();
  if (!d || selitem <= 0)
    return;
  if (!Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, this))
    return;
  // Compared without case because oeffnen stores the kind in lower case.
  if (selitemtyp.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0) {
    if (Meldungen::frage(QStringLiteral("Soll dieses Angebot wirklich gelöscht werden?"), this)) {
      // The tour goes with its room booking and its link rows, only as the overview read it.
      QVariant stand;
      for (const TDatensatz &f : std::as_const(m_fuehrungen))
        if (f.alsInt(QStringLiteral("zaehler")) == selitem)
          stand = f.wert(Zeilenstandfeld(TStandtabelle::Fuehrungen));
      QString grund;
      const TSchreibergebnis r = Fuehrungloeschen(d->Connection, selitem, stand, &grund);
      if (r != TSchreibergebnis::Ok && r != TSchreibergebnis::Geloescht) {
        // The message comes over the overview as it is now.
        aktualisieren();
        Meldungen::hinweis(Fuehrungloeschenmeldung(r, grund), this);
        return;
      }
    }
  } else if (selitemtyp.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0) {
    // The one delete of a booking with the rows that exist only for it, only as the overview read
    // it; the tours forget it.
    if (Meldungen::frage(QStringLiteral("Soll diese Raumbuchung wirklich gelöscht werden?"), this)) {
      QVariant stand;
      for (const TDatensatz &r : std::as_const(m_raumbelegungen))
        if (r.alsInt(QStringLiteral("zaehler")) == selitem)
          stand = r.wert(Zeilenstandfeld(TStandtabelle::Raumbelegungen));
      // A single shown row: key and state as the overview read it, third member empty.
      const TLoeschergebnis e = Raumbelegungenloeschen(d->Connection, {TGezeigteZeile{selitem, stand, {}}});
      // The message comes over the overview as it is now; a booking gone already is what was wanted.
      aktualisieren();
      Loeschergebnismelden(e, {QStringLiteral("Raumbelegung"), QStringLiteral("Raumbelegungen")}, 1, this);
      // This path returns after its own reload; the tour path and a "no" answer fall through to
      // the reload below.
      return;
    }
  }
  aktualisieren();
}

// Only for a selected tour and a guide user; anything else returns without effect.
void TTagesuebersicht::Interessesetzen(bool zurueckziehen) {
  TDatenbank *d = Datenbank();
  if (!d || selitem <= 0 || Konfig.benutzerguidezaehler <= 0 || selitemtyp.compare(QLatin1String("F"), Qt::CaseInsensitive) != 0)
    return;
  // A refusal (the tour gone meanwhile) reads the overview again; else the planner is built anew
  // from what it read.
  if (Guideinteressesetzen(d->Connection, selitem, Konfig.benutzerguidezaehler, zurueckziehen))
    Kalenderaufbauen();
  else
    aktualisieren();
}

// Guide items and keys without a positive counter are ignored. Otherwise the item becomes the
// selection, with its kind in lower case, before any lookup.
void TTagesuebersicht::oeffnen(const QString &schluessel) {
  const Kalender::Schluessel k = Kalender::schluesselLesen(schluessel);
  if (k.art == QLatin1Char('G') || k.zaehler <= 0)
    return;
  selitem = k.zaehler;
  selitemtyp = QString(k.art).toLower();
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  if (k.art == QLatin1Char('F')) {
    if (!d->Fuehrungen.finden(k.zaehler) || !Fuehrungsformularverfuegbar())
      return;
    d->FuehrungenSplitfueralleuebernehmen = false;
    Fuehrungsformularoeffnen(this, k.zaehler, false);
    // Read again whatever the form reports: what it posted by itself is this workstation's own
    // store, and a later delete compares with it.
    aktualisieren();
  } else if (k.art == QLatin1Char('R')) {
    // Each kind opens only when its key is found in its table.
    if (!d->Raumbelegungen.finden(k.zaehler))
      return;
    Raumbelegungbearbeiten(this, k.zaehler);
    aktualisieren();
  } else if (k.art == QLatin1Char('A')) {
    if (!d->aktivitaeten.finden(k.zaehler))
      return;
    TAktivitaeten editor(k.zaehler, this);
    Fensterausfuehren(editor);
    // The overview reloads only when the activity editor reports changed data.
    if (editor.Datengeaendert)
      aktualisieren();
  }
}

// Guide items show an absence caption with the name. Others show the time text, then the item's
// rich text as plain lines from Planerklartext.
QString TTagesuebersicht::Eintraghinweis(const QString &schluessel) const {
  const TPlanereintrag *e = Plan->eintrag(schluessel);
  if (!e)
    return {};
  if (Kalender::schluesselLesen(schluessel).art == QLatin1Char('G'))
    return QStringLiteral("Abwesenheit des Guides\n") + e->text;
  return e->zeittext + QStringLiteral("\n") + Planerklartext(e->text).join(QLatin1Char('\n'));
}

// Print rows come from the member lists of the ticked kinds, mapped into eleven common columns.
// The stable sort orders them by begin and keeps tours, then rooms, then activities among equal
// begins.
QList<TDatensatz> TTagesuebersicht::Tageslistenzeilen() const {
  QList<TDatensatz> zeilen;
  const QStringList spalten{QStringLiteral("beginn"), QStringLiteral("ende"), QStringLiteral("name"), QStringLiteral("nr"),
                            QStringLiteral("art"), QStringLiteral("feld1"), QStringLiteral("feld2"), QStringLiteral("feld3"),
                            QStringLiteral("feld4"), QStringLiteral("feld5"), QStringLiteral("feld6")};
  const QLocale de(QLocale::German);
  // A null price prints empty; any other prints with two decimals in German form.
  const auto preis = [&de](const TDatensatz &z) {
    return z.istNull(QStringLiteral("preis")) ? QString() : de.toString(z.alsDouble(QStringLiteral("preis")), 'f', 2);
  };
  if (Fuehrungenanz->isChecked())
    for (const TDatensatz &f : m_fuehrungen) {
      TDatensatz z(QStringLiteral("druck"), spalten);
      z.setzen(QStringLiteral("beginn"), f.wert(QStringLiteral("von")));
      z.setzen(QStringLiteral("ende"), f.wert(QStringLiteral("bis")));
      z.setzen(QStringLiteral("name"), f.wert(QStringLiteral("name")));
      z.setzen(QStringLiteral("nr"), f.wert(QStringLiteral("zaehler")));
      z.setzen(QStringLiteral("art"), QStringLiteral("Veranstaltung der Bildungsabt."));
      z.setzen(QStringLiteral("feld1"), Namevornamebilden(f.alsText(QStringLiteral("guidename")), f.alsText(QStringLiteral("guidevorname")), true));
      z.setzen(QStringLiteral("feld2"), f.wert(QStringLiteral("thema")));
      z.setzen(QStringLiteral("feld3"), f.alsText(QStringLiteral("teilnehmerzahl")));
      z.setzen(QStringLiteral("feld4"), f.wert(QStringLiteral("bemerkungen")));
      z.setzen(QStringLiteral("feld5"), preis(f));
      z.setzen(QStringLiteral("feld6"), f.wert(QStringLiteral("zahlungsart")));
      zeilen << z;
    }
  if (raumbelegungenanz->isChecked())
    for (const TDatensatz &r : m_raumbelegungen) {
      TDatensatz z(QStringLiteral("druck"), spalten);
      z.setzen(QStringLiteral("beginn"), r.wert(QStringLiteral("von")));
      z.setzen(QStringLiteral("ende"), r.wert(QStringLiteral("bis")));
      // The group name when the row has that column, else the booking's name.
      z.setzen(QStringLiteral("name"), r.hat(QStringLiteral("gruppenname")) ? r.wert(QStringLiteral("gruppenname")) : r.wert(QStringLiteral("name")));
      z.setzen(QStringLiteral("nr"), r.wert(QStringLiteral("zaehler")));
      z.setzen(QStringLiteral("art"), QStringLiteral("raumbelegung"));
      z.setzen(QStringLiteral("feld1"), r.wert(QStringLiteral("bezeichnung")));
      z.setzen(QStringLiteral("feld2"), r.wert(QStringLiteral("artderveranstaltung")));
      z.setzen(QStringLiteral("feld3"), r.alsText(QStringLiteral("teilnehmerzahl")));
      z.setzen(QStringLiteral("feld4"), r.wert(QStringLiteral("bemerkungen")));
      z.setzen(QStringLiteral("feld5"), preis(r));
      z.setzen(QStringLiteral("feld6"), r.wert(QStringLiteral("zahlungsart")));
      zeilen << z;
    }
  if (aktivitaetenanz->isChecked())
    for (const TDatensatz &a : m_aktivitaeten) {
      TDatensatz z(QStringLiteral("druck"), spalten);
      z.setzen(QStringLiteral("beginn"), a.wert(QStringLiteral("beginn")));
      z.setzen(QStringLiteral("ende"), a.wert(QStringLiteral("ende")));
      z.setzen(QStringLiteral("name"), a.wert(QStringLiteral("name")));
      z.setzen(QStringLiteral("nr"), a.wert(QStringLiteral("zaehler")));
      z.setzen(QStringLiteral("art"), QStringLiteral("div. Aktivität"));
      z.setzen(QStringLiteral("feld1"), a.wert(QStringLiteral("standort")));
      // Activities fill only feld1 and feld4 of the free fields.
      z.setzen(QStringLiteral("feld4"), a.wert(QStringLiteral("bemerkungen")));
      zeilen << z;
    }
  std::stable_sort(zeilen.begin(), zeilen.end(), [](const TDatensatz &x, const TDatensatz &y) {
    return x.alsDatumZeit(QStringLiteral("beginn")) < y.alsDatumZeit(QStringLiteral("beginn"));
  });
  return zeilen;
}

QString TTagesuebersicht::Tageslistentitel() const {
  const QDate d = Dateedit1->date();
  const auto t = [](const QDate &x) { return x.toString(QStringLiteral("dd.MM.yyyy")); };
  // The title follows the mode: the day, the week with its number, or the month with its name.
  switch (modus()) {
  case Kalender::Modus::Woche:
    return QStringLiteral("Wochenübersicht vom ") + t(Wochenanfangermitteln(d)) + QStringLiteral(" bis zum ") +
           t(Wochenendeermitteln(d)) + QStringLiteral(" (kW ") + QString::number(Kalenderwocheermitteln(d)) + QStringLiteral(")");
  case Kalender::Modus::Monat:
    return QStringLiteral("Monatsübersicht vom ") + t(Monatsanfangermitteln(d)) + QStringLiteral(" bis zum ") +
           t(Monatsendeermitteln(d)) + QStringLiteral(" (monat ") + Monatsnamedatumermitteln(d) + QStringLiteral(")");
  default:
    return QStringLiteral("Tagesübersicht vom ") + t(d);
  }
}

void TTagesuebersicht::Tageslistedrucken(bool vorschau) {
  // The rows go to the report from memory: no shared scratch table that two workstations
  // printing at once would mix.
  Tdruckformulare druck(this);
  druck.Druckzeilen = Tageslistenzeilen();
  druck.printTagesliste(vorschau, Tageslistentitel());
}

// Builds its own window on the stack with the given mode and date (today when the date is
// invalid). A topic is chosen when found; an offer ticks only that offer, with signals blocked.
// The window then loads once for that date and runs.
void Tagesuebersichtanzeigen(QWidget *, Kalender::Modus modus, const QDate &datum, int thema, int angebot) {
  TTagesuebersicht fenster(nullptr);
  fenster.modusSetzen(modus);
  {
    const QSignalBlocker sperre(fenster.Dateedit1);
    fenster.Dateedit1->setDate(datum.isValid() ? datum : Uhr::heute());
  }
  if (thema > 0) {
    const int i = fenster.Themabox->findData(thema);
    if (i >= 0) {
      fenster.themaenabled->setChecked(true);
      fenster.Themabox->setCurrentIndex(i);
    }
  }
  if (angebot > 0 && fenster.Angebotechecklisthelper) {
    // The keys stand at the same index as the list's items.
    const QStringList &keys = fenster.Angebotechecklisthelper->Zaehlerstrlist;
    QSignalBlocker sperre(fenster.Angebotechecklistbox);
    for (int i = 0; i < fenster.Angebotechecklistbox->count() && i < keys.size(); ++i)
      fenster.Angebotechecklistbox->item(i)->setCheckState(keys[i].toInt() == angebot ? Qt::Checked : Qt::Unchecked);
  }
  fenster.Zeitraumanzeigen(fenster.Dateedit1->date());
  Fensterausfuehren(fenster, true);
}
