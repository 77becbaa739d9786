/*
 * Checks that pressing Return in selected fields of the guide, room, room-booking and activity
 * windows moves keyboard focus to another widget in the same window. It must also click no button,
 * open no colour dialog, show no message and open no other modal window. initTestCase fixes the
 * clock, answers every message automatically and replaces both colour dialogs with counters. init
 * resets the configuration and reloads a small set of rows before each case. Each data row names a
 * window and a field; the test builds that window, counts button clicks, watches for foreign modal
 * windows and then sends Return.
 */
#include "Bildschirmfoto.h"
#include "Testdatenbank.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "resources/Aktivitaeten.h"
#include "resources/Guides.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumliste.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <memory>

// Enter in the editors whose Parts ask for it moves the focus on and presses no button.
class TestEingabetaste : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  // Counts calls of the replaced colour dialogs; init sets it back to 0, so any nonzero value
  // after Return means a colour button reacted.
  int m_farbdialoge = 0;

private slots:
  void initTestCase() {
    // The fixed day matches the room booking and activity rows that init loads for 3 May 2024.
    Uhr::setzen(QDateTime(QDate(2024, 5, 3), QTime(9, 0)));
    // Questions are answered No and all other messages Ok, so no message box waits for a person
    // and no question can confirm an action.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? Antwort::Nein : Antwort::Ok; });
    // The stubs only count and return 0, so a button that would choose a colour shows up in
    // m_farbdialoge instead of opening a window.
    TGuidelist::Farbdialog = [this](QWidget *, int) { ++m_farbdialoge; return 0; };
    Traeume::Farbdialog = [this](QWidget *, int) { ++m_farbdialoge; return 0; };
    // A configuration folder of its own per process id keeps settings written during the test away
    // from the real configuration and from parallel runs.
    qputenv("XDG_CONFIG_HOME", QByteArray("/tmp/velmor-test-eingabetaste-") + QByteArray::number(QCoreApplication::applicationPid()));
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  // Undoes every global that initTestCase and init set: clock, message answerer, both colour
  // dialog hooks and the configuration.
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    TGuidelist::Farbdialog = {};
    Traeume::Farbdialog = {};
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    m_farbdialoge = 0;
    // A fresh configuration each case, then user 5 with the write flags for guides, rooms and
    // activities and working hours 8 to 18; nichtgebuchterGuide names guide 1.
    Konfig = TKonfig();
    Konfig.Benutzernr = 5;
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.benutzerraeumeschreiben = true;
    Konfig.benutzeraktivitaetenschreiben = true;
    Konfig.nichtgebuchterGuide = "1";
    Konfig.fuehrungsbeginn = 8;
    Konfig.fuehrungsende = 18;
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden("DELETE FROM guides; DELETE FROM raeume; DELETE FROM aktivitaeten; DELETE FROM raumbelegungen; DELETE FROM gruppen;"
                            "INSERT INTO guides (zaehler, name, vorname, email, mo, di, mi, do, fr, sa, so) VALUES"
                            " (1, 'Noch niemand', NULL, NULL, 1, 1, 1, 1, 1, 1, 1),"
                            " (2, 'Berg', 'Ida', 'ida@example.org', 1, 1, 1, 1, 1, 1, 1);"
                            "INSERT INTO raeume (zaehler, nummer, bezeichnung) VALUES (1, '101', 'Saal');"
                            "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES (50, 1, '2024-05-03 10:00', '2024-05-03 11:00');"
                            "INSERT INTO aktivitaeten (zaehler, beginn, ende, name) VALUES (7, '2024-05-03 12:00', '2024-05-03 13:00', 'Aufbau');"));
  }

  // Field names map to widgets in enterSchaltetWeiter; for the room booking window any field other
  // than "Caterer" selects the participant field.
  void enterSchaltetWeiter_data() {
    QTest::addColumn<QString>("fenster");
    QTest::addColumn<QString>("feld");
    QTest::newRow("Guides: Nachname") << "Guides" << "Nachname";
    QTest::newRow("Guides: Emailadresse") << "Guides" << "Emailadresse";
    // The guide list sees every key first: Enter anywhere moves on, from a button too.
    QTest::newRow("Guides: Farbe wählen") << "Guides" << "Farbe wählen";
    QTest::newRow("Guides: bearbeiten (ABWESEND)") << "Guides" << "bearbeiten";
    QTest::newRow("Guides: hinzufügen") << "Guides" << "hinzufügen";
    QTest::newRow("Räume: Raumname") << "Räume" << "Raumname";
    QTest::newRow("Raumbelegung: Caterer") << "Raumbelegung" << "Caterer";
    QTest::newRow("Raumbelegung: Teilnehmeranzahl") << "Raumbelegung" << "Teilnehmeranzahl";
    QTest::newRow("Aktivität: Name") << "Aktivität" << "Name";
  }
  void enterSchaltetWeiter() {
    TESTDATENBANK(m_db);
    QFETCH(QString, fenster);
    QFETCH(QString, feld);
    // w owns the window whatever its type, so it is deleted on every way out, a failed QVERIFY
    // included.
    std::unique_ptr<QDialog> w;
    QWidget *start = nullptr;
    if (fenster == "Guides") {
      auto *g = new TGuidelist;
      w.reset(g);
      QVERIFY(g->guideZeigen(2));
      const QMap<QString, QWidget *> felder{{"Nachname", g->Nameedit},
                                            {"Emailadresse", g->Emailedit},
                                            {"Farbe wählen", g->Farbebutton},
                                            {"bearbeiten", g->Abwesendbutton},
                                            {"hinzufügen", g->Hinzufuegenknopf}};
      start = felder.value(feld);
    } else if (fenster == "Räume") {
      auto *r = new Traeume;
      w.reset(r);
      start = r->Bezeichnungedit;
    } else if (fenster == "Aktivität") {
      auto *a = new TAktivitaeten(7);
      w.reset(a);
      start = a->Name;
    } else {
      auto *b = new TRaumbelegungen(nullptr, 50);
      w.reset(b);
      start = feld == "Caterer" ? b->Catereredit : b->Teilnehmeredit;
    }
    // Only buttons that exist at this point get the counter; Return must leave klicks at 0.
    int klicks = 0;
    for (QAbstractButton *k : w->findChildren<QAbstractButton *>())
      connect(k, &QAbstractButton::clicked, [&klicks] { ++klicks; });
    // A window that a pressed button would open is noted and closed, so nothing waits for a person.
    QStringList geoeffnet;
    QTimer wache;
    wache.setInterval(20);
    // Every 20 ms, an active modal widget other than the tested window is recorded by class name
    // and closed.
    connect(&wache, &QTimer::timeout, [&] {
      if (QWidget *m = QApplication::activeModalWidget(); m && m != w.get()) {
        geoeffnet << QString::fromLatin1(m->metaObject()->className());
        m->close();
      }
    });
    wache.start();
    w->resize(1280, 800);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // Only the Nachname row takes a picture of the guide window; every other window takes one per
    // row. Each run of non-letters becomes '-', so "Räume" gives "eingabe-R-ume".
    if (feld == "Nachname" || fenster != "Guides")
      QVERIFY(bildSpeichern(w.get(), QStringLiteral("eingabe-") + QString(fenster).replace(QRegularExpression("[^A-Za-z]+"), "-")));
    start->setFocus();
    // QTRY_COMPARE waits until focus has really arrived, since focus in a just-activated window
    // can lag behind setFocus.
    QTRY_COMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != start);
    QVERIFY(w->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(klicks, 0);
    QCOMPARE(m_farbdialoge, 0);
    QVERIFY(Meldungen::gezeigt().isEmpty());
    // Waiting 50 ms, more than two watch intervals, lets a modal window opened by a queued event
    // be caught before geoeffnet is checked.
    QTest::qWait(50);
    QVERIFY2(geoeffnet.isEmpty(), qPrintable(geoeffnet.join(", ")));
    QVERIFY(w->isVisible());
    wache.stop();
  }
};

QTEST_MAIN(TestEingabetaste)
#include "tst_eingabetaste.moc"
