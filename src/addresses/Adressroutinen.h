#pragma once
#include "core/Zeilenloeschen.h"
#include "components/Gruppenspalten.h"
#include "platform/Datensatz.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;
class TVerbindung;

// Routines that every window touching addresses calls. An address is a row of gruppen:
// an institution (institution set, the business block is its address), a person, or a
// contact person (ansprechpartnervon = key of its main address). They work through the
// table objects of the data module (Datenbank()); without one they do nothing and answer
// 0 or false. Keys are given explicitly: no routine depends on where a window left a row.

// --- Creating addresses ---------------------------------------------------------------

// Appends a new address with the defaults of a new address: creator, angelegtam and
// letzteaenderung now, letzteaenderungvon the user's full name, institution = !person,
// datennichtweiterverarbeit no, the default payment type, telefon "+49 30 " when
// Fuherung4930inTeleintragen is set; in Larvenau also the user's origin, the reminder and
// contact flags no, staat and staatdienst "Deutschland", auswebabfrage and webimport =
// ausBuchung. werte (columns of gruppen; others are ignored) are set on top, so a caller
// that makes an address from a typed name writes it in the same statement.
// Answers the new key, 0 when the write failed (reported: "Fehlerhafte SQL-Abfrage.").
// *zeile gets the stored row, usable as the snapshot of later saves.
// No rights test of its own: the creating window tests its right first.
int Gruppeanlegen(bool ausBuchung, bool person, const QVariantMap &werte = {}, TDatensatz *zeile = nullptr);

// Appends a contact person of the address gruppe: creator and stamps (not
// letzteaenderungvon), institution and datennichtweiterverarbeit no, anrede "Frau", the
// user's origin, auswebabfrage and webimport = ausBuchung, then werte on top. Answers the
// new key; 0 for gruppe <= 0 (nothing written) or a failed write (reported).
int Ansprechpartneranlegen(int gruppe, bool ausBuchung, const QVariantMap &werte = {}, TDatensatz *zeile = nullptr);

// --- Deleting ---------------------------------------------------------------------------

// Deletes the address after the question "Gruppendatensatz "<name>" wirklich löschen?" and,
// when tours, room bookings or single visitors' bookings name it, a second question that counts
// them. Only while the address holds stand, its state as the caller read it (Zeilenstandfeld);
// without one, as it is now. What names it follows (Gruppenentfernen). Needs the address write
// right ("Sie haben keine Schreibrechte."). True only when the address was deleted; a key that
// is not there asks nothing.
bool Gruppeloeschen(int gruppe, QWidget *eltern = nullptr);
bool Gruppeloeschen(int gruppe, const QVariant &stand, QWidget *eltern = nullptr);
// The delete itself (Zeilenloeschen), without questions or rights test: tours and room bookings
// that name an address as group lose group, contact and contact name, those that name it as
// contact only the contact's key (the name on the tour's day stays); its single visitors'
// bookings and its permission, category, distribution-list and billing rows go with it; a
// history row "Datensatz gelöscht" (the address's name as table text) is written; its contact
// persons stay. Each address only while it holds what the view read (wieJetzt: as it is now).
// Without mitHistorie no history row is written (the tour list's delete of the addresses of its
// tours, which records none).
TLoeschauftrag Gruppenloeschauftrag(const QList<TGezeigteZeile> &adressen, bool wieJetzt = false, bool mitHistorie = true);
TLoeschergebnis Gruppenentfernen(TVerbindung &verbindung, const QList<TGezeigteZeile> &adressen, bool wieJetzt = false,
                                 const std::source_location &aufrufer = std::source_location::current());
// Takes back a contact person the program has just created for gruppe when it is still without
// a name (and no institution): nothing was entered, so nothing is recorded. True when it went.
bool Leerenansprechpartnerzuruecknehmen(TVerbindung &verbindung, int kontakt, int gruppe);

// --- Tests ------------------------------------------------------------------------------

// True when the logged-in user may open the address: it has no gruppenbrechtigungen rows,
// or one of them names the user. A failed read answers false.
bool Gruppenberechtigungpruefen(int gruppe);
// The same test for every address at once: the keys of the addresses whose rows name other
// users only. nullopt when the read failed.
std::optional<QSet<int>> Gruppenohneberechtigung(TVerbindung &verbindung, int nutzer);
// What an action on an address the user may not open answers.
inline QString Keineloeschberechtigung() { return QStringLiteral("Sie haben keine Berechtigung diesen Datensatz zu löschen."); }

// True when another address (key other than eigenerSchluessel) has this name (as the database
// compares it), exactly this organisation (an empty name or organisation matches NULL and '' alike)
// and the same street: strasse, or strassedienst when strasse is empty, compared without letter
// case, blanks and "-", with "ß" as "ss".
bool Gruppedoppeltpruefen(const QString &name, const QString &strasse, int eigenerSchluessel, const QString &organisation);
// The street as the duplicate test compares it.
QString Strassevergleichstext(const QString &strasse);

// --- Address editor ---------------------------------------------------------------------

// The address editor belongs to a window of its own, which registers itself here. It is
// shown modally on the address (hauptadressname not empty: the label "Ansprechpartnerdatensatz
// von <name>" above it) and answers whether the address was changed.
using TAdresseditor = std::function<bool(QWidget *eltern, int gruppe, const QString &hauptadressname, int fuehrungsnr)>;
void Adresseditorsetzen(TAdresseditor editor);
// Without a registered editor the buttons that would open it stay disabled.
bool Adresseditorverfuegbar();

// Opens the address editor on the address when oeffnen is set and the address exists:
// shown when Gruppenberechtigungpruefen allows it, else "Sie haben keine Berechtigung diesen
// Datensatz zu öffnen.". fuehrungsnr -1 for none. True when the editor was shown;
// *geaendert tells whether it changed the address. Without oeffnen it only answers whether
// the address exists.
bool Adresseoeffnen(int gruppe, bool oeffnen, const QString &hauptadressname = {}, int fuehrungsnr = -1,
                    QWidget *eltern = nullptr, bool *geaendert = nullptr);

// --- Billing address --------------------------------------------------------------------

struct TRechnungsadresse {
  QString name, strasse, plz, ort, anrede, blz, bankkontonr;
};
// Gives the address a billing row when it has none (key <= 0: nothing). False when the
// write failed or the address is gone (reported).
bool Rechnungsadresseanlegen(int gruppe);
// The billing row of the address as it is (empty fields stay empty); without one the
// address's own name, street, postal code, place and salutation with empty bank fields.
// False (adresse unchanged) for a key <= 0 or when neither exists.
bool Rechnungsadresselesen(int gruppe, TRechnungsadresse &adresse);
// The same for several addresses at once (two statements): the addresses found, by key;
// nullopt when a read failed.
std::optional<QHash<int, TRechnungsadresse>> Rechnungsadressenlesen(TVerbindung &verbindung, const QList<int> &gruppen);

// --- Derived display columns ------------------------------------------------------------

// The names of the address's categories, by category key; links to missing ones skipped.
QStringList Gruppenkategorienermitteln(int gruppe);
// Recomputes the derived columns of a stored address (Gruppenspaltenberechnen) and writes
// those that changed, with the row locked meanwhile. False when the address is missing or a
// statement failed (not reported: the columns are only a display aid).
bool Gruppenspaltenaktualisieren(int gruppe);

// --- Texts ------------------------------------------------------------------------------

// "+49 30 123456": plus and country code, area code without its 0, subscriber number.
// "030 123456", "(030) 123 456", "0049 30 123456" and "123456" all give "+49 30 123456";
// an empty text and "+49 30" give an empty text. A number that cannot be read clearly
// (letters or other signs, a country code run into the number, no split between area code
// and number, an area code that is not only digits) comes back unchanged.
QString Telefonnummernormalisieren(const QString &nummer, bool vorwahlbehalten = false);

// "Sehr geehrte Frau" / "Sehr geehrter Herr" (with " Abgeordnete"/" Abgeordneter" when the
// organisation contains "Bundestag"), else "Sehr geehrte Damen und Herren".
QString Briefanredevorschlagen(const QString &anrede, const QString &organisation);

// The mail addresses of the rows, joined by trenner: email1dienst when the row has it and
// it is filled, else the first of email, email2, email2dienst that the row has; only texts
// with "@".
QString Mailadressenlisteerstellen(const QList<TDatensatz> &zeilen, const QString &trenner);

// --- Origins ----------------------------------------------------------------------------

// Adds every origin name of the users (nutzer.herkunft, by key) not yet in the list.
void Nutzerherkunftlistefuellen(QStringList &liste);
// Key of the origin named Konfig.BenutzerHerkunft (letter case ignored); 0 when the user
// has none or it is not found.
int Benutzerherkunftermitteln();
// Key of the origin of that name (letter case ignored); 0 when not found.
int Herkunftnummerermitteln(const QString &herkunft);
// Whether a record passes the origin filter: true when the list is empty, when the record
// has no origin assignment, or when one of its origins is in the list. spalte names the
// record's column of herkunftzuordnung ("Thema", "Raum", "Guide", "Benutzer", "Fuehrung");
// any other name answers false.
bool Herkunftzuordnungpruefen(int schluessel, const QString &spalte, const QStringList &herkunftsschluessel);
