/*
 * Holds the whole result of a SELECT as a Qt table model, packed into flat buffers rather than one
 * QVariant per cell. oeffnen or uebernehmen run or take over a query, abfragen chooses between the
 * direct reader and a QSqlQuery, and one of the two lesen overloads fills a TDaten: fixed-width
 * cells per row, one shared byte block for texts, a null bitmap, and the sonstige map for values a
 * cell cannot hold. uebernehmenDaten swaps that TDaten in under a model reset. Columns named in a
 * TNachladung start empty and are filled on first access through wert or exportzelle, by keyed
 * follow-up queries. Cells come back as values through zelle, as display text through anzeige with
 * per-field formats, or without building a QVariant through exportzelle.
 */
#include "Abfragemodell.h"
#include "Nachladen.h"

#include "Datensatz.h"
#include "Direktabfrage.h"
#include "Uhr.h"
#include "Verbindung.h"
#include "Zahltyp.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {
// "dd.MM.yyyy" and "hh:mm:ss" written digit by digit: the general formatter of QDateTime
// costs more than the rest of a list export together.
void zweistellig(QChar *&z, int n) {
  *z++ = QChar(u'0' + n / 10);
  *z++ = QChar(u'0' + n % 10);
}
// Writes exactly ten characters, so the caller needs that room and a four-digit year, which
// datumtextSchreiben checks first. Example: 5 March 2024 gives "05.03.2024", with the year written
// as 20 and then 24.
void datumSchreiben(QChar *&z, const QDate &d) {
  zweistellig(z, d.day());
  *z++ = QLatin1Char('.');
  zweistellig(z, d.month());
  *z++ = QLatin1Char('.');
  const int j = d.year();
  zweistellig(z, j / 100);
  zweistellig(z, j % 100);
}
// Writes eight characters as hh:mm:ss; milliseconds are dropped.
void zeitSchreiben(QChar *&z, const QTime &t) {
  zweistellig(z, t.hour());
  *z++ = QLatin1Char(':');
  zweistellig(z, t.minute());
  *z++ = QLatin1Char(':');
  zweistellig(z, t.second());
}
// Into text, whose room is used again from one value to the next.
void datumtextSchreiben(QString &text, const QDate &d, const QTime *t) {
  // An invalid date gives an empty text, the same as a null value does in anzeigetext.
  if (!d.isValid()) {
    text.clear();
    return;
  }
  // A year without four digits would not fit the fixed ten characters, so it takes the general
  // formatter instead; Wandzeit keeps the time as the wall clock shows it.
  if (d.year() < 1000 || d.year() > 9999) {
    text = t ? Wandzeit(d, *t).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : d.toString(QStringLiteral("dd.MM.yyyy"));
    return;
  }
  // Ten characters for the date, or nineteen with a space and the time. Because resize does not
  // shrink a QString's room, a buffer that is reused from one value to the next is filled in
  // place.
  text.resize(t ? 19 : 10);
  QChar *z = text.data();
  datumSchreiben(z, d);
  if (t) {
    *z++ = QLatin1Char(' ');
    zeitSchreiben(z, *t);
  }
}
// For a single value; exportzelle writes into its caller's buffer instead.
QString datumtext(const QDate &d, const QTime *t) {
  QString text;
  datumtextSchreiben(text, d, t);
  return text;
}
// The caller ensures the time is valid: anzeigetext checks it, and a Zeit cell only ever holds a
// valid time.
void zeittextSchreiben(QString &text, const QTime &t) {
  text.resize(8);
  QChar *z = text.data();
  zeitSchreiben(z, t);
}
}  // namespace

// Null and invalid values show as empty text, and every other type not handled below shows as
// QVariant::toString gives it.
QString anzeigetext(const QVariant &wert) {
  if (!wert.isValid() || wert.isNull())
    return {};
  switch (wert.typeId()) {
  case QMetaType::QDateTime: {
    // Reads the QDateTime in place without copying it out of the variant.
    const QDateTime &dt = *static_cast<const QDateTime *>(wert.constData());
    if (!dt.isValid())
      return {};
    const QTime zeit = dt.time();
    // A time of exactly midnight counts as no time, so a date-time at 00:00:00 shows as a date
    // alone.
    return datumtext(dt.date(), zeit == QTime(0, 0) ? nullptr : &zeit);
  }
  case QMetaType::QDate:
    return datumtext(wert.toDate(), nullptr);
  case QMetaType::QTime: {
    const QTime t = wert.toTime();
    if (!t.isValid())
      return {};
    QString text;
    zeittextSchreiben(text, t);
    return text;
  }
  case QMetaType::Double:
  case QMetaType::Float:
    // Uses up to 15 significant digits with a comma as the decimal separator and no thousands
    // grouping. For example, 1234.5 becomes "1234,5".
    return QString::number(wert.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
  case QMetaType::Bool:
    return wert.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
  case QMetaType::QByteArray:
    // Bytes are shown as UTF-8 text.
    return QString::fromUtf8(wert.toByteArray());
  default:
    return wert.toString();
  }
}

// A format applies only to date and time values. An empty format, or a value of any other type,
// falls back to the plain display text.
QString anzeigetext(const QVariant &wert, const QString &format) {
  if (format.isEmpty() || !wert.isValid() || wert.isNull())
    return anzeigetext(wert);
  switch (wert.typeId()) {
  case QMetaType::QDateTime:
    return wert.toDateTime().toString(format);
  case QMetaType::QDate:
    // A date becomes a wall-clock date-time at midnight, so a format with time fields still works;
    // for example, "dd.MM.yyyy hh:mm" ends in "00:00".
    return Wandzeit(wert.toDate(), QTime(0, 0)).toString(format);
  case QMetaType::QTime:
    return wert.toTime().toString(format);
  default:
    return anzeigetext(wert);
  }
}

// Parses with the German locale, where the comma is the decimal separator, after trimming
// surrounding whitespace. zahl is left as it was when the text is not a number.
bool deutscheZahlLesen(QStringView text, double &zahl) {
  bool ok = false;
  const double z = QLocale(QLocale::German).toDouble(text.trimmed(), &ok);
  if (ok)
    zahl = z;
  return ok;
}

namespace {

// The cell width of each kind (index: TArt); texts and byte values hold offset and length.
constexpr int breiten[] = {4, 4, 4, 4, 8, 8, 8, 4, 4, 8, 8, 8, 4, 0};

// Uses memcpy because cells sit at arbitrary offsets within a row (an 8-byte value may start at
// offset 4), so a typed pointer into the char buffer would not be aligned.
template <typename Puffer, typename T> void schreiben(Puffer &zellen, qsizetype pos, T wert) {
  std::memcpy(zellen.data() + pos, &wert, sizeof wert);
}
// The counterpart of schreiben, reading a cell of type T from byte position pos.
template <typename T, typename Puffer> T lesenAus(const Puffer &zellen, qsizetype pos) {
  T wert;
  std::memcpy(&wert, zellen.data() + pos, sizeof wert);
  return wert;
}

// A DatumZeit cell holds the Julian day times msProTag plus the milliseconds since midnight. For
// example, Julian day 2460000 at 12:00 gives 212544000000000 + 43200000 = 212544043200000, and
// zelle splits it back with / and %.
constexpr qint64 msProTag = 86400000;

// Quotes a name in backticks. A name that itself contains a backtick gives an empty text, and
// nachladeanweisung then builds no statement.
QString bezeichner(const QString &name) {
  return name.contains(QLatin1Char('`')) ? QString() : QLatin1Char('`') + name + QLatin1Char('`');
}

}  // namespace

// Grows the capacity to at least twice its current size, so growing one row at a time costs
// amortised constant time; for example, capacity 100 and neu 150 give 200. Only the first groesse
// bytes are copied over, and the new bytes are left uninitialised, so every cell must be written
// or marked null before it is read. Shrinking lowers groesse only and keeps the memory.
void TAbfragemodell::TPuffer::setzeGroesse(size_t neu) {
  if (neu > kapazitaet) {
    const size_t k = std::max(neu, 2 * kapazitaet);
    auto neuer = std::make_unique_for_overwrite<char[]>(k);
    if (groesse > 0)
      std::memcpy(neuer.get(), daten.get(), groesse);
    daten = std::move(neuer);
    kapazitaet = k;
  }
  groesse = neu;
}

// Raises the capacity alone: groesse is set back afterwards, so the content and its length stay
// the same.
void TAbfragemodell::TPuffer::reservieren(size_t platz) {
  const size_t alt = groesse;
  if (platz > kapazitaet) {
    setzeGroesse(platz);
    groesse = alt;
  }
}

TAbfragemodell::TAbfragemodell(QObject *eltern) : QAbstractTableModel(eltern) {}
TAbfragemodell::~TAbfragemodell() = default;

// Works as the overload below, on the connection's database; abfragen later looks the TVerbindung
// up again by the connection name.
bool TAbfragemodell::oeffnen(TVerbindung &verbindung, const QString &sql, const QVariantList &werte,
                             const QList<TNachladung> &nachladen) {
  return oeffnen(verbindung.datenbank(), sql, werte, nachladen);
}

bool TAbfragemodell::oeffnen(const QSqlDatabase &db, const QString &sql, const QVariantList &werte,
                             const QList<TNachladung> &nachladen) {
  // Trailing semicolons are removed because sortieren wraps m_sql in parentheses or in a derived
  // table, where a ';' would break the statement.
  QString s = sql.trimmed();
  while (s.endsWith(QLatin1Char(';')))
    s.chop(1);
  // Everything the current result depends on is saved first, so a failing statement can be undone.
  const QSqlDatabase alteDb = m_db;
  const QString altesSql = m_sql;
  const QVariantList alteWerte = m_werte;
  const QList<TNachladung> alteNachladung = m_nachladen;
  const int alteSpalte = m_sortierspalte;
  const QVariant alteAuswahl = m_gelesenAuswahl;
  m_db = db;
  m_sql = s;
  m_werte = werte;
  m_nachladen = nachladen;
  m_sortierspalte = -1;
  // The selection requested for the next load becomes the one for this result, and the pending
  // request is cleared even when the run fails.
  m_gelesenAuswahl = m_naechsteAuswahl;
  m_naechsteAuswahl = QVariant();
  // When this fails, ausfuehren has left m_d untouched and set m_fehler; m_fehler keeps its text
  // after the state below is restored.
  if (ausfuehren(m_sql))
    return true;
  // The old result stays, and with it the statement that produced it.
  m_db = alteDb;
  m_sql = altesSql;
  m_werte = alteWerte;
  m_gelesenAuswahl = alteAuswahl;
  m_nachladen = alteNachladung;
  m_sortierspalte = alteSpalte;
  return false;
}

// Takes over a query that was already executed elsewhere. The sort column and the reload columns
// are reset, because neither applies to this query.
bool TAbfragemodell::uebernehmen(QSqlQuery &&abfrage, const QSqlDatabase &db) {
  m_db = db;
  m_sql = abfrage.lastQuery();
  m_werte = abfrage.boundValues();
  m_gelesenAuswahl = QVariant();
  m_nachladen.clear();
  m_sortierspalte = -1;
  m_fehler.clear();
  // Rows that a forward-only query has already passed cannot be read again, so the statement is
  // run anew from its text and bound values.
  if (!abfrage.isActive() || !abfrage.isSelect() || (abfrage.isForwardOnly() && abfrage.at() != QSql::BeforeFirstRow))
    return ausfuehren(m_sql);  // rows already passed cannot be read again: run it anew
  // A scrollable query is rewound to before its first row, so lesen sees every row.
  if (!abfrage.isForwardOnly())
    abfrage.seek(QSql::BeforeFirstRow);
  TDaten d;
  if (!lesen(abfrage, m_nachladen, d)) {
    m_fehler = abfrage.lastError().text();
    return false;
  }
  // finish frees the driver's result once all rows have been copied into d.
  abfrage.finish();
  uebernehmenDaten(std::move(d));
  return true;
}

// The old data is replaced only when the whole result has been read; a partial result is thrown
// away together with d.
bool TAbfragemodell::ausfuehren(const QString &sql) {
  m_fehler.clear();
  TDirektabfrage a;
  QSqlQuery q;
  bool direkt = false;
  if (!abfragen(sql, m_werte, a, q, direkt))
    return false;
  TDaten d;
  if (direkt ? !lesen(a, m_nachladen, d) : !lesen(q, m_nachladen, d)) {
    m_fehler = direkt ? a.fehler().text() : q.lastError().text();
    qWarning().noquote() << "SQL:" << m_fehler << sql;
    return false;
  }
  uebernehmenDaten(std::move(d));
  return true;
}

// Fills either a or q, and direkt says which one holds the result. Although the method is const,
// it records errors in m_fehler.
bool TAbfragemodell::abfragen(const QString &sql, const QVariantList &werte, TDirektabfrage &a, QSqlQuery &q, bool &direkt) const {
  direkt = false;
  // A connection of our own prepares, recovers and records errors itself.
  if (TVerbindung *v = TVerbindung::zuName(m_db.connectionName())) {
    // Gelesen means the direct reader holds the rows; Fehler means the connection has already
    // recorded an error; Treiber means the statement goes through the driver instead.
    switch (v->direktLesen(a, sql, werte)) {
    case TVerbindung::TDirekt::Gelesen:
      direkt = true;
      return true;
    case TVerbindung::TDirekt::Fehler:
      m_fehler = v->letzterFehler();
      return false;
    case TVerbindung::TDirekt::Treiber:
      break;
    }
    q = QSqlQuery(m_db);
    if (v->ausfuehren(q, sql, werte))
      return true;
    m_fehler = v->letzterFehler();
    return false;
  }
  // A bare one must be open.
  if (!m_db.isValid() || !m_db.isOpen()) {
    m_fehler = QStringLiteral("Keine Verbindung zur Datenbank.");
    return false;
  }
  // With a bare connection the direct reader is tried first, and only a statement it cannot
  // prepare falls back to a QSqlQuery. Once it has prepared the statement, a failed execution is
  // final.
  if (a.vorbereiten(m_db, sql, werte)) {
    if ((direkt = a.ausfuehren()))
      return true;
    m_fehler = a.fehler().text();
    qWarning().noquote() << "SQL:" << m_fehler << sql;
    return false;
  }
  q = QSqlQuery(m_db);
  q.setForwardOnly(true);  // every row is read once, front to back
  bool ok = q.prepare(sql);
  for (int i = 0; ok && i < werte.size(); ++i)
    q.bindValue(i, werte[i]);
  if (ok && q.exec())
    return true;
  m_fehler = q.lastError().text();
  qWarning().noquote() << "SQL:" << m_fehler << sql;
  return false;
}

// Lays out a row. Each column gets its kind from the driver's type and an offset (versatz) equal
// to the sum of the widths before it; for example, widths 4 and 8 put the third column at offset
// 12. Reload columns follow all query columns, typed as QString, and keep the index of their
// TNachladung in nachladung, while query columns carry -1. They are also appended to record, so
// the record lists every column.
void TAbfragemodell::spaltenAnlegen(const QList<TNachladung> &nachladen, TDaten &d) {
  const auto spalteAnlegen = [&d](const QString &name, QMetaType typ, int nachladung) {
    TSpalte s;
    s.name = name;
    s.typ = typ;
    s.nachladung = nachladung;
    switch (typ.id()) {
    case QMetaType::Char:  // the driver hands small integers over as int
    case QMetaType::Int:
      s.art = TArt::Ganzzahl;
      break;
    case QMetaType::UChar:
    case QMetaType::UInt:
      s.art = TArt::Vorzeichenlos;
      break;
    case QMetaType::Short:
      s.art = TArt::Kurz;
      break;
    case QMetaType::UShort:
      s.art = TArt::KurzVorzeichenlos;
      break;
    case QMetaType::LongLong:
      s.art = TArt::Lang;
      break;
    case QMetaType::ULongLong:
      s.art = TArt::LangVorzeichenlos;
      break;
    case QMetaType::Double:
      s.art = TArt::Kommazahl;
      break;
    case QMetaType::QDate:
      s.art = TArt::Datum;
      break;
    case QMetaType::QTime:
      s.art = TArt::Zeit;
      break;
    case QMetaType::QDateTime:
      s.art = TArt::DatumZeit;
      break;
    case QMetaType::QString:
      s.art = TArt::Text;
      break;
    case QMetaType::QByteArray:
      s.art = TArt::Bytes;
      break;
    case QMetaType::Bool:
      s.art = TArt::Wahrheit;
      break;
    // Values of any other type never fit a cell and are kept in sonstige through ablegen.
    default:
      s.art = TArt::Sonstige;
    }
    s.versatz = d.zeilenbreite;
    d.zeilenbreite += breiten[int(s.art)];
    d.spalten.append(s);
  };
  for (int i = 0; i < d.abfragespalten; ++i)
    spalteAnlegen(d.record.fieldName(i), d.record.field(i).metaType(), -1);
  for (int n = 0; n < nachladen.size(); ++n)
    for (const QString &name : nachladen[n].namen) {
      d.record.append(QSqlField(name, QMetaType(QMetaType::QString)));
      spalteAnlegen(name, QMetaType(QMetaType::QString), n);
    }
}

// Reads through the driver, one QVariant per value, each stored through ablegen.
bool TAbfragemodell::lesen(QSqlQuery &q, const QList<TNachladung> &nachladen, TDaten &d) {
  d.record = q.record();
  d.abfragespalten = d.record.count();
  spaltenAnlegen(nachladen, d);
  const int spalten = d.spalten.size();
  const int erwartet = q.size();  // -1 when the driver cannot tell
  // When the row count is known, the cells are sized at once, and the null bitmap gets room for
  // one bit per cell in 64-bit words, rounded up.
  if (erwartet > 0) {
    d.zellen.setzeGroesse(size_t(erwartet) * size_t(d.zeilenbreite));
    d.null.reserve((size_t(erwartet) * size_t(spalten) + 63) / 64);
  }
  // After the first 16 rows, the text block is reserved for the whole result: its size per row so
  // far, times the expected rows, plus a quarter. For example, 800 bytes after 16 rows with 1000
  // rows expected reserve 50 × 1000 × 5/4 = 62500 bytes.
  while (q.next()) {
    const int zeile = d.zeilen++;
    // Grows by one row at a time; after sizing in advance, this changes only groesse.
    d.zellen.setzeGroesse(size_t(d.zeilen) * size_t(d.zeilenbreite));
    // For example, 3 columns and 22 rows make 66 bits, which need 2 words. Words added here start
    // at zero, so a query column counts as not null until ablegen marks it.
    d.null.resize((size_t(d.zeilen) * size_t(spalten) + 63) / 64);
    for (int c = 0; c < d.abfragespalten; ++c)
      ablegen(d, zeile, c, q.value(c));
    // Columns read later start as NULL until they are read.
    for (int c = d.abfragespalten; c < spalten; ++c) {
      // nr is the cell's position in row-major order, with its bit in word nr/64 at position
      // nr%64. For example, with 3 columns, row 30 and column 2 give nr 92: word 1, bit 28.
      const qsizetype nr = qsizetype(zeile) * spalten + c;
      d.null[size_t(nr / 64)] |= quint64(1) << (nr % 64);
    }
    // The texts of the first rows tell how much room the rest will need.
    if (zeile == 15 && erwartet > 32)
      d.bloecke.reservieren(d.bloecke.groesse / 16 * size_t(erwartet) * 5 / 4);
  }
  // Success means the driver reported no error; when it did, the caller discards what was read so
  // far.
  return !q.lastError().isValid();
}

// The direct path: the row count is known in advance, the bitmap starts all clear, and typed
// values are written straight into the cells without a QVariant.
bool TAbfragemodell::lesen(TDirektabfrage &a, const QList<TNachladung> &nachladen, TDaten &d) {
  d.record = a.record();
  d.abfragespalten = d.record.count();
  spaltenAnlegen(nachladen, d);
  const int spalten = d.spalten.size();
  const qsizetype erwartet = a.zeilen();
  d.zellen.setzeGroesse(size_t(erwartet) * size_t(d.zeilenbreite));
  d.null.assign((size_t(erwartet) * size_t(spalten) + 63) / 64, 0);
  while (a.naechste()) {
    const int zeile = d.zeilen++;
    // Grows only when the reader returns more rows than it reported.
    if (zeile >= erwartet) {
      d.zellen.setzeGroesse(size_t(d.zeilen) * size_t(d.zeilenbreite));
      d.null.resize((size_t(d.zeilen) * size_t(spalten) + 63) / 64);
    }
    const qsizetype anfang = qsizetype(zeile) * spalten;
    for (int c = 0; c < d.abfragespalten; ++c) {
      const qsizetype nr = anfang + c;
      if (a.istNull(c)) {
        d.null[size_t(nr / 64)] |= quint64(1) << (nr % 64);
        continue;
      }
      const TSpalte &s = d.spalten[c];
      const qsizetype pos = qsizetype(zeile) * d.zeilenbreite + s.versatz;
      switch (s.art) {
      case TArt::Ganzzahl:
      case TArt::Kurz:
        // Ganzzahl and Kurz are both stored as signed 32-bit values, which is how zelle reads them
        // back.
        schreiben(d.zellen, pos, qint32(a.ganzzahl(c)));
        break;
      case TArt::Vorzeichenlos:
      case TArt::KurzVorzeichenlos:
        schreiben(d.zellen, pos, quint32(a.ganzzahl(c)));
        break;
      case TArt::Lang:
      case TArt::LangVorzeichenlos:
        schreiben(d.zellen, pos, a.ganzzahl(c));
        break;
      case TArt::Kommazahl: {
        double z = 0;
        if (a.zahl(c, z))
          schreiben(d.zellen, pos, z);
        else
          d.null[size_t(nr / 64)] |= quint64(1) << (nr % 64);  // the driver gives no value for it
        break;
      }
      // A valid date is stored as its Julian day in 32 bits. An invalid one goes through ablegen,
      // which keeps it in sonstige because a Datum cell takes only valid dates.
      case TArt::Datum: {
        const TDirektabfrage::TZeit t = a.zeit(c);
        const QDate tag(int(t.jahr), int(t.monat), int(t.tag));
        if (tag.isValid())
          schreiben(d.zellen, pos, qint32(tag.toJulianDay()));
        else
          ablegen(d, zeile, c, QVariant(tag));
        break;
      }
      case TArt::DatumZeit: {
        // Kept as the wall clock shows it (Wandzeit).
        const TDirektabfrage::TZeit t = a.zeit(c);
        const QDate tag(int(t.jahr), int(t.monat), int(t.tag));
        // The microseconds from the reader are cut to whole milliseconds.
        const QTime uhr(int(t.stunde), int(t.minute), int(t.sekunde), int(t.mikro / 1000));
        if (tag.isValid() && uhr.isValid())
          schreiben(d.zellen, pos, tag.toJulianDay() * msProTag + uhr.msecsSinceStartOfDay());
        else
          ablegen(d, zeile, c, QVariant(Wandzeit(tag, uhr)));
        break;
      }
      // The bytes are copied unchanged; for a Text column, zelle decodes them as UTF-8.
      case TArt::Text:
      case TArt::Bytes:
        blockAblegen(d, pos, a.bytes(c));
        break;
      case TArt::Zeit:
      case TArt::Wahrheit:
      case TArt::Sonstige:
        ablegen(d, zeile, c, QVariant());  // no field of the driver comes so
        break;
      }
    }
    // Reload columns are null until nachladen fills them.
    for (int c = d.abfragespalten; c < spalten; ++c) {
      const qsizetype nr = anfang + c;
      d.null[size_t(nr / 64)] |= quint64(1) << (nr % 64);
    }
    // The texts of the first rows tell how much room the rest will need.
    if (zeile == 15 && erwartet > 32)
      d.bloecke.reservieren(d.bloecke.groesse / 16 * size_t(erwartet) * 5 / 4);
  }
  // An error from the reader makes the whole read fail, and the caller discards d.
  return !a.fehler().isValid();
}

// Appends the bytes to the shared block and puts their offset and length in the cell's two 32-bit
// halves. For example, with the block at 120 bytes, "Köln" (5 UTF-8 bytes) gives the cell (120, 5)
// and a block of 125 bytes.
void TAbfragemodell::blockAblegen(TDaten &d, qsizetype pos, QByteArrayView b) {
  const size_t alt = d.bloecke.groesse;
  d.bloecke.setzeGroesse(alt + size_t(b.size()));
  if (!b.isEmpty())
    std::memcpy(d.bloecke.data() + alt, b.data(), size_t(b.size()));
  schreiben(d.zellen, pos, quint32(alt));
  schreiben(d.zellen, pos + 4, quint32(b.size()));
}

// Stores one value: typed in its cell when the type fits the column's kind, otherwise as a
// QVariant in sonstige under the cell's position.
void TAbfragemodell::ablegen(TDaten &d, int zeile, int spalte, const QVariant &v) {
  const int spalten = d.spalten.size();
  const qsizetype nr = qsizetype(zeile) * spalten + spalte;
  const quint64 bit = quint64(1) << (nr % 64);
  // For null, the bit is set and any value kept earlier in sonstige is dropped, so storing a cell
  // again (as nachladen does) leaves no stale value.
  if (v.isNull()) {
    d.null[size_t(nr / 64)] |= bit;
    d.sonstige.remove(nr);
    return;
  }
  d.null[size_t(nr / 64)] &= ~bit;
  const TSpalte &s = d.spalten[spalte];
  const qsizetype pos = qsizetype(zeile) * d.zeilenbreite + s.versatz;
  const int typ = v.typeId();
  bool passt = true;
  // Only the exact type of the kind fits. A LongLong arriving in a Ganzzahl column, for example,
  // is kept in sonstige rather than being narrowed.
  switch (s.art) {
  case TArt::Ganzzahl:
    if ((passt = typ == QMetaType::Int))
      schreiben(d.zellen, pos, *static_cast<const int *>(v.constData()));
    break;
  case TArt::Vorzeichenlos:
    if ((passt = typ == QMetaType::UInt))
      schreiben(d.zellen, pos, *static_cast<const uint *>(v.constData()));
    break;
  case TArt::Kurz:
    if ((passt = typ == QMetaType::Short))
      schreiben(d.zellen, pos, qint32(*static_cast<const short *>(v.constData())));
    break;
  case TArt::KurzVorzeichenlos:
    if ((passt = typ == QMetaType::UShort))
      schreiben(d.zellen, pos, quint32(*static_cast<const ushort *>(v.constData())));
    break;
  case TArt::Lang:
    if ((passt = typ == QMetaType::LongLong))
      schreiben(d.zellen, pos, *static_cast<const qlonglong *>(v.constData()));
    break;
  case TArt::LangVorzeichenlos:
    if ((passt = typ == QMetaType::ULongLong))
      schreiben(d.zellen, pos, *static_cast<const qulonglong *>(v.constData()));
    break;
  case TArt::Kommazahl:
    if ((passt = typ == QMetaType::Double))
      schreiben(d.zellen, pos, *static_cast<const double *>(v.constData()));
    break;
  case TArt::Datum: {
    const QDate *t = typ == QMetaType::QDate ? static_cast<const QDate *>(v.constData()) : nullptr;
    if ((passt = t && t->isValid()))
      schreiben(d.zellen, pos, qint32(t->toJulianDay()));
    break;
  }
  case TArt::Zeit: {
    const QTime *t = typ == QMetaType::QTime ? static_cast<const QTime *>(v.constData()) : nullptr;
    if ((passt = t && t->isValid()))
      schreiben(d.zellen, pos, qint32(t->msecsSinceStartOfDay()));
    break;
  }
  case TArt::DatumZeit: {
    const QDateTime *t = typ == QMetaType::QDateTime ? static_cast<const QDateTime *>(v.constData()) : nullptr;
    // Kept as the wall clock shows it, whatever a zone made of it.
    if ((passt = t && t->date().isValid() && t->time().isValid()))
      schreiben(d.zellen, pos, t->date().toJulianDay() * msProTag + t->time().msecsSinceStartOfDay());
    break;
  }
  case TArt::Text:
    if ((passt = typ == QMetaType::QString))
      blockAblegen(d, pos, static_cast<const QString *>(v.constData())->toUtf8());
    break;
  case TArt::Bytes:
    if ((passt = typ == QMetaType::QByteArray))
      blockAblegen(d, pos, *static_cast<const QByteArray *>(v.constData()));
    break;
  case TArt::Wahrheit:
    // A bool is stored as 0 or 1 in 32 bits.
    if ((passt = typ == QMetaType::Bool))
      schreiben(d.zellen, pos, qint32(v.toBool()));
    break;
  case TArt::Sonstige:
    passt = false;
    break;
  }
  // zelle prefers an entry in sonstige over the cell, so the entry must go once the cell itself
  // holds the value.
  if (passt)
    d.sonstige.remove(nr);
  else
    d.sonstige.insert(nr, v);
}

void TAbfragemodell::uebernehmenDaten(TDaten &&d) {
  beginResetModel();
  m_d = std::move(d);
  // The reload columns of the new result all start out as not yet loaded.
  m_nachgeladen = QVector<bool>(m_nachladen.size(), false);
  m_namen.clear();
  m_index.clear();
  for (const TSpalte &s : std::as_const(m_d.spalten)) {
    const QString klein = s.name.toLower();
    // Names are matched without regard to case, and a name that occurs twice maps to its first
    // column.
    if (!m_index.contains(klein))
      m_index.insert(klein, m_namen.size());
    m_namen << s.name;
  }
  // Formats are keyed by field name, and the new result may have other columns, so they are
  // matched to columns again.
  formateZuordnen();
  endResetModel();
  // Emitted after endResetModel, so receivers already see the new data.
  emit neuGeladen();
}

// Runs the statement again, sorted as before when a sort column is set.
bool TAbfragemodell::neuLaden() {
  if (m_sql.isEmpty())
    return false;
  if (m_sortierspalte >= 0)
    return sortieren(m_sortierspalte, m_folge);
  return ausfuehren(m_sql);
}

// The display formats in m_formate stay in place and apply to the next result that is opened.
void TAbfragemodell::schliessen() {
  beginResetModel();
  m_d = TDaten();
  m_nachgeladen.clear();
  m_namen.clear();
  m_index.clear();
  m_sql.clear();
  m_werte.clear();
  m_nachladen.clear();
  m_sortierspalte = -1;
  endResetModel();
}

void TAbfragemodell::sort(int spalte, Qt::SortOrder folge) { sortieren(spalte, folge); }

bool TAbfragemodell::sortieren(int spalte, Qt::SortOrder folge) {
  if (m_sql.isEmpty())
    return false;
  // A column out of range, including -1, removes the sort and reloads the result in its unsorted
  // order.
  if (spalte < 0 || spalte >= m_d.spalten.size()) {
    m_sortierspalte = -1;
    return ausfuehren(m_sql);
  }
  // Reload columns are not part of the statement's result, so it cannot order by them.
  if (spalte >= m_d.abfragespalten) {
    m_fehler = QStringLiteral("Nach dieser Spalte kann nicht sortiert werden.");
    return false;
  }
  // The column goes in as its position in the result: a number of our own, never outside text.
  const QString richtung = folge == Qt::DescendingOrder ? QStringLiteral("DESC") : QStringLiteral("ASC");
  // Orders by the column's position. For example, column 2 in descending order gives "(sql) ORDER
  // BY 3 DESC".
  const QString klammer = QStringLiteral("(%1) ORDER BY %2 %3").arg(m_sql).arg(spalte + 1).arg(richtung);
  if (!ausfuehren(klammer)) {
    // Statements that cannot stand in parentheses (SHOW ...) are sorted as a derived table.
    const QString abgeleitet =
        QStringLiteral("SELECT * FROM (%1) AS velmor_sortiert ORDER BY %2 %3").arg(m_sql).arg(spalte + 1).arg(richtung);
    if (!ausfuehren(abgeleitet))
      return false;
  }
  // Stored only after success, so neuLaden repeats the sort.
  m_sortierspalte = spalte;
  m_folge = folge;
  return true;
}

namespace {
// Where each field of a result goes in a row buffer made from its names.
QVector<int> feldziele(const TDatensatz &form, const QStringList &namen) {
  // Maps each name to its index in the record, in the order of the model's columns.
  QVector<int> ziel(namen.size());
  for (int f = 0; f < namen.size(); ++f)
    ziel[f] = form.spaltenindex(namen[f]);
  return ziel;
}
}  // namespace

// A row out of range gives a record with the field names and no values.
TDatensatz TAbfragemodell::datensatz(int zeile, const QString &tabelle) const {
  TDatensatz z(tabelle, m_namen);
  if (zeile < 0 || zeile >= m_d.zeilen)
    return z;
  const QVector<int> ziel = feldziele(z, m_namen);
  for (int f = 0; f < ziel.size(); ++f)
    z.setzenAn(ziel[f], wert(zeile, f));
  return z;
}

// Every row goes through wert, so any reload columns are loaded on the first row.
QList<TDatensatz> TAbfragemodell::datensaetze(const QString &tabelle) const {
  QList<TDatensatz> zeilen;
  const TDatensatz form(tabelle, m_namen);
  const QVector<int> ziel = feldziele(form, m_namen);
  zeilen.reserve(m_d.zeilen);
  for (int r = 0; r < m_d.zeilen; ++r) {
    TDatensatz z = form;
    for (int f = 0; f < ziel.size(); ++f)
      z.setzenAn(ziel[f], wert(r, f));
    zeilen.append(std::move(z));
  }
  return zeilen;
}

// Lower-case lookup in m_index, so it ignores case and finds the first column of a name; -1 when
// there is none.
int TAbfragemodell::feldindex(const QString &name) const {
  const auto i = m_index.constFind(name.toLower());
  return i == m_index.cend() ? -1 : *i;
}

QVariant TAbfragemodell::wert(int zeile, int feld) const {
  if (feld < 0 || zeile < 0 || zeile >= m_d.zeilen || feld >= m_d.spalten.size())
    return {};
  const int n = m_d.spalten[feld].nachladung;
  // value(n, true) treats an index without a flag as already loaded, so no load starts for it.
  if (n >= 0 && !m_nachgeladen.value(n, true))
    nachladen(n);
  return zelle(zeile, feld);
}

// Checks no bounds; wert and the other callers check them first.
QVariant TAbfragemodell::zelle(int zeile, int feld) const {
  const TSpalte &s = m_d.spalten[feld];
  const qsizetype nr = qsizetype(zeile) * m_d.spalten.size() + feld;
  // A null cell gives a null QVariant of the column's type.
  if (m_d.null[size_t(nr / 64)] & (quint64(1) << (nr % 64)))
    return QVariant(s.typ);
  if (!m_d.sonstige.isEmpty()) {
    const auto i = m_d.sonstige.constFind(nr);
    if (i != m_d.sonstige.cend())
      return *i;
  }
  const qsizetype pos = qsizetype(zeile) * m_d.zeilenbreite + s.versatz;
  switch (s.art) {
  case TArt::Ganzzahl:
  case TArt::Kurz:
    return lesenAus<qint32>(m_d.zellen, pos);
  case TArt::Vorzeichenlos:
  case TArt::KurzVorzeichenlos:
    return lesenAus<quint32>(m_d.zellen, pos);
  case TArt::Lang:
    return lesenAus<qlonglong>(m_d.zellen, pos);
  case TArt::LangVorzeichenlos:
    return lesenAus<qulonglong>(m_d.zellen, pos);
  case TArt::Kommazahl:
    return lesenAus<double>(m_d.zellen, pos);
  case TArt::Datum:
    return QDate::fromJulianDay(lesenAus<qint32>(m_d.zellen, pos));
  case TArt::Zeit:
    return QTime::fromMSecsSinceStartOfDay(lesenAus<qint32>(m_d.zellen, pos));
  case TArt::DatumZeit: {
    const qint64 w = lesenAus<qint64>(m_d.zellen, pos);
    return Wandzeit(QDate::fromJulianDay(w / msProTag), QTime::fromMSecsSinceStartOfDay(int(w % msProTag)));
  }
  case TArt::Text:
  case TArt::Bytes: {
    // Never a null pointer: an empty value is an empty text, not a null one, as from the driver.
    static const char leer = 0;
    // Without any block there is no pointer to add an offset to. The length is then 0, and the
    // result is an empty text rather than a null one.
    const char *block = m_d.bloecke.data() ? m_d.bloecke.data() + lesenAus<quint32>(m_d.zellen, pos) : &leer;
    const qsizetype laenge = lesenAus<quint32>(m_d.zellen, pos + 4);
    if (s.art == TArt::Text)
      return QString::fromUtf8(block, laenge);
    return QByteArray(block, laenge);
  }
  case TArt::Wahrheit:
    return bool(lesenAus<qint32>(m_d.zellen, pos));
  case TArt::Sonstige:
    break;
  }
  return QVariant(s.typ);
}

// For example, key "nr", columns "name" and "ort", table "adressen" and anzahl 3 give: SELECT
// `nr`, `name`, `ort` FROM `adressen` WHERE `nr` IN (?, ?, ?). The key comes first, so readers
// take it from position 0 and column c from c+1.
QString nachladeanweisung(const TNachladung &n, int anzahl) {
  // The definition must name as many target columns as source columns, and at least one; otherwise
  // no statement is built.
  if (n.spalten.size() != n.namen.size() || n.spalten.isEmpty())
    return {};
  QStringList spalten{bezeichner(n.schluessel)};
  for (const QString &s : n.spalten)
    spalten << bezeichner(s);
  const QString tabelle = bezeichner(n.tabelle);
  if (tabelle.isEmpty() || spalten.contains(QString()))
    return {};
  QStringList fragen;
  fragen.fill(QStringLiteral("?"), anzahl);
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
      .arg(spalten.join(QStringLiteral(", ")), tabelle, spalten.first(), fragen.join(QStringLiteral(", ")));
}

namespace {

// A value of the current row of a direct read as the driver gives it.
QVariant direktWert(const TDirektabfrage &a, int spalte) {
  const QMetaType typ = a.record().field(spalte).metaType();
  if (a.istNull(spalte))
    return QVariant(typ);
  // Integers come back as the type the driver gives for this field, so the QVariant matches what
  // ablegen accepts for the column.
  switch (a.art(spalte)) {
  case TDirektabfrage::TArt::Ganzzahl:
    switch (typ.id()) {
    case QMetaType::LongLong:
      return qlonglong(a.ganzzahl(spalte));
    case QMetaType::ULongLong:
      return qulonglong(a.ganzzahl(spalte));
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
      return uint(a.ganzzahl(spalte));
    default:
      return int(a.ganzzahl(spalte));
    }
  case TDirektabfrage::TArt::Zahl: {
    double z = 0;
    return a.zahl(spalte, z) ? QVariant(z) : QVariant(typ);
  }
  case TDirektabfrage::TArt::Datum: {
    const TDirektabfrage::TZeit t = a.zeit(spalte);
    // An invalid date stays as it is and ends up in sonstige through ablegen.
    return QDate(int(t.jahr), int(t.monat), int(t.tag));
  }
  case TDirektabfrage::TArt::DatumZeit: {
    const TDirektabfrage::TZeit t = a.zeit(spalte);
    return Wandzeit(QDate(int(t.jahr), int(t.monat), int(t.tag)),
                    QTime(int(t.stunde), int(t.minute), int(t.sekunde), int(t.mikro / 1000)));
  }
  case TDirektabfrage::TArt::Text:
    return QString::fromUtf8(a.bytes(spalte));
  case TDirektabfrage::TArt::Bytes:
    return a.bytes(spalte).toByteArray();
  }
  return QVariant(typ);
}
}  // namespace

void TAbfragemodell::nachladen(int nachladung) const {
  m_nachgeladen[nachladung] = true;  // once, also when it fails: the values stay empty
  const TNachladung &n = m_nachladen[nachladung];
  const int schluesselfeld = feldindex(n.ergebnisfeld);
  // The key must be a query column, because reload columns cannot serve as keys. A trial statement
  // with one placeholder checks the definition before any rows are grouped.
  if (schluesselfeld < 0 || schluesselfeld >= m_d.abfragespalten || nachladeanweisung(n, 1).isEmpty())
    return;
  QList<int> ziele;
  for (const QString &name : n.namen)
    ziele << feldindex(name);

  // Rows by their key; several rows may share one (an address of several tours).
  QHash<QString, QList<int>> zeilen;
  QVariantList schluessel;
  for (int z = 0; z < m_d.zeilen; ++z) {
    const QVariant k = zelle(z, schluesselfeld);
    if (k.isNull())
      continue;
    // Keys are compared as text, so an integer 5 in the rows matches a key "5" in a result. Each
    // distinct key is sent only once.
    QList<int> &liste = zeilen[k.toString()];
    if (liste.isEmpty())
      schluessel << k;
    liste.append(z);
  }
  const int spalten = m_d.spalten.size();
  // Sends one statement for each block of up to kNachladeblock keys.
  for (int anfang = 0; anfang < schluessel.size(); anfang += kNachladeblock) {
    const QVariantList werte = schluessel.mid(anfang, kNachladeblock);
    const QString sql = nachladeanweisung(n, int(werte.size()));
    TDirektabfrage a;
    QSqlQuery q;
    bool direkt = false;
    // A failing block stops the load; cells not filled yet stay null, as lesen marked them.
    if (!abfragen(sql, werte, a, q, direkt))
      return;
    // On the driver path, every value goes through ablegen for each row that has its key.
    if (!direkt) {
      while (q.next()) {
        const auto treffer = zeilen.constFind(q.value(0).toString());
        if (treffer == zeilen.cend())
          continue;
        for (int c = 0; c < ziele.size(); ++c) {
          // Names without a column in the model are skipped.
          if (ziele[c] < 0)
            continue;
          const QVariant v = q.value(c + 1);
          for (int z : *treffer)
            ablegen(m_d, z, ziele[c], v);
        }
      }
      continue;
    }
    while (a.naechste()) {
      const auto treffer = zeilen.constFind(direktWert(a, 0).toString());
      if (treffer == zeilen.cend())
        continue;
      for (int c = 0; c < ziele.size(); ++c) {
        const int ziel = ziele[c];
        if (ziel < 0)
          continue;
        // Nulls, non-text values and targets of another kind go through direktWert and ablegen.
        if (a.istNull(c + 1) || a.art(c + 1) != TDirektabfrage::TArt::Text || m_d.spalten[ziel].art != TArt::Text) {
          const QVariant v = direktWert(a, c + 1);
          for (int z : *treffer)
            ablegen(m_d, z, ziel, v);
          continue;
        }
        // A text goes into the block once, for every row of its key.
        quint64 block = 0;
        // The first row of the key appends the bytes to the block. Every other row with the same
        // key gets the same 8 bytes of offset and length, so all of them share one copy.
        for (int i = 0; i < treffer->size(); ++i) {
          const int z = treffer->at(i);
          const qsizetype nr = qsizetype(z) * spalten + ziel;
          const qsizetype pos = qsizetype(z) * m_d.zeilenbreite + m_d.spalten[ziel].versatz;
          // Clears the null bit and any entry in sonstige, as ablegen would.
          m_d.null[size_t(nr / 64)] &= ~(quint64(1) << (nr % 64));
          if (!m_d.sonstige.isEmpty())
            m_d.sonstige.remove(nr);
          if (i == 0) {
            blockAblegen(m_d, pos, a.bytes(c + 1));
            // Reads the offset and length together as one 64-bit value.
            block = lesenAus<quint64>(m_d.zellen, pos);
          } else {
            schreiben(m_d.zellen, pos, block);
          }
        }
      }
    }
    // A reader error stops the load and is recorded in m_fehler; blocks already read keep their
    // values.
    if (a.fehler().isValid()) {
      m_fehler = a.fehler().text();
      qWarning().noquote() << "SQL:" << m_fehler << sql;
      return;
    }
  }
}

// The same reload for a list of TDatensatz. For each definition, the target fields are first set
// to null, so rows without a key or without a match end up empty. Returns false for an unusable
// definition or a failed query; values already filled in stay.
bool Nachladen(TVerbindung &verbindung, const QList<TNachladung> &nachladen, QList<TDatensatz> &zeilen) {
  for (const TNachladung &n : nachladen) {
    QHash<QString, QList<int>> nachSchluessel;
    for (int z = 0; z < zeilen.size(); ++z) {
      for (const QString &name : n.namen)
        zeilen[z].setzen(name, QVariant());
      const QVariant k = zeilen[z].wert(n.ergebnisfeld);
      if (!k.isNull())
        nachSchluessel[k.toString()].append(z);
    }
    // The keys come out in no particular order, which does not matter, because matches are found
    // by key.
    const QStringList schluessel = nachSchluessel.keys();
    for (int anfang = 0; anfang < schluessel.size(); anfang += kNachladeblock) {
      const QStringList teil = schluessel.mid(anfang, kNachladeblock);
      const QString sql = nachladeanweisung(n, teil.size());
      if (sql.isEmpty())
        return false;
      QVariantList werte;
      for (const QString &k : teil)
        werte << k;
      QSqlQuery q = verbindung.neueAbfrage();
      if (!verbindung.ausfuehren(q, sql, werte))
        return false;
      while (q.next()) {
        const auto treffer = nachSchluessel.constFind(q.value(0).toString());
        if (treffer == nachSchluessel.cend())
          continue;
        for (int c = 0; c < n.namen.size(); ++c)
          for (int z : *treffer)
            zeilen[z].setzen(n.namen[c], q.value(c + 1));
      }
    }
  }
  return true;
}

// Formats are stored under the lower-case field name, and an empty format removes the entry. The
// whole grid is then repainted for the display role.
void TAbfragemodell::anzeigeformatSetzen(const QString &feld, const QString &format) {
  if (format.isEmpty())
    m_formate.remove(feld.toLower());
  else
    m_formate.insert(feld.toLower(), format);
  formateZuordnen();
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

QString TAbfragemodell::anzeigeformat(const QString &feld) const { return m_formate.value(feld.toLower()); }

// The list stays empty when there are no formats; anzeige's value() then gives an empty format for
// every column.
void TAbfragemodell::formateZuordnen() {
  m_spaltenformate.clear();
  if (m_formate.isEmpty())
    return;
  m_spaltenformate.resize(m_namen.size());
  for (int i = 0; i < m_namen.size(); ++i)
    m_spaltenformate[i] = m_formate.value(m_namen[i].toLower());
}

// Display text of a cell through wert, so reload columns get loaded first.
QString TAbfragemodell::anzeige(int zeile, int feld) const {
  if (feld < 0 || zeile < 0)
    return {};
  return anzeigetext(wert(zeile, feld), m_spaltenformate.value(feld));
}

// Gives a cell's export value without a QVariant: a number in zahl, or a text in text, which
// points into puffer (or is empty) and stays valid until puffer changes. A null cell gives Text
// with an empty view.
TAbfragemodell::TZellart TAbfragemodell::exportzelle(int zeile, int feld, double &zahl, QStringView &text, QString &puffer) const {
  text = {};
  if (feld < 0 || zeile < 0 || zeile >= m_d.zeilen || feld >= m_d.spalten.size())
    return TZellart::Text;
  const TSpalte &s = m_d.spalten[feld];
  if (s.nachladung >= 0 && !m_nachgeladen.value(s.nachladung, true))
    nachladen(s.nachladung);
  const qsizetype nr = qsizetype(zeile) * m_d.spalten.size() + feld;
  if (m_d.null[size_t(nr / 64)] & (quint64(1) << (nr % 64)))
    return TZellart::Text;
  const QString *format = feld < m_spaltenformate.size() && !m_spaltenformate[feld].isEmpty() ? &m_spaltenformate[feld] : nullptr;
  // A value kept in sonstige, or a column with a format, skips the direct cell reading below.
  const bool eigenerWert = !m_d.sonstige.isEmpty() && m_d.sonstige.contains(nr);
  if (!eigenerWert && !format) {
    // The kinds every list is made of, straight from the cells.
    const qsizetype pos = qsizetype(zeile) * m_d.zeilenbreite + s.versatz;
    switch (s.art) {
    case TArt::Ganzzahl:
    case TArt::Kurz:
      zahl = lesenAus<qint32>(m_d.zellen, pos);
      return TZellart::Zahl;
    case TArt::Vorzeichenlos:
    case TArt::KurzVorzeichenlos:
      zahl = lesenAus<quint32>(m_d.zellen, pos);
      return TZellart::Zahl;
    case TArt::Lang:
      zahl = double(lesenAus<qlonglong>(m_d.zellen, pos));
      return TZellart::Zahl;
    case TArt::LangVorzeichenlos:
      zahl = double(lesenAus<qulonglong>(m_d.zellen, pos));
      return TZellart::Zahl;
    case TArt::Kommazahl:
      zahl = lesenAus<double>(m_d.zellen, pos);
      return TZellart::Zahl;
    // UTF-8 never needs more UTF-16 code units than it has bytes, so laenge is room enough, and
    // ende marks the real length. For example, "Köln" is 5 bytes and 4 QChars.
    case TArt::Text: {
      // Decoded into the room of puffer: no text of its own for every cell.
      const qsizetype laenge = lesenAus<quint32>(m_d.zellen, pos + 4);
      // An empty text, or no block at all, gives an empty view.
      if (laenge == 0 || !m_d.bloecke.data())
        return TZellart::Text;
      QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
      puffer.resize(laenge);
      const QChar *ende = utf8.appendToBuffer(puffer.data(), QByteArrayView(m_d.bloecke.data() + lesenAus<quint32>(m_d.zellen, pos), laenge));
      text = QStringView(puffer.constData(), ende - puffer.constData());
      return TZellart::Text;
    }
    case TArt::Datum:
      datumtextSchreiben(puffer, QDate::fromJulianDay(lesenAus<qint32>(m_d.zellen, pos)), nullptr);
      text = puffer;
      return TZellart::Text;
    case TArt::DatumZeit: {
      const qint64 w = lesenAus<qint64>(m_d.zellen, pos);
      const QTime uhr = QTime::fromMSecsSinceStartOfDay(int(w % msProTag));
      // Midnight shows as the date alone, the same as in anzeigetext.
      datumtextSchreiben(puffer, QDate::fromJulianDay(w / msProTag), uhr == QTime(0, 0) ? nullptr : &uhr);
      text = puffer;
      return TZellart::Text;
    }
    case TArt::Zeit:
      zeittextSchreiben(puffer, QTime::fromMSecsSinceStartOfDay(lesenAus<qint32>(m_d.zellen, pos)));
      text = puffer;
      return TZellart::Text;
    default:
      break;
    }
  }
  // Values from sonstige, formatted columns, and the remaining kinds take the general path through
  // zelle.
  const QVariant v = zelle(zeile, feld);
  if (Zahltyp(v.typeId())) {
    zahl = v.toDouble();
    return TZellart::Zahl;
  }
  puffer = anzeigetext(v, format ? *format : QString());
  text = puffer;
  return TZellart::Text;
}

// Returns the first row whose display text begins with text, ignoring case, or -1 when no row does
// or the field is unknown.
int TAbfragemodell::zeileMitAnfang(const QString &feld, const QString &text) const {
  const int f = feldindex(feld);
  if (f < 0)
    return -1;
  for (int i = 0; i < m_d.zeilen; ++i)
    if (anzeige(i, f).startsWith(text, Qt::CaseInsensitive))
      return i;
  return -1;
}

// The display role gives the formatted text and the edit role the raw value; every other role
// gives nothing.
QVariant TAbfragemodell::data(const QModelIndex &index, int rolle) const {
  if (!index.isValid() || (rolle != Qt::DisplayRole && rolle != Qt::EditRole))
    return {};
  if (rolle == Qt::DisplayRole)
    return anzeige(index.row(), index.column());
  return wert(index.row(), index.column());
}

// Horizontal headers are the column names as the result gave them; everything else is left to the
// base class.
QVariant TAbfragemodell::headerData(int abschnitt, Qt::Orientation richtung, int rolle) const {
  if (richtung == Qt::Horizontal && rolle == Qt::DisplayRole && abschnitt >= 0 && abschnitt < m_namen.size())
    return m_namen[abschnitt];
  return QAbstractTableModel::headerData(abschnitt, richtung, rolle);
}
