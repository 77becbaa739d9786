/*
 * Checks the address list routines against a test database. They rearrange the fields of
 * addresses, recompute derived columns with progress reports, delete imported or shown addresses,
 * list letter templates from a folder and write mail addresses as CSV. Every question is answered
 * Ja. init resets the configuration to user 7 and empties the tables the tests fill. The helper
 * zeile reads columns of one gruppen row back as one text, so each check compares a single string;
 * the template and CSV tests use no database.
 */
#include "Testdatenbank.h"
#include "addresses/Adressdokumente.h"
#include "addresses/Adresslistenroutinen.h"
#include "addresses/Adressroutinen.h"
#include "core/Zeilenstand.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"

#include <QTemporaryDir>
#include <QtTest>

class TestAdresslistenroutinen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Connected to the test database in initTestCase; its Connection is what the routines under test
  // are given, while m_db loads and reads rows directly.
  TDatenbank m_modul;

  // The columns of one row joined by "|"; an empty field reads the same whether NULL or ''.
  QString zeile(int gruppe, const QString &spalten) {
    // Each column name becomes IFNULL(name, ''), so CONCAT_WS never skips a NULL and the number of
    // fields stays fixed: "name, strasse" for a row with name 'A' and strasse NULL gives "A|". The
    // column list must be separated by exactly a comma and a blank.
    QStringList teile;
    for (const QString &s : spalten.split(QStringLiteral(", ")))
      teile << QStringLiteral("IFNULL(%1, '')").arg(s);
    return m_db.verbindung()
        .einzelwert(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM gruppen WHERE zaehler = ?").arg(teile.join(", ")), {gruppe})
        .toString();
  }

private slots:
  void initTestCase() {
    // Answering every question with Ja lets routines that ask before they change rows go on
    // without a window.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ja; });
    // Connected only when the test database is ready; the database tests start with TESTDATENBANK.
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    // Each test starts from a fresh configuration with user number 7.
    Konfig = TKonfig();
    Konfig.Benutzernr = 7;
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden("DELETE FROM gruppen; DELETE FROM fuehrungen; DELETE FROM nutzerhistorie; DELETE FROM gruppennrkategorienr;"
                            "DELETE FROM kategorien;"));
  }

  void ordnen() {
    TESTDATENBANK(m_db);
    // 1: an "institution" that is a person; 2: the same, but the private street is set, so the
    // business address stays; 3: an institution with its mail in the private fields; 4 not shown.
    QVERIFY(m_db.sqlLaden(
        "INSERT INTO gruppen (zaehler, institution, name, vorname, organisation, strasse, ort, plz, strassedienst, ortdienst, plzdienst,"
        " land, landdienst, email, email1dienst, homepage) VALUES"
        " (1, 1, '', 'Anna', 'Schmidt', NULL, NULL, NULL, 'Amtsweg 1', 'Berlin', '10115', NULL, 'Berlin', NULL, NULL, NULL),"
        " (2, 1, '', 'Udo', 'Schulz', 'Weg 2', NULL, NULL, 'Amtsweg 2', 'Berlin', '10117', NULL, 'Berlin', NULL, NULL, NULL),"
        " (3, 1, '', NULL, 'Kita', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'kita@x.de', NULL, 'www.kita.de'),"
        " (4, 1, '', 'Ida', 'Lang', NULL, NULL, NULL, 'Amtsweg 4', 'Berlin', '10119', NULL, NULL, NULL, NULL, NULL);"));
    // Row 4 is not in the list, so its institution flag and organisation stay as loaded. Row 1 is
    // no institution any more, its organisation becomes the name, and the business street, town,
    // postcode and state move into the private fields. Row 2 keeps its business street because its
    // private street was already set.
    QVERIFY(Adressenordnen(m_modul.Connection, {1, 2, 3}));
    QCOMPARE(zeile(1, "institution, name, organisation, strasse, ort, plz, strassedienst, land, landdienst"),
             QString("0|Schmidt||Amtsweg 1|Berlin|10115||Berlin|"));
    QCOMPARE(zeile(2, "institution, name, strasse, strassedienst"), QString("0|Schulz|Weg 2|Amtsweg 2"));
    // Row 3's private mail and homepage move into the business fields.
    QCOMPARE(zeile(3, "email, email1dienst, homepage, homepagedienst"), QString("|kita@x.de||www.kita.de"));
    QCOMPARE(zeile(4, "institution, organisation"), QString("1|Lang"));
  }

  void spaltenUndDienstblock() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden(
        "INSERT INTO kategorien (zaehler, kategorie) VALUES (1, 'Schulen'), (2, 'Kitas');"
        "INSERT INTO gruppen (zaehler, institution, name, vorname, organisation, strasse, plz, ort, telefon, fax, strassedienst, teldienst,"
        " namespalte) VALUES"
        " (1, 1, 'Kita Nord', NULL, NULL, 'Weg 1', '10115', 'Berlin', '+49 30 1', '+49 30 2', NULL, NULL, 'alt'),"
        " (2, 0, 'Schmidt', 'Anna', NULL, 'Weg 2', '10117', 'Berlin', NULL, NULL, NULL, NULL, 'Schmidt, Anna');"
        "INSERT INTO gruppennrkategorienr (gruppennr, kategorienr) VALUES (1, 2), (1, 1);"));
    int gemeldet = 0;
    // The callback keeps the last count it was given and returns true while that count does not
    // exceed the total.
    QVERIFY(Adressspaltenallesaktualisieren(m_modul.Connection, [&gemeldet](int erledigt, int gesamt) {
      gemeldet = erledigt;
      return erledigt <= gesamt;
    }));
    // gruppen holds two rows, so the last report says 2 done.
    QCOMPARE(gemeldet, 2);
    // The institution's private block moved into the business block.
    QCOMPARE(zeile(1, "organisation, strassedienst, plzdienst, ortdienst, teldienst, faxdienst, name, strasse"),
             QString("Kita Nord|Weg 1|10115|Berlin|+49 30 1|+49 30 2||"));
    // The old namespalte 'alt' is replaced by an empty text. The categories are joined with \r in
    // key order, Schulen (1) before Kitas (2), although the links were inserted the other way
    // round.
    QCOMPARE(zeile(1, "namespalte, kategoriespalte"), QString("|Schulen\rKitas"));
    // The person keeps name and private block: the street, then postcode and town on a second
    // line.
    QCOMPARE(zeile(2, "namespalte, adresseprivatspalte"), QString("Schmidt, Anna|Weg 2\r10117 Berlin"));
  }

  void loeschenUndImportierte() {
    TESTDATENBANK(m_db);
    // Rows 1 and 5 carry the marker exactly. Row 2 differs in letter case and row 3 by a trailing
    // blank, and neither is taken.
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, name, letzteaenderungvon) VALUES (1, 'A', 'Excelimport-+@+-'),"
                          " (2, 'B', 'excelimport-+@+-'), (3, 'C', 'Excelimport-+@+- '), (4, 'D', NULL), (5, 'E', 'Excelimport-+@+-');"
                          "INSERT INTO fuehrungen (zaehler, von, gruppennr) VALUES (1, '2025-01-01', 5);"));
    // Only exactly the marker; tours of a deleted address are left without group.
    const std::optional<QList<TGezeigteZeile>> importiert = Importiertelesen(m_modul.Connection);
    QVERIFY(importiert);
    QCOMPARE(importiert->size(), 2);
    // Both imported rows, 1 and 5, are deleted.
    QCOMPARE(Gruppenentfernen(m_modul.Connection, *importiert).geloescht.size(), 2);
    QCOMPARE(m_db.verbindung().einzelwert("SELECT GROUP_CONCAT(zaehler ORDER BY zaehler) FROM gruppen").toString(), QString("2,3,4"));
    QVERIFY(m_db.verbindung().einzelwert("SELECT gruppennr FROM fuehrungen").isNull());
    QList<TGezeigteZeile> gezeigt;
    // Each shown row carries its state as read now; key 99 names no address.
    for (int g : {2, 4, 99})
      gezeigt << TGezeigteZeile{g, Zeilenstandlesen(m_modul.Connection, QStringLiteral("gruppen"), g), {}};
    // Rows 2 and 4 go; key 99 is passed over without a deletion.
    QCOMPARE(Gruppenentfernen(m_modul.Connection, gezeigt).geloescht.size(), 2);
    QCOMPARE(m_db.verbindung().einzelwert("SELECT GROUP_CONCAT(zaehler) FROM gruppen").toString(), QString("3"));
    // One history entry for each deleted address: 1, 5, 2 and 4.
    QCOMPARE(m_db.verbindung().einzelwert("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang = 'Datensatz gelöscht'").toInt(), 4);
  }

  void serienbriefvorlagen() {
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    QVERIFY(QDir(ordner.path()).mkpath("Serienbriefe"));
    // The .docx, .doc, .odt and .dot files count; the .xlsx file and the file starting with "~$"
    // do not.
    for (const char *name : {"Einladung.docx", "alt.doc", "~$Einladung.docx", "Liste.xlsx", "Brief.odt", "Vorlage.dot"}) {
      QFile f(ordner.path() + "/Serienbriefe/" + name);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The templates are looked for in "Serienbriefe" below this path.
    Konfig.zentralervorlagenpfad = ordner.path() + "/";
    // Sorted without regard to letter case, so "alt.doc" comes before "Brief.odt".
    QCOMPARE(Serienbriefvorlagenlesen(), QStringList({"alt.doc", "Brief.odt", "Einladung.docx", "Vorlage.dot"}));
  }

  void mailadressencsv() {
    TDatensatz a("gruppen", {"organisation", "name", "vorname", "anrede", "email", "email1dienst"});
    a.setzen("organisation", "Förderverein \"Süd\"");
    a.setzen("name", "Groß");
    a.setzen("email", "privat@x.de");
    a.setzen("email1dienst", "dienst@x.de");
    // b and c start as copies of a and differ only in the fields set next.
    TDatensatz b = a;
    b.setzen("email1dienst", QVariant());
    b.setzen("organisation", "Zeile\r\nzwei");
    TDatensatz c = a;
    c.setzen("email1dienst", "kein Eintrag");
    // A header line comes first, then one line per row, each ending in \r\n. a uses the business
    // mail, and b, whose business field is empty, uses the private one. c gives no line at all:
    // its business field has no "@", although its private address is set. Fields holding quotes or
    // a line break are quoted, with inner quotes doubled.
    const QByteArray erwartet = QByteArray("Organisation;Name;Vorname;Arede;Mailadresse\r\n") +
                                "\"F\xF6rderverein \"\"S\xFC" "d\"\"\";Gro\xDF;;;dienst@x.de\r\n"
                                "\"Zeile\r\nzwei\";Gro\xDF;;;privat@x.de\r\n";
    QCOMPARE(Mailadressencsv({a, b, c}), erwartet);
  }
};

// Generates main, which runs the private slots in the order declared.
QTEST_MAIN(TestAdresslistenroutinen)
#include "tst_adresslistenroutinen.moc"
