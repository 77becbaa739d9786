#pragma once
#include "platform/Verbindung.h"

#include <QString>

// A fresh database on the private test server (socket in VELMOR_TEST_SOCKET, or the one
// given), loaded from db/schema.sql and db/seed.sql, dropped again at the end. The lookup
// values of the seed (from its line "-- Lookup values" on) come only with mitNachschlagewerten:
// most tests bring the lookup rows they need themselves. schema names another file of the sources
// to create the tables from (an installation's older schema).
class Testdatenbank {
public:
  explicit Testdatenbank(bool mitSeed = true, bool mitNachschlagewerten = false, const QString &serversocket = {},
                         const QString &schema = QStringLiteral("/db/schema.sql"));
  ~Testdatenbank();

  bool bereit() const { return m_bereit; }
  QString fehler() const { return m_fehler; }
  const TVerbindungsdaten &daten() const { return m_daten; }
  // A connection of the test's own to the database.
  TVerbindung &verbindung() { return m_verbindung; }
  // Runs SQL text through the command-line client (several statements).
  bool sqlLaden(const QString &sql);

  static QString socket();
  static QString quellordner() { return QStringLiteral(VELMOR_SOURCE_DIR); }

private:
  bool client(const QStringList &argumente, const QByteArray &eingabe);
  QString m_socket;
  TVerbindungsdaten m_daten;
  TVerbindung m_verbindung;
  bool m_bereit = false;
  QString m_fehler;
};

// Skips the test when there is no test server.
#define TESTDATENBANK(db)                                                   \
  if (Testdatenbank::socket().isEmpty())                                    \
    QSKIP("Kein Testserver (VELMOR_TEST_SOCKET) gesetzt.");                 \
  QVERIFY2((db).bereit(), qPrintable((db).fehler()))
