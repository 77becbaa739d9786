#include "Verbindung.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlRecord>

namespace {
QAtomicInt g_zaehler;
}

TVerbindung::TVerbindung() : m_name(QStringLiteral("velmor_%1").arg(g_zaehler.fetchAndAddRelaxed(1))) {}

TVerbindung::~TVerbindung() {
  trennen();
  QSqlDatabase::removeDatabase(m_name);
}

void TVerbindung::serverZerlegen(const QString &server, QString &host, int &port, QString &socket) {
  host.clear();
  socket.clear();
  port = 3306;
  const QString s = server.trimmed();
  if (s.startsWith(QLatin1Char('/'))) {
    socket = s;
    host = QStringLiteral("localhost");
    return;
  }
  const int doppelpunkt = s.lastIndexOf(QLatin1Char(':'));
  if (doppelpunkt > 0 && !s.contains(QLatin1Char(']')) && s.count(QLatin1Char(':')) == 1) {
    bool ok = false;
    const int p = s.mid(doppelpunkt + 1).toInt(&ok);
    if (ok && p > 0 && p < 65536) {
      host = s.left(doppelpunkt);
      port = p;
      return;
    }
  }
  host = s;
}

bool TVerbindung::verbinden(const TVerbindungsdaten &daten) {
  trennen();
  m_daten = daten;
  m_fehler.clear();
  if (daten.provider.compare(QLatin1String("MySQL"), Qt::CaseInsensitive) != 0 && !daten.provider.isEmpty()) {
    m_fehler = QStringLiteral("Der Datenbanktyp \"%1\" wird nicht unterstützt.").arg(daten.provider);
    return false;
  }
  QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
  if (!db.isValid()) {
    m_fehler = QStringLiteral("Der MySQL-Treiber ist nicht installiert.");
    return false;
  }
  QString host, socket;
  int port = 3306;
  serverZerlegen(daten.server, host, port, socket);
  db.setHostName(host);
  db.setPort(port);
  db.setUserName(daten.benutzer);
  db.setPassword(daten.kennwort);
  db.setDatabaseName(daten.datenbank);
  QStringList optionen{QStringLiteral("CLIENT_INTERACTIVE=1"),
                       QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(qBound(1, daten.zeitlimitSekunden, 28800))};
  if (!socket.isEmpty())
    optionen << QStringLiteral("UNIX_SOCKET=") + socket;
  db.setConnectOptions(optionen.join(QLatin1Char(';')));
  if (!db.open()) {
    m_fehler = db.lastError().text();
    return false;
  }
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci")) ||
      !q.exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,"
                             "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"))) {
    m_fehler = q.lastError().text();
    db.close();
    return false;
  }
  return true;
}

void TVerbindung::trennen() {
  if (QSqlDatabase::contains(m_name)) {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
      db.close();
  }
  m_transaktionen = 0;
}

bool TVerbindung::verbunden() const {
  return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TVerbindung::datenbank() const { return QSqlDatabase::database(m_name, false); }

QSqlQuery TVerbindung::neueAbfrage() const { return QSqlQuery(datenbank()); }

bool TVerbindung::ausfuehren(QSqlQuery &abfrage, const QString &sql, const QVariantList &werte) {
  abfrage.setForwardOnly(true);
  if (!abfrage.prepare(sql)) {
    m_fehler = abfrage.lastError().text();
    qWarning().noquote() << "SQL:" << m_fehler << sql;
    return false;
  }
  for (int i = 0; i < werte.size(); ++i)
    abfrage.bindValue(i, werte[i]);
  if (!abfrage.exec()) {
    m_fehler = abfrage.lastError().text();
    qWarning().noquote() << "SQL:" << m_fehler << sql;
    return false;
  }
  return true;
}

int TVerbindung::aendern(const QString &sql, const QVariantList &werte) {
  QSqlQuery q(datenbank());
  if (!ausfuehren(q, sql, werte))
    return -1;
  return q.numRowsAffected();
}

QVariant TVerbindung::einzelwert(const QString &sql, const QVariantList &werte) {
  QSqlQuery q(datenbank());
  if (!ausfuehren(q, sql, werte) || !q.next())
    return {};
  return q.value(0);
}

QList<TDatensatz> TVerbindung::zeilen(const QString &sql, const QVariantList &werte) {
  QList<TDatensatz> liste;
  QSqlQuery q(datenbank());
  if (!ausfuehren(q, sql, werte))
    return liste;
  while (q.next())
    liste.append(datensatzAusAbfrage(q));
  return liste;
}

bool TVerbindung::transaktionBeginnen() {
  // Nested transactions join the outer one.
  if (m_transaktionen++ > 0)
    return true;
  if (!datenbank().transaction()) {
    m_fehler = datenbank().lastError().text();
    m_transaktionen = 0;
    return false;
  }
  return true;
}

bool TVerbindung::transaktionBestaetigen() {
  if (m_transaktionen <= 0)
    return false;
  if (--m_transaktionen > 0)
    return true;
  if (!datenbank().commit()) {
    m_fehler = datenbank().lastError().text();
    datenbank().rollback();
    return false;
  }
  return true;
}

void TVerbindung::transaktionZurueck() {
  if (m_transaktionen <= 0)
    return;
  m_transaktionen = 0;
  datenbank().rollback();
}

TTransaktion::TTransaktion(TVerbindung &verbindung) : m_verbindung(verbindung) {
  m_ok = m_verbindung.transaktionBeginnen();
}

TTransaktion::~TTransaktion() {
  if (m_ok && !m_fertig)
    m_verbindung.transaktionZurueck();
}

bool TTransaktion::bestaetigen() {
  if (!m_ok || m_fertig)
    return false;
  m_fertig = true;
  return m_verbindung.transaktionBestaetigen();
}

TDatensatz datensatzAusAbfrage(const QSqlQuery &abfrage, const QString &tabelle) {
  const QSqlRecord r = abfrage.record();
  QStringList namen;
  for (int i = 0; i < r.count(); ++i)
    namen << r.fieldName(i);
  TDatensatz d(tabelle, namen);
  for (int i = 0; i < r.count(); ++i)
    d.setzen(namen[i], r.isNull(i) ? QVariant() : abfrage.value(i));
  return d;
}
