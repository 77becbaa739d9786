#pragma once
#include <QColor>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVector>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

// Report units are pixels at 96 dots per inch; every position is relative to
// the top left corner of its band, bands start at the left page margin.

// A text box.
struct TMemo {
  QRectF rechteck;
  QString text;
  double schriftgroesse = 8;  // points
  bool fett = false;
  Qt::Alignment ausrichtung = Qt::AlignLeft | Qt::AlignTop;
  bool umbruch = false;       // wraps words; the band grows with the text
  bool systemtext = false;    // expands [DATE], [PAGE#] and [TOTALPAGES#]
  bool autobreite = false;    // as wide as its text
  bool amRechtenRand = false; // placed at the band's right edge
  bool rahmen = false;
  QColor hintergrund;
};

struct TBand {
  double hoehe = 0;
  QList<TMemo> memos;
  QList<QLineF> linien;
  QColor hintergrund;        // fills the band's whole (grown) height
  bool rahmen = false;       // a frame round the grown band (record blocks)
  bool neueSeiteDavor = false;
};

// A band report: page header and column header on every page, one data band
// per record (growing with word-wrapped text), page footer at the bottom.
// Laid out in two passes so that the footer knows the page count.
class TBericht {
public:
  enum class Ergebnis { Ok, Abgebrochen, Fehler };

  TBericht();

  QPageLayout seite;  // A4 landscape, 10 mm margins unless changed
  TBand seitenkopf;
  TBand spaltenkopf;
  TBand seitenfuss;
  int datensaetze = 0;
  std::function<TBand(int datensatz)> datenband;
  QString titel;          // PDF title
  QString autor = QStringLiteral("Velmor");
  QString schriftart;     // empty: the application font's family
  // Builds the report again for another page (the user chose another printer or paper).
  std::function<void(TBericht &)> neuAufbauen;

  // The page width in report units (the whole sheet) and the width between the margins.
  static double seitenbreite(const QPageLayout &layout);
  double seitenbreite() const { return seitenbreite(seite); }

  // Renders on a paged device whose page layout is already set.
  // fortschritt(erledigt, gesamt) returning false stops the run.
  Ergebnis rendern(QPagedPaintDevice *geraet, const std::function<bool(int, int)> &fortschritt = {});

  // Writes a PDF without asking. An existing file is replaced only when the report is complete.
  Ergebnis pdfSchreiben(const QString &datei, QWidget *eltern = nullptr, QString *fehler = nullptr);
  // Preview (QPrintPreviewDialog) or print; with druckerwahl the user first chooses the printer.
  Ergebnis drucken(QWidget *eltern, bool vorschau, bool druckerwahl);

  // After rendern(): the pages and the first record of each page.
  int seitenanzahl() const { return m_seitenanfaenge.size(); }
  const QVector<int> &seitenanfaenge() const { return m_seitenanfaenge; }

  // Expands the system variables of a text.
  static QString systemtextErsetzen(const QString &text, int seite, int seiten);

private:
  struct Zeichner;
  QVector<int> m_seitenanfaenge;
};
