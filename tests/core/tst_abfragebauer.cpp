/*
 * Runs the query-building methods of TDatenbank against a test database filled from the fixture
 * below. It compares the sorted keys of the returned rows with lists traced by hand from that
 * data. initTestCase loads the fixture once, connects a TDatenbank to it and completes the address
 * search data. Before every test, init sets a default Konfig, puts the clock at 10.06.2024 10:00
 * and empties the list of shown messages; cleanup clears the clock again. The helpers schluessel,
 * touren and adressen turn a query object into a sorted key list, and a failed run into {-1}.
 */
#include "Testdatenbank.h"
#include "components/mschecklistboxen.h"
#include "core/Adresssuche.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <algorithm>
#include <memory>

using Schluessel = QList<int>;

// The rows each case selects are chosen by keys; each group of cases has a day of its own.
static const char *const fixture = R"SQL(
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führungen'), (2, 'Workshops');
INSERT INTO themen (zaehler, thema, ausgeblendet, angebot, fuehrungsplanungstitel) VALUES
  (1, 'Altstadt', NULL, 1, 'Alt'), (2, 'Museum', 0, 2, 'Mus'), (3, 'Verborgen', 1, 1, 'Ver');
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Hauptstelle'), (2, 'Zweigstelle'), (3, 'O''Brien');
INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'englisch'), (2, 'polnisch');
INSERT INTO guides (zaehler, name, vorname, ausgeschieden, nichtanwesend) VALUES
  (1, 'Müller', 'Anna', NULL, 0), (2, 'Schmidt', 'Bernd', 1, NULL), (3, 'Platz', 'Halter', 0, 1), (4, 'Zander', 'Zoe', NULL, NULL);
INSERT INTO guidehostsprachen (guide, sprache) VALUES (1, 1), (3, 2);
INSERT INTO guidethemen (guidenr, themennr) VALUES (1, 1), (2, 1), (4, 2);
INSERT INTO guideangebote (guide, angebot) VALUES (1, 2), (4, 1);
INSERT INTO herkunftzuordnung (guide, herkunft) VALUES (1, 2), (4, 1);
INSERT INTO guidezeiten (zaehler, guidezaehler, beginn) VALUES
  (1, 1, '2024-03-01 08:00'), (2, 4, '2024-02-01 08:00'), (3, 1, '2024-04-01 08:00');

-- period on each date field around 10.05.2024
INSERT INTO fuehrungen (zaehler, themennr, von, bis, angelegtam, exportiert, zahlungsdatum) VALUES
  (1, 1, '2024-05-10 00:00', '2024-05-10 01:00', '2024-05-10 00:00', '2024-05-10 00:00', '2024-05-10'),
  (2, 1, '2024-05-10 22:00', '2024-05-11 00:00', '2024-05-11 00:00', '2024-05-10 23:59:59', NULL),
  (3, 1, '2024-05-09 23:59', '2024-05-10 00:30', '2024-05-09 23:59:59', '2024-05-11 00:00', '2024-05-11'),
  (4, 1, '2024-05-11 00:00', '2024-05-11 01:00', '2024-05-11 00:00:01', '2024-05-09 23:59:59', '2024-05-09'),
  (5, 3, '2024-05-10 10:00', '2024-05-10 11:00', NULL, NULL, NULL);

-- cancel flags with NULLs on 20.05.2024
INSERT INTO fuehrungen (zaehler, themennr, von, bis, storno, absage, nichterschienen, bestaetigt) VALUES
  (10, 1, '2024-05-20 10:00', '2024-05-20 11:00', NULL, NULL, NULL, 1),
  (11, 1, '2024-05-20 10:00', '2024-05-20 11:00', 0, 0, 0, 0),
  (12, 1, '2024-05-20 10:00', '2024-05-20 11:00', 1, NULL, NULL, NULL),
  (13, 1, '2024-05-20 10:00', '2024-05-20 11:00', NULL, 1, 0, NULL),
  (14, 1, '2024-05-20 10:00', '2024-05-20 11:00', 0, NULL, 1, NULL);

-- main and additional guides on 21.05.2024
INSERT INTO fuehrungen (zaehler, themennr, von, bis, guidenr, angelegtvonnutzernr) VALUES
  (20, 1, '2024-05-21 10:00', '2024-05-21 11:00', 1, NULL),
  (21, 1, '2024-05-21 10:00', '2024-05-21 11:00', 2, NULL),
  (22, 1, '2024-05-21 10:00', '2024-05-21 11:00', 3, NULL),
  (23, 1, '2024-05-21 10:00', '2024-05-21 11:00', NULL, 7);
INSERT INTO guidefuehrungen (fuehrung, guide) VALUES (20, 2), (20, 3), (21, 1);

-- tours without group, guide or topic, and reservations, on 22.05.2024
INSERT INTO gruppen (zaehler, name, institution) VALUES (1, 'Schmidt', 0);
UPDATE gruppen SET vorname = 'Anna' WHERE zaehler = 1;
INSERT INTO fuehrungen (zaehler, themennr, gruppennr, guidenr, von, bis, reserviertbis, herkunft) VALUES
  (30, NULL, NULL, NULL, '2024-05-22 10:00', '2024-05-22 11:00', '2024-05-22', NULL),
  (31, 999, 999, 999, '2024-05-22 10:00', '2024-05-22 11:00', '2024-05-22', NULL),
  (32, 1, 1, 1, '2024-05-22 10:00', '2024-05-22 11:00', '2024-05-22', 1),
  (33, 1, 1, 1, '2024-05-22 10:00', '2024-05-22 11:00', '2024-05-23', 2),
  (34, 1, 1, 1, '2024-05-22 10:00', '2024-05-22 11:00', '2024-05-22', 2);

-- typed texts with apostrophes, %, _ and backslashes (and what they must not match) on 01.07.2024
INSERT INTO gruppen (zaehler, name, typ, schulform, herkunft, letzteaenderungvon) VALUES
  (51, 'O''Brien', 'O''Brien', 'O''Brien', 'O''Brien', 'O''Brien'),
  (52, '100%', '100%', '100%', '100%', '100%'),
  (53, '1000', '1000', '1000', '1000', '1000'),
  (54, 'a_b', 'a_b', 'a_b', 'a_b', 'a_b'),
  (55, 'axb', 'axb', 'axb', 'axb', 'axb'),
  (56, 'C:\\x', 'C:\\x', 'C:\\x', 'C:\\x', 'C:\\x'),
  (57, 'C:x', 'C:x', 'C:x', 'C:x', 'C:x');
INSERT INTO fuehrungen (zaehler, themennr, gruppennr, von, bis, sprache, zahlungsart, kategorie, bemerkungen)
  SELECT zaehler, 1, zaehler, '2024-07-01 10:00', '2024-07-01 11:00', name, name, name, name FROM gruppen WHERE zaehler > 50;
INSERT INTO nutzerhistorie (zaehler, tabellenname, datensatzzaehler, datum)
  SELECT zaehler, name, 1, '2024-07-01 10:00' FROM gruppen WHERE zaehler > 50;

-- dates in the free search (2019)
INSERT INTO fuehrungen (zaehler, themennr, von, bis, bemerkungen) VALUES
  (60, 1, '2019-09-04 10:00', '2019-09-04 11:00', NULL),
  (61, 1, '2019-09-04 00:00', '2019-09-04 01:00', NULL),
  (62, 1, '2019-09-05 00:00', '2019-09-05 01:00', NULL),
  (63, 1, '2019-12-24 09:00', '2019-12-24 10:00', NULL),
  (64, 1, '2019-03-01 10:00', '2019-03-01 11:00', 'Treffpunkt Tor 4');

-- tours around the turn of the year 2024/2025: one runs past midnight into the new year
INSERT INTO fuehrungen (zaehler, themennr, von, bis) VALUES
  (90, 1, '2024-12-31 23:30', '2025-01-01 00:30'),
  (91, 1, '2024-12-30 23:30', '2024-12-31 00:30'),
  (92, 1, '2024-12-31 10:00', '2024-12-31 11:00'),
  (93, 1, '2025-01-01 00:00', '2025-01-01 01:00'),
  (94, 1, '2024-12-31 22:00', '2025-01-02 00:30');

-- tours at the edges of the periods around the turn of the year 2030/2031 (Tuesday 31.12.2030,
-- its week runs from Monday 30.12. to Sunday 05.01.)
INSERT INTO fuehrungen (zaehler, themennr, von, bis) VALUES
  (95, 1, '2031-01-01 00:00', '2031-01-01 01:00'),
  (96, 1, '2031-01-01 00:00', '2031-01-01 00:00'),
  (97, 1, '2030-12-31 23:30', '2031-01-01 00:30'),
  (98, 1, '2030-12-31 09:00', '2031-01-02 17:00');

-- address search
INSERT INTO gruppen (zaehler, name, vorname, organisation, email, ort, institution, webimport, ansprechpartnervon, bemerkungen) VALUES
  (2, 'Meier', 'Anna', NULL, NULL, NULL, 0, NULL, NULL, NULL),
  (3, 'Kontakt', NULL, 'Schmidt und Partner', 'anna@schmidt-partner.de', NULL, 1, 0, NULL, 'Ansprechpartnerin Anna'),
  (4, 'Schmidt', 'Bernd', NULL, NULL, 'Annaberg', 0, NULL, NULL, NULL),
  (6, 'Schmidt', 'Anna', NULL, NULL, NULL, 0, 1, NULL, NULL),
  (7, 'Schmidt', 'Anna', NULL, NULL, NULL, NULL, NULL, 3, NULL);
INSERT INTO gruppen (zaehler, name, organisation, institution, verifikation, letzteaenderungvon) VALUES
  (80, 'Amt', 'Bezirksamt', 1, 1, 'Prüfer'), (81, 'Person', NULL, 0, NULL, 'Prüfer'),
  (82, 'Ohne', NULL, NULL, 0, 'Prüfer'), (83, '', '', 0, NULL, 'Prüfer');

-- rooms on 10.06.2024 (now: 10:00 that day)
INSERT INTO raeume (zaehler, bezeichnung, nichtverfuegbarvon, nichtverfuegbarbis) VALUES
  (1, 'Saal', NULL, NULL), (2, 'Keller', '2024-06-01', '2024-06-10'), (3, 'Dach', '2024-05-01', '2024-06-09');
INSERT INTO raumbelegungen (zaehler, raumnr, gruppennr, herkunft, von, bis) VALUES
  (1, 1, NULL, 2, '2024-06-09 20:00', '2024-06-10 10:00'),
  (2, 1, NULL, NULL, '2024-06-09 08:00', '2024-06-11 09:00'),
  (3, 1, NULL, NULL, '2024-06-08 08:00', '2024-06-09 18:00'),
  (4, 1, 1, NULL, '2024-06-10 09:00', '2024-06-10 11:00'),
  (5, 1, NULL, NULL, '2024-06-09 22:00', '2024-06-10 00:00'),
  (6, 1, NULL, NULL, '2024-06-11 00:00', '2024-06-11 02:00'),
  (7, 1, NULL, NULL, '2024-06-10 14:00', NULL),
  (8, 1, NULL, NULL, NULL, '2024-06-10 12:00'),
  (9, 2, NULL, NULL, '2024-06-10 09:00', '2024-06-10 10:00'),
  (10, 3, NULL, NULL, '2024-06-10 09:00', '2024-06-10 10:00');

-- change history
INSERT INTO nutzerhistorie (zaehler, tabellenname, datensatzzaehler, datum, feldname) VALUES
  (1, 'fuehrungen', 5, '2024-05-10 12:00', 'von'), (2, 'gruppen', 5, '2024-05-10 12:00', 'name'),
  (3, 'guides', 5, '2024-05-10 12:00', 'name'), (4, 'fuehrungen', 6, '2024-05-10 12:00', 'von'),
  (5, 'fuehrungen', 5, '2024-04-01 12:00', 'von'), (8, 'fuehrungen', 6, '2024-05-10 13:00', 'bis');

-- visitor counts
INSERT INTO besucherzaehlpunkte (zaehler, name) VALUES (1, 'Eingang'), (2, 'Shop');
INSERT INTO besucherkategorien (zaehler, name) VALUES (1, 'Erwachsene');
INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, besucherzaehlpunkt, besucherkategorie, herkunft) VALUES
  (1, '2024-05-10 10:00', 5, 1, 1, 2), (2, '2024-05-11 00:00', 7, 1, 1, 2), (3, '2024-05-10 00:00', 9, 2, NULL, NULL);
)SQL";

// QTest runs the private slots in declaration order. All of them share the one database m_db and
// the one TDatenbank m_d, whose query objects keep their rows and current row from one call to the
// next.
class TestAbfragebauer : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  // The object under test. Its query members, such as SQLFuehrungen, SQLGruppen and sqlGuides,
  // keep the rows of their last run; unbekanntesDatumsfeldWirdGemeldet and
  // aktuelleZeileBleibtBeimNeuaufbau rely on that.
  std::unique_ptr<TDatenbank> m_d;

  // Reads the column feld (the key zaehler by default) from every row by index and sorts the ints
  // ascending, so expected lists never depend on the order a query sorts by. An empty result gives
  // an empty list; a value that is not a number becomes 0 through toInt.
  static Schluessel schluessel(TGemeinsameAbfrage &abfrage, const QString &feld = QStringLiteral("zaehler")) {
    Schluessel liste;
    const int n = abfrage.anzahl();
    for (int i = 0; i < n; ++i)
      liste << abfrage.wert(i, feld).toInt();
    std::sort(liste.begin(), liste.end());
    return liste;
  }
  // Runs the tour query with the filter. A failing run gives {-1}, a key no fixture tour has, so
  // the QCOMPARE fails with a visible list instead of comparing rows left over from an earlier
  // run.
  Schluessel touren(const TFuehrungsfilter &f) {
    if (!m_d->Fuehrungenanzeigen(f))
      return {-1};
    return schluessel(m_d->SQLFuehrungen);
  }
  // Builds a tour filter for the days von to bis, both included; von equal to bis selects one
  // whole day in the tests. Cancelled tours are shown, so only the filter under test narrows the
  // result, and every other field keeps its default.
  static TFuehrungsfilter tage(const QDate &von, const QDate &bis) {
    TFuehrungsfilter f;
    f.beginn = von;
    f.ende = bis;
    f.stornosanzeigen = true;
    return f;
  }
  // Follows the same pattern as touren, for the address query SQLGruppen.
  Schluessel adressen(const TGruppenfilter &f) {
    if (!m_d->SQLGruppenausfuehren(f))
      return {-1};
    return schluessel(m_d->SQLGruppen);
  }

private slots:
  // Every message is answered Ok, so no prompt waits for a user during the run.
  void initTestCase() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    m_db = std::make_unique<Testdatenbank>();
    if (!m_db->bereit())
      return;
    // The fixture holds umlauts such as Führungen and Müller, so it is read as UTF-8.
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(fixture)));
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));
    // The addresses above were written around the program: their search pieces are made here.
    QVERIFY(Adresssucheergaenzen(m_d->Connection));
  }
  // Each test starts from a default Konfig, which guidefilter and tourenOhneGruppeGuideOderThema
  // change. The clock is set to 10.06.2024 10:00, the now the room fixture counts from. The
  // message list is emptied so that gezeigt().size() counts only the test's own messages.
  void init() {
    TESTDATENBANK(*m_db);
    Konfig = TKonfig();
    Uhr::setzen(QDateTime(QDate(2024, 6, 10), QTime(10, 0)));
    Meldungen::gezeigtLeeren();
  }
  // Clears the clock set in init or in datumImFreitext.
  void cleanup() { Uhr::setzen({}); }

  // Every row filters 10.05.2024. By start date, tour 3 starts 09.05. 23:59 and tour 4 starts
  // 11.05. 00:00, which leaves 1 and 2. For Anfrage vom, the angelegtam values of 1 (10.05. 00:00)
  // and 2 (11.05. 00:00) are in, while 3 (09.05. 23:59:59) and 4 (11.05. 00:00:01) are out. For
  // Rechungslauf am, exportiert at 10.05. 00:00 and 23:59:59 is in and 11.05. 00:00 is out. Only
  // tour 1 has zahlungsdatum 10.05.
  void zeitraumJeDatumsfeld_data() {
    QTest::addColumn<QString>("datumfeld");
    QTest::addColumn<bool>("ausgeblendete");
    QTest::addColumn<Schluessel>("erwartet");
    // Tours start from midnight and end up to the next midnight; tours of hidden topics only on request.
    QTest::newRow("Termin") << "Termin" << false << Schluessel{1, 2};
    // Tour 5 is on topic 3, which has ausgeblendet = 1; topic 1 has NULL there and is shown
    // without the switch.
    QTest::newRow("leer ist Termin, mit ausgeblendeten") << "" << true << Schluessel{1, 2, 5};
    // Requests: both midnights included.
    QTest::newRow("Anfrage vom") << "Anfrage vom" << false << Schluessel{1, 2};
    // Invoicing and payment are stamped with the date: the next day does not belong to the period.
    QTest::newRow("Rechungslauf am") << "Rechungslauf am" << false << Schluessel{1, 2};
    // The field name is given in lower case here, and the row expects it to be accepted like the
    // others.
    QTest::newRow("Zahlung am") << "zahlung am" << false << Schluessel{1};
  }
  // Uses tage, so cancelled tours do not narrow the result; only the date field and the
  // hidden-topic switch vary between rows.
  void zeitraumJeDatumsfeld() {
    QFETCH(QString, datumfeld);
    QFETCH(bool, ausgeblendete);
    QFETCH(Schluessel, erwartet);
    TFuehrungsfilter f = tage(QDate(2024, 5, 10), QDate(2024, 5, 10));
    f.datumfeld = datumfeld;
    f.auchausgeblendeteanzeigen = ausgeblendete;
    QCOMPARE(touren(f), erwartet);
  }

  // Tour 94 runs from 31.12. 22:00 to 02.01. 00:30, yet it is expected only on 31.12. The month
  // rows apply the same rule at month size, with 93 as the only January tour.
  void tourUeberMitternachtGehoertZumBeginntag_data() {
    QTest::addColumn<QDate>("beginn");
    QTest::addColumn<QDate>("ende");
    QTest::addColumn<Schluessel>("erwartet");
    // 90 runs from 31.12. 23:30 into the new year; 91 from 30.12. 23:30 into 31.12.; 93 starts
    // at the new year's midnight; 94 starts on 31.12. and ends more than a day after it.
    QTest::newRow("Tag 31.12.") << QDate(2024, 12, 31) << QDate(2024, 12, 31) << Schluessel{90, 92, 94};
    QTest::newRow("Tag 30.12.") << QDate(2024, 12, 30) << QDate(2024, 12, 30) << Schluessel{91};
    QTest::newRow("Tag 01.01.") << QDate(2025, 1, 1) << QDate(2025, 1, 1) << Schluessel{93};
    QTest::newRow("Woche") << QDate(2024, 12, 30) << QDate(2025, 1, 5) << Schluessel{90, 91, 92, 93, 94};
    QTest::newRow("Dezember") << QDate(2024, 12, 1) << QDate(2024, 12, 31) << Schluessel{90, 91, 92, 94};
    QTest::newRow("Januar") << QDate(2025, 1, 1) << QDate(2025, 1, 31) << Schluessel{93};
  }
  void tourUeberMitternachtGehoertZumBeginntag() {
    QFETCH(QDate, beginn);
    QFETCH(QDate, ende);
    QFETCH(Schluessel, erwartet);
    QCOMPARE(touren(tage(beginn, ende)), erwartet);
  }

  // Each tour at the edges lies in exactly one day, week, month and year: the one of its start.
  void tourInGenauEinemZeitraum_data() {
    QTest::addColumn<int>("fuehrung");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QDate>("beginn");  // of the one period that has it
    // Lists fixture tours 95 to 98 with the day each starts on. Tour 96 starts and ends at
    // 01.01.2031 00:00; tour 98 runs from 31.12.2030 09:00 to 02.01.2031 17:00.
    const struct {
      int fuehrung;
      const char *name;
      QDate tag;
    } touren[] = {{95, "00:00 des nächsten Tages", QDate(2031, 1, 1)},
                  {96, "00:00-00:00", QDate(2031, 1, 1)},
                  {97, "über Mitternacht", QDate(2030, 12, 31)},
                  {98, "Kurs über drei Tage", QDate(2030, 12, 31)}};
    // Each edge tour gets one row per period kind, sixteen rows in all. The expected start is the
    // start day itself, Monday 30.12.2030 for every week, the first of that day's month, or the
    // first of January of its year.
    for (const auto &t : touren) {
      QTest::addRow("%s, Tag", t.name) << t.fuehrung << "Tag" << t.tag;
      QTest::addRow("%s, Woche", t.name) << t.fuehrung << "Woche" << QDate(2030, 12, 30);
      QTest::addRow("%s, Monat", t.name) << t.fuehrung << "Monat" << QDate(t.tag.year(), t.tag.month(), 1);
      QTest::addRow("%s, Jahr", t.name) << t.fuehrung << "Jahr" << QDate(t.tag.year(), 1, 1);
    }
  }
  // Walks six consecutive periods of the kind and records the start of each one whose tour list
  // contains the tour. The test passes only if exactly the given start is recorded, so a tour
  // counted in two neighbouring periods fails as well.
  void tourInGenauEinemZeitraum() {
    QFETCH(int, fuehrung);
    QFETCH(QString, art);
    QFETCH(QDate, beginn);
    // The periods of the kind from a little before to a little after the turn of the year.
    const auto naechster = [&](const QDate &d) {
      // Any kind other than Tag, Woche or Monat steps by years.
      return art == "Tag" ? d.addDays(1) : art == "Woche" ? d.addDays(7) : art == "Monat" ? d.addMonths(1) : d.addYears(1);
    };
    // Six periods from these starts surround the turn of the year. They are the days 28.12.2030 to
    // 02.01.2031, the weeks starting on the six Mondays 16.12.2030 to 20.01.2031, the months
    // November 2030 to April 2031, and the years 2029 to 2034.
    QDate a = art == "Tag" ? QDate(2030, 12, 28) : art == "Woche" ? QDate(2030, 12, 16) : art == "Monat" ? QDate(2030, 11, 1)
                                                                                                    : QDate(2029, 1, 1);
    QList<QDate> mit;
    // Each period ends the day before the next one starts; the month from 01.12.2030, for example,
    // ends on 31.12.2030. Neighbouring periods therefore neither overlap nor leave a gap.
    for (int i = 0; i < 6; ++i, a = naechster(a))
      if (touren(tage(a, naechster(a).addDays(-1))).contains(fuehrung))
        mit << a;
    QCOMPARE(mit, QList<QDate>{beginn});
  }

  // The valid run comes first, so SQLFuehrungen holds tours 1 and 2 before the failing run. The
  // unknown field makes Fuehrungenanzeigen return false and show exactly one message, which the
  // answerer from initTestCase confirms with Ok.
  void unbekanntesDatumsfeldWirdGemeldet() {
    TFuehrungsfilter f = tage(QDate(2024, 5, 10), QDate(2024, 5, 10));
    QVERIFY(m_d->Fuehrungenanzeigen(f));
    f.datumfeld = "Lieferung";
    QVERIFY(!m_d->Fuehrungenanzeigen(f));
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    // The previous rows stay.
    QCOMPARE(schluessel(m_d->SQLFuehrungen), (Schluessel{1, 2}));
  }

  // Tours 10 to 14 all lie on 20.05.2024. Tour 10 has storno, absage and nichterschienen NULL and
  // bestaetigt 1. Tour 11 has all three flags 0 and bestaetigt 0. Tours 12, 13 and 14 have storno,
  // absage and nichterschienen set respectively, and bestaetigt NULL.
  void stornoflagsMitNull_data() {
    QTest::addColumn<bool>("stornosanzeigen");
    QTest::addColumn<bool>("nurstornierte");
    QTest::addColumn<bool>("nurabgesagte");
    QTest::addColumn<bool>("nurausfall");
    QTest::addColumn<bool>("nichtbestaetigt");
    QTest::addColumn<Schluessel>("erwartet");
    // NULL flags count as not cancelled, so 10 stays. Turning stornosanzeigen off hides only 12
    // and 13; the no-show 14 is not hidden.
    QTest::newRow("ohne stornierte und abgesagte") << false << false << false << false << false << Schluessel{10, 11, 14};
    QTest::newRow("alle") << true << false << false << false << false << Schluessel{10, 11, 12, 13, 14};
    QTest::newRow("nur stornierte") << true << true << false << false << false << Schluessel{12};
    // The two switches combine as alternatives: absage gives 13 and nichterschienen gives 14.
    QTest::newRow("abgesagte oder Ausfälle") << true << false << true << true << false << Schluessel{13, 14};
    // nurstornierte only narrows what stornosanzeigen lets in, so with that switch off nothing is
    // left.
    QTest::newRow("nur stornierte, aber ausgeblendet") << false << true << false << false << false << Schluessel{};
    // bestaetigt 0 and NULL both count as not confirmed; only tour 10, with 1, drops out.
    QTest::newRow("nicht bestätigte") << true << false << false << false << true << Schluessel{11, 12, 13, 14};
  }
  void stornoflagsMitNull() {
    QFETCH(bool, stornosanzeigen);
    QFETCH(bool, nurstornierte);
    QFETCH(bool, nurabgesagte);
    QFETCH(bool, nurausfall);
    QFETCH(bool, nichtbestaetigt);
    QFETCH(Schluessel, erwartet);
    TFuehrungsfilter f = tage(QDate(2024, 5, 20), QDate(2024, 5, 20));
    f.stornosanzeigen = stornosanzeigen;
    f.nurstornierte = nurstornierte;
    f.nurabgesagte = nurabgesagte;
    f.nurausfall = nurausfall;
    f.nichtbestaetigt = nichtbestaetigt;
    QCOMPARE(touren(f), erwartet);
  }

  // Tours on 21.05.2024: 20 has main guide 1 and additional guides 2 and 3; 21 has main guide 2
  // and additional guide 1; 22 has main guide 3; 23 has no guide and was created by user 7. A
  // guide of 0 turns the guide filter off, so only guideindex chooses.
  void guidefilter_data() {
    QTest::addColumn<int>("guide");
    QTest::addColumn<int>("guideindex");
    QTest::addColumn<Schluessel>("erwartet");
    // Main or additional guide, each tour once even with several additional guides.
    QTest::newRow("Guide 1") << 1 << -1 << Schluessel{20, 21};
    QTest::newRow("Guide 3") << 3 << -1 << Schluessel{20, 22};
    QTest::newRow("Guide 2") << 2 << -1 << Schluessel{20, 21};
    // The person filter looks at the main guide only.
    QTest::newRow("angemeldeter Guide") << 0 << 0 << Schluessel{22};
    // Index 1 takes the guide number from the text Konfig.nichtgebuchterGuide ("2"). That gives
    // 21, with main guide 2; tour 20 lists guide 2 only as an additional guide.
    QTest::newRow("Platzhalterguide") << 0 << 1 << Schluessel{21};
    // Index 2 matches tours created by Konfig.Benutzernr 7, which is only tour 23.
    QTest::newRow("selbst angelegte") << 0 << 2 << Schluessel{23};
  }
  void guidefilter() {
    QFETCH(int, guide);
    QFETCH(int, guideindex);
    QFETCH(Schluessel, erwartet);
    // These three values serve guideindex 0, 1 and 2; index 0 uses guide 3 and so gives tour 22.
    // init resets them for the next test.
    Konfig.benutzerguidezaehler = 3;
    Konfig.nichtgebuchterGuide = "2";
    Konfig.Benutzernr = 7;
    TFuehrungsfilter f = tage(QDate(2024, 5, 21), QDate(2024, 5, 21));
    // The guide filter is switched on only for a real guide key, so rows with 0 test the person
    // filter alone.
    f.Guidefilter = guide > 0;
    f.guidezaehler = guide;
    f.guideindex = guideindex;
    QCOMPARE(touren(f), erwartet);
  }

  // Tour 30 has NULL topic, group and guide, and tour 31 points to keys 999 that no table holds.
  // Both still appear, so the list keeps tours whose joined rows are missing.
  void tourenOhneGruppeGuideOderThema() {
    const Schluessel alle = touren(tage(QDate(2024, 5, 22), QDate(2024, 5, 22)));
    QCOMPARE(alle, (Schluessel{30, 31, 32, 33, 34}));
    // The columns of the missing rows are empty.
    QVERIFY(m_d->SQLFuehrungen.finden(30));
    QVERIFY(m_d->SQLFuehrungen.feld("gruppenzaehler").isNull());
    QVERIFY(m_d->SQLFuehrungen.feld("guidename").isNull());
    QVERIFY(m_d->SQLFuehrungen.feld("thema").isNull());
    QVERIFY(m_d->SQLFuehrungen.finden(32));
    // gebuchtvon is the name of group 1 (Schmidt), and guidename is the name of guide 1 (Müller).
    QCOMPARE(m_d->SQLFuehrungen.feld("gebuchtvon").toString(), QString("Schmidt"));
    QCOMPARE(m_d->SQLFuehrungen.feld("guidename").toString(), QString("Müller"));

    // Reservations need a group, a guide and a topic; both days are included.
    QVERIFY(m_d->SQLReservierungenausfuehren(QDate(2024, 5, 22), QDate(2024, 5, 23)));
    // Tours 30 and 31 lack a group, guide or topic. Tour 33 is reserved until 23.05., so a range
    // up to 23.05. includes it.
    QCOMPARE(schluessel(m_d->SQLReservierungen), (Schluessel{32, 33, 34}));
    // The origin is matched regardless of case: zweigstelle finds origin 2 (Zweigstelle). With one
    // day only, 34 is left; 32 has origin 1, and 33 is reserved until 23.05.
    Konfig.BenutzerHerkunft = "zweigstelle";
    QVERIFY(m_d->SQLReservierungenausfuehren(QDate(2024, 5, 22), QDate(2024, 5, 22)));
    QCOMPARE(schluessel(m_d->SQLReservierungen), (Schluessel{34}));
    // Group and guide both have a column name; the guide's comes second and gets the suffix _1.
    QCOMPARE(m_d->SQLReservierungen.feld("name").toString(), QString("Schmidt"));
    QCOMPARE(m_d->SQLReservierungen.feld("name_1").toString(), QString("Müller"));
    // An origin name with an apostrophe is a value like any other.
    Konfig.BenutzerHerkunft = "O'Brien";
    QVERIFY(m_d->SQLReservierungenausfuehren(QDate(2024, 5, 22), QDate(2024, 5, 23)));
    // O'Brien is origin 3, which no tour has, so the query succeeds with no rows.
    QCOMPARE(m_d->SQLReservierungen.anzahl(), 0);
  }

  // Every text filter of the tour, address and history queries is tried with four values, 11
  // fields times 4 values giving 44 rows. Each value is expected to find its own row only: 100%
  // but not 1000 (53), a_b but not axb (55), and the backslash value but not C:x (57).
  void sonderzeichenInJedemTextfilter_data() {
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("wert");
    QTest::addColumn<int>("erwartet");
    const QStringList felder{"gruppensuchname", "sprache", "zahlungsart", "Typ", "Kategorie", "allgeminerfilter",
                             "Adresse:Typ", "Adresse:Herkunft", "Adresse:Nutzername", "Adresse:allgeminerfilter",
                             "Historie:Tabelle"};
    // The C++ literal C:\\x is the four characters C, colon, backslash, x.
    const QList<QPair<QString, int>> werte{{"O'Brien", 51}, {"100%", 52}, {"a_b", 54}, {"C:\\x", 56}};
    for (const QString &feld : felder)
      for (const auto &[wert, zaehler] : werte)
        QTest::newRow(qPrintable(feld + " " + wert)) << feld << wert << zaehler;
  }
  // The field name chooses the query. The prefix Adresse: selects a TGruppenfilter field, and
  // Historie:Tabelle the history table filter. Anything else sets a tour filter on 01.07.2024, the
  // day that only tours 51 to 57 have.
  void sonderzeichenInJedemTextfilter() {
    QFETCH(QString, feld);
    QFETCH(QString, wert);
    QFETCH(int, erwartet);
    if (feld.startsWith("Adresse:")) {
      TGruppenfilter f;
      f.webdaten = true;
      f.sortierung = "name";
      // mid(8) drops the eight characters of Adresse: and leaves the filter field's name.
      const QString name = feld.mid(8);
      if (name == "Typ")
        f.Typ = wert;
      else if (name == "Herkunft")
        f.Herkunft = wert;
      else if (name == "Nutzername")
        f.Nutzername = wert;
      else
        f.allgeminerfilter = wert;
      QCOMPARE(adressen(f), Schluessel{erwartet});
    } else if (feld == "Historie:Tabelle") {
      TNutzerhistorienfilter f;
      // History rows 51 to 57 are dated 01.07.2024 10:00 and carry the group names as table names.
      f.von = QDate(2024, 7, 1);
      f.bis = QDate(2024, 7, 2);
      f.Tabelle = wert;
      QVERIFY(m_d->SQLNutzerhistorieausfuehren(f));
      QCOMPARE(schluessel(m_d->SQLNutzerhistorie), Schluessel{erwartet});
    } else {
      // The tours of 01.07.2024 point to the group with their own key and copy its name into
      // sprache, zahlungsart, kategorie and bemerkungen.
      TFuehrungsfilter f = tage(QDate(2024, 7, 1), QDate(2024, 7, 1));
      if (feld == "gruppensuchname") {
        f.GruppenFilter = true;
        f.gruppensuchname = wert;
      } else if (feld == "sprache") {
        f.sprache = wert;
      } else if (feld == "zahlungsart") {
        f.zahlungsart = wert;
      } else if (feld == "Typ") {
        f.Typ = wert;
      } else if (feld == "Kategorie") {
        f.Kategorie = wert;
      } else {
        f.allgeminerfilter = wert;
      }
      QCOMPARE(touren(f), Schluessel{erwartet});
    }
  }

  // The range covers all of 2019 and the clock stands in 2019, so 4.9 becomes 04.09.2019. Tours 60
  // at 10:00 and 61 at 00:00 match; 62, at 05.09. 00:00, does not. A full date finds only 63.
  void datumImFreitext_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Schluessel>("erwartet");
    // One dot: the current year is added; a tour starting at the next midnight is another day.
    QTest::newRow("4.9") << "4.9" << Schluessel{60, 61};
    QTest::newRow("24.12.2019") << "24.12.2019" << Schluessel{63};
    // A lone number is searched as text and finds the remark Treffpunkt Tor 4 of tour 64.
    QTest::newRow("4 ist kein Datum") << "4" << Schluessel{64};
  }
  void datumImFreitext() {
    QFETCH(QString, text);
    QFETCH(Schluessel, erwartet);
    // Overrides the clock from init; cleanup resets it afterwards.
    Uhr::setzen(QDateTime(QDate(2019, 6, 1), QTime(12, 0)));
    TFuehrungsfilter f = tage(QDate(2019, 1, 1), QDate(2019, 12, 31));
    f.allgeminerfilter = text;
    QCOMPARE(touren(f), erwartet);
  }

  void herkunftAusDerChecklisteUndSortierung() {
    // The origin check list names its column "Herkunft"; here it is the tour's origin.
    m_d->Herkunft.oeffnen();
    // The check list fills the QListWidget from the Herkunft table with one item per origin, three
    // in the fixture.
    QListWidget liste;
    Tmschecklistbox herkunft(liste, m_d->Herkunft, nullptr, "herkunft", {}, "Herkunft", false);
    QCOMPARE(liste.count(), 3);
    // Zaehlerstrlist holds the keys as strings in list order, so indexOf finds the item of origin
    // 2.
    liste.item(herkunft.Zaehlerstrlist.indexOf("2"))->setCheckState(Qt::Checked);
    TFuehrungsfilter f = tage(QDate(2024, 5, 22), QDate(2024, 5, 22));
    // getsqlstring turns the checked item into the condition on the tour's origin; on 22.05.,
    // tours 33 and 34 have origin 2.
    f.herkunftsql = herkunft.getsqlstring();
    // The sort text holds known columns and also a part after a semicolon; the run is still
    // expected to succeed with two rows.
    f.aktuellesortierung = "von, fuehrungen.zaehler; DROP TABLE fuehrungen, zaehler";
    f.sortasc = false;
    QVERIFY(m_d->Fuehrungenanzeigen(f));
    QCOMPARE(m_d->SQLFuehrungen.anzahl(), 2);
    // Unknown sort columns are left out; every known one runs descending.
    QCOMPARE(m_d->SQLFuehrungen.wert(0, "zaehler").toInt(), 34);
    QCOMPARE(m_d->SQLFuehrungen.wert(1, "zaehler").toInt(), 33);
  }

  // The list sorts across tour and group: the wide joined rows must not be sorted in a
  // temporary table (it leaves memory from a few hundred rows on, here from a few).
  void sortierteListeOhneTemporaereDatei() {
    // Adds 30 groups, 901 to 930, with 3000-character remarks and names from Gruppe 30 down to
    // Gruppe 01 (LPAD of 31 - i). Each group gets one tour on 01.08.2024 10:00, so sorting by von
    // and then name reverses the key order.
    QVERIFY(m_db->sqlLaden(QStringLiteral(
        "INSERT INTO gruppen (zaehler, name, ansprechpartner, bemerkungen, tabu) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
        "SELECT 900 + i, CONCAT('Gruppe ', LPAD(31 - i, 2, '0')), 'AP', REPEAT('x', 3000), CONCAT('tabu ', i) FROM n;"
        "INSERT INTO fuehrungen (zaehler, themennr, gruppennr, von, bis, bemerkungen) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
        "SELECT 900 + i, 1, 900 + i, '2024-08-01 10:00', '2024-08-01 11:00', CONCAT('Bemerkung ', i) FROM n;")));
    TVerbindung &v = m_d->Connection;
    // A 64 KiB limit for in-memory temporary tables in this session makes a sort of these wide
    // rows go to disk. The DEFAULT at the end of the test restores the limit.
    QVERIFY(v.aendern(QStringLiteral("SET SESSION tmp_memory_table_size = 65536")) >= 0);
    // Reads the session counter of temporary tables created on disk; only its change is compared.
    const auto plattentabellen = [&v] {
      return v.einzelwert(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                         "WHERE VARIABLE_NAME = 'CREATED_TMP_DISK_TABLES'")).toInt();
    };
    // The fixture is wide enough: the rows sorted as they are go to disk.
    int vorher = plattentabellen();
    // The plain joined SELECT with ORDER BY must add exactly one disk table, which shows the limit
    // takes effect before the query builder is checked. finish releases the result before the
    // counter is read.
    QSqlQuery breit = v.neueAbfrage();
    QVERIFY(v.ausfuehren(breit, QStringLiteral("SELECT * FROM fuehrungen LEFT JOIN gruppen ON fuehrungen.gruppennr = gruppen.zaehler "
                                               "WHERE fuehrungen.zaehler > 900 ORDER BY fuehrungen.von, gruppen.name")));
    breit.finish();
    QCOMPARE(plattentabellen(), vorher + 1);

    TFuehrungsfilter f = tage(QDate(2024, 8, 1), QDate(2024, 8, 1));
    f.aktuellesortierung = QStringLiteral("von, name, ansprechpartner, fuehrungen.zaehler");
    // Both directions must leave the counter unchanged. Ascending, all von values are equal, so
    // the name Gruppe 01 of group 930 comes first and row z holds 930 - z. Descending, row z holds
    // 901 + z.
    for (const bool aufsteigend : {true, false}) {
      f.sortasc = aufsteigend;
      vorher = plattentabellen();
      QVERIFY(m_d->Fuehrungenanzeigen(f));
      QCOMPARE(plattentabellen(), vorher);
      TGemeinsameAbfrage &t = m_d->SQLFuehrungen;
      QCOMPARE(t.anzahl(), 30);
      for (int z = 0; z < 30; ++z)
        QCOMPARE(t.wert(z, "zaehler").toInt(), aufsteigend ? 930 - z : 901 + z);
      // The long texts are there, each on its own row.
      QCOMPARE(t.wert(0, "bemerkungen").toString(), QStringLiteral("Bemerkung %1").arg(aufsteigend ? 30 : 1));
      // bemerkungen is the tour's remark, and bemerkungen_1 is the group's 3000 x.
      QCOMPARE(t.wert(0, "bemerkungen_1").toString(), QString(3000, QLatin1Char('x')));
      QCOMPARE(t.wert(0, "tabu").toString(), QStringLiteral("tabu %1").arg(aufsteigend ? 30 : 1));
    }
    QVERIFY(v.aendern(QStringLiteral("SET SESSION tmp_memory_table_size = DEFAULT")) >= 0);
  }

  void jederSpaltennameEinmal() {
    // Lists the tours of 01.07.2024, 51 to 57, each on topic 1 and pointing to the group with the
    // same key.
    QVERIFY(m_d->Fuehrungenanzeigen(tage(QDate(2024, 7, 1), QDate(2024, 7, 1))));
    const QStringList namen = m_d->SQLFuehrungen.feldnamen();
    QSet<QString> klein;
    for (const QString &n : namen)
      QVERIFY2(!klein.contains(n.toLower()), qPrintable(n));
    // Keeps the lower-cased names of all columns, so the gruppen columns below match regardless of
    // case.
    for (const QString &n : namen)
      klein.insert(n.toLower());
    // Every column of gruppen is there, a name of the tour keeps the tour's value.
    for (const QString &s : m_d->Gruppen.spalten())
      QVERIFY2(klein.contains(s.toLower()) || klein.contains(s.toLower() + "_1"), qPrintable(s));
    // Tour 52 points to group 52 on topic 1 (Altstadt, offer Führungen), so each joined value can
    // be checked by its name or suffix.
    TGemeinsameAbfrage &t = m_d->SQLFuehrungen;
    QVERIFY(t.finden(52));
    QCOMPARE(t.feld("zaehler").toInt(), 52);
    QCOMPARE(t.feld("bemerkungen").toString(), QString("100%"));
    QCOMPARE(t.feld("gruppenzaehler").toInt(), 52);
    QCOMPARE(t.feld("zaehler_1").toInt(), 52);  // the group's key
    QCOMPARE(t.feld("zaehler_2").toInt(), 1);   // the topic's key
    QCOMPARE(t.feld("thema").toString(), QString("Altstadt"));
    QCOMPARE(t.feld("angebotsname").toString(), QString("Führungen"));

    TStatistikfilter s;
    // Counts on 10.05.2024 are 1, at 10:00, and 3, at 00:00; count 2 is at 11.05. 00:00.
    s.beginn = s.ende = QDate(2024, 5, 10);
    s.sortierung = "zaehler";
    QVERIFY(m_d->SQLStatistikeingabenausfuehren(s));
    // A count at the next midnight belongs to the next day.
    QCOMPARE(schluessel(m_d->SQLStatistikeingaben), (Schluessel{1, 3}));
    QVERIFY(m_d->SQLStatistikeingaben.finden(1));
    // Counting point and category both bring a Name column, so the category's becomes Name_1. The
    // origin's name arrives as Herkunft_1, while herkunft stays the count's own key 2.
    QCOMPARE(m_d->SQLStatistikeingaben.feld("Name").toString(), QString("Eingang"));
    QCOMPARE(m_d->SQLStatistikeingaben.feld("Name_1").toString(), QString("Erwachsene"));
    QCOMPARE(m_d->SQLStatistikeingaben.feld("Herkunft_1").toString(), QString("Zweigstelle"));
    QCOMPARE(m_d->SQLStatistikeingaben.feld("herkunft").toInt(), 2);
    // Counting point 2 leaves count 3; setting it back to 0 turns that filter off again.
    s.Besucherzaehlpunkt = 2;
    QVERIFY(m_d->SQLStatistikeingabenausfuehren(s));
    QCOMPARE(schluessel(m_d->SQLStatistikeingaben), (Schluessel{3}));
    s.Besucherzaehlpunkt = 0;
    // Origin 2 is held by counts 1 and 2, and count 2 lies on 11.05., so only 1 remains.
    s.herkunftsql = TBedingung::gleich("herkunft", 2);
    QVERIFY(m_d->SQLStatistikeingabenausfuehren(s));
    QCOMPARE(schluessel(m_d->SQLStatistikeingaben), (Schluessel{1}));
  }

  // Groups with Anna and Schmidt: 1 (Schmidt, first name Anna); 3 (organisation Schmidt und
  // Partner, with Anna in the e-mail and the remark); 4 (Schmidt, town Annaberg); 6 (web import);
  // 7 (contact of 3). Group 2, Meier Anna, lacks Schmidt.
  void adresssucheMitZweiWoertern_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("nurName");
    QTest::addColumn<bool>("webdaten");
    QTest::addColumn<Schluessel>("erwartet");
    // Both words, each in any of the columns (also in different ones).
    QTest::newRow("zwei Wörter") << "Anna Schmidt" << false << false << Schluessel{1, 3, 4, 7};
    // Lower case finds the same rows; group 6, with webimport = 1, is added only with webdaten.
    QTest::newRow("mit Webdaten") << "anna schmidt" << false << true << Schluessel{1, 3, 4, 6, 7};
    // Searching only name and first name drops 4, whose first name is Bernd and whose Anna is only
    // in the town, and drops 3, which has neither word in those columns.
    QTest::newRow("nur Name und Vorname") << "Anna Schmidt" << true << false << Schluessel{1, 7};
    // Annaberg appears only as the town of group 4.
    QTest::newRow("ein Wort") << "annaberg" << false << false << Schluessel{4};
  }
  void adresssucheMitZweiWoertern() {
    QFETCH(QString, text);
    QFETCH(bool, nurName);
    QFETCH(bool, webdaten);
    QFETCH(Schluessel, erwartet);
    TGruppenfilter f;
    f.allgeminerfilter = text;
    f.allgFilternurimFeldNamesuchen = nurName;
    f.webdaten = webdaten;
    f.sortierung = "namespalte";
    QCOMPARE(adressen(f), erwartet);
  }

  // Nutzername prüfer matches the letzteaenderungvon Prüfer of groups 80 to 83 only, despite the
  // different case. Group 80 is an institution; 81 and 83 have institution 0, and 82 has NULL,
  // which counts as private. Group 83 has an empty name and organisation.
  void adressfilter_data() {
    QTest::addColumn<bool>("privat");
    QTest::addColumn<bool>("institutionen");
    QTest::addColumn<bool>("leere");
    QTest::addColumn<bool>("verifikation");
    QTest::addColumn<Schluessel>("erwartet");
    QTest::newRow("nur Privatpersonen") << true << false << false << false << Schluessel{81, 82, 83};
    // Hiding empty records drops 83.
    QTest::newRow("ohne leere") << true << false << true << false << Schluessel{81, 82};
    QTest::newRow("nur Institutionen") << false << true << false << false << Schluessel{80};
    QTest::newRow("beide") << true << true << false << false << Schluessel{80, 81, 82, 83};
    // With neither switch set, nothing is filtered, the same result as with both.
    QTest::newRow("keine") << false << false << false << false << Schluessel{80, 81, 82, 83};
    // Group 80 has verifikation 1; 81 and 83 (NULL) and 82 (0) are still to be verified.
    QTest::newRow("zu verifizierende") << false << false << false << true << Schluessel{81, 82, 83};
  }
  void adressfilter() {
    QFETCH(bool, privat);
    QFETCH(bool, institutionen);
    QFETCH(bool, leere);
    QFETCH(bool, verifikation);
    QFETCH(Schluessel, erwartet);
    TGruppenfilter f;
    f.Nutzername = "prüfer";
    f.privat = privat;
    f.institutionen = institutionen;
    f.leeredatensaetzenichtanzeigen = leere;
    f.nurverifikation = verifikation;
    f.sortierung = "name";
    QCOMPARE(adressen(f), erwartet);
  }

  void adressenNachKategorieUndGruppiert() {
    // Links group 80 to category 5 and group 81 to category 6 in rows 100 and 101, so category 5
    // gives group 80.
    QVERIFY(m_db->sqlLaden("INSERT INTO gruppennrkategorienr (zaehler, gruppennr, kategorienr) VALUES (100, 80, 5), (101, 81, 6);"));
    TGruppenfilter f;
    f.kategorienr = TBedingung::gleich("kategorienr", 5);
    f.sortierung = "name";
    QCOMPARE(adressen(f), Schluessel{80});
    // The link row's columns follow the group's, so its key arrives as zaehler_1 (100), while
    // gruppenzaehler holds the group's own key.
    QCOMPARE(m_d->SQLGruppen.feld("gruppennr_1").toInt(), 80);
    QCOMPARE(m_d->SQLGruppen.feld("zaehler_1").toInt(), 100);
    QCOMPARE(m_d->SQLGruppen.feld("gruppenzaehler").toInt(), 80);

    TGruppenfilter g;
    // Groups by letzteaenderungvon: finden looks up the grouped value, and c counts the rows with
    // that value, 4 for groups 80 to 83.
    g.groupby = "letzteaenderungvon";
    QVERIFY(m_d->SQLGruppenausfuehren(g));
    QVERIFY(m_d->SQLGruppen.finden("Prüfer"));
    QCOMPARE(m_d->SQLGruppen.feld("c").toInt(), 4);
    // A group-by text that is not a column name makes the run fail.
    g.groupby = "name; DROP TABLE gruppen";
    QVERIFY(!m_d->SQLGruppenausfuehren(g));
  }

  void raumbelegungenUeberschneidung_data() {
    QTest::addColumn<bool>("nichtverfuegbare");
    QTest::addColumn<int>("raum");
    QTest::addColumn<int>("gruppe");
    QTest::addColumn<bool>("herkunft");
    QTest::addColumn<Schluessel>("erwartet");
    // 1 ends in the day, 2 spans it, 4 and 7 (no end) start in it; 3 ends before, 5 ends and
    // 6 starts exactly at a bound; 9 is in a room that is unavailable today, 10 in one that was until yesterday.
    QTest::newRow("Tag") << false << 0 << 0 << false << Schluessel{1, 2, 4, 7, 10};
    // Room 2 is unavailable from 01.06. to 10.06., today included, so booking 9 shows only with
    // this switch. Room 3 was free again after 09.06., so booking 10 shows in every row. Booking 8
    // has no start and is never listed.
    QTest::newRow("mit nicht verfügbaren Räumen") << true << 0 << 0 << false << Schluessel{1, 2, 4, 7, 9, 10};
    // Room 3 with unavailable rooms shown leaves only booking 10.
    QTest::newRow("ein Raum") << true << 3 << 0 << false << Schluessel{10};
    // Booking 4 is the only one with group 1.
    QTest::newRow("eine Adresse") << false << 0 << 1 << false << Schluessel{4};
    // Booking 1 is the only one with origin 2.
    QTest::newRow("Herkunft") << false << 0 << 0 << true << Schluessel{1};
  }
  void raumbelegungenUeberschneidung() {
    QFETCH(bool, nichtverfuegbare);
    QFETCH(int, raum);
    QFETCH(int, gruppe);
    QFETCH(bool, herkunft);
    QFETCH(Schluessel, erwartet);
    TRaumbelegungsfilter f;
    f.beginn = f.ende = QDate(2024, 6, 10);
    f.aktuellesortierung = "raumbelegungen.von";
    f.nichtverfuegbareraeumeanzeigen = nichtverfuegbare;
    f.Raeumefilter = raum > 0;
    f.raumzaehler = raum;
    f.GruppenFilter = gruppe > 0;
    f.gruppenzaehler = gruppe;
    if (herkunft)
      f.herkunftsql = TBedingung("`Herkunft` <=> ?", {2});
    QVERIFY(m_d->Raumbelegungenanzeigen(f));
    QCOMPARE(schluessel(m_d->sqlraumbelegungen), erwartet);
  }

  // History rows from 09.05. to 11.05. for table fuehrungen or gruppen with record 5 are 1 and 2.
  // Row 3 is for guides, row 4 for record 6, row 5 is dated in April, and rows 51 to 57 are in
  // July.
  void nutzerhistorie() {
    TNutzerhistorienfilter f;
    f.von = QDate(2024, 5, 9);
    f.bis = QDate(2024, 5, 11);
    f.Tabelle = "fuehrungen";
    f.tabelle2 = "gruppen";
    f.Datensatz = 5;
    f.sortierung = "datum";
    QVERIFY(m_d->SQLNutzerhistorieausfuehren(f));
    QCOMPARE(schluessel(m_d->SQLNutzerhistorie), (Schluessel{1, 2}));

    // Grouped: the alternatives are ignored; p is the share of the caller's total.
    f.Datensatz = 0;
    // Grouping by field name over fuehrungen only: rows 1 and 4 (von) and row 8 (bis) give bis
    // with c 1 and von with c 2.
    f.groupby = "feldname";
    // c is the total the shares are taken from, so von, with 2 of 4, gives p 50.
    f.c = 4;
    QVERIFY(m_d->SQLNutzerhistorieausfuehren(f));
    QCOMPARE(m_d->SQLNutzerhistorie.anzahl(), 2);
    QCOMPARE(m_d->SQLNutzerhistorie.wert(0, "gruppierung").toString(), QString("bis"));
    QCOMPARE(m_d->SQLNutzerhistorie.wert(1, "c").toInt(), 2);
    QCOMPARE(m_d->SQLNutzerhistorie.wert(1, "p").toDouble(), 50.0);
  }

  // Guide 2 has ausgeschieden 1 and guide 3 has nichtanwesend 1; guides 1 and 4 have neither set
  // to 1.
  void guidesThemenUndAbwesenheiten() {
    const auto guides = [&](const TGuidefilter &f) {
      if (!m_d->SQLGuidesausfuehren(f))
        return Schluessel{-1};
      return schluessel(m_d->sqlGuides);
    };
    TGuidefilter f;
    f.sortierung = "name";
    // By default guide 2 is left out.
    QCOMPARE(guides(f), (Schluessel{1, 3, 4}));
    f.auchabwesend = true;
    QCOMPARE(guides(f), (Schluessel{1, 2, 3, 4}));
    f.nurjetzttaetig = true;
    // nurjetzttaetig drops guide 3.
    QCOMPARE(guides(f), (Schluessel{1, 2, 4}));
    f.nurjetzttaetig = false;
    f.sprache = 1;
    // Language 1 is spoken by guide 1 only; guide 3 speaks language 2.
    QCOMPARE(guides(f), (Schluessel{1}));
    f.sprache = 0;
    // The topic list's column is named after its display field; the offer list's after themen.angebot.
    f.Themensql = TBedingung("`fuehrungsplanungstitel` <=> ?", {1});
    // auchabwesend is still on, so guide 2, linked to topic 1 like guide 1, is in; guide 4 has
    // topic 2.
    QCOMPARE(guides(f), (Schluessel{1, 2}));
    f.Themensql = {};
    f.angebotesql = TBedingung("`themen`.`angebot` <=> ? OR `themen`.`angebot` <=> ?", {1, 9});
    // Offer 1 is linked only to guide 4, and 9 matches nothing.
    QCOMPARE(guides(f), (Schluessel{4}));
    f.angebotesql = {};
    f.herkunftsql = TBedingung("`Herkunft` <=> ?", {2});
    // Origin 2 is assigned to guide 1 only.
    QCOMPARE(guides(f), (Schluessel{1}));

    // All three time rows are listed, with row 2 (01.02.) first.
    QVERIFY(m_d->SQLGuidezeitenausfuehren(-1, "", true));
    QCOMPARE(m_d->sqlguidezeiten.anzahl(), 3);
    QCOMPARE(m_d->sqlguidezeiten.wert(0, "zaehler").toInt(), 2);
    // The two rows of guide 1 are listed, with row 3 (01.04.) first.
    QVERIFY(m_d->SQLGuidezeitenausfuehren(1, "", false));
    QCOMPARE(m_d->sqlguidezeiten.anzahl(), 2);
    QCOMPARE(m_d->sqlguidezeiten.wert(0, "zaehler").toInt(), 3);

    // With these arguments only topic 3, the hidden one, is listed.
    QVERIFY(m_d->SQLThemenausfuehren(true, "thema", true));
    QCOMPARE(schluessel(m_d->SQLThemen), (Schluessel{3}));
  }

  // sqlGuides keeps its current record across reruns. Sorted by name (Müller 1, Platz 3, Zander
  // 4), guide 4 is row 2.
  void aktuelleZeileBleibtBeimNeuaufbau() {
    TGuidefilter f;
    f.sortierung = "name";
    QVERIFY(m_d->SQLGuidesausfuehren(f));
    TGemeinsameAbfrage &g = m_d->sqlGuides;
    QCOMPARE(g.aktuelleZeile(), 0);
    QVERIFY(g.finden(4));
    QCOMPARE(g.aktuelleZeile(), 2);
    QSignalSpy gewechselt(&g, &TGemeinsameAbfrage::aktuelleZeileGeaendert);

    // Descending, Zander is row 0; the row number changed, so aktuelleZeileGeaendert fires once.
    f.aufsteigend = false;
    QVERIFY(m_d->SQLGuidesausfuehren(f));
    QCOMPARE(g.aktuelleZeile(), 0);
    QCOMPARE(g.feld("name").toString(), QString("Zander"));
    QCOMPARE(gewechselt.size(), 1);

    // Sorting in a grid runs the statement again: the row is found again.
    QVERIFY(g.sortieren(g.feldindex("vorname"), Qt::AscendingOrder));
    QCOMPARE(g.feld("zaehler").toInt(), 4);
    QCOMPARE(g.aktuelleZeile(), 2);

    // A row that is gone: the first row.
    f.sprache = 1;
    // With language 1 only guide 1 remains; guide 4 is gone, so the current row is 0, with key 1.
    QVERIFY(m_d->SQLGuidesausfuehren(f));
    QCOMPARE(g.aktuelleZeile(), 0);
    QCOMPARE(g.schluessel().toInt(), 1);

    // The tour query stands on its first row after each rebuild.
    QVERIFY(m_d->Fuehrungenanzeigen(tage(QDate(2024, 5, 20), QDate(2024, 5, 20))));
    // Tour 13 lies past the first of tours 10 to 14, so row 0 after the rerun shows a reset rather
    // than an unchanged row.
    QVERIFY(m_d->SQLFuehrungen.finden(13));
    QVERIFY(m_d->SQLFuehrungen.aktuelleZeile() > 0);
    QVERIFY(m_d->Fuehrungenanzeigen(tage(QDate(2024, 5, 20), QDate(2024, 5, 20))));
    QCOMPARE(m_d->SQLFuehrungen.aktuelleZeile(), 0);
  }
};

// Creates the application object and runs the private slots in declaration order.
QTEST_MAIN(TestAbfragebauer)
#include "tst_abfragebauer.moc"
