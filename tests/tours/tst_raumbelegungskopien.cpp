/*
 * Tests copying room bookings, changing a whole booking series and deleting the room booking of a
 * tour. The clock is frozen at kJetzt so creation and change stamps compare exactly. init switches
 * both write permissions on and reloads bookings 40 and 41 before every slot, so each test starts
 * from the same two rows, and the answer to every prompt comes from m_antwort. Deleting a tour's
 * booking takes a row state read earlier with Zeilenstandlesen and keeps a booking that changed
 * since then. Without write permission each call is refused with a message and writes nothing.
 */
#include "Testdatenbank.h"
#include "core/Zeilenstand.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Raumbelegungskopien.h"

#include <QtTest>

namespace {
// Fixed current time: rows written by the code get angelegtam or letzteaenderung equal to this
// value.
const QDateTime kJetzt = Wandzeit(QDate(2024, 3, 1), QTime(8, 30));
}

class TestRaumbelegungskopien : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Returned for every message request; serieAendern switches it between Nein and Ja to decide
  // whether the whole series changes.
  Antwort m_antwort = Antwort::Ja;

  TVerbindung &v() { return m_db.verbindung(); }
  // Reads one booking; when no row has this key, value(0) yields a default-constructed TDatensatz.
  TDatensatz zeile(int zaehler) { return v().zeilen("SELECT * FROM raumbelegungen WHERE zaehler = ?", {zaehler}).value(0); }
  int anzahl(const QString &sql) { return v().einzelwert(sql).toInt(); }

private slots:
  void initTestCase() {
    Uhr::setzen(kJetzt);
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &) { return m_antwort; });
  }
  void cleanupTestCase() { Uhr::setzen({}); }
  // Runs before every slot. ohneSchreibrechtWirdNichtsGeschrieben turns both permissions off, so
  // they are switched on again here. Rows load only when the database is ready. Booking 40 has
  // gruppennr 0 and techniknr 9; booking 41 has group 8, no technician and creator 2.
  void init() {
    Meldungen::gezeigtLeeren();
    Konfig.benutzerraeumeschreiben = true;
    Konfig.benutzerfuehrungenschreiben = true;
    if (!m_db.bereit())
      return;
    QVERIFY(m_db.sqlLaden(
        "DELETE FROM raumbelegungen; DELETE FROM fuehrungen; DELETE FROM fuehrungenraeume; DELETE FROM raumgeraete;"
        "INSERT IGNORE INTO raeume (zaehler, bezeichnung) VALUES (2, 'Saal'), (3, 'Foyer');"
        "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, gruppennr, caterer, teilnehmerzahl, thema, preis, guide, techniknr,"
        " angelegtvonnutzernr, angelegtam) VALUES"
        " (40, 2, '2024-05-10 10:00', '2024-05-10 11:00', 0, 'Kantine', 25, 'Rundgang', 12.5, 4, 9, 1, '2024-01-01 08:00'),"
        " (41, 3, '2024-05-17 10:00', '2024-05-17 12:00', 8, 'andere', 10, 'Alt', 3, 5, NULL, 2, '2024-01-05 08:00');"));
  }

  // Copies 40 to a new row with new times for user 7. The source gets its own key 40 as
  // serienzaehler, and the copy shares it. Caterer, topic and price carry over, while group, guide
  // and technician are left empty. The creator and creation time become user 7 and kJetzt.
  void kopieAlsSerieAufNeuenZeitraum() {
    TESTDATENBANK(m_db);
    const QDateTime von = Wandzeit(QDate(2024, 6, 3), QTime(14, 0));
    const int neu = Raumbelegungkopieren(v(), 40, true, false, von, von.addSecs(3600), -1, 7);
    // A key above 41 shows that a new row was inserted after the two fixture rows.
    QVERIFY(neu > 41);
    QCOMPARE(zeile(40).alsInt("serienzaehler"), 40);
    const TDatensatz k = zeile(neu);
    QCOMPARE(k.alsInt("serienzaehler"), 40);
    QCOMPARE(k.alsDatumZeit("von"), von);
    QCOMPARE(k.alsDatumZeit("bis"), von.addSecs(3600));
    QCOMPARE(k.alsText("caterer"), QString("Kantine"));
    QCOMPARE(k.alsText("thema"), QString("Rundgang"));
    QCOMPARE(k.alsDouble("preis"), 12.5);
    QVERIFY(k.istNull("gruppennr"));
    QVERIFY(k.istNull("guide"));
    QVERIFY(k.istNull("techniknr"));
    QCOMPARE(k.alsInt("angelegtvonnutzernr"), 7);
    QCOMPARE(k.alsDatumZeit("angelegtam"), kJetzt);

    // Without new times the copy keeps the source's period and no series is formed.
    const int zweite = Raumbelegungkopieren(v(), 41, false, false, {}, {}, -1, 7);
    QCOMPARE(zeile(zweite).alsDatumZeit("von"), zeile(41).alsDatumZeit("von"));
    QVERIFY(zeile(41).istNull("serienzaehler"));
  }

  // Copying 40 onto the existing 41 returns 41 and takes over room, caterer, topic and
  // participants. It keeps 41's own period even though a time in 2030 is passed, and it keeps 41's
  // creator, creation time and guide 5 rather than 40's guide 4. Only letzteaenderung becomes
  // kJetzt.
  void kopieAufVorhandeneBehaeltZeitraumUndAnlage() {
    TESTDATENBANK(m_db);
    QCOMPARE(Raumbelegungkopieren(v(), 40, false, true, Wandzeit(QDate(2030, 1, 1), QTime(1, 0)), {}, 41, 7), 41);
    const TDatensatz k = zeile(41);
    QCOMPARE(k.alsInt("raumnr"), 2);
    QCOMPARE(k.alsText("caterer"), QString("Kantine"));
    QCOMPARE(k.alsText("thema"), QString("Rundgang"));
    QCOMPARE(k.alsInt("teilnehmerzahl"), 25);
    QVERIFY(k.istNull("gruppennr"));
    QCOMPARE(k.alsDatumZeit("von"), Wandzeit(QDate(2024, 5, 17), QTime(10, 0)));
    QCOMPARE(k.alsDatumZeit("bis"), Wandzeit(QDate(2024, 5, 17), QTime(12, 0)));
    QCOMPARE(k.alsInt("angelegtvonnutzernr"), 2);
    QCOMPARE(k.alsDatumZeit("angelegtam"), Wandzeit(QDate(2024, 1, 5), QTime(8, 0)));
    QCOMPARE(k.alsDatumZeit("letzteaenderung"), kJetzt);
    QCOMPARE(k.alsInt("guide"), 5);
  }

  // A missing source or target ends with -1 before anything is written: no row is added, source 40
  // joins no series, and no message appears.
  void nichtGefundenSchreibtNichts() {
    TESTDATENBANK(m_db);
    QCOMPARE(Raumbelegungkopieren(v(), 99, true, false, {}, {}, -1, 7), -1);
    // The series key of the source is not kept when the target is missing.
    QCOMPARE(Raumbelegungkopieren(v(), 40, true, true, {}, {}, 99, 7), -1);
    QVERIFY(zeile(40).istNull("serienzaehler"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen"), 2);
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  // Every fixture row is put into series 41, 42 joins it, and 43 stays outside. With the answer
  // Nein, the call still succeeds after one question but changes only the booking itself. With Ja,
  // 40's caterer and room reach all three series members, and each keeps its own time.
  void serieAendern() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE raumbelegungen SET serienzaehler = 41;"
                          "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, caterer, serienzaehler) VALUES"
                          " (42, 3, '2024-05-24 10:00', '2024-05-24 12:00', 'andere', 41),"
                          " (43, 3, '2024-05-31 10:00', '2024-05-31 12:00', 'fremd', NULL);"));
    m_antwort = Antwort::Nein;
    QVERIFY(Raumserieaendern(v(), 40, 41));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE caterer = 'Kantine'"), 1);
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QVERIFY(Meldungen::gezeigt()[0].startsWith("Diese Raumbelegung ist Teil einer Serie.\rSoll die komplette Serie"));

    m_antwort = Antwort::Ja;
    QVERIFY(Raumserieaendern(v(), 40, 41));
    m_antwort = Antwort::Ja;
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE caterer = 'Kantine' AND raumnr = 2"), 3);
    QCOMPARE(zeile(42).alsDatumZeit("von"), Wandzeit(QDate(2024, 5, 24), QTime(10, 0)));
    QCOMPARE(zeile(43).alsText("caterer"), QString("fremd"));
    // No series key: nothing to ask and nothing to change.
    Meldungen::gezeigtLeeren();
    // Series key 0 means no series: the call succeeds without a question and changes nothing.
    QVERIFY(Raumserieaendern(v(), 43, 0));
    QVERIFY(Meldungen::gezeigt().isEmpty());
    QCOMPARE(zeile(40).alsText("caterer"), QString("Kantine"));
  }

  // The tour's other booking 41, deleted elsewhere since the tour was read, is no change of the
  // tour's bookings: the main booking goes. 41 changed elsewhere keeps the main booking, and the
  // message names 41, the booking that changed.
  void raumbuchungNebenAndererBuchung() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, raumbelegungszaehler) VALUES (10, 40);"
                          "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (10, 40), (10, 41);"));
    // The tour's row state is read before the other workstation's change;
    // Fuehrungsraumbuchungloeschen compares it to tell whether the bookings changed in between.
    QVariant gelesen = Zeilenstandlesen(v(), TStandtabelle::Fuehrungen, 10);
    QCOMPARE(v().aendern("UPDATE raumbelegungen SET teilnehmerzahl = 33 WHERE zaehler = 41"), 1);
    QString behalten;
    QVERIFY(Fuehrungsraumbuchungloeschen(v(), 10, gelesen, &behalten));
    // The message names 'Foyer' because booking 41 lies in room 3, and main booking 40 survives.
    QVERIFY2(behalten.startsWith("Die Raumbelegung Foyer vom ") && behalten.endsWith("wurde inzwischen an einem anderen Arbeitsplatz "
                                                                                   "geändert und nicht gelöscht."),
             qPrintable(behalten));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 40"), 1);

    // A fresh state is read first, so only the deletion of 41 happens after it.
    gelesen = Zeilenstandlesen(v(), TStandtabelle::Fuehrungen, 10);
    QCOMPARE(v().aendern("DELETE FROM fuehrungenraeume WHERE raumbuchung = 41"), 1);
    QCOMPARE(v().aendern("DELETE FROM raumbelegungen WHERE zaehler = 41"), 1);
    behalten.clear();
    QVERIFY(Fuehrungsraumbuchungloeschen(v(), 10, gelesen, &behalten));
    QCOMPARE(behalten, QString());
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 40"), 0);
  }

  // Tour 10 has main booking 40 and a second link to 41, tour 11 has no booking, and tour 12
  // points at booking 77, which does not exist. The raumgeraete rows for 40 and 41 show what goes
  // with a deleted booking.
  void raumbuchungEinerFuehrungLoeschen() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, raumbelegungszaehler) VALUES (10, 40), (11, NULL), (12, 77);"
                          "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (10, 40), (10, 41), (12, 77);"
                          "INSERT IGNORE INTO geraete (zaehler, geraet) VALUES (1, 'Beamer');"
                          "INSERT INTO raumgeraete (raumzaehler, geraetzaehler) VALUES (40, 1), (41, 1);"));
    // A booking another workstation changed since the tour was read stays with its tour, named.
    const QVariant gelesen = Zeilenstandlesen(v(), TStandtabelle::Fuehrungen, 10);
    QCOMPARE(v().aendern("UPDATE raumbelegungen SET teilnehmerzahl = 33 WHERE zaehler = 40"), 1);
    QString behalten;
    QVERIFY(Fuehrungsraumbuchungloeschen(v(), 10, gelesen, &behalten));
    QVERIFY2(behalten.startsWith("Die Raumbelegung") && behalten.contains("nicht gelöscht"), qPrintable(behalten));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 40"), 1);
    QCOMPARE(anzahl("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 10"), 40);
    // With a state read just now, booking 40 is deleted together with its link and device rows,
    // and the tour's key becomes NULL. Booking 41 and its rows stay.
    QVERIFY(Fuehrungsraumbuchungloeschen(v(), 10, Zeilenstandlesen(v(), TStandtabelle::Fuehrungen, 10)));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 40"), 0);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE raumbuchung = 40"), 0);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumgeraete WHERE raumzaehler = 40"), 0);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE raumbuchung = 41"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumgeraete WHERE raumzaehler = 41"), 1);
    QVERIFY(v().einzelwert("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 10").isNull());

    // A tour without a main booking succeeds and deletes nothing.
    QVERIFY(Fuehrungsraumbuchungloeschen(v(), 11, Zeilenstandlesen(v(), TStandtabelle::Fuehrungen, 11)));
    // A booking deleted elsewhere: the tour's key is emptied and the link row that only
    // served that booking goes too.
    QVERIFY(Fuehrungsraumbuchungloeschen(v(), 12, Zeilenstandlesen(v(), TStandtabelle::Fuehrungen, 12)));
    QVERIFY(v().einzelwert("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 12").isNull());
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE raumbuchung = 77"), 0);
    // Of the two fixture rows only booking 41 is left.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen"), 1);
    QVERIFY(Meldungen::gezeigt().isEmpty());
    // Tour 99 does not exist, so the call fails and reports the record as deleted elsewhere.
    QVERIFY(!Fuehrungsraumbuchungloeschen(v(), 99, Zeilenstandlesen(v(), TStandtabelle::Fuehrungen, 99)));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz gelöscht."});
  }

  // With both permission flags off, each of the three calls shows the same refusal once, and
  // neither the bookings nor tour 10's key change.
  void ohneSchreibrechtWirdNichtsGeschrieben() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE raumbelegungen SET serienzaehler = 41;"
                          "INSERT INTO fuehrungen (zaehler, raumbelegungszaehler) VALUES (10, 40);"));
    Konfig.benutzerraeumeschreiben = false;
    Konfig.benutzerfuehrungenschreiben = false;
    QCOMPARE(Raumbelegungkopieren(v(), 40, false, false, {}, {}, 0), -1);
    QVERIFY(!Raumserieaendern(v(), 40, 41));
    QVERIFY(!Fuehrungsraumbuchungloeschen(v(), 10, Zeilenstandlesen(v(), TStandtabelle::Fuehrungen, 10)));
    QCOMPARE(Meldungen::gezeigt(), QStringList(3, "Sie haben keine Schreibrechte."));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen"), 2);
    QCOMPARE(anzahl("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 10"), 40);
  }
};

QTEST_MAIN(TestRaumbelegungskopien)
#include "tst_raumbelegungskopien.moc"
