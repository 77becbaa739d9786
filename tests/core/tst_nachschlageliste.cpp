#include "Testdatenbank.h"
#include "core/Konfiguration.h"
#include "core/Listenpflege.h"
#include "core/Nachschlageliste.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QtTest>

// A lookup list holds a value once, letter case and outer spaces aside, also when two
// workstations add it; rows an existing database holds twice stay as they are.
class TestNachschlageliste : public QObject {
  Q_OBJECT
  Testdatenbank m_db;

  int anzahl(const QString &sprache) {
    return m_db.verbindung().einzelwert("SELECT COUNT(*) FROM sprachen WHERE BINARY sprache = ?", {sprache}).toInt();
  }

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    Konfig.superuser = true;
  }
  void init() {
    Meldungen::gezeigtLeeren();
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden("DELETE FROM sprachen; INSERT INTO sprachen (zaehler, sprache) VALUES "
                            "(1, 'Deutsch'), (2, 'Englisch'), (3, 'Dänisch'), (4, 'Italienisch'), (5, 'Italienisch');"));
  }

  // What the user types into a new row, or over the row with that key; whether it is stored.
  void einmal_data() {
    QTest::addColumn<int>("zeile");  // 0: a new row
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("vorhanden");  // the value named in the message; empty: stored
    QTest::newRow("neu") << 0 << "Polnisch" << "";
    QTest::newRow("neu mit Leerzeichen") << 0 << " Polnisch " << "";
    QTest::newRow("neu, andere Schreibung") << 0 << " deutsch " << "Deutsch";
    QTest::newRow("neu, Akzent zählt") << 0 << "Danisch" << "";
    QTest::newRow("umbenannt auf einen anderen") << 2 << "DEUTSCH" << "Deutsch";
    QTest::newRow("eigene Schreibung geändert") << 1 << "DEUTSCH" << "";
    QTest::newRow("eigene Schreibung mit Leerzeichen") << 1 << "DEUTSCH " << "";
    QTest::newRow("doppelter Altbestand bearbeitet") << 5 << "Italienisch (Süd)" << "";
  }
  void einmal() {
    TESTDATENBANK(m_db);
    QFETCH(int, zeile);
    QFETCH(QString, text);
    QFETCH(QString, vorhanden);
    TTabelle t(m_db.verbindung(), "sprachen");
    QVERIFY(t.oeffnen());
    TNachschlageliste l(t, {{"sprache"}});
    QVERIFY(l.laden());
    QCOMPARE(l.zeilenanzahl(), 5);
    const int vorher = m_db.verbindung().einzelwert("SELECT COUNT(*) FROM sprachen").toInt();
    int z = l.zeileMitSchluessel(zeile);
    if (zeile == 0) {
      QVERIFY(l.Datensatzeinfuegen());
      z = l.neueZeile();
    }
    QCOMPARE(l.textSetzen(z, "sprache", text), vorhanden.isEmpty());
    if (vorhanden.isEmpty()) {
      QCOMPARE(Meldungen::gezeigt(), QStringList());
      QCOMPARE(m_db.verbindung().einzelwert("SELECT COUNT(*) FROM sprachen").toInt(), vorher + (zeile == 0 ? 1 : 0));
      // Stored without outer spaces, as the list compares its values.
      QCOMPARE(anzahl(text.trimmed()), 1);
      QCOMPARE(l.wert(z, "sprache").toString(), text.trimmed());
    } else {
      QCOMPARE(Meldungen::gezeigt(), QStringList{QString("\"%1\" ist bereits in der Liste enthalten.").arg(vorhanden)});
      QCOMPARE(m_db.verbindung().einzelwert("SELECT COUNT(*) FROM sprachen").toInt(), vorher);
      if (zeile > 0)
        QCOMPARE(l.wert(z, "sprache").toString(), m_db.verbindung().einzelwert("SELECT sprache FROM sprachen WHERE zaehler = ?", {zeile}).toString());
    }
    // Rows held twice before stay.
    QCOMPARE(anzahl("Italienisch"), zeile == 5 ? 1 : 2);
  }

  // Categories hold a name once per level: main categories among themselves, sub-categories
  // under their main category. The list shows both levels, as the configuration window does.
  void kategorieEinmalJeEbene_data() {
    QTest::addColumn<int>("zeile");  // 0: a new main category, -1: a new sub-category of Medien
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("vorhanden");  // the value named in the message; empty: stored
    QTest::newRow("neue Hauptkategorie wie eine Unterkategorie") << 0 << "Presse" << "";
    QTest::newRow("neue Hauptkategorie doppelt") << 0 << "medien" << "Medien";
    QTest::newRow("neue Hauptkategorie wie eine ohne Ebene") << 0 << "SCHULE" << "Schule";
    QTest::newRow("neue Unterkategorie doppelt") << -1 << "presse" << "Presse";
    QTest::newRow("neue Unterkategorie wie eine Hauptkategorie") << -1 << "Medien" << "";
    QTest::newRow("Unterkategorie wie eine unter derselben") << 12 << "Presse" << "Presse";
    QTest::newRow("Unterkategorie wie eine unter einer anderen") << 12 << "Grundschule" << "";
    QTest::newRow("Hauptkategorie wie eine Unterkategorie") << 2 << "Radio" << "";
    QTest::newRow("Hauptkategorie wie eine andere") << 2 << "Medien" << "Medien";
  }
  void kategorieEinmalJeEbene() {
    TESTDATENBANK(m_db);
    QFETCH(int, zeile);
    QFETCH(QString, text);
    QFETCH(QString, vorhanden);
    QVERIFY(m_db.sqlLaden("DELETE FROM kategorien; INSERT INTO kategorien (zaehler, kategorie, oberkategorie, ebene) VALUES "
                          "(1, 'Medien', NULL, 0), (2, 'Schule', NULL, NULL), (11, 'Presse', 1, 1), (12, 'Radio', 1, 1), "
                          "(21, 'Grundschule', 2, 1);"));
    TTabelle t(m_db.verbindung(), "kategorien");
    QVERIFY(t.oeffnen());
    TNachschlageliste l(t, {{"kategorie"}});
    l.EindeutigUnter = Kategorienebene;
    if (zeile < 0)
      l.Vorgaben = {{"oberkategorie", 1}, {"ebene", 1}};
    QVERIFY(l.laden());
    int z = l.zeileMitSchluessel(zeile);
    if (zeile <= 0) {
      QVERIFY(l.Datensatzeinfuegen());
      z = l.neueZeile();
    }
    const auto namensgleiche = [&] { return m_db.verbindung().einzelwert("SELECT COUNT(*) FROM kategorien WHERE kategorie = ?", {text}).toInt(); };
    const int vorher = namensgleiche();
    QCOMPARE(l.textSetzen(z, "kategorie", text), vorhanden.isEmpty());
    QCOMPARE(Meldungen::gezeigt(),
             vorhanden.isEmpty() ? QStringList() : QStringList{QString("\"%1\" ist bereits in der Liste enthalten.").arg(vorhanden)});
    QCOMPARE(namensgleiche(), vorher + (vorhanden.isEmpty() ? 1 : 0));
  }

  // Two workstations, each with the list open, add the same language: stored once as the first
  // typed it, outer spaces aside, and the second is told.
  void zweiArbeitsplaetze_data() {
    QTest::addColumn<QString>("text");  // what the first types
    QTest::newRow("wie getippt") << "Polnisch";
    QTest::newRow("mit Leerzeichen") << "Polnisch ";
  }
  void zweiArbeitsplaetze() {
    TESTDATENBANK(m_db);
    QFETCH(QString, text);
    TVerbindung andere;
    QVERIFY(andere.verbinden(m_db.daten()));
    TTabelle hier(m_db.verbindung(), "sprachen"), dort(andere, "sprachen");
    QVERIFY(hier.oeffnen() && dort.oeffnen());
    TNachschlageliste a(hier, {{"sprache"}}), b(dort, {{"sprache"}});
    QVERIFY(a.laden() && b.laden());
    QVERIFY(a.Datensatzeinfuegen() && b.Datensatzeinfuegen());
    QVERIFY(a.textSetzen(a.neueZeile(), "sprache", text));
    QVERIFY(!b.textSetzen(b.neueZeile(), "sprache", "polnisch"));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"\"Polnisch\" ist bereits in der Liste enthalten."});
    QCOMPARE(m_db.verbindung().einzelwert("SELECT COUNT(*) FROM sprachen WHERE LOWER(TRIM(sprache)) = 'polnisch'").toInt(), 1);
    QCOMPARE(anzahl("Polnisch"), 1);
  }
};

QTEST_MAIN(TestNachschlageliste)
#include "tst_nachschlageliste.moc"
