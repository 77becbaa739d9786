#include "Verbindung.h"

#include "Direktabfrage.h"
#include "Loeschstelle.h"
#include "Meldungen.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include <climits>

namespace {
// A statement in the log: a batch of thousands of rows would bury the lines around it.
QString imProtokoll(const QString &sql) {
  constexpr int kZeichen = 400;
  return sql.size() <= kZeichen ? sql : sql.left(kZeichen) + QStringLiteral(" … (%1 Zeichen)").arg(sql.size());
}

QAtomicInt g_zaehler;

QHash<QString, TVerbindung *> &verbindungen() {
  static QHash<QString, TVerbindung *> v;
  return v;
}
int g_pruefabstand = 60;  // seconds
TVerbindung::TBeobachter g_beobachter;

// After the server could not be reached, statements fail at once for this long before the next
// attempt, so that a loop of statements does not knock at a dead server for each of them.
constexpr qint64 kWiederholpause = 1000;  // ms
// A reconnect waits no longer than this for a server that does not answer: the user is waiting.
constexpr int kWiederverbindenZeitlimit = 10;  // seconds

qint64 jetztMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Statements that only read may run again after the connection broke off during them.
bool nurLesend(const QString &sql) {
  const QString s = sql.trimmed().left(8).toUpper();
  return s.startsWith(QLatin1String("SELECT")) || s.startsWith(QLatin1String("SHOW")) || s.startsWith(QLatin1String("(SELECT")) ||
         s.startsWith(QLatin1String("DO ")) || s.startsWith(QLatin1String("EXPLAIN"));
}

// Statements that read or hold what belongs to one session of the server: on a new session
// they would answer for another connection (LAST_INSERT_ID() gives 0, a lock is not held).
bool sitzungsgebunden(const QString &sql) {
  static const QRegularExpression muster(
      QStringLiteral("LAST_INSERT_ID\\s*\\(\\s*\\)|@|\\b(GET_LOCK|RELEASE_LOCK|RELEASE_ALL_LOCKS|IS_USED_LOCK|IS_FREE_LOCK|"
                     "CONNECTION_ID|FOUND_ROWS|ROW_COUNT)\\s*\\("),
      QRegularExpression::CaseInsensitiveOption);
  return muster.match(sql).hasMatch();
}

// Errors with which the server ends the whole transaction: a deadlock rolls it back; after a
// lock wait timeout it is rolled back too when the server is set so (and it cannot be stored
// as a whole anyway).
bool endetTransaktion(const QSqlError &fehler) {
  const QString code = fehler.nativeErrorCode();
  return code == QLatin1String("1213") || code == QLatin1String("1205");
}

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

void TVerbindung::beobachterSetzen(TBeobachter beobachter) { g_beobachter = std::move(beobachter); }

bool TVerbindung::verbindungVerloren(const QSqlError &fehler) {
  // 2006 server gone away, 2013 lost during a query, 2055 lost (reading), 1927 killed,
  // 4031 disconnected for inactivity, 1053 the server is shutting down, 2002 and 2003 the
  // server cannot be reached (socket, host).
  static const QStringList codes{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"), QStringLiteral("1927"),
                                 QStringLiteral("4031"), QStringLiteral("1053"), QStringLiteral("2002"), QStringLiteral("2003")};
  return codes.contains(fehler.nativeErrorCode());
}

bool TVerbindung::verbinden(const TVerbindungsdaten &daten) {
  trennen();
  m_daten = daten;
  m_naechsterVersuch = 0;
  return oeffnen(daten.zeitlimitSekunden);
}

bool TVerbindung::oeffnen(int zeitlimitSekunden) {
  const TVerbindungsdaten &daten = m_daten;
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
                       QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(qBound(1, zeitlimitSekunden, 28800))};
  if (!socket.isEmpty())
    optionen << QStringLiteral("UNIX_SOCKET=") + socket;
  db.setConnectOptions(optionen.join(QLatin1Char(';')));
  if (!db.open()) {
    m_fehler = db.lastError().text();
    m_fehlercode = db.lastError().nativeErrorCode();
    m_naechsterVersuch = jetztMs() + kWiederholpause;
    return false;
  }
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci")) ||
      !q.exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,"
                             "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"))) {
    m_fehler = q.lastError().text();
    m_fehlercode = q.lastError().nativeErrorCode();
    db.close();
    return false;
  }
  ++m_sitzung;
  m_naechsterVersuch = 0;
  m_letzteNutzung = jetztMs();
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
  m_beendet = false;
}

bool TVerbindung::verbunden() const {
  return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TVerbindung::datenbank() const { return QSqlDatabase::database(m_name, false); }

QSqlQuery TVerbindung::neueAbfrage() const { return QSqlQuery(datenbank()); }

bool TVerbindung::wiederverbinden() {
  if (m_transaktionen > 0 || m_daten.server.isEmpty())
    return false;
  if (jetztMs() < m_naechsterVersuch) {
    m_fehler = Meldungen::verbindungUnterbrochen();
    return false;
  }
  trennen();
  if (!oeffnen(qMin(m_daten.zeitlimitSekunden, kWiederverbindenZeitlimit))) {
    qWarning().noquote() << "SQL: Wiederverbinden fehlgeschlagen:" << m_fehler;
    m_fehler = Meldungen::verbindungUnterbrochen();
    return false;
  }
  qInfo().noquote() << "SQL: Verbindung wiederhergestellt.";
  return true;
}

bool TVerbindung::bereitstellen() { return bereitmachen(true); }

void TVerbindung::fehlerMerken(const QSqlError &fehler, const QString &sql) {
  qWarning().noquote() << "SQL:" << fehler.text() << imProtokoll(sql);
  if (verbindungVerloren(fehler) || !verbunden()) {
    ausfallMerken({});
    m_fehlercode = fehler.nativeErrorCode();
    return;
  }
  m_ausfall = false;
  m_fehler = fehler.text();
  m_fehlercode = fehler.nativeErrorCode();
  Meldungen::datenbankausfallSetzen(false);
  if (m_transaktionen > 0) {
    if (!m_fehlgeschlagen)
      m_transaktionsfehlercode = m_fehlercode;
    m_fehlgeschlagen = true;
  }
}

void TVerbindung::ausfallMerken(const QString &sql) {
  if (!sql.isEmpty())
    qWarning().noquote() << "SQL: keine Verbindung zum Server:" << imProtokoll(sql);
  m_ausfall = true;
  m_fehler = Meldungen::verbindungUnterbrochen();
  m_fehlercode.clear();
  Meldungen::datenbankausfallSetzen(true);
  if (m_transaktionen > 0)
    m_fehlgeschlagen = true;
}

void TVerbindung::erfolgMerken() {
  m_ausfall = false;
  Meldungen::datenbankausfallSetzen(false);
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

// Before a statement outside a transaction: a connection closed by a failed reconnect is opened
// again, and one idle for long is tested first. A statement that needs the session it had gets
// no new one.
bool TVerbindung::bereitmachen(bool neueSitzungErlaubt) {
  if (m_transaktionen > 0)
    return true;
  if (!verbunden())
    return neueSitzungErlaubt && wiederverbinden();
  return lebendPruefen(neueSitzungErlaubt);
}

// After a while without statements the server may have closed the connection (wait_timeout):
// a cheap round trip tells before a write is sent into the void.
bool TVerbindung::lebendPruefen(bool neueSitzungErlaubt) {
  const qint64 jetzt = jetztMs();
  if (jetzt - m_letzteNutzung < qint64(g_pruefabstand) * 1000)
    return true;
  m_letzteNutzung = jetzt;
  QSqlQuery q(datenbank());
  if (q.exec(QStringLiteral("DO 1")))
    return true;
  qWarning().noquote() << "SQL: Verbindung nach Pause nicht mehr da:" << q.lastError().text();
  return neueSitzungErlaubt && wiederverbinden();
}

// The steps of every statement: the connection made ready, the statement run once on the
// current session (vorbereiten false: this way cannot run it, nothing is recorded), a lost
// connection recovered, the outcome recorded.
TVerbindung::TLauf TVerbindung::laufen(const QString &sql, const std::function<bool()> &vorbereiten,
                                       const std::function<bool(QSqlError &)> &einmal) {
  if (m_beendet && m_transaktionen > 0) {
    // The server ended this transaction: a statement of it would run on its own.
    if (m_verloren) {
      ausfallMerken(sql);
    } else {
      qWarning().noquote() << "SQL: nicht ausgeführt, die Transaktion ist beendet:" << imProtokoll(sql);
      m_fehlercode = m_transaktionsfehlercode;
    }
    return TLauf::Fehler;
  }
  m_fehlercode.clear();
  const bool gebunden = sitzungsgebunden(sql);
  if (!bereitmachen(!gebunden)) {
    ausfallMerken(sql);
    return TLauf::Fehler;
  }
  if (!vorbereiten())
    return TLauf::AndererWeg;
  if (const TAnweisungspruefer &pruefer = Anweisungspruefer(); pruefer && !pruefer(sql)) {
    m_fehler = QStringLiteral("Die Anweisung verstößt gegen die Regeln des Programms.");
    if (m_transaktionen > 0)
      m_fehlgeschlagen = true;
    return TLauf::Fehler;
  }
  if (g_beobachter)
    g_beobachter(*this, sql);
  QSqlError fehler;
  bool ok = einmal(fehler);
  m_letzteNutzung = jetztMs();
  if (ok) {
    erfolgMerken();
    return TLauf::Gelaufen;
  }
  if (verbindungVerloren(fehler)) {
    if (m_transaktionen > 0) {
      // The server has rolled the transaction back: nothing more may run in it, and nothing
      // may run outside it as if it were part of it.
      m_verloren = m_beendet = true;
      fehlerMerken(fehler, sql);
      return TLauf::Fehler;
    }
    // 2006: the statement never reached the server; a read may always run again; nothing that
    // reads the lost session runs on a new one.
    const bool wiederholen = !gebunden && (fehler.nativeErrorCode() != QLatin1String("2013") || nurLesend(sql));
    if (wiederverbinden() && wiederholen) {
      if (!vorbereiten())
        return TLauf::AndererWeg;
      if (g_beobachter)
        g_beobachter(*this, sql);
      ok = einmal(fehler);
      if (ok) {
        erfolgMerken();
        return TLauf::Gelaufen;
      }
    }
  }
  fehlerMerken(fehler, sql);
  if (m_transaktionen > 0 && endetTransaktion(fehler))
    m_beendet = true;
  return TLauf::Fehler;
}

bool TVerbindung::ausfuehren(QSqlQuery &abfrage, const QString &sql, const QVariantList &werte) {
  quint64 sitzung = m_sitzung;
  // A query made on a lost session cannot run on the new one.
  const auto vorbereiten = [&] {
    if (m_sitzung != sitzung) {
      abfrage = QSqlQuery(datenbank());
      sitzung = m_sitzung;
    }
    return true;
  };
  const auto einmal = [&](QSqlError &fehler) { return ausfuehrenEinmal(abfrage, sql, werte, fehler); };
  return laufen(sql, vorbereiten, einmal) == TLauf::Gelaufen;
}

TVerbindung::TDirekt TVerbindung::direktLesen(TDirektabfrage &abfrage, const QString &sql, const QVariantList &werte) {
  const auto vorbereiten = [&] { return abfrage.vorbereiten(datenbank(), sql, werte); };
  const auto einmal = [&](QSqlError &fehler) {
    if (abfrage.ausfuehren())
      return true;
    fehler = abfrage.fehler();
    return false;
  };
  switch (laufen(sql, vorbereiten, einmal)) {
  case TLauf::Gelaufen:
    return TDirekt::Gelesen;
  case TLauf::Fehler:
    return TDirekt::Fehler;
  case TLauf::AndererWeg:
    break;
  }
  return TDirekt::Treiber;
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

std::optional<qint64> TVerbindung::ziehen(const QString &sql, const QVariantList &werte) {
  const int n = aendern(sql, werte);
  if (n < 0)
    return std::nullopt;
  if (n == 0)
    return 0;
  QSqlQuery q(datenbank());
  // Read on the session that drew: ausfuehren() never moves this statement to a new one.
  if (!ausfuehren(q, QStringLiteral("SELECT LAST_INSERT_ID()"), {}) || !q.next())
    return std::nullopt;
  bool zahl = false;
  const qint64 wert = q.value(0).toLongLong(&zahl);
  if (!zahl || wert <= 0 || wert > INT_MAX) {
    m_fehler = QStringLiteral("Der Zähler hat keine gültige Nummer geliefert (%1).").arg(q.value(0).toString());
    m_fehlercode.clear();
    qWarning().noquote() << "SQL:" << m_fehler << imProtokoll(sql);
    return std::nullopt;
  }
  return wert;
}

bool TVerbindung::befehl(const QString &sql) {
  QSqlQuery q(datenbank());
  QSqlError fehler;
  if (g_beobachter)
    g_beobachter(*this, sql);
  if (ausfuehrenEinmal(q, sql, {}, fehler))
    return true;
  if (verbindungVerloren(fehler))
    m_verloren = m_beendet = true;
  fehlerMerken(fehler, sql);
  if (m_transaktionen > 0 && endetTransaktion(fehler))
    m_beendet = true;
  return false;
}

bool TVerbindung::transaktionBeginnen() {
  if (m_transaktionen > 0) {
    // An inner level is a savepoint named after its depth.
    if (m_beendet || !befehl(QStringLiteral("SAVEPOINT velmor_%1").arg(m_transaktionen))) {
      m_fehlgeschlagen = true;
      return false;
    }
    ++m_transaktionen;
    return true;
  }
  m_fehlgeschlagen = false;
  m_verloren = m_beendet = false;
  m_transaktionsfehlercode.clear();
  if (!bereitmachen(true)) {
    ausfallMerken(QStringLiteral("START TRANSACTION"));
    return false;
  }
  if (!datenbank().transaction()) {
    const QSqlError fehler = datenbank().lastError();
    if (!verbindungVerloren(fehler) || !wiederverbinden() || !datenbank().transaction()) {
      fehlerMerken(verbunden() ? datenbank().lastError() : fehler, QStringLiteral("START TRANSACTION"));
      return false;
    }
  }
  erfolgMerken();
  m_letzteNutzung = jetztMs();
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
  const bool verloren = m_verloren, beendet = m_beendet;
  m_verloren = m_beendet = false;
  if (beendet && !verloren) {
    // Ended by the server already; the rollback only makes sure of it.
    m_fehlgeschlagen = false;
    datenbank().rollback();
    m_fehlercode = m_transaktionsfehlercode;
    return false;
  }
  if (verloren) {
    m_fehlgeschlagen = false;
    wiederverbinden();
    ausfallMerken({});
    return false;
  }
  if (m_fehlgeschlagen) {
    m_fehlgeschlagen = false;
    datenbank().rollback();
    return false;
  }
  if (!datenbank().commit()) {
    const QSqlError fehler = datenbank().lastError();
    datenbank().rollback();
    if (verbindungVerloren(fehler))
      wiederverbinden();
    fehlerMerken(fehler, QStringLiteral("COMMIT"));
    return false;
  }
  m_letzteNutzung = jetztMs();
  erfolgMerken();
  return true;
}

void TVerbindung::transaktionZurueck() {
  if (m_transaktionen <= 0)
    return;
  if (m_transaktionen > 1) {
    --m_transaktionen;
    m_fehlgeschlagen = true;
    // After the server ended the transaction its savepoints are gone with it.
    if (!m_beendet)
      befehl(QStringLiteral("ROLLBACK TO SAVEPOINT velmor_%1").arg(m_transaktionen));
    return;
  }
  m_transaktionen = 0;
  m_fehlgeschlagen = false;
  m_beendet = false;
  if (m_verloren) {
    m_verloren = false;
    wiederverbinden();
    return;
  }
  datenbank().rollback();
}

TServersperre::TServersperre(TVerbindung &verbindung, const QString &name, int warteSekunden)
    : m_verbindung(verbindung), m_name(name) {
  // Lock names hold for the whole server: the database's name keeps two databases apart.
  m_ok = m_verbindung.einzelwert(QStringLiteral("SELECT GET_LOCK(CONCAT('velmor.', MD5(CONCAT(DATABASE(), '.', ?))), ?)"),
                                 {m_name, warteSekunden})
             .toInt() == 1;
  m_sitzung = m_verbindung.sitzung();
}

TServersperre::~TServersperre() { freigeben(); }

bool TServersperre::gehalten() {
  return m_ok && m_verbindung.sitzung() == m_sitzung &&
         m_verbindung.einzelwert(QStringLiteral("SELECT IS_USED_LOCK(CONCAT('velmor.', MD5(CONCAT(DATABASE(), '.', ?)))) = CONNECTION_ID()"),
                                 {m_name})
                 .toInt() == 1;
}

void TServersperre::freigeben() {
  // On a new session the lock is gone already.
  if (m_ok && m_verbindung.sitzung() == m_sitzung)
    m_verbindung.einzelwert(QStringLiteral("SELECT RELEASE_LOCK(CONCAT('velmor.', MD5(CONCAT(DATABASE(), '.', ?))))"), {m_name});
  m_ok = false;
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
