/*
 * Checks that Tmschecklistbox fills a QListWidget with the sorted texts of a lookup table, ticks
 * the entries assigned to a user, and turns the ticked entries into a TBedingung whose SQL and
 * bound values pick the matching rows. Each test builds a box on a TTabelle over the fixture data
 * and ticks entries by their text with ankreuzen. It then runs the resulting condition through
 * auswahl against a real table, so each expected key list is the set of rows the condition
 * actually selects. The fixture holds NULL, empty text, an apostrophe and a percent sign to probe
 * quoting and matching.
 */
#include "Testdatenbank.h"
#include "components/mschecklistboxen.h"
#include "platform/Tabelle.h"

#include <QListWidget>
#include <QtTest>

namespace {
// Loaded once into the test database. Empty and NULL texts (herkunft 2 and 5, land 5) must stay
// out of the boxes. The gruppen rows carry NULL, '' and values no box lists, such as '1000' and
// '0', so conditions can be checked against them.
const char *fixture = R"SQL(
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Zentrale'), (2, ''), (3, 'Außenstelle'), (4, 'Bibliothek'), (5, NULL);
INSERT INTO herkunftzuordnung (herkunft, benutzer) VALUES (1, 7), (4, 7), (3, 8);
INSERT INTO laender (zaehler, land) VALUES (1, 'Bayern'), (2, 'Berlin'), (3, 'O''Land'), (4, '100%'), (5, '');
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führung'), (2, 'Workshop'), (3, 'Ferienprogramm');
INSERT INTO themen (zaehler, thema, angebot) VALUES (1, 'Rundgang', 1), (2, 'Malen', 2), (3, 'Sommer', 3), (4, 'ohne', NULL);
INSERT INTO gruppen (zaehler, name, land, landdienst, herkunft) VALUES
 (1, 'a', 'Bayern', NULL, '1'),
 (2, 'b', 'Berlin', 'Bayern', '3'),
 (3, 'c', NULL, NULL, NULL),
 (4, 'd', '', NULL, ''),
 (5, 'e', 'O''Land', NULL, '4'),
 (6, 'f', '100%', NULL, '2'),
 (7, 'g', '1000', NULL, '0');
)SQL";

QStringList texte(const QListWidget &l) {
  QStringList t;
  for (int i = 0; i < l.count(); ++i)
    t << l.item(i)->text();
  return t;
}

// Ticks exactly the items whose text is in the list and unticks every other one, so each call
// replaces the previous selection.
void ankreuzen(QListWidget &l, const QStringList &texte) {
  for (int i = 0; i < l.count(); ++i)
    l.item(i)->setCheckState(texte.contains(l.item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}
}

class TestChecklistbox : public QObject {
  Q_OBJECT
  Testdatenbank *m_db = nullptr;

  // Returns the keys of tabelle that b selects, in ascending order; the condition's values are
  // bound apart from its SQL text. An empty condition selects every row.
  QList<int> auswahl(const QString &tabelle, const TBedingung &b) {
    QList<int> l;
    for (const TDatensatz &z :
         m_db->verbindung().zeilen("SELECT zaehler FROM " + tabelle + b.where() + " ORDER BY zaehler", b.werte()))
      l << z.alsInt("zaehler");
    return l;
  }

private slots:
  void initTestCase() {
    // Without a database socket the suite builds nothing and m_db stays null.
    if (Testdatenbank::socket().isEmpty())
      return;
    m_db = new Testdatenbank;
    QVERIFY2(m_db->bereit(), qPrintable(m_db->fehler()));
    QVERIFY(m_db->sqlLaden(fixture));
  }
  void cleanupTestCase() { delete m_db; }

  void fuellenUndAnkreuzen() {
    TESTDATENBANK(*m_db);
    TTabelle herkunft(m_db->verbindung(), "herkunft");
    TTabelle zuordnung(m_db->verbindung(), "herkunftzuordnung");
    QListWidget box;
    // User 7 is assigned herkunft 1 and 4 in herkunftzuordnung. With the ticking flag set and the
    // assignment table given, Zentrale and Bibliothek therefore come up ticked.
    Tmschecklistbox f(box, herkunft, &zuordnung, "herkunft", "benutzer", "herkunft", true, {}, false, 7);
    // Texts are sorted alphabetically and the empty and NULL herkunft rows are left out;
    // Zaehlerstrlist holds the keys in the same order as the items.
    QCOMPARE(texte(box), QStringList({"Außenstelle", "Bibliothek", "Zentrale"}));
    QCOMPARE(f.Zaehlerstrlist, QStringList({"3", "4", "1"}));
    QCOMPARE(f.anzahlwerte, 3);
    QCOMPARE(box.item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(box.item(1)->checkState(), Qt::Checked);
    QCOMPARE(box.item(2)->checkState(), Qt::Checked);
    // Only ticked keys, in list order: Bibliothek (4) before Zentrale (1).
    QCOMPARE(f.GetWerteZaehlerchecked(), QStringList({"4", "1"}));

    // ticking needs the flag and an assignment table
    QListWidget ohne;
    Tmschecklistbox g(ohne, herkunft, nullptr, "herkunft", {}, "herkunft", true, {}, false, 7);
    for (int i = 0; i < ohne.count(); ++i)
      QCOMPARE(ohne.item(i)->checkState(), Qt::Unchecked);
    QCOMPARE(g.getsqlstring().leer(), true);
    QCOMPARE(g.GetWerteZaehlerchecked(), QStringList({"3", "4", "1"}));  // nothing ticked: every key
    // GetWertfromZaehler gives the row of a key: key 1 is Zentrale in row 2, and an unknown key
    // gives 0.
    QCOMPARE(g.GetWertfromZaehler(1), 2);
    QCOMPARE(g.GetWertfromZaehler(99), 0);
    // Text lookup ignores letter case and gives the key, or 0 when no text matches.
    QCOMPARE(g.GetWerteZaehler("BIBLIOTHEK"), 4);
    QCOMPARE(g.GetWerteZaehler("gibt es nicht"), 0);

    QListWidget mitLeer;
    // With the empty-entry flag set, a leading leer item with key NULL is added. anzahlwerte still
    // counts only the three real values, so count() is one more.
    Tmschecklistbox h(mitLeer, herkunft, nullptr, "herkunft", {}, "herkunft", false, {}, true, 7);
    QCOMPARE(texte(mitLeer).first(), QString("leer"));
    QCOMPARE(h.Zaehlerstrlist.first(), QString("NULL"));
    QCOMPARE(h.anzahlwerte, 3);
    QCOMPARE(mitLeer.count(), 4);
  }

  void texteAlsBedingung_data() {
    QTest::addColumn<QStringList>("angekreuzt");
    QTest::addColumn<bool>("negation");
    QTest::addColumn<QList<int>>("erwartet");
    using L = QList<int>;
    // With nothing ticked the condition is empty and negation has no effect, so every gruppen row
    // comes back.
    QTest::newRow("nichts") << QStringList{} << false << L{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("nichts negiert") << QStringList{} << true << L{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("ein Land") << QStringList{"Bayern"} << false << L{1};
    QTest::newRow("zwei Länder") << QStringList{"Bayern", "Berlin"} << false << L{1, 2};
    // Negation keeps row 3, whose land is NULL, so this is not a plain NOT IN, which would drop
    // NULL rows.
    QTest::newRow("zwei negiert") << QStringList{"Bayern", "Berlin"} << true << L{3, 4, 5, 6, 7};
    // leer matches both NULL (row 3) and the empty text (row 4).
    QTest::newRow("leer") << QStringList{"leer"} << false << L{3, 4};
    QTest::newRow("leer und Bayern") << QStringList{"leer", "Bayern"} << false << L{1, 3, 4};
    QTest::newRow("leer negiert") << QStringList{"leer"} << true << L{1, 2, 5, 6, 7};
    QTest::newRow("leer und Bayern negiert") << QStringList{"leer", "Bayern"} << true << L{2, 5, 6, 7};
    QTest::newRow("Apostroph") << QStringList{"O'Land"} << false << L{5};
    QTest::newRow("Apostroph negiert") << QStringList{"O'Land"} << true << L{1, 2, 3, 4, 6, 7};
    // 100% matches only row 6 and not '1000' in row 7, so the percent sign is compared literally,
    // not as a LIKE wildcard.
    QTest::newRow("Prozent") << QStringList{"100%"} << false << L{6};
  }
  void texteAlsBedingung() {
    TESTDATENBANK(*m_db);
    QFETCH(QStringList, angekreuzt);
    QFETCH(bool, negation);
    QFETCH(QList<int>, erwartet);
    TTabelle laender(m_db->verbindung(), "laender");
    QListWidget box;
    Tmschecklistbox f(box, laender, nullptr, "land", {}, "land", false, {}, true, 0);
    // The leer item comes first, the empty land is left out, and 100% sorts before the letters.
    QCOMPARE(texte(box), QStringList({"leer", "100%", "Bayern", "Berlin", "O'Land"}));
    ankreuzen(box, angekreuzt);
    // gruppen.land holds texts, so the last argument is false here; schluesselAlsBedingung passes
    // true, where gruppen.herkunft holds keys.
    const TBedingung b = f.getsqlstring("land", negation, false);
    QCOMPARE(b.leer(), angekreuzt.isEmpty());
    QCOMPARE(auswahl("gruppen", b), erwartet);
    // Ticked texts must travel only as bound values; none may appear in the SQL text.
    for (const QString &t : angekreuzt)
      QVERIFY2(!b.sql().contains(t), "Wert steht im SQL-Text");
  }

  void schluesselAlsBedingung() {
    TESTDATENBANK(*m_db);
    TTabelle herkunft(m_db->verbindung(), "herkunft");
    QListWidget box;
    // Passing gruppen makes the condition name the column together with its table, as checked
    // next.
    Tmschecklistbox f(box, herkunft, nullptr, "herkunft", {}, "herkunft", false, "gruppen", true, 0);
    ankreuzen(box, {"Zentrale", "Bibliothek"});
    TBedingung b = f.getsqlstring();
    QVERIFY(b.sql().contains("`gruppen`.`herkunft`"));
    // Zentrale and Bibliothek are keys 1 and 4, which match gruppen rows 1 and 5.
    QCOMPARE(auswahl("gruppen", b), (QList<int>{1, 5}));
    // with keys, "leer" stands for no key (NULL or the empty text)
    ankreuzen(box, {"leer"});
    QCOMPARE(auswahl("gruppen", f.getsqlstring("herkunft", false, true)), (QList<int>{3, 4}));
    ankreuzen(box, {"Zentrale", "Außenstelle"});
    // Excluding keys 1 and 3 keeps the NULL and empty rows 3 and 4. It also keeps key 2 (row 6,
    // whose text is empty and so not in the box) and the unknown key 0 (row 7).
    QCOMPARE(auswahl("gruppen", f.getsqlstring("herkunft", true, true)), (QList<int>{3, 4, 5, 6, 7}));
  }

  void angeboteFilternUeberThemenAngebot() {
    TESTDATENBANK(*m_db);
    TTabelle angebote(m_db->verbindung(), "angebote");
    QListWidget box;
    Tmschecklistbox f(box, angebote, nullptr, "name", {}, "name", false, {}, false, 0);
    QCOMPARE(texte(box), QStringList({"Ferienprogramm", "Führung", "Workshop"}));
    ankreuzen(box, {"Workshop", "Ferienprogramm"});
    const TBedingung b = f.getsqlstring();
    // No table is passed, yet the condition is expected on themen.angebot, so ticked offers filter
    // themes by their offer key.
    QVERIFY2(b.sql().contains("`themen`.`angebot`"), qPrintable(b.sql()));
    QCOMPARE(auswahl("themen", b), (QList<int>{2, 3}));
    // Negated by key, Führung (1) remains, and theme 4, whose angebot is NULL, is kept as well.
    QCOMPARE(auswahl("themen", f.getsqlstring("name", true, true)), (QList<int>{1, 4}));
  }
};

QTEST_MAIN(TestChecklistbox)
#include "tst_mschecklistboxen.moc"
