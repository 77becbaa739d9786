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

QString konvertieren(const QString &datei, const QString &format, const QString &zielordner, QString *fehler, int zeitlimitMs) {
  auto scheitern = [fehler](const QString &text) {
    if (fehler)
      *fehler = text;
    return QString();
  };
  const QFileInfo quelle(datei);
  if (!quelle.isFile())
    return scheitern(QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(QDir::toNativeSeparators(datei)));
  // One private profile per process: the first start fills it, later ones are quicker.
  static QTemporaryDir profil;
  if (!profil.isValid())
    return scheitern(QStringLiteral("Kein temporärer Ordner für LibreOffice."));
  const QString ziel = QFileInfo(zielordner).absoluteFilePath();
  const QString endung = format.section(QLatin1Char(':'), 0, 0);
  const QString ergebnis = ziel + QLatin1Char('/') + quelle.completeBaseName() + QLatin1Char('.') + endung;
  QFile::remove(ergebnis);

  QProcess p;
  p.setProgram(programm());
  // An absolute path never reads as an option.
  p.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil.path()).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                  QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), ziel, quelle.absoluteFilePath()});
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start();
  if (!p.waitForStarted(30000))
    return scheitern(QStringLiteral("LibreOffice (%1) lässt sich nicht starten.").arg(programm()));
  if (!p.waitForFinished(zeitlimitMs)) {
    p.kill();
    p.waitForFinished(5000);
    return scheitern(QStringLiteral("LibreOffice hat die Umwandlung nicht rechtzeitig beendet."));
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo::exists(ergebnis))
    return scheitern(QStringLiteral("LibreOffice konnte \"%1\" nicht umwandeln: %2")
                         .arg(quelle.fileName(), QString::fromLocal8Bit(p.readAll()).trimmed()));
  return ergebnis;
}
}
