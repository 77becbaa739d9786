/*
 * Starts a MariaDB server of the test's own in a temporary directory, using shell routines from
 * scripts/lib.sh. The destructor stops it if it still runs, and any failed routine leaves its
 * output in m_fehler.
 */
#include "Privatserver.h"

#include "Testdatenbank.h"

#include <QProcess>
#include <QStandardPaths>

Privatserver::Privatserver() {
  if (!vorhanden()) {
    m_fehler = QStringLiteral("mariadbd fehlt");
    return;
  }
  starten();
}

Privatserver::~Privatserver() {
  if (m_laeuft)
    stoppen();
}

bool Privatserver::vorhanden() {
  return !QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")}).isEmpty();
}

bool Privatserver::lib(const QString &aufruf) {
  // The routines of scripts/lib.sh; the folder and socket go in as arguments, never as text.
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  // Under bash -c, $0 is the script that source loads, and $1 and $2 are the data folder and the
  // socket. The literal 2 follows them as a further argument.
  p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("source \"$0\" && ") + aufruf + QStringLiteral(" \"$1\" \"$2\" 2"),
                                   Testdatenbank::quellordner() + QStringLiteral("/scripts/lib.sh"), m_ordner.filePath(QStringLiteral("daten")),
                                   socket()});
  // A timeout, a crash or a non-zero exit counts as failure, and the merged output becomes the
  // error text.
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    m_fehler = QString::fromUtf8(p.readAll());
    return false;
  }
  return true;
}

bool Privatserver::starten() {
  m_laeuft = m_ordner.isValid() && lib(QStringLiteral("server_starten"));
  return m_laeuft;
}

bool Privatserver::stoppen() {
  const bool ok = lib(QStringLiteral("server_stoppen"));
  if (ok)
    m_laeuft = false;
  return ok;
}
