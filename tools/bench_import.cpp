// Times the Excel import of addresses as the address list runs it: the mapping dialog's "OK"
// until every row is stored with its display columns and creation stamps, under the progress
// window. Against the floor: a plain multi-row INSERT of the same rows (the mapped
// values only) in one transaction. Two workbooks: 20,000 institutions of seven columns
// (organisation, street, postal code, town, phone, mail, "ja" for institution) and 150,000
// addresses of 28 columns, written as spreadsheet programs write them (shared texts). Prints the
// medians in seconds and their ratio; reading the workbook (before "OK") is shown apart, and so
// are the search pieces the idle program writes afterwards ("Stücke") and what writing them
// takes ("davon", one run). Then the address list's free-text search over the imported rows,
// right after the import ("sofort") and once their pieces are in ("danach"): hits and median ms.
//
//   bench_import <socket> <datenbank> [laeufe]
//
// The database is made from the program's schema for the run and dropped at its end; when a
// database of that name exists already, the tool stops and leaves it alone.
#include "Benchadressen.h"
#include "Benchumgebung.h"
#include "components/Exporte.h"
#include "core/Abfragebauer.h"
#include "core/Adresssuche.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Excelmappe.h"
#include "platform/Meldungen.h"
#include "platform/Tabellendatei.h"
#include "platform/Verbindung.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream aus(stdout);
[[noreturn]] void abbrechen(const QString &text) { Benchadressen::abbrechen("bench_import", text); }
using Benchadressen::median;

// Seconds of f, the median of laeufe runs, each after vorher (not timed).
double messen(int laeufe, const std::function<void()> &vorher, const std::function<void()> &f) {
  std::vector<double> zeiten;
  for (int i = 0; i < laeufe; ++i) {
    vorher();
    QElapsedTimer t;
    t.start();
    f();
    zeiten.push_back(double(t.nsecsElapsed()) / 1e9);
  }
  return median(zeiten);
}

// The list's search: hits and median ms.
QPair<int, double> suchen(TDatenbank &d, const QString &text, int laeufe) {
  int treffer = 0;
  const double s = messen(laeufe, [] {}, [&] {
    treffer = Benchadressen::listensuche(d, text);
    if (treffer < 0)
      abbrechen(d.SQLGruppen.letzterFehler());
  });
  return {treffer, s * 1000};
}

void laufen(TDatenbank &d, const Benchadressen::TFall &fall, const QString &ordner, int laeufe) {
  // The workbook: a header row, then the rows.
  const QString datei = ordner + QStringLiteral("/adressen.xlsx");
  {
    TExcelMappe m(datei);
    for (int s = 0; s < fall.felder.size(); ++s)
      m.text(0, s, fall.felder[s]);
    for (int r = 0; r < fall.zeilen; ++r)
      for (int s = 0; s < fall.felder.size(); ++s) {
        const QString t = fall.zelle(r, s);
        if (!t.isEmpty())
          m.text(r + 1, s, t);
      }
    QString fehler;
    if (!m.speichern(&fehler))
      abbrechen(fehler);
  }
  TVerbindung &v = d.Connection;
  const auto leeren = [&] {
    if (v.aendern(QStringLiteral("TRUNCATE TABLE gruppentrigramme")) < 0 || v.aendern(QStringLiteral("TRUNCATE TABLE gruppensuchnachtrag")) < 0 ||
        v.aendern(QStringLiteral("TRUNCATE TABLE gruppensuchnachtragteile")) < 0 ||
        v.aendern(QStringLiteral("TRUNCATE TABLE gruppen")) < 0)
      abbrechen(v.letzterFehler());
  };

  // The dialog as the user fills it.
  TImportspaltenwahl dialog;
  dialog.Tabelle = &d.Gruppen;
  dialog.excelfilename = datei;
  QElapsedTimer lesen;
  lesen.start();
  if (!dialog.fuellen())
    abbrechen(QStringLiteral("Lesen abgebrochen"));
  const double gelesen = double(lesen.nsecsElapsed()) / 1e9;
  for (const QString &feld : fall.felder) {
    const auto treffer = dialog.vorhandeneSpalten->findItems(feld, Qt::MatchExactly);
    if (treffer.isEmpty())
      abbrechen(QStringLiteral("Feld fehlt: ") + feld);
    dialog.vorhandeneSpalten->setCurrentItem(treffer.first());
    dialog.uebernehmen();
  }

  const double import = messen(laeufe, leeren, [&] {
    dialog.abbruch = true;
    dialog.impzaehler = 0;
    dialog.OKClick();
    if (dialog.abbruch || dialog.impzaehler != fall.zeilen)
      abbrechen(QStringLiteral("Import: %1 von %2 Zeilen").arg(dialog.impzaehler).arg(fall.zeilen));
  });
  // The search right after the import, and once the pieces the import leaves to the idle
  // program are written.
  QList<QPair<int, double>> sofort, danach;
  for (const QString &text : fall.suchtexte)
    sofort << suchen(d, text, 9);
  if (!Adresssuchenachtragenabschliessen())
    abbrechen(v.letzterFehler());
  for (const QString &text : fall.suchtexte)
    danach << suchen(d, text, 9);
  const int ohne = v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppen WHERE adressedienstspalte IS NULL OR telefonspalte IS NULL "
                                               "OR angelegtam IS NULL OR angelegtvonnutzernr IS NULL"))
                       .toInt();
  const int stuecke = v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppentrigramme")).toInt();
  if (ohne > 0)
    abbrechen(QStringLiteral("%1 Zeilen ohne Anzeigespalten oder Stempel").arg(ohne));
  // What of it the search pieces take: made once more for the imported rows, in one transaction.
  QList<int> schluessel;
  {
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler FROM gruppen ORDER BY zaehler")))
      abbrechen(v.letzterFehler());
    while (q.next())
      schluessel << q.value(0).toInt();
  }
  const double nurStuecke = messen(1, [&] {
    if (v.aendern(QStringLiteral("TRUNCATE TABLE gruppentrigramme")) < 0)
      abbrechen(v.letzterFehler());
  }, [&] {
    TTransaktion t(v);
    for (qsizetype i = 0; i < schluessel.size(); i += 500)
      if (!Adresssucheaktualisieren(v, schluessel.mid(i, 500)))
        abbrechen(v.letzterFehler());
    if (!t.bestaetigen())
      abbrechen(v.letzterFehler());
  });

  // The floor: the same rows, their values as the file holds them, in one transaction.
  const QList<QStringList> zeilen = Tabellendatei::lesen(datei);
  QStringList namen;
  for (const QString &feld : fall.felder)
    namen << QLatin1Char('`') + feld + QLatin1Char('`');
  const QString kopf = QStringLiteral("INSERT INTO gruppen (%1) VALUES ").arg(namen.join(QLatin1Char(',')));
  const int jeAnweisung = 20000 / int(fall.felder.size());
  const double boden = messen(laeufe, leeren, [&] {
    TTransaktion t(v);
    for (int anfang = 1; anfang < zeilen.size(); anfang += jeAnweisung) {
      QString sql = kopf;
      QVariantList werte;
      for (int r = anfang; r < qMin(int(zeilen.size()), anfang + jeAnweisung); ++r) {
        sql += r == anfang ? QStringLiteral("(") : QStringLiteral(",(");
        for (int s = 0; s < fall.felder.size(); ++s) {
          sql += s ? QStringLiteral(",?") : QStringLiteral("?");
          const QString w = zeilen[r].value(s);
          werte << (fall.felder[s] == QLatin1String("institution") ? QVariant(w == QLatin1String("ja") ? 1 : 0) : QVariant(w));
        }
        sql += QLatin1Char(')');
      }
      QSqlQuery q = v.neueAbfrage();
      if (!v.ausfuehren(q, sql, werte))
        abbrechen(v.letzterFehler());
    }
    if (!t.bestaetigen())
      abbrechen(v.letzterFehler());
  });
  leeren();
  aus << QString("%1 %2 %3 %4 %5 %6 %7")
             .arg(fall.name, -24)
             .arg(gelesen, 8, 'f', 2)
             .arg(boden, 8, 'f', 2)
             .arg(import, 8, 'f', 2)
             .arg(import / boden, 6, 'f', 2)
             .arg(stuecke, 10)
             .arg(nurStuecke, 8, 'f', 2)
      << Qt::endl;
  for (qsizetype i = 0; i < fall.suchtexte.size(); ++i)
    aus << QString("  Suche %1 %2 %3 %4 %5")
               .arg(QLatin1Char('"') + fall.suchtexte[i] + QLatin1Char('"'), -24)
               .arg(sofort[i].first, 8)
               .arg(sofort[i].second, 8, 'f', 1)
               .arg(danach[i].first, 8)
               .arg(danach[i].second, 8, 'f', 1)
        << Qt::endl;
}

}  // namespace

int main(int argc, char **argv) {
  Benchumgebung::setzen();
  QApplication app(argc, argv);
  const QStringList argumente = app.arguments().mid(1);
  const std::optional<Benchumgebung::TAufruf> aufruf = Benchumgebung::aufruf(argumente, "bench_import");
  if (!aufruf)
    return 2;
  // A workbook of 150,000 rows takes minutes per run: fewer runs unless asked for.
  const int laeufe = argumente.size() > 2 ? aufruf->laeufe : 3;
  Benchumgebung::meldungenAufStderr(Antwort::Ok);
  Konfig.Benutzernr = 1;

  {
    TDatenbank d;
    if (const QString fehler = Benchadressen::datenbankOeffnen(d, aufruf->socket, aufruf->datenbank); !fehler.isEmpty())
      abbrechen(fehler);
    QTemporaryDir ordner;
    aus << "Excelimport von Adressen, Median aus " << laeufe << " Läufen, Zeiten in s (Lesen: vor \"OK\", einmal)" << Qt::endl;
    aus << QString("%1 %2 %3 %4 %5 %6 %7")
               .arg("Mappe", -24)
               .arg("Lesen", 8)
               .arg("Boden", 8)
               .arg("Import", 8)
               .arg("Verh.", 6)
               .arg("Stücke", 10)
               .arg("davon", 8)
        << Qt::endl;
    aus << QString("  Suche %1 %2 %3 %4 %5").arg("", -24).arg("Treffer", 8).arg("sofort", 8).arg("Treffer", 8).arg("danach", 8)
        << Qt::endl;
    laufen(d, Benchadressen::institutionen(), ordner.path(), laeufe);
    laufen(d, Benchadressen::adressen(), ordner.path(), laeufe);
  }
  Benchadressen::aufraeumen();
  return 0;
}
