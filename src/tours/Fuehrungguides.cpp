/*
 * Builds the guides page of the tour form: it works out which guides to offer for a tour, lists
 * them in a grid, and writes the grid's ticks back to the database. Guideangebotermitteln reads
 * overlapping tours, topic and language qualifications and per-day bookings, and returns the guide
 * numbers to offer plus the meeting points already taken at the same start. Guideslesen stores the
 * tour first, then fills the grid with the placeholder guide, the booked primary guide and the
 * offered guides, and refills the form's meeting point box. A tick in "gebucht" goes through
 * Guidebuchen, which stores the tour's guidenr; the other ticks go through Checkboxklick, which
 * writes rows in guidefuehrungen or guideanfragenabsagen directly. Each grid row is identified by
 * the guide number in its hidden "Nr." column, and row 0 is the header.
 */
#include "Fuehrungguides.h"
#include "core/Zeilenloeschen.h"
#include "core/Verknuepfungen.h"

#include "Formularbau.h"
#include "Fuehrung.h"
#include "core/Fuehrungsabfragen.h"
#include "Guideverfuegbarkeit.h"
#include "components/TMSFalkonGrid.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Zeilenhalter.h"
#include "platform/Farben.h"
#include "platform/Fenstergroesse.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QSet>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Row backgrounds used by Zellenfarben: odd data rows are white and even ones grey. A ticked
// refusal turns a row kRot, and the primary guide's row turns kGruen, which wins over red.
const int kGrau = 0xDDDDDD;
const int kWeiss = 0xFFFFFF;
const int kRot = 0xD7D7FF;    // red 255, green 215, blue 215 as a Windows value
const int kGruen = 0xC2E0BC;  // red 188, green 224, blue 194

// Indexed by QDate::dayOfWeek() - 1, where Monday is 1. The entry is the name of the guides column
// that says whether a guide works on that weekday.
const char *const kWochentage[7] = {"mo", "di", "mi", "do", "fr", "sa", "so"};

// Day, month and two-digit year, or an empty string for an invalid time, so a missing date adds
// nothing to the joined cell text.
QString kurzdatum(const QDateTime &zeit) { return zeit.isValid() ? zeit.toString(QStringLiteral("dd.MM.yy")) : QString(); }

// Every two-part cell text on this page is joined through Namevornamebilden: names, phone numbers
// and addresses.
QString verbinden(const QString &a, const QString &b) { return Namevornamebilden(a, b); }

// Overlap of [av, ab) with [von, bis): the start lies inside the other tour, or the end lies
// strictly inside it, or the other tour starts inside this one. Example: the other tour runs
// 10:00–11:00. This tour at 10:30–12:00 overlaps, because 10:30 lies in [10:00, 11:00). This tour
// at 11:00–12:00 does not overlap, because 11 < 11 fails, 12 < 11 fails and 10 >= 11 fails. So
// back-to-back tours never block each other.
bool ueberschneiden(const QDateTime &av, const QDateTime &ab, const QDateTime &von, const QDateTime &bis) {
  return (av <= von && von < ab) || (av < bis && bis < ab) || (von <= av && av < bis);
}

} // namespace

// --- Which guides are offered -----------------------------------------------------------------------

TGuideangebot Guideangebotermitteln(TVerbindung &v, const TDatensatz &fuehrung, bool alle, int platzhalter, bool treffpunktepruefen) {
  // The result holds the guides to add as extra rows, in the name order of the guides table, and
  // the meeting points other tours use at exactly this start time.
  TGuideangebot ergebnis;
  const int selbst = fuehrung.alsSchluessel(QStringLiteral("zaehler"));
  const QDateTime von = fuehrung.alsDatumZeit(QStringLiteral("von"));
  QDateTime bis = fuehrung.alsDatumZeit(QStringLiteral("bis"));
  // A tour without an end is treated as a single instant at its start.
  if (!bis.isValid())
    bis = von;
  const int primaer = fuehrung.alsSchluessel(QStringLiteral("guidenr"));
  const int thema = fuehrung.alsSchluessel(QStringLiteral("themennr"));
  const QString sprache = fuehrung.alsText(QStringLiteral("sprache"));

  // Guides of tours that overlap this one, and meeting points used at the same start.
  QSet<int> belegt;
  // Without a start nothing is blocked. Otherwise the candidate tours are those starting from one
  // day before this start to one day after this end, with the tour itself left out by its number.
  if (von.isValid()) {
    for (const TDatensatz &t : v.zeilen(QStringLiteral("SELECT zaehler, von, bis, guidenr, treffpunkt FROM fuehrungen "
                                                       "WHERE von >= ? AND von <= ? AND zaehler <> ? ORDER BY von"),
                                        {von.addDays(-1), bis.addDays(1), selbst})) {
      const QDateTime av = t.alsDatumZeit(QStringLiteral("von"));
      const QDateTime ab = t.alsDatumZeit(QStringLiteral("bis"));
      // Meeting points are collected before the overlap test and only for an identical start time.
      // This happens even when "alle Guides anzeigen" is ticked.
      if (treffpunktepruefen && av == von && !t.alsText(QStringLiteral("treffpunkt")).isEmpty())
        ergebnis.belegteTreffpunkte << t.alsText(QStringLiteral("treffpunkt"));
      if (!ueberschneiden(av, ab, von, bis))
        continue;
      // Both the other tour's primary guide and every additional guide linked to it in
      // guidefuehrungen count as busy.
      belegt.insert(t.alsSchluessel(QStringLiteral("guidenr")));
      for (const TDatensatz &g : v.zeilen(QStringLiteral("SELECT guide FROM guidefuehrungen WHERE fuehrung = ?"), {t.alsInt(QStringLiteral("zaehler"))}))
        belegt.insert(g.alsInt(QStringLiteral("guide")));
    }
  }
  if (alle)
    belegt.clear();

  // Qualified for the topic, speaking the language.
  QSet<int> themenguides, sprachguides;
  for (const TDatensatz &g : v.zeilen(QStringLiteral("SELECT guidenr FROM guidethemen WHERE themennr = ?"), {thema}))
    themenguides.insert(g.alsInt(QStringLiteral("guidenr")));
  // The language name is matched case-insensitively, and guides of every matching sprachen row are
  // merged. A language the table does not know leaves spracheBekannt false, so no guide passes the
  // language test.
  bool spracheBekannt = true;
  if (!sprache.isEmpty()) {
    const QList<TDatensatz> s = v.zeilen(QStringLiteral("SELECT zaehler FROM sprachen WHERE LOWER(sprache) = LOWER(?)"), {sprache});
    spracheBekannt = !s.isEmpty();
    for (const TDatensatz &z : s)
      for (const TDatensatz &g : v.zeilen(QStringLiteral("SELECT guide FROM guidehostsprachen WHERE sprache = ?"), {z.alsInt(QStringLiteral("zaehler"))}))
        sprachguides.insert(g.alsInt(QStringLiteral("guide")));
  }
  // Tours as primary guide on the tour's day.
  QHash<int, int> tagesbuchungen;
  // Counts the tours of the tour's calendar day per primary guide; the tour itself is included
  // once it is stored with a guide. The counts feed the maxbuchungenprotag limit below.
  if (von.isValid()) {
    const TBedingung amTag = TFuehrungszeitraum(von.date(), von.date()).bedingung(QStringLiteral("von"));
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT guidenr, COUNT(*) AS n FROM fuehrungen WHERE ") + amTag.sql() +
                                            QStringLiteral(" AND guidenr IS NOT NULL GROUP BY guidenr"),
                                        amTag.werte()))
      tagesbuchungen.insert(z.alsInt(QStringLiteral("guidenr")), z.alsInt(QStringLiteral("n")));
  }
  // The weekday name is used as a boolean column of guides. When it is empty, because there is no
  // start, the weekday test is skipped.
  const QString wochentag = von.isValid() ? QLatin1String(kWochentage[von.date().dayOfWeek() - 1]) : QString();

  for (const TDatensatz &g : v.zeilen(QStringLiteral("SELECT * FROM guides ORDER BY name, zaehler"))) {
    const int guide = g.alsInt(QStringLiteral("zaehler"));
    bool angeboten = true;
    // Without "alle", a guide is dropped when busy, absent, retired, not working that weekday,
    // failing the presence or absence checks, not qualified for the topic, or not speaking the
    // tour's language. The && chain keeps the database checks from running for guides already
    // dropped.
    if (!alle) {
      if (belegt.contains(guide)) {
        angeboten = false;
      } else if (g.alsBool(QStringLiteral("nichtanwesend")) || g.alsBool(QStringLiteral("ausgeschieden")) ||
                 (!wochentag.isEmpty() && !g.alsBool(wochentag))) {
        angeboten = false;
      }
      angeboten = angeboten && Guideanwesenheitpruefen(v, guide, von, bis) && Guideabwesenheitenpruefen(v, guide, von, bis);
      angeboten = angeboten && themenguides.contains(guide);
      if (angeboten && !sprache.isEmpty())
        angeboten = spracheBekannt && sprachguides.contains(guide);
    }
    // The placeholder and the booked primary guide are added by Guideslesen in rows of their own.
    // Leaving them out here keeps them from appearing twice. The primaer > 0 test keeps a tour
    // without a guide from matching anything.
    const bool eigeneZeile = guide == platzhalter || (primaer > 0 && guide == primaer);
    // A guides row with no name, first name and street is dropped even under "alle". Only the
    // audio guide rule below can bring it back.
    if (g.alsText(QStringLiteral("name")).isEmpty() && g.alsText(QStringLiteral("vorname")).isEmpty() &&
        g.alsText(QStringLiteral("strasse")).isEmpty())
      angeboten = false;
    // Retired guides are dropped even when "alle" is ticked.
    if (g.alsBool(QStringLiteral("ausgeschieden")) || eigeneZeile)
      angeboten = false;
    const int maximum = g.alsInt(QStringLiteral("maxbuchungenprotag"));
    // Day limit. For example, with maxbuchungenprotag 2 and two tours that day, the guide is not
    // offered. A value of 0 means no limit. The limit also applies under "alle".
    if (angeboten && maximum > 0 && tagesbuchungen.value(guide) >= maximum)
      angeboten = false;
    // An audio guide is always offered; the placeholder and the primary guide have their own rows.
    if (g.alsBool(QStringLiteral("istaudioguide")) && !eigeneZeile)
      angeboten = true;
    if (angeboten)
      ergebnis.guides << guide;
  }
  return ergebnis;
}

// --- The page ---------------------------------------------------------------------------------------

TFuehrungGuides::TFuehrungGuides(TFuehrungen &form) : QObject(&form), f(form) {
  // Box "verfügbare Guides".
  VerfuegbareGuidesbox = new QGroupBox(QStringLiteral("verfügbare Guides"), &f);
  VerfuegbareGuidesbox->setObjectName(QStringLiteral("VerfuegbareGuidesbox"));
  Grid1 = new TTMSFalkonGrid(VerfuegbareGuidesbox);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid1->setDifferentROWColor(false);
  Grid1->setDefaultRowHeight(20);
  // Grid1 asks bearbeitbar per cell whether a tick may be changed.
  Grid1->setBearbeitbar([this](int c, int r) { return bearbeitbar(c, r); });
  // The short captions are explained in their hints; every other cell shows its text.
  Grid1->Zellenhinweis = [this](int c, int r) -> QString {
    if (r == 0) {
      switch (c) {
      case SpalteGebucht: return QStringLiteral("primär gebuchter Guide");
      case SpalteZusaetzlich: return QStringLiteral("zusätzlich gebuchte Guides");
      case SpalteInteresse: return QStringLiteral("I=Interessse an Führung\r!=\"noch niemand\" Guide");
      case SpalteFarbe: return QStringLiteral("Farbe des Guides");
      default: break;
      }
    }
    // The placeholder's name carries <b> markup, so tags are stripped to keep the hint plain text.
    return Grid1->Cells(c, r).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  };
  AlleGuidescheckbox = new QCheckBox(QStringLiteral("alle Guides anzeigen"), VerfuegbareGuidesbox);
  AlleGuidescheckbox->setObjectName(QStringLiteral("AlleGuidescheckbox"));
  Guidedetailscheckbox = new QCheckBox(QStringLiteral("Details zum gebuchten Guide anzeigen"), VerfuegbareGuidesbox);
  Guidedetailscheckbox->setObjectName(QStringLiteral("Guidedetailscheckbox"));
  Allemailbutton = new QToolButton(VerfuegbareGuidesbox);
  Allemailbutton->setObjectName(QStringLiteral("Allemailbutton"));
  Allemailbutton->setText(QStringLiteral("eine E-Mail an alle angezeigten Guides schreiben"));
  {
    auto *unten = new QHBoxLayout;
    unten->addWidget(AlleGuidescheckbox);
    unten->addWidget(Guidedetailscheckbox);
    unten->addStretch(1);
    unten->addWidget(Allemailbutton);
    auto *l = new QVBoxLayout(VerfuegbareGuidesbox);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(Grid1, 1);
    l->addLayout(unten);
  }

  // Box "gebuchter Guide".
  GebuchterGuidebox = new QGroupBox(QStringLiteral("gebuchter Guide"), &f);
  GebuchterGuidebox->setObjectName(QStringLiteral("GebuchterGuidebox"));
  // The fixed width keeps the detail box from pushing the guide grid around when it is shown or
  // hidden.
  GebuchterGuidebox->setFixedWidth(400);
  auto label = [this](const QString &name) {
    auto *l = new QLabel(GebuchterGuidebox);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
  };
  Guidefarbe = new QFrame(GebuchterGuidebox);
  Guidefarbe->setObjectName(QStringLiteral("Guidefarbe"));
  Guidefarbe->setFixedSize(14, 14);
  Guidefarbe->setFrameShape(QFrame::Box);
  Guidefarbe->setAutoFillBackground(true);
  Guideanredelabel = label(QStringLiteral("Guideanredelabel"));
  Guidenamelabel = label(QStringLiteral("Guidenamelabel"));
  Guidestrassenlabel = label(QStringLiteral("Guidestrassenlabel"));
  Guideortlabel = label(QStringLiteral("Guideortlabel"));
  Guidesprachenlabel = label(QStringLiteral("Guidesprachenlabel"));
  Guidetelefonlabel = label(QStringLiteral("Guidetelefonlabel"));
  Guidebemerkungen = new QPlainTextEdit(GebuchterGuidebox);
  Guidebemerkungen->setObjectName(QStringLiteral("Guidebemerkungen"));
  Guidebemerkungen->setReadOnly(true);
  Guidebemerkungen->setMinimumHeight(24);
  Guidethemenliste = new QListWidget(GebuchterGuidebox);
  Guidethemenliste->setObjectName(QStringLiteral("Guidethemenliste"));
  Guidethemenliste->setMinimumHeight(24);
  auto knopf = [this](const QString &text, const QString &name) { return Textknopf(GebuchterGuidebox, text, name); };
  KeinGuidebutton = knopf(QStringLiteral("keinen Guide zuweisen"), QStringLiteral("KeinGuidebutton"));
  Guidebearbeitenbutton = knopf(QStringLiteral("Guidedaten bearbeiten"), QStringLiteral("Guidebearbeitenbutton"));
  Guidemailbutton = knopf(QStringLiteral("eine E-Mail schreiben"), QStringLiteral("Guidemailbutton"));
  {
    auto *kopf = new QHBoxLayout;
    kopf->addWidget(Guidefarbe);
    kopf->addWidget(Guideanredelabel);
    kopf->addWidget(Guidenamelabel, 1);
    // The details scroll beside the buttons: shown, the box is no taller than the guide grid's,
    // so ticking it never makes the window taller.
    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("Guidedetails"));
    auto *d = new QVBoxLayout(details);
    d->setContentsMargins(0, 0, 0, 0);
    d->setSpacing(2);
    d->addLayout(kopf);
    for (QLabel *z : {Guidestrassenlabel, Guideortlabel, Guidesprachenlabel, Guidetelefonlabel})
      d->addWidget(z);
    d->addWidget(Guidebemerkungen, 1);
    d->addWidget(Guidethemenliste, 1);
    auto *knoepfe = new QVBoxLayout;
    knoepfe->setSpacing(2);
    for (QToolButton *k : {KeinGuidebutton, Guidebearbeitenbutton, Guidemailbutton}) {
      k->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      knoepfe->addWidget(k);
    }
    knoepfe->addStretch(1);
    auto *l = new QHBoxLayout(GebuchterGuidebox);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(4);
    l->addWidget(Rollseite(details), 1);
    l->addLayout(knoepfe);
  }

  // A tick in "gebucht" books the primary guide without the double-booking check, while a double
  // click runs that check. Ticks in every other checkbox column go to Checkboxklick.
  connect(Grid1, &TTMSFalkonGrid::checkBoxGeklickt, this, [this](int c, int r, bool an) {
    if (c == SpalteGebucht)
      Guidebuchen(r, false);
    else
      Checkboxklick(c, r, an);
  });
  // The model row does not count the fixed header row, so FixedRows is added to get the grid row
  // that guideInZeile expects.
  connect(Grid1, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex &i) { Guidebuchen(i.row() + Grid1->FixedRows(), true); });
  connect(AlleGuidescheckbox, &QCheckBox::clicked, this, &TFuehrungGuides::Guidesanzeigen);
  // The checkbox only shows or hides the box; which parts inside it are visible is decided by
  // Guidedetailszeigen.
  connect(Guidedetailscheckbox, &QCheckBox::clicked, this, [this](bool an) { GebuchterGuidebox->setVisible(an); });
  connect(KeinGuidebutton, &QToolButton::clicked, this, &TFuehrungGuides::KeinGuideClick);
  // Opens the list on the tour's primary guide. Guidelisteoeffnen does nothing when there is none.
  connect(Guidebearbeitenbutton, &QToolButton::clicked, this,
          [this] { Guidelisteoeffnen(f.Fuehrung.alsSchluessel(QStringLiteral("guidenr"))); });
}

// The header row and users without write right edit nothing. "gebucht" is editable in any guide
// row, the placeholder's included, but the placeholder's other columns are not. Rows without a
// guide number, such as an empty trailing row, are read-only.
bool TFuehrungGuides::bearbeitbar(int spalte, int zeile) const {
  if (zeile < Grid1->FixedRows() || !Konfig.benutzerfuehrungenschreiben)
    return false;
  const int guide = guideInZeile(zeile);
  if (guide <= 0)
    return false;
  if (spalte == SpalteGebucht)
    return true;
  if (guide == m_platzhalter)
    return false;
  // The request mail of column 9 comes with the mail templates.
  return spalte == SpalteZusaetzlich || spalte == SpalteAnfrage || spalte == SpalteAbsage || spalte == SpalteRechnung;
}

// Reads the guide number from the hidden "Nr." column. The result is 0 for the header, for rows
// out of range and for an empty row, because an empty text converts to 0.
int TFuehrungGuides::guideInZeile(int zeile) const {
  if (zeile < Grid1->FixedRows() || zeile >= Grid1->RowCount())
    return 0;
  return Grid1->Cells(SpalteNr, zeile).toInt();
}

// Returns the first grid row holding that guide, or -1 when there is none.
int TFuehrungGuides::zeileVonGuide(int guide) const {
  for (int r = Grid1->FixedRows(); r < Grid1->RowCount(); ++r)
    if (guideInZeile(r) == guide)
      return r;
  return -1;
}

void TFuehrungGuides::Guidesanzeigen() {
  // The guide the list stands on stays current through the read.
  Zeilebehalten(Grid1, SpalteNr, Qt::DisplayRole, [this] { Guideslesen(); });
}

void TFuehrungGuides::Guideslesen() {
  // The tour is stored first: a conflict that store meets shows the form again, this grid
  // included, and the grid is then built once, from the merged row.
  if (m_imAnzeigen)
    return;
  // The rollback clears the flag on every return. A store inside Fuehrungspeichern that shows the
  // form again re-enters here and returns at once.
  const QScopedValueRollback<bool> anzeigen(m_imAnzeigen, true);
  f.Fuehrungspeichern();
  TVerbindung &v = f.verbindung();
  // The placeholder number comes from configuration text. Text that is not a number gives 0, and
  // then there is no placeholder row.
  m_platzhalter = Konfig.nichtgebuchterGuide.trimmed().toInt();
  Grid1->BeginUpdate();
  Grid1->Clear();
  Grid1->setColCount(Spaltenanzahl);
  Grid1->setFixedRows(1);
  // One header row and one empty row. Guidezeileanfuegen fills the last row and appends a new
  // empty one, so the grid ends in an empty row while it is filled.
  Grid1->setRowCount(2);
  static const QStringList kTitel{QStringLiteral("gebucht"), QStringLiteral("zusätzlich"), QStringLiteral("I"), QStringLiteral("Farbennr"),
                                  QString(), QStringLiteral("Nr."), QStringLiteral("Name"), QString(), QStringLiteral("Anfrage"), QString(),
                                  QStringLiteral("Absage"), QString(), QStringLiteral("Re. erhalten"), QString(), QStringLiteral("Tel."),
                                  QStringLiteral("E-Mail"), QStringLiteral("Wohnort"), QStringLiteral("Bemerkungen"), QStringLiteral("Sprachen"),
                                  QStringLiteral("Themen"), QStringLiteral("Angebote"), QStringLiteral("Herkunft"), QStringLiteral("Hornorar")};
  // Widths are in column order, matching kTitel. The zero widths hide the columns titled
  // "Farbennr" and "Nr.", which hold data the code reads but the user does not see.
  static const int kBreiten[Spaltenanzahl] = {35, 35, 10, 0, 10, 0, 35, 100, 20, 55, 20, 55, 20, 55, 100, 100, 100, 100, 64, 64, 64, 64, 60};
  for (int c = 0; c < Spaltenanzahl; ++c) {
    Grid1->setCells(c, 0, kTitel[c]);
    Grid1->setColWidths(c, kBreiten[c]);
  }
  // Each merged header spans its checkbox column and the text column to its right, which has an
  // empty title. Kopfbreitensichern counts both widths.
  for (int c : {SpalteSymbol, SpalteAnfrage, SpalteAbsage, SpalteRechnung})
    Grid1->MergeCells(c, 0, 2, 1);

  const TGuideangebot angebot =
      Guideangebotermitteln(v, f.Fuehrung, AlleGuidescheckbox->isChecked(), m_platzhalter, Konfig.FuehrungTreffpunkteverfuegbarkeitpruefen);

  TTabelle &guides = f.tabelle(f.db().Guides);
  // Row order is fixed: the placeholder first, then the primary guide unless it is the
  // placeholder, then the offered guides.
  if (m_platzhalter > 0)
    if (const std::optional<TDatensatz> g = guides.finden(m_platzhalter))
      Guidezeileanfuegen(*g, true);
  const int primaer = f.Fuehrung.alsSchluessel(QStringLiteral("guidenr"));
  if (primaer > 0 && primaer != m_platzhalter)
    if (const std::optional<TDatensatz> g = guides.finden(primaer))
      Guidezeileanfuegen(*g, false);
  for (int guide : angebot.guides)
    if (const std::optional<TDatensatz> g = guides.finden(guide))
      Guidezeileanfuegen(*g, false);

  // The meeting points that are still free.
  {
    // Signals are blocked so clearing and refilling is not taken as a user change. Points taken at
    // the same start are left out. The tour's own point is restored as edit text even if it is no
    // longer in the list. MatchFixedString compares case-insensitively. An empty point gives index
    // -1, so nothing is selected.
    QComboBox *box = f.Treffpunktbox;
    const QSignalBlocker sperre(box);
    const QString bisher = f.Fuehrung.alsText(QStringLiteral("treffpunkt"));
    box->clear();
    for (const TDatensatz &t : v.zeilen(QStringLiteral("SELECT treffpunkt FROM treffpunkte WHERE treffpunkt IS NOT NULL ORDER BY treffpunkt")))
      if (!angebot.belegteTreffpunkte.contains(t.alsText(QStringLiteral("treffpunkt"))))
        box->addItem(t.alsText(QStringLiteral("treffpunkt")));
    const int i = box->findText(bisher, Qt::MatchFixedString);
    box->setCurrentIndex(bisher.isEmpty() ? -1 : i);
    box->setEditText(bisher);
  }

  // The booked guide's details are shown only when the tour has a primary guide.
  Guidedetailszeigen(primaer > 0);
  for (int c : {SpalteSymbol, SpalteName, SpalteTelefon, SpalteMail, SpalteWohnort, SpalteBemerkungen})
    Grid1->AutoSizeColumn(c);
  // The remarks and topics columns are capped at 300 px; the request, refusal and invoice text
  // columns get at least 55 px.
  Grid1->setColWidths(SpalteBemerkungen, qMin(Grid1->ColWidths(SpalteBemerkungen), 300));
  Grid1->setColWidths(SpalteThemen, qMin(Grid1->ColWidths(SpalteThemen), 300));
  for (int c : {SpalteAnfragetext, SpalteAbsagetext, SpalteRechnungstext}) {
    Grid1->AutoSizeColumn(c);
    Grid1->setColWidths(c, qMax(Grid1->ColWidths(c), 55));
  }
  // The placeholder guide's name is drawn bold, wider than the measure of the plain text.
  if (const int r = zeileVonGuide(m_platzhalter); r > 0) {
    QFont fett = Grid1->font();
    fett.setBold(true);
    const QString name = Grid1->Cells(SpalteName, r).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    Grid1->setColWidths(SpalteName, qMax(Grid1->ColWidths(SpalteName), QFontMetrics(fett).horizontalAdvance(name) + 10));
  }
  // Drops the trailing empty row, unless no guide was added. In that case the grid keeps a single
  // empty data row under the header.
  if (Grid1->RowCount() > 2)
    Grid1->setRowCount(Grid1->RowCount() - 1);
  // The residence column is filled and sized like the others, then hidden.
  Grid1->setColWidths(SpalteWohnort, 0);
  // Runs after all other width changes so that every visible title fits.
  Kopfbreitensichern();
  for (int c = 0; c < Spaltenanzahl; ++c)
    Grid1->setAlignments(c, 0, Qt::AlignCenter);
  for (int r = 1; r < Grid1->RowCount(); ++r)
    Grid1->setAlignments(SpalteZusaetzlich, r, Qt::AlignCenter);
  Zellenfarben();
  Grid1->EndUpdate();
  f.Themenauswahlaktualisieren();
}

// Widens a column whose title does not fit. For example, a merged header over 20 + 55 px whose
// title needs 90 px widens the left column by 15 px. Hidden and untitled columns are skipped.
void TFuehrungGuides::Kopfbreitensichern() {
  // A merged header spans its column and the next one.
  static const QList<int> kVerbunden{SpalteSymbol, SpalteAnfrage, SpalteAbsage, SpalteRechnung};
  const QFontMetrics fm(Grid1->font());
  for (int c = 0; c < Spaltenanzahl; ++c) {
    const QString titel = Grid1->Cells(c, 0);
    if (Grid1->ColWidths(c) <= 0 || titel.isEmpty())
      continue;
    const int breite = Grid1->ColWidths(c) + (kVerbunden.contains(c) ? Grid1->ColWidths(c + 1) : 0);
    const int noetig = fm.horizontalAdvance(titel) + 10;
    if (breite < noetig)
      Grid1->setColWidths(c, Grid1->ColWidths(c) + noetig - breite);
  }
}

void TFuehrungGuides::Guidezeileanfuegen(const TDatensatz &g, bool platzhalter) {
  TVerbindung &v = f.verbindung();
  const int r = Grid1->RowCount() - 1;
  const int guide = g.alsInt(QStringLiteral("zaehler"));
  const int fuehrung = f.fuehrungsnr();
  Grid1->AddCheckBox(SpalteGebucht, r, guide == f.Fuehrung.alsSchluessel(QStringLiteral("guidenr")));
  if (!platzhalter)
    Grid1->AddCheckBox(SpalteZusaetzlich, r, Guidezuordnungpruefen(v, guide, fuehrung));
  if (platzhalter)
    Grid1->setCells(SpalteInteresse, r, QStringLiteral("!"));
  else if (v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM interesseanfuehrung WHERE fuehrung = ? AND guide = ?"), {fuehrung, guide}).toInt() > 0)
    Grid1->setCells(SpalteInteresse, r, QStringLiteral("I"));
  // The colour number is written only when set. Zellenfarben then paints the colour column with
  // it.
  if (!g.istNull(QStringLiteral("farbe")))
    Grid1->setCells(SpalteFarbennr, r, QString::number(g.alsInt(QStringLiteral("farbe"))));
  Grid1->setCells(SpalteNr, r, QString::number(guide));
  const QString name = verbinden(g.alsText(QStringLiteral("name")), g.alsText(QStringLiteral("vorname")));
  Grid1->setCells(SpalteName, r, platzhalter ? QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b>") : name);
  if (!platzhalter) {
    Grid1->AddCheckBox(SpalteAnfrage, r, false);
    Grid1->AddCheckBox(SpalteAbsage, r, false);
    Grid1->AddCheckBox(SpalteRechnung, r, false);
    Anfragezellenschreiben(r, guide);
  }
  Grid1->setCells(SpalteTelefon, r, verbinden(g.alsText(QStringLiteral("telefon")), g.alsText(QStringLiteral("handy"))));
  Grid1->setCells(SpalteMail, r, g.alsText(QStringLiteral("email")));
  Grid1->setCells(SpalteWohnort, r, verbinden(g.alsText(QStringLiteral("strasse")),
                                              (g.alsText(QStringLiteral("plz")) + QLatin1Char(' ') + g.alsText(QStringLiteral("ort"))).trimmed()));
  Grid1->setCells(SpalteBemerkungen, r, g.alsText(QStringLiteral("bemerkungen")));
  Grid1->setCells(SpalteSprachen, r, Guidesprachenermitteln(v, guide));
  Grid1->setCells(SpalteThemen, r, Guidethemenermitteln(v, guide, true));
  Grid1->setCells(SpalteAngebote, r, Guideangeboteermitteln(v, guide));
  Grid1->setCells(SpalteHerkunft, r, Guideherkuenfteermitteln(v, guide));
  // The hourly rate is shown with a decimal comma, for example 42.5 becomes "42,5".
  if (!g.istNull(QStringLiteral("stundensatz")))
    Grid1->setCells(SpalteHonorar, r, QString::number(g.alsDouble(QStringLiteral("stundensatz"))).replace(QLatin1Char('.'), QLatin1Char(',')));
  Grid1->setRowCount(Grid1->RowCount() + 1);
}

// Only the first guideanfragenabsagen row by zaehler counts. The three text cells are cleared
// first, so a cleared date leaves no old text behind. Each checkbox follows whether its date is
// present.
void TFuehrungGuides::Anfragezellenschreiben(int r, int guide) {
  const QList<TDatensatz> z = f.verbindung().zeilen(
      QStringLiteral("SELECT anfrageguide, absageguide, anfrageguidetyp, absageguidetyp, guiderechnungerhalten FROM guideanfragenabsagen "
                     "WHERE fuehrung = ? AND guide = ? ORDER BY zaehler LIMIT 1"),
      {f.fuehrungsnr(), guide});
  Grid1->setCells(SpalteAnfragetext, r, QString());
  Grid1->setCells(SpalteAbsagetext, r, QString());
  Grid1->setCells(SpalteRechnungstext, r, QString());
  bool anfrage = false, absage = false, rechnung = false;
  if (!z.isEmpty()) {
    const TDatensatz &a = z.first();
    const QDateTime an = a.alsDatumZeit(QStringLiteral("anfrageguide"));
    const QDateTime ab = a.alsDatumZeit(QStringLiteral("absageguide"));
    const QDateTime re = a.alsDatumZeit(QStringLiteral("guiderechnungerhalten"));
    if (an.isValid()) {
      anfrage = true;
      Grid1->setCells(SpalteAnfragetext, r, verbinden(kurzdatum(an), a.alsText(QStringLiteral("anfrageguidetyp"))));
    }
    if (ab.isValid()) {
      absage = true;
      Grid1->setCells(SpalteAbsagetext, r, verbinden(kurzdatum(ab), a.alsText(QStringLiteral("absageguidetyp"))));
    }
    const QString redatum = kurzdatum(re);
    // A receipt date whose short text equals the compared literal counts as no invoice received.
    if (re.isValid() && redatum != QLatin1String("31.12.99")) {
      rechnung = true;
      Grid1->setCells(SpalteRechnungstext, r, redatum);
    }
  }
  Grid1->SetCheckBoxState(SpalteAnfrage, r, anfrage);
  Grid1->SetCheckBoxState(SpalteAbsage, r, absage);
  Grid1->SetCheckBoxState(SpalteRechnung, r, rechnung);
}

// Row 0 is left alone. A cell in the colour-number column that does not convert to a number leaves
// the colour column in the row colour.
void TFuehrungGuides::Zellenfarben() {
  const int primaer = f.Fuehrung.alsSchluessel(QStringLiteral("guidenr"));
  for (int r = 1; r < Grid1->RowCount(); ++r) {
    const int guide = guideInZeile(r);
    int farbe = r % 2 ? kWeiss : kGrau;
    bool absage = false;
    if (Grid1->HasCheckBox(SpalteAbsage, r))
      Grid1->GetCheckBoxState(SpalteAbsage, r, absage);
    if (absage)
      farbe = kRot;
    if (guide > 0 && guide == primaer)
      farbe = kGruen;
    for (int c = 0; c < Spaltenanzahl; ++c)
      Grid1->setColors(c, r, farbe);
    bool ok = false;
    const int eigene = Grid1->Cells(SpalteFarbennr, r).toInt(&ok);
    if (ok)
      Grid1->setColors(SpalteFarbe, r, eigene);
  }
}

// Write right and Vorabspeichern are checked first. If the pre-store fails, the ticks are reset to
// the stored guide. The guide must still exist in the guides table. Guidesanzeigen at the end
// rebuilds the grid whatever the outcome.
void TFuehrungGuides::Guidebuchen(int zeile, bool doppelklick) {
  const int guide = guideInZeile(zeile);
  if (guide <= 0 || !Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, &f))
    return;
  if (!f.Vorabspeichern()) {
    Gebuchtzeigen();
    return;
  }
  bool buchen = true;
  if (doppelklick)
    buchen = Guidedoppelbuchungpruefen(f.verbindung(), guide, f.fuehrungsnr(), true, f.Fuehrung.alsDatumZeit(QStringLiteral("von")),
                                       f.Fuehrung.alsDatumZeit(QStringLiteral("bis")));
  if (buchen && f.tabelle(f.db().Guides).finden(guide)) {
    f.guidegeaendert = true;
    f.Fuehrung.setzen(QStringLiteral("guidenr"), guide);
    if (f.Fuehrungspeichern()) {
      Gebuchterguideanzeigen();
      // The fee may depend on the guide.
      f.Honoraraktualisieren();
    }
  }
  Guidesanzeigen();
}

// Signals are blocked so setting ticks here does not fire checkBoxGeklickt and book again. Only
// the primary guide's row stays ticked.
void TFuehrungGuides::Gebuchtzeigen() {
  const int primaer = f.Fuehrung.alsSchluessel(QStringLiteral("guidenr"));
  const QSignalBlocker sperre(Grid1);
  for (int r = Grid1->FixedRows(); r < Grid1->RowCount(); ++r)
    if (Grid1->HasCheckBox(SpalteGebucht, r))
      Grid1->SetCheckBoxState(SpalteGebucht, r, primaer > 0 && guideInZeile(r) == primaer);
  Grid1->viewport()->update();
}

// Row 0 and rows without a guide are ignored. When Zeitenpruefen refuses, the tick is reverted
// with signals blocked so the revert does not come back here.
void TFuehrungGuides::Checkboxklick(int spalte, int zeile, bool an) {
  const int guide = guideInZeile(zeile);
  if (guide <= 0 || zeile < 1 || !Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, &f))
    return;
  // A tick is an action: a time the form refuses leaves it as stored.
  if (!f.Zeitenpruefen()) {
    const QSignalBlocker sperre(Grid1);
    Grid1->SetCheckBoxState(spalte, zeile, !an);
    Grid1->viewport()->update();
    return;
  }
  TVerbindung &v = f.verbindung();
  const int fuehrung = f.fuehrungsnr();
  // The rows of the tick, and with them what the tour's summaries derive from them, posted plain
  // at once: no later close writes them in another user's name.
  QString meldung = Meldungen::fehlerhafteAbfrage();
  const auto zeilenschreiben = [&] {
    // A tick names the tour and the guide: they are read with a lock first, so that one deleted
    // at another workstation gets no row.
    if (an) {
      const QString fehlt = Verweisesichern(v, spalte == SpalteZusaetzlich ? QStringLiteral("guidefuehrungen") : QStringLiteral("guideanfragenabsagen"),
                                            {{QStringLiteral("fuehrung"), fuehrung}, {QStringLiteral("guide"), guide}});
      if (!fehlt.isEmpty()) {
        meldung = fehlt;
        return false;
      }
    }
    // "zusätzlich": ticking an existing link writes nothing. Otherwise the link for this one guide
    // is set or removed through Verknuepfungensetzen.
    if (spalte == SpalteZusaetzlich) {
      if (an && Guidezuordnungpruefen(v, guide, fuehrung))
        return true;
      return Verknuepfungensetzen(v, TVerknuepfung::FuehrungGuides, fuehrung, {guide}, an ? QSet<int>{guide} : QSet<int>(), &meldung);
    }
    const QString feld = spalte == SpalteAnfrage ? QStringLiteral("anfrageguide")
                         : spalte == SpalteAbsage ? QStringLiteral("absageguide")
                                                  : QStringLiteral("guiderechnungerhalten");
    // The first row for tour and guide is read FOR UPDATE. A tick then inserts it or stamps the
    // column with the current time. An untick clears the column. aendern results below zero count
    // as failure.
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler FROM guideanfragenabsagen WHERE fuehrung = ? AND guide = ? "
                                        "ORDER BY zaehler LIMIT 1 FOR UPDATE"),
                      {fuehrung, guide}))
      return false;
    const QVariant schluessel = q.next() ? q.value(0) : QVariant();
    if (an) {
      if (schluessel.isNull())
        return v.aendern(QStringLiteral("INSERT INTO guideanfragenabsagen (guide, fuehrung, %1) VALUES (?, ?, ?)").arg(feld),
                         {guide, fuehrung, Uhr::jetzt()}) >= 0;
      return v.aendern(QStringLiteral("UPDATE guideanfragenabsagen SET %1 = ? WHERE zaehler = ?").arg(feld), {Uhr::jetzt(), schluessel}) >= 0;
    }
    if (schluessel.isNull())
      return true;
    if (v.aendern(QStringLiteral("UPDATE guideanfragenabsagen SET %1 = NULL WHERE zaehler = ?").arg(feld), {schluessel}) < 0)
      return false;
    // A request row with neither request nor refusal left has nothing more to say: it goes.
    const QVariant leer =
        v.einzelwert(QStringLiteral("SELECT anfrageguide IS NULL AND absageguide IS NULL FROM guideanfragenabsagen WHERE zaehler = ?"), {schluessel});
    // A null value means the row is gone or the query failed, and both count as failure.
    if (leer.isNull())
      return false;
    return leer.toInt() == 0 || Zeilenloeschenwiejetzt(v, QStringLiteral("guideanfragenabsagen"), {schluessel.toInt()}).ok;
  };
  // Only these four columns write to the database; the "gebucht" column never reaches this method.
  if (spalte == SpalteZusaetzlich || spalte == SpalteAnfrage || spalte == SpalteAbsage || spalte == SpalteRechnung) {
    f.Spaltendirektschreiben(Fuehrungszusammenfassungsspalten(), [&] {
      if (zeilenschreiben() && Fuehrungsableitungenposten(v, fuehrung))
        return true;
      Meldungen::hinweis(meldung, &f);
      return false;
    });
  }
  // Cells and ticks are re-read from the database whether or not the write succeeded, so the grid
  // shows what is stored.
  Anfragezellenschreiben(zeile, guide);
  if (spalte == SpalteZusaetzlich) {
    const QSignalBlocker sperre(Grid1);
    Grid1->SetCheckBoxState(SpalteZusaetzlich, zeile, Guidezuordnungpruefen(v, guide, fuehrung));
  }
  Zellenfarben();
  Grid1->viewport()->update();
}

// Clears the primary guide and stores the tour; the result of that store is not checked here. Then
// the details are hidden and the grid is rebuilt.
void TFuehrungGuides::KeinGuideClick() {
  if (!Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, &f) || !f.Vorabspeichern())
    return;
  f.Fuehrung.setzenNull(QStringLiteral("guidenr"));
  f.Fuehrungspeichern();
  Gebuchterguideanzeigen();
  Guidedetailszeigen(false);
  Guidesanzeigen();
}

int TFuehrungGuides::gewaehlterGuide() const {
  const QModelIndex i = Grid1->currentIndex();
  // As with the double click, the model row plus the fixed rows gives the grid row. With no
  // current cell the result is 0.
  return i.isValid() ? guideInZeile(i.row() + Grid1->FixedRows()) : 0;
}

// Needs a guide, a registered list hook and a successful pre-store. Afterwards the details and the
// grid are re-read, because the list may have changed the guide's data.
void TFuehrungGuides::Guidelisteoeffnen(int guide) {
  const auto &liste = TFuehrungen::Anschluesse().Guideliste;
  if (guide <= 0 || !liste || !f.Vorabspeichern())
    return;
  // The form stays shown under the list: hiding a dialog ends its exec(), and the form would
  // close without its checks and history.
  liste(&f, guide);
  Gebuchterguideanzeigen();
  Guidesanzeigen();
}

// These calls only show or hide the parts inside the box, not the box itself. The edit button also
// needs the list hook, and the mail button needs write right.
void TFuehrungGuides::Guidedetailszeigen(bool zeigen) {
  for (QWidget *w : std::initializer_list<QWidget *>{Guideanredelabel, Guidestrassenlabel, Guideortlabel, Guidesprachenlabel, Guidetelefonlabel,
                                                       Guidenamelabel, Guidebemerkungen, Guidethemenliste, Guidefarbe})
    w->setVisible(zeigen);
  KeinGuidebutton->setEnabled(zeigen);
  Guidebearbeitenbutton->setEnabled(zeigen && bool(TFuehrungen::Anschluesse().Guideliste));
  Guidemailbutton->setEnabled(zeigen && Konfig.benutzerfuehrungenschreiben);
}

void TFuehrungGuides::Gebuchterguideanzeigen() {
  const int guide = f.Fuehrung.alsSchluessel(QStringLiteral("guidenr"));
  // A guide number missing from the guides table is treated like having no guide: the details are
  // hidden.
  const std::optional<TDatensatz> g = guide > 0 ? f.tabelle(f.db().Guides).finden(guide) : std::nullopt;
  if (!g) {
    Guidedetailszeigen(false);
    return;
  }
  if (!g->istNull(QStringLiteral("farbe"))) {
    QPalette p = Guidefarbe->palette();
    p.setColor(QPalette::Window, Farben::ausWindows(g->alsInt(QStringLiteral("farbe"))));
    Guidefarbe->setPalette(p);
  }
  Guideanredelabel->setText(g->alsText(QStringLiteral("anrede")));
  Guidestrassenlabel->setText(g->alsText(QStringLiteral("strasse")));
  Guideortlabel->setText(g->alsText(QStringLiteral("plz")) + QLatin1Char(' ') + g->alsText(QStringLiteral("ort")));
  Guidenamelabel->setText(verbinden(g->alsText(QStringLiteral("name")), g->alsText(QStringLiteral("vorname"))));
  Guidesprachenlabel->setText(Guidesprachenermitteln(f.verbindung(), guide));
  QString telefon;
  // Phone text: a landline gives "Festnetz: " plus the number and a space, and a mobile adds
  // "Handy: " plus its number. Both empty gives an empty label.
  if (!g->alsText(QStringLiteral("telefon")).isEmpty())
    telefon = QStringLiteral("Festnetz: ") + g->alsText(QStringLiteral("telefon")) + QLatin1Char(' ');
  if (!g->alsText(QStringLiteral("handy")).isEmpty())
    telefon += QStringLiteral("Handy: ") + g->alsText(QStringLiteral("handy"));
  Guidetelefonlabel->setText(telefon);
  Guidebemerkungen->setPlainText(g->alsText(QStringLiteral("bemerkungen")));
  Guidethemenliste->clear();
  // Topics are listed in the order of their guidethemen rows.
  for (const TDatensatz &t : f.verbindung().zeilen(QStringLiteral("SELECT t.thema FROM guidethemen g JOIN themen t ON t.zaehler = g.themennr "
                                                                  "WHERE g.guidenr = ? ORDER BY g.zaehler"),
                                                   {guide}))
    Guidethemenliste->addItem(t.alsText(QStringLiteral("thema")));
  Guidedetailszeigen(true);
}
