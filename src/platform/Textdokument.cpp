/*
 * Fills a word-processor letter template held as one parsed XML part. laden picks the part by
 * extension, reads it out of the zip archive and parses it with pugixml; platzhalterErsetzen,
 * textmarkeFuellen, textmarken and klartext work on that tree, and speichern writes the tree as it
 * stands into a copy of the source archive. For each paragraph the helpers flatten the nested runs
 * into a list of text pieces and barrier elements, so a "<name>" split over several runs is found
 * in one string and mapped back to the nodes that hold it. Values are cleaned for XML and carry
 * line breaks and tabs as two private-use characters until schreibenDocx or schreibenOdt turns
 * them into the format's own elements.
 */
#include "Textdokument.h"

#include "Xmlteile.h"
#include "Ziparchiv.h"

#include <QFileInfo>
#include <QHash>
#include <QVector>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace {
// Inside the program a value's line break and tab are kept as characters of the
// private use area; they become the format's own elements when written.
constexpr QChar Umbruchzeichen(0xE000);
constexpr QChar Tabzeichen(0xE001);
// Each barrier piece counts as this one character in the joined paragraph text; since
// gueltigerName rejects every character below 0x20, no placeholder name can run across a barrier.
constexpr QChar Schranke(0x0001);  // stands for an element that ends a run of text

const char *const W_T = "w:t";

// One piece of a paragraph's flattened text in document order; knoten is where a rewrite goes, and
// as no match includes a barrier, only non-barrier pieces are ever rewritten.
struct TAbschnitt {
  pugi::xml_node knoten;  // docx: the w:t element; odt: the text node
  bool schranke = false;  // tab, break, space element: no placeholder spans it
  QString text;           // the text, or what the element shows
};

QString utf8(const char *s) { return QString::fromUtf8(s); }

bool istName(const pugi::xml_node &n, const char *name) { return std::strcmp(n.name(), name) == 0; }

// Walks one paragraph's descendants depth-first: w:t gives text, tabs and breaks give barriers
// with the character they show, symbols, hyphens and note references give empty barriers, and any
// other element (a run, a hyperlink) is descended into. A nested w:p is skipped because absaetze
// lists it on its own; deleted text, field instructions and property blocks show no text.
void sammelnDocx(const pugi::xml_node &n, QVector<TAbschnitt> &a) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element)
      continue;
    const char *name = c.name();
    if (istName(c, "w:p") || istName(c, "w:delText") || istName(c, "w:instrText") || istName(c, "w:rPr") ||
        istName(c, "w:pPr"))
      continue;
    if (istName(c, W_T)) {
      a.append({c, false, utf8(c.child_value())});
    } else if (istName(c, "w:tab") || istName(c, "w:ptab")) {
      a.append({c, true, QStringLiteral("\t")});
    } else if (istName(c, "w:br") || istName(c, "w:cr")) {
      a.append({c, true, QStringLiteral("\n")});
    } else if (istName(c, "w:sym") || istName(c, "w:noBreakHyphen") || istName(c, "w:softHyphen") ||
               istName(c, "w:footnoteReference") || istName(c, "w:endnoteReference")) {
      a.append({c, true, QString()});
    } else {
      Q_UNUSED(name);
      sammelnDocx(c, a);
    }
  }
}

// The OpenDocument counterpart: text and CDATA nodes are text, text:s is a barrier of text:c
// spaces (at least one, so text:c="3" shows three), tabs and line breaks are barriers, and spans
// are descended into. Notes and annotations are skipped so their text never joins the paragraph's.
void sammelnOdt(const pugi::xml_node &n, QVector<TAbschnitt> &a) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      a.append({c, false, utf8(c.value())});
      continue;
    }
    if (c.type() != pugi::node_element)
      continue;
    if (istName(c, "text:p") || istName(c, "text:h") || istName(c, "text:note") || istName(c, "office:annotation"))
      continue;
    if (istName(c, "text:s")) {
      a.append({c, true, QString(qMax(1, c.attribute("text:c").as_int(1)), QLatin1Char(' '))});
    } else if (istName(c, "text:tab")) {
      a.append({c, true, QStringLiteral("\t")});
    } else if (istName(c, "text:line-break")) {
      a.append({c, true, QStringLiteral("\n")});
    } else if (istName(c, "text:bookmark") || istName(c, "text:bookmark-start") || istName(c, "text:bookmark-end") ||
               istName(c, "text:soft-page-break")) {
      // Marks without text: a placeholder may run across them.
    } else {
      sammelnOdt(c, a);
    }
  }
}

// Every paragraph of the main text in document order (a paragraph inside a text box counts on its own).
void absaetze(const pugi::xml_node &n, bool docx, QVector<pugi::xml_node> &liste) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element)
      continue;
    if (docx ? istName(c, "w:p") : (istName(c, "text:p") || istName(c, "text:h")))
      liste.append(c);
    // Recursion goes on below a paragraph found, so a paragraph in a text box comes right after
    // the one holding it; the sammeln functions skip nested paragraphs, so no text is read twice.
    absaetze(c, docx, liste);
  }
}

// A name failing this is never passed to the lookup and the scan moves on past its '<'.
bool gueltigerName(const QString &name) {
  if (name.isEmpty() || name.size() > 200)
    return false;
  for (QChar c : name)
    if (c.unicode() < 0x20 || c == Umbruchzeichen || c == Tabzeichen)
      return false;
  return true;
}

// A value as it goes in: no characters XML cannot hold, line breaks and tabs as marks.
QString einfuegetext(const QString &wert) {
  QString t = xmlTauglich(wert);
  // \r\n is replaced first so it becomes one break, not two.
  t.replace(QLatin1String("\r\n"), QString(Umbruchzeichen));
  t.replace(QLatin1Char('\r'), Umbruchzeichen);
  t.replace(QLatin1Char('\n'), Umbruchzeichen);
  t.replace(QLatin1Char('\t'), Tabzeichen);
  return t;
}

// Sets xml:space="preserve" on every w:t written, so spaces at the start or end of a value are
// kept.
void textSetzenDocx(pugi::xml_node t, const QString &text) {
  t.text().set(text.toUtf8().constData());
  if (!t.attribute("xml:space"))
    t.append_attribute("xml:space") = "preserve";
  else
    t.attribute("xml:space") = "preserve";
}

// Writes a text with marks into a w:t element: further w:t, w:br and w:tab follow it in its run.
void schreibenDocx(pugi::xml_node t, const QString &text) {
  QString teil;
  pugi::xml_node letzter = t;
  // The first piece always goes into t itself, even when empty, so t stays in place; later pieces
  // become new w:t only when not empty. Every new node goes after letzter, so "A", break, "B"
  // gives the run w:t "A", w:br, w:t "B" in that order.
  bool erster = true;
  auto abschliessen = [&]() {
    if (erster) {
      textSetzenDocx(t, teil);
      erster = false;
    } else if (!teil.isEmpty()) {
      pugi::xml_node neu = t.parent().insert_child_after(W_T, letzter);
      textSetzenDocx(neu, teil);
      letzter = neu;
    }
    teil.clear();
  };
  for (QChar c : text) {
    if (c == Umbruchzeichen || c == Tabzeichen) {
      abschliessen();
      letzter = t.parent().insert_child_after(c == Umbruchzeichen ? "w:br" : "w:tab", letzter);
    } else {
      teil += c;
    }
  }
  abschliessen();
}

// The same for OpenDocument: text nodes with text:line-break and text:tab between them.
// einfuegen(node) places a node; the first text goes into the given text node when there is one.
void schreibenOdt(pugi::xml_node eltern, pugi::xml_node davor, pugi::xml_node textknoten, const QString &text) {
  QString teil;
  pugi::xml_node letzter = textknoten ? textknoten : pugi::xml_node();
  // Without a text node the first piece is placed as a new node like every later one.
  bool ersterGesetzt = !textknoten;
  // After the last node placed; before any, directly in front of davor; with neither, at the end
  // of eltern. So with davor every new node lands, in order, just before it.
  auto platzieren = [&](pugi::xml_node_type typ, const char *name) {
    pugi::xml_node neu;
    if (letzter)
      neu = typ == pugi::node_element ? eltern.insert_child_after(name, letzter) : eltern.insert_child_after(typ, letzter);
    else if (davor)
      neu = typ == pugi::node_element ? eltern.insert_child_before(name, davor) : eltern.insert_child_before(typ, davor);
    else
      neu = typ == pugi::node_element ? eltern.append_child(name) : eltern.append_child(typ);
    letzter = neu;
    return neu;
  };
  auto abschliessen = [&]() {
    if (!ersterGesetzt) {
      textknoten.set_value(teil.toUtf8().constData());
      ersterGesetzt = true;
    } else if (!teil.isEmpty()) {
      platzieren(pugi::node_pcdata, nullptr).set_value(teil.toUtf8().constData());
    }
    teil.clear();
  };
  for (QChar c : text) {
    if (c == Umbruchzeichen || c == Tabzeichen) {
      abschliessen();
      platzieren(pugi::node_element, c == Umbruchzeichen ? "text:line-break" : "text:tab");
    } else {
      teil += c;
    }
  }
  abschliessen();
}

}

// Keeps tab, LF and CR, turns vertical tab into LF, and drops every other control character,
// U+FFFE, U+FFFF and any surrogate not part of a high-low pair, such as a lone high surrogate at
// the end.
QString xmlTauglich(const QString &text) {
  QString t;
  t.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const ushort u = c.unicode();
    if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) {
      if (u == 0x0B)  // vertical tab: the line break of the old word processor
        t += QLatin1Char('\n');
      continue;
    }
    if (u == 0xFFFE || u == 0xFFFF)
      continue;
    if (c.isHighSurrogate()) {
      if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        t += c;
        t += text.at(++i);
      }
      continue;
    }
    if (c.isLowSurrogate())
      continue;
    t += c;
  }
  return t;
}

// Holds the parsed XML part behind m, keeping pugixml types out of the header.
struct TTextdokument::Inhalt {
  pugi::xml_document dokument;
};

TTextdokument::TTextdokument() : m(std::make_unique<Inhalt>()) {}
TTextdokument::~TTextdokument() = default;

// Decided by the extension alone, ignoring letter case; the file's contents are not looked at.
std::optional<TTextdokument::Format> TTextdokument::formatVon(const QString &datei) {
  const QString endung = QFileInfo(datei).suffix().toLower();
  if (endung == QLatin1String("docx") || endung == QLatin1String("docm") || endung == QLatin1String("dotx") ||
      endung == QLatin1String("dotm"))
    return Format::Docx;
  if (endung == QLatin1String("odt") || endung == QLatin1String("ott"))
    return Format::Odt;
  return std::nullopt;
}

bool TTextdokument::laden(const QString &datei, QString *fehler) {
  const std::optional<Format> f = formatVon(datei);
  if (!f) {
    if (fehler)
      *fehler = QStringLiteral("\"%1\" ist kein Dokument im Format .docx oder .odt.").arg(QFileInfo(datei).fileName());
    return false;
  }
  // m_format and m_teil are set before the archive is read, so they change even when reading or
  // parsing below fails; m_quelle changes only on success.
  m_format = *f;
  m_teil = m_format == Format::Docx ? QStringLiteral("word/document.xml") : QStringLiteral("content.xml");
  QByteArray xml;
  if (!Ziparchiv::lesen(datei, m_teil, xml, fehler))
    return false;
  const pugi::xml_parse_result r = m->dokument.load_buffer(xml.constData(), size_t(xml.size()), Xmlteile::Leseoptionen, pugi::encoding_utf8);
  if (!r) {
    if (fehler)
      *fehler = QStringLiteral("Die Vorlage \"%1\" ist beschädigt (%2).").arg(QFileInfo(datei).fileName(), utf8(r.description()));
    return false;
  }
  m_quelle = datei;
  return true;
}

int TTextdokument::platzhalterErsetzen(const TWertsuche &wert) {
  const bool docx = m_format == Format::Docx;
  QVector<pugi::xml_node> liste;
  absaetze(m->dokument, docx, liste);
  int anzahl = 0;
  for (const pugi::xml_node &p : liste) {
    QVector<TAbschnitt> a;
    if (docx)
      sammelnDocx(p, a);
    else
      sammelnOdt(p, a);
    if (a.isEmpty())
      continue;
    // voll joins the pieces, each barrier as one Schranke; anfang[i] is where piece i starts in
    // voll. Pieces "Sehr <An" and "rede>," give voll "Sehr <Anrede>," and anfang {0, 8}.
    QString voll;
    QVector<int> anfang;
    anfang.reserve(a.size());
    for (const TAbschnitt &s : a) {
      anfang.append(int(voll.size()));
      voll += s.schranke ? QString(Schranke) : s.text;
    }
    // A paragraph without '<' cannot hold a placeholder and is left untouched.
    if (!voll.contains(QLatin1Char('<')))
      continue;

    struct TTreffer {
      int von, bis;  // [von, bis)
      QString wert;
    };
    QVector<TTreffer> treffer;
    int pos = 0;
    // From each '<' take the next '>', then the last '<' before that '>', so in "a < b <Name>" the
    // name is "Name". A replaced match resumes after its '>', an unknown or invalid name just
    // after its '<', so matches come left to right without overlap.
    while (true) {
      const int i = int(voll.indexOf(QLatin1Char('<'), pos));
      if (i < 0)
        break;
      const int j = int(voll.indexOf(QLatin1Char('>'), i + 1));
      if (j < 0)
        break;
      const int k = int(voll.lastIndexOf(QLatin1Char('<'), j));
      const QString name = voll.mid(k + 1, j - k - 1);
      std::optional<QString> w;
      if (gueltigerName(name) && !name.contains(Schranke))
        w = wert(name);
      if (w) {
        treffer.append({k, j + 1, einfuegetext(*w)});
        pos = j + 1;
      } else {
        pos = k + 1;
      }
    }
    if (treffer.isEmpty())
      continue;

    // neu starts as each piece's own text; barriers keep theirs, as they are never rewritten.
    QVector<QString> neu;
    neu.reserve(a.size());
    for (const TAbschnitt &s : a)
      neu.append(s.text);
    QVector<bool> geaendert(a.size(), false);
    // Index of the last piece starting at or before position, which passes over empty pieces
    // sharing that start.
    auto abschnittBei = [&](int position) {
      return int(std::upper_bound(anfang.begin(), anfang.end(), position) - anfang.begin()) - 1;
    };
    // Matches are applied from last to first, so cutting a piece never shifts the offsets of an
    // earlier match in it.
    for (int t = int(treffer.size()) - 1; t >= 0; --t) {
      const TTreffer &tr = treffer[t];
      const int sa = abschnittBei(tr.von);
      const int sb = abschnittBei(tr.bis - 1);
      const int oa = tr.von - anfang[sa];
      const int ob = tr.bis - 1 - anfang[sb];
      // In the example sa is 0 at offset 5 and sb is 1 at offset 4: piece 1 keeps ",", non-barrier
      // pieces between them are emptied, and piece 0 becomes "Sehr " plus the value, which thus
      // takes the formatting of the run holding '<'.
      if (sa == sb) {
        neu[sa] = neu[sa].left(oa) + tr.wert + neu[sa].mid(ob + 1);
      } else {
        neu[sb] = neu[sb].mid(ob + 1);
        geaendert[sb] = true;
        for (int mitte = sa + 1; mitte < sb; ++mitte)
          if (!a[mitte].schranke) {
            neu[mitte].clear();
            geaendert[mitte] = true;
          }
        neu[sa] = neu[sa].left(oa) + tr.wert;
      }
      geaendert[sa] = true;
      ++anzahl;
    }
    // Only changed pieces are written back; marks in a value become break and tab elements beside
    // the piece's node.
    for (int s = 0; s < a.size(); ++s) {
      if (!geaendert[s])
        continue;
      if (docx)
        schreibenDocx(a[s].knoten, neu[s]);
      else
        schreibenOdt(a[s].knoten.parent(), pugi::xml_node(), a[s].knoten, neu[s]);
    }
  }
  return anzahl;
}

namespace {
// Searches the whole part, not only paragraphs; in OpenDocument a point bookmark and a range start
// count, a range end never.
void textmarkenSammeln(const pugi::xml_node &n, bool docx, QVector<pugi::xml_node> &liste) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element)
      continue;
    if (docx ? istName(c, "w:bookmarkStart") : (istName(c, "text:bookmark") || istName(c, "text:bookmark-start")))
      liste.append(c);
    textmarkenSammeln(c, docx, liste);
  }
}

const char *textmarkenattribut(bool docx) { return docx ? "w:name" : "text:name"; }

// The parents treated as holding runs directly; any other parent, such as the body or a table
// cell, means the bookmark stands between paragraphs.
bool absatzartig(const pugi::xml_node &n) {
  return istName(n, "w:p") || istName(n, "w:hyperlink") || istName(n, "w:ins") || istName(n, "w:smartTag") ||
         istName(n, "w:fldSimple") || istName(n, "w:customXml") || istName(n, "w:sdtContent");
}
}

// A name occurring twice is listed twice; a bookmark without a name attribute gives an empty
// string.
QStringList TTextdokument::textmarken() const {
  const bool docx = m_format == Format::Docx;
  QVector<pugi::xml_node> liste;
  textmarkenSammeln(m->dokument, docx, liste);
  QStringList namen;
  for (const pugi::xml_node &n : liste)
    namen << utf8(n.attribute(textmarkenattribut(docx)).value());
  return namen;
}

// Only the first bookmark whose name matches is filled.
bool TTextdokument::textmarkeFuellen(const QString &name, const QString &text) {
  const bool docx = m_format == Format::Docx;
  QVector<pugi::xml_node> liste;
  textmarkenSammeln(m->dokument, docx, liste);
  pugi::xml_node marke;
  for (const pugi::xml_node &n : liste)
    if (utf8(n.attribute(textmarkenattribut(docx)).value()).compare(name, Qt::CaseInsensitive) == 0) {
      marke = n;
      break;
    }
  if (!marke)
    return false;
  const QString wert = einfuegetext(text);
  // A value empty after cleaning counts as filled, with nothing changed.
  if (wert.isEmpty())
    return true;

  if (!docx) {
    // In OpenDocument the text goes as new nodes directly in front of the bookmark element, in its
    // parent.
    schreibenOdt(marke.parent(), marke, pugi::xml_node(), wert);
    return true;
  }

  // A run at the bookmark with the formatting of the run that follows it (or precedes it).
  pugi::xml_node eltern = marke.parent();
  pugi::xml_node danach = marke;
  if (!absatzartig(eltern)) {
    // A bookmark between paragraphs: the text goes to the start of the next paragraph.
    pugi::xml_node p = marke.next_sibling("w:p");
    if (!p)
      p = eltern.insert_child_after("w:p", marke);
    eltern = p;
    // danach is the paragraph's w:pPr, or null when it has none; the run then goes after the
    // properties, or first.
    danach = p.child("w:pPr");
  }
  pugi::xml_node vorbild;
  // The model is the first sibling w:r after danach, else the nearest one before it; runs inside
  // hyperlinks or other containers are not looked at.
  for (pugi::xml_node s = danach ? danach.next_sibling() : eltern.first_child(); s && !vorbild; s = s.next_sibling())
    if (istName(s, "w:r"))
      vorbild = s;
  if (!vorbild && danach)
    for (pugi::xml_node s = danach.previous_sibling(); s && !vorbild; s = s.previous_sibling())
      if (istName(s, "w:r"))
        vorbild = s;
  pugi::xml_node lauf = danach ? eltern.insert_child_after("w:r", danach) : eltern.prepend_child("w:r");
  // Only w:rPr is copied, so the new run takes its neighbour's formatting but none of its text.
  if (vorbild && vorbild.child("w:rPr"))
    lauf.append_copy(vorbild.child("w:rPr"));
  schreibenDocx(lauf.append_child(W_T), wert);
  return true;
}

// Barriers add the text they show (tab, break, spaces), symbols and note references nothing; a
// paragraph in a text box is a line of its own after the one holding it.
QString TTextdokument::klartext() const {
  const bool docx = m_format == Format::Docx;
  QVector<pugi::xml_node> liste;
  absaetze(m->dokument, docx, liste);
  QStringList zeilen;
  for (const pugi::xml_node &p : liste) {
    QVector<TAbschnitt> a;
    if (docx)
      sammelnDocx(p, a);
    else
      sammelnOdt(p, a);
    QString z;
    for (const TAbschnitt &s : a)
      z += s.text;
    zeilen << z;
  }
  return zeilen.join(QLatin1Char('\n'));
}

// The archive at m_quelle goes to ziel with m_teil replaced by the tree as it stands now.
bool TTextdokument::speichern(const QString &ziel, QString *fehler) const {
  return Ziparchiv::kopieren(m_quelle, ziel, {{m_teil, Xmlteile::text(m->dokument)}}, {}, fehler);
}
