/*
 * Tests the search, merge and delete steps of the duplicate-address cleanup against a test
 * database. Before each test, init reloads a fixture of ten group rows and their tours, room
 * bookings, category and distributor links, rights, billing address, web request, sent documents
 * and single visitors. The searches check keys, numbering, fill degree and filters. The merges
 * check that every reference moves to the target. The window tests drive the grid and its buttons,
 * and one also brings in a second session. Questions shown during a test are answered from
 * m_antworten in order, and Ja is used once it is empty.
 */
#include "Bildschirmfoto.h"
#include "Testdatenbank.h"
#include "addresses/Gruppendatensatzbereinigungen.h"
#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Zeilenstand.h"
#include "Fremdsitzung.h"
#include "platform/Meldungen.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QSqlQuery>
#include <QtTest>
#include <cmath>

namespace {

// Two fractions by name: "maxplanckgymnasium" (1, 2; the person 3 shares the key but is no
// member) and "kitanord" (4, 5, 6; the person 8 too). 7 has neither name, postal code nor street.
const char *kFixture = R"SQL(
DELETE FROM gruppen; DELETE FROM fuehrungen; DELETE FROM raumbelegungen; DELETE FROM gruppennrkategorienr;
DELETE FROM gruppennrverteilerprionr; DELETE FROM gruppenbrechtigungen; DELETE FROM gruppenrechnungsadressen;
DELETE FROM webbuchungsanfrage; DELETE FROM nutzerhistorie; DELETE FROM dokumentegesendet; DELETE FROM fuehrungeneinzelbesucher;
INSERT INTO gruppen (zaehler, institution, name, plz, strasse, ort, typ, ansprechpartnervon) VALUES
 (1, 1, 'Max-Planck-Schule / Gymnasium', '10115', 'Weg 1', 'Berlin', 'Schule', NULL),
 (2, 1, 'Max Planck Gymnasium', '10115', 'Weg 1', 'Berlin', 'Schule', NULL),
 (3, 0, 'MaxPlanck-Gymnasium', '10999', 'Allee 9', 'Berlin', NULL, NULL),
 (4, 1, 'Kita Nord', '10117', 'Nordweg 4', 'Berlin', 'Kita', NULL),
 (5, 1, 'Kita  Nord', '10117', 'Nordweg 4', 'Berlin', 'Kita', NULL),
 (6, 1, 'KITA-Nord', '10117', 'Nordweg 6', 'Berlin', 'Kita', NULL),
 (7, 1, '', '', '', '', NULL, NULL),
 (8, 0, 'Kita Nord', NULL, NULL, NULL, NULL, NULL),
 (9, 0, 'Erzieherin Ina', NULL, NULL, NULL, NULL, 5),
 (10, 0, 'Erzieher Olaf', NULL, NULL, NULL, NULL, 6);
INSERT INTO fuehrungen (zaehler, von, gruppennr, ansprechpartnernr) VALUES
 (1, '2025-05-01 10:00', 4, NULL), (2, '2025-05-02 10:00', 5, 9), (3, '2025-05-03 10:00', 6, 10), (4, '2025-05-04 10:00', 1, NULL);
INSERT INTO raumbelegungen (zaehler, von, gruppennr) VALUES (1, '2025-05-05 10:00', 5);
INSERT INTO gruppennrkategorienr (gruppennr, kategorienr) VALUES (4, 20), (5, 20), (5, 21), (6, 22);
INSERT INTO gruppennrverteilerprionr (gruppennr, verteilerprionr) VALUES (5, 30), (6, 30);
INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) VALUES (5, 7);
INSERT INTO gruppenrechnungsadressen (gruppe, name) VALUES (6, 'Förderverein Kita');
INSERT INTO webbuchungsanfrage (zaehler, gruppennr, gruppenname) VALUES (1, 6, 'Kita Nord');
INSERT INTO dokumentegesendet (empfaenger, empfengertyp, dateiname) VALUES (5, 'Gruppe', 'brief.docx'), (5, 'Guide', 'plan.pdf');
INSERT INTO fuehrungeneinzelbesucher (fuehrung, gruppe, plaetze) VALUES (1, 6, 2);
)SQL";

// Flattens search rows into "counter:key:number" strings, keeping their order, so a whole result
// can be checked with one QCOMPARE.
QStringList zeilen(const QList<TDublettenzeile> &z) {
  QStringList l;
  for (const TDublettenzeile &d : z)
    l << QStringLiteral("%1:%2:%3").arg(d.zaehler).arg(d.schluessel).arg(d.nr);
  return l;
}

} // namespace

// Holds one test database, a module whose Connection is handed to the functions under test, and
// the queue of answers for questions.
class TestBereinigung : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Connected once in initTestCase, and only if the test database is ready; every search and merge
  // goes through its Connection.
  TDatenbank m_modul;
  // Answers given to questions, taken from the front; init clears it, so a test starts with every
  // question answered Ja.
  QList<Antwort> m_antworten;

  // Reads one value through m_db's own connection rather than m_modul's, so checks see the
  // database as stored.
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return m_db.verbindung().einzelwert(sql, werte); }
  // Runs one search with the key position and the two filters. A failed search only warns and
  // returns what came back, so the following comparison is what fails.
  QList<TDublettenzeile> suchen(int position, bool leer = false, bool ohne = false) {
    TDublettensuche s;
    s.position = position;
    s.leeresSuchkriterium = leer;
    s.ohneFuehrungen = ohne;
    bool ok = false;
    const QList<TDublettenzeile> z = Dublettensuchen(m_modul.Connection, s, {}, nullptr, &ok);
    if (!ok)
      qWarning() << "Dublettensuche fehlgeschlagen";
    return z;
  }

  // The addresses as a search reads them now.
  QList<TGezeigteZeile> gelesen(const QList<int> &gruppen) {
    // Builds the list a merge compares against: the addresses as they are right now, so this merge
    // sees no change made since the read.
    QList<TGezeigteZeile> l;
    for (int g : gruppen)
      l << TGezeigteZeile{g, Zeilenstandlesen(m_modul.Connection, QStringLiteral("gruppen"), g), QString::number(g)};
    return l;
  }

private slots:
  void initTestCase() {
    // The answerer stays installed for the whole run; cleanupTestCase removes it.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &) {
      // With the queue empty every question gets Ja, so merges and deletes go ahead unless a test
      // queues another answer.
      return m_antworten.isEmpty() ? Antwort::Ja : m_antworten.takeFirst();
    });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    // Removes the answerer and resets Konfig so nothing set here outlives the test case.
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    // Clears the shown messages, so Meldungen::gezeigt() holds only what the current test caused.
    Meldungen::gezeigtLeeren();
    m_antworten.clear();
    Konfig = TKonfig();
    // User 7 matters for the fixture: gruppenbrechtigungen links address 5 to user 7 only.
    Konfig.Benutzernr = 7;
    Konfig.benutzergruppenverwschreiben = true;
    // The fixture runs before every test because merges and deletes change rows; its DELETE
    // statements empty each table first.
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture));
  }

  void schluessel_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plz");
    QTest::addColumn<QString>("strasse");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("erwartet");
    // Position 2 uses the name only: hyphens, slash and spaces go, the text is lower-cased and
    // "schule" is dropped.
    QTest::newRow("Beispiel") << "Max-Planck-Schule / Gymnasium" << "" << "" << 2 << "maxplanckgymnasium";
    // Position 0 joins name, postal code and street with commas; "Große Straße 4" becomes
    // "grossestrasse4".
    QTest::newRow("alles") << "Kita Nord" << "10117" << "Große Straße 4" << 0 << "kitanord,10117,grossestrasse4";
    // Position 1 keeps name and postal code; apostrophe and backslash go, "ö" stays.
    QTest::newRow("Name, PLZ") << "O'Neill\\Söhne" << "10117" << "x" << 1 << "oneillsöhne,10117";
    // Empty fields still give their separators: two commas at position 0, one at position 1.
    QTest::newRow("leer, Stelle 0") << "" << "" << "" << 0 << ",,";
    QTest::newRow("leer, Stelle 1") << "" << "" << "" << 1 << ",";
    // "SCHULE" is dropped regardless of case, so "GRUNDSCHULE Süd" becomes "grundsüd".
    QTest::newRow("SCHULE in Großbuchstaben") << "GRUNDSCHULE Süd" << "" << "" << 6 << "grundsüd";
  }
  void schluessel() {
    QFETCH(QString, name);
    QFETCH(QString, plz);
    QFETCH(QString, strasse);
    QFETCH(int, position);
    QFETCH(QString, erwartet);
    // The raw key is built from the fields first and only then normalized; the expected value
    // checks both steps together.
    QCOMPARE(Suchkriteriumnormalisieren(Suchkriteriumroh(name, plz, strasse, position)), erwartet);
  }

  void fraktionen() {
    TESTDATENBANK(m_db);
    // Position 2 is name only, so the persons 3 and 8 share keys with members but are not listed.
    const QList<TDublettenzeile> z = suchen(2);
    // Sorted by key, numbered within a key; institutions only, each fraction once.
    QCOMPARE(zeilen(z), (QStringList{"4:kitanord:1", "5:kitanord:2", "6:kitanord:3", "1:maxplanckgymnasium:1",
                                     "2:maxplanckgymnasium:2"}));
    QCOMPARE(Fraktionenzaehlen(z), 3);
    // z[1] is address 5: tour 2 names it, and contact 9 has ansprechpartnervon 5.
    QCOMPARE(z[1].fuehrungen, 1);
    QCOMPARE(z[1].ansprechpartner, 1);
    QVERIFY(z[1].fraktion);
    // Positions 2 to 6 use the whole name: the same rows.
    for (int p = 3; p <= 6; ++p)
      QCOMPARE(zeilen(suchen(p)), zeilen(z));
    // With the street the Kita at Nordweg 6 is no duplicate any more.
    QCOMPARE(Fraktionenzaehlen(suchen(0)), 2);
  }

  // "F %": the share of the address's fields whose text is not empty — numbers (0 too) and
  // dates count, NULL and "" do not; the server's own count is the measure.
  void fuellgradZaehltFelderMitText() {
    TESTDATENBANK(m_db);
    // Address 4 gets a date, a timestamp, a 0 and a text, which count, and an empty e-mail, which
    // must not.
    QVERIFY(m_db.sqlLaden(QStringLiteral("UPDATE gruppen SET geburtsdatum = '1970-01-02', angelegtam = '2024-03-01 08:00', "
                                         "email = '', telefon = '030', geberinnerung = 0 WHERE zaehler = 4;")));
    QStringList teile;
    QSqlQuery q = m_db.verbindung().neueAbfrage();
    // Lists the visible columns of gruppen in the current schema, so the expected value follows
    // the table as it is.
    QVERIFY(m_db.verbindung().ausfuehren(q, QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                                                           "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'gruppen' AND EXTRA NOT LIKE '%INVISIBLE%'")));
    while (q.next())
      teile << QStringLiteral("(`%1` IS NOT NULL AND CAST(`%1` AS CHAR) <> '')").arg(q.value(0).toString());
    const auto erwartet = [&](int zaehler) {
      // Each column adds 1 when its text is neither NULL nor empty, so the sum is the number of
      // filled fields of that row.
      const int gefuellt = wert(QStringLiteral("SELECT ") + teile.join(QLatin1Char('+')) + QStringLiteral(" FROM gruppen WHERE zaehler = ?"),
                                {zaehler})
                               .toInt();
      // Rounded to the nearest percent: for example, 33 filled of 80 columns gives 41.25, which
      // becomes 41.
      return int(std::nearbyint(100.0 * gefuellt / teile.size()));
    };
    const QList<TDublettenzeile> z = suchen(2);
    // Only the five institution rows of the two name fractions are listed.
    QCOMPARE(z.size(), 5);
    for (const TDublettenzeile &d : z)
      QCOMPARE(d.fuellgrad, erwartet(d.zaehler));
    QVERIFY(z[0].fuellgrad > z[1].fuellgrad);  // 4 has the most fields filled
  }

  // Address 7 has an empty name, postal code and street, so its key is built from empty fields
  // only.
  void leeresSuchkriteriumUndOhneFuehrungen() {
    TESTDATENBANK(m_db);
    // Key ",": listed with position 1; position 0 gives ",,", which is not "empty".
    QVERIFY(zeilen(suchen(1, true)).contains("7:,:1"));
    // At position 0 the key ",," is not treated as empty, so 7 is not listed even with the option
    // on.
    QVERIFY(!zeilen(suchen(0, true)).join(' ').contains("7:"));
    QStringList ohne;
    // Tours exist for 1, 4, 5 and 6, so only the other six addresses remain.
    for (const TDublettenzeile &d : suchen(2, false, true))
      ohne << QString::number(d.zaehler);
    // Sorted as strings, which puts "10" first.
    ohne.sort();
    QCOMPARE(ohne, (QStringList{"10", "2", "3", "7", "8", "9"}));
  }

  void zusammenfuehrenBewegtAlleBezuege() {
    TESTDATENBANK(m_db);
    // Merges 5 and 6 into 4 and deletes them. Tours, room booking, contacts, links, billing
    // address, web request, single visitors and sent documents must all name 4 afterwards.
    QVERIFY(Adressenzusammenfuehren(m_modul.Connection, 4, gelesen({5, 6}), true));
    const auto liste = [this](const QString &sql) { return wert(sql).toString(); };
    QCOMPARE(liste("SELECT GROUP_CONCAT(CONCAT(zaehler, ':', gruppennr, ':', COALESCE(ansprechpartnernr, '-')) ORDER BY zaehler) FROM fuehrungen"),
             QString("1:4:-,2:4:9,3:4:10,4:1:-"));
    // The room booking of 5 now names 4.
    QCOMPARE(liste("SELECT GROUP_CONCAT(gruppennr) FROM raumbelegungen"), QString("4"));
    // Contacts 9 and 10 belonged to 5 and 6 and now belong to 4.
    QCOMPARE(liste("SELECT GROUP_CONCAT(CONCAT(zaehler, ':', ansprechpartnervon) ORDER BY zaehler) FROM gruppen WHERE ansprechpartnervon IS NOT NULL"),
             QString("9:4,10:4"));
    // Links: no doubles.
    QCOMPARE(liste("SELECT GROUP_CONCAT(CONCAT(gruppennr, ':', kategorienr) ORDER BY kategorienr) FROM gruppennrkategorienr"),
             QString("4:20,4:21,4:22"));
    // 5 and 6 were both linked to 30; only one link to 4 remains.
    QCOMPARE(liste("SELECT GROUP_CONCAT(CONCAT(gruppennr, ':', verteilerprionr)) FROM gruppennrverteilerprionr"), QString("4:30"));
    // The target was open to everybody and stays so; it takes the billing address it lacked.
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppenbrechtigungen").toInt(), 0);
    // 4 had no billing address and takes the one 6 had.
    QCOMPARE(liste("SELECT CONCAT(gruppe, ':', name) FROM gruppenrechnungsadressen"), QString("4:Förderverein Kita"));
    QCOMPARE(liste("SELECT gruppennr FROM webbuchungsanfrage"), QString("4"));
    QCOMPARE(liste("SELECT gruppe FROM fuehrungeneinzelbesucher"), QString("4"));
    // Only the "Gruppe" entry for 5 moves; the "Guide" entry with the same number 5 stays as it
    // was.
    QCOMPARE(liste("SELECT GROUP_CONCAT(CONCAT(empfaenger, ':', empfengertyp) ORDER BY uid) FROM dokumentegesendet"),
             QString("4:Gruppe,5:Guide"));
    // 5 and 6 are gone and 4 remains.
    QCOMPARE(liste("SELECT GROUP_CONCAT(zaehler) FROM gruppen WHERE zaehler IN (4, 5, 6)"), QString("4"));
    // One history entry for each deleted address.
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang = 'Datensatz gelöscht'").toInt(), 2);
  }

  void zusammenfuehrenOhneLoeschenUndFehlerfaelle() {
    TESTDATENBANK(m_db);
    // A restricted target also lets the users of the merged address in.
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) VALUES (4, 8), (4, 7);"));
    // Without delete, the rights of 5 (user 7) join those of 4; 7 appears once, not twice.
    QVERIFY(Adressenzusammenfuehren(m_modul.Connection, 4, gelesen({5}), false));
    QCOMPARE(wert("SELECT GROUP_CONCAT(CONCAT(gruppennr, ':', nutzernr) ORDER BY nutzernr) FROM gruppenbrechtigungen").toString(),
             QString("4:7,4:8"));
    // Address 5 is still there because delete was off.
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE zaehler = 5").toInt(), 1);
    // A target that is gone or one of the merged: nothing changes.
    QVERIFY(!Adressenzusammenfuehren(m_modul.Connection, 99, gelesen({6}), true));
    // The target 6 is also in the merged list, so the merge is refused.
    QVERIFY(!Adressenzusammenfuehren(m_modul.Connection, 6, gelesen({6, 1}), true));
    // Tour 3 still names 6, showing that both refused merges moved nothing.
    QCOMPARE(wert("SELECT gruppennr FROM fuehrungen WHERE zaehler = 3").toInt(), 6);
  }

  void fensterFuehrtNurDieFraktionZusammen() {
    TESTDATENBANK(m_db);
    TGruppendatensatzbereinigung f;
    // Slider position 2 selects the name-only key, and the label says so.
    f.Tracker->setValue(2);
    QCOMPARE(f.Label3->text(), QString("Suchkriterium: Name (übereinstimmend)"));
    // Runs the search and fills the grid; the status shows the same fraction count as
    // Fraktionenzaehlen.
    f.aktualisieren();
    QCOMPARE(f.Statuspanel->text(), QString("# Fraktionen: 3"));
    QCOMPARE(f.Grid->Cells(TGruppendatensatzbereinigung::SpalteLoeschen, 1), QString());  // Kita 4 has a tour
    // A picture of the result for a look (VELMOR_BILDER).
    f.resize(1280, 800);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Saves a screenshot of the shown window and fails the test if saving fails.
    QVERIFY(bildSpeichern(&f, QStringLiteral("datensatzbereinigung")));
    // Merge into row 2 (address 5): the questions, then 4 and 6 move and are deleted.
    f.zusammenfuehren(2);
    // The first question names the address of grid row 2, which was found with the spacing it has
    // in the table.
    QCOMPARE(Meldungen::gezeigt().first(),
             QString("ALLE Gruppendatensätze dieser Fraktion zu diesem Gruppendatensatz \"2\" (#Kita  Nord) zusammenführen?"));
    // 4 and 6 are deleted; 1 and 2 belong to the other fraction, and 8 is not an institution.
    QCOMPARE(wert("SELECT GROUP_CONCAT(zaehler ORDER BY zaehler) FROM gruppen WHERE zaehler IN (1, 2, 4, 5, 6, 8)").toString(),
             QString("1,2,5,8"));
    // Tours 1, 2 and 3 now name 5.
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen WHERE gruppennr = 5").toInt(), 3);
    // Deleted rows are struck out and their buttons do nothing.
    QVERIFY(f.Grid->Cells(TGruppendatensatzbereinigung::SpalteName, 1).startsWith("<s>"));
    // Row 1 is deleted and struck out, so its button shows nothing new and the count stays at 2.
    f.loeschen(1);
    QCOMPARE(Meldungen::gezeigt().size(), 2);
    // "löschen" on an address without tours (2).
    f.loeschen(5);
    QCOMPARE(Meldungen::gezeigt().last(), QString("Gruppe \"maxplanckgymnasium\" wirklich löschen?"));
    // The question was answered Ja by default, so 2 is deleted.
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE zaehler = 2").toInt(), 0);
  }

  // A merge with delete after the search: an address another workstation changed since stays
  // with that change and is named; its tours still move. The merge's own moves (an address that
  // is another member's contact) are no change of another workstation.
  void zusammenfuehrenNurWieGelesen_data() {
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<QString>("dort");
    QTest::addColumn<QString>("bleiben");
    QTest::addColumn<int>("geloeschtHistorie");
    QTest::addColumn<QStringList>("meldungen");
    // Another session changes the e-mail of 6 after the read: 6 stays, only 5 is deleted, and the
    // message names it.
    QTest::newRow("E-Mail dort geändert") << "" << "UPDATE gruppen SET email = 'kita@nord.de' WHERE zaehler = 6" << "4,6" << 1
                                          << QStringList{"1 Adresse wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\rKITA-Nord"};
    // Before the read, 6 is made a contact of 5. The merge moves that contact to 4 itself, which
    // is no outside change, so both are deleted.
    QTest::newRow("Ansprechpartner eines anderen") << "UPDATE gruppen SET ansprechpartnervon = 5 WHERE zaehler = 6;" << "" << "4" << 2
                                                   << QStringList{};
  }
  void zusammenfuehrenNurWieGelesen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, vorher);
    QFETCH(QString, dort);
    QFETCH(QString, bleiben);
    QFETCH(int, geloeschtHistorie);
    QFETCH(QStringList, meldungen);
    if (!vorher.isEmpty())
      QVERIFY(m_db.sqlLaden(vorher));
    TGruppendatensatzbereinigung f;
    f.Tracker->setValue(2);
    f.aktualisieren();
    int vier = -1;
    // Finds the grid row that holds address 4 as the target.
    for (int r = 1; r < f.Grid->RowCount(); ++r)
      if (f.Grid->Cells(TGruppendatensatzbereinigung::SpalteZaehler, r) == QLatin1String("4"))
        vier = r;
    QVERIFY(vier > 0);
    if (!dort.isEmpty()) {
      // Sends the change over a separate connection and waits for it, so it lands between the
      // search and the merge.
      Fremdsitzung b(m_db.daten());
      b.senden(dort);
      QVERIFY(b.warten());
      QVERIFY(b.fehler().isEmpty());
      QCOMPARE(wert("SELECT email FROM gruppen WHERE zaehler = 6").toString(), QString("kita@nord.de"));
    }
    Meldungen::gezeigtLeeren();
    f.zusammenfuehren(vier);
    // Skips the first two messages of the merge and compares the rest.
    QCOMPARE(Meldungen::gezeigt().mid(2), meldungen);
    QCOMPARE(wert("SELECT GROUP_CONCAT(zaehler ORDER BY zaehler) FROM gruppen WHERE zaehler IN (4, 5, 6)").toString(), bleiben);
    // The other workstation's change is still there; every tour of the fraction names the target.
    if (!dort.isEmpty())
      QCOMPARE(wert("SELECT email FROM gruppen WHERE zaehler = 6").toString(), QString("kita@nord.de"));
    // Every tour of the fraction names 4, even that of the address kept unchanged.
    QCOMPARE(wert("SELECT GROUP_CONCAT(gruppennr ORDER BY zaehler) FROM fuehrungen WHERE zaehler IN (1, 2, 3)").toString(), QString("4,4,4"));
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang = 'Datensatz gelöscht'").toInt(), geloeschtHistorie);
    // Address 5 is deleted in every row of the data.
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang = 'Datensatz gelöscht' AND datensatzzaehler = 5").toInt(), 1);
    // The address kept is no longer struck out: it can be opened and deleted as read again.
    for (int r = 1; r < f.Grid->RowCount(); ++r)
      if (f.Grid->Cells(TGruppendatensatzbereinigung::SpalteName, r).contains(QLatin1String("KITA-Nord")))
        QCOMPARE(f.Grid->Cells(TGruppendatensatzbereinigung::SpalteName, r).startsWith(QLatin1String("<s>")), bleiben == QLatin1String("4"));
  }

  // Addresses the per-address rights withhold are listed, as the address list lists them, but
  // neither deleted nor merged: not offered, and refused when asked for.
  void gesperrteAdressenBleiben() {
    TESTDATENBANK(m_db);
    // Only user 7 may see or change address 2; the current user becomes 8.
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) VALUES (2, 7);"));
    Konfig.Benutzernr = 8;
    TGruppendatensatzbereinigung f;
    f.Tracker->setValue(2);
    f.aktualisieren();
    const auto zeileVon = [&f](int gruppe) {
      for (int r = 1; r < f.Grid->RowCount(); ++r)
        if (f.Grid->Cells(TGruppendatensatzbereinigung::SpalteZaehler, r) == QString::number(gruppe))
          return r;
      return -1;
    };
    const int zwei = zeileVon(2), vier = zeileVon(4), fuenf = zeileVon(5);
    QVERIFY(zwei > 0 && vier > 0 && fuenf > 0);
    // No delete is offered for 2, which is withheld from user 8.
    QCOMPARE(f.Grid->Cells(TGruppendatensatzbereinigung::SpalteLoeschen, zwei), QString());
    // No merge is offered into 5, whose rights name only user 7.
    QCOMPARE(f.Grid->Cells(TGruppendatensatzbereinigung::SpalteZusammenfuehren, fuenf), QString());
    // 4 is open to everybody, so a merge into it is offered.
    QCOMPARE(f.Grid->Cells(TGruppendatensatzbereinigung::SpalteZusammenfuehren, vier), QString("zusammenführen"));
    f.resize(1280, 800);
    QVERIFY(bildSpeichern(&f, "bereinigung-gesperrt"));

    f.loeschen(zwei);
    // Asking anyway gives the refusal alone, without a question first.
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Berechtigung diesen Datensatz zu löschen."});
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE zaehler = 2").toInt(), 1);
    // Merging into 4 would empty 5, which the user may not touch: nothing moves.
    f.zusammenfuehren(vier);
    QCOMPARE(Meldungen::gezeigt().size(), 2);
    QCOMPARE(Meldungen::gezeigt().last(), QString("Sie haben keine Berechtigung diesen Datensatz zu löschen."));
    // The refused merge deletes nothing; 4, 5 and 6 remain.
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE zaehler IN (4, 5, 6)").toInt(), 3);
    // Tour 2 still names 5, so no reference moved either.
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen WHERE gruppennr = 5").toInt(), 1);
  }
};

// Creates the application object and runs every private slot, including the data-driven rows.
QTEST_MAIN(TestBereinigung)
#include "tst_bereinigung.moc"
