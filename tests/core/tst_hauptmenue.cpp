/*
 * Tests the main menu. Menuezustandermitteln turns a TKonfig and an installation name into
 * enabled, visible and title states per button, with no window involved. THauptmenue tests
 * register opener callbacks with Oeffnersetzen, show the menu and click buttons, and observe
 * visibility, activation, reminders and the closing signal. The global login flag, Konfig and the
 * clock are set per test. The program folder points to a temporary directory, so the config.ini
 * written on close lands there. modalSchliessen closes modal windows from a timer that fires
 * inside their event loops.
 */
#include "core/Anmeldungen.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Fensterlauf.h"
#include "platform/IniFile.h"
#include "platform/Uhr.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include "Bildschirmfoto.h"

class TestHauptmenue : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  // Closes every modal window that comes up while the test runs and counts them.
  int modalSchliessen(const std::function<void()> &aktion) {
    // The timer fires in the event loop a modal window runs, so it can close each modal widget as
    // it becomes active. It is local, so it stops when the action returns. The count is the number
    // of modal windows seen.
    int anzahl = 0;
    QTimer t;
    t.setInterval(10);
    connect(&t, &QTimer::timeout, [&] {
      if (QWidget *w = QApplication::activeModalWidget()) {
        ++anzahl;
        w->close();
      }
    });
    t.start();
    aktion();
    return anzahl;
  }

private slots:
  // Closing a menu writes config.ini, which then goes into the temporary folder.
  void initTestCase() { Programmordnersetzen(m_dir.path()); }
  void init() { Konfig = TKonfig(); }

  void rechteBestimmenDieKnoepfe_data() {
    QTest::addColumn<int>("art");  // 0 superuser, 1 guide, 2 day overview, 3 guide and superuser, 4 reader
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<bool>("aktiv");
    QTest::addColumn<bool>("sichtbar");
    QTest::newRow("superuser Benutzer") << 0 << "UserButton" << true << true;
    QTest::newRow("superuser DB") << 0 << "DBButton" << true << true;
    QTest::newRow("superuser Konfig") << 0 << "KonfigButton" << true << true;
    // A guide sees the configuration button but cannot use it, and the user administration is
    // hidden.
    QTest::newRow("Guide Konfig gesperrt") << 1 << "KonfigButton" << false << true;
    QTest::newRow("Guide ohne Benutzerverwaltung") << 1 << "UserButton" << false << false;
    // Hidden but enabled: visibility and enabled state are decided separately.
    QTest::newRow("Guide ohne DB") << 1 << "DBButton" << true << false;
    QTest::newRow("Guide liest Führungen") << 1 << "BildungButton" << true << true;
    QTest::newRow("Tagesübersicht ohne Konfig") << 2 << "KonfigButton" << false << false;
    QTest::newRow("Tagesübersicht ohne Reservierungen") << 2 << "ResButton" << true << false;
    QTest::newRow("Tagesübersicht Kalender") << 2 << "TagesButton" << true << true;
    QTest::newRow("Guide+superuser sieht DB") << 3 << "DBButton" << true << true;
    QTest::newRow("Guide+superuser ohne Benutzerverwaltung") << 3 << "UserButton" << true << false;
    QTest::newRow("Guide+superuser Konfig gesperrt") << 3 << "KonfigButton" << false << true;
    QTest::newRow("Leser ohne Themen") << 4 << "ThemenButton" << false << true;
    QTest::newRow("Leser ohne Räume") << 4 << "RaeumeButton" << false << true;
    QTest::newRow("Leser Raumbelegungen") << 4 << "RaumplanungButton" << true << true;
    QTest::newRow("Leser ohne Konfiguration") << 4 << "KonfigButton" << false << true;
    // The info button stays hidden even for a superuser.
    QTest::newRow("Info-Forum nie sichtbar") << 0 << "InfoButton" << true << false;
  }
  void rechteBestimmenDieKnoepfe() {
    QFETCH(int, art);
    QFETCH(QString, knopf);
    QFETCH(bool, aktiv);
    QFETCH(bool, sichtbar);
    TKonfig k;
    // Art 0 and 3 are superusers, and 1 and 3 have a guide number.
    k.superuser = art == 0 || art == 3;
    k.benutzerguidezaehler = (art == 1 || art == 3) ? 7 : 0;
    k.benutzerTagesuebersichtlesen = art == 2;
    // Read and write rights already include the superuser right.
    k.benutzerfuehrungenlesen = true;
    // Room reading comes with the reader kind and with superuser rights.
    k.benutzerraeumelesen = art == 4 || k.superuser;
    k.benutzerfuehrungenschreiben = k.superuser;
    k.benutzerraeumeschreiben = k.superuser;
    k.benutzerkonfigschreiben = k.superuser;
    // The installation name is passed explicitly, so no configuration file is read.
    const auto z = Menuezustandermitteln(k, "Tannhorst");
    QVERIFY(z.contains(knopf));
    QCOMPARE(z[knopf].aktiv, aktiv);
    QCOMPARE(z[knopf].sichtbar, sichtbar);
  }

  void beschriftungNachEinrichtung() {
    TKonfig k;
    // In Qt button text, && shows a literal ampersand and & marks the shortcut letter.
    QCOMPARE(Menuezustandermitteln(k, "Morwenstal")["Guidebutton"].titel, QString("&Guides && Referenten"));
    // Other installations get no title for the guide button but the addresses title for the groups
    // button.
    QVERIFY(Menuezustandermitteln(k, "Kestrafon")["Guidebutton"].titel.isEmpty());
    QCOMPARE(Menuezustandermitteln(k, "Kestrafon")["GruppenButton"].titel, QString("&Adressen"));
  }

  void fensterOhneOeffnerBleibenGesperrt() {
    Anmeldungerfolgreich = true;
    Konfig.superuser = true;
    Konfig.vollstaendigerbenutzername = "Erika Muster";
    Konfig.BenutzerHerkunft = "Nord";
    THauptmenue m;
    // Only the user button gets an opener, so it is enabled while the guide button, which has
    // none, stays disabled even for a superuser.
    m.Oeffnersetzen("UserButton", [](THauptmenue *) {});
    m.Anmeldunganzeigen();
    QVERIFY(m.UserButton->isEnabled());
    QVERIFY(!m.Guidebutton->isEnabled());
    QVERIFY(m.CloseButton->isEnabled());
    // The label joins the full user name and the origin with ", ".
    QCOMPARE(m.Label2->text(), QString("Erika Muster, Nord"));
    QCOMPARE(m.GruppenButton->text(), QString("&Adressen"));
  }

  // The module windows that stand in for the menu hide it while they run; the dialogs in front
  // of it leave it shown. Either way the menu is shown, active and activated again afterwards,
  // also when the window never opened or ended with an error.
  void menueVerbirgtSichFuerModule_data() {
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<bool>("fuehrungsliste");
    QTest::addColumn<bool>("verborgen");
    QTest::newRow("Guides") << "Guidebutton" << false << true;
    QTest::newRow("Räume") << "RaeumeButton" << false << true;
    QTest::newRow("Bildung: Planung") << "BildungButton" << false << true;
    QTest::newRow("Bildung: Liste") << "BildungButton" << true << true;
    QTest::newRow("Adressen") << "GruppenButton" << false << true;
    QTest::newRow("Raumbelegungen") << "RaumplanungButton" << false << true;
    QTest::newRow("Datenbank") << "DBButton" << false << true;
    QTest::newRow("Benutzer") << "UserButton" << false << true;
    QTest::newRow("Themen") << "ThemenButton" << false << false;
    QTest::newRow("Kalender") << "TagesButton" << false << false;
    QTest::newRow("Konfiguration") << "KonfigButton" << false << false;
    QTest::newRow("Kennwort") << "KennwortButton" << false << false;
    QTest::newRow("Reservierungen") << "ResButton" << false << false;
  }
  void menueVerbirgtSichFuerModule() {
    QFETCH(QString, knopf);
    QFETCH(bool, fuehrungsliste);
    QFETCH(bool, verborgen);
    Anmeldungerfolgreich = true;
    Konfig.superuser = true;
    Konfig.benutzerfuehrungenlesen = Konfig.benutzerfuehrungenschreiben = true;
    Konfig.benutzerraeumelesen = Konfig.benutzerraeumeschreiben = true;
    Konfig.benutzergruppenverwlesen = Konfig.benutzergruppenverwschreiben = true;
    Konfig.benutzerkonfigschreiben = true;
    Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = fuehrungsliste;
    THauptmenue m;
    int aktivierungen = 0;
    // The comma operator counts the call and returns 0 reminders.
    m.Erinnerungenpruefen = [&](THauptmenue *) { return ++aktivierungen, 0; };
    // 0: a window runs modally and is closed; 1: nothing opens; 2: the opening fails.
    int art = 0;
    bool sichtbarWaehrenddessen = true;
    // Which opener belongs to the education button depends on the list-or-planning setting, so it
    // is looked up from Konfig.
    const QString oeffner = knopf == "BildungButton" ? Bildungsfensterermitteln(Konfig) : knopf;
    m.Oeffnersetzen(oeffner, [&](THauptmenue *menue) {
      // Records the menu's visibility at the moment the opener runs, which is when a module window
      // would hide it.
      sichtbarWaehrenddessen = menue->isVisible();
      if (art == 1)
        return;
      if (art == 2)
        throw std::runtime_error("kein Fenster");
      QDialog fenster(menue);
      // The zero-delay close fires only once the dialog's own loop is running, so
      // Fensterausfuehren returns on its own.
      QTimer::singleShot(0, &fenster, [&fenster] { fenster.close(); });
      Fensterausfuehren(fenster);
    });
    m.Anmeldunganzeigen();
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    auto *b = m.findChild<QPushButton *>(knopf);
    QVERIFY(b && b->isEnabled());
    for (art = 0; art < 3; ++art) {
      // Another window takes focus first, so the menu becoming active again after the run can be
      // observed.
      QWidget anderes;
      anderes.show();
      anderes.activateWindow();
      QTRY_VERIFY(!m.isActiveWindow());
      // Preset to the expected value, so only a wrong value recorded by the opener fails the
      // comparison.
      sichtbarWaehrenddessen = !verborgen;
      bool fehler = false;
      try {
        // The exception thrown by the opener passes through click() to the test.
        b->click();
      } catch (const std::runtime_error &) {
        fehler = true;
      }
      // Only the failing kind may throw.
      QCOMPARE(fehler, art == 2);
      QCOMPARE(sichtbarWaehrenddessen, !verborgen);
      QVERIFY(m.isVisible());
      // Hidden modules must give focus back to the menu, including after "nothing opened" and the
      // exception.
      if (verborgen)
        QTRY_VERIFY(m.isActiveWindow());
    }
    // Every window that closed activated the menu again.
    QCOMPARE(aktivierungen, 2);
  }

  void weihnachtsgrussEinmalProLauf() {
    Anmeldungerfolgreich = true;
    // The clock is set to a day that shows the greeting.
    Uhr::setzen(QDateTime(QDate(2026, 12, 19), QTime(9, 0)));
    THauptmenue m;
    // The first activation shows one modal greeting and sets angezeigt; the second shows none.
    QCOMPARE(modalSchliessen([&] { m.Aktivierung(); }), 1);
    QVERIFY(m.angezeigt);
    QCOMPARE(modalSchliessen([&] { m.Aktivierung(); }), 0);
    // A menu created one minute before midnight of the previous day shows no greeting.
    Uhr::setzen(QDateTime(QDate(2026, 12, 18), QTime(23, 59)));
    THauptmenue vortag;
    QCOMPARE(modalSchliessen([&] { vortag.Aktivierung(); }), 0);
    // A run that passes midnight greets at the next activation.
    Uhr::setzen(QDateTime(QDate(2026, 12, 19), QTime(0, 1)));
    QCOMPARE(modalSchliessen([&] { vortag.Aktivierung(); }), 1);
    // The clock is cleared so later tests use the real time.
    Uhr::setzen({});
  }

  void aktivierungZeigtErinnerungenUndSchliesstOhneAnmeldung() {
    Anmeldungerfolgreich = true;
    Uhr::setzen(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    THauptmenue m;
    int aufrufe = 0;
    // The callback returns a running count, and erinnerungsanzahl keeps the value from the latest
    // activation.
    m.Erinnerungenpruefen = [&](THauptmenue *) { return ++aufrufe; };
    m.show();
    m.Aktivierung();
    m.Aktivierung();
    QCOMPARE(aufrufe, 2);
    QCOMPARE(m.erinnerungsanzahl, 2);
    QSignalSpy zu(&m, &THauptmenue::geschlossen);
    // Once the login has failed, activation emits geschlossen and skips the reminder check, so the
    // count stays at 2.
    Anmeldungerfolgreich = false;
    m.Aktivierung();
    QCOMPARE(zu.count(), 1);
    QCOMPARE(aufrufe, 2);
    Uhr::setzen({});
  }

  void schliessenSchreibtLetztenBenutzer() {
    Anmeldungerfolgreich = true;
    Konfig.Benutzername = "emuster";
    {
      THauptmenue m;
      m.show();
      m.close();
    }
    TIniFile ini(Konfigurationsdatei());
    // The user name from Konfig is saved as lastuser in [user].
    QCOMPARE(ini.readString("user", "lastuser"), QString("emuster"));
  }

  // A user with read rights only sees the buttons that can do nothing for them as disabled,
  // the icons of the small ones faded.
  void leserSiehtGesperrteKnoepfe() {
    Anmeldungerfolgreich = true;
    Konfig.vollstaendigerbenutzername = "Lena Leser";
    Konfig.benutzerfuehrungenlesen = Konfig.benutzerraeumelesen = Konfig.benutzergruppenverwlesen = true;
    THauptmenue m;
    // Every button gets a no-op opener, so only the rights decide which buttons are enabled.
    for (QPushButton *b : m.findChildren<QPushButton *>())
      m.Oeffnersetzen(b->objectName(), [](THauptmenue *) {});
    // The planning opener has its own name and does not come from a button's object name, so it is
    // set separately.
    m.Oeffnersetzen(kOeffnerPlanung, [](THauptmenue *) {});
    m.Anmeldunganzeigen();
    m.show();
    for (QPushButton *b : {m.KonfigButton, m.ThemenButton, m.RaeumeButton, m.UserButton})
      QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    for (QPushButton *b : {m.BildungButton, m.GruppenButton, m.RaumplanungButton, m.KennwortButton, m.CloseButton})
      QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    for (QPushButton *b : {m.KonfigButton, m.KennwortButton, m.UserButton, m.CloseButton}) {
      // The icon coverage at 22 pixels must be positive when normal, and below half of that when
      // disabled.
      const double aktiv = Symboldeckung(b->icon(), QIcon::Normal, 22);
      QVERIFY2(aktiv > 0 && Symboldeckung(b->icon(), QIcon::Disabled, 22) < aktiv / 2, qPrintable(b->objectName()));
    }
    // Saves a picture of the menu in the reader state.
    QVERIFY(bildSpeichern(&m, "hauptmenue-leser"));
  }

  void bildschirmfoto() {
    Anmeldungerfolgreich = true;
    Konfig.superuser = true;
    Konfig.vollstaendigerbenutzername = "Erika Muster";
    THauptmenue m;
    // The user button needs an opener, or it would be shown disabled in the picture.
    m.Oeffnersetzen("UserButton", [](THauptmenue *) {});
    m.Anmeldunganzeigen();
    m.show();
    QVERIFY(bildSpeichern(&m, "hauptmenue"));
  }
};

QTEST_MAIN(TestHauptmenue)
#include "tst_hauptmenue.moc"
