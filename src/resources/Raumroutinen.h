#pragma once
#include "core/Zeilenloeschen.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>

class TDatensatz;
class TVerbindung;
class QWidget;

// --- Rooms ------------------------------------------------------------------------------

// "&hinzufügen" of the room list: a room with creator and stamps. The new key, 0 when the
// write failed (not reported).
int Raumanlegen(TVerbindung &verbindung, int benutzernr, const QDateTime &jetzt);
// Deletes the room as the list read it, with its origin rows; its bookings stay.
TLoeschergebnis Raumloeschen(TVerbindung &verbindung, const TGezeigteZeile &raum);
// Whether the room counts as available at the moment: no "nicht verfügbar" start, now
// before it, or now after its end (an empty end counts as the earliest date).
bool Raumverfuegbar(const TDatensatz &raum, const QDateTime &jetzt);

// --- Room bookings ----------------------------------------------------------------------

// The detail sheet of one booking (with its room and address, as the booking list reads it),
// printed after the printer dialog or previewed. False when the booking does not exist.
bool Raumdetailsdrucken(QWidget *eltern, int belegung, bool preview, const QString &titel);

// The times of a booking as closing the editor stores them: a start later than the end moves
// the end to the start's day (keeping its time); when the start is still later, the end
// becomes start + 1:30, as it does for an empty end. Without a start both are left alone.
void Raumbelegungszeitennormalisieren(QDateTime &von, QDateTime &bis);

// "Serie" of the room booking editor: the booking becomes the head of its series
// (serienzaehler = its key) and one copy per day, from the day's beginn to its ende, joins
// it; all in one transaction. The number of copies; -1 when the booking is gone or a write
// failed (nothing written then; not reported). meldung gets what the user is to read when
// another workstation took the booking or a row it links to; it stays empty for a failed query.
int Raumbelegungserieanlegen(TVerbindung &verbindung, int quelle, const QList<QDate> &tage, const QTime &beginn,
                             const QTime &ende, int benutzernr, QString *meldung = nullptr);

// --- Room planner -----------------------------------------------------------------------

// The cells of a booking on the planner, counted from the first shown row (beginnstunde):
// the start by its hour (0 before the first row) and quarter (15-20, 21-40, 41-59 add 1, 2,
// 3); the end by the end's time of day when that is later than the start's, else one hour
// after the start, its quarter adding 1, 2, 3, 4 for 15-20, 21-40, 41-50, 51-59. At least one
// cell long.
QPair<int, int> Raumbelegungszellen(const QDateTime &von, const QDateTime &bis, int beginnstunde);

// The header of a room column: number, name and the floor when there is one, lines split by
// the two characters "\n" as the planner header reads them.
QString Raumplanerkopf(const TDatensatz &raum);

// The item text of a booking (a row of the room booking query, contact person's first and
// last name given): the dates, the group, the contact, topic, kind of event, caterer, on-site
// contact and participants, each line only when it has a value; database text escaped.
QString Raumbelegungsplanertext(const TDatensatz &buchung, const QString &ansprechpartner);

// Asks the question (the planner's by default) and deletes the booking with its dependants, only
// while it holds stand, its state as the view read it (Zeilenstandfeld); when it heads or belongs
// to a series, asks whether the whole series goes too, and each other booking of the series goes
// only as it is read at that question. Checks the rooms write right first. After the delete
// neuLesen reads the view again; then the user learns that the booking was changed or (when the
// view had read it) deleted at another workstation, and which of the series were changed and
// kept. True when the booking is gone; a failed write is reported.
bool Raumbelegungloeschenfragen(TVerbindung &verbindung, int buchung, const QVariant &stand, QWidget *eltern,
                                const std::function<void()> &neuLesen,
                                const QString &frage = QStringLiteral("Raumbelegung wirklich löschen ?"));
