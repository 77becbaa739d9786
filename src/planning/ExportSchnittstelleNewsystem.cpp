/*
 * Writes an export text file for accounting: a header line, then two lines per booking, a booking
 * line (type 1) and its counter-account line (type 2). Each line is encoded as Windows-1252 and
 * ended by CR LF. The construction opens a QSaveFile and writes the header; makeFibusatz writes
 * both lines of a booking; abschliessen commits. Destroying the object without abschliessen
 * discards the output. m_fehler records a failure, after which nothing more is written. Cost
 * centres and accounts come from three lookup tables, read on first need. Dateivollstaendig checks
 * a finished file by its header, line count and line types.
 */
#include "ExportSchnittstelleNewsystem.h"

#include "platform/Verbindung.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStringEncoder>

TExportNewSystem::TExportNewSystem(TVerbindung &verbindung, const Einstellungen &einstellungen, const QDateTime &jetzt)
    : m_verbindung(verbindung), m_einstellungen(einstellungen) {
  // The folder setting may still carry a Windows path's trailing "\".
  QString ordner = einstellungen.ordner;
  // Trailing separators are cut, but at least one character is kept: "C:\export\" becomes
  // "C:\export", and "/" stays.
  while (ordner.size() > 1 && (ordner.endsWith(QLatin1Char('\\')) || ordner.endsWith(QLatin1Char('/'))))
    ordner.chop(1);
  // With an empty folder the name is relative to the working directory and no folder is made.
  m_dateiname = QDir(ordner).filePath(einstellungen.dateinummer + QStringLiteral(".txt"));
  // The export folder is made when it is first used.
  if (!ordner.isEmpty() && !QDir().mkpath(ordner)) {
    m_fehler = QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner));
    return;
  }
  // QSaveFile writes to a temporary file; the target replaces any earlier file only on commit.
  f = std::make_unique<QSaveFile>(m_dateiname);
  if (!f->open(QIODevice::WriteOnly)) {
    m_fehler = f->errorString();
    f.reset();
    return;
  }
  // Written right away, so the header is always the first line of a file that opened.
  makekopfsatz(jetzt);
}

// cancelWriting drops the temporary file, so an export that did not reach abschliessen leaves any
// earlier file untouched.
TExportNewSystem::~TExportNewSystem() {
  if (f)
    f->cancelWriting();
}

// Both an open file and no recorded error are needed; once m_fehler is set, zeileSchreiben writes
// nothing more and abschliessen refuses.
bool TExportNewSystem::ok() const { return f && m_fehler.isEmpty(); }

// '|' and line breaks become spaces, so a field cannot add fields or lines to the record.
QString TExportNewSystem::Feldbereinigen(const QString &feld) {
  QString s = feld;
  for (QChar &c : s)
    if (c == QLatin1Char('|') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
      c = QLatin1Char(' ');
  return s;
}

// 12.5 gives "12,5"; the 'g' form drops trailing zeros, and only values that would need an
// exponent fall back to two decimals: 1e20 gives "100000000000000000000,00".
QString TExportNewSystem::Betragstext(double betrag) {
  QString s = QString::number(betrag, 'g', 15);
  if (s.contains(QLatin1Char('e'))) // very large or small: plain digits all the same
    s = QString::number(betrag, 'f', 2);
  return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

void TExportNewSystem::Feldanhaengen(const QString &feld) {
  // The separator goes only between fields, so n calls give n fields and n−1 separators, empty
  // fields included.
  if (!zeile.isEmpty())
    zeile += Trenner;
  zeile += Feldbereinigen(feld);
}

void TExportNewSystem::zeileSchreiben() {
  if (!ok())
    return;
  // A character Windows-1252 lacks becomes "?" rather than failing the file.
  QByteArray daten;
  for (const QChar c : std::as_const(zeile)) {
    // A stateless encoder per character: an unencodable character, or one that takes more than one
    // byte, becomes "?" without affecting its neighbours.
    QStringEncoder kodierer("windows-1252", QStringConverter::Flag::Stateless);
    QByteArray zeichen = kodierer.encode(QString(c));
    if (kodierer.hasError() || zeichen.size() != 1)
      zeichen = "?";
    daten += zeichen;
  }
  daten += "\r\n";
  // A short write records the error; the line is cleared either way.
  if (f->write(daten) != daten.size())
    m_fehler = f->errorString();
  zeile.clear();
}

QString TExportNewSystem::Kopfsatz(const QString &dateinummer, const QDateTime &jetzt) {
  QStringList felder{QStringLiteral("0"), QStringLiteral("Velmor"), Feldbereinigen(dateinummer),
                     jetzt.date().toString(QStringLiteral("dd.MM.yyyy")), jetzt.time().toString(QStringLiteral("hh:mm:ss")),
                     QStringLiteral("0")};
  // Fields 7 to 10 are empty, so the header has ten fields.
  for (int i = 7; i <= 10; ++i)
    felder << QString();
  return felder.join(QLatin1Char('|'));
}

void TExportNewSystem::makekopfsatz(const QDateTime &jetzt) {
  zeile = Kopfsatz(m_einstellungen.dateinummer, jetzt);
  zeileSchreiben();
}

void TExportNewSystem::makeFibusatz(const QString &zaehler, const QString &buchungsnr, const QDateTime &fuehrungsdatum,
                                    const QString &Gruppenzaehler, const QString &preis, const QString &Beschreibung,
                                    int herkunft, int Themenzaehler) {
  Q_UNUSED(zaehler)
  Q_UNUSED(buchungsnr)
  FiBusatznr += 10000;
  ++laufendenr;
  m_belegnr = QStringLiteral("12ARVQ") + QStringLiteral("%1").arg(laufendenr, 4, 10, QLatin1Char('0'));
  const QString datum = fuehrungsdatum.date().toString(QStringLiteral("dd.MM.yyyy"));
  bool zahl = false;
  // An empty or non-numeric days setting counts as 0, so the due date is the tour's date.
  const int tage = m_einstellungen.faelligkeitInTagen.trimmed().toInt(&zahl);
  const QString faellig = fuehrungsdatum.date().addDays(zahl ? tage : 0).toString(QStringLiteral("dd.MM.yyyy"));
  auto leer = [this](int n) {
    for (int i = 0; i < n; ++i)
      Feldanhaengen(QString());
  };
  // Cleared first because Feldanhaengen puts a separator before every field once the line is not
  // empty; this line ends up with 31 fields.
  zeile.clear();
  Feldanhaengen(QStringLiteral("1"));
  Feldanhaengen(QString::number(FiBusatznr));
  Feldanhaengen(QStringLiteral("1"));
  Feldanhaengen(m_belegnr);
  Feldanhaengen(m_belegnr);
  leer(1);
  Feldanhaengen(datum);
  Feldanhaengen(datum);
  Feldanhaengen(QStringLiteral("1"));
  Feldanhaengen(QStringLiteral("000001"));
  Feldanhaengen(Gruppenzaehler);
  leer(3);
  Feldanhaengen(preis);
  Feldanhaengen(Beschreibung);
  leer(1);
  Feldanhaengen(faellig);
  leer(12);
  Feldanhaengen(QStringLiteral("01"));
  zeileSchreiben();
  // The counter line follows at once, which is the 1, 2 alternation Dateivollstaendig expects.
  makeGegenkontosatz(Beschreibung, preis, herkunft, Themenzaehler);
}

void TExportNewSystem::makeGegenkontosatz(const QString &Beschreibung, const QString &preis, int herkunft, int Themenzaehler) {
  Gegenkontosatznr += 10000;
  auto leer = [this](int n) {
    for (int i = 0; i < n; ++i)
      Feldanhaengen(QString());
  };
  zeile.clear();
  Feldanhaengen(QStringLiteral("2"));
  Feldanhaengen(QString::number(Gegenkontosatznr));
  Feldanhaengen(QStringLiteral("1"));
  Feldanhaengen(m_belegnr);
  Feldanhaengen(m_belegnr);
  Feldanhaengen(QStringLiteral("Sachkonto"));
  // The lookups are read here on the first booking. A failed read sets m_fehler, so this line and
  // all later ones are not written.
  Feldanhaengen(Kontonummerermitteln(herkunft, Themenzaehler));
  leer(3);
  // The counter line carries the same amount with a leading "-"; the line has 46 fields.
  Feldanhaengen(QStringLiteral("-") + preis);
  Feldanhaengen(Beschreibung);
  Feldanhaengen(Kostenstelleermitteln(herkunft));
  Feldanhaengen(m_einstellungen.kostentraeger);
  leer(3);
  Feldanhaengen(QStringLiteral("01"));
  leer(26);
  Feldanhaengen(QStringLiteral("0"));
  Feldanhaengen(QStringLiteral("0"));
  zeileSchreiben();
}

// After commit, successful or not, f is reset, so ok() is false from then on and a second call
// returns false.
bool TExportNewSystem::abschliessen() {
  if (!ok())
    return false;
  if (!f->commit()) {
    m_fehler = f->errorString();
    f.reset();
    return false;
  }
  f.reset();
  return true;
}

// Example: 2 bookings need 5 lines. The header must equal Kopfsatz for the same number and time;
// its '\r' stays because the split is at '\n' only. The other lines must alternate between
// starting "1|" and "2|".
bool TExportNewSystem::Dateivollstaendig(const QString &datei, const QString &dateinummer, const QDateTime &jetzt, int buchungen) {
  QFile f(datei);
  if (buchungen < 0 || !f.open(QIODevice::ReadOnly))
    return false;
  const QByteArray inhalt = f.readAll();
  if (!inhalt.endsWith("\r\n"))
    return false;
  const QList<QByteArray> zeilen = inhalt.left(inhalt.size() - 2).split('\n');
  if (zeilen.size() != 1 + 2 * buchungen || zeilen.first() != Kopfsatz(dateinummer, jetzt).toLatin1() + '\r')
    return false;
  for (int i = 1; i < zeilen.size(); ++i)
    if (!zeilen[i].startsWith(i % 2 ? "1|" : "2|"))
      return false;
  return true;
}

bool TExportNewSystem::Nachschlagetabellenlesen() {
  // The flag is set only after all three reads succeed, so a failed read is tried again on the
  // next call.
  if (m_nachschlagenGelesen)
    return true;
  // A lookup that cannot be read must not pass for one without a match: the file would carry
  // empty accounts.
  QSqlQuery q = m_verbindung.neueAbfrage();
  if (!m_verbindung.ausfuehren(q, QStringLiteral("SELECT zaehler, kostenstelle FROM herkunft"))) {
    m_fehler = m_verbindung.letzterFehler();
    return false;
  }
  while (q.next())
    m_kostenstellen.insert(q.value(0).toInt(), q.value(1).toString());
  if (!m_verbindung.ausfuehren(q, QStringLiteral("SELECT t.zaehler, a.name FROM themen t JOIN angebote a ON a.zaehler = t.angebot"))) {
    m_fehler = m_verbindung.letzterFehler();
    return false;
  }
  while (q.next())
    m_angebote.insert(q.value(0).toInt(), q.value(1).toString());
  if (!m_verbindung.ausfuehren(q, QStringLiteral("SELECT kontonummer, herkunft, angebot FROM kontonummern ORDER BY zaehler"))) {
    m_fehler = m_verbindung.letzterFehler();
    return false;
  }
  // A later row of the same pair wins.
  while (q.next())
    m_konten.insert({q.value(1).toString().toLower(), q.value(2).toString().toLower()}, q.value(0).toString());
  m_nachschlagenGelesen = true;
  return true;
}

QString TExportNewSystem::Kostenstelleermitteln(int herkunft) {
  // An unknown herkunft gives an empty cost centre, as does a failed lookup read.
  return Nachschlagetabellenlesen() ? m_kostenstellen.value(herkunft) : QString();
}

QString TExportNewSystem::Kontonummerermitteln(int herkunft, int Themenzaehler) {
  if (!Nachschlagetabellenlesen())
    return {};
  // The account is found by the pair (cost centre of herkunft, offer name of the theme), both
  // lower-cased as stored; no match gives an empty account.
  return m_konten.value({m_kostenstellen.value(herkunft).toLower(), m_angebote.value(Themenzaehler).toLower()});
}
