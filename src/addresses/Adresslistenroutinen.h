#pragma once
#include "core/Zeilenloeschen.h"
#include "platform/Datensatz.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class TVerbindung;

// What the address list does to one address or to all shown addresses, apart from the
// windows. Bulk changes run in one transaction (or one per block of rows for the walk over
// the whole table); a failure is answered false and nothing of the failed part is kept.
// Rights are tested by the callers, at the start of the action.

// Progress of a long walk: rows done and in all; false to stop.
using TFortschrittsmelder = std::function<bool(int erledigt, int gesamt)>;

// Copies the address: every column but the key and the stamps, name "KOPIE: " + name, the
// copier's stamps; its permission rows go with it, so a restricted address stays restricted.
// Answers the new key, 0 when that failed (reported).
int Adressekopieren(int gruppe);

// "Personen / Organisationen ordnen" over the given addresses: an institution row with a
// first name and no name becomes a person named after its organisation (its business
// address moved to the private fields when those are empty), institutions without a name
// move their private mail and homepage into the business fields. False when a write failed.
bool Adressenordnen(TVerbindung &verbindung, const QList<int> &gruppen);

// "Spalten aktualisieren" over every row of gruppen: institutions whose business block is
// empty get the private block moved there, then the display columns are recomputed. Rows are
// written only when something changed and only while they still hold what was read. False
// when a write failed or the walk was stopped.
bool Adressspaltenallesaktualisieren(TVerbindung &verbindung, const TFortschrittsmelder &fortschritt = {});

// Marks the addresses as records of the education module (webimport). False on an error.
bool Bildungsdatensaetzesetzen(TVerbindung &verbindung, const QList<int> &gruppen);

// The marker an outside import leaves in letzteaenderungvon.
inline const QString Excelimportmarke = QStringLiteral("Excelimport-+@+-");
// The addresses whose letzteaenderungvon is exactly the marker, and that condition: "importierte
// löschen" deletes them as read when it asks (Gruppenentfernen), and names those imported or
// changed since. nullopt when the read failed.
TBedingung Importiertebedingung();
std::optional<QList<TGezeigteZeile>> Importiertelesen(TVerbindung &verbindung);

// The e-mail CSV file: Windows-1252, lines ended by CR LF, fields separated by ";", header
// "Organisation;Name;Vorname;Arede;Mailadresse", one line per row whose mail address
// (email1dienst, else email) contains "@". A field holding ";", a quote or a line break is
// put in quotes (quotes doubled) so that it stays one field.
QByteArray Mailadressencsv(const QList<TDatensatz> &zeilen);

// "&Feldinhalt kopieren": "&|&" becomes a line break, then every empty line is removed.
QString Feldinhaltfuerzwischenablage(const QString &text);

// The kinds of the columns of a table (lower-case name → "janein", "datum", "datumzeit",
// "zeit", "ganzzahl", "zahl" or "text"), read from the database's column types.
QHash<QString, QString> Spaltenartenlesen(TVerbindung &verbindung, const QString &tabelle);
