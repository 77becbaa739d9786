/*
 * Tests the mail module Mailversand. It covers splitting and checking addresses, building a raw
 * MIME message and reading it back with mimeLesen, and the line-break and HTML conversions. It
 * covers sending over SMTP to the local TSmtptestserver, cancelling, and the German error texts
 * for unreachable or misbehaving servers. It also covers mailto links, xdg-email arguments, and
 * how a desktop's mail program is detected and started. TFremdserver plays servers that speak no
 * SMTP. Some tests change process-wide state (environment variables, the program-starter hook,
 * stdout) and set it back.
 */
#include "Smtptestserver.h"
#include "platform/Mailversand.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// A server on the loopback interface that is no mail server: it answers the first connection with
// its text and closes it, or (with an empty text) never takes a connection at all.
class TFremdserver {
public:
  // Binds to port 0 on loopback so the system picks a free port, then reads the chosen port back
  // with getsockname. If any step fails, port() stays 0 and no thread starts.
  explicit TFremdserver(const QByteArray &antwort) {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t laenge = sizeof a;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_socket, 4) != 0 ||
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&a), &laenge) != 0)
      return;
    m_port = ntohs(a.sin_port);
    // With an empty text no thread runs and accept is never called. A client can connect but never
    // hears anything, which plays the silent server.
    if (!antwort.isEmpty())
      m_faden = std::thread([this, antwort] {
        pollfd p{m_socket, POLLIN, 0};
        // Polls in 100 ms slices so the destructor's flag ends the wait within about 100 ms.
        while (!m_ende && poll(&p, 1, 100) <= 0) {
        }
        if (m_ende)
          return;
        const int v = ::accept(m_socket, nullptr, nullptr);
        ::send(v, antwort.constData(), size_t(antwort.size()), MSG_NOSIGNAL);
        ::close(v);
      });
  }
  // Sets the flag and joins before closing the socket, so the thread never polls or accepts on a
  // closed descriptor.
  ~TFremdserver() {
    m_ende = true;
    if (m_faden.joinable())
      m_faden.join();
    ::close(m_socket);
  }
  int port() const { return m_port; }

private:
  int m_socket = -1;
  int m_port = 0;
  // Written by the destructor and read by the thread, hence atomic.
  std::atomic<bool> m_ende{false};
  std::thread m_faden;
};
}

class TstMailversand : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;

  // Writes an attachment into the test folder and returns its path. The file is closed and flushed
  // when f goes out of scope.
  QString anhang(const QString &name, const QByteArray &inhalt) {
    QFile f(m_ordner.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(inhalt);
    return f.fileName();
  }

private slots:
  // Splitting also accepts ";" and "," when another separator is given. An empty separator still
  // splits on ";". A trailing separator adds no empty entry, and blank text gives an empty list.
  void empfaengerZerlegen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QStringList>("erwartet");
    QTest::newRow("eine") << "a@x.de" << ";" << QStringList{"a@x.de"};
    QTest::newRow("zwei mit Blank") << "a@x.de; b@y.de" << ";" << QStringList{"a@x.de", "b@y.de"};
    QTest::newRow("Trenner am Ende") << "a@x.de;" << ";" << QStringList{"a@x.de"};
    QTest::newRow("leerer Trenner") << "a@x.de;b@y.de" << "" << QStringList{"a@x.de", "b@y.de"};
    QTest::newRow("Komma") << "a@x.de, b@y.de" << "," << QStringList{"a@x.de", "b@y.de"};
    QTest::newRow("Semikolon bei Trenner Komma") << "a@x.de;b@y.de" << "," << QStringList{"a@x.de", "b@y.de"};
    QTest::newRow("anderer Trenner") << "a@x.de | b@y.de, c@z.de" << "|" << QStringList{"a@x.de", "b@y.de", "c@z.de"};
    QTest::newRow("leer") << "  " << ";" << QStringList{};
  }
  void empfaengerZerlegen() {
    QFETCH(QString, text);
    QFETCH(QString, trenner);
    QFETCH(QStringList, erwartet);
    QCOMPARE(Mailversand::empfaengerZerlegen(text, trenner), erwartet);
  }

  void adressen() {
    QVERIFY(Mailversand::adressePruefen(QStringLiteral("ina.zeza@museum.example")));
    // Rejected forms include a second "@", a space, angle brackets, a missing local part or
    // domain, and a line break followed by another header line.
    for (const char *falsch : {"", "ohne-at", "a@b@c", "a b@c.de", "a@c.de\r\nBcc: x@y.de", "<a@b.de>", "a@", "@b.de"})
      QVERIFY2(!Mailversand::adressePruefen(QString::fromLatin1(falsch)), falsch);
    TMailnachricht m;
    // An empty message fails first on the missing recipient. A malformed recipient gets its own
    // message.
    QCOMPARE(Mailversand::nachrichtPruefen(m), QStringLiteral("Bitte geben Sie mindestens einen Empfänger an."));
    m.an << QStringLiteral("kaputt");
    QVERIFY(Mailversand::nachrichtPruefen(m).contains(QStringLiteral("keine gültige E-Mail-Adresse")));
  }

  // Blind copies appear in no header; umlauts in subject, text and file names survive.
  void nachrichtBauen() {
    TMailnachricht m;
    m.absender = QStringLiteral("buchung@museum.example");
    m.absendername = QStringLiteral("Besucherdienst Müller");
    m.an << QStringLiteral("gruppe@schule.example");
    m.cc << QStringLiteral("kopie@schule.example");
    m.bcc << QStringLiteral("geheim@museum.example");
    m.betreff = QStringLiteral("Bestätigung Ihrer Führung am 05.03.2024 – ein sehr langer Betreff, der umbrochen werden muss");
    m.text = QStringLiteral("Sehr geehrte Damen und Herren,<br>\nGrüße & <b>Dank</b>");
    m.html = true;
    m.anhaenge << anhang(QStringLiteral("Bestätigung.pdf"), "%PDF-1.4 test");
    // The date is passed in so the built message does not depend on the clock.
    const QByteArray roh = Mailversand::nachrichtBauen(m, QDateTime(QDate(2024, 3, 5), QTime(9, 5)));
    // The blind copy address appears nowhere in the raw message, not only outside the headers.
    QVERIFY(!roh.contains("geheim@"));
    // A blank line in CRLF form is "\r\n\r\n", so any "\n\n" would mean a bare LF slipped in.
    QVERIFY(!roh.contains("\n\n"));  // CRLF only
    const TMimenachricht n = mimeLesen(roh);
    // The long subject with umlauts reads back unchanged after mimeLesen decodes and joins it.
    QCOMPARE(n.kopf.value("subject"), m.betreff);
    QCOMPARE(n.kopf.value("to"), QStringLiteral("gruppe@schule.example"));
    QCOMPARE(n.kopf.value("cc"), QStringLiteral("kopie@schule.example"));
    QVERIFY(n.kopf.value("from").endsWith(QStringLiteral("<buchung@museum.example>")));
    QVERIFY(n.kopf.value("from").startsWith(QStringLiteral("Besucherdienst Müller")));
    // An HTML message carries an HTML part and a plain part. In the plain part tags are removed
    // and "&" is kept as one character.
    QVERIFY(n.teil("text/html"));
    QVERIFY(n.teil("text/html")->text().contains(QStringLiteral("Grüße & <b>Dank</b>")));
    QVERIFY(n.teil("text/plain")->text().contains(QStringLiteral("Grüße & Dank")));
    QCOMPARE(n.teile.last().dateiname, QStringLiteral("Bestätigung.pdf"));
    QCOMPARE(n.teile.last().inhalt, QByteArray("%PDF-1.4 test"));
  }

  void htmlUndText() {
    // "&", "<" and ">" become entities. CRLF and a vertical tab each become "<br>" followed by a
    // newline.
    QCOMPARE(Mailversand::textAlsHtml(QStringLiteral("a & <b>\r\nzwei\vdrei")), QStringLiteral("a &amp; &lt;b&gt;<br>\nzwei<br>\ndrei"));
    QCOMPARE(Mailversand::htmlAlsText(QStringLiteral("eins<br>zwei &amp; drei")), QStringLiteral("eins\nzwei & drei"));
    // A vertical tab in an HTML body is a line break too.
    QCOMPARE(Mailversand::htmlAlsText(QStringLiteral("eins\vzwei")), QStringLiteral("eins\nzwei"));
  }

  // Every kind of line break counts once; a vertical tab right before CR (LF) is one break.
  void zeilenumbrueche_data() {
    QTest::addColumn<QString>("ein");
    QTest::addColumn<QString>("aus");
    QTest::newRow("CR LF, CR, LF") << "a\r\nb\rc\nd" << "a\nb\nc\nd";
    QTest::newRow("Tabulator allein") << "a\vb\v\vc" << "a\nb\n\nc";
    // "\v\r" and "\v\r\n" each make one break. "\r\v" makes two, since the tab comes after the CR.
    QTest::newRow("Tabulator vor CR") << "a\v\rb\v\r\nc" << "a\nb\nc";
    QTest::newRow("CR vor Tabulator") << "a\r\vb" << "a\n\nb";
  }
  void zeilenumbrueche() {
    QFETCH(QString, ein);
    QFETCH(QString, aus);
    QCOMPARE(Mailversand::zeilenumbrueche(ein), aus);
    // The plain part of a mail carries the same breaks as CR LF.
    TMailnachricht m;
    m.absender = QStringLiteral("buchung@museum.example");
    m.an << QStringLiteral("gruppe@schule.example");
    m.text = ein;
    const TMimenachricht n = mimeLesen(Mailversand::nachrichtBauen(m, QDateTime(QDate(2024, 3, 1), QTime(8, 0))));
    // Each "\n" of the expected text appears as CRLF in the built mail's first part.
    QCOMPARE(n.teile.value(0).text(), QString(aus).replace("\n", "\r\n"));
  }

  void smtpSenden() {
    TSmtptestserver server;
    QVERIFY(server.laeuft());
    TSmtpeinstellungen s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.verschluesselung = TSmtpeinstellungen::Verschluesselung::Keine;
    s.benutzer = QStringLiteral("velmor");
    s.kennwort = QStringLiteral("geheim");
    s.absender = QStringLiteral("buchung@museum.example");
    TMailnachricht m;
    m.an << QStringLiteral("gruppe@schule.example");
    m.bcc << QStringLiteral("guide1@museum.example") << QStringLiteral("guide2@museum.example");
    m.betreff = QStringLiteral("Anfrage");
    // A line holding only "." would end SMTP data early unless the sender escapes it. The text
    // must come back unchanged.
    m.text = QStringLiteral("Zeile\r\n.\r\nnach dem Punkt");
    QString fehler;
    QVERIFY2(Mailversand::smtpSenden(s, m, &fehler), qPrintable(fehler));
    const auto mails = server.mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails[0].absender, s.absender);
    QCOMPARE(mails[0].anmeldung, QStringLiteral("velmor"));
    // The envelope lists the blind copies after the To address, though the header carries no bcc.
    QCOMPARE(mails[0].empfaenger,
             QStringList({"gruppe@schule.example", "guide1@museum.example", "guide2@museum.example"}));
    const TMimenachricht n = mimeLesen(mails[0].daten);
    QVERIFY(!n.kopf.contains("bcc"));
    QCOMPARE(n.teil("text/plain")->text(), QStringLiteral("Zeile\r\n.\r\nnach dem Punkt"));

    // Wrong password, refused recipient: false with a reason that never shows the password.
    s.kennwort = QStringLiteral("falsch");
    QVERIFY(!Mailversand::smtpSenden(s, m, &fehler));
    QVERIFY2(fehler.contains(QStringLiteral("Anmeldung")), qPrintable(fehler));
    QVERIFY(!fehler.contains(QStringLiteral("falsch")));
    s.kennwort = QStringLiteral("geheim");
    // The server now refuses the To address. Sending fails and no second mail is stored.
    server.abweisen({QStringLiteral("gruppe@schule.example")});
    QVERIFY(!Mailversand::smtpSenden(s, m, &fehler));
    QVERIFY2(fehler.contains(QStringLiteral("nicht angenommen")), qPrintable(fehler));
    QCOMPARE(server.mails().size(), 1);
  }

  // "Abbrechen" once the server has the whole mail no longer cuts the session: the server's answer
  // decides, and a mail it took counts as sent. A cancel before the mail is all out still cuts it.
  void abbruchNachDemDatenende_data() {
    QTest::addColumn<QByteArray>("antwort");
    QTest::addColumn<bool>("gesendet");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("angenommen") << QByteArray("250 angenommen") << true << QString();
    QTest::newRow("abgewiesen") << QByteArray("554 Virus gefunden") << false
                                << "Der Mailserver hat die E-Mail nicht angenommen.\rBitte prüfen Sie die Adressen der Empfänger und "
                                   "den Absender.";
  }
  void abbruchNachDemDatenende() {
    QFETCH(QByteArray, antwort);
    QFETCH(bool, gesendet);
    QFETCH(QString, meldung);
    TSmtptestserver server;
    QVERIFY(server.laeuft());
    std::atomic<bool> abbruch{false};
    // The server waits 2500 ms before giving this answer to the end of data. The hook below sets
    // the cancel flag as soon as the data end arrives.
    server.datenendeBeantworten(2500, antwort);
    server.beiDatenende([&abbruch] { abbruch = true; });
    TSmtpeinstellungen s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.verschluesselung = TSmtpeinstellungen::Verschluesselung::Keine;
    s.absender = QStringLiteral("buchung@museum.example");
    TMailnachricht m;
    m.an << QStringLiteral("gruppe@schule.example");
    m.betreff = QStringLiteral("Anfrage");
    m.text = QStringLiteral("Text");
    QString fehler;
    // The cancel comes while the server still owes its answer, so the result follows that answer:
    // sent for 250, refused with the German text for 554.
    QCOMPARE(Mailversand::smtpSenden(s, m, &fehler, &abbruch), gesendet);
    QVERIFY(abbruch);
    QCOMPARE(fehler, meldung);
    QCOMPARE(server.mails().size(), gesendet ? 1 : 0);

    // Cancelled before: nothing goes out.
    server.datenendeBeantworten(0);
    QVERIFY(!Mailversand::smtpSenden(s, m, &fehler, &abbruch));
    QCOMPARE(fehler, QStringLiteral("Der Versand wurde abgebrochen."));
    QCOMPARE(server.mails().size(), gesendet ? 1 : 0);
  }

  void serverNichtErreichbar() {
    TSmtpeinstellungen s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = 1;  // nothing listens there
    s.verschluesselung = TSmtpeinstellungen::Verschluesselung::Keine;
    s.absender = QStringLiteral("buchung@museum.example");
    s.zeitlimitSekunden = 5;
    TMailnachricht m;
    m.an << QStringLiteral("gruppe@schule.example");
    QString fehler;
    QVERIFY(!Mailversand::smtpSenden(s, m, &fehler));
    // Sentences in user messages are separated by a bare CR.
    QCOMPARE(fehler, QStringLiteral("Der Mailserver 127.0.0.1 (Port 1) ist nicht erreichbar.\rBitte prüfen Sie den Namen des "
                                    "Mailservers, die Portnummer und die Netzwerkverbindung."));
    s.server.clear();
    // An empty server name fails with its own message.
    QVERIFY(!Mailversand::smtpSenden(s, m, &fehler));
    QVERIFY(fehler.contains(QStringLiteral("kein Mailserver")));
  }

  // Every part of a mail link is percent-encoded, "&" in the subject included.
  void mailtoLink() {
    TMailnachricht m;
    m.an << QStringLiteral("a@x.de") << QStringLiteral("b@y.de");
    m.bcc << QStringLiteral("c@z.de");
    m.betreff = QStringLiteral("Führung & Co");
    m.text = QStringLiteral("Zeile 1\rZeile 2");
    const QString link = Mailversand::mailtoLink(m).toString(QUrl::FullyEncoded);
    // Recipients are joined by commas in the path, bcc goes in the query, and spaces and "&" are
    // percent-encoded. The lone CR of the body becomes CR LF (%0D%0A).
    QCOMPARE(link, QStringLiteral("mailto:a@x.de,b@y.de?bcc=c@z.de&subject=F%C3%BChrung%20%26%20Co&body=Zeile%201%0D%0AZeile%202"));
  }

  void xdgEmail() {
    TMailnachricht m;
    m.an << QStringLiteral("a@x.de");
    m.cc << QStringLiteral("k@x.de");
    m.bcc << QStringLiteral("b@x.de");
    m.betreff = QStringLiteral("Betreff");
    m.text = QStringLiteral("eins<br>zwei");
    m.html = true;
    m.anhaenge << anhang(QStringLiteral("a.pdf"), "x");
    // Order: --utf8, cc, bcc, subject, then the body as plain text (the HTML break is now a
    // newline), attachments, and the To addresses last.
    QCOMPARE(Mailversand::xdgEmailArgumente(m),
             QStringList({"--utf8", "--cc", "k@x.de", "--bcc", "b@x.de", "--subject", "Betreff", "--body", "eins\nzwei", "--attach",
                          m_ordner.filePath("a.pdf"), "a@x.de"}));
    QStringList gestartet;
    // Replaces the real process start so the test sees program and arguments without launching
    // anything.
    Mailversand::programmstarterSetzen([&](const QString &p, const QStringList &a) {
      gestartet = QStringList{p} + a;
      return true;
    });
    QVERIFY(Mailversand::xdgEmailStarten(m));
    QCOMPARE(gestartet.first(), QStringLiteral("xdg-email"));
    // A recipient that starts with "--" could be read as an option. xdgEmailStarten refuses it
    // without calling the starter.
    m.an = {QStringLiteral("--help")};
    gestartet.clear();
    QVERIFY(!Mailversand::xdgEmailStarten(m));
    QVERIFY(gestartet.isEmpty());
    // Puts back the default starter for later tests.
    Mailversand::programmstarterSetzen({});
  }

  // Whether there is a mail program, decided as xdg-email decides: the desktop's own tool where the
  // desktop has one, the program for mail links (xdg-mime) only on any other desktop.
  void mailprogrammJeDesktop_data() {
    QTest::addColumn<QStringList>("variablen");
    QTest::addColumn<QStringList>("programme");  // on the PATH
    QTest::addColumn<QStringList>("antworten");  // "program arguments=output" of programs that answer
    QTest::addColumn<bool>("vorhanden");
    QTest::addColumn<bool>("xdgMimegefragt");
    const QString mailto = QStringLiteral("xdg-mime query default x-scheme-handler/mailto=thunderbird.desktop\n");
    // Xfce uses exo-open only. Without it the answer is false, and xdg-mime is not asked even
    // though a mailto default exists.
    QTest::newRow("Xfce mit exo-open") << QStringList{"XDG_CURRENT_DESKTOP=XFCE"} << QStringList{"exo-open"} << QStringList() << true << false;
    QTest::newRow("Xfce ohne exo-open") << QStringList{"XDG_CURRENT_DESKTOP=XFCE"} << QStringList{"gio"} << QStringList{mailto} << false << false;
    QTest::newRow("Xfce nach DESKTOP_SESSION") << QStringList{"DESKTOP_SESSION=xfce4"} << QStringList{"exo-open"} << QStringList() << true << false;
    QTest::newRow("Xfce nach der Wurzel des Bildschirms")
        << QStringList() << QStringList{"exo-open"} << QStringList{"xprop -root=XFCE_DESKTOP_WINDOW(WINDOW): window id # 0x1e00003\n"} << true
        << false;
    QTest::newRow("KDE 5") << QStringList{"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5"} << QStringList{"kde-open5"} << QStringList()
                           << true << false;
    QTest::newRow("KDE alt") << QStringList{"KDE_FULL_SESSION=true"} << QStringList{"kmailservice"} << QStringList() << true << false;
    // Without its tool KDE goes the generic way.
    QTest::newRow("KDE ohne Werkzeug") << QStringList{"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5"} << QStringList{"kde-open"}
                                       << QStringList{mailto} << true << true;
    QTest::newRow("GNOME") << QStringList{"XDG_CURRENT_DESKTOP=GNOME-Classic:GNOME"} << QStringList{"gio"} << QStringList() << true << false;
    QTest::newRow("GNOME ohne gio") << QStringList{"XDG_CURRENT_DESKTOP=GNOME"} << QStringList() << QStringList{mailto} << false << false;
    QTest::newRow("Ubuntu mit GNOME-Sitzung") << QStringList{"XDG_CURRENT_DESKTOP=ubuntu:GNOME", "GNOME_DESKTOP_SESSION_ID=this-is-deprecated"}
                                              << QStringList{"gvfs-open"} << QStringList() << true << false;
    QTest::newRow("GNOME-Sitzungsverwaltung am Bus")
        << QStringList() << QStringList{"gnome-open"}
        << QStringList{"dbus-send --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetNameOwner "
                       "string:org.gnome.SessionManager=method return\n"}
        << true << false;
    QTest::newRow("MATE") << QStringList{"XDG_CURRENT_DESKTOP=MATE"} << QStringList{"gio"} << QStringList() << true << false;
    // XDG_RUNTIME_DIR together with the flatpak-info file (see u.datei below) puts the check in a
    // sandbox, where gdbus is the tool.
    QTest::newRow("Flatpak") << QStringList{"XDG_CURRENT_DESKTOP=XFCE", "XDG_RUNTIME_DIR=/run/user/1000"} << QStringList{"gdbus"}
                             << QStringList() << true << false;
    // LXQt has no tool of its own, so xdg-mime is asked. It gives no answer here, so exo-open and
    // gio on the PATH do not help.
    QTest::newRow("LXQt ohne Vorgabe") << QStringList{"XDG_CURRENT_DESKTOP=LXQt"} << QStringList{"exo-open", "gio"} << QStringList() << false
                                       << true;
    QTest::newRow("ohne Desktop mit Vorgabe") << QStringList() << QStringList() << QStringList{mailto} << true << true;
    QTest::newRow("ohne Desktop, Vorgabe leer") << QStringList{"XDG_CURRENT_DESKTOP=X-Generic"} << QStringList()
                                                << QStringList{"xdg-mime query default x-scheme-handler/mailto=\n"} << false << true;
    // MAILER set means a program exists regardless of the desktop.
    QTest::newRow("MAILER") << QStringList{"XDG_CURRENT_DESKTOP=XFCE", "MAILER=mutt"} << QStringList() << QStringList() << true << false;
    QTest::newRow("eigener Haken") << QStringList() << QStringList{"xdg-email-hook.sh"} << QStringList() << true << false;
  }
  void mailprogrammJeDesktop() {
    QFETCH(QStringList, variablen);
    QFETCH(QStringList, programme);
    QFETCH(QStringList, antworten);
    // The whole environment is simulated: variables, which programs are on the PATH, which files
    // exist, and what a program prints.
    Mailversand::TMailumgebung u;
    for (const QString &v : variablen)
      u.variablen.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    u.programm = [programme](const QString &name) { return programme.contains(name); };
    u.datei = [](const QString &pfad) { return pfad == QLatin1String("/run/user/1000/flatpak-info"); };
    QStringList gefragt;
    // Joins program and arguments into one call string and records it. It returns the text after
    // "call=" from the matching answer row, or nullopt as if the program gave nothing.
    u.antwort = [&](const QString &programm, const QStringList &argumente) -> std::optional<QByteArray> {
      const QString aufruf = (QStringList{programm} + argumente).join(QLatin1Char(' '));
      gefragt << aufruf;
      for (const QString &a : antworten)
        if (a.startsWith(aufruf + QLatin1Char('=')))
          return a.mid(aufruf.size() + 1).toUtf8();
      return std::nullopt;
    };
    QTEST(Mailversand::mailprogrammVorhanden(u), "vorhanden");
    QTEST(gefragt.contains(QStringLiteral("xdg-mime query default x-scheme-handler/mailto")), "xdgMimegefragt");
  }

  // Whether a mail program took the mail is asked of the desktop (xdg-utils as it is installed, in
  // a desktop set up by the test): without a program for mail links nothing is started and the
  // user reads one sentence; a program that takes the link has it; one that fails is named in one
  // sentence, without the shell's words.
  void mailprogrammAntwortet_data() {
    QTest::addColumn<QByteArray>("programm");  // the mail program's script; empty: none is set up
    QTest::addColumn<QByteArray>("desktop");   // XDG_CURRENT_DESKTOP; "XFCE": the script is its exo-open
    QTest::addColumn<bool>("uebergeben");
    QTest::addColumn<QString>("grund");
    const QByteArray nimmt = "echo \"$1\" > \"$(dirname \"$0\")/erhalten\"";
    QTest::newRow("kein Mailprogramm") << QByteArray() << QByteArray() << false << Mailversand::keinMailprogramm();
    QTest::newRow("Mailprogramm übernimmt") << nimmt << QByteArray() << true << QString();
    QTest::newRow("Mailprogramm scheitert") << QByteArray("echo 'mailer: kaputt' >&2; exit 1") << QByteArray() << false
                                            << "Das E-Mail-Programm dieses Arbeitsplatzes hat die E-Mail nicht übernommen.";
    // Xfce's tool takes the link though no program is set up for mail links.
    QTest::newRow("Xfce übergibt an exo-open") << nimmt << QByteArray("XFCE") << true << QString();
  }
  void mailprogrammAntwortet() {
    QFETCH(QByteArray, programm);
    QFETCH(QByteArray, desktop);
    QTemporaryDir ordner;
    QVERIFY(QDir(ordner.path()).mkpath("daten/applications") && QDir(ordner.path()).mkpath("konfig") &&
            QDir(ordner.path()).mkpath("leer") && QDir(ordner.path()).mkpath("bin"));
    if (!programm.isEmpty()) {
      // With no desktop given, the script is registered for mailto links through a desktop entry
      // in the test's data folder. With "XFCE" it becomes bin/exo-open, placed first on the PATH.
      QFile skript(ordner.filePath(desktop.isEmpty() ? "mailer" : "bin/exo-open"));
      QVERIFY(skript.open(QIODevice::WriteOnly));
      skript.write("#!/bin/sh\n" + programm + "\n");
      skript.close();
      QVERIFY(skript.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
      if (desktop.isEmpty()) {
        QFile eintrag(ordner.filePath("daten/applications/testmailer.desktop"));
        QVERIFY(eintrag.open(QIODevice::WriteOnly));
        eintrag.write("[Desktop Entry]\nType=Application\nName=Testmailer\nExec=" + skript.fileName().toUtf8() +
                      " %u\nMimeType=x-scheme-handler/mailto;\n");
      }
    }
    // The desktop of the test alone; a mail link goes to its program only where there is a display.
    const QList<QByteArray> namen{"DISPLAY", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                  "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                                  "MAILER", "BROWSER", "PATH"};
    // Saves every variable the desktop check may read, including whether it was set at all, then
    // clears them all. Only the test's own desktop counts.
    QHash<QByteArray, std::optional<QByteArray>> vorher;
    for (const QByteArray &n : namen) {
      vorher.insert(n, qEnvironmentVariableIsSet(n.constData()) ? std::optional<QByteArray>(qgetenv(n.constData())) : std::nullopt);
      qunsetenv(n.constData());
    }
    qputenv("DISPLAY", ":99");
    qputenv("BROWSER", "false");  // no web browser of the machine is tried
    qputenv("XDG_DATA_HOME", ordner.filePath("daten").toUtf8());
    qputenv("XDG_DATA_DIRS", ordner.filePath("leer").toUtf8());
    qputenv("XDG_CONFIG_HOME", ordner.filePath("konfig").toUtf8());
    qputenv("XDG_CONFIG_DIRS", ordner.filePath("leer").toUtf8());
    // Puts the test's bin folder first. If PATH was unset, it falls back to /usr/bin:/bin.
    qputenv("PATH", ordner.filePath("bin").toUtf8() + ":" + vorher.value("PATH").value_or("/usr/bin:/bin"));
    if (!desktop.isEmpty())
      qputenv("XDG_CURRENT_DESKTOP", desktop);
    QString fehler;
    const bool vorhanden = Mailversand::mailprogrammVorhanden();
    const bool ok = Mailversand::mailprogrammStarten({QStringLiteral("mailto:a@x.de?subject=Hallo")}, &fehler, 60000);
    // The environment is restored before any check, so a failing check cannot leave it changed.
    for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
      it.value() ? qputenv(it.key().constData(), *it.value()) : qunsetenv(it.key().constData());
    QCOMPARE(vorhanden, !programm.isEmpty());
    QTEST(ok, "uebergeben");
    QTEST(fehler, "grund");
    // "erhalten" sits in the folder of whichever script was used. It holds the link only when the
    // hand-over succeeded.
    QFile erhalten(QFileInfo(ordner.filePath(desktop.isEmpty() ? "mailer" : "bin/exo-open")).absolutePath() + "/erhalten");
    QCOMPARE(erhalten.open(QIODevice::ReadOnly) ? erhalten.readAll().trimmed() : QByteArray(),
             ok ? QByteArray("mailto:a@x.de?subject=Hallo") : QByteArray());
  }

  // What the "Test" of the configuration reports when the server fails is German through and through
  // and says what to check; libcurl's English words are for the log only.
  void smtpPruefenScheitert_data() {
    QTest::addColumn<QString>("fall");
    // The German message expected for each case, with the port filled in later.
    QTest::addColumn<QString>("meldung");  // %1: the port
    const QString verschluesselung =
        "Bitte prüfen Sie die Portnummer und die Verschlüsselung (SSL/TLS meist mit Port 465, STARTTLS mit Port 587).";
    QTest::newRow("Port geschlossen") << "geschlossen"
                                      << "Der Mailserver 127.0.0.1 (Port %1) ist nicht erreichbar.\rBitte prüfen Sie den Namen des "
                                         "Mailservers, die Portnummer und die Netzwerkverbindung.";
    QTest::newRow("keine Antwort") << "stumm" << "Der Mailserver 127.0.0.1 (Port %1) hat nicht rechtzeitig geantwortet.\r" + verschluesselung;
    QTest::newRow("kein Mailserver") << "fremd" << "Der Mailserver 127.0.0.1 (Port %1) antwortet nicht wie ein Mailserver.\r" + verschluesselung;
    QTest::newRow("Anmeldung abgelehnt") << "kennwort" << "Der Mailserver hat die Anmeldung als \"velmor\" abgelehnt.\rBitte prüfen Sie "
                                                          "Benutzer und Kennwort.";
    QTest::newRow("ohne STARTTLS") << "starttls"
                                   << "Der Mailserver 127.0.0.1 (Port %1) bietet keine Verschlüsselung mit STARTTLS an.\r" + verschluesselung;
    QTest::newRow("SSL an einem Server ohne") << "ssl"
                                              << "Die verschlüsselte Verbindung zum Mailserver 127.0.0.1 (Port %1) ist "
                                                 "fehlgeschlagen.\r" + verschluesselung;
  }
  void smtpPruefenScheitert() {
    QFETCH(QString, fall);
    QFETCH(QString, meldung);
    TSmtptestserver smtp;
    TFremdserver stumm({});
    TFremdserver fremd("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
    TSmtpeinstellungen e;
    e.server = QStringLiteral("127.0.0.1");
    e.verschluesselung = TSmtpeinstellungen::Verschluesselung::Keine;
    // A one-second limit keeps the silent-server case short.
    e.zeitlimitSekunden = 1;
    e.port = smtp.port();
    if (fall == "geschlossen") {
      // The server goes out of scope when this block ends, so its port is closed by the time
      // smtpPruefen connects.
      TSmtptestserver weg;
      e.port = weg.port();
    } else if (fall == "stumm") {
      e.port = stumm.port();
    } else if (fall == "fremd") {
      e.port = fremd.port();
    } else if (fall == "kennwort") {
      e.benutzer = QStringLiteral("velmor");
      e.kennwort = QStringLiteral("falsch");
    } else if (fall == "starttls") {
      // StartTLS against the test server, which does not offer it.
      e.verschluesselung = TSmtpeinstellungen::Verschluesselung::StartTLS;
    } else {
      // Direct SSL against the plain test server.
      e.verschluesselung = TSmtpeinstellungen::Verschluesselung::SSL;
    }
    QString erhalten;
    QVERIFY(!Mailversand::smtpPruefen(e, &erhalten));
    // The message names the port actually used in this row.
    QCOMPARE(erhalten, meldung.arg(e.port));
  }

  // "Test" of the configuration: the server is asked and nothing is sent; a closed port is named.
  void smtpPruefenSendetNichts() {
    // Takes a port from a server that no longer exists, to test a closed port later.
    int geschlossen = 0;
    {
      TSmtptestserver weg;
      geschlossen = weg.port();
    }
    TSmtptestserver server;
    QVERIFY(server.laeuft());
    TSmtpeinstellungen e;
    e.server = QStringLiteral("127.0.0.1");
    e.port = server.port();
    e.verschluesselung = TSmtpeinstellungen::Verschluesselung::Keine;
    e.zeitlimitSekunden = 5;
    QString meldung;
    // The server's answer is not written to the terminal: the window tells the outcome.
    QTemporaryFile ausgabe;
    QVERIFY(ausgabe.open());
    // Flushes before and after redirecting, so buffered output lands on the right side of the
    // switch. stdout is then pointed at a temporary file and restored.
    std::fflush(stdout);
    const int terminal = ::dup(STDOUT_FILENO);
    ::dup2(ausgabe.handle(), STDOUT_FILENO);
    const bool ok = Mailversand::smtpPruefen(e, &meldung);
    std::fflush(stdout);
    ::dup2(terminal, STDOUT_FILENO);
    ::close(terminal);
    QVERIFY2(ok, qPrintable(meldung));
    QFile geschrieben(ausgabe.fileName());
    QVERIFY(geschrieben.open(QIODevice::ReadOnly));
    // The check printed nothing to stdout.
    QCOMPARE(geschrieben.readAll(), QByteArray());
    QCOMPARE(meldung, QStringLiteral("Der Mailserver 127.0.0.1 (Port %1) antwortet. Es wurde keine E-Mail gesendet.").arg(server.port()));
    // A successful check sends no mail.
    QVERIFY(server.mails().isEmpty());
    e.port = geschlossen;
    QVERIFY(!Mailversand::smtpPruefen(e, &meldung));
    QVERIFY2(meldung.startsWith(QStringLiteral("Der Mailserver 127.0.0.1 (Port %1) ist nicht erreichbar.").arg(geschlossen)),
             qPrintable(meldung));
    // A name with a space is rejected as an invalid host name before any connection.
    e.server = QStringLiteral("mail server");
    QVERIFY(!Mailversand::smtpPruefen(e, &meldung));
    QCOMPARE(meldung, QStringLiteral("Der Mailserver \"mail server\" ist kein gültiger Rechnername."));
  }
};

QTEST_MAIN(TstMailversand)
#include "tst_mailversand.moc"
