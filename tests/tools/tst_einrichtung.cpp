// The set-up tool that scripts/run.sh calls for a new installation.
#include "Testdatenbank.h"
#include "core/MySQLDatenbankDatenunit.h"
#include "core/uEncrypt.h"
#include "platform/IniFile.h"
#include "platform/Kennwort.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Runs the set-up program against a test database. m_dir stands in for the program folder, so
// config.ini persists between the two runs inside the test.
class TestEinrichtung : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  // The two passwords go to the set-up program through its environment and everything else as
  // arguments. The result is the exit code, or -1 when the process times out after 60 s or
  // crashes. ausgabe receives stderr only when the process finishes in time.
  int einrichten(const Testdatenbank &db, QString *ausgabe) {
    QProcess p;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("VELMOR_DB_KENNWORT", db.daten().kennwort);
    umgebung.insert("VELMOR_SU_KENNWORT", "Anfang 2026");
    p.setProcessEnvironment(umgebung);
    p.start(QStringLiteral(VELMOR_EINRICHTUNG),
            {"--programmordner", m_dir.path(), "--server", db.daten().server, "--datenbank", db.daten().datenbank,
             "--benutzer", db.daten().benutzer, "--superuser", "erste"});
    if (!p.waitForFinished(60000))
      return -1;
    *ausgabe = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  // Returns the permission bits including setuid, setgid and sticky. If stat fails it returns
  // 07777, which never equals an expected mode, so a missing file fails the comparison.
  static mode_t modus(const QString &datei) {
    struct stat st {};
    return ::stat(QFile::encodeName(datei).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
  }

private slots:
  void schreibtConfigNurFuerDenBesitzerUndLegtDenSuperuserAn() {
    Testdatenbank db;
    TESTDATENBANK(db);
    const QString ini = m_dir.filePath("config.ini");
    // An older config.ini, readable by everyone, with a section of its own.
    {
      QFile f(ini);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("[global]\r\nEinrichtung=Quellbrunn\r\n");
    }
    // Starts from 0644 so the later check shows that the tool narrowed the mode.
    QVERIFY(::chmod(QFile::encodeName(ini).constData(), 0644) == 0);

    QString ausgabe;
    QVERIFY2(einrichten(db, &ausgabe) == 0, qPrintable(ausgabe));
    QCOMPARE(modus(ini), mode_t(0600));
    const TIniFile gelesen(ini);
    // The set-up program must keep sections it does not write itself.
    QCOMPARE(gelesen.readString("global", "Einrichtung"), QString("Quellbrunn"));
    QCOMPARE(gelesen.readString("SQL", "Server"), db.daten().server);
    QCOMPARE(gelesen.readString("SQL", "Datenbankname"), db.daten().datenbank);
    // The password is stored encrypted. Decrypting it with the key derived from the same file must
    // give back the database password.
    QCOMPARE(Textentschluesseln(gelesen.readString("SQL", "Kennwort"), Kennwortschluessel(gelesen)), db.daten().kennwort);

    const QList<TDatensatz> nutzer =
        db.verbindung().zeilen("SELECT benutzername, passwort, superuser FROM nutzer WHERE benutzername = ?", {"erste"});
    QCOMPARE(nutzer.size(), 1);
    QCOMPARE(nutzer[0].alsInt("superuser"), 1);
    // The stored value is a hash, so it is checked with Kennwort::pruefen and not compared as
    // text.
    QVERIFY(Kennwort::pruefen("Anfang 2026", nutzer[0].alsText("passwort")));

    // A second run keeps the user and the mode.
    QVERIFY2(einrichten(db, &ausgabe) == 0, qPrintable(ausgabe));
    QCOMPARE(modus(ini), mode_t(0600));
    // A repeated run must not insert a second row for the same user.
    QCOMPARE(db.verbindung().einzelwert("SELECT COUNT(*) FROM nutzer WHERE benutzername = ?", {"erste"}).toInt(), 1);
  }
};

// A test main without a widget application, since only a process and the database are used.
QTEST_GUILESS_MAIN(TestEinrichtung)
#include "tst_einrichtung.moc"
