#pragma once
#include "core/Zeilenloeschen.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

class TDatensatz;
class TVerbindung;

// --- Guides ---------------------------------------------------------------------------

// "&hinzufügen" of the guide list: a guide with the defaults of a new guide (salutation
// "Frau", German and every weekday yes, the other languages and "nicht tätig" no, colour
// C08000, creator and stamps), the language "deutsch" when the language table has it, and
// the origin when one is given (herkunft > 0); all in one transaction. The new key, 0 when
// a write failed (nothing written then; not reported).
int Guideanlegen(TVerbindung &verbindung, int benutzernr, int herkunft, const QDateTime &jetzt);

// Deletes the guide with the rows that exist only for it: its topic, offer, origin and
// language links, absences and presence periods, in one transaction. Tours that name the
// guide stay. Only while the guide holds what the list read of it (Zeilenloeschen).
TLoeschergebnis Guideloeschen(TVerbindung &verbindung, const TGezeigteZeile &guide);

// The key of the placeholder guide (Konfig.nichtgebuchterGuide); 0 when it is no number.
int Platzhalterguide();

// Whether the logged-in user may change the guide's row: a guide user only his own row, any
// other user with the tour write right. The placeholder guide needs the superuser or the
// configuration right besides.
bool Guideschreibbar(int guide);

// --- Absences (guidezeiten) -----------------------------------------------------------

// The weekday texts of a weekly absence, "Montag" .. "Sonntag", "jeden Wochentag".
QStringList Abwesenheitswochentage();

// The row as the mode buttons leave it: weekly on Mondays 08:00-13:00 without dates, or
// one-off without weekday and times, its empty dates set to today.
void Abwesenheitwiederholendsetzen(TDatensatz &zeile);
void Abwesenheiteinmaligsetzen(TDatensatz &zeile, const QDate &heute);

// The row of "&hinzufügen": weekly, whole days, Mondays, the daily times of the absence
// shown when it has some (else 00:00 to 23:45), and today 00:00 to 23:45 as its dates.
void Abwesenheitvorbelegen(TDatensatz &zeile, int guide, const TDatensatz *vorlage, const QDate &heute);

// One one-off whole-day absence per day (00:00 to 23:45), in one transaction. False when a
// write failed or the guide is gone (nothing written then; *meldung says which).
bool Abwesenheitstageanlegen(TVerbindung &verbindung, int guide, const QList<QDate> &tage, QString *meldung = nullptr);

// --- Presence periods (guideverfuegbarkeit) ---------------------------------------------

// One presence period per day from the day's beginn to its ende, in one transaction. False
// when a write failed or the guide is gone (nothing written then; *meldung says which).
bool Anwesenheitstageanlegen(TVerbindung &verbindung, int guide, const QList<QDate> &tage, const QTime &beginn,
                             const QTime &ende, QString *meldung = nullptr);

// "Alles löschen (!)": every presence period of the guide as the window shows them (gezeigt); a
// period changed or added meanwhile at another workstation stays and is handed back.
TLoeschergebnis Anwesenheitenloeschen(TVerbindung &verbindung, int guide, const QList<TGezeigteZeile> &gezeigt);
