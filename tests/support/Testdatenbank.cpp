/*
 * Creates a throwaway database for each test on the server reached through a socket, and fills it
 * with the command-line client. It then opens a program connection to it, and the destructor drops
 * it again. Any setup failure stops the constructor with m_fehler set, leaving bereit() false.
 * verwaisteVerweise builds, once per database, a query over the link table. That query lists rows
 * whose link column names a key missing from its target table. TVerweiswache takes that list at a
 * test's start, compares it at the end, and fails the test for new entries.
 */
#include "Testdatenbank.h"

#include "core/Tools.h"
#include "core/Verweise.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

QString Testdatenbank::socket() { return qEnvironmentVariable("VELMOR_TEST_SOCKET"); }

Testdatenbank::Testdatenbank(bool mitSeed, bool mitNachschlagewerten, const QString &serversocket, const QString &schema)
    : m_socket(serversocket.isEmpty() ? socket() : serversocket) {
  if (m_socket.isEmpty()) {
    m_fehler = QStringLiteral("VELMOR_TEST_SOCKET ist nicht gesetzt.");
    return;
  }
  const QString basis = QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
  // Program base name, pid and a random number keep parallel runs apart. Other characters become
  // "_", so "Tests-Adressen" with pid 4711 gives "t_tests_adressen_4711_" plus the random number,
  // cut to 60 characters.
  QString name = QStringLiteral("t_%1_%2_%3").arg(basis).arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(100000));
  name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
  m_daten.server = m_socket;
  // The test server lets in the OS user through the socket, without a password.
  m_daten.benutzer = Windowsbenutzernameermitteln();
  m_daten.datenbank = name.left(60);
  if (!client({QStringLiteral("-e"), QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(m_daten.datenbank)}, {}))
    return;
  QStringList dateien{schema};
  if (mitSeed)
    dateien << QStringLiteral("/db/seed.sql");
  for (const QString &d : dateien) {
    QFile f(quellordner() + d);
    if (!f.open(QIODevice::ReadOnly)) {
      m_fehler = QStringLiteral("%1 fehlt").arg(d);
      return;
    }
    QString sql = QString::fromUtf8(f.readAll());
    if (d.endsWith(QLatin1String("seed.sql")) && !mitNachschlagewerten) {
      // Cutting just after the newline keeps everything before the "-- Lookup values" line;
      // without that marker the whole seed is loaded.
      const qsizetype nachschlagewerte = sql.indexOf(QLatin1String("\n-- Lookup values"));
      if (nachschlagewerte >= 0)
        sql.truncate(nachschlagewerte + 1);
    }
    if (!sqlLaden(sql))
      return;
  }
  // The program connection opens only after schema and seed are in place.
  if (!m_verbindung.verbinden(m_daten)) {
    m_fehler = m_verbindung.letzterFehler();
    return;
  }
  m_bereit = true;
}

Testdatenbank::~Testdatenbank() {
  m_verbindung.trennen();
  // The name is set even when CREATE failed, so the drop uses IF EXISTS.
  if (!m_daten.datenbank.isEmpty() && !m_socket.isEmpty())
    client({QStringLiteral("-e"), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_daten.datenbank)}, {});
}

bool Testdatenbank::sqlLaden(const QString &sql) {
  return client({m_daten.datenbank}, sql.toUtf8());
}

// --no-defaults keeps local client configuration out, and the user is the OS user, as the server
// expects. The run waits up to 120 s. A nonzero exit puts the client's stderr into m_fehler.
bool Testdatenbank::client(const QStringList &argumente, const QByteArray &eingabe) {
  QProcess p;
  p.setProgram(QStringLiteral("mariadb"));
  p.setArguments(QStringList{QStringLiteral("--no-defaults"), QStringLiteral("-S"), m_socket, QStringLiteral("-u") + Windowsbenutzernameermitteln(),
                             QStringLiteral("--default-character-set=utf8mb4")} + argumente);
  p.start();
  if (!p.waitForStarted()) {
    m_fehler = QStringLiteral("mariadb-Client startet nicht");
    return false;
  }
  p.write(eingabe);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    m_fehler = QString::fromUtf8(p.readAllStandardError());
    return false;
  }
  return true;
}

QStringList Testdatenbank::verwaisteVerweise(QString *fehler) {
  // A connection of its own: it sees what was committed, whatever the test left open on its own.
  TVerbindung lesen;
  const auto misslungen = [&](const QString &grund) {
    if (fehler)
      *fehler = grund;
    return QStringList{};
  };
  if (!m_bereit || !lesen.verbinden(m_daten))
    return misslungen(lesen.letzterFehler());
  // The query is built once and cached. Links kept on delete and links without a target are
  // skipped. Links whose column or target key column this schema lacks are skipped too. Each piece
  // lists distinct keys above 0 with no target row, so 0 and NULL never count as missing.
  if (m_verwaistabfrage.isEmpty()) {
    // Only the links whose columns this database has (an older schema lacks some).
    QSet<QString> spalten;
    for (const TDatensatz &z : lesen.zeilen(QStringLiteral("SELECT LOWER(CONCAT(TABLE_NAME, '.', COLUMN_NAME)) AS s FROM information_schema.COLUMNS "
                                                          "WHERE TABLE_SCHEMA = DATABASE()")))
      spalten.insert(z.wert(QStringLiteral("s")).toString());
    QStringList teile;
    for (const TVerweis &v : Verweise()) {
      if (v.beimLoeschen == TBeimLoeschen::Behalten || !v.ziel || !*v.ziel)
        continue;
      const QString tabelle = QString::fromLatin1(v.tabelle).toLower();
      const QString spalte = QString::fromLatin1(v.spalte).toLower();
      const QString ziel = QString::fromLatin1(v.ziel).toLower();
      const QString schluessel = Verweisschluessel(ziel);
      if (!spalten.contains(tabelle + u'.' + spalte) || !spalten.contains(ziel + u'.' + schluessel))
        continue;
      teile << QStringLiteral("(SELECT '%1.%2' AS verweis, t.`%2` AS schluessel FROM `%1` t LEFT JOIN `%3` z ON z.`%4` = t.`%2` "
                              "WHERE t.`%2` > 0 AND z.`%4` IS NULL GROUP BY t.`%2`)")
                   .arg(tabelle, spalte, ziel, schluessel);
    }
    m_verwaistabfrage = teile.join(QStringLiteral(" UNION ALL "));
  }
  QSqlQuery abfrage = lesen.neueAbfrage();
  if (!lesen.ausfuehren(abfrage, m_verwaistabfrage))
    return misslungen(lesen.letzterFehler());
  QStringList verwaist;
  while (abfrage.next())
    verwaist << QStringLiteral("%1 = %2").arg(abfrage.value(0).toString(), abfrage.value(1).toString());
  // Sorted so the same findings always read the same.
  verwaist.sort();
  return verwaist;
}

TVerweiswache::TVerweiswache(Testdatenbank &db) : m_db(db) {
  // Clears an allowance left from an earlier test function, so it cannot cover this one.
  m_db.verwaisteErlaubtLesen();
  QString fehler;
  m_vorher = m_db.verwaisteVerweise(&fehler);
  m_gelesen = fehler.isEmpty();
}

TVerweiswache::~TVerweiswache() {
  // A test that failed or skipped already says what went wrong; a database that cannot be read
  // (a test that stops the server) blames no one.
  if (!m_gelesen || QTest::currentTestFailed() || QTest::currentTestFunction() == nullptr)
    return;
  QString fehler;
  const QStringList nachher = m_db.verwaisteVerweise(&fehler);
  // Reading the flag also resets it, so verwaisteErlaubt excuses only the current test function.
  if (!fehler.isEmpty() || m_db.verwaisteErlaubtLesen())
    return;
  const QSet<QString> vorher(m_vorher.cbegin(), m_vorher.cend());
  QStringList neu;
  for (const QString &v : nachher)
    if (!vorher.contains(v))
      neu << v;
  // Only the first 12 new entries are named, to keep the message short.
  if (!neu.isEmpty())
    QTest::qFail(qPrintable(QStringLiteral("Zeilen nennen eine fehlende Zeile: %1").arg(neu.mid(0, 12).join(QStringLiteral(", ")))), __FILE__,
                 __LINE__);
}
