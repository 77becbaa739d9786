#include "platform/Excelmappe.h"
#include "platform/Tabellendatei.h"
#include "platform/Ziparchiv.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Workbooks from outside: a sheet whose row or cell references break the format's limits is
// refused with one message, never read in part or with memory beyond measure.
class TestTabellendatei : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  QString m_vorlage;

  // A copy of a valid workbook whose first sheet holds sheetData as given.
  QString mappe(const QString &name, const QByteArray &zeilen) {
    const QString datei = m_dir.filePath(name);
    const QByteArray blatt = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                             zeilen + "</sheetData></worksheet>";
    QString fehler;
    return Ziparchiv::kopieren(m_vorlage, datei, {{QStringLiteral("xl/worksheets/sheet1.xml"), blatt}}, {}, &fehler) ? datei : QString();
  }

  static QByteArray zelle(const QByteArray &ref, const QByteArray &text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_vorlage = m_dir.filePath(QStringLiteral("vorlage.xlsx"));
    TExcelMappe m(m_vorlage);
    m.text(0, 0, QStringLiteral("x"));
    QString fehler;
    QVERIFY2(m.speichern(&fehler), qPrintable(fehler));
  }

  void gueltigeVerweise() {
    const QString datei = mappe(QStringLiteral("gut.xlsx"), "<row r=\"1\">" + zelle("A1", "Name") + zelle("C1", "Ort") +
                                                                "</row><row r=\"3\">" + zelle("B3", "Berg") + "</row><row>" +
                                                                zelle("XFD4", "ganz rechts") + "</row>");
    QVERIFY(!datei.isEmpty());
    QString fehler;
    const QList<QStringList> z = Tabellendatei::lesen(datei, &fehler);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    QCOMPARE(z.size(), 4);
    QCOMPARE(z[0], (QStringList{"Name", "", "Ort"}));
    QCOMPARE(z[1], QStringList());
    QCOMPARE(z[2], (QStringList{"", "Berg"}));
    QCOMPARE(z[3].size(), 16384);
    QCOMPARE(z[3].last(), QStringLiteral("ganz rechts"));
  }

  void kaputteVerweise_data() {
    QTest::addColumn<QByteArray>("zeilen");
    QTest::newRow("Zeile 0") << QByteArray("<row r=\"0\">" + zelle("A1", "x") + "</row>");
    QTest::newRow("negative Zeile") << QByteArray("<row r=\"-5\">" + zelle("A1", "x") + "</row>");
    QTest::newRow("Zeile 2000000000") << QByteArray("<row r=\"2000000000\">" + zelle("A1", "x") + "</row>");
    QTest::newRow("Zeile hinter der letzten") << QByteArray("<row r=\"1048577\"></row>");
    QTest::newRow("keine Zahl") << QByteArray("<row r=\"eins\">" + zelle("A1", "x") + "</row>");
    QTest::newRow("Spalte hinter XFD") << QByteArray("<row r=\"1\">" + zelle("XFE1", "x") + "</row>");
    QTest::newRow("Zelle ohne Ort") << QByteArray("<row r=\"1\">" + zelle("1A", "x") + "</row>");
    // Within the limits cell by cell, but beyond what an import takes as a whole.
    QByteArray viele;
    for (int r = 1; r <= 130; ++r)
      viele += "<row r=\"" + QByteArray::number(r) + "\">" + zelle("XFD" + QByteArray::number(r), "x") + "</row>";
    QTest::newRow("zu viele Zellen") << viele;
  }
  void kaputteVerweise() {
    QFETCH(QByteArray, zeilen);
    const QString datei = mappe(QStringLiteral("kaputt.xlsx"), "<row r=\"1\">" + zelle("A1", "vorher") + "</row>" + zeilen);
    QVERIFY(!datei.isEmpty());
    QString fehler;
    QVERIFY(Tabellendatei::lesen(datei, &fehler).isEmpty());
    QCOMPARE(fehler, QStringLiteral("Die Datei \"kaputt.xlsx\" kann nicht gelesen werden."));
  }
};

QTEST_MAIN(TestTabellendatei)
#include "tst_tabellendatei.moc"
