/*
 * Writes exported files through a temporary file beside the target. kopieren copies the source to
 * a hidden name from zwischenname and limits it to its owner, then einsetzen renames it over the
 * target. Every failure removes the temporary file and reports a German message that names the
 * target in native separators.
 */
#include "Dateiablage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace {
QString nichtGespeichert(const QString &ziel) {
  return QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden.").arg(QDir::toNativeSeparators(ziel));
}
}

namespace Dateiablage {
QString zwischenname(const QString &ziel) {
  const QFileInfo info(ziel);
  // The name is the target's folder, a dot, the file name and a random number below 1000000:
  // /a/b.xlsx becomes something like /a/.b.xlsx.123456.tmp.
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() +
         QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate() % 1000000);
}

bool einsetzen(const QString &zwischen, const QString &ziel, QString *fehler) {
  // rename() replaces an existing file in one step.
  if (std::rename(QFile::encodeName(zwischen).constData(), QFile::encodeName(ziel).constData()) != 0) {
    QFile::remove(zwischen);
    if (fehler)
      *fehler = nichtGespeichert(ziel);
    return false;
  }
  return true;
}

bool kopieren(const QString &quelle, const QString &ziel, QString *fehler) {
  const QString zwischen = zwischenname(ziel);
  // Permissions are set on the finished copy before the rename, so the file that takes the
  // target's place already carries them.
  if (!QFile::copy(quelle, zwischen) || !nurFuerBesitzer(zwischen)) {
    QFile::remove(zwischen);
    if (fehler)
      *fehler = nichtGespeichert(ziel);
    return false;
  }
  return einsetzen(zwischen, ziel, fehler);
}

bool nurFuerBesitzer(QFileDevice &datei) { return datei.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); }

bool nurFuerBesitzer(const QString &datei) { return QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner); }
}
