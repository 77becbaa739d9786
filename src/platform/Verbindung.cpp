#include "Verbindung.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlRecord>

namespace {
QAtomicInt g_zaehler;

QHash<QString, TVerbindung *> &verbindungen() {
  static QHash<QString, TVerbindung *> v;
  return v;
}
int g_pruefabstand = 60;  // seconds

// Statements that only read may run again after the connection broke off during them.
bool nurLesend(const QString &sql) {
  const QString s = sql.trimmed().left(8).toUpper();
  return s.startsWith(QLatin1String("SELECT")) || s.startsWith(QLatin1String("SHOW")) || s.startsWith(QLatin1String("(SELECT")) ||
         s.startsWith(QLatin1String("DO ")) || s.startsWith(QLatin1String("EXPLAIN"));
}

const QString kVerbindungVerloren = QStringLiteral("Die Verbindung zum Datenbankserver war unterbrochen.");
}  // namespace

TVerbindung::TVerbindung() : m_name(QStringLiteral("velmor_%1").arg(g_zaehler.fetchAndAddRelaxed(1))) {}

TVerbindung::~TVerbindung() {
  trennen();
  verbindungen().remove(m_name);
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


TVerbindung *TVerbindung::zuName(const QString &verbindungsname) { return verbindungen().value(verbindungsname); }

void TVerbindung::pruefabstandSetzen(int sekunden) { g_pruefabstand = sekunden; }

bool TVerbindung::verbindungVerloren(const QSqlError &fehler) {
  // 2006 server gone away, 2013 lost during a query, 2055 lost (reading), 1927 killed,
  // 4031 disconnected for inactivity.
  const QString code = fehler.nativeErrorCode();
  return code == QLatin1String("2006") || code == QLatin1String("2013") || code == QLatin1String("2055") ||
         code == QLatin1String("1927") || code == QLatin1String("4031");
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
  verbindungen().insert(m_name, this);
  QString host, socket;
  int port = 3306;
  serverZerlegen(daten.server, host, port, socket);
  db.setHostName(host);
  db.setPort(port);
  db.setUserName(daten.benutzer);
  db.setPassword(daten.kennwort);
  db.setDatabaseName(daten.datenbank);
  // Found rows: an UPDATE reports the rows its WHERE matched, so a row deleted meanwhile
  // can be told from a row that already held the new values.
  QStringList optionen{QStringLiteral("CLIENT_INTERACTIVE=1"), QStringLiteral("CLIENT_FOUND_ROWS=1"),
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
  m_letzteNutzung = QDateTime::currentMSecsSinceEpoch();
  return true;
}

void TVerbindung::trennen() {
  if (QSqlDatabase::contains(m_name)) {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
      db.close();
  }
  m_transaktionen = 0;
  m_fehlgeschlagen = false;
  m_verloren = false;
}

bool TVerbindung::verbunden() const {
  return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TVerbindung::datenbank() const { return QSqlDatabase::database(m_name, false); }

QSqlQuery TVerbindung::neueAbfrage() const { return QSqlQuery(datenbank()); }

bool TVerbindung::wiederverbinden() {
  if (m_transaktionen > 0 || m_daten.server.isEmpty())
    return false;
  const TVerbindungsdaten daten = m_daten;
  if (!verbinden(daten)) {
    qWarning().noquote() << "SQL: Wiederverbinden fehlgeschlagen:" << m_fehler;
    return false;
  }
  qInfo().noquote() << "SQL: Verbindung wiederhergestellt.";
  return true;
}

void TVerbindung::fehlerMerken(const QSqlError &fehler, const QString &sql, const QString &text) {
  m_fehler = text.isEmpty() ? fehler.text() : text;
  m_fehlercode = fehler.nativeErrorCode();
  qWarning().noquote() << "SQL:" << m_fehler << sql;
  if (m_transaktionen > 0)
    m_fehlgeschlagen = true;
}

bool TVerbindung::ausfuehrenEinmal(QSqlQuery &abfrage, const QString &sql, const QVariantList &werte, QSqlError &fehler) {
  abfrage.setForwardOnly(true);
  if (!abfrage.prepare(sql)) {
    fehler = abfrage.lastError();
    return false;
  }
  for (int i = 0; i < werte.size(); ++i)
    abfrage.bindValue(i, werte[i]);
  if (!abfrage.exec()) {
    fehler = abfrage.lastError();
    return false;
  }
  return true;
}

// After a while without statements the server may have closed the connection (wait_timeout):
// a cheap round trip tells before a write is sent into the void.
bool TVerbindung::lebendPruefen() {
  const qint64 jetzt = QDateTime::currentMSecsSinceEpoch();
  if (m_transaktionen > 0 || jetzt - m_letzteNutzung < qint64(g_pruefabstand) * 1000)
    return true;
  m_letzteNutzung = jetzt;
  QSqlQuery q(datenbank());
  if (q.exec(QStringLiteral("DO 1")))
    return true;
  return verbindungVerloren(q.lastError()) ? wiederverbinden() : true;
}

bool TVerbindung::ausfuehren(QSqlQuery &abfrage, const QString &sql, const QVariantList &werte) {
  if (m_verloren && m_transaktionen > 0) {
    fehlerMerken(QSqlError(), sql, kVerbindungVerloren);
    return false;
  }
  m_fehlercode.clear();
  lebendPruefen();
  QSqlError fehler;
  bool ok = ausfuehrenEinmal(abfrage, sql, werte, fehler);
  m_letzteNutzung = QDateTime::currentMSecsSinceEpoch();
  if (ok)
    return true;
  if (verbindungVerloren(fehler)) {
    if (m_transaktionen > 0) {
      // The server has rolled the transaction back: nothing more may run in it, and nothing
      // may run outside it as if it were part of it.
      m_verloren = true;
      fehlerMerken(fehler, sql, kVerbindungVerloren + QLatin1Char('\r') + fehler.text());
      return false;
    }
    // 2006: the statement never reached the server; a read may always run again.
    const bool wiederholen = fehler.nativeErrorCode() != QLatin1String("2013") || nurLesend(sql);
    if (wiederverbinden() && wiederholen) {
      abfrage = QSqlQuery(datenbank());
      ok = ausfuehrenEinmal(abfrage, sql, werte, fehler);
      if (ok)
        return true;
    }
  }
  fehlerMerken(fehler, sql);
  return false;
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
  const TZeilenleser leser(q);
  while (q.next())
    liste.append(leser.zeile());
  return liste;
}

bool TVerbindung::befehl(const QString &sql) {
  QSqlQuery q(datenbank());
  QSqlError fehler;
  if (ausfuehrenEinmal(q, sql, {}, fehler))
    return true;
  if (verbindungVerloren(fehler))
    m_verloren = true;
  fehlerMerken(fehler, sql);
  return false;
}

bool TVerbindung::transaktionBeginnen() {
  if (m_transaktionen > 0) {
    // An inner level is a savepoint named after its depth.
    if (m_verloren || !befehl(QStringLiteral("SAVEPOINT velmor_%1").arg(m_transaktionen))) {
      m_fehlgeschlagen = true;
      return false;
    }
    ++m_transaktionen;
    return true;
  }
  lebendPruefen();
  m_fehlgeschlagen = false;
  m_verloren = false;
  if (!datenbank().transaction()) {
    const QSqlError fehler = datenbank().lastError();
    if (!verbindungVerloren(fehler) || !wiederverbinden() || !datenbank().transaction()) {
      m_fehler = datenbank().lastError().text();
      return false;
    }
  }
  m_letzteNutzung = QDateTime::currentMSecsSinceEpoch();
  m_transaktionen = 1;
  return true;
}

void TVerbindung::transaktionFehlschlagen(const QString &grund) {
  if (m_transaktionen <= 0)
    return;
  m_fehlgeschlagen = true;
  if (!grund.isEmpty())
    m_fehler = grund;
}

bool TVerbindung::transaktionBestaetigen() {
  if (m_transaktionen <= 0)
    return false;
  if (m_transaktionen > 1) {
    --m_transaktionen;
    if (m_fehlgeschlagen)
      return false;
    return befehl(QStringLiteral("RELEASE SAVEPOINT velmor_%1").arg(m_transaktionen));
  }
  m_transaktionen = 0;
  const bool verloren = m_verloren;
  m_verloren = false;
  if (verloren) {
    m_fehlgeschlagen = false;
    wiederverbinden();
    m_fehler = kVerbindungVerloren;
    return false;
  }
  if (m_fehlgeschlagen) {
    m_fehlgeschlagen = false;
    datenbank().rollback();
    return false;
  }
  if (!datenbank().commit()) {
    m_fehler = datenbank().lastError().text();
    const bool weg = verbindungVerloren(datenbank().lastError());
    datenbank().rollback();
    if (weg)
      wiederverbinden();
    return false;
  }
  return true;
}

void TVerbindung::transaktionZurueck() {
  if (m_transaktionen <= 0)
    return;
  if (m_transaktionen > 1) {
    --m_transaktionen;
    m_fehlgeschlagen = true;
    if (!m_verloren)
      befehl(QStringLiteral("ROLLBACK TO SAVEPOINT velmor_%1").arg(m_transaktionen));
    return;
  }
  m_transaktionen = 0;
  m_fehlgeschlagen = false;
  if (m_verloren) {
    m_verloren = false;
    wiederverbinden();
    return;
  }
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

TZeilenleser::TZeilenleser(const QSqlQuery &abfrage, const QString &tabelle) : m_abfrage(abfrage) {
  const QSqlRecord r = abfrage.record();
  QStringList namen;
  for (int i = 0; i < r.count(); ++i)
    namen << r.fieldName(i);
  m_form = TDatensatz(tabelle, namen);
  m_ziel.resize(namen.size());
  for (int i = 0; i < namen.size(); ++i)
    m_ziel[i] = m_form.spaltenindex(namen[i]);
}

TDatensatz TZeilenleser::zeile() const {
  TDatensatz d = m_form;
  for (int i = 0; i < m_ziel.size(); ++i)
    d.setzenAn(m_ziel[i], m_abfrage.isNull(i) ? QVariant() : m_abfrage.value(i));
  return d;
}

TDatensatz datensatzAusAbfrage(const QSqlQuery &abfrage, const QString &tabelle) { return TZeilenleser(abfrage, tabelle).zeile(); }
