/*
 * Tests the room routines: how a booking's end time is normalized, how a booking is copied into a
 * weekly series, how bookings and rooms are deleted with their dependent rows, and when a room
 * counts as available. init gives each database test the same rows. These are two rooms and two
 * bookings. Booking 10 has a group, a caterer, two devices, one technique note and two tours.
 * Booking 11 has one of each. The time and availability tests build their values in memory and use
 * no table.
 */
#include "core/Zeilenloeschen.h"
#include "core/Zeilenstand.h"
#include "Testdatenbank.h"
#include "platform/Datensatz.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "resources/Raumroutinen.h"
#include "tours/Raumbelegungskopien.h"

#include <QtTest>

class TestRaumroutinen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TVerbindung &v() { return m_db.verbindung(); }
  int anzahl(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte).toInt(); }

private slots:
  void init() {
    if (!m_db.bereit())
      return;
    // Only group 7 is deleted from gruppen, so other groups stay. The DELETEs come before the
    // INSERTs so that the fixed keys can be inserted again on every run.
    QVERIFY(m_db.sqlLaden(
        "DELETE FROM raeume; DELETE FROM raumbelegungen; DELETE FROM raumgeraete; DELETE FROM technik;"
        "DELETE FROM fuehrungenraeume; DELETE FROM fuehrungen; DELETE FROM herkunftzuordnung; DELETE FROM gruppen WHERE zaehler = 7;"
        "INSERT INTO gruppen (zaehler, institution, organisation) VALUES (7, 1, 'Druckerei Lenz');"
        "INSERT INTO raeume (zaehler, nummer, bezeichnung) VALUES (1, '101', 'Saal'), (2, '102', 'Werkraum');"
        "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, thema, teilnehmerzahl, gruppennr, caterer) VALUES"
        " (10, 1, '2024-05-03 10:00', '2024-05-03 12:00', 'Druckwerkstatt', 20, 7, 'Café Lenz'),"
        " (11, 2, '2024-05-03 10:00', '2024-05-03 12:00', 'Anderes', 5, NULL, NULL);"
        "INSERT INTO raumgeraete (raumzaehler, geraetzaehler) VALUES (10, 1), (10, 2), (11, 1);"
        "INSERT INTO technik (raumbelegungsnr, text) VALUES (10, 'Beamer aufbauen'), (11, 'Mikrofon');"
        "INSERT INTO fuehrungen (zaehler, raumbelegungszaehler) VALUES (100, 10), (101, 10), (102, 11);"
        "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (100, 10), (101, 10), (102, 11);"));
  }

  void zeitennormalisieren_data() {
    QTest::addColumn<QDateTime>("von");
    QTest::addColumn<QDateTime>("bis");
    QTest::addColumn<QDateTime>("erwartet");
    // Times as a row holds them: the wall clock, whatever the machine's zone.
    const QDate d(2024, 5, 3);
    // Builds a wall-clock time on 3 May 2024, shifted by the given number of days, through
    // Wandzeit.
    const auto um = [d](int tage, int h, int m) { return Wandzeit(d.addDays(tage), QTime(h, m)); };
    QTest::newRow("richtig herum") << um(0, 10, 0) << um(0, 12, 0) << um(0, 12, 0);
    QTest::newRow("gleich") << um(0, 10, 0) << um(0, 10, 0) << um(0, 10, 0);
    // The end at 9:00 lies before the 10:00 start on the same day, so the expected end is the
    // start plus 90 minutes, 11:30.
    QTest::newRow("Ende vor Beginn am Tag") << um(0, 10, 0) << um(0, 9, 0) << um(0, 11, 30);
    // The end's time of 23:00 moved onto the start's day still lies after 22:00, so only the date
    // changes.
    QTest::newRow("Ende am Vortag") << um(0, 22, 0) << um(-1, 23, 0) << um(0, 23, 0);
    // 9:00 on the start's day is still before 23:00, so the expected end is 23:00 plus 90 minutes,
    // 0:30 on the next day.
    QTest::newRow("über Mitternacht") << um(0, 23, 0) << um(-2, 9, 0) << um(1, 0, 30);
    QTest::newRow("Ende leer") << um(0, 10, 0) << QDateTime() << um(0, 11, 30);
    QTest::newRow("Beginn leer") << QDateTime() << um(0, 9, 0) << um(0, 9, 0);
  }
  void zeitennormalisieren() {
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, bis);
    QFETCH(QDateTime, erwartet);
    const QDateTime v0 = von;
    // Only the end is adjusted; the start must come back as it went in.
    Raumbelegungszeitennormalisieren(von, bis);
    QCOMPARE(von, v0);
    QCOMPARE(bis, erwartet);
  }

  // 6 May 2024 is a Monday, so all ten dates fall on WEEKDAY 0. Each copy takes its times from the
  // arguments and its creator from the last argument, 3. Its other fields come from booking 10.
  void serieVonZehn() {
    TESTDATENBANK(m_db);
    QList<QDate> tage;
    for (int i = 0; i < 10; ++i)
      tage << QDate(2024, 5, 6).addDays(7 * i);
    // The return value counts the copies only. The head booking 10 also carries serienzaehler 10,
    // which makes 11 rows.
    QCOMPARE(Raumbelegungserieanlegen(v(), 10, tage, QTime(14, 0), QTime(15, 30), 3), 10);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE serienzaehler = 10"), 11);  // the head and ten copies
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE serienzaehler = 10 AND zaehler <> 10 AND thema = 'Druckwerkstatt'"
                    " AND raumnr = 1 AND teilnehmerzahl = 20 AND gruppennr = 7 AND caterer = 'Café Lenz' AND angelegtvonnutzernr = 3"
                    " AND TIME(von) = '14:00:00' AND TIME(bis) = '15:30:00' AND WEEKDAY(von) = 0"),
             10);
    QCOMPARE(Raumbelegungsserie(v(), 10).size(), 11);
    // Key 0 matches no series.
    QVERIFY(Raumbelegungsserie(v(), 0).isEmpty());
    // Devices are not copied.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumgeraete"), 3);
  }

  void serieEinerFehlendenBuchung() {
    TESTDATENBANK(m_db);
    QString meldung;
    // Booking 99 does not exist, so the call returns -1, fills the message and inserts nothing.
    QCOMPARE(Raumbelegungserieanlegen(v(), 99, {QDate(2024, 5, 6)}, QTime(10, 0), QTime(11, 0), 3, &meldung), -1);
    QCOMPARE(meldung, TTabelle::meldungGeloescht());
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen"), 2);
  }

  void loeschenEntferntAbhaengige() {
    TESTDATENBANK(m_db);
    // Key 77 matches no row and does not make the call fail. For booking 10, its two devices, its
    // technique note and both tour links go with it.
    QVERIFY(Zeilenloeschenwiejetzt(v(), QStringLiteral("raumbelegungen"), {10, 77}).ok);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumgeraete"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM technik"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungenraeume"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen"), 3);  // the tours stay and forget the booking
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen WHERE raumbelegungszaehler IS NULL"), 2);
    QCOMPARE(anzahl("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 102"), 11);
  }

  void loeschenGanzOderGarNicht() {
    TESTDATENBANK(m_db);
    // The trigger makes every delete on fuehrungenraeume fail. Booking 11 is listed first, yet it
    // is kept as well, so nothing of the call remains. The trigger is dropped again because init
    // does not remove triggers, and later tests would fail on it.
    QVERIFY(m_db.sqlLaden("CREATE TRIGGER tr_nie BEFORE DELETE ON fuehrungenraeume FOR EACH ROW"
                          " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'nein';"));
    QVERIFY(!Zeilenloeschenwiejetzt(v(), QStringLiteral("raumbelegungen"), {11, 10}).ok);
    QVERIFY(m_db.sqlLaden("DROP TRIGGER tr_nie;"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen"), 2);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumgeraete"), 3);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM technik"), 2);
  }

  void raumAnlegenUndLoeschen() {
    TESTDATENBANK(m_db);
    const QDateTime jetzt(QDate(2024, 5, 3), QTime(8, 0));
    const int r = Raumanlegen(v(), 4, jetzt);
    // Rooms 1 and 2 exist, so a new key must be larger.
    QVERIFY(r > 2);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raeume WHERE zaehler = ? AND angelegtvonnutzernr = 4 AND angelegtam = ?", {r, jetzt}), 1);
    // INSERT IGNORE is used because init does not clear herkunft, and the rows may exist from an
    // earlier run.
    QVERIFY(m_db.sqlLaden("INSERT IGNORE INTO herkunft (zaehler, herkunft) VALUES (1, 'H1'), (2, 'H2');"
                          "INSERT INTO herkunftzuordnung (raum, herkunft) VALUES (1, 1), (1, 2), (2, 1);"));
    // The room is passed with its key and its row state as read now. Two of the three origin
    // assignments belong to room 1 and go with it.
    QCOMPARE(Raumloeschen(v(), {1, Zeilenstandlesen(v(), QStringLiteral("raeume"), 1), {}}).geloescht, QList<int>{1});
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raeume WHERE zaehler = 1"), 0);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM herkunftzuordnung"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE raumnr = 1"), 1);  // bookings stay
  }

  void verfuegbar_data() {
    QTest::addColumn<QDateTime>("von");
    QTest::addColumn<QDateTime>("bis");
    QTest::addColumn<bool>("verfuegbar");
    // A room is unavailable only while the check time lies between a set start and a set end. No
    // times, a future span, a past span and an open end all count as available.
    const QDateTime jetzt(QDate(2024, 5, 3), QTime(12, 0));
    QTest::newRow("nichts") << QDateTime() << QDateTime() << true;
    QTest::newRow("läuft") << jetzt.addDays(-1) << jetzt.addDays(1) << false;
    QTest::newRow("kommt") << jetzt.addDays(1) << jetzt.addDays(3) << true;
    QTest::newRow("vorbei") << jetzt.addDays(-3) << jetzt.addDays(-1) << true;
    QTest::newRow("ohne Ende") << jetzt.addDays(-3) << QDateTime() << true;
  }
  void verfuegbar() {
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, bis);
    QFETCH(bool, verfuegbar);
    // An in-memory record of raeume with only the two fields set; no database is needed.
    TDatensatz raum(QStringLiteral("raeume"), {});
    raum.setzen("nichtverfuegbarvon", von);
    raum.setzen("nichtverfuegbarbis", bis);
    QCOMPARE(Raumverfuegbar(raum, QDateTime(QDate(2024, 5, 3), QTime(12, 0))), verfuegbar);
  }
};

// No widget is created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRaumroutinen)
#include "tst_raumroutinen.moc"
