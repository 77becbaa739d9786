#include "Fremdsitzung.h"
#include "Testdatenbank.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "components/TMSFalkonGrid.h"
#include "components/druckformulareunit.h"
#include "core/Adresssuche.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "Bildschirmfoto.h"
#include "Dokumentpruefung.h"
#include "Eingabe.h"
#include "Modaldialog.h"
#include "Verbindungsschnitt.h"

namespace {

const QDateTime kJetzt(QDate(2025, 6, 2), QTime(9, 30));

// 1 is the address edited; 2 has name, street and organisation that 1 takes in the duplicate
// case; 1 is on list 30 and in category 20.
const char *kFixture = R"SQL(
DELETE FROM gruppen; DELETE FROM nutzerhistorie; DELETE FROM gruppennrverteilerprionr; DELETE FROM verteilerprio;
DELETE FROM gruppennrkategorienr; DELETE FROM kategorien; DELETE FROM gruppenrechnungsadressen; DELETE FROM nutzer;
DELETE FROM gruppenbrechtigungen; DELETE FROM plz; DELETE FROM aufmerksam;
INSERT INTO aufmerksam (zaehler, aufmerksamdurch) VALUES (1, 'Zeitung'), (2, 'Messe');
INSERT INTO nutzer (zaehler, name, benutzername, telefonnr) VALUES (7, 'Erika Muster', 'em', '111'), (9, 'Udo Tabu', 'ut', '4711');
INSERT INTO verteilerprio (zaehler, verteilerprio, automatisch) VALUES (30, 'Newsletter', 0), (31, 'Auto', 1);
INSERT INTO kategorien (zaehler, kategorie, ebene) VALUES (20, 'Bildung', 0);
INSERT INTO kategorien (zaehler, kategorie, oberkategorie, ebene) VALUES (21, 'Erwachsene', 20, 1);
INSERT INTO gruppen (zaehler, institution, anrede, name, vorname, organisation, strasse, plz, ort, telefon, letzteaenderung,
                     letzteaenderungvon, briefanrede, teldienst, strassedienst, ortdienst, email1dienst) VALUES
 (1, 1, 'Frau', 'Schmidt', 'Anna', 'Kita Nord', 'Weg 1', '10115', 'Berlin', '030 123456', '2024-01-01 08:00:00', 'Alt', NULL,
  '+49 30 9', 'Amtsweg 2', 'Berlin', 'info@kita.de'),
 (2, 0, 'Herr', 'Schulz', 'Udo', 'Kita Süd', 'Haupt-Straße 3', '10117', 'Berlin', NULL, '2024-01-01 08:00:00', 'Alt', NULL,
  NULL, NULL, NULL, NULL);
INSERT INTO gruppennrverteilerprionr (gruppennr, verteilerprionr) VALUES (1, 30);
INSERT INTO gruppennrkategorienr (gruppennr, kategorienr) VALUES (1, 20);
INSERT INTO plz (postleitzahl, ortsname, bundesland) VALUES ('14467', 'Potsdam', 'Brandenburg');
)SQL";

} // namespace

class TestGruppenstammdaten : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;
  QList<Antwort> m_antworten;
  QList<QUrl> m_geoeffnet;

  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return m_db.verbindung().einzelwert(sql, werte); }
  // An address's change stamps and its history rows ("feld:alt→neu", or the action where no
  // field is named), in the order of the fields.
  QString stand(int gruppe) {
    return wert("SELECT CONCAT_WS('|', IFNULL(DATE_FORMAT(letzteaenderung, '%d.%m.%Y %H:%i'), '-'), IFNULL(letzteaenderungvon, '-'), "
                "IFNULL((SELECT GROUP_CONCAT(IF(COALESCE(h.feldname, '') = '', h.vorgang, "
                "CONCAT(h.feldname, ':', COALESCE(h.feldwert, ''), '→', COALESCE(h.neuerfeldwert, ''))) "
                "ORDER BY h.feldname, h.zaehler SEPARATOR ',') FROM nutzerhistorie h WHERE h.datensatzzaehler = g.zaehler), '')) "
                "FROM gruppen g WHERE g.zaehler = ?",
                {gruppe})
        .toString();
  }
  static QString dublettenfrage() { return QStringLiteral("Diese Gruppe ist bereits vorhanden.\rSoll der Datensatz trotzdem gespeichert werden?"); }
  // The answers the test lays out, in turn; "Ja" when none is left.
  Meldungsbeantworter beantworter() {
    return [this](const Meldungsanfrage &) { return m_antworten.isEmpty() ? Antwort::Ja : m_antworten.takeFirst(); };
  }
  static QLineEdit *edit(TGruppenstammdaten2 &e, const char *spalte) { return qobject_cast<QLineEdit *>(e.feld(spalte)); }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Uhr::setzen(kJetzt);
    Meldungen::beantworterSetzen(beantworter());
    Desktopoeffnersetzen([this](const QUrl &u) {
      m_geoeffnet << u;
      return true;
    });
    Adresseditoranmelden();
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Programmordnersetzen({});
    Meldungen::beantworterSetzen({});
    Desktopoeffnersetzen({});
    Adresseditorsetzen({});
    Adresseditordienstesetzen({});
    Historienfenstersetzen({});
    Tdruckformulare::ausgabeSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    m_antworten.clear();
    m_geoeffnet.clear();
    Konfig = TKonfig();
    Konfig.Benutzernr = 7;
    Konfig.vollstaendigerbenutzername = "Erika Muster";
    Konfig.benutzergruppenverwschreiben = true;
    Konfig.Telefonfaxhandynummernpruefen = true;
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture));
  }

  // --- The close rules ------------------------------------------------------------------------

  void schliessen_data() {
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<bool>("neu");
    QTest::addColumn<QList<Antwort>>("antworten");
    QTest::addColumn<bool>("offen");
    QTest::addColumn<QString>("abfrage");
    QTest::addColumn<QString>("erwartet");
    const QString zeile = "SELECT CONCAT_WS('|', name, vorname, telefon, DATE_FORMAT(letzteaenderung, '%d.%m.%Y %H:%i'), "
                          "letzteaenderungvon, briefanrede, namespalte, institution, (SELECT COUNT(*) FROM nutzerhistorie)) "
                          "FROM gruppen WHERE zaehler = 1";
    // Without a change: no history, no stamps, but numbers normalised, salutation and display columns filled.
    QTest::newRow("ohne Änderung") << "" << false << QList<Antwort>{} << false << zeile
                                   << "Schmidt|Anna|+49 30 123456|01.01.2024 08:00|Alt|Sehr geehrte Frau|Schmidt, Anna|1|0";
    QTest::newRow("Vorname geändert") << "vorname=Anne" << false << QList<Antwort>{} << false << zeile
                                      << "Schmidt|Anne|+49 30 123456|02.06.2025 09:30|Erika Muster|Sehr geehrte Frau|Schmidt, Anne|1|1";
    QTest::newRow("Rechnungsadresse geändert") << "rechnung.name=Förderverein" << false << QList<Antwort>{} << false << zeile
                                               << "Schmidt|Anna|+49 30 123456|02.06.2025 09:30|Erika Muster|Sehr geehrte Frau|Schmidt, Anna|1|0";
    QTest::newRow("neu, Daten speichern: Nein") << "vorname=Anne" << true << QList<Antwort>{Antwort::Nein} << false
                                                << "SELECT COUNT(*) FROM gruppen WHERE zaehler = 1" << "0";
    QTest::newRow("neu, Abbrechen") << "vorname=Anne" << true << QList<Antwort>{Antwort::Abbrechen} << true << zeile
                                    << "Schmidt|Anna|030 123456|01.01.2024 08:00|Alt|1|0";
    // Name, street (spelt otherwise) and organisation of address 2.
    QTest::newRow("Dublette, Nein") << "name=Schulz strasse=hauptstrasse 3 organisation=Kita Süd" << false
                                    << QList<Antwort>{Antwort::Nein} << true << "SELECT name FROM gruppen WHERE zaehler = 1" << "Schmidt";
    QTest::newRow("Dublette, Ja") << "name=Schulz strasse=hauptstrasse 3 organisation=Kita Süd" << false
                                  << QList<Antwort>{Antwort::Ja} << false << "SELECT name FROM gruppen WHERE zaehler = 1" << "Schulz";
    QTest::newRow("Todesdatum nimmt von den Verteilern") << "todesdatum=01.05.2025" << false << QList<Antwort>{} << false
                                                         << "SELECT COUNT(*) FROM gruppennrverteilerprionr WHERE gruppennr = 1" << "0";
    QTest::newRow("falsches Datum hält offen") << "geburtsdatum=31.02.2020" << false << QList<Antwort>{} << true
                                               << "SELECT COALESCE(geburtsdatum, 'leer') FROM gruppen WHERE zaehler = 1" << "leer";
    QTest::newRow("Tabu merkt den Ersteller") << "tabu=nicht anrufen" << false << QList<Antwort>{} << false
                                              << "SELECT CONCAT(tabu, '|', tabuersteller) FROM gruppen WHERE zaehler = 1"
                                              << "nicht anrufen|7";
    // The choice "Institution:" is stored as it stands, also without an organisation.
    QTest::newRow("Institution ohne Organisation") << "organisation=" << false << QList<Antwort>{} << false
                                                   << "SELECT institution FROM gruppen WHERE zaehler = 1" << "1";
  }
  void schliessen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, aktion);
    QFETCH(bool, neu);
    QFETCH(QList<Antwort>, antworten);
    QFETCH(bool, offen);
    QFETCH(QString, abfrage);
    QFETCH(QString, erwartet);
    TGruppenstammdaten2 e(nullptr, 1);
    QVERIFY(e.geladen());
    e.neuerDatensatz = neu;
    e.show();
    for (const QString &teil : aktion.split(QRegularExpression(" (?=[a-z]+=)"), Qt::SkipEmptyParts))
      if (teil.startsWith("rechnung."))
        e.findChild<QLineEdit *>(teil.section('=', 0, 0).remove('.'))->setText(teil.section('=', 1));
      else
        e.feldSetzen(teil.section('=', 0, 0), teil.section('=', 1));
    m_antworten = antworten;
    e.close();
    QCOMPARE(e.isVisible(), offen);
    QCOMPARE(wert(abfrage).toString(), erwartet);
  }

  // The duplicate question judges all the user changed in this opening, also what a button that
  // stores first (or leaving "Plz:") has written already; each store is this user's: stamped,
  // with a history row per column. Address 2 is "Schulz, Haupt-Straße 3, Kita Nord" here; 3 is
  // a main address or a contact, as the row needs it.
  void dublettenfrageNachDemSpeichernVorDemSchliessen_data() {
    QTest::addColumn<QString>("vorher");     // SQL before the editor opens
    QTest::addColumn<QString>("strasse");    // typed with the name "Schulz"; empty: nothing typed
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<QString>("gespeichert");  // address 1 after the action
    QTest::addColumn<int>("andere");         // another row the action touches, 0: none
    QTest::addColumn<QString>("andererStand");
    QTest::addColumn<bool>("gefragt");
    const QString haupt = "INSERT INTO gruppen (zaehler, name, organisation) VALUES (3, 'Hof', 'Museum'); "
                          "UPDATE gruppen SET ansprechpartnervon = 3 WHERE zaehler = 1;";
    const QString kontakt = "INSERT INTO gruppen (zaehler, name, ansprechpartnervon) VALUES (3, 'Berg', 1);";
    const QString getippt = "02.06.2025 09:30|Erika Muster|name:Schmidt→Schulz,strasse:Weg 1→Hauptstraße 3";
    const QString mitKontakt =
        "02.06.2025 09:30|Erika Muster|Ansprechpartnerdatensatz geändert,name:Schmidt→Schulz,strasse:Weg 1→Hauptstraße 3";
    QTest::newRow("Plz verlassen") << "" << "Hauptstraße 3" << "plz"
                                   << "02.06.2025 09:30|Erika Muster|land:→Brandenburg,name:Schmidt→Schulz,ort:Berlin→Potsdam,"
                                      "plz:10115→14467,strasse:Weg 1→Hauptstraße 3"
                                   << 0 << "" << true;
    QTest::newRow("Plz verlassen, keine Dublette") << "" << "Nebenweg 4" << "plz"
                                                   << "02.06.2025 09:30|Erika Muster|land:→Brandenburg,name:Schmidt→Schulz,"
                                                      "ort:Berlin→Potsdam,plz:10115→14467,strasse:Weg 1→Nebenweg 4"
                                                   << 0 << "" << false;
    QTest::newRow("schon Dublette, nichts geändert") << "UPDATE gruppen SET name = 'Schulz', strasse = 'Hauptstraße 3' WHERE zaehler = 1;"
                                                     << "" << "drucken" << "01.01.2024 08:00|Alt|" << 0 << "" << false;
    QTest::newRow("Anrede generieren") << "" << "Hauptstraße 3" << "anrede"
                                       << "02.06.2025 09:30|Erika Muster|briefanrede:→Sehr geehrte Frau,name:Schmidt→Schulz,"
                                          "strasse:Weg 1→Hauptstraße 3"
                                       << 0 << "" << true;
    QTest::newRow("E-Mail schreiben") << "" << "Hauptstraße 3" << "mail" << getippt << 0 << "" << true;
    QTest::newRow("Drucken") << "" << "Hauptstraße 3" << "drucken" << getippt << 0 << "" << true;
    QTest::newRow("neuer Ansprechpartner") << "" << "Hauptstraße 3" << "kontaktneu"
                                           << mitKontakt << -1 << "02.06.2025 09:30|-|" << true;
    QTest::newRow("Ansprechpartner bearbeiten") << kontakt << "Hauptstraße 3" << "kontakt"
                                                << mitKontakt << 3 << "-|-|" << true;
    QTest::newRow("Ansprechp. aus Liste wählen") << "INSERT INTO gruppen (zaehler, name) VALUES (3, 'Berg');" << "Hauptstraße 3"
                                                 << "liste" << getippt << 3 << "-|-|" << true;
    QTest::newRow("Hauptdatensatz ändern") << haupt << "Hauptstraße 3" << "haupt" << getippt << 3 << "-|-|" << true;
    QTest::newRow("Ansprechpartnerverknüpfung löschen") << haupt << "Hauptstraße 3" << "verknuepfung"
                                                        << "02.06.2025 09:30|Erika Muster|ansprechpartnervon:3→,name:Schmidt→Schulz,"
                                                           "strasse:Weg 1→Hauptstraße 3"
                                                        << 3 << "-|-|" << true;
  }
  void dublettenfrageNachDemSpeichernVorDemSchliessen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, vorher);
    QFETCH(QString, strasse);
    QFETCH(QString, aktion);
    QFETCH(QString, gespeichert);
    QFETCH(int, andere);
    QFETCH(QString, andererStand);
    QFETCH(bool, gefragt);
    QVERIFY(m_db.sqlLaden("UPDATE gruppen SET organisation = 'Kita Nord' WHERE zaehler = 2;" + vorher));
    QStringList mails;
    Adresseditordienstesetzen({[&mails](QWidget *, const QString &an, const QString &) { mails << an; }});
    Tdruckformulare::ausgabeSetzen([](TBericht &, bool) {});
    const auto zurueck = qScopeGuard([] {
      Adresseditordienstesetzen({});
      Tdruckformulare::ausgabeSetzen({});
    });
    TGruppenstammdaten2 e(nullptr, 1);
    QVERIFY(e.geladen());
    e.show();
    if (!strasse.isEmpty()) {
      textSetzen(e.feld("name"), "Schulz");
      textSetzen(e.feld("strasse"), strasse);
    }
    // Second editors opened by the action close at once, unchanged.
    const auto zweiterEditor = [] { beimZeigen<TGruppenstammdaten2>([](TGruppenstammdaten2 *k) { k->Schliessenknopf->click(); }); };
    if (aktion == "plz") {
      textSetzen(e.feld("plz"), "14467");
      e.plzVerlassen(false);
    } else if (aktion == "anrede") {
      e.Anredegenerierenbutton->click();
    } else if (aktion == "mail") {
      e.Mailbuttons.first()->click();
      QCOMPARE(mails.size(), 1);
    } else if (aktion == "drucken") {
      e.Druckenknopf->click();
    } else if (aktion == "kontaktneu") {
      zweiterEditor();
      e.Ansprechpartnerneu->click();
    } else if (aktion == "kontakt") {
      zweiterEditor();
      e.ansprechpartnerBearbeiten(3);
    } else if (aktion == "liste") {
      beimZeigen<TGruppenlisten2>([](TGruppenlisten2 *l) {
        QVERIFY(l->positionieren(3));
        l->uebernahmebutton->click();
      });
      e.Ansprechpartnerauslistebutton->click();
      QCOMPARE(wert("SELECT ansprechpartnervon FROM gruppen WHERE zaehler = 3").toInt(), 1);
    } else if (aktion == "haupt") {
      zweiterEditor();
      e.Hauptdatensatzbutton->click();
    } else if (aktion == "verknuepfung") {
      e.Verknuepfungloeschenbutton->click();
      QCOMPARE(e.Hauptdatensatzlabel->text(), QString("niemand"));
      QVERIFY(!e.Verknuepfungloeschenbutton->isEnabled() && !e.Hauptdatensatzbutton->isEnabled());
    }
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(stand(1), gespeichert);
    if (andere < 0)
      andere = wert("SELECT MAX(zaehler) FROM gruppen").toInt();
    if (andere)
      QCOMPARE(stand(andere), andererStand);

    // "Nein" keeps the window open and stores nothing more; "Ja" closes, and as everything was
    // stored before, the close records nothing again.
    m_antworten = {Antwort::Nein};
    e.Schliessenknopf->click();
    QCOMPARE(Meldungen::gezeigt(), gefragt ? QStringList{dublettenfrage()} : QStringList());
    QCOMPARE(e.isVisible(), gefragt);
    QCOMPARE(stand(1), gespeichert);
    Meldungen::gezeigtLeeren();
    if (gefragt) {
      m_antworten = {Antwort::Ja};
      e.Schliessenknopf->click();
      QVERIFY(!e.isVisible());
      QCOMPARE(Meldungen::gezeigt(), QStringList{dublettenfrage()});
      QCOMPARE(stand(1), gespeichert);
    }
    if (andere)
      QCOMPARE(stand(andere), andererStand);
  }

  // "Ansprechpartnerverknüpfung löschen" on the contact's own "Details" page is this user's entry:
  // stored at once with what was typed, stamped, a history row each. Another workstation's change
  // of another field stays; its change of the link itself stays stored and is named, the form
  // shows it and keeps what was typed for the close.
  void verknuepfungAufDetails_data() {
    QTest::addColumn<QString>("dort");  // what another workstation stores while the editor is open
    QTest::addColumn<QString>("geklickt");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("geschlossen");
    const QString beide = "02.06.2025 09:30|Erika Muster|abteilung:→Sekretariat,ansprechpartnervon:3→";
    QTest::newRow("allein") << "" << "leer|Sekretariat||" + beide << "niemand" << "leer|Sekretariat||" + beide;
    QTest::newRow("dort anderes Feld") << "UPDATE gruppen SET position = 'Leitung', letzteaenderung = '2025-06-01 10:00', "
                                          "letzteaenderungvon = 'Bert' WHERE zaehler = 1"
                                       << "leer|Sekretariat|Leitung|" + beide << "niemand" << "leer|Sekretariat|Leitung|" + beide;
    QTest::newRow("dort Verknüpfung geändert") << "UPDATE gruppen SET ansprechpartnervon = 2, letzteaenderung = '2025-06-01 10:00', "
                                                  "letzteaenderungvon = 'Bert' WHERE zaehler = 1"
                                               << "2|||01.06.2025 10:00|Bert|" << "Kita Süd"
                                               << "2|Sekretariat||02.06.2025 09:30|Erika Muster|abteilung:→Sekretariat";
  }
  void verknuepfungAufDetails() {
    TESTDATENBANK(m_db);
    QFETCH(QString, dort);
    QFETCH(QString, geklickt);
    QFETCH(QString, label);
    QFETCH(QString, geschlossen);
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, name, organisation) VALUES (3, 'Hof', 'Museum'); "
                          "UPDATE gruppen SET ansprechpartnervon = 3 WHERE zaehler = 1;"));
    const auto zeile = [this] {
      return wert("SELECT CONCAT_WS('|', IFNULL(ansprechpartnervon, 'leer'), IFNULL(abteilung, ''), IFNULL(position, '')) "
                  "FROM gruppen WHERE zaehler = 1")
                 .toString() +
             "|" + stand(1);
    };
    TGruppenstammdaten2 e(nullptr, 1);
    e.show();
    QCOMPARE(e.Hauptdatensatzlabel->text(), QString("Museum"));
    textSetzen(e.feld("abteilung"), "Sekretariat");
    if (!dort.isEmpty())
      QCOMPARE(m_db.verbindung().aendern(dort), 1);
    e.Verknuepfungloeschenbutton->click();
    QCOMPARE(zeile(), geklickt);
    QCOMPARE(e.Hauptdatensatzlabel->text(), label);
    QCOMPARE(e.Verknuepfungloeschenbutton->isEnabled(), label != "niemand");
    QCOMPARE(textVon(e.feld("abteilung")), QString("Sekretariat"));
    const QStringList meldungen = Meldungen::gezeigt();
    QCOMPARE(meldungen.size(), label == "niemand" ? 0 : 1);
    if (!meldungen.isEmpty())
      QVERIFY2(meldungen.first().contains("Ansprechpartner von: "), qPrintable(meldungen.first()));
    Meldungen::gezeigtLeeren();
    e.Schliessenknopf->click();
    QVERIFY(!e.isVisible());
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(zeile(), geschlossen);
  }

  // A new address typed as users do, in the editor at its own size: name, street, postal code,
  // on to the next field, "schließen". Leaving "Plz:" stored what was typed; the close still
  // asks the duplicate question (the real boxes, photographed with VELMOR_BILDER).
  void neueAdresseWieGetippt() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE gruppen SET organisation = NULL WHERE zaehler = 2;"));
    const int neu = Gruppeanlegen(false, true);
    QVERIFY(neu > 0);
    TGruppenstammdaten2 e(nullptr, neu);
    QVERIFY(e.geladen());
    e.neuerDatensatz = true;
    e.show();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    const auto tippen = [](QWidget *feld, const QString &text) {
      feld->setFocus();
      QTest::keyClicks(feld, text);
    };
    tippen(e.feld("name"), "Schulz");
    tippen(e.feld("strasse"), "Hauptstraße 3");
    tippen(e.feld("plz"), "14467");
    e.feld("telefon")->setFocus();
    QApplication::processEvents();
    QCOMPARE(e.Ortcombo->currentText(), QString("Potsdam"));
    const QString gespeichert = "02.06.2025 09:30|Erika Muster|land:→Brandenburg,name:→Schulz,ort:→Potsdam,plz:→14467,"
                                "strasse:→Hauptstraße 3";
    QCOMPARE(stand(neu), gespeichert);

    // The real boxes: "Daten speichern?" → "&Ja", the duplicate question photographed → "&Nein".
    QStringList gesehen;
    QTimer waechter;
    connect(&waechter, &QTimer::timeout, this, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || box->property("beantwortet").toBool())
        return;
      box->setProperty("beantwortet", true);
      gesehen << box->text();
      const bool dublette = box->text().startsWith("Diese Gruppe");
      if (dublette)
        QVERIFY(bildSpeichern(box, "adresseditor-dublettenfrage"));
      for (QAbstractButton *b : box->buttons())
        if (b->text() == (dublette ? "&Nein" : "&Ja"))
          b->click();
    });
    waechter.start(50);
    Meldungen::beantworterSetzen({});
    const auto zurueck = qScopeGuard([this] { Meldungen::beantworterSetzen(beantworter()); });
    e.Schliessenknopf->click();
    waechter.stop();
    QCOMPARE(gesehen, (QStringList{"Daten speichern?", QString(dublettenfrage()).replace('\r', '\n')}));
    QVERIFY(e.isVisible());
    QCOMPARE(stand(neu), gespeichert);
  }

  // A new school typed as a new user types it: the keyboard only, Tab from field to field (the
  // small buttons that empty a field are for the mouse). Typed a second time, the school gets
  // the duplicate question: its name is empty like the first one's.
  void neueSchuleNurMitTab() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO plz (postleitzahl, ortsname, bundesland) VALUES ('10115', 'Berlin', 'Berlin');"));
    QFile ini(m_ordner.filePath("config.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[global]\r\nEinrichtung=Larvenau\r\n");
    ini.close();
    const auto zurueck = qScopeGuard([&ini] { ini.remove(); });
    const auto schuleTippen = [this](QStringList &gezeigt) {
      const int neu = Gruppeanlegen(false, false);
      if (neu <= 0)
        return neu;
      TGruppenstammdaten2 e(nullptr, neu);
      e.neuerDatensatz = true;
      e.show();
      if (!QTest::qWaitForWindowActive(&e))
        return -1;
      e.feld("organisation")->setFocus(Qt::MouseFocusReason);
      // "\t" steps: the Tab key, as often as it stands there; anything else is typed.
      for (const QString &schritt : {"Goethe-Gymnasium", "\t\t\t\t\t", "Schulstraße 5", "\t", "10115", "\t\t\t\t\t", "030 1234567",
                                     "\t\t\t\t", "info@goethe-gymnasium.de", "\t"}) {
        for (const QChar c : schritt)
          if (c == '\t')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (!schritt.startsWith('\t'))
          QTest::keyClicks(QApplication::focusWidget(), schritt);
      }
      Meldungen::gezeigtLeeren();
      m_antworten = {Antwort::Ja, Antwort::Nein};  // "Daten speichern?", the duplicate question
      e.Schliessenknopf->click();
      gezeigt = Meldungen::gezeigt();
      return e.isVisible() ? -neu : neu;
    };
    const auto zeile = [this](int gruppe) {
      return wert("SELECT CONCAT_WS('|', IFNULL(name, 'NULL'), organisation, strassedienst, plzdienst, ortdienst, landdienst, "
                  "staatdienst, teldienst, IFNULL(faxdienst, 'NULL'), email1dienst, institution) FROM gruppen WHERE zaehler = ?",
                  {gruppe})
          .toString();
    };
    const QString schule = "NULL|Goethe-Gymnasium|Schulstraße 5|10115|Berlin|Berlin|Deutschland|+49 30 1234567|NULL|"
                           "info@goethe-gymnasium.de|1";
    QStringList gezeigt;
    const int erste = schuleTippen(gezeigt);
    QVERIFY(erste > 0);
    QCOMPARE(gezeigt, QStringList{"Daten speichern?"});
    QCOMPARE(zeile(erste), schule);

    // The same school again: asked, "Nein" keeps the editor open.
    const int zweite = schuleTippen(gezeigt);
    QCOMPARE(gezeigt, (QStringList{"Daten speichern?", dublettenfrage()}));
    QVERIFY(zweite < 0);
  }

  // A name that fills its column to the last character, an emoji at its end, survives a plain
  // open and close; a text longer than its column keeps the form open with the text as typed.
  void texteAmSpaltenende() {
    TESTDATENBANK(m_db);
    const QString name = QString(149, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    QCOMPARE(m_db.verbindung().aendern("UPDATE gruppen SET name = ? WHERE zaehler = 1", {name}), 1);
    const QString zeile = "SELECT CONCAT_WS('|', DATE_FORMAT(letzteaenderung, '%d.%m.%Y %H:%i'), (SELECT COUNT(*) FROM nutzerhistorie)) "
                          "FROM gruppen WHERE zaehler = 1";
    const QString vorher = wert(zeile).toString();
    {
      TGruppenstammdaten2 e(nullptr, 1);
      e.show();
      QCOMPARE(edit(e, "name")->text(), name);
      e.close();
      QVERIFY(!e.isVisible());
    }
    QCOMPARE(wert("SELECT name FROM gruppen WHERE zaehler = 1").toString(), name);
    QCOMPARE(wert(zeile).toString(), vorher);

    TGruppenstammdaten2 e(nullptr, 1);
    e.show();
    const QString strasse = QString(101, QLatin1Char('s'));
    e.feldSetzen("strasse", strasse);
    e.close();
    QVERIFY(e.isVisible());
    QVERIFY2(Meldungen::gezeigt().last().contains("höchstens 100 Zeichen"), qPrintable(Meldungen::gezeigt().last()));
    QCOMPARE(edit(e, "strasse")->text(), strasse);
    QVERIFY(wert("SELECT CHAR_LENGTH(strasse) FROM gruppen WHERE zaehler = 1").toInt() < 101);
    e.feldSetzen("strasse", "Weg 2");
    e.close();
    QVERIFY(!e.isVisible());
  }

  void zweiArbeitsplaetze() {
    TESTDATENBANK(m_db);
    // Another workstation changes the name while the form is open here.
    TGruppenstammdaten2 e(nullptr, 1);
    e.show();
    QVERIFY(m_db.verbindung().aendern("UPDATE gruppen SET name = 'Schmitt' WHERE zaehler = 1") == 1);
    e.feldSetzen("vorname", "Anne");
    e.close();
    QVERIFY(!e.isVisible());
    QCOMPARE(wert("SELECT CONCAT(name, ' ', vorname) FROM gruppen WHERE zaehler = 1").toString(), QString("Schmitt Anne"));

    // Both change the same field: the other's value stays stored and is named; the form keeps
    // the user's entry, which the next close stores.
    QVERIFY(m_db.sqlLaden(kFixture));
    TGruppenstammdaten2 f(nullptr, 1);
    f.show();
    QVERIFY(m_db.verbindung().aendern("UPDATE gruppen SET name = 'Schmitt' WHERE zaehler = 1") == 1);
    f.feldSetzen("name", "Schneider");
    f.close();
    QVERIFY(f.isVisible());
    QCOMPARE(Meldungen::gezeigt().last(), QString("Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz geändert." "\rDort anders gespeichert, als Sie eingegeben haben (Ihre Eingabe bleibt im Feld):\r"
                                                  "Name: Schmitt (Ihre Eingabe: Schneider)" "\rIhre Eingaben bleiben erhalten und werden beim nächsten Speichern gespeichert."));
    QCOMPARE(wert("SELECT name FROM gruppen WHERE zaehler = 1").toString(), QString("Schmitt"));
    QCOMPARE(edit(f, "name")->text(), QString("Schneider"));
    f.close();
    QVERIFY(!f.isVisible());
    QCOMPARE(wert("SELECT name FROM gruppen WHERE zaehler = 1").toString(), QString("Schneider"));
  }

  // An import's addresses wait for their search pieces, which every running program writes while
  // it is idle, a hundred at a time. An address of the import renamed while such a step writes the
  // pieces of others (here a program's step on a connection of its own) meets that step's locks,
  // and the server ends the rename's transaction to free the step: the close tries again once the
  // step is done and stores, with no word of another workstation.
  void umbenennenWaehrendSuchstueckeEntstehen() {
    TESTDATENBANK(m_db);
    QStringList zeilen;
    for (int g = 101; g <= 300; ++g)
      zeilen << QStringLiteral("(%1, 1, 'Import %1', 'Schule %1')").arg(g);
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppentrigramme; DELETE FROM gruppensuchnachtrag; DELETE FROM gruppensuchnachtragteile; "
                          "INSERT INTO gruppen (zaehler, institution, name, organisation) VALUES " + zeilen.join(',') + ";"));
    QVERIFY(Adresssuchevormerken(m_db.verbindung(), 101));
    // The step has taken the first hundred and written the pieces of the first of them.
    Fremdsitzung leerlauf(m_db.daten());
    const auto stuecke = [](int von, int bis) {
      QStringList werte;
      for (int g = von; g <= bis; ++g)
        for (const char *t : {"imp", "mpo", "por", "ort"})
          werte << QStringLiteral("('%1', %2)").arg(QLatin1String(t)).arg(g);
      return werte.join(',');
    };
    leerlauf.senden("START TRANSACTION");
    leerlauf.senden("SELECT gruppennr FROM gruppensuchnachtrag ORDER BY gruppennr LIMIT 100 FOR UPDATE SKIP LOCKED");
    leerlauf.senden("SELECT zaehler FROM gruppen WHERE zaehler BETWEEN 101 AND 200 FOR UPDATE");
    leerlauf.senden("SELECT gruppennr, trigramm FROM gruppentrigramme WHERE gruppennr BETWEEN 101 AND 200 FOR UPDATE");
    leerlauf.senden("INSERT IGNORE INTO gruppentrigramme (trigramm, gruppennr) VALUES " + stuecke(101, 150));
    QVERIFY(leerlauf.warten());
    QVERIFY(leerlauf.fehler().isEmpty());
    // It writes on while the rename waits for it, and ends.
    leerlauf.senden("SELECT SLEEP(1)");
    leerlauf.senden("INSERT IGNORE INTO gruppentrigramme (trigramm, gruppennr) VALUES " + stuecke(151, 200));
    leerlauf.senden("DELETE FROM gruppensuchnachtrag WHERE gruppennr BETWEEN 101 AND 200");
    leerlauf.senden("COMMIT");

    TGruppenstammdaten2 e(nullptr, 250);
    QVERIFY(e.geladen());
    e.show();
    e.feldSetzen("organisation", "Goethe-Gymnasium");
    e.close();
    QVERIFY(leerlauf.warten());
    QCOMPARE(leerlauf.fehler(), QStringList());
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QVERIFY(!e.isVisible());
    QCOMPARE(wert("SELECT organisation FROM gruppen WHERE zaehler = 250").toString(), QString("Goethe-Gymnasium"));
    // Its pieces are those of its new name, and the step's are in.
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppentrigramme WHERE gruppennr = 250 AND trigramm = 'gym'").toInt(), 1);
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppentrigramme WHERE gruppennr BETWEEN 101 AND 200").toInt(), 400);
    // The attempt the server ended left nothing behind: one history row, the stamps of the save.
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = 250 AND feldname = 'organisation'").toInt(), 1);
    QCOMPARE(wert("SELECT letzteaenderungvon FROM gruppen WHERE zaehler = 250").toString(), Konfig.vollstaendigerbenutzername);
    QVERIFY(!wert("SELECT letzteaenderung FROM gruppen WHERE zaehler = 250").isNull());
  }

  // The close's save is one write, also as it is tried again: cut off at any of its statements,
  // the address keeps all it had (stamps and history too) or holds all the user typed, and a
  // save that did not go through is told.
  void schliessenGanzOderGarNicht() {
    TESTDATENBANK(m_db);
    std::unique_ptr<TGruppenstammdaten2> e;
    QStringList nachher;
    Schnittfolgepruefen(
        m_modul.Connection, m_db.verbindung(),
        [&] {
          e.reset();
          QVERIFY(m_db.sqlLaden(kFixture));
          e = std::make_unique<TGruppenstammdaten2>(nullptr, 1);
          QVERIFY(e->geladen());
          e->show();
          e->feldSetzen("name", "Schmitz");
          e->feldSetzen("organisation", "Kita Nordost");
        },
        [&] { e->close(); },
        [&] { return QStringList{wert("SELECT CONCAT_WS('|', name, organisation) FROM gruppen WHERE zaehler = 1").toString(), stand(1)}; },
        nachher);
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(nachher.value(0), QString("Schmitz|Kita Nordost"));
    QVERIFY2(nachher.value(1).startsWith("02.06.2025 09:30|Erika Muster|"), qPrintable(nachher.value(1)));
  }

  void ohneSchreibrechtNurLesen() {
    TESTDATENBANK(m_db);
    Konfig.benutzergruppenverwschreiben = false;
    TGruppenstammdaten2 e(nullptr, 1);
    e.show();
    QVERIFY(edit(e, "name")->isReadOnly());
    QVERIFY(!e.Verteilercheckliste->isEnabled());
    QVERIFY(!e.Ansprechpartnerneu->isEnabled());
    e.feldSetzen("name", "Anders");
    e.close();
    QVERIFY(!e.isVisible());
    QCOMPARE(wert("SELECT CONCAT(name, telefon) FROM gruppen WHERE zaehler = 1").toString(), QString("Schmidt030 123456"));
  }

  // --- Lists, categories, contacts ----------------------------------------------------------------

  void verteilerUndKategorien() {
    TESTDATENBANK(m_db);
    TGruppenstammdaten2 e(nullptr, 1);
    // Only the manual list; ticked by its link.
    QCOMPARE(e.Verteilercheckliste->count(), 1);
    QCOMPARE(e.Verteilercheckliste->item(0)->checkState(), Qt::Checked);
    e.Verteilercheckliste->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppennrverteilerprionr WHERE gruppennr = 1").toInt(), 0);
    QTreeWidgetItem *haupt = e.Kategorienbaum->topLevelItem(0);
    QCOMPARE(haupt->checkState(0), Qt::Checked);
    haupt->setCheckState(0, Qt::Unchecked);
    haupt->child(0)->setCheckState(0, Qt::Checked);
    // The sub-category is linked; its parent is shown ticked but gets no link.
    QCOMPARE(haupt->checkState(0), Qt::Checked);
    QCOMPARE(wert("SELECT GROUP_CONCAT(kategorienr) FROM gruppennrkategorienr WHERE gruppennr = 1").toString(), QString("21"));
    e.close();
    QCOMPARE(wert("SELECT kategoriespalte FROM gruppen WHERE zaehler = 1").toString(), QString("Erwachsene"));
  }

  void neuerAnsprechpartnerErbtDienstlicheDaten() {
    TESTDATENBANK(m_db);
    TGruppenstammdaten2 e(nullptr, 1);
    e.show();
    QString label;
    beimZeigen<TGruppenstammdaten2>([&label](TGruppenstammdaten2 *k) {
      label = k->findChild<QLabel *>("Ansprechpartnerlabel")->text();
      k->close();
    });
    e.ansprechpartnerNeu();
    QCOMPARE(label, QString("Ansprechpartnerdatensatz von Kita Nord"));
    const int kontakt = wert("SELECT MAX(zaehler) FROM gruppen").toInt();
    QCOMPARE(wert("SELECT CONCAT_WS('|', ansprechpartnervon, anrede, organisation, strassedienst, teldienst, email1dienst) FROM gruppen "
                  "WHERE zaehler = ?",
                  {kontakt})
                 .toString(),
             QString("1|Frau|Kita Nord|Amtsweg 2|+49 30 9|info@kita.de"));
    QCOMPARE(e.Ansprechpartnergrid->Cells(0, 1).toInt(), kontakt);
    QCOMPARE(wert("SELECT vorgang FROM nutzerhistorie ORDER BY zaehler DESC LIMIT 1").toString(),
             QString("Ansprechpartnerdatensatz geändert"));
    // Removing the link keeps the row.
    e.Ansprechpartnergrid->setCurrentIndex(e.Ansprechpartnergrid->model()->index(0, 1));
    e.ansprechpartnerLoesen();
    QCOMPARE(wert("SELECT COALESCE(ansprechpartnervon, 0) FROM gruppen WHERE zaehler = ?", {kontakt}).toInt(), 0);
  }

  void tabuNurFuerDenErsteller() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE gruppen SET tabu = 'geheim', tabuersteller = 9 WHERE zaehler = 1;"));
    {
      TGruppenstammdaten2 e(nullptr, 1);
      e.show();
      QVERIFY(e.feld("tabu")->isHidden());  // its page need not be the one shown
      QCOMPARE(e.Tabuhinweis->text(), QString("Bitte die Inhalte vom TABU-Feld bei Udo Tabu (Tel.: 4711) erfragen."));
    }
    Konfig.Benutzernr = 9;
    TGruppenstammdaten2 e(nullptr, 1);
    e.show();
    QVERIFY(!e.feld("tabu")->isHidden());
    QVERIFY(e.Tabulabel->styleSheet().contains("red"));
  }

  void institutionNimmtDenNamen() {
    TESTDATENBANK(m_db);
    TGruppenstammdaten2 e(nullptr, 2);
    e.show();
    e.Institutionradio->click();
    QCOMPARE(edit(e, "name")->text(), QString("Schulz"));  // has an organisation: nothing moves
    e.feldSetzen("organisation", "");
    e.Institutionradio->click();
    QCOMPARE(edit(e, "organisation")->text(), QString("Schulz"));
    QCOMPARE(edit(e, "name")->text(), QString());
    QCOMPARE(wert("SELECT CONCAT(organisation, '|', name) FROM gruppen WHERE zaehler = 2").toString(), QString("Schulz|"));
  }

  void postleitzahlFuelltOrt() {
    TESTDATENBANK(m_db);
    TGruppenstammdaten2 e(nullptr, 1);
    e.show();
    e.feldSetzen("plz", "14467");
    e.plzVerlassen(false);
    QCOMPARE(e.Ortcombo->currentText(), QString("Potsdam"));
    QCOMPARE(wert("SELECT CONCAT(plz, ' ', ort, ' ', land) FROM gruppen WHERE zaehler = 1").toString(),
             QString("14467 Potsdam Brandenburg"));
  }

  void nachschlagelisten() {
    TESTDATENBANK(m_db);
    TGruppenstammdaten2 e(nullptr, 1);
    auto *c = e.findChild<QComboBox *>("aufmerksamdurchcombo");
    QVERIFY(c);
    QCOMPARE(c->findText("Zeitung"), 0);
    QCOMPARE(c->findText("Messe"), 1);
  }

  // Page "Details", the pointer resting on "Zahlungsart:", one notch of the wheel: the payment type
  // stays "Überweisung" on the form and in the row, and closing stamps nothing.
  void rollradLaesstDieZahlungsart() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM zahlungsarten; INSERT INTO zahlungsarten (zaehler, zahlungsart) VALUES (1, 'Überweisung'), "
                          "(2, 'Rechnung'), (3, 'bar'); UPDATE gruppen SET zahlungsart = 'Überweisung' WHERE zaehler = 1;"));
    const QString zeile = "SELECT CONCAT_WS('|', zahlungsart, DATE_FORMAT(letzteaenderung, '%d.%m.%Y %H:%i'), letzteaenderungvon, "
                          "(SELECT COUNT(*) FROM nutzerhistorie)) FROM gruppen WHERE zaehler = 1";
    const QString gespeichert = QString::fromUtf8("Überweisung|01.01.2024 08:00|Alt|0");
    QCOMPARE(wert(zeile).toString(), gespeichert);
    TGruppenstammdaten2 e(nullptr, 1);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto *box = e.findChild<QComboBox *>("zahlungsartcombo");
    QVERIFY(box);
    seiteZeigen(box);
    QApplication::processEvents();
    QCOMPARE(e.Seiten->tabText(e.Seiten->currentIndex()), QString("Details"));
    QCOMPARE(box->currentText(), QString("Überweisung"));
    mausrad(box, -1);
    QCOMPARE(box->currentText(), QString("Überweisung"));
    QVERIFY(!box->hasFocus());
    QVERIFY(bildSpeichern(&e, "adresseditor-details-nach-mausrad"));
    e.close();
    QVERIFY(!e.isVisible());
    QCOMPARE(wert(zeile).toString(), gespeichert);
  }

  void homepageNurAlsWebseite_data() {
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QString>("geoeffnet");
    QTest::newRow("ohne Schema") << "www.kita.de" << "http://www.kita.de";
    QTest::newRow("https") << "https://kita.de/x" << "https://kita.de/x";
    QTest::newRow("mailto") << "mailto:a@b.de" << "";
    QTest::newRow("Datei") << "file:///etc/passwd" << "";
    QTest::newRow("Skript") << "javascript:alert(1)" << "";
  }
  void homepageNurAlsWebseite() {
    TESTDATENBANK(m_db);
    QFETCH(QString, adresse);
    QFETCH(QString, geoeffnet);
    TGruppenstammdaten2 e(nullptr, 1);
    e.feldSetzen("homepage", adresse);
    e.homepageOeffnen("homepage");
    QCOMPARE(m_geoeffnet.isEmpty() ? QString() : m_geoeffnet.first().toString(), geoeffnet);
    QCOMPARE(Meldungen::gezeigt().size(), geoeffnet.isEmpty() ? 1 : 0);
  }

  // --- History and prints ---------------------------------------------------------------------------

  // The address's own history (table "gruppen", its key, no second record, today's period), while
  // the editor stays open under it; without the write right or without a viewer the button stays disabled.
  void historie() {
    TESTDATENBANK(m_db);
    {
      TGruppenstammdaten2 e(nullptr, 1);
      QVERIFY(!e.Historieknopf->isEnabled());
    }
    QString aufruf;
    bool sichtbar = false;
    TGruppenstammdaten2 *offen = nullptr;
    Historienfenstersetzen([&](QWidget *eltern, const QString &tabelle, int datensatz, const QString &tabelle2, int datensatz2,
                               bool keinDatum) {
      sichtbar = eltern == offen && eltern->isVisible();
      aufruf = QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(tabelle)
                   .arg(datensatz)
                   .arg(tabelle2)
                   .arg(datensatz2)
                   .arg(keinDatum ? "ohne Zeitraum" : "heute");
    });
    {
      Konfig.benutzergruppenverwschreiben = false;
      TGruppenstammdaten2 e(nullptr, 1);
      QVERIFY(!e.Historieknopf->isEnabled());
      Konfig.benutzergruppenverwschreiben = true;
    }
    TGruppenstammdaten2 e(nullptr, 1);
    offen = &e;
    QVERIFY(e.Historieknopf->isEnabled());
    // The editor runs modally as its callers open it; it is still running after the viewer closed.
    QTimer::singleShot(0, &e, [&e] {
      e.Historieknopf->click();
      QTimer::singleShot(0, &e, [&e] { e.done(42); });
    });
    QCOMPARE(e.exec(), 42);
    QCOMPARE(aufruf, QString("gruppen|1||0|heute"));
    QVERIFY(sichtbar);
  }

  // The address sheet prints what the editor shows, saved first; a date the form refuses
  // prints nothing.
  void adressblatt() {
    TESTDATENBANK(m_db);
    WERKZEUG("pdftotext");
    const QString datei = m_ordner.filePath("adresse.pdf");
    QList<bool> vorschauen;
    Tdruckformulare::ausgabeSetzen([&](TBericht &b, bool vorschau) {
      vorschauen << vorschau;
      QString fehler;
      QVERIFY2(b.pdfSchreiben(datei, nullptr, &fehler) == TBericht::Ergebnis::Ok, qPrintable(fehler));
    });
    TGruppenstammdaten2 e(nullptr, 1);
    e.show();
    QVERIFY(e.Druckenknopf->isEnabled() && e.Seitenansichtknopf->isEnabled());
    e.feldSetzen("vorname", "Annegret");
    e.Seitenansichtknopf->click();
    QCOMPARE(vorschauen, QList<bool>{true});
    QCOMPARE(wert("SELECT vorname FROM gruppen WHERE zaehler = 1").toString(), QString("Annegret"));
    const QString text = Dokumentpruefung::pdfText(datei);
    for (const char *teil : {"Adressenstammdaten", "Schmidt", "Annegret", "Kita Nord", "10115 Berlin", "info@kita.de"})
      QVERIFY2(text.contains(QString::fromUtf8(teil)), teil);
    e.Druckenknopf->click();
    QCOMPARE(vorschauen, (QList<bool>{true, false}));

    e.feldSetzen("geburtsdatum", "31.02.2020");
    e.Druckenknopf->click();
    QCOMPARE(vorschauen.size(), 2);
    QCOMPARE(Meldungen::gezeigt().last(), QString("Bitte geben Sie ein gültiges Datum ein."));
  }

  void bildschirmfoto() {
    TESTDATENBANK(m_db);
    TGruppenstammdaten2 e(nullptr, 1);
    e.resize(1280, 800);
    e.show();
    QApplication::processEvents();
    for (int i = 0; i < e.Seiten->count(); ++i) {
      e.Seiten->setCurrentIndex(i);
      QApplication::processEvents();
      QVERIFY(bildSpeichern(&e, QStringLiteral("adresseditor-%1").arg(i + 1)));
    }
  }
};

QTEST_MAIN(TestGruppenstammdaten)
#include "tst_gruppenstammdaten.moc"
