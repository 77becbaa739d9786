/*
 * Formats, reads, stores, draws and gives back booking numbers, keeping Konfig.buchungsnr in step
 * with the shared counter through the Buchungszaehler functions. Buchungsnummererzeugen with
 * ziehen draws a number and remembers it, with its text, in g_gezogen and g_gezogentext.
 * Buchungsnummerzuruecknehmen gives only that remembered number back, at most once, and
 * Buchungsnummerspeichern forgets it once the counter was written.
 */
#include "Buchungsnummern.h"

#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

namespace {

// The number this workstation drew last and has not given back, and its text.
std::optional<int> g_gezogen;
// Compared with a cancelled tour's booking number; it only counts while g_gezogen holds a value.
QString g_gezogentext;


} // namespace

QString Buchungsnummerformatieren(int zaehler, int trenner, int jahr, const QDate &datum) {
  // Counter 42, separator 2 and year mode 1 in 2024 give "00042-24"; a counter over five digits is
  // not cut, so 123456 stays six digits.
  QString text = QStringLiteral("%1").arg(zaehler, 5, 10, QLatin1Char('0'));
  switch (trenner) {
  case 0:
    text += QLatin1Char('/');
    break;
  case 1:
    text += QLatin1Char(' ');
    break;
  case 2:
    text += QLatin1Char('-');
    break;
  default:
    break;
  }
  const QString vierstellig = QStringLiteral("%1").arg(datum.year(), 4, 10, QLatin1Char('0'));
  if (jahr == 0)
    text += vierstellig;
  else if (jahr == 1)
    text += vierstellig.mid(2, 2);
  return text;
}





bool Buchungsnummerlesen(TVerbindung &v) {
  const int altwert = Buchungsnummereinstellungenlesen();
  const std::optional<int> zaehler = Buchungszaehlerlesen(v, altwert);
  if (!zaehler)
    return false;
  Konfig.buchungsnr = *zaehler;
  return true;
}

bool Buchungsnummerspeichern(TVerbindung &v) {
  const bool ini = Buchungsnummereinstellungenspeichern();
  // An unchanged counter is not written and counts as success.
  const bool zaehler = !Buchungszaehlergeaendert(Konfig.buchungsnr) || Buchungszaehlerspeichern(v, Konfig.buchungsnr);
  if (zaehler)
    g_gezogen.reset();  // the counter was set by hand: nothing to give back any more
  return ini && zaehler;
}

QString Buchungsnummererzeugen(TVerbindung &v, bool ziehen) {
  if (!Konfig.buchungsnrautomatisch)
    return {};
  if (!ziehen)
    return Buchungsnummerformatieren(Konfig.buchungsnr, Konfig.buchungsnrtrenner, Konfig.buchungsnrjahr, Uhr::heute());
  // Fresh settings from config.ini; the row is created here when it is missing.
  const int altwert = Buchungsnummereinstellungenlesen();
  std::optional<int> gezogen;
  // The read comes first, so that a missing row is created from altwert; a failed read skips the
  // draw, and a negative draw also counts as a failure.
  if (Buchungszaehlerlesen(v, altwert))
    gezogen = Buchungszaehlerziehen(v);
  if (!gezogen || *gezogen < 0) {
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
    return {};
  }
  g_gezogen = *gezogen;
  // The drawn number plus one is the next to give out, as the counter now holds.
  Konfig.buchungsnr = *gezogen + 1;
  g_gezogentext = Buchungsnummerformatieren(*gezogen, Konfig.buchungsnrtrenner, Konfig.buchungsnrjahr, Uhr::heute());
  return g_gezogentext;
}

bool Buchungsnummerzuruecknehmen(TVerbindung &v) {
  if (!g_gezogen)
    return false;
  const int gezogen = *g_gezogen;
  // n > 0: the counter went back to the drawn number. 0: a later number was drawn. Negative: the
  // query failed, and g_gezogen is kept for another try.
  const int n = Buchungszaehlerzuruecknehmen(v, gezogen);
  if (n < 0) {
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
    return false;
  }
  // Reset before n is checked, so a number is given back at most once.
  g_gezogen.reset();
  if (n > 0) {
    Konfig.buchungsnr = gezogen;
    return true;
  }
  // A later number was drawn meanwhile: this one stays unused.
  if (const std::optional<int> stand = Buchungszaehlerlesen(v))
    Konfig.buchungsnr = *stand;
  return false;
}

bool Buchungsnummerzuruecknehmen(TVerbindung &v, const QString &buchungsnr) {
  // A number typed by hand, or one other than the text drawn last, leaves the counter alone.
  if (!g_gezogen || buchungsnr.isEmpty() || buchungsnr != g_gezogentext)
    return false;
  return Buchungsnummerzuruecknehmen(v);
}
