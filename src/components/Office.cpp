#include "Office.h"

#include "MultiSendMail.h"

#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/LibreOffice.h"
#include "platform/Mailversand.h"
#include "platform/Meldungen.h"
#include "platform/Sanduhr.h"
#include "platform/Tabellendatei.h"
#include "platform/Textdokument.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

QString Wordvorlagenordner() { return Vorlagenverzeichnisermitteln({}, true) + QStringLiteral("Wordvorlagen/"); }
QString Excelvorlagenordner() { return Vorlagenverzeichnisermitteln({}, true) + QStringLiteral("Excelvorlagen/"); }
QString Formularordner(const QString &modul) {
  return Vorlagenverzeichnisermitteln({}, true) + QStringLiteral("Formulare/") + Dateinamenteilbereinigen(modul) + QLatin1Char('/');
}

namespace {
// A real folder of this user, not a link: the shared temp folder lets anybody create the name first.
bool eigenerOrdner(const QString &pfad, mode_t *modus = nullptr) {
  struct stat st {};
  const bool eigen = ::lstat(QFile::encodeName(pfad).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
  if (modus)
    *modus = st.st_mode & 07777;
  return eigen;
}

// Of this user alone: a folder of its own that no one else may read or write. Checked at every
// use, since a temp cleaner may remove a folder during the session and another user lay a link
// under its name.
bool privaterOrdner(const QString &pfad) {
  mode_t modus = 0;
  return eigenerOrdner(pfad, &modus) && modus == S_IRWXU;
}
}

namespace {
// A folder of this user alone below basis, by its name, made when missing (basis itself never is).
// Empty when it cannot be made or the name is taken by someone else.
QString benannterOrdner(const QString &basis, const QString &name) {
  if (basis.isEmpty() || !QFileInfo(basis).isDir())
    return {};
  const QString ordner = basis + QLatin1Char('/') + name;
  QDir(basis).mkdir(name);
  // In the shared temp folder, its sticky bit keeps a folder of ours from being swapped between
  // the check and the change.
  if (eigenerOrdner(ordner))
    QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return privaterOrdner(ordner) ? ordner : QString();
}
}

QString Briefzwischenordner() {
  const QString name = QStringLiteral("velmor-briefe-") + Dateinamenteilbereinigen(Windowsbenutzernameermitteln());
  // Qt gives no temp folder (an empty path) when TMPDIR names a folder that is not there.
  const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  if (const QString ordner = benannterOrdner(temp, name); !ordner.isEmpty())
    return ordner + QLatin1Char('/');
  // The name is taken by someone else: this session writes its letters into a folder of its own
  // (made 0700 by mkdtemp), a fresh one whenever the last one is gone or no longer ours alone.
  // It stays after the end, for a letter still open in the office program.
  static QString eigener;
  if (eigener.isEmpty() || !privaterOrdner(eigener)) {
    eigener.clear();
    if (!temp.isEmpty() && QFileInfo(temp).isDir()) {
      QTemporaryDir neu(temp + QStringLiteral("/velmor-briefe-XXXXXX"));
      neu.setAutoRemove(false);
      if (neu.isValid())
        eigener = neu.path();
    }
  }
  if (!eigener.isEmpty())
    return eigener + QLatin1Char('/');
  // No temp folder to use: the user's own runtime folder, else the program's folder in the user's cache.
  const QString laufzeit = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (const QString ordner = privaterOrdner(laufzeit) ? benannterOrdner(laufzeit, QStringLiteral("velmor-briefe")) : QString();
      !ordner.isEmpty())
    return ordner + QLatin1Char('/');
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/velmor");
  QDir().mkpath(cache);
  if (const QString ordner = benannterOrdner(cache, QStringLiteral("briefe")); !ordner.isEmpty())
    return ordner + QLatin1Char('/');
  return {};
}

namespace {
bool altesTextformat(const QString &endung) {
  return endung == QLatin1String("doc") || endung == QLatin1String("dot") || endung == QLatin1String("rtf");
}
bool altesTabellenformat(const QString &endung) { return endung == QLatin1String("xls") || endung == QLatin1String("xlt"); }
}

QString Vorlagebereitstellen(const QString &vorlage, QWidget *fenster) {
  const QFileInfo info(vorlage);
  if (vorlage.isEmpty() || !info.isFile()) {
    Meldungen::hinweis(QStringLiteral("Die Vorlage \"%1\" wurde nicht gefunden.").arg(QDir::toNativeSeparators(vorlage)), fenster);
    return {};
  }
  const QString endung = info.suffix().toLower();
  const bool text = altesTextformat(endung);
  if (!text && !altesTabellenformat(endung))
    return vorlage;
  const QString neueEndung = text ? QStringLiteral("docx") : QStringLiteral("xlsx");
  const QString neu = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + neueEndung;
  if (QFileInfo(neu).isFile())
    return neu;
  // Converted in a private folder and copied next to the template, so nothing half-written lands there.
  QTemporaryDir arbeit;
  QString fehler;
  const QString format = text ? QStringLiteral("docx:MS Word 2007 XML") : QStringLiteral("xlsx:Calc MS Excel 2007 XML");
  QString ergebnis;
  {
    TSanduhr sanduhr;
    ergebnis = arbeit.isValid() ? LibreOffice::konvertieren(vorlage, format, arbeit.path(), &fehler) : QString();
  }
  if (ergebnis.isEmpty()) {
    Meldungen::fehler(QStringLiteral("Die Vorlage \"%1\" liegt im alten Format vor und konnte nicht umgewandelt werden.\r%2")
                          .arg(info.fileName(), fehler),
                      fenster);
    return {};
  }
  if (!QFile::copy(ergebnis, neu)) {
    // A read-only template folder: the converted copy serves from the private folder this once.
    const QString zwischen = Briefzwischenordner();
    const QString ersatz = zwischen + QFileInfo(neu).fileName();
    if (!zwischen.isEmpty())
      QFile::remove(ersatz);
    if (zwischen.isEmpty() || !QFile::copy(ergebnis, ersatz)) {
      Meldungen::fehler(QStringLiteral("Die Vorlage \"%1\" liegt im alten Format vor und konnte nicht umgewandelt werden.")
                            .arg(info.fileName()),
                        fenster);
      return {};
    }
    Meldungen::hinweis(QStringLiteral("Die Vorlage \"%1\" liegt im alten Format vor. Sie wurde für diesen Brief in das Format "
                                      ".%2 umgewandelt; im Vorlagenordner konnte die umgewandelte Vorlage nicht gespeichert werden.")
                           .arg(info.fileName(), neueEndung),
                       fenster);
    return ersatz;
  }
  Meldungen::hinweis(QStringLiteral("Die Vorlage \"%1\" lag im alten Format vor und wurde einmalig in \"%2\" umgewandelt.\r"
                                    "Bitte bearbeiten Sie künftig die neue Datei.")
                         .arg(info.fileName(), QFileInfo(neu).fileName()),
                     fenster);
  return neu;
}

QString Dokumentziel(int fuehrung, const QString &vorlage, const QString &endung, bool imDokumentordner) {
  const QString name = QFileInfo(vorlage).completeBaseName();
  if (imDokumentordner && fuehrung > 0) {
    const QString basis = Dokumentdateinamebilden(fuehrung, name);
    return basis.isEmpty() ? QString() : basis + endung;
  }
  const QString ordner = Briefzwischenordner();
  if (ordner.isEmpty()) {
    Meldungen::fehler(QStringLiteral("Das Dokument konnte nicht erstellt werden.\rEs kann kein Ordner für Ihre Briefe angelegt "
                                     "werden, den nur Sie lesen können."));
    return {};
  }
  QString kandidat = ordner + Dateinamenteilbereinigen(name) + endung;
  for (int n = 1; QFileInfo::exists(kandidat); ++n)
    kandidat = ordner + Dateinamenteilbereinigen(name) + QLatin1Char('_') + QString::number(n) + endung;
  return kandidat;
}

bool Worddokumentoeffnen(const QString &pfad, QWidget *fenster) {
  if (pfad.isEmpty())
    return false;
  QStringList ordner{Vorlagenverzeichnisermitteln({}, true)};
  if (const QString zwischen = Briefzwischenordner(); !zwischen.isEmpty())
    ordner << zwischen;
  if (!Konfig.wordformularspeicherpfad.trimmed().isEmpty())
    ordner << QString(Konfig.wordformularspeicherpfad).replace(QLatin1Char('\\'), QLatin1Char('/'));
  return Dateioeffnen(pfad, ordner, fenster);
}

bool Mailverknuepfungoeffnen(const QString &betreff, const QString &text, const QString &empfaenger, QWidget *fenster) {
  TMailnachricht m;
  QString e = empfaenger;
  e.replace(QLatin1Char(','), QLatin1Char(';'));
  m.an = Mailversand::empfaengerZerlegen(e, QStringLiteral(";"));
  m.betreff = betreff;
  m.text = text;
  const TMailergebnis ergebnis = Mailverknuepfungsenden(m, fenster);
  return ergebnis == TMailergebnis::Uebergeben || ergebnis == TMailergebnis::Gesendet;
}

QString Excelvorlagefuellen(const QString &name, const QString &ansprechpartner, const QString &strasse, const QString &ort,
                            const QString &fuehrungsdatum, const QString &vorlage, int fuehrung, QWidget *fenster) {
  if (vorlage.isEmpty())
    return {};
  const QString quelle = Vorlagebereitstellen(vorlage, fenster);
  if (quelle.isEmpty())
    return {};
  const QString ziel = Dokumentziel(fuehrung, quelle, QStringLiteral(".xlsx"), !Konfig.wordformularspeicherpfad.trimmed().isEmpty());
  if (ziel.isEmpty())
    return {};
  QList<QPair<QString, QString>> zellen;
  if (!name.isEmpty()) {
    const TExcelCell &z = Konfig.Excelzellen;
    for (const auto &[zelle, wert] : {qMakePair(z.Name, name), qMakePair(z.Ansprechpartner, ansprechpartner), qMakePair(z.Strasse, strasse),
                                      qMakePair(z.Ort, ort), qMakePair(z.Fuehrungsdatum, fuehrungsdatum)})
      if (!zelle.trimmed().isEmpty() && !wert.isEmpty())
        zellen.append({zelle, wert});
  }
  QString fehler;
  if (!Tabellendatei::xlsxZellenSchreiben(quelle, ziel, zellen, &fehler)) {
    Meldungen::fehler(QStringLiteral("Das Excel-Dokument konnte nicht erstellt werden.\r") + fehler, fenster);
    return {};
  }
  Worddokumentoeffnen(ziel, fenster);
  return ziel;
}
