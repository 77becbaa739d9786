// Times the tour list on the data set of gen-data: reading the tour query into the list's
// model against the plain Qt model over the statement the builder wrote before, the temporary
// tables each statement leaves on disk, the year list with and without the date index hint,
// the window itself (open on a month, change a filter, sort by a column, each until the window
// is painted) and the list's Excel export of about 50,000 rows. Prints medians.
//
//   bench_liste <socket> <datenbank> [laeufe]
//
// BENCH_TEILE=13 runs only the sections named by their numbers; BENCH_XLSX=datei keeps the
// exported workbook.
#include "Benchumgebung.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "planning/Fuehrungslist.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

QTextStream aus(stdout);

// Writes the message to stderr and ends the process with status 1, so no result is printed after a
// failed statement or an unexpected statement shape.
[[noreturn]] void abbrechen(const QString &text) {
  QTextStream(stderr) << "bench_liste: " << text << Qt::endl;
  std::exit(1);
}

// Median and best of the runs: on a busy machine the best run shows the cost itself.
struct TZeit {
  double median = 0;
  double bestes = 0;
};
// Takes the values by copy and sorts them, so the caller's order is kept. An even count averages
// the two middle values: {4, 1, 3, 2} sorts to {1, 2, 3, 4}, giving median 2.5 and best 1. It
// needs at least one value.
TZeit auswerten(std::vector<double> werte) {
  std::sort(werte.begin(), werte.end());
  const size_t n = werte.size();
  return {n % 2 ? werte[n / 2] : (werte[n / 2 - 1] + werte[n / 2]) / 2.0, werte.front()};
}

// Times of f in ms; the first run warms the caches and is not counted.
TZeit messen(int laeufe, const std::function<void()> &f) {
  std::vector<double> zeiten;
  // Runs laeufe + 1 times. Run 0 is the warm-up and is left out below, so zeiten ends with exactly
  // laeufe values.
  for (int i = 0; i <= laeufe; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    if (i > 0)
      zeiten.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  return auswerten(zeiten);
}

// Processor time of this process in ms (without the time the machine gave to others).
double prozesszeit() {
  timespec t{};
  // CLOCK_PROCESS_CPUTIME_ID counts the processor time of every thread of this process. Time spent
  // waiting for the server or the disk is therefore not included.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QString ms(double wert) { return QString::number(wert, 'f', 1) + QStringLiteral(" ms"); }
// Prints the median and the best run to one decimal, for example "12.3 ms (bestes 11.8 ms)".
QString ms(const TZeit &z) { return ms(z.median) + QStringLiteral(" (bestes ") + ms(z.bestes) + QLatin1Char(')'); }

// The statement as the builder wrote it before: one select of every column, the long texts
// included, sorted across tour and group.
TAnweisung frueher(const TAnweisung &jetzt) {
  const QString &s = jetzt.sql;
  // The list's statement is an outer select over a derived table. The inner select numbers the
  // keys with ROW_NUMBER() OVER (ORDER BY ...). The four markers found here mark out the inner
  // FROM part and the sort clause.
  const int innen = s.indexOf(QLatin1String(" FROM (SELECT "));
  const QString sortAnfang = QStringLiteral("ROW_NUMBER() OVER (ORDER BY ");
  const int sort = s.indexOf(sortAnfang, innen);
  const int sortEnde = s.indexOf(QLatin1String(") AS `velmor_folge`"), sort);
  const int ende = s.indexOf(QLatin1String(") AS `velmor_auswahl`"), sortEnde);
  // If any marker is missing, the run stops instead of timing a statement that was built wrong.
  if (innen < 0 || sort < 0 || sortEnde < 0 || ende < 0)
    abbrechen(QStringLiteral("Die Anweisung hat nicht die erwartete Form."));
  // 19 is the length of ") AS `velmor_folge`". The body starts just after that alias and runs up
  // to the closing ") AS `velmor_auswahl`", so it holds the inner FROM, the joins and the WHERE.
  QString rumpf = s.mid(sortEnde + 19, ende - sortEnde - 19);
  rumpf.remove(QRegularExpression(QStringLiteral(" FORCE INDEX \\([^)]*\\)")));
  TAnweisung a;
  // The old statement is the outer column list, the long-text columns, the inner body without
  // index hints, and an ORDER BY made from the column list of the ROW_NUMBER window.
  a.sql = s.left(innen) +
          QStringLiteral(", `fuehrungen`.`bemerkungen`, `fuehrungen`.`bemerkungen2`, `gruppen`.`bemerkungen` AS `bemerkungen_1`, "
                         "`gruppen`.`tabu`") +
          rumpf + QStringLiteral(" ORDER BY ") + s.mid(sort + sortAnfang.size(), sortEnde - sort - sortAnfang.size());
  a.werte = jetzt.werte;  // no values in the joins of the list
  return a;
}

// Reads this session's running count of temporary tables created on disk. The difference across a
// statement is the number of disk tables that statement made.
int plattentabellen(TVerbindung &v) {
  return v.einzelwert(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                     "WHERE VARIABLE_NAME = 'CREATED_TMP_DISK_TABLES'"))
      .toInt();
}

// Runs the statement on the connection and returns the open result. Any failure ends the program
// with the connection's error text.
QSqlQuery ausfuehren(TVerbindung &v, const TAnweisung &a) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, a.sql, a.werte))
    abbrechen(v.letzterFehler());
  return q;
}

}  // namespace

int main(int argc, char **argv) {
  Benchumgebung::setzen();
  QTemporaryDir ordner;
  // Points the registry file into the temporary directory. Settings written during the run go
  // there and are removed with the directory.
  qputenv("VELMOR_REGISTRY_DATEI", ordner.filePath(QStringLiteral("registry.json")).toUtf8());
  QApplication app(argc, argv);
  const std::optional<Benchumgebung::TAufruf> aufruf = Benchumgebung::aufruf(app.arguments().mid(1), "bench_liste");
  // A bad command line gives status 2, which tells it apart from the status 1 of a failed
  // statement.
  if (!aufruf)
    return 2;
  const QStringList args{aufruf->socket, aufruf->datenbank};
  const int laeufe = aufruf->laeufe;
  Benchumgebung::meldungenAufStderr(Antwort::Nein);

  TVerbindungsdaten daten;
  daten.server = args[0];
  daten.benutzer = QStringLiteral("root");
  daten.datenbank = args[1];
  TDatenbank d;
  if (!d.Connection.verbinden(daten))
    abbrechen(d.Connection.letzterFehler());
  TVerbindung &v = d.Connection;
  // Configuration read by the list while it builds its statements. The same values hold for every
  // section.
  Konfig.benutzerfuehrungenschreiben = true;
  Konfig.nichtgebuchterGuide = QStringLiteral("1");

  // A Wednesday one year ago in the middle of the data set, its month and its year.
  QDate tag = QDate::currentDate().addYears(-1);
  // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so this moves the date to the Wednesday of the
  // same week. A Saturday (6) moves back 3 days, and a Monday (1) moves forward 2.
  tag = tag.addDays(3 - tag.dayOfWeek());
  // Fixes the clock the program reads to this day at 10:00, so date-based defaults such as the
  // current month fall on tag.
  Uhr::setzen(QDateTime(tag, QTime(10, 0)));
  const auto filter = [](const QDate &von, const QDate &bis) {
    TFuehrungsfilter f;  // as the list opens: sorted by start, cancelled tours shown
    f.beginn = von;
    f.ende = bis;
    f.datumfeld = QStringLiteral("Termin");
    f.aktuellesortierung = TFuehrungsliste::Standardsortierung;
    f.stornosanzeigen = true;
    return f;
  };
  struct TFall {
    QString name;
    TFuehrungsfilter f;
  };
  // "Monat" runs from the first of tag's month to the day before the next month's first; February
  // 2024 gives 01.02. to 29.02. "Jahr" covers the whole calendar year.
  const QList<TFall> faelle{{QStringLiteral("Monat"), filter(QDate(tag.year(), tag.month(), 1), QDate(tag.year(), tag.month(), 1).addMonths(1).addDays(-1))},
                           {QStringLiteral("Jahr"), filter(QDate(tag.year(), 1, 1), QDate(tag.year(), 12, 31))}};

  // Every value read adds 1 or 2, so the reads cannot be dropped as unused. main returns 1 if
  // nothing was read at all.
  quint64 summe = 0;
  aus << "Stichtag " << tag.toString(QStringLiteral("dd.MM.yyyy")) << ", Median und bestes von " << laeufe
      << " Läufen; Verhältnisse aus den besten Läufen" << Qt::endl << Qt::endl;

  // Each digit present in the string turns on its section, so "13" runs sections 1 and 3. Without
  // the variable, all four run.
  const QString teile = qEnvironmentVariable("BENCH_TEILE", QStringLiteral("1234"));  // the sections to run
  // --- Reading the rows --------------------------------------------------------------------
  aus << "1. Lesen der Führungsabfrage (Holen: Anweisung ausgeführt, jede Zeile geholt;" << Qt::endl
      << "   alle Werte: dazu jeder Wert jeder Zeile gelesen, auch die langen Texte)" << Qt::endl;
  // With section 1 turned off, the loop runs over an empty list and prints only the heading.
  for (const TFall &fall : teile.contains(QLatin1Char('1')) ? faelle : QList<TFall>()) {
    const TAnweisung jetzt = d.FuehrungenSQL(fall.f);
    const TAnweisung vorher = frueher(jetzt);
    int zeilen = 0;
    const auto qtModell = [&](bool alle) {
      // As the landed model ran it: a scrollable result that the model reads on demand.
      QSqlQuery abfrage(v.datenbank());
      // A scrollable result is used, as the old model used it. The model can then seek back to
      // rows it has already fetched.
      abfrage.setForwardOnly(false);
      abfrage.prepare(vorher.sql);
      for (int i = 0; i < vorher.werte.size(); ++i)
        abfrage.bindValue(i, vorher.werte[i]);
      if (!abfrage.exec())
        abbrechen(v.letzterFehler());
      QSqlQueryModel m;
      m.setQuery(std::move(abfrage));
      // QSqlQueryModel fetches rows in batches. Draining it first makes rowCount the full result
      // and puts the fetch inside the "Holen" timing.
      while (m.canFetchMore())
        m.fetchMore();
      zeilen = m.rowCount();
      // With alle false, only the first column of each row is read, so the time is close to
      // fetching alone. With alle true, every cell is read, the long texts included.
      const int spalten = alle ? m.columnCount() : 1;
      for (int z = 0; z < zeilen; ++z)
        for (int s = 0; s < spalten; ++s)
          summe += m.data(m.index(z, s)).isNull() ? 1 : 2;
    };
    const auto liste = [&](bool alle) {
      if (!d.Fuehrungenanzeigen(fall.f))
        abbrechen(d.SQLFuehrungen.letzterFehler());
      TGemeinsameAbfrage &q = d.SQLFuehrungen;
      // Fuehrungenanzeigen fills the shared query d.SQLFuehrungen. The row count and the values
      // are read from it after the call.
      zeilen = q.anzahl();
      const int spalten = alle ? q.columnCount() : 1;
      for (int z = 0; z < zeilen; ++z)
        for (int s = 0; s < spalten; ++s)
          summe += q.wert(z, s).isNull() ? 1 : 2;
    };
    const TZeit vHolen = messen(laeufe, [&] { qtModell(false); });
    const TZeit vAlle = messen(laeufe, [&] { qtModell(true); });
    // zeilen is shared by both lambdas and overwritten by the list runs. The old model's count is
    // saved first so that both row counts can be checked against each other.
    const int vZeilen = zeilen;
    const TZeit jHolen = messen(laeufe, [&] { liste(false); });
    const TZeit jAlle = messen(laeufe, [&] { liste(true); });
    if (vZeilen != zeilen)
      abbrechen(QStringLiteral("%1: %2 Zeilen gegen %3").arg(fall.name).arg(vZeilen).arg(zeilen));
    aus << QStringLiteral("   %1 (%2 Zeilen, %3 Spalten)").arg(fall.name).arg(zeilen).arg(d.SQLFuehrungen.columnCount()) << Qt::endl;
    // The ratio uses the best runs. For example, best runs of 40 ms for fetching and 100 ms for
    // reading every value print as 2.50x.
    aus << QStringLiteral("     vorher (Qt-Modell, eine sortierte Anweisung): Holen %1, alle Werte %2 (%3x)")
               .arg(ms(vHolen), ms(vAlle))
               .arg(vAlle.bestes / vHolen.bestes, 0, 'f', 2)
        << Qt::endl;
    aus << QStringLiteral("     jetzt (eigenes Modell, Sortierung über Schlüssel): Holen %1, alle Werte %2 (%3x)")
               .arg(ms(jHolen), ms(jAlle))
               .arg(jAlle.bestes / jHolen.bestes, 0, 'f', 2)
        << Qt::endl;

    int vorherPlatte = plattentabellen(v);
    // finish releases the result, so its temporary tables are counted before the next reading is
    // taken.
    ausfuehren(v, vorher).finish();
    const int plattenVorher = plattentabellen(v) - vorherPlatte;
    vorherPlatte = plattentabellen(v);
    // The new path can send more than one statement, a read by key for the long texts among them.
    // The count therefore spans the fill and one long-text read.
    d.Fuehrungenanzeigen(fall.f);
    d.SQLFuehrungen.wert(0, QStringLiteral("bemerkungen"));  // the long texts read by key as well
    const int plattenJetzt = plattentabellen(v) - vorherPlatte;
    aus << QStringLiteral("     temporäre Tabellen auf der Platte je Lauf: vorher %1, jetzt %2").arg(plattenVorher).arg(plattenJetzt)
        << Qt::endl;
  }

  // --- The year list and the date index --------------------------------------------------
  if (teile.contains(QLatin1Char('2'))) {
    aus << Qt::endl << "2. Jahresliste und Datumsindex" << Qt::endl;
    // faelle[1] is the year case, where the index hint matters most.
    const TAnweisung mit = d.FuehrungenSQL(faelle[1].f);
    TAnweisung ohne = mit;
    ohne.sql.remove(QRegularExpression(QStringLiteral(" FORCE INDEX \\([^)]*\\)")));
    // Runs EXPLAIN and picks the plan row of the derived table that reads fuehrungen. It reports
    // that row's access type, key and estimated row count, and "?" when no such row exists.
    const auto plan = [&](const TAnweisung &a) {
      TAnweisung e = a;
      e.sql = QStringLiteral("EXPLAIN ") + a.sql;
      QSqlQuery q = ausfuehren(v, e);
      while (q.next())
        if (q.value(QStringLiteral("select_type")).toString() == QLatin1String("DERIVED") &&
            q.value(QStringLiteral("table")).toString() == QLatin1String("fuehrungen"))
          return QStringLiteral("Zugriff %1, Index %2, geschätzt %3 Zeilen")
              .arg(q.value(QStringLiteral("type")).toString(), q.value(QStringLiteral("key")).toString(),
                   q.value(QStringLiteral("rows")).toString());
      return QStringLiteral("?");
    };
    // The half-open range up to the day after the end counts the tours on every day of the year,
    // 31 December at any time included.
    const QVariant echt = v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM fuehrungen WHERE von >= ? AND von < ?"),
                                       {QDateTime(faelle[1].f.beginn, QTime(0, 0)), QDateTime(faelle[1].f.ende.addDays(1), QTime(0, 0))});
    // Steps through every row without reading any value, so the time is execution plus transfer.
    const auto lauf = [&](const TAnweisung &a) {
      QSqlQuery q = ausfuehren(v, a);
      while (q.next()) {
      }
    };
    // The sort over keys alone, where the index decides.
    const auto innen = [](const TAnweisung &a) {
      // 7 is the length of " FROM (". The inner select, which sorts and numbers only the keys, is
      // cut out on its own, so its plan and time show the effect of the index.
      const int anfang = a.sql.indexOf(QLatin1String(" FROM (")) + 7;
      TAnweisung i = a;
      i.sql = a.sql.mid(anfang, a.sql.indexOf(QLatin1String(") AS `velmor_auswahl`")) - anfang);
      return i;
    };
    aus << "   Führungen im Jahr: " << echt.toInt() << Qt::endl;
    aus << "   ohne Hinweis: " << plan(ohne) << Qt::endl
        << "     Schlüssel sortiert " << ms(messen(laeufe, [&] { lauf(innen(ohne)); })) << ", ganze Liste "
        << ms(messen(laeufe, [&] { lauf(ohne); })) << Qt::endl;
    aus << "   mit Hinweis:  " << plan(mit) << Qt::endl
        << "     Schlüssel sortiert " << ms(messen(laeufe, [&] { lauf(innen(mit)); })) << ", ganze Liste "
        << ms(messen(laeufe, [&] { lauf(mit); })) << Qt::endl;
  }

  // --- The window -----------------------------------------------------------------------
  if (teile.contains(QLatin1Char('3'))) {
    aus << Qt::endl << "3. Fenster (bis das Fenster gezeichnet ist, 1280x800)" << Qt::endl;
    TZeit oeffnen, filtern, sortieren;
    int zeilen = 0;
    std::vector<double> o, f, s;
    // The same warm-up rule as messen: run 0 builds a window too, but its times are not stored.
    for (int i = 0; i <= laeufe; ++i) {
      QElapsedTimer t;
      t.start();
      TFuehrungsliste liste;
      liste.Zeitraum->setCurrentIndex(ZeitraumAktuellerMonat);
      liste.sqlausfuehren = true;
      liste.zeitraumberechnen();
      liste.resize(1280, 800);
      // grab renders the window into a pixmap. Each time below therefore includes the query, the
      // layout and a full paint.
      liste.grab();
      const double a = double(t.nsecsElapsed()) / 1e6;
      zeilen = liste.Grid->zeilenanzahl();
      t.restart();
      liste.CheckBox6->click();  // "nicht bestätigte"
      liste.grab();
      const double b = double(t.nsecsElapsed()) / 1e6;
      // The second click restores the filter. The sort timing and the next run then start from the
      // unfiltered month.
      liste.CheckBox6->click();
      t.restart();
      // Emits the grid's header signal for the "thema" column, as a click on that header would,
      // without synthesising a mouse event.
      emit liste.Grid->kopfGeklickt(liste.Grid->spaltenindex(QStringLiteral("thema")));
      liste.grab();
      const double c = double(t.nsecsElapsed()) / 1e6;
      if (i > 0) {
        o.push_back(a);
        f.push_back(b);
        s.push_back(c);
      }
    }
    oeffnen = auswerten(o);
    filtern = auswerten(f);
    sortieren = auswerten(s);
    aus << "   Monat öffnen (" << zeilen << " Zeilen):          " << ms(oeffnen) << Qt::endl;
    aus << "   Filter \"nicht bestätigte\" ändern:     " << ms(filtern) << Qt::endl;
    aus << "   nach \"Thema\" sortieren:               " << ms(sortieren) << Qt::endl;
  }

  // --- Excel ------------------------------------------------------------------------------
  if (teile.contains(QLatin1Char('4'))) {
    aus << Qt::endl << "4. Excel-Export der Liste" << Qt::endl;
    TFuehrungsliste liste;
    liste.Zeitraum->setCurrentIndex(ZeitraumBenutzerdefiniert);
    liste.zeitraumberechnen();
    // Five calendar years up to the end of tag's year; a tag in 2024 gives 01.01.2020 to
    // 31.12.2024. This yields the large list the export is timed on.
    liste.Dateedit1->setDate(QDate(tag.year() - 4, 1, 1));
    liste.Dateedit2->setDate(QDate(tag.year(), 12, 31));
    liste.sqlausfuehren = true;
    liste.abfragen();
    // Without BENCH_XLSX, the workbook is written into the temporary directory and removed at
    // exit.
    const QString datei = qEnvironmentVariable("BENCH_XLSX", ordner.filePath(QStringLiteral("liste.xlsx")));  // kept when named
    int spalten = 0;
    // Only columns with a positive width are counted, as the visible columns named in the report.
    for (const TDBSpalte &sp : liste.Grid->spalten())
      spalten += sp.Width > 0 ? 1 : 0;
    std::vector<double> cpu;
    // At least 3 timed runs, otherwise a third of laeufe: 10 gives 3, and 30 gives 10. cpu also
    // receives the warm-up run, so its best value can come from run 0.
    const TZeit zeit = messen(std::max(3, laeufe / 3), [&] {
      const double anfang = prozesszeit();
      QString fehler;
      if (!liste.Grid->xlsxSchreiben(datei, &fehler))
        abbrechen(fehler);
      cpu.push_back(prozesszeit() - anfang);
    });
    // File size in whole KiB, rounded down by the integer division.
    aus << "   " << liste.Grid->zeilenanzahl() << " Zeilen, " << spalten << " sichtbare Spalten: " << ms(zeit) << ", Prozessorzeit "
        << ms(auswerten(cpu).bestes) << ", " << QFileInfo(datei).size() / 1024 << " KiB" << Qt::endl;
  }
  return summe == 0 ? 1 : 0;
}
