#include "platform/IniFile.h"

#include <QTemporaryDir>
#include <QtTest>

class TestIniFile : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  QString datei(const QString &name) { return m_dir.filePath(name); }
  void schreiben(const QString &name, const QByteArray &inhalt) {
    QFile f(datei(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
  }

private slots:
  void lesenOhneRuecksichtAufGrossschreibung() {
    schreiben("a.ini", "[Fuehrungen]\r\nStandardAnrede=Guten Tag, liebe Gäste; willkommen\r\n");
    TIniFile ini(datei("a.ini"));
    QCOMPARE(ini.readString("fuehrungen", "standardanrede"), QString("Guten Tag, liebe Gäste; willkommen"));
    QVERIFY(ini.valueExists("FUEHRUNGEN", "STANDARDANREDE"));
    QCOMPARE(ini.readString("fuehrungen", "fehlt", "x"), QString("x"));
  }

  void zahlenUndWahrheitswerte_data() {
    QTest::addColumn<QString>("wert");
    QTest::addColumn<int>("zahl");
    QTest::addColumn<bool>("bool_");
    QTest::newRow("null") << "0" << 0 << false;
    QTest::newRow("zwei") << "2" << 2 << true;
    QTest::newRow("True ist keine Zahl") << "True" << 7 << true;
    QTest::newRow("leer") << "" << 7 << true;
    QTest::newRow("negativ") << "-1" << -1 << true;
  }
  void zahlenUndWahrheitswerte() {
    QFETCH(QString, wert);
    QFETCH(int, zahl);
    QFETCH(bool, bool_);
    schreiben("z.ini", "[s]\nk=" + wert.toUtf8() + "\n");
    TIniFile ini(datei("z.ini"));
    QCOMPARE(ini.readInteger("s", "k", 7), zahl);
    QCOMPARE(ini.readBool("s", "k", true), bool_);
  }

  void schreibenBehaeltUnbekanntesUndAendertAnOrtUndStelle() {
    schreiben("b.ini", "; Kommentar\r\n[SQL]\r\nServer=db1\r\nEigenes=bleibt\r\n\r\n[Anderes]\r\nx=1\r\n");
    {
      TIniFile ini(datei("b.ini"));
      ini.writeString("sql", "SERVER", "db2");
      ini.writeString("sql", "Neu", "n");
      ini.writeString("Neu", "a", "C:\\Pfad\\");
      QVERIFY(ini.speichern());
    }
    QFile f(datei("b.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.startsWith("; Kommentar\r\n[SQL]\r\nServer=db2\r\nEigenes=bleibt\r\nNeu=n\r\n"));
    TIniFile ini(datei("b.ini"));
    QCOMPARE(ini.readString("anderes", "x"), QString("1"));
    QCOMPARE(ini.readString("neu", "a"), QString("C:\\Pfad\\"));
  }

  void mehrzeiligeWerte() {
    TIniFile ini(datei("m.ini"));
    const QString text = "Zeile 1\r\nZeile 2 mit C:\\neu\nEnde";
    ini.writeString("Dienstplan", "vorText", text);
    ini.writeString("Dienstplan", "nachText", "einzeilig");
    QVERIFY(ini.speichern());
    TIniFile neu(datei("m.ini"));
    QCOMPARE(neu.readString("Dienstplan", "vorText"), text);
    QCOMPARE(neu.readSection("dienstplan"), QStringList({"vorText", "nachText"}));
  }

  void windows1252WennKeinUtf8() {
    schreiben("w.ini", QByteArray("[global]\r\nEinrichtung=M\xfc" "ller Stra\xdf" "e\r\n"));
    TIniFile ini(datei("w.ini"));
    QCOMPARE(ini.readString("global", "Einrichtung"), QString("Müller Straße"));
  }

  void fehlendeDatei() {
    TIniFile ini(datei("gibtsnicht.ini"));
    QVERIFY(!ini.geladen());
    QCOMPARE(ini.readInteger("a", "b", 14), 14);
  }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
