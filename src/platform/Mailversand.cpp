/*
 * Builds MIME messages and sends them by SMTP through libcurl, or hands them to the desktop's mail
 * program through xdg-email or a mailto link. smtpSenden checks server and message, assembles the
 * whole message in memory with nachrichtBauen, then runs one smtpSitzung whose read callback
 * streams it and marks the moment the last byte was handed over; that mark decides whether a
 * failure is reported as a refusal or as uncertain. smtpPruefen runs the same session with only a
 * NOOP. For the desktop route, mailprogrammVorhanden follows xdg-email's desktop detection through
 * an injectable TMailumgebung, and programmstarterSetzen can replace the process start altogether.
 */
#include "Mailversand.h"
#include "Prozessstart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimeZone>

#include <curl/curl.h>

#include <mutex>

namespace {
// When set, mailprogrammStarten passes xdg-email's arguments to it and skips detection and process
// handling; empty by default.
Mailversand::TProgrammstarter g_starter;

QByteArray crlf() { return QByteArrayLiteral("\r\n"); }

// Base64 in lines of 76 characters.
QByteArray base64Zeilen(const QByteArray &daten) {
  // Example: 100 bytes give 136 base64 characters, written as one line of 76 and one of 60, each
  // with CRLF; the reserve counts two bytes per full line plus two for the last, 140 in all. Empty
  // input gives empty output.
  const QByteArray b = daten.toBase64();
  QByteArray aus;
  aus.reserve(b.size() + b.size() / 76 * 2 + 2);
  for (qsizetype i = 0; i < b.size(); i += 76)
    aus += b.mid(i, 76) + crlf();
  return aus;
}

// Only printable ASCII passes: control characters, tab included, and DEL count as not plain, so
// such a header text is encoded.
bool nurAscii(const QString &text) {
  for (QChar c : text)
    if (c.unicode() > 0x7E || c.unicode() < 0x20)
      return false;
  return true;
}

// A header text as encoded words (RFC 2047) where it is not plain ASCII, in pieces that keep
// the lines short and never split a character.
QByteArray kopftext(const QString &text) {
  QString t = text;
  // Line breaks become spaces before anything else, so a header text can never start a header line
  // of its own.
  t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (nurAscii(t))
    return t.toLatin1();
  QByteArrayList woerter;
  QString stueck;
  // Each piece stays at most 45 bytes of UTF-8, which is 60 base64 characters, so an encoded word
  // with its "=?UTF-8?B?" and "?=" is 72 characters long at most; a surrogate pair is taken as one
  // character and so never lands in two words.
  for (int i = 0; i < t.size(); ++i) {
    QString zeichen(t.at(i));
    if (t.at(i).isHighSurrogate() && i + 1 < t.size())
      zeichen += t.at(++i);
    if ((stueck + zeichen).toUtf8().size() > 45) {
      woerter << "=?UTF-8?B?" + stueck.toUtf8().toBase64() + "?=";
      stueck.clear();
    }
    stueck += zeichen;
  }
  if (!stueck.isEmpty())
    woerter << "=?UTF-8?B?" + stueck.toUtf8().toBase64() + "?=";
  // Words are folded onto continuation lines by CRLF and a space; readers ignore the whitespace
  // between adjacent encoded words, so the text joins up again without gaps.
  return woerter.join("\r\n ");
}

// Addresses go in as given; on the SMTP path nachrichtPruefen has already checked them.
QByteArray adressliste(const QStringList &adressen) { return adressen.join(QStringLiteral(", ")).toLatin1(); }

// Uses fixed English day and month names so the date header does not depend on the locale; an
// invalid datum falls back to the current time.
QByteArray datumKopf(const QDateTime &datum) {
  static const char *const tage[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char *const monate[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDateTime d = datum.isValid() ? datum : QDateTime::currentDateTime();
  // offsetFromUtc is in seconds. Example: -5400 gives versatz -90, written as "-0130"; zero gives
  // "+0000".
  const int versatz = d.offsetFromUtc() / 60;
  const QDate tag = d.date();
  return QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
      .arg(QLatin1String(tage[tag.dayOfWeek() - 1]))
      .arg(tag.day())
      .arg(QLatin1String(monate[tag.month() - 1]))
      .arg(tag.year())
      .arg(d.time().toString(QStringLiteral("hh:mm:ss")))
      .arg(versatz < 0 ? QLatin1Char('-') : QLatin1Char('+'))
      .arg(qAbs(versatz) / 60, 2, 10, QLatin1Char('0'))
      .arg(qAbs(versatz) % 60, 2, 10, QLatin1Char('0'))
      .toLatin1();
}

// Two random 64-bit numbers in base 36 after a fixed prefix, used for MIME boundaries and the
// Message-ID. Every part body is base64, whose alphabet has no "-", so a "--" boundary line cannot
// turn up inside a part.
QByteArray grenze() {
  return "velmor-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
         QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Builds a whole text part: header lines, blank line, then the text with its line breaks made LF
// by zeilenumbrueche, then CRLF, encoded as UTF-8 and base64 in 76-character lines.
QByteArray textteil(const QString &text, const char *typ) {
  QByteArray t;
  t += "Content-Type: " + QByteArray(typ) + "; charset=UTF-8" + crlf();
  t += "Content-Transfer-Encoding: base64" + crlf() + crlf();
  QString n = Mailversand::zeilenumbrueche(text);
  n.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  t += base64Zeilen(n.toUtf8());
  return t;
}

// Returns the body and writes the header lines that describe it into kopfTyp, ending in CRLF, so
// nachrichtBauen can place them either in the main header or at the head of the first multipart
// part.
QByteArray rumpf(const TMailnachricht &mail, QByteArray &kopfTyp) {
  if (!mail.html) {
    QByteArray t = textteil(Mailversand::klartext(mail), "text/plain");
    // A plain text part is split at its blank line: leer + 2 keeps both header lines with the CRLF
    // of the last one, and the body starts after the four bytes of CRLF CRLF.
    const qsizetype leer = t.indexOf("\r\n\r\n");
    kopfTyp = t.left(leer + 2);
    return t.mid(leer + 4);
  }
  // HTML mail becomes multipart/alternative with the plain text first and the HTML last; readers
  // prefer the last alternative they can show.
  const QByteArray g = grenze();
  kopfTyp = "Content-Type: multipart/alternative; boundary=\"" + g + "\"" + crlf();
  QString html = Mailversand::htmlUmbrueche(mail.text);
  // A bare fragment gets a minimal document around it that declares UTF-8.
  if (!html.contains(QLatin1String("<html"), Qt::CaseInsensitive))
    html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + html + QStringLiteral("</body></html>");
  QByteArray b;
  b += "--" + g + crlf() + textteil(Mailversand::klartext(mail), "text/plain");
  b += "--" + g + crlf() + textteil(html, "text/html");
  b += "--" + g + "--" + crlf();
  return b;
}

// File name parameter: plain when ASCII, else RFC 2231.
QByteArray dateinameParameter(const char *name, const QString &datei) {
  // A name with a quote or backslash also takes the RFC 2231 form, since either one would end or
  // escape the quoted string.
  if (nurAscii(datei) && !datei.contains(QLatin1Char('"')) && !datei.contains(QLatin1Char('\\')))
    return QByteArray(name) + "=\"" + datei.toLatin1() + "\"";
  // Example: a file named "Bericht ä.pdf" becomes name*=UTF-8''Bericht%20%C3%A4.pdf.
  return QByteArray(name) + "*=UTF-8''" + QUrl::toPercentEncoding(datei);
}

// When a session may be cut: while the user's flag is set, up to the moment the whole mail has
// gone to the server. From then on the server may take it, and the session waits for its answer.
struct TAbbruch {
  // Null when the caller passed no flag; jetzt() is then never true.
  const std::atomic<bool> *gesetzt = nullptr;
  bool uebergeben = false;  // read and written on the sending thread alone
  // Once uebergeben is set, the user's flag no longer counts, so neither lesen nor the progress
  // callback can cut a session whose mail is already out.
  bool jetzt() const { return gesetzt && gesetzt->load() && !uebergeben; }
};

// The state libcurl passes back to lesen on each call: the message, how far it has been sent, the
// cancel state, and the callback to run once the last byte is out.
struct TLesequelle {
  const QByteArray *daten;
  qsizetype position = 0;
  TAbbruch *abbruch = nullptr;
  const std::function<void()> *beiUebergabe = nullptr;
};

size_t lesen(char *puffer, size_t groesse, size_t anzahl, void *nutzer) {
  auto *q = static_cast<TLesequelle *>(nutzer);
  // A cancel before the last bytes leaves the mail without its end: the server drops it.
  if (q->abbruch && q->abbruch->jetzt())
    return CURL_READFUNC_ABORT;
  // n is whatever fits into libcurl's buffer; returning 0 once everything is out tells libcurl the
  // upload is complete.
  const qsizetype frei = qsizetype(groesse * anzahl);
  const qsizetype n = qMin(frei, q->daten->size() - q->position);
  if (n <= 0)
    return 0;
  memcpy(puffer, q->daten->constData() + q->position, size_t(n));
  q->position += n;
  // Runs once, at the call that copies the last bytes; later calls return 0 before reaching it. An
  // empty message never gets here, and smtpSenden never passes one.
  if (q->position == q->daten->size() && q->abbruch && !q->abbruch->uebergeben) {
    q->abbruch->uebergeben = true;
    if (q->beiUebergabe && *q->beiUebergabe)
      (*q->beiUebergabe)();
  }
  return size_t(n);
}

// The server's answers (such as "250 OK" to a NOOP) are for the session, not for the terminal:
// the user reads the outcome in the window.
size_t antwortVerwerfen(char *, size_t groesse, size_t anzahl, void *) { return groesse * anzahl; }

// call_once runs the global libcurl setup exactly once, even when sessions start on several
// threads at the same moment.
void curlStarten() {
  static std::once_flag einmal;
  std::call_once(einmal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}

namespace Mailversand {

// Splits first at the given separator (";" when it is empty), then each piece again at ";" and
// ",", so those two always separate. Entries are trimmed and empty ones dropped. Example: "a;
// b,,c" gives a, b and c.
QStringList empfaengerZerlegen(const QString &text, const QString &trenner) {
  const QString t = trenner.isEmpty() ? QStringLiteral(";") : trenner;
  static const QRegularExpression kTrenner(QStringLiteral("[;,]"));
  QStringList liste;
  for (const QString &teil : text.split(t))
    for (const QString &adresse : teil.split(kTrenner)) {
      const QString a = adresse.trimmed();
      if (!a.isEmpty())
        liste << a;
    }
  return liste;
}

// The name is pasted into the smtp URL, so blanks, control characters and characters that would
// start a path, user info, query or fragment are refused; a colon passes, because smtpSitzung puts
// such names in brackets.
bool servernamePruefen(const QString &name) {
  if (name.trimmed().isEmpty())
    return false;
  for (QChar c : name.trimmed())
    if (c.unicode() <= 0x20 || QStringLiteral("/@?#\\").contains(c))
      return false;
  return true;
}

// Needs exactly one @, neither first nor last, at most 254 characters, no blank, control character
// or DEL, none of the listed header and SMTP special characters, and no trailing dot; non-ASCII
// characters pass.
bool adressePruefen(const QString &adresse) {
  if (adresse.isEmpty() || adresse.size() > 254 || adresse.count(QLatin1Char('@')) != 1)
    return false;
  for (QChar c : adresse)
    if (c.unicode() <= 0x20 || c.unicode() == 0x7F || QStringLiteral("<>,;:\"()[]\\").contains(c))
      return false;
  const int at = int(adresse.indexOf(QLatin1Char('@')));
  return at > 0 && at < adresse.size() - 1 && !adresse.endsWith(QLatin1Char('.'));
}

// Returns the first problem as text for the user, or an empty string. It checks the recipients
// first, then the sender only when one is set, then whether each attachment is a readable file.
QString nachrichtPruefen(const TMailnachricht &mail) {
  if (mail.alleEmpfaenger().isEmpty())
    return QStringLiteral("Bitte geben Sie mindestens einen Empfänger an.");
  for (const QString &a : mail.alleEmpfaenger())
    if (!adressePruefen(a))
      return QStringLiteral("\"%1\" ist keine gültige E-Mail-Adresse.").arg(a);
  if (!mail.absender.isEmpty() && !adressePruefen(mail.absender))
    return QStringLiteral("Die Absenderadresse \"%1\" ist keine gültige E-Mail-Adresse.").arg(mail.absender);
  for (const QString &datei : mail.anhaenge)
    if (!QFileInfo(datei).isFile() || !QFileInfo(datei).isReadable())
      return QStringLiteral("Der Anhang \"%1\" kann nicht gelesen werden.").arg(QDir::toNativeSeparators(datei));
  return {};
}

// Each line break becomes one LF: CRLF, a lone CR, a lone LF and a vertical tab, and a vertical
// tab followed by CR or CRLF counts once. Example: "a\v\r\nb" gives "a\nb"; "a\r\r\nb" gives
// "a\n\nb".
QString zeilenumbrueche(const QString &text) {
  const QChar vt(0x0B);
  QString t;
  t.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == vt || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      t += QLatin1Char('\n');
      if (c == vt && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\r'))
        ++i;
      if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
        ++i;
    } else {
      t += c;
    }
  }
  return t;
}

// Only vertical tabs change, into <br>; the rest must already be HTML.
QString htmlUmbrueche(const QString &html) {
  QString t = html;
  return t.replace(QChar(0x0B), QLatin1String("<br>"));
}

// Escapes first so the added <br> are the only tags. Example: "a<b\r\nc" gives "a&lt;b<br>\nc".
QString textAlsHtml(const QString &text) {
  QString t = zeilenumbrueche(text.toHtmlEscaped());
  t.replace(QLatin1Char('\n'), QLatin1String("<br>\n"));
  return t;
}

// Renders the HTML through QTextDocument, then maps any line or paragraph separator left in its
// plain text to LF and non-breaking spaces to ordinary spaces.
QString htmlAlsText(const QString &html) {
  QTextDocument d;
  d.setHtml(htmlUmbrueche(html));
  QString t = d.toPlainText();
  t.replace(QChar::LineSeparator, QLatin1Char('\n')).replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  t.replace(QChar::Nbsp, QLatin1Char(' '));
  return t;
}

// The plain-text version of either kind of mail; textteil normalizes again, which leaves LF-only
// text as it is.
QString klartext(const TMailnachricht &mail) { return zeilenumbrueche(mail.html ? htmlAlsText(mail.text) : mail.text); }

// Builds the complete message with CRLF line ends; no Bcc header is written. Without attachments
// the body's Content-Type goes straight into the main header; with them multipart/mixed wraps the
// body as the first part, followed by one base64 part per file. Returns empty and sets *fehler
// when a file cannot be opened, which smtpSenden treats as failure.
QByteArray nachrichtBauen(const TMailnachricht &mail, const QDateTime &datum, QString *fehler) {
  QByteArray k;
  // Only the display name is encoded; the address itself goes in as Latin-1.
  const QByteArray von = mail.absendername.isEmpty()
                             ? mail.absender.toLatin1()
                             : kopftext(mail.absendername) + " <" + mail.absender.toLatin1() + ">";
  k += "Date: " + datumKopf(datum) + crlf();
  k += "From: " + von + crlf();
  // Without To recipients the empty group "undisclosed-recipients:;" keeps the To header valid.
  k += "To: " + (mail.an.isEmpty() ? QByteArray("undisclosed-recipients:;") : adressliste(mail.an)) + crlf();
  if (!mail.cc.isEmpty())
    k += "Cc: " + adressliste(mail.cc) + crlf();
  k += "Subject: " + kopftext(mail.betreff) + crlf();
  // The Message-ID takes the sender's domain part; without an @, section() gives an empty string
  // and a fixed name is used instead.
  const QString host = mail.absender.section(QLatin1Char('@'), 1);
  k += "Message-ID: <" + grenze() + "@" + (host.isEmpty() ? QByteArray("velmor") : host.toLatin1()) + ">" + crlf();
  k += "MIME-Version: 1.0" + crlf();
  k += "X-Mailer: Velmor" + crlf();

  QByteArray inhaltTyp;
  const QByteArray text = rumpf(mail, inhaltTyp);
  // inhaltTyp already ends in CRLF; the extra CRLF is the blank line that ends the header.
  if (mail.anhaenge.isEmpty())
    return k + inhaltTyp + crlf() + text;

  const QByteArray g = grenze();
  QByteArray b = k + "Content-Type: multipart/mixed; boundary=\"" + g + "\"" + crlf() + crlf();
  // Preamble for readers without MIME; MIME readers skip everything before the first boundary.
  b += "This is a multi-part message in MIME format." + crlf();
  b += "--" + g + crlf() + inhaltTyp + crlf() + text;
  QMimeDatabase typen;
  for (const QString &pfad : mail.anhaenge) {
    QFile f(pfad);
    // nachrichtPruefen checked readability earlier, but a file that cannot be opened now still
    // aborts the whole message.
    if (!f.open(QIODevice::ReadOnly)) {
      if (fehler)
        *fehler = QStringLiteral("Der Anhang \"%1\" kann nicht gelesen werden.").arg(QDir::toNativeSeparators(pfad));
      return {};
    }
    const QString name = QFileInfo(pfad).fileName();
    b += "--" + g + crlf();
    // The MIME type is taken from the file's name and content; the same name is given both as name
    // and as filename.
    b += "Content-Type: " + typen.mimeTypeForFile(pfad).name().toLatin1() + "; " + dateinameParameter("name", name) + crlf();
    b += "Content-Disposition: attachment; " + dateinameParameter("filename", name) + crlf();
    b += "Content-Transfer-Encoding: base64" + crlf() + crlf();
    b += base64Zeilen(f.readAll());
  }
  b += "--" + g + "--" + crlf();
  return b;
}

namespace {
// The server name as typed, or a reason why it cannot be one.
QString hostPruefen(const TSmtpeinstellungen &server, QString &host) {
  // host receives the trimmed name even when a reason is returned.
  host = server.server.trimmed();
  if (host.isEmpty())
    return QStringLiteral("Es ist kein Mailserver eingetragen.");
  if (!servernamePruefen(host))
    return QStringLiteral("Der Mailserver \"%1\" ist kein gültiger Rechnername.").arg(host);
  // Valid ports are 1 to 65535.
  if (server.port <= 0 || server.port > 65535)
    return QStringLiteral("Die Portnummer %1 des Mailservers ist ungültig.").arg(server.port);
  return {};
}

// libcurl asks about once a second, also while it waits for the server's answer.
int abbruchPruefen(void *abbruch, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which smtpFehlertext
  // reports as a cancel.
  return static_cast<const TAbbruch *>(abbruch)->jetzt() ? 1 : 0;
}

// One SMTP session: connect, encrypt as set, log in when a user is set, then what zusatz sets up
// (the mail, or only a NOOP). libcurl's own text of a failure is English and technical: it goes to
// the program's log (standard error), the user reads smtpFehlertext.
// antwort gets the server's last answer code (0 when none came).
CURLcode smtpSitzung(const TSmtpeinstellungen &server, const QString &host, TAbbruch *abbruch,
                     const std::function<void(CURL *)> &zusatz, long *antwort = nullptr) {
  curlStarten();
  CURL *c = curl_easy_init();
  if (!c)
    return CURLE_FAILED_INIT;
  const bool ssl = server.verschluesselung == TSmtpeinstellungen::Verschluesselung::SSL;
  // A name with a colon is taken as an IPv6 literal and put in brackets, so its colons are not
  // read as the port separator. SSL means TLS from the first byte through smtps; StartTLS upgrades
  // a plain smtp connection.
  const QByteArray url = (ssl ? "smtps://" : "smtp://") +
                         (host.contains(QLatin1Char(':')) ? "[" + host.toUtf8() + "]" : host.toUtf8()) + ":" +
                         QByteArray::number(server.port);
  // The byte arrays are locals that outlive curl_easy_cleanup below, so the pointers handed to
  // libcurl stay valid for the whole session.
  const QByteArray benutzer = server.benutzer.toUtf8();
  const QByteArray kennwort = server.kennwort.toUtf8();
  // libcurl writes its failure text here until cleanup; a still-zero first byte means it wrote
  // nothing, and the log falls back to curl_easy_strerror.
  char fehlerpuffer[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  // Only smtp and smtps are allowed, so the URL cannot lead libcurl to any other protocol.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // CURLUSESSL_ALL makes the session fail instead of going on unencrypted when the server offers
  // no STARTTLS; that failure arrives as CURLE_USE_SSL_FAILED.
  if (server.verschluesselung == TSmtpeinstellungen::Verschluesselung::StartTLS)
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  if (!server.benutzer.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, benutzer.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, kennwort.constData());
  }
  // The connect limit is the set time but at most 30 s; the whole session gets at least 10 s.
  // Example: a limit of 5 gives 5 s to connect and 10 s in all; a limit of 60 gives 30 s and 60 s.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(qMin(server.zeitlimitSekunden, 30)));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, long(qMax(server.zeitlimitSekunden, 10)));
  // Keeps libcurl from using signals for its timeouts, which matters when the session runs on a
  // thread other than the main one.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehlerpuffer);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, antwortVerwerfen);
  // The progress callback is switched on only when a flag exists; NOPROGRESS 0 is what makes
  // libcurl call it.
  if (abbruch && abbruch->gesetzt) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, abbruchPruefen);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, abbruch);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
  zusatz(c);
  const CURLcode r = curl_easy_perform(c);
  // The answer code is read before cleanup; 0 stands for none.
  if (antwort && curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, antwort) != CURLE_OK)
    *antwort = 0;
  curl_easy_cleanup(c);
  // Only the log gets libcurl's own wording, together with host, port and code.
  if (r != CURLE_OK)
    qWarning("Mailserver %s, Port %d: libcurl %d: %s", host.toUtf8().constData(), server.port, int(r),
             fehlerpuffer[0] ? fehlerpuffer : curl_easy_strerror(r));
  return r;
}

// What went wrong, for the user, with what to check; empty when nothing did. Any other failure
// of a mail means the server refused it; of a test, that the server answers as no mail server does.
QString smtpFehlertext(CURLcode r, const TSmtpeinstellungen &server, const QString &host, bool mail) {
  // Each text puts a carriage return between what happened and what to check.
  const QString wer = QStringLiteral("Der Mailserver %1 (Port %2)").arg(host).arg(server.port);
  const QString verschluesselung = QStringLiteral("Bitte prüfen Sie die Portnummer und die Verschlüsselung (SSL/TLS meist mit Port "
                                                  "465, STARTTLS mit Port 587).");
  switch (r) {
  case CURLE_OK:
    return {};
  case CURLE_FAILED_INIT:
  case CURLE_OUT_OF_MEMORY:
    return QStringLiteral("Der Mailversand kann nicht gestartet werden.");
  case CURLE_COULDNT_RESOLVE_HOST:
    return QStringLiteral("Der Mailserver \"%1\" ist nicht bekannt.\rBitte prüfen Sie den Namen des Mailservers und die "
                          "Netzwerkverbindung.")
        .arg(host);
  case CURLE_COULDNT_CONNECT:
    return wer + QStringLiteral(" ist nicht erreichbar.\rBitte prüfen Sie den Namen des Mailservers, die Portnummer und die "
                                "Netzwerkverbindung.");
  case CURLE_OPERATION_TIMEDOUT:
    return wer + QStringLiteral(" hat nicht rechtzeitig geantwortet.\r") + verschluesselung;
  case CURLE_ABORTED_BY_CALLBACK:
    return mail ? QStringLiteral("Der Versand wurde abgebrochen.") : QStringLiteral("Die Prüfung wurde abgebrochen.");
  case CURLE_LOGIN_DENIED:
    return QStringLiteral("Der Mailserver hat die Anmeldung als \"%1\" abgelehnt.\rBitte prüfen Sie Benutzer und Kennwort.")
        .arg(server.benutzer);
  case CURLE_USE_SSL_FAILED:
    return wer + QStringLiteral(" bietet keine Verschlüsselung mit STARTTLS an.\r") + verschluesselung;
  case CURLE_SSL_CONNECT_ERROR:
    return QStringLiteral("Die verschlüsselte Verbindung zum Mailserver %1 (Port %2) ist fehlgeschlagen.\r").arg(host).arg(server.port) +
           verschluesselung;
  case CURLE_PEER_FAILED_VERIFICATION:
    return QStringLiteral("Das Zertifikat des Mailservers %1 ist nicht gültig oder auf einen anderen Namen ausgestellt.\rBitte "
                          "tragen Sie den Mailserver unter dem Namen ein, auf den sein Zertifikat lautet.")
        .arg(host);
  // Garbled, missing or broken replies fall through to the "not like a mail server" text for mail
  // and test alike; the default case does the same only for a test.
  case CURLE_WEIRD_SERVER_REPLY:
  case CURLE_GOT_NOTHING:
  case CURLE_RECV_ERROR:
    break;
  default:
    if (mail)
      return QStringLiteral("Der Mailserver hat die E-Mail nicht angenommen.\rBitte prüfen Sie die Adressen der Empfänger und den "
                            "Absender.");
  }
  return wer + QStringLiteral(" antwortet nicht wie ein Mailserver.\r") + verschluesselung;
}
} // namespace

// Returns true only when libcurl finished the whole session. On failure *fehler gets the user's
// text; *ungewiss is set only when the full message was handed over and no refusal code came back,
// so the caller can warn against sending it twice. abbruch may be null; uebergeben, when set, runs
// once on the sending thread as the last byte is handed over.
bool smtpSenden(const TSmtpeinstellungen &server, const TMailnachricht &mail, QString *fehler, const std::atomic<bool> *abbruch,
                const std::function<void()> &uebergeben, bool *ungewiss) {
  auto scheitern = [fehler](const QString &text) {
    if (fehler)
      *fehler = text;
    return false;
  };
  if (ungewiss)
    *ungewiss = false;
  if (!server.vollstaendig())
    return scheitern(QStringLiteral("Es ist kein Mailserver eingerichtet (Konfiguration, \"allgemeine Einstellungen\", "
                                    "E-Mail-Versand: Server und Absender)."));
  QString host;
  if (const QString grund = hostPruefen(server, host); !grund.isEmpty())
    return scheitern(grund);
  // Works on a copy. The configured sender fills in only when the mail has none of its own, and
  // its name only when the mail has no name either.
  TMailnachricht m = mail;
  if (m.absender.isEmpty()) {
    m.absender = server.absender.trimmed();
    if (m.absendername.isEmpty())
      m.absendername = server.absendername;
  }
  // The check runs after the sender is filled in, so a configured sender is checked too.
  const QString pruefung = nachrichtPruefen(m);
  if (!pruefung.isEmpty())
    return scheitern(pruefung);
  QString grund;
  const QByteArray daten = nachrichtBauen(m, QDateTime::currentDateTime(), &grund);
  if (daten.isEmpty())
    return scheitern(grund);

  // The envelope sender and recipients go to MAIL FROM and RCPT TO in angle brackets; the list is
  // freed once the session ends.
  const QByteArray von = "<" + m.absender.toLatin1() + ">";
  curl_slist *empfaenger = nullptr;
  for (const QString &a : m.alleEmpfaenger())
    empfaenger = curl_slist_append(empfaenger, ("<" + a.toLatin1() + ">").constData());
  // stand and quelle live in this frame for the whole session, which runs synchronously inside
  // smtpSitzung.
  TAbbruch stand{abbruch};
  TLesequelle quelle{&daten, 0, &stand, &uebergeben};
  long antwort = 0;
  const CURLcode r = smtpSitzung(
      server, host, &stand,
      [&](CURL *c) {
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, von.constData());
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, empfaenger);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, lesen);
        curl_easy_setopt(c, CURLOPT_READDATA, &quelle);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(daten.size()));
      },
      &antwort);
  curl_slist_free_all(empfaenger);
  if (r == CURLE_OK)
    return true;
  if (stand.uebergeben) {
    // The server had the whole mail. A refusal is its answer; without an answer it may have taken it.
    if (antwort >= 400)
      return scheitern(QStringLiteral("Der Mailserver hat die E-Mail nicht angenommen.\rBitte prüfen Sie die Adressen der "
                                      "Empfänger und den Absender."));
    if (ungewiss)
      *ungewiss = true;
    // The third argument ends in a space, so both forms read on into "bestätigt".
    return scheitern(QStringLiteral("Der Mailserver %1 (Port %2) hat die E-Mail erhalten, ihre Annahme aber %3bestätigt.\rBitte "
                                    "fragen Sie die Empfänger, ob sie angekommen ist, bevor Sie sie noch einmal senden.")
                         .arg(host)
                         .arg(server.port)
                         .arg(r == CURLE_OPERATION_TIMEDOUT ? QStringLiteral("nicht rechtzeitig ") : QStringLiteral("nicht ")));
  }
  return scheitern(smtpFehlertext(r, server, host, true));
}

// Checks only host, port, encryption and login, and not vollstaendig() or the sender, so a
// half-filled configuration can be tested. On success the text says whether a login was part of
// the test.
bool smtpPruefen(const TSmtpeinstellungen &server, QString *meldung, const std::atomic<bool> *abbruch) {
  auto melden = [meldung](bool ok, const QString &text) {
    if (meldung)
      *meldung = text;
    return ok;
  };
  QString host;
  if (const QString grund = hostPruefen(server, host); !grund.isEmpty())
    return melden(false, grund);
  // NOOP after the greeting, the encryption and the login: no mail is sent.
  TAbbruch stand{abbruch};
  // With no upload and no recipients libcurl sends a command instead of a mail; CUSTOMREQUEST
  // makes that command NOOP. No answer code is needed here.
  const CURLcode r = smtpSitzung(server, host, &stand, [](CURL *c) { curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP"); });
  if (r != CURLE_OK)
    return melden(false, smtpFehlertext(r, server, host, false));
  if (server.benutzer.isEmpty())
    return melden(true, QStringLiteral("Der Mailserver %1 (Port %2) antwortet. Es wurde keine E-Mail gesendet.").arg(host).arg(server.port));
  return melden(true, QStringLiteral("Der Mailserver %1 (Port %2) antwortet und hat die Anmeldung als \"%3\" angenommen. "
                                     "Es wurde keine E-Mail gesendet.")
                          .arg(host)
                          .arg(server.port)
                          .arg(server.benutzer));
}

// --utf8 marks the arguments as UTF-8. The body is always the plain text, even for HTML mail.
// Attachments get absolute paths, so they do not depend on the directory the mail program starts
// in.
QStringList xdgEmailArgumente(const TMailnachricht &mail) {
  QStringList a{QStringLiteral("--utf8")};
  for (const QString &c : mail.cc)
    a << QStringLiteral("--cc") << c;
  for (const QString &b : mail.bcc)
    a << QStringLiteral("--bcc") << b;
  if (!mail.betreff.isEmpty())
    a << QStringLiteral("--subject") << mail.betreff;
  const QString text = klartext(mail);
  if (!text.isEmpty())
    a << QStringLiteral("--body") << text;
  for (const QString &d : mail.anhaenge)
    a << QStringLiteral("--attach") << QFileInfo(d).absoluteFilePath();
  // The recipients last; an address never starts with "-" (checked), so none reads as an option.
  a << mail.an;
  return a;
}


// The same text for every way of finding no mail program, shown by mailprogrammStarten.
QString keinMailprogramm() { return QStringLiteral("Auf diesem Arbeitsplatz ist kein E-Mail-Programm eingerichtet."); }

namespace {
// The desktop as xdg-email names it (its detectDE); empty where it finds none.
QString xdgDesktop(const TMailumgebung &u) {
  const QProcessEnvironment &e = u.variablen;
  auto gesetzt = [&e](const char *name) { return !e.value(QLatin1String(name)).isEmpty(); };
  auto zeileDa = [](const std::optional<QByteArray> &ausgabe, const std::function<bool(const QString &)> &passt) {
    if (ausgabe)
      for (const QByteArray &z : ausgabe->split('\n'))
        if (passt(QString::fromUtf8(z)))
          return true;
    return false;
  };
  static const QHash<QString, QString> kAktuell{
      {QStringLiteral("Cinnamon"), QStringLiteral("cinnamon")},   {QStringLiteral("X-Cinnamon"), QStringLiteral("cinnamon")},
      {QStringLiteral("ENLIGHTENMENT"), QStringLiteral("enlightenment")}, {QStringLiteral("KDE"), QStringLiteral("kde")},
      {QStringLiteral("DEEPIN"), QStringLiteral("deepin")},       {QStringLiteral("Deepin"), QStringLiteral("deepin")},
      {QStringLiteral("deepin"), QStringLiteral("deepin")},       {QStringLiteral("LXDE"), QStringLiteral("lxde")},
      {QStringLiteral("LXQt"), QStringLiteral("lxqt")},           {QStringLiteral("MATE"), QStringLiteral("mate")},
      {QStringLiteral("XFCE"), QStringLiteral("xfce")},           {QStringLiteral("X-Generic"), QStringLiteral("generic")}};
  // The whole value counts, as the script's case does: "ubuntu:GNOME" is none of them.
  const QString aktuell = e.value(QStringLiteral("XDG_CURRENT_DESKTOP"));
  QString de = aktuell.startsWith(QLatin1String("GNOME")) ? QStringLiteral("gnome") : kAktuell.value(aktuell);
  // The fallbacks are tried in order and the first match wins; the dbus-send and xprop checks each
  // start a program through u.antwort.
  if (de.isEmpty()) {
    if (gesetzt("KDE_FULL_SESSION"))
      de = QStringLiteral("kde");
    else if (gesetzt("GNOME_DESKTOP_SESSION_ID"))
      de = QStringLiteral("gnome");
    else if (gesetzt("MATE_DESKTOP_SESSION_ID"))
      de = QStringLiteral("mate");
    else if (u.antwort(QStringLiteral("dbus-send"), {QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                                                   QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.GetNameOwner"),
                                                   QStringLiteral("string:org.gnome.SessionManager")}))
      de = QStringLiteral("gnome");
    else if (zeileDa(u.antwort(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_DT_SAVE_MODE")}),
                     [](const QString &z) { return z.endsWith(QLatin1String(" = \"xfce4\"")); }) ||
             zeileDa(u.antwort(QStringLiteral("xprop"), {QStringLiteral("-root")}),
                     [](const QString &z) { return z.startsWith(QLatin1String("xfce_desktop_window"), Qt::CaseInsensitive); }))
      de = QStringLiteral("xfce");
    else if (e.value(QStringLiteral("DESKTOP")).trimmed().startsWith(QLatin1String("Enlightenment")))
      de = QStringLiteral("enlightenment");
    else if (gesetzt("LXQT_SESSION_CONFIG"))
      de = QStringLiteral("lxqt");
  }
  // DESKTOP_SESSION comes last and must match whole, like XDG_CURRENT_DESKTOP.
  if (de.isEmpty()) {
    static const QHash<QString, QString> kSitzung{{QStringLiteral("gnome"), QStringLiteral("gnome")},
                                                 {QStringLiteral("LXDE"), QStringLiteral("lxde")},
                                                 {QStringLiteral("Lubuntu"), QStringLiteral("lxde")},
                                                 {QStringLiteral("MATE"), QStringLiteral("mate")},
                                                 {QStringLiteral("xfce"), QStringLiteral("xfce")},
                                                 {QStringLiteral("xfce4"), QStringLiteral("xfce")},
                                                 {QStringLiteral("Xfce Session"), QStringLiteral("xfce")}};
    de = kSitzung.value(e.value(QStringLiteral("DESKTOP_SESSION")));
  }
  // GNOME without the older properties tool counts as gnome3.
  if (de == QLatin1String("gnome") && !u.programm(QStringLiteral("gnome-default-applications-properties")))
    de = QStringLiteral("gnome3");
  // A flatpak-info file in the runtime directory overrides whatever was found before.
  if (u.datei(e.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/flatpak-info")))
    de = QStringLiteral("flatpak");
  return de;
}
}

// Answers whether the branch xdg-email would take ends at an installed program. Every lookup goes
// through u, so a test can supply a made-up environment, programs, files and answers.
bool mailprogrammVorhanden(const TMailumgebung &u) {
  // A hook script or a set MAILER is enough on its own.
  if (u.programm(QStringLiteral("xdg-email-hook.sh")) || !u.variablen.value(QStringLiteral("MAILER")).isEmpty())
    return true;
  QString de = xdgDesktop(u);
  // Each desktop's own tool takes the mail link; KDE without it goes the generic way.
  if (de == QLatin1String("kde")) {
    const QString version = u.variablen.value(QStringLiteral("KDE_SESSION_VERSION"));
    // Example: KDE_SESSION_VERSION "5" checks kde-open5, "4" checks kde-open, and an unset value
    // checks kmailservice.
    const QString befehl = version.isEmpty()             ? QStringLiteral("kmailservice")
                           : version == QLatin1String("4") ? QStringLiteral("kde-open")
                                                           : QStringLiteral("kde-open") + version;
    if (u.programm(befehl))
      return true;
    de = QStringLiteral("generic");
  }
  static const QStringList kGnomeartig{QStringLiteral("gnome"), QStringLiteral("gnome3"), QStringLiteral("cinnamon"),
                                       QStringLiteral("lxde"),  QStringLiteral("mate"),   QStringLiteral("deepin")};
  if (kGnomeartig.contains(de))
    return u.programm(QStringLiteral("gio")) || u.programm(QStringLiteral("gvfs-open")) || u.programm(QStringLiteral("gnome-open"));
  if (de == QLatin1String("xfce"))
    return u.programm(QStringLiteral("exo-open"));
  if (de == QLatin1String("flatpak"))
    return u.programm(QStringLiteral("gdbus"));
  // Elsewhere the program the desktop opens mail links with; without one xdg-email tries web
  // browsers, which take no mail.
  const std::optional<QByteArray> standard =
      u.antwort(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
  // Only a non-empty answer counts; a failed query gives no value at all.
  return standard && !standard->trimmed().isEmpty();
}

bool mailprogrammVorhanden() {
  // The real environment: system variables, executables found on PATH, real files, and programs
  // actually started.
  TMailumgebung u;
  u.variablen = QProcessEnvironment::systemEnvironment();
  u.programm = [](const QString &name) { return !QStandardPaths::findExecutable(name).isEmpty(); };
  u.datei = [](const QString &pfad) { return QFileInfo(pfad).isFile(); };
  u.antwort = [](const QString &programm, const QStringList &argumente) { return Prozessstart::antwort(programm, argumente); };
  return mailprogrammVorhanden(u);
}

// With g_starter set, its result alone decides. Otherwise detection runs first, then
// Prozessstart::uebergeben with warteMs; both a finished run and one still running count as handed
// over.
bool mailprogrammStarten(const QStringList &argumente, QString *fehler, int warteMs) {
  const QString programm = QStringLiteral("xdg-email");
  auto scheitern = [fehler](const QString &text) {
    if (fehler)
      *fehler = text;
    return false;
  };
  if (g_starter)
    return g_starter(programm, argumente) ? true : scheitern(keinMailprogramm());
  if (!mailprogrammVorhanden())
    return scheitern(keinMailprogramm());
  // The mail program may keep running while the user writes (xdg-email waits for it): one that
  // still runs after a short wait has the mail; one that ended did its part when xdg-email says so.
  switch (Prozessstart::uebergeben(programm, argumente, warteMs, QStringLiteral("Die E-Mail wird an das E-Mail-Programm übergeben …"))) {
  case Prozessstart::Uebergabe::NichtGestartet: return scheitern(keinMailprogramm());
  case Prozessstart::Uebergabe::Fehlgeschlagen:
    return scheitern(QStringLiteral("Das E-Mail-Programm dieses Arbeitsplatzes hat die E-Mail nicht übernommen."));
  case Prozessstart::Uebergabe::Beendet:
  case Prozessstart::Uebergabe::Laeuft: break;
  }
  return true;
}

// Checks only the recipient addresses; sender and attachments are not checked on this route.
bool xdgEmailStarten(const TMailnachricht &mail, QString *fehler) {
  for (const QString &a : mail.alleEmpfaenger())
    if (!adressePruefen(a)) {
      if (fehler)
        *fehler = QStringLiteral("\"%1\" ist keine gültige E-Mail-Adresse.").arg(a);
      return false;
    }
  return mailprogrammStarten(xdgEmailArgumente(mail), fehler);
}

// Addresses keep their @ and everything else reserved is percent-encoded. The body uses CRLF, as
// mailto links expect. Example: the subject "a b" becomes "subject=a%20b".
QUrl mailtoLink(const TMailnachricht &mail) {
  auto adressen = [](const QStringList &liste) {
    QByteArrayList teile;
    for (const QString &a : liste)
      teile << QUrl::toPercentEncoding(a, "@");
    return teile.join(',');
  };
  QString text = klartext(mail);
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  QByteArray link = "mailto:" + adressen(mail.an);
  QByteArrayList parameter;
  if (!mail.cc.isEmpty())
    parameter << "cc=" + adressen(mail.cc);
  if (!mail.bcc.isEmpty())
    parameter << "bcc=" + adressen(mail.bcc);
  if (!mail.betreff.isEmpty())
    parameter << "subject=" + QUrl::toPercentEncoding(mail.betreff);
  if (!text.isEmpty())
    parameter << "body=" + QUrl::toPercentEncoding(text);
  if (!parameter.isEmpty())
    link += "?" + parameter.join('&');
  // StrictMode takes the already encoded bytes exactly as they stand.
  return QUrl::fromEncoded(link, QUrl::StrictMode);
}

// An empty function restores the normal detection and start, since mailprogrammStarten only uses
// g_starter when it is set.
void programmstarterSetzen(TProgrammstarter starter) { g_starter = std::move(starter); }
}
