#pragma once
#include "platform/Datensatz.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;
class TAbfragemodell;
class TRadioGroup;
class TThemenpreisliste;
class TTMSFalkonGrid;
class TVerbindung;

// What a row of the cross table comes from.
enum class TMatrixquelle { Fuehrung, Statistikeingabe, Raumbelegung };

// A source row of the cross table: a row buffer, or a row of the tour list's query whose
// columns are read only as the axes ask for them (a year holds thousands of wide rows).
class TMatrixzeile {
public:
  TMatrixzeile(const TDatensatz &satz) : m_satz(&satz) {}
  TMatrixzeile(const TAbfragemodell &abfrage, int zeile) : m_abfrage(&abfrage), m_zeile(zeile) {}
  bool hat(const QString &spalte) const;
  QVariant wert(const QString &spalte) const;
  int alsInt(const QString &spalte) const { return Feldwert::alsInt(wert(spalte)); }
  double alsDouble(const QString &spalte) const { return Feldwert::alsDouble(wert(spalte)); }
  QString alsText(const QString &spalte) const { return Feldwert::alsText(wert(spalte)); }
  bool alsBool(const QString &spalte) const { return Feldwert::alsBool(wert(spalte)); }
  QDateTime alsDatumZeit(const QString &spalte) const { return Feldwert::alsDatumZeit(wert(spalte)); }

private:
  const TDatensatz *m_satz = nullptr;
  const TAbfragemodell *m_abfrage = nullptr;
  int m_zeile = -1;
};

// Looks up the names the axes show and what the values add, each read once per build.
class TMatrixnamen {
public:
  explicit TMatrixnamen(TVerbindung &verbindung);
  ~TMatrixnamen();
  QString name(const QString &tabelle, const QString &spalte, int zaehler);
  TDatensatz zeile(const QString &tabelle, int zaehler);
  TVerbindung &verbindung() { return m_v; }
  // The price data of the topics, the places of a tour's single visitors, and the parts of the
  // tours split from a tour (in key order).
  const TThemenpreisliste &themenpreise();
  int einzelbesucher(int fuehrung);
  QList<TDatensatz> splitteile(int gesplittetvon);

private:
  TVerbindung &m_v;
  QHash<QString, QHash<int, TDatensatz>> m_tabellen;
  std::unique_ptr<TThemenpreisliste> m_themenpreise;
  std::optional<QHash<int, int>> m_einzelbesucher;
  std::optional<QHash<int, QList<TDatensatz>>> m_splitteile;
};

// One axis type: its header entries and the label of a source row on it ("keine Angabe" when
// the row gives none).
struct TMatrixachse {
  QString name;
  std::function<QStringList(TMatrixnamen &, bool xachse, int vonjahr, int bisjahr)> kopf;
  std::function<QString(TMatrixnamen &, TMatrixquelle, const TMatrixzeile &)> wert;
};
// The 25 axis types in their order (without the two that Morwenstal does not use when ohneMorwenstal).
const QList<TMatrixachse> &Matrixachsen();
const TMatrixachse *Matrixachse(const QString &name);

// "Statistikmatrix": counts the tours of the tour list (or the visitor counts, or room bookings
// without tour) in a table of two chosen axes.
class TStatistikmatrixform : public QDialog {
  Q_OBJECT
public:
  explicit TStatistikmatrixform(QWidget *eltern = nullptr);
  ~TStatistikmatrixform() override;

  QDate von;
  QDate bis;
  QStringList herkunftzaehlerlist;

  // Builds the table from the current choices. A choice the user makes rebuilds it once the
  // choices of that moment are made (or when the table is shown or read).
  void Matrixaufbauen();
  // The number in a cell (0 for an empty one), the header texts.
  double zahl(int spalte, int zeile) const;
  QString zellentext(int spalte, int zeile) const;
  int spaltenanzahl() const;
  int zeilenanzahl() const;
  // The number in the cell of a column and a row header (0 when either is missing).
  double wert(const QString &spalte, const QString &zeile) const;
  // Index among the column or row headers (grid column or row − 1); the last match, -1 for none.
  int spalteVon(const QString &kopf) const;
  int zeileVon(const QString &kopf) const;

  // The rows the build walks when the tour list's query is not the source (tests, the
  // end-to-end run); empty: the data module's SQLFuehrungen.
  QList<TDatensatz> Fuehrungszeilen;
  bool eigeneFuehrungszeilen = false;

  TTMSFalkonGrid *Grid = nullptr;
  TRadioGroup *XFeld = nullptr;
  TRadioGroup *YFeld = nullptr;
  TRadioGroup *Datenfeld = nullptr;
  QList<QCheckBox *> Datenfeldoptions;
  QCheckBox *xsumme = nullptr;
  QCheckBox *xleer = nullptr;
  QCheckBox *YSumme = nullptr;
  QCheckBox *yleer = nullptr;
  QLineEdit *xvon = nullptr;
  QLineEdit *xbis = nullptr;
  QStatusBar *StatusBar = nullptr;
  QToolButton *Excelknopf = nullptr;
  QToolButton *Druckenknopf = nullptr;
  QToolButton *Seitenansichtknopf = nullptr;

protected:
  void showEvent(QShowEvent *ereignis) override;

private:
  void neuAufbauen();
  void aufgebaut() const;
  void hinzufuegen(TMatrixnamen &namen, const TMatrixachse &x, const TMatrixachse &y, TMatrixquelle art, const TMatrixzeile &z);
  double betrag(TMatrixnamen &namen, TMatrixquelle art, const TMatrixzeile &z, bool &zaehlen) const;
  QStringList m_spalten;  // without the corner
  QStringList m_zeilen;
  QVector<QVector<double>> m_werte;  // [zeile][spalte]
  QVector<QVector<bool>> m_belegt;
  bool m_preis = false;
  bool m_bauen = false;
  bool m_veraltet = true;     // the choices changed since the last build
  bool m_angefordert = false;  // a build waits in the event queue
};

// The tour list's "Matrix": the cross table of the listed tours, with the list's period and origins.
void Statistikmatrixanzeigen(QWidget *eltern, const QDate &von, const QDate &bis, const QStringList &herkuenfte);
