/*
 * Keeps a per-thread stack of named delete places: each TLoeschstelle pushes its name when built
 * and pops the last entry when destroyed, so offene() shows only the calling thread's open places,
 * outermost first. A process-wide statement checker is stored and handed out here as well.
 */
#include "Loeschstelle.h"

namespace {
thread_local QStringList t_offen;
TAnweisungspruefer g_pruefer;

// "TLoeschergebnis Zeilenloeschen(TVerbindung&, const TLoeschauftrag&)" → "Zeilenloeschen";
// "bool {anonymous}::blockloeschen(…)" → "blockloeschen".
QString funktion(const char *signatur) {
  QString s = QString::fromLatin1(signatur);
  s = s.left(s.indexOf(QLatin1Char('(')));
  s = s.mid(s.lastIndexOf(QLatin1Char(' ')) + 1);
  s.remove(QStringLiteral("{anonymous}::"));
  return s;
}
}  // namespace

QString TLoeschstelle::name(const std::source_location &ort) {
  QString datei = QString::fromLatin1(ort.file_name());
  // Five characters skip "/src/" itself; with two such folders the last one wins.
  if (const qsizetype src = datei.lastIndexOf(QStringLiteral("/src/")); src >= 0)
    datei = datei.mid(src + 5);
  return datei + QStringLiteral(": ") + funktion(ort.function_name());
}

TLoeschstelle::TLoeschstelle(TLoeschart art, const std::source_location &ort) {
  t_offen << (art == TLoeschart::WieJetzt ? wieJetztVorsatz() + name(ort) : name(ort));
}

// Pops the last entry, which is this object's own only while places end in reverse order, as
// scoped locals do.
TLoeschstelle::~TLoeschstelle() { t_offen.removeLast(); }

QStringList TLoeschstelle::offene() { return t_offen; }

void Anweisungspruefersetzen(TAnweisungspruefer pruefer) { g_pruefer = std::move(pruefer); }

const TAnweisungspruefer &Anweisungspruefer() { return g_pruefer; }
