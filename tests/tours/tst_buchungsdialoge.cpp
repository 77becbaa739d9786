/*
 * Tests the booking dialogs: splitting a tour, date series, rebooking, participant counts and
 * topic details. Some tests drive widgets directly, others run dialogs modally through beimZeigen
 * callbacks that click their buttons. initTestCase fixes the clock and answers every message with
 * Ok, and init resets Konfig, clears the collected messages and reloads kFixture whenever the
 * database is ready. Tests that touch tours or topics start with TESTDATENBANK and compare rows
 * before and after saving. The messages that Meldungen records are compared and cleared between
 * steps.
 */
#include "Berlinerzeit.h"
#include "Testdatenbank.h"
#include "core/Konfiguration.h"
#include "platform/Datensatz.h"
#include "platform/Meldungen.h"
#include "platform/RadioGroup.h"
#include "platform/Uhr.h"
#include "tours/Splitten.h"
#include "tours/Teilnehmerdetails.h"
#include "tours/Terminserie.h"
#include "tours/Themadetails.h"
#include "tours/Umbuchung.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>
#include "Bildschirmfoto.h"
#include "Modaldialog.h"

namespace {

// Tour 5 has 14 participants: 12 paying and 2 reduced. Tours 30 and 31 together count 22 (20
// paying, 1 reduced, 1 free), and those sums recur in the split tests. The topic prices a person
// at 3, a reduced person at 2.5 and sets a minimum of 40. The explanations contain CRLF and markup
// so the topic dialog can be checked for plain display.
const char *kFixture = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM unterthemen; DELETE FROM guides; DELETE FROM guidefuehrungen;
DELETE FROM nutzerhistorie;
INSERT INTO guides (zaehler, name) VALUES (1, 'Noch niemand');
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, erlaeuterungen, preismitteilnehmerzahlmul, preiserm, mindestpreis,
 preisminbispersonen) VALUES (1, 'Rundgang', 'Rundgang durch das Haus', 'Treffpunkt <b>Foyer</b>\r\nDauer 90 Minuten', 1, 2.5, 40, 10);
INSERT INTO unterthemen (zaehler, titel, beschreibung, thema) VALUES (1, 'Für Kinder', 'Mit Suchspiel', 1);
-- 5: a tour of its own; 30, 31, 32: one split group, 32 received the full count
INSERT INTO fuehrungen (zaehler, von, bis, themennr, preis, teilnehmerzahl, zuzahlendeteilnehmer, teilnehmerermaessigt,
 teilnehmerfrei, gesplittetvon, teilnehmernichtgesplittet) VALUES
 (5, '2024-05-10 10:00', '2024-05-10 11:00', 1, 3, 14, 12, 2, 0, NULL, NULL),
 (30, '2024-05-10 10:00', '2024-05-10 11:00', 1, 3, 11, 10, 1, 0, 30, 0),
 (31, '2024-05-10 10:00', '2024-05-10 11:00', 1, 3, 11, 10, 0, 1, 30, NULL),
 (32, '2024-05-10 10:00', '2024-05-10 11:00', 1, 3, 21, 21, 0, 0, 30, 1);
)SQL";

// A picture of the window when VELMOR_BILDER names a folder.
void bild(QWidget *w, const QString &name) {
  const QString ordner = qEnvironmentVariable("VELMOR_BILDER");
  if (ordner.isEmpty())
    return;
  // Sizing, showing and processing events first lets the layout settle before the picture is
  // taken. Hiding afterwards means a test has to show the window again before its next clicks.
  w->adjustSize();
  w->show();
  QApplication::processEvents();
  // A failed save fails the test. QVERIFY leaves only bild, and the test's following steps still
  // run.
  QVERIFY(bildSpeichern(w, name));
  w->hide();
}

} // namespace

// m_db is shared by all tests of the class, and init reloads its rows before each test.
class TestBuchungsdialoge : public QObject {
  Q_OBJECT
  Testdatenbank m_db;

  TVerbindung &v() { return m_db.verbindung(); }
  // Ordered by zaehler, so first() is always tour 5 with the fixture.
  QList<TDatensatz> zahlen() {
    return v().zeilen("SELECT zaehler, teilnehmerzahl, zuzahlendeteilnehmer, teilnehmerermaessigt, teilnehmerfrei, gesamtpreisspalte "
                      "FROM fuehrungen ORDER BY zaehler");
  }
  // Formats counts as zaehler:total/paying/reduced/free. For example, fixture tour 5 gives
  // "5:14/12/2/0".
  static QString zahlentext(const TDatensatz &z) {
    return QString("%1:%2/%3/%4/%5").arg(z.alsInt("zaehler")).arg(z.alsInt("teilnehmerzahl")).arg(z.alsInt("zuzahlendeteilnehmer"))
        .arg(z.alsInt("teilnehmerermaessigt")).arg(z.alsInt("teilnehmerfrei"));
  }

private slots:
  void initTestCase() {
    // Sets today to 01.03.2024, which the rebooking dialog shows as its preset date.
    Uhr::setzen(Wandzeit(QDate(2024, 3, 1), QTime(8, 30)));
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
  }
  void cleanupTestCase() {
    // Restores the clock and configuration so later test cases do not inherit them.
    Uhr::setzen({});
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    Konfig = TKonfig();
    Konfig.benutzerfuehrungenschreiben = true;
    // Guide 1, "Noch niemand" in the fixture, is the one named as not booked. A split part shows
    // it as its guide.
    Konfig.nichtgebuchterGuide = "1";
    Konfig.maximaleTeilnehmerzahlproGruppe = 15;
    // Without a database the fixture is skipped, and the widget-only tests still run.
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture));
  }

  // --- split dialog ---------------------------------------------------------------------------

  void splittenVerteilt() {
    TSplitten d;
    QCOMPARE(d.windowTitle(), QString("Splitten"));
    d.Label1->setText("Eine Führung mit 100 Teilnehmer aufsplitten in:");
    QVERIFY(d.CheckBox1->isChecked());
    QCOMPARE(d.SpinEdit1->minimum(), 1);
    QCOMPARE(d.SpinEdit1->maximum(), 1000);
    d.teilnehmeranzahl = 100;
    // With 2 parts each would get 50.
    d.SpinEdit1->setValue(2);
    d.startberechnung();  // 50 each is above 20: one more part, once
    QCOMPARE(d.SpinEdit1->value(), 3);
    // 100 / 3 = 33 with remainder 1, which goes to the first part: 34 + 33 + 33 = 100.
    QCOMPARE(d.teilhemerprofuehrung, 33);
    QCOMPARE(d.restteilnehmer, 1);
    QCOMPARE(d.Label3->text(), QString("1: 34 Teiln.\n2: 33 Teiln.\n3: 33 Teiln."));

    d.SpinEdit1->setValue(4);
    // 100 / 4 = 25 with no remainder, so the label names one size instead of listing the parts.
    QCOMPARE(d.Label3->text(), QString("Führungen mit 25 Teilnehmern."));
    // Unchecks CheckBox1 (checked at the start). Without it every tour keeps all 100 and nothing
    // remains.
    d.CheckBox1->click();
    QCOMPARE(d.teilhemerprofuehrung, 100);
    QCOMPARE(d.restteilnehmer, 0);
    QCOMPARE(d.Label3->text(), QString("Führungen mit 100 Teilnehmern."));
    bild(&d, "Splitten");

    // abbruch stays set until the split button is pressed.
    QVERIFY(d.abbruch);
    QTest::mouseClick(d.SplittenButton, Qt::LeftButton);
    QVERIFY(!d.abbruch);
  }

  void splittdialogGibtWahlZurueck() {
    TSplittwahl wahl;
    wahl.teilnehmer = 100;
    wahl.frage = "Eine Führung mit 100 Teilnehmer aufsplitten in:";
    wahl.teile = 3;  // already raised by the 20-participant rule
    QString frage;
    int gezeigt = 0;
    // The callback runs when Splittdialog shows its modal TSplitten. It records what was
    // prefilled, changes the parts to 5, unchecks the box and confirms.
    beimZeigen<TSplitten>([&](TSplitten *d) {
      frage = d->Label1->text();
      gezeigt = d->SpinEdit1->value();
      d->SpinEdit1->setValue(5);
      d->CheckBox1->click();
      QTest::mouseClick(d->SplittenButton, Qt::LeftButton);
    });
    QVERIFY(Splittdialog()(wahl));
    QCOMPARE(frage, wahl.frage);
    QCOMPARE(gezeigt, 3);
    // The dialog's choices are written back into wahl, and the unchecked box becomes aufteilen =
    // false.
    QCOMPARE(wahl.teile, 5);
    QVERIFY(!wahl.aufteilen);

    // Cancelling and closing the window both make the call return false.
    beimZeigen<TSplitten>([](TSplitten *d) { QTest::mouseClick(d->AbbrechenButton, Qt::LeftButton); });
    QVERIFY(!Splittdialog()(wahl));
    beimZeigen<TSplitten>([](TSplitten *d) { d->close(); });
    QVERIFY(!Splittdialog()(wahl));
  }

  void splittenNurMitSchreibrecht() {
    TESTDATENBANK(m_db);
    Konfig.benutzerfuehrungenschreiben = false;
    // Tour 32 in the fixture. The refusal comes with a message and leaves all 4 tours in place.
    QVERIFY(!Fuehrungsplitten(v(), 32));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Schreibrechte."});
    Meldungen::gezeigtLeeren();
    QCOMPARE(v().einzelwert("SELECT COUNT(*) FROM fuehrungen").toInt(), 4);

    Konfig.benutzerfuehrungenschreiben = true;
    beimZeigen<TSplitten>([](TSplitten *d) {
      QCOMPARE(d->SpinEdit1->value(), 2);  // 21 / 15 rounds to 1, at least 2
      QTest::mouseClick(d->SplittenButton, Qt::LeftButton);
    });
    QList<int> neu;
    // neu receives the numbers of the rows created. Two parts of 21 add one row next to tour 32.
    QVERIFY(Fuehrungsplitten(v(), 32, nullptr, &neu));
    QCOMPARE(neu.size(), 1);
    // The part's derived columns come from the recomputation.
    QCOMPARE(v().einzelwert("SELECT gebuchteguidesspalte FROM fuehrungen WHERE zaehler = ?", {neu[0]}).toString(), QString("Noch niemand"));
  }

  // --- series dialog --------------------------------------------------------------------------

  void serieMusterZeigtFelder_data() {
    // muster is the radio index. tag and monat say whether the day fields and the month field are
    // visible, and wochentage says whether the weekday boxes are.
    QTest::addColumn<int>("muster");
    QTest::addColumn<QString>("einheit");
    QTest::addColumn<bool>("tag");
    QTest::addColumn<bool>("monat");
    QTest::addColumn<bool>("wochentage");
    QTest::newRow("täglich") << 0 << "Tag(e)" << false << false << false;
    QTest::newRow("wöchentlich") << 1 << "Woche(n) am" << false << false << true;
    QTest::newRow("monatlich") << 2 << "Monats" << true << false << false;
    QTest::newRow("jährlich") << 3 << "Jahre" << true << true << false;
  }
  void serieMusterZeigtFelder() {
    QFETCH(int, muster);
    QFETCH(QString, einheit);
    QFETCH(bool, tag);
    QFETCH(bool, monat);
    QFETCH(bool, wochentage);
    TTerminserie d;
    d.RadioGroup1->knopf(muster)->click();
    QCOMPARE(d.RadioGroup1->ItemIndex(), muster);
    QCOMPARE(d.EinheitLabel->text(), einheit);
    QVERIFY(!d.SpinEdit1->isHidden());
    QCOMPARE(!d.SpinEdit2->isHidden(), tag);
    QCOMPARE(!d.AmLabel->isHidden(), tag);
    QCOMPARE(!d.SpinEdit3->isHidden(), monat);
    QCOMPARE(!d.TagCheckGroup->isHidden(), wochentage);
    // With the month field shown the label names day and month, otherwise only the day.
    if (tag)
      QCOMPARE(d.TagLabel->text(), QString(monat ? "Tag, Monat" : ". Tag"));
  }

  void serieBerechnetTermine_data() {
    QTest::addColumn<QDate>("von");
    QTest::addColumn<QDate>("bis");
    QTest::addColumn<int>("muster");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("monat");
    QTest::addColumn<QString>("wochentage");  // "x" ticked, Monday first
    QTest::addColumn<QStringList>("zeiten");
    QTest::newRow("täglich") << QDate(2024, 3, 1) << QDate(2024, 3, 3) << 0 << 1 << 1 << 1 << "......."
                             << QStringList{"01.03.2024", "02.03.2024", "03.03.2024"};
    QTest::newRow("wöchentlich Mo und Do") << QDate(2024, 3, 4) << QDate(2024, 3, 17) << 1 << 1 << 1 << 1 << "x..x..."
                                           << QStringList{"04.03.2024", "07.03.2024", "11.03.2024", "14.03.2024"};
    // Monthly on the 31st skips February, April and June, which have no 31st.
    QTest::newRow("monatlich am 31.") << QDate(2023, 1, 1) << QDate(2023, 6, 30) << 2 << 1 << 31 << 1 << "......."
                                      << QStringList{"31.01.2023", "31.03.2023", "31.05.2023"};
    // Every two years from 02.01.2020 gives 2021 and 2023 within the range, not 2020 or 2025.
    QTest::newRow("alle 2 Jahre am 15. Mai") << QDate(2020, 1, 2) << QDate(2024, 12, 31) << 3 << 2 << 15 << 5 << "......."
                                             << QStringList{"15.05.2021", "15.05.2023"};
    // An end before the start gives no dates.
    QTest::newRow("Ende vor Anfang") << QDate(2024, 3, 5) << QDate(2024, 3, 1) << 0 << 1 << 1 << 1 << "......." << QStringList{};
  }
  void serieBerechnetTermine() {
    QFETCH(QDate, von);
    QFETCH(QDate, bis);
    QFETCH(int, muster);
    QFETCH(int, n);
    QFETCH(int, tag);
    QFETCH(int, monat);
    QFETCH(QString, wochentage);
    QFETCH(QStringList, zeiten);
    TTerminserie d;
    QCOMPARE(d.windowTitle(), QString("Serie"));
    // Every change of a control recomputes the list.
    d.Dateedit1->setDate(von);
    d.Dateedit2->setDate(bis);
    d.RadioGroup1->knopf(muster)->click();
    d.SpinEdit1->setValue(n);
    d.SpinEdit2->setValue(tag);
    d.SpinEdit3->setValue(monat);
    // Character i of wochentage ticks Tage[i], Monday first.
    for (int i = 0; i < 7; ++i)
      d.Tage[i]->setChecked(wochentage[i] == 'x');
    QCOMPARE(d.zeiten, zeiten);
    QCOMPARE(d.ListBox1->count(), zeiten.size());
    for (int i = 0; i < zeiten.size(); ++i)
      QCOMPARE(d.ListBox1->item(i)->text(), zeiten[i]);
    // tage() must yield as many dates as the text list.
    QCOMPARE(d.tage().size(), zeiten.size());
  }

  void serieEintragenPrueftZeiten() {
    TTerminserie d;
    d.beginnzeitbox->addItems({"10:00", "10:15"});
    d.endezeitbox->addItems({"11:00", "11:15"});
    d.Dateedit1->setDate(QDate(2024, 3, 1));
    d.Dateedit2->setDate(QDate(2024, 3, 2));
    // Shown so that isVisible afterwards tells whether the button closed the dialog.
    d.show();
    d.beginnzeitbox->setEditText("10:77");
    QTest::mouseClick(d.EintragenButton, Qt::LeftButton);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte geben Sie eine gültige Uhrzeit ein!"});
    QVERIFY(d.abbruch);
    QVERIFY(d.isVisible());
    // The bad text is kept for correction, and beginn() stays empty.
    QCOMPARE(d.beginnzeitbox->currentText(), QString("10:77"));
    QVERIFY(!d.beginn());

    // An end before the start would give tours that end before they begin.
    Meldungen::gezeigtLeeren();
    // The end box still shows its first item, 11:00, so a start at 11:30 comes after it.
    d.beginnzeitbox->setEditText("11:30");
    QTest::mouseClick(d.EintragenButton, Qt::LeftButton);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Das Ende liegt vor dem Beginn der Führung."});
    QVERIFY(d.abbruch);
    QVERIFY(d.isVisible());

    Meldungen::gezeigtLeeren();
    // 10:15 before 11:00 is accepted, the dialog closes and the series covers both days.
    d.beginnzeitbox->setEditText("10:15");
    QTest::mouseClick(d.EintragenButton, Qt::LeftButton);
    QVERIFY(Meldungen::gezeigt().isEmpty());
    QVERIFY(!d.abbruch);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.zeiten, (QStringList{"01.03.2024", "02.03.2024"}));
    QCOMPARE(d.beginn(), std::optional<QTime>(QTime(10, 15)));
    QCOMPARE(d.ende(), std::optional<QTime>(QTime(11, 0)));

    TTerminserie abgebrochen;
    abgebrochen.show();
    QTest::mouseClick(abgebrochen.AbbrechenButton, Qt::LeftButton);
    QVERIFY(abgebrochen.abbruch);
  }

  // A series of a tour at 02:30 over the last Sunday of March (Europe/Berlin): that day has no
  // 02:30, so the series is refused before a copy is made without its start.
  void serieUeberDieUebersprungeneStunde() {
    BERLINER_ZEIT();
    TTerminserie d;
    d.Fuehrungszeitensetzen(Wandzeit(QDate(2027, 3, 27), QTime(2, 30)), Wandzeit(QDate(2027, 3, 27), QTime(4, 0)));
    d.Dateedit1->setDate(QDate(2027, 3, 27));
    d.Dateedit2->setDate(QDate(2027, 3, 29));
    d.show();
    QTest::mouseClick(d.EintragenButton, Qt::LeftButton);
    // The series runs daily from 27.03 to 29.03 and so crosses 28.03. Both lines of the message
    // are joined with \r.
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte geben Sie eine gültige Uhrzeit ein!\rAm 28.03.2027 gibt es diese Uhrzeit nicht."});
    QVERIFY(d.abbruch);
    QVERIFY(d.isVisible());
    // Without that Sunday the series is made.
    Meldungen::gezeigtLeeren();
    // Ending on 27.03 keeps only the day that has 02:30, and the series is accepted.
    d.Dateedit2->setDate(QDate(2027, 3, 27));
    QTest::mouseClick(d.EintragenButton, Qt::LeftButton);
    QVERIFY(Meldungen::gezeigt().isEmpty());
    QVERIFY(!d.abbruch);
  }

  void serieAusDatensatz() {
    // The series columns: start, end, pattern, the three spin values and one column per weekday,
    // Monday first.
    const QStringList spalten = {"sab", "sbis", "smuster", "spin1", "spin2", "spin3", "smo", "sdi", "smi", "sdo", "sfr", "ssa", "sso"};
    TDatensatz gespeichert("fuehrungen", spalten);
    gespeichert.setzen("sab", QDate(2024, 3, 4));
    gespeichert.setzen("sbis", QDate(2024, 3, 31));
    gespeichert.setzen("smuster", 1);
    gespeichert.setzen("spin1", 2);
    gespeichert.setzen("spin2", 0);  // 0: the preset stays
    gespeichert.setzen("smo", 1);
    gespeichert.setzen("sfr", 1);
    gespeichert.setzen("sdi", 0);
    TTerminserie d;
    d.Tage[2]->setChecked(true);  // an empty column leaves the box alone
    d.serieAnzeigen(gespeichert);
    QCOMPARE(d.RadioGroup1->ItemIndex(), 1);
    QCOMPARE(d.SpinEdit1->value(), 2);
    // spin2 was 0, so SpinEdit2 keeps its preset of 1.
    QCOMPARE(d.SpinEdit2->value(), 1);
    // smo and sfr tick Monday and Friday, sdi = 0 clears Tuesday, and Wednesday stays ticked from
    // before because smi is empty.
    QVERIFY(d.Tage[0]->isChecked() && !d.Tage[1]->isChecked() && d.Tage[2]->isChecked() && d.Tage[4]->isChecked());
    QVERIFY(!d.TagCheckGroup->isHidden());
    // Every second week from the first Monday on (the counter steps up on 04.03.).
    QCOMPARE(d.zeiten, (QStringList{"04.03.2024", "06.03.2024", "08.03.2024", "18.03.2024", "20.03.2024", "22.03.2024"}));
    d.beginnzeitbox->addItems({"10:00", "10:15"});
    d.endezeitbox->addItems({"11:00", "11:15"});
    bild(&d, "Terminserie");

    TDatensatz zurueck("fuehrungen", spalten);
    // Writes the dialog's state back into the row.
    d.serieUebernehmen(zurueck);
    QCOMPARE(zurueck.alsDatum("sab"), QDate(2024, 3, 4));
    QCOMPARE(zurueck.alsDatum("sbis"), QDate(2024, 3, 31));
    QCOMPARE(zurueck.alsInt("smuster"), 1);
    QCOMPARE(zurueck.alsInt("spin1"), 2);
    // The preset 1 is written back, not the 0 read earlier.
    QCOMPARE(zurueck.alsInt("spin2"), 1);
    // Wednesday is written as ticked, and Sunday, never ticked, as not.
    QVERIFY(zurueck.alsBool("smo") && zurueck.alsBool("smi") && zurueck.alsBool("sfr") && !zurueck.alsBool("sso"));
  }

  // --- rebooking ------------------------------------------------------------------------------

  void umbuchung() {
    TUmbuchung d;
    QCOMPARE(d.windowTitle(), QString("Umbuchung"));
    QCOMPARE(d.Dateedit1->date(), QDate(2024, 3, 1));  // today
    QCOMPARE(d.oeffnen->text(), QString("öffnen ?"));
    d.zeitbox->addItems({"09:45", "10:00"});
    d.Dateedit1->setDate(QDate(2024, 6, 3));
    d.show();
    // Not a time: the dialog refuses it, stays open and keeps the text.
    d.zeitbox->setEditText("zehn");
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte geben Sie eine gültige Uhrzeit ein!"});
    QVERIFY(d.abbruch);
    QVERIFY(d.isVisible());
    QCOMPARE(d.zeitbox->currentText(), QString("zehn"));
    bild(&d, "Umbuchung");

    // Shown again because bild hid the dialog.
    d.show();
    // Index 1 is "10:00", and clicking oeffnen checks it.
    d.zeitbox->setCurrentIndex(1);
    d.oeffnen->click();
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    QVERIFY(!d.abbruch);
    QVERIFY(d.oeffnen->isChecked());
    QCOMPARE(d.neuerBeginn(), std::optional<QDateTime>(Wandzeit(QDate(2024, 6, 3), QTime(10, 0))));

    TUmbuchung abbruch;
    abbruch.show();
    QTest::mouseClick(abbruch.AbbruchButton, Qt::LeftButton);
    QVERIFY(abbruch.abbruch);
  }

  // A start the clocks skip (Europe/Berlin, 28.03.2027 02:30) is refused like a bad time.
  void umbuchungInDieUebersprungeneStunde() {
    BERLINER_ZEIT();
    TUmbuchung d;
    d.Dateedit1->setDate(QDate(2027, 3, 28));
    d.show();
    // 02:30 on 28.03.2027 does not exist in Europe/Berlin, so no new start is given.
    d.zeitbox->setEditText("02:30");
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte geben Sie eine gültige Uhrzeit ein!"});
    QVERIFY(d.abbruch);
    QVERIFY(d.isVisible());
    QVERIFY(!d.neuerBeginn());
    // 03:00 exists and is accepted as given.
    d.zeitbox->setEditText("03:00");
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    QVERIFY(!d.abbruch);
    QCOMPARE(d.neuerBeginn()->toString("dd.MM.yyyy hh:mm"), QString("28.03.2027 03:00"));
  }

  // --- participant details --------------------------------------------------------------------

  void teilnehmerEinerFuehrung() {
    TESTDATENBANK(m_db);
    TTeilnehmerdetails d;
    QVERIFY(d.fuehrungLaden(v(), 5));
    // Tour 5 belongs to no split group, so the split box is off and cannot be changed.
    QVERIFY(!d.splitt->isEnabled());
    QVERIFY(!d.splitt->isChecked());
    QCOMPARE(d.Label2->text(), QString("14"));
    QCOMPARE(d.zEdit->value(), 12);
    QCOMPARE(d.eEdit->value(), 2);
    QCOMPARE(d.Label1->text(), QString("14"));
    QCOMPARE(d.Label6->text(), QString("41,00 €"));  // 12 x 3 + 2 x 2,50

    // 10 paying, 2 reduced, 3 free: 15, and the minimum price up to 10 paying.
    d.show();
    d.zEdit->setValue(10);
    d.fEdit->setValue(3);
    QCOMPARE(d.Label1->text(), QString("15"));
    // 10 x 3 + 2 x 2,50 = 35, raised to the minimum of 40. The total is 10 + 2 + 3 = 15.
    QCOMPARE(d.Label6->text(), QString("40,00 €"));
    QCOMPARE(d.fuehrungzuzahlen, 10);
    bild(&d, "Teilnehmerdetails");
    // Shown again after bild hid it, so the OK click reaches the dialog.
    d.show();
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    QVERIFY(!d.abbruch);
    QCOMPARE(d.fuehrungfrei, 3);

    // Without the write right nothing is written and nothing said.
    Konfig.benutzerfuehrungenschreiben = false;
    // Without write rights the save returns false, and the row keeps the fixture's counts.
    QVERIFY(!Teilnehmerdetailsspeichern(v(), d));
    QCOMPARE(zahlentext(zahlen().first()), QString("5:14/12/2/0"));
    Konfig.benutzerfuehrungenschreiben = true;
    // With rights the dialog's counts and the recomputed price 40 are stored, without any message.
    QVERIFY(Teilnehmerdetailsspeichern(v(), d));
    QCOMPARE(zahlentext(zahlen().first()), QString("5:15/10/2/3"));
    QCOMPARE(zahlen().first().alsDouble("gesamtpreisspalte"), 40.0);
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  void teilnehmerEinerSplittgruppe() {
    TESTDATENBANK(m_db);
    TTeilnehmerdetails d;
    QVERIFY(d.fuehrungLaden(v(), 30));
    // 32 received the full count and is left out of the sums.
    QVERIFY(d.splitt->isEnabled());
    QVERIFY(d.splitt->isChecked());
    QCOMPARE(d.splittteile, 2);
    // 30 and 31 together: 11 + 11 = 22 in all, 10 + 10 = 20 paying, 1 + 0 reduced, 0 + 1 free.
    QCOMPARE(d.Label2->text(), QString("22"));
    QCOMPARE(d.zEdit->value(), 20);
    QCOMPARE(d.eEdit->value(), 1);
    QCOMPARE(d.fEdit->value(), 1);

    // The tour's own counts one click away; the program's own setting changes nothing.
    d.show();
    // Unchecking shows tour 30's own counts (10 paying, 11 in all). zusammenzuzahlen keeps the
    // group's 20.
    d.splitt->click();
    QCOMPARE(d.zEdit->value(), 10);
    QCOMPARE(d.Label2->text(), QString("11"));
    QCOMPARE(d.zusammenzuzahlen, 20);
    d.splitt->click();
    QCOMPARE(d.zEdit->value(), 20);

    d.zEdit->setValue(21);
    d.eEdit->setValue(3);
    QCOMPARE(d.zusammenzuzahlen, 21);
    // The per-tour value changes only on OK, which takes the group values 21, 3 and 1.
    QCOMPARE(d.fuehrungzuzahlen, 10);
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    QCOMPARE(d.fuehrungzuzahlen, 21);
    QCOMPARE(d.fuehrungermaessigt, 3);
    QCOMPARE(d.fuehrungfrei, 1);

    // Whole shares for every part, the remainders to the tour itself.
    QVERIFY(Teilnehmerdetailsspeichern(v(), d));
    QStringList texte;
    for (const TDatensatz &z : zahlen())
      texte << zahlentext(z);
    QCOMPARE(texte, (QStringList{"5:14/12/2/0", "30:14/11/2/1", "31:11/10/1/0", "32:11/10/1/0"}));
    // Prices follow: 11 x 3 + 2 x 2,50 = 38; 10 paying get the minimum price.
    const QList<TDatensatz> z = zahlen();
    QCOMPARE(z[1].alsDouble("gesamtpreisspalte"), 38.0);
    // 10 x 3 + 1 x 2,50 = 32,50, below the minimum, so 40.
    QCOMPARE(z[2].alsDouble("gesamtpreisspalte"), 40.0);
    QCOMPARE(z[3].alsDouble("gesamtpreisspalte"), 40.0);
  }

  // The topic cannot be read: the dialog does not open on a price of 0, and a save that cannot
  // recompute the price stores neither the counts nor a price of 0.
  void teilnehmerOhneLesbaresThema() {
    TESTDATENBANK(m_db);
    // A price of 41 makes an overwrite with 0 visible. Renaming the topic table makes the price
    // query fail.
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gesamtpreisspalte = 41 WHERE zaehler = 5; RENAME TABLE themen TO themen_weg;"));
    TTeilnehmerdetails d;
    const bool geladen = d.fuehrungLaden(v(), 5);
    // The table is renamed back before any check, so a failing check cannot leave it missing for
    // later tests.
    QVERIFY(m_db.sqlLaden("RENAME TABLE themen_weg TO themen;"));
    QVERIFY(!geladen);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Fehlerhafte SQL-Abfrage."});

    Meldungen::gezeigtLeeren();
    // With the table back the load succeeds. The table is removed only around the save.
    QVERIFY(d.fuehrungLaden(v(), 5));
    d.show();
    d.zEdit->setValue(10);
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    QVERIFY(m_db.sqlLaden("RENAME TABLE themen TO themen_weg;"));
    const bool gespeichert = Teilnehmerdetailsspeichern(v(), d);
    QVERIFY(m_db.sqlLaden("RENAME TABLE themen_weg TO themen;"));
    QVERIFY(!gespeichert);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Fehlerhafte SQL-Abfrage."});
    // The failed save changed neither the counts nor the stored price of 41.
    QCOMPARE(zahlentext(zahlen().first()), QString("5:14/12/2/0"));
    QCOMPARE(zahlen().first().alsDouble("gesamtpreisspalte"), 41.0);
  }

  void teilnehmerAbbrechen() {
    TESTDATENBANK(m_db);
    TTeilnehmerdetails d;
    // A tour that does not exist cannot be loaded.
    QVERIFY(!d.fuehrungLaden(v(), 999));
    QVERIFY(d.fuehrungLaden(v(), 5));
    d.show();
    QTest::mouseClick(d.AbbrechenButton, Qt::LeftButton);
    QVERIFY(d.abbruch);
    // After cancelling, the save refuses and the row stays as in the fixture.
    QVERIFY(!Teilnehmerdetailsspeichern(v(), d));
    QCOMPARE(zahlentext(zahlen().first()), QString("5:14/12/2/0"));
  }

  // --- topic details --------------------------------------------------------------------------

  void themadetails() {
    TESTDATENBANK(m_db);
    TThemadetails d;
    QCOMPARE(d.windowTitle(), QString("Themadetails"));
    QVERIFY(d.themaAnzeigen(v(), 1));
    QCOMPARE(d.Themalabel->text(), QString("Rundgang"));
    QCOMPARE(d.Titellabel->text(), QString("Rundgang durch das Haus"));
    // Shown as text, not as markup.
    QCOMPARE(d.Erlaeuterungenlabel->textFormat(), Qt::PlainText);
    // The stored CRLF appears as a single line break, and the tags appear as text.
    QCOMPARE(d.Erlaeuterungenlabel->text(), QString("Treffpunkt <b>Foyer</b>\nDauer 90 Minuten"));
    QVERIFY(d.subthemaAnzeigen(v(), 1));
    QVERIFY(!d.Subthemabox->isHidden());
    QCOMPARE(d.Subthematitel->text(), QString("Für Kinder"));
    QCOMPARE(d.Subthemamemo->toPlainText(), QString("Mit Suchspiel"));
    bild(&d, "Themadetails");

    // An unknown subtopic returns false and hides the subtopic box.
    QVERIFY(!d.subthemaAnzeigen(v(), 99));
    QVERIFY(d.Subthemabox->isHidden());
    QVERIFY(!d.themaAnzeigen(v(), 99));
    // An unknown topic returns false and clears the topic label.
    QCOMPARE(d.Themalabel->text(), QString());
    d.show();
    QTest::mouseClick(d.SchliessenButton, Qt::LeftButton);
    QVERIFY(!d.isVisible());
  }
};

// A full application main, since the tests show widgets.
QTEST_MAIN(TestBuchungsdialoge)
#include "tst_buchungsdialoge.moc"
