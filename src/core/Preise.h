#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TVerbindung;
class TDatensatz;

// Prices of tours and fees of guides. Amounts are euro as double, counts are int. Money columns
// are DECIMAL(10,2); what is computed here comes back rounded to cents, so that a stored total
// reads as it was shown (4.35 x 3 is 13.05, not 13.049999999999999).
//
// The routines that read the database tell a failed read (*ok false) from a row that is not
// there: a price computed from a topic that could not be read must never be stored.

// Rounds to cents; an exact half cent (as the amount reads in decimals) goes to the even cent.
double Betragrunden(double betrag);

// What the price of a tour takes from its topic (table themen).
struct TThemenpreisdaten {
  bool gefunden = false;
  bool mitTeilnehmerzahlmultiplizieren = false;  // preismitteilnehmerzahlmul
  double preisermaessigt = 0.0;                  // preiserm
  std::optional<double> mindestpreis;
  std::optional<int> mindestpreisbispersonen;    // preisminbispersonen
  double honorarprostunde = 0.0;
};
// A topic that is not there: gefunden false, *ok stays true.
TThemenpreisdaten Themenpreisdatenlesen(TVerbindung &verbindung, int themennr, bool *ok = nullptr);

// The price of one tour: price × paying (or the flat price), plus the reduced price per reduced
// participant (once for a flat price) when the price is above 0, raised to the topic's minimum
// price when asked for and the paying count does not exceed preisminbispersonen.
// An unknown topic gives 0. The result is rounded to cents.
double Themenpreisberechnen(const TThemenpreisdaten &thema, int zuzahlende, bool mitMindestpreis, int ermaessigte, double preis);
double Themenpreisberechnen(TVerbindung &verbindung, int themennr, int geplante, int zuzahlende, bool mitMindestpreis,
                            int ermaessigte, double preis, bool *ok = nullptr);

// The price data of every topic, read at once, for a window that prices many tours.
class TThemenpreisliste {
public:
  explicit TThemenpreisliste(TVerbindung &verbindung);
  // False when the topics could not be read: every topic then counts as not there.
  bool ok() const { return m_ok; }
  const TThemenpreisdaten &daten(int themennr) const;

private:
  QHash<int, TThemenpreisdaten> m_themen;
  TThemenpreisdaten m_keins;
  bool m_ok = true;
};

// Total price of a booking: the tour's own price with minimum price; for the institution
// "Kestrafon" plus the prices (without minimum) of the other tours under the same booking number.
double Gesamtpreisberechnen(TVerbindung &verbindung, int fuehrung, int themennr, int geplante, double preis, int zuzahlende,
                            int ermaessigte, const QString &buchungsnr, const QString &einrichtung, bool *ok = nullptr);
// One tour for Gesamtpreiseberechnen, and a tour of a booking as the total price adds it.
struct TPreisanfrage {
  int fuehrung = 0;
  int themennr = 0;
  int geplante = 0;
  double preis = 0.0;
  int zuzahlende = 0;
  int ermaessigte = 0;
  QString buchungsnr = {};
};
// Gesamtpreisberechnen for several tours at once, in their order: every topic is read once and
// the other tours of all booking numbers in one statement. nullopt when a read failed.
std::optional<QList<double>> Gesamtpreiseberechnen(TVerbindung &verbindung, const QList<TPreisanfrage> &fuehrungen,
                                                   const QString &einrichtung);
// The same with the institution from config.ini.
double Gesamtpreisberechnen(TVerbindung &verbindung, int fuehrung, int themennr, int geplante, double preis, int zuzahlende,
                            int ermaessigte, const QString &buchungsnr, bool *ok = nullptr);

// The total prices of many tours at a time: the tours of their booking numbers are read once.
class TGesamtpreisliste {
public:
  TGesamtpreisliste(TVerbindung &verbindung, const TThemenpreisliste &themen, const QStringList &buchungsnummern,
                    const QString &einrichtung);
  // False when a booking's tours could not be read: the prices are then the tours' own.
  bool ok() const { return m_ok; }
  double preis(int fuehrung, int themennr, double preis, int zuzahlende, int ermaessigte, const QString &buchungsnr) const;

private:
  const TThemenpreisliste &m_themen;
  QHash<QString, QList<TPreisanfrage>> m_buchungen;  // booking number as asked for → its tours, by start
  bool m_kestrafon = false;
  bool m_ok = true;
};

// Whole minutes between the two times on the wall clock, whatever their order (Dauerminuten):
// the form, the close and every later computation agree. 0 when one is empty.
qint64 Honorarminuten(const QDateTime &von, const QDateTime &bis);
// The fee for a period at an hourly rate, rounded to cents.
double Honorarausstundensatz(const QDateTime &von, const QDateTime &bis, double stundensatz);
// The guide fee: the guide's stundensatz when vomGuide, else the topic's honorarprostunde
// (0 when the guide or topic is not found).
double Honorarberechnen(TVerbindung &verbindung, int guidenr, int themennr, const QDateTime &von, const QDateTime &bis,
                        bool vomGuide, bool *ok = nullptr);
// The same with Konfig.honorarabhaengigvomguide.
double Honorarberechnen(TVerbindung &verbindung, int guidenr, int themennr, const QDateTime &von, const QDateTime &bis,
                        bool *ok = nullptr);

// Presets of a new tour row: the fee source named honorarmittel (exact name; none for "" and
// "leer") and the payment type. Sets fields only; the caller stores the row. False when the fee
// sources could not be read (the payment type is set all the same).
bool Fuehrungvorbelegen(TVerbindung &verbindung, TDatensatz &fuehrung, const QString &honorarmittel, const QString &zahlungsart);
// The same with Konfig.DefaultAngebotewerte.Honorarmittel and Konfig.default_zahlungsart.
bool Fuehrungvorbelegen(TVerbindung &verbindung, TDatensatz &fuehrung);
