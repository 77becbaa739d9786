#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// A piece of SQL condition with its bound values. Built only from fixed SQL
// text and column names checked against a list; outside text goes in as a value.
class TBedingung {
public:
  TBedingung() = default;
  // Fixed SQL text with "?" placeholders and the values to bind, in order.
  explicit TBedingung(const QString &sql, const QVariantList &werte = {}) : m_sql(sql), m_werte(werte) {}

  bool leer() const { return m_sql.trimmed().isEmpty(); }
  const QString &sql() const { return m_sql; }
  const QVariantList &werte() const { return m_werte; }

  // Simple conditions on a column name (checked: letters, digits, "_" and one ".").
  static TBedingung gleich(const QString &spalte, const QVariant &wert);
  static TBedingung ungleich(const QString &spalte, const QVariant &wert);
  static TBedingung groesserGleich(const QString &spalte, const QVariant &wert);
  static TBedingung kleiner(const QString &spalte, const QVariant &wert);
  static TBedingung kleinerGleich(const QString &spalte, const QVariant &wert);
  static TBedingung istNull(const QString &spalte);
  // No text: NULL or '' ('' also reads as 0 on a number column).
  static TBedingung ohneText(const QString &spalte);
  // Yes/no columns: "no" accepts 0 and NULL alike.
  static TBedingung ja(const QString &spalte);
  static TBedingung nein(const QString &spalte);
  // LIKE with the text's own "%", "_" and "\" searched for literally.
  static TBedingung beginntMit(const QString &spalte, const QString &text);
  static TBedingung enthaelt(const QString &spalte, const QString &text);
  // spalte IN (...); an empty list selects nothing.
  static TBedingung in(const QString &spalte, const QVariantList &werte);
  // The same split into blocks of at most groesse values (a statement binds at most 65,535);
  // an empty list gives no block.
  static QList<TBedingung> inBloecken(const QString &spalte, const QVariantList &werte, int groesse = 5000);
  static TBedingung keine() { return TBedingung(QStringLiteral("1=0")); }

  // Joins with AND / OR; empty parts are left out.
  TBedingung und(const TBedingung &andere) const;
  TBedingung oder(const TBedingung &andere) const;
  static TBedingung alleUnd(const QList<TBedingung> &teile);
  static TBedingung alleOder(const QList<TBedingung> &teile);
  TBedingung nicht() const;

  // "WHERE ..." or empty.
  QString where() const { return leer() ? QString() : QStringLiteral(" WHERE ") + m_sql; }

  // Escapes "%", "_" and "\" for a LIKE pattern (with ESCAPE '\\').
  static QString likeMaskieren(const QString &text);
  // A column name as SQL, or an empty string when it is not a plain name.
  static QString spaltenname(const QString &spalte);

private:
  static TBedingung vergleich(const QString &spalte, const char *op, const QVariant &wert);
  QString m_sql;
  QVariantList m_werte;
};
