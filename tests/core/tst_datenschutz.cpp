/*
 * Tests the data-protection purge that TDatenbank::Datenschutzpruefen runs over tours. Each case
 * loads a fixture of six tours and one address, picks the day count and the switches, and fixes
 * the clock at kJetzt. It then checks the run's result, its progress texts, the messages shown and
 * the column values left in the database. init() reloads the shared database and resets the
 * configuration, the clock and the recorded messages, so no case depends on another. Cases that
 * change the schema build their own Testdatenbank, and the last case reaches the purge through
 * TDatenbank::oeffnen.
 */
#include "Testdatenbank.h"
#include "core/Datenbanken.h"
#include "core/Datenschutz.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QtTest>
#include <memory>

namespace {
// Today is 15.06.2024; with 30 days the purge works on 18.12.2023 00:00 .. 16.05.2024 00:00.
const QDateTime kJetzt = Wandzeit(QDate(2024, 6, 15), QTime(14, 0));

// These are the tour columns the switches can empty, and every check walks this list. buchungsnr
// has no single fixture value because it differs per row, so the checks build it as "0000" plus
// zaehler.
const QStringList kSpalten{"bemerkungen", "ansprechpartner", "zahlungsart", "buchungsnr", "preis", "fuehrungenaltersstruktur"};

// The rows pin the window bounds. With 30 days the tours expected to be emptied are A, C and D, so
// both bounds are inclusive: A at exactly 16.05. 00:00 is inside, while B ten hours later and E
// one second before the lower bound are outside.
const char *const kFixture =
    "INSERT INTO gruppen (zaehler, name, bemerkungen, ansprechpartner, zahlungsart) VALUES (1, 'Schule', 'Profil der Adresse', 'Herr Y', 'bar');\n"
    "INSERT INTO fuehrungen (zaehler, von, gruppennr, bemerkungen, ansprechpartner, zahlungsart, buchungsnr, preis, fuehrungenaltersstruktur) VALUES\n"
    " (1, '2024-05-16 00:00:00', 1, 'Profil', 'Frau X', 'bar', '00001', 12.5, 3),\n"   // A: at the upper bound
    " (2, '2024-05-16 10:00:00', 1, 'Profil', 'Frau X', 'bar', '00002', 12.5, 3),\n"   // B: later that day
    " (3, '2024-05-15 10:00:00', 1, 'Profil', 'Frau X', 'bar', '00003', 12.5, 3),\n"   // C: inside
    " (4, '2023-12-18 00:00:00', 1, 'Profil', 'Frau X', 'bar', '00004', 12.5, 3),\n"   // D: at the lower bound
    " (5, '2023-12-17 23:59:59', 1, 'Profil', 'Frau X', 'bar', '00005', 12.5, 3),\n"   // E: older than 180 days
    " (6, '2024-06-10 09:00:00', 1, 'Profil', 'Frau X', 'bar', '00006', 12.5, 3);\n";  // F: young

// Gives the fixture value of a tour column. buchungsnr is not in the table, so it yields an
// invalid QVariant, and callers set that column themselves.
QVariant ursprung(const QString &spalte) {
  static const QHash<QString, QVariant> werte{{"bemerkungen", "Profil"}, {"ansprechpartner", "Frau X"}, {"zahlungsart", "bar"},
                                              {"preis", 12.5},           {"fuehrungenaltersstruktur", 3}};
  return werte.value(spalte);
}
// Gives the value a column is expected to hold once emptied: NULL for the two numeric columns, an
// empty string for the text columns.
QVariant leerwert(const QString &spalte) {
  return spalte == "preis" || spalte == "fuehrungenaltersstruktur" ? QVariant() : QVariant(QString(""));
}

// Sets every switch, so a name missing from the list turns its switch off. Each call therefore
// replaces the previous selection completely.
void schalterSetzen(const QStringList &schalter) {
  Konfig.DatenschutzFeldGruppenprofil = schalter.contains("Gruppenprofil");
  Konfig.DatenschutzFeldAnsprechpartner = schalter.contains("Ansprechpartner");
  Konfig.DatenschutzFeldZahlungsart = schalter.contains("Zahlungsart");
  Konfig.DatenschutzFeldBuchungsnummer = schalter.contains("Buchungsnummer");
  Konfig.DatenschutzFeldPreis = schalter.contains("Preis");
  Konfig.DatenschutzFeldAltersstruktur = schalter.contains("Altersstruktur");
  Konfig.DatenschutzFeldName = schalter.contains("Name");
  Konfig.DatenschutzFeldVorname = schalter.contains("Vorname");
  Konfig.DatenschutzFeldAdresseprivat = schalter.contains("Adresseprivat");
  Konfig.DatenschutzFeldKommunikationprivat = schalter.contains("Kommunikationprivat");
}
} // namespace

class TestDatenschutz : public QObject {
  Q_OBJECT
  // One database for the cases that leave the schema alone; init() reloads the fixture.
  std::unique_ptr<Testdatenbank> m_db;

  // The outcome of one run: the progress texts in the order they arrived, and the return value of
  // Datenschutzpruefen.
  struct Lauf {
    QStringList status;
    bool ergebnis = false;
  };
  // Runs the purge on a fresh TDatenbank connected to the test database. If the connection fails
  // it returns a false result with no status texts, which the callers' checks would then catch.
  Lauf pruefen(Testdatenbank &db) {
    TDatenbank d;
    Lauf lauf;
    // The lambda captures lauf by reference, so it is only valid during this call.
    d.Fortschritt = [&](const QString &text, int, int) { lauf.status << text; };
    if (!d.Connection.verbinden(db.daten()))
      return lauf;
    lauf.ergebnis = d.Datenschutzpruefen();
    return lauf;
  }
  // Ordered by zaehler so the rows come back in fixture order, one to six.
  static QList<TDatensatz> touren(Testdatenbank &db) {
    return db.verbindung().zeilen("SELECT * FROM fuehrungen ORDER BY zaehler");
  }
  // Asserts that every tour still holds all its fixture values, for use after runs that must
  // change nothing.
  static void unveraendert(Testdatenbank &db) {
    for (const TDatensatz &t : touren(db)) {
      for (const QString &s : kSpalten)
        if (s != "buchungsnr")
          QVERIFY2(TDatensatz::wertGleich(t.wert(s), ursprung(s)), qPrintable(s));
      // For example, zaehler 4 must still have buchungsnr "00004".
      QCOMPARE(t.alsText("buchungsnr"), QString("0000%1").arg(t.alsInt("zaehler")));
    }
  }

private slots:
  void initTestCase() {
    // Every message is answered with Ok, so a run that shows a message never blocks the test.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    m_db = std::make_unique<Testdatenbank>();
  }
  // Only when the shared database came up. The fixture is reloaded because earlier cases emptied
  // columns in it.
  void init() {
    if (m_db->bereit()) {
      QVERIFY(m_db->verbindung().aendern("DELETE FROM fuehrungen") >= 0);
      QVERIFY(m_db->verbindung().aendern("DELETE FROM gruppen") >= 0);
      QVERIFY(m_db->sqlLaden(kFixture));
    }
    // Resetting to a default TKonfig first turns off every switch left over from the previous
    // case.
    Konfig = TKonfig();
    Konfig.Datenschutzaktiv = true;
    Konfig.DatenschutzTage = 30;
    Uhr::setzen(kJetzt);
    Meldungen::gezeigtLeeren();
  }
  void cleanupTestCase() { Uhr::setzen({}); }

  void zeitraumBeginntUmMitternacht() {
    // bis is the day 30 days before the given date, at midnight, and ab is 180 days before it.
    // Counted across the 2024 leap day, 15.06.2024 minus 180 days is 18.12.2023.
    const TDatenschutzzeitraum z = Datenschutzzeitraum(QDate(2024, 6, 15), 30);
    QCOMPARE(z.bis, Wandzeit(QDate(2024, 5, 16), QTime(0, 0)));
    QCOMPARE(z.ab, Wandzeit(QDate(2023, 12, 18), QTime(0, 0)));
  }

  void leertDieGewaehltenFelderAlterTouren_data() {
    QTest::addColumn<int>("tage");
    QTest::addColumn<QStringList>("schalter");
    QTest::addColumn<QList<int>>("betroffen");  // tours in the window
    QTest::addColumn<QStringList>("geleert");   // columns emptied on them
    // These are tours A, C and D from the fixture.
    const QList<int> fenster{1, 3, 4};
    QTest::newRow("Gruppenprofil und Preis") << 30 << QStringList{"Gruppenprofil", "Preis"} << fenster
                                             << QStringList{"bemerkungen", "preis"};
    QTest::newRow("alle Schalter") << 30
                                   << QStringList{"Gruppenprofil", "Ansprechpartner", "Zahlungsart", "Buchungsnummer", "Preis", "Altersstruktur"}
                                   << fenster << kSpalten;
    QTest::newRow("kein Schalter") << 30 << QStringList{} << fenster << QStringList{};
    // The address switches are read but empty nothing, neither on tours nor on addresses.
    QTest::newRow("nur Adressschalter") << 30 << QStringList{"Name", "Vorname", "Adresseprivat", "Kommunikationprivat"}
                                        << fenster << QStringList{};
    // With 180 days the upper bound also falls on 18.12.2023 00:00, so the window shrinks to that
    // single instant and only D, which stands exactly there, is hit.
    QTest::newRow("genau 180 Tage") << 180 << QStringList{"Zahlungsart", "Altersstruktur"} << QList<int>{4}
                                    << QStringList{"zahlungsart", "fuehrungenaltersstruktur"};
    // With 200 days the upper bound, 27.11.2023, lies before the fixed lower bound, so no tour
    // qualifies even with every switch on.
    QTest::newRow("über 180 Tage") << 200 << kSpalten << QList<int>{} << QStringList{};
  }
  void leertDieGewaehltenFelderAlterTouren() {
    QFETCH(int, tage);
    QFETCH(QStringList, schalter);
    QFETCH(QList<int>, betroffen);
    QFETCH(QStringList, geleert);
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    Konfig.DatenschutzTage = tage;
    schalterSetzen(schalter);

    const Lauf lauf = pruefen(db);
    QVERIFY(lauf.ergebnis);
    QVERIFY(Meldungen::gezeigt().isEmpty());
    // Two texts are expected: the first before the query, the second carrying how many tours were
    // found in the window.
    QCOMPARE(lauf.status, QStringList({"prüfe Datenschutzeinstellungen",
                                       QString("prüfe Datenschutzeinstellungen (%1 Datensätze)").arg(betroffen.size())}));

    const QList<TDatensatz> liste = touren(db);
    QCOMPARE(liste.size(), 6);
    for (const TDatensatz &t : liste) {
      const int nr = t.alsInt("zaehler");
      for (const QString &s : kSpalten) {
        const bool leer = betroffen.contains(nr) && geleert.contains(s);
        QVariant soll = leer ? leerwert(s) : ursprung(s);
        if (s == "buchungsnr" && !leer)
          soll = QString("0000%1").arg(nr);
        // NULL is compared on its own so that an emptied numeric column cannot pass as an empty
        // string, nor a text column as NULL.
        QVERIFY2(TDatensatz::wertGleich(t.wert(s), soll) && t.istNull(s) == soll.isNull(),
                 qPrintable(QString("Tour %1, %2: %3").arg(nr).arg(s, t.wert(s).toString())));
      }
      QVERIFY(t.alsDatumZeit("von").isValid());
    }
    // The address row keeps its own profile, contact and payment type whichever switches are set,
    // including the address switches.
    const auto adresse = db.verbindung().zeilen("SELECT * FROM gruppen WHERE zaehler = 1");
    QCOMPARE(adresse.size(), 1);
    QCOMPARE(adresse[0].alsText("name"), QString("Schule"));
    QCOMPARE(adresse[0].alsText("bemerkungen"), QString("Profil der Adresse"));
    QCOMPARE(adresse[0].alsText("ansprechpartner"), QString("Herr Y"));
    QCOMPARE(adresse[0].alsText("zahlungsart"), QString("bar"));
  }

  // These are three ways the purge is off: the feature disabled, and a day count of zero or below.
  void ausgeschaltetGeschiehtNichts_data() {
    QTest::addColumn<bool>("aktiv");
    QTest::addColumn<int>("tage");
    QTest::newRow("aus") << false << 30;
    QTest::newRow("0 Tage") << true << 0;
    QTest::newRow("negative Tage") << true << -5;
  }
  void ausgeschaltetGeschiehtNichts() {
    QFETCH(bool, aktiv);
    QFETCH(int, tage);
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    Konfig.Datenschutzaktiv = aktiv;
    Konfig.DatenschutzTage = tage;
    schalterSetzen({"Gruppenprofil", "Ansprechpartner", "Zahlungsart", "Buchungsnummer", "Preis", "Altersstruktur"});
    const Lauf lauf = pruefen(db);
    QVERIFY(lauf.ergebnis);
    // A run that is switched off reports no progress at all, not even the first text.
    QVERIFY(lauf.status.isEmpty());
    unveraendert(db);
  }

  // This case uses its own database because it renames a column. The query on von then fails, the
  // error is shown once, the run still returns true, and no tour is emptied.
  void abfragefehlerWirdGemeldetUndLeertNichts() {
    Testdatenbank db;
    TESTDATENBANK(db);
    QVERIFY(db.sqlLaden(kFixture));
    QVERIFY(db.sqlLaden("ALTER TABLE fuehrungen RENAME COLUMN von TO beginn;"));
    schalterSetzen({"Gruppenprofil"});
    const Lauf lauf = pruefen(db);
    QVERIFY(lauf.ergebnis);  // reported; the start goes on
    QCOMPARE(Meldungen::gezeigt(), QStringList({"Fehlerhafte SQL-Abfrage."}));
    QCOMPARE(lauf.status, QStringList({"prüfe Datenschutzeinstellungen"}));
    QCOMPARE(db.verbindung().einzelwert("SELECT COUNT(*) FROM fuehrungen WHERE bemerkungen = 'Profil'").toInt(), 6);
  }

  // A trigger refuses the update of tour 4 only. The expected state is that tours 1 and 3 also
  // keep their values, so nothing of the purge remains after the failure, and the run returns
  // false.
  void schreibfehlerWirdGemeldetUndNichtsGeleert() {
    Testdatenbank db;
    TESTDATENBANK(db);
    QVERIFY(db.sqlLaden(kFixture));
    QVERIFY(db.sqlLaden("DELIMITER //\n"
                        "CREATE TRIGGER tour_sperre BEFORE UPDATE ON fuehrungen FOR EACH ROW\n"
                        "BEGIN IF OLD.zaehler = 4 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt'; END IF; END//\n"
                        "DELIMITER ;\n"));
    schalterSetzen({"Gruppenprofil", "Preis"});
    const Lauf lauf = pruefen(db);
    QVERIFY(!lauf.ergebnis);
    QCOMPARE(Meldungen::gezeigt(), QStringList({"Fehlerhafte SQL-Abfrage."}));
    unveraendert(db);
  }

  // The purge is reached through oeffnen rather than called directly, and both of its texts carry
  // the same step number.
  void startRuftDenLaufAuf() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    schalterSetzen({"Buchungsnummer"});
    TDatenbank d;
    QList<QPair<QString, int>> status;
    d.Fortschritt = [&](const QString &text, int schritt, int) { status.append({text, schritt}); };
    QVERIFY2(d.oeffnen(db.daten()), qPrintable(d.letzterFehler()));
    // After the 53 tables and the three template and federal-state steps, without advancing.
    QCOMPARE(status.size(), 58);
    QCOMPARE(status[56], qMakePair(QString("prüfe Datenschutzeinstellungen"), 56));
    QCOMPARE(status[57], qMakePair(QString("prüfe Datenschutzeinstellungen (3 Datensätze)"), 56));
    // Only the buchungsnr switch is on, so only that column is emptied, and only on tours 1, 3 and
    // 4.
    QCOMPARE(db.verbindung().einzelwert("SELECT GROUP_CONCAT(zaehler ORDER BY zaehler) FROM fuehrungen WHERE buchungsnr = ''").toString(),
             QString("1,3,4"));
  }
};

QTEST_MAIN(TestDatenschutz)
#include "tst_datenschutz.moc"
