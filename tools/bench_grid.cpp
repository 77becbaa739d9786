// Times the grids with 50,000 rows: opening and first paint, scrolling to the end,
// and the .xlsx export (optionally the PDF list too).
//
//   bench_grid [--zeilen N] [--socket PFAD] [--pdf]
//
// With a MariaDB socket (--socket or VELMOR_TEST_SOCKET) the data grid runs over a
// temporary table filled on the server; without one only the string grid (cells in
// memory) is measured.

#include "components/TMSDBFalkonGrid.h"
#include "components/TMSFalkonGrid.h"
#include "core/Tools.h"
#include "platform/Verbindung.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
QTextStream aus(stdout);

// Counts the paints of a view's viewport.
struct Malzaehler : QObject {
  int anzahl = 0;
  // Returning false lets every event, paints included, go on to the viewport, so counting never
  // stops the grid from drawing.
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint)
      ++anzahl;
    return false;
  }
};

// restart() returns the time since the last start or restart and starts again, so each report line
// shows only the step since the previous line, with one timer running through all steps.
qint64 ms(QElapsedTimer &t) { return t.restart(); }

// Shows the grid and waits for the first paint of its rows.
template <typename Grid>
void anzeigen(Grid &grid, Malzaehler &maler) {
  grid.resize(1200, 700);
  grid.viewport()->installEventFilter(&maler);
  grid.show();
  QElapsedTimer warten;
  warten.start();
  // Events are handled in slices of 20 ms until the first paint is counted, giving up after 3000
  // ms.
  while (maler.anzahl == 0 && warten.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (maler.anzahl == 0)
    grid.grab();  // no window system that exposes it: render it
}

template <typename Grid>
void ansEnde(Grid &grid, Malzaehler &maler) {
  const int vorher = maler.anzahl;
  // repaint() paints at once instead of queuing, so the scroll and the paint of the last rows both
  // fall into the timed step.
  grid.scrollToBottom();
  grid.viewport()->repaint();
  // An unchanged count means the viewport was never painted on screen; grab() then renders it so
  // drawing the last rows is still timed.
  if (maler.anzahl == vorher)
    grid.grab();
}

void datengitter(const QString &socket, int zeilen, bool pdf, const QString &ordner) {
  TVerbindung v;
  TVerbindungsdaten d;
  d.server = socket;
  d.benutzer = Windowsbenutzernameermitteln();  // the private server knows the OS user by its socket
  if (!v.verbinden(d)) {
    aus << "Keine Verbindung: " << v.letzterFehler() << Qt::endl;
    return;
  }
  // The session's recursion limit is raised so the recursive statement below can count up to the
  // requested number of rows.
  if (v.aendern(QStringLiteral("CREATE DATABASE IF NOT EXISTS velmor_bench")) < 0 ||
      v.aendern(QStringLiteral("USE velmor_bench")) < 0 ||
      v.aendern(QStringLiteral("SET SESSION max_recursive_iterations = 1000000")) < 0 ||
      v.aendern(QStringLiteral("CREATE TEMPORARY TABLE liste (zaehler INT PRIMARY KEY, name VARCHAR(60), ort VARCHAR(60), "
                               "von DATETIME, teilnehmer INT, gesamtpreis DECIMAL(10,2), bemerkung VARCHAR(200))")) < 0) {
    aus << "Tabelle nicht angelegt: " << v.letzterFehler() << Qt::endl;
    return;
  }
  QElapsedTimer t;
  t.start();
  // All rows come from one server-side statement counting i from 1 to zeilen; for i = 98 the row
  // holds "Gruppe 98", "Ort 1", 8 participants and a price of 122.50.
  v.aendern(QStringLiteral("INSERT INTO liste WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "SELECT i, CONCAT('Gruppe ', i), CONCAT('Ort ', i % 97), '2026-01-01' + INTERVAL i MINUTE, i % 30, "
                           "i * 1.25, CONCAT('Bemerkung zur Führung ', i) FROM n"),
            {zeilen});
  aus << "Datengitter (temporäre MariaDB-Tabelle, " << zeilen << " Zeilen)" << Qt::endl;
  // The timer started just before the insert, so this shows only the time to fill the table.
  aus << "  Tabelle gefüllt:          " << ms(t) << " ms" << Qt::endl;

  TTMSDBFalkonGrid grid;
  Malzaehler maler;
  // With the value 0 the condition keeps every row, since the keys start at 1.
  grid.oeffnen(v, QStringLiteral("SELECT * FROM liste WHERE zaehler > ?"), {0});
  anzeigen(grid, maler);
  aus << "  Öffnen und erstes Bild:   " << ms(t) << " ms (" << grid.zeilenanzahl() << " Zeilen, " << maler.anzahl
      << " Bild)" << Qt::endl;
  ansEnde(grid, maler);
  aus << "  Ans Ende geblättert:      " << ms(t) << " ms, letzte Zeile: " << grid.zellentext(1, grid.zeilenanzahl() - 1)
      << Qt::endl;
  const QString xlsx = ordner + QStringLiteral("/daten.xlsx");
  QString fehler;
  const bool ok = grid.xlsxSchreiben(xlsx, &fehler);
  // The file size is divided by 1024 in integer arithmetic, so it is whole KiB rounded down.
  aus << "  xlsx-Export:              " << ms(t) << " ms, " << (ok ? QString::number(grid.zeilenanzahl()) + " Zeilen, "
                                                                        + QString::number(QFileInfo(xlsx).size() / 1024) + " KiB"
                                                                  : fehler)
      << Qt::endl;
  if (pdf) {
    const bool pdfOk = grid.createpdf(ordner + QStringLiteral("/daten.pdf"), &fehler);
    aus << "  PDF-Liste:                " << ms(t) << " ms " << (pdfOk ? QString() : fehler) << Qt::endl;
  }
  v.aendern(QStringLiteral("DROP DATABASE velmor_bench"));
}

void stringgitter(int zeilen, const QString &ordner) {
  aus << "Stringgitter (Zellen im Speicher, " << zeilen << " Zeilen)" << Qt::endl;
  QElapsedTimer t;
  t.start();
  TTMSFalkonGrid grid;
  grid.setColCount(7);
  // Row 0 holds the header, so the grid needs one row more than the data; setCells takes the
  // column first, then the row.
  grid.setRowCount(zeilen + 1);
  const QStringList kopf{"Nr", "Name", "Ort", "Von", "Teilnehmer", "Preis", "Bemerkung"};
  for (int c = 0; c < kopf.size(); ++c)
    grid.setCells(c, 0, kopf[c]);
  for (int r = 1; r <= zeilen; ++r) {
    grid.setCells(0, r, QString::number(r));
    grid.setCells(1, r, QStringLiteral("Gruppe %1").arg(r));
    grid.setCells(2, r, QStringLiteral("Ort %1").arg(r % 97));
    // The minute is r % 60, padded to two digits: r = 7 gives "01.01.2026 10:07".
    grid.setCells(3, r, QStringLiteral("01.01.2026 10:%1").arg(r % 60, 2, 10, QLatin1Char('0')));
    grid.setCells(4, r, QString::number(r % 30));
    // The price uses a decimal comma inside the tags: r = 3 gives "<fnumber>3,75</fnumber>".
    grid.setCells(5, r, QStringLiteral("<fnumber>%1</fnumber>").arg(QString::number(r * 1.25, 'f', 2).replace('.', ',')));
    grid.setCells(6, r, QStringLiteral("Bemerkung zur Führung %1").arg(r));
  }
  aus << "  Gefüllt:                  " << ms(t) << " ms" << Qt::endl;
  Malzaehler maler;
  anzeigen(grid, maler);
  aus << "  Erstes Bild:              " << ms(t) << " ms (" << maler.anzahl << " Bild)" << Qt::endl;
  ansEnde(grid, maler);
  aus << "  Ans Ende geblättert:      " << ms(t) << " ms (" << maler.anzahl << " Bilder), letzte Zeile: "
      << grid.Cells(1, grid.RowCount() - 1) << Qt::endl;
  const QString xlsx = ordner + QStringLiteral("/zellen.xlsx");
  QString fehler;
  const bool ok = grid.SaveASXLS(xlsx, QString(), true, false, &fehler);
  aus << "  xlsx-Export:              " << ms(t) << " ms, "
      << (ok ? QString::number(zeilen) + " Zeilen, " + QString::number(QFileInfo(xlsx).size() / 1024) + " KiB" : fehler)
      << Qt::endl;
}
}

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  int zeilen = 50000;
  // The environment variable is only the default; a later --socket argument replaces it.
  QString socket = qEnvironmentVariable("VELMOR_TEST_SOCKET");
  bool pdf = false;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--zeilen") && i + 1 < args.size())
      zeilen = qMax(1, args[++i].toInt());
    else if (args[i] == QLatin1String("--socket") && i + 1 < args.size())
      socket = args[++i];
    else if (args[i] == QLatin1String("--pdf"))
      pdf = true;
  }
  // The directory and the exported files in it are removed when this object is destroyed at the
  // end of main.
  QTemporaryDir ordner;
  if (!socket.isEmpty())
    datengitter(socket, zeilen, pdf, ordner.path());
  else
    aus << "Datengitter übersprungen: kein MariaDB-Socket (--socket oder VELMOR_TEST_SOCKET)." << Qt::endl;
  // The string grid needs no server, so it is measured on every run.
  stringgitter(zeilen, ordner.path());
  return 0;
}
