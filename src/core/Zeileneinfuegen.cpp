#include "Zeileneinfuegen.h"

#include "platform/Bedingung.h"
#include "platform/Datensatz.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

namespace {
// Bound values of one statement (the server takes 65,535) and the bytes of its texts (its
// packets take 16 MB at the least).
constexpr qsizetype kWerteJeAnweisung = 30000;
constexpr qint64 kTextbytesJeAnweisung = qint64(4) << 20;
}

std::optional<QList<int>> Zeileneinfuegen(TTabelle &tabelle, const QStringList &spalten, const QList<QVariantList> &zeilen) {
  TVerbindung &v = tabelle.verbindung();
  QList<int> schluessel;
  if (zeilen.isEmpty())
    return schluessel;
  QStringList namen;
  for (const QString &s : spalten)
    namen << TBedingung::spaltenname(s);
  const QString kopf = QStringLiteral("INSERT INTO `%1` (%2) VALUES ").arg(tabelle.name(), namen.join(QLatin1Char(',')));
  TTransaktion t(v);
  if (!t.ok())
    return std::nullopt;
  // The keys of a statement's rows follow each other from the first (a step apart) unless the
  // server hands out keys to several statements at once; then each row goes on its own.
  const QList<TDatensatz> art = v.zeilen(QStringLiteral("SELECT @@innodb_autoinc_lock_mode AS modus, @@auto_increment_increment AS schritt"));
  if (art.isEmpty())
    return std::nullopt;
  const bool einzeln = art.first().alsInt(QStringLiteral("modus")) >= 2;
  const qint64 schritt = qMax(1, art.first().alsInt(QStringLiteral("schritt")));
  schluessel.reserve(zeilen.size());
  for (qsizetype anfang = 0; anfang < zeilen.size();) {
    QString sql = kopf;
    QVariantList werte;
    qint64 textbytes = 0;
    qsizetype ende = anfang;
    while (ende < zeilen.size() && (ende == anfang || (!einzeln && werte.size() + spalten.size() <= kWerteJeAnweisung &&
                                                       textbytes < kTextbytesJeAnweisung))) {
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
      return std::nullopt;
    const qint64 erster = q.lastInsertId().toLongLong();
    if (q.numRowsAffected() != ende - anfang || erster <= 0) {
      v.transaktionFehlschlagen(QStringLiteral("%1 von %2 Zeilen eingefügt").arg(q.numRowsAffected()).arg(ende - anfang));
      return std::nullopt;
    }
    QList<int> neu;
    neu.reserve(ende - anfang);
    for (qsizetype i = 0; i < ende - anfang; ++i)
      neu << int(erster + i * schritt);
    schluessel += neu;
    anfang = ende;
  }
  if (!t.bestaetigen())
    return std::nullopt;
  return schluessel;
}
