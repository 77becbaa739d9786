#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

#include "platform/Datumseingabe.h"  // Datumtextlesen, Uhrzeittextlesen
#include "platform/Uhr.h"           // Wandzeit

class QComboBox;
class QDateEdit;

// Plain date and time routines shared by every window. No routine keeps state and
// none depends on the locale: names and formats are our own. "Today" is Uhr::heute().
// An empty date is an invalid QDate/QDateTime (or one of the old zero dates).

// --- Names -------------------------------------------------------------------

// German month name for 1..12 ("März"); empty for any other number.
QString Monatsnameermitteln(int monat);
// Sets the German month name for 1..12; leaves the text alone for other numbers.
void Monatsnamesetzen(int monat, QString &text);
// German month name of the date's month; empty for an invalid date.
QString Monatsnamedatumermitteln(const QDate &datum);

// Two-letter German weekday without a dot by weekday number 1..7, 1 = Sunday ("So").
// Other numbers leave the text alone.
void Wochentagkurznameermitteln(int wochentagnummer, QString &text);
// Two-letter German weekday of a date ("Mo"); empty for an invalid date.
QString Wochentagkurzname(const QDate &datum);
// Full German weekday of a date ("Montag"); empty for an invalid date.
QString Wochentagname(const QDate &datum);
// 0 for "montag" .. 6 for "sonntag" regardless of letter case; -1 for any other text.
int Wochentagnummerermitteln(const QString &text);

// English weekday of the date: "Monday" with lang, else "Mon".
QString Englischwochentagermitteln(bool lang, const QDate &datum);
// English month of the date: "March" with lang, else "Mar" (May, June, July stay whole).
QString Englischmonatsnameermitteln(bool lang, const QDate &datum);
// "Thursday, 07. Mar 2024 at 09:05 h"; a year below 99 gets 2000 added.
QString Englischlangdatumbilden(const QDateTime &zeitpunkt);
// "07. Mar 2024, 09:05 h"; the year as it is.
QString Englischkurzdatumbilden(const QDateTime &zeitpunkt);

// --- Calendar arithmetic -----------------------------------------------------

int Aktuellesjahrermitteln();
QDate Jahresanfangermitteln(const QDate &datum);
QDate Monatsanfangermitteln(const QDate &datum);
QDate Monatsendeermitteln(const QDate &datum);
// Days of a month; 28 for a month number outside 1..12.
int Monatstageermitteln(int monat, int jahr);
// The Monday on or before the date (a Sunday gives the Monday six days before).
QDate Wochenanfangermitteln(const QDate &datum);
// The Sunday on or after the date.
QDate Wochenendeermitteln(const QDate &datum);
// ISO 8601 week number (0 for an invalid date). The week of 1 January may belong
// to the previous year and the last days of December to the next: *jahr gets the
// year the week belongs to.
int Kalenderwocheermitteln(const QDate &datum, int *jahr = nullptr);

// --- Texts -------------------------------------------------------------------

// Decimal text padded with "0" on the left to at least breite characters.
QString Nullenvoranstellen(int zahl, int breite);
// True for an invalid date, 30.12.1899, 02.01.1900 and any date after the year 4000.
bool Datumleerpruefen(const QDate &datum);
bool Datumleerpruefen(const QDateTime &zeitpunkt);
// "dd.mm.yyyy"; empty for an empty date.
QString Datumstextbilden(const QDate &datum);
QString Datumstextbilden(const QDateTime &zeitpunkt);
// "2024-3-7" (no leading zeros) for texts that need the year-month-day form.
// SQL itself compares with bound values, not with this text.
QString SQLDatumbilden(const QDate &datum);
// "hh:mm"; empty for an invalid time.
QString Uhrzeittextbilden(const QTime &zeit);
QString Uhrzeittextbilden(const QDateTime &zeitpunkt);
// "dd.mm.yyyy, hh:mm"; a year below 100 gets 2000 added; empty when invalid.
QString Datumuhrzeittextbilden(const QDateTime &zeitpunkt);
// Decimal hours as a time of day: 1.75 gives 01:45; 0 or less gives 00:00.
// 24 hours or more is no time of day: the result is an invalid QTime.
QTime Stundeninuhrzeitumwandeln(double stunden);
// A time plus a length in decimal hours, as Stundeninuhrzeitumwandeln reads it (whole hours,
// truncated minutes); 24 hours or more are added as hours and minutes all the same. The length is
// added on the wall clock (Wandzeit): 01:30 plus two hours ends at 03:30 on any night.
QDateTime Stundenaddieren(const QDateTime &von, double stunden);

// A text with exactly one "." gets "." and the current year appended in place
// ("24.12" becomes "24.12.2026"); then true when the text is a valid date.
bool Datumtextpruefen(QString &text);

// --- Period presets ----------------------------------------------------------

enum Zeitraum {
  ZeitraumBenutzerdefiniert = 0,
  ZeitraumVorjahr,
  ZeitraumVormonat,
  ZeitraumVorwoche,
  ZeitraumVortag,
  ZeitraumAktuellesJahr,
  ZeitraumAktuellerMonat,
  ZeitraumAktuelleWoche,
  ZeitraumAktuellerTag,
  ZeitraumNaechstesJahr,
  ZeitraumNaechsterMonat,
  ZeitraumNaechsteWoche,
  ZeitraumNaechsterTag,
  ZeitraumAlleDaten,
  ZeitraumZukuenftig,
  ZeitraumNaechsteVierWochen,
  ZeitraumJahrBisHeute,
  ZeitraumErstesHalbjahr,
  ZeitraumZweitesHalbjahr,
  ZeitraumNaechsteDreiTage,
  ZeitraumIstLeer,
  ZeitraumIstNichtLeer,
};

// The 22 entries of the period box in their order ("Benutzerdefiniert" .. "ist nicht leer").
QStringList Zeitraumliste();
// Index of an entry by its text; -1 when it is none.
int Zeitraumindex(const QString &name);
// Fills the period box with the entries, 15 visible when dropped down, "aktuelle Woche"
// selected; filling sends no change signals.
void Zeitraumlistefuellen(QComboBox *box);
// From and to date (whole days) of a period relative to Uhr::heute(). Indices 0
// ("Benutzerdefiniert"), 20, 21 ("ist leer", "ist nicht leer") and unknown ones
// leave both dates unchanged; then the result is false.
bool Zeitraumgrenzenermitteln(int index, QDate &von, QDate &bis);
bool Zeitraumgrenzenermitteln(const QString &name, QDate &von, QDate &bis);

// --- Time lists --------------------------------------------------------------

// Quarter hours "hh:00", "hh:15", "hh:30", "hh:45" of every hour from vonStunde to
// bisStunde; hours outside 0..23 add nothing.
QStringList Uhrzeitlisteerstellen(int vonStunde, int bisStunde);
// Hour of a shift time such as "08:00" (its leading digits); vorgabe when the text
// does not begin with a digit.
int Schichtstunde(const QString &text, int vorgabe);
// Fills a time box with the quarter hours of the hours vonStunde..bisStunde and shows
// the time as "hh:mm", selecting its entry when there is one (10:10 is shown without a
// selection). An invalid time or 00:00 (a time of 0) shows an empty box. The box becomes a
// time box, typed as a date field is (Zeitboxeinrichten: a text that is no time is refused as
// typing ends, and its window held); filling sends no change signals. The box keeps the time it
// was given: while it shows it, Uhrzeituebernehmen gives that time back as it is.
void Uhrzeitlistefuellen(QComboBox *box, int vonStunde, int bisStunde, const QTime &zeit);
// As above for the time of a date-time; an invalid date-time or one at or before
// 30.12.1899 00:00 (a value of 0 or less) shows an empty box.
void Uhrzeitlistefuellen(QComboBox *box, int vonStunde, int bisStunde, const QDateTime &zeit);

// The time list of the program: the hours fuehrungsbeginn..fuehrungsende of Konfig, with
// schicht the hours of Schicht1von..Schicht2bis (a shift time that does not begin with
// a digit counts as its default, 08:00 and 18:00).
void Uhrzeitlistefuellen(QComboBox *box, bool schicht, const QTime &zeit);
void Uhrzeitlistefuellen(QComboBox *box, bool schicht, const QDateTime &zeit);

// Whether a filled time box still shows the text it was filled with: nothing typed or picked since.
bool Uhrzeitunveraendert(const QComboBox *box);

// The minutes from one time to the other on the wall clock (negative when the second is earlier);
// 0 when one of them has no date.
qint64 Dauerminuten(const QDateTime &von, const QDateTime &bis);
// A day and a time of day as Wandzeit; nullopt for a time the clocks skip on that day.
std::optional<QDateTime> Zeitpunktbilden(const QDate &tag, const QTime &zeit);
// A time moved by whole days, at the same time of day; nullopt when that time does not exist
// on the new day.
std::optional<QDateTime> Tageverschieben(const QDateTime &zeitpunkt, qint64 tage);

// The date plus the time typed into the box (an empty or blank box gives midnight). A text
// that is no time, or a time that does not exist on that day, shows "Bitte geben Sie eine gültige Uhrzeit ein!", puts the focus
// into the box and gives nullopt: the caller keeps its old value, and the window is held
// (Eingabeabgelehnt).
std::optional<QDateTime> Uhrzeitauslesen(QComboBox *box, const QDate &datum);
// The same for a time that must be given: an empty or blank box is refused as well.
std::optional<QDateTime> Pflichtuhrzeitauslesen(QComboBox *box, const QDate &datum);
// The time of a box that shows a stored time (Uhrzeitlistefuellen), on that day. While the box
// still shows it, the stored time comes back unjudged, as it is: an empty one stays empty (an
// invalid QDateTime, or the zero date stored), seconds stay, and a time the clocks skip stays on
// its own day; on another day it is the same time of day, which must exist there. Only a text
// typed or picked is read, as Uhrzeitauslesen reads it, and the box then stands for the time read.
// A time refused is told, the box shows the stored time again, in the list it had, and the window
// is held (Eingabeabgelehnt): nullopt, the caller keeps its value.
std::optional<QDateTime> Uhrzeituebernehmen(QComboBox *box, const QDate &datum);

// A date field beside a time box, the two showing one stored date-time: the field shows its day,
// and keeps the day shown. An empty one shows the day of beginn (an end beside its start: a time
// typed beside an empty end lies on the start's day), today without one.
void Tagzeigen(QDateEdit *feld, const QDateTime &zeitpunkt, const QDateTime &beginn = {});
// The date-time such a pair stands for: the stored one as it is while neither was changed (an
// empty one stays empty); the box's time on a day chosen, an empty box there at midnight. A time
// refused: as Uhrzeituebernehmen.
std::optional<QDateTime> Zeitpunktuebernehmen(const QDateEdit *feld, QComboBox *box);
