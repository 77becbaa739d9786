#pragma once
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class QWidget;
class TVerbindung;

// The invoicing run over the shown tours. Several workstations may run it at once: each tour
// is claimed for a run under the run's file number, only while it is still open (exportiert
// empty, no other run's claim), so no two runs take the same tour; the file number comes from a
// counter in the database that gives every run its own number. The claimed tours get their
// stamp (exportiert) only once the run's file is complete, in one transaction; a run cut off
// before that (the server went away) is settled by the next run: its tours are stamped when
// its file is complete, else given free.

struct TRechnungslaufergebnis {
  bool ok = true;          // false: the run failed (fehler says whether its file was written)
  int anzahl = 0;          // tours exported
  QString datei;           // the export file (written also when no tour was taken)
  QString dateinummer;     // its number
  QString fehler;          // the user's message when ok is false
  QList<int> fuehrungen;   // the tours taken, in list order
  int anderswo = 0;        // tours shown as open that a run at another workstation took meanwhile
};

// A tour is invoiced by this run when it is open, confirmed, and paid by invoice (payment type
// "rechnung" in any letter case, nothing else) or a no-show.
bool Zahlungsartistrechnung(const QString &zahlungsart);

// Draws the file number of a run: the shared counter, raised first to the configured number
// when that is higher (so a number set in the configuration still counts). nullopt on a
// database error.
std::optional<int> Exportdateinummerziehen(TVerbindung &verbindung, const QString &konfiguriert);
// Gives the number back while no later number was drawn. 1 back, 0 kept, -1 error.
int Exportdateinummerzuruecknehmen(TVerbindung &verbindung, int gezogen);

// The run over these tours (list order): claims, export file, stamps, and unless nurdatei one
// Word invoice per tour from its origin's template. Settings from Konfig; the new file number
// is not stored here. The file is complete or not there at all; when it cannot be written the
// claims are released and nothing counts as invoiced. When the stamps cannot be written after
// the file is complete, ok is false, anzahl and fuehrungen tell what the file holds, and the
// next run stamps them.
// offenGezeigt: the tours the list showed without an export stamp; those of them that another
// run took meanwhile (or still holds) are counted in anderswo.
TRechnungslaufergebnis Rechnungslaufausfuehren(TVerbindung &verbindung, const QList<int> &fuehrungen, bool nurdatei,
                                               QWidget *fenster = nullptr, const QSet<int> &offenGezeigt = {});
// "Es wurde 1 Rechnung erstellt." / "Es wurden n Rechnungen exportiert.", and when another
// workstation's run took tours of the period, how many.
QString Rechnungslaufmeldung(int anzahl, int anderswo = 0);

// Clears the invoicing stamp of these tours, in one transaction. False when it failed.
bool Rechnungslaufstornieren(TVerbindung &verbindung, const QList<int> &fuehrungen);
// Sets each tour's price from its sub-topic (when it has one other than 0) or its topic:
// preiserm for a reduced tour, else preis; one transaction. Tours whose topic row is gone
// keep their price. False when it failed.
bool Preiseneuberechnen(TVerbindung &verbindung, const QList<int> &fuehrungen);
