#pragma once
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// Per-user key/value store addressed by registry-like key paths
// ("\Software\Torvelde Software\Velmor"), without regard to letter case.
// One JSON file per user (~/.config/Velmor/registry.json; tests set VELMOR_REGISTRY_DATEI).
class TRegistry {
public:
  TRegistry();
  ~TRegistry();

  bool OpenKey(const QString &pfad, bool anlegen);  // false when missing and anlegen is false
  void CloseKey();                                   // writes changes
  bool KeyExists(const QString &pfad) const;
  bool ValueExists(const QString &name) const;
  QString ReadString(const QString &name) const;     // "" when missing
  int ReadInteger(const QString &name, int vorgabe = 0) const;
  bool ReadBool(const QString &name, bool vorgabe = false) const;
  void WriteString(const QString &name, const QString &wert);
  void WriteInteger(const QString &name, int wert);
  void WriteBool(const QString &name, bool wert);
  QStringList GetKeyNames() const;  // subkeys of the open key, as they were named
  QStringList GetValueNames() const;
  bool DeleteKey(const QString &pfad);  // with all subkeys
  bool DeleteValue(const QString &name);
  // Escapes "\" and "/" so that a name stays one path segment.
  static QString segment(const QString &name);

  static QString dateiname();

private:
  QStringList segmente(const QString &pfad) const;  // absolute, unescaped segment names
  std::optional<QJsonObject> knoten(const QStringList &pfad) const;
  void schreiben();
  void laden();

  QJsonObject m_wurzel;  // {"k": {lowercase name: node}, "n": original name, "v": {lowercase name: [name, value]}}
  QStringList m_offen;
  bool m_istOffen = false;
  bool m_geaendert = false;
};
