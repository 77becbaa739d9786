/*
 * Tests TStringDictionary, a map from string keys to untyped pointers in which lookup ignores
 * case, including for umlauts, ß, é and ø. Keys come back upper-cased when enumerated. Add ignores
 * a key that differs from an existing one only in case. Enumeration runs First, then Next until it
 * returns false. The table grows through fixed prime bucket counts once TotalCount passes a limit,
 * and the static hash and istPrimzahl helpers are checked on their own.
 */
#include "components/csDictionary.h"

#include <QtTest>

class TestStringDictionary : public QObject {
  Q_OBJECT

private slots:
  void grossKleinschreibungMitUmlautenUndEszett_data() {
    QTest::addColumn<QString>("gespeichert");
    QTest::addColumn<QString>("gesucht");
    QTest::addColumn<bool>("gefunden");
    QTest::addColumn<QString>("schluessel");
    QTest::newRow("Müller / MÜLLER") << "Müller" << "MÜLLER" << true << "MÜLLER";
    QTest::newRow("Müller / müller") << "Müller" << "müller" << true << "MÜLLER";
    QTest::newRow("Müller / Muller") << "Müller" << "Muller" << false << "MÜLLER";
    QTest::newRow("Straße / STRAßE") << "Straße" << "STRAßE" << true << "STRAßE";
    // ß upper-cases to ß itself, as the stored key "STRAßE" shows, so the spelling with SS is a
    // different key.
    QTest::newRow("ß bleibt ß") << "Straße" << "STRASSE" << false << "STRAßE";
    QTest::newRow("Ölmühle / öLMÜHLE") << "Ölmühle" << "öLMÜHLE" << true << "ÖLMÜHLE";
    QTest::newRow("é und ø") << "Café Ørsted" << "CAFÉ ØRSTED" << true << "CAFÉ ØRSTED";
    // An empty key is stored and found like any other.
    QTest::newRow("leerer Schlüssel") << "" << "" << true << "";
  }
  void grossKleinschreibungMitUmlautenUndEszett() {
    QFETCH(QString, gespeichert);
    QFETCH(QString, gesucht);
    QFETCH(bool, gefunden);
    QFETCH(QString, schluessel);
    TStringDictionary d;
    int daten = 7;
    d.Add(gespeichert, &daten);
    // A non-null start value proves that a miss overwrites the output with nullptr rather than
    // leaving it alone.
    void *p = reinterpret_cast<void *>(1);
    QCOMPARE(d.Find(gesucht, p), gefunden);
    QCOMPARE(p, gefunden ? static_cast<void *>(&daten) : nullptr);
    QCOMPARE(d.Contains(gesucht), gefunden);
    d.First();
    QString k;
    QVERIFY(d.Next(k, p));
    QCOMPARE(k, schluessel);
    // Once past the end, Next keeps returning false, and k keeps the last key.
    QVERIFY(!d.Next(k, p));
    QVERIFY(!d.Next(k, p));
    QCOMPARE(k, schluessel);  // outputs left unchanged after the end
  }

  void doppelteBehaltenErstenUndLoeschen() {
    TStringDictionary d;
    int a = 1, b = 2, c = 3;
    d.Add("Meier", &a);
    // This key differs from "Meier" only in case, so it is dropped: the count stays 1 and the data
    // stays &a.
    d.Add("MEIER", &b);
    QCOMPARE(d.TotalCount(), 1u);
    void *p = nullptr;
    QVERIFY(d.Find("meier", p));
    QCOMPARE(p, static_cast<void *>(&a));

    // Deleting a key that is not there changes nothing.
    d.Delete("Schulze");
    QCOMPARE(d.TotalCount(), 1u);
    d.Add("Schulze", &c);
    d.Add("Lehmann", &c);
    d.Add("Krause", &c);
    QCOMPARE(d.TotalCount(), 4u);
    // DeleteData removes every entry whose data is &c, here three, whatever their keys.
    d.DeleteData(&c);
    QCOMPARE(d.TotalCount(), 1u);
    QVERIFY(!d.Contains("krause"));
    d.Delete("mEiEr");
    QCOMPARE(d.TotalCount(), 0u);
    QVERIFY(!d.Contains("Meier"));
  }

  // 997, 1993, 3989, 7993, 15991 buckets with limits 798, 1594, 3191, 6394, 12793.
  void wachsenUndAufzaehlen() {
    TStringDictionary d;
    QCOMPARE(d.Bucketanzahl(), 997u);
    QCOMPARE(d.Grenze(), 798u);
    QList<QPair<uint32_t, uint32_t>> stufen{{d.Bucketanzahl(), d.Grenze()}};
    QList<int> daten(12793);
    QList<uint32_t> wachsenBei;
    for (int i = 0; i < daten.size(); ++i) {
      daten[i] = i;
      const uint32_t vorher = d.Bucketanzahl();
      d.Add(QStringLiteral("Schlüssel %1 ä").arg(i), &daten[i]);
      if (d.Bucketanzahl() != vorher) {
        stufen << qMakePair(d.Bucketanzahl(), d.Grenze());
        wachsenBei << d.TotalCount();
      }
    }
    const QList<QPair<uint32_t, uint32_t>> erwartet{{997, 798}, {1993, 1594}, {3989, 3191}, {7993, 6394}, {15991, 12793}};
    QCOMPARE(stufen, erwartet);
    // Each growth happens on the Add that takes the count one past the old limit, for example 798
    // + 1 = 799.
    QCOMPARE(wachsenBei, (QList<uint32_t>{799, 1595, 3192, 6395}));
    for (int i = 0; i < daten.size(); i += 97) {
      void *p = nullptr;
      // Looks up every 97th key in a different case to check that rehashing kept them all
      // reachable.
      QVERIFY(d.Find(QStringLiteral("SCHLÜSSEL %1 Ä").arg(i), p));
      QCOMPARE(p, static_cast<void *>(&daten[i]));
    }
    // every entry comes exactly once
    QSet<void *> gesehen;
    d.First();
    QString k;
    void *p = nullptr;
    while (d.Next(k, p))
      gesehen.insert(p);
    QCOMPARE(gesehen.size(), daten.size());

    d.Clear();
    QCOMPARE(d.TotalCount(), 0u);
    // Clear empties the entries but keeps the grown bucket count.
    QCOMPARE(d.Bucketanzahl(), 15991u);
    d.First();
    QVERIFY(!d.Next(k, p));
  }

  void hashUeberUtf16UndPrimzahlen() {
    QCOMPARE(TStringDictionary::hash(""), 0u);
    QCOMPARE(TStringDictionary::hash("A"), 65u);
    // Each UTF-16 unit is added after a left shift by 4, so "AB" gives 65 × 16 + 66 = 1106.
    QCOMPARE(TStringDictionary::hash("AB"), (65u << 4) + 66u);
    // a code unit above 255 counts as one number, not as bytes
    QCOMPARE(TStringDictionary::hash(QString(QChar(0x00DC))), 0xDCu);
    QCOMPARE(TStringDictionary::hash(QString(QChar(0x20AC))), 0x20ACu);
    // stays below 2^28 however long the key
    QVERIFY(TStringDictionary::hash(QString(500, QChar(0xFFFF))) < (1u << 28));
    for (uint32_t p : {5u, 7u, 997u, 1993u, 3989u, 7993u, 15991u})
      QVERIFY2(TStringDictionary::istPrimzahl(p), qPrintable(QString::number(p)));
    // The squares of primes (25 = 5² up to 289 = 17²) check that a divisor equal to the square
    // root is still tried.
    for (uint32_t n : {1991u, 3985u, 3987u, 25u, 35u, 49u, 121u, 169u, 289u})
      QVERIFY2(!TStringDictionary::istPrimzahl(n), qPrintable(QString::number(n)));
  }
};

// QTEST_GUILESS_MAIN runs the tests without a widget application.
QTEST_GUILESS_MAIN(TestStringDictionary)
#include "tst_csdictionary.moc"
