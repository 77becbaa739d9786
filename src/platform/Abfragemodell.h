#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

class TDatensatz;
class TDirektabfrage;
class TVerbindung;
class QSqlQuery;

// How a grid shows a value: dates "dd.mm.yyyy" (with " hh:mm:ss" when the time is
// not midnight), times "hh:mm:ss", numbers in their shortest form with a decimal comma,
// NULL as an empty text.
QString anzeigetext(const QVariant &wert);
// The same with a field's display format: date, date-time and time values are written with
// the format (Qt notation, "hh:mm", "dd.MM.yyyy, hh:mm"); other values and an empty format
// give anzeigetext(wert).
QString anzeigetext(const QVariant &wert, const QString &format);
// Reads a number written the German way ("1.234,5", "12,50", "-3"); false when it is none.
bool deutscheZahlLesen(QStringView text, double &zahl);

// Columns of a result that its statement leaves out (long texts, which would push a
// sorted statement onto disk) and that are read by key when a value is first asked for:
// one statement "SELECT schluessel, spalten FROM tabelle WHERE schluessel IN (...)" for
// every row at once. Names come from the program, never from outside text.
struct TNachladung {
  QString tabelle;       // table the values come from
  QString schluessel;    // its key column
  QString ergebnisfeld;  // the field of the result that holds that key
  QStringList spalten;   // columns of the table
  QStringList namen;     // their names in the result, in the order of spalten
};

// The result of one SELECT. Every row is read once when the statement runs and kept in a
// compact form of its own (fixed cells, texts in one block), so reading a value costs no
// more than building it; the database result is released at once. Sorting runs the
// statement again ordered by a column of its own result.
class TAbfragemodell : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TAbfragemodell(QObject *eltern = nullptr);
  ~TAbfragemodell() override;

  // Runs sql with bound values; false with letzterFehler() (the old result stays).
  bool oeffnen(TVerbindung &verbindung, const QString &sql, const QVariantList &werte = {},
               const QList<TNachladung> &nachladen = {});
  bool oeffnen(const QSqlDatabase &db, const QString &sql, const QVariantList &werte = {},
               const QList<TNachladung> &nachladen = {});
  // Takes a query the data module has run; db is used to run it again.
  bool uebernehmen(QSqlQuery &&abfrage, const QSqlDatabase &db);
  // Runs the statement again with the current sort order.
  bool neuLaden();
  void schliessen();
  void clear() { schliessen(); }

  // Sorts by a column of the result (-1: the statement's own order). Runs the statement again.
  // Columns read afterwards by key cannot be sorted by (false).
  void sort(int spalte, Qt::SortOrder folge = Qt::AscendingOrder) override;
  bool sortieren(int spalte, Qt::SortOrder folge = Qt::AscendingOrder);
  int sortierspalte() const { return m_sortierspalte; }
  Qt::SortOrder sortierfolge() const { return m_folge; }

  QString sql() const { return m_sql; }
  QVariantList werte() const { return m_werte; }
  // What the rows are selected by, for a list that keeps its row: the statement and its values,
  // or what auswahlSetzen gave for the next statement (values that change with every read, as
  // the time of the read, left out: such a read selects the same rows).
  QVariant auswahl() const { return m_gelesenAuswahl.isValid() ? m_gelesenAuswahl : QVariant(QVariantList{m_sql, m_werte}); }
  void auswahlSetzen(const QVariant &auswahl) { m_naechsteAuswahl = auswahl; }
  QString letzterFehler() const { return m_fehler; }

  // Names and types of the fields (without values); empty while nothing ran.
  QSqlRecord record() const { return m_d.record; }
  QStringList feldnamen() const { return m_namen; }
  // Index of a field of the result, without regard to case; -1 when absent.
  int feldindex(const QString &name) const;
  QVariant wert(int zeile, int feld) const;
  QVariant wert(int zeile, const QString &feld) const { return wert(zeile, feldindex(feld)); }
  // Every row is read when the statement runs; kept for the callers that walk a result.
  void allesHolen() {}
  // A row as a row buffer, and every row in order; a name the result repeats holds its last
  // column. Columns read later by key are read first.
  TDatensatz datensatz(int zeile, const QString &tabelle = {}) const;
  QList<TDatensatz> datensaetze(const QString &tabelle = {}) const;

  // The display format of a field of the result (date and time fields; empty: the standard
  // form). It is kept when the statement runs again, as it belongs to the field, not the rows.
  void anzeigeformatSetzen(const QString &feld, const QString &format);
  QString anzeigeformat(const QString &feld) const;
  // The text a grid shows for a value of the result, with the field's display format.
  QString anzeige(int zeile, int feld) const;
  // A cell as an export writes it, read without building a value: the number of a number
  // column, otherwise the text anzeige() gives (empty for NULL). The text stays valid until the
  // next call with the same puffer and while the result stays.
  enum class TZellart { Zahl, Text };
  TZellart exportzelle(int zeile, int feld, double &zahl, QStringView &text, QString &puffer) const;
  // The first row whose shown value of the field starts with the text (any letter case), for
  // the lists' type-ahead; -1 when none does or the field is absent.
  int zeileMitAnfang(const QString &feld, const QString &text) const;

  int rowCount(const QModelIndex &eltern = {}) const override { return eltern.isValid() ? 0 : m_d.zeilen; }
  int columnCount(const QModelIndex &eltern = {}) const override { return eltern.isValid() ? 0 : int(m_d.spalten.size()); }
  bool canFetchMore(const QModelIndex & = {}) const override { return false; }
  void fetchMore(const QModelIndex & = {}) override {}
  QVariant data(const QModelIndex &index, int rolle = Qt::DisplayRole) const override;
  QVariant headerData(int abschnitt, Qt::Orientation richtung, int rolle = Qt::DisplayRole) const override;

signals:
  void neuGeladen();

private:
  // How the values of one column are kept: 4 or 8 bytes per cell, texts and byte
  // values as an offset into a block of their own.
  enum class TArt : quint8 { Ganzzahl, Vorzeichenlos, Kurz, KurzVorzeichenlos, Lang, LangVorzeichenlos, Kommazahl, Datum,
                             Zeit, DatumZeit, Text, Bytes, Wahrheit, Sonstige };
  struct TSpalte {
    QString name;
    QMetaType typ;        // of the field; NULL values come back with it
    TArt art = TArt::Sonstige;
    int versatz = 0;      // of the cell within a row
    int nachladung = -1;  // index into m_nachladen for a column read by key
  };
  // Bytes that grow in steps without being cleared first.
  struct TPuffer {
    std::unique_ptr<char[]> daten;
    size_t groesse = 0;
    size_t kapazitaet = 0;
    void setzeGroesse(size_t neu);
    void reservieren(size_t platz);
    char *data() { return daten.get(); }
    const char *data() const { return daten.get(); }
  };
  // One read result; a new statement fills one of its own and swaps it in whole.
  struct TDaten {
    QSqlRecord record;
    QVector<TSpalte> spalten;
    int abfragespalten = 0;  // fields the statement itself delivers
    int zeilenbreite = 0;    // bytes per row
    int zeilen = 0;
    TPuffer zellen;              // row by row
    std::vector<quint64> null;   // one bit per cell
    TPuffer bloecke;             // texts (UTF-8, as the server sends them) and byte values
    QHash<qsizetype, QVariant> sonstige;  // values of an unexpected type, by cell number
  };

  bool ausfuehren(const QString &sql);
  // Runs sql straight through the client library where it can (direkt: a holds the rows),
  // else through QSqlQuery (q); false with m_fehler.
  bool abfragen(const QString &sql, const QVariantList &werte, TDirektabfrage &a, QSqlQuery &q, bool &direkt) const;
  void formateZuordnen();
  static void spaltenAnlegen(const QList<TNachladung> &nachladen, TDaten &d);
  static bool lesen(QSqlQuery &q, const QList<TNachladung> &nachladen, TDaten &d);
  static bool lesen(TDirektabfrage &a, const QList<TNachladung> &nachladen, TDaten &d);
  void uebernehmenDaten(TDaten &&d);
  void nachladen(int nachladung) const;
  static void ablegen(TDaten &d, int zeile, int spalte, const QVariant &v);
  static void blockAblegen(TDaten &d, qsizetype pos, QByteArrayView b);
  QVariant zelle(int zeile, int spalte) const;

  QSqlDatabase m_db;
  QString m_sql;
  QVariantList m_werte;
  QVariant m_naechsteAuswahl;  // auswahlSetzen for the next statement
  QVariant m_gelesenAuswahl;   // what the rows read were selected by, where set
  mutable QString m_fehler;
  int m_sortierspalte = -1;
  Qt::SortOrder m_folge = Qt::AscendingOrder;

  QList<TNachladung> m_nachladen;
  mutable QVector<bool> m_nachgeladen;
  mutable TDaten m_d;  // values read by key are added later
  QStringList m_namen;
  QHash<QString, int> m_index;  // lower-case name → first field of that name
  QHash<QString, QString> m_formate;  // field name in lower case → display format
  QVector<QString> m_spaltenformate;  // by field index of the current result
};
