#include "Tabellendatei.h"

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

#include <freexl.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <functional>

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


// The part of the first worksheet ("xl/worksheets/sheet1.xml") and the workbook's relations.
QString erstesBlatt(const QString &datei, QString *fehler) {
  pugi::xml_document mappe, bezuege;
  if (!xmlLesen(datei, QStringLiteral("xl/workbook.xml"), mappe, fehler) ||
      !xmlLesen(datei, QStringLiteral("xl/_rels/workbook.xml.rels"), bezuege, fehler))
    return {};
  pugi::xml_node blatt = kind(kind(kind(mappe, "workbook"), "sheets"), "sheet");
  QString id;
  for (pugi::xml_attribute a = blatt.first_attribute(); a; a = a.next_attribute()) {
    const char *n = a.name();
    const char *d = std::strchr(n, ':');
    if (d && std::strcmp(d + 1, "id") == 0)
      id = QString::fromUtf8(a.value());
  }
  for (pugi::xml_node r = kind(bezuege, "Relationships").first_child(); r; r = r.next_sibling())
    if (QString::fromUtf8(r.attribute("Id").value()) == id) {
      QString ziel = QString::fromUtf8(r.attribute("Target").value());
      return ziel.startsWith(QLatin1Char('/')) ? ziel.mid(1) : QStringLiteral("xl/") + ziel;
    }
  lesefehler(fehler, QStringLiteral("Die Arbeitsmappe \"%1\" hat kein Tabellenblatt.").arg(QFileInfo(datei).fileName()));
  return {};
}

int zeilennummer(const pugi::xml_node &row) { return row.attribute("r").as_int(0); }

// The limits of the format, and of what an import takes: a file beyond them is refused before
// it can make the program allocate without end.
constexpr int kZeilenHoechstens = 1048576;
constexpr int kSpaltenHoechstens = 16384;
constexpr qsizetype kZellenHoechstens = 2000000;  // cells held, empty ones in between included

QString unlesbar(const QString &datei) {
  return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(QFileInfo(datei).fileName());
}

// A row number of the sheet ("r" of a row): a whole number within the format's rows.
int zeilennummerPruefen(const pugi::xml_attribute &r) {
  bool ok = false;
  const int n = QString::fromUtf8(r.value()).trimmed().toInt(&ok);
  return ok && n >= 1 && n <= kZeilenHoechstens ? n : -1;
}
int spaltennummer(const pugi::xml_node &c) {
  int spalte = -1, zeile = -1;
  return Excel::zelleLesen(QString::fromUtf8(c.attribute("r").value()), spalte, zeile) ? spalte : -1;
}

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
  const QDateTime basis(QDate(1899, 12, 30), QTime(0, 0));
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

QList<QStringList> xlsxLesen(const QString &datei, QString *fehler) {
  const QString blattteil = erstesBlatt(datei, fehler);
  if (blattteil.isEmpty())
    return {};
  QStringList gemeinsam;
  const QStringList teile = Ziparchiv::eintraege(datei);
  if (teile.contains(QStringLiteral("xl/sharedStrings.xml"))) {
    pugi::xml_document sst;
    if (!xmlLesen(datei, QStringLiteral("xl/sharedStrings.xml"), sst, fehler))
      return {};
    for (pugi::xml_node si = kind(sst, "sst").first_child(); si; si = si.next_sibling()) {
      if (!ist(si, "si"))
        continue;
      QString t;
      // The text runs of the entry, phonetic hints left out.
      std::function<void(const pugi::xml_node &)> sammeln = [&](const pugi::xml_node &n) {
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
          if (ist(c, "rPh"))
            continue;
          if (ist(c, "t"))
            t += QString::fromUtf8(c.child_value());
          else
            sammeln(c);
        }
      };
      sammeln(si);
      gemeinsam << t;
    }
  }
  QSet<int> datumsstile;
  if (teile.contains(QStringLiteral("xl/styles.xml"))) {
    pugi::xml_document stile;
    if (xmlLesen(datei, QStringLiteral("xl/styles.xml"), stile, nullptr)) {
      const pugi::xml_node wurzel = kind(stile, "styleSheet");
      QHash<int, QString> codes;
      for (pugi::xml_node f = kind(wurzel, "numFmts").first_child(); f; f = f.next_sibling())
        codes.insert(f.attribute("numFmtId").as_int(), QString::fromUtf8(f.attribute("formatCode").value()));
      int i = 0;
      for (pugi::xml_node xf = kind(wurzel, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
        if (!ist(xf, "xf"))
          continue;
        const int id = xf.attribute("numFmtId").as_int();
        if (datumsformat(id, codes.value(id)))
          datumsstile.insert(i);
        ++i;
      }
    }
  }
  pugi::xml_document blatt;
  if (!xmlLesen(datei, blattteil, blatt, fehler))
    return {};
  QList<QStringList> zeilen;
  const pugi::xml_node daten = kind(kind(blatt, "worksheet"), "sheetData");
  int naechste = 1;
  qsizetype zellen = 0;
  const auto zuGross = [&](qsizetype dazu) { return (zellen += dazu) > kZellenHoechstens; };
  for (pugi::xml_node row = daten.first_child(); row; row = row.next_sibling()) {
    if (!ist(row, "row"))
      continue;
    const int r = row.attribute("r") ? zeilennummerPruefen(row.attribute("r")) : naechste;
    if (r < 1 || r > kZeilenHoechstens || (r > zeilen.size() && zuGross(r - zeilen.size()))) {
      lesefehler(fehler, unlesbar(datei));
      return {};
    }
    naechste = r + 1;
    while (zeilen.size() < r)
      zeilen.append(QStringList());
    QStringList &z = zeilen[r - 1];
    int spalteOhneName = 0;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
      if (!ist(c, "c"))
        continue;
      const int s = c.attribute("r") ? spaltennummer(c) : spalteOhneName;
      if (s < 0 || s >= kSpaltenHoechstens || (s >= z.size() && zuGross(s + 1 - z.size()))) {
        lesefehler(fehler, unlesbar(datei));
        return {};
      }
      spalteOhneName = s + 1;
      const QString typ = QString::fromUtf8(c.attribute("t").value());
      const QString v = QString::fromUtf8(kind(c, "v").child_value());
      QString text;
      if (typ == QLatin1String("s")) {
        text = gemeinsam.value(v.toInt());
      } else if (typ == QLatin1String("inlineStr")) {
        for (pugi::xml_node t = kind(c, "is").first_child(); t; t = t.next_sibling())
          if (ist(t, "t"))
            text += QString::fromUtf8(t.child_value());
          else if (ist(t, "r"))
            text += QString::fromUtf8(kind(t, "t").child_value());
      } else if (typ == QLatin1String("str") || typ == QLatin1String("e") || typ == QLatin1String("b")) {
        text = v;
      } else if (!v.isEmpty()) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        text = !ok ? v : datumsstile.contains(c.attribute("s").as_int()) ? seriendatum(d) : zahltext(d);
      }
      while (z.size() <= s)
        z.append(QString());
      z[s] = text;
    }
  }
  return zeilen;
}

QList<QStringList> xlsLesen(const QString &datei, QString *fehler) {
  const void *h = nullptr;
  if (freexl_open(QFile::encodeName(datei).constData(), &h) != FREEXL_OK) {
    if (h)
      freexl_close(h);
    lesefehler(fehler, QStringLiteral("Die Datei \"%1\" ist keine lesbare Excel-Datei (.xls).").arg(QFileInfo(datei).fileName()));
    return {};
  }
  QList<QStringList> zeilen;
  unsigned int anzahlZeilen = 0;
  unsigned short anzahlSpalten = 0;
  if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &anzahlZeilen, &anzahlSpalten) != FREEXL_OK) {
    freexl_close(h);
    lesefehler(fehler, QStringLiteral("Die Datei \"%1\" hat kein lesbares Tabellenblatt.").arg(QFileInfo(datei).fileName()));
    return {};
  }
  if (anzahlZeilen > unsigned(kZeilenHoechstens) || anzahlSpalten > unsigned(kSpaltenHoechstens)) {
    freexl_close(h);
    lesefehler(fehler, unlesbar(datei));
    return {};
  }
  qsizetype zellen = 0;
  for (unsigned int r = 0; r < anzahlZeilen; ++r) {
    QStringList z;
    for (unsigned short s = 0; s < anzahlSpalten; ++s) {
      FreeXL_CellValue w;
      QString text;
      if (freexl_get_cell_value(h, r, s, &w) == FREEXL_OK) {
        switch (w.type) {
        case FREEXL_CELL_INT:
          text = QString::number(w.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          text = zahltext(w.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          text = QString::fromUtf8(w.value.text_value);
          break;
        case FREEXL_CELL_DATE: {
          const QDate d = QDate::fromString(QString::fromUtf8(w.value.text_value), QStringLiteral("yyyy-MM-dd"));
          text = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString::fromUtf8(w.value.text_value);
          break;
        }
        case FREEXL_CELL_DATETIME: {
          const QDateTime d = QDateTime::fromString(QString::fromUtf8(w.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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
      z << text;
    }
    while (!z.isEmpty() && z.last().isEmpty())
      z.removeLast();
    zellen += 1 + z.size();
    if (zellen > kZellenHoechstens) {
      freexl_close(h);
      lesefehler(fehler, unlesbar(datei));
      return {};
    }
    zeilen << z;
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

QList<QStringList> lesen(const QString &datei, QString *fehler) {
  if (!QFileInfo(datei).isFile()) {
    lesefehler(fehler, QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(QDir::toNativeSeparators(datei)));
    return {};
  }
  const QString endung = QFileInfo(datei).suffix().toLower();
  if (endung == QLatin1String("xls"))
    return xlsLesen(datei, fehler);
  return xlsxLesen(datei, fehler);
}
}
