/*
 * Runs one prepared SELECT through the MySQL client's statement interface, on the connection a
 * QMYSQL QSqlDatabase already holds, and leaves each row's raw values in per-column buffers that
 * the header's inline readers view. vorbereiten must come first. It prepares the statement, copies
 * the bound values into TDaten's vectors and sorts every result column into a TArt; its false
 * means this path cannot run the statement, and no error is set. ausfuehren then binds and runs,
 * stores the whole result on the client, sizes one buffer per column, binds them, and only then
 * publishes the raw m_ pointers and the QSqlRecord. Each naechste overwrites those buffers with
 * the next row.
 */
#include "Direktabfrage.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>

#include <mysql.h>

#include <charconv>
#include <cstring>
#include <vector>

namespace {

// The connection under a QMYSQL database; null for any other driver or a closed one.
MYSQL *verbindungVon(const QSqlDatabase &db) {
  // A closed or invalid database, or one without a driver, gives null, so vorbereiten falls back.
  if (!db.isValid() || !db.isOpen() || !db.driver())
    return nullptr;
  const QVariant h = db.driver()->handle();
  // The driver's handle is a QVariant holding the connection pointer. Its type name is checked
  // under both spellings before the pointer is read out of the variant's storage, so another
  // driver's handle is never taken as a MYSQL pointer.
  if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0))
    return nullptr;
  return *static_cast<MYSQL *const *>(h.constData());
}

// The type QMYSQL gives a field, as its record() shows it.
QMetaType feldtyp(const MYSQL_FIELD &f) {
  const bool ohneVorzeichen = f.flags & UNSIGNED_FLAG;
  // Integer width and the unsigned flag pick the Qt type, so a TINYINT UNSIGNED column reports
  // UChar and a plain one Char. DECIMAL reports Double even though ausfuehren reads it as text.
  switch (f.type) {
  case MYSQL_TYPE_TINY:
    return QMetaType(ohneVorzeichen ? QMetaType::UChar : QMetaType::Char);
  case MYSQL_TYPE_SHORT:
    return QMetaType(ohneVorzeichen ? QMetaType::UShort : QMetaType::Short);
  case MYSQL_TYPE_LONG:
  case MYSQL_TYPE_INT24:
    return QMetaType(ohneVorzeichen ? QMetaType::UInt : QMetaType::Int);
  case MYSQL_TYPE_YEAR:
    return QMetaType(QMetaType::Int);
  case MYSQL_TYPE_LONGLONG:
    return QMetaType(ohneVorzeichen ? QMetaType::ULongLong : QMetaType::LongLong);
  case MYSQL_TYPE_FLOAT:
  case MYSQL_TYPE_DOUBLE:
  case MYSQL_TYPE_DECIMAL:
  case MYSQL_TYPE_NEWDECIMAL:
    return QMetaType(QMetaType::Double);
  case MYSQL_TYPE_DATE:
    return QMetaType(QMetaType::QDate);
  case MYSQL_TYPE_DATETIME:
  case MYSQL_TYPE_TIMESTAMP:
    return QMetaType(QMetaType::QDateTime);
  case MYSQL_TYPE_STRING:
  case MYSQL_TYPE_VAR_STRING:
  case MYSQL_TYPE_BLOB:
  case MYSQL_TYPE_TINY_BLOB:
  case MYSQL_TYPE_MEDIUM_BLOB:
  case MYSQL_TYPE_LONG_BLOB:
  case MYSQL_TYPE_JSON:
    // Text and blob kinds split only on BINARY_FLAG: a VARBINARY or BLOB column gives QByteArray,
    // a VARCHAR or TEXT column QString.
    return QMetaType(f.flags & BINARY_FLAG ? QMetaType::QByteArray : QMetaType::QString);
  default:  // TIME (its range exceeds a day), ENUM, SET
    return QMetaType(QMetaType::QString);
  }
}

}  // namespace

// Owns everything the client library writes into or reads from. The bound values must stay at the
// addresses given to mysql_stmt_bind_param, and the result buffers at those given to
// mysql_stmt_bind_result, for as long as the statement is used.
struct TDirektabfrage::TDaten {
  MYSQL_STMT *st = nullptr;
  MYSQL_RES *meta = nullptr;
  // The bound values, kept until the statement has run.
  std::vector<MYSQL_BIND> param;
  // Each vector is sized once per vorbereiten to the number of values and never grown afterwards,
  // since the MYSQL_BIND entries point at its elements.
  std::vector<long long> zahlen;
  std::vector<double> kommazahlen;
  std::vector<MYSQL_TIME> zeiten;
  std::vector<QByteArray> texte;
  std::vector<unsigned long> textlaengen;
  // The result, column by column.
  std::vector<MYSQL_BIND> binds;
  std::vector<TArt> arten;
  // speicher owns each column's buffer. puffer holds the same pointers as a plain array for
  // m_puffer, groessen each buffer's size, laengen the length the library reports for the current
  // value, and leer its NULL flag.
  std::vector<std::unique_ptr<char[]>> speicher;
  std::vector<const char *> puffer;
  std::vector<unsigned long> groessen;
  std::vector<unsigned long> laengen;
  std::vector<my_bool> leer;
  std::vector<char> doppelt;  // a DOUBLE column, read as its eight bytes
  // The result metadata is freed before the statement that produced it is closed.
  ~TDaten() {
    if (meta)
      mysql_free_result(meta);
    if (st)
      mysql_stmt_close(st);
  }
};

// Defaulted here, where TDaten is complete, since the unique_ptr's deleter needs its definition.
TDirektabfrage::TDirektabfrage() = default;
TDirektabfrage::~TDirektabfrage() = default;

bool TDirektabfrage::fehlschlag(const QString &text) {
  // The statement's own error text and number go into the QSqlError in the shape the QMYSQL driver
  // uses. Returning false lets callers write return fehlschlag(...).
  m_fehler = QSqlError(QStringLiteral("QMYSQL: ") + text, QString::fromUtf8(mysql_stmt_error(d->st)), QSqlError::StatementError,
                       QString::number(mysql_stmt_errno(d->st)));
  return false;
}

bool TDirektabfrage::vorbereiten(const QSqlDatabase &db, const QString &sql, const QVariantList &werte) {
  // A fresh TDaten and cleared results make the object usable for a second statement; the old
  // statement is closed when the previous TDaten is destroyed.
  d = std::make_unique<TDaten>();
  m_arten = nullptr;
  m_record = QSqlRecord();
  m_fehler = QSqlError();
  MYSQL *m = verbindungVon(db);
  if (!m || !(d->st = mysql_stmt_init(m)))
    return false;
  const QByteArray text = sql.toUtf8();
  // A placeholder count different from the number of values gives false without an error, as does
  // a statement the server will not prepare.
  if (mysql_stmt_prepare(d->st, text.constData(), text.size()) || mysql_stmt_param_count(d->st) != size_t(werte.size()))
    return false;
  d->meta = mysql_stmt_result_metadata(d->st);
  if (!d->meta)
    return false;  // no rows to read

  // Values bound as the driver binds them.
  const size_t n = size_t(werte.size());
  // At least one entry, so data() is a real array even without values; with none, ausfuehren binds
  // nothing.
  d->param.assign(std::max<size_t>(n, 1), MYSQL_BIND());
  std::memset(d->param.data(), 0, sizeof(MYSQL_BIND) * d->param.size());
  d->zahlen.assign(n, 0);
  d->kommazahlen.assign(n, 0);
  d->zeiten.resize(n);
  d->texte.resize(n);
  d->textlaengen.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const QVariant &w = werte[qsizetype(i)];
    MYSQL_BIND &b = d->param[i];
    if (!w.isValid() || w.isNull()) {
      b.buffer_type = MYSQL_TYPE_NULL;
      continue;
    }
    // Fills this value's MYSQL_TIME. An invalid date or time leaves its part zero, and
    // milliseconds become microseconds: 12:30:05.250 gives second 5 and second_part 250000.
    const auto zeit = [&](const QDate &t, const QTime &u, enum_mysql_timestamp_type art, enum_field_types typ) {
      MYSQL_TIME &z = d->zeiten[i];
      std::memset(&z, 0, sizeof z);
      if (t.isValid()) {
        z.year = unsigned(t.year());
        z.month = unsigned(t.month());
        z.day = unsigned(t.day());
      }
      if (u.isValid()) {
        z.hour = unsigned(u.hour());
        z.minute = unsigned(u.minute());
        z.second = unsigned(u.second());
        z.second_part = unsigned(u.msec()) * 1000;
      }
      z.time_type = art;
      b.buffer_type = typ;
      b.buffer = &z;
    };
    switch (w.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
      d->zahlen[i] = w.toLongLong();
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      b.buffer = &d->zahlen[i];
      break;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      // An unsigned value is stored as its bit pattern and flagged is_unsigned, so
      // 18446744073709551615 travels as -1 and the server reads it back as the unsigned maximum.
      d->zahlen[i] = static_cast<long long>(w.toULongLong());
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      b.is_unsigned = 1;
      b.buffer = &d->zahlen[i];
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      d->kommazahlen[i] = w.toDouble();
      b.buffer_type = MYSQL_TYPE_DOUBLE;
      b.buffer = &d->kommazahlen[i];
      break;
    case QMetaType::QDate:
      // An invalid date, date-time or time cannot be bound and sends the statement to QSqlQuery.
      if (!w.toDate().isValid())
        return false;
      zeit(w.toDate(), QTime(), MYSQL_TIMESTAMP_DATE, MYSQL_TYPE_DATE);
      break;
    case QMetaType::QDateTime: {
      const QDateTime t = w.toDateTime();
      if (!t.isValid())
        return false;
      zeit(t.date(), t.time(), MYSQL_TIMESTAMP_DATETIME, MYSQL_TYPE_DATETIME);
      break;
    }
    case QMetaType::QTime:
      if (!w.toTime().isValid())
        return false;
      zeit(QDate(), w.toTime(), MYSQL_TIMESTAMP_TIME, MYSQL_TYPE_TIME);
      break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
      // A QString goes as UTF-8 text, a QByteArray as a blob. The bind points into texte[i], which
      // stays unchanged until the statement has run.
      d->texte[i] = w.typeId() == QMetaType::QString ? w.toString().toUtf8() : w.toByteArray();
      d->textlaengen[i] = static_cast<unsigned long>(d->texte[i].size());
      b.buffer_type = w.typeId() == QMetaType::QString ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
      b.buffer = d->texte[i].data();
      b.buffer_length = d->textlaengen[i];
      b.length = &d->textlaengen[i];
      break;
    // Any other variant type, such as a list, a map or a custom type, ends the attempt.
    default:
      return false;
    }
  }

  // Every column must be of a kind read here.
  const unsigned spalten = mysql_num_fields(d->meta);
  const MYSQL_FIELD *felder = mysql_fetch_fields(d->meta);
  d->arten.resize(spalten);
  for (unsigned i = 0; i < spalten; ++i) {
    const MYSQL_FIELD &f = felder[i];
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
      d->arten[i] = TArt::Ganzzahl;
      break;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      d->arten[i] = TArt::Zahl;
      break;
    case MYSQL_TYPE_DATE:
      d->arten[i] = TArt::Datum;
      break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      d->arten[i] = TArt::DatumZeit;
      break;
    // feldtyp decides between Text and Bytes. TIME, ENUM and SET always come out as Text; the
    // string and blob kinds come out as Bytes only with BINARY_FLAG.
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
      d->arten[i] = feldtyp(f).id() == QMetaType::QByteArray ? TArt::Bytes : TArt::Text;
      break;
    // Any type not listed here, JSON and BIT among them, makes vorbereiten return false.
    default:
      return false;
    }
  }
  return true;
}

bool TDirektabfrage::ausfuehren() {
  // Only a successful vorbereiten leaves both the statement and its metadata.
  if (!d || !d->st || !d->meta)
    return false;
  m_fehler = QSqlError();
  // zahlen is empty exactly when the statement has no placeholders; then nothing is bound.
  if (!d->zahlen.empty() && mysql_stmt_bind_param(d->st, d->param.data()))
    return fehlschlag(QStringLiteral("Unable to bind value"));
  my_bool laengeMerken = 1;
  // With this attribute, mysql_stmt_store_result fills each field's max_length, which sizes the
  // text buffers below. It must be set before the statement runs.
  mysql_stmt_attr_set(d->st, STMT_ATTR_UPDATE_MAX_LENGTH, &laengeMerken);
  if (mysql_stmt_execute(d->st))
    return fehlschlag(QStringLiteral("Unable to execute statement"));
  // The whole result is held on the client, so zeilen can count rows and max_length is known
  // before any buffer is bound.
  if (mysql_stmt_store_result(d->st))
    return fehlschlag(QStringLiteral("Unable to store statement results"));

  const unsigned spalten = mysql_num_fields(d->meta);
  const MYSQL_FIELD *felder = mysql_fetch_fields(d->meta);
  d->binds.assign(spalten, MYSQL_BIND());
  std::memset(d->binds.data(), 0, sizeof(MYSQL_BIND) * spalten);
  d->speicher.resize(spalten);
  d->puffer.assign(spalten, nullptr);
  d->groessen.assign(spalten, 0);
  d->laengen.assign(spalten, 0);
  d->leer.assign(spalten, 0);
  d->doppelt.assign(spalten, 0);
  for (unsigned i = 0; i < spalten; ++i) {
    const MYSQL_FIELD &f = felder[i];
    MYSQL_BIND &b = d->binds[i];
    size_t groesse = 0;
    switch (d->arten[i]) {
    case TArt::Ganzzahl:
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      b.is_unsigned = f.flags & UNSIGNED_FLAG ? 1 : 0;
      groesse = sizeof(long long);
      break;
    case TArt::Zahl:
      if (f.type == MYSQL_TYPE_DOUBLE) {
        // As the server holds it: as text the client writes no more digits than the field's
        // display width, and the last digits of a long value are lost.
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        groesse = sizeof(double);
        d->doppelt[i] = 1;
      } else {
        // Decimals as their exact text; a FLOAT as the driver reads it, in room for every digit.
        b.buffer_type = MYSQL_TYPE_STRING;
        // At least 64 bytes, or the column's display width plus the terminator if that is wider; a
        // DECIMAL(10,2) thus gets 64.
        groesse = std::max<size_t>(f.length + 1, 64);
      }
      break;
    case TArt::Datum:
    case TArt::DatumZeit:
      // A DATE or DATETIME column fills a MYSQL_TIME; a TIMESTAMP is read with its own type into
      // the same structure.
      b.buffer_type = f.type;
      groesse = sizeof(MYSQL_TIME);
      break;
    case TArt::Text:
    case TArt::Bytes:
      b.buffer_type = MYSQL_TYPE_STRING;
      // The longest stored value plus one byte: 41 bytes when the longest text holds 40. An
      // all-empty column still gets one byte.
      groesse = f.max_length + 1;
      break;
    }
    d->speicher[i] = std::make_unique<char[]>(groesse);
    d->puffer[i] = d->speicher[i].get();
    d->groessen[i] = static_cast<unsigned long>(groesse);
    b.buffer = d->speicher[i].get();
    b.buffer_length = static_cast<unsigned long>(groesse);
    // Each column reports its length and NULL flag into TDaten, where the header's readers find
    // them.
    b.length = &d->laengen[i];
    b.is_null = &d->leer[i];
  }
  // A result without columns skips binding.
  if (spalten && mysql_stmt_bind_result(d->st, d->binds.data()))
    return fehlschlag(QStringLiteral("Unable to bind outvalues"));
  // Published only after binding succeeded; a non-null m_arten is what zeilen and naechste take as
  // a statement that has run.
  m_arten = d->arten.data();
  m_puffer = d->puffer.data();
  m_laengen = d->laengen.data();
  m_groessen = d->groessen.data();
  m_leer = d->leer.data();
  m_doppelt = d->doppelt.data();

  // The record copies QMYSQL's field description: the name, the type from feldtyp, the table,
  // required from NOT NULL, length, precision, the raw MySQL type as sqlType, and auto-increment.
  for (unsigned i = 0; i < spalten; ++i) {
    const MYSQL_FIELD &f = felder[i];
    QSqlField feld(QString::fromUtf8(f.name), feldtyp(f), QString::fromUtf8(f.table));
    feld.setRequired(IS_NOT_NULL(f.flags));
    feld.setLength(int(f.length));
    feld.setPrecision(int(f.decimals));
    feld.setSqlType(int(f.type));
    feld.setAutoValue(f.flags & AUTO_INCREMENT_FLAG);
    m_record.append(feld);
  }
  return true;
}

// Before a successful ausfuehren there are no rows; after it, the count comes from the stored
// result.
qsizetype TDirektabfrage::zeilen() const { return m_arten ? qsizetype(mysql_stmt_num_rows(d->st)) : 0; }

bool TDirektabfrage::naechste() {
  // After a failed fetch m_fehler stays set, so every later call returns false at once.
  if (!m_arten || m_fehler.isValid())
    return false;
  const int rc = mysql_stmt_fetch(d->st);
  if (rc == 0)
    return true;
  // A truncated row counts as a failure here just as an error does; only MYSQL_NO_DATA is the
  // quiet end of the rows.
  if (rc != MYSQL_NO_DATA)
    fehlschlag(QStringLiteral("Unable to fetch data"));
  return false;
}

bool TDirektabfrage::zahl(int spalte, double &wert) const {
  // A DOUBLE column's buffer holds the value's eight bytes, copied out rather than cast.
  if (m_doppelt[spalte]) {
    std::memcpy(&wert, m_puffer[spalte], sizeof wert);
    return true;
  }
  const QByteArrayView b = bytes(spalte);
  // The common case without a copy; anything unusual the way the driver reads it.
  double z = 0;
  const auto [ende, fehler] = std::from_chars(b.data(), b.data() + b.size(), z);
  if (fehler == std::errc() && ende == b.data() + b.size() && b.size() > 0) {
    wert = z;
    return true;
  }
  bool ok = false;
  z = b.toDouble(&ok);
  if (ok)
    wert = z;
  return ok;
}

TDirektabfrage::TZeit TDirektabfrage::zeit(int spalte) const {
  MYSQL_TIME t;
  // Copied out of the char buffer. The fields come back as the server sent them, with no time zone
  // applied and second_part in microseconds.
  std::memcpy(&t, m_puffer[spalte], sizeof t);
  return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.second_part};
}
