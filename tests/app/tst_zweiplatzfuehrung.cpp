#include "Testdatenbank.h"
#include "addresses/Gruppendatensatzbereinigungen.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Zeilenstand.h"
#include "core/Konfiguration.h"
#include "core/Zeilenloeschen.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrungbesucher.h"
#include "tours/Fuehrunggruppe.h"
#include "tours/Fuehrungguides.h"
#include "tours/Fuehrungraeume.h"
#include "tours/Raumbelegungskopien.h"
#include "tours/Teilnehmerdetails.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "Eingabe.h"
#include "Fremdsitzung.h"
#include "Modaldialog.h"
#include "Verbindungsschnitt.h"
#include "platform/Datensatz.h"

#include <memory>
#include <optional>

namespace {

// 10 June 2026; the other workstation saved at 07:30, this one saves at 08:00. Tours 41 and 42
// are the two parts of a split tour.
const char *kFixture = R"SQL(
DELETE FROM fuehrungen; DELETE FROM gruppen; DELETE FROM nutzerhistorie; DELETE FROM themen; DELETE FROM guides;
DELETE FROM guidethemen; DELETE FROM guidefuehrungen; DELETE FROM guideanfragenabsagen; DELETE FROM fuehrungenraeume; DELETE FROM raumbelegungen; DELETE FROM fuehrungeneinzelbesucher;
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

const QDateTime kDort = Wandzeit(QDate(2026, 6, 10), QTime(7, 30));
const QDateTime kHier = Wandzeit(QDate(2026, 6, 10), QTime(8, 0));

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
  // The row is not stamped in this user's name (the fixture's or the other workstation's stamp).
  void nichtGestempelt(const QString &tabelle, int zaehler) {
    QVERIFY(wert(QStringLiteral("SELECT letzteaenderungvon FROM %1 WHERE zaehler = ?").arg(tabelle), {zaehler}).toString() != "Anna Admin");
  }
  std::unique_ptr<TFuehrungen> oeffnen(int fuehrung) {
    auto f = std::make_unique<TFuehrungen>(fuehrung);
    f->resize(1280, 800);
    f->show();
    QApplication::processEvents();
    return f;
  }
  QString meldungen() const { return Meldungen::gezeigt().join(" | "); }
  // "Teilnehmerdetails", when it shows next: 60 paying participants shared over all parts.
  static void sechzigAufAlleTeile() {
    beimZeigen<TTeilnehmerdetails>([](TTeilnehmerdetails *d) {
      d->splitt->setChecked(true);
      d->zEdit->setValue(60);
      d->eEdit->setValue(0);
      d->fEdit->setValue(0);
      d->OKButton->click();
    });
  }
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
    if (!hinweis)
      QCOMPARE(wert("SELECT gruppenbeschreibung FROM fuehrungen WHERE zaehler = 42").toString(), QString("Chor"));
    // What was carried over is posted plain: the part keeps its stamp and gets no history row.
    QCOMPARE(historie("fuehrungen", 42), QStringList());
    stempel("fuehrungen", 42, false);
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

  // The close stores and records every entry, and stamps the tour where an entry marks it as
  // changed: the remarks do, the booking number does not.
  void eingabeStempeltWennGeaendert_data() {
    QTest::addColumn<QString>("spalte");
    QTest::addColumn<bool>("gestempelt");
    QTest::newRow("Buchungsnummer") << "buchungsnr" << false;
    QTest::newRow("Bemerkungen") << "bemerkungen" << true;
  }
  void eingabeStempeltWennGeaendert() {
    TESTDATENBANK(m_db);
    QFETCH(QString, spalte);
    QFETCH(bool, gestempelt);
    const auto f = oeffnen(40);
    textSetzen(spalte == "buchungsnr" ? static_cast<QWidget *>(f->Buchungsnredit) : f->Bemerkungenmemo, "B-4711");
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert(QStringLiteral("SELECT %1 FROM fuehrungen WHERE zaehler = 40").arg(spalte)).toString(), QString("B-4711"));
    QVERIFY(historie("fuehrungen", 40).contains(spalte));
    QCOMPARE(historie("fuehrungen", 40).contains("letzteaenderungvon"), gestempelt);
    if (gestempelt) {
      stempel("fuehrungen", 40, true);
    } else {
      QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 40").toString(), QString("Alt"));
      QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT letzteaenderung FROM fuehrungen WHERE zaehler = 40")), Wandzeit(QDate(2026, 1, 1), QTime(8, 0)));
    }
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
    // The status line tells of the store at once.
    QVERIFY2(f->Statuspanel[3]->text().endsWith("letzte Änderung am 10.06.2026 um 08:00 von Anna Admin"), qPrintable(f->Statuspanel[3]->text()));
    dort("fuehrungen", 40, "bemerkungen2 = 'Bert', reserviertbis = NULL");
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    // The other workstation's change is not recorded here; the user changed the tour in this
    // opening, so the close stamps it.
    QCOMPARE(historie("fuehrungen", 40), QStringList{"gruppenbeschreibung"});
    stempel("fuehrungen", 40, true);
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

  // An address without a value for its flags takes the defaults (institution yes, no further
  // processing no) when the tour is opened: posted plain, without a stamp and without a history
  // row, so that filters on the flags find it.
  void adressflaggenOhneWert() {
    TESTDATENBANK(m_db);
    QCOMPARE(v().aendern("UPDATE gruppen SET institution = NULL, datennichtweiterverarbeit = NULL WHERE zaehler = 10"), 1);
    const auto f = oeffnen(40);
    QVERIFY(f->Gruppe.alsBool("institution"));
    QCOMPARE(wert("SELECT CONCAT(institution, datennichtweiterverarbeit) FROM gruppen WHERE zaehler = 10").toString(), QString("10"));
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT CONCAT(institution, datennichtweiterverarbeit) FROM gruppen WHERE zaehler = 10").toString(), QString("10"));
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
    QCOMPARE(f->Fuehrung.alsDatumZeit("bis"), Wandzeit(QDate(2026, 6, 9), QTime(11, 0)));
    QCOMPARE(f->Dateedit2->date(), QDate(2026, 6, 9));
    // The grid shown again through the conflict lists each guide once.
    int zeilen = 0;
    for (int r = f->Guides->Grid1->FixedRows(); r < f->Guides->Grid1->RowCount(); ++r)
      zeilen += f->Guides->guideInZeile(r) == 2;
    QCOMPARE(zeilen, 1);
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
    // The other parts are posted plain.
    QCOMPARE(historie("fuehrungen", 42), QStringList());
    nichtGestempelt("fuehrungen", 42);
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

  // "Teilnehmerdetails" for all parts posts each part plain; a part whose counts the other
  // workstation changed meanwhile keeps them and is named. The close records this tour's counts
  // and stamps nothing for them.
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
    sechzigAufAlleTeile();
    f->Teilnehmerdetailsanzeigen();
    QCOMPARE(wert("SELECT zuzahlendeteilnehmer FROM fuehrungen WHERE zaehler = 41").toInt(), 30);
    QCOMPARE(wert("SELECT zuzahlendeteilnehmer FROM fuehrungen WHERE zaehler = 42").toInt(), dortGeaendert ? 25 : 30);
    if (dortGeaendert)
      QVERIFY2(meldungen().contains("Alt (11.06.2026 11:00): "), qPrintable(meldungen()));
    for (int teil : {41, 42}) {
      QCOMPARE(historie("fuehrungen", teil), QStringList());
      nichtGestempelt("fuehrungen", teil);
    }
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QVERIFY(historie("fuehrungen", 41).contains("zuzahlendeteilnehmer"));
    nichtGestempelt("fuehrungen", 41);
    QCOMPARE(historie("fuehrungen", 42), QStringList());
  }
  // Another workstation deletes a part while "Teilnehmerdetails" writes all parts: the parts it
  // found stay locked until its write ends, so every count goes in whole and the delete follows.
  void teilnehmerdetailsTeilGeloescht() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(41);
    sechzigAufAlleTeile();
    Fremdsitzung andere(m_db.daten());
    bool gesendet = false;
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &sql) {
      if (!gesendet && &wer == &m_modul.Connection && sql.startsWith("SELECT * FROM `fuehrungen`") && sql.contains("FOR UPDATE")) {
        gesendet = true;
        andere.senden("DELETE FROM fuehrungen WHERE zaehler = 42");
        QThread::msleep(300);
      }
    });
    f->Teilnehmerdetailsanzeigen();
    TVerbindung::beobachterSetzen({});
    QVERIFY(gesendet);
    QVERIFY(andere.warten());
    QCOMPARE(andere.fehler(), QStringList());
    QCOMPARE(meldungen(), QString());
    QCOMPARE(wert("SELECT zuzahlendeteilnehmer FROM fuehrungen WHERE zaehler = 41").toInt(), 30);
    nichtGestempelt("fuehrungen", 41);
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 42").toInt(), 0);
  }
  // --- One recorded write -------------------------------------------------------------------

  // The server ends the close's transaction with a deadlock (the other workstation holds the
  // tour and then writes the same address): nothing of the close stays, neither the address nor
  // the tour, its stamp or a history row, and the user keeps every entry and is told to try again.
  void verklemmungImSchliessen() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    textSetzen(f->Gruppenteil->Telefonedit, "030 8000");
    textSetzen(f->Bemerkungenmemo, "Aufzug");
    Fremdsitzung andere(m_db.daten());
    andere.senden("START TRANSACTION");
    andere.senden("INSERT INTO herkunft (herkunft) VALUES ('a'), ('b'), ('c'), ('d'), ('e')");
    andere.senden("UPDATE fuehrungen SET bemerkungen2 = 'dort' WHERE zaehler = 40");
    QVERIFY(andere.warten());
    // Just before this close reads the tour, the other one writes the address this close holds.
    bool gesendet = false;
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &sql) {
      if (!gesendet && &wer == &m_modul.Connection && sql.startsWith("SELECT * FROM `fuehrungen`") && sql.contains("FOR UPDATE")) {
        gesendet = true;
        andere.senden("UPDATE gruppen SET handydienst = '0170 dort' WHERE zaehler = 10");
        QThread::msleep(300);
      }
    });
    const bool geschlossen = f->Schliessenpruefen();
    TVerbindung::beobachterSetzen({});
    andere.senden("COMMIT");
    QVERIFY(andere.warten());
    QCOMPARE(andere.fehler(), QStringList());
    QVERIFY(!geschlossen);
    QCOMPARE(meldungen(), TTabelle::meldungGesperrt());
    QVERIFY(wert("SELECT teldienst FROM gruppen WHERE zaehler = 10").toString() != "030 8000");
    QCOMPARE(wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = 40").toString(), QString("Rampe"));
    QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 40").toString(), QString("Alt"));
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE nutzer = 'anna'").toInt(), 0);
    QCOMPARE(textVon(f->Bemerkungenmemo), QString("Aufzug"));
    QCOMPARE(f->Gruppenteil->Telefonedit->text(), QString("030 8000"));
    // Tried again, it goes through whole.
    Meldungen::gezeigtLeeren();
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT CONCAT(bemerkungen, '|', bemerkungen2) FROM fuehrungen WHERE zaehler = 40").toString(), QString("Aufzug|dort"));
    QCOMPARE(wert("SELECT CONCAT(teldienst, '|', handydienst) FROM gruppen WHERE zaehler = 10").toString(), QString("030 8000|0170 dort"));
    QVERIFY(historie("fuehrungen", 40).contains("bemerkungen"));
    QCOMPARE(historie("gruppen", 10), QStringList{"teldienst"});
    stempel("fuehrungen", 40, true);
  }

  // The connection is cut at each statement of the close in turn: every time the close is stored
  // whole (entries, stamps, history of the tour and its address) or not at all, and the user is
  // told which.
  void schnittImSchliessen() {
    TESTDATENBANK(m_db);
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) {
      if (a.text.contains("Trotzdem schließen?"))
        return Antwort::Nein;
      return a.art == Meldungsart::Information || a.art == Meldungsart::Fehler ? Antwort::Ok : Antwort::Ja;
    });
    for (int halt = 1;; ++halt) {
      QVERIFY(m_db.sqlLaden(kFixture));
      Meldungen::gezeigtLeeren();
      const auto f = oeffnen(40);
      textSetzen(f->Gruppenteil->Telefonedit, "030 8000");
      textSetzen(f->Bemerkungenmemo, "Aufzug");
      textSetzen(f->Gruppenbeschreibungedit, "Klasse 8");
      bool geschnitten = false, geschlossen = false;
      {
        Verbindungsschnitt schnitt(m_modul.Connection, v(), halt);
        geschlossen = f->Schliessenpruefen();
        geschnitten = schnitt.geschnitten();
      }
      const QString was = QStringLiteral("Anweisung %1: %2").arg(halt).arg(meldungen());
      const bool tour = wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = 40").toString() == "Aufzug";
      const QStringList eintraege{wert("SELECT gruppenbeschreibung FROM fuehrungen WHERE zaehler = 40").toString(),
                                  wert("SELECT teldienst FROM gruppen WHERE zaehler = 10").toString(),
                                  wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 40").toString(),
                                  wert("SELECT letzteaenderungvon FROM gruppen WHERE zaehler = 10").toString(),
                                  historie("fuehrungen", 40).join(","), historie("gruppen", 10).join(",")};
      if (tour) {
        QVERIFY2(geschlossen, qPrintable(was));
        QCOMPARE(eintraege, (QStringList{"Klasse 8", "030 8000", "Anna Admin", "Anna Admin",
                                         "bemerkungen,letzteaenderungvon,gruppenbeschreibung,reserviertbis", "teldienst"}));
      } else {
        QVERIFY2(!geschlossen, qPrintable(was));
        QVERIFY2(meldungen().contains("Trotzdem schließen?"), qPrintable(was));
        QCOMPARE(eintraege, (QStringList{"Klasse 7", "030 1", "Alt", "Alt", "", ""}));
        QCOMPARE(textVon(f->Bemerkungenmemo), QString("Aufzug"));
      }
      if (!geschnitten)
        break;
    }
  }

  // The same for "Teilnehmerdetails" over all parts of a split tour: all parts with their total
  // prices, or nothing; posted plain either way.
  void schnittInTeilnehmerdetails() {
    TESTDATENBANK(m_db);
    for (int halt = 1;; ++halt) {
      QVERIFY(m_db.sqlLaden(kFixture));
      Meldungen::gezeigtLeeren();
      const auto f = oeffnen(41);
      sechzigAufAlleTeile();
      bool geschnitten = false;
      {
        Verbindungsschnitt schnitt(m_modul.Connection, v(), halt);
        f->Teilnehmerdetailsanzeigen();
        geschnitten = schnitt.geschnitten();
      }
      const QString was = QStringLiteral("Anweisung %1: %2").arg(halt).arg(meldungen());
      const QString stand = wert("SELECT GROUP_CONCAT(CONCAT_WS('/', zaehler, zuzahlendeteilnehmer, gesamtpreisspalte, letzteaenderungvon) "
                                 "ORDER BY zaehler) FROM fuehrungen WHERE zaehler IN (41, 42)")
                                .toString();
      const QString zeilen = historie("fuehrungen", 41).join(",") + ";" + historie("fuehrungen", 42).join(",");
      QCOMPARE(zeilen, QString(";"));
      if (stand.startsWith("41/30")) {
        QCOMPARE(stand, QString("41/30/150.00/Alt,42/30/150.00/Alt"));
        QCOMPARE(f->Fuehrung.alsInt("zuzahlendeteilnehmer"), 30);
      } else {
        QVERIFY2(geschnitten, qPrintable(was));
        QCOMPARE(stand, QString("41/20/100.00/Alt,42/20/100.00/Alt"));
        QVERIFY2(!meldungen().isEmpty(), qPrintable(was));
        QCOMPARE(f->Fuehrung.alsInt("zuzahlendeteilnehmer"), 20);
      }
      if (!geschnitten)
        break;
    }
  }

  // Writes outside the form: a room booking deleted in the planner empties the tour's key plain
  // (no stamp, no history row); so does removing a contact's link in the address editor.
  void schreibenAusserhalbDesFormulars() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO raumbelegungen (zaehler, von, bis) VALUES (7, '2026-06-10 10:00', '2026-06-10 11:00');"
                          "UPDATE fuehrungen SET raumbelegungszaehler = 7 WHERE zaehler = 40;"
                          "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (40, 7);"));
    QVERIFY(Zeilenloeschenwiejetzt(m_modul.Connection, QStringLiteral("raumbelegungen"), {7}).ok);
    QVERIFY(wert("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 40").isNull());
    QCOMPARE(historie("fuehrungen", 40), QStringList());
    nichtGestempelt("fuehrungen", 40);

    TGruppenstammdaten2 adresse(nullptr, 10);
    QVERIFY(adresse.geladen());
    adresse.ansprechpartnerLoesen();  // "Ansprechpartnerverknüpfung wirklich löschen?" → Ja
    QVERIFY(wert("SELECT ansprechpartnervon FROM gruppen WHERE zaehler = 12").isNull());
    QCOMPARE(historie("gruppen", 12), QStringList());
    nichtGestempelt("gruppen", 12);
  }

  // The links of contacts, the connection cut at each statement in turn: a link removed in the
  // list, a contact chosen from the address list (with the business data it takes over) and the
  // link removed on the contact's "Details" page (with what the user typed there) go in whole or
  // not at all. A link set from another row is posted plain: no history row and no stamp for it;
  // the link removed on the contact's own "Details" page is the user's entry, recorded.
  void schnittAnsprechpartnerverknuepfung_data() {
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<int>("kontakt");
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<QString>("nachher");
    // ansprechpartnervon | letzteaenderungvon | abteilung | teldienst | history fields
    QTest::newRow("Verknüpfung in der Liste gelöscht") << "lösen" << 12 << "10|Alt|||" << "leer|Alt|||";
    QTest::newRow("aus Liste gewählt") << "Liste" << 1 << "leer|Alt|||" << "10|Alt||030 1|";
    QTest::newRow("Verknüpfung auf Details gelöscht") << "Details" << 12 << "10|Alt|||"
                                                      << "leer|Anna Admin|Sekretariat||abteilung,ansprechpartnervon";
  }
  void schnittAnsprechpartnerverknuepfung() {
    TESTDATENBANK(m_db);
    QFETCH(QString, aktion);
    QFETCH(int, kontakt);
    QFETCH(QString, vorher);
    QFETCH(QString, nachher);
    const auto stand = [&] {
      return wert("SELECT CONCAT_WS('|', IFNULL(ansprechpartnervon, 'leer'), letzteaenderungvon, IFNULL(abteilung, ''), "
                  "IFNULL(teldienst, '')) FROM gruppen WHERE zaehler = ?",
                  {kontakt})
                 .toString() +
             "|" + historie("gruppen", kontakt).join(",");
    };
    for (int halt = 1;; ++halt) {
      QVERIFY(m_db.sqlLaden(kFixture));
      QCOMPARE(stand(), vorher);
      TGruppenstammdaten2 adresse(nullptr, aktion == "Details" ? 12 : 10);
      QVERIFY(adresse.geladen());
      std::optional<Verbindungsschnitt> schnitt;
      if (aktion == "lösen") {
        schnitt.emplace(m_modul.Connection, v(), halt);
        adresse.ansprechpartnerLoesen();  // "Ansprechpartnerverknüpfung wirklich löschen?" → Ja
      } else if (aktion == "Liste") {
        // Cut from the choice on.
        beimZeigen<TGruppenlisten2>([&](TGruppenlisten2 *l) {
          QVERIFY(l->positionieren(kontakt));
          schnitt.emplace(m_modul.Connection, v(), halt);
          l->uebernahmebutton->click();
        });
        adresse.ansprechpartnerAusListe();
      } else {
        adresse.feldSetzen("abteilung", "Sekretariat");
        schnitt.emplace(m_modul.Connection, v(), halt);
        adresse.Verknuepfungloeschenbutton->click();
      }
      QVERIFY(schnitt);
      const bool geschnitten = schnitt->geschnitten();
      schnitt.reset();
      const QString was = QStringLiteral("Anweisung %1: %2").arg(halt).arg(stand());
      if (!geschnitten) {
        QVERIFY2(stand() == nachher, qPrintable(was));
        break;
      }
      QVERIFY2(stand() == vorher || stand() == nachher, qPrintable(was));
      // What did not go in was told.
      QVERIFY2(stand() == nachher || !meldungen().isEmpty(), qPrintable(was));
      Meldungen::gezeigtLeeren();
    }
  }

  // A room booking deleted outside the form, the connection cut at each statement in turn: the
  // booking, its links and the tour's emptied key go together or not at all.
  void schnittAusserhalbDesFormulars() {
    TESTDATENBANK(m_db);
    for (int halt = 1;; ++halt) {
      QVERIFY(m_db.sqlLaden(kFixture));
      QVERIFY(m_db.sqlLaden("INSERT INTO raumbelegungen (zaehler, von, bis) VALUES (7, '2026-06-10 10:00', '2026-06-10 11:00');"
                            "UPDATE fuehrungen SET raumbelegungszaehler = 7 WHERE zaehler = 40;"
                            "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (40, 7);"));
      bool geschnitten = false, ok = false;
      {
        Verbindungsschnitt schnitt(m_modul.Connection, v(), halt);
        ok = Zeilenloeschenwiejetzt(m_modul.Connection, QStringLiteral("raumbelegungen"), {7}).ok;
        geschnitten = schnitt.geschnitten();
      }
      const QString was = QStringLiteral("Anweisung %1").arg(halt);
      const QStringList stand{wert("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 7").toString(),
                              wert("SELECT COUNT(*) FROM fuehrungenraeume WHERE raumbuchung = 7").toString(),
                              wert("SELECT IFNULL(raumbelegungszaehler, 'leer') FROM fuehrungen WHERE zaehler = 40").toString(),
                              wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 40").toString(),
                              historie("fuehrungen", 40).join(",")};
      if (ok)
        QVERIFY2(stand == (QStringList{"0", "0", "leer", "Alt", ""}), qPrintable(was + ": " + stand.join("|")));
      else
        QVERIFY2(stand == (QStringList{"1", "1", "7", "Alt", ""}), qPrintable(was + ": " + stand.join("|")));
      if (!geschnitten) {
        QVERIFY2(ok, qPrintable(was));
        break;
      }
    }
  }

  // A store of the form's that fails inside its transaction tells of it once the transaction
  // ended: while the box stands open another workstation is not kept waiting on the tour.
  void meldungNachDerTransaktion() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO raumbelegungen (zaehler, von, bis) VALUES (7, '2026-06-10 10:00', '2026-06-10 11:00');"
                          "UPDATE fuehrungen SET raumbelegungszaehler = 7 WHERE zaehler = 40;"));
    const auto f = oeffnen(40);
    // Another workstation deletes the tour just before the room's delete reads it.
    bool geloescht = false;
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &sql) {
      if (!geloescht && &wer == &m_modul.Connection && sql.startsWith("SELECT raumbelegungszaehler FROM fuehrungen")) {
        geloescht = true;
        QCOMPARE(v().aendern("DELETE FROM fuehrungen WHERE zaehler = 40"), 1);
      }
    });
    int offen = -1;
    Meldungen::beantworterSetzen([&](const Meldungsanfrage &a) {
      if (a.text == TTabelle::meldungGeloescht())
        offen = m_modul.Connection.inTransaktion() ? 1 : 0;
      return a.art == Meldungsart::Information || a.art == Meldungsart::Fehler ? Antwort::Ok : Antwort::Ja;
    });
    f->Raeume->Hinweislink("loeschen");  // "Soll die Raumbelegung wirklich gelöscht werden?" → Ja
    TVerbindung::beobachterSetzen({});
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) {
      return a.art == Meldungsart::Information || a.art == Meldungsart::Fehler ? Antwort::Ok : Antwort::Ja;
    });
    QVERIFY(geloescht);
    QCOMPARE(offen, 0);
    QCOMPARE(Meldungen::gezeigt().count(TTabelle::meldungGeloescht()), 1);
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 7").toInt(), 1);
  }

  // A guide request ticked in the grid: its summary is posted at once, plain, so that neither a
  // cancelled input nor the next user's close writes it in anybody's name.
  void anfrageImGitter() {
    TESTDATENBANK(m_db);
    QCOMPARE(v().aendern("UPDATE fuehrungen SET guidenr = NULL WHERE zaehler = 40"), 1);
    {
      const auto f = oeffnen(40);
      f->Guides->AlleGuidescheckbox->click();
      const int zeile = f->Guides->zeileVonGuide(2);
      QVERIFY(zeile > 0);
      f->Guides->Checkboxklick(TFuehrungGuides::SpalteAnfrage, zeile, true);
      QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT letzteguideanfrage FROM fuehrungen WHERE zaehler = 40")), kHier);
      QVERIFY(f->Schliessenpruefen());  // "Es wurden keine Guidedaten angegeben. Eingabe abbrechen?" → Ja
    }
    QCOMPARE(historie("fuehrungen", 40), QStringList());
    QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 40").toString(), QString("Alt"));
    // The next user opens the tour and closes it: nothing of it is his.
    QCOMPARE(v().aendern("UPDATE fuehrungen SET guidenr = 2 WHERE zaehler = 40"), 1);
    Konfig.Benutzername = "bert";
    Konfig.vollstaendigerbenutzername = "Bert Berg";
    const auto f = oeffnen(40);
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE nutzer = 'bert' AND LOWER(feldname) IN "
                  "('letzteguideanfrage', 'absageguides')")
                 .toInt(),
             0);
  }

  // A split tour, "Ja" with new times: a part whose end another workstation changed keeps its
  // times and fee whole (no end before its start), and is named by the start it keeps.
  void splittZeitsatz() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(41);
    dort("fuehrungen", 42, "bis = '2026-06-11 12:30'");
    textSetzen(f->beginnzeitbox->lineEdit(), "14:00");
    textSetzen(f->endezeitbox->lineEdit(), "15:00");
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    // The meeting time moved with the start.
    QCOMPARE(wert("SELECT CONCAT_WS('|', von, bis, ankunft) FROM fuehrungen WHERE zaehler = 41").toString(),
             QString("2026-06-11 14:00:00|2026-06-11 15:00:00|2026-06-11 14:00:00"));
    QCOMPARE(wert("SELECT CONCAT_WS('|', von, bis, ankunft, honorar) FROM fuehrungen WHERE zaehler = 42").toString(),
             QString("2026-06-11 11:00:00|2026-06-11 12:30:00|2026-06-11 11:00:00|0.00"));
    QVERIFY2(meldungen().contains("Alt (11.06.2026 11:00): "), qPrintable(meldungen()));
    QVERIFY2(meldungen().contains("12:30"), qPrintable(meldungen()));
  }

  // A new date: the store before the close takes end and arrival to the new day with the start;
  // "Ja" takes every part's arrival there too, so that the next user who only opens a part
  // writes nothing in his name.
  void neuerTagGanzerSatz() {
    TESTDATENBANK(m_db);
    {
      const auto f = oeffnen(41);
      f->Dateedit1->setDate(QDate(2026, 6, 12));
      QCOMPARE(wert("SELECT CONCAT_WS('|', von, bis, ankunft) FROM fuehrungen WHERE zaehler = 41").toString(),
               QString("2026-06-12 10:00:00|2026-06-12 11:00:00|2026-06-12 10:00:00"));
      QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    }
    // The part's arrival keeps its distance to the part's own start.
    QCOMPARE(wert("SELECT CONCAT_WS('|', von, bis, ankunft) FROM fuehrungen WHERE zaehler = 42").toString(),
             QString("2026-06-12 10:00:00|2026-06-12 11:00:00|2026-06-12 10:00:00"));
    Konfig.Benutzername = "bert";
    Konfig.vollstaendigerbenutzername = "Bert Berg";
    const QVariant gestempelt = wert("SELECT letzteaenderung FROM fuehrungen WHERE zaehler = 42");
    Uhr::setzen(kHier.addSecs(3600));
    const auto f = oeffnen(42);
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE nutzer = 'bert'").toInt(), 0);
    QCOMPARE(wert("SELECT letzteaenderung FROM fuehrungen WHERE zaehler = 42"), gestempelt);
  }

  // "Teilnehmerdetails" on a tour that is not split: counts another workstation stored while the
  // dialog was open stay whole and are named; nothing is written in this user's name.
  void teilnehmerdetailsEigeneZahlen() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    beimZeigen<TTeilnehmerdetails>([this](TTeilnehmerdetails *d) {
      dort("fuehrungen", 40, "teilnehmerzahl = 25, zuzahlendeteilnehmer = 25, gesamtpreisspalte = 125");
      d->zEdit->setValue(30);
      d->OKButton->click();
    });
    f->Teilnehmerdetailsanzeigen();
    QCOMPARE(wert("SELECT CONCAT(teilnehmerzahl, '/', zuzahlendeteilnehmer) FROM fuehrungen WHERE zaehler = 40").toString(), QString("25/25"));
    QVERIFY2(meldungen().contains("nicht überschrieben"), qPrintable(meldungen()));
    QVERIFY2(meldungen().contains(": 25"), qPrintable(meldungen()));
    QCOMPARE(historie("fuehrungen", 40), QStringList());
    stempel("fuehrungen", 40, false);
    QCOMPARE(f->Fuehrung.alsInt("teilnehmerzahl"), 25);
    // Nothing of this user's was stored: the close stamps nothing and keeps the reservation.
    Meldungen::gezeigtLeeren();
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QVERIFY(!f->Datengeaendert);
    QCOMPARE(historie("fuehrungen", 40), QStringList());
    stempel("fuehrungen", 40, false);
    QCOMPARE(wert("SELECT reserviertbis FROM fuehrungen WHERE zaehler = 40").toDate(), QDate(2026, 6, 20));
  }

  // What the form derives when it opens (remarks cleaned of "<br>", an arrival from the start) is
  // posted plain: the tour keeps its stamp and gets no history row.
  void oeffnenAbgeleitetOhneStempel() {
    TESTDATENBANK(m_db);
    QCOMPARE(v().aendern("UPDATE fuehrungen SET bemerkungen = '<br>Zeile 1<br>Zeile 2', ankunft = NULL WHERE zaehler = 40"), 1);
    const auto f = oeffnen(40);
    QCOMPARE(wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = 40").toString(), QString("Zeile 1\rZeile 2"));
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT ankunft FROM fuehrungen WHERE zaehler = 40")), Wandzeit(QDate(2026, 6, 10), QTime(10, 0)));
    QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 40").toString(), QString("Alt"));
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 40").toString(), QString("Alt"));
    QCOMPARE(historie("fuehrungen", 40), QStringList());
  }

  // A request ticked in the grid and the form closed: the close records the summary it posted,
  // and the reservation it ends, in this user's name; a summary alone stamps nothing.
  void anfrageImGitterImSchliessen() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    const int zeile = f->Guides->zeileVonGuide(2);
    QVERIFY(zeile > 0);
    f->Guides->Checkboxklick(TFuehrungGuides::SpalteAnfrage, zeile, true);
    QCOMPARE(historie("fuehrungen", 40), QStringList());
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(historie("fuehrungen", 40), (QStringList{"letzteguideanfrage", "reserviertbis"}));
    QVERIFY(wert("SELECT reserviertbis FROM fuehrungen WHERE zaehler = 40").isNull());
    QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 40").toString(), QString("Alt"));
  }

  // A field typed and typed back: the form counts as changed and the close ends the
  // reservation, so it stamps the tour too, and records the reservation's end.
  void geaendertOhneEingabeStempelt() {
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    textSetzen(f->Gruppenbeschreibungedit, "Klasse 8");
    textSetzen(f->Gruppenbeschreibungedit, "Klasse 7");
    QVERIFY(f->Datengeaendert);
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QVERIFY(wert("SELECT reserviertbis FROM fuehrungen WHERE zaehler = 40").isNull());
    QCOMPARE(historie("fuehrungen", 40), (QStringList{"letzteaenderungvon", "reserviertbis"}));
    stempel("fuehrungen", 40, true);
  }

  // A routine of the form posts columns at once (participant details, a room booking linked or
  // deleted): it ends no reservation and stamps nothing, as a count typed into the form does
  // not end it; the close records the column as this user's change, and the caller learns that
  // the tour changed.
  void direktesSpeichern_data() {
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<QString>("spalte");
    QTest::newRow("Teilnehmerdetails") << "teilnehmerdetails" << "zuzahlendeteilnehmer";
    QTest::newRow("hier löschen") << "hinweislink" << "raumbelegungszaehler";
    QTest::newRow("Raum in der Liste gelöscht") << "raumliste" << "raumbelegungszaehler";
    QTest::newRow("neue Raumbelegung") << "neu" << "raumbelegungszaehler";
    QTest::newRow("Teilnehmeranzahl getippt") << "getippt" << "teilnehmerzahl";
    QTest::newRow("Honorarmittel gewählt") << "honorarmittel" << "honorarmittelzaehler";
  }
  void direktesSpeichern() {
    TESTDATENBANK(m_db);
    QFETCH(QString, aktion);
    QFETCH(QString, spalte);
    QVERIFY(m_db.sqlLaden("DELETE FROM raeume; INSERT INTO raeume (zaehler, bezeichnung) VALUES (1, 'Gartensaal');"
                          "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES (7, 1, '2026-06-10 10:00', '2026-06-10 11:00'), "
                          "(8, 1, '2026-06-10 10:00', '2026-06-10 11:00');"
                          "UPDATE fuehrungen SET raumbelegungszaehler = 7 WHERE zaehler = 40;"
                          "INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (40, 7);"));
    if (aktion == "neu")
      QCOMPARE(v().aendern("UPDATE fuehrungen SET raumbelegungszaehler = NULL WHERE zaehler = 40"), 1);
    Raumplanungsfenstersetzen([](QWidget *, const TRaumplanungsauftrag &) { return 8; });
    Konfig.benutzerraeumeschreiben = true;
    Konfig.FuehrungHonorarmittelanzeigen = true;
    QVERIFY(m_db.sqlLaden("DELETE FROM honorarmittel; INSERT INTO honorarmittel (zaehler, honorarmittel) VALUES (3, 'Stiftung')"));
    const QDateTime stempel = wert("SELECT letzteaenderung FROM fuehrungen WHERE zaehler = 40").toDateTime();
    const QString lesen = QStringLiteral("SELECT IFNULL(%1, 'leer') FROM fuehrungen WHERE zaehler = 40").arg(spalte);
    const QString vorher = wert(lesen).toString();
    const auto f = oeffnen(40);
    const auto waehlen = [](QComboBox *box, const QString &text) {
      const int i = box->findText(text);
      QVERIFY2(i >= 0, qPrintable(text));
      box->setCurrentIndex(i);
      emit box->activated(i);
    };
    if (aktion == "honorarmittel") {
      waehlen(f->Honorarmittelbox, "Stiftung");
    } else if (aktion == "teilnehmerdetails") {
      beimZeigen<TTeilnehmerdetails>([](TTeilnehmerdetails *d) {
        d->zEdit->setValue(30);
        d->OKButton->click();
      });
      f->Teilnehmerdetailsanzeigen();
    } else if (aktion == "hinweislink") {
      f->Raeume->Hinweislink("loeschen");
    } else if (aktion == "raumliste") {
      f->Raeume->Raumbuchungloeschen(f->Raeume->RaumGrid->FixedRows());
    } else if (aktion == "neu") {
      f->Raeume->Raumbelegunganlegen();
    } else {
      f->Teilnehmeredit->setText("30");
      emit f->Teilnehmeredit->textEdited("30");
      emit f->Teilnehmeredit->editingFinished();
    }
    Raumplanungsfenstersetzen({});
    // Posted at once, plain; an entry typed or chosen in the form waits for the close.
    const bool eingabe = aktion == "getippt" || aktion == "honorarmittel";
    QCOMPARE(wert(lesen).toString() != vorher, !eingabe);
    QCOMPARE(historie("fuehrungen", 40), QStringList());
    QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 40").toString(), QString("Alt"));
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT reserviertbis FROM fuehrungen WHERE zaehler = 40").toDate(), QDate(2026, 6, 20));
    QVERIFY2(historie("fuehrungen", 40).contains(spalte), qPrintable(historie("fuehrungen", 40).join(",")));
    QVERIFY(!historie("fuehrungen", 40).contains("reserviertbis"));
    // The close stamps only a tour its handlers marked as changed, or whose start moved: none of
    // these. The history names the entry all the same.
    QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 40").toString(), QString("Alt"));
    QCOMPARE(wert("SELECT letzteaenderung FROM fuehrungen WHERE zaehler = 40").toDateTime(), stempel);
    QVERIFY(!historie("fuehrungen", 40).contains("letzteaenderungvon"));
    if (!eingabe)
      QVERIFY(f->Datengeaendert);
  }

  // The split propagation as a routine of its own: nothing for a tour that is no part of a
  // split; otherwise the tour counts as changed, the question comes unless "Ja, alle" was given
  // in this opening, and the parts take this tour's master data, posted plain.
  void splittRoutine_data() {
    QTest::addColumn<int>("fuehrung");
    QTest::addColumn<bool>("fueralle");
    QTest::addColumn<bool>("frage");
    QTest::addColumn<bool>("geaendert");
    QTest::newRow("kein Teil") << 40 << false << false << false;
    QTest::newRow("Teil") << 41 << false << true << true;
    QTest::newRow("Ja, alle gegeben") << 41 << true << false << true;
  }
  void splittRoutine() {
    TESTDATENBANK(m_db);
    QFETCH(int, fuehrung);
    QFETCH(bool, fueralle);
    QFETCH(bool, frage);
    QFETCH(bool, geaendert);
    QCOMPARE(v().aendern("UPDATE fuehrungen SET bemerkungen2 = 'Rampe' WHERE zaehler IN (40, 41)"), 2);
    const auto f = oeffnen(fuehrung);
    m_modul.FuehrungenSplitfueralleuebernehmen = fueralle;
    QVERIFY(f->DateninsplittFuehrungeneintragen(false));
    m_modul.FuehrungenSplitfueralleuebernehmen = false;
    QCOMPARE(meldungen().contains("Diese Führung wurde aufgesplittet."), frage);
    QCOMPARE(f->Datengeaendert, geaendert);
    QCOMPARE(wert("SELECT bemerkungen2 FROM fuehrungen WHERE zaehler = 42").toString(), geaendert ? QString("Rampe") : QString());
    QCOMPARE(historie("fuehrungen", 42), QStringList());
    nichtGestempelt("fuehrungen", 42);
  }

  // New times for a split: the fee is computed with each part's store, so a fee another
  // workstation stored does not hold back a part's times; each arrival keeps its distance to
  // its part's start.
  void splittHonorarHaeltKeineZeiten() {
    TESTDATENBANK(m_db);
    QCOMPARE(v().aendern("UPDATE fuehrungen SET ankunft = '2026-06-11 10:30' WHERE zaehler = 42"), 1);
    const auto f = oeffnen(41);
    dort("fuehrungen", 42, "honorar = 99");
    textSetzen(f->beginnzeitbox->lineEdit(), "14:00");
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QVERIFY2(!meldungen().contains("nicht überschrieben"), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT CONCAT_WS('|', von, bis, ankunft, honorar) FROM fuehrungen WHERE zaehler = 42").toString(),
             QString("2026-06-11 14:00:00|2026-06-11 15:00:00|2026-06-11 13:30:00|0.00"));
  }

  // Another workstation merged the tour's address into another one and deleted it. The next
  // store of the address (the close, the form shown again, leaving the postal code) keeps the form
  // open with what was typed for the tour, tells which entries for the address could not be stored
  // and why, and the close stores the tour.
  void adresseZusammengefuehrt_data() {
    QTest::addColumn<int>("weg");
    QTest::addColumn<QString>("eingaben");
    QTest::newRow("schließen") << 0 << "Telefon dienstl.";
    QTest::newRow("wieder gezeigt") << 1 << "Telefon dienstl.";
    QTest::newRow("PLZ verlassen") << 2 << "Land dienstl., PLZ dienstl., Telefon dienstl.";
  }
  void adresseZusammengefuehrt() {
    QFETCH(int, weg);
    QFETCH(QString, eingaben);
    TESTDATENBANK(m_db);
    const auto f = oeffnen(40);
    textSetzen(f->Gruppenteil->Telefonedit, "030 8000");
    textSetzen(f->Bemerkungenmemo, "Aufzug");
    QVERIFY(Adressenzusammenfuehren(v(), 1, {TGezeigteZeile{10, Zeilenstandlesen(v(), QStringLiteral("gruppen"), 10), {}}}, true));
    const QVariant gestempelt = wert("SELECT letzteaenderung FROM gruppen WHERE zaehler = 1");
    if (weg == 1) {
      f->hide();
      f->show();
    } else if (weg == 2) {
      f->Gruppenteil->DBEdit3->setText("10117");
      emit f->Gruppenteil->DBEdit3->textEdited("10117");
      emit f->Gruppenteil->DBEdit3->editingFinished();
    }
    if (weg > 0) {
      QVERIFY(f->isVisible());
      QCOMPARE(f->Bemerkungenmemo->toPlainText(), QString("Aufzug"));
      QCOMPARE(f->Gruppe.alsInt("zaehler"), 1);
      QCOMPARE(Meldungen::gezeigt().size(), 1);
    }
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QCOMPARE(wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = 40").toString(), QString("Aufzug"));
    QCOMPARE(wert("SELECT gruppennr FROM fuehrungen WHERE zaehler = 40").toInt(), 1);
    QVERIFY2(meldungen().contains("Die Adresse \"Lessing-Schule\" wurde inzwischen an einem anderen Arbeitsplatz gelöscht"), qPrintable(meldungen()));
    QVERIFY2(meldungen().contains("Ihre Eingaben zu dieser Adresse konnten nicht gespeichert werden: " + eingaben), qPrintable(meldungen()));
    QVERIFY2(meldungen().contains("Die Führung gehört jetzt zur Adresse \"Schmidt, Anna\"."), qPrintable(meldungen()));
    QVERIFY2(!meldungen().contains("Fehlerhafte SQL-Abfrage.") && !meldungen().contains("Adresse \"\""), qPrintable(meldungen()));
    // Nothing typed for the deleted address lands on the one the tour belongs to now.
    QVERIFY(wert("SELECT COUNT(*) FROM gruppen WHERE teldienst = '030 8000' OR plzdienst = '10117'").toInt() == 0);
    QCOMPARE(historie("fuehrungen", 40), (QStringList{"bemerkungen", "letzteaenderungvon", "reserviertbis"}));
    QCOMPARE(historie("gruppen", 1), QStringList{});
    QCOMPARE(wert("SELECT letzteaenderung FROM gruppen WHERE zaehler = 1"), gestempelt);
    stempel("fuehrungen", 40, true);
  }

  // A close whose only change is the request summary stores it, ends the reservation and records
  // both, and leaves the stamp with whoever saved last.
  void zusammenfassungOhneStempel() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO guideanfragenabsagen (guide, fuehrung, absageguide) VALUES (2, 40, '2026-05-07 09:00');"));
    const auto f = oeffnen(40);
    QVERIFY2(f->Schliessenpruefen(), qPrintable(meldungen()));
    QVERIFY(f->Datengeaendert);
    QVERIFY(wert("SELECT absageguides FROM fuehrungen WHERE zaehler = 40").toString().endsWith(":07.05."));
    QVERIFY(wert("SELECT reserviertbis FROM fuehrungen WHERE zaehler = 40").isNull());
    QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 40").toString(), QString("Alt"));
    QCOMPARE(historie("fuehrungen", 40), (QStringList{"absageguides", "reserviertbis"}));
  }

  // A tick in the guide grid of a form whose tour, or whose row's guide, another workstation
  // deleted before: the one deletion message, no row naming what is gone, nothing recorded; the
  // form of a gone tour ends, one whose guide went shows the tick as stored.
  void guidehakenNachLoeschen_data() {
    QTest::addColumn<int>("spalte");
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<int>("schluessel");
    QTest::newRow("angefragt") << int(TFuehrungGuides::SpalteAnfrage) << "fuehrungen" << 40;
    QTest::newRow("zusätzlich") << int(TFuehrungGuides::SpalteZusaetzlich) << "fuehrungen" << 40;
    QTest::newRow("angefragt, Guide gelöscht") << int(TFuehrungGuides::SpalteAnfrage) << "guides" << 3;
    QTest::newRow("abgesagt, Guide gelöscht") << int(TFuehrungGuides::SpalteAbsage) << "guides" << 3;
    QTest::newRow("Rechnung, Guide gelöscht") << int(TFuehrungGuides::SpalteRechnung) << "guides" << 3;
    QTest::newRow("zusätzlich, Guide gelöscht") << int(TFuehrungGuides::SpalteZusaetzlich) << "guides" << 3;
  }
  void guidehakenNachLoeschen() {
    TESTDATENBANK(m_db);
    QFETCH(int, spalte);
    QFETCH(QString, tabelle);
    QFETCH(int, schluessel);
    QVERIFY(m_db.sqlLaden("INSERT INTO guides (zaehler, name, vorname, mo, di, mi, do, fr, sa, so) VALUES (3, 'Nord', 'Nina', 1, 1, 1, 1, 1, 1, 1);"));
    const auto f = oeffnen(40);
    TFuehrungGuides &g = *f->Guides;
    g.AlleGuidescheckbox->click();
    const int zeile = g.zeileVonGuide(3);
    QVERIFY(zeile > 0);
    const int historie = wert("SELECT COUNT(*) FROM nutzerhistorie").toInt();
    QVERIFY(Zeilenloeschenwiejetzt(v(), tabelle, {schluessel}).ok);
    g.Grid1->SetCheckBoxState(spalte, zeile, true);
    g.Checkboxklick(spalte, zeile, true);
    QCOMPARE(wert("SELECT COUNT(*) FROM guidefuehrungen WHERE fuehrung = 40 OR guide = 3").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM guideanfragenabsagen WHERE fuehrung = 40 OR guide = 3").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie").toInt(), historie);
    if (tabelle == "fuehrungen") {
      QCOMPARE(Meldungen::gezeigt(), QStringList{TTabelle::meldungGeloescht()});
      QTRY_VERIFY(!f->isVisible());
      return;
    }
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Der Guide wurde inzwischen an einem anderen Arbeitsplatz gelöscht."});
    QVERIFY(f->isVisible());
    bool an = true;
    g.Grid1->GetCheckBoxState(spalte, zeile, an);
    QVERIFY(!an);
  }

  // A topic picked in the form that another workstation deleted after the form listed it: the
  // one message, and the form shows the topic, price, fee and end the tour keeps. Nothing of the
  // pick is stored or recorded, the close lets the user go, and a topic picked afterwards
  // records the fee once, from what the tour had.
  void geloeschtesThemaGewaehlt_data() {
    QTest::addColumn<QString>("danach");
    QTest::newRow("schließen") << "schließen";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("anderes Thema") << "anderes Thema";
  }
  void geloeschtesThemaGewaehlt() {
    TESTDATENBANK(m_db);
    QFETCH(QString, danach);
    QVERIFY(m_db.sqlLaden("UPDATE themen SET honorarprostunde = 30 WHERE zaehler = 20; UPDATE fuehrungen SET honorar = 30 WHERE zaehler = 40;"
                          "INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, laenge, preis, honorarprostunde, preismitteilnehmerzahlmul) VALUES"
                          " (21, 'Hafen', 'Hafen', 3, 7, 50, 1), (22, 'Dom', 'Dom', 2, 9, 40, 1);"));
    const auto f = oeffnen(40);
    const auto anzeige = [&f] {
      return QStringList{f->ThemenComboBox->currentText(), f->Preisedit->text(), f->Honorarlabel->text(), f->Gesamtpreislabel->text(),
                         f->endezeitbox->currentText()};
    };
    const QStringList vorher = anzeige();
    QCOMPARE(vorher.first(), QString("Alt"));
    QCOMPARE(v().aendern("DELETE FROM themen WHERE zaehler = 21"), 1);
    const auto waehlen = [&f](const QString &titel) {
      const int i = f->ThemenComboBox->findText(titel);
      QVERIFY2(i >= 0, qPrintable(titel));
      f->ThemenComboBox->setCurrentIndex(i);
      emit f->ThemenComboBox->activated(i);
    };
    waehlen("Hafen");
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Das Thema wurde inzwischen an einem anderen Arbeitsplatz gelöscht."});
    QCOMPARE(anzeige(), vorher);
    QCOMPARE(f->Fuehrung.alsSchluessel("themennr"), 20);
    QCOMPARE(f->Fuehrung.alsDouble("honorar"), 30.0);
    QCOMPARE(wert("SELECT CONCAT_WS('|', themennr, preis, honorar, bis) FROM fuehrungen WHERE zaehler = 40").toString(),
             QString("20|5.00|30.00|2026-06-10 11:00:00"));
    QCOMPARE(historie("fuehrungen", 40), QStringList());
    nichtGestempelt("fuehrungen", 40);
    Meldungen::gezeigtLeeren();
    if (danach == "anderes Thema") {
      waehlen("Dom");
      QCOMPARE(wert("SELECT CONCAT_WS('|', themennr, preis, honorar, bis) FROM fuehrungen WHERE zaehler = 40").toString(),
               QString("22|9.00|80.00|2026-06-10 12:00:00"));
      QCOMPARE(wert("SELECT CONCAT_WS('|', COUNT(*), MIN(feldwert), MIN(neuerfeldwert)) FROM nutzerhistorie "
                    "WHERE datensatzzaehler = 40 AND tabellenname = 'fuehrungen' AND LOWER(feldname) = 'honorar'")
                   .toString(),
               QString("1|30|80"));
    }
    if (danach == "Escape")
      QTest::keyClick(f.get(), Qt::Key_Escape);
    else
      f->Schliessenbutton->click();
    QVERIFY2(!f->isVisible(), qPrintable(meldungen()));
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    if (danach != "anderes Thema") {
      QCOMPARE(wert("SELECT themennr FROM fuehrungen WHERE zaehler = 40").toInt(), 20);
      QCOMPARE(historie("fuehrungen", 40), QStringList());
    }
  }
};

QTEST_MAIN(TestZweiplatzFuehrung)
#include "tst_zweiplatzfuehrung.moc"
