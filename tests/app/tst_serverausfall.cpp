#include "Bildschirmfoto.h"
#include "Modaldialog.h"
#include "Privatserver.h"
#include "Testdatenbank.h"
#include "Verbindungsschnitt.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "administration/Konfigurationsform.h"
#include "components/Mailvorlagebearbeiten.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Nachschlageliste.h"
#include "core/Programmordner.h"
#include "planning/Rechnungslauf.h"
#include "platform/Abfragemodell.h"
#include "platform/Meldungen.h"
#include "resources/Guides.h"
#include "resources/Aktivitaeten.h"
#include "resources/Guideanwesenddetails.h"
#include "resources/Guidezeitdetails.h"
#include "resources/Infoforum.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumliste.h"
#include "resources/Themenliste.h"
#include "statistics/Statistikeingabe.h"
#include "components/TMSDBFalkonGrid.h"
#include "tours/Fuehrung.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

// The database server goes away and comes back while the program runs: nothing the user typed
// is lost, the user is told what happened, and the next action after the restart works without
// a new start of the program. The server is one of this test's own.
class TestServerausfall : public QObject {
  Q_OBJECT
  std::unique_ptr<Privatserver> m_server;
  std::unique_ptr<Testdatenbank> m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;

  QVariant wert(const QString &sql) { return m_db->verbindung().einzelwert(sql); }
  void stoppen() { QVERIFY2(m_server->stoppen(), qPrintable(m_server->fehler())); }
  void starten() {
    QElapsedTimer uhr;
    uhr.start();
    QVERIFY2(m_server->starten(), qPrintable(m_server->fehler()));
    // After a failed attempt the connection waits a moment before the next one.
    if (uhr.elapsed() < 1100)
      QTest::qWait(int(1100 - uhr.elapsed()));
  }

private slots:
  void initTestCase() {
    if (!Privatserver::vorhanden())
      QSKIP("Kein MariaDB-Server installiert.");
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ja; });
    Adresseditoranmelden();
    m_server = std::make_unique<Privatserver>();
    QVERIFY2(m_server->laeuft(), qPrintable(m_server->fehler()));
    m_db = std::make_unique<Testdatenbank>(true, false, m_server->socket());
    QVERIFY2(m_db->bereit(), qPrintable(m_db->fehler()));
    QVERIFY(m_modul.Connection.verbinden(m_db->daten()));
  }
  void cleanupTestCase() {
    TVerbindung::beobachterSetzen({});
    TVerbindung::pruefabstandSetzen(60);
    Meldungen::beantworterSetzen({});
    Programmordnersetzen({});
    Uhr::setzen({});
    Konfig = TKonfig();
  }
  void init() {
    if (m_server && !m_server->laeuft())
      starten();
    Meldungen::gezeigtLeeren();
    Konfig = TKonfig();
    Konfig.Benutzernr = 1;
    Konfig.vollstaendigerbenutzername = "Erika Muster";
    Konfig.benutzergruppenverwschreiben = true;
  }

  // A statement while the server is down fails with the notice of the outage; the connection
  // is not given up: once the server is back the next statement works, with the session's
  // settings, and a transaction too.
  void anweisungNachNeustart() {
    TVerbindung v;
    QVERIFY(v.verbinden(m_db->daten()));
    // The idle check runs before every statement: a dead connection must not pass it.
    TVerbindung::pruefabstandSetzen(0);
    stoppen();
    QVERIFY(!v.einzelwert("SELECT 1").isValid());
    QVERIFY(v.letzterFehlerAusfall());
    QCOMPARE(v.letzterFehler(), Meldungen::verbindungUnterbrochen());
    QVERIFY(!v.transaktionBeginnen());
    QVERIFY(!v.inTransaktion());
    // However a window words it, the user reads about the outage.
    QVERIFY(Meldungen::verbindungUnterbrochen().startsWith("Die Verbindung zum Datenbankserver ist unterbrochen."));
    QCOMPARE(Meldungen::fehlerhafteAbfrage(), Meldungen::verbindungUnterbrochen());
    Meldungen::fehler("Fehlerhafte SQL-Abfrage.\r" + v.letzterFehler());
    Meldungen::hinweis("Fehlerhafte SQL-Abfrage.\nEs wurde keine Rechnung exportiert.");
    QCOMPARE(Meldungen::gezeigt(), QStringList({Meldungen::verbindungUnterbrochen(),
                                                Meldungen::verbindungUnterbrochen() + "\nEs wurde keine Rechnung exportiert."}));

    starten();
    QCOMPARE(v.einzelwert("SELECT 1").toInt(), 1);
    QVERIFY(!v.letzterFehlerAusfall());
    QCOMPARE(Meldungen::fehlerhafteAbfrage(), QString("Fehlerhafte SQL-Abfrage."));
    QVERIFY(v.einzelwert("SELECT @@SESSION.sql_mode").toString().contains("STRICT_TRANS_TABLES"));
    {
      TTransaktion t(v);
      QVERIFY(t.ok());
      QCOMPARE(v.aendern("INSERT INTO laender (land) VALUES ('Nach dem Neustart')"), 1);
      QVERIFY(t.bestaetigen());
    }
    QCOMPARE(wert("SELECT COUNT(*) FROM laender WHERE land = 'Nach dem Neustart'").toInt(), 1);
    TVerbindung::pruefabstandSetzen(60);
  }

  // A list whose server goes away just as it reads: the user is told of the outage through the
  // connection, the rows it showed stay; after the restart the same list reads again.
  void listeNachNeustart() {
    QVERIFY(m_db->sqlLaden("INSERT INTO laender (land) VALUES ('Vor dem Ausfall');"));
    TVerbindung v;
    QVERIFY(v.verbinden(m_db->daten()));
    TAbfragemodell liste;
    const QString sql = "SELECT zaehler, land FROM laender WHERE zaehler > ? ORDER BY zaehler";
    QVERIFY2(liste.oeffnen(v, sql, {0}), qPrintable(liste.letzterFehler()));
    const int zeilen = liste.rowCount();
    QVERIFY(zeilen > 0);
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &anweisung) {
      if (&wer == &v && anweisung == sql)
        stoppen();
    });
    QVERIFY(!liste.neuLaden());
    TVerbindung::beobachterSetzen({});
    QVERIFY(!m_server->laeuft());
    QVERIFY(v.letzterFehlerAusfall());
    QCOMPARE(liste.letzterFehler(), Meldungen::verbindungUnterbrochen());
    QCOMPARE(liste.rowCount(), zeilen);

    starten();
    QVERIFY2(liste.neuLaden(), qPrintable(liste.letzterFehler()));
    QCOMPARE(liste.rowCount(), zeilen);
    QVERIFY(!v.letzterFehlerAusfall());
  }

  // An address open in its editor: a store before the close while the server is down tells of
  // the outage and keeps the window with what was typed; once the server is back the same
  // window saves it.
  void formularBehaeltEingaben() {
    QVERIFY(m_db->sqlLaden("DELETE FROM gruppen; INSERT INTO gruppen (zaehler, name, vorname, ort) VALUES (1, 'Schmidt', 'Anna', 'Berlin');"));
    TGruppenstammdaten2 e(nullptr, 1);
    QVERIFY(e.geladen());
    e.show();
    e.feldSetzen("vorname", "Anne");
    stoppen();
    QVERIFY(!e.zwischenspeichern());
    QVERIFY(e.isVisible());
    QCOMPARE(Meldungen::gezeigt().last(), Meldungen::verbindungUnterbrochen());
    QCOMPARE(qobject_cast<QLineEdit *>(e.feld("vorname"))->text(), QString("Anne"));
    e.resize(1280, 800);
    QVERIFY(bildSpeichern(&e, "serverausfall_adresse"));

    starten();
    e.close();
    QVERIFY(!e.isVisible());
    QCOMPARE(wert("SELECT vorname FROM gruppen WHERE zaehler = 1").toString(), QString("Anne"));
  }

  // Every editor that saves a row: the save while the server is down tells of the outage and
  // keeps what was typed in the field; once the server is back the same window saves exactly
  // that. One server stop for all of them.
  void editorenBehaltenEingaben() {
    QVERIFY(m_db->sqlLaden(
        "DELETE FROM raumbelegungen; DELETE FROM raeume; DELETE FROM guides; DELETE FROM statistikeingaben;"
        "DELETE FROM unterthemen; DELETE FROM themen; DELETE FROM fuehrungen;"
        "INSERT INTO raeume (zaehler, nummer, bezeichnung, stockwerk) VALUES (1, '102', 'Werkraum', '1'), (2, '101', 'Saal', 'EG');"
        "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES (10, 1, '2026-06-10 10:00', '2026-06-10 11:00');"
        "INSERT INTO guides (zaehler, name, vorname) VALUES (2, 'Berg', 'Ida'), (3, 'Adler', 'Tom');"
        "INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl) VALUES (7, '2026-06-10 09:00', 50);"
        "INSERT INTO themen (zaehler, thema) VALUES (20, 'Altstadt');"
        "INSERT INTO unterthemen (zaehler, thema, titel, ausgeblendet) VALUES (30, 20, 'Vorplatz', 0);"
        "INSERT INTO fuehrungen (zaehler, von, bis, themennr) VALUES (40, '2026-06-10 10:00', '2026-06-10 11:00', 20);"
        "DELETE FROM laender; INSERT INTO laender (zaehler, land) VALUES (1, 'Dänemark');"));
    Uhr::setzen(QDateTime(QDate(2026, 6, 10), QTime(8, 0)));
    Konfig.benutzerraeumeschreiben = true;
    Konfig.benutzerfuehrungenschreiben = true;

    // Each editor on its row with one change typed, how it saves, what its field shows, and
    // where the value is stored.
    struct Fall {
      const char *name;
      std::function<QWidget *()> oeffnen;
      std::function<bool(QWidget *)> speichern;
      std::function<QString(QWidget *)> feld;
      QString getippt;
      QString gespeichert;
    };
    const std::vector<Fall> faelle{
        {"Raumbelegung",
         [] {
           auto *e = new TRaumbelegungen(nullptr, 10);
           e->Catereredit->setText("Kantine");
           return e;
         },
         [](QWidget *w) { return static_cast<TRaumbelegungen *>(w)->speichern(); },
         [](QWidget *w) { return static_cast<TRaumbelegungen *>(w)->Catereredit->text(); }, "Kantine",
         "SELECT caterer FROM raumbelegungen WHERE zaehler = 10"},
        {"Raum",
         [] {
           auto *e = new Traeume;
           e->raumZeigen(1);
           e->Stockwerkedit->setText("OG");
           return e;
         },
         [](QWidget *w) { return static_cast<Traeume *>(w)->speichern(); },
         [](QWidget *w) { return static_cast<Traeume *>(w)->Stockwerkedit->text(); }, "OG",
         "SELECT stockwerk FROM raeume WHERE zaehler = 1"},
        {"Guide",
         [] {
           auto *e = new TGuidelist;
           e->guideZeigen(2);
           e->Vornameedit->setText("Ida Maria");
           return e;
         },
         [](QWidget *w) { return static_cast<TGuidelist *>(w)->speichern(); },
         [](QWidget *w) { return static_cast<TGuidelist *>(w)->Vornameedit->text(); }, "Ida Maria",
         "SELECT vorname FROM guides WHERE zaehler = 2"},
        {"Besucherzahl",
         [] {
           auto *e = new TStatistikeingabe;
           for (int i = 0; i < e->Grid->zeilenanzahl(); ++i)
             if (e->Grid->wert(i, "zaehler").toInt() == 7)
               e->Grid->setAktuelleZeile(i);
           e->DBBesucherzahledit->setValue(70);
           return e;
         },
         [](QWidget *w) { return static_cast<TStatistikeingabe *>(w)->speichern(); },
         [](QWidget *w) { return QString::number(static_cast<TStatistikeingabe *>(w)->DBBesucherzahledit->value()); }, "70",
         "SELECT besucheranzahl FROM statistikeingaben WHERE zaehler = 7"},
        {"Unterthema",
         [] {
           auto *e = new TThemenliste;
           e->Unterthemengrid->item(0, 1)->setText("Vorplatz Nord");
           return e;
         },
         [](QWidget *w) { return static_cast<TThemenliste *>(w)->speichern(); },
         [](QWidget *w) {
           const QTableWidgetItem *z = static_cast<TThemenliste *>(w)->Unterthemengrid->item(0, 1);
           return z ? z->text() : QString();
         },
         "Vorplatz Nord",
         "SELECT titel FROM unterthemen WHERE zaehler = 30"},
        {"Führung",
         [] {
           auto *e = new TFuehrungen(40);
           e->Bemerkungenmemo->setPlainText("Rampe am Seiteneingang");
           return e;
         },
         [](QWidget *w) { return static_cast<TFuehrungen *>(w)->Fuehrungspeichern(); },
         [](QWidget *w) { return static_cast<TFuehrungen *>(w)->Bemerkungenmemo->toPlainText(); }, "Rampe am Seiteneingang",
         "SELECT bemerkungen FROM fuehrungen WHERE zaehler = 40"},
    };
    std::vector<std::unique_ptr<QWidget>> fenster;
    for (const Fall &f : faelle) {
      fenster.emplace_back(f.oeffnen());
      fenster.back()->show();
      QVERIFY2(Meldungen::gezeigt().isEmpty(), f.name);
    }

    // A lookup list keeps a row it could not read again after a failed change.
    TTabelle laender(m_modul.Connection, "laender");
    QVERIFY(laender.oeffnen());
    TNachschlageliste liste(laender, {{"land"}});
    QVERIFY(liste.laden());

    const auto bericht = [](const Fall &f) { return QString(f.name) + ": " + Meldungen::gezeigt().join(" | "); };

    stoppen();
    QVERIFY(!liste.textSetzen(0, "land", "Danmark"));
    QCOMPARE(liste.zeilenanzahl(), 1);
    for (size_t i = 0; i < faelle.size(); ++i) {
      const Fall &f = faelle[i];
      Meldungen::gezeigtLeeren();
      QVERIFY2(!f.speichern(fenster[i].get()), f.name);
      QVERIFY2(Meldungen::gezeigt().value(0) == Meldungen::verbindungUnterbrochen(), qPrintable(bericht(f)));
      QVERIFY2(fenster[i]->isVisible(), f.name);
      QCOMPARE(f.feld(fenster[i].get()), f.getippt);
    }
    // Nor does going to another row of a list editor.
    auto *raeume = static_cast<Traeume *>(fenster[1].get());
    QVERIFY(raeume->raumZeigen(2));
    QCOMPARE(raeume->aktuellerRaum(), 1);
    QCOMPARE(raeume->Stockwerkedit->text(), QString("OG"));
    auto *guides = static_cast<TGuidelist *>(fenster[2].get());
    QVERIFY(guides->guideZeigen(3));
    QCOMPARE(guides->aktuellerGuide(), 2);
    QCOMPARE(guides->Vornameedit->text(), QString("Ida Maria"));
    fenster[0]->resize(1280, 800);
    QVERIFY(bildSpeichern(fenster[0].get(), "serverausfall_raumbelegung"));

    starten();
    for (size_t i = 0; i < faelle.size(); ++i) {
      const Fall &f = faelle[i];
      Meldungen::gezeigtLeeren();
      QVERIFY2(f.speichern(fenster[i].get()), qPrintable(bericht(f)));
      QCOMPARE(wert(f.gespeichert).toString(), f.getippt);
      QCOMPARE(f.feld(fenster[i].get()), f.getippt);
    }
    QVERIFY(liste.textSetzen(0, "land", "Danmark"));
    QCOMPARE(wert("SELECT land FROM laender WHERE zaehler = 1").toString(), QString("Danmark"));
  }

  // The room booking editor stores its booking with a changed address, the connection cut at each
  // statement of the store in turn: the address and the booking go in together, with their stamps,
  // or neither does and the user is told.
  void raumbelegungMitAdresseGeschnitten() {
    Uhr::setzen(QDateTime(QDate(2026, 6, 10), QTime(8, 0)));
    Konfig.benutzerraeumeschreiben = true;
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.Benutzername = "erika";
    std::unique_ptr<TRaumbelegungen> e;
    const auto vorbereiten = [&] {
      e.reset();
      QVERIFY(m_db->sqlLaden(
          "DELETE FROM raumbelegungen; DELETE FROM raeume; DELETE FROM nutzerhistorie;"
          "DELETE FROM gruppen WHERE zaehler = 10;"
          "INSERT INTO raeume (zaehler, nummer, bezeichnung) VALUES (1, '102', 'Werkraum');"
          "INSERT INTO gruppen (zaehler, institution, datennichtweiterverarbeit, organisation, teldienst, letzteaenderungvon) VALUES"
          " (10, 1, 0, 'Schule am Park', '030 1', 'alt');"
          "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, gruppennr, caterer) VALUES"
          " (10, 1, '2026-06-10 10:00', '2026-06-10 11:00', 10, 'Kantine');"));
      e = std::make_unique<TRaumbelegungen>(nullptr, 10);
      e->Telefonedit->setText("030 9");
      e->Catereredit->setText("Mensa");
    };
    const auto stand = [&] {
      return QStringList{wert("SELECT CONCAT_WS('|', teldienst, letzteaenderungvon) FROM gruppen WHERE zaehler = 10").toString(),
                         wert("SELECT CONCAT_WS('|', caterer, IFNULL(letzteaenderung, '-')) FROM raumbelegungen WHERE zaehler = 10").toString(),
                         wert("SELECT COUNT(*) FROM nutzerhistorie").toString()};
    };
    QStringList nachher;
    Schnittfolgepruefen(m_modul.Connection, m_db->verbindung(), vorbereiten, [&] { e->speichern(); }, stand, nachher);
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(nachher.mid(0, 2), (QStringList{"030 9|erika", "Mensa|2026-06-10 08:00:00"}));
  }

  // The mail template editor of the configuration: the server goes away between the editor's
  // "&OK" and the write of the template's row. The editor opens again with what was typed, and
  // its "&OK" saves that once the server is back.
  void mailvorlageBehaeltEingaben() {
    QVERIFY(m_db->sqlLaden("DELETE FROM mailvorlagenangebote; DELETE FROM mailvorlagen;"
                           "INSERT INTO mailvorlagen (zaehler, name, betreff, text) VALUES (5, 'Dank', 'Danke', 'Hallo');"));
    Konfig.superuser = true;
    TKonfigurationsform::Mailvorlageneditor = Mailvorlageimeditorbearbeiten;
    TKonfigurationsform k;
    QString wiedergesehen;
    bool gestoppt = false;
    TVerbindung &v = m_modul.Connection;
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &sql) {
      if (&wer != &v || !sql.startsWith("UPDATE `mailvorlagen`") || gestoppt)
        return;
      gestoppt = true;
      stoppen();
      beimZeigen<TMailvorlagenbearbeitenformular>([&](TMailvorlagenbearbeitenformular *e) {
        wiedergesehen = e->Edit2->text();
        starten();
        e->OKButton->click();
      });
    });
    beimZeigen<TMailvorlagenbearbeitenformular>([](TMailvorlagenbearbeitenformular *e) {
      e->Edit2->setText("Vielen Dank");
      e->OKButton->click();
    });
    k.Mailvorlagebearbeitenknopf->click();
    TVerbindung::beobachterSetzen({});
    TKonfigurationsform::Mailvorlageneditor = nullptr;
    QCOMPARE(wiedergesehen, QString("Vielen Dank"));
    QCOMPARE(Meldungen::gezeigt(), QStringList{Meldungen::verbindungUnterbrochen()});
    QCOMPARE(wert("SELECT betreff FROM mailvorlagen WHERE zaehler = 5").toString(), QString("Vielen Dank"));
  }

  // The invoicing run is cut off by a server stop at a chosen statement (before its file is
  // complete, and right after). After the restart the next run settles it: every qualifying
  // tour is in exactly one complete export file, and no tour is stamped without its record.
  void rechnungslaufNachServerstopp_data() {
    QTest::addColumn<int>("schnitt");  // 0: last statement before the file exists, 1: the first after
    QTest::newRow("Datei noch nicht fertig") << 0;
    QTest::newRow("Datei fertig, Stempel fehlen") << 1;
  }
  void rechnungslaufNachServerstopp() {
    QFETCH(int, schnitt);
    const QString ordner = m_ordner.filePath("export");
    const auto vorbereiten = [&] {
      QDir(ordner).removeRecursively();
      QVERIFY(QDir().mkpath(ordner));
      // 1..30 qualify, 31..35 do not; 101 and 102 are the parts of one split tour. Each tour
      // books on a group of its own key, so the records tell the tours apart.
      QStringList zeilen;
      for (int i = 1; i <= 35; ++i)
        zeilen << QString("(%1, '2026-05-%2 10:00', %1, 1, 5, 5, 0, 6, '%3', %4, 0, 1, NULL)")
                      .arg(i)
                      .arg(1 + i % 28, 2, 10, QChar('0'))
                      .arg(i <= 33 ? "Rechnung" : "bar")
                      .arg(i <= 30 ? 1 : 0);
      zeilen << "(101, '2026-05-20 10:00', 101, 1, 5, 5, 0, 6, 'Rechnung', 1, 0, 1, 101)"
             << "(102, '2026-05-21 10:00', 102, 1, 5, 5, 0, 6, 'Rechnung', 1, 0, 1, 101)";
      QVERIFY(m_db->sqlLaden("DELETE FROM fuehrungen; DELETE FROM exportlaeufe; DELETE FROM themen; DELETE FROM einstellungen;"
                             "INSERT INTO einstellungen (buchungsnr, exportdateinummer) VALUES (0, NULL);"
                             "INSERT INTO themen (zaehler, thema, preismitteilnehmerzahlmul) VALUES (1, 'Rundgang', 1);"
                             "INSERT INTO fuehrungen (zaehler, von, gruppennr, themennr, teilnehmerzahl, zuzahlendeteilnehmer, "
                             "teilnehmerermaessigt, preis, zahlungsart, bestaetigt, nichterschienen, herkunft, gesplittetvon) VALUES " +
                             zeilen.join(',') + ";"));
      Konfig.ExportNewSystemAblagePfad = ordner;
      Konfig.ExportNewSystemlaufendeDateinummer = "1";
    };
    QList<int> liste;
    for (int i = 1; i <= 35; ++i)
      liste << i;
    liste << 101 << 102;
    Uhr::setzen(QDateTime(QDate(2026, 6, 2), QTime(9, 30, 15)));
    TVerbindung &v = m_modul.Connection;
    const auto dateiDa = [&] { return !QDir(ordner).entryList({"*.txt"}, QDir::Files).isEmpty(); };

    // A run without a cut tells where the file appears among its statements.
    vorbereiten();
    int anweisungen = 0, vorDerDatei = -1;
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &) {
      if (&wer != &v)
        return;
      ++anweisungen;
      if (vorDerDatei < 0 && dateiDa())
        vorDerDatei = anweisungen - 1;
    });
    QVERIFY(Rechnungslaufausfuehren(v, liste, true).ok);
    QVERIFY(vorDerDatei > 0);

    vorbereiten();
    const int halt = schnitt == 0 ? vorDerDatei : vorDerDatei + 1;
    anweisungen = 0;
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &) {
      if (&wer == &v && ++anweisungen == halt)
        stoppen();
    });
    const TRechnungslaufergebnis erster = Rechnungslaufausfuehren(v, liste, true);
    TVerbindung::beobachterSetzen({});
    QVERIFY(!m_server->laeuft());
    QVERIFY(!erster.ok);
    QVERIFY2(erster.fehler.startsWith(Meldungen::verbindungUnterbrochen()), qPrintable(erster.fehler));
    QCOMPARE(dateiDa(), schnitt == 1);
    QCOMPARE(erster.fehler.contains("Es wurde keine Rechnung exportiert."), schnitt == 0);

    starten();
    const TRechnungslaufergebnis zweiter = Rechnungslaufausfuehren(v, liste, true);
    QVERIFY2(zweiter.ok, qPrintable(zweiter.fehler));

    // Every booking of every file, by the tour's key; each file complete.
    QMap<int, int> gebucht;
    for (const QString &name : QDir(ordner).entryList({"*.txt"}, QDir::Files)) {
      QFile f(QDir(ordner).filePath(name));
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray inhalt = f.readAll();
      QVERIFY2(inhalt.startsWith("0|Velmor|") && inhalt.endsWith("\r\n"), qPrintable(name));
      for (const QByteArray &zeile : inhalt.split('\n'))
        if (zeile.startsWith("1|"))
          ++gebucht[zeile.split('|').value(10).toInt()];
    }
    QList<int> erwartet;
    for (int i = 1; i <= 30; ++i)
      erwartet << i;
    erwartet << 101;
    QCOMPARE(gebucht.keys(), erwartet);
    for (auto it = gebucht.cbegin(); it != gebucht.cend(); ++it)
      QVERIFY2(it.value() == 1, qPrintable(QString::number(it.key())));
    // Stamped: the tours in a file and the other part of the split tour, nothing else.
    QCOMPARE(wert("SELECT GROUP_CONCAT(zaehler ORDER BY zaehler) FROM fuehrungen WHERE exportiert IS NULL").toString(),
             QString("31,32,33,34,35"));
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen WHERE exportiert IS NOT NULL").toInt(), 32);
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen WHERE exportlauf IS NOT NULL").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM exportlaeufe").toInt(), 0);
  }
  // With the server gone every window that keeps its entries across an outage asks once, at the
  // first way out, whether to close all the same, giving up what was typed: "Nein" (the default)
  // keeps the window with the entries, "Ja" closes it. "schließen" and Escape alike.
  void schliessenOhneServer_data() {
    QTest::addColumn<QString>("art");
    QTest::addColumn<bool>("escape");
    for (const char *art : {"Führung", "Besucherzahl", "Abwesenheit Grund", "Abwesenheit Datum", "Anwesenheit", "Adresse",
                            "Raumbelegung", "Raum", "Guide", "Thema", "Aktivität", "Info-Forum"}) {
      QTest::newRow(qPrintable(QString(art) + ", schließen")) << QString(art) << false;
      QTest::newRow(qPrintable(QString(art) + ", Escape")) << QString(art) << true;
    }
  }
  void schliessenOhneServer() {
    QFETCH(QString, art);
    QFETCH(bool, escape);
    QVERIFY(m_db->sqlLaden(
        "DELETE FROM statistikeingaben; DELETE FROM fuehrungen; DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit;"
        "DELETE FROM guides; DELETE FROM gruppen; DELETE FROM raumbelegungen; DELETE FROM raeume; DELETE FROM unterthemen;"
        "DELETE FROM themen; DELETE FROM aktivitaeten; DELETE FROM infos;"
        "INSERT INTO guides (zaehler, name, vorname) VALUES (2, 'Berg', 'Ida');"
        "INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl) VALUES (7, '2026-06-10 09:00', 50);"
        "INSERT INTO fuehrungen (zaehler, von, bis, teilnehmerzahl, guidenr) VALUES (40, '2026-06-10 10:00', '2026-06-10 11:00', 20, 2);"
        "INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, ganztaegig, beginn, ende, grund)"
        " VALUES (60, 2, 0, 1, '2026-06-12 08:00', '2026-06-14 12:00', 'Kurs');"
        "INSERT INTO guideverfuegbarkeit (zaehler, guidezaehler, datumbegin, datumende, grund)"
        " VALUES (70, 2, '2026-06-15 08:00', '2026-06-19 18:00', 'Saison');"
        "INSERT INTO gruppen (zaehler, name, vorname, ort) VALUES (1, 'Schmidt', 'Anna', 'Berlin');"
        "INSERT INTO raeume (zaehler, nummer, bezeichnung, stockwerk) VALUES (1, '102', 'Werkraum', '1');"
        "INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES (10, 1, '2026-06-10 10:00', '2026-06-10 11:00');"
        "INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel) VALUES (20, 'Altstadt', 'Alt');"
        "INSERT INTO aktivitaeten (zaehler, beginn, ende, name) VALUES (3, '2026-06-10 09:00', '2026-06-10 12:00', 'Inventur');"
        "INSERT INTO infos (zaehler, eintragsdatum, nutzername, fuer, bemerkungen) VALUES (5, '2026-06-10 07:00', 'tom', 'Jeder', 'Kasse');"));
    Uhr::setzen(QDateTime(QDate(2026, 6, 10), QTime(8, 0)));
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.Benutzerstatistikeingabeoeffnen = true;
    Konfig.benutzerraeumeschreiben = true;
    Konfig.benutzeraktivitaetenschreiben = true;
    Konfig.benutzerinfosschreiben = true;
    Antwort antwort = Antwort::Nein;
    int gefragt = 0;
    Meldungen::beantworterSetzen([&](const Meldungsanfrage &a) {
      if (!a.text.contains("Trotzdem schließen?"))
        return Antwort::Ja;
      ++gefragt;
      return antwort;
    });
    // Each window on its row with one entry typed: what its field shows.
    std::unique_ptr<QDialog> fenster;
    std::function<QString()> eingabe;
    QString erwartet;
    if (art == "Führung") {
      auto *f = new TFuehrungen(40);
      f->Bemerkungenmemo->setPlainText("Rampe");
      eingabe = [f] { return f->Bemerkungenmemo->toPlainText(); };
      erwartet = "Rampe";
      fenster.reset(f);
    } else if (art == "Besucherzahl") {
      auto *e = new TStatistikeingabe;
      for (int i = 0; i < e->Grid->zeilenanzahl(); ++i)
        if (e->Grid->wert(i, "zaehler").toInt() == 7)
          e->Grid->setAktuelleZeile(i);
      e->DBBesucherzahledit->setValue(70);
      eingabe = [e] { return QString::number(e->DBBesucherzahledit->value()); };
      erwartet = "70";
      fenster.reset(e);
    } else if (art.startsWith("Abwesenheit")) {
      auto *g = new Tguidezeitdetail;
      g->Guidezaehler = 2;
      g->sqlausfuehren();
      QCOMPARE(g->aktuellerSchluessel(), 60);
      fenster.reset(g);
      if (art == "Abwesenheit Grund") {
        g->Grundmemo->setPlainText("Fortbildung");
        eingabe = [g] { return g->Grundmemo->toPlainText(); };
        erwartet = "Fortbildung";
      } else {
        eingabe = [g] { return g->DateTimePickerbeginn->date().toString("dd.MM.yyyy"); };
        erwartet = "13.06.2026";
      }
    } else if (art == "Anwesenheit") {
      auto *a = new TGuideanwesendzeiten;
      a->Guidezaehler = 2;
      a->lesen();
      QCOMPARE(a->aktuellerSchluessel(), 70);
      a->Grundmemo->setPlainText("Vorsaison");
      eingabe = [a] { return a->Grundmemo->toPlainText(); };
      erwartet = "Vorsaison";
      fenster.reset(a);
    } else if (art == "Adresse") {
      auto *e = new TGruppenstammdaten2(nullptr, 1);
      QVERIFY(e->geladen());
      e->feldSetzen("vorname", "Anne");
      eingabe = [e] { return qobject_cast<QLineEdit *>(e->feld("vorname"))->text(); };
      erwartet = "Anne";
      fenster.reset(e);
    } else if (art == "Raumbelegung") {
      auto *r = new TRaumbelegungen(nullptr, 10);
      r->Catereredit->setText("Kantine");
      eingabe = [r] { return r->Catereredit->text(); };
      erwartet = "Kantine";
      fenster.reset(r);
    } else if (art == "Raum") {
      auto *r = new Traeume;
      QVERIFY(r->raumZeigen(1));
      r->Stockwerkedit->setText("OG");
      eingabe = [r] { return r->Stockwerkedit->text(); };
      erwartet = "OG";
      fenster.reset(r);
    } else if (art == "Guide") {
      auto *g = new TGuidelist;
      QVERIFY(g->guideZeigen(2));
      g->Vornameedit->setText("Ida Maria");
      eingabe = [g] { return g->Vornameedit->text(); };
      erwartet = "Ida Maria";
      fenster.reset(g);
    } else if (art == "Thema") {
      auto *t = new TThemenliste;
      auto *titel = qobject_cast<QLineEdit *>(t->editor("fuehrungsplanungstitel"));
      QVERIFY(titel);
      titel->setText("Altstadt kurz");
      eingabe = [titel] { return titel->text(); };
      erwartet = "Altstadt kurz";
      fenster.reset(t);
    } else if (art == "Aktivität") {
      auto *a = new TAktivitaeten(3);
      QVERIFY(a->geladen());
      a->Name->setText("Inventur Nord");
      eingabe = [a] { return a->Name->text(); };
      erwartet = "Inventur Nord";
      fenster.reset(a);
    } else {
      auto *i = new TInfoforum;
      QCOMPARE(i->aktuelleInfo(), 5);
      i->Bemerkungen->setPlainText("Kasse ab 9 Uhr");
      eingabe = [i] { return i->Bemerkungen->toPlainText(); };
      erwartet = "Kasse ab 9 Uhr";
      fenster.reset(i);
    }
    fenster->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenster.get()));
    QVERIFY2(Meldungen::gezeigt().isEmpty(), qPrintable(Meldungen::gezeigt().join(" | ")));
    if (art == "Abwesenheit Datum") {
      // The day of the one-off absence, one up with the arrow key; still in the field.
      auto *beginn = static_cast<Tguidezeitdetail *>(fenster.get())->DateTimePickerbeginn;
      beginn->setFocus();
      beginn->setSelectedSection(QDateTimeEdit::DaySection);
      QTest::keyClick(beginn, Qt::Key_Up);
    }
    const auto schliessen = [&] {
      if (escape)
        QTest::keyClick(fenster.get(), Qt::Key_Escape);
      else
        fenster->close();
    };
    stoppen();
    schliessen();
    // The question in place of the outage notice, at the first attempt.
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QCOMPARE(gefragt, 1);
    QVERIFY(fenster->isVisible());
    QCOMPARE(eingabe(), erwartet);
    antwort = Antwort::Ja;
    schliessen();
    QCOMPARE(gefragt, 2);
    QVERIFY(!fenster->isVisible());
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ja; });
    starten();
  }
};

QTEST_MAIN(TestServerausfall)
#include "tst_serverausfall.moc"
