/*
 * Drives the TGruppenkonfiguration dialog against a test database: main and sub-categories,
 * deleting a main category with its subs, switches saved only when the dialog is closed with its
 * button, renaming a distribution list, the write right, and screenshots. initTestCase redirects
 * the program folder, home, config folder and registry file into a temporary folder, so the
 * configuration file that init deletes and reloads belongs to the test. init also rebuilds two
 * main categories, three sub-categories below Schule and two links of address 1. Questions get the
 * answer in m_antwort, and every other message gets Ok.
 */
#include "Bildschirmfoto.h"
#include "Testdatenbank.h"
#include "addresses/Gruppenkonfigurationsunit.h"
#include "addresses/Verteilerlisten.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Nachschlageliste.h"
#include "core/Programmordner.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

// Lets Antwort be a QTest data column in hauptkategorieMitUnterkategorienLoeschen_data.
Q_DECLARE_METATYPE(Antwort)

class TestGruppenkonfiguration : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;
  // Held by pointer so that the database and the module are created in initTestCase only after the
  // environment and program folder point into the temporary folder, and so that the module can be
  // released before the folder is reset.
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_modul;
  // This answer is given to every question, and init sets it back to Ja.
  Antwort m_antwort = Antwort::Ja;
  int m_presse = 0, m_schule = 0;
  // Keys of Grundschule, Gymnasium and Berufsschule, in the order they were inserted.
  QList<int> m_unter;

  TVerbindung &v() { return m_db->verbindung(); }
  int zahl(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte).toInt(); }
  // Returns the new row's key, or 0 when the statement did not change exactly one row, so callers
  // verify that the key is positive.
  int einfuegen(const QString &sql, const QVariantList &werte = {}) {
    if (v().aendern(sql, werte) != 1)
      return 0;
    return v().einzelwert("SELECT LAST_INSERT_ID()").toInt();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    Programmordnersetzen(m_ordner.path());
    // The folders of a new installation lie below the documents of a home of the test's own.
    qputenv("HOME", m_ordner.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_ordner.filePath(".config").toUtf8());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? m_antwort : Antwort::Ok; });
    m_db = std::make_unique<Testdatenbank>();
    // Without a test database the module stays unset, and init returns before touching any table.
    if (!m_db->bereit())
      return;
    m_modul = std::make_unique<TDatenbank>();
    QVERIFY(m_modul->Connection.verbinden(m_db->daten()));
  }
  void cleanupTestCase() {
    m_modul.reset();
    Programmordnersetzen({});
  }
  void init() {
    // Deleting the file and reloading gives each test the defaults, which schalterNurMitSchliessen
    // relies on when it checks that no file is written.
    QFile::remove(Konfigurationsdatei());
    Konfig = TKonfig();
    Konfigurationladen();
    // Grants the write right, which ohneRechtNichts takes back.
    Konfig.benutzergruppenverwschreiben = true;
    Meldungen::gezeigtLeeren();
    m_antwort = Antwort::Ja;
    if (!m_db->bereit())
      return;
    // Zero deleted rows is fine here; only a failed statement, with a negative result, stops the
    // test.
    QVERIFY(v().aendern("DELETE FROM kategorien") >= 0);
    QVERIFY(v().aendern("DELETE FROM gruppennrkategorienr") >= 0);
    m_presse = einfuegen("INSERT INTO kategorien (kategorie, ebene) VALUES ('Presse', 0)");
    // Schule is inserted without ebene, yet it is listed below as one of the two main categories.
    m_schule = einfuegen("INSERT INTO kategorien (kategorie) VALUES ('Schule')");
    m_unter.clear();
    for (const char *name : {"Grundschule", "Gymnasium", "Berufsschule"})
      m_unter << einfuegen("INSERT INTO kategorien (kategorie, oberkategorie, ebene) VALUES (?, ?, 1)", {name, m_schule});
    // Address 1 is linked to one sub-category of Schule and to Presse, so deleting Schule takes
    // exactly one link with it.
    QVERIFY(einfuegen("INSERT INTO gruppennrkategorienr (gruppennr, kategorienr) VALUES (1, ?)", {m_unter[0]}) > 0);
    QVERIFY(einfuegen("INSERT INTO gruppennrkategorienr (gruppennr, kategorienr) VALUES (1, ?)", {m_presse}) > 0);
  }

  void unterkategorienFolgenDerHauptkategorie() {
    TESTDATENBANK(*m_db);
    TGruppenkonfiguration f;
    QCOMPARE(f.windowTitle(), QString("Gruppenkonfiguration"));
    QCOMPARE(f.Hauptkategorien->zeilenanzahl(), 2);  // sub-categories are not main ones
    const int schule = f.Hauptkategorien->zeileMitSchluessel(m_schule);
    f.Hauptkategorien->setAktuelleZeile(schule);
    // Choosing Schule fills the sub-list with its three children, and Berufsschule comes first
    // although Grundschule was inserted first, so the list is ordered by name.
    QCOMPARE(f.Unterkategorien->zeilenanzahl(), 3);
    QCOMPARE(f.Unterkategorien->wert(0, "kategorie").toString(), QString("Berufsschule"));

    // A new sub-category belongs to the current main category only.
    f.Unterkategorien->Einfuegenknopf->click();
    QVERIFY(f.Unterkategorien->textSetzen(f.Unterkategorien->aktuelleZeile(), "kategorie", "Förderschule"));
    // The new row already has a key, so it was stored as soon as its text was set.
    const int neu = f.Unterkategorien->wert(f.Unterkategorien->aktuelleZeile(), "zaehler").toInt();
    QVERIFY(neu > 0);
    QCOMPARE(zahl("SELECT ebene FROM kategorien WHERE zaehler = ?", {neu}), 1);
    QCOMPARE(zahl("SELECT oberkategorie FROM kategorien WHERE zaehler = ?", {neu}), m_schule);
    // Presse has no sub-categories, and going back to Schule shows the three old ones plus the new
    // one.
    f.Hauptkategorien->setAktuelleZeile(f.Hauptkategorien->zeileMitSchluessel(m_presse));
    QCOMPARE(f.Unterkategorien->zeilenanzahl(), 0);
    f.Hauptkategorien->setAktuelleZeile(schule);
    QCOMPARE(f.Unterkategorien->zeilenanzahl(), 4);
  }

  void hauptkategorieMitUnterkategorienLoeschen_data() {
    QTest::addColumn<Antwort>("antwort");
    QTest::addColumn<int>("kategorien");
    QTest::addColumn<int>("verknuepfungen");
    // With Ja, Schule and its three subs go, so 5 categories become 1, and of the 2 links only the
    // one to Presse is left.
    QTest::newRow("Ja") << Antwort::Ja << 1 << 1;
    // With Nein nothing changes: 5 categories and 2 links.
    QTest::newRow("Nein") << Antwort::Nein << 5 << 2;
  }
  void hauptkategorieMitUnterkategorienLoeschen() {
    TESTDATENBANK(*m_db);
    QFETCH(Antwort, antwort);
    QFETCH(int, kategorien);
    QFETCH(int, verknuepfungen);
    TGruppenkonfiguration f;
    f.Hauptkategorien->setAktuelleZeile(f.Hauptkategorien->zeileMitSchluessel(m_schule));
    m_antwort = antwort;
    f.Hauptkategorien->Loeschenknopf->click();
    // A single question warns that the sub-categories are deleted too.
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Kategorie wirklich löschen?\rAlle Unterkategorien werden ebenfalls gelöscht!"});
    QCOMPARE(zahl("SELECT COUNT(*) FROM kategorien"), kategorien);
    // The address links of the deleted categories go with them.
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppennrkategorienr"), verknuepfungen);
    // The main list drops Schule only when the answer was Ja.
    QCOMPARE(f.Hauptkategorien->zeilenanzahl(), antwort == Antwort::Ja ? 1 : 2);
  }

  void schalterNurMitSchliessen() {
    TESTDATENBANK(*m_db);
    {
      TGruppenkonfiguration f;
      // The switch starts off because init loaded the defaults.
      QVERIFY(!f.Verteilerundcheckbox->isChecked());
      f.Verteilerundcheckbox->setChecked(true);
      f.Dragndropcheckbox->setChecked(true);
      f.reject();  // the window's frame
    }
    // reject kept both changed switches out of Konfig and wrote no file.
    QVERIFY(!Konfig.Gruppenverteilermittelsundverknuepfen);
    QVERIFY(!QFile::exists(Konfigurationsdatei()));
    {
      TGruppenkonfiguration f;
      f.Verteilerundcheckbox->setChecked(true);
      // Closing with the button accepts the dialog and saves the switch.
      f.Schliessenbutton->click();
      QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    QVERIFY(Konfig.Gruppenverteilermittelsundverknuepfen);
    QVERIFY(!Konfig.Gruppenmaskendragndrop);
    TIniFile ini(Konfigurationsdatei());
    // The saved switch is stored as '1' in section Gruppen, while the drag-and-drop switch, left
    // off in this second dialog, has no entry.
    QCOMPARE(ini.readString("Gruppen", "Gruppenverteilermittelsundverknuepfen"), QString("1"));
    QVERIFY(!ini.valueExists("Gruppen", "Gruppenmaskendragndrop"));
  }

  void umbenannterVerteilerBehaeltBedingung() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM verteilerprio") >= 0);
    const int liste = einfuegen("INSERT INTO verteilerprio (verteilerprio, automatisch) VALUES ('Presseverteiler', 1)");
    // The list keeps its condition under its name in the distribution file.
    QVERIFY(Verteilerspeichern("Presseverteiler", "(infosmail=1)"));
    TGruppenkonfiguration f;
    TNachschlageliste *l = f.Listen.value("verteilerprio");
    QVERIFY(l);
    // Renaming the row in the lookup list moves the condition to the new name and removes the old
    // key.
    QVERIFY(l->textSetzen(l->zeileMitSchluessel(liste), "verteilerprio", "Presse 2026"));
    QCOMPARE(Verteilerlesen("Presse 2026"), QString("(infosmail=1)"));
    QVERIFY(!TIniFile(Verteilerdatei()).valueExists("Verteiler", "Presseverteiler"));
    // Only a new spelling: still one key with the condition.
    QVERIFY(l->textSetzen(l->zeileMitSchluessel(liste), "verteilerprio", "PRESSE 2026"));
    // Reading with the earlier spelling still finds the condition, while the section of the file
    // lists only the new spelling.
    QCOMPARE(Verteilerlesen("Presse 2026"), QString("(infosmail=1)"));
    QCOMPARE(TIniFile(Verteilerdatei()).readSection("Verteiler"), QStringList{"PRESSE 2026"});
  }

  void ohneRechtNichts() {
    TESTDATENBANK(*m_db);
    // Without the write right the switch is disabled, and inserting a main category is refused
    // with a message, so the five categories stay.
    Konfig.benutzergruppenverwschreiben = false;
    TGruppenkonfiguration f;
    QVERIFY(!f.Verteilerundcheckbox->isEnabled());
    f.Hauptkategorien->Einfuegenknopf->click();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Schreibrechte."});
    QCOMPARE(zahl("SELECT COUNT(*) FROM kategorien"), 5);
  }

  void bild() {
    TESTDATENBANK(*m_db);
    TGruppenkonfiguration f;
    // Schule is chosen first so that the first picture shows its sub-categories.
    f.Hauptkategorien->setAktuelleZeile(f.Hauptkategorien->zeileMitSchluessel(m_schule));
    f.show();
    QVERIFY(bildSpeichern(&f, "gruppenkonfiguration"));
    f.Seiten->setCurrentIndex(4);
    QVERIFY(bildSpeichern(&f, "gruppenkonfiguration-globales"));
  }
};

QTEST_MAIN(TestGruppenkonfiguration)
#include "tst_gruppenkonfiguration.moc"
