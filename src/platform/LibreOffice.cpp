#include "LibreOffice.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace LibreOffice {
QString programm() {
  const QString eigenes = qEnvironmentVariable("VELMOR_SOFFICE");
  if (!eigenes.isEmpty())
    return eigenes;
  const QString gefunden = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  return gefunden.isEmpty() ? QStringLiteral("soffice") : gefunden;
}

bool vorhanden() { return QFileInfo(programm()).isExecutable(); }

namespace {
// Runs soffice headless with a private profile; false with a reason.
bool ausfuehren(const QStringList &argumente, int zeitlimitMs, QString *fehler, QString *ausgabe) {
  // One private profile per process: the first start fills it, later ones are quicker.
  static QTemporaryDir profil;
  if (!profil.isValid()) {
    if (fehler)
      *fehler = QStringLiteral("Kein temporärer Ordner für LibreOffice.");
    return false;
  }
  QProcess p;
  p.setProgram(programm());
  p.setArguments(QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil.path()).toString(),
                             QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo")} +
                 argumente);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start();
  if (!p.waitForStarted(30000)) {
    if (fehler)
      *fehler = QStringLiteral("LibreOffice (%1) lässt sich nicht starten.").arg(programm());
    return false;
  }
  if (!p.waitForFinished(zeitlimitMs)) {
    p.kill();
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
