/*
 * Brings a database created from the pre-change schema up to date with every file in
 * db/aenderungen and compares it with one built from db/schema.sql. beschreiben turns
 * information_schema rows into a table → item → text map for each side. schemaunterschiede then
 * reports, one line each, every item that differs or exists on one side only. initTestCase applies
 * the changes once and keeps the first failure, which init reports in each slot. The slots expect
 * no differences at all, exactly one difference while a single statement has run on one side, none
 * again after it is undone, and none after a second run of all changes.
 */
#include "Testdatenbank.h"

#include <QDir>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

namespace {

// What information_schema says of the tables of a connection's database: table → (what → how).
// "table" holds its options, "column order" its columns in order, "column X", "index X",
// "trigger X" and "check X" the rest.
using Schemabeschreibung = QMap<QString, QMap<QString, QString>>;

// Runs six queries, each yielding table, item name and text, and files every row under
// b[table][key]. For example, a column row (themen, neu, int(11) NULL DEFAULT NULL) lands at
// b[themen][column neu].
Schemabeschreibung beschreiben(TVerbindung &v) {
  Schemabeschreibung b;
  // Each statement gives the table, the name of the item (empty for one of its own) and how it is.
  const auto lesen = [&](const QString &art, const char *sql) {
    QSqlQuery q(v.datenbank());
    // QVERIFY2 inside the lambda returns only from the lambda: a failing query marks the slot
    // failed and leaves that kind of item out, while the remaining queries still run.
    QVERIFY2(v.ausfuehren(q, QString::fromLatin1(sql)), qPrintable(v.letzterFehler()));
    while (q.next())
      b[q.value(0).toString()][q.value(1).toString().isEmpty() ? art : art + QLatin1Char(' ') + q.value(1).toString()] =
          q.value(2).toString();
  };
  // CONCAT_WS skips NULL parts, so empty options are first turned into NULL and then vanish
  // instead of leaving empty fields.
  lesen(QStringLiteral("table"),
        "SELECT TABLE_NAME, '', CONCAT_WS(', ', TABLE_TYPE, CONCAT('ENGINE=', ENGINE), CONCAT('COLLATE=', TABLE_COLLATION), "
        "CONCAT('ROW_FORMAT=', ROW_FORMAT), NULLIF(CREATE_OPTIONS, ''), IF(TABLE_COMMENT = '', NULL, CONCAT('COMMENT=', QUOTE(TABLE_COMMENT)))) "
        "FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()");
  // A NULL COLUMN_DEFAULT makes the CONCAT NULL, which IFNULL turns into "without default". This
  // gives texts such as varchar(1000) NOT NULL without default, as opposed to NULL DEFAULT NULL.
  lesen(QStringLiteral("column"),
        "SELECT TABLE_NAME, COLUMN_NAME, CONCAT_WS(' ', COLUMN_TYPE, IF(IS_NULLABLE = 'YES', 'NULL', 'NOT NULL'), "
        "IFNULL(CONCAT('DEFAULT ', COLUMN_DEFAULT), 'without default'), NULLIF(EXTRA, ''), CONCAT('CHARACTER SET ', CHARACTER_SET_NAME), "
        "CONCAT('COLLATE ', COLLATION_NAME), CONCAT('AS (', GENERATION_EXPRESSION, ')'), "
        "IF(COLUMN_COMMENT = '', NULL, CONCAT('COMMENT ', QUOTE(COLUMN_COMMENT)))) "
        "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()");
  // The order is kept apart from the column texts, so moving a column changes only this one entry.
  lesen(QStringLiteral("column order"),
        "SELECT TABLE_NAME, '', GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION SEPARATOR ', ') "
        "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() GROUP BY TABLE_NAME");
  // STATISTICS has one row per index column. Grouping by index joins them in SEQ_IN_INDEX order,
  // so swapped columns give a different text, and MIN(NON_UNIQUE) = 0 adds UNIQUE, as in UNIQUE
  // BTREE (trigramm, gruppennr).
  lesen(QStringLiteral("index"),
        "SELECT TABLE_NAME, INDEX_NAME, CONCAT(IF(MIN(NON_UNIQUE) = 0, 'UNIQUE ', ''), MIN(INDEX_TYPE), ' (', "
        "GROUP_CONCAT(COLUMN_NAME, IFNULL(CONCAT('(', SUB_PART, ')'), ''), IF(COLLATION = 'D', ' DESC', '') ORDER BY SEQ_IN_INDEX "
        "SEPARATOR ', '), ')', IF(MAX(IGNORED) = 'YES', ' IGNORED', ''), "
        "IF(MAX(INDEX_COMMENT) = '', '', CONCAT(' COMMENT ', QUOTE(MAX(INDEX_COMMENT))))) "
        "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() GROUP BY TABLE_NAME, INDEX_NAME");
  lesen(QStringLiteral("trigger"),
        "SELECT EVENT_OBJECT_TABLE, TRIGGER_NAME, CONCAT_WS(' ', ACTION_TIMING, EVENT_MANIPULATION, ACTION_STATEMENT) "
        "FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()");
  lesen(QStringLiteral("check"),
        "SELECT TABLE_NAME, CONSTRAINT_NAME, CHECK_CLAUSE FROM information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE()");
  return b;
}

// Removes duplicates and sorts, so the union of both sides' keys gives each name once and in a
// fixed order.
QStringList sortiert(QStringList l) {
  l.removeDuplicates();
  std::sort(l.begin(), l.end());
  return l;
}

// Every difference between an installation brought up to date by the changes and a new one, one
// line each. A table only one side has is one line; the order of columns is compared over the
// columns both sides have (a missing column is named once).
QStringList schemaunterschiede(const Schemabeschreibung &geaendert, const Schemabeschreibung &neu) {
  QStringList fehler;
  // A table on one side only yields a single line, and its items are not compared.
  for (const QString &t : sortiert(geaendert.keys() + neu.keys())) {
    if (!neu.contains(t)) {
      fehler << QStringLiteral("%1: the changes make this table, db/schema.sql has none").arg(t);
      continue;
    }
    if (!geaendert.contains(t)) {
      fehler << QStringLiteral("%1: db/schema.sql has this table, the changes make none").arg(t);
      continue;
    }
    const QMap<QString, QString> &a = geaendert[t], &b = neu[t];
    for (const QString &was : sortiert(a.keys() + b.keys())) {
      QString wa = a.value(was), wb = b.value(was);
      // Column order is compared only over the columns both sides have. If the changes give a,
      // neu, b and the new schema has no column neu, both sides become a, b, and the missing
      // column shows up only as its own column line.
      if (was == QLatin1String("column order")) {
        const auto gemeinsam = [](const QString &folge, const QMap<QString, QString> &andere) {
          QStringList l = folge.split(QStringLiteral(", "));
          l.removeIf([&](const QString &s) { return !andere.contains(QStringLiteral("column ") + s); });
          return l.join(QStringLiteral(", "));
        };
        wa = gemeinsam(wa, b);
        wb = gemeinsam(wb, a);
      }
      // An item on both sides with equal text yields no line; for an item on one side only, the
      // text of the side that has it is shown.
      if (!b.contains(was))
        fehler << QStringLiteral("%1: %2 only by the changes: %3").arg(t, was, wa);
      else if (!a.contains(was))
        fehler << QStringLiteral("%1: %2 only in db/schema.sql: %3").arg(t, was, wb);
      else if (wa != wb)
        fehler << QStringLiteral("%1: %2: the changes give %3; db/schema.sql gives %4").arg(t, was, wa, wb);
    }
  }
  return fehler;
}

// The changes of db/aenderungen, in the order scripts/lib.sh applies them (byte order of the names).
QStringList aenderungsdateien() {
  // Only files named with four digits and a dash are taken. This entryList call asks for no
  // particular order, so the sort below fixes it.
  QStringList l = QDir(Testdatenbank::quellordner() + QStringLiteral("/db/aenderungen"))
                      .entryList({QStringLiteral("[0-9][0-9][0-9][0-9]-*.sql")}, QDir::Files);
  std::sort(l.begin(), l.end());
  return l;
}

// Runs every change on db as scripts/lib.sh does; the first that fails, with the server's words.
QString aenderungenAnwenden(Testdatenbank &db) {
  // Stops at the first file that cannot be read or fails to load. The returned text names that
  // file; an empty string means all of them were applied.
  for (const QString &name : aenderungsdateien()) {
    QFile f(Testdatenbank::quellordner() + QStringLiteral("/db/aenderungen/") + name);
    if (!f.open(QIODevice::ReadOnly))
      return name + QStringLiteral(": not readable");
    if (!db.sqlLaden(QString::fromUtf8(f.readAll())))
      return name + QStringLiteral(": ") + db.fehler();
  }
  return {};
}

}  // namespace

// An installation from before the first change, brought up to date by every change of db/aenderungen,
// has the schema a new installation gets from db/schema.sql: a change not mirrored in db/schema.sql,
// or a change of db/schema.sql that no change file makes, is found.
class TestSchemaaenderungen : public QObject {
  Q_OBJECT
  Testdatenbank m_geaendert{false, false, {}, QStringLiteral("/db/ausgangsschema.sql")};
  Testdatenbank m_neu{false};
  // First failure from applying the changes, kept from initTestCase for init to report.
  QString m_fehler;

  QStringList unterschiede() {
    return schemaunterschiede(beschreiben(m_geaendert.verbindung()), beschreiben(m_neu.verbindung()));
  }

private slots:
  void initTestCase() {
    // Only a ready database gets the changes; otherwise m_fehler stays empty.
    if (m_geaendert.bereit())
      m_fehler = aenderungenAnwenden(m_geaendert);
  }
  // Runs before every slot, so a failed change fails each slot with the same message.
  void init() {
    TESTDATENBANK(m_geaendert);
    TESTDATENBANK(m_neu);
    QVERIFY2(m_fehler.isEmpty(), qPrintable(m_fehler));
  }

  void aenderungenErgebenDasSchema() {
    // With no change files the comparison would pass without testing anything.
    QVERIFY(!aenderungsdateien().isEmpty());
    const QStringList fehler = unterschiede();
    QVERIFY2(fehler.isEmpty(), qPrintable(QLatin1Char('\n') + fehler.join(QLatin1Char('\n'))));
  }

  // A statement run on one side only, as a change file not mirrored in db/schema.sql (or the other
  // way round) runs it, is found and named; undone, both agree again.
  void findetEineUmgehung_data() {
    // inDenAenderungen picks the side the statement runs on: true for the changed database, false
    // for the new one. gefunden only has to be the start of the single expected line, so rows may
    // cut it short.
    QTest::addColumn<bool>("inDenAenderungen");
    QTest::addColumn<QString>("anders");
    QTest::addColumn<QString>("zurueck");
    QTest::addColumn<QString>("gefunden");
    QTest::newRow("Spalte nur im Schema") << false << "ALTER TABLE themen ADD COLUMN neu INT NULL" << "ALTER TABLE themen DROP COLUMN neu"
                                          << "themen: column neu only in db/schema.sql: int(11) NULL DEFAULT NULL";
    QTest::newRow("Tabelle nur aus einer Änderung")
        << true << "CREATE TABLE neu (zaehler INT NOT NULL PRIMARY KEY) ENGINE=InnoDB" << "DROP TABLE neu"
        << "neu: the changes make this table, db/schema.sql has none";
    QTest::newRow("Index nur aus einer Änderung") << true << "ALTER TABLE guides ADD KEY ix_guides_ort (ort)"
                                                  << "ALTER TABLE guides DROP KEY ix_guides_ort"
                                                  << "guides: index ix_guides_ort only by the changes: BTREE (ort)";
    QTest::newRow("Vorgabe") << true << "ALTER TABLE gruppensuchnachtrag ALTER COLUMN liste SET DEFAULT 1"
                             << "ALTER TABLE gruppensuchnachtrag ALTER COLUMN liste SET DEFAULT 0"
                             << "gruppensuchnachtrag: column liste: the changes give int(11) NOT NULL DEFAULT 1;";
    // Run on the new side, so the changed side still shows decimal(10,2) and the new side
    // decimal(12,2).
    QTest::newRow("Typ") << false << "ALTER TABLE fuehrungen MODIFY preis DECIMAL(12,2) NULL"
                         << "ALTER TABLE fuehrungen MODIFY preis DECIMAL(10,2) NULL"
                         << "fuehrungen: column preis: the changes give decimal(10,2) NULL DEFAULT NULL; db/schema.sql gives decimal(12,2)";
    QTest::newRow("NULL") << true << "ALTER TABLE exportlaeufe MODIFY datei VARCHAR(1000) NOT NULL"
                          << "ALTER TABLE exportlaeufe MODIFY datei VARCHAR(1000) NULL"
                          << "exportlaeufe: column datei: the changes give varchar(1000) NOT NULL without default";
    QTest::newRow("ohne ON UPDATE") << false << "ALTER TABLE themen MODIFY zeilenstand DATETIME(6) NOT NULL INVISIBLE DEFAULT CURRENT_TIMESTAMP(6)"
                                    << "ALTER TABLE themen MODIFY zeilenstand DATETIME(6) NOT NULL INVISIBLE DEFAULT CURRENT_TIMESTAMP(6) "
                                       "ON UPDATE CURRENT_TIMESTAMP(6)"
                                    << "themen: column zeilenstand: the changes give datetime(6) NOT NULL DEFAULT current_timestamp(6) "
                                       "on update current_timestamp(6), INVISIBLE; db/schema.sql gives datetime(6) NOT NULL "
                                       "DEFAULT current_timestamp(6) INVISIBLE";
    QTest::newRow("sichtbar") << true
                              << "ALTER TABLE themen MODIFY zeilenstand DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6) ON UPDATE CURRENT_TIMESTAMP(6)"
                              << "ALTER TABLE themen MODIFY zeilenstand DATETIME(6) NOT NULL INVISIBLE DEFAULT CURRENT_TIMESTAMP(6) "
                                 "ON UPDATE CURRENT_TIMESTAMP(6)"
                              << "themen: column zeilenstand: the changes give datetime(6) NOT NULL DEFAULT current_timestamp(6) "
                                 "on update current_timestamp(6); db/schema.sql";
    QTest::newRow("Sortierfolge der Spalte")
        << true << "ALTER TABLE nutzer MODIFY benutzername VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci NULL"
        << "ALTER TABLE nutzer MODIFY benutzername VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci NULL"
        << "nutzer: column benutzername: the changes give varchar(20) NULL DEFAULT NULL CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;";
    QTest::newRow("nicht eindeutig")
        << false << "ALTER TABLE interesseanfuehrung DROP KEY ix_interesseanfuehrung_fuehrung, ADD KEY ix_interesseanfuehrung_fuehrung (fuehrung, guide)"
        << "ALTER TABLE interesseanfuehrung DROP KEY ix_interesseanfuehrung_fuehrung, "
           "ADD UNIQUE KEY ix_interesseanfuehrung_fuehrung (fuehrung, guide)"
        << "interesseanfuehrung: index ix_interesseanfuehrung_fuehrung: the changes give UNIQUE BTREE (fuehrung, guide); "
           "db/schema.sql gives BTREE (fuehrung, guide)";
    QTest::newRow("Spalten des Index vertauscht")
        << true
        << "ALTER TABLE interesseanfuehrung DROP KEY ix_interesseanfuehrung_fuehrung, "
           "ADD UNIQUE KEY ix_interesseanfuehrung_fuehrung (guide, fuehrung)"
        << "ALTER TABLE interesseanfuehrung DROP KEY ix_interesseanfuehrung_fuehrung, "
           "ADD UNIQUE KEY ix_interesseanfuehrung_fuehrung (fuehrung, guide)"
        << "interesseanfuehrung: index ix_interesseanfuehrung_fuehrung: the changes give UNIQUE BTREE (guide, fuehrung);";
    QTest::newRow("Primärschlüssel") << false << "ALTER TABLE gruppentrigramme DROP PRIMARY KEY, ADD PRIMARY KEY (gruppennr, trigramm)"
                                     << "ALTER TABLE gruppentrigramme DROP PRIMARY KEY, ADD PRIMARY KEY (trigramm, gruppennr)"
                                     << "gruppentrigramme: index PRIMARY: the changes give UNIQUE BTREE (trigramm, gruppennr); "
                                        "db/schema.sql gives UNIQUE BTREE (gruppennr, trigramm)";
    QTest::newRow("Tabellenart") << true << "ALTER TABLE exportlaeufe ENGINE=MyISAM" << "ALTER TABLE exportlaeufe ENGINE=InnoDB"
                                 << "exportlaeufe: table: the changes give BASE TABLE, ENGINE=MyISAM,";
    QTest::newRow("Sortierfolge der Tabelle") << false << "ALTER TABLE exportlaeufe DEFAULT COLLATE utf8mb4_general_ci"
                                              << "ALTER TABLE exportlaeufe DEFAULT COLLATE utf8mb4_unicode_ci"
                                              << "exportlaeufe: table: the changes give BASE TABLE, ENGINE=InnoDB, COLLATE=utf8mb4_unicode_ci,";
    // Moving begonnen after nummer on the changed side touches only the column order entry, since
    // both sides keep the same columns.
    QTest::newRow("Spaltenfolge") << true << "ALTER TABLE exportlaeufe MODIFY begonnen DATETIME NULL AFTER nummer"
                                  << "ALTER TABLE exportlaeufe MODIFY begonnen DATETIME NULL AFTER datei"
                                  << "exportlaeufe: column order: the changes give nummer, begonnen, datei, buchungen; "
                                     "db/schema.sql gives nummer, datei, begonnen, buchungen";
  }
  void findetEineUmgehung() {
    QFETCH(bool, inDenAenderungen);
    QFETCH(QString, anders);
    QFETCH(QString, zurueck);
    QFETCH(QString, gefunden);
    Testdatenbank &db = inDenAenderungen ? m_geaendert : m_neu;
    QVERIFY2(db.sqlLaden(anders), qPrintable(db.fehler()));
    {
      // The guard undoes the statement even when the check below fails and returns, so later rows
      // and slots again see matching schemas.
      auto rueckgaengig = qScopeGuard([&] { QVERIFY2(db.sqlLaden(zurueck), qPrintable(db.fehler())); });
      const QStringList fehler = unterschiede();
      // Exactly one line is expected, so a statement that also changed another item fails the row.
      QVERIFY2(fehler.size() == 1 && fehler.first().startsWith(gefunden), qPrintable(QLatin1Char('\n') + fehler.join(QLatin1Char('\n'))));
    }
    // After the undo, the two sides must agree once more.
    QCOMPARE(unterschiede(), QStringList());
  }

  // A change that failed half-way runs again at the next start: each one runs twice without an
  // error and changes nothing the second time.
  void zweimalAngewandtAendertNichts() {
    // Applies every change a second time to the already updated database. Each must load without
    // error, and the schema must still equal db/schema.sql.
    QCOMPARE(aenderungenAnwenden(m_geaendert), QString());
    const QStringList fehler = unterschiede();
    QVERIFY2(fehler.isEmpty(), qPrintable(QLatin1Char('\n') + fehler.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(TestSchemaaenderungen)
#include "tst_schemaaenderungen.moc"
