#pragma once
#include "platform/Verbindung.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class QSqlDatabase;

// A connection of the test's own, by QSqlDatabase name, outside the program's connection layer
// (for a thread of its own); opened, or with its error in lastError().
QSqlDatabase Fremdverbindungoeffnen(const TVerbindungsdaten &daten, const QString &name);

// Another workstation on a connection of its own, in a thread of its own: its statements run
// in order while this one goes on, so that it can hold locks and wait on this one's.
class Fremdsitzung {
public:
  explicit Fremdsitzung(const TVerbindungsdaten &daten);
  ~Fremdsitzung();
  Fremdsitzung(const Fremdsitzung &) = delete;
  Fremdsitzung &operator=(const Fremdsitzung &) = delete;

  // Queues a statement; it runs after the ones before it.
  void senden(const QString &sql);
  // Whether every queued statement has run within ms (false: one is still waiting, e.g. for a lock).
  bool warten(int ms = 10000);
  // The statements that failed, each with its error ("sql: text"), and the server's codes.
  QStringList fehler() const;
  QStringList fehlercodes() const;

private:
  void lauf(TVerbindungsdaten daten);
  mutable std::mutex m_sperre;
  std::condition_variable m_neu, m_fertig;
  std::deque<QString> m_warteschlange;
  bool m_laeuft = false;  // a statement is running
  bool m_ende = false;
  QStringList m_fehler, m_codes;
  std::thread m_faden;
};
