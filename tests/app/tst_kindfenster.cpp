/*
 * Qt Test suite that drives the program's dialogs against a seeded test database. In the first
 * test, each case builds a caller window and runs it modally with Fensterausfuehren. From a
 * zero-delay timer inside that run it opens a child. A polling timer finds the child by class name
 * and presses Escape on it. A later timer then checks that the caller is again the active modal
 * window and also takes Escape. The second test scrolls a list grid sideways, clicks a cell in its
 * last row, opens that row's form and closes it from a timer, then checks that the grid reloaded
 * but kept its row, column and scroll position.
 */
#include "Bildschirmfoto.h"
#include "Testdatenbank.h"
#include "addresses/Gruppenliste2.h"
#include "app/Fensteranmeldung.h"
#include "core/Anmeldungen.h"
#include "core/Datenbanken.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "planning/Fuehrungslist.h"
#include "planning/Fuehrungsplanung.h"
#include "planning/Guidezuordnung.h"
#include "platform/Fensterlauf.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Uhr.h"
#include "resources/Raumplanungsliste.h"
#include "resources/Reservierungen.h"
#include "resources/Tagesuebersicht.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrungguides.h"
#include "components/TMSDBFalkonGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Wednesday 8 May 2024.
const QDate kTag(2024, 5, 8);

// Run by init before each test row. It empties every table the windows read, then seeds one room
// with two bookings on kTag, one topic offered on all weekdays, two guides, two groups, and tours
// 100 (on kTag) and 101 (the next day). The cases refer to tour 100 and topic 'Altstadt' by these
// values, and guide 1 matches the unbooked guide set in init.
const char *kDaten = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM angebote; DELETE FROM guides; DELETE FROM herkunft;
DELETE FROM herkunftzuordnung; DELETE FROM gruppen; DELETE FROM raumbelegungen; DELETE FROM fuehrungenraeume;
DELETE FROM guidefuehrungen; DELETE FROM guideanfragenabsagen; DELETE FROM nutzerhistorie; DELETE FROM raeume;
INSERT INTO raeume (zaehler, bezeichnung) VALUES (1, 'Saal');
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, gruppennr, thema) VALUES (50, 1, '2024-05-08 14:00', '2024-05-08 16:00', 10, 'Lesung'),
 (51, 1, '2024-05-08 17:00', '2024-05-08 18:00', 11, 'Vortrag');
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord');
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führungen');
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, angebot, preis, laenge, ausgeblendet, mo, di, mi, do, fr, sa, so) VALUES
 (1, 'Altstadt', 'Altstadt-Rundgang', 1, 5, 1.5, 0, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO guides (zaehler, name, vorname, nichtanwesend, ausgeschieden, mo, di, mi, do, fr, sa, so) VALUES
 (1, 'Noch niemand', NULL, 0, 0, 1, 1, 1, 1, 1, 1, 1), (2, 'Vidora', 'Rezor', 0, 0, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO gruppen (zaehler, institution, organisation, name, strassedienst, ortdienst) VALUES
 (10, 1, 'Lessing-Schule', 'Sekretariat', 'Schulweg 3', 'Berlin'), (11, 1, 'Humboldt-Schule', 'Verwaltung', 'Parkweg 1', 'Berlin');
INSERT INTO fuehrungen (zaehler, von, bis, ankunft, themennr, gruppennr, guidenr, teilnehmerzahl, preis, herkunft, reserviertbis,
 buchungsnr, sprache, gebuchteguidesspalte) VALUES
 (100, '2024-05-08 10:00', '2024-05-08 11:30', '2024-05-08 09:30', 1, 10, 2, 25, 5, 1, '2024-05-10', '1', 'deutsch', 'Vidora, Rezor'),
 (101, '2024-05-09 10:00', '2024-05-09 11:30', '2024-05-09 09:30', 1, 10, 2, 12, 5, 1, '2024-05-11', '2', 'deutsch', 'Vidora, Rezor');
)SQL";

// A window run modally that opens a child from inside its run.
struct TFall {
  // Builds the caller window; the test owns it through a unique_ptr and runs it modally.
  std::function<QDialog *()> aufrufer;
  // Called inside the caller's modal run to open the child; it may block while the child runs,
  // which is why the search timer is started before it.
  std::function<void(QDialog *)> oeffnen;
  QString kind;  // class of the child window
};

// The visible window of that class other than the caller, also one that is not on the modal stack.
QDialog *sichtbaresFenster(const QString &klasse, const QDialog *ausser) {
  // Scans all top-level widgets rather than the modal stack, so a child shown modelessly is found
  // too. Class names must match exactly, the caller is skipped even if it has the same class, and
  // the first match in list order wins.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *d = qobject_cast<QDialog *>(w); d && d != ausser && d->isVisible() && klasse == QLatin1String(d->metaObject()->className()))
      return d;
  return nullptr;
}

// Escape through the window system, as a user presses it: a window that a modal run blocks
// does not get it. Such a window is closed from here so the test goes on.
bool nimmtEscapeAn(QDialog *fenster) {
  // Sent to the QWindow rather than the widget, so Qt's modal blocking applies as it does to a
  // real key press.
  QTest::keyClick(fenster->windowHandle(), Qt::Key_Escape);
  // Closed by the key means the window took input.
  if (!fenster->isVisible())
    return true;
  // Closed by hand so that a blocked window does not keep its modal run, and with it the test,
  // waiting.
  fenster->close();
  return false;
}

}  // namespace

// Members live for the whole run, so the temporary folder, database connection and main menu are
// set up once in initTestCase.
class TestKindfenster : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;
  // Kept alive until cleanupTestCase, which releases it before the global hooks are reset.
  std::unique_ptr<THauptmenue> m_menue;

  // A function-local static, filled once in initTestCase and read by the data function. Rows run
  // in the QMap's sorted key order.
  static QMap<QString, TFall> &faelle() {
    static QMap<QString, TFall> f;
    return f;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    // Puts the registry file in the temporary folder, which is removed together with m_ordner.
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    // Fixes the clock at 08:00 on kTag, so windows that depend on today's date open on the seeded
    // day.
    Uhr::setzen(QDateTime(kTag, QTime(8, 0)));
    Anmeldungerfolgreich = true;
    // Every question is answered "&Ja": a closed tour form gives up its input.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? Antwort::Ja : Antwort::Ok; });
    // Connects only when the test database reports ready; init uses the same guard before loading
    // data.
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
    // The windows wired into each other as the program wires them.
    m_menue = std::make_unique<THauptmenue>();
    Fensteranmelden(*m_menue);

    QMap<QString, TFall> &f = faelle();
    // Each entry holds the caller factory, the action that opens the child, and the exact class
    // name expected from the child's metaObject.
    f["Adressen: globale"] = {[] { return new TGruppenlisten2; },
                              [](QDialog *d) { static_cast<TGruppenlisten2 *>(d)->globale(); }, "TGruppenkonfiguration"};
    f["Adressen: Bildungmodul der Gruppe"] = {[] { return new TGruppenlisten2; },
                                              [](QDialog *d) { static_cast<TGruppenlisten2 *>(d)->bildungsmodul(); },
                                              "TFuehrungsliste"};
    f["Guidezuordnung: öffnen"] = {[] {
                                     auto *z = new TGuidezuordnung;
                                     // Presets the seeded tour number, so Button3 has a tour to
                                     // open.
                                     z->Edit1->setText("100");
                                     return z;
                                   },
                                   [](QDialog *d) { static_cast<TGuidezuordnung *>(d)->Button3->click(); }, "TFuehrungen"};
    f["Planung: Angebotsliste"] = {[] { return new TPlanung; },
                                   [](QDialog *d) { static_cast<TPlanung *>(d)->Angebotslisteoeffnen(-1, -1); }, "TFuehrungsliste"};
    f["Planung: Kalender, Woche"] = {[] { return new TPlanung; }, [](QDialog *d) { static_cast<TPlanung *>(d)->ToolButton5->click(); },
                                     "TTagesuebersicht"};
    f["Planung: Wochenplanung des Themas"] = {[] { return new TPlanung; },
                                              [](QDialog *d) {
                                                auto *p = static_cast<TPlanung *>(d);
                                                // The topic's offer ticked: its column is the first.
                                                p->Angebotechecklistbox->item(0)->setCheckState(Qt::Checked);
                                                p->Tagesuebersichtoeffnen(0);
                                              },
                                              "TTagesuebersicht"};
    // Shared factory for the calendar cases: week mode shown from kTag, so the seeded tour and
    // room bookings of that day are in range.
    auto kalender = [] {
      auto *t = new TTagesuebersicht;
      t->Dateedit1->setDate(kTag);
      t->modusSetzen(Kalender::Modus::Woche);
      t->Zeitraumanzeigen(kTag);
      return t;
    };
    f["Kalender: Gruppen"] = {kalender, [](QDialog *d) { static_cast<TTagesuebersicht *>(d)->AdvGlowButton6->click(); },
                              "TGruppenlisten2"};
    f["Kalender: Führung öffnen"] = {kalender, [](QDialog *d) { static_cast<TTagesuebersicht *>(d)->oeffnen("F100"); },
                                     "TFuehrungen"};
    f["Kalender: neue Führung"] = {kalender,
                                   [](QDialog *d) {
                                     auto *t = static_cast<TTagesuebersicht *>(d);
                                     t->themaenabled->setChecked(true);
                                     t->Themabox->setCurrentIndex(t->Themabox->findText("Altstadt"));
                                     t->Plan->zellenWaehlen(2, 8, 12);
                                     t->hinzufuegen();
                                   },
                                   "TFuehrungen"};
    f["Reservierungen: öffnen"] = {[] { return new TReservierung; },
                                   [](QDialog *d) {
                                     auto *r = static_cast<TReservierung *>(d);
                                     // Selects the first reservation row so that oeffnen has a
                                     // record to open.
                                     r->Grid->setAktuelleZeile(0);
                                     r->oeffnen();
                                   },
                                   "TFuehrungen"};
    // The form is constructed on the seeded tour 100.
    f["Führung: Guideliste"] = {[] { return new TFuehrungen(100); },
                                [](QDialog *d) { static_cast<TFuehrungen *>(d)->Guides->Guidelisteoeffnen(2); }, "TGuidelist"};
  }
  // Tears down in reverse: the menu first, while the answerer and clock are still set, then the
  // global hooks and configuration, so later code starts from defaults.
  void cleanupTestCase() {
    m_menue.reset();
    Meldungen::beantworterSetzen({});
    Programmordnersetzen({});
    Uhr::setzen({});
    Konfig = TKonfig();
  }
  void init() {
    // Resets the configuration before each row so that no row's changes leak into the next. It
    // grants full read and write rights, names guide 1 (seeded as 'Noch niemand') as the unbooked
    // guide, and sets the tour day from 8 to 18.
    Konfig = TKonfig();
    Konfig.superuser = true;
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = QStringLiteral("tina");
    Konfig.vollstaendigerbenutzername = QStringLiteral("Tina Tester");
    Konfig.benutzerfuehrungenlesen = Konfig.benutzerfuehrungenschreiben = true;
    Konfig.benutzergruppenverwlesen = Konfig.benutzergruppenverwschreiben = true;
    Konfig.benutzerraeumelesen = Konfig.benutzerraeumeschreiben = true;
    Konfig.nichtgebuchterGuide = QStringLiteral("1");
    Konfig.fuehrungsbeginn = 8;
    Konfig.fuehrungsende = 18;
    Konfig.themenzeit = QTime(1, 0);
    // Clears recorded messages so that each row sees only its own.
    Meldungen::gezeigtLeeren();
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kDaten));
  }

  // Every window that opens another from inside its own modal run: the child takes input (Escape
  // closes it), and afterwards the caller is still open, still runs and takes input itself.
  void aufruferLaeuftNachDemKindWeiter_data() {
    QTest::addColumn<QString>("fall");
    for (const QString &name : faelle().keys())
      QTest::newRow(qPrintable(name)) << name;
  }
  void aufruferLaeuftNachDemKindWeiter() {
    TESTDATENBANK(m_db);
    QFETCH(QString, fall);
    // Copied by value, so the lambdas below capture a case that cannot change under them.
    const TFall f = faelle().value(fall);
    // Deletes the caller after its modal run returns, even when a check fails.
    std::unique_ptr<QDialog> aufrufer(f.aufrufer());
    QString kind;
    bool kindNimmtEingaben = false, aufruferLaeuft = false, aufruferNimmtEingaben = false;
    // A zero-delay timer with the caller as context fires only once Fensterausfuehren's event loop
    // runs, so the child opens from inside the caller's modal run, as in the program.
    QTimer::singleShot(0, aufrufer.get(), [&] {
      // Lives on this lambda's stack, which stays alive while f.oeffnen blocks, so polling
      // continues through the child's nested event loop.
      QTimer suche;
      suche.setInterval(20);
      int runden = 0;
      connect(&suche, &QTimer::timeout, [&] {
        QDialog *k = sichtbaresFenster(f.kind, aufrufer.get());
        // Polls every 20 ms for at most 250 rounds, about 5 seconds. After that it stops with k
        // null, kind stays empty and the QCOMPARE fails.
        if (!k && ++runden < 250)
          return;
        suche.stop();
        if (k) {
          kind = QString::fromLatin1(k->metaObject()->className());
          // Screenshots are taken only when VELMOR_BILDER is set. Runs of non-letters become '-',
          // so "Planung: Kalender, Woche" gives "kind-Planung-Kalender-Woche".
          if (!qEnvironmentVariableIsEmpty("VELMOR_BILDER")) {
            // A fixed size keeps the images comparable unless the window is maximized.
            if (!k->isMaximized())
              k->resize(1280, 800);
            QVERIFY(bildSpeichern(k, QStringLiteral("kind-") + QString(fall).replace(QRegularExpression("[^A-Za-z]+"), "-")));
          }
          kindNimmtEingaben = nimmtEscapeAn(k);
        }
      });
      suche.start();
      f.oeffnen(aufrufer.get());
      // Stopped once the child's action returns, so a later window of the same class is not taken
      // for the child.
      suche.stop();
      // A caller whose run the child ended would be gone before this.
      QTimer::singleShot(20, aufrufer.get(), [&] {
        // The caller must be visible and again the active modal widget, meaning the child's run
        // did not end the caller's run.
        aufruferLaeuft = aufrufer->isVisible() && QApplication::activeModalWidget() == aufrufer.get();
        // Escape closes the caller and ends Fensterausfuehren; if the caller is blocked,
        // nimmtEscapeAn closes it so the test continues.
        aufruferNimmtEingaben = nimmtEscapeAn(aufrufer.get());
      });
    });
    // Blocks until the caller closes; every timer above fires inside this call.
    Fensterausfuehren(*aufrufer);
    QCOMPARE(kind, f.kind);
    QVERIFY(kindNimmtEingaben);
    QVERIFY(aufruferLaeuft);
    QVERIFY(aufruferNimmtEingaben);
    // Fails if a busy cursor set by the windows is left behind.
    QVERIFY(!QApplication::overrideCursor());
  }

  // A list that reads its rows again after its own form stands where the user left it: scrolled
  // sideways with a cell of its last row chosen, the form opened on that row and closed, it shows
  // the same row, column and scroll positions.
  void listeBleibtNachDemFormular_data() {
    QTest::addColumn<QString>("liste");
    for (const char *l : {"Führungsliste", "Reservierungen", "Adressen", "Raumbuchungen"})
      QTest::newRow(l) << QString::fromUtf8(l);
  }
  void listeBleibtNachDemFormular() {
    TESTDATENBANK(m_db);
    QFETCH(QString, liste);
    std::unique_ptr<QDialog> fenster;
    TTMSDBFalkonGrid *grid = nullptr;
    std::function<void()> oeffnen;
    if (liste == "Führungsliste") {
      auto *l = new TFuehrungsliste;
      fenster.reset(l);
      l->Dateedit1->setDate(kTag);
      l->Dateedit2->setDate(kTag.addDays(1));
      l->sqlausfuehren = true;
      l->abfragen();
      grid = l->Grid;
      oeffnen = [l] { l->oeffnemaske(); };
    } else if (liste == "Reservierungen") {
      auto *r = new TReservierung;
      fenster.reset(r);
      grid = r->Grid;
      oeffnen = [r] { r->Oeffnenknopf->click(); };
    } else if (liste == "Adressen") {
      auto *a = new TGruppenlisten2;
      fenster.reset(a);
      grid = a->Grid;
      oeffnen = [a] { a->Bearbeitenknopf->click(); };
    } else {
      auto *r = new TRaumplanungsliste;
      fenster.reset(r);
      r->Dateedit1->setDate(kTag);
      r->Dateedit2->setDate(kTag);
      r->sqlausfuehren = true;
      r->aktualisieren();
      grid = r->Grid;
      oeffnen = [r] { r->Bearbeitenknopf->click(); };
    }
    fenster->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenster.get()));
    // Needs at least two rows, so the chosen last row differs from row 0.
    QVERIFY(grid->zeilenanzahl() > 1);
    const int zeile = grid->zeilenanzahl() - 1;
    // The row's key is kept to check after the reload that the same record, not just the same row
    // number, is selected.
    const QVariant schluessel = grid->wert(zeile, QStringLiteral("zaehler"));
    // The user widens the first column past the window's edge, scrolls to the right end and
    // clicks a cell in the middle of the view (one that the list need not scroll to, from
    // wherever it stands).
    grid->horizontalHeader()->resizeSection(grid->horizontalHeader()->logicalIndex(0), 1500);
    // Lets the layout update the scrollbar range before it is read.
    QApplication::processEvents();
    QScrollBar *seitwaerts = grid->horizontalScrollBar();
    QVERIFY(seitwaerts->maximum() > 0);
    seitwaerts->setValue(seitwaerts->maximum());
    // Takes the column under the middle of the viewport; the checks below require that it is not
    // column 0 and lies fully inside the view, so the click does not scroll.
    const int spalte = grid->columnAt(grid->viewport()->width() / 2);
    QVERIFY(spalte > 0);
    QVERIFY(grid->columnViewportPosition(spalte) > 0);
    QVERIFY(grid->columnViewportPosition(spalte) + grid->columnWidth(spalte) < grid->viewport()->width());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(zeile, spalte)).center());
    QCOMPARE(grid->currentIndex().row(), zeile);
    QCOMPARE(grid->currentIndex().column(), spalte);
    // The scroll position after the click is the one the list must restore.
    const int stand = seitwaerts->value();
    QVERIFY(stand > 0);

    QString kind;
    QTimer schliessen;
    // Polls every 20 ms for a modal dialog other than the list; the first one found is taken as
    // the form, its class recorded and Escape pressed on it.
    connect(&schliessen, &QTimer::timeout, [&] {
      auto *k = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      if (!k || k == fenster.get())
        return;
      schliessen.stop();
      kind = QString::fromLatin1(k->metaObject()->className());
      nimmtEscapeAn(k);
    });
    schliessen.start(20);
    // Attached before opening, so a reload at any point up to the checks is counted.
    QSignalSpy neuGelesen(grid, &TTMSDBFalkonGrid::neuGeladen);
    // Blocks while the form runs modally, until the timer closes it.
    oeffnen();
    schliessen.stop();
    QVERIFY2(!kind.isEmpty(), "kein Formular");
    QVERIFY(neuGelesen.count() > 0);
    // Lets queued updates from the reload settle before positions are read.
    QApplication::processEvents();
    QCOMPARE(grid->currentIndex().row(), zeile);
    QCOMPARE(grid->wert(zeile, QStringLiteral("zaehler")), schluessel);
    QCOMPARE(grid->currentIndex().column(), spalte);
    QCOMPARE(seitwaerts->value(), stand);
  }
};

QTEST_MAIN(TestKindfenster)
#include "tst_kindfenster.moc"
