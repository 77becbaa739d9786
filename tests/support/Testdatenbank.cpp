#include "Testdatenbank.h"

#include "core/Tools.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

QString Testdatenbank::socket() { return qEnvironmentVariable("VELMOR_TEST_SOCKET"); }

Testdatenbank::Testdatenbank(bool mitSeed, bool mitNachschlagewerten, const QString &serversocket, const QString &schema)
    : m_socket(serversocket.isEmpty() ? socket() : serversocket) {
  if (m_socket.isEmpty()) {
    m_fehler = QStringLiteral("VELMOR_TEST_SOCKET ist nicht gesetzt.");
    return;
  }
  const QString basis = QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
  QString name = QStringLiteral("t_%1_%2_%3").arg(basis).arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(100000));
  name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
  m_daten.server = m_socket;
  // The test server lets in the OS user through the socket, without a password.
  m_daten.benutzer = Windowsbenutzernameermitteln();
  m_daten.datenbank = name.left(60);
  if (!client({QStringLiteral("-e"), QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(m_daten.datenbank)}, {}))
    return;
  QStringList dateien{schema};
  if (mitSeed)
    dateien << QStringLiteral("/db/seed.sql");
  for (const QString &d : dateien) {
    QFile f(quellordner() + d);
    if (!f.open(QIODevice::ReadOnly)) {
      m_fehler = QStringLiteral("%1 fehlt").arg(d);
      return;
    }
    QString sql = QString::fromUtf8(f.readAll());
    if (d.endsWith(QLatin1String("seed.sql")) && !mitNachschlagewerten) {
      const qsizetype nachschlagewerte = sql.indexOf(QLatin1String("\n-- Lookup values"));
      if (nachschlagewerte >= 0)
        sql.truncate(nachschlagewerte + 1);
    }
    if (!sqlLaden(sql))
      return;
  }
  if (!m_verbindung.verbinden(m_daten)) {
    m_fehler = m_verbindung.letzterFehler();
    return;
  }
  m_bereit = true;
}

Testdatenbank::~Testdatenbank() {
  m_verbindung.trennen();
  if (!m_daten.datenbank.isEmpty() && !m_socket.isEmpty())
    client({QStringLiteral("-e"), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_daten.datenbank)}, {});
}

bool Testdatenbank::sqlLaden(const QString &sql) {
  return client({m_daten.datenbank}, sql.toUtf8());
}

bool Testdatenbank::client(const QStringList &argumente, const QByteArray &eingabe) {
  QProcess p;
  p.setProgram(QStringLiteral("mariadb"));
  p.setArguments(QStringList{QStringLiteral("--no-defaults"), QStringLiteral("-S"), m_socket, QStringLiteral("-u") + Windowsbenutzernameermitteln(),
                             QStringLiteral("--default-character-set=utf8mb4")} + argumente);
  p.start();
  if (!p.waitForStarted()) {
    m_fehler = QStringLiteral("mariadb-Client startet nicht");
    return false;
  }
  p.write(eingabe);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    m_fehler = QString::fromUtf8(p.readAllStandardError());
    return false;
  }
  return true;
}
