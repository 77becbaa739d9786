/*
 * Connects the address list's document actions to the template, export and office components.
 * Adresslistendokumenteanmelden fills a TAdresslistendokumente with lambdas and hands it over
 * through Adresslistendokumentesetzen; from then on the address list calls those lambdas. The
 * serial-letter path lists the template files of the Serienbriefe folder, writes the placeholder
 * export for the chosen addresses to one fixed file in the user's documents, and then opens the
 * template. A single letter instead sets the shared template state (Popupkontext, Vorlagenkontext
 * and the flags) and then shows the Word template menu, which works with that state.
 */
#include "Adressdokumente.h"

#include "Gruppenliste2.h"
#include "components/Briefanreden.h"
#include "components/Exporte.h"
#include "components/Felderlisten.h"
#include "components/Office.h"
#include "components/Vorlagenmenues.h"
#include "core/Datenbanken.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"

#include <QDir>
#include <QFile>
#include <QMenu>

namespace {

// The template folder from Vorlagenverzeichnisermitteln plus the subfolder; the trailing slash
// lets callers append a file name directly.
QString Serienbriefordner() { return Vorlagenverzeichnisermitteln({}, true) + QStringLiteral("Serienbriefe/"); }

// The rows of the addresses in the order given, as the address exports read them.
QList<TDatensatz> Adresszeilen(const QList<int> &gruppen) {
  QList<TDatensatz> zeilen;
  TDatenbank *d = Datenbank();
  if (!d)
    return zeilen;
  // Keys that find no row are skipped, so the list may be shorter than gruppen; without a database
  // it is empty.
  for (int g : gruppen)
    if (const std::optional<TDatensatz> z = d->Gruppen.finden(g))
      zeilen << *z;
  return zeilen;
}

} // namespace

QStringList Serienbriefvorlagenlesen() {
  QStringList namen;
  // "*.do?" took the long endings too where the file system matched short names; the
  // current formats are listed by their own endings.
  const QStringList dateien = QDir(Serienbriefordner())
                                  .entryList({QStringLiteral("*.do?"), QStringLiteral("*.docx"), QStringLiteral("*.dotx"),
                                              QStringLiteral("*.docm"), QStringLiteral("*.dotm"), QStringLiteral("*.odt")},
                                             QDir::Files, QDir::Name | QDir::IgnoreCase);
  // Names containing '~' are dropped; the case-insensitive name order from entryList is kept.
  for (const QString &n : dateien)
    if (!n.contains(QLatin1Char('~')))
      namen << n;
  return namen;
}

void Serienbriefdatenquelleerstellen(QWidget *fenster, const QString &vorlage, const QList<int> &gruppen) {
  // Reset for the serial-letter path; the single-letter path sets it to true.
  Adressartabfragen = false;
  QString name = vorlage;
  // A name given as "&Einladung.docx" looks up the file "Einladung.docx".
  name.remove(QLatin1Char('&'));
  const QString vorlagendatei = Serienbriefordner() + name;
  const QString ordner = Systemordnerermitteln(fenster, Sonderordner::Eigenedateien) + QStringLiteral("/Eigene Datenquellen");
  // Creates the folder together with any missing parent folders.
  QDir().mkpath(ordner);
  const QString datei = ordner + QStringLiteral("/VelmorSerienbrief.xls");
  // Up to two removal attempts; if the file still exists, for example while another program holds
  // it open, the user is told and nothing is written.
  for (int versuch = 0; versuch < 2 && QFile::exists(datei); ++versuch)
    QFile::remove(datei);
  if (QFile::exists(datei)) {
    Meldungen::hinweis(QStringLiteral("Die Datei \"") + datei + QStringLiteral("\" konnte nicht gelöscht werden.\n") +
                           QStringLiteral("Möglicherweise wird diese gerade benutzt."),
                       fenster);
    return;
  }
  QString fehler;
  // Writes the sqlgruppen placeholder export into the fixed data-source file; if that fails, the
  // template is not opened.
  if (!Platzhalterexportieren(QStringLiteral("sqlgruppen"), gruppen, datei, &fehler)) {
    Meldungen::fehler(datei + QStringLiteral(" konnte nicht abgespeichert werden."), fenster);
    return;
  }
  Worddokumentoeffnen(vorlagendatei, fenster);  // a missing word processor is no reason to stop
  // Success is reported only when the file is really on disk after the export.
  if (QFile::exists(datei))
    Meldungen::hinweis(QStringLiteral("Die Datei \"") + datei + QStringLiteral("\" wurde erfolgreich erstellt.\n") +
                           QStringLiteral("Bitte nutzen Sie diese Datei für Ihren Serienbrief."),
                       fenster);
}

void Adresslistendokumenteanmelden() {
  TAdresslistendokumente d;
  // Single letter for one address: sets the shared template state and shows the Word template menu
  // at punkt; Direktdrucken follows Serienbriefmodus and PDF sending is switched off.
  d.Einzelbrief = [](QWidget *fenster, int gruppe, const QPoint &punkt) {
    Alspdfsenden = false;
    Popupkontext = QStringLiteral("sqlgruppen");
    Direktdrucken = Serienbriefmodus;
    Adressartabfragen = true;
    // Reset to defaults first, so nothing of a previous call remains apart from gruppe and
    // fenster.
    Vorlagenkontext = TVorlagenkontext{};
    Vorlagenkontext.gruppe = gruppe;
    Vorlagenkontext.fenster = fenster;
    Vorlagenmenuezeigen(TVorlagenart::Word, punkt, fenster);
  };
  d.Serienbriefvorlagen = [] { return Serienbriefvorlagenlesen(); };
  d.Serienbrief = [](QWidget *fenster, const QString &vorlage, const QList<int> &gruppen) {
    Serienbriefdatenquelleerstellen(fenster, vorlage, gruppen);
  };
  d.Textfelder = [](QWidget *fenster, int gruppe) { Felderlisteanzeigen(gruppe, QStringLiteral("sqlgruppen"), fenster); };
  d.Briefkopf = [](int gruppe) {
    // Letterhead: the address block of the row with its lines separated by CR; an unknown key
    // gives an empty text.
    const QList<TDatensatz> z = Adresszeilen({gruppe});
    if (z.isEmpty())
      return QString();
    return Adressblockerstellen(z.first(), nullptr, QStringLiteral("sqlgruppen"), QStringLiteral("\r"), QStringLiteral("deutsch")).block;
  };
  d.Platzhalterexport = [](const QList<int> &gruppen, const QString &datei, QString *fehler) {
    return Platzhalterexportieren(QStringLiteral("sqlgruppen"), gruppen, datei, fehler);
  };
  d.Adressenexport = [](const QList<int> &gruppen, const QString &datei, bool mitTelefon, QString *fehler) {
    return Adressenexportieren(Adresszeilen(gruppen), datei, mitTelefon, fehler);
  };
  d.Excelimport = [](QWidget *fenster) {
    TDatenbank *db = Datenbank();
    // Without a database the import reports 0.
    return db ? Excelimportieren(db->Gruppen, fenster) : 0;
  };
  Adresslistendokumentesetzen(d);
}
