/*
 * Ties a period box to its two date fields: the custom entry unlocks them, and any other entry
 * locks them and fills in the bounds Zeitraumgrenzenermitteln computes.
 */
#include "core/Zeitraumfelder.h"

#include "core/DatumundZeittools.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSignalBlocker>

void Zeitraumfelderanwenden(QComboBox *zeitraum, QDateEdit *von, QDateEdit *bis) {
  const int index = zeitraum->currentIndex();
  const bool frei = index == ZeitraumBenutzerdefiniert;
  von->setEnabled(frei);
  bis->setEnabled(frei);
  if (frei)
    return;
  QDate anfang = von->date(), ende = bis->date();
  // When Zeitraumgrenzenermitteln returns false the fields keep their current dates.
  if (Zeitraumgrenzenermitteln(index, anfang, ende)) {
    const QSignalBlocker b1(von), b2(bis);
    von->setDate(anfang);
    bis->setDate(ende);
  }
}
