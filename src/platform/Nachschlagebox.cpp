/*
 * Shows a stored value in a combo box and reads it back. wertSetzen first removes any entry it
 * added earlier for an unlisted value, then matches by item data when any other entry carries
 * data, else by text, and adds a marked entry when nothing matches; wert prefers the current
 * entry's data over its text.
 */
#include "Nachschlagebox.h"

#include "Datensatz.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {
// Marks the entry that holds a stored value missing from the list.
constexpr int kFremdwert = Qt::UserRole + 40;

bool ohneWert(const QVariant &w) { return !w.isValid() || w.isNull(); }

// Entries added for unlisted values are left out, so they cannot switch the box to matching by
// data.
bool mitDaten(const QComboBox *box) {
  for (int i = 0; i < box->count(); ++i)
    if (!box->itemData(i, kFremdwert).toBool() && box->itemData(i).isValid())
      return true;
  return false;
}
}

namespace Nachschlagebox {

void wertSetzen(QComboBox *box, const QVariant &wert) {
  const QSignalBlocker sperre(box);
  for (int i = box->count() - 1; i >= 0; --i)
    if (box->itemData(i, kFremdwert).toBool())
      box->removeItem(i);
  const bool daten = mitDaten(box);
  int index = -1;
  // For NULL, an entry with empty text whose data is null or 0 is chosen, e.g. ('', 0).
  if (ohneWert(wert)) {
    // The entry that stands for no value, when the list has one.
    for (int i = 0; i < box->count() && index < 0; ++i)
      if (box->itemText(i).isEmpty() && (!daten || ohneWert(box->itemData(i)) || box->itemData(i).toInt() == 0))
        index = i;
  } else {
    for (int i = 0; i < box->count() && index < 0; ++i) {
      if (daten ? (box->itemData(i).isValid() && TDatensatz::wertGleich(box->itemData(i), wert))
                : box->itemText(i) == wert.toString())
        index = i;
    }
    if (index < 0) {
      box->addItem(wert.toString(), daten ? wert : QVariant());
      index = box->count() - 1;
      box->setItemData(index, true, kFremdwert);
    }
  }
  if (box->isEditable() && index < 0)
    box->setEditText(QString());
  box->setCurrentIndex(index);
}

QVariant wert(const QComboBox *box) {
  const int i = box->currentIndex();
  if (i < 0)
    return {};
  const QVariant daten = box->itemData(i);
  if (daten.isValid() && !daten.isNull())
    return daten;
  const QString text = box->itemText(i);
  return text.isEmpty() ? QVariant() : QVariant(text);
}

}
