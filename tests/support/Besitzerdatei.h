#pragma once
#include <QFile>
#include <QString>

// Whether a file is readable and writable by its owner and by nobody else (mode 0600).
inline bool besitzerAllein(const QString &datei) {
  const QFileDevice::Permissions p = QFile::permissions(datei) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
  return QFile::exists(datei) && p == (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
