/*
 * Checks the password routines. A hash from hashen is recognised by istHash, stays under 255
 * characters and differs on each call. pruefen accepts only the exact password, never an empty
 * one, and accepts a matching plain stored text once.
 */
#include "platform/Kennwort.h"

#include <QtTest>

class TestKennwort : public QObject {
  Q_OBJECT
private slots:
  void hashUndPruefung() {
    const QString h = Kennwort::hashen("Geheim-1");
    QVERIFY(Kennwort::istHash(h));
    QVERIFY(h.size() < 255);
    QVERIFY(Kennwort::hashen("Geheim-1") != h);  // salted
    // Starts true, so the check below shows that pruefen sets neu to false for a stored hash.
    bool neu = true;
    QVERIFY(Kennwort::pruefen("Geheim-1", h, &neu));
    QVERIFY(!neu);
    QVERIFY(!Kennwort::pruefen("geheim-1", h));  // letter case counts
    QVERIFY(!Kennwort::pruefen("", h));
  }
  void klartextWirdEinmalAngenommen() {
    bool neu = false;
    QVERIFY(Kennwort::pruefen("alt", "alt", &neu));
    QVERIFY(neu);
    QVERIFY(!Kennwort::pruefen("Alt", "alt", &neu));
    QVERIFY(!neu);
    QVERIFY(!Kennwort::pruefen("", "", &neu));  // an empty stored password opens nothing
  }
  void erzeugtesKennwort() {
    const QString a = Kennwort::erzeugen(16);
    QCOMPARE(a.size(), 16);
    QVERIFY(a != Kennwort::erzeugen(16));
  }
};

QTEST_GUILESS_MAIN(TestKennwort)
#include "tst_kennwort.moc"
