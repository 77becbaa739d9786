/*
 * Checks the spreadsheet writer: it turns zero-based column numbers into letter names and back,
 * stores text and numbers that a converted copy reads back unchanged, keeps characters that XML
 * forbids out of the sheet, leaves a saved file readable by its owner only, and keeps an existing
 * file when a save fails or is dropped. All files go into one temporary folder held by the test
 * object for the whole run, so tests keep apart by file name; both rows of the character test
 * write the same file, one after the other.
 */
#include "Besitzerdatei.h"
#include "Dokumentpruefung.h"
#include "platform/Excelmappe.h"
#include "platform/Tabellendatei.h"
#include "platform/Ziparchiv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

class TestExcelmappe : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private slots:
  // Names count in base 26 with no zero digit: 25 is Z, and 26 starts over at AA; 55 = 2·26 + 3
  // gives B and the fourth letter, D; 16383 is the last column a sheet allows.
  void spaltennamen_data() {
    QTest::addColumn<int>("spalte");
    QTest::addColumn<QString>("name");
    QTest::newRow("erste") << 0 << "A";
    QTest::newRow("Z") << 25 << "Z";
    QTest::newRow("AA") << 26 << "AA";
    QTest::newRow("AZ") << 51 << "AZ";
    QTest::newRow("BA") << 52 << "BA";
    QTest::newRow("BD") << 55 << "BD";
    QTest::newRow("ZZ") << 701 << "ZZ";
    QTest::newRow("AAA") << 702 << "AAA";
    QTest::newRow("letzte") << 16383 << "XFD";
    QTest::newRow("negativ") << -1 << "";
  }
  void spaltennamen() {
    QFETCH(int, spalte);
    QFETCH(QString, name);
    QCOMPARE(Excel::spaltenname(spalte), name);
    if (spalte >= 0) {
      // Reading the name back gives the column again.
      int s = -1, z = -1;
      // Rows are counted from zero too, so row 7 comes back as 6.
      QVERIFY(Excel::zelleLesen(name + QStringLiteral("7"), s, z));
      QCOMPARE(s, spalte);
      QCOMPARE(z, 6);
    }
  }

  void zellenUndBereiche() {
    QCOMPARE(Excel::zellenname(55, 1), QString("BD2"));
    int s = 0, z = 0, von = 0, bis = 0;
    // Dollar signs are ignored; A0 fails because rows start at 1, 3B because the letters must come
    // first, and XFE1 because it lies past the last column.
    QVERIFY(Excel::zelleLesen("$B$3", s, z));
    QCOMPARE(QPoint(s, z), QPoint(1, 2));
    QVERIFY(!Excel::zelleLesen("A0", s, z));
    QVERIFY(!Excel::zelleLesen("3B", s, z));
    QVERIFY(!Excel::zelleLesen("XFE1", s, z));
    QVERIFY(Excel::zeilenbereichLesen("$1:$2", von, bis));
    QCOMPARE(QPoint(von, bis), QPoint(0, 1));
    QVERIFY(Excel::zeilenbereichLesen("3", von, bis));
    QCOMPARE(QPoint(von, bis), QPoint(2, 2));
    // A range that runs backwards is refused, and a cell range is no column range.
    QVERIFY(!Excel::zeilenbereichLesen("$2:$1", von, bis));
    QVERIFY(Excel::spaltenbereichLesen("$A:$C", von, bis));
    QCOMPARE(QPoint(von, bis), QPoint(0, 2));
    QVERIFY(!Excel::spaltenbereichLesen("A1:C1", von, bis));
  }

  void mappeHaeltTexteUndZahlen() {
    WERKZEUG("soffice");
    const QString datei = m_dir.filePath("werte.xlsx");
    {
      // The workbook object ends with this block, so the file read back holds only what speichern
      // wrote.
      TExcelMappe m(datei);
      QVERIFY(m.ok());
      m.text(0, 0, "PLZ");
      m.text(0, 1, "Betrag");
      m.text(1, 0, "01234");           // stays text with its leading zero
      m.zahl(1, 1, 12.5);
      m.text(2, 0, "=A1+B1");          // text, never a formula
      m.text(2, 1, "Zeile 1\nZeile 2");
      m.text(3, 0, QString(40000, QLatin1Char('x')));  // cut to Excel's cell limit
      m.text(3, 1, QString(32766, QLatin1Char('x')) + QStringLiteral("😀y"));  // never inside a character
      QString fehler;
      QVERIFY2(m.speichern(&fehler), qPrintable(fehler));
    }
    QString fehler;
    const QList<QStringList> zeilen = Dokumentpruefung::alsCsv(datei, &fehler);
    QVERIFY2(!zeilen.isEmpty(), qPrintable(fehler));
    // A leading apostrophe marks a cell that the converter saw as text; the number comes back
    // bare.
    QCOMPARE(zeilen.value(1), (QStringList{"'01234", "12.5"}));
    QCOMPARE(zeilen.value(2), (QStringList{"'=A1+B1", "'Zeile 1\nZeile 2"}));
    // The 40000 characters come back as 32767 plus the apostrophe.
    QCOMPARE(zeilen.value(3).value(0).size(), 32767 + 1);
    // The emoji would take units 32767 and 32768, one more than fits, so it goes whole and the y
    // after it goes with it.
    QCOMPARE(zeilen.value(3).value(1), "'" + QString(32766, QLatin1Char('x')));
  }

  // Characters XML does not allow stay out of the sheet, in the grid's row by row export as in
  // the others: the file stays one a spreadsheet program opens, the other characters stay.
  void untauglicheZeichenBleibenDraussen_data() {
    QTest::addColumn<bool>("zeilenweise");
    QTest::newRow("zeilenweise") << true;
    QTest::newRow("ganz") << false;
  }
  void untauglicheZeichenBleibenDraussen() {
    QFETCH(bool, zeilenweise);
    const QString datei = m_dir.filePath(QStringLiteral("zeichen.xlsx"));
    {
      TExcelMappe m(datei, {}, zeilenweise);
      // U+FFFE, U+FFFF, control character 1 and the lone high surrogate go; the vertical tab comes
      // back as a line break; the full emoji pair stays.
      m.text(0, 0, QStringLiteral("a") + QChar(0xFFFE) + QStringLiteral("b") + QChar(0xFFFF) + QStringLiteral("c"));
      m.text(0, 1, QStringLiteral("x") + QChar(1) + QStringLiteral("y\vz"));
      m.text(0, 2, QStringLiteral("halb") + QChar(0xD83D) + QStringLiteral(" ganz 😀"));
      m.text(0, 3, QString(QChar(0xFFFF)));
      // Tab, CR LF and umlauts are allowed in XML and stay.
      m.text(1, 0, QStringLiteral("Grüße\tund\r\nZeilen"));
      QString fehler;
      QVERIFY2(m.speichern(&fehler), qPrintable(fehler));
    }
    QByteArray xml;
    QVERIFY(Ziparchiv::lesen(datei, QStringLiteral("xl/worksheets/sheet1.xml"), xml));
    QXmlStreamReader leser(xml);
    // Reading the sheet to its end proves its XML is well-formed.
    while (!leser.atEnd())
      leser.readNext();
    QVERIFY2(!leser.hasError(), qPrintable(leser.errorString()));
    QString fehler;
    const QList<QStringList> zeilen = Tabellendatei::lesen(datei, &fehler);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    // The cell holding only U+FFFF ends up empty, so the row reads back with three cells.
    QCOMPARE(zeilen.value(0), (QStringList{"abc", "xy\nz", "halb ganz 😀"}));
    QCOMPARE(zeilen.value(1), (QStringList{"Grüße\tund\r\nZeilen"}));
  }

  // An export replaces a file that others could read with one that is the owner's alone.
  void exportGehoertDemBesitzer() {
    const QString datei = m_dir.filePath("liste.xlsx");
    QFile f(datei);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The file exists beforehand with read rights for group and others.
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    TExcelMappe m(datei);
    m.text(0, 0, "Müller");
    QString fehler;
    QVERIFY2(m.speichern(&fehler), qPrintable(fehler));
    QVERIFY(besitzerAllein(datei));
  }

  void fehlgeschlagenesSpeichernBehaeltAlteDatei() {
    // The target folder does not exist: the write fails and says so.
    TExcelMappe m(m_dir.filePath("fehlt/x.xlsx"));
    m.text(0, 0, "a");
    QString fehler;
    QVERIFY(!m.speichern(&fehler));
    QVERIFY(fehler.contains("x.xlsx"));

    const QString datei = m_dir.filePath("alt.xlsx");
    QFile f(datei);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("alt");
    f.close();
    {
      TExcelMappe verworfen(datei);
      verworfen.text(0, 0, "neu");
      verworfen.verwerfen();
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("alt"));
    // Hidden files are listed too, so no leftover temporary file is missed.
    QCOMPARE(QDir(m_dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
  }
};

QTEST_MAIN(TestExcelmappe)
#include "tst_excelmappe.moc"
