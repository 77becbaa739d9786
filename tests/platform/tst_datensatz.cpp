#include "platform/Datensatz.h"

#include <QtTest>

// A row buffer finds its columns by name without regard to case, narrow rows by searching and
// wide ones (a tour with its address) by a lookup that rows of one result share.
class TestDatensatz : public QObject {
  Q_OBJECT

  static QStringList namen(int anzahl) {
    QStringList l;
    for (int i = 0; i < anzahl; ++i)
      l << QStringLiteral("Spalte%1").arg(i);
    l << QStringLiteral("Straße") << QStringLiteral("straße") << QStringLiteral("ZAEHLER");
    return l;
  }

private slots:
  void spalteFinden_data() {
    QTest::addColumn<int>("breite");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    for (int breite : {2, 150}) {
      const QByteArray b = QByteArray::number(breite);
      QTest::newRow(b + " wie geschrieben") << breite << QStringLiteral("Spalte1") << 1;
      QTest::newRow(b + " andere Schreibung") << breite << QStringLiteral("sPALTE1") << 1;
      QTest::newRow(b + " gross geschrieben") << breite << QStringLiteral("zaehler") << breite + 2;
      // Two names that differ in case only: the first one counts, however it is asked for.
      QTest::newRow(b + " zweite Schreibung") << breite << QStringLiteral("straße") << breite;
      QTest::newRow(b + " Umlaut gross") << breite << QStringLiteral("STRAßE") << breite;
      QTest::newRow(b + " fehlt") << breite << QStringLiteral("Spalte") << -1;
    }
  }
  void spalteFinden() {
    QFETCH(int, breite);
    QFETCH(QString, name);
    QFETCH(int, index);
    TDatensatz z(QStringLiteral("t"), namen(breite));
    QCOMPARE(z.spaltenindex(name), index);
    QCOMPARE(z.hat(name), index >= 0);
    z.setzen(name, 42);
    QCOMPARE(z.alsInt(name), 42);
    QCOMPARE(z.spalten().size(), breite + 3 + (index < 0 ? 1 : 0));
  }

  // Rows made from one list share its names; a column added to one stays its own.
  void neueSpalteNurImEigenenSatz() {
    for (int breite : {2, 150}) {
      const QStringList l = namen(breite);
      TDatensatz a(QStringLiteral("t"), l);
      TDatensatz b(QStringLiteral("t"), l);
      a.setzen(QStringLiteral("Spalte1"), 1);
      b.setzen(QStringLiteral("Spalte1"), 2);
      a.setzen(QStringLiteral("neu"), QStringLiteral("a"));
      const TDatensatz kopie = a;
      a.setzen(QStringLiteral("noch eine"), 3);
      QVERIFY(!b.hat(QStringLiteral("neu")));
      QCOMPARE(kopie.alsText(QStringLiteral("NEU")), QStringLiteral("a"));
      QVERIFY(!kopie.hat(QStringLiteral("noch eine")));
      QCOMPARE(a.alsInt(QStringLiteral("noch eine")), 3);
      QCOMPARE(a.alsInt(QStringLiteral("spalte1")), 1);
      QCOMPARE(b.alsInt(QStringLiteral("spalte1")), 2);
      QCOMPARE(TDatensatz(QStringLiteral("t"), l).spalten(), l);
    }
  }

  // A row built column by column grows past the width at which it looks names up.
  void spaltenweiseAufgebaut() {
    TDatensatz z;
    for (int i = 0; i < 40; ++i)
      z.setzen(QStringLiteral("f%1").arg(i), i);
    for (int i = 0; i < 40; ++i)
      QCOMPARE(z.alsInt(QStringLiteral("F%1").arg(i)), i);
    TDatensatz vorher = z;
    z.setzen(QStringLiteral("f3"), 99);
    const auto aenderungen = z.unterschiede(vorher);
    QCOMPARE(aenderungen.size(), 1);
    QCOMPARE(aenderungen.first().spalte, QStringLiteral("f3"));
  }

  // After a conflict, column by column: what was read, what the user has, what is stored now;
  // what the form then holds, whether the column is named to the user and whether the user's
  // entry gave way.
  void zusammenfuehren_data() {
    QTest::addColumn<QVariant>("gelesen");
    QTest::addColumn<QVariant>("eigen");
    QTest::addColumn<QVariant>("jetzt");
    QTest::addColumn<QVariant>("ergebnis");
    QTest::addColumn<bool>("genannt");
    QTest::addColumn<bool>("auchHier");
    QTest::newRow("niemand") << QVariant("a") << QVariant("a") << QVariant("a") << QVariant("a") << false << false;
    QTest::newRow("nur hier") << QVariant("a") << QVariant("hier") << QVariant("a") << QVariant("hier") << false << false;
    QTest::newRow("nur dort") << QVariant("a") << QVariant("a") << QVariant("dort") << QVariant("dort") << true << false;
    QTest::newRow("beide verschieden") << QVariant("a") << QVariant("hier") << QVariant("dort") << QVariant("hier") << true << true;
    QTest::newRow("beide gleich") << QVariant("a") << QVariant("b") << QVariant("b") << QVariant("b") << false << false;
    QTest::newRow("hier geleert") << QVariant("a") << QVariant() << QVariant("a") << QVariant() << false << false;
    QTest::newRow("dort geleert, hier geändert") << QVariant("a") << QVariant("hier") << QVariant() << QVariant("hier") << true << true;
    QTest::newRow("leerer Text wie NULL") << QVariant() << QVariant(QString("")) << QVariant("dort") << QVariant("dort") << true << false;
    QTest::newRow("Zahl als Text") << QVariant(5) << QVariant(QString("5")) << QVariant(7) << QVariant(7) << true << false;
  }
  void zusammenfuehren() {
    QFETCH(QVariant, gelesen);
    QFETCH(QVariant, eigen);
    QFETCH(QVariant, jetzt);
    QFETCH(QVariant, ergebnis);
    QFETCH(bool, genannt);
    QFETCH(bool, auchHier);
    const QStringList spalten{QStringLiteral("zaehler"), QStringLiteral("feld"), QStringLiteral("letzteaenderung")};
    TDatensatz vorher(QStringLiteral("t"), spalten), hier(QStringLiteral("t"), spalten), gespeichert(QStringLiteral("t"), spalten);
    for (TDatensatz *z : {&vorher, &hier, &gespeichert})
      z->setzen(QStringLiteral("zaehler"), 1);
    vorher.setzen(QStringLiteral("feld"), gelesen);
    hier.setzen(QStringLiteral("feld"), eigen);
    gespeichert.setzen(QStringLiteral("feld"), jetzt);
    // Both stamped their save: a stamp is never the user's entry and never named.
    vorher.setzen(QStringLiteral("letzteaenderung"), 1);
    hier.setzen(QStringLiteral("letzteaenderung"), 3);
    gespeichert.setzen(QStringLiteral("letzteaenderung"), 2);
    const auto anderswo = TDatensatz::zusammenfuehren(hier, vorher, gespeichert,
                                                      [](const QString &s) { return s == QLatin1String("letzteaenderung"); });
    QVERIFY(TDatensatz::feldGleich(hier.wert(QStringLiteral("feld")), ergebnis));
    QCOMPARE(hier.alsInt(QStringLiteral("letzteaenderung")), 2);
    QCOMPARE(anderswo.size(), genannt ? 1 : 0);
    if (genannt) {
      QCOMPARE(anderswo.first().spalte, QStringLiteral("feld"));
      QCOMPARE(anderswo.first().gespeichert, jetzt);
      QCOMPARE(anderswo.first().auchHier, auchHier);
      if (auchHier)
        QCOMPARE(anderswo.first().eingabe, eigen);
    }
    // The snapshot is the stored row: a second save writes what the user still has, nothing else.
    for (const QString &s : spalten)
      QCOMPARE(vorher.wert(s), gespeichert.wert(s));
    QCOMPARE(hier.unterschiede(vorher).size(), TDatensatz::feldGleich(ergebnis, jetzt) ? 0 : 1);
  }

  // What a form gives back for a stored value it shows unchanged is no change; what a user can
  // see differ is one.
  void feldGleich_data() {
    QTest::addColumn<QVariant>("gespeichert");
    QTest::addColumn<QVariant>("gezeigt");
    QTest::addColumn<bool>("gleich");
    const QString memo = QStringLiteral("Zeile 1\nZeile 2");
    QTest::newRow("CR LF") << QVariant("Zeile 1\r\nZeile 2") << QVariant(memo) << true;
    QTest::newRow("CR allein") << QVariant("Zeile 1\rZeile 2") << QVariant(memo) << true;
    QTest::newRow("Absatztrenner") << QVariant(QStringLiteral("Zeile 1") + QChar(QChar::ParagraphSeparator) + "Zeile 2") << QVariant(memo)
                                   << true;
    QTest::newRow("geschütztes Leerzeichen") << QVariant(QStringLiteral("5") + QChar(QChar::Nbsp) + "km") << QVariant("5 km") << true;
    QTest::newRow("LF gespeichert, CR LF gegeben") << QVariant(memo) << QVariant("Zeile 1\r\nZeile 2") << true;
    QTest::newRow("NULL und leer") << QVariant() << QVariant(QString("")) << true;
    QTest::newRow("Betrag als Zahl") << QVariant(QString("5.50")) << QVariant(5.5) << true;
    QTest::newRow("Zeile mehr") << QVariant("Zeile 1\r\nZeile 2") << QVariant("Zeile 1\n\nZeile 2") << false;
    QTest::newRow("Umbruch am Ende") << QVariant("Zeile 1\r\n") << QVariant("Zeile 1") << false;
    QTest::newRow("anderer Text") << QVariant("Zeile 1\r\nZeile 2") << QVariant("Zeile 1\nZeile 3") << false;
    QTest::newRow("Leerzeichen statt Umbruch") << QVariant("Zeile 1\r\nZeile 2") << QVariant("Zeile 1 Zeile 2") << false;
  }
  void feldGleich() {
    QFETCH(QVariant, gespeichert);
    QFETCH(QVariant, gezeigt);
    QFETCH(bool, gleich);
    QCOMPARE(TDatensatz::feldGleich(gespeichert, gezeigt), gleich);
    QCOMPARE(TDatensatz::feldGleich(gezeigt, gespeichert), gleich);
    TDatensatz vorher(QStringLiteral("t"), {QStringLiteral("bemerkungen")}), neu = vorher;
    vorher.setzen(QStringLiteral("bemerkungen"), gespeichert);
    neu.setzen(QStringLiteral("bemerkungen"), gezeigt);
    QCOMPARE(neu.unterschiede(vorher).isEmpty(), gleich);
  }
};

QTEST_MAIN(TestDatensatz)
#include "tst_datensatz.moc"
