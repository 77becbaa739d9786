#include "Preise.h"

#include "core/Konfiguration.h"
#include "platform/Datensatz.h"
#include "platform/Verbindung.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

double Betragrunden(double betrag) {
  if (!std::isfinite(betrag))
    return 0.0;
  const double cent = betrag * 100.0;
  const double unten = std::floor(cent);
  // 0.135 is stored as 0.13500000000000000888 and 0.145 as 0.14499999999999999: a half cent
  // within the last few bits of the double counts as exact, as the amount reads in decimals.
  const double toleranz = 1e-11 * std::max(1.0, std::abs(cent));
  double gerundet;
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
const QString kThemenpreisspalten =
    QStringLiteral("zaehler, preismitteilnehmerzahlmul, preiserm, mindestpreis, preisminbispersonen, honorarprostunde FROM themen");

TThemenpreisdaten themenpreisdatenAus(const QSqlQuery &q) {
  TThemenpreisdaten d;
  d.gefunden = true;
  d.mitTeilnehmerzahlmultiplizieren = q.value(1).toInt() != 0;
  d.preisermaessigt = q.value(2).toDouble();
  if (!q.isNull(3))
    d.mindestpreis = q.value(3).toDouble();
  if (!q.isNull(4))
    d.mindestpreisbispersonen = q.value(4).toInt();
  d.honorarprostunde = q.value(5).toDouble();
  return d;
}

// The price data of several topics in one statement per block; topics not found are missing.
std::optional<QHash<int, TThemenpreisdaten>> themenpreisdatenLesen(TVerbindung &v, const QSet<int> &themen) {
  QHash<int, TThemenpreisdaten> daten;
  QVariantList schluessel;
  for (int t : themen)
    if (t > 0)
      schluessel << t;
  for (const TBedingung &b : TBedingung::inBloecken(QStringLiteral("zaehler"), schluessel)) {
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT ") + kThemenpreisspalten + b.where(), b.werte()))
      return std::nullopt;
    while (q.next())
      daten.insert(q.value(0).toInt(), themenpreisdatenAus(q));
  }
  return daten;
}
} // namespace

TThemenpreisdaten Themenpreisdatenlesen(TVerbindung &v, int themennr, bool *ok) {
  if (ok)
    *ok = true;
  if (themennr <= 0)
    return {};
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT ") + kThemenpreisspalten + QStringLiteral(" WHERE zaehler = ?"), {themennr})) {
    fehlschlag(ok);
    return {};
  }
  return q.next() ? themenpreisdatenAus(q) : TThemenpreisdaten();
}

double Themenpreisberechnen(const TThemenpreisdaten &t, int zuzahlende, bool mitMindestpreis, int ermaessigte, double preis) {
  if (!t.gefunden)
    return 0.0;
  double ergebnis;
  if (t.mitTeilnehmerzahlmultiplizieren) {
    ergebnis = preis * zuzahlende;
    if (ermaessigte > 0 && preis > 0)
      ergebnis += t.preisermaessigt * ermaessigte;
  } else {
    ergebnis = preis;
    if (ermaessigte > 0 && preis > 0)
      ergebnis += t.preisermaessigt;
  }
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

std::optional<QList<double>> Gesamtpreiseberechnen(TVerbindung &v, const QList<TPreisanfrage> &fuehrungen, const QString &einrichtung) {
  // Only "Kestrafon" adds the other tours of the booking number.
  const bool mitBuchung = einrichtung == QLatin1String("Kestrafon");
  QSet<int> themen;
  QList<TDatensatz> andere;  // anfrage (index), themennr, zuzahlende, ermaessigte, preis
  QStringList teile;
  QVariantList werte;
  for (int i = 0; i < fuehrungen.size(); ++i) {
    themen.insert(fuehrungen[i].themennr);
    if (mitBuchung && !fuehrungen[i].buchungsnr.isEmpty()) {
      teile << QStringLiteral("SELECT ? AS anfrage, ? AS fuehrung, ? AS buchungsnr");
      werte << i << fuehrungen[i].fuehrung << fuehrungen[i].buchungsnr;
    }
  }
  for (qsizetype anfang = 0; anfang < teile.size(); anfang += 2000) {
    // The booking numbers compare as the column does (letter case and trailing blanks aside).
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q,
                      QStringLiteral("SELECT a.anfrage, f.themennr, f.zuzahlendeteilnehmer, f.teilnehmerermaessigt, f.preis FROM (") +
                          teile.mid(anfang, 2000).join(QStringLiteral(" UNION ALL ")) +
                          QStringLiteral(") a JOIN fuehrungen f ON f.buchungsnr = a.buchungsnr AND f.zaehler <> a.fuehrung "
                                         "ORDER BY a.anfrage, f.buchungsnr, f.von"),
                      werte.mid(anfang * 3, 2000 * 3)))
      return std::nullopt;
    while (q.next()) {
      andere.append(datensatzAusAbfrage(q));
      themen.insert(q.value(1).toInt());
    }
  }
  const std::optional<QHash<int, TThemenpreisdaten>> daten = themenpreisdatenLesen(v, themen);
  if (!daten)
    return std::nullopt;
  QList<double> summen;
  for (const TPreisanfrage &f : fuehrungen)
    summen << Themenpreisberechnen(daten->value(f.themennr), f.zuzahlende, true, f.ermaessigte, f.preis);
  if (!mitBuchung)
    return summen;
  for (const TDatensatz &a : std::as_const(andere)) {
    const int i = a.alsInt(QStringLiteral("anfrage"));
    summen[i] += Themenpreisberechnen(daten->value(a.alsInt(QStringLiteral("themennr"))), a.alsInt(QStringLiteral("zuzahlendeteilnehmer")), false,
                                      a.alsInt(QStringLiteral("teilnehmerermaessigt")), a.alsDouble(QStringLiteral("preis")));
  }
  for (double &summe : summen)
    summe = Betragrunden(summe);
  return summen;
}

double Gesamtpreisberechnen(TVerbindung &v, int fuehrung, int themennr, int geplante, double preis, int zuzahlende, int ermaessigte,
                            const QString &buchungsnr, const QString &einrichtung, bool *ok) {
  const std::optional<QList<double>> summe =
      Gesamtpreiseberechnen(v, {{fuehrung, themennr, geplante, preis, zuzahlende, ermaessigte, buchungsnr}}, einrichtung);
  if (ok)
    *ok = summe.has_value();
  return summe ? summe->first() : 0.0;
}

double Gesamtpreisberechnen(TVerbindung &v, int fuehrung, int themennr, int geplante, double preis, int zuzahlende, int ermaessigte,
                            const QString &buchungsnr, bool *ok) {
  return Gesamtpreisberechnen(v, fuehrung, themennr, geplante, preis, zuzahlende, ermaessigte, buchungsnr, Einrichtunglesen(), ok);
}

qint64 Honorarminuten(const QDateTime &von, const QDateTime &bis) {
  if (!von.isValid() || !bis.isValid())
    return 0;
  return std::abs(von.secsTo(bis)) / 60;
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
