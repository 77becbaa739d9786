#pragma once
#include <QDateTime>
#include <QString>

class TVerbindung;
class TDatensatz;

// Questions about one guide: absent or present during a period, and short texts of the guide's
// languages, topics, offers and origins for lists.

// Whether one absence row (table guidezeiten) blocks the period von..bis. Touching ends count.
// A weekly row applies on its weekday ("jeden Wochentag": every day) from wiederholendanfang to
// wiederholendende inclusive, as far as they are set, to the day on which the period starts.
bool Guideabwesenheitblockiert(const TDatensatz &eintrag, const QDateTime &von, const QDateTime &bis);
// True when none of the guide's absence rows blocks the period.
bool Guideabwesenheitenpruefen(TVerbindung &verbindung, int guide, const QDateTime &von, const QDateTime &bis);
// True when the guide has no presence periods (guideverfuegbarkeit) or one of them meets the period.
bool Guideanwesenheitpruefen(TVerbindung &verbindung, int guide, const QDateTime &von, const QDateTime &bis);

// "Deu,Eng, andere": the first three letters of each language row; empty, "andere" and
// "sonstige" languages give ", andere" once at the end.
QString Guidesprachenermitteln(TVerbindung &verbindung, int guide);
// The first ten letters of each topic's planning title (planungstitel) or name, joined by ",".
QString Guidethemenermitteln(TVerbindung &verbindung, int guide, bool planungstitel);
// The first ten letters of each offer, joined by ",".
QString Guideangeboteermitteln(TVerbindung &verbindung, int guide);
// The first ten letters of each origin, joined by ",".
QString Guideherkuenfteermitteln(TVerbindung &verbindung, int guide);

// True when the guide is assigned to no origin or to the one named (letter case ignored).
bool Guideherkunftpruefen(TVerbindung &verbindung, int guide, const QString &herkunft);

// Records (or with zurueckziehen withdraws) a guide's interest in a tour and tells the user.
// False when it was refused (the tour deleted at another workstation) or failed: a view that
// shows the tour reads again.
bool Guideinteressesetzen(TVerbindung &verbindung, int fuehrung, int guide, bool zurueckziehen);
