// Times the address list on the data set of gen-data: the free-text search as the list runs
// it (statement built, run, the rows of one screen read) against the floor (the list's
// statement for the same rows named by their keys) and the former statement with a LIKE term
// per column and word; the same search typed into the address list window until its grid is
// painted; the duplicate finder over all addresses, as routine and as window until painted,
// against the floor (its one read of every address). Prints medians in ms.
//
//   bench_adressen <socket> <datenbank> [laeufe]
#include "Benchumgebung.h"
#include "addresses/Gruppendatensatzbereinigungen.h"
#include "addresses/Gruppenliste2.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSlider>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream aus(stdout);

[[noreturn]] void abbrechen(const QString &text) {
  QTextStream(stderr) << "bench_adressen: " << text.left(400) << Qt::endl;
  std::exit(1);
}

double median(std::vector<double> werte) {
  std::sort(werte.begin(), werte.end());
  const size_t n = werte.size();
  return n % 2 ? werte[n / 2] : (werte[n / 2 - 1] + werte[n / 2]) / 2.0;
}

double messen(int laeufe, const std::function<void()> &f) {
  std::vector<double> zeiten;
  for (int i = 0; i <= laeufe; ++i) {  // the first run warms the caches
    QElapsedTimer t;
    t.start();
    f();
    if (i > 0)
      zeiten.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  return median(zeiten);
}

// The statement with the condition b added to its WHERE.
TAnweisung mitBedingung(TAnweisung a, const TBedingung &b) {
  const int where = a.sql.indexOf(QStringLiteral(" WHERE "));
  const int order = a.sql.indexOf(QStringLiteral(" ORDER BY "));
  const QString rest = order >= 0 ? a.sql.mid(order) : QString();
  QString kopf = where >= 0 ? a.sql.left(where) : (order >= 0 ? a.sql.left(order) : a.sql);
  QString bedingung = where >= 0 ? a.sql.mid(where + 7, (order >= 0 ? order : a.sql.size()) - where - 7) : QString();
  a.sql = kopf + QStringLiteral(" WHERE (") + b.sql() + QLatin1Char(')') + (bedingung.isEmpty() ? QString() : QStringLiteral(" AND ") + bedingung) + rest;
  a.werte = b.werte() + a.werte;
  return a;
}

// The address list's statement as it was before the search index: every word in a LIKE
// term per column, over every row of gruppen.
TAnweisung alteAnweisung(TDatenbank &d, TGruppenfilter f) {
  const QString text = f.allgeminerfilter;
  f.allgeminerfilter.clear();
  TAnweisung a = d.GruppenSQL(f);
  const QString t = text.toLower();
  const int blank = t.indexOf(QLatin1Char(' '));
  const QStringList woerter = blank >= 0 ? QStringList{t.mid(blank + 1), t.left(blank)} : QStringList{t};
  QList<TBedingung> teile;
  for (const QString &w : woerter) {
    QList<TBedingung> spalten;
    for (const char *s : {"name", "email1dienst", "email", "zuentscheiden", "organisation", "organisation2", "strassedienst", "ort",
                          "ortdienst", "strasse", "vorname"})
      spalten << TBedingung::enthaelt(QStringLiteral("gruppen.") + QLatin1String(s), w);
    spalten << TBedingung::enthaelt(QStringLiteral("gruppen.bemerkungen"), text);
    teile << TBedingung::alleOder(spalten);
  }
  return mitBedingung(a, TBedingung::alleUnd(teile));
}

// The floor of a search: the list's statement without the text, for the rows it found (their
// keys in a temporary table, as a search may find more rows than a statement takes values).
TAnweisung bodenAnweisung(TDatenbank &d, TGruppenfilter f, const QVariantList &treffer) {
  TVerbindung &v = d.Connection;
  if (v.aendern(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `boden`")) < 0 ||
      v.aendern(QStringLiteral("CREATE TEMPORARY TABLE `boden` (`zaehler` INT PRIMARY KEY)")) < 0)
    abbrechen(v.letzterFehler());
  for (qsizetype anfang = 0; anfang < treffer.size(); anfang += 5000) {
    const QVariantList teil = treffer.mid(anfang, 5000);
    QStringList fragen;
    for (qsizetype i = 0; i < teil.size(); ++i)
      fragen << QStringLiteral("(?)");
    if (v.aendern(QStringLiteral("INSERT INTO `boden` (`zaehler`) VALUES ") + fragen.join(QLatin1Char(',')), teil) < 0)
      abbrechen(v.letzterFehler());
  }
  f.allgeminerfilter.clear();
  return mitBedingung(d.GruppenSQL(f), TBedingung(QStringLiteral("`gruppen`.`zaehler` IN (SELECT `zaehler` FROM `boden`)"), {}));
}

// Runs a statement into the shared query and reads the values of the first screen of rows.
int laufen(TDatenbank &d, const TAnweisung &a) {
  if (!d.SQLGruppen.ausfuehren(d.Connection, a))
    abbrechen(d.SQLGruppen.letzterFehler());
  const int n = std::min(40, d.SQLGruppen.rowCount());
  int summe = 0;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < d.SQLGruppen.columnCount(); ++c)
      summe += d.SQLGruppen.wert(r, c).isNull() ? 0 : 1;
  return summe;
}

}  // namespace

int main(int argc, char **argv) {
  Benchumgebung::setzen();
  QApplication app(argc, argv);
  const std::optional<Benchumgebung::TAufruf> aufruf = Benchumgebung::aufruf(app.arguments().mid(1), "bench_adressen");
  if (!aufruf)
    return 2;
  const QStringList args{aufruf->socket, aufruf->datenbank};
  const int laeufe = aufruf->laeufe;
  Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
  Konfig.superuser = true;
  Konfig.benutzergruppenverwschreiben = true;

  TVerbindungsdaten daten;
  daten.server = args[0];
  daten.benutzer = QStringLiteral("root");
  daten.datenbank = args[1];
  TDatenbank d;
  if (!d.Connection.verbinden(daten))
    abbrechen(d.Connection.letzterFehler());
  const int adressen = d.Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppen")).toInt();
  aus << adressen << " Adressen, Median aus " << laeufe << " Läufen, Zeiten in ms" << Qt::endl;

  // The list as it opens: both kinds, no empty rows, no web data, sorted by name.
  const auto filter = [](const QString &text) {
    TGruppenfilter f;
    f.sortierung = QStringLiteral("Namespalte");
    f.leeredatensaetzenichtanzeigen = true;
    f.allgeminerfilter = text;
    return f;
  };
  aus << QString("%1 %2 %3 %4 %5 %6").arg("Suche", -24).arg("Zeilen", 7).arg("Boden", 8).arg("Programm", 9).arg("Verh.", 6).arg("vorher", 9)
      << Qt::endl;
  for (const QString &text : {QStringLiteral("anna schmidt"), QStringLiteral("schule berlin"), QStringLiteral("schule"),
                              QStringLiteral("jonas müller"), QStringLiteral("hauptstraße 12"), QStringLiteral("er")}) {
    const TAnweisung neu = d.GruppenSQL(filter(text));
    const TAnweisung alt = alteAnweisung(d, filter(text));
    laufen(d, alt);
    const int zeilenAlt = d.SQLGruppen.anzahl();
    laufen(d, neu);
    const int zeilenNeu = d.SQLGruppen.anzahl();
    if (zeilenAlt != zeilenNeu)
      abbrechen(QStringLiteral("\"%1\": %2 Zeilen gegen vorher %3").arg(text).arg(zeilenNeu).arg(zeilenAlt));
    QVariantList treffer;
    for (int r = 0; r < zeilenNeu; ++r)
      treffer << d.SQLGruppen.wert(r, QStringLiteral("zaehler"));
    const TAnweisung boden = bodenAnweisung(d, filter(text), treffer);
    const double vorher = messen(laeufe, [&] { laufen(d, alt); });
    const double index = messen(laeufe, [&] { laufen(d, neu); });
    const double grund = messen(laeufe, [&] { laufen(d, boden); });
    aus << QString("%1 %2 %3 %4 %5 %6")
               .arg(QLatin1Char('"') + text + QLatin1Char('"'), -24)
               .arg(zeilenNeu, 7)
               .arg(grund, 8, 'f', 1)
               .arg(index, 9, 'f', 1)
               .arg(index / grund, 6, 'f', 1)
               .arg(vorher, 9, 'f', 1)
        << Qt::endl;
  }

  // Typed into the window: the query runs and the grid paints.
  {
    QElapsedTimer t;
    t.start();
    TGruppenlisten2 liste;
    liste.resize(1280, 800);
    liste.show();
    QApplication::processEvents();
    aus << "Adressenliste geöffnet (alle Adressen): " << QString::number(double(t.nsecsElapsed()) / 1e6, 'f', 1) << " ms" << Qt::endl;
    for (const QString &text : {QStringLiteral("anna schmidt"), QStringLiteral("jonas müller")}) {
      const double ms = messen(laeufe, [&] {
        liste.Filteredit->setText(text);
        liste.sqlausfuehren();
        liste.Grid->viewport()->repaint();
      });
      const double abfrage = messen(laeufe, [&] {
        liste.Filteredit->setText(text);
        liste.sqlausfuehren();
      });
      const double malen = messen(laeufe, [&] { liste.Grid->viewport()->repaint(); });
      aus << "Fenster: \"" << text << "\" getippt bis zum gemalten Raster: " << QString::number(ms, 'f', 1) << " ms (Abfrage "
          << QString::number(abfrage, 'f', 1) << ", Malen " << QString::number(malen, 'f', 1) << ")" << Qt::endl;
    }
  }

  // The duplicate finder over all addresses: the floor is its one read of every address.
  const double dublettenboden = messen(std::max(3, laeufe / 3), [&] {
    QSqlQuery q = d.Connection.neueAbfrage();
    if (!d.Connection.ausfuehren(q, QStringLiteral("SELECT zaehler, institution, name, plz, strasse, ort, typ FROM gruppen ORDER BY zaehler")))
      abbrechen(d.Connection.letzterFehler());
    int n = 0;
    while (q.next())
      for (int c = 0; c < 7; ++c)
        n += q.value(c).isNull() ? 0 : 1;
  });
  aus << "Dublettensuche, Boden (jede Adresse einmal gelesen): " << QString::number(dublettenboden, 'f', 1) << " ms" << Qt::endl;
  for (int position : {0, 2}) {
    TDublettensuche suche;
    suche.position = position;
    int zeilen = 0, fraktionen = 0;
    const double ms = messen(std::max(3, laeufe / 3), [&] {
      bool ok = false;
      const QList<TDublettenzeile> z = Dublettensuchen(d.Connection, suche, {}, nullptr, &ok);
      if (!ok)
        abbrechen(QStringLiteral("Dublettensuche fehlgeschlagen"));
      zeilen = int(z.size());
      fraktionen = Fraktionenzaehlen(z);
    });
    TGruppendatensatzbereinigung fenster;
    fenster.resize(1280, 800);
    fenster.show();
    fenster.Tracker->setValue(position);
    QApplication::processEvents();
    const double imFenster = messen(std::max(3, laeufe / 3), [&] {
      fenster.aktualisieren();
      fenster.Grid->viewport()->repaint();
    });
    aus << "Dublettensuche \"" << Suchkriteriumtext(position) << "\": " << zeilen << " Zeilen, " << fraktionen << " Fraktionen, Routine "
        << QString::number(ms, 'f', 1) << " ms, im Fenster bis zum gemalten Raster " << QString::number(imFenster, 'f', 1) << " ms (Boden "
        << QString::number(dublettenboden, 'f', 1) << ")" << Qt::endl;
  }
  return 0;
}
