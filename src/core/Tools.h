#pragma once
#include "platform/Datensatz.h"
#include "platform/Meldungen.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QSet>

#include <functional>
#include <optional>

class QWidget;
class TTabelle;
class TTablehistory;

// General routines that windows of every subsystem call. None keeps state of its own
// apart from the hooks that later modules register and tests replace.

// --- Folders, program and system ----------------------------------------------------

// Folder of the program file, with a trailing "/".
QString Programmverzeichnisermitteln();
// With the central flag: Konfig.zentralervorlagenpfad when it is set, else the program
// folder; without it the program folder. Always with a trailing "/".
QString Vorlagenverzeichnisermitteln(const QString &nichtbenutzt = {}, bool zentral = true);
// "Version 0.1.0 vom 07.03.2024": the program's version and the date of the program file
// in the program folder (without " vom ..." when that file is missing).
QString Versionstextermitteln();
// Login name of the user who runs the program, at most 50 characters (single login).
QString Windowsbenutzernameermitteln();
// The same, at most 15 characters (debug log).
QString Windowsbenutzernamekurzermitteln();
// Host name without domain, at most 15 characters (history rows, debug log).
QString Computernameermitteln();

// Special folders by their Windows numbers; other numbers give an empty text.
namespace Sonderordner {
constexpr int Desktop = 0x0000;
constexpr int Eigenedateien = 0x0005;  // the user's documents
constexpr int Musik = 0x000d;
constexpr int Videos = 0x000e;
constexpr int Desktopordner = 0x0010;
constexpr int Schriftarten = 0x0014;
constexpr int Vorlagen = 0x0015;
constexpr int Anwendungsdaten = 0x001a;
constexpr int LokaleAnwendungsdaten = 0x001c;
constexpr int Bilder = 0x0027;
constexpr int Benutzerprofil = 0x0028;
}
// Path of a special folder, without a trailing "/"; empty when unknown.
QString Systemordnerermitteln(QWidget *fenster, int ordnernummer);

// The default printer of the user (empty when there is none).
QString Standarddruckerlesen();
// Makes an installed printer the user's default printer (CUPS, "lpoptions -d").
// False for a name that is not an installed printer or when that failed.
bool Standarddruckersetzen(const QString &drucker);

// Subject of a mail about a visit: "<Einrichtung>, Besuch am 05.03.2024 um 10:00 Uhr", and
// without an institution name just "Besuch am …".
QString Besuchsmailbetreff(const QDateTime &von);

// --- Opening files, addresses and programs -----------------------------------------

// Web addresses open only as http, https or mailto; an address without a scheme
// ("www.beispiel.de") is taken as http. Anything else is refused with a message.
bool Webadresseoeffnen(const QString &adresse, QWidget *fenster = nullptr);
// The URL that Webadresseoeffnen would open, or an invalid URL when it refuses.
QUrl Webadressepruefen(const QString &adresse);
// Hands a mailto link to the desktop's mail program and tells nobody: false with the reason
// (one German sentence) when no program took it.
bool Mailverknuepfunguebergeben(const QUrl &link, QString *fehler = nullptr);
// Opens an existing file inside one of the folders with the desktop; where no program can show it, says where it lies.
bool Dateioeffnen(const QString &datei, const QStringList &erlaubteOrdner, QWidget *fenster = nullptr);
// True when the file (after resolving links and "..") lies inside one of the folders.
bool Dateiimordner(const QString &datei, const QStringList &ordner);
// Starts a program with an argument list (never through a shell), without waiting; it outlives this program.
bool Programmstarten(const QString &programm, const QStringList &argumente, const QString &arbeitsordner = {});

// Everything opened through the desktop goes through this hook (tests record instead of opening).
using TDesktopoeffner = std::function<bool(const QUrl &)>;
void Desktopoeffnersetzen(TDesktopoeffner oeffner);  // empty: the desktop's programs (Desktopstart)

// --- Windows shown -----------------------------------------------------------------

// Opens the user manual of a module ("adressen", "raum", "guides", "bildung" ...) from the
// folder "Handbücher" of the template folder; nothing for other words or a missing file.
void Handbuchoeffnen(QWidget *fenster, const QString &modul);
// The file of a module's manual (empty for an unknown word), whether it exists or not.
QString Handbuchdatei(const QString &modul);
void Schnittstellenbeschreibungoeffnen(QWidget *fenster);

// The calendar window belongs to the resources module, which registers it here.
// Without a registered window Kalenderanzeigen does nothing and answers false.
using TKalenderfenster = std::function<void(bool tag, bool woche, bool monat, const QDate &datum)>;
void Kalenderfenstersetzen(TKalenderfenster fenster);
bool Kalenderanzeigen(bool tag, bool woche, bool monat, const QDate &datum);
bool Kalenderverfuegbar();

// The change history viewer belongs to the statistics module, which registers it here: the
// history of a record (and of a second one), without period limit when keinDatum. Without a
// registered window the history buttons stay disabled.
using THistorienfenster = std::function<void(QWidget *eltern, const QString &tabelle, int datensatz, const QString &tabelle2,
                                             int datensatz2, bool keinDatum)>;
void Historienfenstersetzen(THistorienfenster fenster);
bool Historienfensterverfuegbar();
bool Historienfensteranzeigen(QWidget *eltern, const QString &tabelle, int datensatz, const QString &tabelle2 = {}, int datensatz2 = 0,
                              bool keinDatum = false);

// The duplicate-address window belongs to the addresses module, which registers it here.
void Datensatzbereinigungsfenstersetzen(std::function<void()> fenster);
bool Datensatzbereinigunganzeigen();

// The window "VersionsHistory" with the version history.
void Versionshistorieanzeigen();
QString Versionshistorie();

// A message box of the given kind with the given buttons whose captions are replaced,
// in order, by the texts of the list; the answer of the button pressed.
Antwort Meldungsdialoganzeigen(const QString &meldung, Meldungsart art, const QList<Antwort> &knoepfe,
                               const QStringList &beschriftungen, QWidget *eltern = nullptr);

// Has no effect (kept for the callers of the report layouts).
void Formulardrucken(const QString &formulardatei, bool flag, const QString &drucker);

// --- Look-ups in the data module ---------------------------------------------------
// Each uses the data module (Datenbank()); without one they answer empty, 0 or false.

// name of the user row with that key.
QString Benutzernameermitteln(int benutzernr);
// name of the age-structure row.
QString Altersstrukturnameermitteln(int zaehler);
// herkunft of the origin row.
QString Herkunftnameermitteln(int herkunftsnr);
// Invoice template of an origin: rechnungsausfalldatei for cancellation fees, else rechnungsdatei.
QString Rechnungsvorlageermitteln(int herkunftsnr, bool ausfall);
// The first row whose column equals the value (texts ignoring letter case only).
// The column must be a column of the table; the row found goes to *gefunden.
bool Datensatzsuchen(TTabelle &tabelle, const QString &feldname, const QVariant &wert, TDatensatz *gefunden = nullptr);
// laenge of the topic (hours), 0 when the topic is not found.
double Themenlaengeermitteln(int themennr);
// A write right of the logged-in user, tested when an action runs: without it the user is
// told "Sie haben keine Schreibrechte." and the answer is false.
bool Schreibrechtpruefen(bool recht, QWidget *fenster = nullptr);
// Stores a row buffer: the changed columns of a row with a key (against the snapshot when
// one is given, so another workstation's change is never overwritten), a row without a key
// is inserted. A failure is reported (the conflict, or "Fehlerhafte SQL-Abfrage.") and
// answered false. After success the snapshot equals the row.
// After a conflict the row is merged (Konfliktaufloesen, with the history when given) and the
// answer is false: the form shows datensatz again (tabelle.zusammengefuehrt()).
// auchPruefen: columns that must still hold the snapshot's value though this save leaves them
// (the rest of a set of columns that belong together).
bool Datensatznachspeichern(TTabelle &tabelle, TDatensatz &datensatz, TDatensatz *vorher = nullptr, TTablehistory *historie = nullptr,
                            const QStringList &auchPruefen = {});
// After a save refused because another workstation changed the row: datensatz keeps every
// entry of its user (also where the other workstation stored something else) and takes the
// stored value where only the other changed a field, vorher becomes the stored row, and the
// history (when given) starts from what the other workstation stored.
// nullopt when the row is gone or cannot be read (tabelle.meldung() says which); else the
// fields changed elsewhere (TDatensatz::zusammenfuehren).
std::optional<QVector<TDatensatz::Fremdaenderung>> Konfliktzusammenfuehren(TTabelle &tabelle, TDatensatz &datensatz, TDatensatz &vorher,
                                                                          TTablehistory *historie = nullptr);
// What the user is told after a merged conflict: the fields changed elsewhere with the value
// stored now, in the field's own format (a reference by the name of what it points to), and
// where the user had changed them as well, the user's entry, which stays in the form; whether
// entries wait for the next save, and zusatz (what else the form did about it). A value longer
// than a line of the box is shown whole in the box's details.
void Konfliktmelden(const QVector<TDatensatz::Fremdaenderung> &anderswo, bool eingabenOffen, QWidget *fenster = nullptr,
                    const QString &zusatz = {});
// Konfliktzusammenfuehren and its message (or the message why the row could not be merged).
// True when datensatz holds the merged row for the form to show.
bool Konfliktaufloesen(TTabelle &tabelle, TDatensatz &datensatz, TDatensatz &vorher, TTablehistory *historie = nullptr,
                       QWidget *fenster = nullptr);
// Whether a row buffer holds changes of its user against the snapshot (change stamps aside).
bool Eingabenoffen(const TDatensatz &datensatz, const TDatensatz &vorher);
// The columns of those changes.
QSet<QString> Eingabespalten(const TDatensatz &datensatz, const TDatensatz &vorher);
// With hinzufuegen: the guide gets the language (a guidehostsprachen row unless the pair
// exists); without: the pair's rows are deleted. An unknown language name does nothing.
// False only when a write failed (reported).
bool Guidesprachesetzen(int guidenr, const QString &sprachname, bool hinzufuegen);

// --- Texts and numbers -------------------------------------------------------------

// "Frau Erika Muster": first name and name, the salutation only when a name is there.
QString Anredenamebilden(const QString &anrede, const QString &name, const QString &vorname);
// "Muster, Erika" or with kurz "Muster, E."; either part alone when the other is empty.
QString Namevornamebilden(const QString &name, const QString &vorname, bool kurz = false);

// What the file name of a letter is made of: the tour and its addressee.
struct TDokumentfuehrung {
  int zaehler = 0;        // key of the tour
  QDateTime von;          // start of the tour
  bool institution = false;
  QString organisation;   // addressee of an institution
  QString name;           // addressee otherwise
};
// File name (without extension) for a letter of the tour in Konfig.wordformularspeicherpfad;
// the folder (per tour when Worddokumenteinordnernabspeichern) is created. A name whose
// file exists (with any extension) gets "_1", "_2" ... so that no letter is overwritten.
// Characters of the data never leave the folder. Empty (with a message) when there is
// no document folder or it cannot be created.
QString Dokumentdateinamebilden(const TDokumentfuehrung &fuehrung, const QString &dokumentname);
// The same for a tour read by its key (with its group).
QString Dokumentdateinamebilden(int fuehrungsnr, const QString &dokumentname);
// Part of a file name from data: umlauts transliterated, "/", "\", blanks and control
// characters removed.
QString Dateinamenteilbereinigen(const QString &text);

// Decimal text padded on the left with "0" to at least breite characters.
QString Zahlmitnullenauffuellen(int zahl, int breite);
// "1.234,50" → 1234.5: every "." and blank removed, decimal comma; 0 when it is no number.
double Zahltextumwandeln(const QString &text);
double Ganzzahlanteilermitteln(double zahl);
double Nachkommaanteilermitteln(double zahl);
// True when the list holds the number's decimal text, or when the number is 0.
bool Nummerinlisteenthalten(int zahl, const QStringList &liste);
// Shades a Windows colour (BGR): each part c becomes c + c * betrag / 255, limited to
// 0..255; when nothing changes (black, or white lightened) the result is white.
int Farbeaufhellen(int farbe, int betrag);

// Index of the language's flag picture (0..24), -1 for other names; not case-sensitive.
int Flaggenindexermitteln(const QString &sprache);
// English name of a German language name; other texts unchanged.
QString Sprachnameuebersetzen(const QString &sprache);
constexpr int Flaggenanzahl = 25;
// The flag picture of an index (drawn in code), a null pixmap for other indices.
QPixmap Flaggenbild(int index, const QSize &groesse = QSize(16, 16));
// The flag as an HTML image (a data URL) for rich-text labels; empty for other indices.
QString Flaggenbildhtml(int index, const QSize &groesse = QSize(16, 16));
