/*
 * Checks the tour-list print function against a test database without printing anything. An output
 * hook installed once records each report's title and row count. Each test then compares the
 * number of reports returned with the titles and row counts recorded, in print order. The document
 * SQL is loaded once before the first test, the database is reset before each test, and document
 * storage points into a temporary folder.
 */
#include "Dokumentdaten.h"
#include "components/druckformulareunit.h"
#include "planning/Fuehrungslistendrucke.h"

#include <QtTest>

class TstFuehrungslistendrucke : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_d;
  QTemporaryDir m_ordner;
  // Titles and row counts that the output hook appends, one entry per printed report and in print
  // order; init clears both lists so a test sees only its own reports.
  QStringList m_titel;
  QList<int> m_zeilen;

  // The filter most tests share: all of March 2024, sorted by the 'von' column.
  static TFuehrungsfilter maerz() {
    TFuehrungsfilter f;
    f.beginn = QDate(2024, 3, 1);
    f.ende = QDate(2024, 3, 31);
    f.aktuellesortierung = QStringLiteral("von");
    return f;
  }

private slots:
  void initTestCase() {
    // Every message is answered Ok, so no prompt stops a print run.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    Tdruckformulare::ausgabeSetzen([this](TBericht &b, bool) {
      m_titel << b.titel;
      m_zeilen << b.datensaetze;
    });
    m_db = std::make_unique<Testdatenbank>();
    // Without a ready database neither the data is loaded nor the second connection made.
    if (!m_db->bereit())
      return;
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Dokumentdatensql())));
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));
  }
  // Clears the output hook that initTestCase installed.
  void cleanupTestCase() { Tdruckformulare::ausgabeSetzen({}); }
  void init() {
    TESTDATENBANK(*m_db);
    Dokumentkonfigsetzen(m_ordner.filePath("dokumente"), m_ordner.path());
    m_titel.clear();
    m_zeilen.clear();
  }

  void uebersicht() {
    // A single overview report covering the month, holding three tours.
    QCOMPARE(Fuehrungslistedrucken(nullptr, TFuehrungslistenbericht::Uebersichtsliste, true, maerz()), 1);
    QCOMPARE(m_titel, QStringList{"Übersicht der Begleitungen vom 01.03.2024 bis zum 31.03.2024"});
    QCOMPARE(m_zeilen, QList<int>{3});
  }

  // Per guide: one report for each guide with tours, titled with the guide; guides without tours print nothing.
  void proGuide() {
    // Four guides are passed but two reports come back, because two of those guides have no tour
    // in the month; the row counts are each guide's tours.
    QCOMPARE(Fuehrungslistedrucken(nullptr, TFuehrungslistenbericht::KassenlisteQuer, false, maerz(), true, {1, 2, 3, 4}), 2);
    QCOMPARE(m_titel, QStringList({"Guide: Vidora\rÜbersicht der Begleitungen vom 01.03.2024 bis zum 31.03.2024",
                                   "Guide: Radu\rÜbersicht der Begleitungen vom 01.03.2024 bis zum 31.03.2024"}));
    QCOMPARE(m_zeilen, QList<int>({1, 2}));
  }

  // The detail list prints for every guide, an empty report for a guide without tours.
  void proGuideDetailliste() {
    // Three guides give three reports, and one of them has zero rows, unlike the per-guide lists
    // above, which skip guides without tours.
    QCOMPARE(Fuehrungslistedrucken(nullptr, TFuehrungslistenbericht::Detailliste, false, maerz(), true, {2, 4, 3}), 3);
    QCOMPARE(m_titel, QStringList({"Guide: Vidora\rÜbersicht der Begleitungen vom 01.03.2024 bis zum 31.03.2024",
                                   "Guide: Alt\rÜbersicht der Begleitungen vom 01.03.2024 bis zum 31.03.2024",
                                   "Guide: Radu\rÜbersicht der Begleitungen vom 01.03.2024 bis zum 31.03.2024"}));
    QCOMPARE(m_zeilen, QList<int>({1, 0, 2}));
  }

  // With the guide filter ticked the title names the guide of the first row.
  void guidefilter() {
    TFuehrungsfilter f = maerz();
    f.Guidefilter = true;
    f.guidezaehler = 3;
    Fuehrungslistedrucken(nullptr, TFuehrungslistenbericht::Tagesliste, true, f);
    QCOMPARE(m_titel.value(0), QStringLiteral("Guide: Radu\rÜbersicht der Begleitungen vom 01.03.2024 bis zum 31.03.2024"));
  }

  // An empty list prints nothing, but the detail list still prints (an empty report).
  void leereListe() {
    TFuehrungsfilter f = maerz();
    // A one-day range in which the loaded data holds no tours.
    f.beginn = f.ende = QDate(2025, 1, 1);
    for (auto b : {TFuehrungslistenbericht::Uebersichtsliste, TFuehrungslistenbericht::Begleitungsliste, TFuehrungslistenbericht::KassenlisteQuer,
                   TFuehrungslistenbericht::Tagesliste, TFuehrungslistenbericht::KassenlisteHoch})
      QCOMPARE(Fuehrungslistedrucken(nullptr, b, false, f), 0);
    QVERIFY(m_titel.isEmpty());
    // The detail list is the one kind that still returns a report here, with zero rows.
    QCOMPARE(Fuehrungslistedrucken(nullptr, TFuehrungslistenbericht::Detailliste, false, f), 1);
    QCOMPARE(m_zeilen, QList<int>{0});
  }
};

QTEST_MAIN(TstFuehrungslistendrucke)
#include "tst_fuehrungslistendrucke.moc"
