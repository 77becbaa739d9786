/*
 * Answers questions about a guide and a tour period from the database. It checks whether an
 * absence blocks the period, whether a recorded availability covers it, and whether the guide
 * serves an origin, and it builds short comma-joined lists of the guide's languages, topics,
 * offers and origins. The three checks return true, meaning no obstacle, when their query fails.
 * Guideinteressesetzen records or withdraws a guide's interest in a tour after checking the tour
 * inside a transaction, and it tells the user each outcome by message.
 */
#include "Guideverfuegbarkeit.h"
#include "core/Verknuepfungen.h"
#include "platform/Uhr.h"

#include "core/DatumundZeittools.h"
#include "core/Eintragschreiben.h"
#include "platform/Datensatz.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

namespace {


// Joins the first zeichen characters of each non-empty name by ",".
QString kurzliste(TVerbindung &v, const QString &sql, int guide, int zeichen) {
  // A failed query gives an empty text. Example: names "Stadtrundgang" and "Park" with zeichen 4
  // give "Stad,Park".
  QString text;
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, sql, {guide}))
    return text;
  while (q.next()) {
    const QString name = q.value(0).toString();
    if (name.isEmpty())
      continue;
    if (!text.isEmpty())
      text += QLatin1Char(',');
    text += name.left(zeichen);
  }
  return text;
}

} // namespace

// An invalid period never blocks. Weekly rows compare only times of day on von's date; one-off
// rows compare full date-times.
bool Guideabwesenheitblockiert(const TDatensatz &e, const QDateTime &von, const QDateTime &bis) {
  if (!von.isValid() || !bis.isValid())
    return false;
  const bool ganztaegig = e.alsBool(QStringLiteral("ganztaegig"));
  if (e.alsBool(QStringLiteral("wiederholend"))) {
    const QString wochentag = e.alsText(QStringLiteral("wochentag")).trimmed();
    // "jeden Wochentag" matches any day; otherwise the number must equal dayOfWeek minus one, so 0
    // is Monday. An unknown name (negative number) never blocks.
    if (wochentag.compare(QLatin1String("jeden Wochentag"), Qt::CaseInsensitive) != 0) {
      const int nummer = Wochentagnummerermitteln(wochentag);
      if (nummer < 0 || nummer != von.date().dayOfWeek() - 1)
        return false;
    }
    // "ab dem" and "bis zum" are both days on which the absence applies.
    const QDate tag = von.date();
    const QDate anfang = e.alsDatum(QStringLiteral("wiederholendanfang"));
    const QDate ende = e.alsDatum(QStringLiteral("wiederholendende"));
    if (anfang.isValid() && tag < anfang)
      return false;
    if (ende.isValid() && tag > ende)
      return false;
    if (ganztaegig)
      return true;
    const QTime tv = von.time();
    const QTime tb = bis.time();
    QTime ws = e.alsZeit(QStringLiteral("wochentagbeginn"));
    QTime we = e.alsZeit(QStringLiteral("wochentagende"));
    // A missing time counts as midnight. With both missing the window is 00:00 to 00:00, which
    // still blocks a period that starts at 00:00.
    if (!ws.isValid())
      ws = QTime(0, 0);
    if (!we.isValid())
      we = QTime(0, 0);
    // Blocks when the absence lies inside the period, or the period's end or its start falls
    // inside the absence. Example: absence 10:00–12:00 and tour 11:00–13:00 block, since 11:00
    // lies between 10:00 and 12:00.
    return (ws >= tv && we <= tb) || (ws <= tb && tb <= we) || (ws <= tv && tv <= we);
  }
  QDateTime s = e.alsDatumZeit(QStringLiteral("beginn"));
  QDateTime t = e.alsDatumZeit(QStringLiteral("ende"));
  if (!s.isValid() && !t.isValid())
    return false;
  // With only one of beginn and ende set, the absence is that single instant.
  if (!s.isValid())
    s = t;
  if (!t.isValid())
    t = s;
  // Whole days run from midnight of the first day to the midnight after the last; beginn on day D
  // at 14:00 becomes D 00:00.
  if (ganztaegig) {
    s = Wandzeit(s.date(), QTime(0, 0));
    t = Wandzeit(t.date().addDays(1), QTime(0, 0));
  }
  return (von <= t && t <= bis) || (s >= von && t <= bis) || (von <= s && s <= bis) || (s <= von && t >= bis);
}

// Returns false at the first blocking row.
bool Guideabwesenheitenpruefen(TVerbindung &v, int guide, const QDateTime &von, const QDateTime &bis) {
  // Weekly rows all; one-off rows only when they come within a day of the period (whole days
  // reach at most to the next midnight).
  QSqlQuery q = v.neueAbfrage();
  // LEAST and GREATEST also catch rows whose beginn and ende are swapped.
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT * FROM guidezeiten WHERE guidezaehler = ? AND (wiederholend = 1 "
                                   "OR beginn IS NULL OR ende IS NULL "
                                   "OR (LEAST(beginn, ende) <= ? AND GREATEST(beginn, ende) >= ?)) ORDER BY zaehler"),
                    {guide, bis.addDays(1), von.addDays(-1)}))
    return true;
  const TZeilenleser leser(q, QStringLiteral("guidezeiten"));
  while (q.next())
    if (Guideabwesenheitblockiert(leser.zeile(), von, bis))
      return false;
  return true;
}

// A guide with no availability rows counts as available; one with rows needs at least one row
// overlapping the period. COALESCE turns the NULL sum of zero rows into 0. A failed query or a
// missing result row also counts as available.
bool Guideanwesenheitpruefen(TVerbindung &v, int guide, const QDateTime &von, const QDateTime &bis) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT COUNT(*), COALESCE(SUM((? <= datumende AND datumende <= ?) "
                                   "OR (datumbegin >= ? AND datumende <= ?) OR (? <= datumbegin AND datumbegin <= ?) "
                                   "OR (datumbegin <= ? AND datumende >= ?)), 0) "
                                   "FROM guideverfuegbarkeit WHERE guidezaehler = ?"),
                    {von, bis, von, bis, von, bis, von, bis, guide}) ||
      !q.next())
    return true;
  return q.value(0).toInt() == 0 || q.value(1).toInt() > 0;
}

// Example: Deutsch, Englisch and sonstige give "Deu,Eng, andere"; only "andere" gives ", andere".
QString Guidesprachenermitteln(TVerbindung &v, int guide) {
  QString text;
  bool andere = false;
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT s.sprache FROM guidehostsprachen g JOIN sprachen s ON s.zaehler = g.sprache "
                                   "WHERE g.guide = ? ORDER BY g.zaehler"),
                    {guide}))
    return text;
  while (q.next()) {
    const QString sprache = q.value(0).toString();
    if (sprache.isEmpty() || sprache.compare(QLatin1String("andere"), Qt::CaseInsensitive) == 0 ||
        sprache.compare(QLatin1String("sonstige"), Qt::CaseInsensitive) == 0) {
      andere = true;
      continue;
    }
    if (!text.isEmpty())
      text += QLatin1Char(',');
    text += sprache.left(3);
  }
  if (andere)
    text += QStringLiteral(", andere");
  return text;
}

// Rows with an empty topic are skipped even when they have a planning title; each entry is cut to
// 10 characters.
QString Guidethemenermitteln(TVerbindung &v, int guide, bool planungstitel) {
  QString text;
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT t.thema, t.fuehrungsplanungstitel FROM guidethemen g JOIN themen t ON t.zaehler = g.themennr "
                                   "WHERE g.guidenr = ? ORDER BY g.zaehler"),
                    {guide}))
    return text;
  while (q.next()) {
    const QString thema = q.value(0).toString();
    if (thema.isEmpty())
      continue;
    if (!text.isEmpty())
      text += QLatin1Char(',');
    // An empty planning title leaves just the comma.
    text += (planungstitel ? q.value(1).toString() : thema).left(10);
  }
  return text;
}

QString Guideangeboteermitteln(TVerbindung &v, int guide) {
  return kurzliste(v,
                   QStringLiteral("SELECT a.name FROM guideangebote g JOIN angebote a ON a.zaehler = g.angebot "
                                  "WHERE g.guide = ? ORDER BY g.zaehler"),
                   guide, 10);
}

QString Guideherkuenfteermitteln(TVerbindung &v, int guide) {
  return kurzliste(v,
                   QStringLiteral("SELECT h.herkunft FROM herkunftzuordnung z JOIN herkunft h ON h.zaehler = z.herkunft "
                                  "WHERE z.guide = ? ORDER BY z.zaehler"),
                   guide, 10);
}

// Returns false only when assignments exist and none matches. A row whose origin is missing (NULL
// from the LEFT JOIN) still counts as an assignment.
bool Guideherkunftpruefen(TVerbindung &v, int guide, const QString &herkunft) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT h.herkunft FROM herkunftzuordnung z LEFT JOIN herkunft h ON h.zaehler = z.herkunft "
                                   "WHERE z.guide = ?"),
                    {guide}))
    return true;
  bool zugeordnet = false;
  while (q.next()) {
    zugeordnet = true;
    // Compared here, not in SQL: the collation would also take "a" for "ä".
    if (!q.isNull(0) && q.value(0).toString().compare(herkunft, Qt::CaseInsensitive) == 0)
      return true;
  }
  return !zugeordnet;
}

// Non-positive keys do nothing and count as success. Returns false only when the check or the
// write fails; the other outcomes return true after their message.
bool Guideinteressesetzen(TVerbindung &v, int fuehrung, int guide, bool zurueckziehen) {
  if (fuehrung <= 0 || guide <= 0)
    return true;
  // The tour is read with a lock first: one deleted at another workstation takes no interest and
  // gets no answer about one; the form that shows it ends.
  QString fehlt;
  bool vorhanden = false;
  {
    TTransaktion t(v);
    // An empty text lets the lookup run. Any other text is shown after the transaction scope ends.
    fehlt = t.ok() ? Verweisesichern(v, QStringLiteral("interesseanfuehrung"), {{QStringLiteral("fuehrung"), fuehrung}})
                   : Meldungen::fehlerhafteAbfrage();
    QSqlQuery q = v.neueAbfrage();
    if (fehlt.isEmpty() && !v.ausfuehren(q, QStringLiteral("SELECT zaehler FROM interesseanfuehrung WHERE fuehrung = ? AND guide = ? LIMIT 1"),
                                         {fuehrung, guide}))
      fehlt = Meldungen::fehlerhafteAbfrage();
    // Read inside the scope, before the transaction object is destroyed.
    vorhanden = fehlt.isEmpty() && q.next();
  }
  if (!fehlt.isEmpty()) {
    Meldungen::hinweis(fehlt);
    return false;
  }
  if (vorhanden && zurueckziehen) {
    QString meldung;
    // Removal passes the guide only in the first list; the add below passes it in both.
    if (!Verknuepfungensetzen(v, TVerknuepfung::FuehrungInteresse, fuehrung, {guide}, {}, &meldung)) {
      Meldungen::hinweis(meldung);
      return false;
    }
    Meldungen::hinweis(QStringLiteral("Ihr Interesse an der gewählten Führung wurde gelöscht."));
  } else if (vorhanden) {
    Meldungen::hinweis(QStringLiteral("Sie haben bereits Ihr Interesse für die gewählte Führung gezeigt."));
  } else if (zurueckziehen) {
    Meldungen::hinweis(QStringLiteral("Sie hatten noch kein Interesse an der gewählten Führung gezeigt."));
  } else {
    // Checked again with the write: a tour deleted since gets no interest.
    QString meldung;
    if (!Verknuepfungensetzen(v, TVerknuepfung::FuehrungInteresse, fuehrung, {guide}, {guide}, &meldung)) {
      // The unique index turns away the second click of a double click, or another workstation's.
      if (v.letzterFehlerDoppelt()) {
        Meldungen::hinweis(QStringLiteral("Sie haben bereits Ihr Interesse für die gewählte Führung gezeigt."));
        return true;
      }
      Meldungen::hinweis(meldung);
      return false;
    }
    Meldungen::hinweis(QStringLiteral("Ihr Interesse an der gewählten Führung wurde abgespeichert."));
  }
  return true;
}
