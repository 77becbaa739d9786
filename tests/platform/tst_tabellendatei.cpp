#include "platform/Excelmappe.h"
#include "platform/Tabellendatei.h"
#include "platform/Ziparchiv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <zlib.h>

#include <functional>

namespace {

// A zip archive written by hand, so that an entry may state any size and hold hundreds of
// megabytes in a few: its compressed data is one compressed block of a pattern, repeated
// (each block starts afresh, so copies of it follow each other as they are).
class TZipbau {
public:
  void teil(const QByteArray &name, const QByteArray &inhalt) {
    eintrag(name, 0, inhalt, quint32(crc32(0, reinterpret_cast<const Bytef *>(inhalt.constData()), uInt(inhalt.size()))),
            inhalt.size(), inhalt.size());
  }
  // anfang, then muster mal times, then ende; stated with the size angegeben (-1: the true one).
  void wiederholt(const QByteArray &name, const QByteArray &anfang, const QByteArray &muster, qint64 mal, const QByteArray &ende,
                  qint64 angegeben = -1) {
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const auto packen = [&z](const QByteArray &daten, int art) {
      QByteArray aus(int(deflateBound(&z, uLong(daten.size()))) + 64, '\0');
      z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(daten.constData()));
      z.avail_in = uInt(daten.size());
      z.next_out = reinterpret_cast<Bytef *>(aus.data());
      z.avail_out = uInt(aus.size());
      deflate(&z, art);
      aus.truncate(aus.size() - int(z.avail_out));
      return aus;
    };
    const QByteArray a = packen(anfang, Z_FULL_FLUSH), m = packen(muster, Z_FULL_FLUSH), e = packen(ende, Z_FINISH);
    deflateEnd(&z);
    QByteArray gepackt = a;
    for (qint64 i = 0; i < mal; ++i)
      gepackt += m;
    gepackt += e;
    const auto crc = [](const QByteArray &b) { return crc32(0, reinterpret_cast<const Bytef *>(b.constData()), uInt(b.size())); };
    uLong summe = 0, teilsumme = crc(muster);
    qint64 laenge = muster.size();
    for (qint64 n = mal; n; n >>= 1) {
      if (n & 1)
        summe = crc32_combine(summe, teilsumme, z_off_t(laenge));
      teilsumme = crc32_combine(teilsumme, teilsumme, z_off_t(laenge));
      laenge *= 2;
    }
    const qint64 groesse = anfang.size() + muster.size() * mal + ende.size();
    summe = crc32_combine(crc32_combine(crc(anfang), summe, z_off_t(muster.size() * mal)), crc(ende), z_off_t(ende.size()));
    eintrag(name, 8, gepackt, quint32(summe), gepackt.size(), angegeben < 0 ? groesse : angegeben);
  }
  bool speichern(const QString &datei) const {
    QByteArray ende;
    zahl(ende, 0x06054b50, 4);
    zahl(ende, 0, 4);
    zahl(ende, m_anzahl, 2);
    zahl(ende, m_anzahl, 2);
    zahl(ende, m_verzeichnis.size(), 4);
    zahl(ende, m_daten.size(), 4);
    zahl(ende, 0, 2);
    QFile f(datei);
    return f.open(QIODevice::WriteOnly) && f.write(m_daten + m_verzeichnis + ende) > 0;
  }

private:
  static void zahl(QByteArray &b, qint64 wert, int bytes) {
    for (int i = 0; i < bytes; ++i)
      b.append(char((wert >> (8 * i)) & 0xFF));
  }
  void eintrag(const QByteArray &name, int art, const QByteArray &daten, quint32 crc, qint64 gepackt, qint64 groesse) {
    const qint64 stelle = m_daten.size();
    const auto kopf = [&](QByteArray &b) {
      zahl(b, 20, 2);
      zahl(b, 0, 2);
      zahl(b, art, 2);
      zahl(b, 0, 2);
      zahl(b, 0x21, 2);
      zahl(b, crc, 4);
      zahl(b, gepackt, 4);
      zahl(b, groesse, 4);
      zahl(b, name.size(), 2);
      zahl(b, 0, 2);
    };
    zahl(m_daten, 0x04034b50, 4);
    kopf(m_daten);
    m_daten += name + daten;
    zahl(m_verzeichnis, 0x02014b50, 4);
    zahl(m_verzeichnis, 20, 2);
    kopf(m_verzeichnis);
    zahl(m_verzeichnis, 0, 2);
    zahl(m_verzeichnis, 0, 2);
    zahl(m_verzeichnis, 0, 2);
    zahl(m_verzeichnis, 0, 4);
    zahl(m_verzeichnis, stelle, 4);
    m_verzeichnis += name;
    ++m_anzahl;
  }
  QByteArray m_daten, m_verzeichnis;
  int m_anzahl = 0;
};

// An .xls file as a spreadsheet program writes it: a compound file holding the workbook stream
// (workbook records, then each sheet's: its stated size and number cells), a short one (klein)
// in the mini stream. Each of its sheets holds the same, but for the sheet textblatt: it shows
// the workbook's shared texts (texte, one byte a character) in column A, one a row. Their
// record is continued in CONTINUE records, a text running on into the next where it does not fit.
QByteArray xlsDatei(quint32 zeilen, quint16 spalten, const QList<std::pair<QPoint, double>> &zellen, bool klein = false,
                    int blaetter = 1, const QList<QByteArray> &texte = {}, int textblatt = -1) {
  const auto zahl = [](QByteArray &b, qint64 wert, int bytes) {
    for (int i = 0; i < bytes; ++i)
      b.append(char((wert >> (8 * i)) & 0xFF));
  };
  const auto satz = [&](QByteArray &b, int art, const QByteArray &inhalt) {
    zahl(b, art, 2);
    zahl(b, inhalt.size(), 2);
    b += inhalt;
  };
  const auto anfang = [&](int art) {
    QByteArray b;
    zahl(b, 0x0600, 2);
    zahl(b, art, 2);
    zahl(b, 0x0DBB, 2);
    zahl(b, 0x07CC, 2);
    zahl(b, 0, 4);
    zahl(b, 6, 4);
    return b;
  };
  QByteArray blatt;
  satz(blatt, 0x0809, anfang(0x0010));
  QByteArray groesse;
  zahl(groesse, 0, 4);
  zahl(groesse, zeilen, 4);
  zahl(groesse, 0, 2);
  zahl(groesse, spalten, 2);
  zahl(groesse, 0, 2);
  satz(blatt, 0x0200, groesse);
  for (const auto &[wo, wert] : zellen) {
    QByteArray z;
    zahl(z, wo.y(), 2);
    zahl(z, wo.x(), 2);
    zahl(z, 0, 2);
    qint64 bits;
    std::memcpy(&bits, &wert, 8);
    zahl(z, bits, 8);
    satz(blatt, 0x0203, z);
  }
  satz(blatt, 0x000A, {});
  QByteArray textBlatt;
  satz(textBlatt, 0x0809, anfang(0x0010));
  QByteArray textGroesse;
  zahl(textGroesse, 0, 4);
  zahl(textGroesse, texte.size(), 4);
  zahl(textGroesse, 0, 2);
  zahl(textGroesse, 1, 2);
  zahl(textGroesse, 0, 2);
  satz(textBlatt, 0x0200, textGroesse);
  for (qsizetype r = 0; r < texte.size(); ++r) {
    QByteArray z;
    zahl(z, r, 2);
    zahl(z, 0, 2);
    zahl(z, 0, 2);
    zahl(z, r, 4);
    satz(textBlatt, 0x00FD, z);
  }
  satz(textBlatt, 0x000A, {});

  QByteArray mappe;
  satz(mappe, 0x0809, anfang(0x0005));
  QByteArray kodierung;
  zahl(kodierung, 1200, 2);
  satz(mappe, 0x0042, kodierung);
  QList<qsizetype> verweise;
  for (int b = 0; b < blaetter; ++b) {
    const QByteArray name = "Tabelle" + QByteArray::number(b + 1);
    verweise << mappe.size();
    QByteArray verweis;
    zahl(verweis, 0, 4);  // where the sheet begins, filled in below
    zahl(verweis, 0, 2);
    zahl(verweis, name.size(), 1);
    zahl(verweis, 0, 1);
    verweis += name;
    satz(mappe, 0x0085, verweis);
  }
  if (!texte.isEmpty()) {
    constexpr qsizetype kSatzHoechstens = 8224;
    QByteArray daten;
    zahl(daten, texte.size(), 4);
    zahl(daten, texte.size(), 4);
    int satzart = 0x00FC;
    const auto abschliessen = [&] {
      satz(mappe, satzart, daten);
      daten.clear();
      satzart = 0x003C;
    };
    for (const QByteArray &t : texte) {
      if (daten.size() + 4 > kSatzHoechstens)
        abschliessen();
      zahl(daten, t.size(), 2);
      zahl(daten, 0, 1);
      for (qsizetype von = 0;;) {
        const qsizetype passt = qMin(t.size() - von, kSatzHoechstens - daten.size());
        daten += t.mid(von, passt);
        von += passt;
        if (von >= t.size())
          break;
        abschliessen();
        zahl(daten, 0, 1);  // the rest, one byte a character
      }
    }
    abschliessen();
  }
  satz(mappe, 0x000A, {});
  for (qsizetype b = 0; b < verweise.size(); ++b) {
    const qint64 stelle = mappe.size();
    for (int i = 0; i < 4; ++i)
      mappe[verweise[b] + 4 + i] = char((stelle >> (8 * i)) & 0xFF);
    mappe += b == textblatt ? textBlatt : blatt;
  }
  // A stream of 4096 bytes or more lives in the compound file's own sectors, a shorter one in
  // sectors of 64 bytes inside the mini stream (the root entry's), chained by a table of its own.
  if (!klein && mappe.size() < 4096)
    mappe += QByteArray(4096 - mappe.size(), '\0');
  const qint64 strom = mappe.size();
  QByteArray kleinTabelle;
  if (klein) {
    mappe += QByteArray((64 - mappe.size() % 64) % 64, '\0');
    const int kleine = int(mappe.size() / 64);
    for (int i = 0; i < kleine; ++i)
      zahl(kleinTabelle, i + 1 < kleine ? i + 1 : 0xFFFFFFFE, 4);
    while (kleinTabelle.size() < 512)
      zahl(kleinTabelle, 0xFFFFFFFF, 4);
  }
  const qint64 inhalt = mappe.size();
  mappe += QByteArray((512 - mappe.size() % 512) % 512, '\0');
  const int sektoren = int(mappe.size() / 512);
  // Sectors: the allocation table (128 entries in each of its sectors), the directory, [the mini
  // table,] the contents.
  int tabellensektoren = 1;
  while (tabellensektoren + 1 + (klein ? 1 : 0) + sektoren > 128 * tabellensektoren)
    ++tabellensektoren;
  const int verzeichnissektor = tabellensektoren;
  const int erster = verzeichnissektor + (klein ? 2 : 1);

  QByteArray kopf;
  kopf += QByteArray::fromHex("D0CF11E0A1B11AE1");
  kopf += QByteArray(16, '\0');
  zahl(kopf, 0x003E, 2);
  zahl(kopf, 0x0003, 2);
  zahl(kopf, 0xFFFE, 2);
  zahl(kopf, 9, 2);
  zahl(kopf, 6, 2);
  kopf += QByteArray(6, '\0');
  zahl(kopf, 0, 4);
  zahl(kopf, tabellensektoren, 4);
  zahl(kopf, verzeichnissektor, 4);
  zahl(kopf, 0, 4);
  zahl(kopf, 4096, 4);
  zahl(kopf, klein ? verzeichnissektor + 1 : 0xFFFFFFFE, 4);  // the mini table
  zahl(kopf, klein ? 1 : 0, 4);
  zahl(kopf, 0xFFFFFFFE, 4);
  zahl(kopf, 0, 4);
  for (int i = 0; i < 109; ++i)  // the allocation table from sector 0 on
    zahl(kopf, i < tabellensektoren ? i : 0xFFFFFFFF, 4);

  QByteArray tabelle;
  for (int i = 0; i < tabellensektoren; ++i)
    zahl(tabelle, 0xFFFFFFFD, 4);
  zahl(tabelle, 0xFFFFFFFE, 4);
  if (klein)
    zahl(tabelle, 0xFFFFFFFE, 4);
  for (int i = 0; i < sektoren; ++i)
    zahl(tabelle, i + 1 < sektoren ? erster + i + 1 : 0xFFFFFFFE, 4);
  while (tabelle.size() < 512 * tabellensektoren)
    zahl(tabelle, 0xFFFFFFFF, 4);

  const auto verzeichniseintrag = [&](const QString &n, int art, qint64 kind, qint64 start, qint64 laenge) {
    QByteArray e;
    for (QChar c : n)
      zahl(e, c.unicode(), 2);
    zahl(e, 0, 2);
    const int namenslaenge = int(e.size());
    e += QByteArray(64 - e.size(), '\0');
    zahl(e, namenslaenge, 2);
    zahl(e, art, 1);
    zahl(e, 1, 1);
    zahl(e, 0xFFFFFFFF, 4);
    zahl(e, 0xFFFFFFFF, 4);
    zahl(e, kind, 4);
    e += QByteArray(16 + 4 + 16, '\0');
    zahl(e, start, 4);
    zahl(e, laenge, 4);
    zahl(e, 0, 4);
    return e;
  };
  QByteArray verzeichnis = verzeichniseintrag(QStringLiteral("Root Entry"), 5, 1, klein ? erster : 0xFFFFFFFE, klein ? inhalt : 0) +
                           verzeichniseintrag(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, klein ? 0 : erster, strom);
  while (verzeichnis.size() < 512) {
    QByteArray leer(128, '\0');
    for (int i = 68; i < 80; ++i)
      leer[i] = char(0xFF);
    verzeichnis += leer;
  }
  return kopf + tabelle + verzeichnis + kleinTabelle + mappe;
}

qint64 statuswert(const char *name) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &zeile : f.readAll().split('\n'))
    if (zeile.startsWith(name))
      return zeile.mid(qsizetype(std::strlen(name))).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// Under AddressSanitizer resident memory tells nothing of what the reader holds (freed memory
// waits in quarantine, every byte has its shadow): the bounds hold in the other builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSpeicherGemessen = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSpeicherGemessen = false;
#else
constexpr bool kSpeicherGemessen = true;
#endif
#else
constexpr bool kSpeicherGemessen = true;
#endif

// How far the resident memory rose above its level at the start while f ran.
qint64 speicherzuwachs(const std::function<void()> &f) {
  // The peak is set back to the present (Linux), so that it tells of f alone; without that,
  // the process's peak so far, which f can only raise.
  QFile spitze(QStringLiteral("/proc/self/clear_refs"));
  const bool zurueck = spitze.open(QIODevice::WriteOnly) && spitze.write("5") == 1;
  spitze.close();
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  const qint64 vorher = zurueck ? statuswert("VmRSS:") : qint64(r.ru_maxrss) * 1024;
  f();
  getrusage(RUSAGE_SELF, &r);
  return (zurueck ? statuswert("VmHWM:") : qint64(r.ru_maxrss) * 1024) - vorher;
}

}  // namespace

// Workbooks from outside: a sheet whose row or cell references break the format's limits is
// refused with one message, never read in part or with memory beyond measure.
class TestTabellendatei : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  QString m_vorlage;

  // A copy of a valid workbook whose first sheet holds sheetData as given.
  QString mappe(const QString &name, const QByteArray &zeilen) {
    const QString datei = m_dir.filePath(name);
    const QByteArray blatt = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                             zeilen + "</sheetData></worksheet>";
    QString fehler;
    return Ziparchiv::kopieren(m_vorlage, datei, {{QStringLiteral("xl/worksheets/sheet1.xml"), blatt}}, {}, &fehler) ? datei : QString();
  }

  static QByteArray zelle(const QByteArray &ref, const QByteArray &text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
  }

  static QString unlesbar(const QString &name) { return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(name); }
  // The message names what was counted.
  static QString zuGross(const QString &name, const QString &was) {
    return QStringLiteral("Die Datei \"%1\" ist zu groß für den Import: %2.").arg(name, was);
  }

  // A part that holds its pattern mal times (stating the size angegeben, -1: the true one).
  struct TGrossteil {
    QByteArray name, anfang, muster;
    qint64 mal;
    QByteArray ende;
    qint64 angegeben = -1;
  };
  // The valid workbook with parts replaced and one part of its pattern, written by hand.
  QString zipMappe(const QString &name, const QList<std::pair<QByteArray, QByteArray>> &teile, const TGrossteil &gross) {
    TZipbau zip;
    for (const QString &e : Ziparchiv::eintraege(m_vorlage)) {
      const QByteArray n = e.toUtf8();
      if (n == gross.name || std::any_of(teile.begin(), teile.end(), [&](const auto &t) { return t.first == n; }))
        continue;
      QByteArray inhalt;
      if (!Ziparchiv::lesen(m_vorlage, e, inhalt))
        return {};
      zip.teil(n, inhalt);
    }
    for (const auto &[n, inhalt] : teile)
      zip.teil(n, inhalt);
    zip.wiederholt(gross.name, gross.anfang, gross.muster, gross.mal, gross.ende, gross.angegeben);
    const QString datei = m_dir.filePath(name);
    return zip.speichern(datei) ? datei : QString();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_vorlage = m_dir.filePath(QStringLiteral("vorlage.xlsx"));
    TExcelMappe m(m_vorlage);
    m.text(0, 0, QStringLiteral("x"));
    QString fehler;
    QVERIFY2(m.speichern(&fehler), qPrintable(fehler));
  }

  void gueltigeVerweise() {
    const QString datei = mappe(QStringLiteral("gut.xlsx"), "<row r=\"1\">" + zelle("A1", "Name") + zelle("C1", "Ort") +
                                                                "</row><row r=\"3\">" + zelle("B3", "Berg") + "</row><row>" +
                                                                zelle("XFD4", "ganz rechts") + "</row>");
    QVERIFY(!datei.isEmpty());
    QString fehler;
    const QList<QStringList> z = Tabellendatei::lesen(datei, &fehler);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    QCOMPARE(z.size(), 4);
    QCOMPARE(z[0], (QStringList{"Name", "", "Ort"}));
    QCOMPARE(z[1], QStringList());
    QCOMPARE(z[2], (QStringList{"", "Berg"}));
    QCOMPARE(z[3].size(), 16384);
    QCOMPARE(z[3].last(), QStringLiteral("ganz rechts"));
  }

  void kaputteVerweise_data() {
    QTest::addColumn<QByteArray>("zeilen");
    QTest::newRow("Zeile 0") << QByteArray("<row r=\"0\">" + zelle("A1", "x") + "</row>");
    QTest::newRow("negative Zeile") << QByteArray("<row r=\"-5\">" + zelle("A1", "x") + "</row>");
    QTest::newRow("Zeile 2000000000") << QByteArray("<row r=\"2000000000\">" + zelle("A1", "x") + "</row>");
    QTest::newRow("Zeile hinter der letzten") << QByteArray("<row r=\"1048577\"></row>");
    QTest::newRow("keine Zahl") << QByteArray("<row r=\"eins\">" + zelle("A1", "x") + "</row>");
    QTest::newRow("Spalte hinter XFD") << QByteArray("<row r=\"1\">" + zelle("XFE1", "x") + "</row>");
    QTest::newRow("Zelle ohne Ort") << QByteArray("<row r=\"1\">" + zelle("1A", "x") + "</row>");
    // Within the limits cell by cell, but beyond what an import takes as a whole: each value in
    // the last column makes its row hold the empty cells before it.
    QByteArray viele;
    for (int r = 1; r <= 750; ++r)
      viele += "<row r=\"" + QByteArray::number(r) + "\">" + zelle("XFD" + QByteArray::number(r), "x") + "</row>";
    QTest::newRow("zu viele Zellen") << viele;
  }
  void kaputteVerweise() {
    QFETCH(QByteArray, zeilen);
    const QString datei = mappe(QStringLiteral("kaputt.xlsx"), "<row r=\"1\">" + zelle("A1", "vorher") + "</row>" + zeilen);
    QVERIFY(!datei.isEmpty());
    QString fehler;
    QVERIFY(Tabellendatei::lesen(datei, &fehler).isEmpty());
    QCOMPARE(fehler, QTest::currentDataTag() == QLatin1String("zu viele Zellen")
                         ? zuGross("kaputt.xlsx", "Ihre Zellen brauchen im Arbeitsspeicher mehr als 280 MB")
                         : QStringLiteral("Die Datei \"kaputt.xlsx\" kann nicht gelesen werden."));
  }

  // Files made to break the reader: each is refused with a message, the program neither falls
  // over nor takes memory beyond measure for it (a real workbook takes far less than the bound).
  void feindlicheMappen_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("meldung");
    const QByteArray blattKopf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const QByteArray sstKopf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    const QByteArray blatt = blattKopf + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
    const QByteArray leer(1 << 20, ' ');

    // One shared text of 100,000 runs inside each other, 2 KB packed.
    QTest::newRow("verschachtelt") << zipMappe("verschachtelt.xlsx", {{"xl/worksheets/sheet1.xml", blatt}},
                                                {"xl/sharedStrings.xml", sstKopf + "<si>", QByteArray("<r>").repeated(1000), 100,
                                                 "x" + QByteArray("</r>").repeated(100000) + "</si></sst>"})
                                   << unlesbar("verschachtelt.xlsx");
    // A sheet of a few hundred KB that unpacks to 300 MB.
    QTest::newRow("Blatt 300 MB") << zipMappe("gross.xlsx", {}, {"xl/worksheets/sheet1.xml", blattKopf, leer, 300, "</sheetData></worksheet>"})
                                  << QStringLiteral("Die Datei \"%1\" ist zu groß: Ihr Teil \"xl/worksheets/sheet1.xml\" hält entpackt mehr als 256 MB.")
                                         .arg(QDir::toNativeSeparators(m_dir.filePath("gross.xlsx")));
    // The same, stating 1 KB: nothing beyond that is read.
    QTest::newRow("Blatt gibt 1 KB an") << zipMappe("luege.xlsx", {}, {"xl/worksheets/sheet1.xml", blattKopf, leer, 300, "</sheetData></worksheet>", 1024})
                                        << QStringLiteral("\"xl/worksheets/sheet1.xml\" in der Datei \"%1\" ist beschädigt.")
                                               .arg(QDir::toNativeSeparators(m_dir.filePath("luege.xlsx")));
    // Four million empty shared texts in 250 KB.
    QTest::newRow("4 Millionen Texte") << zipMappe("texte.xlsx", {{"xl/worksheets/sheet1.xml", blatt}},
                                                   {"xl/sharedStrings.xml", sstKopf, QByteArray("<si><t/></si>").repeated(100000), 40, "</sst>"})
                                       << zuGross("texte.xlsx", "Sie hat mehr als 3 Millionen verschiedene Texte");
    // One cell whose text runs on for 100 MB.
    QTest::newRow("Text 100 MB") << zipMappe("text.xlsx", {}, {"xl/worksheets/sheet1.xml", blattKopf + "<row><c t=\"inlineStr\"><is><t>",
                                                               QByteArray(1 << 20, 'x'), 100, "</t></is></c></row></sheetData></worksheet>"})
                                 << zuGross("text.xlsx", "Ein einzelner Eintrag in ihr ist länger als 4 MB");
    // An .xls of 8 KB that states 65,536 rows of 256 columns.
    const QString xls = m_dir.filePath(QStringLiteral("gross.xls"));
    QFile f(xls);
    if (f.open(QIODevice::WriteOnly))
      f.write(xlsDatei(65536, 256, {{QPoint(0, 0), 1.0}}, true));
    f.close();
    QTest::newRow("xls 65536 × 256") << xls << zuGross("gross.xls", "Ihre Tabellenblätter geben zusammen mehr als 8 Millionen Zellen an");
    // Five sheets of 2 million cells each: freexl sets aside every sheet's cells when it opens the file.
    const QString blaetter = m_dir.filePath(QStringLiteral("blaetter.xls"));
    QFile b(blaetter);
    if (b.open(QIODevice::WriteOnly))
      b.write(xlsDatei(20000, 100, {{QPoint(0, 0), 1.0}}, false, 5));
    b.close();
    QTest::newRow("xls 5 Blätter") << blaetter << zuGross("blaetter.xls", "Ihre Tabellenblätter geben zusammen mehr als 8 Millionen Zellen an");
  }
  void feindlicheMappen() {
    QFETCH(QString, datei);
    QFETCH(QString, meldung);
    QVERIFY(QFileInfo(datei).isFile());
    QString fehler;
    QList<QStringList> zeilen;
    const qint64 zuwachs = speicherzuwachs([&] { zeilen = Tabellendatei::lesen(datei, &fehler); });
    if (kSpeicherGemessen)
      QVERIFY2(zuwachs < qint64(150) << 20, qPrintable(QStringLiteral("%1 MB").arg(zuwachs >> 20)));
    QVERIFY(zeilen.isEmpty());
    QCOMPARE(fehler, meldung);
  }

  // What reading holds is bounded by the memory it takes, not by counts alone: a sheet of
  // numbers one cell each (as "1" in 8 million cells, 250 KB packed) is read while it takes just
  // less than the bound, and refused once it would take more, with memory never far beyond it.
  // Shown with a bound of 32 MB, so that the sheets stay small.
  void speichergrenze_data() {
    QTest::addColumn<int>("zeilen");  // of 20 cells each
    QTest::addColumn<bool>("gelesen");
    // Refused first, in memory not used before, so that what it takes shows.
    QTest::newRow("weit darüber") << 400000 << false;
    QTest::newRow("darüber") << 29000 << false;
    QTest::newRow("knapp darunter") << 26000 << true;
  }
  void speichergrenze() {
    QFETCH(int, zeilen);
    QFETCH(bool, gelesen);
    constexpr qint64 kGrenze = qint64(32) << 20;
    const QString datei = zipMappe("einsen.xlsx", {},
                                   {"xl/worksheets/sheet1.xml",
                                    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>",
                                    ("<row>" + QByteArray("<c><v>1</v></c>").repeated(20) + "</row>").repeated(100), zeilen / 100,
                                    "</sheetData></worksheet>"});
    QVERIFY(!datei.isEmpty());
    QString fehler;
    QList<QStringList> z;
    const qint64 zuwachs = speicherzuwachs([&] { z = Tabellendatei::lesen(datei, &fehler, {}, kGrenze); });
    if (gelesen) {
      QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
      QCOMPARE(z.size(), zeilen);
      QCOMPARE(z.last(), QStringList(20, QStringLiteral("1")));
    } else {
      QVERIFY(z.isEmpty());
      QCOMPARE(fehler, zuGross("einsen.xlsx", "Ihre Zellen brauchen im Arbeitsspeicher mehr als 32 MB"));
    }
    if (kSpeicherGemessen)
      QVERIFY2(zuwachs < kGrenze + (qint64(4) << 20), qPrintable(QStringLiteral("%1 MB").arg(zuwachs >> 20)));
  }

  // Spreadsheet programs write characters XML cannot hold as "_xHHHH_" and a "_x" of the text
  // itself as "_x005F_x": the cells hold the characters meant.
  void zeichenfolgenWerdenEntschluesselt() {
    const QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                           "<si><t>Zeile1_x000D_\nZeile2</t></si>"
                           "<si><t>_x0001_</t></si>"
                           "<si><t>_x005F_x0041_</t></si>"
                           "<si><r><t>Gr_x00FC_</t></r><r><t>_x00df_e</t></r><rPh><t>_x0041_</t></rPh></si>"
                           "<si><t>_x12_ und _X0041_ und _x004G_</t></si>"
                           "</sst>";
    QByteArray zeile;
    for (int i = 0; i < 5; ++i)
      zeile += "<c r=\"" + Excel::zellenname(i, 0).toLatin1() + "\" t=\"s\"><v>" + QByteArray::number(i) + "</v></c>";
    const QString datei = m_dir.filePath(QStringLiteral("zeichen.xlsx"));
    QString fehler;
    QVERIFY2(Ziparchiv::kopieren(m_vorlage, datei,
                                 {{QStringLiteral("xl/sharedStrings.xml"), sst},
                                  {QStringLiteral("xl/worksheets/sheet1.xml"),
                                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">" +
                                       zeile + "</row><row r=\"2\">" + zelle("A2", "Tab_x0009_Ende") +
                                       "<c r=\"B2\" t=\"str\"><f>A1</f><v>_x0007_</v></c></row></sheetData></worksheet>"}},
                                 {}, &fehler),
             qPrintable(fehler));
    const QList<QStringList> z = Tabellendatei::lesen(datei, &fehler);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    QCOMPARE(z.value(0), (QStringList{"Zeile1\r\nZeile2", QString(QChar(1)), "_x0041_", QString::fromUtf8("Grüße"),
                                      "_x12_ und _X0041_ und _x004G_"}));
    QCOMPARE(z.value(1), (QStringList{"Tab\tEnde", QString(QChar(7))}));
  }

  // Workbooks of the size users import (texts shared as spreadsheet programs write them,
  // numbers; cells beyond the data that carry only a style, as borders do) are read whole, in
  // memory below the bounds. An empty cell holds nothing. An address list holds names, streets
  // and mail addresses of its own in every row: its shared texts hold them (which of them a cell
  // shows does not change what reading holds).
  void grosseMappeWirdGelesen_data() {
    QTest::addColumn<int>("zeilen");
    QTest::addColumn<int>("gefuellt");    // cells of a row with a value
    QTest::addColumn<int>("nurStil");     // empty cells after them that carry a style
    QTest::addColumn<int>("eigene");      // shared texts of each row's own
    QTest::addColumn<int>("hoechstensMB");
    QTest::newRow("50.000 × 30") << 50000 << 30 << 0 << 0 << 250;
    QTest::newRow("70.000 Adressen × 28") << 70000 << 28 << 0 << 0 << 250;
    QTest::newRow("40.000 Zeilen, Rahmen bis BH") << 40000 << 28 << 32 << 0 << 250;
    QTest::newRow("150.000 Adressen × 28") << 150000 << 28 << 0 << 6 << 300;
  }
  void grosseMappeWirdGelesen() {
    QFETCH(int, zeilen);
    QFETCH(int, gefuellt);
    QFETCH(int, nurStil);
    QFETCH(int, eigene);
    QFETCH(int, hoechstensMB);
    QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QByteArray zeile = "<row>";
    for (int s = 0; s < gefuellt; ++s) {
      if (s % 3 == 2) {
        zeile += "<c><v>" + QByteArray::number(s) + ".25</v></c>";
      } else {
        sst += "<si><t>Text der Spalte " + QByteArray::number(s) + "</t></si>";
        zeile += "<c t=\"s\"><v>" + QByteArray::number(s - s / 3) + "</v></c>";
      }
    }
    static const QByteArray kEigene[] = {"Anna-Lena Mustermann-", "Lindenstraße ", "a.mustermann@grundschule-am-see.de/",
                                         "0351 4", "Förderverein der Schule ", "Klasse 4b, Frau Dr. Schulze-"};
    sst.reserve(sst.size() + qsizetype(zeilen) * eigene * 36);
    for (int r = 0; r < zeilen; ++r)
      for (int e = 0; e < eigene; ++e)
        sst += "<si><t>" + kEigene[e % 6] + QByteArray::number(100000 + r) + "</t></si>";
    sst += "</sst>";
    zeile += QByteArray("<c s=\"1\"/>").repeated(nurStil) + "</row>";
    const QString datei = zipMappe("adressen.xlsx", {{"xl/sharedStrings.xml", sst}},
                                   {"xl/worksheets/sheet1.xml",
                                    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>",
                                    zeile.repeated(100), zeilen / 100, "</sheetData></worksheet>"});
    QVERIFY(!datei.isEmpty());
    sst = {};
    QString fehler;
    QList<QStringList> z;
    const qint64 zuwachs = speicherzuwachs([&] { z = Tabellendatei::lesen(datei, &fehler); });
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    QCOMPARE(z.size(), zeilen);
    QCOMPARE(z.last().size(), gefuellt);
    QCOMPARE(z.last().first(), QStringLiteral("Text der Spalte 0"));
    QCOMPARE(z.last().last(), gefuellt % 3 == 0 ? QStringLiteral("%1.25").arg(gefuellt - 1) : QStringLiteral("Text der Spalte %1").arg(gefuellt - 1));
    if (kSpeicherGemessen)
      QVERIFY2(zuwachs < qint64(hoechstensMB) << 20, qPrintable(QStringLiteral("%1 MB").arg(zuwachs >> 20)));
  }

  // An .xls as spreadsheet programs write it is read through freexl, its workbook in the
  // compound file's sectors or in its mini stream.
  void xlsWirdGelesen_data() {
    QTest::addColumn<bool>("klein");
    QTest::addColumn<int>("blaetter");
    QTest::newRow("Sektoren") << false << 1;
    QTest::newRow("Ministrom") << true << 1;
    QTest::newRow("drei Blätter") << false << 3;
  }
  void xlsWirdGelesen() {
    QFETCH(bool, klein);
    QFETCH(int, blaetter);
    const QString datei = m_dir.filePath(QStringLiteral("klein.xls"));
    QFile f(datei);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xlsDatei(3, 2, {{QPoint(0, 0), 1.5}, {QPoint(1, 2), 42}}, klein, blaetter));
    f.close();
    QString fehler;
    const QList<QStringList> z = Tabellendatei::lesen(datei, &fehler);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    QCOMPARE(z, (QList<QStringList>{{"1.5"}, {}, {"", "42"}}));
  }

  // freexl parses every sheet's texts as it opens the file, before anything can be shown or
  // stopped: what it would hold of them is measured from the file's records first, and a file
  // beyond the bound is refused before freexl takes any of it, wherever its texts are. One within
  // the bound is read. Shown with a bound of 16 MB and texts of 300 characters each.
  void xlsTexte_data() {
    QTest::addColumn<int>("texte");
    QTest::addColumn<int>("textblatt");
    QTest::addColumn<bool>("gelesen");
    // Refused first, in memory not used before, so that what it takes shows.
    QTest::newRow("weit darüber") << 20000 << 1 << false;
    QTest::newRow("darüber") << 7000 << 1 << false;
    QTest::newRow("darüber, Textblatt zuerst") << 7000 << 0 << false;
    QTest::newRow("darunter") << 6000 << 1 << true;
  }
  void xlsTexte() {
    QFETCH(int, texte);
    QFETCH(int, textblatt);
    QFETCH(bool, gelesen);
    constexpr qint64 kGrenze = qint64(16) << 20;
    QList<QByteArray> t;
    for (int i = 0; i < texte; ++i)
      t << QByteArray::number(100000 + i).repeated(50);
    const QString datei = m_dir.filePath(QStringLiteral("texte.xls"));
    QFile f(datei);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xlsDatei(3, 2, {{QPoint(0, 0), 1.5}, {QPoint(1, 2), 42}}, false, 2, t, textblatt));
    f.close();
    t = {};
    QString fehler;
    QList<QStringList> z;
    const qint64 zuwachs = speicherzuwachs([&] { z = Tabellendatei::lesen(datei, &fehler, {}, kGrenze); });
    if (gelesen) {
      QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
      QCOMPARE(z, (QList<QStringList>{{"1.5"}, {}, {"", "42"}}));
    } else {
      QVERIFY(z.isEmpty());
      QCOMPARE(fehler, zuGross("texte.xls", "Ihre Zellen brauchen im Arbeitsspeicher mehr als 16 MB"));
    }
    if (kSpeicherGemessen)
      QVERIFY2(zuwachs < (gelesen ? kGrenze : 0) + (qint64(4) << 20), qPrintable(QStringLiteral("%1 MB").arg(zuwachs >> 20)));
  }

  // An .xls counts the cells that hold a value, not its rows: a sheet of 65,536 rows with a
  // value in column AE each is read whole.
  void xlsMitAllenZeilen() {
    QList<std::pair<QPoint, double>> zellen;
    for (int r = 0; r < 65536; ++r)
      zellen << std::pair{QPoint(30, r), double(r)};
    const QString datei = m_dir.filePath(QStringLiteral("zeilen.xls"));
    QFile f(datei);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xlsDatei(65536, 31, zellen));
    f.close();
    QString fehler;
    const QList<QStringList> z = Tabellendatei::lesen(datei, &fehler);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    QCOMPARE(z.size(), 65536);
    QCOMPARE(z.first().size(), 31);
    QCOMPARE(z.first().first(), QString());
    QCOMPARE(z.last().last(), QStringLiteral("65535"));
  }
};

QTEST_MAIN(TestTabellendatei)
#include "tst_tabellendatei.moc"
