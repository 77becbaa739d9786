/*
 * Checks the placeholder lists built from the document test data for a tour or an address, and the
 * replacement of <name> placeholders in text. For each tour test, init fixes the clock and
 * document folders. The test then builds a TPlatzhalterliste through liste and looks names up as a
 * mail or letter would, with TPlatzhalterwerte, so both the entries present and their German
 * formatting are asserted. All tests share one database loaded in initTestCase, so tests that
 * change tour rows undo the change within the same test.
 */
#include "Dokumentdaten.h"
#include "components/Platzhalter.h"

#include <QtTest>

class TstPlatzhalter : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_d;
  QTemporaryDir m_ordner;

  // A key that is not found yields an empty list, which tourliste checks for.
  TPlatzhalterliste liste(int schluessel, const QString &tabelle = QStringLiteral("fuehrungen"), int guide = 0) {
    const std::optional<TPlatzhalterliste> l = Platzhalterlisteerstellen(schluessel, tabelle, guide);
    return l.value_or(TPlatzhalterliste());
  }
  // A value as a mail looks it up (letter case counts).
  static std::optional<QString> nachschlagen(const TPlatzhalterliste &l, const QString &name) { return TPlatzhalterwerte(l, Qt::CaseSensitive)(name); }
  // <fehlt> marks a name absent from the list, distinct from a present but empty value.
  static QString wert(const TPlatzhalterliste &l, const QString &name) { return nachschlagen(l, name).value_or(QStringLiteral("<fehlt>")); }

private slots:
  void initTestCase() {
    // Every message is answered Ok, so no dialog waits for a user.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    m_db = std::make_unique<Testdatenbank>();
    if (!m_db->bereit())
      return;
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Dokumentdatensql())));
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));
  }
  void init() {
    TESTDATENBANK(*m_db);
    // Document folders point into the temporary folder, and the clock is fixed at 1 March 2024,
    // 8:00, so values derived from the present are the same on every run; cleanup clears the clock
    // again.
    Dokumentkonfigsetzen(m_ordner.filePath("dokumente"), m_ordner.path());
    Uhr::setzen(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
  }
  void cleanup() { Uhr::setzen({}); }

  // The vocabulary of a tour with the values in German formats.
  void tourliste_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("wert");
    QTest::newRow("fuehrungszeitraum_kurz") << "fuehrungszeitraum_kurz" << "05.03.2024, 10:00 Uhr";
    QTest::newRow("fuehrungszeitraum_lang") << "fuehrungszeitraum_lang" << "Dienstag, 05.03.2024 um 10:00 Uhr";
    QTest::newRow("mit Endzeit") << "fuehrungszeitraum_kurz_mit_endzeit" << "05.03.2024, 10:00-11:30";
    QTest::newRow("fuehrungsbeginn") << "fuehrungsbeginn" << "10:00 Uhr";
    QTest::newRow("bis_zeit") << "bis_zeit" << "11:30";
    // 21 days before the tour on 05.03.2024: the leap day 29.02 is 5 days back, and 16 more gives
    // 13.02.2024.
    QTest::newRow("zahlungsdatum_minus21") << "zahlungsdatum_minus21" << "13.02.2024";
    // Seven days before 05.03.2024, across the leap day, gives 27.02.2024.
    QTest::newRow("datumvon_minus7") << "datumvon_minus7" << "27.02.2024";
    QTest::newRow("dauer_in_min") << "dauer_in_min" << "90";
    // The 90 minutes as hours with a decimal comma.
    QTest::newRow("dauer_in_h") << "dauer_in_h" << "1,50";
    QTest::newRow("themenname ohne Nummer") << "themenname" << "Rundgang Altstadt";
    QTest::newRow("themenname_gekuerzt") << "themenname_gekuerzt" << "Rundgang Altstadt";
    QTest::newRow("gesamtpreis") << "gesamtpreis" << "112,50";
    QTest::newRow("preis aus der Abfrage") << "preis" << "4,50";
    QTest::newRow("ansprechpartner_name") << "ansprechpartner_name" << "Müller";
    QTest::newRow("ansprechpartner_anrede_engl") << "ansprechpartner_anrede_engl" << "Mr.";
    QTest::newRow("ansprechpartner_anredelang") << "ansprechpartner_anredelang" << "Sehr geehrter Herr";
    QTest::newRow("ansprechpartner_email") << "ansprechpartner_email" << "hans.mueller@schule.example";
    QTest::newRow("briefkopf") << "briefkopf" << "Schule am See & Co\rHerrn Schulz\rHerrn Müller\rSeestraße 1\r14467 Potsdam\r";
    QTest::newRow("briefkopfzeile3") << "briefkopfzeile3" << "Herrn Müller";
    QTest::newRow("briefkopf_engl") << "briefkopf_engl" << "Schule am See & Co\rMr. Schulz\rMr. Müller\rSeestraße 1\r14467 Potsdam\r";
    QTest::newRow("rechnungsAdressebriefkopf") << "rechnungsAdressebriefkopf" << "Förderverein\rz. Hd. Kasse\rKassenweg 2\r14467 Potsdam";
    QTest::newRow("gesamte_Teilnehmer") << "gesamte_Teilnehmer" << "45";
    QTest::newRow("anzahlgesplitteFuehrungen") << "anzahlgesplitteFuehrungen" << "1 Führung";
    QTest::newRow("aktueller_Nutzer") << "aktueller_Nutzer" << "Ina Zeza";
    QTest::newRow("nutzer_Funktion") << "nutzer_Funktion" << "Besucherdienst";
    QTest::newRow("Web-Feld") << "Web_gruppenname" << "Klasse 7b";
    QTest::newRow("buchungsnr_Herkunft") << "buchungsnr_Herkunft" << "2024-17-Stadtmuseum";
    QTest::newRow("subthema") << "subthema_titel" << "Stadtmauer";
    QTest::newRow("Altersstruktur") << "fuehrungenaltersstruktur" << "12-14 Jahre";
    QTest::newRow("angelegtam_datum") << "angelegtam_datum" << "01.02.2024";
    QTest::newRow("guide_IBAN") << "guide_IBAN" << "DE02120300000000202051";
    QTest::newRow("guide_stundensatz") << "guide_stundensatz" << "30";
    // The hourly rate of 30 times the 1,5 hours gives 45,00.
    QTest::newRow("guide_stundensatzdauer") << "guide_stundensatzdauer" << "45,00";
    QTest::newRow("raum_name") << "raum_name" << "Seminarraum";
    QTest::newRow("raumbelegung_bemerkungen") << "raumbelegung_bemerkungen" << "Stuhlkreis";
    QTest::newRow("sprache_engl") << "sprache_engl" << "german";
    QTest::newRow("bestaetigt Wahr") << "bestaetigt" << "Wahr";
    QTest::newRow("von mit Zeit") << "von" << "05.03.2024 10:00:00";
    // Suffix _1 is the first other tour under the same booking number. Its formats differ from the
    // tour's own, as 14:00 h against 10:00 Uhr shows.
    QTest::newRow("andere Führung: Datum") << "datum_1" << "06.03.2024";
    QTest::newRow("andere Führung: lang") << "fuehrungszeitraum_lang_1" << "Mittwoch, 06.03.2024, um 14:00 Uhr";
    QTest::newRow("andere Führung: kurz") << "fuehrungszeitraum_kurz_1" << "06.03.2024, 14:00 h";
    QTest::newRow("andere Führung: Preis") << "preis_1" << "3,00";
    QTest::newRow("andere Führung: erm.") << "ermaessigt_1" << "Wahr";
    QTest::newRow("andere Führung: Sprache engl") << "sprache_1_engl" << "english";
    // An unused numbered set holds a single blank, not an empty string.
    QTest::newRow("Satz 2 leer") << "datum_2" << " ";
  }
  void tourliste() {
    QFETCH(QString, name);
    QFETCH(QString, wert);
    const TPlatzhalterliste l = liste(42);
    QVERIFY(!l.isEmpty());
    QCOMPARE(this->wert(l, name), wert);
  }

  void aufbau() {
    const TPlatzhalterliste l = liste(42, QStringLiteral("fuehrungen"), 3);
    // Five numbered sets of nine entries come first, in this order.
    QStringList ersteNeun;
    for (int i = 0; i < 9; ++i)
      ersteNeun << l[i].name;
    QCOMPARE(ersteNeun, QStringList({"datum_1", "preis_1", "fuehrungszeitraum_kurz_1", "fuehrungszeitraum_lang_1", "ermaessigt_1",
                                     "themenname_1", "sprache_1", "fuehrungszeitraum_kurz_mit_endzeit_1", "sprache_1_engl"}));
    // Five sets of nine fill indexes 0 to 44, so the next entry sits at 45.
    QCOMPARE(l[45].name, QStringLiteral("aktueller_Nutzer"));
    // Given guide 3, entries for the requested guide appear.
    QCOMPARE(wert(l, "angefragterGuide_Vorname"), QStringLiteral("Petra"));
    QCOMPARE(wert(l, "angefragterGuide_Briefanrede"), QStringLiteral("Sehr geehrte Frau"));
    // No field with "zaehler" in its name; the address's duplicate columns come as delivered.
    for (const TTupel &t : l)
      QVERIFY2(!t.name.contains(QLatin1String("zaehler")), qPrintable(t.name));
    // What the row held when the list read it is the program's check, nothing a letter prints.
    QVERIFY(!nachschlagen(l, "fuehrungsstand"));
    QVERIFY(nachschlagen(l, "sprache_1").has_value());
    // Without a guide key there are no requested-guide entries; a tour without room booking has empty room entries.
    const TPlatzhalterliste ohne = liste(44);
    QVERIFY(!nachschlagen(ohne, "angefragterGuide_Name"));
    QCOMPARE(wert(ohne, "raum_name"), QString());
    QCOMPARE(wert(ohne, "datum_1"), QStringLiteral(" "));
    QCOMPARE(wert(ohne, "gesamte_Teilnehmer"), QStringLiteral("10"));
    QCOMPARE(wert(ohne, "rechnungsAdressebriefkopf"), QString());
    QCOMPARE(wert(ohne, "anrede_engl"), QStringLiteral("Ms."));
    // Without a contact person the tour's address answers.
    QCOMPARE(wert(ohne, "ansprechpartner_name"), QStringLiteral("Smith"));
    QCOMPARE(wert(ohne, "ansprechpartner_anrede_engl"), QStringLiteral("Ms."));
  }

  // Six tours under one booking number: sets 1 to 4 are the first four others by start, set 5 stays blank.
  void buchungsnummerMitSechsFuehrungen() {
    // Participant counts are powers of two, so the total shows exactly which tours were summed.
    QVERIFY(m_db->sqlLaden(QStringLiteral(
        "INSERT INTO fuehrungen (zaehler, von, bis, themennr, teilnehmerzahl, buchungsnr) VALUES "
        "(50, '2024-04-05 10:00', '2024-04-05 11:00', 1, 1, 'B6'), (51, '2024-04-01 10:00', '2024-04-01 11:00', 1, 2, 'B6'),"
        "(52, '2024-04-02 10:00', '2024-04-02 11:00', 1, 4, 'B6'), (53, '2024-04-03 10:00', '2024-04-03 11:00', 1, 8, 'B6'),"
        "(54, '2024-04-04 10:00', '2024-04-04 11:00', 1, 16, 'B6'), (55, '2024-04-06 10:00', '2024-04-06 11:00', 1, 32, 'B6');")));
    const TPlatzhalterliste l = liste(53);
    // Tour 53 itself is left out, and the others are taken by start: 51, 52, 54, 50.
    QCOMPARE(wert(l, "datum_1"), QStringLiteral("01.04.2024"));
    QCOMPARE(wert(l, "datum_2"), QStringLiteral("02.04.2024"));
    QCOMPARE(wert(l, "datum_3"), QStringLiteral("04.04.2024"));
    QCOMPARE(wert(l, "datum_4"), QStringLiteral("05.04.2024"));
    QCOMPARE(wert(l, "datum_5"), QStringLiteral(" "));
    // 8 from tour 53 plus 2, 4, 16 and 1 from tours 51, 52, 54 and 50 gives 31. Tour 55 with 32,
    // the fifth other tour, is not counted.
    QCOMPARE(wert(l, "gesamte_Teilnehmer"), QStringLiteral("31"));
    // Removes the six tours so later tests see the shared data as before.
    QVERIFY(m_db->sqlLaden(QStringLiteral("DELETE FROM fuehrungen WHERE zaehler BETWEEN 50 AND 55;")));
  }

  // The size of a split group; 0 marks a tour that was never split, however many there are.
  void gesplitteteFuehrungen_data() {
    QTest::addColumn<QString>("gesplittetvon");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("nie gesplittet") << "0" << "1 Führung";
    // 42 marks three tours split from 42, counted in the plural.
    QTest::newRow("drei Teile") << "42" << "3 Führungen";
  }
  void gesplitteteFuehrungen() {
    QFETCH(QString, gesplittetvon);
    QFETCH(QString, erwartet);
    // gesplittetvon is set on tours 42 to 44 and reset before the comparison, so a failing check
    // does not leave the rows changed.
    QVERIFY(m_db->sqlLaden("UPDATE fuehrungen SET gesplittetvon = " + gesplittetvon + " WHERE zaehler IN (42, 43, 44);"));
    const TPlatzhalterliste l = liste(42);
    QVERIFY(m_db->sqlLaden(QStringLiteral("UPDATE fuehrungen SET gesplittetvon = NULL WHERE zaehler IN (42, 43, 44);")));
    QCOMPARE(wert(l, "anzahlgesplitteFuehrungen"), erwartet);
  }

  void nichtGefunden() {
    // An unknown key gives no list at all for either table, not an empty list.
    QVERIFY(!Platzhalterlisteerstellen(999, QStringLiteral("fuehrungen"), 0));
    QVERIFY(!Platzhalterlisteerstellen(999, QStringLiteral("sqlgruppen"), 0));
  }

  void adressliste() {
    const TPlatzhalterliste l = liste(11, QStringLiteral("sqlgruppen"));
    QCOMPARE(wert(l, "name"), QStringLiteral("Müller"));
    // A false flag prints as Falsch, as a true one prints as Wahr.
    QCOMPARE(wert(l, "institution"), QStringLiteral("Falsch"));
    QCOMPARE(wert(l, "briefkopf"), QStringLiteral("Herrn\rDr. Hans Müller\rHauptstr. 5\r01234 Dresden\r"));
    QCOMPARE(wert(l, "nutzer_EMail"), QStringLiteral("ina@museum.example"));
    QCOMPARE(wert(l, "raum_name"), QString());
    QCOMPARE(wert(l, "anrede_engl"), QStringLiteral("Mr."));
    // The address list carries no key field and no tour fields.
    QVERIFY(!nachschlagen(l, "zaehler"));
    QVERIFY(!nachschlagen(l, "fuehrungszeitraum_kurz"));
  }

  // One pass; names not in the list stay as written (in HTML as text, so that they show) and are named.
  void ersetzen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maskierung");
    QTest::addColumn<QString>("erwartet");
    QTest::addColumn<QStringList>("offen");
    // Maskierung 0 is plain text, 1 is HTML and 2 is a link. zeit is not in the list and is
    // reported open.
    QTest::newRow("einfach") << "Am <datum> um <zeit>" << 0 << "Am 05.03.2024 um <zeit>" << QStringList{"zeit"};
    // Only the exact spelling datum is replaced, and each other spelling is reported once,
    // although Datum occurs twice.
    QTest::newRow("Groß/klein zählt") << "<Datum> <DATUM> <datum> <Datum>" << 0 << "<Datum> <DATUM> 05.03.2024 <Datum>"
                                      << QStringList{"Datum", "DATUM"};
    QTest::newRow("erster Eintrag gewinnt") << "<doppelt>" << 0 << "eins" << QStringList{};
    // Doppelt matches its own exact entry, zwei, although doppelt comes earlier.
    QTest::newRow("genau so geschriebener Name gewinnt") << "<Doppelt> <DOPPELT>" << 0 << "zwei <DOPPELT>" << QStringList{"DOPPELT"};
    // The <datum> inside the inserted value stays as text, because the input is passed over once.
    QTest::newRow("Eingesetztes wird nicht wieder ersetzt") << "<gruppe>" << 0 << "A & B <datum>" << QStringList{};
    // The value is escaped for HTML, while the <b> tags of the text stay markup and are not
    // reported.
    QTest::newRow("HTML") << "<b><gruppe></b>" << 1 << "<b>A &amp; B &lt;datum&gt;</b>" << QStringList{};
    QTest::newRow("HTML: offene Platzhalter als Text") << "Thema: <Thema>, <THEMA><br>am <datum>" << 1
                                                       << "Thema: &lt;Thema&gt;, &lt;THEMA&gt;<br>am 05.03.2024"
                                                       << QStringList{"Thema", "THEMA"};
    // The spaces, ampersand and angle brackets of the value are percent-encoded.
    QTest::newRow("Link") << "subject=<gruppe>" << 2 << "subject=A%20%26%20B%20%3Cdatum%3E" << QStringList{};
    // A '<' followed by a blank is not taken as a placeholder, and neither is the lone '>'.
    QTest::newRow("spitze Klammern im Text") << "a < b <datum> > c" << 0 << "a < b 05.03.2024 > c" << QStringList{};
  }
  void ersetzen() {
    QFETCH(QString, text);
    QFETCH(int, maskierung);
    QFETCH(QString, erwartet);
    // The entry with the empty name never answers a lookup, as nachschlagenOhneGrossklein also
    // checks.
    const TPlatzhalterliste l{{"datum", "05.03.2024"}, {"doppelt", "eins"}, {"Doppelt", "zwei"}, {"doppelt", "drei"},
                              {"gruppe", "A & B <datum>"}, {"", "leer"}};
    QStringList offen;
    QCOMPARE(Platzhalterersetzen(l, text, TMaskierung(maskierung), &offen), erwartet);
    // QTEST compares offen with the row's offen column.
    QTEST(offen, "offen");
  }

  // Letters look names up without letter case; the first entry still wins.
  void nachschlagenOhneGrossklein() {
    const TPlatzhalterliste l{{"Anrede", "Frau"}, {"anrede", "Herr"}, {"", "leer"}};
    const TPlatzhalterwerte brief(l, Qt::CaseInsensitive);
    // Anrede and anrede both match, and the first entry, Frau, wins.
    QCOMPARE(brief("ANREDE"), std::optional<QString>("Frau"));
    // The empty name finds nothing, even though an entry has it.
    QCOMPARE(brief(""), std::optional<QString>());
    QCOMPARE(TPlatzhalterwerte(l, Qt::CaseSensitive)("anrede"), std::optional<QString>("Herr"));
  }
};

QTEST_MAIN(TstPlatzhalter)
#include "tst_platzhalter.moc"
