#include "Guideanwesenddetails.h"

#include "Guideroutinen.h"
#include "Kalender.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Terminserie.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {
const QString kFehler = QStringLiteral("Fehlerhafte SQL-Abfrage.");
}

TGuideanwesendzeiten::TGuideanwesendzeiten(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Guideanwesendzeiten"), QStringLiteral("Anwesenheit")) {
  Modulwort = QStringLiteral("guides");
  TRibbonGruppe *anwesenheit = startseite()->gruppe(QStringLiteral("Anwesenheit"));
  Loeschenknopf = anwesenheit->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, QStringLiteral("Eintrag löschen"),
                                     QStringLiteral("Loeschenknopf"));
  Hinzufuegenknopf = anwesenheit->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileDialogNewFolder,
                                        QStringLiteral("Eintrag hinzufügen"), QStringLiteral("Hinzufuegenknopf"));
  Kalenderknopf = anwesenheit->knopf(QStringLiteral("Kalender"), QStyle::SP_FileDialogDetailedView,
                                     QStringLiteral("Mehrere Tage eintragen"), QStringLiteral("Kalenderknopf"));
  Allesloeschenknopf = anwesenheit->knopf(QStringLiteral("Alles löschen (!)"), QStyle::SP_DialogDiscardButton,
                                          QStringLiteral("Alle Einträge löschen"), QStringLiteral("Allesloeschenknopf"));
  Serieknopf = anwesenheit->knopf(QStringLiteral("Serie"), QStyle::SP_BrowserReload, QStringLiteral("Serie eintragen"),
                                  QStringLiteral("Serieknopf"));
  Excelknopf = startseite()->gruppe(QStringLiteral("exportieren"))
                   ->knopf(QStringLiteral("Excel"), QStyle::SP_DialogSaveButton, QStringLiteral("Liste als Excel-Datei"),
                           QStringLiteral("Excelknopf"));
  Hinweislabel = new QLabel(QStringLiteral(
      "Hinweis:\nLöschen Sie alle Einträge, sofern der Guide grundsätzlich immer verfügbar ist. Sofern mindestens in der Liste ein "
      "Eintrag existiert, ist der Guide nur dann verfügbar.\nNutzen Sie die auch die detaillierte Abwesenheits- planung."));
  Hinweislabel->setObjectName(QStringLiteral("Hinweislabel"));
  Hinweislabel->setWordWrap(true);
  Hinweislabel->setMaximumWidth(420);
  startseite()->gruppe(QStringLiteral("Hinweis"))->widgetHinzufuegen(Hinweislabel);
  druckenseite();
  ansichtseite(false);

  Grid = new TTMSDBFalkonGrid;
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->automatischeSpalten = false;
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->spalteAnhaengen(QStringLiteral("datumbegin"), QStringLiteral("Datumbegin"), 140);
  Grid->spalteAnhaengen(QStringLiteral("datumende"), QStringLiteral("Datumende"), 140);
  Grid->spalteAnhaengen(QStringLiteral("grund"), QStringLiteral("Grund"), 300);

  Gruppe = new QGroupBox(QStringLiteral("Verfügbarkeit"));
  Gruppe->setObjectName(QStringLiteral("Gruppe"));
  Grundmemo = new QPlainTextEdit;
  Grundmemo->setObjectName(QStringLiteral("Grundmemo"));
  Grundmemo->setMaximumHeight(60);
  Grundmemo->installEventFilter(this);
  auto datum = [](const QString &name) {
    auto *e = new QDateEdit;
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    return e;
  };
  auto zeitbox = [](const QString &name) {
    auto *b = new QComboBox;
    b->setObjectName(name);
    b->setEditable(true);
    b->setMinimumWidth(80);
    return b;
  };
  Beginnfeld = datum(QStringLiteral("Beginnfeld"));
  Endefeld = datum(QStringLiteral("Endefeld"));
  beginnzeitbox = zeitbox(QStringLiteral("beginnzeitbox"));
  endezeitbox = zeitbox(QStringLiteral("endezeitbox"));
  auto *g = new QGridLayout(Gruppe);
  g->addWidget(new QLabel(QStringLiteral("Grund:")), 0, 0);
  g->addWidget(Grundmemo, 0, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Beginn:")), 1, 0);
  g->addWidget(Beginnfeld, 1, 1);
  g->addWidget(beginnzeitbox, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Ende:")), 2, 0);
  g->addWidget(Endefeld, 2, 1);
  g->addWidget(endezeitbox, 2, 2);
  g->setColumnStretch(3, 1);
  zentrallayout()->addWidget(Grid, 1);
  zentrallayout()->addWidget(Gruppe);
  Uhrzeitlistefuellen(beginnzeitbox, false, QTime());
  Uhrzeitlistefuellen(endezeitbox, false, QTime());

  datensatzposition = [this] { return qMakePair(Grid->aktuelleZeile() + 1, Grid->zeilenanzahl()); };
  connect(Grid, &TTMSDBFalkonGrid::neuGeladen, this, [this] {
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TGuideanwesendzeiten::Datenaenderung,
            Qt::UniqueConnection);
  });

  connect(Loeschenknopf, &QToolButton::clicked, this, &TGuideanwesendzeiten::loeschen);
  connect(Hinzufuegenknopf, &QToolButton::clicked, this, &TGuideanwesendzeiten::hinzufuegen);
  connect(Kalenderknopf, &QToolButton::clicked, this, &TGuideanwesendzeiten::kalender);
  connect(Allesloeschenknopf, &QToolButton::clicked, this, &TGuideanwesendzeiten::allesloeschen);
  connect(Serieknopf, &QToolButton::clicked, this, &TGuideanwesendzeiten::serie);
  connect(Excelknopf, &QToolButton::clicked, Grid, &TTMSDBFalkonGrid::savetoXLSWITHDialog);
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Grid->drucken(false, true); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  connect(Anpassenknopf, &QToolButton::clicked, this, [this] { Grid->Spaltenwahl(this); });
  connect(Aktualisierenknopf, &QToolButton::clicked, this, &TGuideanwesendzeiten::lesen);

  for (auto [box, spalte] : {std::pair{beginnzeitbox, QStringLiteral("datumbegin")}, std::pair{endezeitbox, QStringLiteral("datumende")}}) {
    QComboBox *b = box;
    const QString s = spalte;
    connect(b, &QComboBox::activated, this, [this, b, s] { zeitUebernehmen(b, s); });
    connect(b->lineEdit(), &QLineEdit::editingFinished, this, [this, b, s] { zeitUebernehmen(b, s); });
  }
  for (auto [feld, spalte] : {std::pair{Beginnfeld, QStringLiteral("datumbegin")}, std::pair{Endefeld, QStringLiteral("datumende")}}) {
    QDateEdit *f = feld;
    const QString s = spalte;
    connect(f, &QDateEdit::editingFinished, this, [this, f, s] { datumUebernehmen(f, s); });
    connect(f->calendarWidget(), &QCalendarWidget::clicked, this, [this, f, s] { datumUebernehmen(f, s); });
  }
}

void TGuideanwesendzeiten::lesen() {
  TDatenbank *d = Datenbank();
  if (!d || Guidezaehler <= 0)
    return;
  const int merken = m_schluessel;
  const bool war = aendern;
  aendern = true;
  Grid->oeffnen(d->Connection, QStringLiteral("SELECT * FROM guideverfuegbarkeit WHERE guidezaehler = ? ORDER BY datumbegin, zaehler"),
                {Guidezaehler});
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TGuideanwesendzeiten::Datenaenderung,
          Qt::UniqueConnection);
  aendern = war;
  if (!zeigen(merken) && Grid->zeilenanzahl() > 0)
    Grid->setAktuelleZeile(0);
  Datenaenderung();
}

bool TGuideanwesendzeiten::zeigen(int schluessel) {
  if (schluessel <= 0)
    return false;
  for (int i = 0; i < Grid->zeilenanzahl(); ++i) {
    if (Grid->wert(i, QStringLiteral("zaehler")).toInt() == schluessel) {
      const bool war = aendern;
      aendern = true;
      Grid->setAktuelleZeile(i);
      aendern = war;
      return true;
    }
  }
  return false;
}

void TGuideanwesendzeiten::Datenaenderung() {
  if (!aendern && m_schluessel > 0 && Grundmemo->isEnabled() && Grundmemo->toPlainText() != m_zeile.alsText(QStringLiteral("grund"))) {
    const int zeile = Grid->aktuelleZeile();
    const int ziel = zeile >= 0 ? Grid->wert(zeile, QStringLiteral("zaehler")).toInt() : 0;
    grundUebernehmen();
    zeigen(ziel);
  }
  TDatenbank *d = Datenbank();
  const int zeile = Grid->aktuelleZeile();
  const int schluessel = zeile >= 0 ? Grid->wert(zeile, QStringLiteral("zaehler")).toInt() : 0;
  m_zeile = TDatensatz();
  m_schluessel = 0;
  if (d && schluessel > 0) {
    if (const std::optional<TDatensatz> z = d->Guideverfuegbarkeit.finden(schluessel);
        z && z->alsInt(QStringLiteral("guidezaehler")) == Guidezaehler) {
      m_zeile = *z;
      m_schluessel = schluessel;
    }
  }
  m_vorher = m_zeile;
  steuerungAnzeigen();
  statusAktualisieren();
}

void TGuideanwesendzeiten::steuerungAnzeigen() {
  const bool zeilen = m_schluessel > 0;
  const bool recht = Guideschreibbar(Guidezaehler);
  Hinzufuegenknopf->setEnabled(recht);
  Kalenderknopf->setEnabled(recht);
  Serieknopf->setEnabled(recht);
  Loeschenknopf->setEnabled(recht && zeilen);
  Allesloeschenknopf->setEnabled(recht && zeilen);
  Gruppe->setEnabled(recht && zeilen);
  std::vector<QSignalBlocker> sperren;
  for (QWidget *w : {static_cast<QWidget *>(Grundmemo), static_cast<QWidget *>(Beginnfeld), static_cast<QWidget *>(Endefeld),
                     static_cast<QWidget *>(beginnzeitbox), static_cast<QWidget *>(endezeitbox)}) {
    sperren.emplace_back(w);
    w->setEnabled(zeilen);
  }
  if (!zeilen) {
    Grundmemo->clear();
    return;
  }
  Grundmemo->setPlainText(m_zeile.alsText(QStringLiteral("grund")));
  const QDateTime b = m_zeile.alsDatumZeit(QStringLiteral("datumbegin"));
  const QDateTime e = m_zeile.alsDatumZeit(QStringLiteral("datumende"));
  Beginnfeld->setDate(b.isValid() ? b.date() : Uhr::heute());
  Endefeld->setDate(e.isValid() ? e.date() : Uhr::heute());
  // The shown row offers the shift hours.
  Uhrzeitlistefuellen(beginnzeitbox, true, b);
  Uhrzeitlistefuellen(endezeitbox, true, e);
}

bool TGuideanwesendzeiten::schreiben(const std::function<void(TDatensatz &)> &aenderung) {
  TDatenbank *d = Datenbank();
  if (!d || m_schluessel <= 0)
    return false;
  if (!Schreibrechtpruefen(Guideschreibbar(Guidezaehler), this)) {
    steuerungAnzeigen();
    return false;
  }
  TDatensatz neu = m_zeile;
  aenderung(neu);
  aendern = true;
  const bool ok = Datensatznachspeichern(d->Guideverfuegbarkeit, neu, &m_vorher);
  if (ok)
    m_zeile = neu;
  aendern = false;
  lesen();
  return ok;
}

void TGuideanwesendzeiten::zeitUebernehmen(QComboBox *box, const QString &spalte) {
  if (aendern || m_schluessel <= 0 || !box->isEnabled())
    return;
  const QDateTime alt = m_zeile.alsDatumZeit(spalte);
  const std::optional<QDateTime> t = Uhrzeitauslesen(box, alt.isValid() ? alt.date() : Uhr::heute());
  if (!t || *t == alt)
    return;
  const QDateTime wert = *t;
  schreiben([spalte, wert](TDatensatz &z) { z.setzen(spalte, wert); });
}

void TGuideanwesendzeiten::datumUebernehmen(QDateEdit *feld, const QString &spalte) {
  if (aendern || m_schluessel <= 0 || !feld->isEnabled())
    return;
  const QDateTime alt = m_zeile.alsDatumZeit(spalte);
  const QDateTime wert(feld->date(), alt.isValid() ? alt.time() : QTime(0, 0));
  if (wert == alt)
    return;
  schreiben([spalte, wert](TDatensatz &z) { z.setzen(spalte, wert); });
}

void TGuideanwesendzeiten::grundUebernehmen() {
  if (m_schluessel <= 0 || !Grundmemo->isEnabled())
    return;
  const QString text = Grundmemo->toPlainText();
  if (text == m_zeile.alsText(QStringLiteral("grund")))
    return;
  schreiben([text](TDatensatz &z) { z.setzen(QStringLiteral("grund"), text); });
}

bool TGuideanwesendzeiten::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (objekt == Grundmemo && ereignis->type() == QEvent::FocusOut && !aendern)
    grundUebernehmen();
  return TListenfenster::eventFilter(objekt, ereignis);
}

void TGuideanwesendzeiten::hinzufuegen() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Guideschreibbar(Guidezaehler), this))
    return;
  grundUebernehmen();
  TDatensatz z = d->Guideverfuegbarkeit.neuerDatensatz();
  z.setzen(QStringLiteral("guidezaehler"), Guidezaehler);
  z.setzen(QStringLiteral("datumbegin"), QDateTime(Uhr::heute(), QTime(0, 0)));
  z.setzen(QStringLiteral("datumende"), QDateTime(Uhr::heute(), QTime(23, 45)));
  if (!Datensatznachspeichern(d->Guideverfuegbarkeit, z))
    return;
  m_schluessel = z.alsInt(QStringLiteral("zaehler"));
  lesen();
}

void TGuideanwesendzeiten::loeschen() {
  TDatenbank *d = Datenbank();
  if (!d || m_schluessel <= 0 || !Schreibrechtpruefen(Guideschreibbar(Guidezaehler), this))
    return;
  if (!Meldungen::frage(QStringLiteral("Anwesenheit wirklich löschen?"), this))
    return;
  if (d->Guideverfuegbarkeit.loeschenWo(TBedingung::gleich(QStringLiteral("zaehler"), m_schluessel)
                                            .und(TBedingung::gleich(QStringLiteral("guidezaehler"), Guidezaehler))) < 0)
    Meldungen::fehler(kFehler, this);
  m_schluessel = 0;
  lesen();
}

void TGuideanwesendzeiten::allesloeschen() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Guideschreibbar(Guidezaehler), this))
    return;
  if (!Meldungen::frage(QStringLiteral("Wirklich alle Einträge löschen?"), this))
    return;
  Gruppe->setEnabled(false);
  if (!Anwesenheitenloeschen(d->Connection, Guidezaehler))
    Meldungen::fehler(kFehler, this);
  m_schluessel = 0;
  lesen();
}

void TGuideanwesendzeiten::tageAnlegen(const QList<QDate> &tage, const QTime &beginn, const QTime &ende) {
  TDatenbank *d = Datenbank();
  if (!d || tage.isEmpty())
    return;
  Gruppe->setEnabled(false);
  if (!Anwesenheitstageanlegen(d->Connection, Guidezaehler, tage, beginn, ende))
    Meldungen::fehler(kFehler, this);
  lesen();
}

void TGuideanwesendzeiten::kalender() {
  if (!Schreibrechtpruefen(Guideschreibbar(Guidezaehler), this))
    return;
  tageAnlegen(Kalendertagewaehlen(this), QTime(0, 0), QTime(23, 45));
}

void TGuideanwesendzeiten::serie() {
  if (!Schreibrechtpruefen(Guideschreibbar(Guidezaehler), this))
    return;
  TTerminserie s(this);
  Uhrzeitlistefuellen(s.beginnzeitbox, false, QTime());
  Uhrzeitlistefuellen(s.endezeitbox, false, QTime(23, 45));
  s.Dateedit1->setDate(Monatsanfangermitteln(Uhr::heute()));
  s.Dateedit2->setDate(Monatsendeermitteln(Uhr::heute()));
  s.EintragenButton->setEnabled(true);
  s.exec();
  if (s.abbruch)
    return;
  // Every date and time is read before a row is written.
  QList<QDate> tage;
  QTime beginn, ende;
  QString fehler;
  if (!Anwesenheitserielesen(s.zeiten, s.beginnzeitbox->currentText(), s.endezeitbox->currentText(), tage, beginn, ende, fehler)) {
    Meldungen::hinweis(fehler, this);
    return;
  }
  tageAnlegen(tage, beginn, ende);
}

void TGuideanwesendzeiten::closeEvent(QCloseEvent *ereignis) {
  grundUebernehmen();
  aendern = true;
  TListenfenster::closeEvent(ereignis);
}

void Guideanwesenheitenbearbeiten(QWidget *eltern, int guide, const QString &name, const QString &vorname) {
  TGuideanwesendzeiten f(eltern);
  f.Guidezaehler = guide;
  f.setWindowTitle(QStringLiteral("Anwesenheit ") + name + QStringLiteral(", ") + vorname);
  f.Grid->PrintSettings.TitleLines = QStringList{QStringLiteral("Verfügbarkeit von ") + name + QStringLiteral(", ") + vorname};
  f.lesen();
  f.exec();
}
