/*
 * Tests the dump and restore functions against a shared source database, which initTestCase fills
 * once with hard-to-quote values, and against separate target databases created in each case.
 * SQLAnweisungenzerlegen splits dump text into statements. Datenbankexportieren writes the chosen
 * tables to a file. Datenbankimportieren runs a file, skips rows that are already present, refuses
 * statements its dumps never write, and on a failure leaves the target as it was. The static
 * helpers compare databases by row text, by server-made literals, and by a snapshot of columns,
 * row counts, checksums and triggers. Files are written into one temporary folder that all cases
 * share.
 */
#include "Besitzerdatei.h"
#include "Testdatenbank.h"
#include "core/Adresssuche.h"
#include "core/Datenbanksicherung.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Dump and restore against two databases of the test server.
class TestDatenbanksicherung : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;
  // Source database filled in initTestCase. Cases that need other contents build their own
  // Testdatenbank instead of changing this one.
  std::unique_ptr<Testdatenbank> m_quelle;

  // Rows ordered by the first column, each as the text of its values. NULL becomes <NULL> so that
  // it stays distinct from an empty string.
  static QList<QStringList> zeilen(TVerbindung &v, const QString &tabelle) {
    QList<QStringList> ergebnis;
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT * FROM `%1` ORDER BY 1").arg(tabelle))) {
      QStringList werte;
      for (const QString &s : z.spalten())
        werte << (z.istNull(s) ? QStringLiteral("<NULL>") : z.wert(s).toString());
      ergebnis << werte;
    }
    return ergebnis;
  }

  // The rows as the server holds them: every value as its own SQL literal.
  static QStringList werteWieGespeichert(TVerbindung &v, const QString &tabelle) {
    QStringList spalten;
    // The column names in table order, each wrapped in QUOTE, so that the server itself writes
    // every value as an escaped literal and turns NULL into the word NULL.
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                                       "AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                                        {tabelle}))
      spalten << QStringLiteral("QUOTE(`%1`)").arg(z.alsText(QStringLiteral("COLUMN_NAME")));
    QStringList ergebnis;
    // CONCAT_WS joins one row's literals with ' | '. CONCAT_WS skips NULL arguments, but QUOTE
    // never returns NULL, so no column drops out of the text.
    for (const TDatensatz &z :
         v.zeilen(QStringLiteral("SELECT CONCAT_WS(' | ', %1) AS w FROM `%2` ORDER BY 1").arg(spalten.join(QStringLiteral(", ")), tabelle)))
      ergebnis << z.alsText(QStringLiteral("w"));
    return ergebnis;
  }

  static int anzahl(TVerbindung &v, const QString &tabelle) {
    return v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(tabelle)).toInt();
  }

  // An empty database: every table of the schema dropped.
  static bool leeren(Testdatenbank &db) {
    // Foreign key checks are switched off for this session, so the tables can be dropped in any
    // order.
    QString sql = QStringLiteral("SET FOREIGN_KEY_CHECKS = 0;\n");
    for (const QString &t : Datenbanktabellen(db.verbindung()))
      sql += QStringLiteral("DROP TABLE `%1`;\n").arg(t);
    return db.sqlLaden(sql);
  }

  // What a restore must not touch: tables with their columns, rows and checksums, triggers.
  static QStringList zustand(TVerbindung &v) {
    QStringList z;
    // One entry per table in the form name:column count:row count:checksum, followed by the number
    // of triggers, so two snapshots compare with a single QCOMPARE.
    for (const QString &t : Datenbanktabellen(v))
      z << t + QLatin1Char(':') +
               v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                           "AND TABLE_NAME = ?"),
                            {t})
                   .toString() +
               QLatin1Char(':') + QString::number(anzahl(v, t)) + QLatin1Char(':') +
               v.zeilen(QStringLiteral("CHECKSUM TABLE `%1`").arg(t)).value(0).wert(QStringLiteral("Checksum")).toString();
    z << QStringLiteral("Trigger:") +
             v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()")).toString();
    return z;
  }

  // Writes the bytes to a file in the temporary folder, replacing any earlier file of that name.
  // It returns the path, or an empty string when the file cannot be opened or fewer bytes were
  // written.
  QString schreiben(const QString &name, const QByteArray &inhalt) {
    const QString datei = m_ordner.filePath(name);
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
      return {};
    return datei;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    m_quelle = std::make_unique<Testdatenbank>();
    // Without a ready database nothing is loaded.
    if (!m_quelle->bereit())
      return;
    // Values that a dump must carry unchanged: quotes, backslashes, line breaks, umlauts,
    // NULL, dates with and without time, money and a key 0.
    QVERIFY(m_quelle->sqlLaden(QString::fromUtf8(
        "INSERT INTO anreden (zaehler, anrede) VALUES (1, 'Herr'), (2, 'Frau'), (3, NULL), (4, 'O''Brien \\\\ \"Dr.\"; -- kein Kommentar');\n"
        "INSERT INTO themen (zaehler, thema, preis, laenge, ausgeblendet, nichtverfuegbarvon, erlaeuterungen) VALUES "
        "(7, 'Römer & Söhne', 12.5, 1.25, 1, '2026-03-01', 'Zeile 1\\nZeile 2\\r\\nEnde'), (8, 'Ohne', NULL, NULL, 0, NULL, '');\n"
        "INSERT INTO nutzerhistorie (zaehler, nutzer, datum, vorgang) VALUES (1, 3, '2026-02-28 14:05:09', 'Datensatz geändert');\n"
        "INSERT INTO sprachen (zaehler, sprache) VALUES (1, '日本語'), (2, 'Español');\n"
        // an address: its search columns are computed by the server
        "INSERT INTO gruppen (zaehler, name, ort) VALUES (1, 'Weiß', 'Köln');\n")));
  }

  void anweisungenZerlegen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("anweisungen");
    QTest::newRow("zwei") << "SELECT 1;\nSELECT 2;" << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("ohne Schluss") << "SELECT 1" << QStringList{"SELECT 1"};
    // A semicolon inside a quoted text does not end a statement, whether the text contains a
    // backslash-escaped quote or a doubled one.
    QTest::newRow("Semikolon im Text") << "INSERT INTO t VALUES ('a;b');" << QStringList{"INSERT INTO t VALUES ('a;b')"};
    QTest::newRow("maskiertes Hochkomma") << "INSERT INTO t VALUES ('a\\';b');" << QStringList{"INSERT INTO t VALUES ('a\\';b')"};
    QTest::newRow("verdoppeltes Hochkomma") << "INSERT INTO t VALUES ('a'';b');" << QStringList{"INSERT INTO t VALUES ('a'';b')"};
    // Comments introduced by -- or # are dropped, and text after the last semicolon that is only a
    // comment adds no statement.
    QTest::newRow("Kommentare") << "-- Dumping data for table `x`\n# noch einer\nSELECT 1; -- danach\n"
                                << QStringList{"SELECT 1"};
    // A block comment on its own leaves an empty statement, which is not listed.
    QTest::newRow("Kommentar nur aus Blockkommentar") << "/* nichts */;\nSELECT 1;" << QStringList{"SELECT 1"};
    QTest::newRow("ausführbarer Kommentar") << "/*!40101 SET @a = 1 */;" << QStringList{"/*!40101 SET @a = 1 */"};
    // Backtick-quoted names can also contain semicolons.
    QTest::newRow("Rückstriche") << "SELECT `a;b` FROM t;" << QStringList{"SELECT `a;b` FROM t"};
  }
  void anweisungenZerlegen() {
    QFETCH(QString, text);
    QFETCH(QStringList, anweisungen);
    QList<TSQLAnweisung> liste;
    QString fehler;
    // Only the statement texts are compared; the error text from splitting becomes the failure
    // message.
    QVERIFY2(SQLAnweisungenzerlegen(text, liste, &fehler), qPrintable(fehler));
    QStringList texte;
    for (const TSQLAnweisung &a : liste)
      texte << a.text;
    QCOMPARE(texte, anweisungen);
  }

  void offenerTextWirdAbgelehnt() {
    QList<TSQLAnweisung> liste;
    QString fehler;
    QVERIFY(!SQLAnweisungenzerlegen(QStringLiteral("SELECT 1;\nINSERT INTO t VALUES ('offen);\n"), liste, &fehler));
    QVERIFY2(fehler.contains(QStringLiteral("Zeile 2")), qPrintable(fehler));
  }

  void dumpStelltLeereDatenbankWiederHer() {
    TESTDATENBANK(*m_quelle);
    // The fixture writes its addresses directly: they get their search pieces as the program's own would have.
    QVERIFY(Adresssucheergaenzen(m_quelle->verbindung()));
    const QString datei = m_ordner.filePath(QStringLiteral("gesamt.sql"));
    const QStringList tabellen = Datenbanktabellen(m_quelle->verbindung());
    QVERIFY(tabellen.contains(QStringLiteral("fuehrungen")));
    QString fehler;
    // Every table of the source goes into one file.
    QVERIFY2(Datenbankexportieren(m_quelle->verbindung(), tabellen, datei, &fehler), qPrintable(fehler));
    // Password hashes and every address: the owner's alone.
    QVERIFY(besitzerAllein(datei));

    // The target gets all its tables dropped, so the restore also has to create every table.
    Testdatenbank ziel(false);
    TESTDATENBANK(ziel);
    QVERIFY(leeren(ziel));
    QVERIFY(Datenbanktabellen(ziel.verbindung()).isEmpty());
    // The first restore skips nothing. The tables return in the same order and with the same rows,
    // including the anrede with quotes, backslash and comment marks, and e.tabelle names the last
    // table in the file.
    const TImportergebnis e = Datenbankimportieren(ziel.verbindung(), datei);
    QVERIFY2(e.ok, qPrintable(e.fehler));
    QCOMPARE(e.uebersprungen, 0);
    QCOMPARE(Datenbanktabellen(ziel.verbindung()), tabellen);
    for (const QString &t : tabellen)
      QVERIFY2(zeilen(ziel.verbindung(), t) == zeilen(m_quelle->verbindung(), t), qPrintable(t));
    QCOMPARE(zeilen(ziel.verbindung(), QStringLiteral("anreden")).at(3).at(1),
             QString::fromUtf8("O'Brien \\ \"Dr.\"; -- kein Kommentar"));
    QCOMPARE(e.tabelle, tabellen.last());

    // The same file again: every row is there already and is skipped.
    int gesamt = 0;
    for (const QString &t : tabellen)
      if (t != QLatin1String("gruppentrigramme"))  // made anew from the addresses, not in the file
        gesamt += anzahl(m_quelle->verbindung(), t);
    // Running the same file again skips every row it contains, and no table's row count changes.
    const TImportergebnis nochmal = Datenbankimportieren(ziel.verbindung(), datei);
    QVERIFY2(nochmal.ok, qPrintable(nochmal.fehler));
    QCOMPARE(nochmal.uebersprungen, gesamt);
    for (const QString &t : tabellen)
      QCOMPARE(anzahl(ziel.verbindung(), t), anzahl(m_quelle->verbindung(), t));
  }

  void tabellendumpUeberspringtDoppelte() {
    TESTDATENBANK(*m_quelle);
    Testdatenbank ziel(false);
    TESTDATENBANK(ziel);
    // The target already has key 2, with a different text.
    QVERIFY(ziel.sqlLaden(QStringLiteral("INSERT INTO anreden (zaehler, anrede) VALUES (2, 'schon da');")));
    const QString datei = m_ordner.filePath(QStringLiteral("anreden.sqld"));
    QString fehler;
    QVERIFY2(Datenbankexportieren(m_quelle->verbindung(), {QStringLiteral("anreden")}, datei, &fehler), qPrintable(fehler));
    const TImportergebnis e = Datenbankimportieren(ziel.verbindung(), datei);
    QVERIFY2(e.ok, qPrintable(e.fehler));
    QCOMPARE(e.tabelle, QStringLiteral("anreden"));
    // Of the four source rows only key 2 is skipped. The target ends with 4 rows, and row 2 keeps
    // its own text.
    QCOMPARE(e.uebersprungen, 1);
    QCOMPARE(anzahl(ziel.verbindung(), QStringLiteral("anreden")), 4);
    // The row that was there stays as it was.
    QCOMPARE(ziel.verbindung().einzelwert(QStringLiteral("SELECT anrede FROM anreden WHERE zaehler = 2")).toString(), QStringLiteral("schon da"));
    // themen is not in the file and stays empty.
    QCOMPARE(anzahl(ziel.verbindung(), QStringLiteral("themen")), 0);
  }

  // The search pieces of the addresses stay out of the dump; the restore makes them anew.
  void adressenBleibenAuffindbar() {
    TESTDATENBANK(*m_quelle);
    Testdatenbank quelle(false), ziel(false);
    TESTDATENBANK(quelle);
    TESTDATENBANK(ziel);
    QVERIFY(quelle.sqlLaden(QString::fromUtf8("INSERT INTO gruppen (zaehler, name, ort, bemerkungen) VALUES "
                                              "(1, 'Müller', 'Weißenfels', NULL), (2, 'Özdemir', NULL, 'Groß');")));
    // Fills gruppentrigramme for the two addresses in this source.
    QVERIFY(Adresssucheergaenzen(quelle.verbindung()));
    const QString datei = m_ordner.filePath(QStringLiteral("adressen.sqld"));
    QString fehler;
    QVERIFY2(Datenbankexportieren(quelle.verbindung(), {QStringLiteral("gruppen"), QStringLiteral("gruppentrigramme")}, datei, &fehler),
             qPrintable(fehler));
    QFile f(datei);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    // The dump creates the table gruppentrigramme but writes none of its rows.
    QVERIFY(inhalt.contains("CREATE TABLE IF NOT EXISTS `gruppentrigramme`"));
    QVERIFY(!inhalt.contains("INSERT INTO `gruppentrigramme`"));

    const TImportergebnis e = Datenbankimportieren(ziel.verbindung(), datei);
    QVERIFY2(e.ok, qPrintable(e.fehler));
    // The source has more than ten pieces, and the target rebuilds exactly the same rows from the
    // addresses.
    QVERIFY(anzahl(quelle.verbindung(), QStringLiteral("gruppentrigramme")) > 10);
    QCOMPARE(zeilen(ziel.verbindung(), QStringLiteral("gruppentrigramme")), zeilen(quelle.verbindung(), QStringLiteral("gruppentrigramme")));
  }

  void fehlerhafteAnweisungSchreibtNichts() {
    TESTDATENBANK(*m_quelle);
    Testdatenbank ziel(false);
    TESTDATENBANK(ziel);
    // Two valid rows, then one that names a column anreden does not have.
    const QString datei = schreiben(QStringLiteral("kaputt.sqld"),
                                    "-- Dumping data for table `anreden`\n"
                                    "INSERT INTO `anreden` (`zaehler`, `anrede`) VALUES (11, 'Herr');\n"
                                    "INSERT INTO `anreden` (`zaehler`, `anrede`) VALUES (12, 'Frau');\n"
                                    "INSERT INTO `anreden` (`zaehler`, `gibtsnicht`) VALUES (13, 'x');\n");
    QVERIFY(!datei.isEmpty());
    const TImportergebnis e = Datenbankimportieren(ziel.verbindung(), datei);
    QVERIFY(!e.ok);
    QVERIFY2(e.fehler.contains(QStringLiteral("Zeile 4")), qPrintable(e.fehler));
    QCOMPARE(anzahl(ziel.verbindung(), QStringLiteral("anreden")), 0);
    // The connection is usable afterwards.
    QCOMPARE(ziel.verbindung().aendern(QStringLiteral("INSERT INTO anreden (anrede) VALUES ('danach')")), 1);
  }

  // A file that holds one statement our dumps never write is refused whole: the rows before it
  // are not written either, and the message names the line.
  void fremdeAnweisungWirdAbgelehnt_data() {
    QTest::addColumn<QByteArray>("anweisung");
    QTest::newRow("DROP TABLE") << QByteArray("DROP TABLE themen;");
    QTest::newRow("ALTER TABLE") << QByteArray("ALTER TABLE `gruppen` ADD COLUMN `x` INT;");
    // The first of these two statements is already refused, so the GRANT after it never matters.
    QTest::newRow("CREATE USER") << QByteArray("CREATE USER 'boese'@'%' IDENTIFIED BY 'x';\nGRANT ALL ON *.* TO 'boese'@'%';");
    QTest::newRow("CREATE TRIGGER")
        << QByteArray("CREATE TRIGGER t BEFORE INSERT ON gruppen FOR EACH ROW SET NEW.name = 'x';");
    QTest::newRow("DELETE") << QByteArray("DELETE FROM gruppen;");
    QTest::newRow("fremde Tabelle") << QByteArray("CREATE TABLE IF NOT EXISTS `boese` (`a` INT);");
    // A table of another database is refused even when the statement is an INSERT.
    QTest::newRow("andere Datenbank") << QByteArray("INSERT INTO `mysql`.`user` (`User`) VALUES ('x');");
    // A subquery in place of a value is refused, even inside an INSERT of the expected form.
    QTest::newRow("Unterabfrage als Wert")
        << QByteArray("INSERT INTO `anreden` (`zaehler`, `anrede`) VALUES (30, (SELECT kennwort FROM nutzer LIMIT 1));");
    // An executable comment that would add more rows makes the statement foreign.
    QTest::newRow("ausführbarer Kommentar")
        << QByteArray("INSERT INTO `anreden` (`zaehler`, `anrede`) VALUES (31, 'x') /*!50000 , (32, 'y') */;");
    QTest::newRow("Zeilen überschreiben") << QByteArray("REPLACE INTO `anreden` (`zaehler`, `anrede`) VALUES (1, 'x');");
    QTest::newRow("Sitzung") << QByteArray("SET autocommit = 1;");
  }
  void fremdeAnweisungWirdAbgelehnt() {
    QFETCH(QByteArray, anweisung);
    Testdatenbank ziel;
    TESTDATENBANK(ziel);
    // One existing address, so that a DELETE or a trigger in the file would leave a visible
    // change.
    QVERIFY(ziel.sqlLaden(QStringLiteral("INSERT INTO gruppen (zaehler, name) VALUES (5, 'Schule am See');")));
    const QStringList vorher = zustand(ziel.verbindung());
    const QString datei = schreiben(QStringLiteral("fremd.sqld"),
                                    "-- Dumping data for table `anreden`\n"
                                    "INSERT INTO `anreden` (`zaehler`, `anrede`) VALUES (21, 'Herr');\n" +
                                        anweisung + "\nINSERT INTO `anreden` (`zaehler`, `anrede`) VALUES (22, 'Frau');\n");
    QVERIFY(!datei.isEmpty());
    const TImportergebnis e = Datenbankimportieren(ziel.verbindung(), datei);
    QVERIFY(!e.ok);
    QVERIFY2(e.fehler.contains(QStringLiteral("Zeile 3 ")), qPrintable(e.fehler));
    QVERIFY2(e.fehler.contains(QStringLiteral("Es wurde nichts geändert.")), qPrintable(e.fehler));
    // The snapshot is unchanged: no table, column count, row, checksum or trigger differs.
    QCOMPARE(zustand(ziel.verbindung()), vorher);
  }

  // A row that fails after tables were created for the restore takes them away again.
  void fehlschlagNimmtAngelegteTabellenZurueck() {
    TESTDATENBANK(*m_quelle);
    Testdatenbank ziel(false);
    TESTDATENBANK(ziel);
    // anreden and sprachen are dropped in the target, so the restore has to create both.
    QVERIFY(ziel.sqlLaden(QStringLiteral("DROP TABLE anreden; DROP TABLE sprachen;")));
    const QStringList vorher = zustand(ziel.verbindung());
    const QString datei = schreiben(QStringLiteral("teilweise.sqld"),
                                    "CREATE TABLE IF NOT EXISTS `anreden` (`zaehler` INT) ENGINE=InnoDB;\n"
                                    "INSERT INTO `anreden` (`zaehler`, `anrede`) VALUES (1, 'Herr');\n"
                                    "INSERT INTO `sprachen` (`zaehler`, `sprache`) VALUES (1, 'deutsch');\n"
                                    "INSERT INTO `sprachen` (`zaehler`, `gibtsnicht`) VALUES (2, 'x');\n");
    const TImportergebnis e = Datenbankimportieren(ziel.verbindung(), datei);
    QVERIFY(!e.ok);
    QVERIFY2(e.fehler.contains(QStringLiteral("Zeile 4")), qPrintable(e.fehler));
    QCOMPARE(zustand(ziel.verbindung()), vorher);
    // The same file without the bad row: the tables come from the schema, not from the file.
    QVERIFY(!schreiben(QStringLiteral("teilweise.sqld"),
                       "CREATE TABLE IF NOT EXISTS `anreden` (`zaehler` INT) ENGINE=InnoDB;\n"
                       "INSERT INTO `anreden` (`zaehler`, `anrede`) VALUES (1, 'Herr');\n")
                 .isEmpty());
    // datei still holds the path of the file just rewritten without the bad row.
    const TImportergebnis gut = Datenbankimportieren(ziel.verbindung(), datei);
    QVERIFY2(gut.ok, qPrintable(gut.fehler));
    // The row with anrede is written although the file's CREATE lists only zaehler.
    QCOMPARE(ziel.verbindung().einzelwert(QStringLiteral("SELECT anrede FROM anreden WHERE zaehler = 1")).toString(), QStringLiteral("Herr"));
  }

  // A dump written while the addresses had columns the server computed holds values for them:
  // they are left out, and the address gets its search pieces.
  void berechneteSpaltenWerdenNeuBerechnet() {
    Testdatenbank ziel(false);
    TESTDATENBANK(ziel);
    // The row gives its own values for suchindex and suchlang.
    const QString datei = schreiben(QStringLiteral("adresse.sqld"),
                                    "INSERT INTO `gruppen` (`zaehler`, `name`, `suchindex`, `suchlang`) VALUES (3, 'Groß', 'falsch', 1);\n");
    const TImportergebnis e = Datenbankimportieren(ziel.verbindung(), datei);
    QVERIFY2(e.ok, qPrintable(e.fehler));
    QCOMPARE(ziel.verbindung().einzelwert(QStringLiteral("SELECT name FROM gruppen WHERE zaehler = 3")).toString(), QStringLiteral("Groß"));
    // After the restore, search pieces exist for address 3.
    QVERIFY(ziel.verbindung().einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppentrigramme WHERE gruppennr = 3")).toInt() > 0);
  }

  // Every value the server holds comes back from a dump unchanged, in every column type of the
  // schema: zero dates and dates with zero parts (migrated from other programs), times of the
  // hour the clocks skip in the client's zone, times beyond a day, the ends of every number
  // range, texts with every character a literal escapes.
  void jederWertKommtUnveraendertZurueck() {
    Testdatenbank quelle(false), ziel(false);
    TESTDATENBANK(quelle);
    TESTDATENBANK(ziel);
    // qScopeGuard puts TZ back on every exit from the case, including a failed check that returns
    // early.
    const QByteArray zone = qgetenv("TZ");
    const auto zoneZurueck = qScopeGuard([&] {
      if (zone.isEmpty())
        qunsetenv("TZ");
      else
        qputenv("TZ", zone);
    });
    // Berlin time has daylight saving. The check requires offsets of 3600 in winter and 7200 in
    // summer, and otherwise fails with a hint that tzdata is missing.
    qputenv("TZ", "Europe/Berlin");
    QVERIFY2(QDateTime(QDate(2026, 1, 15), QTime(12, 0)).offsetFromUtc() == 3600 &&
                 QDateTime(QDate(2026, 7, 15), QTime(12, 0)).offsetFromUtc() == 7200,
             "Die Zeitzone Europe/Berlin fehlt (tzdata).");

    // Texts with a doubled quote and a backslash, line breaks and a tab, characters outside the
    // Basic Multilingual Plane, the escapes \0 and \Z, and an empty string.
    const QStringList texte{QStringLiteral("'O''Brien \\\\ \"Dr.\"; -- kein Kommentar'"), QStringLiteral("'Zeile 1\\nZeile 2\\r\\n\\tEnde'"),
                            QStringLiteral("'日本語 😀 ß ẞ'"), QStringLiteral("'\\0 und \\Z'"), QStringLiteral("''")};
    // Five SQL literals per data type. Integers get both ends of their range, 0, 1 and -1; double
    // gets the range ends, 0, a sum with a rounding tail and the smallest subnormal. Dates include
    // zero dates, zero parts and both range ends. Datetimes include 02:30 on 29 March and on 25
    // October 2026, which in Berlin fall in the hour skipped and the hour repeated. Times include
    // both ends of the TIME range.
    const QHash<QString, QStringList> werte{
        {QStringLiteral("tinyint"), {"-128", "127", "0", "1", "-1"}},
        {QStringLiteral("int"), {"-2147483648", "2147483647", "0", "1", "-1"}},
        {QStringLiteral("double"), {"-2.2250738585072014e-308", "1.7976931348623157e308", "0", "0.30000000000000004", "-5e-324"}},
        {QStringLiteral("date"), {"'0000-00-00'", "'2026-00-00'", "'2026-03-29'", "'1000-01-01'", "'9999-12-31'"}},
        {QStringLiteral("datetime"),
         {"'0000-00-00 00:00:00'", "'2026-03-29 02:30:00'", "'2026-10-25 02:30:00'", "'2026-00-00 00:00:00'", "'9999-12-31 23:59:59'"}},
        {QStringLiteral("time"), {"'838:59:59'", "'-838:59:59'", "'00:00:00'", "'02:30:00'", "'-00:00:01'"}},
        {QStringLiteral("varchar"), texte},
        {QStringLiteral("longtext"), texte},
        {QStringLiteral("longblob"), {"X'00FF1E5C27'", "''", "'日本語 😀 ß ẞ'", "X'C3'", "X'0D0A1A'"}}};
    // Five rows in every table, each column with the values of its type (cut to its width).
    QString sql = QStringLiteral("SET SESSION sql_mode = 'NO_AUTO_VALUE_ON_ZERO';\n");
    // All tables are exported, but only those in tabellen get rows and are compared.
    const QStringList alle = Datenbanktabellen(quelle.verbindung());
    QStringList tabellen = alle;
    tabellen.removeAll(QStringLiteral("gruppentrigramme"));  // made anew from the addresses
    tabellen.removeAll(QStringLiteral("gruppensuchnachtragteile"));  // the lists of a waiting import, not written out
    QSet<QString> typen;
    for (const QString &t : std::as_const(tabellen)) {
      QStringList spalten;
      QList<QStringList> zeilenwerte(5);
      // The columns in table order, with type, precision and scale; the type picks the five
      // values.
      for (const TDatensatz &z : quelle.verbindung().zeilen(
               QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, NUMERIC_PRECISION, NUMERIC_SCALE FROM information_schema.COLUMNS "
                              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
               {t})) {
        const QString typ = z.alsText(QStringLiteral("DATA_TYPE"));
        typen.insert(typ);
        QStringList w = werte.value(typ);
        // Decimal values follow the column's size. Precision 5 with scale 2 gives 999.99, -999.99,
        // 0, 0.01 and -0.01, and precision 3 with scale 0 gives 999, -999, 0, 1 and -1.
        if (typ == QLatin1String("decimal")) {
          const int stellen = z.wert(QStringLiteral("NUMERIC_PRECISION")).toInt(), nach = z.wert(QStringLiteral("NUMERIC_SCALE")).toInt();
          const QString groesste =
              QString(stellen - nach, QLatin1Char('9')) + (nach ? QStringLiteral(".") + QString(nach, QLatin1Char('9')) : QString());
          const QString kleinste = nach ? QStringLiteral("0.") + QString(nach - 1, QLatin1Char('0')) + QStringLiteral("1") : QStringLiteral("1");
          w = QStringList{groesste, QLatin1Char('-') + groesste, QStringLiteral("0"), kleinste, QLatin1Char('-') + kleinste};
        }
        // A type without five values fails here, naming the type and the table, so a new column
        // type in the schema needs its values added above.
        QVERIFY2(w.size() == 5, qPrintable(QStringLiteral("Keine Werte für den Typ %1 (%2)").arg(typ, t)));
        spalten << QLatin1Char('`') + z.alsText(QStringLiteral("COLUMN_NAME")) + QLatin1Char('`');
        // Value i of every column goes into row i, so each of the five rows has a value in every
        // column.
        for (int i = 0; i < 5; ++i)
          zeilenwerte[i] << w[i];
      }
      QStringList zeilen;
      for (const QStringList &z : std::as_const(zeilenwerte))
        zeilen << QLatin1Char('(') + z.join(QStringLiteral(", ")) + QLatin1Char(')');
      // One INSERT with five rows per table.
      sql += QStringLiteral("INSERT INTO `%1` (%2) VALUES %3;\n").arg(t, spalten.join(QStringLiteral(", ")), zeilen.join(QStringLiteral(", ")));
    }
    // The script's sql_mode holds only NO_AUTO_VALUE_ON_ZERO, so a key of 0 is stored as 0 instead
    // of taking the next auto value. Without a strict mode, the server also accepts zero dates and
    // cuts values to the column width.
    QVERIFY2(quelle.sqlLaden(sql), qPrintable(quelle.fehler()));
    // The schema must contain date, datetime and time columns, or the date and time values would
    // test nothing.
    QVERIFY(typen.contains(QStringLiteral("date")) && typen.contains(QStringLiteral("datetime")) && typen.contains(QStringLiteral("time")));

    const QString datei = m_ordner.filePath(QStringLiteral("alle-werte.sql"));
    QString fehler;
    QVERIFY2(Datenbankexportieren(quelle.verbindung(), alle, datei, &fehler), qPrintable(fehler));
    QVERIFY(leeren(ziel));
    const TImportergebnis e = Datenbankimportieren(ziel.verbindung(), datei);
    QVERIFY2(e.ok, qPrintable(e.fehler));
    for (const QString &t : std::as_const(tabellen)) {
      QCOMPARE(anzahl(ziel.verbindung(), t), 5);
      // Every table is compared twice: as the literals the server writes for each value, and by
      // CHECKSUM TABLE.
      QCOMPARE(werteWieGespeichert(ziel.verbindung(), t), werteWieGespeichert(quelle.verbindung(), t));
      QCOMPARE(ziel.verbindung().zeilen(QStringLiteral("CHECKSUM TABLE `%1`").arg(t)).value(0).wert(QStringLiteral("Checksum")),
               quelle.verbindung().zeilen(QStringLiteral("CHECKSUM TABLE `%1`").arg(t)).value(0).wert(QStringLiteral("Checksum")));
    }
  }

  // A row whose statement would be beyond what the server takes is named when the dump is
  // written, and no file is left that could not be restored.
  void zuGrosserDatensatzWirdBeimSichernGenannt() {
    Testdatenbank quelle(false);
    TESTDATENBANK(quelle);
    // The server's limit on statement size, in bytes; above 64 MiB the case is skipped.
    const qint64 grenze = quelle.verbindung().einzelwert(QStringLiteral("SELECT @@max_allowed_packet")).toLongLong();
    if (grenze > (qint64(64) << 20))
      QSKIP("Der Testserver nimmt Anweisungen über 64 MB an.");
    // Quotes, each escaped in the dump: the value fits, its statement does not.
    QVERIFY(quelle.sqlLaden(QStringLiteral("INSERT INTO themen (zaehler, thema, erlaeuterungen) VALUES (7, 'klein', 'x'), "
                                           "(8, 'gross', REPEAT('''', %1));")
                                .arg(grenze / 2 + (1 << 20))));
    // The stored value is grenze/2 + 1 MiB quotes, and each quote takes two characters once
    // escaped. With a 16 MiB limit, 9 MiB of quotes become an 18 MiB statement, while the stored
    // value itself fits.
    const QString datei = m_ordner.filePath(QStringLiteral("zu-gross.sql"));
    QString fehler;
    // The export fails with a message naming table, key, column and the limit, and no file is left
    // behind.
    QVERIFY(!Datenbankexportieren(quelle.verbindung(), {QStringLiteral("anreden"), QStringLiteral("themen")}, datei, &fehler));
    QVERIFY2(fehler.contains(QStringLiteral("In der Tabelle `themen` ist der Datensatz mit `zaehler` = 8 im Feld `erlaeuterungen` zu groß "
                                            "für den Datenbankserver")),
             qPrintable(fehler));
    QVERIFY2(fehler.contains(QStringLiteral("(max_allowed_packet)")), qPrintable(fehler));
    QVERIFY(!QFile::exists(datei));
  }

  // A file with a statement beyond the server's limit is refused before anything runs, naming
  // its line and the limit (the server would only drop the connection).
  void zuGrosseAnweisungWirdVorDemWiederherstellenGenannt() {
    Testdatenbank ziel(false);
    TESTDATENBANK(ziel);
    const qint64 grenze = ziel.verbindung().einzelwert(QStringLiteral("SELECT @@max_allowed_packet")).toLongLong();
    if (grenze > (qint64(64) << 20))
      QSKIP("Der Testserver nimmt Anweisungen über 64 MB an.");
    const QStringList vorher = zustand(ziel.verbindung());
    const QString datei = schreiben(QStringLiteral("zu-gross.sqld"), "-- Dumping data for table `themen`\n"
                                                                      "INSERT INTO `themen` (`zaehler`, `thema`) VALUES (1, 'klein');\n"
                                                                      "INSERT INTO `themen` (`zaehler`, `erlaeuterungen`) VALUES (2, '" +
                                                                          QByteArray(grenze, 'a') + "');\n");
    QVERIFY(!datei.isEmpty());
    const TImportergebnis e = Datenbankimportieren(ziel.verbindung(), datei);
    QVERIFY(!e.ok);
    QVERIFY2(e.fehler.startsWith(QStringLiteral("Die Anweisung in Zeile 3 ist mit ")), qPrintable(e.fehler));
    QVERIFY2(e.fehler.contains(QStringLiteral("max_allowed_packet")), qPrintable(e.fehler));
    QVERIFY2(e.fehler.endsWith(QStringLiteral("Es wurde nichts geändert.")), qPrintable(e.fehler));
    QCOMPARE(zustand(ziel.verbindung()), vorher);
  }

  void ohneDumpkommentarKeineTabelle() {
    // Without a dump comment there is no table name. With several comments, the last one counts.
    QCOMPARE(Dumptabelleermitteln(QStringLiteral("INSERT INTO x VALUES (1);")), QString());
    QCOMPARE(Dumptabelleermitteln(QStringLiteral("-- Dumping data for table `a`\n...\n-- Dumping data for table `zwei`\n")),
             QStringLiteral("zwei"));
  }

  void unbeschreibbarerOrdnerMeldetFehler() {
    TESTDATENBANK(*m_quelle);
    // A folder that is a file cannot take a dump, whoever runs the test.
    const QString datei = schreiben(QStringLiteral("keinordner"), "x");
    QVERIFY(!datei.isEmpty());
    QString fehler;
    // The export fails with a message that the file cannot be written, and no file exists at that
    // path.
    QVERIFY(!Datenbankexportieren(m_quelle->verbindung(), {QStringLiteral("anreden")}, datei + QStringLiteral("/dump.sql"), &fehler));
    QVERIFY2(fehler.contains(QStringLiteral("kann nicht geschrieben werden")), qPrintable(fehler));
    QVERIFY(!QFile::exists(datei + QStringLiteral("/dump.sql")));
  }
};

// QTEST_MAIN generates main, which runs the private slots in declaration order, each with every
// row of its _data function.
QTEST_MAIN(TestDatenbanksicherung)
#include "tst_datenbanksicherung.moc"
