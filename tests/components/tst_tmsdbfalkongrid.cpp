#include "Dokumentpruefung.h"
#include "Testdatenbank.h"
#include "components/TMSDBFalkonGrid.h"
#include "platform/Abfragemodell.h"
#include "platform/Dateidialog.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>
#include "Bildschirmfoto.h"

namespace {
// 40 rows: name "Name 01".."Name 40" in mixed order, a price, a date and a text that looks like a formula.
const char *const Fixture = R"SQL(
CREATE TABLE liste (zaehler INT NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50), ort VARCHAR(50),
  gesamtpreis DECIMAL(10,2) NULL, datum DATE NULL, bemerkung VARCHAR(50), intern VARCHAR(20));
INSERT INTO liste (name, ort, gesamtpreis, datum, bemerkung, intern)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
SELECT CONCAT('Name ', LPAD((i * 7) % 40 + 1, 2, '0')), CONCAT('Ort ', i), IF(i = 2, NULL, i * 2.5),
       DATE_ADD('2026-01-01', INTERVAL i DAY), IF(i = 3, '=A1+B1', CONCAT('Bem ', i)), 'geheim' FROM n;
)SQL";

// One column of every kind a list shows, each with a NULL row; the long text comes by key.
const char *const Zellarten = R"SQL(
CREATE TABLE arten (zaehler INT NOT NULL PRIMARY KEY, ganz INT NULL, gross BIGINT UNSIGNED NULL,
  betrag DECIMAL(10,2) NULL, komma DOUBLE NULL, klein TINYINT(1) NULL, datum DATE NULL, termin DATETIME NULL,
  uhrzeit TIME NULL, text VARCHAR(60) NULL, gesamtpreis VARCHAR(20) NULL, notiz TEXT NULL);
INSERT INTO arten VALUES
  (1, -7, 18446744073709551615, 12.5, 0.1, 1, '2026-01-02', '2026-03-29 01:30:00', '08:05:09',
   'Grüße <&> "ß" 😀', '12,50', 'lang\r\nzweite'),
  (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 2147483647, 0, -0.01, 1e300, 0, '0999-12-31', '2026-07-01 00:00:00', '00:00:00',
   '=SUMME(A1)', '', 'a\rb'),
  (4, 0, 1, 100, -2.5, 0, '9999-12-31', '2026-10-25 23:59:59', '23:59:59', '', 'kein Preis', '\ttab');
)SQL";

QList<TDBSpalte> spalten() {
  auto s = [](const QString &feld, const QString &header, int breite) {
    TDBSpalte c;
    c.FieldName = feld;
    c.Header = header;
    c.Width = breite;
    return c;
  };
  return {s("name", "Name", 120), s("ort", "Ort", 100), s("gesamtpreis", "Gesamtpreis", 90), s("datum", "Datum", 90),
          s("bemerkung", "Bemerkung", 120), s("intern", "Intern", 0), s("", "ohne Feld", 80)};
}
}

class TestDBGrid : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  bool oeffnen(Testdatenbank &db, TTMSDBFalkonGrid &grid) {
    if (!db.sqlLaden(Fixture))
      return false;
    grid.spaltenSetzen(spalten());
    // The limit is a bound value; sorting must keep it.
    return grid.oeffnen(db.verbindung(), "SELECT * FROM liste WHERE zaehler <= ?", {40});
  }
  QStringList namen(const TTMSDBFalkonGrid &grid) {
    QStringList n;
    for (int r = 0; r < grid.zeilenanzahl(); ++r)
      n << grid.zellentext(0, r);
    return n;
  }

private slots:
  void initTestCase() {
    Uhr::setzen(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
  }

  void zeigtDieZeilenMitWechselndenFarben() {
    Testdatenbank db;
    TESTDATENBANK(db);
    TTMSDBFalkonGrid grid;
    QVERIFY2(oeffnen(db, grid), qPrintable(grid.letzterFehler()));
    QCOMPARE(grid.zeilenanzahl(), 40);
    QAbstractItemModel *m = grid.model();
    QCOMPARE(m->columnCount(), 7);
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QString("Gesamtpreis"));
    QCOMPARE(m->index(0, 3).data().toString(), QString("02.01.2026"));
    QCOMPARE(m->index(0, 2).data().toString(), QString("2,5"));
    QCOMPARE(m->index(1, 2).data().toString(), QString());  // NULL
    QCOMPARE(m->index(0, 6).data().toString(), QString());  // a column without a field shows nothing
    QVERIFY(grid.isColumnHidden(5));
    // The first data row is white, the second light grey, and so on.
    QCOMPARE(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    QCOMPARE(m->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xF0, 0xF0, 0xF0));
    QCOMPARE(m->index(2, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    grid.setRowSecondColor(0xC4C4C4);
    QCOMPARE(m->index(3, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC4, 0xC4, 0xC4));
    // Switched off, the window's own colour shows.
    grid.zellenfarbeErmitteln = [](int zeile, int) { return zeile == 1 ? QColor(0xFF, 0xD7, 0xD7) : QColor(); };
    grid.setDifferentROWColor(false);
    QCOMPARE(m->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xD7, 0xD7));
    QCOMPARE(m->index(3, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));

    if (!qEnvironmentVariableIsEmpty("VELMOR_BILDER")) {
      grid.setDifferentROWColor(true);
      grid.zellenfarbeErmitteln = nullptr;
      grid.resize(760, 360);
      grid.show();
      grid.setAktuelleZeile(2);
      QTest::qWait(50);
      QVERIFY(bildSpeichern(&grid, "datengitter"));
    }
  }

  void kopfklickSortiertNachDerSpalte() {
    Testdatenbank db;
    TESTDATENBANK(db);
    TTMSDBFalkonGrid grid;
    QVERIFY(oeffnen(db, grid));
    grid.resize(800, 300);
    grid.show();
    QHeaderView *kopf = grid.horizontalHeader();
    auto klicken = [&](int spalte) {
      QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionViewportPosition(spalte) + 10, 5));
    };
    klicken(0);
    QStringList sortiert = namen(grid);
    QCOMPARE(sortiert.size(), 40);
    QCOMPARE(sortiert.first(), QString("Name 01"));
    QCOMPARE(sortiert.last(), QString("Name 40"));
    QVERIFY(std::is_sorted(sortiert.begin(), sortiert.end()));
    QCOMPARE(kopf->sortIndicatorSection(), 0);
    klicken(0);
    QCOMPARE(namen(grid).first(), QString("Name 40"));
    QCOMPARE(kopf->sortIndicatorOrder(), Qt::DescendingOrder);
    // Moving a column keeps the sort on its field.
    grid.spalteVerschieben(3, 0);
    klicken(0);
    QCOMPARE(grid.zellentext(0, 0), QString("02.01.2026"));
    klicken(0);
    QCOMPARE(grid.zellentext(0, 0), QString("10.02.2026"));
    // A column without a field does not sort; the rows stay.
    klicken(6);
    QCOMPARE(grid.zellentext(0, 0), QString("10.02.2026"));
    // With the window's own sorting the grid only reports the click.
    QSignalSpy spion(&grid, &TTMSDBFalkonGrid::kopfGeklickt);
    grid.eigeneSortierung = false;
    klicken(1);
    QCOMPARE(spion.count(), 1);
    QCOMPARE(grid.zellentext(0, 0), QString("10.02.2026"));
  }

  void layoutHinUndZurueck() {
    TTMSDBFalkonGrid grid;
    grid.spaltenSetzen(spalten());
    grid.spalteVerschieben(4, 0);
    grid.setSpaltenbreite(1, 0);
    grid.setSpaltentag(1, 140);
    grid.setSpaltentitel(2, "Wohnort");
    grid.setSpaltenausrichtung(3, Qt::AlignRight);
    grid.setTitelausrichtung(3, Qt::AlignHCenter);
    grid.setDefaultRowHeight(44);
    grid.setWordWrap(true);
    grid.setDifferentROWColor(false);
    grid.PrintGitternetz = true;
    grid.PrintSettings.TitleText = "Adressliste";
    const QVariantMap layout = grid.layoutLesen();

    TTMSDBFalkonGrid neu;
    neu.spaltenSetzen(spalten());
    neu.layoutAnwenden(layout);
    QCOMPARE(neu.layoutLesen().value("spalten"), layout.value("spalten"));
    QCOMPARE(neu.spalte(0).FieldName, QString("bemerkung"));
    QCOMPARE(neu.spalte(1).Width, 0);
    QCOMPARE(neu.spalte(1).tag, 140);
    QVERIFY(neu.isColumnHidden(1));
    QCOMPARE(neu.spalte(2).Header, QString("Wohnort"));
    QCOMPARE(neu.spalte(3).Alignment, Qt::Alignment(Qt::AlignRight));
    QCOMPARE(neu.spalte(3).HeaderAlignment, Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(neu.DefaultRowHeight(), 44);
    QVERIFY(neu.wordWrap());
    QVERIFY(!neu.differentROWColor());
    QVERIFY(neu.PrintGitternetz);
    QCOMPARE(neu.PrintSettings.TitleText, QString("Adressliste"));
  }

  void layoutFindetSpaltenNurUeberDenFeldnamen() {
    // 30 columns saved in reverse order come back in exactly that order.
    QList<TDBSpalte> dreissig;
    QVariantList gespeichert;
    for (int i = 0; i < 30; ++i) {
      TDBSpalte s;
      s.FieldName = QStringLiteral("feld%1").arg(i);
      dreissig << s;
      gespeichert << QVariantMap{{"Fieldname", QStringLiteral("FELD%1").arg(i)}, {"Pos", 29 - i}, {"width", 50 + i}};
    }
    gespeichert << QVariantMap{{"Fieldname", "gibtsnicht"}, {"Pos", 0}, {"width", 10}};
    TTMSDBFalkonGrid grid;
    grid.spaltenSetzen(dreissig);
    grid.layoutAnwenden({{"spalten", gespeichert}, {"defaultrowheight", "abc"}});
    for (int i = 0; i < 30; ++i) {
      QCOMPARE(grid.spalte(i).FieldName, QStringLiteral("feld%1").arg(29 - i));
      QCOMPARE(grid.spalte(i).Width, 50 + 29 - i);
    }
    QCOMPARE(grid.DefaultRowHeight(), 20);  // an unreadable height changes nothing
    // A stored column without a width is hidden; a place beyond the grid is ignored.
    grid.layoutAnwenden({{"spalten", QVariantList{QVariantMap{{"Fieldname", "feld0"}, {"Pos", 99}}}}});
    QCOMPARE(grid.spalte(0).FieldName, QString("feld29"));
    QCOMPARE(grid.spalte(29).FieldName, QString("feld0"));
    QCOMPARE(grid.spalte(29).Width, 0);
  }

  void spaltenNachFeldnamenHinzufuegenUndEntfernen() {
    TTMSDBFalkonGrid grid;
    grid.spaltenSetzen(spalten());
    grid.Spaltehinzufuegen("NAME", "doppelt");
    QCOMPARE(grid.spaltenanzahl(), 7);
    grid.Spaltehinzufuegen("telefon", "Telefon");
    QCOMPARE(grid.spaltenanzahl(), 8);
    QCOMPARE(grid.spalte(7).Width, 0);
    QCOMPARE(grid.spalte(7).HeaderAlignment, Qt::Alignment(Qt::AlignHCenter));
    grid.Spalteentfernen("Ort");
    QCOMPARE(grid.spaltenindex("ort"), -1);
    grid.Spalteentfernen("ort");
    QCOMPARE(grid.spaltenanzahl(), 7);
  }

  // A column without a caption of its own shows the field's German one (screen, print, Excel and
  // column chooser take the same); the free SQL window keeps the field names.
  void deutscheSpaltentitel() {
    TTMSDBFalkonGrid grid;
    grid.spaltenSetzen(spalten());
    grid.Spaltehinzufuegen("strassedienst");
    grid.Spaltehinzufuegen("telefonnr", "telefonnr");
    grid.Spaltehinzufuegen("zahlungsart");
    QCOMPARE(grid.model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Straße dienstl."));
    QCOMPARE(grid.spaltentitel(8), QStringLiteral("Telefonnr."));
    QCOMPARE(grid.spaltentitel(9), QStringLiteral("Zahlungsart"));
    QCOMPARE(grid.spaltentitel(1), QStringLiteral("Ort"));
    grid.deutscheTitel = false;
    QCOMPARE(grid.spaltentitel(7), QStringLiteral("strassedienst"));
  }

  void drucktDieZeilenAlsPdf() {
    WERKZEUG("pdftotext");
    Testdatenbank db;
    TESTDATENBANK(db);
    TTMSDBFalkonGrid grid;
    QVERIFY(oeffnen(db, grid));
    grid.PrintSettings.TitleLines = QStringList{"Führungsliste März"};
    grid.setAktuelleZeile(5);
    const QString datei = m_dir.filePath("liste.pdf");
    QString fehler;
    QVERIFY2(grid.createpdf(datei, &fehler), qPrintable(fehler));
    QCOMPARE(grid.aktuelleZeile(), 5);  // printing walks the result, not the grid's row
    // 27 rows per page: 40 rows are two pages.
    QCOMPARE(Dokumentpruefung::pdfSeiten(datei), 2);
    const QString text = Dokumentpruefung::pdfText(datei);
    QVERIFY(text.contains("Führungsliste März"));
    QVERIFY(text.contains("09.03.2026"));
    QVERIFY(text.contains("Gesamtpreis"));
    QVERIFY(text.contains("Seite 2 von 2"));
    for (int i = 1; i <= 40; ++i)
      QVERIFY2(text.contains(QStringLiteral("Ort %1 ").arg(i)), qPrintable(QString::number(i)));
    QVERIFY(!text.contains("geheim"));     // hidden column
    QVERIFY(!text.contains("ohne Feld"));  // column without a field
    // Without the print date there is no date in the header.
    grid.PrintDruckdatum = false;
    QVERIFY(grid.createpdf(datei));
    QVERIFY(!Dokumentpruefung::pdfText(datei).contains("09.03.2026"));

    if (!qEnvironmentVariableIsEmpty("VELMOR_BILDER"))
      QFile::copy(datei, qEnvironmentVariable("VELMOR_BILDER") + "/datengitter.pdf");
  }

  void excelExportUeberLibreOfficeGelesen() {
    WERKZEUG("soffice");
    Testdatenbank db;
    TESTDATENBANK(db);
    TTMSDBFalkonGrid grid;
    QVERIFY(oeffnen(db, grid));
    const QString datei = m_dir.filePath("export.xlsx");
    QStringList filter;
    Dateidialog::beantworterSetzen([&](const QString &f, const QString &) {
      filter << f;
      return m_dir.filePath("export");  // the extension is added
    });
    grid.savetoXLSWITHDialog();
    Dateidialog::beantworterSetzen({});
    QCOMPARE(filter, QStringList{"Exceldatei (*.xlsx)"});
    QVERIFY(QFile::exists(datei));
    QString fehler;
    const QList<QStringList> zeilen = Dokumentpruefung::alsCsv(datei, &fehler);
    QVERIFY2(!zeilen.isEmpty(), qPrintable(fehler));
    QCOMPARE(zeilen.size(), 41);
    // The hidden column is left out and leaves no gap; text cells come back quoted ("'").
    QCOMPARE(zeilen[0], (QStringList{"'Name", "'Ort", "'Gesamtpreis", "'Datum", "'Bemerkung", "'ohne Feld"}));
    QCOMPARE(zeilen[1].mid(1, 4), (QStringList{"'Ort 1", "2.5", "'02.01.2026", "'Bem 1"}));
    QCOMPARE(zeilen[2][2], QString("0"));          // an empty total price is the number 0
    QCOMPARE(zeilen[3][4], QString("'=A1+B1"));    // text, not a formula
    QCOMPARE(zeilen[40][2], QString("100"));
  }

  // Every kind of value goes into the workbook as it did: numbers as numbers, the rest as the
  // text the list shows, an empty value as no cell, a display format kept; read from the sheet.
  void excelExportJederZellart() {
    Testdatenbank db;
    TESTDATENBANK(db);
    QVERIFY(db.sqlLaden(Zellarten));
    TAbfragemodell quelle;
    const TNachladung notiz{"arten", "zaehler", "zaehler", {"notiz"}, {"notiz"}};
    QVERIFY2(quelle.oeffnen(db.verbindung(), "SELECT zaehler, ganz, gross, betrag, komma, klein, datum, termin, uhrzeit, "
                                             "text, gesamtpreis, termin AS kurz FROM arten ORDER BY zaehler", {}, {notiz}),
             qPrintable(quelle.letzterFehler()));
    quelle.anzeigeformatSetzen("kurz", "dd.MM.yy hh:mm");
    TTMSDBFalkonGrid grid;
    grid.automatischeSpalten = false;
    QList<TDBSpalte> s;
    for (const char *feld : {"zaehler", "ganz", "gross", "betrag", "komma", "klein", "datum", "termin", "uhrzeit", "text",
                             "gesamtpreis", "notiz", "kurz", "fehlt"}) {
      TDBSpalte c;
      c.FieldName = feld;
      c.Header = feld == QByteArray("gesamtpreis") ? "Gesamtpreis" : QString(feld);
      s << c;
    }
    s[0].Width = 0;  // hidden
    grid.spaltenSetzen(s);
    grid.setDatenquelle(&quelle);
    const QString datei = m_dir.filePath("arten.xlsx");
    QString fehler;
    QVERIFY2(grid.xlsxSchreiben(datei, &fehler), qPrintable(fehler));
    const QString blatt = Dokumentpruefung::xlsxTeil(datei, "xl/worksheets/sheet1.xml");
    const QRegularExpression zeile("<row [^>]*>(.*?)</row>", QRegularExpression::DotMatchesEverythingOption);
    QStringList zeilen;
    for (auto m = zeile.globalMatch(blatt); m.hasNext();)
      zeilen << m.next().captured(1);
    const QStringList erwartet{
        // header: the captions of the visible columns, the hidden one leaves no gap
        R"X(<c r="A1" t="inlineStr"><is><t>Ganz</t></is></c>)X"
         R"X(<c r="B1" t="inlineStr"><is><t>Gross</t></is></c>)X"
         R"X(<c r="C1" t="inlineStr"><is><t>Betrag</t></is></c>)X"
         R"X(<c r="D1" t="inlineStr"><is><t>Komma</t></is></c>)X"
         R"X(<c r="E1" t="inlineStr"><is><t>Klein</t></is></c>)X"
         R"X(<c r="F1" t="inlineStr"><is><t>Datum</t></is></c>)X"
         R"X(<c r="G1" t="inlineStr"><is><t>Termin</t></is></c>)X"
         R"X(<c r="H1" t="inlineStr"><is><t>Uhrzeit</t></is></c>)X"
         R"X(<c r="I1" t="inlineStr"><is><t>Text</t></is></c>)X"
         R"X(<c r="J1" t="inlineStr"><is><t>Gesamtpreis</t></is></c>)X"
         R"X(<c r="K1" t="inlineStr"><is><t>Notiz</t></is></c>)X"
         R"X(<c r="L1" t="inlineStr"><is><t>Kurz</t></is></c>)X"
         R"X(<c r="M1" t="inlineStr"><is><t>Fehlt</t></is></c>)X",
        // numbers as numbers, dates and times as the list shows them, text as it stands
        // (line breaks as "\n", a leading "=" as text), the total price as a number
        R"X(<c r="A2"><v>-7</v></c>)X"
         R"X(<c r="B2"><v>1.844674407370955E+19</v></c>)X"
         R"X(<c r="C2"><v>12.5</v></c>)X"
         R"X(<c r="D2"><v>0.1</v></c>)X"
         R"X(<c r="E2"><v>1</v></c>)X"
         R"X(<c r="F2" t="inlineStr"><is><t>02.01.2026</t></is></c>)X"
         R"X(<c r="G2" t="inlineStr"><is><t>29.03.2026 01:30:00</t></is></c>)X"
         R"X(<c r="H2" t="inlineStr"><is><t>08:05:09</t></is></c>)X"
         R"X(<c r="I2" t="inlineStr"><is><t>Grüße &lt;&amp;&gt; "ß" 😀</t></is></c>)X"
         R"X(<c r="J2"><v>12.5</v></c>)X"
         R"X(<c r="K2" t="inlineStr"><is><t>lang)X" "\n" R"X(zweite</t></is></c>)X"
         R"X(<c r="L2" t="inlineStr"><is><t>29.03.26 01:30</t></is></c>)X",
        // NULL: no cell, but the total price is 0
        R"X(<c r="J3"><v>0</v></c>)X",
        // dates outside 1000..9999, midnight without a time, a display format of its own
        R"X(<c r="A4"><v>2147483647</v></c>)X"
         R"X(<c r="B4"><v>0</v></c>)X"
         R"X(<c r="C4"><v>-0.01</v></c>)X"
         R"X(<c r="D4"><v>1E+300</v></c>)X"
         R"X(<c r="E4"><v>0</v></c>)X"
         R"X(<c r="F4" t="inlineStr"><is><t>31.12.0999</t></is></c>)X"
         R"X(<c r="G4" t="inlineStr"><is><t>01.07.2026</t></is></c>)X"
         R"X(<c r="H4" t="inlineStr"><is><t>00:00:00</t></is></c>)X"
         R"X(<c r="I4" t="inlineStr"><is><t>=SUMME(A1)</t></is></c>)X"
         R"X(<c r="J4"><v>0</v></c>)X"
         R"X(<c r="K4" t="inlineStr"><is><t>a)X" "\n" R"X(b</t></is></c>)X"
         R"X(<c r="L4" t="inlineStr"><is><t>01.07.26 00:00</t></is></c>)X",
        // a total price that is no number stays text
        R"X(<c r="A5"><v>0</v></c>)X"
         R"X(<c r="B5"><v>1</v></c>)X"
         R"X(<c r="C5"><v>100</v></c>)X"
         R"X(<c r="D5"><v>-2.5</v></c>)X"
         R"X(<c r="E5"><v>0</v></c>)X"
         R"X(<c r="F5" t="inlineStr"><is><t>31.12.9999</t></is></c>)X"
         R"X(<c r="G5" t="inlineStr"><is><t>25.10.2026 23:59:59</t></is></c>)X"
         R"X(<c r="H5" t="inlineStr"><is><t>23:59:59</t></is></c>)X"
         R"X(<c r="J5" t="inlineStr"><is><t>kein Preis</t></is></c>)X"
         R"X(<c r="K5" t="inlineStr"><is><t xml:space="preserve">)X" "\t" R"X(tab</t></is></c>)X"
         R"X(<c r="L5" t="inlineStr"><is><t>25.10.26 23:59</t></is></c>)X"};
    QCOMPARE(zeilen.size(), erwartet.size());
    for (int i = 0; i < zeilen.size(); ++i)
      QCOMPARE(zeilen[i], erwartet[i]);
  }
};

QTEST_MAIN(TestDBGrid)
#include "tst_tmsdbfalkongrid.moc"
