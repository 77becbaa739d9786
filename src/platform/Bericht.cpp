/*
 * Lays out and draws a band report on a paged device. Zeichner holds a painter scaled to 96 units
 * per inch and caches fonts, measured text heights and laid-out texts by key. rendern first
 * measures every data band and records where each page starts, then draws the page header, column
 * header, data bands and footer page by page; the page count is known by then for [TOTALPAGES#].
 * pdfSchreiben and drucken set up a QPdfWriter or QPrinter and a progress dialog around rendern.
 */
#include "Bericht.h"
#include "Fensterlauf.h"

#include "Dateiablage.h"
#include "Fortschritt.h"
#include "Uhr.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextLayout>
#include <QtMath>

#include <memory>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
constexpr double LuckeX = 2;  // inner gap of a memo
constexpr double LuckeY = 1;

// Qt's PDF writer takes two buffers of 10 MB for every page it compresses. glibc gives blocks of
// that size back to the kernel when they are freed, so every page faulted its memory in anew;
// the heap keeps them instead.
void seitenpufferBehalten() {
#ifdef __GLIBC__
  // The static initializer runs once per process. It raises the mmap threshold to 32 MB and the
  // trim threshold to 64 MB, so the 10 MB page buffers come from the heap and stay there.
  static const bool gesetzt = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    return true;
  }();
  Q_UNUSED(gesetzt);
#endif
}

// "a\r\nb\rc" becomes "a\nb\nc", so the checks for "\n" and the line separators used later see one
// form.
QString zeilenumbruecheVereinheitlichen(QString text) {
  if (text.contains(QLatin1Char('\r')))
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}
}

TBericht::TBericht()
    : seite(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter) {}

// This is the whole sheet in inches times 96. A4 landscape is 11.69 inches wide, which gives about
// 1122.5 units.
double TBericht::seitenbreite(const QPageLayout &layout) { return layout.fullRect(QPageLayout::Inch).width() * 96.0; }

QString TBericht::systemtextErsetzen(const QString &text, int seite, int seiten) {
  QString t = text;
  // The date comes from Uhr::heute, not the system clock. seite is 1-based, as rendern passes s +
  // 1.
  t.replace(QLatin1String("[DATE]"), Uhr::heute().toString(QStringLiteral("dd.MM.yyyy")));
  t.replace(QLatin1String("[PAGE#]"), QString::number(seite));
  t.replace(QLatin1String("[TOTALPAGES#]"), QString::number(seiten));
  return t;
}

// Measures and draws memos on one painter whose world is in report units.
struct TBericht::Zeichner {
  QPainter &p;
  QPaintDevice *geraet;
  QString familie;

  // A font as the painter holds it, its metrics, and the heights measured in it: lists repeat
  // most of their texts, and each measuring lays the text out anew.
  struct TSchrift {
    QFont font;
    std::optional<QFontMetricsF> metrik;
    QHash<QString, double> hoehen;
    QHash<QString, std::shared_ptr<QTextLayout>> saetze = {};
  };
  QHash<int, TSchrift> schriften;
  int gesetzt = -1;  // the key of the font the painter holds
  int saetze = 0;    // laid-out texts kept

  TSchrift &schrift(double groesse, bool fett) {
    // The key is tenths of a point doubled plus a bold bit, so 8 pt bold gives 80 * 2 + 1 = 161.
    // Sizes closer than 0.1 pt share one font.
    const int schluessel = int(groesse * 10) * 2 + (fett ? 1 : 0);
    auto it = schriften.find(schluessel);
    if (it == schriften.end()) {
      QFont f(familie);
      // The painter is scaled to 96 units per inch; the device converts points with its own
      // resolution, so the size is given such that it comes out right after both.
      f.setPointSizeF(groesse * 96.0 / geraet->logicalDpiY());
      f.setBold(fett);
      f.setHintingPreference(QFont::PreferNoHinting);
      it = schriften.insert(schluessel, TSchrift{f, {}, {}});
    }
    // setFont is called only when the key changes. The metrics are taken from the painter the
    // first time, so they follow the device.
    if (gesetzt != schluessel) {
      p.setFont(it->font);
      gesetzt = schluessel;
      if (!it->metrik)
        it->metrik.emplace(p.fontMetrics());
    }
    return *it;
  }

  int flags(const TMemo &m) const {
    return int(m.ausrichtung) | (m.umbruch ? int(Qt::TextWordWrap) : 0);
  }

  // The height a wrapping memo needs for its text.
  double textHoehe(const TMemo &m) {
    const QString text = zeilenumbruecheVereinheitlichen(m.text);
    if (text.isEmpty())
      return 0;
    TSchrift &s = schrift(m.schriftgroesse, m.fett);
    const double breite = qMax(1.0, m.rechteck.width() - 2 * LuckeX);
    // The height depends on the text, the flags and the inner width at full precision, so all
    // three form the cache key.
    const QString schluessel = QString::number(breite, 'g', 17) + QLatin1Char('|') + QString::number(flags(m)) + QLatin1Char('|') + text;
    auto it = s.hoehen.constFind(schluessel);
    if (it != s.hoehen.cend())
      return *it;
    double h;
    // A single line that fits needs only the font's line height, with no layout. Anything else is
    // measured by boundingRect with a practically unlimited height of 1e6.
    if (!text.contains(QLatin1Char('\n')) && s.metrik->horizontalAdvance(text) <= breite)
      h = s.metrik->height();
    else
      h = p.boundingRect(QRectF(0, 0, breite, 1e6), flags(m), text).height();
    s.hoehen.insert(schluessel, h);
    return h;
  }

  double bandHoehe(const TBand &b) {
    double h = b.hoehe;
    for (const TMemo &m : b.memos)
      if (m.umbruch)
        h = qMax(h, m.rechteck.top() + textHoehe(m) + 2 * LuckeY);
    return h;
  }

  void memo(const TMemo &m, const QPointF &ursprung, double bandbreite, double bandhoehe, int seite, int seiten) {
    const QString text = zeilenumbruecheVereinheitlichen(m.systemtext ? systemtextErsetzen(m.text, seite, seiten) : m.text);
    TSchrift &s = schrift(m.schriftgroesse, m.fett);
    QRectF r = m.rechteck;
    if (m.autobreite)
      r.setWidth(s.metrik->horizontalAdvance(text) + 2 * LuckeX + 1);
    if (m.amRechtenRand)
      r.moveLeft(bandbreite - r.width());
    if (m.umbruch)
      r.setHeight(qMax(r.height(), bandhoehe - r.top()));
    if (r.width() <= 0 || r.height() <= 0)
      return;
    r.translate(ursprung);
    if (m.hintergrund.isValid())
      p.fillRect(r, m.hintergrund);
    if (m.rahmen) {
      p.setPen(QPen(Qt::black, 0.75));
      p.drawRect(r);
    }
    if (text.isEmpty())
      return;
    p.setPen(Qt::black);
    textZeichnen(s, r.adjusted(LuckeX, LuckeY, -LuckeX, -LuckeY), flags(m), text);
  }

  static qreal zeilenhoehe(const QTextLine &z) {
    return z.ascent() + z.descent() + (z.leadingIncluded() ? qMax<qreal>(0, z.leading()) : 0);
  }

  // Draws as drawText does, but keeps the laid-out text: reports repeat their labels and many
  // values, and drawText would shape and break each of them anew. Like drawText it clips only a
  // text that does not fit (a clip of our own would make the PDF writer restate the whole
  // graphics state for every memo) and stops at the first line that reaches the bottom.
  void textZeichnen(TSchrift &s, const QRectF &r, int fl, const QString &text) {
    const bool rechts = fl & Qt::AlignRight;
    // Other alignments, right-to-left text, tabs and length variants take drawText's own way.
    if ((fl & ~(Qt::AlignLeft | Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap)) || p.layoutDirection() == Qt::RightToLeft ||
        text.isRightToLeft() || text.contains(QLatin1Char('\t')) || text.contains(QChar(0x9c))) {
      p.drawText(r, fl, text);
      return;
    }
    const QString schluessel = QString::number(r.width(), 'g', 17) + QLatin1Char('|') + QString::number(fl) + QLatin1Char('|') + text;
    std::shared_ptr<QTextLayout> satz = s.saetze.value(schluessel);
    const qreal abstand = s.metrik->leading();
    if (!satz) {
      // At most 2048 laid-out texts are kept across all fonts. The 2049th clears every font's
      // cache and the count restarts at 1 for the new text.
      if (++saetze > 2048) {
        for (TSchrift &andere : schriften)
          andere.saetze.clear();
        saetze = 1;
      }
      QString zeilen = text;
      // The layout breaks lines at QChar::LineSeparator, so each "\n" becomes one.
      zeilen.replace(QLatin1Char('\n'), QChar::LineSeparator);
      satz = std::make_shared<QTextLayout>(zeilen, p.font());
      QTextOption o;
      o.setTextDirection(p.layoutDirection());
      o.setAlignment(Qt::AlignLeft);
      satz->setTextOption(o);
      satz->setCacheEnabled(true);
      // Without wrapping, the width 16,777,216 keeps each line whole.
      const qreal breite = (fl & Qt::TextWordWrap) ? qMax<qreal>(0, r.width()) : qreal(0x01000000);
      // Starting at minus the leading puts the first line at qCeil(-l + l) = 0.
      qreal h = -abstand;
      satz->beginLayout();
      for (QTextLine z = satz->createLine(); z.isValid(); z = satz->createLine()) {
        z.setLineWidth(breite);
        // Lines start on whole units; a line's own height is not rounded.
        h = qCeil(h + abstand);
        z.setPosition(QPointF(0, h));
        h += zeilenhoehe(z);
      }
      satz->endLayout();
      s.saetze.insert(schluessel, satz);
    }
    int n = 0;
    qreal hoehe = 0, breite = 0;
    // Lines are counted up to the first one whose bottom reaches the rectangle, and that line is
    // still drawn. With a height of 30 and lines ending at 13, 26 and 39, three lines are drawn
    // and clipped at 30.
    while (n < satz->lineCount()) {
      const QTextLine z = satz->lineAt(n++);
      hoehe = z.y() + zeilenhoehe(z);
      breite = qMax(breite, z.naturalTextWidth());
      if (hoehe >= r.height())
        break;
    }
    const QRectF umriss(r.x() + (rechts ? r.width() - breite : 0), r.y(), breite, hoehe);
    // A clip is set only when the drawn outline leaves r. save/restore keeps that clip from
    // reaching later memos.
    const bool schneiden = !r.contains(umriss);
    if (schneiden) {
      p.save();
      p.setClipRect(r, Qt::IntersectClip);
    }
    for (int i = 0; i < n; ++i) {
      const QTextLine z = satz->lineAt(i);
      // Right-aligned lines are placed one by one by their own advance. The layout itself is
      // always left-aligned, so one cached layout serves both alignments.
      z.draw(&p, QPointF(r.x() + (rechts ? r.width() - z.horizontalAdvance() : 0), r.y()));
    }
    if (schneiden)
      p.restore();
  }

  // The background goes first, then the memos, the lines and finally the frame, so the frame lies
  // over the memos' backgrounds.
  void band(const TBand &b, const QPointF &ursprung, double bandbreite, double hoehe, int seite, int seiten) {
    if (b.hintergrund.isValid())
      p.fillRect(QRectF(ursprung, QSizeF(bandbreite, hoehe)), b.hintergrund);
    for (const TMemo &m : b.memos)
      memo(m, ursprung, bandbreite, hoehe, seite, seiten);
    if (!b.linien.isEmpty()) {
      p.setPen(QPen(Qt::black, 1));
      for (const QLineF &l : b.linien)
        p.drawLine(l.translated(ursprung));
    }
    if (b.rahmen) {
      p.setPen(QPen(Qt::black, 0.75));
      p.drawRect(QRectF(ursprung, QSizeF(bandbreite, hoehe)));
    }
  }
};

TBericht::Ergebnis TBericht::rendern(QPagedPaintDevice *geraet, const std::function<bool(int, int)> &fortschritt) {
  // The old page starts are cleared first, so a failed or stopped run does not leave them behind.
  m_seitenanfaenge.clear();
  seitenpufferBehalten();
  QPainter p;
  if (!geraet || !p.begin(geraet))
    return Ergebnis::Fehler;
  // The painter is scaled so that one report unit is 1/96 inch. At 600 dpi the scale is 6.25.
  const double skala = geraet->logicalDpiX() / 96.0;
  p.scale(skala, skala);
  p.setRenderHint(QPainter::TextAntialiasing);
  Zeichner z{p, geraet, schriftart.isEmpty() ? QApplication::font().family() : schriftart, {}, -1, 0};

  const QRectF druckbereich = geraet->pageLayout().paintRect(QPageLayout::Inch);
  const double breite = druckbereich.width() * 96.0;
  const double hoehe = druckbereich.height() * 96.0;
  const double oben = seitenkopf.hoehe + spaltenkopf.hoehe;
  // The footer's top edge. It stays at least one unit below the headers, so the data area never
  // has zero or negative height.
  const double unten = qMax(oben + 1, hoehe - seitenfuss.hoehe);
  // Progress counts each record twice, once per pass. drucken and pdfSchreiben halve it for their
  // dialogs.
  const int gesamt = 2 * datensaetze;
  QPrinter *drucker = dynamic_cast<QPrinter *>(geraet);
  auto abbrechen = [&]() {
    if (drucker)
      drucker->abort();
    p.end();
    return Ergebnis::Abgebrochen;
  };

  // Pass 1: heights and page breaks.
  QVector<float> hoehen(datensaetze);
  m_seitenanfaenge.append(0);
  double y = oben;
  for (int i = 0; i < datensaetze; ++i) {
    const TBand b = datenband ? datenband(i) : TBand();
    const double h = z.bandHoehe(b);
    hoehen[i] = float(h);
    const bool seiteHatZeilen = m_seitenanfaenge.constLast() < i;
    // A break happens only on a page that already holds a row. A band taller than the page, or
    // neueSeiteDavor on a page's first row, therefore overflows instead of leaving an empty page.
    if (seiteHatZeilen && (b.neueSeiteDavor || y + h > unten)) {
      m_seitenanfaenge.append(i);
      y = oben;
    }
    y += h;
    // Progress is reported every 50 records, starting at record 0.
    if (fortschritt && i % 50 == 0 && !fortschritt(i, gesamt))
      return abbrechen();
  }
  const int seiten = m_seitenanfaenge.size();

  // Pass 2: drawing.
  for (int s = 0; s < seiten; ++s) {
    // Each page after the first needs newPage; the first page exists once the painter has begun.
    if (s > 0 && !geraet->newPage()) {
      p.end();
      return Ergebnis::Fehler;
    }
    z.band(seitenkopf, QPointF(0, 0), breite, seitenkopf.hoehe, s + 1, seiten);
    z.band(spaltenkopf, QPointF(0, seitenkopf.hoehe), breite, spaltenkopf.hoehe, s + 1, seiten);
    const int bis = s + 1 < seiten ? m_seitenanfaenge[s + 1] : datensaetze;
    y = oben;
    for (int i = m_seitenanfaenge[s]; i < bis; ++i) {
      const TBand b = datenband ? datenband(i) : TBand();
      // The heights come from pass 1 while the band is asked for again. datenband must give the
      // same band for the same record, or the page breaks no longer fit.
      z.band(b, QPointF(0, y), breite, hoehen[i], s + 1, seiten);
      y += hoehen[i];
      if (fortschritt && i % 50 == 0 && !fortschritt(datensaetze + i, gesamt))
        return abbrechen();
    }
    // The footer sits at the fixed position unten on every page, not after the last band.
    z.band(seitenfuss, QPointF(0, unten), breite, seitenfuss.hoehe, s + 1, seiten);
  }
  if (fortschritt)
    fortschritt(gesamt, gesamt);
  return p.end() ? Ergebnis::Ok : Ergebnis::Fehler;
}

TBericht::Ergebnis TBericht::pdfSchreiben(const QString &datei, QWidget *eltern, QString *fehler) {
  // QSaveFile writes to a temporary file and replaces the target only on commit.
  QSaveFile ausgabe(datei);
  // Lists of addresses, guides and tours: readable by their owner alone.
  if (!ausgabe.open(QIODevice::WriteOnly) || !Dateiablage::nurFuerBesitzer(ausgabe)) {
    if (fehler)
      *fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(datei, ausgabe.errorString());
    return Ergebnis::Fehler;
  }
  Ergebnis e;
  {
    QPdfWriter pdf(&ausgabe);
    // The PDF is set up at 600 dpi.
    pdf.setResolution(600);
    pdf.setPageLayout(seite);
    pdf.setTitle(titel);
    pdf.setCreator(autor);
    TFortschritt fortschritt(eltern, QStringLiteral("PDF-Datei wird geschrieben …"), datensaetze);
    e = rendern(&pdf, [&fortschritt](int n, int) { return fortschritt.weiter(n / 2); });
  }
  if (e != Ergebnis::Ok) {
    // On a stop or failure, the partial file is discarded and an existing file is kept. A stop
    // sets no error text.
    ausgabe.cancelWriting();
    if (e == Ergebnis::Fehler && fehler)
      *fehler = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht erzeugt werden.").arg(datei);
    return e;
  }
  if (!ausgabe.commit()) {
    if (fehler)
      *fehler = QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden: %2").arg(datei, ausgabe.errorString());
    return Ergebnis::Fehler;
  }
  return Ergebnis::Ok;
}

TBericht::Ergebnis TBericht::drucken(QWidget *eltern, bool vorschau, bool druckerwahl) {
  QPrinter drucker(QPrinter::HighResolution);
  drucker.setPageLayout(seite);
  // Without a title, the print job is named after autor.
  drucker.setDocName(titel.isEmpty() ? autor : titel);
  drucker.setCreator(autor);
  if (druckerwahl) {
    QPrintDialog wahl(&drucker, eltern);
    wahl.setWindowTitle(QStringLiteral("Drucken"));
    if (Fensterausfuehren(wahl) != QDialog::Accepted)
      return Ergebnis::Abgebrochen;
  }
  auto seiteUebernehmen = [this](QPrinter *ziel) {
    // When the chosen printer's page differs from seite, seite takes the printer's layout and
    // neuAufbauen rebuilds the bands for the new width. Without neuAufbauen, seite is left as it
    // is.
    if (neuAufbauen && !ziel->pageLayout().isEquivalentTo(seite)) {
      seite = ziel->pageLayout();
      neuAufbauen(*this);
    }
  };
  seiteUebernehmen(&drucker);
  if (vorschau) {
    QPrintPreviewDialog dialog(&drucker, eltern);
    dialog.setWindowTitle(QStringLiteral("Seitenansicht"));
    Ergebnis e = Ergebnis::Ok;
    // The preview asks for painting whenever it needs pages again, and each request renders anew.
    // e holds the last run's result.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *ziel) {
      seiteUebernehmen(ziel);
      TFortschritt fortschritt(&dialog, QStringLiteral("Seitenansicht wird aufgebaut …"), datensaetze);
      e = rendern(ziel, [&fortschritt](int n, int) { return fortschritt.weiter(n / 2); });
    });
    // The dialog's own result is not used; the return value is the last rendering's result.
    Fensterausfuehren(dialog);
    return e;
  }
  TFortschritt fortschritt(eltern, QStringLiteral("Liste wird gedruckt …"), datensaetze);
  return rendern(&drucker, [&fortschritt](int n, int) { return fortschritt.weiter(n / 2); });
}
