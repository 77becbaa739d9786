/*
 * Checks which mail paths leave a row in dokumentegesendet and what that row contains.
 * initTestCase checks that the local SMTP test server is running, answers every message with Ok,
 * records opened URLs and started programs, opens the document database and builds a Word
 * template. Each row of protokoll writes a config.ini aimed at the test server, picks the sending
 * way through two Konfig flags, and reloads an attachment and mail template 9. It then runs one
 * path while a timer clicks Send in any modal compose window. Afterwards it checks that exactly
 * one mail left by one of the three ways, and compares the table's rows in uid order with the
 * expected list.
 */
#include "Dokumentdaten.h"
#include "Mailwege.h"
#include "Smtptestserver.h"
#include "Vorlagenbau.h"
#include "components/Mailverfassen.h"
#include "components/MultiSendMail.h"
#include "components/Vorlagenmenues.h"
#include "core/Tools.h"
#include "planning/Guideanfragen.h"
#include "platform/IniFile.h"
#include "platform/LibreOffice.h"
#include "tours/Fuehrungsdokumente.h"

#include <QtTest>

// Every way the program mails, and which of them leave a row in dokumentegesendet. A row is
// written once the mail went out and holds its text as it went out.
class TstVersandprotokoll : public QObject {
  Q_OBJECT
  enum Pfad {
    // One entry per mail path. protokoll switches on it, and the data rows pass it as an int.
    Gruppenmail, Ansprechpartnermail, Vorlage, VorlageNachAdressbrief, Guidevorlage, PdfBrief,
    Einzelbesucher, Dokumente, Guidemail, Guideanfrage, Dienstplan, PersoenlicherDienstplan
  };
  // Verknuepfung sets mailsviashellsenden, Programm sets OutlookueberMapi, and Server sets
  // neither.
  enum Weg { Server, Verknuepfung, Programm };

  // Created by Dokumentdatenbankoeffnen in initTestCase, which is why they are held by pointer.
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_d;
  TSmtptestserver m_server;
  QTemporaryDir m_ordner;
  // Filled by Mailwegeaufzeichnen and cleared at the start of each row, so the count after the
  // path only sees that row.
  QList<QUrl> m_geoeffnet;
  QStringList m_gestartet;

  QString programm() const { return m_ordner.filePath("programm"); }
  // Creates any missing parent folders and writes a file that starts with the PDF signature.
  // Returns its name for use as an attachment or tour document.
  QString datei(const QString &pfad) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    f.write("%PDF x");
    return f.fileName();
  }
  // The rows of dokumentegesendet in their order: kind, recipient kind, tour, recipient, text.
  QStringList zeilen() {
    QStringList l;
    // Ordering by uid keeps insertion order, so for the PDF letter the mail row must come before
    // the file row. File rows have an empty text and end in "|", for example
    // "Datei|Führung|42|10|".
    for (const TDatensatz &z : m_d->Connection.zeilen("SELECT dateityp, empfengertyp, fuehrung, empfaenger, text FROM dokumentegesendet "
                                                      "ORDER BY uid"))
      l << QStringList{z.alsText("dateityp"), z.alsText("empfengertyp"), z.alsText("fuehrung"), z.alsText("empfaenger"),
                       z.alsText("text")}
               .join('|');
    return l;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_server.laeuft());
    // Questions are answered with Ok too, so no path stops at a confirmation.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    Mailwegeaufzeichnen(m_geoeffnet, m_gestartet);
    QVERIFY(Dokumentdatenbankoeffnen(m_db, m_d));
    QVERIFY(QDir().mkpath(programm() + "/Wordvorlagen"));
    // The letter template that the PDF path opens by name through Wordpopuphandler.
    QVERIFY(Vorlagenbau::docx(programm() + "/Wordvorlagen/Bestätigung.docx", {Vorlagenbau::lauf("Wir bestätigen die Führung.")}));
  }
  void cleanupTestCase() {
    Desktopoeffnersetzen({});
    Mailversand::programmstarterSetzen({});
    Programmordnersetzen({});
    Konfig = TKonfig();
  }

  void protokoll_data() {
    QTest::addColumn<int>("pfad");
    QTest::addColumn<int>("weg");
    QTest::addColumn<QStringList>("erwartet");  // the rows written
    // Template 9 as it was sent: its CR LF became a line feed and <organisation> was filled in,
    // while <Buchungsnr> stays literal.
    const QString text = QStringLiteral("Guten Tag,\nIhre Buchung <Buchungsnr> für Schule am See & Co.");
    QTest::newRow("Gruppenmail") << int(Gruppenmail) << int(Server) << QStringList{"Datei|Führung|42|10|"};
    QTest::newRow("Ansprechpartnermail") << int(Ansprechpartnermail) << int(Server) << QStringList{"Datei|Führung|42|10|"};
    QTest::newRow("Vorlage, Mailserver") << int(Vorlage) << int(Server) << QStringList{"E-Mail|Führung|42|10|" + text};
    QTest::newRow("Vorlage, Verknüpfung") << int(Vorlage) << int(Verknuepfung) << QStringList{"E-Mail|Führung|42|10|" + text};
    QTest::newRow("Vorlage, Mailprogramm") << int(Vorlage) << int(Programm) << QStringList{"E-Mail|Führung|42|10|" + text};
    QTest::newRow("Vorlage nach einem Adressbrief") << int(VorlageNachAdressbrief) << int(Server) << QStringList{"E-Mail|Führung|42|10|" + text};
    QTest::newRow("Vorlage an einen Guide") << int(Guidevorlage) << int(Server) << QStringList{"E-Mail|Guide|42|2|" + text};
    // The letter's mail, then the letter itself as a file.
    QTest::newRow("Brief als PDF") << int(PdfBrief) << int(Server)
                                   << QStringList{"E-Mail|Führung|42|10|Sehr geehrte Damen und Herren,\n\nMit freundlichen Grüßen\nIna Zeza",
                                                  "Datei|Führung|42|10|"};
    // An empty list means this path writes no row, even though one mail still has to go out.
    QTest::newRow("Einzelbesucher") << int(Einzelbesucher) << int(Server) << QStringList();
    QTest::newRow("Dokumente der Führung") << int(Dokumente) << int(Server) << QStringList();
    QTest::newRow("gebuchter Guide") << int(Guidemail) << int(Server) << QStringList();
    QTest::newRow("Guideanfrage") << int(Guideanfrage) << int(Server) << QStringList();
    QTest::newRow("Dienstplan") << int(Dienstplan) << int(Server) << QStringList();
    QTest::newRow("personalisierter Dienstplan") << int(PersoenlicherDienstplan) << int(Server) << QStringList();
  }
  void protokoll() {
    QFETCH(int, pfad);
    QFETCH(int, weg);
    QFETCH(QStringList, erwartet);
    TESTDATENBANK(*m_db);
    // Sending the letter as a PDF needs LibreOffice, so only this row is skipped without it.
    if (pfad == PdfBrief && !LibreOffice::vorhanden())
      QSKIP("LibreOffice ist nicht installiert.");
    Dokumentkonfigsetzen(m_ordner.filePath("dokumente"), programm());
    Konfig.Dienstplan_anrede = true;
    Konfig.formaleanrede = true;
    // For the Server way both flags are false, and the mail has to reach m_server.
    Konfig.mailsviashellsenden = weg == Verknuepfung;
    Konfig.OutlookueberMapi = weg == Programm;
    // Removed first so that keys from an earlier row cannot remain in the file.
    QFile::remove(programm() + "/config.ini");
    TIniFile ini(programm() + "/config.ini");
    ini.writeString("SMTP", "Server", "127.0.0.1");
    ini.writeInteger("SMTP", "Port", m_server.port());
    ini.writeString("SMTP", "Verschluesselung", "keine");
    ini.writeString("SMTP", "Absender", "buchung@museum.example");
    QVERIFY(ini.speichern());
    m_server.leeren();
    m_geoeffnet.clear();
    m_gestartet.clear();
    // The externedateien row names the attachment file just created. Template 9 is marked for both
    // groups and guides, so every template path can use it.
    QVERIFY(m_db->sqlLaden(QStringLiteral("DELETE FROM dokumentegesendet; DELETE FROM externedateien; DELETE FROM mailvorlagen;"
                                          "INSERT INTO externedateien (dateiname) VALUES ('%1');"
                                          "INSERT INTO mailvorlagen (zaehler, name, betreff, text, fuergruppen, fuerguides) VALUES "
                                          "(9, 'Buchung', 'Ihre Buchung', 'Guten Tag,\\r\\nIhre Buchung <Buchungsnr> für <organisation>.', 1, 1);")
                               .arg(datei(m_ordner.filePath("anhang/Hausordnung.pdf")))));

    // The compose window sends as soon as it shows.
    QTimer senden;
    // A modal compose window runs its own event loop, in which this timer keeps firing, so Send
    // gets clicked and the path's call can return.
    connect(&senden, &QTimer::timeout, this, [] {
      if (auto *f = qobject_cast<TMailverfassen *>(QApplication::activeModalWidget()))
        f->Sendenbutton->click();
    });
    senden.start(20);
    TVerbindung &v = m_d->Connection;
    // Tour 42's rows, needed only by the guide request and the duty roster paths.
    const QList<TDatensatz> fuehrungen = Mailfuehrungenlesen(v, {42});
    switch (Pfad(pfad)) {
    case Gruppenmail:
      QVERIFY(Gruppenmailsenden(42, "sekretariat@schule.example"));
      break;
    case Ansprechpartnermail:
      QVERIFY(Ansprechpartnermailsenden(42));
      break;
    case VorlageNachAdressbrief:
      // An address letter left the template context on its address.
      Popupkontext = "sqlgruppen";
      // The stale context of tour 0 and recipient 12 must not leak into the mail: the expected row
      // still names tour 42 and recipient 10.
      Vorlagenkontext = TVorlagenkontext{0, 12, nullptr};
      [[fallthrough]];
    case Vorlage:
      Mailmenuevorbereiten(TMailknopf::Gruppe, 42, "sekretariat@schule.example");
      // Picks template 9 from the menu prepared for tour 42.
      MailPopUpmenuOnclick(9);
      break;
    case Guidevorlage:
      Popupkontext = "fuehrungen";
      // Guide 2 as the recipient gives the expected row "Guide|42|2".
      QVERIFY(Mailvorlagesenden(9, "rezor@guides.example", 42, 2));
      break;
    case PdfBrief:
      Popupkontext = "fuehrungen";
      // The PDF flag is global, so it is reset right after the call to keep it out of later rows.
      Alspdfsenden = true;
      Vorlagenkontext = TVorlagenkontext{42, 10, nullptr};
      Wordpopuphandler("Bestätigung.docx");
      Alspdfsenden = false;
      break;
    case Einzelbesucher:
      QVERIFY(Einzelbesuchermailsenden(9, "jane@example.org", 42, 12));
      break;
    case Dokumente:
      // The tour's document has to exist in its folder before it is mailed by name.
      datei(Fuehrungsdokumentordner(42) + "/Plan_42.pdf");
      Fuehrungsdokumentemailen(42, {"Plan_42.pdf"});
      break;
    case Guidemail:
      QVERIFY(Guidemailsenden(42));
      break;
    case Guideanfrage: {
      TGuideanfrage a;
      a.empfaenger = "rezor@guides.example";
      a.guides = {2};
      QVERIFY(Guideanfragemailen(v, a, fuehrungen, nullptr));
      break;
    }
    case Dienstplan:
    case PersoenlicherDienstplan:
      // The first field is true for the general roster and false for the personal one. Guide 2,
      // March 2024.
      QVERIFY(Dienstplanmailen(v, TDienstplan{pfad == Dienstplan, 2, "01.03.2024", "31.03.2024"}, fuehrungen, nullptr));
      break;
    }
    senden.stop();
    // One mail went out, the way the settings (or the caller) chose.
    QCOMPARE(m_server.mails().size() + m_geoeffnet.size() + (m_gestartet.isEmpty() ? 0 : 1), 1);
    QCOMPARE(zeilen(), erwartet);
  }
};

QTEST_MAIN(TstVersandprotokoll)
#include "tst_versandprotokoll.moc"
