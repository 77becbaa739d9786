/*
 * Sends guide requests and duty plans through the real mail functions to a loopback SMTP server
 * and checks what arrived against the request rows stored in the test database. initTestCase
 * installs two automatic responders. A message answerer records every message text and cancels a
 * compose window that stays open. A 20 ms timer clicks "send" once on each new modal compose
 * window. Before each test, init points config.ini at the server's port, resets the mail settings,
 * fixes the clock at 01.03.2024 08:00, and empties the server's mail list, its refusal list and
 * the request table.
 */
#include "Dokumentdaten.h"
#include "Modaldialog.h"
#include "Smtptestserver.h"
#include "components/Mailverfassen.h"
#include "core/Zeilenloeschen.h"
#include "planning/Guideanfragen.h"
#include "platform/IniFile.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

// Requests and duty plans to guides, sent through the loopback SMTP server.
class TstGuidemails : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  // Connection the code under test uses, opened on the fixture's data; direct SQL edits "from
  // another workstation" go through m_db instead.
  std::unique_ptr<TDatenbank> m_d;
  // Records accepted mails (mails), forgets them (leeren) and refuses listed recipient addresses
  // (abweisen).
  std::unique_ptr<TSmtptestserver> m_server;
  QTemporaryDir m_ordner;
  // Text of every message shown during a test, in order; cleared in init.
  QStringList m_meldungen;
  QTimer m_absender;
  // QPointer becomes null when the window is destroyed, so a later window created at the same
  // address is still clicked.
  QPointer<TMailverfassen> m_gesendet;

  TVerbindung &v() { return m_d->Connection; }
  // First column of the first row as an int, used for the COUNT(*) checks.
  int zahl(const QString &sql) { return v().einzelwert(sql).toInt(); }
  QString programm() const { return m_ordner.filePath("programm"); }
  // Reads tours 42, 43 and 44 anew on each call, so language changes made by a test are seen.
  QList<TDatensatz> touren() { return Mailfuehrungenlesen(v(), {42, 43, 44}); }
  // Prefers the HTML part, falls back to the first MIME part, and yields an empty string for a
  // message without parts.
  QString text(const TSmtptestserver::Mail &m) {
    const TMimenachricht n = mimeLesen(m.daten);
    const TMimeteil *html = n.teil(QStringLiteral("text/html"));
    return html ? html->text() : (n.teile.isEmpty() ? QString() : n.teile.first().text());
  }

private slots:
  void initTestCase() {
    // The answerer closes the window through a zero-delay timer, so the click happens only after
    // the message call has returned.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      m_meldungen << a.text;
      // A mail the server refused leaves the compose window open: close it.
      if (auto *f = qobject_cast<TMailverfassen *>(QApplication::activeModalWidget()))
        QTimer::singleShot(0, f, [f] { f->Abbrechenbutton->click(); });
      // Questions too are answered Ok.
      return Antwort::Ok;
    });
    // Every compose window is sent as soon as it shows.
    connect(&m_absender, &QTimer::timeout, this, [this] {
      auto *f = qobject_cast<TMailverfassen *>(QApplication::activeModalWidget());
      // Nothing to do while no compose window is modal, or while the one already clicked is still
      // open.
      if (!f || f == m_gesendet)
        return;
      m_gesendet = f;  // once per window: a refused mail is closed by the answerer
      f->Sendenbutton->click();
    });
    // Runs for the whole test case, so every send path finds its window clicked without the test
    // doing it.
    m_absender.start(20);
    m_server = std::make_unique<TSmtptestserver>();
    // The server must listen before init writes its port into config.ini.
    QVERIFY(m_server->laeuft());
    m_db = std::make_unique<Testdatenbank>();
    // Without a ready test database, m_d stays unset.
    if (!m_db->bereit())
      return;
    // The shared document data comes first; the statements below then replace languages and topics
    // on top of it.
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Dokumentdatensql())));
    // Guide 6 has no address, guide 3 leads tour 42, and tour 43 is cancelled with a fee of 45.
    // Later checks rely on each of these.
    QVERIFY(m_db->sqlLaden(
        "DELETE FROM sprachen; DELETE FROM guidethemen; DELETE FROM guidehostsprachen; DELETE FROM guidefuehrungen;"
        "INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'Deutsch'), (2, 'Englisch');"
        "INSERT INTO guidethemen (guidenr, themennr) VALUES (2, 1), (2, 2), (3, 1);"
        "INSERT INTO guidehostsprachen (guide, sprache) VALUES (2, 1), (3, 1), (3, 2);"
        "INSERT INTO guides (zaehler, name, vorname, email, ausgeschieden, nichtanwesend) VALUES (6, 'Ohne', 'Post', NULL, 0, 0);"
        "INSERT INTO guidefuehrungen (fuehrung, guide) VALUES (42, 3);"
        "UPDATE fuehrungen SET storno = 1, honorar = 45 WHERE zaehler = 43;"));
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));
  }
  void cleanupTestCase() {
    // Stops the sender and resets the global folder, configuration and clock.
    m_absender.stop();
    Programmordnersetzen({});
    Konfig = TKonfig();
    Uhr::setzen({});
  }
  void init() {
    TESTDATENBANK(*m_db);
    // Document and program folders live in the temporary directory; config.ini is written under
    // the program folder.
    Dokumentkonfigsetzen(m_ordner.filePath("dokumente"), programm());
    // HTML mode without the mail program, the mode whose line break is "<br>" in
    // dienstplanZeichen.
    Konfig.OutlookHTMLMailsversenden = true;
    Konfig.OutlookueberMapi = false;
    Konfig.Dienstplan_anrede = false;
    Konfig.Dienstplan_vorText.clear();
    Konfig.Dienstplan_nachText.clear();
    // All seventeen duty-plan fields switched on, so every labelled line such as fee and age
    // structure appears.
    Konfig.Dienstplanfelder = TDienstplanfelder{true, true, true, true, true, true, true, true, true,
                                                true, true, true, true, true, true, true, true};
    Konfig.FuehrungAltersstrukturFeldname = QStringLiteral("Altersstruktur");
    QDir().mkpath(programm());
    // Removed first, so keys written by an earlier test cannot linger in the file.
    QFile::remove(programm() + "/config.ini");
    TIniFile ini(programm() + "/config.ini");
    ini.writeString("SMTP", "Server", "127.0.0.1");
    ini.writeInteger("SMTP", "Port", m_server->port());
    ini.writeString("SMTP", "Verschluesselung", "keine");
    ini.writeString("SMTP", "Absender", "buchung@museum.example");
    ini.writeString("SMTP", "Zeitlimit", "5");
    QVERIFY(ini.speichern());
    // Fixed clock: a "plus 3" date placeholder gives 04.03.2024.
    Uhr::setzen(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    m_server->leeren();
    // Clears the refusal that nichtsVersandtNichtsEingetragen sets.
    m_server->abweisen({});
    m_meldungen.clear();
    // Tests count request rows, so every test starts from none.
    QVERIFY(m_db->sqlLaden("DELETE FROM guideanfragenabsagen;"));
  }

  // One mail per guide: only the tours the guide leads in a language they speak, each with
  // its acceptance number; a request is recorded per tour once the mail went out, and asking
  // again only renews its time.
  void anfrageProGuide() {
    TGuideanfrage a;
    // With numbers on, each tour line carries "tour-guide", e.g. 42-2 for tour 42 and guide 2.
    a.ohneNummern = false;
    a.vonText = "01.03.2024";
    a.bisText = "31.03.2024";
    // Guide 2 is sent first, so mails[0] is guide 2's (rezor) and mails[1] guide 3's (petra).
    for (int guide : {2, 3}) {
      a.guide = guide;
      QVERIFY(Guideanfragemailen(v(), a, touren(), nullptr));
    }
    const auto mails = m_server->mails();
    QCOMPARE(mails.size(), 2);
    QCOMPARE(mails[0].empfaenger, QStringList{"rezor@guides.example"});
    QCOMPARE(mails[1].empfaenger, QStringList{"petra@guides.example"});
    QCOMPARE(mimeLesen(mails[0].daten).kopf.value("subject"), QStringLiteral("Anfrage Führungen vom 01.03.2024 bis zum 31.03.2024"));
    const QString rezor = text(mails[0]);
    QVERIFY(rezor.contains("Bei Annahme dieser Führung bitte diese Nummer angeben: 42-2"));
    QVERIFY(!rezor.contains("Angebotsnr.: 43"));
    QVERIFY(!rezor.contains("Angebotsnr.: 44"));
    // Database text is escaped for HTML.
    QVERIFY(rezor.contains("Schule am See &amp; Co"));
    QVERIFY(rezor.contains("Bitte pünktlich &amp; leise"));
    const QString petra = text(mails[1]);
    QVERIFY(petra.contains("angeben: 42-3"));
    QVERIFY(petra.contains("angeben: 44-3"));
    QVERIFY(!petra.contains("Angebotsnr.: 43"));
    // Three rows: 2-42, 3-42 and 3-44, one per tour named in a sent mail.
    QCOMPARE(zahl("SELECT COUNT(*) FROM guideanfragenabsagen"), 3);
    QCOMPARE(zahl("SELECT COUNT(*) FROM guideanfragenabsagen WHERE (guide, fuehrung) IN ((2, 42), (3, 42), (3, 44))"), 3);

    // A day later, guide 3 is asked again for the same tours.
    Uhr::setzen(QDateTime(QDate(2024, 3, 2), QTime(9, 0)));
    a.guide = 3;
    QVERIFY(Guideanfragemailen(v(), a, touren(), nullptr));
    // Still three rows: the existing pairs are reused and only their request time changes.
    QCOMPARE(zahl("SELECT COUNT(*) FROM guideanfragenabsagen"), 3);
    QCOMPARE(v().einzelwert("SELECT anfrageguide FROM guideanfragenabsagen WHERE guide = 3 AND fuehrung = 44").toDateTime(),
             QDateTime(QDate(2024, 3, 2), QTime(9, 0)));
  }

  // One mail to several guides: every tour, no acceptance line; the addresses in the "To" line
  // or as blind copies, as the guide choice's box says.
  void eineMailAnAlle_data() {
    QTest::addColumn<bool>("bcc");
    QTest::newRow("An-Feld") << false;
    QTest::newRow("BCC-Feld") << true;
  }
  void eineMailAnAlle() {
    QFETCH(bool, bcc);
    TGuideanfrage a;
    a.empfaenger = "rezor@guides.example;petra@guides.example";
    a.guides = {2, 3};
    // Decides only the header; the envelope holds both addresses either way.
    a.bcc = bcc;
    QVERIFY(Guideanfragemailen(v(), a, touren(), nullptr));
    const auto mails = m_server->mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails[0].empfaenger, QStringList({"rezor@guides.example", "petra@guides.example"}));
    const TMimenachricht n = mimeLesen(mails[0].daten);
    // The To header names both guides exactly when bcc is off.
    QCOMPARE(n.kopf.value("to").contains("rezor@guides.example") && n.kopf.value("to").contains("petra@guides.example"), !bcc);
    QVERIFY(!n.kopf.value("cc").contains("guides.example"));
    const QString t = text(mails[0]);
    for (const char *tour : {"Angebotsnr.: 42", "Angebotsnr.: 43", "Angebotsnr.: 44"})
      QVERIFY2(t.contains(QLatin1String(tour)), tour);
    QVERIFY(!t.contains("Bei Annahme"));
    // Tour 43 was cancelled in initTestCase and is marked as such.
    QVERIFY(t.contains("<b>ACHTUNG</b>, diese Führung wurde storniert."));
    // Six rows: two guides times three tours.
    QCOMPARE(zahl("SELECT COUNT(*) FROM guideanfragenabsagen"), 6);
  }

  // Nothing recorded that did not happen: a refused mail, a guide without address, a guide
  // who fits none of the tours.
  void nichtsVersandtNichtsEingetragen() {
    // The server refuses guide 2's address; the answerer then closes the compose window left open.
    m_server->abweisen({"rezor@guides.example"});
    TGuideanfrage a;
    a.guide = 2;
    QVERIFY(!Guideanfragemailen(v(), a, touren(), nullptr));
    QVERIFY(m_server->mails().isEmpty());
    // The refusal reached the user as a message.
    QVERIFY(!m_meldungen.isEmpty());
    // Guide 6 has a NULL address.
    a.guide = 6;
    QVERIFY(!Guideanfragemailen(v(), a, touren(), nullptr));
    // A language no guide speaks, so guide 3 fits none of the tours.
    QVERIFY(m_db->sqlLaden("UPDATE fuehrungen SET sprache = 'Klingonisch' WHERE zaehler IN (42, 44);"));
    a.guide = 3;
    QVERIFY(!Guideanfragemailen(v(), a, touren(), nullptr));
    // Restores the languages the other tests expect.
    QVERIFY(m_db->sqlLaden("UPDATE fuehrungen SET sprache = 'deutsch' WHERE zaehler = 42; "
                           "UPDATE fuehrungen SET sprache = 'englisch' WHERE zaehler = 44;"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM guideanfragenabsagen"), 0);
  }

  // A tour the list read and the mail lists, or a guide the choice offered, deleted at another
  // workstation before the mail went out: the requests of the others are recorded, the gone row
  // is named by none, and the user is told.
  void anfrageGeloeschteFuehrung_data() {
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<int>("schluessel");
    QTest::addColumn<QList<int>>("guides");
    QTest::addColumn<QString>("eingetragen");  // guide-tour
    QTest::addColumn<QString>("meldung");
    // Deleting tour 45 leaves only the pairs with tour 42; deleting guide 7 leaves guide 3 with
    // tours 42 and 45.
    QTest::newRow("Führung") << "fuehrungen" << 45 << QList<int>{2, 3} << "2-42,3-42"
                             << "Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz gelöscht.";
    QTest::newRow("Guide") << "guides" << 7 << QList<int>{7, 3} << "3-42,3-45"
                           << "Der Guide wurde inzwischen an einem anderen Arbeitsplatz gelöscht.";
  }
  void anfrageGeloeschteFuehrung() {
    QFETCH(QString, tabelle);
    QFETCH(int, schluessel);
    QFETCH(QList<int>, guides);
    QFETCH(QString, eingetragen);
    QFETCH(QString, meldung);
    QVERIFY(m_db->sqlLaden("INSERT INTO fuehrungen (zaehler, von, bis, themennr, sprache) VALUES "
                           "(45, '2024-03-20 10:00', '2024-03-20 11:00', 1, 'deutsch');"
                           "INSERT INTO guides (zaehler, name, vorname, email, ausgeschieden, nichtanwesend) VALUES (7, 'Neu', 'Nele', "
                           "'nele@guides.example', 0, 0);"));
    // Snapshot of the history rows; the request must add none.
    const int historie = zahl("SELECT COUNT(*) FROM nutzerhistorie");
    // Read before the deletion, so the list still holds the row that is about to go.
    const QList<TDatensatz> gelesen = Mailfuehrungenlesen(v(), {42, 45});
    QCOMPARE(gelesen.size(), 2);
    // Deleted over the fixture's own connection, as another workstation would.
    QVERIFY(Zeilenloeschenwiejetzt(m_db->verbindung(), tabelle, {schluessel}).ok);
    TGuideanfrage a;
    a.empfaenger = "rezor@guides.example;petra@guides.example";
    a.guides = guides;
    QVERIFY(Guideanfragemailen(v(), a, gelesen, nullptr));
    QCOMPARE(m_server->mails().size(), 1);
    // The mail still lists tour 45, since the text comes from the rows read before.
    QVERIFY(text(m_server->mails().first()).contains("Angebotsnr.: 45"));
    // Pairs sorted by guide, then tour, as "guide-tour" joined by commas.
    QCOMPARE(v().einzelwert("SELECT GROUP_CONCAT(CONCAT(guide, '-', fuehrung) ORDER BY guide, fuehrung) FROM guideanfragenabsagen").toString(),
             eingetragen);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), historie);
    // Exactly one message, the one naming the deleted row.
    QCOMPARE(m_meldungen, QStringList{meldung});
    // The other row goes as the program deletes it, with its requests.
    for (const auto &[t, k] : {std::pair{QStringLiteral("fuehrungen"), 45}, std::pair{QStringLiteral("guides"), 7}})
      if (t != tabelle)
        QVERIFY(Zeilenloeschenwiejetzt(m_db->verbindung(), t, {k}).ok);
  }

  // A personal duty plan: the tours the guide leads or accompanies, with the guide's address.
  void dienstplanPersoenlich() {
    Konfig.Dienstplan_anrede = true;
    Konfig.formaleanrede = true;
    // Three days after the fixed clock of 01.03.2024 gives 04.03.2024.
    Konfig.Dienstplan_vorText = QStringLiteral("Bitte bis <#datumplus3#> bestätigen.");
    TDienstplan p;
    p.guide = 3;
    p.vonText = "01.03.2024";
    p.bisText = "31.03.2024";
    QVERIFY(Dienstplanmailen(v(), p, touren(), nullptr));
    const auto mails = m_server->mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails[0].empfaenger, QStringList{"petra@guides.example"});
    QCOMPARE(mimeLesen(mails[0].daten).kopf.value("subject"), QStringLiteral("Auftragsdisposition vom 01.03.2024 bis zum 31.03.2024"));
    const QString t = text(mails[0]);
    QVERIFY(t.contains("Bitte bis 04.03.2024 bestätigen."));
    for (const char *teil : {"Angebotsnr.: 42", "Angebotsnr.: 43", "Angebotsnr.: 44", "weitere Guides: Petra Radu",
                             "Gruppe: Klasse 7b", "gebucht von / Name: Schulz", "Honorar: 45,00", "Mit freundlichen Grüßen",
                             "Ina Zeza", "Altersstruktur: 12-14 Jahre"})
      QVERIFY2(t.contains(QString::fromUtf8(teil)), teil);
    // The cancellation mark comes before the cancelled tour's number.
    QVERIFY(t.indexOf("<b>ACHTUNG</b>, diese Führung wurde storniert.") < t.indexOf("Angebotsnr.: 43"));
    // Guide 2 leads only tour 42.
    m_server->leeren();
    p.guide = 2;
    QVERIFY(Dienstplanmailen(v(), p, touren(), nullptr));
    // value(0) yields an empty mail if nothing arrived, so the checks fail instead of crashing.
    const QString rezor = text(m_server->mails().value(0));
    QVERIFY(rezor.contains("Angebotsnr.: 42"));
    QVERIFY(!rezor.contains("Angebotsnr.: 43"));
    // A guide without tours gets nothing.
    m_server->leeren();
    p.guide = 6;
    // Guide 6 has no tours, so nothing is sent and the call reports false.
    QVERIFY(!Dienstplanmailen(v(), p, touren(), nullptr));
    QVERIFY(m_server->mails().isEmpty());
  }

  // The plan to all guides goes to every active guide, as blind copies, without salutation.
  void dienstplanAnAlle() {
    Konfig.Dienstplan_anrede = true;
    TDienstplan p;
    p.alle = true;
    p.vonText = "01.03.2024";
    p.bisText = "31.03.2024";
    QVERIFY(Dienstplanmailen(v(), p, touren(), nullptr));
    const auto mails = m_server->mails();
    QCOMPARE(mails.size(), 1);
    QStringList an = mails[0].empfaenger;
    // Sorted because the order of the blind copies is not checked.
    an.sort();
    QCOMPARE(an, QStringList({"petra@guides.example", "rezor@guides.example"}));
    const TMimenachricht n = mimeLesen(mails[0].daten);
    // Blind copies: no guide address in the To header.
    QVERIFY(!n.kopf.value("to").contains("guides.example"));
    QCOMPARE(n.kopf.value("subject"), QStringLiteral("Übersicht der Führungen im Zeitraum vom 01.03.2024 bis zum 31.03.2024"));
    const QString t = text(mails[0]);
    QVERIFY(!t.contains("Sehr geehrte"));
    QVERIFY(t.contains("Viele Grüße"));
  }

  // The line break of each mail mode, a vertical tab after the pre-text and two before the end
  // text; the fee with an ordinary blank before the currency.
  void dienstplanZeichen_data() {
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("mapi");
    QTest::addColumn<QString>("umbruch");
    QTest::newRow("HTML") << true << false << "<br>";
    QTest::newRow("Mailprogramm") << false << true << "\r";
    // With neither HTML nor the mail program, a break is a vertical tab followed by a carriage
    // return.
    QTest::newRow("weder noch") << false << false << "\v\r";
  }
  void dienstplanZeichen() {
    QFETCH(bool, html);
    QFETCH(bool, mapi);
    QFETCH(QString, umbruch);
    Konfig.OutlookHTMLMailsversenden = html;
    Konfig.OutlookueberMapi = mapi;
    Konfig.Dienstplan_vorText = QStringLiteral("Vorab");
    Konfig.Dienstplan_nachText = QStringLiteral("Danke");
    TDienstplan p;
    p.guide = 3;
    // Builds the plan text without sending anything.
    const QString t = Dienstplanbauen(v(), p, touren()).text;
    QVERIFY(t.startsWith("Vorab\v"));
    QVERIFY(t.endsWith("\v\vDanke"));
    QVERIFY(t.contains("Angebotsnr.: 43" + umbruch));
    // The fee is followed by the mode's break.
    QVERIFY(t.contains(QStringLiteral("Honorar: 45,00 €") + umbruch));
  }

  // A request to one guide: the salutation, two vertical tabs and two line breaks; the end text
  // after two line breaks.
  void anfrageAnrede() {
    Konfig.OutlookHTMLMailsversenden = false;
    Konfig.Dienstplan_anrede = true;
    Konfig.Dienstplan_nachText = QStringLiteral("Danke");
    TGuideanfrage a;
    a.guide = 3;
    const QString t = Guideanfragetext(v(), a, touren());
    // A salutation line free of \r and \v, then \v\v\r\r, then a digit starting the first tour. A
    // failure prints the first 60 characters.
    QVERIFY2(QRegularExpression("^[^\r\v]+\v\v\r\r[0-9]").match(t).hasMatch(), qPrintable(t.left(60)));
    QVERIFY(t.contains("\r\rDanke"));
  }

  void texte_data() {
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("ein");
    QTest::addColumn<QString>("aus");
    // Only the "plus 3" placeholder is replaced; "plus 1" stays as typed.
    QTest::newRow("plus 3") << "vor" << "bis <#datumplus3#> und <#datumplus1#>" << "bis 04.03.2024 und <#datumplus1#>";
    // Without a number the date is 14 days after 01.03.2024, giving 15.03.2024.
    QTest::newRow("keine Zahl") << "vor" << "bis <#datumplusx#>." << "bis 15.03.2024.";
    // Everything from "Mobilfunknummer" on is dropped.
    QTest::newRow("Mobilfunk") << "bem" << "Gern vorne. Mobilfunknummer 0170 1" << "Gern vorne. ";
    // A line break is put before "Durchschnittsalter".
    QTest::newRow("Alter") << "bem" << "Klasse 7 Durchschnittsalter 13" << "Klasse 7 \nDurchschnittsalter 13";
  }
  void texte() {
    QFETCH(QString, art);
    QFETCH(QString, ein);
    QFETCH(QString, aus);
    QCOMPARE(art == "vor" ? Dienstplanvortext(ein) : Dienstplanbemerkungen(ein), aus);
  }
};

QTEST_MAIN(TstGuidemails)
#include "tst_guidemails.moc"
