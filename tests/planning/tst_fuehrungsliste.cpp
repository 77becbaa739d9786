/*
 * Tests the tour list window against a test database that init refills before every case with a
 * fixed set of tours, groups, guides and lookup rows, with the clock set to a Wednesday morning
 * and the configuration reset. Message boxes never block: initTestCase installs one answerer that
 * returns Ok for notices and, for questions, the next queued entry of m_antworten or else Ja, and
 * it lets two optional callbacks watch each box while it is shown. Cases drive the window through
 * its widgets or call its actions directly, then compare the sorted keys of the shown tours, cell
 * texts and colours, status texts and rows read back over the test connection. A second session
 * changes rows behind the window's back to check that deletes act only on tours as the list showed
 * them, and Schnittfolgepruefen repeats a write cut off at each statement to check that it lands
 * whole or not at all.
 */
#include "Bildschirmfoto.h"
#include "Fremdsitzung.h"
#include "Modaldialog.h"
#include "Testdatenbank.h"
#include "Verbindungsschnitt.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/Vorlagenmenues.h"
#include "components/druckformulareunit.h"
#include "components/suche.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "planning/Fuehrungslist.h"
#include "planning/Guideauswahl.h"
#include "planning/Fuehrungsplanung.h"
#include "planning/Fuehrungsverwaltung.h"
#include "platform/Farben.h"
#include "platform/Meldungen.h"
#include "platform/RadioGroup.h"
#include "platform/Uhr.h"
#include "tours/Fuehrungloeschen.h"
#include "core/Fuehrungsabfragen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include "core/Programmordner.h"

#include <QMenu>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using Schluessel = QList<int>;

// Eight tours around the week of 4 to 10 November 2024 (now: Wednesday 6 November, 10:00).
static const char *const fixture = R"SQL(
DELETE FROM fuehrungen; DELETE FROM gruppen; DELETE FROM guides; DELETE FROM themen; DELETE FROM angebote;
DELETE FROM herkunft; DELETE FROM herkunftzuordnung; DELETE FROM guidefuehrungen; DELETE FROM sprachen;
DELETE FROM zahlungsarten; DELETE FROM gruppentypen; DELETE FROM kategorien; DELETE FROM anreise;
DELETE FROM bundeslaender; DELETE FROM laender; DELETE FROM raumbelegungen; DELETE FROM fuehrungenraeume;
DELETE FROM webbuchungsanfrage; DELETE FROM webbuchungsanfrageangebote; DELETE FROM nutzerhistorie; DELETE FROM nutzer;
DELETE FROM gruppennrkategorienr; DELETE FROM guidehostsprachen;
INSERT INTO nutzer (zaehler, name) VALUES (7, 'anna');
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord'), (2, 'Süd');
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führungen'), (2, 'Workshops');
INSERT INTO themen (zaehler, thema, angebot, ausgeblendet) VALUES (1, 'Altstadt', 1, 0), (2, 'Museum', 2, NULL), (3, 'Verborgen', 1, 1);
INSERT INTO guides (zaehler, name, vorname, farbe, strasse, plz, ort, telefon) VALUES
  (1, 'Noch niemand', NULL, NULL, NULL, NULL, NULL, NULL), (2, 'Zeza', 'Ina', '255', 'Am Hang 1', '10115', 'Berlin', '030 1'),
  (3, 'Abel', 'Tom', NULL, NULL, NULL, NULL, NULL);
INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'deutsch'), (2, 'englisch');
INSERT INTO zahlungsarten (zaehler, zahlungsart) VALUES (1, 'Überweisung'), (2, 'bar');
INSERT INTO gruppentypen (zaehler, gruppentyp) VALUES (1, 'Schule');
INSERT INTO kategorien (zaehler, kategorie) VALUES (1, 'Kita');
INSERT INTO anreise (zaehler, anreise) VALUES (1, 'Bus'), (2, 'Bahn');
INSERT INTO bundeslaender (zaehler, bundesland) VALUES (1, 'Bayern'), (2, 'Berlin');
INSERT INTO laender (zaehler, land) VALUES (1, 'Deutschland'), (2, 'Österreich');
INSERT INTO gruppen (zaehler, name, institution, organisation, typ, land, staat, ansprechpartnervon) VALUES
  (10, 'Müller', 0, NULL, 'Schule', 'Bayern', 'Deutschland', NULL), (11, 'Meier', 1, 'Museumsverein', NULL, NULL, NULL, NULL),
  (12, 'Schulz', 0, NULL, NULL, NULL, NULL, NULL), (13, 'Mustermann', 0, NULL, NULL, NULL, NULL, NULL),
  (14, 'Kontakt', 0, NULL, NULL, NULL, NULL, 13);
INSERT INTO fuehrungen (zaehler, von, bis, gruppennr, guidenr, themennr, bestaetigt, absage, storno, nichterschienen,
  letzteguideanfrage, teilnehmerzahl, gesamtpreisspalte, zahlungsart, bezahlt, sprache, herkunft, kategorie, gesplittetvon,
  gruppenbundesland, angelegtam, angelegtvonnutzernr, ansprechpartnernr, raumbelegungszaehler) VALUES
  (100, '2024-11-04 09:00', '2024-11-04 10:00', 11, 2, 1, 1, 0, 0, 0, NULL, 20, 100.5, 'Überweisung', 1, 'deutsch', NULL, NULL, NULL, NULL, '2024-10-01 08:15:30', 7, NULL, 50),
  (101, '2024-11-05 10:00', '2024-11-05 11:00', 13, 1, 1, 1, 0, 0, 0, '2024-11-01 12:00', 5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (102, '2024-11-05 11:00', '2024-11-05 12:00', 12, 2, 1, 1, 1, 0, 0, '2024-11-01 12:00', 7, 20, NULL, NULL, NULL, NULL, 'Kita', NULL, NULL, NULL, NULL, NULL, NULL),
  (103, '2024-11-06 10:00', '2024-11-06 11:00', 13, NULL, 1, 0, 0, 1, 0, NULL, 3, NULL, NULL, NULL, NULL, NULL, NULL, 103, NULL, NULL, NULL, 14, NULL),
  (104, '2024-11-07 10:00', '2024-11-07 11:00', 10, 3, 2, 0, 0, 0, 0, NULL, 11, 55, 'bar', 0, 'englisch', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (105, '2024-11-08 10:00', '2024-11-08 11:00', 11, NULL, 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (106, '2024-11-20 10:00', '2024-11-20 11:00', 10, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2024-11-05 09:00', NULL, NULL, NULL),
  (107, '2024-11-09 10:00', '2024-11-09 11:00', 10, NULL, 1, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, 'Bayern', NULL, NULL, NULL, NULL);
INSERT INTO guidefuehrungen (fuehrung, guide) VALUES (100, 3);
INSERT INTO raumbelegungen (zaehler, raumnr) VALUES (50, 1);
INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (100, 50);
)SQL";

// The fields are shared by every case; init clears the queued answers and both callbacks, so what
// one case sets there cannot reach the next one.
class TestFuehrungsliste : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  // When the database is not ready, initTestCase opens no module connection and init loads no
  // fixture.
  Testdatenbank m_db;
  // Its Connection is opened on the same data in initTestCase; it is the connection handed to
  // Schnittfolgepruefen and used inside the form hook, while the cases read results back through
  // v().
  TDatenbank m_modul;
  QList<Antwort> m_antworten;  // the answers to the next questions, in order; then "Ja"
  std::function<void(const Meldungsanfrage &)> m_beiHinweis;  // sees each notice while it is shown
  std::function<void(const Meldungsanfrage &)> m_beiFrage;    // sees each question while it is asked

  // Setup statements and read-backs in the cases go over this connection, not over
  // m_modul.Connection.
  TVerbindung &v() { return m_db.verbindung(); }
  // What each statement answers, in order.
  QStringList antworten(const QStringList &abfragen) {
    // Each statement's single value is turned into text so a whole state can be compared as one
    // list; five counts of zero give {"0", "0", "0", "0", "0"}.
    QStringList a;
    for (const QString &sql : abfragen)
      a << v().einzelwert(sql).toString();
    return a;
  }
  // A null value converts to 0 through QVariant::toInt, so a NULL guidenr compares as 0.
  int zahl(const QString &sql) { return v().einzelwert(sql).toInt(); }
  // Sorted so that filter checks do not depend on the grid's row order; cases that test the order
  // itself call angezeigteFuehrungen directly.
  static Schluessel gezeigt(const TFuehrungsliste &f) {
    Schluessel l = f.angezeigteFuehrungen();
    std::sort(l.begin(), l.end());
    return l;
  }
  // The returned pointer owns the window, which goes when it leaves scope; gespeicherteAnsicht
  // relies on that to save a view in one window and read it in the next.
  std::unique_ptr<TFuehrungsliste> liste() {
    auto f = std::make_unique<TFuehrungsliste>();
    // Without this flag the window runs no query at all, as ohneSqlausfuehrenKeineAbfrage shows,
    // so it is set before the first abfragen.
    f->sqlausfuehren = true;
    f->abfragen();
    return f;
  }
  // click() toggles the box and emits clicked and toggled as a user's click would; setChecked
  // alone would not emit clicked.
  static void anklicken(QCheckBox *c) { c->click(); }
  static void waehlen(QComboBox *box, const QString &text) {
    // A text not in the box fails the case through QVERIFY2 before any index is set.
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    // setCurrentIndex emits only currentIndexChanged; Qt emits activated only on user interaction,
    // so it is emitted here by hand to reach the window's handler.
    emit box->activated(i);
  }
  static void ankreuzen(QListWidget *liste, const QString &text) {
    // Only the first exact match is checked; the check state changes the item's data, which the
    // window has to notice on its own, since the cases compare the rows right after.
    const auto treffer = liste->findItems(text, Qt::MatchExactly);
    QVERIFY2(!treffer.isEmpty(), qPrintable(text));
    treffer.first()->setCheckState(Qt::Checked);
  }
  // Expected colours are written as the integers the fixture stores and are converted with
  // Farben::ausWindows before they are compared with the grid's QColor values.
  static QColor farbe(int windows) { return Farben::ausWindows(windows); }
  // Typed characters as the grid receives them (also umlauts, which QTest cannot type).
  static void tippen(QWidget *w, const QString &text) {
    for (const QChar c : text) {
      // The key code is the upper-case character's code point and the text the character as typed,
      // so typing "u" sends the key code of "U" with the text "u", and "ü" sends that of "Ü" with
      // the text "ü".
      QKeyEvent druck(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
      // sendEvent delivers synchronously, so the selection has already moved when the loop goes on
      // to the next character.
      QApplication::sendEvent(w, &druck);
    }
  }

private slots:
  void initTestCase() {
    // Points the settings file at the temporary directory, so a view saved in one case lands there
    // and init can delete it before the next case.
    qputenv("VELMOR_REGISTRY_DATEI", m_dir.filePath("registry.json").toUtf8());
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      // Every kind other than Meldungsart::Frage is answered Ok without consuming a queued answer.
      if (a.art != Meldungsart::Frage) {
        if (m_beiHinweis)
          m_beiHinweis(a);
        return Antwort::Ok;
      }
      if (m_beiFrage)
        m_beiFrage(a);
      // With m_antworten {Ja, Nein} the first question gets Ja, the second Nein and every later
      // one Ja again.
      return m_antworten.isEmpty() ? Antwort::Ja : m_antworten.takeFirst();
    });
    // The module connection is opened only when the test database is there.
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    // Puts the process-wide clock, configuration and hooks back to empty values once all cases are
    // done, so nothing set here outlives the test object.
    Uhr::setzen({});
    Konfig = TKonfig();
    Fuehrungsformularsetzen({});
    TFuehrungsliste::Gruppenlistesetzen({});
  }
  void init() {
    // A Wednesday at 10:00: "aktuelle Woche" then spans the Monday to Sunday around it, which
    // keeps tour 106 on a later date out of the default list.
    Uhr::setzen(Wandzeit(QDate(2024, 11, 6), QTime(10, 0)));
    Konfig = TKonfig();
    // The placeholder guide is the fixture's guide 1, which heads the guide box and stands for a
    // tour without a booked guide.
    Konfig.nichtgebuchterGuide = QStringLiteral("1");
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.benutzerfuehrungenlesen = true;
    // User 7 is the fixture's only nutzer row; the creation stamp names it and herkunftzuordnung
    // rows refer to it.
    Konfig.Benutzernr = 7;
    // neuUndOeffnen sets 3 here and expects the reservation to end three days after today; every
    // other case keeps this value.
    Konfig.ReservierunginTagen = -1;
    // The sort is a static member, so it survives from one window to the next and from one case to
    // the next unless reset here.
    TFuehrungsliste::Listensortierung = TFuehrungsliste::Standardsortierung;
    Fuehrungsformularsetzen({});
    TFuehrungsliste::Gruppenlistesetzen({});
    TFuehrungsliste::Statistikfenstersetzen({});
    m_antworten.clear();
    m_beiHinweis = {};
    m_beiFrage = {};
    // Each case then compares only the messages it caused itself.
    Meldungen::gezeigtLeeren();
    QFile::remove(m_dir.filePath("registry.json"));  // no saved view from an earlier case
    // The fixture is reloaded for every case because many of them delete, move or stamp rows.
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(QString::fromUtf8(fixture)));
  }

  void ohneSqlausfuehrenKeineAbfrage() {
    TESTDATENBANK(m_db);
    // The tour query is closed first, so its still being closed after the filter click shows that
    // the window ran nothing.
    m_modul.SQLFuehrungen.schliessen();
    // Built without sqlausfuehren: it still presets "aktuelle Woche" from the fixed clock, Monday
    // to Sunday, but queries nothing.
    TFuehrungsliste f;
    QCOMPARE(f.windowTitle(), QString("Angebotsliste"));
    QCOMPARE(f.Zeitraum->currentText(), QString("aktuelle Woche"));
    QCOMPARE(f.Dateedit1->date(), QDate(2024, 11, 4));
    QCOMPARE(f.Dateedit2->date(), QDate(2024, 11, 10));
    // A filter click would otherwise query again; here the grid stays empty and both totals read
    // zero.
    anklicken(f.CheckBox6);
    QVERIFY(!m_modul.SQLFuehrungen.offen());
    QCOMPARE(f.Grid->zeilenanzahl(), 0);
    QCOMPARE(f.Teilnehmerpanel->text(), QString("#Teiln.: 0"));
    QCOMPARE(f.Preispanel->text(), QString("0,00 €"));
  }

  // Each row names a branch of filter() and the sorted keys it must show. With no filter the week
  // shows 100 to 104 and 107: 105 has the hidden theme 3 and 106 lies after the week.
  void filter_data() {
    QTest::addColumn<QString>("fall");
    QTest::addColumn<Schluessel>("erwartet");
    QTest::newRow("Woche") << "" << Schluessel{100, 101, 102, 103, 104, 107};
    // Tour 100 has guide 3 only in guidefuehrungen as an added guide, 104 has him as main guide;
    // both match.
    QTest::newRow("Guide als Haupt- oder Zusatzguide") << "guide" << Schluessel{100, 104};
    // Choosing the separator line snaps back to the placeholder at index 0, which matches only
    // 101, the one week tour whose guidenr is 1.
    QTest::newRow("Trennlinie wählt den Platzhalter") << "trennlinie" << Schluessel{101};
    QTest::newRow("Thema") << "thema" << Schluessel{104};
    QTest::newRow("Sprache") << "sprache" << Schluessel{104};
    QTest::newRow("Zahlungsart") << "zahlungsart" << Schluessel{104};
    QTest::newRow("nicht bezahlte") << "nichtbezahlt" << Schluessel{104};
    // 103 and 104 have bestaetigt 0 and 107 has NULL, so NULL counts as not confirmed; 105 has
    // NULL too but its theme is hidden.
    QTest::newRow("nicht bestätigte") << "nichtbestaetigt" << Schluessel{103, 104, 107};
    // With hidden themes shown, 105 joins the week's six.
    QTest::newRow("ausgeblendete Themen") << "ausgeblendet" << Schluessel{100, 101, 102, 103, 104, 105, 107};
    // 102 has absage 1 and 103 storno 1; both leave the list.
    QTest::newRow("ohne stornierte und abgesagte") << "ohnestorno" << Schluessel{100, 101, 104, 107};
    QTest::newRow("stornierte oder abgesagte") << "nurstorno" << Schluessel{102, 103};
    QTest::newRow("Ausfälle") << "ausfall" << Schluessel{107};
    // The text matches group 10's name, which 104 and 107 carry inside the week; 106 of the same
    // group is outside it.
    QTest::newRow("allg. Filter Name") << "text" << Schluessel{104, 107};
    // "7.11" matches the day without a year and finds only 104.
    QTest::newRow("allg. Filter Tag ohne Jahr") << "tag" << Schluessel{104};
    QTest::newRow("Herkunft") << "herkunft" << Schluessel{104};
    QTest::newRow("Angebot") << "angebot" << Schluessel{104};
    QTest::newRow("Länder der Gruppe") << "laender" << Schluessel{104, 107};
    // With the first radio button the state filter looks at the tour's own gruppenbundesland: 107,
    // stored with Bayern, goes, while 104, whose group is in Bayern but whose own column is NULL,
    // stays.
    QTest::newRow("Bundesland gebucht von, verneint") << "negation" << Schluessel{100, 101, 102, 103, 104};
    QTest::newRow("Gruppentyp") << "typ" << Schluessel{104, 107};
    QTest::newRow("Kategorie") << "kategorie" << Schluessel{102};
    QTest::newRow("Gruppe") << "gruppe" << Schluessel{100};
    // Switching the date field to the request date selects by angelegtam, which inside the week
    // only 106 has.
    QTest::newRow("Anfrage vom") << "anfrage" << Schluessel{106};
    // From the Friday with no end: 106 and 107 match; 105 would match by date but has the hidden
    // theme.
    QTest::newRow("leeres Ende") << "offen" << Schluessel{106, 107};
  }
  void filter() {
    TESTDATENBANK(m_db);
    QFETCH(QString, fall);
    QFETCH(Schluessel, erwartet);
    auto f = liste();
    // The guide box needs its check box first; it lists the placeholder, then a line of 63 dashes,
    // then the guides by name.
    if (fall == "guide" || fall == "trennlinie") {
      anklicken(f->guideenabled);
      QVERIFY(f->Guidename->isEnabled());
      QCOMPARE(f->Guidename->itemText(0), QString("Noch niemand"));
      QCOMPARE(f->Guidename->itemText(1), QString(63, '-'));
      if (fall == "guide") {
        waehlen(f->Guidename, "Abel, Tom");
      } else {
        f->Guidename->setCurrentIndex(1);
        emit f->Guidename->activated(1);
        // The separator cannot stay selected; the window moves back to the placeholder at index 0.
        QCOMPARE(f->Guidename->currentIndex(), 0);
      }
    } else if (fall == "thema") {
      anklicken(f->themaenabled);
      waehlen(f->Themabox, "Museum");
    } else if (fall == "sprache") {
      anklicken(f->CheckBox1);
      waehlen(f->Sprachbox, "englisch");
    } else if (fall == "zahlungsart") {
      anklicken(f->CheckBox2);
      waehlen(f->Zahlungsbox, "bar");
    } else if (fall == "nichtbezahlt") {
      anklicken(f->CheckBox3);
    } else if (fall == "nichtbestaetigt") {
      anklicken(f->CheckBox6);
    } else if (fall == "ausgeblendet") {
      anklicken(f->CheckBox11);
    } else if (fall == "ohnestorno") {
      anklicken(f->CheckBox7);
    } else if (fall == "nurstorno") {
      anklicken(f->CheckBox8);
      anklicken(f->CheckBox9);
    } else if (fall == "ausfall") {
      anklicken(f->CheckBox10);
    } else if (fall == "text" || fall == "tag") {
      f->Filteredit->setText(fall == "text" ? "Müller" : "7.11");
      // setText emits no returnPressed, so the signal that starts the query is emitted by hand.
      emit f->Filteredit->returnPressed();
    } else if (fall == "herkunft") {
      ankreuzen(f->Herkunftchecklistbox, "Süd");
    } else if (fall == "angebot") {
      ankreuzen(f->Angebotechecklistbox, "Workshops");
    } else if (fall == "laender" || fall == "negation") {
      anklicken(f->Landfiltercheckbox);
      QVERIFY(f->BundesLandCheckListBox->isEnabled());
      QCOMPARE(f->BundesLandCheckListBox->item(0)->text(), QString("leer"));
      if (fall == "negation") {
        // The first radio button moves the state filter onto the tour's own column; the negation
        // then keeps the tours that are not in the ticked state.
        f->AdvOfficeRadioButton1->click();
        anklicken(f->LandNegationCheckbox);
      } else {
        ankreuzen(f->StaatCheckListBox, "Deutschland");
      }
      ankreuzen(f->BundesLandCheckListBox, "Bayern");
    } else if (fall == "typ") {
      anklicken(f->CheckBox4);
      waehlen(f->Gruppentypbox, "Schule");
    } else if (fall == "kategorie") {
      anklicken(f->CheckBox5);
      waehlen(f->Kategorienbox, "Kita");
    } else if (fall == "gruppe") {
      // gruppennrfilter is a plain field, so the query has to be run again explicitly for it to
      // take effect.
      f->gruppennrfilter = 11;
      f->abfragen();
    } else if (fall == "anfrage") {
      waehlen(f->Zeitraumfeld, "Anfrage vom");
    } else if (fall == "offen") {
      // Index 0 together with zeitraumberechnen makes the date fields editable, which the setDate
      // that follows needs.
      f->Zeitraum->setCurrentIndex(0);
      f->zeitraumberechnen();
      QVERIFY(f->Dateedit1->isEnabled());
      f->Dateedit1->setDate(QDate(2024, 11, 8));
      QTest::keyClick(f->Dateedit2, Qt::Key_Delete);  // empties the field: open end
      QCOMPARE(f->Dateedit2->text().trimmed(), QString());
    }
    // Compared sorted, so the grid's row order does not matter here.
    QCOMPARE(gezeigt(*f), erwartet);
  }

  void zeitraumvorgaben() {
    TESTDATENBANK(m_db);
    auto f = liste();
    QVERIFY(!f->Dateedit1->isEnabled());
    // A preset period fills the dates itself and keeps them read-only; from a Wednesday in
    // November "nächster Monat" starts on the first of December, where the fixture has no tours.
    waehlen(f->Zeitraum, "nächster Monat");
    QCOMPARE(f->Dateedit1->date(), QDate(2024, 12, 1));
    QVERIFY(!f->Dateedit1->isEnabled());
    QCOMPARE(gezeigt(*f), Schluessel{});
    // "ist leer" keeps the dates shown.
    waehlen(f->Zeitraum, "ist leer");
    QCOMPARE(f->Dateedit1->date(), QDate(2024, 12, 1));
    // Only the user-defined period makes both date fields editable.
    waehlen(f->Zeitraum, "Benutzerdefiniert");
    QVERIFY(f->Dateedit1->isEnabled() && f->Dateedit2->isEnabled());
  }

  void sortierungUndSchnellsuche() {
    TESTDATENBANK(m_db);
    auto f = liste();
    // With no sort chosen by hand the rows come in date order.
    QCOMPARE(f->angezeigteFuehrungen(), (Schluessel{100, 101, 102, 103, 104, 107}));
    // The first click on "Termin" sorts descending, the second ascending again.
    const int termin = f->Grid->spaltenindex("von");
    // The shared sort stays at the standard while the rows reverse, so the first click on the date
    // column turns the standard order round instead of storing a new sort.
    emit f->Grid->kopfGeklickt(termin);
    QCOMPARE(TFuehrungsliste::Listensortierung, TFuehrungsliste::Standardsortierung);
    QCOMPARE(f->angezeigteFuehrungen(), (Schluessel{107, 104, 103, 102, 101, 100}));
    QCOMPARE(f->Grid->horizontalHeader()->sortIndicatorSection(), termin);
    emit f->Grid->kopfGeklickt(termin);
    QCOMPARE(f->angezeigteFuehrungen(), (Schluessel{100, 101, 102, 103, 104, 107}));
    // A long text only turns the indicator.
    emit f->Grid->kopfGeklickt(f->Grid->spaltenindex("bemerkungen"));
    QCOMPARE(TFuehrungsliste::Listensortierung, TFuehrungsliste::Standardsortierung);
    // A sortable column other than the date does replace the shared sort, with its column name as
    // the value.
    emit f->Grid->kopfGeklickt(f->Grid->spaltenindex("gebuchtvon"));
    QCOMPARE(TFuehrungsliste::Listensortierung, QString("gebuchtvon"));
    // Two clicks on the date column: the first sorts it descending, the second ascending again, so
    // the date order returns.
    emit f->Grid->kopfGeklickt(termin);
    emit f->Grid->kopfGeklickt(termin);
    QCOMPARE(f->angezeigteFuehrungen(), (Schluessel{100, 101, 102, 103, 104, 107}));

    // Type-ahead on the group name while the list is sorted by "Termin".
    f->Grid->setFocus();
    // Row 5 is tour 107, whose group name also starts with M, yet typing M lands on 100 in row 0
    // rather than staying on 107.
    f->Grid->setAktuelleZeile(5);
    tippen(f->Grid, "M");
    QCOMPARE(f->gewaehlteFuehrung(), 100);  // Meier
    // The typed letters add up: "Mu" moves on to 101, the row whose group name has that prefix.
    tippen(f->Grid, "u");
    QCOMPARE(f->gewaehlteFuehrung(), 101);  // Mustermann
    QCOMPARE(f->Schnellsuchpanel->text(), QString("Mu"));
    // Backspace empties the whole search text, not only its last letter.
    QTest::keyClick(f->Grid, Qt::Key_Backspace);
    QCOMPARE(TFuehrungsliste::Schnellsuchtext, QString());
    tippen(f->Grid, QString::fromUtf8("Mü"));
    QCOMPARE(f->gewaehlteFuehrung(), 104);  // Müller
    // Digits are not added to the search text and do not move the selection.
    tippen(f->Grid, "1");  // digits do nothing
    QCOMPARE(TFuehrungsliste::Schnellsuchtext, QString::fromUtf8("Mü"));
    // A click on the status bar clears the search text shown in the panel.
    QTest::mouseClick(f->statusleiste(), Qt::LeftButton);
    QCOMPARE(f->Schnellsuchpanel->text(), QString());
    // End and Home go to the last and the first row, 107 and 100 in date order.
    QTest::keyClick(f->Grid, Qt::Key_End);
    QCOMPARE(f->gewaehlteFuehrung(), 107);
    QTest::keyClick(f->Grid, Qt::Key_Home);
    QCOMPARE(f->gewaehlteFuehrung(), 100);
  }

  void farbenTexteUndSummen() {
    TESTDATENBANK(m_db);
    auto f = liste();
    TTMSDBFalkonGrid *g = f->Grid;
    const int thema = g->spaltenindex("thema");
    // 100 confirmed with a real guide, 101 confirmed on the placeholder but a guide was asked,
    // 102 confirmed and asked but declined, 103 cancelled, 104 and 107 nothing: stripes.
    QCOMPARE(g->zellenfarbe(thema, 0), farbe(0xC2E0BC));
    // Rows 1 and 3 are darkened by 20 through Farbeaufhellen, the stripe on the second and fourth
    // rows; rows 0 and 2 keep the plain state colour.
    QCOMPARE(g->zellenfarbe(thema, 1), farbe(Farbeaufhellen(0xD1FAF9, -20)));
    QCOMPARE(g->zellenfarbe(thema, 2), farbe(0xD7D7FF));
    QCOMPARE(g->zellenfarbe(thema, 3), farbe(Farbeaufhellen(0xD7D7FF, -20)));
    QCOMPARE(g->zellenfarbe(thema, 4), farbe(0xFFFFFF));
    QCOMPARE(g->zellenfarbe(thema, 5), farbe(0xDDDDDD));
    // The guide's colour column is a block of that colour.
    const int guidefarbe = g->spaltenindex("farbe");
    const QModelIndex zelle = g->model()->index(0, guidefarbe);
    // Guide 2's stored colour 255 fills both the background and the text of the colour column, so
    // the cell reads as one block.
    QCOMPARE(g->zellenfarbe(guidefarbe, 0), farbe(255));
    QCOMPARE(zelle.data(Qt::ForegroundRole).value<QColor>(), farbe(255));
    // A guide without colour leaves the cell in the row's state colour or stripe, with the
    // ordinary text colour: no black block.
    QCOMPARE(g->zellenfarbe(guidefarbe, 1), farbe(Farbeaufhellen(0xD1FAF9, -20)));
    QCOMPARE(g->zellenfarbe(guidefarbe, 4), farbe(0xFFFFFF));
    for (int zeile : {1, 4})
      QVERIFY(!g->model()->index(zeile, guidefarbe).data(Qt::ForegroundRole).isValid());
    // A part of a split tour is bold.
    QVERIFY(g->model()->index(3, thema).data(Qt::FontRole).value<QFont>().bold());
    // Row 3 is tour 103, whose gesplittetvon is set, which makes it bold; row 0, tour 100, has
    // none and no font of its own.
    QVERIFY(!g->model()->index(0, thema).data(Qt::FontRole).isValid());

    QCOMPARE(g->zellentext(g->spaltenindex("bestaetigt"), 0), QString("X"));
    // 100 has storno 0, shown as "--", while a set flag shows a mark like the "X" of bestaetigt.
    QCOMPARE(g->zellentext(g->spaltenindex("storno"), 0), QString("--"));
    // Row 5 is 107, the only shown tour with nichterschienen 1.
    QCOMPARE(g->zellentext(g->spaltenindex("nichterschienen"), 5), QString("x"));
    QCOMPARE(g->zellentext(g->spaltenindex("von"), 0), QString("04.11.24, 09:00"));
    QCOMPARE(g->zellentext(g->spaltenindex("gesamtpreisspalte"), 0), QString("100,50"));
    // Group 11 is an institution, so "gebucht von" shows its organisation instead of its name.
    QCOMPARE(g->zellentext(g->spaltenindex("gebuchtvon"), 0), QString("Museumsverein"));
    QCOMPARE(g->model()->index(0, g->spaltenindex("bestaetigt")).data(Qt::ToolTipRole).toString(), QString("Führung wurde bestätigt"));

    // The totals add up over the shown rows: participants 20 + 5 + 7 + 3 + 11 = 46, with 107's
    // NULL adding nothing, and prices 100.50 + 20 + 55 = 175.50.
    QCOMPARE(f->Teilnehmerpanel->text(), QString("#Teiln.: 46"));
    QCOMPARE(f->Preispanel->text(), QString("175,50 €"));
    f->Grid->setAktuelleZeile(0);
    // The stamp comes from angelegtam and from the nutzer row that angelegtvonnutzernr 7 points
    // to; tour 100 has no letzteaenderung, so no change part follows.
    QCOMPARE(f->stempelpanel()->text(), QString("Angelegt von: anna am 01.10.2024 um 08:15:30"));
    f->statusAktualisieren();
    // Current row and row count: row 1 of the six shown.
    QCOMPARE(f->datensatzpanel()->text(), QString("1/6"));

    // Everything fits at 1280x800.
    QVERIFY2(f->minimumSizeHint().width() <= 1280, qPrintable(QString::number(f->minimumSizeHint().width())));
    // The window is also resized to that size for the screenshot that follows.
    QVERIFY(f->minimumSizeHint().height() <= 800);
    f->resize(1280, 800);
    QVERIFY(bildSpeichern(f.get(), "fuehrungsliste"));
  }

  // Rules of the window's buttons, colours and mails, one case each.
  void fensterregeln_data() {
    QTest::addColumn<QString>("fall");
    QTest::newRow("mir zuordnen nur ohne Guide") << "mirzuordnen";
    QTest::newRow("Eingaben nur mit dem Recht") << "eingaben";
    QTest::newRow("Hinweise der Dienstplanknöpfe") << "hinweise";
    QTest::newRow("Guidefarbe auf geraden Zeilen") << "guidefarbe";
    QTest::newRow("Verlauf nach Termin") << "verlauf";
    QTest::newRow("abgebrochene Guideanfrage") << "guideanfrage";
    QTest::newRow("persönliche Dienstpläne an alle") << "dienstplaene";
  }
  void fensterregeln() {
    TESTDATENBANK(m_db);
    QFETCH(QString, fall);
    if (fall == "mirzuordnen") {
      // The user is guide 3, so "mir zuordnen" is offered only on a tour still held by the
      // placeholder guide.
      Konfig.benutzerguidezaehler = 3;
      auto f = liste();
      QVERIFY(f->fuehrungWaehlen(101));  // placeholder guide
      QVERIFY(f->Mirzuordnenknopf->isEnabled());
      QVERIFY(f->fuehrungWaehlen(100));  // Zeza
      QVERIFY(!f->Mirzuordnenknopf->isEnabled());
    } else if (fall == "eingaben") {
      // The input button needs an opener hook, the superuser flag and
      // Benutzerstatistikeingabeoeffnen; with the flag for superuser alone it stays disabled.
      TFuehrungsliste::TStatistikfenster s;
      s.Eingaben = [](QWidget *) {};
      TFuehrungsliste::Statistikfenstersetzen(s);
      Konfig.superuser = true;
      QVERIFY(!liste()->Eingabenknopf->isEnabled());
      Konfig.Benutzerstatistikeingabeoeffnen = true;
      QVERIFY(liste()->Eingabenknopf->isEnabled());
    } else if (fall == "hinweise") {
      auto f = liste();
      QCOMPARE(f->Dienstplanpersonalisiertknopf->toolTip(),
               QStringLiteral("Guides anschreiben, d.h. eine personalisierte Mail pr gebuchtem Guide."));
      QCOMPARE(f->Dienstplanknopf->toolTip(), QStringLiteral("Alle gebuchten Guides in einer Mail anschreiben."));
    } else if (fall == "guidefarbe") {
      // Tour 101 is the second row: an even row darkens the background, not the text.
      QVERIFY(m_db.sqlLaden("UPDATE guides SET farbe = '65280' WHERE zaehler = 1;"));
      // Only guide 1 gets a colour, so the check concerns row 1, tour 101.
      auto f = liste();
      const int spalte = f->Grid->spaltenindex("farbe");
      QCOMPARE(f->Grid->wert(1, "zaehler").toInt(), 101);
      // The background is darkened like the rest of the stripe, while the text keeps the guide's
      // own colour.
      QCOMPARE(f->Grid->zellenfarbe(spalte, 1), farbe(Farbeaufhellen(65280, -20)));
      QCOMPARE(f->Grid->model()->index(1, spalte).data(Qt::ForegroundRole).value<QColor>(), farbe(65280));
    } else if (fall == "verlauf") {
      QString sortierung;
      Schluessel reihe;
      TFuehrungsliste *fenster = nullptr;
      TFuehrungsliste::TStatistikfenster s;
      // The callback records the shared sort and the rows at the moment the history window would
      // open.
      s.Verlauf = [&](QWidget *) {
        sortierung = TFuehrungsliste::Listensortierung;
        reihe = fenster->angezeigteFuehrungen();
      };
      TFuehrungsliste::Statistikfenstersetzen(s);
      auto f = liste();
      fenster = f.get();
      // A sort by group name and contact first, so before the button the rows no longer come in
      // date order.
      TFuehrungsliste::Listensortierung = QStringLiteral("name, ansprechpartner, von, fuehrungen.zaehler");
      f->abfragen();
      QVERIFY(f->angezeigteFuehrungen() != (Schluessel{100, 101, 102, 103, 104, 107}));
      f->Verlaufknopf->click();
      // The history is handed the list sorted by date, whatever sort was set before.
      QCOMPARE(sortierung, QStringLiteral("von"));
      QCOMPARE(reihe, (Schluessel{100, 101, 102, 103, 104, 107}));
    } else if (fall == "guideanfrage") {
      auto f = liste();
      anklicken(f->guideenabled);
      waehlen(f->Guidename, "Abel, Tom");
      QCOMPARE(gezeigt(*f), (Schluessel{100, 104}));
      // beimZeigen acts when the guide selection dialog appears; Button2 closes it without a
      // request.
      beimZeigen<TGuideauswahl>([](TGuideauswahl *d) { d->Button2->click(); });
      f->Guideanfrageknopf->click();
      // A cancelled request also switches the guide filter off and shows the whole week again.
      QVERIFY(!f->guideenabled->isChecked());
      QCOMPARE(gezeigt(*f), (Schluessel{100, 101, 102, 103, 104, 107}));
    } else if (fall == "dienstplaene") {
      // Every guide with an address and tours gets a plan; the closing message names them, on
      // a line of their own.
      QVERIFY(m_db.sqlLaden("UPDATE guides SET email = CONCAT(LOWER(name), '@guides.example') WHERE zaehler IN (2, 3);"));
      // Guides 2 and 3 now have mail addresses; guide 1 has none and gets no plan.
      Konfig.mailsviashellsenden = true;
      QStringList links;
      // The desktop opener is replaced, so each mail is collected as a link instead of reaching a
      // mail program.
      Desktopoeffnersetzen([&links](const QUrl &u) {
        links << u.toString();
        return true;
      });
      auto f = liste();
      f->Dienstplanpersonalisiertknopf->click();
      Desktopoeffnersetzen({});
      // One mail per guide with an address and shown tours: two.
      QCOMPARE(links.size(), 2);
      // The names come on their own line after a carriage return, joined by " & ".
      QCOMPARE(Meldungen::gezeigt().last(), QStringLiteral("Folgende Mitarbeiter wurden per E-Mail angeschrieben:\rAbel, Tom & Zeza, Ina"));
    }
  }

  void knoepfeNachRechten() {
    TESTDATENBANK(m_db);
    {
      // Without the tour booking form there is nothing to open or create.
      auto f = liste();
      // Without a form opener, delete, split and search are still usable, while edit and add have
      // nothing to open.
      QVERIFY(f->Loeschenknopf->isEnabled() && f->Splittenknopf->isEnabled() && f->Suchenknopf->isEnabled());
      QVERIFY(!f->Bearbeitenknopf->isEnabled() && !f->Hinzufuegenknopf->isEnabled());
      QVERIFY(f->Alleloeschenknopf->isEnabled());
      QVERIFY(f->Wordknopf->isEnabled() && f->PDFknopf->isEnabled() && !f->Mirzuordnenknopf->isEnabled());
      // The radio group meant for guide users is hidden for a user who is not a guide.
      QVERIFY(f->RadioGroup1->isHidden());
    }
    // Once a form opener is set, edit and add become available.
    Fuehrungsformularsetzen([](QWidget *, int, bool) { return TFuehrungsformularergebnis{true, false, false}; });
    {
      auto f = liste();
      QVERIFY(f->Bearbeitenknopf->isEnabled() && f->Hinzufuegenknopf->isEnabled());
      // An empty list leaves nothing to act on.
      f->Filteredit->setText("niemand heißt so");
      // A text no group matches empties the list, and edit, delete and delete-all disable with it.
      f->abfragen();
      QVERIFY(!f->Bearbeitenknopf->isEnabled() && !f->Loeschenknopf->isEnabled() && !f->Alleloeschenknopf->isEnabled());
    }
    // A reader without write rights: edit and search stay, every writing action disables.
    Konfig.benutzerfuehrungenschreiben = false;
    {
      auto f = liste();
      QVERIFY(f->Bearbeitenknopf->isEnabled() && f->Suchenknopf->isEnabled());
      QVERIFY(!f->Hinzufuegenknopf->isEnabled() && !f->Loeschenknopf->isEnabled() && !f->Splittenknopf->isEnabled());
      QVERIFY(!f->Alleloeschenknopf->isEnabled() && !f->Stornierenknopf->isEnabled() && !f->Importierenknopf->isEnabled());
      // What cannot act for a reader looks so: its icon faded, not only its caption greyed.
      for (QToolButton *k : {f->Stornierenknopf, f->Alleloeschenknopf, f->Loeschenknopf, f->Landknopf}) {
        // Symboldeckung measures how much of the icon is covered at its size; the disabled form
        // has to cover less than half of the normal one.
        const double aktiv = Symboldeckung(k->icon(), QIcon::Normal, k->iconSize().width());
        QVERIFY2(aktiv > 0 && Symboldeckung(k->icon(), QIcon::Disabled, k->iconSize().width()) < aktiv / 2,
                 qPrintable(k->objectName()));
      }
      f->resize(1280, 800);
      // The administration page is shown before the screenshot, so the picture holds the faded
      // icons.
      f->ribbon()->seiteZeigen("Administration");
      QVERIFY(bildSpeichern(f.get(), "fuehrungsliste-leser"));
      // The actions check the right themselves.
      f->loeschen();
      // Both actions are called directly, past the disabled buttons.
      f->alleStornieren();
      QCOMPARE(Meldungen::gezeigt(), QStringList(2, "Sie haben keine Schreibrechte."));
      // Both only showed the message: 8 tours remain and tour 100 keeps guide 2.
      QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen"), 8);
      QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 100"), 2);
    }
    // A guide user sees the period and the person filter, and nothing of the administration.
    Konfig.benutzerfuehrungenschreiben = true;
    // With a guide key set the user is a guide: the period and person radios show and the
    // administration filters hide.
    Konfig.benutzerguidezaehler = 3;
    {
      auto f = liste();
      QVERIFY(!f->RadioGroup1->isHidden());
      QVERIFY(f->Guidegruppe->isHidden() && f->Gruppenfilter->isHidden() && f->WeitereFilter->isHidden() && f->Herkunftgruppe->isHidden());
      QVERIFY(!f->Loeschenknopf->isEnabled() && !f->Bearbeitenknopf->isEnabled() && !f->Splittenknopf->isEnabled());
      QVERIFY(!f->Suchenknopf->isEnabled() && !f->Excelknopf->isEnabled() && !f->Filter1->isEnabled());
      QVERIFY(!f->Wordknopf->isEnabled() && !f->PDFknopf->isEnabled());
      // The screen list is not printed by guides; the reports are.
      QVERIFY(!f->Druckenknopf->isEnabled() && !f->Seitenansichtknopf->isEnabled() && f->Druckknoepfe.at(2)->isEnabled());
      QVERIFY(!f->ribbon()->vorhandeneSeite("Administration")->isEnabled());
      f->RadioGroup1->setItemIndex(0);  // "meine zu betreuenden Angebote"
      // "meine" shows only 104, where guide 3 is main guide; 100, where he appears only in
      // guidefuehrungen, is not shown here.
      QCOMPARE(gezeigt(*f), Schluessel{104});
      f->RadioGroup1->setItemIndex(1);  // "nicht zugeordnete Angebote"
      // Only 101 holds the placeholder guide; 103 and 107 with a NULL guide are not listed as
      // unassigned.
      QCOMPARE(gezeigt(*f), Schluessel{101});
    }
  }

  // The reports print the tours the list shows; per guide once for each guide with tours,
  // after which the list shows every guide again.
  void drucke() {
    TESTDATENBANK(m_db);
    QStringList titel;
    QList<int> zeilen;
    // The output hook records each report's title and row count instead of printing.
    Tdruckformulare::ausgabeSetzen([&](TBericht &b, bool) {
      titel << b.titel;
      zeilen << b.datensaetze;
    });
    auto f = liste();
    // With "nicht bestätigte" the list shows 103, 104 and 107, as filter() finds.
    anklicken(f->CheckBox6);  // "nicht bestätigte"
    const int gezeigt = f->angezeigteFuehrungen().size();
    QVERIFY(gezeigt > 0 && gezeigt < 6);
    f->Druckknoepfe.at(3)->click();  // "Übersichtsliste", "&Seitenansicht"
    // The title names the period of the date fields.
    QCOMPARE(titel, QStringList{"Übersicht der Begleitungen vom 04.11.2024 bis zum 10.11.2024"});
    QCOMPARE(zeilen, QList<int>{gezeigt});

    anklicken(f->CheckBox6);
    titel.clear();
    zeilen.clear();
    // Per-guide printing makes one report for each guide with tours among the shown ones.
    f->Guidedruckcheckbox->setChecked(true);
    f->Druckknoepfe.at(10)->click();  // "Tagesliste", "&Drucken"
    // The placeholder guide first, then Abel (his tour and the one he escorts) and Zeza; each
    // title names the guide of the report's first row.
    QCOMPARE(titel.size(), 3);
    QVERIFY2(titel[0].startsWith("Guide: Noch niemand\r") && titel[2].startsWith("Guide: Zeza\r"), qPrintable(titel.join('|')));
    // Together 5 rows for 6 shown tours: 100 counts for two guides, while 103 and 107 have no
    // guide and appear in no report.
    QCOMPARE(zeilen, (QList<int>{1, 2, 2}));
    // The per-guide run leaves the guide filter off and the whole week shown.
    QVERIFY(!f->guideenabled->isChecked());
    QCOMPARE(f->angezeigteFuehrungen().size(), 6);
    Tdruckformulare::ausgabeSetzen({});

    // The screen list previews itself.
    f->Guidedruckcheckbox->setChecked(false);
    bool vorschau = false;
    // singleShot(0) fires inside the preview dialog's own event loop, once it is the active modal
    // widget; rejecting it lets click() return.
    QTimer::singleShot(0, [&] {
      auto *d = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
      vorschau = d != nullptr;
      if (d)
        d->reject();
    });
    f->Seitenansichtknopf->click();
    QVERIFY(vorschau);
  }

  // "Word" and "PDF" pop up the Word template menu for the selected tour.
  void briefvorlagen_data() {
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("kontext");
    QTest::newRow("Word") << false << "sqlfuehrungen";
    QTest::newRow("PDF") << true << "fuehrungen";
  }
  void briefvorlagen() {
    TESTDATENBANK(m_db);
    QFETCH(bool, pdf);
    QFETCH(QString, kontext);
    // The central template path points at a temporary folder with one empty Word file, so the menu
    // has an entry to show.
    Konfig.zentralervorlagenpfad = m_dir.filePath("vorlagen");
    QVERIFY(QDir().mkpath(m_dir.filePath("vorlagen/Wordvorlagen")));
    QFile vorlage(m_dir.filePath("vorlagen/Wordvorlagen/Bestaetigung.docx"));
    QVERIFY(vorlage.open(QIODevice::WriteOnly));
    vorlage.close();
    auto f = liste();
    f->fuehrungWaehlen(104);
    bool gezeigt = false;
    // The popup runs its own loop; the timer checks that it is the shared Word menu and closes it.
    QTimer::singleShot(0, [&] {
      if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        gezeigt = m == Wordpopup();
        m->close();
      }
    });
    (pdf ? f->PDFknopf : f->Wordknopf)->click();
    QVERIFY(gezeigt);
    // The data rows give the context each button sets, and Alspdfsenden follows the button
    // pressed.
    QCOMPARE(Popupkontext, kontext);
    QCOMPARE(Alspdfsenden, pdf);
    QCOMPARE(Vorlagenkontext.fuehrung, 104);
    // Opening the menu does not move the selection.
    QCOMPARE(f->gewaehlteFuehrung(), 104);
  }

  void herkunftDesBenutzersIstAngekreuzt() {
    TESTDATENBANK(m_db);
    // User 7 gets origin 2, so that entry comes checked and the list starts filtered to 104, the
    // one week tour with herkunft 2.
    QVERIFY(m_db.sqlLaden("INSERT INTO herkunftzuordnung (benutzer, herkunft) VALUES (7, 2);"));
    auto f = liste();
    QCOMPARE(f->Herkunftchecklistbox->findItems("Süd", Qt::MatchExactly).first()->checkState(), Qt::Checked);
    QCOMPARE(gezeigt(*f), Schluessel{104});
  }

  void gespeicherteAnsicht() {
    TESTDATENBANK(m_db);
    {
      auto f = liste();
      // Index 0 plus zeitraumberechnen frees the date fields so a single day can be set and saved.
      f->Zeitraum->setCurrentIndex(0);
      f->zeitraumberechnen();
      f->Dateedit1->setDate(QDate(2024, 11, 20));
      f->Dateedit2->setDate(QDate(2024, 11, 20));
      anklicken(f->CheckBox6);
      emit f->Grid->kopfGeklickt(f->Grid->spaltenindex("thema"));
      f->Ansichtspeichernknopf->click();
    }
    // The static sort is reset, so the second window has to take "thema" from the saved view.
    TFuehrungsliste::Listensortierung = TFuehrungsliste::Standardsortierung;
    auto f = liste();
    QCOMPARE(f->Dateedit1->date(), QDate(2024, 11, 20));
    QVERIFY(f->Dateedit1->isEnabled());
    QVERIFY(f->CheckBox6->isChecked());
    QCOMPARE(TFuehrungsliste::Listensortierung, QString("thema"));
    // 106 is the only tour on that day and has bestaetigt NULL, which counts as not confirmed.
    QCOMPARE(gezeigt(*f), Schluessel{106});
    // The saved view is dropped again; init also deletes the settings file before the next case.
    f->Ansichtzuruecksetzenknopf->click();
  }

  void filterdialogUndDeaktivieren() {
    TESTDATENBANK(m_db);
    auto f = liste();
    f->gruppennrfilter = 13;
    f->abfragen();
    QCOMPARE(gezeigt(*f), (Schluessel{101, 103}));
    // The search dialog is modal; the timer fills it once it is up and confirms with one
    // condition.
    QTimer::singleShot(0, [] {
      auto *d = qobject_cast<TSuchen *>(QApplication::activeModalWidget());
      QVERIFY(d);
      d->ComboBox1->setCurrentText("#");
      d->ComboBox2->setCurrentIndex(0);  // "ist gleich"
      d->Edit1->setText("5");
      d->OKButtonClick();
    });
    f->filtern();
    // Of group 13's 101 and 103, only 101 meets the condition.
    QCOMPARE(gezeigt(*f), Schluessel{101});
    QVERIFY(f->Filterdeaktivieren1->isChecked());
    QCOMPARE(f->Filterpanel->text(), QString("Filter aktiv"));
    // Switching it off ends the dialog's condition at once, the group filter with the next query.
    f->Filterdeaktivieren1->click();
    QCOMPARE(gezeigt(*f), (Schluessel{101, 103}));
    QCOMPARE(f->Filterpanel->text(), QString("Filter inaktiv"));
    // The group filter is already reset to -1 while the rows still show its effect until the next
    // query.
    QCOMPARE(f->gruppennrfilter, -1);
    f->abfragen();
    // The next query shows the whole week, six tours.
    QCOMPARE(gezeigt(*f).size(), 6);
  }

  void neuUndOeffnen() {
    TESTDATENBANK(m_db);
    // A lower-case origin name still finds origin 2, as the new tour's herkunft shows.
    Konfig.BenutzerHerkunft = QStringLiteral("süd");
    Konfig.ReservierunginTagen = 3;
    Uhr::setzen(Wandzeit(QDate(2024, 11, 6), QTime(14, 50)));
    QList<int> geoeffnet;
    bool abbrechen = true;
    // The hook stands in for the tour form: it records the key, negative for a new tour, and on
    // cancel removes the new tour itself.
    Fuehrungsformularsetzen([&](QWidget *, int fuehrung, bool neu) {
      geoeffnet << (neu ? -fuehrung : fuehrung);
      // A cancelled new tour is removed by the form.
      if (neu && abbrechen)
        Fuehrungzuruecknehmen(m_modul.Connection, fuehrung);
      else if (neu)  // the form asks for the end
        m_modul.Connection.aendern("UPDATE fuehrungen SET bis = von + INTERVAL 1 HOUR WHERE zaehler = ?", {fuehrung});
      return TFuehrungsformularergebnis{true, neu && abbrechen, !neu};
    });
    auto f = liste();
    // The first new tour is cancelled: the count is back to 8 and Datengeaendert stays false.
    f->neu();
    QCOMPARE(geoeffnet.size(), 1);
    QVERIFY(geoeffnet[0] < 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen"), 8);
    QVERIFY(!f->Datengeaendert);

    abbrechen = false;
    f->neu();
    const int neu = -geoeffnet[1];
    const TDatensatz t = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = ?", {neu}).value(0);
    // With the clock at 14:50 the new tour starts at 14:30, and its arrival is half an hour
    // before, at 14:00.
    QCOMPARE(t.alsDatumZeit("von"), Wandzeit(QDate(2024, 11, 6), QTime(14, 30)));
    QCOMPARE(t.alsDatumZeit("ankunft"), Wandzeit(QDate(2024, 11, 6), QTime(14, 0)));
    QCOMPARE(t.alsInt("guidenr"), 1);
    QCOMPARE(t.alsText("sprache"), QString("deutsch"));
    QCOMPARE(t.alsText("anreise"), QString("Bus"));
    // Defaults come from the configuration and lookups: placeholder guide 1, origin 2 from the
    // user setting, creator 7 and a reservation three days after today.
    QCOMPARE(t.alsInt("herkunft"), 2);
    QCOMPARE(t.alsInt("angelegtvonnutzernr"), 7);
    QCOMPARE(t.alsDatum("reserviertbis"), QDate(2024, 11, 9));
    QVERIFY(!t.alsBool("bestaetigt") && !t.istNull("storno"));
    // A kept new tour writes exactly one history row "Datensatz angelegt", and the list selects
    // it.
    QCOMPARE(zahl(QString("SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = %1 AND vorgang = 'Datensatz angelegt'").arg(neu)), 1);
    QCOMPARE(f->gewaehlteFuehrung(), neu);
    QVERIFY(!f->Datengeaendert);

    f->fuehrungWaehlen(102);
    // For an existing tour the hook's third value is true; the list then has Datengeaendert set
    // and keeps the same tour selected.
    f->oeffnemaske();
    QCOMPARE(geoeffnet.last(), 102);
    QVERIFY(f->Datengeaendert);
    QCOMPARE(f->gewaehlteFuehrung(), 102);
  }

  // The placeholder guide of this workstation deleted at another that names another one: "neu"
  // makes no tour, opens no form and names the guide and the setting to change.
  void neuOhnePlatzhalterguide() {
    TESTDATENBANK(m_db);
    // A tour keeps naming the guide after its delete.
    QVERIFY(m_db.sqlLaden("INSERT INTO guides (zaehler, name, vorname) VALUES (4, 'Platz', 'Halter');"
                          "UPDATE fuehrungen SET guidenr = 4 WHERE zaehler = 102;"));
    bool geoeffnet = false;
    Fuehrungsformularsetzen([&](QWidget *, int, bool) {
      geoeffnet = true;
      return TFuehrungsformularergebnis{true, true, false};
    });
    auto f = liste();
    const int vorher = zahl("SELECT COUNT(*) FROM fuehrungen");
    // Zeilenloeschenwiejetzt deletes guide 4 as another workstation would; tour 102 still names it
    // afterwards.
    QVERIFY(Zeilenloeschenwiejetzt(v(), QStringLiteral("guides"), {4}).ok);
    QCOMPARE(zahl("SELECT COUNT(*) FROM guides WHERE zaehler = 4"), 0);
    // This workstation's setting now names the deleted guide.
    Konfig.nichtgebuchterGuide = QStringLiteral("4");
    Meldungen::gezeigtLeeren();
    f->neu();
    // No form opened, no new row and no history row.
    QVERIFY(!geoeffnet);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen"), vorher);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang = 'Datensatz angelegt'"), 0);
    QCOMPARE(Meldungen::gezeigt(),
             QStringList{"Der Guide Nr. 4, der für eine Führung ohne gebuchten Guide steht, wurde inzwischen an einem anderen "
                         "Arbeitsplatz gelöscht. Es wird keine Führung angelegt.\rBitte wählen Sie in der Konfiguration unter "
                         "\"allgemeine Einstellungen\", \"Guides\" bei \"Guide, der für eine Führung ohne gebuchten Guide steht:\" "
                         "einen anderen Guide."});
  }

  void einzelaktionen() {
    TESTDATENBANK(m_db);
    auto f = liste();
    f->fuehrungWaehlen(100);
    // Nein at the question leaves 100 and Datengeaendert false; the second loeschen gets the
    // default Ja.
    m_antworten = {Antwort::Nein};
    f->loeschen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100"), 1);
    QVERIFY(!f->Datengeaendert);
    f->loeschen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50"), 0);  // its room booking went with it
    QVERIFY(f->Datengeaendert);
    QVERIFY(!f->angezeigteFuehrungen().contains(100));

    f->Datengeaendert = false;
    f->fuehrungWaehlen(104);
    f->kopieren();
    // The copy has the same start, so two tours now begin then.
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE von = '2024-11-07 10:00'"), 2);
    QCOMPARE(f->gewaehlteFuehrung(), 104);  // the copied tour, not the copy
    QVERIFY(f->Datengeaendert);

    // Without the XML interface the import only shows where it looked.
    f->xmlImportieren();
    QVERIFY(Meldungen::gezeigt().last().startsWith("Die XML-Schnittstelle wurde nicht gefunden.\rPfad: "));
    QVERIFY(Meldungen::gezeigt().last().endsWith("XMLImport/xmlimport"));
  }

  // "&löschen" takes the tour with its room booking and the rows that exist only for it, and
  // writes no history row; cut off at any statement, it deletes all or nothing.
  void loeschenOhneSpuren() {
    TESTDATENBANK(m_db);
    std::unique_ptr<TFuehrungsliste> f;
    QStringList nachher;
    // Schnittfolgepruefen gets both connections, a setup, the action and a reader of the state;
    // the reader's answers end up in nachher.
    Schnittfolgepruefen(
        m_modul.Connection, v(),
        [&] {
          // The old window goes before the fixture reload, so each run starts from fresh rows with
          // 100 selected.
          f.reset();
          QVERIFY(m_db.sqlLaden(QString::fromUtf8(fixture)));
          f = liste();
          QVERIFY(f->fuehrungWaehlen(100));
        },
        [&] { f->loeschen(); },
        [&] {
          // Tour 100, its room booking 50, the link row, the added-guide row of 100 and the
          // history.
          return antworten({"SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100",
                            "SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50",
                            "SELECT COUNT(*) FROM fuehrungenraeume",
                            "SELECT COUNT(*) FROM guidefuehrungen",
                            "SELECT COUNT(*) FROM nutzerhistorie"});
        },
        nachher);
    // A failed step inside the helper may leave f unset, so nothing further is checked.
    if (QTest::currentTestFailed())
      return;
    // All counts are 0: every row of tour 100 is gone and no history row was written.
    QCOMPARE(nachher, (QStringList{"0", "0", "0", "0", "0"}));
    QVERIFY(!f->angezeigteFuehrungen().contains(100));
  }

  // The list shows tour 100; another workstation changes it meanwhile, with a stamp or with one
  // of the writes that set none: guide assignment and "stornieren", a planner move, a room
  // booking detached, what a split part takes over, an invoicing run (its claim while it fills
  // its file, its end, its cancel, the prices), the tour form's entries that stamp nothing and
  // what it posts itself, the group's country, a move or merge of addresses, the data-protection
  // purge. "&löschen" then deletes nothing and says the tour was changed elsewhere while the list
  // shows it as stored (a column that shows the change: spalte); the delete of the tour as now
  // shown goes through.
  void loeschenNachAendernAnderswo_data() {
    // vorher is applied together with the baseline stamp before the list reads; aenderung runs in
    // the other session; spalte names a shown column that reveals the change, empty when none
    // does.
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<QString>("aenderung");
    QTest::addColumn<QString>("spalte");
    // Only this row sets a new stamp; every other row changes data while letzteaenderung keeps its
    // baseline value.
    QTest::newRow("gestempelt") << "" << "letzteaenderung = '2024-11-06 09:59', letzteaenderungvon = 'Bert'" << "letzteaenderung";
    QTest::newRow("Guide zugeordnet") << "" << "guidenr = 3, gebuchteguidesspalte = 'Abel, Tom'" << "gebuchteguidesspalte";
    QTest::newRow("alle storniert") << "" << "guidenr = 1, gebuchteguidesspalte = 'Noch niemand'" << "guidenr";
    QTest::newRow("im Planer verschoben") << "" << "von = '2024-11-04 09:30', bis = '2024-11-04 10:30', honorar = 40" << "von";
    QTest::newRow("Raumbuchung gelöst") << "" << "raumbelegungszaehler = NULL" << "raumbelegungszaehler";
    QTest::newRow("Splitteil übernommen") << "" << "zahlungsart = 'bar', bezahlt = 0, bemerkungen = 'Nordeingang'" << "bemerkungen";
    QTest::newRow("Rechnungslauf beansprucht") << "" << "exportlauf = 4, exportvormerkung = '2024-11-06 00:00'" << "";
    QTest::newRow("Rechnungslauf exportiert") << "" << "exportiert = '2024-11-06 00:00'" << "exportiert";
    // The run's claim is set before the list reads; the change moves it into exportiert.
    QTest::newRow("Rechnungslauf beendet") << "exportlauf = 4, exportvormerkung = '2024-11-06 00:00'"
                                           << "exportiert = exportvormerkung, exportlauf = NULL, exportvormerkung = NULL" << "exportiert";
    QTest::newRow("Rechnungslauf storniert") << "exportiert = '2024-11-01 00:00'" << "exportiert = NULL" << "exportiert";
    QTest::newRow("Preise neu berechnet") << "" << "preis = 12.5" << "preis";
    QTest::newRow("Formular: Buchungsnummer") << "" << "buchungsnr = '00040'" << "buchungsnr";
    QTest::newRow("Formular: Teilnehmer") << "" << "teilnehmerzahl = 12, zuzahlendeteilnehmer = 10, teilnehmerermaessigt = 0, teilnehmerfrei = 2"
                                          << "teilnehmerzahl";
    QTest::newRow("Formular: Lehrer und Schüler") << "" << "anzahllehrer = 2, anzahlschueler = 18" << "";
    QTest::newRow("Formular: Bezirk und Zahlung") << "" << "GruppenBezirk = 'Mitte', honorarmittelzaehler = 1, zahlungsdatum = '2024-11-05'"
                                                  << "zahlungsdatum";
    QTest::newRow("Formular: Serie") << "" << "sab = '2024-11-11', sbis = '2024-12-16', smo = 1" << "";
    // The stored "<br>" becomes a CR LF line break.
    QTest::newRow("Formular: Bemerkungen bereinigt") << "bemerkungen = 'Klasse 5b<br>Bus'" << "bemerkungen = CONCAT('Klasse 5b', CHAR(13, 10), 'Bus')"
                                                     << "bemerkungen";
    QTest::newRow("Land gesetzt") << "gruppenbundesland = 'Bayern'" << "gruppenland = 'Deutschland'" << "gruppenland";
    QTest::newRow("Gruppe verschoben") << "" << "gruppennr = 12" << "gruppennr";
    // The contact person moves from 14 to 13.
    QTest::newRow("Adressen zusammengeführt") << "ansprechpartnernr = 14" << "ansprechpartnernr = 13" << "ansprechpartnernr";
    QTest::newRow("Datenschutz") << "bemerkungen = 'Klasse 5b'" << "bemerkungen = '', zahlungsart = ''" << "zahlungsart";
  }
  void loeschenNachAendernAnderswo() {
    TESTDATENBANK(m_db);
    QFETCH(QString, vorher);
    QFETCH(QString, aenderung);
    QFETCH(QString, spalte);
    // Every row gets the same known stamp before the list reads it, plus any vorher columns.
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET letzteaenderung = '2024-11-01 08:00', letzteaenderungvon = 'Anna'" +
                          (vorher.isEmpty() ? QString() : ", " + vorher) + " WHERE zaehler = 100;"));
    auto f = liste();
    QVERIFY(f->fuehrungWaehlen(100));
    Fremdsitzung bert(m_db.daten());
    // The change comes from a separate session after the list has read, so the list's copy of the
    // row is out of date.
    bert.senden("UPDATE fuehrungen SET " + aenderung + " WHERE zaehler = 100");
    QVERIFY(bert.warten());
    QCOMPARE(bert.fehler(), QStringList());
    // dort is the row as the other session left it, the state the refused delete has to keep.
    const TDatensatz dort = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = 100").value(0);
    // What the list shows while the user reads that the tour was changed.
    int gezeigteFuehrung = 0;
    QVariant gezeigt;
    // Runs while the conflict notice is up: records the selected tour and the shown value of
    // spalte at that moment.
    m_beiHinweis = [&](const Meldungsanfrage &) {
      gezeigteFuehrung = f->gewaehlteFuehrung();
      if (!spalte.isEmpty())
        gezeigt = f->Grid->aktuellerWert(spalte);
    };
    f->loeschen();
    // Two boxes: the question, answered Ja by default, then the conflict notice.
    QCOMPARE(Meldungen::gezeigt(), (QStringList{"Soll dieses Angebot wirklich gelöscht werden?", TTabelle::meldungKonflikt()}));
    QVERIFY(!f->Datengeaendert);
    const TDatensatz jetzt = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = 100").value(0);
    QVERIFY(!jetzt.leer());
    // Both stamps and every column equal dort, so the refused delete wrote nothing.
    QVERIFY(jetzt.unterschiede(dort).isEmpty());  // both stamps and every value as left there
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50"), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM guidefuehrungen WHERE fuehrung = 100"), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
    QCOMPARE(gezeigteFuehrung, 100);
    // The list already shows the stored value while the notice is shown.
    if (!spalte.isEmpty())
      QVERIFY2(TDatensatz::feldGleich(gezeigt, dort.wert(spalte)), qPrintable(gezeigt.toString()));
    // The list shows the tour as stored now, and deletes it at the next try.
    m_beiHinweis = {};
    QCOMPARE(f->gewaehlteFuehrung(), 100);
    // The list now holds the current row, so the second try passes the check and deletes.
    f->loeschen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
    QVERIFY(f->Datengeaendert);
  }

  void alleLoeschen() {
    TESTDATENBANK(m_db);
    // w1 belongs to 101 by fuehrungsnr; w2 has offers for 103 and 104; group 13 has a category
    // link.
    QVERIFY(m_db.sqlLaden("INSERT INTO webbuchungsanfrage (zaehler, fuehrungsnr, id) VALUES (1, 101, 'w1'), (2, NULL, 'w2');"
                          "INSERT INTO webbuchungsanfrageangebote (zaehler, webimportzaehler, webid, fuehrungsnr) VALUES"
                          " (1, 1, 'w1', NULL), (2, 2, 'w2', 103), (3, 2, 'w2', 104);"
                          "INSERT INTO gruppennrkategorienr (gruppennr, kategorienr) VALUES (13, 1);"));
    auto f = liste();
    f->gruppennrfilter = 13;
    f->abfragen();
    // Group 13's tours in the week are 101 and 103.
    QCOMPARE(gezeigt(*f), (Schluessel{101, 103}));
    // "Nein" at the first question, or at the second safety question: nothing happens.
    for (const QList<Antwort> &antworten : {QList<Antwort>{Antwort::Nein}, QList<Antwort>{Antwort::Ja, Antwort::Ja, Antwort::Nein}}) {
      m_antworten = antworten;
      f->alleLoeschen();
      QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen"), 8);
    }
    // One box in the first round and three in the second make four.
    QCOMPARE(Meldungen::gezeigt().size(), 4);
    // Tours, their web requests and, asked for, the group and the contact person that nothing else uses.
    Meldungen::gezeigtLeeren();
    // Ja to all three: delete the tours, delete the addresses, confirm.
    m_antworten = {Antwort::Ja, Antwort::Ja, Antwort::Ja};
    f->alleLoeschen();
    QCOMPARE(Meldungen::gezeigt(), (QStringList{"Sollen wirklich alle angezeigten Führungen gelöscht werden?",
                                                 "Sollen auch alle dazugehörigen Gruppen- und Ansprechpartnerdatensätze gelöscht werden?",
                                                 "Sind Sie sich wirklich sicher?\rDieser Vorgang kann NICHT rückgängig gemacht werden!"}));
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler IN (101, 103)"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen"), 6);
    // 13 is the group of both tours and 14, a contact of 13, is 103's contact; nothing left uses
    // them, so both go with the category link.
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler IN (13, 14)"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppennrkategorienr"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM webbuchungsanfrage"), 1);  // w2 still has the offer of 104
    // Offer 1 goes with w1 and offer 2 with 103; offer 3 of 104 stays.
    QCOMPARE(zahl("SELECT COUNT(*) FROM webbuchungsanfrageangebote"), 1);
    QCOMPARE(gezeigt(*f), Schluessel{});
  }

  // "löschen (!)" over the week's tours (100 to 104 and 107, booking numbers 00040 on, 103
  // without) while another workstation changes some of them after the list read them: those
  // stay as they are now, with their web requests and addresses, and the user learns which by
  // booking number and day as the list showed them; every other tour is deleted. A tour deleted
  // there meanwhile is simply gone.
  void alleLoeschenNurWieGezeigt_data() {
    QTest::addColumn<QString>("anderswo");
    QTest::addColumn<Schluessel>("behalten");
    QTest::addColumn<QString>("meldung");
    // Moved out of the period and stamped: 100 stays, with its room booking.
    QTest::newRow("aus dem Zeitraum verschoben, gestempelt")
        << "UPDATE fuehrungen SET von = '2024-11-20 09:00', bis = '2024-11-20 10:00', letzteaenderung = '2024-11-06 09:59', "
           "letzteaenderungvon = 'Bert' WHERE zaehler = 100"
        << Schluessel{100}
        << "1 Führung wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\rBuchungsnr. 00040 vom 04.11.2024"
           "\r1 Gruppen- oder Ansprechpartnerdatensätze werden noch von anderen Datensätzen verwendet und wurden nicht gelöscht.";
    // A guide change without a stamp; 103 has no booking number and is named by its day.
    QTest::newRow("Guide zugeordnet, ohne Stempel")
        << "UPDATE fuehrungen SET guidenr = 3, gebuchteguidesspalte = 'Abel, Tom' WHERE zaehler = 103" << Schluessel{103}
        << "1 Führung wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\rFührung ohne Buchungsnr. vom 06.11.2024"
           "\r3 Gruppen- oder Ansprechpartnerdatensätze werden noch von anderen Datensätzen verwendet und wurden nicht gelöscht.";
    // Two statements split on "; ": 102 claimed by a run, 104 renumbered; the message gives the
    // numbers the list showed, 00042 and 00044, not the new one.
    QTest::newRow("Rechnungslauf und Buchungsnummer")
        << "UPDATE fuehrungen SET exportlauf = 4, exportvormerkung = '2024-11-06 00:00' WHERE zaehler = 102; "
           "UPDATE fuehrungen SET buchungsnr = '00099' WHERE zaehler = 104"
        << Schluessel{102, 104}
        << "2 Führungen wurden inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\r"
           "Buchungsnr. 00042 vom 05.11.2024\rBuchungsnr. 00044 vom 07.11.2024"
           "\r2 Gruppen- oder Ansprechpartnerdatensätze werden noch von anderen Datensätzen verwendet und wurden nicht gelöscht.";
    // A tour deleted there is not reported as kept.
    QTest::newRow("anderswo gelöscht") << "DELETE FROM fuehrungen WHERE zaehler = 101" << Schluessel{}
                                       << "2 Gruppen- oder Ansprechpartnerdatensätze werden noch von anderen Datensätzen verwendet und wurden nicht gelöscht.";
  }
  void alleLoeschenNurWieGezeigt() {
    TESTDATENBANK(m_db);
    QFETCH(QString, anderswo);
    QFETCH(Schluessel, behalten);
    QFETCH(QString, meldung);
    // buchungsnr is zaehler minus 60, padded to five digits: 100 gets 00040, 104 00044; 103 keeps
    // none.
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET buchungsnr = LPAD(zaehler - 60, 5, '0') WHERE zaehler <> 103;"
                          "INSERT INTO webbuchungsanfrage (zaehler, fuehrungsnr, id) VALUES (1, 101, 'w1'), (2, NULL, 'w2');"
                          "INSERT INTO webbuchungsanfrageangebote (zaehler, webimportzaehler, webid, fuehrungsnr) VALUES"
                          " (1, 1, 'w1', NULL), (2, 2, 'w2', 103), (3, 2, 'w2', 104);"));
    auto f = liste();
    const Schluessel alle{100, 101, 102, 103, 104, 107};
    QCOMPARE(gezeigt(*f), alle);
    Fremdsitzung bert(m_db.daten());
    // Each statement is sent on its own.
    for (const QString &sql : anderswo.split("; "))
      bert.senden(sql);
    QVERIFY(bert.warten());
    QCOMPARE(bert.fehler(), QStringList());
    // Snapshot after the other session's changes: the state that kept tours must still have.
    const QList<TDatensatz> dort = v().zeilen("SELECT * FROM fuehrungen ORDER BY zaehler");
    // Offers of the tours that may be kept or deleted.
    const QList<TDatensatz> webDort = v().zeilen("SELECT * FROM webbuchungsanfrageangebote WHERE fuehrungsnr IN (102, 103, 104)");

    m_antworten = {Antwort::Ja, Antwort::Ja, Antwort::Ja};  // with the addresses
    f->alleLoeschen();
    QStringList erwartet{"Sollen wirklich alle angezeigten Führungen gelöscht werden?",
                         "Sollen auch alle dazugehörigen Gruppen- und Ansprechpartnerdatensätze gelöscht werden?",
                         "Sind Sie sich wirklich sicher?\rDieser Vorgang kann NICHT rückgängig gemacht werden!"};
    if (!meldung.isEmpty())
      erwartet << meldung;
    QCOMPARE(Meldungen::gezeigt(), erwartet);
    // The tours kept are as the other workstation left them; every other shown tour is gone.
    for (const TDatensatz &z : dort) {
      const int k = z.alsInt("zaehler");
      const TDatensatz jetzt = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = ?", {k}).value(0);
      // Tours never shown (105 and 106) and kept ones must equal the snapshot; every other one
      // must be gone.
      if (!alle.contains(k) || behalten.contains(k)) {
        QVERIFY2(!jetzt.leer() && jetzt.unterschiede(z).isEmpty(), qPrintable(QString::number(k)));
        // Their addresses and web requests stay with them.
        QVERIFY(z.alsInt("gruppennr") <= 0 || zahl(QStringLiteral("SELECT COUNT(*) FROM gruppen WHERE zaehler = %1").arg(z.alsInt("gruppennr"))) == 1);
        // A key of 0 or below, NULL included since toInt gives 0, skips the address check.
        QVERIFY(z.alsInt("ansprechpartnernr") <= 0 ||
                zahl(QStringLiteral("SELECT COUNT(*) FROM gruppen WHERE zaehler = %1").arg(z.alsInt("ansprechpartnernr"))) == 1);
      } else {
        QVERIFY2(jetzt.leer(), qPrintable(QString::number(k)));
      }
    }
    for (const TDatensatz &w : webDort) {
      // An offer stays only when its tour is kept.
      const bool bleibt = behalten.contains(w.alsInt("fuehrungsnr"));
      QCOMPARE(zahl(QStringLiteral("SELECT COUNT(*) FROM webbuchungsanfrageangebote WHERE zaehler = %1").arg(w.alsInt("zaehler"))), bleibt ? 1 : 0);
    }
    // Room booking 50 belongs to 100 and follows it.
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50"), behalten.contains(100) ? 1 : 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
    // The list shows what is left of its period.
    Schluessel bleiben;
    // Only kept tours still starting before the following Monday stay in the list, so 100, moved
    // to a later date, drops out.
    for (int k : behalten)
      if (v().einzelwert("SELECT von < '2024-11-11' FROM fuehrungen WHERE zaehler = ?", {k}).toInt() == 1)
        bleiben << k;
    QCOMPARE(gezeigt(*f), bleiben);
  }

  // Many tours kept: the box names the first fifteen and how many more; its details all of them.
  void alleLoeschenNenntVieleInDenDetails() {
    TESTDATENBANK(m_db);
    QString neu = "INSERT INTO fuehrungen (zaehler, von, bis, themennr, buchungsnr) VALUES ";
    // Seventeen more tours on the Friday, keys 200 to 216, half an hour apart from 6:00 and a
    // quarter hour long, numbered 00300 to 00316; i = 3 gives key 203 from 07:30 to 07:45 with
    // 00303.
    for (int i = 0; i < 17; ++i) {
      const QDateTime von = Wandzeit(QDate(2024, 11, 8), QTime(6, 0).addSecs(i * 1800));
      neu += QStringLiteral("%1(%2, '%3', '%4', 1, '%5')")
                 .arg(i ? ", " : "")
                 .arg(200 + i)
                 .arg(von.toString("yyyy-MM-dd hh:mm"), von.addSecs(900).toString("yyyy-MM-dd hh:mm"),
                      QString::number(300 + i).rightJustified(5, '0'));
    }
    QVERIFY(m_db.sqlLaden(neu + ";"));
    auto f = liste();
    // The week's 6 tours plus the 17 new ones make 23.
    QCOMPARE(f->angezeigteFuehrungen().size(), 23);
    Fremdsitzung bert(m_db.daten());
    // 16 of the new tours, 200 to 215, change; 216 does not.
    bert.senden("UPDATE fuehrungen SET teilnehmerzahl = 3 WHERE zaehler BETWEEN 200 AND 215");
    QVERIFY(bert.warten());
    QCOMPARE(bert.fehler(), QStringList());
    QString text, details;
    m_beiHinweis = [&](const Meldungsanfrage &a) {
      text = a.text;
      details = a.details;
    };
    // Ja, then Nein to deleting the addresses, then Ja.
    m_antworten = {Antwort::Ja, Antwort::Nein, Antwort::Ja};
    f->alleLoeschen();
    QStringList zeilen;
    for (int i = 0; i < 16; ++i)
      zeilen << QStringLiteral("Buchungsnr. %1 vom 08.11.2024").arg(QString::number(300 + i).rightJustified(5, '0'));
    QCOMPARE(text, "16 Führungen wurden inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\r" +
                                              zeilen.mid(0, 15).join('\r') + "\rund 1 weitere (alle in den Details)");
    QCOMPARE(details, zeilen.join('\r'));
    // The 16 changed tours stay; 216 is deleted with the week's tours, and the list shows only the
    // 16.
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler BETWEEN 200 AND 216"), 16);
    QCOMPARE(gezeigt(*f).size(), 16);
  }

  // The deletes of "löschen (!)", with a tour another workstation changed, are one write: cut
  // off at any statement, all of them or none stay, and a failure is reported, never the tours
  // kept as if the rest had been deleted.
  void alleLoeschenGanzOderGarNicht() {
    TESTDATENBANK(m_db);
    std::unique_ptr<TFuehrungsliste> f;
    QStringList nachher;
    QStringList ganz;  // the messages of the whole run
    // The closing text expected when 103 is kept and 101 deleted.
    const QString kept = "1 Führung wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\rFührung ohne Buchungsnr. vom 06.11.2024"
                         "\r1 Gruppen- oder Ansprechpartnerdatensätze werden noch von anderen Datensätzen verwendet und wurden nicht gelöscht.";
    Schnittfolgepruefen(
        m_modul.Connection, v(),
        [&] {
          f.reset();
          QVERIFY(m_db.sqlLaden(QString::fromUtf8(fixture)));
          f = liste();
          f->gruppennrfilter = 13;
          f->abfragen();
          // After the list has read, 103 gets guide 3 over the test connection, so for the list it
          // changed elsewhere; 101 gets a web request.
          QVERIFY(m_db.sqlLaden("INSERT INTO webbuchungsanfrage (zaehler, fuehrungsnr, id) VALUES (1, 101, 'w1');"
                                "UPDATE fuehrungen SET guidenr = 3 WHERE zaehler = 103;"));
          m_antworten = {Antwort::Ja, Antwort::Ja, Antwort::Ja};
        },
        [&] {
          f->alleLoeschen();
          // Only the first call's messages are kept in ganz; in each run either the kept-tour text
          // comes with 101 gone, or some other message reports the outcome.
          if (ganz.isEmpty())
            ganz = Meldungen::gezeigt();
          // The tour kept is told of only with the others deleted.
          if (Meldungen::gezeigt().contains(kept))
            QVERIFY(v().einzelwert("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 101").toInt() == 0);
          else
            QVERIFY(!Meldungen::gezeigt().isEmpty());
        },
        [&] {
          return antworten({"SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 101",
                            "SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 103",
                            "SELECT COUNT(*) FROM webbuchungsanfrage",
                            "SELECT COUNT(*) FROM gruppen"});
        },
        nachher);
    if (QTest::currentTestFailed())
      return;
    // 101 and its web request gone, 103 kept, and all 5 fixture groups still there, since 103
    // keeps group 13 and contact 14 in use.
    QCOMPARE(nachher, (QStringList{"0", "1", "0", "5"}));
    // The fourth message, after the three questions, is the kept-tour report.
    QCOMPARE(ganz.value(3), kept);
  }

  void alleLoeschenBehaeltBenutzteGruppen() {
    TESTDATENBANK(m_db);
    // Room booking 60 uses group 13 as well.
    QVERIFY(m_db.sqlLaden("INSERT INTO raumbelegungen (zaehler, raumnr, gruppennr) VALUES (60, 1, 13);"));
    auto f = liste();
    f->gruppennrfilter = 13;
    f->abfragen();
    // Groups kept when asked not to delete them.
    m_antworten = {Antwort::Ja, Antwort::Nein, Antwort::Ja};
    f->alleLoeschen();
    // 101 and 103 go, six tours remain.
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen"), 6);
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler IN (13, 14)"), 2);
    // Group 13 is used by a room booking and by its contact person: it stays, with a message.
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gruppennr = 13 WHERE zaehler = 100;"));
    f->gruppennrfilter = 13;
    f->abfragen();
    QCOMPARE(gezeigt(*f), Schluessel{100});
    Meldungen::gezeigtLeeren();
    // The queue is empty, so every question gets Ja.
    f->alleLoeschen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler = 13"), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler = 14"), 1);
    // Only group 13 is counted; 14 is no group of the deleted tour.
    QCOMPARE(Meldungen::gezeigt().last(),
             QString("1 Gruppen- oder Ansprechpartnerdatensätze werden noch von anderen Datensätzen verwendet und wurden nicht gelöscht."));
  }

  // "löschen (!)" with the addresses: the list shows none of them, so they go as they are when
  // the user is asked about them. One another workstation changes after that stays with its
  // change and is named; the tours go.
  void alleLoeschenAdressenNurWieGefragt_data() {
    // geaendert is the address the other session changes; bleiben the keys left, as ordered text.
    QTest::addColumn<int>("geaendert");
    QTest::addColumn<QString>("bleiben");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("Gruppe") << 13 << "13"
                            << "1 Adresse wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\rMustermann";
    // 14 changed and stays; 13 then stays as well, because its contact 14 still belongs to it.
    QTest::newRow("Ansprechpartner") << 14 << "13,14"
                                     << "1 Adresse wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\rKontakt\r"
                                        "1 Gruppen- oder Ansprechpartnerdatensätze werden noch von anderen Datensätzen verwendet und wurden nicht gelöscht.";
  }
  void alleLoeschenAdressenNurWieGefragt() {
    TESTDATENBANK(m_db);
    QFETCH(int, geaendert);
    QFETCH(QString, bleiben);
    QFETCH(QString, meldung);
    auto f = liste();
    f->gruppennrfilter = 13;
    f->abfragen();
    QCOMPARE(gezeigt(*f), (Schluessel{101, 103}));
    // While the user answers the last question, the other workstation changes an address.
    Fremdsitzung bert(m_db.daten());
    // Runs at every question; only the safety question triggers the change, so it lands after the
    // user agreed and before the deletes.
    m_beiFrage = [&](const Meldungsanfrage &a) {
      if (!a.text.startsWith(QStringLiteral("Sind Sie sich wirklich sicher?")))
        return;
      bert.senden(QStringLiteral("UPDATE gruppen SET email = 'neu@example.org' WHERE zaehler = %1").arg(geaendert));
      QVERIFY(bert.warten());
    };
    m_antworten = {Antwort::Ja, Antwort::Ja, Antwort::Ja};
    f->alleLoeschen();
    QCOMPARE(bert.fehler(), QStringList());
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler IN (101, 103)"), 0);
    // GROUP_CONCAT lists the keys that remain, "13" or "13,14".
    QCOMPARE(v().einzelwert("SELECT GROUP_CONCAT(zaehler ORDER BY zaehler) FROM gruppen WHERE zaehler IN (13, 14)").toString(), bleiben);
    QCOMPARE(v().einzelwert(QStringLiteral("SELECT email FROM gruppen WHERE zaehler = %1").arg(geaendert)).toString(),
             QString("neu@example.org"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
    QCOMPARE(Meldungen::gezeigt().last(), meldung);
  }

  void alleStornierenLandUndSpalten() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gebuchteguidesspalte = 'alt', gruppenland = NULL, gruppenbundesland = 'Bayern';"
                          "UPDATE fuehrungen SET gruppenland = 'Österreich' WHERE zaehler = 100;"
                          "UPDATE fuehrungen SET gruppenbundesland = '' WHERE zaehler = 101;"
                          // a state of one blank is a state; a country of one blank is a country
                          "UPDATE fuehrungen SET gruppenbundesland = ' ' WHERE zaehler = 102;"
                          "UPDATE fuehrungen SET gruppenland = ' ' WHERE zaehler = 104;"));
    auto f = liste();
    f->Filteredit->setText("5.11");  // 101 and 102
    emit f->Filteredit->returnPressed();
    QCOMPARE(gezeigt(*f), (Schluessel{101, 102}));
    // Nein at the first question or at the second: 102 keeps guide 2.
    for (const QList<Antwort> &antworten : {QList<Antwort>{Antwort::Nein}, QList<Antwort>{Antwort::Ja, Antwort::Nein}}) {
      m_antworten = antworten;
      f->alleStornieren();
      QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 102"), 2);
    }
    m_antworten = {Antwort::Ja, Antwort::Ja};
    f->alleStornieren();
    // Both shown tours go back to the placeholder guide 1.
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler IN (101, 102) AND guidenr = 1"), 2);
    QCOMPARE(zahl("SELECT absage FROM fuehrungen WHERE zaehler = 102"), 1);  // the flags stay
    QCOMPARE(zahl("SELECT storno FROM fuehrungen WHERE zaehler = 102"), 0);
    QCOMPARE(v().einzelwert("SELECT gebuchteguidesspalte FROM fuehrungen WHERE zaehler = 102").toString(), QString("Noch niemand"));
    // 104 was not shown, so its guide column stays "alt".
    QCOMPARE(v().einzelwert("SELECT gebuchteguidesspalte FROM fuehrungen WHERE zaehler = 104").toString(), QString("alt"));

    f->Filteredit->clear();
    emit f->Filteredit->returnPressed();
    // A state of " " counts as a state, so 102 gets the country; 101 with an empty state does not,
    // 100 keeps its own country and 104's blank country counts as set.
    f->alleLandsetzen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE gruppenland = 'Deutschland'"), 3);  // 102, 103, 107
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE BINARY gruppenland = ' '"), 1);       // 104
    QCOMPARE(v().einzelwert("SELECT gruppenland FROM fuehrungen WHERE zaehler = 100").toString(), QString("Österreich"));
    QVERIFY(v().einzelwert("SELECT gruppenland FROM fuehrungen WHERE zaehler = 101").isNull());
    QVERIFY(v().einzelwert("SELECT gruppenland FROM fuehrungen WHERE zaehler = 105").isNull());  // not shown
    // The same run rebuilds 104's guide column from its guide 3.
    QCOMPARE(v().einzelwert("SELECT gebuchteguidesspalte FROM fuehrungen WHERE zaehler = 104").toString(), QString("Abel, Tom"));

    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gebuchteguidesspalte = 'alt';"));
    // Rebuilds the guide column of the shown tours: 100 shows its main guide and then the added
    // guide with a shortened first name; 105, not shown, keeps "alt".
    f->alleSpaltenaktualisieren();
    QCOMPARE(v().einzelwert("SELECT gebuchteguidesspalte FROM fuehrungen WHERE zaehler = 100").toString(), QString("Zeza, Ina, Abel, T."));
    QCOMPARE(v().einzelwert("SELECT gebuchteguidesspalte FROM fuehrungen WHERE zaehler = 105").toString(), QString("alt"));
  }

  void zuEinerNeuenGruppeVerschieben() {
    TESTDATENBANK(m_db);
    auto f = liste();
    QVERIFY(!f->Verschiebenknopf->isEnabled());  // no address list yet
    int gewaehlt = 12;
    QList<int> geoeffnetAuf;
    // The hook stands in for the address list: it records the group it opens on and returns the
    // chosen group when asked to select, 0 otherwise.
    TFuehrungsliste::Gruppenlistesetzen([&](QWidget *, int gruppe, bool auswahl, bool) {
      geoeffnetAuf << gruppe;
      return auswahl ? gewaehlt : 0;
    });
    // The button enables only once the hook exists and the buttons are updated.
    f->knoepfeAktualisieren();
    QVERIFY(f->Verschiebenknopf->isEnabled());
    f->fuehrungWaehlen(104);  // group 10: tours 104, 106, 107
    m_antworten = {Antwort::Nein};
    f->alleGruppeverschieben();
    // The address list opens on the selected tour's group, 10.
    QCOMPARE(geoeffnetAuf, QList<int>{10});
    // Nein: nothing moves.
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE gruppennr = 10"), 3);
    // The same group: nothing to do.
    gewaehlt = 10;
    f->alleGruppeverschieben();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Die Angebote gehören bereits zu dieser Gruppe."));
    gewaehlt = 12;
    // Ja to moving and to deleting the old group: all three tours of group 10 move, 106 outside
    // the week included, so group 12 has its own 102 plus three.
    m_antworten = {Antwort::Ja, Antwort::Ja};
    f->fuehrungWaehlen(104);
    f->alleGruppeverschieben();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE gruppennr = 12"), 4);
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler = 10"), 0);
    // A group that a contact person still belongs to stays.
    f->fuehrungWaehlen(101);  // group 13 with contact person 14
    // No answers queued, so Ja: 101 and 103 move.
    f->alleGruppeverschieben();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE gruppennr = 13"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler = 13"), 1);
    QCOMPARE(Meldungen::gezeigt().last(), QString("Der alte Gruppendatensatz wird noch von anderen Datensätzen verwendet und wurde nicht gelöscht."));

    // "Gruppe filtern" takes the chosen group as the group filter.
    gewaehlt = 11;
    f->gruppeFiltern();
    QCOMPARE(f->gruppennrfilter, 11);
    // 105 is also in group 11 but has the hidden theme.
    QCOMPARE(gezeigt(*f), Schluessel{100});

    // The old group changed at another workstation while the address list was open on it: the
    // tours move, the group stays with that change and is named.
    Fremdsitzung bert(m_db.daten());
    // The change runs inside the hook, while the address list would be open on group 11.
    TFuehrungsliste::Gruppenlistesetzen([&](QWidget *, int, bool, bool) {
      bert.senden(QStringLiteral("UPDATE gruppen SET email = 'neu@example.org' WHERE zaehler = 11"));
      bert.warten();
      return 12;
    });
    f->fuehrungWaehlen(100);  // group 11: tours 100 and 105
    QCOMPARE(v().einzelwert("SELECT email FROM gruppen WHERE zaehler = 11").toString(), QString());
    f->alleGruppeverschieben();
    QCOMPARE(bert.fehler(), QStringList());
    // Both tours move although their old group changed.
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE gruppennr = 11"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE gruppennr = 12 AND zaehler IN (100, 105)"), 2);
    QCOMPARE(v().einzelwert("SELECT email FROM gruppen WHERE zaehler = 11").toString(), QString("neu@example.org"));
    QCOMPARE(Meldungen::gezeigt().last(),
             QString("1 Adresse wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\rMuseumsverein"));
  }

  void ausDerPlanung() {
    TESTDATENBANK(m_db);
    // The tour query holds another day than the planner's: the list reads the day its fields show.
    TFuehrungsfilter tag = TFuehrungsfilter::tag(QDate(2024, 11, 7));
    QVERIFY(m_modul.Fuehrungenanzeigen(tag));
    // Once with sofortabfragen off and once on; both must show the day passed in the call.
    for (const bool sofort : {false, true}) {
      bool offen = false;
      // The list opens modally; the timer inspects it, moves the end date, marks data changed and
      // closes it.
      QTimer::singleShot(0, [&] {
        auto *l = qobject_cast<TFuehrungsliste *>(QApplication::activeModalWidget());
        QVERIFY(l);
        offen = true;
        QCOMPARE(l->Zeitraum->currentText(), QString("Benutzerdefiniert"));
        QCOMPARE(l->Dateedit1->date(), QDate(2024, 11, 5));
        QVERIFY(l->guideenabled->isChecked() && l->Guidename->isEnabled());
        QCOMPARE(l->Guidename->currentText(), QString("Zeza, Ina"));
        QVERIFY(l->themaenabled->isChecked());
        QCOMPARE(l->Themabox->currentText(), QString("Altstadt"));
        // On that day only 102 has guide 2 and theme 1; 101 has the placeholder guide.
        QCOMPARE(gezeigt(*l), Schluessel{102});
        l->Dateedit2->setDate(QDate(2024, 11, 6));
        l->Datengeaendert = true;
        l->close();
      });
      TAngebotslistenaufruf aufruf;
      aufruf.tag = QDate(2024, 11, 5);
      aufruf.thema = 1;
      aufruf.angebot = 1;
      aufruf.guidefilter = true;
      aufruf.guideindex = 3;  // after the placeholder, the separator and "Abel, Tom"
      aufruf.sofortabfragen = sofort;
      // The result carries the dates the list closed on, the guide filter and whether data
      // changed.
      const TAngebotslistenergebnis e = Angebotslisteausplanung(nullptr, aufruf);
      QVERIFY(offen);
      QVERIFY(e.Datengeaendert);
      QCOMPARE(e.von, QDate(2024, 11, 5));
      QCOMPARE(e.bis, QDate(2024, 11, 6));
      QVERIFY(e.guidefilter);
      QCOMPARE(e.guideindex, 3);
    }
  }

  // A list from the planner closed on a longer period; opened again from the planner, it shows
  // the rows of the day its fields show, not those the list before read.
  void wiederAusDerPlanung() {
    TESTDATENBANK(m_db);
    TAngebotslistenaufruf aufruf;
    aufruf.tag = QDate(2024, 11, 5);
    QDate von, bis;
    Schluessel zeilen;
    // The first list widens its own period to two months, sees 100 and 106, and closes with data
    // changed.
    beimZeigen<TFuehrungsliste>([&](TFuehrungsliste *l) {
      l->Dateedit1->setDate(QDate(2024, 11, 1));
      l->Dateedit2->setDate(QDate(2024, 12, 31));
      zeilen = gezeigt(*l);
      l->Datengeaendert = true;
      l->close();
    });
    Angebotslisteausplanung(nullptr, aufruf);
    QVERIFY(zeilen.contains(100) && zeilen.contains(106));
    // The second opening passes the same day.
    beimZeigen<TFuehrungsliste>([&](TFuehrungsliste *l) {
      von = l->Dateedit1->date();
      bis = l->Dateedit2->date();
      zeilen = gezeigt(*l);
      l->close();
    });
    Angebotslisteausplanung(nullptr, aufruf);
    QCOMPARE(von, QDate(2024, 11, 5));
    QCOMPARE(bis, QDate(2024, 11, 5));
    // Only the day's tours 101 and 102.
    QCOMPARE(zeilen, (Schluessel{101, 102}));
  }

  // The planner read the day's tours; another workstation stores one of them before the list
  // opened from the planner shows it. The status line tells the time and the name of that store,
  // not the time the planner read with the name stored since.
  void stempelAusEinemLesen() {
    TESTDATENBANK(m_db);
    // Stamps tour 100 before the planner reads the day.
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET letzteaenderung = '2026-12-14 17:50:14', letzteaenderungvon = 'Anna Eins' "
                          "WHERE zaehler = 100;"));
    // The planner's query reads the day with tour 100 in it.
    QVERIFY(m_modul.Fuehrungenanzeigen(TFuehrungsfilter::tag(QDate(2024, 11, 4))));
    Fremdsitzung bert(m_db.daten());
    // Another session stamps the tour after that read and before the list opens.
    bert.senden("UPDATE fuehrungen SET letzteaenderung = '2026-12-14 17:51:37', letzteaenderungvon = 'Bert Zwei' WHERE zaehler = 100");
    QVERIFY(bert.warten());
    QCOMPARE(bert.fehler(), QStringList());
    Schluessel zeilen;
    QString stempel;
    beimZeigen<TFuehrungsliste>([&](TFuehrungsliste *l) {
      zeilen = gezeigt(*l);
      l->Grid->setAktuelleZeile(0);
      stempel = l->stempelpanel()->text();
      l->close();
    });
    TAngebotslistenaufruf aufruf;
    aufruf.tag = QDate(2024, 11, 4);
    Angebotslisteausplanung(nullptr, aufruf);
    QCOMPARE(zeilen, Schluessel{100});
    // Time and name of the change both come from the other session's store.
    QCOMPARE(stempel, QString("Angelegt von: anna am 01.10.2024 um 08:15:30 letzte Änderung am 14.12.2026 um 17:51:37 von Bert Zwei"));
  }

  // The guide list's "Angebote": the guide filter on the guide's key, the preset period queried.
  void fuehrungenEinesGuides() {
    TESTDATENBANK(m_db);
    // A second guide with the same name and first name as guide 2, so only the key tells them
    // apart.
    QVERIFY(m_db.sqlLaden("INSERT INTO guides (zaehler, name, vorname) VALUES (4, 'Zeza', 'Ina');"));
    bool offen = false;
    QTimer::singleShot(0, [&] {
      auto *l = qobject_cast<TFuehrungsliste *>(QApplication::activeModalWidget());
      QVERIFY(l);
      offen = true;
      QVERIFY(l->guideenabled->isChecked() && l->Guidename->isEnabled());
      // Two guides named "Zeza, Ina": the one asked for by key.
      QCOMPARE(l->guidezaehlerList.value(l->Guidename->currentIndex()), QString("2"));
      // "aktuelle Woche": the guide's tours of 4 to 10 November.
      const Schluessel g = gezeigt(*l);
      QVERIFY(g.contains(100));
      // Every shown tour has guide 2 as main guide.
      for (int fuehrung : g)
        QCOMPARE(zahl(QString("SELECT guidenr FROM fuehrungen WHERE zaehler = %1").arg(fuehrung)), 2);
      l->close();
    });
    // Opens the list for guide key 2.
    Guidefuehrungenanzeigen(nullptr, 2);
    QVERIFY(offen);
  }

  void hauptmenueOeffnetDieListe() {
    TESTDATENBANK(m_db);
    // The user is guide 3.
    Konfig.benutzerguidezaehler = 3;
    bool offen = false;
    QTimer::singleShot(0, [&] {
      auto *l = qobject_cast<TFuehrungsliste *>(QApplication::activeModalWidget());
      QVERIFY(l);
      offen = true;
      QCOMPARE(l->Zeitraum->currentText(), QString("Benutzerdefiniert"));
      QCOMPARE(l->Dateedit1->date(), QDate(2024, 11, 1));
      QCOMPARE(l->Dateedit2->date(), QDate(2024, 11, 30));
      // All eight fixture tours fall in that month; 105 with the hidden theme is left out, giving
      // 7.
      QCOMPARE(gezeigt(*l).size(), 7);  // "alle Angebote" of the month
      l->close();
    });
    Fuehrungslisteoeffnen(nullptr);
    QVERIFY(offen);
  }

  // "Lauf starten" over the shown tours: the question, the message, the next file number in
  // the settings; "Lauf stornieren" opens the tours again. Without the right nothing happens.
  void rechnungslaufAusDerListe() {
    TESTDATENBANK(m_db);
    // The program folder moves into the temporary directory; the run writes its file under export.
    Programmordnersetzen(m_dir.path());
    QVERIFY(QDir().mkpath(m_dir.filePath("export")));
    Konfig.ExportNewSystemAblagePfad = m_dir.filePath("export");
    Konfig.ExportNewSystemlaufendeDateinummer = "4";
    // 100 and 102 are by invoice and not yet exported; 102 is not confirmed.
    QVERIFY(m_db.sqlLaden("UPDATE einstellungen SET exportdateinummer = NULL;"
                          "UPDATE fuehrungen SET zahlungsart = 'Rechnung', exportiert = NULL WHERE zaehler IN (100, 102);"
                          "UPDATE fuehrungen SET bestaetigt = 0 WHERE zaehler = 102;"));
    auto f = liste();
    QVERIFY(f->Laufstartenknopf->isEnabled() && f->Laufstornierenknopf->isEnabled() && f->Preiseknopf->isEnabled());
    m_antworten = {Antwort::Nein};
    // Nein at the question: no file is written.
    f->rechnungslauf(true);
    QVERIFY(!QFile::exists(m_dir.filePath("export/4.txt")));
    f->rechnungslauf(true);
    // One invoice: of the two invoice tours only 100 is confirmed.
    QCOMPARE(Meldungen::gezeigt().last(), QString("Es wurde 1 Rechnung erstellt."));
    QVERIFY(QFile::exists(m_dir.filePath("export/4.txt")));
    // The file number moves on by one after writing 4.txt.
    QCOMPARE(Konfig.ExportNewSystemlaufendeDateinummer, QString("5"));
    // exportiert holds today's date from the fixed clock.
    QCOMPARE(v().einzelwert("SELECT exportiert FROM fuehrungen WHERE zaehler = 100").toDate(), QDate(2024, 11, 6));
    f->rechnungslaufStornieren();
    QVERIFY(v().einzelwert("SELECT exportiert FROM fuehrungen WHERE zaehler = 100").isNull());

    Konfig.benutzerfuehrungenschreiben = false;
    Meldungen::gezeigtLeeren();
    // Without the right both actions only show the message and export nothing.
    f->rechnungslauf(true);
    f->allePreiseneuberechnen();
    QCOMPARE(Meldungen::gezeigt(), QStringList(2, "Sie haben keine Schreibrechte."));
    QVERIFY(v().einzelwert("SELECT exportiert FROM fuehrungen WHERE zaehler = 100").isNull());
    Programmordnersetzen({});
  }

  // A tour by invoice from New Year's Eve 23:30 into the new year is listed in the day and the
  // month of its start and invoiced by December's run; New Year's Day and January do not have it.
  void tourUeberMitternacht_data() {
    QTest::addColumn<QDate>("beginn");
    QTest::addColumn<QDate>("ende");
    QTest::addColumn<Schluessel>("erwartet");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("Tag des Beginns") << QDate(2024, 12, 31) << QDate(2024, 12, 31) << Schluessel{110, 111} << "Es wurde 1 Rechnung erstellt.";
    QTest::newRow("Dezember") << QDate(2024, 12, 1) << QDate(2024, 12, 31) << Schluessel{110, 111} << "Es wurde 1 Rechnung erstellt.";
    QTest::newRow("nächster Tag") << QDate(2025, 1, 1) << QDate(2025, 1, 1) << Schluessel{} << "Es wurden 0 Rechnungen exportiert.";
    QTest::newRow("Januar") << QDate(2025, 1, 1) << QDate(2025, 1, 31) << Schluessel{} << "Es wurden 0 Rechnungen exportiert.";
  }
  void tourUeberMitternacht() {
    TESTDATENBANK(m_db);
    QFETCH(QDate, beginn);
    QFETCH(QDate, ende);
    QFETCH(Schluessel, erwartet);
    QFETCH(QString, meldung);
    Programmordnersetzen(m_dir.path());
    QVERIFY(QDir().mkpath(m_dir.filePath("export")));
    Konfig.ExportNewSystemAblagePfad = m_dir.filePath("export");
    Konfig.ExportNewSystemlaufendeDateinummer = "4";
    // 110 by invoice from 23:30 to 00:30 of the next day; 111 on the same day, paid in cash, as a
    // second row.
    QVERIFY(m_db.sqlLaden("UPDATE einstellungen SET exportdateinummer = NULL;"
                          "INSERT INTO fuehrungen (zaehler, von, bis, gruppennr, themennr, teilnehmerzahl, zuzahlendeteilnehmer, preis, "
                          "zahlungsart, bestaetigt) VALUES "
                          "(110, '2024-12-31 23:30', '2025-01-01 00:30', 11, 1, 10, 10, 5, 'Rechnung', 1),"
                          "(111, '2024-12-31 10:00', '2024-12-31 11:00', 12, 1, 10, 10, 5, 'bar', 1);"));
    auto f = liste();
    waehlen(f->Zeitraum, "Benutzerdefiniert");
    // The end is first moved past every start used, so setting the start never puts it after the
    // end.
    f->Dateedit2->setDate(QDate(2025, 12, 31));
    f->Dateedit1->setDate(beginn);
    f->Dateedit2->setDate(ende);
    // The list filters by start: only periods that contain the last day of December show 110 and
    // 111.
    QCOMPARE(gezeigt(*f), erwartet);
    f->rechnungslauf(true);
    QCOMPARE(Meldungen::gezeigt().last(), meldung);
    // exportiert is set on 110 exactly when the period showed it.
    QCOMPARE(v().einzelwert("SELECT exportiert FROM fuehrungen WHERE zaehler = 110").isNull(), erwartet.isEmpty());
    Programmordnersetzen({});
  }

  // "mir zuordnen": a guide takes a tour without guide, never one another guide has.
  void mirZuordnen() {
    TESTDATENBANK(m_db);
    Konfig.benutzerguidezaehler = 3;
    // The user is guide 3 with a full name.
    Konfig.vollstaendigerbenutzername = "Tom Abel";
    auto f = liste();
    QVERIFY(f->fuehrungWaehlen(101));  // placeholder guide
    QVERIFY(f->Mirzuordnenknopf->isEnabled());
    // 101 had the placeholder guide and now has guide 3.
    f->mirzuordnen();
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 101"), 3);
    QVERIFY(f->fuehrungWaehlen(100));
    // 100 already has guide 2; it keeps it and a message says so.
    f->mirzuordnen();
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 100"), 2);
    QCOMPARE(Meldungen::gezeigt().last(), QString("Dieses Angebot ist bereits einem Guide zugeordnet."));

    // A tour another workstation deleted after the list showed it: the guide hears that it is gone.
    QVERIFY(f->fuehrungWaehlen(102));
    Fremdsitzung bert(m_db.daten());
    // The tour is deleted after the list showed it.
    bert.senden("DELETE FROM fuehrungen WHERE zaehler = 102");
    QVERIFY(bert.warten());
    QCOMPARE(bert.fehler(), QStringList());
    f->mirzuordnen();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz gelöscht."));
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 102"), 0);
  }
};

QTEST_MAIN(TestFuehrungsliste)
#include "tst_fuehrungsliste.moc"
