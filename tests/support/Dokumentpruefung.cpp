/*
 * Runs poppler, unzip and LibreOffice on files the program wrote, and turns their output into
 * values that tests compare: PDF text, page count, positioned lines and page fingerprints, and a
 * workbook's cells or raw XML parts. The poppler and unzip calls share one helper that returns
 * empty output on timeout, so readers then give empty or -1 results instead of errors.
 */
#include "Dokumentpruefung.h"

#include "platform/LibreOffice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// Only standard output is read. A process still running after 120000 ms (two minutes) yields an
// empty array.
QByteArray laufen(const QString &programm, const QStringList &argumente) {
  QProcess p;
  p.start(programm, argumente);
  if (!p.waitForFinished(120000))
    return {};
  return p.readAllStandardOutput();
}

// Splits CSV text while respecting quotes. Inside quotes a doubled quote stands for one quote, and
// commas and newlines stay in the field. Carriage returns outside quotes are dropped. Example: the
// line "a",1 gives the fields 'a and 1.
QList<QStringList> csvLesen(const QString &text) {
  QList<QStringList> zeilen;
  QStringList zeile;
  QString feld;
  bool inAnfuehrung = false, warAngefuehrt = false;
  auto feldEnde = [&] {
    // Any quoted part marks the field, so an empty quoted cell comes back as a lone apostrophe,
    // unlike an empty unquoted cell.
    zeile << (warAngefuehrt ? QStringLiteral("'") + feld : feld);
    feld.clear();
    warAngefuehrt = false;
  };
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (inAnfuehrung) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
          feld += c;
          ++i;
        } else {
          inAnfuehrung = false;
        }
      } else {
        feld += c;
      }
    } else if (c == QLatin1Char('"')) {
      inAnfuehrung = true;
      warAngefuehrt = true;
    } else if (c == QLatin1Char(',')) {
      feldEnde();
    } else if (c == QLatin1Char('\n')) {
      feldEnde();
      zeilen << zeile;
      zeile.clear();
    } else if (c != QLatin1Char('\r')) {
      feld += c;
    }
  }
  // Keeps a last line that has no closing newline; a trailing newline adds no empty row.
  if (!feld.isEmpty() || !zeile.isEmpty()) {
    feldEnde();
    zeilen << zeile;
  }
  return zeilen;
}
}

namespace Dokumentpruefung {
bool werkzeugVorhanden(const QString &programm) { return !QStandardPaths::findExecutable(programm).isEmpty(); }

QString pdfText(const QString &datei, int seite) {
  QStringList argumente{QStringLiteral("-layout")};
  // A positive page sets both the first and the last page to it; 0 extracts all pages.
  if (seite > 0)
    argumente << QStringLiteral("-f") << QString::number(seite) << QStringLiteral("-l") << QString::number(seite);
  argumente << datei << QStringLiteral("-");
  return QString::fromUtf8(laufen(QStringLiteral("pdftotext"), argumente));
}

int pdfSeiten(const QString &datei) {
  const QString info = QString::fromUtf8(laufen(QStringLiteral("pdfinfo"), {datei}));
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  // Gives -1 when pdfinfo printed no Pages line, as happens after a timeout.
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList pdfZeilen(const QString &datei) {
  const QString html = QString::fromUtf8(laufen(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), datei, QStringLiteral("-")}));
  // For a word tag the optional group also takes its text up to </word>, so group 3 holds the word
  // and is empty for page and line tags.
  static const QRegularExpression teil(QStringLiteral("<(page|line|word)\\b([^>]*)>(?:([^<]*)</word>)?"));
  static const QRegularExpression zahl(QStringLiteral("(xMin|yMin|xMax|yMax)=\"([0-9.]+)\""));
  QStringList zeilen;
  int seite = 0;
  QString kopf;
  QStringList woerter;
  // Nothing is written while no line tag has set kopf, so words before the first line are not
  // kept.
  auto zeileEnde = [&] {
    if (!kopf.isEmpty())
      zeilen << kopf + woerter.join(QLatin1Char(' '));
    kopf.clear();
    woerter.clear();
  };
  for (auto it = teil.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(1) == QLatin1String("page")) {
      zeileEnde();
      ++seite;
    } else if (m.captured(1) == QLatin1String("line")) {
      zeileEnde();
      QStringList lage;
      for (auto z = zahl.globalMatch(m.captured(2)); z.hasNext();)
        lage << QString::number(z.next().captured(2).toDouble(), 'f', 2);
      kopf = QString::number(seite) + QLatin1Char(' ') + lage.join(QLatin1Char(' ')) + QLatin1Char(' ');
    } else {
      woerter << m.captured(3).replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<"))
                     .replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&quot;"), QLatin1String("\""));
    }
  }
  zeileEnde();
  return zeilen;
}

QStringList pdfSeitenbilder(const QString &datei, int dpi) {
  QTemporaryDir ziel;
  // pdftoppm writes one greyscale PGM per page under the prefix s. The files are then hashed in
  // name order, and an unreadable one is skipped.
  laufen(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), datei, ziel.filePath(QStringLiteral("s"))});
  QDir ordner(ziel.path());
  QStringList ergebnis;
  for (const QString &name : ordner.entryList({QStringLiteral("s-*.pgm")}, QDir::Files, QDir::Name)) {
    QFile f(ordner.filePath(name));
    if (f.open(QIODevice::ReadOnly))
      ergebnis << QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
  }
  return ergebnis;
}

QList<QStringList> alsCsv(const QString &xlsx, QString *fehler) {
  QTemporaryDir ziel;
  // Comma, double quote, UTF-8, from line 1, quote every text cell.
  const QString csv = LibreOffice::konvertieren(xlsx, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false"),
                                                ziel.path(), fehler);
  // No converted file, or one that cannot be opened, gives an empty list. The CSV sits in a
  // temporary directory that is removed on return, so it is parsed here.
  if (csv.isEmpty())
    return {};
  QFile f(csv);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return csvLesen(QString::fromUtf8(f.readAll()));
}

QString xlsxTeil(const QString &xlsx, const QString &teil) {
  return QString::fromUtf8(laufen(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, teil}));
}
}
