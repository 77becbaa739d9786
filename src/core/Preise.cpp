/*
 * Computes tour prices, booking totals and guide fees in euro, each result rounded to cents by
 * Betragrunden. Topic price data is read one topic at a time (Themenpreisdatenlesen) or all at
 * once (TThemenpreisliste), and Themenpreisberechnen turns it into one tour's price. mitBuchung
 * adds the other tours of a booking for the one institution the totals single out:
 * Gesamtpreisberechnen reads those tours per call, while TGesamtpreisliste reads them for many
 * booking numbers in blocks and holds its TThemenpreisliste by reference. Failed reads come back
 * through *ok, ok() or nullopt, apart from a price.
 */
#include "Preise.h"

#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "platform/Datensatz.h"
#include "platform/Verbindung.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <functional>

double Betragrunden(double betrag) {
  // Infinity and NaN give 0.0 instead of a value that cannot be stored as cents.
  if (!std::isfinite(betrag))
    return 0.0;
  const double cent = betrag * 100.0;
  const double unten = std::floor(cent);
  // 0.135 is stored as 0.13500000000000000888 and 0.145 as 0.14499999999999999: a half cent
  // within the last few bits of the double counts as exact, as the amount reads in decimals.
  const double toleranz = 1e-11 * std::max(1.0, std::abs(cent));
  double gerundet;
  // Ties go to the even cent: 0.135 gives a cent value near 13.5, unten 13 is odd, so 14 and 0.14;
  // 0.145 gives near 14.5, unten 14 is even, so 0.14; -0.125 gives unten -13 with fmod -1, so -12
  // and -0.12. Any other fraction goes to the nearest cent through std::round.
  if (std::abs(cent - unten - 0.5) <= toleranz)
    gerundet = std::fmod(unten, 2.0) == 0.0 ? unten : unten + 1.0;
  else
    gerundet = std::round(cent);
  return gerundet / 100.0 + 0.0;  // + 0.0 turns -0.0 into 0.0
}

namespace {
void fehlschlag(bool *ok) {
  if (ok)
    *ok = false;
}
} // namespace

namespace {
// preisdatenLesen reads these columns in this order from its start column: flag, reduced price,
// minimum price, minimum-price head count, hourly fee.
const QString kPreisspalten =
    QStringLiteral("preismitteilnehmerzahlmul, preiserm, mindestpreis, preisminbispersonen, honorarprostunde");

// The price data from the columns of kPreisspalten, starting at column erste.
TThemenpreisdaten preisdatenLesen(const QSqlQuery &q, int erste) {
  TThemenpreisdaten d;
  d.gefunden = true;
  d.mitTeilnehmerzahlmultiplizieren = q.value(erste).toInt() != 0;
  d.preisermaessigt = q.value(erste + 1).toDouble();
  // A NULL minimum price or head count stays nullopt, so Themenpreisberechnen then applies no
  // minimum or no head-count limit.
  if (!q.isNull(erste + 2))
    d.mindestpreis = q.value(erste + 2).toDouble();
  if (!q.isNull(erste + 3))
    d.mindestpreisbispersonen = q.value(erste + 3).toInt();
  d.honorarprostunde = q.value(erste + 4).toDouble();
  return d;
}

// The own price plus, without minimum price, the other tours of the booking, rounded.
double mitBuchung(double eigen, int fuehrung, const QList<TPreisanfrage> &teile,
                  const std::function<TThemenpreisdaten(int)> &thema) {
  double summe = eigen;
  // The own tour is skipped by its key, because TGesamtpreisliste passes every tour of the booking
  // including it; the others add without minimum price, each already rounded, and the sum is
  // rounded again to drop the binary rest of the additions.
  for (const TPreisanfrage &t : teile)
    if (t.fuehrung != fuehrung)
      summe += Themenpreisberechnen(thema(t.themennr), t.zuzahlende, false, t.ermaessigte, t.preis);
  return Betragrunden(summe);
}
}  // namespace

TThemenpreisdaten Themenpreisdatenlesen(TVerbindung &v, int themennr, bool *ok) {
  if (ok)
    *ok = true;
  TThemenpreisdaten d;
  // A number of 0 or below is no topic: empty data (gefunden false), ok left true, no query.
  if (themennr <= 0)
    return d;
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT ") + kPreisspalten + QStringLiteral(" FROM themen WHERE zaehler = ?"), {themennr})) {
    fehlschlag(ok);
    return d;
  }
  if (!q.next())
    return d;
  return preisdatenLesen(q, 0);
}

TThemenpreisliste::TThemenpreisliste(TVerbindung &v) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler, ") + kPreisspalten + QStringLiteral(" FROM themen"))) {
    m_ok = false;
    return;
  }
  while (q.next()) {
    const int nr = q.value(0).toInt();
    if (nr > 0)
      m_themen.insert(nr, preisdatenLesen(q, 1));
  }
}

const TThemenpreisdaten &TThemenpreisliste::daten(int themennr) const {
  const auto i = m_themen.constFind(themennr);
  // An unknown number returns the member m_keins, whose gefunden is false, so the reference stays
  // valid as long as the list.
  return i == m_themen.cend() ? m_keins : *i;
}

double Themenpreisberechnen(const TThemenpreisdaten &t, int zuzahlende, bool mitMindestpreis, int ermaessigte, double preis) {
  if (!t.gefunden)
    return 0.0;
  double ergebnis;
  // Example: preis 10, zuzahlende 3, ermaessigte 2, preiserm 5 gives 30 + 10 = 40 when multiplied,
  // or 10 + 5 = 15 as a flat price; with preis 0 nothing reduced is added.
  if (t.mitTeilnehmerzahlmultiplizieren) {
    ergebnis = preis * zuzahlende;
    if (ermaessigte > 0 && preis > 0)
      ergebnis += t.preisermaessigt * ermaessigte;
  } else {
    ergebnis = preis;
    if (ermaessigte > 0 && preis > 0)
      ergebnis += t.preisermaessigt;
  }
  // With minimum 50 and preisminbispersonen 4, the 40 above rises to 50 for 3 paying but stays 40
  // for 5; without preisminbispersonen the minimum holds for any count.
  if (mitMindestpreis && t.mindestpreis && *t.mindestpreis > ergebnis) {
    if (!t.mindestpreisbispersonen || *t.mindestpreisbispersonen >= zuzahlende)
      ergebnis = *t.mindestpreis;
  }
  // Cent amounts times whole counts are whole cents; rounding only drops the binary rest.
  return Betragrunden(ergebnis);
}

double Themenpreisberechnen(TVerbindung &v, int themennr, int /*geplante*/, int zuzahlende, bool mitMindestpreis, int ermaessigte,
                            double preis, bool *ok) {
  return Themenpreisberechnen(Themenpreisdatenlesen(v, themennr, ok), zuzahlende, mitMindestpreis, ermaessigte, preis);
}

double Gesamtpreisberechnen(TVerbindung &v, int fuehrung, int themennr, int geplante, double preis, int zuzahlende, int ermaessigte,
                            const QString &buchungsnr, const QString &einrichtung, bool *ok) {
  bool gelesen = true;
  double summe = Themenpreisberechnen(v, themennr, geplante, zuzahlende, true, ermaessigte, preis, &gelesen);
  if (ok)
    *ok = gelesen;
  // An empty booking number, another institution or a failed topic read returns the own price
  // alone; a failed topic read has made it 0.
  if (!gelesen || buchungsnr.isEmpty() || einrichtung != QLatin1String("Kestrafon"))
    return summe;
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT themennr, zuzahlendeteilnehmer, teilnehmerermaessigt, preis, zaehler FROM fuehrungen "
                                   "WHERE buchungsnr = ? AND zaehler <> ? ORDER BY buchungsnr, von"),
                    {buchungsnr, fuehrung})) {
    fehlschlag(ok);
    return summe;
  }
  QList<TPreisanfrage> teile;
  QHash<int, TThemenpreisdaten> themen;
  while (q.next()) {
    const int nr = q.value(0).toInt();
    // Each topic is read once per call and kept in themen; a failed read ends the call with the
    // own price and ok false.
    if (!themen.contains(nr)) {
      themen.insert(nr, Themenpreisdatenlesen(v, nr, &gelesen));
      if (!gelesen) {
        fehlschlag(ok);
        return summe;
      }
    }
    teile.append({.fuehrung = q.value(4).toInt(), .themennr = nr, .preis = q.value(3).toDouble(), .zuzahlende = q.value(1).toInt(),
                  .ermaessigte = q.value(2).toInt()});
  }
  return mitBuchung(summe, fuehrung, teile, [&themen](int nr) { return themen.value(nr); });
}

double Gesamtpreisberechnen(TVerbindung &v, int fuehrung, int themennr, int geplante, double preis, int zuzahlende, int ermaessigte,
                            const QString &buchungsnr, bool *ok) {
  return Gesamtpreisberechnen(v, fuehrung, themennr, geplante, preis, zuzahlende, ermaessigte, buchungsnr, Einrichtunglesen(), ok);
}

TGesamtpreisliste::TGesamtpreisliste(TVerbindung &v, const TThemenpreisliste &themen, const QStringList &buchungsnummern,
                                     const QString &einrichtung)
    : m_themen(themen), m_kestrafon(einrichtung == QLatin1String("Kestrafon")) {
  if (!m_kestrafon)
    return;
  // Empty numbers are dropped and duplicates kept once, so each booking is queried once; preis
  // later finds its tours by the number exactly as the caller passed it.
  QStringList nummern;
  for (const QString &n : buchungsnummern)
    if (!n.isEmpty() && !nummern.contains(n))
      nummern << n;
  // Each number as asked for beside the tours the column's collation finds for it, as the
  // single total price's "buchungsnr = ?" finds them.
  constexpr int kBlock = 200;
  // Numbers go in blocks of 200, one bound value each: 450 numbers take three statements of 200,
  // 200 and 50.
  for (int anfang = 0; anfang < nummern.size(); anfang += kBlock) {
    const QStringList teil = nummern.mid(anfang, kBlock);
    QStringList auswahl;
    QVariantList werte;
    // The driver sizes a result column of a bound value from the statement alone: the rows name
    // their number by its place in the block.
    for (int i = 0; i < teil.size(); ++i) {
      auswahl << QStringLiteral("SELECT %1 AS i, ? AS nr").arg(i);
      werte << teil[i];
    }
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q,
                      QStringLiteral("SELECT k.i, f.zaehler, f.themennr, f.zuzahlendeteilnehmer, f.teilnehmerermaessigt, f.preis "
                                     "FROM (") + auswahl.join(QStringLiteral(" UNION ALL ")) +
                          QStringLiteral(") AS k JOIN fuehrungen f ON f.buchungsnr = k.nr ORDER BY k.i, f.von"),
                      werte)) {
      // A failed block also empties what earlier blocks read, so preis gives the own price for
      // every tour, not bookings read only in part.
      m_ok = false;
      m_buchungen.clear();
      return;
    }
    // k.i is the number's place in this block; teil.value maps it back to the number as asked for.
    while (q.next())
      m_buchungen[teil.value(q.value(0).toInt())].append(
          {.fuehrung = q.value(1).toInt(), .themennr = q.value(2).toInt(), .preis = q.value(5).toDouble(),
           .zuzahlende = q.value(3).toInt(), .ermaessigte = q.value(4).toInt()});
  }
}

double TGesamtpreisliste::preis(int fuehrung, int themennr, double preis, int zuzahlende, int ermaessigte,
                                const QString &buchungsnr) const {
  const double eigen = Themenpreisberechnen(m_themen.daten(themennr), zuzahlende, true, ermaessigte, preis);
  if (buchungsnr.isEmpty() || !m_kestrafon || !m_ok)
    return eigen;
  return mitBuchung(eigen, fuehrung, m_buchungen.value(buchungsnr),
                    [this](int nr) { return m_themen.daten(nr); });
}

std::optional<QList<double>> Gesamtpreiseberechnen(TVerbindung &v, const QList<TPreisanfrage> &fuehrungen, const QString &einrichtung) {
  // liste holds themen by reference; both live until this call returns.
  const TThemenpreisliste themen(v);
  if (!themen.ok())
    return std::nullopt;
  QStringList nummern;
  for (const TPreisanfrage &f : fuehrungen)
    nummern << f.buchungsnr;
  const TGesamtpreisliste liste(v, themen, nummern, einrichtung);
  if (!liste.ok())
    return std::nullopt;
  QList<double> summen;
  summen.reserve(fuehrungen.size());
  for (const TPreisanfrage &f : fuehrungen)
    summen << liste.preis(f.fuehrung, f.themennr, f.preis, f.zuzahlende, f.ermaessigte, f.buchungsnr);
  return summen;
}

qint64 Honorarminuten(const QDateTime &von, const QDateTime &bis) {
  return std::abs(Dauerminuten(von, bis));
}

double Honorarausstundensatz(const QDateTime &von, const QDateTime &bis, double stundensatz) {
  return Betragrunden(static_cast<double>(Honorarminuten(von, bis)) / 60.0 * stundensatz);
}

double Honorarberechnen(TVerbindung &v, int guidenr, int themennr, const QDateTime &von, const QDateTime &bis, bool vomGuide,
                        bool *ok) {
  if (ok)
    *ok = true;
  double satz = 0.0;
  if (vomGuide) {
    // Without a guide number, or when no guide row matches, the rate stays 0 and ok stays true;
    // only a failed query sets ok false.
    if (guidenr > 0) {
      QSqlQuery q = v.neueAbfrage();
      if (!v.ausfuehren(q, QStringLiteral("SELECT stundensatz FROM guides WHERE zaehler = ?"), {guidenr})) {
        fehlschlag(ok);
        return 0.0;
      }
      if (q.next())
        satz = q.value(0).toDouble();
    }
  } else {
    satz = Themenpreisdatenlesen(v, themennr, ok).honorarprostunde;
  }
  return Honorarausstundensatz(von, bis, satz);
}

double Honorarberechnen(TVerbindung &v, int guidenr, int themennr, const QDateTime &von, const QDateTime &bis, bool *ok) {
  return Honorarberechnen(v, guidenr, themennr, von, bis, Konfig.honorarabhaengigvomguide, ok);
}

bool Fuehrungvorbelegen(TVerbindung &v, TDatensatz &fuehrung, const QString &honorarmittel, const QString &zahlungsart) {
  bool ok = true;
  // Nothing is looked up for an empty name or "leer"; when no row matches, honorarmittelzaehler
  // keeps what it held, and of several matches the lowest key wins.
  if (!honorarmittel.isEmpty() && honorarmittel != QLatin1String("leer")) {
    // BINARY: the name must match exactly, letter case and accents included.
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler FROM honorarmittel WHERE BINARY honorarmittel = ? ORDER BY zaehler LIMIT 1"),
                      {honorarmittel}))
      ok = false;
    else if (q.next())
      fuehrung.setzen(QStringLiteral("honorarmittelzaehler"), q.value(0).toInt());
  }
  fuehrung.setzen(QStringLiteral("zahlungsart"), zahlungsart);
  return ok;
}

bool Fuehrungvorbelegen(TVerbindung &v, TDatensatz &fuehrung) {
  return Fuehrungvorbelegen(v, fuehrung, Konfig.DefaultAngebotewerte.Honorarmittel, Konfig.default_zahlungsart);
}
