#pragma once
#include "Abfragemodell.h"

#include <QList>

class TDatensatz;
class TVerbindung;

// Keys per statement that reads columns by key: few round trips for a year's list, a
// statement of moderate length.
constexpr int kNachladeblock = 2000;
// The statement that reads the columns of n for anzahl keys (bound in its "?"); empty when a
// name is unusable.
QString nachladeanweisung(const TNachladung &n, int anzahl);

// Fills the columns of nachladen into rows read by a plain query of the same statement.
// False when a read failed (reported by the connection).
bool Nachladen(TVerbindung &verbindung, const QList<TNachladung> &nachladen, QList<TDatensatz> &zeilen);
