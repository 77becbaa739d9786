/*
 * Data-driven Qt tests for the salutation helpers. They cover the letter greeting built from a
 * salutation word, surname, first name and a formal flag, the salutation word translated per
 * language, the long greeting form, the check for German state names, and the address block built
 * from a record. Each *_data slot fills a table whose rows QTest feeds, one at a time, to its
 * paired slot through QFETCH. The block tests build records with the local helper satz. One test
 * installs a message answerer to count the question about which address to use, and clears it
 * again at its end.
 */
#include "components/Briefanreden.h"
#include "platform/Meldungen.h"

#include <QtTest>

// Registers TDatensatz with the meta-type system so that addColumn<TDatensatz> and QFETCH can
// carry whole records in the data table.
Q_DECLARE_METATYPE(TDatensatz)

namespace {
// Builds a record by setting each key/value pair in list order, so a data row reads like the
// fields of the record it tests.
TDatensatz satz(const QList<QPair<QString, QVariant>> &werte) {
  TDatensatz d;
  for (const auto &[k, v] : werte)
    d.setzen(k, v);
  return d;
}
}

class TstBriefanreden : public QObject {
  Q_OBJECT
private slots:
  // A trailing blank or lower case in the word still gives the male form. Formal rows greet by
  // surname and informal rows by first name. The expected formal female forms end without a comma.
  // "MS." counts as a woman, and an unknown word gives the neutral greeting with no name.
  void briefanrede_data() {
    QTest::addColumn<QString>("anrede");
    QTest::addColumn<bool>("formal");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("Herr mit Blank, formal") << "Herr " << true << "Sehr geehrter Herr Muster,";
    QTest::newRow("Herrn informell") << "herrn" << false << "Lieber Max,";
    QTest::newRow("Frau formal ohne Komma") << "Frau" << true << "Sehr geehrte Frau Muster";
    QTest::newRow("Frau informell") << "Frau" << false << "Liebe Max,";
    QTest::newRow("Ms.") << "MS." << true << "Sehr geehrte Frau Muster";
    QTest::newRow("sonst") << "Firma" << false << "Sehr geehrte Damen und Herren";
  }
  void briefanrede() {
    QFETCH(QString, anrede);
    QFETCH(bool, formal);
    QFETCH(QString, erwartet);
    // Surname and first name are fixed, so only the salutation word and the formal flag vary
    // between rows.
    QCOMPARE(Briefanredeermitteln(anrede, QStringLiteral("Muster"), QStringLiteral("Max"), formal), erwartet);
  }

  // The salutation word is matched ignoring case, but the language name is matched exactly.
  // "Englisch" therefore counts as another language and returns the capitalised German word.
  // English maps an unknown word to an empty string.
  void anredewort_data() {
    QTest::addColumn<QString>("sprache");
    QTest::addColumn<QString>("anrede");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("deutsch herr") << "deutsch" << "herr" << "Herr";
    QTest::newRow("deutsch Herrn bleibt") << "deutsch" << "Herrn" << "Herrn";
    QTest::newRow("englisch Herrn") << "englisch" << "Herrn" << "Mr.";
    QTest::newRow("englisch Frau") << "englisch" << "Frau" << "Ms.";
    QTest::newRow("englisch Firma") << "englisch" << "Firma" << "";
    QTest::newRow("französisch Frau") << "französisch" << "FRAU" << "Mme.";
    QTest::newRow("Englisch groß: andere Sprache") << "Englisch" << "herr" << "Herr";
  }
  void anredewort() {
    QFETCH(QString, sprache);
    QFETCH(QString, anrede);
    QFETCH(QString, erwartet);
    QCOMPARE(Anredeuebersetzen(sprache, anrede), erwartet);
  }

  // German words give the German long form whatever their case, and "HERRN" becomes "Herr". "Mrs"
  // gets an English form with a period added. A title such as "Dr." yields a null string.
  void anredelang() {
    QCOMPARE(Anredelangermitteln(QStringLiteral("frau")), QStringLiteral("Sehr geehrte Frau"));
    QCOMPARE(Anredelangermitteln(QStringLiteral("HERRN")), QStringLiteral("Sehr geehrter Herr"));
    QCOMPARE(Anredelangermitteln(QStringLiteral("Mrs")), QStringLiteral("Dear Mrs."));
    QCOMPARE(Anredelangermitteln(QStringLiteral("Dr.")), QString());
  }

  // Mixed case, lower case with a hyphen, and capitals with a capital umlaut are all accepted.
  void bundeslaender() {
    QVERIFY(Bundeslandpruefen(QStringLiteral("Bayern")));
    QVERIFY(Bundeslandpruefen(QStringLiteral("nordrhein-westfalen")));
    QVERIFY(Bundeslandpruefen(QStringLiteral("Thüringen")));
    QVERIFY(Bundeslandpruefen(QStringLiteral("THÜRINGEN")));
    // Only a to z change case: a small umlaut in capitals is no state.
    QVERIFY(!Bundeslandpruefen(QStringLiteral("thüringen")));
    // A country name that is not a German state is rejected.
    QVERIFY(!Bundeslandpruefen(QStringLiteral("Österreich")));
  }

  // Each row gives a record, the table name the block is built for, the language, and the expected
  // lines in order.
  void adressblock_data() {
    QTest::addColumn<TDatensatz>("satz");
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<QString>("sprache");
    QTest::addColumn<QStringList>("zeilen");
    // A German state in "land" is not printed before the postcode. The title and first name come
    // before the surname on the name line.
    QTest::newRow("privat, Bundesland ohne Vorsatz")
        << satz({{"anrede", "Herr"}, {"titel", "Dr."}, {"vorname", "Hans"}, {"name", "Müller"}, {"strasse", "Hauptstr. 5"},
                 {"plz", "01234"}, {"ort", "Dresden"}, {"land", "Sachsen"}})
        << "sqlgruppen" << "deutsch" << QStringList{"Herr", "Dr. Hans Müller", "Hauptstr. 5", "01234 Dresden"};
    // "AUSLAND" makes the "staat" value lead the town line. English turns "Frau" into "Ms.".
    QTest::newRow("Ausland mit Staat, englisch")
        << satz({{"anrede", "Frau"}, {"vorname", "Jane"}, {"name", "Smith"}, {"strasse", "1 High Street"}, {"plz", "OX1 1AA"},
                 {"ort", "Oxford"}, {"land", "AUSLAND"}, {"staat", "England"}})
        << "sqlgruppen" << "englisch" << QStringList{"Ms.", "Jane Smith", "1 High Street", "England OX1 1AA Oxford"};
    // With "institution" set and a service street, the service address is used. An "organisation2"
    // equal to "organisation" is not repeated, and "Deutschland" is not printed.
    QTest::newRow("dienstlich mit Organisation")
        << satz({{"institution", 1}, {"organisation", "Schule am See"}, {"organisation2", "Schule am See"}, {"abteilung", "Sekretariat"},
                 {"anrede", "Herrn"}, {"name", "Schulz"}, {"strassedienst", "Seestraße 1"}, {"plzdienst", "14467"},
                 {"ortdienst", "Potsdam"}, {"landdienst", "Deutschland"}})
        << "sqlgruppen" << "deutsch" << QStringList{"Schule am See", "Sekretariat", "Herrn Schulz", "Seestraße 1", "14467 Potsdam"};
    // An institution with only a private street is addressed privately. The missing salutation
    // leaves the first line empty.
    QTest::newRow("Institution nur mit Privatstraße ist privat")
        << satz({{"institution", 1}, {"name", "Schulz"}, {"strasse", "Weg 1"}, {"plz", "1"}, {"ort", "X"}})
        << "fuehrungen" << "deutsch" << QStringList{"", "Schulz", "Weg 1", "1 X"};
    // Without "institution", a service street that is the only street is still used, and a foreign
    // country leads the town line.
    QTest::newRow("Adressliste: nur Dienststraße")
        << satz({{"name", "Schulz"}, {"strassedienst", "Amt 2"}, {"plzdienst", "2"}, {"ortdienst", "Y"}, {"landdienst", "Polen"}})
        << "gruppenmaske" << "deutsch" << QStringList{"", "Schulz", "Amt 2", "Polen 2 Y"};
  }
  void adressblock() {
    QFETCH(TDatensatz, satz);
    QFETCH(QString, tabelle);
    QFETCH(QString, sprache);
    QFETCH(QStringList, zeilen);
    // No contact record and an empty separator, which gives the default line ending checked below.
    const TAdressblock b = Adressblockerstellen(satz, nullptr, tabelle, {}, sprache);
    QCOMPARE(b.zeilen, zeilen);
    // With the default separator, every line, the last one included, ends in a carriage return.
    // Four lines therefore give four of them.
    QCOMPARE(b.block, zeilen.join(QLatin1Char('\r')) + QLatin1Char('\r'));
  }

  // A contact with the same salutation, title and name as the record is written once; another contact gets its own line.
  void kontaktzeile() {
    const TDatensatz s = satz({{"institution", 1}, {"organisation", "Museum"}, {"anrede", "Herr"}, {"name", "Schulz"},
                               {"strassedienst", "A 1"}, {"plzdienst", "1"}, {"ortdienst", "X"}});
    const TDatensatz gleich = satz({{"anrede", "Herr"}, {"name", "Schulz"}});
    const TDatensatz anders = satz({{"anrede", "Frau"}, {"name", "Berg"}});
    // The contact's salutation and name equal the record's, so no extra line appears.
    QCOMPARE(Adressblockerstellen(s, &gleich, "fuehrungen", {}, {}).zeilen, QStringList({"Museum", "Herr Schulz", "A 1", "1 X"}));
    // A different contact gets its line right after the record's name line and before the street.
    // With "|" as separator, the block also ends in "|".
    QCOMPARE(Adressblockerstellen(s, &anders, "fuehrungen", "|", {}).block, QStringLiteral("Museum|Herr Schulz|Frau Berg|A 1|1 X|"));
  }

  // Armed, the question comes for the first block with both streets only; "privat" picks the private address.
  void adressartFragen() {
    const TDatensatz s = satz({{"institution", 1}, {"name", "Schulz"}, {"strasse", "Privatweg 1"}, {"plz", "1"}, {"ort", "X"},
                               {"strassedienst", "Amt 2"}, {"plzdienst", "2"}, {"ortdienst", "Y"}});
    int fragen = 0;
    // Counts each question. It answers Nein when the second button is titled "privat" and Ja
    // otherwise, and Nein selects the private address.
    Meldungen::beantworterSetzen([&](const Meldungsanfrage &a) {
      ++fragen;
      return a.knopftitel.value(1) == QLatin1String("privat") ? Antwort::Nein : Antwort::Ja;
    });
    // The flag is passed by pointer. The first block clears it, so the second block asks nothing
    // and uses the service street.
    bool armiert = true;
    QCOMPARE(Adressblockerstellen(s, nullptr, "sqlgruppen", {}, {}, &armiert).zeile(3), QStringLiteral("Privatweg 1"));
    QVERIFY(!armiert);
    QCOMPARE(Adressblockerstellen(s, nullptr, "sqlgruppen", {}, {}, &armiert).zeile(2), QStringLiteral("Amt 2"));
    QCOMPARE(fragen, 1);
    // Clears the answerer so that later slots do not reach this lambda and its captured counter.
    Meldungen::beantworterSetzen({});
  }
};

// Generates main, which creates the application object and runs every private slot of the class in
// order.
QTEST_MAIN(TstBriefanreden)
#include "tst_briefanreden.moc"
