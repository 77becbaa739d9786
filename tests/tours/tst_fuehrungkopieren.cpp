/*
 * Tests the splitting, copying and series entry of tours against a test database, with the clock
 * fixed and every message question answered with Ok. The distribution and suggestion cases are
 * pure arithmetic and need no database. The database cases start from the tables that init resets,
 * drive the split through a callback that stands in for the dialog, and then read the rows back.
 * They check shares, copied and reset columns, history rows and the messages shown, and they use
 * triggers to force failures whose writes must all be rolled back. The fields set on m_vorgaben in
 * initTestCase are shared by every test.
 */
#include "Testdatenbank.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Fuehrungkopieren.h"

#include <QtTest>

namespace {
// Matches the literal '2024-05-10 10:00' used in the inserted rows, so read-back start times
// compare equal to it.
const QDateTime kVon = Wandzeit(QDate(2024, 5, 10), QTime(10, 0));
// The fixed clock, which lies before kVon; it is expected wherever a split or copy stamps the
// current time.
const QDateTime kJetzt = Wandzeit(QDate(2024, 3, 1), QTime(8, 30));

// The same times on each day.
QList<std::pair<QDateTime, QDateTime>> termine(const QList<QDate> &tage, const QTime &beginn, const QTime &ende) {
  QList<std::pair<QDateTime, QDateTime>> l;
  for (const QDate &t : tage)
    l.append({Wandzeit(t, beginn), Wandzeit(t, ende)});
  return l;
}
} // namespace

class TestFuehrungkopieren : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Shared by all test functions, so a field changed by one test keeps its value in later ones
  // unless that test resets it.
  TFuehrungsvorgaben m_vorgaben;

  TVerbindung &v() { return m_db.verbindung(); }
  // Returns the first column of the first row.
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte); }
  // A NULL result becomes 0 through QVariant::toInt, so a NULL column cannot be told apart from 0
  // here.
  int anzahl(const QString &sql, const QVariantList &werte = {}) { return wert(sql, werte).toInt(); }

  // Chooses k parts (0: the suggestion) in place of the dialog.
  static TSplittdialog waehle(int k, bool aufteilen = true, int *vorschlag = nullptr) {
    // Captures by value, pointer included; it records the suggested count before overriding it,
    // and returning true confirms the choice as the real dialog would.
    return [=](TSplittwahl &w) {
      if (vorschlag)
        *vorschlag = w.teile;
      if (k > 0)
        w.teile = k;
      w.aufteilen = aufteilen;
      return true;
    };
  }

private slots:
  void initTestCase() {
    // A fixed clock makes the letzteaenderung and angelegtam stamps predictable.
    Uhr::setzen(kJetzt);
    // Questions never block; the texts shown are still recorded and checked through
    // Meldungen::gezeigt.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    m_vorgaben.benutzernr = 7;
    m_vorgaben.benutzername = "mvidora";
    m_vorgaben.vollstaendigerbenutzername = "Mira Vidora";
    // Guide 1 is inserted by init; split parts and copies with a normal guide are expected to get
    // it.
    m_vorgaben.platzhalterguide = 1;
    m_vorgaben.schreibrecht = true;
  }
  // Clears the fixed time again so it does not outlive the test case.
  void cleanupTestCase() { Uhr::setzen({}); }

  void init() {
    // Cleared before every test, including the arithmetic ones, so each test sees only its own
    // messages.
    Meldungen::gezeigtLeeren();
    // Without a database the reset is skipped and only the arithmetic tests have anything to
    // check.
    if (!m_db.bereit())
      return;
    // Drops any trigger left behind by a failure test, then rebuilds group 5, guides 1 to 3 (3 is
    // an audio guide) and topic 1 with a fee of 24 per hour.
    QVERIFY(m_db.sqlLaden("DROP TRIGGER IF EXISTS schreibfehler;"
                          "DELETE FROM fuehrungen; DELETE FROM nutzerhistorie; DELETE FROM themen; DELETE FROM guides;"
                          "DELETE FROM raumbelegungen; DELETE FROM fuehrungenraeume; DELETE FROM gruppen WHERE zaehler = 5;"
                          "INSERT INTO gruppen (zaehler, institution, organisation) VALUES (5, 1, 'Lessing-Schule');"
                          "INSERT INTO guides (zaehler, name, stundensatz, istaudioguide) VALUES (1, 'Noch niemand', 0, 0),"
                          " (2, 'Zeza', 30, 0), (3, 'Audioguide', 0, 1);"
                          "INSERT INTO themen (zaehler, thema, preismitteilnehmerzahlmul, honorarprostunde) VALUES (1, 'Rundgang', 1, 24);"));
  }

  // --- distribution ---------------------------------------------------------------------------

  void aufteilung_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("aufteilen");
    QTest::addColumn<int>("pro");
    QTest::addColumn<int>("rest");
    QTest::addColumn<QString>("text");
    // 50 / 3 = 16 with remainder 2, so the first two parts get one extra: 17, 17, 16, each on its
    // own line ending in \r.
    QTest::newRow("50 auf 3") << 50 << 3 << true << 16 << 2 << "1: 17 Teiln.\r2: 17 Teiln.\r3: 16 Teiln.\r";
    QTest::newRow("100 auf 3") << 100 << 3 << true << 33 << 1 << "1: 34 Teiln.\r2: 33 Teiln.\r3: 33 Teiln.\r";
    // With no remainder, a single sentence replaces the per-part lines.
    QTest::newRow("glatt") << 40 << 2 << true << 20 << 0 << "Führungen mit 20 Teilnehmern.";
    // When not dividing, every tour keeps the full 40.
    QTest::newRow("nicht aufteilen") << 40 << 3 << false << 40 << 0 << "Führungen mit 40 Teilnehmern.";
    QTest::newRow("0 Teilnehmer") << 0 << 2 << true << 0 << 0 << "Führungen mit 0 Teilnehmern.";
    // Zero parts yields 0 per tour instead of dividing by zero.
    QTest::newRow("0 Teile") << 10 << 0 << true << 0 << 0 << "Führungen mit 0 Teilnehmern.";
  }
  void aufteilung() {
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(bool, aufteilen);
    QFETCH(int, pro);
    QFETCH(int, rest);
    QFETCH(QString, text);
    const TSplittaufteilung a = Aufteilungberechnen(n, k, aufteilen);
    QCOMPARE(a.proFuehrung, pro);
    QCOMPARE(a.rest, rest);
    QCOMPARE(a.text, text);
  }

  void vorschlag_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("teile");
    // 50 / 15 = 3.33 gives 3 parts.
    QTest::newRow("50/15 = 3,33") << 50 << 15 << 3;
    // 100 / 50 = 2, which the start computation raises to 3.
    QTest::newRow("100/50 = 2, 20er-Regel einmal") << 100 << 50 << 3;
    QTest::newRow("30/20 = 1,5 zur 2") << 30 << 20 << 2;
    // 2.5 first rounds to 2 and is then raised to 3, as with 100 / 50.
    QTest::newRow("50/20 = 2,5 zur 2, dann 3") << 50 << 20 << 3;
    QTest::newRow("70/20 = 3,5 zur 4") << 70 << 20 << 4;
    // At least 2 parts are suggested, even for 0 participants.
    QTest::newRow("10/15 mindestens 2") << 10 << 15 << 2;
    QTest::newRow("0 Teilnehmer") << 0 << 15 << 2;
    // A maximum of 0 or below is treated like 15: 45 / 15 = 3.
    QTest::newRow("Maximum 0 wie 15") << 45 << 0 << 3;
    QTest::newRow("Maximum negativ wie 15") << 45 << -4 << 3;
  }
  void vorschlag() {
    QFETCH(int, n);
    QFETCH(int, maximum);
    QFETCH(int, teile);
    // Each row checks the suggestion and the start computation together, not each step alone.
    QCOMPARE(Splittteilestartberechnung(n, Splittteilevorschlagen(n, maximum)), teile);
  }

  // --- split in the database ------------------------------------------------------------------

  void splittenSchreibtTeileUndHistorie() {
    TESTDATENBANK(m_db);
    // Tour 10: 50 participants, 90 minutes, guide 2, group 5, a price of 3 each.
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, von, bis, themennr, teilnehmerzahl, zuzahlendeteilnehmer, buchungsnr,"
                          " guidenr, gruppennr, angelegtam, preis, sprache, honorarmittelzaehler) VALUES (10, '2024-05-10 10:00',"
                          " '2024-05-10 11:30', 1, 50, 50, '00042', 2, 5, '2024-01-02 09:00', 3, 'englisch', 0);"));
    int vorschlag = 0;
    QList<int> neu;
    // With a maximum of 15 the suggestion for 50 participants is 3 parts.
    m_vorgaben.maximaleTeilnehmerzahl = 15;
    // waehle(0) keeps the suggestion; neu receives the keys of the newly inserted rows.
    QVERIFY(Fuehrungaufsplitten(v(), 10, waehle(0, true, &vorschlag), m_vorgaben, &neu));
    QCOMPARE(vorschlag, 3);
    QCOMPARE(neu.size(), 2);
    // The original plus two new rows.
    QCOMPARE(v().zeilen("SELECT zaehler, teilnehmerzahl, zuzahlendeteilnehmer, gesplittetvon, guidenr FROM fuehrungen ORDER BY zaehler")
                 .size(),
             3);
    // The original keeps the first share of 17 and its own guide 2.
    QCOMPARE(anzahl("SELECT teilnehmerzahl FROM fuehrungen WHERE zaehler = 10"), 17);
    QCOMPARE(anzahl("SELECT zuzahlendeteilnehmer FROM fuehrungen WHERE zaehler = 10"), 17);
    QCOMPARE(anzahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 10"), 2);
    // The original becomes the head of its group, with gesplittetvon equal to its own key, so all
    // three rows point to 10.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen WHERE gesplittetvon = 10"), 3);

    // Ordered by key, the new parts hold the second share (17) and the third share (16).
    const QList<TDatensatz> teile = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler <> 10 ORDER BY zaehler");
    QCOMPARE(teile[0].alsInt("teilnehmerzahl"), 17);
    QCOMPARE(teile[1].alsInt("teilnehmerzahl"), 16);
    for (const TDatensatz &t : teile) {
      QCOMPARE(t.alsInt("zuzahlendeteilnehmer"), t.alsInt("teilnehmerzahl"));
      QCOMPARE(t.alsText("buchungsnr"), QString("00042"));
      // New parts get the placeholder guide instead of guide 2.
      QCOMPARE(t.alsInt("guidenr"), 1);
      QCOMPARE(t.alsInt("gruppennr"), 5);
      QCOMPARE(t.alsText("sprache"), QString("englisch"));
      QCOMPARE(t.alsDatumZeit("von"), kVon);
      // The source has no arrival time, so each part's arrival is set to its start.
      QCOMPARE(t.alsDatumZeit("ankunft"), kVon);  // no arrival: the start
      // The creation time is copied from the source; only letzteaenderung takes the clock.
      QCOMPARE(t.alsDatumZeit("angelegtam"), Wandzeit(QDate(2024, 1, 2), QTime(9, 0)));
      QCOMPARE(t.alsDatumZeit("letzteaenderung"), kJetzt);
      QCOMPARE(t.alsInt("angelegtvonnutzernr"), 7);
      QVERIFY(t.istNull("honorarmittelzaehler"));
      QCOMPARE(t.alsInt("teilnehmernichtgesplittet"), 0);
      // 90 minutes at the topic's 24 per hour gives 1.5 * 24 = 36.
      QCOMPARE(t.alsDouble("honorar"), 36.0);  // 90 minutes at the topic's 24 per hour
      // A price of 3 per head: 17 gives 51 and 16 gives 48.
      QCOMPARE(t.alsDouble("gesamtpreisspalte"), 3.0 * t.alsInt("teilnehmerzahl"));
      QVERIFY(t.istNull("anzahlschueler"));
    }

    // One history row per changed row, in key order, the original first.
    const QList<TDatensatz> h = v().zeilen("SELECT * FROM nutzerhistorie ORDER BY zaehler");
    QCOMPARE(h.size(), 3);
    const QList<int> schluessel{10, teile[0].alsInt("zaehler"), teile[1].alsInt("zaehler")};
    // The old value is always 50; the new values are the three shares.
    const QStringList neueWerte{"17", "17", "16"};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(h[i].alsText("vorgang"), QString("Datensatz gesplittet"));
      QCOMPARE(h[i].alsInt("datensatzzaehler"), schluessel[i]);
      QCOMPARE(h[i].alsText("tabellenname"), QString("fuehrungen"));
      QCOMPARE(h[i].alsText("feldname"), QString("Teilnehmer"));
      QCOMPARE(h[i].alsText("feldwert"), QString("50"));
      QCOMPARE(h[i].alsText("neuerfeldwert"), neueWerte[i]);
      QCOMPARE(h[i].alsText("nutzer"), QString("mvidora"));
    }
    // A successful split shows no message.
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  void zahlendeSchrumpfenUmDieAbgegebenen_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("z");
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("aufteilen");
    QTest::addColumn<int>("bleibt");
    QTest::addColumn<int>("bleibtZahlend");
    QTest::addColumn<int>("teil");
    // 20 of the 40 move to the new part, so the original's paying count drops from 30 to 10, while
    // the part is fully paying.
    QTest::newRow("30 von 40 zahlen") << 40 << 30 << 2 << true << 20 << 10 << 20;
    // Without dividing, nothing moves: the original keeps 35 paying, and each part has 40 and is
    // marked teilnehmernichtgesplittet.
    QTest::newRow("nicht aufteilen") << 40 << 35 << 3 << false << 40 << 35 << 40;
    // 5 - 20 would be negative and is clamped to 0.
    QTest::newRow("nie unter 0") << 40 << 5 << 2 << true << 20 << 0 << 20;
    // One part creates no new row, so teil is never checked; one history row is still written.
    QTest::newRow("ein Teil") << 40 << 30 << 1 << true << 40 << 30 << -1;
  }
  void zahlendeSchrumpfenUmDieAbgegebenen() {
    TESTDATENBANK(m_db);
    QFETCH(int, n);
    QFETCH(int, z);
    QFETCH(int, k);
    QFETCH(bool, aufteilen);
    QFETCH(int, bleibt);
    QFETCH(int, bleibtZahlend);
    QFETCH(int, teil);
    QVERIFY(v().aendern("INSERT INTO fuehrungen (zaehler, von, bis, themennr, teilnehmerzahl, zuzahlendeteilnehmer) "
                        "VALUES (10, ?, ?, 1, ?, ?)",
                        {kVon, kVon.addSecs(3600), n, z}) == 1);
    QList<int> neu;
    QVERIFY(Fuehrungaufsplitten(v(), 10, waehle(k, aufteilen), m_vorgaben, &neu));
    // k parts means k - 1 new rows beside the original.
    QCOMPARE(neu.size(), k - 1);
    QCOMPARE(anzahl("SELECT teilnehmerzahl FROM fuehrungen WHERE zaehler = 10"), bleibt);
    QCOMPARE(anzahl("SELECT zuzahlendeteilnehmer FROM fuehrungen WHERE zaehler = 10"), bleibtZahlend);
    for (int schluessel : neu) {
      QCOMPARE(anzahl("SELECT teilnehmerzahl FROM fuehrungen WHERE zaehler = ?", {schluessel}), teil);
      QCOMPARE(anzahl("SELECT zuzahlendeteilnehmer FROM fuehrungen WHERE zaehler = ?", {schluessel}), teil);
      QCOMPARE(anzahl("SELECT teilnehmernichtgesplittet FROM fuehrungen WHERE zaehler = ?", {schluessel}), aufteilen ? 0 : 1);
    }
    // One history row per part, the original included.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie"), k);
  }

  void teilEinesFrueherenSplitsBleibtInSeinerGruppe() {
    TESTDATENBANK(m_db);
    // Tours 10 and 11 already form one group headed by 10.
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, von, bis, themennr, teilnehmerzahl, zuzahlendeteilnehmer, gesplittetvon) "
                          "VALUES (10, '2024-05-10 10:00', '2024-05-10 11:00', 1, 20, 20, 10),"
                          " (11, '2024-05-10 10:00', '2024-05-10 11:00', 1, 20, 20, 10);"));
    QList<int> neu;
    // Set only for this call and reset right after, so later tests are not affected; with it the
    // new part gets anzahlschueler 10, half of 20.
    m_vorgaben.teilnehmerinlehreraufsplitten = true;
    QVERIFY(Fuehrungaufsplitten(v(), 11, waehle(2), m_vorgaben, &neu));
    m_vorgaben.teilnehmerinlehreraufsplitten = false;
    QCOMPARE(neu.size(), 1);
    // The new part joins the existing group 10, not a new group under 11.
    QCOMPARE(anzahl("SELECT gesplittetvon FROM fuehrungen WHERE zaehler = ?", {neu[0]}), 10);
    QCOMPARE(anzahl("SELECT gesplittetvon FROM fuehrungen WHERE zaehler = 11"), 10);
    QCOMPARE(anzahl("SELECT anzahlschueler FROM fuehrungen WHERE zaehler = ?", {neu[0]}), 10);
    // Group 10 now holds 20 + 10 + 10 = 40, paying 20 + 10 + 10 = 40.
    QCOMPARE(Splittteilnehmersummieren(v(), 11), std::make_pair(40, 40));
  }

  void abbrechenMachtDieFuehrungNurZumGruppenkopf() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, teilnehmerzahl, zuzahlendeteilnehmer) VALUES (10, 30, 30);"));
    // The dialog cancels; the row still becomes its own group head, but nothing else is written.
    QVERIFY(!Fuehrungaufsplitten(v(), 10, [](TSplittwahl &) { return false; }, m_vorgaben));
    QCOMPARE(anzahl("SELECT gesplittetvon FROM fuehrungen WHERE zaehler = 10"), 10);
    QCOMPARE(anzahl("SELECT teilnehmerzahl FROM fuehrungen WHERE zaehler = 10"), 30);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
    // A key with no row fails with no message, as the next check shows.
    QVERIFY(!Fuehrungaufsplitten(v(), 999, waehle(2), m_vorgaben));
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  void fehlgeschlagenesSchreibenNimmtDenSplitZurueck() {
    TESTDATENBANK(m_db);
    // The trigger rejects any insert with 16 participants; with 3 parts of 50, the 16-part fails
    // after the 17-part was inserted, so the earlier writes must be undone too.
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, von, bis, themennr, teilnehmerzahl, zuzahlendeteilnehmer) "
                          "VALUES (10, '2024-05-10 10:00', '2024-05-10 11:00', 1, 50, 50);"
                          "\nDELIMITER //\nCREATE TRIGGER schreibfehler BEFORE INSERT ON fuehrungen FOR EACH ROW "
                          "IF NEW.teilnehmerzahl = 16 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Test'; END IF//\nDELIMITER ;\n"));
    QList<int> neu;
    QVERIFY(!Fuehrungaufsplitten(v(), 10, waehle(3), m_vorgaben, &neu));
    QVERIFY(neu.isEmpty());
    // The failure shows one generic SQL message.
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Fehlerhafte SQL-Abfrage."});
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen"), 1);
    QCOMPARE(anzahl("SELECT teilnehmerzahl FROM fuehrungen WHERE zaehler = 10"), 50);
    QCOMPARE(anzahl("SELECT zuzahlendeteilnehmer FROM fuehrungen WHERE zaehler = 10"), 50);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
    // The connection is usable afterwards, outside any transaction.
    QCOMPARE(v().aendern("UPDATE fuehrungen SET bemerkungen = 'x' WHERE zaehler = 10"), 1);
    // @@in_transaction reads 0 once the failed split's transaction has ended.
    QCOMPARE(wert("SELECT @@in_transaction").toInt(), 0);
  }

  void zweiArbeitsplaetzeSplittenDieselbeFuehrung() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, von, bis, themennr, teilnehmerzahl, zuzahlendeteilnehmer) "
                          "VALUES (10, '2024-05-10 10:00', '2024-05-10 11:00', 1, 40, 40);"));
    // A second connection from the same connection data plays the other workstation.
    TVerbindung anderer;
    QVERIFY(anderer.verbinden(m_db.daten()));
    // While this workstation's dialog is open, the other one splits the same tour in two.
    bool andererFertig = false;
    // Runs the other workstation's two-way split while this one's dialog is open, then also picks
    // two parts.
    const TSplittdialog dialog = [&](TSplittwahl &w) {
      andererFertig = Fuehrungaufsplitten(anderer, 10, waehle(2), m_vorgaben);
      w.teile = 2;
      return true;
    };
    QList<int> neu;
    // This split notices that the row changed under it and writes nothing.
    QVERIFY(!Fuehrungaufsplitten(v(), 10, dialog, m_vorgaben, &neu));
    QVERIFY(andererFertig);
    QVERIFY(neu.isEmpty());
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz geändert."});
    // Two tours with 40 participants in all, not three with 60.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen"), 2);
    // 20 + 20 from the other workstation's split.
    QCOMPARE(anzahl("SELECT SUM(teilnehmerzahl) FROM fuehrungen"), 40);
  }

  void ohneSchreibrechtWirdNichtsGeschrieben() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, von, bis, themennr, teilnehmerzahl) "
                          "VALUES (10, '2024-05-10 10:00', '2024-05-10 11:00', 1, 40);"));
    // A copy, so the shared m_vorgaben keeps its write permission.
    TFuehrungsvorgaben ohne = m_vorgaben;
    ohne.schreibrecht = false;
    QVERIFY(!Fuehrungaufsplitten(v(), 10, waehle(2), ohne));
    QCOMPARE(Fuehrungkopieren(v(), 10, {}, {}, ohne), -1);
    QVERIFY(Fuehrungserieeintragen(v(), 10, termine({QDate(2024, 6, 3)}, QTime(14, 0), QTime(15, 0)), ohne).isEmpty());
    // Each of the three refused calls shows the message once.
    QCOMPARE(Meldungen::gezeigt(), QStringList(3, "Sie haben keine Schreibrechte."));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen"), 1);
    // The refusal comes before the group-head marking that even a cancelled split performs.
    QVERIFY(wert("SELECT gesplittetvon FROM fuehrungen").isNull());
  }

  void kopieEinerGeloeschtenFuehrung() {
    TESTDATENBANK(m_db);
    // No row with this key exists, so the copy returns -1 and reports the row as deleted.
    QCOMPARE(Fuehrungkopieren(v(), 4711, {}, {}, m_vorgaben), -1);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz gelöscht."});
  }

  void historienfehlerNimmtDenSplitZurueck() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, von, bis, themennr, teilnehmerzahl, zuzahlendeteilnehmer) "
                          "VALUES (10, '2024-05-10 10:00', '2024-05-10 11:00', 1, 40, 40);"
                          "\nDELIMITER //\nCREATE TRIGGER schreibfehler BEFORE INSERT ON nutzerhistorie FOR EACH ROW "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Test'//\nDELIMITER ;\n"));
    // The history insert fails, so the split rows are rolled back as well.
    QVERIFY(!Fuehrungaufsplitten(v(), 10, waehle(2), m_vorgaben));
    QVERIFY(m_db.sqlLaden("DROP TRIGGER schreibfehler;"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen"), 1);
    // The original keeps all 40.
    QCOMPARE(anzahl("SELECT teilnehmerzahl FROM fuehrungen WHERE zaehler = 10"), 40);
  }

  void teilnehmersummeEinerSplittgruppe() {
    TESTDATENBANK(m_db);
    // Rows 1, 2 and 5 form group 1; row 3 has no group and row 4 has gesplittetvon 0.
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, teilnehmerzahl, zuzahlendeteilnehmer, gesplittetvon) VALUES "
                          "(1, 10, 8, 1), (2, 12, 12, 1), (3, 5, 5, NULL), (4, 7, 6, 0), (5, 3, 3, 1);"));
    // Any member finds its whole group: 10 + 12 + 3 = 25, paying 8 + 12 + 3 = 23.
    QCOMPARE(Splittteilnehmersummieren(v(), 2), std::make_pair(25, 23));
    // A NULL group counts the row alone.
    QCOMPARE(Splittteilnehmersummieren(v(), 3), std::make_pair(5, 5));
    // A gesplittetvon of 0 also counts the row alone.
    QCOMPARE(Splittteilnehmersummieren(v(), 4), std::make_pair(7, 6));
    // Key 0 matches no row, and row 4's gesplittetvon of 0 is not taken as a group key.
    QCOMPARE(Splittteilnehmersummieren(v(), 0), std::make_pair(0, 0));
    QCOMPARE(Splittteilnehmersummieren(v(), 99), std::make_pair(0, 0));
  }

  // --- copy and series ------------------------------------------------------------------------

  void kopieBehaeltBuchungsnummerUndBekommtPlatzhalter() {
    TESTDATENBANK(m_db);
    // The source carries a room booking, group 0, a split group, discounted and free counts, and a
    // reservation, all of which the copy must reset.
    QVERIFY(m_db.sqlLaden("INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES (4, 2, '2024-05-10 10:00', '2024-05-10 11:00');"
                          "INSERT INTO fuehrungen (zaehler, von, bis, ankunft, themennr, teilnehmerzahl, zuzahlendeteilnehmer,"
                          " teilnehmerermaessigt, teilnehmerfrei, buchungsnr, guidenr, gruppennr, honorar, gesplittetvon, bezahlt,"
                          " zahlungsdatum, sab, smo, reserviertbis, raumbelegungszaehler, preis) VALUES (10, '2024-05-10 10:00',"
                          " '2024-05-10 11:00', '2024-05-10 09:30', 1, 20, 18, 2, 1, '00042/24', 2, 0, 99, 10, 1, '2024-04-01',"
                          " '2024-05-01', 1, '2024-04-15', 4, 5);"));
    // The copy moves to a new day in a two-hour slot.
    const QDateTime neuVon = Wandzeit(QDate(2024, 6, 3), QTime(14, 0));
    const int kopie = Fuehrungkopieren(v(), 10, neuVon, neuVon.addSecs(7200), m_vorgaben);
    // New keys are larger than the source's.
    QVERIFY(kopie > 10);
    const TDatensatz k = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = ?", {kopie}).value(0);
    QCOMPARE(k.alsText("buchungsnr"), QString("00042/24"));
    QCOMPARE(k.alsDatumZeit("von"), neuVon);
    QCOMPARE(k.alsDatumZeit("bis"), neuVon.addSecs(7200));
    // The arrival was 30 minutes before the start and stays 30 minutes before the new start.
    QCOMPARE(k.alsDatumZeit("ankunft"), neuVon.addSecs(-1800));  // arrival moves with the start
    // Guide 2 is replaced by the placeholder, and group 0 becomes NULL.
    QCOMPARE(k.alsInt("guidenr"), 1);
    QVERIFY(k.istNull("gruppennr"));
    QVERIFY(k.istNull("gesplittetvon"));
    QVERIFY(k.istNull("teilnehmerermaessigt"));
    QVERIFY(k.istNull("teilnehmerfrei"));
    QVERIFY(k.istNull("reserviertbis"));
    QVERIFY(k.istNull("raumbelegungszaehler"));
    // The paying count and the payment columns are carried over.
    QCOMPARE(k.alsInt("zuzahlendeteilnehmer"), 18);
    QCOMPARE(k.alsInt("bezahlt"), 1);
    QCOMPARE(k.alsDatum("zahlungsdatum"), QDate(2024, 4, 1));
    QCOMPARE(k.alsDatum("sab"), QDate(2024, 5, 1));
    QCOMPARE(k.alsInt("smo"), 1);
    QCOMPARE(k.alsText("letzteaenderungvon"), QString("Mira Vidora"));
    QCOMPARE(k.alsDatumZeit("angelegtam"), kJetzt);
    QCOMPARE(k.alsInt("angelegtvonnutzernr"), 7);
    // Fee and price from the copy's own topic, times and counts.
    QCOMPARE(k.alsDouble("honorar"), 48.0);
    QCOMPARE(k.alsDouble("gesamtpreisspalte"), 90.0);
    // Status flags are set to 0, not left NULL; the column name is printed on failure.
    for (const char *spalte : {"storno", "absage", "bestaetigt", "ermaessigt", "nichterschienen", "sdi", "sso", "teilnehmernichtgesplittet"})
      QVERIFY2(!k.istNull(spalte) && k.alsInt(spalte) == 0, spalte);
    // A copy writes no history.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
  }

  void kopieOhneNeueZeitenUndMitAudioguide() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, von, bis, themennr, guidenr, gruppennr) VALUES "
                          "(10, '2024-05-10 10:00', '2024-05-10 11:00', 1, 3, 5);"));
    // Empty times keep the source's start and end; a NULL arrival stays NULL.
    const int kopie = Fuehrungkopieren(v(), 10, {}, {}, m_vorgaben);
    const TDatensatz k = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = ?", {kopie}).value(0);
    QCOMPARE(k.alsDatumZeit("von"), kVon);
    QCOMPARE(k.alsDatumZeit("bis"), kVon.addSecs(3600));
    QVERIFY(k.istNull("ankunft"));
    // Guide 3 is an audio guide, so it is kept rather than replaced, and group 5 stays.
    QCOMPARE(k.alsInt("guidenr"), 3);
    QCOMPARE(k.alsInt("gruppennr"), 5);
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  void serieKopiertFuehrungUndRaumbuchung() {
    TESTDATENBANK(m_db);
    // Room booking 40 carries the topic that each series booking must repeat.
    QVERIFY(m_db.sqlLaden("INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, thema) VALUES (40, 2, '2024-05-10 10:00',"
                          " '2024-05-10 11:00', 'Rundgang');"
                          "INSERT INTO fuehrungen (zaehler, von, bis, themennr, buchungsnr, raumbelegungszaehler) VALUES "
                          "(10, '2024-05-10 10:00', '2024-05-10 11:00', 1, '00042', 40);"));
    const QList<QDate> tage{QDate(2024, 6, 3), QDate(2024, 6, 10), QDate(2024, 6, 17)};
    // Three copies, each from 14:00 to 15:30 on its own day.
    const QList<int> kopien = Fuehrungserieeintragen(v(), 10, termine(tage, QTime(14, 0), QTime(15, 30)), m_vorgaben);
    QCOMPARE(kopien.size(), 3);
    // The source and the three copies share the booking number.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen WHERE buchungsnr = '00042'"), 4);
    // The source's room booking becomes the head of the series, pointing to itself.
    QCOMPARE(anzahl("SELECT serienzaehler FROM raumbelegungen WHERE zaehler = 40"), 40);
    for (int i = 0; i < 3; ++i) {
      const TDatensatz k = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = ?", {kopien[i]}).value(0);
      QCOMPARE(k.alsDatumZeit("von"), Wandzeit(tage[i], QTime(14, 0)));
      QCOMPARE(k.alsDatumZeit("bis"), Wandzeit(tage[i], QTime(15, 30)));
      const int raum = k.alsInt("raumbelegungszaehler");
      // Each copy gets a new room booking rather than sharing booking 40.
      QVERIFY(raum > 40);
      const TDatensatz r = v().zeilen("SELECT * FROM raumbelegungen WHERE zaehler = ?", {raum}).value(0);
      QCOMPARE(r.alsInt("serienzaehler"), 40);
      QCOMPARE(r.alsDatumZeit("von"), Wandzeit(tage[i], QTime(14, 0)));
      QCOMPARE(r.alsText("thema"), QString("Rundgang"));
      // Each copy is linked to its own room booking exactly once.
      QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE fuehrung = ? AND raumbuchung = ?", {kopien[i], raum}), 1);
    }
  }

  void fehlgeschlageneSerieSchreibtNichts() {
    TESTDATENBANK(m_db);
    // The trigger rejects only the room booking for the second date, after the first date's copy
    // was written.
    QVERIFY(m_db.sqlLaden("INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES (40, 2, '2024-05-10 10:00', '2024-05-10 11:00');"
                          "INSERT INTO fuehrungen (zaehler, von, bis, themennr, raumbelegungszaehler) VALUES "
                          "(10, '2024-05-10 10:00', '2024-05-10 11:00', 1, 40);"
                          "\nDELIMITER //\nCREATE TRIGGER schreibfehler BEFORE INSERT ON raumbelegungen FOR EACH ROW "
                          "IF DAY(NEW.von) = 10 AND MONTH(NEW.von) = 6 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Test'; END IF//\n"
                          "DELIMITER ;\n"));
    const QList<int> kopien =
        Fuehrungserieeintragen(v(), 10, termine({QDate(2024, 6, 3), QDate(2024, 6, 10)}, QTime(14, 0), QTime(15, 0)), m_vorgaben);
    // The first date's copy is rolled back too, so the whole series returns nothing.
    QVERIFY(kopien.isEmpty());
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Fehlerhafte SQL-Abfrage."});
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen"), 1);
    // The source's room booking is not left marked as a series head.
    QVERIFY(wert("SELECT serienzaehler FROM raumbelegungen WHERE zaehler = 40").isNull());
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungenraeume"), 0);
  }
};

// The class is declared in this .cpp with Q_OBJECT, so the generated moc file is included below;
// QTEST_MAIN runs every private slot.
QTEST_MAIN(TestFuehrungkopieren)
#include "tst_fuehrungkopieren.moc"
