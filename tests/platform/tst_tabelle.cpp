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
  // A row another workstation holds locked: the save fails with a message that says so, and the
  // form keeps what was typed, to save it again once the lock is gone.
  void gesperrteZeileBehaeltEingaben() {
    TESTDATENBANK(m_db);
    TTabelle t(m_db.verbindung(), QStringLiteral("texte"));
    QVERIFY(t.oeffnen());
    TDatensatz z = t.neuerDatensatz();
    z.setzen(QStringLiteral("kurz"), QStringLiteral("alt"));
    const QVariant k = t.einfuegen(z);
    QVERIFY(k.isValid());
    const TDatensatz vorher = *t.finden(k);
    TDatensatz neu = vorher;
    neu.setzen(QStringLiteral("kurz"), QStringLiteral("neu"));

    TVerbindung andere;
    QVERIFY(andere.verbinden(m_db.daten()));
    QVERIFY(andere.transaktionBeginnen());
    QVERIFY(!andere.einzelwert(QStringLiteral("SELECT zaehler FROM texte WHERE zaehler = ? FOR UPDATE"), {k}).isNull());
    QVERIFY(m_db.verbindung().aendern(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")) >= 0);

    QVERIFY(!t.aendern(neu, &vorher));
    QVERIFY(t.eingabenBehalten());
    QVERIFY2(t.meldung().contains(QStringLiteral("anderen Arbeitsplatz")), qPrintable(t.meldung()));

    // A conflict afterwards still shows the stored row.
    andere.transaktionZurueck();
    QVERIFY(t.aendern(neu, &vorher));
    TDatensatz spaeter = vorher;
    spaeter.setzen(QStringLiteral("kurz"), QStringLiteral("anders"));
    QVERIFY(!t.aendern(spaeter, &vorher));
    QCOMPARE(t.letztesErgebnis(), TSchreibergebnis::Konflikt);
    QVERIFY(!t.eingabenBehalten());
    QVERIFY(m_db.verbindung().aendern(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT")) >= 0);
  }

  // The same when the lock meets a step that follows the write in its transaction (as the
  // address search pieces do), whose own rollback to a savepoint runs after the failure.
  void gesperrterNachlaufBehaeltEingaben() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden(QStringLiteral("CREATE TABLE folgen (zaehler INT PRIMARY KEY, kurz VARCHAR(10)); "
                                         "CREATE TABLE nebenan (zaehler INT PRIMARY KEY, wert INT); "
                                         "INSERT INTO folgen VALUES (1, 'alt'); INSERT INTO nebenan VALUES (1, 0);")));
    TTabelle::nachlaufSetzen(QStringLiteral("folgen"), [](TVerbindung &v, const QVariantList &, const QStringList &) {
      TTransaktion t(v);
      return t.ok() && v.aendern(QStringLiteral("UPDATE nebenan SET wert = wert + 1 WHERE zaehler = 1")) >= 0 && t.bestaetigen();
    });
    TTabelle t(m_db.verbindung(), QStringLiteral("folgen"));
    QVERIFY(t.oeffnen());
    const TDatensatz vorher = *t.finden(1);
    TDatensatz neu = vorher;
    neu.setzen(QStringLiteral("kurz"), QStringLiteral("neu"));

    TVerbindung andere;
    QVERIFY(andere.verbinden(m_db.daten()));
    QVERIFY(andere.transaktionBeginnen());
    QVERIFY(andere.aendern(QStringLiteral("UPDATE nebenan SET wert = 5 WHERE zaehler = 1")) == 1);
    QVERIFY(m_db.verbindung().aendern(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")) >= 0);
    QVERIFY(!t.aendern(neu, &vorher));
    QVERIFY(t.eingabenBehalten());
    QCOMPARE(m_db.verbindung().einzelwert(QStringLiteral("SELECT kurz FROM folgen WHERE zaehler = 1")).toString(), QStringLiteral("alt"));
    andere.transaktionZurueck();
    QVERIFY2(t.aendern(neu, &vorher), qPrintable(t.letzterFehler()));
    QVERIFY(m_db.verbindung().aendern(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT")) >= 0);
  }

  // Two workstations stamp every save: the stamp is written but not held to the snapshot, so
  // saves of different fields both go in; the same field still meets a conflict, which the
  // merge resolves against the row as stored now.
  void stempelUndZusammenfuehren() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden(QStringLiteral("CREATE TABLE gestempelt (zaehler INT PRIMARY KEY, a VARCHAR(10), b VARCHAR(10), "
                                         "letzteaenderung DATETIME, letzteaenderungvon VARCHAR(20)); "
                                         "INSERT INTO gestempelt VALUES (1, 'a', 'b', '2026-01-01 08:00', 'Alt');")));
    TTabelle t(m_db.verbindung(), QStringLiteral("gestempelt"));
    QVERIFY(t.oeffnen());
    const TDatensatz gelesen = *t.finden(1);
    const auto stempeln = [](TDatensatz &z, int stunde, const char *wer) {
      z.setzen(QStringLiteral("letzteaenderung"), QDateTime(QDate(2026, 6, 1), QTime(stunde, 0)));
      z.setzen(QStringLiteral("letzteaenderungvon"), QString::fromLatin1(wer));
    };
    TDatensatz dort = gelesen, hier = gelesen;
    dort.setzen(QStringLiteral("a"), QStringLiteral("dort"));
    stempeln(dort, 9, "Bert");
    QVERIFY(t.aendern(dort, &gelesen));
    hier.setzen(QStringLiteral("b"), QStringLiteral("hier"));
    stempeln(hier, 10, "Anna");
    QVERIFY2(t.aendern(hier, &gelesen), qPrintable(t.letzterFehler()));
    QCOMPARE(m_db.verbindung().einzelwert(QStringLiteral("SELECT CONCAT_WS('|', a, b, letzteaenderungvon) FROM gestempelt")).toString(),
             QStringLiteral("dort|hier|Anna"));

    // The same field: refused, then merged with what is stored.
    TDatensatz vorher = *t.finden(1);
    TDatensatz nochmal = vorher, eigen = vorher;
    nochmal.setzen(QStringLiteral("a"), QStringLiteral("dort2"));
    QVERIFY(t.aendern(nochmal, &vorher));
    eigen.setzen(QStringLiteral("a"), QStringLiteral("hier2"));
    eigen.setzen(QStringLiteral("b"), QStringLiteral("hier3"));
    QVERIFY(!t.aendern(eigen, &vorher));
    QCOMPARE(t.letztesErgebnis(), TSchreibergebnis::Konflikt);
    QVERIFY(!t.eingabenBehalten());
    const auto anderswo = t.zusammenfuehren(eigen, vorher);
    QVERIFY(anderswo && anderswo->size() == 1 && anderswo->first().spalte == QStringLiteral("a") && anderswo->first().auchHier);
    QVERIFY(t.zusammengefuehrt() && t.eingabenBehalten());
    // The user's entry stays, and the next save stores it, checked against the row as now stored.
    QCOMPARE(eigen.alsText(QStringLiteral("a")), QStringLiteral("hier2"));
    QCOMPARE(vorher.alsText(QStringLiteral("a")), QStringLiteral("dort2"));
    QVERIFY(t.aendern(eigen, &vorher));
    QCOMPARE(m_db.verbindung().einzelwert(QStringLiteral("SELECT CONCAT_WS('|', a, b) FROM gestempelt")).toString(),
             QStringLiteral("hier2|hier3"));
    QVERIFY(!t.zusammengefuehrt());

    // A row deleted meanwhile cannot be merged.
    QVERIFY(m_db.sqlLaden(QStringLiteral("DELETE FROM gestempelt;")));
    QVERIFY(!t.zusammenfuehren(eigen, vorher));
    QCOMPARE(t.letztesErgebnis(), TSchreibergebnis::Geloescht);
    QCOMPARE(t.meldung(), TTabelle::meldungGeloescht());
  }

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
