#pragma once
#include "Bedingung.h"
#include "Datensatz.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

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

  // Prepares and runs a statement with bound values; false on an error (kept in letzterFehler()).
  // A connection the server dropped (restart, idle timeout, KILL) is opened again once with
  // the same settings; the statement is repeated only outside a transaction and only when it
  // cannot have run (or only reads). Inside a transaction every error fails the transaction.
  bool ausfuehren(QSqlQuery &abfrage, const QString &sql, const QVariantList &werte = {});
  // Runs a statement that changes rows; -1 on an error, else the number of rows its WHERE
  // matched (the connection counts found rows, so an unchanged row still counts).
  int aendern(const QString &sql, const QVariantList &werte = {});
  // The first column of the first row, or a null QVariant.
  QVariant einzelwert(const QString &sql, const QVariantList &werte = {});
  // All rows of a statement as row buffers (table name left empty).
  QList<TDatensatz> zeilen(const QString &sql, const QVariantList &werte = {});
  QSqlQuery neueAbfrage() const;

  // Transactions nest: an inner level is a savepoint. Rolling an inner level back returns to
  // its savepoint and fails the whole transaction, as does any failed statement inside it;
  // the outermost confirmation then rolls everything back and answers false.
  bool transaktionBeginnen();
  bool transaktionBestaetigen();
  void transaktionZurueck();
  bool inTransaktion() const { return m_transaktionen > 0; }
  bool transaktionFehlgeschlagen() const { return m_transaktionen > 0 && m_fehlgeschlagen; }
  // Marks the running transaction as failed (a step that failed without a statement error).
  void transaktionFehlschlagen(const QString &grund = {});

  // The connection the server dropped is opened again with the same settings (false when
  // that fails). Only outside a transaction.
  bool wiederverbinden();
  // Whether an error means the connection to the server is gone.
  static bool verbindungVerloren(const QSqlError &fehler);
  // The connection object behind a QSqlDatabase name (for results that run statements again).
  static TVerbindung *zuName(const QString &verbindungsname);
  // Idle seconds after which the connection is tested before the next statement.
  static void pruefabstandSetzen(int sekunden);

  // Splits "host:port" and socket paths into what QMYSQL takes.
  static void serverZerlegen(const QString &server, QString &host, int &port, QString &socket);

private:
  bool ausfuehrenEinmal(QSqlQuery &abfrage, const QString &sql, const QVariantList &werte, QSqlError &fehler);
  bool befehl(const QString &sql);
  bool lebendPruefen();
  void fehlerMerken(const QSqlError &fehler, const QString &sql, const QString &text = {});
  QString m_name;
  TVerbindungsdaten m_daten;
  QString m_fehler;
  QString m_fehlercode;
  int m_transaktionen = 0;
  bool m_fehlgeschlagen = false;
  bool m_verloren = false;     // lost inside a transaction: nothing more runs until it ends
  qint64 m_letzteNutzung = 0;  // msecs since epoch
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
