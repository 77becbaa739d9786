/*
 * Builds a vCard 3.0 contact as UTF-8 bytes. vCardBauen escapes each value with vCardMaskieren,
 * wraps each property in zeile, which folds it and adds CRLF, and leaves out empty optional
 * properties.
 */
#include "VCard.h"

#include <QStringList>

QString vCardMaskieren(const QString &text) {
  QString t;
  t.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
      t += QLatin1Char('\\');
      t += c;
    } else if (c == QLatin1Char('\r')) {
      t += QLatin1String("\\n");
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
        ++i;
    } else if (c == QLatin1Char('\n')) {
      t += QLatin1String("\\n");
    } else if (c.unicode() >= 0x20 || c == QLatin1Char('\t')) {
      t += c;
    }
  }
  return t;
}

namespace {
// A content line folded after 75 bytes without splitting a UTF-8 sequence.
QByteArray zeile(const QString &text) {
  const QByteArray b = text.toUtf8();
  QByteArray aus;
  int laenge = 0;
  for (qsizetype i = 0; i < b.size(); ++i) {
    // Folding counts bytes, and a fold goes only before a lead byte, so a continuation byte at
    // position 75 still joins the line.
    const bool folgebyte = (uchar(b[i]) & 0xC0) == 0x80;
    if (laenge >= 75 && !folgebyte) {
      aus += "\r\n ";
      // The continuation line starts with a space, which counts as its first byte.
      laenge = 1;
    }
    aus += b[i];
    ++laenge;
  }
  return aus + "\r\n";
}
}

QByteArray vCardBauen(const TVCard &k) {
  auto m = vCardMaskieren;
  QString anzeige = k.anzeigename;
  if (anzeige.isEmpty())
    anzeige = k.vorname.isEmpty() ? k.name : k.name + QStringLiteral(", ") + k.vorname;
  QByteArray v = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  // N holds family name, given name, an empty additional name, then the prefix from anrede.
  v += zeile(QStringLiteral("N:%1;%2;;%3;").arg(m(k.name), m(k.vorname), m(k.anrede)));
  v += zeile(QStringLiteral("FN:") + m(anzeige));
  if (!k.firma.isEmpty())
    v += zeile(QStringLiteral("ORG:") + m(k.firma));
  if (!k.strasse.isEmpty() || !k.ort.isEmpty() || !k.plz.isEmpty())
    v += zeile(QStringLiteral("ADR;TYPE=home:;;%1;%2;;%3;").arg(m(k.strasse), m(k.ort), m(k.plz)));
  if (!k.email.isEmpty())
    v += zeile(QStringLiteral("EMAIL;TYPE=internet:") + m(k.email));
  if (!k.www.isEmpty())
    v += zeile(QStringLiteral("URL:") + m(k.www));
  if (!k.telefon.isEmpty())
    v += zeile(QStringLiteral("TEL;TYPE=home,voice:") + m(k.telefon));
  if (!k.fax.isEmpty())
    v += zeile(QStringLiteral("TEL;TYPE=home,fax:") + m(k.fax));
  if (!k.handy.isEmpty())
    v += zeile(QStringLiteral("TEL;TYPE=cell:") + m(k.handy));
  if (!k.kategorie.isEmpty())
    v += zeile(QStringLiteral("CATEGORIES:") + m(k.kategorie));
  if (!k.bemerkungen.isEmpty())
    v += zeile(QStringLiteral("NOTE:") + m(k.bemerkungen));
  v += "END:VCARD\r\n";
  return v;
}
