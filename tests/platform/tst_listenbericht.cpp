/*
 * Tests the list report builder against fixed page geometry and against its PDF output.
 * listenspaltenAnordnen is checked as pure layout. listenberichtAufbauen fills a TBericht from
 * TListendaten, whose cell texts come from the wert callback, and pdfSchreiben renders the report.
 * Page count and page text are read back through Dokumentpruefung. initTestCase fixes the clock so
 * the printed date is known. One test lowers the progress threshold and sets it back afterwards.
 */
#include "Dokumentpruefung.h"
#include "platform/Fortschritt.h"
#include "platform/Listenbericht.h"
#include "platform/Uhr.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// 297 mm / 25.4 mm per inch × 96 units per inch gives about 1122.5 units.
constexpr double A4Quer = 297.0 / 25.4 * 96.0;  // page width in report units
// Width left for columns after the margins: about 1122.5 − 75.6 = 1046.9. In the over-wide rows
// below, the second column is cut to this width minus its left edge of 1010, which is about 36.9.
constexpr double Druckbreite = A4Quer - 75.6;

// Two columns, 150 and 120 wide. Cell texts are numbered from 1, so row z = 0 reads "Zeile 1" and
// "Ort 1".
TListendaten liste(int zeilen) {
  TListendaten d;
  d.titel = "Testliste";
  d.spaltentitel = {"Name", "Ort"};
  d.spaltenbreiten = {150, 120};
  d.zeilen = zeilen;
  d.wert = [](int z, int s) { return s == 0 ? QStringLiteral("Zeile %1").arg(z + 1) : QStringLiteral("Ort %1").arg(z + 1); };
  return d;
}
}

class TestListenbericht : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private slots:
  void initTestCase() { Uhr::setzen(QDateTime(QDate(2026, 3, 9), QTime(10, 0))); }

  void spaltenlage_data() {
    QTest::addColumn<int>("art");
    QTest::addColumn<QList<int>>("breiten");
    QTest::addColumn<bool>("mitKopf");
    // Per column: left, header width (-1: no header memo), data width (-1: no data memo).
    QTest::addColumn<QList<double>>("erwartet");
    // For {100, 200} the first column starts at 5 with a header 105 wide. The second starts at 5 +
    // 105 = 110 with a header 205 wide, so each column takes its width plus 5. A data grid's data
    // memo is as wide as the header.
    QTest::newRow("Datengitter") << int(TListenart::Datengrid) << QList<int>{100, 200} << true
                                 << QList<double>{5, 105, 105, 110, 205, 205};
    // A string grid's data memo is 2 narrower than its header: 103 and 203.
    QTest::newRow("Stringgitter") << int(TListenart::Stringgrid) << QList<int>{100, 200} << true
                                  << QList<double>{5, 105, 103, 110, 205, 203};
    // Without fixed header rows the header width is -1, meaning no header memo is created.
    QTest::newRow("Stringgitter ohne feste Zeilen") << int(TListenart::Stringgrid) << QList<int>{100} << false
                                                     << QList<double>{5, -1, 103};
    // The second column ends at the printable width; the third starts beyond it and is left out.
    QTest::newRow("zu breit, Datengitter") << int(TListenart::Datengrid) << QList<int>{1000, 100, 100} << true
                                           << QList<double>{5, 1005, 1005, 1010, Druckbreite - 1010, Druckbreite - 1010, 1115, -1, -1};
    // The third column still gets a left edge, 1010 + 105 = 1115, but no memos at all.
    QTest::newRow("zu breit, Stringgitter") << int(TListenart::Stringgrid) << QList<int>{1000, 100, 100} << true
                                            << QList<double>{5, 1005, 1003, 1010, Druckbreite - 1010, Druckbreite - 1010, 1115, -1, -1};
  }
  void spaltenlage() {
    QFETCH(int, art);
    QFETCH(QList<int>, breiten);
    QFETCH(bool, mitKopf);
    QFETCH(QList<double>, erwartet);
    const QList<TListenspalte> lage = listenspaltenAnordnen(TListenart(art), breiten, A4Quer, mitKopf);
    // Dropped columns still count, so the list has one entry for each given width.
    QCOMPARE(lage.size() * 3, erwartet.size());
    for (int i = 0; i < lage.size(); ++i) {
      QCOMPARE(lage[i].links, erwartet[3 * i]);
      // The header flag must match whether a width is expected. Widths are compared within 0.01
      // because Druckbreite is fractional.
      QCOMPARE(lage[i].kopf, erwartet[3 * i + 1] >= 0);
      if (lage[i].kopf)
        QVERIFY(qAbs(lage[i].kopfBreite - erwartet[3 * i + 1]) < 0.01);
      QCOMPARE(lage[i].daten, erwartet[3 * i + 2] >= 0);
      if (lage[i].daten)
        QVERIFY(qAbs(lage[i].datenBreite - erwartet[3 * i + 2]) < 0.01);
    }
  }

  // With shading on, rows 0 and 2 get the chosen colour and row 1 keeps an invalid colour, meaning
  // no background.
  void jedeZweiteZeileSchattiert() {
    TBericht b;
    TListendaten d = liste(3);
    d.schattierungsfarbe = QColor(0xDD, 0xDD, 0xDD);
    listenberichtAufbauen(b, d);
    QCOMPARE(b.datenband(0).hintergrund, QColor(0xDD, 0xDD, 0xDD));
    QVERIFY(!b.datenband(1).hintergrund.isValid());
    QCOMPARE(b.datenband(2).hintergrund, QColor(0xDD, 0xDD, 0xDD));
    d.schattierung = false;
    // Building again into the same report leaves no shading from the first build.
    listenberichtAufbauen(b, d);
    QVERIFY(!b.datenband(0).hintergrund.isValid());
  }

  // One-line rows are 23 units high: 27 fit between header and footer of an A4 landscape page.
  void seitenzahl_data() {
    QTest::addColumn<int>("zeilen");
    QTest::addColumn<int>("seiten");
    // Even an empty list yields one page.
    QTest::newRow("leer") << 0 << 1;
    QTest::newRow("eine Seite voll") << 27 << 1;
    QTest::newRow("eine mehr") << 28 << 2;
    // 27 + 27 = 54 rows fill two pages, so row 55 opens a third.
    QTest::newRow("drei Seiten") << 55 << 3;
  }
  void seitenzahl() {
    WERKZEUG("pdftotext");
    QFETCH(int, zeilen);
    QFETCH(int, seiten);
    TBericht b;
    listenberichtAufbauen(b, liste(zeilen));
    const QString datei = m_dir.filePath(QStringLiteral("liste%1.pdf").arg(zeilen));
    QString fehler;
    QCOMPARE(b.pdfSchreiben(datei, nullptr, &fehler), TBericht::Ergebnis::Ok);
    QCOMPARE(Dokumentpruefung::pdfSeiten(datei), seiten);
    // Reads only the last page, so the title, date, header and footer checks prove they repeat
    // beyond page one.
    const QString letzte = Dokumentpruefung::pdfText(datei, seiten);
    // Title, date, header and footer on every page, the rows in order.
    QVERIFY(letzte.contains("Testliste"));
    QVERIFY(letzte.contains("09.03.2026"));
    QVERIFY(letzte.contains("Name"));
    QVERIFY(letzte.contains("Ort"));
    // Both placeholders take the page count, since the last page's number equals the total.
    QVERIFY(letzte.contains(QStringLiteral("Seite %1 von %1").arg(seiten)));
    if (zeilen > 0) {
      // The trailing space keeps, for example, "Zeile 1" from matching inside "Zeile 10".
      QVERIFY(letzte.contains(QStringLiteral("Zeile %1 ").arg(zeilen)));
      QVERIFY(Dokumentpruefung::pdfText(datei, 1).contains("Zeile 1 "));
    }
    if (seiten > 1) {
      const QString zweite = Dokumentpruefung::pdfText(datei, 2);
      // Page two starts with row 28, right after the 27 rows of page one.
      QVERIFY(zweite.contains("Zeile 28 "));
      QVERIFY(!zweite.contains("Zeile 27 "));
    }
  }

  // Makes the fourth row's first cell long enough to wrap in the 150-wide column. The taller row
  // pushes 27 rows, which otherwise fit one page, onto two pages.
  void langerTextLaesstDieZeileWachsen() {
    WERKZEUG("pdftotext");
    TListendaten d = liste(27);
    // The old callback is copied by value before d.wert is replaced. A lambda that reached d.wert
    // itself would call itself.
    const auto alt = d.wert;
    d.wert = [alt](int z, int s) {
      return z == 3 && s == 0 ? QStringLiteral("Ein langer Text, der in einer Spalte von 150 Punkten mehrere Zeilen braucht "
                                               "und deshalb die Zeile höher macht als die anderen.")
                              : alt(z, s);
    };
    TBericht b;
    listenberichtAufbauen(b, d);
    const QString datei = m_dir.filePath("lang.pdf");
    QCOMPARE(b.pdfSchreiben(datei), TBericht::Ergebnis::Ok);
    QCOMPARE(Dokumentpruefung::pdfSeiten(datei), 2);
    QVERIFY(Dokumentpruefung::pdfText(datei).contains("höher macht"));
  }

  // Print date and header row switched off on a string grid: the column header band gets no memos,
  // and neither the date nor the column titles appear. The info text still prints.
  void ohneDruckdatumUndOhneKopf() {
    WERKZEUG("pdftotext");
    TListendaten d = liste(2);
    d.druckdatum = false;
    d.kopfzeile = false;
    d.art = TListenart::Stringgrid;
    d.infotext = "Stand: Entwurf";
    TBericht b;
    listenberichtAufbauen(b, d);
    QVERIFY(b.spaltenkopf.memos.isEmpty());
    const QString datei = m_dir.filePath("ohne.pdf");
    QCOMPARE(b.pdfSchreiben(datei), TBericht::Ergebnis::Ok);
    const QString text = Dokumentpruefung::pdfText(datei);
    QVERIFY(!text.contains("09.03.2026"));
    QVERIFY(!text.contains("Name"));
    QVERIFY(text.contains("Zeile 2"));
    QVERIFY(text.contains("Stand: Entwurf"));
  }

  // A cancelled PDF export leaves the existing file as it was.
  void abbrechenLaesstDieAlteDateiStehen() {
    const QString datei = m_dir.filePath("abbruch.pdf");
    {
      QFile f(datei);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("alt");
    }
    // Lowered from 3000 to 100 so the 2,000 rows bring up the progress dialog. It is set back to
    // 3000 below.
    TFortschritt::schwelleSetzen(100);
    bool gesehen = false;
    // The progress dialog appears for 2,000 rows; the user cancels it.
    QTimer::singleShot(0, this, [&gesehen] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->isVisible()) {
          gesehen = true;
          p->cancel();
        }
    });
    TBericht b;
    listenberichtAufbauen(b, liste(2000));
    QCOMPARE(b.pdfSchreiben(datei), TBericht::Ergebnis::Abgebrochen);
    TFortschritt::schwelleSetzen(3000);
    QVERIFY(gesehen);
    QFile f(datei);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("alt"));
  }
};

QTEST_MAIN(TestListenbericht)
#include "tst_listenbericht.moc"
