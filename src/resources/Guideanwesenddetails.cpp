/*
 * Builds and runs the editor of one guide's presence periods on top of the shared guide-time
 * window. The constructor adds its buttons and the period fields to the base window's ribbon and
 * group. abfragen loads the guide's guideverfuegbarkeit rows, each with its row state, into the
 * grid, and steuerungAnzeigen sets the controls from the write right and whether a row is
 * selected. Adding, deleting one row or all rows, calendar days and a series each write to the
 * database at once and then call lesen, so the grid always shows what is stored. Guidezaehler must
 * be set before the first lesen, because every query and every write uses it.
 */
#include "Guideanwesenddetails.h"
#include "core/Zeilenstand.h"

#include "Guideroutinen.h"
#include "Kalender.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Tools.h"
#include "platform/Eigenezeile.h"
#include "platform/Fensterabbau.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Terminserie.h"
#include "platform/Fensterlauf.h"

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
}

TGuideanwesendzeiten::~TGuideanwesendzeiten() { Handlerloesen(*this); }

// The buttons, the hint label and the period fields are all created before any connect or
// zeitraumAnmelden uses them, so the order of these steps matters.
TGuideanwesendzeiten::TGuideanwesendzeiten(QWidget *eltern)
    : TGuidezeitfenster(eltern, QStringLiteral("Guideanwesendzeiten"), QStringLiteral("Anwesenheit"), QStringLiteral("Eintrag")) {
  TRibbonGruppe *anwesenheit = startseite()->gruppe(QStringLiteral("Anwesenheit"));
  Allesloeschenknopf = anwesenheit->knopf(QStringLiteral("Alles löschen (!)"), QStyle::SP_DialogDiscardButton,
                                          QStringLiteral("Alle Einträge löschen"), QStringLiteral("Allesloeschenknopf"));
  Serieknopf = anwesenheit->knopf(QStringLiteral("Serie"), QStyle::SP_BrowserReload, QStringLiteral("Serie eintragen"),
                                  QStringLiteral("Serieknopf"));
  Hinweislabel = new TRibbonhinweis(QStringLiteral(
      "Hinweis:\nLöschen Sie alle Einträge, sofern der Guide grundsätzlich immer verfügbar ist. Sofern mindestens in der Liste ein "
      "Eintrag existiert, ist der Guide nur dann verfügbar.\nNutzen Sie die auch die detaillierte Abwesenheits- planung."));
  Hinweislabel->setObjectName(QStringLiteral("Hinweislabel"));
  startseite()->gruppe(QStringLiteral("Hinweis"))->widgetHinzufuegen(Hinweislabel);
  druckenseite();
  ansichtseite(false);

  // German captions (Feldtitel) in place of the field names.
  Grid->spalteAnhaengen(QStringLiteral("datumbegin"), QString(), 140);
  Grid->spalteAnhaengen(QStringLiteral("datumende"), QString(), 140);
  Grid->spalteAnhaengen(QStringLiteral("grund"), QString(), 300);

  Gruppe->setTitle(QStringLiteral("Verfügbarkeit"));
  // The reason memo is capped at 60 pixels so that the grid, which is added with stretch 1, takes
  // the remaining height of the window.
  Grundmemo->setMaximumHeight(60);
  Beginnfeld = datumfeld(QStringLiteral("Beginnfeld"));
  Endefeld = datumfeld(QStringLiteral("Endefeld"));
  beginnzeitbox = zeitbox(QStringLiteral("beginnzeitbox"));
  endezeitbox = zeitbox(QStringLiteral("endezeitbox"));
  // The layout has label, memo, date and time in columns 0 to 3. The memo spans columns 1 to 3,
  // and column 3 gets the stretch, so the date and time fields stay at their natural width.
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

  connect(Allesloeschenknopf, &QToolButton::clicked, this, &TGuideanwesendzeiten::allesloeschen);
  connect(Serieknopf, &QToolButton::clicked, this, &TGuideanwesendzeiten::serie);
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Grid->drucken(false, true); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  connect(Anpassenknopf, &QToolButton::clicked, this, [this] { Grid->Spaltenwahl(this); });
  connect(Aktualisierenknopf, &QToolButton::clicked, this, &TGuideanwesendzeiten::lesen);

  // The shown row offers the shift hours.
  zeitraumAnmelden(Beginnfeld, beginnzeitbox, QStringLiteral("datumbegin"), Endefeld, endezeitbox, QStringLiteral("datumende"), true);
}

namespace {
// The singular and plural names that the delete messages use for these rows.
const TZeilenart kZeitraeume{QStringLiteral("Anwesenheit"), QStringLiteral("Anwesenheiten")};
// Names a period by its two stamps in the form "dd.MM.yyyy hh:mm – dd.MM.yyyy hh:mm", for the list
// of periods that the delete-all message reports.
QString Anwesenheitbezeichnung(const TDatensatz &z) {
  return z.alsDatumZeit(QStringLiteral("datumbegin")).toString(QStringLiteral("dd.MM.yyyy hh:mm")) + QStringLiteral(" – ") +
         z.alsDatumZeit(QStringLiteral("datumende")).toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}
}  // namespace

// The query also selects the table's row-state column, which the delete functions compare against.
// Ordering by zaehler after datumbegin gives periods with the same begin a fixed order.
void TGuideanwesendzeiten::abfragen() {
  // The rows of one guide: the guide is the window's own row.
  Eigenezeile::anmelden(this, QStringLiteral("guides"), Guidezaehler);
  Grid->oeffnen(Datenbank()->Connection,
                QStringLiteral("SELECT guideverfuegbarkeit.*, ") + Zeilenstandspalte(QStringLiteral("guideverfuegbarkeit")) +
                    QStringLiteral(" FROM guideverfuegbarkeit WHERE guidezaehler = ? ORDER BY datumbegin, zaehler"),
                {Guidezaehler});
}

TTabelle &TGuideanwesendzeiten::tabelle() { return Datenbank()->Guideverfuegbarkeit; }

// zeilen means a row is shown, that is, m_schluessel is above 0. Adding, the calendar and a series
// need only the write right; deleting and editing also need a shown row.
void TGuideanwesendzeiten::steuerungAnzeigen() {
  const bool zeilen = m_schluessel > 0;
  const bool recht = Guideschreibbar(Guidezaehler);
  Hinzufuegenknopf->setEnabled(recht);
  Kalenderknopf->setEnabled(recht);
  Serieknopf->setEnabled(recht);
  Loeschenknopf->setEnabled(recht && zeilen);
  Allesloeschenknopf->setEnabled(recht && zeilen);
  Gruppe->setEnabled(recht && zeilen);
  // Each blocker stays alive until the method returns, including the early return, so clearing or
  // filling the five fields raises no change signals while the method runs.
  std::vector<QSignalBlocker> sperren;
  for (QWidget *w : {static_cast<QWidget *>(Grundmemo), static_cast<QWidget *>(Beginnfeld), static_cast<QWidget *>(Endefeld),
                     static_cast<QWidget *>(beginnzeitbox), static_cast<QWidget *>(endezeitbox)}) {
    sperren.emplace_back(w);
    w->setEnabled(zeilen);
  }
  // Without a row the memo is emptied. The date and time fields keep their old content, but they
  // are disabled.
  if (!zeilen) {
    Grundmemo->clear();
    return;
  }
  Grundmemo->setPlainText(m_zeile.alsText(QStringLiteral("grund")));
  zeitraumZeigen();
}

// The new row covers today from 00:00 to 23:45. The save fills in its zaehler, which becomes both
// the shown row and m_neueZeile, so lesen lands on the new period.
void TGuideanwesendzeiten::hinzufuegen() {
  TDatenbank *d = Datenbank();
  if (!d || !Guideschreiben())
    return;
  // The row shown keeps what the user typed into it: one refused stops the new row.
  if (!eingabenUebernehmen())
    return;
  TDatensatz z = d->Guideverfuegbarkeit.neuerDatensatz();
  z.setzen(QStringLiteral("guidezaehler"), Guidezaehler);
  z.setzen(QStringLiteral("datumbegin"), Wandzeit(Uhr::heute(), QTime(0, 0)));
  z.setzen(QStringLiteral("datumende"), Wandzeit(Uhr::heute(), QTime(23, 45)));
  if (!Datensatznachspeichern(d->Guideverfuegbarkeit, z))
    return;
  m_schluessel = z.alsInt(QStringLiteral("zaehler"));
  m_neueZeile = m_schluessel;
  lesen();
}

// Deletion goes through gezeigteZeile, so only the period in the state the window read is deleted.
// m_schluessel is reset before lesen, so the window does not look for the removed row, and the
// message comes after the re-read.
void TGuideanwesendzeiten::loeschen() {
  TDatenbank *d = Datenbank();
  if (!d || m_schluessel <= 0 || !Guideschreiben())
    return;
  if (!Meldungen::frage(QStringLiteral("Anwesenheit wirklich löschen?"), this))
    return;
  // Only the period as the window shows it.
  const TLoeschergebnis e = Zeilenloeschen(d->Connection, {QStringLiteral("guideverfuegbarkeit"), {gezeigteZeile()}});
  m_schluessel = 0;
  lesen();
  Loeschergebnismelden(e, kZeitraeume, 1, this);
}

// The group is disabled before deleting, so the fields cannot be edited during the delete. The
// message counts the rows that were shown and names the periods that were handed back by their
// begin and end.
void TGuideanwesendzeiten::allesloeschen() {
  TDatenbank *d = Datenbank();
  if (!d || !Guideschreiben())
    return;
  if (!Meldungen::frage(QStringLiteral("Wirklich alle Einträge löschen?"), this))
    return;
  Gruppe->setEnabled(false);
  const QList<TGezeigteZeile> gezeigt = gezeigteZeilen();
  const TLoeschergebnis e = Anwesenheitenloeschen(d->Connection, Guidezaehler, gezeigt);
  m_schluessel = 0;
  lesen();
  Loeschergebnismelden(e, kZeitraeume, int(gezeigt.size()), this, [](const TDatensatz &z) { return Anwesenheitbezeichnung(z); });
}

// An empty day list returns at once and does not even re-read. On a failure the reason from
// Anwesenheitstageanlegen is shown, or the general query message when it gave none. lesen follows
// in every other case, so the grid matches the database.
void TGuideanwesendzeiten::tageAnlegen(const QList<QDate> &tage, const QTime &beginn, const QTime &ende) {
  TDatenbank *d = Datenbank();
  if (!d || tage.isEmpty())
    return;
  Gruppe->setEnabled(false);
  QString meldung;
  if (!Anwesenheitstageanlegen(d->Connection, Guidezaehler, tage, beginn, ende, &meldung))
    Meldungen::fehler(meldung.isEmpty() ? Meldungen::fehlerhafteAbfrage() : meldung, this);
  lesen();
}

// Calendar days become whole-day periods from 00:00 to 23:45. Pending edits of the shown row are
// taken over first, and a refusal stops the action.
void TGuideanwesendzeiten::kalender() {
  if (!Guideschreiben() || !eingabenUebernehmen())
    return;
  tageAnlegen(Kalendertagewaehlen(this), QTime(0, 0), QTime(23, 45));
}

// The series dialog opens on the current month, from its first day to its last. The end box
// preselects 23:45 and the begin box preselects no time. Cancelling writes nothing.
void TGuideanwesendzeiten::serie() {
  if (!Guideschreiben() || !eingabenUebernehmen())
    return;
  TTerminserie s(this);
  Uhrzeitlistefuellen(s.beginnzeitbox, false, QTime());
  Uhrzeitlistefuellen(s.endezeitbox, false, QTime(23, 45));
  s.Dateedit1->setDate(Monatsanfangermitteln(Uhr::heute()));
  s.Dateedit2->setDate(Monatsendeermitteln(Uhr::heute()));
  s.EintragenButton->setEnabled(true);
  // An empty time box counts as 00:00; the dialog checks the times on every day.
  s.leerIstMitternacht = true;
  s.Eintrag = QStringLiteral("Anwesenheit");
  Fensterausfuehren(s);
  if (s.abbruch)
    return;
  tageAnlegen(s.tage(), *s.beginn(), *s.ende());
}

// The guide key is set before lesen, because abfragen binds Guidezaehler. The return value tells
// the caller whether the window ended because the guide's row is gone.
bool Guideanwesenheitenbearbeiten(QWidget *eltern, int guide, const QString &name, const QString &vorname) {
  TGuideanwesendzeiten f(eltern);
  f.Guidezaehler = guide;
  f.setWindowTitle(QStringLiteral("Anwesenheit ") + name + QStringLiteral(", ") + vorname);
  f.Grid->PrintSettings.TitleLines = QStringList{QStringLiteral("Verfügbarkeit von ") + name + QStringLiteral(", ") + vorname};
  f.lesen();
  Fensterausfuehren(f);
  return Eigenezeile::beendet(&f);
}
