/*
 * Checks that the day field in the tour planner, the room planner and the calendar follows the
 * mouse wheel when those windows are opened from the main menu. initTestCase points the registry
 * file and program folder into a temporary directory, fixes the clock at 08:00 on kTag, marks the
 * login as successful, and answers questions with No and every other message with Ok. init resets
 * department rights and reloads kDaten before each row. Each row clicks one menu button. A handler
 * registered with beimZeigen then scrolls the dialog's date field one step, records the field's
 * date, the planner's day, its entry count and the label text, and closes the window.
 */
#include "Abteilungsrechte.h"
#include "Eingabe.h"
#include "Modaldialog.h"
#include "Testdatenbank.h"
#include "app/Fensteranmeldung.h"
#include "core/Anmeldungen.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Hauptmenue.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Uhr.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Wednesday 8 May 2024, a day without bookings; the next day has a tour and a room booking.
const QDate kTag(2024, 5, 8);

// Each table it fills is emptied first, so rows left by other tests cannot put entries on kTag and
// break the expected count of 0.
const char *kDaten = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM angebote; DELETE FROM guides; DELETE FROM herkunft;
DELETE FROM herkunftzuordnung; DELETE FROM gruppen; DELETE FROM raeume; DELETE FROM raumbelegungen; DELETE FROM fuehrungenraeume;
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord');
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führungen');
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, angebot, preis, laenge, ausgeblendet) VALUES
 (1, 'Altstadt', 'Altstadt-Rundgang', 1, 5, 1.5, 0);
INSERT INTO guides (zaehler, name, vorname, nichtanwesend, ausgeschieden, mo, di, mi, do, fr, sa, so) VALUES
 (1, 'Noch niemand', NULL, 0, 0, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO gruppen (zaehler, institution, organisation, name) VALUES (10, 1, 'Lessing-Schule', 'Sekretariat');
INSERT INTO raeume (zaehler, nummer, bezeichnung) VALUES (1, '101', 'Vortragssaal');
INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, preis, herkunft) VALUES
 (100, '2024-05-09 10:00', '2024-05-09 11:30', 1, 10, 1, 25, 5, 1);
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, gruppennr, teilnehmerzahl, herkunft) VALUES
 (50, 1, '2024-05-09 13:00', '2024-05-09 14:00', 10, 25, 1);
)SQL";

}  // namespace

class TestTagesnavigatoren : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Connected to the test database in initTestCase, and only when that database is ready.
  TDatenbank m_modul;
  // Holds the program folder and the registry file, so it has to live as long as the test case.
  QTemporaryDir m_ordner;

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    // The windows open on the clock's day, which is what the test compares the starting date
    // against.
    Uhr::setzen(QDateTime(kTag, QTime(8, 0)));
    Anmeldungerfolgreich = true;
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? Antwort::Nein : Antwort::Ok; });
    // When the database is not ready, the module stays unconnected and init loads no data.
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  // Undoes the global settings made in initTestCase and resets the configuration.
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    Programmordnersetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Abteilungsrechtesetzen();
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kDaten));
  }

  // The day field of the tour planner, the room planner and the calendar, opened from the main
  // menu: the wheel over it, without a click, moves to the next day and the window shows that day.
  void tagesfeldFolgtDemRollrad_data() {
    // Each row name is the objectName of a main-menu button, which the test looks up with
    // findChild.
    QTest::addColumn<QString>("knopf");
    for (const char *k : {"BildungButton", "RaumplanungButton", "TagesButton"})
      QTest::newRow(k) << QString::fromLatin1(k);
  }
  void tagesfeldFolgtDemRollrad() {
    TESTDATENBANK(m_db);
    QFETCH(QString, knopf);
    THauptmenue menue;
    Fensteranmelden(menue);
    menue.Anmeldunganzeigen();
    auto *b = menue.findChild<QPushButton *>(knopf);
    // A wrong name or a disabled button fails here, before any window opens.
    QVERIFY(b && b->isEnabled());
    QDate vorher, nachher, geplant;
    // -1 marks a value that was never measured, so a dialog without the expected children fails
    // the check for 0.
    int eintraegeVorher = -1, eintraegeNachher = -1;
    QString tagestext;
    bool gezeigt = false;
    beimZeigen<QDialog>([&](QDialog *fenster) {
      gezeigt = true;
      auto *feld = fenster->findChild<QDateEdit *>(QStringLiteral("Dateedit1"));
      auto *plan = fenster->findChild<TPlaner *>();
      auto *label = fenster->findChild<QLabel *>(QStringLiteral("Label4"));
      // The wheel has to work on a field that was not clicked. If the field already has focus,
      // nothing is measured and the checks then fail on the default values.
      if (feld && plan && label && !feld->hasFocus()) {
        QApplication::processEvents();
        vorher = feld->date();
        eintraegeVorher = plan->eintragsanzahl();
        mausrad(feld, 1);
        // Lets the planner and the label catch up with the new date before they are read.
        QApplication::processEvents();
        nachher = feld->date();
        geplant = plan->tag();
        eintraegeNachher = plan->eintragsanzahl();
        tagestext = label->text();
      }
      // The window is closed even when nothing was measured, so it never stays open.
      fenster->close();
    });
    b->click();
    QVERIFY(gezeigt);
    QCOMPARE(vorher, kTag);
    QCOMPARE(nachher, kTag.addDays(1));
    QCOMPARE(geplant, kTag.addDays(1));
    // 8 May has no entries. 9 May has the 10:00 tour and the 13:00 room booking, so the count
    // after the step must be above 0.
    QCOMPARE(eintraegeVorher, 0);
    QVERIFY(eintraegeNachher > 0);
    // The label must begin with the weekday name of 9 May followed by the calendar week. On
    // failure, the actual text is printed.
    QVERIFY2(tagestext.startsWith(Wochentagname(kTag.addDays(1)) + QStringLiteral(", Kw.: ")), qPrintable(tagestext));
  }
};

QTEST_MAIN(TestTagesnavigatoren)
#include "tst_tagesnavigatoren.moc"
