/*
 * Drives the tour planner window end to end against a test database. Each test reloads a fixed SQL
 * fixture, opens a planner on the test day and either checks its columns, items, counters and
 * labels, or acts through it (cell selection, drags, menus, dialogs) and reads the stored tours,
 * room bookings and history rows back with SQL. Process-wide state is shared between tests and
 * reset in init: configuration values, the registered form and module hooks, a clock fixed at
 * 09:00 and a message responder that answers questions from a queue. Callbacks for modal dialogs
 * are set up with beimZeigen before the call that opens the dialog.
 */
#include "Testdatenbank.h"
#include "core/Datenbanken.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "planning/Fuehrungsplanung.h"
#include "platform/Farben.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Planerzellen.h"
#include "platform/Uhr.h"
#include "tours/Ansprechpartnersuche.h"
#include "core/Fuehrungsabfragen.h"
#include "tours/Splitten.h"
#include "tours/Umbuchung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include "Bildschirmfoto.h"
#include "Fremdsitzung.h"
#include "Modaldialog.h"
#include "Verbindungsschnitt.h"

namespace {

// Monday 6 May 2024, start hour 8: cell 8 is 10:00.
const QDate kTag(2024, 5, 6);

// Fixture reloaded before every test: it empties each table the tests touch, then inserts two
// offers, five topics, six guides, three groups, one room booking and five tours. Four tours lie
// on the test day and one on the next; tour 100 holds room booking 50 and tour 103 has a web
// request. Origin 1 allows 40 participants per 60 minutes and 12 tours per day, which the capacity
// colours and the tour counter rely on.
const char *kDaten = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM angebote; DELETE FROM guides; DELETE FROM guidezeiten;
DELETE FROM guideverfuegbarkeit; DELETE FROM herkunft; DELETE FROM herkunftzuordnung; DELETE FROM gruppen;
DELETE FROM raumbelegungen; DELETE FROM fuehrungenraeume; DELETE FROM raumgeraete; DELETE FROM nutzerhistorie;
DELETE FROM webbuchungsanfrage; DELETE FROM infos; DELETE FROM anreise; DELETE FROM guidefuehrungen;
INSERT INTO anreise (zaehler, anreise) VALUES (1, 'Bus'), (2, 'Bahn');
INSERT INTO herkunft (zaehler, herkunft, maxteilnpromin, minutenfuermaxteiln, maxfuehrungenprotag) VALUES (1, 'Nord', 40, 60, 12);
INSERT INTO herkunftzuordnung (herkunft, benutzer) VALUES (1, 1);
INSERT INTO angebote (zaehler, name) VALUES (1, 'Schulprogramm'), (2, 'Familien');
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, preis, preiserm, laenge, farbe, ausgeblendet, honorarprostunde,
 erlaeuterungen, angebot, mo, di, mi, do, fr, sa, so) VALUES
 (1, 'Altstadt', 'Altstadt-Rundgang', 5, 3, NULL, NULL, 0, 30, 'Treffpunkt am Brunnen', NULL, 0, 0, 0, 0, 0, 0, 0),
 (2, 'Museum', NULL, 8, 4, 2, 8454016, 0, 40, NULL, NULL, 1, 1, 1, 1, 1, 1, 1),
 (3, 'Hafen', NULL, 6, 3, NULL, NULL, 1, 20, NULL, NULL, 0, 0, 0, 0, 0, 0, 0),
 (4, 'Werkstatt', NULL, 7, 5, NULL, NULL, 0, 20, NULL, 1, 0, 0, 0, 0, 0, 0, 0),
 (5, 'Spielplatz', NULL, 7, 5, NULL, NULL, 0, 20, NULL, 2, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO guides (zaehler, name, vorname, farbe, nichtanwesend, ausgeschieden, mo, di, mi, do, fr, sa, so) VALUES
 (1, 'Noch niemand', NULL, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1),
 (2, 'Vidora', 'Rezor', 16744576, 0, 0, 1, 1, 1, 1, 1, 1, 1),
 (3, 'Radu', 'Petra', 0, 1, 0, 1, 1, 1, 1, 1, 1, 1),
 (4, 'Zeza', 'Ina', 0, 0, 0, 1, 1, 1, 1, 1, 1, 1),
 (5, 'Alt', 'Otto', 0, 1, 1, 1, 1, 1, 1, 1, 1, 1),
 (6, 'Berg', 'Bea', 0, 0, 0, 0, 1, 1, 1, 1, 1, 1);
INSERT INTO guidezeiten (guidezaehler, wiederholend, beginn, ende) VALUES (4, 0, '2024-05-06 08:00', '2024-05-06 18:00');
INSERT INTO gruppen (zaehler, institution, organisation, name, vorname, ansprechpartnervon) VALUES
 (10, 1, 'Lessing-Schule', 'Sekretariat', NULL, NULL), (11, 0, NULL, 'Meier', 'Anna', NULL), (12, 0, NULL, 'Kurz', 'Karl', 10);
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES (50, 1, '2024-05-06 10:00', '2024-05-06 11:00');
INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (100, 50);
INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, ansprechpartnernr, guidenr, teilnehmerzahl, zuzahlendeteilnehmer,
 preis, ermaessigt, bestaetigt, storno, absage, herkunft, raumbelegungszaehler, buchungsnr, reserviertbis, gebuchteguidesspalte) VALUES
 (100, '2024-05-06 10:00', '2024-05-06 11:00', 1, 10, 12, 1, 25, 25, 5, 0, 0, 0, 0, 1, 50, '00100/2024', '2024-05-10', 'Noch niemand'),
 (101, '2024-05-06 10:30', '2024-05-06 12:00', 1, 11, NULL, 2, 20, 20, 5, 1, 1, 0, 0, 1, NULL, '00101/2024', NULL, 'Vidora, Rezor'),
 (102, '2024-05-06 06:00', '2024-05-06 07:00', 2, 11, NULL, 2, 5, 5, 8, 0, 1, 0, 0, 1, NULL, NULL, NULL, 'Vidora, Rezor'),
 (103, '2024-05-06 14:00', '2024-05-06 16:00', 2, 10, NULL, 1, 36, 36, 8, 0, 0, 0, 0, 1, NULL, '00103/2024', NULL, NULL),
 (104, '2024-05-07 10:00', '2024-05-07 11:00', 1, 10, NULL, 1, 10, 10, 5, 0, 0, 0, 0, 1, NULL, NULL, NULL, NULL);
INSERT INTO webbuchungsanfrage (fuehrungsnr) VALUES (103);
INSERT INTO infos (eintragsdatum, bemerkungen) VALUES ('2024-05-06 09:00', 'Baustelle');
)SQL";

}  // namespace

class TestFuehrungsplanung : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // A second database module connected to the same data; the statement-cut check in
  // loeschenNurMitLoeschvermerk gets its connection.
  TDatenbank m_modul;
  QTemporaryDir m_ordner;
  // Answers handed out one at a time, in order, to question prompts; once it is empty every
  // further question is answered Nein.
  QList<Antwort> m_antworten;
  std::function<void()> m_beiFrage;  // runs when a question is asked, before it is answered

  TVerbindung &v() { return m_db.verbindung(); }
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte); }
  // The history rows of a tour and both its stamp columns, as "rows|when|by whom".
  QString spuren(int zaehler) {
    // The subquery counts the tour's history rows next to its two stamp columns; value(0) yields a
    // default record rather than failing when no tour matches.
    const TDatensatz z =
        v().zeilen("SELECT (SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = f.zaehler) AS h, letzteaenderung, "
                   "letzteaenderungvon FROM fuehrungen f WHERE zaehler = ?",
                   {zaehler})
            .value(0);
    // Joined with '|' so a whole comparison against kSpurlos covers the row count and both stamps
    // at once.
    return z.alsText("h") + "|" + z.alsDatumZeit("letzteaenderung").toString("dd.MM.yyyy hh:mm") + "|" + z.alsText("letzteaenderungvon");
  }
  // The stamps another workstation left on every tour.
  void anderswoGespeichert() {
    // Stamps all five fixture tours with an older time and another user, so spuren can prove later
    // that no action stamped a tour; the count of 5 also fails if a test added or removed tours
    // first.
    QCOMPARE(v().aendern("UPDATE fuehrungen SET letzteaenderung = '2024-05-01 08:00', letzteaenderungvon = 'Bert'"), 5);
  }
  // What spuren returns for a tour untouched since anderswoGespeichert: no history rows and the
  // foreign stamp still in place.
  static constexpr const char *kSpurlos = "0|01.05.2024 08:00|Bert";
  TDatensatz fuehrung(int zaehler) {
    const QList<TDatensatz> z = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = ?", {zaehler});
    // An empty record when the tour does not exist, which tests check with leer().
    return z.isEmpty() ? TDatensatz() : z.first();
  }
  // A planner on the test day, shown.
  std::unique_ptr<TPlanung> planung() {
    auto p = std::make_unique<TPlanung>();
    p->Dateedit1->setDate(kTag);
    p->show();
    p->setWindowState(Qt::WindowNoState);
    // A fixed size keeps cell rectangles, drag targets and the screenshot size the same on every
    // run.
    p->resize(1280, 800);
    // Lets pending show, resize and layout events run before a test reads geometry or items.
    QApplication::processEvents();
    return p;
  }
  // Rebooks part 101 through the planner's rebooking dialog to 8 May 2024, 09:00, answering the
  // split question with `antwort`.
  void teil101Umbuchen(TPlanung &p, Antwort antwort) {
    // One queued answer, consumed by the split question if the rebook asks it.
    m_antworten = {antwort};
    // Sets the dialog to two days after the test day at 09:00 and confirms; the date and time
    // fields are filled before OK is clicked.
    beimZeigen<TUmbuchung>([](TUmbuchung *d) {
      d->Dateedit1->setDate(QDate(2024, 5, 8));
      d->zeitbox->setEditText(QStringLiteral("09:00"));
      QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    // umbuchen acts on the selected entry, so the tour is selected first.
    p.Plan->eintragWaehlen("101");
    p.umbuchen();
  }
  // Simulates a mouse drag: press, four evenly spaced moves, release. The moves are sent as raw
  // mouse events so each one carries the held left button. From (0, 0) to (100, 40) the moves land
  // at (25, 10), (50, 20), (75, 30) and (100, 40).
  void ziehen(QWidget *w, const QPoint &von, const QPoint &nach) {
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, von);
    for (int i = 1; i <= 4; ++i) {
      const QPoint p = von + (nach - von) * i / 4;
      QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, nach);
  }

private slots:
  void initTestCase() {
    // Saved views go into a store of the test's own.
    QVERIFY(m_ordner.isValid());
    // Set before any planner exists, so every planner in the run reads and writes views in the
    // temporary folder.
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    // Every test sees 09:00 on the test day as the current time; new tours' reservation date,
    // checked as seven days later, comes from this day.
    Uhr::setzen(Wandzeit(kTag, QTime(9, 0)));
    // Non-questions get Ok. Questions first run m_beiFrage, which lets another session change data
    // while the prompt is open, then take the next queued answer or Nein.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      if (a.art != Meldungsart::Frage)
        return Antwort::Ok;
      if (m_beiFrage)
        m_beiFrage();
      return m_antworten.isEmpty() ? Antwort::Nein : m_antworten.takeFirst();
    });
    // The second module connects only when the database is ready.
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  // Clears the clock, the responder and both hooks that stay installed across the whole run.
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    Fuehrungsformularsetzen({});
    TPlanung::Anschluessesetzen({});
  }
  // Resets everything tests change: queued answers, the question hook, recorded messages, the form
  // and module hooks and each configuration value the planner reads; the fixture is then reloaded
  // so each test starts from the same rows.
  void init() {
    m_antworten.clear();
    m_beiFrage = {};
    Meldungen::gezeigtLeeren();
    Fuehrungsformularsetzen({});
    TPlanung::Anschluessesetzen({});
    // A day from 08:00 to 18:00 drawn in quarter-hour cells: cell c starts at 08:00 plus 15 c
    // minutes, so cell 8 is 10:00 and cell 40 ends the day.
    Konfig.fuehrungsbeginn = 8;
    Konfig.fuehrungsende = 18;
    // The length a new tour gets when a single cell is selected and its topic has no length of its
    // own.
    Konfig.themenzeit = QTime(1, 30);
    // The counter of the placeholder guide that new and unassigned tours carry.
    Konfig.nichtgebuchterGuide = QStringLiteral("1");
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.benutzertechnikschreiben = false;
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = QStringLiteral("tina");
    Konfig.vollstaendigerbenutzername = QStringLiteral("Tina Tester");
    Konfig.BenutzerHerkunft = QStringLiteral("Nord");
    // New tours are reserved for this many days after the clock's day.
    Konfig.ReservierunginTagen = 7;
    Konfig.default_zahlungsart = QStringLiteral("bar");
    Konfig.KalenderThemenfarben = true;
    Konfig.FuehrungsPlanungFarbverlauf = true;
    Konfig.AngeboteanstattthemenimKalenderanzeigen = false;
    Konfig.ThemenOhneBuchungAusblenden = false;
    Konfig.honorarabhaengigvomguide = false;
    Konfig.buchungsnrautomatisch = false;
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kDaten));
  }

  // The day as 4.111 shows it: positions, items, clamping, counters, capacity and status.
  void tagAnzeigen() {
    TESTDATENBANK(m_db);
    auto p = planung();
    // Topic 3 is hidden and topics 4 and 5 belong to offers, which are unticked, so only topics 1
    // and 2 become columns.
    QCOMPARE(p->Themenzaehlerliste, (QStringList{"1", "2"}));
    QCOMPARE(p->Plan->spaltenanzahl(), 2);
    // The column title is the topic's planner title when one is set; topic 2 has none and shows
    // its topic name.
    QCOMPARE(p->Plan->spaltentitel(0), QStringLiteral("Altstadt-Rundgang"));
    QCOMPARE(p->Plan->spaltentitel(1), QStringLiteral("Museum"));
    QCOMPARE(p->Plan->eintragsanzahl(), 4);
    // Positions are column, first cell, end cell exclusive: 10:00 to 11:00 covers cells 8 to 11,
    // so the end is 12.
    QCOMPARE(p->Plan->eintrag("100")->lage, (TPlanerlage{0, 8, 12}));
    // 10:30 to 12:00: cells 10 to 15.
    QCOMPARE(p->Plan->eintrag("101")->lage, (TPlanerlage{0, 10, 16}));
    // 06:00-07:00 lies before the first row: shown on it rather than lost.
    QCOMPARE(p->Plan->eintrag("102")->lage, (TPlanerlage{1, 0, 1}));
    // Tour 104 lies on the next day.
    QVERIFY(!p->Plan->eintrag("104"));
    const TPlanereintrag *e = p->Plan->eintrag("100");
    // The institution in bold, then the contact person as first name and surname, the
    // booked-guides column and the participant count after '#'.
    QCOMPARE(e->text, QStringLiteral("<b>Lessing-Schule</b><br>Karl Kurz<br>Guide(s): Noch niemand<br>#25"));
    QCOMPARE(e->bilder, (QList<int>{50, 72}));
    QVERIFY(e->abgerundet);
    QCOMPARE(e->zeittext, QStringLiteral("10:00 - 11:00"));
    // A web request on a tour without a real guide: magenta track, hatched.
    QCOMPARE(p->Plan->eintrag("103")->spurfarbe, QColor(255, 0, 255));
    QCOMPARE(p->Plan->eintrag("103")->muster, Qt::HorPattern);
    // Topic colours: the museum's colour on its tours.
    QCOMPARE(p->Plan->eintrag("102")->farbe, Farben::ausWindows(8454016));
    // Nothing is selected yet, which the planner shows as -1.
    QCOMPARE(p->Planauswahlzaehler, -1);
    QCOMPARE(p->Anzahlfuehrungen, 4);
    // Tours 100 and 103 carry the placeholder guide.
    QCOMPARE(p->Label5->text(), QStringLiteral("2 Führungen nicht zugeordnet!"));
    // Tours 100 and 103 are unconfirmed.
    QCOMPARE(p->Label7->text(), QStringLiteral("2 Führungen nicht bestätigt!"));
    // 25 + 20 + 5 + 36 participants give 86.
    QCOMPARE(p->Teilnehmerpanel->text(), QStringLiteral("Teiln.:86"));
    // Four tours on the day against origin 1's limit of 12 per day.
    QCOMPARE(p->Anzahlpanel->text(), QStringLiteral("4 von max. 12"));
    // The test day is a Monday in ISO week 19.
    QCOMPARE(p->Label4->text(), QStringLiteral("Montag, Kw.: 19"));
    // The fixture's info entry lies on the test day.
    QVERIFY(!p->InfoButton->isHidden());
    // 10:00-11:00 holds 25 + 20 participants against 40 per hour: that hour is red in every column.
    const QColor rot(0xED, 0x7E, 0x7E);
    // Cells 8 to 11 are 10:00 to 11:00, where tours 100 and 101 together hold 45 participants.
    for (int c = 8; c < 12; ++c) {
      QCOMPARE(p->Plan->zellfarbe(0, c), rot);
      QCOMPARE(p->Plan->zellfarbe(1, c), rot);
    }
    // Cell 12 is 11:00, where only tour 101's 20 participants remain, below 40, so the base colour
    // is shown.
    QCOMPARE(p->Plan->zellfarbe(0, 12), p->Plan->Grundfarbe);
    // Cell 24 is 14:00, where tour 103's 36 participants stay under the limit of 40.
    QCOMPARE(p->Plan->zellfarbe(1, 24), p->Plan->Grundfarbe);
    // The header: hint with the topic's explanation, gradient hook.
    QVERIFY(p->Kopfhinweis(0).endsWith(QLatin1String("\r\rTreffpunkt am Brunnen")));
    QVERIFY(p->Eintraghinweis("100").startsWith(QLatin1String("10:00 - 11:00\rLessing-Schule\rKarl Kurz")));
  }

  // A tour from 23:30 into the new year belongs to New Year's Eve: drawn and counted there, not
  // on New Year's Day; the tour of the day before that ends after midnight stays on its own day.
  void tourUeberMitternacht_data() {
    // Rows: the day shown and the tour counters expected on it.
    QTest::addColumn<QDate>("tag");
    QTest::addColumn<QStringList>("eintraege");
    QTest::newRow("Tag des Beginns") << QDate(2024, 12, 31) << QStringList{"111", "110"};
    QTest::newRow("Tag davor") << QDate(2024, 12, 30) << QStringList{"112"};
    QTest::newRow("nächster Tag") << QDate(2025, 1, 1) << QStringList{};
  }
  void tourUeberMitternacht() {
    TESTDATENBANK(m_db);
    QFETCH(QDate, tag);
    QFETCH(QStringList, eintraege);
    // Ending the day at 24 gives 64 cells, so 23:30 is cell 62 and midnight is the end cell 64.
    Konfig.fuehrungsende = 24;
    // Tour 110 starts on New Year's Eve and ends on New Year's Day, 111 lies wholly on New Year's
    // Eve, and 112 starts the evening before and ends at 00:30 on New Year's Eve.
    QCOMPARE(v().aendern("INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, bestaetigt, herkunft) VALUES "
                         "(110, '2024-12-31 23:30', '2025-01-01 00:30', 1, 10, 2, 12, 1, 1), "
                         "(111, '2024-12-31 10:00', '2024-12-31 11:00', 1, 11, 2, 8, 1, 1), "
                         "(112, '2024-12-30 23:30', '2024-12-31 00:30', 1, 11, 2, 5, 1, 1)"),
             3);
    auto p = planung();
    p->Dateedit1->setDate(tag);
    QStringList gezeigt;
    for (const TPlanereintrag &e : p->Plan->eintraege())
      gezeigt << e.schluessel;
    // Both lists are sorted, so the order in which items are drawn does not matter.
    gezeigt.sort();
    eintraege.sort();
    QCOMPARE(gezeigt, eintraege);
    QCOMPARE(p->Anzahlfuehrungen, int(eintraege.size()));
    if (eintraege.contains("110")) {
      // Tours 110 and 111: 12 + 8 participants.
      QCOMPARE(p->Teilnehmerpanel->text(), QStringLiteral("Teiln.:20"));
      // Drawn from its start to the day's last row.
      QCOMPARE(p->Plan->eintrag("110")->lage, (TPlanerlage{0, 62, 64}));
    }
  }

  void positionenFolgenDenFiltern() {
    TESTDATENBANK(m_db);
    // A tour at the next midnight belongs to the next day: its topic has no tour today.
    QCOMPARE(v().aendern("INSERT INTO fuehrungen (zaehler, von, bis, themennr) VALUES (120, '2024-05-07 00:00', '2024-05-07 01:00', 3)"), 1);
    auto p = planung();
    // Shows hidden topic 3 as well.
    p->CheckBox1->setChecked(true);  // hidden topics too
    QCOMPARE(p->Themenzaehlerliste, (QStringList{"1", "3", "2"}));
    p->ThemenohneBuchungenausblenden1->setChecked(true);
    // Tour 120 starts at the next midnight and so counts for the next day; topic 3 has no tour
    // today and drops out.
    QCOMPARE(p->Themenzaehlerliste, (QStringList{"1", "2"}));
    p->ThemenohneBuchungenausblenden1->setChecked(false);
    p->CheckBox1->setChecked(false);
    // A ticked offer brings its topics; in offer mode only ticked offers are positions.
    QListWidget *angebote = p->Angebotechecklistbox;
    QCOMPARE(angebote->count(), 2);
    QListWidgetItem *schule = angebote->findItems(QStringLiteral("Schulprogramm"), Qt::MatchExactly).value(0);
    QVERIFY(schule);
    schule->setCheckState(Qt::Checked);
    // Ticking offer 1 adds its topic 4; topic 5 belongs to the unticked offer 2.
    QCOMPARE(p->Themenzaehlerliste, (QStringList{"1", "2", "4"}));
    // Index 1 switches to offer mode, which also ticks Angeboteanzeigen.
    p->ComboBox1->setCurrentIndex(1);
    QVERIFY(p->Angeboteanzeigen->isChecked());
    // In offer mode there is one position per ticked offer, named after the offer.
    QCOMPARE(p->Themenzaehlerliste, (QStringList{"1"}));
    QCOMPARE(p->Plan->spaltentitel(0), QStringLiteral("Schulprogramm"));
    schule->setCheckState(Qt::Unchecked);
    // Nothing to show: one empty position; with absences that position is theirs.
    QCOMPARE(p->Plan->spaltenanzahl(), 1);
    QCOMPARE(p->Plan->spaltentitel(0), QString());
    // CheckBox5 shows guide absences.
    p->CheckBox5->setChecked(true);
    QCOMPARE(p->Plan->spaltenanzahl(), 1);
    QCOMPARE(p->Plan->spaltentitel(0), QStringLiteral("Guide - Abwesenheiten"));
  }

  // The guide filter, the day buttons and the saved view.
  void guidefilterUndTage() {
    TESTDATENBANK(m_db);
    auto p = planung();
    QStringList eintraege;
    for (int i = 0; i < p->Guidename->count(); ++i)
      eintraege << p->Guidename->itemText(i);
    // The placeholder guide comes first, then a separator of 63 dashes, then the other guides as
    // surname and first name, sorted by surname; guidezaehlerlist runs in parallel with -1 for the
    // separator.
    QCOMPARE(eintraege, (QStringList{"Noch niemand", QString(63, '-'), "Alt, Otto", "Berg, Bea", "Radu, Petra", "Vidora, Rezor", "Zeza, Ina"}));
    QCOMPARE(p->guidezaehlerlist, (QStringList{"1", "-1", "5", "6", "3", "2", "4"}));
    // The guide list is disabled until the guide filter is ticked.
    QVERIFY(!p->Guidename->isEnabled());
    p->guideenabled->setChecked(true);
    QVERIFY(p->Guidename->isEnabled());
    p->Guidename->setCurrentIndex(5);
    // setCurrentIndex does not emit activated, so the test emits it as a user choice would. Index
    // 5 is guide 2, whose tours are 101 and 102.
    emit p->Guidename->activated(5);
    QCOMPARE(p->Plan->eintragsanzahl(), 2);
    QVERIFY(p->Plan->eintrag("101") && p->Plan->eintrag("102"));
    // The separator chooses the first entry.
    p->Guidename->setCurrentIndex(1);
    emit p->Guidename->activated(1);
    QCOMPARE(p->Guidename->currentIndex(), 0);
    QCOMPARE(p->Plan->eintragsanzahl(), 2);  // 100 and 103 have the placeholder guide
    p->guideenabled->setChecked(false);
    // Unticking the filter brings all four of the day's tours back.
    QCOMPARE(p->Plan->eintragsanzahl(), 4);

    p->plustagbutton->click();
    // One day on, where tour 104 is shown.
    QCOMPARE(p->Plan->tag(), kTag.addDays(1));
    QVERIFY(p->Plan->eintrag("104"));
    QCOMPARE(p->Label4->text(), QStringLiteral("Dienstag, Kw.: 19"));
    p->minustagbutton->click();
    QCOMPARE(p->Plan->tag(), kTag);

    // Saved as the standard view, the next planner starts with it.
    p->CheckBox1->setChecked(true);
    // A column width of 95 is stored with the view.
    p->Plan->setSpaltenbreite(95);
    p->Ansichtspeichernknopf->click();
    // A new planner starts with the saved view: hidden topic 3 is shown again and the width is
    // kept.
    auto q = planung();
    QVERIFY(q->CheckBox1->isChecked());
    QCOMPARE(q->Plan->spaltenbreite(), 95);
    QCOMPARE(q->Themenzaehlerliste, (QStringList{"1", "3", "2"}));
    // Resetting the view makes the next planner start with CheckBox1 unticked again.
    q->Ansichtzuruecksetzenknopf->click();
    auto r = planung();
    QVERIFY(!r->CheckBox1->isChecked());
  }

  // The day list per guide: the planner is filtered by each guide in turn, then shown as before.
  void tageslisteJeGuide() {
    TESTDATENBANK(m_db);
    QStringList titel;
    QList<bool> vorschauen;
    TPlanungsanschluesse a;
    // Records the preview flag and the title of each print call.
    a.Tageslistedrucken = [&](QWidget *, bool vorschau, const QString &t) {
      vorschauen << vorschau;
      titel << t;
    };
    TPlanung::Anschluessesetzen(a);
    auto p = planung();
    p->frjedenGuideeinzelneListedrucken1->setChecked(true);
    // With the per-guide option this button prints with preview, one list for each guide with
    // tours on the day: the placeholder guide (tours 100 and 103) and guide 2 (tours 101 and 102).
    p->AdvGlowButton22->click();
    QCOMPARE(titel, (QStringList{"Guide: Noch niemand\rÜbersicht der Begleitungen am 06.05.2024",
                                 "Guide: Vidora\rÜbersicht der Begleitungen am 06.05.2024"}));
    QCOMPARE(vorschauen, (QList<bool>{true, true}));
    // The guide filter used while printing is switched off again and all four tours show.
    QVERIFY(!p->guideenabled->isChecked());
    QCOMPARE(p->Plan->eintragsanzahl(), 4);
    titel.clear();
    p->frjedenGuideeinzelneListedrucken1->setChecked(false);
    // Without the per-guide option this button prints a single list of the day, without preview.
    p->AdvGlowButton21->click();
    QCOMPARE(titel, QStringList{"Übersicht der Begleitungen am 06.05.2024"});
    QCOMPARE(vorschauen.last(), false);
  }

  // A day without tours prints nothing and says so, whichever list is asked for.
  void leererTagSagtEsBeimDrucken() {
    TESTDATENBANK(m_db);
    QStringList titel;
    TPlanungsanschluesse a;
    a.Tageslistedrucken = [&](QWidget *, bool, const QString &t) { titel << t; };
    a.Angebotslistedrucken = [&](QWidget *, bool, const QString &t) { titel << t; };
    TPlanung::Anschluessesetzen(a);
    auto p = planung();
    // A year later the fixture holds no tours.
    p->Dateedit1->setDate(kTag.addYears(1));
    QApplication::processEvents();
    QCOMPARE(p->Plan->eintragsanzahl(), 0);
    // Three print attempts by different routes; each one only shows the message.
    p->Druckenknopf->click();
    p->AdvGlowButton21->click();
    p->frjedenGuideeinzelneListedrucken1->setChecked(true);
    p->AdvGlowButton21->click();
    QVERIFY(titel.isEmpty());
    const QString meldung = QStringLiteral("Am %1 gibt es keine Führungen, die gedruckt werden können.")
                                .arg(kTag.addYears(1).toString("dd.MM.yyyy"));
    QCOMPARE(Meldungen::gezeigt(), (QStringList{meldung, meldung, meldung}));
  }

  // In offer mode a new tour gets the offer's topic; the group search jumps to the tour's day.
  void angebotsmodusUndGruppensuche() {
    TESTDATENBANK(m_db);
    auto p = planung();
    p->Angebotechecklistbox->findItems(QStringLiteral("Schulprogramm"), Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
    // Ticking Angeboteanzeigen selects index 1 of ComboBox1, the reverse of the link checked in
    // positionenFolgenDenFiltern.
    p->Angeboteanzeigen->setChecked(true);
    QCOMPARE(p->ComboBox1->currentIndex(), 1);
    QCOMPARE(p->Themenzaehlerliste, QStringList{"1"});
    // Cells 24 to 27 are 14:00 to 15:00 in the single offer column.
    p->Plan->zellenWaehlen(0, 24, 28);
    p->hinzufuegen();
    const int neu = wert("SELECT MAX(zaehler) FROM fuehrungen").toInt();
    // The new tour takes topic 4, offer 1's only topic, even though the column stands for the
    // offer.
    QCOMPARE(fuehrung(neu).alsInt("themennr"), 4);
    QCOMPARE(fuehrung(neu).alsDatumZeit("bis"), Wandzeit(kTag, QTime(15, 0)));
    QCOMPARE(p->Plan->eintrag(QString::number(neu))->lage, (TPlanerlage{0, 24, 28}));

    // Searches for the group, ticks CheckBox2 and selects rows until the one for tour 104 is
    // chosen, then accepts.
    beimZeigen<Tansprechpartnersuche>([](Tansprechpartnersuche *d) {
      d->Edit1->setText(QStringLiteral("Lessing"));
      d->suchen();
      d->CheckBox2->setChecked(true);
      for (int i = 0; i < d->Grid->rowCount(); ++i)
        if (d->zeilewaehlen(i) && d->fuehrungsnr == 104)
          break;
      d->accept();
    });
    p->Gruppesuchen();
    // The search jumps to the next day, the day of tour 104.
    QCOMPARE(p->Dateedit1->date(), QDate(2024, 5, 7));
    QCOMPARE(p->Plan->tag(), QDate(2024, 5, 7));
  }

  // Absent guides get read-only items in their own column; neither they nor tours move there.
  void abwesenheitenUndVeto() {
    TESTDATENBANK(m_db);
    Konfig.benutzertechnikschreiben = true;  // makes absence items draggable, which is refused anyway
    auto p = planung();
    p->CheckBox5->setChecked(true);
    // The absences take a third column after the two topic columns.
    QCOMPARE(p->Plan->spaltenanzahl(), 3);
    QCOMPARE(p->anzahlabwesenderGuides, 3);
    // Berg does not work on Mondays, Radu is not present, Zeza is absent; the placeholder and
    // the retired guide never show, Vidora is there.
    QCOMPARE(p->Plan->eintrag("Guide:6")->lage, (TPlanerlage{2, 0, 1}));
    QCOMPARE(p->Plan->eintrag("Guide:3")->lage, (TPlanerlage{2, 1, 2}));
    QCOMPARE(p->Plan->eintrag("Guide:4")->lage, (TPlanerlage{2, 2, 3}));
    QVERIFY(!p->Plan->eintrag("Guide:1") && !p->Plan->eintrag("Guide:5") && !p->Plan->eintrag("Guide:2"));
    // Surname, initial and a trailing \r.
    QCOMPARE(p->Plan->eintrag("Guide:6")->text, QStringLiteral("Berg, B.\r"));
    QCOMPARE(p->Eintraghinweis("Guide:6"), QStringLiteral("Abwesenheit des Guides\rBerg, B."));

    // An absence refuses a move within its column as well as into a topic column, and stays put.
    QVERIFY(!p->Plan->eintragVerschieben("Guide:6", TPlanerlage{2, 5, 6}));
    QVERIFY(!p->Plan->eintragVerschieben("Guide:6", TPlanerlage{0, 5, 6}));
    QCOMPARE(p->Plan->eintrag("Guide:6")->lage, (TPlanerlage{2, 0, 1}));
    // A tour dragged onto the absence column is refused, with the mouse as with the call.
    const QRect r = p->Plan->eintragsrechteck("102");
    // Drags tour 102 from its centre onto cell 4 of the absence column.
    ziehen(p->Plan->viewport(), r.center(), p->Plan->zellenrechteck(2, 4).center());
    QVERIFY(!p->Plan->eintragVerschieben("102", TPlanerlage{2, 4, 5}));
    // Both refusals leave tour 102 on its clamped first row and its stored start at 06:00.
    QCOMPARE(p->Plan->eintrag("102")->lage, (TPlanerlage{1, 0, 1}));
    QCOMPARE(fuehrung(102).alsDatumZeit("von"), Wandzeit(kTag, QTime(6, 0)));
    // Absences cannot be selected.
    QTest::mouseClick(p->Plan->viewport(), Qt::LeftButton, Qt::NoModifier, p->Plan->eintragsrechteck("Guide:3").center());
    QCOMPARE(p->Planauswahlzaehler, -1);
  }

  // Rows: column, first cell and end cell of the selection, expected topic, end time and fee.
  // Cells 8 to 10 give 10:00 to 10:45, 0.75 h at topic 1's 30 per hour = 22.5; one cell falls back
  // to the topic time of 1:30, 1.5 h × 30 = 45; topic 2 has a length of 2 h, so it ends at 12:00
  // whatever the selection, 2 h × 40 = 80.
  void neueFuehrungAusZellen_data() {
    QTest::addColumn<int>("spalte");
    QTest::addColumn<int>("beginn");
    QTest::addColumn<int>("ende");
    QTest::addColumn<int>("thema");
    QTest::addColumn<QTime>("bis");
    QTest::addColumn<double>("honorar");
    QTest::newRow("drei Zellen 10:00-10:45") << 0 << 8 << 11 << 1 << QTime(10, 45) << 22.5;
    QTest::newRow("eine Zelle: Themenzeit") << 0 << 8 << 9 << 1 << QTime(11, 30) << 45.0;
    QTest::newRow("Thema mit Länge 2") << 1 << 8 << 9 << 2 << QTime(12, 0) << 80.0;
    QTest::newRow("Länge schlägt Auswahl") << 1 << 8 << 11 << 2 << QTime(12, 0) << 80.0;
  }
  void neueFuehrungAusZellen() {
    TESTDATENBANK(m_db);
    QFETCH(int, spalte);
    QFETCH(int, beginn);
    QFETCH(int, ende);
    QFETCH(int, thema);
    QFETCH(QTime, bis);
    QFETCH(double, honorar);
    auto p = planung();
    p->Plan->zellenWaehlen(spalte, beginn, ende);
    p->hinzufuegen();
    const int neu = wert("SELECT MAX(zaehler) FROM fuehrungen").toInt();
    // Above 104, the fixture's highest counter.
    QVERIFY(neu > 104);
    const TDatensatz f = fuehrung(neu);
    QCOMPARE(f.alsInt("themennr"), thema);
    QCOMPARE(f.alsDatumZeit("von"), Wandzeit(kTag, QTime(10, 0)));
    QCOMPARE(f.alsDatumZeit("bis"), Wandzeit(kTag, bis));
    // Arrival half an hour before the 10:00 start.
    QCOMPARE(f.alsDatumZeit("ankunft"), Wandzeit(kTag, QTime(9, 30)));
    // The placeholder guide from the configuration.
    QCOMPARE(f.alsInt("guidenr"), 1);
    QCOMPARE(f.alsText("sprache"), QStringLiteral("deutsch"));
    QCOMPARE(f.alsText("anreise"), QStringLiteral("Bus"));
    QCOMPARE(f.alsText("zahlungsart"), QStringLiteral("bar"));
    QCOMPARE(f.alsInt("herkunft"), 1);
    // Seven days (ReservierunginTagen) after the clock's day.
    QCOMPARE(f.alsDatum("reserviertbis"), kTag.addDays(7));
    // The user's full name, not the login name.
    QCOMPARE(f.alsText("letzteaenderungvon"), QStringLiteral("Tina Tester"));
    // The flags are stored as values, not left NULL.
    QVERIFY(!f.istNull("bestaetigt") && !f.alsBool("bestaetigt") && !f.istNull("storno") && !f.istNull("smo"));
    // The fee from the final topic and times (the topic's rate per hour).
    QCOMPARE(f.alsDouble("honorar"), honorar);
    // Exactly one 'Datensatz angelegt' history row for the new tour.
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = ? AND vorgang = 'Datensatz angelegt'", {neu}).toInt(), 1);
    // Shown and selected: no form is registered yet.
    QVERIFY(p->Plan->eintrag(QString::number(neu)));
    QCOMPARE(p->Planauswahlzaehler, neu);
    QVERIFY(p->neuefuehrungeingefuegt);
    QVERIFY(!p->Bearbeitenknopf->isEnabled());
  }

  // A double click on a cell makes a tour; a registered form gets it as new, and a cancelled
  // form takes it away again.
  void neueFuehrungMitFormular() {
    TESTDATENBANK(m_db);
    QList<QPair<int, bool>> aufrufe;
    // This form stub deletes the tour it is given, so the planner must drop the item it has just
    // added.
    Fuehrungsformularsetzen([&](QWidget *, int f, bool neu) {
      aufrufe << qMakePair(f, neu);
      v().aendern("DELETE FROM fuehrungen WHERE zaehler = ?", {f});
      return TFuehrungsformularergebnis{true, true, false};
    });
    auto p = planung();
    QVERIFY(p->Bearbeitenknopf->isEnabled() == false);
    // Cell 16 of column 0 is 12:00 in an empty spot; the double click creates a tour and opens the
    // form with the new flag set.
    QTest::mouseDClick(p->Plan->viewport(), Qt::LeftButton, Qt::NoModifier, p->Plan->zellenrechteck(0, 16).center());
    QCOMPARE(aufrufe.size(), 1);
    QVERIFY(aufrufe[0].second);
    QVERIFY(fuehrung(aufrufe[0].first).leer());
    QVERIFY(!p->Plan->eintrag(QString::number(aufrufe[0].first)));
    // Back to the four fixture items.
    QCOMPARE(p->Plan->eintragsanzahl(), 4);
    // Opening a tour: by double click, by "bearbeiten" once one is selected.
    Fuehrungsformularsetzen([&](QWidget *, int f, bool neu) {
      aufrufe << qMakePair(f, neu);
      return TFuehrungsformularergebnis{true, false, true};
    });
    // Double-clicking an existing tour opens it with the new flag unset.
    QTest::mouseDClick(p->Plan->viewport(), Qt::LeftButton, Qt::NoModifier, p->Plan->eintragsrechteck("101").center());
    QCOMPARE(aufrufe.last(), qMakePair(101, false));
    p->Plan->eintragWaehlen("100");
    // Selecting an entry enables the edit button once a form is registered.
    QVERIFY(p->Bearbeitenknopf->isEnabled());
    p->Bearbeitenknopf->click();
    QCOMPARE(aufrufe.last(), qMakePair(100, false));
  }

  // Dragged to another topic: topic, price (reduced for reduced tours) and fee follow, and the
  // room booking goes; within its column only the times change; resizing keeps the room. No
  // move stamps or records a tour.
  void ziehenUndGroesse() {
    TESTDATENBANK(m_db);
    // Foreign stamps on every tour, so spuren can show that no move stamped one.
    anderswoGespeichert();
    // Tour 101 arrives half an hour before its 10:30 start; the later move checks that this gap is
    // kept.
    QCOMPARE(v().aendern("UPDATE fuehrungen SET ankunft = '2024-05-06 10:00' WHERE zaehler = 101"), 1);
    auto p = planung();
    QWidget *w = p->Plan->viewport();
    const QRect r = p->Plan->eintragsrechteck("100");
    // Grabs tour 100 at the height of cell 9, one cell below its top, and drops on cell 9 of
    // column 1, so the item keeps its start at cell 8, 10:00.
    ziehen(w, QPoint(r.center().x(), p->Plan->zellenrechteck(0, 9).center().y()), p->Plan->zellenrechteck(1, 9).center());
    QCOMPARE(p->Plan->eintrag("100")->lage.spalte, 1);
    // The planner shows the day again from the database: the room picture has gone.
    QTRY_VERIFY(!p->Plan->eintrag("100")->bilder.contains(72));
    TDatensatz f = fuehrung(100);
    QCOMPARE(f.alsInt("themennr"), 2);
    // Topic 2's full price, since tour 100 is not reduced.
    QCOMPARE(f.alsDouble("preis"), 8.0);
    QCOMPARE(f.alsDatumZeit("von"), Wandzeit(kTag, QTime(10, 0)));
    QCOMPARE(f.alsDatumZeit("bis"), Wandzeit(kTag, QTime(12, 0)));  // the museum's length of 2 hours
    // 2 h at topic 2's 40 per hour.
    QCOMPARE(f.alsDouble("honorar"), 80.0);
    // Moving to another topic drops the room booking, its row and its link.
    QVERIFY(f.istNull("raumbelegungszaehler"));
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungenraeume WHERE fuehrung = 100").toInt(), 0);
    // Neither stamped nor recorded in the history.
    QCOMPARE(spuren(100), kSpurlos);
    // The moved tour stays selected.
    QCOMPARE(p->Plan->gewaehlterEintrag(), QStringLiteral("100"));
    QVERIFY(p->neuefuehrungeingefuegt);

    // Column 1, cells 12 to 17: a start of 11:00.
    QVERIFY(p->Plan->eintragVerschieben("101", TPlanerlage{1, 12, 18}));
    QTRY_COMPARE(fuehrung(101).alsInt("themennr"), 2);
    QCOMPARE(fuehrung(101).alsDouble("preis"), 4.0);  // reduced
    QCOMPARE(fuehrung(101).alsDatumZeit("ankunft"), Wandzeit(kTag, QTime(10, 30)));  // half an hour before, as before
    QCOMPARE(spuren(101), kSpurlos);

    // Column 1, cells 20 to 27: 13:00 to 15:00.
    QVERIFY(p->Plan->eintragVerschieben("103", TPlanerlage{1, 20, 28}));
    QTRY_COMPARE(fuehrung(103).alsDatumZeit("von"), Wandzeit(kTag, QTime(13, 0)));
    QCOMPARE(fuehrung(103).alsDatumZeit("bis"), Wandzeit(kTag, QTime(15, 0)));
    QCOMPARE(fuehrung(103).alsInt("themennr"), 2);
    QCOMPARE(spuren(103), kSpurlos);

    // Resizing: new end, new fee, the room stays.
    QCOMPARE(v().aendern("INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES (51, 1, '2024-05-06 06:00', '2024-05-06 07:00')"), 1);
    QCOMPARE(v().aendern("INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (102, 51)"), 1);
    QCOMPARE(v().aendern("UPDATE fuehrungen SET raumbelegungszaehler = 51 WHERE zaehler = 102"), 1);
    // Waits until the planner shows tour 102 again before resizing it.
    QTRY_VERIFY(p->Plan->eintrag("102"));
    // Tour 102 began before the first row and was drawn from cell 0; resizing to cells 0 to 5
    // stores the drawn start 08:00 and the new end 09:30, and 1.5 h × 40 = 60.
    QVERIFY(p->Plan->eintragGroesseAendern("102", TPlanerlage{1, 0, 6}));
    QTRY_COMPARE(fuehrung(102).alsDatumZeit("bis"), Wandzeit(kTag, QTime(9, 30)));
    QCOMPARE(fuehrung(102).alsDatumZeit("von"), Wandzeit(kTag, QTime(8, 0)));
    QCOMPARE(fuehrung(102).alsDouble("honorar"), 60.0);
    QCOMPARE(fuehrung(102).alsInt("raumbelegungszaehler"), 51);
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51").toInt(), 1);
    QCOMPARE(spuren(102), kSpurlos);
    // None of the moves or resizes wrote any history row.
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie").toInt(), 0);
  }

  // The planner shows tour 101 at 10:30-12:00 and another workstation changes its times: a
  // drag of the end alone, a move and a rebook are refused with the conflict message, store
  // nothing, and the planner shows the stored times.
  void zeitenAnderswoGeaendert_data() {
    // Rows: the planner action, the assignment another workstation runs on tour 101, and the start
    // and end then expected in the database, which are the other workstation's.
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("dort");
    QTest::addColumn<QTime>("von");
    QTest::addColumn<QTime>("bis");
    QTest::newRow("Ende gezogen, Beginn dort verlegt") << "ende" << "von = '2024-05-06 11:00'" << QTime(11, 0) << QTime(12, 0);
    QTest::newRow("verschoben, Länge dort geändert") << "ziehen" << "bis = '2024-05-06 12:30'" << QTime(10, 30) << QTime(12, 30);
    QTest::newRow("umgebucht, Beginn dort verlegt") << "umbuchen" << "von = '2024-05-06 11:00'" << QTime(11, 0) << QTime(12, 0);
    QTest::newRow("umgebucht, Ende dort vorher geändert") << "umbuchen vorher" << "bis = '2024-05-06 12:30'" << QTime(10, 30) << QTime(12, 30);
    // A changed arrival alone also makes the move a conflict; the times stay as they were.
    QTest::newRow("Ankunft dort geändert") << "ziehen" << "ankunft = '2024-05-06 09:45'" << QTime(10, 30) << QTime(12, 0);
  }
  void zeitenAnderswoGeaendert() {
    TESTDATENBANK(m_db);
    QFETCH(QString, art);
    QFETCH(QString, dort);
    QFETCH(QTime, von);
    QFETCH(QTime, bis);
    anderswoGespeichert();
    auto p = planung();
    // The planner has shown the original 10:30 to 12:00 before the foreign change.
    QCOMPARE(p->Plan->eintrag("101")->lage, (TPlanerlage{0, 10, 16}));
    const QString aendern = "UPDATE fuehrungen SET " + dort + " WHERE zaehler = 101";
    if (art.startsWith("umbuchen")) {
      // After the planner showed the day, or while the rebook dialog is open.
      if (art == "umbuchen vorher")
        QCOMPARE(v().aendern(aendern), 1);
      beimZeigen<TUmbuchung>([&](TUmbuchung *d) {
        // Changed while the dialog is open, after the planner read the tour.
        if (art == "umbuchen")
          QCOMPARE(v().aendern(aendern), 1);
        // A new start of 14:00 on the same day.
        d->zeitbox->setEditText(QStringLiteral("14:00"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
      });
      p->Plan->eintragWaehlen("101");
      p->umbuchen();
    } else {
      QCOMPARE(v().aendern(aendern), 1);
      // Drags the end alone to cell 18, 12:30.
      if (art == "ende")
        QVERIFY(p->Plan->eintragGroesseAendern("101", TPlanerlage{0, 10, 18}));
      else
        QVERIFY(p->Plan->eintragVerschieben("101", TPlanerlage{0, 12, 18}));
    }
    // Exactly one conflict message for each refused action.
    QCOMPARE(Meldungen::gezeigt(), QStringList{TTabelle::meldungKonflikt()});
    const TDatensatz f = fuehrung(101);
    QCOMPARE(f.alsDatumZeit("von"), Wandzeit(kTag, von));
    QCOMPARE(f.alsDatumZeit("bis"), Wandzeit(kTag, bis));
    QCOMPARE(spuren(101), kSpurlos);
    // The expected cells come from the stored times on an 8 to 18 day: 11:00 to 12:00 gives cells
    // 12 to 16.
    const Planerzellen::Bereich b = Planerzellen::fuehrungsbereich(f.alsDatumZeit("von"), f.alsDatumZeit("bis"), 8, 18);
    QTRY_COMPARE(p->Plan->eintrag("101")->lage, (TPlanerlage{0, b.beginn, b.ende}));
  }

  // Another workstation deleted the tour meanwhile: the drag is refused with the table's message
  // and the planner shows the database again.
  void ziehenNachFremderAenderung() {
    TESTDATENBANK(m_db);
    auto p = planung();
    // Deleted through the test's own connection while the planner still shows the tour.
    QVERIFY(v().aendern("DELETE FROM fuehrungen WHERE zaehler = 101") == 1);
    // Its result is not checked; the message, the item and the database are.
    p->Plan->eintragVerschieben("101", TPlanerlage{0, 20, 26});
    QTRY_VERIFY(!p->Plan->eintrag("101"));
    QVERIFY(fuehrung(101).leer());
    QCOMPARE(Meldungen::gezeigt(), QStringList{TTabelle::meldungGeloescht()});
  }

  void ohneSchreibrecht() {
    TESTDATENBANK(m_db);
    // Without the right to write tours.
    Konfig.benutzerfuehrungenschreiben = false;
    auto p = planung();
    QVERIFY(!p->Plan->eintrag("100")->verschiebbar);
    // A refused move shows no message; the three messages come from hinzufuegen,
    // Planfuehrungloeschen and umbuchen.
    QVERIFY(!p->Plan->eintragVerschieben("100", TPlanerlage{1, 8, 12}));
    QVERIFY(!p->Hinzufuegenknopf->isEnabled());
    p->Plan->zellenWaehlen(0, 20, 22);
    p->hinzufuegen();
    p->Plan->eintragWaehlen("100");
    QVERIFY(!p->Loeschenknopf->isEnabled());
    p->Planfuehrungloeschen();
    p->umbuchen();
    QCOMPARE(Meldungen::gezeigt(), QStringList(3, QStringLiteral("Sie haben keine Schreibrechte.")));
    // All five fixture tours remain.
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen").toInt(), 5);
    // Right clicks offer no menus.
    QTest::mouseClick(p->Plan->viewport(), Qt::RightButton, Qt::NoModifier, p->Plan->eintragsrechteck("100").center());
    QVERIFY(!p->vorhandeneBuchungmenu->isVisible());
  }

  // Split into three parts, then copy and merge one part back: one tour with every participant,
  // an hour later, under the same booking number.
  void splittenUndZusammenfuehren() {
    TESTDATENBANK(m_db);
    auto p = planung();
    // Selecting tour 103, a tour with a booking number and 36 participants.
    p->Plan->eintragWaehlen("103");
    QCOMPARE(p->Planauswahlzaehler, 103);
    // Splits into three parts.
    beimZeigen<TSplitten>([](TSplitten *d) {
      d->SpinEdit1->setValue(3);
      QTest::mouseClick(d->SplittenButton, Qt::LeftButton);
    });
    p->splitten();
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen WHERE gesplittetvon = 103").toInt(), 3);
    // The three parts hold all 36 participants between them.
    QCOMPARE(wert("SELECT SUM(teilnehmerzahl) FROM fuehrungen WHERE gesplittetvon = 103").toInt(), 36);
    QVERIFY(p->neuefuehrungeingefuegt);
    const QList<TDatensatz> teile = v().zeilen("SELECT zaehler FROM fuehrungen WHERE gesplittetvon = 103 ORDER BY zaehler");
    for (const TDatensatz &t : teile) {
      const QString s = t.alsText("zaehler");
      QVERIFY(p->Plan->eintrag(s));
      QCOMPARE(p->Plan->eintrag(s)->anhang, QStringLiteral("1"));
      // The three parts are drawn side by side, so each one's track count is 3.
      QCOMPARE(p->Plan->spur(s).second, 3);  // side by side
    }
    // The menu offers "kopieren && zusammenführen" for a part of a split.
    QTest::mouseClick(p->Plan->viewport(), Qt::RightButton, Qt::NoModifier, p->Plan->eintragsrechteck(teile[1].alsText("zaehler")).center());
    QVERIFY(p->vorhandeneBuchungmenu->isVisible());
    QVERIFY(p->Zusammenfuehrenaktion->isEnabled());
    // The menu is hidden and the action triggered directly.
    p->vorhandeneBuchungmenu->hide();
    p->Zusammenfuehrenaktion->trigger();
    const int neu = wert("SELECT MAX(zaehler) FROM fuehrungen").toInt();
    const TDatensatz f = fuehrung(neu);
    QCOMPARE(f.alsInt("teilnehmerzahl"), 36);
    QCOMPARE(f.alsInt("zuzahlendeteilnehmer"), 36);
    // One hour after tour 103's 14:00 to 16:00, with the same 2-hour length.
    QCOMPARE(f.alsDatumZeit("von"), Wandzeit(kTag, QTime(15, 0)));
    QCOMPARE(f.alsDatumZeit("bis"), Wandzeit(kTag, QTime(17, 0)));
    QCOMPARE(f.alsText("buchungsnr"), QStringLiteral("00103/2024"));
    QCOMPARE(f.alsInt("guidenr"), 1);
    // The merged tour is not itself a part of a split.
    QVERIFY(f.istNull("gesplittetvon"));
    QCOMPARE(f.alsInt("themennr"), 2);
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = ? AND vorgang = 'Datensatz angelegt'", {neu}).toInt(), 1);
    QVERIFY(p->Plan->eintrag(QString::number(neu)));
  }

  // Rebooking a part of a split asks whether the other parts follow.
  void umbuchenMitSplitteilen() {
    TESTDATENBANK(m_db);
    // Marks tours 100, 101 and 103 as parts of a split of tour 100.
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gesplittetvon = 100 WHERE zaehler IN (100, 101, 103);"));
    anderswoGespeichert();
    auto p = planung();
    // Nein: only tour 101 moves.
    teil101Umbuchen(*p, Antwort::Nein);
    QCOMPARE(Meldungen::gezeigt().value(0),
             QStringLiteral("Diese Führung wurde aufgesplittet.\rSollen die anderen Führungen (3) auch verschoben werden?"));
    QCOMPARE(fuehrung(101).alsDatumZeit("von"), Wandzeit(QDate(2024, 5, 8), QTime(9, 0)));
    // The 1.5-hour length of tour 101 is kept: 09:00 to 10:30.
    QCOMPARE(fuehrung(101).alsDatumZeit("bis"), Wandzeit(QDate(2024, 5, 8), QTime(10, 30)));
    QCOMPARE(fuehrung(100).alsDatumZeit("von"), Wandzeit(kTag, QTime(10, 0)));
    // Tour 101 has left the day shown.
    QVERIFY(!p->Plan->eintrag("101"));
    // Yes: every part gets the start.
    p->Dateedit1->setDate(QDate(2024, 5, 8));
    QVERIFY(p->Plan->eintrag("101"));
    m_antworten = {Antwort::Ja};
    beimZeigen<TUmbuchung>([](TUmbuchung *d) {
      d->zeitbox->setEditText(QStringLiteral("13:15"));
      QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    p->Plan->eintragWaehlen("101");
    p->umbuchen();
    for (int z : {100, 101, 103})
      QCOMPARE(fuehrung(z).alsDatumZeit("von"), Wandzeit(QDate(2024, 5, 8), QTime(13, 15)));
    // The parts take the rebooked tour's length.
    for (int z : {100, 101, 103})
      QCOMPARE(fuehrung(z).alsDatumZeit("bis"), Wandzeit(QDate(2024, 5, 8), QTime(14, 45)));
    // Neither the tour nor the other parts are stamped or recorded.
    for (int z : {100, 101, 103})
      QCOMPARE(spuren(z), kSpurlos);
    // Not a time: the user is told and may cancel; nothing changes.
    Meldungen::gezeigtLeeren();
    // An invalid time is refused with a message; the dialog is then cancelled.
    beimZeigen<TUmbuchung>([](TUmbuchung *d) {
      d->zeitbox->setEditText(QStringLiteral("25:99"));
      QTest::mouseClick(d->OKButton, Qt::LeftButton);
      QTest::mouseClick(d->AbbruchButton, Qt::LeftButton);
    });
    p->Plan->eintragWaehlen("101");
    p->umbuchen();
    QCOMPARE(Meldungen::gezeigt(), QStringList{QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein!")});
    QCOMPARE(fuehrung(101).alsDatumZeit("von"), Wandzeit(QDate(2024, 5, 8), QTime(13, 15)));
  }

  // The planner shows the parts of a split; another workstation changes one part's end and
  // fee without a stamp (the planner of a colleague, the split propagation): before the rebook,
  // or, for a part on another day, while the rebook asks whether the parts follow. "Ja" moves
  // every other part, the changed one keeps its times and fee and is named; nothing is stamped
  // or recorded.
  void umbuchenBehaeltAnderswoGeaenderteTeile_data() {
    // Rows: the part another session changes, whether it changes while the split question is open,
    // the SQL assignment, and the start, end and fee that part keeps, plus the lines naming it in
    // the message.
    QTest::addColumn<int>("teil");
    QTest::addColumn<bool>("beiFrage");
    QTest::addColumn<QString>("aenderung");
    QTest::addColumn<QDateTime>("von");
    QTest::addColumn<QDateTime>("bis");
    QTest::addColumn<double>("honorar");
    QTest::addColumn<QString>("genannt");
    QTest::newRow("Teil am gezeigten Tag") << 103 << false << "bis = '2024-05-06 17:00', honorar = 120"
                                           << Wandzeit(kTag, QTime(14, 0)) << Wandzeit(kTag, QTime(17, 0)) << 120.0
                                           << "Buchungsnr. 00103/2024 (06.05.2024 14:00): Bis: 06.05.2024 17:00\r"
                                              "Buchungsnr. 00103/2024 (06.05.2024 14:00): Termin: 06.05.2024 14:00";
    QTest::newRow("Teil an einem anderen Tag") << 104 << true << "bis = '2024-05-07 12:30', honorar = 75"
                                               << Wandzeit(QDate(2024, 5, 7), QTime(10, 0)) << Wandzeit(QDate(2024, 5, 7), QTime(12, 30))
                                               << 75.0
                                               << "Altstadt-Rundgang (07.05.2024 10:00): Bis: 07.05.2024 12:30\r"
                                                  "Altstadt-Rundgang (07.05.2024 10:00): Termin: 07.05.2024 10:00";
  }
  void umbuchenBehaeltAnderswoGeaenderteTeile() {
    TESTDATENBANK(m_db);
    QFETCH(int, teil);
    QFETCH(bool, beiFrage);
    QFETCH(QString, aenderung);
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, bis);
    QFETCH(double, honorar);
    QFETCH(QString, genannt);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gesplittetvon = 100 WHERE zaehler IN (100, 101, 103, 104);"));
    anderswoGespeichert();
    auto p = planung();
    // A second database session, separate from the planner's connection.
    Fremdsitzung bert(m_db.daten());
    auto bertAendert = [&] {
      bert.senden("UPDATE fuehrungen SET " + aenderung + " WHERE zaehler = " + QString::number(teil));
      QVERIFY(bert.warten());
      QCOMPARE(bert.fehler(), QStringList());
    };
    // With beiFrage the change runs inside the responder when the split question is asked;
    // otherwise it runs before the rebook starts.
    if (beiFrage)
      m_beiFrage = bertAendert;
    else
      bertAendert();
    teil101Umbuchen(*p, Antwort::Ja);
    QCOMPARE(Meldungen::gezeigt(),
             (QStringList{"Diese Führung wurde aufgesplittet.\rSollen die anderen Führungen (4) auch verschoben werden?",
                          "Die Zeiten anderer Teile der gesplitteten Führung wurden inzwischen an einem anderen Arbeitsplatz geändert; "
                          "sie bleiben so und wurden nicht verschoben:\r" + genannt}));
    // Tours 100, 101, 103 and 104 are the four parts.
    for (int z : {100, 101, 103, 104}) {
      const TDatensatz f = fuehrung(z);
      if (z == teil) {
        QCOMPARE(f.alsDatumZeit("von"), von);
        QCOMPARE(f.alsDatumZeit("bis"), bis);
        QCOMPARE(f.alsDouble("honorar"), honorar);
      } else {
        // Each other part takes 101's new start and its 1.5-hour length: 09:00 to 10:30 two days
        // after the test day.
        QCOMPARE(f.alsDatumZeit("von"), Wandzeit(QDate(2024, 5, 8), QTime(9, 0)));
        QCOMPARE(f.alsDatumZeit("bis"), Wandzeit(QDate(2024, 5, 8), QTime(10, 30)));
      }
      QCOMPARE(spuren(z), kSpurlos);
    }
    // The rebook writes no history row for any part.
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie").toInt(), 0);
  }

  void loeschenKopierenUndFreierTag() {
    TESTDATENBANK(m_db);
    auto p = planung();
    // Nothing is selected yet.
    p->Planfuehrungloeschen();
    QCOMPARE(Meldungen::gezeigt(), QStringList{QStringLiteral("Es wurde kein Eintrag ausgewählt.")});
    p->Plan->eintragWaehlen("100");
    // Nein keeps the tour.
    m_antworten = {Antwort::Nein};
    p->Planfuehrungloeschen();
    QVERIFY(!fuehrung(100).leer());
    m_antworten = {Antwort::Ja};
    p->Planfuehrungloeschen();
    QVERIFY(fuehrung(100).leer());
    QVERIFY(Meldungen::gezeigt().contains(QStringLiteral("Führung wirklich löschen?\rEine evtl. Raumbuchung wird ebenfalls gelöscht.")));
    // The tour's room booking is deleted with it.
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = 100 AND vorgang = 'Datensatz gelöscht'").toInt(), 1);
    QVERIFY(!p->Plan->eintrag("100"));
    QCOMPARE(p->Planauswahlzaehler, -1);
    // Only tour 103 is left with the placeholder guide.
    QCOMPARE(p->Label5->text(), QStringLiteral("1 Führung nicht zugeordnet!"));

    p->Plan->eintragWaehlen("101");
    // The copy keeps tour 101's start and takes the placeholder guide.
    p->Planfuehrungkopieren();
    const int kopie = wert("SELECT MAX(zaehler) FROM fuehrungen").toInt();
    QVERIFY(kopie > 104);
    QCOMPARE(fuehrung(kopie).alsDatumZeit("von"), Wandzeit(kTag, QTime(10, 30)));
    QCOMPARE(fuehrung(kopie).alsInt("guidenr"), 1);
    QVERIFY(p->Plan->eintrag(QString::number(kopie)));

    // The header menu of a topic and the next day on which it is free (no limit: a day without
    // tours; 7 May holds tour 104).
    p->Positionsmenueanzeigen(0, QPoint(100, 100));
    QVERIFY(p->AngebotePopUp->isVisible());
    QCOMPARE(p->Angebotslisteaktion->text(), QStringLiteral("Angebotsliste von \"Altstadt-Rundgang\""));
    QCOMPARE(p->Tagesuebersichtaktion->text(), QStringLiteral("Tagesübersicht von \"Altstadt-Rundgang\""));
    QVERIFY(p->Freiertagaktion->isEnabled());
    // The offer list stays disabled while no module hook is registered.
    QVERIFY(!p->Angebotslisteaktion->isEnabled());
    p->AngebotePopUp->hide();
    // The next free day for topic 1 after the test day: the following day holds tour 104, so the
    // day after that.
    p->Freiertagaktion->trigger();
    QCOMPARE(p->Dateedit1->date(), QDate(2024, 5, 8));
    QCOMPARE(p->Plan->tag(), QDate(2024, 5, 8));
  }

  // Deleting tour 100 takes its room booking along and writes the one history row "Datensatz
  // gelöscht", nothing else; cut off at any statement, the delete and its row go together or not.
  void loeschenNurMitLoeschvermerk() {
    TESTDATENBANK(m_db);
    std::unique_ptr<TPlanung> p;
    QStringList nachher;
    // Passes a setup that reloads the fixture, stamps every tour, opens a planner with tour 100
    // selected and Ja queued; the delete itself; and a snapshot of the tour, its booking, the link
    // rows and the history.
    Schnittfolgepruefen(
        m_modul.Connection, v(),
        [&] {
          p.reset();
          QVERIFY(m_db.sqlLaden(kDaten));
          anderswoGespeichert();
          p = planung();
          p->Plan->eintragWaehlen("100");
          m_antworten = {Antwort::Ja};
        },
        [&] { p->Planfuehrungloeschen(); },
        [&] {
          QStringList s{wert("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100").toString(),
                        wert("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50").toString(),
                        wert("SELECT COUNT(*) FROM fuehrungenraeume").toString()};
          for (const TDatensatz &h : v().zeilen("SELECT datensatzzaehler, vorgang, feldname, nutzer FROM nutzerhistorie ORDER BY zaehler"))
            s << h.alsText("datensatzzaehler") + " " + h.alsText("vorgang") + " " + h.alsText("feldname") + " " + h.alsText("nutzer");
          return s;
        },
        nachher);
    // Stops before using p when the sequence check already failed.
    if (QTest::currentTestFailed())
      return;
    // No tour, no booking and no link rows; one history row with an empty field name, hence the
    // two spaces, and the configured login name.
    QCOMPARE(nachher, (QStringList{"0", "0", "0", "100 Datensatz gelöscht  tina"}));
    QVERIFY(!p->Plan->eintrag("100"));
  }

  // The windows of other modules: buttons stay disabled until they register.
  void anschluesse() {
    TESTDATENBANK(m_db);
    auto p = planung();
    // Without registered hooks, these buttons are disabled.
    QVERIFY(!p->ToolButton3->isEnabled());
    QVERIFY(!p->Druckenknopf->isEnabled());
    QVERIFY(!p->Guidezuordnungknopf->isEnabled());
    TPlanungsanschluesse a;
    TAngebotslistenaufruf aufruf;
    QString gedruckt;
    // Records the call's argument and returns an empty result.
    a.Angebotsliste = [&](QWidget *, const TAngebotslistenaufruf &x) {
      aufruf = x;
      return TAngebotslistenergebnis{};
    };
    a.Angebotslistedrucken = [&](QWidget *, bool, const QString &titel) { gedruckt = titel; };
    TPlanung::Anschluessesetzen(a);
    // A planner created after the hooks are registered enables the button.
    auto q = planung();
    QVERIFY(q->ToolButton3->isEnabled());
    // The header menu of column 1, topic 2.
    q->Positionsmenueanzeigen(1, QPoint(10, 10));
    q->AngebotePopUp->hide();
    q->Angebotslisteaktion->trigger();
    QCOMPARE(aufruf.thema, 2);
    QCOMPARE(aufruf.tag, kTag);
    // Prints the day's offer list without preview; the recorded title names only the test day.
    q->drucken(false);
    QCOMPARE(gedruckt, QStringLiteral("Übersicht der Begleitungen vom 06.05.2024"));
  }

  // "&Bildungsabteilung": the planner unless the user is a guide or the setting asks for the list.
  void bildungsabteilung() {
    // With the defaults the planner opens.
    TKonfig k;
    QCOMPARE(Bildungsfensterermitteln(k), QStringLiteral("Planung"));
    k.Benutzerfuehrungslisteanstattplanungoeffnen = true;
    QCOMPARE(Bildungsfensterermitteln(k), QStringLiteral("Fuehrungsliste"));
    k.Benutzerfuehrungslisteanstattplanungoeffnen = false;
    // A user with a guide counter gets the list.
    k.benutzerguidezaehler = 4;
    QCOMPARE(Bildungsfensterermitteln(k), QStringLiteral("Fuehrungsliste"));

    TESTDATENBANK(m_db);
    // Planungoeffnen shows the planner at the given day.
    Planunganmelden();
    QDate gezeigt;
    // Records the day the opened planner shows and closes it.
    beimZeigen<TPlanung>([&](TPlanung *p) {
      gezeigt = p->Plan->tag();
      p->close();
    });
    QVERIFY(Planungoeffnen(QDate(2024, 5, 7)));
    QCOMPARE(gezeigt, QDate(2024, 5, 7));
    Planungsfenstersetzen({});
  }

  // A busy day at 1280x800 for the eye: colours, pictures, capacity.
  void bildschirmfoto() {
    TESTDATENBANK(m_db);
    // Five extra topics for more columns.
    QString sql = "INSERT INTO themen (zaehler, thema, preis, farbe, honorarprostunde) VALUES "
                  "(6, 'Dom & Schatzkammer', 9, 11842740, 30), (7, 'Stadtmauer', 6, 15132390, 30), (8, 'Zoo am Fluss', 7, 13434828, 30),"
                  "(9, 'Hafenrundfahrt', 7, 14745599, 30), (10, 'Rathaus', 5, 12632256, 30);";
    sql += "INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, bestaetigt, herkunft, "
           "gebuchteguidesspalte, raumbelegungszaehler, gesplittetvon, storno, reserviertbis, sprache, kategorie) VALUES ";
    QStringList zeilen;
    // 36 tours, counters 200 to 235. The topic cycles every ten tours, the start is 8 + (7i mod 9)
    // hours and (i mod 4) × 15 minutes, and the length is 1 hour plus (i mod 3) × 30 minutes. For
    // i = 5: topic 9, 16:15 to 18:15.
    for (int i = 0; i < 36; ++i) {
      static const int themen[] = {1, 2, 6, 7, 8, 9, 10, 1, 2, 6};
      const int thema = themen[i % 10];
      const QTime von(8 + (i * 7) % 9, (i % 4) * 15);
      zeilen << QStringLiteral("(%1, '2024-05-06 %2', '2024-05-06 %3', %4, %5, %6, %7, %8, 1, %9, %10, %11, %12, %13, %14, %15)")
                    .arg(200 + i)
                    .arg(von.toString("hh:mm"), von.addSecs(3600 + (i % 3) * 1800).toString("hh:mm"))
                    .arg(thema)
                    .arg(i % 2 ? 10 : 11)
                    .arg(i % 3 ? 2 : 1)
                    .arg(8 + i % 17)
                    .arg(int(i % 4 == 0))
                    .arg(i % 3 ? "'Vidora, Rezor'" : "'Noch niemand'")
                    .arg(i % 5 == 0 ? "50" : "NULL")
                    .arg(i % 7 == 0 ? "200" : "NULL")
                    .arg(int(i % 11 == 0))
                    .arg(i % 6 == 1 ? "'2024-05-09'" : "NULL")
                    .arg(i % 2 ? "'deutsch'" : "'englisch'")
                    .arg(i % 3 == 1 ? "'Schule'" : "NULL");
    }
    sql += zeilen.join(",") + ";";
    // Raises the per-window limit to 130 participants.
    sql += "UPDATE herkunft SET maxteilnpromin = 130;";
    QVERIFY(m_db.sqlLaden(sql));
    Uhr::setzen(Wandzeit(kTag, QTime(11, 20)));  // the line of the current time in view
    auto p = planung();
    p->CheckBox5->setChecked(true);
    p->CheckBox2->setChecked(true);
    p->Passendzoomen1->setChecked(true);
    // The 4 fixture tours and the 36 added ones, plus absence items.
    QVERIFY(p->Plan->eintragsanzahl() > 40);
    p->Plan->eintragWaehlen("203");
    p->Plan->zeitZeigen(6);
    QApplication::processEvents();
    const QImage bild = p->grab().toImage();
    QCOMPARE(bild.size(), QSize(1280, 800));
    // The clock is reset to 09:00 before saving, so a failed save does not leave it at 11:20.
    Uhr::setzen(Wandzeit(kTag, QTime(9, 0)));
    QVERIFY(bildSpeichern(bild, QStringLiteral("planung_tag")));
  }
};

QTEST_MAIN(TestFuehrungsplanung)
#include "tst_fuehrungsplanung.moc"
