#include "Abfragemodell.h"

#include "Verbindung.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QString anzeigetext(const QVariant &wert) {
  if (!wert.isValid() || wert.isNull())
    return {};
  switch (wert.typeId()) {
  case QMetaType::QDateTime: {
    const QDateTime dt = wert.toDateTime();
    if (dt.time() == QTime(0, 0))
      return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
  }
  case QMetaType::QDate:
    return wert.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  case QMetaType::QTime:
    return wert.toTime().toString(QStringLiteral("hh:mm:ss"));
  case QMetaType::Double:
  case QMetaType::Float:
    return QString::number(wert.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
  case QMetaType::Bool:
    return wert.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
  case QMetaType::QByteArray:
    return QString::fromUtf8(wert.toByteArray());
  default:
    return wert.toString();
  }
}

bool deutscheZahlLesen(const QString &text, double &zahl) {
  bool ok = false;
  const double z = QLocale(QLocale::German).toDouble(text.trimmed(), &ok);
  if (ok)
    zahl = z;
  return ok;
}

TAbfragemodell::TAbfragemodell(QObject *eltern) : QSqlQueryModel(eltern) {}

bool TAbfragemodell::oeffnen(TVerbindung &verbindung, const QString &sql, const QVariantList &werte) {
  return oeffnen(verbindung.datenbank(), sql, werte);
}

bool TAbfragemodell::oeffnen(const QSqlDatabase &db, const QString &sql, const QVariantList &werte) {
  m_db = db;
  QString s = sql.trimmed();
  while (s.endsWith(QLatin1Char(';')))
    s.chop(1);
  m_sql = s;
  m_werte = werte;
  m_sortierspalte = -1;
  return ausfuehren(m_sql);
}

bool TAbfragemodell::uebernehmen(QSqlQuery &&abfrage, const QSqlDatabase &db) {
  m_db = db;
  m_sql = abfrage.lastQuery();
  m_werte = abfrage.boundValues();
  m_sortierspalte = -1;
  m_fehler.clear();
  if (abfrage.isForwardOnly()) {
    // A forward-only result cannot be shown row by row on demand: run it again.
    return ausfuehren(m_sql);
  }
  setQuery(std::move(abfrage));
  if (lastError().isValid()) {
    m_fehler = lastError().text();
    return false;
  }
  emit neuGeladen();
  return true;
}

bool TAbfragemodell::ausfuehren(const QString &sql) {
  m_fehler.clear();
  if (!m_db.isValid() || !m_db.isOpen()) {
    m_fehler = QStringLiteral("Keine Verbindung zur Datenbank.");
    return false;
  }
  QSqlQuery q(m_db);
  auto lesen = [&] {
    q = QSqlQuery(m_db);
    // Not forward only: the view reads rows in any order.
    q.setForwardOnly(false);
    if (!q.prepare(sql))
      return false;
    for (int i = 0; i < m_werte.size(); ++i)
      q.bindValue(i, m_werte[i]);
    return q.exec();
  };
  bool ok = lesen();
  if (!ok && TVerbindung::verbindungVerloren(q.lastError())) {
    // A dropped connection is opened again once by its owner; a read may simply run again.
    TVerbindung *v = TVerbindung::zuName(m_db.connectionName());
    if (v && !v->inTransaktion() && v->wiederverbinden())
      ok = lesen();
  }
  if (!ok) {
    m_fehler = q.lastError().text();
    qWarning().noquote() << "SQL:" << m_fehler << sql;
    return false;
  }
  setQuery(std::move(q));
  if (lastError().isValid()) {
    m_fehler = lastError().text();
    return false;
  }
  emit neuGeladen();
  return true;
}

bool TAbfragemodell::neuLaden() {
  if (m_sql.isEmpty())
    return false;
  if (m_sortierspalte >= 0)
    return sortieren(m_sortierspalte, m_folge);
  return ausfuehren(m_sql);
}

void TAbfragemodell::schliessen() {
  clear();
  m_sql.clear();
  m_werte.clear();
  m_sortierspalte = -1;
}

void TAbfragemodell::sort(int spalte, Qt::SortOrder folge) { sortieren(spalte, folge); }

bool TAbfragemodell::sortieren(int spalte, Qt::SortOrder folge) {
  if (m_sql.isEmpty())
    return false;
  if (spalte < 0 || spalte >= record().count()) {
    m_sortierspalte = -1;
    return ausfuehren(m_sql);
  }
  // The column goes in as its position in the result: a number of our own, never outside text.
  const QString richtung = folge == Qt::DescendingOrder ? QStringLiteral("DESC") : QStringLiteral("ASC");
  const QString klammer = QStringLiteral("(%1) ORDER BY %2 %3").arg(m_sql).arg(spalte + 1).arg(richtung);
  if (!ausfuehren(klammer)) {
    // Statements that cannot stand in parentheses (SHOW ...) are sorted as a derived table.
    const QString abgeleitet =
        QStringLiteral("SELECT * FROM (%1) AS velmor_sortiert ORDER BY %2 %3").arg(m_sql).arg(spalte + 1).arg(richtung);
    if (!ausfuehren(abgeleitet))
      return false;
  }
  m_sortierspalte = spalte;
  m_folge = folge;
  return true;
}

QStringList TAbfragemodell::feldnamen() const {
  QStringList namen;
  const QSqlRecord r = record();
  for (int i = 0; i < r.count(); ++i)
    namen << r.fieldName(i);
  return namen;
}

int TAbfragemodell::feldindex(const QString &name) const {
  const QSqlRecord r = record();
  for (int i = 0; i < r.count(); ++i)
    if (r.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QVariant TAbfragemodell::wert(int zeile, int feld) const {
  if (feld < 0 || zeile < 0)
    return {};
  return QSqlQueryModel::data(index(zeile, feld), Qt::EditRole);
}

void TAbfragemodell::allesHolen() {
  while (canFetchMore())
    fetchMore();
}

QVariant TAbfragemodell::data(const QModelIndex &index, int rolle) const {
  if (rolle == Qt::DisplayRole)
    return anzeigetext(QSqlQueryModel::data(index, Qt::DisplayRole));
  return QSqlQueryModel::data(index, rolle);
}
