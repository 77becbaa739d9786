#pragma once
#include <QString>
#include <QTemporaryDir>

// A MariaDB server of the test's own, set up and started as scripts/lib.sh does, for tests that
// stop and restart the server; the shared test server is never touched.
class Privatserver {
public:
  Privatserver();
  ~Privatserver();
  Privatserver(const Privatserver &) = delete;
  Privatserver &operator=(const Privatserver &) = delete;

  bool laeuft() const { return m_laeuft; }
  QString fehler() const { return m_fehler; }
  QString socket() const { return m_ordner.filePath(QStringLiteral("mysql.sock")); }
  // Both wait until the server is down or answers.
  bool stoppen();
  bool starten();

  // Whether the server programs are installed.
  static bool vorhanden();

private:
  bool lib(const QString &aufruf);
  QTemporaryDir m_ordner;
  bool m_laeuft = false;
  QString m_fehler;
};
