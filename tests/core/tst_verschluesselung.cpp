/*
 * Tests a pair of text ciphers. Encryption XORs each character with the key character at the same
 * place, starting the key over when it runs out, and writes each result as zero-padded decimal
 * digits. Decryption reads these back in groups of three digits. The tests check known values,
 * round trips and malformed input. An empty key, or text that is not made only of three-digit
 * groups, gives an empty string.
 */
#include "core/uEncrypt.h"

#include <QtTest>

class TestVerschluesselung : public QObject {
  Q_OBJECT

private slots:
  void bekannteWerte_data() {
    QTest::addColumn<QString>("klartext");
    QTest::addColumn<QString>("schluessel");
    QTest::addColumn<QString>("verschluesselt");
    // 'a'^'a' = 0, 'b'^'b' = 0, 'c'^'a' = 2: the key starts over after its last character.
    QTest::newRow("Schluessel wiederholt") << "abc" << "ab" << "000000002";
    QTest::newRow("eingebauter Schluessel") << "A" << "Velmor!" << "023";  // 65 ^ 86
    // 0x20AC ^ 0x56 = 8442 needs four digits, so the group grows past three; the "vier Stellen"
    // case shows that decryption rejects such text.
    QTest::newRow("mehr als drei Stellen") << QString(QChar(0x20AC)) << "V" << "8442";  // 0x20AC ^ 0x56
    QTest::newRow("leerer Text") << "" << "Velmor!" << "";
    QTest::newRow("leerer Schluessel") << "geheim" << "" << "";
  }
  void bekannteWerte() {
    QFETCH(QString, klartext);
    QFETCH(QString, schluessel);
    QFETCH(QString, verschluesselt);
    QCOMPARE(Textverschluesseln(klartext, schluessel), verschluesselt);
  }

  void hinUndZurueck_data() {
    QTest::addColumn<QString>("klartext");
    QTest::addColumn<QString>("schluessel");
    QTest::newRow("kurz") << "geheim" << Standardkennwortschluessel;
    QTest::newRow("laenger als der Schluessel") << "Ein langes Kennwort: äöüß ÄÖÜ !\"§$%&/()=?" << Standardkennwortschluessel;
    QTest::newRow("anderer Schluessel") << "root-Kennwort 2024" << "Abcdef!";
    QTest::newRow("Zeichen 0") << QString(QChar(u'!')) << "!";  // '!' ^ '!' = 0 -> "000"
  }
  void hinUndZurueck() {
    QFETCH(QString, klartext);
    QFETCH(QString, schluessel);
    const QString v = Textverschluesseln(klartext, schluessel);
    // This length check holds only while every XOR result stays below 1000, as it does for the
    // characters used here.
    QCOMPARE(v.size(), klartext.size() * 3);
    QCOMPARE(Textentschluesseln(v, schluessel), klartext);
  }

  void ungueltigesGibtLeer_data() {
    QTest::addColumn<QString>("verschluesselt");
    QTest::newRow("leer") << "";
    // Two digits are not a whole group of three, so the input is rejected.
    QTest::newRow("keine Dreiergruppe") << "02";
    QTest::newRow("vier Stellen") << "8442";
    QTest::newRow("Buchstabe") << "02x023";
    QTest::newRow("Vorzeichen") << "-23";
    QTest::newRow("Leerzeichen") << " 23";
  }
  void ungueltigesGibtLeer() {
    QFETCH(QString, verschluesselt);
    QCOMPARE(Textentschluesseln(verschluesselt, Standardkennwortschluessel), QString());
  }

  void leererSchluesselBeimEntschluesseln() { QCOMPARE(Textentschluesseln("023", ""), QString()); }
};

QTEST_GUILESS_MAIN(TestVerschluesselung)
#include "tst_verschluesselung.moc"
