#pragma once
#include <QVariant>

class QComboBox;

// Combo boxes that show a stored column through the entries of a lookup list (a key in the
// item data, or, for boxes without item data, the text itself). A stored value the list lacks
// is kept: it gets an entry of its own, shown as it is, so that a box the user did not touch
// gives back exactly what was stored, and a window writes only what the user changed.
namespace Nachschlagebox {
// Selects the entry of the value: an exact match of the item data, or of the text in boxes
// without item data. NULL selects an entry without value (or none). Any other value that is not
// listed is added as an entry of its own (one added earlier for another value goes again).
void wertSetzen(QComboBox *box, const QVariant &wert);
// The value of the chosen entry: its item data, else its text; NULL without a choice and for
// an entry without text and data.
QVariant wert(const QComboBox *box);
}
