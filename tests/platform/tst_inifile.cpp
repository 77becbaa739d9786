/*
 * Checks the INI file class: section and key names match without regard to case, numbers and truth
 * values fall back to a default, a save changes keys in place and keeps comments and unknown keys,
 * values with line breaks survive a round trip, and bytes that are not UTF-8 are read as
 * Windows-1252. It also checks that a saved file is readable by its owner only and that a file
 * which exists but cannot be read is never replaced.
 */
#include "Ohnedateirechte.h"
#include "platform/IniFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestIniFile : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  QString datei(const QString &name) { return m_dir.filePath(name); }
  // The QFile closes when this returns, so the bytes are on disk before a reader opens them; a
  // failed QVERIFY here ends only this helper, not the test.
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
    // The bool default here is true, so these rows show only that 0 reads as false and every other
    // number as true; "True" and an empty value are no number and give the integer default 7.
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
    // The changed key keeps its spelling and place, and the new key follows the last key of its
    // section with the file's CR LF endings.
    QVERIFY(text.startsWith("; Kommentar\r\n[SQL]\r\nServer=db2\r\nEigenes=bleibt\r\nNeu=n\r\n"));
    TIniFile ini(datei("b.ini"));
    QCOMPARE(ini.readString("anderes", "x"), QString("1"));
    QCOMPARE(ini.readString("neu", "a"), QString("C:\\Pfad\\"));
  }

  void mehrzeiligeWerte() {
    TIniFile ini(datei("m.ini"));
    // The value mixes CR LF, a bare LF and a backslash before n, which must not turn into a line
    // break.
    const QString text = "Zeile 1\r\nZeile 2 mit C:\\neu\nEnde";
    ini.writeString("Dienstplan", "vorText", text);
    ini.writeString("Dienstplan", "nachText", "einzeilig");
    QVERIFY(ini.speichern());
    TIniFile neu(datei("m.ini"));
    QCOMPARE(neu.readString("Dienstplan", "vorText"), text);
    // Section names are looked up without regard to case; keys come back in the order written.
    QCOMPARE(neu.readSection("dienstplan"), QStringList({"vorText", "nachText"}));
  }

  void windows1252WennKeinUtf8() {
    schreiben("w.ini", QByteArray("[global]\r\nEinrichtung=M\xfc" "ller Stra\xdf" "e\r\n"));
    TIniFile ini(datei("w.ini"));
    QCOMPARE(ini.readString("global", "Einrichtung"), QString("Müller Straße"));
  }

  void fehlendeDatei() {
    TIniFile ini(datei("gibtsnicht.ini"));
    // A missing file counts as not loaded but is no read error, so saving may create it.
    QVERIFY(!ini.geladen());
    QVERIFY(!ini.lesefehler());
    QCOMPARE(ini.readInteger("a", "b", 14), 14);
    ini.writeInteger("a", "b", 15);
    QVERIFY(ini.speichern());  // a missing file is created
    QCOMPARE(TIniFile(datei("gibtsnicht.ini")).readInteger("a", "b", 14), 15);
  }

  // The file holds the scrambled database password: owner only, also when it was readable by others before.
  void gespeichertNurFuerDenBesitzer_data() {
    QTest::addColumn<bool>("vorhanden");
    QTest::newRow("neu") << false;
    QTest::newRow("vorher 0644") << true;
  }
  void gespeichertNurFuerDenBesitzer() {
    QFETCH(bool, vorhanden);
    const QString name = QStringLiteral("modus%1.ini").arg(vorhanden);
    if (vorhanden) {
      schreiben(name, "[SQL]\r\nServer=db1\r\n");
      QVERIFY(::chmod(QFile::encodeName(datei(name)).constData(), 0644) == 0);
    }
    // With umask 022 a newly created file would get 0644, so 0600 shows that the class sets the
    // mode itself; the old umask comes back before any check can end the test.
    const mode_t alt = ::umask(022);
    TIniFile ini(datei(name));
    ini.writeString("SQL", "Kennwort", "123456");
    const bool ok = ini.speichern();
    ::umask(alt);
    QVERIFY(ok);
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(datei(name)).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    // and again on the next save
    ini.writeString("SQL", "Kennwort", "654321");
    QVERIFY(ini.speichern());
    QVERIFY(::stat(QFile::encodeName(datei(name)).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    // filter matches every name that contains this one, so a temporary file named after it would
    // count too.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(name).size(), 1);  // no temporary file left
  }

  // A file that is there but cannot be read is never replaced by the few keys written since.
  void unlesbareDateiWirdNichtUeberschrieben() {
    const QByteArray inhalt = "[SQL]\r\nServer=db1\r\nKennwort=123\r\n[global]\r\nlastuser=anna\r\n";
    schreiben("gesperrt.ini", inhalt);
    const QByteArray pfad = QFile::encodeName(datei("gesperrt.ini"));
    QVERIFY(::chmod(pfad.constData(), 0) == 0);
    bool gespeichert = true;
    {
      TOhneDateirechte ohne;
      // When the process can read the file despite mode 000, the mode is restored first so the
      // folder can still be removed.
      if (QFile(datei("gesperrt.ini")).open(QIODevice::ReadOnly)) {
        ::chmod(pfad.constData(), 0600);
        QSKIP("Die Datei bleibt trotz Rechten 000 lesbar (Rechte des Prozesses).");
      }
      TIniFile ini(datei("gesperrt.ini"));
      QVERIFY(ini.lesefehler());
      QVERIFY(!ini.geladen());
      QVERIFY(!ini.fehler().isEmpty());
      ini.writeString("global", "lastuser", "bernd");
      // The result is kept and checked outside the block.
      gespeichert = ini.speichern();
    }
    QVERIFY(!gespeichert);
    QVERIFY(::chmod(pfad.constData(), 0600) == 0);
    QFile f(datei("gesperrt.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file still holds every byte it had, though lastuser was written.
    QCOMPARE(f.readAll(), inhalt);
  }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
