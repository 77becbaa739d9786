/*
 * Runs SQL statements on a separate MySQL connection in a worker thread, fed through a queue that
 * one mutex guards. senden appends a statement and wakes the thread, which runs statements one at
 * a time and records failures. warten waits on a second condition until the queue is empty and
 * nothing is running. The destructor sets m_ende and joins once the thread has drained the queue.
 */
#include "Fremdsitzung.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {
// Gives each session's QSqlDatabase its own connection name, because connection names are shared
// by the whole process.
std::atomic<int> g_nummer{0};
}

// m_faden is declared last, so the mutex, conditions and queue exist before the thread uses them.
Fremdsitzung::Fremdsitzung(const TVerbindungsdaten &daten) : m_faden([this, daten] { lauf(daten); }) {}

Fremdsitzung::~Fremdsitzung() {
  {
    std::lock_guard<std::mutex> l(m_sperre);
    m_ende = true;
  }
  m_neu.notify_all();
  m_faden.join();
}

void Fremdsitzung::senden(const QString &sql) {
  {
    std::lock_guard<std::mutex> l(m_sperre);
    m_warteschlange.push_back(sql);
  }
  m_neu.notify_all();
}

bool Fremdsitzung::warten(int ms) {
  std::unique_lock<std::mutex> l(m_sperre);
  return m_fertig.wait_for(l, std::chrono::milliseconds(ms), [this] { return m_warteschlange.empty() && !m_laeuft; });
}

QStringList Fremdsitzung::fehler() const {
  std::lock_guard<std::mutex> l(m_sperre);
  return m_fehler;
}

QStringList Fremdsitzung::fehlercodes() const {
  std::lock_guard<std::mutex> l(m_sperre);
  return m_codes;
}

QSqlDatabase Fremdverbindungoeffnen(const TVerbindungsdaten &daten, const QString &name) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
  QString host, socket;
  int port = 3306;
  TVerbindung::serverZerlegen(daten.server, host, port, socket);
  db.setHostName(host);
  db.setPort(port);
  db.setUserName(daten.benutzer);
  db.setPassword(daten.kennwort);
  db.setDatabaseName(daten.datenbank);
  if (!socket.isEmpty())
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket);
  db.open();
  return db;
}

void Fremdsitzung::lauf(TVerbindungsdaten daten) {
  const QString name = QStringLiteral("fremdsitzung_%1").arg(++g_nummer);
  {
    QSqlDatabase db = Fremdverbindungoeffnen(daten, name);
    const bool offen = db.isOpen();
    QSqlQuery q(db);
    if (offen)
      q.exec(QStringLiteral("SET NAMES utf8mb4"));
    for (;;) {
      QString sql;
      {
        std::unique_lock<std::mutex> l(m_sperre);
        // The loop leaves only on an empty queue, so statements queued before m_ende still run.
        m_neu.wait(l, [this] { return m_ende || !m_warteschlange.empty(); });
        if (m_warteschlange.empty())
          break;
        sql = m_warteschlange.front();
        m_warteschlange.pop_front();
        // m_laeuft stays set while the statement runs outside the lock, so warten cannot report
        // completion between popping a statement and finishing it.
        m_laeuft = true;
      }
      QString fehler, code;
      if (!offen) {
        // Without a connection, each statement fails with the open error and an empty code.
        fehler = db.lastError().text();
      } else if (!q.exec(sql)) {
        fehler = q.lastError().text();
        code = q.lastError().nativeErrorCode();
      }
      {
        std::lock_guard<std::mutex> l(m_sperre);
        if (!fehler.isEmpty()) {
          m_fehler << sql + QStringLiteral(": ") + fehler;
          m_codes << code;
        }
        m_laeuft = false;
      }
      m_fertig.notify_all();
    }
    // db and q go out of scope before removeDatabase, which needs the connection unused.
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}
