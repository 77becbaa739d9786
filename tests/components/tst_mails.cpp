/*
 * Exercises the mail features against a local SMTP test server, a test database and recorded
 * desktop hooks: sending through the server, mail links, the desktop's mail program, templates,
 * attachments and the log of sent documents. initTestCase installs a message answerer that records
 * each box's text and title and replies from m_antworten, so a test can script its yes/no answers
 * and then check what was asked. init resets the tables, config.ini with the server's port, a
 * fixed clock and every recorded list before each test, and cleanup undoes the switches a test may
 * flip. A send call blocks in the modal compose window, so tests arm sendenBeimZeigen, and
 * beimFortschritt where needed, before that call.
 */
#include "Bildschirmfoto.h"
#include "Dokumentdaten.h"
#include "Mailwege.h"
#include "Modaldialog.h"
#include "Smtptestserver.h"
#include "Vorlagenbau.h"
#include "components/Mailverfassen.h"
#include "components/Mailvorlagebearbeiten.h"
#include "components/MultiSendMail.h"
#include "components/Vorlagenmenues.h"
#include "core/Tools.h"
#include "platform/IniFile.h"
#include "platform/LibreOffice.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

class TstMails : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_d;
  // Shared server that init empties and resets; most tests read the mails it received, while
  // stummerServer starts a separate one.
  std::unique_ptr<TSmtptestserver> m_server;
  // Holds the program folder with config.ini and the Word templates, the documents folder and
  // every file datei writes.
  QTemporaryDir m_ordner;
  // Filled by the hooks haken installs: opened mail links and started programs with their
  // arguments, so no real mail program runs.
  QList<QUrl> m_geoeffnet;
  QStringList m_gestartet;
  // The text of every message box in the order shown, appended by the answerer set in
  // initTestCase.
  QStringList m_meldungen;
  QStringList m_titel;  // the title bars of the boxes
  QList<Antwort> m_antworten;  // the answers to the next questions (then "OK")
  QString m_verfasst;  // the text the compose window showed

  QString programm() const { return m_ordner.filePath("programm"); }
  int anzahl(const QString &sql) { return m_d->Connection.einzelwert(sql).toInt(); }
  // Writes an unencrypted SMTP setup on the loopback address. A failing QVERIFY here returns only
  // from this helper, not from the calling test. Tests that must wait longer than the default
  // limit pass their own, as stummerServer does with 60.
  void smtpEinrichten(int port, int zeitlimit = 5) {
    TIniFile ini(programm() + "/config.ini");
    ini.writeString("SMTP", "Server", "127.0.0.1");
    ini.writeInteger("SMTP", "Port", port);
    ini.writeString("SMTP", "Verschluesselung", "keine");
    ini.writeString("SMTP", "Absender", "buchung@museum.example");
    ini.writeInteger("SMTP", "Zeitlimit", zeitlimit);
    QVERIFY(ini.speichern());
  }
  // Returns the full path, which tests put into externedateien rows or attachment lists; the
  // one-byte default content is enough for files that are only attached.
  QString datei(const QString &name, const QByteArray &inhalt = "x") {
    QFile f(m_ordner.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(inhalt);
    return f.fileName();
  }
  // The desktop's mail program and mail links are recorded, as taken.
  void haken() { Mailwegeaufzeichnen(m_geoeffnet, m_gestartet); }
  // Sends the compose window as soon as it shows (LibreOffice may run the event loop first).
  void sendenBeimZeigen() {
    // Polls every 20 ms because the compose window appears only once the blocking send call has
    // started its own event loop.
    auto *uhr = new QTimer(this);
    connect(uhr, &QTimer::timeout, this, [this, uhr] {
      // Other modal boxes, such as the question answered by the answerer, are skipped until the
      // compose window is the active modal widget.
      if (auto *f = qobject_cast<TMailverfassen *>(QApplication::activeModalWidget())) {
        // Stopped before the click so each arming sends exactly one compose window; a later window
        // needs another call.
        uhr->deleteLater();
        uhr->stop();
        // Saved before sending so tests can compare what the window showed with what the server
        // received.
        m_verfasst = f->Text->toPlainText();
        f->Sendenbutton->click();
      }
    });
    uhr->start(20);
  }
  // Calls tun once with the progress window of the send, as soon as it shows. Started by the caller.
  QTimer *beimFortschritt(std::function<void(QProgressDialog *)> tun) {
    // Does not start the timer; the caller chooses the interval and calls deleteLater once the
    // send call has returned.
    auto *suche = new QTimer(this);
    connect(suche, &QTimer::timeout, this, [suche, tun = std::move(tun)] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible()) {
          // Stopped before tun runs, because tun clicks buttons that can run the event loop and
          // would otherwise let this slot fire again.
          suche->stop();
          tun(d);
          return;
        }
    });
    return suche;
  }

private slots:
  void initTestCase() {
    // Every box in every test passes through here, so m_meldungen and m_titel together hold the
    // complete dialogue.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      m_meldungen << a.text;
      m_titel << a.titel;
      // A failed send leaves the window open: close it.
      if (auto *f = qobject_cast<TMailverfassen *>(QApplication::activeModalWidget()))
        QTimer::singleShot(0, f, [f] { f->Abbrechenbutton->click(); });
      return m_antworten.isEmpty() ? Antwort::Ok : m_antworten.takeFirst();
    });
    // Installed before any test can reach a real mail program or URL opener.
    haken();
    m_server = std::make_unique<TSmtptestserver>();
    QVERIFY(m_server->laeuft());
    QVERIFY(Dokumentdatenbankoeffnen(m_db, m_d));
    QVERIFY(QDir().mkpath(programm() + "/Wordvorlagen"));
    // Builds the Word template used by gruppenbestaetigungAlsPdf, with two placeholders the tour
    // data fills.
    QVERIFY(Vorlagenbau::docx(programm() + "/Wordvorlagen/Bestätigung.docx",
                              {Vorlagenbau::lauf("Wir bestätigen die Führung am <fuehrungszeitraum_lang> für <organisation>.")}));
  }
  void cleanupTestCase() {
    // Clears the global hooks, folder and configuration so nothing still points at the temporary
    // folder once it is removed.
    Desktopoeffnersetzen({});
    Mailversand::programmstarterSetzen({});
    Programmordnersetzen({});
    Konfig = TKonfig();
  }
  void init() {
    TESTDATENBANK(*m_db);
    Dokumentkonfigsetzen(m_ordner.filePath("dokumente"), programm());
    // Removed before rewriting so only the SMTP section survives from test to test; tests that
    // remove it again get no mail server.
    QFile::remove(programm() + "/config.ini");
    smtpEinrichten(m_server->port());
    // A fixed clock keeps dates in generated names and logs the same on every run.
    Uhr::setzen(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    // Empties the received mails, refuses no address and answers the end of data at once.
    m_server->leeren();
    m_server->abweisen({});
    m_server->datenendeBeantworten(0);
    m_geoeffnet.clear();
    m_gestartet.clear();
    m_meldungen.clear();
    m_titel.clear();
    m_antworten.clear();
    m_verfasst.clear();
    // Global context read by the send and template code: tour 42 and recipient 10 are the values
    // later log queries look for.
    Popupkontext = "fuehrungen";
    Alspdfsenden = false;
    Vorlagenkontext = TVorlagenkontext{42, 10, nullptr};
    // Empties the tables tests fill, so each COUNT starts from zero.
    QVERIFY(m_db->sqlLaden("DELETE FROM dokumentegesendet; DELETE FROM externedateien; DELETE FROM mailvorlagen; "
                           "DELETE FROM mailvorlagenangebote;"));
  }
  void cleanup() {
    Uhr::setzen({});
    // Tests switch these sending ways; resetting them here keeps the SMTP path the default.
    Konfig.mailsviashellsenden = false;
    Konfig.OutlookueberMapi = false;
    // Reinstalls the recording hooks that ohneMailprogramm and multiSendMail replace.
    haken();
  }

  // The PDF confirmation goes to the group with the tour's attachments through the SMTP server
  // and is recorded as a mail of the tour.
  void gruppenbestaetigungAlsPdf() {
    // Converting the filled template to PDF needs LibreOffice.
    if (!LibreOffice::vorhanden())
      QSKIP("LibreOffice ist nicht installiert.");
    const QString allgemein = datei("Hausordnung.pdf", "%PDF allgemein");
    const QString fremd = datei("Anderes.pdf", "%PDF fremd");
    // Three rows: a general file, one tied to another topic and a path that does not exist; only
    // the first may become an attachment.
    QVERIFY(m_db->sqlLaden(QStringLiteral("INSERT INTO externedateien (dateiname, kategorie, thema) VALUES ('%1', NULL, NULL), "
                                          "('%2', NULL, 'Kinderführung'), ('/gibt/es/nicht.pdf', NULL, NULL);")
                               .arg(allgemein, fremd)));
    Alspdfsenden = true;
    Konfig.Dienstplan_anrede = true;
    Konfig.formaleanrede = true;
    sendenBeimZeigen();
    // Fills the template for the current tour, converts it and opens the compose window that
    // sendenBeimZeigen sends.
    Wordpopuphandler(QStringLiteral("Bestätigung.docx"));
    const auto mails = m_server->mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails[0].empfaenger, QStringList{"sekretariat@schule.example"});
    const TMimenachricht n = mimeLesen(mails[0].daten);
    QCOMPARE(n.kopf.value("subject"), QStringLiteral("Bestätigung"));
    QStringList anhaenge;
    for (const TMimeteil &t : n.teile)
      if (!t.dateiname.isEmpty())
        anhaenge << t.dateiname;
    // The generated PDF comes after the file attachments; its name is checked only by prefix and
    // extension.
    QCOMPARE(anhaenge.size(), 2);
    QCOMPARE(anhaenge[0], QStringLiteral("Hausordnung.pdf"));
    QVERIFY(anhaenge[1].startsWith("20240305_InZe_SchuleamSee&Co_Bestaetigung_42") && anhaenge[1].endsWith(".pdf"));
    QVERIFY(n.teile.last().inhalt.startsWith("%PDF"));
    // The formal salutation and the signature follow from the two Konfig flags set above.
    QVERIFY(n.teil("text/plain")->text().contains("Sehr geehrte Damen und Herren,\r\n\r\nMit freundlichen Grüßen\r\nIna Zeza"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet WHERE dateityp = 'E-Mail' AND dateiname = 'Bestätigung' AND fuehrung = 42 "
                    "AND empfaenger = 10 AND empfaengertext = 'sekretariat@schule.example' AND benutzer = 'ina'"),
             1);
  }

  // A guide request from a mail template: values escaped for HTML, line breaks as <br>, blind copies to the guides.
  void guideanfrageAlsBlindkopie() {
    // Template 7 is for guides only and holds an ampersand through the organisation and a CR LF
    // line break.
    QVERIFY(m_db->sqlLaden("INSERT INTO mailvorlagen (zaehler, name, betreff, text, fuerguides, fuergruppen) VALUES "
                           "(7, 'Anfrage', 'Anfrage <themenname> am <fuehrungsdatum_kurz>', "
                           "'Hallo,\\r\\nkönnen Sie die Führung für <organisation> übernehmen?', 1, 0);"));
    // All guide addresses in one text, joined by "; ".
    const QString guides = Guidemailadressenermitteln();
    QCOMPARE(guides, QStringLiteral("rezor@guides.example; petra@guides.example"));
    // The template filled for tour 42, then sent to every guide as blind copy.
    TMailprotokoll p{"Anfrage", "x", guides, 42, 0, "Guide"};
    sendenBeimZeigen();
    // With the bcc flag set, the envelope lists every guide while the header shows only
    // undisclosed recipients.
    QCOMPARE(Mailsenden(guides, "Anfrage", "Hallo<br>\nText", ";", true, nullptr, nullptr, &p), TMailergebnis::Gesendet);
    auto mails = m_server->mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails[0].empfaenger, QStringList({"rezor@guides.example", "petra@guides.example"}));
    TMimenachricht n = mimeLesen(mails[0].daten);
    QCOMPARE(n.kopf.value("to"), QStringLiteral("undisclosed-recipients:;"));
    QVERIFY(!QString::fromUtf8(mails[0].daten).contains("rezor@"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet WHERE empfengertyp = 'Guide' AND fuehrung = 42"), 1);

    m_server->leeren();
    // The menu handler takes its recipient from this global.
    Mailempfaenger = "rezor@guides.example";
    sendenBeimZeigen();
    MailPopUpmenuOnclick(7);
    mails = m_server->mails();
    QCOMPARE(mails.size(), 1);
    n = mimeLesen(mails[0].daten);
    QCOMPARE(n.kopf.value("subject"), QStringLiteral("Anfrage Rundgang Altstadt am 05.03.2024"));
    const QString html = n.teil("text/html")->text();
    // The ampersand from the organisation is escaped and the stored CR LF becomes <br> followed by
    // the line break.
    QVERIFY2(html.contains("Hallo,<br>\r\nkönnen Sie die Führung für Schule am See &amp; Co übernehmen?"), qPrintable(html));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet WHERE dateityp = 'E-Mail' AND dateiname = 'Anfrage Rundgang Altstadt am 05.03.2024' "
                    "AND empfaengertext = 'rezor@guides.example' AND fuehrung = 42 AND empfaenger = 10"),
             1);
  }

  // Placeholders match with their letter case (letters ignore it); a mail that still holds
  // "<name>" says so before it shows, and shows and goes out with them as written.
  void offenePlatzhalterWerdenGenannt() {
    // Only the lower-case <themenname> is a known placeholder; the other spellings and unknown
    // names must stay.
    QVERIFY(m_db->sqlLaden("INSERT INTO mailvorlagen (zaehler, name, betreff, text, fuergruppen) VALUES "
                           "(8, 'Bestätigung', 'Ihr Besuch am <Datum>', "
                           "'Gruppe <Gruppe>, Thema <themenname>, <Themenname>, <THEMENNAME>\\r\\n"
                           "(Thema gross: <Thema>, THEMA: <THEMA>, Guide: <Guide_Name>) & <b>fett</b>\\r\\nbis bald', 1);"));
    Mailempfaenger = "sekretariat@schule.example";
    sendenBeimZeigen();
    MailPopUpmenuOnclick(8);
    // Exactly one box appears before the window, naming each unreplaced placeholder once, in order
    // of first appearance.
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen.first(), QStringLiteral("In der E-Mail stehen Platzhalter, die nicht ersetzt wurden:\r"
                                                 "<Datum>, <Gruppe>, <Themenname>, <THEMENNAME>, <Thema>, <THEMA>, <Guide_Name>\r"
                                                 "Die Liste \"Textfelder\" zeigt die Namen, die eine Vorlage verwenden kann; "
                                                 "Groß- und Kleinschreibung zählt."));
    // The compose window shows plain text: the template's <b> tags are dropped while the leftover
    // placeholders stay as written.
    const QString zeilen = "Gruppe <Gruppe>, Thema Rundgang Altstadt, <Themenname>, <THEMENNAME>\n"
                           "(Thema gross: <Thema>, THEMA: <THEMA>, Guide: <Guide_Name>) & fett\n";
    QVERIFY2(m_verfasst.startsWith(zeilen), qPrintable(m_verfasst));
    QCOMPARE(m_server->mails().size(), 1);
    const TMimenachricht n = mimeLesen(m_server->mails().first().daten);
    QCOMPARE(n.kopf.value("subject"), QStringLiteral("Ihr Besuch am <Datum>"));
    const QString html = n.teil("text/html")->text().remove('\r');
    // In HTML the leftover placeholders are escaped as text, whereas the template's own <b> markup
    // and its ampersand pass through unchanged.
    QVERIFY2(html.contains("Gruppe &lt;Gruppe&gt;, Thema Rundgang Altstadt, &lt;Themenname&gt;, &lt;THEMENNAME&gt;<br>\n"
                           "(Thema gross: &lt;Thema&gt;, THEMA: &lt;THEMA&gt;, Guide: &lt;Guide_Name&gt;) & <b>fett</b><br>"),
             qPrintable(html));
    const QString text = n.teil("text/plain")->text();
    QVERIFY2(text.contains(QString(zeilen).replace("\n", "\r\n")), qPrintable(text));
  }

  // No mail program takes the mail: nothing is recorded, the user reads one sentence and, with a
  // mail server set up, may send the mail from our compose window; only then is it recorded.
  void ohneMailprogramm_data() {
    QTest::addColumn<bool>("verknuepfung");  // the mail link, else the mail program with everything filled in
    QTest::newRow("Verknüpfung") << true;
    QTest::newRow("Mailprogramm") << false;
  }
  void ohneMailprogramm() {
    QFETCH(bool, verknuepfung);
    // The two rows switch between the mail link and the mail program started with everything
    // filled in.
    Konfig.mailsviashellsenden = verknuepfung;
    Konfig.OutlookueberMapi = !verknuepfung;
    // Both hooks report failure, so neither way takes the mail.
    Desktopoeffnersetzen([](const QUrl &) { return false; });
    Mailversand::programmstarterSetzen([](const QString &, const QStringList &) { return false; });
    const TMailprotokoll p{"Plan", "Text", "a@b.example", 42, 10, "Führung"};
    auto senden = [&] { return Mailsenden("a@b.example", "Plan", "Text", ";", true, nullptr, nullptr, &p); };
    const QString frage = "Auf diesem Arbeitsplatz ist kein E-Mail-Programm eingerichtet.\r"
                          "Soll die E-Mail im E-Mail-Fenster dieses Programms geschrieben und über den Mailserver gesendet werden?";
    // Declining ends the call as aborted, with only the question shown and nothing logged.
    m_antworten = {Antwort::Nein};
    QCOMPARE(senden(), TMailergebnis::Abgebrochen);
    QCOMPARE(m_meldungen, QStringList{frage});
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet"), 0);

    // Accepting opens the compose window, which sends through the SMTP server and logs the mail.
    m_antworten = {Antwort::Ja};
    sendenBeimZeigen();
    QCOMPARE(senden(), TMailergebnis::Gesendet);
    QCOMPARE(m_server->mails().size(), 1);
    QCOMPARE(m_server->mails()[0].empfaenger, QStringList{"a@b.example"});
    QVERIFY(!m_server->mails()[0].daten.contains("a@b.example"));  // a blind copy
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet WHERE dateiname = 'Plan' AND fuehrung = 42"), 1);

    // Without a mail server the sentence alone.
    QFile::remove(programm() + "/config.ini");
    m_meldungen.clear();
    // Without config.ini there is no server, so no question is asked; the count stays at the one
    // row logged above.
    QCOMPARE(senden(), TMailergebnis::Fehler);
    QCOMPARE(m_meldungen, QStringList{"Auf diesem Arbeitsplatz ist kein E-Mail-Programm eingerichtet."});
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet"), 1);
  }

  // A mail the server cannot take stays unsent and unrecorded; the user is told why.
  void serverNichtErreichbar() {
    // Nothing listens on port 1 on the loopback address, so the connection fails.
    smtpEinrichten(1);
    TMailprotokoll p{"Betreff", "Text", "a@b.example", 42, 10, "Führung"};
    sendenBeimZeigen();
    // A send that fails on the server returns aborted, not an error; the reason is shown in a box.
    QCOMPARE(Mailsenden("a@b.example", "Betreff", "Text", ";", false, nullptr, nullptr, &p), TMailergebnis::Abgebrochen);
    QVERIFY2(m_meldungen.join("|").contains("Die E-Mail wurde nicht gesendet.\rDer Mailserver 127.0.0.1 (Port 1) ist nicht erreichbar."),
             qPrintable(m_meldungen.join("|")));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet"), 0);
  }

  // A server that takes the connection and never answers: the wait shows the progress window,
  // whose "Abbrechen" ends it at once; the mail stays unsent, in its window, and unrecorded.
  void stummerServer() {
    // Accepts the connection but never replies.
    TSmtptestserver stumm;
    stumm.stumm(true);
    QVERIFY(stumm.laeuft());
    // A 60 s limit means only the cancel button can end the call within the 15 s bound checked
    // below.
    smtpEinrichten(stumm.port(), 60);
    TMailprotokoll p{"Betreff", "Text", "a@b.example", 42, 10, "Führung"};
    QString text, knopf;
    // Takes screenshots of the waiting compose window and of the dialog, then clicks the dialog's
    // only button.
    auto *suche = beimFortschritt([&](QProgressDialog *d) {
      text = d->labelText();
      if (auto *verfassen = qobject_cast<TMailverfassen *>(d->parentWidget()))
        bildSpeichern(verfassen, "mail-senden-wartet");
      bildSpeichern(d, "mail-senden-fortschritt");
      auto *b = d->findChild<QPushButton *>();
      knopf = b ? b->text() : QString();
      if (b)
        QTest::mouseClick(b, Qt::LeftButton);
    });
    sendenBeimZeigen();
    // Started after arming the send, so it finds the dialog the blocking call shows.
    suche->start(50);
    QElapsedTimer dauer;
    dauer.start();
    QCOMPARE(Mailsenden("a@b.example", "Betreff", "Text", ";", false, nullptr, nullptr, &p), TMailergebnis::Abgebrochen);
    suche->deleteLater();
    QCOMPARE(text, QString("Die E-Mail wird gesendet …"));
    QCOMPARE(knopf, QString("Abbrechen"));
    QVERIFY2(dauer.elapsed() < 15000, qPrintable(QString::number(dauer.elapsed())));
    // Cancelling gives one reason and closes the compose window through the answerer.
    QCOMPARE(m_meldungen, QStringList{"Die E-Mail wurde nicht gesendet.\rDer Versand wurde abgebrochen."});
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet"), 0);
  }

  // The server has the whole mail and checks it before it answers: "Abbrechen" no longer cuts the
  // send (the window says so), and the wait goes on to the server's answer. A mail it took is
  // recorded; one it refused, or whose answer never came, is reported as such.
  void antwortNachDemDatenende_data() {
    QTest::addColumn<QByteArray>("antwort");
    QTest::addColumn<int>("wartezeit");
    QTest::addColumn<int>("ergebnis");
    QTest::addColumn<QString>("meldung");
    // Each row delays the server's reply after the end of data; the last row's message expects no
    // confirmation in time.
    QTest::newRow("angenommen") << QByteArray("250 angenommen") << 3000 << int(TMailergebnis::Gesendet) << QString();
    QTest::newRow("abgewiesen") << QByteArray("554 Virus gefunden") << 2500 << int(TMailergebnis::Abgebrochen)
                                << "Die E-Mail wurde nicht gesendet.\rDer Mailserver hat die E-Mail nicht angenommen.\rBitte prüfen "
                                   "Sie die Adressen der Empfänger und den Absender.";
    // %1 is replaced by the server's port when compared.
    QTest::newRow("keine Antwort") << QByteArray() << 0 << int(TMailergebnis::Abgebrochen)
                                   << "Ob die E-Mail gesendet wurde, ist nicht bekannt.\rDer Mailserver 127.0.0.1 (Port %1) hat die "
                                      "E-Mail erhalten, ihre Annahme aber nicht rechtzeitig bestätigt.\rBitte fragen Sie die "
                                      "Empfänger, ob sie angekommen ist, bevor Sie sie noch einmal senden.";
  }
  void antwortNachDemDatenende() {
    QFETCH(QByteArray, antwort);
    QFETCH(int, wartezeit);
    QFETCH(int, ergebnis);
    QFETCH(QString, meldung);
    // The server keeps the mail but answers only after the given wait.
    m_server->datenendeBeantworten(wartezeit, antwort);
    TMailprotokoll p{"Betreff", "Text", "a@b.example", 42, 10, "Führung"};
    QString text;
    bool knopfAn = true;
    auto *suche = beimFortschritt([&](QProgressDialog *d) {
      text = d->labelText();
      bildSpeichern(d, "mail-senden-bestaetigung");
      auto *b = d->findChild<QPushButton *>();
      // Records whether the button is enabled, then tries both the button and Escape; the result
      // must still follow the server's answer.
      knopfAn = b && b->isEnabled();
      if (b)
        QTest::mouseClick(b, Qt::LeftButton);
      QTest::keyClick(d, Qt::Key_Escape);
    });
    sendenBeimZeigen();
    suche->start(50);
    QCOMPARE(int(Mailsenden("a@b.example", "Betreff", "Text", ";", false, nullptr, nullptr, &p)), ergebnis);
    suche->deleteLater();
    QCOMPARE(text, QString("Die E-Mail ist beim Mailserver; seine Bestätigung steht noch aus.\n"
                           "Der Versand kann nicht mehr abgebrochen werden …"));
    QVERIFY(!knopfAn);
    QCOMPARE(m_meldungen, meldung.isEmpty() ? QStringList() : QStringList{meldung.arg(m_server->port())});
    const bool gesendet = ergebnis == int(TMailergebnis::Gesendet);
    // The server keeps only a mail it accepted, and only that one is logged.
    QCOMPARE(m_server->mails().size(), gesendet ? 1 : 0);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet"), gesendet ? 1 : 0);
  }

  void ohneEmpfaenger() {
    sendenBeimZeigen();
    // An empty recipient is refused inside the compose window; the answerer then closes the
    // window, so the call returns aborted.
    QCOMPARE(Mailsenden("", "Betreff", "Text", ";", false, nullptr, nullptr), TMailergebnis::Abgebrochen);
    QVERIFY(m_meldungen.contains("Bitte geben Sie mindestens einen Empfänger an."));
    QVERIFY(m_server->mails().isEmpty());
  }

  // The other ways: a mail link (every part encoded) and the desktop's mail program, blind copies on both.
  void andereWege() {
    // Sends by mail link, which the opener hook records.
    Konfig.mailsviashellsenden = true;
    TMailprotokoll p{"Betreff & mehr", "Zeile 1\rZeile 2", "a@b.example", 42, 10, "Führung"};
    QCOMPARE(Mailsenden("a@b.example; c@d.example", "Betreff & mehr", "Zeile 1\rZeile 2", ";", true, nullptr, nullptr, &p),
             TMailergebnis::Uebergeben);
    QCOMPARE(m_geoeffnet.size(), 1);
    // Blind copies go into the bcc field joined by commas; spaces and the ampersand are
    // percent-encoded and a lone CR becomes CR LF.
    QCOMPARE(m_geoeffnet[0].toString(QUrl::FullyEncoded),
             QStringLiteral("mailto:?bcc=a@b.example,c@d.example&subject=Betreff%20%26%20mehr&body=Zeile%201%0D%0AZeile%202"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet WHERE dateiname = 'Betreff & mehr'"), 1);

    // With an attachment list the mail program takes it.
    Konfig.OutlookueberMapi = true;
    const QStringList anhaenge{datei("Plan.pdf")};
    QCOMPARE(Mailsenden("a@b.example", "Plan", "Text", ";", true, &anhaenge, nullptr), TMailergebnis::Uebergeben);
    // Argument order as the mail program receives it: the --bcc pair, subject, body, then one
    // --attach per file.
    QCOMPARE(m_gestartet, QStringList({"xdg-email", "--utf8", "--bcc", "a@b.example", "--subject", "Plan", "--body", "Text", "--attach",
                                       anhaenge[0]}));

    // Without a mail server the desktop's mail program is the fallback.
    Konfig.mailsviashellsenden = false;
    Konfig.OutlookueberMapi = false;
    // Without config.ini and with both ways off, the desktop's mail program is used, even with an
    // empty body.
    QFile::remove(programm() + "/config.ini");
    m_gestartet.clear();
    QCOMPARE(Mailsenden("a@b.example", "Ohne Server", "", ";", false, nullptr, nullptr), TMailergebnis::Uebergeben);
    QCOMPARE(m_gestartet.value(0), QStringLiteral("xdg-email"));
    QVERIFY(m_server->mails().isEmpty());
  }

  // Several recipients in a text joined otherwise than by the separator the caller passes go to
  // the mail program, each address, as blind copies when asked; nothing is refused.
  void mehrereEmpfaengerImText_data() {
    QTest::addColumn<bool>("bcc");
    QTest::addColumn<QStringList>("erwartet");
    QTest::newRow("an") << false << QStringList{"a@b.example", "c@d.example"};
    QTest::newRow("Blindkopie") << true << QStringList{"--bcc", "a@b.example", "--bcc", "c@d.example"};
  }
  void mehrereEmpfaengerImText() {
    QFETCH(bool, bcc);
    QFETCH(QStringList, erwartet);
    QFile::remove(programm() + "/config.ini");  // no mail server: the desktop's mail program
    // The caller's separator is "," while the text uses ";", yet both addresses are still
    // recognised.
    QCOMPARE(Mailsenden("a@b.example;c@d.example", "Plan", "", ",", bcc, nullptr, nullptr), TMailergebnis::Uebergeben);
    QCOMPARE(m_meldungen, QStringList());
    // Blind copies follow the leading two arguments as --bcc pairs; plain recipients end the
    // argument list.
    QCOMPARE(bcc ? m_gestartet.mid(2, 4) : m_gestartet.mid(m_gestartet.size() - 2), erwartet);
    // The mail link takes both, each part encoded.
    Konfig.mailsviashellsenden = true;
    QCOMPARE(Mailsenden("a@b.example;c@d.example", "Plan", "", ",", bcc, nullptr, nullptr), TMailergebnis::Uebergeben);
    Konfig.mailsviashellsenden = false;
    QCOMPARE(m_geoeffnet.value(0).toString(QUrl::FullyEncoded),
             bcc ? QStringLiteral("mailto:?bcc=a@b.example,c@d.example&subject=Plan") : QStringLiteral("mailto:a@b.example,c@d.example?subject=Plan"));
    // The name=value list of the fallback carries the whole text in "to0".
    m_gestartet.clear();
    // Returns 0 once the mail program was started; the whole text in one to entry is still split
    // into both addresses.
    QCOMPARE(SendMultiMail(nullptr, {"to0=a@b.example;c@d.example", "subject=Plan"}), 0);
    QCOMPARE(m_gestartet.mid(m_gestartet.size() - 2), QStringList({"a@b.example", "c@d.example"}));
  }

  void multiSendMail() {
    // to2 is absent and cc0 is separate; every value is a name=value string.
    const QStringList liste{"to0=a@b.example", "to1=c@d.example", "to3=x@y.example", "cc0=k@d.example", "subject=Hallo", "body=Text",
                            "attachment0=" + datei("a.pdf")};
    // The first argument picks the key kind, so 1 reads to3 and 2 reads cc0.
    QCOMPARE(ReadMailKey(1, 3, liste), QStringLiteral("x@y.example"));
    QCOMPARE(ReadMailKey(2, 0, liste), QStringLiteral("k@d.example"));
    QCOMPARE(SendMultiMail(nullptr, liste), 0);
    QCOMPARE(m_gestartet.mid(0, 4), QStringList({"xdg-email", "--utf8", "--cc", "k@d.example"}));
    QCOMPARE(m_gestartet.mid(m_gestartet.size() - 2), QStringList({"a@b.example", "c@d.example"}));
    // Without a mail program: the error box titled "Error".
    Mailversand::programmstarterSetzen([](const QString &, const QStringList &) { return false; });
    // Returns 2 when the mail program cannot be started, after showing the error box.
    QCOMPARE(SendMultiMail(nullptr, liste), 2);
    // Puts the recording starter back now rather than waiting for cleanup's haken.
    Mailversand::programmstarterSetzen([this](const QString &p, const QStringList &a) {
      m_gestartet = QStringList{p} + a;
      return true;
    });
    QVERIFY(m_meldungen.value(0).startsWith("Fehler beim Versuch eMails zu versenden"));
    QCOMPARE(m_titel.value(0), QStringLiteral("Error"));
  }

  void anhaenge() {
    const QString a = datei("allgemein.pdf"), b = datei("thema.pdf"), c = datei("kategorie.pdf"), d = datei("kategoriethema.pdf"),
                  e = datei("anderes.pdf");
    // Categories and topics differ in letter case from the data, and the general file has an empty
    // topic rather than NULL.
    QVERIFY(m_db->sqlLaden(QStringLiteral("INSERT INTO externedateien (dateiname, kategorie, thema) VALUES "
                                          "('%1', NULL, ''), ('%2', NULL, '1. RUNDGANG altstadt'), ('%3', 'schulen', NULL), "
                                          "('%4', 'Schulen', '1. Rundgang Altstadt'), ('%5', 'Schulen', 'Kinderführung');")
                               .arg(a, b, c, d, e)));
    // With 1 and no category: the general file and both files whose topic matches regardless of
    // case; category-only rows are left out.
    QCOMPARE(Anhaengeermitteln(1, {}), QStringList({a, b, d}));
    QCOMPARE(Anhaengeermitteln(1, "Schulen"), QStringList({a, c, d}));
    // With 0, every Schulen row comes in whatever its topic, while the row with a topic but no
    // category drops out.
    QCOMPARE(Anhaengeermitteln(0, "Schulen"), QStringList({a, c, d, e}));
  }

  void protokoll() {
    // A file path with no text is logged as type Datei.
    QVERIFY(Dokumentprotokollieren("/x/brief.docx", {}, "Schule", 42, 10, "Führung"));
    QVERIFY(Dokumentprotokollieren("Betreff", "Text", QString(300, 'e'), -1, 11, "Gruppe"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet WHERE dateityp = 'Datei' AND fuehrung = 42"), 1);
    // The 300-character recipient text is stored cut to 200 characters.
    QCOMPARE(anzahl("SELECT CHAR_LENGTH(empfaengertext) FROM dokumentegesendet WHERE fuehrung = -1"), 200);
  }

  void vorlagenauswahl() {
    QVERIFY(m_db->sqlLaden("INSERT INTO mailvorlagen (zaehler, name, herkunft, fuergruppen, fuerguides) VALUES "
                           "(1, 'Alle', NULL, NULL, NULL), (2, 'Nur Guides', NULL, 0, 1), (3, 'Herkunft 2', 2, 1, 1), "
                           "(4, 'Angebot 1', NULL, 1, 1);"
                           "INSERT INTO mailvorlagenangebote (mailvorlage, angebot) VALUES (4, 1);"));
    auto namen = [](const QList<TMailvorlageneintrag> &l) {
      QStringList n;
      for (const auto &e : l)
        n << e.name;
      return n;
    };
    // NULL flags count as allowed; results come sorted by name, and template 3 of origin 2 appears
    // because no origin is given.
    QCOMPARE(namen(Mailvorlagenwaehlen("Gruppen", "", "")), QStringList({"Alle", "Angebot 1", "Herkunft 2"}));
    QCOMPARE(namen(Mailvorlagenwaehlen("guides", "1", "")), QStringList({"Alle", "Angebot 1", "Nur Guides"}));
    // An offer limits the list to templates linked to it in mailvorlagenangebote.
    QCOMPARE(namen(Mailvorlagenwaehlen("Guides", "", "1")), QStringList({"Angebot 1"}));
    // An offer value with no links leaves the filter out, so every template is listed.
    QCOMPARE(namen(Mailvorlagenwaehlen("Guides", "", "kein")), QStringList({"Alle", "Angebot 1", "Herkunft 2", "Nur Guides"}));
    Mailempfaengerart = "Gruppen";
    Mailherkunft = "1";
    Mailangebot.clear();
    // Built from the three globals set above; each action's tooltip holds the template's counter.
    Mailvorlagenmenuefuellen();
    QCOMPARE(m_d->Mailvorlagenliste, QStringList({"Alle", "Angebot 1"}));
    QCOMPARE(MailPopup()->actions().size(), 2);
    QCOMPARE(MailPopup()->actions()[1]->toolTip(), QStringLiteral("4"));
  }

  // Offer links: a tick and cancel writes nothing, a tick and OK one row, untick and OK removes it.
  void vorlageneditor() {
    QVERIFY(m_db->sqlLaden("INSERT INTO mailvorlagen (zaehler, name, betreff, text) VALUES (5, 'Dank', 'Danke', 'Zeile 1\\r\\nZeile 2');"));
    // A stored CR LF becomes <br> plus a line break for the editor.
    QCOMPARE(Zeilenumbruchersetzen("Zeile 1\r\nZeile 2"), QStringLiteral("Zeile 1<br>\nZeile 2"));
    auto ankreuzen = [](bool ok, bool an) {
      // Fills and closes the dialog as soon as it opens, since Mailvorlagebearbeiten blocks until
      // then.
      beimZeigen<TMailvorlagenbearbeitenformular>([ok, an](TMailvorlagenbearbeitenformular *f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("E-Mailvorlage bearbeiten"));
        QCOMPARE(f->AngeboteListBox->count(), 2);
        f->AngeboteListBox->item(0)->setCheckState(an ? Qt::Checked : Qt::Unchecked);
        f->Edit2->setText("Vielen Dank");
        (ok ? f->OKButton : f->AbbrechenButton)->click();
      });
    };
    ankreuzen(false, true);
    // Cancel returns false and writes neither the subject nor the offer link.
    QVERIFY(!Mailvorlagebearbeiten(5, 42));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM mailvorlagenangebote"), 0);
    ankreuzen(true, true);
    QVERIFY(Mailvorlagebearbeiten(5, 42));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM mailvorlagenangebote WHERE mailvorlage = 5 AND angebot = 1"), 1);
    QCOMPARE(m_d->Connection.einzelwert("SELECT betreff FROM mailvorlagen WHERE zaehler = 5").toString(), QStringLiteral("Vielen Dank"));
    // The text is saved with CR LF again, not with the editor's <br>.
    QCOMPARE(m_d->Connection.einzelwert("SELECT text FROM mailvorlagen WHERE zaehler = 5").toString(), QStringLiteral("Zeile 1\r\nZeile 2"));
    // Ticking an offer that is already linked does not add a second row.
    ankreuzen(true, true);
    QVERIFY(Mailvorlagebearbeiten(5, 42));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM mailvorlagenangebote"), 1);
    ankreuzen(true, false);
    QVERIFY(Mailvorlagebearbeiten(5, 42));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM mailvorlagenangebote"), 0);
  }
};

// Creates the QApplication that the widgets and modal dialogs in these tests need.
QTEST_MAIN(TstMails)
#include "tst_mails.moc"
