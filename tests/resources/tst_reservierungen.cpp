/*
 * Tests the reservation list window TReservierung and its helpers against the test database. The
 * clock is fixed at Wednesday 6 November 2024, and every question is answered with m_antwort while
 * other messages get Ok. daten fills four tours around the current and the next week, with guides,
 * origins, room bookings and link rows. init resets the configuration flags, the form hook and the
 * group hook, so one test's settings do not carry into the next. The tests cover the period choice
 * and columns, the origin filter, the menu count, and deleting with dependent rows. They also
 * cover the group question, a failed delete, a change made at another workstation and reopening
 * the form.
 */
#include "Testdatenbank.h"
#include "Verbindungsschnitt.h"
#include "addresses/Adressroutinen.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "resources/Reservierungen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include "Bildschirmfoto.h"

class TestReservierungen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // A module whose Connection is connected in initTestCase. Its reservation query and its split
  // flag are checked by the tests.
  TDatenbank m_modul;
  // The answer to every question; init sets it back to Ja.
  Antwort m_antwort = Antwort::Ja;

  TVerbindung &v() { return m_db.verbindung(); }
  int anzahl(const QString &sql) { return v().einzelwert(sql).toInt(); }
  // Sorted, so that comparisons do not depend on the grid's row order.
  static QList<int> schluessel(const TReservierung &f) {
    QList<int> l;
    for (int i = 0; i < f.Grid->zeilenanzahl(); ++i)
      l << f.Grid->wert(i, "zaehler").toInt();
    std::sort(l.begin(), l.end());
    return l;
  }

  void daten() {
    // In the week of 4 to 10 November, tour 100 is reserved until the 10th with guide 2 and tour
    // 103 until the 7th with guide 1. Tour 101 falls on the 12th, in the next week. Room booking
    // 51 is shared by tours 100 and 102, while booking 50 and its device belong to tour 100 alone.
    QVERIFY(m_db.sqlLaden(
        "DELETE FROM fuehrungen; DELETE FROM gruppen; DELETE FROM guides; DELETE FROM themen; DELETE FROM herkunft;"
        "DELETE FROM guidefuehrungen; DELETE FROM guideanfragenabsagen; DELETE FROM interesseanfuehrung;"
        "DELETE FROM fuehrungenraeume; DELETE FROM raumbelegungen; DELETE FROM raumgeraete; DELETE FROM herkunftzuordnung; DELETE FROM nutzerhistorie;"
        "INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord'), (2, 'Süd');"
        "INSERT INTO guides (zaehler, name) VALUES (1, 'Noch niemand'), (2, 'Zeza');"
        "INSERT INTO themen (zaehler, thema) VALUES (1, 'Rundgang Altstadt');"
        "INSERT INTO gruppen (zaehler, name, organisation, strasse) VALUES (10, 'Klasse 7b', 'Lessing-Schule', 'Am Markt 3'),"
        " (11, 'Seniorenkreis', 'Stadtteiltreff', 'Lindenweg 12');"
        "INSERT INTO fuehrungen (zaehler, von, reserviertbis, gruppennr, guidenr, themennr, teilnehmerzahl, herkunft,"
        " raumbelegungszaehler) VALUES"
        " (100, '2024-11-20 10:00', '2024-11-10', 10, 2, 1, 24, 1, 50),"   // last day of the week
        " (101, '2024-11-21 10:00', '2024-11-12', 11, 2, 1, 12, 2, NULL),"  // next week
        " (102, '2024-11-22 10:00', '2024-11-08', 11, NULL, 1, 8, 2, 51),"  // no guide: nobody's reservation
        " (103, '2024-11-23 14:00', '2024-11-07', 11, 1, 1, 15, 2, NULL);"
        "INSERT INTO guidefuehrungen (fuehrung, guide) VALUES (100, 2), (103, 2);"
        "INSERT INTO guideanfragenabsagen (guide, fuehrung) VALUES (2, 100), (2, 103);"
        "INSERT INTO interesseanfuehrung (fuehrung, guide) VALUES (100, 2);"
        "INSERT INTO herkunftzuordnung (herkunft, fuehrung) VALUES (1, 100), (2, 103);"
        "INSERT INTO raumbelegungen (zaehler, raumnr) VALUES (50, 1), (51, 1);"
        "INSERT INTO raumgeraete (raumzaehler, geraetzaehler) VALUES (50, 3);"
        "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (100, 50), (100, 51), (102, 51);"));
  }

private slots:
  void initTestCase() {
    Uhr::setzen(QDateTime(QDate(2024, 11, 6), QTime(10, 0)));  // a Wednesday: the week is 4 to 10 November
    // Only questions get the scripted answer; every other message is answered Ok.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? m_antwort : Antwort::Ok; });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Konfig.BenutzerHerkunft.clear();
    Konfig.benutzerfuehrungenschreiben = false;
    Konfig.benutzergruppenverwschreiben = false;
    Fuehrungsformularsetzen({});
  }
  void init() {
    Meldungen::gezeigtLeeren();
    m_antwort = Antwort::Ja;
    Konfig.BenutzerHerkunft.clear();
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.benutzergruppenverwschreiben = true;
    Fuehrungsformularsetzen({});
    TReservierung::Gruppeloeschensetzen({});
    if (!m_db.bereit())
      return;
    daten();
  }

  void menueBehaeltEineListe() {
    TESTDATENBANK(m_db);
    // Before any list exists the query is closed and the count is 0. After preparing without a
    // window, the count is 2, for tours 100 and 103.
    QVERIFY(!m_modul.SQLReservierungen.offen());
    QCOMPARE(Reservierungsanzahl(), 0);
    // The indicator's query runs without the window, for the list's first period.
    QCOMPARE(Reservierungenvorbereiten(nullptr), nullptr);
    QVERIFY(m_modul.SQLReservierungen.offen());
    QCOMPARE(Reservierungsanzahl(), 2);
  }

  void zeitraumUndZeilen() {
    TESTDATENBANK(m_db);
    TReservierung f;
    QCOMPARE(f.windowTitle(), QString("aktuelle Reservierungen"));
    QCOMPARE(f.Herkunftlabel->text(), QString("Herkunft: "));
    QCOMPARE(f.Zeitraumbox->currentText(), QString("aktuelle Woche"));
    // With a fixed period the date pickers are disabled, and they show Monday to Sunday of the
    // current week.
    QVERIFY(!f.Vonedit->isEnabled());
    QCOMPARE(f.Vonedit->date(), QDate(2024, 11, 4));
    QCOMPARE(f.Bisedit->date(), QDate(2024, 11, 10));
    QCOMPARE(schluessel(f), (QList<int>{100, 103}));
    QStringList titel;
    for (const TDBSpalte &s : f.Grid->spalten())
      titel << s.Header;
    QCOMPARE(titel, QStringList({"Von", "reserviert bis", "Name", "Organisation", "Strasse", "Teiln.", "Thema"}));
    // Finds the row of tour 100, since the grid's order is not fixed.
    const int z100 = f.Grid->wert(0, "zaehler").toInt() == 100 ? 0 : 1;
    QCOMPARE(f.Grid->zellentext(2, z100), QString("Klasse 7b"));
    QCOMPARE(f.Grid->zellentext(3, z100), QString("Lessing-Schule"));
    // Column 1 shows the reservation date in day.month.year form.
    QCOMPARE(f.Grid->zellentext(1, z100), QString("10.11.2024"));
    QCOMPARE(f.Grid->zellentext(6, z100), QString("Rundgang Altstadt"));
    QVERIFY(f.Loeschenknopf->isEnabled());
    QVERIFY(!f.Oeffnenknopf->isEnabled());  // no tour booking form registered
    if (const QByteArray ziel = qgetenv("VELMOR_BILDER"); !ziel.isEmpty()) {
      f.resize(1000, 400);
      QVERIFY(bildSpeichern(&f, "reservierungen"));
    }

    // Choosing a fixed period runs the query at once.
    f.Zeitraumbox->setCurrentText("nächste Woche");
    QCOMPARE(schluessel(f), QList<int>{101});
    // A picker changed alone does not run the query.
    f.Zeitraumbox->setCurrentIndex(0);
    QVERIFY(f.Vonedit->isEnabled());
    f.Vonedit->setDate(QDate(2024, 11, 1));
    QCOMPARE(schluessel(f), QList<int>{101});
    // From 1 November on, all three tours with a guide are in range.
    QVERIFY(f.abfragen());
    QCOMPARE(schluessel(f), (QList<int>{100, 101, 103}));

    // The previous year holds no tour. With an empty list the delete button is disabled, and the
    // menu count follows this query down to 0.
    f.Zeitraumbox->setCurrentText("Vorjahr");
    QCOMPARE(f.Grid->zeilenanzahl(), 0);
    QVERIFY(!f.Loeschenknopf->isEnabled());
    QCOMPARE(Reservierungsanzahl(), 0);
  }

  void nurDieEigeneHerkunft() {
    TESTDATENBANK(m_db);
    // Only origin 2 is listed. Of tours 101 to 103 only 103 is reserved this week and has a guide,
    // so only 103 remains.
    Konfig.BenutzerHerkunft = "Süd";
    TReservierung f;
    QCOMPARE(f.Herkunftlabel->text(), QString("Herkunft: Süd"));
    QCOMPARE(schluessel(f), QList<int>{103});
  }

  void loeschenMitAbhaengigenZeilen() {
    TESTDATENBANK(m_db);
    QList<int> gruppen;
    // Records each group offered for deletion, and declines it.
    TReservierung::Gruppeloeschensetzen([&](int nr) {
      gruppen << nr;
      return false;  // the group question answered "Nein"
    });
    TReservierung f;
    f.Grid->setAktuelleZeile(f.Grid->wert(0, "zaehler").toInt() == 100 ? 0 : 1);
    QCOMPARE(f.gewaehlteFuehrung(), 100);

    // Without write rights a new query disables the button. A direct call to loeschen still
    // reports the missing rights instead of deleting.
    Konfig.benutzerfuehrungenschreiben = false;
    QVERIFY(f.Loeschenknopf->isEnabled());
    QVERIFY(f.abfragen());
    QVERIFY(!f.Loeschenknopf->isEnabled());  // a reader's delete button is disabled, the action says why
    f.Grid->setAktuelleZeile(f.Grid->wert(0, "zaehler").toInt() == 100 ? 0 : 1);
    f.loeschen();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Schreibrechte."});
    Konfig.benutzerfuehrungenschreiben = true;
    // Answered Nein, nothing is deleted and no group is offered.
    m_antwort = Antwort::Nein;
    f.loeschen();
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen"), 4);
    QVERIFY(gruppen.isEmpty());

    m_antwort = Antwort::Ja;
    Meldungen::gezeigtLeeren();
    // Answered Ja, tour 100 goes and its group 10 is offered. Because the hook declines, both
    // groups stay.
    f.loeschen();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Reservierung wirklich löschen?"});
    QCOMPARE(gruppen, QList<int>{10});
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100"), 0);
    QCOMPARE(schluessel(f), QList<int>{103});
    // The rows that existed only for the tour went with it; the others stay.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidefuehrungen"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guideanfragenabsagen"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM interesseanfuehrung"), 0);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM herkunftzuordnung"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungenraeume"), 1);  // the link of tour 102
    // Room booking 50 and its device belonged to tour 100 alone.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50"), 0);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumgeraete"), 0);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51"), 1);  // tour 102 still uses it
    QCOMPARE(anzahl("SELECT COUNT(*) FROM gruppen"), 2);
  }

  // Deleting a reservation writes no history row and stamps none of the tours that share its room
  // booking; cut off at any statement, the tour goes with its rows or nothing goes.
  void loeschenOhneSpuren() {
    TESTDATENBANK(m_db);
    std::unique_ptr<TReservierung> f;
    QStringList nachher;
    Schnittfolgepruefen(
        m_modul.Connection, v(),
        [&] {
          // The old window is destroyed before the rows are reloaded, and a new one is built on
          // them. The stamps are set to a known value, so any change of them shows in the result.
          f.reset();
          daten();
          QVERIFY(m_db.sqlLaden("DELETE FROM nutzerhistorie;"
                                "UPDATE fuehrungen SET letzteaenderung = '2024-11-01 08:00', letzteaenderungvon = 'Bert';"));
          f = std::make_unique<TReservierung>();
          f->Grid->setAktuelleZeile(f->Grid->wert(0, "zaehler").toInt() == 100 ? 0 : 1);
        },
        [&] { f->Loeschenknopf->click(); },
        [&] {
          return QStringList{QString::number(anzahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100")),
                             QString::number(anzahl("SELECT COUNT(*) FROM raumbelegungen")),
                             QString::number(anzahl("SELECT COUNT(*) FROM fuehrungenraeume")),
                             QString::number(anzahl("SELECT COUNT(*) FROM guidefuehrungen")),
                             QString::number(anzahl("SELECT COUNT(*) FROM nutzerhistorie")),
                             v().einzelwert("SELECT CONCAT(letzteaenderung, ' ', letzteaenderungvon) FROM fuehrungen WHERE zaehler = 102")
                                 .toString()};
        },
        nachher);
    // After a failure inside the check, nachher may not be filled, so the comparison is skipped.
    if (QTest::currentTestFailed())
      return;
    // Tour 100 is gone together with room booking 50, one of its two room links and its guide
    // link. No history row is written, and tour 102 keeps its stamp.
    QCOMPARE(nachher, (QStringList{"0", "1", "1", "1", "0", "2024-11-01 08:00:00 Bert"}));
  }

  // The group is offered after its tour is gone, over a list that no longer shows the tour:
  // answered "Ja", both go, and the tour is not held back by the group's delete having detached it.
  void loeschenMitDerGruppe() {
    TESTDATENBANK(m_db);
    // This time the hook calls the real group delete.
    TReservierung::Gruppeloeschensetzen([](int nr) { return Gruppeloeschen(nr); });
    TReservierung f;
    QList<int> waehrendDerFrage{-1};
    // Records the listed tours at the moment the group question is shown.
    Meldungen::beantworterSetzen([&](const Meldungsanfrage &a) {
      if (a.text.startsWith("Gruppendatensatz"))
        waehrendDerFrage = schluessel(f);
      return a.art == Meldungsart::Frage ? Antwort::Ja : Antwort::Ok;
    });
    // Restores the standard answerer when the test leaves, even through a failed comparison.
    const auto zurueck = qScopeGuard([this] {
      Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? m_antwort : Antwort::Ok; });
    });
    QVERIFY(f.fuehrungWaehlen(100));
    f.Loeschenknopf->click();
    QCOMPARE(Meldungen::gezeigt(), (QStringList{"Reservierung wirklich löschen?", "Gruppendatensatz \"Klasse 7b\" wirklich löschen?"}));
    QCOMPARE(waehrendDerFrage, QList<int>{103});
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100"), 0);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM gruppen WHERE zaehler = 10"), 0);
    QCOMPARE(schluessel(f), QList<int>{103});
  }

  void loeschenFehlgeschlagenLaesstAllesStehen() {
    TESTDATENBANK(m_db);
    // Tour 100 uses room bookings 50 and 51, so its delete reaches raumbelegungen and fails there.
    // The second message is the error, every row of the tour remains, and the list still shows it.
    // The trigger is dropped before the checks because init does not remove it.
    QVERIFY(m_db.sqlLaden("CREATE TRIGGER raumfehler BEFORE DELETE ON raumbelegungen FOR EACH ROW "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kaputt';"));
    TReservierung f;
    QVERIFY(f.fuehrungWaehlen(100));
    f.Loeschenknopf->click();
    QVERIFY(m_db.sqlLaden("DROP TRIGGER raumfehler;"));
    QCOMPARE(Meldungen::gezeigt().value(1), QString("Fehlerhafte SQL-Abfrage."));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidefuehrungen WHERE fuehrung = 100"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE fuehrung = 100"), 2);
    QCOMPARE(schluessel(f), (QList<int>{100, 103}));
  }

  // Listed here, confirmed or extended at another workstation: the tour stays as stored there,
  // with its stamps, and the list read again no longer shows it.
  void andererArbeitsplatzHatBestaetigt() {
    TESTDATENBANK(m_db);
    TReservierung f;
    QVERIFY(f.fuehrungWaehlen(100));
    // A second connection stands for the other workstation. It moves the reservation from 10 to 17
    // November and stamps the row.
    TVerbindung anderer;
    QVERIFY(anderer.verbinden(m_db.daten()));
    QCOMPARE(anderer.aendern("UPDATE fuehrungen SET reserviertbis = reserviertbis + INTERVAL 7 DAY, letzteaenderung = '2024-11-06 09:59', "
                             "letzteaenderungvon = 'Bert' WHERE zaehler = 100"),
             1);
    f.Loeschenknopf->click();
    // The delete reports a conflict instead of deleting. After the list is read again, tour 100
    // lies outside the week and is no longer shown.
    QCOMPARE(Meldungen::gezeigt().value(1), TTabelle::meldungKonflikt());
    QCOMPARE(v().einzelwert("SELECT CONCAT(reserviertbis, ' ', letzteaenderung, ' ', letzteaenderungvon) FROM fuehrungen WHERE zaehler = 100")
                 .toString(),
             QString("2024-11-17 2024-11-06 09:59:00 Bert"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidefuehrungen WHERE fuehrung = 100"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
    QCOMPARE(schluessel(f), QList<int>{103});
  }

  // The list reads the tours again after its opening of the form, whether the form reports a
  // change or not, and stays on the tour it opened while it still lists it.
  void oeffnenUndNeuAbfragen() {
    TESTDATENBANK(m_db);
    TReservierung f;
    // Which tour row 1 holds depends on the grid's order, so both tours are derived from it.
    f.Grid->setAktuelleZeile(1);
    const int angesehen = f.gewaehlteFuehrung();
    const int bestaetigt = angesehen == 100 ? 103 : 100;
    QList<int> geoeffnet;
    // Records each opened tour. Only the tour other than the selected one is changed, by clearing
    // its reservation date.
    Fuehrungsformularsetzen([&](QWidget *, int nr, bool) {
      geoeffnet << nr;
      // The one tour is only looked at; the other is confirmed: its date is cleared.
      const bool geaendert = nr == bestaetigt && v().aendern("UPDATE fuehrungen SET reserviertbis = NULL WHERE zaehler = ?", {nr}) == 1;
      return TFuehrungsformularergebnis{true, false, geaendert};
    });
    QVERIFY(f.abfragen());
    QVERIFY(f.Oeffnenknopf->isEnabled());
    // Set beforehand, so that its reset by oeffnen can be seen.
    m_modul.FuehrungenSplitfueralleuebernehmen = true;
    QSignalSpy neuGelesen(f.Grid, &TTMSDBFalkonGrid::neuGeladen);
    f.oeffnen();
    // The form reported no change, yet the list is read once and stays on row 1 with the same
    // tour.
    QCOMPARE(neuGelesen.count(), 1);
    QCOMPARE(f.Grid->aktuelleZeile(), 1);
    QCOMPARE(f.gewaehlteFuehrung(), angesehen);
    QVERIFY(!m_modul.FuehrungenSplitfueralleuebernehmen);

    QVERIFY(f.fuehrungWaehlen(bestaetigt));
    f.oeffnen();
    QCOMPARE(geoeffnet, (QList<int>{angesehen, bestaetigt}));
    // The confirmed tour has no reservation date left and drops out of the list.
    QCOMPARE(schluessel(f), QList<int>{angesehen});
  }
};

// The window and its widgets need a full GUI application.
QTEST_MAIN(TestReservierungen)
#include "tst_reservierungen.moc"
