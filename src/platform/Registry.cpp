/*
 * Keeps a tree of keys and named values as one JSON object, read from a file on construction and
 * at each OpenKey, and written back through a save file at CloseKey (also from the destructor), or
 * by DeleteKey when no key is open, whenever a change is pending. Paths are split into segments,
 * taken from the open key unless they begin with a backslash. Node and value names are stored
 * lower-cased as JSON keys, with the name as first given kept beside them, so lookups ignore case.
 * Reads walk the tree without changing it; writes rebuild every node along the path.
 */
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const QString K = QStringLiteral("k");
const QString N = QStringLiteral("n");
const QString V = QStringLiteral("v");

// Walks down a path, creating nodes; the callback edits the last node.
template <typename F> void bearbeiten(QJsonObject &knoten, const QStringList &pfad, int i, F f) {
  if (i == pfad.size()) {
    f(knoten);
    return;
  }
  // QJsonObject holds its children by value: the child is edited as a copy and stored back into
  // its parent on the way up.
  QJsonObject kinder = knoten.value(K).toObject();
  const QString schluessel = pfad[i].toLower();
  QJsonObject kind = kinder.value(schluessel).toObject();
  // The first spelling seen stays the node's name; a later path in other case reaches the same
  // node and leaves the name as it is.
  if (!kind.contains(N))
    kind.insert(N, pfad[i]);
  bearbeiten(kind, pfad, i + 1, f);
  kinder.insert(schluessel, kind);
  knoten.insert(K, kinder);
}
}

QString TRegistry::dateiname() {
  const QString umgebung = qEnvironmentVariable("VELMOR_REGISTRY_DATEI");
  if (!umgebung.isEmpty())
    return umgebung;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Velmor/registry.json");
}

TRegistry::TRegistry() { laden(); }

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::laden() {
  QFile f(dateiname());
  if (f.open(QIODevice::ReadOnly))
    m_wurzel = QJsonDocument::fromJson(f.readAll()).object();
}

void TRegistry::schreiben() {
  if (!m_geaendert)
    return;
  QDir().mkpath(QFileInfo(dateiname()).absolutePath());
  QSaveFile f(dateiname());
  if (f.open(QIODevice::WriteOnly)) {
    f.write(QJsonDocument(m_wurzel).toJson(QJsonDocument::Compact));
    // If the commit fails, m_geaendert stays true and the next CloseKey tries again.
    if (f.commit())
      m_geaendert = false;
  }
}

QString TRegistry::segment(const QString &name) {
  QString s = name;
  // '%' is escaped first so that the '%' of the escapes added after it is not escaped again:
  // "a/b%" becomes "a%2Fb%25".
  s.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('\\'), QLatin1String("%5C")).replace(QLatin1Char('/'), QLatin1String("%2F"));
  return s;
}

QStringList TRegistry::segmente(const QString &pfad) const {
  QString p = pfad;
  p.replace(QLatin1Char('/'), QLatin1Char('\\'));
  QStringList basis = p.startsWith(QLatin1Char('\\')) ? QStringList() : m_offen;
  // Splitting comes before unescaping, so an escaped slash stays inside its segment; "%25" is
  // decoded last, so "%252F" comes back as "%2F", not "/".
  for (QString teil : p.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
    teil.replace(QLatin1String("%2F"), QLatin1String("/"), Qt::CaseInsensitive)
        .replace(QLatin1String("%5C"), QLatin1String("\\"), Qt::CaseInsensitive)
        .replace(QLatin1String("%25"), QLatin1String("%"));
    basis << teil;
  }
  return basis;
}

std::optional<QJsonObject> TRegistry::knoten(const QStringList &pfad) const {
  QJsonObject k = m_wurzel;
  for (const QString &s : pfad) {
    const QJsonObject kinder = k.value(K).toObject();
    const QString schluessel = s.toLower();
    if (!kinder.contains(schluessel))
      return std::nullopt;
    k = kinder.value(schluessel).toObject();
  }
  return k;
}

bool TRegistry::OpenKey(const QString &pfad, bool anlegen) {
  // Pending changes are written first, then the file is read again, so changes saved by another
  // TRegistry meanwhile are seen when the file can be read.
  CloseKey();
  laden();
  const QStringList p = segmente(pfad);
  if (!knoten(p)) {
    if (!anlegen)
      return false;
    // The empty callback still creates every missing node along the path.
    bearbeiten(m_wurzel, p, 0, [](QJsonObject &) {});
    m_geaendert = true;
  }
  m_offen = p;
  m_istOffen = true;
  return true;
}

void TRegistry::CloseKey() {
  schreiben();
  m_offen.clear();
  m_istOffen = false;
}

bool TRegistry::KeyExists(const QString &pfad) const { return knoten(segmente(pfad)).has_value(); }

bool TRegistry::ValueExists(const QString &name) const {
  const auto k = knoten(m_offen);
  return k && k->value(V).toObject().contains(name.toLower());
}

QString TRegistry::ReadString(const QString &name) const {
  const auto k = knoten(m_offen);
  if (!k)
    return {};
  // Values are stored as [name, value]; a number found at element 1 is turned into its integer
  // text, so ReadInteger accepts it too.
  const QJsonValue v = k->value(V).toObject().value(name.toLower()).toArray().at(1);
  return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

int TRegistry::ReadInteger(const QString &name, int vorgabe) const {
  if (!ValueExists(name))
    return vorgabe;
  bool ok = false;
  const int z = ReadString(name).toInt(&ok);
  // Text that is no integer, such as "abc" or "", gives vorgabe, not 0.
  return ok ? z : vorgabe;
}

bool TRegistry::ReadBool(const QString &name, bool vorgabe) const {
  if (!ValueExists(name))
    return vorgabe;
  // Any nonzero integer is true; text that is no number falls back to vorgabe through
  // ReadInteger's default.
  return ReadInteger(name, vorgabe ? 1 : 0) != 0;
}

void TRegistry::WriteString(const QString &name, const QString &wert) {
  // With no key open the write is dropped.
  if (!m_istOffen)
    return;
  bearbeiten(m_wurzel, m_offen, 0, [&](QJsonObject &k) {
    QJsonObject werte = k.value(V).toObject();
    werte.insert(name.toLower(), QJsonArray{name, wert});
    k.insert(V, werte);
  });
  m_geaendert = true;
}

void TRegistry::WriteInteger(const QString &name, int wert) { WriteString(name, QString::number(wert)); }
void TRegistry::WriteBool(const QString &name, bool wert) { WriteString(name, wert ? QStringLiteral("1") : QStringLiteral("0")); }

QStringList TRegistry::GetKeyNames() const {
  QStringList namen;
  if (const auto k = knoten(m_offen)) {
    const QJsonObject kinder = k->value(K).toObject();
    for (auto it = kinder.begin(); it != kinder.end(); ++it)
      namen << it.value().toObject().value(N).toString();
  }
  return namen;
}

QStringList TRegistry::GetValueNames() const {
  QStringList namen;
  if (const auto k = knoten(m_offen)) {
    const QJsonObject werte = k->value(V).toObject();
    for (auto it = werte.begin(); it != werte.end(); ++it)
      namen << it.value().toArray().at(0).toString();
  }
  return namen;
}

bool TRegistry::DeleteKey(const QString &pfad) {
  QStringList p = segmente(pfad);
  // An empty path would name the root, which is not deleted.
  if (p.isEmpty() || !knoten(p))
    return false;
  // The parent is edited: removing the last segment from its children drops the whole subtree
  // below it.
  const QString letzter = p.takeLast().toLower();
  bearbeiten(m_wurzel, p, 0, [&](QJsonObject &k) {
    QJsonObject kinder = k.value(K).toObject();
    kinder.remove(letzter);
    k.insert(K, kinder);
  });
  m_geaendert = true;
  // With a key open the change is written at CloseKey; otherwise at once.
  if (!m_istOffen)
    schreiben();
  return true;
}

bool TRegistry::DeleteValue(const QString &name) {
  if (!ValueExists(name))
    return false;
  bearbeiten(m_wurzel, m_offen, 0, [&](QJsonObject &k) {
    QJsonObject werte = k.value(V).toObject();
    werte.remove(name.toLower());
    k.insert(V, werte);
  });
  m_geaendert = true;
  return true;
}
