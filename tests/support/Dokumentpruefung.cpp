#include "Dokumentpruefung.h"

#include "platform/LibreOffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
QByteArray laufen(const QString &programm, const QStringList &argumente) {
  QProcess p;
  p.start(programm, argumente);
  if (!p.waitForFinished(120000))
    return {};
  return p.readAllStandardOutput();
}

QList<QStringList> csvLesen(const QString &text) {
  QList<QStringList> zeilen;
  QStringList zeile;
  QString feld;
  bool inAnfuehrung = false, warAngefuehrt = false;
  auto feldEnde = [&] {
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
  if (seite > 0)
    argumente << QStringLiteral("-f") << QString::number(seite) << QStringLiteral("-l") << QString::number(seite);
  argumente << datei << QStringLiteral("-");
  return QString::fromUtf8(laufen(QStringLiteral("pdftotext"), argumente));
}

int pdfSeiten(const QString &datei) {
  const QString info = QString::fromUtf8(laufen(QStringLiteral("pdfinfo"), {datei}));
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QList<QStringList> alsCsv(const QString &xlsx, QString *fehler) {
  QTemporaryDir ziel;
  // Comma, double quote, UTF-8, from line 1, quote every text cell.
  const QString csv = LibreOffice::konvertieren(xlsx, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false"),
                                                ziel.path(), fehler);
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
