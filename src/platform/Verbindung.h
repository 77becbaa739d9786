#pragma once
#include "Bedingung.h"
#include "Datensatz.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <optional>

class TDirektabfrage;

// What a connection needs to know.
struct TVerbindungsdaten {
  QString server;        // host, host:port or the path of a socket
  QString benutzer;
  QString kennwort;
  QString datenbank;
  QString provider = QStringLiteral("MySQL");
  int zeitlimitSekunden = 28800;
};

// One connection to the database server (QMYSQL, utf8mb4, strict session mode).
class TVerbindung {
public:
  TVerbindung();
  ~TVerbindung();
  TVerbindung(const TVerbindung &) = delete;
  TVerbindung &operator=(const TVerbindung &) = delete;

  // False with a reason in letzterFehler() when the provider is not MySQL or the server refuses.
  bool verbinden(const TVerbindungsdaten &daten);
  void trennen();
  bool verbunden() const;
  const TVerbindungsdaten &daten() const { return m_daten; }

  QSqlDatabase datenbank() const;
  QString letzterFehler() const { return m_fehler; }
  // The server's number of the last error ("1062" for a duplicate key), empty when none.
  QString letzterFehlercode() const { return m_fehlercode; }
  bool letzterFehlerDoppelt() const { return m_fehlercode == QLatin1String("1062"); }
  // Whether the last statement, or the one that failed the running transaction (whose rollback
  // clears the last number), met another session's lock: a deadlock or a lock wait timeout.
  bool letzterFehlerSperre() const {
    const auto sperre = [](const QString &code) { return code == QLatin1String("1213") || code == QLatin1String("1205"); };
    return sperre(m_fehlercode) || (m_transaktionen > 0 && sperre(m_transaktionsfehlercode));
  }
  // Whether the last statement failed because the server could not be reached; letzterFehler()
  // then holds the German notice of the outage.
  bool letzterFehlerAusfall() const { return m_ausfall; }
  // Changes with every new session on the server: what a session holds (LAST_INSERT_ID(), named
  // locks, user variables) belongs to one value of it.
  quint64 sitzung() const { return m_sitzung; }

  // Prepares and runs a statement with bound values; false on an error (kept in letzterFehler()).
  // A closed or lost connection is a state the next statement recovers from: outside a
  // transaction it is opened again with the same settings (after a failed attempt the next one
  // waits a short pause). The statement is repeated only outside a transaction, only when it
  // cannot have run (or only reads), and never when it reads the state of the lost session
  // (LAST_INSERT_ID(), user variables, named locks). Inside a transaction every error fails
  // the transaction.
  bool ausfuehren(QSqlQuery &abfrage, const QString &sql, const QVariantList &werte = {});
  // A SELECT read straight through the client library, with the same care as ausfuehren():
  // the connection made ready, a lost one recovered, errors and outages recorded. Treiber:
  // this way cannot run the statement, ausfuehren() must.
  enum class TDirekt { Gelesen, Fehler, Treiber };
  TDirekt direktLesen(TDirektabfrage &abfrage, const QString &sql, const QVariantList &werte = {});
  // Runs a statement that changes rows; -1 on an error, else the number of rows its WHERE
  // matched (the connection counts found rows, so an unchanged row still counts).
  int aendern(const QString &sql, const QVariantList &werte = {});
  // The first column of the first row, or a null QVariant.
  QVariant einzelwert(const QString &sql, const QVariantList &werte = {});
  // All rows of a statement as row buffers (table name left empty).
  QList<TDatensatz> zeilen(const QString &sql, const QVariantList &werte = {});
  QSqlQuery neueAbfrage() const;
  // Draws from a shared counter: sql is an UPDATE that sets LAST_INSERT_ID(expr); its value is
  // read back on the same session. Answers that value (above 0), 0 when the UPDATE matched no
  // row, nullopt when the draw failed (a session lost between the two fails it: a number read
  // on another session would be another connection's, or 0).
  std::optional<qint64> ziehen(const QString &sql, const QVariantList &werte = {});

  // Transactions nest: an inner level is a savepoint. Rolling an inner level back returns to
  // its savepoint and fails the whole transaction, as does any failed statement inside it;
  // the outermost confirmation then rolls everything back and answers false. A transaction the
  // server has ended (a lost connection, a deadlock, a lock wait timeout) runs nothing more:
  // every later statement of it fails without being sent, so that none runs on its own.
  bool transaktionBeginnen();
  bool transaktionBestaetigen();
  void transaktionZurueck();
  bool inTransaktion() const { return m_transaktionen > 0; }
  bool transaktionFehlgeschlagen() const { return m_transaktionen > 0 && m_fehlgeschlagen; }
  // The server has ended the running transaction: nothing more of it can be stored.
  bool transaktionBeendet() const { return m_transaktionen > 0 && m_beendet; }
  // Marks the running transaction as failed (a step that failed without a statement error).
  void transaktionFehlschlagen(const QString &grund = {});

  // The connection the server dropped is opened again with the same settings (false when
  // that fails, or while the pause after a failed attempt lasts). Only outside a transaction.
  bool wiederverbinden();
  // Outside a transaction: an open connection, opened again when it was closed or lost.
  bool bereitstellen();
  // Whether an error means the connection to the server is gone.
  static bool verbindungVerloren(const QSqlError &fehler);
  // The connection object behind a QSqlDatabase name (for results that run statements again,
  // and work that must not outlive the connection); null when it is gone.
  static TVerbindung *zuName(const QString &verbindungsname);
  const QString &verbindungsname() const { return m_name; }
  // Idle seconds after which the connection is tested before the next statement.
  static void pruefabstandSetzen(int sekunden);

  // Splits "host:port" and socket paths into what QMYSQL takes.
  static void serverZerlegen(const QString &server, QString &host, int &port, QString &socket);

  // Called before every statement that a connection sends (tests cut the server off at a
  // chosen statement, measuring tools count them). An empty function removes it.
  using TBeobachter = std::function<void(TVerbindung &verbindung, const QString &sql)>;
  static void beobachterSetzen(TBeobachter beobachter);

private:
  bool oeffnen(int zeitlimitSekunden);
  bool ausfuehrenEinmal(QSqlQuery &abfrage, const QString &sql, const QVariantList &werte, QSqlError &fehler);
  enum class TLauf { Gelaufen, Fehler, AndererWeg };
  TLauf laufen(const QString &sql, const std::function<bool()> &vorbereiten, const std::function<bool(QSqlError &)> &einmal);
  bool befehl(const QString &sql);
  bool bereitmachen(bool neueSitzungErlaubt);
  bool lebendPruefen(bool neueSitzungErlaubt);
  void fehlerMerken(const QSqlError &fehler, const QString &sql);
  void ausfallMerken(const QString &sql);
  void erfolgMerken();
  QString m_name;
  TVerbindungsdaten m_daten;
  QString m_fehler;
  QString m_fehlercode;
  QString m_transaktionsfehlercode;
  bool m_ausfall = false;
  int m_transaktionen = 0;
  bool m_fehlgeschlagen = false;
  bool m_verloren = false;       // lost inside a transaction: nothing more runs until it ends
  bool m_beendet = false;        // the server ended the transaction (lost, deadlock, lock wait): nothing more of it runs
  qint64 m_letzteNutzung = 0;    // msecs since epoch
  qint64 m_naechsterVersuch = 0; // msecs since epoch: no reconnect before (the server was not reached)
  quint64 m_sitzung = 0;
};

// A named lock of the server for this database, taken by the session of a connection and held
// until it is released or that session ends (a lost connection loses it).
class TServersperre {
public:
  // Waits up to warteSekunden for the lock; ok() tells whether it was taken.
  TServersperre(TVerbindung &verbindung, const QString &name, int warteSekunden);
  ~TServersperre();
  TServersperre(const TServersperre &) = delete;
  TServersperre &operator=(const TServersperre &) = delete;
  bool ok() const { return m_ok; }
  // Asks the server whether the session that took the lock still holds it.
  bool gehalten();
  void freigeben();

private:
  TVerbindung &m_verbindung;
  QString m_name;
  quint64 m_sitzung = 0;
  bool m_ok = false;
};

// Writes that belong together: commits when bestaetigen() is called, rolls back otherwise.
class TTransaktion {
public:
  explicit TTransaktion(TVerbindung &verbindung);
  ~TTransaktion();
  bool ok() const { return m_ok; }
  bool bestaetigen();

private:
  TVerbindung &m_verbindung;
  bool m_ok = false;
  bool m_fertig = false;
};

// Reads the rows of a query into row buffers. The names are looked up once for the whole
// result, and the rows share them; a name that a join repeats holds the last such column.
class TZeilenleser {
public:
  explicit TZeilenleser(const QSqlQuery &abfrage, const QString &tabelle = {});
  // The query's current row.
  TDatensatz zeile() const;

private:
  const QSqlQuery &m_abfrage;
  TDatensatz m_form;       // the names, no values
  QVector<int> m_ziel;     // column of the result → column of the row buffer
};

// Reads the current row of a query into a row buffer (one row; a walk over a result takes
// a TZeilenleser).
TDatensatz datensatzAusAbfrage(const QSqlQuery &abfrage, const QString &tabelle = {});
