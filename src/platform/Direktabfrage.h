#pragma once
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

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

  // Runs the statement. False with fehler() when it failed; false with unterstuetzt() false
  // when this way cannot run it (another driver, a column type or values it does not know):
  // then QSqlQuery must.
  bool ausfuehren(const QSqlDatabase &db, const QString &sql, const QVariantList &werte);
  bool unterstuetzt() const { return m_unterstuetzt; }
  QSqlError fehler() const { return m_fehler; }

  // The result: fields as QSqlQuery::record() gives them, the number of rows, each row in turn.
  const QSqlRecord &record() const { return m_record; }
  qsizetype zeilen() const;
  bool naechste();

  // Values of the current row.
  TArt art(int spalte) const;
  bool istNull(int spalte) const;
  qlonglong ganzzahl(int spalte) const;
  // Numbers come as their text (the driver reads them so); false when it is no number.
  bool zahl(int spalte, double &wert) const;
  TZeit zeit(int spalte) const;
  QByteArrayView bytes(int spalte) const;

private:
  struct TDaten;
  bool fehlschlag(const QString &text);
  std::unique_ptr<TDaten> d;
  QSqlRecord m_record;
  QSqlError m_fehler;
  bool m_unterstuetzt = true;
};
