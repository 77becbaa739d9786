#include "Fremdsitzung.h"
#include "Modaldialog.h"
#include "Testdatenbank.h"
#include "core/Datenbanken.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Konfiguration.h"
#include "core/Zeilenstand.h"
#include "planning/Fuehrungslist.h"
#include "planning/Fuehrungsplanung.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "core/Eintragschreiben.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "addresses/Verteilerlisten.h"
#include "components/Searchedit.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/TMSFalkonGrid.h"
#include "planning/Fuehrungsverwaltung.h"
#include "planning/Planungsroutinen.h"
#include "addresses/Adresslistenroutinen.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumplanung.h"
#include "resources/Raumplanungsliste.h"
#include "resources/Raumroutinen.h"
#include "resources/Reservierungen.h"
#include "resources/Tagesuebersicht.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrunggruppe.h"
#include "tours/Fuehrungbesucher.h"
#include "tours/Fuehrungguides.h"
#include "tours/Guideverfuegbarkeit.h"
#include "tours/Fuehrungkopieren.h"
#include "tours/Fuehrungloeschen.h"
#include "tours/Fuehrungraeume.h"
#include "tours/Fuehrungstatus.h"
#include "tours/Raumbelegungskopien.h"

#include <QApplication>
#include <QThread>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QDate kTag(2024, 5, 6);

// Tour 101 (group 11, contact 13, room booking 51) is the part of a split whose first part is
// tour 100 (group 10, contact 12, room booking 50); both on Monday 6 May 2024. Tour 101 has no
// arrival: the tour form derives one when it opens. It is reserved until Friday of that week.
const char *kDaten = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM angebote; DELETE FROM guides; DELETE FROM guidefuehrungen;
DELETE FROM herkunft; DELETE FROM herkunftzuordnung; DELETE FROM gruppen; DELETE FROM raumbelegungen; DELETE FROM fuehrungenraeume;
DELETE FROM nutzerhistorie; DELETE FROM anreise; DELETE FROM gruppennrkategorienr; DELETE FROM fuehrungeneinzelbesucher;
INSERT INTO anreise (zaehler, anreise) VALUES (1, 'Bus');
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord');
INSERT INTO herkunftzuordnung (herkunft, benutzer) VALUES (1, 1);
INSERT INTO angebote (zaehler, name) VALUES (1, 'Schulprogramm');
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, preis, preiserm, laenge, ausgeblendet, honorarprostunde, angebot) VALUES
 (1, 'Altstadt', 'Altstadt-Rundgang', 5, 3, 1, 0, 30, 1);
INSERT INTO guides (zaehler, name, vorname, farbe, mo, di, mi, do, fr, sa, so) VALUES
 (1, 'Noch niemand', NULL, 0, 1, 1, 1, 1, 1, 1, 1), (2, 'Vidora', 'Rezor', 0, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO gruppen (zaehler, institution, organisation, name, vorname, ansprechpartnervon) VALUES
 (10, 1, 'Lessing-Schule', NULL, NULL, NULL), (11, 0, NULL, 'Meier', 'Anna', NULL), (12, 0, NULL, 'Kurz', 'Karl', 10),
 (13, 0, NULL, 'Lang', 'Lea', 11);
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES
 (50, 1, '2024-05-06 10:00', '2024-05-06 11:00'), (51, 1, '2024-05-06 13:00', '2024-05-06 14:00');
INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (100, 50);
INSERT INTO fuehrungen (zaehler, von, bis, ankunft, themennr, gruppennr, ansprechpartnernr, guidenr, teilnehmerzahl, zuzahlendeteilnehmer,
 preis, herkunft, raumbelegungszaehler, buchungsnr, gesplittetvon, bestaetigt, storno, absage, honorar, reserviertbis) VALUES
 (100, '2024-05-06 10:00', '2024-05-06 11:00', '2024-05-06 09:45', 1, 10, 12, 1, 10, 10, 5, 1, 50, '00100', 100, 1, 0, 0, 0, NULL),
 (101, '2024-05-06 13:00', '2024-05-06 14:00', NULL, 1, 11, 13, 2, 10, 10, 5, 1, 51, '00100', 100, 1, 0, 0, 30, '2024-05-10');
INSERT INTO guidefuehrungen (guide, fuehrung) VALUES (2, 101);
)SQL";

}  // namespace

// Every delete of a tour, from each view that offers one, while another workstation works on the
// same rows on its own connection.
class TestFuehrungloeschen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;
  bool m_adressenMitloeschen = false;  // the answer to "löschen (!)"'s question about the addresses

  TVerbindung &v() { return m_db.verbindung(); }
  int zahl(const QString &sql) { return v().einzelwert(sql).toInt(); }
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte); }
  TDatensatz fuehrung(int zaehler) { return v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = ?", {zaehler}).value(0); }

  // The view a delete starts from: opened on 6 May, it reads tour 101. Then vorher(oeffnen) runs
  // (oeffnen opens the tour form on 101 from the view, as a double click does), and the user
  // deletes 101 there `versuche` times.
  using TVorher = std::function<void(const std::function<void()> &oeffnen)>;
  void ueber(const QString &weg, const TVorher &vorher, int versuche = 1) {
    if (weg.startsWith("Liste")) {
      auto f = std::make_unique<TFuehrungsliste>();
      f->sqlausfuehren = true;
      if (weg == "Liste alle")
        f->gruppennrfilter = 11;
      f->abfragen();
      QVERIFY(f->fuehrungWaehlen(101));
      QCOMPARE(f->angezeigteFuehrungen().contains(100), weg == "Liste");
      vorher([&] { f->oeffnemaske(); });
      for (int i = 0; i < versuche; ++i) {
        f->fuehrungWaehlen(101);  // the user picks the tour again
        if (weg == "Liste alle")
          f->alleLoeschen();
        else
          f->loeschen();
      }
    } else if (weg == "Tagesübersicht") {
      TTagesuebersicht f;
      f.Dateedit1->setDate(kTag);
      f.modusSetzen(Kalender::Modus::Tag);
      f.Zeitraumanzeigen(kTag);
      f.Plan->eintragWaehlen("F101");
      QCOMPARE(f.selitem, 101);
      vorher([&] { f.oeffnen("F101"); });
      for (int i = 0; i < versuche; ++i) {
        f.Plan->eintragWaehlen("F101");
        f.deleteButton->click();
      }
    } else if (weg == "Planer") {
      TPlanung p;
      planerZeigen(p);
      QVERIFY(p.Plan->eintrag("101"));
      p.Plan->eintragWaehlen("101");
      vorher([&] { p.oeffnen(101); });
      for (int i = 0; i < versuche; ++i) {
        p.Plan->eintragWaehlen("101");
        p.Planfuehrungloeschen();
      }
    } else if (weg == "Reservierungen") {
      TReservierung f;
      QVERIFY(f.fuehrungWaehlen(101));
      vorher([&] { f.oeffnen(); });
      for (int i = 0; i < versuche; ++i) {
        f.fuehrungWaehlen(101);
        f.Loeschenknopf->click();
      }
    } else if (weg == "Splitteil") {
      TFuehrungen f(100);
      QVERIFY(f.geladen());
      QCOMPARE(f.Status->teilInZeile(1), 101);
      vorher([] { QFAIL("Der Teil öffnet sich in einem eigenen Formular."); });
      for (int i = 0; i < versuche; ++i)
        f.Status->Splittfuehrungloeschen(1);
    } else {
      QFAIL(qPrintable(weg));
    }
  }
  // The room booking views, each opened on 6 May: it reads room booking 51 of tour 101 (linked to
  // it, in room "Saal", with a device booked). Then vorher runs, and the user deletes 51 there
  // `versuche` times: in the list ("&löschen", or "löschen (!)" of every booking it shows, 50
  // too), the room planner, the day overview, or the tour form of 101 (its page "Raumbuchungen",
  // or the link of its room notice).
  static QStringList raumwege() {
    return {"Raumliste", "Raumliste alle", "Raumplaner", "Tagesübersicht Raum", "Führungsformular Raum", "Führungsformular Hinweis"};
  }
  void raumUeber(const QString &weg, const std::function<void()> &vorher, int versuche = 1) {
    if (weg.startsWith("Raumliste")) {
      TRaumplanungsliste l;
      l.Dateedit1->setDate(kTag);
      l.Dateedit2->setDate(kTag);
      l.sqlausfuehren = true;
      l.aktualisieren();
      QCOMPARE(l.Grid->zeilenanzahl(), 2);
      vorher();
      for (int i = 0; i < versuche; ++i) {
        if (weg == "Raumliste alle") {
          l.Alleloeschenknopf->click();
        } else if (l.Grid->zeileWaehlen("zaehler", 51)) {
          l.Loeschenknopf->click();
        }
      }
    } else if (weg == "Raumplaner") {
      TRaumplanung p;
      QVERIFY(p.Planer->eintrag("51"));
      vorher();
      for (int i = 0; i < versuche; ++i) {
        p.Planer->eintragWaehlen("51");
        if (p.Auswahlzaehler == 51)
          p.deletebutton->click();
      }
    } else if (weg == "Tagesübersicht Raum") {
      TTagesuebersicht f;
      f.Dateedit1->setDate(kTag);
      f.modusSetzen(Kalender::Modus::Tag);
      f.Zeitraumanzeigen(kTag);
      QVERIFY(f.Plan->eintrag("R51"));
      vorher();
      for (int i = 0; i < versuche; ++i) {
        f.Plan->eintragWaehlen("R51");
        if (f.selitem == 51)
          f.deleteButton->click();
      }
    } else if (weg.startsWith("Führungsformular")) {
      TFuehrungen f(101);
      QVERIFY(f.geladen());
      QCOMPARE(f.Raeume->RaumGrid->Cells(TFuehrungRaeume::SpalteRaumbuchung, f.Raeume->RaumGrid->FixedRows()).toInt(), 51);
      vorher();
      for (int i = 0; i < versuche; ++i) {
        if (weg.endsWith("Hinweis"))
          f.Raeume->Hinweislink("loeschen");
        else
          f.Raeume->Raumbuchungloeschen(f.Raeume->RaumGrid->FixedRows());
      }
    } else {
      QFAIL(qPrintable(weg));
    }
  }
  // Room booking 51 as stored: its row and its devices.
  QStringList raumbuchung(int zaehler) {
    const TDatensatz z = v().zeilen("SELECT * FROM raumbelegungen WHERE zaehler = ?", {zaehler}).value(0);
    QStringList werte;
    for (const QString &s : z.spalten())
      werte << s + "=" + (z.istNull(s) ? QStringLiteral("NULL") : z.wert(s).toString());
    werte << "Geräte=" + wert("SELECT GROUP_CONCAT(geraetzaehler ORDER BY geraetzaehler) FROM raumgeraete WHERE raumzaehler = ?", {zaehler})
                             .toString();
    return werte;
  }

  // Another workstation's "löschen (!)" of tour 101 with its addresses, up to its commit: it has
  // read with locks that nothing else uses group 11, contact 13 and room booking 51, and deleted
  // them with the tour and its guide link.
  void loeschenBisVorBestaetigung(Fremdsitzung &andere) {
    for (const char *sql : {"START TRANSACTION",
                            "SELECT zaehler FROM fuehrungen WHERE gruppennr IN (11, 13) AND zaehler <> 101 LOCK IN SHARE MODE",
                            "SELECT zaehler FROM fuehrungen WHERE ansprechpartnernr IN (11, 13) AND zaehler <> 101 LOCK IN SHARE MODE",
                            "SELECT zaehler FROM fuehrungen WHERE raumbelegungszaehler = 51 AND zaehler <> 101 LOCK IN SHARE MODE",
                            "SELECT zaehler FROM raumbelegungen WHERE (gruppennr IN (11, 13) OR ansprechpartnernr IN (11, 13)) "
                            "AND zaehler <> 51 LOCK IN SHARE MODE",
                            "SELECT zaehler FROM fuehrungeneinzelbesucher WHERE gruppe IN (11, 13) LOCK IN SHARE MODE",
                            "SELECT zaehler FROM gruppen WHERE ansprechpartnervon IN (11, 13) AND zaehler <> 13 LOCK IN SHARE MODE",
                            "DELETE FROM raumbelegungen WHERE zaehler = 51", "DELETE FROM gruppen WHERE zaehler IN (11, 13)",
                            "DELETE FROM guidefuehrungen WHERE fuehrung = 101", "DELETE FROM fuehrungen WHERE zaehler = 101"})
      andere.senden(sql);
    QVERIFY(andere.warten());
    QCOMPARE(andere.fehler(), QStringList());
    // Not yet committed: this workstation still reads them.
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler IN (11, 13)"), 2);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 101"), 1);
  }
  static void adresseWaehlen(int gruppe, bool *scharf = nullptr) {
    beimZeigen<TGruppenlisten2>([scharf, gruppe](TGruppenlisten2 *l) {
      QVERIFY(l->positionieren(gruppe));
      if (scharf)
        *scharf = true;
      l->uebernahmebutton->click();
    });
  }

  // The tour planner on 6 May, at its own size.
  static void planerZeigen(TPlanung &p) {
    p.Dateedit1->setDate(kTag);
    p.show();
    p.setWindowState(Qt::WindowNoState);
    p.resize(1280, 800);
    QApplication::processEvents();
  }
  // Whether a message said the tour was changed elsewhere and not deleted.
  static bool konfliktGemeldet() {
    const QStringList gezeigt = Meldungen::gezeigt();
    return std::any_of(gezeigt.cbegin(), gezeigt.cend(), [](const QString &m) {
      return m == TTabelle::meldungKonflikt() || m.startsWith("1 Führung wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:");
    });
  }
  static QStringList wege() { return {"Liste", "Liste alle", "Tagesübersicht", "Planer", "Reservierungen", "Splitteil"}; }
  // Another workstation runs sql; false when it fails or waits.
  bool dort(const QString &sql) {
    Fremdsitzung bert(m_db.daten());
    for (const QString &s : sql.split("; "))
      bert.senden(s);
    const bool fertig = bert.warten();
    if (!bert.fehler().isEmpty())
      qWarning() << bert.fehler();
    return fertig && bert.fehler().isEmpty();
  }

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      // The address delete's question about the tours of the group.
      if (a.text.startsWith("Zur gewählten Gruppe"))
        return Antwort::Ja;
      if (a.art != Meldungsart::Frage)
        return Antwort::Ok;
      if (a.text.startsWith("Sollen auch alle dazugehörigen Gruppen"))
        return m_adressenMitloeschen ? Antwort::Ja : Antwort::Nein;
      return Antwort::Ja;
    });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Konfig = TKonfig();
    Fuehrungsformularsetzen({});
  }
  void init() {
    Uhr::setzen(Wandzeit(kTag, QTime(9, 0)));
    Konfig = TKonfig();
    Konfig.fuehrungsbeginn = 8;
    Konfig.fuehrungsende = 18;
    Konfig.themenzeit = QTime(1, 0);
    Konfig.nichtgebuchterGuide = QStringLiteral("1");
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.benutzerfuehrungenlesen = true;
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = QStringLiteral("tina");
    Konfig.vollstaendigerbenutzername = QStringLiteral("Tina Tester");
    Konfig.ReservierunginTagen = -1;
    TFuehrungsliste::Listensortierung = TFuehrungsliste::Standardsortierung;
    Fuehrungsformularsetzen({});
    m_adressenMitloeschen = false;
    Meldungen::gezeigtLeeren();
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kDaten));
  }

  // Each view read tour 101; another workstation then invoices it (its claim, or the stamp of
  // the finished run), changes a column without a stamp, or deletes it. The view's delete keeps
  // a tour changed there as it is now, with its room booking and guide link, says so and writes
  // nothing; read again, the tour is deleted at the next try. A tour deleted there is simply gone.
  void nurWieGelesen_data() {
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("aenderung");
    for (const QString &weg : wege())
      for (const char *aenderung : {"exportlauf = 4, exportvormerkung = '2024-05-06 09:00'", "exportiert = '2024-05-06 09:00'",
                                    "teilnehmerzahl = 12", ""})
        QTest::newRow(qPrintable(weg + ": " + (*aenderung ? QString::fromLatin1(aenderung) : QStringLiteral("gelöscht"))))
            << weg << QString::fromLatin1(aenderung);
  }
  void nurWieGelesen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, weg);
    QFETCH(QString, aenderung);
    TDatensatz dortGespeichert;
    ueber(weg, [&](const std::function<void()> &) {
      // The other workstation's delete takes the tour's guide link and room booking along.
      if (aenderung.isEmpty())
        QCOMPARE(Fuehrungloeschen(v(), 101, Zeilenstandlesen(v(), TStandtabelle::Fuehrungen, 101)), TSchreibergebnis::Ok);
      else
        QVERIFY(dort("UPDATE fuehrungen SET " + aenderung + " WHERE zaehler = 101"));
      dortGespeichert = fuehrung(101);
      Meldungen::gezeigtLeeren();
    });
    const QString gezeigt = Meldungen::gezeigt().join(" | ");
    const bool konflikt = konfliktGemeldet();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100"), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50"), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
    if (aenderung.isEmpty()) {
      QVERIFY(fuehrung(101).leer());
      QVERIFY2(!konflikt, qPrintable(gezeigt));
      return;
    }
    QVERIFY2(konflikt, qPrintable(gezeigt));
    const TDatensatz jetzt = fuehrung(101);
    QVERIFY(!jetzt.leer());
    QVERIFY(jetzt.unterschiede(dortGespeichert).isEmpty());
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51"), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM guidefuehrungen WHERE fuehrung = 101"), 1);

    // The view reads the tour again after the refusal: the next delete goes through.
    init();
    ueber(weg, [&](const std::function<void()> &) { QVERIFY(dort("UPDATE fuehrungen SET " + aenderung + " WHERE zaehler = 101")); }, 2);
    QVERIFY(fuehrung(101).leer());
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang = 'Datensatz gelöscht'"), weg == "Planer" ? 1 : 0);
  }

  // Each view read tour 101 with its room booking 51; another workstation then moves the booking,
  // recounts it or ticks a device for it. The tour's delete keeps the tour with that booking as
  // stored, names the booking, and the view reads again: the next try deletes both.
  void raumbuchungDerFuehrungGeaendert_data() {
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("aenderung");
    for (const QString &weg : wege())
      for (const char *aenderung : {"UPDATE raumbelegungen SET von = '2024-05-06 15:00', bis = '2024-05-06 16:00' WHERE zaehler = 51",
                                    "UPDATE raumbelegungen SET teilnehmerzahl = 12 WHERE zaehler = 51",
                                    "INSERT INTO raumgeraete (raumzaehler, geraetzaehler) VALUES (51, 1)"})
        QTest::newRow(qPrintable(weg + ": " + QString::fromLatin1(aenderung).section(" WHERE", 0, 0))) << weg << QString::fromLatin1(aenderung);
  }
  void raumbuchungDerFuehrungGeaendert() {
    TESTDATENBANK(m_db);
    QFETCH(QString, weg);
    QFETCH(QString, aenderung);
    QVERIFY(m_db.sqlLaden("DELETE FROM raumgeraete; INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (101, 51);"));
    ueber(weg, [&](const std::function<void()> &) {
      QVERIFY(dort(aenderung));
      Meldungen::gezeigtLeeren();
    });
    const QString gezeigt = Meldungen::gezeigt().join(" | ");
    QVERIFY2(gezeigt.contains("Die Raumbelegung") && gezeigt.contains("geändert und nicht gelöscht") &&
                 gezeigt.contains("bleibt mit ihr bestehen"),
             qPrintable(gezeigt));
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 101"), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51"), 1);
    QCOMPARE(zahl("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 101"), 51);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE fuehrung = 101"), 1);

    // Read again, the next delete takes both.
    init();
    QVERIFY(m_db.sqlLaden("DELETE FROM raumgeraete; INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (101, 51);"));
    ueber(weg, [&](const std::function<void()> &) { QVERIFY(dort(aenderung)); }, 2);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 101"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumgeraete WHERE raumzaehler = 51"), 0);
  }

  // Tour 101 has a second booking 52, linked. Another workstation deletes 52 (as its delete does:
  // the link goes with it), or changes it, or changes the main booking 51 whose room has no name.
  // A booking deleted there is gone silently and the tour goes with the rest; a changed one keeps
  // the tour, and the message names that booking, not another, in a sentence of its own words.
  void zweiteRaumbuchung_data() {
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("aenderung");
    QTest::addColumn<QString>("meldung");  // empty: the tour and its bookings go
    const char *geloescht = "DELETE FROM fuehrungenraeume WHERE raumbuchung = 52; DELETE FROM raumbelegungen WHERE zaehler = 52";
    for (const QString &weg : wege()) {
      QTest::newRow(qPrintable(weg + ": zweite gelöscht")) << weg << geloescht << "";
      QTest::newRow(qPrintable(weg + ": zweite geändert"))
          << weg << "UPDATE raumbelegungen SET teilnehmerzahl = 12 WHERE zaehler = 52"
          << "Die Raumbelegung Saal vom 06.05.2024, 15:00 wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht; "
             "die Führung";
      QTest::newRow(qPrintable(weg + ": erste ohne Raum geändert"))
          << weg << "UPDATE raumbelegungen SET raumnr = NULL, teilnehmerzahl = 12 WHERE zaehler = 51"
          << "Die Raumbelegung vom 06.05.2024, 13:00 wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht; "
             "die Führung";
    }
  }
  void zweiteRaumbuchung() {
    TESTDATENBANK(m_db);
    QFETCH(QString, weg);
    QFETCH(QString, aenderung);
    QFETCH(QString, meldung);
    QVERIFY(m_db.sqlLaden("DELETE FROM raeume; DELETE FROM raumgeraete; INSERT INTO raeume (zaehler, bezeichnung) VALUES (1, 'Saal');"
                          "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES (52, 1, '2024-05-06 15:00', '2024-05-06 16:00');"
                          "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (101, 51), (101, 52);"));
    ueber(weg, [&](const std::function<void()> &) {
      QVERIFY(dort(aenderung));
      Meldungen::gezeigtLeeren();
    });
    const QString gezeigt = Meldungen::gezeigt().join(" | ");
    QVERIFY2(!gezeigt.contains("Raumbelegung Raumbelegung") && !gezeigt.contains("  "), qPrintable(gezeigt));
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 100") + zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50"), 2);
    if (meldung.isEmpty()) {
      QVERIFY2(!gezeigt.contains("geändert"), qPrintable(gezeigt));
      QVERIFY(fuehrung(101).leer());
      QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler IN (51, 52)"), 0);
      QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE fuehrung = 101"), 0);
      return;
    }
    const QStringList geaendert = Meldungen::gezeigt().filter("geändert");
    QCOMPARE(geaendert.size(), 1);
    QVERIFY2(geaendert.first().contains(meldung), qPrintable(gezeigt));
    QVERIFY2(!geaendert.first().contains(meldung.contains("15:00") ? "13:00" : "15:00"), qPrintable(gezeigt));
    QVERIFY(!fuehrung(101).leer());
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler IN (51, 52)"), 2);
  }

  // The tour form's room notice removes the tour's booking 51 as the form read it. Its second
  // booking 52, deleted or changed elsewhere meanwhile, is another booking: 51 goes without a word
  // and 52 stays as it is there.
  void hauptbuchungNebenZweiter_data() {
    QTest::addColumn<QString>("aenderung");
    QTest::newRow("zweite gelöscht") << "DELETE FROM fuehrungenraeume WHERE raumbuchung = 52; DELETE FROM raumbelegungen WHERE zaehler = 52";
    QTest::newRow("zweite geändert") << "UPDATE raumbelegungen SET teilnehmerzahl = 12 WHERE zaehler = 52";
  }
  void hauptbuchungNebenZweiter() {
    TESTDATENBANK(m_db);
    QFETCH(QString, aenderung);
    Konfig.benutzerraeumeschreiben = true;
    QVERIFY(m_db.sqlLaden("DELETE FROM raeume; DELETE FROM raumgeraete; INSERT INTO raeume (zaehler, bezeichnung) VALUES (1, 'Saal');"
                          "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES (52, 1, '2024-05-06 15:00', '2024-05-06 16:00');"
                          "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (101, 51), (101, 52);"));
    raumUeber("Führungsformular Hinweis", [&] {
      QVERIFY(dort(aenderung));
      Meldungen::gezeigtLeeren();
    });
    QCOMPARE(Meldungen::gezeigt().filter("geändert"), QStringList());
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 52"), aenderung.startsWith("UPDATE") ? 1 : 0);
  }

  // A tour that came from a web booking request: its delete in every view leaves the request and
  // its offer lines; only "löschen (!)" (and the request viewer) deletes them.
  void webanfrageBleibt() {
    TESTDATENBANK(m_db);
    for (const QString &weg : wege()) {
      init();
      QVERIFY(m_db.sqlLaden("DELETE FROM webbuchungsanfrage; DELETE FROM webbuchungsanfrageangebote;"
                            "INSERT INTO webbuchungsanfrage (zaehler, fuehrungsnr, id) VALUES (1, 101, 'w1');"
                            "INSERT INTO webbuchungsanfrageangebote (zaehler, webimportzaehler, webid, fuehrungsnr) VALUES (1, 1, 'w1', 101);"));
      ueber(weg, [](const std::function<void()> &) {});
      QVERIFY2(fuehrung(101).leer(), qPrintable(weg));
      const int bleibt = weg == "Liste alle" ? 0 : 1;
      QCOMPARE(zahl("SELECT COUNT(*) FROM webbuchungsanfrage WHERE fuehrungsnr = 101"), bleibt);
      QCOMPARE(zahl("SELECT COUNT(*) FROM webbuchungsanfrageangebote WHERE fuehrungsnr = 101 AND webimportzaehler = 1"), bleibt);
    }
  }

  // Each room booking view read booking 51; another workstation then moves it to another day,
  // changes its times, participants or remarks, ticks a device or takes one off, or deletes it.
  // The view's delete keeps a booking changed there as it is now, with its devices and its link to
  // tour 101, says so, stamps and records nothing, and reads again: the next try deletes it. In
  // "löschen (!)" the unchanged booking 50 goes all the same, and the message names 51. A booking
  // deleted there is simply gone, and nothing names it afterwards.
  void raumbuchungNurWieGelesen_data() {
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("aenderung");
    for (const QString &weg : raumwege())
      for (const char *aenderung :
           {"UPDATE raumbelegungen SET von = '2024-05-07 13:00', bis = '2024-05-07 14:00' WHERE zaehler = 51",
            "UPDATE raumbelegungen SET bis = '2024-05-06 15:00' WHERE zaehler = 51",
            "UPDATE raumbelegungen SET teilnehmerzahl = 12 WHERE zaehler = 51",
            "UPDATE raumbelegungen SET bemerkungen = 'mit Beamer' WHERE zaehler = 51",
            "INSERT INTO raumgeraete (raumzaehler, geraetzaehler) VALUES (51, 1)", "DELETE FROM raumgeraete WHERE raumzaehler = 51",
            "DELETE FROM raumbelegungen WHERE zaehler = 51"})
        QTest::newRow(qPrintable(weg + ": " + QString::fromLatin1(aenderung).section(" WHERE", 0, 0))) << weg << QString::fromLatin1(aenderung);
  }
  void raumbuchungNurWieGelesen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, weg);
    QFETCH(QString, aenderung);
    Konfig.benutzerraeumeschreiben = true;
    const auto vorbereiten = [&] {
      QVERIFY(m_db.sqlLaden("DELETE FROM raeume; DELETE FROM geraete; DELETE FROM raumgeraete; DELETE FROM technik;"
                            "INSERT INTO raeume (zaehler, nummer, bezeichnung) VALUES (1, '101', 'Saal');"
                            "INSERT INTO geraete (zaehler, geraet) VALUES (1, 'Beamer'), (2, 'Mikrofon');"
                            "INSERT INTO raumgeraete (raumzaehler, geraetzaehler) VALUES (51, 2);"
                            "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (101, 51);"
                            "UPDATE raumbelegungen SET herkunft = 1, bemerkungen = 'Stuhlkreis';"));
    };
    vorbereiten();
    const bool geloescht = aenderung.startsWith("DELETE FROM raumbelegungen");
    QStringList dortGespeichert;
    raumUeber(weg, [&] {
      QVERIFY(dort(aenderung));
      dortGespeichert = raumbuchung(51);
      Meldungen::gezeigtLeeren();
    });
    const QString gezeigt = Meldungen::gezeigt().join(" | ");
    // Nothing stamped or recorded: the tour keeps its stamp, no history row is written.
    QVERIFY(fuehrung(101).istNull("letzteaenderung"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE tabellenname = 'raumbelegungen'"), 0);
    // "löschen (!)" deletes the other booking the list shows, the other views only 51.
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 50"), weg == "Raumliste alle" ? 0 : 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE raumbuchung = 50"), weg == "Raumliste alle" ? 0 : 1);
    if (geloescht) {
      // Gone already is what was wanted: after the question, nothing is said.
      QCOMPARE(Meldungen::gezeigt().mid(1), QStringList());
      QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE raumbuchung = 51") +
                   zahl("SELECT COUNT(*) FROM fuehrungen WHERE raumbelegungszaehler = 51") +
                   zahl("SELECT COUNT(*) FROM raumgeraete WHERE raumzaehler = 51"),
               0);
      return;
    }
    // After the question, the one message.
    QCOMPARE(Meldungen::gezeigt().mid(1), QStringList{weg == "Raumliste alle"
                          ? QString("1 Raumbelegung wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\r"
                                    "Saal vom 06.05.2024, 13:00") +
                                (aenderung.contains("2024-05-07") ? QString(", jetzt am 07.05.2024, 13:00") : QString())
                          : TTabelle::meldungKonflikt()});
    QCOMPARE(raumbuchung(51), dortGespeichert);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE fuehrung = 101 AND raumbuchung = 51"), 1);
    QCOMPARE(zahl("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 101"), 51);

    // The view reads the booking again after the refusal: the next delete goes through, where the
    // view still shows it (moved to another day, it is off the day's list, planner and overview).
    if (aenderung.contains("2024-05-07") && !weg.startsWith("Führungsformular"))
      return;
    init();
    Konfig.benutzerraeumeschreiben = true;
    vorbereiten();
    raumUeber(weg, [&] { QVERIFY(dort(aenderung)); }, 2);
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE raumbuchung = 51") +
                 zahl("SELECT COUNT(*) FROM fuehrungen WHERE raumbelegungszaehler = 51") +
                 zahl("SELECT COUNT(*) FROM raumgeraete WHERE raumzaehler = 51"),
             0);
    QVERIFY(fuehrung(101).istNull("letzteaenderung"));
  }

  // A view's own opening of the tour form is no other workstation's: the form posts what it
  // derives (an arrival for a tour without one) when closed unchanged, or stores a count typed,
  // and reports it changed the tour or not (a form that changed nothing of the user's reports
  // nothing); the view's delete then deletes the tour.
  void nachEigenemOeffnen_data() {
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("teilnehmer");
    QTest::addColumn<bool>("meldetNichts");
    // The split part opens in a form of its own: the grid has no opening to compare with. A form
    // that stores the tour ends its reservation: the reservation list no longer shows it then.
    for (const QString &weg : wege()) {
      if (weg == "Splitteil")
        continue;
      if (weg != "Reservierungen") {
        QTest::newRow(qPrintable(weg + ": unverändert")) << weg << "" << false;
        QTest::newRow(qPrintable(weg + ": Teilnehmer getippt")) << weg << "17" << false;
      }
      QTest::newRow(qPrintable(weg + ": unverändert, ohne Meldung")) << weg << "" << true;
    }
  }
  void nachEigenemOeffnen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, weg);
    QFETCH(QString, teilnehmer);
    QFETCH(bool, meldetNichts);
    bool geoeffnet = false;
    Fuehrungsformularsetzen([&](QWidget *eltern, int fuehrung, bool neu) {
      geoeffnet = fuehrung == 101;
      if (!meldetNichts) {
        beimZeigen<TFuehrungen>([&](TFuehrungen *f) {
          if (!teilnehmer.isEmpty()) {
            f->Teilnehmeredit->setText(teilnehmer);
            emit f->Teilnehmeredit->textEdited(teilnehmer);
            emit f->Teilnehmeredit->editingFinished();
          }
          f->close();
        });
        return Fuehrungsformularzeigen(eltern, fuehrung, neu);
      }
      // What the form posts by itself, without the user's change to report.
      m_modul.Connection.aendern("UPDATE fuehrungen SET ankunft = von WHERE zaehler = ? AND ankunft IS NULL", {fuehrung});
      return TFuehrungsformularergebnis{true, false, false};
    });
    ueber(weg, [&](const std::function<void()> &oeffnen) {
      oeffnen();
      // This workstation stored the tour: the arrival the form derives, the count typed.
      const TDatensatz z = fuehrung(101);
      QCOMPARE(z.alsDatumZeit("ankunft"), Wandzeit(kTag, QTime(13, 0)));
      QCOMPARE(z.alsInt("teilnehmerzahl"), teilnehmer.isEmpty() ? 10 : teilnehmer.toInt());
      Meldungen::gezeigtLeeren();
    });
    QVERIFY(geoeffnet);
    QVERIFY2(!konfliktGemeldet(), qPrintable(Meldungen::gezeigt().join(" | ")));
    QVERIFY(fuehrung(101).leer());
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51"), 0);
  }

  // While a delete of tour 101 runs (its transaction has begun), another workstation
  // commits a link to what the delete would take along: tour 100 names 101's room booking, or,
  // while "löschen (!)" with the addresses runs, a tour, a room booking or a contact person for
  // 101's group and contact. Whatever the view, the tour goes and the row that is used now stays
  // with the link to it.
  void verwendungGleichzeitig_data() {
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("verwendung");
    QTest::addColumn<QString>("bleibt");  // counts the link with what it names: 1
    for (const QString &weg : wege()) {
      QTest::newRow(qPrintable(weg + ": Raumbuchung genannt"))
          << weg << "UPDATE fuehrungen SET raumbelegungszaehler = 51 WHERE zaehler = 100"
          << "SELECT COUNT(*) FROM fuehrungen f JOIN raumbelegungen r ON r.zaehler = f.raumbelegungszaehler WHERE f.zaehler = 100";
      QTest::newRow(qPrintable(weg + ": Raumbuchung verknüpft"))
          << weg << "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (100, 51)"
          << "SELECT COUNT(*) FROM fuehrungenraeume l JOIN raumbelegungen r ON r.zaehler = l.raumbuchung WHERE l.raumbuchung = 51";
    }
    QTest::newRow("Liste alle: Führung der Gruppe")
        << "Liste alle"
        << "INSERT INTO fuehrungen (von, bis, themennr, gruppennr, ansprechpartnernr) VALUES ('2024-05-20 10:00', '2024-05-20 11:00', 1, 11, 13)"
        << "SELECT COUNT(*) FROM fuehrungen f JOIN gruppen g ON g.zaehler = f.gruppennr JOIN gruppen a ON a.zaehler = f.ansprechpartnernr "
           "WHERE f.von = '2024-05-20 10:00'";
    QTest::newRow("Liste alle: Raumbuchung der Gruppe")
        << "Liste alle" << "INSERT INTO raumbelegungen (zaehler, raumnr, gruppennr, ansprechpartnernr) VALUES (60, 1, 11, 13)"
        << "SELECT COUNT(*) FROM raumbelegungen r JOIN gruppen g ON g.zaehler = r.gruppennr JOIN gruppen a ON a.zaehler = r.ansprechpartnernr "
           "WHERE r.zaehler = 60";
    QTest::newRow("Liste alle: Ansprechpartner der Gruppe")
        << "Liste alle" << "INSERT INTO gruppen (zaehler, name, ansprechpartnervon) VALUES (14, 'Neu', 11)"
        << "SELECT COUNT(*) FROM gruppen a JOIN gruppen g ON g.zaehler = a.ansprechpartnervon WHERE a.zaehler = 14";
  }
  void verwendungGleichzeitig() {
    TESTDATENBANK(m_db);
    QFETCH(QString, weg);
    QFETCH(QString, verwendung);
    QFETCH(QString, bleibt);
    m_adressenMitloeschen = true;
    // The other workstation commits when the delete, inside its transaction, begins to lock and read
    // the tour as the view showed it: from then on the tour's own row and its bookings are held.
    bool gesendet = false, gespeichert = false;
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &sql) {
      if (&wer != &m_modul.Connection || gesendet || !sql.startsWith("SELECT (CONCAT(CAST(`fuehrungen`.`zeilenstand`"))
        return;
      gesendet = true;
      gespeichert = dort(verwendung);
    });
    ueber(weg, [](const std::function<void()> &) {});
    TVerbindung::beobachterSetzen({});
    QVERIFY(gesendet && gespeichert);
    QVERIFY(fuehrung(101).leer());
    QCOMPARE(zahl(bleibt), 1);
  }

  // The other way round: another workstation's "löschen (!)" of tour 101 has read that nothing
  // else uses group 11, contact 13 and room booking 51 and deleted them, but not yet committed,
  // when this workstation writes a link to one of them: the tour's own store, the room booking
  // editor's pick from the address list, a copy or a series of tour 101, the room planner's new
  // booking for it, a copy of its room booking, a contact person or a single visitor for group
  // 11, the tours of group 10 moved to group 11. The write reads what it names with a lock: it
  // waits for the delete and then stores nothing, the user is told. No row names one that is
  // gone, and nothing else of the write is left.
  void verknuepfungNachLoeschen_data() {
    QTest::addColumn<QString>("schreiber");
    QTest::addColumn<QString>("meldung");
    const QString adresse = "Die Adresse wurde inzwischen an einem anderen Arbeitsplatz gelöscht.";
    QTest::newRow("Führung: Gruppe") << "gruppennr" << adresse;
    QTest::newRow("Führung: Ansprechpartner") << "ansprechpartnernr" << adresse;
    QTest::newRow("Führung: Raumbuchung") << "raumbelegungszaehler" << "Die Raumbuchung wurde inzwischen an einem anderen Arbeitsplatz gelöscht.";
    for (const char *schreiber : {"Führungsformular: Gruppe aus der Adressliste", "Raumbuchung: Gruppe aus der Adressliste",
                                  "Raumbuchung: Gruppe aus der Adressliste, sonst nichts",
                                  "Führung kopiert", "Planer: Führung kopiert", "Führungsserie", "Raumplaner: neue Buchung",
                                  "Raumbuchung kopiert", "Raumplaner: Buchung kopiert", "Ansprechpartner angelegt", "Einzelbesucher",
                                  "Führungen umgruppiert"})
      QTest::newRow(schreiber) << schreiber << adresse;
    // The series of the booking the delete takes: the booking itself is gone.
    QTest::newRow("Raumbuchungsserie") << "Raumbuchungsserie" << "Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz gelöscht.";
    // Rows of their own SQL that name tour 101, address 11 or booking 51; a window keeps what it
    // shows as stored.
    for (const char *schreiber : {"Einzelbesucher der Führung", "Interesse an der Führung", "Guide zusätzlich angekreuzt",
                                  "Guideanfrage angekreuzt"})
      QTest::newRow(schreiber) << schreiber << "Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz gelöscht.";
    for (const char *schreiber : {"Kategorie angekreuzt", "Verteilerliste angekreuzt", "Rechnungsadresse angelegt", "Verteilerliste erzeugt",
                                  "Adresse kopiert"})
      QTest::newRow(schreiber) << schreiber << adresse;
    QTest::newRow("Gerät angekreuzt") << "Gerät angekreuzt" << "Die Raumbuchung wurde inzwischen an einem anderen Arbeitsplatz gelöscht.";
  }
  void verknuepfungNachLoeschen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, schreiber);
    QFETCH(QString, meldung);
    Konfig.benutzerraeumeschreiben = true;
    Konfig.benutzergruppenverwschreiben = true;
    TVerbindung &hier = m_modul.Connection;
    // Room booking 51 is booked for the tour's group and contact. A category, a distribution
    // list, a device and a third guide to tick.
    QVERIFY(m_db.sqlLaden("UPDATE raumbelegungen SET gruppennr = 11, ansprechpartnernr = 13 WHERE zaehler = 51; "
                          "UPDATE fuehrungen SET ankunft = von WHERE zaehler = 101; DELETE FROM kategorien; DELETE FROM verteilerprio; DELETE FROM geraete; DELETE FROM raumgeraete; "
                          "DELETE FROM interesseanfuehrung; DELETE FROM guideanfragenabsagen; DELETE FROM gruppennrverteilerprionr; "
                          "DELETE FROM gruppenrechnungsadressen; DELETE FROM gruppenbrechtigungen; "
                          "INSERT INTO kategorien (zaehler, kategorie, ebene) VALUES (1, 'Schule', 0); "
                          "INSERT INTO verteilerprio (zaehler, verteilerprio, automatisch) VALUES (1, 'Rundbrief', 0); "
                          "INSERT INTO geraete (zaehler, geraet) VALUES (1, 'Beamer'); "
                          "INSERT INTO guides (zaehler, name, vorname, farbe, mo, di, mi, do, fr, sa, so) VALUES "
                          "(3, 'Nord', 'Nina', 0, 1, 1, 1, 1, 1, 1, 1);"));
    // The tour form shows every guide before the delete begins (showing them stores the tour and its address).
    std::unique_ptr<TFuehrungen> formular;
    if (schreiber.startsWith("Guide")) {
      formular = std::make_unique<TFuehrungen>(101);
      QVERIFY(formular->geladen());
      formular->Guides->AlleGuidescheckbox->click();
    }
    Fremdsitzung andere(m_db.daten());
    loeschenBisVorBestaetigung(andere);

    // The delete commits a moment after this workstation has begun to write the link (or to
    // read what it names), while that write waits or runs.
    bool scharf = false, gesendet = false;
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &sql) {
      static const QRegularExpression schreiben("^(INSERT INTO|UPDATE) `?(fuehrungen|raumbelegungen|gruppen|fuehrungeneinzelbesucher)[` ]");
      if (!scharf || gesendet || &wer != &hier ||
          !(sql.contains("LOCK IN SHARE MODE") || sql.contains("FOR UPDATE") || schreiben.match(sql).hasMatch()))
        return;
      gesendet = true;
      andere.senden("DO SLEEP(0.3)");
      andere.senden("COMMIT");
    });
    QString gezeigt;
    if (schreiber == "Führungsformular: Gruppe aus der Adressliste") {
      // Tour 100 of group 10 and contact 12: the pick is taken back with the contact it dropped,
      // and the close, which has nothing of the user's to store, lets the user go. Its derived
      // columns are as the close computes them.
      QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gebuchteguidesspalte = 'Noch niemand', gesamtpreisspalte = 5, honorar = 30 "
                            "WHERE zaehler = 100;"));
      TFuehrungen f(100);
      QVERIFY(f.geladen());
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      adresseWaehlen(11, &scharf);
      f.Gruppenteil->Gruppenlisteoeffnen();
      QCOMPARE(f.Fuehrung.alsSchluessel("gruppennr"), 10);
      QCOMPARE(f.Fuehrung.alsSchluessel("ansprechpartnernr"), 12);
      QCOMPARE(f.Gruppe.alsInt("zaehler"), 10);
      gezeigt = Meldungen::gezeigt().join(" | ");
      Meldungen::gezeigtLeeren();
      f.Schliessenbutton->click();
      QVERIFY2(!f.isVisible(), qPrintable(Meldungen::gezeigt().join(" | ")));
      QCOMPARE(Meldungen::gezeigt(), QStringList());
      QCOMPARE(zahl("SELECT gruppennr FROM fuehrungen WHERE zaehler = 100"), 10);
      QCOMPARE(zahl("SELECT ansprechpartnernr FROM fuehrungen WHERE zaehler = 100"), 12);
    } else if (schreiber.startsWith("Raumbuchung: Gruppe aus der Adressliste")) {
      // Booking 50 of tour 100, with a count typed: the count stays, and the close stores it
      // without the address. Without it the close has nothing of the user's to store: the pick
      // that was taken back leaves no stamp.
      const bool getippt = !schreiber.endsWith("sonst nichts");
      TRaumbelegungen e(nullptr, 50);
      if (getippt)
        e.Teilnehmeredit->setText("17");
      adresseWaehlen(11, &scharf);
      e.Gruppenlisteoeffnen();
      QCOMPARE(e.Teilnehmeredit->text(), QString(getippt ? "17" : ""));
      QCOMPARE(e.Gruppennamenedit->text(), QString());
      QVERIFY(wert("SELECT teilnehmerzahl FROM raumbelegungen WHERE zaehler = 50").isNull());
      gezeigt = Meldungen::gezeigt().join(" | ");
      Meldungen::gezeigtLeeren();
      QVERIFY2(e.speichern(), qPrintable(Meldungen::gezeigt().join(" | ")));
      if (getippt) {
        QCOMPARE(zahl("SELECT teilnehmerzahl FROM raumbelegungen WHERE zaehler = 50"), 17);
        QVERIFY(!wert("SELECT letzteaenderung FROM raumbelegungen WHERE zaehler = 50").isNull());
      }
    } else if (schreiber == "Führung kopiert") {
      scharf = true;
      QCOMPARE(Fuehrungkopieren(hier, 101, Wandzeit(kTag.addDays(7), QTime(13, 0)), Wandzeit(kTag.addDays(7), QTime(14, 0)),
                                FuehrungsvorgabenausKonfig(hier)),
               -1);
    } else if (schreiber == "Planer: Führung kopiert") {
      // The planner's copy of tour 101: one message, the copy's own.
      TPlanung p;
      planerZeigen(p);
      QVERIFY(p.Plan->eintrag("101"));
      p.Plan->eintragWaehlen("101");
      scharf = true;
      p.Planfuehrungkopieren();
    } else if (schreiber == "Führungsserie") {
      scharf = true;
      QCOMPARE(Fuehrungserieeintragen(hier, 101, {{Wandzeit(kTag.addDays(7), QTime(13, 0)), Wandzeit(kTag.addDays(7), QTime(14, 0))}},
                                      FuehrungsvorgabenausKonfig(hier)),
               QList<int>());
    } else if (schreiber == "Raumplaner: neue Buchung") {
      // The planner opened for tour 101; an editor opened on a new booking is closed.
      TRaumplanung p;
      p.Fuehrung_Gruppennr = 11;
      p.Fuehrung_Ansprechpnr = "13";
      p.Fuehrung_bis = Wandzeit(kTag, QTime(14, 0));
      QTimer waechter;
      jedesMalBeantworten<TRaumbelegungen>(waechter, [](TRaumbelegungen *e, int) { e->close(); });
      scharf = true;
      p.Raumbelegunganlegen(20, 24, 0);
      QCOMPARE(p.Fuehrung_Raumbelegungszaehler, -1);
    } else if (schreiber == "Raumbuchung kopiert") {
      scharf = true;
      QCOMPARE(Raumbelegungkopieren(hier, 51, false, false, QDateTime(), QDateTime(), 0), -1);
    } else if (schreiber == "Raumplaner: Buchung kopiert") {
      TRaumplanung p;
      p.Auswahlzaehler = 51;
      QTimer waechter;
      jedesMalBeantworten<TRaumbelegungen>(waechter, [](TRaumbelegungen *e, int) { e->close(); });
      scharf = true;
      p.Auswahlkopieren();
    } else if (schreiber == "Raumbuchungsserie") {
      scharf = true;
      QCOMPARE(Raumbelegungserieanlegen(hier, 51, {kTag.addDays(7)}, QTime(13, 0), QTime(14, 0), 0, &gezeigt), -1);
    } else if (schreiber == "Ansprechpartner angelegt") {
      scharf = true;
      QCOMPARE(Ansprechpartneranlegen(11, false, {{"name", "Neu"}}), 0);
    } else if (schreiber == "Einzelbesucher") {
      TFuehrungen f(100);
      QVERIFY(f.geladen());
      adresseWaehlen(11, &scharf);
      f.Besucher->Besucherhinzufuegen();
    } else if (schreiber == "Führungen umgruppiert") {
      const TGezeigteZeile alt{10, Zeilenstandlesen(hier, QStringLiteral("gruppen"), 10), {}};
      scharf = true;
      QVERIFY(!Fuehrungenumgruppieren(hier, alt, 11));
    } else if (schreiber == "Einzelbesucher der Führung") {
      TFuehrungen f(101);
      QVERIFY(f.geladen());
      adresseWaehlen(10, &scharf);
      f.Besucher->Besucherhinzufuegen();
    } else if (schreiber == "Interesse an der Führung") {
      scharf = true;
      Guideinteressesetzen(hier, 101, 3, false);
    } else if (schreiber.startsWith("Guide")) {
      // The tick goes back to what is stored.
      TFuehrungGuides &g = *formular->Guides;
      const int zeile = g.zeileVonGuide(3);
      QVERIFY(zeile > 0);
      const int spalte = schreiber.contains("zusätzlich") ? TFuehrungGuides::SpalteZusaetzlich : TFuehrungGuides::SpalteAnfrage;
      g.Grid1->SetCheckBoxState(spalte, zeile, true);
      scharf = true;
      g.Checkboxklick(spalte, zeile, true);
      bool an = true;
      g.Grid1->GetCheckBoxState(spalte, zeile, an);
      QVERIFY(!an);
    } else if (schreiber == "Kategorie angekreuzt" || schreiber == "Verteilerliste angekreuzt") {
      // The editor of address 11, opened before the delete: the tick goes back to what is stored.
      TGruppenstammdaten2 a(nullptr, 11);
      scharf = true;
      if (schreiber.startsWith("Kategorie")) {
        QTreeWidgetItem *kategorie = a.Kategorienbaum->topLevelItem(0);
        kategorie->setCheckState(0, Qt::Checked);
        QCOMPARE(kategorie->checkState(0), Qt::Unchecked);
      } else {
        a.Verteilercheckliste->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(a.Verteilercheckliste->item(0)->checkState(), Qt::Unchecked);
      }
    } else if (schreiber == "Rechnungsadresse angelegt") {
      scharf = true;
      QVERIFY(!Rechnungsadresseanlegen(11));
    } else if (schreiber == "Verteilerliste erzeugt") {
      // The list held address 10 before: it keeps it as it was.
      QVERIFY(m_db.sqlLaden("INSERT INTO gruppennrverteilerprionr (gruppennr, verteilerprionr) VALUES (10, 1);"));
      scharf = true;
      QVERIFY(!Verteilerverknuepfen(hier, 1, {10, 11}, &gezeigt));
      QCOMPARE(zahl("SELECT COUNT(*) FROM gruppennrverteilerprionr WHERE gruppennr = 10 AND verteilerprionr = 1"), 1);
      QVERIFY(m_db.sqlLaden("DELETE FROM gruppennrverteilerprionr;"));
    } else if (schreiber == "Adresse kopiert") {
      scharf = true;
      QCOMPARE(Adressekopieren(11), 0);
    } else if (schreiber == "Gerät angekreuzt") {
      // The editor of booking 51, opened before the delete: its own booking gone, it ends after
      // the one message.
      TRaumbelegungen e(nullptr, 51);
      e.show();
      QListWidgetItem *geraet = e.Geraeteliste->item(0);
      scharf = true;
      geraet->setCheckState(Qt::Checked);
      QTRY_VERIFY(!e.isVisible());
    } else {
      scharf = true;
      const TEintragsergebnis r = Fuehrungsspaltenschreiben(hier, 100, {{schreiber, schreiber == "raumbelegungszaehler" ? 51 : 11}});
      QVERIFY(!r.ok());
      QVERIFY(r.eingabenBehalten);
      gezeigt = r.meldung;
    }
    TVerbindung::beobachterSetzen({});
    QVERIFY(gesendet);
    QVERIFY(andere.warten());
    QCOMPARE(andere.fehler(), QStringList());
    if (gezeigt.isEmpty())
      gezeigt = Meldungen::gezeigt().join(" | ");
    QCOMPARE(gezeigt, meldung);

    // The delete went through whole; no row names what it deleted, and nothing of the write is left.
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler IN (11, 13)") + zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51") +
                 zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 101"),
             0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen f WHERE (f.gruppennr > 0 AND NOT EXISTS (SELECT 1 FROM gruppen g WHERE g.zaehler = f.gruppennr)) "
                  "OR (f.ansprechpartnernr > 0 AND NOT EXISTS (SELECT 1 FROM gruppen g WHERE g.zaehler = f.ansprechpartnernr)) "
                  "OR (f.raumbelegungszaehler > 0 AND NOT EXISTS (SELECT 1 FROM raumbelegungen r WHERE r.zaehler = f.raumbelegungszaehler))") +
                 zahl("SELECT COUNT(*) FROM raumbelegungen r WHERE (r.gruppennr > 0 AND NOT EXISTS (SELECT 1 FROM gruppen g WHERE g.zaehler = r.gruppennr)) "
                      "OR (r.ansprechpartnernr > 0 AND NOT EXISTS (SELECT 1 FROM gruppen g WHERE g.zaehler = r.ansprechpartnernr))") +
                 zahl("SELECT COUNT(*) FROM fuehrungeneinzelbesucher b WHERE NOT EXISTS (SELECT 1 FROM gruppen g WHERE g.zaehler = b.gruppe)") +
                 zahl("SELECT COUNT(*) FROM gruppen a WHERE a.ansprechpartnervon > 0 AND NOT EXISTS (SELECT 1 FROM gruppen g WHERE g.zaehler = a.ansprechpartnervon)"),
             0);
    QCOMPARE(v().zeilen("SELECT zaehler, gruppennr, ansprechpartnernr, raumbelegungszaehler, letzteaenderung FROM fuehrungen").size(), 1);
    const TDatensatz f = fuehrung(100);
    QCOMPARE(QList<int>({f.alsInt("gruppennr"), f.alsInt("ansprechpartnernr"), f.alsInt("raumbelegungszaehler")}), QList<int>({10, 12, 50}));
    QVERIFY(f.istNull("letzteaenderung"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler <> 50 OR gruppennr IS NOT NULL OR ansprechpartnernr IS NOT NULL"), 0);
    if (!schreiber.startsWith("Raumbuchung: ") || schreiber.endsWith("sonst nichts"))
      QVERIFY(wert("SELECT letzteaenderung FROM raumbelegungen WHERE zaehler = 50").isNull());
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler NOT IN (10, 12) OR ansprechpartnervon <> 10"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungeneinzelbesucher") + zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE NOT (fuehrung = 100 AND raumbuchung = 50)"), 0);
    for (const char *tabelle : {"guidefuehrungen", "interesseanfuehrung", "guideanfragenabsagen", "gruppennrkategorienr", "gruppennrverteilerprionr",
                                "gruppenrechnungsadressen", "gruppenbrechtigungen", "raumgeraete"})
      QVERIFY2(zahl(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabelle))) == 0, tabelle);
  }

  // Contact 13 of tour 101 and of its room booking 51 (or, for the copy of the contact person,
  // its main address 11) is deleted in the address list, or was gone already in older rows that
  // still name it. The delete leaves no tour or booking naming it, posted plain with its one
  // history row. What is made from those rows (a copy, a series, split parts, a merge, the room
  // planner's new booking, a copy of the contact) is made without it, and nobody is told of
  // another workstation.
  void ohneVerschwundeneAdresse_data() {
    QTest::addColumn<QString>("schreiber");
    QTest::addColumn<int>("adresse");
    QTest::addColumn<bool>("adressliste");  // deleted in the address list, else gone in older rows
    QTest::addColumn<int>("fuehrungen");    // new tours, room bookings and addresses
    QTest::addColumn<int>("buchungen");
    QTest::addColumn<int>("adressen");
    struct Zeile {
      const char *schreiber;
      int adresse, fuehrungen, buchungen, adressen;
    };
    for (bool liste : {true, false})
      for (const Zeile &z : {Zeile{"Führung kopiert", 13, 1, 0, 0}, Zeile{"Führungsserie", 13, 1, 1, 0}, Zeile{"Führung gesplittet", 13, 1, 0, 0},
                             Zeile{"Splittteile zusammengeführt", 13, 1, 0, 0}, Zeile{"Raumplaner: neue Buchung", 13, 0, 1, 0},
                             Zeile{"Raumbuchung kopiert", 13, 0, 1, 0}, Zeile{"Raumbuchungsserie", 13, 0, 1, 0},
                             Zeile{"Ansprechpartner kopiert", 11, 0, 0, 1}})
        QTest::newRow(qPrintable(QString::fromUtf8(z.schreiber) + (liste ? ", in der Adressliste gelöscht" : ", früher verschwunden")))
            << QString::fromUtf8(z.schreiber) << z.adresse << liste << z.fuehrungen << z.buchungen << z.adressen;
  }
  void ohneVerschwundeneAdresse() {
    TESTDATENBANK(m_db);
    QFETCH(QString, schreiber);
    QFETCH(int, adresse);
    QFETCH(bool, adressliste);
    QFETCH(int, fuehrungen);
    QFETCH(int, buchungen);
    QFETCH(int, adressen);
    Konfig.benutzerraeumeschreiben = true;
    Konfig.benutzergruppenverwschreiben = true;
    TVerbindung &hier = m_modul.Connection;
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET ansprechpartner = 'Frau Lang' WHERE zaehler = 101; "
                          "UPDATE raumbelegungen SET gruppennr = 11, ansprechpartnernr = 13, ansprechpartner = 'Frau Lang' WHERE zaehler = 51;"));
    const auto verweise = [&](const char *tabelle, int zaehler) {
      return v().zeilen(QStringLiteral("SELECT gruppennr, ansprechpartnernr, ansprechpartner, letzteaenderung FROM %1 WHERE zaehler = ?")
                            .arg(QLatin1String(tabelle)),
                        {zaehler})
          .value(0);
    };
    if (adressliste) {
      QVERIFY(Gruppeloeschen(adresse));
      QCOMPARE(zahl(QStringLiteral("SELECT COUNT(*) FROM gruppen WHERE zaehler = %1").arg(adresse)), 0);
      // Neither the tour nor the booking names the address; the group stays when only the
      // contact went, and so does the contact's name on the day. Posted plain: no stamp, and the
      // delete's history row alone.
      for (const auto &[tabelle, zaehler] : {std::pair{"fuehrungen", 101}, std::pair{"raumbelegungen", 51}}) {
        const TDatensatz z = verweise(tabelle, zaehler);
        QVERIFY2(z.alsSchluessel("ansprechpartnernr") == 0, tabelle);
        QCOMPARE(z.alsText("ansprechpartner"), adresse == 13 ? QString("Frau Lang") : QString());
        QCOMPARE(z.alsSchluessel("gruppennr"), adresse == 13 ? 11 : 0);
        QVERIFY(z.istNull("letzteaenderung"));
      }
      QCOMPARE(v().zeilen("SELECT vorgang FROM nutzerhistorie").size(), 1);
      // Its contact persons stay with it.
      QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler = 13 AND ansprechpartnervon = 11"), adresse == 11 ? 1 : 0);
    } else {
      // Rows of an older installation that name an address gone without a delete of the program:
      // tour 101 and booking 51 go on naming it on purpose, and no other row may (checked below).
      m_db.verwaisteErlaubt();
      QVERIFY(m_db.sqlLaden(QStringLiteral("DELETE FROM gruppen WHERE zaehler = %1;").arg(adresse)));
    }
    Meldungen::gezeigtLeeren();

    const QDateTime naechsteWoche(kTag.addDays(7), QTime(13, 0));
    if (schreiber == "Führung kopiert") {
      QVERIFY(Fuehrungkopieren(hier, 101, naechsteWoche, naechsteWoche.addSecs(3600), FuehrungsvorgabenausKonfig(hier)) > 0);
    } else if (schreiber == "Führungsserie") {
      QCOMPARE(Fuehrungserieeintragen(hier, 101, {{naechsteWoche, naechsteWoche.addSecs(3600)}}, FuehrungsvorgabenausKonfig(hier)).size(), 1);
    } else if (schreiber == "Führung gesplittet") {
      QVERIFY(Fuehrungaufsplitten(hier, 101, [](TSplittwahl &w) { w.teile = 2; return true; }, FuehrungsvorgabenausKonfig(hier)));
    } else if (schreiber == "Splittteile zusammengeführt") {
      QVERIFY(Planfuehrungzusammenfuehren(hier, 101) > 0);
    } else if (schreiber == "Raumplaner: neue Buchung") {
      // The planner opened for tour 101 with the contact its form showed.
      TRaumplanung p;
      p.Fuehrung_Gruppennr = 11;
      p.Fuehrung_Ansprechpnr = "13";
      p.Fuehrung_bis = QDateTime(kTag, QTime(14, 0));
      QTimer waechter;
      jedesMalBeantworten<TRaumbelegungen>(waechter, [](TRaumbelegungen *e, int) { e->close(); });
      p.Raumbelegunganlegen(20, 24, 0);
      QVERIFY(p.Fuehrung_Raumbelegungszaehler > 51);
    } else if (schreiber == "Raumbuchung kopiert") {
      QVERIFY(Raumbelegungkopieren(hier, 51, false, false, QDateTime(), QDateTime(), 0) > 51);
    } else if (schreiber == "Raumbuchungsserie") {
      QString meldung;
      QCOMPARE(Raumbelegungserieanlegen(hier, 51, {kTag.addDays(7)}, QTime(13, 0), QTime(14, 0), 0, &meldung), 1);
      QCOMPARE(meldung, QString());
    } else if (schreiber == "Ansprechpartner kopiert") {
      QVERIFY(Adressekopieren(13) > 13);
    } else {
      QFAIL(qPrintable(schreiber));
    }
    QCOMPARE(Meldungen::gezeigt(), QStringList());

    // The new rows name no contact, and the tour's group where it stays.
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler > 101"), fuehrungen);
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler > 51"), buchungen);
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler > 13"), adressen);
    for (const char *tabelle : {"fuehrungen", "raumbelegungen"})
      QCOMPARE(zahl(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE zaehler > %2 AND (ansprechpartnernr IS NOT NULL OR "
                                   "COALESCE(ansprechpartner, '') <> '' OR gruppennr <> 11)")
                        .arg(QLatin1String(tabelle))
                        .arg(qstrcmp(tabelle, "fuehrungen") == 0 ? 101 : 51)),
               0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler > 13 AND (ansprechpartnervon IS NOT NULL OR name <> 'KOPIE: Lang')"), 0);
    // Nothing else of the day came to name the address that is gone.
    QCOMPARE(zahl(QStringLiteral("SELECT COUNT(*) FROM fuehrungen WHERE %1 IN (gruppennr, ansprechpartnernr) AND zaehler <> 101").arg(adresse)) +
                 zahl(QStringLiteral("SELECT COUNT(*) FROM raumbelegungen WHERE %1 IN (gruppennr, ansprechpartnernr) AND zaehler <> 51").arg(adresse)),
             0);
  }

  // The delete holds the address longer than this workstation waits: the server ends the room
  // booking editor's write of the group picked. The user learns that nothing was stored because
  // another workstation is changing or deleting the row, and keeps the count typed; after the
  // delete the next close says the address is gone and then stores the count without it.
  void verknuepfungZulangeGesperrt() {
    TESTDATENBANK(m_db);
    Konfig.benutzerraeumeschreiben = true;
    Fremdsitzung andere(m_db.daten());
    loeschenBisVorBestaetigung(andere);
    TVerbindung &hier = m_modul.Connection;
    QCOMPARE(hier.aendern("SET SESSION innodb_lock_wait_timeout = 1"), 0);
    TRaumbelegungen e(nullptr, 50);
    e.Teilnehmeredit->setText("17");
    adresseWaehlen(11);
    e.Gruppenlisteoeffnen();
    const QString gezeigt = Meldungen::gezeigt().join(" | ");
    QCOMPARE(gezeigt, TTabelle::meldungGesperrt());
    QVERIFY2(gezeigt.contains("gelöscht") && !gezeigt.contains("gespeichert"), qPrintable(gezeigt));
    QCOMPARE(e.Teilnehmeredit->text(), QString("17"));
    const auto buchung = [&] { return v().zeilen("SELECT gruppennr, teilnehmerzahl, letzteaenderung FROM raumbelegungen WHERE zaehler = 50").value(0); };
    QVERIFY(buchung().istNull("gruppennr") && buchung().istNull("teilnehmerzahl") && buchung().istNull("letzteaenderung"));

    andere.senden("COMMIT");
    QVERIFY(andere.warten());
    QCOMPARE(andere.fehler(), QStringList());
    QCOMPARE(hier.aendern("SET SESSION innodb_lock_wait_timeout = DEFAULT"), 0);
    Meldungen::gezeigtLeeren();
    QVERIFY(!e.speichern());
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Die Adresse wurde inzwischen an einem anderen Arbeitsplatz gelöscht."});
    QVERIFY(buchung().istNull("teilnehmerzahl"));
    Meldungen::gezeigtLeeren();
    QVERIFY2(e.speichern(), qPrintable(Meldungen::gezeigt().join(" | ")));
    QVERIFY(buchung().istNull("gruppennr"));
    QCOMPARE(buchung().alsInt("teilnehmerzahl"), 17);
    QVERIFY(!buchung().istNull("letzteaenderung"));
  }
};

QTEST_MAIN(TestFuehrungloeschen)
#include "tst_fuehrungloeschen.moc"
