/*
 * Checks the data module TDatenbank against a live test database: its table objects cover the
 * schema file, the start opens its tables in a fixed order with progress reports and fills the
 * lookup tables only once, the booking counter is read, the configuration reaches the module, and
 * closing logs out the current user. One Testdatenbank is built in initTestCase and shared by all
 * cases. Before each case, init resets the global Konfig and the list of shown messages, and
 * empties the tables the start fills, so every case sees the same rows. Message dialogs are
 * answered with Ok automatically, and the cases read the texts they showed from
 * Meldungen::gezeigt.
 */
#include "Testdatenbank.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestDatenbank : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;
  // One database for the whole run; init() empties what the start-up fills.
  std::unique_ptr<Testdatenbank> m_db;

  // One call of the progress callback: the text it showed, its step number and the total it
  // reported.
  struct Schritt {
    QString text;
    int schritt;
    int anzahl;
  };

  // Collects the first column of every row as text, in the order the server returns the rows; an
  // empty result gives an empty list.
  static QStringList spalte(TVerbindung &v, const QString &sql) {
    QStringList liste;
    for (const TDatensatz &z : v.zeilen(sql))
      liste << z.wert(z.spalten().first()).toString();
    return liste;
  }
  // Reads the single value of a query as int; the cases use it for COUNT(*) results and for single
  // columns.
  static int zahl(TVerbindung &v, const QString &sql) { return v.einzelwert(sql).toInt(); }

  // The sixteen state names in the order a start is expected to insert them, that is, by zaehler.
  // The start test compares against this list, and vorhandeneZeilenBleibenUnberuehrt inserts the
  // same names before the start runs.
  static const QStringList &sechzehnLaender() {
    static const QStringList l{"Baden-Württemberg", "Bayern", "Berlin", "Brandenburg", "Bremen", "Hamburg", "Hessen",
                               "Mecklenburg-Vorpommern", "Niedersachsen", "Nordrhein-Westfalen", "Rheinland-Pfalz",
                               "Saarland", "Sachsen", "Sachsen-Anhalt", "Schleswig-Holstein", "Thüringen"};
    return l;
  }

private slots:
  void initTestCase() {
    // config.ini of the booking-number settings comes from an empty program folder.
    Programmordnersetzen(m_ordner.path());
    // The folders of a new installation lie below the documents of a home of the test's own.
    qputenv("HOME", m_ordner.path().toUtf8());
    // Qt takes the configuration folder on Unix from XDG_CONFIG_HOME, so pointing it into the
    // temporary folder keeps the run away from the real user's configuration.
    qputenv("XDG_CONFIG_HOME", m_ordner.filePath(".config").toUtf8());
    // Every message is answered with Ok without waiting, so a case never blocks on a dialog, and
    // the texts stay countable through Meldungen::gezeigt.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    m_db = std::make_unique<Testdatenbank>();
  }
  // Runs before each case. Konfig goes back to its defaults and the shown messages are cleared, so
  // a setting or message from one case cannot leak into the next.
  void init() {
    Konfig = TKonfig();
    Meldungen::gezeigtLeeren();
    // Without a ready database there are no tables to reset.
    if (!m_db->bereit())
      return;
    // The triggers go first, because nutzer_sperre makes every UPDATE on nutzer fail and
    // bezirk_sperre rejects one district. einstellungen then gets exactly one row with counter 0.
    // Each statement must return a non-negative result, and the failure message shows the SQL
    // text.
    for (const char *sql : {"DROP TRIGGER IF EXISTS bezirk_sperre", "DROP TRIGGER IF EXISTS nutzer_sperre",
                            "DELETE FROM technikempfaenger", "DELETE FROM bundeslaender", "DELETE FROM bezirke",
                            "DELETE FROM nutzer", "DELETE FROM einstellungen", "INSERT INTO einstellungen (buchungsnr) VALUES (0)"})
      QVERIFY2(m_db->verbindung().aendern(sql) >= 0, sql);
  }

  // Every table object of TDatenbank must open and have its key column. Together with
  // tabellenOhneObjekt, the objects must name exactly the tables listed in db/tables.txt.
  void tabellenobjekteDeckenDasSchemaAb() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    TDatenbank d;
    QVERIFY(d.Connection.verbinden(db.daten()));

    // tables.txt holds one table per line, with the name as its first space-separated word; blank
    // lines are skipped.
    QFile f(Testdatenbank::quellordner() + "/db/tables.txt");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QSet<QString> schema;
    for (const QByteArray &zeile : f.readAll().split('\n'))
      if (!zeile.trimmed().isEmpty())
        schema.insert(QString::fromUtf8(zeile.trimmed().split(' ').first()));

    QSet<QString> mitObjekt;
    for (TTabelle *t : d.alleTabellen()) {
      QVERIFY2(t->oeffnen(), qPrintable(t->name() + ": " + t->letzterFehler()));
      QVERIFY2(t->hatSpalte(t->schluessel()), qPrintable(t->name()));
      mitObjekt.insert(t->name());
    }
    // 75 table objects in all, so adding or removing an object changes this count.
    QCOMPARE(d.alleTabellen().size(), 75);
    const QStringList ohneListe = TDatenbank::tabellenOhneObjekt();
    const QSet<QString> ohne(ohneListe.begin(), ohneListe.end());
    QVERIFY(!mitObjekt.intersects(ohne));
    // The two sets must not overlap and their union must equal the schema. A schema table that has
    // no object and is missing from tabellenOhneObjekt therefore fails here.
    QCOMPARE(mitObjekt + ohne, schema);

    const QList<TTabelle *> start = d.Starttabellen();
    // 53 entries but only 51 distinct objects, so two entries repeat a table that is already in
    // the list. The start reports one step per entry, and the "word@53" check below depends on
    // this count.
    QCOMPARE(start.size(), 53);
    QCOMPARE(QSet<TTabelle *>(start.begin(), start.end()).size(), 51);

    // Columns the module itself names in its statements.
    const QList<QPair<TTabelle *, QStringList>> benutzt{
        {&d.Fuehrungen, {"von", "bemerkungen", "ansprechpartner", "zahlungsart", "buchungsnr", "preis", "fuehrungenaltersstruktur"}},
        {&d.Nutzer, {"zaehler", "angemeldet"}},
        {&d.bundeslaender, {"bundesland"}},
        {&d.bezirke, {"stadt", "bezirk"}},
        {&d.Technikempfaenger, {"emailadresse", "mailsendenfuehrungraum", "name"}},
        {&d.GruppenAnsprechpartnerTable, {"ansprechpartnervon"}},
    };
    // Each column that the module's own statements use must exist in its table, and the failure
    // message names table.column.
    for (const auto &[tabelle, spalten] : benutzt)
      for (const QString &s : spalten)
        QVERIFY2(tabelle->hatSpalte(s), qPrintable(tabelle->name() + "." + s));
    // The booking counter column must exist exactly once in einstellungen of the current database.
    QCOMPARE(zahl(db.verbindung(), "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = 'einstellungen' AND COLUMN_NAME = 'buchungsnr'"),
             1);
  }

  // The start reads the columns of all its tables with one statement: the same columns and
  // widths as each table read on its own; a missing table is reported, the others open.
  void alleTabellenMitEinerAbfrage() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    TDatenbank einzeln, zusammen;
    QVERIFY(einzeln.Connection.verbinden(db.daten()));
    QVERIFY(zusammen.Connection.verbinden(db.daten()));
    // zusammen opens every table with one call, while einzeln opens each table on its own below.
    // This pairing relies on alleTabellen listing the tables in the same order for both objects.
    QVERIFY(TTabelle::alleOeffnen(zusammen.Connection, zusammen.alleTabellen()));
    const QList<TTabelle *> a = einzeln.alleTabellen(), b = zusammen.alleTabellen();
    for (int i = 0; i < a.size(); ++i) {
      QVERIFY(a[i]->oeffnen());
      QVERIFY2(b[i]->offen(), qPrintable(b[i]->name()));
      QCOMPARE(b[i]->spalten(), a[i]->spalten());
      for (const QString &s : a[i]->spalten())
        QCOMPARE(b[i]->breite(s), a[i]->breite(s));
    }
    // A fixed width as a sample: the name column of Gruppen is 150 wide.
    QCOMPARE(zusammen.Gruppen.breite("name"), 150);

    TTabelle fehlt(zusammen.Connection, "gibtsnicht"), da(zusammen.Connection, "anreden");
    // With a missing table among existing ones, the call returns false, yet anreden still opens
    // and only gibtsnicht carries the error text.
    QVERIFY(!TTabelle::alleOeffnen(zusammen.Connection, {&fehlt, &da}));
    QVERIFY(da.offen());
    QVERIFY(!fehlt.offen());
    QCOMPARE(fehlt.letzterFehler(), QString("Tabelle gibtsnicht fehlt in der Datenbank."));
  }

  void startOeffnetInReihenfolgeUndFuelltNachschlagetabellen() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    // 41 must come back in Konfig.buchungsnr after the start.
    QVERIFY(db.verbindung().aendern("UPDATE einstellungen SET buchungsnr = 41") >= 0);
    Konfig.DatenschutzTage = 14;  // purge off: no status text of its own

    TDatenbank d;
    // Constructing a TDatenbank makes it the object that Datenbank() returns.
    QCOMPARE(Datenbank(), &d);
    QList<Schritt> schritte;
    // Each progress call is recorded. The Word and mail hooks record how many steps had been
    // reported when they ran, which shows where they fall in the order.
    d.Fortschritt = [&](const QString &t, int s, int n) { schritte.append({t, s, n}); };
    QStringList reihenfolge;
    d.Wordvorlagenlesen = [&] { reihenfolge << "word@" + QString::number(schritte.size()); };
    d.Mailvorlagenmenuefuellen = [&] { reihenfolge << "mail@" + QString::number(schritte.size()); };
    QVERIFY2(d.oeffnen(db.daten()), qPrintable(d.letzterFehler()));
    QVERIFY(Meldungen::gezeigt().isEmpty());

    // The expected progress texts are one "öffne Tabelle" per entry of Starttabellen, repeats
    // included, followed by three steps with empty text. Each call must carry its 1-based number
    // and the fixed total Fortschrittschritte.
    QStringList erwartet;
    for (TTabelle *t : d.Starttabellen())
      erwartet << "öffne Tabelle " + t->name();
    erwartet << QString() << QString() << QString();
    QStringList texte;
    for (int i = 0; i < schritte.size(); ++i) {
      texte << schritte[i].text;
      QCOMPARE(schritte[i].schritt, i + 1);
      QCOMPARE(schritte[i].anzahl, TDatenbank::Fortschrittschritte);
    }
    QCOMPARE(texte, erwartet);
    QCOMPARE(texte.first(), QString("öffne Tabelle laender"));
    // Word templates are read after step 53, which is the last table step, and the mail menu is
    // filled one empty-text step later.
    QCOMPARE(reihenfolge, QStringList({"word@53", "mail@54"}));
    // After the start only the start tables are open; every other table object stays closed.
    for (TTabelle *t : d.alleTabellen())
      QCOMPARE(t->offen(), d.Starttabellen().contains(t));

    TVerbindung &v = db.verbindung();
    // The sixteen states come in zaehler order, plus one row holding a single blank. BINARY is
    // used because a plain comparison would also match an empty string. That makes 16 + 1 = 17
    // rows.
    QCOMPARE(spalte(v, "SELECT bundesland FROM bundeslaender WHERE bundesland <> ' ' ORDER BY zaehler"), sechzehnLaender());
    QCOMPARE(zahl(v, "SELECT COUNT(*) FROM bundeslaender WHERE BINARY bundesland = ' '"), 1);
    QCOMPARE(zahl(v, "SELECT COUNT(*) FROM bundeslaender"), 17);
    // Twelve districts, all in Berlin, with Mitte first, Tempelhof-Schöneberg seventh and
    // Reinickendorf last.
    const QStringList bezirke = spalte(v, "SELECT bezirk FROM bezirke ORDER BY zaehler");
    QCOMPARE(bezirke.size(), 12);
    QCOMPARE(bezirke.first(), QString("Mitte"));
    QCOMPARE(bezirke[6], QString("Tempelhof-Schöneberg"));
    QCOMPARE(bezirke.last(), QString("Reinickendorf"));
    QCOMPARE(spalte(v, "SELECT DISTINCT stadt FROM bezirke"), QStringList({"Berlin"}));
    QCOMPARE(Konfig.buchungsnr, 41);
  }

  void zweiterStartLegtNichtsDoppeltAn() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    // Two starts in a row on the same database. The counts stay at 17 states, 12 districts and one
    // settings row, so a second start adds nothing to rows that are already there.
    for (int lauf = 0; lauf < 2; ++lauf) {
      TDatenbank d;
      QVERIFY2(d.oeffnen(db.daten()), qPrintable(d.letzterFehler()));
    }
    TVerbindung &v = db.verbindung();
    QCOMPARE(zahl(v, "SELECT COUNT(*) FROM bundeslaender"), 17);
    QCOMPARE(zahl(v, "SELECT COUNT(*) FROM bezirke"), 12);
    QCOMPARE(zahl(v, "SELECT COUNT(*) FROM einstellungen"), 1);
  }

  void vorhandeneZeilenBleibenUnberuehrt() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    // The states without the blank row, but with an empty one that a
    // case-insensitive comparison would take for it; one district only.
    QString sql = "INSERT INTO bundeslaender (bundesland) VALUES ('');";
    for (const QString &land : sechzehnLaender())
      sql += "INSERT INTO bundeslaender (bundesland) VALUES ('" + land + "');";
    sql += "INSERT INTO bezirke (stadt, bezirk) VALUES ('Hamburg', 'Altona');";
    // sqlLaden runs several statements from one string.
    QVERIFY(db.sqlLaden(sql));

    TDatenbank d;
    QVERIFY2(d.oeffnen(db.daten()), qPrintable(d.letzterFehler()));
    TVerbindung &v = db.verbindung();
    // 18 rows = the 16 states + the empty row + the blank row. The start adds the blank row
    // because it does not take the empty one for it. The districts stay as they are because
    // bezirke already had a row, even though that row belongs to another city.
    QCOMPARE(zahl(v, "SELECT COUNT(*) FROM bundeslaender"), 18);
    QCOMPARE(zahl(v, "SELECT COUNT(*) FROM bundeslaender WHERE BINARY bundesland = ' '"), 1);
    QCOMPARE(zahl(v, "SELECT COUNT(*) FROM bundeslaender WHERE BINARY bundesland = ''"), 1);
    QCOMPARE(spalte(v, "SELECT bezirk FROM bezirke"), QStringList({"Altona"}));
  }

  void buchungszaehler_data() {
    QTest::addColumn<QString>("vorher");  // SQL run on table einstellungen first
    QTest::addColumn<int>("altwert");     // legacy key of config.ini
    QTest::addColumn<int>("erwartet");
    // An existing value of 7 wins over the config.ini value 500.
    QTest::newRow("Zeile vorhanden") << "UPDATE einstellungen SET buchungsnr = 7" << 500 << 7;
    // A NULL counter reads as 0, and the row keeps its NULL, as the last check shows.
    QTest::newRow("leerer Zähler liest 0") << "UPDATE einstellungen SET buchungsnr = NULL" << 0 << 0;
    // When there is no row, the config.ini value is used, and a row is created, since afterwards
    // the table holds exactly one.
    QTest::newRow("keine Zeile, Altwert") << "DELETE FROM einstellungen" << 500 << 500;
    QTest::newRow("keine Zeile, kein Altwert") << "DELETE FROM einstellungen" << 0 << 0;
  }
  void buchungszaehler() {
    QFETCH(QString, vorher);
    QFETCH(int, altwert);
    QFETCH(int, erwartet);
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    QVERIFY(db.verbindung().aendern(vorher) >= 0);
    TDatenbank d;
    QVERIFY(d.Connection.verbinden(db.daten()));
    // -5 is never expected, so the comparison proves that Buchungszaehlerlesen actually set the
    // counter.
    Konfig.buchungsnr = -5;
    QVERIFY(d.Buchungszaehlerlesen(altwert));
    QCOMPARE(Konfig.buchungsnr, erwartet);
    QCOMPARE(zahl(db.verbindung(), "SELECT COUNT(*) FROM einstellungen"), 1);
    // A new row holds a number, so that a draw can increment it in one statement.
    QCOMPARE(zahl(db.verbindung(), "SELECT COUNT(*) FROM einstellungen WHERE buchungsnr IS NULL"), vorher.contains("NULL") ? 1 : 0);
  }

  void konfigurationErreichtDasDatenmodul() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    // Four recipients: two with the flag set and an address, one with flag 0, and one with an
    // empty address.
    QVERIFY(db.sqlLaden("INSERT INTO technikempfaenger (name, emailadresse, mailsendenfuehrungraum) VALUES "
                        "('Zett', 'z@haus.de', 1), ('Alpha', 'a@haus.de', 1), ('Beta', 'b@haus.de', 0), ('Gamma', '', 1);"));
    {
      TDatenbank d;
      QVERIFY2(d.oeffnen(db.daten()), qPrintable(d.letzterFehler()));
      Konfig.buchungsnr = 77;
      // While the module is open, saving writes the counter into einstellungen.
      QVERIFY(Konfigurationspeichern());
      QCOMPARE(zahl(db.verbindung(), "SELECT buchungsnr FROM einstellungen"), 77);
      Konfigurationladen();
      // Loading joins with commas only the addresses of recipients that have the flag set and a
      // non-empty address; the other two rows are left out.
      QCOMPARE(Konfig.AnsprechpartnerimHausFuehrungRaumMailadresse, QString("a@haus.de,z@haus.de"));
    }
    // After shutdown the configuration no longer reaches into the closed module.
    Konfig.buchungsnr = 78;
    // The database still holds 77 after this save, and loading leaves the recipient list empty.
    // Once d is destroyed, neither call reaches the database any more.
    QVERIFY(Konfigurationspeichern());
    QCOMPARE(zahl(db.verbindung(), "SELECT buchungsnr FROM einstellungen"), 77);
    Konfigurationladen();
    QCOMPARE(Konfig.AnsprechpartnerimHausFuehrungRaumMailadresse, QString());
  }

  // The end of a tour in the lists: a time only or date and time, as the settings say, from the
  // start of the data module and after every load of the settings.
  void fuehrungsendeWieEingestellt() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    // One tour on a single day, from 10:00 to 11:30.
    QVERIFY(db.sqlLaden("DELETE FROM fuehrungen;"
                        "INSERT INTO fuehrungen (zaehler, von, bis) VALUES (1, '2024-05-10 10:00', '2024-05-10 11:30');"));
    Konfig.FuehrungbisnuralsUhrzeitanzeigen = true;  // read at login, before the data module exists
    TDatenbank d;
    QVERIFY2(d.oeffnen(db.daten()), qPrintable(d.letzterFehler()));
    TFuehrungsfilter f;
    // The filter covers exactly that day and includes cancelled tours.
    f.beginn = f.ende = QDate(2024, 5, 10);
    f.stornosanzeigen = true;
    QVERIFY(d.Fuehrungenanzeigen(f));
    TTMSDBFalkonGrid grid;
    grid.setDatenquelle(&d.SQLFuehrungen);
    const int bis = grid.spaltenindex("bis");
    QVERIFY(bis >= 0);
    // Both the grid's cell text and the model data show only the time, because the setting was
    // true when the module started.
    QCOMPARE(grid.zellentext(bis, 0), QString("11:30"));
    QCOMPARE(grid.model()->index(0, bis).data().toString(), QString("11:30"));
    QCOMPARE(grid.zellentext(grid.spaltenindex("von"), 0), QString("10.05.2024 10:00:00"));  // its own form

    // config.ini in the program folder set by initTestCase; writing it switches the time-only
    // setting off.
    const QString ini = m_ordner.filePath("config.ini");
    QFile datei(ini);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.write("[Fuehrungen]\r\nbisnuralsUhrzeitanzeigen=0\r\n");
    datei.close();
    Konfigurationladen();
    // The cell text is read right after loading, before the query runs again. Both it and the rows
    // of the new query show date and time, so loading changes the format of the existing field.
    const QString zeile = grid.zellentext(bis, 0);
    QVERIFY(d.Fuehrungenanzeigen(f));  // the format belongs to the field and stays for new rows
    const QString neu = grid.model()->index(0, bis).data().toString();
    // The file is removed before the comparisons, because a failing QCOMPARE returns at once and
    // would otherwise leave it behind for the cases that follow.
    QFile::remove(ini);
    QCOMPARE(zeile, QString("10.05.2024, 11:30"));
    QCOMPARE(neu, QString("10.05.2024, 11:30"));
  }

  void schliessenMeldetNurDenAngemeldetenAb_data() {
    QTest::addColumn<int>("benutzer");
    QTest::addColumn<QString>("erwartet");  // angemeldet of users 1, 2, 3 afterwards
    // Only user 2's flag turns to 0. An unknown number or 0 changes no row, and no message is
    // shown in any of the three rows.
    QTest::newRow("Nutzer 2") << 2 << "1,0,1";
    QTest::newRow("unbekannter Nutzer") << 99 << "1,1,1";
    QTest::newRow("niemand angemeldet") << 0 << "1,1,1";
  }
  void schliessenMeldetNurDenAngemeldetenAb() {
    QFETCH(int, benutzer);
    QFETCH(QString, erwartet);
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    QVERIFY(db.sqlLaden("INSERT INTO nutzer (zaehler, benutzername, angemeldet) VALUES (1, 'a', 1), (2, 'b', 1), (3, 'c', 1);"));
    Konfig.Benutzernr = benutzer;
    {
      TDatenbank d;
      QVERIFY2(d.oeffnen(db.daten()), qPrintable(d.letzterFehler()));
      // schliessen disconnects and logs out the user in Konfig.Benutzernr.
      d.schliessen();
      QVERIFY(!d.verbunden());
      d.schliessen();  // a second call (and the destructor) does nothing more
    }
    QCOMPARE(spalte(db.verbindung(), "SELECT angemeldet FROM nutzer ORDER BY zaehler").join(','), erwartet);
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  void schreibfehlerBeimAbmeldenWirdGemeldet() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    // The trigger makes every UPDATE on nutzer fail, so the logout written when closing fails.
    QVERIFY(db.sqlLaden("INSERT INTO nutzer (zaehler, benutzername, angemeldet) VALUES (1, 'a', 1);\n"
                        "CREATE TRIGGER nutzer_sperre BEFORE UPDATE ON nutzer FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt';\n"));
    Konfig.Benutzernr = 1;
    TDatenbank d;
    QVERIFY2(d.oeffnen(db.daten()), qPrintable(d.letzterFehler()));
    d.schliessen();
    // The failed logout is reported once with the generic SQL message, and the connection is still
    // closed.
    QCOMPARE(Meldungen::gezeigt(), QStringList({"Fehlerhafte SQL-Abfrage."}));
    QVERIFY(!d.verbunden());
  }

  void schreibfehlerBeimAnlegenWirdGemeldet() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    // DELIMITER lines surround the trigger body, which contains semicolons of its own. The trigger
    // rejects only the district Spandau, so filling the districts fails partway.
    QVERIFY(db.sqlLaden("DELIMITER //\n"
                        "CREATE TRIGGER bezirk_sperre BEFORE INSERT ON bezirke FOR EACH ROW\n"
                        "BEGIN IF NEW.bezirk = 'Spandau' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt'; END IF; END//\n"
                        "DELIMITER ;\n"));
    TDatenbank d;
    // The start fails while the connection stays open, and exactly one generic message is shown.
    QVERIFY(!d.oeffnen(db.daten()));
    QVERIFY(d.verbunden());
    QCOMPARE(Meldungen::gezeigt(), QStringList({"Fehlerhafte SQL-Abfrage."}));
    // The districts before the failing one were rolled back; the later steps did not run.
    QCOMPARE(zahl(db.verbindung(), "SELECT COUNT(*) FROM bezirke"), 0);
    // 16 rows, not the 17 of a full start. The states written before the districts stay, and the
    // blank row belongs to a later step that did not run.
    QCOMPARE(zahl(db.verbindung(), "SELECT COUNT(*) FROM bundeslaender"), 16);
  }

  void datenbankOhneSchemaGibtKlareMeldung() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    // A second, empty database on the same server, named after the test database.
    const QString leer = db.daten().datenbank + "_leer";
    QVERIFY(db.verbindung().aendern("CREATE DATABASE `" + leer + "`") >= 0);
    TVerbindungsdaten daten = db.daten();
    daten.datenbank = leer;
    // A user number is set so that closing would log out that user if table nutzer existed.
    Konfig.Benutzernr = 1;
    {
      TDatenbank d;
      int schritte = 0;
      d.Fortschritt = [&](const QString &, int, int) { ++schritte; };
      QVERIFY(!d.oeffnen(daten));
      QVERIFY(d.verbunden());
      // No progress is reported. The single message starts by naming laender, the first start
      // table, and letzterFehler holds the same text.
      QCOMPARE(schritte, 0);
      QCOMPARE(Meldungen::gezeigt().size(), 1);
      QVERIFY2(Meldungen::gezeigt().first().startsWith("Die Tabelle \"laender\" konnte nicht geöffnet werden."),
               qPrintable(Meldungen::gezeigt().first()));
      QCOMPARE(d.letzterFehler(), Meldungen::gezeigt().first());
    }  // shutdown without table nutzer writes nothing and reports nothing
    // Still one message after the destructor has run.
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QVERIFY(db.verbindung().aendern("DROP DATABASE `" + leer + "`") >= 0);
  }

  void ohneVerbindungOhneMeldung() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    TVerbindungsdaten daten = db.daten();
    // The server is a socket path that does not exist inside the temporary folder, and the
    // database name is empty.
    daten.server = m_ordner.filePath("kein.sock");
    daten.datenbank.clear();
    TDatenbank d;
    int schritte = 0;
    d.Fortschritt = [&](const QString &, int, int) { ++schritte; };
    // A failed connection sets an error text, reports no progress and shows no message.
    QVERIFY(!d.oeffnen(daten));
    QVERIFY(!d.verbunden());
    QVERIFY(!d.letzterFehler().isEmpty());
    QCOMPARE(schritte, 0);
    QVERIFY(Meldungen::gezeigt().isEmpty());
    // Without a database name the design default is used.
    QCOMPARE(d.Connection.daten().datenbank, QString("velmor"));
    QCOMPARE(d.Connection.daten().zeitlimitSekunden, 28800);
  }

  // Without arguments, oeffnen takes its connection data from Konfig. Provider MySQL connects,
  // while PostgreSQL is refused with an error text that names the provider.
  void oeffnenAusKonfig() {
    Testdatenbank &db = *m_db;
    TESTDATENBANK(db);
    Konfig.SQLServer = db.daten().server;
    Konfig.SQLUser = db.daten().benutzer;
    Konfig.SQLKennwort = db.daten().kennwort;
    Konfig.SQLProvider = "MySQL";
    Konfig.SQLDatabase = db.daten().datenbank;
    TDatenbank d;
    QVERIFY2(d.oeffnen(), qPrintable(d.letzterFehler()));
    QCOMPARE(d.Connection.daten().datenbank, db.daten().datenbank);
    Konfig.SQLProvider = "PostgreSQL";
    TDatenbank d2;
    QVERIFY(!d2.oeffnen());
    QVERIFY(d2.letzterFehler().contains("PostgreSQL"));
  }
};

// QTEST_MAIN generates main, which runs the private slots in declaration order and calls init
// before each test function.
QTEST_MAIN(TestDatenbank)
#include "tst_datenbank.moc"
