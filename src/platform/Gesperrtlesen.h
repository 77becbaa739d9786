#pragma once
#include "Verbindung.h"

#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// The integers of the first column of a SELECT, added to menge, read with a shared lock on the
// rows it finds and the gaps between them. Inside a transaction it sees what other sessions
// committed after the transaction began (a plain read sees the transaction's first snapshot),
// waits for rows they are still writing, and keeps them from adding a matching row until the
// transaction ends: whether a row is still used stays known for the rest of it. False on an error.
inline bool Gesperrtlesen(TVerbindung &verbindung, const QString &sql, const QVariantList &werte, QSet<int> &menge) {
  QSqlQuery q = verbindung.neueAbfrage();
  if (!verbindung.ausfuehren(q, sql + QStringLiteral(" LOCK IN SHARE MODE"), werte))
    return false;
  while (q.next())
    menge.insert(q.value(0).toInt());
  return true;
}
