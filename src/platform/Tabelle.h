#pragma once
#include "Bedingung.h"
#include "Datensatz.h"

#include <QHash>
#include <functional>
#include <optional>

class TVerbindung;

// How a write ended: done, refused because another workstation changed the row since it was
// read, refused because the row is gone, or an SQL error.
enum class TSchreibergebnis { Ok, Konflikt, Geloescht, Fehler };

// A thin gateway to one table: find a row by key, insert, update the changed
// columns, delete, select by condition. Nothing is held in memory but the
// column list.
class TTabelle {
public:
  TTabelle(TVerbindung &verbindung, const QString &name, const QString &schluessel = QStringLiteral("zaehler"));

  const QString &name() const { return m_name; }
  const QString &schluessel() const { return m_schluessel; }
  TVerbindung &verbindung() const { return m_verbindung; }

  // Checks that the table exists and reads its columns and text widths (columns the server
  // computes are left out: they are never written).
  bool oeffnen();
  // Opens the tables with one statement for all of them (the start opens about fifty). False
  // when one could not be opened (its letzterFehler() says why); the others are open then.
  static bool alleOeffnen(TVerbindung &verbindung, const QList<TTabelle *> &tabellen);
  bool offen() const { return m_offen; }
  // Opens the table on first use; true when it is open.
  bool bereit() { return m_offen || oeffnen(); }
  const QStringList &spalten() const { return m_spalten; }
  bool hatSpalte(const QString &spalte) const;
  // Width of a text column in characters, -1 for anything else.
  int breite(const QString &spalte) const;
  // A value of a column as the forms show it: a decimal with its places ("6,50"), a date
  // "dd.mm.yyyy", a date with time "dd.mm.yyyy hh:mm", a time "hh:mm", yes/no "ja"/"nein";
  // anything else as a list shows it. Empty for NULL.
  QString feldtext(const QString &spalte, const QVariant &wert) const;
  // The error text of the last statement, empty when it succeeded: a later statement that goes
  // through clears what an earlier one left.
  QString letzterFehler() const { return m_fehler; }

  // A new row buffer with every column NULL.
  TDatensatz neuerDatensatz() const;
  std::optional<TDatensatz> finden(const QVariant &schluesselwert);
  // Inside a transaction: the row as stored now, locked against other writers until the
  // transaction ends. nullopt when it is gone (letztesErgebnis() Geloescht, failing the
  // transaction) or cannot be read (Fehler; meldung() says why). A row found gone, here as in
  // aendern() and zusammenfuehren(), ends the editor that shows it (Eigenezeile).
  std::optional<TDatensatz> sperren(const QVariant &schluesselwert);
  // dazu: further expressions of the rows, each with its name ("… AS feld"), read in the same
  // statement (what a view reads beside the row, such as its state).
  QList<TDatensatz> auswaehlen(const TBedingung &bedingung = {}, const QStringList &ordnung = {}, int grenze = -1,
                               const QStringList &dazu = {});
  std::optional<TDatensatz> ersten(const TBedingung &bedingung = {}, const QStringList &ordnung = {});
  int anzahl(const TBedingung &bedingung = {});
  bool leer() { return anzahl() == 0; }

  // Inserts the row (NULL columns and the key are left to the database) and
  // stores the new key in the buffer. An invalid QVariant on failure.
  QVariant einfuegen(TDatensatz &datensatz);
  // Updates the columns that differ from the snapshot, and only while the row still holds the
  // snapshot's values in those columns (another workstation's change is never overwritten).
  // Without a snapshot every column is written, as long as the row exists. False on a
  // conflict, a row deleted meanwhile or an error: letztesErgebnis() says which and
  // letzterFehler() holds the message for the user. auchPruefen names columns that must
  // still hold the snapshot's value even where this write leaves them unchanged.
  bool aendern(const TDatensatz &datensatz, const TDatensatz *vorher = nullptr, const QStringList &auchPruefen = {});
  TSchreibergebnis letztesErgebnis() const { return m_ergebnis; }
  // The last write was refused because a text is longer than its column.
  bool zuLang() const { return m_zulang; }
  // After a failed save: whether the form keeps what its user typed instead of showing the
  // stored row again. It keeps it when the server could not be reached (saved again once it is
  // back), another workstation's lock stood in the way (saved again at once), a text is too
  // long (to be shortened), a row the write names is gone (verweisFehlt(): the user names
  // another) or a conflict was merged (zusammengefuehrt(): the form shows the merged row);
  // after an unmerged conflict, a row deleted meanwhile or another error the
  // stored row shows. Also answers for the writes of the same connection around this one (a
  // transaction the save belongs to).
  bool eingabenBehalten() const;
  // What to tell the user about the last failed write: the conflict or deleted message, the
  // text that is too long, the refusal of the check before the write, or "Fehlerhafte
  // SQL-Abfrage." for an error.
  QString meldung() const;
  static QString meldungKonflikt();
  // Another workstation's lock stood in the way (a deadlock, a lock wait): nothing was stored,
  // and the same save may go through when tried again. The other may be storing or deleting.
  static QString meldungGesperrt();
  // Change stamps (when and by whom a row was changed last): written with every save, but not
  // held to the snapshot, so that two saves of different fields both go in.
  static bool istStempel(const QString &spalte);
  // After a conflict: reads the row as stored now and merges into `eigen` what its user changed
  // against `vorher` (TDatensatz::zusammenfuehren); `vorher` becomes the stored row, so that a
  // second save stores the kept entries, checked against it. Returns the columns changed
  // elsewhere; nullopt when the row is gone or cannot be read (letztesErgebnis() and meldung()
  // say which).
  std::optional<QVector<TDatensatz::Fremdaenderung>> zusammenfuehren(TDatensatz &eigen, TDatensatz &vorher);
  // The last write met a conflict and its row was merged: the form shows the merged row.
  bool zusammengefuehrt() const { return m_zusammengefuehrt; }
  static QString meldungGeloescht();
  // Rows are deleted only through Zeilenloeschen (src/core), which runs this with the keys of
  // the rows it deleted, in its transaction.
  static bool nachlaufAusfuehren(TVerbindung &verbindung, const QString &tabelle, const QVariantList &schluessel);

  // Cuts a text to the column's width, by characters (code points, as the server counts).
  // Inserts and updates refuse a text longer than its column ("höchstens N Zeichen", see
  // meldung()) instead of storing less than was typed; texts the program makes itself
  // (derived columns, history, logs) are cut with these on purpose before they are written.
  QVariant zuschneiden(const QString &spalte, const QVariant &wert) const;
  void zuschneiden(TDatensatz &datensatz) const;
  // The message for a text longer than its column ("… höchstens N Zeichen …"), empty when it fits.
  QString zulang(const QString &spalte, const QVariant &wert) const;
  // Characters of a text as the server counts them (a surrogate pair is one).
  static int zeichenzahl(const QString &text);

  // Work that must follow every write through any object of a table, in the same transaction
  // (an index the program keeps beside the table): it gets the keys of the rows written or
  // deleted and the columns written (empty: the whole row). When it fails, so does the write.
  using TNachlauf = std::function<bool(TVerbindung &verbindung, const QVariantList &schluessel, const QStringList &spalten)>;
  static void nachlaufSetzen(const QString &tabelle, TNachlauf nachlauf);
  // Work that follows every write and delete of every table, under a name (set again: replaced;
  // empty: removed): it gets the table and the keys. When it fails, so does the write.
  using TFolge = std::function<bool(TVerbindung &verbindung, const QString &tabelle, const QVariantList &schluessel)>;
  static void folgeSetzen(const QString &name, TFolge folge);
  // A check that must precede every insert and update through any object of a table that
  // writes a value other than NULL into one of spalten, in the same transaction (whether the
  // rows the written values name are still there): it gets the row as it will be stored and
  // the columns written. Empty: the write goes on; a text: the write is refused with that
  // message for the user, who keeps the entries (verweisFehlt()); nullopt: the check itself
  // failed. Writes that set none of spalten run as before.
  using TVorlauf = std::function<std::optional<QString>(TVerbindung &verbindung, const TDatensatz &zeile, const QStringList &spalten)>;
  static void vorlaufSetzen(const QString &tabelle, const QStringList &spalten, TVorlauf vorlauf);
  struct TVorpruefung;  // one check as set, with its columns
  // The last write was refused because a row it names is gone (the check of vorlaufSetzen).
  bool verweisFehlt() const { return m_verweisfehlt; }

  // Before a write: nothing of the last one's outcome counts any more.
  void neuerVersuch();

private:
  const TNachlauf *nachlauf() const;
  bool hatFolgen() const;
  bool folgenAusfuehren(const QVariantList &schluessel, const QStringList &spalten) const;
  // The check of vorlaufSetzen when this write needs it: it sets one of its columns.
  const TVorpruefung *vorlauf(const TDatensatz &zeile, const QStringList &spalten) const;
  // Runs that check inside the write's transaction; false when the write must not go on
  // (refused or failed, with what the user is told).
  bool vorlaufPruefen(const TVorpruefung *pruefung, const TDatensatz &zeile, const QStringList &spalten);
  void spalteUebernehmen(const QString &spalte, const QVariant &zeichen, const QString &typ, const QVariant &nachkomma,
                         const QString &spaltentyp);
  bool oeffnenAbschliessen();
  QString spaltenListe(const QStringList &ordnung) const;
  // False (with the message, failing a running transaction) when a text does not fit its column.
  bool passt(const QString &spalte, const QVariant &wert);
  TVerbindung &m_verbindung;
  QString m_name;
  QString m_schluessel;
  void verbindungsfehlerMerken();
  QStringList m_spalten;
  QHash<QString, int> m_breiten;  // lower-case column name → characters
  struct Art {
    enum Form { Sonst, Zahl, Datum, DatumZeit, Zeit, JaNein } form = Sonst;
    int nachkomma = 0;
  };
  QHash<QString, Art> m_arten;  // lower-case column name → how a form shows it (columns not plain)
  bool m_offen = false;
  QString m_fehler;
  QString m_meldung;  // what to tell the user about the last write (conflict, deleted, too long)
  TSchreibergebnis m_ergebnis = TSchreibergebnis::Ok;
  bool m_zulang = false;  // the last write was refused for a text too long
  bool m_voruebergehend = false;  // the last write met a deadlock or a lock wait timeout
  bool m_zusammengefuehrt = false;  // the last conflict was merged into the form's row
  bool m_verweisfehlt = false;  // the last write named a row that is gone
};
