/*
 * Checks the vCard text built from a TVCard and the contact files that Outlookkontaktschreiben
 * writes into a temporary folder, which is removed with the test object. vcard compares whole
 * property lines, covering the escaping of semicolons, commas and line breaks and the folding of
 * long lines. kontakte checks where files land, how name clashes and letter case in folder paths
 * are handled, and which fields reach the file.
 */
#include "Besitzerdatei.h"
#include "components/Outlook.h"
#include "platform/VCard.h"

#include <QTemporaryDir>
#include <QtTest>

class TstOutlook : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;

  // Reads a written file back as UTF-8 for the text checks.
  static QString lesen(const QString &datei) {
    QFile f(datei);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
  }

private slots:
  void vcard() {
    TVCard k;
    k.anrede = "Frau";
    k.vorname = "Ina";
    k.name = "Zeza; Müller";
    k.strasse = "Weg 1, Hinterhaus";
    k.ort = "Berlin";
    k.plz = "10115";
    k.email = "ina@guides.example";
    k.telefon = "030 1";
    k.handy = "0170 2";
    // Eighty ü are 160 UTF-8 bytes, so the note must be folded. Each character is two bytes, so a
    // fold at an odd byte would split one.
    k.bemerkungen = "Zeile 1\r\nZeile 2 " + QString(80, QChar(0x00FC));
    const QByteArray v = vCardBauen(k);
    QVERIFY(v.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
    // In N the name's own semicolon is escaped and the parts follow as name;vorname;;anrede. FN
    // joins name and first name with an escaped comma.
    QVERIFY(v.contains("N:Zeza\\; Müller;Ina;;Frau;\r\n"));
    QVERIFY(v.contains("FN:Zeza\\; Müller\\, Ina\r\n"));
    QVERIFY(v.contains("ADR;TYPE=home:;;Weg 1\\, Hinterhaus;Berlin;;10115;\r\n"));
    QVERIFY(v.contains("TEL;TYPE=cell:0170 2\r\n"));
    QVERIFY(v.contains("NOTE:Zeile 1\\nZeile 2 "));
    QVERIFY(v.endsWith("END:VCARD\r\n"));
    for (const QByteArray &z : v.split('\n'))
      QVERIFY(z.size() <= 77);  // 75 bytes, the folding blank and CR
    // Folding never splits a character.
    QVERIFY(QString::fromUtf8(v).count(QChar(0xFFFD)) == 0);
  }

  // Folders of the path are made once and found again in any letter case; names never overwrite.
  void kontakte() {
    TOutlookKontaktEntry k;
    k.Name = "Vidora";
    k.vorname = "Rezor";
    // Phone[1] is expected as the home fax line, and Phone[3] must not be written at all.
    k.Phone[0] = "030 111";
    k.Phone[1] = "030 112";
    k.Phone[2] = "0170 222";
    k.Phone[3] = "nicht geschrieben";
    QString fehler;
    const QString erste = Outlookkontaktschreiben(m_ordner.path(), "Velmor\\Guides", k, &fehler);
    QVERIFY2(!erste.isEmpty(), qPrintable(fehler));
    QCOMPARE(erste, m_ordner.filePath("Velmor/Guides/Vidora, Rezor.vcf"));
    QVERIFY(besitzerAllein(erste));
    // The same folders, in other letter case and with forward slashes, reuse Velmor/Guides, and
    // the clashing file name gets _1.
    const QString zweite = Outlookkontaktschreiben(m_ordner.path(), "velmor/GUIDES", k, &fehler);
    QCOMPARE(zweite, m_ordner.filePath("Velmor/Guides/Vidora, Rezor_1.vcf"));
    QCOMPARE(QDir(m_ordner.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Velmor"});
    const QString text = lesen(erste);
    // The category is the first folder of the path.
    QVERIFY(text.contains("CATEGORIES:Velmor\r\n"));
    QVERIFY(text.contains("TEL;TYPE=home,fax:030 112\r\n"));
    QVERIFY(!text.contains("nicht geschrieben"));

    TOutlookKontaktEntry ohne;
    ohne.Name = "Solo";
    ohne.kategorie = "Team";
    const QString dritte = Outlookkontaktschreiben(m_ordner.path(), "", ohne, &fehler);
    // Without a path the file lands in the root folder, FN is the name alone, and the category
    // comes from kategorie.
    QCOMPARE(dritte, m_ordner.filePath("Solo.vcf"));
    QVERIFY(lesen(dritte).contains("FN:Solo\r\nCATEGORIES:Team\r\n"));
    // A path from data never leaves the contact folder.
    QVERIFY(Outlookkontaktschreiben(m_ordner.path(), "..\\..\\tmp", ohne, &fehler).startsWith(m_ordner.path() + "/"));
  }
};

QTEST_MAIN(TstOutlook)
#include "tst_outlook.moc"
