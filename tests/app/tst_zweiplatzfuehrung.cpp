#include "Testdatenbank.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrungbesucher.h"
#include "tours/Fuehrunggruppe.h"
#include "tours/Fuehrungguides.h"
#include "tours/Teilnehmerdetails.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "Eingabe.h"
#include "Modaldialog.h"

#include <memory>

namespace {

// 10 June 2026; the other workstation saved at 07:30, this one saves at 08:00. Tours 41 and 42
// are the two parts of a split tour.
const char *kFixture = R"SQL(
DELETE FROM fuehrungen; DELETE FROM gruppen; DELETE FROM nutzerhistorie; DELETE FROM themen; DELETE FROM guides;
DELETE FROM guidethemen; DELETE FROM guidefuehrungen; DELETE FROM fuehrungenraeume; DELETE FROM raumbelegungen; DELETE FROM fuehrungeneinzelbesucher;
INSERT INTO gruppen (zaehler, institution, datennichtweiterverarbeit, anrede, name, vorname, organisation, teldienst, handydienst,
                     letzteaenderung, letzteaenderungvon, ansprechpartnervon) VALUES
 (1, 0, 0, 'Frau', 'Schmidt', 'Anna', NULL, NULL, NULL, '2026-01-01 08:00', 'Alt', NULL),
 (10, 1, 0, NULL, NULL, NULL, 'Lessing-Schule', '030 1', NULL, '2026-01-01 08:00', 'Alt', NULL),
 (12, 0, 0, 'Frau', 'Berg', 'Ida', NULL, NULL, NULL, '2026-01-01 08:00', 'Alt', 10);
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, laenge, preis, honorarprostunde, preismitteilnehmerzahlmul) VALUES
 (20, 'Altstadt', 'Alt', 1, 5, 0, 1);
INSERT INTO guides (zaehler, name, vorname, mo, di, mi, do, fr, sa, so) VALUES (2, 'Zeza', 'Ina', 1, 1, 1, 1, 1, 1, 1);
INSERT INTO guidethemen (guidenr, themennr) VALUES (2, 20);
INSERT INTO fuehrungen (zaehler, von, bis, ankunft, themennr, guidenr, gruppennr, ansprechpartnernr, teilnehmerzahl,
                        zuzahlendeteilnehmer, preis, honorar, bemerkungen, bemerkungen2, gruppenbeschreibung,
                        gebuchteguidesspalte, gesamtpreisspalte, reserviertbis, gesplittetvon, letzteaenderung, letzteaenderungvon) VALUES
 (40, '2026-06-10 10:00', '2026-06-10 11:00', '2026-06-10 10:00', 20, 2, 10, 12, 20, 20, 5, 0, 'Rampe', 'alt', 'Klasse 7',
  'Zeza, Ina', 100, '2026-06-20', NULL, '2026-01-01 08:00', 'Alt'),
 (41, '2026-06-11 10:00', '2026-06-11 11:00', '2026-06-11 10:00', 20, 2, 10, NULL, 20, 20, 5, 0, NULL, NULL, NULL,
  'Zeza, Ina', 100, NULL, 41, '2026-01-01 08:00', 'Alt'),
 (42, '2026-06-11 11:00', '2026-06-11 12:00', '2026-06-11 11:00', 20, 2, 10, NULL, 20, 20, 5, 0, NULL, NULL, NULL,
  'Zeza, Ina', 100, NULL, 41, '2026-01-01 08:00', 'Alt');
)SQL";

const QDateTime kDort(QDate(2026, 6, 10), QTime(7, 30));
const QDateTime kHier(QDate(2026, 6, 10), QTime(8, 0));

} // namespace

// The tour form at two workstations: the program here and another one that saves through the
// test's own connection. Every save here is checked in the history and both stamp columns.
class TestZweiplatzFuehrung : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;

  TVerbindung &v() { return m_db.verbindung(); }
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte); }
  // What the other workstation stores, with its stamps.
  void dort(const QString &tabelle, int zaehler, const QString &zuweisung, const QVariantList &werte = {}) {
    QCOMPARE(v().aendern(QStringLiteral("UPDATE %1 SET %2, letzteaenderung = ?, letzteaenderungvon = 'Bert' WHERE zaehler = ?")
                             .arg(tabelle, zuweisung),
                         QVariantList(werte) << kDort << zaehler),
             1);
  }
  // The fields of this user's history rows of one record.
  QStringList historie(const QString &tabelle, int zaehler) {
    QStringList felder;
    for (const TDatensatz &z : v().zeilen("SELECT LOWER(feldname) AS f FROM nutzerhistorie WHERE nutzer = 'anna' AND tabellenname = ? "
                                          "AND datensatzzaehler = ? AND vorgang = 'Datensatz geändert' ORDER BY zaehler",
                                          {tabelle, zaehler}))
      felder << z.alsText("f");
    return felder;
  }
  // Both stamp columns name this workstation (hier) or still the other one.
  void stempel(const QString &tabelle, int zaehler, bool hier) {
    const TDatensatz z = v().zeilen(QStringLiteral("SELECT letzteaenderung, letzteaenderungvon FROM %1 WHERE zaehler = ?").arg(tabelle),
                                    {zaehler})
                             .first();
    QCOMPARE(z.alsDatumZeit("letzteaenderung"), hier ? kHier : kDort);
    QCOMPARE(z.alsText("letzteaenderungvon"), hier ? QString("Anna Admin") : QString("Bert"));
  }
  std::unique_ptr<TFuehrungen> oeffnen(int fuehrung) {
    auto f = std::make_unique<TFuehrungen>(fuehrung);
    f->resize(1280, 800);
    f->show();
    QApplication::processEvents();
    return f;
  }
  QString meldungen() const { return Meldungen::gezeigt().join(" | "); }
  // The address list opened next takes over that address.
  static void adresseWaehlen(int gruppe) {
    beimZeigen<TGruppenlisten2>([gruppe](TGruppenlisten2 *l) {
      if (l->positionieren(gruppe))
        l->uebernahmebutton->click();
      else
        l->close();
    });
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) {
      return a.art == Meldungsart::Information || a.art == Meldungsart::Fehler ? Antwort::Ok : Antwort::Ja;
    });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Programmordnersetzen({});
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    Konfig = TKonfig();
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = "anna";
    Konfig.vollstaendigerbenutzername = "Anna Admin";
    Konfig.benutzerfuehrungenschreiben = Konfig.benutzergruppenverwschreiben = true;
    Konfig.nichtgebuchterGuide = "2";
    Uhr::setzen(kHier);
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture));
  }

  // What the other workstation stored while this form was open is no change of this user's,
  // also where the close reads it back (remarks, the total price).
  void keineFremdeHistorie_data() {
    QTest::addColumn<QString>("zuweisung");
    QTest::addColumn<QVariantList>("werte");
    QTest::newRow("Bemerkung") << "bemerkungen = ?" << QVariantList{"Rollstuhl"};
    QTest::newRow("Bemerkung geleert") << "bemerkungen = NULL" << QVariantList{};
    QTest::newRow("Preis") << "preis = ?, gesamtpreisspalte = ?" << QVariantList{7, 140};
  }
  void keineFremdeHistorie() {
    TESTDATENBANK(m_db);
    QFETCH(QString, zuweisung);
    QFETCH(QVariantList, werte);
    const auto f = oeffnen(40);
    dort("fuehrungen", 40, zuweisung, werte);
    textSetzen(f->Gruppenbeschreibungedit, "Klasse 8");
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(meldungen(), QString());
    // The field typed here, and the reservation this close ended.
    QCOMPARE(historie("fuehrungen", 40).join(","), QString("gruppenbeschreibung,reserviertbis"));
    stempel("fuehrungen", 40, true);
    QCOMPARE(wert("SELECT gruppenbeschreibung FROM fuehrungen WHERE zaehler = 40").toString(), QString("Klasse 8"));
  }

  // The group part: the user's entries survive a conflict on the address and a look into the
  // address list, and the close stores them with the address's stamps and history.
  void gruppenteilNachKonflikt() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    textSetzen(f->Gruppenteil->Telefonedit, "030 8000");
    textSetzen(f->Gruppenteil->Handyedit, "0170 1");
    dort("gruppen", 10, "teldienst = '030 7000'");
    beimZeigen<TGruppenlisten2>([](TGruppenlisten2 *l) { l->reject(); });
    f->Gruppenteil->Gruppenlisteoeffnen();
    QVERIFY2(meldungen().startsWith("Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz geändert."), qPrintable(meldungen()));
    QCOMPARE(f->Gruppenteil->Handyedit->text(), QString("0170 1"));
    // Nothing of it is stored before the close.
    QVERIFY(wert("SELECT handydienst FROM gruppen WHERE zaehler = 10").isNull());
    stempel("gruppen", 10, false);
    Meldungen::gezeigtLeeren();
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT handydienst FROM gruppen WHERE zaehler = 10").toString(), QString("0170 1"));
    QVERIFY(historie("gruppen", 10).contains("handydienst"));
    stempel("gruppen", 10, true);
  }

  // The other workstation gave the tour another address: what this user typed for the old one
  // is stored there with stamp and history, the new one is left as it is, and where a message
  // comes it names both.
  void andereAdresse_data() {
    QTest::addColumn<QString>("dortFuehrung");
    QTest::addColumn<QString>("dortAdresse");  // a change of the old address at the other workstation
    QTest::newRow("ohne Konflikt") << "gruppennr = 1" << "";
    QTest::newRow("mit Konflikt") << "gruppennr = 1, bemerkungen = 'Treppe'" << "";
    // The phone was changed there too: the stored one stays, the message names this user's
    // entry, and the mobile number typed here is stored.
    QTest::newRow("alte Adresse dort geändert") << "gruppennr = 1" << "teldienst = '030 3333'";
  }
  void andereAdresse() {
    TESTDATENBANK(m_db);
    QFETCH(QString, dortFuehrung);
    QFETCH(QString, dortAdresse);
    const bool konflikt = dortFuehrung.contains("bemerkungen") || !dortAdresse.isEmpty();
    const auto f = oeffnen(40);
    textSetzen(f->Gruppenteil->Telefonedit, "030 8000");
    textSetzen(f->Gruppenteil->Handyedit, "0170 9");
    textSetzen(f->Bemerkungenmemo, "Aufzug");
    dort("fuehrungen", 40, dortFuehrung);
    if (!dortAdresse.isEmpty())
      dort("gruppen", 10, dortAdresse);
    const bool geschlossen = f->Schliessenpruefen();
    QCOMPARE(geschlossen, !konflikt);
    QCOMPARE(wert("SELECT CONCAT_WS('|', teldienst, handydienst) FROM gruppen WHERE zaehler = 10").toString(),
             dortAdresse.isEmpty() ? QString("030 8000|0170 9") : QString("030 3333|0170 9"));
    QCOMPARE(historie("gruppen", 10), (dortAdresse.isEmpty() ? QStringList{"teldienst", "handydienst"} : QStringList{"handydienst"}));
    stempel("gruppen", 10, true);
    QVERIFY2(meldungen().contains("Die Führung gehört inzwischen zur Adresse \"Schmidt, Anna\"."), qPrintable(meldungen()));
    if (dortAdresse.isEmpty()) {
      QVERIFY2(meldungen().contains("Ihre Eingaben zur Adresse \"Lessing-Schule\" wurden dort gespeichert."), qPrintable(meldungen()));
    } else {
      QVERIFY2(meldungen().contains("Dort anders gespeichert, Ihre Eingabe wurde nicht gespeichert:\rTelefon dienstl.: 030 3333 (Ihre Eingabe: 030 8000)"),
               qPrintable(meldungen()));
      QVERIFY2(meldungen().contains("Ihre übrigen Eingaben zur Adresse \"Lessing-Schule\" wurden dort gespeichert."), qPrintable(meldungen()));
      QVERIFY2(!meldungen().contains("bleibt im Feld"), qPrintable(meldungen()));
    }
    if (konflikt) {
      QCOMPARE(f->Gruppe.alsInt("zaehler"), 1);
      Meldungen::gezeigtLeeren();
      QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    }
    QCOMPARE(wert("SELECT gruppennr FROM fuehrungen WHERE zaehler = 40").toInt(), 1);
    QCOMPARE(wert("SELECT letzteaenderungvon FROM gruppen WHERE zaehler = 1").toString(), QString("Alt"));
    QCOMPARE(historie("gruppen", 1), QStringList());
    QCOMPARE(wert("SELECT teldienst FROM gruppen WHERE zaehler = 10").toString(), dortAdresse.isEmpty() ? QString("030 8000") : QString("030 3333"));
  }

  // A split tour: only what this user changed goes to the other parts, and what another
  // workstation changed there since stays, with a word.
  void splittteile_data() {
    QTest::addColumn<QString>("dortTeil42");
    QTest::addColumn<QString>("bemerkung42");
    QTest::addColumn<bool>("hinweis");
    QTest::newRow("anderes Feld") << "gruppenbeschreibung = 'Chor'" << "Aufzug" << false;
    QTest::newRow("dasselbe Feld") << "bemerkungen = 'Treppe'" << "Treppe" << true;
  }
  void splittteile() {
    TESTDATENBANK(m_db);
    QFETCH(QString, dortTeil42);
    QFETCH(QString, bemerkung42);
    QFETCH(bool, hinweis);
    const auto f = oeffnen(41);
    dort("fuehrungen", 42, dortTeil42);
    dort("fuehrungen", 41, "gruppenbeschreibung = 'Chor'");
    textSetzen(f->Bemerkungenmemo, "Aufzug");
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(meldungen().contains("nicht überschrieben"), hinweis);
    QCOMPARE(wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = 42").toString(), bemerkung42);
    QCOMPARE(wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = 41").toString(), QString("Aufzug"));
    QCOMPARE(wert("SELECT gruppenbeschreibung FROM fuehrungen WHERE zaehler = 41").toString(), QString("Chor"));
    if (!hinweis) {
      QCOMPARE(wert("SELECT gruppenbeschreibung FROM fuehrungen WHERE zaehler = 42").toString(), QString("Chor"));
      // What was carried over is this user's save of that part too.
      QCOMPARE(historie("fuehrungen", 42), QStringList{"bemerkungen"});
      stempel("fuehrungen", 42, true);
    }
  }

  // Opening a tour whose stored fee is not the one computed now writes nothing; a close without
  // an entry stores the fee but does not stamp the tour in this user's name.
  void oeffnenSchreibtNichts() {
    TESTDATENBANK(m_db);
    dort("fuehrungen", 40, "honorar = NULL");
    const auto f = oeffnen(40);
    QVERIFY(wert("SELECT honorar FROM fuehrungen WHERE zaehler = 40").isNull());
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT honorar FROM fuehrungen WHERE zaehler = 40").toDouble(), 0.0);
    stempel("fuehrungen", 40, false);
  }

  // Every close that stores an entry stamps the tour, whichever field it was.
  void jedeEingabeStempelt() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    textSetzen(f->Buchungsnredit, "B-4711");
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT buchungsnr FROM fuehrungen WHERE zaehler = 40").toString(), QString("B-4711"));
    QVERIFY(historie("fuehrungen", 40).contains("buchungsnr"));
    stempel("fuehrungen", 40, true);
  }

  // Entries kept after a conflict wait for the save the message promises: a store in between
  // (the guide grid, a contact picked) leaves them out, and the close stores them with stamp
  // and history.
  void behalteneEingabenWarten() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    textSetzen(f->Gruppenbeschreibungedit, "Klasse 8");
    textSetzen(f->Bemerkungenmemo, "Aufzug");
    dort("fuehrungen", 40, "bemerkungen = 'Treppe'");
    QVERIFY(!f->Schliessenpruefen());
    QVERIFY2(meldungen().contains("beim nächsten Speichern"), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT gruppenbeschreibung FROM fuehrungen WHERE zaehler = 40").toString(), QString("Klasse 7"));
    stempel("fuehrungen", 40, false);
    Meldungen::gezeigtLeeren();
    f->Gruppenteil->Ansprechpartnerloesen();
    QCOMPARE(meldungen(), QString());
    QVERIFY(wert("SELECT ansprechpartnernr FROM fuehrungen WHERE zaehler = 40").isNull());
    QCOMPARE(wert("SELECT gruppenbeschreibung FROM fuehrungen WHERE zaehler = 40").toString(), QString("Klasse 7"));
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT gruppenbeschreibung FROM fuehrungen WHERE zaehler = 40").toString(), QString("Klasse 8"));
    QVERIFY(historie("fuehrungen", 40).contains("gruppenbeschreibung"));
    stempel("fuehrungen", 40, true);
  }

  // What this session stored before a conflict still counts as a change after it: the close
  // stamps the tour and ends its reservation.
  void gespeicherteAenderungZaehlt() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    f->Gruppenteil->Ansprechpartnerloesen();  // stored at once
    QVERIFY(wert("SELECT ansprechpartnernr FROM fuehrungen WHERE zaehler = 40").isNull());
    textSetzen(f->Bemerkungenmemo, "Aufzug");
    dort("fuehrungen", 40, "bemerkungen = 'Treppe', bemerkungen2 = 'neu'");
    QVERIFY(!f->Schliessenpruefen());
    Meldungen::gezeigtLeeren();
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    stempel("fuehrungen", 40, true);
    QVERIFY(wert("SELECT reserviertbis FROM fuehrungen WHERE zaehler = 40").isNull());
    QCOMPARE(wert("SELECT bemerkungen2 FROM fuehrungen WHERE zaehler = 40").toString(), QString("neu"));
  }

  // An entry kept after a conflict survives a reload of the same tour (the calendar, the planning
  // or a split part read the tour again): the close stores it, checked and recorded.
  void behalteneEingabeUeberlebtNeuladen() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    textSetzen(f->Bemerkungenmemo, "Aufzug");
    dort("fuehrungen", 40, "bemerkungen = 'Treppe'");
    QVERIFY(!f->Schliessenpruefen());
    QCOMPARE(textVon(f->Bemerkungenmemo), QString("Aufzug"));
    QVERIFY(f->Fuehrungneuladen());
    QCOMPARE(textVon(f->Bemerkungenmemo), QString("Aufzug"));
    Meldungen::gezeigtLeeren();
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = 40").toString(), QString("Aufzug"));
    QCOMPARE(wert("SELECT CONCAT(feldwert, '>', neuerfeldwert) FROM nutzerhistorie WHERE nutzer = 'anna' AND LOWER(feldname) = 'bemerkungen'").toString(),
             QString("Treppe>Aufzug"));
    stempel("fuehrungen", 40, true);
  }

  // A store before the close (the guide grid's "alle Guides anzeigen") is this user's write: stamped
  // and recorded at once. When the other workstation saves after it and this form closes without
  // a further entry, the stamp stays the other's; a reservation the other already ended is no
  // change of this user's.
  void speichernVorDemSchliessen() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    textSetzen(f->Gruppenbeschreibungedit, "Klasse 7e");
    f->Guides->AlleGuidescheckbox->click();
    QCOMPARE(wert("SELECT gruppenbeschreibung FROM fuehrungen WHERE zaehler = 40").toString(), QString("Klasse 7e"));
    QCOMPARE(historie("fuehrungen", 40), QStringList{"gruppenbeschreibung"});
    stempel("fuehrungen", 40, true);
    dort("fuehrungen", 40, "bemerkungen2 = 'Bert', reserviertbis = NULL");
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(historie("fuehrungen", 40), QStringList{"gruppenbeschreibung"});
    stempel("fuehrungen", 40, false);
    QCOMPARE(wert("SELECT bemerkungen2 FROM fuehrungen WHERE zaehler = 40").toString(), QString("Bert"));
  }

  // "Eingabe abbrechen?" answered yes after a store before the close: what was stored stays
  // recorded.
  void abbruchNachSpeichernBleibtVerzeichnet() {
    TESTDATENBANK(m_db);
    QVERIFY(v().aendern("UPDATE fuehrungen SET guidenr = NULL WHERE zaehler = 40") == 1);
    const auto f = oeffnen(40);
    textSetzen(f->Gruppenbeschreibungedit, "Klasse 7e");
    f->Guides->AlleGuidescheckbox->click();
    QVERIFY(f->Schliessenpruefen());  // "Es wurden keine Guidedaten angegeben. Eingabe abbrechen?" → Ja
    QVERIFY(f->abbruch);
    QCOMPARE(wert("SELECT gruppenbeschreibung FROM fuehrungen WHERE zaehler = 40").toString(), QString("Klasse 7e"));
    QCOMPARE(historie("fuehrungen", 40), QStringList{"gruppenbeschreibung"});
  }

  // What was typed for the tour's address is recorded when another address is linked.
  void adresswechselVerzeichnetEingaben() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    textSetzen(f->Gruppenteil->Faxedit, "030 99");
    adresseWaehlen(1);
    f->Gruppenteil->Gruppenlisteoeffnen();
    QCOMPARE(f->Gruppe.alsInt("zaehler"), 1);
    QCOMPARE(wert("SELECT faxdienst FROM gruppen WHERE zaehler = 10").toString(), QString("030 99"));
    QCOMPARE(historie("gruppen", 10), QStringList{"faxdienst"});
    stempel("gruppen", 10, true);
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(historie("gruppen", 10), QStringList{"faxdienst"});
    QCOMPARE(historie("gruppen", 1), QStringList());
  }

  // A change that no column of the tour holds (a single visitor) still counts after a merged
  // conflict: the close ends the reservation and stamps the tour.
  void aenderungOhneSpalteNachKonflikt() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    adresseWaehlen(1);
    f->Besucher->Besucherhinzufuegen();
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungeneinzelbesucher WHERE fuehrung = 40").toInt(), 1);
    textSetzen(f->Gruppenteil->Telefonedit, "030 8000");
    textSetzen(f->Bemerkungenmemo, "Aufzug");
    dort("fuehrungen", 40, "bemerkungen = 'Treppe'");
    QVERIFY(!f->Schliessenpruefen());
    QVERIFY(f->Datengeaendert);
    Meldungen::gezeigtLeeren();
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QVERIFY(wert("SELECT reserviertbis FROM fuehrungen WHERE zaehler = 40").isNull());
    stempel("fuehrungen", 40, true);
  }

  // The other workstation ended the reservation already: this user's close writes no history row
  // for it and keeps the stamp where nothing else is stored.
  void reservierungAnderswoBeendet() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    dort("fuehrungen", 40, "preis = 7, reserviertbis = NULL");
    f->Gruppenteil->Ansprechpartnerloesen();
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QVERIFY(!historie("fuehrungen", 40).contains("reserviertbis"));
    QCOMPARE(wert("SELECT preis FROM fuehrungen WHERE zaehler = 40").toDouble(), 7.0);
  }

  // An address without a value for its flags shows the defaults; opening and closing the tour
  // writes nothing to it.
  void adressflaggenOhneWert() {
    TESTDATENBANK(m_db);
    QCOMPARE(v().aendern("UPDATE gruppen SET institution = NULL, datennichtweiterverarbeit = NULL WHERE zaehler = 10"), 1);
    const auto f = oeffnen(40);
    QVERIFY(f->Gruppe.alsBool("institution"));
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QVERIFY(wert("SELECT institution FROM gruppen WHERE zaehler = 10").isNull());
    QVERIFY(wert("SELECT datennichtweiterverarbeit FROM gruppen WHERE zaehler = 10").isNull());
    QCOMPARE(wert("SELECT letzteaenderungvon FROM gruppen WHERE zaehler = 10").toString(), QString("Alt"));
    QCOMPARE(historie("gruppen", 10), QStringList());
  }

  // Both moved the start to another day: this user's start stays, end and arrival follow its day,
  // and the message names what the next save stores there.
  void datumskonflikt() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    dort("fuehrungen", 40, "von = '2026-06-11 10:00', bis = '2026-06-11 11:00', ankunft = '2026-06-11 10:00'");
    f->Dateedit1->setDate(QDate(2026, 6, 9));
    // The guide grid stores the new start at once and meets the other workstation's change.
    QVERIFY2(meldungen().contains("Bis: 11.06.2026 11:00 (Ihre Eingabe: 09.06.2026 11:00)"), qPrintable(meldungen()));
    QCOMPARE(f->Fuehrung.alsDatumZeit("bis"), QDateTime(QDate(2026, 6, 9), QTime(11, 0)));
    QCOMPARE(f->Dateedit2->date(), QDate(2026, 6, 9));
    Meldungen::gezeigtLeeren();
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT CONCAT_WS('|', von, bis, ankunft) FROM fuehrungen WHERE zaehler = 40").toString(),
             QString("2026-06-09 10:00:00|2026-06-09 11:00:00|2026-06-09 10:00:00"));
  }

  // "Ja" carries every master column of this tour to the other parts and, with new times, starts
  // every part here and ends it after its own topic; a column another workstation changed in a
  // part since stays, named by the part's booking number.
  void splittUebertraegtStammdaten_data() {
    QTest::addColumn<QString>("dortTeil42");
    QTest::newRow("eine Workstation") << "";
    QTest::newRow("Zeit dort geändert") << "von = '2026-06-11 14:00', bis = '2026-06-11 15:00', buchungsnr = 'B-42'";
  }
  void splittUebertraegtStammdaten() {
    TESTDATENBANK(m_db);
    QFETCH(QString, dortTeil42);
    QCOMPARE(v().aendern("UPDATE fuehrungen SET bemerkungen2 = 'Rampe' WHERE zaehler = 41"), 1);
    const auto f = oeffnen(41);
    if (!dortTeil42.isEmpty())
      dort("fuehrungen", 42, dortTeil42);
    textSetzen(f->beginnzeitbox->lineEdit(), "09:30");
    textSetzen(f->endezeitbox->lineEdit(), "12:00");
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT CONCAT_WS('|', von, bis) FROM fuehrungen WHERE zaehler = 41").toString(),
             QString("2026-06-11 09:30:00|2026-06-11 10:30:00"));
    QCOMPARE(wert("SELECT bemerkungen2 FROM fuehrungen WHERE zaehler = 42").toString(), QString("Rampe"));
    QCOMPARE(historie("fuehrungen", 42).contains("bemerkungen2"), true);
    stempel("fuehrungen", 42, true);
    if (dortTeil42.isEmpty()) {
      QCOMPARE(wert("SELECT CONCAT_WS('|', von, bis) FROM fuehrungen WHERE zaehler = 42").toString(),
               QString("2026-06-11 09:30:00|2026-06-11 10:30:00"));
      QVERIFY2(!meldungen().contains("nicht überschrieben"), qPrintable(meldungen()));
    } else {
      QCOMPARE(wert("SELECT CONCAT_WS('|', von, bis) FROM fuehrungen WHERE zaehler = 42").toString(),
               QString("2026-06-11 14:00:00|2026-06-11 15:00:00"));
      QVERIFY2(meldungen().contains("Buchungsnr. B-42 (11.06.2026 14:00): Termin: 11.06.2026 14:00"), qPrintable(meldungen()));
    }
  }

  // "Teilnehmerdetails" for all parts writes each part as this user's save; a part whose counts
  // the other workstation changed meanwhile keeps them and is named.
  void teilnehmerdetailsAlleTeile_data() {
    QTest::addColumn<bool>("dortGeaendert");
    QTest::newRow("unverändert") << false;
    QTest::newRow("dort geändert") << true;
  }
  void teilnehmerdetailsAlleTeile() {
    TESTDATENBANK(m_db);
    QFETCH(bool, dortGeaendert);
    const auto f = oeffnen(41);
    if (dortGeaendert)
      dort("fuehrungen", 42, "zuzahlendeteilnehmer = 25, teilnehmerzahl = 25");
    beimZeigen<TTeilnehmerdetails>([](TTeilnehmerdetails *d) {
      d->splitt->setChecked(true);
      d->zEdit->setValue(60);
      d->eEdit->setValue(0);
      d->fEdit->setValue(0);
      d->OKButton->click();
    });
    f->Teilnehmerdetailsanzeigen();
    QCOMPARE(wert("SELECT zuzahlendeteilnehmer FROM fuehrungen WHERE zaehler = 41").toInt(), 30);
    QCOMPARE(wert("SELECT zuzahlendeteilnehmer FROM fuehrungen WHERE zaehler = 42").toInt(), dortGeaendert ? 25 : 30);
    if (dortGeaendert) {
      QVERIFY2(meldungen().contains("Alt (11.06.2026 11:00): "), qPrintable(meldungen()));
      stempel("fuehrungen", 42, false);
      QCOMPARE(historie("fuehrungen", 42), QStringList());
    } else {
      QVERIFY(historie("fuehrungen", 42).contains("zuzahlendeteilnehmer"));
      stempel("fuehrungen", 42, true);
    }
    QVERIFY(historie("fuehrungen", 41).contains("zuzahlendeteilnehmer"));
    stempel("fuehrungen", 41, true);
  }
};

QTEST_MAIN(TestZweiplatzFuehrung)
#include "tst_zweiplatzfuehrung.moc"
