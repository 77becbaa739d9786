#include "Buchungszaehler.h"

#include "platform/Verbindung.h"

#include <QSqlQuery>

namespace {

// What this workstation last knew of the counter.
std::optional<int> g_stand;

// Creates the one row when the table has none. Written so that two workstations starting
// together do not both add a row.
bool zeileSicherstellen(TVerbindung &v, int anfangswert) {
  // 0 rather than NULL, so that drawing can increment the column in one statement.
  const QVariant wert = qMax(0, anfangswert);
  return v.aendern(QStringLiteral("INSERT INTO einstellungen (buchungsnr) SELECT ? FROM DUAL "
                                  "WHERE NOT EXISTS (SELECT 1 FROM einstellungen)"),
                   {wert}) >= 0;
}

} // namespace

std::optional<int> Buchungszaehlerlesen(TVerbindung &v, int altwert) {
  for (int versuch = 0; versuch < 2; ++versuch) {
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT buchungsnr FROM einstellungen LIMIT 1")))
      return std::nullopt;
    if (q.next()) {
      g_stand = q.isNull(0) ? 0 : q.value(0).toInt();
      return g_stand;
    }
    if (!zeileSicherstellen(v, altwert))
      return std::nullopt;
  }
  return std::nullopt;
}

bool Buchungszaehlerspeichern(TVerbindung &v, int wert) {
  if (!zeileSicherstellen(v, wert))
    return false;
  if (v.aendern(QStringLiteral("UPDATE einstellungen SET buchungsnr = ? LIMIT 1"), {wert}) < 0)
    return false;
  g_stand = wert;
  return true;
}

std::optional<int> Buchungszaehlerziehen(TVerbindung &v) {
  bool neuGezogen = false;
  for (int versuch = 0; versuch < 3; ++versuch) {
    // Increment and read as one unit: LAST_INSERT_ID(expr) keeps the value for this session
    // alone, whatever other workstations draw meanwhile.
    const std::optional<qint64> wert =
        v.ziehen(QStringLiteral("UPDATE einstellungen SET buchungsnr = LAST_INSERT_ID(COALESCE(buchungsnr, 0) + 1) LIMIT 1"));
    if (!wert) {
      // Cut off by a lost connection: once more on the new one. The number the lost draw may
      // have taken stays unused.
      if (v.letzterFehlerAusfall() && !neuGezogen) {
        neuGezogen = true;
        continue;
      }
      return std::nullopt;
    }
    if (*wert == 0) {
      if (!zeileSicherstellen(v, 0))
        return std::nullopt;
      continue;
    }
    const int gezogen = static_cast<int>(*wert - 1);
    g_stand = gezogen + 1;
    return gezogen;
  }
  return std::nullopt;
}

int Buchungszaehlerzuruecknehmen(TVerbindung &v, int gezogen) {
  const int n = v.aendern(QStringLiteral("UPDATE einstellungen SET buchungsnr = ? WHERE buchungsnr = ?"), {gezogen, gezogen + 1});
  if (n > 0)
    g_stand = gezogen;
  return n;
}

bool Buchungszaehlergeaendert(int wert) { return !g_stand || *g_stand != wert; }
