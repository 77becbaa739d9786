/*
 * Tests the colour settings dialog against its stored values, with the registry kept in a file in
 * a temporary directory. Each test starts from freshly stored defaults. A hook set with
 * Farbwahlsetzen answers each colour button, so no colour dialog opens. The tests check that a
 * colour chosen with a button goes into Konfig at once, that only OK writes it to the store, and
 * that Cancel leaves the store as it was.
 */
#include "core/Farbgebung.h"
#include "core/Konfiguration.h"
#include "platform/Farben.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include "Bildschirmfoto.h"

class TestFarbgebung : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  // Returns vorgabe, -2 unless another is given, when the key cannot be opened, so a missing store
  // fails the comparisons with colours instead of matching one.
  static int gespeichert(const char *name, int vorgabe = -2) {
    TRegistry reg;
    if (!reg.OpenKey("\\Software\\Torvelde Software\\Velmor", false))
      return vorgabe;
    return reg.ReadInteger(name, vorgabe);
  }
  static QColor feldfarbe(QFrame *f) { return f->palette().color(QPalette::Window); }

private slots:
  // Set before any test builds a TRegistry, so the dialog and gespeichert both use the file in the
  // temporary directory.
  void initTestCase() { qputenv("VELMOR_REGISTRY_DATEI", m_dir.filePath("registry.json").toUtf8()); }
  void init() {
    // Removing the file, then reading and storing the defaults, gives every test the same stored
    // start; the empty hook drops any picker a previous test set.
    QFile::remove(m_dir.filePath("registry.json"));
    Konfig = TKonfig{};
    Farbeinstellungenlesen();  // a new user: the defaults
    Farbeinstellungenspeichern();
    TFarbgebung::Farbwahlsetzen({});
  }
  void cleanupTestCase() { TFarbgebung::Farbwahlsetzen({}); }

  void zeigtDieWerteDesBenutzers() {
    TFarbgebung f;
    QCOMPARE(f.windowTitle(), QString("Benutzerdefinierte Einstellungen"));
    QCOMPARE(feldfarbe(f.Listenfarbe), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(feldfarbe(f.Maskenfarbe), QApplication::palette().color(QPalette::Button));  // system colour
    QVERIFY(f.Listendruckgraucheckbox->isChecked());
    QCOMPARE(f.Listenfarbebutton->text(), QString("Farbe wählen"));
    f.show();
    QVERIFY(bildSpeichern(&f, "farbgebung"));
  }

  void abbrechenBehaeltDieFarbeNurImLaufendenProgramm() {
    QColor angeboten;
    // The hook records the colour the button offers and answers 0x112233 without opening a dialog.
    TFarbgebung::Farbwahlsetzen([&](const QColor &vorher, QWidget *) {
      angeboten = vorher;
      return QColor(0x11, 0x22, 0x33);
    });
    TFarbgebung f;
    f.show();
    QTest::mouseClick(f.Listenfarbebutton, Qt::LeftButton);
    QCOMPARE(angeboten, QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(Konfig.Gruppenlistenhintergrundfarbe2, 0x332211);  // at once, red in the low byte
    QCOMPARE(feldfarbe(f.Listenfarbe), QColor(0x11, 0x22, 0x33));
    f.Listendruckgraucheckbox->setChecked(false);
    QTest::mouseClick(f.Abbrechenbutton, Qt::LeftButton);
    QVERIFY(!f.isVisible());
    QCOMPARE(gespeichert("Gruppenlistenhintergrundfarbe2"), 0xC0C0C0);  // the store keeps the old one
    QVERIFY(Konfig.Listendruckgrau);                                    // the shading is unchanged
    Farbeinstellungenlesen();                                           // the next start
    QCOMPARE(Konfig.Gruppenlistenhintergrundfarbe2, 0xC0C0C0);
  }

  void okSchreibtAlleDreiWerte() {
    TFarbgebung::Farbwahlsetzen([](const QColor &, QWidget *) { return QColor(0xFF, 0xEE, 0x00); });
    TFarbgebung f;
    f.show();
    QTest::mouseClick(f.Maskenfarbebutton, Qt::LeftButton);
    f.Listendruckgraucheckbox->setChecked(false);
    QTest::mouseClick(f.OKbutton, Qt::LeftButton);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // QColor(0xFF, 0xEE, 0x00) is stored with red in the low byte: 0xFF | 0xEE << 8 | 0x00 << 16 =
    // 0x00EEFF.
    QCOMPARE(gespeichert("Gruppenmaskenhintergrundfarbe"), 0x00EEFF);
    QCOMPARE(gespeichert("Gruppenlistenhintergrundfarbe2"), 0xC0C0C0);
    QCOMPARE(gespeichert("Listendruckgrau"), 0);
    QVERIFY(!Konfig.Listendruckgrau);
  }

  void abgebrocheneFarbwahlAendertNichts() {
    // An invalid QColor answers as a cancelled choice: neither Konfig nor the field may change.
    TFarbgebung::Farbwahlsetzen([](const QColor &, QWidget *) { return QColor(); });
    TFarbgebung f;
    QTest::mouseClick(f.Maskenfarbebutton, Qt::LeftButton);
    QCOMPARE(Konfig.Gruppenmaskenhintergrundfarbe, int(0xFF00000Fu));
    QCOMPARE(feldfarbe(f.Maskenfarbe), QApplication::palette().color(QPalette::Button));
  }
};

QTEST_MAIN(TestFarbgebung)
#include "tst_farbgebung.moc"
