// Times the address list's free-text search while the addresses of a large import wait for their
// search pieces, against the same search once every piece is in: 150,000 addresses of 28 columns
// as the import benchmark writes them, stored and marked as the import stores and marks them; the
// pieces of the first 15,000 are written (the idle program's first minutes), so 135,000 wait.
// Prints what the marks took in the import, then for each search its hits and median ms with
// 135,000 waiting and with none, and their ratio. Hits that differ end the tool with an error.
//
//   bench_suchnachtrag <socket> <datenbank> [laeufe]
//
// The database is made from the program's schema for the run and dropped at its end; when a
// database of that name exists already, the tool stops and leaves it alone.
#include "Benchadressen.h"
#include "Benchumgebung.h"
#include "core/Adresssuche.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeileneinfuegen.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream aus(stdout);
[[noreturn]] void abbrechen(const QString &text) { Benchadressen::abbrechen("bench_suchnachtrag", text); }
using Benchadressen::median;

// Hits and median ms of the list's search, after one run that warms the caches.
QPair<int, double> suchen(TDatenbank &d, const QString &text, int laeufe) {
  std::vector<double> zeiten;
  int treffer = 0;
  for (int i = 0; i <= laeufe; ++i) {
    QElapsedTimer t;
    t.start();
    treffer = Benchadressen::listensuche(d, text);
    if (treffer < 0)
      abbrechen(d.SQLGruppen.letzterFehler());
    if (i > 0)
      zeiten.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  return {treffer, median(zeiten)};
}

constexpr int kSchonGeschrieben = 15000;  // addresses whose pieces the idle program wrote first

void laufen(TDatenbank &d, int laeufe) {
  TVerbindung &v = d.Connection;
  const Benchadressen::TFall fall = Benchadressen::adressen();
  QList<QVariantList> zeilen;
  zeilen.reserve(fall.zeilen);
  for (int r = 0; r < fall.zeilen; ++r) {
    QVariantList z;
    for (int s = 0; s < fall.felder.size(); ++s) {
      const QString t = fall.zelle(r, s);
      if (fall.felder[s] == QLatin1String("institution"))
        z << (t == QLatin1String("ja") ? 1 : 0);
      else
        z << (t.isEmpty() ? QVariant() : QVariant(t));
    }
    zeilen << z;
  }
  // The rows and their marks in one transaction, as the import writes them.
  QVariant erste;
  QElapsedTimer uhr;
  double zeilenS = 0, markenS = 0;
  {
    TTransaktion t(v);
    uhr.start();
    if (!Zeileneinfuegen(d.Gruppen, fall.felder, zeilen, &erste))
      abbrechen(v.letzterFehler());
    zeilenS = double(uhr.nsecsElapsed()) / 1e9;
    uhr.start();
    if (!Adresssuchevormerken(v, erste.toInt()))
      abbrechen(v.letzterFehler());
    markenS = double(uhr.nsecsElapsed()) / 1e9;
    if (!t.bestaetigen())
      abbrechen(v.letzterFehler());
  }
  // The pieces of some, as the idle program writes them, and of the others: a thousand per
  // transaction, each leaving its marks.
  const auto stueckeSchreiben = [&](int von, int bis) {
    for (int anfang = von; anfang < bis; anfang += 1000) {
      QList<int> k;
      for (int g = anfang; g < std::min(bis, anfang + 1000); ++g)
        k << g;
      TTransaktion t(v);
      if (!Adresssucheaktualisieren(v, k) ||
          v.aendern(QStringLiteral("DELETE FROM gruppensuchnachtrag WHERE gruppennr >= ? AND gruppennr < ?"), {k.first(), k.last() + 1}) < 0 ||
          !t.bestaetigen())
        abbrechen(v.letzterFehler());
    }
  };
  const int von = erste.toInt(), bis = von + fall.zeilen;
  stueckeSchreiben(von, von + kSchonGeschrieben);
  const int wartend = v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppensuchnachtrag")).toInt();
  QStringList texte = fall.suchtexte;
  texte << QStringLiteral("müller-1001") << QStringLiteral("schule 10004") << QStringLiteral("an 10004");
  QList<QPair<int, double>> mitWartenden, ohne;
  for (const QString &text : std::as_const(texte))
    mitWartenden << suchen(d, text, laeufe);
  stueckeSchreiben(von + kSchonGeschrieben, bis);
  // The idle work finds nothing to write and removes the import's lists.
  Adresssuchenachtragen(v);
  if (!Adresssuchenachtragenabschliessen())
    abbrechen(v.letzterFehler());
  if (v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppensuchnachtrag")).toInt() != 0 ||
      v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppensuchnachtragteile")).toInt() != 0)
    abbrechen(QStringLiteral("Es warten noch Adressen."));
  for (const QString &text : std::as_const(texte))
    ohne << suchen(d, text, laeufe);

  aus << QString("Zeilen %1 s, ihre Marken %2 s (im Import)").arg(zeilenS, 0, 'f', 2).arg(markenS, 0, 'f', 2) << Qt::endl;
  aus << QString("%1 %2 %3 %4 %5 %6")
             .arg("Suche", -24)
             .arg("Treffer", 8)
             .arg(QString::number(wartend) + " warten", 14)
             .arg("Treffer", 8)
             .arg("keine", 8)
             .arg("Verh.", 6)
      << Qt::endl;
  QStringList abweichend;
  for (qsizetype i = 0; i < texte.size(); ++i) {
    aus << QString("%1 %2 %3 %4 %5 %6")
               .arg(QLatin1Char('"') + texte[i] + QLatin1Char('"'), -24)
               .arg(mitWartenden[i].first, 8)
               .arg(mitWartenden[i].second, 14, 'f', 1)
               .arg(ohne[i].first, 8)
               .arg(ohne[i].second, 8, 'f', 1)
               .arg(mitWartenden[i].second / ohne[i].second, 6, 'f', 2)
        << Qt::endl;
    if (mitWartenden[i].first != ohne[i].first)
      abweichend << texte[i];
  }
  if (!abweichend.isEmpty())
    abbrechen(QStringLiteral("Andere Treffer, während Adressen warten: ") + abweichend.join(QStringLiteral(", ")));
}

}  // namespace

int main(int argc, char **argv) {
  Benchumgebung::setzen();
  QApplication app(argc, argv);
  const QStringList argumente = app.arguments().mid(1);
  const std::optional<Benchumgebung::TAufruf> aufruf = Benchumgebung::aufruf(argumente, "bench_suchnachtrag");
  if (!aufruf)
    return 2;
  Benchumgebung::meldungenAufStderr(Antwort::Ok);
  Konfig.Benutzernr = 1;

  {
    TDatenbank d;
    if (const QString fehler = Benchadressen::datenbankOeffnen(d, aufruf->socket, aufruf->datenbank); !fehler.isEmpty())
      abbrechen(fehler);
    aus << "Freitextsuche der Adressliste über 150.000 Adressen, Median aus " << aufruf->laeufe << " Läufen in ms" << Qt::endl;
    laufen(d, aufruf->laeufe);
  }
  Benchadressen::aufraeumen();
  return 0;
}
