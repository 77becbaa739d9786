/*
 * Qt Test suite for the statistics part of the program: visitor count entries and the outdoor
 * counts derived from them, the cross-table matrix, the chart and the user history with its undo.
 * Before each test, init fixes the clock at 20.03.2011 12:00, resets the configuration and the
 * queued dialog answers, and reloads the seed data. Program code runs on m_modul.Connection. The
 * test reads results through v(), the test database's own connection, and uses it to play the
 * other workstation whose concurrent changes the program must notice. Message boxes never block: a
 * replacement answerer set in initTestCase replies to every question from the m_antworten queue.
 */
#include "Testdatenbank.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/TMSFalkonGrid.h"
#include "components/TMSSpaltenwahl.h"
#include "components/suche.h"
#include "core/Zeilenstand.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "platform/Abfragemodell.h"
#include "platform/Meldungen.h"
#include "platform/RadioGroup.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "statistics/Chartdruck.h"
#include "statistics/Nutzerhistorienliste.h"
#include "statistics/Statistikeingabe.h"
#include "statistics/Statistikmatrix.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPieSeries>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include "Bildschirmfoto.h"
#include "Fremdsitzung.h"
#include "Modaldialog.h"

namespace {

// Seed data reloaded before every test. It first empties the tables the tests write to, so rows
// left by one test never reach the next. The percentages used for the outdoor counts are 12.5 %
// for March 2011, 0 % for April 2011 and 10 % for September 2013. Tours 4 to 6 are the three parts
// of one split tour (gesplittetvon 4) with 12 + 9 + 4 participants. Tour 3 has no group and no
// guide. besucherkategorien is not emptied here; the tests that need category 5 recreate it
// themselves.
const char *kDaten = R"SQL(
DELETE FROM statistikeingaben; DELETE FROM besucherzaehlpunkte; DELETE FROM besucherprozentsaetze; DELETE FROM herkunft;
DELETE FROM herkunftzuordnung; DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM gruppen; DELETE FROM nutzerhistorie;
DELETE FROM raumbelegungen; DELETE FROM guides; DELETE FROM fuehrungeneinzelbesucher;
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'QHV'), (2, 'RWP'), (3, 'Nord');
INSERT INTO besucherzaehlpunkte (zaehler, name) VALUES (1, 'QHV: Kapelle'), (2, 'RWP: Einzelbesucher'), (3, 'QHV: Brennholm'),
 (4, 'QHV: Außengelände');
INSERT INTO besucherprozentsaetze (monat, jahr, prozentsatz) VALUES (3, 2011, 12.5), (4, 2011, 0), (9, 2013, 10);
INSERT INTO themen (zaehler, thema, preis) VALUES (1, 'Altstadt', 5), (2, 'Museum', 8);
INSERT INTO guides (zaehler, name, vorname) VALUES (2, 'Vidora', 'Rezor');
INSERT INTO gruppen (zaehler, name, ort, typ, infosmail, geburtsdatum) VALUES (10, 'Lessing-Schule', 'Altdorf', 'Schule', 1, '2000-02-03');
INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, zuzahlendeteilnehmer, preis, herkunft,
 gesplittetvon) VALUES
 (1, '2011-03-14 10:00', '2011-03-14 11:00', 1, 10, 2, 25, 25, 5, 1, NULL),
 (2, '2011-03-20 13:45', '2011-03-20 14:45', 2, 10, 2, 10, 10, 8, 3, NULL),
 (3, '2011-05-02 14:00', '2011-05-02 15:00', 1, NULL, NULL, 7, 7, 5, 3, NULL),
 (4, '2012-03-01 14:00', '2012-03-01 15:00', 2, 10, 2, 12, 12, 8, 1, 4),
 (5, '2012-03-01 14:00', '2012-03-01 15:00', 2, 10, 2, 9, 9, 8, 1, 4),
 (6, '2012-03-01 14:00', '2012-03-01 15:00', 2, 10, 2, 4, 4, 8, 1, 4);
)SQL";

// Reads every tour with its theme name, ordered by key, as the matrix takes its rows. The LEFT
// JOIN keeps tours without a theme, and the alias fuehrungsherkunft exposes the tour's own origin
// under a second name.
QList<TDatensatz> touren(TVerbindung &v) {
  return v.zeilen("SELECT f.*, f.herkunft AS fuehrungsherkunft, t.thema FROM fuehrungen f LEFT JOIN themen t ON t.zaehler = f.themennr "
                  "ORDER BY f.zaehler");
}

}  // namespace

// Single test class. Most slots need the database and start with TESTDATENBANK(m_db); the
// visitor-count formula test does not.
class TestStatistik : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Program-side module whose Connection is the connection the tested code writes through. In
  // initTestCase it is connected to the test database's data.
  TDatenbank m_modul;
  // Answers handed out in order to the questions the program asks; once it is empty, every
  // question is answered Ja.
  QList<Antwort> m_antworten;

  // The test's own connection, separate from m_modul.Connection. Changes made through it stand for
  // another workstation.
  TVerbindung &v() { return m_db.verbindung(); }
  // Returns the first value of the query's result as an int, which makes the single-value checks
  // short.
  int zahl(const QString &sql) { return v().einzelwert(sql).toInt(); }

  // Builds a matrix from rows passed in by the test rather than from a shared tour query. The axes
  // are chosen by their captions; indexOf gives -1 for a caption that is not offered.
  void matrix(TStatistikmatrixform &m, const QString &x, const QString &y) {
    m.Fuehrungszeilen = touren(m_modul.Connection);
    m.eigeneFuehrungszeilen = true;
    m.XFeld->setItemIndex(m.XFeld->Items().indexOf(x));
    m.YFeld->setItemIndex(m.YFeld->Items().indexOf(y));
    // The build must come after both axes and the rows are set, because it reads all three.
    m.Matrixaufbauen();
  }

  // Collects the first column of every result row, so the lists of keys can be compared in one
  // QCOMPARE.
  QList<int> zahlen(const QString &sql) {
    QList<int> l;
    for (const TDatensatz &z : v().zeilen(sql))
      l << z.wertAn(0).toInt();
    return l;
  }

private slots:
  // The clock, the answerer and the module connection are set once for the whole run. The clock is
  // set again in init because single tests move it.
  void initTestCase() {
    Uhr::setzen(QDateTime(QDate(2011, 3, 20), QTime(12, 0)));
    // Only questions use the queue. Information and warning messages get Ok and are still
    // recorded, so the tests can read them afterwards through Meldungen::gezeigt().
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      if (a.art != Meldungsart::Frage)
        return Antwort::Ok;
      return m_antworten.isEmpty() ? Antwort::Ja : m_antworten.takeFirst();
    });
    // The module is connected only when the test database is ready.
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  // Resets the clock and the answerer after all tests, so no later code sees the fixed date or the
  // automatic replies.
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
  }
  // Runs before every test slot, so each test starts from the same date, configuration and seed
  // rows.
  void init() {
    Uhr::setzen(QDateTime(QDate(2011, 3, 20), QTime(12, 0)));
    m_antworten.clear();
    Meldungen::gezeigtLeeren();
    // The base location for the outdoor count; abgeleiteteZaehlung checks which entries this
    // choice counts for.
    Konfig.StatieingabeGrundlageStandort = QStringLiteral("Brennholm");
    Konfig.vollstaendigerbenutzername = QStringLiteral("Tina Tester");
    Konfig.Benutzername = QStringLiteral("tina");
    Konfig.Benutzernr = 1;
    // Configuration for a user who may open the count entry page but is no superuser.
    // historieFenster relies on this when it expects deleting to be refused.
    Konfig.Benutzerstatistikeingabeoeffnen = true;
    Konfig.superuser = false;
    Konfig.benutzergruppenverwschreiben = true;
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kDaten));
  }

  // --- Visitor counts ---

  void aussengelaendezahl_data() {
    // The expected results match the count plus the percentage share, with the fraction dropped:
    // 250 + 31.25 gives 281, and 7 + 2.33 gives 9.
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<double>("prozent");
    QTest::addColumn<int>("ergebnis");
    QTest::newRow("12,5 %") << 250 << 12.5 << 281;
    QTest::newRow("abgeschnitten") << 7 << 33.333 << 9;
    QTest::newRow("null") << 0 << 10.0 << 0;
  }
  void aussengelaendezahl() {
    QFETCH(int, anzahl);
    QFETCH(double, prozent);
    QFETCH(int, ergebnis);
    QCOMPARE(Aussengelaendebesucher(anzahl, prozent), ergebnis);
  }

  // Checks the outdoor count derived from a Brennholm entry: it is created, updated in place when
  // the count changes, skipped where it does not apply, and rebuilt for a whole period.
  void abgeleiteteZaehlung() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, besucherzaehlpunkt, herkunft) VALUES "
                          "(1, '2011-03-14 09:00', 250, 3, 1), (2, '2011-04-14 09:00', 100, 3, 1), (3, '2011-03-14 09:00', 80, 1, 1),"
                          "(4, '2013-09-30 09:00', 100, 3, 1);"));
    // Entry 1 lies in March 2011 at point 3 (QHV: Brennholm), so 12.5 % applies and 250 gives 281
    // at point 4 (Außengelände). The entry and the derived row point at each other through
    // automberechnetfuer and automberechnetvon.
    QVERIFY(Aussengelaendeberechnen(m_modul.Connection, 1));
    const int abgeleitet = zahl("SELECT automberechnetfuer FROM statistikeingaben WHERE zaehler = 1");
    QVERIFY(abgeleitet > 0);
    QCOMPARE(zahl(QString("SELECT besucheranzahl FROM statistikeingaben WHERE zaehler = %1").arg(abgeleitet)), 281);
    QCOMPARE(zahl(QString("SELECT besucherzaehlpunkt FROM statistikeingaben WHERE zaehler = %1").arg(abgeleitet)), 4);
    QCOMPARE(zahl(QString("SELECT automberechnetvon FROM statistikeingaben WHERE zaehler = %1").arg(abgeleitet)), 1);
    // A changed count updates the derived row instead of adding one.
    QVERIFY(m_db.sqlLaden("UPDATE statistikeingaben SET besucheranzahl = 200 WHERE zaehler = 1;"));
    // Running again after the change to 200 gives 200 + 25 = 225. The row count at point 4 stays
    // 1, so the earlier derived row was reused.
    QVERIFY(Aussengelaendeberechnen(m_modul.Connection, 1));
    QCOMPARE(zahl(QString("SELECT besucheranzahl FROM statistikeingaben WHERE zaehler = %1").arg(abgeleitet)), 225);
    QCOMPARE(zahl("SELECT COUNT(*) FROM statistikeingaben WHERE besucherzaehlpunkt = 4"), 1);
    // No percentage (0 %), another count point: nothing derived.
    QVERIFY(Aussengelaendeberechnen(m_modul.Connection, 2));
    QVERIFY(Aussengelaendeberechnen(m_modul.Connection, 3));
    QCOMPARE(zahl("SELECT COUNT(*) FROM statistikeingaben WHERE besucherzaehlpunkt = 4"), 1);
    // Before October 2013 the base is Brennholm whatever the setting says.
    Konfig.StatieingabeGrundlageStandort = QStringLiteral("Kapelle");
    // Entry 4 is from September 2013 at 10 %. Although the setting now says Kapelle, a second
    // derived row with 110 appears.
    QVERIFY(Aussengelaendeberechnen(m_modul.Connection, 4));
    QCOMPARE(zahl("SELECT COUNT(*) FROM statistikeingaben WHERE besucherzaehlpunkt = 4"), 2);

    // The recalculation of a period rebuilds the derived rows in one go.
    QList<TGezeigteZeile> alle;
    // Each row is passed with the row state read now, the same way a displayed list would hand
    // rows over for recalculation.
    for (const TDatensatz &z : v().zeilen("SELECT zaehler FROM statistikeingaben"))
      alle << TGezeigteZeile{z.alsInt("zaehler"), Zeilenstandlesen(m_modul.Connection, QStringLiteral("statistikeingaben"), z.alsInt("zaehler")), {}};
    Konfig.StatieingabeGrundlageStandort = QStringLiteral("Brennholm");
    // After the rebuild there are still exactly two derived rows, summing to 225 + 110. The last
    // check proves that no entry points at a derived row that no longer exists.
    QVERIFY(Aussengelaendeneuberechnen(m_modul.Connection, alle));
    QCOMPARE(zahl("SELECT COUNT(*) FROM statistikeingaben WHERE besucherzaehlpunkt = 4"), 2);
    QCOMPARE(zahl("SELECT SUM(besucheranzahl) FROM statistikeingaben WHERE besucherzaehlpunkt = 4"), 225 + 110);
    QCOMPARE(zahl("SELECT COUNT(*) FROM statistikeingaben e WHERE automberechnetfuer > 0 AND NOT EXISTS "
                  "(SELECT 1 FROM statistikeingaben d WHERE d.zaehler = e.automberechnetfuer)"),
             0);
  }

  // Drives the entry page: the default period, adding the day's counts, saving with a derived
  // count, rejecting invalid input, and refusing to add outside the shown period.
  void eingabefenster() {
    TESTDATENBANK(m_db);
    TStatistikeingabe f;
    // With the clock at 20.03.2011, the page opens on the current month.
    QCOMPARE(f.Dateedit1->date(), QDate(2011, 3, 1));
    QCOMPARE(f.Dateedit2->date(), QDate(2011, 3, 31));
    // "&hinzufügen" for QHV adds the two counts of the day at the chapel.
    for (int i = 0; i < f.Herkunftchecklistbox->count(); ++i)
      f.Herkunftchecklistbox->item(i)->setCheckState(f.Herkunftchecklistbox->item(i)->text() == "QHV" ? Qt::Checked : Qt::Unchecked);
    // Only QHV is ticked, so two rows appear at the chapel with origin 1, one of them dated
    // 20.03.2011 14:00, and the grid shows both.
    f.hinzufuegen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM statistikeingaben WHERE herkunft = 1 AND besucherzaehlpunkt = 1"), 2);
    QCOMPARE(zahl("SELECT COUNT(*) FROM statistikeingaben WHERE datum = '2011-03-20 14:00'"), 1);
    QCOMPARE(f.Grid->zeilenanzahl(), 2);

    // The count entered on a QHV base entry derives the outdoor count in the same save.
    const int e = f.gewaehlterEintrag();
    QVERIFY(e > 0);
    f.DBLookupComboBox1->setCurrentIndex(f.DBLookupComboBox1->findText("QHV: Brennholm"));
    f.DBBesucherzahledit->setValue(250);
    QVERIFY(f.speichern());
    f.Statistikeingabenladen();
    QCOMPARE(zahl(QString("SELECT besucheranzahl FROM statistikeingaben WHERE automberechnetvon = %1").arg(e)), 281);
    // The page's total includes the derived row: 250 + 281 = 531, which also closes the summary
    // text.
    QCOMPARE(f.Besuchersumme, 250 + 281);
    QVERIFY(f.Summenpanel->text().endsWith("531"));

    // "4x2" is no count: refused with the message, the stored count stays (not 42).
    f.DBBesucherzahledit->selectAll();
    // The typed text replaces the selection, and Return commits it. The page must show the message
    // and keep both the field and the stored count at 250.
    QTest::keyClicks(f.DBBesucherzahledit, "4x2");
    QTest::keyClick(f.DBBesucherzahledit, Qt::Key_Return);
    QCOMPARE(Meldungen::gezeigt().value(Meldungen::gezeigt().size() - 1), QStringLiteral("Bitte geben Sie eine gültige Zahl ein."));
    QCOMPARE(f.DBBesucherzahledit->value(), 250);
    QCOMPARE(zahl(QString("SELECT besucheranzahl FROM statistikeingaben WHERE zaehler = %1").arg(e)), 250);

    // Adding outside the shown period is refused.
    f.Zeitraum->setCurrentIndex(ZeitraumVormonat);
    f.hinzufuegen();
    QVERIFY(Meldungen::gezeigt().last().startsWith("Der angezeigte Zeitraum (Filter) liegt nicht im Bereich des heutigen Tages (20.03.2011)."));
    QVERIFY(bildSpeichern(&f, "statistikeingabe"));
  }

  // "gewählten Tag löschen" while another workstation types counts for that day: the counts the
  // list shows go, one the other changed or entered after the list read stays and is named (a
  // changed one as the list showed it).
  void tagLoeschenWaehrendAndereZaehlen() {
    // Four counts: 21 and 22 on 15.03. with origin 1, 23 on the same day with origin 2, and 24 on
    // the next day.
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM statistikeingaben;"
                          "INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, besucherzaehlpunkt, herkunft) VALUES "
                          "(21, '2011-03-15 09:00', 10, 1, 1), (22, '2011-03-15 10:00', 20, 1, 1), (23, '2011-03-15 11:00', 30, 1, 2),"
                          "(24, '2011-03-16 09:00', 40, 1, 1);"));
    TStatistikeingabe f;
    QCOMPARE(f.Grid->zeilenanzahl(), 4);
    for (int i = 0; i < f.Grid->zeilenanzahl(); ++i)
      if (f.Grid->wert(i, "zaehler").toInt() == 21)
        f.Grid->setAktuelleZeile(i);
    QCOMPARE(f.gewaehlterEintrag(), 21);
    // After the grid has read the rows, the other connection changes 22 and adds 25. These are the
    // concurrent changes the delete has to notice.
    QCOMPARE(v().aendern("UPDATE statistikeingaben SET besucheranzahl = 25 WHERE zaehler = 22"), 1);
    QCOMPARE(v().aendern("INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, besucherzaehlpunkt, herkunft) "
                         "VALUES (25, '2011-03-15 12:00', 5, 1, 1)"),
             1);
    // The message list is emptied so the check below sees only the messages of this delete.
    Meldungen::gezeigtLeeren();
    // The queue is empty, so the confirmation question is answered Ja.
    f.AdvToolBarButton4->click();
    // The day and origin of 21: 21 goes; 22 (changed) and 25 (new) stay; 23 (other origin) and 24 (other day) are not asked.
    QCOMPARE(zahlen("SELECT zaehler FROM statistikeingaben ORDER BY zaehler"), QList<int>({22, 23, 24, 25}));
    const QString gezeigt = Meldungen::gezeigt().join(" | ");
    // Each skipped row is listed after a \r with its time and count. The changed row is listed
    // with the 20 the list showed, not the other workstation's 25.
    QVERIFY2(gezeigt.contains("1 Eintrag wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\r15.03.2011 10:00: 20 Besucher"),
             qPrintable(gezeigt));
    QVERIFY2(gezeigt.contains("1 Eintrag wurde inzwischen an einem anderen Arbeitsplatz hinzugefügt und nicht gelöscht:\r15.03.2011 12:00: 5 Besucher"),
             qPrintable(gezeigt));
  }

  // With the count-point filter on, "gewählten Tag löschen" asks for what the list read: the
  // day's counts at the other count points were never shown, so they are not named as added;
  // one added elsewhere at the shown count point is.
  void tagLoeschenMitZaehlpunktfilter() {
    // 31 and 33 are at point 1 (Kapelle), 32 at point 3, all on 15.03.2011 with origin 1.
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM statistikeingaben;"
                          "INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, besucherzaehlpunkt, herkunft) VALUES "
                          "(31, '2011-03-15 09:00', 10, 1, 1), (32, '2011-03-15 10:00', 20, 3, 1), (33, '2011-03-15 11:00', 30, 1, 1);"));
    TStatistikeingabe f;
    // activated is emitted by hand because setCurrentIndex alone does not emit it, and the filter
    // reacts to that signal.
    f.Checkbox1->setChecked(true);
    f.ZaehlpunktBox->setCurrentIndex(f.ZaehlpunktBox->findText("QHV: Kapelle"));
    emit f.ZaehlpunktBox->activated(f.ZaehlpunktBox->currentIndex());
    QCOMPARE(f.Grid->zeilenanzahl(), 2);
    f.Grid->setAktuelleZeile(0);
    QCOMPARE(f.gewaehlterEintrag(), 31);
    // A separate session inserts 34 at the shown point and 35 at point 3. warten must finish
    // without errors before the delete starts.
    Fremdsitzung dort(m_db.daten());
    dort.senden("INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, besucherzaehlpunkt, herkunft) VALUES "
                "(34, '2011-03-15 12:00', 5, 1, 1), (35, '2011-03-15 13:00', 6, 3, 1)");
    QVERIFY(dort.warten());
    QCOMPARE(dort.fehler(), QStringList());
    QCOMPARE(zahlen("SELECT zaehler FROM statistikeingaben ORDER BY zaehler"), QList<int>({31, 32, 33, 34, 35}));
    Meldungen::gezeigtLeeren();
    // Only the shown rows 31 and 33 are deleted. 32 and 35 were never part of the filtered list,
    // so they are neither deleted nor reported. 34 is reported as added elsewhere, and the grid
    // keeps just that row.
    f.AdvToolBarButton4->click();
    QCOMPARE(zahlen("SELECT zaehler FROM statistikeingaben ORDER BY zaehler"), QList<int>({32, 34, 35}));
    QCOMPARE(Meldungen::gezeigt(), QStringList({"Sollen die Datensätze vom 15.03.2011 wirklich gelöscht werden?",
                                                "1 Eintrag wurde inzwischen an einem anderen Arbeitsplatz hinzugefügt und nicht gelöscht:\r"
                                                "15.03.2011 12:00: 5 Besucher"}));
    QCOMPARE(f.Grid->zeilenanzahl(), 1);
  }

  // The derived count copies origin and category from its entry. One deleted at another
  // workstation while the count is written refuses it with the one message, and nothing is
  // stored; one gone before (the entry keeps naming a deleted origin) is left out of the copy.
  void abgeleiteteZaehlungGeloeschterVerweis_data() {
    // tabelle and schluessel name the row the other connection deletes; an empty tabelle means
    // nothing is deleted. waehrend chooses whether the delete happens inside the program's
    // transaction or before it starts.
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<int>("schluessel");
    QTest::addColumn<bool>("waehrend");
    QTest::addColumn<QString>("meldung");  // empty: written
    QTest::addColumn<QString>("kopiert");  // origin|category of the derived row
    QTest::newRow("nichts gelöscht") << "" << 0 << false << "" << "1|5";
    QTest::newRow("Herkunft beim Schreiben gelöscht")
        << "herkunft" << 1 << true << "Die Herkunft wurde inzwischen an einem anderen Arbeitsplatz gelöscht." << "";
    QTest::newRow("Besucherkategorie beim Schreiben gelöscht")
        << "besucherkategorien" << 5 << true << "Die Besucherkategorie wurde inzwischen an einem anderen Arbeitsplatz gelöscht." << "";
    // A deleted origin that the entry still names does not block the derived row. Its origin stays
    // empty while the category is copied, which gives "|5".
    QTest::newRow("Herkunft vorher gelöscht") << "herkunft" << 1 << false << "" << "|5";
  }
  void abgeleiteteZaehlungGeloeschterVerweis() {
    TESTDATENBANK(m_db);
    QFETCH(QString, tabelle);
    QFETCH(int, schluessel);
    QFETCH(bool, waehrend);
    QFETCH(QString, meldung);
    QFETCH(QString, kopiert);
    // Category 5 is deleted and recreated, so it exists with a known name whatever earlier tests
    // left behind.
    QVERIFY(m_db.sqlLaden("DELETE FROM besucherkategorien WHERE zaehler = 5; INSERT INTO besucherkategorien (zaehler, name) VALUES (5, 'Schule');"
                          "INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, besucherzaehlpunkt, herkunft, besucherkategorie) VALUES "
                          "(1, '2011-03-14 09:00', 250, 3, 1, 5);"));
    // The "vorher" case deletes before the program has read anything.
    if (!tabelle.isEmpty() && !waehrend)
      QVERIFY(Zeilenloeschenwiejetzt(v(), tabelle, {schluessel}).ok);
    TVerbindung &hier = m_modul.Connection;
    QString fehlt;
    {
      // The derived count is written inside this transaction. Only the success rows confirm it;
      // the failure rows leave the block unconfirmed and then expect nothing stored.
      TTransaktion t(hier);
      // The program's transaction has read the entry when the other workstation deletes.
      QCOMPARE(hier.einzelwert("SELECT besucherkategorie FROM statistikeingaben WHERE zaehler = 1").toInt(), 5);
      if (waehrend)
        QVERIFY(Zeilenloeschenwiejetzt(v(), tabelle, {schluessel}).ok);
      // The call's result must match the data row: success exactly when no message is expected.
      // fehlt receives that message.
      QCOMPARE(Aussengelaendeberechnen(hier, 1, &fehlt), meldung.isEmpty());
      if (meldung.isEmpty())
        QVERIFY(t.bestaetigen());
    }
    QCOMPARE(fehlt, meldung);
    QCOMPARE(v().einzelwert("SELECT CONCAT(IFNULL(herkunft, ''), '|', IFNULL(besucherkategorie, '')) FROM statistikeingaben "
                            "WHERE automberechnetvon = 1")
                 .toString(),
             kopiert);
    // On success there are the entry and its derived row; on failure only the entry, with no link
    // set. History is never written by this call.
    QCOMPARE(zahl("SELECT COUNT(*) FROM statistikeingaben"), meldung.isEmpty() ? 2 : 1);
    QCOMPARE(v().einzelwert("SELECT automberechnetfuer FROM statistikeingaben WHERE zaehler = 1").isNull(), !meldung.isEmpty());
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
  }

  // On the entry page: the origin deleted at another workstation while the count's save derives
  // the outdoor count. The user gets that message, and neither the count nor its history is stored.
  void abgeleiteteZaehlungSeiteGeloeschteHerkunft() {
    // Same race as above, but through the entry page's own save.
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, besucherzaehlpunkt, herkunft) VALUES "
                          "(1, '2011-03-14 09:00', 250, 3, 1);"));
    TStatistikeingabe f;
    for (int i = 0; i < f.Grid->zeilenanzahl(); ++i)
      if (f.Grid->wert(i, "zaehler").toInt() == 1)
        f.Grid->setAktuelleZeile(i);
    QCOMPARE(f.gewaehlterEintrag(), 1);
    Meldungen::gezeigtLeeren();
    TVerbindung &hier = m_modul.Connection;
    bool geloescht = false;
    // The observer sees every statement. It acts once, on the first statement of the program's
    // connection that reads besucherprozentsaetze, which comes after the save has read the entry.
    // It then deletes origin 1 through the other connection.
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &sql) {
      // Once the save has read the entry it derives from.
      if (&wer != &hier || geloescht || !sql.contains("besucherprozentsaetze"))
        return;
      geloescht = true;
      QVERIFY(Zeilenloeschenwiejetzt(v(), QStringLiteral("herkunft"), {1}).ok);
    });
    f.DBBesucherzahledit->setValue(300);
    const bool gespeichert = f.speichern();
    // Removed right after the save, so the checks' own queries cannot set it off again.
    TVerbindung::beobachterSetzen({});
    QVERIFY(geloescht);
    QVERIFY(!gespeichert);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Die Herkunft wurde inzwischen an einem anderen Arbeitsplatz gelöscht."});
    // The count stays 250 instead of 300, no derived row was added, and no history was written.
    QCOMPARE(zahlen("SELECT besucheranzahl FROM statistikeingaben"), QList<int>{250});
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
  }

  // A derived count whose entry is deleted (here or at another workstation, each by the one
  // delete) stays marked and is not edited by hand; no key names the deleted entry.
  void abgeleiteteZaehlungOhneEintrag_data() {
    QTest::addColumn<bool>("hier");
    QTest::newRow("hier gelöscht") << true;
    QTest::newRow("am anderen Arbeitsplatz gelöscht") << false;
  }
  // The data row chooses whether the entry is deleted through the page's button or by the other
  // connection.
  void abgeleiteteZaehlungOhneEintrag() {
    TESTDATENBANK(m_db);
    QFETCH(bool, hier);
    QVERIFY(m_db.sqlLaden("DELETE FROM statistikeingaben;"
                          "INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, besucherzaehlpunkt, herkunft) VALUES "
                          "(1, '2011-03-14 09:00', 250, 3, 1);"));
    QVERIFY(Aussengelaendeberechnen(m_modul.Connection, 1));
    const int abgeleitet = zahl("SELECT automberechnetfuer FROM statistikeingaben WHERE zaehler = 1");
    // The derived row is created after entry 1, so its key is greater than 1.
    QVERIFY(abgeleitet > 1);
    TStatistikeingabe f;
    // Selects a row by key and reports whether the page now shows it.
    const auto waehlen = [&f](int eintrag) {
      for (int i = 0; i < f.Grid->zeilenanzahl(); ++i)
        if (f.Grid->wert(i, "zaehler").toInt() == eintrag)
          f.Grid->setAktuelleZeile(i);
      return f.gewaehlterEintrag() == eintrag;
    };
    QVERIFY(waehlen(abgeleitet));
    // Label1 marks the row as derived.
    QVERIFY(!f.Label1->isHidden());
    QVERIFY(waehlen(1));
    if (hier) {
      f.AdvGlowButton1->click();
    } else {
      // Deletes entry 1 against the state read just now, as another workstation would, and then
      // reloads the page.
      const TLoeschergebnis e = Zeilenloeschen(v(), {QStringLiteral("statistikeingaben"),
                                                     {{1, Zeilenstandlesen(v(), QStringLiteral("statistikeingaben"), 1), {}}}});
      QVERIFY(e.ok);
      f.Statistikeingabenladen();
    }
    QCOMPARE(zahlen("SELECT zaehler FROM statistikeingaben"), QList<int>({abgeleitet}));
    // The derived row survives and keeps its mark as -1, which no key uses. The next check
    // confirms that no row still refers to entry 1.
    QCOMPARE(zahl(QString("SELECT automberechnetvon FROM statistikeingaben WHERE zaehler = %1").arg(abgeleitet)), -1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM statistikeingaben WHERE automberechnetvon = 1 OR automberechnetfuer = 1"), 0);
    QVERIFY(waehlen(abgeleitet));
    QVERIFY(!f.Label1->isHidden());
    QVERIFY(!f.DBBesucherzahledit->isEnabled());
    QVERIFY(!f.DBLookupComboBox1->isEnabled());
    // A count put into the box still stores nothing.
    f.DBBesucherzahledit->setValue(7);
    // The save reports success, yet the disabled count is not written and stays 281.
    QVERIFY(f.speichern());
    QCOMPARE(zahl(QString("SELECT besucheranzahl FROM statistikeingaben WHERE zaehler = %1").arg(abgeleitet)), 281);
  }

  // The entry page saves against the row it shows: another workstation's count is kept when
  // only the origin changes here, and a count changed on both sides gets the conflict message.
  void zaehlungVonZweiArbeitsplaetzen() {
    TESTDATENBANK(m_db);
    // Origin 99 is not in the herkunft table, so the page has to show an origin it cannot offer in
    // its list.
    QVERIFY(m_db.sqlLaden("INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, besucherzaehlpunkt, herkunft) VALUES "
                          "(7, '2011-03-15 09:00', 50, 1, 99);"));
    TStatistikeingabe f;
    const auto waehlen = [&f] {
      for (int i = 0; i < f.Grid->zeilenanzahl(); ++i)
        if (f.Grid->wert(i, "zaehler").toInt() == 7)
          f.Grid->setAktuelleZeile(i);
      return f.gewaehlterEintrag() == 7;
    };
    QVERIFY(waehlen());
    QCOMPARE(f.DBBesucherzahledit->value(), 50);
    QCOMPARE(f.DBLookupComboBox3->currentText(), QStringLiteral("99"));  // an origin the list lacks, as it is
    f.resize(1280, 800);
    QVERIFY(bildSpeichern(&f, "statistikeingabe-fremde-herkunft"));
    // The other connection changes the count to 60 after the page showed 50.
    QCOMPARE(v().aendern("UPDATE statistikeingaben SET besucheranzahl = 60 WHERE zaehler = 7"), 1);

    f.DBLookupComboBox3->setCurrentIndex(f.DBLookupComboBox3->findText("Nord"));
    // Only the origin changes here, so the save writes origin 3 and leaves the other workstation's
    // 60 and the count point untouched.
    QVERIFY(f.speichern());
    QCOMPARE(zahl("SELECT besucheranzahl FROM statistikeingaben WHERE zaehler = 7"), 60);
    QCOMPARE(zahl("SELECT herkunft FROM statistikeingaben WHERE zaehler = 7"), 3);
    QCOMPARE(zahl("SELECT besucherzaehlpunkt FROM statistikeingaben WHERE zaehler = 7"), 1);

    f.Statistikeingabenladen();
    QVERIFY(waehlen());
    QCOMPARE(f.DBBesucherzahledit->value(), 60);
    // Both sides now change the count (65 elsewhere, 70 here), so the save must refuse.
    QCOMPARE(v().aendern("UPDATE statistikeingaben SET besucheranzahl = 65 WHERE zaehler = 7"), 1);
    f.DBBesucherzahledit->setValue(70);
    QVERIFY(!f.speichern());
    // The message lists each field in conflict with the stored value and the user's input.
    QCOMPARE(Meldungen::gezeigt().last(), TTabelle::meldungKonflikt() + "\rDort anders gespeichert, als Sie eingegeben haben (Ihre Eingabe bleibt im Feld):\r"
                                                                         "Besucheranzahl: 65 (Ihre Eingabe: 70)" "\rIhre Eingaben bleiben erhalten und werden beim nächsten Speichern gespeichert.");
    QCOMPARE(zahl("SELECT besucheranzahl FROM statistikeingaben WHERE zaehler = 7"), 65);
    QCOMPARE(f.DBBesucherzahledit->value(), 70);  // the page keeps what the user typed
    // The repeated save writes 70 over 65.
    QVERIFY(f.speichern());
    QCOMPARE(zahl("SELECT besucheranzahl FROM statistikeingaben WHERE zaehler = 7"), 70);
  }

  // --- Cross table ---

  void matrixPlatzierungUndSummen() {
    // Participants per year and month from the seed tours, with sums, cell text, a field change
    // and count points.
    TESTDATENBANK(m_db);
    // The year axis runs to the current year, so the clock is moved to 2012 to include the split
    // tour.
    Uhr::setzen(QDateTime(QDate(2012, 6, 1), QTime(12, 0)));  // the years run to the current one
    TStatistikmatrixform m;
    matrix(m, "Jahre", "Monate");
    QCOMPARE(m.zahl(0, 0), 0.0);
    // March 2011 is tours 1 and 2 with 25 + 10 = 35, May is tour 3 with 7, and March 2012 is 12 +
    // 9 + 4 = 25. This gives 60 for March, 42 for 2011 and 67 overall.
    QCOMPARE(m.wert("2011", "März"), 35.0);
    QCOMPARE(m.wert("2011", "Mai"), 7.0);
    QCOMPARE(m.wert("2012", "März"), 25.0);
    QCOMPARE(m.wert("Summe", "März"), 60.0);
    QCOMPARE(m.wert("2011", "Summe"), 42.0);
    QCOMPARE(m.wert("Summe", "Summe"), 67.0);
    // Grid cells are shifted by one for the header column and row, hence the + 1 added to
    // spalteVon and zeileVon.
    QCOMPARE(m.zellentext(m.spalteVon("2011") + 1, m.zeileVon("März") + 1), QStringLiteral("35"));
    // A count stays a whole number in its sums too.
    QCOMPARE(m.zellentext(m.spalteVon("Summe") + 1, m.zeileVon("Summe") + 1), QStringLiteral("67"));
    QCOMPARE(m.zellentext(m.spalteVon("Summe") + 1, m.zeileVon("März") + 1), QStringLiteral("60"));
    QCOMPARE(m.Grid->Cells(0, m.zeileVon("Januar") + 1), QStringLiteral("Januar"));
    m.resize(1200, 700);
    QVERIFY(bildSpeichern(&m, "statistikmatrix"));

    // Rows are counted; the afternoon begins with hour 14.
    m.Datenfeld->setItemIndex(0);
    matrix(m, "vormittags / nachmittags", "Themen");
    QCOMPARE(m.wert("vormittags", "Museum"), 1.0);  // 13:45
    QCOMPARE(m.wert("nachmittags", "Museum"), 3.0);
    QCOMPARE(m.wert("vormittags", "Altstadt"), 1.0);

    // A tour without address counts only under "keine Angabe", and only with the option.
    matrix(m, "Orte", "Jahre");
    QCOMPARE(m.wert("Summe", "2011"), 2.0);
    QCOMPARE(m.spalteVon("keine Angabe"), -1);
    // Changing the option alone must rebuild the matrix, since wert is read without calling matrix
    // again.
    m.Datenfeldoptions[2]->setChecked(true);
    QCOMPARE(m.wert("keine Angabe", "2011"), 1.0);
    m.Datenfeldoptions[2]->setChecked(false);

    // Split tours count once with the participants of all parts.
    m.Datenfeld->setItemIndex(1);
    m.Datenfeldoptions[3]->setChecked(true);
    matrix(m, "Jahre", "Monate");
    QCOMPARE(m.wert("2012", "März"), 25.0);
    m.Datenfeld->setItemIndex(0);
    QCOMPARE(m.wert("2012", "März"), 1.0);
    m.Datenfeldoptions[3]->setChecked(false);

    // Count points: no sums; the entered counts instead of tours.
    QVERIFY(m_db.sqlLaden("INSERT INTO statistikeingaben (datum, besucheranzahl, besucherzaehlpunkt, herkunft) VALUES "
                          "('2011-03-14 09:00', 40, 1, 1), ('2011-03-15 09:00', 60, 1, 1), ('2011-04-15 09:00', 5, 2, 2);"));
    // From here on, entered counts for 2011 with origin 1 only. The April entry has origin 2, so
    // its cell stays 0.
    m.von = QDate(2011, 1, 1);
    m.bis = QDate(2011, 12, 31);
    m.herkunftzaehlerlist = QStringList{"1"};
    m.Datenfeld->setItemIndex(1);
    m.Datenfeldoptions[0]->setChecked(true);
    matrix(m, "Besucherzählpunkte", "Monate");
    // The count-point axis has no sum column, but the month sum row remains, and it equals the
    // single point's 40 + 60.
    QVERIFY(!m.xsumme->isChecked());
    QCOMPARE(m.spalteVon("Summe"), -1);
    QCOMPARE(m.wert("QHV: Kapelle", "März"), 100.0);
    QCOMPARE(m.wert("RWP: Einzelbesucher", "April"), 0.0);
    QCOMPARE(m.wert("QHV: Kapelle", "Summe"), 100.0);
  }

  // The matrix of the tour list's period: a tour from New Year's Eve 23:30 into the new year counts
  // in December's statistics, in its start's month and year, and not in January's.
  void tourUeberMitternacht_data() {
    QTest::addColumn<QDate>("beginn");
    QTest::addColumn<QDate>("ende");
    QTest::addColumn<double>("dezember");
    QTest::newRow("Dezember") << QDate(2011, 12, 1) << QDate(2011, 12, 31) << 1.0;
    QTest::newRow("Januar") << QDate(2012, 1, 1) << QDate(2012, 1, 31) << 0.0;
  }
  // The data row gives the period of both the tour list and the matrix.
  void tourUeberMitternacht() {
    TESTDATENBANK(m_db);
    QFETCH(QDate, beginn);
    QFETCH(QDate, ende);
    QFETCH(double, dezember);
    Uhr::setzen(QDateTime(QDate(2012, 6, 1), QTime(12, 0)));
    QCOMPARE(v().aendern("INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, teilnehmerzahl, herkunft) VALUES "
                         "(7, '2011-12-31 23:30', '2012-01-01 00:30', 1, 10, 15, 1)"),
             1);
    // As the tour list leaves the shared query for the matrix.
    TFuehrungsfilter f;
    f.beginn = beginn;
    f.ende = ende;
    // The matrix below has no rows of its own, so it reads the rows this call left in the shared
    // query.
    QVERIFY(m_modul.Fuehrungenanzeigen(f));
    TStatistikmatrixform m;
    m.von = beginn;
    m.bis = ende;
    m.Datenfeld->setItemIndex(0);
    m.XFeld->setItemIndex(m.XFeld->Items().indexOf("Jahre"));
    m.YFeld->setItemIndex(m.YFeld->Items().indexOf("Monate"));
    m.Matrixaufbauen();
    // The tour starts on 31.12.2011 and counts only there: 1 in the December period, 0 in January,
    // and never in January 2012.
    QCOMPARE(m.wert("2011", "Dezember"), dezember);
    QCOMPARE(m.wert("2012", "Januar"), 0.0);
    QCOMPARE(m.wert("Summe", "Summe"), dezember);
  }

  // Choices made before the window shows (both axes, a box) give one build, with the last choices.
  void matrixEinmalGebaut() {
    TESTDATENBANK(m_db);
    Uhr::setzen(QDateTime(QDate(2012, 6, 1), QTime(12, 0)));
    // QUESTIONS counts the statements sent by this session. Each reading query counts itself too,
    // hence the - 1 after every difference below.
    const auto anweisungen = [this] {
      return m_modul.Connection.einzelwert("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'")
          .toLongLong();
    };
    const QList<TDatensatz> zeilen = touren(m_modul.Connection);
    // Sets both axes and ticks option 4 without building, the way choices arrive before the window
    // shows.
    const auto waehlen = [&zeilen](TStatistikmatrixform &m) {
      m.Fuehrungszeilen = zeilen;
      m.eigeneFuehrungszeilen = true;
      m.XFeld->setItemIndex(m.XFeld->Items().indexOf("Jahre"));
      m.YFeld->setItemIndex(m.YFeld->Items().indexOf("Monate"));
      m.Datenfeldoptions[4]->setChecked(true);
    };
    TStatistikmatrixform einzeln;
    waehlen(einzeln);
    qlonglong vorher = anweisungen();
    einzeln.Matrixaufbauen();
    // einBau is the number of statements one build takes. Any later build must match it exactly.
    const qlonglong einBau = anweisungen() - vorher - 1;
    QVERIFY(einBau > 0);

    TStatistikmatrixform m;
    vorher = anweisungen();
    waehlen(m);
    m.show();
    QCoreApplication::processEvents();
    // All choices made before show lead to one build, not one per choice, and the result equals
    // the single build's.
    QCOMPARE(anweisungen() - vorher - 1, einBau);
    QCOMPARE(m.wert("2011", "März"), einzeln.wert("2011", "März"));
    QCOMPARE(m.wert("Summe", "Summe"), einzeln.wert("Summe", "Summe"));
    // Later choices of one moment build again, once.
    vorher = anweisungen();
    // Four changes in a row, ending at the same axes, make only one build once the events have
    // been processed.
    m.XFeld->setItemIndex(m.XFeld->Items().indexOf("Themen"));
    m.Datenfeldoptions[4]->setChecked(false);
    m.Datenfeldoptions[4]->setChecked(true);
    m.XFeld->setItemIndex(m.XFeld->Items().indexOf("Jahre"));
    QCoreApplication::processEvents();
    QCOMPARE(anweisungen() - vorher - 1, einBau);
  }

  void achsenVollstaendig() {
    TESTDATENBANK(m_db);
    // The axis list must have 25 entries. Every axis is checked below against a tour row and an
    // empty count row.
    QCOMPARE(Matrixachsen().size(), 25);
    TMatrixnamen namen(m_modul.Connection);
    const TDatensatz tour = touren(m_modul.Connection).first();
    // Every axis labels every kind of row ("keine Angabe" where the row gives nothing).
    for (const TMatrixachse &a : Matrixachsen()) {
      // kopf is called first for every axis, so building the headers must not fail on the names
      // read.
      a.kopf(namen, true, 2010, 2012);
      QVERIFY2(!a.wert(namen, TMatrixquelle::Fuehrung, tour).isEmpty(), qPrintable(a.name));
      QVERIFY2(!a.wert(namen, TMatrixquelle::Statistikeingabe, TDatensatz()).isEmpty(), qPrintable(a.name));
    }
    // Tour 1 has origin 1 (QHV), a group of type Schule and guide 2, written as name, first name.
    QCOMPARE(Matrixachse("Herkunft")->wert(namen, TMatrixquelle::Fuehrung, tour), QStringLiteral("QHV"));
    QCOMPARE(Matrixachse("Schultypen")->wert(namen, TMatrixquelle::Fuehrung, tour), QStringLiteral("Schule"));
    QCOMPARE(Matrixachse("Themen")->wert(namen, TMatrixquelle::Statistikeingabe, TDatensatz()), QStringLiteral("keine Angabe"));
    QCOMPARE(Matrixachse("Guides")->wert(namen, TMatrixquelle::Fuehrung, tour), QStringLiteral("Vidora, Rezor"));
    // Without the flag the year header starts at 1990 instead of 2010.
    QCOMPARE(Matrixachse("Jahre")->kopf(namen, false, 2010, 2012).first(), QStringLiteral("1990"));
  }

  // --- Chart ---

  void diagramm() {
    TESTDATENBANK(m_db);
    TAbfragemodell q;
    // Six seed tours joined to their themes: Altstadt twice, Museum four times.
    QVERIFY(q.oeffnen(m_modul.Connection, "SELECT t.thema, f.von, f.teilnehmerzahl FROM fuehrungen f JOIN themen t ON t.zaehler = f.themennr"));
    Tchartdruck c;
    c.xvalue = "thema";
    c.yvalue = "Anzahl";
    c.titel = "Themen";
    c.dbsource = &q;
    // The default chart counts rows per value of xvalue and is a pie chart, one series with the
    // title set above.
    c.makechart();
    QCOMPARE(c.Punkte.L.size(), 2);
    QCOMPARE(c.Punkte.FindBezeichnung("Museum")->Anzahl, 4);
    QCOMPARE(c.chart()->series().size(), 1);
    QVERIFY(qobject_cast<QPieSeries *>(c.chart()->series().first()));
    QCOMPARE(c.chart()->title(), QStringLiteral("Themen"));
    c.resize(900, 560);
    QVERIFY(bildSpeichern(&c, "diagramm"));
    // Sum of a numeric column; a date column summarised by months.
    // The fields go by their German captions.
    QCOMPARE(c.ComboBox1->currentText(), QStringLiteral("Thema"));
    // A numeric y field with RadioButton2 sums instead of counting: Museum gets 10 + 12 + 9 + 4 =
    // 35. The values are read without calling makechart, so these changes must rebuild the chart
    // on their own.
    c.ComboBox2->setCurrentIndex(c.ComboBox2->findText("Teilnehmerzahl"));
    c.RadioButton2->setChecked(true);
    QCOMPARE(c.Punkte.FindBezeichnung("Museum")->Wert, 35.0);
    // Counts are whole numbers on the chart, on its axis too ("35", not "35.0").
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QApplication::processEvents();
    QStringList beschriftungen;
    // All visible text items of the drawn scene; the chart must be on screen for the axis labels
    // to exist.
    for (QGraphicsItem *i : c.Chart1->scene()->items())
      if (auto *t = dynamic_cast<QGraphicsTextItem *>(i); t && i->isVisible())
        beschriftungen << t->toPlainText();
    QVERIFY2(beschriftungen.contains("35") && beschriftungen.contains("0"), qPrintable(beschriftungen.join("|")));
    // No label may look like a decimal number such as "35.0" or "35,5".
    for (const QString &b : beschriftungen)
      QVERIFY2(!QRegularExpression("^[0-9.]+[.,][0-9]+$").match(b).hasMatch(), qPrintable(beschriftungen.join("|")));
    QVERIFY(bildSpeichern(&c, "diagramm_balken"));
    c.hide();
    // The date column "Termin", grouped by months, combines March 2011 (35) and March 2012 (25)
    // into "3" with 60.
    c.ComboBox1->setCurrentIndex(c.ComboBox1->findText("Termin"));
    c.ComboBox3->setCurrentIndex(c.ComboBox3->findText("Monate"));
    c.ComboBox3->setEnabled(true);
    c.makechart();
    QCOMPARE(c.Punkte.L.size(), 2);  // March of both years falls together, and May
    QCOMPARE(c.Punkte.FindBezeichnung("3")->Wert, 60.0);
  }

  // --- History ---

  void historieRueckgaengig_data() {
    // alt and neu are the displayed values, with the date in German format; sqlalt is what the
    // column must hold after the undo.
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QString>("neu");
    QTest::addColumn<QString>("sqlalt");
    QTest::newRow("Text") << "ort" << "Neustadt" << "Altdorf" << "Neustadt";
    QTest::newRow("Datum") << "geburtsdatum" << "01.02.1999" << "03.02.2000" << "1999-02-01";
    QTest::newRow("Ja/Nein") << "infosmail" << "0" << "1" << "0";
  }
  void historieRueckgaengig() {
    TESTDATENBANK(m_db);
    QFETCH(QString, feld);
    QFETCH(QString, alt);
    QFETCH(QString, neu);
    QFETCH(QString, sqlalt);
    // The seed group 10 already holds every neu value (Altdorf, 2000-02-03, 1), so the field still
    // matches what the entry changed it to.
    QVERIFY(Nutzerhistorieschreiben(m_modul.Connection, "Datensatz geändert", 10, "gruppen", feld, alt, neu));
    const int eintrag = zahl("SELECT MAX(zaehler) FROM nutzerhistorie");
    QString meldung;
    QVERIFY2(Historierueckgaengig(m_modul.Connection, eintrag, Zeilenstandlesen(m_modul.Connection, QStringLiteral("nutzerhistorie"), eintrag), &meldung), qPrintable(meldung));
    // left(10) cuts the time part a date column may carry.
    QCOMPARE(v().einzelwert(QString("SELECT %1 FROM gruppen WHERE zaehler = 10").arg(feld)).toString().left(10), sqlalt);
    QCOMPARE(zahl(QString("SELECT COUNT(*) FROM nutzerhistorie WHERE zaehler = %1").arg(eintrag)), 0);
    // The undo is a change of its own.
    const TDatensatz r = v().zeilen("SELECT * FROM nutzerhistorie ORDER BY zaehler DESC LIMIT 1").value(0);
    QCOMPARE(r.alsText("vorgang"), QStringLiteral("Änderung rückgängig gemacht"));
    QCOMPARE(r.alsText("feldname"), feld);
    QCOMPARE(r.alsText("feldwert"), neu);
    QCOMPARE(r.alsText("neuerfeldwert"), alt);
  }

  // Undo changes the field only while it still holds what the entry changed it to: a later
  // change, here from another workstation, is refused with the conflict message.
  void historieRueckgaengigNachSpaeteremAendern() {
    TESTDATENBANK(m_db);
    // Two steps on ort, Alt to Mitte and then Mitte to Neu. The other connection then also writes
    // Neu.
    QVERIFY(Nutzerhistorieschreiben(m_modul.Connection, "Datensatz geändert", 10, "gruppen", "ort", "Alt", "Mitte"));
    const int erster = zahl("SELECT MAX(zaehler) FROM nutzerhistorie");
    QVERIFY(Nutzerhistorieschreiben(m_modul.Connection, "Datensatz geändert", 10, "gruppen", "ort", "Mitte", "Neu"));
    const int zweiter = zahl("SELECT MAX(zaehler) FROM nutzerhistorie");
    QCOMPARE(v().aendern("UPDATE gruppen SET ort = 'Neu' WHERE zaehler = 10"), 1);
    QString meldung;
    // The field holds Neu, not the Mitte of the first entry, so undo is refused, the field stays
    // Neu and the entry remains.
    QVERIFY(!Historierueckgaengig(m_modul.Connection, erster, Zeilenstandlesen(m_modul.Connection, QStringLiteral("nutzerhistorie"), erster), &meldung));
    QCOMPARE(meldung, TTabelle::meldungKonflikt());
    QCOMPARE(v().einzelwert("SELECT ort FROM gruppen WHERE zaehler = 10").toString(), QStringLiteral("Neu"));
    QCOMPARE(zahl(QString("SELECT COUNT(*) FROM nutzerhistorie WHERE zaehler = %1").arg(erster)), 1);
    // In order, newest first, both undo.
    QVERIFY2(Historierueckgaengig(m_modul.Connection, zweiter, Zeilenstandlesen(m_modul.Connection, QStringLiteral("nutzerhistorie"), zweiter), &meldung), qPrintable(meldung));
    QVERIFY2(Historierueckgaengig(m_modul.Connection, erster, Zeilenstandlesen(m_modul.Connection, QStringLiteral("nutzerhistorie"), erster), &meldung), qPrintable(meldung));
    QCOMPARE(v().einzelwert("SELECT ort FROM gruppen WHERE zaehler = 10").toString(), QStringLiteral("Alt"));
  }

  // A long value comes back whole; a value the history may once have cut is not written back.
  void historieLangerWert() {
    TESTDATENBANK(m_db);
    // 100 × 10 characters plus "Ende" gives 1004 characters.
    const QString lang = QString("Anmerkung ").repeated(100) + "Ende";
    QCOMPARE(v().aendern("UPDATE gruppen SET bemerkungen = 'kurz' WHERE zaehler = 10"), 1);
    QVERIFY(Nutzerhistorieschreiben(m_modul.Connection, "Datensatz geändert", 10, "gruppen", "bemerkungen", lang, "kurz"));
    QString meldung;
    const int ganz = zahl("SELECT MAX(zaehler) FROM nutzerhistorie");
    QVERIFY2(Historierueckgaengig(m_modul.Connection, ganz, Zeilenstandlesen(m_modul.Connection, QStringLiteral("nutzerhistorie"), ganz), &meldung),
             qPrintable(meldung));
    QCOMPARE(v().einzelwert("SELECT bemerkungen FROM gruppen WHERE zaehler = 10").toString(), lang);

    QCOMPARE(v().aendern("UPDATE gruppen SET bemerkungen = 'kurz' WHERE zaehler = 10"), 1);
    // The entry's old value is cut to 255 characters. Undo must refuse it with a message
    // containing "gekürzt" and leave "kurz" in place.
    QVERIFY(Nutzerhistorieschreiben(m_modul.Connection, "Datensatz geändert", 10, "gruppen", "bemerkungen", lang.left(255), "kurz"));
    const int gekuerzt = zahl("SELECT MAX(zaehler) FROM nutzerhistorie");
    QVERIFY(!Historierueckgaengig(m_modul.Connection, gekuerzt, Zeilenstandlesen(m_modul.Connection, QStringLiteral("nutzerhistorie"), gekuerzt), &meldung));
    QVERIFY2(meldung.contains("gekürzt"), qPrintable(meldung));
    QCOMPARE(v().einzelwert("SELECT bemerkungen FROM gruppen WHERE zaehler = 10").toString(), QStringLiteral("kurz"));
  }

  void historieFenster() {
    TESTDATENBANK(m_db);
    // Two changes and one creation for tour 1 or group 10, plus a creation for tour 2, which the
    // list below must leave out.
    Nutzerhistorieschreiben(m_modul.Connection, "Datensatz geändert", 1, "fuehrungen", "teilnehmerzahl", "20", "25");
    Nutzerhistorieschreiben(m_modul.Connection, "Datensatz geändert", 10, "gruppen", "strassedienst", "Weg 1", "Weg 2");
    Nutzerhistorieschreiben(m_modul.Connection, "Datensatz angelegt", 1, "fuehrungen");
    Nutzerhistorieschreiben(m_modul.Connection, "Datensatz angelegt", 2, "fuehrungen");
    TNutzerhistorienliste h;
    // The list shows tour 1 and group 10 together, which gives 3 rows. keinDatum lets the date
    // range passed below not narrow them.
    h.Tabelle = "fuehrungen";
    h.Datensatz = "1";
    h.Tabelle2 = "gruppen";
    h.Datensatz2 = "10";
    h.keinDatum = true;
    h.sqlausfuehren(Uhr::heute(), Uhr::heute());
    QCOMPARE(h.Grid->zeilenanzahl(), 3);
    // The changed field by its German caption.
    QStringList felder;
    for (int i = 0; i < h.Grid->zeilenanzahl(); ++i)
      felder << h.Grid->zellentext(h.Grid->spaltenindex("feldname"), i);
    QVERIFY2(felder.contains(QStringLiteral("Straße dienstl.")) && felder.contains(QStringLiteral("Teilnehmerzahl")), qPrintable(felder.join('|')));
    // The undo of a tour's entry does nothing.
    for (int i = 0; i < h.Grid->zeilenanzahl(); ++i)
      if (h.Grid->wert(i, "tabellenname").toString() == "fuehrungen" && h.Grid->wert(i, "feldname").toString() == "teilnehmerzahl")
        h.Grid->setAktuelleZeile(i);
    // Undoing the tour's entry keeps all three rows.
    h.rueckgaengig();
    QCOMPARE(h.Grid->zeilenanzahl(), 3);

    // Grouping: counts and percentages against the last ungrouped count.
    h.Gruppierungcheck->setChecked(true);
    h.Gruppierungbox->setCurrentIndex(h.Gruppierungbox->findText("vorgang"));
    h.sqlausfuehren(Uhr::heute(), Uhr::heute());
    QCOMPARE(h.Grid->zeilenanzahl(), 2);
    QVERIFY(h.Grafikknopf->isEnabled());
    QVERIFY(!h.Rueckgaengigknopf->isEnabled());
    h.Gruppierungcheck->setChecked(false);

    // Deleting is for superusers, and emptying all asks twice.
    h.loeschen();
    QVERIFY(Meldungen::gezeigt().contains("Sie haben keine Schreibrechte."));
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 4);
    Konfig.superuser = true;
    // Emptying the list asks twice; a Nein on the second question keeps all four rows, and two Ja
    // empty it.
    m_antworten = {Antwort::Ja, Antwort::Nein};
    h.alleloeschen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 4);
    m_antworten = {Antwort::Ja, Antwort::Ja};
    h.alleloeschen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
  }

  // The filter dialog narrows the list until "Filter deaktivieren"; a grouping gives back the
  // columns the user arranged; "anpassen" opens the column chooser on the list.
  void historieFilterUndSpalten() {
    TESTDATENBANK(m_db);
    Nutzerhistorieschreiben(m_modul.Connection, "Datensatz geändert", 1, "fuehrungen", "teilnehmerzahl", "20", "25");
    Nutzerhistorieschreiben(m_modul.Connection, "Datensatz geändert", 1, "fuehrungen", "preis", "5", "6");
    Nutzerhistorieschreiben(m_modul.Connection, "Datensatz angelegt", 1, "fuehrungen");
    TNutzerhistorienliste h;
    h.Tabelle = "fuehrungen";
    h.Datensatz = "1";
    h.keinDatum = true;
    // Three entries for tour 1 and no filter yet, so "Filter deaktivieren" is disabled.
    h.sqlausfuehren(Uhr::heute(), Uhr::heute());
    QCOMPARE(h.Grid->zeilenanzahl(), 3);
    QCOMPARE(h.Filterpanel->text(), QStringLiteral("Filter inaktiv"));
    QVERIFY(!h.Filterdeaktivieren->isEnabled());

    // The callback fills in the search dialog the filter button opens: feldname equal to "preis".
    beimZeigen<TSuchen>([](TSuchen *d) {
      d->ComboBox1->setCurrentIndex(d->ComboBox1->findText("feldname"));
      d->ComboBox2->setCurrentIndex(0);  // "ist gleich"
      d->Edit1->setText("preis");
      d->OKButtonClick();
    });
    h.Filterknopf->click();
    QCOMPARE(h.Grid->zeilenanzahl(), 1);
    QCOMPARE(h.Grid->wert(0, "feldname").toString(), QStringLiteral("preis"));
    QVERIFY(h.Filterdeaktivieren->isChecked());
    QCOMPARE(h.Filterpanel->text(), QStringLiteral("Filter aktiv"));
    h.resize(1100, 600);
    QVERIFY(bildSpeichern(&h, "historie"));
    // The filter holds for the grouping too.
    h.Gruppierungcheck->setChecked(true);
    h.Gruppierungbox->setCurrentIndex(h.Gruppierungbox->findText("vorgang"));
    h.sqlausfuehren(Uhr::heute(), Uhr::heute());
    QCOMPARE(h.Grid->zeilenanzahl(), 1);
    h.Gruppierungcheck->setChecked(false);
    // Deactivating brings back all three rows and the inactive text.
    h.Filterdeaktivieren->click();
    QCOMPARE(h.Grid->zeilenanzahl(), 3);
    QVERIFY(!h.Filterdeaktivieren->isChecked());
    QCOMPARE(h.Filterpanel->text(), QStringLiteral("Filter inaktiv"));

    // A column the user took away stays away after grouping and ungrouping.
    QList<TDBSpalte> spalten = h.Grid->spalten();
    spalten.removeLast();
    h.Grid->spaltenSetzen(spalten);
    h.Gruppierungcheck->setChecked(true);
    h.sqlausfuehren(Uhr::heute(), Uhr::heute());
    QCOMPARE(h.Grid->spalten().size(), 3);
    h.Gruppierungcheck->setChecked(false);
    QCOMPARE(h.Grid->spalten().size(), spalten.size());
    QCOMPARE(h.Grid->spalten().last().FieldName, spalten.last().FieldName);

    bool gezeigt = false;
    // It is enough that the column chooser opens; it is closed again right away.
    beimZeigen<TSpaltenwahl>([&gezeigt](TSpaltenwahl *w) {
      gezeigt = true;
      w->reject();
    });
    h.Anpassenknopf->click();
    QVERIFY(gezeigt);
  }
};

// Generates main(), which runs every private slot with init before each one.
QTEST_MAIN(TestStatistik)
#include "tst_statistik.moc"
