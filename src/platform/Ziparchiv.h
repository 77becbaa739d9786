#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct zip;
struct zip_file;

// Zip archives through libzip: .docx, .odt and .xlsx files are zip archives of XML parts.
namespace Ziparchiv {
// The largest entry that is read: a few MB of archive can unpack to gigabytes. An entry that
// states more is refused before any of it is read, and one that holds more than it states is
// refused when reading passes that size.
constexpr qint64 kEintragHoechstens = qint64(256) << 20;

// Names of the entries in archive order; empty with a reason in fehler when the file is no archive.
QStringList eintraege(const QString &datei, QString *fehler = nullptr);
// The bytes of one entry; false when the archive or the entry is missing, damaged or too large.
bool lesen(const QString &datei, const QString &eintrag, QByteArray &inhalt, QString *fehler = nullptr);

// One entry read piece by piece, for parts that are never held whole (under the same limit).
class TEintragsleser {
public:
  TEintragsleser() = default;
  ~TEintragsleser();
  TEintragsleser(const TEintragsleser &) = delete;
  TEintragsleser &operator=(const TEintragsleser &) = delete;

  bool oeffnen(const QString &datei, const QString &eintrag, QString *fehler = nullptr);
  // The size the archive states (at most kEintragHoechstens).
  qint64 groesse() const { return m_groesse; }
  // Up to n bytes into ziel; 0 at the end of the entry, -1 (with fehler) when it is damaged.
  qint64 lesen(char *ziel, qint64 n, QString *fehler = nullptr);

private:
  bool beschaedigt(QString *fehler);
  struct zip *m_archiv = nullptr;
  struct zip_file *m_datei = nullptr;
  QString m_name, m_eintrag;
  qint64 m_groesse = 0;
  qint64 m_gelesen = 0;
};

// A new archive with the entries in this order. An entry named "mimetype" is stored
// uncompressed, as OpenDocument files need it. Written next to the target and moved
// into place only when complete; an existing file is replaced.
bool schreiben(const QString &datei, const QList<QPair<QString, QByteArray>> &eintraege, QString *fehler = nullptr);
// A copy of quelle as ziel with the given entries replaced (or added) and every other
// entry left as it was. ziel is written whole or not at all; an existing ziel is replaced.
bool kopieren(const QString &quelle, const QString &ziel, const QHash<QString, QByteArray> &ersetzt,
              const QStringList &entfernt = {}, QString *fehler = nullptr);
}
