#pragma once
#include "Testdatenbank.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>

// Compares what a test saw, line by line, with a file of the source tree that holds what was
// seen when it was written. The whole output is kept in the temporary folder as
// "<name>-ist.txt" for a look at a difference. Empty when both agree, else the first difference.
inline QString wieInDerDatei(const QStringList &ist, const QString &datei) {
  QFile aus(QDir::temp().filePath(QFileInfo(datei).completeBaseName() + QStringLiteral("-ist.txt")));
  if (aus.open(QIODevice::WriteOnly))
    aus.write(ist.join(QLatin1Char('\n')).toUtf8() + '\n');
  QFile f(Testdatenbank::quellordner() + QLatin1Char('/') + datei);
  if (!f.open(QIODevice::ReadOnly))
    return datei + QStringLiteral(" fehlt");
  const QStringList soll = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < std::min(soll.size(), ist.size()); ++i)
    if (soll[i] != ist[i])
      return QStringLiteral("Zeile %1:\nsoll %2\nist  %3").arg(i + 1).arg(soll[i], ist[i]);
  if (soll.size() != ist.size())
    return QStringLiteral("%1 Zeilen statt %2").arg(ist.size()).arg(soll.size());
  return {};
}
