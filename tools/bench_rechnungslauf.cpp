// Times the invoicing run over one month of the tour list on the data set of gen-data against
// its floor: the same work in set-based SQL (the qualifying tours with everything their records
// need read in one join, the file written, the tours stamped in one statement, one transaction).
// Prints medians, the best runs, their ratio and the statements the run sends.
//
//   bench_rechnungslauf <socket> <datenbank> [laeufe]
//
// The tours the runs stamp are made open again after each run; the database is left as it was.
#include "Benchumgebung.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Preise.h"
#include "core/Programmordner.h"
#include "planning/ExportSchnittstelleNewsystem.h"
#include "planning/Fuehrungslist.h"
#include "planning/Rechnungslauf.h"
#include "platform/Bedingung.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Report stream on stdout. Errors go to stderr through abbrechen.
QTextStream aus(stdout);

// Ends the process with status 1. The stamps of an interrupted run are then not taken back.
[[noreturn]] void abbrechen(const QString &text) {
  QTextStream(stderr) << "bench_rechnungslauf: " << text << Qt::endl;
  std::exit(1);
}

struct TZeit {
  double median = 0;
  double bestes = 0;
};

// Times of f in ms after one warming run; nach() runs untimed after each.
TZeit messen(int laeufe, const std::function<void()> &f, const std::function<void()> &nach) {
  std::vector<double> zeiten;
  for (int i = 0; i <= laeufe; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    if (i > 0)
      zeiten.push_back(double(t.nsecsElapsed()) / 1e6);
    nach();
  }
  std::sort(zeiten.begin(), zeiten.end());
  const size_t n = zeiten.size();
  return {n % 2 ? zeiten[n / 2] : (zeiten[n / 2 - 1] + zeiten[n / 2]) / 2.0, zeiten.front()};
}

QString ms(const TZeit &z) {
  return QString::number(z.median, 'f', 1) + QStringLiteral(" ms (bestes ") + QString::number(z.bestes, 'f', 1) + QStringLiteral(" ms)");
}

// Turns the keys into bind values for TBedingung::inBloecken.
QVariantList alsWerte(const QList<int> &liste) {
  QVariantList w;
  for (int i : liste)
    w << i;
  return w;
}

}  // namespace

int main(int argc, char **argv) {
  Benchumgebung::setzen();
  QTemporaryDir ordner;
  qputenv("VELMOR_REGISTRY_DATEI", ordner.filePath(QStringLiteral("registry.json")).toUtf8());
  QApplication app(argc, argv);
  const std::optional<Benchumgebung::TAufruf> aufruf = Benchumgebung::aufruf(app.arguments().mid(1), "bench_rechnungslauf");
  if (!aufruf)
    return 2;
  const QStringList args{aufruf->socket, aufruf->datenbank};
  const int laeufe = aufruf->laeufe;
  Benchumgebung::meldungenAufStderr(Antwort::Nein);
  Programmordnersetzen(ordner.path());  // no config.ini: the default institution

  TVerbindungsdaten daten;
  daten.server = args[0];
  daten.benutzer = QStringLiteral("root");
  daten.datenbank = args[1];
  TDatenbank d;
  if (!d.Connection.verbinden(daten))
    abbrechen(d.Connection.letzterFehler());
  TVerbindung &v = d.Connection;
  const QString exportordner = ordner.filePath(QStringLiteral("export"));
  // The export folder inside the temporary directory. The exporter writes its files here, and
  // zuruecksetzen empties it after each run.
  QDir().mkpath(exportordner);
  Konfig.ExportNewSystemAblagePfad = exportordner;
  Konfig.ExportNewSystemlaufendeDateinummer = QStringLiteral("1");
  Konfig.ExportNewSystemFaelligkeitinTagen = QStringLiteral("14");

  // The month of a Wednesday one year ago, as the tour list shows it (the month of bench_liste).
  QDate tag = QDate::currentDate().addYears(-1);
  tag = tag.addDays(3 - tag.dayOfWeek());
  Uhr::setzen(QDateTime(tag, QTime(10, 0)));
  TFuehrungsfilter filter;
  filter.beginn = QDate(tag.year(), tag.month(), 1);
  filter.ende = filter.beginn.addMonths(1).addDays(-1);
  filter.datumfeld = QStringLiteral("Termin");
  filter.aktuellesortierung = TFuehrungsliste::Standardsortierung;
  filter.stornosanzeigen = true;
  // The same statement the tour list uses for the month, so the run gets the keys the window would
  // hand it.
  const TAnweisung anweisung = d.FuehrungenSQL(filter);
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, anweisung.sql, anweisung.werte))
    abbrechen(v.letzterFehler());
  QList<int> liste;
  // The keys are read from the "zaehler" column by its position in the result.
  const int spalte = q.record().indexOf(QStringLiteral("zaehler"));
  while (q.next())
    liste << q.value(spalte).toInt();

  // The tours open for invoicing now: each run's stamps are taken back afterwards.
  QList<int> offen;
  // Collects the tours not yet stamped, querying the month's keys in blocks. Only these are reset
  // later, so tours stamped before the benchmark stay stamped.
  for (const TBedingung &b : TBedingung::inBloecken(QStringLiteral("zaehler"), alsWerte(liste)))
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT zaehler FROM fuehrungen WHERE exportiert IS NULL AND ") + b.sql(), b.werte()))
      offen << z.alsInt(QStringLiteral("zaehler"));
  // Sets exportiert back to NULL for the collected tours and deletes every file in the export
  // folder.
  const auto zuruecksetzen = [&] {
    for (const TBedingung &b : TBedingung::inBloecken(QStringLiteral("zaehler"), alsWerte(offen)))
      if (v.aendern(QStringLiteral("UPDATE fuehrungen SET exportiert = NULL WHERE ") + b.sql(), b.werte()) < 0)
        abbrechen(v.letzterFehler());
    for (const QString &datei : QDir(exportordner).entryList(QDir::Files))
      QFile::remove(QDir(exportordner).filePath(datei));
  };

  // The run as the list window starts it (without Word invoices).
  int anweisungen = 0, genommen = 0;
  // The observer counts every statement sent over any TVerbindung. anweisungen is zeroed at the
  // start of each run, so after the loop it holds the last run's count.
  TVerbindung::beobachterSetzen([&](TVerbindung &, const QString &) { ++anweisungen; });
  const TZeit lauf = messen(
      laeufe,
      [&] {
        anweisungen = 0;
        const TRechnungslaufergebnis e = Rechnungslaufausfuehren(v, liste, true);
        if (!e.ok)
          abbrechen(e.fehler);
        genommen = e.anzahl;
      },
      zuruecksetzen);
  const int laufanweisungen = anweisungen;
  // The observer is cleared, so the floor's statements are not counted.
  TVerbindung::beobachterSetzen({});

  // The floor: the same work in set-based SQL.
  int untergrenzeGenommen = 0;
  const TZeit untergrenze = messen(
      laeufe,
      [&] {
        // The whole floor runs in one transaction. QSaveFile writes the real file only on commit,
        // so an abort leaves no partial file.
        TTransaktion t(v);
        QList<int> stempeln;
        QSaveFile datei(QDir(exportordner).filePath(QStringLiteral("untergrenze.txt")));
        if (!t.ok() || !datei.open(QIODevice::WriteOnly))
          abbrechen(v.letzterFehler());
        // The header line is written once per file.
        datei.write("0|Velmor|1|||0||||\r\n");
        // A tour is taken when it is open, confirmed, and either marked no-show or set to pay by
        // invoice. BINARY LOWER compares the lowered payment type byte by byte. FOR UPDATE locks
        // the rows until the transaction ends. The name is the group's first invoice address by
        // zaehler, falling back to the group name. The account is the newest one whose origin and
        // offer match, ignoring case.
        for (const TBedingung &b : TBedingung::inBloecken(QStringLiteral("f.zaehler"), alsWerte(liste))) {
          QSqlQuery z = v.neueAbfrage();
          if (!v.ausfuehren(
                  z,
                  QStringLiteral(
                      "SELECT f.zaehler, f.von, f.gruppennr, f.zuzahlendeteilnehmer, f.teilnehmerermaessigt, f.preis, t.thema, "
                      "t.preismitteilnehmerzahlmul, t.preiserm, t.mindestpreis, t.preisminbispersonen, h.kostenstelle, "
                      "COALESCE((SELECT r.name FROM gruppenrechnungsadressen r WHERE r.gruppe = f.gruppennr ORDER BY r.zaehler LIMIT 1), "
                      "g.name) AS rechnungsname, "
                      "(SELECT k.kontonummer FROM kontonummern k WHERE LOWER(k.herkunft) = LOWER(h.kostenstelle) "
                      "AND LOWER(k.angebot) = LOWER(a.name) ORDER BY k.zaehler DESC LIMIT 1) AS konto "
                      "FROM fuehrungen f LEFT JOIN themen t ON t.zaehler = f.themennr LEFT JOIN angebote a ON a.zaehler = t.angebot "
                      "LEFT JOIN herkunft h ON h.zaehler = f.herkunft LEFT JOIN gruppen g ON g.zaehler = f.gruppennr WHERE ") +
                      b.sql() +
                      QStringLiteral(" AND f.exportiert IS NULL AND f.bestaetigt = 1 "
                                     "AND (f.nichterschienen = 1 OR BINARY LOWER(f.zahlungsart) = 'rechnung') FOR UPDATE"),
                  b.werte()))
            abbrechen(v.letzterFehler());
          while (z.next()) {
            stempeln << z.value(0).toInt();
            TThemenpreisdaten preis;
            // Columns by position: 3–5 are the tour's counts and price, 7–10 the topic's price
            // rules, 11 the cost centre, 12 the invoice name and 13 the account. A NULL in column
            // 7 means the LEFT JOIN found no topic.
            preis.gefunden = !z.isNull(7);
            preis.mitTeilnehmerzahlmultiplizieren = z.value(7).toInt() != 0;
            preis.preisermaessigt = z.value(8).toDouble();
            if (!z.isNull(9))
              preis.mindestpreis = z.value(9).toDouble();
            if (!z.isNull(10))
              preis.mindestpreisbispersonen = z.value(10).toInt();
            const QString betrag =
                TExportNewSystem::Betragstext(Themenpreisberechnen(preis, z.value(3).toInt(), true, z.value(4).toInt(), z.value(5).toDouble()));
            const QString text = z.value(6).toString() + QStringLiteral(", ") + z.value(12).toString();
            // Two lines per tour. Line "1" holds the date, group number, amount and "topic, name".
            // Line "2" holds the account, amount and cost centre. Lines end in CRLF and are
            // encoded as Latin-1.
            datei.write(QStringLiteral("1|%1|%2|%3|%4\r\n2|%5|%6|%7\r\n")
                            .arg(z.value(1).toDate().toString(QStringLiteral("dd.MM.yyyy")), z.value(2).toString(), betrag, text,
                                 z.value(13).toString(), betrag, z.value(11).toString())
                            .toLatin1());
          }
        }
        // Stamps every key taken above with the fixed clock's time. The time is bound first, then
        // the block's keys.
        for (const TBedingung &b : TBedingung::inBloecken(QStringLiteral("zaehler"), alsWerte(stempeln)))
          if (v.aendern(QStringLiteral("UPDATE fuehrungen SET exportiert = ? WHERE ") + b.sql(), QVariantList{Uhr::jetzt()} + b.werte()) < 0)
            abbrechen(v.letzterFehler());
        // The file is committed before the transaction. If either step fails, the program stops
        // with the connection's last error.
        if (!datei.commit() || !t.bestaetigen())
          abbrechen(QStringLiteral("Untergrenze: ") + v.letzterFehler());
        untergrenzeGenommen = int(stempeln.size());
      },
      zuruecksetzen);

  aus << "Monat " << filter.beginn.toString(QStringLiteral("MM.yyyy")) << ": " << liste.size() << " Führungen in der Liste, " << genommen
      << " abgerechnet (Untergrenze: " << untergrenzeGenommen << "); Median und bestes von " << laeufe << " Läufen" << Qt::endl;
  aus << "  Untergrenze (mengenbasiert): " << ms(untergrenze) << Qt::endl;
  aus << "  Rechnungslauf:               " << ms(lauf) << ", " << laufanweisungen << " Anweisungen" << Qt::endl;
  // Unlike bench_liste, this ratio uses medians. For example, 300 ms for the run against 60 ms for
  // the floor prints 5.00.
  aus << "  Verhältnis (Median):         " << QString::number(lauf.median / untergrenze.median, 'f', 2) << Qt::endl;
  return 0;
}
