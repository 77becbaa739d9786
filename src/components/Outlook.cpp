/*
 * Writes one contact as a vCard file into a folder tree below a base folder. Kontaktordner picks
 * the base from the config file or the user's documents folder, and the short
 * Outlookkontaktschreiben passes it to the long one. The long one walks the given folder path part
 * by part, reusing folders whose names match without regard to letter case and making the rest. It
 * then fills a TVCard and saves it under a file name not yet taken. namensteil cleans every name
 * taken from data, and scheitern puts the reason in fehler and returns the empty path that marks
 * failure.
 */
#include "Outlook.h"

#include "core/Programmordner.h"
#include "platform/Dateiablage.h"
#include "platform/IniFile.h"
#include "platform/VCard.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

QString Kontaktordner() {
  const TIniFile ini(Konfigurationsdatei());
  // Trimmed, so a value of only blanks also falls back to "Kontakte" in the documents folder.
  const QString ordner = ini.readString(QStringLiteral("Kontakte"), QStringLiteral("Ordner")).trimmed();
  if (!ordner.isEmpty())
    return QDir::fromNativeSeparators(ordner);
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Kontakte");
}

QString Outlookkontaktschreiben(const QString &ordnerpfad, const TOutlookKontaktEntry &kontakt, QString *fehler) {
  return Outlookkontaktschreiben(Kontaktordner(), ordnerpfad, kontakt, fehler);
}

namespace {
QString scheitern(QString *fehler, const QString &text) {
  if (fehler)
    *fehler = text;
  return {};
}

// A folder or file name from data: no separators, no control characters, never "." or "..".
QString namensteil(const QString &text) {
  QString t;
  // Control characters and the nine separator and wildcard characters are dropped, not replaced:
  // "a/b" becomes "ab".
  for (QChar c : text)
    if (c.unicode() >= 0x20 && !QStringLiteral("/\\:*?\"<>|").contains(c))
      t += c;
  t = t.trimmed();
  // Leading points are stripped, so ".." becomes empty and "..x" becomes "x"; no part can name the
  // parent folder.
  while (t.startsWith(QLatin1Char('.')))
    t.remove(0, 1);
  return t;
}
}

QString Outlookkontaktschreiben(const QString &basis, const QString &ordnerpfad, const TOutlookKontaktEntry &k, QString *fehler) {
  QDir ordner(basis);
  if (!ordner.exists() && !QDir().mkpath(basis))
    return scheitern(fehler, QStringLiteral("Der Kontaktordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(basis)));
  QString pfad = ordnerpfad;
  pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
  for (const QString &teil : pfad.split(QLatin1Char('/'))) {
    const QString name = namensteil(teil);
    // An empty part ends the walk and the file lands in the folder reached so far: "A//B" and
    // "A/../B" both stop in A.
    if (name.isEmpty())
      break;
    QString vorhanden;
    // When several folders match without regard to case, the last one listed is used.
    for (const QString &u : ordner.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      if (u.compare(name, Qt::CaseInsensitive) == 0)
        vorhanden = u;
    if (vorhanden.isEmpty()) {
      if (!ordner.mkdir(name))
        return scheitern(fehler, QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner.filePath(name))));
      vorhanden = name;
    }
    ordner.cd(vorhanden);
  }

  TVCard karte;
  karte.anrede = k.anrede;
  karte.vorname = k.vorname;
  karte.name = k.Name;
  // Also the file stem below: "Muster, Anna" gives "Muster, Anna.vcf".
  karte.anzeigename = k.vorname.isEmpty() ? k.Name : k.Name + QStringLiteral(", ") + k.vorname;
  karte.firma = k.firma;
  karte.strasse = k.strasse;
  karte.ort = k.ort;
  karte.plz = k.plz;
  karte.email = k.email1;
  karte.www = k.www;
  karte.kategorie = k.kategorie.isEmpty() ? QStringLiteral("Velmor") : k.kategorie;
  karte.bemerkungen = k.Bemerkungen;
  karte.telefon = k.Phone[0];
  karte.fax = k.Phone[1];
  karte.handy = k.Phone[2];

  QString stamm = namensteil(karte.anzeigename);
  if (stamm.isEmpty())
    stamm = QStringLiteral("Kontakt");
  QString datei = ordner.filePath(stamm + QStringLiteral(".vcf"));
  // Counts up until the name is free: "Muster, Anna_1.vcf", then "_2", and so on.
  for (int n = 1; QFile::exists(datei); ++n)
    datei = ordner.filePath(stamm + QLatin1Char('_') + QString::number(n) + QStringLiteral(".vcf"));
  QSaveFile f(datei);
  // QSaveFile writes to a temporary file and renames it only on commit, so any failing step leaves
  // no partial vCard under the final name.
  if (!f.open(QIODevice::WriteOnly) || !Dateiablage::nurFuerBesitzer(f) || f.write(vCardBauen(karte)) < 0 || !f.commit())
    return scheitern(fehler, QStringLiteral("Der Kontakt \"%1\" konnte nicht geschrieben werden: %2").arg(karte.anzeigename, f.errorString()));
  return datei;
}
