#pragma once
#include <QList>
#include <QSet>
#include <QStringList>

class TVerbindung;

// The link tables that the check lists of the editors write: one row per pair (owner, target), no
// other columns. Every tick and untick of such a list goes through Verknuepfungensetzen.
enum class TVerknuepfung {
  GuideThemen,     // guidethemen (guidenr, themennr)
  GuideAngebote,   // guideangebote (guide, angebot)
  GuideHerkunft,   // herkunftzuordnung (guide, herkunft)
  GuideSprachen,   // guidehostsprachen (guide, sprache)
  RaumHerkunft,    // herkunftzuordnung (raum, herkunft)
  Raumgeraete,     // raumgeraete (raumzaehler = the booking, geraetzaehler)
  BenutzerHerkunft,  // herkunftzuordnung (benutzer, herkunft)
  ThemaHerkunft,     // herkunftzuordnung (thema, herkunft)
  MailvorlageAngebote,  // mailvorlagenangebote (mailvorlage, angebot)
  GruppeKategorien,     // gruppennrkategorienr (gruppennr, kategorienr)
  GruppeVerteiler,      // gruppennrverteilerprionr (gruppennr, verteilerprionr)
  VerteilerGruppen,     // gruppennrverteilerprionr (verteilerprionr = the list, gruppennr)
  FuehrungInteresse,    // interesseanfuehrung (fuehrung, guide)
  FuehrungGuides,       // guidefuehrungen (fuehrung, guide): the additional guides of a tour
};

class QListWidget;


// What a check list shows: the targets of its items (item i names the target schluessel[i]; an
// item without a positive key is left out) and those ticked.
struct TListenhaken {
  QSet<int> angezeigt;
  QSet<int> angekreuzt;
};
TListenhaken Listenhakenlesen(const QListWidget *liste, const QStringList &schluessel);

// The targets linked to the owner; *ok false when the read failed (empty set then).
QSet<int> Verknuepfungenlesen(TVerbindung &verbindung, TVerknuepfung art, int besitzer, bool *ok = nullptr);

// Makes the links of the owner match a check list: for each target the list shows, a ticked
// one gets its row when it has none and an unticked one loses its rows (duplicates too).
// Targets the list does not show keep their rows. Runs in one transaction; the owner and every
// target newly ticked are read with a lock first (Verweisesichern). False when a statement failed
// or one of them is gone (nothing written then); *meldung gets what to tell the user, who is told
// by the caller.
bool Verknuepfungensetzen(TVerbindung &verbindung, TVerknuepfung art, int besitzer, const QSet<int> &angezeigt,
                          const QSet<int> &angekreuzt, QString *meldung = nullptr);
// Takes every link of the owner away (an address that died leaves its distribution lists), in
// the caller's transaction or one of its own. False when a statement failed.
bool Verknuepfungenleeren(TVerbindung &verbindung, TVerknuepfung art, int besitzer, QString *meldung = nullptr);
