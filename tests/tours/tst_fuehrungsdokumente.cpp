/*
 * Qt test for the tour document functions: finding a tour's files, deleting them under write
 * rights, building mail subjects and addresses, sending and recording mails, filling an invoice
 * template, printing the escort list and preparing letters. initTestCase swaps the message box and
 * the desktop opener for callbacks that record into the test's lists and answer from a queue, then
 * loads the fixture data once. init runs before each test and resets the config folder, the
 * institution name, the documents folder, the recorded lists and both protocol tables. Each test
 * then works on tour 42 (05.03.2024, 10:00, group 10) and its neighbours from that fixture.
 */
#include "Bildschirmfoto.h"
#include "Dokumentdaten.h"
#include "Smtptestserver.h"
#include "Vorlagenbau.h"
#include "components/Mailverfassen.h"
#include "components/MultiSendMail.h"
#include "components/Vorlagenmenues.h"
#include "components/druckformulareunit.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Tools.h"
#include "platform/IniFile.h"
#include "platform/Textdokument.h"
#include "tours/Fuehrungsdokumente.h"
#include "platform/Uhr.h"

#include <QPushButton>
#include <QTableWidget>
#include <optional>
#include <QtTest>

class TstFuehrungsdokumente : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  // Second connection, used for direct counting queries; it stays null when the test database
  // reports not ready, because initTestCase returns before creating it.
  std::unique_ptr<TDatenbank> m_d;
  // Holds both the "dokumente" and the "programm" folders; QTemporaryDir removes everything when
  // the test object is destroyed.
  QTemporaryDir m_ordner;
  // URLs the code under test asked the desktop to open; the hook records them instead of starting
  // a mail program.
  QList<QUrl> m_geoeffnet;
  // Text of every message the code showed, in order; tests compare the last one or the whole list.
  QStringList m_meldungen;
  // Queued answers: each message takes the first entry, and an empty queue answers Ok.
  QList<Antwort> m_antworten;

  QString dokumente() const { return m_ordner.filePath("dokumente"); }
  // Single-value query converted with toInt, so a missing or non-numeric result counts as 0.
  int anzahl(const QString &sql) { return m_d->Connection.einzelwert(sql).toInt(); }
  // Creates missing parent folders first, so paths like "42/im_unterordner.docx" work; a failed
  // QVERIFY only leaves this helper, not the calling test.
  void anlegen(const QString &pfad) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // Keeps the list's order, so the QStringList comparisons also check the order of the returned
  // documents.
  static QStringList namen(const QList<TFuehrungsdokument> &l) {
    QStringList n;
    for (const auto &d : l)
      n << d.name;
    return n;
  }

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      m_meldungen << a.text;
      return m_antworten.isEmpty() ? Antwort::Ok : m_antworten.takeFirst();
    });
    // Returning true makes callers treat every open as successful.
    Desktopoeffnersetzen([this](const QUrl &u) {
      m_geoeffnet << u;
      return true;
    });
    m_db = std::make_unique<Testdatenbank>();
    if (!m_db->bereit())
      return;
    // Fixture with tours 42, 43 and 44, group 10 and guide data; mailadresseDerFuehrung reloads it
    // to undo its changes.
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Dokumentdatensql())));
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));
  }
  // Clears the global hooks so nothing outlives the test object's lists.
  void cleanupTestCase() {
    Desktopoeffnersetzen({});
    Tdruckformulare::ausgabeSetzen({});
    Programmordnersetzen({});
  }
  void init() {
    TESTDATENBANK(*m_db);
    // The documents path carries a trailing backslash, yet dokumentliste expects
    // Fuehrungsdokumentordner to return it without one.
    Dokumentkonfigsetzen(dokumente() + "\\", m_ordner.filePath("programm"));
    QDir().mkpath(m_ordner.filePath("programm"));
    TIniFile ini(m_ordner.filePath("programm/config.ini"));
    // Feeds the subject prefix "Stadtmuseum, "; betreffOhneEinrichtung blanks it again.
    ini.writeString("global", "Einrichtung", "Stadtmuseum");
    QVERIFY(ini.speichern());
    m_geoeffnet.clear();
    m_meldungen.clear();
    m_antworten.clear();
    // Files from an earlier test would otherwise show up in the next document list.
    QDir(dokumente()).removeRecursively();
    // Empties both tables, so every count in a test starts from zero.
    QVERIFY(m_db->sqlLaden("DELETE FROM dokumentegesendet; DELETE FROM externedateien;"));
  }

  // Documents named with "_42" belong to tour 42, not those of tour 420; with subfolders only the tour's own folder counts.
  void dokumentliste() {
    anlegen(dokumente() + "/20240305_InZe_Schule_Bestaetigung_42.docx");
    anlegen(dokumente() + "/20240305_InZe_Schule_Bestaetigung_42_1.pdf");
    // "_420" must not match tour 42 even though it starts with "_42".
    anlegen(dokumente() + "/20240305_InZe_Schule_Bestaetigung_420.docx");
    anlegen(dokumente() + "/42/im_unterordner.docx");
    QCOMPARE(Fuehrungsdokumentordner(42), dokumente());
    QCOMPARE(namen(Fuehrungsdokumenteermitteln(42)),
             QStringList({"20240305_InZe_Schule_Bestaetigung_42.docx", "20240305_InZe_Schule_Bestaetigung_42_1.pdf"}));
    // In folder mode only the "42" subfolder counts, so the two top-level files drop out.
    Konfig.Worddokumenteinordnernabspeichern = true;
    QCOMPARE(namen(Fuehrungsdokumenteermitteln(42)), QStringList({"im_unterordner.docx"}));

    TFuehrungsdokumenteseite seite;
    QSignalSpy sichtbar(&seite, &TFuehrungsdokumenteseite::sichtbarkeitGeaendert);
    seite.setFuehrung(42);
    QCOMPARE(seite.Listbox1->rowCount(), 1);
    // The last emitted signal carries the visibility after filling the list.
    QCOMPARE(sichtbar.last().first().toBool(), true);
    seite.Listbox1->item(0, 0)->setCheckState(Qt::Checked);
    // "Nein" keeps the file, "Ja" deletes it; then the page has nothing left to show.
    m_antworten << Antwort::Nein;
    // With "Nein" queued the delete asks and stops, so the file must still exist.
    seite.SpeedButton18->click();
    QVERIFY(QFile::exists(dokumente() + "/42/im_unterordner.docx"));
    m_antworten << Antwort::Ja;
    seite.SpeedButton18->click();
    QCOMPARE(m_meldungen.last(), QStringLiteral("Sollen die gewählten Dokumente wirklich gelöscht werden?"));
    QVERIFY(!QFile::exists(dokumente() + "/42/im_unterordner.docx"));
    QCOMPARE(seite.Listbox1->rowCount(), 0);
    QCOMPARE(sichtbar.last().first().toBool(), false);
    QVERIFY(!seite.SpeedButton17->isEnabled());

    // Without a form path the list cannot be filled, and the call reports false.
    Konfig.wordformularspeicherpfad.clear();
    QVERIFY(!seite.Dokumentelistefuellen());
  }

  // A user with read rights only sees the delete button disabled, and the delete itself refuses
  // before it asks: the tour's letters stay in its folder.
  void leserLoeschtKeineDokumente() {
    const QString datei = dokumente() + "/20240305_InZe_Schule_Bestaetigung_42.pdf";
    anlegen(datei);
    Konfig.benutzerfuehrungenlesen = true;
    Konfig.benutzerfuehrungenschreiben = false;
    TFuehrungsdokumenteseite seite;
    seite.setFuehrung(42);
    QCOMPARE(seite.Listbox1->rowCount(), 1);
    QVERIFY(seite.Listbox1->isEnabled());
    QVERIFY(seite.SpeedButton17->isEnabled());
    QVERIFY(!seite.SpeedButton18->isEnabled());
    seite.resize(600, 200);
    QVERIFY(bildSpeichern(&seite, "fuehrungsdokumente-leser"));
    seite.Listbox1->item(0, 0)->setCheckState(Qt::Checked);
    m_antworten << Antwort::Ja;
    // Called directly with "Ja" queued: the only message is the rights refusal, which shows the
    // question was never asked.
    QVERIFY(!Fuehrungsdokumenteloeschen(42, seite.angehakt(), &seite));
    QCOMPARE(m_meldungen, QStringList{"Sie haben keine Schreibrechte."});
    QVERIFY(QFile::exists(datei));
  }

  void betreffUndVersandliste() {
    QCOMPARE(Fuehrungsmailbetreff(42), QStringLiteral("Stadtmuseum, Besuch am 05.03.2024 um 10:00 Uhr"));
    QCOMPARE(Guidemailbetreff(42), QStringLiteral("Stadtmuseum Führung am 05.03.2024 um 10:00 Uhr, Thema 1. Rundgang Altstadt"));
    // Two records for different tours; the list for tour 42 must show exactly one row.
    QVERIFY(Dokumentprotokollieren("Betreff", "Text", "x@y.example", 42, 10, "Führung"));
    QVERIFY(Dokumentprotokollieren("anders", "", "", 43, 10, "Führung"));
    TFuehrungsversandliste liste;
    liste.setFuehrung(42);
    QCOMPARE(liste.HGrid->rowCount(), 1);
    QCOMPARE(liste.HGrid->horizontalHeaderItem(1)->text(), QStringLiteral("Datei/Betreff"));
    QCOMPARE(liste.HGrid->item(0, 3)->text(), QStringLiteral("E-Mail"));
  }

  // Without an institution name the subjects start with the visit, not with a comma.
  void betreffOhneEinrichtung() {
    TIniFile ini(m_ordner.filePath("programm/config.ini"));
    ini.writeString("global", "Einrichtung", "");
    QVERIFY(ini.speichern());
    QCOMPARE(Fuehrungsmailbetreff(42), QStringLiteral("Besuch am 05.03.2024 um 10:00 Uhr"));
    QCOMPARE(Guidemailbetreff(42), QStringLiteral("Führung am 05.03.2024 um 10:00 Uhr, Thema 1. Rundgang Altstadt"));
  }

  // The group's plain mail on a desktop without a mail program (xdg-utils as installed): nothing is
  // recorded, the user reads one sentence and may send it from our compose window through the
  // mail server; then it is recorded.
  void gruppenmailOhneMailprogramm() {
    TSmtptestserver server;
    QVERIFY(server.laeuft());
    TIniFile ini(m_ordner.filePath("programm/config.ini"));
    ini.writeString("SMTP", "Server", "127.0.0.1");
    ini.writeInteger("SMTP", "Port", server.port());
    ini.writeString("SMTP", "Verschluesselung", "keine");
    ini.writeString("SMTP", "Absender", "buchung@museum.example");
    QVERIFY(ini.speichern());
    QTemporaryDir leer;
    // XDG search paths point to an empty folder, while XDG_CURRENT_DESKTOP and MAILER are unset,
    // so no mail program can be found.
    const QList<QByteArray> namen{"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP", "MAILER"};
    QHash<QByteArray, std::optional<QByteArray>> vorher;
    for (const QByteArray &n : namen) {
      // Remembers whether each variable was set and its value, so it can be restored exactly,
      // unset ones included.
      vorher.insert(n, qEnvironmentVariableIsSet(n.constData()) ? std::optional<QByteArray>(qgetenv(n.constData())) : std::nullopt);
      n.startsWith("XDG_") && n != "XDG_CURRENT_DESKTOP" ? qputenv(n.constData(), leer.path().toUtf8()) : qunsetenv(n.constData());
    }
    // Clears the recording opener so the call takes the real desktop path the environment above
    // leaves without a mail program.
    Desktopoeffnersetzen({});
    // The first call is declined: it returns false and records nothing, checked through
    // vorDemSenden.
    m_antworten = {Antwort::Nein};
    const bool abgelehnt = Gruppenmailsenden(42, "sekretariat@schule.example");
    const QStringList gefragt = m_meldungen;
    const int vorDemSenden = anzahl("SELECT COUNT(*) FROM dokumentegesendet");
    m_antworten = {Antwort::Ja};
    // Gruppenmailsenden blocks in the modal compose window, so a 20 ms timer polls for it, stops
    // and deletes itself, and clicks Send.
    auto *uhr = new QTimer(this);
    connect(uhr, &QTimer::timeout, this, [uhr] {
      if (auto *f = qobject_cast<TMailverfassen *>(QApplication::activeModalWidget())) {
        uhr->deleteLater();
        uhr->stop();
        f->Sendenbutton->click();
      }
    });
    uhr->start(20);
    const bool gesendet = Gruppenmailsenden(42, "sekretariat@schule.example");
    // Restores the environment and the opener before any check, so a failing QVERIFY cannot leave
    // them changed for later tests.
    for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
      it.value() ? qputenv(it.key().constData(), *it.value()) : qunsetenv(it.key().constData());
    Desktopoeffnersetzen([this](const QUrl &u) {
      m_geoeffnet << u;
      return true;
    });
    QVERIFY(!abgelehnt);
    QCOMPARE(gefragt, QStringList{"Auf diesem Arbeitsplatz ist kein E-Mail-Programm eingerichtet.\r"
                                  "Soll die E-Mail im E-Mail-Fenster dieses Programms geschrieben und über den Mailserver gesendet werden?"});
    QCOMPARE(vorDemSenden, 0);
    QVERIFY(gesendet);
    QCOMPARE(server.mails().size(), 1);
    QCOMPARE(server.mails()[0].empfaenger, QStringList{"sekretariat@schule.example"});
    // The subject travels through SMTP unchanged, the same text as Fuehrungsmailbetreff(42).
    QCOMPARE(mimeLesen(server.mails()[0].daten).kopf.value("subject"), QStringLiteral("Stadtmuseum, Besuch am 05.03.2024 um 10:00 Uhr"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet WHERE fuehrung = 42 AND empfaengertext = 'sekretariat@schule.example'"), 1);
  }

  // Where mail about a tour goes: as its form shows it.
  void mailadresseDerFuehrung_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("fuehrung");
    QTest::addColumn<QString>("adresse");
    // The empty sql leaves the fixture as loaded, so the contact person's address wins.
    QTest::newRow("Institution mit Ansprechpartner") << "" << 42 << "hans.mueller@schule.example";
    // Without a contact person and without a private address, the group's work address is used.
    QTest::newRow("Institution, dienstliche Adresse")
        << "UPDATE fuehrungen SET ansprechpartnernr = NULL WHERE zaehler = 42; "
           "UPDATE gruppen SET email = NULL, email1dienst = 'buero@schule.example' WHERE zaehler = 10;"
        << 42 << "buero@schule.example";
    QTest::newRow("Institution, nur private Adresse") << "UPDATE fuehrungen SET ansprechpartnernr = NULL WHERE zaehler = 42;" << 42
                                                      << "sekretariat@schule.example";
    QTest::newRow("Person") << "" << 44 << "jane@example.org";
    // An unknown tour yields an empty address.
    QTest::newRow("keine Führung") << "" << 999 << "";
  }
  void mailadresseDerFuehrung() {
    QFETCH(QString, sql);
    QFETCH(int, fuehrung);
    if (!sql.isEmpty())
      QVERIFY(m_db->sqlLaden(sql));
    const QString adresse = Fuehrungsmailadresse(fuehrung);
    // The fixture is reloaded after reading the address and before the check, so a failing QTEST
    // cannot leave the changed rows behind.
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Dokumentdatensql())));
    QTEST(adresse, "adresse");
  }

  // Without attachments the group mail opens as a mail link and is recorded; the guide mail is not.
  void mails() {
    QVERIFY(Gruppenmailsenden(42, "sekretariat@schule.example"));
    QCOMPARE(m_geoeffnet.size(), 1);
    // Full encoding turns the comma into %2C, the spaces into %20 and the colon into %3A.
    QCOMPARE(m_geoeffnet[0].toString(QUrl::FullyEncoded),
             QStringLiteral("mailto:sekretariat@schule.example?subject=Stadtmuseum%2C%20Besuch%20am%2005.03.2024%20um%2010%3A00%20Uhr"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet WHERE fuehrung = 42 AND empfaenger = 10 AND dateityp = 'Datei' "
                    "AND empfaengertext = 'sekretariat@schule.example'"),
             1);
    QVERIFY(Ansprechpartnermailsenden(42));
    QVERIFY(m_geoeffnet.last().toString().startsWith("mailto:hans.mueller@schule.example?"));
    QVERIFY(!Ansprechpartnermailsenden(44));  // no contact person
    QVERIFY(Guidemailsenden(42));
    QVERIFY(m_geoeffnet.last().toString().startsWith("mailto:rezor@guides.example?"));
    // The guide mail adds no row, so the count is two.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet"), 2);

    // Without write rights the group mail is refused before anything is opened.
    Konfig.benutzerfuehrungenschreiben = false;
    m_geoeffnet.clear();
    QVERIFY(!Gruppenmailsenden(42, "sekretariat@schule.example"));
    QVERIFY(m_geoeffnet.isEmpty());
    QCOMPARE(m_meldungen.last(), QStringLiteral("Sie haben keine Schreibrechte."));
  }

  void mailmenue() {
    // Fills globals read by the mail menu: recipient, recipient kind, origin and offer.
    Mailmenuevorbereiten(TMailknopf::Gruppe, 42, "gezeigt@schule.example");
    QCOMPARE(Mailempfaenger, QStringLiteral("gezeigt@schule.example"));
    QCOMPARE(Mailempfaengerart, QStringLiteral("gruppen"));
    QCOMPARE(Mailherkunft, QStringLiteral("1"));
    QCOMPARE(Mailangebot, QStringLiteral("1"));
    Mailmenuevorbereiten(TMailknopf::Guide, 42);
    QCOMPARE(Mailempfaenger, QStringLiteral("rezor@guides.example"));
    QCOMPARE(Vorlagenkontext.fuehrung, 42);
  }

  void rechnung() {
    QVERIFY(QDir().mkpath(m_ordner.filePath("programm/Wordvorlagen")));
    // No Rechnung.docx exists yet, so the call returns an empty path and tells the user.
    QVERIFY(Fuehrungsrechnungerstellen(42).isEmpty());
    QVERIFY(m_meldungen.last().startsWith("Das Rechnungsformular wurde nicht gefunden."));
    QVERIFY(Vorlagenbau::docx(m_ordner.filePath("programm/Wordvorlagen/Rechnung.docx"),
                              {Vorlagenbau::lauf("<rechnungsAdressebriefkopf>"), Vorlagenbau::lauf("Betrag: <gesamtpreis> EUR")}));
    m_d->Herkunft.oeffnen();
    const QString datei = Fuehrungsrechnungerstellen(42);
    // Only the prefix is checked; the rest of the file name is left open.
    QVERIFY2(datei.startsWith(dokumente() + "/20240305_InZe_SchuleamSee&Co_Rechnung_42"), qPrintable(datei));
    TTextdokument d;
    QVERIFY(d.laden(datei));
    // The template's placeholders are replaced with the billing address lines and the total with a
    // decimal comma.
    QCOMPARE(d.klartext(), QStringLiteral("Förderverein\nz. Hd. Kasse\nKassenweg 2\n14467 Potsdam\nBetrag: 112,50 EUR"));
  }

  void begleitungsliste() {
    QString titel;
    int bloecke = -1;
    bool vorschau = false;
    // Captures the report instead of printing it; the second argument is the preview flag.
    Tdruckformulare::ausgabeSetzen([&](TBericht &b, bool p) {
      titel = b.titel;
      bloecke = b.datensaetze;
      vorschau = p;
    });
    Begleitungslistedrucken(42, true);
    QCOMPARE(titel, QStringLiteral("Angebot (Nr.: 000042)"));
    QCOMPARE(bloecke, 1);
    QVERIFY(vorschau);
    // Resets the hook here as well, so later tests print normally again.
    Tdruckformulare::ausgabeSetzen({});
  }

  void briefende() {
    const QDateTime von = Wandzeit(QDate(2024, 3, 5), QTime(10, 0));
    // A letter takes the end as the close does: on the start's day, unless it lies on the next day
    // already and would then end before the start (a length passed midnight). A time before the
    // start on its own day is no tour past midnight: it stays, and the close refuses it.
    QCOMPARE(Fuehrungsendeausrichten(von, Wandzeit(QDate(2024, 3, 6), QTime(11, 30))), Wandzeit(QDate(2024, 3, 5), QTime(11, 30)));
    QCOMPARE(Fuehrungsendeausrichten(von, Wandzeit(QDate(2024, 3, 5), QTime(12, 0))), Wandzeit(QDate(2024, 3, 5), QTime(12, 0)));
    // Here 9:00 on the 5th would be before the start, so the next-day end is kept as a pass over
    // midnight.
    QCOMPARE(Fuehrungsendeausrichten(von, Wandzeit(QDate(2024, 3, 6), QTime(9, 0))), Wandzeit(QDate(2024, 3, 6), QTime(9, 0)));
    QCOMPARE(Fuehrungsendeausrichten(von, Wandzeit(QDate(2024, 3, 5), QTime(9, 0))), Wandzeit(QDate(2024, 3, 5), QTime(9, 0)));
    // The 8th is not the next day, so the end takes the start's day, giving 9:00 on the 5th even
    // though that is before the start.
    QCOMPARE(Fuehrungsendeausrichten(von, Wandzeit(QDate(2024, 3, 8), QTime(9, 0))), Wandzeit(QDate(2024, 3, 5), QTime(9, 0)));
    // Sets globals for the letter: PDF sending, popup context "fuehrungen" and template context
    // with group 10.
    Fuehrungsbriefvorbereiten(42, true);
    QVERIFY(Alspdfsenden);
    QCOMPARE(Popupkontext, QStringLiteral("fuehrungen"));
    QCOMPARE(Vorlagenkontext.gruppe, 10);
  }
};

// Widgets and modal dialogs need a full application object, which QTEST_MAIN creates when the
// widgets module is linked.
QTEST_MAIN(TstFuehrungsdokumente)
#include "tst_fuehrungsdokumente.moc"
