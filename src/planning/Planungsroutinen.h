#pragma once
#include "platform/Datensatz.h"
#include "platform/Tabelle.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

class TVerbindung;

// The rules of the tour planner that do not depend on its window: what an item of a tour
// shows, the capacity windows, the next free day, and the booking operations that write
// tours. Every write runs in one transaction and reports its failure ("Fehlerhafte
// SQL-Abfrage." or the conflict message of the table).

// --- Items -------------------------------------------------------------------------------------

// What the item of one tour is made from (a row of the tour query and its look-ups).
struct TPlanfuehrung {
  int zaehler = 0;
  QDateTime von;
  QDateTime bis;
  int themennr = 0;
  int guidenr = 0;               // 0: none
  bool guidegefunden = false;    // guidenr is a row of guides
  int guidefarbe = 0;
  QString gruppenname;           // display name of the group
  QString gruppenbeschreibung;
  QString subthema;              // titel of the sub-topic row, empty when there is none
  QString kategorie;
  QString ansprechpartner;       // first name and name of the contact row, empty when none
  QString altersstruktur;
  QString sprache;
  QString guides;                // gebuchteguidesspalte
  QVariant teilnehmerzahl;       // NULL: no participant line
  QDate reserviertbis;
  bool bestaetigt = false;
  bool storno = false;
  bool absage = false;
  bool nichterschienen = false;
  int raumbelegungszaehler = 0;
  int gesplittetvon = 0;
  bool webanfragen = false;      // web booking requests name the tour
};

// The item text: group (bold), description, sub-topic (bold), "(category)", contact, age
// structure, language, "Guide(s): ..." and "#participants", each line only when it has a
// value. Values are escaped for the rich text.
QString Fuehrungstextbilden(const TPlanfuehrung &f);

// A tour without a real guide: no guide at all or the placeholder guide.
bool Platzhalterguide(int guidenr, int platzhalterguide);
// Counts as unassigned: neither called off nor cancelled and without a real guide.
bool Fuehrungnichtzugeordnet(const TPlanfuehrung &f, int platzhalterguide);

// Pictures of a tour item: 50 reserved (rounded shape), 52 confirmed, else 53 without a real
// guide or 51; 58 cancelled, called off or no-show overrides; 72 added when a room is booked.
struct TPlanbilder {
  QList<int> bilder;
  bool abgerundet = false;
};
TPlanbilder Fuehrungsbilderermitteln(const TPlanfuehrung &f, int platzhalterguide);

// Colours of a tour item: #B6CAEA; the topic's colour with calendar topic colours; else the
// guide's colour when the guide line is shown. Gradient to the lightened colour when asked for.
// Web requests: magenta track, and hatched without gradient while the tour has no real guide.
struct TPlanfarben {
  QColor farbe;
  QColor farbeBis;
  QColor spur;
  bool schraffiert = false;
};
TPlanfarben Fuehrungsfarbenermitteln(const TPlanfuehrung &f, int themenfarbe, int platzhalterguide, bool themenfarben,
                                     bool farbverlauf);
// Colours of a guide-absence item (#B6CAEA or the guide's colour).
TPlanfarben Abwesenheitsfarbenermitteln(int guidefarbe, bool farbverlauf);

// "1 Führung nicht zugeordnet!" / "n Führungen nicht zugeordnet!"; empty for 0 or less.
QString Nichtzugeordnettext(int anzahl);
// "1 Führung nicht bestätigt!" / "n Führungen nicht bestätigt!"; empty for 0 or less.
QString Nichtbestaetigttext(int anzahl);

// The balloon of a tour item: the time text, then the first lines of the item text without tags.
QString Planhinweisbilden(const QString &zeittext, const QString &itemtext);

// --- Capacity ----------------------------------------------------------------------------------

struct TKapazitaetseintrag {
  int fuehrung = 0;
  int beginn = 0;  // cells from the first shown row
  int ende = 1;    // first cell after the tour
  int teilnehmer = 0;
};
// The day is cut into windows of minuten / 15 cells (at least one) from cell 0; a window is
// over capacity when the distinct tours lying on any of its cells have more than
// maxteilnehmer participants together. Answers the windows over capacity; none when either
// limit is 0 or less.
QList<int> Kapazitaetsfensterermitteln(const QList<TKapazitaetseintrag> &eintraege, int zeilen, int maxteilnehmer, int minuten);
int Kapazitaetsfensterbreite(int minuten);

// --- Next free day -----------------------------------------------------------------------------

// Limits per weekday, index 0 Monday … 6 Sunday (the topic's mo … so).
using TWochengrenzen = std::array<int, 7>;
// The first day after ab on which the topic is free: fewer tours than the day's limit, or no
// tour at all with a limit of 0; a limit of -1 never frees a day. A tour counts on the day it
// starts on. Searched up to maxTage days; an invalid date when none is free.
QDate Naechsterfreiertag(const QDate &ab, const QList<QDateTime> &termine, const TWochengrenzen &grenzen, int maxTage);

// --- Booking operations ------------------------------------------------------------------------

// The last topic (in the order of thema) whose offer is angebot; 0 when there is none.
int Angebotsthemaermitteln(TVerbindung &verbindung, int angebot);

// A new tour from von to bis with the settings' defaults (placeholder guide, payment, journey,
// language, origin, reservation, booking number, arrival 30 minutes before), and the history
// row "Datensatz angelegt". With thema > 0 the tour gets the topic; with themenwerte the
// topic's length sets the end and its meeting point is taken. The fee is computed last, from
// the final topic, guide and times. The new key; -1 when a write failed (reported).
int Planfuehrunganlegen(TVerbindung &verbindung, const QDateTime &von, const QDateTime &bis, int thema, bool themenwerte);

// The planner's moves post the times plain, without stamp or history row; the arrival moves with
// the start, and the fee and the derived columns follow the row as stored. gezeigt holds what
// the planner showed of the tour's times (von, bis, ankunft, as read, not as drawn) and its state
// (Zeilenstandfeld: a room booking changed elsewhere since stays, and the user is told): when another
// workstation changed them since, nothing is stored and the user is told so. Each answers false
// when the tour is gone, its times were changed elsewhere or a write failed (reported).

// Moves a tour to new times and, with thema > 0 and another topic than its own, to that topic
// (the topic's length sets the end, price and reduced price follow). With raumbuchungloeschen
// the tour's room booking is removed.
bool Planfuehrungverlegen(TVerbindung &verbindung, int fuehrung, const TDatensatz &gezeigt, const QDateTime &von, const QDateTime &bis,
                          int thema, bool raumbuchungloeschen);

// Rebooking: the tour starts at neuerBeginn and keeps its length; its room booking is removed.
// With splitteile every other part of its split gets the same start and length. teilegezeigt
// holds, by key, what the user saw of the other parts' times: a part whose times another
// workstation changed since keeps them and is named to the user; the others still move. A part
// it lacks is held to the row as locked now.
bool Planfuehrungumbuchen(TVerbindung &verbindung, int fuehrung, const TDatensatz &gezeigt, const QDateTime &neuerBeginn,
                          bool splitteile, const QHash<int, TDatensatz> &teilegezeigt = {});
// The tours of the split group gesplittetvon, by key, each with its times (von, bis, ankunft) as
// stored now; none for a key that is not positive or when the read failed.
QHash<int, TDatensatz> Splittteilzeiten(TVerbindung &verbindung, int gesplittetvon);

// Copy and merge: a new tour one hour later with the tour's values and the participants of
// all parts of its split, the placeholder guide and the tour's booking number. A number is
// drawn and not used, as the counter always advanced here. The new key; -1 on failure.
int Planfuehrungzusammenfuehren(TVerbindung &verbindung, int fuehrung);

// Deletes a tour with the rows that exist only for it (room bookings included) and writes
// the history row "Datensatz gelöscht" with it, only while the tour holds what the planner read
// (stand: the tour query's Zeilenstandfeld(TStandtabelle::Fuehrungen), Wiegezeigt). Reports nothing: the
// caller tells a result other than Ok (Fuehrungloeschenmeldung) over the day read again.
TSchreibergebnis Planfuehrungloeschen(TVerbindung &verbindung, int fuehrung, const QVariant &stand, QString *grund = nullptr);

// Starts of the topic's tours of the days beginn to ende, for the next free day.
QList<QDateTime> Thementermineermitteln(TVerbindung &verbindung, int thema, const QDate &beginn, const QDate &ende,
                                        bool *ok = nullptr);

// The tours among fuehrungen that web booking requests name.
QSet<int> Webanfragenfuehrungen(TVerbindung &verbindung, const QList<int> &fuehrungen);
