#include "Datensatz.h"

TDatensatz::TDatensatz(const QString &tabelle, const QStringList &spalten)
    : m_tabelle(tabelle), m_spalten(spalten), m_werte(spalten.size()) {}

int TDatensatz::index(const QString &spalte) const {
  for (int i = 0; i < m_spalten.size(); ++i)
    if (m_spalten[i].compare(spalte, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QVariant TDatensatz::wert(const QString &spalte) const {
  const int i = index(spalte);
  return i < 0 ? QVariant() : m_werte[i];
}

bool TDatensatz::istNull(const QString &spalte) const {
  const QVariant v = wert(spalte);
  return !v.isValid() || v.isNull();
}

int TDatensatz::alsInt(const QString &spalte, int vorgabe) const {
  bool ok = false;
  const int z = wert(spalte).toInt(&ok);
  return ok ? z : vorgabe;
}

qlonglong TDatensatz::alsLong(const QString &spalte, qlonglong vorgabe) const {
  bool ok = false;
  const qlonglong z = wert(spalte).toLongLong(&ok);
  return ok ? z : vorgabe;
}

double TDatensatz::alsDouble(const QString &spalte, double vorgabe) const {
  bool ok = false;
  const double z = wert(spalte).toDouble(&ok);
  return ok ? z : vorgabe;
}

QString TDatensatz::alsText(const QString &spalte) const {
  const QVariant v = wert(spalte);
  return v.isNull() ? QString() : v.toString();
}

bool TDatensatz::alsBool(const QString &spalte) const { return alsInt(spalte, 0) != 0; }

QDate TDatensatz::alsDatum(const QString &spalte) const {
  const QVariant v = wert(spalte);
  if (v.isNull())
    return {};
  return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime TDatensatz::alsDatumZeit(const QString &spalte) const {
  const QVariant v = wert(spalte);
  if (v.isNull())
    return {};
  if (v.typeId() == QMetaType::QDate)
    return QDateTime(v.toDate(), QTime(0, 0));
  return v.toDateTime();
}

QTime TDatensatz::alsZeit(const QString &spalte) const {
  const QVariant v = wert(spalte);
  if (v.isNull())
    return {};
  if (v.typeId() == QMetaType::QDateTime)
    return v.toDateTime().time();
  if (v.typeId() == QMetaType::QTime)
    return v.toTime();
  return QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"));
}

int TDatensatz::alsSchluessel(const QString &spalte) const {
  const int z = alsInt(spalte, 0);
  return z > 0 ? z : 0;
}

void TDatensatz::setzen(const QString &spalte, const QVariant &wert) {
  const int i = index(spalte);
  if (i >= 0) {
    m_werte[i] = wert;
  } else {
    m_spalten << spalte;
    m_werte << wert;
  }
}

bool TDatensatz::wertGleich(const QVariant &a, const QVariant &b) {
  const bool an = !a.isValid() || a.isNull();
  const bool bn = !b.isValid() || b.isNull();
  if (an || bn)
    return an == bn;
  if (a.typeId() == b.typeId())
    return a == b;
  // Values of different kinds (a typed-in text against a stored number) compare by their text.
  if (a.canConvert<double>() && b.canConvert<double>()) {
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
  return (null(a) && leererText(b)) || (leererText(a) && null(b));
}

QVector<TDatensatz::Aenderung> TDatensatz::unterschiede(const TDatensatz &vorher) const {
  QVector<Aenderung> liste;
  for (int i = 0; i < m_spalten.size(); ++i) {
    const QVariant alt = vorher.wert(m_spalten[i]);
    if (!wertGleich(alt, m_werte[i]) && !leerGleich(alt, m_werte[i]))
      liste.append({m_spalten[i], alt, m_werte[i]});
  }
  return liste;
}
