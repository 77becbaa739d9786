#include "Tabellendatei.h"
#include "Uhr.h"

#include "Excelmappe.h"
#include "Fehler.h"
#include "Xmlteile.h"
#include "Ziparchiv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QtEndian>

#include <freexl.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
using Xmlteile::Leseoptionen;

bool lesefehler(QString *fehler, const QString &text) {
  if (fehler)
    *fehler = text;
  return false;
}

// The name without its namespace prefix ("x:row" → "row").
const char *lokal(const pugi::xml_node &n) {
  const char *name = n.name();
  const char *d = std::strchr(name, ':');
  return d ? d + 1 : name;
}
bool ist(const pugi::xml_node &n, const char *name) { return n.type() == pugi::node_element && std::strcmp(lokal(n), name) == 0; }
pugi::xml_node kind(const pugi::xml_node &n, const char *name) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (ist(c, name))
      return c;
  return {};
}
// The prefix of an element, with its colon ("x:" or "").
std::string praefix(const pugi::xml_node &n) {
  const char *name = n.name();
  const char *d = std::strchr(name, ':');
  return d ? std::string(name, size_t(d - name + 1)) : std::string();
}

bool xmlLesen(const QString &datei, const QString &teil, pugi::xml_document &dok, QString *fehler) {
  QByteArray xml;
  if (!Ziparchiv::lesen(datei, teil, xml, fehler))
    return false;
  if (!dok.load_buffer(xml.constData(), size_t(xml.size()), Leseoptionen, pugi::encoding_utf8))
    return lesefehler(fehler, QStringLiteral("Die Datei \"%1\" ist beschädigt (%2).").arg(QFileInfo(datei).fileName(), teil));
  return true;
}

// The limits of the format, and of what an import takes: a file beyond them is refused before
// it can make the program allocate without end. Above all the memory the rows take is bounded
// (Tabellendatei::kSpeicherHoechstens): empty cells take it only where a filled cell after them
// in their row makes them held; a cell that carries a style alone is not held.
constexpr int kZeilenHoechstens = 1048576;
constexpr int kSpaltenHoechstens = 16384;
constexpr qsizetype kZellenHoechstens = 8000000;    // cells that hold a value
constexpr qint64 kXlsZellenHoechstens = 8000000;    // freexl's, of all sheets
constexpr qint64 kXlsZellenbytes = 16;              // what freexl holds for each of them
constexpr qsizetype kGemeinsamHoechstens = 3000000; // entries of the shared texts
constexpr qsizetype kZeichenHoechstens = 64000000;  // characters of all texts held
constexpr qsizetype kFormateHoechstens = 65536;     // number formats and cell styles looked at
constexpr int kTiefeHoechstens = 64;                // elements inside each other (a sheet needs 7)
constexpr qint64 kStueckHoechstens = qint64(4) << 20;  // bytes of one tag or one text
constexpr qint64 kLesestueck = 256 * 1024;

QString unlesbar(const QString &datei) {
  return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(QFileInfo(datei).fileName());
}
QString abgebrochen(const QString &datei) {
  return QStringLiteral("Das Lesen der Datei \"%1\" wurde abgebrochen.").arg(QFileInfo(datei).fileName());
}

// Which limit a file passed: the message names what was counted.
enum class TGrenze { Zellen, Speicher, Zeichen, Texte, Stueck, XlsZellen };
QString zuGross(const QString &datei, TGrenze grenze, qint64 speicher = Tabellendatei::kSpeicherHoechstens) {
  const auto millionen = [](qint64 n) { return QString::number(n / 1000000) + QStringLiteral(" Millionen"); };
  QString was;
  switch (grenze) {
  case TGrenze::Zellen:
    was = QStringLiteral("Ihr erstes Tabellenblatt hat mehr als %1 Zellen mit Inhalt").arg(millionen(kZellenHoechstens));
    break;
  case TGrenze::Speicher:
    was = QStringLiteral("Ihre Zellen brauchen im Arbeitsspeicher mehr als %1 MB").arg(speicher >> 20);
    break;
  case TGrenze::Zeichen:
    was = QStringLiteral("Ihre Texte haben zusammen mehr als %1 Zeichen").arg(millionen(kZeichenHoechstens));
    break;
  case TGrenze::Texte:
    was = QStringLiteral("Sie hat mehr als %1 verschiedene Texte").arg(millionen(kGemeinsamHoechstens));
    break;
  case TGrenze::Stueck:
    was = QStringLiteral("Ein einzelner Eintrag in ihr ist länger als %1 MB").arg(kStueckHoechstens >> 20);
    break;
  case TGrenze::XlsZellen:
    was = QStringLiteral("Ihre Tabellenblätter geben zusammen mehr als %1 Zellen an").arg(millionen(kXlsZellenHoechstens));
    break;
  }
  return QStringLiteral("Die Datei \"%1\" ist zu groß für den Import: %2.").arg(QFileInfo(datei).fileName(), was);
}

// What the allocator hands out for n bytes (glibc: 8 bytes of its own, in steps of 16, 32 at least).
qint64 block(qint64 n) { return qMax<qint64>(32, (n + 8 + 15) / 16 * 16); }
// The block of a list's elements (or a text's characters) with the header Qt puts before them.
qint64 feldbytes(qsizetype kapazitaet, qint64 element) { return kapazitaet > 0 ? block(16 + kapazitaet * element) : 0; }
qint64 textbytes(const QString &t) { return t.capacity() > 0 ? feldbytes(t.capacity() + 1, 2) : 0; }

// What a sheet's import holds, counted against the limits as it comes in: the memory its rows,
// their cells and texts and the shared texts take, as the allocator hands it out.
struct TBestand {
  qint64 speicher = Tabellendatei::kSpeicherHoechstens;  // bytes at most
  qsizetype gefuellt = 0;  // cells with a value
  qsizetype zeichen = 0;   // of every text held
  qint64 bytes = 0;
  TGrenze grenze = TGrenze::Zellen;  // the limit passed, once false was returned

  // A text held that shares its characters with none held before; it lets go of the room its
  // characters grew beyond.
  bool textHalten(QString &text) {
    if (text.capacity() > text.size())
      text.squeeze();
    zeichen += text.size();
    bytes += textbytes(text);
    return pruefen();
  }
  // A list whose block held alt elements before.
  template <typename T>
  bool listeGeaendert(const QList<T> &liste, qsizetype alt) {
    bytes += feldbytes(liste.capacity(), sizeof(T)) - feldbytes(alt, sizeof(T));
    return pruefen();
  }
  // Lets go of the room a list grew beyond its elements.
  template <typename T>
  void kuerzen(QList<T> &liste) {
    if (liste.capacity() == liste.size())
      return;
    const qsizetype alt = liste.capacity();
    liste.squeeze();
    listeGeaendert(liste, alt);
  }
  bool pruefen() {
    if (zeichen > kZeichenHoechstens)
      grenze = TGrenze::Zeichen;
    else if (bytes > speicher)
      grenze = TGrenze::Speicher;
    else
      return true;
    return false;
  }
  // Puts a value into column spalte of the row (a text with an empty one holds nothing); eigen:
  // the text shares its characters with none held before. False with the limit it passed.
  bool setzen(QStringList &zeile, int spalte, QString text, bool eigen) {
    if (text.isEmpty()) {
      if (spalte < zeile.size())
        zeile[spalte].clear();
      return true;
    }
    if (++gefuellt > kZellenHoechstens) {
      grenze = TGrenze::Zellen;
      return false;
    }
    if (eigen && !textHalten(text))
      return false;
    if (spalte >= zeile.size()) {
      const qsizetype alt = zeile.capacity();
      zeile.resize(spalte + 1);
      if (!listeGeaendert(zeile, alt))
        return false;
    }
    zeile[spalte] = text;
    return true;
  }
};

// How far reading has come, told to the caller as the parts are read.
struct TLesestand {
  const Tabellendatei::TFortschrittsmeldung *melden = nullptr;
  qint64 gesamt = 0;    // bytes of the parts to read
  qint64 erledigt = 0;  // of them read
  bool weiter(qint64 bytes) {
    erledigt += bytes;
    return !melden || !*melden || (*melden)(int(qMin(erledigt, gesamt) >> 10), int(gesamt >> 10));
  }
};

// One XML part of a workbook read piece by piece: never held whole (a sheet of a few MB packed
// can hold gigabytes), no tag or text beyond kStueckHoechstens, no element nesting beyond
// kTiefeHoechstens. Walked token by token, without recursion.
class TXmlteil {
public:
  explicit TXmlteil(const QString &datei, TLesestand *stand = nullptr) : m_datei(datei), m_stand(stand) {}
  bool oeffnen(const QString &teil) {
    m_teil = teil;
    m_fehler.clear();
    return m_leser.oeffnen(m_datei, teil, &m_fehler);
  }
  // The next element start, element end or text; false at the end of the part or when it
  // cannot be read (then fehler() says why).
  bool weiter() {
    for (;;) {
      const QXmlStreamReader::TokenType art = x.readNext();
      if (art == QXmlStreamReader::Invalid) {
        if (x.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_ende)
          return scheitern(&m_fehler, QStringLiteral("Die Datei \"%1\" ist beschädigt (%2).").arg(QFileInfo(m_datei).fileName(), m_teil));
        if (m_offen > kStueckHoechstens)
          return scheitern(&m_fehler, zuGross(m_datei, TGrenze::Stueck));
        m_puffer.resize(kLesestueck);
        const qint64 n = m_leser.lesen(m_puffer.data(), kLesestueck, &m_fehler);
        if (n < 0)
          return false;
        if (m_stand && !m_stand->weiter(n))
          return scheitern(&m_fehler, abgebrochen(m_datei));
        m_ende = n == 0;
        m_puffer.resize(n);
        x.addData(m_puffer);
        m_offen += n;
        continue;
      }
      m_offen = 0;
      switch (art) {
      case QXmlStreamReader::StartElement:
        if (++tiefe > kTiefeHoechstens)
          return scheitern(&m_fehler, unlesbar(m_datei));
        return true;
      case QXmlStreamReader::EndElement:
        --tiefe;
        return true;
      case QXmlStreamReader::Characters:
        return true;
      case QXmlStreamReader::EndDocument:
        return false;
      default:
        continue;
      }
    }
  }
  const QString &fehler() const { return m_fehler; }
  bool start(QLatin1StringView name) const { return x.isStartElement() && x.name() == name; }

  QXmlStreamReader x;
  int tiefe = 0;  // of the element last begun, or of the parent of the one ended

private:
  QString m_datei, m_teil;
  TLesestand *m_stand;
  Ziparchiv::TEintragsleser m_leser;
  QByteArray m_puffer;
  qint64 m_offen = 0;  // bytes given to the parser since its last token
  bool m_ende = false;
  QString m_fehler;
};

// Spreadsheet programs write a character XML cannot hold as "_xHHHH_" (a carriage return as
// "_x000D_"), and a "_x" of the text itself as "_x005F_x".
bool hexziffer(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }
QString entschluesseln(const QString &text) {
  if (!text.contains(QLatin1String("_x")))
    return text;
  QString t;
  t.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_' && hexziffer(text[i + 2]) &&
        hexziffer(text[i + 3]) && hexziffer(text[i + 4]) && hexziffer(text[i + 5])) {
      t += QChar(char16_t(QStringView(text).mid(i + 2, 4).toUInt(nullptr, 16)));
      i += 7;
      continue;
    }
    t += text[i++];
  }
  return t;
}

// The text of a shared or inline string: its text runs, phonetic hints left out.
struct TTextsammler {
  QString text;
  void anfangen() {
    text.clear();
    m_lautschrift = 0;
    m_imText = false;
  }
  void start(const TXmlteil &x) {
    if (m_lautschrift)
      return;
    if (x.x.name() == QLatin1String("rPh")) {
      m_lautschrift = x.tiefe;
    } else if (x.x.name() == QLatin1String("t")) {
      m_imText = true;
      m_stueck.clear();
    }
  }
  void zeichen(const TXmlteil &x) {
    if (m_imText && !m_lautschrift)
      m_stueck.append(x.x.text());
  }
  void ende(const TXmlteil &x) {
    if (m_lautschrift) {
      if (x.tiefe < m_lautschrift)
        m_lautschrift = 0;
    } else if (m_imText && x.x.name() == QLatin1String("t")) {
      if (text.isEmpty())
        text = entschluesseln(m_stueck);  // the usual single run, without a copy
      else
        text += entschluesseln(m_stueck);
      m_imText = false;
    }
  }

private:
  int m_lautschrift = 0;  // depth of the phonetic hint being skipped
  bool m_imText = false;
  QString m_stueck;
};

// The part of the first worksheet ("xl/worksheets/sheet1.xml") from the workbook and its relations.
QString erstesBlatt(const QString &datei, QString *fehler) {
  const auto gescheitert = [fehler](const TXmlteil &teil) {
    lesefehler(fehler, teil.fehler());
    return QString();
  };
  QString id;
  TXmlteil mappe(datei);
  if (!mappe.oeffnen(QStringLiteral("xl/workbook.xml")))
    return gescheitert(mappe);
  while (id.isEmpty() && mappe.weiter())
    if (mappe.tiefe == 3 && mappe.start(QLatin1String("sheet")))
      for (const QXmlStreamAttribute &a : mappe.x.attributes())
        if (a.name() == QLatin1String("id") && !a.prefix().isEmpty())
          id = a.value().toString();
  if (id.isEmpty() && !mappe.fehler().isEmpty())
    return gescheitert(mappe);
  TXmlteil bezuege(datei);
  if (!bezuege.oeffnen(QStringLiteral("xl/_rels/workbook.xml.rels")))
    return gescheitert(bezuege);
  while (!id.isEmpty() && bezuege.weiter())
    if (bezuege.tiefe == 2 && bezuege.start(QLatin1String("Relationship")) &&
        bezuege.x.attributes().value(QLatin1String("Id")) == id) {
      const QString ziel = bezuege.x.attributes().value(QLatin1String("Target")).toString();
      return ziel.startsWith(QLatin1Char('/')) ? ziel.mid(1) : QStringLiteral("xl/") + ziel;
    }
  if (!bezuege.fehler().isEmpty())
    return gescheitert(bezuege);
  lesefehler(fehler, QStringLiteral("Die Arbeitsmappe \"%1\" hat kein Tabellenblatt.").arg(QFileInfo(datei).fileName()));
  return {};
}

int zeilennummer(const pugi::xml_node &row) { return row.attribute("r").as_int(0); }

// A row number of the sheet ("r" of a row): a whole number within the format's rows.
int zeilennummerPruefen(QStringView r) {
  bool ok = false;
  const int n = r.trimmed().toInt(&ok);
  return ok && n >= 1 && n <= kZeilenHoechstens ? n : -1;
}
int spaltennummer(QStringView name) {
  int spalte = -1, zeile = -1;
  return Excel::zelleLesen(name, spalte, zeile) ? spalte : -1;
}
int spaltennummer(const pugi::xml_node &c) { return spaltennummer(QString::fromUtf8(c.attribute("r").value())); }

// Drops xl/calcChain.xml with its content type and relation: it names cells whose formula went.
void rechenketteEntfernen(const QString &datei, QHash<QString, QByteArray> &ersetzt, QStringList &entfernt) {
  if (!Ziparchiv::eintraege(datei).contains(QStringLiteral("xl/calcChain.xml")))
    return;
  entfernt << QStringLiteral("xl/calcChain.xml");
  pugi::xml_document typen, bezuege;
  if (xmlLesen(datei, QStringLiteral("[Content_Types].xml"), typen, nullptr)) {
    for (pugi::xml_node o = kind(typen, "Types").first_child(); o;) {
      pugi::xml_node weiter = o.next_sibling();
      if (QString::fromUtf8(o.attribute("PartName").value()) == QLatin1String("/xl/calcChain.xml"))
        o.parent().remove_child(o);
      o = weiter;
    }
    ersetzt.insert(QStringLiteral("[Content_Types].xml"), Xmlteile::text(typen));
  }
  if (xmlLesen(datei, QStringLiteral("xl/_rels/workbook.xml.rels"), bezuege, nullptr)) {
    for (pugi::xml_node r = kind(bezuege, "Relationships").first_child(); r;) {
      pugi::xml_node weiter = r.next_sibling();
      if (QString::fromUtf8(r.attribute("Target").value()).endsWith(QLatin1String("calcChain.xml")))
        r.parent().remove_child(r);
      r = weiter;
    }
    ersetzt.insert(QStringLiteral("xl/_rels/workbook.xml.rels"), Xmlteile::text(bezuege));
  }
}

QString zahltext(double d) { return QLocale::c().toString(d, 'g', 15); }

QString seriendatum(double d) {
  const QDateTime basis(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);  // a day count, no zone
  const qint64 ms = qint64(std::llround(d * 86400000.0));
  const QDateTime t = basis.addMSecs(ms);
  return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("dd.MM.yyyy")) : t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// Whether a number format shows a date: the built-in date formats or a code with day, month or year.
bool datumsformat(int id, const QString &code) {
  if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
    return true;
  if (code.isEmpty())
    return false;
  QString c = code;
  c.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]")));
  return c.contains(QLatin1Char('d'), Qt::CaseInsensitive) || c.contains(QLatin1Char('y'), Qt::CaseInsensitive);
}

// The shared texts of the workbook, counted against the limits as they come.
bool gemeinsameTexte(const QString &datei, QStringList &gemeinsam, TBestand &bestand, TLesestand &stand, QString *fehler) {
  TXmlteil teil(datei, &stand);
  if (!teil.oeffnen(QStringLiteral("xl/sharedStrings.xml")))
    return lesefehler(fehler, teil.fehler());
  TTextsammler t;
  bool imEintrag = false;
  while (teil.weiter()) {
    if (teil.x.isStartElement()) {
      if (teil.tiefe == 2 && teil.x.name() == QLatin1String("si")) {
        imEintrag = true;
        t.anfangen();
      } else if (imEintrag) {
        t.start(teil);
      }
    } else if (teil.x.isCharacters()) {
      if (imEintrag)
        t.zeichen(teil);
    } else if (imEintrag) {
      if (teil.tiefe == 1) {
        imEintrag = false;
        if (gemeinsam.size() == kGemeinsamHoechstens)
          return lesefehler(fehler, zuGross(datei, TGrenze::Texte));
        const qsizetype alt = gemeinsam.capacity();
        gemeinsam << t.text;
        if (!bestand.listeGeaendert(gemeinsam, alt) || !bestand.textHalten(gemeinsam.last()))
          return lesefehler(fehler, zuGross(datei, bestand.grenze, bestand.speicher));
      } else {
        t.ende(teil);
      }
    }
  }
  if (!teil.fehler().isEmpty())
    return lesefehler(fehler, teil.fehler());
  bestand.kuerzen(gemeinsam);
  return true;
}

// The size an archive states for one of its parts (0 when it lacks it).
qint64 teilgroesse(const QString &datei, const QString &teil) {
  Ziparchiv::TEintragsleser leser;
  return leser.oeffnen(datei, teil) ? leser.groesse() : 0;
}

// The cell styles that show a date. A style sheet that cannot be read shows none.
QSet<int> datumsstile(const QString &datei) {
  TXmlteil teil(datei);
  if (!teil.oeffnen(QStringLiteral("xl/styles.xml")))
    return {};
  QHash<int, QString> codes;
  QList<int> formate;  // of the cell styles, in their order
  QString name;  // of the section (numFmts, cellXfs)
  while (teil.weiter()) {
    if (!teil.x.isStartElement())
      continue;
    if (teil.tiefe == 2) {
      name = teil.x.name().toString();
    } else if (teil.tiefe == 3) {
      const QXmlStreamAttributes a = teil.x.attributes();
      if (name == QLatin1String("numFmts") && teil.x.name() == QLatin1String("numFmt") && codes.size() < kFormateHoechstens)
        codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
      else if (name == QLatin1String("cellXfs") && teil.x.name() == QLatin1String("xf") && formate.size() < kFormateHoechstens)
        formate << a.value(QLatin1String("numFmtId")).toInt();
    }
  }
  QSet<int> stile;
  for (int i = 0; i < formate.size(); ++i)
    if (datumsformat(formate[i], codes.value(formate[i])))
      stile.insert(i);
  return stile;
}

QList<QStringList> xlsxLesen(const QString &datei, QString *fehler, const Tabellendatei::TFortschrittsmeldung &fortschritt,
                             qint64 speicher) {
  const QString blattteil = erstesBlatt(datei, fehler);
  if (blattteil.isEmpty())
    return {};
  QStringList gemeinsam;
  TBestand bestand;
  bestand.speicher = speicher;
  const QStringList teile = Ziparchiv::eintraege(datei);
  const bool mitGemeinsamen = teile.contains(QStringLiteral("xl/sharedStrings.xml"));
  TLesestand stand;
  stand.melden = &fortschritt;
  if (fortschritt)
    stand.gesamt = (mitGemeinsamen ? teilgroesse(datei, QStringLiteral("xl/sharedStrings.xml")) : 0) + teilgroesse(datei, blattteil);
  if (mitGemeinsamen && !gemeinsameTexte(datei, gemeinsam, bestand, stand, fehler))
    return {};
  const QSet<int> datumsstil = teile.contains(QStringLiteral("xl/styles.xml")) ? datumsstile(datei) : QSet<int>();

  TXmlteil blatt(datei, &stand);
  if (!blatt.oeffnen(blattteil)) {
    lesefehler(fehler, blatt.fehler());
    return {};
  }
  QList<QStringList> zeilen;
  int naechste = 1;
  const auto abbrechen = [&](const QString &grund) {
    lesefehler(fehler, grund);
    return QList<QStringList>();
  };
  // Where the walk is: in sheetData, in a row (its index), in a cell, in its value or inline text.
  bool imBlatt = false;
  int zeile = -1;
  int spalteOhneName = 0;
  int spalte = -1;
  // What a cell's value is: a number (or date), an index into the shared texts, its own text, a
  // formula's text result, or taken as it stands (an error, a truth value).
  enum class TZelltyp { Zahl, Gemeinsam, Eingebettet, Formeltext, Wie } typ = TZelltyp::Zahl;
  QString wert;
  int stil = 0;
  bool imWert = false, imEingebettet = false;
  TTextsammler eingebettet;
  while (blatt.weiter()) {
    const QXmlStreamReader &x = blatt.x;
    if (x.isCharacters()) {
      if (imWert)
        wert += x.text();
      else if (imEingebettet)
        eingebettet.zeichen(blatt);
      continue;
    }
    const int tiefe = x.isStartElement() ? blatt.tiefe : blatt.tiefe + 1;  // of the element itself
    if (x.isStartElement()) {
      if (tiefe == 2 && x.name() == QLatin1String("sheetData")) {
        imBlatt = true;
      } else if (imBlatt && tiefe == 3 && x.name() == QLatin1String("row")) {
        const QXmlStreamAttributes a = x.attributes();
        const int r = a.hasAttribute(QLatin1String("r")) ? zeilennummerPruefen(a.value(QLatin1String("r"))) : naechste;
        if (r < 1 || r > kZeilenHoechstens)
          return abbrechen(unlesbar(datei));
        naechste = r + 1;
        const qsizetype alt = zeilen.capacity();
        while (zeilen.size() < r)
          zeilen.append(QStringList());
        if (!bestand.listeGeaendert(zeilen, alt))
          return abbrechen(zuGross(datei, bestand.grenze, speicher));
        zeile = r - 1;
        spalteOhneName = 0;
      } else if (zeile >= 0 && tiefe == 4 && x.name() == QLatin1String("c")) {
        const QXmlStreamAttributes a = x.attributes();
        const int s = a.hasAttribute(QLatin1String("r")) ? spaltennummer(a.value(QLatin1String("r"))) : spalteOhneName;
        if (s < 0 || s >= kSpaltenHoechstens)
          return abbrechen(unlesbar(datei));
        spalteOhneName = s + 1;
        spalte = s;
        const QStringView t = a.value(QLatin1String("t"));
        typ = t == QLatin1String("s")           ? TZelltyp::Gemeinsam
              : t == QLatin1String("inlineStr") ? TZelltyp::Eingebettet
              : t == QLatin1String("str")       ? TZelltyp::Formeltext
              : t == QLatin1String("e") || t == QLatin1String("b") ? TZelltyp::Wie
                                                                   : TZelltyp::Zahl;
        stil = a.value(QLatin1String("s")).toInt();
        wert.clear();
        eingebettet.anfangen();
      } else if (spalte >= 0 && tiefe == 5) {
        imWert = x.name() == QLatin1String("v");
        imEingebettet = x.name() == QLatin1String("is");
      } else if (imEingebettet) {
        eingebettet.start(blatt);
      }
      continue;
    }
    // The end of an element.
    if (imEingebettet && tiefe > 5) {
      eingebettet.ende(blatt);
    } else if (tiefe == 5) {
      imWert = imEingebettet = false;
    } else if (tiefe == 4 && spalte >= 0) {
      QString text;
      switch (typ) {
      case TZelltyp::Gemeinsam:
        text = gemeinsam.value(wert.toInt());
        break;
      case TZelltyp::Eingebettet:
        text = eingebettet.text;
        break;
      case TZelltyp::Formeltext:
        text = entschluesseln(wert);
        break;
      case TZelltyp::Wie:
        text = wert;
        break;
      case TZelltyp::Zahl:
        if (!wert.isEmpty()) {
          bool ok = false;
          const double d = wert.toDouble(&ok);
          text = !ok ? wert : datumsstil.contains(stil) ? seriendatum(d) : zahltext(d);
        }
        break;
      }
      if (!bestand.setzen(zeilen[zeile], spalte, text, typ != TZelltyp::Gemeinsam))
        return abbrechen(zuGross(datei, bestand.grenze, speicher));
      spalte = -1;
    } else if (tiefe == 3 && zeile >= 0) {
      bestand.kuerzen(zeilen[zeile]);
      zeile = -1;
    } else if (tiefe == 2) {
      imBlatt = false;
    }
  }
  if (!blatt.fehler().isEmpty())
    return abbrechen(blatt.fehler());
  return zeilen;
}

// A stream of a compound file read piece by piece through a window of the file: the workbook of
// an .xls can be hundreds of megabytes, and none of it needs holding to be measured.
class TStromleser {
public:
  struct TStueck {
    qint64 datei;   // where it lies in the file
    qint64 laenge;
  };
  TStromleser(QFile &datei, const QList<TStueck> &stuecke) : m_datei(datei) {
    // Sectors that follow each other in the file are read as one piece.
    for (const TStueck &s : stuecke) {
      if (!m_stuecke.isEmpty() && m_stuecke.last().datei + m_stuecke.last().laenge == s.datei)
        m_stuecke.last().laenge += s.laenge;
      else
        m_stuecke << s;
    }
    for (const TStueck &s : std::as_const(m_stuecke)) {
      m_anfaenge << m_groesse;
      m_groesse += s.laenge;
    }
  }
  qint64 groesse() const { return m_groesse; }
  // The word at a position of the stream; 0 (or all bits) beyond its end or when the file
  // cannot be read, which ends every walk over it.
  quint32 u8(qint64 pos) { return holen(pos, 1) ? m_fenster[pos - m_von] : 0; }
  quint32 u16(qint64 pos) { return holen(pos, 2) ? qFromLittleEndian<quint16>(m_fenster.constData() + (pos - m_von)) : 0; }
  quint32 u32(qint64 pos) { return holen(pos, 4) ? qFromLittleEndian<quint32>(m_fenster.constData() + (pos - m_von)) : 0xFFFFFFFFu; }

private:
  bool holen(qint64 pos, qint64 n) {
    if (pos >= m_von && pos + n <= m_von + m_fenster.size())
      return true;
    if (pos < 0 || pos + n > m_groesse)
      return false;
    const qint64 laenge = qMin(kFenster, m_groesse - pos);
    m_fenster.resize(laenge);
    m_von = pos;
    auto it = std::upper_bound(m_anfaenge.cbegin(), m_anfaenge.cend(), pos);
    for (qsizetype i = (it - m_anfaenge.cbegin()) - 1, gelesen = 0; gelesen < laenge; ++i) {
      const qint64 ab = pos + gelesen - m_anfaenge[i];
      const qint64 teil = qMin(m_stuecke[i].laenge - ab, laenge - gelesen);
      if (!m_datei.seek(m_stuecke[i].datei + ab) || m_datei.read(reinterpret_cast<char *>(m_fenster.data()) + gelesen, teil) != teil) {
        m_fenster.clear();
        return false;
      }
      gelesen += teil;
    }
    return true;
  }
  static constexpr qint64 kFenster = 256 * 1024;
  QFile &m_datei;
  QList<TStueck> m_stuecke;
  QList<qint64> m_anfaenge;  // stream position of each piece
  qint64 m_groesse = 0;
  QList<uchar> m_fenster;
  qint64 m_von = 0;
};

// What freexl holds of an .xls file once it has opened it. It parses the whole workbook then,
// before anything can be shown or refused: every sheet's cells (a value set aside for each cell
// a sheet states in its DIMENSIONS record), the shared texts and the texts of the cells, each as
// UTF-8 in a block of four bytes for each byte of its UTF-16 form, and a list node for each entry
// of the compound file's allocation tables. Measured here from the file's records without
// freexl, so that a file beyond the bounds is refused before it is parsed.
struct TXlsBestand {
  qint64 zellen = 0;   // stated by the sheets
  qint64 bytes = 0;    // what freexl takes for them, its tables and its texts
  qint64 zeichen = 0;  // of the texts
};
constexpr qint64 kXlsTabelleneintragbytes = 32 + 8;  // a node of freexl's sector list and its pointer
qint64 xlsTextbytes(qint64 zeichen) { return block(8 * zeichen); }

// The shared texts of a workbook (an SST record, its text runs continued in CONTINUE records
// that follow it): characters of a text may run on into the next record, which then starts with
// the option byte that says how wide they are there. Walks from the SST record at pos on and
// answers where the records after it begin.
qint64 xlsGemeinsameTexte(TStromleser &s, qint64 pos, TXlsBestand &bestand) {
  QList<std::pair<qint64, qint64>> teile;  // the records' data: from, to
  teile.push_back({pos + 4 + 8, pos + 4 + s.u16(pos + 2)});
  pos += 4 + s.u16(pos + 2);
  while (pos + 4 <= s.groesse() && s.u16(pos) == 0x003C) {
    teile.push_back({pos + 4, pos + 4 + s.u16(pos + 2)});
    pos += 4 + s.u16(pos + 2);
  }
  const quint32 anzahl = s.u32(teile.first().first - 4);
  bestand.bytes += block(8 * qint64(anzahl));  // the table of the texts, as many as the record states
  qsizetype teil = 0;
  qint64 hier = teile.first().first;
  // The next byte of the records' data, on into the next record at the end of one; -1 at the end.
  const auto byte = [&]() -> int {
    while (teil < teile.size() && hier >= teile[teil].second)
      if (++teil < teile.size())
        hier = teile[teil].first;
    return teil < teile.size() ? int(s.u8(hier++)) : -1;
  };
  const auto wort = [&](int bytes) {
    quint32 w = 0;
    for (int i = 0, b = 0; i < bytes && (b = byte()) >= 0; ++i)
      w |= quint32(b) << (8 * i);
    return w;
  };
  // Moves on by n bytes of the records' data; false at its end.
  const auto ueberspringen = [&](qint64 n) {
    while (teil < teile.size()) {
      if (hier + n <= teile[teil].second) {
        hier += n;
        return true;
      }
      n -= teile[teil].second - hier;
      if (++teil < teile.size())
        hier = teile[teil].first;
    }
    return false;
  };
  for (quint32 n = 0; n < anzahl && teil < teile.size(); ++n) {
    const qint64 zeichen = wort(2);
    const quint32 optionen = wort(1);
    const qint64 laeufe = optionen & 0x08 ? wort(2) : 0;
    const qint64 zusatz = optionen & 0x04 ? wort(4) : 0;
    bestand.bytes += xlsTextbytes(zeichen);
    bestand.zeichen += zeichen;
    // The characters, one or two bytes each, the width given anew in every record they run into.
    qint64 breite = optionen & 0x01 ? 2 : 1;
    for (qint64 rest = zeichen; rest > 0 && teil < teile.size();) {
      const qint64 passen = qMin(rest, (teile[teil].second - hier) / breite);
      hier += passen * breite;
      rest -= passen;
      if (rest > 0) {
        if (++teil >= teile.size())
          break;
        hier = teile[teil].first;
        breite = s.u8(hier) & 0x01 ? 2 : 1;
        ++hier;
      }
    }
    if (!ueberspringen(4 * laeufe + zusatz))
      break;
  }
  return pos;
}

bool xlsVermessen(const QString &datei, TXlsBestand &bestand, QString *fehler) {
  const auto keineXls = [&] {
    return lesefehler(fehler, QStringLiteral("Die Datei \"%1\" ist keine lesbare Excel-Datei (.xls).").arg(QFileInfo(datei).fileName()));
  };
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly) || f.size() < 512)
    return keineXls();
  const qint64 n = f.size();
  const auto lesen = [&f, n](qint64 pos, QByteArray &ziel, qint64 laenge) {
    ziel.resize(laenge);
    return pos >= 0 && pos + laenge <= n && f.seek(pos) && f.read(ziel.data(), laenge) == laenge;
  };
  const auto u16 = [](const QByteArray &b, qint64 i) -> quint32 {
    return i >= 0 && i + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + i) : 0;
  };
  const auto u32 = [](const QByteArray &b, qint64 i) -> quint32 {
    return i >= 0 && i + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + i) : 0xFFFFFFFFu;
  };
  constexpr quint32 kKetteZuEnde = 0xFFFFFFFAu;  // this and above: end of chain, free, table sectors
  QByteArray kopf;
  if (!lesen(0, kopf, 512) || !kopf.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || (u16(kopf, 0x1E) != 9 && u16(kopf, 0x1E) != 12) ||
      u16(kopf, 0x20) != 6)
    return keineXls();
  const qint64 sektor = qint64(1) << u16(kopf, 0x1E);
  const qint64 sektoren = n / sektor + 1;  // no chain is longer
  // The sectors of the allocation table: 109 named in the header, the others in a chain of their own.
  const quint32 anzahlFat = u32(kopf, 0x2C);
  if (anzahlFat > sektoren)
    return keineXls();
  QList<quint32> fatSektoren;
  for (int i = 0; i < 109 && quint32(fatSektoren.size()) < anzahlFat; ++i)
    fatSektoren << u32(kopf, 0x4C + 4 * i);
  QByteArray puffer;
  for (quint32 s = u32(kopf, 0x44), schritte = 0; quint32(fatSektoren.size()) < anzahlFat && s < kKetteZuEnde; ++schritte) {
    if (schritte > sektoren || !lesen((qint64(s) + 1) * sektor, puffer, sektor))
      return keineXls();
    for (qint64 i = 0; i < sektor / 4 - 1 && quint32(fatSektoren.size()) < anzahlFat; ++i)
      fatSektoren << u32(puffer, 4 * i);
    s = u32(puffer, sektor - 4);
  }
  // The table itself (four bytes for each sector of the file).
  QList<quint32> fat;
  fat.reserve(fatSektoren.size() * (sektor / 4));
  for (const quint32 s : std::as_const(fatSektoren)) {
    if (!lesen((qint64(s) + 1) * sektor, puffer, sektor))
      return keineXls();
    for (qint64 i = 0; i < sektor / 4; ++i)
      fat << u32(puffer, 4 * i);
  }
  bestand.bytes += qint64(fat.size()) * kXlsTabelleneintragbytes;
  // The sectors of a chain that hold groesse bytes (-1: the whole chain); the last may end with the file.
  const auto kette = [&](quint32 s, qint64 groesse, QList<quint32> &aus) {
    aus.clear();
    qint64 bytes = 0;
    for (qint64 schritte = 0; s < kKetteZuEnde && (groesse < 0 || bytes < groesse); ++schritte) {
      const qint64 o = (qint64(s) + 1) * sektor;
      if (schritte > sektoren || o >= n)
        return false;
      aus << s;
      bytes += qMin(sektor, n - o);
      s = s < quint32(fat.size()) ? fat[s] : 0xFFFFFFFFu;
    }
    return groesse < 0 || bytes >= groesse;
  };
  // The workbook's entry in the directory ("Book" in files of Excel 95); the root entry (the
  // first) holds the mini stream.
  QList<quint32> verzeichnis;
  if (!kette(u32(kopf, 0x30), -1, verzeichnis) || verzeichnis.isEmpty())
    return keineXls();
  qint64 wurzelStart = -1, wurzelGroesse = 0, start = -1, groesse = 0;
  for (qsizetype i = 0; i < verzeichnis.size() && start < 0; ++i) {
    const qint64 o = (qint64(verzeichnis[i]) + 1) * sektor;
    if (!lesen(o, puffer, qMin(sektor, n - o)))
      return keineXls();
    for (qint64 e = 0; e + 128 <= puffer.size(); e += 128) {
      if (i == 0 && e == 0) {
        wurzelStart = u32(puffer, 116);
        wurzelGroesse = u32(puffer, 120);
      }
      const int laenge = int(qBound<quint32>(2, u16(puffer, e + 64), 64)) / 2 - 1;
      const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(puffer.constData() + e), laenge);
      if (puffer[e + 66] == 2 && (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0 ||
                                  name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0)) {
        // Sizes of 4 GB and more only in files of 4096-byte sectors (others leave those bytes as they may).
        if (sektor > 512 && u32(puffer, e + 124) != 0)
          return keineXls();
        start = u32(puffer, e + 116);
        groesse = u32(puffer, e + 120);
        break;
      }
    }
  }
  if (start < 0 || groesse > n)
    return keineXls();
  // freexl reads the mini table, and the mini stream whole, when the file has one.
  const qint64 kleineTabellensektoren = qMin<qint64>(u32(kopf, 0x40), sektoren);
  if (kleineTabellensektoren > 0)
    bestand.bytes += kleineTabellensektoren * (sektor / 4) * kXlsTabelleneintragbytes + qMin(wurzelGroesse, n);
  QList<TStromleser::TStueck> stuecke;
  if (groesse >= u32(kopf, 0x38)) {
    QList<quint32> sektorenDesBuchs;
    if (!kette(quint32(start), groesse, sektorenDesBuchs))
      return keineXls();
    qint64 rest = groesse;
    for (const quint32 s : std::as_const(sektorenDesBuchs)) {
      const qint64 o = (qint64(s) + 1) * sektor;
      const qint64 l = qMin(qMin(sektor, n - o), rest);
      stuecke.push_back({o, l});
      rest -= l;
    }
  } else {
    // In the mini stream (the root entry's stream), in sectors of 64 bytes with a table of their own.
    QList<quint32> wurzel, kleinTabelle;
    if (wurzelStart < 0 || !kette(quint32(wurzelStart), wurzelGroesse, wurzel) || !kette(u32(kopf, 0x3C), -1, kleinTabelle))
      return keineXls();
    qint64 rest = groesse;
    for (quint32 s = quint32(start), schritte = 0; rest > 0; ++schritte) {
      const qint64 o = qint64(s) * 64;
      if (s >= kKetteZuEnde || schritte > wurzelGroesse / 64 || o + 64 > wurzelGroesse)
        return keineXls();
      const qint64 imDatei = (qint64(wurzel[o / sektor]) + 1) * sektor + o % sektor;
      if (imDatei + 64 > n)
        return keineXls();
      stuecke.push_back({imDatei, qMin<qint64>(64, rest)});
      rest -= 64;
      // The next small sector from the mini table.
      const qint64 eintrag = qint64(s) * 4;
      const qsizetype tabellensektor = qsizetype(eintrag / sektor);
      if (tabellensektor >= kleinTabelle.size() || !lesen((qint64(kleinTabelle[tabellensektor]) + 1) * sektor + eintrag % sektor, puffer, 4))
        s = 0xFFFFFFFFu;
      else
        s = u32(puffer, 0);
    }
  }
  // The records of the workbook and of every sheet follow each other.
  TStromleser s(f, stuecke);
  for (qint64 i = 0; i + 4 <= s.groesse();) {
    const quint32 art = s.u16(i), laenge = s.u16(i + 2);
    if (art == 0x0200 && laenge >= 10) {
      // Rows in 32 bits since Excel 97 (14 bytes), in 16 before.
      const qint64 zeilen = laenge >= 14 ? s.u32(i + 8) : s.u16(i + 6);
      const qint64 spalten = laenge >= 14 ? s.u16(i + 14) : s.u16(i + 10);
      bestand.zellen += zeilen * spalten;
      bestand.bytes += zeilen * spalten * kXlsZellenbytes;
    } else if (art == 0x0204 && laenge >= 8) {
      // A text cell of its own (LABEL).
      const qint64 zeichen = s.u16(i + 10);
      bestand.bytes += xlsTextbytes(zeichen);
      bestand.zeichen += zeichen;
    } else if (art == 0x00FC && laenge >= 8) {
      i = xlsGemeinsameTexte(s, i, bestand);
      continue;
    }
    i += 4 + laenge;
  }
  return true;
}

QList<QStringList> xlsLesen(const QString &datei, QString *fehler, const Tabellendatei::TFortschrittsmeldung &fortschritt,
                            qint64 speicher) {
  // What freexl will hold must stay within what an import takes, before freexl parses anything.
  TXlsBestand bibliothek;
  if (!xlsVermessen(datei, bibliothek, fehler))
    return {};
  if (bibliothek.zellen > kXlsZellenHoechstens) {
    lesefehler(fehler, zuGross(datei, TGrenze::XlsZellen));
    return {};
  }
  TBestand bestand;
  bestand.speicher = speicher;
  bestand.bytes = bibliothek.bytes;
  bestand.zeichen = bibliothek.zeichen;
  if (!bestand.pruefen()) {
    lesefehler(fehler, zuGross(datei, bestand.grenze, speicher));
    return {};
  }
  // The texts read below are counted again as this reading holds them.
  bestand.zeichen = 0;
  unsigned int anzahlZeilen = 0;
  unsigned short anzahlSpalten = 0;
  const void *h = nullptr;
  if (freexl_open(QFile::encodeName(datei).constData(), &h) != FREEXL_OK) {
    if (h)
      freexl_close(h);
    lesefehler(fehler, QStringLiteral("Die Datei \"%1\" ist keine lesbare Excel-Datei (.xls).").arg(QFileInfo(datei).fileName()));
    return {};
  }
  QList<QStringList> zeilen;
  if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &anzahlZeilen, &anzahlSpalten) != FREEXL_OK) {
    freexl_close(h);
    lesefehler(fehler, QStringLiteral("Die Datei \"%1\" hat kein lesbares Tabellenblatt.").arg(QFileInfo(datei).fileName()));
    return {};
  }
  // A shared text is held once, however many cells show it.
  QHash<const char *, QString> gemeinsam;
  constexpr qint64 kGemeinsamEintragbytes = 48;  // of the hash's node and span
  for (unsigned int r = 0; r < anzahlZeilen; ++r) {
    if (r % 1000 == 0 && fortschritt && !fortschritt(int(r), int(anzahlZeilen))) {
      freexl_close(h);
      lesefehler(fehler, abgebrochen(datei));
      return {};
    }
    QStringList z;
    for (unsigned short s = 0; s < anzahlSpalten; ++s) {
      FreeXL_CellValue w;
      QString text;
      bool eigen = true;
      if (freexl_get_cell_value(h, r, s, &w) == FREEXL_OK) {
        switch (w.type) {
        case FREEXL_CELL_INT:
          text = QString::number(w.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          text = zahltext(w.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
          text = QString::fromUtf8(w.value.text_value);
          break;
        case FREEXL_CELL_SST_TEXT: {
          auto it = gemeinsam.constFind(w.value.text_value);
          bool gehalten = true;
          if (it == gemeinsam.constEnd()) {
            QString neu = QString::fromUtf8(w.value.text_value);
            bestand.bytes += kGemeinsamEintragbytes;
            gehalten = bestand.textHalten(neu);
            it = gemeinsam.insert(w.value.text_value, neu);
          }
          text = *it;
          eigen = false;
          if (!gehalten) {
            freexl_close(h);
            lesefehler(fehler, zuGross(datei, bestand.grenze, speicher));
            return {};
          }
          break;
        }
        case FREEXL_CELL_DATE: {
          const QDate d = QDate::fromString(QString::fromUtf8(w.value.text_value), QStringLiteral("yyyy-MM-dd"));
          text = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString::fromUtf8(w.value.text_value);
          break;
        }
        case FREEXL_CELL_DATETIME: {
          const QDateTime d = Wandzeit(QDateTime::fromString(QString::fromUtf8(w.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
          text = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString::fromUtf8(w.value.text_value);
          break;
        }
        case FREEXL_CELL_TIME:
          text = QString::fromUtf8(w.value.text_value);
          break;
        default:
          break;
        }
      }
      if (!bestand.setzen(z, s, text, eigen)) {
        freexl_close(h);
        lesefehler(fehler, zuGross(datei, bestand.grenze, speicher));
        return {};
      }
    }
    bestand.kuerzen(z);
    const qsizetype alt = zeilen.capacity();
    zeilen << z;
    if (!bestand.listeGeaendert(zeilen, alt)) {
      freexl_close(h);
      lesefehler(fehler, zuGross(datei, bestand.grenze, speicher));
      return {};
    }
  }
  freexl_close(h);
  return zeilen;
}
}

namespace Tabellendatei {

namespace {
bool woerter(QIODevice &d, std::initializer_list<quint16> liste) {
  QByteArray b;
  for (quint16 w : liste) {
    b.append(char(w & 0xFF));
    b.append(char(w >> 8));
  }
  return d.write(b) == b.size();
}
}

bool XLSAnfangschreiben(QIODevice &datei) { return woerter(datei, {0x0809, 8, 0, 0x0010, 0, 0}); }

bool XLSZelleschreiben(QIODevice &datei, int spalte, int zeile, const QString &text) {
  if (spalte < 1 || zeile < 1 || spalte > 0x10000 || zeile > 0x10000)
    return false;
  QStringEncoder kodierer("windows-1252", QStringConverter::Flag::Default);
  QByteArray bytes = kodierer.encode(text);
  // The record's length is a 16-bit word.
  if (bytes.size() > 0xFFFF - 8)
    bytes.truncate(0xFFFF - 8);
  const quint16 n = quint16(bytes.size());
  return woerter(datei, {0x0204, quint16(8 + n), quint16(zeile - 1), quint16(spalte - 1), 0, n}) && datei.write(bytes) == bytes.size();
}

bool XLSEndeschreiben(QIODevice &datei) { return woerter(datei, {0x000A, 0}); }

bool xlsxZellenSchreiben(const QString &quelle, const QString &ziel, const QList<QPair<QString, QString>> &zellen, QString *fehler,
                         QString *ungueltig) {
  const QString blattteil = erstesBlatt(quelle, fehler);
  if (blattteil.isEmpty())
    return false;
  pugi::xml_document blatt;
  if (!xmlLesen(quelle, blattteil, blatt, fehler))
    return false;
  pugi::xml_node wurzel = kind(blatt, "worksheet");
  pugi::xml_node daten = kind(wurzel, "sheetData");
  if (!daten)
    return lesefehler(fehler, QStringLiteral("Das Tabellenblatt der Vorlage ist beschädigt."));
  const std::string p = praefix(wurzel);
  bool formelEntfernt = false;
  for (const auto &[name, text] : zellen) {
    int spalte = -1, zeile = -1;
    if (!Excel::zelleLesen(name.trimmed(), spalte, zeile)) {
      if (ungueltig)
        *ungueltig = name;
      break;
    }
    const int r = zeile + 1;
    pugi::xml_node row;
    for (pugi::xml_node n = daten.first_child(); n; n = n.next_sibling()) {
      if (!ist(n, "row"))
        continue;
      if (zeilennummer(n) == r) {
        row = n;
        break;
      }
      if (zeilennummer(n) > r) {
        row = daten.insert_child_before((p + "row").c_str(), n);
        row.append_attribute("r") = r;
        break;
      }
    }
    if (!row) {
      row = daten.append_child((p + "row").c_str());
      row.append_attribute("r") = r;
    }
    row.remove_attribute("spans");
    const QByteArray ref = Excel::zellenname(spalte, zeile).toLatin1();
    pugi::xml_node c;
    for (pugi::xml_node n = row.first_child(); n; n = n.next_sibling()) {
      if (!ist(n, "c"))
        continue;
      const int s = spaltennummer(n);
      if (s == spalte) {
        c = n;
        break;
      }
      if (s > spalte) {
        c = row.insert_child_before((p + "c").c_str(), n);
        c.append_attribute("r") = ref.constData();
        break;
      }
    }
    if (!c) {
      c = row.append_child((p + "c").c_str());
      c.append_attribute("r") = ref.constData();
    }
    if (kind(c, "f"))
      formelEntfernt = true;
    while (c.first_child())
      c.remove_child(c.first_child());
    c.remove_attribute("t");
    c.append_attribute("t") = "inlineStr";
    pugi::xml_node t = c.append_child((p + "is").c_str()).append_child((p + "t").c_str());
    t.append_attribute("xml:space") = "preserve";
    t.text().set(text.toUtf8().constData());
  }
  QHash<QString, QByteArray> ersetzt{{blattteil, Xmlteile::text(blatt)}};
  QStringList entfernt;
  if (formelEntfernt)
    rechenketteEntfernen(quelle, ersetzt, entfernt);
  return Ziparchiv::kopieren(quelle, ziel, ersetzt, entfernt, fehler);
}

QList<QStringList> lesen(const QString &datei, QString *fehler, const TFortschrittsmeldung &fortschritt, qint64 speicher) {
  if (!QFileInfo(datei).isFile()) {
    lesefehler(fehler, QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(QDir::toNativeSeparators(datei)));
    return {};
  }
  const QString endung = QFileInfo(datei).suffix().toLower();
  if (endung == QLatin1String("xls"))
    return xlsLesen(datei, fehler, fortschritt, speicher);
  return xlsxLesen(datei, fehler, fortschritt, speicher);
}
}
