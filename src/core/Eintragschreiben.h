#pragma once
#include "platform/Datensatz.h"
#include "platform/Tabelle.h"

#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class TTablehistory;
class TVerbindung;

// One store of a row by the logged-in user, recorded: in one transaction (a savepoint of the
// caller's, when one runs) the row is locked and read, each column and each set of columns that
// belong together is compared with what the user read, what the user entered is written with
// the change stamps and a history row per column, and what the program derives is written
// plain. On any failure nothing of it stays.
struct TEintrag {
  // BeiEingaben: stamped when the store writes an entry of the user's; Immer: also without
  // one (a change of the row that no column holds); Nie: never.
  enum class TStempel { BeiEingaben, Immer, Nie };
  // Ablehnen: a column (or set) another workstation changed since it was read refuses the whole
  // store (a form merges and asks again); Behalten: it keeps the stored value and is named, the
  // rest is written.
  enum class TFremd { Ablehnen, Behalten };
  // Which columns get a history row. Eingaben: the user's entries and what follows from them.
  // Alles: every column whose value differs from the history's start and was not changed by
  // another workstation since it was read (a form's close: what changed since it opened, its
  // earlier plain posts and the derived columns too). Keine: none, for an action that posts
  // plain; the history's start moves with what it writes.
  enum class TAufzeichnung { Eingaben, Alles, Keine };

  QVariant schluessel;
  // The values this store leaves in the row; only the columns it holds are looked at.
  TDatensatz zeile;
  // What the user read: a column of zeile that differs from it is an entry. A column it lacks
  // counts as read now (no check).
  TDatensatz gelesen;
  // Columns the program derives itself (summaries of other tables): written plain.
  QStringList abgeleitet;
  // Columns that are checked and kept as one.
  QList<QStringList> saetze;
  // Values that follow from the row as it will be stored (a total from the counts): set into
  // the row given, written with the store. One that follows from the user's entries is part of
  // them; one the row as found already called for (a stale total brought up to date) is
  // nobody's and written plain. False: they could not be computed, and nothing is stored.
  std::function<bool(TVerbindung &verbindung, TDatensatz &zeile)> folgewerte;
  TStempel stempel = TStempel::BeiEingaben;
  TFremd fremd = TFremd::Ablehnen;
  TAufzeichnung aufzeichnung = TAufzeichnung::Eingaben;
  // With Alles: who changed the row last (letzteaenderungvon) is recorded too when it changed, for
  // a close that stamps before it takes its history.
  bool stempelvonaufzeichnen = false;
  // This user's history of the row: its rows start from the snapshot, and every column written
  // or found stored alike moves it. Without one they start from the stored value.
  TTablehistory *historie = nullptr;
  // What the history rows name as table when no historie is given (else the table's name).
  QString historientabelle;
};

struct TEintragsergebnis {
  TSchreibergebnis ergebnis = TSchreibergebnis::Fehler;
  // The row as stored after the write (also when there was nothing to write); on a conflict
  // the row as found.
  TDatensatz gespeichert;
  QStringList eingaben;  // the columns written as this user's, each with a history row
  QStringList geschrieben;  // every column the store changed, stamps and derived columns too
  bool gestempelt = false;
  // Behalten: the columns that kept another workstation's value, with what this store meant
  // to write (eingabe).
  QVector<TDatensatz::Fremdaenderung> behalten;
  // After a failure: what to tell the user, and whether a form keeps what was typed (the
  // server was gone, another workstation's lock, a text too long).
  QString meldung;
  bool zulang = false;
  // A row a link of the entry names was deleted at another workstation (meldung says which).
  bool verweisfehlt = false;
  bool eingabenBehalten = false;
  bool ok() const { return ergebnis == TSchreibergebnis::Ok; }
};

TEintragsergebnis Eintragschreiben(TTabelle &tabelle, const TEintrag &eintrag);

// What to tell the user after an action that wrote through the table failed: the table's own
// message (a conflict, a row gone, a text too long, a link refused), or that another
// workstation's lock ended the action, also where that came after the table's statement.
QString Schreibfehlermeldung(const TTabelle &tabelle);

// The stamp columns of a store: when and by whom.
void Stempelsetzen(TTabelle &tabelle, TDatensatz &zeile);

// A few columns of one row set by an action of the user's outside a form: recorded, with the
// stamps. bedingung: what those columns must still hold, else nothing is written and the
// answer is Konflikt (another workstation was first).
TEintrag Spalteneintrag(const QVariant &schluessel, const QVariantHash &werte, const QVariantHash &bedingung = {});
TEintragsergebnis Spaltenschreiben(TTabelle &tabelle, const QVariant &schluessel, const QVariantHash &werte,
                                   const QVariantHash &bedingung = {});
// The same for an action that posts its columns plain (a link emptied, a key assigned): no
// stamp and no history row, with the same check against another workstation.
TEintrag Schlichteintrag(const QVariant &schluessel, const QVariantHash &werte, const QVariantHash &bedingung = {});
TEintragsergebnis Spaltenposten(TTabelle &tabelle, const QVariant &schluessel, const QVariantHash &werte,
                                const QVariantHash &bedingung = {});

// While it lives, a write carries the keys of links kept on purpose (a deleted guide's, a
// deleted age structure's) as they stand, also when their row is gone: the master data a split
// tour gives its parts are copied, not picked. A key picked anew is checked as ever.
class TVerweisuebernahme {
public:
  TVerweisuebernahme();
  ~TVerweisuebernahme();
  TVerweisuebernahme(const TVerweisuebernahme &) = delete;
  TVerweisuebernahme &operator=(const TVerweisuebernahme &) = delete;
};

// Whether the rows that the links among spalten of a row of tabelle name (a group, a contact, a
// room booking) are still there, read with a shared lock inside the caller's transaction: a
// delete that checked before this write is waited for and its rows are not named, one that
// checks after it sees the link. A key of a link kept on purpose is carried over as it stands
// while a TVerweisuebernahme lives. Empty when they are there, the message for the user when
// one is gone, nullopt on a failed read. Every write through a table object runs it
// (Verweiseanmelden, at the data module's start); a write of its own SQL calls it. A row found
// gone ends the editor that shows it (Eigenezeile).
std::optional<QString> Verweisepruefen(TVerbindung &verbindung, const QString &tabelle, const TDatensatz &zeile, const QStringList &spalten);
void Verweiseanmelden();
// The same check for a write of its own SQL, inside the caller's transaction: verweise holds the
// links the write names (a column of tabelle → the key it holds). Empty when their rows are there;
// else what to tell the user: the row that is gone (then nothing of the write may be stored), or
// the failed read (which fails the transaction).
QString Verweisesichern(TVerbindung &verbindung, const QString &tabelle, const QVariantHash &verweise);
// The same for many rows that name one key each through one column (a distribution list).
QString Verweisesichern(TVerbindung &verbindung, const QString &tabelle, const QString &spalte, const QList<int> &schluessel);
// A copy, a series or a new row made from another row names no row that was gone already when
// the row was read: older rows may still name an address deleted before its delete cleared every
// link. Such links of zeile (a row of tabelle) are emptied, each with the text that names it (a
// contact's name); what the caller's transaction sees is read without a lock, so that a row a
// delete takes while the write runs is still met by the write's own check. False when the read failed.
bool Verwaisteverweiseleeren(TVerbindung &verbindung, const QString &tabelle, TDatensatz &zeile);

// The table object for a table on a connection: the data module's own when it is the module's
// connection (its columns are read already), else one of its own.
class TTabellenzugang {
public:
  TTabellenzugang(TVerbindung &verbindung, const QString &name);
  TTabellenzugang(const TTabellenzugang &) = delete;
  TTabellenzugang &operator=(const TTabellenzugang &) = delete;
  TTabelle &operator*() { return *m_tabelle; }
  TTabelle *operator->() { return m_tabelle; }

private:
  std::optional<TTabelle> m_eigene;
  TTabelle *m_tabelle = nullptr;
};
