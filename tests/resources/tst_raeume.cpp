/*
 * Qt Test suite that drives the room form Traeume against a test database, checking sort order,
 * saving on room change, adding and closing, origin assignments, deleting, conflicts between two
 * workstations and read-only use. A fixed clock, scripted message answers and a fixed colour
 * dialog make the results repeatable. Before each test, init resets the configuration to user 5
 * with write permission and reloads two rooms, two origins and one booking. When the database is
 * not ready, init returns before touching any table.
 */
#include "Bildschirmfoto.h"
#include "Testdatenbank.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "components/Datumsfeld.h"
#include "resources/Raumliste.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestRaeume : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  // Answer given to every question message. Tests set it to Nein to decline a confirmation, and
  // init restores Ja.
  Antwort m_antwort = Antwort::Ja;

  TVerbindung &v() { return m_db.verbindung(); }
  int anzahl(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte).toInt(); }
  // Reads the "nummer" column of each grid row in display order. With the fixture it yields 101
  // then 102, although 102 has the lower zaehler.
  static QStringList nummern(const Traeume &f) {
    QStringList l;
    for (int i = 0; i < f.Grid->zeilenanzahl(); ++i)
      l << f.Grid->wert(i, "nummer").toString();
    return l;
  }

private slots:
  void initTestCase() {
    // A frozen clock lets the tests compare letzteaenderung exactly with Uhr::jetzt().
    Uhr::setzen(QDateTime(QDate(2024, 5, 3), QTime(9, 0)));
    // Questions get m_antwort and every other message gets Ok, so no dialog waits for input.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? m_antwort : Antwort::Ok; });
    // The colour dialog always returns 0x0000FF, which listeUndEditor reads back from the farbe
    // column.
    Traeume::Farbdialog = [](QWidget *, int) { return 0x0000FF; };
    // Gives each process its own config directory, so settings the form writes do not mix between
    // runs.
    qputenv("XDG_CONFIG_HOME", QByteArray("/tmp/velmor-test-raeume-") + QByteArray::number(QCoreApplication::applicationPid()));
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    m_antwort = Antwort::Ja;
    Konfig = TKonfig();
    Konfig.Benutzernr = 5;
    Konfig.benutzerraeumeschreiben = true;
    if (!m_db.bereit())
      return;
    // Room 1 has number '102' and room 2 has '101', so sorting by number differs from key order.
    // Only room 1 has a booking.
    QVERIFY(m_db.sqlLaden("DELETE FROM raeume; DELETE FROM herkunft; DELETE FROM herkunftzuordnung; DELETE FROM raumbelegungen;"
                          "INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord'), (2, 'Süd');"
                          "INSERT INTO raeume (zaehler, nummer, bezeichnung, stockwerk) VALUES (1, '102', 'Werkraum', '1'),"
                          " (2, '101', 'Saal', 'EG');"
                          "INSERT INTO raumbelegungen (raumnr, von, bis) VALUES (1, '2024-05-03 10:00', '2024-05-03 11:00');"));
  }

  void listeUndEditor() {
    TESTDATENBANK(m_db);
    Traeume f;
    QCOMPARE(f.windowTitle(), QString("Räume"));
    QCOMPARE(nummern(f), (QStringList{"101", "102"}));
    // The form starts on room 2, the first row after sorting by number.
    QCOMPARE(f.aktuellerRaum(), 2);
    QCOMPARE(f.Bezeichnungedit->text(), QString("Saal"));
    QVERIFY(f.Editor->isEnabled());
    // Changes are saved when another room is chosen.
    f.Stockwerkedit->setText("OG");
    f.Nichtvonfeld->setDatum(QDate(2024, 6, 1));
    // Choosing room 1 must first write the pending edits of room 2.
    QVERIFY(f.raumZeigen(1));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raeume WHERE zaehler = 2 AND stockwerk = 'OG' AND nichtverfuegbarvon = '2024-06-01'"), 1);
    f.Farbebutton->click();
    QCOMPARE(anzahl("SELECT farbe FROM raeume WHERE zaehler = 1"), 0x0000FF);
    if (!qEnvironmentVariableIsEmpty("VELMOR_BILDER")) {
      f.resize(1100, 700);
      QVERIFY(bildSpeichern(&f, "raeume"));
    }
  }

  void neuUndSofortSchliessen() {
    TESTDATENBANK(m_db);
    Traeume f;
    f.Hinzufuegenknopf->click();
    const int neu = f.aktuellerRaum();
    QVERIFY(neu > 2);
    // Adding inserts a row at once, stamped with the user number 5 set in init.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raeume WHERE zaehler = ? AND angelegtvonnutzernr = 5", {neu}), 1);
    // Closing is refused while the new room has no number, and the message below is shown.
    QVERIFY(!f.close());
    QCOMPARE(Meldungen::gezeigt().last(), QString("Bitte geben Sie eine eindeutige Raummimmer ein."));
    f.Nummeredit->setText("103");
    QVERIFY(f.close());
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raeume WHERE zaehler = ? AND nummer = '103' AND letzteaenderung = ?", {neu, Uhr::jetzt()}), 1);
  }

  void herkunftZweimal() {
    TESTDATENBANK(m_db);
    Traeume f;
    QListWidgetItem *nord = f.HerkunftListBox->findItems("Nord", Qt::MatchExactly).first();
    nord->setCheckState(Qt::Checked);
    nord->setCheckState(Qt::Unchecked);
    nord->setCheckState(Qt::Checked);
    // Checking, unchecking and checking again must leave exactly one assignment, not a duplicate.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM herkunftzuordnung WHERE raum = 2 AND herkunft = 1"), 1);
    nord->setCheckState(Qt::Unchecked);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM herkunftzuordnung"), 0);
  }

  void loeschenLaesstBuchungen() {
    TESTDATENBANK(m_db);
    Traeume f;
    QVERIFY(f.raumZeigen(1));
    QVERIFY(m_db.sqlLaden("INSERT INTO herkunftzuordnung (raum, herkunft) VALUES (1, 2);"));
    // The first click is declined, so both rooms must remain.
    m_antwort = Antwort::Nein;
    f.Loeschenknopf->click();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Raum 102 wirklich löschen?"));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raeume"), 2);
    m_antwort = Antwort::Ja;
    f.Loeschenknopf->click();
    QCOMPARE(nummern(f), QStringList{"101"});
    // Deleting the room removes its origin assignments but keeps its bookings.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raumbelegungen WHERE raumnr = 1"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM herkunftzuordnung"), 0);
  }

  void zweiArbeitsplaetze() {
    TESTDATENBANK(m_db);
    Traeume f;
    // Simulates another workstation changing other fields of room 2. Saving afterwards keeps those
    // values alongside this form's change.
    QVERIFY(m_db.sqlLaden("UPDATE raeume SET ansprechpartner = 'Frau Lenz' WHERE zaehler = 2;"
                          "UPDATE raeume SET bezeichnung = 'Großer Saal' WHERE zaehler = 2;"));
    f.Stockwerkedit->setText("2");
    QVERIFY(f.speichern());
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raeume WHERE stockwerk = '2' AND ansprechpartner = 'Frau Lenz' AND bezeichnung = 'Großer Saal'"),
             1);
    // Now the other workstation changes the same field. The save fails, the other changes are
    // shown in the form, and the user's input stays in the field.
    QVERIFY(m_db.sqlLaden("UPDATE raeume SET stockwerk = '3' WHERE zaehler = 2;"));
    f.Stockwerkedit->setText("4");
    QVERIFY(!f.speichern());
    // Named is also what the other workstation changed before this form's first save: the form
    // shows it now.
    QCOMPARE(Meldungen::gezeigt().last(), TTabelle::meldungKonflikt() + "\rDort geändert, jetzt gespeichert und angezeigt:\r"
                                                                         "Bezeichnung: Großer Saal\rAnsprechpartner: Frau Lenz" "\rDort anders gespeichert, als Sie eingegeben haben (Ihre Eingabe bleibt im Feld):\r"
                                                                         "Stockwerk: 3 (Ihre Eingabe: 4)" "\rIhre Eingaben bleiben erhalten und werden beim nächsten Speichern gespeichert.");
    QCOMPARE(f.Stockwerkedit->text(), QString("4"));
    QCOMPARE(f.Bezeichnungedit->text(), QString("Großer Saal"));
  }

  void ohneRecht() {
    TESTDATENBANK(m_db);
    // Without write permission, the editor and the add button are disabled. A direct hinzufuegen
    // call only shows a message.
    Konfig.benutzerraeumeschreiben = false;
    Traeume f;
    QVERIFY(!f.Editor->isEnabled());
    QVERIFY(!f.Hinzufuegenknopf->isEnabled());
    f.hinzufuegen();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Sie haben keine Schreibrechte."));
    f.Stockwerkedit->setText("9");
    QVERIFY(f.close());
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raeume"), 2);
    // An empty result confirms that closing wrote nothing: letzteaenderung stays NULL.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM raeume WHERE stockwerk = '9' OR letzteaenderung IS NOT NULL"), 0);
  }
};

QTEST_MAIN(TestRaeume)
#include "tst_raeume.moc"
