/*
 * Shows and edits the individual visitor bookings of the tour open in the form `f` on the visitor
 * page. Einzelbesucherlesen fills the grid from a join of the bookings with their addresses and
 * records each row's state in `m_staende`. Edits of places and confirmation, deletes and new
 * bookings each write to the database and then refresh the grid or that stored state. Most actions
 * first pass `f.Zeitenpruefen()` and, for writes, the user's write right. Rows are grid rows that
 * include the one fixed header row; view indexes get `FixedRows()` added before use.
 */
#include "Fuehrungbesucher.h"
#include "core/Zeilenstand.h"
#include "core/Zeilenloeschen.h"

#include "Formularbau.h"
#include "Fuehrung.h"
#include "Fuehrungdokumente.h"
#include "Fuehrunggruppe.h"
#include "Fuehrungguides.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenliste2.h"
#include "components/TMSFalkonGrid.h"
#include "components/Vorlagenmenues.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Zeilenhalter.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QGridLayout>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One column of a visitor's booking. The booking belongs to the tour: the tour is read with a
// lock first, so that a tour deleted at another workstation gets no write and its form ends after
// the one message. Empty when stored, else what to tell the user.
QString Einzelbesucherschreiben(TVerbindung &v, int fuehrung, int besucher, const QString &spalte, const QVariant &wert) {
  // Any early return drops `t` without `bestaetigen()`, so the update below is only committed when
  // every step succeeded.
  TTransaktion t(v);
  // A transaction that did not start gives the general query message without touching the tour.
  const QString fehlt = t.ok() ? Verweisesichern(v, QStringLiteral("fuehrungeneinzelbesucher"), {{QStringLiteral("fuehrung"), fuehrung}})
                               : Meldungen::fehlerhafteAbfrage();
  // A non-empty result from Verweisesichern is the message for the user, passed on unchanged.
  if (!fehlt.isEmpty())
    return fehlt;
  // The column comes from this unit's own calls.
  if (v.aendern(QStringLiteral("UPDATE fuehrungeneinzelbesucher SET `%1` = ? WHERE zaehler = ?").arg(spalte), {wert, besucher}) < 0 ||
      !t.bestaetigen())
    return Meldungen::fehlerhafteAbfrage();
  // An empty string tells the callers that the value is stored; they test `isEmpty()` to choose
  // between a notice and `standMerken`.
  return {};
}

}  // namespace

TFuehrungBesucher::TFuehrungBesucher(TFuehrungen &form) : QObject(&form), f(form) {
  QWidget *seite = f.Besucherseite;
  besuchergrid = new TTMSFalkonGrid(seite);
  besuchergrid->setObjectName(QStringLiteral("besuchergrid"));
  besuchergrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  besuchergrid->setSelectionMode(QAbstractItemView::SingleSelection);
  besuchergrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // Only the places and the confirmation box can be edited, only with the write right, and only in
  // rows with a real visitor; `besucherInZeile` gives 0 for the header and for the blank row of an
  // empty list.
  besuchergrid->setBearbeitbar([this](int c, int r) {
    // The mail of column 9 is a menu at the cell, not an editor.
    return Konfig.benutzerfuehrungenschreiben && besucherInZeile(r) > 0 && (c == SpaltePlaetze || c == SpalteBestaetigt);
  });
  // All four buttons are text buttons on the visitor page.
  auto knopf = [seite](const QString &text, const QString &name) { return Textknopf(seite, text, name); };
  SpeedButton25 = knopf(QStringLiteral("neuen Einzelbesucher hinzufügen"), QStringLiteral("SpeedButton25"));
  SpeedButton24 = knopf(QStringLiteral("gewählten Einzelbesucher löschen"), QStringLiteral("SpeedButton24"));
  SpeedButton26 = knopf(QStringLiteral("Liste drucken"), QStringLiteral("SpeedButton26"));
  SpeedButton27 = knopf(QStringLiteral("exportieren"), QStringLiteral("SpeedButton27"));
  // Adding and deleting need the write right; printing and export stay enabled for every user.
  SpeedButton25->setEnabled(Konfig.benutzerfuehrungenschreiben);
  SpeedButton24->setEnabled(Konfig.benutzerfuehrungenschreiben);
  auto *knoepfe = new QGridLayout;
  knoepfe->setSpacing(2);
  knoepfe->addWidget(SpeedButton25, 0, 0);
  knoepfe->addWidget(SpeedButton24, 1, 0);
  knoepfe->addWidget(SpeedButton26, 0, 1);
  knoepfe->addWidget(SpeedButton27, 1, 1);
  // The empty third column takes all spare width, so the two button columns stay at the left.
  knoepfe->setColumnStretch(2, 1);
  for (QToolButton *k : {SpeedButton25, SpeedButton24, SpeedButton26, SpeedButton27})
    k->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto *l = new QVBoxLayout(seite);
  l->setContentsMargins(2, 2, 2, 2);
  l->addLayout(knoepfe);
  // The stretch factor 1 gives the grid all the height the buttons leave.
  l->addWidget(besuchergrid, 1);

  // Only a finished edit of the places column is stored; no other column has an editor.
  connect(besuchergrid, &TTMSFalkonGrid::zelleBearbeitet, this, [this](int c, int r) {
    if (c == SpaltePlaetze)
      Plaetzegeaendert(r);
  });
  // A click on a box in the header row is ignored.
  connect(besuchergrid, &TTMSFalkonGrid::checkBoxGeklickt, this, [this](int c, int r, bool an) {
    if (c == SpalteBestaetigt && r >= besuchergrid->FixedRows())
      Bestaetigunggeaendert(r, an);
  });
  // The view's current row leaves out the fixed header, so `FixedRows()` is added to get the grid
  // row that `besucherInZeile` expects.
  connect(SpeedButton24, &QToolButton::clicked, this, [this] {
    if (besuchergrid->currentIndex().isValid())
      Besucherloeschen(besuchergrid->currentIndex().row() + besuchergrid->FixedRows());
  });
  // A double-click on places or the box starts their editor, and the request column opens the mail
  // menu, so only the other columns open the address.
  connect(besuchergrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
    const int c = i.column();
    if (c != SpaltePlaetze && c != SpalteBestaetigt && c != SpalteAnfrage)
      Adresseoeffnen(i.row() + besuchergrid->FixedRows());
  });
  // The template menu pops up at the cell's bottom-left corner, mapped to screen coordinates.
  connect(besuchergrid, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
    if (i.column() == SpalteAnfrage)
      Mailmenue(i.row() + besuchergrid->FixedRows(), besuchergrid->viewport()->mapToGlobal(besuchergrid->visualRect(i).bottomLeft()));
  });
  connect(SpeedButton25, &QToolButton::clicked, this, &TFuehrungBesucher::Besucherhinzufuegen);
  connect(SpeedButton26, &QToolButton::clicked, this, &TFuehrungBesucher::Listedrucken);
  // Export checks the tour's times first, like every other action on this page.
  connect(SpeedButton27, &QToolButton::clicked, this, [this] {
    if (f.Zeitenpruefen())
      besuchergrid->savetoXLSWITHDialog();
  });
}

// The visitor's counter sits in the hidden column 0. With one header row and three visitors, rows
// 1 to 3 give their counters, while row 0 or row 4 gives 0, and so does a blank cell.
int TFuehrungBesucher::besucherInZeile(int zeile) const {
  if (zeile < besuchergrid->FixedRows() || zeile >= besuchergrid->RowCount())
    return 0;
  return besuchergrid->Cells(SpalteZaehler, zeile).toInt();
}

// All refills pass through here, so the selection survives a delete, an insert or a return from
// the address editor.
void TFuehrungBesucher::Einzelbesucherlistefuellen() {
  // The visitor the page stands on stays current through the read.
  Zeilebehalten(besuchergrid, SpalteZaehler, Qt::DisplayRole, [this] { Einzelbesucherlesen(); });
}

// Rebuilds the grid and `m_staende` from one query of the tour's bookings, ordered by counter.
void TFuehrungBesucher::Einzelbesucherlesen() {
  const QList<TDatensatz> zeilen = f.verbindung().zeilen(
      QStringLiteral("SELECT b.zaehler, b.gruppe, b.plaetze, b.angelegtam, b.angelegtvon, b.bestaetigtam, ") +
          Zeilenstandspalte(QStringLiteral("fuehrungeneinzelbesucher"), QStringLiteral("b")) +
          QStringLiteral(", g.institution, g.organisation, "
                     "g.name, g.vorname, g.plz, g.ort, g.plzdienst, g.ortdienst, g.telefon, g.teldienst, g.email, g.email1dienst "
                     "FROM fuehrungeneinzelbesucher b JOIN gruppen g ON g.zaehler = b.gruppe WHERE b.fuehrung = ? ORDER BY b.zaehler"),
      {f.fuehrungsnr()});
  // The stored states are replaced with the ones just read, so a delete compares against this
  // read.
  m_staende.clear();
  for (const TDatensatz &z : zeilen)
    m_staende.insert(z.alsInt(QStringLiteral("zaehler")), z.wert(Zeilenstandfeld(QStringLiteral("fuehrungeneinzelbesucher"))));
  besuchergrid->BeginUpdate();
  besuchergrid->Clear();
  besuchergrid->setColCount(Spaltenanzahl);
  besuchergrid->setFixedRows(1);
  // An empty list still gets one blank row: no bookings gives two rows, header and blank; three
  // give four.
  besuchergrid->setRowCount(1 + qMax<qsizetype>(1, zeilen.size()));
  const QStringList titel{QStringLiteral("fuerungeneinzelbesucher zaehler"), QStringLiteral("Gruppenzeahler"), QStringLiteral("Name"),
                          QStringLiteral("Adresse"), QStringLiteral("Tel"), QStringLiteral("Plätze"), QStringLiteral("angelegt am"),
                          QStringLiteral("angelegt von"), QStringLiteral("Anfrage"), QStringLiteral("Anfrage"), QStringLiteral("E-Mail")};
  for (int c = 0; c < Spaltenanzahl; ++c) {
    besuchergrid->setCells(c, 0, titel[c]);
    besuchergrid->setAlignments(c, 0, Qt::AlignCenter);
  }
  for (int i = 0; i < zeilen.size(); ++i) {
    const TDatensatz &z = zeilen[i];
    const int r = i + 1;
    // For an institution, the row shows the organisation with the work postcode, town, phone and
    // mail; otherwise it shows the person's name and private data.
    const bool institution = z.alsBool(QStringLiteral("institution"));
    besuchergrid->setCells(SpalteZaehler, r, z.alsText(QStringLiteral("zaehler")));
    besuchergrid->setCells(SpalteGruppe, r, z.alsText(QStringLiteral("gruppe")));
    besuchergrid->setCells(SpalteName, r, institution ? z.alsText(QStringLiteral("organisation"))
                                                      : Namevornamebilden(z.alsText(QStringLiteral("name")), z.alsText(QStringLiteral("vorname"))));
    besuchergrid->setCells(SpalteAdresse, r,
                           institution ? z.alsText(QStringLiteral("plzdienst")) + QLatin1Char(' ') + z.alsText(QStringLiteral("ortdienst"))
                                       : z.alsText(QStringLiteral("plz")) + QLatin1Char(' ') + z.alsText(QStringLiteral("ort")));
    besuchergrid->setCells(SpalteTelefon, r, z.alsText(institution ? QStringLiteral("teldienst") : QStringLiteral("telefon")));
    besuchergrid->setCells(SpaltePlaetze, r, z.alsText(QStringLiteral("plaetze")));
    besuchergrid->setAlignments(SpaltePlaetze, r, Qt::AlignRight | Qt::AlignVCenter);
    besuchergrid->setCells(SpalteAngelegtam, r, Datumuhrzeittextbilden(z.alsDatumZeit(QStringLiteral("angelegtam"))));
    besuchergrid->setCells(SpalteAngelegtvon, r, z.alsText(QStringLiteral("angelegtvon")));
    const QDateTime bestaetigt = z.alsDatumZeit(QStringLiteral("bestaetigtam"));
    // The box is ticked exactly when a confirmation time is stored, and the next column shows that
    // time as text.
    besuchergrid->AddCheckBox(SpalteBestaetigt, r, bestaetigt.isValid());
    besuchergrid->setCells(SpalteAnfrage, r, Datumuhrzeittextbilden(bestaetigt));
    besuchergrid->setCells(SpalteMail, r, z.alsText(institution ? QStringLiteral("email1dienst") : QStringLiteral("email")));
  }
  // A width of 0 hides the counter and group number, which the code still reads from these cells.
  besuchergrid->setColWidths(SpalteZaehler, 0);
  besuchergrid->setColWidths(SpalteGruppe, 0);
  besuchergrid->setColWidths(SpalteName, 200);
  for (int c : {SpalteAdresse, SpalteTelefon, SpaltePlaetze, SpalteAngelegtam, SpalteAngelegtvon})
    besuchergrid->AutoSizeColumn(c);
  besuchergrid->setColWidths(SpalteBestaetigt, 20);
  besuchergrid->setColWidths(SpalteAnfrage, 200);
  besuchergrid->setColWidths(SpalteMail, 200);
  // Both the box column and the next one carry the title "Anfrage"; the header cells are merged
  // starting at the box column.
  besuchergrid->MergeCells(SpalteBestaetigt, 0, 2, 1);
  // The fixed first column is the hidden counter column.
  besuchergrid->setFixedCols(1);
  besuchergrid->EndUpdate();
}

// Redraws the guides part and marks the form as changed.
void TFuehrungBesucher::AltersstrukturChange() {
  f.Guides->Guidesanzeigen();
  f.Datengeaendert = true;
}

void TFuehrungBesucher::Plaetzegeaendert(int zeile) {
  const int besucher = besucherInZeile(zeile);
  if (besucher <= 0 || !Konfig.benutzerfuehrungenschreiben || !f.Zeitenpruefen())
    return;
  bool ok = false;
  // Text that is not a number is stored as 1 and written back into the cell: "abc" fails the
  // conversion and becomes 1.
  int plaetze = besuchergrid->Cells(SpaltePlaetze, zeile).trimmed().toInt(&ok);
  if (!ok) {
    plaetze = 1;
    besuchergrid->setCells(SpaltePlaetze, zeile, QStringLiteral("1"));
  }
  // On success, the row's new state is recorded, so a later delete of this booking matches the
  // page's own write.
  if (const QString meldung = Einzelbesucherschreiben(f.verbindung(), f.fuehrungsnr(), besucher, QStringLiteral("plaetze"), plaetze);
      !meldung.isEmpty())
    Meldungen::hinweis(meldung, &f);
  else
    standMerken(besucher);
}

void TFuehrungBesucher::Bestaetigunggeaendert(int zeile, bool an) {
  const int besucher = besucherInZeile(zeile);
  if (besucher <= 0 || !Konfig.benutzerfuehrungenschreiben)
    return;
  // A tick is an action: a time the form refuses leaves it as stored.
  if (!f.Zeitenpruefen()) {
    // The blocker keeps the reset of the box from firing `checkBoxGeklickt` and coming back here.
    const QSignalBlocker sperre(besuchergrid);
    besuchergrid->SetCheckBoxState(SpalteBestaetigt, zeile, !an);
    besuchergrid->viewport()->update();
    return;
  }
  // Ticking stores the current time; unticking stores a null value, which clears the confirmation.
  const QVariant wert = an ? QVariant(Uhr::jetzt()) : QVariant();
  if (const QString meldung = Einzelbesucherschreiben(f.verbindung(), f.fuehrungsnr(), besucher, QStringLiteral("bestaetigtam"), wert);
      !meldung.isEmpty()) {
    // Nothing was stored: the tick shows what is.
    const QSignalBlocker sperre(besuchergrid);
    besuchergrid->SetCheckBoxState(SpalteBestaetigt, zeile, !an);
    besuchergrid->viewport()->update();
    Meldungen::hinweis(meldung, &f);
  } else {
    // The request column follows the box: it shows the time on a tick and is cleared on an untick.
    besuchergrid->setCells(SpalteAnfrage, zeile, an ? Datumuhrzeittextbilden(Uhr::jetzt()) : QString());
    standMerken(besucher);
  }
}

// Reads the row's state from the database after the page's own write and replaces the value from
// the last list read.
void TFuehrungBesucher::standMerken(int besucher) {
  m_staende.insert(besucher, Zeilenstandlesen(f.verbindung(), QStringLiteral("fuehrungeneinzelbesucher"), besucher));
}

void TFuehrungBesucher::Besucherloeschen(int zeile) {
  const int besucher = besucherInZeile(zeile);
  if (besucher <= 0 || !Konfig.benutzerfuehrungenschreiben || !f.Zeitenpruefen())
    return;
  if (!Meldungen::frage(QStringLiteral("Soll die gewählte Einzelbesucherbuchung wirklich gelöscht werden?"), &f))
    return;
  // Only the booking as the page shows it.
  const TLoeschergebnis e =
      Zeilenloeschen(f.verbindung(), {QStringLiteral("fuehrungeneinzelbesucher"), {TGezeigteZeile{besucher, m_staende.value(besucher), {}}}});
  // The list is read again before the result is reported, so the grid already shows what is left.
  Einzelbesucherlistefuellen();
  // The singular and plural names and the count of one requested row are passed in for the report
  // text.
  Loeschergebnismelden(e, {QStringLiteral("Einzelbesucherbuchung"), QStringLiteral("Einzelbesucherbuchungen")}, 1, &f);
}

void TFuehrungBesucher::Listedrucken() {
  if (!f.Zeitenpruefen())
    return;
  QString thema;
  // Without a theme record, the title ends in an empty theme.
  if (const std::optional<TDatensatz> t = f.thema())
    thema = t->alsText(QStringLiteral("thema"));
  // The print title is "Besucherliste", the tour's start time, and the theme.
  besuchergrid->PrintSettings.TitleLines = QStringList{QStringLiteral("Besucherliste ") +
                                                      Datumuhrzeittextbilden(f.Fuehrung.alsDatumZeit(QStringLiteral("von"))) +
                                                      QStringLiteral(", Thema: ") + thema};
  besuchergrid->drucken(true, false);
}

void TFuehrungBesucher::Adresseoeffnen(int zeile) {
  // The group number is read from the hidden column only for a real visitor row; the header or the
  // blank row gives 0.
  const int gruppe = besucherInZeile(zeile) > 0 ? besuchergrid->Cells(SpalteGruppe, zeile).toInt() : 0;
  if (gruppe <= 0 || !Adresseditorverfuegbar() || !f.Zeitenpruefen())
    return;
  // The form's group data is stored before the editor opens and read back afterwards, because the
  // editor may change the address it shows.
  f.Gruppespeichern();
  ::Adresseoeffnen(gruppe, true, {}, f.fuehrungsnr(), &f);
  f.Gruppelesen();
  f.FuehrungendatasourceDataChange();
  f.Gruppenteil->Ansprechpartnerlistefuellen();
  // The name, address, phone and mail columns come from the address, so the list is read again.
  Einzelbesucherlistefuellen();
}

void TFuehrungBesucher::Besucherhinzufuegen() {
  if (!f.geladen() || !Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, &f) || !f.Zeitenpruefen())
    return;
  TAdresslistenaufruf aufruf;
  aufruf.uebernehmen = true;
  aufruf.Personeinfuegen = true;
  // A result of 0 or less means no address was chosen.
  const int gruppe = Adresslisteanzeigen(&f, aufruf);
  if (gruppe <= 0)
    return;
  // Through the table object: the address is read with a lock first, so that one another
  // workstation deletes at this moment is not named.
  TTabellenzugang besucher(f.verbindung(), QStringLiteral("fuehrungeneinzelbesucher"));
  TDatensatz zeile;
  zeile.setzen(QStringLiteral("fuehrung"), f.fuehrungsnr());
  zeile.setzen(QStringLiteral("gruppe"), gruppe);
  // A new booking starts with one place and records who created it and when.
  zeile.setzen(QStringLiteral("plaetze"), 1);
  zeile.setzen(QStringLiteral("angelegtvon"), Konfig.vollstaendigerbenutzername);
  zeile.setzen(QStringLiteral("angelegtam"), Uhr::jetzt());
  // If the table access is not ready or the insert returns no valid key, the user sees the table's
  // write error message and nothing is refreshed.
  if (!besucher->bereit() || !besucher->einfuegen(zeile).isValid()) {
    Meldungen::hinweis(Schreibfehlermeldung(*besucher), &f);
    return;
  }
  f.Aenderungohnespalte();
  Einzelbesucherlistefuellen();
}

void TFuehrungBesucher::Mailmenue(int zeile, const QPoint &ort) {
  if (!f.geladen() || besucherInZeile(zeile) <= 0 || !Konfig.benutzerfuehrungenschreiben || !f.Zeitenpruefen())
    return;
  // Without a mail address in the row there is no recipient, so the menu does not open.
  if (besuchergrid->Cells(SpalteMail, zeile).trimmed().isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Für die gewählte Gruppe wurde keine E-Mailadresse hinterlegt."), &f);
    return;
  }
  // A result of 0 means an empty menu or no choice.
  if (const int vorlage = f.Dokumentteil->Mailvorlagewaehlen(QStringLiteral("gruppen"), ort); vorlage > 0)
    Besuchermailsenden(zeile, vorlage);
}

bool TFuehrungBesucher::Besuchermailsenden(int zeile, int vorlage) {
  const int besucher = besucherInZeile(zeile);
  const QString an = besuchergrid->Cells(SpalteMail, zeile).trimmed();
  if (besucher <= 0 || an.isEmpty())
    return false;
  // The placeholders read the tour from the database.
  if (!f.Vorabspeichern())
    return false;
  return Einzelbesuchermailsenden(vorlage, an, f.fuehrungsnr(), besuchergrid->Cells(SpalteGruppe, zeile).toInt(), &f);
}
