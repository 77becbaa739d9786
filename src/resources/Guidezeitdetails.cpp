/*
 * Shows the absences of one guide in a grid, with an editor below for the current row in one of
 * two modes: weekly recurring (weekday, daily span, whole-day, from and to dates) or one-off
 * (begin and end with day and time). Each control writes its column at once through schreiben(),
 * and steuerungAnzeigen() fills the controls back from m_zeile. Time and date inputs are also
 * registered with uebernahmeAnmelden(), so a value still being typed is taken over before
 * hinzufuegen() or kalender() goes on. Guidezaehler must be set before the first query, because
 * abfragen() registers that guide as the window's own row and reads only its absences.
 */
#include "Guidezeitdetails.h"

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
#include "platform/Nachschlagebox.h"
#include "platform/Fensterlauf.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {
// zeitUebernehmen() gives this as the date part to every weekly begin or end time, so only the
// time of day counts.
const QDate kLeer(1900, 1, 1);  // the day part of a time of day
}

// --- Tguidezeitdetail -------------------------------------------------------------------

Tguidezeitdetail::~Tguidezeitdetail() { Handlerloesen(*this); }

// Builds the grid and the editor group, then wires every control. Buttons and combo entries write
// at once; typed times and dates are written when the field is left.
Tguidezeitdetail::Tguidezeitdetail(QWidget *eltern)
    : TGuidezeitfenster(eltern, QStringLiteral("guidezeitdetail"), QStringLiteral("Abwesenheit"), QStringLiteral("Abwesenheit")) {
  druckenseite();
  ansichtseite(false);

  // The grid does not sort by itself; kopfGeklickt() changes sortierung and reads the query again.
  Grid->eigeneSortierung = false;
  Abwesenheitsspaltenanhaengen(Grid, 330, 200, 90);

  Gruppe->setTitle(QStringLiteral("NICHT-Verfügbarkeit"));
  Grundlabel = new QLabel(QStringLiteral("Grund:"));
  Grundmemo->setMaximumHeight(70);

  RadioButton1 = new QRadioButton(QStringLiteral("wiederholend:"));
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  ComboBox1 = new QComboBox;
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems(Abwesenheitswochentage());
  ComboBox2 = zeitbox(QStringLiteral("ComboBox2"));
  ComboBox3 = zeitbox(QStringLiteral("ComboBox3"));
  CheckBox1 = new QCheckBox(QStringLiteral("ganztägig"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  Abdemfeld = new TDatumsfeld;
  Abdemfeld->setObjectName(QStringLiteral("Abdemfeld"));
  Biszumfeld = new TDatumsfeld;
  Biszumfeld->setObjectName(QStringLiteral("Biszumfeld"));

  RadioButton2 = new QRadioButton(QStringLiteral("einmalig:"));
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  DateTimePickerbeginn = datumfeld(QStringLiteral("DateTimePickerbeginn"));
  DateTimePickerende = datumfeld(QStringLiteral("DateTimePickerende"));
  beginnzeitbox = zeitbox(QStringLiteral("beginnzeitbox"));
  endezeitbox = zeitbox(QStringLiteral("endezeitbox"));
  CheckBox2 = new QCheckBox(QStringLiteral("jeweils ganztägig"));
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));

  auto *g = new QGridLayout(Gruppe);
  g->addWidget(Grundlabel, 0, 0);
  g->addWidget(Grundmemo, 0, 1, 1, 6);
  g->addWidget(RadioButton1, 1, 0);
  g->addWidget(new QLabel(QStringLiteral("jeden")), 1, 1);
  g->addWidget(ComboBox1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Beginn:")), 1, 3);
  g->addWidget(ComboBox2, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("Ende:")), 1, 5);
  g->addWidget(ComboBox3, 1, 6);
  g->addWidget(CheckBox1, 2, 2);
  g->addWidget(new QLabel(QStringLiteral("ab dem:")), 2, 3);
  g->addWidget(Abdemfeld, 2, 4);
  g->addWidget(new QLabel(QStringLiteral("bis zum:")), 2, 5);
  g->addWidget(Biszumfeld, 2, 6);
  g->addWidget(RadioButton2, 3, 0);
  g->addWidget(new QLabel(QStringLiteral("Beginn:")), 3, 1);
  g->addWidget(DateTimePickerbeginn, 3, 2);
  g->addWidget(beginnzeitbox, 3, 3);
  g->addWidget(new QLabel(QStringLiteral("Ende:")), 3, 4);
  g->addWidget(DateTimePickerende, 3, 5);
  g->addWidget(endezeitbox, 3, 6);
  g->addWidget(CheckBox2, 4, 2);
  g->setColumnStretch(7, 1);

  zentrallayout()->addWidget(Grid, 1);
  zentrallayout()->addWidget(Gruppe);

  // Without a database the grid keeps no source here; abfragen() sets the source again when it
  // differs.
  if (TDatenbank *d = Datenbank())
    Grid->setDatenquelle(&d->sqlguidezeiten);
  // UniqueConnection keeps a repeated connect of the same pair from calling Datenaenderung twice
  // for one row change.
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Tguidezeitdetail::Datenaenderung,
          Qt::UniqueConnection);
  connect(Grid, &TTMSDBFalkonGrid::kopfGeklickt, this, &Tguidezeitdetail::kopfGeklickt);

  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Grid->drucken(false, true); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  connect(Anpassenknopf, &QToolButton::clicked, this, [this] { Grid->Spaltenwahl(this); });
  connect(Aktualisierenknopf, &QToolButton::clicked, this, &Tguidezeitdetail::sqlausfuehren);

  // Mode buttons.
  connect(RadioButton1, &QRadioButton::clicked, this, [this] {
    // A click on the mode already stored writes nothing; otherwise Abwesenheitwiederholendsetzen()
    // converts the row.
    if (m_zeile.alsBool(QStringLiteral("wiederholend")))
      return;
    schreiben([](TDatensatz &z) { Abwesenheitwiederholendsetzen(z); });
  });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] {
    if (!m_zeile.alsBool(QStringLiteral("wiederholend")))
      return;
    // Converting to one-off gives the row today's date as its day.
    schreiben([](TDatensatz &z) { Abwesenheiteinmaligsetzen(z, Uhr::heute()); });
  });
  // activated is emitted only on a user's choice, so the weekday that steuerungAnzeigen() sets
  // does not write back.
  connect(ComboBox1, &QComboBox::activated, this, [this] {
    const QString tag = ComboBox1->currentText();
    schreiben([tag](TDatensatz &z) { z.setzen(QStringLiteral("wochentag"), tag); });
  });
  // Time boxes: a chosen entry or a typed time when the box is left, and on every way out. The
  // one-off ones with their day.
  for (auto [box, spalte] : {std::pair{ComboBox2, QStringLiteral("wochentagbeginn")}, std::pair{ComboBox3, QStringLiteral("wochentagende")}}) {
    // The pair is copied into plain locals, so each lambda captures its own box and column name.
    QComboBox *b = box;
    const QString s = spalte;
    connect(b, &QComboBox::activated, this, [this, b, s] { zeitUebernehmen(b, s); });
    connect(b->lineEdit(), &QLineEdit::editingFinished, this, [this, b, s] { zeitUebernehmen(b, s); });
    uebernahmeAnmelden([this, b, s] { return zeitUebernehmen(b, s); });
  }
  zeitraumAnmelden(DateTimePickerbeginn, beginnzeitbox, QStringLiteral("beginn"), DateTimePickerende, endezeitbox, QStringLiteral("ende"),
                   false);
  for (auto [feld, spalte] : {std::pair{Abdemfeld, QStringLiteral("wiederholendanfang")},
                              std::pair{Biszumfeld, QStringLiteral("wiederholendende")}}) {
    TDatumsfeld *f = feld;
    const QString s = spalte;
    // Always returns true: a date never blocks leaving. It writes only when a row is shown, no
    // load is running and the date differs from the stored one. An emptied field becomes NULL, and
    // emptying a field whose column is already NULL writes nothing.
    auto uebernehmen = [this, f, s] {
      if (aendern || m_schluessel <= 0 || TDatensatz::wertGleich(m_zeile.alsDatum(s), f->datum()) ||
          (!f->datum().isValid() && m_zeile.istNull(s)))
        return true;
      const QDate d = f->datum();
      schreiben([s, d](TDatensatz &z) { z.setzen(s, d.isValid() ? QVariant(d) : QVariant()); });
      return true;
    };
    // Both ways of setting a date lead here: leaving the field, and picking a day in the popup
    // calendar.
    connect(f, &QDateEdit::editingFinished, this, uebernehmen);
    connect(f->calendarWidget(), &QCalendarWidget::clicked, this, uebernehmen);
    uebernahmeAnmelden(uebernehmen);
  }
  // Both check boxes write the same column ganztaegig; steuerungAnzeigen() enables only the one of
  // the row's mode.
  connect(CheckBox1, &QCheckBox::clicked, this, [this](bool an) {
    schreiben([an](TDatensatz &z) { z.setzen(QStringLiteral("ganztaegig"), an ? 1 : 0); });
  });
  connect(CheckBox2, &QCheckBox::clicked, this, [this](bool an) {
    schreiben([an](TDatensatz &z) { z.setzen(QStringLiteral("ganztaegig"), an ? 1 : 0); });
  });
}

// The guide is registered as the window's own row before the query runs, and the data source is
// set again only when it changed.
void Tguidezeitdetail::abfragen() {
  TDatenbank *d = Datenbank();
  // The rows of one guide: the guide is the window's own row.
  Eigenezeile::anmelden(this, QStringLiteral("guides"), Guidezaehler);
  d->SQLGuidezeitenausfuehren(Guidezaehler, sortierung, aufsteigend);
  if (Grid->datenquelle() != &d->sqlguidezeiten)
    Grid->setDatenquelle(&d->sqlguidezeiten);
}

TTabelle &Tguidezeitdetail::tabelle() { return Datenbank()->Guidezeiten; }

bool Tguidezeitdetail::ganzeTage() const { return m_zeile.alsBool(QStringLiteral("ganztaegig")); }

// Enables the buttons by the guide's right and by whether a row is shown, then fills the controls
// from m_zeile.
void Tguidezeitdetail::steuerungAnzeigen() {
  const bool zeilen = m_schluessel > 0;
  const bool recht = Guideschreibbar(Guidezaehler);
  Hinzufuegenknopf->setEnabled(recht);
  Kalenderknopf->setEnabled(recht);
  Loeschenknopf->setEnabled(recht && zeilen);
  Gruppe->setEnabled(zeilen && recht);
  const QList<QWidget *> alle{RadioButton1, RadioButton2, ComboBox1, ComboBox2, ComboBox3, CheckBox1, Abdemfeld, Biszumfeld,
                              DateTimePickerbeginn, DateTimePickerende, beginnzeitbox, endezeitbox, CheckBox2, Grundmemo, Grundlabel};
  // The blockers hold every control's signals until return, the early one included, so filling the
  // controls writes nothing back.
  std::vector<QSignalBlocker> sperren;
  for (QWidget *w : alle)
    sperren.emplace_back(w);
  // Without a row every control is disabled and only the reason is cleared; the other controls
  // keep their old values.
  if (!zeilen) {
    for (QWidget *w : alle)
      w->setEnabled(false);
    Grundmemo->clear();
    return;
  }
  for (QWidget *w : alle)
    w->setEnabled(true);
  Grundmemo->setPlainText(m_zeile.alsText(QStringLiteral("grund")));
  // Example: wiederholend 1 and ganztaegig 1 enable weekday, dates and "ganztägig", disable both
  // time boxes and leave all one-off controls disabled.
  const bool wiederholend = m_zeile.alsBool(QStringLiteral("wiederholend"));
  const bool ganz = m_zeile.alsBool(QStringLiteral("ganztaegig"));
  RadioButton1->setChecked(wiederholend);
  RadioButton2->setChecked(!wiederholend);
  for (QWidget *w : {static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(Abdemfeld), static_cast<QWidget *>(Biszumfeld),
                     static_cast<QWidget *>(CheckBox1)})
    w->setEnabled(wiederholend);
  ComboBox2->setEnabled(wiederholend && !ganz);
  ComboBox3->setEnabled(wiederholend && !ganz);
  for (QWidget *w : {static_cast<QWidget *>(DateTimePickerbeginn), static_cast<QWidget *>(DateTimePickerende),
                     static_cast<QWidget *>(CheckBox2)})
    w->setEnabled(!wiederholend);
  beginnzeitbox->setEnabled(!wiederholend && !ganz);
  endezeitbox->setEnabled(!wiederholend && !ganz);
  if (wiederholend) {
    Nachschlagebox::wertSetzen(ComboBox1, m_zeile.wert(QStringLiteral("wochentag")));
    CheckBox1->setChecked(ganz);
    // The other mode's whole-day box is cleared, so it shows no state left from an earlier row.
    CheckBox2->setChecked(false);
    Uhrzeitlistefuellen(ComboBox2, false, m_zeile.alsZeit(QStringLiteral("wochentagbeginn")));
    Uhrzeitlistefuellen(ComboBox3, false, m_zeile.alsZeit(QStringLiteral("wochentagende")));
  } else {
    CheckBox2->setChecked(ganz);
    CheckBox1->setChecked(false);
    zeitraumZeigen();
  }
  // Both dates are filled in either mode, although they are enabled only for recurring rows.
  Abdemfeld->setDatum(m_zeile.alsDatum(QStringLiteral("wiederholendanfang")));
  Biszumfeld->setDatum(m_zeile.alsDatum(QStringLiteral("wiederholendende")));
}

// Returns false only when the time cannot be read or the span would end before it begins. It
// returns true without writing when a load is running, no row is shown or the box is disabled.
bool Tguidezeitdetail::zeitUebernehmen(QComboBox *box, const QString &spalte) {
  if (aendern || m_schluessel <= 0 || !box->isEnabled())
    return true;
  // A weekly time has no day: it is carried on a day of its own.
  const std::optional<QDateTime> t = Uhrzeituebernehmen(box, kLeer);
  // No value means unreadable input. An invalid date-time means the box was emptied, and that is
  // stored as NULL.
  if (!t)
    return false;
  const QTime zeit = t->isValid() ? t->time() : QTime();
  if (zeit == m_zeile.alsZeit(spalte))
    return true;
  // The daily span ends after it begins; an end of 00:00 is none (the old time value 0).
  const bool ende = spalte == QLatin1String("wochentagende");
  const QTime beginn = ende ? m_zeile.alsZeit(QStringLiteral("wochentagbeginn")) : zeit;
  const QTime bis = ende ? zeit : m_zeile.alsZeit(QStringLiteral("wochentagende"));
  // Example: wochentagbeginn 14:00 and a typed end of 09:00 refill the box with the stored end,
  // report the error and return false. An end of 00:00, or a missing begin or end, passes.
  if (beginn.isValid() && bis.isValid() && bis != QTime(0, 0) && bis < beginn) {
    Uhrzeitlistefuellen(box, false, m_zeile.alsZeit(spalte));
    endeVorBeginnMelden(box);
    return false;
  }
  schreiben([spalte, zeit](TDatensatz &z) { z.setzen(spalte, zeit.isValid() ? QVariant(zeit) : QVariant()); });
  return true;
}

// A click on the column already sorted toggles the order; any other column sorts ascending. A
// click on bemerkungen keeps the old sort key, and since that key differs, the order goes back to
// ascending.
void Tguidezeitdetail::kopfGeklickt(int spalte) {
  if (aendern || spalte < 0 || spalte >= Grid->spaltenanzahl())
    return;
  const QString feld = Grid->spalte(spalte).FieldName;
  if (sortierung.compare(feld, Qt::CaseInsensitive) != 0)
    aufsteigend = true;
  else
    aufsteigend = !aufsteigend;
  if (feld.toLower() != QLatin1String("bemerkungen"))
    sortierung = feld;
  sqlausfuehren();
  Grid->setSortierindikator(spalte, aufsteigend ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Writes nothing unless the guide is writable and the pending inputs were taken over.
void Tguidezeitdetail::hinzufuegen() {
  TDatenbank *d = Datenbank();
  if (!d || !Guideschreiben())
    return;
  // The row shown keeps what the user typed into it: one refused stops the new row.
  if (!eingabenUebernehmen())
    return;
  TDatensatz z = d->Guidezeiten.neuerDatensatz();
  // When the table gives no empty row, a row without fields for guidezeiten is used.
  if (z.leer())
    z = TDatensatz(QStringLiteral("guidezeiten"), {});
  // The new row takes the guide and today's date, and the shown row as a pattern when there is
  // one.
  Abwesenheitvorbelegen(z, Guidezaehler, m_schluessel > 0 ? &m_zeile : nullptr, Uhr::heute());
  if (!Datensatznachspeichern(d->Guidezeiten, z))
    return;
  // The saved row's key is kept, so the read that follows can find the new absence.
  m_schluessel = z.alsInt(QStringLiteral("zaehler"));
  m_neueZeile = m_schluessel;
  sqlausfuehren();
}

void Tguidezeitdetail::loeschen() {
  TDatenbank *d = Datenbank();
  if (!d || m_schluessel <= 0)
    return;
  if (!Guideschreiben())
    return;
  if (!Meldungen::frage(QStringLiteral("Abwesenheit wirklich löschen?"), this))
    return;
  // Only the absence as the window shows it; the list reads again and stands beside it.
  const TLoeschergebnis e = Zeilenloeschen(d->Connection, {QStringLiteral("guidezeiten"), {gezeigteZeile()}});
  // The key is cleared before reading again, so the editor does not hold the deleted row; the
  // result is reported afterwards as one absence.
  m_schluessel = 0;
  sqlausfuehren();
  Loeschergebnismelden(e, {QStringLiteral("Abwesenheit"), QStringLiteral("Abwesenheiten")}, 1, this);
}

void Tguidezeitdetail::kalender() {
  TDatenbank *d = Datenbank();
  if (!d || !Guideschreiben() || !eingabenUebernehmen())
    return;
  // An empty choice counts as cancelled and creates nothing.
  const QList<QDate> tage = Kalendertagewaehlen(this);
  if (tage.isEmpty())
    return;
  // The editor stays disabled while the days are created, until the reread shows a row again.
  Gruppe->setEnabled(false);
  QString meldung;
  if (!Abwesenheitstageanlegen(d->Connection, Guidezaehler, tage, &meldung))
    Meldungen::fehler(meldung.isEmpty() ? Meldungen::fehlerhafteAbfrage() : meldung, this);
  sqlausfuehren();
}

// Runs the window for one guide and returns what Eigenezeile::beendet() reports for it once the
// window is done.
bool Guideabwesenheitenbearbeiten(QWidget *eltern, int guide, const QString &name, const QString &vorname) {
  Tguidezeitdetail f(eltern);
  f.Guidezaehler = guide;
  f.setWindowTitle(QStringLiteral("Abwesenheit ") + name + QStringLiteral(", ") + vorname);
  // The print title names the guide, so printed lists of different guides can be told apart.
  f.Grid->PrintSettings.TitleLines = QStringList{QStringLiteral("NICHT-Verfügbarkeit von ") + name + QStringLiteral(", ") + vorname};
  f.sqlausfuehren();
  Fensterausfuehren(f);
  return Eigenezeile::beendet(&f);
}
