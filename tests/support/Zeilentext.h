#pragma once
#include "platform/Verbindung.h"

#include <QStringList>

// The first row of a statement as "spalte=wert" texts (NULL written as NULL): compares a row
// before and after an action column by column.
inline QStringList Zeilentext(TVerbindung &verbindung, const QString &sql, const QVariantList &werte = {}) {
  const TDatensatz z = verbindung.zeilen(sql, werte).value(0);
  QStringList l;
  for (const QString &s : z.spalten())
    l << s + QLatin1Char('=') + (z.istNull(s) ? QStringLiteral("NULL") : z.wert(s).toString());
  return l;
}
