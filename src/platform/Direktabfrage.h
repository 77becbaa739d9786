#pragma once
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <memory>

// A SELECT with bound values run straight through the client library under a QMYSQL
// connection. Reading a wide result through QSqlQuery turns every value into a QVariant (a
// date even through the time zone rules) and costs more than the fetch itself; here a
// reader takes each value as the server sent it. Names, types and values come out as the
// QMYSQL driver gives them.
class TDirektabfrage {
public:
  // How a column's values arrive.
  enum class TArt { Ganzzahl, Zahl, Datum, DatumZeit, Text, Bytes };
  // A date or time as sent.
  struct TZeit {
    unsigned jahr, monat, tag, stunde, minute, sekunde;
    unsigned long mikro;
  };

  TDirektabfrage();
  ~TDirektabfrage();
  TDirektabfrage(const TDirektabfrage &) = delete;
  TDirektabfrage &operator=(const TDirektabfrage &) = delete;

  // Prepares the statement on the connection's current session; false when this way cannot
  // run it (another driver, a closed connection, a statement the server refuses, a column type
  // or values it does not know): then QSqlQuery must, which reports errors as the program
  // knows them.
  bool vorbereiten(const QSqlDatabase &db, const QString &sql, const QVariantList &werte);
  // Runs the prepared statement and takes its rows from the server; false with fehler().
  bool ausfuehren();
  QSqlError fehler() const { return m_fehler; }

  // The result: fields as QSqlQuery::record() gives them, the number of rows, each row in turn.
  const QSqlRecord &record() const { return m_record; }
  qsizetype zeilen() const;
  bool naechste();

  // Values of the current row.
  TArt art(int spalte) const { return m_arten[spalte]; }
  bool istNull(int spalte) const { return m_leer[spalte]; }
  qlonglong ganzzahl(int spalte) const {
    long long z;
    std::memcpy(&z, m_puffer[spalte], sizeof z);
    return z;
  }
  // A DOUBLE as the server holds it; other numbers come as their text (the driver reads them
  // so): false when it is no number.
  bool zahl(int spalte, double &wert) const;
  TZeit zeit(int spalte) const;
  QByteArrayView bytes(int spalte) const {
    return QByteArrayView(m_puffer[spalte], qsizetype(std::min<unsigned long>(m_laengen[spalte], m_groessen[spalte])));
  }

private:
  struct TDaten;
  bool fehlschlag(const QString &text);
  std::unique_ptr<TDaten> d;
  // Where the values of the current row are, by column (owned by d).
  const TArt *m_arten = nullptr;
  const char *const *m_puffer = nullptr;
  const unsigned long *m_laengen = nullptr;
  const unsigned long *m_groessen = nullptr;
  const char *m_leer = nullptr;
  const char *m_doppelt = nullptr;
  QSqlRecord m_record;
  QSqlError m_fehler;
};
