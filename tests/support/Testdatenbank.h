#pragma once
#include "platform/Verbindung.h"

#include <QString>
#include <QStringList>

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
  // The running test function builds rows that name a missing row on purpose: the watch of
  // TESTDATENBANK lets them pass once.
  void verwaisteErlaubt() { m_verwaisteErlaubt = true; }
  bool verwaisteErlaubtLesen() {
    const bool erlaubt = m_verwaisteErlaubt;
    m_verwaisteErlaubt = false;
    return erlaubt;
  }
  // Each row that names a missing row through a link of the link table (a link kept on purpose
  // aside), as "table.column = key"; empty with fehler set when it cannot be read.
  QStringList verwaisteVerweise(QString *fehler = nullptr);

  static QString socket();
  static QString quellordner() { return QStringLiteral(VELMOR_SOURCE_DIR); }

private:
  bool client(const QStringList &argumente, const QByteArray &eingabe);
  QString m_socket;
  TVerbindungsdaten m_daten;
  TVerbindung m_verbindung;
  bool m_bereit = false;
  bool m_verwaisteErlaubt = false;
  QString m_verwaistabfrage;
  QString m_fehler;
};

// Fails the running test function when at its end a row names a missing row that did not at its
// start: whatever wrote it, however it built its statement (TESTDATENBANK sets one up).
class TVerweiswache {
public:
  explicit TVerweiswache(Testdatenbank &db);
  ~TVerweiswache();
  TVerweiswache(const TVerweiswache &) = delete;
  TVerweiswache &operator=(const TVerweiswache &) = delete;

private:
  Testdatenbank &m_db;
  bool m_gelesen = false;
  QStringList m_vorher;
};

#define VELMOR_WACHE_NAME2(a, b) a##b
#define VELMOR_WACHE_NAME(a, b) VELMOR_WACHE_NAME2(a, b)

// Skips the test when there is no test server.
#define TESTDATENBANK(db)                                                   \
  if (Testdatenbank::socket().isEmpty())                                    \
    QSKIP("Kein Testserver (VELMOR_TEST_SOCKET) gesetzt.");                 \
  QVERIFY2((db).bereit(), qPrintable((db).fehler()));                      \
  TVerweiswache VELMOR_WACHE_NAME(verweiswache_, __LINE__)(db)
