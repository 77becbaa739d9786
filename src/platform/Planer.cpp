/*
 * Draws and edits a day plan in a scroll area: columns with titles across, quarter-hour rows
 * between a start and an end hour down, a side bar with the times, and coloured items placed by
 * column and row range, in the body or as bars in the header. Adding or changing items only marks
 * the layout stale; lanes for overlapping items are computed lazily before painting or a geometry
 * query, and aktualisierungBeginnen/Beenden batch many changes into one layout. Item text is a
 * small HTML subset, parsed once and laid out per width. Mouse handling selects cells and items
 * and drags items with a ghost; printing paints the unscrolled plan onto a page.
 */
#include "Planer.h"
#include "Fensterlauf.h"

#include "Uhr.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// --- The rich-text subset --------------------------------------------------------------------

struct Stueck {
  QString text;
  // Index of the picture for an <img src="idx:n"> piece; -1 for a text piece, whose words are in
  // text.
  int bild = -1;
  int stil = 0;  // 1 bold, 2 italic, 4 underlined
  // Invalid when no <font color> is open; painting then uses the default dark text colour.
  QColor farbe;
};

// One line of the parsed text: its pieces in order, and whether the line is centred by <center>.
struct Absatz {
  QList<Stueck> stuecke;
  bool zentriert = false;
};

// Replaces the entities amp, lt, gt, quot, #39, apos and nbsp (any case) by their characters; an
// unknown name, or a ';' more than 8 characters after the '&', leaves the '&' as it is. Example:
// "a&amp;b" gives "a&b", "a&x;b" stays unchanged.
QString entitaetenAufloesen(const QString &text) {
  if (!text.contains(QLatin1Char('&')))
    return text;
  QString aus;
  aus.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      const int ende = text.indexOf(QLatin1Char(';'), i);
      if (ende > i && ende - i <= 8) {
        const QString name = text.mid(i + 1, ende - i - 1).toLower();
        QChar zeichen;
        if (name == QLatin1String("amp"))
          zeichen = QLatin1Char('&');
        else if (name == QLatin1String("lt"))
          zeichen = QLatin1Char('<');
        else if (name == QLatin1String("gt"))
          zeichen = QLatin1Char('>');
        else if (name == QLatin1String("quot"))
          zeichen = QLatin1Char('"');
        else if (name == QLatin1String("#39") || name == QLatin1String("apos"))
          zeichen = QLatin1Char('\'');
        else if (name == QLatin1String("nbsp"))
          zeichen = QChar(0x00A0);
        if (!zeichen.isNull()) {
          aus += zeichen;
          // Jumps to the ';' so that the loop's increment continues after the entity.
          i = ende;
          continue;
        }
      }
    }
    aus += text[i];
  }
  return aus;
}

// The value of an attribute of a tag text ("img src=\"idx:3\""), without quotes.
QString attribut(const QString &tag, const QString &name) {
  // Searches case-insensitively for "name=" in the tag. Example: tag img src="idx:3" with name src
  // gives idx:3.
  const int i = tag.indexOf(name + QLatin1Char('='), 0, Qt::CaseInsensitive);
  if (i < 0)
    return {};
  int a = i + name.size() + 1;
  if (a >= tag.size())
    return {};
  // Unquoted values end at the next blank, quoted ones at the matching quote, and either at the
  // tag's end when that is missing.
  QChar ende = QLatin1Char(' ');
  if (tag[a] == QLatin1Char('"') || tag[a] == QLatin1Char('\'')) {
    ende = tag[a];
    ++a;
  }
  int e = tag.indexOf(ende, a);
  if (e < 0)
    e = tag.size();
  return tag.mid(a, e - a);
}

// Parses the HTML subset into lines of styled pieces: b/strong, i/em and u switch style bits, br
// and line breaks start a new line, p starts one only after content, center centres the lines that
// follow, font color pushes onto a colour stack popped by </font>, and img with src "idx:n" adds a
// picture piece. Other tags are dropped with their brackets, and a '<' without a later '>' stays
// text. At least one line is always returned.
QList<Absatz> zerlegen(const QString &text) {
  QList<Absatz> absaetze;
  absaetze.append(Absatz());
  int stil = 0;
  bool zentriert = false;
  QList<QColor> farben;
  QString puffer;
  // Turns the buffered characters into a piece with the current style and innermost colour;
  // entities are resolved only here, after tags are split out, so "&lt;" in the text can never
  // open a tag.
  auto ablegen = [&]() {
    if (puffer.isEmpty())
      return;
    Stueck s;
    s.text = entitaetenAufloesen(puffer);
    s.stil = stil;
    s.farbe = farben.isEmpty() ? QColor() : farben.last();
    absaetze.last().stuecke.append(s);
    puffer.clear();
  };
  // The new line takes the centring in force at the point of the break.
  auto umbruch = [&]() {
    ablegen();
    Absatz neu;
    neu.zentriert = zentriert;
    absaetze.append(neu);
  };
  absaetze.last().zentriert = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // "\r\n" counts as one break, as does a lone "\r".
    if (c == QLatin1Char('\r')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
        ++i;
      umbruch();
      continue;
    }
    if (c == QLatin1Char('\n')) {
      umbruch();
      continue;
    }
    // "\n" written as two characters (room headers) is a line break too.
    if (c == QLatin1Char('\\') && i + 1 < text.size() && text[i + 1] == QLatin1Char('n')) {
      ++i;
      umbruch();
      continue;
    }
    if (c != QLatin1Char('<')) {
      puffer += c;
      continue;
    }
    const int ende = text.indexOf(QLatin1Char('>'), i);
    if (ende < 0) {
      puffer += c;
      continue;
    }
    const QString tag = text.mid(i + 1, ende - i - 1).trimmed();
    // The name is the tag's first word, lowered, with every '/' removed, so "br/", "/b" and "b/"
    // all give their bare names; closing is decided by a leading slash alone.
    const QString name = tag.section(QLatin1Char(' '), 0, 0).toLower().remove(QLatin1Char('/'));
    const bool schliessend = tag.startsWith(QLatin1Char('/'));
    // Moves past the '>'; text before the tag is stored with the style that held before it.
    i = ende;
    ablegen();
    if (name == QLatin1String("b") || name == QLatin1String("strong")) {
      // Bit 1 is bold: stil 6 (italic, underlined) with <b> becomes 7, </b> turns it back to 6.
      // Opening tags are not counted, so one </b> ends bold after <b><b>.
      stil = schliessend ? (stil & ~1) : (stil | 1);
    } else if (name == QLatin1String("i") || name == QLatin1String("em")) {
      stil = schliessend ? (stil & ~2) : (stil | 2);
    } else if (name == QLatin1String("u")) {
      stil = schliessend ? (stil & ~4) : (stil | 4);
    } else if (name == QLatin1String("br")) {
      umbruch();
    } else if (name == QLatin1String("p")) {
      if (!absaetze.last().stuecke.isEmpty())
        umbruch();
    } else if (name == QLatin1String("center")) {
      // <center> on a still empty line centres that line, after content it starts a new centred
      // line; </center> only clears the flag, so the current line stays centred and the next one
      // starts uncentred.
      zentriert = !schliessend;
      if (!schliessend && absaetze.last().stuecke.isEmpty())
        absaetze.last().zentriert = true;
      else if (!schliessend)
        umbruch();
    } else if (name == QLatin1String("font")) {
      if (schliessend) {
        if (!farben.isEmpty())
          farben.removeLast();
      } else {
        const QColor f(attribut(tag, QStringLiteral("color")));
        // A missing or invalid colour repeats the enclosing one, so the matching </font> still
        // removes exactly one entry.
        farben.append(f.isValid() ? f : (farben.isEmpty() ? QColor() : farben.last()));
      }
    } else if (name == QLatin1String("img")) {
      QString quelle = attribut(tag, QStringLiteral("src"));
      if (quelle.startsWith(QLatin1String("idx:"), Qt::CaseInsensitive)) {
        bool ok = false;
        // mid(4) drops "idx:"; an index that is no number adds nothing.
        const int n = quelle.mid(4).toInt(&ok);
        if (ok) {
          Stueck s;
          s.bild = n;
          absaetze.last().stuecke.append(s);
        }
      }
    }
    // other tags are left out
  }
  // Stores the text that follows the last tag.
  ablegen();
  // A trailing line break adds no empty line.
  while (absaetze.size() > 1 && absaetze.last().stuecke.isEmpty())
    absaetze.removeLast();
  return absaetze;
}

// A laid-out run of text in one style and colour, or one picture, positioned relative to the top
// left of the item's text area.
struct Fragment {
  QPoint pos;  // baseline left for text, top left for pictures
  QString text;
  int bild = -1;
  int stil = 0;
  QColor farbe;
};

const QString kAuslassung = QStringLiteral("\u2026");

// The pieces of a word, each ending after a mark where the word may break.
QStringList weicheTeile(const QString &wort) {
  QStringList teile;
  int anfang = 0;
  // The last character never splits, so a trailing mark stays with its piece. Example:
  // "Nord-Süd/Ost" gives "Nord-", "Süd/" and "Ost"; "a-" stays one piece.
  for (int i = 0; i + 1 < wort.size(); ++i) {
    const QChar c = wort[i];
    if (c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
      teile << wort.mid(anfang, i + 1 - anfang);
      anfang = i + 1;
    }
  }
  teile << wort.mid(anfang);
  return teile;
}

bool hatBuchstabenOderZiffern(const QString &text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

}  // namespace

// Returns the text unchanged when it fits; else the most leading words, ending in one with a
// letter or digit, plus an ellipsis; else the first word shortened by Qt; empty when even an
// ellipsis alone does not fit. Example: "Führung Altstadt - Gruppe" too wide first drops "Gruppe",
// then the bare "-", and tries "Führung Altstadt…".
QString Planertextkuerzen(const QString &text, const QFontMetrics &masse, int breite) {
  if (masse.horizontalAdvance(text) <= breite)
    return text;
  if (masse.horizontalAdvance(kAuslassung) > breite)
    return {};
  // The most whole words that fit before the ellipsis; a word of signs alone ("-") is no word.
  QStringList woerter = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  while (!woerter.isEmpty()) {
    woerter.removeLast();
    while (!woerter.isEmpty() && !hatBuchstabenOderZiffern(woerter.last()))
      woerter.removeLast();
    if (woerter.isEmpty())
      break;
    const QString kurz = woerter.join(QLatin1Char(' ')) + kAuslassung;
    if (masse.horizontalAdvance(kurz) <= breite)
      return kurz;
  }
  // No run of whole words fits: the first word is cut by Qt; when it comes back whole, the
  // ellipsis is added so the cut still shows, and the final check gives an empty string if that no
  // longer fits.
  const QString erstes = text.trimmed().section(QLatin1Char(' '), 0, 0);
  QString kurz = masse.elidedText(erstes, Qt::ElideRight, breite);
  if (kurz == erstes)
    kurz += kAuslassung;
  return masse.horizontalAdvance(kurz) <= breite ? kurz : QString();
}

// Wraps text into lines no wider than breite: each '\n' starts a paragraph, words are joined by
// single blanks, a word too wide for a line is split at its soft marks, and a piece still too wide
// gets a line of its own shortened by Planertextkuerzen, which sets *gekuerzt. Empty paragraphs
// give no line.
QStringList Planerumbruch(const QString &text, const QFontMetrics &masse, int breite, bool *gekuerzt) {
  QStringList zeilen;
  bool kurz = false;
  for (const QString &absatz : text.split(QLatin1Char('\n'))) {
    QString zeile;
    const auto abschliessen = [&] {
      if (!zeile.isEmpty())
        zeilen << zeile;
      zeile.clear();
    };
    for (const QString &wort : absatz.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QString mit = zeile.isEmpty() ? wort : zeile + QLatin1Char(' ') + wort;
      if (masse.horizontalAdvance(mit) <= breite) {
        zeile = mit;
        continue;
      }
      abschliessen();
      if (masse.horizontalAdvance(wort) <= breite) {
        zeile = wort;
        continue;
      }
      for (const QString &teil : weicheTeile(wort)) {
        // Pieces of one word join without a blank, since the marks stay at the ends of the pieces.
        if (masse.horizontalAdvance(zeile + teil) <= breite) {
          zeile += teil;
          continue;
        }
        abschliessen();
        if (masse.horizontalAdvance(teil) <= breite) {
          zeile = teil;
        } else {
          zeile = Planertextkuerzen(teil, masse, breite);
          kurz = true;
          abschliessen();
        }
      }
    }
    abschliessen();
  }
  if (gekuerzt)
    *gekuerzt = kurz;
  return zeilen;
}

// Plain lines of a rich text: tags dropped, entities resolved, pictures left out, blanks
// simplified and empty lines skipped; eintragshinweis compares them with the hint to find what a
// cut item hides.
QStringList Planerklartext(const QString &text) {
  QStringList zeilen;
  for (const Absatz &a : zerlegen(text)) {
    QString zeile;
    for (const Stueck &s : a.stuecke)
      zeile += s.text;
    zeile = zeile.simplified();
    if (!zeile.isEmpty())
      zeilen << zeile;
  }
  return zeilen;
}

// --- Private parts ---------------------------------------------------------------------------

struct TPlaner::Eintrag {
  // The item as the owner gave it; the fields below are derived from it and cached.
  TPlanereintrag e;
  // Lane of the item within its group of overlapping items, from 0; spuren is the number of lanes
  // of that group. Both are set by spurenBerechnen.
  int spur = 0;
  int spuren = 1;
  // Row of a header item among the header items of its column, from 0, in insertion order.
  int kopfstufe = 0;
  // Set once absaetze holds the parsed text; cleared when the text changes, so parsing happens
  // once per text.
  bool geparst = false;
  QList<Absatz> absaetze;
  // The text width the fragments were laid out for; -1 forces a new layout at the next paint or
  // query.
  int layoutBreite = -1;
  QVector<Fragment> fragmente;
  // Height in pixels of all laid-out lines, also those that do not fit the item.
  int texthoehe = 0;
  bool abgeschnitten = false;  // a word did not fit the width
  bool ohneText = false;       // too narrow for any word: the colour block alone, the text in the hint
};

// Fonts and metrics derived from the base font, the per-row item counts for the side bar, and a
// header click that waits for a possible double click.
struct TPlaner::Intern {
  // The index is the style bits of a piece (1 bold, 2 italic, 4 underlined), so schrift[stil & 7]
  // is a piece's font; masse holds the matching metrics, owned here and freed in the destructor.
  QFont schrift[8];
  QFontMetrics *masse[8] = {};
  QFont kopfschrift;
  QFont zeitschrift;
  QFont stundenschrift;
  QFont kleinschrift;
  int kopfleistenhoehe = 0;
  QVector<int> belegt;  // number of items per row
  int kopfstufen = 0;   // rows of header items
  // A header click waits on this timer so that a double click can cancel it; klickSpalte -1 means
  // no click is pending.
  QTimer *klickTimer = nullptr;
  int klickSpalte = -1;
  QPoint klickGlobal;

  ~Intern() {
    for (auto *m : masse)
      delete m;
  }
  // Builds the eight style variants and their metrics, replacing the old metrics; the header, hour
  // and small fonts take their size from the base, or 8 points when the base has no point size
  // (pointSizeF gives -1 for pixel-sized fonts). Example: base 8 pt gives hours at 12.8 pt and
  // small text at 6.4 pt.
  void schriftenSetzen(const QFont &basis) {
    for (int s = 0; s < 8; ++s) {
      QFont f = basis;
      f.setBold(s & 1);
      f.setItalic(s & 2);
      f.setUnderline(s & 4);
      schrift[s] = f;
      delete masse[s];
      masse[s] = new QFontMetrics(f);
    }
    kopfschrift = QFont(QStringLiteral("Arial"));
    kopfschrift.setPointSizeF(basis.pointSizeF() > 0 ? basis.pointSizeF() : 8);
    kopfschrift.setBold(true);
    zeitschrift = basis;
    stundenschrift = basis;
    stundenschrift.setPointSizeF((basis.pointSizeF() > 0 ? basis.pointSizeF() : 8) * 1.6);
    kleinschrift = basis;
    kleinschrift.setPointSizeF((basis.pointSizeF() > 0 ? basis.pointSizeF() : 8) * 0.8);
    // Height of an item's caption strip before pictures are considered: one line of the plain font
    // plus 2 pixels.
    kopfleistenhoehe = masse[0]->height() + 2;
  }
};

namespace {
// Widest track at an item's left edge; spurbreiteFuer narrows it to a quarter of a narrow item, at
// least 1 pixel: an item 12 pixels wide gets 3.
constexpr int kSpurbreite = 5;
// Height of one level of header items; the header grows by this for each level.
constexpr int kKopfeintragshoehe = 18;
constexpr int kRand = 4;  // grip of an item's edge
// Pictures are drawn 16 by 16 pixels, each followed by a gap of one pixel.
constexpr int kBildgroesse = 16;

// Where items share a narrow day (a month's busy day), the track narrows with the item so
// that its colour still shows.
int spurbreiteFuer(const QRect &r) { return std::clamp(r.width() / 4, 1, kSpurbreite); }
}  // namespace

// Sets up the base font at 8 points, mouse tracking for cursor shapes and hints, and three timers:
// the hint delay, a minute tick that repaints only while today is shown so that the time line
// moves, and the header-click delay.
TPlaner::TPlaner(QWidget *eltern) : QAbstractScrollArea(eltern), d(std::make_unique<Intern>()) {
  setObjectName(QStringLiteral("Plan"));
  QFont basis = font();
  basis.setPointSizeF(8);
  d->schriftenSetzen(basis);
  viewport()->setMouseTracking(true);
  // malen fills the body, the side bar and the header itself, so the viewport needs no clearing
  // before painting.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Taken by a click (the wheel, the arrows), never by Tab: the plan shows no focus of its own.
  setFocusPolicy(Qt::ClickFocus);
  m_hinweisTimer = new QTimer(this);
  m_hinweisTimer->setSingleShot(true);
  connect(m_hinweisTimer, &QTimer::timeout, this, &TPlaner::hinweisZeigen);
  m_minutenTimer = new QTimer(this);
  m_minutenTimer->setInterval(60 * 1000);
  connect(m_minutenTimer, &QTimer::timeout, this, [this] {
    if (m_tag == Uhr::heute())
      viewport()->update();
  });
  m_minutenTimer->start();
  d->klickTimer = new QTimer(this);
  d->klickTimer->setSingleShot(true);
  // Fires once after the double-click interval and reports the pending header click, unless a
  // double click has cleared klickSpalte meanwhile.
  connect(d->klickTimer, &QTimer::timeout, this, [this] {
    if (d->klickSpalte >= 0)
      emit kopfGeklickt(d->klickSpalte, d->klickGlobal);
    d->klickSpalte = -1;
  });
  verticalScrollBar()->setSingleStep(m_zeilenhoehe);
  horizontalScrollBar()->setSingleStep(20);
}

// Items are owned as raw pointers in m_eintraege.
TPlaner::~TPlaner() { qDeleteAll(m_eintraege); }

// --- Rows and columns ------------------------------------------------------------------------

void TPlaner::setStunden(int beginnstunde, int endestunde) {
  // Start is kept in 0..23 and end in start..24; e.g. (7, 30) gives 7 to 24 and (10, 8) gives 10
  // to 10.
  m_beginnstunde = std::clamp(beginnstunde, 0, 23);
  m_endestunde = std::clamp(endestunde, m_beginnstunde, 24);
  neuAnordnen();
}

int TPlaner::zeilen() const { return Planerzellen::zeilenanzahl(m_beginnstunde, m_endestunde); }

void TPlaner::setZeilenhoehe(int hoehe) {
  // At least 4 pixels, so the divisions by row height in hit tests and painting never divide by
  // zero; the scroll bar steps one row.
  m_zeilenhoehe = std::max(4, hoehe);
  verticalScrollBar()->setSingleStep(m_zeilenhoehe);
  neuAnordnen();
}

void TPlaner::setTag(const QDate &tag) {
  // Only the current-time line depends on the day, so no new layout is needed.
  m_tag = tag;
  viewport()->update();
}

void TPlaner::setSpalten(const QStringList &titel) {
  m_spalten = titel;
  // A cell selection in a column that no longer exists is dropped.
  if (m_auswahl.spalte >= m_spalten.size())
    m_auswahlAktiv = false;
  neuAnordnen();
}

void TPlaner::setSpaltenbreite(int breite) {
  // At least 10 pixels; every item's layout is invalidated because its text width follows the
  // column width.
  breite = std::max(10, breite);
  if (breite == m_spaltenbreite)
    return;
  m_spaltenbreite = breite;
  for (Eintrag *e : std::as_const(m_eintraege))
    e->layoutBreite = -1;
  neuAnordnen();
}

// The width columns are drawn with: the set width, or with passend the visible width shared
// evenly, or with fuellen that share when it exceeds the set width. Example: viewport 830, side
// bar 50 shown, 4 columns share 195 each; passend gives 195, fuellen gives 195 for a set width of
// 150 and 250 for 250.
int TPlaner::wirksameSpaltenbreite() const {
  if ((!m_passend && !m_fuellen) || m_spalten.isEmpty())
    return m_spaltenbreite;
  const int frei = viewport()->width() - (m_seitenleisteSichtbar ? m_seitenleiste : 0);
  const int anteil = std::max(10, frei / int(m_spalten.size()));
  return m_passend ? anteil : std::max(m_spaltenbreite, anteil);
}

void TPlaner::setFuellen(bool fuellen) {
  m_fuellen = fuellen;
  neuAnordnen();
}

void TPlaner::setPassend(bool passend) {
  m_passend = passend;
  for (Eintrag *e : std::as_const(m_eintraege))
    e->layoutBreite = -1;
  neuAnordnen();
}

void TPlaner::setKopfhoehe(int hoehe) {
  m_kopfhoehe = std::max(0, hoehe);
  neuAnordnen();
}

void TPlaner::setSeitenleistenbreite(int breite) {
  m_seitenleiste = std::max(0, breite);
  // The corner widget follows the side bar width, at least 1 pixel.
  if (m_eck)
    m_eck->setFixedWidth(std::max(1, m_seitenleiste));
  neuAnordnen();
}

void TPlaner::setSeitenleisteSichtbar(bool sichtbar) {
  m_seitenleisteSichtbar = sichtbar;
  neuAnordnen();
}

void TPlaner::setEckwidget(QWidget *widget) {
  // The widget becomes a child of the viewport, placed at its top left over the corner above the
  // side bar; resizeEvent keeps its height at the header height.
  m_eck = widget;
  if (!m_eck)
    return;
  m_eck->setParent(viewport());
  m_eck->setFixedWidth(std::max(1, m_seitenleiste));
  m_eck->move(0, 0);
  m_eck->show();
}

// --- Cell backgrounds ------------------------------------------------------------------------

namespace {
// Packs the column into the high 32 bits and the cell into the low 32: column 2, cell 5 gives
// 0x200000005. The cell is taken as unsigned so a negative one cannot spill into the column bits.
qint64 zellschluessel(int spalte, int zelle) { return (qint64(spalte) << 32) | quint32(zelle); }
}  // namespace

void TPlaner::setZellfarbe(int spalte, int zelle, const QColor &farbe) {
  // The base colour or an invalid colour removes the entry, so the map holds only cells that
  // differ and zellfarbe falls back to Grundfarbe.
  if (!farbe.isValid() || farbe == Grundfarbe)
    m_zellfarben.remove(zellschluessel(spalte, zelle));
  else
    m_zellfarben.insert(zellschluessel(spalte, zelle), farbe);
  // While updates are suspended, repainting waits for aktualisierungBeenden.
  if (m_sperre == 0)
    viewport()->update();
}

QColor TPlaner::zellfarbe(int spalte, int zelle) const {
  return m_zellfarben.value(zellschluessel(spalte, zelle), Grundfarbe);
}

void TPlaner::zellfarbenLeeren() {
  m_zellfarben.clear();
  if (m_sperre == 0)
    viewport()->update();
}

// --- Items -----------------------------------------------------------------------------------

void TPlaner::aktualisierungBeginnen() { ++m_sperre; }

void TPlaner::aktualisierungBeenden() {
  // Nested calls count down; only the last one lays out and repaints. A call without a matching
  // begin does nothing.
  if (m_sperre > 0 && --m_sperre == 0)
    neuAnordnen();
}

void TPlaner::eintragHinzufuegen(const TPlanereintrag &eintrag) {
  // Items are kept in insertion order, which is also painting order; a duplicate key is not
  // indexed, so lookups find the first item with that key. While the index is stale it is left for
  // index() to rebuild.
  auto *e = new Eintrag;
  e->e = eintrag;
  m_eintraege.append(e);
  if (!m_indexOffen && !m_index.contains(eintrag.schluessel))
    m_index.insert(eintrag.schluessel, int(m_eintraege.size()) - 1);
  neuAnordnen();
}

// Rebuilds the key index after removals, on first use; walking backwards lets the lowest position
// win for duplicate keys, as in eintragHinzufuegen. Returns -1 for an unknown key.
int TPlaner::index(const QString &schluessel) const {
  if (m_indexOffen) {
    m_index.clear();
    for (int i = int(m_eintraege.size()) - 1; i >= 0; --i)
      m_index.insert(m_eintraege[i]->e.schluessel, i);
    m_indexOffen = false;
  }
  return m_index.value(schluessel, -1);
}

bool TPlaner::eintragSetzen(const TPlanereintrag &eintrag) {
  // Replaces the item with that key in place, keeping its position in painting order; the text is
  // parsed again only when it changed, and a selected item that is no longer selectable is
  // deselected.
  const int i = index(eintrag.schluessel);
  if (i < 0)
    return false;
  Eintrag *e = m_eintraege[i];
  const bool textNeu = e->e.text != eintrag.text;
  e->e = eintrag;
  if (textNeu) {
    e->geparst = false;
    e->layoutBreite = -1;
  }
  if (m_gewaehlt == eintrag.schluessel && !eintrag.auswaehlbar)
    m_gewaehlt.clear();
  neuAnordnen();
  return true;
}

bool TPlaner::eintragEntfernen(const QString &schluessel) {
  const int i = index(schluessel);
  if (i < 0)
    return false;
  // Positions after i shift, so the index is marked stale rather than patched.
  delete m_eintraege.takeAt(i);
  m_indexOffen = true;
  // With duplicate keys another item may still carry the key; only when none is left is the
  // selection cleared and reported.
  if (m_gewaehlt == schluessel && index(schluessel) < 0) {
    m_gewaehlt.clear();
    emit auswahlGeaendert();
  }
  neuAnordnen();
  return true;
}

void TPlaner::eintraegeLeeren() {
  qDeleteAll(m_eintraege);
  m_eintraege.clear();
  m_indexOffen = true;
  m_geistAktiv = false;
  // The dragged item is gone, so an item drag ends; a header-width drag or cell selection goes on.
  if (m_ziehen == Ziehen::Bewegen || m_ziehen == Ziehen::Oben || m_ziehen == Ziehen::Unten)
    m_ziehen = Ziehen::Nichts;
  const bool warGewaehlt = !m_gewaehlt.isEmpty();
  m_gewaehlt.clear();
  if (warGewaehlt)
    emit auswahlGeaendert();
  neuAnordnen();
}

QList<TPlanereintrag> TPlaner::eintraege() const {
  QList<TPlanereintrag> l;
  l.reserve(m_eintraege.size());
  for (const Eintrag *e : m_eintraege)
    l.append(e->e);
  return l;
}

const TPlanereintrag *TPlaner::eintrag(const QString &schluessel) const {
  const int i = index(schluessel);
  return i < 0 ? nullptr : &m_eintraege[i]->e;
}

QPair<int, int> TPlaner::spur(const QString &schluessel) const {
  const int i = index(schluessel);
  // {0, 0} for an unknown key; else lane and lane count after bringing the layout up to date,
  // which this const query does through const_cast.
  if (i < 0)
    return {0, 0};
  const_cast<TPlaner *>(this)->spurenBerechnen();
  return {m_eintraege[i]->spur, m_eintraege[i]->spuren};
}

// --- Layout ----------------------------------------------------------------------------------

void TPlaner::neuAnordnen() {
  // Only marks the layout stale while updates are suspended, so many changes cost one layout in
  // aktualisierungBeenden; lanes are computed lazily, so paintEvent and the geometry queries call
  // spurenBerechnen as well.
  m_anordnungOffen = true;
  if (m_sperre > 0)
    return;
  spurenBerechnen();
  bildlaufAnpassen();
  viewport()->update();
}

// Recomputes header levels, per-row item counts and lanes, for items in existing columns only; an
// item whose column is outside 0..count-1 gets none and is neither drawn nor hit.
void TPlaner::spurenBerechnen() {
  if (!m_anordnungOffen)
    return;
  m_anordnungOffen = false;
  const int n = int(m_spalten.size());
  QVector<QVector<Eintrag *>> jeSpalte(std::max(n, 0));
  QVector<int> kopfstufen(std::max(n, 0), 0);
  d->kopfstufen = 0;
  // fill(0, n) also resizes belegt to the current row count.
  d->belegt.fill(0, zeilen());
  for (Eintrag *e : std::as_const(m_eintraege)) {
    const int s = e->e.lage.spalte;
    if (s < 0 || s >= n)
      continue;
    if (e->e.imKopf) {
      e->kopfstufe = kopfstufen[s]++;
      d->kopfstufen = std::max(d->kopfstufen, kopfstufen[s]);
      continue;
    }
    jeSpalte[s].append(e);
    // Rows outside the grid are clamped away: beginn -2, ende 3 counts rows 0 to 2.
    const int b = std::clamp(e->e.lage.beginn, 0, int(d->belegt.size()));
    const int en = std::clamp(e->e.lage.ende, b, int(d->belegt.size()));
    for (int z = b; z < en; ++z)
      ++d->belegt[z];
  }
  // Overlapping items share their column: a group of items that overlap one another
  // (directly or through others) gets as many lanes as it needs at most at once.
  for (auto &liste : jeSpalte) {
    // Earlier start first, on a tie the longer item first, so it takes the lower lane.
    std::stable_sort(liste.begin(), liste.end(), [](const Eintrag *a, const Eintrag *b) {
      if (a->e.lage.beginn != b->e.lage.beginn)
        return a->e.lage.beginn < b->e.lage.beginn;
      return a->e.lage.ende > b->e.lage.ende;
    });
    QVector<int> spurende;
    int gruppenanfang = 0;
    // The latest end seen in the current group; an item starting at or after it begins a new
    // group.
    int gruppenende = std::numeric_limits<int>::min();
    auto gruppeAbschliessen = [&](int bis) {
      for (int k = gruppenanfang; k < bis; ++k)
        liste[k]->spuren = std::max(1, int(spurende.size()));
      spurende.clear();
      gruppenanfang = bis;
    };
    // Example: A 0-4, B 2-6, C 4-8, D 8-10. A takes lane 0; B overlaps, lane 1; C starts where
    // lane 0 ends, lane 0; D starts at the group's end 8, so A, B and C get 2 lanes and D alone
    // gets 1.
    for (int k = 0; k < liste.size(); ++k) {
      Eintrag *e = liste[k];
      // k > gruppenanfang keeps the first item of a group from closing it while gruppenende still
      // holds the previous group's end.
      if (e->e.lage.beginn >= gruppenende && k > gruppenanfang)
        gruppeAbschliessen(k);
      int spur = -1;
      // The first lane already free at this item's start; lanes are reused within a group.
      for (int s = 0; s < spurende.size(); ++s)
        if (spurende[s] <= e->e.lage.beginn) {
          spur = s;
          break;
        }
      if (spur < 0) {
        spur = int(spurende.size());
        spurende.append(0);
      }
      // An item of zero length still occupies one row, as rechteckFuer draws it.
      spurende[spur] = std::max(e->e.lage.ende, e->e.lage.beginn + 1);
      e->spur = spur;
      gruppenende = k == gruppenanfang ? spurende[spur] : std::max(gruppenende, spurende[spur]);
    }
    gruppeAbschliessen(int(liste.size()));
  }
}

// Header sections plus one row of kKopfeintragshoehe for each level of header items.
int TPlaner::kopfgesamthoehe() const { return m_kopfhoehe + d->kopfstufen * kKopfeintragshoehe; }

int TPlaner::inhaltsbreite() const {
  return (m_seitenleisteSichtbar ? m_seitenleiste : 0) + int(m_spalten.size()) * wirksameSpaltenbreite();
}

int TPlaner::inhaltshoehe() const { return kopfgesamthoehe() + zeilen() * m_zeilenhoehe; }

// The ranges let the last column and row reach the viewport's edge; the page steps leave out the
// side bar and the header, which do not scroll.
void TPlaner::bildlaufAnpassen() {
  const QSize sicht = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, inhaltsbreite() - sicht.width()));
  horizontalScrollBar()->setPageStep(std::max(1, sicht.width() - (m_seitenleisteSichtbar ? m_seitenleiste : 0)));
  verticalScrollBar()->setRange(0, std::max(0, inhaltshoehe() - sicht.height()));
  verticalScrollBar()->setPageStep(std::max(1, sicht.height() - kopfgesamthoehe()));
}

void TPlaner::resizeEvent(QResizeEvent *ereignis) {
  QAbstractScrollArea::resizeEvent(ereignis);
  // In fit mode the column width follows the viewport, so cached layouts are dropped; the corner
  // widget's height follows the header sections without the header item rows.
  if (m_passend)
    for (Eintrag *e : std::as_const(m_eintraege))
      e->layoutBreite = -1;
  if (m_eck)
    m_eck->setFixedHeight(std::max(1, m_kopfhoehe));
  bildlaufAnpassen();
}

// Painting applies the scroll bar values itself, so scrolling only repaints instead of moving
// pixels.
void TPlaner::scrollContentsBy(int, int) { viewport()->update(); }

void TPlaner::neuZeichnen() {
  if (m_sperre == 0)
    viewport()->update();
}

// --- Geometry --------------------------------------------------------------------------------

QRect TPlaner::zellenrechteck(int spalte, int zelle) const {
  // A cell's rectangle in the viewport after scrolling; the header stays at the top and the side
  // bar at the left.
  const int bw = wirksameSpaltenbreite();
  const int sb = m_seitenleisteSichtbar ? m_seitenleiste : 0;
  return QRect(sb + spalte * bw - horizontalScrollBar()->value(),
               kopfgesamthoehe() + zelle * m_zeilenhoehe - verticalScrollBar()->value(), bw, m_zeilenhoehe);
}

QRect TPlaner::kopfrechteck(int spalte) const {
  const int bw = wirksameSpaltenbreite();
  const int sb = m_seitenleisteSichtbar ? m_seitenleiste : 0;
  return QRect(sb + spalte * bw - horizontalScrollBar()->value(), 0, bw, kopfgesamthoehe());
}

// False over the side bar or header and outside the grid; spalte and zelle are written whenever
// the point lies below the header and right of the side bar, even past the last column or row.
bool TPlaner::zelleBei(const QPoint &p, int &spalte, int &zelle) const {
  const int sb = m_seitenleisteSichtbar ? m_seitenleiste : 0;
  const int kh = kopfgesamthoehe();
  if (p.x() < sb || p.y() < kh)
    return false;
  const int bw = wirksameSpaltenbreite();
  const int x = p.x() - sb + horizontalScrollBar()->value();
  const int y = p.y() - kh + verticalScrollBar()->value();
  spalte = x / bw;
  zelle = y / m_zeilenhoehe;
  return spalte >= 0 && spalte < m_spalten.size() && zelle >= 0 && zelle < zeilen();
}

int TPlaner::kopfspalteBei(const QPoint &p) const {
  const int sb = m_seitenleisteSichtbar ? m_seitenleiste : 0;
  if (p.y() < 0 || p.y() >= kopfgesamthoehe() || p.x() < sb)
    return -1;
  const int s = (p.x() - sb + horizontalScrollBar()->value()) / wirksameSpaltenbreite();
  return s < m_spalten.size() ? s : -1;
}

// The column whose right border lies within 3 pixels of the point in the header, or -1; widths are
// not draggable in fit mode.
int TPlaner::kopfrandBei(const QPoint &p) const {
  const int sb = m_seitenleisteSichtbar ? m_seitenleiste : 0;
  if (m_passend || p.y() < 0 || p.y() >= kopfgesamthoehe() || p.x() < sb)
    return -1;
  const int bw = wirksameSpaltenbreite();
  const int inhalt = p.x() - sb + horizontalScrollBar()->value();
  // Example: width 100, content x 197: (197 + 50) / 100 = 2, |197 - 200| = 3, so column 1 is
  // returned.
  const int rand = (inhalt + bw / 2) / bw;  // the nearest border, 1 = right of column 0
  if (rand < 1 || rand > m_spalten.size() || std::abs(inhalt - rand * bw) > 3)
    return -1;
  return rand - 1;
}

// An item's rectangle at a given place and lane, shifted by versatz: header items fill their
// column in the row of their level and scroll sideways only, body items take their lane's share of
// the column less Eintragsabstand at the top and left. Example: column width 102 with 3 lanes
// gives 33-pixel lanes at x0 + 1, x0 + 34 and x0 + 67.
QRect TPlaner::rechteckFuer(const Eintrag &e, const TPlanerlage &lage, int spur, int spuren, const QPoint &versatz) const {
  const int bw = wirksameSpaltenbreite();
  const int sb = m_seitenleisteSichtbar ? m_seitenleiste : 0;
  const int x0 = sb + lage.spalte * bw - versatz.x();
  if (e.e.imKopf)
    return QRect(x0 + 2, m_kopfhoehe + e.kopfstufe * kKopfeintragshoehe + 1, bw - 4, kKopfeintragshoehe - 2);
  spuren = std::max(1, spuren);
  const int spurbreite = std::max(1, (bw - 2) / spuren);
  const int x = x0 + 1 + spur * spurbreite;
  // Negative starts are drawn from row 0, empty or reversed ranges one row high.
  const int b = std::max(0, lage.beginn);
  const int en = std::max(b + 1, lage.ende);
  const int y = kopfgesamthoehe() + b * m_zeilenhoehe - versatz.y();
  return QRect(x + Eintragsabstand, y + Eintragsabstand, std::max(1, spurbreite - Eintragsabstand),
               std::max(1, (en - b) * m_zeilenhoehe - Eintragsabstand));
}

QRect TPlaner::eintragsrechteck(const QString &schluessel) const {
  const int i = index(schluessel);
  if (i < 0)
    return {};
  const_cast<TPlaner *>(this)->spurenBerechnen();
  const Eintrag &e = *m_eintraege[i];
  if (e.e.lage.spalte < 0 || e.e.lage.spalte >= m_spalten.size())
    return {};
  return rechteckFuer(e, e.e.lage, e.spur, e.spuren, QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

QString TPlaner::eintragBei(const QPoint &p) const {
  // Key of the topmost item under the point, or empty; nothing is hit over the side bar, and body
  // items scrolled under the header are not hit there.
  const_cast<TPlaner *>(this)->spurenBerechnen();
  const QPoint versatz(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const int kh = kopfgesamthoehe();
  if (m_seitenleisteSichtbar && p.x() < m_seitenleiste)
    return {};
  // Painted last lies on top.
  for (int i = int(m_eintraege.size()) - 1; i >= 0; --i) {
    const Eintrag &e = *m_eintraege[i];
    if (e.e.lage.spalte < 0 || e.e.lage.spalte >= m_spalten.size())
      continue;
    if (!e.e.imKopf && p.y() < kh)
      continue;
    if (rechteckFuer(e, e.e.lage, e.spur, e.spuren, versatz).contains(p))
      return e.e.schluessel;
  }
  return {};
}

bool TPlaner::eintragGekuerzt(const QString &schluessel) const {
  // Whether the item hides text at its current size; lays the text out as painting would.
  const int i = index(schluessel);
  if (i < 0)
    return false;
  return gekuerzt(*m_eintraege[i], eintragsrechteck(schluessel));
}

QStringList TPlaner::kopfzeilen(int spalte, bool *gekuerzt) const {
  // The column title, with "\n" written as two characters turned into line breaks, wrapped to the
  // column less 6 pixels; *gekuerzt is set when a word was cut or the lines exceed the section
  // height less 4, with one line always allowed.
  QString text = m_spalten.value(spalte);
  text.replace(QLatin1String("\\n"), QLatin1String("\n"));
  const QFontMetrics fm(d->kopfschrift);
  bool kurz = false;
  const QStringList zeilen = Planerumbruch(text, fm, wirksameSpaltenbreite() - 6, &kurz);
  if (gekuerzt)
    *gekuerzt = kurz || int(zeilen.size()) * fm.height() > std::max(fm.height(), m_kopfhoehe - 4);
  return zeilen;
}

int TPlaner::kopfzeilenhoehe() const { return QFontMetrics(d->kopfschrift).height(); }

bool TPlaner::kopfGekuerzt(int spalte) const {
  bool kurz = false;
  kopfzeilen(spalte, &kurz);
  return kurz;
}

QString TPlaner::eintragshinweis(const QString &schluessel) const {
  // The owner's hint from Eintraghinweis with line ends unified; when the item is cut, the time
  // and the plain text lines the hint does not contain yet are appended. Example: hint "Gruppe
  // 12", item text "Führung<br>Gruppe 12": only "Führung" is added.
  const TPlanereintrag *e = eintrag(schluessel);
  if (!e)
    return {};
  QString text = Eintraghinweis ? Eintraghinweis(*e) : QString();
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (!eintragGekuerzt(schluessel))
    return text;
  // What the item cannot show is added to the owner's hint.
  QStringList fehlt;
  // Header items show no time, so it is never missing from them.
  if (!e->imKopf && !e->zeittext.isEmpty() && !text.contains(e->zeittext.trimmed()))
    fehlt << e->zeittext.trimmed();
  for (const QString &zeile : Planerklartext(e->text))
    if (!text.contains(zeile))
      fehlt << zeile;
  if (fehlt.isEmpty())
    return text;
  return text.trimmed().isEmpty() ? fehlt.join(QLatin1Char('\n')) : text.trimmed() + QLatin1Char('\n') + fehlt.join(QLatin1Char('\n'));
}

QString TPlaner::kopfhinweis(int spalte) const {
  // The owner's hint, preceded by the full title and a blank line when the header cuts the title.
  QString text = Kopfhinweis ? Kopfhinweis(spalte) : QString();
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (!kopfGekuerzt(spalte))
    return text;
  QString titel = m_spalten.value(spalte);
  titel.replace(QLatin1String("\\n"), QLatin1String("\n"));
  titel = titel.trimmed();
  return text.isEmpty() ? titel : titel + QStringLiteral("\n\n") + text;
}

void TPlaner::zeitZeigen(int zelle) {
  // Puts the given row at the top of the body, as far as the scroll range allows.
  const int y = zelle * m_zeilenhoehe;
  verticalScrollBar()->setValue(std::clamp(y, verticalScrollBar()->minimum(), verticalScrollBar()->maximum()));
}

// --- Selection -------------------------------------------------------------------------------

void TPlaner::eintragWaehlen(const QString &schluessel) {
  QString neu;
  // An unknown or unselectable key clears the selection; the signal is emitted only on an actual
  // change.
  if (const TPlanereintrag *e = eintrag(schluessel); e && e->auswaehlbar)
    neu = schluessel;
  if (neu == m_gewaehlt)
    return;
  m_gewaehlt = neu;
  neuZeichnen();
  emit auswahlGeaendert();
}

void TPlaner::zellenWaehlen(int spalte, int beginn, int ende) {
  // Selects rows beginn to ende - 1 of a column: a start past the grid is pulled to the last row
  // and ende kept between beginn + 1 and the row count; an invalid column or a negative start
  // drops the selection. Example: (2, 10, 3) selects row 10 alone.
  if (spalte < 0 || spalte >= m_spalten.size() || beginn < 0) {
    m_auswahlAktiv = false;
  } else {
    m_auswahl = {spalte, std::min(beginn, zeilen() - 1), std::clamp(ende, beginn + 1, zeilen())};
    m_auswahlAktiv = true;
  }
  neuZeichnen();
}

// --- Changes ---------------------------------------------------------------------------------

bool TPlaner::eintragVerschieben(const QString &schluessel, const TPlanerlage &neu) {
  // Moves an item keeping its length: column and start are clamped into the grid and the end
  // follows. False for an unknown or fixed item, no change, or a refusal by Verschiebenpruefen,
  // after which the plan is repainted. Example: an item over rows 8 to 12 moved to start -3 lands
  // on rows 0 to 4.
  const int i = index(schluessel);
  if (i < 0 || !m_eintraege[i]->e.verschiebbar)
    return false;
  TPlanerlage ziel = neu;
  const int laenge = m_eintraege[i]->e.lage.ende - m_eintraege[i]->e.lage.beginn;
  ziel.spalte = std::clamp(ziel.spalte, 0, std::max(0, int(m_spalten.size()) - 1));
  ziel.beginn = std::clamp(ziel.beginn, 0, std::max(0, zeilen() - 1));
  ziel.ende = ziel.beginn + std::max(1, laenge);
  const TPlanerlage alt = m_eintraege[i]->e.lage;
  if (ziel == alt)
    return false;
  if (Verschiebenpruefen && !Verschiebenpruefen(m_eintraege[i]->e, ziel)) {
    neuZeichnen();
    return false;
  }
  m_eintraege[i]->e.lage = ziel;
  neuAnordnen();
  emit eintragVerschoben(schluessel, alt, ziel);
  return true;
}

bool TPlaner::eintragGroesseAendern(const QString &schluessel, const TPlanerlage &neu) {
  // Resizes within the item's own column: the start is clamped into the grid and the end kept from
  // one row after the start up to the row count. Refusal, return value and signal follow
  // eintragVerschieben.
  const int i = index(schluessel);
  if (i < 0 || !m_eintraege[i]->e.groesseaenderbar)
    return false;
  const TPlanerlage alt = m_eintraege[i]->e.lage;
  TPlanerlage ziel = neu;
  ziel.spalte = alt.spalte;
  ziel.beginn = std::clamp(ziel.beginn, 0, std::max(0, zeilen() - 1));
  ziel.ende = std::clamp(ziel.ende, ziel.beginn + 1, std::max(ziel.beginn + 1, zeilen()));
  if (ziel == alt)
    return false;
  if (Groessepruefen && !Groessepruefen(m_eintraege[i]->e, ziel)) {
    neuZeichnen();
    return false;
  }
  m_eintraege[i]->e.lage = ziel;
  neuAnordnen();
  emit eintragGroesseGeaendert(schluessel, alt, ziel);
  return true;
}

// --- Painting --------------------------------------------------------------------------------

QPixmap TPlaner::bild(int index) const { return Bildquelle ? Bildquelle(index) : Planerbild(index); }

void TPlaner::paintEvent(QPaintEvent *ereignis) {
  // Brings the layout up to date, then paints the damaged region with the current scroll offset.
  QPainter p(viewport());
  spurenBerechnen();
  malen(p, ereignis->rect(), QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), false);
}

// Paints body, side bar and header in that order, each clipped to its area and to bereich; with
// druck the whole content is painted unscrolled, without cell or item selection, ghost,
// current-time line or active header colour.
void TPlaner::malen(QPainter &p, const QRect &bereich, const QPoint &versatz, bool druck) {
  const int sb = m_seitenleisteSichtbar ? m_seitenleiste : 0;
  const int kh = kopfgesamthoehe();
  const int bw = wirksameSpaltenbreite();
  const int zh = m_zeilenhoehe;
  const int n = int(m_spalten.size());
  const int z = zeilen();
  const QRect flaeche = druck ? QRect(0, 0, inhaltsbreite(), inhaltshoehe()) : viewport()->rect();
  const QRect koerper(sb, kh, flaeche.width() - sb, flaeche.height() - kh);

  // Visible columns and rows.
  const int ersteSpalte = std::max(0, (bereich.left() - sb + versatz.x()) / bw);
  // Only columns and rows meeting bereich are painted: width 100, side bar 50, no scrolling and
  // bereich x 0 to 249 give columns 0 and 1.
  const int letzteSpalte = std::min(n - 1, (bereich.right() - sb + versatz.x()) / bw);
  const int ersteZelle = std::max(0, (bereich.top() - kh + versatz.y()) / zh);
  const int letzteZelle = std::min(z - 1, (bereich.bottom() - kh + versatz.y()) / zh);
  auto spaltenX = [&](int s) { return sb + s * bw - versatz.x(); };
  auto zellenY = [&](int c) { return kh + c * zh - versatz.y(); };
  // The grid ends at the last column and row or at the area's edge, whichever comes first.
  const int rechts = std::min(flaeche.right() + 1, spaltenX(n));
  const int unten = std::min(flaeche.bottom() + 1, zellenY(z));

  // --- Grid ---
  p.save();
  p.setClipRect(koerper.intersected(bereich));
  p.fillRect(koerper, palette().color(QPalette::Window));
  // Grundfarbe covers only the grid itself; the rest of the body keeps the window colour.
  p.fillRect(QRect(QPoint(sb, kh), QPoint(rechts - 1, unten - 1)), Grundfarbe);
  if (!m_zellfarben.isEmpty() && n > 0) {
    for (int s = ersteSpalte; s <= letzteSpalte; ++s)
      for (int c = ersteZelle; c <= letzteZelle; ++c) {
        const auto it = m_zellfarben.constFind(zellschluessel(s, c));
        if (it != m_zellfarben.constEnd())
          p.fillRect(spaltenX(s), zellenY(c), bw, zh, *it);
      }
  }
  if (m_auswahlAktiv && m_auswahl.spalte < n && !druck)
    p.fillRect(spaltenX(m_auswahl.spalte), zellenY(m_auswahl.beginn), bw, (m_auswahl.ende - m_auswahl.beginn) * zh, Auswahlfarbe);
  {
    QVector<QLine> gitter;
    QVector<QLine> stunden;
    // Lines lie one pixel above each row and left of each column; the line above a row whose count
    // from midnight (abMitternacht) is a multiple of four takes the hour colour.
    for (int c = ersteZelle; c <= letzteZelle + 1 && c <= z; ++c) {
      const int y = zellenY(c) - 1;
      const int absolut = Planerzellen::abMitternacht(c, m_beginnstunde);
      (absolut % 4 == 0 ? stunden : gitter).append(QLine(sb, y, rechts - 1, y));
    }
    for (int s = ersteSpalte; s <= letzteSpalte + 1 && s <= n; ++s) {
      const int x = spaltenX(s) - 1;
      gitter.append(QLine(x, kh, x, unten - 1));
    }
    p.setPen(Gitterfarbe);
    p.drawLines(gitter);
    p.setPen(Stundenlinienfarbe);
    p.drawLines(stunden);
  }

  // --- Items ---
  const Eintrag *gezogen = nullptr;
  // Body items in insertion order, so later ones lie on top, as eintragBei expects; the dragged
  // item stays faint at its old place.
  for (Eintrag *e : std::as_const(m_eintraege)) {
    const int s = e->e.lage.spalte;
    if (s < 0 || s >= n || e->e.imKopf)
      continue;
    const QRect r = rechteckFuer(*e, e->e.lage, e->spur, e->spuren, versatz);
    if (!r.intersects(bereich))
      continue;
    const bool wirdGezogen = m_geistAktiv && e->e.schluessel == m_ziehschluessel;
    if (wirdGezogen) {
      gezogen = e;
      p.setOpacity(0.35);
    }
    eintragMalen(p, *e, r, !druck && e->e.schluessel == m_gewaehlt, false);
    if (wirdGezogen)
      p.setOpacity(1.0);
  }
  // The ghost is painted last at its target, over the full column width.
  if (gezogen && !druck) {
    Eintrag &e = *const_cast<Eintrag *>(gezogen);
    const QRect r = rechteckFuer(e, m_geist, 0, 1, versatz);
    eintragMalen(p, e, r, true, true);
  }

  // --- Line of the current time ---
  if (m_tag.isValid() && m_tag == Uhr::heute() && !druck) {
    const QTime jetzt = Uhr::jetzt().time();
    // Rows are quarter hours: minutes since the first hour times row height over 15. Example:
    // start 7, now 9:20, row height 12: 140 minutes, y = header + 112 before scrolling.
    const int minuten = jetzt.hour() * 60 + jetzt.minute() - m_beginnstunde * 60;
    if (minuten >= 0 && minuten <= z * 15) {
      const int y = kh + minuten * zh / 15 - versatz.y();
      p.setPen(QPen(QColor(0xE0, 0x30, 0x30), 2));
      p.drawLine(sb, y, rechts - 1, y);
    }
  }
  p.restore();

  // --- Side bar ---
  if (sb > 0) {
    // The side bar scrolls vertically with the body but never sideways.
    p.save();
    const QRect leiste(0, kh, sb, flaeche.height() - kh);
    p.setClipRect(leiste.intersected(bereich));
    p.fillRect(leiste, QColor(0xF4, 0xF7, 0xFC));
    // Rows holding at least one body item get a shaded strip at the side bar's right edge.
    if (Belegtanzeigen) {
      for (int c = ersteZelle; c <= letzteZelle; ++c) {
        if (c >= d->belegt.size() || d->belegt[c] == 0)
          continue;
        QLinearGradient verlauf(sb - 12, 0, sb, 0);
        verlauf.setColorAt(0, Qt::white);
        verlauf.setColorAt(1, QColor(0xA0, 0xA0, 0xA0));
        p.fillRect(QRect(sb - 12, zellenY(c), 12, zh), verlauf);
      }
    }
    for (int c = ersteZelle; c <= letzteZelle + 1 && c <= z; ++c) {
      const int y = zellenY(c);
      const int absolut = Planerzellen::abMitternacht(c, m_beginnstunde);
      // Full hours show the hour, modulo 24, large with a small "00" beside it; other rows show
      // their minutes 15, 30 or 45 when rows are at least 14 pixels high.
      if (absolut % 4 == 0) {
        p.setPen(Stundenlinienfarbe);
        p.drawLine(4, y - 1, sb - 1, y - 1);
        if (c < z) {
          p.setPen(QColor(0x15, 0x42, 0x8B));
          p.setFont(d->stundenschrift);
          const QRect stunde(0, y, sb / 2 + 6, zh * 2);
          p.drawText(stunde, Qt::AlignRight | Qt::AlignTop, QString::number((absolut / 4) % 24));
          p.setFont(d->kleinschrift);
          p.drawText(QRect(sb / 2 + 8, y + 1, sb / 2 - 8, zh), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("00"));
        }
      } else {
        p.setPen(Gitterfarbe);
        p.drawLine(sb / 2 + 6, y - 1, sb - 1, y - 1);
        if (c < z && zh >= 14) {
          p.setPen(QColor(0x60, 0x70, 0x90));
          p.setFont(d->kleinschrift);
          p.drawText(QRect(sb / 2 + 8, y + 1, sb / 2 - 8, zh), Qt::AlignLeft | Qt::AlignTop,
                     QString::number((absolut % 4) * 15));
        }
      }
    }
    p.setPen(Stundenlinienfarbe);
    p.drawLine(sb - 1, kh, sb - 1, flaeche.height());
    // The arrow marks the same time as the line in the body.
    if (m_tag.isValid() && m_tag == Uhr::heute() && !druck) {
      const QTime jetzt = Uhr::jetzt().time();
      const int minuten = jetzt.hour() * 60 + jetzt.minute() - m_beginnstunde * 60;
      if (minuten >= 0 && minuten <= z * 15) {
        const int y = kh + minuten * zh / 15 - versatz.y();
        QPolygon pfeil;
        pfeil << QPoint(sb - 8, y - 5) << QPoint(sb - 1, y) << QPoint(sb - 8, y + 5);
        p.setBrush(QColor(0xE0, 0x30, 0x30));
        p.setPen(Qt::NoPen);
        p.drawPolygon(pfeil);
      }
    }
    p.restore();
  }

  // --- Header ---
  p.save();
  // The header scrolls sideways with the body but never vertically.
  const QRect kopf(sb, 0, flaeche.width() - sb, kh);
  p.setClipRect(kopf.intersected(bereich));
  p.fillRect(kopf, palette().color(QPalette::Window));
  p.setFont(d->kopfschrift);
  const int aktiv = m_auswahlAktiv ? m_auswahl.spalte : -1;
  for (int s = ersteSpalte; s <= letzteSpalte; ++s) {
    const QRect r(spaltenX(s), 0, bw, kh);
    QLinearGradient verlauf(0, 0, 0, m_kopfhoehe);
    verlauf.setColorAt(0, s == aktiv && !druck ? Kopfaktivfarbe : Kopffarbe);
    verlauf.setColorAt(1, s == aktiv && !druck ? KopfaktivfarbeBis : KopffarbeBis);
    p.fillRect(r, verlauf);
    const QRect titel(r.left(), 0, bw, m_kopfhoehe);
    // Kopfzeichnen paints into the title part of a section; the painter state is restored and the
    // header font set again afterwards.
    if (Kopfzeichnen) {
      p.save();
      Kopfzeichnen(p, s, titel);
      p.restore();
      p.setFont(d->kopfschrift);
    }
    p.setPen(QColor(0x15, 0x42, 0x8B));
    // Whole words, as many lines as the section holds, centred; the hint has the rest.
    const QStringList zeilen = kopfzeilen(s, nullptr);
    const int zh = QFontMetrics(d->kopfschrift).height();
    const QRect innen = titel.adjusted(3, 2, -3, -2);
    // As many lines as fit the section, at least one, centred vertically.
    const int passen = std::max(1, innen.height() / std::max(1, zh));
    const int n = std::min(int(zeilen.size()), passen);
    int y = innen.top() + std::max(0, (innen.height() - n * zh) / 2);
    for (int k = 0; k < n; ++k, y += zh)
      p.drawText(QRect(innen.left(), y, innen.width(), zh), Qt::AlignHCenter | Qt::AlignVCenter, zeilen[k]);
    p.setPen(Stundenlinienfarbe);
    p.drawLine(r.right(), 0, r.right(), kh - 1);
  }
  p.setPen(Stundenlinienfarbe);
  p.drawLine(sb, kh - 1, rechts - 1, kh - 1);
  // Header items are painted with the horizontal offset only, as one lane.
  for (Eintrag *e : std::as_const(m_eintraege)) {
    const int s = e->e.lage.spalte;
    if (!e->e.imKopf || s < ersteSpalte || s > letzteSpalte)
      continue;
    eintragMalen(p, *e, rechteckFuer(*e, e->e.lage, 0, 1, QPoint(versatz.x(), 0)), false, false);
  }
  p.restore();
  if (sb > 0) {
    // The corner above the side bar takes the header colour.
    p.fillRect(QRect(0, 0, sb, kh).intersected(bereich), Kopffarbe);
    p.setPen(Stundenlinienfarbe);
    p.drawLine(0, kh - 1, sb - 1, kh - 1);
  }
}

// Where an item's text starts and how wide it is: right of the track, below the caption strip when
// it has one, and left of its pictures when they share the text's first line. Example: r 100 wide
// from x 0, track 5, two pictures: the text starts at 7 and is 99 - 7 - 1 - 34 = 57 wide.
void TPlaner::textflaeche(const Eintrag &e, const QRect &r, int &oben, int &breite) const {
  const TPlanereintrag &t = e.e;
  const int links = r.left() + spurbreiteFuer(r) + 2;
  int bilderbreite = 0;
  for (int b : t.bilder)
    if (!bild(b).isNull())
      bilderbreite += kBildgroesse + 1;
  oben = r.top() + 1;
  if (t.kopfzeile && !t.imKopf)
    oben = r.top() + std::max(d->kopfleistenhoehe, kBildgroesse + 1) + 1;
  breite = std::max(1, r.right() - links - 1 - ((t.kopfzeile || t.imKopf) ? 0 : bilderbreite));
}

// Lays the parsed lines out for a text width, cached by that width: lines break only between
// words, pictures take 17 pixels and make their line taller, centred lines shift as a whole.
// Positions are baselines for text and tops for pictures, relative to the text area; a word wider
// than a line is split and cut, which sets abgeschnitten.
void TPlaner::textAnordnen(Eintrag &e, int textbreite) const {
  if (!e.geparst) {
    e.absaetze = zerlegen(e.e.text);
    e.geparst = true;
    e.layoutBreite = -1;
  }
  if (e.layoutBreite == textbreite)
    return;
  e.fragmente.clear();
  e.layoutBreite = textbreite;
  e.abgeschnitten = false;
  e.ohneText = false;
  int erstesWort = 0;  // the first word of the text: 0 not yet met, 1 shown whole, -1 cut
  int y = 0;
  for (const Absatz &a : std::as_const(e.absaetze)) {
    // Each line starts with the plain font's height and ascent whatever the style; only pictures
    // make a line taller.
    int zeilenhoehe = d->masse[0]->height();
    int x = 0;
    int zeilenanfang = int(e.fragmente.size());
    const int aufstieg = d->masse[0]->ascent();
    // Finishes a line: centring shifts its fragments by half the free width, then y moves them
    // down, with the ascent added for text to reach the baseline.
    auto zeileAbschliessen = [&]() {
      if (a.zentriert && x < textbreite) {
        const int dx = (textbreite - x) / 2;
        for (int k = zeilenanfang; k < e.fragmente.size(); ++k)
          e.fragmente[k].pos.rx() += dx;
      }
      for (int k = zeilenanfang; k < e.fragmente.size(); ++k)
        e.fragmente[k].pos.ry() += e.fragmente[k].bild >= 0 ? y : y + aufstieg;
      y += zeilenhoehe;
      x = 0;
      zeilenanfang = int(e.fragmente.size());
      zeilenhoehe = d->masse[0]->height();
    };
    auto anhaengen = [&](const QString &wort, const Stueck &s) {
      // Joins with the fragment before when it has the same style and ends where this begins.
      if (!e.fragmente.isEmpty() && int(e.fragmente.size()) > zeilenanfang) {
        Fragment &letzt = e.fragmente.last();
        if (letzt.bild < 0 && letzt.stil == s.stil && letzt.farbe == s.farbe) {
          letzt.text += wort;
          return;
        }
      }
      Fragment f;
      f.pos = QPoint(x, 0);
      f.text = wort;
      f.stil = s.stil;
      f.farbe = s.farbe;
      e.fragmente.append(f);
    };
    for (const Stueck &s : a.stuecke) {
      if (s.bild >= 0) {
        // A picture that would overflow starts a new line unless it is the first thing on the
        // line.
        if (x > 0 && x + kBildgroesse > textbreite)
          zeileAbschliessen();
        Fragment f;
        f.pos = QPoint(x, 0);
        f.bild = s.bild;
        e.fragmente.append(f);
        x += kBildgroesse + 1;
        zeilenhoehe = std::max(zeilenhoehe, kBildgroesse + 1);
        continue;
      }
      // The style bits pick the metrics, so measuring matches the font used in painting.
      const QFontMetrics &fm = *d->masse[s.stil & 7];
      // Words with the blanks after them; lines break between words only.
      int i = 0;
      const QString &text = s.text;
      while (i < text.size()) {
        int j = i;
        while (j < text.size() && !text[j].isSpace())
          ++j;
        const int kernende = j;
        while (j < text.size() && text[j].isSpace())
          ++j;
        QString kern = text.mid(i, kernende - i);
        const QString nachlauf = text.mid(kernende, j - kernende);
        i = j;
        // The check uses the word without its blanks, so trailing blanks may run past the width.
        if (x > 0 && x + fm.horizontalAdvance(kern) > textbreite) {
          zeileAbschliessen();
          if (kern.isEmpty())
            continue;  // blanks at the start of a line
        }
        // Only the first word with letters or digits counts as the title; a leading "-" does not.
        const bool erstes = erstesWort == 0 && hatBuchstabenOderZiffern(kern);
        if (erstes)
          erstesWort = 1;
        if (x + fm.horizontalAdvance(kern) > textbreite) {
          // Wider than a line: broken where the word allows it, a piece still too wide cut.
          for (QString teil : weicheTeile(kern)) {
            // Each piece joins the current line if it fits, else starts a new one; a piece still
            // too wide is shortened to the room left, possibly to nothing.
            if (x > 0 && x + fm.horizontalAdvance(teil) > textbreite)
              zeileAbschliessen();
            if (fm.horizontalAdvance(teil) > textbreite - x) {
              teil = Planertextkuerzen(teil, fm, textbreite - x);
              e.abgeschnitten = true;
              if (erstes)
                erstesWort = -1;
            }
            if (!teil.isEmpty()) {
              anhaengen(teil, s);
              x += fm.horizontalAdvance(teil);
            }
          }
          // The pieces replace the word; only its trailing blanks remain to be appended.
          kern.clear();
        }
        const QString wort = kern + nachlauf;
        if (!wort.isEmpty()) {
          anhaengen(wort, s);
          x += fm.horizontalAdvance(wort);
        }
      }
    }
    zeileAbschliessen();
  }
  e.texthoehe = y;
  // Too narrow for the first word (the item's title): cut pieces ("…") would say nothing, the
  // item shows its colour alone.
  if (erstesWort < 0) {
    // Only picture fragments stay; the hint carries the text instead.
    e.ohneText = true;
    e.fragmente.erase(std::remove_if(e.fragmente.begin(), e.fragmente.end(), [](const Fragment &f) { return f.bild < 0; }),
                      e.fragmente.end());
  }
}

// True when the item hides text: a word was cut, a header item has more than its first line or a
// first line too wide, the lines are taller than the room below their top, or the time is wider
// than the strip beside the pictures. An empty rectangle counts as not cut.
bool TPlaner::gekuerzt(Eintrag &e, const QRect &r) const {
  if (r.isEmpty())
    return false;
  int oben = 0, breite = 0;
  textflaeche(e, r, oben, breite);
  textAnordnen(e, breite);
  if (e.abgeschnitten)
    return true;
  const QFontMetrics &fm = *d->masse[0];
  if (e.e.imKopf) {
    // A header bar shows its first line only.
    QString erste;
    bool weitere = false;
    for (const Fragment &f : std::as_const(e.fragmente)) {
      // Fragments whose baseline lies below the first line's ascent plus one belong to later
      // lines.
      if (f.pos.y() > fm.ascent() + 1)
        weitere = weitere || !f.text.trimmed().isEmpty() || f.bild >= 0;
      else
        erste += f.text;
    }
    return weitere || fm.horizontalAdvance(erste.trimmed()) > breite;
  }
  if (e.texthoehe > r.bottom() - oben + 1)
    return true;
  if (e.e.kopfzeile) {
    int bilderbreite = 0;
    for (int b : e.e.bilder)
      if (!bild(b).isNull())
        bilderbreite += kBildgroesse + 1;
    return fm.horizontalAdvance(e.e.zeittext) > breite - bilderbreite;
  }
  return false;
}

// Paints one item: clipped to its rounded or square shape, the body (patterned, gradient or
// plain), the track, the caption strip with time and pictures or the pictures alone, the text;
// then without that clip the split mark and the outline, dashed for the ghost and thick when
// selected.
void TPlaner::eintragMalen(QPainter &p, Eintrag &e, const QRect &r, bool gewaehlt, bool geist) {
  const TPlanereintrag &t = e.e;
  p.save();
  QPainterPath form;
  if (t.abgerundet)
    form.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  else
    form.addRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
  p.setClipPath(form, Qt::IntersectClip);
  // Body
  if (t.muster != Qt::SolidPattern && t.muster != Qt::NoBrush) {
    p.fillRect(r, t.farbe);
    p.fillRect(r, QBrush(t.farbe.darker(150), t.muster));
  } else if (t.farbeBis.isValid() && t.farbeBis != t.farbe) {
    QLinearGradient verlauf(r.topLeft(), r.bottomLeft());
    verlauf.setColorAt(0, t.farbe);
    verlauf.setColorAt(1, t.farbeBis);
    p.fillRect(r, verlauf);
  } else {
    p.fillRect(r, t.farbe);
  }
  // Track
  const int spur = spurbreiteFuer(r);
  p.fillRect(QRect(r.left(), r.top(), spur, r.height()), t.spurfarbe);
  // Caption strip with the time and the pictures
  const int links = r.left() + spur + 2;
  const int breite = r.right() - links - 1;
  int bilderbreite = 0;
  for (int b : t.bilder)
    if (!bild(b).isNull())
      bilderbreite += kBildgroesse + 1;
  int oben = 0, textbreite = 0;
  textflaeche(e, r, oben, textbreite);
  textAnordnen(e, textbreite);
  // Too narrow for text and pictures, the strip would hide the colour and tell nothing.
  const bool leiste = !e.ohneText || (bilderbreite > 0 && r.width() - spur - 2 >= kBildgroesse);
  if (leiste && t.kopfzeile && !t.imKopf) {
    const int h = std::max(d->kopfleistenhoehe, kBildgroesse + 1);
    p.fillRect(QRect(r.left() + spur, r.top(), r.width() - spur, h), t.kopffarbe);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setFont(d->schrift[0]);
    const int zeitbreite = std::max(0, breite - bilderbreite);
    if (!e.ohneText)
      p.drawText(QRect(links, r.top(), zeitbreite, h), Qt::AlignLeft | Qt::AlignVCenter,
                 Planertextkuerzen(t.zeittext, *d->masse[0], zeitbreite));
    // Pictures are placed from the right edge leftwards, 17 pixels apart.
    int x = r.right() - 1;
    for (int b : t.bilder) {
      const QPixmap pm = bild(b);
      if (pm.isNull())
        continue;
      x -= kBildgroesse;
      p.drawPixmap(QRect(x, r.top() + (h - kBildgroesse) / 2, kBildgroesse, kBildgroesse), pm);
      x -= 1;
    }
    p.setPen(t.farbe.darker(140));
    p.drawLine(r.left() + spur, r.top() + h, r.right(), r.top() + h);
  } else if (leiste && !t.bilder.isEmpty()) {
    int x = r.right() - 1;
    for (int b : t.bilder) {
      const QPixmap pm = bild(b);
      if (pm.isNull())
        continue;
      x -= kBildgroesse;
      p.drawPixmap(QRect(x, r.top() + 1, kBildgroesse, kBildgroesse), pm);
      x -= 1;
    }
  }
  // Text
  if (!t.imKopf) {
    // Text is clipped to its area, so a line past the item's bottom is cut at the edge.
    const QRect textflaeche(links, oben, textbreite, std::max(0, r.bottom() - oben));
    p.setClipRect(textflaeche, Qt::IntersectClip);
    const QColor schwarz(0x10, 0x10, 0x10);
    int stil = -1;
    QColor farbe;
    for (const Fragment &f : std::as_const(e.fragmente)) {
      const int y = oben + f.pos.y();
      // Fragments come in line order, so once one starts more than 20 pixels below the item the
      // rest are skipped.
      if (y - 20 > r.bottom())
        break;
      if (f.bild >= 0) {
        const QPixmap pm = bild(f.bild);
        if (!pm.isNull())
          p.drawPixmap(QRect(links + f.pos.x(), y, kBildgroesse, kBildgroesse), pm);
        continue;
      }
      // Font and pen change only when a fragment differs from the one before.
      if (f.stil != stil) {
        p.setFont(d->schrift[f.stil & 7]);
        stil = f.stil;
      }
      const QColor c = f.farbe.isValid() ? f.farbe : schwarz;
      if (c != farbe) {
        p.setPen(c);
        farbe = c;
      }
      p.drawText(QPoint(links + f.pos.x(), y), f.text);
    }
  } else {
    // A header bar shows its first line only.
    p.setPen(QColor(0x10, 0x10, 0x10));
    p.setFont(d->schrift[0]);
    // Header items: the first line's fragments joined and shortened to fit one line.
    QString erste;
    for (const Fragment &f : std::as_const(e.fragmente)) {
      if (f.pos.y() > d->masse[0]->ascent() + 1)
        break;
      erste += f.text;
    }
    p.drawText(QRect(links, r.top(), breite, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               Planertextkuerzen(erste.trimmed(), *d->masse[0], breite));
  }
  p.restore();
  // Mark of a split part and the outline
  p.save();
  // The split mark (anhang) sits in the bottom right corner on a translucent patch.
  if (!t.anhang.isEmpty()) {
    p.setFont(d->kleinschrift);
    const QFontMetrics fm(d->kleinschrift);
    const QRect a(r.right() - fm.horizontalAdvance(t.anhang) - 6, r.bottom() - fm.height() - 1, fm.horizontalAdvance(t.anhang) + 4,
                  fm.height());
    p.fillRect(a, QColor(0xFF, 0xFF, 0xFF, 200));
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawText(a, Qt::AlignCenter, t.anhang);
  }
  // Rounded outlines are antialiased, square ones are not.
  p.setRenderHint(QPainter::Antialiasing, t.abgerundet);
  p.setBrush(Qt::NoBrush);
  if (geist)
    p.setPen(QPen(QColor(0x10, 0x10, 0x60), 2, Qt::DashLine));
  else if (gewaehlt)
    p.setPen(QPen(QColor(0x10, 0x10, 0x60), 2));
  else
    p.setPen(t.farbe.darker(160));
  p.drawPath(form);
  p.restore();
}

// --- Mouse and keys --------------------------------------------------------------------------

void TPlaner::mousePressEvent(QMouseEvent *ereignis) {
  const QPoint pos = ereignis->position().toPoint();
  // Any press hides a pending or shown hint and resets the drag state.
  m_hinweisTimer->stop();
  QToolTip::hideText();
  m_druckpunkt = pos;
  m_geistAktiv = false;
  m_kopfgezogen = false;
  m_kopfspalteGedrueckt = -1;
  const int kh = kopfgesamthoehe();
  const QString schluessel = eintragBei(pos);

  // Right button: selects the item under the mouse, or the clicked cell unless it lies inside the
  // current cell selection, then asks for a context menu; elsewhere nothing happens.
  if (ereignis->button() == Qt::RightButton) {
    if (!schluessel.isEmpty()) {
      eintragWaehlen(schluessel);
    } else if (int s, c; pos.y() >= kh && zelleBei(pos, s, c)) {
      if (!m_auswahlAktiv || s != m_auswahl.spalte || c < m_auswahl.beginn || c >= m_auswahl.ende) {
        eintragWaehlen({});
        zellenWaehlen(s, c, c + 1);
      }
    } else {
      return;
    }
    emit kontextmenue(viewport()->mapToGlobal(pos), schluessel);
    return;
  }
  if (ereignis->button() != Qt::LeftButton)
    return;

  // Left button in the header without a header item: near a border starts a width drag, else the
  // section is remembered for a click on release.
  if (pos.y() < kh && schluessel.isEmpty()) {
    // The right border of a section changes the width of every column.
    if (const int rand = kopfrandBei(pos); rand >= 0) {
      m_ziehen = Ziehen::Kopfbreite;
      m_kopfstartbreite = m_spaltenbreite;
      m_kopfspalteGedrueckt = rand;
      return;
    }
    m_kopfspalteGedrueckt = kopfspalteBei(pos);
    return;
  }
  // On an item: selects it, drops the cell selection and decides the drag by where it was grabbed:
  // within kRand of the top or bottom edge resizes, elsewhere moves, as far as the item allows;
  // header items never drag.
  if (!schluessel.isEmpty()) {
    const int i = index(schluessel);
    const TPlanereintrag &e = m_eintraege[i]->e;
    eintragWaehlen(schluessel);
    m_auswahlAktiv = false;
    m_ziehschluessel = schluessel;
    m_ziehstart = e.lage;
    m_geist = e.lage;
    const QRect r = eintragsrechteck(schluessel);
    int s = 0, c = e.lage.beginn;
    zelleBei(pos, s, c);
    // Row offset of the grab inside the item, so that a move keeps the item under the same point:
    // an item from row 8 grabbed in row 10 gives 2.
    m_griffzelle = c - e.lage.beginn;
    if (e.imKopf)
      m_ziehen = Ziehen::Nichts;
    else if (e.groesseaenderbar && pos.y() <= r.top() + kRand)
      m_ziehen = Ziehen::Oben;
    else if (e.groesseaenderbar && pos.y() >= r.bottom() - kRand)
      m_ziehen = Ziehen::Unten;
    else if (e.verschiebbar)
      m_ziehen = Ziehen::Bewegen;
    else
      m_ziehen = Ziehen::Nichts;
    neuZeichnen();
    return;
  }
  // On an empty cell: deselects the item, starts a cell selection anchored at that row and reports
  // the click.
  int s = 0, c = 0;
  if (!zelleBei(pos, s, c))
    return;
  eintragWaehlen({});
  m_ziehen = Ziehen::Auswahl;
  m_auswahlanker = c;
  zellenWaehlen(s, c, c + 1);
  emit zelleGeklickt(s, c);
}

// Without a drag, sets the cursor and restarts the hint delay; during a drag, scrolls at the edges
// and updates the selection, the ghost or the column width.
void TPlaner::mouseMoveEvent(QMouseEvent *ereignis) {
  const QPoint pos = ereignis->position().toPoint();
  const int kh = kopfgesamthoehe();
  const int sb = m_seitenleisteSichtbar ? m_seitenleiste : 0;
  // The cell boundary nearest to the mouse, from the first shown row.
  auto grenze = [&](int y) {
    // Nearest row boundary: row height 12 and content y 29 give (29 + 6) / 12 = 2.
    const int inhalt = y - kh + verticalScrollBar()->value();
    return std::clamp((inhalt + m_zeilenhoehe / 2) / m_zeilenhoehe, 0, zeilen());
  };
  auto zelleUnter = [&](int y) {
    const int inhalt = y - kh + verticalScrollBar()->value();
    return std::clamp(inhalt < 0 ? 0 : inhalt / m_zeilenhoehe, 0, zeilen() - 1);
  };
  auto spalteUnter = [&](int x) {
    const int inhalt = x - sb + horizontalScrollBar()->value();
    return std::clamp(inhalt < 0 ? 0 : inhalt / wirksameSpaltenbreite(), 0, std::max(0, int(m_spalten.size()) - 1));
  };
  // Dragging towards an edge of the grid scrolls it.
  if (m_ziehen == Ziehen::Auswahl || m_ziehen == Ziehen::Bewegen || m_ziehen == Ziehen::Oben || m_ziehen == Ziehen::Unten) {
    const QRect koerper(sb, kh, viewport()->width() - sb, viewport()->height() - kh);
    QScrollBar *senkrecht = verticalScrollBar();
    QScrollBar *waagerecht = horizontalScrollBar();
    // Within 6 pixels of the body's top or bottom the plan scrolls one row per mouse event; a move
    // also scrolls sideways by half a column.
    if (pos.y() < koerper.top() + 6)
      senkrecht->setValue(senkrecht->value() - m_zeilenhoehe);
    else if (pos.y() > koerper.bottom() - 6)
      senkrecht->setValue(senkrecht->value() + m_zeilenhoehe);
    if (m_ziehen == Ziehen::Bewegen) {
      if (pos.x() < koerper.left() + 6)
        waagerecht->setValue(waagerecht->value() - wirksameSpaltenbreite() / 2);
      else if (pos.x() > koerper.right() - 6)
        waagerecht->setValue(waagerecht->value() + wirksameSpaltenbreite() / 2);
    }
  }
  switch (m_ziehen) {
  case Ziehen::Nichts: {
    // A button held without a drag changes neither cursor nor hint.
    if (ereignis->buttons() != Qt::NoButton)
      return;
    Qt::CursorShape form = Qt::ArrowCursor;
    const QString schluessel = eintragBei(pos);
    if (!schluessel.isEmpty()) {
      const TPlanereintrag *e = eintrag(schluessel);
      const QRect r = eintragsrechteck(schluessel);
      if (e->groesseaenderbar && !e->imKopf && (pos.y() <= r.top() + kRand || pos.y() >= r.bottom() - kRand))
        form = Qt::SizeVerCursor;
    } else if (pos.y() < kh && kopfrandBei(pos) >= 0) {
      form = Qt::SplitHCursor;
    }
    viewport()->setCursor(form);
    // Jitter of up to 2 pixels does not restart the hint delay.
    if ((pos - m_hinweispunkt).manhattanLength() > 2) {
      QToolTip::hideText();
      m_hinweispunkt = pos;
      m_hinweisTimer->start(Hinweispause);
    }
    return;
  }
  case Ziehen::Auswahl: {
    // The selection runs from the anchor row to the row under the mouse in either direction, in
    // the column where it started.
    const int c = zelleUnter(pos.y());
    zellenWaehlen(m_auswahl.spalte, std::min(m_auswahlanker, c), std::max(m_auswahlanker, c) + 1);
    return;
  }
  case Ziehen::Bewegen: {
    // The ghost appears only after the platform's drag distance, so a plain click moves nothing.
    if (!m_geistAktiv && (pos - m_druckpunkt).manhattanLength() < QApplication::startDragDistance())
      return;
    m_geistAktiv = true;
    const int laenge = m_ziehstart.ende - m_ziehstart.beginn;
    TPlanerlage neu;
    neu.spalte = spalteUnter(pos.x());
    // The start keeps the grab offset and is clamped so the item fits the grid. Example: length 4,
    // offset 1, mouse in row 2: start 1, end 5.
    neu.beginn = std::clamp(zelleUnter(pos.y()) - m_griffzelle, 0, std::max(0, zeilen() - laenge));
    neu.ende = neu.beginn + laenge;
    if (neu != m_geist) {
      m_geist = neu;
      viewport()->update();
    }
    return;
  }
  case Ziehen::Oben:
  case Ziehen::Unten: {
    m_geistAktiv = true;
    TPlanerlage neu = m_ziehstart;
    // The dragged edge moves to the nearest boundary, keeping at least one row.
    if (m_ziehen == Ziehen::Oben)
      neu.beginn = std::min(grenze(pos.y()), m_ziehstart.ende - 1);
    else
      neu.ende = std::max(grenze(pos.y()), m_ziehstart.beginn + 1);
    if (neu != m_geist) {
      m_geist = neu;
      viewport()->update();
    }
    return;
  }
  case Ziehen::Kopfbreite: {
    const int s = m_kopfspalteGedrueckt;
    // Puts the dragged border under the mouse: content x divided by the number of columns up to
    // it, e.g. the border of column 2 at x 450 gives 150. Widths below 20 are ignored.
    const int breite = (pos.x() - sb + horizontalScrollBar()->value()) / std::max(1, s + 1);
    if (breite != m_spaltenbreite && breite >= 20) {
      m_kopfgezogen = true;
      setSpaltenbreite(breite);
    }
    return;
  }
  }
}

void TPlaner::mouseReleaseEvent(QMouseEvent *ereignis) {
  const QPoint pos = ereignis->position().toPoint();
  // The drag mode is cleared first, so any release, also of other buttons, ends a drag.
  const Ziehen war = m_ziehen;
  m_ziehen = Ziehen::Nichts;
  if (ereignis->button() != Qt::LeftButton)
    return;
  if (war == Ziehen::Kopfbreite) {
    if (m_kopfgezogen)
      emit spaltenbreiteGeaendert(m_spaltenbreite);
    m_kopfspalteGedrueckt = -1;
    return;
  }
  if (war == Ziehen::Nichts && m_kopfspalteGedrueckt >= 0) {
    // A click on a header section; told once the double-click time has passed without a second click.
    if (kopfspalteBei(pos) == m_kopfspalteGedrueckt) {
      // Released over the same section: the click waits for the double-click interval; a double
      // click stops the timer and reports kopfDoppelklick instead.
      d->klickSpalte = m_kopfspalteGedrueckt;
      d->klickGlobal = viewport()->mapToGlobal(pos);
      d->klickTimer->start(QApplication::doubleClickInterval());
    }
    m_kopfspalteGedrueckt = -1;
    return;
  }
  // A drag that produced a ghost is applied through eintragVerschieben or eintragGroesseAendern,
  // which clamp, check and emit; a ghost back at its start changes nothing.
  if ((war == Ziehen::Bewegen || war == Ziehen::Oben || war == Ziehen::Unten) && m_geistAktiv) {
    m_geistAktiv = false;
    const QString schluessel = m_ziehschluessel;
    const TPlanerlage neu = m_geist;
    viewport()->update();
    if (neu != m_ziehstart) {
      if (war == Ziehen::Bewegen)
        eintragVerschieben(schluessel, neu);
      else
        eintragGroesseAendern(schluessel, neu);
    }
  }
  m_geistAktiv = false;
}

// Double click: on a header section cancels the pending click; on a selectable item reports it; on
// a cell outside the selection selects that cell, then reports the selected rows.
void TPlaner::mouseDoubleClickEvent(QMouseEvent *ereignis) {
  if (ereignis->button() != Qt::LeftButton)
    return;
  const QPoint pos = ereignis->position().toPoint();
  m_ziehen = Ziehen::Nichts;
  m_geistAktiv = false;
  const QString schluessel = eintragBei(pos);
  if (pos.y() < kopfgesamthoehe() && schluessel.isEmpty()) {
    const int s = kopfspalteBei(pos);
    d->klickTimer->stop();
    d->klickSpalte = -1;
    if (s >= 0)
      emit kopfDoppelklick(s);
    return;
  }
  if (!schluessel.isEmpty()) {
    if (eintrag(schluessel)->auswaehlbar)
      emit eintragDoppelklick(schluessel);
    return;
  }
  int s = 0, c = 0;
  if (!zelleBei(pos, s, c))
    return;
  if (!m_auswahlAktiv || s != m_auswahl.spalte || c < m_auswahl.beginn || c >= m_auswahl.ende)
    zellenWaehlen(s, c, c + 1);
  emit zellenDoppelklick(m_auswahl.spalte, m_auswahl.beginn, m_auswahl.ende);
}

void TPlaner::keyPressEvent(QKeyEvent *ereignis) {
  // With Tastenschlucken set every key is taken here and not passed on.
  if (Tastenschlucken) {
    ereignis->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(ereignis);
}

void TPlaner::leaveEvent(QEvent *ereignis) {
  m_hinweisTimer->stop();
  QAbstractScrollArea::leaveEvent(ereignis);
}

bool TPlaner::viewportEvent(QEvent *ereignis) {
  // Hints come from our own timer with its own pause.
  if (ereignis->type() == QEvent::ToolTip)
    return true;
  return QAbstractScrollArea::viewportEvent(ereignis);
}

// Shows the item hint or, over the header, the column hint at the point where the mouse last
// rested; nothing when the text is empty.
void TPlaner::hinweisZeigen() {
  if (!viewport()->underMouse() && !viewport()->rect().contains(m_hinweispunkt))
    return;
  QString text;
  const QString schluessel = eintragBei(m_hinweispunkt);
  if (!schluessel.isEmpty()) {
    text = eintragshinweis(schluessel);
  } else if (m_hinweispunkt.y() < kopfgesamthoehe()) {
    const int s = kopfspalteBei(m_hinweispunkt);
    if (s >= 0)
      text = kopfhinweis(s);
  }
  if (text.isEmpty())
    return;
  QToolTip::showText(viewport()->mapToGlobal(m_hinweispunkt), text, viewport());
}

// --- Printing --------------------------------------------------------------------------------

void TPlaner::zeichnen(QPainter &maler, const QRectF &ziel) {
  // Paints the whole plan unscrolled, as for print, into ziel at its top left, keeping the plan's
  // proportions.
  spurenBerechnen();
  const QSize groesse(inhaltsbreite(), inhaltshoehe());
  if (groesse.isEmpty() || ziel.isEmpty())
    return;
  // Painted at screen resolution, twice as fine, and scaled onto the page.
  QImage bild(groesse * 2, QImage::Format_ARGB32_Premultiplied);
  // Twice the pixels while painting in plan coordinates: content 800 by 600 gives a 1600 by 1200
  // image.
  bild.setDevicePixelRatio(2);
  bild.fill(Qt::white);
  {
    QPainter p(&bild);
    p.setRenderHint(QPainter::TextAntialiasing);
    malen(p, QRect(QPoint(0, 0), groesse), QPoint(0, 0), true);
  }
  // One factor for both axes keeps the proportions; the plan fills the target's width or height,
  // whichever limits first.
  const double faktor = std::min(ziel.width() / groesse.width(), ziel.height() / groesse.height());
  const QRectF r(ziel.topLeft(), QSizeF(groesse.width() * faktor, groesse.height() * faktor));
  maler.save();
  maler.setRenderHint(QPainter::SmoothPixmapTransform);
  maler.drawImage(r, bild);
  maler.restore();
}

namespace {
// A page: the title in 12 point bold at the top, then the plan scaled into the rest.
void seiteMalen(TPlaner &planer, QPainter &p, const QRectF &seite, const QString &titel) {
  QFont f = p.font();
  f.setPointSize(12);
  f.setBold(true);
  p.setFont(f);
  const QFontMetricsF fm(f, p.device());
  // The title area is its line count plus a half line high: a title of two lines takes 2.5 line
  // heights.
  const double kopf = titel.isEmpty() ? 0 : fm.height() * (titel.count(QLatin1Char('\n')) + 1.5);
  if (!titel.isEmpty())
    p.drawText(QRectF(seite.left(), seite.top(), seite.width(), kopf), Qt::AlignLeft | Qt::AlignTop, titel);
  planer.zeichnen(p, QRectF(seite.left(), seite.top() + kopf, seite.width(), seite.height() - kopf));
}
}  // namespace

// Prints in landscape through the print dialog, or shows a preview that paints the page on
// request; carriage returns in the title become line breaks.
void TPlaner::drucken(QWidget *eltern, bool vorschau, const QString &titel) {
  QPrinter drucker(QPrinter::HighResolution);
  drucker.setDocName(Druckauftrag);
  drucker.setPageOrientation(QPageLayout::Landscape);
  QString t = titel;
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  auto malenAuf = [this, t](QPrinter *d) {
    // The page is the paintable rectangle in device pixels, moved to the origin.
    QPainter p(d);
    seiteMalen(*this, p, d->pageLayout().paintRectPixels(d->resolution()).translated(
                             -d->pageLayout().paintRectPixels(d->resolution()).topLeft()),
               t);
  };
  if (vorschau) {
    QPrintPreviewDialog dialog(&drucker, eltern);
    dialog.setWindowTitle(QStringLiteral("Seitenansicht"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, malenAuf);
    Fensterausfuehren(dialog);
    return;
  }
  QPrintDialog dialog(&drucker, eltern);
  if (Fensterausfuehren(dialog) == QDialog::Accepted)
    malenAuf(&drucker);
}

// Writes one landscape page at 300 dpi; false when painting on the file cannot begin or ending the
// painter fails.
bool TPlaner::pdfSchreiben(const QString &datei, const QString &titel) {
  QPdfWriter pdf(datei);
  pdf.setTitle(Druckauftrag);
  pdf.setPageOrientation(QPageLayout::Landscape);
  pdf.setResolution(300);
  QPainter p;
  if (!p.begin(&pdf))
    return false;
  QString t = titel;
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QRect seite = pdf.pageLayout().paintRectPixels(pdf.resolution());
  seiteMalen(*this, p, QRectF(0, 0, seite.width(), seite.height()), t);
  return p.end();
}

// --- Pictures --------------------------------------------------------------------------------

QPixmap Planerbild(int index, int groesse) {
  // Cache per index and size, shared by all plans; only the listed indexes are drawn, any other
  // gives a null pixmap that is not cached.
  static QHash<qint64, QPixmap> vorrat;
  // Index in the upper bits, size in the low 16: index 51 at size 16 gives 51 × 65536 + 16.
  const qint64 schluessel = (qint64(index) << 16) | groesse;
  if (const auto it = vorrat.constFind(schluessel); it != vorrat.constEnd())
    return *it;
  if (index != 50 && index != 51 && index != 52 && index != 53 && index != 58 && index != 60 && index != 72)
    return {};
  QPixmap pm(groesse, groesse);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Shapes are drawn on a 16-unit grid scaled to the requested size.
  p.scale(groesse / 16.0, groesse / 16.0);
  auto person = [&](const QColor &farbe) {
    p.setPen(QPen(farbe.darker(150), 1));
    p.setBrush(farbe);
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    QPainterPath koerper;
    koerper.moveTo(2, 15);
    koerper.cubicTo(2, 9, 14, 9, 14, 15);
    koerper.closeSubpath();
    p.drawPath(koerper);
  };
  switch (index) {
  case 50: {  // reserved: a clock
    p.setPen(QPen(QColor(0xB0, 0x60, 0x00), 1.2));
    p.setBrush(QColor(0xFF, 0xD0, 0x80));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    break;
  }
  case 51:  // guide booked
    person(QColor(0x40, 0xA0, 0x40));
    break;
  case 52: {  // confirmed: a tick
    p.setPen(QPen(QColor(0x10, 0x90, 0x20), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
    break;
  }
  case 53: {  // no guide yet
    person(QColor(0xC0, 0xC0, 0xC0));
    p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 1.8));
    QFont f;
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(8, 0, 8, 10), Qt::AlignCenter, QStringLiteral("?"));
    break;
  }
  case 58: {  // cancelled: a cross
    p.setPen(QPen(QColor(0xD0, 0x10, 0x10), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    break;
  }
  case 60: {  // interest: a star
    QPolygonF stern;
    for (int k = 0; k < 10; ++k) {
      const double winkel = -M_PI / 2 + k * M_PI / 5;
      const double radius = k % 2 == 0 ? 7.0 : 3.0;
      stern << QPointF(8 + radius * std::cos(winkel), 8.5 + radius * std::sin(winkel));
    }
    p.setPen(QPen(QColor(0xB0, 0x80, 0x00), 1));
    p.setBrush(QColor(0xFF, 0xD7, 0x00));
    p.drawPolygon(stern);
    break;
  }
  case 72: {  // room booked: a door
    p.setPen(QPen(QColor(0x20, 0x40, 0x90), 1));
    p.setBrush(QColor(0x80, 0xA8, 0xE0));
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    p.setBrush(QColor(0x20, 0x40, 0x90));
    p.drawEllipse(QRectF(9.5, 7.5, 2, 2));
    break;
  }
  default:
    break;
  }
  p.end();
  vorrat.insert(schluessel, pm);
  return pm;
}
