/*
 * Checks Felderersetzen, which rewrites one field of chosen gruppen rows whose search field meets
 * a comparison, and the Tersetzen dialog that drives it. Before every test, init resets the
 * configuration to superuser number 7 and reloads a four-row fixture. The answerer installed in
 * initTestCase says Ja to every question, so confirmations go through. The data-driven cases trace
 * search field, comparison, search value, replace-all flag, target field and new value to the
 * number of rows changed, the resulting column and the history rows written. The refused cases
 * check that nothing is written at all.
 */
#include "Testdatenbank.h"
#include "addresses/ersetzenunit.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "Modaldialog.h"

namespace {

// Rows 1 and 4 share plz '10' and infosmail 1, row 2 has plz '9' and infosmail 0, and row 3 is
// NULL in every column but its name, so each comparison below has rows on both sides, NULLs
// included. The history table is emptied so its counts start at zero.
const char *kFixture = R"SQL(
DELETE FROM gruppen; DELETE FROM nutzerhistorie;
INSERT INTO gruppen (zaehler, name, plz, infosmail, geburtsdatum, medienressor) VALUES
 (1, 'Anna', '10', 1, '1980-01-02', NULL),
 (2, 'Bernd', '9', 0, NULL, 3),
 (3, 'Clara', NULL, NULL, NULL, NULL),
 (4, 'Dora', '10', 1, NULL, NULL);
)SQL";

} // namespace

class TestErsetzen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;

  // Returns the single value of a query on the test connection and is used to read back what a
  // replacement wrote.
  QVariant wert(const QString &sql) { return m_db.verbindung().einzelwert(sql); }

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ja; });
    // The module is connected only when the test database is available.
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    // Removes the answerer and leaves a default configuration, so nothing set here outlasts the
    // test case.
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    // Starts from a default configuration every time, because dialog() clears the superuser flag.
    Konfig = TKonfig();
    Konfig.Benutzernr = 7;
    Konfig.Benutzername = "em";
    Konfig.superuser = true;
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture));
  }

  void ersetzen_data() {
    QTest::addColumn<QString>("suchfeld");
    QTest::addColumn<int>("vergleich");
    QTest::addColumn<QString>("suchwert");
    QTest::addColumn<bool>("alles");
    QTest::addColumn<QString>("zielfeld");
    QTest::addColumn<QString>("neuerWert");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<QString>("ergebnis");  // name:zielfeld of rows 1-4
    // Comparison 0 with 'JA' matches the rows with infosmail 1, rows 1 and 4, regardless of letter
    // case, so both names become X.
    QTest::newRow("ja auf Ja/Nein-Feld") << "infosmail" << 0 << "JA" << false << "name" << "X" << 2 << "X,Bernd,Clara,X";
    // 'nein' matches row 2, which holds 0, and row 3, which holds NULL.
    QTest::newRow("nein findet auch NULL") << "infosmail" << 0 << "nein" << false << "name" << "X" << 2 << "Anna,X,X,Dora";
    // Row 2 is found by its name in lower case, and writing 'x' into the yes/no field stores 1;
    // row 3 stays NULL and shows as empty.
    QTest::newRow("x setzt ja") << "name" << 0 << "bernd" << false << "infosmail" << "x" << 1 << "1,1,,1";
    // Comparison 1 with 'clara' matches the three other rows, and 'nein' stores 0 in each of them.
    QTest::newRow("nein setzt nein") << "name" << 1 << "clara" << false << "infosmail" << "nein" << 3 << "0,0,,0";
    // Character order: "9" sorts after "10".
    QTest::newRow("ist größer nach Zeichen") << "plz" << 2 << "10" << false << "name" << "gross" << 1 << "Anna,gross,Clara,Dora";
    // No plz is greater than '9' in character order, because '10' sorts before it, so nothing
    // changes and the count is 0.
    QTest::newRow("ist größer 9") << "plz" << 2 << "9" << false << "name" << "gross" << 0 << "Anna,Bernd,Clara,Dora";
    // Comparison 4 ignores the empty search value and matches row 3, whose plz is NULL.
    QTest::newRow("ist leer") << "plz" << 4 << "" << false << "name" << "leer" << 1 << "Anna,Bernd,leer,Dora";
    // With the replace-all flag the search is ignored, and rows 1 and 4, which already hold '10',
    // are still counted, so all four rows change and each gets a history entry.
    QTest::newRow("alles, auch gleiche Werte") << "name" << 0 << "" << true << "plz" << "10" << 4 << "10,10,10,10";
    // A date entered as day.month.year is stored in year-month-day order.
    QTest::newRow("Datum") << "name" << 0 << "clara" << false << "geburtsdatum" << "03.04.1990" << 1 << "1980-01-02,,1990-04-03,";
    // The search value is read as a date too, so '02.01.1980' matches the stored date of row 1.
    QTest::newRow("Datum ist gleich") << "geburtsdatum" << 0 << "02.01.1980" << false << "name" << "Z" << 1 << "Z,Bernd,Clara,Dora";
  }
  void ersetzen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, suchfeld);
    QFETCH(int, vergleich);
    QFETCH(QString, suchwert);
    QFETCH(bool, alles);
    QFETCH(QString, zielfeld);
    QFETCH(QString, neuerWert);
    QFETCH(int, anzahl);
    QFETCH(QString, ergebnis);
    TErsetzung e{suchfeld, vergleich, suchwert, alles, zielfeld, neuerWert};
    QString fehler;
    // Row 9 is no longer there: skipped and not counted.
    QCOMPARE(Felderersetzen(m_modul.Connection, m_modul.Gruppen, {1, 2, 3, 4, 9}, e, &fehler), anzahl);
    // COALESCE turns NULL into an empty item, which is why row 3 shows as an empty place in the
    // expected strings.
    QCOMPARE(wert(QStringLiteral("SELECT GROUP_CONCAT(COALESCE(%1, '') ORDER BY zaehler) FROM gruppen").arg(zielfeld)).toString(), ergebnis);
    // One history row per changed row, with the field, the old and the new value.
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang = 'Datensatz geändert' AND feldname = '" + zielfeld + "'").toInt(),
             anzahl);
  }

  void abgelehnt_data() {
    QTest::addColumn<QString>("zielfeld");
    QTest::addColumn<QString>("neuerWert");
    QTest::addColumn<QString>("meldung");
    // Key, stamp, display and search-helper columns are refused by name, each with the same
    // message.
    QTest::newRow("Schlüssel") << "zaehler" << "5" << "Das Feld \"zaehler\" kann nicht ersetzt werden.";
    QTest::newRow("Stempel") << "letzteaenderungvon" << "x" << "Das Feld \"letzteaenderungvon\" kann nicht ersetzt werden.";
    QTest::newRow("Anzeigespalte") << "namespalte" << "x" << "Das Feld \"namespalte\" kann nicht ersetzt werden.";
    QTest::newRow("Suchhilfe") << "suchindex" << "x" << "Das Feld \"suchindex\" kann nicht ersetzt werden.";
    // A name that is not a column of the table, here one with a second statement appended, gets
    // the same refusal, and the message quotes the text as given.
    QTest::newRow("unbekannt") << "name; DROP TABLE gruppen" << "x" << "Das Feld \"name; DROP TABLE gruppen\" kann nicht ersetzt werden.";
    // The field names here are valid, but the new value does not fit the type of the field.
    QTest::newRow("kein Datum") << "geburtsdatum" << "morgen" << "Bitte geben Sie ein gültiges Datum ein.";
    QTest::newRow("keine Zahl") << "medienressor" << "drei" << "Bitte geben Sie eine gültige Zahl ein.";
  }
  void abgelehnt() {
    TESTDATENBANK(m_db);
    QFETCH(QString, zielfeld);
    QFETCH(QString, neuerWert);
    QFETCH(QString, meldung);
    // Replace-all over rows 1 to 4, so only the target field and the value decide whether the call
    // is refused.
    TErsetzung e{"name", 0, "", true, zielfeld, neuerWert};
    QString fehler;
    // -1 marks a refused call, as distinct from a count of 0 changed rows.
    QCOMPARE(Felderersetzen(m_modul.Connection, m_modul.Gruppen, {1, 2, 3, 4}, e, &fehler), -1);
    QCOMPARE(fehler, meldung);
    // A refused call writes no history row either.
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie").toInt(), 0);
  }

  void dialog() {
    TESTDATENBANK(m_db);
    // Only rows 2 and 3 are loaded into the module's query, and the dialog works on these rows,
    // not on the whole table, as the final plz check shows.
    QVERIFY(m_modul.SQLGruppen.ausfuehren(m_modul.Connection, {"SELECT * FROM gruppen WHERE zaehler IN (2, 3) ORDER BY zaehler", {}, {}}));
    Tersetzen d;
    d.Suchtabelle = &m_modul.Gruppen;
    d.sqltabelle = &m_modul.SQLGruppen;
    d.show();
    // The comparison defaults to equality; the key column zaehler may be searched but is not
    // offered as a target.
    QCOMPARE(d.Operatorcombo->currentText(), QString("ist gleich"));
    QVERIFY(d.Zielfeldcombo->findText("zaehler") < 0 && d.Zielfeldcombo->findText("name") >= 0);
    QVERIFY(d.Suchfeldcombo->findText("zaehler") >= 0);
    d.Allesersetzen->click();
    // Replace-all disables the search value, which it does not use.
    QVERIFY(!d.Suchwertedit->isEnabled());
    d.Zielfeldcombo->setCurrentText("plz");
    d.Neuerwertedit->setText("14467");
    // OK asks for confirmation, which the answerer grants, and then reports the count.
    d.OKButton->click();
    QVERIFY(!d.abbruch);
    QCOMPARE(d.anzahl, 2);
    QCOMPARE(Meldungen::gezeigt(), (QStringList{"Soll wirklich ersetzt werden?", "2 Ersetzungen durchgeführt."}));
    // Rows 1 and 4 keep '10'; only the two loaded rows got the new postal code.
    QCOMPARE(wert("SELECT GROUP_CONCAT(COALESCE(plz, '') ORDER BY zaehler) FROM gruppen").toString(), QString("10,14467,14467,10"));
    // Only for superusers, tested when it runs.
    Konfig.superuser = false;
    Tersetzen e;
    e.Suchtabelle = &m_modul.Gruppen;
    e.sqltabelle = &m_modul.SQLGruppen;
    // Called directly on a dialog that was never shown; the refusal shows the rights message and
    // sets abbruch.
    e.OKButtonClick();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Sie haben keine Schreibrechte."));
    QVERIFY(e.abbruch);
  }
};

QTEST_MAIN(TestErsetzen)
#include "tst_ersetzen.moc"
