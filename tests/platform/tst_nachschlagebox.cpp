/*
 * Checks that Nachschlagebox::wertSetzen and wert give back a stored value through a QComboBox,
 * both when entries carry integer keys as item data and when the text itself is the value. Each
 * row sets one value, checks the shown text and entry count, reads the value back, then sets a
 * listed value.
 */
#include "platform/Nachschlagebox.h"

#include <QComboBox>
#include <QtTest>

// A lookup box gives back what was stored when the user leaves it alone, listed or not.
class TestNachschlagebox : public QObject {
  Q_OBJECT

private slots:
  void gespeicherterWertBleibt_data() {
    QTest::addColumn<bool>("schluessel");   // entries carry keys (else their text is the value)
    QTest::addColumn<QVariant>("wert");
    QTest::addColumn<QString>("angezeigt");
    QTest::addColumn<int>("eintraege");
    QTest::newRow("Text gelistet") << false << QVariant(QStringLiteral("bar")) << "bar" << 3;
    // An unlisted value adds one entry, so the count goes from 3 to 4; "BAR" does the same, since
    // matching "bar" is case-sensitive.
    QTest::newRow("Text fehlt") << false << QVariant(QStringLiteral("Gutschein")) << "Gutschein" << 4;
    QTest::newRow("Text anders geschrieben") << false << QVariant(QStringLiteral("BAR")) << "BAR" << 4;
    QTest::newRow("Text NULL") << false << QVariant() << "" << 3;
    QTest::newRow("Schlüssel gelistet") << true << QVariant(2) << "Nord" << 3;
    QTest::newRow("Schlüssel als langer Wert") << true << QVariant(qlonglong(2)) << "Nord" << 3;
    QTest::newRow("Schlüssel fehlt") << true << QVariant(42) << "42" << 4;
    QTest::newRow("Schlüssel NULL") << true << QVariant() << "" << 3;
  }
  void gespeicherterWertBleibt() {
    QFETCH(bool, schluessel);
    QFETCH(QVariant, wert);
    QFETCH(QString, angezeigt);
    QFETCH(int, eintraege);
    QComboBox box;
    if (schluessel) {
      // The keyed empty entry is what a NULL value shows, so the count stays 3.
      box.addItem(QString(), 0);
      box.addItem(QStringLiteral("Süd"), 1);
      box.addItem(QStringLiteral("Nord"), 2);
    } else {
      box.addItems({QStringLiteral("bar"), QStringLiteral("Rechnung"), QStringLiteral("")});
    }
    Nachschlagebox::wertSetzen(&box, wert);
    QCOMPARE(box.currentText(), angezeigt);
    QCOMPARE(box.count(), eintraege);
    const QVariant zurueck = Nachschlagebox::wert(&box);
    // A NULL may come back as null or as that entry's key 0; other values are compared as strings,
    // so qlonglong 2 matches int 2.
    QVERIFY2(wert.isNull() ? zurueck.isNull() || zurueck.toInt() == 0 : zurueck.toString() == wert.toString(),
             qPrintable(zurueck.toString()));

    // The next row's value: an entry added for the last one goes again.
    Nachschlagebox::wertSetzen(&box, schluessel ? QVariant(1) : QVariant(QStringLiteral("Rechnung")));
    // Back to 3 entries shows the entry added for the last row was removed.
    QCOMPARE(box.count(), 3);
    QCOMPARE(Nachschlagebox::wert(&box).toString(), schluessel ? QStringLiteral("1") : QStringLiteral("Rechnung"));
  }
};

QTEST_MAIN(TestNachschlagebox)
#include "tst_nachschlagebox.moc"
