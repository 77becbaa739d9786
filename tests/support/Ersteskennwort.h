#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// The first password's file as the set-up leaves it in the user's data folder: for the test's
// life the data folder is a temporary one that holds it.
class TErsteskennwort {
public:
  explicit TErsteskennwort(const QByteArray &benutzer, const QByteArray &kennwort)
      : m_vorher(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", m_daten.path().toUtf8());
    QDir().mkpath(m_daten.filePath(QStringLiteral("velmor")));
    QFile f(datei());
    if (f.open(QIODevice::WriteOnly))
      f.write("Velmor\nBenutzer: " + benutzer + "\nKennwort: " + kennwort + "\n");
  }
  ~TErsteskennwort() { m_vorher.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", m_vorher); }
  TErsteskennwort(const TErsteskennwort &) = delete;
  TErsteskennwort &operator=(const TErsteskennwort &) = delete;

  QString datei() const { return m_daten.filePath(QStringLiteral("velmor/erstes-kennwort.txt")); }
  bool da() const { return QFile::exists(datei()); }

private:
  QByteArray m_vorher;
  QTemporaryDir m_daten;
};
