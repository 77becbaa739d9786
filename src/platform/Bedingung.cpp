/*
 * Builds SQL condition pieces from checked column names and bound values. spaltenname is the one
 * gate for names: every factory asks it first and falls back to keine() ("1=0") when the name is
 * rejected. verbinden joins parts under AND or OR, and nicht negates one. Both keep each part's
 * values in the order of its placeholders, so the joined text and its value list stay in step.
 */
#include "Bedingung.h"

#include <QRegularExpression>

// Accepts "name" or "table.name", where each part starts with a letter or "_". Each part is put in
// backquotes: "kunde.ort" becomes "`kunde`.`ort`". Anything else, such as "ort; x" or "a.b.c",
// gives an empty string.
QString TBedingung::spaltenname(const QString &spalte) {
  static const QRegularExpression muster(QStringLiteral("^[\\p{L}_][\\p{L}0-9_]*(\\.[\\p{L}_][\\p{L}0-9_]*)?$"));
  if (!muster.match(spalte).hasMatch())
    return {};
  QStringList teile = spalte.split(QLatin1Char('.'));
  for (QString &t : teile)
    t = QLatin1Char('`') + t + QLatin1Char('`');
  return teile.join(QLatin1Char('.'));
}

TBedingung TBedingung::vergleich(const QString &spalte, const char *op, const QVariant &wert) {
  const QString name = spaltenname(spalte);
  // A bad name stops a debug build. Otherwise it yields keine(), which selects nothing rather than
  // every row.
  Q_ASSERT_X(!name.isEmpty(), "TBedingung", "ungültiger Spaltenname");
  if (name.isEmpty())
    return keine();
  // For example, gleich("ort", "Bonn") gives "`ort` = ?" with the values {"Bonn"}.
  return TBedingung(name + QLatin1Char(' ') + QLatin1String(op) + QStringLiteral(" ?"), {wert});
}

TBedingung TBedingung::gleich(const QString &s, const QVariant &w) { return vergleich(s, "=", w); }
TBedingung TBedingung::ungleich(const QString &s, const QVariant &w) { return vergleich(s, "<>", w); }
TBedingung TBedingung::groesserGleich(const QString &s, const QVariant &w) { return vergleich(s, ">=", w); }
TBedingung TBedingung::kleiner(const QString &s, const QVariant &w) { return vergleich(s, "<", w); }
TBedingung TBedingung::kleinerGleich(const QString &s, const QVariant &w) { return vergleich(s, "<=", w); }

TBedingung TBedingung::istNull(const QString &spalte) {
  const QString name = spaltenname(spalte);
  return name.isEmpty() ? keine() : TBedingung(name + QStringLiteral(" IS NULL"));
}

TBedingung TBedingung::ohneText(const QString &spalte) {
  const QString name = spaltenname(spalte);
  return name.isEmpty() ? keine() : TBedingung(name + QStringLiteral(" IS NULL OR ") + name + QStringLiteral(" = ''"));
}

TBedingung TBedingung::ja(const QString &spalte) {
  const QString name = spaltenname(spalte);
  return name.isEmpty() ? keine() : TBedingung(name + QStringLiteral(" = 1"));
}

TBedingung TBedingung::nein(const QString &spalte) {
  const QString name = spaltenname(spalte);
  // The parentheses keep the OR together when this text stands alone, as in where() or nicht().
  return name.isEmpty() ? keine() : TBedingung(QStringLiteral("(") + name + QStringLiteral(" = 0 OR ") + name + QStringLiteral(" IS NULL)"));
}

// A backslash goes before each "%", "_" and "\": "50%_a" becomes "50\%\_a".
QString TBedingung::likeMaskieren(const QString &text) {
  QString aus;
  aus.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
      aus += QLatin1Char('\\');
    aus += c;
  }
  return aus;
}

TBedingung TBedingung::beginntMit(const QString &spalte, const QString &text) {
  const QString name = spaltenname(spalte);
  if (name.isEmpty())
    return keine();
  // The C++ literal puts ESCAPE '\\' into the statement text. beginntMit("name", "A_") binds
  // "A\_%".
  return TBedingung(name + QStringLiteral(" LIKE ? ESCAPE '\\\\'"), {likeMaskieren(text) + QLatin1Char('%')});
}

TBedingung TBedingung::enthaelt(const QString &spalte, const QString &text) {
  const QString name = spaltenname(spalte);
  if (name.isEmpty())
    return keine();
  return TBedingung(name + QStringLiteral(" LIKE ? ESCAPE '\\\\'"),
                    {QLatin1Char('%') + likeMaskieren(text) + QLatin1Char('%')});
}

TBedingung TBedingung::in(const QString &spalte, const QVariantList &werte) {
  const QString name = spaltenname(spalte);
  // An empty value list gives keine() rather than "IN ()".
  if (name.isEmpty() || werte.isEmpty())
    return keine();
  QStringList fragen;
  // There is one placeholder per value: three values give "`id` IN (?,?,?)".
  for (int i = 0; i < werte.size(); ++i)
    fragen << QStringLiteral("?");
  return TBedingung(name + QStringLiteral(" IN (") + fragen.join(QLatin1Char(',')) + QLatin1Char(')'), werte);
}

QList<TBedingung> TBedingung::inBloecken(const QString &spalte, const QVariantList &werte, int groesse) {
  QList<TBedingung> bloecke;
  // qMax(1, groesse) keeps a zero or negative size from looping forever. For example, 12000 values
  // with size 5000 give blocks of 5000, 5000 and 2000.
  for (qsizetype anfang = 0; anfang < werte.size(); anfang += qMax(1, groesse))
    bloecke << in(spalte, werte.mid(anfang, qMax(1, groesse)));
  return bloecke;
}

TBedingung TBedingung::und(const TBedingung &andere) const { return alleUnd({*this, andere}); }
TBedingung TBedingung::oder(const TBedingung &andere) const { return alleOder({*this, andere}); }

static TBedingung verbinden(const QList<TBedingung> &teile, const QString &op) {
  QStringList sql;
  QVariantList werte;
  for (const TBedingung &t : teile) {
    if (t.leer())
      continue;
    // Each part is wrapped in parentheses, so an OR inside it stays together under AND. Its values
    // are appended in the same order as its text.
    sql << QLatin1Char('(') + t.sql() + QLatin1Char(')');
    werte += t.werte();
  }
  // When every part is empty, the result is a default-constructed empty condition, whose where()
  // is empty. That differs from keine().
  if (sql.isEmpty())
    return {};
  if (sql.size() == 1)
    return TBedingung(sql.first().mid(1, sql.first().size() - 2), werte);
  return TBedingung(sql.join(op), werte);
}

TBedingung TBedingung::alleUnd(const QList<TBedingung> &teile) { return verbinden(teile, QStringLiteral(" AND ")); }
TBedingung TBedingung::alleOder(const QList<TBedingung> &teile) { return verbinden(teile, QStringLiteral(" OR ")); }

TBedingung TBedingung::nicht() const {
  // Negating an empty condition gives keine(), not NOT of nothing.
  if (leer())
    return keine();
  return TBedingung(QStringLiteral("NOT (") + m_sql + QLatin1Char(')'), m_werte);
}
