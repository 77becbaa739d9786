/*
 * Drives the guide absence window (Tguidezeitdetail), the guide presence window
 * (TGuideanwesendzeiten), the guide list and the calendar dialog against a test database, with the
 * clock fixed at Friday 2024-05-03 09:00. Each slot fills the tables guides, guidezeiten and
 * guideverfuegbarkeit by SQL, opens a window and works it by clicks, key presses or emitted
 * signals. It then checks both the grid and the stored rows. Message boxes are answered by a
 * responder that returns m_antwort for questions and Ok otherwise, and shown texts are recorded so
 * slots can compare them. Other workstations are played by writing straight through the test
 * connection while a window is open. init resets configuration, answer and tables before every
 * slot.
 */
#include "Bildschirmfoto.h"
#include "Modaldialog.h"
#include "Testdatenbank.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "resources/Guideanwesenddetails.h"
#include "resources/Guidezeitdetails.h"
#include "resources/Guides.h"
#include "resources/Kalender.h"
#include "tours/Terminserie.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Holds the test database, a second module connected to it in initTestCase, and the answer that
// every question box receives; m_antwort is reset to Ja before each slot, so a slot that sets Nein
// affects only itself.
class TestGuidezeiten : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  Antwort m_antwort = Antwort::Ja;

  // Direct connection used both for checking stored rows and for changes that play another
  // workstation behind an open window.
  TVerbindung &v() { return m_db.verbindung(); }
  // Runs a single-value query and converts it with toInt, so a NULL or non-numeric result counts
  // as 0; used for the COUNT(*) checks.
  int anzahl(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte).toInt(); }

  // Marks the days in the calendar dialog when it shows, then "&Eintragen" (or "&Abbrechen").
  static void kalenderBeantworten(const QList<QDate> &tage, bool eintragen) {
    // The callback runs on the dialog once it shows, so it must be registered before the click
    // that opens the calendar; the days and the choice are captured by value because it runs after
    // this function has returned.
    beimZeigen<TKalender>([tage, eintragen](TKalender *k) {
      // The calendar opens on today of the fixed clock, 2024-05-03.
      QCOMPARE(k->Kalender->selectedDate(), Uhr::heute());
      // Each call toggles a day, so a date listed twice would end up unmarked again.
      for (const QDate &t : tage)
        k->Kalender->tagUmschalten(t);
      (eintragen ? k->Eintragenbutton : k->Abbrechenbutton)->click();
    });
  }

private slots:
  void initTestCase() {
    // Every "today" default below depends on this fixed time: new absences and presences on
    // 03.05.2024, the calendar start and the series dialog's month.
    Uhr::setzen(QDateTime(QDate(2024, 5, 3), QTime(9, 0)));  // a Friday
    // Questions get whatever m_antwort holds at the moment they are asked; information and
    // warnings are acknowledged with Ok.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? m_antwort : Antwort::Ok; });
    // Without a ready database the module stays unconnected.
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    // An empty date-time releases the fixed clock, and the configuration returns to its defaults
    // for later suites.
    Uhr::setzen({});
    Konfig = TKonfig();
  }
  void init() {
    // Clears the record of shown messages so each slot compares only its own texts.
    Meldungen::gezeigtLeeren();
    m_antwort = Antwort::Ja;
    Konfig = TKonfig();
    // Tour hours and shift bounds; Schicht1von reappears as the first time offered in the presence
    // window.
    Konfig.fuehrungsbeginn = 8;
    Konfig.fuehrungsende = 18;
    Konfig.Schicht1von = "07:00";
    Konfig.Schicht2bis = "20:00";
    // Grants the tour write right; guideNutzerNurEigene turns it off to show that own absences do
    // not need it.
    Konfig.benutzerfuehrungenschreiben = true;
    if (!m_db.bereit())
      return;
    // Empties all three tables and adds guides 2 and 3, whose counters the slots use as
    // guidezaehler.
    QVERIFY(m_db.sqlLaden("DELETE FROM guides; DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit;"
                          "INSERT INTO guides (zaehler, name, vorname) VALUES (2, 'Berg', 'Ida'), (3, 'Cornelsen', 'Tom');"));
  }

  // The lists of absences and presences show German captions, not the field names, and the
  // whole-day flag as the weekly one: "X" or nothing.
  void spaltentitel_data() {
    // Each row names the window to open and the header texts its grid must show, in column order.
    QTest::addColumn<QString>("fenster");
    QTest::addColumn<QStringList>("titel");
    // The absence captions, starting with the "W" column that marks recurring entries and ending
    // with the whole-day flag.
    const QStringList abwesenheit{"W",         "Zeitraum",         "Grund",          "Beginn", "Ende", "wiederholend ab", "wiederholend bis",
                                  "Wochentag", "Wochentag Beginn", "Wochentag Ende", "ganztägig"};
    QTest::newRow("Abwesenheit") << "Abwesenheit" << abwesenheit;
    // The guide list's absence grid must use the same captions as the absence window.
    QTest::newRow("Guideliste") << "Guideliste" << abwesenheit;
    QTest::newRow("Anwesenheit") << "Anwesenheit" << QStringList{"Datum Beginn", "Datum Ende", "Grund"};
  }
  void spaltentitel() {
    TESTDATENBANK(m_db);
    QFETCH(QString, fenster);
    QFETCH(QStringList, titel);
    // Row 50 is recurring and whole-day, row 51 has ganztaegig 0 and row 52 has it NULL, so the
    // check covers both ways a flag can be unset; one presence row fills the presence grid.
    QVERIFY(m_db.sqlLaden("INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, ganztaegig, wochentag, beginn, ende) VALUES"
                          " (50, 2, 1, 1, 'Montag', NULL, NULL), (51, 2, 0, 0, NULL, '2024-05-06 09:00', '2024-05-06 12:00'),"
                          " (52, 2, 0, NULL, NULL, '2024-05-07 09:00', '2024-05-07 12:00');"
                          "INSERT INTO guideverfuegbarkeit (guidezaehler, datumbegin, datumende) VALUES (2, '2024-05-06', '2024-05-07');"));
    // Owns whichever window is built, so it is deleted at the end even when a QVERIFY or QCOMPARE
    // returns early.
    std::unique_ptr<QWidget> w;
    TTMSDBFalkonGrid *grid = nullptr;
    if (fenster == "Abwesenheit") {
      auto *f = new Tguidezeitdetail;
      f->Guidezaehler = 2;
      f->sqlausfuehren();
      grid = f->Grid;
      w.reset(f);
    } else if (fenster == "Guideliste") {
      auto *f = new TGuidelist;
      QVERIFY(f->guideZeigen(2));
      grid = f->ZGrid;
      w.reset(f);
    } else {
      auto *f = new TGuideanwesendzeiten;
      f->Guidezaehler = 2;
      f->lesen();
      grid = f->Grid;
      w.reset(f);
    }
    QStringList gezeigt;
    // Reads the display header of each column the grid counts.
    for (int i = 0; i < grid->spaltenanzahl(); ++i)
      gezeigt << grid->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(gezeigt, titel);
    // The presence grid has no whole-day column, so spaltenindex returns -1 there and the flag
    // check is skipped.
    const int ganz = grid->spaltenindex("ganztaegig");
    if (fenster == "Anwesenheit") {
      QCOMPARE(ganz, -1);
      return;
    }
    QStringList marken;
    for (int z = 0; z < grid->zeilenanzahl(); ++z)
      marken << grid->wert(z, "zaehler").toString() + ":" + grid->zellentext(0, z) + grid->zellentext(ganz, z);
    marken.sort();
    QCOMPARE(marken, (QStringList{"50:XX", "51:", "52:"}));
  }

  void kalenderMarkiertUndEntmarkiert() {
    TKalender k;
    const QDate a(2024, 5, 6), b(2024, 5, 9);
    k.Kalender->tagUmschalten(a);
    k.Kalender->tagUmschalten(b);
    // Toggling a again removes it, so tage keeps b and 1 May, in the order they were marked.
    k.Kalender->tagUmschalten(a);
    k.Kalender->tagUmschalten(QDate(2024, 5, 1));
    QCOMPARE(k.tage(), (QList<QDate>{b, QDate(2024, 5, 1)}));
    // abbruch stays true until Eintragen is clicked, so closing any other way counts as cancel.
    QVERIFY(k.abbruch);
    k.Eintragenbutton->click();
    QVERIFY(!k.abbruch);
  }

  void abwesenheitOhneZeilen() {
    TESTDATENBANK(m_db);
    Tguidezeitdetail f;
    f.Guidezaehler = 2;
    f.sqlausfuehren();
    QCOMPARE(f.Grid->zeilenanzahl(), 0);
    // With no rows, the delete button, the detail group and the mode radio buttons are disabled,
    // and only adding is possible.
    QVERIFY(!f.Loeschenknopf->isEnabled());
    QVERIFY(!f.Gruppe->isEnabled());
    QVERIFY(!f.RadioButton1->isEnabled());
    QVERIFY(f.Hinzufuegenknopf->isEnabled());
    // Called directly although the button is disabled; with no current row it asks nothing.
    f.loeschen();  // nothing to delete, nothing asked
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  void abwesenheitNeuUndModi() {
    TESTDATENBANK(m_db);
    Tguidezeitdetail f;
    f.Guidezaehler = 2;
    f.sqlausfuehren();
    // Adding stores at once and shows the default entry: recurring every Monday, whole day.
    f.Hinzufuegenknopf->click();
    QCOMPARE(f.Grid->zeilenanzahl(), 1);
    const int z = f.aktuellerSchluessel();
    QVERIFY(z > 0);
    // Column 1 holds the readable period and column 0 the "X" of a recurring entry.
    QCOMPARE(f.Grid->zellentext(1, 0), QString("jeden Montag"));
    QCOMPARE(f.Grid->zellentext(0, 0), QString("X"));
    QVERIFY(f.RadioButton1->isChecked());
    QVERIFY(f.CheckBox1->isChecked());
    // While recurring and whole-day, both the time-range combo and the one-off date picker are
    // disabled.
    QVERIFY(!f.ComboBox2->isEnabled());
    QVERIFY(!f.DateTimePickerbeginn->isEnabled());

    // Switching to one-off rewrites the row at once: wiederholend 0, weekday cleared, and begin
    // and end both on today, 2024-05-03.
    f.RadioButton2->click();
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten WHERE zaehler = ? AND wiederholend = 0 AND wochentag IS NULL"
                    " AND DATE(beginn) = '2024-05-03' AND DATE(ende) = '2024-05-03'", {z}),
             1);
    QVERIFY(f.RadioButton2->isChecked());
    QVERIFY(f.DateTimePickerbeginn->isEnabled());
    QVERIFY(f.CheckBox2->isChecked());
    // A one-off whole-day entry (CheckBox2 checked) keeps its time boxes disabled.
    QVERIFY(!f.beginnzeitbox->isEnabled());
    QCOMPARE(f.Grid->zellentext(1, 0), QString("einmalig von 03.05.2024 bis 03.05.2024"));

    // A timed one-off absence: the typed time is stored with the picker's day.
    f.CheckBox2->click();
    QVERIFY(f.beginnzeitbox->isEnabled());
    // The signals are emitted by hand, as leaving the field would do, since setDate and
    // setEditText alone do not finish the edit.
    f.DateTimePickerende->setDate(QDate(2024, 5, 4));
    emit f.DateTimePickerende->editingFinished();
    f.endezeitbox->setEditText("14:30");
    emit f.endezeitbox->lineEdit()->editingFinished();
    // The end combines the picker's day, 4 May, with the typed 14:30.
    QCOMPARE(v().einzelwert("SELECT ende FROM guidezeiten WHERE zaehler = ?", {z}).toDateTime(),
             QDateTime(QDate(2024, 5, 4), QTime(14, 30)));
    // 25:00 is not a time of day and is refused with the recorded message.
    f.beginnzeitbox->setEditText("25:00");
    emit f.beginnzeitbox->lineEdit()->editingFinished();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Bitte geben Sie eine gültige Uhrzeit ein!"));

    // Back to recurring: the row gets Monday 08:00 to 13:00 and its one-off begin is cleared to
    // NULL.
    f.RadioButton1->click();
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten WHERE zaehler = ? AND wiederholend = 1 AND wochentag = 'Montag'"
                    " AND wochentagbeginn = '08:00' AND wochentagende = '13:00' AND beginn IS NULL",
                    {z}),
             1);
    QCOMPARE(f.Grid->zellentext(1, 0), QString("jeden Montag von 08:00 bis 13:00"));
    QVERIFY(f.ComboBox2->isEnabled());
    // activated is emitted by hand because Qt sends it only on user interaction, not on
    // setCurrentText.
    f.ComboBox1->setCurrentText("jeden Wochentag");
    emit f.ComboBox1->activated(f.ComboBox1->currentIndex());
    QCOMPARE(f.Grid->zellentext(1, 0), QString("jeden Wochentag von 08:00 bis 13:00"));
    // The memo text is not stored while typing; closing the window writes it.
    f.Grundmemo->setPlainText("Fortbildung");
    f.close();
    QCOMPARE(v().einzelwert("SELECT grund FROM guidezeiten WHERE zaehler = ?", {z}).toString(), QString("Fortbildung"));
    // A screenshot is only taken when the environment variable is set and non-empty.
    if (!qEnvironmentVariableIsEmpty("VELMOR_BILDER")) {
      f.resize(1000, 500);
      QVERIFY(bildSpeichern(&f, "abwesenheiten"));
    }
  }

  void abwesenheitKalenderUndLoeschen() {
    TESTDATENBANK(m_db);
    Tguidezeitdetail f;
    f.Guidezaehler = 2;
    f.sqlausfuehren();
    // Three marked days become three whole-day one-off rows from 00:00 to 23:45.
    kalenderBeantworten({QDate(2024, 5, 6), QDate(2024, 5, 7), QDate(2024, 5, 10)}, true);
    f.Kalenderknopf->click();
    QCOMPARE(f.Grid->zeilenanzahl(), 3);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten WHERE guidezaehler = 2 AND wiederholend = 0 AND ganztaegig = 1"
                    " AND TIME(beginn) = '00:00' AND TIME(ende) = '23:45'"),
             3);
    // Cancelling the calendar adds no row even though a day was marked.
    kalenderBeantworten({QDate(2024, 5, 20)}, false);
    f.Kalenderknopf->click();
    QCOMPARE(f.Grid->zeilenanzahl(), 3);

    // With the answer Nein, the question is shown and recorded but all three rows stay.
    m_antwort = Antwort::Nein;
    f.Loeschenknopf->click();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Abwesenheit wirklich löschen?"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten"), 3);
    m_antwort = Antwort::Ja;
    f.Loeschenknopf->click();
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten"), 2);
    QCOMPARE(f.Grid->zeilenanzahl(), 2);
  }

  // Two workstations: a change of another column stays, a change of the same column is not
  // overwritten.
  // Entries a conflict kept are stored by the close: "schließen" or Escape.
  void abwesenheitZweiArbeitsplaetze_data() {
    // Runs the two-workstation case once with each way of closing.
    QTest::addColumn<bool>("escape");
    QTest::newRow("schließen") << false;
    QTest::newRow("Escape") << true;
  }
  void abwesenheitZweiArbeitsplaetze() {
    TESTDATENBANK(m_db);
    QFETCH(bool, escape);
    // Row 50 is recurring on Monday with reason "Kurs".
    QVERIFY(m_db.sqlLaden("INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, ganztaegig, wochentag, grund)"
                          " VALUES (50, 2, 1, 1, 'Montag', 'Kurs');"));
    Tguidezeitdetail f;
    f.Guidezaehler = 2;
    f.sqlausfuehren();
    // Shown and exposed so that focus and key events reach the widgets.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.aktuellerSchluessel(), 50);
    // Another workstation changes only the reason.
    QVERIFY(m_db.sqlLaden("UPDATE guidezeiten SET grund = 'Urlaub' WHERE zaehler = 50;"));
    f.ComboBox1->setCurrentText("Freitag");
    emit f.ComboBox1->activated(f.ComboBox1->currentIndex());
    // Changing the weekday here merges with the other change: the row holds Freitag and Urlaub, no
    // message appears, and the memo now shows Urlaub.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten WHERE wochentag = 'Freitag' AND grund = 'Urlaub'"), 1);
    QVERIFY(Meldungen::gezeigt().isEmpty());
    QCOMPARE(f.Grundmemo->toPlainText(), QString("Urlaub"));

    // Another workstation now changes the same column the user is about to change.
    QVERIFY(m_db.sqlLaden("UPDATE guidezeiten SET wochentag = 'Dienstag' WHERE zaehler = 50;"));
    f.ComboBox1->setCurrentText("Sonntag");
    emit f.ComboBox1->activated(f.ComboBox1->currentIndex());
    // The conflict message names the stored value and the user's entry, parts separated by "\r".
    QCOMPARE(Meldungen::gezeigt().last(), TTabelle::meldungKonflikt() + "\rDort anders gespeichert, als Sie eingegeben haben (Ihre Eingabe bleibt im Feld):\r"
                                                                         "Wochentag: Dienstag (Ihre Eingabe: Sonntag)" "\rIhre Eingaben bleiben erhalten und werden beim nächsten Speichern gespeichert.");
    // The stored weekday stays Dienstag, while the combo keeps the user's Sonntag.
    QCOMPARE(v().einzelwert("SELECT wochentag FROM guidezeiten WHERE zaehler = 50").toString(), QString("Dienstag"));
    QCOMPARE(f.ComboBox1->currentText(), QString("Sonntag"));  // keeps what the user chose
    // Closing stores it, checked against the row as now stored.
    f.ComboBox1->setFocus();
    if (escape)
      QTest::keyClick(f.ComboBox1, Qt::Key_Escape);
    else
      f.Schliessenknopf->click();
    QVERIFY(!f.isVisible());
    // Closing wrote Sonntag and kept the other workstation's reason.
    QCOMPARE(v().einzelwert("SELECT wochentag FROM guidezeiten WHERE zaehler = 50").toString(), QString("Sonntag"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten WHERE zaehler = 50 AND grund = 'Urlaub'"), 1);
  }

  // An absence another workstation deleted while its reason is typed here: leaving the memo or
  // closing tells it once, the list drops it, and the window closes.
  void abwesenheitGeloeschtMitGrund() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, ganztaegig, wochentag, grund)"
                          " VALUES (50, 2, 1, 1, 'Montag', 'Kurs');"));
    Tguidezeitdetail f;
    f.Guidezaehler = 2;
    f.sqlausfuehren();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.aktuellerSchluessel(), 50);
    // aendern returns the number of affected rows, so 1 confirms the row really went away.
    QCOMPARE(v().aendern("DELETE FROM guidezeiten WHERE zaehler = 50"), 1);
    f.Grundmemo->setPlainText("Kur");
    f.Schliessenknopf->click();
    // Polled, since the window may close only after later event-loop turns.
    QTRY_VERIFY(!f.isVisible());
    // Exactly one message, the deleted notice, although both leaving the memo and closing meet the
    // missing row.
    QCOMPARE(Meldungen::gezeigt(), QStringList{TTabelle::meldungGeloescht()});
    // No row is recreated from the typed reason.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten"), 0);
  }

  // A guide user reaches only his own absences.
  void guideNutzerNurEigene() {
    TESTDATENBANK(m_db);
    // The user is guide 2 and may write only guide 2's absences.
    Konfig.benutzerguidezaehler = 2;
    QVERIFY(m_db.sqlLaden("INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, ganztaegig, wochentag)"
                          " VALUES (60, 3, 1, 1, 'Montag');"));
    Tguidezeitdetail fremd;
    fremd.Guidezaehler = 3;
    fremd.sqlausfuehren();
    // A foreign guide's rows are shown, but adding and editing stay disabled.
    QCOMPARE(fremd.Grid->zeilenanzahl(), 1);
    QVERIFY(!fremd.Hinzufuegenknopf->isEnabled());
    QVERIFY(!fremd.Gruppe->isEnabled());
    // Called directly past the disabled controls: hinzufuegen, loeschen and schreiben each show
    // the no-write-rights message, three in all, and schreiben returns false.
    fremd.hinzufuegen();
    fremd.loeschen();
    QVERIFY(!fremd.schreiben([](TDatensatz &z) { z.setzen("wochentag", "Freitag"); }));
    QCOMPARE(Meldungen::gezeigt(), QStringList(3, "Sie haben keine Schreibrechte."));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten WHERE guidezaehler = 3 AND wochentag = 'Montag'"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten"), 1);

    // Own rows stay writable even without the tour write right.
    Konfig.benutzerfuehrungenschreiben = false;  // the own rows need no tour write right
    Tguidezeitdetail eigen;
    eigen.Guidezaehler = 2;
    eigen.sqlausfuehren();
    eigen.Hinzufuegenknopf->click();
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten WHERE guidezaehler = 2"), 1);
  }

  void anwesenheitOhneZeilen() {
    TESTDATENBANK(m_db);
    TGuideanwesendzeiten f;
    f.Guidezaehler = 2;
    f.lesen();
    // With no presence rows, deleting and the begin field are disabled, while adding, the calendar
    // and the series stay enabled.
    QVERIFY(!f.Loeschenknopf->isEnabled());
    QVERIFY(!f.Allesloeschenknopf->isEnabled());
    QVERIFY(!f.Beginnfeld->isEnabled());
    QVERIFY(f.Hinzufuegenknopf->isEnabled() && f.Kalenderknopf->isEnabled() && f.Serieknopf->isEnabled());
    // A new presence covers today from 00:00 to 23:45.
    f.Hinzufuegenknopf->click();
    QCOMPARE(f.Grid->zeilenanzahl(), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guideverfuegbarkeit WHERE guidezaehler = 2 AND datumbegin = '2024-05-03 00:00'"
                    " AND datumende = '2024-05-03 23:45'"),
             1);
    QVERIFY(f.Allesloeschenknopf->isEnabled());
    // The shown row offers the shift hours.
    QCOMPARE(f.beginnzeitbox->itemText(0), QString("07:00"));
    // Typing a time changes only the begin time of day; moving the end date to the 5th keeps its
    // 23:45.
    f.beginnzeitbox->setEditText("09:15");
    emit f.beginnzeitbox->lineEdit()->editingFinished();
    f.Endefeld->setDate(QDate(2024, 5, 5));
    emit f.Endefeld->editingFinished();
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guideverfuegbarkeit WHERE datumbegin = '2024-05-03 09:15' AND datumende = '2024-05-05 23:45'"),
             1);
  }

  void anwesenheitSerieUndAllesLoeschen() {
    TESTDATENBANK(m_db);
    // A presence of guide 3 that deleting everything for guide 2 must leave alone.
    QVERIFY(m_db.sqlLaden("INSERT INTO guideverfuegbarkeit (guidezaehler, datumbegin, datumende) VALUES (3, '2024-05-01', '2024-05-02');"));
    TGuideanwesendzeiten f;
    f.Guidezaehler = 2;
    f.lesen();
    beimZeigen<TTerminserie>([](TTerminserie *s) {
      // The series dialog opens on the first and last day of the fixed clock's month, with end
      // 23:45 and no begin time.
      QCOMPARE(s->Dateedit1->date(), QDate(2024, 5, 1));
      QCOMPARE(s->Dateedit2->date(), QDate(2024, 5, 31));
      QCOMPARE(s->endezeitbox->currentText(), QString("23:45"));
      QCOMPARE(s->beginnzeitbox->currentText(), QString());
      s->endezeitbox->setEditText("");
      s->Dateedit1->setDate(QDate(2024, 5, 6));
      s->Dateedit2->setDate(QDate(2024, 5, 8));
      // The dates are computed before Eintragen; 6 to 8 May give three days.
      s->Termineberechnen();
      s->EintragenButton->click();
    });
    f.Serieknopf->click();
    // Both boxes empty: from 00:00 to 00:00 of each day.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guideverfuegbarkeit WHERE guidezaehler = 2 AND TIME(datumbegin) = '00:00'"
                    " AND datumende = datumbegin"),
             3);
    // A calendar day adds a fourth row to the three from the series.
    kalenderBeantworten({QDate(2024, 5, 20)}, true);
    f.Kalenderknopf->click();
    QCOMPARE(f.Grid->zeilenanzahl(), 4);

    m_antwort = Antwort::Ja;
    f.Allesloeschenknopf->click();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Wirklich alle Einträge löschen?"));
    // Only guide 3's row is left.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guideverfuegbarkeit"), 1);  // the other guide's
    QCOMPARE(f.Grid->zeilenanzahl(), 0);
    QVERIFY(!f.Loeschenknopf->isEnabled());
  }
  // "Alles löschen (!)" while another workstation adds a period and changes one: only the periods
  // the window shows go, each as it showed it; the others stay and are named.
  void allesLoeschenNurWieGezeigt() {
    TESTDATENBANK(m_db);
    // Rows 11 and 12 are read by the window before the other workstation acts.
    QVERIFY(m_db.sqlLaden("INSERT INTO guideverfuegbarkeit (zaehler, guidezaehler, datumbegin, datumende) VALUES"
                          " (11, 2, '2024-05-06 08:00', '2024-05-06 12:00'), (12, 2, '2024-05-07 08:00', '2024-05-07 12:00');"));
    TGuideanwesendzeiten f;
    f.Guidezaehler = 2;
    f.lesen();
    QCOMPARE(f.Grid->zeilenanzahl(), 2);
    // Row 12 is changed and row 13 added behind the window's back.
    QCOMPARE(m_db.verbindung().aendern("UPDATE guideverfuegbarkeit SET grund = 'Messe' WHERE zaehler = 12"), 1);
    QCOMPARE(m_db.verbindung().aendern("INSERT INTO guideverfuegbarkeit (zaehler, guidezaehler, datumbegin, datumende) VALUES "
                                       "(13, 2, '2024-05-08 08:00', '2024-05-08 12:00')"),
             1);
    // Drops anything recorded so far so that only the delete-all messages are searched.
    Meldungen::gezeigtLeeren();
    m_antwort = Antwort::Ja;
    f.Allesloeschenknopf->click();
    // Only row 11 went: row 12 no longer matched what was shown and row 13 was never shown.
    QCOMPARE(m_db.verbindung().einzelwert("SELECT GROUP_CONCAT(zaehler ORDER BY zaehler) FROM guideverfuegbarkeit").toString(),
             QString("12,13"));
    const QString gezeigt = Meldungen::gezeigt().join(" | ");
    // The messages are joined for searching and printed if the check fails; the added period is
    // named with its dates.
    QVERIFY2(gezeigt.contains("1 Anwesenheit wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht") &&
                 gezeigt.contains("1 Anwesenheit wurde inzwischen an einem anderen Arbeitsplatz hinzugefügt und nicht gelöscht:\r"
                                  "08.05.2024 08:00 – 08.05.2024 12:00"),
             qPrintable(gezeigt));
    // The window shows what is left.
    QCOMPARE(f.Grid->zeilenanzahl(), 2);
  }

  // A date being changed with the arrow keys is taken over by every way out, Escape included:
  // no absence ends before its beginning, no presence ends on the old day.
  void escapeUebernimmtDatum_data() {
    // Runs once for the absence window and once for the presence window.
    QTest::addColumn<bool>("anwesenheit");
    QTest::newRow("abwesend") << false;
    QTest::newRow("anwesend") << true;
  }
  void escapeUebernimmtDatum() {
    TESTDATENBANK(m_db);
    QFETCH(bool, anwesenheit);
    std::unique_ptr<TGuidezeitfenster> fenster;
    QDateEdit *beginn = nullptr, *ende = nullptr;
    if (anwesenheit) {
      auto *f = new TGuideanwesendzeiten;
      f->Guidezaehler = 2;
      f->lesen();
      fenster.reset(f);
      beginn = f->Beginnfeld;
      ende = f->Endefeld;
    } else {
      auto *f = new Tguidezeitdetail;
      f->Guidezaehler = 2;
      f->sqlausfuehren();
      fenster.reset(f);
      beginn = f->DateTimePickerbeginn;
      ende = f->DateTimePickerende;
    }
    fenster->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenster.get()));
    fenster->Hinzufuegenknopf->click();
    if (!anwesenheit)
      static_cast<Tguidezeitdetail *>(fenster.get())->RadioButton2->click();  // "einmalig"
    const int z = fenster->aktuellerSchluessel();
    QVERIFY(z > 0);
    beginn->setFocus();
    // With the day section selected, two Up presses move the begin from 3 to 5 May.
    beginn->setSelectedSection(QDateTimeEdit::DaySection);
    for (int i = 0; i < 2; ++i)
      QTest::keyClick(beginn, Qt::Key_Up);
    ende->setFocus();
    emit beginn->editingFinished();  // as leaving it does
    // The end of the row just added followed its start to the 5th.
    QCOMPARE(ende->date(), QDate(2024, 5, 5));
    ende->setSelectedSection(QDateTimeEdit::DaySection);
    // Four Up presses move the end from 5 to 9 May, without finishing the edit.
    for (int i = 0; i < 4; ++i)
      QTest::keyClick(ende, Qt::Key_Up);
    QCOMPARE(ende->date(), QDate(2024, 5, 9));
    // Escape closes the window and still stores the 9th shown in the field.
    QTest::keyClick(ende, Qt::Key_Escape);
    QVERIFY(!fenster->isVisible());
    const QString tabelle = anwesenheit ? "guideverfuegbarkeit" : "guidezeiten";
    const QString spalten = anwesenheit ? "DATE(datumbegin), DATE(datumende)" : "DATE(beginn), DATE(ende)";
    // CONCAT_WS joins both stored dates with "|" so a single value compares begin and end.
    QCOMPARE(v().einzelwert(QString("SELECT CONCAT_WS('|', %1) FROM %2 WHERE zaehler = ?").arg(spalten, tabelle), {z}).toString(),
             QString("2024-05-05|2024-05-09"));
  }
  // A date typed into "ab dem:" is taken over by Escape and by closing as by leaving the field;
  // a text that is no date, also one that read as a date on its way ("31.12.20" before the
  // "2"), is refused as there, the stored date stays and the window stays open.
  void getipptesDatumBeimSchliessen_data() {
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QDate>("gespeichert");
    // A full date is stored on Escape and the window closes.
    QTest::newRow("Datum, Escape") << "31.12.2024" << true << QDate(2024, 12, 31);
    // "31.12.202" is no complete date; the stored 6 May stays and the window stays open, both on
    // Escape and on close.
    QTest::newRow("kein Datum, Escape") << "31.12.202" << true << QDate(2024, 5, 6);
    QTest::newRow("kein Datum, schließen") << "31.12.202" << false << QDate(2024, 5, 6);
  }
  void getipptesDatumBeimSchliessen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, getippt);
    QFETCH(bool, escape);
    QFETCH(QDate, gespeichert);
    // Row 50 repeats from 6 May, which enables the "ab dem:" field.
    QVERIFY(m_db.sqlLaden("INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, wochentag, ganztaegig, wiederholendanfang)"
                          " VALUES (50, 2, 1, 'Mo', 1, '2024-05-06');"));
    Tguidezeitdetail f;
    f.Guidezaehler = 2;
    f.sqlausfuehren();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.Abdemfeld->isEnabled());
    f.Abdemfeld->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.Abdemfeld, getippt);
    // The real box takes the focus from the field, which then tells it has finished: not even
    // for the moment the box is open is the date read on the text's way stored.
    QVariant waehrendDerMeldung;
    // While the refusal message is up, this responder sends the field a focus-out, as a real box
    // would, and reads the stored date at that moment.
    Meldungen::beantworterSetzen([&](const Meldungsanfrage &a) {
      QFocusEvent weg(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QApplication::sendEvent(f.Abdemfeld, &weg);
      waehrendDerMeldung = v().einzelwert("SELECT wiederholendanfang FROM guidezeiten WHERE zaehler = 50");
      return a.art == Meldungsart::Frage ? m_antwort : Antwort::Ok;
    });
    if (escape)
      QTest::keyClick(f.Abdemfeld, Qt::Key_Escape);
    else
      f.close();
    // Restores the usual responder before the checks.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? m_antwort : Antwort::Ok; });
    // The window stays open exactly when the text was refused, which these rows mark by an
    // expected date of 6 May.
    QCOMPARE(f.isVisible(), gespeichert == QDate(2024, 5, 6));
    QCOMPARE(f.Abdemfeld->date(), gespeichert);
    QCOMPARE(v().einzelwert("SELECT wiederholendanfang FROM guidezeiten WHERE zaehler = 50").toDate(), gespeichert);
    // A refused text shows the date message once; an accepted date shows nothing.
    QCOMPARE(Meldungen::gezeigt(), gespeichert == QDate(2024, 5, 6) ? QStringList{"Bitte geben Sie ein gültiges Datum ein."} : QStringList());
    // Only set when a message was shown; the stored date must still have been 6 May then, never
    // the date read on the way.
    if (waehrendDerMeldung.isValid())
      QCOMPARE(waehrendDerMeldung.toDate(), QDate(2024, 5, 6));
  }
  // A conflict met while closing keeps the window open with the user's entry, as the message
  // says; the next close stores it.
  void konfliktBeimSchliessen() {
    TESTDATENBANK(m_db);
    // A one-off whole-day absence with reason "Kurs".
    QVERIFY(m_db.sqlLaden("INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, ganztaegig, beginn, ende, grund)"
                          " VALUES (50, 2, 0, 1, '2024-05-03 08:00', '2024-05-03 12:00', 'Kurs');"));
    Tguidezeitdetail f;
    f.Guidezaehler = 2;
    f.sqlausfuehren();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.Grundmemo->setFocus();
    f.Grundmemo->setPlainText("Fortbildung");
    // Another workstation changes the reason after the user has typed it but before anything is
    // saved.
    QVERIFY(m_db.sqlLaden("UPDATE guidezeiten SET grund = 'Urlaub' WHERE zaehler = 50;"));
    // The first Escape meets the conflict, so the window stays open, the user's text stays and the
    // stored reason stays Urlaub.
    QTest::keyClick(f.Grundmemo, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    // value(0) gives an empty string when nothing was shown, so the check fails then too.
    QVERIFY(Meldungen::gezeigt().value(0).startsWith(TTabelle::meldungKonflikt()));
    QCOMPARE(f.Grundmemo->toPlainText(), QString("Fortbildung"));
    QCOMPARE(v().einzelwert("SELECT grund FROM guidezeiten WHERE zaehler = 50").toString(), QString("Urlaub"));
    // The second Escape stores the entry against the row as it now stands, and the window closes.
    QTest::keyClick(f.Grundmemo, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QCOMPARE(v().einzelwert("SELECT grund FROM guidezeiten WHERE zaehler = 50").toString(), QString("Fortbildung"));
  }
};

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestGuidezeiten)
#include "tst_guidezeiten.moc"
