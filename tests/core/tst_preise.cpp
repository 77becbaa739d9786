/*
 * Checks the price, fee and rounding functions against fixed numbers and against a test database,
 * and checks that money columns are stored as DECIMAL. Each data-driven slot pairs a _data table
 * with a slot that fetches one row and compares one call's result. The database slots share m_db,
 * load the rows they need with sqlLaden and read through its connection. Some slots rename tables
 * away to force read failures and rename them back before checking, so later slots see a whole
 * schema. One slot prices the same tours three ways (singly, through the price lists and in one
 * batch) and expects equal results.
 */
#include "Testdatenbank.h"
#include "platform/Abfragemodell.h"
#include "platform/Datensatz.h"
#include "core/Preise.h"

#include <QFile>
#include <QtTest>

namespace {
// Builds topic price data marked as found; an empty mindest or bis leaves the minimum price or its
// person limit unset.
TThemenpreisdaten thema(bool multiplizieren, double ermaessigt, std::optional<double> mindest = {}, std::optional<int> bis = {}) {
  TThemenpreisdaten t;
  t.gefunden = true;
  t.mitTeilnehmerzahlmultiplizieren = multiplizieren;
  t.preisermaessigt = ermaessigt;
  t.mindestpreis = mindest;
  t.mindestpreisbispersonen = bis;
  return t;
}

// Every money column with the type it must have.
const QList<std::pair<QString, QString>> kGeldspalten = {
    {"fuehrungen.preis", "decimal(10,2)"},     {"fuehrungen.gesamtpreisspalte", "decimal(10,2)"},
    {"fuehrungen.honorar", "decimal(10,2)"},   {"themen.preis", "decimal(10,2)"},
    {"themen.preiserm", "decimal(10,2)"},      {"themen.mindestpreis", "decimal(10,2)"},
    {"themen.honorarprostunde", "decimal(10,2)"}, {"unterthemen.preis", "decimal(10,2)"},
    {"unterthemen.preiserm", "decimal(10,2)"}, {"guides.stundensatz", "decimal(10,2)"},
    {"raumbelegungen.preis", "decimal(10,2)"}, {"besucherprozentsaetze.prozentsatz", "decimal(7,3)"},
};

// Returns the declared type of a column, such as decimal(10,2), for the connected database; the
// name is split at the dot into table and column, so it must have exactly the form table.column.
QString spaltentyp(TVerbindung &v, const QString &tabelleSpalte) {
  const QStringList t = tabelleSpalte.split('.');
  return v.einzelwert("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                      "AND TABLE_NAME = ? AND COLUMN_NAME = ?",
                      {t[0], t[1]})
      .toString();
}
} // namespace

// All database slots use the one m_db and load the rows they compute with themselves, some after
// first emptying the tables involved.
class TestPreise : public QObject {
  Q_OBJECT
  Testdatenbank m_db;

private slots:
  // Every exact half cent ends on the even cent, for both signs: 0.125 gives 0.12, 0.135 gives
  // 0.14 and -0.135 gives -0.14, while 0.126 rounds up and 20.8333333 gives 20.83.
  void betragrunden_data() {
    QTest::addColumn<double>("betrag");
    QTest::addColumn<double>("gerundet");
    QTest::newRow("halber Cent zur geraden 2") << 0.125 << 0.12;
    QTest::newRow("halber Cent zur geraden 4") << 0.135 << 0.14;
    QTest::newRow("0.145 liegt binär darunter") << 0.145 << 0.14;
    QTest::newRow("0.155 liegt binär darunter") << 0.155 << 0.16;
    QTest::newRow("1.005") << 1.005 << 1.0;
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("kein halber Cent") << 20.8333333 << 20.83;
    QTest::newRow("aufrunden") << 0.126 << 0.13;
    QTest::newRow("negativ") << -0.125 << -0.12;
    QTest::newRow("negativ ungerade") << -0.135 << -0.14;
    QTest::newRow("großer Betrag") << 1234567.125 << 1234567.12;
    QTest::newRow("null") << 0.0 << 0.0;
  }
  void betragrunden() {
    QFETCH(double, betrag);
    QFETCH(double, gerundet);
    QCOMPARE(Betragrunden(betrag), gerundet);
  }

  // Worked rows: per person, 12 × 10 + 3 × 5 = 135; flat, 80 plus the reduced price once = 85;
  // with price 0 the reduced persons add nothing; 12 × 5 = 60 stays 60 because the minimum of 100
  // holds only up to 10 persons, while 10 × 6 = 60 is raised to 100.
  void themenpreis_data() {
    QTest::addColumn<bool>("multiplizieren");
    QTest::addColumn<double>("preiserm");
    QTest::addColumn<double>("mindest");   // < 0: none
    QTest::addColumn<int>("bisPersonen");  // < 0: none
    QTest::addColumn<bool>("mitMindest");
    QTest::addColumn<double>("preis");
    QTest::addColumn<int>("zuzahlende");
    QTest::addColumn<int>("ermaessigte");
    QTest::addColumn<double>("ergebnis");
    QTest::newRow("je Person mit Ermäßigten") << true << 5.0 << -1.0 << -1 << true << 10.0 << 12 << 3 << 135.0;
    QTest::newRow("Preis 0: keine Ermäßigten") << true << 5.0 << -1.0 << -1 << true << 0.0 << 12 << 3 << 0.0;
    QTest::newRow("pauschal: Ermäßigung einmal") << false << 5.0 << -1.0 << -1 << true << 80.0 << 12 << 2 << 85.0;
    QTest::newRow("Mindestpreis nicht bis 12") << true << 0.0 << 100.0 << 10 << true << 5.0 << 12 << 0 << 60.0;
    QTest::newRow("Mindestpreis bis 10") << true << 0.0 << 100.0 << 10 << true << 6.0 << 10 << 0 << 100.0;
    QTest::newRow("Mindestpreis ohne Grenze") << true << 0.0 << 100.0 << -1 << true << 5.0 << 12 << 0 << 100.0;
    QTest::newRow("ohne Kennzeichen kein Mindestpreis") << true << 0.0 << 100.0 << -1 << false << 5.0 << 12 << 0 << 60.0;
    QTest::newRow("Mindestpreis gleich dem Preis") << true << 0.0 << 60.0 << -1 << true << 5.0 << 12 << 0 << 60.0;
  }
  // Checks the overload that takes ready topic data instead of a connection, so no database is
  // needed.
  void themenpreis() {
    QFETCH(bool, multiplizieren);
    QFETCH(double, preiserm);
    QFETCH(double, mindest);
    QFETCH(int, bisPersonen);
    QFETCH(bool, mitMindest);
    QFETCH(double, preis);
    QFETCH(int, zuzahlende);
    QFETCH(int, ermaessigte);
    QFETCH(double, ergebnis);
    // A negative mindest or bisPersonen in the table stands for no value and becomes an empty
    // optional.
    const TThemenpreisdaten t = thema(multiplizieren, preiserm, mindest < 0 ? std::nullopt : std::optional<double>(mindest),
                                      bisPersonen < 0 ? std::nullopt : std::optional<int>(bisPersonen));
    QCOMPARE(Themenpreisberechnen(t, zuzahlende, mitMindest, ermaessigte, preis), ergebnis);
  }

  // The fee is minutes / 60 × rate, rounded to cents: 90 minutes at 20 gives 30, and 50 minutes at
  // 25 gives 20.8333, so 20.83. An end before the start gives the same fee as the forward span.
  void honorar_data() {
    QTest::addColumn<int>("minuten");
    QTest::addColumn<double>("satz");
    QTest::addColumn<double>("honorar");
    QTest::newRow("90 Minuten zu 20") << 90 << 20.0 << 30.0;
    QTest::newRow("50 Minuten zu 25") << 50 << 25.0 << 20.83;
    QTest::newRow("rückwärts") << -90 << 20.0 << 30.0;
    QTest::newRow("ohne Satz") << 60 << 0.0 << 0.0;
  }
  void honorar() {
    QFETCH(int, minuten);
    QFETCH(double, satz);
    QFETCH(double, honorar);
    const QDateTime von(QDate(2024, 5, 10), QTime(10, 0));
    // The end is the fixed start plus the row's minutes, so a negative count puts it before the
    // start.
    QCOMPARE(Honorarausstundensatz(von, von.addSecs(minuten * 60), satz), honorar);
  }

  // Only whole minutes count: 59 min 59 s gives 59, and an invalid end gives 0 minutes.
  void angefangeneMinutenZaehlenNicht() {
    const QDateTime von(QDate(2024, 5, 10), QTime(10, 0));
    QCOMPARE(Honorarminuten(von, von.addSecs(59 * 60 + 59)), qint64(59));
    QCOMPARE(Honorarminuten(von, QDateTime()), qint64(0));
  }

  void themenpreisUndHonorarAusDerDatenbank() {
    TESTDATENBANK(m_db);
    // Topic 1 multiplies by persons, has a reduced price of 5, a minimum of 100 with no person
    // limit and an hourly fee of 24; guide 3 has an hourly rate of 40.
    QVERIFY(m_db.sqlLaden("INSERT INTO themen (zaehler, thema, preismitteilnehmerzahlmul, preiserm, mindestpreis, "
                          "preisminbispersonen, honorarprostunde) VALUES (1, 'Rundgang', 1, 5, 100, NULL, 24);"
                          "INSERT INTO guides (zaehler, name, stundensatz) VALUES (3, 'Vidora', 40);"));
    TVerbindung &v = m_db.verbindung();
    // 12 × 10 + 3 × 5 = 135; 5 × 10 = 50 is raised to the minimum of 100; the unknown topic 99
    // gives 0.
    QCOMPARE(Themenpreisberechnen(v, 1, 20, 12, true, 3, 10.0), 135.0);
    QCOMPARE(Themenpreisberechnen(v, 1, 20, 5, true, 0, 10.0), 100.0);
    QCOMPARE(Themenpreisberechnen(v, 99, 20, 12, true, 3, 10.0), 0.0);
    const QDateTime von(QDate(2024, 5, 10), QTime(10, 0));
    // For 90 minutes, false uses the topic's 24 per hour and gives 36, and true uses the guide's
    // 40 per hour and gives 60. A guide or topic that is not there in the chosen source gives 0.
    QCOMPARE(Honorarberechnen(v, 3, 1, von, von.addSecs(90 * 60), false), 36.0);
    QCOMPARE(Honorarberechnen(v, 3, 1, von, von.addSecs(90 * 60), true), 60.0);
    QCOMPARE(Honorarberechnen(v, 77, 1, von, von.addSecs(90 * 60), true), 0.0);
    QCOMPARE(Honorarberechnen(v, 3, 99, von, von.addSecs(90 * 60), false), 0.0);
  }

  void gesamtpreisUeberDieBuchungsnummer() {
    TESTDATENBANK(m_db);
    // Three tours share booking 00042 at 5 per person with 10, 4 and 6 persons. Tour 4 has another
    // number and never counts.
    QVERIFY(m_db.sqlLaden("DELETE FROM themen; DELETE FROM fuehrungen;"
                          "INSERT INTO themen (zaehler, thema, preismitteilnehmerzahlmul, mindestpreis) VALUES (1, 'A', 1, 100);"
                          "INSERT INTO fuehrungen (zaehler, buchungsnr, themennr, von, zuzahlendeteilnehmer, preis) VALUES "
                          "(1, '00042', 1, '2024-05-10 10:00', 10, 5), (2, '00042', 1, '2024-05-10 12:00', 4, 5),"
                          "(3, '00042', 1, '2024-05-10 14:00', 6, 5), (4, '00043', 1, '2024-05-10 14:00', 8, 5);"));
    TVerbindung &v = m_db.verbindung();
    // Own price 50 is raised to the minimum; the two others count without it (20 + 30).
    QCOMPARE(Gesamtpreisberechnen(v, 1, 1, 10, 5.0, 10, 0, "00042", "Kestrafon"), 150.0);
    // With the second facility name only the tour's own price counts, raised to 100. An empty
    // booking number gives the same 100 with the first name.
    QCOMPARE(Gesamtpreisberechnen(v, 1, 1, 10, 5.0, 10, 0, "00042", "Morwenstal"), 100.0);
    QCOMPARE(Gesamtpreisberechnen(v, 1, 1, 10, 5.0, 10, 0, "", "Kestrafon"), 100.0);
    // A tour not yet stored (key 0) adds every tour of the number.
    QCOMPARE(Gesamtpreisberechnen(v, 0, 1, 10, 5.0, 30, 0, "00042", "Kestrafon"), 250.0);
  }

  // A window that prices many tours reads topics and bookings once and gets the same prices,
  // booking numbers matched as the column compares them (letter case aside).
  void gesamtpreiseVielerFuehrungen() {
    TESTDATENBANK(m_db);
    m_db.verwaisteErlaubt();  // tour 3 names topic 9, which is not there: both ways price it alike
    QVERIFY(m_db.sqlLaden("DELETE FROM themen; DELETE FROM fuehrungen;"
                          "INSERT INTO themen (zaehler, thema, preismitteilnehmerzahlmul, preiserm, mindestpreis, preisminbispersonen) "
                          "VALUES (1, 'A', 1, 2.5, 100, NULL), (2, 'B', 0, 10, 60, 5);"
                          "INSERT INTO fuehrungen (zaehler, buchungsnr, themennr, von, zuzahlendeteilnehmer, teilnehmerermaessigt, preis) VALUES "
                          "(1, '00042', 1, '2024-05-10 10:00', 10, 1, 5), (2, '00042', 2, '2024-05-10 12:00', 4, 0, 45.5),"
                          "(3, '00042', 9, '2024-05-10 14:00', 6, 0, 5), (4, 'A7', 1, '2024-05-10 14:00', 8, 2, 4.35),"
                          "(5, 'a7', 2, '2024-05-11 09:00', 3, 1, 30), (6, NULL, 1, '2024-05-11 10:00', 2, 0, 5);"));
    TVerbindung &v = m_db.verbindung();
    // Ordered by key, so that touren, anfragen and alle line up index by index.
    const QList<TDatensatz> touren = v.zeilen("SELECT * FROM fuehrungen ORDER BY zaehler");
    QStringList nummern;
    for (const TDatensatz &f : touren)
      nummern << f.alsText("buchungsnr");
    // Reads all topics once. Topic 9 is absent and must come back as not found, since tour 3
    // refers to it.
    const TThemenpreisliste themen(v);
    QVERIFY(themen.ok());
    QVERIFY(themen.daten(1).gefunden && !themen.daten(9).gefunden);
    // Both facility names are run because only the first one adds the other tours of a booking
    // number.
    for (const QString &einrichtung : {QStringLiteral("Kestrafon"), QStringLiteral("Morwenstal")}) {
      const TGesamtpreisliste liste(v, themen, nummern, einrichtung);
      QVERIFY(liste.ok());
      QList<TPreisanfrage> anfragen;
      for (const TDatensatz &f : touren)
        anfragen.append({f.alsInt("zaehler"), f.alsInt("themennr"), 0, f.alsDouble("preis"), f.alsInt("zuzahlendeteilnehmer"),
                         f.alsInt("teilnehmerermaessigt"), f.alsText("buchungsnr")});
      const std::optional<QList<double>> alle = Gesamtpreiseberechnen(v, anfragen, einrichtung);
      // An empty optional, or a list of another length, fails here before the element checks.
      QVERIFY(alle && alle->size() == touren.size());
      for (int i = 0; i < touren.size(); ++i) {
        const TDatensatz &f = touren[i];
        const int nr = f.alsInt("zaehler");
        const double einzeln = Gesamtpreisberechnen(v, nr, f.alsInt("themennr"), 0, f.alsDouble("preis"), f.alsInt("zuzahlendeteilnehmer"),
                                                    f.alsInt("teilnehmerermaessigt"), f.alsText("buchungsnr"), einrichtung);
        // Each tour must get the same total from the list, the batch and the single call. This
        // includes tour 6 with no booking number and tour 3 with its missing topic.
        QCOMPARE(liste.preis(nr, f.alsInt("themennr"), f.alsDouble("preis"), f.alsInt("zuzahlendeteilnehmer"),
                             f.alsInt("teilnehmerermaessigt"), f.alsText("buchungsnr")),
                 einzeln);
        QCOMPARE(alle->at(i), einzeln);
      }
    }
    // A7 and a7 are one booking: 100 (the minimum) and 40 (the other's flat price with its reduced price, no minimum).
    QCOMPARE(TGesamtpreisliste(v, themen, nummern, "Kestrafon").preis(4, 1, 4.35, 8, 2, "A7"), 100.0 + 40.0);
  }

  // --- money columns --------------------------------------------------------------------------

  void geldspaltenSindDezimal_data() {
    // One row per money column, named table.column, so a failing row names its column.
    QTest::addColumn<QString>("spalte");
    QTest::addColumn<QString>("typ");
    for (const auto &[spalte, typ] : kGeldspalten)
      QTest::newRow(qPrintable(spalte)) << spalte << typ;
  }
  void geldspaltenSindDezimal() {
    TESTDATENBANK(m_db);
    QFETCH(QString, spalte);
    QFETCH(QString, typ);
    QCOMPARE(spaltentyp(m_db.verbindung(), spalte), typ);
  }

  // A new amount column written as DOUBLE or FLOAT shows up here; only hours stay floating-point.
  void nurStundenSindGleitkomma() {
    TESTDATENBANK(m_db);
    QStringList spalten;
    for (const TDatensatz &z : m_db.verbindung().zeilen(
             "SELECT CONCAT(TABLE_NAME, '.', COLUMN_NAME) AS spalte FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
             "AND DATA_TYPE IN ('double', 'float', 'real') ORDER BY TABLE_NAME, COLUMN_NAME"))
      spalten << z.alsText("spalte");
    // Exactly these three columns may be floating-point, listed in the query's sort order.
    QCOMPARE(spalten, (QStringList{"themen.laenge", "themen.pausenachfuehrung", "unterthemen.laenge"}));
  }

  // A price computed in doubles and rounded to cents is stored in DECIMAL as 13.05 and comes back
  // as the double nearest to 13.05.
  void betragWirdAufCentGespeichertUndGelesen() {
    TESTDATENBANK(m_db);
    TVerbindung &v = m_db.verbindung();
    // 4.35 x 3 in doubles is 13.049999999999999.
    QVERIFY(4.35 * 3 != 13.05);
    // Three persons at 4.35 with no reduced persons and no minimum: the price function returns the
    // cent value 13.05, not the raw product.
    const double preis = Themenpreisberechnen(thema(true, 0.0), 3, true, 0, 4.35);
    QVERIFY(preis == 13.05);
    // Empties fuehrungen, so rows 1 to 3 can take fixed keys and the sum below covers only them.
    QVERIFY(v.aendern("DELETE FROM fuehrungen") >= 0);
    for (int i = 1; i <= 3; ++i)
      QCOMPARE(v.aendern("INSERT INTO fuehrungen (zaehler, preis, gesamtpreisspalte) VALUES (?, ?, ?)", {i, 4.35, preis}), 1);
    // Read as CHAR, the stored value shows exactly two decimals.
    QCOMPARE(v.einzelwert("SELECT CAST(gesamtpreisspalte AS CHAR) FROM fuehrungen WHERE zaehler = 1").toString(), QString("13.05"));

    // QMYSQL hands DECIMAL over as a double (default precision policy): readers, sums and grids
    // see the nearest double of the stored cents.
    const TDatensatz z = v.zeilen("SELECT gesamtpreisspalte FROM fuehrungen WHERE zaehler = 1").value(0);
    QCOMPARE(z.wert("gesamtpreisspalte").typeId(), int(QMetaType::Double));
    QVERIFY(z.alsDouble("gesamtpreisspalte") == 13.05);
    // anzeigetext writes the amount with a decimal comma and two places.
    QCOMPARE(anzeigetext(z.wert("gesamtpreisspalte")), QString("13,05"));
    const QVariant summe = v.einzelwert("SELECT SUM(gesamtpreisspalte) FROM fuehrungen");
    // The server sums the stored cents, so the result equals 39.15 exactly.
    QVERIFY(summe.toDouble() == 39.15);
    QCOMPARE(anzeigetext(summe), QString("39,15"));
    // A value with more decimals than the column is stored in cents.
    QCOMPARE(v.aendern("UPDATE fuehrungen SET preis = ? WHERE zaehler = 1", {4.35 * 3}), 1);
    QVERIFY(v.einzelwert("SELECT preis FROM fuehrungen WHERE zaehler = 1").toDouble() == 13.05);
  }

  // What an existing installation runs once: old DOUBLE columns become those of the schema.
  void aenderungsdateiStelltGeldspaltenUm() {
    // Turns every money column back to DOUBLE and stores the double just below 13.05, as an
    // installation from before the change would hold it.
    TESTDATENBANK(m_db);
    QStringList zurueck;
    for (const auto &[spalte, typ] : kGeldspalten) {
      const QStringList t = spalte.split('.');
      zurueck << QString("ALTER TABLE `%1` MODIFY COLUMN `%2` DOUBLE NULL;").arg(t[0], t[1]);
    }
    QVERIFY(m_db.sqlLaden(zurueck.join('\n') +
                          "DELETE FROM fuehrungen; INSERT INTO fuehrungen (zaehler, gesamtpreisspalte) VALUES (1, 13.049999999999999);"));
    QCOMPARE(spaltentyp(m_db.verbindung(), "fuehrungen.gesamtpreisspalte"), QString("double"));

    // The same change file from the source tree is loaded in both runs below.
    QFile datei(Testdatenbank::quellordner() + "/db/aenderungen/0001-geldspalten.sql");
    QVERIFY(datei.open(QIODevice::ReadOnly));
    const QString aenderung = QString::fromUtf8(datei.readAll());
    QVERIFY2(m_db.sqlLaden(aenderung), qPrintable(m_db.fehler()));
    QVERIFY2(m_db.sqlLaden(aenderung), qPrintable(m_db.fehler()));  // a second run changes nothing
    for (const auto &[spalte, typ] : kGeldspalten)
      QCOMPARE(spaltentyp(m_db.verbindung(), spalte), typ);
    // Converting the column rounds the stored double to the cent value 13.05.
    QCOMPARE(m_db.verbindung().einzelwert("SELECT CAST(gesamtpreisspalte AS CHAR) FROM fuehrungen").toString(), QString("13.05"));
  }

  // A failed read is not a missing row: the caller learns of it and stores no price of 0.
  void lesefehlerWirdGemeldet() {
    TESTDATENBANK(m_db);
    TVerbindung &v = m_db.verbindung();
    // Fresh rows for topic, guide and funding source, so the reads below fail only when their
    // tables are renamed away.
    QVERIFY(m_db.sqlLaden("DELETE FROM themen; DELETE FROM guides; DELETE FROM honorarmittel;"
                          "INSERT INTO themen (zaehler, thema, preismitteilnehmerzahlmul, honorarprostunde) VALUES (1, 'A', 1, 24);"
                          "INSERT INTO guides (zaehler, name, stundensatz) VALUES (3, 'Vidora', 40);"
                          "INSERT INTO honorarmittel (zaehler, honorarmittel) VALUES (4, 'Drittmittel');"));
    const QDateTime von(QDate(2024, 5, 10), QTime(10, 0)), bis = von.addSecs(90 * 60);
    // ok starts false, so the first check passes only if the call set it.
    bool ok = false;
    // Rows that are not there: 0 and ok.
    QCOMPARE(Themenpreisberechnen(v, 99, 0, 3, true, 0, 4.35, &ok), 0.0);
    QVERIFY(ok);
    QCOMPARE(Honorarberechnen(v, 77, 1, von, bis, true, &ok), 0.0);
    QVERIFY(ok);
    // Topic 1 exists: 3 × 4.35 is 13.05 after rounding, and ok stays set.
    QCOMPARE(Themenpreisberechnen(v, 1, 0, 3, true, 0, 4.35, &ok), 13.05);
    QVERIFY(ok);

    // Tables that cannot be read; they are given back before anything is checked.
    QVERIFY(m_db.sqlLaden("RENAME TABLE themen TO themen_weg, guides TO guides_weg, honorarmittel TO honorarmittel_weg;"));
    // Each flag starts true, so only a call that reports a failed read turns it false; index 5
    // holds the return value of Fuehrungvorbelegen.
    QList<bool> gelesen(6, true);
    Themenpreisdatenlesen(v, 1, &gelesen[0]);
    Themenpreisberechnen(v, 1, 0, 3, true, 0, 4.35, &gelesen[1]);
    Gesamtpreisberechnen(v, 1, 1, 3, 4.35, 3, 0, "", "Morwenstal", &gelesen[2]);
    Honorarberechnen(v, 3, 1, von, bis, false, &gelesen[3]);
    Honorarberechnen(v, 3, 1, von, bis, true, &gelesen[4]);
    TDatensatz f("fuehrungen", {"zaehler", "honorarmittelzaehler", "zahlungsart"});
    gelesen[5] = Fuehrungvorbelegen(v, f, "Drittmittel", "bar");
    QVERIFY(m_db.sqlLaden("RENAME TABLE themen_weg TO themen, guides_weg TO guides, honorarmittel_weg TO honorarmittel;"));
    // All six calls must have reported their failed read.
    QCOMPARE(gelesen, QList<bool>(6, false));
    // A failed lookup leaves the funding source of the prefilled tour unset.
    QVERIFY(f.istNull("honorarmittelzaehler"));

    // The other tours of a booking number cannot be read: the total is not complete.
    QVERIFY(m_db.sqlLaden("RENAME TABLE fuehrungen TO fuehrungen_weg;"));
    // The first flag starts true and the second false, so each check below can pass only if its
    // call wrote the flag.
    bool kestrafon = true, andere = false;
    Gesamtpreisberechnen(v, 1, 1, 3, 4.35, 3, 0, "00042", "Kestrafon", &kestrafon);
    // The facility that does not add other tours needs no read of fuehrungen; it returns its own 3
    // × 4.35 = 13.05 and reports success.
    const double eigener = Gesamtpreisberechnen(v, 1, 1, 3, 4.35, 3, 0, "00042", "Morwenstal", &andere);
    // Removes the funding sources this slot added; the next slot inserts zaehler 4 again.
    QVERIFY(m_db.sqlLaden("RENAME TABLE fuehrungen_weg TO fuehrungen; DELETE FROM honorarmittel;"));
    QVERIFY(!kestrafon);
    QVERIFY(andere);
    QCOMPARE(eigener, 13.05);
  }

  // Matching is exact, letter case included. With both spellings present, lowercase finds 5.
  // Uppercase and an unknown name leave the funding source null, while the payment type passed in
  // is still stored.
  void vorbelegungSuchtDasHonorarmittelGenau() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO honorarmittel (zaehler, honorarmittel) VALUES (4, 'Drittmittel'), (5, 'drittmittel');"));
    TVerbindung &v = m_db.verbindung();
    TDatensatz f("fuehrungen", {"zaehler", "honorarmittelzaehler", "zahlungsart"});
    QVERIFY(Fuehrungvorbelegen(v, f, "drittmittel", "bar"));
    QCOMPARE(f.alsInt("honorarmittelzaehler"), 5);
    QCOMPARE(f.alsText("zahlungsart"), QString("bar"));

    TDatensatz g("fuehrungen", {"zaehler", "honorarmittelzaehler", "zahlungsart"});
    Fuehrungvorbelegen(v, g, "leer", "Überweisung");
    QVERIFY(g.istNull("honorarmittelzaehler"));
    Fuehrungvorbelegen(v, g, "DRITTMITTEL", "Überweisung");
    QVERIFY(g.istNull("honorarmittelzaehler"));
    QCOMPARE(g.alsText("zahlungsart"), QString("Überweisung"));
  }
};

QTEST_MAIN(TestPreise)
#include "tst_preise.moc"
