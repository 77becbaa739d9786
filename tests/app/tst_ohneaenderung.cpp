/*
 * Loads a fixed set of rows into a test database, opens each editor window on one of them and
 * closes it by its button, by Escape or by closing the window. It then compares every column of
 * the listed tables before and after, and requires that no history row was written. editoren()
 * describes each editor as an Editor record, and zeitfaelle() adds variants whose stored times the
 * time boxes cannot show as they are. init() reloads kDaten and sets the clock before each test,
 * so every case starts from the same rows. Further tests cover a typed time, Enter moving the
 * focus on like Tab, and the rule that an activity's end may not lie before its start.
 */
#include "Abteilungsrechte.h"
#include "Berlinerzeit.h"
#include "Eingabe.h"
#include "Testdatenbank.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "administration/Benutzerverwaltung.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Listenfenster.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "resources/Aktivitaeten.h"
#include "resources/Guideanwesenddetails.h"
#include "resources/Guidezeitdetails.h"
#include "resources/Guides.h"
#include "resources/Infoforum.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumliste.h"
#include "resources/Themenliste.h"
#include "statistics/Statistikeingabe.h"
#include "tours/Fuehrung.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Rows as other programs leave them: remarks with CR LF (and a lone CR), empty texts beside
// NULL, amounts with cents and thousands, a third of an hour, flags and counts NULL, lookup
// values their lists lack.
const char *kDaten = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM unterthemen; DELETE FROM guides; DELETE FROM guidethemen;
DELETE FROM guidefuehrungen; DELETE FROM gruppen; DELETE FROM raeume; DELETE FROM raumbelegungen; DELETE FROM fuehrungenraeume;
DELETE FROM aktivitaeten; DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit; DELETE FROM infos; DELETE FROM statistikeingaben;
DELETE FROM herkunft; DELETE FROM besucherzaehlpunkte; DELETE FROM nutzerhistorie; DELETE FROM nutzer WHERE zaehler = 5;
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord');
INSERT INTO besucherzaehlpunkte (zaehler, name) VALUES (1, 'Kasse');
INSERT INTO gruppen (zaehler, institution, datennichtweiterverarbeit, anrede, name, vorname, organisation, strasse, plz, ort,
                     telefon, email, bemerkungen, tabu, letzteaenderung, letzteaenderungvon, ansprechpartnervon) VALUES
 (10, 1, NULL, '', NULL, '', 'Lessing-Schule', 'Schulweg 3', '10115', 'Berlin', '', NULL,
  'Anfahrt über den Hof\r\nPförtner anrufen\rTor 2', '', '2026-01-01 08:00', 'Alt', NULL),
 (12, 0, NULL, 'Frau', 'Berg', 'Ida', '', NULL, '', NULL, '030 2', 'berg@example.org', 'Leitung\r\nKlasse 7', NULL,
  '2026-01-01 08:00', 'Alt', 10);
INSERT INTO raeume (zaehler, nummer, bezeichnung, stockwerk, ansprechpartner, bemerkungen, letzteaenderung) VALUES
 (1, '102', 'Werkraum', NULL, '', 'Beamer im Schrank\r\nSchlüssel beim Hausmeister', '2026-01-01 08:00');
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, gruppennr, caterer, bemerkungen, artderveranstaltung, anreise, ansprechpartner,
                            preis, teilnehmerzahl, zahlungsart, herkunft, letzteaenderung) VALUES
 (10, 1, '2026-06-10 10:00', '2026-06-10 11:00', 10, '', 'Stühle stellen\r\nWasser bereit', 'Vortrag\r\nmit Diskussion', 'Kutsche', '',
  1234.50, NULL, 'Scheck', 99, '2026-01-01 08:00');
INSERT INTO guides (zaehler, anrede, name, vorname, titel, strasse, telefon, bemerkungen, mo, di, mi, do, fr, sa, so, deutsch,
                    ausgeschieden, nichtanwesend, istaudioguide, stundensatz, iban, maxbuchungenprotag, letzteaenderung) VALUES
 (2, '', 'Zeza', 'Ina', '', 'Am Markt 1', NULL, 'Spricht auch Dänisch\r\nnur vormittags', 1, 1, NULL, 1, 1, NULL, NULL, NULL,
  NULL, NULL, NULL, 1234.50, '', NULL, '2026-01-01 08:00');
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, erlaeuterungen, themaenglisch, themenbereich, laenge, pausenachfuehrung,
                    preis, preiserm, mindestpreis, honorarprostunde, ausgeblendet, preismitteilnehmerzahlmul, inraumbuchungenanzeigen,
                    angebot, treffpunkt) VALUES
 (20, 'Altstadt', '', 'Treffpunkt am Brunnen\r\nfestes Schuhwerk', NULL, '', 1.3333333333333333, 0.25, 1234.50, 5.50, NULL, 12.34, NULL, NULL, NULL, 77, 88);
INSERT INTO unterthemen (zaehler, thema, titel, kurztitel, beschreibung, ausgeblendet) VALUES
 (30, 20, 'Vorplatz', '', 'Brunnen\r\nDenkmal', NULL);
INSERT INTO guidethemen (guidenr, themennr) VALUES (2, 20);
INSERT INTO fuehrungen (zaehler, von, bis, ankunft, themennr, guidenr, gruppennr, ansprechpartnernr, teilnehmerzahl, preis,
                        honorar, bemerkungen, bemerkungen2, gruppenbeschreibung, gebuchteguidesspalte, gesamtpreisspalte,
                        zahlungsart, sprache, letzteaenderung, letzteaenderungvon) VALUES
 (40, '2026-06-10 10:00', '2026-06-10 11:00', '2026-06-10 10:00', 20, 2, 10, 12, 20, 5.50, 12.34,
  'Rampe am Seiteneingang\r\nBus parkt am Tor', '', NULL, 'Zeza, Ina, Zeza, I.', 5.50, 'Scheck', 'latein', '2026-01-01 08:00', 'Alt');
INSERT INTO guidefuehrungen (guide, fuehrung) VALUES (2, 40);
INSERT INTO aktivitaeten (zaehler, beginn, ende, name, standort, bemerkungen, letzteaenderung) VALUES
 (3, '2026-06-10 09:00:30', '2026-06-10 12:00', '', NULL, 'Zählliste mitbringen\r\nLager aufräumen', '2026-01-01 08:00'),
 (4, '2026-06-10 12:00', '2026-06-10 09:00', 'Inventur', 'Keller', 'alt\r\nEnde vor Beginn', '2026-01-01 08:00');
INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, wochentag, wochentagbeginn, wochentagende, beginn, ende, grund,
                         ganztaegig) VALUES
 (6, 2, 0, NULL, NULL, NULL, '2026-06-10 09:00', '2026-06-10 12:00', 'Arzt\r\nTermin', NULL);
INSERT INTO guideverfuegbarkeit (zaehler, guidezaehler, datumbegin, datumende, grund) VALUES
 (8, 2, '2026-06-10 09:00', '2026-06-10 12:00', 'Frühdienst\r\nKasse');
INSERT INTO infos (zaehler, eintragsdatum, nutzername, nutzernr, wichtig, bemerkungen, angelegtvonnutzernr, letzteaenderung, fuer) VALUES
 (9, '2026-06-10 07:00', 'bert', 1, NULL, 'Heizung aus\r\nbitte Jacken mitbringen', 1, '2026-01-01 08:00', NULL);
INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, herkunft, besucherzaehlpunkt) VALUES
 (7, '2026-06-10 09:00', 50, NULL, 9);
INSERT INTO nutzer (zaehler, benutzername, name, telefonnr, bemerkungen, schreiben, superuser, herkunft, funktion, faxnummer, email,
                    standardangebot) VALUES
 (5, 'zora', 'Zora Zett', '', 'Aushilfe\r\nnur dienstags', NULL, NULL, NULL, '', NULL, '', 77);
)SQL";

// The clock init() sets for every test: the same day as the stored tours, bookings and times, two
// hours before the earliest of them.
const QDateTime kJetzt(QDate(2026, 6, 10), QTime(8, 0));

// The tables an editor may touch, compared whole before and after.
const QStringList kTabellen{"fuehrungen", "themen", "unterthemen", "guides", "gruppen", "raeume", "raumbelegungen", "aktivitaeten",
                            "guidezeiten", "guideverfuegbarkeit", "infos", "statistikeingaben", "nutzer"};

// One editor: how it opens on its row, its "schließen", and what it derives itself on opening
// ("table.column", posted plain). A case of stored times changes the rows first (daten), may run
// on a German machine's clock (berlin, jetzt) and names what the derived columns must hold (a
// query that gives 1).
struct Editor {
  // Creates a new widget already showing its row; the test takes ownership through a unique_ptr,
  // which deletes it when the test ends.
  std::function<QWidget *()> oeffnen;
  // Must be given the widget that oeffnen returned, because the lambdas cast it to the editor's
  // class without any check.
  std::function<QAbstractButton *(QWidget *)> schliessen;
  // Entries have the form "table.column"; they match the prefix of a stand() key such as
  // "gruppen.briefanrede #10" and are left out of the before/after comparison.
  QStringList abgeleitet = {};
  // Run after kDaten and before the "before" state is taken, so its changes count as the row the
  // editor opens on.
  QString daten = {};
  // Set by fall() for names containing "übersprungen"; the test then holds a TBerlinerzeit for its
  // whole run.
  bool berlin = false;
  // Used in place of kJetzt only when valid; a default QDateTime is invalid, so most cases keep
  // kJetzt.
  QDateTime jetzt = {};
  // Run after closing; it must return 1, for example the booking's derived end.
  QString abgeleitetPruefen = {};
};

// What an address's close derives from its fields (posted plain): the salutation of a letter and
// the display columns of the lists; a tour's close sets a flag NULL to its default.
const QStringList kAdresseAbgeleitet{"gruppen.briefanrede", "gruppen.adressedienstspalte", "gruppen.adresseprivatspalte",
                                     "gruppen.briefkopfspalte", "gruppen.kategoriespalte", "gruppen.mailspalte",
                                     "gruppen.namespalte", "gruppen.telefonspalte"};

// Used for every editor that derives from TListenfenster. static_cast does not check the type at
// run time, so it must only be paired with such editors.
QAbstractButton *listenknopf(QWidget *w) { return static_cast<TListenfenster *>(w)->Schliessenknopf; }

// Every editor with a time box on stored times its boxes cannot show as they are: an empty time,
// seconds, and a time the clocks skip (28.03.2027 02:30 in Europe/Berlin: a tour at 01:00 with a
// topic of an hour and a half ends then, and its room booking takes that end).
void zeitfaelle(QMap<QString, Editor> &e) {
  // Copies the base editor by name, so that name must already be in the map; QMap::value would
  // otherwise give an Editor with empty functions. The new key joins both names, e.g.
  // "Raumbelegung, Ende leer". Extra derived columns are appended to the base editor's, not put in
  // their place.
  const auto fall = [&e](const QString &editor, const QString &name, const QString &daten, const QStringList &abgeleitet = {},
                         const QString &pruefen = {}) {
    Editor f = e.value(editor);
    f.daten = daten;
    f.abgeleitet += abgeleitet;
    f.abgeleitetPruefen = pruefen;
    // Only the "übersprungene Stunde" cases contain this word, so only they need the Berlin zone.
    f.berlin = name.contains("übersprungen");
    e[editor + ", " + name] = f;
  };
  // %1 takes the SET list; each case changes only tour 40 from kDaten.
  const QString fuehrung = "UPDATE fuehrungen SET %1 WHERE zaehler = 40";
  // Seconds on start, end and arrival, none of which a minute box can show.
  fall("Führung", "Sekunden", fuehrung.arg("von = '2026-06-10 10:00:30', bis = '2026-06-10 11:00:45', ankunft = '2026-06-10 09:45:15'"));
  // The fee the hour and a half gives: the close derives nothing.
  fall("Führung", "übersprungene Stunde",
       fuehrung.arg("von = '2027-03-28 01:00', bis = '2027-03-28 02:30', ankunft = '2027-03-28 00:45', honorar = 18.51"));
  // Booking 10 from kDaten, which holds 10:00 to 11:00 on the tour's day.
  const QString raum = "UPDATE raumbelegungen SET %1 WHERE zaehler = 10";
  // An empty end is the one time the room booking's close derives: the start and an hour and a half.
  fall("Raumbelegung", "Ende leer", raum.arg("bis = NULL"), {"raumbelegungen.bis"},
       "SELECT bis = '2026-06-10 11:30' FROM raumbelegungen WHERE zaehler = 10");
  // No derived column is listed here, so an empty start must still be NULL after closing.
  fall("Raumbelegung", "Beginn leer", raum.arg("von = NULL"));
  // Both ends carry seconds, which a minute box cannot show.
  fall("Raumbelegung", "Sekunden", raum.arg("von = '2026-06-10 10:00:30', bis = '2026-06-10 11:00:45'"));
  // Its end of 02:30 is the time skipped on 28.03.2027, matching the tour case above.
  fall("Raumbelegung", "übersprungene Stunde", raum.arg("von = '2027-03-28 01:00', bis = '2027-03-28 02:30'"));
  // The activity's fields show an empty time empty, and give it back so.
  const QString aktivitaet = "UPDATE aktivitaeten SET %1 WHERE zaehler = 3";
  fall("Aktivität", "Ende leer", aktivitaet.arg("ende = NULL"));
  fall("Aktivität", "Beginn leer", aktivitaet.arg("beginn = NULL"));
  // Absence 6 of guide 2, a dated absence from 09:00 to 12:00 in kDaten.
  const QString abwesend = "UPDATE guidezeiten SET %1 WHERE zaehler = 6";
  fall("Abwesenheit eines Guides", "Ende leer", abwesend.arg("ende = NULL"));
  fall("Abwesenheit eines Guides", "Sekunden", abwesend.arg("beginn = '2026-06-10 09:00:30', ende = '2026-06-10 12:00:45'"));
  // The start itself lies in the skipped hour; the end later that day exists.
  fall("Abwesenheit eines Guides", "übersprungene Stunde", abwesend.arg("beginn = '2027-03-28 02:30', ende = '2027-03-28 12:00'"));
  // Ends in ", " so the weekday times can be appended; it turns the row into a weekly absence on
  // Monday and clears the dated start and end.
  const QString woechentlich = "wiederholend = 1, wochentag = 'Montag', beginn = NULL, ende = NULL, ganztaegig = 0, ";
  // A weekly absence with neither weekday time set.
  fall("Abwesenheit eines Guides", "wöchentlich leer", abwesend.arg(woechentlich + "wochentagbeginn = NULL, wochentagende = NULL"));
  // Weekday times given as times of day only, with seconds.
  fall("Abwesenheit eines Guides", "wöchentlich Sekunden",
       abwesend.arg(woechentlich + "wochentagbeginn = '09:00:30', wochentagende = '12:00:45'"));
  // Presence 8 of guide 2, from 09:00 to 12:00 in kDaten.
  const QString anwesend = "UPDATE guideverfuegbarkeit SET %1 WHERE zaehler = 8";
  // Only the end is cleared; the start stays at 09:00.
  fall("Anwesenheit eines Guides", "Ende leer", anwesend.arg("datumende = NULL"));
  // Both ends carry seconds.
  fall("Anwesenheit eines Guides", "Sekunden", anwesend.arg("datumbegin = '2026-06-10 09:00:30', datumende = '2026-06-10 12:00:45'"));
  // The start falls in the skipped hour.
  fall("Anwesenheit eines Guides", "übersprungene Stunde", anwesend.arg("datumbegin = '2027-03-28 02:30', datumende = '2027-03-28 12:00'"));
  // Visitor entry 7; its date is the only time it holds.
  fall("Besucherzahl", "Sekunden", "UPDATE statistikeingaben SET datum = '2026-06-10 09:00:30' WHERE zaehler = 7");
  // The entry list shows the current month.
  fall("Besucherzahl", "übersprungene Stunde", "UPDATE statistikeingaben SET datum = '2027-03-28 02:30' WHERE zaehler = 7");
  // Set after fall(), because fall() copies the base editor, which has no clock of its own. With
  // the clock at 28.03.2027 08:00 the entry of that day lies in the listed month.
  e["Besucherzahl, übersprungene Stunde"].jetzt = QDateTime(QDate(2027, 3, 28), QTime(8, 0));
}

// Builds a fresh map on every call, so each test row gets new lambdas and a new widget. QMap keeps
// its keys sorted, which fixes the order of the data rows.
QMap<QString, Editor> editoren() {
  QMap<QString, Editor> e;
  // Tour 40 links group 10 and contact person 12. Its close may rewrite their derived address
  // columns and the NULL flag datennichtweiterverarbeit.
  e["Führung"] = {[] { return new TFuehrungen(40); }, [](QWidget *w) { return static_cast<TFuehrungen *>(w)->Schliessenbutton; },
                  kAdresseAbgeleitet + QStringList{"gruppen.datennichtweiterverarbeit"}};
  // Group 10 is an institution with empty texts beside NULLs and a remark mixing CR LF and a lone
  // CR.
  e["Adresse"] = {[] { return new TGruppenstammdaten2(nullptr, 10); }, listenknopf, kAdresseAbgeleitet};
  // Row 12 is a person whose ansprechpartnervon points at row 10.
  e["Ansprechpartner"] = {[] { return new TGruppenstammdaten2(nullptr, 12); }, listenknopf, kAdresseAbgeleitet};
  // The guide list opens on guide 2 rather than at its first row.
  e["Guide"] = {[] {
                  auto *g = new TGuidelist;
                  g->guideZeigen(2);
                  return g;
                },
                listenknopf};
  // The room list opens on room 1, whose remark holds a CR LF.
  e["Raum"] = {[] {
                 auto *r = new Traeume;
                 r->raumZeigen(1);
                 return r;
               },
               listenknopf};
  // Booking 10 has a cents amount, a NULL participant count and a herkunft of 99 that the herkunft
  // table lacks.
  e["Raumbelegung"] = {[] { return new TRaumbelegungen(nullptr, 10); }, listenknopf};
  // The topic list gives subtopics without a hidden flag theirs when it opens.
  e["Thema"] = {[] { return new TThemenliste; }, listenknopf, {"unterthemen.ausgeblendet"}};
  // Activity 3 has seconds in its start, an empty name and a NULL location.
  e["Aktivität"] = {[] { return new TAktivitaeten(3); }, [](QWidget *w) { return static_cast<TAktivitaeten *>(w)->closebutton; }};
  // Activity 4 ends at 09:00, before its 12:00 start.
  e["Aktivität, Ende vor Beginn"] = {[] { return new TAktivitaeten(4); },
                                     [](QWidget *w) { return static_cast<TAktivitaeten *>(w)->closebutton; }};
  // The guide counter is set before sqlausfuehren(), so the read runs for guide 2.
  e["Abwesenheit eines Guides"] = {[] {
                                     auto *f = new Tguidezeitdetail;
                                     f->Guidezaehler = 2;
                                     f->sqlausfuehren();
                                     return f;
                                   },
                                   listenknopf};
  // As with absences, the counter comes first and then lesen() reads guide 2's rows.
  e["Anwesenheit eines Guides"] = {[] {
                                     auto *f = new TGuideanwesendzeiten;
                                     f->Guidezaehler = 2;
                                     f->lesen();
                                     return f;
                                   },
                                   listenknopf};
  e["Info-Forum"] = {[] { return new TInfoforum; }, [](QWidget *w) { return static_cast<TInfoforum *>(w)->Schliessenknopf; }};
  // User 5, "zora", has NULL flags and a default offer of 77.
  e["Benutzer"] = {[] {
                     auto *b = new TBenutzer;
                     b->Benutzerwaehlen(5);
                     return b;
                   },
                   listenknopf};
  // Walks the grid and makes the row with counter 7 current; if no row has that counter, the grid
  // keeps whatever row it had.
  e["Besucherzahl"] = {[] {
                         auto *s = new TStatistikeingabe;
                         for (int i = 0; i < s->Grid->zeilenanzahl(); ++i)
                           if (s->Grid->wert(i, "zaehler").toInt() == 7)
                             s->Grid->setAktuelleZeile(i);
                         return s;
                       },
                       listenknopf};
  // Added last, because each time case copies one of the editors defined above.
  zeitfaelle(e);
  return e;
}

}  // namespace

// An editor opened and closed without a key pressed in it writes nothing: no value, no stamp and
// no history row, whatever the row holds that the controls show alike.
class TestOhneAenderung : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Connected in initTestCase() only when the test database is ready.
  TDatenbank m_modul;
  // Holds the registry file and serves as the program folder, so nothing is written outside the
  // test.
  QTemporaryDir m_ordner;

  TVerbindung &v() { return m_db.verbindung(); }

  // Every row of the tables, column by column as stored ("NULL" apart from an empty text).
  QMap<QString, QString> stand() {
    // Keys have the form "table.column #counter", with the column name lowercased. A NULL becomes
    // the bare word NULL and any text is put in quotes, so an empty text ("" in quotes) and NULL
    // stay apart.
    QMap<QString, QString> s;
    for (const QString &t : kTabellen)
      for (const TDatensatz &z : v().zeilen(QStringLiteral("SELECT * FROM `%1`").arg(t)))
        for (const QString &spalte : z.spalten())
          s[QStringLiteral("%1.%2 #%3").arg(t, spalte.toLower(), z.alsText("zaehler"))] =
              z.istNull(spalte) ? QStringLiteral("NULL") : QLatin1Char('"') + z.alsText(spalte) + QLatin1Char('"');
    return s;
  }
  // The history rows: "table.field: old → new".
  QStringList historie() {
    // Read in counter order, so any failure message lists the rows in the order they were written.
    QStringList l;
    for (const TDatensatz &z : v().zeilen("SELECT tabellenname, feldname, feldwert, neuerfeldwert FROM nutzerhistorie ORDER BY zaehler"))
      l << QStringLiteral("%1.%2: %3 → %4").arg(z.alsText("tabellenname"), z.alsText("feldname"), z.alsText("feldwert"), z.alsText("neuerfeldwert"));
    return l;
  }

private slots:
  // Any question a window asks is answered No and every other message Ok, so no dialog waits for
  // input. Every answered message can later be read back through Meldungen::gezeigt().
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? Antwort::Nein : Antwort::Ok; });
    Adresseditoranmelden();
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  // Resets each global that initTestCase() and init() set, so later tests in the same process
  // start clean.
  void cleanupTestCase() {
    Uhr::setzen({});
    Programmordnersetzen({});
    Meldungen::beantworterSetzen({});
    Adresseditorsetzen({});
    Konfig = TKonfig();
  }
  // kDaten deletes before it inserts, so each test starts from the same rows, whatever the
  // previous test wrote.
  void init() {
    Meldungen::gezeigtLeeren();
    Abteilungsrechtesetzen();
    Uhr::setzen(kJetzt);
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kDaten));
  }

  // One row per editor and way of leaving, e.g. "Raum, Escape"; the editors come in sorted key
  // order.
  void oeffnenUndSchliessen_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("weg");
    for (const QString &name : editoren().keys())
      for (const char *weg : {"schließen", "Escape", "×"})
        QTest::newRow(qPrintable(name + ", " + weg)) << name << QString(weg);
  }
  // The order matters: clock, zone and extra data come first, then the "before" state, then
  // opening. That way anything opening writes also counts as a change.
  void oeffnenUndSchliessen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, editor);
    QFETCH(QString, weg);
    const Editor e = editoren().value(editor);
    // Kept in an optional so the Berlin zone is active only for the cases that need it, until the
    // test ends.
    std::optional<TBerlinerzeit> berlin;
    if (e.berlin) {
      berlin.emplace();
      QVERIFY2(TBerlinerzeit::vorhanden(), "Die Zeitzone Europe/Berlin fehlt (tzdata).");
    }
    if (e.jetzt.isValid())
      Uhr::setzen(e.jetzt);
    if (!e.daten.isEmpty())
      QVERIFY(m_db.sqlLaden(e.daten));
    const QMap<QString, QString> vorher = stand();
    const std::unique_ptr<QWidget> w(e.oeffnen());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Opening alone must not show any message.
    QVERIFY2(Meldungen::gezeigt().isEmpty(), qPrintable(Meldungen::gezeigt().join(" | ")));
    if (weg == "schließen") {
      QAbstractButton *knopf = e.schliessen(w.get());
      QVERIFY(knopf && knopf->isEnabled());
      knopf->click();
    } else if (weg == "Escape") {
      // The key goes to the focused control if there is one, otherwise to the window.
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Escape);
    } else {
      w->close();
    }
    // Polls until the window is hidden and prints any shown messages if it never hides.
    QTRY_VERIFY2(!w->isVisible(), qPrintable(Meldungen::gezeigt().join(" | ")));
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QStringList anders;
    const QMap<QString, QString> nachher = stand();
    // Only keys present before are walked, so a deleted row shows up with an empty "after" value.
    for (auto it = vorher.cbegin(); it != vorher.cend(); ++it) {
      // Cuts "gruppen.namespalte #10" down to "gruppen.namespalte" to match the abgeleitet
      // entries.
      const QString spalte = it.key().section(' ', 0, 0);
      if (nachher.value(it.key()) != it.value() && !e.abgeleitet.contains(spalte))
        anders << it.key() + ": " + it.value() + " → " + nachher.value(it.key());
    }
    QVERIFY2(anders.isEmpty(), qPrintable(anders.join("\n")));
    // Catches writes that restore a value but still leave a history row.
    QVERIFY2(historie().isEmpty(), qPrintable(historie().join("\n")));
    if (!e.abgeleitetPruefen.isEmpty())
      QVERIFY2(v().einzelwert(e.abgeleitetPruefen).toInt() == 1, qPrintable(e.abgeleitetPruefen));
  }

  // A time typed over a stored one with seconds is read and stored as typed, on the row's day: the
  // box gives back the stored time only while it shows it.
  void getippteUhrzeit_data() {
    // The name of the time box the test types into.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("box");
    // The query that reads the stored value back; CAST AS CHAR keeps the seconds in text form,
    // e.g. "2026-06-10 10:15:00".
    QTest::addColumn<QString>("gespeichert");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("Raumbelegung") << "Raumbelegung, Sekunden" << "beginnzeitbox"
                                  << "SELECT CAST(von AS CHAR) FROM raumbelegungen WHERE zaehler = 10" << "2026-06-10 10:15:00";
    QTest::newRow("Abwesenheit") << "Abwesenheit eines Guides, Sekunden" << "endezeitbox"
                                 << "SELECT CAST(ende AS CHAR) FROM guidezeiten WHERE zaehler = 6" << "2026-06-10 10:15:00";
    // A weekly absence stores a time of day only, so the expected value has no date.
    QTest::newRow("Abwesenheit, wöchentlich") << "Abwesenheit eines Guides, wöchentlich Sekunden" << "ComboBox2"
                                              << "SELECT CAST(wochentagbeginn AS CHAR) FROM guidezeiten WHERE zaehler = 6" << "10:15:00";
    QTest::newRow("Anwesenheit") << "Anwesenheit eines Guides, Sekunden" << "endezeitbox"
                                 << "SELECT CAST(datumende AS CHAR) FROM guideverfuegbarkeit WHERE zaehler = 8" << "2026-06-10 10:15:00";
    QTest::newRow("Besucherzahl") << "Besucherzahl, Sekunden" << "zeitbox"
                                  << "SELECT CAST(datum AS CHAR) FROM statistikeingaben WHERE zaehler = 7" << "2026-06-10 10:15:00";
  }
  // Ctrl+A selects the shown time so that "10:15" replaces it. The seconds must come out as :00
  // and the day must be the row's, not the clock's.
  void getippteUhrzeit() {
    TESTDATENBANK(m_db);
    QFETCH(QString, editor);
    QFETCH(QString, box);
    QFETCH(QString, gespeichert);
    QFETCH(QString, erwartet);
    const Editor e = editoren().value(editor);
    QVERIFY(m_db.sqlLaden(e.daten));
    const std::unique_ptr<QWidget> w(e.oeffnen());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto *zeitbox = w->findChild<QComboBox *>(box);
    QVERIFY(zeitbox && zeitbox->isEnabled());
    QTest::mouseClick(zeitbox->lineEdit(), Qt::LeftButton);
    QTest::keyClick(zeitbox->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(zeitbox->lineEdit(), "10:15");
    // Closes by button only; this test does not check that the button is enabled.
    e.schliessen(w.get())->click();
    QTRY_VERIFY2(!w->isVisible(), qPrintable(Meldungen::gezeigt().join(" | ")));
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(v().einzelwert(gespeichert).toString(), erwartet);
  }

  // In an editor Enter moves the focus on as Tab does, from every field Tab reaches; a memo keeps
  // its line break. Nothing is clicked and the window stays.
  void enterGehtWeiter_data() {
    // Leaves out Benutzer, the activity that ends before it begins, and every time case (any entry
    // with daten), so only the base editors run.
    QTest::addColumn<QString>("editor");
    const QMap<QString, Editor> e = editoren();
    for (auto it = e.cbegin(); it != e.cend(); ++it)
      if (it.key() != "Benutzer" && it.key() != "Aktivität, Ende vor Beginn" && it->daten.isEmpty())
        QTest::newRow(qPrintable(it.key())) << it.key();
  }
  void enterGehtWeiter() {
    TESTDATENBANK(m_db);
    QFETCH(QString, editor);
    const std::unique_ptr<QWidget> w(editoren().value(editor).oeffnen());
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // A field is a control of this window that Tab can reach and that has no focus proxy. A
    // read-only memo does not count.
    const auto feld = [&w](QWidget *x) {
      if (x->window() != w.get() || !(x->focusPolicy() & Qt::TabFocus) || x->focusProxy())
        return false;
      // The text of a number field or a combo box belongs to it.
      if (qobject_cast<QLineEdit *>(x) && (qobject_cast<QAbstractSpinBox *>(x->parentWidget()) || qobject_cast<QComboBox *>(x->parentWidget())))
        return false;
      return qobject_cast<QLineEdit *>(x) || qobject_cast<QAbstractSpinBox *>(x) || qobject_cast<QComboBox *>(x) ||
             qobject_cast<QCheckBox *>(x) || (qobject_cast<QPlainTextEdit *>(x) && !static_cast<QPlainTextEdit *>(x)->isReadOnly());
    };
    QStringList fehler;
    int geprueft = 0;
    for (QWidget *x : w->findChildren<QWidget *>()) {
      if (!feld(x))
        continue;
      // After the field's page is shown, fields still hidden or disabled are skipped.
      seiteZeigen(x);
      if (!x->isVisible() || !x->isEnabled())
        continue;
      const QString name = x->objectName().isEmpty() ? QString::fromLatin1(x->metaObject()->className()) : x->objectName();
      x->setFocus(Qt::TabFocusReason);
      // The focus may land on a child, such as the line edit inside an editable combo box. A field
      // whose focus went anywhere else is skipped and not counted.
      QWidget *start = QApplication::focusWidget();
      if (!start || (start != x && !x->isAncestorOf(start)))
        continue;
      ++geprueft;
      // In a memo Return must keep the focus and add exactly one line.
      if (auto *memo = qobject_cast<QPlainTextEdit *>(x)) {
        const int zeilen = memo->blockCount();
        QTest::keyClick(start, Qt::Key_Return);
        if (QApplication::focusWidget() != start || memo->blockCount() != zeilen + 1)
          fehler << name + ": Enter im Memo bricht keine Zeile um";
        continue;
      }
      // Records where Tab goes from the field, then puts the focus back and compares where Return
      // goes.
      QTest::keyClick(start, Qt::Key_Tab);
      QWidget *tab = QApplication::focusWidget();
      x->setFocus(Qt::TabFocusReason);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QWidget *enter = QApplication::focusWidget();
      // Fails at once, because the remaining fields cannot be checked once the window is gone.
      if (!w->isVisible())
        QFAIL(qPrintable(name + ": Enter schließt das Fenster"));
      if (enter != tab)
        fehler << QStringLiteral("%1: Enter geht nach %2, Tab nach %3")
                      .arg(name, enter ? enter->objectName() + "/" + enter->metaObject()->className() : "nichts",
                           tab ? tab->objectName() + "/" + tab->metaObject()->className() : "nichts");
    }
    // Guards against a window where no field was reached at all.
    QVERIFY(geprueft > 0);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join("\n")));
    QVERIFY2(Meldungen::gezeigt().isEmpty(), qPrintable(Meldungen::gezeigt().join(" | ")));
  }

  // An old activity that ends before it begins: a change of start or end that leaves it so is
  // refused and stores nothing; a change of another field is stored and lets the user go.
  void aktivitaetEndeVorBeginn_data() {
    // The field to change, and whether the close must refuse it.
    QTest::addColumn<QString>("feld");
    QTest::addColumn<bool>("abgelehnt");
    QTest::newRow("Beginn") << "beginn" << true;
    QTest::newRow("Ende") << "ende" << true;
    QTest::newRow("Name") << "name" << false;
  }
  // Activity 4 runs from 12:00 to 09:00. Start +1h gives 13:00 and end −1h gives 08:00, so both
  // still end before they begin; the name change leaves the times as stored.
  void aktivitaetEndeVorBeginn() {
    TESTDATENBANK(m_db);
    QFETCH(QString, feld);
    QFETCH(bool, abgelehnt);
    TAktivitaeten a(4);
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    if (feld == "beginn")
      a.Beginn->setDateTime(a.Beginn->dateTime().addSecs(3600));
    else if (feld == "ende")
      a.Ende->setDateTime(a.Ende->dateTime().addSecs(-3600));
    else
      a.Name->setText("Inventur Nord");
    // Taken after the edit but before the click, so only what the close writes counts.
    const QMap<QString, QString> vorher = stand();
    a.closebutton->click();
    if (abgelehnt) {
      // Exactly one message, with this text.
      QCOMPARE(Meldungen::gezeigt(), QStringList{"Das Ende liegt vor dem Beginn der Aktivität."});
      QVERIFY(a.isVisible());
      QCOMPARE(stand(), vorher);
    } else {
      QCOMPARE(Meldungen::gezeigt(), QStringList());
      QVERIFY(!a.isVisible());
      QCOMPARE(v().einzelwert("SELECT name FROM aktivitaeten WHERE zaehler = 4").toString(), QString("Inventur Nord"));
      // The end stays 09:00 as stored, so the old order of end before start is kept while the name
      // is saved.
      QCOMPARE(v().einzelwert("SELECT ende FROM aktivitaeten WHERE zaehler = 4").toDateTime(), QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
    }
  }
};

// QTEST_MAIN creates a full QApplication, which the editor windows need.
QTEST_MAIN(TestOhneAenderung)
#include "tst_ohneaenderung.moc"
