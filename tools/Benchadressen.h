#pragma once
// The addresses the measuring tools write as a large import brings them, and the address list's
// free-text search as the list runs it.
#include "core/Datenbanken.h"
#include "core/Datenbanksicherung.h"
#include "core/Schema.h"
#include "core/Tools.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

#include <QString>
#include <QTextStream>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace Benchadressen {

struct TFall {
  QString name;
  QStringList felder;                                  // of gruppen, in the workbook's column order
  std::function<QString(int zeile, int spalte)> zelle;  // the workbook's text of a cell
  int zeilen = 0;
  QStringList suchtexte;  // typed into the address list's free-text search
};

inline const QStringList orte{"Berlin", "Potsdam", "Hamburg", "München", "Köln", "Leipzig", "Dresden", "Rostock", "Kiel", "Cottbus"};
inline const QStringList strassen{"Hauptstraße", "Schulstraße", "Gartenweg", "Bahnhofstraße", "Lindenallee", "Am Markt", "Kirchgasse"};
inline const QStringList arten{"Grundschule", "Gymnasium", "Oberschule", "Volkshochschule", "Seniorenclub", "Kita", "Verein"};
inline const QStringList vornamen{"Anna", "Bernd", "Clara", "Dieter", "Elif", "Felix", "Greta", "Hans", "Ida", "Jonas", "Jürgen"};
inline const QStringList nachnamen{"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schäfer"};

// 20,000 institutions: their business block.
inline TFall institutionen() {
  TFall f;
  f.name = QStringLiteral("20.000 Adressen × 7");
  f.zeilen = 20000;
  f.suchtexte = {"gymnasium am gartenweg", "einrichtung-4711", "köln"};
  f.felder = {"organisation", "strassedienst", "plzdienst", "ortdienst", "teldienst", "email1dienst", "institution"};
  f.zelle = [](int r, int s) -> QString {
    switch (s) {
    case 0: return arten[r % arten.size()] + QStringLiteral(" am ") + strassen[(r / 7) % strassen.size()] + QLatin1Char(' ') + QString::number(r);
    case 1: return strassen[r % strassen.size()] + QLatin1Char(' ') + QString::number(1 + r % 180);
    case 2: return QString::number(10000 + (r * 37) % 89999);
    case 3: return orte[r % orte.size()];
    case 4: return QStringLiteral("030 ") + QString::number(4000000 + r);
    case 5: return QStringLiteral("info@einrichtung-") + QString::number(r) + QStringLiteral(".example");
    default: return QStringLiteral("ja");
    }
  };
  return f;
}

// 150,000 addresses of 28 columns: a person, a private and a business block; six texts of each
// row its own, the others from short lists.
inline TFall adressen() {
  TFall f;
  f.name = QStringLiteral("150.000 Adressen × 28");
  f.zeilen = 150000;
  f.suchtexte = {"fischer-100042", "lindenstraße 10004", "kiel"};
  f.felder = {"anrede",       "titel",        "vorname",  "name",        "position",     "abteilung",    "organisation",
              "organisation2", "strasse",      "plz",      "ort",         "land",         "staat",        "telefon",
              "handy",        "fax",          "email",    "homepage",    "strassedienst", "plzdienst",   "ortdienst",
              "landdienst",   "teldienst",    "handydienst", "email1dienst", "homepagedienst", "sprache", "institution"};
  f.zelle = [](int r, int s) -> QString {
    const QString nr = QString::number(100000 + r);
    switch (s) {
    case 0: return r % 2 ? QStringLiteral("Frau") : QStringLiteral("Herr");
    case 1: return r % 9 ? QString() : QStringLiteral("Dr.");
    case 2: return vornamen[r % vornamen.size()];
    case 3: return nachnamen[(r / 11) % nachnamen.size()] + QLatin1Char('-') + nr;
    case 4: return QStringLiteral("Leitung");
    case 5: return QStringLiteral("Klasse 4b, Frau Dr. Schulze-") + nr;
    case 6: return QStringLiteral("Förderverein der Schule ") + nr;
    case 7: return arten[r % arten.size()];
    case 8: return QStringLiteral("Lindenstraße ") + nr;
    case 9: return QString::number(10000 + (r * 37) % 89999);
    case 10: return orte[r % orte.size()];
    case 11: return QStringLiteral("Berlin");
    case 12: return QStringLiteral("Deutschland");
    case 13: return QStringLiteral("0351 4") + nr;
    case 14: return QStringLiteral("0170 5551234");
    case 15: return QString();
    case 16: return QStringLiteral("a.mustermann@grundschule-am-see.de/") + nr;
    case 17: return QStringLiteral("www.grundschule-am-see.de");
    case 18: return strassen[r % strassen.size()] + QStringLiteral(" 1");
    case 19: return QStringLiteral("10115");
    case 20: return orte[(r + 3) % orte.size()];
    case 21: return QStringLiteral("Berlin");
    case 22: return QStringLiteral("030 1234567");
    case 23: return QString();
    case 24: return QStringLiteral("sekretariat@grundschule-am-see.de");
    case 25: return QStringLiteral("www.foerderverein.example");
    case 26: return QStringLiteral("deutsch");
    default: return r % 3 ? QStringLiteral("nein") : QStringLiteral("ja");
    }
  };
  return f;
}

// The address list's free-text search as the list opens it (both kinds, no empty rows, sorted
// by name): the statement built and run, the first screen of rows read. The hits, -1 when the
// statement failed.
inline int listensuche(TDatenbank &d, const QString &text) {
  TGruppenfilter f;
  f.sortierung = QStringLiteral("Namespalte");
  f.leeredatensaetzenichtanzeigen = true;
  f.allgeminerfilter = text;
  if (!d.SQLGruppenausfuehren(f))
    return -1;
  const int treffer = d.SQLGruppen.anzahl();
  int gelesen = 0;
  for (int r = 0; r < std::min(40, treffer); ++r)
    for (int c = 0; c < d.SQLGruppen.columnCount(); ++c)
      gelesen += d.SQLGruppen.wert(r, c).isNull() ? 0 : 1;
  (void)gelesen;
  return treffer;
}

// A database of the program's schema for the tool's run, when none of that name exists: the
// error text, empty when it was made.
inline QString datenbankAnlegen(const TVerbindungsdaten &daten, const QString &datenbank) {
  {
    TVerbindung server;
    if (!server.verbinden(daten))
      return server.letzterFehler();
    if (server.einzelwert(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"), {datenbank}).toInt() > 0)
      return QStringLiteral("Die Datenbank %1 gibt es schon; das Werkzeug legt seine eigene an.").arg(datenbank);
    if (server.aendern(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(datenbank)) < 0)
      return server.letzterFehler();
  }
  TVerbindungsdaten mit = daten;
  mit.datenbank = datenbank;
  TVerbindung v;
  if (!v.verbinden(mit))
    return v.letzterFehler();
  QList<TSQLAnweisung> anweisungen;
  QString fehler;
  if (!SQLAnweisungenzerlegen(Datenbankschema(), anweisungen, &fehler))
    return fehler;
  for (const TSQLAnweisung &a : std::as_const(anweisungen)) {
    QSqlQuery q = v.neueAbfrage();
    if (!q.exec(a.text))
      return a.text.left(80);
  }
  return {};
}

inline void datenbankLoeschen(const TVerbindungsdaten &daten, const QString &datenbank) {
  TVerbindung server;
  if (server.verbinden(daten))
    server.aendern(QStringLiteral("DROP DATABASE `%1`").arg(datenbank));
}

// What the tool drops when it stops: its database, once datenbankOeffnen made it.
inline std::function<void()> aufraeumen;

// Stops the tool with the text on standard error, its database dropped.
[[noreturn]] inline void abbrechen(const char *werkzeug, const QString &text) {
  QTextStream(stderr) << werkzeug << ": " << text.left(400) << Qt::endl;
  if (aufraeumen)
    aufraeumen();
  std::exit(1);
}

inline double median(std::vector<double> werte) {
  std::sort(werte.begin(), werte.end());
  const size_t n = werte.size();
  return n % 2 ? werte[n / 2] : (werte[n / 2 - 1] + werte[n / 2]) / 2.0;
}

// The tool's own database on the private server of the socket (which knows the OS user by it),
// made from the program's schema and opened in d with its address table; aufraeumen then drops
// it. The text of what failed, empty when it is open.
inline QString datenbankOeffnen(TDatenbank &d, const QString &socket, const QString &name) {
  TVerbindungsdaten daten;
  daten.server = socket;
  daten.benutzer = Windowsbenutzernameermitteln();
  const QString datenbank = QString(name).remove(QLatin1Char('`'));
  if (const QString fehler = datenbankAnlegen(daten, datenbank); !fehler.isEmpty())
    return fehler;
  aufraeumen = [daten, datenbank] { datenbankLoeschen(daten, datenbank); };
  daten.datenbank = datenbank;
  if (!d.Connection.verbinden(daten))
    return d.Connection.letzterFehler();
  if (!d.Gruppen.oeffnen())
    return d.Gruppen.letzterFehler();
  return {};
}

} // namespace Benchadressen
