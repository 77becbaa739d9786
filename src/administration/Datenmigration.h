#pragma once
#include <QString>
#include <functional>

class TVerbindung;

// The one-time migration to version 8.0: derived columns of addresses and tours, business
// address blocks of institutions, federal states out of the country fields, "<br>" out of tour
// remarks, and the rows "Deutschland", "Herr" and "Frau". Runs in one transaction.

struct TMigrationsergebnis {
  bool ok = false;
  int adressen = 0;   // addresses read
  int fuehrungen = 0; // tours read
  int laender = 0;    // countries removed because they are federal states
  QString fehler;
};

// fortschritt(schritt, anzahl) after every row; anzahl = addresses + tours + countries.
// verbindung is the data module's connection: the address columns are recomputed on it.
TMigrationsergebnis Datenmigrationausfuehren(TVerbindung &verbindung, const std::function<void(int, int)> &fortschritt = {});
