/*
 * Shows the activities of one day or one week as items on a planner and lets the user create,
 * open, delete, move and resize them. The day and week buttons, the arrows, a closing editor and a
 * delete all end in Aktivitaetenabfragen, which reads the rows into Aktivitaeten and rebuilds the
 * planner from that list. Each planner item carries the row key zaehler as text, and the
 * selection, double-click and move handlers turn it back into an int. Aktivitaetauswahlzaehler
 * holds the selected key between the planner's signals and Aktivitaetloeschen. Writes go through
 * the database's aktivitaeten table after a write-right check.
 */
#include "Aktivitaetsplanung.h"
#include "core/Zeilenstand.h"
#include "core/Zeilenloeschen.h"

#include "Aktivitaeten.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Knopfzeile.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Planerzellen.h"
#include "platform/Statusleiste.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Fensterlauf.h"
#include "platform/Datumseingabe.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Taktivitaetsplanung::Taktivitaetsplanung(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("aktivitaetsplanung"));
  setWindowTitle(QStringLiteral("div. Aktivitäten"));
  auto *layout = new QVBoxLayout(this);
  auto *menue = new QMenuBar(this);
  layout->setMenuBar(menue);
  QMenu *ansicht = menue->addMenu(QStringLiteral("&Ansicht"));
  passendzoomen1 = ansicht->addAction(QStringLiteral("passend zoomen"));
  passendzoomen1->setObjectName(QStringLiteral("passendzoomen1"));
  // Its toggled state is handed straight to TPlaner::setPassend further down.
  passendzoomen1->setCheckable(true);
  ber1 = menue->addMenu(QStringLiteral("?"))->addAction(QStringLiteral("&über"));
  ber1->setObjectName(QStringLiteral("ber1"));
  auto *leiste = new QToolBar(this);
  const auto knopf = [&](const QString &text, const QString &hinweis, const QString &name) {
    return Werkzeugknopf(leiste, text, hinweis, name);
  };
  closebutton = knopf(QStringLiteral("schließen"), QStringLiteral("Fenster schließen"), QStringLiteral("closebutton"));
  ToolButton3 = knopf(QStringLiteral("neu"), QStringLiteral("neue Aktivität einfügen"), QStringLiteral("ToolButton3"));
  deletebutton = knopf(QStringLiteral("löschen"), QStringLiteral("Aktivität löschen"), QStringLiteral("deletebutton"));
  leiste->addSeparator();
  tagesbutton = knopf(QStringLiteral("Tag"), QStringLiteral("Tagesansicht"), QStringLiteral("tagesbutton"));
  wochenbutton = knopf(QStringLiteral("Woche"), QStringLiteral("Wochenansicht"), QStringLiteral("wochenbutton"));
  // Day and week are two checkable buttons without a group, so clicking the checked one would
  // uncheck it. Both click handlers therefore call wochenmodusSetzen, which checks exactly one of
  // them again.
  tagesbutton->setCheckable(true);
  wochenbutton->setCheckable(true);
  tagesbutton->setChecked(true);
  leiste->addSeparator();
  minustagbutton = knopf(QStringLiteral("<"), QStringLiteral("vorherigerTag"), QStringLiteral("minustagbutton"));
  // The date edit starts on today. In day mode it is the only day shown; in week mode tage()
  // derives the week from it.
  Dateedit1 = new TDatumseingabe(Uhr::heute(), this);
  Dateedit1->setObjectName(QStringLiteral("Dateedit1"));
  Dateedit1->setCalendarPopup(true);
  Dateedit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  leiste->addWidget(Dateedit1);
  plustagbutton = knopf(QStringLiteral(">"), QStringLiteral("nächster Tag"), QStringLiteral("plustagbutton"));
  layout->addWidget(leiste);
  Plan = new TPlaner(this);
  Plan->setObjectName(QStringLiteral("Plan"));
  Plan->setSeitenleisteSichtbar(false);
  Plan->setZeilenhoehe(22);
  layout->addWidget(Plan, 1);
  StatusBar = new TStatusleiste(4, TStatusleiste::MitUhr, this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  layout->addWidget(StatusBar);
  // Creating and deleting need the activities write right.
  ToolButton3->setEnabled(Konfig.benutzeraktivitaetenschreiben);
  // Delete stays off until the planner reports a selected item. The selection handler then enables
  // it only when the user has the write right.
  deletebutton->setEnabled(false);
  // This is the size the window takes once it is restored from the maximised state set two lines
  // below.
  resize(1000, 700);
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setWindowState(windowState() | Qt::WindowMaximized);

  // These are two context menus. The kontextmenue handler pops up the first on empty cells (empty
  // key) and the second on an item.
  auto *neueBuchungmenu = new QMenu(this);
  neueBuchungmenu->setObjectName(QStringLiteral("neueBuchungmenu"));
  QAction *neu = neueBuchungmenu->addAction(QStringLiteral("neue Buchung"));
  auto *vorhandeneBuchungmenu = new QMenu(this);
  vorhandeneBuchungmenu->setObjectName(QStringLiteral("vorhandeneBuchungmenu"));
  QAction *weg = vorhandeneBuchungmenu->addAction(QStringLiteral("Buchung löschen"));

  // The toolbar button, the context menu and a double click on empty cells share this handler. The
  // planner counts its selection from its first shown row; adding ersteZeile of fuehrungsbeginn
  // gives the absolute quarter hours Aktivitaetanlegen expects. For example, if ersteZeile gives
  // 32, cells 0 to 4 become 32 to 36. When auswahlBeginn is below 0, nothing is created.
  const auto neueAktivitaet = [this] {
    if (Plan->auswahlBeginn() < 0)
      return;
    const int erste = Planerzellen::ersteZeile(Konfig.fuehrungsbeginn);
    Aktivitaetanlegen(Plan->auswahlBeginn() + erste, Plan->auswahlEnde() + erste);
  };
  // The day shown only chooses what the planner shows: leaving asks nothing about it.
  Verwerfendmarkieren(this);
  Verwerfendmarkieren(closebutton);
  connect(closebutton, &QToolButton::clicked, this, &QDialog::accept);
  connect(passendzoomen1, &QAction::toggled, Plan, &TPlaner::setPassend);
  connect(ber1, &QAction::triggered, this, [] { Infoanzeigen(); });
  connect(ToolButton3, &QToolButton::clicked, this, neueAktivitaet);
  connect(neu, &QAction::triggered, this, neueAktivitaet);
  connect(deletebutton, &QToolButton::clicked, this, &Taktivitaetsplanung::Aktivitaetloeschen);
  connect(weg, &QAction::triggered, this, &Taktivitaetsplanung::Aktivitaetloeschen);
  connect(tagesbutton, &QToolButton::clicked, this, [this] {
    wochenmodusSetzen(false);
    Aktivitaetenabfragen(Dateedit1->date());
  });
  connect(wochenbutton, &QToolButton::clicked, this, [this] {
    wochenmodusSetzen(true);
    Aktivitaetenabfragen(Dateedit1->date());
  });
  connect(minustagbutton, &QToolButton::clicked, this, [this] {
    Dateedit1->setDate(Dateedit1->date().addDays(-1));
    Aktivitaetenabfragen(Dateedit1->date());
  });
  connect(plustagbutton, &QToolButton::clicked, this, [this] {
    Dateedit1->setDate(Dateedit1->date().addDays(1));
    Aktivitaetenabfragen(Dateedit1->date());
  });
  // An empty key leaves the previous selection and the delete button as they were. Otherwise the
  // key is the zaehler text set in Aktivitaetenplanaufbauen.
  connect(Plan, &TPlaner::auswahlGeaendert, this, [this] {
    const QString s = Plan->gewaehlterEintrag();
    if (!s.isEmpty()) {
      Aktivitaetauswahlzaehler = s.toInt();
      deletebutton->setEnabled(Konfig.benutzeraktivitaetenschreiben);
    }
  });
  // A click on a cell drops the item selection: with -1, Aktivitaetloeschen returns at once.
  connect(Plan, &TPlaner::zelleGeklickt, this, [this] {
    Aktivitaetauswahlzaehler = -1;
    deletebutton->setEnabled(false);
  });
  connect(Plan, &TPlaner::zellenDoppelklick, this, neueAktivitaet);
  // The editor runs modally, and the period is read again afterwards, as oeffnen shows.
  connect(Plan, &TPlaner::eintragDoppelklick, this, [this](const QString &s) { oeffnen(s.toInt()); });
  connect(Plan, &TPlaner::kontextmenue, this, [neueBuchungmenu, vorhandeneBuchungmenu](const QPoint &p, const QString &s) {
    (s.isEmpty() ? neueBuchungmenu : vorhandeneBuchungmenu)->popup(p);
  });
  // The move check and the resize check both write through verschieben, which sets both begin and
  // end from the item's new place.
  Plan->Verschiebenpruefen = [this](const TPlanereintrag &e, const TPlanerlage &neu) { return verschieben(e.schluessel.toInt(), neu); };
  Plan->Groessepruefen = [this](const TPlanereintrag &e, const TPlanerlage &neu) { return verschieben(e.schluessel.toInt(), neu); };
  // The table is opened before the first query if it is not open yet. Without a database the
  // planner starts empty.
  if (TDatenbank *d = Datenbank(); d && !d->aktivitaeten.offen())
    d->aktivitaeten.oeffnen();
  Aktivitaetenabfragen(Uhr::heute());
}

bool Taktivitaetsplanung::wochenmodus() const { return wochenbutton->isChecked(); }

void Taktivitaetsplanung::wochenmodusSetzen(bool woche) {
  wochenbutton->setChecked(woche);
  tagesbutton->setChecked(!woche);
}

// In day mode the list holds just the shown date. In week mode it holds seven consecutive days
// from the week start Wochenanfangermitteln gives, so the first and last entries bound the query.
QList<QDate> Taktivitaetsplanung::tage() const {
  const QDate d = Dateedit1->date();
  if (!wochenmodus())
    return {d};
  QList<QDate> l;
  for (int i = 0; i < 7; ++i)
    l << Wochenanfangermitteln(d).addDays(i);
  return l;
}

void Taktivitaetsplanung::Aktivitaetenabfragen(const QDate &datum) {
  TDatenbank *d = Datenbank();
  // Callers may pass a date other than the shown one (the constructor passes today), so the edit
  // follows it before tage() reads it.
  if (datum != Dateedit1->date())
    Dateedit1->setDate(datum);
  const QList<QDate> t = tage();
  // The query spans the first to the last shown day. Without a database the list is emptied, so
  // the planner is cleared.
  Aktivitaeten = d ? ::Aktivitaetenabfragen(d->Connection, t.first(), t.last()) : QList<TDatensatz>();
  Aktivitaetenplanaufbauen();
}

void Taktivitaetsplanung::Aktivitaetenplanaufbauen() {
  const QList<QDate> t = tage();
  Plan->aktualisierungBeginnen();
  Plan->eintraegeLeeren();
  // A fuehrungsende of 0 or less means the day runs up to hour 24.
  Plan->setStunden(Konfig.fuehrungsbeginn, Konfig.fuehrungsende > 0 ? Konfig.fuehrungsende : 24);
  QStringList titel;
  for (const QDate &d : t)
    titel << d.toString(QStringLiteral("dd.MM.yyyy"));
  Plan->setSpalten(titel);
  // One day gets one wide column of 900; a week gets seven columns of 130.
  Plan->setSpaltenbreite(t.size() == 1 ? 900 : 130);
  const int s = Konfig.fuehrungsbeginn;
  const int zeilen = Plan->zeilen();
  for (const TDatensatz &a : std::as_const(Aktivitaeten)) {
    const QDateTime von = a.alsDatumZeit(QStringLiteral("beginn"));
    const QDateTime bis = a.alsDatumZeit(QStringLiteral("ende"));
    // The column is the number of days from the first shown day to the start, e.g. 2 when the
    // activity starts two days after it.
    const int pos = int(t.first().daysTo(von.date()));
    const int b = Planerzellen::viertelzelle(von.time(), s);
    // An activity that ends on a later day runs to the bottom row of its start column. Otherwise
    // the end is the quarter cell of its end time. An end on or before the start cell still gets
    // one cell, so a 10:00 to 10:00 activity covers just the 10:00 cell.
    int e = bis.date() > von.date() ? zeilen : Planerzellen::viertelzelle(bis.time(), s);
    if (e <= b)
      e = b + 1;
    // Activities outside the shown columns are not drawn, nor are those whose start cell falls
    // before the first row or at or after the last. The end is clamped to the row count below.
    if (pos < 0 || pos >= t.size() || b < 0 || b >= zeilen)
      continue;
    TPlanereintrag it;
    // The key is the zaehler as text, which the selection and double-click handlers turn back with
    // toInt.
    it.schluessel = QString::number(a.alsInt(QStringLiteral("zaehler")));
    it.lage = {pos, b, std::min(e, zeilen)};
    it.farbe = QColor(0xFF, 0xFF, 0xE1);
    it.kopffarbe = QColor(0xFF, 0xFF, 0xE1);
    it.zeittext = von.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") + bis.toString(QStringLiteral("hh:mm"));
    // Name and remarks are HTML-escaped because the item text carries markup. The name is bold,
    // and each part ends with \r.
    it.text = QStringLiteral("<b>") + a.alsText(QStringLiteral("name")).toHtmlEscaped() + QStringLiteral("</b>\r") +
              a.alsText(QStringLiteral("bemerkungen")).toHtmlEscaped() + QStringLiteral("\r");
    Plan->eintragHinzufuegen(it);
  }
  Plan->aktualisierungBeenden();
}

int Taktivitaetsplanung::Aktivitaetanlegen(int b, int e) {
  TDatenbank *d = Datenbank();
  // Without a database or the write right, nothing is created and 0 is returned.
  if (!d || !Schreibrechtpruefen(Konfig.benutzeraktivitaetenschreiben, this))
    return 0;
  const QList<QDate> t = tage();
  // The day is the selected column clamped into the shown days, so in day mode it is always the
  // single day shown.
  const QDate tag = t.value(std::clamp(Plan->auswahlSpalte(), 0, int(t.size()) - 1));
  const QDateTime von = Planerzellen::zeitpunkt(tag, b);
  // A single selected cell (e == b + 1) gets the configured default length. themenzeit is read as
  // a duration from midnight: 01:30 gives 5400 seconds, so the end lies 90 minutes after the
  // start. A wider selection ends at the cell after its last one.
  const QDateTime bis = e == b + 1 ? von.addSecs(QTime(0, 0).secsTo(Konfig.themenzeit)) : Planerzellen::zeitpunkt(tag, e);
  TDatensatz a = d->aktivitaeten.neuerDatensatz();
  a.setzen(QStringLiteral("angelegtvonnutzernr"), Konfig.Benutzernr);
  a.setzen(QStringLiteral("angelegtam"), Uhr::jetzt());
  a.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  a.setzen(QStringLiteral("beginn"), von);
  a.setzen(QStringLiteral("ende"), bis);
  // einfuegen yields the new key. An invalid result means the insert failed; it is reported and
  // answered with 0.
  const QVariant neu = d->aktivitaeten.einfuegen(a);
  if (!neu.isValid()) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
    return 0;
  }
  // The new row opens in the editor at once, and the planner is read again when the editor closes.
  oeffnen(neu.toInt());
  return neu.toInt();
}

void Taktivitaetsplanung::oeffnen(int aktivitaet) {
  TDatenbank *d = Datenbank();
  // Nothing opens for a key of 0 or below, or for a row the table no longer finds.
  if (!d || aktivitaet <= 0 || !d->aktivitaeten.finden(aktivitaet))
    return;
  TAktivitaeten editor(aktivitaet, this);
  Fensterausfuehren(editor);
  // The period is read again whatever the editor's outcome, so saved changes or a vanished row
  // show at once.
  Aktivitaetenabfragen(Dateedit1->date());
}

void Taktivitaetsplanung::Aktivitaetloeschen() {
  TDatenbank *d = Datenbank();
  if (!d || Aktivitaetauswahlzaehler <= 0 || !d->aktivitaeten.finden(Aktivitaetauswahlzaehler))
    return;
  if (!Schreibrechtpruefen(Konfig.benutzeraktivitaetenschreiben, this))
    return;
  if (!Meldungen::frage(QStringLiteral("Aktivität wirklich löschen ?"), this))
    return;
  // Only the activity as the planner shows it.
  QVariant stand;
  // If the selected key is not in the loaded list, stand stays an invalid QVariant.
  for (const TDatensatz &a : std::as_const(Aktivitaeten))
    if (a.alsInt(QStringLiteral("zaehler")) == Aktivitaetauswahlzaehler)
      stand = a.wert(Zeilenstandfeld(QStringLiteral("aktivitaeten")));
  const TLoeschergebnis e =
      Zeilenloeschen(d->Connection, {QStringLiteral("aktivitaeten"), {TGezeigteZeile{Aktivitaetauswahlzaehler, stand, {}}}});
  // The selection is dropped only when the row was deleted; otherwise the key stays selected.
  if (!e.geloescht.isEmpty())
    Aktivitaetauswahlzaehler = -1;
  // The planner reads again: an activity changed elsewhere shows as it is now.
  Aktivitaetenabfragen(Dateedit1->date());
  // The result is reported after the reload, with the singular and plural noun for the message.
  Loeschergebnismelden(e, {QStringLiteral("Aktivität"), QStringLiteral("Aktivitäten")}, 1, this);
}

bool Taktivitaetsplanung::verschieben(int aktivitaet, const TPlanerlage &neu) {
  TDatenbank *d = Datenbank();
  // Without a database or the write right, the move is refused before the row is read.
  if (!d || !Schreibrechtpruefen(Konfig.benutzeraktivitaetenschreiben, this))
    return false;
  // The row is read fresh from the table, not from Aktivitaeten. It serves both as the base of the
  // new values and as the expected state handed to aendern.
  const auto vorher = d->aktivitaeten.finden(aktivitaet);
  if (!vorher)
    return false;
  // The target day is the date of the new column. A column outside the shown days keeps the
  // activity's old start date.
  const QDate tag = tage().value(neu.spalte, vorher->alsDatumZeit(QStringLiteral("beginn")).date());
  TDatensatz z = *vorher;
  // zeitpunktAbBeginn counts the planner's cells from fuehrungsbeginn. Aktivitaetanlegen, by
  // contrast, receives absolute quarter hours.
  z.setzen(QStringLiteral("beginn"), Planerzellen::zeitpunktAbBeginn(tag, neu.beginn, Konfig.fuehrungsbeginn));
  z.setzen(QStringLiteral("ende"), Planerzellen::zeitpunktAbBeginn(tag, neu.ende, Konfig.fuehrungsbeginn));
  z.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  // Start and end are held as one: another workstation's change of either refuses the move, so
  // that it never leaves an end before the start.
  if (!d->aktivitaeten.aendern(z, &*vorher, {QStringLiteral("beginn"), QStringLiteral("ende")})) {
    // The table's own message explains the refusal before false is returned.
    Meldungen::fehler(d->aktivitaeten.meldung(), this);
    return false;
  }
  return true;
}
