/*
 * Reads a Windows-style ini file into memory once, in the constructor, keeps every line in order,
 * answers reads from that copy and writes it back only when a write, delete or erase changed it.
 * The lines are grouped into sections; section 0 holds whatever comes before the first header and
 * has no name, so lookups by name start at 1 and its lines are saved without a header. Each line
 * keeps the text it was read with until a write replaces its value, so comments, blank lines and
 * untouched keys are saved as they were read. Values pass through wertKodieren on write and
 * wertDekodieren on read.
 */
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
// Marks a value that held line breaks; such values are stored with "\n" and "\\" escapes.
const QString kMehrzeilig = QStringLiteral(":mehrzeilig:");

// Used for both section and key names, so "[Daten]" and "[DATEN]" are the same section.
bool gleich(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Trims before parsing, so " 42 " gives 42; empty text or "4x" sets ok to false and the callers
// fall back to their default.
bool ganzeZahl(const QString &text, int &zahl) {
  bool ok = false;
  zahl = text.trimmed().toInt(&ok);
  return ok;
}
}

TIniFile::TIniFile(const QString &dateiname) : m_dateiname(dateiname) { lesen(); }

void TIniFile::lesen() {
  // Starts from an empty list plus the unnamed section 0, which collects the lines before the
  // first header.
  m_sektionen.clear();
  m_sektionen.append(Sektion{});
  QFile f(m_dateiname);
  if (!f.open(QIODevice::ReadOnly)) {
    // A missing file is created by the first save; one that is there but cannot be read must stay.
    if (QFileInfo::exists(m_dateiname)) {
      m_lesefehler = true;
      m_fehler = f.errorString();
    }
    return;
  }
  const QByteArray roh = f.readAll();
  // readAll can stop partway; a read error then counts like an unreadable file, so speichern
  // refuses to overwrite the part that was never read.
  if (f.error() != QFileDevice::NoError) {
    m_lesefehler = true;
    m_fehler = f.errorString();
    return;
  }
  m_geladen = true;
  QString text;
  {
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(roh);
    // A single invalid UTF-8 sequence makes the whole file be decoded again as windows-1252, so
    // one file is never read with two encodings mixed.
    if (utf8.hasError()) {
      // Files edited on Windows come in the ANSI code page.
      QStringDecoder ansi("windows-1252");
      text = ansi.decode(roh);
    }
  }
  // The byte order mark is dropped; speichern writes UTF-8 without one.
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  // Splitting on '\n' and chopping a trailing '\r' per line reads LF and CRLF files alike;
  // speichern always writes CRLF.
  const QStringList zeilen = text.split(QLatin1Char('\n'));
  for (int i = 0; i < zeilen.size(); ++i) {
    QString zeile = zeilen[i];
    if (zeile.endsWith(QLatin1Char('\r')))
      zeile.chop(1);
    // A file ending in a line break gives one empty last piece: "a=1\r\n" splits into "a=1\r" and
    // "", and dropping that "" keeps each save from adding a blank line.
    if (i == zeilen.size() - 1 && zeile.isEmpty())
      break;
    const QString getrimmt = zeile.trimmed();
    // The name inside the brackets is trimmed, so "[ Daten ]" gives "Daten". A header repeated
    // later becomes a second section, and lookups find only the first.
    if (getrimmt.startsWith(QLatin1Char('[')) && getrimmt.endsWith(QLatin1Char(']'))) {
      m_sektionen.append(Sektion{getrimmt.mid(1, getrimmt.size() - 2).trimmed(), {}});
      continue;
    }
    Zeile z{zeile, {}, {}};
    const int gleichheit = zeile.indexOf(QLatin1Char('='));
    // A key needs at least one character before the first '=', so "=x" and lines starting with ';'
    // stay text-only lines. The value is everything after that '=' and is not trimmed: "a = 1"
    // stores " 1".
    if (gleichheit > 0 && !getrimmt.startsWith(QLatin1Char(';'))) {
      z.schluessel = zeile.left(gleichheit).trimmed();
      z.wert = zeile.mid(gleichheit + 1);
    }
    m_sektionen.last().zeilen.append(z);
  }
}

int TIniFile::sektionIndex(const QString &name) const {
  // Linear search that skips section 0; with duplicate names the first match wins.
  for (int i = 1; i < m_sektionen.size(); ++i)
    if (gleich(m_sektionen[i].name, name))
      return i;
  return -1;
}

int TIniFile::zeilenIndex(const Sektion &s, const QString &schluessel) const {
  for (int i = 0; i < s.zeilen.size(); ++i)
    if (!s.zeilen[i].schluessel.isEmpty() && gleich(s.zeilen[i].schluessel, schluessel))
      return i;
  return -1;
}

QString TIniFile::readString(const QString &sektion, const QString &schluessel, const QString &vorgabe) const {
  const int s = sektionIndex(sektion);
  if (s < 0)
    return vorgabe;
  const int z = zeilenIndex(m_sektionen[s], schluessel);
  return z < 0 ? vorgabe : wertDekodieren(m_sektionen[s].zeilen[z].wert);
}

int TIniFile::readInteger(const QString &sektion, const QString &schluessel, int vorgabe) const {
  int zahl = 0;
  return ganzeZahl(readString(sektion, schluessel), zahl) ? zahl : vorgabe;
}

bool TIniFile::readBool(const QString &sektion, const QString &schluessel, bool vorgabe) const {
  int zahl = 0;
  // "2" gives true, "0" false, and "ja" or a missing key the default.
  return ganzeZahl(readString(sektion, schluessel), zahl) ? zahl != 0 : vorgabe;
}

bool TIniFile::valueExists(const QString &sektion, const QString &schluessel) const {
  const int s = sektionIndex(sektion);
  return s >= 0 && zeilenIndex(m_sektionen[s], schluessel) >= 0;
}

bool TIniFile::sectionExists(const QString &sektion) const { return sektionIndex(sektion) >= 0; }

QStringList TIniFile::readSection(const QString &sektion) const {
  QStringList namen;
  const int s = sektionIndex(sektion);
  if (s >= 0)
    for (const Zeile &z : m_sektionen[s].zeilen)
      if (!z.schluessel.isEmpty())
        namen << z.schluessel;
  return namen;
}

QStringList TIniFile::readSections() const {
  QStringList namen;
  for (int i = 1; i < m_sektionen.size(); ++i)
    namen << m_sektionen[i].name;
  return namen;
}

void TIniFile::writeString(const QString &sektion, const QString &schluessel, const QString &wert) {
  // A missing section is appended at the end of the file.
  int s = sektionIndex(sektion);
  if (s < 0) {
    m_sektionen.append(Sektion{sektion, {}});
    s = m_sektionen.size() - 1;
  }
  const QString kodiert = wertKodieren(wert);
  Sektion &sek = m_sektionen[s];
  const int z = zeilenIndex(sek, schluessel);
  if (z >= 0) {
    // Writing the same encoded value again leaves m_geaendert unset, so a file nobody changed is
    // not rewritten.
    if (sek.zeilen[z].wert == kodiert)
      return;
    sek.zeilen[z].wert = kodiert;
    // Clearing the original text makes speichern rebuild the line as key=value, keeping the key's
    // spelling from the file.
    sek.zeilen[z].text.clear();
  } else {
    // New keys go after the last key of the section, before trailing blank lines.
    int pos = sek.zeilen.size();
    // With lines "a=1", "" and "", pos moves back from 3 to 1, so the new key lands right after
    // "a=1".
    while (pos > 0 && sek.zeilen[pos - 1].schluessel.isEmpty() && sek.zeilen[pos - 1].text.trimmed().isEmpty())
      --pos;
    sek.zeilen.insert(pos, Zeile{{}, schluessel, kodiert});
  }
  m_geaendert = true;
}

void TIniFile::writeInteger(const QString &sektion, const QString &schluessel, int wert) {
  writeString(sektion, schluessel, QString::number(wert));
}

void TIniFile::writeBool(const QString &sektion, const QString &schluessel, bool wert) {
  writeString(sektion, schluessel, wert ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::deleteKey(const QString &sektion, const QString &schluessel) {
  const int s = sektionIndex(sektion);
  if (s < 0)
    return;
  const int z = zeilenIndex(m_sektionen[s], schluessel);
  if (z >= 0) {
    // Only the first of duplicate keys is removed.
    m_sektionen[s].zeilen.remove(z);
    m_geaendert = true;
  }
}

void TIniFile::eraseSection(const QString &sektion) {
  const int s = sektionIndex(sektion);
  if (s >= 0) {
    m_sektionen.remove(s);
    m_geaendert = true;
  }
}

bool TIniFile::speichern() {
  // Returns true without touching the disk when nothing changed, even after a read error.
  if (!m_geaendert)
    return true;
  if (lesefehler())
    return false;
  QString text;
  for (int i = 0; i < m_sektionen.size(); ++i) {
    const Sektion &s = m_sektionen[i];
    // Section 0 has no header, so its lines come first, as they did in the file.
    if (i > 0)
      text += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
    for (const Zeile &z : s.zeilen) {
      // Text-only lines and keys whose value was not rewritten go out exactly as read.
      if (z.schluessel.isEmpty() || !z.text.isEmpty())
        text += z.text;
      else
        text += z.schluessel + QLatin1Char('=') + z.wert;
      text += QLatin1String("\r\n");
    }
  }
  QSaveFile f(m_dateiname);
  // The temporary file becomes the file: it gets the owner-only mode before anything is written.
  if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    m_fehler = f.errorString();
    return false;
  }
  f.write(text.toUtf8());
  // A failed write makes commit() fail as well, and the existing file then stays as it was.
  if (!f.commit()) {
    m_fehler = f.errorString();
    return false;
  }
  m_fehler.clear();
  m_geaendert = false;
  m_geladen = true;
  return true;
}

QString TIniFile::wertKodieren(const QString &wert) {
  // A value without line breaks passes unchanged, unless it already starts with the marker; such a
  // value is encoded as well, so that decoding gives it back unchanged.
  if (!wert.contains(QLatin1Char('\n')) && !wert.contains(QLatin1Char('\r')) && !wert.startsWith(kMehrzeilig))
    return wert;
  QString aus = kMehrzeilig;
  for (int i = 0; i < wert.size(); ++i) {
    const QChar c = wert[i];
    // Backslashes are doubled first, so a literal backslash followed by n in the input cannot be
    // read back as a line break.
    if (c == QLatin1Char('\\'))
      aus += QLatin1String("\\\\");
    else if (c == QLatin1Char('\r'))
      aus += QLatin1String("\\r");
    else if (c == QLatin1Char('\n'))
      aus += QLatin1String("\\n");
    else
      aus += c;
  }
  return aus;
}

QString TIniFile::wertDekodieren(const QString &roh) {
  if (!roh.startsWith(kMehrzeilig))
    return roh;
  QString aus;
  for (int i = kMehrzeilig.size(); i < roh.size(); ++i) {
    const QChar c = roh[i];
    // A backslash followed by n or r gives the line break; a backslash followed by any other
    // character gives that character, so a doubled backslash gives one. A lone backslash at the
    // end is kept.
    if (c == QLatin1Char('\\') && i + 1 < roh.size()) {
      const QChar n = roh[++i];
      aus += n == QLatin1Char('n') ? QChar('\n') : n == QLatin1Char('r') ? QChar('\r') : n;
    } else {
      aus += c;
    }
  }
  return aus;
}
