/*
 * Writes one worksheet of an .xlsx workbook through libxlsxwriter, with helpers that turn column
 * and row numbers into Excel cell names and back. A TExcelMappe writes into a temporary file
 * beside the target, limited to its owner before the library touches it. speichern closes the
 * workbook, which writes the file, and only then puts the temporary file in the target's place.
 * verwerfen or the destructor closes the workbook and removes the temporary file instead. In
 * between, each cell writer turns a TExcelFormat into a cached library format and, for text, into
 * one reused UTF-8 buffer.
 */
#include "Excelmappe.h"

#include "Dateiablage.h"
#include "Textdokument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>

namespace Excel {
// Zero-based index to letters. For 27: n is 28, rest 1 gives B and n becomes 1, then rest 0 gives
// A, so the name is AB. A negative index gives an empty name.
QString spaltenname(int spalte) {
  if (spalte < 0)
    return {};
  // Bijective base 26: A..Z, AA..ZZ, AAA..
  QString name;
  int n = spalte + 1;
  while (n > 0) {
    const int rest = (n - 1) % 26;
    name.prepend(QChar(u'A' + rest));
    n = (n - 1) / 26;
  }
  return name;
}

// Both are zero-based: column 1, row 0 gives B1.
QString zellenname(int spalte, int zeile) { return spaltenname(spalte) + QString::number(zeile + 1); }

namespace {
// Letters to a zero-based column. For XFD: 24, then 24*26+6 = 630, then 630*26+4 = 16384, returned
// as 16383. Anything past 16384 gives -1 at once, before the next multiplication.
int spalteAusBuchstaben(const QString &buchstaben) {
  int n = 0;
  for (const QChar c : buchstaben) {
    n = n * 26 + (c.toUpper().unicode() - u'A' + 1);
    if (n > 16384)
      return -1;  // beyond Excel's last column XFD
  }
  return n - 1;
}
}

bool zelleLesen(QStringView name, int &spalte, int &zeile) {
  // By hand, not by a pattern: an import reads the name of every cell of a sheet.
  name = name.trimmed();
  qsizetype i = 0;
  // An optional $ may stand before the letters and before the digits, as in $B$12.
  const auto dollar = [&] {
    if (i < name.size() && name[i] == u'$')
      ++i;
  };
  dollar();
  int s = 0;
  const qsizetype buchstaben = i;
  // At most three letters, upper or lower case; a fourth letter stops the loop and then fails the
  // digit check.
  for (; i < name.size() && i - buchstaben < 3; ++i) {
    const char16_t c = name[i].unicode();
    if (c >= u'a' && c <= u'z')
      s = s * 26 + (c - u'a' + 1);
    else if (c >= u'A' && c <= u'Z')
      s = s * 26 + (c - u'A' + 1);
    else
      break;
  }
  if (i == buchstaben)
    return false;
  dollar();
  int z = 0;
  const qsizetype ziffern = i;
  // At most seven digits; with more, i stops short of the end and the name is refused.
  for (; i < name.size() && i - ziffern < 7 && name[i] >= u'0' && name[i] <= u'9'; ++i)
    z = z * 10 + (name[i].unicode() - u'0');
  // Beyond Excel's last column XFD or last row, or more than the name: no cell.
  if (i == ziffern || i != name.size() || s > 16384 || z < 1 || z > 1048576)
    return false;
  // $B$12 gives s 2 and z 12, so spalte 1 and zeile 11.
  spalte = s - 1;
  zeile = z - 1;
  return true;
}

bool zeilenbereichLesen(const QString &bereich, int &von, int &bis) {
  // A row number or a range of two, each with an optional $: "$3:5" gives von 2 and bis 4. A
  // reversed range such as 5:3, or row 0, is refused.
  static const QRegularExpression muster(QStringLiteral("^\\$?([0-9]{1,7})(?::\\$?([0-9]{1,7}))?$"));
  const auto m = muster.match(bereich.trimmed());
  if (!m.hasMatch())
    return false;
  const int a = m.captured(1).toInt() - 1;
  const int b = m.captured(2).isEmpty() ? a : m.captured(2).toInt() - 1;
  if (a < 0 || b < a || b >= 1048576)
    return false;
  von = a;
  bis = b;
  return true;
}

bool spaltenbereichLesen(const QString &bereich, int &von, int &bis) {
  // Column letters in the same way: "B:D" gives 1 and 3. A column past XFD or a reversed range
  // fails.
  static const QRegularExpression muster(QStringLiteral("^\\$?([A-Za-z]{1,3})(?::\\$?([A-Za-z]{1,3}))?$"));
  const auto m = muster.match(bereich.trimmed());
  if (!m.hasMatch())
    return false;
  const int a = spalteAusBuchstaben(m.captured(1));
  const int b = m.captured(2).isEmpty() ? a : spalteAusBuchstaben(m.captured(2));
  if (a < 0 || b < a)
    return false;
  von = a;
  bis = b;
  return true;
}
}

QString TExcelFormat::schluessel() const {
  // Every attribute that changes the library format goes into the key, so two equal TExcelFormats
  // share one lxw_format.
  return QStringLiteral("%1|%2|%3|%4").arg(fett).arg(int(ausrichtung)).arg(umbruch).arg(zahlenformat);
}

const char *TExcelMappe::zelltext(QStringView text) {
  // A character XML does not allow (U+FFFE, U+FFFF, a control character, half of a pair) would
  // leave the sheet not well-formed, and a spreadsheet program calls the file damaged: it is
  // left out, as in the letters. Most texts hold none and go on without a copy.
  const auto vielleichtUntauglich = [](QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u >= 0xFFFE || c.isSurrogate();
  };
  // The cleaned copy lives in m_tauglich, so the view stays valid until the text has been encoded.
  if (std::any_of(text.begin(), text.end(), vielleichtUntauglich)) {
    m_tauglich = xmlTauglich(text.toString());
    text = m_tauglich;
  }
  // Excel keeps at most 32767 characters in a cell; a character of two halves stays whole.
  if (text.size() > 32767)
    text.truncate(text[32766].isHighSurrogate() ? 32766 : 32767);
  // Grows to the longest text once; no buffer of its own for every cell.
  m_utf8.resize(m_kodierer.requiredSpace(text.size()) + 1);
  char *ende = m_kodierer.appendToBuffer(m_utf8.data(), text);
  *ende = '\0';
  return m_utf8.constData();
}

TExcelMappe::TExcelMappe(const QString &datei, const QString &blattname, bool zeilenweise)
    : m_ziel(QFileInfo(datei).absoluteFilePath()) {
  // The workbook goes under a temporary name beside the target; the target is replaced only by
  // speichern.
  m_temp = Dateiablage::zwischenname(m_ziel);
  // Exports hold addresses and names: the file is the owner's alone from its first byte (the
  // writer truncates the file it finds and keeps its mode).
  {
    QFile vorab(m_temp);
    if (vorab.open(QIODevice::WriteOnly))
      Dateiablage::nurFuerBesitzer(vorab);
  }
  if (zeilenweise) {
    // In constant-memory mode the library writes each row out once it is left, so cells must come
    // row by row in ascending order.
    lxw_workbook_options optionen{};
    optionen.constant_memory = LXW_TRUE;
    m_mappe = workbook_new_opt(QFile::encodeName(m_temp).constData(), &optionen);
  } else {
    m_mappe = workbook_new(QFile::encodeName(m_temp).constData());
  }
  // Without a workbook, m_fehler keeps the reason, every writer does nothing and speichern reports
  // it.
  if (!m_mappe) {
    m_fehler = QStringLiteral("Die Arbeitsmappe kann nicht angelegt werden.");
    return;
  }
  // Sheet names are cut to Excel's 31 characters; an empty name leaves the library's default.
  const QByteArray name = blattname.left(31).toUtf8();
  m_blatt = workbook_add_worksheet(m_mappe, name.isEmpty() ? nullptr : name.constData());
}

TExcelMappe::~TExcelMappe() { verwerfen(); }

lxw_format *TExcelMappe::format(const TExcelFormat &f) {
  // Most cells have no format of their own: no key is built for them.
  if (!m_mappe || f.standard())
    return nullptr;
  const QString s = f.schluessel();
  if (lxw_format *vorhanden = m_formate.value(s))
    return vorhanden;
  // The format belongs to the workbook. The map only remembers it by key and is cleared when the
  // workbook closes.
  lxw_format *neu = workbook_add_format(m_mappe);
  if (f.fett)
    format_set_bold(neu);
  if (f.umbruch)
    format_set_text_wrap(neu);
  const Qt::Alignment h = f.ausrichtung & Qt::AlignHorizontal_Mask;
  // Only one horizontal and one vertical alignment is set: centre wins over right, and right over
  // left.
  if (h & Qt::AlignHCenter)
    format_set_align(neu, LXW_ALIGN_CENTER);
  else if (h & Qt::AlignRight)
    format_set_align(neu, LXW_ALIGN_RIGHT);
  else if (h & Qt::AlignLeft)
    format_set_align(neu, LXW_ALIGN_LEFT);
  const Qt::Alignment v = f.ausrichtung & Qt::AlignVertical_Mask;
  if (v & Qt::AlignVCenter)
    format_set_align(neu, LXW_ALIGN_VERTICAL_CENTER);
  else if (v & Qt::AlignBottom)
    format_set_align(neu, LXW_ALIGN_VERTICAL_BOTTOM);
  else if (v & Qt::AlignTop)
    format_set_align(neu, LXW_ALIGN_VERTICAL_TOP);
  if (!f.zahlenformat.isEmpty())
    format_set_num_format(neu, f.zahlenformat.toUtf8().constData());
  m_formate.insert(s, neu);
  return neu;
}

void TExcelMappe::text(int zeile, int spalte, QStringView text, const TExcelFormat &f) {
  if (!m_blatt)
    return;
  if (text.isEmpty()) {
    // An empty string cell is not allowed; a blank cell keeps the format.
    if (lxw_format *fmt = format(f))
      worksheet_write_blank(m_blatt, zeile, spalte, fmt);
    return;
  }
  worksheet_write_string(m_blatt, zeile, spalte, zelltext(text), format(f));
}

void TExcelMappe::zahl(int zeile, int spalte, double wert, const TExcelFormat &f) {
  if (m_blatt)
    worksheet_write_number(m_blatt, zeile, spalte, wert, format(f));
}

void TExcelMappe::formel(int zeile, int spalte, const QString &formel, const TExcelFormat &f) {
  if (m_blatt)
    worksheet_write_formula(m_blatt, zeile, spalte, formel.toUtf8().constData(), format(f));
}

void TExcelMappe::leer(int zeile, int spalte, const TExcelFormat &f) {
  if (m_blatt)
    worksheet_write_blank(m_blatt, zeile, spalte, format(f));
}

void TExcelMappe::verbinden(int zeile1, int spalte1, int zeile2, int spalte2, const QString &text, const TExcelFormat &f) {
  if (!m_blatt)
    return;
  // A range of one cell is written as an ordinary cell instead of a merge.
  if (zeile1 == zeile2 && spalte1 == spalte2) {
    this->text(zeile1, spalte1, text, f);
    return;
  }
  worksheet_merge_range(m_blatt, zeile1, spalte1, zeile2, spalte2, zelltext(text), format(f));
}

void TExcelMappe::zeilenhoehe(int zeile, double punkte) {
  // A height or width of zero or below leaves the row or column as it is.
  if (m_blatt && punkte > 0)
    worksheet_set_row(m_blatt, zeile, punkte, nullptr);
}

void TExcelMappe::spaltenbreite(int spalte, double zeichen) {
  if (m_blatt && zeichen > 0)
    worksheet_set_column(m_blatt, spalte, spalte, zeichen, nullptr);
}

QString TExcelMappe::kopfFussText(const QString &links, const QString &mitte, const QString &rechts, int groesse) {
  // "&" is Excel's control character; a literal one is doubled.
  auto teil = [groesse](const QString &code, QString text) {
    if (text.isEmpty())
      return QString();
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return code + QStringLiteral("&%1").arg(groesse) + text;
  };
  QString s = teil(QStringLiteral("&L"), links) + teil(QStringLiteral("&C"), mitte) + teil(QStringLiteral("&R"), rechts);
  return s.left(255);  // Excel's limit for a header or footer
}

void TExcelMappe::kopfzeile(const QString &links, const QString &mitte, const QString &rechts, int groesse) {
  const QString s = kopfFussText(links, mitte, rechts, groesse);
  // An all-empty header sets nothing.
  if (m_blatt && !s.isEmpty())
    worksheet_set_header(m_blatt, s.toUtf8().constData());
}

void TExcelMappe::fusszeile(const QString &links, const QString &mitte, const QString &rechts, int groesse) {
  const QString s = kopfFussText(links, mitte, rechts, groesse);
  if (m_blatt && !s.isEmpty())
    worksheet_set_footer(m_blatt, s.toUtf8().constData());
}

void TExcelMappe::gitternetzDrucken(bool drucken) {
  // Printing the grid also shows it on screen; otherwise it is shown on screen only.
  if (m_blatt)
    worksheet_gridlines(m_blatt, drucken ? LXW_SHOW_ALL_GRIDLINES : LXW_SHOW_SCREEN_GRIDLINES);
}

void TExcelMappe::seitenfolgeUeberDannRunter() {
  if (m_blatt)
    worksheet_print_across(m_blatt);
}

void TExcelMappe::fixieren(int zeile, int spalte) {
  // Negative coordinates freeze nothing.
  if (m_blatt && zeile >= 0 && spalte >= 0)
    worksheet_freeze_panes(m_blatt, zeile, spalte);
}

void TExcelMappe::zeilenWiederholen(int von, int bis) {
  if (m_blatt)
    worksheet_repeat_rows(m_blatt, von, bis);
}

void TExcelMappe::spaltenWiederholen(int von, int bis) {
  if (m_blatt)
    worksheet_repeat_columns(m_blatt, von, bis);
}

void TExcelMappe::horizontalZentrieren() {
  if (m_blatt)
    worksheet_center_horizontally(m_blatt);
}

void TExcelMappe::querformat() {
  if (m_blatt)
    worksheet_set_landscape(m_blatt);
}

void TExcelMappe::seitenraender(double linksPunkte, double rechtsPunkte) {
  // Points become inches, so 36 points give 0.5. The negative top and bottom values leave those
  // margins as the library sets them.
  if (m_blatt)
    worksheet_set_margins(m_blatt, linksPunkte / 72.0, rechtsPunkte / 72.0, -1, -1);
}

void TExcelMappe::druckzoom(int prozent) {
  // The scale is held between 10 and 400 percent, so 5 prints at 10.
  if (m_blatt)
    worksheet_set_print_scale(m_blatt, uint16_t(qBound(10, prozent, 400)));
}

void TExcelMappe::aufEineSeite() {
  if (m_blatt)
    worksheet_fit_to_pages(m_blatt, 1, 1);
}

bool TExcelMappe::speichern(QString *fehler) {
  // A workbook that never opened, or was already saved or discarded, gives back m_fehler.
  if (!m_mappe) {
    if (fehler)
      *fehler = m_fehler;
    return false;
  }
  // Closing writes the file and frees the workbook, its sheet and its formats whatever the
  // outcome, so the pointers are dropped at once.
  const lxw_error e = workbook_close(m_mappe);
  m_mappe = nullptr;
  m_blatt = nullptr;
  m_formate.clear();
  if (e != LXW_NO_ERROR) {
    QFile::remove(m_temp);
    if (fehler)
      *fehler = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden (%2).")
                    .arg(QDir::toNativeSeparators(m_ziel), QString::fromUtf8(lxw_strerror(e)));
    return false;
  }
  // The finished file is again limited to its owner before einsetzen puts it in the target's
  // place; if either step fails, ok is false.
  const bool ok = Dateiablage::nurFuerBesitzer(m_temp) ? Dateiablage::einsetzen(m_temp, m_ziel, fehler) : false;
  // A general message is used only where neither step gave a reason.
  if (!ok && fehler && fehler->isEmpty())
    *fehler = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(m_ziel));
  if (!ok)
    QFile::remove(m_temp);
  // Cleared on both paths: after success the temporary file has become the target, and verwerfen
  // in the destructor must not remove it.
  m_temp.clear();
  return ok;
}

void TExcelMappe::verwerfen() {
  if (m_mappe) {
    // Closing still writes the file, so it is removed right after.
    workbook_close(m_mappe);
    m_mappe = nullptr;
    m_blatt = nullptr;
  }
  if (!m_temp.isEmpty())
    QFile::remove(m_temp);
}
