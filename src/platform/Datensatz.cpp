/*
 * Holds one table row as column names plus a parallel vector of QVariants, and reads, compares and
 * merges those values. Feldwert converts single values with defaults, turns date-times into
 * Wandzeit and normalizes memo text. TDatensatz finds names without regard to case: rows under 12
 * columns are searched in order, and wider rows use a hash of written and case-folded names. The
 * header of names and hash is shared by copies and by rows built one after another from the same
 * list, and a shared header is copied before it gains a column. unterschiede and zusammenfuehren
 * both build on feldGleich.
 */
#include "Datensatz.h"

#include "Uhr.h"

namespace {

// Narrower rows are searched from the front; wider ones (a tour with its address has 155
// columns) look their names up in a hash.
constexpr int kMitIndex = 12;

// A name as QString::compare(..., Qt::CaseInsensitive) sees it: folded code point by code point.
QString gefaltet(const QString &name) {
  // Pure ASCII names only need toLower; any other name is folded code point by code point, so its
  // hash key matches what a case-insensitive compare treats as equal.
  bool ascii = true;
  for (QChar c : name)
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii)
    return name.toLower();
  QList<uint> punkte = name.toUcs4();
  for (uint &p : punkte)
    p = QChar::toCaseFolded(p);
  // toUcs4 yields uint code points, which are read as char32_t because both have the same size.
  return QString::fromUcs4(reinterpret_cast<const char32_t *>(punkte.constData()), punkte.size());
}

}  // namespace

namespace Feldwert {

bool istNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// A value that does not convert, such as the text "abc", yields vorgabe rather than 0.
int alsInt(const QVariant &v, int vorgabe) {
  bool ok = false;
  const int z = v.toInt(&ok);
  return ok ? z : vorgabe;
}

qlonglong alsLong(const QVariant &v, qlonglong vorgabe) {
  bool ok = false;
  const qlonglong z = v.toLongLong(&ok);
  return ok ? z : vorgabe;
}

double alsDouble(const QVariant &v, double vorgabe) {
  bool ok = false;
  const double z = v.toDouble(&ok);
  return ok ? z : vorgabe;
}

// NULL gives a null QString, which callers can tell apart from a stored empty text.
QString alsText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// A value that reads as a nonzero integer is true; NULL and texts that are not numbers are false.
bool alsBool(const QVariant &v) { return alsInt(v, 0) != 0; }

QDate alsDatum(const QVariant &v) {
  if (v.isNull())
    return {};
  return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime alsDatumZeit(const QVariant &v) {
  if (v.isNull())
    return {};
  // A date without a time becomes midnight of that day.
  if (v.typeId() == QMetaType::QDate)
    return Wandzeit(v.toDate(), QTime(0, 0));
  return Wandzeit(v.toDateTime());
}

QVariant Wandwert(const QVariant &v) {
  if (v.typeId() != QMetaType::QDateTime || v.isNull())
    return v;
  // A value without a date stays as it is (NULL stays NULL).
  const QDateTime &t = *static_cast<const QDateTime *>(v.constData());
  // A UTC value stays as it is, as does one with an invalid date; any other time spec is converted
  // by Wandzeit.
  return t.timeSpec() == Qt::UTC || !t.date().isValid() ? v : QVariant(Wandzeit(t));
}

QTime alsZeit(const QVariant &v) {
  if (v.isNull())
    return {};
  if (v.typeId() == QMetaType::QDateTime)
    return v.toDateTime().time();
  if (v.typeId() == QMetaType::QTime)
    return v.toTime();
  // A text must match HH:mm:ss, so "08:15" without seconds gives an invalid QTime.
  return QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"));
}

int alsSchluessel(const QVariant &v) {
  const int z = alsInt(v, 0);
  // Zero and every negative number, such as -1, read as 0, meaning no reference.
  return z > 0 ? z : 0;
}

QString alsMemotext(const QString &text) {
  QString t;
  t.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // CR LF counts as one break because the LF after a CR is skipped, so "a\r\nb" and "a\rb" both
    // become "a\nb".
    if (c == QLatin1Char('\r')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
        ++i;
      t += QLatin1Char('\n');
    } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      t += QLatin1Char('\n');
    } else if (c == QChar::Nbsp) {
      t += QLatin1Char(' ');
    } else {
      t += c;
    }
  }
  return t;
}

}  // namespace Feldwert

void TDatensatz::TKopf::eintragen(int i) {
  // Narrow rows keep an empty hash, which index() takes as the sign to search the names in order.
  if (namen.size() < kMitIndex)
    return;
  // The folded form maps to its first position, and the written form, if new, to that same
  // position: with columns "Name" and "NAME", both spellings find 0.
  const auto neu = [this](int j) {
    const QString f = gefaltet(namen[j]);
    const int erste = index.value(f, -1);
    if (erste < 0)
      index.insert(f, j);
    if (!index.contains(namen[j]))
      index.insert(namen[j], erste < 0 ? j : erste);
  };
  // An empty hash means the row has just reached the width, so every name goes in; after that,
  // only the new name at i is added.
  if (index.isEmpty()) {
    for (int j = 0; j < namen.size(); ++j)
      neu(j);
  } else {
    neu(i);
  }
}

TDatensatz::TDatensatz(const QString &tabelle, const QStringList &spalten) : m_tabelle(tabelle), m_werte(spalten.size()) {
  // Readers make one row after the other from one list of names: they share its lookup.
  thread_local std::shared_ptr<TKopf> letzter;
  // Reuse needs the same shared list data, not just equal names: a copy of the reader's list
  // shares it, while an equal list built separately does not. Only the last header made on this
  // thread is kept.
  if (letzter && letzter->namen.isSharedWith(spalten) && letzter->namen.size() == spalten.size()) {
    m_kopf = letzter;
    return;
  }
  m_kopf = std::make_shared<TKopf>();
  m_kopf->namen = spalten;
  m_kopf->eintragen(0);
  letzter = m_kopf;
}

const QStringList &TDatensatz::spalten() const {
  static const QStringList keine;
  // A row made by the default constructor has no header and reports an empty list.
  return m_kopf ? m_kopf->namen : keine;
}

int TDatensatz::index(const QString &spalte) const {
  if (!m_kopf)
    return -1;
  const TKopf &k = *m_kopf;
  if (k.index.isEmpty()) {
    for (int i = 0; i < k.namen.size(); ++i)
      if (k.namen[i].compare(spalte, Qt::CaseInsensitive) == 0)
        return i;
    return -1;
  }
  // The written spelling is tried first, so a name given as stored is found without folding.
  auto i = k.index.constFind(spalte);
  if (i == k.index.cend())
    i = k.index.constFind(gefaltet(spalte));
  return i == k.index.cend() ? -1 : *i;
}

QVariant TDatensatz::wert(const QString &spalte) const {
  const int i = index(spalte);
  return i < 0 ? QVariant() : m_werte[i];
}

TDatensatz TDatensatz::ohne(const QString &spalte) const {
  TDatensatz r;
  r.m_tabelle = m_tabelle;
  const QStringList &namen = spalten();
  for (int i = 0; i < namen.size(); ++i)
    if (namen[i].compare(spalte, Qt::CaseInsensitive) != 0)
      r.setzen(namen[i], m_werte[i]);
  return r;
}

void TDatensatz::setzen(const QString &spalte, const QVariant &neu) {
  // Date-times are stored as Wandzeit, as setzenAn stores them.
  const QVariant wert = Feldwert::Wandwert(neu);
  const int i = index(spalte);
  if (i >= 0) {
    m_werte[i] = wert;
    return;
  }
  // If another row or copy uses this header, it is copied first so that their columns stay as they
  // were.
  if (!m_kopf)
    m_kopf = std::make_shared<TKopf>();
  else if (m_kopf.use_count() > 1)
    m_kopf = std::make_shared<TKopf>(*m_kopf);
  m_kopf->namen << spalte;
  m_kopf->eintragen(int(m_kopf->namen.size()) - 1);
  m_werte << wert;
}

bool TDatensatz::wertGleich(const QVariant &a, const QVariant &b) {
  // An invalid value and a null value both count as NULL: two NULLs are equal, and NULL is never
  // equal to a value.
  const bool an = !a.isValid() || a.isNull();
  const bool bn = !b.isValid() || b.isNull();
  if (an || bn)
    return an == bn;
  if (a.typeId() == b.typeId())
    return a == b;
  // Values of different kinds (a typed-in text against a stored number) compare by their text.
  if (a.canConvert<double>() && b.canConvert<double>()) {
    // With different types, both values are read as numbers first, so 5 and "5.0" are equal; texts
    // that are not numbers compare as text.
    bool ok1 = false, ok2 = false;
    const double x = a.toDouble(&ok1), y = b.toDouble(&ok2);
    if (ok1 && ok2)
      return x == y;
  }
  return a.toString() == b.toString();
}

// An empty text where the row holds NULL (or NULL where it holds an empty text) is no change:
// a form shows both alike, so a field the user did not touch must not write one over the other.
static bool leerGleich(const QVariant &a, const QVariant &b) {
  const auto leererText = [](const QVariant &v) { return v.typeId() == QMetaType::QString && !v.isNull() && v.toString().isEmpty(); };
  const auto null = [](const QVariant &v) { return !v.isValid() || v.isNull(); };
  // Two empty texts already match in wertGleich; only NULL against an empty text is added here.
  return (null(a) && leererText(b)) || (leererText(a) && null(b));
}

// A memo gives a stored text back with its line breaks as LF: a text it shows unchanged is no change.
static bool gezeigtGleich(const QVariant &a, const QVariant &b) {
  if (a.typeId() != QMetaType::QString || b.typeId() != QMetaType::QString || a.isNull() || b.isNull())
    return false;
  const QString x = a.toString(), y = b.toString();
  const auto umbruch = [](const QString &t) {
    for (QChar c : t)
      if (c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar::Nbsp)
        return true;
    return false;
  };
  // Texts without any CR, separator or non-breaking space are left to wertGleich; otherwise
  // "a\r\nb" equals "a\nb".
  return (umbruch(x) || umbruch(y)) && Feldwert::alsMemotext(x) == Feldwert::alsMemotext(y);
}

bool TDatensatz::feldGleich(const QVariant &a, const QVariant &b) { return wertGleich(a, b) || leerGleich(a, b) || gezeigtGleich(a, b); }

QVector<TDatensatz::Aenderung> TDatensatz::unterschiede(const TDatensatz &vorher) const {
  QVector<Aenderung> liste;
  const QStringList &namen = spalten();
  for (int i = 0; i < namen.size(); ++i) {
    // A column missing from vorher reads as an invalid QVariant, so a new column that holds a
    // value counts as a change.
    const QVariant alt = vorher.wert(namen[i]);
    if (!feldGleich(alt, m_werte[i]))
      liste.append({namen[i], alt, m_werte[i]});
  }
  return liste;
}

QVector<TDatensatz::Fremdaenderung> TDatensatz::zusammenfuehren(TDatensatz &eigen, TDatensatz &vorher, const TDatensatz &jetzt,
                                                                 const std::function<bool(const QString &)> &stempel) {
  QVector<Fremdaenderung> anderswo;
  const QStringList namen = eigen.spalten();
  for (const QString &s : namen) {
    // Columns the stored row lacks are kept as the form has them and are not compared.
    if (!jetzt.hat(s))
      continue;
    const QVariant gespeichert = jetzt.wert(s);
    const QVariant eingabe = eigen.wert(s);
    const bool istStempel = stempel && stempel(s);
    // A stamp column never counts as the user's change, so it takes the stored value below.
    const bool selbstGeaendert = !feldGleich(eingabe, vorher.wert(s)) && !istStempel;
    const bool dortGeaendert = !feldGleich(gespeichert, vorher.wert(s));
    // A column is reported only when the stored value has moved away from vorher and differs from
    // the entry; when both sides entered the same value, nothing is reported.
    if (dortGeaendert && !istStempel && !feldGleich(eingabe, gespeichert)) {
      Fremdaenderung a;
      a.spalte = s;
      a.gespeichert = gespeichert;
      a.auchHier = selbstGeaendert;
      a.eingabe = eingabe;
      anderswo.append(a);
    }
    // Columns the user left unchanged take the stored value, and the user's own changes stay in
    // eigen.
    if (!selbstGeaendert)
      eigen.setzen(s, gespeichert);
  }
  // vorher takes each stored column that it or eigen knows, so the next unterschiede compares
  // against the stored row; stored columns that neither knows are left out.
  for (const QString &s : jetzt.spalten())
    if (vorher.hat(s) || eigen.hat(s))
      vorher.setzen(s, jetzt.wert(s));
  return anderswo;
}
