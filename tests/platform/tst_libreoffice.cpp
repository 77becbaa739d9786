#include "platform/LibreOffice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// A conversion that overruns its time ends with every process it started: the office that soffice
// starts as a process of its own must not live on, write its file late and take on later work.
class TestLibreOffice : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  // Whether the process runs (a zombie has ended; it only waits for its parent to collect it).
  static bool laeuft(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
      return false;
    const QByteArray stat = f.readAll();
    const qsizetype klammer = stat.lastIndexOf(')');
    return klammer >= 0 && stat.mid(klammer + 2, 1) != "Z";
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void ueberzogeneUmwandlungHinterlaesstNichts() {
    // In place of soffice: it starts the office as a process that outlives it, which writes the
    // PDF a second later, and a helper; then it waits for them, far beyond the limit.
    const QString pids = m_dir.filePath(QStringLiteral("pids.txt"));
    const QString programm = m_dir.filePath(QStringLiteral("soffice-haengt"));
    QFile f(programm);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do\n"
                           "  [ \"$vorher\" = --outdir ] && ziel=\"$a\"; vorher=\"$a\"; datei=\"$a\"\ndone\n"
                           "name=$(basename \"$datei\")\n"
                           "( sleep 1; echo pdf > \"$ziel/${name%.*}.pdf\"; exec sleep 60 ) &\n"
                           "office=$!\n"
                           "sleep 60 &\n"
                           "echo $$ $office $! > '%1'\n"
                           "wait\n")
                .arg(pids)
                .toUtf8());
    f.close();
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString quelle = m_dir.filePath(QStringLiteral("brief.docx"));
    QFile q(quelle);
    QVERIFY(q.open(QIODevice::WriteOnly));
    q.write("x");
    q.close();
    QTemporaryDir cache;
    qputenv("VELMOR_SOFFICE", programm.toUtf8());
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QString fehler;
    QElapsedTimer zeit;
    zeit.start();
    const QString pdf = LibreOffice::konvertieren(quelle, QStringLiteral("pdf"), m_dir.path(), &fehler, 500);
    const qint64 dauer = zeit.elapsed();
    qunsetenv("VELMOR_SOFFICE");
    qunsetenv("XDG_CACHE_HOME");
    QVERIFY(pdf.isEmpty());
    QCOMPARE(fehler, QStringLiteral("LibreOffice hat die Arbeit nicht rechtzeitig beendet."));
    QVERIFY2(dauer < 5000, qPrintable(QString::number(dauer)));

    QFile p(pids);
    QVERIFY(p.open(QIODevice::ReadOnly));
    const QList<QByteArray> nummern = p.readAll().simplified().split(' ');
    QCOMPARE(nummern.size(), 3);
    // Whatever the test finds, nothing of it outlives the test.
    const auto aufraeumen = qScopeGuard([&] {
      for (const QByteArray &n : nummern)
        if (n.toLongLong() > 0 && laeuft(n.toLongLong()))
          ::kill(pid_t(n.toLongLong()), SIGKILL);
    });
    // Each process of the conversion is gone (its parent may take a moment to collect it).
    for (const QByteArray &n : nummern) {
      const qint64 pid = n.toLongLong();
      QVERIFY(pid > 0);
      QTRY_VERIFY2_WITH_TIMEOUT(!laeuft(pid), qPrintable(QStringLiteral("Prozess %1 läuft noch").arg(pid)), 2000);
    }
    // Nothing writes the PDF after the conversion was given up.
    QTest::qWait(1200);
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("brief.pdf"))));
  }
};

QTEST_MAIN(TestLibreOffice)
#include "tst_libreoffice.moc"
