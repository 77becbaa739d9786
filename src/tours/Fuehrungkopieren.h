#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <utility>

class TVerbindung;
class TTabelle;
class TDatensatz;

// Copying tours, splitting a tour over several parts and repeating a tour as a date series.
// Every routine writes in one transaction: either all of its rows are stored or none, and a
// failed write is reported ("Fehlerhafte SQL-Abfrage.").

// What the routines take from the settings and the logged-in user.
struct TFuehrungsvorgaben {
  int benutzernr = 0;
  QString benutzername;               // history rows
  QString vollstaendigerbenutzername; // letzteaenderungvon of a copy
  int platzhalterguide = 0;           // guide of new copies and parts; 0: none
  int maximaleTeilnehmerzahl = 15;    // per group, for the suggested number of parts
  bool teilnehmerinlehreraufsplitten = false;
  bool honorarabhaengigvomguide = false;
  bool schreibrecht = false;          // the user's write right for tours, tested by every routine
  // Recomputes the derived columns of a new tour (guide text ...) on the same connection; optional.
  std::function<void(int fuehrung)> spaltenaktualisieren;
};
TFuehrungsvorgaben FuehrungsvorgabenausKonfig();

// The yes/no columns of the tour table (TINYINT(1)), which a new tour stores as 0 where it
// leaves them empty. False when they could not be read.
bool Fuehrungsjaneinspalten(TVerbindung &verbindung, QStringList &spalten);
// The same with the derived columns (Fuehrungsspaltenaktualisieren) recomputed on that connection.
TFuehrungsvorgaben FuehrungsvorgabenausKonfig(TVerbindung &verbindung);

// --- Copy -------------------------------------------------------------------------------------

// Copies a tour; an invalid start or end keeps the source's. The copy keeps the booking number,
// gets the placeholder guide (an audio guide stays), a fresh fee and no split group.
// The key of the copy; -1 without the write right, when the source is gone or a write failed
// (each reported).
int Fuehrungkopieren(TVerbindung &verbindung, int quelle, const QDateTime &von, const QDateTime &bis, const TFuehrungsvorgaben &vorgaben);

// One copy per start and end; a source with a main room booking gets a copy of it per copy, as a
// series. The keys of the copies; empty when nothing was stored (source not found or a write
// failed, then nothing at all is stored).
QList<int> Fuehrungserieeintragen(TVerbindung &verbindung, int quelle, const QList<std::pair<QDateTime, QDateTime>> &termine,
                                  const TFuehrungsvorgaben &vorgaben);

// --- Split ------------------------------------------------------------------------------------

// The distribution of N participants over k parts: the first rest parts get proFuehrung + 1,
// the others proFuehrung. Without aufteilen every part gets all N.
struct TSplittaufteilung {
  int teile = 0;
  int proFuehrung = 0;
  int rest = 0;
  QString text;  // "Führungen mit 17 Teilnehmern." or one line "1: 17 Teiln.\r" per part
};
TSplittaufteilung Aufteilungberechnen(int teilnehmer, int teile, bool aufteilen);

// The suggested number of parts: N / maximum group size rounded (half to even), at least 2;
// a maximum of 0 or less counts as the default 15.
int Splittteilevorschlagen(int teilnehmer, int maximaleTeilnehmerzahl);
// One more part when more than 20 participants would fall on each (once only).
int Splittteilestartberechnung(int teilnehmer, int teile);

// What the split dialog is given and gives back.
struct TSplittwahl {
  int teilnehmer = 0;    // N
  QString frage;         // "Eine Führung mit N Teilnehmer aufsplitten in:"
  int teile = 2;         // the suggestion in, the choice out
  bool aufteilen = true; // "Teilnehmer aufteilen"
};
// Shows the split dialog; false when it was cancelled.
using TSplittdialog = std::function<bool(TSplittwahl &wahl)>;

// Splits a tour: the dialog chooses the parts; the tour keeps the first share, new tours take
// the others, all in the tour's split group, each with a history row "Datensatz gesplittet".
// Refused when another workstation changed the tour's participants or split group after it
// was read (the split would count them twice). A part split from a tour an invoicing run has
// taken is invoiced with it: it carries the group's export stamp, or the claim of the run that
// still goes, so that no later run exports the booking again. False without the write right,
// when the tour is not found, the dialog was cancelled or a write failed (reported).
bool Fuehrungaufsplitten(TVerbindung &verbindung, int fuehrung, const TSplittdialog &dialog, const TFuehrungsvorgaben &vorgaben,
                         QList<int> *neueFuehrungen = nullptr);

// Sums of teilnehmerzahl and zuzahlendeteilnehmer over the tour's split group (the tour alone when
// it belongs to none); (0, 0) for a key that is not positive or not found.
std::pair<int, int> Splittteilnehmersummieren(TVerbindung &verbindung, int fuehrung);

// How a part of a split tour is named to the user (all parts share their time): its booking
// number, else its topic, with its start.
QString Splittteilname(TVerbindung &verbindung, const TDatensatz &teil);
// Posts a part of a split tour (Eintragschreiben, plain: no stamp, no history row): `neu` holds
// its key and what this user carries over. A column another workstation changed in that part
// since this user read it (`gesehen`; null: not checked) keeps the stored value, a set of
// columns that belong together (the times, the four counts) all of its values, and each column
// kept is named in *nichtuebernommen ("part (its start): caption: value"). The part's total
// price follows its counts, its fee new times. `gesehen` then takes what was written. False on a write error.
bool Splittteilschreiben(TVerbindung &verbindung, TTabelle &tabelle, const TDatensatz &neu, TDatensatz *gesehen,
                         QStringList *nichtuebernommen);
