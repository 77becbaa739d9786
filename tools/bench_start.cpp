// Times the start of the program on the data set of gen-data: from the trial connection to
// the painted main menu, as the program runs it (single login as the user of the operating
// system), against the floor: one connection, one statement and one painted window of the
// menu's size. Also shows the opening of the data module on its own. Prints medians in ms.
//
//   bench_start <socket> <datenbank> [laeufe]
//
// The database gets a superuser named like the user of the operating system when it has none.
#include "Benchumgebung.h"
#include "app/Programmstart.h"
#include "core/Anmeldungen.h"
#include "core/Datenbanken.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream aus(stdout);

[[noreturn]] void abbrechen(const QString &text) {
  QTextStream(stderr) << "bench_start: " << text << Qt::endl;
  std::exit(1);
}

double median(std::vector<double> werte) {
  std::sort(werte.begin(), werte.end());
  const size_t n = werte.size();
  return n % 2 ? werte[n / 2] : (werte[n / 2 - 1] + werte[n / 2]) / 2.0;
}

double messen(int laeufe, const std::function<double()> &f) {
  std::vector<double> zeiten;
  for (int i = 0; i <= laeufe; ++i) {  // the first run warms the caches
    const double ms = f();
    if (i > 0)
      zeiten.push_back(ms);
  }
  return median(zeiten);
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void malen(QWidget &w) {
  w.repaint();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char **argv) {
  Benchumgebung::setzen();
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const std::optional<Benchumgebung::TAufruf> aufruf = Benchumgebung::aufruf(app.arguments().mid(1), "bench_start");
  if (!aufruf)
    return 2;
  const QStringList args{aufruf->socket, aufruf->datenbank};
  const int laeufe = aufruf->laeufe;
  Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });

  TVerbindungsdaten daten;
  daten.server = args[0];
  daten.benutzer = Windowsbenutzernameermitteln();  // the private server knows the OS user by its socket
  daten.datenbank = args[1];
  {
    TVerbindung v;
    if (!v.verbinden(daten))
      abbrechen(v.letzterFehler());
    const QString name = Singleloginname(Windowsbenutzernameermitteln());
    if (v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM nutzer WHERE benutzername = ?"), {name}).toInt() == 0 &&
        v.aendern(QStringLiteral("INSERT INTO nutzer (benutzername, name, superuser) VALUES (?, ?, 1)"), {name, name}) < 0)
      abbrechen(v.letzterFehler());
  }

  // A program folder of its own: config.ini names the server and logs the OS user in.
  QTemporaryDir ordner;
  if (!ordner.isValid())
    abbrechen(QStringLiteral("kein temporärer Ordner"));
  Programmordnersetzen(ordner.path());
  {
    TIniFile ini(Konfigurationsdatei());
    ini.writeString(QStringLiteral("SQL"), QStringLiteral("Server"), daten.server);
    ini.writeString(QStringLiteral("SQL"), QStringLiteral("User"), daten.benutzer);
    ini.writeString(QStringLiteral("SQL"), QStringLiteral("Datenbankname"), daten.datenbank);
    ini.writeString(QStringLiteral("SQL"), QStringLiteral("Provider"), QStringLiteral("MySQL"));
    ini.writeString(QStringLiteral("user"), QStringLiteral("SingleLogin"), QStringLiteral("1"));
    if (!ini.speichern())
      abbrechen(QStringLiteral("config.ini nicht geschrieben"));
  }

  const int adressen = [&] {
    TVerbindung v;
    v.verbinden(daten);
    return v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppen")).toInt();
  }();
  aus << adressen << " Adressen, Median aus " << laeufe << " Läufen, Zeiten in ms" << Qt::endl;

  QSize menuegroesse;
  std::vector<double> oeffnenZeiten;
  const double programm = messen(laeufe, [&] {
    QElapsedTimer t;
    t.start();
    TProgrammlauf lauf;
    if (!Programmstarten(lauf))
      abbrechen(QStringLiteral("Der Start endete vor dem Hauptmenü."));
    malen(*lauf.menue);
    const double gesamt = ms(t);
    menuegroesse = lauf.menue->size();
    // The data module once more, on its own.
    QElapsedTimer teil;
    teil.start();
    TDatenbank zweite;
    if (!zweite.oeffnen())
      abbrechen(zweite.letzterFehler());
    oeffnenZeiten.push_back(ms(teil));
    zweite.schliessen();
    lauf.menue->hide();
    Programmbeenden(lauf);
    return gesamt;
  });
  oeffnenZeiten.erase(oeffnenZeiten.begin());

  // The floor: what any program of this kind does before its first window.
  const double boden = messen(laeufe, [&] {
    QElapsedTimer t;
    t.start();
    TVerbindung v;
    if (!v.verbinden(daten) || v.einzelwert(QStringLiteral("SELECT 1")).toInt() != 1)
      abbrechen(v.letzterFehler());
    QWidget fenster;
    fenster.resize(menuegroesse);
    fenster.show();
    malen(fenster);
    return ms(t);
  });

  aus << QString("%1 %2 %3 %4").arg("Start bis zum gemalten Hauptmenü", -40).arg("Boden", 8).arg("Programm", 9).arg("Verh.", 6)
      << Qt::endl;
  aus << QString("%1 %2 %3 %4").arg("", -40).arg(boden, 8, 'f', 1).arg(programm, 9, 'f', 1).arg(programm / boden, 6, 'f', 1)
      << Qt::endl;
  aus << "  darin das Datenmodul öffnen: " << QString::number(median(oeffnenZeiten), 'f', 1) << " ms" << Qt::endl;
  return 0;
}
