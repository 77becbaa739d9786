#pragma once
#include <QHash>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Excel's column and cell names, counted from 0.
namespace Excel {
// 0 → "A", 25 → "Z", 26 → "AA", 701 → "ZZ", 702 → "AAA"; "" for a negative index.
QString spaltenname(int spalte);
// (0, 0) → "A1".
QString zellenname(int spalte, int zeile);
// "B3", "$B$3" → column 1, row 2; false when the text is no cell name.
bool zelleLesen(QStringView name, int &spalte, int &zeile);
inline bool zelleLesen(const QString &name, int &spalte, int &zeile) { return zelleLesen(QStringView(name), spalte, zeile); }
// "$1:$2", "1:2", "$3" → rows 0..1, 0..1, 2..2 (counted from 0).
bool zeilenbereichLesen(const QString &bereich, int &von, int &bis);
// "$A:$B", "A:C", "$D" → columns counted from 0.
bool spaltenbereichLesen(const QString &bereich, int &von, int &bis);
}

// Formatting of one cell.
struct TExcelFormat {
  bool fett = false;
  Qt::Alignment ausrichtung;      // empty: Excel's default
  bool umbruch = false;
  QString zahlenformat;           // Excel notation, "0.00"
  QString schluessel() const;
  bool standard() const { return !fett && !umbruch && !ausrichtung && zahlenformat.isEmpty(); }
};

// A new .xlsx workbook with one sheet, written through libxlsxwriter.
// The file is written next to the target and renamed into place only when
// speichern() succeeds, so a failed export never destroys an existing file.
// zeilenweise: every row is written out as soon as the next one begins, which
// keeps a long export fast and small in memory; cells must then come row by row
// (a cell of an earlier row is dropped) and merged ranges are not allowed.
class TExcelMappe {
public:
  explicit TExcelMappe(const QString &datei, const QString &blattname = {}, bool zeilenweise = false);
  ~TExcelMappe();
  TExcelMappe(const TExcelMappe &) = delete;
  TExcelMappe &operator=(const TExcelMappe &) = delete;

  bool ok() const { return m_mappe != nullptr; }

  // Rows and columns counted from 0.
  void text(int zeile, int spalte, QStringView text, const TExcelFormat &format = {});
  void text(int zeile, int spalte, const QString &text, const TExcelFormat &format = {}) {
    this->text(zeile, spalte, QStringView(text), format);
  }
  void zahl(int zeile, int spalte, double wert, const TExcelFormat &format = {});
  void formel(int zeile, int spalte, const QString &formel, const TExcelFormat &format = {});
  void leer(int zeile, int spalte, const TExcelFormat &format);
  void verbinden(int zeile1, int spalte1, int zeile2, int spalte2, const QString &text, const TExcelFormat &format);
  void zeilenhoehe(int zeile, double punkte);
  void spaltenbreite(int spalte, double zeichen);

  // Page set-up.
  void kopfzeile(const QString &links, const QString &mitte, const QString &rechts, int schriftgroesse = 8);
  void fusszeile(const QString &links, const QString &mitte, const QString &rechts, int schriftgroesse = 8);
  void gitternetzDrucken(bool drucken);
  void seitenfolgeUeberDannRunter();
  void fixieren(int zeile, int spalte);
  void zeilenWiederholen(int von, int bis);
  void spaltenWiederholen(int von, int bis);
  void horizontalZentrieren();
  void querformat();
  void seitenraender(double linksPunkte, double rechtsPunkte);
  void druckzoom(int prozent);
  void aufEineSeite();

  // Closes the workbook and moves it into place; false with a German reason.
  bool speichern(QString *fehler = nullptr);
  // Throws the half-written workbook away.
  void verwerfen();

private:
  struct lxw_format *format(const TExcelFormat &f);
  // The text as the workbook takes it, in a buffer used again for every cell.
  const char *zelltext(QStringView text);
  static QString kopfFussText(const QString &links, const QString &mitte, const QString &rechts, int groesse);

  QString m_ziel;
  QString m_temp;
  struct lxw_workbook *m_mappe = nullptr;
  struct lxw_worksheet *m_blatt = nullptr;
  QHash<QString, struct lxw_format *> m_formate;
  QString m_fehler;
  QByteArray m_utf8;
  QString m_tauglich;  // a text with characters left out, while it is written
  QStringEncoder m_kodierer{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};
