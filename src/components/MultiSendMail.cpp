/*
 * Sends the program's mails by one of three routes and records the ones that went out. Mailsenden
 * builds a TVersand, splits entries that hold several addresses, flattens the subject and picks
 * the route: a mailto link, the desktop mail program through xdg-email, or the compose window
 * sending over SMTP. When the link or xdg-email fails, ohneMailprogramm offers the compose window
 * if a server is configured. Each route calls protokollieren only after success, which writes a
 * row of dokumentegesendet through Dokumentprotokollieren. The remaining functions read and write
 * the [SMTP] settings, parse name=value mail lists, and look up attachments and addresses in the
 * database.
 */
#include "MultiSendMail.h"

#include "Mailverfassen.h"

#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/MySQLDatenbankDatenunit.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "core/uEncrypt.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "platform/Fensterlauf.h"

#include <QFileInfo>
#include <QTextDocument>

namespace {
const QString kSMTP = QStringLiteral("SMTP");

// A text counts as HTML when Qt takes it for rich text or when it contains "<br" in any case, so a
// plain text whose only markup is "<BR>" is still sent as HTML.
bool sieheHtml(const QString &text) {
  return Qt::mightBeRichText(text) || text.contains(QLatin1String("<br"), Qt::CaseInsensitive);
}

// Empty without a database or without a logged-in user number above 0; otherwise the trimmed email
// column of that user's row.
QString absenderDesNutzers() {
  TDatenbank *db = Datenbank();
  if (!db || Konfig.Benutzernr <= 0)
    return {};
  return db->Connection.einzelwert(QStringLiteral("SELECT email FROM nutzer WHERE zaehler = ?"), {Konfig.Benutzernr}).toString().trimmed();
}

// A mail on its way: the message as it goes out, the subject as the caller gave it (a record
// that names it names what went out) and the record to write once it went out.
struct TVersand {
  TMailnachricht mail;
  // The subject as it was before Mailsenden replaces CR and LF, kept so that protokollieren can
  // tell whether the record's file name was that subject.
  QString betreff;
  // Null means the mail is not recorded.
  const TMailprotokoll *protokoll = nullptr;
  QWidget *fenster = nullptr;
};

// The record of a mail that went out, as it went out: its subject (the user may have changed it
// in our compose window) and, where the caller records a text, the text as its recipients read
// it. Plain text is what every way carries: a mail program and a mail link get nothing else, and
// the server gets it as the plain part of an HTML mail.
void protokollieren(const TVersand &v, const TMailnachricht &gesendet) {
  if (!v.protokoll)
    return;
  TMailprotokoll p = *v.protokoll;
  if (!p.text.isEmpty()) {
    // The text is taken from the mail as it was sent, so edits made in the compose window are what
    // gets recorded. Dokumentprotokollieren files an empty text as "Datei", which is why a single
    // space stands in for an empty one.
    const QString text = Mailversand::klartext(gesendet);
    p.text = text.isEmpty() ? QStringLiteral(" ") : text;  // still a mail, not a file
  }
  // Only a record named after the subject is renamed. A subject "Termin" changed to "Termin neu"
  // in the compose window gives dateiname "Termin neu", while a record named after a file keeps
  // its name.
  if (p.dateiname == v.betreff)
    p.dateiname = gesendet.betreff;
  Dokumentprotokollieren(p.dateiname, p.text, p.empfaengertext, p.fuehrung, p.empfaenger, p.empfaengertyp);
}

// Entries that hold several addresses ("a@b.de;c@d.de") go on as those addresses: the mail
// program shows each of them, in the class (to, copy, blind copy) the entry had.
void einzeln(TMailnachricht &m) {
  for (QStringList *liste : {&m.an, &m.cc, &m.bcc})
    *liste = Mailversand::empfaengerZerlegen(liste->join(QLatin1Char(';')), QStringLiteral(";"));
}

// Our compose window, which sends through the mail server.
TMailergebnis verfassen(const TVersand &v, const TSmtpeinstellungen &server) {
  TMailverfassen f(v.mail, server, v.fenster);
  Fensterausfuehren(f);
  // Closing the window without sending records nothing; the record is built from the message as
  // the window holds it after sending.
  if (!f.gesendet)
    return TMailergebnis::Abgebrochen;
  protokollieren(v, f.nachricht());
  return TMailergebnis::Gesendet;
}

// No mail program took the mail: the user is told so, and with a mail server set up may write
// it in our compose window instead. Nothing is recorded that did not go out.
TMailergebnis ohneMailprogramm(const TVersand &v, const QString &grund) {
  // The reason from the failed call is shown when there is one, otherwise the standard text.
  const QString satz = grund.isEmpty() ? Mailversand::keinMailprogramm() : grund;
  const TSmtpeinstellungen server = SMTPEinstellungenlesen();
  // Without a complete server there is no other route left, and the user only sees the message.
  if (!server.vollstaendig()) {
    Meldungen::fehler(satz, v.fenster);
    return TMailergebnis::Fehler;
  }
  if (!Meldungen::frage(satz + QStringLiteral("\rSoll die E-Mail im E-Mail-Fenster dieses Programms geschrieben und über den "
                                              "Mailserver gesendet werden?"),
                        v.fenster))
    return TMailergebnis::Abgebrochen;
  return verfassen(v, server);
}

// The desktop's mail program with everything filled in (xdg-email).
TMailergebnis mailprogramm(const TVersand &v) {
  QString fehler;
  // The record is written only after xdg-email has started; a failure goes on to ohneMailprogramm
  // with its reason.
  if (!Mailversand::xdgEmailStarten(v.mail, &fehler))
    return ohneMailprogramm(v, fehler);
  protokollieren(v, v.mail);
  return TMailergebnis::Uebergeben;
}

// A mailto link for the desktop's mail program.
TMailergebnis mailverknuepfung(const TVersand &v) {
  QString fehler;
  if (!Mailverknuepfunguebergeben(Mailversand::mailtoLink(v.mail), &fehler))
    return ohneMailprogramm(v, fehler);
  protokollieren(v, v.mail);
  return TMailergebnis::Uebergeben;
}
}

namespace {
QString verschluesselungstext(TSmtpeinstellungen::Verschluesselung v) {
  // Inverse of the parsing in SMTPEinstellungengespeichert: Keine gives "keine", SSL gives "ssl",
  // and anything else gives "starttls".
  return v == TSmtpeinstellungen::Verschluesselung::Keine ? QStringLiteral("keine")
         : v == TSmtpeinstellungen::Verschluesselung::SSL ? QStringLiteral("ssl")
                                                           : QStringLiteral("starttls");
}
}

TSmtpeinstellungen SMTPEinstellungengespeichert() {
  const TIniFile ini(Konfigurationsdatei());
  TSmtpeinstellungen s;
  s.server = ini.readString(kSMTP, QStringLiteral("Server")).trimmed();
  // Case and surrounding blanks are ignored, and a missing or unknown value means StartTLS.
  const QString v = ini.readString(kSMTP, QStringLiteral("Verschluesselung"), QStringLiteral("starttls")).trimmed().toLower();
  s.verschluesselung = v == QLatin1String("keine")  ? TSmtpeinstellungen::Verschluesselung::Keine
                       : v == QLatin1String("ssl") ? TSmtpeinstellungen::Verschluesselung::SSL
                                                   : TSmtpeinstellungen::Verschluesselung::StartTLS;
  // The default port follows the encryption, 465 for ssl and 587 otherwise; a stored Port always
  // takes precedence.
  s.port = ini.readInteger(kSMTP, QStringLiteral("Port"), s.verschluesselung == TSmtpeinstellungen::Verschluesselung::SSL ? 465 : 587);
  s.benutzer = ini.readString(kSMTP, QStringLiteral("Benutzer")).trimmed();
  s.kennwort = Textentschluesseln(ini.readString(kSMTP, QStringLiteral("Kennwort")), Kennwortschluessel(ini));
  s.absender = ini.readString(kSMTP, QStringLiteral("Absender")).trimmed();
  s.absendername = ini.readString(kSMTP, QStringLiteral("Absendername")).trimmed();
  // Clamped to 5 to 600 seconds with a default of 60; for example, 2 becomes 5 and 900 becomes
  // 600.
  s.zeitlimitSekunden = qBound(5, ini.readInteger(kSMTP, QStringLiteral("Zeitlimit"), 60), 600);
  return s;
}

TSmtpeinstellungen SMTPEinstellungenlesen() {
  // The fallbacks fill only empty fields and are never written back to the file.
  TSmtpeinstellungen s = SMTPEinstellungengespeichert();
  if (s.absender.isEmpty())
    s.absender = absenderDesNutzers();
  if (s.absendername.isEmpty())
    s.absendername = Konfig.vollstaendigerbenutzername.trimmed();
  return s;
}

bool SMTPEinstellungenspeichern(const TSmtpeinstellungen &s, const TSmtpeinstellungen *vorher) {
  TIniFile ini(Konfigurationsdatei());
  // Only what changed, so that another workstation's settings stay.
  auto schreiben = [&](const char *schluessel, const QString &neu, const QString &alt) {
    if (!vorher || neu != alt)
      ini.writeString(kSMTP, QLatin1String(schluessel), neu);
  };
  const TSmtpeinstellungen a = vorher ? *vorher : TSmtpeinstellungen();
  schreiben("Server", s.server, a.server);
  schreiben("Port", QString::number(s.port), QString::number(a.port));
  schreiben("Verschluesselung", verschluesselungstext(s.verschluesselung), verschluesselungstext(a.verschluesselung));
  schreiben("Benutzer", s.benutzer, a.benutzer);
  // The password is compared in clear text and written encrypted with the key read from the same
  // file.
  if (!vorher || s.kennwort != a.kennwort)
    ini.writeString(kSMTP, QStringLiteral("Kennwort"), Textverschluesseln(s.kennwort, Kennwortschluessel(ini)));
  schreiben("Absender", s.absender, a.absender);
  schreiben("Absendername", s.absendername, a.absendername);
  // Nothing reaches the disk before this call; a failure is reported and gives false.
  if (!ini.speichern()) {
    Meldungen::fehler(QStringLiteral("Die Datei config.ini konnte nicht geschrieben werden."));
    return false;
  }
  return true;
}

TMailergebnis Mailsenden(const QString &empfaenger, const QString &betreff, const QString &text, const QString &trenner, bool bcc,
                         const QStringList *anhaenge, QWidget *fenster, const TMailprotokoll *protokoll) {
  TMailnachricht m;
  const QStringList liste = Mailversand::empfaengerZerlegen(empfaenger, trenner);
  (bcc ? m.bcc : m.an) = liste;
  m.betreff = betreff;
  m.text = text;
  m.html = sieheHtml(text);
  if (anhaenge)
    m.anhaenge = *anhaenge;
  // A null anhaenge counts as no attachment list, which keeps the mailto route open; an empty list
  // that is not null closes it.
  return Mailsenden(m, anhaenge != nullptr, fenster, protokoll);
}

TMailergebnis Mailsenden(const TMailnachricht &mail, bool mitAnhangsliste, QWidget *fenster, const TMailprotokoll *protokoll) {
  TVersand v{mail, mail.betreff, protokoll, fenster};
  einzeln(v.mail);
  // CR and LF in the subject become spaces, so "Termin\r\nAnfrage" goes out as "Termin  Anfrage";
  // v.betreff keeps the original for the record.
  v.mail.betreff.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  // The flags are checked in this order, so mailsviashellsenden takes precedence over
  // OutlookueberMapi, but only when there is no attachment list.
  if (Konfig.mailsviashellsenden && !mitAnhangsliste)
    return mailverknuepfung(v);
  if (Konfig.OutlookueberMapi)
    return mailprogramm(v);
  const TSmtpeinstellungen server = SMTPEinstellungenlesen();
  // No mail server set up: the desktop's mail program takes the mail.
  return server.vollstaendig() ? verfassen(v, server) : mailprogramm(v);
}

TMailergebnis Mailverknuepfungsenden(const TMailnachricht &mail, QWidget *fenster, const TMailprotokoll *protokoll) {
  TVersand v{mail, mail.betreff, protokoll, fenster};
  einzeln(v.mail);
  return mailverknuepfung(v);
}

QString ReadMailKey(int praefix, int index, const QStringList &liste) {
  // praefix 1, 2 and 3 select "to", "cc" and "bcc"; for example, praefix 2 with index 0 looks up
  // "cc0".
  static const char *const praefixe[] = {"to", "cc", "bcc"};
  if (praefix < 1 || praefix > 3)
    return {};
  const QString schluessel = QLatin1String(praefixe[praefix - 1]) + QString::number(index);
  for (const QString &z : liste) {
    // Key and value are split at the first '='. The key is compared ignoring case, a line that
    // starts with '=' or has none never matches, and the first matching line wins.
    const qsizetype gleich = z.indexOf(QLatin1Char('='));
    if (gleich > 0 && z.left(gleich).compare(schluessel, Qt::CaseInsensitive) == 0)
      return z.mid(gleich + 1);
  }
  return {};
}

namespace {
QString wertVon(const QStringList &liste, const QString &schluessel) {
  for (const QString &z : liste) {
    const qsizetype gleich = z.indexOf(QLatin1Char('='));
    if (gleich > 0 && z.left(gleich).compare(schluessel, Qt::CaseInsensitive) == 0)
      return z.mid(gleich + 1);
  }
  return {};
}

QStringList reihe(const QStringList &liste, const QString &praefix) {
  QStringList werte;
  // Counts from 0 and stops at the first missing or empty value, so with to0, to1 and to3 only to0
  // and to1 are taken.
  for (int i = 0;; ++i) {
    const QString w = wertVon(liste, praefix + QString::number(i));
    if (w.isEmpty())
      break;
    werte << w;
  }
  return werte;
}
}

int SendMultiMail(QWidget *fenster, const QStringList &liste) {
  TMailnachricht m;
  m.an = reihe(liste, QStringLiteral("to"));
  m.cc = reihe(liste, QStringLiteral("cc"));
  m.bcc = reihe(liste, QStringLiteral("bcc"));
  m.betreff = wertVon(liste, QStringLiteral("subject"));
  m.text = wertVon(liste, QStringLiteral("body"));
  m.html = sieheHtml(m.text);
  m.anhaenge = reihe(liste, QStringLiteral("attachment"));
  einzeln(m);
  QString fehler;
  // Always uses the desktop mail program, whatever route is configured, and records nothing.
  if (!Mailversand::xdgEmailStarten(m, &fehler)) {
    Meldungen::fehler(QStringLiteral("Fehler beim Versuch eMails zu versenden\r") + fehler, fenster, QStringLiteral("Error"));
    return 2;
  }
  return 0;
}

QStringList Anhaengeermitteln(int themennr, const QString &kategorie) {
  TDatenbank *db = Datenbank();
  if (!db)
    return {};
  QString thema;
  if (themennr > 0)
    thema = db->Connection.einzelwert(QStringLiteral("SELECT thema FROM themen WHERE zaehler = ?"), {themennr}).toString();
  const QList<TDatensatz> zeilen =
      db->Connection.zeilen(QStringLiteral("SELECT dateiname, kategorie, thema FROM externedateien ORDER BY zaehler"));
  QStringList dateien;
  auto gleich = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
  for (const TDatensatz &z : zeilen) {
    const QString t = z.alsText(QStringLiteral("thema"));
    const QString k = z.alsText(QStringLiteral("kategorie"));
    // Chosen are rows with neither topic nor category. Without a category, rows of the chosen
    // topic are added. With a category, rows of that category are added when their topic is empty
    // or matches, or when no topic was chosen. All comparisons ignore case.
    const bool gewaehlt = (t.isEmpty() && k.isEmpty()) || (kategorie.isEmpty() && !thema.isEmpty() && gleich(t, thema)) ||
                          (!kategorie.isEmpty() && gleich(k, kategorie) && (thema.isEmpty() || t.isEmpty() || gleich(t, thema)));
    const QString datei = z.alsText(QStringLiteral("dateiname"));
    // Files that do not exist are dropped, so the list holds existing files in table order.
    if (gewaehlt && QFileInfo(datei).isFile())
      dateien << datei;
  }
  return dateien;
}

QString Fuehrungsmailadresse(int fuehrung) {
  TDatenbank *db = Datenbank();
  if (!db || fuehrung <= 0)
    return {};
  const QList<TDatensatz> z = db->Connection.zeilen(
      QStringLiteral("SELECT g.institution, g.email, g.email1dienst, k.email AS kontaktemail FROM fuehrungen f "
                     "LEFT JOIN gruppen g ON g.zaehler = f.gruppennr "
                     "LEFT JOIN gruppen k ON k.zaehler = f.ansprechpartnernr AND f.ansprechpartnernr > 0 WHERE f.zaehler = ?"),
      {fuehrung});
  if (z.isEmpty())
    return {};
  const TDatensatz &t = z.first();
  const bool institution = t.alsBool(QStringLiteral("institution"));
  const QString kontakt = t.alsText(QStringLiteral("kontaktemail")).trimmed();
  // The contact's address is preferred only for an institution, and only when Einrichtunglesen
  // returns something other than the name in this check.
  if (institution && !kontakt.isEmpty() && Einrichtunglesen() != QLatin1String("Larvenau"))
    return kontakt;
  const QString eigene = t.alsText(QStringLiteral("email")).trimmed();
  const QString dienst = t.alsText(QStringLiteral("email1dienst")).trimmed();
  // An institution prefers email1dienst and a person their own email, each falling back to the
  // other; when both are empty the result is an empty string.
  if (institution)
    return dienst.isEmpty() ? eigene : dienst;
  return eigene.isEmpty() ? dienst : eigene;
}

QString Guidemailadressenermitteln() {
  TDatenbank *db = Datenbank();
  if (!db)
    return {};
  const QList<TDatensatz> zeilen = db->Connection.zeilen(
      QStringLiteral("SELECT zaehler, email FROM guides WHERE email IS NOT NULL AND email <> '' "
                     "AND COALESCE(ausgeschieden, 0) = 0 AND COALESCE(nichtanwesend, 0) = 0 ORDER BY zaehler"));
  QStringList adressen;
  for (const TDatensatz &z : zeilen)
    if (QString::number(z.alsInt(QStringLiteral("zaehler"))) != Konfig.nichtgebuchterGuide.trimmed())
      adressen << z.alsText(QStringLiteral("email"));
  return adressen.join(QStringLiteral("; "));
}

bool Dokumentprotokollieren(const QString &dateiname, const QString &text, const QString &empfaengertext, int fuehrung, int empfaenger,
                            const QString &empfaengertyp) {
  TDatenbank *db = Datenbank();
  if (!db)
    return false;
  TTabelle tabelle(db->Connection, QStringLiteral("dokumentegesendet"), QStringLiteral("uid"));
  TDatensatz z;
  if (tabelle.oeffnen()) {
    z = tabelle.neuerDatensatz();
    z.setzen(QStringLiteral("gesendetam"), Uhr::jetzt());
    z.setzen(QStringLiteral("dateiname"), dateiname);
    // The kind depends only on whether text is empty.
    z.setzen(QStringLiteral("dateityp"), text.isEmpty() ? QStringLiteral("Datei") : QStringLiteral("E-Mail"));
    z.setzen(QStringLiteral("benutzer"), Konfig.Benutzername);
    z.setzen(QStringLiteral("empfaenger"), empfaenger);
    z.setzen(QStringLiteral("fuehrung"), fuehrung);
    z.setzen(QStringLiteral("empfengertyp"), empfaengertyp);
    z.setzen(QStringLiteral("empfaengertext"), empfaengertext);
    z.setzen(QStringLiteral("text"), text);
    // A log row is never refused for a long recipient list or file name: it is cut.
    tabelle.zuschneiden(z);
    if (tabelle.einfuegen(z).isValid())
      return true;
  }
  Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + tabelle.letzterFehler());
  return false;
}
