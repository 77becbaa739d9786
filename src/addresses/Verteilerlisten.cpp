#include "Verteilerlisten.h"

#include "core/Tools.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"

namespace {
const QString kVerteiler = QStringLiteral("Verteiler");

bool speichern(TIniFile &ini) {
  if (ini.speichern())
    return true;
  Meldungen::fehler(QStringLiteral("In %1 kann nicht geschrieben werden.").arg(ini.dateiname()));
  return false;
}
} // namespace

QString Verteilerdatei() { return Vorlagenverzeichnisermitteln({}, true) + QStringLiteral("verteilerlisten.ini"); }

QString Verteilerlesen(const QString &name) { return TIniFile(Verteilerdatei()).readString(kVerteiler, name).left(2047); }

bool Verteilerspeichern(const QString &name, const QString &bedingung) {
  TIniFile ini(Verteilerdatei());
  ini.writeString(kVerteiler, name, bedingung);
  return speichern(ini);
}

bool Verteilerumbenennen(const QString &alt, const QString &neu) {
  TIniFile ini(Verteilerdatei());
  if (alt.isEmpty() || neu.isEmpty() || !ini.valueExists(kVerteiler, alt))
    return true;
  const QString bedingung = ini.readString(kVerteiler, alt);
  ini.deleteKey(kVerteiler, alt);
  ini.writeString(kVerteiler, neu, bedingung);
  return speichern(ini);
}
