#include "Testdatenbank.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"
#include "platform/Zeichengrenze.h"

#include <QLineEdit>
#include <QtTest>

// Text and the width of its column: the server counts characters, and what the user typed is
// never stored shortened without a word.
class TestTabelle : public QObject {
  Q_OBJECT
  Testdatenbank m_db;

  static QString emoji() { return QString::fromUtf8("\xF0\x9F\x98\x80"); }  // one character, two UTF-16 units

private slots:
  void initTestCase() {
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(QStringLiteral("CREATE TABLE texte (zaehler INT AUTO_INCREMENT PRIMARY KEY, kurz VARCHAR(10), "
                                           "lang LONGTEXT);")));
  }

  void zeichenStattEinheiten_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("zeichen");
    QTest::newRow("leer") << QString() << 0;
    QTest::newRow("Umlaute") << QStringLiteral("Größe") << 5;
    QTest::newRow("Emoji") << QString(emoji() + emoji() + QStringLiteral("a")) << 3;
    QTest::newRow("einzelnes Ersatzzeichen") << QString(QChar(0xD83D)) << 1;
  }
  void zeichenStattEinheiten() {
    QFETCH(QString, text);
    QFETCH(int, zeichen);
    QCOMPARE(TTabelle::zeichenzahl(text), zeichen);
  }

  // A text of exactly the column's width is stored whole, an emoji at its end included.
  void passenderTextBleibtGanz() {
    TESTDATENBANK(m_db);
    TTabelle t(m_db.verbindung(), QStringLiteral("texte"));
    QVERIFY(t.oeffnen());
    const QString text = QStringLiteral("123456789") + emoji();
    TDatensatz z = t.neuerDatensatz();
    z.setzen(QStringLiteral("kurz"), text);
    const QVariant k = t.einfuegen(z);
    QVERIFY2(k.isValid(), qPrintable(t.letzterFehler()));
    QCOMPARE(m_db.verbindung().einzelwert(QStringLiteral("SELECT kurz FROM texte WHERE zaehler = ?"), {k}).toString(), text);
    // What the program cuts on purpose is cut by characters, never inside a pair.
    QCOMPARE(t.zuschneiden(QStringLiteral("kurz"), QString(emoji().repeated(11))).toString(), emoji().repeated(10));
    QCOMPARE(t.zuschneiden(QStringLiteral("kurz"), text).toString(), text);
  }

  // A field of a column's width shows a stored text whole and stops input at the width in characters.
  void feldSchneidetNichts() {
    QLineEdit e;
    Zeichengrenzesetzen(&e, 10);
    const QString text = QStringLiteral("123456789") + emoji();
    e.setText(text);
    QCOMPARE(e.text(), text);
    QTest::keyClicks(&e, QStringLiteral("x"));
    QCOMPARE(e.text(), text);
    e.clear();
    QTest::keyClicks(&e, QStringLiteral("12345678901"));
    QCOMPARE(e.text(), QStringLiteral("1234567890"));
  }

  // A text longer than its column is refused on insert and update, naming field and width;
  // nothing is written, and a transaction around it fails.
  void zuLangerTextWirdAbgelehnt() {
    TESTDATENBANK(m_db);
    TVerbindung &v = m_db.verbindung();
    TTabelle t(v, QStringLiteral("texte"));
    QVERIFY(t.oeffnen());
    const int vorher = v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM texte")).toInt();
    TDatensatz z = t.neuerDatensatz();
    z.setzen(QStringLiteral("kurz"), QString(10000, QLatin1Char('x')));
    QVERIFY(!t.einfuegen(z).isValid());
    QVERIFY(t.zuLang());
    QCOMPARE(t.meldung(), QStringLiteral("Der Text im Feld \"kurz\" ist zu lang: höchstens 10 Zeichen, eingegeben sind 10000."));
    QCOMPARE(v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM texte")).toInt(), vorher);

    TDatensatz alt = t.neuerDatensatz();
    alt.setzen(QStringLiteral("kurz"), QStringLiteral("kurz"));
    QVERIFY(t.einfuegen(alt).isValid());
    TDatensatz neu = alt;
    neu.setzen(QStringLiteral("kurz"), QStringLiteral("elf Zeichen"));
    neu.setzen(QStringLiteral("lang"), QString(100000, QLatin1Char('y')));
    {
      TTransaktion tr(v);
      QVERIFY(!t.aendern(neu, &alt));
      QVERIFY(t.zuLang());
      QVERIFY(t.meldung().contains(QStringLiteral("höchstens 10 Zeichen")));
      QVERIFY(!tr.bestaetigen());
    }
    QVERIFY(v.einzelwert(QStringLiteral("SELECT lang FROM texte WHERE zaehler = ?"), {alt.wert(QStringLiteral("zaehler"))}).isNull());
    // The next write starts afresh.
    neu.setzen(QStringLiteral("kurz"), QStringLiteral("zehn Zeich"));
    QVERIFY(t.aendern(neu, &alt));
    QVERIFY(!t.zuLang());
  }
};

QTEST_MAIN(TestTabelle)
#include "tst_tabelle.moc"
