#include "Modaldialog.h"
#include "Testdatenbank.h"
#include "Verbindungsschnitt.h"
#include "Zeilentext.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/TMSSpaltenwahl.h"
#include "core/Zeilenstand.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Statusleiste.h"
#include "platform/Uhr.h"
#include "resources/Aktivitaeten.h"
#include "resources/Aktivitaetsplanung.h"
#include "resources/Raumbelegung.h"
#include "resources/Infoforum.h"
#include "resources/Tagesuebersicht.h"
#include "resources/Themenliste.h"
#include "core/Fuehrungsabfragen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "Bildschirmfoto.h"
#include "Modaldialog.h"
#include "platform/Datensatz.h"

namespace {

// Wednesday 8 May 2024: its week runs from Monday 6 to Sunday 12 May.
const QDate kTag(2024, 5, 8);

const char *kDaten = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM unterthemen; DELETE FROM angebote; DELETE FROM guides;
DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit; DELETE FROM herkunft; DELETE FROM herkunftzuordnung;
DELETE FROM gruppen; DELETE FROM raumbelegungen; DELETE FROM fuehrungenraeume; DELETE FROM raumgeraete;
DELETE FROM aktivitaeten; DELETE FROM infos; DELETE FROM interesseanfuehrung; DELETE FROM nutzer; DELETE FROM raeume;
INSERT INTO nutzer (zaehler, name) VALUES (1, 'tina'), (2, 'paul');
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord'), (2, 'Süd');
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, preis, laenge, farbe, ausgeblendet) VALUES
 (1, 'Altstadt', 'Altstadt-Rundgang', 5, NULL, 8454016, 0), (2, 'Museum', 'Museum', 8, 2, NULL, 0), (3, 'Hafen', 'Hafen', 6, NULL, NULL, 1);
INSERT INTO raeume (zaehler, bezeichnung) VALUES (1, 'Saal');
INSERT INTO guides (zaehler, name, vorname, nichtanwesend, ausgeschieden, mo, di, mi, do, fr, sa, so) VALUES
 (1, 'Noch niemand', NULL, 0, 0, 1, 1, 1, 1, 1, 1, 1),
 (2, 'Vidora', 'Rezor', 0, 0, 0, 1, 1, 1, 1, 1, 1),
 (3, 'Alt', 'Otto', 0, 1, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO gruppen (zaehler, institution, organisation, name) VALUES (10, 1, 'Lessing-Schule', 'Sekretariat');
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, artderveranstaltung) VALUES
 (50, 1, '2024-05-08 14:20', '2024-05-08 15:50', 'Vortrag'), (51, 1, '2024-05-06 09:00', '2024-05-06 10:00', 'Zur Tour');
INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, preis, bestaetigt, storno, absage,
 herkunft, raumbelegungszaehler, reserviertbis, buchungsnr) VALUES
 (100, '2024-05-08 14:20', '2024-05-08 15:50', 1, 10, 2, 25, 5, 0, 0, 0, 1, NULL, NULL, '1'),
 (101, '2024-05-12 10:00', '2024-05-12 11:00', 2, 10, 1, 12, 8, 1, 0, 0, 1, 51, '2024-05-10', '2'),
 (102, '2024-05-06 07:00', '2024-05-06 07:45', 1, 10, 2, 5, 5, 0, 0, 0, 1, NULL, NULL, '3');
INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (101, 51);
INSERT INTO aktivitaeten (zaehler, beginn, ende, name, bemerkungen) VALUES
 (1, '2024-05-08 10:20', '2024-05-08 11:00', 'Teamsitzung', 'Raum 2'),
 (2, '2024-05-12 09:00', '2024-05-12 10:00', 'Sonntagsdienst', NULL),
 (3, '2024-05-08 23:00', '2024-05-09 01:00', 'Nachtaufbau', NULL),
 (4, '2024-05-13 09:00', '2024-05-13 10:00', 'Nächste Woche', NULL);
INSERT INTO infos (zaehler, eintragsdatum, nutzernr, nutzername, fuer, bemerkungen) VALUES
 (1, '2024-05-07 09:00', 2, 'paul', 'Jeder', 'Für alle'),
 (2, '2024-05-07 10:00', 2, 'paul', 'paul', 'Nur für Paul'),
 (3, '2024-05-08 16:00', 2, 'paul', 'tina', 'Für Tina'),
 (4, '2024-05-08 17:00', 1, 'tina', NULL, 'Ohne Empfänger');
)SQL";

QStringList schluessel(const TPlaner *p) {
  QStringList l;
  for (const TPlanereintrag &e : p->eintraege())
    l << e.schluessel;
  l.sort();
  return l;
}

}  // namespace

class TestKalender : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  Antwort m_antwort = Antwort::Ja;

  TVerbindung &v() { return m_db.verbindung(); }
  int zahl(const QString &sql) { return v().einzelwert(sql).toInt(); }

private slots:
  void initTestCase() {
    Uhr::setzen(Wandzeit(kTag, QTime(12, 0)));
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? m_antwort : Antwort::Ok; });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    Fuehrungsformularsetzen({});
  }
  void init() {
    Meldungen::gezeigtLeeren();
    m_antwort = Antwort::Ja;
    Fuehrungsformularsetzen({});
    Konfig.fuehrungsbeginn = 8;
    Konfig.fuehrungsende = 18;
    Konfig.themenzeit = QTime(1, 0);
    Konfig.nichtgebuchterGuide = QStringLiteral("1");
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.benutzeraktivitaetenschreiben = true;
    Konfig.benutzerinfosschreiben = true;
    Konfig.benutzerguidezaehler = 0;
    Konfig.KalenderThemenfarben = false;
    Konfig.FuehrungsPlanungFarbverlauf = false;
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = QStringLiteral("tina");
    Konfig.vollstaendigerbenutzername = QStringLiteral("Tina Tester");
    Konfig.BenutzerHerkunft.clear();
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kDaten));
  }

  // --- Rules without the database ---

  void perioden_data() {
    QTest::addColumn<int>("modus");
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<QDate>("von");
    QTest::addColumn<QDate>("bis");
    QTest::addColumn<int>("positionen");
    QTest::newRow("Tag") << 0 << kTag << kTag << kTag << 1;
    QTest::newRow("Woche ab Mittwoch") << 1 << kTag << QDate(2024, 5, 6) << QDate(2024, 5, 12) << 7;
    QTest::newRow("Woche am Sonntag") << 1 << QDate(2024, 5, 12) << QDate(2024, 5, 6) << QDate(2024, 5, 12) << 7;
    QTest::newRow("Monat Februar Schaltjahr") << 2 << QDate(2024, 2, 14) << QDate(2024, 2, 1) << QDate(2024, 2, 29) << 29;
  }
  void perioden() {
    QFETCH(int, modus);
    QFETCH(QDate, datum);
    QFETCH(QDate, von);
    QFETCH(QDate, bis);
    QFETCH(int, positionen);
    const auto m = Kalender::Modus(modus);
    QCOMPARE(Kalender::periodenbeginn(m, datum), von);
    QCOMPARE(Kalender::periodenende(m, datum), bis);
    QCOMPARE(Kalender::positionstage(m, datum).size(), positionen);
    QCOMPARE(Kalender::position(m, datum, bis), positionen - 1);
    QCOMPARE(Kalender::position(m, datum, bis.addDays(1)), -1);
  }

  void schluesselUndKopf() {
    QCOMPARE(Kalender::schluessel('F', 12), QStringLiteral("F12"));
    QCOMPARE(Kalender::schluessel('G', 7), QStringLiteral("Guide:7"));
    const Kalender::Schluessel r = Kalender::schluesselLesen(QStringLiteral("R50"));
    QCOMPARE(r.art, QChar('R'));
    QCOMPARE(r.zaehler, 50);
    const Kalender::Schluessel g = Kalender::schluesselLesen(QStringLiteral("Guide:7"));
    QCOMPARE(g.art, QChar('G'));
    QCOMPARE(g.zaehler, 7);
    QCOMPARE(Kalender::kopftext(QDate(2011, 8, 29)), QStringLiteral("Mo, 29.08.2011"));
  }

  void hauptbild_data() {
    QTest::addColumn<QVariant>("reserviertbis");
    QTest::addColumn<bool>("bestaetigt");
    QTest::addColumn<QString>("guide");
    QTest::addColumn<bool>("storno");
    QTest::addColumn<bool>("interesse");
    QTest::addColumn<int>("bild");
    QTest::newRow("anderer Guide") << QVariant() << false << "2" << false << false << 51;
    QTest::newRow("nur Platzhalter") << QVariant() << false << "1" << false << false << 53;
    QTest::newRow("altes leeres Datum") << QVariant(QDate(1899, 12, 30)) << false << "2" << false << false << 51;
    QTest::newRow("reserviert") << QVariant(QDate(2024, 5, 10)) << false << "1" << false << false << 50;
    QTest::newRow("bestätigt trotz Reservierung") << QVariant(QDate(2024, 5, 10)) << true << "2" << false << false << 52;
    QTest::newRow("storniert") << QVariant(QDate(2024, 5, 10)) << true << "2" << true << false << 58;
    QTest::newRow("Interesse schlägt alles") << QVariant() << true << "2" << true << true << 60;
  }
  void hauptbild() {
    QFETCH(QVariant, reserviertbis);
    QFETCH(bool, bestaetigt);
    QFETCH(QString, guide);
    QFETCH(bool, storno);
    QFETCH(bool, interesse);
    QFETCH(int, bild);
    Konfig.nichtgebuchterGuide = QStringLiteral("1");
    TDatensatz f(QStringLiteral("fuehrungen"), {"reserviertbis", "bestaetigt", "guidenr", "storno", "nichterschienen"});
    f.setzen("reserviertbis", reserviertbis);
    f.setzen("bestaetigt", bestaetigt);
    f.setzen("guidenr", guide.toInt());
    f.setzen("storno", storno);
    f.setzen("nichterschienen", false);
    QCOMPARE(Kalender::hauptbild(f, interesse), bild);
  }

  // --- Activities: the period is compared as dates, whole days ---

  void aktivitaetenDesTagesUndDerWoche() {
    TESTDATENBANK(m_db);
    const auto namen = [](const QList<TDatensatz> &l) {
      QStringList n;
      for (const TDatensatz &z : l)
        n << z.alsText("name");
      return n;
    };
    // The night shift ends on the next day and is not one of the day's activities.
    QCOMPARE(namen(Aktivitaetenabfragen(m_modul.Connection, kTag, kTag)), QStringList{"Teamsitzung"});
    QCOMPARE(namen(Aktivitaetenabfragen(m_modul.Connection, QDate(2024, 5, 6), QDate(2024, 5, 12))),
             (QStringList{"Teamsitzung", "Nachtaufbau", "Sonntagsdienst"}));
    QVERIFY(Aktivitaetenabfragen(m_modul.Connection, QDate(2024, 5, 1), QDate(2024, 5, 5)).isEmpty());
  }

  // --- The overview ---

  void wocheZeigtZellenUndSchluessel() {
    TESTDATENBANK(m_db);
    TTagesuebersicht f;
    f.aktivitaetenanz->setChecked(true);
    f.Dateedit1->setDate(kTag);
    f.modusSetzen(Kalender::Modus::Woche);
    f.Zeitraumanzeigen(kTag);
    QCOMPARE(f.Plan->spaltenanzahl(), 7);
    QCOMPARE(f.Plan->spaltentitel(0), QStringLiteral("Mo, 06.05.2024"));
    // The tour before the start hour and the night work are loaded but not visible.
    QCOMPARE(schluessel(f.Plan), (QStringList{"A1", "A2", "F100", "F101", "R50", "R51"}));
    QCOMPARE(f.Anzahlfuehrungen, 3);
    QCOMPARE(f.Anzahlpanel->text(), QStringLiteral("8"));
    // Rounded rule for tours, exact quarters for room bookings and activities.
    QCOMPARE(f.Plan->eintrag("F100")->lage, (TPlanerlage{2, 25, 31}));
    QCOMPARE(f.Plan->eintrag("R50")->lage, (TPlanerlage{2, 24, 28}));
    QCOMPARE(f.Plan->eintrag("A1")->lage, (TPlanerlage{2, 8, 12}));
    QCOMPARE(f.Plan->eintrag("A2")->lage.spalte, 6);
    QCOMPARE(f.Plan->eintrag("F101")->lage.spalte, 6);
    QCOMPARE(f.Plan->eintrag("F101")->bilder, (QList<int>{52, 72}));
    QVERIFY(f.Plan->eintrag("F100")->text.contains("Lessing-Schule"));
    QVERIFY(f.Label4->text().contains("Kw.: 19"));
    f.resize(1300, 800);
    QVERIFY(bildSpeichern(&f, "kalender_woche"));

    // Day view leaves one position; the previous-day button moves by one day there.
    f.modusSetzen(Kalender::Modus::Tag);
    f.minustagbutton->click();
    QCOMPARE(f.Dateedit1->date(), QDate(2024, 5, 7));
    QCOMPARE(f.Plan->spaltenanzahl(), 1);
    QVERIFY(f.Plan->eintraege().isEmpty());
    QCOMPARE(f.Anzahlpanel->text(), QStringLiteral("0"));
    // In the month view "nächster Tag" moves by a week.
    f.modusSetzen(Kalender::Modus::Monat);
    f.plustagbutton->click();
    QCOMPARE(f.Dateedit1->date(), QDate(2024, 5, 14));
    QCOMPARE(f.Plan->spaltenanzahl(), 31);
  }

  // A tour from New Year's Eve 23:30 into the new year is in the day, the week and the month of
  // its start, once, on its start's position; New Year's Day and January do not have it.
  void tourUeberMitternacht_data() {
    QTest::addColumn<int>("modus");
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<int>("position");  // -1: not in the period
    QTest::newRow("Tag") << int(Kalender::Modus::Tag) << QDate(2024, 12, 31) << 0;
    QTest::newRow("Woche") << int(Kalender::Modus::Woche) << QDate(2024, 12, 31) << 1;
    QTest::newRow("Monat Dezember") << int(Kalender::Modus::Monat) << QDate(2024, 12, 31) << 30;
    QTest::newRow("nächster Tag") << int(Kalender::Modus::Tag) << QDate(2025, 1, 1) << -1;
    QTest::newRow("Monat Januar") << int(Kalender::Modus::Monat) << QDate(2025, 1, 1) << -1;
  }
  void tourUeberMitternacht() {
    TESTDATENBANK(m_db);
    QFETCH(int, modus);
    QFETCH(QDate, datum);
    QFETCH(int, position);
    Konfig.fuehrungsende = 24;
    QCOMPARE(v().aendern("INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, preis, bestaetigt,"
                         " storno, absage, herkunft, buchungsnr) VALUES (110, '2024-12-31 22:00', '2025-01-01 00:30', 1, 10, 2, 12, 5, 1,"
                         " 0, 0, 1, '110')"),
             1);
    TTagesuebersicht f;
    f.Dateedit1->setDate(datum);
    f.modusSetzen(Kalender::Modus(modus));
    f.Zeitraumanzeigen(datum);
    const bool drin = position >= 0;
    QCOMPARE(f.Anzahlfuehrungen, drin ? 1 : 0);
    QCOMPARE(f.Anzahlpanel->text(), QString::number(drin ? 1 : 0));
    QCOMPARE(bool(f.Plan->eintrag("F110")), drin);
    if (drin) {
      QCOMPARE(f.Plan->eintrag("F110")->lage.spalte, position);
      // Drawn to the end of its start's day, not as one hour.
      QCOMPARE(f.Plan->eintrag("F110")->lage.ende, f.Plan->zeilen());
    }
  }

  // With the shown hours 7 to 20 the tour of New Year's Eve 23:30 lies in the last row, as in the
  // tour planner, in the day, the week and the month; one before the first hour stays out of sight.
  void tourNachDerLetztenStundeInDerLetztenZeile_data() {
    QTest::addColumn<int>("modus");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("bild");
    QTest::newRow("Tag") << int(Kalender::Modus::Tag) << 0 << "kalender_silvester_tag";
    QTest::newRow("Woche") << int(Kalender::Modus::Woche) << 1 << "kalender_silvester_woche";
    QTest::newRow("Monat") << int(Kalender::Modus::Monat) << 30 << "kalender_silvester_monat";
  }
  void tourNachDerLetztenStundeInDerLetztenZeile() {
    TESTDATENBANK(m_db);
    QFETCH(int, modus);
    QFETCH(int, position);
    QFETCH(QString, bild);
    Konfig.fuehrungsbeginn = 7;
    Konfig.fuehrungsende = 20;
    QCOMPARE(v().aendern("INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, preis, bestaetigt,"
                         " storno, absage, herkunft, buchungsnr) VALUES"
                         " (110, '2024-12-31 23:30', '2025-01-01 00:30', 1, 10, 2, 12, 5, 1, 0, 0, 1, '110'),"
                         " (111, '2024-12-31 06:00', '2024-12-31 06:45', 1, 10, 2, 8, 5, 1, 0, 0, 1, '111')"),
             2);
    const QDate silvester(2024, 12, 31);
    TTagesuebersicht f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.Dateedit1->setDate(silvester);
    f.modusSetzen(Kalender::Modus(modus));
    f.Zeitraumanzeigen(silvester);
    QApplication::processEvents();
    f.setWindowState(Qt::WindowNoState);
    f.resize(1280, 800);
    QTRY_COMPARE(f.size(), QSize(1280, 800));
    TPlaner *p = f.Plan;
    QCOMPARE(f.Anzahlfuehrungen, 2);
    QVERIFY(!p->eintrag("F111"));
    const TPlanereintrag *e = p->eintrag("F110");
    QVERIFY(e);
    QCOMPARE(e->lage, (TPlanerlage{position, p->zeilen() - 1, p->zeilen()}));
    QCOMPARE(e->zeittext, QStringLiteral("23:30 - 00:30"));
    // Scrolled to the evening, the user sees it: its row is painted, not left blank.
    p->zeitZeigen(p->zeilen() - 1);
    QApplication::processEvents();
    QVERIFY(bildSpeichern(&f, bild));
    const QRect r = p->eintragsrechteck("F110");
    QVERIFY(!r.isEmpty() && p->viewport()->rect().contains(r));
    const QImage schirm = p->viewport()->grab().toImage();
    int bemalt = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        bemalt += schirm.pixelColor(x, y) != p->Grundfarbe;
    QVERIFY2(bemalt * 4 >= r.width() * r.height() * 3,
             qPrintable(QStringLiteral("%1 von %2x%3").arg(bemalt).arg(r.width()).arg(r.height())));
  }

  // A busy day: the positions share the window's width in week and month, a date in the month
  // header stays whole, and an item too narrow for its text has it all in its hint.
  void vollerTagInWocheUndMonat() {
    TESTDATENBANK(m_db);
    QStringList zeilen;
    for (int i = 0; i < 30; ++i)
      zeilen << QStringLiteral("(%1, '2024-05-08 %2:00', '2024-05-08 %3:00', 1, 10, 2, %4, 5, 1, 0, 0, 1, NULL, NULL, '%1')")
                    .arg(200 + i)
                    .arg(8 + i % 9, 2, 10, QLatin1Char('0'))
                    .arg(9 + i % 9, 2, 10, QLatin1Char('0'))
                    .arg(10 + i);
    v().aendern("INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, preis, bestaetigt, storno,"
                " absage, herkunft, raumbelegungszaehler, reserviertbis, buchungsnr) VALUES " + zeilen.join(", "));
    v().aendern("INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, gruppennr, artderveranstaltung) VALUES"
                " (60, 1, '2024-05-08 09:00', '2024-05-08 12:00', 10, 'Lehrerfortbildung mit Workshop'),"
                " (61, 1, '2024-05-08 13:00', '2024-05-08 16:00', 10, 'Elternabend')");
    TTagesuebersicht f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.setWindowState(Qt::WindowNoState);
    f.resize(1280, 800);
    f.Dateedit1->setDate(kTag);
    for (const auto modus : {Kalender::Modus::Woche, Kalender::Modus::Monat}) {
      const bool monat = modus == Kalender::Modus::Monat;
      f.modusSetzen(modus);
      f.Zeitraumanzeigen(kTag);
      QApplication::processEvents();
      // A late maximising (to the test screen's size) is undone: the user's screen is 1280 x 800.
      f.setWindowState(Qt::WindowNoState);
      f.resize(1280, 800);
      QTRY_COMPARE(f.size(), QSize(1280, 800));
      QApplication::processEvents();
      TPlaner *p = f.Plan;
      const int frei = p->viewport()->width() - p->seitenleistenbreite();
      QCOMPARE(p->wirksameSpaltenbreite(), frei / p->spaltenanzahl());
      QVERIFY(p->kopfrechteck(p->spaltenanzahl() - 1).right() + 1 > p->viewport()->width() - p->spaltenanzahl());
      QVERIFY(p->eintraege().size() >= 33);
      QVERIFY(bildSpeichern(&f, monat ? "kalender_monat_voll" : "kalender_woche_voll"));
      // The weekday and the date show whole, in a month's narrow positions too (weekday over
      // day and month); there the hint has the date in full.
      for (int s = 0; s < p->spaltenanzahl(); ++s) {
        QVERIFY2(!p->kopfGekuerzt(s), qPrintable(p->spaltentitel(s) + " " + QString::number(p->wirksameSpaltenbreite())));
        if (monat) {
          const QDate tag = QDate(2024, 5, 1).addDays(s);
          QCOMPARE(p->spaltentitel(s), Wochentagkurzname(tag) + "\n" + tag.toString("dd.MM."));
          QCOMPARE(p->kopfhinweis(s), Kalender::kopftext(tag));
        }
      }
      // A tour of the busy day shows what fits; its hint names the group and the participants.
      QVERIFY(p->eintragGekuerzt("F229"));
      const QString hinweis = p->eintragshinweis("F229");
      QVERIFY2(hinweis.contains("Lessing-Schule") && hinweis.contains("#39"), qPrintable(hinweis));
      // An item too narrow for any word shows its colour alone, no cut pieces ("…"); its hint
      // has the whole text.
      if (monat) {
        const QImage bild = p->viewport()->grab().toImage();
        for (const char *schluessel : {"R51", "F101"}) {
          const QRect r = p->eintragsrechteck(schluessel);
          QVERIFY(!r.isEmpty());
          int dunkel = 0;
          for (int y = r.top() + r.height() / 3; y < r.bottom() - 2; ++y)
            for (int x = r.left() + 6; x < r.right() - 1; ++x)
              dunkel += qGray(bild.pixel(x, y)) < 90;
          QVERIFY2(dunkel == 0, schluessel);
          QVERIFY(p->eintragGekuerzt(schluessel));
        }
        const QString raum = p->eintragshinweis("R51");
        QVERIFY2(raum.contains("Raumbelegung") && raum.contains("Zur Tour"), qPrintable(raum));
        const QString tour = p->eintragshinweis("F101");
        QVERIFY2(tour.contains("Museum") && tour.contains("Lessing-Schule") && tour.contains("#12"), qPrintable(tour));
      }
    }
  }

  // Three items sharing a day of the month view, each in a lane a few pixels wide: each shows its
  // colour (the track does not cover it); what they are the hint tells.
  void monatDreiAmTagZeigenIhreFarbe() {
    TESTDATENBANK(m_db);
    v().aendern("INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, preis, bestaetigt, storno,"
                " absage, herkunft, buchungsnr) VALUES (103, '2024-05-08 09:00', '2024-05-08 10:30', 2, 10, 2, 20, 8, 1, 0, 0, 1, '4')");
    v().aendern("INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, artderveranstaltung) VALUES"
                " (52, 1, '2024-05-08 09:00', '2024-05-08 11:00', 'Lehrerfortbildung'), (53, 1, '2024-05-08 09:30', '2024-05-08 10:30', 'Workshop')");
    TTagesuebersicht f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.Dateedit1->setDate(kTag);
    f.modusSetzen(Kalender::Modus::Monat);
    f.Zeitraumanzeigen(kTag);
    QApplication::processEvents();
    f.setWindowState(Qt::WindowNoState);
    f.resize(1280, 800);
    QTRY_COMPARE(f.size(), QSize(1280, 800));
    QApplication::processEvents();
    TPlaner *p = f.Plan;
    QCOMPARE(p->spaltenanzahl(), 31);
    const QImage bild = p->viewport()->grab().toImage();
    QVERIFY(bildSpeichern(&f, "kalender_monat_drei_an_einem_tag"));
    for (const char *schluessel : {"F103", "R52", "R53"}) {
      const QRect r = p->eintragsrechteck(schluessel);
      QCOMPARE(p->spur(schluessel).second, 3);
      QVERIFY2(r.width() < 16, qPrintable(QString::number(r.width())));
      const QColor farbe = p->eintrag(schluessel)->farbe;
      int eigen = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          const QColor c = bild.pixelColor(x, y);
          eigen += std::abs(c.red() - farbe.red()) + std::abs(c.green() - farbe.green()) + std::abs(c.blue() - farbe.blue()) < 12;
        }
      QVERIFY2(eigen * 2 >= r.width() * r.height(),
               qPrintable(QStringLiteral("%1: %2 von %3x%4 Pixeln in %5").arg(schluessel).arg(eigen).arg(r.width()).arg(r.height()).arg(farbe.name())));
      QVERIFY(p->eintragGekuerzt(schluessel));
    }
    QVERIFY(p->eintragshinweis("R53").contains("Workshop"));
  }

  // The tour's group line names the group as the program does everywhere.
  void gruppenzeileDerFuehrung_data() {
    QTest::addColumn<int>("institution");
    QTest::addColumn<QString>("organisation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("vorname");
    QTest::addColumn<QString>("zeile");
    QTest::newRow("Person mit Vornamen") << 0 << "" << "Roth" << "Ute" << "<b>Roth, Ute</b>";
    QTest::newRow("Person ohne Vornamen") << 0 << "" << "Roth" << "" << "<b>Roth</b>";
    QTest::newRow("Institution") << 1 << "Lessing-Schule" << "Sekretariat" << "" << "<b>Lessing-Schule</b>";
  }
  void gruppenzeileDerFuehrung() {
    TESTDATENBANK(m_db);
    QFETCH(int, institution);
    QFETCH(QString, organisation);
    QFETCH(QString, name);
    QFETCH(QString, vorname);
    QFETCH(QString, zeile);
    v().aendern("UPDATE gruppen SET institution = ?, organisation = ?, name = ?, vorname = ? WHERE zaehler = 10",
                {institution, organisation, name, vorname});
    TTagesuebersicht f;
    f.Dateedit1->setDate(kTag);
    f.Zeitraumanzeigen(kTag);
    const TPlanereintrag *e = f.Plan->eintrag("F100");
    QVERIFY(e);
    QVERIFY2(e->text.contains(zeile), qPrintable(e->text));
  }

  // A double click on a room booking opens its editor; the calendar shows what was saved there.
  void raumbuchungOeffnen() {
    TESTDATENBANK(m_db);
    Konfig.benutzerraeumeschreiben = true;
    TTagesuebersicht f;
    f.Dateedit1->setDate(kTag);
    f.Zeitraumanzeigen(kTag);
    QVERIFY(!f.Plan->eintrag("R50")->text.contains("#40"));
    bool gezeigt = false;
    beimZeigen<TRaumbelegungen>([&gezeigt](TRaumbelegungen *e) {
      gezeigt = true;
      QCOMPARE(e->buchung(), 50);
      e->Teilnehmeredit->setText("40");
      e->close();
    });
    emit f.Plan->eintragDoppelklick("R50");
    QVERIFY(gezeigt);
    QCOMPARE(zahl("SELECT teilnehmerzahl FROM raumbelegungen WHERE zaehler = 50"), 40);
    QVERIFY2(f.Plan->eintrag("R50")->text.contains("#40"), qPrintable(f.Plan->eintrag("R50")->text));
    // A booking gone meanwhile opens nothing.
    v().aendern("DELETE FROM raumbelegungen WHERE zaehler = 50");
    f.oeffnen("R50");
    QVERIFY(!QApplication::activeModalWidget());
  }

  void guideleistenNurFuerAbwesende() {
    TESTDATENBANK(m_db);
    TTagesuebersicht f;
    f.Dateedit1->setDate(kTag);
    f.modusSetzen(Kalender::Modus::Woche);
    f.Guideanz->setChecked(true);
    QStringList bars;
    for (const TPlanereintrag &e : f.Plan->eintraege())
      if (e.imKopf)
        bars << e.schluessel + "@" + QString::number(e.lage.spalte);
    // Vidora does not work on Mondays; the placeholder and the retired guide never show.
    QCOMPARE(bars, QStringList{"Guide:2@0"});
  }

  void auswahlUndLoeschen() {
    TESTDATENBANK(m_db);
    TTagesuebersicht f;
    f.Dateedit1->setDate(QDate(2024, 5, 12));
    f.modusSetzen(Kalender::Modus::Tag);
    f.Zeitraumanzeigen(QDate(2024, 5, 12));
    f.Plan->eintragWaehlen("F101");
    QCOMPARE(f.selitem, 101);
    QCOMPARE(f.selitemtyp, QStringLiteral("F"));
    QVERIFY(f.deleteButton->isEnabled());
    QVERIFY(!f.ToolButton7->isEnabled());  // no guide user

    m_antwort = Antwort::Nein;
    f.deleteButton->click();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 101"), 1);
    m_antwort = Antwort::Ja;
    f.Plan->eintragWaehlen("F101");
    f.deleteButton->click();
    QVERIFY(Meldungen::gezeigt().contains("Soll dieses Angebot wirklich gelöscht werden?"));
    // The tour goes with its room booking.
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 101"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51"), 0);
    QVERIFY(f.Plan->eintraege().isEmpty());

    // Without the right nothing is deleted.
    f.Dateedit1->setDate(kTag);
    f.Zeitraumanzeigen(kTag);
    f.Plan->eintragWaehlen("R50");
    Konfig.benutzerfuehrungenschreiben = false;
    f.loeschen();
    QVERIFY(Meldungen::gezeigt().contains("Sie haben keine Schreibrechte."));
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50"), 1);
    Konfig.benutzerfuehrungenschreiben = true;
    f.loeschen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50"), 0);
  }

  // Deleting a tour (with its room booking) or a room booking writes no history row and stamps
  // none of the tours that named the booking, not even where the store brings a tour up to date
  // (remarks from a web form, a stale total); cut off at any statement, all or nothing.
  void loeschenOhneSpuren_data() {
    QTest::addColumn<QString>("eintrag");
    QTest::addColumn<QDate>("tag");
    QTest::addColumn<QStringList>("erwartet");
    // tour 101, bookings 51 and 50, links, history rows; tour 100's booking and stamps; tour 102's stamps
    const QString bert = "01.05.2024 08:00 Bert";
    QTest::newRow("Führung") << "F101" << QDate(2024, 5, 12) << QStringList{"0", "0", "1", "1", "0", "50", bert, bert};
    QTest::newRow("Raumbuchung") << "R50" << kTag << QStringList{"1", "1", "0", "1", "0", "leer", bert, bert};
  }
  void loeschenOhneSpuren() {
    TESTDATENBANK(m_db);
    QFETCH(QString, eintrag);
    QFETCH(QDate, tag);
    QFETCH(QStringList, erwartet);
    std::unique_ptr<TTagesuebersicht> f;
    const auto stempel = [&](int fuehrung) {
      const TDatensatz z = v().zeilen("SELECT letzteaenderung, letzteaenderungvon FROM fuehrungen WHERE zaehler = ?", {fuehrung}).value(0);
      return z.alsDatumZeit("letzteaenderung").toString("dd.MM.yyyy hh:mm") + " " + z.alsText("letzteaenderungvon");
    };
    QStringList nachher;
    Schnittfolgepruefen(
        m_modul.Connection, v(),
        [&] {
          f.reset();
          QVERIFY(m_db.sqlLaden(kDaten));
          QVERIFY(m_db.sqlLaden("DELETE FROM nutzerhistorie;"
                                "UPDATE fuehrungen SET raumbelegungszaehler = 50, bemerkungen = 'Bitte<br>leise', gesamtpreisspalte = 1 "
                                "WHERE zaehler = 100;"
                                "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (102, 50);"
                                "UPDATE fuehrungen SET letzteaenderung = '2024-05-01 08:00', letzteaenderungvon = 'Bert';"));
          f = std::make_unique<TTagesuebersicht>();
          f->Dateedit1->setDate(tag);
          f->modusSetzen(Kalender::Modus::Tag);
          f->Zeitraumanzeigen(tag);
          f->Plan->eintragWaehlen(eintrag);
        },
        [&] { f->deleteButton->click(); },
        [&] {
          return QStringList{QString::number(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 101")),
                             QString::number(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51")),
                             QString::number(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50")),
                             QString::number(zahl("SELECT COUNT(*) FROM fuehrungenraeume")),
                             QString::number(zahl("SELECT COUNT(*) FROM nutzerhistorie")),
                             v().einzelwert("SELECT IFNULL(raumbelegungszaehler, 'leer') FROM fuehrungen WHERE zaehler = 100").toString(),
                             stempel(100),
                             stempel(102)};
        },
        nachher);
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(nachher, erwartet);
  }

  void neueFuehrungAusZellen() {
    TESTDATENBANK(m_db);
    TTagesuebersicht f;
    f.Dateedit1->setDate(kTag);
    f.modusSetzen(Kalender::Modus::Woche);
    f.Zeitraumanzeigen(kTag);
    // Without a topic the user is told to choose one.
    f.Plan->zellenWaehlen(1, 8, 12);
    f.hinzufuegen();
    QVERIFY(Meldungen::gezeigt().contains("Bitte wählen Sie zuerst ein Thema aus."));
    f.themaenabled->setChecked(true);
    f.Themabox->setCurrentIndex(f.Themabox->findText("Altstadt"));
    QVERIFY(f.ToolButton5->isEnabled());
    // A cancelled form removes the new tour again.
    Fuehrungsformularsetzen([](QWidget *, int, bool) { return TFuehrungsformularergebnis{true, true, false}; });
    const int vorher = zahl("SELECT COUNT(*) FROM fuehrungen");
    f.Plan->zellenWaehlen(1, 8, 12);
    f.hinzufuegen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen"), vorher);
    // Saved: Tuesday (position 1) from 10:00 to 11:00 on the chosen topic.
    Fuehrungsformularsetzen([](QWidget *, int, bool) { return TFuehrungsformularergebnis{true, false, true}; });
    f.Plan->zellenWaehlen(1, 8, 12);
    f.hinzufuegen();
    const QList<TDatensatz> neu = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler > 102");
    QCOMPARE(neu.size(), 1);
    QCOMPARE(neu[0].alsDatumZeit("von"), Wandzeit(QDate(2024, 5, 7), QTime(10, 0)));
    QCOMPARE(neu[0].alsDatumZeit("bis"), Wandzeit(QDate(2024, 5, 7), QTime(11, 0)));
    QCOMPARE(neu[0].alsInt("themennr"), 1);
  }

  void tageslisteAusDenZeilen() {
    TESTDATENBANK(m_db);
    TTagesuebersicht f;
    f.aktivitaetenanz->setChecked(true);
    f.Dateedit1->setDate(kTag);
    f.modusSetzen(Kalender::Modus::Woche);
    f.Zeitraumanzeigen(kTag);
    QCOMPARE(f.Tageslistentitel(), QStringLiteral("Wochenübersicht vom 06.05.2024 bis zum 12.05.2024 (kW 19)"));
    const QList<TDatensatz> z = f.Tageslistenzeilen();
    QCOMPARE(z.size(), 8);
    QCOMPARE(z.first().alsText("art"), QStringLiteral("Veranstaltung der Bildungsabt."));  // 07:00 on Monday
    QStringList arten;
    for (const TDatensatz &r : z)
      arten << r.alsText("art");
    QCOMPARE(arten.count("raumbelegung"), 2);
    QCOMPARE(arten.count("div. Aktivität"), 3);
    f.modusSetzen(Kalender::Modus::Tag);
    QCOMPARE(f.Tageslistentitel(), QStringLiteral("Tagesübersicht vom 08.05.2024"));
  }

  // --- Activity planner and editor ---

  void aktivitaetsplanung() {
    TESTDATENBANK(m_db);
    Taktivitaetsplanung p;
    p.Aktivitaetenabfragen(kTag);
    QCOMPARE(p.Plan->eintragsanzahl(), 1);
    QCOMPARE(p.Plan->eintrag("1")->lage, (TPlanerlage{0, 8, 12}));
    p.wochenmodusSetzen(true);
    p.Aktivitaetenabfragen(kTag);
    QCOMPARE(p.Plan->eintrag("2")->lage.spalte, 6);

    // A new activity from one cell lasts Konfig.themenzeit; the editor is shown on it.
    QTimer::singleShot(0, [] {
      auto *e = qobject_cast<TAktivitaeten *>(QApplication::activeModalWidget());
      QVERIFY(e);
      e->Name->setText("Aufbau");
      e->close();
    });
    p.Plan->zellenWaehlen(1, 24, 25);
    const int neu = p.Aktivitaetanlegen(24 + 32, 25 + 32);
    QVERIFY(neu > 0);
    const TDatensatz a = v().zeilen(QString("SELECT * FROM aktivitaeten WHERE zaehler = %1").arg(neu)).value(0);
    QCOMPARE(a.alsDatumZeit("beginn"), Wandzeit(QDate(2024, 5, 7), QTime(14, 0)));
    QCOMPARE(a.alsDatumZeit("ende"), Wandzeit(QDate(2024, 5, 7), QTime(15, 0)));
    QCOMPARE(a.alsText("name"), QStringLiteral("Aufbau"));

    // Moving needs the right and writes at once.
    Konfig.benutzeraktivitaetenschreiben = false;
    QVERIFY(!p.verschieben(1, TPlanerlage{3, 12, 16}));
    // A reader's new and delete buttons are disabled; creating says why and writes nothing.
    {
      Taktivitaetsplanung leser;
      leser.Aktivitaetenabfragen(kTag);
      leser.Plan->eintragWaehlen("1");
      QVERIFY(!leser.ToolButton3->isEnabled() && !leser.deletebutton->isEnabled());
      Meldungen::gezeigtLeeren();
      const int vorher = zahl("SELECT COUNT(*) FROM aktivitaeten");
      QCOMPARE(leser.Aktivitaetanlegen(24 + 32, 25 + 32), 0);
      QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Schreibrechte."});
      QCOMPARE(zahl("SELECT COUNT(*) FROM aktivitaeten"), vorher);
    }
    Konfig.benutzeraktivitaetenschreiben = true;
    QVERIFY(p.ToolButton3->isEnabled());
    QVERIFY(p.verschieben(1, TPlanerlage{3, 12, 16}));
    QCOMPARE(Feldwert::alsDatumZeit(v().einzelwert("SELECT beginn FROM aktivitaeten WHERE zaehler = 1")), Wandzeit(QDate(2024, 5, 9), QTime(11, 0)));

    // Deleting with nothing selected asks nothing.
    Meldungen::gezeigtLeeren();
    p.Aktivitaetauswahlzaehler = -1;
    p.Aktivitaetloeschen();
    QVERIFY(Meldungen::gezeigt().isEmpty());
    p.Aktivitaetauswahlzaehler = 2;
    p.Aktivitaetloeschen();
    QVERIFY(Meldungen::gezeigt().contains("Aktivität wirklich löschen ?"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM aktivitaeten WHERE zaehler = 2"), 0);
  }

  // The planner's menus, clock and start; the editor's cut, copy and paste on the field the user
  // was in, its record panel and stamp line.
  void aktivitaetsfenster() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE aktivitaeten SET angelegtvonnutzernr = 2, angelegtam = '2024-05-01 09:15:30', "
                          "letzteaenderung = '2024-05-02 10:00:00' WHERE zaehler = 3;"));
    Taktivitaetsplanung p;
    QVERIFY(p.windowState() & Qt::WindowMaximized);
    QCOMPARE(p.StatusBar->panel(0)->text(), QStringLiteral("08.05.2024, 12:00:00"));
    QCOMPARE(p.passendzoomen1->text(), QStringLiteral("passend zoomen"));
    p.passendzoomen1->trigger();
    QVERIFY(p.Plan->passend());
    p.passendzoomen1->trigger();
    QVERIFY(!p.Plan->passend());
    QCOMPARE(p.ber1->text(), QStringLiteral("&über"));

    TAktivitaeten e(3);
    QVERIFY(e.windowState() & Qt::WindowMaximized);
    QCOMPARE(e.StatusBar->panel(0)->text(), QStringLiteral("08.05.2024, 12:00:00"));
    QCOMPARE(e.StatusBar->panel(1)->text(), QStringLiteral("3/4"));
    QCOMPARE(e.StatusBar->panel(2)->text(),
             QStringLiteral("Angelegt von: paul am 01.05.2024 um 09:15:30 letzte Änderung am 02.05.2024 um 10:00:00"));
    QStringList menue;
    for (QAction *a : e.findChild<QMenuBar *>()->actions())
      menue << a->text();
    QCOMPARE(menue, (QStringList{"&Bearbeiten", "?"}));
    e.show();
    e.Standort->setText("Halle 2");
    e.Standort->setFocus();
    e.Standort->selectAll();
    e.cutbutton->click();  // the tool button takes no focus: it acts on "Standort:"
    QCOMPARE(e.Standort->text(), QString());
    e.Bemerkungen->setFocus();
    e.Einfuegen1->trigger();
    QCOMPARE(e.Bemerkungen->toPlainText(), QStringLiteral("Halle 2"));
    e.Bemerkungen->selectAll();
    QApplication::clipboard()->clear();
    e.copybutton->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Halle 2"));
    e.resize(1280, 800);
    QVERIFY(bildSpeichern(&e, "aktivitaet"));
    e.close();
    QCOMPARE(v().einzelwert("SELECT bemerkungen FROM aktivitaeten WHERE zaehler = 3").toString(), QStringLiteral("Halle 2"));
    // Without the right nothing is cut or pasted.
    Konfig.benutzeraktivitaetenschreiben = false;
    TAktivitaeten lesen(3);
    lesen.show();
    lesen.Name->setFocus();
    lesen.Ausschneiden1->trigger();
    QCOMPARE(lesen.Name->text(), QStringLiteral("Nachtaufbau"));
    p.resize(1280, 800);
    QVERIFY(bildSpeichern(&p, "aktivitaetsplanung"));
  }

  // --- Notice board ---

  void infoforum() {
    TESTDATENBANK(m_db);
    QStringList texte;
    for (const TDatensatz &i : Infosabfragen(m_modul.Connection, QDate(2024, 5, 6), kTag))
      texte << i.alsText("bemerkungen");
    // Another user's message never shows; the last day counts whole.
    QCOMPARE(texte, (QStringList{"Für alle", "Für Tina", "Ohne Empfänger"}));
    QCOMPARE(Infosabfragen(m_modul.Connection, QDate(2024, 5, 6), kTag, 1).size(), 1);

    TInfoforum f;
    f.neu();
    const int neu = zahl("SELECT MAX(zaehler) FROM infos");
    QCOMPARE(zahl(QString("SELECT COUNT(*) FROM infos WHERE zaehler = %1 AND fuer = 'Jeder' AND nutzername = 'tina' "
                          "AND eintragsdatum = '2024-05-08 12:00'").arg(neu)), 1);
    // The new message is the one being written.
    QCOMPARE(f.aktuelleInfo(), neu);
    f.Bemerkungen->setPlainText("Neue Nachricht");
    f.reject();
    QCOMPARE(v().einzelwert(QString("SELECT bemerkungen FROM infos WHERE zaehler = %1").arg(neu)).toString(), QStringLiteral("Neue Nachricht"));

    // Without the right nothing can be changed.
    Konfig.benutzerinfosschreiben = false;
    TInfoforum g;
    QVERIFY(!g.Bemerkungen->isEnabled());
    QVERIFY(!g.Neuknopf->isEnabled());
  }

  // The "?" menu, the clock, the message's number and stamp line; it starts maximised.
  void infoforumFenster() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE infos SET angelegtvonnutzernr = 2, angelegtam = '2024-05-08 17:00:00', "
                          "letzteaenderung = '2024-05-08 17:05:00' WHERE zaehler = 4;"));
    TInfoforum f;
    QVERIFY(f.windowState() & Qt::WindowMaximized);
    QCOMPARE(f.ber1->text(), QStringLiteral("&Über"));
    QCOMPARE(f.Versionshistory1->text(), QStringLiteral("&Versionshistory"));
    QCOMPARE(f.StatusBar->panel(0)->text(), QStringLiteral("08.05.2024, 12:00:00"));
    // The newest message is current: "Ohne Empfänger", the third of the week's three.
    QCOMPARE(f.aktuelleInfo(), 4);
    QCOMPARE(f.StatusBar->panel(1)->text(), QStringLiteral("3/3"));
    QCOMPARE(f.StatusBar->panel(3)->text(),
             QStringLiteral("Angelegt von: paul am 08.05.2024 um 17:00:00 letzte Änderung am 08.05.2024 um 17:05:00"));
    f.resize(1280, 800);
    QVERIFY(bildSpeichern(&f, "infoforum"));
  }

  // --- Topic list ---

  void themenliste() {
    TESTDATENBANK(m_db);
    TThemenliste t;
    QCOMPARE(t.Grid->zeilenanzahl(), 3);
    t.Ausgeblendetcheck->setChecked(true);
    QCOMPARE(t.Grid->zeilenanzahl(), 1);
    t.Ausgeblendetcheck->setChecked(false);

    t.hinzufuegen();
    const int neu = t.gewaehltesThema();
    QVERIFY(neu > 3);
    QCOMPARE(zahl(QString("SELECT preismitteilnehmerzahlmul FROM themen WHERE zaehler = %1").arg(neu)), 1);
    QCOMPARE(zahl(QString("SELECT ausgeblendet FROM themen WHERE zaehler = %1").arg(neu)), 0);
    auto *name = qobject_cast<QLineEdit *>(t.editor("thema"));
    name->setText("Stadtmauer");
    QVERIFY(t.speichern());
    QCOMPARE(v().einzelwert(QString("SELECT thema FROM themen WHERE zaehler = %1").arg(neu)).toString(), QStringLiteral("Stadtmauer"));
    // Only the changed field was written.
    QVERIFY(v().einzelwert(QString("SELECT preis FROM themen WHERE zaehler = %1").arg(neu)).isNull());

    // Origins: ticking adds, unticking removes exactly that row.
    t.Herkunftsetzen(0, true);
    t.Herkunftsetzen(1, true);
    t.Herkunftsetzen(0, false);
    QCOMPARE(zahl(QString("SELECT COUNT(*) FROM herkunftzuordnung WHERE thema = %1").arg(neu)), 1);

    t.Unterthemahinzufuegen();
    QCOMPARE(t.Unterthemengrid->rowCount(), 1);
    t.Unterthemengrid->item(0, 1)->setText("Nordturm");
    QVERIFY(t.speichern());
    QCOMPARE(v().einzelwert(QString("SELECT titel FROM unterthemen WHERE thema = %1").arg(neu)).toString(), QStringLiteral("Nordturm"));

    t.Farbesetzen(255);
    QVERIFY(t.Farbvorschau->isVisibleTo(&t));
    QVERIFY(t.speichern());
    QCOMPARE(zahl(QString("SELECT farbe FROM themen WHERE zaehler = %1").arg(neu)), 255);
    t.Farbesetzen(-1);
    QVERIFY(!t.Farbvorschau->isVisibleTo(&t));
    QVERIFY(bildSpeichern(&t, "themenliste"));

    // A topic with tours stays; one without goes with its sub-topics and origins.
    QString meldung;
    QVERIFY(!Themaloeschen(m_modul.Connection, 1, Zeilenstandlesen(m_modul.Connection, QStringLiteral("themen"), 1), &meldung));
    QVERIFY(meldung.contains("Führungen"));
    QVERIFY(Themaloeschen(m_modul.Connection, neu, Zeilenstandlesen(m_modul.Connection, QStringLiteral("themen"), neu), &meldung));
    QCOMPARE(zahl(QString("SELECT COUNT(*) FROM unterthemen WHERE thema = %1").arg(neu)), 0);
    QCOMPARE(zahl(QString("SELECT COUNT(*) FROM herkunftzuordnung WHERE thema = %1").arg(neu)), 0);
  }

  // A header click sorts by query, so that type-ahead searches that column and a refresh keeps
  // the order; the type-ahead text ends 2.592 s after the last key; "-" stores "no colour" at
  // once; "anpassen" opens the column chooser.
  void themenlisteSortierungUndFarbe() {
    TESTDATENBANK(m_db);
    TThemenliste t;
    const auto themen = [&t] {
      QStringList l;
      for (int i = 0; i < t.Grid->zeilenanzahl(); ++i)
        l << t.Grid->wert(i, "thema").toString();
      return l;
    };
    const int preis = t.Grid->spaltenindex("preis");
    emit t.Grid->horizontalHeader()->sectionClicked(preis);
    QCOMPARE(t.sortierung, QStringLiteral("preis"));
    QCOMPARE(themen(), (QStringList{"Altstadt", "Hafen", "Museum"}));
    emit t.Grid->horizontalHeader()->sectionClicked(preis);
    QVERIFY(!t.aufsteigend);
    t.Themenanzeigen();
    QCOMPARE(themen(), (QStringList{"Museum", "Hafen", "Altstadt"}));
    QTest::keyClick(t.Grid, '6');
    QCOMPARE(t.gewaehltesThema(), 3);
    Uhr::setzen(Wandzeit(kTag, QTime(12, 0, 2)));
    t.Tippsucheablaufen();
    QCOMPARE(t.Suchpanel->text(), QStringLiteral("6"));
    Uhr::setzen(Wandzeit(kTag, QTime(12, 0, 3)));
    t.Tippsucheablaufen();
    QVERIFY(t.s.isEmpty() && t.Suchpanel->text().isEmpty());
    Uhr::setzen(Wandzeit(kTag, QTime(12, 0)));
    // "Thema" again sorts by name, ascending.
    emit t.Grid->horizontalHeader()->sectionClicked(t.Grid->spaltenindex("thema"));
    QCOMPARE(themen(), (QStringList{"Altstadt", "Hafen", "Museum"}));

    t.Grid->setAktuelleZeile(0);
    QCOMPARE(t.gewaehltesThema(), 1);
    // A price typed with a letter is refused; the price stays.
    auto *preisfeld = qobject_cast<QDoubleSpinBox *>(t.editor("preis"));
    preisfeld->selectAll();
    QTest::keyClicks(preisfeld, "7x5");
    QTest::keyClick(preisfeld, Qt::Key_Return);
    QCOMPARE(Meldungen::gezeigt().value(Meldungen::gezeigt().size() - 1), QStringLiteral("Bitte geben Sie eine gültige Zahl ein."));
    QCOMPARE(preisfeld->value(), 5.0);
    QVERIFY(t.findChild<QToolButton *>("Farbeleerenknopf"));
    t.findChild<QToolButton *>("Farbeleerenknopf")->click();
    QVERIFY(v().einzelwert("SELECT farbe FROM themen WHERE zaehler = 1").isNull());
    QVERIFY(!t.Farbvorschau->isVisibleTo(&t));

    bool gezeigt = false;
    beimZeigen<TSpaltenwahl>([&gezeigt](TSpaltenwahl *w) {
      gezeigt = true;
      w->reject();
    });
    t.Anpassenknopf->click();
    QVERIFY(gezeigt);
  }

  // While a topic is edited, its row in the list shows what the editor holds, the numbers and
  // the short title its name gives included, and reads the same once stored.
  void themenlisteZeigtAlleEingabenImListeneintrag_data() {
    QTest::addColumn<bool>("neu");
    QTest::newRow("Preis geändert") << false;
    QTest::newRow("neues Thema") << true;
  }
  void themenlisteZeigtAlleEingabenImListeneintrag() {
    TESTDATENBANK(m_db);
    QFETCH(bool, neu);
    TThemenliste t;
    t.show();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    auto *name = qobject_cast<QLineEdit *>(t.editor("thema"));
    auto *preis = qobject_cast<QDoubleSpinBox *>(t.editor("preis"));
    auto *laenge = qobject_cast<QDoubleSpinBox *>(t.editor("laenge"));
    QVERIFY(name && preis && laenge);
    if (neu) {
      t.Hinzufuegenknopf->click();
      name->setFocus(Qt::MouseFocusReason);
      QTest::keyClicks(name, "Am Hafen");
      // Leaving the name gives the short title.
      preis->setFocus(Qt::TabFocusReason);
    } else {
      t.Grid->setAktuelleZeile(0);
      QCOMPARE(t.gewaehltesThema(), 1);
    }
    const int thema = t.gewaehltesThema();
    const auto eintippen = [](QDoubleSpinBox *feld, const QString &text) {
      feld->setFocus(Qt::MouseFocusReason);
      feld->selectAll();
      QTest::keyClicks(feld, text);
    };
    eintippen(preis, "4,75");
    eintippen(laenge, "1,5");
    const auto zeile = [&t, thema] {
      QStringList l;
      for (int i = 0; i < t.Grid->zeilenanzahl(); ++i)
        if (t.Grid->wert(i, "zaehler").toInt() == thema)
          for (const char *spalte : {"thema", "fuehrungsplanungstitel", "preis", "laenge"})
            l << t.Grid->zellentext(t.Grid->spaltenindex(spalte), i);
      return l;
    };
    const QStringList vorschau = zeile();
    QCOMPARE(vorschau, (neu ? QStringList{"Am Hafen", "Am Hafen", "4,75", "1,5"}
                            : QStringList{"Altstadt", "Altstadt-Rundgang", "4,75", "1,5"}));
    QVERIFY(t.speichern());
    t.Themenanzeigen();
    QCOMPARE(zeile(), vorschau);
  }

  // Typing in the grid jumps to the topic whose name starts with the text; an edit shows in
  // the grid once the user moves on, and the editor follows the row the user went to.
  void themenlisteTippsucheUndNeuLesen() {
    TESTDATENBANK(m_db);
    TThemenliste t;
    QCOMPARE(t.Grid->zeilenanzahl(), 3);  // Altstadt, Hafen, Museum
    QTest::keyClicks(t.Grid, "mu");
    QCOMPARE(t.gewaehltesThema(), 2);
    QCOMPARE(t.Suchpanel->text(), QStringLiteral("mu"));
    // No topic starts with "mux": the grid stays where it is.
    QTest::keyClick(t.Grid, 'x');
    QCOMPARE(t.gewaehltesThema(), 2);
    QTest::keyClick(t.Grid, Qt::Key_Backspace);
    QVERIFY(t.s.isEmpty());
    QTest::keyClick(t.Grid, 'A');
    QCOMPARE(t.gewaehltesThema(), 1);
    QTest::keyClick(t.Grid, Qt::Key_End);
    QCOMPARE(t.gewaehltesThema(), 2);

    qobject_cast<QLineEdit *>(t.editor("thema"))->setText("Museumsinsel");
    t.Grid->setAktuelleZeile(0);
    QCOMPARE(t.gewaehltesThema(), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM themen WHERE thema = 'Museumsinsel'"), 1);
    int zeile = -1;
    for (int i = 0; i < t.Grid->zeilenanzahl(); ++i)
      if (t.Grid->wert(i, "zaehler").toInt() == 2)
        zeile = i;
    QVERIFY(zeile >= 0);
    QCOMPARE(t.Grid->wert(zeile, "thema").toString(), QStringLiteral("Museumsinsel"));
    QCOMPARE(t.Grid->wert(t.Grid->aktuelleZeile(), "zaehler").toInt(), 1);
    QCOMPARE(qobject_cast<QLineEdit *>(t.editor("thema"))->text(), QStringLiteral("Altstadt"));
  }

  // Opened and closed without a change the editor writes nothing and stamps nothing: empty
  // fields stay NULL. A change writes that field and the stamp only.
  void aktivitaetOhneAenderungBleibt() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO aktivitaeten (zaehler, beginn, ende, name, standort, bemerkungen, letzteaenderung) VALUES "
                          "(9, '2024-05-08 10:20:30', '2024-05-08 11:00:00', NULL, NULL, NULL, '2024-01-02 03:04:05');"));
    const auto zeile = [this] { return Zeilentext(v(), "SELECT * FROM aktivitaeten WHERE zaehler = 9"); };
    const QStringList vorher = zeile();
    {
      TAktivitaeten e(9);
      QVERIFY(e.geladen());
      e.close();
      QVERIFY(!e.Datengeaendert);
    }
    QCOMPARE(zeile(), vorher);
    TAktivitaeten e(9);
    e.Standort->setText("Foyer");
    QVERIFY(e.speichern());
    const TDatensatz z = v().zeilen("SELECT * FROM aktivitaeten WHERE zaehler = 9").value(0);
    QCOMPARE(z.alsText("standort"), QStringLiteral("Foyer"));
    QVERIFY(z.istNull("name"));
    QVERIFY(z.istNull("bemerkungen"));
    QCOMPARE(z.alsDatumZeit("beginn"), Wandzeit(kTag, QTime(10, 20, 30)));
    QCOMPARE(z.alsDatumZeit("letzteaenderung"), Uhr::jetzt());
  }

  // "Aktivität bearbeiten" (activity 9, 08.05. 10:30 to 12:00) stores no end before its start:
  // every way out says so and stays open, nothing is stored or stamped; the next way out after a
  // correction stores it. An end typed before the start goes back to the stored end; a start
  // moved past the end stays in sight. Also when another workstation moved the end meanwhile:
  // start and end are held as one. No history rows. An invalid correction: none needed.
  void aktivitaetEndeVorBeginn_data() {
    QTest::addColumn<QString>("ausweg");  // "schließen", "Escape", "Fenster"
    QTest::addColumn<QDateTime>("beginn");  // entered; invalid: untouched
    QTest::addColumn<QDateTime>("ende");
    QTest::addColumn<QDateTime>("anderswo");  // end stored meanwhile at another workstation
    QTest::addColumn<QString>("meldung");  // at the first way out; empty: none, and closed
    QTest::addColumn<QDateTime>("korrektur");  // the end entered then
    QTest::addColumn<QDateTime>("von");  // stored in the end
    QTest::addColumn<QDateTime>("bis");
    const QString ende = "Das Ende liegt vor dem Beginn der Aktivität.";
    const auto um = [](int h, int m, int tage = 0) { return Wandzeit(kTag.addDays(tage), QTime(h, m)); };
    const QDateTime nie;
    QTest::newRow("Beginn nach dem Ende, schließen") << "schließen" << um(14, 30) << nie << nie << ende << um(15, 30) << um(14, 30)
                                                     << um(15, 30);
    QTest::newRow("Beginn nach dem Ende, Escape") << "Escape" << um(14, 30) << nie << nie << ende << um(15, 30) << um(14, 30) << um(15, 30);
    QTest::newRow("Beginn nach dem Ende, Fenster") << "Fenster" << um(14, 30) << nie << nie << ende << um(15, 30) << um(14, 30)
                                                   << um(15, 30);
    QTest::newRow("Beginn am Tag danach") << "schließen" << um(10, 30, 1) << nie << nie << ende << um(12, 0, 1) << um(10, 30, 1)
                                          << um(12, 0, 1);
    QTest::newRow("Ende vor dem Beginn") << "schließen" << nie << um(9, 0) << nie << ende << um(11, 0) << um(10, 30) << um(11, 0);
    QTest::newRow("Ende am Tag davor") << "Escape" << nie << um(12, 0, -1) << nie << ende << um(13, 0) << um(10, 30) << um(13, 0);
    QTest::newRow("Beginn gleich dem Ende") << "schließen" << um(12, 0) << nie << nie << "" << nie << um(12, 0) << um(12, 0);
    QTest::newRow("Ende am nächsten Tag") << "schließen" << nie << um(1, 0, 1) << nie << "" << nie << um(10, 30) << um(1, 0, 1);
    QTest::newRow("Ende anderswo vor den neuen Beginn")
        << "schließen" << um(11, 30) << nie << um(11, 0) << TTabelle::meldungKonflikt() << um(12, 30) << um(11, 30) << um(12, 30);
  }
  void aktivitaetEndeVorBeginn() {
    TESTDATENBANK(m_db);
    QFETCH(QString, ausweg);
    QFETCH(QDateTime, beginn);
    QFETCH(QDateTime, ende);
    QFETCH(QDateTime, anderswo);
    QFETCH(QString, meldung);
    QFETCH(QDateTime, korrektur);
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, bis);
    QVERIFY(m_db.sqlLaden("INSERT INTO aktivitaeten (zaehler, beginn, ende, name, letzteaenderung) VALUES "
                          "(9, '2024-05-08 10:30', '2024-05-08 12:00', 'Führung vorbereiten', '2024-01-02 03:04:05');"));
    const auto zeile = [this] { return v().zeilen("SELECT beginn, ende, letzteaenderung FROM aktivitaeten WHERE zaehler = 9").value(0); };
    const auto hinaus = [&ausweg](TAktivitaeten &e) {
      if (ausweg == "schließen") {
        e.closebutton->click();
      } else if (ausweg == "Escape") {
        e.Name->setFocus();
        QTest::keyClick(e.Name, Qt::Key_Escape);
      } else {
        e.close();
      }
    };
    const int historie = zahl("SELECT COUNT(*) FROM nutzerhistorie");
    TAktivitaeten e(9);
    e.show();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    if (beginn.isValid())
      e.Beginn->setDateTime(beginn);
    if (ende.isValid())
      e.Ende->setDateTime(ende);
    if (anderswo.isValid())
      QVERIFY(v().aendern("UPDATE aktivitaeten SET ende = ? WHERE zaehler = 9", {anderswo}) == 1);
    const TDatensatz gelesen = zeile();
    hinaus(e);
    QCOMPARE(e.isVisible(), !meldung.isEmpty());
    if (!meldung.isEmpty()) {
      QVERIFY2(Meldungen::gezeigt().value(0).startsWith(meldung), qPrintable(Meldungen::gezeigt().join(" | ")));
      // Nothing stored, nothing stamped; the user's entries stay in sight.
      QCOMPARE(zeile().alsDatumZeit("beginn"), gelesen.alsDatumZeit("beginn"));
      QCOMPARE(zeile().alsDatumZeit("ende"), gelesen.alsDatumZeit("ende"));
      QCOMPARE(zeile().alsDatumZeit("letzteaenderung"), gelesen.alsDatumZeit("letzteaenderung"));
      if (beginn.isValid())
        QCOMPARE(e.Beginn->dateTime(), beginn);
      if (ende.isValid()) {
        QCOMPARE(e.Ende->dateTime(), gelesen.alsDatumZeit("ende"));
      } else {
        // A second way out without a correction: the same answer.
        Meldungen::gezeigtLeeren();
        hinaus(e);
        QVERIFY(e.isVisible());
        QCOMPARE(Meldungen::gezeigt(), QStringList{"Das Ende liegt vor dem Beginn der Aktivität."});
        QCOMPARE(zeile().alsDatumZeit("ende"), gelesen.alsDatumZeit("ende"));
      }
      Meldungen::gezeigtLeeren();
      e.Ende->setDateTime(korrektur);
      hinaus(e);
      QVERIFY(!e.isVisible());
      QCOMPARE(Meldungen::gezeigt(), QStringList());
    } else {
      QCOMPARE(Meldungen::gezeigt(), QStringList());
    }
    QVERIFY(e.Datengeaendert);
    QCOMPARE(zeile().alsDatumZeit("beginn"), von);
    QCOMPARE(zeile().alsDatumZeit("ende"), bis);
    QCOMPARE(zeile().alsDatumZeit("letzteaenderung"), Uhr::jetzt());
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), historie);
  }

  // The planner's resize and move hold start and end as one: another workstation's change of the
  // start between the planner's read and its write refuses the change, never leaving an end
  // before the start.
  void aktivitaetsplanungHaeltBeginnUndEnde() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO aktivitaeten (zaehler, beginn, ende, name) VALUES (9, '2024-05-08 10:00', '2024-05-08 11:00', 'Probe');"));
    Taktivitaetsplanung p;
    p.Aktivitaetenabfragen(kTag);
    QCOMPARE(p.Plan->eintrag("9")->lage, (TPlanerlage{0, 8, 12}));
    bool dazwischen = false;
    TVerbindung::beobachterSetzen([this, &dazwischen](TVerbindung &wer, const QString &sql) {
      if (&wer == &m_modul.Connection && !dazwischen && sql.startsWith("UPDATE")) {
        dazwischen = true;
        v().aendern("UPDATE aktivitaeten SET beginn = '2024-05-08 10:45' WHERE zaehler = 9");
      }
    });
    const bool verschoben = p.verschieben(9, TPlanerlage{0, 8, 10});
    TVerbindung::beobachterSetzen({});
    QVERIFY(dazwischen);
    QVERIFY(!verschoben);
    QCOMPARE(Meldungen::gezeigt(), QStringList{TTabelle::meldungKonflikt()});
    const TDatensatz z = v().zeilen("SELECT beginn, ende FROM aktivitaeten WHERE zaehler = 9").value(0);
    QCOMPARE(z.alsDatumZeit("beginn"), Wandzeit(kTag, QTime(10, 45)));
    QCOMPARE(z.alsDatumZeit("ende"), Wandzeit(kTag, QTime(11, 0)));
  }
};

QTEST_MAIN(TestKalender)
#include "tst_kalender.moc"
