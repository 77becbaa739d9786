/*
 * Each data row holds a factory for one list window. The test builds that window, shows it
 * unmaximized at 1280 x 800, and collects every cut caption or neighbouring text across all ribbon
 * pages. initTestCase points the registry at a temporary file and answers every message with Ok.
 * When the test database is ready, it also connects the module and seeds group 10. It then sets
 * the rights flags the windows read. The test saves a screenshot with the "Drucken" page in front
 * before it fails on any cut text.
 */
#include "Testdatenbank.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "addresses/WebbuchungsanfragenUnit.h"
#include "administration/Benutzerverwaltung.h"
#include "administration/Datenbankabfragen.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "planning/Fuehrungslist.h"
#include "planning/Fuehrungsplanung.h"
#include "platform/Meldungen.h"
#include "platform/Ribbon.h"
#include "resources/Erinnerungen.h"
#include "resources/Guides.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumliste.h"
#include "resources/Raumplanung.h"
#include "resources/Raumplanungsliste.h"
#include "resources/Reservierungen.h"
#include "resources/Tagesuebersicht.h"
#include "resources/Themenliste.h"
#include "statistics/Nutzerhistorienliste.h"
#include "statistics/Statistikeingabe.h"

#include "Bildschirmfoto.h"
#include "Textbreiten.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using Fensterbau = std::function<TListenfenster *()>;
// Registers the factory type so QTest::addColumn and QFETCH can carry it as row data.
Q_DECLARE_METATYPE(Fensterbau)

// Every list window at 1280 x 800: each ribbon page in turn, and no caption of its buttons, no text
// beside them cut.
class TestBandleisten : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  Testdatenbank m_db;
  TDatenbank m_modul;

private slots:
  void initTestCase() {
    qputenv("VELMOR_REGISTRY_DATEI", m_dir.filePath("registry.json").toUtf8());
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    // Without a ready database, the connection and the seed row are both skipped.
    if (m_db.bereit()) {
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
      // Group 10 is the record the "Adressenstammdaten" row opens with
      // TGruppenstammdaten2(nullptr, 10).
      QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, institution, organisation, name) VALUES (10, 1, 'Lessing-Schule', 'Sekretariat');"));
    }
    // Resetting to a default TKonfig first means only the flags below differ from defaults;
    // cleanupTestCase resets it again.
    Konfig = TKonfig();
    Konfig.superuser = true;
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.benutzergruppenverwschreiben = true;
    Konfig.benutzerraeumeschreiben = true;
    Konfig.Benutzerstatistikeingabeoeffnen = true;
    Konfig.nichtgebuchterGuide = QStringLiteral("1");
    Konfig.fuehrungsbeginn = 8;
    Konfig.fuehrungsende = 18;
  }
  void cleanupTestCase() { Konfig = TKonfig(); }

  void keineAbgeschnittenenTitel_data() {
    QTest::addColumn<Fensterbau>("bau");
    QTest::newRow("Angebotsliste") << Fensterbau([] { return new TFuehrungsliste; });
    QTest::newRow("Angebotsplanung") << Fensterbau([] { return new TPlanung; });
    QTest::newRow("Adressenliste") << Fensterbau([] { return new TGruppenlisten2; });
    QTest::newRow("Adressenstammdaten") << Fensterbau([] { return new TGruppenstammdaten2(nullptr, 10); });
    QTest::newRow("Webbuchungsanfragen") << Fensterbau([] { return new TWebbuchungsanfragen; });
    QTest::newRow("Benutzer") << Fensterbau([] { return new TBenutzer; });
    QTest::newRow("Datenbankabfrage") << Fensterbau([] { return new TDatenbankabfrage; });
    QTest::newRow("Guidelist") << Fensterbau([] { return new TGuidelist; });
    QTest::newRow("Räume") << Fensterbau([] { return new Traeume; });
    QTest::newRow("Raumbelegung") << Fensterbau([] { return new TRaumbelegungen(nullptr, 0); });
    QTest::newRow("Raumplanung") << Fensterbau([] { return new TRaumplanung; });
    QTest::newRow("Raumplanungsliste") << Fensterbau([] { return new TRaumplanungsliste; });
    QTest::newRow("Reservierungen") << Fensterbau([] { return new TReservierung; });
    QTest::newRow("Erinnerungen") << Fensterbau([] { return new TErinnerungen; });
    QTest::newRow("Kalender") << Fensterbau([] { return new TTagesuebersicht; });
    QTest::newRow("Themenliste") << Fensterbau([] { return new TThemenliste; });
    QTest::newRow("Historie") << Fensterbau([] { return new TNutzerhistorienliste; });
    QTest::newRow("Statistikeingabe") << Fensterbau([] { return new TStatistikeingabe; });
  }
  void keineAbgeschnittenenTitel() {
    TESTDATENBANK(m_db);
    QFETCH(Fensterbau, bau);
    // The unique_ptr deletes the window after each row, even when a QVERIFY returns early.
    std::unique_ptr<TListenfenster> f(bau());
    f->show();
    // Clearing the window state before the resize keeps a maximized start from overriding the
    // fixed size.
    f->setWindowState(Qt::WindowNoState);
    f->resize(1280, 800);
    // Lets the layout settle at the new size before widths are measured.
    QApplication::processEvents();
    // Measured before the page switch; the result is only asserted after the screenshot, so a
    // failing row still leaves its picture.
    const QStringList l = Textbreiten::abgeschnittenAufAllenSeiten(f.get());
    f->ribbon()->seiteZeigen(QStringLiteral("Drucken"));
    // The file name comes from the window's objectName, one picture per row.
    QVERIFY(bildSpeichern(f.get(), QStringLiteral("bandleiste_") + f->objectName()));
    QVERIFY2(l.isEmpty(), qPrintable(l.join(QStringLiteral(" | "))));
  }
};

QTEST_MAIN(TestBandleisten)
#include "tst_bandleisten.moc"
