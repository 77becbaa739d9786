/*
 * Checks against a test database that the program's list windows keep the user's current row when
 * they read their data again. init reloads kDaten before each test, sets the clock (Uhr) to 9:00
 * on kTag and resets Konfig. zeileBleibt is driven by zeileBleibt_data: each row gives a
 * TListenweg that says how to open a window, find its list, read its row keys and read it again,
 * and optionally how another connection deletes a row. The test selects the third row, reads
 * again, deletes rows from a second connection and compares the current key after each read. The
 * last two tests let another session change a booking or a tour first, then check that the refused
 * delete leaves rows and selection in place.
 */
#include "Fremdsitzung.h"
#include "Modaldialog.h"
#include "Testdatenbank.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/WebbuchungsanfragenUnit.h"
#include "administration/Benutzerverwaltung.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Nachschlageliste.h"
#include "core/Zeilenloeschen.h"
#include "planning/Fuehrungslist.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "resources/Erinnerungen.h"
#include "resources/Guideanwesenddetails.h"
#include "resources/Guides.h"
#include "resources/Guidezeitdetails.h"
#include "resources/Infoforum.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumliste.h"
#include "resources/Raumplanungsliste.h"
#include "resources/Reservierungen.h"
#include "resources/Themenliste.h"
#include "statistics/Nutzerhistorienliste.h"
#include "statistics/Statistikeingabe.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The one day every fixture row falls on. The date fields of the lists and the clock in init are
// set to it, so each list shows exactly its five rows.
const QDate kTag(2026, 5, 11);

// Five rows in every list, all on Monday 11 May 2026 (a week, a month, the next three days).
// Tour 3 holds room booking 51, the first row of the booking list.
const char *kDaten = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM guides; DELETE FROM guidethemen; DELETE FROM guidefuehrungen;
DELETE FROM gruppen; DELETE FROM herkunft; DELETE FROM herkunftzuordnung; DELETE FROM raeume; DELETE FROM raumbelegungen;
DELETE FROM fuehrungenraeume; DELETE FROM nutzer; DELETE FROM nutzerhistorie; DELETE FROM statistikeingaben;
DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit; DELETE FROM infos; DELETE FROM webbuchungsanfrage;
DELETE FROM webbuchungsanfrageangebote; DELETE FROM anreise; DELETE FROM gruppenbrechtigungen;
INSERT INTO nutzer (zaehler, benutzername, name, superuser) VALUES
 (1, 'anna', 'Anna Admin', 1), (2, 'bert', 'Bert Berg', 0), (3, 'carl', 'Carl Chef', 0), (4, 'dora', 'Dora Dach', 0),
 (5, 'emil', 'Emil Eck', 0);
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, preis, laenge, ausgeblendet) VALUES
 (1, 'Altstadt', 'Altstadt', 5, 1, 0), (2, 'Burg', 'Burg', 5, 1, 0), (3, 'Dom', 'Dom', 5, 1, 0), (4, 'Hafen', 'Hafen', 5, 1, 0),
 (5, 'Museum', 'Museum', 5, 1, 0);
INSERT INTO guides (zaehler, name, vorname, mo, di, mi, do, fr, sa, so, ausgeschieden, nichtanwesend) VALUES
 (1, 'Noch niemand', NULL, 1, 1, 1, 1, 1, 1, 1, 0, 0), (2, 'Berger', 'Bea', 1, 1, 1, 1, 1, 1, 1, 0, 0),
 (3, 'Claus', 'Cem', 1, 1, 1, 1, 1, 1, 1, 0, 0), (4, 'Dietz', 'Dana', 1, 1, 1, 1, 1, 1, 1, 0, 0),
 (5, 'Ernst', 'Eva', 1, 1, 1, 1, 1, 1, 1, 0, 0);
INSERT INTO gruppen (zaehler, institution, organisation, name, vorname, geburtsdatum, geberinnerung) VALUES
 (10, 0, NULL, 'Adler', 'Anton', '1980-05-11', 1), (11, 0, NULL, 'Bär', 'Berta', '1981-05-11', 1),
 (12, 0, NULL, 'Dachs', 'Dirk', '1982-05-12', 1), (13, 0, NULL, 'Elch', 'Ella', '1983-05-12', 1),
 (14, 0, NULL, 'Fuchs', 'Fritz', '1984-05-13', 1);
INSERT INTO raeume (zaehler, nummer, bezeichnung) VALUES (1, '101', 'Saal A'), (2, '102', 'Saal B'), (3, '103', 'Saal C'),
 (4, '104', 'Saal D'), (5, '105', 'Saal E');
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, gruppennr, bemerkungen, angelegtvonnutzernr, angelegtam) VALUES
 (51, 1, '2026-05-11 08:00', '2026-05-11 09:00', 10, 'Führung 3', 1, '2026-04-01 10:51:00'),
 (52, 2, '2026-05-11 09:00', '2026-05-11 10:00', 11, NULL, 1, '2026-04-01 10:52:00'),
 (53, 3, '2026-05-11 10:00', '2026-05-11 11:00', 12, NULL, 1, '2026-04-01 10:53:00'),
 (54, 4, '2026-05-11 11:00', '2026-05-11 12:00', 13, NULL, 1, '2026-04-01 10:54:00'),
 (55, 5, '2026-05-11 12:00', '2026-05-11 13:00', 14, NULL, 1, '2026-04-01 10:55:00');
INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, preis, raumbelegungszaehler, reserviertbis,
 bestaetigt, storno, absage) VALUES
 (1, '2026-05-11 08:00', '2026-05-11 09:00', 1, 10, 2, 10, 5, NULL, '2026-05-15', 0, 0, 0),
 (2, '2026-05-11 09:00', '2026-05-11 10:00', 2, 11, 3, 10, 5, NULL, '2026-05-15', 0, 0, 0),
 (3, '2026-05-11 10:00', '2026-05-11 11:00', 3, 12, 4, 10, 5, 51, '2026-05-15', 0, 0, 0),
 (4, '2026-05-11 11:00', '2026-05-11 12:00', 4, 13, 5, 10, 5, NULL, '2026-05-15', 0, 0, 0),
 (5, '2026-05-11 12:00', '2026-05-11 13:00', 5, 14, 2, 10, 5, NULL, '2026-05-15', 0, 0, 0);
INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (3, 51);
INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl) VALUES
 (1, '2026-05-11 08:00', 10), (2, '2026-05-11 09:00', 20), (3, '2026-05-11 10:00', 30), (4, '2026-05-11 11:00', 40),
 (5, '2026-05-11 12:00', 50);
INSERT INTO nutzerhistorie (zaehler, nutzer, datum, vorgang, datensatzzaehler, tabellenname, feldname, feldwert, neuerfeldwert) VALUES
 (1, 'anna', '2026-05-11 08:00', 'Änderung', 10, 'gruppen', 'name', 'a', 'b'),
 (2, 'anna', '2026-05-11 08:01', 'Änderung', 10, 'gruppen', 'name', 'b', 'c'),
 (3, 'anna', '2026-05-11 08:02', 'Änderung', 10, 'gruppen', 'name', 'c', 'd'),
 (4, 'anna', '2026-05-11 08:03', 'Änderung', 10, 'gruppen', 'name', 'd', 'e'),
 (5, 'anna', '2026-05-11 08:04', 'Änderung', 10, 'gruppen', 'name', 'e', 'f');
INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, beginn, ende, grund, ganztaegig) VALUES
 (1, 2, 0, '2026-05-11 08:00', '2026-05-11 09:00', 'eins', 0), (2, 2, 0, '2026-05-12 08:00', '2026-05-12 09:00', 'zwei', 0),
 (3, 2, 0, '2026-05-13 08:00', '2026-05-13 09:00', 'drei', 0), (4, 2, 0, '2026-05-14 08:00', '2026-05-14 09:00', 'vier', 0),
 (5, 2, 0, '2026-05-15 08:00', '2026-05-15 09:00', 'fünf', 0);
INSERT INTO guideverfuegbarkeit (zaehler, guidezaehler, datumbegin, datumende, grund) VALUES
 (1, 2, '2026-05-11 08:00', '2026-05-11 09:00', 'eins'), (2, 2, '2026-05-12 08:00', '2026-05-12 09:00', 'zwei'),
 (3, 2, '2026-05-13 08:00', '2026-05-13 09:00', 'drei'), (4, 2, '2026-05-14 08:00', '2026-05-14 09:00', 'vier'),
 (5, 2, '2026-05-15 08:00', '2026-05-15 09:00', 'fünf');
INSERT INTO infos (zaehler, eintragsdatum, nutzername, nutzernr, wichtig, bemerkungen, fuer) VALUES
 (1, '2026-05-11 08:00', 'anna', 1, 0, 'eins', 'Jeder'), (2, '2026-05-11 08:01', 'anna', 1, 0, 'zwei', 'Jeder'),
 (3, '2026-05-11 08:02', 'anna', 1, 0, 'drei', 'Jeder'), (4, '2026-05-11 08:03', 'anna', 1, 0, 'vier', 'Jeder'),
 (5, '2026-05-11 08:04', 'anna', 1, 0, 'fünf', 'Jeder');
INSERT INTO webbuchungsanfrage (zaehler, gruppennr, gruppenname) VALUES
 (1, 10, 'eins'), (2, 10, 'zwei'), (3, 10, 'drei'), (4, 10, 'vier'), (5, 10, 'fünf');
INSERT INTO anreise (zaehler, anreise) VALUES (1, 'Bahn'), (2, 'Bus'), (3, 'Fahrrad'), (4, 'Schiff'), (5, 'zu Fuß');
)SQL";

// A list window as a user reaches it, and what the test needs of it.
struct TListenweg {
  QString tabelle;                                          // where its rows live, by zaehler
  std::function<QWidget *()> oeffnen;                       // the window, its list read
  QString liste;                                            // object name of the list in it
  std::function<QVariantList(QWidget *)> schluessel;        // the keys of its rows, as shown
  std::function<void(QWidget *)> lesen;                     // the list's own "aktualisieren"
  // When empty, zeileBleibt deletes one key from tabelle with Zeilenloeschenwiejetzt. It counts as
  // success only when exactly that key comes back as deleted.
  std::function<bool(TVerbindung &, int)> loeschen;         // another workstation's delete of a row, when not the plain one
  // Each pair is a label for the failure message and an action. Each action runs through the same
  // clock-advancing lesen as the plain read, and afterwards the current row must still be the
  // third key.
  QList<QPair<QString, std::function<void(QWidget *)>>> eigene;  // further reads of its own
};

// The keys of a data grid's rows.
QVariantList gridschluessel(QWidget *fenster, const QString &name) {
  // Stays empty when no grid of that name exists, because the null check stops the loop. That then
  // fails the test's check for at least five keys.
  QVariantList k;
  auto *g = fenster->findChild<TTMSDBFalkonGrid *>(name);
  // Keys come in the grid's row order, so index i matches row i of the view that the test compares
  // against.
  for (int i = 0; g && i < g->zeilenanzahl(); ++i)
    k << g->wert(i, g->schluesselfeld);
  return k;
}

// A list window on a data grid, read again with its "aktualisieren".
TListenweg gridweg(const QString &tabelle, std::function<QWidget *()> oeffnen, const QString &liste = QStringLiteral("Grid")) {
  TListenweg w;
  w.tabelle = tabelle;
  w.oeffnen = std::move(oeffnen);
  w.liste = liste;
  w.schluessel = [liste](QWidget *f) { return gridschluessel(f, liste); };
  // The default read presses the window's refresh button by its object name. If the button is
  // missing, QVERIFY only returns from this lambda; the test is already marked failed.
  w.lesen = [](QWidget *f) {
    auto *k = f->findChild<QToolButton *>(QStringLiteral("Aktualisierenknopf"));
    QVERIFY(k);
    k->click();
  };
  return w;
}

// Returns its argument unchanged so an oeffnen lambda can show and return the window in one
// expression. processEvents lets show-time handling run before the test reads the list.
template <typename T> T *gezeigt(T *f) {
  f->show();
  QApplication::processEvents();
  return f;
}

}  // namespace

// Declared at file scope, outside the anonymous namespace, so QTest::addColumn and QFETCH can
// carry TListenweg as a column value.
Q_DECLARE_METATYPE(TListenweg)

// Every list keeps its current row by key through the reads of its own; a row gone meanwhile
// gives way to the row that followed it, never to the first row.
class TestListenzeilen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // initTestCase connects its Connection to the same test data as m_db, when that database is
  // ready.
  TDatenbank m_modul;
  QTemporaryDir m_ordner;

  TVerbindung &v() { return m_db.verbindung(); }
  // Reads the first value of the result as an int; a null or non-numeric value becomes 0.
  int zahl(const QString &sql) { return v().einzelwert(sql).toInt(); }
  // Another workstation runs sql on its own connection.
  bool dort(const QString &sql) {
    // A separate session, so the change comes from another connection than the one the windows
    // use.
    Fremdsitzung bert(m_db.daten());
    bert.senden(sql);
    const bool fertig = bert.warten();
    if (!bert.fehler().isEmpty())
      qWarning() << bert.fehler();
    // True only if the session finished and reported no error. Any error is also printed as a
    // warning, so a failing precondition shows why.
    return fertig && bert.fehler().isEmpty();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    // Questions are answered Ja, so delete confirmations go ahead without a dialog. Every other
    // message is answered Ok.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? Antwort::Ja : Antwort::Ok; });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  // Undoes the global clock, message responder and configuration set for the tests.
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    // Set again before every test, because zeileBleibt moves the clock forward on each read.
    Uhr::setzen(Wandzeit(kTag, QTime(9, 0)));
    Konfig = TKonfig();
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = QStringLiteral("anna");
    Konfig.vollstaendigerbenutzername = QStringLiteral("Anna Admin");
    Konfig.superuser = true;
    Konfig.nichtgebuchterGuide = QStringLiteral("1");
    Konfig.benutzerfuehrungenschreiben = Konfig.benutzerfuehrungenlesen = Konfig.benutzerraeumeschreiben = true;
    Konfig.benutzergruppenverwschreiben = Konfig.benutzerinfosschreiben = Konfig.Benutzerstatistikeingabeoeffnen = true;
    Konfig.benutzerkonfigschreiben = true;
    Konfig.ReservierunginTagen = -1;
    // A static, so a sort order changed in one test would otherwise carry into the next.
    TFuehrungsliste::Listensortierung = TFuehrungsliste::Standardsortierung;
    // Clears the recorded messages, so the raumbelegung test's check for the conflict message sees
    // only messages from its own run.
    Meldungen::gezeigtLeeren();
    // Reloaded for every test, because zeileBleibt and the delete tests remove fixture rows.
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kDaten));
  }

  void zeileBleibt_data() {
    QTest::addColumn<TListenweg>("weg");
    // The immediately invoked lambdas build on gridweg and then replace or add the fields a window
    // needs differently.
    QTest::newRow("Raumplanungsliste") << [] {
      TListenweg w = gridweg("raumbelegungen", [] {
        auto *l = new TRaumplanungsliste;
        l->Dateedit1->setDate(kTag);
        l->Dateedit2->setDate(kTag);
        l->sqlausfuehren = true;
        l->aktualisieren();
        return gezeigt(l);
      });
      // The handler is registered before the click because the booking editor appears during the
      // click. It closes the editor at once, and the list must still stand on the same booking
      // afterwards.
      w.eigene << qMakePair(QStringLiteral("Editor"), std::function<void(QWidget *)>([](QWidget *f) {
                              beimZeigen<TRaumbelegungen>([](TRaumbelegungen *r) { r->close(); });
                              static_cast<TRaumplanungsliste *>(f)->Bearbeitenknopf->click();
                            }));
      return w;
    }();
    QTest::newRow("Führungsliste") << gridweg("fuehrungen", [] {
      auto *l = new TFuehrungsliste;
      l->Dateedit1->setDate(kTag);
      l->Dateedit2->setDate(kTag);
      l->sqlausfuehren = true;
      // This list reads through abfragen, while the room list uses aktualisieren.
      l->abfragen();
      return gezeigt(l);
    });
    QTest::newRow("Reservierungen") << [] {
      TListenweg w = gridweg("fuehrungen", [] { return gezeigt(new TReservierung); });
      // Reads again through Zeitraumanwenden instead of the refresh button.
      w.lesen = [](QWidget *f) { static_cast<TReservierung *>(f)->Zeitraumanwenden(); };
      return w;
    }();
    QTest::newRow("Adressen") << gridweg("gruppen", [] {
      auto *l = new TGruppenlisten2;
      l->sqlausfuehren();
      return gezeigt(l);
    });
    QTest::newRow("Guides") << gridweg("guides", [] { return gezeigt(new TGuidelist); });
    QTest::newRow("Räume") << gridweg("raeume", [] { return gezeigt(new Traeume); });
    QTest::newRow("Themen") << [] {
      TListenweg w = gridweg("themen", [] { return gezeigt(new TThemenliste); });
      // A topic a tour names is not deleted: there its tours go first.
      w.loeschen = [](TVerbindung &dort, int thema) {
        QList<int> touren;
        for (const TDatensatz &z : dort.zeilen(QStringLiteral("SELECT zaehler FROM fuehrungen WHERE themennr = ?"), {thema}))
          touren << z.alsInt(QStringLiteral("zaehler"));
        return Zeilenloeschenwiejetzt(dort, QStringLiteral("fuehrungen"), touren).ok &&
               Zeilenloeschenwiejetzt(dort, QStringLiteral("themen"), {thema}).geloescht == QList<int>{thema};
      };
      return w;
    }();
    QTest::newRow("Benutzer") << gridweg("nutzer", [] { return gezeigt(new TBenutzer); }, QStringLiteral("Benutzergrid"));
    QTest::newRow("Statistikeingabe") << [] {
      TListenweg w = gridweg("statistikeingaben", [] { return gezeigt(new TStatistikeingabe); });
      w.lesen = [](QWidget *f) { static_cast<TStatistikeingabe *>(f)->Statistikeingabenladen(); };
      return w;
    }();
    // The history of address 10, as its editor opens it.
    QTest::newRow("Historie") << gridweg("nutzerhistorie", [] {
      // All five history rows are changes to gruppen record 10 on kTag, so this filter shows all
      // of them.
      auto *f = new TNutzerhistorienliste;
      f->Tabelle = QStringLiteral("gruppen");
      f->Datensatz = QStringLiteral("10");
      f->sqlausfuehren(kTag, kTag);
      return gezeigt(f);
    });
    QTest::newRow("Webbuchungsanfragen") << [] {
      TListenweg w = gridweg("webbuchungsanfrage", [] {
        auto *f = new TWebbuchungsanfragen;
        f->anzeigen(Webanfragenermitteln(Datenbank()->Connection, 10, 0));
        return gezeigt(f);
      });
      // Reads again by recomputing the requests of group 10, which owns all five fixture requests,
      // and showing them anew.
      w.lesen = [](QWidget *f) { static_cast<TWebbuchungsanfragen *>(f)->anzeigen(Webanfragenermitteln(Datenbank()->Connection, 10, 0)); };
      return w;
    }();
    QTest::newRow("Abwesenheiten") << gridweg("guidezeiten", [] {
      // All five absences and all five availabilities belong to guide 2. They span 11 to 15 May,
      // and this window shows all five.
      auto *f = new Tguidezeitdetail;
      f->Guidezaehler = 2;
      f->sqlausfuehren();
      return gezeigt(f);
    });
    QTest::newRow("Anwesenheiten") << gridweg("guideverfuegbarkeit", [] {
      auto *f = new TGuideanwesendzeiten;
      f->Guidezaehler = 2;
      f->lesen();
      return gezeigt(f);
    });
    QTest::newRow("Infoforum") << [] {
      TListenweg w;
      w.tabelle = "infos";
      w.oeffnen = [] { return gezeigt(new TInfoforum); };
      w.liste = "Liste";
      // The keys come from the window's Infos records, not from a grid.
      w.schluessel = [](QWidget *f) {
        QVariantList k;
        for (const TDatensatz &i : static_cast<TInfoforum *>(f)->Infos)
          k << i.wert("zaehler");
        return k;
      };
      w.lesen = [](QWidget *f) { static_cast<TInfoforum *>(f)->anzeigen(); };
      return w;
    }();
    QTest::newRow("Erinnerungen") << [] {
      TListenweg w;
      w.tabelle = "gruppen";
      w.oeffnen = [] { return gezeigt(new TErinnerungen); };
      w.liste = "Grid";
      // The keys are the group numbers read from the grid cells, skipping the fixed header rows.
      // The five fixture birthdays fall on 11 to 13 May, each with geberinnerung set.
      w.schluessel = [](QWidget *f) {
        auto *g = static_cast<TErinnerungen *>(f)->Grid;
        QVariantList k;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
          k << g->Cells(TErinnerungen::SpalteNummer, r).toInt();
        return k;
      };
      w.lesen = [](QWidget *f) { static_cast<TErinnerungen *>(f)->Zeitraumanwenden(); };
      return w;
    }();
    QTest::newRow("Nachschlageliste") << [] {
      TListenweg w;
      w.tabelle = "anreise";
      w.oeffnen = [] {
        TNachschlagespalte spalte;
        spalte.feld = QStringLiteral("anreise");
        auto *l = new TNachschlageliste(Datenbank()->anreise, {spalte});
        l->Ordnung = QStringList{QStringLiteral("anreise")};
        l->laden();
        return gezeigt(l);
      };
      // An empty name makes zeileBleibt take the first item view found in the window.
      w.liste = "";
      w.schluessel = [](QWidget *f) {
        auto *l = static_cast<TNachschlageliste *>(f);
        QVariantList k;
        for (int i = 0; i < l->zeilenanzahl(); ++i)
          k << l->wert(i, "zaehler");
        return k;
      };
      w.lesen = [](QWidget *f) { static_cast<TNachschlageliste *>(f)->laden(); };
      return w;
    }();
  }
  void zeileBleibt() {
    TESTDATENBANK(m_db);
    QFETCH(TListenweg, weg);
    // Owns the window for the rest of the test, so it is deleted on every return path, including a
    // failed check.
    std::unique_ptr<QWidget> f(weg.oeffnen());
    QAbstractItemView *liste = weg.liste.isEmpty() ? f->findChild<QAbstractItemView *>() : f->findChild<QAbstractItemView *>(weg.liste);
    QVERIFY(liste);
    const QVariantList k = weg.schluessel(f.get());
    // At least five keys are needed, since the test uses the first four keys and deletes two of
    // them.
    QVERIFY2(k.size() >= 5, qPrintable(QString::number(k.size())));
    // Reads the keys again on every call, so a key is compared after each refresh. It gives an
    // invalid QVariant when there is no current row or the row is past the end, which fails the
    // comparison.
    const auto aktuell = [&] {
      const QVariantList jetzt = weg.schluessel(f.get());
      const int zeile = liste->currentIndex().row();
      return zeile >= 0 && zeile < jetzt.size() ? jetzt.at(zeile) : QVariant();
    };
    // Each read comes a minute after the one before, as in a day's work: a list whose statement
    // names the time of the read reads the same rows.
    const auto lesen = [&](const std::function<void(QWidget *)> &wie) {
      // Moves the clock 61 seconds forward before each read.
      Uhr::setzen(Uhr::jetzt().addSecs(61));
      wie(f.get());
    };
    // The user goes to the third row.
    liste->setCurrentIndex(liste->model()->index(2, liste->currentIndex().isValid() ? liste->currentIndex().column() : 0));
    QCOMPARE(aktuell(), k.at(2));
    lesen(weg.lesen);
    QCOMPARE(aktuell(), k.at(2));
    for (const auto &[name, eigen] : std::as_const(weg.eigene)) {
      lesen(eigen);
      QVERIFY2(aktuell() == k.at(2), qPrintable(name));
    }
    // Another workstation deletes the first row, as the program deletes: the list stays on its
    // row, one place up.
    TVerbindung anderer;
    QVERIFY(anderer.verbinden(m_db.daten()));
    const auto loeschen = [&](const QVariant &schluessel) {
      const int s = schluessel.toInt();
      return weg.loeschen ? weg.loeschen(anderer, s) : Zeilenloeschenwiejetzt(anderer, weg.tabelle, {s}).geloescht == QList<int>{s};
    };
    // With keys a, b, c, d, e and c current at row 2, deleting a leaves b, c, d, e. c should now
    // be current at row 1.
    QVERIFY(loeschen(k.at(0)));
    lesen(weg.lesen);
    QCOMPARE(aktuell(), k.at(2));
    // And then the row itself: the row that followed it, not the first one.
    QVERIFY(loeschen(k.at(2)));
    lesen(weg.lesen);
    QCOMPARE(aktuell(), k.at(3));
    QCOMPARE(liste->currentIndex().row(), 1);
  }

  // Workstation B changes the remark of a booking; A's delete of it is refused and the list
  // reads again, still on that booking (its stamp line too). A's second delete deletes that
  // booking, and tour 3's booking, the first row, stays with its link.
  void raumbelegungNachAbgelehntemLoeschen() {
    TESTDATENBANK(m_db);
    TRaumplanungsliste l;
    l.Dateedit1->setDate(kTag);
    l.Dateedit2->setDate(kTag);
    l.sqlausfuehren = true;
    l.aktualisieren();
    gezeigt(&l);
    // Confirms the grid is sorted with booking 51 first, which the later checks on tour 3's link
    // rely on.
    QCOMPARE(l.Grid->wert(0, "zaehler").toInt(), 51);
    QVERIFY(l.Grid->zeileWaehlen("zaehler", 53));
    // Another session changes booking 53 after the list has read it, so the list's copy no longer
    // matches the database.
    QVERIFY(dort("UPDATE raumbelegungen SET bemerkungen = 'von B' WHERE zaehler = 53"));
    // The clock goes on between the reads, as at a workstation: the list reads the same rows.
    Uhr::setzen(Uhr::jetzt().addSecs(7));
    // The delete is refused because of that change. The conflict message is recorded, no row is
    // removed and the list reads again.
    l.Loeschenknopf->click();
    QVERIFY(Meldungen::gezeigt().contains(TTabelle::meldungKonflikt()));
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen"), 5);
    QCOMPARE(l.Grid->aktuellerWert("zaehler").toInt(), 53);
    // The stamp line shows booking 53's angelegtam value, which proves the panel follows the
    // re-read current row.
    QVERIFY2(l.stempelpanel()->text().contains("01.04.2026 um 10:53:00"), qPrintable(l.stempelpanel()->text()));
    Uhr::setzen(Uhr::jetzt().addSecs(5));
    // After the re-read the list holds the changed row, so the second delete of 53 goes through.
    l.Loeschenknopf->click();
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 53"), 0);
    // Booking 51, tour 3's booking and the grid's first row, stays along with both of its links to
    // tour 3.
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51"), 1);
    QCOMPARE(zahl("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 3"), 51);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE fuehrung = 3 AND raumbuchung = 51"), 1);
    // The list then stands on the booking after the one deleted.
    QCOMPARE(l.Grid->aktuellerWert("zaehler").toInt(), 54);
  }

  // A refused delete of a tour reads the list again on the same tour.
  void fuehrungNachAbgelehntemLoeschen() {
    TESTDATENBANK(m_db);
    TFuehrungsliste l;
    l.Dateedit1->setDate(kTag);
    l.Dateedit2->setDate(kTag);
    l.sqlausfuehren = true;
    l.abfragen();
    gezeigt(&l);
    QVERIFY(l.fuehrungWaehlen(4));
    // Another session changes tour 4 after the list has read it, so the following delete is
    // refused.
    QVERIFY(dort("UPDATE fuehrungen SET teilnehmerzahl = 12 WHERE zaehler = 4"));
    l.loeschen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen"), 5);
    // The refused delete keeps all five tours and leaves tour 4 selected.
    QCOMPARE(l.gewaehlteFuehrung(), 4);
  }
};

QTEST_MAIN(TestListenzeilen)
#include "tst_listenzeilen.moc"
