#pragma once
// The start every measuring tool shares: the program's own surroundings and the arguments
// "<socket> <datenbank> [laeufe]".
#include "platform/Meldungen.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace Benchumgebung {
// Before the QApplication. The time zone as the program sets it (without TZ every date
// conversion asks the system for its zone file), and no window system unless one is named.
inline void setzen() {
  if (qEnvironmentVariableIsEmpty("TZ"))
    qputenv("TZ", ":/etc/localtime");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

struct TAufruf {
  QString socket;
  QString datenbank;
  int laeufe = 9;  // at least 3, for a median
};

// The arguments after the program's name; nullopt after the usage line on stderr.
inline std::optional<TAufruf> aufruf(const QStringList &argumente, const char *programm) {
  if (argumente.size() < 2) {
    QTextStream(stderr) << "Aufruf: " << programm << " <socket> <datenbank> [laeufe]" << Qt::endl;
    return std::nullopt;
  }
  TAufruf a{argumente[0], argumente[1]};
  if (argumente.size() > 2)
    a.laeufe = std::max(3, argumente[2].toInt());
  return a;
}

// Every message the program would show goes to stderr and gets this answer.
inline void meldungenAufStderr(Antwort antwort) {
  Meldungen::beantworterSetzen([antwort](const Meldungsanfrage &a) {
    QTextStream(stderr) << "Meldung: " << a.text << Qt::endl;
    return antwort;
  });
}
} // namespace Benchumgebung
