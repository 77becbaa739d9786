#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include "platform/Datensatz.h"
#include "core/Eintragschreiben.h"

class TVerbindung;
class TTabelle;
class QWidget;

// Small look-ups of the tour domain (names of guides, addresses and meeting points), the
// question whether a guide who is already booked should be booked anyway, the derived columns
// of a tour and the opening of the tour planner at a day. Every value goes into SQL bound.

// Opens the tours table and reads one tour. A database fault is reported
// ("Fehlerhafte SQL-Abfrage."); a tour that is not there is not.
std::optional<TDatensatz> Fuehrunglesen(TTabelle &fuehrungen, int fuehrung);

// --- Names ------------------------------------------------------------------------------------

// "Name, Vorname"; with kurz the initials "V.N." ("n.n." for the guide "Noch niemand", any
// letter case). An initial whose name part is empty is left out. Empty when not found.
QString Guidenameermitteln(TVerbindung &verbindung, int guide, bool kurz);
// Guidenameermitteln of the tour's guidenr, then ", " and the name of every additional guide
// (guidefuehrungen). The separator is added even when the main guide gives no text.
// The row buffer needs zaehler and guidenr.
QString Fuehrungsguidesermitteln(TVerbindung &verbindung, const TDatensatz &fuehrung, bool kurz);
// organisation of an institution, else "Name, Vorname"; empty when not found.
QString Gruppennameermitteln(TVerbindung &verbindung, int gruppe);
// The same from the address's values (for rows that a query already joined).
QString Gruppennamebilden(bool institution, const QString &organisation, const QString &name, const QString &vorname);
// The same from a row holding the address columns.
QString Gruppennamebilden(const TDatensatz &gruppe);
// The address a form held was deleted at another workstation (merged into another one): the text
// for the user, naming what was typed for it and could not be stored, and the address the row
// ("Führung", "Raumbelegung") belongs to now, if any; with gespeichert, that the row was stored.
QString Adressegeloeschttext(const QString &adresse, const QStringList &eingaben, const QString &jetzt, const QString &zeile,
                             bool gespeichert);
// The meeting point's name into text; text stays as it was when the key is not found (false).
bool Treffpunktermitteln(TVerbindung &verbindung, int treffpunkt, QString &text);
// True when the guide is an additional guide of the tour (a guidefuehrungen row).
bool Guidezuordnungpruefen(TVerbindung &verbindung, int guide, int fuehrung);

// --- Guide booked twice -----------------------------------------------------------------------

// "Frau Ina Zeza ist bereits verplant von 05.03.24, 14:30 bis 05.03.24, 15:30. Soll dieser
// trotzdem gebucht werden?" (the salutation and name empty when the guide is not found).
QString Guideverplantmeldungbilden(TVerbindung &verbindung, int guide, const QDateTime &andererBeginn,
                                   const QDateTime &anderesEnde);

// Whether the guide may be booked for the tour's period von..bis: true for no guide, the
// placeholder guide and a guide whose other tours (as main guide, starting from one day before
// von up to bis) do not overlap the period. On an overlap false, unless fragen is set and the
// user answers "&Ja" to the question naming the clashing tour (the last one by start).
// A failed query is reported and answered false.
bool Guidedoppelbuchungpruefen(TVerbindung &verbindung, int guide, int fuehrung, bool fragen, const QDateTime &von,
                               const QDateTime &bis, int platzhalterguide);
// The same with the placeholder guide of Konfig (nichtgebuchterGuide).
bool Guidedoppelbuchungpruefen(TVerbindung &verbindung, int guide, int fuehrung, bool fragen, const QDateTime &von,
                               const QDateTime &bis);

// --- Derived columns --------------------------------------------------------------------------

// "Vidora, Rezor, Radu, P.": the main guide long, then every additional guide that exists short.
// A failed read sets *ok false (a guide that is not there is left out).
QString Fuehrungsguidesspaltebilden(TVerbindung &verbindung, int fuehrung, int guidenr, bool *ok = nullptr);
// A text from mail or web forms: a leading "<br>" dropped, every other "<br>" a line break ("\r").
QString Zeilenumbruechebereinigen(const QString &text);

// Recomputes the derived columns of one tour: gebuchteguidesspalte, gesamtpreisspalte (own
// price with minimum price, in cents) and the remarks cleaned of "<br>". Writes only the columns
// that changed, in one statement. True when the guide text changed. A failed read or write
// writes nothing and is reported, or with ok given left to the caller (*ok false).
// No rights test of its own: it follows a save, split or assignment that was allowed.
bool Fuehrungsspaltenaktualisieren(TVerbindung &verbindung, int fuehrung, bool *ok = nullptr);
// The same columns computed for a row as it is about to be stored, set into it (texts cut to
// the columns of fuehrungen). False when a read failed.
bool Fuehrungsspaltenberechnen(TVerbindung &verbindung, const TTabelle &fuehrungen, TDatensatz &zeile);
// The summary of the tour's guide requests (rows of guideanfragenabsagen): absageguides ("C.D.:07.05."
// per decline), guiderechnungerhaltenspalte (per invoice received) and the newest request in
// letzteguideanfrage, set into the row. False when the requests could not be read.
bool Fuehrungsanfragenzusammenfassen(TVerbindung &verbindung, const TTabelle &fuehrungen, TDatensatz &zeile);
// Columns of one tour set by an action of the user's outside the tour form: one recorded write
// (Eintragschreiben) with the derived columns following. bedingung: what those columns must
// still hold, else nothing is written (Konflikt).
TEintragsergebnis Fuehrungsspaltenschreiben(TVerbindung &verbindung, int fuehrung, const QVariantHash &werte,
                                            const QVariantHash &bedingung = {});
// The same for an action that posts the columns plain (a guide assigned, a room booking's key
// emptied with the booking): no stamp and no history row, the same check against another
// workstation, the derived columns following.
TEintragsergebnis Fuehrungsspaltenposten(TVerbindung &verbindung, int fuehrung, const QVariantHash &werte,
                                         const QVariantHash &bedingung = {});
// After a write of the rows a tour's summaries come from (guide requests, additional guides):
// the summaries and derived columns of the tour posted plain, in the caller's transaction.
// False when they could not be read or written.
bool Fuehrungsableitungenposten(TVerbindung &verbindung, int fuehrung);
// The columns of a tour that summarise other tables (requests, booked guides): derived, never
// a user's entry.
const QStringList &Fuehrungszusammenfassungsspalten();
// The columns of a tour that are checked and kept as one: the times (start, end, arrival), and
// the four participant counts. The fee is no part of them: it is computed with the store.
const QList<QStringList> &Fuehrungsspaltensaetze();
// The fee of a tour row from its guide, topic, start and end, set into it: what a store that
// moves the times computes with them. False when they could not be read (nothing set). With
// vomGuide the guide's hourly rate counts, else the topic's (Konfig.honorarabhaengigvomguide).
bool Fuehrungshonorarsetzen(TVerbindung &verbindung, TDatensatz &zeile, bool vomGuide);
bool Fuehrungshonorarsetzen(TVerbindung &verbindung, TDatensatz &zeile);
// The end of a tour that starts at von, at the time of bis, as the close stores it: on the start's
// day, unless bis lies on the next day already and would then end before the start (a tour past
// midnight, whose end a length computed). bis as it is when one is invalid.
QDateTime Fuehrungsendeausrichten(const QDateTime &von, const QDateTime &bis);
// What keeps a tour's times from being stored: an end before the start, an arrival after it.
// Empty when they hold (an invalid time checks nothing).
QString Fuehrungszeitenfehler(const QDateTime &ankunft, const QDateTime &von, const QDateTime &bis);
// "Das Ende liegt vor dem Beginn der Führung.": a typed end that is refused. was names what
// ends ("Abwesenheit", "Anwesenheit", "Raumbelegung", "Aktivität").
QString Endevorbeginntext(const QString &was = QStringLiteral("Führung"));
// Whether a span ends before it begins: both are given and the end is the earlier. An empty
// side checks nothing.
bool Endevorbeginn(const QDateTime &beginn, const QDateTime &ende);
// The arrival of a tour whose start moves from altvon to neuvon: the same time before the start.
// Invalid when one of them is.
QDateTime Ankunftverschieben(const QDateTime &ankunft, const QDateTime &altvon, const QDateTime &neuvon);

// --- Tour planner -----------------------------------------------------------------------------

// The tour planner belongs to the planning module, which registers it here. Until then
// Planungoeffnen does nothing and answers false.
using TPlanungsfenster = std::function<void(const QDate &tag)>;
void Planungsfenstersetzen(TPlanungsfenster fenster);
bool Planungverfuegbar();
// Opens the planner modally at the day.
bool Planungoeffnen(const QDate &tag);

// --- Tour booking form ------------------------------------------------------------------------

// The tour booking form registers itself here, so that the windows that open it (tour list,
// planner, reservations, reminders, day overview) need not know it. The form is opened on a
// tour's key; neu says the caller has just created the tour (and drawn its booking number): when
// the user cancels it, the form itself removes the tour with the rows that exist only for it and
// gives the number back if no later one was drawn; the caller does nothing more than re-query.
// Until a form is registered Fuehrungsformularoeffnen does nothing and the callers keep their
// buttons disabled.
struct TFuehrungsformularergebnis {
  bool geoeffnet = false;       // a form was shown
  bool abbruch = true;          // the user cancelled
  bool Datengeaendert = false;  // something was saved
};
using TFuehrungsformularfenster = std::function<TFuehrungsformularergebnis(QWidget *eltern, int fuehrung, bool neu)>;
void Fuehrungsformularsetzen(TFuehrungsformularfenster fenster);
bool Fuehrungsformularverfuegbar();
TFuehrungsformularergebnis Fuehrungsformularoeffnen(QWidget *eltern, int fuehrung, bool neu = false);
