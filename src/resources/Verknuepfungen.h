#pragma once
#include <QList>
#include <QSet>

class TVerbindung;

// The link tables that the check lists of the guide, room and room booking editors write:
// one row per pair (owner, target), no other columns.
enum class TVerknuepfung {
  GuideThemen,     // guidethemen (guidenr, themennr)
  GuideAngebote,   // guideangebote (guide, angebot)
  GuideHerkunft,   // herkunftzuordnung (guide, herkunft)
  GuideSprachen,   // guidehostsprachen (guide, sprache)
  RaumHerkunft,    // herkunftzuordnung (raum, herkunft)
  Raumgeraete,     // raumgeraete (raumzaehler = the booking, geraetzaehler)
};

// The targets linked to the owner; *ok false when the read failed (empty set then).
QSet<int> Verknuepfungenlesen(TVerbindung &verbindung, TVerknuepfung art, int besitzer, bool *ok = nullptr);

// Makes the links of the owner match a check list: for each target the list shows, a ticked
// one gets its row when it has none and an unticked one loses its rows (duplicates too).
// Targets the list does not show keep their rows. Runs in one transaction; an owner that names
// a room booking is read with a lock first. False when a statement failed or that booking is
// gone (nothing written then); *meldung gets what to tell the user, who is told by the caller.
bool Verknuepfungensetzen(TVerbindung &verbindung, TVerknuepfung art, int besitzer, const QSet<int> &angezeigt,
                          const QSet<int> &angekreuzt, QString *meldung = nullptr);
