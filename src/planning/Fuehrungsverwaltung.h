#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "core/Zeilenloeschen.h"
#include "platform/Bedingung.h"

class TVerbindung;

// What the tour list writes: its new tour and the administration of every tour it shows.
// Each routine runs its writes in one transaction, so either all tours are changed or none;
// a failure is reported ("Fehlerhafte SQL-Abfrage.") and answered false. The rights are the
// caller's to check.

// A new tour as the list creates it at the moment jetzt: today at the current hour and 30
// minutes, arrival half an hour before, the placeholder guide, the first journey type,
// "deutsch", the user's origin, reservation, booking number and the presets of the
// settings, with the history row "Datensatz angelegt". No topic, group or end yet.
// The new key; -1 when a write failed (the booking number is given back then). A placeholder
// guide deleted meanwhile makes no tour: the message names it and the setting to change, as
// does a write refused because a row it names is gone.
int Fuehrungneuanlegen(TVerbindung &verbindung, const QDateTime &jetzt);

// The addresses with their state as they are read now, named as a message names them; nullopt
// when the read failed. What a list reads of the addresses it does not show, when the user is
// asked about them.
std::optional<QList<TGezeigteZeile>> Adressenlesen(TVerbindung &verbindung, const QList<int> &gruppen);

// Deletes the tours as the view read them (Fuehrungsloeschauftrag) with their web booking
// requests: a tour changed at another workstation meanwhile stays with its web requests, and so
// does one whose room booking was changed there; *ergebnis says which. A tour gone already
// counts as deleted. Of adressen (the groups and contact persons of the tours as read when the
// user was asked, Adressenlesen; empty: none) those of the deleted tours go too, each only while
// it holds what was read and when no other tour, room booking, contact person or single-visitor
// row uses it; *behalten tells how many were kept as used, and *ergebnis names those changed.
bool Fuehrungenloeschen(TVerbindung &verbindung, const QList<TGezeigteZeile> &fuehrungen, const QList<TGezeigteZeile> &adressen,
                        TLoeschergebnis *ergebnis = nullptr, int *behalten = nullptr);

// Recomputes the derived columns of every tour (Fuehrungsspaltenaktualisieren).
bool Fuehrungsspaltenallerneuern(TVerbindung &verbindung, const QList<int> &fuehrungen);

// Books every tour on the placeholder guide (the cancel flags stay as they are) and
// recomputes its derived columns, so that the guide column follows.
bool Fuehrungenstornieren(TVerbindung &verbindung, const QList<int> &fuehrungen, int platzhalterguide);

// "Deutschland" as the group's country of every tour whose group country is empty while its
// federal state is not; then the derived columns of every tour. The number of tours whose
// country was set; -1 on failure.
int Gruppenlandsetzen(TVerbindung &verbindung, const QList<int> &fuehrungen);

// Moves every tour of the old group to the new one and deletes the old group when nothing
// uses it any more (its link rows go with it), and only while it holds what was read of it
// (Adressenlesen, when the user chose the new group). *geloescht tells whether it was deleted;
// *geaendert names it when it was kept because it changed since.
// False on failure, and for two equal or missing keys (nothing changes then).
bool Fuehrungenumgruppieren(TVerbindung &verbindung, const TGezeigteZeile &alteGruppe, int neueGruppe, bool *geloescht = nullptr,
                            QString *geaendert = nullptr);

// Deletes an address row with its link rows (categories, distribution lists, permissions,
// invoice addresses) when no tour, room booking, contact person or single-visitor row uses
// it, and only while it holds what was read of it. *geloescht: whether it was deleted (an unused
// key that does not exist counts as not). False only when a statement failed.
bool Gruppeloeschenwennfrei(TVerbindung &verbindung, const TGezeigteZeile &gruppe, bool *geloescht);
