// What the cross table, the calendar and the designed reports show for one seeded set of
// tours, compared line by line with tests/app/ansichten.txt. The file holds what these views
// showed when it was written: a change in how they read their rows must not change a cell,
// an item or a printed line.
#include "Testdatenbank.h"
#include "Vergleichsdatei.h"
#include "components/TMSFalkonGrid.h"
#include "components/druckformulareunit.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "planning/Fuehrungslist.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/RadioGroup.h"
#include "platform/Uhr.h"
#include "resources/Tagesuebersicht.h"
#include "statistics/Statistikmatrix.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Seed data that first empties every table the views read, so each run starts from the same rows.
// It then adds the lookup rows: theme 5 is hidden (ausgeblendet 1), theme 4 has no offer, some
// themes and one room have no colour, and guide 1, 'Noch niemand', is the value later set as
// Konfig.nichtgebuchterGuide.
const char *kStamm = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM unterthemen; DELETE FROM angebote; DELETE FROM guides;
DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit; DELETE FROM herkunft; DELETE FROM herkunftzuordnung;
DELETE FROM gruppen; DELETE FROM raumbelegungen; DELETE FROM raeume; DELETE FROM fuehrungenaltersstruktur;
DELETE FROM fuehrungeneinzelbesucher; DELETE FROM interesseanfuehrung; DELETE FROM sprachen; DELETE FROM zahlungsarten;
DELETE FROM anreise; DELETE FROM aufmerksam; DELETE FROM gruppentypen; DELETE FROM laender; DELETE FROM bundeslaender;
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord'), (2, 'Süd'), (3, 'West');
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führung'), (2, 'Workshop');
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, preis, preiserm, preismitteilnehmerzahlmul, mindestpreis,
 preisminbispersonen, angebot, farbe, ausgeblendet) VALUES
 (1, 'Altstadt', 'Altstadt-Rundgang', 5, 2.5, 1, 40, 10, 1, 8454016, 0),
 (2, 'Museum', 'Museum & Sammlung', 80, 10, 0, NULL, NULL, 1, NULL, 0),
 (3, 'Hafen', 'Hafenrundfahrt', 4.35, 0, 1, 60, NULL, 2, 255, 0),
 (4, 'Kinder', 'Kinderführung', 3, 1.5, 1, 25, 20, NULL, 0, 0),
 (5, 'Verborgen', 'Verborgen', 9, 0, 1, NULL, NULL, 1, NULL, 1);
INSERT INTO unterthemen (zaehler, titel, thema) VALUES (1, 'Stadtmauer', 1), (2, 'Schiffe', 3);
INSERT INTO fuehrungenaltersstruktur (zaehler, name) VALUES (1, '6-10 Jahre'), (2, 'Erwachsene');
INSERT INTO guides (zaehler, name, vorname, strasse, plz, ort, telefon, handy, mo, di, mi, do, fr, sa, so, ausgeschieden) VALUES
 (1, 'Noch niemand', NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 1, 1, 1, 1, 1, 0),
 (2, 'Vidora', 'Rezor', 'Lindenweg 3', '10115', 'Berlin', '030 1', '0171 2', 1, 1, 1, 1, 1, 0, 0, 0),
 (3, 'Smith', 'Jane', 'Seeweg 1', '14467', 'Potsdam', NULL, '0172 3', 0, 1, 1, 1, 1, 1, 1, 0),
 (4, 'Berg', 'Anton', NULL, NULL, NULL, '0331 4', NULL, 1, 1, 1, 1, 1, 1, 1, 0);
INSERT INTO guidezeiten (guidezaehler, beginn, ende) VALUES (4, '2024-03-11 00:00', '2024-03-15 23:59');
INSERT INTO raeume (zaehler, bezeichnung, nummer, farbe) VALUES (1, 'Saal', 'S1', 12632256), (2, 'Werkstatt', 'W2', NULL);
INSERT INTO sprachen (sprache) VALUES ('deutsch'), ('englisch'), ('polnisch');
INSERT INTO zahlungsarten (zahlungsart) VALUES ('bar'), ('Rechnung'), ('kostenlos');
INSERT INTO anreise (anreise) VALUES ('Bus'), ('Bahn'), ('zu Fuß');
INSERT INTO aufmerksam (aufmerksamdurch) VALUES ('Zeitung'), ('Internet');
INSERT INTO gruppentypen (gruppentyp) VALUES ('Schule'), ('Verein'), ('Firma');
INSERT INTO laender (land) VALUES ('Deutschland'), ('Polen');
INSERT INTO bundeslaender (bundesland) VALUES ('Berlin'), ('Brandenburg');
)SQL";

// 96 tours over March and April 2024 whose columns vary with their number, so that every
// rule of the views meets several of them.
QString fuehrungen() {
  // The list lengths (4, 5, 4, 3 and 8 minutes) differ, so indexing each one by i modulo its
  // length mixes the values into many combinations. An empty entry is written as NULL by the text
  // lambda.
  const QStringList sprachen{"deutsch", "englisch", "polnisch", "deutsch"};
  const QStringList zahlungen{"bar", "Rechnung", "kostenlos", "Rechnung", ""};
  const QStringList anreisen{"Bus", "Bahn", "zu Fuß", ""};
  const QStringList kategorien{"Schule", "", "Privat"};
  const int minuten[] = {0, 15, 20, 30, 41, 45, 50, 55};
  QStringList zeilen;
  // Tour numbers run from 1000 to 1095, and 1000 + i is the key that kRaeume refers to.
  for (int i = 0; i < 96; ++i) {
    const int n = 1000 + i;
    // Sixty-one days make up March and April, and 7 shares no factor with 61, so i 0 to 60 hit
    // every day once before the days repeat. For example, i = 9 gives 63 % 61 = 2, which is 3
    // March.
    const QDate tag = QDate(2024, 3, 1).addDays(i * 7 % 61);
    // The hour is 7 + i*5 % 12, so it runs from 7 to 18, one hour either side of the Konfig span
    // of 8 to 18. For example, i = 3 gives 7 + 15 % 12 = 10, and minuten[3] makes it 10:30.
    const QDateTime von(tag, QTime(7 + i * 5 % 12, minuten[i % 8]));
    // Tours last 45, 60 or 95 minutes depending on i % 3. The 95-minute ones run past the next
    // full hour.
    const QDateTime bis = von.addSecs(60 * (i % 3 == 0 ? 45 : i % 3 == 1 ? 60 : 95));
    // Only tour 1017 gets the hidden theme 5. Every other tour cycles through themes 1 to 4.
    const int thema = i == 17 ? 5 : 1 + i % 4;
    // Participant counts run from 5 to 34. Tours with i % 3 of 1 or 2 have fewer paying
    // participants than participants.
    const int teilnehmer = 5 + i * 13 % 30;
    // Tours 1030 to 1032 carry gesplittetvon 1030, and tours 1060 and 1061 carry 1060. All other
    // tours carry NULL.
    const int gesplittet = (i >= 30 && i <= 32) ? 1030 : (i == 60 || i == 61) ? 1060 : 0;
    const auto text = [](const QString &t) { return t.isEmpty() ? QStringLiteral("NULL") : "'" + t + "'"; };
    const auto zahl = [](bool da, double z) { return da ? QString::number(z, 'f', 2) : QStringLiteral("NULL"); };
    // Each chained arg fills the lowest remaining placeholder, so the arguments must follow the
    // column order of the INSERT below. The price is NULL when i % 9 == 8 and 0 when i % 7 == 3;
    // otherwise it is the theme's base price plus i % 2. For example, i = 1 gives theme 2 and 80 +
    // 1 = 81.00. The subthemes are only given to the theme they belong to. The room booking is 70
    // + i % 5 for i % 8 == 3, which always names a booking in kRaeume.
    zeilen << QStringLiteral("(%1, '%2', '%3', %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17, %18, %19, %20, %21, "
                             "%22, %23, %24, %25, %26, %27, %28, %29, %30, %31, %32, %33)")
                  .arg(n)
                  .arg(von.toString("yyyy-MM-dd hh:mm:ss"), bis.toString("yyyy-MM-dd hh:mm:ss"))
                  .arg(thema)
                  .arg(i % 11 == 4 ? QStringLiteral("NULL") : QString::number(10 + i % 8))
                  .arg(1 + i % 4)
                  .arg(teilnehmer)
                  .arg(teilnehmer - i % 3)
                  .arg(i % 4)
                  .arg(zahl(i % 9 != 8, i % 7 == 3 ? 0.0 : QList<double>{5, 80, 4.35, 3, 9}[thema - 1] + i % 2))
                  .arg(i % 3 == 0 ? 1 : 0)
                  .arg(i % 13 == 5 ? 1 : 0)
                  .arg(i % 17 == 6 ? 1 : 0)
                  .arg(i % 19 == 7 ? 1 : 0)
                  .arg(i % 10 == 2 ? "'" + tag.addDays(-3).toString("yyyy-MM-dd") + "'" : i % 10 == 9 ? QStringLiteral("'1899-12-30'")
                                                                                                      : QStringLiteral("NULL"))
                  .arg(text(i % 4 == 0 ? QStringLiteral("B%1").arg(i / 8) : QString()))
                  .arg(gesplittet ? QString::number(gesplittet) : QStringLiteral("NULL"))
                  .arg(thema == 1 && i % 2 ? QStringLiteral("1") : thema == 3 && i % 3 == 0 ? QStringLiteral("2") : QStringLiteral("NULL"))
                  .arg(i % 5 == 1 ? QStringLiteral("NULL") : QString::number(1 + i % 2))
                  .arg(text(sprachen[i % 4]), text(zahlungen[i % 5]), text(kategorien[i % 3]))
                  .arg(text(i % 6 == 1 ? QString() : QStringLiteral("Frau Lehrerin %1").arg(i % 5)))
                  .arg(text(QStringLiteral("Guide %1").arg(1 + i % 4)))
                  .arg(text(i % 7 == 0 ? QString() : QStringLiteral("Klasse %1%2").arg(5 + i % 6).arg(QChar('a' + i % 3))))
                  .arg(1 + i % 3)
                  .arg(i % 8 == 3 ? QString::number(70 + i % 5) : QStringLiteral("NULL"))
                  .arg(text(anreisen[i % 4]))
                  .arg(text(i % 3 == 0 ? QStringLiteral("Deutschland") : i % 3 == 1 ? QStringLiteral("Polen") : QString()))
                  .arg(text(i % 4 == 0 ? QStringLiteral("Berlin") : i % 4 == 1 ? QStringLiteral("Brandenburg") : QString()))
                  .arg(i % 5 == 0 ? 1 : 0)
                  .arg(i % 2)
                  .arg(zahl(true, 10.5 * (i % 6)));
  }
  // A single INSERT holds all 96 rows. Its column list sets the meaning of %1 to %33 above.
  return QStringLiteral(
             "INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, zuzahlendeteilnehmer, "
             "teilnehmerermaessigt, preis, bestaetigt, storno, absage, nichterschienen, reserviertbis, buchungsnr, gesplittetvon, "
             "subthema, fuehrungenaltersstruktur, sprache, zahlungsart, kategorie, ansprechpartner, gebuchteguidesspalte, "
             "gruppenbeschreibung, herkunft, raumbelegungszaehler, anreise, gruppenland, gruppenbundesland, ermaessigt, bezahlt, "
             "gesamtpreisspalte) VALUES ") +
         zeilen.join(QStringLiteral(",\n")) + QStringLiteral(";\n");
}

// Eight groups, numbered 10 to 17, cover every gruppennr used by the tours. Even i are
// institutions called 'Schule i'. Unlike the tours, the empty fields here are written as the empty
// string '', not as NULL.
QString adressen() {
  QStringList zeilen;
  const QStringList orte{"Berlin", "Potsdam", "", "Cottbus"};
  const QStringList typen{"Schule", "Verein", "Firma", ""};
  for (int i = 0; i < 8; ++i) {
    const bool institution = i % 2 == 0;
    zeilen << QStringLiteral("(%1, %2, '%3', 'Name%4', 'Vor%4', 'Str. %4', '1%4000', '%5', 'Dienstweg %4', '2%4000', '%6', "
                             "'030 %4', '0170 %4', '040 %4', '031 %4', '0160 %4', '050 %4', '%7', '%8', '%9', '%10', '%11')")
                  .arg(10 + i)
                  .arg(institution ? 1 : 0)
                  .arg(institution ? QStringLiteral("Schule %1").arg(i) : QString())
                  .arg(i)
                  .arg(orte[i % 4], i % 4 == 2 ? QStringLiteral("Dienstort") : QString(), typen[i % 4],
                       i % 3 == 0 ? QStringLiteral("Zeitung") : QStringLiteral("Internet"), i % 2 ? QStringLiteral("Berlin") : QString(),
                       i % 3 == 2 ? QStringLiteral("Polen") : QStringLiteral("Deutschland"))
                  .arg(i % 4 == 1 ? QString() : QStringLiteral("Brandenburg"));
  }
  return QStringLiteral("INSERT INTO gruppen (zaehler, institution, organisation, name, vorname, strasse, plz, ort, strassedienst, "
                        "plzdienst, ortdienst, telefon, handy, fax, teldienst, handydienst, faxdienst, typ, aufmerksamdurch, land, "
                        "staat, landdienst) VALUES ") +
         zeilen.join(QStringLiteral(",\n")) + QStringLiteral(";\n");
}

// Room bookings 70 to 75. Booking 72 leaves every optional column NULL, and booking 74 starts at
// 07:00. The walk-in row for tour 1040 names group 99, which has no row in gruppen. Guide 2, who
// is Konfig.benutzerguidezaehler, shows interest in tours 1003 and 1011.
const char *kRaeume = R"SQL(
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, gruppennr, artderveranstaltung, caterer, ansprechpartnervorort,
 teilnehmerzahl, preis, herkunft, thema, zahlungsart, anreise) VALUES
 (70, 1, '2024-03-04 09:00', '2024-03-04 10:30', 10, 'Führung', NULL, NULL, 20, 0, 1, NULL, NULL, NULL),
 (71, 2, '2024-03-05 14:15', '2024-03-05 15:45', 11, 'Werkstatt', 'Café Hof', 'Herr Schulz', 12, 35.5, 2, 'Hafen', 'bar', 'Bus'),
 (72, 1, '2024-03-12 10:00', '2024-03-12 12:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (73, 2, '2024-03-20 16:30', '2024-03-20 17:00', 13, 'Vortrag', NULL, 'Frau Kern', 40, 120, 3, 'Museum', 'Rechnung', 'Bahn'),
 (74, 1, '2024-03-28 07:00', '2024-03-28 09:45', 14, 'Aufbau', NULL, NULL, 3, NULL, 1, NULL, NULL, NULL),
 (75, 2, '2024-04-02 11:00', '2024-04-02 12:00', 12, 'Kurs', NULL, NULL, 8, 16, 2, 'Kinder', 'bar', 'zu Fuß');
INSERT INTO fuehrungeneinzelbesucher (fuehrung, gruppe, plaetze) VALUES (1000, 11, 2), (1001, 12, 3), (1030, 13, 1), (1031, 11, 4),
 (1040, 99, 5);
INSERT INTO interesseanfuehrung (fuehrung, guide) VALUES (1003, 2), (1011, 2), (1024, 3);
)SQL";

// An invalid colour is written as "-" and any other as its #rrggbb name, so a missing colour still
// shows up in the compared line.
QString farbe(const QColor &c) { return c.isValid() ? c.name() : QStringLiteral("-"); }

// Turns a list of numbers into strings so that callers can join them with a separator.
QStringList zahlen(const QList<int> &l) {
  QStringList t;
  for (int z : l)
    t << QString::number(z);
  return t;
}

}  // namespace

// Each view appends a header line starting with "==", followed by its rows, to m_ist.
// gleichWieVorher then compares the whole list with the stored file in one step.
class TestAnsichten : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Its Connection is opened in initTestCase, and listeLaden runs the tour query through it.
  TDatenbank m_modul;
  QTemporaryDir m_ordner;
  // The lines are kept in the order the views are called, which is the order of the stored file.
  QStringList m_ist;

  // The tour list's query of March and April, as the list shows it.
  void listeLaden() {
    // The filter spans 1 March to 30 April, which covers every seeded day, and it also shows
    // cancelled tours.
    TFuehrungsfilter f;
    f.beginn = QDate(2024, 3, 1);
    f.ende = QDate(2024, 4, 30);
    f.datumfeld = QStringLiteral("Termin");
    f.aktuellesortierung = TFuehrungsliste::Standardsortierung;
    f.stornosanzeigen = true;
    QVERIFY(m_modul.Fuehrungenanzeigen(f));
  }

  // x and y are item texts, found by their position in the field lists. The header names y before
  // x. A column of width 0 is written as "~" instead of its text, and a row of height 0 is
  // prefixed with "~", so hidden cells are recorded without their contents. leereAus sets both
  // xleer and yleer.
  void matrix(const QString &x, const QString &y, int datenfeld, const QList<int> &optionen, bool leereAus = false) {
    TStatistikmatrixform m;
    m.von = QDate(2024, 3, 1);
    m.bis = QDate(2024, 4, 30);
    m.Datenfeld->setItemIndex(datenfeld);
    for (int o : optionen)
      m.Datenfeldoptions[o]->setChecked(true);
    m.xleer->setChecked(leereAus);
    m.yleer->setChecked(leereAus);
    m.XFeld->setItemIndex(m.XFeld->Items().indexOf(x));
    m.YFeld->setItemIndex(m.YFeld->Items().indexOf(y));
    m.Matrixaufbauen();
    m_ist << QStringLiteral("== Matrix %1 × %2, Datenfeld %3, Optionen %4%5")
                 .arg(y, x)
                 .arg(datenfeld)
                 .arg(zahlen(optionen).join(','))
                 .arg(leereAus ? QStringLiteral(", leere aus") : QString());
    for (int r = 0; r < m.Grid->RowCount(); ++r) {
      QStringList zellen;
      for (int c = 0; c < m.Grid->ColCount(); ++c)
        zellen << (m.Grid->ColWidths(c) == 0 ? QStringLiteral("~") : m.Grid->Cells(c, r));
      m_ist << (m.Grid->RowHeights(r) == 0 ? QStringLiteral("~") : QString()) + zellen.join('|');
    }
  }

  // The mode, the guide checkbox and the date are all set before Zeitraumanzeigen draws the
  // period. The header also records the entry count shown in Anzahlpanel.
  void kalender(Kalender::Modus modus, const QDate &tag, bool guides) {
    TTagesuebersicht k;
    k.modusSetzen(modus);
    k.Guideanz->setChecked(guides);
    k.Dateedit1->setDate(tag);
    k.Zeitraumanzeigen(tag);
    m_ist << QStringLiteral("== Kalender %1 %2%3, %4 Einträge")
                 .arg(int(modus))
                 .arg(tag.toString("dd.MM.yyyy"))
                 .arg(guides ? QStringLiteral(" mit Guides") : QString())
                 .arg(k.Anzahlpanel->text());
    QStringList zeilen;
    // Each entry becomes one line: key, then column, start and end, then both colours, the image
    // numbers, the corner shape, the time text, the text, and "Kopf" for entries in the header.
    for (const TPlanereintrag &e : k.Plan->eintraege())
      zeilen << QStringLiteral("%1|%2,%3,%4|%5|%6|%7|%8|%9|%10|%11")
                    .arg(e.schluessel)
                    .arg(e.lage.spalte)
                    .arg(e.lage.beginn)
                    .arg(e.lage.ende)
                    .arg(farbe(e.farbe), farbe(e.farbeBis), zahlen(e.bilder).join(','), e.abgerundet ? "rund" : "eckig", e.zeittext,
                         e.text)
                    .arg(e.imKopf ? QStringLiteral("Kopf") : QString());
    // Sorting makes the result depend only on which entries exist, not on the order in which the
    // planner returns them.
    zeilen.sort();
    m_ist << zeilen;
  }

  // Each data band becomes one line of its memo texts joined by "|". Line breaks are escaped as \n
  // and \r, so a record never spans two lines of the file.
  void bericht(Tdruckformulare::Formular formular, const QString &name) {
    Tdruckformulare d;
    d.ueberschrift = QStringLiteral("Übersicht");
    TBericht b;
    d.aufbauen(b, formular, false);
    m_ist << QStringLiteral("== Bericht %1, %2 Datensätze").arg(name).arg(b.datensaetze);
    for (int i = 0; i < b.datensaetze; ++i) {
      QStringList texte;
      for (const TMemo &m : b.datenband(i).memos)
        texte << m.text;
      m_ist << texte.join('|').replace('\n', QStringLiteral("\\n")).replace('\r', QStringLiteral("\\r"));
    }
  }

private slots:
  // The program folder is a fresh temporary directory, holding only a config.ini with CRLF line
  // ends. The clock is fixed at 6 March 2024, 12:00. Every message is answered with Ok, so no
  // dialog waits for input.
  void initTestCase() {
    Programmordnersetzen(m_ordner.path());
    QFile ini(m_ordner.filePath("config.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[global]\r\nEinrichtung=Kestrafon\r\n");
    ini.close();
    Uhr::setzen(QDateTime(QDate(2024, 3, 6), QTime(12, 0)));
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    // Without a test database, setup stops here: there is no connection, no seed and no Konfig
    // change.
    if (!m_db.bereit())
      return;
    QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
    // The SQL must run in this order: kStamm empties the tables before the groups, tours and rooms
    // are inserted. If it fails, the database's error text becomes the failure message.
    QVERIFY2(m_db.sqlLaden(QString::fromUtf8(kStamm) + adressen() + fuehrungen() + QString::fromUtf8(kRaeume)), qPrintable(m_db.fehler()));
    // A tour day runs from hour 8 to hour 18. Guide 1 counts as the unbooked guide, and guide 2 as
    // the current user.
    Konfig.fuehrungsbeginn = 8;
    Konfig.fuehrungsende = 18;
    Konfig.nichtgebuchterGuide = QStringLiteral("1");
    Konfig.benutzerguidezaehler = 2;
    Konfig.KalenderThemenfarben = true;
    Konfig.FuehrungsPlanungFarbverlauf = true;
    Konfig.FuehrungAltersstrukturFeldname = QStringLiteral("Klassenstufe");
  }
  // Resets the clock and the message answerer to empty values, so that later tests do not inherit
  // them.
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
  }

  void gleichWieVorher() {
    TESTDATENBANK(m_db);
    listeLaden();
    // 96 tours were inserted, but the list query yields 95 rows.
    QCOMPARE(m_modul.SQLFuehrungen.anzahl(), 95);
    // Eight matrices pair different x and y fields with data fields 0 to 2 and various options.
    // Two of them switch off the empty rows and columns.
    matrix("Themen", "Monate", 1, {});
    matrix("Jahre", "Tage", 0, {2});
    matrix("Angebote", "Herkunft", 2, {}, true);
    matrix("Guides", "Orte", 1, {3, 4});
    matrix("Räume", "Altersstrukturen", 0, {1, 2});
    matrix("Zahlungsarten", "vormittags / nachmittags", 2, {1, 3});
    matrix("Land der Gruppe", "Schultypen", 1, {2, 4}, true);
    matrix("Bundesland", "Sprachen", 0, {});

    kalender(Kalender::Modus::Monat, QDate(2024, 3, 6), false);
    // The week of 13 March 2024 runs from Monday 11 to Sunday 17 March. It therefore contains all
    // of guide 4's time, 11 to 15 March.
    kalender(Kalender::Modus::Woche, QDate(2024, 3, 13), true);

    // The same list query is run again right before the reports are built.
    listeLaden();
    bericht(Tdruckformulare::Formular::Angeboteliste, QStringLiteral("Angebotsliste"));
    bericht(Tdruckformulare::Formular::Kassenliste, QStringLiteral("Kassenliste"));
    bericht(Tdruckformulare::Formular::Kassenliste2, QStringLiteral("Kassenliste 2"));
    bericht(Tdruckformulare::Formular::Begleitungen, QStringLiteral("Begleitungen"));
    bericht(Tdruckformulare::Formular::Tagesliste2, QStringLiteral("Tagesliste 2"));

    // wieInDerDatei returns an empty string when every line matches. Otherwise its text describes
    // the difference and becomes the failure message.
    const QString unterschied = wieInDerDatei(m_ist, QStringLiteral("tests/app/ansichten.txt"));
    QVERIFY2(unterschied.isEmpty(), qPrintable(unterschied));
  }
};

QTEST_MAIN(TestAnsichten)
#include "tst_ansichten.moc"
