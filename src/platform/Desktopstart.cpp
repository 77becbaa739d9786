#include "Desktopstart.h"
#include "LibreOffice.h"
#include "Prozessstart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>

namespace {
// How long xdg-open has to give up before it counts as having opened the file: in a desktop
// session it returns at once, elsewhere it runs the program and waits for it.
constexpr int kWarteMs = 2000;

enum class Eintrag { Keiner, Unbekannt, Gefunden };

// The program in the Exec line of a desktop entry ("libreoffice-writer.desktop"), found on the
// PATH. Unbekannt where the entry's file is not found here: xdg-open may know it all the same.
Eintrag eintragsprogramm(const QString &id, QString &programm) {
  const QString datei = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
  QFile f(datei);
  if (datei.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
    return Eintrag::Unbekannt;
  bool imEintrag = false;
  while (!f.atEnd()) {
    const QString zeile = QString::fromUtf8(f.readLine()).trimmed();
    if (zeile.startsWith(QLatin1Char('['))) {
      imEintrag = zeile == QLatin1String("[Desktop Entry]");
      continue;
    }
    const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
    if (!imEintrag || gleich < 0 || zeile.left(gleich).trimmed() != QLatin1String("Exec"))
      continue;
    const QString befehl = zeile.mid(gleich + 1).trimmed();
    const QString name = befehl.startsWith(QLatin1Char('"')) ? befehl.mid(1).section(QLatin1Char('"'), 0, 0)
                                                              : befehl.section(QLatin1Char(' '), 0, 0);
    if (QFileInfo(name).isAbsolute())
      programm = QFileInfo(name).isExecutable() ? name : QString();
    else if (!name.isEmpty())
      programm = QStandardPaths::findExecutable(name);
    return programm.isEmpty() ? Eintrag::Keiner : Eintrag::Gefunden;
  }
  return Eintrag::Keiner;
}

QString nichtGezeigt(const QString &grund, const QString &datei) {
  return grund + QStringLiteral("\rDie Datei liegt unter:\r") + QDir::toNativeSeparators(datei);
}
}

namespace Desktopstart {
bool bildschirmVorhanden() { return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }

bool dateiZeigen(const QString &datei, QString *fehler) {
  const QString pfad = QFileInfo(datei).absoluteFilePath();
  auto scheitern = [&](const QString &grund) {
    if (fehler)
      *fehler = nichtGezeigt(grund, pfad);
    return false;
  };
  const QString suffix = QFileInfo(pfad).suffix();
  const QString art = suffix.isEmpty() ? QStringLiteral("dieser Art") : QStringLiteral("der Art .") + suffix;
  const QString keinProgramm =
      QStringLiteral("Die Datei kann nicht angezeigt werden: Für Dateien %1 ist auf diesem Arbeitsplatz kein Programm eingerichtet.").arg(art);
  if (!bildschirmVorhanden())
    return scheitern(QStringLiteral("Die Datei kann nicht angezeigt werden: Dieser Arbeitsplatz hat keine Bildschirmanzeige."));
  // The program xdg-open would take. Without one it would try mail-type rules and web browsers,
  // which start an office without windows as readily as one with.
  const QString typ = QMimeDatabase().mimeTypeForFile(pfad).name();
  if (const std::optional<QByteArray> id =
          Prozessstart::antwort(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), typ})) {
    const QString eintrag = QString::fromUtf8(id->trimmed()).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (eintrag.isEmpty())
      return scheitern(keinProgramm);
    QString programm;
    const Eintrag e = eintragsprogramm(eintrag, programm);
    if (e == Eintrag::Keiner)
      return scheitern(keinProgramm);
    if (e == Eintrag::Gefunden && LibreOffice::ohneFenster(programm))
      return scheitern(QStringLiteral("Die Datei kann nicht angezeigt werden: LibreOffice ist auf diesem Arbeitsplatz nur ohne "
                                      "Fenster installiert."));
  }
  switch (Prozessstart::uebergeben(QStringLiteral("xdg-open"), {pfad}, kWarteMs, QStringLiteral("Die Datei wird geöffnet …"))) {
  case Prozessstart::Uebergabe::NichtGestartet: return scheitern(keinProgramm);
  case Prozessstart::Uebergabe::Fehlgeschlagen:
    return scheitern(QStringLiteral("Das Programm für Dateien %1 hat die Datei nicht geöffnet.").arg(art));
  case Prozessstart::Uebergabe::Beendet:
  case Prozessstart::Uebergabe::Laeuft: break;
  }
  return true;
}

bool adresseOeffnen(const QUrl &url) {
  const Prozessstart::Uebergabe u = Prozessstart::uebergeben(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}, kWarteMs);
  return u == Prozessstart::Uebergabe::Beendet || u == Prozessstart::Uebergabe::Laeuft;
}
}
