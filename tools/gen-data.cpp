// Fills a database with a realistic data set for measurements. Ten years (the default) hold
// 100,000 tours, 50,000 addresses with 20,000 contact persons, 20,000 room bookings and
// 200,000 history rows; more or fewer years scale these with the time span, while the 400
// guides (with topics, languages, absences and presence periods) and 300 topics stay. The
// same seed and years always give the same data.
//
//   gen-data <socket> <datenbank> [--jahre N] [--ueberschreiben]
//
// A missing database is created from db/schema.sql. Tables that already hold
// data are emptied only with --ueberschreiben.
#include "core/Adresssuche.h"
#include "core/Tools.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>
#include <random>

namespace {

// Progress goes to stdout. TMasseneinfuegen::fertig prints each table's row count here.
QTextStream aus(stdout);

// std::exit does not unwind the stack, so the destructors of live TMasseneinfuegen objects never
// run. Their open transactions get no COMMIT from this process.
[[noreturn]] void abbrechen(const QString &text) {
  QTextStream(stderr) << "gen-data: " << text << Qt::endl;
  std::exit(1);
}

// Data of our own only: texts are quoted here, nothing comes from outside.
QString literal(const QVariant &w) {
  // Turns a value into the text of an SQL literal. An invalid or null QVariant, as oderNull(false,
  // …) returns, becomes NULL.
  if (!w.isValid() || w.isNull())
    return QStringLiteral("NULL");
  switch (w.typeId()) {
  case QMetaType::Int:
  case QMetaType::LongLong:
    // Int and LongLong both go through toLongLong and print as plain digits, for example 42
    // becomes 42.
    return QString::number(w.toLongLong());
  case QMetaType::Bool:
    return w.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  case QMetaType::Double:
    // Doubles are written with two decimals, so 1.5 becomes 1.50 and a price of 120.0 becomes
    // 120.00.
    return QString::number(w.toDouble(), 'f', 2);
  case QMetaType::QDate:
    // Dates and date-times are written in the quoted yyyy-MM-dd and yyyy-MM-dd hh:mm:ss forms, for
    // example '2030-01-01 08:15:00'.
    return QLatin1Char('\'') + w.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
  case QMetaType::QDateTime:
    return QLatin1Char('\'') + w.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\'');
  default: {
    QString t = w.toString();
    // Every other type, including the strings built from const char*, is quoted. Backslashes are
    // doubled and single quotes are doubled, so O'Neill becomes 'O''Neill' and Pfad C:\Buchungen
    // becomes 'Pfad C:\\Buchungen'.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
  }
  }
}

// Multi-row INSERTs of about a megabyte each, inside one transaction per table.
class TMasseneinfuegen {
public:
  // The header is built once, for example INSERT INTO `sprachen` (`zaehler`, `sprache`) VALUES . A
  // transaction starts at once, so every row up to fertig() belongs to it.
  TMasseneinfuegen(QSqlDatabase db, const QString &tabelle, const QStringList &spalten)
      : m_db(db), m_kopf(QStringLiteral("INSERT INTO `%1` (`%2`) VALUES ").arg(tabelle, spalten.join(QStringLiteral("`, `")))),
        m_tabelle(tabelle) {
    ausfuehren(QStringLiteral("START TRANSACTION"));
  }
  // Leaving the scope flushes the buffer and commits. m_fertig makes a call to fertig() before the
  // destructor harmless.
  ~TMasseneinfuegen() { fertig(); }
  // The number of values must match the columns given to the constructor, otherwise the server
  // rejects the INSERT and abbrechen ends the tool. Each row is appended as "(v1,v2,…)", separated
  // by commas.
  void zeile(const QVariantList &werte) {
    QString z = QStringLiteral("(");
    for (int i = 0; i < werte.size(); ++i) {
      if (i)
        z += QLatin1Char(',');
      z += literal(werte[i]);
    }
    z += QLatin1Char(')');
    if (!m_puffer.isEmpty())
      m_puffer += QLatin1Char(',');
    m_puffer += z;
    ++m_anzahl;
    // The length is counted in QString characters and checked after the row is appended, so a
    // batch ends with the row that pushed it past 1,000,000.
    if (m_puffer.size() > 1'000'000)
      schreiben();
  }
  // Returns the number of rows passed to zeile(). The flush, COMMIT and printout happen only on
  // the first call.
  int fertig() {
    if (!m_fertig) {
      schreiben();
      ausfuehren(QStringLiteral("COMMIT"));
      m_fertig = true;
      aus << "  " << m_tabelle << ": " << m_anzahl << Qt::endl;
    }
    return m_anzahl;
  }

private:
  // An empty buffer sends nothing. A table that gets no rows therefore sees only START TRANSACTION
  // and COMMIT.
  void schreiben() {
    if (m_puffer.isEmpty())
      return;
    ausfuehren(m_kopf + m_puffer);
    m_puffer.clear();
  }
  // Any failing statement ends the tool, and the error message names the table.
  void ausfuehren(const QString &sql) {
    QSqlQuery q(m_db);
    if (!q.exec(sql))
      abbrechen(m_tabelle + ": " + q.lastError().text());
  }
  QSqlDatabase m_db;
  QString m_kopf;
  QString m_tabelle;
  QString m_puffer;
  int m_anzahl = 0;
  bool m_fertig = false;
};

// With a fixed seed every run draws the same sequence. Adding, removing or reordering any draw
// below shifts all the data generated after it.
std::mt19937 zufall(20240610);

// Both bounds are inclusive: zahl(1, 5) gives 1 to 5. eins() needs a non-empty list, since an
// empty one would ask for zahl(0, -1).
int zahl(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(zufall); }
// True with probability p; anteil(0.35) holds in about 35 of 100 calls.
bool anteil(double p) { return std::uniform_real_distribution<double>(0, 1)(zufall) < p; }
template <typename T> const T &eins(const QList<T> &liste) { return liste.at(zahl(0, int(liste.size()) - 1)); }
// The arguments are evaluated before the call, so the random draws inside w happen even when da is
// false. This keeps the draw sequence the same either way.
QVariant oderNull(bool da, const QVariant &w) { return da ? w : QVariant(); }

// Umlauts, non-Latin letters and the apostrophe in O'Neill all pass through literal()'s quoting.
const QStringList vornamen{"Anna", "Bernd", "Clara", "Dieter", "Elif", "Felix", "Greta", "Hans", "Ida", "Jonas", "Karin",
                           "Lukas", "Maria", "Nils", "Olga", "Paul", "Quirin", "Rita", "Stefan", "Tanja", "Uwe", "Vera",
                           "Walter", "Yasemin", "Zoe", "Jürgen", "Sören", "Małgorzata", "José", "Ömer"};
const QStringList nachnamen{"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz",
                            "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann",
                            "Schwarz", "Zimmermann", "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt",
                            "Werner", "Krause", "Meier", "Lehmann", "O'Neill", "Yılmaz", "Kowalski", "Nguyen"};
const QStringList orte{"Berlin", "Potsdam", "Hamburg", "München", "Köln", "Leipzig", "Dresden", "Rostock", "Kiel",
                       "Frankfurt (Oder)", "Cottbus", "Magdeburg", "Erfurt", "Jena", "Halle (Saale)", "Bremen"};
const QStringList strassen{"Hauptstraße", "Schulstraße", "Gartenweg", "Bahnhofstraße", "Lindenallee", "Am Markt",
                           "Kirchgasse", "Parkstraße", "Rosenweg", "Mühlenstraße", "Karl-Marx-Allee", "Unter den Linden"};
const QStringList organisationen{"Grundschule", "Gymnasium", "Oberschule", "Volkshochschule", "Seniorenclub", "Kita",
                                 "Verein", "Stiftung", "Jugendclub", "Universität", "Reisebüro", "Bezirksamt"};
const QStringList themenwoerter{"Altstadt", "Museum", "Kunst", "Geschichte", "Natur", "Architektur", "Technik",
                                "Musik", "Literatur", "Stadtgarten", "Hafen", "Schloss", "Kirche", "Moderne",
                                "Mittelalter", "Handwerk", "Wasser", "Brücken", "Kinder", "Familie"};
const QStringList sprachen{"deutsch", "englisch", "französisch", "spanisch", "italienisch", "polnisch", "russisch",
                           "türkisch", "niederländisch", "dänisch"};
const QStringList zahlungsarten{"Rechnung", "bar", "kostenlos", "Überweisung", "EC-Karte"};
const QStringList gruppentypen{"Schulklasse", "Seniorengruppe", "Verein", "Firma", "Familie", "Reisegruppe",
                               "Studierende", "Privatperson"};
// Entries with %, _ and a backslash also go through literal(). The backslash is doubled there.
const QStringList bemerkungen{"Rollstuhlgerecht bitte", "Gruppe kommt mit dem Bus", "Lehrkraft ruft vorher an",
                              "Bitte Treffpunkt am Nordeingang", "Kinder 8–10 Jahre", "Mit Dolmetscher",
                              "Rechnung an den Förderverein", "Verspätung möglich", "Fotoerlaubnis angefragt",
                              "Nachfrage zu 50% Ermäßigung", "Anmeldung über Portal_2", "Pfad C:\\Buchungen"};

// Midnight of the day plus the given minutes: 600 gives 10:00 and 23 * 60 + 59 gives 23:59. Larger
// values run into the next day.
QDateTime zeitpunkt(const QDate &tag, int minuten) { return QDateTime(tag, QTime(0, 0)).addSecs(qint64(minuten) * 60); }

}  // namespace

// The fill order matters. Tours, room bookings and history draw keys from the counts of addresses,
// guides, topics and tours set earlier, so those blocks must come first.
int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2) {
    QTextStream(stderr) << "Aufruf: gen-data <socket> <datenbank> [--jahre N] [--ueberschreiben]" << Qt::endl;
    return 2;
  }
  const QString socket = args[0];
  const QString datenbank = args[1];
  // The flags can sit anywhere after the two positional arguments.
  const bool ueberschreiben = args.contains(QStringLiteral("--ueberschreiben"));
  int jahre = 10;
  // The number must follow --jahre directly. A missing value reads as an empty string, toInt fails
  // and the tool stops.
  if (const qsizetype i = args.indexOf(QStringLiteral("--jahre")); i >= 0) {
    bool ok = false;
    jahre = args.value(i + 1).toInt(&ok);
    if (!ok || jahre < 1 || jahre > 100)
      abbrechen(QStringLiteral("--jahre braucht eine Zahl von 1 bis 100."));
  }
  // The counts of the ten-year set, scaled with the span.
  const auto proJahre = [jahre](int zehnJahre) { return int(qint64(zehnJahre) * jahre / 10); };
  QElapsedTimer uhr;
  uhr.start();

  TVerbindungsdaten daten;
  daten.server = socket;
  // No password is set; the connection relies on the socket identifying the OS user.
  daten.benutzer = Windowsbenutzernameermitteln();  // the private server knows the OS user by its socket
  {
    // The database, created from the schema when missing.
    TVerbindung server;
    if (!server.verbinden(daten))
      abbrechen(server.letzterFehler());
    // The server connection has no database selected yet, so existence is checked through
    // information_schema.
    const bool vorhanden =
        server.einzelwert(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"), {datenbank}).toInt() > 0;
    if (!vorhanden) {
      // VELMOR_SOURCE_DIR is a compile-time string, so the schema is read from the source tree the
      // tool was built from.
      QFile f(QStringLiteral(VELMOR_SOURCE_DIR "/db/schema.sql"));
      if (!f.open(QIODevice::ReadOnly))
        abbrechen(QStringLiteral("db/schema.sql fehlt"));
      // Backticks are removed from the name before it goes into CREATE DATABASE, so the name
      // cannot end the quoted identifier.
      if (server.aendern(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                             .arg(QString(datenbank).remove(QLatin1Char('`')))) < 0)
        abbrechen(server.letzterFehler());
      // The schema statements need a connection to the new database, which the server connection
      // lacks.
      daten.datenbank = datenbank;
      TVerbindung neu;
      if (!neu.verbinden(daten))
        abbrechen(neu.letzterFehler());
      QString text = QString::fromUtf8(f.readAll());
      // Statements are split where a semicolon ends a line, and lines starting with -- are
      // dropped. For example, "-- note\nCREATE TABLE a (…);\n" becomes "CREATE TABLE a (…)".
      // Pieces that end up empty are skipped.
      for (const QString &anweisung : text.split(QStringLiteral(";\n"))) {
        QStringList zeilen;
        for (const QString &z : anweisung.split(QLatin1Char('\n')))
          if (!z.trimmed().startsWith(QLatin1String("--")))
            zeilen << z;
        const QString sql = zeilen.join(QLatin1Char('\n')).trimmed();
        if (sql.isEmpty())
          continue;
        QSqlQuery q = neu.neueAbfrage();
        if (!q.exec(sql))
          abbrechen(q.lastError().text());
      }
    }
  }
  daten.datenbank = datenbank;
  TVerbindung v;
  if (!v.verbinden(daten))
    abbrechen(v.letzterFehler());
  // All TMasseneinfuegen objects below take this handle, so they share v's connection.
  QSqlDatabase db = v.datenbank();

  // This list drives both the emptiness check here and the ANALYZE at the end. A table added to
  // the schema and filled below should also be added here.
  const QStringList tabellen{"angebote", "themen", "unterthemen", "herkunft", "herkunftzuordnung", "sprachen",
                             "zahlungsarten", "gruppentypen", "anreise", "kategorien", "verteilerprio",
                             "fuehrungenaltersstruktur", "honorarmittel", "treffpunkte", "nutzer", "guides",
                             "guidethemen", "guideangebote", "guidehostsprachen", "guidezeiten", "guideverfuegbarkeit",
                             "gruppen", "gruppentrigramme", "gruppensuchnachtrag", "gruppensuchnachtragteile", "gruppennrkategorienr", "gruppennrverteilerprionr",
                             "fuehrungen", "guidefuehrungen", "raeume", "raumbelegungen", "fuehrungenraeume", "nutzerhistorie",
                             "besucherzaehlpunkte", "besucherkategorien", "statistikeingaben", "kontonummern"};
  for (const QString &t : tabellen) {
    // Without --ueberschreiben the loop stops at the first table that holds data, before any
    // TRUNCATE, so nothing is emptied in that case.
    const int n = v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t)).toInt();
    if (n > 0 && !ueberschreiben)
      abbrechen(QStringLiteral("Tabelle %1 enthält schon Daten (mit --ueberschreiben wird sie geleert).").arg(t));
    if (n > 0 && v.aendern(QStringLiteral("TRUNCATE TABLE `%1`").arg(t)) < 0)
      abbrechen(v.letzterFehler());
  }
  // The result is not checked; the setting applies only to this session's inserts.
  v.aendern(QStringLiteral("SET SESSION unique_checks = 0"));

  const QDate heute = Uhr::heute();
  // The span ends with next year, as a department books ahead.
  const QDate anfang(heute.year() + 2 - jahre, 1, 1);
  const QDate ende(heute.year() + 1, 12, 31);
  const int tage = int(anfang.daysTo(ende));
  aus << "Datenbestand " << anfang.toString("dd.MM.yyyy") << " bis " << ende.toString("dd.MM.yyyy") << " (" << jahre << " Jahre)" << Qt::endl;

  // Lookup lists.
  {
    // The ids start at 1 and are written explicitly. Later rows refer to them by number, for
    // example angebot as zahl(1, 8) and herkunft as zahl(1, 5).
    TMasseneinfuegen a(db, "angebote", {"zaehler", "name"});
    const QStringList namen{"Führungen", "Workshops", "Ferienprogramm", "Vorträge", "Audioguide", "Kindergeburtstag",
                            "Fortbildung", "Sonderführung"};
    for (int i = 0; i < namen.size(); ++i)
      a.zeile({i + 1, namen[i]});
  }
  {
    TMasseneinfuegen h(db, "herkunft", {"zaehler", "herkunft", "kostenstelle"});
    const QStringList namen{"Hauptstelle", "Zweigstelle Nord", "Zweigstelle Süd", "Schloss", "Außenstelle"};
    for (int i = 0; i < namen.size(); ++i)
      h.zeile({i + 1, namen[i], QStringLiteral("KST-%1").arg(100 + i)});
  }
  {
    // An account per cost centre and offer, as the accounting export looks them up.
    TMasseneinfuegen k(db, "kontonummern", {"zaehler", "kontonummer", "herkunft", "angebot"});
    const QStringList angebote{"Führungen", "Workshops", "Ferienprogramm", "Vorträge", "Audioguide", "Kindergeburtstag",
                               "Fortbildung", "Sonderführung"};
    // 5 cost centres times 8 offers give 40 rows, with zaehler h * 8 + a + 1 running from 1 to 40.
    // The account number is "4", then h, then a in two digits: h = 2 and a = 3 give 4203.
    for (int h = 0; h < 5; ++h)
      for (int a = 0; a < angebote.size(); ++a)
        k.zeile({h * angebote.size() + a + 1, QStringLiteral("4%1%2").arg(h).arg(a, 2, 10, QLatin1Char('0')),
                 QStringLiteral("KST-%1").arg(100 + h), angebote[a]});
  }
  {
    TMasseneinfuegen s(db, "sprachen", {"zaehler", "sprache"});
    for (int i = 0; i < sprachen.size(); ++i)
      s.zeile({i + 1, sprachen[i]});
    TMasseneinfuegen z(db, "zahlungsarten", {"zaehler", "zahlungsart"});
    for (int i = 0; i < zahlungsarten.size(); ++i)
      z.zeile({i + 1, zahlungsarten[i]});
    TMasseneinfuegen g(db, "gruppentypen", {"zaehler", "gruppentyp"});
    for (int i = 0; i < gruppentypen.size(); ++i)
      g.zeile({i + 1, gruppentypen[i]});
    TMasseneinfuegen an(db, "anreise", {"zaehler", "anreise"});
    // The counter i is shared by the following small lists and reset to 0 before each one.
    int i = 0;
    for (const char *t : {"Bildung", "Besucherdienst", "Presse", "Verwaltung"})
      an.zeile({++i, QString::fromUtf8(t)});
    TMasseneinfuegen al(db, "fuehrungenaltersstruktur", {"zaehler", "name"});
    i = 0;
    for (const char *t : {"Vorschule", "Grundschule", "Sekundarstufe I", "Sekundarstufe II", "Erwachsene", "Senioren"})
      al.zeile({++i, QString::fromUtf8(t)});
    TMasseneinfuegen hm(db, "honorarmittel", {"zaehler", "honorarmittel"});
    i = 0;
    for (const char *t : {"Haushalt", "Drittmittel", "Förderverein", "Projektmittel"})
      hm.zeile({++i, QString::fromUtf8(t)});
    TMasseneinfuegen tp(db, "treffpunkte", {"zaehler", "treffpunkt"});
    for (int k = 1; k <= 10; ++k)
      tp.zeile({k, QStringLiteral("Treffpunkt %1").arg(k)});
    TMasseneinfuegen vp(db, "verteilerprio", {"zaehler", "verteilerprio", "automatisch"});
    for (int k = 1; k <= 10; ++k)
      vp.zeile({k, QStringLiteral("Verteiler %1").arg(k), 0});
    TMasseneinfuegen ka(db, "kategorien", {"zaehler", "kategorie", "oberkategorie", "ebene"});
    // Categories 1 to 10 are top level. Categories 11 to 40 hang below 1 + k % 10, so 11 falls
    // under 2 and 20 under 1.
    for (int k = 1; k <= 10; ++k)
      ka.zeile({k, QStringLiteral("Kategorie %1").arg(k), QVariant(), 0});
    for (int k = 11; k <= 40; ++k)
      ka.zeile({k, QStringLiteral("Unterkategorie %1").arg(k), 1 + (k % 10), 1});
    TMasseneinfuegen n(db, "nutzer", {"zaehler", "benutzername", "name", "herkunft", "guidezaehler"});
    // Users nutzer1 to nutzer20 are created; other tables pick from them by number. Every fourth
    // user gets Zweigstelle Nord, and users 16 to 20 get a guidezaehler equal to their own number.
    for (int k = 1; k <= 20; ++k)
      n.zeile({k, QStringLiteral("nutzer%1").arg(k), eins(vornamen) + ' ' + eins(nachnamen),
               k % 4 == 0 ? QVariant(QStringLiteral("Zweigstelle Nord")) : QVariant(), k > 15 ? QVariant(k) : QVariant()});
    TMasseneinfuegen bz(db, "besucherzaehlpunkte", {"zaehler", "name"});
    i = 0;
    for (const char *t : {"Haupteingang", "Museumsshop", "Garten"})
      bz.zeile({++i, QString::fromUtf8(t)});
    TMasseneinfuegen bk(db, "besucherkategorien", {"zaehler", "name"});
    i = 0;
    for (const char *t : {"Erwachsene", "Kinder", "Ermäßigt"})
      bk.zeile({++i, QString::fromUtf8(t)});
  }

  // 300 topics with sub-topics.
  constexpr int anzahlThemen = 300;
  {
    TMasseneinfuegen t(db, "themen", {"zaehler", "thema", "preis", "preiserm", "ausgeblendet", "fuehrungsplanungstitel",
                                      "farbe", "laenge", "angebot", "themenbereich", "honorarprostunde"});
    TMasseneinfuegen u(db, "unterthemen", {"titel", "thema", "preis", "laenge"});
    for (int i = 1; i <= anzahlThemen; ++i) {
      // The trailing number i keeps topic names distinct even when the same two words are drawn
      // again.
      const QString thema = eins(themenwoerter) + QStringLiteral(" und ") + eins(themenwoerter) + QStringLiteral(" %1").arg(i);
      // ausgeblendet is NULL for about 10% of topics and otherwise 1 with 10%. Both draws happen
      // for every topic. Prices run from 30 to 120 in steps of 10, and laenge from 1.0 to 3.0 in
      // halves.
      t.zeile({i, thema, double(zahl(3, 12) * 10), double(zahl(2, 8) * 10), oderNull(anteil(0.9), anteil(0.1) ? 1 : 0),
               thema.left(20), zahl(0, 0xFFFFFF), double(zahl(2, 6)) / 2.0, zahl(1, 8), eins(themenwoerter),
               double(zahl(20, 45))});
      for (int k = 0, n = zahl(0, 4); k < n; ++k)
        u.zeile({QStringLiteral("%1, Teil %2").arg(thema).arg(k + 1), i, double(zahl(3, 12) * 10), 1.5});
    }
  }

  // 400 guides with topics, offers, languages, origins, absences and presence periods.
  constexpr int anzahlGuides = 400;
  {
    TMasseneinfuegen g(db, "guides", {"zaehler", "anrede", "name", "vorname", "plz", "ort", "strasse", "telefon", "email",
                                      "farbe", "nichtanwesend", "ausgeschieden", "deutsch", "englisch", "stundensatz",
                                      "angelegtam"});
    TMasseneinfuegen gt(db, "guidethemen", {"guidenr", "themennr"});
    TMasseneinfuegen ga(db, "guideangebote", {"guide", "angebot"});
    TMasseneinfuegen gs(db, "guidehostsprachen", {"guide", "host", "sprache"});
    TMasseneinfuegen hz(db, "herkunftzuordnung", {"herkunft", "guide"});
    TMasseneinfuegen gz(db, "guidezeiten", {"guidezaehler", "wiederholend", "wochentag", "beginn", "ende", "grund", "ganztaegig"});
    TMasseneinfuegen gv(db, "guideverfuegbarkeit", {"guidezaehler", "datumbegin", "datumende", "grund"});
    for (int i = 1; i <= anzahlGuides; ++i) {
      const QString vorname = eins(vornamen);
      const QString name = eins(nachnamen);
      // angelegtam falls in the first half of the span, at 10:00.
      g.zeile({i, anteil(0.5) ? "Frau" : "Herr", name, vorname, QString::number(zahl(10115, 14199)), eins(orte),
               eins(strassen) + QStringLiteral(" %1").arg(zahl(1, 120)), QStringLiteral("030 %1").arg(zahl(1000000, 9999999)),
               QStringLiteral("%1.%2@example.org").arg(vorname.toLower(), QString::number(i)), zahl(0, 0xFFFFFF),
               oderNull(anteil(0.7), anteil(0.05) ? 1 : 0), oderNull(anteil(0.8), anteil(0.15) ? 1 : 0), 1,
               anteil(0.6) ? 1 : 0, double(zahl(25, 60)), zeitpunkt(anfang.addDays(zahl(0, tage / 2)), 600)});
      QList<int> themen;
      // Between 5 and 20 topic numbers are drawn, but repeats are skipped, so a guide can end with
      // fewer. No guide/topic pair is written twice.
      for (int k = 0, n = zahl(5, 20); k < n; ++k) {
        const int t = zahl(1, anzahlThemen);
        if (!themen.contains(t)) {
          themen << t;
          gt.zeile({i, t});
        }
      }
      for (int a = 1; a <= 8; ++a)
        if (anteil(0.35))
          ga.zeile({i, a});
      // Every guide gets language 1, the first entry of sprachen, with host 0. Each further
      // language is added with a chance of 12%.
      gs.zeile({i, 0, 1});
      for (int s = 2; s <= sprachen.size(); ++s)
        if (anteil(0.12))
          gs.zeile({i, 0, s});
      hz.zeile({zahl(1, 5), i});
      if (anteil(0.4))
        hz.zeile({zahl(1, 5), i});
      // Between 3 and 15 all-day absences, each running from midnight of a day to 23:59 on the
      // same day or up to 14 days later.
      for (int k = 0, n = zahl(3, 15); k < n; ++k) {
        const QDate tag = anfang.addDays(zahl(0, tage));
        gz.zeile({i, 0, QVariant(), zeitpunkt(tag, 0), zeitpunkt(tag.addDays(zahl(0, 14)), 23 * 60 + 59),
                  anteil(0.5) ? "Urlaub" : "Krank", 1});
      }
      // About 30% of guides get a weekly entry for Montag with no begin or end time.
      if (anteil(0.3))
        gz.zeile({i, 1, "Montag", QVariant(), QVariant(), "Uni", 0});
      // Between 1 and 6 availability periods per guide, each lasting 30 to 200 days.
      for (int k = 0, n = zahl(1, 6); k < n; ++k) {
        const QDate tag = anfang.addDays(zahl(0, tage));
        gv.zeile({i, zeitpunkt(tag, 0), zeitpunkt(tag.addDays(zahl(30, 200)), 0), "Saison"});
      }
    }
  }

  // Addresses (private persons and institutions) and contact persons.
  const int anzahlAdressen = proJahre(50000);
  // With 10 years, ids 1 to 50,000 are addresses and 50,001 to 70,000 are contact persons, all in
  // the same gruppen table.
  const int anzahlKontakte = proJahre(20000);
  QList<int> institutionen;
  {
    const QStringList spalten{"zaehler", "name", "vorname", "anrede", "plz", "ort", "strasse", "land", "telefon", "email",
                              "typ", "institution", "organisation", "organisation2", "strassedienst", "plzdienst",
                              "ortdienst", "email1dienst", "teldienst", "ansprechpartnervon", "bemerkungen", "herkunft",
                              "schulform", "webimport", "verifikation", "namespalte", "kategoriespalte",
                              "letzteaenderungvon", "angelegtam", "letzteaenderung"};
    TMasseneinfuegen g(db, "gruppen", spalten);
    TMasseneinfuegen gk(db, "gruppennrkategorienr", {"gruppennr", "kategorienr"});
    TMasseneinfuegen gv(db, "gruppennrverteilerprionr", {"gruppennr", "verteilerprionr"});
    // Contacts come after all addresses, so the list of institutions is complete before the first
    // contact picks one. von stays 0, which becomes NULL, only when no institution was drawn at
    // all.
    for (int i = 1; i <= anzahlAdressen + anzahlKontakte; ++i) {
      const bool kontakt = i > anzahlAdressen;
      // Only addresses can be institutions; about 40% of them are.
      const bool institution = !kontakt && anteil(0.4);
      const QString vorname = eins(vornamen);
      const QString name = eins(nachnamen);
      const QString ort = eins(orte);
      const QString organisation = institution ? eins(organisationen) + QLatin1Char(' ') + eins(orte) + QLatin1Char(' ') +
                                                     QString::number(zahl(1, 99))
                                               : QString();
      int von = 0;
      if (kontakt && !institutionen.isEmpty())
        von = eins(institutionen);
      // An institution is added to the list only after von is chosen, so it never points to
      // itself.
      if (institution)
        institutionen << i;
      // The creation time lies between 08:00 and 18:00. letzteaenderung falls 0 to 400 days later.
      const QDateTime angelegt = zeitpunkt(anfang.addDays(zahl(0, tage)), zahl(480, 1080));
      // namespalte holds the organisation for institutions and "name, vorname" for others. The
      // email includes i, so two people with the same name still get different addresses.
      g.zeile({i, name, vorname, anteil(0.5) ? "Frau" : "Herr", QString::number(zahl(10115, 99998)), ort,
               eins(strassen) + QStringLiteral(" %1").arg(zahl(1, 200)), "Deutschland",
               QStringLiteral("0%1 %2").arg(zahl(30, 399)).arg(zahl(100000, 9999999)),
               QStringLiteral("%1.%2%3@example.de").arg(vorname.toLower(), name.toLower()).arg(i), eins(gruppentypen),
               institution ? 1 : 0, oderNull(institution, organisation),
               oderNull(institution && anteil(0.2), QStringLiteral("Abteilung %1").arg(zahl(1, 9))),
               oderNull(institution, eins(strassen) + QStringLiteral(" %1").arg(zahl(1, 200))),
               oderNull(institution, QString::number(zahl(10115, 99998))), oderNull(institution, eins(orte)),
               oderNull(institution, QStringLiteral("info%1@example.org").arg(i)),
               oderNull(institution, QStringLiteral("030 %1").arg(zahl(1000000, 9999999))), oderNull(von > 0, von),
               oderNull(anteil(0.2), eins(bemerkungen)), oderNull(anteil(0.3), QStringLiteral("Hauptstelle")),
               oderNull(institution, eins(organisationen)), oderNull(anteil(0.9), anteil(0.03) ? 1 : 0),
               oderNull(anteil(0.5), anteil(0.1) ? 1 : 0), institution ? organisation : name + QStringLiteral(", ") + vorname,
               QStringLiteral("Kategorie %1").arg(zahl(1, 10)), QStringLiteral("nutzer%1").arg(zahl(1, 20)), angelegt,
               angelegt.addDays(zahl(0, 400))});
      // Categories and distribution priorities are given only to addresses, not to contact
      // persons.
      if (!kontakt) {
        for (int k = 0, n = zahl(0, 3); k < n; ++k)
          gk.zeile({i, zahl(1, 40)});
        if (anteil(0.5))
          gv.zeile({i, zahl(1, 10)});
      }
    }
  }

  // The search pieces of the addresses, as the program keeps them.
  {
    QElapsedTimer t;
    t.start();
    // The scope above has closed, so gruppen is already committed and the search pieces cover
    // every address.
    if (!Adresssucheergaenzen(v))
      abbrechen(QStringLiteral("gruppentrigramme: ") + v.letzterFehler());
    // elapsed() is in milliseconds, so dividing by 1000.0 gives seconds.
    aus << "  gruppentrigramme: " << v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppentrigramme")).toInt() << " in "
        << t.elapsed() / 1000.0 << " s" << Qt::endl;
  }

  // Tours over the years, with additional guides.
  const int anzahlTouren = proJahre(100000);
  {
    const QStringList spalten{"zaehler", "von", "bis", "ankunft", "gruppennr", "guidenr", "themennr", "subthema",
                              "angelegtvonnutzernr", "angelegtam", "letzteaenderung", "zahlungsart", "zahlungsdatum",
                              "bezahlt", "teilnehmerzahl", "zuzahlendeteilnehmer", "anreise", "sprache", "bestaetigt",
                              "ermaessigt", "nichterschienen", "storno", "absage", "buchungsnr", "treffpunkt", "preis",
                              "kategorie", "reserviertbis", "herkunft", "exportiert", "fuehrungenaltersstruktur",
                              "gruppenbeschreibung", "honorarmittelzaehler", "bemerkungen", "gesamtpreisspalte",
                              "gebuchteguidesspalte", "honorar", "gruppenland"};
    TMasseneinfuegen f(db, "fuehrungen", spalten);
    TMasseneinfuegen gf(db, "guidefuehrungen", {"fuehrung", "guide"});
    // Booking numbers count per year, so the third tour of a year Y gets "3/Y".
    QHash<int, int> nummern;  // booking numbers per year
    for (int i = 1; i <= anzahlTouren; ++i) {
      // Spread evenly over the days; weekends carry fewer tours.
      QDate tag = anfang.addDays(qint64(i - 1) * tage / anzahlTouren);
      if (tag.dayOfWeek() >= 6 && anteil(0.6))
        tag = tag.addDays(8 - tag.dayOfWeek());
      // Start times run from 08:00 in 15-minute steps up to 16:00. Tours last 1 to 3 hours in
      // half-hour steps.
      const QDateTime von = zeitpunkt(tag, 8 * 60 + 15 * zahl(0, 32));
      const QDateTime bis = von.addSecs(60 * 30 * zahl(2, 6));
      // Past and future are measured against today, so only past tours can be paid, cancelled as
      // no-show or marked exported.
      const bool vergangen = tag < heute;
      const int teilnehmer = zahl(5, 35);
      const double preis = double(zahl(3, 15) * 10);
      const QString zahlungsart = eins(zahlungsarten);
      const bool bezahlt = vergangen && anteil(0.85);
      // About 88% of tours get a main guide; the rest get NULL as guidenr.
      const int guide = anteil(0.88) ? zahl(1, anzahlGuides) : 0;
      // The creation time is 3 to 120 days before the start and up to another 10 hours earlier.
      const QDateTime angelegt = von.addDays(-zahl(3, 120)).addSecs(-zahl(0, 36000));
      // gruppennr is drawn only from the plain addresses, 1 to anzahlAdressen, never from the
      // contact persons.
      f.zeile({i, von, bis, von.addSecs(-1800), oderNull(anteil(0.93), zahl(1, anzahlAdressen)), oderNull(guide > 0, guide),
               oderNull(anteil(0.98), zahl(1, anzahlThemen)), QVariant(), zahl(1, 20), angelegt, angelegt.addDays(zahl(0, 3)),
               zahlungsart, oderNull(bezahlt, von.date().addDays(zahl(0, 30))), bezahlt ? 1 : 0, teilnehmer,
               teilnehmer - zahl(0, 3), "Bildung", anteil(0.8) ? "deutsch" : eins(sprachen),
               oderNull(anteil(0.95), anteil(0.85) ? 1 : 0), oderNull(anteil(0.9), anteil(0.2) ? 1 : 0),
               oderNull(anteil(0.9), vergangen && anteil(0.02) ? 1 : 0), oderNull(anteil(0.85), anteil(0.03) ? 1 : 0),
               oderNull(anteil(0.85), anteil(0.03) ? 1 : 0),
               QStringLiteral("%1/%2").arg(++nummern[tag.year()]).arg(tag.year()),
               QStringLiteral("Treffpunkt %1").arg(zahl(1, 10)), preis, oderNull(anteil(0.3), QStringLiteral("Kategorie %1").arg(zahl(1, 10))),
               oderNull(!vergangen && anteil(0.2), tag.addDays(-zahl(1, 20))), zahl(1, 5),
               oderNull(vergangen && anteil(0.6), QDateTime(von.date().addDays(zahl(1, 40)), QTime(0, 0))), zahl(1, 6),
               oderNull(anteil(0.5), QStringLiteral("Klasse %1%2").arg(zahl(1, 13)).arg(QChar(char16_t(u'a' + zahl(0, 3))))),
               zahl(1, 4), oderNull(anteil(0.3), eins(bemerkungen)), preis * teilnehmer / 10.0,
               oderNull(guide > 0, QStringLiteral("Guide %1").arg(guide)), double(zahl(40, 120)), "Deutschland"});
      // About 15% of tours with a main guide get one or two extra guides, drawn from all guides.
      if (guide > 0 && anteil(0.15))
        for (int k = 0, n = zahl(1, 2); k < n; ++k)
          gf.zeile({i, zahl(1, anzahlGuides)});
    }
  }

  // 30 rooms and their bookings; every fourth belongs to a tour.
  {
    TMasseneinfuegen r(db, "raeume", {"zaehler", "bezeichnung", "nummer", "stockwerk", "farbe", "nichtverfuegbarvon",
                                      "nichtverfuegbarbis"});
    // Rooms 10, 20 and 30 are unavailable from 10 days ago until 20 days ahead, counted from
    // today.
    for (int i = 1; i <= 30; ++i) {
      const bool gesperrt = i % 10 == 0;
      r.zeile({i, QStringLiteral("Raum %1").arg(i), QString::number(100 + i), QString::number(i % 4), zahl(0, 0xFFFFFF),
               oderNull(gesperrt, zeitpunkt(heute.addDays(-10), 0)), oderNull(gesperrt, zeitpunkt(heute.addDays(20), 0))});
    }
    TMasseneinfuegen b(db, "raumbelegungen", {"zaehler", "raumnr", "von", "bis", "gruppennr", "teilnehmerzahl",
                                              "artderveranstaltung", "zahlungsart", "herkunft", "thema", "angelegtam"});
    TMasseneinfuegen fr(db, "fuehrungenraeume", {"fuehrung", "raumbuchung"});
    const int anzahlBelegungen = proJahre(20000);
    for (int i = 1; i <= anzahlBelegungen; ++i) {
      // Bookings are spread evenly over the span, the same way as the tours.
      const QDate tag = anfang.addDays(qint64(i - 1) * tage / anzahlBelegungen);
      const QDateTime von = zeitpunkt(tag, 8 * 60 + 30 * zahl(0, 18));
      // A few bookings run over night or several days.
      const QDateTime bis = anteil(0.03) ? von.addDays(zahl(1, 3)) : von.addSecs(60 * 30 * zahl(1, 8));
      b.zeile({i, zahl(1, 30), von, bis, oderNull(anteil(0.8), zahl(1, anzahlAdressen)), zahl(5, 80),
               anteil(0.5) ? "Seminar" : "Führung", eins(zahlungsarten), zahl(1, 5), eins(themenwoerter), von.addDays(-10)});
      // Every fourth booking is linked to a random tour out of all anzahlTouren.
      if (i % 4 == 0)
        fr.zeile({zahl(1, anzahlTouren), i});
    }
  }

  // History rows.
  {
    TMasseneinfuegen h(db, "nutzerhistorie", {"nutzer", "datum", "vorgang", "datensatzzaehler", "tabellenname", "pcname",
                                              "feldname", "feldwert", "neuerfeldwert"});
    const QStringList felder{"von", "bis", "teilnehmerzahl", "name", "strasse", "guidenr", "bemerkungen", "preis"};
    const int anzahlHistorie = proJahre(200000);
    for (int i = 0; i < anzahlHistorie; ++i) {
      // art runs from 0 to 9. Values 0 to 5 (60%) go to fuehrungen, 6 to 8 (30%) to gruppen and 9
      // (10%) to guides. The key is drawn from that table's id range.
      const int art = zahl(0, 9);
      const QString tabelle = art < 6 ? "fuehrungen" : art < 9 ? "gruppen" : "guides";
      const int schluessel = tabelle == "fuehrungen" ? zahl(1, anzahlTouren)
                             : tabelle == "gruppen"  ? zahl(1, anzahlAdressen)
                                                     : zahl(1, anzahlGuides);
      const bool geaendert = anteil(0.8);
      // Dates are spread evenly over the span, with times between 07:00 and 19:00. Only changed
      // records get a field name and an old and new value.
      h.zeile({QStringLiteral("nutzer%1").arg(zahl(1, 20)), zeitpunkt(anfang.addDays(qint64(i) * tage / anzahlHistorie), zahl(420, 1140)),
               geaendert ? QStringLiteral("Datensatz geändert") : QStringLiteral("Datensatz angelegt"), schluessel, tabelle,
               QStringLiteral("PC%1").arg(zahl(1, 12)), oderNull(geaendert, eins(felder)),
               oderNull(geaendert, QString::number(zahl(1, 500))), oderNull(geaendert, QString::number(zahl(1, 500)))});
    }
  }

  // Visitor counts: two count points a day.
  {
    TMasseneinfuegen s(db, "statistikeingaben", {"datum", "besucheranzahl", "besucherzaehlpunkt", "besucherkategorie",
                                                 "herkunft", "angelegtam", "angelegtvon"});
    // Two rows for each day from anfang to ende inclusive. They are dated at 18:00 and created at
    // 19:00 by nutzer1.
    for (int t = 0; t <= tage; ++t)
      for (int p = 1; p <= 2; ++p)
        s.zeile({zeitpunkt(anfang.addDays(t), 18 * 60), zahl(0, 900), p, zahl(1, 3), zahl(1, 5), zeitpunkt(anfang.addDays(t), 19 * 60),
                 "nutzer1"});
  }

  // Each table is analysed once all data is committed; the results are not checked.
  for (const QString &t : tabellen) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("ANALYZE TABLE `%1`").arg(t));
  }
  aus << "fertig in " << uhr.elapsed() / 1000.0 << " s" << Qt::endl;
  return 0;
}
