#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>

// Sending mails: our own SMTP client (libcurl), the desktop's mail program
// (xdg-email) and mailto links. No business rules here.

// One mail. Addresses are plain ("name@host"); the text is UTF-8.
struct TMailnachricht {
  QString absender;       // address of the sender
  QString absendername;   // shown name of the sender (may be empty)
  QStringList an;
  QStringList cc;
  QStringList bcc;
  QString betreff;
  QString text;
  bool html = false;      // text is HTML
  QStringList anhaenge;   // full paths

  QStringList alleEmpfaenger() const { return an + cc + bcc; }
};

// Server settings of the SMTP way.
struct TSmtpeinstellungen {
  enum class Verschluesselung { Keine, StartTLS, SSL };
  QString server;   // host name or address
  int port = 587;
  Verschluesselung verschluesselung = Verschluesselung::StartTLS;
  QString benutzer;  // empty: no login
  QString kennwort;
  QString absender;
  QString absendername;
  int zeitlimitSekunden = 60;

  bool vollstaendig() const { return !server.trimmed().isEmpty() && !absender.trimmed().isEmpty(); }
};

namespace Mailversand {
// The recipients text cut at the separator (";" when empty) and, as mail programs read a
// recipients field, at every ";" and ",": each part trimmed, empty parts left out.
QStringList empfaengerZerlegen(const QString &text, const QString &trenner = QStringLiteral(";"));
// A host name or address for the SMTP server: no blanks, no "/", "@", "?", "#", "\\".
bool servernamePruefen(const QString &name);
// A plain address: one "@", no blanks, no control characters, no "<", ">", ",", ";".
bool adressePruefen(const QString &adresse);
// Checks a mail before it goes out; a German message for the user, empty when it is fine.
QString nachrichtPruefen(const TMailnachricht &mail);

// The whole message as it goes over the wire (MIME, UTF-8, attachments base64). Bcc
// recipients appear in no header. Fails (empty, with a reason) when an attachment
// cannot be read.
QByteArray nachrichtBauen(const TMailnachricht &mail, const QDateTime &datum, QString *fehler = nullptr);

// The line breaks of a plain text as "\n": CR LF, CR, LF and the vertical tab (the line break
// of texts written for the old word processor) each count once, and so does a vertical tab
// directly followed by CR or CR LF (the line break of plain mails for the old mail program).
QString zeilenumbrueche(const QString &text);
// An HTML body with its vertical tabs as "<br>".
QString htmlUmbrueche(const QString &html);
// A plain text as simple HTML (escaped, line breaks as <br>), and HTML as plain text.
QString textAlsHtml(const QString &text);
QString htmlAlsText(const QString &html);
// The mail's text as plain text, line breaks as "\n": what a mail program and a mail link get,
// and the plain part of a mail the server takes.
QString klartext(const TMailnachricht &mail);

// Sends through the SMTP server. False with a German reason (the password never appears in it).
// A set abbruch ends the session within about a second (from another thread) until the whole mail
// has gone to the server: from then on the server may take it, so the session waits for its answer
// (up to the time limit), and uebergeben is called once, on the sending thread. When that answer
// does not come, ungewiss is set: whether the server took the mail is not known.
bool smtpSenden(const TSmtpeinstellungen &server, const TMailnachricht &mail, QString *fehler = nullptr,
                const std::atomic<bool> *abbruch = nullptr, const std::function<void()> &uebergeben = {},
                bool *ungewiss = nullptr);
// Asks the SMTP server whether it answers and takes the login, and sends nothing. The German
// result either way (true: it answers and any login was accepted).
bool smtpPruefen(const TSmtpeinstellungen &server, QString *meldung = nullptr, const std::atomic<bool> *abbruch = nullptr);

// The arguments of xdg-email for the mail (text as plain text).
QStringList xdgEmailArgumente(const TMailnachricht &mail);
// "Auf diesem Arbeitsplatz ist kein E-Mail-Programm eingerichtet."
QString keinMailprogramm();
// What xdg-email finds on a workstation: its environment, the programs on its PATH, the files
// there are and what a program answers (its output; none when it cannot start or fails).
struct TMailumgebung {
  QProcessEnvironment variablen;
  std::function<bool(const QString &)> programm;
  std::function<bool(const QString &)> datei;
  std::function<std::optional<QByteArray>(const QString &, const QStringList &)> antwort;
};
// Whether xdg-email finds a program to take a mail, decided as it decides: its hook, $MAILER, then
// the desktop's own tool (KDE, GNOME and its kin, Xfce, Flatpak); on any other desktop the program
// it opens mail links with (xdg-mime), the only branch that asks xdg-mime.
bool mailprogrammVorhanden(const TMailumgebung &umgebung);
// The same on this workstation.
bool mailprogrammVorhanden();
// Runs xdg-email with these arguments (a mail's or one mailto link) when there is a mail program
// (mailprogrammVorhanden), and waits up to warteMs for its answer (Prozessabwarten).
// One that is still running then has taken the mail. False with one German sentence when no
// program took it.
bool mailprogrammStarten(const QStringList &argumente, QString *fehler = nullptr, int warteMs = 5000);
// Hands the mail to the desktop's mail program (mailprogrammStarten). False, with the reason,
// when no program took it.
bool xdgEmailStarten(const TMailnachricht &mail, QString *fehler = nullptr);

// A mailto link with every part percent-encoded (text as plain text).
QUrl mailtoLink(const TMailnachricht &mail);

// Tests replace the program start (program, arguments → started).
using TProgrammstarter = std::function<bool(const QString &, const QStringList &)>;
void programmstarterSetzen(TProgrammstarter starter);
}
