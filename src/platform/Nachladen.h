#pragma once
#include "Abfragemodell.h"

#include <QList>

class TDatensatz;
class TVerbindung;

// Fills the columns of nachladen into rows read by a plain query of the same statement.
// False when a read failed (reported by the connection).
bool Nachladen(TVerbindung &verbindung, const QList<TNachladung> &nachladen, QList<TDatensatz> &zeilen);
