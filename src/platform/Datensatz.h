#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

// How a row buffer reads a value as a type; for other sources of values the same way.
namespace Feldwert {
bool istNull(const QVariant &wert);
int alsInt(const QVariant &wert, int vorgabe = 0);
qlonglong alsLong(const QVariant &wert, qlonglong vorgabe = 0);
double alsDouble(const QVariant &wert, double vorgabe = 0.0);
QString alsText(const QVariant &wert);
bool alsBool(const QVariant &wert);  // NULL counts as no
QDate alsDatum(const QVariant &wert);
QDateTime alsDatumZeit(const QVariant &wert);  // as Wandzeit
// A date-time value as Wandzeit (a row holds times as the wall clock shows them); others as they are.
QVariant Wandwert(const QVariant &wert);
QTime alsZeit(const QVariant &wert);
int alsSchluessel(const QVariant &wert);  // 0, -1 and NULL read as none (0)
// A text as a memo gives it back once shown: every line break (CR LF, a lone CR, the line and
// paragraph separators) one LF, a non-breaking space a space.
QString alsMemotext(const QString &text);
}  // namespace Feldwert

// One row of a table: column values by name, NULL kept as a null QVariant.
class TDatensatz {
public:
  TDatensatz() = default;
  // Rows made one after the other from the same list share its names and their lookup.
  TDatensatz(const QString &tabelle, const QStringList &spalten);

  const QString &tabelle() const { return m_tabelle; }
  const QStringList &spalten() const;
  bool leer() const { return spalten().isEmpty(); }

  bool hat(const QString &spalte) const { return index(spalte) >= 0; }
  QVariant wert(const QString &spalte) const;
  bool istNull(const QString &spalte) const { return Feldwert::istNull(wert(spalte)); }

  int alsInt(const QString &spalte, int vorgabe = 0) const { return Feldwert::alsInt(wert(spalte), vorgabe); }
  qlonglong alsLong(const QString &spalte, qlonglong vorgabe = 0) const { return Feldwert::alsLong(wert(spalte), vorgabe); }
  double alsDouble(const QString &spalte, double vorgabe = 0.0) const { return Feldwert::alsDouble(wert(spalte), vorgabe); }
  QString alsText(const QString &spalte) const { return Feldwert::alsText(wert(spalte)); }
  bool alsBool(const QString &spalte) const { return Feldwert::alsBool(wert(spalte)); }  // NULL counts as no
  QDate alsDatum(const QString &spalte) const { return Feldwert::alsDatum(wert(spalte)); }
  QDateTime alsDatumZeit(const QString &spalte) const { return Feldwert::alsDatumZeit(wert(spalte)); }
  QTime alsZeit(const QString &spalte) const { return Feldwert::alsZeit(wert(spalte)); }
  // A reference: 0, -1 and NULL read as none (0).
  int alsSchluessel(const QString &spalte) const { return Feldwert::alsSchluessel(wert(spalte)); }

  // Sets a value; a null QVariant stores NULL. Unknown columns are added.
  void setzen(const QString &spalte, const QVariant &wert);
  void setzenNull(const QString &spalte) { setzen(spalte, QVariant()); }
  // The row without that column (what was read beside the row, such as its state).
  TDatensatz ohne(const QString &spalte) const;

  // Columns by position (the order of spalten()), for readers that look a name up once.
  // spaltenindex finds the first column of that name, without regard to case; -1 for none.
  int spaltenindex(const QString &spalte) const { return index(spalte); }
  const QVariant &wertAn(int index) const { return m_werte[index]; }
  void setzenAn(int index, const QVariant &wert) { m_werte[index] = Feldwert::Wandwert(wert); }

  struct Aenderung {
    QString spalte;
    QVariant alt;
    QVariant neu;
  };
  // The columns whose value differs from the snapshot, in column order. NULL and an empty
  // text count as the same, and so do texts a memo shows alike (a form cannot tell them apart).
  QVector<Aenderung> unterschiede(const TDatensatz &vorher) const;

  static bool wertGleich(const QVariant &a, const QVariant &b);
  // Equal for a form: wertGleich, NULL against an empty text, or two texts a memo shows alike
  // (stored with CR LF, given back with LF).
  static bool feldGleich(const QVariant &a, const QVariant &b);

  // A column another workstation changed, as the merge after a conflict finds it.
  struct Fremdaenderung {
    QString spalte;
    QVariant gespeichert;          // what is stored now
    bool auchHier = false;         // the user had entered something else, which stays in the form
    bool verworfen = false;        // ... which the form no longer shows: the stored value stays
    QVariant eingabe;              // what the user had entered then
    QString tabelle;               // the table of the row (set by the table layer)
    QString gespeichertText, eingabeText;  // the values as the form shows them (set by the table layer)
  };
  // After a save refused because another workstation changed the row: `eigen` is what the form
  // holds, `vorher` what it had read, `jetzt` the row as stored now. eigen keeps every change of
  // its user (also where the other workstation changed the same column: the user's entry is what
  // the form shows, the other value is stored and named) and takes the stored value in all
  // other columns; vorher becomes the stored row, so that the next save writes what the user
  // still has, checked against it. Columns for which `stempel` answers true (change stamps) take
  // the stored value and are not reported. Returns the columns changed elsewhere, in column
  // order, but for those where the user had entered the same.
  static QVector<Fremdaenderung> zusammenfuehren(TDatensatz &eigen, TDatensatz &vorher, const TDatensatz &jetzt,
                                                 const std::function<bool(const QString &)> &stempel = {});

private:
  // The column names and where each name (as written and case-folded) first stands.
  struct TKopf {
    QStringList namen;
    QHash<QString, int> index;  // only for rows wide enough to need it
    void eintragen(int i);
  };
  int index(const QString &spalte) const;
  QString m_tabelle;
  std::shared_ptr<TKopf> m_kopf;  // shared by copies; copied before a shared one grows
  QVector<QVariant> m_werte;
};
