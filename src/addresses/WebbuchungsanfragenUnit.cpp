/*
 * A window that shows web booking requests together with their offer lines. Webanfragenermitteln
 * turns a group number or a tour number into two conditions, one for requests and one for offers.
 * A group number takes precedence over a tour, and a tour can fall back to the tour its first
 * offer line points to, or to its split siblings. Webanfragenvorhanden applies the same resolution
 * to count requests, and Webanfragenanzeigen loads the window with it and runs it. The window
 * keeps the selection in m_auswahl; aktualisieren reopens both grids from it, and loeschen deletes
 * the current request against its row state and then refreshes.
 */
#include "WebbuchungsanfragenUnit.h"
#include "core/Zeilenstand.h"
#include "core/Zeilenloeschen.h"

#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"
#include "platform/Fensterlauf.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// True when at least one row matches. The condition's where() text is appended right after the
// table name, as in aktualisieren, with its values bound separately.
bool vorhanden(TVerbindung &v, const char *tabelle, const TBedingung &b) {
  // The table name is one of the two fixed names of this unit.
  return v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(QLatin1String(tabelle)) + b.where(), b.werte()).toInt() > 0;
}

// The requests of one tour: its own, else the one its first offer line belongs to.
TWebanfragenauswahl tourauswahl(TVerbindung &v, int tour) {
  // Offers are always selected by the tour number. Requests are selected by tour number too. If
  // there are none, the request is taken from the webimportzaehler of the tour's oldest offer
  // line. If there is no offer line either, the request condition compares zaehler with -1.
  TWebanfragenauswahl a;
  a.anfragen = TBedingung::gleich(QStringLiteral("fuehrungsnr"), tour);
  a.angebote = TBedingung::gleich(QStringLiteral("fuehrungsnr"), tour);
  if (!vorhanden(v, "webbuchungsanfrage", a.anfragen)) {
    const QVariant anfrage = v.einzelwert(
        QStringLiteral("SELECT webimportzaehler FROM webbuchungsanfrageangebote WHERE fuehrungsnr = ? ORDER BY zaehler LIMIT 1"), {tour});
    a.anfragen = TBedingung::gleich(QStringLiteral("zaehler"), anfrage.isNull() ? QVariant(-1) : anfrage);
  }
  return a;
}

} // namespace

// A positive group number wins over any tour number. Its offers are those whose webimportzaehler
// belongs to one of the group's requests, bound as a single value in a subquery.
TWebanfragenauswahl Webanfragenermitteln(TVerbindung &v, int gruppennr, int fuehrungsnr) {
  TWebanfragenauswahl a;
  if (gruppennr > 0) {
    a.anfragen = TBedingung::gleich(QStringLiteral("gruppennr"), gruppennr);
    a.angebote = TBedingung(QStringLiteral("webimportzaehler IN (SELECT zaehler FROM webbuchungsanfrage WHERE gruppennr = ?)"), {gruppennr});
    return a;
  }
  // With neither number positive, both conditions are TBedingung::keine(). No query is run in this
  // case.
  if (fuehrungsnr <= 0) {
    a.anfragen = a.angebote = TBedingung::keine();
    return a;
  }
  a = tourauswahl(v, fuehrungsnr);
  if (vorhanden(v, "webbuchungsanfrage", a.anfragen))
    return a;
  // A part of a split tour: the other parts, then the tour they were split from; the first
  // that has requests is shown.
  const QVariant erster = v.einzelwert(QStringLiteral("SELECT gesplittetvon FROM fuehrungen WHERE zaehler = ?"), {fuehrungsnr});
  // A tour that was not split, or whose gesplittetvon is not positive, keeps its own selection
  // even if it has no requests.
  if (erster.isNull() || erster.toInt() <= 0)
    return a;
  // The candidates are the sibling parts in zaehler order, then the tour they were split from. For
  // example, tour 12 split from 10, with parts 11, 12 and 13, gives the candidates 11, 13, 10. The
  // queried tour itself is skipped in both places.
  QList<int> kandidaten;
  for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT zaehler FROM fuehrungen WHERE gesplittetvon = ? ORDER BY zaehler"), {erster}))
    if (z.alsInt(QStringLiteral("zaehler")) != fuehrungsnr)
      kandidaten << z.alsInt(QStringLiteral("zaehler"));
  if (erster.toInt() != fuehrungsnr)
    kandidaten << erster.toInt();
  for (int k : kandidaten) {
    const TWebanfragenauswahl b = tourauswahl(v, k);
    if (vorhanden(v, "webbuchungsanfrage", b.anfragen))
      return b;
  }
  // If no candidate has requests, the tour's own (empty) selection is returned, so the window
  // opens with nothing rather than failing.
  return a;
}

// False without a database or when neither number is positive. This returns early, before any
// query runs.
bool Webanfragenvorhanden(int gruppennr, int fuehrungsnr) {
  TDatenbank *d = Datenbank();
  if (!d || (gruppennr <= 0 && fuehrungsnr <= 0))
    return false;
  // The same requests the viewer would show, so that a tour made from a request that did not
  // write its tour key still counts.
  return vorhanden(d->Connection, "webbuchungsanfrage", Webanfragenermitteln(d->Connection, gruppennr, fuehrungsnr).anfragen);
}

// The selection is resolved once, before the window opens. Later refreshes inside the window reuse
// it through m_auswahl.
void Webanfragenanzeigen(int gruppennr, int fuehrungsnr, QWidget *eltern) {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  TWebbuchungsanfragen fenster(eltern);
  fenster.anzeigen(Webanfragenermitteln(d->Connection, gruppennr, fuehrungsnr));
  Fensterausfuehren(fenster);
}

// The refresh button is hidden because the shown rows come only from the selection passed to
// anzeigen. Each column pair is a field name and its caption.
TWebbuchungsanfragen::TWebbuchungsanfragen(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Webbuchungsanfragen"), QStringLiteral("Webbuchungsanfragen")) {
  Modulwort = QStringLiteral("bildung");
  TRibbonGruppe *datensatz = startseite()->gruppe(QStringLiteral("Datensatz"));
  Loeschenknopf = datensatz->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, QStringLiteral("Den gewählten Datensatz löschen."),
                                   QStringLiteral("Loeschenknopf"));
  Exportknopf = datensatz->knopf(QStringLiteral("exportieren"), QStyle::SP_DialogSaveButton, QStringLiteral("Excel Export"),
                                 QStringLiteral("Exportknopf"));
  druckenseite();
  ansichtseite(false);
  Aktualisierenknopf->hide();

  Grid = new TTMSDBFalkonGrid(zentralbereich());
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setDefaultRowHeight(64);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  const QList<QPair<const char *, const char *>> spalten{
      {"Id", "ID"}, {"Wochentag", "Wochentag"}, {"Datum", "Datum"}, {"Wochentagalternativ", "alternativer Wochentag"},
      {"Datumalternativ", "alternatives Datum"}, {"Thema", "Thema"}, {"Sprache", "Sprache"}, {"Gruppenname", "Gruppenname"},
      {"GruppenTyp", "Gruppentyp"}, {"Schultyp", "Schultyp"}, {"Gruppenbeschreibung", "Gruppenbeschreibung"},
      {"Teilnehmer", "Teilnehmer"}, {"Durchschnittsalter", "Durchschnittsalter"}, {"Ansprechpartner", "Ansprechpartner"},
      {"AnsprechpartnerHandy", "AnsprechpartnerHandy"}, {"Organisation", "Organisation"}, {"Anrede", "Anrede"},
      {"Name", "Name"}, {"Vorname", "Vorname"}, {"Strasse", "Strasse"}, {"PLZ", "PLZ"}, {"Ort", "Ort"}, {"land", "Land"},
      {"Bundesland", "Bundesland"}, {"Telefon", "Telefon"}, {"Teltyp", "Teltyp"}, {"Fax", "Fax"}, {"FaxTyp", "FaxTyp"},
      {"Email", "Email"}, {"Verteiler", "Verteiler"}, {"Fuehrungsnr", "Fuehrungsnr"}, {"Gruppennr", "Gruppennr"}};
  for (const auto &s : spalten)
    Grid->spalteAnhaengen(QLatin1String(s.first), QString::fromUtf8(s.second), 100);
  Grid->PrintSettings.TitleLines = QStringList{windowTitle()};

  auto *box = new QGroupBox(QStringLiteral("dazugehörige Angebote / Module / Optionen / Themen"), zentralbereich());
  Angebotegrid = new TTMSDBFalkonGrid(box);
  Angebotegrid->setObjectName(QStringLiteral("Angebotegrid"));
  Angebotegrid->setDefaultRowHeight(44);
  for (const auto &s : QList<QPair<const char *, const char *>>{
           {"Angebot", "Angebot"}, {"Thema", "Thema"}, {"Typ", "Typ"}, {"Webid", "ID"}, {"Fuehrungsnr", "Fuehrungsnr"}})
    Angebotegrid->spalteAnhaengen(QLatin1String(s.first), QString::fromUtf8(s.second), 150);
  auto *boxlayout = new QVBoxLayout(box);
  boxlayout->addWidget(Angebotegrid);

  auto *teiler = new QSplitter(Qt::Vertical, zentralbereich());
  teiler->addWidget(Grid);
  teiler->addWidget(box);
  teiler->setStretchFactor(0, 3);
  teiler->setStretchFactor(1, 1);
  zentrallayout()->addWidget(teiler);

  connect(Loeschenknopf, &QToolButton::clicked, this, &TWebbuchungsanfragen::loeschen);
  connect(Exportknopf, &QToolButton::clicked, Grid, &TTMSDBFalkonGrid::savetoXLSWITHDialog);
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Grid->drucken(false, false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  connect(Anpassenknopf, &QToolButton::clicked, this, [this] { Grid->Spaltenwahl(this); });
  connect(Angebotegrid, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex &i) { angebotKopieren(i.row(), i.column()); });
  // Reports a 1-based position and the row count. With no current row (aktuelleZeile -1) the
  // position is 0.
  datensatzposition = [this] { return qMakePair(Grid->aktuelleZeile() + 1, Grid->zeilenanzahl()); };
}

void TWebbuchungsanfragen::anzeigen(const TWebanfragenauswahl &auswahl) {
  m_auswahl = auswahl;
  aktualisieren();
}

// The offer grid is opened only if the request grid opened, because of the &&. A failure in either
// gives one message. The row-state column is selected with the requests so that loeschen can pass
// it on.
void TWebbuchungsanfragen::aktualisieren() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  const bool ok = Grid->oeffnen(d->Connection,
                                QStringLiteral("SELECT webbuchungsanfrage.*, ") + Zeilenstandspalte(QStringLiteral("webbuchungsanfrage")) +
                                    QStringLiteral(" FROM webbuchungsanfrage") + m_auswahl.anfragen.where() +
                                                    QStringLiteral(" ORDER BY zaehler"),
                                m_auswahl.anfragen.werte()) &&
                  Angebotegrid->oeffnen(d->Connection, QStringLiteral("SELECT * FROM webbuchungsanfrageangebote") +
                                                           m_auswahl.angebote.where() + QStringLiteral(" ORDER BY zaehler"),
                                        m_auswahl.angebote.werte());
  if (!ok)
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
  knoepfeSetzen();
  statusAktualisieren();
}

// Delete and export are available only while the request grid has rows; offer rows alone do not
// count.
void TWebbuchungsanfragen::knoepfeSetzen() {
  const bool zeilen = Grid->zeilenanzahl() > 0;
  Loeschenknopf->setEnabled(zeilen);
  Exportknopf->setEnabled(zeilen);
}

void TWebbuchungsanfragen::loeschen() {
  TDatenbank *d = Datenbank();
  const int zeile = Grid->aktuelleZeile();
  if (!d || zeile < 0)
    return;
  // Either group-administration write, tour write or superuser is enough.
  if (!Schreibrechtpruefen(Konfig.benutzergruppenverwschreiben || Konfig.benutzerfuehrungenschreiben || Konfig.superuser, this))
    return;
  const int anfrage = Grid->wert(zeile, QStringLiteral("zaehler")).toInt();
  // The message warns that deleting the web data may cause the request to be created again.
  if (!Meldungen::frage(QStringLiteral("Webdaten wirklich löschen?\rDadurch wird diese Anfrage ggf. erneut angelegt."), this))
    return;
  // Only the request as the list shows it; the offer lines exist only for it and go with it.
  const TLoeschergebnis e = Zeilenloeschen(
      d->Connection, {QStringLiteral("webbuchungsanfrage"), {TGezeigteZeile{anfrage, Grid->wert(zeile, Zeilenstandfeld(QStringLiteral("webbuchungsanfrage"))), {}}}});
  // The grids are refreshed before the result is reported, so the list already reflects the
  // outcome when the message appears.
  aktualisieren();
  Loeschergebnismelden(e, {QStringLiteral("Anfrage"), QStringLiteral("Anfragen")}, 1, this);
}

// zellentext takes the column first. An empty cell leaves the clipboard unchanged.
void TWebbuchungsanfragen::angebotKopieren(int zeile, int spalte) {
  const QString text = Angebotegrid->zellentext(spalte, zeile);
  if (!text.isEmpty())
    QApplication::clipboard()->setText(text);
}
