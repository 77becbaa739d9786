/*
 * Tests the room planner, its booking list, the booking editor and the dialogs they open, against
 * a test database and under a clock fixed to 3 May 2024, 09:00. Questions the code asks are
 * answered from the queue m_antworten, and each test loads it just before the click that asks.
 * Windows opened during a test are handled by handlers that beimZeigen or jedesMalBeantworten
 * register before that click. Each test starts from init(): fresh configuration, three rooms and
 * the two bookings 10 and 11. Tests that stop a change part way through hand Schnittfolgepruefen a
 * setup, an action and a snapshot of the rows they check.
 */
#include "Berlinerzeit.h"
#include "Fremdsitzung.h"
#include "Bildschirmfoto.h"
#include "Modaldialog.h"
#include "Testdatenbank.h"
#include "Verbindungsschnitt.h"
#include "Zeilentext.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/druckformulareunit.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Datensatz.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Uhr.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumplanung.h"
#include "resources/Raumplanungsliste.h"
#include "resources/Guideanwesenddetails.h"
#include "resources/Raumroutinen.h"
#include "tours/Terminserie.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenwahl.h"
#include "components/Searchedit.h"
#include "tours/Raumbelegungskopien.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestRaumplanung : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Second database module with its own connection; initTestCase connects it, and it is passed to
  // Schnittfolgepruefen beside v().
  TDatenbank m_modul;
  // Queue of answers for the questions the code asks, taken from the front one per question;
  // init() empties it.
  QList<Antwort> m_antworten;

  TVerbindung &v() { return m_db.verbindung(); }
  // Reads one value of a query, e.g. a COUNT(*), over the test database's connection.
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte); }
  // Wall-clock time on a May 2024 day, by default the 3rd, the day the clock is set to; zeit(1, 0,
  // 4) is 01:00 on the 4th.
  static QDateTime zeit(int h, int m, int tag = 3) { return Wandzeit(QDate(2024, 5, tag), QTime(h, m)); }
  // The booking editor opened by the planner is closed at once.
  static void editorSchliessen() {
    beimZeigen<TRaumbelegungen>([](TRaumbelegungen *e) { e->close(); });
  }

private slots:
  void initTestCase() {
    // Fixes the clock to Friday 3 May 2024, 09:00, so the planner opens on the 3rd and stamps
    // compare with Uhr::jetzt().
    Uhr::setzen(Wandzeit(QDate(2024, 5, 3), QTime(9, 0)));
    // Answers every message. Anything that is not a question gets Ok; a question takes the next
    // queued answer, and Nein once the queue is empty, so an unexpected question declines.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      if (a.art != Meldungsart::Frage)
        return Antwort::Ok;
      return m_antworten.isEmpty() ? Antwort::Nein : m_antworten.takeFirst();
    });
    // Points XDG_CONFIG_HOME at a directory under /tmp named after the process id, so settings the
    // windows read or write stay apart from the user's own and from other test runs.
    qputenv("XDG_CONFIG_HOME", QByteArray("/tmp/velmor-test-raumplanung-") + QByteArray::number(QCoreApplication::applicationPid()));
    // m_modul connects only when the test database is ready, with the same connection data.
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    // Clears the fixed clock and resets the global configuration so nothing carries past this test
    // class.
    Uhr::setzen({});
    Konfig = TKonfig();
  }
  void init() {
    // Resets the clock, since auswahlStempelt moves it forward 600 seconds.
    Uhr::setzen(Wandzeit(QDate(2024, 5, 3), QTime(9, 0)));
    Meldungen::gezeigtLeeren();
    m_antworten.clear();
    // Each test starts from a fresh configuration: user 5 with the right to write rooms, planner
    // hours 8 to 20 and a topic time of 1:30, which a one-cell booking in neueBuchung takes as its
    // length.
    Konfig = TKonfig();
    Konfig.Benutzernr = 5;
    Konfig.benutzerraeumeschreiben = true;
    Konfig.fuehrungsbeginn = 8;
    Konfig.fuehrungsende = 20;
    Konfig.themenzeit = QTime(1, 30);
    // Without the test database only the configuration is set; the rows below need the database.
    if (!m_db.bereit())
      return;
    // Fresh rows: rooms 1 and 2 are available and room 3 is unavailable from 1 to 10 May, which
    // covers the planner's day. Booking 10 lies in room 1 on the 3rd, with a topic holding "<b>"
    // to check escaping; booking 11 lies in room 2 on the 4th, with no topic and no participant
    // count.
    QVERIFY(m_db.sqlLaden("DELETE FROM raeume; DELETE FROM herkunftzuordnung; DELETE FROM raumbelegungen; DELETE FROM technik;"
                          "DELETE FROM raumgeraete; DELETE FROM fuehrungenraeume;"
                          "INSERT INTO raeume (zaehler, nummer, bezeichnung, stockwerk, farbe) VALUES (1, '101', 'Saal', 'EG', 255),"
                          " (2, '102', 'Werkraum', '', 65280),"
                          " (3, '103', 'Keller', '', 0);"
                          "UPDATE raeume SET nichtverfuegbarvon = '2024-05-01', nichtverfuegbarbis = '2024-05-10' WHERE zaehler = 3;"
                          "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, thema, teilnehmerzahl) VALUES"
                          " (10, 1, '2024-05-03 10:50', '2024-05-03 11:55', 'Töpfern <b>', 12),"
                          " (11, 2, '2024-05-04 10:00', '2024-05-04 11:00', NULL, NULL);"));
  }

  void zellen_data() {
    QTest::addColumn<QDateTime>("von");
    QTest::addColumn<QDateTime>("bis");
    QTest::addColumn<int>("beginn");
    QTest::addColumn<int>("ende");
    // With 8 as the third argument the rows fit quarter-hour cells counted from 8:00: 10:50 is 170
    // minutes in, about 11.3 cells, and gives 11; 11:55 is 235 minutes, about 15.7 cells, and
    // gives 16.
    QTest::newRow("viertel gerundet") << zeit(10, 50) << zeit(11, 55) << 11 << 16;
    QTest::newRow("volle stunden") << zeit(9, 0) << zeit(10, 0) << 4 << 8;
    // 7:30 lies before the start and gives cell 0, not -2; 9:15 gives 5.
    QTest::newRow("vor dem beginn") << zeit(7, 30) << zeit(9, 15) << 0 << 5;
    // 23:00 is cell 60 and the end, 01:00 on the next day, gives 64, four cells later, i.e. the
    // one-hour length rather than the clock time of the end.
    QTest::newRow("über mitternacht eine stunde") << zeit(23, 0) << zeit(1, 0, 4) << 60 << 64;
    // A booking whose end equals its start still gets the four cells 4 to 8, the same as 9:00 to
    // 10:00.
    QTest::newRow("ende gleich beginn") << zeit(9, 0) << zeit(9, 0) << 4 << 8;
  }
  void zellen() {
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, bis);
    QFETCH(int, beginn);
    QFETCH(int, ende);
    // Returns the pair (first cell, end cell) that the planner uses as beginn and ende of a
    // TPlanerlage.
    QCOMPARE(Raumbelegungszellen(von, bis, 8), qMakePair(beginn, ende));
  }

  void kopfUndText() {
    TDatensatz r;
    r.setzen("nummer", "101");
    r.setzen("bezeichnung", "Saal");
    r.setzen("stockwerk", "");
    // The expected heads hold a backslash followed by "n", not a line break: number, name and an
    // empty third part when there is no floor.
    QCOMPARE(Raumplanerkopf(r), QString("101\\nSaal\\n"));
    r.setzen("stockwerk", "EG");
    // With a floor, the third part reads " Etg.: " followed by the floor.
    QCOMPARE(Raumplanerkopf(r), QString("101\\nSaal\\n Etg.: EG"));
    TDatensatz b;
    b.setzen("von", zeit(23, 0));
    b.setzen("bis", zeit(1, 0, 4));
    b.setzen("gruppennr", 4);
    b.setzen("name", "");
    b.setzen("organisation", "Schule <A&B>");
    b.setzen("thema", "Ton");
    b.setzen("teilnehmerzahl", 12);
    // A booking over midnight shows both dates, 03.05.-04.05. Because the name is empty, the
    // organisation is shown, HTML-escaped. The second argument stands on its own line, the topic
    // is bold and the participant count follows "#".
    QCOMPARE(Raumbelegungsplanertext(b, "Eva Muster"),
             QString("<center>03.05.-04.05.</center><br><b>Schule &lt;A&amp;B&gt;</b><br>Eva Muster<br><b>Ton</b><br>#12"));
  }

  // The group line: the group's name, its organisation only when the name is empty.
  void gruppenzeile_data() {
    QTest::addColumn<int>("gruppe");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("organisation");
    QTest::addColumn<QString>("zeile");
    QTest::newRow("Name vor Organisation") << 4 << "Sekretariat" << "Lessing-Schule" << "<b>Sekretariat</b><br>";
    QTest::newRow("ohne Name die Organisation") << 4 << "" << "Lessing-Schule" << "<b>Lessing-Schule</b><br>";
    QTest::newRow("Person") << 4 << "Roth" << "" << "<b>Roth</b><br>";
    // Group number 0 gives no group line at all, even with a name and an organisation.
    QTest::newRow("ohne Gruppe keine Zeile") << 0 << "Roth" << "Lessing-Schule" << "";
  }
  void gruppenzeile() {
    QFETCH(int, gruppe);
    QFETCH(QString, name);
    QFETCH(QString, organisation);
    QFETCH(QString, zeile);
    TDatensatz b;
    b.setzen("von", zeit(9, 0));
    b.setzen("bis", zeit(10, 0));
    b.setzen("gruppennr", gruppe);
    b.setzen("name", name);
    b.setzen("organisation", organisation);
    // Start and end on the same day give one date; with no topic and no participant count nothing
    // follows the group line.
    QCOMPARE(Raumbelegungsplanertext(b, QString()), QString("<center>03.05.</center><br>") + zeile);
  }

  void spaltenUndTag() {
    TESTDATENBANK(m_db);
    TRaumplanung f;
    QCOMPARE(f.windowTitle(), QString("Raumplanung"));
    // The unavailable room has no column until the box asks for it.
    QCOMPARE(f.Raeumezaehlerliste, (QStringList{"1", "2"}));
    QCOMPARE(f.Planer->spaltentitel(0), QString("101\\nSaal\\n Etg.: EG"));
    // Only booking 10 is on the 3rd; booking 11 appears after the day moves on.
    QCOMPARE(f.Planer->eintragsanzahl(), 1);
    const TPlanereintrag *e = f.Planer->eintrag("10");
    QVERIFY(e);
    // Column 0 is room 1; cells 11 to 16 are those that Raumbelegungszellen gives for 10:50 to
    // 11:55.
    QCOMPARE(e->lage, (TPlanerlage{0, 11, 16}));
    QVERIFY(e->text.contains("Töpfern &lt;b&gt;"));
    // The 3 May 2024 is a Friday in calendar week 18.
    QCOMPARE(f.Label4->text(), QString("Freitag, Kw.: 18"));
    f.plustagbutton->click();
    QCOMPARE(f.tag(), QDate(2024, 5, 4));
    QVERIFY(f.Planer->eintrag("11"));
    // Booking 11 stands in column 1, the column of room 2.
    QCOMPARE(f.Planer->eintrag("11")->lage.spalte, 1);
    f.nichverfuegbareraeumecheckbox->click();
    // Ticking the box adds room 3's column after the other two.
    QCOMPARE(f.Raeumezaehlerliste, (QStringList{"1", "2", "3"}));
    // A screenshot is saved only when VELMOR_BILDER is set, taken back on the 3rd at 1280 by 800.
    if (!qEnvironmentVariableIsEmpty("VELMOR_BILDER")) {
      f.minustagbutton->click();
      f.resize(1280, 800);
      QVERIFY(bildSpeichern(&f, "raumplanung"));
    }
  }

  void neueBuchung_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("gruppe");
    QTest::addColumn<QDateTime>("von");
    QTest::addColumn<QDateTime>("bis");
    // Here the cells count quarter hours from midnight: 36 is 9:00 and 40 is 10:00. The third
    // argument 1 is the second column, room 2.
    QTest::newRow("vier zellen") << 36 << 40 << -1 << zeit(9, 0) << zeit(10, 0);
    // A single cell, 36 to 37, is stretched to the topic time of 1:30: 9:00 to 10:30.
    QTest::newRow("eine zelle: themenzeit") << 36 << 37 << -1 << zeit(9, 0) << zeit(10, 30);
    // With a tour group set, the end comes from Fuehrung_bis, 12:15, rather than from the cells;
    // -1 stands for no group.
    QTest::newRow("für eine führung mit gruppe") << 36 << 40 << 4 << zeit(9, 0) << zeit(12, 15);
  }
  void neueBuchung() {
    TESTDATENBANK(m_db);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, gruppe);
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, bis);
    // The tour's group is an address that exists.
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppen WHERE zaehler = 4; INSERT INTO gruppen (zaehler, name) VALUES (4, 'Malschule');"));
    TRaumplanung f;
    // The Fuehrung_ fields give the new booking its group, end, participants and topic; row one
    // and two leave the group at -1.
    f.Fuehrung_Gruppennr = gruppe;
    f.Fuehrung_bis = zeit(12, 15);
    f.Fuehrung_Teilnehmer = "20";
    f.Fuehrung_Thema = "Malen";
    // Registered before Raumbelegunganlegen, so the editor that the new booking opens closes as
    // soon as it is shown; the booking row is checked as stored.
    editorSchliessen();
    f.Raumbelegunganlegen(a, b, 1);
    // The planner keeps the key of the booking it created; it must lie above the seeded keys 10
    // and 11.
    const int neu = f.Fuehrung_Raumbelegungszaehler;
    QVERIFY(neu > 11);
    const TDatensatz z = v().zeilen("SELECT * FROM raumbelegungen WHERE zaehler = ?", {neu}).value(0);
    QCOMPARE(z.alsDatumZeit("von"), von);
    QCOMPARE(z.alsDatumZeit("bis"), bis);
    QCOMPARE(z.alsInt("raumnr"), 2);
    QCOMPARE(z.alsInt("teilnehmerzahl"), 20);
    QCOMPARE(z.alsText("thema"), QString("Malen"));
    // The creator is the configured user number, 5.
    QCOMPARE(z.alsInt("angelegtvonnutzernr"), 5);
    QVERIFY(f.Planer->eintrag(QString::number(neu)));
  }

  void verschiebenUeberRaeume() {
    TESTDATENBANK(m_db);
    TRaumplanung f;
    // Into the second room, one hour earlier: room, times and colour follow.
    QVERIFY(f.Planer->eintragVerschieben("10", TPlanerlage{1, 7, 12}));
    const TDatensatz z = v().zeilen("SELECT raumnr, von, bis FROM raumbelegungen WHERE zaehler = 10").value(0);
    QCOMPARE(z.alsInt("raumnr"), 2);
    QCOMPARE(z.alsDatumZeit("von"), zeit(9, 45));
    QCOMPARE(z.alsDatumZeit("bis"), zeit(11, 0));
    // The entry takes the colour stored for room 2, so a move across columns repaints it.
    QCOMPARE(f.Planer->eintrag("10")->farbe, QColor(0, 255, 0));
    // Within the column only the times change.
    QVERIFY(f.Planer->eintragGroesseAendern("10", TPlanerlage{1, 7, 14}));
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT bis FROM raumbelegungen WHERE zaehler = 10")), zeit(11, 30));
    QCOMPARE(wert("SELECT raumnr FROM raumbelegungen WHERE zaehler = 10").toInt(), 2);
  }

  // Another workstation deletes the second room while the planner still shows its column. A new
  // booking in that column and a move into it are refused and store nothing; the planner reads
  // again. A booking that stays in the deleted room keeps it and still takes a new time.
  void spalteEinesGeloeschtenRaums_data() {
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("buchung");
    QTest::addColumn<TPlanerlage>("ziel");
    QTest::addColumn<bool>("gespeichert");
    QTest::addColumn<int>("raum");
    QTest::addColumn<QDateTime>("von");
    // Adding in column 1, the deleted room, on the 3rd: nothing is stored and no room is expected.
    QTest::newRow("hinzufügen") << "hinzufügen" << 3 << 0 << TPlanerlage{1, 4, 8} << false << 0 << QDateTime();
    // Dragging booking 10 into column 1 is refused; it stays in room 1 at 10:50.
    QTest::newRow("in die Spalte gezogen") << "ziehen" << 3 << 10 << TPlanerlage{1, 7, 12} << false << 1 << zeit(10, 50);
    // Booking 11 already lies in room 2, the deleted room; moved within its column on the 4th to
    // cells 10 to 14, it is stored at 10:30 and keeps room 2.
    QTest::newRow("im gelöschten Raum gezogen") << "ziehen" << 4 << 11 << TPlanerlage{1, 10, 14} << true << 2 << zeit(10, 30, 4);
  }
  void spalteEinesGeloeschtenRaums() {
    TESTDATENBANK(m_db);
    QFETCH(QString, aktion);
    QFETCH(int, tag);
    QFETCH(int, buchung);
    QFETCH(TPlanerlage, ziel);
    QFETCH(bool, gespeichert);
    QFETCH(int, raum);
    QFETCH(QDateTime, von);
    // Counts every booking editor that opens; the handler stores the running count and closes the
    // editor.
    int editoren = 0;
    // The timer drives jedesMalBeantworten and is stopped once the action is over, before the
    // checks.
    QTimer waechter;
    jedesMalBeantworten<TRaumbelegungen>(waechter, [&editoren](TRaumbelegungen *e, int n) {
      editoren = n;
      e->close();
    });
    TRaumplanung f;
    // Shows the row's day first, so both room columns exist before the other session deletes one.
    f.raumbelegungenanzeigen(QDate(2024, 5, tag));
    QCOMPARE(f.Raeumezaehlerliste, (QStringList{"1", "2"}));
    {
      // A separate session deletes the room while this planner keeps its old columns. The room's
      // herkunftzuordnung rows are deleted first, then the room.
      Fremdsitzung andere(m_db.daten());
      andere.senden("DELETE FROM herkunftzuordnung WHERE raum = 2");
      andere.senden("DELETE FROM raeume WHERE zaehler = 2");
      // Waits for the other session and requires that none of its statements failed.
      QVERIFY(andere.warten());
      QCOMPARE(andere.fehler(), QStringList());
    }
    const QString geloescht = "Der Raum wurde inzwischen an einem anderen Arbeitsplatz gelöscht.";
    if (aktion == "hinzufügen") {
      f.Planer->zellenWaehlen(ziel.spalte, ziel.beginn, ziel.ende);
      f.ToolButton6->click();
    } else {
      QCOMPARE(f.Planer->eintragVerschieben(QString::number(buchung), ziel), gespeichert);
    }
    waechter.stop();
    // A refused action shows exactly the deleted-room message; a stored one shows nothing.
    QCOMPARE(Meldungen::gezeigt(), gespeichert ? QStringList() : QStringList{geloescht});
    // No editor opens, neither for the refused new booking nor for the moves.
    QCOMPARE(editoren, 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen").toInt(), 2);
    // No history row is written in any of the three cases.
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie").toInt(), 0);
    if (buchung > 0) {
      const TDatensatz z = v().zeilen("SELECT raumnr, von, letzteaenderung FROM raumbelegungen WHERE zaehler = ?", {buchung}).value(0);
      QCOMPARE(z.alsInt("raumnr"), raum);
      QCOMPARE(z.alsDatumZeit("von"), von);
      // letzteaenderung is set only when the move was stored; a refused move leaves it NULL as
      // seeded.
      QCOMPARE(z.istNull("letzteaenderung"), !gespeichert);
    }
    if (!gespeichert) {
      // Read again: the room's column is gone, the booking shown where it is stored.
      QCOMPARE(f.Raeumezaehlerliste, QStringList{"1"});
      QCOMPARE(f.Planer->eintragsanzahl(), 1);
      QCOMPARE(f.Planer->eintrag("10")->lage, (TPlanerlage{0, 11, 16}));
    }
  }

  void ohneRechtNichts() {
    TESTDATENBANK(m_db);
    TRaumplanung f;
    // The right is withdrawn after the planner opens, so each action below must check it when it
    // runs, not when the window is built.
    Konfig.benutzerraeumeschreiben = false;
    // The move from room 1 into room 2 is refused, and booking 10 stays in room 1.
    QVERIFY(!f.Planer->eintragVerschieben("10", TPlanerlage{1, 7, 12}));
    QCOMPARE(wert("SELECT raumnr FROM raumbelegungen WHERE zaehler = 10").toInt(), 1);
    f.Raumbelegunganlegen(36, 40, 0);
    f.Auswahlzaehler = 10;
    // Deleting booking 10 without the right is refused as well, and both bookings remain.
    f.Auswahlloeschen();
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen").toInt(), 2);
    // One refusal message for each of the three actions: the move, the new booking and the delete.
    QCOMPARE(Meldungen::gezeigt().count("Sie haben keine Schreibrechte."), 3);
  }

  // "&hinzufügen" needs selected cells: without any the user is told, as in the tour planner,
  // and no booking is made nor editor opened. The write right is checked first.
  void hinzufuegenOhneAuswahl_data() {
    QTest::addColumn<bool>("recht");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("mit Schreibrecht") << true << "Es wurde kein Eintrag ausgewählt.";
    QTest::newRow("ohne Schreibrecht") << false << "Sie haben keine Schreibrechte.";
  }
  void hinzufuegenOhneAuswahl() {
    TESTDATENBANK(m_db);
    QFETCH(bool, recht);
    QFETCH(QString, meldung);
    Konfig.benutzerraeumeschreiben = recht;
    int editoren = 0;
    QTimer waechter;
    jedesMalBeantworten<TRaumbelegungen>(waechter, [&editoren](TRaumbelegungen *e, int n) {
      editoren = n;
      e->close();
    });
    TRaumplanung f;
    // -1 as the selection start means no cells are selected.
    QCOMPARE(f.Planer->auswahlBeginn(), -1);
    f.ToolButton6->click();
    waechter.stop();
    // Only one message is shown: without the write right the missing selection is never reported.
    QCOMPARE(Meldungen::gezeigt(), QStringList{meldung});
    QCOMPARE(editoren, 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen").toInt(), 2);
  }

  // The planner's own move or resize is no other workstation's change: a delete after it goes.
  void loeschenNachEigenerVerschiebung_data() {
    QTest::addColumn<bool>("groesse");
    QTest::newRow("verschoben") << false;
    QTest::newRow("Größe geändert") << true;
  }
  void loeschenNachEigenerVerschiebung() {
    TESTDATENBANK(m_db);
    QFETCH(bool, groesse);
    TRaumplanung f;
    // Either change of the planner's own stamps booking 10, which the next line checks.
    QVERIFY(groesse ? f.Planer->eintragGroesseAendern("10", TPlanerlage{0, 11, 20}) : f.Planer->eintragVerschieben("10", TPlanerlage{1, 7, 12}));
    QVERIFY(!wert("SELECT letzteaenderung FROM raumbelegungen WHERE zaehler = 10").isNull());
    f.Planer->eintragWaehlen("10");
    // The single Ja answers the delete question; no other question and no conflict message follow.
    m_antworten = {Antwort::Ja};
    f.deletebutton->click();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Raumbelegung wirklich löschen ?"});
    // The delete goes through despite the fresh stamp on the booking.
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 10").toInt(), 0);
  }

  void loeschenMitSerie_data() {
    QTest::addColumn<bool>("ganzeSerie");
    QTest::addColumn<int>("uebrig");
    QTest::newRow("nur diese") << false << 2;
    QTest::newRow("ganze serie") << true << 0;
  }
  void loeschenMitSerie() {
    TESTDATENBANK(m_db);
    QFETCH(bool, ganzeSerie);
    QFETCH(int, uebrig);
    // Bookings 10, 11 and a new 12 on the 5th form series 10. Booking 10 also gets a technik row,
    // a raumgeraete row and a fuehrungenraeume link from tour 77, to check that these go with it.
    QVERIFY(m_db.sqlLaden("UPDATE raumbelegungen SET serienzaehler = 10 WHERE zaehler IN (10, 11);"
                          "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, serienzaehler) VALUES"
                          " (12, 1, '2024-05-05 10:00', '2024-05-05 11:00', 10);"
                          "INSERT INTO technik (raumbelegungsnr) VALUES (10);"
                          "INSERT INTO raumgeraete (raumzaehler, geraetzaehler) VALUES (10, 1);"
                          "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (77, 10);"));
    TRaumplanung f;
    f.Planer->eintragWaehlen("10");
    // Selecting the entry sets Auswahlzaehler, the key the delete button works on.
    QCOMPARE(f.Auswahlzaehler, 10);
    QVERIFY(f.deletebutton->isEnabled());
    // Ja confirms the delete; the second answer takes the whole series or only booking 10.
    m_antworten = {Antwort::Ja, ganzeSerie ? Antwort::Ja : Antwort::Nein};
    f.deletebutton->click();
    QVERIFY(Meldungen::gezeigt().contains("Raumbelegung wirklich löschen ?"));
    // With "nur diese" bookings 11 and 12 remain, 2 rows; with the whole series none.
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen").toInt(), uebrig);
    // Booking 10's dependent technik, raumgeraete and fuehrungenraeume rows go in both rows of the
    // data.
    QCOMPARE(wert("SELECT COUNT(*) FROM technik WHERE raumbelegungsnr = 10").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM raumgeraete WHERE raumzaehler = 10").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungenraeume WHERE raumbuchung = 10").toInt(), 0);
    // Whatever is left lies on the 4th and the 5th, so the planner showing the 3rd holds no entry.
    QCOMPARE(f.Planer->eintragsanzahl(), 0);
  }

  // Deleting a booking in the room planner or the booking list empties the key of the tour that
  // named it and the links, and writes no history row and no stamp on any of those tours; cut off
  // at any statement, all or nothing.
  void loeschenOhneSpuren_data() {
    QTest::addColumn<QString>("art");
    QTest::addColumn<QStringList>("erwartet");
    // bookings 10 and 11, links, history rows; tour 40 (booking 10), 41 (linked to 10), 42 (booking 11)
    const QString bert = "2024-05-01 08:00:00 Bert";
    // Order of the snapshot: count of 10, count of 11, links to 10, history rows, tour 40's
    // booking key, stamps of 40 and 41, tour 42's booking key, stamp of 42. Here 11 stays and tour
    // 42 still names it.
    const QStringList elf{"0", "1", "0", "0", "", bert, bert, "11", bert};
    QTest::newRow("Raumplanung") << "planer" << elf;  // booking 11 stays
    // With the series, booking 11 goes too and tour 42's key becomes empty; the stamps of all
    // three tours stay "Bert".
    QTest::newRow("Raumplanung mit Serie") << "serie" << QStringList{"0", "0", "0", "0", "", bert, bert, "", bert};
    QTest::newRow("Raumbelegungsliste") << "liste" << elf;
    QTest::newRow("Raumbelegungsliste alle") << "alle" << QStringList{"0", "0", "0", "0", "", bert, bert, "", bert};
  }
  void loeschenOhneSpuren() {
    TESTDATENBANK(m_db);
    QFETCH(QString, art);
    QFETCH(QStringList, erwartet);
    // Windows are held by pointer so that each run of the setup can destroy and rebuild them.
    std::unique_ptr<TRaumplanung> planer;
    std::unique_ptr<TRaumplanungsliste> liste;
    // Reads a tour's booking key and its stamp, the time and user joined by a space, as one text
    // for the comparison.
    const auto tour = [&](int fuehrung) {
      return v().zeilen("SELECT raumbelegungszaehler, CONCAT(letzteaenderung, ' ', letzteaenderungvon) AS s FROM fuehrungen "
                        "WHERE zaehler = ?",
                        {fuehrung})
          .value(0);
    };
    QStringList nachher;
    // Schnittfolgepruefen gets both connections, a setup, the delete and a snapshot, and fills
    // nachher, which is compared to the row's expectation afterwards.
    Schnittfolgepruefen(
        m_modul.Connection, v(),
        [&] {
          // The old windows go before init() reloads the rows, so no window holds state from an
          // earlier run.
          planer.reset();
          liste.reset();
          init();
          // Tours 40 and 42 name bookings 10 and 11; tour 41 names none but is linked to booking
          // 10. All three carry the same old stamp by Bert, and no history rows exist.
          QVERIFY(m_db.sqlLaden("DELETE FROM fuehrungen; DELETE FROM nutzerhistorie;"
                                "INSERT INTO fuehrungen (zaehler, von, raumbelegungszaehler, letzteaenderung, letzteaenderungvon) VALUES"
                                " (40, '2024-05-03 10:00', 10, '2024-05-01 08:00', 'Bert'), (41, '2024-05-03 10:00', NULL, '2024-05-01 08:00', 'Bert'),"
                                " (42, '2024-05-04 10:00', 11, '2024-05-01 08:00', 'Bert');"
                                "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (40, 10), (41, 10), (42, 11);"
                                "UPDATE raumbelegungen SET serienzaehler = 10 WHERE zaehler IN (10, 11);"));
          if (art == "planer" || art == "serie") {
            planer = std::make_unique<TRaumplanung>();
            planer->Planer->eintragWaehlen("10");
            // Ja confirms the delete; the second answer decides the series question.
            m_antworten = {Antwort::Ja, art == "serie" ? Antwort::Ja : Antwort::Nein};
          } else {
            liste = std::make_unique<TRaumplanungsliste>();
            liste->Dateedit1->setDate(QDate(2024, 5, 3));
            liste->Dateedit2->setDate(QDate(2024, 5, 4));
            // As in the other list tests, sqlausfuehren is set before aktualisieren loads the rows
            // of the two days.
            liste->sqlausfuehren = true;
            liste->aktualisieren();
            // Makes the row of booking 10 current, so a single delete in the list takes that
            // booking.
            for (int i = 0; i < liste->Grid->zeilenanzahl(); ++i)
              if (liste->Grid->wert(i, "zaehler").toInt() == 10)
                liste->Grid->setAktuelleZeile(i);
            // The series question of the whole list is answered "Nein" for each: only the listed ones go.
            m_antworten = {Antwort::Ja, Antwort::Nein, Antwort::Nein};
          }
        },
        [&] {
          // Only one of the two windows exists per row: the planner deletes its selection, the
          // list either its current row or all rows.
          if (planer)
            planer->deletebutton->click();
          else if (art == "liste")
            liste->Loeschenknopf->click();
          else
            liste->Alleloeschenknopf->click();
        },
        [&] {
          const TDatensatz t40 = tour(40), t41 = tour(41), t42 = tour(42);
          return QStringList{wert("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 10").toString(),
                             wert("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 11").toString(),
                             wert("SELECT COUNT(*) FROM fuehrungenraeume WHERE raumbuchung = 10").toString(),
                             wert("SELECT COUNT(*) FROM nutzerhistorie").toString(),
                             t40.alsText("raumbelegungszaehler"), t40.alsText("s"), t41.alsText("s"),
                             t42.alsText("raumbelegungszaehler"), t42.alsText("s")};
        },
        nachher);
    // A QVERIFY inside a lambda returns only from that lambda, so a failure there must end the
    // test here.
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(nachher, erwartet);
  }

  // The booking editor's series is stored whole or not at all: cut off before any of its
  // statements, no copy and no series key stays without the others, and the user is told.
  void serieGanzOderGar() {
    // Group 4 is recreated on booking 10 in every run, so the copies can be checked for the group.
    TESTDATENBANK(m_db);
    std::unique_ptr<TRaumbelegungen> e;
    QStringList nachher;
    Schnittfolgepruefen(
        m_modul.Connection, v(),
        [&] {
          e.reset();
          init();
          QVERIFY(m_db.sqlLaden("DELETE FROM gruppen WHERE zaehler = 4; INSERT INTO gruppen (zaehler, name) VALUES (4, 'Malschule');"
                                "UPDATE raumbelegungen SET gruppennr = 4 WHERE zaehler = 10;"));
          // The editor opens on booking 10 without a parent and is rebuilt for each run.
          e = std::make_unique<TRaumbelegungen>(nullptr, 10);
        },
        [&] {
          // The Ja answers the question before the series is stored.
          m_antworten = {Antwort::Ja};
          // The series dialog is filled when it shows: 6 and 7 May, 10:00 to 11:00, then
          // "Eintragen".
          beimZeigen<TTerminserie>([](TTerminserie *s) {
            s->Dateedit1->setDate(QDate(2024, 5, 6));
            s->Dateedit2->setDate(QDate(2024, 5, 7));
            s->beginnzeitbox->setEditText("10:00");
            s->endezeitbox->setEditText("11:00");
            QTest::mouseClick(s->EintragenButton, Qt::LeftButton);
          });
          e->Serieknopf->click();
        },
        [&] {
          // Snapshot: total bookings, booking 10's series key (empty when none) and the number of
          // copies in series 10 with group 4 and the given times.
          return QStringList{wert("SELECT COUNT(*) FROM raumbelegungen").toString(),
                             wert("SELECT COALESCE(serienzaehler, '') FROM raumbelegungen WHERE zaehler = 10").toString(),
                             wert("SELECT COUNT(*) FROM raumbelegungen WHERE serienzaehler = 10 AND gruppennr = 4 "
                                  "AND TIME(von) = '10:00:00' AND TIME(bis) = '11:00:00'").toString()};
        },
        nachher);
    if (QTest::currentTestFailed())
      return;
    // Fully stored, the two seeded bookings plus two copies make 4; booking 10 carries series key
    // 10 and both copies match.
    QCOMPARE(nachher, (QStringList{"4", "10", "2"}));
  }

  // Day, week and month open the calendar: from the planner at its day, from the booking editor
  // at the booking's start; the editor closes when the booking was deleted in the calendar.
  void kalender() {
    TESTDATENBANK(m_db);
    QList<QPair<QString, QDate>> geoeffnet;
    int loeschen = 0;
    // The hook stands in for the calendar window: it records which view opened at which date and,
    // when loeschen names a key, deletes that booking as if the calendar had.
    Kalenderfenstersetzen([&](bool tag, bool woche, bool monat, const QDate &datum) {
      geoeffnet << qMakePair(QString(tag ? "Tag" : woche ? "Woche" : monat ? "Monat" : "?"), datum);
      if (loeschen > 0)
        v().aendern("DELETE FROM raumbelegungen WHERE zaehler = ?", {loeschen});
    });
    {
      TRaumplanung f;
      f.plustagbutton->click();
      // After moving to the 4th, all three calendar buttons must be enabled and open at the
      // planner's day.
      for (QToolButton *k : {f.Tagknopf, f.Wocheknopf, f.Monatknopf}) {
        QVERIFY(k->isEnabled());
        k->click();
      }
    }
    const QDate vierter(2024, 5, 4);
    QCOMPARE(geoeffnet, (QList<QPair<QString, QDate>>{{"Tag", vierter}, {"Woche", vierter}, {"Monat", vierter}}));
    geoeffnet.clear();
    // From here the calendar hook deletes booking 11, the booking the editor below shows.
    loeschen = 11;
    bool zu = false;
    beimZeigen<TRaumbelegungen>([&](TRaumbelegungen *e) {
      e->Wocheknopf->click();
      // The booking deleted in the calendar: the editor ends once the calendar is done.
      zu = QTest::qWaitFor([e] { return !e->isVisible(); }, 2000);
      if (!zu)
        e->reject();
    });
    // Opens the editor on booking 11, which starts on the 4th, so the week view opens at that
    // date.
    Raumbelegungbearbeiten(nullptr, 11);
    QVERIFY(zu);
    QCOMPARE(geoeffnet, (QList<QPair<QString, QDate>>{{"Woche", vierter}}));
    Kalenderfenstersetzen({});
  }

  // A plain open and close writes nothing: a payment type, department and origin the lists lack
  // stay as they are, and nothing is stamped. A change writes that field and the stamp; remarks
  // longer than their column are refused and stay in the window.
  void editorBehaeltWasDieListenNichtKennen() {
    TESTDATENBANK(m_db);
    // Booking 10 gets a payment type, an arrival and an origin number that the editor's lists
    // lack, and an old stamp.
    QVERIFY(m_db.sqlLaden("DELETE FROM zahlungsarten; INSERT INTO zahlungsarten (zahlungsart) VALUES ('bar'), ('Rechnung');"
                          "DELETE FROM anreise; INSERT INTO anreise (anreise) VALUES ('Verwaltung');"
                          "DELETE FROM herkunft; INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord');"
                          "UPDATE raumbelegungen SET zahlungsart = 'Gutschein', anreise = 'Bus privat', herkunft = 77,"
                          " letzteaenderung = '2024-01-02 03:04:05' WHERE zaehler = 10;"));
    // Takes the whole row of booking 10 as text, so any written column, the stamp included,
    // changes the comparison.
    const auto zeile = [this] { return Zeilentext(v(), "SELECT * FROM raumbelegungen WHERE zaehler = 10"); };
    const QStringList vorher = zeile();
    {
      TRaumbelegungen e(nullptr, 10);
      QCOMPARE(e.Zahlungsartbox->currentText(), QStringLiteral("Gutschein"));
      QCOMPARE(e.Anreisebox->currentText(), QStringLiteral("Bus privat"));
      QCOMPARE(e.Herkunftbox->currentText(), QStringLiteral("77"));
      e.resize(1280, 800);
      QVERIFY(bildSpeichern(&e, "raumbelegung-fremde-werte"));
      // Saving without a change succeeds and must leave the row exactly as it was.
      QVERIFY(e.speichern());
    }
    QCOMPARE(zeile(), vorher);

    TRaumbelegungen e(nullptr, 10);
    e.Catereredit->setText("Kantine");
    QVERIFY(e.speichern());
    const TDatensatz z = v().zeilen("SELECT * FROM raumbelegungen WHERE zaehler = 10").value(0);
    QCOMPARE(z.alsText("caterer"), QStringLiteral("Kantine"));
    QCOMPARE(z.alsText("zahlungsart"), QStringLiteral("Gutschein"));
    QCOMPARE(z.alsInt("herkunft"), 77);
    // The change writes the stamp at the fixed clock time while the unknown payment type and
    // origin stay.
    QCOMPARE(z.alsDatumZeit("letzteaenderung"), Uhr::jetzt());

    // 300 characters exceed the remarks column, which the message gives as at most 255.
    e.Bemerkungenmemo->setPlainText(QString(300, QLatin1Char('x')));
    QVERIFY(!e.speichern());
    QVERIFY2(Meldungen::gezeigt().value(0).contains("höchstens 255 Zeichen"), qPrintable(Meldungen::gezeigt().value(0)));
    // The refused text stays in the memo in full, and the database keeps the NULL remarks.
    QCOMPARE(e.Bemerkungenmemo->toPlainText().size(), 300);
    QVERIFY(wert("SELECT bemerkungen FROM raumbelegungen WHERE zaehler = 10").isNull());
  }

  // The detail sheet of the selected booking (planner) and of the booking shown (editor), as PDF.
  void detailblatt() {
    TESTDATENBANK(m_db);
    // Group 30 gets a designation and an address, so the sheet of booking 10 has text to check.
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppen; INSERT INTO gruppen (zaehler, name, gruppenbezeichnung, strasse, plz, ort)"
                          " VALUES (30, 'Kunz', 'Klasse 4b', 'Weg 1', '24103', 'Kiel');"
                          "UPDATE raumbelegungen SET gruppennr = 30 WHERE zaehler = 10;"));
    QTemporaryDir ordner;
    QStringList titel, texte;
    QList<int> zeilen;
    // Replaces printing: each report's title, with " (Vorschau)" for a preview, its record count
    // and the text of each memo is recorded, and a PDF is written into the temporary directory.
    // The file must exceed 1000 bytes.
    Tdruckformulare::ausgabeSetzen([&](TBericht &b, bool vorschau) {
      titel << b.titel + (vorschau ? " (Vorschau)" : "");
      zeilen << b.datensaetze;
      for (int i = 0; i < b.datensaetze; ++i)
        for (const TMemo &m : b.datenband(i).memos)
          texte << m.text;
      const QString datei = ordner.filePath(QString::number(titel.size()) + ".pdf");
      QString fehler;
      QVERIFY2(b.pdfSchreiben(datei, nullptr, &fehler) == TBericht::Ergebnis::Ok, qPrintable(fehler));
      QVERIFY(QFileInfo(datei).size() > 1000);
    });
    {
      TRaumplanung f;
      // Without a selected booking both the print and the preview buttons are disabled.
      QVERIFY(!f.ToolButton4->isEnabled() && !f.previewbutton->isEnabled());
      f.Planer->eintragWaehlen("10");
      QVERIFY(f.ToolButton4->isEnabled());
      // The preview comes from the planner, titled with its day; the editor's print on booking 11
      // gives the second title with the number padded to six digits.
      f.previewbutton->click();
    }
    beimZeigen<TRaumbelegungen>([](TRaumbelegungen *e) {
      e->Druckenknopf->click();
      e->close();
    });
    // The editor opens on booking 11, prints and closes from inside the handler registered above.
    Raumbelegungbearbeiten(nullptr, 11);
    // The output hook is cleared before the checks so a failure leaves no recording hook behind.
    Tdruckformulare::ausgabeSetzen({});
    QCOMPARE(titel, (QStringList{"Raumbelegungen am 03.05.2024 (Vorschau)", "Raumbelegung (Nr.: 000011)"}));
    QCOMPARE(zeilen, (QList<int>{1, 1}));
    // The group's designation and street, postcode and place joined into one line come from
    // booking 10's sheet.
    QVERIFY(texte.contains("Klasse 4b"));
    QVERIFY(texte.contains("Weg 1, 24103 Kiel"));
  }

  // The booking list's detail list runs over the rows the list shows.
  void detailliste() {
    TESTDATENBANK(m_db);
    QStringList titel;
    QList<int> zeilen;
    Tdruckformulare::ausgabeSetzen([&](TBericht &b, bool) {
      titel << b.titel;
      zeilen << b.datensaetze;
    });
    TRaumplanungsliste l;
    l.Dateedit1->setDate(QDate(2024, 5, 3));
    l.Dateedit2->setDate(QDate(2024, 5, 4));
    l.sqlausfuehren = true;
    // The list covers the 3rd and 4th, holding both seeded bookings, so the first report has two
    // records.
    l.aktualisieren();
    QVERIFY(l.Detailvorschauknopf->isEnabled());
    l.Detailvorschauknopf->click();
    l.Dateedit2->setDate(QDate(2024, 5, 3));
    // The list must read again after the end date changes; the second report then covers only the
    // 3rd with one record.
    l.aktualisieren();
    l.Detaildruckknopf->click();
    Tdruckformulare::ausgabeSetzen({});
    QCOMPARE(titel, (QStringList{"Übersicht der Raumbelegungen vom 03.05.2024 bis zum 04.05.2024",
                                 "Übersicht der Raumbelegungen vom 03.05.2024 bis zum 03.05.2024"}));
    QCOMPARE(zeilen, (QList<int>{2, 1}));
  }

  // "löschen (!)" asks also over an empty list and then deletes nothing; over a list it deletes
  // every listed booking. A reader meets it disabled.
  void listeAlleLoeschen() {
    TESTDATENBANK(m_db);
    TRaumplanungsliste l;
    l.Dateedit1->setDate(QDate(2024, 6, 1));
    l.Dateedit2->setDate(QDate(2024, 6, 2));
    l.sqlausfuehren = true;
    // June has no bookings, so the grid is empty and the button is still enabled.
    l.aktualisieren();
    QCOMPARE(l.Grid->zeilenanzahl(), 0);
    QVERIFY(l.Alleloeschenknopf->isEnabled());
    m_antworten = {Antwort::Ja};
    l.Alleloeschenknopf->click();
    // The question is asked over the empty list and, answered Ja, deletes nothing.
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sollen wirklich alle angezeigten Raumbelegungen gelöscht werden?"});
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen").toInt(), 2);
    l.Dateedit1->setDate(QDate(2024, 5, 3));
    l.Dateedit2->setDate(QDate(2024, 5, 4));
    l.aktualisieren();
    m_antworten = {Antwort::Ja};
    l.Alleloeschenknopf->click();
    // Over the 3rd and 4th both listed bookings go.
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen").toInt(), 0);
    Konfig.benutzerraeumeschreiben = false;
    // The right is checked when the list reads again, which disables the button.
    l.aktualisieren();
    QVERIFY(!l.Alleloeschenknopf->isEnabled());
  }

  void fuerEineFuehrung() {
    TESTDATENBANK(m_db);
    // Registers the planner, after which Raumplanungverfuegbar reports it as available.
    Raumplanunganmelden();
    QVERIFY(Raumplanungverfuegbar());
    QVERIFY(m_db.sqlLaden("DELETE FROM fuehrungen; INSERT INTO fuehrungen (zaehler, von) VALUES (40, '2024-05-04 10:00');"));
    // The handler runs when the planner opens for the job: it must show the tour's day and offer,
    // then cells 40 to 44 in column 0, 10:00 to 11:00, make the booking.
    beimZeigen<TRaumplanung>([](TRaumplanung *p) {
      QCOMPARE(p->tag(), QDate(2024, 5, 4));
      QVERIFY(p->Label2->text().startsWith("Angebot: Ton, 04.05.2024 10:00:00"));
      editorSchliessen();
      p->Raumbelegunganlegen(40, 44, 0);
      p->close();
    });
    TRaumplanungsauftrag a;
    a.von = zeit(10, 0, 4);
    a.bis = zeit(11, 0, 4);
    a.Thema = "Ton";
    // Opens the planner for the job and returns the key of the booking made in it.
    const int neu = Raumplanungoeffnen(nullptr, a);
    QVERIFY(neu > 11);
    // Linking sets the tour's booking key and adds one link row, both checked below.
    QVERIFY(Fuehrungsraumbuchungverknuepfen(v(), 40, neu));
    QCOMPARE(wert("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 40").toInt(), neu);
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungenraeume WHERE fuehrung = 40 AND raumbuchung = ?", {neu}).toInt(), 1);
    // The planner window hook is reset to empty at the end.
    Raumplanungsfenstersetzen({});
  }

  // A new booking gets its group as the user gives it: the first letters typed, the suggestion
  // clicked, "Übernehmen" in the pick. One pick only, whatever the focus does meanwhile, and
  // the booking keeps the group it was given.
  void gruppeUeberDieSuche() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppen;"
                          "INSERT INTO gruppen (zaehler, name, organisation, institution, strassedienst, plzdienst, ortdienst) VALUES"
                          " (40, '', 'Goethe-Gymnasium', 1, 'Schulweg 1', '24103', 'Kiel'),"
                          " (41, 'Goethe', 'Goethe-Verein', 1, NULL, NULL, NULL);"));
    // Every pick that opens: the first is taken over, any further one cancelled, as a user
    // would who did not ask for it.
    int auswahlen = 0;
    // Every pick that opens is answered by the handler with its running count; the first is taken
    // over, any later one cancelled.
    QTimer waechter;
    jedesMalBeantworten<TGruppenauswahl>(waechter, [&auswahlen](TGruppenauswahl *w, int n) {
      auswahlen = n;
      (n == 1 ? w->Uebernehmenbutton : w->Abbrechenbutton)->click();
    });
    int neu = 0;
    QString panel;
    // The editor opens for the new booking made by "hinzufügen"; the handler records its key and
    // drives the group search like a user.
    beimZeigen<TRaumbelegungen>([&neu, &panel](TRaumbelegungen *e) {
      neu = e->buchung();
      QVERIFY(QTest::qWaitForWindowActive(e));
      TSearchEdit *name = e->Gruppennamenedit;
      name->setFocus(Qt::MouseFocusReason);
      // Typing the first letters shows the suggestion list under the name box.
      QTest::keyClicks(name, "goethe");
      QVERIFY(name->listeSichtbar());
      QVERIFY(bildSpeichern(e, "raumbelegung-gruppensuche"));
      // The suggestions show as rows, each whole in height, without a scroll bar.
      QListWidget *liste = name->liste();
      QCOMPARE(liste->count(), 3);
      QVERIFY(!liste->horizontalScrollBar()->isVisible());
      QVERIFY(!liste->verticalScrollBar()->isVisible());
      // The bottom of the third row lies inside the viewport, so the last suggestion shows whole.
      QVERIFY(liste->visualItemRect(liste->item(2)).bottom() < liste->viewport()->height());
      // The suggestion for group 40 shows its organisation and its service address.
      const QList<QListWidgetItem *> treffer = liste->findItems("Goethe-Gymnasium, Schulweg 1, 24103 Kiel (dienstl.)", Qt::MatchExactly);
      QCOMPARE(treffer.size(), 1);
      QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(treffer.first()).center());
      // Lets the click's events run before the name box is checked.
      QApplication::processEvents();
      QCOMPARE(name->text(), QStringLiteral("Goethe-Gymnasium"));
      // The place shown in the panel is read before the window closes.
      panel = e->Ortedit->text();
      // The user goes on to the participants, then closes the window.
      e->Teilnehmeredit->setFocus(Qt::MouseFocusReason);
      QTest::keyClicks(e->Teilnehmeredit, "25");
      e->close();
    });
    TRaumplanung f;
    // Selects cells 4 to 8 in the first column, i.e. room 1.
    f.Planer->zellenWaehlen(0, 4, 8);
    f.ToolButton6->click();  // "hinzufügen"
    waechter.stop();
    // Exactly one pick opened during the whole session.
    QCOMPARE(auswahlen, 1);
    QCOMPARE(panel, QStringLiteral("Kiel"));
    QVERIFY(neu > 11);
    // The new booking keeps group 40 and the 25 participants typed before the close.
    QCOMPARE(wert("SELECT gruppennr FROM raumbelegungen WHERE zaehler = ?", {neu}).toInt(), 40);
    QCOMPARE(wert("SELECT teilnehmerzahl FROM raumbelegungen WHERE zaehler = ?", {neu}).toInt(), 25);
  }

  // "Gruppen" in the ribbon and "Liste" beside the name open the address list as a picker: on
  // the booking's group, else on the name nearest to the name box's text. What it takes over
  // (with the tours write right) becomes the booking's group; without that right "übernehmen"
  // stays disabled and the group stays.
  void gruppenliste_data() {
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<int>("bisher");
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<bool>("fuehrungenschreiben");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("danach");
    // "Liste" on a booking with group 40 starts on 40; taking 41 over makes 41 the group.
    QTest::newRow("Liste, auf der Gruppe") << "Gruppenbutton2" << 40 << "" << true << 40 << 41;
    // "Gruppen" without a group starts at the name nearest the typed "goethe-v", 41.
    QTest::newRow("Gruppen, am getippten Namen") << "Gruppenknopf" << 0 << "goethe-v" << true << 41 << 41;
    // Without the tours write right the list still opens on 40, but "übernehmen" is disabled and
    // the group stays 40.
    QTest::newRow("ohne Schreibrecht für Führungen") << "Gruppenbutton2" << 40 << "" << false << 40 << 40;
  }
  void gruppenliste() {
    TESTDATENBANK(m_db);
    QFETCH(QString, knopf);
    QFETCH(int, bisher);
    QFETCH(QString, getippt);
    QFETCH(bool, fuehrungenschreiben);
    QFETCH(int, start);
    QFETCH(int, danach);
    Konfig.benutzerfuehrungenschreiben = fuehrungenschreiben;
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppen;"
                          "INSERT INTO gruppen (zaehler, name, organisation, namespalte, institution, ortdienst) VALUES"
                          " (40, '', 'Goethe-Gymnasium', 'Goethe-Gymnasium', 1, 'Kiel'),"
                          " (41, '', 'Goethe-Verein', 'Goethe-Verein', 1, 'Lübeck'),"
                          " (42, '', 'Zoo-Schule', 'Zoo-Schule', 1, 'Kiel');"));
    // The update must touch exactly booking 10; bisher 0 stores NULL as the group.
    QVERIFY(v().aendern("UPDATE raumbelegungen SET gruppennr = ? WHERE zaehler = 10", {bisher > 0 ? QVariant(bisher) : QVariant()}) == 1);
    TRaumbelegungen e(nullptr, 10);
    e.show();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    // The button is looked up by its object name from the data row.
    auto *k = e.findChild<QToolButton *>(knopf);
    QVERIFY(k && k->isEnabled());
    // Typed, the name shows its suggestions; the list replaces them.
    if (!getippt.isEmpty()) {
      e.Gruppennamenedit->setFocus(Qt::MouseFocusReason);
      QTest::keyClicks(e.Gruppennamenedit, getippt);
      QVERIFY(e.Gruppennamenedit->listeSichtbar());
    }
    bool gezeigt = false, uebernehmbar = false;
    int gestartet = 0;
    beimZeigen<TGruppenlisten2>([&](TGruppenlisten2 *l) {
      gezeigt = true;
      gestartet = l->aktuellerSchluessel();
      uebernehmbar = l->uebernahmebutton->isEnabled();
      QVERIFY(bildSpeichern(l, QStringLiteral("raumbelegung-gruppenliste-") + QTest::currentDataTag()));
      // Takes 41 over when allowed and positioning on 41 succeeds; otherwise the list is closed
      // without a choice.
      if (uebernehmbar && l->positionieren(41))
        l->uebernahmebutton->click();
      else
        l->close();
    });
    k->click();
    QVERIFY(gezeigt);
    // Opening the list hides the name box's suggestions.
    QVERIFY(!e.Gruppennamenedit->listeSichtbar());
    QCOMPARE(gestartet, start);
    QCOMPARE(uebernehmbar, fuehrungenschreiben);
    QCOMPARE(wert("SELECT gruppennr FROM raumbelegungen WHERE zaehler = 10").toInt(), danach);
    // The name box and the place follow the group held afterwards: Goethe-Verein in Lübeck for 41,
    // Goethe-Gymnasium in Kiel otherwise.
    QCOMPARE(e.Gruppennamenedit->text(), danach == 41 ? QStringLiteral("Goethe-Verein") : QStringLiteral("Goethe-Gymnasium"));
    QCOMPARE(e.Ortedit->text(), danach == 41 ? QStringLiteral("Lübeck") : QStringLiteral("Kiel"));
    QVERIFY(e.Ortedit->isVisible());
    QVERIFY(bildSpeichern(&e, QStringLiteral("raumbelegung-nach-gruppenliste-") + QTest::currentDataTag()));
    // Leaving the name box afterwards asks nothing and keeps the group.
    e.Teilnehmeredit->setFocus(Qt::MouseFocusReason);
    QVERIFY(e.speichern());
    // The save after the focus change keeps the group, and no message was shown.
    QCOMPARE(wert("SELECT gruppennr FROM raumbelegungen WHERE zaehler = 10").toInt(), danach);
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  // A group or contact picked or removed is this user's write: the booking is stamped at once,
  // and the close stamps it again, as it does after any change of this session.
  void auswahlStempelt_data() {
    QTest::addColumn<QString>("aktion");
    // One row of data per action, the tag also serving as the action's name.
    for (const char *a : {"Gruppe aus der Liste", "Ansprechpartner gewählt", "Ansprechpartner entfernt", "Gruppe entfernt"})
      QTest::newRow(a) << QString(a);
  }
  void auswahlStempelt() {
    TESTDATENBANK(m_db);
    QFETCH(QString, aktion);
    Konfig.benutzerfuehrungenschreiben = true;
    // Group 40 has two contacts, 43 and 44; booking 10 starts with group 40, contact 43 and an old
    // stamp.
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppen;"
                          "INSERT INTO gruppen (zaehler, name, organisation, namespalte, institution, anrede, ansprechpartnervon) VALUES"
                          " (40, '', 'Goethe-Gymnasium', 'Goethe-Gymnasium', 1, NULL, NULL),"
                          " (41, '', 'Goethe-Verein', 'Goethe-Verein', 1, NULL, NULL),"
                          " (43, 'Lenz', NULL, 'Lenz', 0, 'Frau', 40), (44, 'Kern', NULL, 'Kern', 0, 'Herr', 40);"
                          "UPDATE raumbelegungen SET gruppennr = 40, ansprechpartnernr = 43, ansprechpartner = 'Frau Lenz',"
                          " letzteaenderung = '2024-01-02 03:04:05' WHERE zaehler = 10;"));
    // Reads a single column of booking 10 by name.
    const auto spalte = [this](const char *s) { return wert(QStringLiteral("SELECT %1 FROM raumbelegungen WHERE zaehler = 10").arg(s)); };
    TRaumbelegungen e(nullptr, 10);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    if (aktion == "Gruppe aus der Liste") {
      beimZeigen<TGruppenlisten2>([](TGruppenlisten2 *l) {
        QVERIFY(l->positionieren(41));
        l->uebernahmebutton->click();
      });
      e.Gruppenbutton2->click();
      QCOMPARE(spalte("gruppennr").toInt(), 41);
    } else if (aktion == "Ansprechpartner gewählt") {
      // The contact box offers Kern, the contact not yet chosen, as its first item.
      QCOMPARE(e.ComboBox2->itemText(0), QString("Kern"));
      e.ComboBox2->setCurrentIndex(0);
      // activated is emitted by hand because setCurrentIndex alone does not emit it.
      emit e.ComboBox2->activated(0);
      QCOMPARE(spalte("ansprechpartnernr").toInt(), 44);
      QCOMPARE(spalte("ansprechpartner").toString(), QString("Herr Kern"));
    } else if (aktion == "Ansprechpartner entfernt") {
      e.SpeedButton10->click();
      QVERIFY(spalte("ansprechpartnernr").isNull());
    } else {
      // Removing the group asks first, and this Ja confirms it.
      m_antworten << Antwort::Ja;
      e.SpeedButton3->click();
      QVERIFY(spalte("gruppennr").isNull());
    }
    // Each of the four actions has stamped the row at once at the fixed time, and the stamp panel
    // shows that time.
    QCOMPARE(Feldwert::alsDatumZeit(spalte("letzteaenderung")), Uhr::jetzt());
    QVERIFY(e.stempelpanel()->text().contains(Uhr::jetzt().toString("hh:mm")));
    // The clock moves ten minutes on, so the stamp from closing differs from the first.
    Uhr::setzen(Uhr::jetzt().addSecs(600));
    // Escape in a field closes the window, and the closing stamps the row again at the new time.
    QTest::keyClick(e.Teilnehmeredit, Qt::Key_Escape);
    QVERIFY(!e.isVisible());
    QCOMPARE(Feldwert::alsDatumZeit(spalte("letzteaenderung")), Uhr::jetzt());
    QVERIFY(Meldungen::gezeigt().size() <= 1);  // the question before the group goes
  }

  // The group panel at the window's own size: the institution's name shows whole, from its
  // start; without a group no caption stands beside an empty place.
  void gruppenfelder() {
    TESTDATENBANK(m_db);
    const QString name = QStringLiteral("Grundschule am Park");
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppen;"
                          "INSERT INTO gruppen (zaehler, name, organisation, namespalte, institution, strassedienst, ortdienst) VALUES"
                          " (40, '', 'Grundschule am Park', 'Grundschule am Park', 1, 'Parkweg 2', 'Kiel');"
                          "UPDATE raumbelegungen SET gruppennr = 40 WHERE zaehler = 10;"));
    // The caption beside each visible caption of the panel: its field is there too.
    const auto ohneFeld = [](const TRaumbelegungen &e) {
      QStringList l;
      auto *raster = qobject_cast<QGridLayout *>(e.Gruppebox->layout());
      for (int i = 0; raster && i < raster->count(); ++i) {
        auto *beschriftung = qobject_cast<QLabel *>(raster->itemAt(i)->widget());
        int zeile = 0, spalte = 0, zeilen = 0, spalten = 0;
        raster->getItemPosition(i, &zeile, &spalte, &zeilen, &spalten);
        if (!beschriftung || !beschriftung->isVisible() || spalte != 0)
          continue;
        QLayoutItem *feld = raster->itemAtPosition(zeile, 1);
        bool sichtbar = feld && feld->widget() && feld->widget()->isVisible();
        for (int j = 0; feld && feld->layout() && j < feld->layout()->count(); ++j)
          sichtbar = sichtbar || (feld->layout()->itemAt(j)->widget() && feld->layout()->itemAt(j)->widget()->isVisible());
        if (!sichtbar)
          l << beschriftung->text();
      }
      return l;
    };
    // At the size the window opens with when it is not maximised.
    const auto zeigen = [](TRaumbelegungen &e) {
      e.show();
      e.setWindowState(Qt::WindowNoState);
      e.resize(1100, 700);
      return QTest::qWaitForWindowExposed(&e);
    };
    {
      TRaumbelegungen e(nullptr, 10);
      QVERIFY(zeigen(e));
      QVERIFY(bildSpeichern(&e, "raumbelegung-institution"));
      QCOMPARE(e.Gruppennamenedit->text(), name);
      // The name must fit with eight pixels to spare; on failure the box's width is reported.
      QVERIFY2(e.Gruppennamenedit->fontMetrics().horizontalAdvance(name) + 8 <= e.Gruppennamenedit->width(),
               qPrintable(QString::number(e.Gruppennamenedit->width())));
      // Cursor position 0 means the name is shown from its start, not scrolled to its end.
      QCOMPARE(e.Gruppennamenedit->cursorPosition(), 0);
      QCOMPARE(ohneFeld(e), QStringList());
    }
    // Without a group the name box stays visible, and still no caption stands without a field.
    QVERIFY(m_db.sqlLaden("UPDATE raumbelegungen SET gruppennr = NULL WHERE zaehler = 10;"));
    TRaumbelegungen e(nullptr, 10);
    QVERIFY(zeigen(e));
    QVERIFY(bildSpeichern(&e, "raumbelegung-ohne-gruppe"));
    QVERIFY(e.Gruppennamenedit->isVisible());
    QCOMPARE(ohneFeld(e), QStringList());
  }

  // The pick answered by a click or a key on one of its buttons. Cancelling keeps the group the
  // booking had. The pick sees every key first: Enter takes its selected row (Goethe) on any
  // button; only "Neue Person hinzufügen" pressed makes an address of the typed name.
  void gruppenwahlBeantwortet_data() {
    QTest::addColumn<QString>("knopf");
    // Key code pressed on the button; 0 stands for a mouse click.
    QTest::addColumn<int>("taste");   // 0: a click
    QTest::addColumn<int>("gruppe");  // the booking's group afterwards; -1: a new address
    QTest::newRow("Abbrechen, Klick") << "Abbrechenbutton" << 0 << 40;
    // Space on "Abbrechen" cancels, so the group stays 40.
    QTest::newRow("Abbrechen, Leertaste") << "Abbrechenbutton" << int(Qt::Key_Space) << 40;
    // Enter on "Abbrechen" takes the selected row, Goethe, 41, because the pick handles the key
    // first.
    QTest::newRow("Abbrechen, Enter") << "Abbrechenbutton" << int(Qt::Key_Return) << 41;
    QTest::newRow("Neue Person, Enter") << "Personbutton" << int(Qt::Key_Return) << 41;
    QTest::newRow("Neue Institution, Enter") << "Institutionbutton" << int(Qt::Key_Enter) << 41;
    // Only Space on "Neue Person" creates an address from the typed name; -1 marks that case.
    QTest::newRow("Neue Person, Leertaste") << "Personbutton" << int(Qt::Key_Space) << -1;
  }
  void gruppenwahlBeantwortet() {
    TESTDATENBANK(m_db);
    QFETCH(QString, knopf);
    QFETCH(int, taste);
    QFETCH(int, gruppe);
    // Group 40 has no name and no organisation; 41 is named Goethe, so typing "Goethe" selects it.
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppen;"
                          "INSERT INTO gruppen (zaehler, name, organisation, institution) VALUES (40, '', '', 1),"
                          " (41, 'Goethe', 'Goethe-Verein', 1);"
                          "UPDATE raumbelegungen SET gruppennr = 40 WHERE zaehler = 10;"));
    TRaumbelegungen e(nullptr, 10);
    bool gefunden = false;
    beimZeigen<TGruppenauswahl>([&](TGruppenauswahl *w) {
      auto *b = w->findChild<QPushButton *>(knopf);
      // Acts only when the button exists, the pick is active and its selected key is 41.
      gefunden = b && QTest::qWaitForWindowActive(w) && w->gewaehlterSchluessel() == 41;
      if (gefunden && taste == 0) {
        QTest::mouseClick(b, Qt::LeftButton);
      } else if (gefunden) {
        b->setFocus(Qt::TabFocusReason);
        // The key is sent only when the button really holds the focus.
        gefunden = QApplication::focusWidget() == b;
        QTest::keyClick(b, Qt::Key(taste));
      }
      // A pick still open after the key or click is rejected so the test goes on.
      if (w->isVisible())
        w->reject();
    });
    e.Gruppennamenedit->setText("Goethe");
    // Leaving the name box with the typed "Goethe" opens the pick.
    e.Gruppennameverlassen();
    QVERIFY(gefunden);
    // Cancelled, the name box shows group 40's empty name, not the typed text.
    if (gruppe == 40)
      QCOMPARE(e.Gruppennamenedit->text(), QString());
    QVERIFY(e.speichern());
    // A new address adds a third group; in every other row there are still two.
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen").toInt(), gruppe < 0 ? 3 : 2);
    const int nr = wert("SELECT gruppennr FROM raumbelegungen WHERE zaehler = 10").toInt();
    if (gruppe < 0)
      QCOMPARE(wert("SELECT name FROM gruppen WHERE zaehler = ?", {nr}).toString(), QString("Goethe"));
    else
      QCOMPARE(nr, gruppe);
  }

  // A number field refuses what is no number when the user leaves it, as the tour form does:
  // the message, and the field shows again what it held.
  void zahlenfelderBeimVerlassen_data() {
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<bool>("abgelehnt");
    QTest::addColumn<QString>("danach");
    // A refused entry brings back booking 10's 12 participants.
    QTest::newRow("Teilnehmer mit Buchstabe") << "Teilnehmer" << "1a" << true << "12";
    QTest::newRow("Teilnehmer") << "Teilnehmer" << "15" << false << "15";
    // The price was empty, so a refused entry shows empty again; "4,50" with a comma is accepted.
    QTest::newRow("Preis mit Buchstabe") << "Preis" << "4,5x" << true << "";
    QTest::newRow("Preis") << "Preis" << "4,50" << false << "4,50";
  }
  void zahlenfelderBeimVerlassen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, feld);
    QFETCH(QString, getippt);
    QFETCH(bool, abgelehnt);
    QFETCH(QString, danach);
    TRaumbelegungen e(nullptr, 10);
    e.show();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    QLineEdit *f = feld == "Preis" ? e.Preisedit : e.Teilnehmeredit;
    f->setFocus(Qt::MouseFocusReason);
    f->selectAll();
    QTest::keyClicks(f, getippt);
    // Tab leaves the field, which triggers the check on leaving.
    QTest::keyClick(f, Qt::Key_Tab);
    QVERIFY(!f->hasFocus());
    QCOMPARE(Meldungen::gezeigt(), abgelehnt ? QStringList{Meldungen::ungueltigeZahl()} : QStringList());
    QCOMPARE(f->text(), danach);
    e.close();
    // Closing the window does not repeat the message.
    QCOMPARE(Meldungen::gezeigt().size(), abgelehnt ? 1 : 0);
  }
  // The date series opened without a tour (the room booking editor, a guide's presence) checks
  // its days and times as the tour's series does: an emptied end, an end before the start and a
  // time the clocks skip on one of its days (28.03.2027, Europe/Berlin) are refused, the dialog
  // stays open and nothing is stored. A guide's empty box counts as 00:00 (its own rule), so an
  // emptied end there ends before the start. The message names what the series makes.
  void serieOhneFuehrung_data() {
    QTest::addColumn<QString>("fenster");
    QTest::addColumn<QString>("beginn");
    QTest::addColumn<QString>("ende");
    QTest::addColumn<QDate>("ab");
    QTest::addColumn<QDate>("bis");
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<QStringList>("gespeichert");
    const QString keineZeit = "Bitte geben Sie eine gültige Uhrzeit ein!";
    // The message for a time missing on a day joins the general time message and the day's line
    // with a carriage return.
    const QString fehlt = keineZeit + "\rAm 28.03.2027 gibt es diese Uhrzeit nicht.";
    // 26 to 27 March stays before the change; 27 to 29 March includes the 28th, when the clocks
    // skip an hour.
    const QDate a(2027, 3, 26), b(2027, 3, 27), c(2027, 3, 29);
    for (const QString fenster : {"Raumbelegung", "Anwesenheit"}) {
      const QString ende = "Das Ende liegt vor dem Beginn der " + fenster + ".";
      // The room booking asks before it stores; the presence stores at once.
      const auto frage = [&](int n) {
        // For the presence window frage gives an empty text, which equals value(0) of an empty
        // message list, so "no message" compares equal.
        return fenster == "Raumbelegung" ? QString("Soll diese Raumbelegung wirklich %1x eingetragen werden?").arg(n) : QString();
      };
      const auto zeile = [&](const char *fall) -> QTestData & { return QTest::newRow(qPrintable(fenster + ": " + fall)) << fenster; };
      // Two days give two stored rows, each 10:00 to 11:00, and the room booking asks about 2
      // entries first.
      zeile("normal") << "10:00" << "11:00" << a << b << frage(2)
                      << QStringList{"26.03. 10:00 - 26.03. 11:00", "27.03. 10:00 - 27.03. 11:00"};
      // An emptied end is an invalid time in the room booking but 00:00 in the presence, and so
      // lies before 10:00.
      zeile("Ende geleert") << "10:00" << "" << a << b << (fenster == "Raumbelegung" ? keineZeit : ende) << QStringList{};
      zeile("Ende vor dem Beginn") << "10:00" << "09:00" << a << b << ende << QStringList{};
      // 02:30 does not exist on 28 March, so the start is refused for the whole series.
      zeile("Beginn in der übersprungenen Stunde") << "02:30" << "04:00" << b << c << fehlt << QStringList{};
      zeile("Ende in der übersprungenen Stunde") << "01:00" << "02:15" << b << c << fehlt << QStringList{};
      // 01:30 and 03:30 both exist on the 28th, so all three days are stored.
      zeile("um die übersprungene Stunde") << "01:30" << "03:30" << b << c << frage(3)
                                            << QStringList{"27.03. 01:30 - 27.03. 03:30", "28.03. 01:30 - 28.03. 03:30", "29.03. 01:30 - 29.03. 03:30"};
    }
  }
  void serieOhneFuehrung() {
    BERLINER_ZEIT();
    TESTDATENBANK(m_db);
    QFETCH(QString, fenster);
    QFETCH(QString, beginn);
    QFETCH(QString, ende);
    QFETCH(QDate, ab);
    QFETCH(QDate, bis);
    QFETCH(QString, meldung);
    QFETCH(QStringList, gespeichert);
    QVERIFY(m_db.sqlLaden("DELETE FROM guides; DELETE FROM guideverfuegbarkeit;"
                          "INSERT INTO guides (zaehler, name, vorname) VALUES (2, 'Berg', 'Ida');"));
    Konfig.benutzerfuehrungenschreiben = true;
    // The Ja answers the room booking's question; the presence asks none and leaves it unused.
    m_antworten = {Antwort::Ja};
    bool offen = false;
    beimZeigen<TTerminserie>([&](TTerminserie *s) {
      s->Dateedit1->setDate(ab);
      s->Dateedit2->setDate(bis);
      s->beginnzeitbox->setEditText(beginn);
      s->endezeitbox->setEditText(ende);
      QTest::mouseClick(s->EintragenButton, Qt::LeftButton);
      // The dialog stays open after a refusal; it is then cancelled so the test does not block.
      offen = s->isVisible();
      if (offen)
        s->AbbrechenButton->click();
    });
    QString sql;
    if (fenster == "Raumbelegung") {
      TRaumbelegungen e(nullptr, 10);
      e.Serieknopf->click();
      e.close();
      // Series rows other than booking 10 itself, i.e. only the copies.
      sql = "SELECT von, bis FROM raumbelegungen WHERE serienzaehler = 10 AND zaehler <> 10 ORDER BY von";
    } else {
      TGuideanwesendzeiten f;
      f.Guidezaehler = 2;
      // Reads guide 2's data before the series is opened for it.
      f.lesen();
      f.Serieknopf->click();
      sql = "SELECT datumbegin AS von, datumende AS bis FROM guideverfuegbarkeit WHERE guidezaehler = 2 ORDER BY datumbegin";
    }
    // The dialog stays open exactly in the rows that store nothing.
    QCOMPARE(offen, gespeichert.isEmpty());
    // The first message shown must be the row's message: a refusal, the room booking's question
    // or, for the presence, nothing.
    QCOMPARE(Meldungen::gezeigt().value(0), meldung);
    QStringList zeilen;
    for (const TDatensatz &z : v().zeilen(sql))
      zeilen << z.alsDatumZeit("von").toString("dd.MM. hh:mm") + " - " + z.alsDatumZeit("bis").toString("dd.MM. hh:mm");
    QCOMPARE(zeilen, gespeichert);
  }
};

// Builds the application and runs the private slots of TestRaumplanung as test functions.
QTEST_MAIN(TestRaumplanung)
#include "tst_raumplanung.moc"
