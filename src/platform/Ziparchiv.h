#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Zip archives through libzip: .docx, .odt and .xlsx files are zip archives of XML parts.
namespace Ziparchiv {
// Names of the entries in archive order; empty with a reason in fehler when the file is no archive.
QStringList eintraege(const QString &datei, QString *fehler = nullptr);
// The bytes of one entry; false when the archive or the entry is missing.
bool lesen(const QString &datei, const QString &eintrag, QByteArray &inhalt, QString *fehler = nullptr);
// A new archive with the entries in this order. An entry named "mimetype" is stored
// uncompressed, as OpenDocument files need it. Written next to the target and moved
// into place only when complete; an existing file is replaced.
bool schreiben(const QString &datei, const QList<QPair<QString, QByteArray>> &eintraege, QString *fehler = nullptr);
// A copy of quelle as ziel with the given entries replaced (or added) and every other
// entry left as it was. ziel is written whole or not at all; an existing ziel is replaced.
bool kopieren(const QString &quelle, const QString &ziel, const QHash<QString, QByteArray> &ersetzt,
              const QStringList &entfernt = {}, QString *fehler = nullptr);
}
