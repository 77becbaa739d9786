#include "LibreOffice.h"
#include "Prozessstart.h"
#include "Prozesswarten.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <csignal>

namespace LibreOffice {
QString programm() {
  const QString eigenes = qEnvironmentVariable("VELMOR_SOFFICE");
  if (!eigenes.isEmpty())
    return eigenes;
  const QString gefunden = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  return gefunden.isEmpty() ? QStringLiteral("soffice") : gefunden;
}

bool vorhanden() { return QFileInfo(programm()).isExecutable(); }

bool ohneFenster(const QString &programm) {
  const QString pfad = QFileInfo(programm).canonicalFilePath();
  if (pfad.isEmpty())
    return false;
  const QDir ordner = QFileInfo(pfad).absoluteDir();
  if (!ordner.exists(QStringLiteral("soffice.bin")))
    return false;
  return ordner.entryList({QStringLiteral("libvclplug_*")}, QDir::Files).isEmpty();
}

namespace {
// Ends every process of a conversion: soffice starts the office as a process of its own, which
// outlives the one started here, goes on writing and takes every later conversion on itself.
void gruppeBeenden(qint64 gruppe) {
  if (gruppe > 0)
    ::kill(-pid_t(gruppe), SIGKILL);
}

// The user's own LibreOffice profile for the program's conversions, kept between runs: a new
// profile costs LibreOffice most of a minute on its first start. Only the user may enter it.
QString profilordner(QString *fehler) {
  QString basis = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (basis.isEmpty())
    basis = QDir::homePath() + QStringLiteral("/.cache");
  const QString ordner = basis + QStringLiteral("/velmor/libreoffice-profil");
  const QFileDevice::Permissions privat = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  if (!QDir().mkpath(ordner)) {
    if (fehler)
      *fehler = QStringLiteral("Der Ordner \"%1\" für LibreOffice kann nicht angelegt werden.").arg(ordner);
    return {};
  }
  QFile::setPermissions(basis + QStringLiteral("/velmor"), privat);
  QFile::setPermissions(ordner, privat);
  return ordner;
}

// Runs soffice headless with the private profile; false with a reason. The windows keep painting
// meanwhile (TProgrammwarten).
bool ausfuehren(const QStringList &argumente, int zeitlimitMs, QString *fehler, QString *ausgabe) {
  const QString profil = profilordner(fehler);
  if (profil.isEmpty())
    return false;
  // Until LibreOffice is done, the wait for another conversion included, the windows paint and
  // take no input.
  TProgrammwarten warten(QStringLiteral("LibreOffice bearbeitet das Dokument …"));
  // A second soffice on the same profile hands its work to the first and fails: a second
  // window or program of this user waits for the one that is at work.
  QLockFile sperre(profil + QStringLiteral(".lock"));
  sperre.setStaleLockTime(0);  // only a finished process frees it, however long it works
  QElapsedTimer gewartet;
  gewartet.start();
  while (!sperre.tryLock(0)) {
    if (sperre.error() != QLockFile::LockFailedError || gewartet.elapsed() > zeitlimitMs) {
      if (fehler)
        *fehler = sperre.error() == QLockFile::LockFailedError
                      ? QStringLiteral("LibreOffice ist noch mit einer anderen Umwandlung beschäftigt.")
                      : QStringLiteral("Der Ordner \"%1\" für LibreOffice ist nicht beschreibbar.").arg(profil);
      return false;
    }
    if (QCoreApplication::instance())
      TProgrammwarten::pause(100);
    else
      QThread::msleep(100);
  }
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  // A process group of its own, with every process the office starts in it.
  Prozessstart::starten(p, programm(),
                        QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil).toString(),
                                    QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo")} +
                            argumente,
                        Prozessstart::Art::EigeneSitzung);
  if (!p.waitForStarted(30000)) {
    if (fehler)
      *fehler = QStringLiteral("LibreOffice (%1) lässt sich nicht starten.").arg(programm());
    return false;
  }
  const qint64 gruppe = p.processId();
  bool fertig = p.state() == QProcess::NotRunning;
  if (!fertig && QCoreApplication::instance()) {
    fertig = Prozessabwarten(p, zeitlimitMs);
  } else if (!fertig) {
    fertig = p.waitForFinished(zeitlimitMs);
  }
  // Whatever of the group is left once soffice is done, or when the time is up, goes with it.
  gruppeBeenden(gruppe);
  if (!fertig) {
    p.waitForFinished(5000);
    if (fehler)
      *fehler = QStringLiteral("LibreOffice hat die Arbeit nicht rechtzeitig beendet.");
    return false;
  }
  if (ausgabe)
    *ausgabe = QString::fromLocal8Bit(p.readAll()).trimmed();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (fehler)
      *fehler = QStringLiteral("LibreOffice meldet einen Fehler: %1").arg(ausgabe ? *ausgabe : QString());
    return false;
  }
  return true;
}
}

bool drucken(const QString &datei, const QString &drucker, QString *fehler, int zeitlimitMs) {
  const QFileInfo quelle(datei);
  if (!quelle.isFile()) {
    if (fehler)
      *fehler = QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(QDir::toNativeSeparators(datei));
    return false;
  }
  QStringList argumente;
  if (drucker.isEmpty())
    argumente << QStringLiteral("-p");
  else
    argumente << QStringLiteral("--pt") << drucker;
  argumente << quelle.absoluteFilePath();
  QString ausgabe;
  return ausfuehren(argumente, zeitlimitMs, fehler, &ausgabe);
}

QString konvertieren(const QString &datei, const QString &format, const QString &zielordner, QString *fehler, int zeitlimitMs) {
  auto scheitern = [fehler](const QString &text) {
    if (fehler)
      *fehler = text;
    return QString();
  };
  const QFileInfo quelle(datei);
  if (!quelle.isFile())
    return scheitern(QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(QDir::toNativeSeparators(datei)));
  const QString ziel = QFileInfo(zielordner).absoluteFilePath();
  const QString endung = format.section(QLatin1Char(':'), 0, 0);
  const QString ergebnis = ziel + QLatin1Char('/') + quelle.completeBaseName() + QLatin1Char('.') + endung;
  QFile::remove(ergebnis);
  QString grund, ausgabe;
  // An absolute path never reads as an option.
  if (!ausfuehren({QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), ziel, quelle.absoluteFilePath()},
                  zeitlimitMs, &grund, &ausgabe))
    return scheitern(grund);
  if (!QFileInfo::exists(ergebnis))
    return scheitern(QStringLiteral("LibreOffice konnte \"%1\" nicht umwandeln: %2").arg(quelle.fileName(), ausgabe));
  return ergebnis;
}
}
