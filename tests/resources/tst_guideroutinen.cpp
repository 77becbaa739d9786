/*
 * Exercises the guide data routines against a test database: link lists written by
 * Verknuepfungensetzen and read back by Verknuepfungenlesen, guide creation and deletion with
 * their dependent rows, the write-permission rule, the absence text built by the module query, and
 * the absence and presence rows together with the checks that read them for a booking. init
 * empties every table the tests touch and seeds guides 1 and 2, two languages and the topic,
 * offer, origin, room and device rows the link lists refer to, so each test starts from the same
 * rows. Tests that touch the database begin with TESTDATENBANK(m_db); schreibrecht and
 * abwesenheitModi work on the global configuration or an unsaved record alone.
 */
#include "Testdatenbank.h"
#include "core/Zeilenstand.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Datensatz.h"
#include "resources/Guideroutinen.h"
#include "core/Verknuepfungen.h"
#include "tours/Guideverfuegbarkeit.h"
#include "platform/Uhr.h"

#include <QtTest>

#include <algorithm>

using Schluessel = QList<int>;
// Registers the link kind with the meta-type system so QTest::addColumn and QFETCH can carry it in
// data rows.
Q_DECLARE_METATYPE(TVerknuepfung)

class TestGuideroutinen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TVerbindung &v() { return m_db.verbindung(); }
  // Runs a query that yields one value and converts it to int; the tests use it for COUNT(*)
  // checks.
  int anzahl(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte).toInt(); }
  // The routines take sets, so a key list with repeats collapses here, e.g. {4, 4, 7} becomes {4,
  // 7}.
  static QSet<int> menge(const Schluessel &l) { return QSet<int>(l.begin(), l.end()); }
  // A set has no fixed order, so it is sorted ascending to compare with the expected lists, which
  // are written in that order.
  static Schluessel sortiert(const QSet<int> &s) {
    Schluessel l(s.begin(), s.end());
    std::sort(l.begin(), l.end());
    return l;
  }

  // The presence periods of a guide as the window shows them.
  QList<TGezeigteZeile> gezeigt(int guide) {
    QList<TGezeigteZeile> l;
    // Each row's counter is paired with the row-state column that Zeilenstandspalte names for the
    // table, read back through Zeilenstandfeld; the third member stays empty.
    for (const TDatensatz &z : v().zeilen(QStringLiteral("SELECT zaehler, ") + Zeilenstandspalte(QStringLiteral("guideverfuegbarkeit")) +
                                              QStringLiteral(" FROM guideverfuegbarkeit WHERE guidezaehler = ?"),
                                          {guide}))
      l << TGezeigteZeile{z.alsInt(QStringLiteral("zaehler")), z.wert(Zeilenstandfeld(QStringLiteral("guideverfuegbarkeit"))), {}};
    return l;
  }

private slots:
  // Returns early without a database so that the tests needing none still run.
  void init() {
    if (!m_db.bereit())
      return;
    // themen, angebote, herkunft, raeume and geraete are not emptied, so INSERT IGNORE lets the
    // seed rows go in again without failing on duplicate keys.
    QVERIFY(m_db.sqlLaden("DELETE FROM guides; DELETE FROM guidethemen; DELETE FROM guideangebote; DELETE FROM herkunftzuordnung;"
                          "DELETE FROM guidehostsprachen; DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit;"
                          "DELETE FROM sprachen; DELETE FROM raumgeraete; DELETE FROM raumbelegungen WHERE zaehler = 1;"
                          "INSERT INTO raumbelegungen (zaehler) VALUES (1);"
                          "INSERT INTO guides (zaehler, name) VALUES (1, 'Adler'), (2, 'Berg');"
                          "INSERT INTO sprachen (zaehler, sprache) VALUES (4, 'Englisch'), (7, 'Deutsch');"
                          // the rows the check lists show
                          "INSERT IGNORE INTO themen (zaehler, thema) VALUES (10, 'T10'), (11, 'T11'), (12, 'T12'), (30, 'T30');"
                          "INSERT IGNORE INTO angebote (zaehler, name) VALUES (10, 'A10'), (11, 'A11');"
                          "INSERT IGNORE INTO herkunft (zaehler, herkunft) VALUES (1, 'H1'), (2, 'H2');"
                          "INSERT IGNORE INTO raeume (zaehler, bezeichnung) VALUES (1, 'R1');"
                          "INSERT IGNORE INTO geraete (zaehler, geraet) VALUES (5, 'G5'), (6, 'G6');"));
  }

  // Ticking in a check list writes exactly the difference for the items the list shows.
  void verknuepfungen_data() {
    // Per row: the link kind, the keys stored before, the items the check list shows, the items
    // left ticked, and the keys expected afterwards for owner 1.
    QTest::addColumn<TVerknuepfung>("art");
    QTest::addColumn<Schluessel>("vorher");
    QTest::addColumn<Schluessel>("angezeigt");
    QTest::addColumn<Schluessel>("angekreuzt");
    QTest::addColumn<Schluessel>("nachher");
    QTest::newRow("neu angekreuzt") << TVerknuepfung::GuideThemen << Schluessel{} << Schluessel{10, 11} << Schluessel{11} << Schluessel{11};
    QTest::newRow("abgehakt") << TVerknuepfung::GuideAngebote << Schluessel{10, 11} << Schluessel{10, 11} << Schluessel{10}
                              << Schluessel{10};
    // vorher {10, 30}, shown {10, 11}, ticked {11}: 10 is shown and unticked, so it goes; 11 is
    // added; 30 is not shown and stays, giving {11, 30}.
    QTest::newRow("nicht gezeigte bleiben") << TVerknuepfung::GuideThemen << Schluessel{10, 30} << Schluessel{10, 11}
                                            << Schluessel{11} << Schluessel{11, 30};
    // menge reduces vorher to {4, 7}; the second (1, 4) row is inserted by hand in the test, and
    // unticking 4 must remove both rows.
    QTest::newRow("doppelte Zeilen gehen") << TVerknuepfung::GuideSprachen << Schluessel{4, 4, 7} << Schluessel{4, 7}
                                           << Schluessel{7} << Schluessel{7};
    QTest::newRow("unverändert") << TVerknuepfung::GuideHerkunft << Schluessel{1} << Schluessel{1, 2} << Schluessel{1} << Schluessel{1};
    // For the room kinds owner 1 is the room seeded in init.
    QTest::newRow("Raumherkunft") << TVerknuepfung::RaumHerkunft << Schluessel{} << Schluessel{1, 2} << Schluessel{1, 2}
                                  << Schluessel{1, 2};
    QTest::newRow("Geräte") << TVerknuepfung::Raumgeraete << Schluessel{5} << Schluessel{5, 6} << Schluessel{6} << Schluessel{6};
  }
  void verknuepfungen() {
    TESTDATENBANK(m_db);
    QFETCH(TVerknuepfung, art);
    QFETCH(Schluessel, vorher);
    QFETCH(Schluessel, angezeigt);
    QFETCH(Schluessel, angekreuzt);
    QFETCH(Schluessel, nachher);
    // Start from the rows as they are, duplicates included.
    QVERIFY(Verknuepfungensetzen(v(), art, 1, menge(vorher), menge(vorher)));
    // A shorter set means vorher held repeats; only the language row has them, so the extra pair
    // is written directly for guide 1, language 4.
    if (vorher.size() != menge(vorher).size()) {
      QVERIFY(m_db.sqlLaden("INSERT INTO guidehostsprachen (guide, sprache) VALUES (1, 4);"));
    }
    QVERIFY(Verknuepfungensetzen(v(), art, 1, menge(angezeigt), menge(angekreuzt)));
    bool ok = false;
    // ok reports whether the read succeeded, apart from whether it found rows.
    QCOMPARE(sortiert(Verknuepfungenlesen(v(), art, 1, &ok)), nachher);
    QVERIFY(ok);
    // The other owner is untouched, and no pair is written twice.
    QCOMPARE(Verknuepfungenlesen(v(), art, 2).size(), 0);
    // Repeating the same call must change nothing.
    QVERIFY(Verknuepfungensetzen(v(), art, 1, menge(angezeigt), menge(angekreuzt)));
    // Summing over all five link tables also catches rows written to a wrong table; since init
    // empties them, the total equals the size of nachher only if no pair is stored twice.
    const int zeilen = anzahl("SELECT COUNT(*) FROM guidethemen") + anzahl("SELECT COUNT(*) FROM guideangebote") +
                       anzahl("SELECT COUNT(*) FROM herkunftzuordnung") + anzahl("SELECT COUNT(*) FROM guidehostsprachen") +
                       anzahl("SELECT COUNT(*) FROM raumgeraete");
    QCOMPARE(zeilen, nachher.size());
  }

  // A failing statement leaves the links as they were.
  void verknuepfungenGanzOderGarNicht() {
    TESTDATENBANK(m_db);
    // Stores topic 10 for guide 1; topic 11 is shown but unticked.
    QVERIFY(Verknuepfungensetzen(v(), TVerknuepfung::GuideThemen, 1, {10, 11}, {10}));
    // The check constraint makes any insert of topic 12 fail.
    QVERIFY(m_db.sqlLaden("ALTER TABLE guidethemen ADD CONSTRAINT ck_thema CHECK (themennr < 12);"));
    // This call would remove 10 and add 11 and 12; the failing insert of 12 must make it return
    // false.
    QVERIFY(!Verknuepfungensetzen(v(), TVerknuepfung::GuideThemen, 1, {10, 11, 12}, {11, 12}));
    QVERIFY(m_db.sqlLaden("ALTER TABLE guidethemen DROP CONSTRAINT ck_thema;"));
    // Still {10}: neither the removal of 10 nor the insert of 11 may remain after the failure.
    QCOMPARE(sortiert(Verknuepfungenlesen(v(), TVerknuepfung::GuideThemen, 1)), Schluessel{10});
  }

  void neuerGuide() {
    TESTDATENBANK(m_db);
    // The stamp is given as an argument; comparing letzteaenderung with it below shows the routine
    // stores the argument.
    const QDateTime jetzt = Wandzeit(QDate(2024, 5, 3), QTime(9, 30));
    // Arguments are user 5, origin 2 and the stamp; the new counter must lie above the seeded
    // guides 1 and 2.
    const int g = Guideanlegen(v(), 5, 2, jetzt);
    QVERIFY(g > 2);
    const TDatensatz z = v().zeilen("SELECT * FROM guides WHERE zaehler = ?", {g}).value(0);
    QCOMPARE(z.alsText("anrede"), QString("Frau"));
    QVERIFY(z.alsBool("deutsch"));
    // englisch must be stored as false, not left NULL.
    QVERIFY(!z.istNull("englisch") && !z.alsBool("englisch"));
    for (const char *tag : {"mo", "di", "mi", "do", "fr", "sa", "so"})
      QVERIFY(z.alsBool(tag));
    QVERIFY(!z.alsBool("nichtanwesend"));
    // The default colour is expected exactly as this number.
    QCOMPARE(z.alsInt("farbe"), 12615680);
    QCOMPARE(z.alsInt("angelegtvonnutzernr"), 5);
    QCOMPARE(z.alsDatumZeit("letzteaenderung"), jetzt);
    QCOMPARE(sortiert(Verknuepfungenlesen(v(), TVerknuepfung::GuideSprachen, g)), Schluessel{7});  // "Deutsch", any case
    // The origin row comes from the second argument of Guideanlegen.
    QCOMPARE(sortiert(Verknuepfungenlesen(v(), TVerknuepfung::GuideHerkunft, g)), Schluessel{2});
    // A user without origin gives the guide no origin row.
    const int ohne = Guideanlegen(v(), 5, 0, jetzt);
    QVERIFY(ohne > g);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM herkunftzuordnung WHERE guide = ?", {ohne}), 0);
  }

  void guideLoeschenMitSatelliten() {
    TESTDATENBANK(m_db);
    // Guide 1 gets a row in every dependent table, guide 2 some of the same kinds, and the origin
    // table also holds a row owned by room 1, so the deletion must pick by owner and not by table.
    QVERIFY(m_db.sqlLaden("INSERT INTO guidethemen (guidenr, themennr) VALUES (1, 10), (2, 10);"
                          "INSERT INTO guideangebote (guide, angebot) VALUES (1, 1);"
                          "INSERT INTO herkunftzuordnung (guide, herkunft) VALUES (1, 1);"
                          "INSERT INTO herkunftzuordnung (raum, herkunft) VALUES (1, 1);"
                          "INSERT INTO guidehostsprachen (guide, sprache) VALUES (1, 4);"
                          "INSERT INTO guidezeiten (guidezaehler, wiederholend) VALUES (1, 1), (2, 1);"
                          "INSERT INTO guideverfuegbarkeit (guidezaehler) VALUES (1);"
                          "DELETE FROM fuehrungen; INSERT INTO fuehrungen (zaehler, guidenr) VALUES (9, 1);"));
    // The guide is named by counter and by the row state read just now with Zeilenstandlesen;
    // geloescht lists the counters actually removed.
    QCOMPARE(Guideloeschen(v(), {1, Zeilenstandlesen(v(), QStringLiteral("guides"), 1), {}}).geloescht, QList<int>{1});
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guides"), 1);
    // Tables where only guide 1 had rows are counted whole.
    for (const char *sql : {"SELECT COUNT(*) FROM guidethemen WHERE guidenr = 1", "SELECT COUNT(*) FROM guideangebote",
                            "SELECT COUNT(*) FROM herkunftzuordnung WHERE guide = 1", "SELECT COUNT(*) FROM guidehostsprachen",
                            "SELECT COUNT(*) FROM guidezeiten WHERE guidezaehler = 1", "SELECT COUNT(*) FROM guideverfuegbarkeit"})
      QCOMPARE(anzahl(sql), 0);
    // Guide 2's topic row is left.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidethemen"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM herkunftzuordnung"), 1);  // the room's
    // The tour row still points at the deleted guide: deletion does not touch tours.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen WHERE guidenr = 1"), 1);
  }

  // guideuser is the user's own guide counter (0 for none), schreiben the tour write right, konfig
  // the configuration right, guide the guide asked about, and erlaubt the expected result; with
  // nichtgebuchterGuide "1", guide 1 is the placeholder that needs konfig, a guide user may write
  // his own guide without rights but no other one even with both, and guide 0 is never writable.
  void schreibrecht_data() {
    QTest::addColumn<int>("guideuser");
    QTest::addColumn<bool>("schreiben");
    QTest::addColumn<bool>("konfig");
    QTest::addColumn<int>("guide");
    QTest::addColumn<bool>("erlaubt");
    QTest::newRow("Recht") << 0 << true << false << 2 << true;
    QTest::newRow("ohne Recht") << 0 << false << false << 2 << false;
    QTest::newRow("Platzhalter") << 0 << true << false << 1 << false;
    QTest::newRow("Platzhalter Konfig") << 0 << true << true << 1 << true;
    QTest::newRow("Guide selbst ohne Recht") << 2 << false << false << 2 << true;
    QTest::newRow("Guide fremd mit Recht") << 2 << true << true << 3 << false;
    QTest::newRow("kein Guide") << 0 << true << true << 0 << false;
  }
  void schreibrecht() {
    QFETCH(int, guideuser);
    QFETCH(bool, schreiben);
    QFETCH(bool, konfig);
    QFETCH(int, guide);
    QFETCH(bool, erlaubt);
    // Konfig is global; the copy is put back before QCOMPARE, because a failing QCOMPARE returns
    // from the test and would skip the restore.
    const TKonfig alt = Konfig;
    Konfig.benutzerguidezaehler = guideuser;
    Konfig.benutzerfuehrungenschreiben = schreiben;
    Konfig.benutzerkonfigschreiben = konfig;
    // Superuser is off so that only the listed rights decide.
    Konfig.superuser = false;
    Konfig.nichtgebuchterGuide = "1";
    const bool ist = Guideschreibbar(guide);
    Konfig = alt;
    QCOMPARE(ist, erlaubt);
  }

  void abwesenheitstext_data() {
    // sql holds the values after guidezaehler in the column order of the insert below:
    // wiederholend, wochentag, wochentagbeginn, wochentagende, beginn, ende, wiederholendanfang,
    // wiederholendende, ganztaegig.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    // All-day one-off rows show the dates alone although times are stored.
    QTest::newRow("einmalig ganztägig") << "0, NULL, NULL, NULL, '2024-05-03 10:00', '2024-05-05 12:00', NULL, NULL, 1"
                                        << "einmalig von 03.05.2024 bis 05.05.2024";
    QTest::newRow("einmalig Zeit") << "0, NULL, NULL, NULL, '2024-05-03 00:00', '2024-05-03 12:30', NULL, NULL, 0"
                                   << "einmalig von 03.05.2024 00:00:00 bis 03.05.2024 12:30:00";
    QTest::newRow("wöchentlich Zeit") << "1, 'Dienstag', '08:00', '13:15', NULL, NULL, NULL, NULL, 0"
                                      << "jeden Dienstag von 08:00 bis 13:15";
    // An all-day repeating row shows its weekday and period, not its daily times; a start without
    // end leaves the part after the dash empty.
    QTest::newRow("wöchentlich ganztägig ab") << "1, 'Montag', '08:00', '13:00', NULL, NULL, '2024-05-01', NULL, 1"
                                              << "jeden Montag (01.05.2024-)";
    QTest::newRow("jeden Wochentag") << "1, 'jeden Wochentag', NULL, NULL, NULL, NULL, '2024-05-01', '2024-05-31', 1"
                                     << "jeden Wochentag (01.05.2024-31.05.2024)";
  }
  void abwesenheitstext() {
    TESTDATENBANK(m_db);
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QVERIFY(m_db.sqlLaden("INSERT INTO guidezeiten (guidezaehler, wiederholend, wochentag, wochentagbeginn, wochentagende, beginn,"
                          " ende, wiederholendanfang, wiederholendende, ganztaegig) VALUES (1, " + sql + ");"));
    // A separate module is connected to the same test database so its query reads the row just
    // inserted.
    TDatenbank modul;
    QVERIFY(modul.Connection.verbinden(m_db.daten()));
    QVERIFY(modul.SQLGuidezeitenausfuehren(1, "zaehler", false));
    QCOMPARE(modul.sqlguidezeiten.wert(0, "zeitraum").toString(), text);
    // Column w is expected to be "X" for repeating rows and empty for one-off ones; the first
    // value in sql is wiederholend.
    QCOMPARE(modul.sqlguidezeiten.wert(0, "w").toString(), QString(sql.startsWith('1') ? "X" : ""));
  }

  // The rows the absence editor writes mean to the booking what the editor shows.
  void abwesenheitBlockiert_data() {
    // aktion chooses how guide 2's absence is built, von and bis are the booking, and frei the
    // expected result; montag is the Monday after heute.
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<QDateTime>("von");
    QTest::addColumn<QDateTime>("bis");
    QTest::addColumn<bool>("frei");
    const QDate montag(2024, 5, 6);
    // The default row is repeating and all-day on Monday, so a Monday booking is blocked and a
    // Tuesday one free.
    QTest::newRow("neu: Montag") << "neu" << Wandzeit(montag, QTime(10, 0)) << Wandzeit(montag, QTime(11, 0)) << false;
    QTest::newRow("neu: Dienstag") << "neu" << Wandzeit(montag.addDays(1), QTime(10, 0)) << Wandzeit(montag.addDays(1), QTime(11, 0))
                                   << true;
    // After the switch to one-off and back the row runs 08:00 to 13:00 and is no longer all-day:
    // 12:00 to 14:00 overlaps it, 13:30 to 15:00 does not.
    QTest::newRow("wiederholend: vormittags") << "wiederholend" << Wandzeit(montag, QTime(12, 0)) << Wandzeit(montag, QTime(14, 0))
                                              << false;
    QTest::newRow("wiederholend: nachmittags") << "wiederholend" << Wandzeit(montag, QTime(13, 30))
                                               << Wandzeit(montag, QTime(15, 0)) << true;
    // A one-off row covers heute from 00:00 to 23:45, so a booking later that day is blocked and
    // the Monday after is free.
    QTest::newRow("einmalig: heute") << "einmalig" << Wandzeit(QDate(2024, 5, 3), QTime(16, 0))
                                     << Wandzeit(QDate(2024, 5, 3), QTime(17, 0)) << false;
    QTest::newRow("einmalig: Montag") << "einmalig" << Wandzeit(montag, QTime(10, 0)) << Wandzeit(montag, QTime(11, 0)) << true;
    // Two all-day calendar days are written; a booking that starts late on the first one and ends
    // after midnight still overlaps it, a day between the two with no row is free.
    QTest::newRow("Kalender: Tag") << "kalender" << Wandzeit(QDate(2024, 5, 8), QTime(23, 50))
                                   << Wandzeit(QDate(2024, 5, 9), QTime(0, 30)) << false;
    QTest::newRow("Kalender: anderer Tag") << "kalender" << Wandzeit(QDate(2024, 5, 10), QTime(10, 0))
                                           << Wandzeit(QDate(2024, 5, 10), QTime(11, 0)) << true;
  }
  void abwesenheitBlockiert() {
    TESTDATENBANK(m_db);
    QFETCH(QString, aktion);
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, bis);
    QFETCH(bool, frei);
    const QDate heute(2024, 5, 3);
    if (aktion == "kalender") {
      // One all-day, one-off row per listed day is expected.
      QVERIFY(Abwesenheitstageanlegen(v(), 2, {QDate(2024, 5, 8), QDate(2024, 5, 12)}));
      QCOMPARE(anzahl("SELECT COUNT(*) FROM guidezeiten WHERE guidezaehler = 2 AND ganztaegig = 1 AND wiederholend = 0"), 2);
    } else {
      // An unsaved record is filled the way the absence editor fills it.
      TDatensatz z(QStringLiteral("guidezeiten"), {});
      Abwesenheitvorbelegen(z, 2, nullptr, heute);
      if (aktion == "wiederholend") {
        Abwesenheiteinmaligsetzen(z, heute);
        Abwesenheitwiederholendsetzen(z);
        z.setzen("ganztaegig", 0);
      } else if (aktion == "einmalig") {
        Abwesenheiteinmaligsetzen(z, heute);
      }
      QSqlQuery q = v().neueAbfrage();
      // Only the columns the editor sets are written, taken from the record as it stands.
      QVERIFY(v().ausfuehren(q, "INSERT INTO guidezeiten (guidezaehler, wiederholend, ganztaegig, wochentag, wochentagbeginn,"
                                " wochentagende, beginn, ende) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                             {z.wert("guidezaehler"), z.wert("wiederholend"), z.wert("ganztaegig"), z.wert("wochentag"),
                              z.wert("wochentagbeginn"), z.wert("wochentagende"), z.wert("beginn"), z.wert("ende")}));
    }
    QCOMPARE(Guideabwesenheitenpruefen(v(), 2, von, bis), frei);
    // Guide 1 has no absence rows, so it is free whatever the booking.
    QVERIFY(Guideabwesenheitenpruefen(v(), 1, von, bis));
  }

  void abwesenheitModi() {
    TDatensatz z(QStringLiteral("guidezeiten"), {});
    const QDate heute(2024, 5, 3);
    // No template is given, so the defaults for a new row apply.
    Abwesenheitvorbelegen(z, 2, nullptr, heute);
    QVERIFY(z.alsBool("wiederholend") && z.alsBool("ganztaegig"));
    QCOMPARE(z.alsText("wochentag"), QString("Montag"));
    QCOMPARE(z.alsZeit("wochentagende"), QTime(23, 45));
    // Switching to one-off clears the weekday and puts the start at heute, 00:00.
    Abwesenheiteinmaligsetzen(z, heute);
    QVERIFY(z.istNull("wochentag"));
    QCOMPARE(z.alsDatumZeit("beginn"), Wandzeit(heute, QTime(0, 0)));
    QCOMPARE(z.alsDatumZeit("ende"), Wandzeit(heute, QTime(23, 45)));  // set by the new row: kept
    // Switching to repeating clears beginn and sets Monday, 08:00 to 13:00.
    Abwesenheitwiederholendsetzen(z);
    QVERIFY(z.istNull("beginn"));
    QCOMPARE(z.alsText("wochentag"), QString("Montag"));
    QCOMPARE(z.alsZeit("wochentagbeginn"), QTime(8, 0));
    QCOMPARE(z.alsZeit("wochentagende"), QTime(13, 0));
    Abwesenheiteinmaligsetzen(z, heute);
    // The second switch to one-off no longer keeps 23:45: the end becomes heute at 00:00.
    QCOMPARE(z.alsDatumZeit("ende"), Wandzeit(heute, QTime(0, 0)));
    // A new row takes the daily times of the absence shown.
    TDatensatz vorlage(QStringLiteral("guidezeiten"), {});
    vorlage.setzen("wochentagbeginn", QTime(9, 0));
    vorlage.setzen("wochentagende", QTime(0, 0));
    TDatensatz neu(QStringLiteral("guidezeiten"), {});
    // The template's start 09:00 is taken; its end 00:00 is not, and the new row ends at 23:45.
    Abwesenheitvorbelegen(neu, 2, &vorlage, heute);
    QCOMPARE(neu.alsZeit("wochentagbeginn"), QTime(9, 0));
    QCOMPARE(neu.alsZeit("wochentagende"), QTime(23, 45));
  }

  // Presence rows: none means always present; with rows only inside one of them.
  void anwesenheit_data() {
    // tage are the days that get a presence row; beginn and ende are the typed times, tag and von
    // the day and start of a one-hour booking, verfuegbar the expected result.
    QTest::addColumn<Schluessel>("tage");  // days of May 2024
    QTest::addColumn<QString>("beginn");
    QTest::addColumn<QString>("ende");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QTime>("von");
    QTest::addColumn<bool>("verfuegbar");
    QTest::newRow("keine Zeilen") << Schluessel{} << "" << "" << 6 << QTime(10, 0) << true;
    QTest::newRow("im Zeitraum") << Schluessel{6, 8} << "09:00" << "17:00" << 8 << QTime(10, 0) << true;
    QTest::newRow("anderer Tag") << Schluessel{6, 8} << "09:00" << "17:00" << 7 << QTime(10, 0) << false;
    // The presence ends at 10:00, exactly when the booking starts, and the guide is still expected
    // to be available.
    QTest::newRow("berührt") << Schluessel{6} << "09:00" << "10:00" << 6 << QTime(10, 0) << true;
    // Both boxes empty give 00:00 to 00:00, which leaves no available time on that day.
    QTest::newRow("leere Zeiten: 00:00-00:00") << Schluessel{6} << "" << "" << 6 << QTime(10, 0) << false;
    QTest::newRow("ganzer Tag") << Schluessel{6} << "00:00" << "23:45" << 6 << QTime(18, 0) << true;
  }
  void anwesenheit() {
    TESTDATENBANK(m_db);
    QFETCH(Schluessel, tage);
    QFETCH(QString, beginn);
    QFETCH(QString, ende);
    QFETCH(int, tag);
    QFETCH(QTime, von);
    QFETCH(bool, verfuegbar);
    QList<QDate> tageGelesen;
    for (int t : tage)
      tageGelesen << QDate(2024, 5, t);
    // An empty box counts as 00:00, as the series dialog reads it for the presence series.
    const auto zeit = [](const QString &text) { return text.isEmpty() ? QTime(0, 0) : QTime::fromString(text, "hh:mm"); };
    // One presence row per listed day is written for guide 2.
    QVERIFY(Anwesenheitstageanlegen(v(), 2, tageGelesen, zeit(beginn), zeit(ende)));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guideverfuegbarkeit WHERE guidezaehler = 2"), tage.size());
    const QDateTime start = Wandzeit(QDate(2024, 5, tag), von);
    QCOMPARE(Guideanwesenheitpruefen(v(), 2, start, start.addSecs(3600)), verfuegbar);
    // Guide 1 has no presence rows, so it counts as always present.
    QVERIFY(Guideanwesenheitpruefen(v(), 1, start, start.addSecs(3600)));
    // Deleting every row makes the guide available again.
    QVERIFY(Anwesenheitenloeschen(v(), 2, gezeigt(2)).ok);
    QVERIFY(Guideanwesenheitpruefen(v(), 2, start, start.addSecs(3600)));
  }

  void alleLoeschenNurEigene() {
    TESTDATENBANK(m_db);
    // Guide 1 gets one row and guide 2 two rows on days that overlap, so only the owner tells them
    // apart.
    QVERIFY(Anwesenheitstageanlegen(v(), 1, {QDate(2024, 5, 6)}, QTime(0, 0), QTime(23, 45)));
    QVERIFY(Anwesenheitstageanlegen(v(), 2, {QDate(2024, 5, 6), QDate(2024, 5, 7)}, QTime(0, 0), QTime(23, 45)));
    // gezeigt(2) passes only guide 2's rows; the one left must be guide 1's.
    QVERIFY(Anwesenheitenloeschen(v(), 2, gezeigt(2)).ok);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guideverfuegbarkeit"), 1);
  }
};

// No widgets are used, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestGuideroutinen)
#include "tst_guideroutinen.moc"
