/*
 * Checks that Dateiablage::kopieren replaces an existing target with the source's content and
 * leaves nothing else in the folder. It also checks that when kopieren fails, because the source
 * is missing or the target is a folder with content, the old target stays and the error text names
 * the target in native separators.
 */
#include "platform/Dateiablage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestDateiablage : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  QString pfad(const QString &name) const { return m_dir.filePath(name); }
  static bool schreiben(const QString &datei, const QByteArray &inhalt) {
    QFile f(datei);
    // Success needs both the open and a complete write, so a short write also counts as failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(inhalt) == inhalt.size();
  }
  static QByteArray lesen(const QString &datei) {
    QFile f(datei);
    // A file that cannot be opened reads as the marker "(fehlt)", so a comparison fails instead of
    // matching an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
  }
  // Files of the folder, hidden ones included (a temporary file left over would show here).
  QStringList dateien() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

private slots:
  void init() {
    // Runs before each case, so every case starts in an empty folder and dateien() sees only that
    // case's files.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
  }

  void kopierenErsetztDasZiel() {
    QVERIFY(schreiben(pfad("neu.pdf"), "neu"));
    QVERIFY(schreiben(pfad("liste.pdf"), "alt"));
    QString fehler;
    QVERIFY(Dateiablage::kopieren(pfad("neu.pdf"), pfad("liste.pdf"), &fehler));
    QCOMPARE(lesen(pfad("liste.pdf")), QByteArray("neu"));
    QCOMPARE(dateien(), (QStringList{"liste.pdf", "neu.pdf"}));
    QVERIFY(fehler.isEmpty());
  }

  // The old export stays when the new one cannot be put in its place.
  void fehlschlagBehaeltDieAlteDatei_data() {
    QTest::addColumn<bool>("quelleFehlt");
    QTest::newRow("Kopie scheitert") << true;
    QTest::newRow("Umbenennen scheitert") << false;
  }
  void fehlschlagBehaeltDieAlteDatei() {
    QFETCH(bool, quelleFehlt);
    QString ziel = pfad("liste.pdf");
    if (quelleFehlt) {
      // neu.pdf is never written in this row, so the copy has no source.
      QVERIFY(schreiben(ziel, "alt"));
    } else {
      // A folder that holds something cannot be replaced by a file.
      QVERIFY(QDir(m_dir.path()).mkpath("liste.pdf/inhalt"));
      QVERIFY(schreiben(pfad("neu.pdf"), "neu"));
    }
    QString fehler;
    QVERIFY(!Dateiablage::kopieren(pfad("neu.pdf"), ziel, &fehler));
    QCOMPARE(fehler, QString("Die Datei \"%1\" konnte nicht gespeichert werden.").arg(QDir::toNativeSeparators(ziel)));
    if (quelleFehlt) {
      QCOMPARE(lesen(ziel), QByteArray("alt"));
      QCOMPARE(dateien(), QStringList{"liste.pdf"});
    } else {
      QVERIFY(QFileInfo(pfad("liste.pdf/inhalt")).isDir());
      // dateien() lists only files, so the untouched folder liste.pdf does not appear.
      QCOMPARE(dateien(), QStringList{"neu.pdf"});
    }
  }
};

QTEST_GUILESS_MAIN(TestDateiablage)
#include "tst_dateiablage.moc"
