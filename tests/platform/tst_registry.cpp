/*
 * Exercises TRegistry against a JSON file in a temporary directory. Values written by one instance
 * are read back by a fresh one, and key and value names match regardless of case. segment() keeps
 * a name with slashes as one path segment, and DeleteKey removes a key together with its subkeys.
 */
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <QtTest>

class TestRegistry : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private slots:
  // Points VELMOR_REGISTRY_DATEI at reg.json in the temporary directory and deletes that file, so
  // each test begins with no stored keys.
  void init() { qputenv("VELMOR_REGISTRY_DATEI", m_dir.filePath("reg.json").toUtf8()); QFile::remove(m_dir.filePath("reg.json")); }

  void schreibenUndLesenOhneGrossschreibung() {
    {
      TRegistry r;
      // Opening without create fails for a key that does not exist yet.
      QVERIFY(!r.OpenKey("\\Software\\Torvelde Software\\Velmor", false));
      QVERIFY(r.OpenKey("\\Software\\Torvelde Software\\Velmor", true));
      r.WriteInteger("Gruppenlistenhintergrundfarbe2", 12632256);
      r.WriteBool("Listendruckgrau", true);
      r.WriteString("Text", "a;b,c\\d");
      r.CloseKey();
    }
    TRegistry r;
    QVERIFY(r.OpenKey("\\SOFTWARE\\torvelde software\\VELMOR", false));
    QCOMPARE(r.ReadInteger("gruppenlistenhintergrundfarbe2", -1), 12632256);
    QVERIFY(r.ReadBool("LISTENDRUCKGRAU"));
    QCOMPARE(r.ReadString("text"), QString("a;b,c\\d"));
    QCOMPARE(r.ReadInteger("fehlt", 7), 7);
    // Three names for the three written values; reading the missing "fehlt" adds none.
    QCOMPARE(r.GetValueNames().size(), 3);
  }

  void namenMitSchraegstrichBleibenEinSegment() {
    TRegistry r;
    // The slash and backslash in the name would otherwise split the path; GetKeyNames returns the
    // name unescaped.
    const QString ansicht = TRegistry::segment("Führungen 1/2 \\ alt");
    QVERIFY(r.OpenKey("\\Software\\Fenster\\_Liste\\" + ansicht, true));
    r.WriteString("a", "1");
    r.CloseKey();
    QVERIFY(r.OpenKey("\\Software\\Fenster\\_Liste", false));
    QCOMPARE(r.GetKeyNames(), QStringList{"Führungen 1/2 \\ alt"});
    QVERIFY(!r.KeyExists("\\Software\\Fenster\\_Liste\\Führungen 1"));
    QVERIFY(r.DeleteKey("\\Software\\Fenster\\_Liste\\" + ansicht));
    QVERIFY(r.GetKeyNames().isEmpty());
  }

  void schluesselLoeschenNimmtUnterschluesselMit() {
    TRegistry r;
    QVERIFY(r.OpenKey("\\A\\B\\C", true));
    r.WriteString("x", "1");
    r.CloseKey();
    // A lowercase path still matches. Deleting B also removes C, while A stays.
    QVERIFY(r.DeleteKey("\\a\\b"));
    QVERIFY(!r.KeyExists("\\A\\B\\C"));
    QVERIFY(r.KeyExists("\\A"));
  }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
