/*
 * A list window of tours with open reservations that shows the data module's shared query
 * SQLReservierungen in a grid, with buttons to open and delete and a period chooser. The grid and
 * the query keep their current rows in step in both directions. Choosing a period writes the von
 * and bis fields and runs the query again. Opening or deleting a tour also runs it again, so the
 * grid shows the store as it is now. A deleted tour's group is offered through the callback set by
 * Gruppeloeschensetzen. The free functions keep one window in a guarded pointer, run the query for
 * the main menu's indicator without building the window, and build the window the first time it is
 * shown.
 */
#include "Reservierungen.h"

#include "components/TMSDBFalkonGrid.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/Fuehrungsabfragen.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeitraumfelder.h"
#include "core/Zeilenstand.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "tours/Fuehrungloeschen.h"
#include "platform/Fensterlauf.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Function-local static holding the group-delete callback. It stays empty until
// Gruppeloeschensetzen is called, and loeschen skips the group offer while it is empty.
TReservierung::TGruppeloeschen &gruppeloeschen() {
  static TReservierung::TGruppeloeschen f;
  return f;
}

// The kept window. QPointer turns null when the window is destroyed, so Reservierungenvorbereiten
// then runs the query alone and Reservierungenanzeigen builds a new window.
QPointer<TReservierung> &behalten() {
  static QPointer<TReservierung> r;
  return r;
}


} // namespace

void TReservierung::Gruppeloeschensetzen(TGruppeloeschen loeschen) { gruppeloeschen() = std::move(loeschen); }

TReservierung::TReservierung(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Reservierung"), QStringLiteral("aktuelle Reservierungen")) {
  schliessenVerwirft();
  Modulwort = QStringLiteral("bildung");

  TRibbonGruppe *reservierung = startseite()->gruppe(QStringLiteral("Reservierung"));
  Oeffnenknopf = reservierung->knopf(QStringLiteral("öffnen"), QStyle::SP_DialogOpenButton, QStringLiteral("Führung öffnen."),
                                     QStringLiteral("Oeffnenknopf"));
  Loeschenknopf = reservierung->knopf(QStringLiteral("löschen"), QStyle::SP_TrashIcon, QStringLiteral("Reservierung löschen."),
                                      QStringLiteral("Loeschenknopf"));
  connect(Oeffnenknopf, &QToolButton::clicked, this, &TReservierung::oeffnen);
  connect(Loeschenknopf, &QToolButton::clicked, this, &TReservierung::loeschen);

  const TZeitraumfelder zeitraum = zeitraumgruppe();
  Zeitraumbox = zeitraum.box;
  Vonedit = zeitraum.von;
  Bisedit = zeitraum.bis;

  Herkunftlabel = new QLabel(QStringLiteral("Herkunft: ") + Konfig.BenutzerHerkunft);
  Herkunftlabel->setObjectName(QStringLiteral("Herkunftlabel"));
  startseite()->gruppe(QStringLiteral("Herkunft"))->widgetHinzufuegen(Herkunftlabel);

  Grid = new TTMSDBFalkonGrid(zentralbereich());
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->automatischeSpalten = false;
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->spalteAnhaengen(QStringLiteral("von"), QStringLiteral("Von"), 140);
  Grid->spalteAnhaengen(QStringLiteral("reserviertbis"), QStringLiteral("reserviert bis"), 90);
  Grid->spalteAnhaengen(QStringLiteral("name"), QStringLiteral("Name"), 160);
  Grid->spalteAnhaengen(QStringLiteral("organisation"), QStringLiteral("Organisation"), 180);
  Grid->spalteAnhaengen(QStringLiteral("strasse"), QStringLiteral("Strasse"), 160);
  Grid->spalteAnhaengen(QStringLiteral("teilnehmerzahl"), QStringLiteral("Teiln."), 50);
  Grid->spalteAnhaengen(QStringLiteral("thema"), QStringLiteral("Thema"), 200);
  Grid->PrintSettings.TitleLines = QStringList{windowTitle()};
  // The grid is bound here only when a data module exists; abfragen binds it later after a
  // successful run if it points elsewhere.
  if (TDatenbank *d = Datenbank())
    Grid->setDatenquelle(&d->SQLReservierungen);
  zentrallayout()->addWidget(Grid);
  // A double-click goes through the open button's enabled state, so it obeys the same conditions:
  // rows present and the tour form available.
  connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
    if (Oeffnenknopf->isEnabled())
      oeffnen();
  });
  connect(Grid, &TTMSDBFalkonGrid::neuGeladen, this, &TReservierung::knoepfeAktualisieren);
  // The query keeps its current row by the tour's key when it runs again (the first row when the
  // tour is gone); the grid stands on that row.
  connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [](const QModelIndex &aktuell) {
    // An invalid index (no current row) leaves the query's row as it is.
    if (TDatenbank *d = Datenbank(); d && aktuell.isValid())
      d->SQLReservierungen.setAktuelleZeile(aktuell.row());
  });
  if (TDatenbank *d = Datenbank())
    connect(&d->SQLReservierungen, &TGemeinsameAbfrage::aktuelleZeileGeaendert, this, [this](int zeile) {
      // The grid moves only when the row differs and is not -1; without this check the grid's
      // currentChanged would set the query row again on every move.
      if (zeile >= 0 && zeile != Grid->aktuelleZeile())
        Grid->setAktuelleZeile(zeile);
    });
  // A 1-based position and the row count for the status bar, for example (3, 12) on the third of
  // twelve rows; (0, 0) while the query is not open.
  datensatzposition = [this] {
    TDatenbank *d = Datenbank();
    if (!d || !d->SQLReservierungen.offen())
      return qMakePair(0, 0);
    return qMakePair(Grid->aktuelleZeile() + 1, d->SQLReservierungen.anzahl());
  };

  Zeitraumlistefuellen(Zeitraumbox);  // "aktuelle Woche"
  // Connected only after the list is filled, so filling the box does not run a query; the explicit
  // call below runs the first one.
  connect(Zeitraumbox, &QComboBox::currentIndexChanged, this, &TReservierung::Zeitraumanwenden);
  Zeitraumanwenden();
}

// The grid's current row is used first. When the grid has none (-1), the query's own current row
// is used instead. The result is -1 with no open query or no rows.
int TReservierung::gewaehlteZeile() const {
  TDatenbank *d = Datenbank();
  if (!d || !d->SQLReservierungen.offen() || d->SQLReservierungen.anzahl() == 0)
    return -1;
  const int zeile = Grid->aktuelleZeile();
  return zeile >= 0 ? zeile : d->SQLReservierungen.aktuelleZeile();
}

int TReservierung::gewaehlteFuehrung() const {
  const int zeile = gewaehlteZeile();
  // The tour key comes from the row's zaehler column.
  return zeile < 0 ? 0 : Datenbank()->SQLReservierungen.wert(zeile, QStringLiteral("zaehler")).toInt();
}

void TReservierung::knoepfeAktualisieren() {
  TDatenbank *d = Datenbank();
  const bool zeilen = d && d->SQLReservierungen.offen() && d->SQLReservierungen.anzahl() > 0;
  // Open needs rows and an available tour form; delete needs rows and the tours write right.
  Oeffnenknopf->setEnabled(zeilen && Fuehrungsformularverfuegbar());
  Loeschenknopf->setEnabled(zeilen && Konfig.benutzerfuehrungenschreiben);
  statusAktualisieren();
}

bool TReservierung::abfragen() {
  TDatenbank *d = Datenbank();
  bool ok = false;
  if (d) {
    // The rows come from the two date fields; the grid is bound again only after a successful run.
    ok = d->SQLReservierungenausfuehren(Vonedit->date(), Bisedit->date());
    if (ok && Grid->datenquelle() != &d->SQLReservierungen)
      Grid->setDatenquelle(&d->SQLReservierungen);
  }
  // The buttons follow the query state even when the run failed.
  knoepfeAktualisieren();
  return ok;
}

void TReservierung::Zeitraumanwenden() {
  Zeitraumfelderanwenden(Zeitraumbox, Vonedit, Bisedit);
  abfragen();
}

void TReservierung::oeffnen() {
  TDatenbank *d = Datenbank();
  const int fuehrung = gewaehlteFuehrung();
  if (!d || fuehrung <= 0 || !Fuehrungsformularverfuegbar())
    return;
  // A tour missing from the Fuehrungen table is skipped silently.
  if (!d->Fuehrungen.finden(fuehrung))
    return;
  d->FuehrungenSplitfueralleuebernehmen = false;
  Fuehrungsformularoeffnen(this, fuehrung, false);
  // Read again whatever the form reports: what it posted by itself (an arrival, a fee) is this
  // workstation's own store, and a later delete compares with it.
  abfragen();
}

bool TReservierung::fuehrungWaehlen(int fuehrung) {
  TDatenbank *d = Datenbank();
  return d && fuehrung > 0 && d->SQLReservierungen.finden(fuehrung);
}

void TReservierung::loeschen() {
  TDatenbank *d = Datenbank();
  const int fuehrung = gewaehlteFuehrung();
  if (!d || fuehrung <= 0)
    return;
  if (!Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, this))
    return;
  if (!Meldungen::frage(QStringLiteral("Reservierung wirklich löschen?"), this))
    return;
  // Row and group number are read before the delete, because each abfragen afterwards replaces the
  // query rows.
  const int zeile = gewaehlteZeile();
  const int gruppe = d->SQLReservierungen.wert(zeile, QStringLiteral("gruppennr")).toInt();
  // Only the tour as the list read it: not one another workstation confirmed, counted, invoiced
  // or otherwise changed meanwhile.
  QString grund;
  // The tour's row-state column as the list read it is passed with the key; Geloescht (already
  // gone) counts as success like Ok.
  const TSchreibergebnis e =
      Fuehrungloeschen(d->Connection, fuehrung, d->SQLReservierungen.wert(zeile, Zeilenstandfeld(TStandtabelle::Fuehrungen)), &grund);
  if (e != TSchreibergebnis::Ok && e != TSchreibergebnis::Geloescht) {
    // The message comes over the list as it is now.
    abfragen();
    Meldungen::hinweis(Fuehrungloeschenmeldung(e, grund), this);
    return;
  }
  // The list no longer shows the tour while its group is offered.
  abfragen();
  // The group is offered once its tour is gone: deleting it first would detach the tour, which
  // then no longer holds what the list read. Its answers change nothing of the tour's delete.
  if (gruppe > 0 && gruppeloeschen() && gruppeloeschen()(gruppe))
    abfragen();
}

TReservierung *Reservierungenvorbereiten(QWidget *menue) {
  TDatenbank *d = Datenbank();
  if (!d)
    return nullptr;
  // A reference, so the assignment in Reservierungenanzeigen lands in the same static pointer.
  QPointer<TReservierung> &r = behalten();
  // An open query is left alone; only an unopened one is run.
  if (!d->SQLReservierungen.offen()) {
    if (r) {
      r->abfragen();
    } else {
      // The blinking button needs the rows only; the window costs more than its query.
      QDate von = Uhr::heute(), bis = von;
      // Both dates start at today and are widened to the current week's bounds.
      Zeitraumgrenzenermitteln(ZeitraumAktuelleWoche, von, bis);
      d->SQLReservierungenausfuehren(von, bis);
    }
  }
  return r;
}

int Reservierungsanzahl() {
  TDatenbank *d = Datenbank();
  return d && d->SQLReservierungen.offen() ? d->SQLReservierungen.anzahl() : 0;
}

void Reservierungenanzeigen(QWidget *menue) {
  TReservierung *r = Reservierungenvorbereiten(menue);
  // A window is built only when none is kept and a data module exists; the new window is stored in
  // the kept pointer at once.
  if (!r && Datenbank())
    r = behalten() = new TReservierung(menue);
  if (r)
    Fensterausfuehren(*r);
}
