#pragma once
#include "Bedingung.h"
#include "Datensatz.h"

#include <QSqlDatabase>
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

  // Prepares and runs a statement with bound values; false on an error (kept in letzterFehler()).
  bool ausfuehren(QSqlQuery &abfrage, const QString &sql, const QVariantList &werte = {});
  // Runs a statement that changes rows; -1 on an error, else the number of rows it changed.
  int aendern(const QString &sql, const QVariantList &werte = {});
  // The first column of the first row, or a null QVariant.
  QVariant einzelwert(const QString &sql, const QVariantList &werte = {});
  // All rows of a statement as row buffers (table name left empty).
  QList<TDatensatz> zeilen(const QString &sql, const QVariantList &werte = {});
  QSqlQuery neueAbfrage() const;

  bool transaktionBeginnen();
  bool transaktionBestaetigen();
  void transaktionZurueck();

  // Splits "host:port" and socket paths into what QMYSQL takes.
  static void serverZerlegen(const QString &server, QString &host, int &port, QString &socket);

private:
  QString m_name;
  TVerbindungsdaten m_daten;
  QString m_fehler;
  int m_transaktionen = 0;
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

// Reads a row of a query into a row buffer.
TDatensatz datensatzAusAbfrage(const QSqlQuery &abfrage, const QString &tabelle = {});
