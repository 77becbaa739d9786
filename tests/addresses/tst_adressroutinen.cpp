/*
 * Checks the single-address routines: normalising telephone numbers, suggesting a letter's
 * salutation, building mail lists and computing the derived display columns. It also covers
 * creating addresses and contact persons, permission and duplicate checks, billing addresses,
 * deleting with its questions, opening the editor and looking up origins. initTestCase fixes the
 * clock at kJetzt, makes the temporary folder the program folder with a config.ini naming the
 * facility, and answers questions from m_antworten, then with Ja. init clears the recorded
 * messages and the queue and sets a known user and configuration. Database tests call leeren first
 * and load only the rows they need.
 */
#include "Testdatenbank.h"
#include "addresses/Adressroutinen.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fixed time of the clock; the creation stamps are compared against it exactly.
const QDateTime kJetzt = Wandzeit(QDate(2025, 3, 4), QTime(10, 15));

} // namespace

class TestAdressroutinen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Its Gruppen table reads rows back by key after a routine has written them.
  TDatenbank m_modul;
  // Serves as the program folder, so the config.ini written here is the one the routines see.
  QTemporaryDir m_ordner;
  QList<Antwort> m_antworten;  // answers to the next questions, in order (then "&Ja")

  TVerbindung &v() { return m_db.verbindung(); }
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte); }
  // Truncate replaces the whole file, so switching the facility and back leaves exactly one entry.
  void einrichtungSetzen(const QString &name) {
    QFile f(m_ordner.filePath("config.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[global]\r\nEinrichtung=%1\r\n").arg(name).toUtf8());
  }
  // Called at the start of each database test, because init does not touch the tables.
  void leeren() {
    // With the addresses their search pieces and single-visitor bookings go.
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppen; DELETE FROM fuehrungen; DELETE FROM raumbelegungen; DELETE FROM gruppenbrechtigungen;"
                          "DELETE FROM gruppennrkategorienr; DELETE FROM kategorien; DELETE FROM gruppenrechnungsadressen;"
                          "DELETE FROM gruppennrverteilerprionr; DELETE FROM nutzerhistorie; DELETE FROM herkunft;"
                          "DELETE FROM herkunftzuordnung; DELETE FROM fuehrungeneinzelbesucher; DELETE FROM gruppentrigramme;"
                          "DELETE FROM gruppensuchnachtrag;"));
  }

private slots:
  void initTestCase() {
    // The temporary folder becomes the program folder, and the facility starts as Kestrafon.
    Programmordnersetzen(m_ordner.path());
    einrichtungSetzen("Kestrafon");
    Uhr::setzen(kJetzt);
    // Each question takes the next queued answer; once the queue is empty, every question gets Ja.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &) {
      return m_antworten.isEmpty() ? Antwort::Ja : m_antworten.takeFirst();
    });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    // Clock, folder, answerer and configuration go back to their defaults after the last test.
    Uhr::setzen({});
    Programmordnersetzen({});
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    // Meldungen::gezeigt then lists only the texts shown during this test.
    Meldungen::gezeigtLeeren();
    m_antworten.clear();
    Konfig = TKonfig();
    // User 7 with full name "Erika Muster": creation stores the number in angelegtvonnutzernr and
    // the full name in letzteaenderungvon, as gruppeAnlegen shows.
    Konfig.Benutzernr = 7;
    Konfig.Benutzername = "em";
    Konfig.vollstaendigerbenutzername = "Erika Muster";
    // Taken as zahlungsart of a new address.
    Konfig.default_zahlungsart = "Überweisung";
    // Taken as herkunft of the new rows that get an origin.
    Konfig.BenutzerHerkunft = "Südflügel";
    // With this set, a new address starts with telefon "+49 30 ".
    Konfig.Fuherung4930inTeleintragen = true;
    // Grants the write right that deleting checks; loeschenOhneRechtOderSchluessel clears it.
    Konfig.benutzergruppenverwschreiben = true;
  }

  // --- Telephone numbers ------------------------------------------------------------------

  void telefon_data() {
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("erwartet");
    // Each row also checks that the expected result, fed in again, comes back unchanged. Area code
    // and number are split at a blank, bracket, hyphen or slash, and the leading 0 becomes "+49 ".
    QTest::newRow("Vorwahl mit Leerzeichen") << "030 123456" << "+49 30 123456";
    QTest::newRow("Vorwahl in Klammern") << "(030) 123 456" << "+49 30 123456";
    QTest::newRow("Bindestrich") << "030-123456" << "+49 30 123456";
    QTest::newRow("Schrägstrich") << "0351/4711" << "+49 351 4711";
    // The blank is dropped and the hyphen splits instead: "030 12" joins into area 3012, leaving
    // 3456 as the number.
    QTest::newRow("Bindestrich vor Leerzeichen") << "030 12-3456" << "+49 3012 3456";
    // A leading 00 before the country code becomes "+".
    QTest::newRow("00 und Landeskennung") << "0049 30 123456" << "+49 30 123456";
    QTest::newRow("schon normal") << "+49 30 123456" << "+49 30 123456";
    // The 0 of the area code is dropped after a country code.
    QTest::newRow("Plus mit Null der Vorwahl") << "+49 030 123456" << "+49 30 123456";
    QTest::newRow("(00 in Klammern") << "(0049) 40 1234567" << "+49 40 1234567";
    QTest::newRow("einstellige Landeskennung") << "+1 212 5551234" << "+1 212 5551234";
    // Digits without a leading 0 get Berlin's area 30.
    QTest::newRow("ohne Vorwahl: Berlin") << "123456" << "+49 30 123456";
    // A country and area code with no number after them gives an empty text.
    QTest::newRow("nur Vorgabe") << "+49 30" << "";
    QTest::newRow("Vorgabe mit Leerzeichen") << "+49 30 " << "";
    QTest::newRow("leer") << "" << "";
    // Not clear enough to rewrite: the text stays as it is.
    QTest::newRow("Buchstaben") << "030 123456 App. 12" << "030 123456 App. 12";
    // From here on, each input is returned as typed.
    QTest::newRow("Landeskennung ohne Abstand") << "+4930123456" << "+4930123456";
    // Country codes of three digits are left alone, whether written with "+" or with "00".
    QTest::newRow("dreistellige Landeskennung") << "+353 1 2345678" << "+353 1 2345678";
    QTest::newRow("00 dreistellig") << "00353 1 2345678" << "00353 1 2345678";
    QTest::newRow("Landeskennung ohne Vorwahl") << "+49 30123456" << "+49 30123456";
    // Without a separator the area code cannot be told from the number.
    QTest::newRow("Null ohne Trenner") << "030123456" << "030123456";
    QTest::newRow("Vorwahl mit Zeichen") << "030/123 45-6" << "030/123 45-6";
    QTest::newRow("Plus mitten drin") << "030 123+456" << "030 123+456";
    QTest::newRow("Mailadresse") << "info@beispiel.de" << "info@beispiel.de";
  }
  void telefon() {
    QFETCH(QString, eingabe);
    QFETCH(QString, erwartet);
    QCOMPARE(Telefonnummernormalisieren(eingabe), erwartet);
    // What is normal stays normal.
    if (!erwartet.isEmpty())
      QCOMPARE(Telefonnummernormalisieren(erwartet), erwartet);
  }

  void telefonVorwahlbehalten() {
    // With the area kept, a blank does not split off an area code: Berlin is assumed.
    QCOMPARE(Telefonnummernormalisieren("12 3456789", false), QString("+49 12 3456789"));
    QCOMPARE(Telefonnummernormalisieren("12 3456789", true), QString("+49 30 123456789"));
  }

  // --- Salutation and mail list -----------------------------------------------------------

  void briefanrede_data() {
    QTest::addColumn<QString>("anrede");
    QTest::addColumn<QString>("organisation");
    QTest::addColumn<QString>("erwartet");
    // The salutation is matched without letter case ("frau", "HERRN"). In these rows "Abgeordnete"
    // or "Abgeordneter" is added for "Deutscher Bundestag".
    QTest::newRow("Frau") << "Frau" << "Schule" << "Sehr geehrte Frau";
    QTest::newRow("Frau im Bundestag") << "frau" << "Deutscher Bundestag" << "Sehr geehrte Frau Abgeordnete";
    QTest::newRow("Herr im Bundestag") << "Herr" << "Deutscher Bundestag" << "Sehr geehrter Herr Abgeordneter";
    QTest::newRow("Herrn") << "HERRN" << "" << "Sehr geehrter Herr";
    // An empty salutation gives the general form whatever the organisation; so does "Familie".
    QTest::newRow("leer") << "" << "Bundestag" << "Sehr geehrte Damen und Herren";
    QTest::newRow("Familie") << "Familie" << "" << "Sehr geehrte Damen und Herren";
  }
  void briefanrede() {
    QFETCH(QString, anrede);
    QFETCH(QString, organisation);
    QFETCH(QString, erwartet);
    QCOMPARE(Briefanredevorschlagen(anrede, organisation), erwartet);
  }

  void mailadressen() {
    // Builds a row holding only the given columns, so a row can lack a mail column altogether.
    auto zeile = [](const QStringList &spalten, const QStringList &werte) {
      TDatensatz z("gruppen", spalten);
      for (int i = 0; i < spalten.size(); ++i)
        z.setzen(spalten[i], werte[i]);
      return z;
    };
    const QStringList alle{"email1dienst", "email", "email2", "email2dienst"};
    const QList<TDatensatz> zeilen{
        zeile(alle, {"dienst@a.de", "privat@a.de", "", ""}),    // business address first
        zeile(alle, {"", "privat@b.de", "zwei@b.de", ""}),      // else the private one
        zeile(alle, {"", "", "zwei@c.de", ""}),                 // the row has email: it is empty
        zeile(alle, {"", "keine Adresse", "", ""}),             // no "@"
        zeile({"email2dienst"}, {"nur@d.de"}),                  // the only column it has
    };
    // Rows 3 and 4 give no address; the rest are joined with the separator exactly as given.
    QCOMPARE(Mailadressenlisteerstellen(zeilen, "; "), QString("dienst@a.de; privat@b.de; nur@d.de"));
    // No rows give an empty text, without a separator.
    QCOMPARE(Mailadressenlisteerstellen({}, ";"), QString());
  }

  // --- Derived columns --------------------------------------------------------------------

  void spaltenBerechnen_data() {
    QTest::addColumn<QVariantMap>("werte");
    QTest::addColumn<QString>("spalte");
    QTest::addColumn<QString>("erwartet");
    const QVariantMap person{{"name", "Muster"}, {"vorname", "Erika"}, {"position", "Leitung"}};
    // A person shows as "name, vorname".
    QTest::newRow("Person") << person << "namespalte" << "Muster, Erika";
    QVariantMap inst = person;
    inst["organisation"] = "Kita Nord";
    // With an organisation, the position follows in brackets.
    QTest::newRow("Institution mit Name") << inst << "namespalte" << "Muster, Erika (Leitung)";
    // Without a name, the column starts with \r and shows the position; the department is left out
    // when a position is there.
    QTest::newRow("Institution ohne Name") << QVariantMap{{"organisation", "Kita"}, {"position", "Leitung"}, {"abteilung", "A"}}
                                           << "namespalte" << "\rLeitung";
    QTest::newRow("nur Abteilung") << QVariantMap{{"organisation", "Kita"}, {"abteilung", "Verwaltung"}} << "namespalte"
                                   << "\rVerwaltung";
    // An organisation alone gives an empty column.
    QTest::newRow("Institution ohne alles") << QVariantMap{{"organisation", "Kita"}} << "namespalte" << "";
    const QVariantMap dienst{{"strassedienst", "Hauptstr. 1"}, {"plzdienst", "10115"}, {"ortdienst", "Berlin"},
                             {"landdienst", "Berlin"}, {"staatdienst", "Deutschland"}};
    // The lines are street, then postcode and town, then state and country joined by ", ".
    QTest::newRow("Dienstadresse") << dienst << "adressedienstspalte" << "Hauptstr. 1\r10115 Berlin\rBerlin, Deutschland";
    // Without a postcode, Bonn is dropped, and the country follows the street after ", ".
    QTest::newRow("Ort ohne PLZ") << QVariantMap{{"strasse", "Weg 2"}, {"ort", "Bonn"}, {"staat", "Deutschland"}}
                                  << "adresseprivatspalte" << "Weg 2, Deutschland";
    // State and country alone give nothing.
    QTest::newRow("ohne Straße und Ort kein Staat") << QVariantMap{{"land", "Bayern"}, {"staat", "Deutschland"}}
                                                    << "adresseprivatspalte" << "";
    // Without a street the first line stays empty, so the text starts with \r.
    QTest::newRow("PLZ und Ort ohne Straße") << QVariantMap{{"plz", "80331"}, {"ort", "München"}} << "adresseprivatspalte"
                                             << "\r80331 München";
    // The column has three lines. In these rows tel2dienst is taken before teldienst and
    // handydienst before handy, and telefon makes the third line, which the next row leaves empty.
    QTest::newRow("Telefone") << QVariantMap{{"teldienst", "1"}, {"tel2dienst", "2"}, {"handy", "3"}, {"telefon", "4"}}
                              << "telefonspalte" << "2\r3\r4";
    QTest::newRow("Telefon dienstlich") << QVariantMap{{"teldienst", "1"}, {"handydienst", "5"}, {"handy", "3"}}
                                        << "telefonspalte" << "1\r5\r";
    // homepagedienst comes first, then an empty second line, then the private mail.
    QTest::newRow("Mail") << QVariantMap{{"homepagedienst", "www.a.de"}, {"email", "p@a.de"}} << "mailspalte"
                          << "www.a.de\r\rp@a.de";
  }
  void spaltenBerechnen() {
    QFETCH(QVariantMap, werte);
    QFETCH(QString, spalte);
    QFETCH(QString, erwartet);
    // The row starts without columns and gets one through setzen for each map entry.
    TDatensatz g("gruppen", {});
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
      g.setzen(it.key(), it.value());
    Gruppenspaltenberechnen(g, {});
    QCOMPARE(g.alsText(spalte), erwartet);
  }

  void spaltenAktualisieren() {
    TESTDATENBANK(m_db);
    leeren();
    // Category keys 3 and 1 are loaded in that order; row 10 also links to 99, which names no
    // category.
    QVERIFY(m_db.sqlLaden(
        "INSERT INTO kategorien (zaehler, kategorie) VALUES (3, 'Schule'), (1, 'Presse');"
        "INSERT INTO gruppen (zaehler, name, vorname, organisation, strassedienst, plzdienst, ortdienst, namespalte) VALUES"
        " (10, 'Muster', 'Erika', 'Kita Nord', 'Hauptstr. 1', '10115', 'Berlin', 'veraltet'),"
        " (11, 'Leer', NULL, NULL, NULL, NULL, NULL, NULL);"
        "INSERT INTO gruppennrkategorienr (gruppennr, kategorienr) VALUES (10, 3), (10, 99), (10, 1);"));
    m_db.verwaisteErlaubt();  // the link to category 99 names none on purpose
    // Recomputes the derived columns of row 10 from the table and writes them back, replacing
    // namespalte 'veraltet'.
    QVERIFY(Gruppenspaltenaktualisieren(10));
    const TDatensatz g = *m_modul.Gruppen.finden(10);
    QCOMPARE(g.alsText("namespalte"), QString("Muster, Erika"));
    // No state or country is set, so the address has two lines.
    QCOMPARE(g.alsText("adressedienstspalte"), QString("Hauptstr. 1\r10115 Berlin"));
    // By category key; the link to a missing category is skipped.
    QCOMPARE(g.alsText("kategoriespalte"), QString("Presse\rSchule"));
    // The head of a letter to the address: a person with only a business address is written to there.
    QCOMPARE(g.alsText("briefkopfspalte"), QString("\rErika Muster\rHauptstr. 1\r10115 Berlin\r"));
    // The same categories in the same order as the column, as a list.
    QCOMPARE(Gruppenkategorienermitteln(10), (QStringList{"Presse", "Schule"}));

    // A text longer than the column is cut, not refused.
    QVERIFY(m_db.sqlLaden("UPDATE gruppen SET strassedienst = REPEAT('S', 250), plzdienst = '1', ortdienst = 'x',"
                          " landdienst = 'Berlin' WHERE zaehler = 11;"));
    // strassedienst is 250 characters long. With "\r1 x\rBerlin" the text would be 257, so the
    // stored column keeps the first 255: 250 + 1 + 3 + 1.
    QVERIFY(Gruppenspaltenaktualisieren(11));
    QCOMPARE(m_modul.Gruppen.finden(11)->alsText("adressedienstspalte"), QString(250, 'S') + "\r1 x\r");  // cut at 255
    // There is no row 12345, so the call gives false.
    QVERIFY(!Gruppenspaltenaktualisieren(12345));
    // Neither the cut text nor the missing key shows a message.
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  // --- Creating ---------------------------------------------------------------------------

  void gruppeAnlegen() {
    TESTDATENBANK(m_db);
    leeren();
    TDatensatz zeile;
    // The apostrophe is stored as given, and the unknown column "gibtsnicht" is left out rather
    // than making the call fail; zeile receives the row as stored.
    const int k = Gruppeanlegen(true, false, {{"organisation", "Kita O'Neil"}, {"gibtsnicht", 1}}, &zeile);
    QVERIFY(k > 0);
    QCOMPARE(zeile.alsInt("zaehler"), k);
    const TDatensatz g = *m_modul.Gruppen.finden(k);
    QCOMPARE(g.alsText("organisation"), QString("Kita O'Neil"));
    QCOMPARE(g.alsInt("angelegtvonnutzernr"), 7);
    // Both stamps equal the fixed clock.
    QCOMPARE(g.alsDatumZeit("angelegtam"), kJetzt);
    QCOMPARE(g.alsDatumZeit("letzteaenderung"), kJetzt);
    QCOMPARE(g.alsText("letzteaenderungvon"), QString("Erika Muster"));
    QVERIFY(g.alsBool("institution"));
    // The flag is written as false, not left NULL.
    QVERIFY(!g.istNull("datennichtweiterverarbeit") && !g.alsBool("datennichtweiterverarbeit"));
    QCOMPARE(g.alsText("zahlungsart"), QString("Überweisung"));
    // Comes from Fuherung4930inTeleintragen, set in init.
    QCOMPARE(g.alsText("telefon"), QString("+49 30 "));
    // Outside Larvenau neither origin nor country nor web flags.
    QVERIFY(g.istNull("herkunft") && g.istNull("staat") && g.istNull("webimport") && g.istNull("auswebabfrage"));
    QCOMPARE(zeile.alsText("zahlungsart"), QString("Überweisung"));  // the stored row, for later saves

    // With the flag off, the second address gets no telefon, and the institution false passed in
    // is stored.
    Konfig.Fuherung4930inTeleintragen = false;
    const int person = Gruppeanlegen(false, true, {{"name", "Muster"}, {"institution", false}});
    const TDatensatz p = *m_modul.Gruppen.finden(person);
    QVERIFY(!p.alsBool("institution"));
    QVERIFY(p.istNull("telefon"));
    QCOMPARE(p.alsText("name"), QString("Muster"));
  }

  void gruppeAnlegenLarvenau() {
    TESTDATENBANK(m_db);
    leeren();
    // Only this call sees Larvenau. The file is switched back before the checks, so later tests
    // run as Kestrafon.
    einrichtungSetzen("Larvenau");
    const int k = Gruppeanlegen(true, true);
    einrichtungSetzen("Kestrafon");
    const TDatensatz g = *m_modul.Gruppen.finden(k);
    // herkunft is the user's origin from the configuration, and both country fields are filled.
    QCOMPARE(g.alsText("herkunft"), QString("Südflügel"));
    QCOMPARE(g.alsText("staat"), QString("Deutschland"));
    QCOMPARE(g.alsText("staatdienst"), QString("Deutschland"));
    QVERIFY(g.alsBool("webimport") && g.alsBool("auswebabfrage"));
    // These flags are written as false, not NULL.
    for (const char *flag : {"geberinnerung", "kontaktqhv", "kontaktrwp"})
      QVERIFY2(!g.istNull(flag) && !g.alsBool(flag), flag);
    QVERIFY(!g.alsBool("institution"));
  }

  void ansprechpartnerAnlegen() {
    TESTDATENBANK(m_db);
    leeren();
    const int gruppe = Gruppeanlegen(true, false);
    TDatensatz zeile;
    // The contact is a new gruppen row with its own key, linked to the main address through
    // ansprechpartnervon.
    const int k = Ansprechpartneranlegen(gruppe, true, {{"name", "Kontakt"}}, &zeile);
    QVERIFY(k > 0 && k != gruppe);
    const TDatensatz a = *m_modul.Gruppen.finden(k);
    QCOMPARE(a.alsInt("ansprechpartnervon"), gruppe);
    // A contact gets "Frau", the user's origin and both web flags, here outside Larvenau as well.
    QCOMPARE(a.alsText("anrede"), QString("Frau"));
    QCOMPARE(a.alsText("herkunft"), QString("Südflügel"));
    QCOMPARE(a.alsText("name"), QString("Kontakt"));
    QVERIFY(!a.alsBool("institution") && !a.istNull("institution"));
    QVERIFY(a.alsBool("webimport") && a.alsBool("auswebabfrage"));
    QCOMPARE(a.alsDatumZeit("angelegtam"), kJetzt);
    // Unlike Gruppeanlegen, no name of the last changer is written.
    QVERIFY(a.istNull("letzteaenderungvon"));
    QCOMPARE(zeile.alsInt("ansprechpartnervon"), gruppe);

    // No main address: nothing is written.
    QCOMPARE(Ansprechpartneranlegen(0, false), 0);
    // Still only the main address and its contact.
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen").toInt(), 2);
  }

  void anlegenFehlschlag() {
    TESTDATENBANK(m_db);
    leeren();
    // A value the column cannot take: reported, no key, no row.
    QCOMPARE(Gruppeanlegen(false, false, {{"angelegtvonnutzernr", "keine Zahl"}}), 0);
    // The failing insert shows this message and returns key 0.
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Fehlerhafte SQL-Abfrage."});
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen").toInt(), 0);
  }

  // --- Permission, duplicates, billing ----------------------------------------------------

  void berechtigung_data() {
    QTest::addColumn<int>("gruppe");
    QTest::addColumn<int>("nutzer");
    QTest::addColumn<bool>("erlaubt");
    // A group without permission rows is open to every user.
    QTest::newRow("ohne Zeilen: alle") << 1 << 7 << true;
    QTest::newRow("genannt") << 2 << 7 << true;
    // Once rows exist, only the named users may open the group. Group 3 has a NULL user row
    // besides user 9, and that row does not open it to user 7.
    QTest::newRow("nicht genannt") << 2 << 8 << false;
    QTest::newRow("nur fremde") << 3 << 7 << false;
  }
  void berechtigung() {
    TESTDATENBANK(m_db);
    QFETCH(int, gruppe);
    QFETCH(int, nutzer);
    QFETCH(bool, erlaubt);
    leeren();
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, name) VALUES (1, 'Offen'), (2, 'Genannt'), (3, 'Fremd');"
                          "INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) VALUES (2, 9), (2, 7), (3, 9), (3, NULL);"));
    Konfig.Benutzernr = nutzer;
    QCOMPARE(Gruppenberechtigungpruefen(gruppe), erlaubt);
  }

  void doppelt() {
    TESTDATENBANK(m_db);
    leeren();
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, name, strasse, strassedienst, organisation) VALUES"
                          " (1, 'Muster', 'Hauptstraße 1-3', NULL, 'Kita'),"
                          " (2, 'Muster', '', 'Am Weg 5', NULL),"
                          " (3, 'Anders', 'hauptstrasse 13', NULL, 'Kita');"));
    // Matches row 1: "hauptstrasse 13" and "Hauptstraße 1-3" agree once case, "-" and "ß" are
    // evened out, and name and organisation are the same.
    QVERIFY(Gruppedoppeltpruefen("Muster", "hauptstrasse 13", 0, "Kita"));
    QVERIFY(!Gruppedoppeltpruefen("Muster", "hauptstrasse 13", 1, "Kita"));  // never the own row
    QVERIFY(!Gruppedoppeltpruefen("Muster", "hauptstrasse 13", 0, "kita"));  // organisation exactly
    // Row 2's business street matches while its private street is empty, and the empty
    // organisation matches its NULL.
    QVERIFY(Gruppedoppeltpruefen("Muster", "Am-Weg 5", 0, ""));               // business street, NULL as empty
    // Same street and organisation but another name, so there is no match.
    QVERIFY(!Gruppedoppeltpruefen("Niemand", "Hauptstraße 1-3", 0, "Kita"));
  }

  // A school's name is NULL or '' (the editor leaves it NULL), its address the business
  // block; a person of the same street has a name and no organisation. The street is compared
  // without letter case, blanks and "-", with "ß" as "ss"; the organisation exactly.
  void doppeltOhneNamen_data() {
    QTest::addColumn<QString>("leer");  // how the school's name is stored
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("strasse");
    QTest::addColumn<int>("eigener");
    QTest::addColumn<QString>("organisation");
    QTest::addColumn<bool>("doppelt");
    // Every case runs twice: once with the school's name stored as NULL and once as ''.
    for (const char *leer : {"NULL", "''"}) {
      // Names the row after the case and the stored form, and fills the first column.
      const auto zeile = [leer](const char *fall) -> QTestData & { return QTest::addRow("%s, %s", fall, leer) << QString(leer); };
      // An empty name compares the organisation and the school's business street.
      zeile("dieselbe Schule") << QString() << "Schulstraße 5" << 0 << "Goethe-Gymnasium" << true;
      zeile("schulstrasse 5") << "" << "schulstrasse 5" << 0 << "Goethe-Gymnasium" << true;
      zeile("die eigene Zeile") << QString() << "Schulstraße 5" << 10 << "Goethe-Gymnasium" << false;
      zeile("andere Straße") << QString() << "Schulstraße 7" << 0 << "Goethe-Gymnasium" << false;
      zeile("andere Schule") << QString() << "Schulstraße 5" << 0 << "Schiller-Gymnasium" << false;
      zeile("Organisation klein") << QString() << "Schulstraße 5" << 0 << "goethe-gymnasium" << false;
      zeile("ohne Organisation") << QString() << "Schulstraße 5" << 0 << "" << false;
      // Row 11, the person, matches on name and private street when no organisation is given.
      zeile("Person") << "Goethe" << "schulstrasse 5" << 0 << "" << true;
      // The name is compared without letter case.
      zeile("Person, Name klein") << "goethe" << "Schulstraße 5" << 0 << "" << true;
      // A name with an organisation matches neither row: row 10 has no such name, and row 11 has
      // no organisation.
      zeile("Person mit Organisation") << "Goethe" << "Schulstraße 5" << 0 << "Goethe-Gymnasium" << false;
    }
  }
  void doppeltOhneNamen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, leer);
    QFETCH(QString, name);
    QFETCH(QString, strasse);
    QFETCH(int, eigener);
    QFETCH(QString, organisation);
    QFETCH(bool, doppelt);
    leeren();
    // The stored form is spliced into the SQL as the literal NULL or ''.
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, institution, name, organisation, strasse, strassedienst, plzdienst, ortdienst) VALUES"
                          " (10, 1, " + leer + ", 'Goethe-Gymnasium', NULL, 'Schulstraße 5', '10115', 'Berlin'),"
                          " (11, 0, 'Goethe', NULL, 'Schulstraße 5', NULL, NULL, NULL);"));
    QCOMPARE(Gruppedoppeltpruefen(name, strasse, eigener, organisation), doppelt);
  }

  void rechnungsadresse() {
    TESTDATENBANK(m_db);
    leeren();
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, name, strasse, plz, ort, anrede) VALUES"
                          " (1, 'Muster', 'Weg 1', '10115', 'Berlin', 'Frau'), (2, 'Zweite', NULL, NULL, NULL, NULL);"
                          "INSERT INTO gruppenrechnungsadressen (gruppe, name, strasse, plz, ort, blz, bankkontonr)"
                          " VALUES (2, 'Kasse', 'Postfach', '', 'Bonn', '100', '42');"));
    TRechnungsadresse a;
    // Set beforehand to show that reading overwrites it.
    a.blz = "vorher";
    // Group 1 has no billing row, so the address comes from gruppen, and blz is emptied.
    QVERIFY(Rechnungsadresselesen(1, a));
    QCOMPARE(a.name, QString("Muster"));
    QCOMPARE(a.anrede, QString("Frau"));
    QVERIFY(a.blz.isEmpty());
    // Group 2 reads its own billing row, and the '' postcode comes back empty.
    QVERIFY(Rechnungsadresselesen(2, a));
    QCOMPARE(a.name, QString("Kasse"));
    QCOMPARE(a.plz, QString());
    QCOMPARE(a.bankkontonr, QString("42"));
    TRechnungsadresse unveraendert;
    unveraendert.name = "bleibt";
    // A missing or zero key returns false and leaves the target untouched.
    QVERIFY(!Rechnungsadresselesen(99, unveraendert));
    QVERIFY(!Rechnungsadresselesen(0, unveraendert));
    QCOMPARE(unveraendert.name, QString("bleibt"));

    // Creating twice, or for a group that already has one, leaves one billing row per group.
    QVERIFY(Rechnungsadresseanlegen(1));
    QVERIFY(Rechnungsadresseanlegen(1));
    QVERIFY(Rechnungsadresseanlegen(2));
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppenrechnungsadressen WHERE gruppe = 1").toInt(), 1);
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppenrechnungsadressen WHERE gruppe = 2").toInt(), 1);
  }

  // --- Deleting ---------------------------------------------------------------------------

  void loeschenMitFuehrungen() {
    TESTDATENBANK(m_db);
    leeren();
    QVERIFY(m_db.sqlLaden(
        "INSERT INTO gruppen (zaehler, name, organisation) VALUES (5, 'Muster', 'Kita'), (6, 'Kontakt', NULL), (9, 'Andere', NULL);"
        "UPDATE gruppen SET ansprechpartnervon = 5 WHERE zaehler = 6;"
        "INSERT INTO fuehrungen (zaehler, von, gruppennr, ansprechpartnernr, ansprechpartner) VALUES"
        " (1, '2025-05-01 10:00', 5, 6, 'Frau Kontakt'), (2, '2025-06-01 10:00', 5, 6, 'Frau Kontakt'), (3, '2025-06-01 10:00', 9, NULL, '');"
        "INSERT INTO raumbelegungen (zaehler, von, gruppennr, ansprechpartnernr, ansprechpartner) VALUES (4, '2025-05-02 00:00', 5, 6, 'x');"
        "INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) VALUES (5, 7), (9, 7);"
        "INSERT INTO kategorien (zaehler, kategorie) VALUES (1, 'Presse');"
        "INSERT INTO gruppennrkategorienr (gruppennr, kategorienr) VALUES (5, 1), (9, 1);"
        "INSERT INTO gruppenrechnungsadressen (gruppe) VALUES (5);"
        "INSERT INTO gruppennrverteilerprionr (gruppennr, verteilerprionr) VALUES (5, 1);"));
    // Two questions are asked, both answered Ja because the queue is empty.
    QVERIFY(Gruppeloeschen(5));
    // Only the group's own tours are counted, 2 of them; the single room booking is named with its
    // date.
    QCOMPARE(Meldungen::gezeigt(),
             (QStringList{"Gruppendatensatz \"Muster\" wirklich löschen?",
                          "Zur gewählten Gruppe existieren 2 Angebote.\rZur gewählten Gruppe existiert eine Raumbuchung am "
                          "02.05.2025.\rSoll die Gruppe trotzdem gelöscht werden?"}));
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE zaehler = 5").toInt(), 0);
    // Deleting the group keeps its contact row.
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE zaehler = 6").toInt(), 1);  // the contact stays
    // Tours 1 and 2 lose the group, the contact key and the contact name.
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen WHERE gruppennr IS NULL AND ansprechpartnernr IS NULL AND ansprechpartner = ''")
                 .toInt(),
             2);
    // Group 9's tour is untouched.
    QCOMPARE(wert("SELECT gruppennr FROM fuehrungen WHERE zaehler = 3").toInt(), 9);
    // The room booking stays, without a group.
    QVERIFY(wert("SELECT gruppennr FROM raumbelegungen WHERE zaehler = 4").isNull());
    // The links of group 5 go, while those of group 9 stay.
    for (const char *tabelle : {"gruppenbrechtigungen", "gruppennrkategorienr", "gruppennrverteilerprionr"})
      QCOMPARE(wert(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE gruppennr = 5").arg(tabelle)).toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppenbrechtigungen WHERE gruppennr = 9").toInt(), 1);
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppenrechnungsadressen").toInt(), 0);
    // One history row holds the action, the key and, in tabellenname, the name shown.
    QCOMPARE(wert("SELECT CONCAT(vorgang, '|', datensatzzaehler, '|', tabellenname) FROM nutzerhistorie").toString(),
             QString("Datensatz gelöscht|5|Muster"));
  }

  // A visitor's address with single-visitor bookings: the question counts them beside tours and
  // room bookings, and they go with the address; the tours stay.
  void loeschenMitEinzelbesuchern_data() {
    QTest::addColumn<QString>("buchungen");
    QTest::addColumn<QString>("frage");
    // A single booking is named with its date and time, whatever its places; two or more are only
    // counted.
    QTest::newRow("eine mit zwei Plätzen") << "(1, 5, 2)"
                                           << "Zur gewählten Gruppe existiert eine Einzelbesucherbuchung am 03.06.2025 10:00:00.\r"
                                              "Soll die Gruppe trotzdem gelöscht werden?";
    QTest::newRow("zwei") << "(1, 5, 1), (2, 5, 1)"
                          << "Zur gewählten Gruppe existieren 2 Einzelbesucherbuchungen.\rSoll die Gruppe trotzdem gelöscht werden?";
  }
  void loeschenMitEinzelbesuchern() {
    TESTDATENBANK(m_db);
    QFETCH(QString, buchungen);
    QFETCH(QString, frage);
    leeren();
    // Visitor 8's booking on tour 1, with 3 places, must survive.
    QVERIFY(m_db.sqlLaden("DELETE FROM fuehrungeneinzelbesucher;"
                          "INSERT INTO gruppen (zaehler, name) VALUES (5, 'Besucher'), (8, 'Andere');"
                          "INSERT INTO fuehrungen (zaehler, von) VALUES (1, '2025-06-03 10:00'), (2, '2025-06-04 10:00');"
                          "INSERT INTO fuehrungeneinzelbesucher (fuehrung, gruppe, plaetze) VALUES " + buchungen + ", (1, 8, 3);"));
    QVERIFY(Gruppeloeschen(5));
    QCOMPARE(Meldungen::gezeigt(), (QStringList{"Gruppendatensatz \"Besucher\" wirklich löschen?", frage}));
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungeneinzelbesucher WHERE gruppe = 5").toInt(), 0);
    // Only visitor 8's 3 places remain.
    QCOMPARE(wert("SELECT SUM(plaetze) FROM fuehrungeneinzelbesucher").toInt(), 3);
    // The tours themselves stay.
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen").toInt(), 2);
    QCOMPARE(wert("SELECT CONCAT(vorgang, '|', datensatzzaehler) FROM nutzerhistorie").toString(), QString("Datensatz gelöscht|5"));
  }

  // A contact person of past tours deleted: the tours lose the key, not the name of the contact on
  // their day, and are neither stamped nor recorded.
  void kontaktLoeschenLaesstDenNamen() {
    TESTDATENBANK(m_db);
    leeren();
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, name, ansprechpartnervon) VALUES (5, 'Schule', NULL), (6, 'Kontakt', 5);"
                          "INSERT INTO fuehrungen (zaehler, von, gruppennr, ansprechpartnernr, ansprechpartner) VALUES"
                          " (1, '2020-05-01 10:00', 5, 6, 'Frau Kontakt');"
                          "INSERT INTO raumbelegungen (zaehler, von, gruppennr, ansprechpartnernr, ansprechpartner) VALUES"
                          " (4, '2020-05-01 10:00', 5, 6, 'Frau Kontakt');"));
    QVERIFY(Gruppeloeschen(6));
    for (const char *tabelle : {"fuehrungen", "raumbelegungen"}) {
      // Each table holds one row, and value(0) takes it.
      const TDatensatz z = m_db.verbindung().zeilen(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabelle))).value(0);
      // The key of the deleted contact reads 0.
      QCOMPARE(z.alsSchluessel("ansprechpartnernr"), 0);
      QCOMPARE(z.alsText("ansprechpartner"), QString("Frau Kontakt"));
      QCOMPARE(z.alsInt("gruppennr"), 5);
      // No change stamp is set on the tour or the room booking.
      QVERIFY(z.istNull("letzteaenderung"));
    }
    // Only the deletion is recorded.
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie").toInt(), 1);
  }

  void loeschenAbgelehnt_data() {
    QTest::addColumn<QList<Antwort>>("antworten");
    QTest::addColumn<int>("fragen");
    // Nein to the first question ends at once; Ja and then Nein asks both questions.
    QTest::newRow("erste Frage Nein") << QList<Antwort>{Antwort::Nein} << 1;
    QTest::newRow("zweite Frage Nein") << QList<Antwort>{Antwort::Ja, Antwort::Nein} << 2;
  }
  void loeschenAbgelehnt() {
    TESTDATENBANK(m_db);
    QFETCH(QList<Antwort>, antworten);
    QFETCH(int, fragen);
    leeren();
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, name, namespalte) VALUES (5, 'Muster', 'Muster, Erika');"
                          "INSERT INTO fuehrungen (zaehler, von, gruppennr) VALUES (1, '2025-05-01 10:30', 5);"));
    // The queued answers are taken in order.
    m_antworten = antworten;
    QVERIFY(!Gruppeloeschen(5));
    QCOMPARE(Meldungen::gezeigt().size(), fragen);
    // The question names the row by namespalte when that is set.
    QCOMPARE(Meldungen::gezeigt().first(), QString("Gruppendatensatz \"Muster, Erika\" wirklich löschen?"));
    if (fragen == 2)
      QCOMPARE(Meldungen::gezeigt().last(),
               QString("Zur gewählten Gruppe existiert ein Angebot am 01.05.2025 10:30:00.\rSoll die Gruppe trotzdem gelöscht werden?"));
    // After the refusal, the address and the tour's link are unchanged.
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen").toInt(), 1);
    QCOMPARE(wert("SELECT gruppennr FROM fuehrungen").toInt(), 5);
  }

  void loeschenOhneRechtOderSchluessel() {
    TESTDATENBANK(m_db);
    leeren();
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, name, organisation) VALUES (5, '', 'Kita Nord');"));
    QVERIFY(!Gruppeloeschen(6));  // not there: no question
    QVERIFY(Meldungen::gezeigt().isEmpty());
    // Without the write right, the routine refuses with a message.
    Konfig.benutzergruppenverwschreiben = false;
    QVERIFY(!Gruppeloeschen(5));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Schreibrechte."});
    // A superuser may delete even without the write right.
    Konfig.superuser = true;
    Meldungen::gezeigtLeeren();
    QVERIFY(Gruppeloeschen(5));  // name empty: the organisation is shown; no bookings, one question
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Gruppendatensatz \"Kita Nord\" wirklich löschen?"});
  }

  // --- Address editor ---------------------------------------------------------------------

  void adresseOeffnen() {
    TESTDATENBANK(m_db);
    leeren();
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, name) VALUES (1, 'Offen'), (2, 'Geschützt');"
                          "INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) VALUES (2, 99);"));
    // No editor is registered yet.
    QVERIFY(!Adresseditorverfuegbar());
    QVERIFY(!Adresseoeffnen(1, true));  // no editor yet: nothing opens
    // Without showing, opening only tells whether the address exists.
    QVERIFY(Adresseoeffnen(1, false));  // the address exists
    QVERIFY(!Adresseoeffnen(3, false));

    QList<QPair<int, QString>> geoeffnet;
    // Records each opening; returning true reports a change.
    Adresseditorsetzen([&](QWidget *, int gruppe, const QString &name, int fuehrung) {
      geoeffnet << qMakePair(gruppe, name + "/" + QString::number(fuehrung));
      return true;
    });
    bool geaendert = false;
    // The name and the tour number reach the editor, and geaendert takes the editor's true.
    QVERIFY(Adresseoeffnen(1, true, "Kita Nord", 42, nullptr, &geaendert));
    QVERIFY(geaendert);
    // Group 2 is open only to user 99, so user 7 gets the permission message and geaendert is set
    // to false.
    QVERIFY(!Adresseoeffnen(2, true, {}, -1, nullptr, &geaendert));
    QVERIFY(!geaendert);
    QVERIFY(!Adresseoeffnen(3, true));  // not there: nothing shown, nothing said
    // Unregisters the editor, so no later test calls into this lambda.
    Adresseditorsetzen({});
    // Only the first call reached the editor.
    QCOMPARE(geoeffnet, (QList<QPair<int, QString>>{{1, "Kita Nord/42"}}));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Berechtigung diesen Datensatz zu öffnen."});
  }

  // --- Origins ----------------------------------------------------------------------------

  void herkunft() {
    TESTDATENBANK(m_db);
    leeren();
    QVERIFY(m_db.sqlLaden("DELETE FROM nutzer;"
                          "DELETE FROM themen WHERE zaehler IN (10, 11); DELETE FROM raeume WHERE zaehler = 10;"
                          "INSERT INTO themen (zaehler, thema) VALUES (10, 'Rundgang'), (11, 'Werkstatt');"
                          "INSERT INTO raeume (zaehler, bezeichnung) VALUES (10, 'Saal');"
                          "INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nordflügel'), (2, 'Südflügel'), (3, '');"
                          "INSERT INTO nutzer (zaehler, benutzername, herkunft) VALUES"
                          " (1, 'a', 'Südflügel'), (2, 'b', ''), (3, 'c', 'Nordflügel'), (4, 'd', 'Südflügel'), (5, 'e', NULL);"
                          "INSERT INTO herkunftzuordnung (herkunft, thema) VALUES (1, 10), (2, 10), (2, 11);"
                          "INSERT INTO herkunftzuordnung (herkunft, raum) VALUES (1, 10);"));
    // Compared without letter case, umlauts included, which gives key 2.
    Konfig.BenutzerHerkunft = "SÜDFLÜGEL";
    QCOMPARE(Benutzerherkunftermitteln(), 2);
    Konfig.BenutzerHerkunft = "";
    QCOMPARE(Benutzerherkunftermitteln(), 0);  // no origin, not the blank row
    // Looked up without letter case; an unknown origin gives 0.
    QCOMPARE(Herkunftnummerermitteln("nordflügel"), 1);
    QCOMPARE(Herkunftnummerermitteln("Westflügel"), 0);

    QStringList liste{"Westflügel"};
    // The users' origins not yet in the list are appended once each. Empty and NULL origins are
    // skipped, and Südflügel, held by two users, appears once.
    Nutzerherkunftlistefuellen(liste);
    QCOMPARE(liste, (QStringList{"Westflügel", "Südflügel", "Nordflügel"}));

    // Theme 11 is linked only to origin 2: the check is true when 2 is ticked and false for 1
    // alone.
    QVERIFY(Herkunftzuordnungpruefen(11, "Thema", {"2"}));
    QVERIFY(!Herkunftzuordnungpruefen(11, "Thema", {"1"}));
    QVERIFY(Herkunftzuordnungpruefen(11, "Thema", {}));         // nothing ticked
    QVERIFY(Herkunftzuordnungpruefen(12, "Thema", {"1"}));      // no origin at all
    // Room 10 is linked to origin 1, which is among those ticked.
    QVERIFY(Herkunftzuordnungpruefen(10, "Raum", {"3", "1"}));
    QVERIFY(Herkunftzuordnungpruefen(11, "Raum", {"1"}));  // room 11 has none
    // A kind other than "Thema" or "Raum" gives false, and the next line shows herkunft still has
    // its three rows.
    QVERIFY(!Herkunftzuordnungpruefen(10, "Thema; DROP TABLE herkunft", {"1"}));
    QCOMPARE(wert("SELECT COUNT(*) FROM herkunft").toInt(), 3);
  }
};

QTEST_MAIN(TestAdressroutinen)
#include "tst_adressroutinen.moc"
