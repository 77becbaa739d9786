/*
 * Checks the guide availability rules: whether an absence entry blocks a tour window, whether a
 * guide is free or present according to the database, the short texts of a guide's languages,
 * topics, offers and origins, and the recording of interest in a tour. The absence cases run on
 * in-memory guidezeiten records built by the two helpers and need no database. Every other test
 * loads its own rows through sqlLaden on the shared Testdatenbank before it calls the code under
 * test. All prompts are answered Ok, so no test waits for a user.
 */
#include "Testdatenbank.h"
#include "platform/Datensatz.h"
#include "platform/Meldungen.h"
#include "tours/Guideverfuegbarkeit.h"
#include "platform/Uhr.h"

#include <QtTest>

// Registers TDatensatz with Qt's meta-type system so QTest::addColumn and QFETCH can carry whole
// records through the data table.
Q_DECLARE_METATYPE(TDatensatz)

namespace {
// Parses the day.month.year hour:minute format; a string in any other shape gives an invalid
// QDateTime, so every time written in these tests must keep exactly this format.
QDateTime zeit(const char *text) { return Wandzeit(QDateTime::fromString(QString::fromLatin1(text), "dd.MM.yyyy hh:mm")); }

// Builds a one-off guidezeiten record from beginn to ende. With ganztaegig set, the rows below
// expect it to block up to and including the next midnight, not only up to ende.
TDatensatz einmalig(const char *beginn, const char *ende, bool ganztaegig) {
  TDatensatz e("guidezeiten", {"wiederholend", "ganztaegig", "beginn", "ende"});
  e.setzen("wiederholend", 0);
  e.setzen("ganztaegig", ganztaegig ? 1 : 0);
  e.setzen("beginn", zeit(beginn));
  e.setzen("ende", zeit(ende));
  return e;
}

// Builds a weekly guidezeiten record for a weekday name and a time span. An invalid anfang or bis
// is stored as a null QVariant, and the case for 17.05.2021 shows that such a rule has no date
// limit.
TDatensatz woechentlich(const char *tag, QTime beginn, QTime ende, bool ganztaegig, QDate anfang = {}, QDate bis = {}) {
  TDatensatz e("guidezeiten", {"wiederholend", "ganztaegig", "wochentag", "wochentagbeginn", "wochentagende", "wiederholendanfang",
                               "wiederholendende"});
  e.setzen("wiederholend", 1);
  e.setzen("ganztaegig", ganztaegig ? 1 : 0);
  e.setzen("wochentag", QString::fromUtf8(tag));
  e.setzen("wochentagbeginn", beginn);
  e.setzen("wochentagende", ende);
  e.setzen("wiederholendanfang", anfang.isValid() ? QVariant(anfang) : QVariant());
  e.setzen("wiederholendende", bis.isValid() ? QVariant(bis) : QVariant());
  return e;
}
} // namespace

class TestGuideverfuegbarkeit : public QObject {
  Q_OBJECT
  Testdatenbank m_db;

  TVerbindung &v() { return m_db.verbindung(); }

private slots:
  // Every message request gets Ok at once, so calls that show messages, such as
  // Guideinteressesetzen, run without a user.
  void initTestCase() { Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; }); }

  // Each row pairs one absence entry with a tour window and whether it must block. Bounds are
  // inclusive: a window starting exactly at 14:00 collides with an absence ending at 14:00, while
  // one starting at 14:01 does not.
  void abwesenheit_data() {
    QTest::addColumn<TDatensatz>("eintrag");
    QTest::addColumn<QString>("von");
    QTest::addColumn<QString>("bis");
    QTest::addColumn<bool>("blockiert");
    const TDatensatz mittag = einmalig("10.05.2021 12:00", "10.05.2021 14:00", false);
    QTest::newRow("einmalig: Ende berührt Beginn") << mittag << "10.05.2021 14:00" << "10.05.2021 15:00" << true;
    QTest::newRow("einmalig: eine Minute danach") << mittag << "10.05.2021 14:01" << "10.05.2021 15:00" << false;
    QTest::newRow("einmalig: Beginn berührt Ende") << mittag << "10.05.2021 11:00" << "10.05.2021 12:00" << true;
    QTest::newRow("einmalig: Führung umfasst") << mittag << "10.05.2021 08:00" << "10.05.2021 18:00" << true;
    QTest::newRow("einmalig: innerhalb") << mittag << "10.05.2021 12:30" << "10.05.2021 13:00" << true;
    // The all-day entry blocks up to 11.05 00:00 inclusive although ende is 23:45. Yet 00:01 on
    // the next day and any time on the day before stay free.
    const TDatensatz tag = einmalig("10.05.2021 00:00", "10.05.2021 23:45", true);
    QTest::newRow("ganztägig: spät am Tag") << tag << "10.05.2021 23:50" << "10.05.2021 23:55" << true;
    QTest::newRow("ganztägig: nächste Mitternacht") << tag << "11.05.2021 00:00" << "11.05.2021 01:00" << true;
    QTest::newRow("ganztägig: danach") << tag << "11.05.2021 00:01" << "11.05.2021 01:00" << false;
    QTest::newRow("ganztägig: Vortag") << tag << "09.05.2021 22:00" << "09.05.2021 23:59" << false;
    // 10.05.2021 and 31.05.2021 are Mondays.
    const TDatensatz montags = woechentlich("Montag", QTime(9, 0), QTime(12, 0), false, QDate(2021, 5, 1), QDate(2021, 5, 31));
    // Monday 9:00–12:00, limited to May. The same inclusive touching applies to the daily times,
    // 31.05 counts as inside the range, 07.06 and 26.04 fall outside it, and a Tuesday does not
    // match.
    QTest::newRow("wöchentlich: Montag im Mai") << montags << "10.05.2021 11:00" << "10.05.2021 13:00" << true;
    QTest::newRow("wöchentlich: berührt Ende") << montags << "10.05.2021 12:00" << "10.05.2021 13:00" << true;
    QTest::newRow("wöchentlich: danach") << montags << "10.05.2021 12:01" << "10.05.2021 13:00" << false;
    QTest::newRow("wöchentlich: umfasst") << montags << "10.05.2021 08:00" << "10.05.2021 13:00" << true;
    QTest::newRow("wöchentlich: Dienstag") << montags << "11.05.2021 11:00" << "11.05.2021 13:00" << false;
    QTest::newRow("wöchentlich: letzter Tag zählt") << montags << "31.05.2021 11:00" << "31.05.2021 13:00" << true;
    QTest::newRow("wöchentlich: nach dem Ende") << montags << "07.06.2021 11:00" << "07.06.2021 13:00" << false;
    QTest::newRow("wöchentlich: vor dem Anfang") << montags << "26.04.2021 11:00" << "26.04.2021 13:00" << false;
    // The weekday name is compared without regard to case. This rule has no anfang or bis, so
    // 17.05 matches without a date range.
    QTest::newRow("wöchentlich: Groß/klein egal") << woechentlich("MONTAG", QTime(9, 0), QTime(12, 0), false) << "17.05.2021 09:00"
                                                   << "17.05.2021 10:00" << true;
    // 'jeden Wochentag' matches Thursday and Sunday alike, and with ganztaegig and null times it
    // blocks at any hour. A name that is no weekday, such as 'Mondtag', blocks nothing.
    const TDatensatz immer = woechentlich("jeden Wochentag", QTime(), QTime(), true);
    QTest::newRow("jeden Wochentag ganztägig") << immer << "13.05.2021 03:00" << "13.05.2021 04:00" << true;
    QTest::newRow("jeden Wochentag Sonntag") << immer << "16.05.2021 20:00" << "16.05.2021 21:00" << true;
    QTest::newRow("unbekannter Wochentag") << woechentlich("Mondtag", QTime(), QTime(), true) << "10.05.2021 20:00"
                                           << "10.05.2021 21:00" << false;
  }
  void abwesenheit() {
    QFETCH(TDatensatz, eintrag);
    QFETCH(QString, von);
    QFETCH(QString, bis);
    QFETCH(bool, blockiert);
    QCOMPARE(Guideabwesenheitblockiert(eintrag, zeit(qPrintable(von)), zeit(qPrintable(bis))), blockiert);
  }

  // Same rules, read from guidezeiten for one guide. Guideabwesenheitenpruefen returns true when
  // the guide is free, so each blocked case from the table above appears negated here. Guide 1 has
  // both a one-off and a weekly entry; guide 3 has no rows and is therefore free.
  void abwesenheitenAusDerDatenbank() {
    TESTDATENBANK(m_db);
    // guidezeiten is emptied first so rows left by an earlier run cannot add absences; INSERT
    // IGNORE keeps the guides if they already exist.
    QVERIFY(m_db.sqlLaden("DELETE FROM guidezeiten; INSERT IGNORE INTO guides (zaehler, name) VALUES (1, 'Adler'), (2, 'Berg');"
                          "INSERT INTO guidezeiten (guidezaehler, wiederholend, ganztaegig, beginn, ende) VALUES"
                          " (1, 0, 0, '2021-05-10 12:00', '2021-05-10 14:00'), (2, 0, 1, '2021-05-10 00:00', '2021-05-10 23:45');"
                          "INSERT INTO guidezeiten (guidezaehler, wiederholend, ganztaegig, wochentag, wochentagbeginn, wochentagende,"
                          " wiederholendanfang, wiederholendende) VALUES (1, 1, 0, 'Montag', '09:00', '12:00', '2021-05-01', '2021-05-31');"));
    QVERIFY(!Guideabwesenheitenpruefen(v(), 1, zeit("10.05.2021 14:00"), zeit("10.05.2021 15:00")));
    QVERIFY(Guideabwesenheitenpruefen(v(), 1, zeit("10.05.2021 14:01"), zeit("10.05.2021 15:00")));
    QVERIFY(!Guideabwesenheitenpruefen(v(), 1, zeit("31.05.2021 11:00"), zeit("31.05.2021 13:00")));
    QVERIFY(Guideabwesenheitenpruefen(v(), 1, zeit("07.06.2021 11:00"), zeit("07.06.2021 13:00")));
    QVERIFY(!Guideabwesenheitenpruefen(v(), 2, zeit("11.05.2021 00:00"), zeit("11.05.2021 01:00")));
    QVERIFY(Guideabwesenheitenpruefen(v(), 2, zeit("11.05.2021 00:01"), zeit("11.05.2021 01:00")));
    QVERIFY(Guideabwesenheitenpruefen(v(), 3, zeit("10.05.2021 12:00"), zeit("10.05.2021 13:00")));
  }

  // Presence works the other way round. A guide with no rows in guideverfuegbarkeit, like guide 3,
  // counts as available, while a guide with rows is available only when the tour touches or
  // overlaps one of them.
  void anwesenheit() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM guideverfuegbarkeit; INSERT IGNORE INTO guides (zaehler, name) VALUES (1, 'Adler'), (2, 'Berg');"
                          "INSERT INTO guideverfuegbarkeit (guidezaehler, datumbegin, datumende) VALUES"
                          " (1, '2021-06-01 00:00', '2021-06-30 23:45'), (2, '2021-06-01 08:00', '2021-06-01 12:00'),"
                          " (2, '2021-06-03 08:00', '2021-06-03 12:00');"));
    QVERIFY(Guideanwesenheitpruefen(v(), 3, zeit("15.05.2021 10:00"), zeit("15.05.2021 11:00")));
    QVERIFY(!Guideanwesenheitpruefen(v(), 1, zeit("15.05.2021 10:00"), zeit("15.05.2021 11:00")));
    QVERIFY(Guideanwesenheitpruefen(v(), 1, zeit("15.06.2021 10:00"), zeit("15.06.2021 11:00")));
    // The tour ends at 01.06 00:00, exactly where guide 1's window starts, and touching is enough.
    // 23:46 on 30.06 is one minute after the window's end and fails.
    QVERIFY(Guideanwesenheitpruefen(v(), 1, zeit("31.05.2021 23:00"), zeit("01.06.2021 00:00")));
    QVERIFY(!Guideanwesenheitpruefen(v(), 1, zeit("30.06.2021 23:46"), zeit("01.07.2021 01:00")));
    QVERIFY(Guideanwesenheitpruefen(v(), 2, zeit("03.06.2021 12:00"), zeit("03.06.2021 13:00")));
    // From 07:00 to 13:00 the tour covers the whole 08:00–12:00 window and still counts. 02.06
    // lies between guide 2's two windows and fails.
    QVERIFY(Guideanwesenheitpruefen(v(), 2, zeit("01.06.2021 07:00"), zeit("01.06.2021 13:00")));
    QVERIFY(!Guideanwesenheitpruefen(v(), 2, zeit("02.06.2021 08:00"), zeit("02.06.2021 12:00")));
  }

  void kurztexte() {
    TESTDATENBANK(m_db);
    m_db.verwaisteErlaubt();  // language 99 and topic 42 are not there: the short texts leave them out
    QVERIFY(m_db.sqlLaden(
        "INSERT IGNORE INTO guides (zaehler, name) VALUES (1, 'Adler'), (2, 'Berg');"
        "DELETE FROM sprachen; DELETE FROM guidehostsprachen; DELETE FROM themen; DELETE FROM guidethemen;"
        "DELETE FROM angebote; DELETE FROM guideangebote; DELETE FROM herkunft; DELETE FROM herkunftzuordnung;"
        "INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'Deutsch'), (2, 'Englisch'), (3, 'Sonstige'), (4, 'andere');"
        "INSERT INTO guidehostsprachen (guide, host, sprache) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3), (1, 2, 99), (2, 1, 4);"
        "INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel) VALUES (1, 'Gemäldegalerie und Skulpturen', 'Galerie'),"
        " (2, '', 'leer'), (3, 'Archiv', NULL);"
        "INSERT INTO guidethemen (guidenr, themennr) VALUES (1, 1), (1, 2), (1, 3), (1, 42);"
        "INSERT INTO angebote (zaehler, name) VALUES (1, 'Schulführungen Oberstufe'), (2, 'Familien');"
        "INSERT INTO guideangebote (guide, angebot) VALUES (1, 1), (1, 2);"
        "INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Südflügel'), (2, 'Nord');"
        "INSERT INTO herkunftzuordnung (guide, herkunft) VALUES (1, 1), (1, 2);"));
    // Language names are cut to three letters and joined by commas. Guide 1's 'Sonstige' row
    // yields no 'Son' but the trailing ', andere', the same text guide 2 gets from its 'andere'
    // row. A guide without rows gives an empty string.
    QCOMPARE(Guidesprachenermitteln(v(), 1), QString("Deu,Eng, andere"));
    QCOMPARE(Guidesprachenermitteln(v(), 2), QString(", andere"));
    QCOMPARE(Guidesprachenermitteln(v(), 3), QString());
    // Topic names are cut to ten characters, so 'Gemäldegalerie und Skulpturen' becomes
    // 'Gemäldegal'. Topic 2, with an empty name, is skipped in both modes although it has a title,
    // and topic 3's NULL title leaves an empty entry after the comma in title mode.
    QCOMPARE(Guidethemenermitteln(v(), 1, false), QString("Gemäldegal,Archiv"));
    QCOMPARE(Guidethemenermitteln(v(), 1, true), QString("Galerie,"));
    // Offers use the same ten-character cut, so 'Schulführungen Oberstufe' becomes 'Schulführu';
    // the nine-letter 'Südflügel' stays whole.
    QCOMPARE(Guideangeboteermitteln(v(), 1), QString("Schulführu,Familien"));
    QCOMPARE(Guideherkuenfteermitteln(v(), 1), QString("Südflügel,Nord"));

    // Origin matching ignores case, umlauts included, but does not equate ü with u. A guide with
    // no origins, like guide 2, passes for any origin.
    QVERIFY(Guideherkunftpruefen(v(), 1, "nord"));
    QVERIFY(Guideherkunftpruefen(v(), 1, "SÜDFLÜGEL"));
    QVERIFY(!Guideherkunftpruefen(v(), 1, "Sudflugel"));
    QVERIFY(!Guideherkunftpruefen(v(), 1, "West"));
    QVERIFY(Guideherkunftpruefen(v(), 2, "West"));
  }

  // Interest is kept as at most one interesseanfuehrung row per tour and guide; a last argument of
  // true removes it.
  void interesse() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM interesseanfuehrung; DELETE FROM fuehrungen WHERE zaehler = 10;"
                          "INSERT IGNORE INTO guides (zaehler, name) VALUES (2, 'Berg');"
                          "INSERT INTO fuehrungen (zaehler, von, bis) VALUES (10, '2024-05-06 10:00', '2024-05-06 11:00');"));
    Meldungen::gezeigtLeeren();
    // Repeating the same call must neither add a second row nor fail; only the message differs.
    Guideinteressesetzen(v(), 10, 2, false);
    Guideinteressesetzen(v(), 10, 2, false);
    QCOMPARE(v().einzelwert("SELECT COUNT(*) FROM interesseanfuehrung WHERE fuehrung = 10 AND guide = 2").toInt(), 1);
    Guideinteressesetzen(v(), 10, 2, true);
    Guideinteressesetzen(v(), 10, 2, true);
    // Tour 0 is not a tour; the count of 0 below shows that this call stores nothing.
    Guideinteressesetzen(v(), 0, 2, false);
    QCOMPARE(v().einzelwert("SELECT COUNT(*) FROM interesseanfuehrung").toInt(), 0);
    QCOMPARE(Meldungen::gezeigt(), (QStringList{"Ihr Interesse an der gewählten Führung wurde abgespeichert.",
                                                "Sie haben bereits Ihr Interesse für die gewählte Führung gezeigt.",
                                                "Ihr Interesse an der gewählten Führung wurde gelöscht.",
                                                "Sie hatten noch kein Interesse an der gewählten Führung gezeigt."}));
    // Two workstations that both saw no row yet: the second insert is turned away by the index.
    QCOMPARE(v().aendern("INSERT INTO interesseanfuehrung (fuehrung, guide) VALUES (10, 2)"), 1);
    // aendern returns the number of rows changed, or -1 when the statement fails.
    // letzterFehlerDoppelt then tells that the failure was a duplicate key.
    QCOMPARE(v().aendern("INSERT INTO interesseanfuehrung (fuehrung, guide) VALUES (10, 2)"), -1);
    QVERIFY(v().letzterFehlerDoppelt());
  }
};

QTEST_MAIN(TestGuideverfuegbarkeit)
#include "tst_guideverfuegbarkeit.moc"
