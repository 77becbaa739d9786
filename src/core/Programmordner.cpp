/*
 * Resolves the program's folder, name and user folders: a value set for tests wins, and an empty
 * setting falls back to the executable's folder or file name.
 */
#include "Programmordner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_ordner;
QString g_name;
}

QString Programmordner() {
  if (!g_ordner.isEmpty())
    return g_ordner;
  return QCoreApplication::applicationDirPath();
}

void Programmordnersetzen(const QString &pfad) { g_ordner = pfad.isEmpty() ? QString() : QDir::cleanPath(pfad); }

QString Programmname() {
  if (!g_name.isEmpty())
    return g_name;
  // completeBaseName drops only the last extension.
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void Programmnamesetzen(const QString &name) { g_name = name; }

QString Konfigurationsdatei() { return QDir(Programmordner()).filePath(QStringLiteral("config.ini")); }

QString Benutzerordner(const QString &name) {
  QString dokumente = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Without a documents location the home folder takes its place.
  if (dokumente.isEmpty())
    dokumente = QDir::homePath();
  return QDir::cleanPath(dokumente + QStringLiteral("/Velmor/") + name);
}

QString Datenordner() {
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velmor"));
}
