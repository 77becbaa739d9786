#include "Reservierungen.h"

#include "components/TMSDBFalkonGrid.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFehler = QStringLiteral("Fehlerhafte SQL-Abfrage.");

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

bool loeschenWo(TVerbindung &v, const char *sql, const QVariantList &werte) { return v.aendern(QLatin1String(sql), werte) >= 0; }

} // namespace

bool Reservierungloeschen(TVerbindung &v, int fuehrung) {
  if (fuehrung <= 0)
    return true;
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return false;

  // The tour's room bookings: the main one and the linked ones.
  QList<int> raeume;
  {
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q,
                      QStringLiteral("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = ? AND raumbelegungszaehler > 0 "
                                     "UNION SELECT raumbuchung FROM fuehrungenraeume WHERE fuehrung = ? AND raumbuchung > 0"),
                      {fuehrung, fuehrung}))
      return false;
    while (q.next())
      raeume << q.value(0).toInt();
  }
  const QVariantList f{fuehrung};
  bool ok = loeschenWo(v, "DELETE FROM guidefuehrungen WHERE fuehrung = ?", f) &&
            loeschenWo(v, "DELETE FROM guideanfragenabsagen WHERE fuehrung = ?", f) &&
            loeschenWo(v, "DELETE FROM interesseanfuehrung WHERE fuehrung = ?", f) &&
            loeschenWo(v, "DELETE FROM fuehrungeneinzelbesucher WHERE fuehrung = ?", f) &&
            loeschenWo(v, "DELETE FROM herkunftzuordnung WHERE fuehrung = ?", f) &&
            loeschenWo(v, "DELETE FROM fuehrungenraeume WHERE fuehrung = ?", f);
  for (int i = 0; ok && i < raeume.size(); ++i) {
    // A booking another tour still names stays.
    const QVariant andere = v.einzelwert(QStringLiteral("SELECT (SELECT COUNT(*) FROM fuehrungen WHERE raumbelegungszaehler = ? AND zaehler <> ?)"
                                                        " + (SELECT COUNT(*) FROM fuehrungenraeume WHERE raumbuchung = ?)"),
                                         {raeume[i], fuehrung, raeume[i]});
    if (andere.isNull()) {
      ok = false;
    } else if (andere.toInt() == 0) {
      ok = loeschenWo(v, "DELETE FROM raumgeraete WHERE raumzaehler = ?", {raeume[i]}) &&
           loeschenWo(v, "DELETE FROM raumbelegungen WHERE zaehler = ?", {raeume[i]});
    }
  }
  ok = ok && loeschenWo(v, "DELETE FROM fuehrungen WHERE zaehler = ?", f);
  return ok && transaktion.bestaetigen();
}

void TReservierung::Fuehrungsformularsetzen(TFuehrungsformular formular) { fuehrungsformular() = std::move(formular); }
void TReservierung::Gruppeloeschensetzen(TGruppeloeschen loeschen) { gruppeloeschen() = std::move(loeschen); }

TReservierung::TReservierung(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Reservierung"), QStringLiteral("aktuelle Reservierungen")) {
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
  Loeschenknopf->setEnabled(zeilen);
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
  const bool frei = Zeitraumbox->currentIndex() == ZeitraumBenutzerdefiniert;
  Vonedit->setEnabled(frei);
  Bisedit->setEnabled(frei);
  if (!frei) {
    QDate von = Vonedit->date(), bis = Bisedit->date();
    if (Zeitraumgrenzenermitteln(Zeitraumbox->currentIndex(), von, bis)) {
      Vonedit->setDate(von);
      Bisedit->setDate(bis);
    }
  }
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
  hide();
  const bool geaendert = fuehrungsformular()(this, fuehrung);
  show();
  if (geaendert)
    abfragen();
}

void TReservierung::loeschen() {
  TDatenbank *d = Datenbank();
  const int fuehrung = gewaehlteFuehrung();
  if (!d || fuehrung <= 0)
    return;
  if (!Konfig.benutzerfuehrungenschreiben) {
    Meldungen::hinweis(QStringLiteral("Sie haben keine Schreibrechte."), this);
    return;
  }
  if (!Meldungen::frage(QStringLiteral("Reservierung wirklich löschen?"), this))
    return;
  const int gruppe = d->SQLReservierungen.wert(gewaehlteZeile(), QStringLiteral("gruppennr")).toInt();
  // The group's own questions do not stop the deletion of the tour.
  if (gruppe > 0 && gruppeloeschen())
    gruppeloeschen()(gruppe);
  if (!Reservierungloeschen(d->Connection, fuehrung))
    Meldungen::hinweis(kFehler, this);
  abfragen();
}

TReservierung *Reservierungenvorbereiten(QWidget *menue) {
  TDatenbank *d = Datenbank();
  if (!d)
    return nullptr;
  QPointer<TReservierung> &r = behalten();
  if (!d->SQLReservierungen.offen()) {
    if (r)
      r->abfragen();
    else
      r = new TReservierung(menue);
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
    r->exec();
}
