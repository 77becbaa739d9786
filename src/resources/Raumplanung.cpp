/*
 * A day planner of room bookings: one column per room that passes the origin and availability
 * filters, one item per booking of the shown day, coloured by its room. The constructor builds the
 * ribbon, fills the columns with Raumpositionenfuellen and then reads the day with
 * raumbelegungenanzeigen, which queries the bookings and hands them to Raumplanaufbauen. Columns
 * must be filled before bookings are drawn, because each booking finds its column and colour
 * through the parallel lists Raeumezaehlerliste and m_raumfarben. Creating, moving, resizing,
 * copying and deleting all write to the database first and then read the day again. When
 * Raumplanunganmelden opens the window for a tour, the Fuehrung_ fields fill new bookings and the
 * new booking's counter is handed back.
 */
#include "Raumplanung.h"

#include "Raumbelegung.h"
#include "Raumplanungsliste.h"
#include "Raumroutinen.h"
#include "addresses/Adressroutinen.h"
#include "components/formsave.h"
#include "components/mschecklistboxen.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeilenstand.h"
#include "platform/Farben.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Planerzellen.h"
#include "platform/Rollrad.h"
#include "platform/Uhr.h"
#include "tours/Raumbelegungskopien.h"
#include "tours/Umbuchung.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"
#include "platform/Datumseingabe.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The width of the line naming the tour a booking is made for.
constexpr int kTourzeilenbreite = 400;

// Items of rooms without a colour (a value below 1) use this colour, and so does every item's
// header.
QColor tooltipfarbe() { return QToolTip::palette().color(QPalette::ToolTipBase); }

// Row i of a query result as a row buffer; a column name repeated by a join keeps its first value.
TDatensatz zeileLesen(TGemeinsameAbfrage &abfrage, int i) {
  TDatensatz z;
  const QStringList namen = abfrage.feldnamen();
  for (int f = 0; f < namen.size(); ++f)
    if (!z.hat(namen[f]))
      z.setzen(namen[f], abfrage.wert(i, f));
  return z;
}

QString wochentagname(const QDate &tag) {
  // Qt numbers Monday 1 through Sunday 7, so dayOfWeek() - 1 maps Monday to index 0; callers pass
  // valid dates, since raumbelegungenanzeigen returns early on an invalid one.
  static const char *namen[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
  return QString::fromUtf8(namen[tag.dayOfWeek() - 1]);
}
}  // namespace

// Builds every widget before connecting any signal, so the date set during creation does not fire
// the dateChanged handler.
TRaumplanung::TRaumplanung(QWidget *eltern) : TListenfenster(eltern, QStringLiteral("TRaumplanung"), QStringLiteral("Raumplanung")) {
  schliessenVerwirft();
  Modulwort = QStringLiteral("raeume");
  TSanduhr sanduhr;
  TDatenbank *d = Datenbank();

  TRibbonGruppe *rb = startseite()->gruppe(QStringLiteral("Raumbelegungen"));
  AdvGlowButton2 = rb->knopf(QStringLiteral("bearbeiten"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Das gewählte Angebot bearbeiten."),
                             QStringLiteral("AdvGlowButton2"));
  deletebutton = rb->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, QStringLiteral("Die gewählte Raumbuchung löschen."),
                           QStringLiteral("deletebutton"));
  ToolButton6 = rb->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileIcon, QStringLiteral("Eine neue Raumbuchung anlegen."),
                          QStringLiteral("ToolButton6"));
  copybutton = rb->knopf(QStringLiteral("kopieren"), QStyle::SP_FileDialogNewFolder, QStringLiteral("gewählte Raumbuchung kopieren"),
                         QStringLiteral("copybutton"));
  ToolButton3 = rb->knopf(QStringLiteral("Liste"), QStyle::SP_FileDialogListView, QString(), QStringLiteral("ToolButton3"));

  TRibbonGruppe *zg = startseite()->gruppe(QStringLiteral("Zeitpunkt"));
  vonlabel = zg->knopf(QStringLiteral("Tag:"), QStyle::SP_BrowserReload, QStringLiteral("zum aktuellem Tag springen"), QStringLiteral("vonlabel"));
  minustagbutton = zg->knopf(QStringLiteral("<"), QStyle::SP_ArrowLeft, QStringLiteral("vorherigerTag"), QStringLiteral("minustagbutton"));
  plustagbutton = zg->knopf(QStringLiteral(">"), QStyle::SP_ArrowRight, QStringLiteral("nächster Tag"), QStringLiteral("plustagbutton"));
  Dateedit1 = new TDatumseingabe;
  Dateedit1->setObjectName(QStringLiteral("Dateedit1"));
  Dateedit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  Dateedit1->setCalendarPopup(true);
  // The day field moves through the days under the wheel, like the buttons beside it.
  Rollradfolgen(Dateedit1);
  Label4 = new QLabel;
  Label4->setObjectName(QStringLiteral("Label4"));
  // As wide as the longest day's text: the buttons beside it keep their places from day to day.
  int tagbreite = 0;
  // 1 January 2024 is a Monday, so adding 0 to 6 days measures all seven names; "53" is the widest
  // two-digit week number text.
  for (int tag = 0; tag < 7; ++tag)
    tagbreite = std::max(tagbreite, Label4->fontMetrics().horizontalAdvance(
                                        wochentagname(QDate(2024, 1, 1).addDays(tag)) + QStringLiteral(", Kw.: 53")));
  Label4->setMinimumWidth(tagbreite);
  auto *datum = new QWidget;
  auto *dl = new QVBoxLayout(datum);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->addWidget(Dateedit1);
  dl->addWidget(Label4);
  zg->widgetHinzufuegen(datum);

  // The origin check list sits in a ribbon group, so its height is capped at 80 pixels and it
  // scrolls when there are more origins.
  Herkunftchecklistbox = new QListWidget;
  Herkunftchecklistbox->setObjectName(QStringLiteral("Herkunftchecklistbox"));
  Herkunftchecklistbox->setMaximumHeight(80);
  Herkunftchecklistbox->setMinimumWidth(180);
  startseite()->gruppe(QStringLiteral("Herkunft / Standorte"))->widgetHinzufuegen(Herkunftchecklistbox);

  Label1 = new QLabel(QStringLiteral("Raum zum Angebot buchen"));
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel;
  Label2->setObjectName(QStringLiteral("Label2"));
  // A tour's long topic and group must not widen the window beyond the screen: what does not fit
  // is cut at a word and the hint has it all.
  Label2->setMaximumWidth(kTourzeilenbreite);
  nichverfuegbareraeumecheckbox = new QCheckBox(QStringLiteral("auch nicht verfügbare Räume anzeigen"));
  nichverfuegbareraeumecheckbox->setObjectName(QStringLiteral("nichverfuegbareraeumecheckbox"));
  auto *infos = new QWidget;
  auto *il = new QVBoxLayout(infos);
  il->setContentsMargins(0, 0, 0, 0);
  il->addWidget(Label1);
  il->addWidget(Label2);
  il->addWidget(nichverfuegbareraeumecheckbox);
  startseite()->gruppe(QStringLiteral("Infos"))->widgetHinzufuegen(infos);
  Label1->hide();
  Label2->hide();

  // The print buttons are kept under the names knoepfeAnzeigen uses, so they are enabled only
  // while a booking is selected.
  druckenseite();
  ToolButton4 = Druckenknopf;
  previewbutton = Seitenansichtknopf;
  ansichtseite(true);
  Anpassenknopf->hide();
  Aktualisierenknopf->hide();
  passendzoomen1 = ribbon()->seite(QStringLiteral("Ansicht"))->gruppe(QStringLiteral("Zoom"))->knopf(
      QStringLiteral("passend zoomen"), QStyle::SP_TitleBarMaxButton, QString(), QStringLiteral("passendzoomen1"));
  passendzoomen1->setCheckable(true);
  TRibbonGruppe *kg = ribbon()->seite(QStringLiteral("Kalender"))->gruppe(QStringLiteral("Kalenderansicht"));
  Tagknopf = kg->knopf(QStringLiteral("Tag"), QStyle::SP_FileDialogInfoView, QString(), QStringLiteral("Tagknopf"));
  Wocheknopf = kg->knopf(QStringLiteral("Woche"), QStyle::SP_FileDialogInfoView, QString(), QStringLiteral("Wocheknopf"));
  Monatknopf = kg->knopf(QStringLiteral("Monat"), QStyle::SP_FileDialogInfoView, QString(), QStringLiteral("Monatknopf"));
  // Day, week and month buttons exist even without a calendar, but they stay disabled then.
  for (QToolButton *k : {Tagknopf, Wocheknopf, Monatknopf})
    k->setEnabled(Kalenderverfuegbar());

  Planer = new TPlaner;
  Planer->setObjectName(QStringLiteral("Planer"));
  Planer->setStunden(Konfig.fuehrungsbeginn, Konfig.fuehrungsende);
  Planer->setSpaltenbreite(110);
  Planer->setKopfhoehe(60);
  Planer->setSeitenleistenbreite(45);
  Planer->Grundfarbe = Qt::white;
  zentrallayout()->addWidget(Planer, 1);
  // Shows the number of bookings read for the day, set by Raumplanaufbauen.
  Tagesbuchungenpanel = panelHinzufuegen(QString(), 60, QStringLiteral("Tagesbuchungenpanel"));

  // Creation.
  Formulareinstellungenladen(this, m_sortierung);
  // Without a database m_herkunft stays null: the columns then get an empty origin list and the
  // booking query gets no origin condition.
  if (d)
    m_herkunft = std::make_unique<Tmschecklistbox>(*Herkunftchecklistbox, d->Herkunft, &d->Herkunftzuordnung, QStringLiteral("herkunft"),
                                                   QStringLiteral("Benutzer"), QStringLiteral("herkunft"), true,
                                                   QStringLiteral("raumbelegungen"));
  // Columns first: Raumbelegungeintragen maps each booking's raumnr to a column through the list
  // filled here.
  Raumpositionenfuellen();
  // No signal is connected yet, so this does not trigger a read; the next line reads today
  // explicitly.
  Dateedit1->setDate(Uhr::heute());
  raumbelegungenanzeigen(Uhr::heute());

  // Signals.
  connect(AdvGlowButton2, &QToolButton::clicked, this, &TRaumplanung::Auswahloeffnen);
  connect(deletebutton, &QToolButton::clicked, this, &TRaumplanung::Auswahlloeschen);
  connect(copybutton, &QToolButton::clicked, this, &TRaumplanung::Auswahlkopieren);
  connect(ToolButton6, &QToolButton::clicked, this, &TRaumplanung::hinzufuegen);
  // The list window may change bookings, so the day is read again when it returns.
  connect(ToolButton3, &QToolButton::clicked, this, [this] {
    Raumplanungslisteanzeigen(this, tag());
    raumbelegungenanzeigen(tag());
  });
  connect(vonlabel, &QToolButton::clicked, this, [this] { raumbelegungenanzeigen(Uhr::heute()); });
  connect(minustagbutton, &QToolButton::clicked, this, [this] { raumbelegungenanzeigen(tag().addDays(-1)); });
  connect(plustagbutton, &QToolButton::clicked, this, [this] { raumbelegungenanzeigen(tag().addDays(1)); });
  // raumbelegungenanzeigen sets the field with signals blocked; this guard also skips a read when
  // the user picks the day already shown.
  connect(Dateedit1, &QDateEdit::dateChanged, this, [this](const QDate &t) {
    if (t != Planer->tag())
      raumbelegungenanzeigen(t);
  });
  // Origins and the availability box change which rooms get columns, so the columns are refilled
  // before the bookings are placed in them.
  connect(Herkunftchecklistbox, &QListWidget::itemChanged, this, [this] {
    Raumpositionenfuellen();
    raumbelegungenanzeigen(tag());
  });
  connect(nichverfuegbareraeumecheckbox, &QCheckBox::clicked, this, [this] {
    Raumpositionenfuellen();
    raumbelegungenanzeigen(tag());
  });
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Raumdetailsdrucken(false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Raumdetailsdrucken(true); });
  connect(passendzoomen1, &QToolButton::toggled, Planer, &TPlaner::setPassend);
  Ansichtsknoepfeverbinden(this, &m_sortierung, QStringLiteral("Raumbelegungen"), [this] { raumbelegungenanzeigen(tag()); });
  connect(Tagknopf, &QToolButton::clicked, this, [this] { Kalenderanzeigen(true, false, false, tag()); });
  connect(Wocheknopf, &QToolButton::clicked, this, [this] { Kalenderanzeigen(false, true, false, tag()); });
  connect(Monatknopf, &QToolButton::clicked, this, [this] { Kalenderanzeigen(false, false, true, tag()); });

  // The planner's key is the booking's counter as text; Auswahlzaehler becomes -1 when nothing is
  // selected.
  connect(Planer, &TPlaner::auswahlGeaendert, this, [this] {
    const QString s = Planer->gewaehlterEintrag();
    Auswahlzaehler = s.isEmpty() ? -1 : s.toInt();
    knoepfeAnzeigen();
  });
  // A click on an empty cell only clears the selection when the planner reports no selected item.
  connect(Planer, &TPlaner::zelleGeklickt, this, [this] {
    if (Planer->gewaehlterEintrag().isEmpty()) {
      Auswahlzaehler = -1;
      knoepfeAnzeigen();
    }
  });
  // Planner rows start at the first shown hour; adding ersteZeile(fuehrungsbeginn) turns them into
  // the row numbers Planerzellen::zeitpunkt takes, the same shift hinzufuegen applies.
  connect(Planer, &TPlaner::zellenDoppelklick, this, [this](int spalte, int beginn, int ende) {
    const int s = Planerzellen::ersteZeile(Konfig.fuehrungsbeginn);
    Raumbelegunganlegen(beginn + s, ende + s, spalte);
  });
  connect(Planer, &TPlaner::eintragDoppelklick, this, [this](const QString &schluessel) {
    Auswahlzaehler = schluessel.toInt();
    Auswahloeffnen();
  });
  connect(Planer, &TPlaner::kontextmenue, this, &TRaumplanung::kontextmenue);
  // The move is already stored through Verschiebenpruefen; only a change of column needs a new
  // colour. A column with no entry in m_raumfarben gives 0, which falls back to the tooltip
  // colour.
  connect(Planer, &TPlaner::eintragVerschoben, this, [this](const QString &schluessel, const TPlanerlage &alt, const TPlanerlage &neu) {
    const TPlanereintrag *e = Planer->eintrag(schluessel);
    if (!e || alt.spalte == neu.spalte)
      return;
    // The item takes the colour of its new room.
    TPlanereintrag f = *e;
    const int farbe = m_raumfarben.value(neu.spalte);
    f.farbe = farbe >= 1 ? Farben::ausWindows(farbe) : tooltipfarbe();
    Planer->eintragSetzen(f);
  });
  // Moves and resizes are written before the planner takes them; a refused write springs back.
  Planer->Verschiebenpruefen = [this](const TPlanereintrag &e, const TPlanerlage &neu) { return Lageuebernehmen(e.schluessel, neu); };
  Planer->Groessepruefen = [this](const TPlanereintrag &e, const TPlanerlage &neu) { return Lageuebernehmen(e.schluessel, neu); };
  // The hint shows the time range on its first line, then the item's text one line at a time.
  Planer->Eintraghinweis = [](const TPlanereintrag &e) {
    return e.zeittext + QStringLiteral("\n") + Planerklartext(e.text).join(QLatin1Char('\n'));
  };
  // The window's record position is reported as 0 of the planner's item count.
  datensatzposition = [this] { return qMakePair(0, Planer->eintragsanzahl()); };
  knoepfeAnzeigen();
}

TRaumplanung::~TRaumplanung() = default;

// Before the first setTag the planner's day is invalid, so the date field stands in.
QDate TRaumplanung::tag() const { return Planer->tag().isValid() ? Planer->tag() : Dateedit1->date(); }

void TRaumplanung::knoepfeAnzeigen() {
  // Both -1 (none) and 0 count as no selection.
  const bool gewaehlt = Auswahlzaehler > 0;
  AdvGlowButton2->setEnabled(gewaehlt);
  deletebutton->setEnabled(gewaehlt);
  copybutton->setEnabled(gewaehlt);
  // The detail sheet is the selected booking's.
  ToolButton4->setEnabled(gewaehlt);
  previewbutton->setEnabled(gewaehlt);
}

// Does nothing without a selection; the sheet's title carries the date field's text.
void TRaumplanung::Raumdetailsdrucken(bool preview) {
  if (Auswahlzaehler > 0)
    ::Raumdetailsdrucken(this, Auswahlzaehler, preview, QStringLiteral("Raumbelegungen am ") + Dateedit1->text());
}

// Rebuilds three parallel lists in room-number order: titles, room counters and colours, where
// index i of each belongs to planner column i. A room skipped by origin or availability gets no
// column, and its bookings are not drawn.
void TRaumplanung::Raumpositionenfuellen() {
  TDatenbank *d = Datenbank();
  Raeumezaehlerliste.clear();
  m_raumfarben.clear();
  QStringList titel;
  if (d) {
    const QStringList herkunft = m_herkunft ? m_herkunft->GetWerteZaehlerchecked() : QStringList();
    const QDateTime jetzt = Uhr::jetzt();
    for (const TDatensatz &r : d->Raeume.auswaehlen({}, {QStringLiteral("nummer")})) {
      const int raum = r.alsInt(QStringLiteral("zaehler"));
      if (!Herkunftzuordnungpruefen(raum, QStringLiteral("Raum"), herkunft))
        continue;
      // Availability is judged at the current time, not on the day shown.
      if (!nichverfuegbareraeumecheckbox->isChecked() && !Raumverfuegbar(r, jetzt))
        continue;
      titel << Raumplanerkopf(r);
      Raeumezaehlerliste << QString::number(raum);
      m_raumfarben << r.alsInt(QStringLiteral("farbe"));
    }
  }
  Planer->setSpalten(titel);
}

// Reads one day (begin and end both t) sorted by "von" into the database's booking query and
// rebuilds the items from it. After a failed query the message shows, and Raumplanaufbauen still
// runs but reads only if the query is open.
void TRaumplanung::raumbelegungenanzeigen(const QDate &t) {
  if (!t.isValid())
    return;
  TSanduhr sanduhr;
  if (Dateedit1->date() != t) {
    // Without the blocker, setDate would fire dateChanged and read the day a second time.
    const QSignalBlocker sperre(Dateedit1);
    Dateedit1->setDate(t);
  }
  Planer->setTag(t);
  Label4->setText(wochentagname(t) + QStringLiteral(", Kw.: ") + QString::number(t.weekNumber()));
  TDatenbank *d = Datenbank();
  if (d) {
    TRaumbelegungsfilter f;
    f.beginn = t;
    f.ende = t;
    f.aktuellesortierung = QStringLiteral("von");
    if (m_herkunft)
      f.herkunftsql = m_herkunft->getsqlstring();
    f.nichtverfuegbareraeumeanzeigen = nichverfuegbareraeumecheckbox->isChecked();
    if (!d->Raumbelegungenanzeigen(f))
      Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
  }
  Raumplanaufbauen();
}

// Used after failed writes: a room deleted meanwhile must lose its column as well as its bookings.
void TRaumplanung::neuLesen() {
  Raumpositionenfuellen();
  raumbelegungenanzeigen(tag());
}

// Clears and refills all items between aktualisierungBeginnen and aktualisierungBeenden. The
// previous selection is restored only if an item with that key still exists; otherwise
// Auswahlzaehler becomes -1.
void TRaumplanung::Raumplanaufbauen() {
  TDatenbank *d = Datenbank();
  const QString gewaehlt = Planer->gewaehlterEintrag();
  Planer->aktualisierungBeginnen();
  Planer->eintraegeLeeren();
  m_staende.clear();
  int n = 0;
  if (d && d->sqlraumbelegungen.offen()) {
    n = d->sqlraumbelegungen.anzahl();
    for (int i = 0; i < n; ++i) {
      const TDatensatz b = zeileLesen(d->sqlraumbelegungen, i);
      // m_staende keeps each booking's row state as read, so Auswahlloeschen can delete only the
      // version the planner shows.
      m_staende.insert(b.alsInt(QStringLiteral("zaehler")), b.wert(Zeilenstandfeld(TStandtabelle::Raumbelegungen)));
      Raumbelegungeintragen(b);
    }
  }
  Planer->aktualisierungBeenden();
  if (!gewaehlt.isEmpty() && Planer->eintrag(gewaehlt))
    Planer->eintragWaehlen(gewaehlt);
  else
    Auswahlzaehler = -1;
  // n counts every row read, including bookings whose room has no column and so has no item.
  Tagesbuchungenpanel->setText(QString::number(n));
  knoepfeAnzeigen();
  statusAktualisieren();
}

// Example: with Raeumezaehlerliste {"3", "7"}, a booking of room 7 goes to column 1 and takes
// m_raumfarben[1]. Its cells are clamped to the rows between fuehrungsbeginn and fuehrungsende, so
// a booking reaching past them is cut at the edge.
void TRaumplanung::Raumbelegungeintragen(const TDatensatz &b) {
  const int spalte = Raeumezaehlerliste.indexOf(QString::number(b.alsInt(QStringLiteral("raumnr"))));
  if (spalte < 0)
    return;  // the room has no column
  TDatenbank *d = Datenbank();
  const QDateTime von = b.alsDatumZeit(QStringLiteral("von"));
  const QDateTime bis = b.alsDatumZeit(QStringLiteral("bis"));
  const QPair<int, int> zellen = Raumbelegungszellen(von, bis, Konfig.fuehrungsbeginn);
  const Planerzellen::Bereich bereich =
      Planerzellen::begrenzen(zellen.first, zellen.second, Planerzellen::zeilenanzahl(Konfig.fuehrungsbeginn, Konfig.fuehrungsende));
  QString kontakt;
  const int ap = b.alsSchluessel(QStringLiteral("ansprechpartnernr"));
  // One query per booking that has a contact; trimmed() drops the space when the first name or the
  // name is empty.
  if (d && ap > 0) {
    const TDatensatz k = d->Connection.zeilen(QStringLiteral("SELECT vorname, name FROM gruppen WHERE zaehler = ?"), {ap}).value(0);
    if (!k.leer())
      kontakt = (k.alsText(QStringLiteral("vorname")) + QStringLiteral(" ") + k.alsText(QStringLiteral("name"))).trimmed();
  }
  TPlanereintrag e;
  e.schluessel = QString::number(b.alsInt(QStringLiteral("zaehler")));
  e.lage = {spalte, bereich.beginn, bereich.ende};
  e.text = Raumbelegungsplanertext(b, kontakt);
  e.zeittext = von.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") + bis.toString(QStringLiteral("hh:mm"));
  const int farbe = m_raumfarben.value(spalte);
  e.farbe = farbe >= 1 ? Farben::ausWindows(farbe) : tooltipfarbe();
  e.spurfarbe = Qt::blue;
  e.kopffarbe = tooltipfarbe();
  Planer->eintragHinzufuegen(e);
}

// a and b are row numbers in the Planerzellen numbering, b the first row after the range. The new
// booking takes the tour's data, is inserted, and then opened in the editor.
void TRaumplanung::Raumbelegunganlegen(int a, int b, int spalte) {
  if (!Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  TDatenbank *d = Datenbank();
  // A negative start row means no cell range was selected.
  if (!d || a < 0)
    return;
  const QDate t = tag();
  const QDateTime von = Planerzellen::zeitpunkt(t, a);
  // A single-cell range lasts Konfig.themenzeit: with 01:30 the end is start plus 5400 seconds. A
  // tour with a group and a valid end overrides the end.
  QDateTime bis = b == a + 1 ? von.addSecs(QTime(0, 0).secsTo(Konfig.themenzeit)) : Planerzellen::zeitpunkt(t, b);
  if (Fuehrung_Gruppennr >= 1 && Fuehrung_bis.isValid())
    bis = Fuehrung_bis;
  TDatensatz z = d->Raumbelegungen.neuerDatensatz();
  const QDateTime jetzt = Uhr::jetzt();
  z.setzen(QStringLiteral("von"), von);
  z.setzen(QStringLiteral("bis"), bis);
  if (!Fuehrung_Teilnehmer.isEmpty())
    z.setzen(QStringLiteral("teilnehmerzahl"), Fuehrung_Teilnehmer.toInt());
  if (Fuehrung_Gruppennr > 0)
    z.setzen(QStringLiteral("gruppennr"), Fuehrung_Gruppennr);
  z.setzen(QStringLiteral("zahlungsart"), Fuehrung_Zahlungsart.isEmpty() ? Konfig.default_zahlungsart : Fuehrung_Zahlungsart);
  z.setzen(QStringLiteral("artderveranstaltung"), Fuehrung_ArtderVeranstaltung);
  z.setzen(QStringLiteral("thema"), Fuehrung_Thema);
  if (Fuehrung_Ansprechpnr.toInt() > 0)
    z.setzen(QStringLiteral("ansprechpartnernr"), Fuehrung_Ansprechpnr.toInt());
  if (Konfig.Benutzernr > 0)
    z.setzen(QStringLiteral("angelegtvonnutzernr"), Konfig.Benutzernr);
  z.setzen(QStringLiteral("angelegtam"), jetzt);
  z.setzen(QStringLiteral("letzteaenderung"), jetzt);
  // A negative Fuehrung_Herkunft means the tour gave none, so the user's origin is used; 0 or less
  // leaves the field unset.
  const int herkunft = Fuehrung_Herkunft >= 0 ? Fuehrung_Herkunft : Benutzerherkunftermitteln();
  if (herkunft > 0)
    z.setzen(QStringLiteral("herkunft"), herkunft);
  // The tour's group and contact as they are now: one gone already is not named.
  if (!Verwaisteverweiseleeren(d->Connection, d->Raumbelegungen.name(), z)) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
    return;
  }
  // The column's room, named after that: the write refuses a room deleted at another workstation.
  const int raum = Raeumezaehlerliste.value(spalte).toInt();
  if (raum > 0)
    z.setzen(QStringLiteral("raumnr"), raum);
  const QVariant neu = d->Raumbelegungen.einfuegen(z);
  if (!neu.isValid() || neu.toInt() <= 0) {
    // The tour's address or the room may be gone meanwhile: the message says so.
    Meldungen::fehler(Schreibfehlermeldung(d->Raumbelegungen), this);
    neuLesen();
    return;
  }
  // When Raumbelegungbearbeiten returns true the row just inserted is deleted again; otherwise its
  // counter goes to Fuehrung_Raumbelegungszaehler, which Raumplanunganmelden's callback returns.
  if (!Raumbelegungbearbeiten(this, neu.toInt()))
    Fuehrung_Raumbelegungszaehler = neu.toInt();
  else
    Zeilenloeschenwiejetzt(d->Connection, QStringLiteral("raumbelegungen"), {neu.toInt()});
  raumbelegungenanzeigen(t);
}

void TRaumplanung::hinzufuegen() {
  // Without a selected range the hint shows only when the write-right check passes.
  if (Planer->auswahlBeginn() < 0 || Planer->auswahlSpalte() < 0) {
    if (Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
      Meldungen::hinweis(Meldungen::keineAuswahl(), this);
    return;
  }
  const int s = Planerzellen::ersteZeile(Konfig.fuehrungsbeginn);
  Raumbelegunganlegen(Planer->auswahlBeginn() + s, Planer->auswahlEnde() + s, Planer->auswahlSpalte());
}

// The editor opens only if the booking still exists; the day is read again in any case, so a
// booking deleted elsewhere disappears.
void TRaumplanung::Auswahloeffnen() {
  TDatenbank *d = Datenbank();
  if (d && Auswahlzaehler > 0 && d->Raumbelegungen.finden(Auswahlzaehler))
    Raumbelegungbearbeiten(this, Auswahlzaehler);
  raumbelegungenanzeigen(tag());
}

// kopie of 0 or less means no copy was made. After reading the day again, the copy's item is
// selected.
void TRaumplanung::Auswahlkopieren() {
  TDatenbank *d = Datenbank();
  if (!d || Auswahlzaehler <= 0 || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  const int kopie = Raumbelegungkopieren(d->Connection, Auswahlzaehler, false, false, QDateTime(), QDateTime(), 0);
  if (kopie <= 0)
    return;
  Raumbelegungbearbeiten(this, kopie);
  raumbelegungenanzeigen(tag());
  Planer->eintragWaehlen(QString::number(kopie));
}

// The day is read again through the callback; on success the selection is cleared.
void TRaumplanung::Auswahlloeschen() {
  TDatenbank *d = Datenbank();
  if (!Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this) || !d || Auswahlzaehler <= 0)
    return;
  // Only the booking as the planner shows it.
  if (Raumbelegungloeschenfragen(d->Connection, Auswahlzaehler, m_staende.value(Auswahlzaehler), this,
                                 [this] { raumbelegungenanzeigen(tag()); }))
    Auswahlzaehler = -1;
}

// Moves the booking to a new start while keeping its length: 10:00-11:30 moved to 14:00 becomes
// 14:00-15:30. When either stored time is invalid the length is 0.
void TRaumplanung::Auswahlverschieben() {
  TDatenbank *d = Datenbank();
  if (!d || Auswahlzaehler <= 0 || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  const std::optional<TDatensatz> b = d->Raumbelegungen.finden(Auswahlzaehler);
  if (!b)
    return;
  const QDateTime von = b->alsDatumZeit(QStringLiteral("von"));
  const QDateTime bis = b->alsDatumZeit(QStringLiteral("bis"));
  TUmbuchung u(this);
  Uhrzeitlistefuellen(u.zeitbox, false, von);
  if (von.isValid())
    u.Dateedit1->setDate(von.date());
  Fensterausfuehren(u);
  if (u.abbruch)
    return;
  const std::optional<QDateTime> beginn = u.neuerBeginn();
  if (!beginn) {
    Meldungen::hinweis(QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein!"), this);
    return;
  }
  TDatensatz neu = *b;
  const qint64 dauer = von.isValid() && bis.isValid() ? von.secsTo(bis) : 0;
  neu.setzen(QStringLiteral("von"), *beginn);
  neu.setzen(QStringLiteral("bis"), beginn->addSecs(dauer));
  neu.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  // The row as read goes along with the changed one; after a failed change the day is read again
  // so the planner matches the database.
  if (!d->Raumbelegungen.aendern(neu, &*b)) {
    Meldungen::fehler(d->Raumbelegungen.meldung(), this);
    raumbelegungenanzeigen(tag());
    return;
  }
  // With "open" checked the editor follows and the planner jumps to the new day; otherwise it
  // stays on the current day.
  if (u.oeffnen->isChecked()) {
    Raumbelegungbearbeiten(this, Auswahlzaehler);
    raumbelegungenanzeigen(beginn->date());
  } else {
    raumbelegungenanzeigen(tag());
  }
}

// Turns the planner's new rows back into times on the booking's own dates, counted from
// fuehrungsbeginn, and writes them. Returning false makes the planner put the item back.
bool TRaumplanung::Lageuebernehmen(const QString &schluessel, const TPlanerlage &neu) {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return false;
  const std::optional<TDatensatz> b = d->Raumbelegungen.finden(schluessel.toInt());
  if (!b)
    return false;
  const QDateTime von = b->alsDatumZeit(QStringLiteral("von"));
  const QDateTime bis = b->alsDatumZeit(QStringLiteral("bis"));
  if (!von.isValid())
    return false;
  TDatensatz z = *b;
  const int s = Konfig.fuehrungsbeginn;
  const QDateTime neuvon = Planerzellen::zeitpunktAbBeginn(von.date(), neu.beginn, s);
  // The end keeps its own date, so a booking ending on a later day keeps that day.
  const QDateTime neubis = Planerzellen::zeitpunktAbBeginn(bis.isValid() ? bis.date() : von.date(), neu.ende, s);
  z.setzen(QStringLiteral("von"), neuvon);
  z.setzen(QStringLiteral("bis"), neubis);
  const TPlanereintrag *alt = Planer->eintrag(schluessel);
  // Without the planner's item the room is left unchanged.
  const bool anderersRaum = alt && alt->lage.spalte != neu.spalte;
  if (anderersRaum) {
    // A room deleted at another workstation is refused by the write.
    const int raum = Raeumezaehlerliste.value(neu.spalte).toInt();
    if (raum > 0)
      z.setzen(QStringLiteral("raumnr"), raum);
  }
  z.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  if (!d->Raumbelegungen.aendern(z, &*b)) {
    Meldungen::fehler(d->Raumbelegungen.meldung(), this);
    // Rebuilds the items: schluessel, the planner's own item's key, is not read after this.
    neuLesen();
    return false;
  }
  // This workstation's own move: a later delete compares with the booking as it stored it.
  m_staende.insert(b->alsInt(QStringLiteral("zaehler")), Zeilenstandlesen(d->Connection, TStandtabelle::Raumbelegungen, b->alsInt(QStringLiteral("zaehler"))));
  return true;
}

// An empty key means a click on empty cells: a menu appears only when a cell range is selected.
// With a key, the booking is selected first so every action works on it.
void TRaumplanung::kontextmenue(const QPoint &global, const QString &schluessel) {
  QMenu menue(this);
  if (schluessel.isEmpty()) {
    if (Planer->auswahlBeginn() < 0)
      return;
    QAction *neu = menue.addAction(QStringLiteral("neue Buchung"));
    if (menue.exec(global) == neu)
      hinzufuegen();
    return;
  }
  Auswahlzaehler = schluessel.toInt();
  knoepfeAnzeigen();
  QAction *oeffnen = menue.addAction(QStringLiteral("&öffnen"));
  QAction *kopieren = menue.addAction(QStringLiteral("&kopieren"));
  QAction *loeschen = menue.addAction(QStringLiteral("&löschen"));
  QAction *verschieben = menue.addAction(QStringLiteral("&verschieben"));
  verschieben->setToolTip(QStringLiteral("Buchung auf einen anderen Tag umbuchen"));
  QAction *a = menue.exec(global);
  if (a == oeffnen)
    Auswahloeffnen();
  else if (a == kopieren)
    Auswahlkopieren();
  else if (a == loeschen)
    Auswahlloeschen();
  else if (a == verschieben)
    Auswahlverschieben();
}

// Runs on every show. A window opened for a tour shows the tour line, cut to kTourzeilenbreite
// with the full text as hint, and jumps to the tour's day when it differs.
void TRaumplanung::showEvent(QShowEvent *ereignis) {
  TListenfenster::showEvent(ereignis);
  if (Fuehrung_Gruppennr > 0 || Fuehrung_von.isValid()) {
    QString text = QStringLiteral("Angebot: ") + Fuehrung_Thema + QStringLiteral(", ") +
                   Fuehrung_von.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (Fuehrung_Gruppennr > 0)
      text += QStringLiteral(", Gruppe: ") + Fuehrung_Gruppenname;
    text += QStringLiteral(", Teilnehmer: ") + Fuehrung_Teilnehmer;
    Label2->setText(Planertextkuerzen(text, Label2->fontMetrics(), kTourzeilenbreite));
    Label2->setToolTip(text);
    Label1->show();
    Label2->show();
    if (Fuehrung_von.isValid() && Fuehrung_von.date() != tag())
      raumbelegungenanzeigen(Fuehrung_von.date());
  }
}

void TRaumplanung::closeEvent(QCloseEvent *ereignis) {
  // After the view was deleted the window's settings are not saved.
  if (!Ansichtgeloescht)
    Formulareinstellungenspeichern(this, m_sortierung, QString(), nullptr, true);
  TListenfenster::closeEvent(ereignis);
}

void Raumplanunganzeigen(QWidget *eltern) {
  // The window lives on the stack until Fensterausfuehren returns.
  TRaumplanung fenster(eltern);
  Fensterausfuehren(fenster);
}

void Raumplanunganmelden() {
  // Copies the order's fields into the window before it shows. The callback returns
  // Fuehrung_Raumbelegungszaehler, which Raumbelegunganlegen sets when a new booking is kept.
  Raumplanungsfenstersetzen([](QWidget *eltern, const TRaumplanungsauftrag &a) {
    TRaumplanung fenster(eltern);
    fenster.Fuehrung_Gruppennr = a.Gruppennr;
    fenster.Fuehrung_Gruppenname = a.Gruppenname;
    fenster.Fuehrung_Ansprechpnr = a.Ansprechpnr;
    fenster.Fuehrung_Teilnehmer = a.Teilnehmer;
    fenster.Fuehrung_Zahlungsart = a.Zahlungsart;
    fenster.Fuehrung_von = a.von;
    fenster.Fuehrung_bis = a.bis;
    fenster.Fuehrung_Herkunft = a.Herkunft;
    fenster.Fuehrung_Thema = a.Thema;
    fenster.Fuehrung_ArtderVeranstaltung = a.ArtderVeranstaltung;
    if (a.von.isValid())
      fenster.raumbelegungenanzeigen(a.von.date());
    Fensterausfuehren(fenster);
    return fenster.Fuehrung_Raumbelegungszaehler;
  });
}
