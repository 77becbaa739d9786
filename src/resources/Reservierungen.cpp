#include "Reservierungen.h"

#include "components/TMSDBFalkonGrid.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeitraumfelder.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "tours/Fuehrungloeschen.h"
#include "platform/Fensterlauf.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TReservierung::TFuehrungsformular &fuehrungsformular() {
  static TReservierung::TFuehrungsformular f;
  return f;
}
TReservierung::TGruppeloeschen &gruppeloeschen() {
  static TReservierung::TGruppeloeschen f;
  return f;
}

QPointer<TReservierung> &behalten() {
  static QPointer<TReservierung> r;
  return r;
}


} // namespace

TSchreibergebnis Reservierungloeschen(TVerbindung &v, int fuehrung, const QVariant &reserviertbis) {
  // Only while the tour is still the reservation that was listed: one confirmed or extended at
  // another workstation meanwhile stays.
  return Fuehrungloeschen(v, fuehrung, TBedingung(QStringLiteral("reserviertbis IS NOT NULL AND reserviertbis <=> ?"), {reserviertbis}));
}

void TReservierung::Fuehrungsformularsetzen(TFuehrungsformular formular) { fuehrungsformular() = std::move(formular); }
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
  if (TDatenbank *d = Datenbank())
    Grid->setDatenquelle(&d->SQLReservierungen);
  zentrallayout()->addWidget(Grid);
  connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
    if (Oeffnenknopf->isEnabled())
      oeffnen();
  });
  connect(Grid, &TTMSDBFalkonGrid::neuGeladen, this, &TReservierung::knoepfeAktualisieren);
  datensatzposition = [this] {
    TDatenbank *d = Datenbank();
    if (!d || !d->SQLReservierungen.offen())
      return qMakePair(0, 0);
    return qMakePair(Grid->aktuelleZeile() + 1, d->SQLReservierungen.anzahl());
  };

  Zeitraumlistefuellen(Zeitraumbox);  // "aktuelle Woche"
  connect(Zeitraumbox, &QComboBox::currentIndexChanged, this, &TReservierung::Zeitraumanwenden);
  Zeitraumanwenden();
}

int TReservierung::gewaehlteZeile() const {
  TDatenbank *d = Datenbank();
  if (!d || !d->SQLReservierungen.offen() || d->SQLReservierungen.anzahl() == 0)
    return -1;
  const int zeile = Grid->aktuelleZeile();
  return zeile >= 0 ? zeile : d->SQLReservierungen.aktuelleZeile();
}

int TReservierung::gewaehlteFuehrung() const {
  const int zeile = gewaehlteZeile();
  return zeile < 0 ? 0 : Datenbank()->SQLReservierungen.wert(zeile, QStringLiteral("zaehler")).toInt();
}

void TReservierung::knoepfeAktualisieren() {
  TDatenbank *d = Datenbank();
  const bool zeilen = d && d->SQLReservierungen.offen() && d->SQLReservierungen.anzahl() > 0;
  Oeffnenknopf->setEnabled(zeilen && bool(fuehrungsformular()));
  Loeschenknopf->setEnabled(zeilen && Konfig.benutzerfuehrungenschreiben);
  if (zeilen && Grid->aktuelleZeile() < 0)
    Grid->setAktuelleZeile(0);
  statusAktualisieren();
}

bool TReservierung::abfragen() {
  TDatenbank *d = Datenbank();
  bool ok = false;
  if (d) {
    ok = d->SQLReservierungenausfuehren(Vonedit->date(), Bisedit->date());
    if (ok && Grid->datenquelle() != &d->SQLReservierungen)
      Grid->setDatenquelle(&d->SQLReservierungen);
  }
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
  if (!d || fuehrung <= 0 || !fuehrungsformular())
    return;
  if (!d->Fuehrungen.finden(fuehrung))
    return;
  d->FuehrungenSplitfueralleuebernehmen = false;
  const bool geaendert = fuehrungsformular()(this, fuehrung);
  if (geaendert)
    abfragen();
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
  const int gruppe = d->SQLReservierungen.wert(gewaehlteZeile(), QStringLiteral("gruppennr")).toInt();
  // The group's own questions do not stop the deletion of the tour.
  if (gruppe > 0 && gruppeloeschen())
    gruppeloeschen()(gruppe);
  const TSchreibergebnis e =
      Reservierungloeschen(d->Connection, fuehrung, d->SQLReservierungen.wert(gewaehlteZeile(), QStringLiteral("reserviertbis")));
  if (e != TSchreibergebnis::Ok)
    Meldungen::hinweis(Fuehrungloeschenmeldung(e), this);
  abfragen();
}

TReservierung *Reservierungenvorbereiten(QWidget *menue) {
  TDatenbank *d = Datenbank();
  if (!d)
    return nullptr;
  QPointer<TReservierung> &r = behalten();
  if (!d->SQLReservierungen.offen()) {
    if (r) {
      r->abfragen();
    } else {
      // The blinking button needs the rows only; the window costs more than its query.
      QDate von = Uhr::heute(), bis = von;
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
  if (!r && Datenbank())
    r = behalten() = new TReservierung(menue);
  if (r)
    Fensterausfuehren(*r);
}
