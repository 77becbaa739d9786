// Times the query builders of the data module on the data set of gen-data, each
// against the same statement with the same values run directly through
// libmariadb (prepare, execute, store, every row fetched). Both sides read every
// value of every row. Then the windows and outputs where users wait: the cross
// table, the calendar month, the designed reports as PDF and the tour list's Excel
// export, each beside the statements it needs run through libmariadb, with the
// number of statements the program sent. Prints the medians and their ratio. Reading
// every value also reads the long texts by key; beside the plain floor stands one that runs
// those statements as well.
//
//   bench_abfragen <socket> <datenbank> [laeufe]
//
// BENCH_FALL=text runs only the cases whose name contains the text; BENCH_SQL prints
// each statement of the first table with its values.
#include "Benchumgebung.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/TMSFalkonGrid.h"
#include "components/druckformulareunit.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "planning/Fuehrungslist.h"
#include "platform/Meldungen.h"
#include "platform/Nachladen.h"
#include "platform/Planer.h"
#include "platform/RadioGroup.h"
#include "platform/Uhr.h"
#include "resources/Raumplanung.h"
#include "resources/Tagesuebersicht.h"
#include "statistics/Statistikmatrix.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

#include <mysql.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

QTextStream aus(stdout);

[[noreturn]] void abbrechen(const QString &text) {
  QTextStream(stderr) << "bench_abfragen: " << text << Qt::endl;
  std::exit(1);
}

double median(std::vector<double> werte) {
  std::sort(werte.begin(), werte.end());
  const size_t n = werte.size();
  return n % 2 ? werte[n / 2] : (werte[n / 2 - 1] + werte[n / 2]) / 2.0;
}

MYSQL_TIME zeit(const QDate &d, const QTime &t, enum_mysql_timestamp_type art) {
  MYSQL_TIME z;
  std::memset(&z, 0, sizeof z);
  z.year = unsigned(d.year());
  z.month = unsigned(d.month());
  z.day = unsigned(d.day());
  z.hour = unsigned(t.hour());
  z.minute = unsigned(t.minute());
  z.second = unsigned(t.second());
  z.time_type = art;
  return z;
}

bool istGanzzahl(enum_field_types t) {
  return t == MYSQL_TYPE_TINY || t == MYSQL_TYPE_SHORT || t == MYSQL_TYPE_LONG || t == MYSQL_TYPE_INT24 ||
         t == MYSQL_TYPE_LONGLONG || t == MYSQL_TYPE_YEAR;
}
bool istZeit(enum_field_types t) {
  return t == MYSQL_TYPE_DATE || t == MYSQL_TYPE_DATETIME || t == MYSQL_TYPE_TIMESTAMP || t == MYSQL_TYPE_TIME;
}

// One run of the statement through the client library; the number of rows read.
int direktAusfuehren(MYSQL *m, const TAnweisung &a, quint64 &pruefsumme) {
  MYSQL_STMT *st = mysql_stmt_init(m);
  const QByteArray sql = a.sql.toUtf8();
  if (mysql_stmt_prepare(st, sql.constData(), sql.size()))
    abbrechen(QString::fromUtf8(mysql_stmt_error(st)));

  const int n = int(a.werte.size());
  std::vector<MYSQL_BIND> param(size_t(std::max(n, 1)));
  std::memset(param.data(), 0, sizeof(MYSQL_BIND) * param.size());
  const size_t anz = size_t(n);
  std::vector<long long> zahlen(anz);
  std::vector<MYSQL_TIME> zeiten(anz);
  std::vector<QByteArray> texte(anz);
  std::vector<unsigned long> laengen(anz);
  for (int i = 0; i < n; ++i) {
    const QVariant &w = a.werte[i];
    MYSQL_BIND &b = param[size_t(i)];
    switch (w.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
      zahlen[size_t(i)] = w.toLongLong();
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      b.buffer = &zahlen[size_t(i)];
      break;
    case QMetaType::QDate:
      zeiten[size_t(i)] = zeit(w.toDate(), QTime(0, 0), MYSQL_TIMESTAMP_DATE);
      b.buffer_type = MYSQL_TYPE_DATE;
      b.buffer = &zeiten[size_t(i)];
      break;
    case QMetaType::QDateTime:
      zeiten[size_t(i)] = zeit(w.toDate(), w.toDateTime().time(), MYSQL_TIMESTAMP_DATETIME);
      b.buffer_type = MYSQL_TYPE_DATETIME;
      b.buffer = &zeiten[size_t(i)];
      break;
    default:
      texte[size_t(i)] = w.toString().toUtf8();
      laengen[size_t(i)] = static_cast<unsigned long>(texte[size_t(i)].size());
      b.buffer_type = MYSQL_TYPE_STRING;
      b.buffer = texte[size_t(i)].data();
      b.buffer_length = laengen[size_t(i)];
      b.length = &laengen[size_t(i)];
    }
  }
  if (n && mysql_stmt_bind_param(st, param.data()))
    abbrechen(QString::fromUtf8(mysql_stmt_error(st)));
  if (mysql_stmt_execute(st))
    abbrechen(QString::fromUtf8(mysql_stmt_error(st)));
  my_bool an = 1;
  mysql_stmt_attr_set(st, STMT_ATTR_UPDATE_MAX_LENGTH, &an);
  if (mysql_stmt_store_result(st))
    abbrechen(QString::fromUtf8(mysql_stmt_error(st)));

  MYSQL_RES *meta = mysql_stmt_result_metadata(st);
  const unsigned spalten = mysql_num_fields(meta);
  MYSQL_FIELD *felder = mysql_fetch_fields(meta);
  std::vector<MYSQL_BIND> ergebnis(spalten);
  std::memset(ergebnis.data(), 0, sizeof(MYSQL_BIND) * spalten);
  std::vector<std::vector<char>> puffer(spalten);
  std::vector<unsigned long> laenge(spalten);
  std::vector<my_bool> leer(spalten);
  for (unsigned i = 0; i < spalten; ++i) {
    MYSQL_BIND &b = ergebnis[i];
    const enum_field_types t = felder[i].type;
    if (istGanzzahl(t)) {
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      puffer[i].resize(8);
    } else if (t == MYSQL_TYPE_DOUBLE || t == MYSQL_TYPE_FLOAT) {
      b.buffer_type = MYSQL_TYPE_DOUBLE;
      puffer[i].resize(8);
    } else if (istZeit(t)) {
      b.buffer_type = t;
      puffer[i].resize(sizeof(MYSQL_TIME));
    } else {
      b.buffer_type = MYSQL_TYPE_STRING;
      puffer[i].resize(felder[i].max_length + 1);
    }
    b.buffer = puffer[i].data();
    b.buffer_length = static_cast<unsigned long>(puffer[i].size());
    b.length = &laenge[i];
    b.is_null = &leer[i];
  }
  if (mysql_stmt_bind_result(st, ergebnis.data()))
    abbrechen(QString::fromUtf8(mysql_stmt_error(st)));
  int zeilen = 0;
  for (;;) {
    const int rc = mysql_stmt_fetch(st);
    if (rc == MYSQL_NO_DATA)
      break;
    if (rc == 1)
      abbrechen(QString::fromUtf8(mysql_stmt_error(st)));
    ++zeilen;
    for (unsigned i = 0; i < spalten; ++i)
      pruefsumme += leer[i] ? 1 : laenge[i];
  }
  mysql_free_result(meta);
  mysql_stmt_close(st);
  return zeilen;
}

// The statements that read the long texts of a result by key, as the result model runs them
// for its rows: the floor of reading every value includes them.
QList<TAnweisung> schluesselanweisungen(TGemeinsameAbfrage &q, const QList<TNachladung> &nachladen) {
  QList<TAnweisung> liste;
  for (const TNachladung &n : nachladen) {
    const int feld = q.feldindex(n.ergebnisfeld);
    QSet<QString> gesehen;
    QVariantList schluessel;
    for (int z = 0; z < q.rowCount(); ++z) {
      const QVariant k = q.wert(z, feld);
      if (!k.isNull() && !gesehen.contains(k.toString())) {
        gesehen.insert(k.toString());
        schluessel << k;
      }
    }
    for (qsizetype anfang = 0; anfang < schluessel.size(); anfang += kNachladeblock) {
      TAnweisung a;
      a.werte = schluessel.mid(anfang, kNachladeblock);
      a.sql = nachladeanweisung(n, int(a.werte.size()));
      liste << a;
    }
  }
  return liste;
}

struct TFall {
  QString name;
  std::function<bool()> bauen;          // runs the builder into its shared query
  std::function<TAnweisung()> anweisung;  // the same statement
  TGemeinsameAbfrage *abfrage;
};

}  // namespace

int main(int argc, char **argv) {
  Benchumgebung::setzen();
  QTemporaryDir ordner;
  qputenv("VELMOR_REGISTRY_DATEI", ordner.filePath(QStringLiteral("registry.json")).toUtf8());
  QApplication app(argc, argv);
  const std::optional<Benchumgebung::TAufruf> aufruf = Benchumgebung::aufruf(app.arguments().mid(1), "bench_abfragen");
  if (!aufruf)
    return 2;
  const QStringList args{aufruf->socket, aufruf->datenbank};
  const int laeufe = aufruf->laeufe;
  const bool zeigen = qEnvironmentVariableIsSet("BENCH_SQL");  // prints each statement with its values

  TVerbindungsdaten daten;
  daten.server = args[0];
  daten.benutzer = Windowsbenutzernameermitteln();  // the private server knows the OS user by its socket
  daten.datenbank = args[1];
  TDatenbank d;
  if (!d.Connection.verbinden(daten))
    abbrechen(d.Connection.letzterFehler());

  MYSQL *m = mysql_init(nullptr);
  mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  if (!mysql_real_connect(m, nullptr, daten.benutzer.toUtf8().constData(), nullptr, args[1].toUtf8().constData(), 0, args[0].toUtf8().constData(), 0))
    abbrechen(QString::fromUtf8(mysql_error(m)));
  // The same session as the program's connection.
  for (const char *sql : {"SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci",
                          "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,"
                          "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"})
    if (mysql_query(m, sql))
      abbrechen(QString::fromUtf8(mysql_error(m)));

  // A day in the middle of the data set: a Wednesday one year ago, its month and its year.
  QDate tag = Uhr::heute().addYears(-1);
  tag = tag.addDays(3 - tag.dayOfWeek());
  const QDate monatsanfang(tag.year(), tag.month(), 1);
  const QDate monatsende = monatsanfang.addMonths(1).addDays(-1);

  // The tour list as it opens: period on "Termin", its list sort, no cancelled tours, no hidden topics.
  const auto tourliste = [](const QDate &von, const QDate &bis, const QString &suche) {
    TFuehrungsfilter f;
    f.beginn = von;
    f.ende = bis;
    f.datumfeld = QStringLiteral("Termin");
    f.aktuellesortierung = QStringLiteral("von, name, ansprechpartner, fuehrungen.zaehler");
    f.allgeminerfilter = suche;
    return f;
  };
  // The address list as it opens (both kinds, no empty rows, no web data), sorted by name.
  TGruppenfilter adressen;
  adressen.sortierung = QStringLiteral("namespalte");
  adressen.leeredatensaetzenichtanzeigen = true;
  adressen.allgeminerfilter = QStringLiteral("anna schmidt");
  TGuidefilter guides;
  guides.sortierung = QStringLiteral("name");

  QList<TFall> faelle;
  const auto tourfall = [&](const QString &name, const TFuehrungsfilter &f) {
    faelle.append({name, [&d, f] { return d.Fuehrungenanzeigen(f); }, [&d, f] { return d.FuehrungenSQL(f); }, &d.SQLFuehrungen});
  };
  tourfall(QStringLiteral("Führungen Tag"), tourliste(tag, tag, {}));
  tourfall(QStringLiteral("Führungen Tag, Suche \"müller\""), tourliste(tag, tag, QStringLiteral("müller")));
  tourfall(QStringLiteral("Führungen Monat"), tourliste(monatsanfang, monatsende, {}));
  tourfall(QStringLiteral("Führungen Jahr"), tourliste(QDate(tag.year(), 1, 1), QDate(tag.year(), 12, 31), {}));
  tourfall(QStringLiteral("Führungen Monat, Suche \"müller\""), tourliste(monatsanfang, monatsende, QStringLiteral("müller")));
  tourfall(QStringLiteral("Führungen Jahr, Suche \"müller\""),
           tourliste(QDate(tag.year(), 1, 1), QDate(tag.year(), 12, 31), QStringLiteral("müller")));
  faelle.append({QStringLiteral("Adressen \"anna schmidt\""), [&] { return d.SQLGruppenausfuehren(adressen); },
                 [&] { return d.GruppenSQL(adressen); }, &d.SQLGruppen});
  faelle.append({QStringLiteral("Guides"), [&] { return d.SQLGuidesausfuehren(guides); }, [&] { return d.GuidesSQL(guides); },
                 &d.sqlGuides});

  aus << "Stichtag " << tag.toString("dd.MM.yyyy") << ", Median aus " << laeufe << " Läufen, Zeiten in ms" << Qt::endl;
  aus << "libmariadb: prepare, execute, store, jede Zeile in Puffer geholt" << Qt::endl;
  aus << "Baustein:   Anweisung gebaut und ausgeführt, jede Zeile geholt (Schlüssel gelesen)" << Qt::endl;
  aus << "+Werte:     dasselbe, dazu jeder Wert jeder Zeile als QVariant gelesen (lange Texte nach Schlüssel)" << Qt::endl;
  aus << "+Schlüssel: libmariadb, dazu die Anweisungen, die die langen Texte nach Schlüssel lesen" << Qt::endl;
  aus << QString("%1 %2 %3 %4 %5 %6 %7 %8 %9")
             .arg("Fall", -34)
             .arg("Zeilen", 6)
             .arg("libmariadb", 10)
             .arg("Baustein", 10)
             .arg("Verh.", 7)
             .arg("+Werte", 10)
             .arg("Verh.", 7)
             .arg("+Schlüssel", 10)
             .arg("Verh.", 7)
      << Qt::endl;
  quint64 pruefsumme = 0;
  const QString nurFall = qEnvironmentVariable("BENCH_FALL");  // only the cases whose name contains it
  for (const TFall &fall : faelle) {
    if (!nurFall.isEmpty() && !fall.name.contains(nurFall))
      continue;
    const TAnweisung a = fall.anweisung();
    if (!a.ok())
      abbrechen(fall.name + ": " + a.fehler);
    if (zeigen) {
      QStringList werte;
      for (const QVariant &w : a.werte)
        werte << w.toString();
      aus << a.sql << Qt::endl << "-- " << werte.join(" | ") << Qt::endl;
    }
    std::vector<double> zeilenzeiten, wertzeiten, direktzeiten, schluesselzeiten;
    QList<TAnweisung> nachSchluessel;
    int zeilenBaustein = 0, zeilenDirekt = 0;
    // The builder: statement built, run and every row fetched (its key read), as
    // a grid or a walk over the result does; then once more reading every value.
    const auto baustein = [&](bool jederWert) {
      QElapsedTimer t;
      t.start();
      if (!fall.bauen())
        abbrechen(fall.name + ": " + fall.abfrage->letzterFehler());
      TGemeinsameAbfrage &q = *fall.abfrage;
      const int n = q.anzahl();
      if (jederWert) {
        const int spalten = q.columnCount();
        for (int z = 0; z < n; ++z)
          for (int s = 0; s < spalten; ++s)
            pruefsumme += q.wert(z, s).isNull() ? 1 : 2;
      } else {
        const int feld = q.feldindex(q.schluesselfeld());
        for (int z = 0; z < n; ++z)
          pruefsumme += quint64(q.wert(z, feld).toLongLong());
      }
      zeilenBaustein = n;
      return double(t.nsecsElapsed()) / 1e6;
    };
    for (int lauf = 0; lauf <= laeufe; ++lauf) {  // the first run warms the caches and is not counted
      const double zeilen = baustein(false);
      const double werte = baustein(true);
      if (lauf == 0)
        nachSchluessel = schluesselanweisungen(*fall.abfrage, a.nachladen);
      QElapsedTimer t;
      t.start();
      zeilenDirekt = direktAusfuehren(m, a, pruefsumme);
      const double direkt = double(t.nsecsElapsed()) / 1e6;
      t.restart();
      for (const TAnweisung &s : std::as_const(nachSchluessel))
        direktAusfuehren(m, s, pruefsumme);
      const double schluessel = double(t.nsecsElapsed()) / 1e6;
      if (lauf > 0) {
        zeilenzeiten.push_back(zeilen);
        wertzeiten.push_back(werte);
        direktzeiten.push_back(direkt);
        schluesselzeiten.push_back(direkt + schluessel);
      }
    }
    if (zeilenBaustein != zeilenDirekt)
      abbrechen(QStringLiteral("%1: %2 Zeilen gegen %3").arg(fall.name).arg(zeilenBaustein).arg(zeilenDirekt));
    const double b = median(zeilenzeiten), w = median(wertzeiten), r = median(direktzeiten), rs = median(schluesselzeiten);
    aus << QString("%1 %2 %3 %4 %5 %6 %7 %8 %9")
               .arg(fall.name, -34)
               .arg(zeilenBaustein, 6)
               .arg(r, 10, 'f', 2)
               .arg(b, 10, 'f', 2)
               .arg(b / r, 7, 'f', 2)
               .arg(w, 10, 'f', 2)
               .arg(w / r, 7, 'f', 2)
               .arg(rs, 10, 'f', 2)
               .arg(w / rs, 7, 'f', 2)
        << Qt::endl;
  }

  // --- Windows and outputs ---------------------------------------------------------------
  Benchumgebung::meldungenAufStderr(Antwort::Nein);
  Konfig.benutzerfuehrungenschreiben = true;
  Konfig.nichtgebuchterGuide = QStringLiteral("1");
  Uhr::setzen(QDateTime(tag, QTime(10, 0)));
  // Statements the program's connection executed (the status query itself not counted).
  const auto anweisungen = [&d] {
    return d.Connection.einzelwert(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                                  "WHERE VARIABLE_NAME = 'COM_STMT_EXECUTE'"))
        .toLongLong();
  };
  struct TFenster {
    QString name;
    std::function<TAnweisung()> boden;  // what the case needs from the server, in one statement; none: no floor
    std::function<void()> vorher;       // prepares a run, not timed
    std::function<void()> lauf;
  };
  const TFuehrungsfilter jahr = tourliste(QDate(tag.year(), 1, 1), QDate(tag.year(), 12, 31), {});
  const TFuehrungsfilter monat = [&] {
    TFuehrungsfilter f = tourliste(monatsanfang, monatsende, {});
    f.aktuellesortierung = TFuehrungsliste::Standardsortierung;
    f.stornosanzeigen = true;
    return f;
  }();
  const auto tourenLaden = [&d](const TFuehrungsfilter &f) {
    if (!d.Fuehrungenanzeigen(f))
      abbrechen(d.SQLFuehrungen.letzterFehler());
  };
  QList<TFenster> fenster;
  // The cross table of the year the tour list shows, opened with its axes chosen.
  fenster.append({QStringLiteral("Matrix Monate × Themen, Jahr"),
                  [&] {
                    TAnweisung a;
                    a.sql = QStringLiteral("SELECT MONTH(f.von), t.thema, SUM(f.teilnehmerzahl) FROM fuehrungen f "
                                           "LEFT JOIN themen t ON t.zaehler = f.themennr WHERE f.von >= ? AND f.von < ? "
                                           "AND f.bis <= ? AND (t.ausgeblendet = 0 OR t.ausgeblendet IS NULL) "
                                           "AND (f.storno = 0 OR f.storno IS NULL) AND (f.absage = 0 OR f.absage IS NULL) GROUP BY 1, 2");
                    const QDateTime ende(QDate(tag.year() + 1, 1, 1), QTime(0, 0));
                    a.werte = {QDateTime(QDate(tag.year(), 1, 1), QTime(0, 0)), ende, ende};
                    return a;
                  },
                  [&] { tourenLaden(jahr); },
                  [&] {
                    TStatistikmatrixform m;
                    m.XFeld->setItemIndex(m.XFeld->Items().indexOf(QStringLiteral("Themen")));
                    m.YFeld->setItemIndex(m.YFeld->Items().indexOf(QStringLiteral("Monate")));
                    m.Matrixaufbauen();
                    m.resize(1280, 800);
                    m.grab();
                    pruefsumme += quint64(m.zeilenanzahl());
                  }});
  // The calendar as the main menu opens it, switched to the month, until it is painted.
  fenster.append({QStringLiteral("Kalender Monat öffnen und zeichnen"),
                  [&] {
                    TFuehrungsfilter f;
                    f.beginn = monatsanfang;
                    f.ende = monatsende;
                    f.aktuellesortierung = QStringLiteral("von");
                    TAnweisung a = d.FuehrungenSQL(f);
                    TRaumbelegungsfilter r;
                    r.beginn = monatsanfang;
                    r.ende = monatsende;
                    r.aktuellesortierung = QStringLiteral("raumbelegungen.von");
                    const TAnweisung b = d.RaumbelegungenSQL(r);
                    // Both statements in one: their rows one after the other.
                    a.sql = QStringLiteral("SELECT COUNT(*) FROM (") + a.sql + QStringLiteral(") x UNION ALL SELECT COUNT(*) FROM (") +
                            b.sql + QStringLiteral(") y");
                    a.werte += b.werte;
                    return a;
                  },
                  {},
                  [&] {
                    TTagesuebersicht k;
                    k.modusSetzen(Kalender::Modus::Monat);
                    k.Dateedit1->setDate(tag);
                    k.Zeitraumanzeigen(tag);
                    k.resize(1280, 800);
                    k.grab();
                    pruefsumme += quint64(k.Plan->eintraege().size());
                  }});
  // The room planner as the main menu opens it, on the day, until it is painted.
  fenster.append({QStringLiteral("Raumplaner Tag öffnen und zeichnen"),
                  [&] {
                    TRaumbelegungsfilter r;
                    r.beginn = tag;
                    r.ende = tag;
                    r.aktuellesortierung = QStringLiteral("von");
                    return d.RaumbelegungenSQL(r);
                  },
                  {},
                  [&] {
                    TRaumplanung p;
                    p.resize(1280, 800);
                    p.grab();
                    pruefsumme += quint64(p.Planer->eintraege().size());
                  }});
  // The designed reports of the month the tour list shows, written as PDF.
  const auto bericht = [&](const QString &name, Tdruckformulare::Formular formular) {
    fenster.append({name, [&] { return d.FuehrungenSQL(monat); }, {},
                    [&, formular] {
                      tourenLaden(monat);
                      Tdruckformulare druck;
                      QString fehler;
                      if (!druck.pdfSchreiben(formular, QStringLiteral("Übersicht"), ordner.filePath(QStringLiteral("bericht.pdf")), false, &fehler))
                        abbrechen(fehler);
                      pruefsumme += quint64(druck.Fuehrungen.size());
                    }});
  };
  bericht(QStringLiteral("Bericht Übersichtsliste, Monat, PDF"), Tdruckformulare::Formular::Angeboteliste);
  bericht(QStringLiteral("Bericht Tagesliste, Monat, PDF"), Tdruckformulare::Formular::Tagesliste2);
  bericht(QStringLiteral("Bericht Detailliste, Monat, PDF"), Tdruckformulare::Formular::Begleitungen);
  // The tour list's Excel export of five years (the rows the list holds).
  std::unique_ptr<TFuehrungsliste> liste;
  fenster.append({QStringLiteral("Excel-Export Führungsliste, 5 Jahre"), {},
                  [&] {
                    if (liste)
                      return;
                    liste = std::make_unique<TFuehrungsliste>();
                    liste->Zeitraum->setCurrentIndex(ZeitraumBenutzerdefiniert);
                    liste->zeitraumberechnen();
                    liste->Dateedit1->setDate(QDate(tag.year() - 4, 1, 1));
                    liste->Dateedit2->setDate(QDate(tag.year(), 12, 31));
                    liste->sqlausfuehren = true;
                    liste->abfragen();
                  },
                  [&] {
                    QString fehler;
                    if (!liste->Grid->xlsxSchreiben(ordner.filePath(QStringLiteral("liste.xlsx")), &fehler))
                      abbrechen(fehler);
                    pruefsumme += quint64(liste->Grid->zeilenanzahl());
                  }});

  aus << Qt::endl << "Fenster und Ausgaben: Boden = was der Fall vom Server braucht, über libmariadb" << Qt::endl;
  aus << QString("%1 %2 %3 %4 %5").arg("Fall", -38).arg("Boden", 10).arg("Programm", 10).arg("Verh.", 7).arg("Anweisungen", 12)
      << Qt::endl;
  const int fensterlaeufe = std::max(3, laeufe / 3);
  for (const TFenster &f : std::as_const(fenster)) {
    if (!nurFall.isEmpty() && !f.name.contains(nurFall))
      continue;
    std::vector<double> boden, programm;
    qlonglong gesendet = 0;
    for (int lauf = 0; lauf <= fensterlaeufe; ++lauf) {  // the first run warms the caches and is not counted
      if (f.vorher)
        f.vorher();
      const qlonglong vorher = anweisungen();
      QElapsedTimer t;
      t.start();
      f.lauf();
      const double p = double(t.nsecsElapsed()) / 1e6;
      gesendet = anweisungen() - vorher - 1;
      double b = 0;
      if (f.boden) {
        const TAnweisung a = f.boden();
        t.restart();
        direktAusfuehren(m, a, pruefsumme);
        b = double(t.nsecsElapsed()) / 1e6;
      }
      if (lauf > 0) {
        programm.push_back(p);
        boden.push_back(b);
      }
    }
    const double p = median(programm), b = median(boden);
    aus << QString("%1 %2 %3 %4 %5")
               .arg(f.name, -38)
               .arg(f.boden ? QString::number(b, 'f', 2) : QStringLiteral("—"), 10)
               .arg(p, 10, 'f', 2)
               .arg(f.boden ? QString::number(p / b, 'f', 2) : QStringLiteral("—"), 7)
               .arg(gesendet, 12)
        << Qt::endl;
  }
  liste.reset();
  mysql_close(m);
  return pruefsumme == 0 ? 1 : 0;
}
