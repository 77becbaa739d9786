#pragma once
#include "platform/Datensatz.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class TVerbindung;

// The change history (table nutzerhistorie) and the placeholder use list
// (table textfeldernutzen).

// The part of a table text after its first "\"; the whole text when it has none.
QString Tabellennameermitteln(const QString &tabelle);

// Appends one history row through the data module: user from Konfig, time from
// the clock, this computer's name; texts longer than their column are cut.
// Never fails visibly: without a data module or on a database error no row is
// written and the answer is false.
bool Nutzerhistorieschreiben(const QString &vorgang, int datensatz, const QString &tabelle, const QString &feldname = {},
                             const QString &alterWert = {}, const QString &neuerWert = {});
// The same on a given connection, so that the row belongs to a transaction the
// caller has open there (and is rolled back with it). nutzer replaces
// Konfig.Benutzername when given.
bool Nutzerhistorieschreiben(TVerbindung &verbindung, const QString &vorgang, int datensatz, const QString &tabelle,
                             const QString &feldname = {}, const QString &alterWert = {}, const QString &neuerWert = {},
                             const std::optional<QString> &nutzer = std::nullopt);

// Compares a snapshot of a row with its current values and writes one history
// row "Datensatz geändert" per changed field. Take the snapshot when the form
// opens, call d() with the stored row when it closes.
class TTablehistory {
public:
  TTablehistory() = default;
  // tabellentext: what the rows name as table; empty: the row buffer's table
  // (a query's row passes its statement text).
  explicit TTablehistory(const TDatensatz &datensatz, const QString &tabellentext = {});

  // Takes a new snapshot.
  void merken(const TDatensatz &datensatz);
  // Another workstation changed the row from `vorher` to `jetzt`: those columns start from the
  // stored value, so that its changes are not written as this user's.
  void anderswoGeaendert(const TDatensatz &vorher, const TDatensatz &jetzt);
  bool leer() const { return m_namen.isEmpty(); }
  const QStringList &FeldNamen() const { return m_namen; }
  const QStringList &FeldWerte() const { return m_texte; }
  // The snapshot's value of a field (letter case ignored); invalid when it has none.
  QVariant Feldwert(const QString &feld) const;
  // Whether aktuell shows another text in a field than the snapshot (one the snapshot lacks
  // counts as changed): what this user changed since the history started.
  bool geaendert(const TDatensatz &aktuell, const QString &feld) const;
  QString Tabellentext;

  // One row per changed field (key, audit stamps and change stamps skipped);
  // true when at least one was written. Afterwards the snapshot is the current
  // row, so that a second call writes only what changed since.
  bool d(const TDatensatz &aktuell);
  // The same on a given connection (inside the caller's transaction).
  bool d(TVerbindung &verbindung, const TDatensatz &aktuell);
  // Only the named columns (a store of part of a row): their snapshot moves, the others keep theirs.
  // mitStempelvon: who changed the row last is compared too, for a save that stamps before it
  // takes its history (a changed letzteaenderungvon is then a change the history names).
  bool d(TVerbindung &verbindung, const TDatensatz &aktuell, const QStringList &spalten, bool mitStempelvon = false);
  // The named columns take the row's values as their snapshot, without a history row: what
  // was read back or derived is nobody's change.
  void uebernehmen(const TDatensatz &zeile, const QStringList &spalten);

  // A value as the history shows it: empty for NULL, dates "dd.mm.yyyy" (with
  // " hh:mm:ss" when the time is not midnight), numbers with a decimal comma,
  // yes/no as "1" and "0".
  static QString Feldtext(const QVariant &wert);
  // The columns not compared (mitStempelvon: letzteaenderungvon is).
  static bool Feldausgenommen(const QString &feldname, bool mitStempelvon = false);

private:
  bool vergleichen(TVerbindung *verbindung, const TDatensatz &aktuell, const QStringList *spalten = nullptr,
                   bool mitStempelvon = false);
  QStringList m_namen;
  QStringList m_texte;
  QVector<QVariant> m_werte;
  QString m_tabelle;
};

// Placeholder use list: true when the placeholder is switched on (a row with
// that name, letter case ignored), or when the list is empty (all on). A list
// that cannot be read counts as empty.
bool Textfeldnutzungpruefen(const QString &feldname);
bool Textfeldnutzungpruefen(TVerbindung &verbindung, const QString &feldname);
// Switches a placeholder on (adds its row) or off (removes it). False when the
// write failed (reported with "Fehlerhafte SQL-Abfrage.").
bool Textfeldnutzungsetzen(const QString &feldname, bool wert);
bool Textfeldnutzungsetzen(TVerbindung &verbindung, const QString &feldname, bool wert);
