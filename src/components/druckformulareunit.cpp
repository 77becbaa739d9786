/*
 * Builds the program's printable forms (lists of tours, cash lists, day lists, room bookings,
 * detail sheets for tours and room bookings, and an address sheet) as TBericht descriptions, then
 * sends each one to an installed output hook, a preview dialog, the printer or a PDF file. A print
 * entry point calls drucken, which stores the title in ueberschrift and calls aufbauen. aufbauen
 * first has datenHolen fill the cached row lists (Fuehrungen, Raumbelegungen, Druckzeilen) and
 * then either passes a column set to listenbericht or installs its own datenband callback. The
 * preview dialog keeps that build callback and rebuilds the report for every repaint, print and
 * PDF export. A separate helper paints vertical colour gradients.
 */
#include "druckformulareunit.h"

#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Dateidialog.h"
#include "platform/Fenstergroesse.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Fensterlauf.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// When ausgabeSetzen has set this, drucken hands every built report to it instead of previewing or
// printing. It is file-wide, so it applies to every Tdruckformulare object.
Tdruckformulare::TAusgabe g_ausgabe;

// Reads a field as text; field names are passed as Latin-1 literals.
QString t(const TDatensatz &z, const char *feld) { return z.alsText(QLatin1String(feld)); }
// Gives "X" for a true flag and an empty cell otherwise; the narrow checkbox columns use it.
QString kreuz(const TDatensatz &z, const char *feld) { return z.alsBool(QLatin1String(feld)) ? QStringLiteral("X") : QString(); }

// "Di, 05.03.2024, 10:00"
QString beginntext(const QDateTime &d) {
  // An invalid date gives an empty text, so rows without a start stay blank.
  return d.isValid() ? Wochentagkurzname(d.date()) + QStringLiteral(", ") + d.toString(QStringLiteral("dd.MM.yyyy, hh:mm")) : QString();
}
// Only the time of day; empty for an invalid value.
QString zeit(const QDateTime &d) { return d.isValid() ? d.toString(QStringLiteral("hh:mm")) : QString(); }

// One column of a list report: caption, share of the page width, text of a row.
struct TSpalte {
  QString titel;
  // A relative weight, not a percentage: listenbericht divides it by the sum of all column
  // weights.
  double anteil;
  // Gets the row and its position in the list, so a column can look up values computed per row in
  // advance.
  std::function<QString(const TDatensatz &, int)> wert;
  Qt::Alignment ausrichtung = Qt::AlignLeft;
};

// The base height of one text line in list reports; the column header adds 6 to it and each data
// row adds 4.
constexpr double Zeilenhoehe = 16;

// Builds a text box at r: 8 pt, not bold, top-left aligned by default. Callers set systemtext or
// umbruch on the result afterwards.
TMemo memo(const QRectF &r, const QString &text, double groesse = 8, bool fett = false, Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop) {
  TMemo m;
  m.rechteck = r;
  m.text = text;
  m.schriftgroesse = groesse;
  m.fett = fett;
  m.ausrichtung = a;
  return m;
}

// Heading, "Seite: n" and today's date on every page; a line below.
void seitenkopf(TBericht &b, const QString &titel, bool seiteVonSeiten = false) {
  // The usable width is the page width minus both margins. The margins are converted from points
  // (1/72 inch) to 1/96-inch units.
  const double breite = TBericht::seitenbreite(b.seite) - b.seite.marginsPoints().left() * 96.0 / 72.0 -
                        b.seite.marginsPoints().right() * 96.0 / 72.0;
  // Counts line breaks so a multi-line title gets room: "A\nB" gives 2 lines.
  const int zeilen = int(titel.count(QLatin1Char('\r')) + titel.count(QLatin1Char('\n'))) + 1;
  // One line gives max(22, 36) + 10 = 46; three lines give 66 + 10 = 76, because the 36 minimum
  // only matters up to one line.
  b.seitenkopf.hoehe = qMax(22.0 * zeilen, 36.0) + 10;
  // The title box stops 220 short of the right edge, which leaves the 210-wide page and date boxes
  // plus a 10 gap.
  b.seitenkopf.memos << memo(QRectF(0, 0, breite - 220, 22 * zeilen), titel, 13, true);
  TMemo seite = memo(QRectF(breite - 210, 0, 210, 18),
                     seiteVonSeiten ? QStringLiteral("Seite [PAGE#] von [TOTALPAGES#]") : QStringLiteral("Seite: [PAGE#]"), 8, false,
                     Qt::AlignRight | Qt::AlignTop);
  // systemtext is set on this memo and on the date memo, the only header memos whose text carries
  // bracketed tokens.
  seite.systemtext = true;
  TMemo datum = memo(QRectF(breite - 210, 18, 210, 18), QStringLiteral("[DATE]"), 8, false, Qt::AlignRight | Qt::AlignTop);
  datum.systemtext = true;
  b.seitenkopf.memos << seite << datum;
  // The separator sits 4 above the band's bottom, so it moves with the height derived from the
  // title's line count.
  b.seitenkopf.linien << QLineF(0, b.seitenkopf.hoehe - 4, breite, b.seitenkopf.hoehe - 4);
}

// The same usable width as seitenkopf computes, with the two margins summed before conversion.
double nutzbreite(const TBericht &b) {
  return TBericht::seitenbreite(b.seite) - (b.seite.marginsPoints().left() + b.seite.marginsPoints().right()) * 96.0 / 72.0;
}

// Builds a plain list with one row per record: the header comes from seitenkopf, the captions go
// into spaltenkopf, and datenband makes each row on demand. Column widths are each weight divided
// by the sum of weights, times the usable width. For example, weights 1, 2, 1 on width 800 give
// widths 200, 400, 200 at x = 0, 200, 600.
void listenbericht(TBericht &b, const QString &titel, const QList<TSpalte> &spalten, const QList<TDatensatz> &zeilen,
                   bool seiteVonSeiten = false) {
  seitenkopf(b, titel, seiteVonSeiten);
  const double breite = nutzbreite(b);
  double summe = 0;
  for (const TSpalte &s : spalten)
    summe += s.anteil;
  QList<double> links, breiten;
  double x = 0;
  for (const TSpalte &s : spalten) {
    links << x;
    breiten << breite * s.anteil / summe;
    x += breiten.last();
  }
  b.spaltenkopf.hoehe = Zeilenhoehe + 6;
  for (int i = 0; i < spalten.size(); ++i)
    b.spaltenkopf.memos << memo(QRectF(links[i], 2, breiten[i], Zeilenhoehe), spalten[i].titel, 7.5, true, spalten[i].ausrichtung | Qt::AlignTop);
  b.spaltenkopf.linien << QLineF(0, b.spaltenkopf.hoehe - 1, breite, b.spaltenkopf.hoehe - 1);
  b.datensaetze = int(zeilen.size());
  // [=] copies the columns, rows, positions and width into the callback. It stays valid after this
  // function returns, and later changes to the caller's lists (such as Druckzeilen) do not reach
  // an already built report.
  b.datenband = [=](int i) {
    TBand band;
    band.hoehe = Zeilenhoehe + 4;
    for (int s = 0; s < spalten.size(); ++s) {
      // Passing the row index i lets columns such as the Tagesliste2 group name read values
      // computed per row.
      TMemo m = memo(QRectF(links[s], 2, breiten[s], Zeilenhoehe), spalten[s].wert(zeilen[i], i), 8, false, spalten[s].ausrichtung | Qt::AlignTop);
      // The value text may wrap inside its box.
      m.umbruch = true;
      band.memos << m;
    }
    // The line at the top of each row separates it from the row above, or from the column header
    // for the first row.
    band.linien << QLineF(0, 0, breite, 0);
    // Rows with an odd index (the 2nd, 4th, ...) get a light grey fill, which gives alternate
    // shading.
    if (i % 2 == 1)
      band.hintergrund = QColor(0xF2, 0xF2, 0xF2);
    return band;
  };
  b.seitenfuss.hoehe = 4;
}

// Gives "Name, Vorname", or just the name when the first name is empty.
QString guidetext(const TDatensatz &z) {
  const QString n = t(z, "guidename");
  const QString v = t(z, "guidevorname");
  return v.isEmpty() ? n : n + QStringLiteral(", ") + v;
}

// The contact of a tour: its own contact text, else the address's.
QString kontakt(const TDatensatz &z) {
  const QString eigen = t(z, "fuehrungenansprechpartner");
  return eigen.isEmpty() ? t(z, "ansprechpartner") : eigen;
}

// NULL gives an empty cell; otherwise two decimals with a decimal comma, so 12.5 becomes "12,50".
// No thousands grouping is added.
QString preis(const TDatensatz &z, const char *feld) {
  return z.istNull(QLatin1String(feld)) ? QString()
                                        : QString::number(z.alsDouble(QLatin1String(feld)), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}
}

// GruppenOrt and GruppenNameOrga match without regard to case. The other names go through the
// QHash and match exactly, so "titel" works but "Titel" returns empty. Unknown names give an empty
// string.
QString TBenutzerwerte::wert(const QString &name) const {
  if (name.compare(QLatin1String("GruppenOrt"), Qt::CaseInsensitive) == 0)
    return GruppenOrt;
  if (name.compare(QLatin1String("GruppenNameOrga"), Qt::CaseInsensitive) == 0)
    return GruppenNameOrga;
  // The table is rebuilt on each call from the current field values.
  const QHash<QString, QString> werte{{QStringLiteral("titel"), titel},
                                      {QStringLiteral("datensatz"), datensatz},
                                      {QStringLiteral("beginn"), beginn},
                                      {QStringLiteral("beginnzeit"), beginnzeit},
                                      {QStringLiteral("ende"), ende},
                                      {QStringLiteral("endezeit"), endezeit},
                                      {QStringLiteral("adresse"), adresse},
                                      {QStringLiteral("telefon"), telefon},
                                      {QStringLiteral("handy"), handy},
                                      {QStringLiteral("fax"), fax},
                                      {QStringLiteral("guidestrasse"), guidestrasse},
                                      {QStringLiteral("guideort"), guideort},
                                      {QStringLiteral("guidetel"), guidetel},
                                      {QStringLiteral("guidehandy"), guidehandy},
                                      {QStringLiteral("Altersstrukturfeldname"), Altersstrukturfeldname}};
  return werte.value(name);
}

// The owner widget is both the QObject parent and the parent of the dialogs and messages shown
// later.
Tdruckformulare::Tdruckformulare(QWidget *besitzer) : QObject(besitzer), m_besitzer(besitzer) {}

// Installs the file-wide output hook, or clears it when given an empty function; this affects
// every instance.
void Tdruckformulare::ausgabeSetzen(TAusgabe ausgabe) { g_ausgabe = std::move(ausgabe); }

// Collects the formatted texts a detail sheet prints for one tour. nummer is the 1-based position,
// padded to two digits: 3 gives "03", 12 stays "12", 123 stays "123".
TBenutzerwerte Tdruckformulare::Benutzerwerte(const TDatensatz &z, int nummer) {
  TBenutzerwerte w;
  w.titel = ueberschrift;
  w.datensatz = QString::number(nummer).rightJustified(2, QLatin1Char('0'));
  const QDateTime von = z.alsDatumZeit(QStringLiteral("von"));
  const QDateTime bis = z.alsDatumZeit(QStringLiteral("bis"));
  if (von.isValid()) {
    // Format: day.month.year, the short weekday name, then "Kw" and the calendar week number.
    w.beginn = von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") + Wochentagkurzname(von.date()) + QStringLiteral(", Kw ") +
               QString::number(Kalenderwocheermitteln(von.date()));
    w.beginnzeit = von.toString(QStringLiteral("hh:mm")) + QStringLiteral(" Uhr");
  }
  if (bis.isValid()) {
    // Only the end time is kept; endezeit is the same text with " Uhr" appended.
    w.ende = bis.toString(QStringLiteral("hh:mm"));
    w.endezeit = w.ende + QStringLiteral(" Uhr");
  }
  // The address of the tour: its columns joined to the row (empty when the address is missing).
  const bool institution = z.alsBool(QStringLiteral("institution"));
  // Institution rows use the service address, service phone columns and the organisation. Other
  // rows use the private address and the person's name.
  if (institution) {
    w.adresse = t(z, "strassedienst") + QStringLiteral(", ") + t(z, "plzdienst") + QLatin1Char(' ') + t(z, "ortdienst");
    w.telefon = QStringLiteral("Telefonnr.: ") + t(z, "teldienst");
    w.handy = QStringLiteral("Handy: ") + t(z, "handydienst");
    w.fax = QStringLiteral("Telefax: ") + t(z, "faxdienst");
    w.GruppenOrt = t(z, "ortdienst");
    w.GruppenNameOrga = t(z, "organisation");
  } else {
    w.adresse = t(z, "strasse") + QStringLiteral(", ") + t(z, "plz") + QLatin1Char(' ') + t(z, "ort");
    w.telefon = QStringLiteral("Telefonnr.: ") + t(z, "telefon");
    w.handy = QStringLiteral("Handy: ") + t(z, "handy");
    w.fax = QStringLiteral("Telefax: ") + t(z, "fax");
    w.GruppenOrt = t(z, "ort");
    w.GruppenNameOrga = Namevornamebilden(t(z, "name"), t(z, "vorname"));
  }
  // The address and phone texts are cleared when the tour has no group number, or when the row has
  // a gruppenzaehler column that is NULL. GruppenOrt and GruppenNameOrga keep their values.
  if (z.istNull(QStringLiteral("gruppennr")) || (z.hat(QStringLiteral("gruppenzaehler")) && z.istNull(QStringLiteral("gruppenzaehler"))))
    w.adresse = w.telefon = w.handy = w.fax = QString();
  // Only a key above zero counts as an assigned guide.
  const int guide = z.alsSchluessel(QStringLiteral("guidenr"));
  if (guide > 0) {
    // A list names most guides: their addresses are read at once.
    if (!m_guidesGelesen) {
      // The guides table is read once per object into m_guides, keyed by zaehler. Later calls
      // reuse it, so changes to guides made after the first lookup are not seen by this object.
      m_guidesGelesen = true;
      if (TDatenbank *db = Datenbank())
        for (const TDatensatz &g : db->Connection.zeilen(QStringLiteral("SELECT zaehler, strasse, plz, ort, telefon, handy FROM guides")))
          m_guides.insert(g.alsInt(QStringLiteral("zaehler")), g);
    }
    // An unknown guide number gives an empty record, and the guide fields stay empty.
    const TDatensatz g = m_guides.value(guide);
    if (!g.leer()) {
      w.guidestrasse = t(g, "strasse");
      w.guideort = t(g, "plz") + QLatin1Char(' ') + t(g, "ort");
      w.guidetel = t(g, "telefon");
      w.guidehandy = t(g, "handy");
    }
  }
  // The caption of the age-structure field falls back to "Altersstruktur" when the configuration
  // leaves it empty.
  w.Altersstrukturfeldname = Konfig.FuehrungAltersstrukturFeldname.isEmpty() ? QStringLiteral("Altersstruktur")
                                                                             : Konfig.FuehrungAltersstrukturFeldname;
  return w;
}

// Fills the cached rows a form needs, but only while that list is empty, so a second print reuses
// the first load. Room and tour forms copy the rows of the open query objects and remember that
// query's current row.
void Tdruckformulare::datenHolen(Formular formular) {
  TDatenbank *db = Datenbank();
  // Without a database nothing is loaded, and the forms render from whatever the lists already
  // hold.
  if (!db)
    return;
  switch (formular) {
  case Formular::Gruppenmaske:
  case Formular::Tagesliste:
    // The form is checked again because Gruppenmaske shares this case and must not trigger the
    // query; it prints the Gruppe record instead.
    if (formular == Formular::Tagesliste && Druckzeilen.isEmpty())
      Druckzeilen = db->Connection.zeilen(QStringLiteral("SELECT * FROM druck ORDER BY beginn, zaehler"));
    break;
  case Formular::Raumbelegungsliste:
  case Formular::Raumdetails:
    if (Raumbelegungen.isEmpty() && db->sqlraumbelegungen.offen()) {
      Raumbelegungen = db->sqlraumbelegungen.datensaetze();
      // A negative current row (no selection) is clamped to 0, so "current only" then picks the
      // first booking.
      aktuelleRaumbelegung = qMax(0, db->sqlraumbelegungen.aktuelleZeile());
    }
    break;
  default:
    if (Fuehrungen.isEmpty() && db->SQLFuehrungen.offen()) {
      Fuehrungen = db->SQLFuehrungen.datensaetze();
      aktuelleFuehrung = qMax(0, db->SQLFuehrungen.aktuelleZeile());
    }
    break;
  }
}

// Loads the data, then fills b for the chosen form. The list forms differ only in their column
// sets; the detail forms and the address sheet build their own framed bands.
void Tdruckformulare::aufbauen(TBericht &b, Formular formular, bool nuraktuell) {
  datenHolen(formular);
  b.titel = ueberschrift;
  QList<TDatensatz> touren = Fuehrungen;
  // "Current only" keeps just the remembered tour. An index out of range gives an empty list, and
  // so a report with no rows.
  if (nuraktuell)
    touren = aktuelleFuehrung >= 0 && aktuelleFuehrung < Fuehrungen.size() ? QList<TDatensatz>{Fuehrungen[aktuelleFuehrung]}
                                                                            : QList<TDatensatz>{};
  // Only the custom band forms use this width. listenbericht measures the page again, so a form
  // that changes orientation must do it before calling listenbericht.
  const double breite = nutzbreite(b);

  switch (formular) {
  case Formular::Angeboteliste:
  case Formular::Begleitungen2: {
    // Angeboteliste and Begleitungen2 share these columns; Begleitungen2 inserts "erm." before
    // Zahlungsart. The Angeboteliste weights sum to 109, so Beginn gets 13/109 of the width; with
    // the extra column the sum is 113.
    QList<TSpalte> s{{QStringLiteral("best."), 4, [](const TDatensatz &z, int) { return kreuz(z, "bestaetigt"); }},
                     {QStringLiteral("Beginn"), 13, [](const TDatensatz &z, int) { return beginntext(z.alsDatumZeit(QStringLiteral("von"))); }},
                     {QStringLiteral("Gruppenname"), 14, [](const TDatensatz &z, int) { return t(z, "gruppenbeschreibung"); }},
                     {QStringLiteral("Ansprechpartner"), 12, [](const TDatensatz &z, int) { return kontakt(z); }},
                     {QStringLiteral("Organisation"), 12, [](const TDatensatz &z, int) { return t(z, "organisation"); }},
                     {QStringLiteral("Guide"), 11, [](const TDatensatz &z, int) { return guidetext(z); }}};
    if (formular == Formular::Begleitungen2)
      s << TSpalte{QStringLiteral("erm."), 4, [](const TDatensatz &z, int) { return kreuz(z, "ermaessigt"); }};
    s << TSpalte{QStringLiteral("Zahlungsart"), 8, [](const TDatensatz &z, int) { return t(z, "zahlungsart"); }}
      << TSpalte{QStringLiteral("Teiln."), 5, [](const TDatensatz &z, int) { return t(z, "teilnehmerzahl"); }, Qt::AlignRight}
      << TSpalte{QStringLiteral("Sprache"), 7, [](const TDatensatz &z, int) { return t(z, "sprache"); }}
      << TSpalte{QStringLiteral("Thema"), 13, [](const TDatensatz &z, int) { return t(z, "thema"); }}
      << TSpalte{QStringLiteral("Unterschrift"), 10, [](const TDatensatz &, int) { return QString(); }};
    listenbericht(b, ueberschrift, s, touren);
    break;
  }
  case Formular::Kassenliste: {
    const QList<TSpalte> s{
        {QStringLiteral("best."), 4, [](const TDatensatz &z, int) { return kreuz(z, "bestaetigt"); }},
        {QStringLiteral("Beginn"), 12,
         [](const TDatensatz &z, int) {
           // The Beginn cell has two lines: the start text, then "bis" with the end time.
           return beginntext(z.alsDatumZeit(QStringLiteral("von"))) + QLatin1Char('\n') + QStringLiteral("bis ") +
                  zeit(z.alsDatumZeit(QStringLiteral("bis")));
         }},
        {QStringLiteral("Gruppenname"), 15, [](const TDatensatz &z, int) { return t(z, "gruppenbeschreibung"); }},
        {QStringLiteral("Guide"), 11, [](const TDatensatz &z, int) { return guidetext(z); }},
        {QStringLiteral("Preis"), 7, [](const TDatensatz &z, int) { return preis(z, "gesamtpreisspalte"); }, Qt::AlignRight},
        {QStringLiteral("Thema"), 13, [](const TDatensatz &z, int) { return t(z, "thema"); }},
        {QStringLiteral("Subthema"), 10, [](const TDatensatz &z, int) { return t(z, "subthematitel"); }},
        {QStringLiteral("Teiln."), 5, [](const TDatensatz &z, int) { return t(z, "teilnehmerzahl"); }, Qt::AlignRight},
        {QStringLiteral("Sprache"), 7, [](const TDatensatz &z, int) { return t(z, "sprache"); }},
        {QStringLiteral("erm."), 4, [](const TDatensatz &z, int) { return kreuz(z, "ermaessigt"); }},
        {QStringLiteral("Zahlungsart"), 9, [](const TDatensatz &z, int) { return t(z, "zahlungsart"); }}};
    listenbericht(b, ueberschrift, s, touren);
    break;
  }
  case Formular::Kassenliste2: {
    // Only Kassenliste2 forces portrait here; the other lists keep the orientation b.seite already
    // has.
    b.seite.setOrientation(QPageLayout::Portrait);
    const QList<TSpalte> s{{QStringLiteral("Beginn"), 13, [](const TDatensatz &z, int) { return beginntext(z.alsDatumZeit(QStringLiteral("von"))); }},
                           {QStringLiteral("Gruppenname"), 14, [](const TDatensatz &z, int) { return t(z, "gruppenbeschreibung"); }},
                           {QStringLiteral("Ansprechpartner"), 12, [](const TDatensatz &z, int) { return kontakt(z); }},
                           {QStringLiteral("Guide"), 11, [](const TDatensatz &z, int) { return guidetext(z); }},
                           {QStringLiteral("Teiln."), 5, [](const TDatensatz &z, int) { return t(z, "teilnehmerzahl"); }, Qt::AlignRight},
                           {QStringLiteral("Zahlungsart"), 9, [](const TDatensatz &z, int) { return t(z, "zahlungsart"); }},
                           {QStringLiteral("Bemerkungen"), 16, [](const TDatensatz &z, int) { return t(z, "bemerkungen"); }},
                           {QStringLiteral("erm."), 4, [](const TDatensatz &z, int) { return kreuz(z, "ermaessigt"); }}};
    listenbericht(b, ueberschrift, s, touren);
    break;
  }
  case Formular::Tagesliste2: {
    // The per-tour values are computed once and shared through the pointer. The copies of the
    // Gruppenname column held in datenband then read them by row index; value(i) gives default
    // values for an index out of range.
    auto werte = std::make_shared<QList<TBenutzerwerte>>();
    for (int i = 0; i < touren.size(); ++i)
      werte->append(Benutzerwerte(touren[i], i + 1));
    // Same fallback as in Benutzerwerte; this text is the caption of the age-structure column.
    const QString altersstruktur = Konfig.FuehrungAltersstrukturFeldname.isEmpty() ? QStringLiteral("Altersstruktur")
                                                                                   : Konfig.FuehrungAltersstrukturFeldname;
    const QList<TSpalte> s{
        {QStringLiteral("Beginn"), 10, [](const TDatensatz &z, int) { return beginntext(z.alsDatumZeit(QStringLiteral("von"))); }},
        {QStringLiteral("Thema"), 10, [](const TDatensatz &z, int) { return t(z, "thema"); }},
        {QStringLiteral("Teiln."), 4, [](const TDatensatz &z, int) { return t(z, "teilnehmerzahl"); }, Qt::AlignRight},
        {QStringLiteral("Sprache"), 6, [](const TDatensatz &z, int) { return t(z, "sprache"); }},
        {QStringLiteral("Gruppenname"), 11, [werte](const TDatensatz &, int i) { return werte->value(i).GruppenNameOrga; }},
        {QStringLiteral("Ansprechpartner"), 11, [](const TDatensatz &z, int) { return kontakt(z); }},
        {QStringLiteral("Bemerkungen"), 11, [](const TDatensatz &z, int) { return t(z, "bemerkungen"); }},
        {altersstruktur, 9, [](const TDatensatz &z, int) { return t(z, "Altersstrukturname"); }},
        {QStringLiteral("Preis"), 5, [](const TDatensatz &z, int) { return preis(z, "preis"); }, Qt::AlignRight},
        {QStringLiteral("Zahlungsart"), 8, [](const TDatensatz &z, int) { return t(z, "zahlungsart"); }},
        {QStringLiteral("erm."), 3, [](const TDatensatz &z, int) { return kreuz(z, "ermaessigt"); }},
        {QStringLiteral("bez."), 3, [](const TDatensatz &z, int) { return kreuz(z, "bezahlt"); }},
        {QStringLiteral("stor."), 4, [](const TDatensatz &z, int) { return kreuz(z, "storno"); }},
        {QStringLiteral("ReferentIn"), 8, [](const TDatensatz &z, int) { return guidetext(z); }},
        {QStringLiteral("Unterschrift"), 9, [](const TDatensatz &, int) { return QString(); }}};
    // The last argument switches the header to "Seite n von m".
    listenbericht(b, ueberschrift, s, touren, true);
    break;
  }
  case Formular::Tagesliste: {
    // The druck table has generic columns feld1 to feld6; these captions give them their meaning.
    // Start and end come from beginn and ende instead of von and bis.
    const QList<TSpalte> s{
        {QStringLiteral("Datum, von"), 12, [](const TDatensatz &z, int) { return beginntext(z.alsDatumZeit(QStringLiteral("beginn"))); }},
        {QStringLiteral("bis"), 5, [](const TDatensatz &z, int) { return zeit(z.alsDatumZeit(QStringLiteral("ende"))); }},
        {QStringLiteral("Name"), 15, [](const TDatensatz &z, int) { return t(z, "name"); }},
        {QStringLiteral("Art"), 7, [](const TDatensatz &z, int) { return t(z, "art"); }},
        {QStringLiteral("Referent"), 10, [](const TDatensatz &z, int) { return t(z, "feld1"); }},
        {QStringLiteral("Thema"), 13, [](const TDatensatz &z, int) { return t(z, "feld2"); }},
        {QStringLiteral("Teiln."), 5, [](const TDatensatz &z, int) { return t(z, "feld3"); }, Qt::AlignRight},
        {QStringLiteral("Kosten"), 6, [](const TDatensatz &z, int) { return t(z, "feld5"); }, Qt::AlignRight},
        {QStringLiteral("Zahlung"), 8, [](const TDatensatz &z, int) { return t(z, "feld6"); }},
        {QStringLiteral("Bemerkungen"), 19, [](const TDatensatz &z, int) { return t(z, "feld4"); }}};
    // This form lists Druckzeilen, not touren, so the "current only" filter does not apply to it.
    listenbericht(b, ueberschrift, s, Druckzeilen);
    break;
  }
  case Formular::Raumbelegungsliste: {
    const QList<TSpalte> s{
        {QStringLiteral("Beginn"), 13, [](const TDatensatz &z, int) { return beginntext(z.alsDatumZeit(QStringLiteral("von"))); }},
        {QStringLiteral("Ende"), 5, [](const TDatensatz &z, int) { return zeit(z.alsDatumZeit(QStringLiteral("bis"))); }},
        {QStringLiteral("Teiln."), 5, [](const TDatensatz &z, int) { return t(z, "teilnehmerzahl"); }, Qt::AlignRight},
        {QStringLiteral("Gruppenname"), 14, [](const TDatensatz &z, int) { return t(z, "gruppenbezeichnung"); }},
        {QStringLiteral("Ansprechpartner"), 11, [](const TDatensatz &z, int) { return t(z, "ansprechpartner"); }},
        {QStringLiteral("Organisation"), 12, [](const TDatensatz &z, int) { return t(z, "organisation"); }},
        {QStringLiteral("Raumbezeichnung"), 12, [](const TDatensatz &z, int) { return t(z, "bezeichnung"); }},
        {QStringLiteral("Raumnr."), 6, [](const TDatensatz &z, int) { return t(z, "nummer"); }},
        {QStringLiteral("Bemerkungen"), 18, [](const TDatensatz &z, int) { return t(z, "bemerkungen"); }}};
    // Lists every loaded booking; nuraktuell is not applied to this form.
    listenbericht(b, ueberschrift, s, Raumbelegungen);
    break;
  }
  // One framed block, 200 high, per tour, in three columns: group and contact on the left, tour
  // facts from 47% of the width, the guide from 70%.
  case Formular::Begleitungen: {
    seitenkopf(b, ueberschrift);
    auto werte = std::make_shared<QList<TBenutzerwerte>>();
    for (int i = 0; i < touren.size(); ++i)
      werte->append(Benutzerwerte(touren[i], i + 1));
    // Stores the tour count in the datensatz member; it equals touren.size(), including 0 for an
    // empty list.
    datensatz = touren.isEmpty() ? 0 : int(touren.size());
    b.datensaetze = int(touren.size());
    // The callback holds copies of the tours, the shared values and the width, so the layout is
    // fixed when the report is built.
    b.datenband = [touren, werte, breite](int i) {
      const TDatensatz &z = touren[i];
      const TBenutzerwerte &w = werte->at(i);
      TBand band;
      band.rahmen = true;
      band.hoehe = 200;
      // With width 1000: sp2 = 470 and sp3 = 700.
      const double sp1 = 10, sp2 = breite * 0.47, sp3 = breite * 0.70;
      band.memos << memo(QRectF(sp1, 6, 60, 30), w.datensatz, 18, true);
      band.memos << memo(QRectF(sp1 + 70, 6, 40, 16), QStringLiteral("von:"), 8, true)
                 << memo(QRectF(sp1 + 110, 6, 170, 16), w.beginn) << memo(QRectF(sp1 + 110, 22, 170, 16), w.beginnzeit);
      band.memos << memo(QRectF(sp1 + 290, 6, 40, 16), QStringLiteral("bis:"), 8, true) << memo(QRectF(sp1 + 330, 6, 120, 16), w.ende)
                 << memo(QRectF(sp1 + 330, 22, 120, 16), w.endezeit);
      double y = 46;
      for (const QString &zeile : {t(z, "gruppenbeschreibung"), kontakt(z), w.adresse, w.telefon, w.handy, w.fax}) {
        // A line is bold when its text equals the group description, which makes the first line
        // bold.
        band.memos << memo(QRectF(sp1, y, sp2 - sp1 - 10, 16), zeile, 8, zeile == t(z, "gruppenbeschreibung"));
        y += 16;
      }
      // The remarks start below the six lines, at 46 + 6 × 16 + 2 = 144, and may wrap.
      TMemo bem = memo(QRectF(sp1, y + 2, sp2 - sp1 - 10, 16), t(z, "bemerkungen"));
      bem.umbruch = true;
      band.memos << bem;
      double y2 = 46;
      for (const auto &[titel, wert] : {qMakePair(QStringLiteral("Teilnehmer:"), t(z, "teilnehmerzahl")),
                                        qMakePair(QStringLiteral("Sprache:"), t(z, "sprache")),
                                        qMakePair(QStringLiteral("Abteilung:"), t(z, "anreise")),
                                        qMakePair(QStringLiteral("Thema:"), t(z, "thema"))}) {
        band.memos << memo(QRectF(sp2, y2, 75, 16), titel, 8, true) << memo(QRectF(sp2 + 75, y2, sp3 - sp2 - 85, 16), wert);
        y2 += 16;
      }
      // The guide heading shares the top row with the record number and times.
      band.memos << memo(QRectF(sp3, 6, 100, 18), QStringLiteral("Guide"), 10, true);
      double y3 = 46;
      for (const auto &[titel, wert] : {qMakePair(QStringLiteral("Name:"), guidetext(z)), qMakePair(QStringLiteral("Straße:"), w.guidestrasse),
                                        qMakePair(QStringLiteral("PLZ / Ort:"), w.guideort), qMakePair(QStringLiteral("Telefonnr.:"), w.guidetel),
                                        qMakePair(QStringLiteral("Handy:"), w.guidehandy)}) {
        band.memos << memo(QRectF(sp3, y3, 75, 16), titel, 8, true) << memo(QRectF(sp3 + 75, y3, breite - sp3 - 85, 16), wert);
        y3 += 16;
      }
      // The middle separator starts at 40, below the time row. The right one runs from 4, beside
      // the guide heading.
      band.linien << QLineF(sp2 - 6, 40, sp2 - 6, 190) << QLineF(sp3 - 6, 4, sp3 - 6, 190);
      return band;
    };
    b.seitenfuss.hoehe = 4;
    break;
  }
  // The booking sheet: a framed block 170 high per booking, split at half the width.
  case Formular::Raumdetails: {
    seitenkopf(b, ueberschrift);
    QList<TDatensatz> belegungen = Raumbelegungen;
    // The current booking is the index that datenHolen or printRaumdetails set.
    if (nuraktuell)
      belegungen = aktuelleRaumbelegung >= 0 && aktuelleRaumbelegung < Raumbelegungen.size()
                       ? QList<TDatensatz>{Raumbelegungen[aktuelleRaumbelegung]}
                       : QList<TDatensatz>{};
    b.datensaetze = int(belegungen.size());
    b.datenband = [belegungen, breite](int i) {
      const TDatensatz &z = belegungen[i];
      const QDateTime von = z.alsDatumZeit(QStringLiteral("von"));
      const QDateTime bis = z.alsDatumZeit(QStringLiteral("bis"));
      TBand band;
      band.rahmen = true;
      band.hoehe = 170;
      const double sp1 = 10, sp2 = breite * 0.5;
      // The record number is the position i + 1, padded to two digits.
      band.memos << memo(QRectF(sp1, 6, 60, 30), QString::number(i + 1).rightJustified(2, QLatin1Char('0')), 18, true);
      const QString vontext = von.isValid() ? von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") + Wochentagkurzname(von.date()) +
                                                  QStringLiteral(", Kw ") + QString::number(Kalenderwocheermitteln(von.date()))
                                            : QString();
      band.memos << memo(QRectF(sp1 + 70, 6, 40, 16), QStringLiteral("von:"), 8, true) << memo(QRectF(sp1 + 110, 6, 170, 16), vontext)
                 << memo(QRectF(sp1 + 110, 22, 170, 16), von.isValid() ? zeit(von) + QStringLiteral(" Uhr") : QString());
      band.memos << memo(QRectF(sp1 + 290, 6, 40, 16), QStringLiteral("bis:"), 8, true) << memo(QRectF(sp1 + 330, 6, 120, 16), zeit(bis))
                 << memo(QRectF(sp1 + 330, 22, 120, 16), bis.isValid() ? zeit(bis) + QStringLiteral(" Uhr") : QString());
      double y = 46;
      // The address is empty only when both street and trimmed place are empty; otherwise the two
      // are joined with ", " even if one of them is empty.
      const QString adresse = t(z, "strasse").isEmpty() && t(z, "ort").trimmed().isEmpty()
                                  ? QString()
                                  : t(z, "strasse") + QStringLiteral(", ") + t(z, "ort").trimmed();
      for (const QString &zeile : {t(z, "gruppenbezeichnung"), t(z, "ansprechpartner"), adresse,
                                   QStringLiteral("Telefonnr.: ") + t(z, "telefon"), QStringLiteral("Handy: ") + t(z, "handy"),
                                   QStringLiteral("Telefax: ") + t(z, "fax")}) {
        band.memos << memo(QRectF(sp1, y, sp2 - sp1 - 10, 16), zeile, 8, zeile == t(z, "gruppenbezeichnung"));
        y += 16;
      }
      double y2 = 46;
      for (const auto &[titel, wert] : {qMakePair(QStringLiteral("Teilnehmer:"), t(z, "teilnehmerzahl")),
                                        qMakePair(QStringLiteral("Vaeranstaltungsart:"), t(z, "artderveranstaltung")),
                                        qMakePair(QStringLiteral("Abteilung:"), t(z, "anreise")),
                                        qMakePair(QStringLiteral("Caterer:"), t(z, "caterer")),
                                        qMakePair(QStringLiteral("Zahlungsart:"), t(z, "zahlungsart"))}) {
        // The labels here are 115 wide, against 75 on the tour sheet, to fit the longer captions.
        band.memos << memo(QRectF(sp2, y2, 115, 16), titel, 8, true) << memo(QRectF(sp2 + 115, y2, breite - sp2 - 125, 16), wert);
        y2 += 16;
      }
      // The remarks row follows the five facts, at 46 + 5 × 16 = 126.
      band.memos << memo(QRectF(sp2, y2, 115, 16), QStringLiteral("Bemerkungen:"), 8, true);
      TMemo bem = memo(QRectF(sp2 + 115, y2, breite - sp2 - 125, 16), t(z, "bemerkungen"));
      bem.umbruch = true;
      band.memos << bem;
      band.linien << QLineF(sp2 - 6, 40, sp2 - 6, 160);
      return band;
    };
    b.seitenfuss.hoehe = 4;
    break;
  }
  // Prints the single record Gruppe as five framed blocks. A fixed heading without page number or
  // date replaces seitenkopf, and there is no column header.
  case Formular::Gruppenmaske: {
    const TDatensatz g = Gruppe;
    b.spaltenkopf.hoehe = 0;
    b.seitenkopf.hoehe = 40;
    b.seitenkopf.memos << memo(QRectF(0, 0, breite, 30), QStringLiteral("Adressenstammdaten"), 16, true);
    b.seitenkopf.linien << QLineF(0, 34, breite, 34);
    using TPaar = QPair<QString, QString>;
    struct TBlock {
      QString titel;
      QList<TPaar> links;
      QList<TPaar> rechts;
    };
    // " / bezirk" is appended only when a district is set.
    const QString region = t(g, "region") + (t(g, "bezirk").isEmpty() ? QString() : QStringLiteral(" / ") + t(g, "bezirk"));
    const QList<TBlock> bloecke{
        {QStringLiteral("private Daten"),
         {{QStringLiteral("Anrede"), t(g, "anrede")}, {QStringLiteral("Name"), t(g, "name")}, {QStringLiteral("Vorname"), t(g, "vorname")},
          {QStringLiteral("Titel"), t(g, "titel")}, {QStringLiteral("Straße"), t(g, "strasse")}},
         {{QStringLiteral("PLZ / Ort"), t(g, "plz") + QLatin1Char(' ') + t(g, "ort")}, {QStringLiteral("Bundesland"), t(g, "land")},
          {QStringLiteral("Region / Bezirk"), region}, {QStringLiteral("Staat"), t(g, "staat")}}},
        {QStringLiteral("private Kommunikation"),
         {{QStringLiteral("Telefonnummer"), t(g, "telefon")}, {QStringLiteral("Emailadresse"), t(g, "email")},
          {QStringLiteral("2. Emailadresse"), t(g, "email2")}},
         {{QStringLiteral("Faxnummer"), t(g, "fax")}, {QStringLiteral("Homepage"), t(g, "homepage")},
          {QStringLiteral("Handynummer"), t(g, "handy")}}},
        {QStringLiteral("dienstliche Daten"),
         {{QStringLiteral("Organisation"), t(g, "organisation")}, {QString(), t(g, "organisation2")},
          {QStringLiteral("Funktion"), t(g, "position")}, {QStringLiteral("Amtsbezeichng."), t(g, "amtsbezeichnung")},
          {QStringLiteral("Abteilung"), t(g, "abteilung")}},
         {{QStringLiteral("Straße"), t(g, "strassedienst")}, {QStringLiteral("PLZ / Ort"), t(g, "plzdienst") + QLatin1Char(' ') + t(g, "ortdienst")},
          {QStringLiteral("Bundesland"), t(g, "landdienst")}, {QStringLiteral("Region / Bezirk"), t(g, "regiondienst")},
          {QStringLiteral("Staat"), t(g, "staatdienst")}}},
        {QStringLiteral("dienstliche Kommunikation"),
         {{QStringLiteral("Telefonnummer"), t(g, "teldienst")}, {QStringLiteral("2. Telefonnummer"), t(g, "tel2dienst")},
          {QStringLiteral("Emailadresse"), t(g, "email1dienst")}, {QStringLiteral("2. Emailadresse"), t(g, "email2dienst")}},
         {{QStringLiteral("Faxnummer"), t(g, "faxdienst")}, {QStringLiteral("Homepage"), t(g, "homepagedienst")},
          {QStringLiteral("Handynummer"), t(g, "handydienst")}}},
        {QStringLiteral("Bemerkungen"), {{QString(), t(g, "bemerkungen")}}, {}}};
    // An empty Gruppe gives zero bands, so only the heading prints.
    b.datensaetze = g.leer() ? 0 : int(bloecke.size());
    b.datenband = [bloecke, breite](int i) {
      const TBlock &bl = bloecke[i];
      TBand band;
      band.rahmen = true;
      band.memos << memo(QRectF(8, 4, breite - 16, 18), bl.titel, 10, true);
      double y = 26;
      const double halb = breite / 2;
      // The height grows with the longer half: 5 rows end at y = 26 + 80 = 106, giving a band 112
      // high.
      const int zeilen = int(qMax(bl.links.size(), bl.rechts.size()));
      for (int z = 0; z < zeilen; ++z) {
        if (z < bl.links.size()) {
          band.memos << memo(QRectF(8, y, 120, 16), bl.links[z].first, 8, true);
          TMemo m = memo(QRectF(130, y, halb - 140, 16), bl.links[z].second);
          // A block without a right half (the remarks) gets a wrapping value widened to breite −
          // 140, which spans both halves.
          m.umbruch = bl.rechts.isEmpty();
          if (bl.rechts.isEmpty())
            m.rechteck.setWidth(breite - 140);
          band.memos << m;
        }
        if (z < bl.rechts.size())
          band.memos << memo(QRectF(halb + 8, y, 120, 16), bl.rechts[z].first, 8, true)
                     << memo(QRectF(halb + 130, y, halb - 140, 16), bl.rechts[z].second);
        y += 16;
      }
      band.hoehe = y + 6;
      return band;
    };
    b.seitenfuss.hoehe = 4;
    break;
  }
  }
}

// Sets the title, then builds the report once. The aufbau callback captures this, so the preview
// and rebuilds read the current member lists, and it must not outlive this object.
void Tdruckformulare::drucken(Formular formular, bool preview, const QString &titel, bool nuraktuell) {
  ueberschrift = titel;
  auto aufbau = [this, formular, nuraktuell](TBericht &b) { aufbauen(b, formular, nuraktuell); };
  TBericht bericht;
  aufbau(bericht);
  if (g_ausgabe) {
    // The hook gets the built report and the preview flag; nothing else happens.
    g_ausgabe(bericht, preview);
    return;
  }
  if (preview) {
    TFormularvorschau vorschau(aufbau, titel, m_besitzer);
    Fensterausfuehren(vorschau);
    return;
  }
  bericht.neuAufbauen = aufbau;
  // Only an error result shows a message; any other result passes silently.
  if (bericht.drucken(m_besitzer, false, true) == TBericht::Ergebnis::Fehler)
    Meldungen::fehler(QStringLiteral("Der Bericht konnte nicht gedruckt werden."), m_besitzer);
}

// Builds the report and writes it straight to the file, without the hook or any dialog. Returns
// true only for an Ok result; fehler is passed on for the error text.
bool Tdruckformulare::pdfSchreiben(Formular formular, const QString &titel, const QString &datei, bool nuraktuell, QString *fehler) {
  ueberschrift = titel;
  TBericht b;
  aufbauen(b, formular, nuraktuell);
  return b.pdfSchreiben(datei, m_besitzer, fehler) == TBericht::Ergebnis::Ok;
}

// The address sheet has an empty title; its heading is fixed text.
void Tdruckformulare::printGruppenmaske(bool preview) { drucken(Formular::Gruppenmaske, preview, {}, false); }
void Tdruckformulare::printAngebotsliste(bool preview, const QString &titel) { drucken(Formular::Angeboteliste, preview, titel, false); }
void Tdruckformulare::printkassenliste(bool preview, const QString &titel) { drucken(Formular::Kassenliste, preview, titel, false); }
void Tdruckformulare::printkassenliste2(bool preview, const QString &titel) { drucken(Formular::Kassenliste2, preview, titel, false); }
void Tdruckformulare::printTagesliste(bool preview, const QString &titel) { drucken(Formular::Tagesliste, preview, titel, false); }
void Tdruckformulare::printRaumbelegungsliste(bool preview, const QString &titel) {
  drucken(Formular::Raumbelegungsliste, preview, titel, false);
}
void Tdruckformulare::printBegleitungsliste(bool preview, const QString &titel, bool nuraktuell) {
  drucken(Formular::Begleitungen, preview, titel, nuraktuell);
}
void Tdruckformulare::printBegleitungen2(bool preview, const QString &titel, bool nuraktuell) {
  drucken(Formular::Begleitungen2, preview, titel, nuraktuell);
}
void Tdruckformulare::printtagesliste2(bool preview, const QString &titel, bool nuraktuell) {
  drucken(Formular::Tagesliste2, preview, titel, nuraktuell);
}
// aktuelleBelegung is a zaehler value, not an index. The bookings are loaded first, so the search
// can find it, and the last match sets the index. A value of 0 or below, or no match, leaves the
// previous index in place.
void Tdruckformulare::printRaumdetails(bool preview, const QString &titel, bool nuraktuell, int aktuelleBelegung) {
  datenHolen(Formular::Raumdetails);
  if (nuraktuell && aktuelleBelegung > 0)
    for (int i = 0; i < Raumbelegungen.size(); ++i)
      if (Raumbelegungen[i].alsInt(QStringLiteral("zaehler")) == aktuelleBelegung)
        aktuelleRaumbelegung = i;
  drucken(Formular::Raumdetails, preview, titel, nuraktuell);
}

// --- Preview ---------------------------------------------------------------------------------

TFormularvorschau::TFormularvorschau(std::function<void(TBericht &)> aufbauen, const QString &titel, QWidget *eltern)
    : QDialog(eltern), m_aufbauen(std::move(aufbauen)), m_drucker(QPrinter::HighResolution), m_titel(titel) {
  setObjectName(QStringLiteral("Formularvorschau"));
  setWindowTitle(QStringLiteral("Seitenansicht"));
  {
    // This report is built only to read its page layout, so the printer starts with the form's
    // orientation.
    TBericht vorlage;
    m_aufbauen(vorlage);
    m_drucker.setPageLayout(vorlage.seite);
  }
  Vorschau = new QPrintPreviewWidget(&m_drucker, this);
  // Each repaint builds a new report. The printer's layout is set before building so the form
  // measures the printer page, and again after, because forms such as Kassenliste2 change the
  // orientation while building.
  connect(Vorschau, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *drucker) {
    TBericht b;
    b.seite = drucker->pageLayout();
    m_aufbauen(b);
    b.seite = drucker->pageLayout();
    b.rendern(drucker);
  });
  connect(Vorschau, &QPrintPreviewWidget::previewChanged, this, &TFormularvorschau::statusSetzen);
  // Creates a button owned by the dialog and connects its click to a member slot or a lambda.
  auto knopf = [this](const QString &text, auto slot) {
    auto *k = new QPushButton(text, this);
    connect(k, &QPushButton::clicked, this, slot);
    return k;
  };
  auto *leiste = new QHBoxLayout;
  leiste->addWidget(knopf(QStringLiteral("&Drucken …"), &TFormularvorschau::Drucken));
  leiste->addWidget(knopf(QStringLiteral("als &PDF speichern …"), &TFormularvorschau::PDFSpeichern));
  leiste->addWidget(knopf(QStringLiteral("&Seite einrichten …"), &TFormularvorschau::Seiteeinrichten));
  // The navigation buttons keep the page within 1 to seiten() and refresh the status line.
  leiste->addWidget(knopf(QStringLiteral("|<"), [this] { Vorschau->setCurrentPage(1); statusSetzen(); }));
  leiste->addWidget(knopf(QStringLiteral("<"), [this] { Vorschau->setCurrentPage(qMax(1, Vorschau->currentPage() - 1)); statusSetzen(); }));
  leiste->addWidget(knopf(QStringLiteral(">"), [this] { Vorschau->setCurrentPage(qMin(seiten(), Vorschau->currentPage() + 1)); statusSetzen(); }));
  leiste->addWidget(knopf(QStringLiteral(">|"), [this] { Vorschau->setCurrentPage(seiten()); statusSetzen(); }));
  leiste->addWidget(knopf(QStringLiteral("Ganze Seite"), [this] { Vorschau->fitInView(); }));
  leiste->addWidget(knopf(QStringLiteral("Seitenbreite"), [this] { Vorschau->fitToWidth(); }));
  leiste->addStretch();
  leiste->addWidget(knopf(QStringLiteral("Schließen"), &QDialog::accept));
  Status = new QLabel(this);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(leiste);
  layout->addWidget(Vorschau, 1);
  layout->addWidget(Status);
  resize(1100, 780);
  Fensterbegrenzen(this);
  // The preview is rendered before the status is set, so the page count is already known.
  Vorschau->updatePreview();
  statusSetzen();
}

// The page count of the latest preview rendering.
int TFormularvorschau::seiten() const { return Vorschau->pageCount(); }

void TFormularvorschau::statusSetzen() {
  Status->setText(QStringLiteral("Seite %1 von %2").arg(Vorschau->currentPage()).arg(seiten()));
}

// Builds a fresh report, then applies the preview printer's layout, including changes made in
// Seiteeinrichten, over whatever the form set.
void TFormularvorschau::Drucken() {
  TBericht b;
  m_aufbauen(b);
  b.neuAufbauen = m_aufbauen;
  b.seite = m_drucker.pageLayout();
  if (b.drucken(this, false, true) == TBericht::Ergebnis::Fehler)
    Meldungen::fehler(QStringLiteral("Der Bericht konnte nicht gedruckt werden."), this);
}

// Here the layout is applied before building, so a form that sets its own orientation keeps it in
// the PDF.
void TFormularvorschau::PDFSpeichern() {
  const QString datei = Dateidialog::speichern(this, QStringLiteral("PDF-Datei (*.pdf)"), QStringLiteral("pdf"), {}, QStringLiteral("PDF speichern"));
  if (datei.isEmpty())
    return;
  TBericht b;
  b.seite = m_drucker.pageLayout();
  m_aufbauen(b);
  QString fehler;
  // Appends ".pdf" unless the name already ends with it in any letter case: "Liste" becomes
  // "Liste.pdf", and "a.PDF" stays as it is.
  if (b.pdfSchreiben(datei.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? datei : datei + QStringLiteral(".pdf"), this, &fehler) ==
      TBericht::Ergebnis::Fehler)
    Meldungen::fehler(fehler, this);
}

void TFormularvorschau::Seiteeinrichten() {
  QPageSetupDialog d(&m_drucker, this);
  // After an accepted dialog the preview redraws with the new layout; cancelling keeps the old
  // one.
  if (Fensterausfuehren(d) == QDialog::Accepted)
    Vorschau->updatePreview();
}

// --- Gradient ------------------------------------------------------------------------------

void Farbverlaufzeichnen(QPainter &leinwand, const QColor &start, const QColor &ende, const QRect &r) {
  // Paints a vertical gradient: one horizontal line per pixel row, from top to bottom inclusive,
  // each in a colour interpolated between start and ende.
  const int oben = r.top();
  const int unten = r.bottom();
  if (unten < oben)
    return;
  const int spanne = unten - oben;
  // Linear interpolation per channel: from red 0 to 255 over span 10, row 5 gives 127.5, which
  // rounds to 128. A single-row rectangle (span 0) uses the start colour.
  auto teil = [spanne](int a, int b, int y) {
    if (spanne == 0)
      return a & 0xFF;
    // The mask keeps each channel within 0 to 255.
    return int(std::nearbyint(a + double(b - a) * y / spanne)) & 0xFF;
  };
  // save and restore leave the caller's pen as it was.
  leinwand.save();
  for (int y = oben; y <= unten; ++y) {
    const int i = y - oben;
    leinwand.setPen(QPen(QColor(teil(start.red(), ende.red(), i), teil(start.green(), ende.green(), i), teil(start.blue(), ende.blue(), i)), 1));
    // Lines end at right() − 1, so a rectangle one pixel wide draws nothing.
    if (r.right() - 1 >= r.left())
      leinwand.drawLine(r.left(), y, r.right() - 1, y);
  }
  leinwand.restore();
}
