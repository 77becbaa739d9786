/*
 * A one-thread SMTP server on a loopback port that the system picks, plus a small MIME reader for
 * the mails it keeps. The constructor binds and listens, then starts arbeiten on its own thread.
 * arbeiten accepts one connection at a time and hands it to sitzung, which reads CRLF lines
 * through TZeilenleser and answers each command. The test's settings (refused recipients, the
 * answer and delay after DATA, a callback) and the stored mails are shared with that thread under
 * m_sperre, while m_ende and m_stumm are atomics read without it. mimeLesen splits stored data
 * into headers and bodies and flattens multipart parts into one list.
 */
#include "Smtptestserver.h"

#include <QRegularExpression>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Bytes received after a line's CRLF stay in m_puffer for the next call, so commands a client
// sends in one packet are not lost.
class TZeilenleser {
public:
  explicit TZeilenleser(int s) : m_s(s) {}
  // One line without CRLF; false when the connection ends.
  bool zeile(QByteArray &z) {
    while (true) {
      const qsizetype i = m_puffer.indexOf("\r\n");
      if (i >= 0) {
        z = m_puffer.left(i);
        m_puffer.remove(0, i + 2);
        return true;
      }
      pollfd p{m_s, POLLIN, 0};
      // A client silent for 10 s, or a poll error, ends the session just like a closed connection.
      if (poll(&p, 1, 10000) <= 0)
        return false;
      char b[4096];
      const ssize_t n = ::recv(m_s, b, sizeof b, 0);
      if (n <= 0)
        return false;
      m_puffer.append(b, n);
    }
  }

private:
  int m_s;
  QByteArray m_puffer;
};

// Loops because send may write only part of the line; any error drops the rest silently.
// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process.
void senden(int s, const QByteArray &text) {
  const QByteArray z = text + "\r\n";
  qsizetype gesendet = 0;
  while (gesendet < z.size()) {
    const ssize_t n = ::send(s, z.constData() + gesendet, size_t(z.size() - gesendet), MSG_NOSIGNAL);
    if (n <= 0)
      return;
    gesendet += n;
  }
}
}

// Port 0 lets the system choose a free port, read back by getsockname. On any failure m_socket is
// -1, so laeuft() answers false and no thread starts.
TSmtptestserver::TSmtptestserver() {
  m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (m_socket < 0)
    return;
  int ja = 1;
  setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &ja, sizeof ja);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t laenge = sizeof a;
  if (::bind(m_socket, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_socket, 8) != 0 ||
      getsockname(m_socket, reinterpret_cast<sockaddr *>(&a), &laenge) != 0) {
    ::close(m_socket);
    m_socket = -1;
    return;
  }
  m_port = ntohs(a.sin_port);
  // The thread starts last, after m_socket and m_port are final.
  m_faden = std::thread([this] { arbeiten(); });
}

// m_ende is set before the join; arbeiten sees it within its 100 ms poll, but a session only ends
// on QUIT, a closed connection, the 10 s line wait, or an interrupted DATA wait.
TSmtptestserver::~TSmtptestserver() {
  m_ende = true;
  if (m_faden.joinable())
    m_faden.join();
  if (m_socket >= 0)
    ::close(m_socket);
}

// Answers a copy taken under the lock, since the server thread may append at the same time.
QList<TSmtptestserver::Mail> TSmtptestserver::mails() const {
  std::lock_guard<std::mutex> l(m_sperre);
  return m_mails;
}

void TSmtptestserver::leeren() {
  std::lock_guard<std::mutex> l(m_sperre);
  m_mails.clear();
}

void TSmtptestserver::abweisen(const QStringList &adressen) {
  std::lock_guard<std::mutex> l(m_sperre);
  m_abgewiesen = adressen;
}

void TSmtptestserver::datenendeBeantworten(int ms, const QByteArray &antwort) {
  std::lock_guard<std::mutex> l(m_sperre);
  m_datenendeMs = ms;
  m_datenendeAntwort = antwort;
}

void TSmtptestserver::beiDatenende(std::function<void()> f) {
  std::lock_guard<std::mutex> l(m_sperre);
  m_beiDatenende = std::move(f);
}

// In stumm mode the listening socket is never accepted, so the system completes the connection
// from its backlog and no greeting is sent. Sessions run one after another: a second client waits
// in the backlog until the first ends.
void TSmtptestserver::arbeiten() {
  while (!m_ende) {
    if (m_stumm) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    pollfd p{m_socket, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0)
      continue;
    const int v = ::accept(m_socket, nullptr, nullptr);
    if (v < 0)
      continue;
    sitzung(v);
    ::close(v);
  }
}

void TSmtptestserver::sitzung(int v) {
  TZeilenleser leser(v);
  senden(v, "220 velmor-test ESMTP");
  Mail mail;
  QByteArray z;
  while (leser.zeile(z)) {
    // Commands are matched on their first four characters in upper case, so "ehlo x" counts as
    // EHLO.
    const QByteArray befehl = z.left(4).toUpper();
    if (befehl == "EHLO") {
      senden(v, "250-velmor-test");
      senden(v, "250-AUTH PLAIN LOGIN");
      senden(v, "250 8BITMIME");
    } else if (befehl == "HELO") {
      senden(v, "250 velmor-test");
    } else if (befehl == "AUTH") {
      const QList<QByteArray> teile = z.split(' ');
      // The PLAIN data comes either on the AUTH line or on the next line after an empty 334
      // prompt. The decoded form is split on NUL bytes: field 1 is the user and field 2 is
      // compared with the fixed password. Example: "\0anna\0pw" splits into "", "anna" and "pw".
      if (teile.value(1).toUpper() == "PLAIN") {
        QByteArray daten = teile.value(2);
        if (daten.isEmpty()) {
          senden(v, "334 ");
          leser.zeile(daten);
        }
        const QList<QByteArray> f = QByteArray::fromBase64(daten).split('\0');
        mail.anmeldung = QString::fromUtf8(f.value(1));
        senden(v, f.value(2) == "geheim" ? "235 ok" : "535 nein");
      } else {
        // Any mechanism other than PLAIN is handled as LOGIN: two prompts, each answered by one
        // base64 line.
        QByteArray b, k;
        senden(v, "334 VXNlcm5hbWU6");
        leser.zeile(b);
        senden(v, "334 UGFzc3dvcmQ6");
        leser.zeile(k);
        mail.anmeldung = QString::fromUtf8(QByteArray::fromBase64(b));
        senden(v, QByteArray::fromBase64(k) == "geheim" ? "235 ok" : "535 nein");
      }
    } else if (z.toUpper().startsWith("MAIL FROM:")) {
      // Angle brackets are removed and only the first word is kept, so "<a@b> SIZE=100" gives
      // "a@b". It also clears the recipients, which starts a new envelope.
      mail.absender = QString::fromUtf8(z.mid(10)).trimmed().remove(QLatin1Char('<')).remove(QLatin1Char('>')).section(QLatin1Char(' '), 0, 0);
      mail.empfaenger.clear();
      senden(v, "250 ok");
    } else if (z.toUpper().startsWith("RCPT TO:")) {
      // Recipients are compared with the refused list case-insensitively; a refused one is never
      // added.
      const QString a = QString::fromUtf8(z.mid(8)).trimmed().remove(QLatin1Char('<')).remove(QLatin1Char('>'));
      bool nein;
      {
        std::lock_guard<std::mutex> l(m_sperre);
        nein = m_abgewiesen.contains(a, Qt::CaseInsensitive);
      }
      if (nein) {
        senden(v, "550 unbekannt");
      } else {
        mail.empfaenger << a;
        senden(v, "250 ok");
      }
    } else if (befehl == "DATA") {
      senden(v, "354 weiter");
      QByteArray daten;
      QByteArray zeile;
      // The data ends at a line holding a single ".". A line starting with ".." loses one dot,
      // which undoes the client's dot-stuffing.
      while (leser.zeile(zeile) && zeile != ".") {
        if (zeile.startsWith(".."))
          zeile.remove(0, 1);
        daten += zeile + "\r\n";
      }
      mail.daten = daten;
      int warten;
      QByteArray antwort;
      std::function<void()> beiEnde;
      {
        std::lock_guard<std::mutex> l(m_sperre);
        warten = m_datenendeMs;
        antwort = m_datenendeAntwort;
        // The settings are copied under the lock, and the callback runs outside it, so the
        // callback can call the server's own setters without blocking on the non-recursive mutex.
        beiEnde = m_beiDatenende;
      }
      if (beiEnde)
        beiEnde();
      // The wait runs in 20 ms steps so the destructor's m_ende cuts it short; 1000 ms is 50
      // steps.
      for (int ms = 0; ms < warten && !m_ende; ms += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // With an empty answer nothing is sent and the mail is not kept; the session keeps reading
      // while the client waits for a reply.
      if (antwort.isEmpty())
        continue;
      // Only an answer starting with 250 stores the mail; 4xx and 5xx answers are sent but keep
      // nothing.
      if (antwort.startsWith("250")) {
        std::lock_guard<std::mutex> l(m_sperre);
        m_mails << mail;
      }
      senden(v, antwort);
    } else if (befehl == "RSET" || befehl == "NOOP") {
      senden(v, "250 ok");
    } else if (befehl == "QUIT") {
      senden(v, "221 tschuess");
      return;
    } else {
      senden(v, "502 unbekannt");
    }
  }
}

// --- MIME -----------------------------------------------------------------------------

QString kopfDekodieren(const QString &text) {
  // Encoded words separated only by whitespace are joined first, because that whitespace is not
  // part of the text. B words are base64-decoded. Q words turn "_" into a space and "=XX" into
  // "%XX" for percent decoding. Every word is read as UTF-8, whatever charset it names. Example:
  // "=?UTF-8?Q?a_b?=" becomes "a b".
  static const QRegularExpression wort(QStringLiteral("=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?="));
  QString t = text;
  t.replace(QRegularExpression(QStringLiteral("\\?=\\s+=\\?")), QStringLiteral("?==?"));
  QString aus;
  qsizetype pos = 0;
  auto it = wort.globalMatch(t);
  while (it.hasNext()) {
    const auto m = it.next();
    aus += t.mid(pos, m.capturedStart() - pos);
    QByteArray roh = m.captured(3).toLatin1();
    if (m.captured(2).toUpper() == QLatin1String("B"))
      roh = QByteArray::fromBase64(roh);
    else
      roh = QByteArray::fromPercentEncoding(roh.replace('_', ' ').replace('=', '%'));
    aus += QString::fromUtf8(roh);
    pos = m.capturedEnd();
  }
  return aus + t.mid(pos);
}

namespace {
// Lines starting with a space or tab continue the previous header, joined with one space. Names
// are lowercased, and a later header with the same name replaces the earlier one. Decoding runs
// after unfolding, so encoded words split across folded lines are joined.
QMap<QString, QString> kopfLesen(const QByteArray &kopf) {
  QMap<QString, QString> k;
  QString name;
  for (const QByteArray &z : kopf.split('\n')) {
    QByteArray zeile = z;
    if (zeile.endsWith('\r'))
      zeile.chop(1);
    if (zeile.isEmpty())
      continue;
    if ((zeile.startsWith(' ') || zeile.startsWith('\t')) && !name.isEmpty()) {
      k[name] += QString::fromLatin1(zeile.trimmed().prepend(' '));
      continue;
    }
    const qsizetype d = zeile.indexOf(':');
    name = QString::fromLatin1(zeile.left(d)).trimmed().toLower();
    k[name] = QString::fromLatin1(zeile.mid(d + 1)).trimmed();
  }
  for (auto it = k.begin(); it != k.end(); ++it)
    it.value() = kopfDekodieren(it.value());
  return k;
}

// The extended form name*=UTF-8''… is tried first and percent-decoded; otherwise the plain
// name=value form is used, with optional quotes.
QString parameter(const QString &kopf, const QString &name) {
  const QRegularExpression stern(name + QStringLiteral("\\*=UTF-8''([^;\\s]+)"), QRegularExpression::CaseInsensitiveOption);
  const auto s = stern.match(kopf);
  if (s.hasMatch())
    return QString::fromUtf8(QByteArray::fromPercentEncoding(s.captured(1).toLatin1()));
  const QRegularExpression p(name + QStringLiteral("=\"?([^\";]+)\"?"), QRegularExpression::CaseInsensitiveOption);
  const auto m = p.match(kopf);
  return m.hasMatch() ? m.captured(1) : QString();
}

// The header ends at the first blank line; without one, everything is header and the body is
// empty. For a multipart body, the lines between "--boundary" lines are collected, and each part
// is parsed recursively into the same list. The closing "--boundary--" flushes the last part and
// stops collecting. Only the top call fills oberkopf. Any other body gives one part; base64 is
// decoded and other encodings are kept raw.
void teileLesen(const QByteArray &daten, QList<TMimeteil> &teile, QMap<QString, QString> *oberkopf) {
  qsizetype trenn = daten.indexOf("\r\n\r\n");
  const QByteArray kopf = trenn < 0 ? daten : daten.left(trenn);
  const QByteArray rumpf = trenn < 0 ? QByteArray() : daten.mid(trenn + 4);
  const QMap<QString, QString> k = kopfLesen(kopf);
  if (oberkopf)
    *oberkopf = k;
  const QString typ = k.value(QStringLiteral("content-type"), QStringLiteral("text/plain"));
  if (typ.startsWith(QLatin1String("multipart/"), Qt::CaseInsensitive)) {
    const QByteArray grenze = "--" + parameter(typ, QStringLiteral("boundary")).toLatin1();
    const QList<QByteArray> stuecke = rumpf.split('\n');
    QByteArray aktuell;
    bool drin = false;
    for (QByteArray z : stuecke) {
      if (z.endsWith('\r'))
        z.chop(1);
      if (z == grenze || z == grenze + "--") {
        if (drin)
          teileLesen(aktuell, teile, nullptr);
        aktuell.clear();
        drin = z == grenze;
        continue;
      }
      if (drin)
        aktuell += z + "\r\n";
    }
    return;
  }
  TMimeteil t;
  t.kopf = k;
  t.typ = typ.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
  t.dateiname = parameter(k.value(QStringLiteral("content-disposition")), QStringLiteral("filename"));
  const QString kodierung = k.value(QStringLiteral("content-transfer-encoding")).toLower();
  if (kodierung == QLatin1String("base64"))
    t.inhalt = QByteArray::fromBase64(rumpf);
  else
    t.inhalt = rumpf;
  teile << t;
}
}

// Answers the first part of that type without a file name, so an attached text file is skipped;
// null when none matches.
const TMimeteil *TMimenachricht::teil(const QString &typ) const {
  for (const TMimeteil &t : teile)
    if (t.typ == typ && t.dateiname.isEmpty())
      return &t;
  return nullptr;
}

TMimenachricht mimeLesen(const QByteArray &daten) {
  TMimenachricht n;
  teileLesen(daten, n.teile, &n.kopf);
  return n;
}
