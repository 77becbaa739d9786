#pragma once
#include "platform/Mailversand.h"

#include <QString>
#include <QStringList>

class QWidget;

// Every mail of the program goes through Mailsenden. The configured way:
//  - mailsviashellsenden and no attachment list: a mailto link for the desktop's mail program;
//  - OutlookueberMapi: the desktop's mail program with everything filled in (xdg-email);
//  - otherwise: our compose window, which sends through the SMTP server of config.ini
//    (section [SMTP]); without a configured server the desktop's mail program as fallback.
// The user always sees the mail before it leaves. When no mail program takes a mail, the user is
// told so and, with a mail server set up, may send it from our compose window.

// The row of dokumentegesendet that records a mail once it was sent (or handed to the mail program).
struct TMailprotokoll {
  QString dateiname;       // the subject of a mail, or a file
  QString text;            // not empty: recorded as the mail's text went out (plain); empty gives the kind "Datei"
  QString empfaengertext;
  int fuehrung = -1;
  int empfaenger = 0;
  QString empfaengertyp;   // "Führung", "Gruppe", ...
};

enum class TMailergebnis {
  Gesendet,    // the SMTP server took the mail
  Uebergeben,  // handed to the desktop's mail program or a mail link
  Abgebrochen, // the user closed the compose window without sending
  Fehler       // nothing went out (the user was told)
};

// SMTP settings: section [SMTP] of config.ini: Server, Port, Verschluesselung ("keine",
// "starttls", "ssl"), Benutzer, Kennwort (scrambled like the database password), Absender,
// Absendername. Without Absender the logged-in user's address (nutzer.email) is taken.
// Without Absendername the user's full name is taken.
TSmtpeinstellungen SMTPEinstellungenlesen();
// The values as config.ini holds them, without those fallbacks (what the configuration window edits).
TSmtpeinstellungen SMTPEinstellungengespeichert();
// Writes the settings (the password scrambled); with vorher only the keys whose value differs.
// False (with a message) when config.ini could not be written.
bool SMTPEinstellungenspeichern(const TSmtpeinstellungen &einstellungen, const TSmtpeinstellungen *vorher = nullptr);

// The mail routine. empfaenger: addresses joined by the separator (";" when empty); with bcc
// every recipient becomes a blind copy. anhaenge: null for "no attachment list". The body is
// HTML when it looks like HTML (tags such as "<br>"), otherwise plain text. With protokoll a
// row of dokumentegesendet is written after the mail went out.
TMailergebnis Mailsenden(const QString &empfaenger, const QString &betreff, const QString &text, const QString &trenner,
                         bool bcc, const QStringList *anhaenge, QWidget *fenster, const TMailprotokoll *protokoll = nullptr);
// The same for a mail with copies and blind copies of its own.
TMailergebnis Mailsenden(const TMailnachricht &mail, bool mitAnhangsliste, QWidget *fenster,
                         const TMailprotokoll *protokoll = nullptr);

// The mail as a mailto link (every part encoded) for the desktop's mail program, recorded with
// protokoll once a program took it. When none does, the user is told so and, with a mail server
// set up, may send it from our compose window (recorded once it was sent).
TMailergebnis Mailverknuepfungsenden(const TMailnachricht &mail, QWidget *fenster, const TMailprotokoll *protokoll = nullptr);

// A mail from a name=value list ("to0", "cc0", "bcc0", "subject", "body", "attachment0", ...;
// each numbered run ends at the first missing or empty key) through the desktop's mail
// program. 0 on success, 2 when the mail program cannot be started (the user is told).
int SendMultiMail(QWidget *fenster, const QStringList &liste);
// The value of key "to"/"cc"/"bcc" (praefix 1, 2, 3) + index.
QString ReadMailKey(int praefix, int index, const QStringList &liste);

// The attachment files of a tour: rows of externedateien for the topic's name and the
// category (general rows with neither always); files that do not exist are left out.
QStringList Anhaengeermitteln(int themennr, const QString &kategorie);
// Where mail about a tour goes, as its booking form shows it: the e-mail of the tour's contact
// person when there is one with an address (not for Larvenau), else the group's business address
// for an institution and its own address for a person (each falling back to the other).
// Empty when the tour or every address is missing.
QString Fuehrungsmailadresse(int fuehrung);

// The addresses of every guide who has not left, is not absent and is not the placeholder
// guide, joined by "; ".
QString Guidemailadressenermitteln();

// Appends one row of dokumentegesendet (now, the logged-in user; "E-Mail" with a text, else
// "Datei"). A failed write is reported and answered false.
bool Dokumentprotokollieren(const QString &dateiname, const QString &text, const QString &empfaengertext, int fuehrung,
                            int empfaenger, const QString &empfaengertyp);
