/*
 * Inserts many rows into one table inside one transaction by splitting them into multi-row INSERT
 * statements. Each statement is capped by its count of bound values and an estimate of its text
 * bytes. A NULL value is written as DEFAULT and left unbound. Each statement's affected-row count
 * must match the rows it carries. The first statement reports the key of the first row.
 */
#include "Zeileneinfuegen.h"

#include "platform/Bedingung.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

namespace {
// Bound values of one statement (the server takes 65,535) and the bytes of its texts (its
// packets take 16 MB at the least).
constexpr qsizetype kWerteJeAnweisung = 30000;
// Text is counted at 4 bytes per UTF-16 unit, an upper bound for its encoded size.
constexpr qint64 kTextbytesJeAnweisung = qint64(4) << 20;
}

bool Zeileneinfuegen(TTabelle &tabelle, const QStringList &spalten, const QList<QVariantList> &zeilen, QVariant *ersterSchluessel) {
  if (zeilen.isEmpty())
    return true;
  TVerbindung &v = tabelle.verbindung();
  QStringList namen;
  for (const QString &s : spalten)
    namen << TBedingung::spaltenname(s);
  const QString kopf = QStringLiteral("INSERT INTO `%1` (%2) VALUES ").arg(tabelle.name(), namen.join(QLatin1Char(',')));
  TTransaktion t(v);
  if (!t.ok())
    return false;
  for (qsizetype anfang = 0; anfang < zeilen.size();) {
    QString sql = kopf;
    QVariantList werte;
    qint64 textbytes = 0;
    qsizetype ende = anfang;
    // The first row of a statement is always taken, so even an oversized row goes alone. With 7
    // columns and no NULLs, a statement stops at 4285 rows, because 29995 + 7 exceeds 30000.
    while (ende < zeilen.size() &&
           (ende == anfang || (werte.size() + spalten.size() <= kWerteJeAnweisung && textbytes < kTextbytesJeAnweisung))) {
      sql += ende == anfang ? QStringLiteral("(") : QStringLiteral(",(");
      for (qsizetype c = 0; c < spalten.size(); ++c) {
        const QVariant w = zeilen[ende].value(c);
        if (c)
          sql += QLatin1Char(',');
        if (w.isNull()) {
          sql += QLatin1String("DEFAULT");
          continue;
        }
        sql += QLatin1Char('?');
        werte << w;
        if (w.typeId() == QMetaType::QString)
          textbytes += 4 * w.toString().size();
      }
      sql += QLatin1Char(')');
      ++ende;
    }
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, sql, werte))
      return false;
    // A short count fails the whole transaction, not just this statement.
    if (q.numRowsAffected() != ende - anfang) {
      v.transaktionFehlschlagen(QStringLiteral("%1 von %2 Zeilen eingefügt").arg(q.numRowsAffected()).arg(ende - anfang));
      return false;
    }
    // Only the first statement's id counts, since it belongs to the first row of the whole batch.
    if (ersterSchluessel && anfang == 0)
      *ersterSchluessel = q.lastInsertId();
    anfang = ende;
  }
  return t.bestaetigen();
}
