/*
 * Gathers the program's general helpers: folders and system names, checked opening of web and mail
 * addresses and files, hooks through which other windows register themselves, look-ups in the data
 * module, saving a row with conflict handling, text and number helpers, document file names and
 * drawn language flags. Every opening goes through desktopOeffnen, which uses a registered opener
 * when one is set and the desktop otherwise. The calendar, history and clean-up windows exist only
 * as std::function values; until they are registered, the show calls answer false. A failed save
 * with a snapshot goes through Konfliktaufloesen, which merges the other workstation's changes,
 * tells the history about them and lists them for the user.
 */
#include "Tools.h"
#include "Verknuepfungen.h"

#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Feldtitel.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Programmordner.h"
#include "core/Tablehistory.h"
#include "platform/Desktopstart.h"
#include "platform/Mailversand.h"
#include "platform/Prozessstart.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"
#include "platform/Fensterlauf.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <pwd.h>
#include <unistd.h>

#ifndef VELMOR_VERSION
// Version text used by Versionstextermitteln and Versionshistorie when the build defines no
// VELMOR_VERSION.
#define VELMOR_VERSION "0.1.0"
#endif

namespace {
// Registered callbacks, empty until their setters run: an opener that takes URLs in place of the
// desktop, and the windows for the calendar, the history and row clean-up.
TDesktopoeffner g_oeffner;
TKalenderfenster g_kalender;
THistorienfenster g_historie;
std::function<void()> g_bereinigung;

// Appends a slash only when it is missing: "/a" gives "/a/", "/a/" stays, and an empty path
// becomes "/".
QString mitSchraegstrich(QString pfad) {
  if (!pfad.endsWith(QLatin1Char('/')))
    pfad += QLatin1Char('/');
  return pfad;
}

// Opens the URL on the desktop; false with the reason when nothing took it. A mail link goes
// to the mail program through xdg-email, which tells when there is none; a file opens in a
// window or the reason names where it lies.
bool desktopOeffnen(const QUrl &url, QString *fehler = nullptr) {
  // The scheme is compared without letter case, so "MAILTO:" counts as mail too.
  const bool mail = url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
  // A registered opener takes every URL. When it refuses, the desktop is not tried, and only a
  // refused mail link gets a reason.
  if (g_oeffner) {
    if (g_oeffner(url))
      return true;
    if (mail && fehler)
      *fehler = Mailversand::keinMailprogramm();
    return false;
  }
  // A mail link is passed fully encoded as the single argument of the mail program start.
  if (mail)
    return Mailversand::mailprogrammStarten({url.toString(QUrl::FullyEncoded)}, fehler);
  if (url.isLocalFile())
    return Desktopstart::dateiZeigen(url.toLocalFile(), fehler);
  // Any other URL goes to the desktop, with no reason given on failure.
  return Desktopstart::adresseOeffnen(url);
}

// Can answer null when there is no data module; every caller below checks for that before use.
TDatenbank *modul() { return Datenbank(); }

// A table object of the data module, opened when it is used for the first time.
QString textNachSchluessel(TTabelle &t, int schluessel, const QString &spalte) {
  // Key 0 stands for no reference and gives an empty text without a look-up, as does a table that
  // is not ready.
  if (schluessel == 0 || !t.bereit())
    return {};
  // A key without a row also gives an empty text.
  const std::optional<TDatensatz> z = t.finden(schluessel);
  return z ? z->alsText(spalte) : QString();
}

QString linksZeichen(const QString &text, int anzahl) {
  // Never split a surrogate pair.
  int n = qMin(anzahl, int(text.size()));
  // Example: "ab" followed by a surrogate pair is 4 units; anzahl 3 would end on the high half, so
  // n drops to 2 and the answer is "ab".
  if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
    --n;
  return text.left(n);
}
}  // namespace

// --- Folders, program and system ------------------------------------------------------

QString Programmverzeichnisermitteln() { return mitSchraegstrich(Programmordner()); }

QString Vorlagenverzeichnisermitteln(const QString &, bool zentral) {
  // The program folder is the default; the configured central folder replaces it only when zentral
  // is set and the setting is not empty.
  QString pfad = Programmordner();
  if (zentral && !Konfig.zentralervorlagenpfad.isEmpty())
    pfad = Konfig.zentralervorlagenpfad;
  // Settings written on Windows end in "\".
  if (pfad.endsWith(QLatin1Char('\\')))
    pfad.chop(1);
  // A new installation's template folder is made when it is first used (a configured folder
  // that is missing, say an unmounted share, is not); whoever writes into it reports a folder
  // that cannot be made.
  if (zentral && QDir::cleanPath(pfad) == Benutzerordner(QStringLiteral("Vorlagen")) && !QFileInfo::exists(pfad))
    QDir().mkpath(pfad);
  // Example: a setting "/daten/vorlagen\" becomes "/daten/vorlagen/".
  return mitSchraegstrich(pfad);
}

QString Versionstextermitteln() {
  // "Version " plus the build version, followed by the date of the file "velmor" in the program
  // folder when that file exists, formatted by Datumstextbilden.
  QString text = QStringLiteral("Version ") + QStringLiteral(VELMOR_VERSION);
  const QFileInfo datei(QDir(Programmordner()).filePath(QStringLiteral("velmor")));
  if (datei.exists())
    text += QStringLiteral(" vom ") + Datumstextbilden(datei.lastModified().date());
  return text;
}

namespace {
QString anmeldename() {
  // The account of the effective user id comes first. An account without an entry or with an empty
  // name falls back to USER, then to LOGNAME, and the answer can end up empty.
  if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty())
    name = qEnvironmentVariable("LOGNAME");
  return name;
}
}  // namespace

// Cut to 50 characters, never inside a surrogate pair.
QString Windowsbenutzernameermitteln() { return linksZeichen(anmeldename(), 50); }

// The same name, cut to 15 characters.
QString Windowsbenutzernamekurzermitteln() { return linksZeichen(anmeldename(), 15); }

QString Computernameermitteln() {
  QString name = QSysInfo::machineHostName();
  // Only the part before the first dot is kept: "pc1.lan" gives "pc1". A name starting with a dot
  // (punkt 0) is kept whole, and the result is cut to 15 characters.
  const int punkt = name.indexOf(QLatin1Char('.'));
  if (punkt > 0)
    name.truncate(punkt);
  return linksZeichen(name, 15);
}

QString Systemordnerermitteln(QWidget *, int ordnernummer) {
  QStandardPaths::StandardLocation ort;
  // Maps the Sonderordner numbers to Qt's standard locations. Desktop and Desktopordner both give
  // the desktop, and a number not listed gives an empty text.
  switch (ordnernummer) {
  case Sonderordner::Desktop:
  case Sonderordner::Desktopordner: ort = QStandardPaths::DesktopLocation; break;
  case Sonderordner::Eigenedateien: ort = QStandardPaths::DocumentsLocation; break;
  case Sonderordner::Musik: ort = QStandardPaths::MusicLocation; break;
  case Sonderordner::Videos: ort = QStandardPaths::MoviesLocation; break;
  case Sonderordner::Schriftarten: ort = QStandardPaths::FontsLocation; break;
  case Sonderordner::Bilder: ort = QStandardPaths::PicturesLocation; break;
  case Sonderordner::Benutzerprofil: ort = QStandardPaths::HomeLocation; break;
  case Sonderordner::Anwendungsdaten: ort = QStandardPaths::GenericConfigLocation; break;
  case Sonderordner::LokaleAnwendungsdaten: ort = QStandardPaths::GenericDataLocation; break;
  case Sonderordner::Vorlagen: {
    // No standard location for templates: the desktop's own, else ~/Vorlagen.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    // Home plus "Vorlagen", whether that folder exists or not; it is not created here.
    return QDir(home).filePath(QStringLiteral("Vorlagen"));
  }
  default: return {};
  }
  // The writable location can be empty when the system has none. Trailing slashes are removed, but
  // a lone "/" is kept as the root.
  QString pfad = QStandardPaths::writableLocation(ort);
  while (pfad.size() > 1 && pfad.endsWith(QLatin1Char('/')))
    pfad.chop(1);
  return pfad;
}

// The system's default printer name, cut to 255 characters; empty when there is no default
// printer.
QString Standarddruckerlesen() { return linksZeichen(QPrinterInfo::defaultPrinterName(), 255); }

bool Standarddruckersetzen(const QString &drucker) {
  // Only a name among the installed printers is passed on; an empty or unknown name gives false
  // without running anything.
  if (drucker.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(drucker))
    return false;
  QProcess p;
  // lpoptions -d sets the default printer of this user in CUPS.
  Prozessstart::starten(p, QStringLiteral("lpoptions"), {QStringLiteral("-d"), drucker});
  // True only when the tool ends within 10 seconds, normally and with exit code 0.
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// --- Opening files, addresses and programs -------------------------------------------

void Desktopoeffnersetzen(TDesktopoeffner oeffner) { g_oeffner = std::move(oeffner); }

QUrl Webadressepruefen(const QString &adresse) {
  // Blanks around the address are ignored; an empty address gives an invalid URL.
  QString text = adresse.trimmed();
  if (text.isEmpty())
    return {};
  // Group 1 is a scheme by URL syntax: a letter, then letters, digits, "+", "." or "-". Group 2 is
  // the one character after the colon, if there is one.
  static const QRegularExpression schema(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.?)"));
  const QRegularExpressionMatch m = schema.match(text);
  // "www.beispiel.de:8080/x" has a port, not a scheme.
  const bool hatSchema = m.hasMatch() && !(m.captured(2).size() == 1 && m.captured(2).at(0).isDigit());
  if (!hatSchema)
    text = QStringLiteral("http://") + text;
  // Strict parsing rejects a URL with invalid characters instead of repairing it.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid())
    return {};
  const QString s = url.scheme().toLower();
  if (s == QLatin1String("mailto"))
    return url;
  if ((s == QLatin1String("http") || s == QLatin1String("https")) && !url.host().isEmpty())
    return url;
  return {};
}

QString Besuchsmailbetreff(const QDateTime &von) {
  // Example: with the facility name "Museum" and a visit at 10:30, the subject reads "Museum,
  // Besuch am <dd.MM.yyyy> um 10:30 Uhr"; without a facility name it starts at "Besuch".
  const QString einrichtung = Einrichtunglesen();
  const QString besuch = QStringLiteral("Besuch am ") + von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" um ") +
                         von.toString(QStringLiteral("hh:mm")) + QStringLiteral(" Uhr");
  return einrichtung.isEmpty() ? besuch : einrichtung + QStringLiteral(", ") + besuch;
}

bool Webadresseoeffnen(const QString &adresse, QWidget *fenster) {
  const QUrl url = Webadressepruefen(adresse);
  // An address that Webadressepruefen rejects is reported and never handed on.
  if (!url.isValid()) {
    Meldungen::hinweis(QStringLiteral("Die Adresse \"%1\" kann nicht geöffnet werden.\rEs werden nur Web- und "
                                      "E-Mail-Adressen (http, https, mailto) geöffnet.")
                           .arg(adresse.trimmed()),
                       fenster);
    return false;
  }
  QString fehler;
  // A failed mail link is shown as an error with the reason the opener gave; any other address
  // gets a hint that names the URL.
  if (desktopOeffnen(url, &fehler))
    return true;
  // Said aloud: whoever asked would otherwise wait for a mail program that never comes.
  if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
    Meldungen::fehler(fehler.isEmpty() ? QStringLiteral("Die E-Mail konnte keinem E-Mail-Programm übergeben werden.") : fehler, fenster);
  else
    Meldungen::hinweis(QStringLiteral("Die Adresse \"%1\" konnte nicht geöffnet werden.").arg(url.toDisplayString()), fenster);
  return false;
}

bool Mailverknuepfunguebergeben(const QUrl &link, QString *fehler) {
  // Only mailto links are handed on; any other scheme answers false and leaves fehler untouched.
  if (link.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
    return false;
  return desktopOeffnen(link, fehler);
}

bool Dateiimordner(const QString &datei, const QStringList &ordner) {
  const QFileInfo info(datei);
  // An existing file is compared by its canonical path, so symbolic links and ".." resolve to
  // where the file really lies; a missing file is compared by its cleaned absolute path.
  const QString ziel = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
  if (ziel.isEmpty())
    return false;
  // Empty entries in ordner are skipped rather than taken as the current folder.
  for (const QString &o : ordner) {
    if (o.isEmpty())
      continue;
    const QFileInfo oi(o);
    QString basis = oi.exists() ? oi.canonicalFilePath() : QDir::cleanPath(oi.absoluteFilePath());
    if (basis.isEmpty())
      continue;
    // The trailing slash keeps "/a/b" from containing "/a/bc/x": only files inside the folder or
    // its subfolders match.
    basis = mitSchraegstrich(basis);
    if (ziel.startsWith(basis))
      return true;
  }
  return false;
}

bool Dateioeffnen(const QString &datei, const QStringList &erlaubteOrdner, QWidget *fenster) {
  const QFileInfo info(datei);
  // Folders, missing files and other entries that are not regular files answer false without a
  // message.
  if (!info.isFile())
    return false;
  if (!Dateiimordner(datei, erlaubteOrdner)) {
    Meldungen::hinweis(QStringLiteral("Die Datei \"%1\" liegt nicht in einem Ordner des Programms und wird nicht "
                                      "geöffnet.")
                           .arg(datei),
                       fenster);
    return false;
  }
  QString fehler;
  // The canonical path is opened, the same path Dateiimordner checked.
  if (desktopOeffnen(QUrl::fromLocalFile(info.canonicalFilePath()), &fehler))
    return true;
  // A failure without a reason stays silent.
  if (!fehler.isEmpty())
    Meldungen::hinweis(fehler, fenster);
  return false;
}

bool Programmstarten(const QString &programm, const QStringList &argumente, const QString &arbeitsordner) {
  if (programm.isEmpty())
    return false;
  // Only NichtGestartet counts as failure; every other Uebergabe result answers true.
  return Prozessstart::uebergeben(programm, argumente, 0, {}, arbeitsordner) != Prozessstart::Uebergabe::NichtGestartet;
}

// --- Windows shown -------------------------------------------------------------------

QString Handbuchdatei(const QString &modul) {
  // Module names are compared in lower case, and several spellings lead to the same manual; an
  // unknown module gives an empty name.
  const QString w = modul.toLower();
  QString datei;
  if (w == QLatin1String("adressen") || w == QLatin1String("gruppen") || w == QLatin1String("gruppe"))
    datei = QStringLiteral("Anwenderhandbuch Velmor Adressenmodul.pdf");
  else if (w == QLatin1String("raum") || w == QLatin1String("raeume") || w == QLatin1String("raumplanung"))
    datei = QStringLiteral("Anwenderhandbuch Velmor Räme und Raumplanungen.pdf");
  else if (w == QLatin1String("guides") || w == QLatin1String("guide"))
    datei = QStringLiteral("Anwenderhandbuch Velmor Guidesmodul.pdf");
  else if (w == QLatin1String("bildung") || w == QLatin1String("angebote"))
    datei = QStringLiteral("Anwenderhandbuch Velmor Bildungsmodul.pdf");
  if (datei.isEmpty())
    return {};
  // Manuals lie in "Handbücher/" inside the central template folder, which
  // Vorlagenverzeichnisermitteln may create.
  return Vorlagenverzeichnisermitteln({}, true) + QStringLiteral("Handbücher/") + datei;
}

void Handbuchoeffnen(QWidget *, const QString &modul) {
  // A missing manual is skipped without a message, and the opener's answer is not checked.
  const QString datei = Handbuchdatei(modul);
  if (!datei.isEmpty() && QFileInfo(datei).isFile())
    desktopOeffnen(QUrl::fromLocalFile(datei));
}

void Schnittstellenbeschreibungoeffnen(QWidget *) {
  const QString datei = Vorlagenverzeichnisermitteln({}, true) +
                        QStringLiteral("Handbücher/Anwenderhandbuch Newsystemschnittstellenbeschreibung.pdf");
  // Opened only when the file exists; otherwise nothing is shown.
  if (QFileInfo(datei).isFile())
    desktopOeffnen(QUrl::fromLocalFile(datei));
}

void Kalenderfenstersetzen(TKalenderfenster fenster) { g_kalender = std::move(fenster); }
// Whether a calendar window is registered; without one, Kalenderanzeigen does nothing.
bool Kalenderverfuegbar() { return bool(g_kalender); }

// False when no window is registered; true once the registered window has run.
bool Kalenderanzeigen(bool tag, bool woche, bool monat, const QDate &datum) {
  if (!g_kalender)
    return false;
  auto fenster = g_kalender;  // the window may register another one while it runs
  fenster(tag, woche, monat, datum);
  return true;
}

void Historienfenstersetzen(THistorienfenster fenster) { g_historie = std::move(fenster); }
bool Historienfensterverfuegbar() { return bool(g_historie); }

// Works like Kalenderanzeigen: every argument goes unchanged to the registered history window.
bool Historienfensteranzeigen(QWidget *eltern, const QString &tabelle, int datensatz, const QString &tabelle2, int datensatz2,
                              bool keinDatum) {
  if (!g_historie)
    return false;
  auto fenster = g_historie;
  fenster(eltern, tabelle, datensatz, tabelle2, datensatz2, keinDatum);
  return true;
}

void Datensatzbereinigungsfenstersetzen(std::function<void()> fenster) { g_bereinigung = std::move(fenster); }

// False when no clean-up window is registered.
bool Datensatzbereinigunganzeigen() {
  if (!g_bereinigung)
    return false;
  auto fenster = g_bereinigung;
  fenster();
  return true;
}

// The first line carries the build version.
QString Versionshistorie() {
  return QStringLiteral(
             "Version %1\n"
             "- Velmor läuft unter Linux mit Qt 6 und MariaDB.\n"
             "- Benutzerkennwörter werden nur noch als Hashwert gespeichert.\n"
             "- Webadressen werden nur als http, https oder mailto geöffnet.\n"
             "- Erzeugte Briefe überschreiben keine vorhandene Datei mehr.\n"
             "- Kalenderwochen nach ISO 8601.\n")
      .arg(QStringLiteral(VELMOR_VERSION));
}

void Versionshistorieanzeigen() {
  // A tool window without a parent, holding a read-only text field with Versionshistorie.
  QDialog fenster(nullptr, Qt::Tool);
  fenster.setObjectName(QStringLiteral("VersionsHistory"));
  fenster.setWindowTitle(QStringLiteral("VersionsHistory"));
  auto *layout = new QVBoxLayout(&fenster);
  auto *memo = new QPlainTextEdit(&fenster);
  memo->setObjectName(QStringLiteral("Memo1"));
  memo->setReadOnly(true);
  memo->setPlainText(Versionshistorie());
  layout->addWidget(memo);
  fenster.resize(520, 360);
  Fensterausfuehren(fenster);
}

// Passes every argument unchanged to Meldungen::dialog.
Antwort Meldungsdialoganzeigen(const QString &meldung, Meldungsart art, const QList<Antwort> &knoepfe,
                               const QStringList &beschriftungen, QWidget *eltern) {
  return Meldungen::dialog(meldung, art, knoepfe, beschriftungen, eltern);
}

void Formulardrucken(const QString &, bool, const QString &) {}

// --- Look-ups in the data module -----------------------------------------------------

QString Benutzernameermitteln(int benutzernr) {
  // Empty text when there is no data module, for key 0, or for a key without a row.
  TDatenbank *d = modul();
  return d ? textNachSchluessel(d->Nutzer, benutzernr, QStringLiteral("name")) : QString();
}

QString Altersstrukturnameermitteln(int zaehler) {
  TDatenbank *d = modul();
  return d ? textNachSchluessel(d->FuehrungenAltersstruktur, zaehler, QStringLiteral("name")) : QString();
}

QString Herkunftnameermitteln(int herkunftsnr) {
  TDatenbank *d = modul();
  return d ? textNachSchluessel(d->Herkunft, herkunftsnr, QStringLiteral("herkunft")) : QString();
}

// ausfall picks the template column for failure invoices instead of the one for normal invoices.
QString Rechnungsvorlageermitteln(int herkunftsnr, bool ausfall) {
  TDatenbank *d = modul();
  return d ? textNachSchluessel(d->Herkunft, herkunftsnr,
                                ausfall ? QStringLiteral("rechnungsausfalldatei") : QStringLiteral("rechnungsdatei"))
           : QString();
}

bool Datensatzsuchen(TTabelle &tabelle, const QString &feldname, const QVariant &wert, TDatensatz *gefunden) {
  // The table must be ready and must have the column; if either check fails, the answer is false
  // and no query runs.
  if (!tabelle.bereit() || !tabelle.hatSpalte(feldname))
    return false;
  // The column name as TBedingung writes it into SQL; an empty one ends the search.
  const QString spalte = TBedingung::spaltenname(feldname);
  if (spalte.isEmpty())
    return false;
  TBedingung b;
  // A null value is searched with IS NULL, since "= NULL" matches no row in SQL.
  if (wert.isNull())
    b = TBedingung::istNull(feldname);
  else if (wert.typeId() == QMetaType::QString)
    // Letter case only: the collation would also equate "ä" with "a" and ignore trailing blanks.
    b = TBedingung(QStringLiteral("BINARY LOWER(%1) = BINARY LOWER(?)").arg(spalte), {wert});
  else
    b = TBedingung::gleich(feldname, wert);
  const std::optional<TDatensatz> z = tabelle.ersten(b, {tabelle.schluessel()});
  // gefunden is written only on a hit, and may be null when only the answer is wanted.
  if (z && gefunden)
    *gefunden = *z;
  return z.has_value();
}

double Themenlaengeermitteln(int themennr) {
  TDatenbank *d = modul();
  // 0 when there is no module, for key 0, for a table that is not ready, or for a topic without a
  // row.
  if (!d || themennr == 0 || !d->Themen.bereit())
    return 0;
  const std::optional<TDatensatz> z = d->Themen.finden(themennr);
  return z ? z->alsDouble(QStringLiteral("laenge")) : 0;
}

// Shows the hint only when the right is missing; the answer is the right itself, so a caller can
// stop at once on false.
bool Schreibrechtpruefen(bool recht, QWidget *fenster) {
  if (!recht)
    Meldungen::hinweis(QStringLiteral("Sie haben keine Schreibrechte."), fenster);
  return recht;
}

bool Datensatznachspeichern(TTabelle &tabelle, TDatensatz &datensatz, TDatensatz *vorher, TTablehistory *historie,
                            const QStringList &auchPruefen) {
  // An empty row buffer is not saved and answers false without a message.
  if (datensatz.leer())
    return false;
  bool ok = tabelle.bereit();
  // A null key means a new row, which is inserted. Otherwise the row is changed, and the snapshot
  // is passed for the conflict check only when there is one.
  if (ok && datensatz.istNull(tabelle.schluessel()))
    ok = tabelle.einfuegen(datensatz).isValid();
  else if (ok)
    ok = tabelle.aendern(datensatz, vorher && !vorher->leer() ? vorher : nullptr, auchPruefen);
  if (!ok) {
    // A conflict with a snapshot is merged and reported through Konfliktaufloesen, yet the answer
    // stays false, so the caller treats the save as not done; any other failure shows the table's
    // message.
    if (vorher && !vorher->leer() && tabelle.letztesErgebnis() == TSchreibergebnis::Konflikt)
      Konfliktaufloesen(tabelle, datensatz, *vorher, historie);
    else
      Meldungen::fehler(tabelle.meldung());
    return false;
  }
  // After success the snapshot becomes the saved row, so the next save compares against what is
  // now stored.
  if (vorher)
    *vorher = datensatz;
  return true;
}

std::optional<QVector<TDatensatz::Fremdaenderung>> Konfliktzusammenfuehren(TTabelle &tabelle, TDatensatz &datensatz, TDatensatz &vorher,
                                                                          TTablehistory *historie) {
  // Copied first because zusammenfuehren changes vorher; the copy and the new vorher tell the
  // history which values came from elsewhere.
  const TDatensatz gelesen = vorher;
  const std::optional<QVector<TDatensatz::Fremdaenderung>> anderswo = tabelle.zusammenfuehren(datensatz, vorher);
  // When the merge gives no result, the history is left untouched.
  if (anderswo && historie)
    historie->anderswoGeaendert(gelesen, vorher);
  return anderswo;
}

bool Eingabenoffen(const TDatensatz &datensatz, const TDatensatz &vorher) { return !Eingabespalten(datensatz, vorher).isEmpty(); }

// The columns in which the form's row differs from the snapshot, stamp columns left out, so a
// change of stamps alone counts as no open input.
QSet<QString> Eingabespalten(const TDatensatz &datensatz, const TDatensatz &vorher) {
  QSet<QString> spalten;
  for (const TDatensatz::Aenderung &a : datensatz.unterschiede(vorher))
    if (!TTabelle::istStempel(a.spalte))
      spalten.insert(a.spalte);
  return spalten;
}

namespace {

// A reference the forms show by name: the caption and the name of the row it points to, and the
// other ways the forms write that row into a text column of the same caption.
struct TVerweis {
  QString titel;
  QString name;
  // Texts besides name that stand for the same row when a form writes it into a text column.
  QStringList auchGeschrieben;
};

// Caption and name for a reference column, or none when the column is no reference or there is no
// data module; column names are compared in lower case.
std::optional<TVerweis> verweis(const TDatensatz::Fremdaenderung &a, const QVariant &wert) {
  const QString s = a.spalte.toLower();
  TDatenbank *d = modul();
  const int k = Feldwert::alsSchluessel(wert);
  // Key 0 gives an empty name, and a key whose row has no name shows the key itself: raumnr 7
  // without a room row gives "7".
  const auto mit = [&](const QString &titel, const QString &name) {
    return std::optional<TVerweis>(TVerweis{titel, k == 0 ? QString() : name.isEmpty() ? QString::number(k) : name, {}});
  };
  if (!d)
    return std::nullopt;
  if (s == QLatin1String("gruppennr"))
    return mit(QStringLiteral("Gruppe"), k ? Gruppennameermitteln(d->Connection, k) : QString());
  if (s == QLatin1String("ansprechpartnernr")) {
    // The contact's name is looked up with the same function as a group's name, by key.
    std::optional<TVerweis> v = mit(QStringLiteral("Ansprechpartner"), k ? Gruppennameermitteln(d->Connection, k) : QString());
    // A picked contact goes into the text "Ansprechpartner" as "Anrede Name".
    if (k)
      for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT anrede, name FROM gruppen WHERE zaehler = ?"), {k}))
        v->auchGeschrieben << z.alsText(QStringLiteral("anrede")) + QLatin1Char(' ') + z.alsText(QStringLiteral("name"));
    return v;
  }
  if (s == QLatin1String("guidenr"))
    return mit(QStringLiteral("Guide"), k ? Guidenameermitteln(d->Connection, k, false) : QString());
  if (s == QLatin1String("themennr"))
    return mit(QStringLiteral("Thema"), textNachSchluessel(d->Themen, k, QStringLiteral("thema")));
  if (s == QLatin1String("raumnr"))
    return mit(QStringLiteral("Raum"), textNachSchluessel(d->Raeume, k, QStringLiteral("bezeichnung")));
  if (s == QLatin1String("besucherzaehlpunkt"))
    return mit(Feldtitel(s), textNachSchluessel(d->Besucherzaehlpunkte, k, QStringLiteral("name")));
  // An address holds its origin as text, the other rows as the key of the list.
  if (s == QLatin1String("herkunft") && a.tabelle.compare(QLatin1String("gruppen"), Qt::CaseInsensitive) != 0)
    return mit(Feldtitel(s), textNachSchluessel(d->Herkunft, k, QStringLiteral("herkunft")));
  // Any other column gives no reference and is listed with its own caption and value.
  return std::nullopt;
}

}  // namespace

// Builds one hint from the columns another workstation changed. Derived display columns are
// dropped. Each remaining column is sorted into one of three parts: changed only there; changed
// there and here, with the input kept; or changed there, with the input discarded. A reference
// shows the name of its row rather than its key.
void Konfliktmelden(const QVector<TDatensatz::Fremdaenderung> &anderswo, bool eingabenOffen, QWidget *fenster, const QString &zusatz) {
  // The display columns the program derives from a row at every save are no entry of anyone's.
  static const QStringList kAbgeleitet{
      QStringLiteral("namespalte"),         QStringLiteral("kategoriespalte"),       QStringLiteral("adressedienstspalte"),
      QStringLiteral("adresseprivatspalte"), QStringLiteral("telefonspalte"),         QStringLiteral("mailspalte"),
      QStringLiteral("briefkopfspalte"),     QStringLiteral("gebuchteguidesspalte"),  QStringLiteral("gesamtpreisspalte"),
      QStringLiteral("guiderechnungerhaltenspalte")};
  constexpr int kHoechstens = 60;  // characters of a value in the box itself
  // NurDort: changed only elsewhere. Beide: also entered here and kept in the field. Verworfen:
  // entered here and not saved. a.verworfen decides first, then a.auchHier.
  enum Teil { NurDort, Beide, Verworfen };
  struct TEintrag {
    const TDatensatz::Fremdaenderung *a;
    QString titel;
    Teil teil;
    std::optional<TVerweis> gespeichert, eingabe;  // for a reference: what it points to
  };
  QList<TEintrag> eintraege;
  for (const TDatensatz::Fremdaenderung &a : anderswo) {
    if (kAbgeleitet.contains(a.spalte, Qt::CaseInsensitive))
      continue;
    // The stored value's reference is always looked up; the input's reference only where the user
    // entered something too.
    TEintrag e{&a, {}, a.verworfen ? Verworfen : a.auchHier ? Beide : NurDort, verweis(a, a.gespeichert), {}};
    if (e.teil != NurDort)
      e.eingabe = verweis(a, a.eingabe);
    // A reference takes its own caption, such as "Raum"; any other column takes the caption
    // Feldtitel gives.
    e.titel = e.gespeichert ? e.gespeichert->titel : Feldtitel(a.spalte);
    // The invoice address is saved with its address: its fields are named as its own.
    if (a.tabelle.compare(QLatin1String("gruppenrechnungsadressen"), Qt::CaseInsensitive) == 0)
      e.titel = QStringLiteral("Rechnungsadresse, ") + e.titel;
    eintraege << e;
  }
  const auto text = [](const TDatensatz::Fremdaenderung &a, const QVariant &w, const QString &formtext, const std::optional<TVerweis> &v) {
    if (v)
      return v->name;
    // A value without a table is formatted by Feldtext; a value from a table uses the text
    // prepared with the change.
    return a.tabelle.isEmpty() ? TTablehistory::Feldtext(w) : formtext;
  };
  const auto gespeichertText = [&text](const TEintrag &e) { return text(*e.a, e.a->gespeichert, e.a->gespeichertText, e.gespeichert); };
  const auto eingabeText = [&text](const TEintrag &e) { return text(*e.a, e.a->eingabe, e.a->eingabeText, e.eingabe); };
  // A text column with the caption of a reference of its row (the tour's "Ansprechpartner" beside
  // its contact) is not listed again where it says what the reference says; where it says
  // something else, it is named as the text.
  const auto nennt = [](const std::optional<TVerweis> &v, const QString &t) {
    if (!v)
      return false;
    const QString k = t.simplified();
    if (k == v->name.simplified())
      return true;
    return std::any_of(v->auchGeschrieben.cbegin(), v->auchGeschrieben.cend(), [&k](const QString &n) { return n.simplified() == k; });
  };
  // Example: a tour whose contact reference names "Herr X", with a text column "Ansprechpartner"
  // that also reads "Herr X", lists only the reference. Had the text read something else, it would
  // stay as "Ansprechpartner (Text)".
  for (auto e = eintraege.begin(); e != eintraege.end();) {
    // Looks for a reference entry with the same caption and the same table.
    const auto r = std::find_if(eintraege.cbegin(), eintraege.cend(), [&e](const TEintrag &z) {
      return z.gespeichert && z.titel == e->titel && z.a->tabelle.compare(e->a->tabelle, Qt::CaseInsensitive) == 0;
    });
    // An entry that is itself a reference, or that has no such partner, stays as it is.
    if (e->gespeichert || r == eintraege.cend()) {
      ++e;
    } else if (r->teil == e->teil && nennt(r->gespeichert, gespeichertText(*e)) &&
               (e->teil == NurDort || nennt(r->eingabe, eingabeText(*e)))) {
      // Removed only when both entries are in the same part and the text names the reference's
      // stored row, and, for Beide or Verworfen, its input as well.
      e = eintraege.erase(e);
    } else {
      e->titel += QStringLiteral(" (Text)");
      ++e;
    }
  }

  QStringList nurDort, beide, verworfen, details;
  // In the box a value takes one line; one longer than that is shown in full in the details.
  const auto kurz = [](const QString &t, bool *gekuerzt = nullptr) {
    // Runs of whitespace become one blank; an empty or blank value shows as "(leer)".
    QString k = t.simplified();
    if (k.isEmpty())
      return QStringLiteral("(leer)");
    // Example: an 80-character value shows its first 59 characters and "…". A short value with a
    // line break is shown on one line but still flagged, so the details keep the original.
    if (k.size() > kHoechstens || k != t.trimmed()) {
      if (gekuerzt)
        *gekuerzt = true;
      if (k.size() > kHoechstens)
        k = k.left(kHoechstens - 1) + QChar(0x2026);
    }
    return k;
  };
  for (const TEintrag &e : std::as_const(eintraege)) {
    const QString gespeichert = gespeichertText(e);
    bool gekuerzt = false;
    // Only the stored value can go to the details; the input is always shortened in its line.
    QString zeile = e.titel + QStringLiteral(": ") + kurz(gespeichert, &gekuerzt);
    if (gekuerzt) {
      zeile += QStringLiteral(" (ganzer Text in den Details)");
      details << e.titel + QStringLiteral(", dort gespeichert:\r") + gespeichert;
    }
    if (e.teil != NurDort)
      zeile += QStringLiteral(" (Ihre Eingabe: %1)").arg(kurz(eingabeText(e)));
    (e.teil == NurDort ? nurDort : e.teil == Beide ? beide : verworfen) << zeile;
  }
  // The parts follow a fixed order: changed only there, changed there and here, input discarded,
  // then the notice about kept input and zusatz; each part appears only when it has content.
  QString meldung = TTabelle::meldungKonflikt();
  if (!nurDort.isEmpty())
    meldung += QStringLiteral("\rDort geändert, jetzt gespeichert und angezeigt:\r") + nurDort.join(QLatin1Char('\r'));
  if (!beide.isEmpty())
    meldung += QStringLiteral("\rDort anders gespeichert, als Sie eingegeben haben (Ihre Eingabe bleibt im Feld):\r") +
               beide.join(QLatin1Char('\r'));
  if (!verworfen.isEmpty())
    meldung += QStringLiteral("\rDort anders gespeichert, Ihre Eingabe wurde nicht gespeichert:\r") + verworfen.join(QLatin1Char('\r'));
  if (eingabenOffen)
    meldung += QStringLiteral("\rIhre Eingaben bleiben erhalten und werden beim nächsten Speichern gespeichert.");
  if (!zusatz.isEmpty())
    meldung += QLatin1Char('\r') + zusatz;
  // When values were shortened, the message gets a details section, one block per value, with
  // blank lines between blocks.
  if (details.isEmpty())
    Meldungen::hinweis(meldung, fenster);
  else
    Meldungen::hinweisMitDetails(meldung, details.join(QStringLiteral("\r\r")), fenster);
}

bool Konfliktaufloesen(TTabelle &tabelle, TDatensatz &datensatz, TDatensatz &vorher, TTablehistory *historie, QWidget *fenster) {
  const auto anderswo = Konfliktzusammenfuehren(tabelle, datensatz, vorher, historie);
  // A failed merge shows the table's message and reports nothing else.
  if (!anderswo) {
    Meldungen::fehler(tabelle.meldung(), fenster);
    return false;
  }
  // Eingabenoffen is asked after the merge, so it compares the form's row with a snapshot that now
  // holds the other workstation's values.
  Konfliktmelden(*anderswo, Eingabenoffen(datensatz, vorher), fenster);
  return true;
}

bool Guidesprachesetzen(int guidenr, const QString &sprachname, bool hinzufuegen) {
  TDatenbank *d = modul();
  // Nothing to do counts as success: no module, key 0, a language table that is not ready, or,
  // below, a language name missing from the table.
  if (!d || guidenr == 0 || !d->Sprachen.bereit())
    return true;
  int sprachnr = 0;
  // Language names are compared without letter case, and the first match decides.
  for (const TDatensatz &z : d->Sprachen.auswaehlen({}, {QStringLiteral("zaehler")})) {
    if (z.alsText(QStringLiteral("sprache")).compare(sprachname, Qt::CaseInsensitive) == 0) {
      sprachnr = z.alsInt(QStringLiteral("zaehler"));
      break;
    }
  }
  if (sprachnr == 0)
    return true;
  QString meldung;
  // Only this language's link is passed; the wanted set holds it when adding and is empty when
  // removing. A failure shows the message from Verknuepfungensetzen and answers false.
  if (!Verknuepfungensetzen(d->Connection, TVerknuepfung::GuideSprachen, guidenr, {sprachnr},
                            hinzufuegen ? QSet<int>{sprachnr} : QSet<int>(), &meldung)) {
    Meldungen::fehler(meldung);
    return false;
  }
  return true;
}

// --- Texts and numbers ---------------------------------------------------------------

QString Anredenamebilden(const QString &anrede, const QString &name, const QString &vorname) {
  // Examples: ("Herr","X","Hans") gives "Herr Hans X", and without a first name "Herr X"; without
  // a surname the answer is only "Hans", because the salutation needs a surname.
  QString text;
  if (vorname.isEmpty())
    text = name;
  else if (name.isEmpty())
    text = vorname;
  else
    text = vorname + QLatin1Char(' ') + name;
  if (!anrede.isEmpty() && !name.isEmpty())
    text = anrede + QLatin1Char(' ') + text;
  return text;
}

QString Namevornamebilden(const QString &name, const QString &vorname, bool kurz) {
  if (name.isEmpty())
    return vorname;
  if (vorname.isEmpty())
    return name;
  // ("X","Hans",true) gives "X, H."; when either part is empty, the other comes back alone, with
  // no comma.
  return name + QStringLiteral(", ") + (kurz ? linksZeichen(vorname, 1) + QLatin1Char('.') : vorname);
}

QString Dateinamenteilbereinigen(const QString &text) {
  QString s;
  s.reserve(text.size());
  for (const QChar c : text) {
    // Example: "Müller / Söhne" becomes "MuellerSoehne": umlauts and ß are spelled out, and
    // slashes, backslashes and blanks are dropped.
    switch (c.unicode()) {
    case u'ö': s += QStringLiteral("oe"); break;
    case u'ä': s += QStringLiteral("ae"); break;
    case u'ü': s += QStringLiteral("ue"); break;
    case u'ß': s += QStringLiteral("ss"); break;
    case u'Ö': s += QStringLiteral("Oe"); break;
    case u'Ü': s += QStringLiteral("Ue"); break;
    case u'Ä': s += QStringLiteral("Ae"); break;
    case u'/':
    case u'\\':
    case u' ': break;
    default:
      // Control characters (line breaks, NUL) have no place in a file name.
      if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
        s += c;
    }
  }
  return s;
}

namespace {
// Names longer than the file system allows could not be written at all.
QString aufBytesKuerzen(const QString &text, int bytes) {
  QString s = text;
  // Drops one character at a time from the end, a surrogate pair as a whole, until the UTF-8 form
  // fits; a text that already fits comes back unchanged.
  while (!s.isEmpty() && s.toUtf8().size() > bytes)
    s = linksZeichen(s, int(s.size()) - 1);
  return s;
}

// A file of that name exists, with or without an extension.
bool dateinameBelegt(const QDir &ordner, const QString &name) {
  // Hidden entries, system entries and folders count too, since any of them blocks the name.
  const QStringList eintraege = ordner.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                                 QDir::NoDotAndDotDot);
  // Example: for "x_1", the entries "x_1" and "x_1.docx" count as taken, but "x_12.docx" does not.
  const QString mitPunkt = name + QLatin1Char('.');
  for (const QString &e : eintraege)
    if (e == name || e.startsWith(mitPunkt))
      return true;
  return false;
}
}  // namespace

QString Dokumentdateinamebilden(const TDokumentfuehrung &fuehrung, const QString &dokumentname) {
  const QDate tag = fuehrung.von.date();
  // The tour's start as yyyymmdd, or eight zeros when it has no valid date.
  QString start = tag.isValid() ? Zahlmitnullenauffuellen(tag.year(), 4) + Zahlmitnullenauffuellen(tag.month(), 2) +
                                      Zahlmitnullenauffuellen(tag.day(), 2)
                                : QStringLiteral("00000000");
  start += QLatin1Char('_');

  const QString &benutzer = Konfig.vollstaendigerbenutzername;
  const int blank = benutzer.indexOf(QLatin1Char(' '));
  // Initials: "Hans Xaver" gives "HaXa", two characters from each side of the first blank; a name
  // without a blank gives its first four characters.
  const QString kuerzel = blank < 0 ? linksZeichen(benutzer, 4)
                                    : linksZeichen(benutzer, 2) + linksZeichen(benutzer.mid(blank + 1), 2);
  // An institution is named by its organisation, anyone else by the group's name.
  const QString adressat = fuehrung.institution ? fuehrung.organisation : fuehrung.name;

  // Cleaned as a whole, so blanks in the addressee or document name vanish too:
  // "yyyymmdd_HaXa_Schule Nord_Brief" becomes "yyyymmdd_HaXa_SchuleNord_Brief".
  QString name =
      Dateinamenteilbereinigen(start + kuerzel + QLatin1Char('_') + adressat + QLatin1Char('_') + dokumentname);
  // Room for the key, the running numbers and the extension within 255 bytes.
  name = aufBytesKuerzen(name, 200);

  QString ordnerpfad = Konfig.wordformularspeicherpfad.trimmed();
  // Trailing slashes and backslashes are removed, but one character is always kept.
  while (ordnerpfad.size() > 1 && (ordnerpfad.endsWith(QLatin1Char('\\')) || ordnerpfad.endsWith(QLatin1Char('/'))))
    ordnerpfad.chop(1);
  if (ordnerpfad.isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Es wurde kein Speicherpfad angegeben.\rBitte geben Sie diesen im "
                                      "Konfigurationmodul unter \"Algemein\" an."));
    return {};
  }
  const QString schluessel = QString::number(fuehrung.zaehler);
  // With the per-folder option the tour key becomes a subfolder; without it, the key ends the file
  // name, as in "..._Brief_42".
  if (Konfig.Worddokumenteinordnernabspeichern)
    ordnerpfad += QLatin1Char('/') + schluessel;
  else
    name += QLatin1Char('_') + schluessel;

  QDir ordner(ordnerpfad);
  // The folder is created together with any missing parents; if that fails, the user gets an error
  // and the answer is empty.
  if (!ordner.exists() && !QDir().mkpath(ordnerpfad)) {
    Meldungen::fehler(QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.").arg(ordnerpfad));
    return {};
  }
  ordner.refresh();

  // "_1", then "_1_2" ... up to "_1_2_3_4_5"; after that a running number on that name.
  QString kandidat = name;
  // Example: if "name" is taken, "name_1" is tried, then "name_1_2", and so on up to
  // "name_1_2_3_4_5"; after that "name_1_2_3_4_5_6", "..._7" and so on, until one is free.
  for (int n = 1; dateinameBelegt(ordner, kandidat); ++n) {
    if (n <= 5)
      kandidat += QLatin1Char('_') + QString::number(n);
    else
      kandidat = name + QStringLiteral("_1_2_3_4_5_") + QString::number(n);
  }
  // The name carries no extension; dateinameBelegt has already counted a name with any extension
  // as taken.
  return ordner.filePath(kandidat);
}

QString Dokumentdateinamebilden(int fuehrungsnr, const QString &dokumentname) {
  TDokumentfuehrung f;
  f.zaehler = fuehrungsnr;
  if (TDatenbank *d = modul()) {
    // A left join, so a tour without a group still gives its date; a key without a tour leaves
    // every field empty and the date as "00000000".
    const QList<TDatensatz> z = d->Connection.zeilen(
        QStringLiteral("SELECT f.von, g.institution, g.organisation, g.name FROM fuehrungen f "
                       "LEFT JOIN gruppen g ON g.zaehler = f.gruppennr WHERE f.zaehler = ?"),
        {fuehrungsnr});
    if (!z.isEmpty()) {
      f.von = z.first().alsDatumZeit(QStringLiteral("von"));
      f.institution = z.first().alsBool(QStringLiteral("institution"));
      f.organisation = z.first().alsText(QStringLiteral("organisation"));
      f.name = z.first().alsText(QStringLiteral("name"));
    }
  }
  return Dokumentdateinamebilden(f, dokumentname);
}

QString Zahlmitnullenauffuellen(int zahl, int breite) { return Nullenvoranstellen(zahl, breite); }

double Zahltextumwandeln(const QString &text) {
  QString s = text;
  // Reads a German number text: points and blanks are removed and the comma becomes the decimal
  // point. "1.234,5" gives 1234.5, and "1.5" gives 15.
  s.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
  s.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double wert = QLocale::c().toDouble(s, &ok);
  // Unreadable text, infinity and NaN all give 0.
  return ok && std::isfinite(wert) ? wert : 0.0;
}

// Truncation toward zero: -2.7 gives -2, and Nachkommaanteilermitteln then gives -0.7.
double Ganzzahlanteilermitteln(double zahl) { return std::trunc(zahl); }

double Nachkommaanteilermitteln(double zahl) { return zahl - std::trunc(zahl); }

bool Nummerinlisteenthalten(int zahl, const QStringList &liste) {
  // 0 counts as contained in every list, even an empty one.
  return zahl == 0 || liste.contains(QString::number(zahl));
}

// Red sits in the lowest byte, green in the next and blue in the third. Each channel grows by
// betrag/255 of itself and is clamped to 0..255; a negative betrag darkens.
int Farbeaufhellen(int farbe, int betrag) {
  const int rgb = farbe & 0xFFFFFF;
  auto teil = [betrag](int c) {
    // Example: channel 100 with betrag 51 gives 100 + 20 = 120.
    double w = c + c * double(betrag) / 255.0;
    w = qBound(0.0, w, 255.0);
    return int(std::nearbyint(w));  // halves to the even neighbour
  };
  const int r = teil(rgb & 0xFF);
  const int g = teil((rgb >> 8) & 0xFF);
  const int b = teil((rgb >> 16) & 0xFF);
  const int ergebnis = r | (g << 8) | (b << 16);
  // A colour that comes out unchanged, such as black, where every channel stays 0, gives white.
  return ergebnis == farbe ? 0xFFFFFF : ergebnis;
}

// --- Languages -----------------------------------------------------------------------

int Flaggenindexermitteln(const QString &sprache) {
  // The keys are lower case and the argument is lowered before the look-up; an unknown language
  // gives -1. "niederländisch" and "holländisch" share index 9.
  static const QHash<QString, int> index{
      {QStringLiteral("chinesisch"), 0},   {QStringLiteral("dänisch"), 1},       {QStringLiteral("finnisch"), 2},
      {QStringLiteral("französisch"), 3},  {QStringLiteral("deutsch"), 4},       {QStringLiteral("hebräisch"), 5},
      {QStringLiteral("italienisch"), 6},  {QStringLiteral("japanisch"), 7},     {QStringLiteral("koreanisch"), 8},
      {QStringLiteral("niederländisch"), 9}, {QStringLiteral("holländisch"), 9}, {QStringLiteral("polnisch"), 10},
      {QStringLiteral("russisch"), 11},    {QStringLiteral("spanisch"), 12},     {QStringLiteral("schwedisch"), 13},
      {QStringLiteral("türkisch"), 14},    {QStringLiteral("englisch"), 15},     {QStringLiteral("ungarisch"), 16},
      {QStringLiteral("bosnisch"), 17},    {QStringLiteral("bulgarisch"), 18},   {QStringLiteral("kroatisch"), 19},
      {QStringLiteral("mazedonisch"), 20}, {QStringLiteral("norwegisch"), 21},   {QStringLiteral("portugiesisch"), 22},
      {QStringLiteral("serbisch"), 23},    {QStringLiteral("tschechisch"), 24}};
  return index.value(sprache.toLower(), -1);
}

QString Sprachnameuebersetzen(const QString &sprache) {
  // A known German name gives its English name in lower case; any other name comes back unchanged,
  // in its original case.
  static const QHash<QString, QString> englisch{
      {QStringLiteral("deutsch"), QStringLiteral("german")},
      {QStringLiteral("englisch"), QStringLiteral("english")},
      {QStringLiteral("arabisch"), QStringLiteral("arabic")},
      {QStringLiteral("bosnisch"), QStringLiteral("bosnian")},
      {QStringLiteral("bulgarisch"), QStringLiteral("bulgarian")},
      {QStringLiteral("dänisch"), QStringLiteral("danish")},
      {QStringLiteral("französisch"), QStringLiteral("french")},
      {QStringLiteral("hebräisch"), QStringLiteral("hebrew")},
      {QStringLiteral("italienisch"), QStringLiteral("italian")},
      {QStringLiteral("kroatisch"), QStringLiteral("croatian")},
      {QStringLiteral("mazedonisch"), QStringLiteral("macedonian")},
      {QStringLiteral("niederländisch"), QStringLiteral("dutch")},
      {QStringLiteral("norwegisch"), QStringLiteral("norwegian")},
      {QStringLiteral("polnisch"), QStringLiteral("polish")},
      {QStringLiteral("portugiesisch"), QStringLiteral("portuguese")},
      {QStringLiteral("russisch"), QStringLiteral("russian")},
      {QStringLiteral("schwedisch"), QStringLiteral("swedish")},
      {QStringLiteral("serbisch"), QStringLiteral("serbian")},
      {QStringLiteral("spanisch"), QStringLiteral("spanish")},
      {QStringLiteral("tschechisch"), QStringLiteral("czech")},
      {QStringLiteral("ungarisch"), QStringLiteral("hungarian")}};
  const auto it = englisch.constFind(sprache.toLower());
  return it == englisch.constEnd() ? sprache : *it;
}

namespace {
// Flags drawn from their colour bands and simple shapes; w x h is the whole picture.
void streifenQuer(QPainter &p, int w, int h, const QList<QColor> &farben, const QList<int> &anteile = {}) {
  // Bands run from top to bottom, and anteile, when given, needs one weight per colour. Example:
  // weights 1,2,1 on h = 40 give bands of 10, 20 and 10.
  int summe = 0;
  for (int i = 0; i < farben.size(); ++i)
    summe += anteile.isEmpty() ? 1 : anteile.at(i);
  double y = 0;
  for (int i = 0; i < farben.size(); ++i) {
    const double hoehe = h * double(anteile.isEmpty() ? 1 : anteile.at(i)) / summe;
    // Each band reaches half a pixel past its end, and the next band paints over that overlap.
    p.fillRect(QRectF(0, y, w, hoehe + 0.5), farben.at(i));
    y += hoehe;
  }
}

void streifenSenkrecht(QPainter &p, int w, int h, const QList<QColor> &farben, const QList<int> &anteile = {}) {
  // The same with bands running from left to right.
  int summe = 0;
  for (int i = 0; i < farben.size(); ++i)
    summe += anteile.isEmpty() ? 1 : anteile.at(i);
  double x = 0;
  for (int i = 0; i < farben.size(); ++i) {
    const double breite = w * double(anteile.isEmpty() ? 1 : anteile.at(i)) / summe;
    p.fillRect(QRectF(x, 0, breite + 0.5, h), farben.at(i));
    x += breite;
  }
}

void nordischesKreuz(QPainter &p, int w, int h, const QColor &grund, const QColor &kreuz, double staerke,
                     const QColor &innen = QColor(), double innenstaerke = 0) {
  p.fillRect(QRectF(0, 0, w, h), grund);
  // The vertical bar sits at 36 % of the width and the horizontal bar in the middle; an inner
  // cross is painted over the outer one with its smaller strength.
  const double x = w * 0.36;
  const double y = h * 0.5;
  auto balken = [&](const QColor &f, double s) {
    p.fillRect(QRectF(x - s / 2, 0, s, h), f);
    p.fillRect(QRectF(0, y - s / 2, w, s), f);
  };
  balken(kreuz, staerke);
  if (innen.isValid())
    balken(innen, innenstaerke);
}

void stern(QPainter &p, const QPointF &mitte, double radius, const QColor &farbe) {
  QPainterPath pfad;
  // Ten corners alternate between the outer radius and 40 % of it, starting at the top and
  // stepping 36°.
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2 == 0) ? radius : radius * 0.4;
    const double winkel = -M_PI / 2 + i * M_PI / 5;
    const QPointF punkt(mitte.x() + r * std::cos(winkel), mitte.y() + r * std::sin(winkel));
    if (i == 0)
      pfad.moveTo(punkt);
    else
      pfad.lineTo(punkt);
  }
  pfad.closeSubpath();
  p.fillPath(pfad, farbe);
}

void flaggeZeichnen(QPainter &p, int index, int w, int h) {
  const QColor weiss(Qt::white), gelb(0xFF, 0xCE, 0x00), schwarz(Qt::black);
  // Shapes are sized by m, the shorter side, so circles and stars keep their form at any ratio; an
  // index without a case paints nothing.
  const double m = qMin(w, h);
  switch (index) {
  case 0:  // China
    p.fillRect(0, 0, w, h, QColor(0xDE, 0x29, 0x10));
    stern(p, QPointF(w * 0.25, h * 0.3), m * 0.22, gelb);
    break;
  case 1: nordischesKreuz(p, w, h, QColor(0xC8, 0x10, 0x2E), weiss, h * 0.2); break;
  case 2: nordischesKreuz(p, w, h, weiss, QColor(0x00, 0x2F, 0x6C), h * 0.25); break;
  case 3: streifenSenkrecht(p, w, h, {QColor(0x00, 0x23, 0x95), weiss, QColor(0xED, 0x29, 0x39)}); break;
  case 4: streifenQuer(p, w, h, {schwarz, QColor(0xDD, 0x00, 0x00), gelb}); break;
  case 5: {  // Israel
    p.fillRect(0, 0, w, h, weiss);
    const QColor b(0x00, 0x38, 0xB8);
    p.fillRect(QRectF(0, h * 0.1, w, h * 0.15), b);
    p.fillRect(QRectF(0, h * 0.75, w, h * 0.15), b);
    const QPointF c(w / 2.0, h / 2.0);
    const double r = m * 0.2;
    // The outline is at least one pixel wide; the pen is removed again after the two triangles, so
    // the fills that follow have no outline.
    QPen stift(b, qMax(1.0, m / 16));
    p.setPen(stift);
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 2; ++k) {
      QPolygonF dreieck;
      for (int i = 0; i < 3; ++i) {
        const double winkel = -M_PI / 2 + k * M_PI + i * 2 * M_PI / 3;
        dreieck << QPointF(c.x() + r * std::cos(winkel), c.y() + r * std::sin(winkel));
      }
      p.drawPolygon(dreieck);
    }
    p.setPen(Qt::NoPen);
    break;
  }
  case 6: streifenSenkrecht(p, w, h, {QColor(0x00, 0x92, 0x46), weiss, QColor(0xCE, 0x2B, 0x37)}); break;
  case 7:  // Japan
    p.fillRect(0, 0, w, h, weiss);
    p.setBrush(QColor(0xBC, 0x00, 0x2D));
    p.drawEllipse(QPointF(w / 2.0, h / 2.0), m * 0.3, m * 0.3);
    break;
  case 8: {  // Korea
    p.fillRect(0, 0, w, h, weiss);
    const QRectF kreis(w / 2.0 - m * 0.3, h / 2.0 - m * 0.3, m * 0.6, m * 0.6);
    p.setBrush(QColor(0xCD, 0x2E, 0x3A));
    // Angles are in 1/16 degree: the upper half (0 to 180°) is red, the lower half blue.
    p.drawPie(kreis, 0, 180 * 16);
    p.setBrush(QColor(0x00, 0x47, 0xA0));
    p.drawPie(kreis, 180 * 16, 180 * 16);
    break;
  }
  case 9: streifenQuer(p, w, h, {QColor(0xAE, 0x1C, 0x28), weiss, QColor(0x21, 0x46, 0x8B)}); break;
  case 10: streifenQuer(p, w, h, {weiss, QColor(0xDC, 0x14, 0x3C)}); break;
  case 11: streifenQuer(p, w, h, {weiss, QColor(0x00, 0x39, 0xA6), QColor(0xD5, 0x2B, 0x1E)}); break;
  case 12: streifenQuer(p, w, h, {QColor(0xAA, 0x15, 0x1B), QColor(0xF1, 0xBF, 0x00), QColor(0xAA, 0x15, 0x1B)}, {1, 2, 1}); break;
  case 13: nordischesKreuz(p, w, h, QColor(0x00, 0x6A, 0xA7), QColor(0xFE, 0xCC, 0x00), h * 0.2); break;
  case 14: {  // Turkey
    const QColor t(0xE3, 0x0A, 0x17);
    p.fillRect(0, 0, w, h, t);
    p.setBrush(weiss);
    p.drawEllipse(QPointF(w * 0.38, h / 2.0), m * 0.28, m * 0.28);
    p.setBrush(t);
    p.drawEllipse(QPointF(w * 0.44, h / 2.0), m * 0.23, m * 0.23);
    stern(p, QPointF(w * 0.66, h / 2.0), m * 0.13, weiss);
    break;
  }
  case 15: {  // United Kingdom
    const QColor b(0x01, 0x21, 0x69), r(0xC8, 0x10, 0x2E);
    p.fillRect(0, 0, w, h, b);
    // The wide white diagonals first, the narrow red ones over them, then the white cross and the
    // red cross on top.
    p.setPen(QPen(weiss, h * 0.2));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    p.setPen(QPen(r, h * 0.07));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(w / 2.0 - h * 0.17, 0, h * 0.34, h), weiss);
    p.fillRect(QRectF(0, h * 0.33, w, h * 0.34), weiss);
    p.fillRect(QRectF(w / 2.0 - h * 0.1, 0, h * 0.2, h), r);
    p.fillRect(QRectF(0, h * 0.4, w, h * 0.2), r);
    break;
  }
  case 16: streifenQuer(p, w, h, {QColor(0xCE, 0x29, 0x39), weiss, QColor(0x47, 0x70, 0x50)}); break;
  case 17: {  // Bosnia and Herzegovina
    p.fillRect(0, 0, w, h, QColor(0x00, 0x23, 0x95));
    QPolygonF dreieck;
    dreieck << QPointF(w * 0.3, 0) << QPointF(w * 0.75, 0) << QPointF(w * 0.75, h);
    p.setBrush(QColor(0xFE, 0xCB, 0x00));
    p.drawPolygon(dreieck);
    break;
  }
  case 18: streifenQuer(p, w, h, {weiss, QColor(0x00, 0x96, 0x6E), QColor(0xD6, 0x26, 0x12)}); break;
  case 19: {  // Croatia
    streifenQuer(p, w, h, {QColor(0xFF, 0x00, 0x00), weiss, QColor(0x17, 0x17, 0x96)});
    const double s = m * 0.1;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 3; ++j)
        p.fillRect(QRectF(w / 2.0 - 1.5 * s + j * s, h * 0.3 + i * s, s, s),
                   (i + j) % 2 == 0 ? QColor(0xFF, 0x00, 0x00) : weiss);
    break;
  }
  case 20: {  // North Macedonia
    const QColor sonne(0xF8, 0xE9, 0x2E);
    p.fillRect(0, 0, w, h, QColor(0xD2, 0x00, 0x00));
    const QPointF c(w / 2.0, h / 2.0);
    p.setPen(QPen(sonne, qMax(1.0, m / 10)));
    // Eight rays every 45°, each reaching the picture's width from the middle; the clip set by
    // Flaggenbild cuts them at the edge.
    for (int i = 0; i < 8; ++i) {
      const double winkel = i * M_PI / 4;
      p.drawLine(c, QPointF(c.x() + w * std::cos(winkel), c.y() + w * std::sin(winkel)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(sonne);
    p.drawEllipse(c, m * 0.18, m * 0.18);
    break;
  }
  case 21: nordischesKreuz(p, w, h, QColor(0xBA, 0x0C, 0x2F), weiss, h * 0.28, QColor(0x00, 0x20, 0x5B), h * 0.14); break;
  case 22: {  // Portugal
    // Green and red bands split the width 2 : 3.
    streifenSenkrecht(p, w, h, {QColor(0x04, 0x6A, 0x38), QColor(0xDA, 0x29, 0x1C)}, {2, 3});
    p.setBrush(QColor(0xFF, 0xE9, 0x00));
    p.drawEllipse(QPointF(w * 0.4, h / 2.0), m * 0.22, m * 0.22);
    break;
  }
  case 23: streifenQuer(p, w, h, {QColor(0xC6, 0x36, 0x3C), QColor(0x0C, 0x40, 0x76), weiss}); break;
  case 24: {  // Czech Republic
    streifenQuer(p, w, h, {weiss, QColor(0xD7, 0x14, 0x1A)});
    QPolygonF keil;
    keil << QPointF(0, 0) << QPointF(w * 0.5, h / 2.0) << QPointF(0, h);
    p.setBrush(QColor(0x11, 0x45, 0x7E));
    p.drawPolygon(keil);
    break;
  }
  default: break;
  }
}
}  // namespace

QPixmap Flaggenbild(int index, const QSize &groesse) {
  // An empty pixmap for an index outside 0..Flaggenanzahl-1 or for an empty size.
  if (index < 0 || index >= Flaggenanzahl || groesse.isEmpty())
    return {};
  QPixmap bild(groesse);
  bild.fill(Qt::transparent);
  // The flag fills the width at 3:2 and sits in the middle of the picture.
  const int w = groesse.width();
  // Example: 24 x 24 gives a flag of 24 x 16, moved down by 4 pixels; a picture lower than 2/3 of
  // its width keeps its full height.
  const int h = qMin(groesse.height(), qMax(1, w * 2 / 3));
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(0, (groesse.height() - h) / 2);
  // The clip keeps lines and rays inside the flag area.
  p.setClipRect(0, 0, w, h);
  p.setPen(Qt::NoPen);
  flaggeZeichnen(p, index, w, h);
  p.setClipping(false);
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  p.setBrush(Qt::NoBrush);
  // The gray frame is drawn without antialiasing, so it stays one sharp pixel wide.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.drawRect(0, 0, w - 1, h - 1);
  p.end();
  return bild;
}

QString Flaggenbildhtml(int index, const QSize &groesse) {
  const QPixmap bild = Flaggenbild(index, groesse);
  if (bild.isNull())
    return {};
  QByteArray daten;
  QBuffer puffer(&daten);
  puffer.open(QIODevice::WriteOnly);
  bild.save(&puffer, "PNG");
  // The img tag gets the requested size, so the transparent margins around the flag are part of
  // the picture.
  return QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\">")
      .arg(QString::fromLatin1(daten.toBase64()))
      .arg(groesse.width())
      .arg(groesse.height());
}
