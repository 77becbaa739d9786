/*
 * Tests the tour queries against a test database. They cover how guide names are formatted, the
 * guide list of a tour, group and meeting-point lookups, and the double-booking check with and
 * without a question. They also cover the refresh of the derived guide-text and total-price
 * columns, including for copies and split parts. Before each test, init() reloads kStammdaten so
 * every test starts from the same rows, and tests that need busy slots add kBelegung themselves. A
 * replaced answerer hands out queued answers from m_antworten, and Meldungen records each shown
 * text, so tests can check return values and messages together. The clock, the planner window and
 * Konfig are global and are reset in cleanupTestCase.
 */
#include "Testdatenbank.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Fuehrungkopieren.h"
#include "core/Fuehrungsabfragen.h"

#include <QtTest>

namespace {

// The trigger is dropped first because some tests leave one behind that rejects every UPDATE on
// fuehrungen, and the deletes make each load independent of the previous test. Guide 5 differs
// from guide 1 only in case, and guide 6 has an empty first name. Guides 98 and 99 are referenced
// but have no row. Topic 1's minimum price of 40 comes into play once the paying count drops to
// 10.
const char *kStammdaten = R"SQL(
DROP TRIGGER IF EXISTS schreibfehler;
DELETE FROM fuehrungen; DELETE FROM guides; DELETE FROM guidefuehrungen; DELETE FROM themen; DELETE FROM treffpunkte;
DELETE FROM gruppen;
INSERT INTO guides (zaehler, anrede, name, vorname) VALUES
 (1, NULL, 'Noch niemand', NULL), (2, 'Herr', 'Vidora', 'Rezor'), (3, 'Frau', 'Radu', 'Petra'), (4, 'Frau', 'Zeza', 'Ina'),
 (5, NULL, 'NOCH niemand', 'X'), (6, NULL, 'Solo', '');
INSERT INTO themen (zaehler, thema, preismitteilnehmerzahlmul, preiserm, mindestpreis, preisminbispersonen) VALUES
 (1, 'Rundgang', 1, 2.5, 40, 10);
INSERT INTO treffpunkte (zaehler, treffpunkt) VALUES (1, 'Haupteingang');
INSERT INTO gruppen (zaehler, institution, organisation, name, vorname) VALUES
 (1, 1, 'Museum e.V.', 'Zentrale', NULL), (2, 0, NULL, 'Muster', 'Erika'), (3, NULL, NULL, 'Solo', NULL);
-- 10: main guide, one additional guide that exists and one that does not; price 12 x 3 + 2 x 2.5 = 41
-- 11: main guide missing, one additional guide; 12: remarks from a web form
INSERT INTO fuehrungen (zaehler, von, bis, guidenr, themennr, preis, teilnehmerzahl, zuzahlendeteilnehmer, teilnehmerermaessigt,
 bemerkungen, bemerkungen2) VALUES
 (10, '2024-05-10 10:00', '2024-05-10 11:00', 2, 1, 3, 15, 12, 2, NULL, NULL),
 (11, '2024-05-10 10:00', '2024-05-10 11:00', 99, NULL, 0, 5, 5, 0, NULL, NULL),
 (12, '2024-05-11 10:00', '2024-05-11 11:00', NULL, NULL, 0, 5, 5, 0, '<br>Erste Zeile<br>zweite', 'ohne Umbruch');
INSERT INTO guidefuehrungen (fuehrung, guide) VALUES (10, 3), (10, 98), (11, 4);
)SQL";

// Guide 4 leads tour 20 on 03.06.2024 10:00-11:00; the placeholder guide 1 leads tour 21 then.
const char *kBelegung = R"SQL(
INSERT INTO fuehrungen (zaehler, von, bis, guidenr) VALUES
 (20, '2024-06-03 10:00', '2024-06-03 11:00', 4), (21, '2024-06-03 10:00', '2024-06-03 11:00', 1),
 (22, '2024-06-03 14:00', '2024-06-03 15:00', 4), (23, '2024-06-03 16:00', '2024-06-03 17:00', 4);
)SQL";

// Builds a time on the same fixed day as kBelegung, so the rows of doppelbuchung_data line up
// against tours 20 to 23.
QDateTime um(int stunde, int minute = 0) { return Wandzeit(QDate(2024, 6, 3), QTime(stunde, minute)); }

} // namespace

class TestFuehrungsabfragen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Answers for the next questions, used front to back; when the list is empty the answerer
  // returns Ok.
  QList<Antwort> m_antworten;

  TVerbindung &v() { return m_db.verbindung(); }
  // Returns an empty record when the tour does not exist, so checks on a missing row compare empty
  // values instead of failing on first().
  TDatensatz fuehrung(int zaehler) {
    const QList<TDatensatz> z = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = ?", {zaehler});
    return z.isEmpty() ? TDatensatz() : z.first();
  }

private slots:
  void initTestCase() {
    Uhr::setzen(Wandzeit(QDate(2024, 3, 1), QTime(8, 30)));
    // Each question takes exactly one queued answer. The lambda captures this, so the queue
    // belongs to the test object and is cleared in init().
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &) { return m_antworten.isEmpty() ? Antwort::Ok : m_antworten.takeFirst(); });
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    // The planner callback is global; clearing it keeps a leftover lambda from outliving the test.
    Planungsfenstersetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    m_antworten.clear();
    Konfig = TKonfig();
    // Marks guide 1 as the not-yet-booked guide. The placeholder row of doppelbuchung and the
    // "Noch niemand" text on copies and parts depend on this.
    Konfig.nichtgebuchterGuide = "1";
    // The rows are loaded only when a database is available; each test then goes through
    // TESTDATENBANK before it touches the connection.
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kStammdaten));
  }

  // --- names ----------------------------------------------------------------------------------

  void guidenamen_data() {
    QTest::addColumn<int>("guide");
    QTest::addColumn<bool>("kurz");
    QTest::addColumn<QString>("name");
    // The long form is "name, first name". The short form gives first-name initial then last-name
    // initial, each followed by a dot, e.g. Rezor Vidora becomes R.V.
    QTest::newRow("lang") << 2 << false << "Vidora, Rezor";
    QTest::newRow("kurz: Initialen") << 2 << true << "R.V.";
    QTest::newRow("Noch niemand") << 1 << true << "n.n.";
    // Both spellings of the placeholder, which differ only in case, shorten to n.n.
    QTest::newRow("noch niemand, andere Schreibung") << 5 << true << "n.n.";
    // An empty first name contributes nothing, so only the last-name initial remains.
    QTest::newRow("ohne Vorname kein leerer Punkt") << 6 << true << "S.";
    QTest::newRow("ohne Vorname lang") << 6 << false << "Solo";
    // Unknown ids and 0 both give an empty string, not an error.
    QTest::newRow("unbekannt") << 99 << false << "";
    QTest::newRow("kein Guide") << 0 << true << "";
  }
  void guidenamen() {
    TESTDATENBANK(m_db);
    QFETCH(int, guide);
    QFETCH(bool, kurz);
    QFETCH(QString, name);
    QCOMPARE(Guidenameermitteln(v(), guide, kurz), name);
  }

  void guidesEinerFuehrung() {
    TESTDATENBANK(m_db);
    // The separator comes for every additional row, also when a name is missing.
    QCOMPARE(Fuehrungsguidesermitteln(v(), fuehrung(10), true), QString("R.V., P.R., "));
    QCOMPARE(Fuehrungsguidesermitteln(v(), fuehrung(10), false), QString("Vidora, Rezor, Radu, Petra, "));
    // Tour 11's main guide 99 does not exist, so the text starts with the separator before guide
    // 4.
    QCOMPARE(Fuehrungsguidesermitteln(v(), fuehrung(11), false), QString(", Zeza, Ina"));
    // Tour 12 has neither a main guide nor extra rows, so the result is empty.
    QCOMPARE(Fuehrungsguidesermitteln(v(), fuehrung(12), false), QString());
  }

  void gruppenTreffpunktZuordnung() {
    TESTDATENBANK(m_db);
    // Institution 1 uses the organisation, institution 0 uses "name, first name", and a NULL
    // institution with a NULL first name gives the name alone.
    QCOMPARE(Gruppennameermitteln(v(), 1), QString("Museum e.V."));
    QCOMPARE(Gruppennameermitteln(v(), 2), QString("Muster, Erika"));
    QCOMPARE(Gruppennameermitteln(v(), 3), QString("Solo"));
    QCOMPARE(Gruppennameermitteln(v(), 99), QString());

    QString text = "alt";
    // A failed lookup returns false and leaves the out-parameter untouched.
    QVERIFY(!Treffpunktermitteln(v(), 99, text));
    QCOMPARE(text, QString("alt"));
    QVERIFY(Treffpunktermitteln(v(), 1, text));
    QCOMPARE(text, QString("Haupteingang"));

    // Only rows in guidefuehrungen count: guide 3 on tour 10 matches, guide 4 is on tour 11, and
    // guide 3 is not on tour 11.
    QVERIFY(Guidezuordnungpruefen(v(), 3, 10));
    QVERIFY(!Guidezuordnungpruefen(v(), 4, 10));
    QVERIFY(!Guidezuordnungpruefen(v(), 3, 11));
  }

  // --- guide booked twice ---------------------------------------------------------------------

  void doppelbuchung_data() {
    QTest::addColumn<int>("guide");
    QTest::addColumn<int>("fuehrung");
    QTest::addColumn<QDateTime>("von");
    QTest::addColumn<QDateTime>("bis");
    QTest::addColumn<bool>("frei");
    // Tour 30 does not exist, so each range is checked against guide 4's tours 20 (10 to 11), 22
    // and 23. An end equal to another start is no clash.
    QTest::newRow("danach") << 4 << 30 << um(11) << um(12) << true;
    QTest::newRow("davor, Ende berührt Beginn") << 4 << 30 << um(9) << um(10) << true;
    QTest::newRow("überlappt das Ende") << 4 << 30 << um(10, 30) << um(11, 30) << false;
    QTest::newRow("überlappt den Beginn") << 4 << 30 << um(9, 30) << um(10, 30) << false;
    QTest::newRow("umschließt") << 4 << 30 << um(9) << um(12) << false;
    QTest::newRow("liegt innen") << 4 << 30 << um(10, 15) << um(10, 45) << false;
    // Checking tour 20's own slot excludes tour 20 itself, so it is free.
    QTest::newRow("die eigene Führung") << 4 << 20 << um(10) << um(11) << true;
    // The placeholder guide 1 and guide 0 never clash, even though tour 21 occupies 10 to 11.
    QTest::newRow("Platzhalterguide") << 1 << 30 << um(10) << um(11) << true;
    QTest::newRow("kein Guide") << 0 << 30 << um(10) << um(11) << true;
    QTest::newRow("anderer Tag") << 4 << 30 << um(10).addDays(2) << um(11).addDays(2) << true;
  }
  void doppelbuchung() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden(kBelegung));
    QFETCH(int, guide);
    QFETCH(int, fuehrung);
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, bis);
    QFETCH(bool, frei);
    // Without the question a clash is simply refused.
    QCOMPARE(Guidedoppelbuchungpruefen(v(), guide, fuehrung, false, von, bis), frei);
    // With the question turned off, even a clash shows no message.
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  void doppelbuchungFragt() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden(kBelegung));
    // The message joins the salutation, first name and name, then the clashing tour's times as
    // dd.MM.yy, hh:mm.
    const QString frage = "Frau Ina Zeza ist bereits verplant von 03.06.24, 10:00 bis 03.06.24, 11:00. Soll dieser trotzdem gebucht werden?";
    m_antworten = {Antwort::Ja};
    // The answer Ja turns the clash into a booking; Nein below refuses it with the same text.
    QVERIFY(Guidedoppelbuchungpruefen(v(), 4, 30, true, um(10, 30), um(11, 30)));
    QCOMPARE(Meldungen::gezeigt(), QStringList{frage});
    Meldungen::gezeigtLeeren();
    m_antworten = {Antwort::Nein};
    QVERIFY(!Guidedoppelbuchungpruefen(v(), 4, 30, true, um(10, 30), um(11, 30)));
    QCOMPARE(Meldungen::gezeigt(), QStringList{frage});

    // Several clashes: the question names the last by start.
    Meldungen::gezeigtLeeren();
    m_antworten = {Antwort::Nein};
    // 9:00 to 18:00 overlaps tours 20, 22 and 23; only tour 23's times (16 to 17) appear in the
    // question.
    QVERIFY(!Guidedoppelbuchungpruefen(v(), 4, 30, true, um(9), um(18)));
    QVERIFY(Meldungen::gezeigt().value(0).contains("von 03.06.24, 16:00 bis 03.06.24, 17:00."));

    // No clash: no question.
    Meldungen::gezeigtLeeren();
    QVERIFY(Guidedoppelbuchungpruefen(v(), 4, 30, true, um(12), um(13)));
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  void verplantmeldungOhneGuide() {
    TESTDATENBANK(m_db);
    // An unknown guide leaves the name part empty, so the text starts with the space before "ist".
    QCOMPARE(Guideverplantmeldungbilden(v(), 99, um(10), um(11)),
             QString(" ist bereits verplant von 03.06.24, 10:00 bis 03.06.24, 11:00. Soll dieser trotzdem gebucht werden?"));
  }

  // --- derived columns ------------------------------------------------------------------------

  void spaltenWerdenBerechnet() {
    TESTDATENBANK(m_db);
    bool ok = false;
    // The ok flag reports that the reads succeeded; later tests show it is also set when the
    // return value is false.
    QVERIFY(Fuehrungsspaltenaktualisieren(v(), 10, &ok));
    QVERIFY(ok);
    TDatensatz f = fuehrung(10);
    // In this column the main guide is written long, each additional guide as name plus first-name
    // initial, and the missing guide 98 adds nothing.
    QCOMPARE(f.alsText("gebuchteguidesspalte"), QString("Vidora, Rezor, Radu, P."));
    // 12 paying at 3 plus 2 reduced at 2.5 gives 41.
    QCOMPARE(f.alsDouble("gesamtpreisspalte"), 41.0);

    // The main guide is missing: the text starts with the additional guide.
    QVERIFY(Fuehrungsspaltenaktualisieren(v(), 11));
    // Tour 11's main guide 99 is missing, so the text is guide 4 alone, with no leading separator.
    QCOMPARE(fuehrung(11).alsText("gebuchteguidesspalte"), QString("Zeza, I."));

    // The return value is false for tour 12, yet its remarks come back with the leading <br>
    // dropped and the inner one turned into \r. The field without a break stays as it was.
    QVERIFY(!Fuehrungsspaltenaktualisieren(v(), 12));
    f = fuehrung(12);
    QCOMPARE(f.alsText("bemerkungen"), QString("Erste Zeile\rzweite"));
    QCOMPARE(f.alsText("bemerkungen2"), QString("ohne Umbruch"));
    QVERIFY(Meldungen::gezeigt().isEmpty());

    // Fewer participants: the minimum price applies.
    QVERIFY(v().aendern("UPDATE fuehrungen SET zuzahlendeteilnehmer = 10 WHERE zaehler = 10") == 1);
    // 10 paying at 3 plus 2 reduced at 2.5 is 35, below the topic's minimum of 40, so 40 is
    // stored, although the return value is false.
    QVERIFY(!Fuehrungsspaltenaktualisieren(v(), 10));
    QCOMPARE(fuehrung(10).alsDouble("gesamtpreisspalte"), 40.0);
  }

  void unveraendertesWirdNichtGeschrieben() {
    TESTDATENBANK(m_db);
    QVERIFY(Fuehrungsspaltenaktualisieren(v(), 10));
    // The trigger makes any UPDATE on fuehrungen fail through SIGNAL, so a later write becomes
    // visible as an error.
    QVERIFY(m_db.sqlLaden("CREATE TRIGGER schreibfehler BEFORE UPDATE ON fuehrungen FOR EACH ROW "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt';"));
    // Nothing to change: no statement, so the blocked table does not matter.
    bool ok = false;
    // The column values already match, so no UPDATE is sent: ok stays true and no message appears.
    QVERIFY(!Fuehrungsspaltenaktualisieren(v(), 10, &ok));
    QVERIFY(ok);
    QVERIFY(Meldungen::gezeigt().isEmpty());

    // A change that cannot be written is reported, not passed off as done.
    QVERIFY(m_db.sqlLaden("DROP TRIGGER schreibfehler; INSERT INTO guidefuehrungen (fuehrung, guide) VALUES (10, 4);"
                          "CREATE TRIGGER schreibfehler BEFORE UPDATE ON fuehrungen FOR EACH ROW "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt';"));
    QVERIFY(!Fuehrungsspaltenaktualisieren(v(), 10));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Fehlerhafte SQL-Abfrage."});
    // The refused write leaves the stored text as it was before guide 4 was added.
    QCOMPARE(fuehrung(10).alsText("gebuchteguidesspalte"), QString("Vidora, Rezor, Radu, P."));
  }

  void langeGuidelisteWirdGekuerzt() {
    TESTDATENBANK(m_db);
    QStringList guides, zuordnungen;
    // Forty additional guides, each written as "Langername, V." with a separator, push the text
    // far past 255 characters.
    for (int i = 100; i < 140; ++i) {
      guides << QString("(%1, 'Langername', 'Vorname')").arg(i);
      zuordnungen << QString("(10, %1)").arg(i);
    }
    QVERIFY(m_db.sqlLaden(QString("INSERT INTO guides (zaehler, name, vorname) VALUES %1; INSERT INTO guidefuehrungen (fuehrung, guide) VALUES %2;")
                              .arg(guides.join(','), zuordnungen.join(','))));
    QVERIFY(Fuehrungsspaltenaktualisieren(v(), 10));
    const QString text = fuehrung(10).alsText("gebuchteguidesspalte");
    // The stored text is cut to exactly 255 characters, and the start of the list stays in order.
    QCOMPARE(text.size(), 255);
    QVERIFY(text.startsWith("Vidora, Rezor, Radu, P., Langername, V."));
    // The cut text counts as unchanged the next time.
    QVERIFY(!Fuehrungsspaltenaktualisieren(v(), 10));
  }

  void kopienUndTeileBekommenSpalten() {
    TESTDATENBANK(m_db);
    // With the write right set, the defaults taken from the configuration enable the column
    // refresh, which the next line checks.
    Konfig.benutzerfuehrungenschreiben = true;
    const TFuehrungsvorgaben vorgaben = FuehrungsvorgabenausKonfig(v());
    QVERIFY(vorgaben.spaltenaktualisieren);
    // The copy from 14 to 15 gets the placeholder guide, written long as its stored name.
    const int kopie = Fuehrungkopieren(v(), 10, um(14), um(15), vorgaben);
    QVERIFY(kopie > 0);
    QCOMPARE(fuehrung(kopie).alsText("gebuchteguidesspalte"), QString("Noch niemand"));

    // 30 participants give the split something to divide between the two parts.
    QVERIFY(v().aendern("UPDATE fuehrungen SET teilnehmerzahl = 30, zuzahlendeteilnehmer = 30 WHERE zaehler = 10") == 1);
    QList<int> teile;
    QVERIFY(Fuehrungaufsplitten(
        v(), 10,
        [](TSplittwahl &w) {
          // The callback asks for two parts and returns true to go ahead.
          w.teile = 2;
          return true;
        },
        vorgaben, &teile));
    // Only the newly written part lands in the list; tour 10 keeps the other half and its guides.
    QCOMPARE(teile.size(), 1);
    QCOMPARE(fuehrung(teile[0]).alsText("gebuchteguidesspalte"), QString("Noch niemand"));
    QCOMPARE(fuehrung(10).alsText("gebuchteguidesspalte"), QString("Vidora, Rezor, Radu, P."));
    // 15 paying at 3 plus 2 reduced at 2.5 in the split tour, 15 at 3 in the part.
    QCOMPARE(fuehrung(10).alsDouble("gesamtpreisspalte"), 50.0);
    QCOMPARE(fuehrung(teile[0]).alsDouble("gesamtpreisspalte"), 45.0);
  }

  void gesamtpreisInCent() {
    TESTDATENBANK(m_db);
    // Without a reduced price and a minimum, the price is 3 × 4.35 = 13.05, a value a double
    // cannot hold exactly.
    QVERIFY(m_db.sqlLaden("UPDATE themen SET preiserm = NULL, mindestpreis = NULL WHERE zaehler = 1;"
                          "UPDATE fuehrungen SET preis = 4.35, zuzahlendeteilnehmer = 3, teilnehmerermaessigt = 0 WHERE zaehler = 10;"));
    bool ok = false;
    Fuehrungsspaltenaktualisieren(v(), 10, &ok);
    QVERIFY(ok);
    // Read as text, the stored value is exactly 13.05 with two decimals.
    QCOMPARE(v().einzelwert("SELECT CAST(gesamtpreisspalte AS CHAR) FROM fuehrungen WHERE zaehler = 10").toString(), QString("13.05"));
    // Read back as a double, it compares equal to the double literal 13.05.
    QVERIFY(fuehrung(10).alsDouble("gesamtpreisspalte") == 13.05);
    // Read back it equals the computed price: nothing is written again.
    QVERIFY(m_db.sqlLaden("CREATE TRIGGER schreibfehler BEFORE UPDATE ON fuehrungen FOR EACH ROW "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt';"));
    // Any write would now be rejected; ok staying true shows the reread value matched the computed
    // price.
    Fuehrungsspaltenaktualisieren(v(), 10, &ok);
    QVERIFY(ok);
  }

  // A table that cannot be read makes the action fail: no guide text emptied, no price of 0
  // stored, no copy or part written. A topic that is not there is no failure.
  void lesefehlerSchreibtNichts_data() {
    // Each row renames one table away, so the reads of that table fail during the chosen action.
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<QString>("aktion");
    QTest::newRow("Thema: Spalten") << "themen" << "spalten";
    QTest::newRow("Guide: Spalten") << "guides" << "spalten";
    QTest::newRow("weitere Guides: Spalten") << "guidefuehrungen" << "spalten";
    QTest::newRow("Thema: Kopie") << "themen" << "kopie";
    QTest::newRow("Thema: Teilung") << "themen" << "teilung";
    // With the fee depending on the guide, the split also reads the guides table.
    QTest::newRow("Guide: Teilung mit Guidehonorar") << "guides" << "teilung";
  }
  void lesefehlerSchreibtNichts() {
    TESTDATENBANK(m_db);
    QFETCH(QString, tabelle);
    QFETCH(QString, aktion);
    // First 41 is stored. Then 14 paying makes a successful refresh write 14 × 3 + 2 × 2.5 = 47,
    // so a price still at 41 proves nothing was written.
    QVERIFY(Fuehrungsspaltenaktualisieren(v(), 10));
    QCOMPARE(fuehrung(10).alsDouble("gesamtpreisspalte"), 41.0);
    QVERIFY(v().aendern("UPDATE fuehrungen SET zuzahlendeteilnehmer = 14 WHERE zaehler = 10") == 1);
    // The row count shows afterwards whether a copy or a part was inserted.
    const int anzahl = v().einzelwert("SELECT COUNT(*) FROM fuehrungen").toInt();

    TFuehrungsvorgaben vorgaben = FuehrungsvorgabenausKonfig();
    vorgaben.honorarabhaengigvomguide = tabelle == "guides";
    // Write rights are forced on so that the action gets as far as the failing read.
    vorgaben.schreibrecht = true;
    // RENAME TABLE is MySQL syntax.
    QVERIFY(m_db.sqlLaden(QString("RENAME TABLE %1 TO %1_weg;").arg(tabelle)));
    bool erfolg = false;
    if (aktion == "spalten")
      Fuehrungsspaltenaktualisieren(v(), 10);  // judged by the message and the columns below
    else if (aktion == "kopie")
      erfolg = Fuehrungkopieren(v(), 10, um(14), um(15), vorgaben) > 0;
    else
      erfolg = Fuehrungaufsplitten(
          v(), 10,
          [](TSplittwahl &w) {
            w.teile = 2;
            return true;
          },
          vorgaben);
    // The table is renamed back before any assertion, so a failing check cannot leave it missing
    // for the following tests.
    QVERIFY(m_db.sqlLaden(QString("RENAME TABLE %1_weg TO %1;").arg(tabelle)));

    QVERIFY(!erfolg);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Fehlerhafte SQL-Abfrage."});
    const TDatensatz f = fuehrung(10);
    QCOMPARE(f.alsDouble("gesamtpreisspalte"), 41.0);
    QCOMPARE(f.alsText("gebuchteguidesspalte"), QString("Vidora, Rezor, Radu, P."));
    // Unchanged participants show that the split did not shrink the original tour.
    QCOMPARE(f.alsInt("teilnehmerzahl"), 15);
    QCOMPARE(v().einzelwert("SELECT COUNT(*) FROM fuehrungen").toInt(), anzahl);

    // The topic row itself is missing: the price is 0, as for a tour without a topic.
    Meldungen::gezeigtLeeren();
    m_db.verwaisteErlaubt();  // the tour names a topic that is not there: that is what is read here
    // Topic 999 has no row, which is a different case from a table that cannot be read.
    QVERIFY(v().aendern("UPDATE fuehrungen SET themennr = 999 WHERE zaehler = 10") == 1);
    bool ok = false;
    Fuehrungsspaltenaktualisieren(v(), 10, &ok);
    QVERIFY(ok);
    // A missing topic row gives a price of 0 with ok set and no message.
    QCOMPARE(fuehrung(10).alsDouble("gesamtpreisspalte"), 0.0);
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  // --- planner --------------------------------------------------------------------------------

  void planungNurMitFenster() {
    // The planner counts as available only while a window callback is set; without one, opening
    // returns false.
    Planungsfenstersetzen({});
    QVERIFY(!Planungverfuegbar());
    QVERIFY(!Planungoeffnen(QDate(2024, 6, 3)));
    QDate gezeigt;
    Planungsfenstersetzen([&gezeigt](const QDate &tag) { gezeigt = tag; });
    QVERIFY(Planungverfuegbar());
    QVERIFY(Planungoeffnen(QDate(2024, 6, 3)));
    // The day passed to Planungoeffnen reaches the callback unchanged.
    QCOMPARE(gezeigt, QDate(2024, 6, 3));
    // The callback is cleared because it captures a local variable that ends with this test.
    Planungsfenstersetzen({});
  }
};

QTEST_MAIN(TestFuehrungsabfragen)
#include "tst_fuehrungsabfragen.moc"
