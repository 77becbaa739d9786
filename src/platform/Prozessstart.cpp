#include "Prozessstart.h"
#include "Prozesswarten.h"

#include <QProcess>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// Runs in the child between fork and exec, so system calls only. The descriptors are marked, not
// closed: Qt's own pipe that reports a failed exec must stay open until the exec.
void nurStandardkanaele() {
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
    return;
  // Kernels before 5.11 (or a sandbox that refuses the call): one descriptor after the other.
  rlimit grenze{};
  int bis = 65536;
  if (::getrlimit(RLIMIT_NOFILE, &grenze) == 0 && grenze.rlim_cur != RLIM_INFINITY && grenze.rlim_cur < rlim_t(bis))
    bis = int(grenze.rlim_cur);
  for (int fd = 3; fd < bis; ++fd) {
    const int merkmale = ::fcntl(fd, F_GETFD);
    if (merkmale >= 0 && !(merkmale & FD_CLOEXEC))
      ::fcntl(fd, F_SETFD, merkmale | FD_CLOEXEC);
  }
}
}

namespace Prozessstart {
void starten(QProcess &prozess, const QString &programm, const QStringList &argumente, Art art) {
  if (art == Art::EigeneSitzung)
    prozess.setChildProcessModifier([] {
      ::setsid();
      nurStandardkanaele();
    });
  else
    prozess.setChildProcessModifier(nurStandardkanaele);
  prozess.start(programm, argumente);
}

std::optional<QByteArray> antwort(const QString &programm, const QStringList &argumente, int warteMs) {
  QProcess p;
  p.setProcessChannelMode(QProcess::SeparateChannels);
  starten(p, programm, argumente);
  if (!p.waitForStarted(10000))
    return std::nullopt;
  if (!Prozessabwarten(p, warteMs)) {
    p.kill();
    p.waitForFinished(1000);
    return std::nullopt;
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return std::nullopt;
  return p.readAllStandardOutput();
}

Uebergabe uebergeben(const QString &programm, const QStringList &argumente, int warteMs, const QString &wartetext,
                     const QString &arbeitsordner) {
  // Its output goes where this program's goes, not into a pipe: a pipe closes when this program
  // ends, and the next line the program writes would end it.
  auto *p = new QProcess;
  p->setProcessChannelMode(QProcess::ForwardedChannels);
  p->setStandardInputFile(QProcess::nullDevice());
  if (!arbeitsordner.isEmpty())
    p->setWorkingDirectory(arbeitsordner);
  starten(*p, programm, argumente, Art::EigeneSitzung);
  if (!p->waitForStarted(10000)) {
    delete p;
    return Uebergabe::NichtGestartet;
  }
  if (warteMs > 0)
    Prozessabwarten(*p, warteMs, wartetext);
  if (p->state() != QProcess::NotRunning) {
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    return Uebergabe::Laeuft;
  }
  const bool ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
  delete p;
  return ok ? Uebergabe::Beendet : Uebergabe::Fehlgeschlagen;
}
}
