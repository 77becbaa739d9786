/*
 * Exercises TTMSFalkonGrid through its cell API and checks the results in the item model, in the
 * change signals, in printed PDF text and in the parts of an exported XLSX file. The grid's own
 * calls take the column first and then the row. Model indexes take the row first, and model row n
 * is grid row n+1 because grid row 0 becomes the horizontal header. initTestCase answers every
 * message with Ok, and init clears the record of shown messages, so a test can assert that nothing
 * was reported. All written files go into one temporary directory that lives as long as the test
 * object.
 */
#include "Dokumentpruefung.h"
#include "components/Druckvorschau.h"
#include "components/TMSFalkonGrid.h"
#include "components/TMSSpaltenwahl.h"
#include "platform/Bericht.h"
#include "platform/Dateidialog.h"
#include "platform/Meldungen.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QPainter>
#include <QImage>
#include <QtTest>
#include "Bildschirmfoto.h"

namespace {
// Column comes before row here, in the grid's own order, not in the model's row-first order.
QColor farbe(const TTMSFalkonGrid &g, int c, int r) { return g.zellenfarbe(c, r); }
}

class TestStringGrid : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    // Set once for the whole class so that no message box can block the run; each one resolves to
    // Ok at once.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
  }
  // Runs before every test, so Meldungen::gezeigt() holds only the messages of the current test.
  void init() { Meldungen::gezeigtLeeren(); }

  // Tags are removed whatever their name or letter case, but a '<' that starts no tag and a '>'
  // with no opening '<' stay as text.
  void markupEntfernen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rein");
    QTest::newRow("fett") << "<b>Summe</b>" << "Summe";
    QTest::newRow("Grossschreibung") << "<B>a</B><SMALL>b</small>" << "ab";
    QTest::newRow("Absatz und Bild") << "<P align=\"right\">12</P><img src=\"x\"></img>" << "12";
    QTest::newRow("beliebige Tags") << "<font color=\"red\">rot</font>" << "rot";
    QTest::newRow("einsames Kleiner") << "a < b und mehr" << "a < b und mehr";
    QTest::newRow("Tag, dann einsames Kleiner") << "<i>x</i> 3 < 4" << "x 3 < 4";
    QTest::newRow("Groesser ohne Kleiner") << "5 > 4" << "5 > 4";
  }
  void markupEntfernen() {
    QFETCH(QString, text);
    QFETCH(QString, rein);
    // The leading :: selects the free function, not this slot, which has the same name.
    QCOMPARE(::markupEntfernen(text), rein);
  }

  void zeilenfarbenMitEinerFestenZeile() {
    TTMSFalkonGrid g;
    g.setColCount(2);
    g.setRowCount(5);
    g.setColors(0, 1, 0x00FFFF);  // yellow in Windows byte order
    // Row 1 keeps the grid's (or the cell's) colour, then light grey, white, light grey.
    QCOMPARE(farbe(g, 0, 1), QColor(Qt::yellow));
    // Only column 0 of row 1 got its own colour, so column 1 falls back to the grid's white.
    QCOMPARE(farbe(g, 1, 1), QColor(Qt::white));
    QCOMPARE(farbe(g, 0, 2), QColor(0xF0, 0xF0, 0xF0));
    QCOMPARE(farbe(g, 0, 3), QColor(Qt::white));
    QCOMPARE(farbe(g, 0, 4), QColor(0xF0, 0xF0, 0xF0));
    // Model row 1 is grid row 2, one below the header row, so it reads back the grey of the
    // alternating rows.
    QCOMPARE(g.model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xF0, 0xF0, 0xF0));
    // With alternation off, grid row 2 turns white, while the colour set on the row 1 cell
    // survives.
    g.setDifferentROWColor(false);
    QCOMPARE(farbe(g, 0, 2), QColor(Qt::white));
    QCOMPARE(farbe(g, 0, 1), QColor(Qt::yellow));
  }

  void zeilenEinfuegenUndEntfernen() {
    TTMSFalkonGrid g;
    g.setColCount(2);
    g.setRowCount(6);
    for (int r = 0; r < 6; ++r)
      g.setCells(0, r, QString::number(r));
    // Column 0, row 4, two columns wide and two rows tall, so the merge reaches into row 5.
    g.MergeCells(0, 4, 2, 2);
    g.RemoveRows2(5, 3);  // only row 5 exists
    QCOMPARE(g.RowCount(), 5);
    QCOMPARE(g.Cells(0, 4), QString("4"));
    // The span counts the cells beyond the first one, so the 2-by-2 merge was (1,1). Losing row 5
    // leaves (1,0).
    QCOMPARE(g.CellSpan(0, 4), QSize(1, 0));  // the merge shrank with its row
    // The new empty row goes in at 1. Old row 1 moves to 2, and the merge moves from row 4 to row
    // 5.
    g.InsertRow(1);
    QCOMPARE(g.RowCount(), 6);
    QCOMPARE(g.Cells(0, 1), QString());
    QCOMPARE(g.Cells(0, 2), QString("1"));
    QCOMPARE(g.CellSpan(0, 5), QSize(1, 0));
    // Row 17 is past the end, and a range from -3 of length 2 ends before row 0. Both calls leave
    // the six rows alone.
    g.RemoveRow(17);
    g.RemoveRows2(-3, 2);
    QCOMPARE(g.RowCount(), 6);
    QCOMPARE(g.model()->rowCount(), 5);  // the fixed row is the header
  }


  // Cells set between BeginUpdate and EndUpdate reach the views once, at the end, all of them;
  // a cell set outside at once.
  void aenderungenErstNachEndUpdateGemeldet() {
    TTMSFalkonGrid g;
    g.setColCount(3);
    g.setRowCount(4);
    // Body cells report through dataChanged. Row 0 reports through headerDataChanged, because it
    // is the horizontal header.
    QSignalSpy daten(g.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy kopf(g.model(), &QAbstractItemModel::headerDataChanged);
    g.BeginUpdate();
    g.EndUpdate();
    QCOMPARE(daten.count() + kopf.count(), 0);  // nothing changed, nothing to tell

    g.BeginUpdate();
    // The calls nest: only the EndUpdate that matches the outermost BeginUpdate sends the
    // collected changes.
    g.BeginUpdate();
    g.setCells(1, 0, "Kopf");
    // Sets grid cells (0,1), (1,2) and (2,3), which are model (0,0), (1,1) and (2,2). One
    // dataChanged must cover the rectangle from (0,0) to (2,2).
    for (int r = 1; r < 4; ++r)
      g.setCells(r - 1, r, "x");
    g.EndUpdate();
    QCOMPARE(daten.count() + kopf.count(), 0);  // still inside the outer pair
    g.EndUpdate();
    QCOMPARE(daten.count(), 1);
    QCOMPARE(kopf.count(), 1);
    QCOMPARE(daten[0][0].value<QModelIndex>(), g.model()->index(0, 0));
    QCOMPARE(daten[0][1].value<QModelIndex>(), g.model()->index(2, 2));
    QCOMPARE(g.model()->headerData(1, Qt::Horizontal).toString(), QString("Kopf"));
    QCOMPARE(g.model()->data(g.model()->index(2, 2)).toString(), QString("x"));

    // Grid cell (0,2) is model (1,0). With no update pending, it is reported by a second signal
    // right away.
    g.setCells(0, 2, "y");
    QCOMPARE(daten.count(), 2);
    QCOMPARE(daten[1][0].value<QModelIndex>(), g.model()->index(1, 0));
  }
  void formelUndDreieckeWerdenAngelegt() {
    TTMSFalkonGrid g;
    g.setColCount(3);
    g.setRowCount(3);
    // The first call attaches an empty formula object. Later calls return that same pointer, and a
    // column past the third gives null.
    TCellFormulas *f = g.GetCellFormulas(1, 1);
    QVERIFY(f);
    QVERIFY(f->Formel.isEmpty());
    QCOMPARE(g.GetCellFormulas(1, 1), f);  // the attached object stays
    QVERIFY(!g.GetCellFormulas(7, 1));
    TDreieckeInCell *d = g.GetCellDreieckObject(2, 2);
    // Grid cell (2,2) is model row 1, column 2. The flag set through the pointer shows in
    // DreieckRolle without another setter.
    d->ObenRechts.sichtbar = true;
    QVERIFY(g.model()->index(1, 2).data(TGitterDelegate::DreieckRolle).value<TDreieckeInCell>().ObenRechts.sichtbar);
    // After clearing, the role returns an invalid QVariant, not a default object.
    g.ClearDreiecke();
    QVERIFY(!g.model()->index(1, 2).data(TGitterDelegate::DreieckRolle).isValid());
  }

  void druckenNimmtVerbundeneZellenUndOhneMarkup() {
    // Names the command-line tool this test depends on for reading the PDF back.
    WERKZEUG("pdftotext");
    TTMSFalkonGrid g;
    g.setColCount(4);
    g.setRowCount(4);
    g.setCells(0, 0, "<b>Name</b>");
    g.setCells(1, 0, "versteckt");
    g.setCells(2, 0, "Plätze");
    g.setCells(3, 0, "Anfrage");
    g.setColWidths(0, 150);
    // Width 0 hides column 1, so neither its header nor "Geheimnis" may appear in the PDF.
    g.setColWidths(1, 0);
    g.setCells(0, 1, "<b>Meier</b>, Anna");
    g.setCells(1, 1, "Geheimnis");
    g.setCells(2, 1, "2");
    g.setCells(2, 2, "überdeckt");
    g.setCells(0, 3, "Schmidt");
    // The 2-by-2 merge from column 2, row 1 covers cell (2,2), so "überdeckt" must not be printed.
    g.MergeCells(2, 1, 2, 2);
    QCOMPARE(g.drucktext(0, 1), QString("Meier, Anna"));
    QCOMPARE(g.drucktext(2, 1), QString("2"));
    QCOMPARE(g.drucktext(2, 2), QString());  // covered by the merge
    g.PrintSettings.TitleLines = QStringList{"Besucherliste 09.03.2026, Thema: Alte Meister"};
    g.PrintInfoZeilenText = "Stand heute";
    const QString datei = m_dir.filePath("besucher.pdf");
    QString fehler;
    QVERIFY2(g.createpdf(datei, &fehler), qPrintable(fehler));
    const QString text = Dokumentpruefung::pdfText(datei);
    QVERIFY(text.contains("Besucherliste 09.03.2026, Thema: Alte Meister"));
    QVERIFY(text.contains("Name"));
    QVERIFY(!text.contains("<b>"));
    QVERIFY(text.contains("Meier, Anna"));
    QVERIFY(text.contains("Schmidt"));
    QVERIFY(text.contains("Stand heute"));
    QVERIFY(!text.contains("Geheimnis"));
    QVERIFY(!text.contains("versteckt"));
    QVERIFY(!text.contains("überdeckt"));
    QCOMPARE(Dokumentpruefung::pdfSeiten(datei), 1);

    // Without fixed rows there is no header, the rows still print.
    g.setFixedRows(0);
    TBericht b;
    // Builds the report in memory without writing a file. With no fixed row, all four rows become
    // records, and record 1 holds grid row 1.
    g.berichtAufbauen(b);
    QVERIFY(b.spaltenkopf.memos.isEmpty());
    QCOMPARE(b.datensaetze, 4);
    QCOMPARE(b.datenband(1).memos.value(0).text, QString("Meier, Anna"));
  }

  // The preview is modal, and Druckvorschau() returns only after it closes.
  void druckvorschauBlaettert() {
    TTMSFalkonGrid g;
    g.setColCount(2);
    // Sixty data rows under the header, which must fill more than one preview page.
    g.setRowCount(61);
    for (int r = 1; r < 61; ++r)
      g.setCells(0, r, QStringLiteral("Zeile %1").arg(r));
    int seiten = 0, erste = 0, letzte = 0;
    QString status;
    // A zero timer fires once the modal loop of the preview runs. It reads the page count, jumps
    // to the last page and accepts the dialog, so the call at 205 returns.
    QTimer::singleShot(0, this, [&] {
      auto *v = qobject_cast<TDruckvorschau *>(QApplication::activeModalWidget());
      if (!v)
        return;
      seiten = v->seiten();
      erste = v->seite();
      v->letzteSeite();
      letzte = v->seite();
      status = v->statustext();
      v->accept();
    });
    g.Druckvorschau();
    QVERIFY(seiten > 1);
    QCOMPARE(erste, 1);
    QCOMPARE(letzte, seiten);
    // On the last page the status reads "Seite N von N", with the same N twice.
    QVERIFY(status.endsWith(QStringLiteral("Seite %1 von %1").arg(seiten)));
  }

  void excelExportDerZellen() {
    WERKZEUG("unzip");
    TTMSFalkonGrid g;
    // Sixty columns push column 55 past Z into the two-letter Excel columns.
    g.setColCount(60);
    g.setRowCount(4);
    g.setCells(0, 0, "Titel");
    g.setColWidths(1, 0);
    g.setCells(1, 1, "versteckt");
    g.setCells(2, 1, "<b>fett</b>");
    // A superscript is written as " (2)" after the base text.
    g.setCells(3, 1, "m<sup>2</sup>");
    // The comma decimal becomes the number 1234.5 in D2. Column 4 moves left one, because hidden
    // column B is dropped.
    g.setCells(4, 1, "<fnumber>1234,5</fnumber>");
    // Text that starts with '=' stays a shared string, not a formula.
    g.setCells(5, 1, "=A1+B1");
    g.setCells(6, 1, "7");
    g.GetCellFormulas(6, 1);  // an empty formula: the plain value is written
    g.setCells(7, 1, "8");
    // The formula is written without its leading '=' in the <f> element.
    g.GetCellFormulas(7, 1)->Formel = "=SUM(C2:D2)";
    // The carriage return inside the cell becomes a newline in the shared string.
    g.setCells(8, 1, "Zeile 1\rZeile 2");
    g.setAlignments(9, 1, Qt::AlignRight | Qt::AlignBottom);
    g.setCells(9, 1, "rechts");
    g.setCells(55, 2, "verbunden");
    g.MergeCells(55, 2, 2, 2);
    // 40 pixels times 0.75 give the 30 points checked for Excel row 3.
    g.setRowHeights(2, 40);
    // Freezing at A2 gives one frozen row, ySplit="1".
    g.ExcelExport.RangefuerFixierung = "A2";
    g.ExcelExport.RangefuerZeilenwiederholung = "$1:$1";
    // The '&' in the text is doubled for the header codes and then escaped as XML. It sits behind
    // the centre and size-8 codes &C&8.
    g.ExcelExport.Header.Center = "Besucher & Gäste";
    g.ExcelExport.ZoominProzent = 80;

    const QString datei = m_dir.filePath("zellen.xlsx");
    {
      QFile alt(datei);  // an existing file is replaced
      QVERIFY(alt.open(QIODevice::WriteOnly));
      alt.write("alt");
    }
    // The path is handed over only for the expected filter and extension. Any other request gets
    // an empty string.
    Dateidialog::beantworterSetzen([&](const QString &filter, const QString &endung) {
      return filter == "Exceldatei (*.xlsx)" && endung == "xlsx" ? datei : QString();
    });
    g.savetoXLSWITHDialog();
    // Clears the answerer, so later tests cannot receive this path.
    Dateidialog::beantworterSetzen({});
    // No message was shown, so the export reported no failure.
    QVERIFY(Meldungen::gezeigt().isEmpty());

    const QString blatt = Dokumentpruefung::xlsxTeil(datei, "xl/worksheets/sheet1.xml");
    const QString texte = Dokumentpruefung::xlsxTeil(datei, "xl/sharedStrings.xml");
    const QString stile = Dokumentpruefung::xlsxTeil(datei, "xl/styles.xml");
    QVERIFY2(!blatt.isEmpty(), "Blatt fehlt");
    // Column 55 lies right of one hidden column: Excel column BC (BD without the gap).
    QVERIFY(blatt.contains("<mergeCell ref=\"BC3:BD4\"/>"));
    QVERIFY(!texte.contains("versteckt"));
    QVERIFY(texte.contains("<t>fett</t>"));
    QVERIFY(texte.contains("<t>m (2)</t>"));
    QVERIFY(texte.contains("<t>=A1+B1</t>"));
    QVERIFY(texte.contains("Zeile 1\nZeile 2"));
    QVERIFY(blatt.contains("<c r=\"D2\" s=\"") && blatt.contains("<v>1234.5</v>"));  // a number, B hidden
    QVERIFY(stile.contains("formatCode=\"0.00\""));
    QVERIFY(stile.contains("<b/>"));
    QVERIFY(blatt.contains("<f>SUM(C2:D2)</f>"));
    QVERIFY(blatt.contains(QRegularExpression("<row r=\"3\"[^>]* ht=\"30\"")));  // 40 pixels are 30 points
    QVERIFY(blatt.contains("<pane ySplit=\"1\" topLeftCell=\"A2\""));
    QVERIFY(blatt.contains("<pageSetup scale=\"80\" pageOrder=\"overThenDown\" orientation=\"landscape\"/>"));
    QVERIFY(blatt.contains("<printOptions horizontalCentered=\"1\"/>"));  // no grid lines
    QVERIFY(Dokumentpruefung::xlsxTeil(datei, "xl/workbook.xml").contains("Print_Titles\" localSheetId=\"0\">Sheet1!$1:$1<"));
    QVERIFY(blatt.contains("<oddHeader>&amp;C&amp;8Besucher &amp;&amp; Gäste</oddHeader>"));

    // Fit to one page without a zoom.
    g.ExcelExport.ZoominProzent = 0;
    // With zoom 0 the sheet is fitted to one page, and no scale attribute is written.
    QVERIFY(g.SaveASXLS(datei));
    const QString eineSeite = Dokumentpruefung::xlsxTeil(datei, "xl/worksheets/sheet1.xml");
    QVERIFY(eineSeite.contains("<pageSetUpPr fitToPage=\"1\"/>"));  // one page wide and tall
    QVERIFY(!eineSeite.contains("scale="));
  }

  // The PDF through LibreOffice replaces an older export in one step and leaves no temporary file.
  void pdfUeberExcelErsetztDieAlteDatei() {
    WERKZEUG("soffice");
    WERKZEUG("pdftotext");
    TTMSFalkonGrid g;
    g.setColCount(2);
    g.setRowCount(2);
    g.setCells(0, 0, "Gruppe");
    g.setCells(0, 1, "Nord");
    QDir ordner(m_dir.filePath("pdfexport"));
    QVERIFY(ordner.mkpath("."));
    const QString datei = ordner.filePath("liste.pdf");
    {
      QFile alt(datei);
      QVERIFY(alt.open(QIODevice::WriteOnly));
      alt.write("alte Liste");
    }
    QString fehler;
    // The error text is shown if the export fails.
    QVERIFY2(g.SaveASXLS(datei, {}, true, true, &fehler), qPrintable(fehler));
    const QString text = Dokumentpruefung::pdfText(datei);
    QVERIFY2(text.contains("Gruppe") && text.contains("Nord"), qPrintable(text));
    // Hidden files are listed too, so a leftover temporary file would show up next to the PDF.
    QCOMPARE(ordner.entryList(QDir::Files | QDir::Hidden), QStringList{"liste.pdf"});
  }

  void excelExportMitFalscherZahlSchreibtNichts() {
    TTMSFalkonGrid g;
    g.setColCount(2);
    g.setRowCount(2);
    // The content of <fnumber> is no number, so the export must fail and name the bad text.
    g.setCells(1, 1, "<fnumber>zwölf</fnumber>");
    const QString datei = m_dir.filePath("falsch.xlsx");
    QString fehler;
    QVERIFY(!g.SaveASXLS(datei, {}, true, false, &fehler));
    QVERIFY(fehler.contains("zwölf"));
    // A failed export creates no file at the target path.
    QVERIFY(!QFile::exists(datei));
  }

  void spaltenwahlUeberDieSpaltendefinitionen() {
    TTMSFalkonGrid g;
    g.GridFelder.Add("name", "Name", true, 0);
    // An empty title on an account field yields "Konto" plus the attribute name, in plain form
    // with \r or in HTML with <br>.
    g.GridFelder.Add("konto", "", true, 0).istkonto = true;
    // Added as not visible, so only two of the three fields count as visible. Position follows the
    // index, 2.
    g.GridFelder.Add("bemerkung", "Bemerkung", false, 0).Breite = 0;
    QCOMPARE(g.GridFelder.felder[1].getTitel(false), QString("Konto\rkonto"));
    QCOMPARE(g.GridFelder.felder[1].getTitel(true), QString("<b>Konto</b><br>konto"));
    QCOMPARE(g.GridFelder.felder[2].Position, 2);
    QCOMPARE(g.GridFelder.getvisibleColCount(), 2);
    // The lookup ignores letter case: "BEMERKUNG" finds "bemerkung".
    QVERIFY(g.GridFelder.getGridFieldByName("BEMERKUNG"));

    // One table row per field. The checks use column 2 for the tick box, 3 for the title and 6 for
    // the width.
    TFalkonGridSpaltenwahlForm form(&g.GridFelder);
    QVERIFY(form.tabelle);
    QCOMPARE(form.tabelle->rowCount(), 3);
    // Ticking a row whose width reads 0 makes it size to its content.
    form.tabelle->item(2, 2)->setCheckState(Qt::Checked);
    QCOMPARE(form.tabelle->item(2, 6)->text(), QString("-1"));
    // Moves row 2 to the top: the order becomes bemerkung, name, konto, and row 1 is now "name".
    form.zeileVerschieben(2, 0);
    form.tabelle->item(0, 3)->setText("Notiz");
    form.tabelle->item(1, 6)->setText("breit");
    QString fehler;
    // The invalid width of "name" rejects the whole table, so even the move is not applied.
    QVERIFY(!form.uebernehmen(&fehler));  // not a whole number: nothing changes
    QCOMPARE(g.GridFelder.felder[0].Attributname, QString("name"));
    form.tabelle->item(1, 6)->setText("120");
    QVERIFY(form.uebernehmen(&fehler));
    QCOMPARE(g.GridFelder.felder[0].Attributname, QString("bemerkung"));
    QCOMPARE(g.GridFelder.felder[0].Titel, QString("Notiz"));
    QVERIFY(g.GridFelder.felder[0].sichtbar);
    QCOMPARE(g.GridFelder.felder[1].Breite, 120);

    // The header shows the titles in the new order. The account field with its empty title shows
    // its attribute name.
    g.MakeGridHeaderFromGridFelder();
    QCOMPARE(g.ColCount(), 3);
    QCOMPARE(g.Cells(0, 0), QString("Notiz"));
    QCOMPARE(g.Cells(2, 0), QString("konto"));

    // With no fields the form builds no table at all, so tabelle is null.
    TGridFelder leer;
    TFalkonGridSpaltenwahlForm ohne(&leer);
    QVERIFY(!ohne.tabelle);
  }

  void layoutHinUndZurueck() {
    TTMSFalkonGrid g;
    g.setColCount(3);
    g.setColWidths(1, 0);
    g.setColWidths(2, 150);
    g.setDefaultRowHeight(30);
    // The layout is a QVariantMap, applied to a new grid with the same column count.
    const QVariantMap layout = g.layoutLesen();
    TTMSFalkonGrid neu;
    neu.setColCount(3);
    neu.layoutAnwenden(layout);
    QCOMPARE(neu.ColWidths(1), 0);
    QCOMPARE(neu.ColWidths(2), 150);
    QCOMPARE(neu.DefaultRowHeight(), 30);
    // Width 0 comes back as a hidden column, not as a zero-width visible one.
    QVERIFY(neu.isColumnHidden(1));
  }

  void festeSpaltenBleibenBeimSeitlichenBlaettern() {
    TTMSFalkonGrid g;
    g.setColCount(12);
    g.setRowCount(60);
    for (int r = 1; r < 60; ++r)
      for (int c = 0; c < 12; ++c)
        g.setCells(c, r, QString("%1/%2").arg(c).arg(r));
    for (int c = 0; c < 12; ++c)
      g.setColWidths(c, 90);
    // Two fixed columns of 90 pixels give an overlay 180 wide.
    g.setFixedCols(2);
    g.resize(400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));

    QTableView *fest = nullptr;
    // The overlay is the only QTableView child other than the grid itself.
    for (QTableView *v : g.findChildren<QTableView *>())
      if (v != &g)
        fest = v;
    QVERIFY(fest && fest->isVisible());
    QCOMPARE(fest->width(), 180);
    // Both scroll bars go to their maximum. The overlay follows the vertical scroll only.
    g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
    g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // The left edge still shows the first column, on the same row as the scrolled body.
    const QModelIndex links = fest->indexAt(QPoint(5, 5));
    QCOMPARE(links.column(), 0);
    QCOMPARE(links.row(), g.indexAt(QPoint(fest->width() + 5, 5)).row());
    QCOMPARE(fest->horizontalHeader()->height(), g.horizontalHeader()->height());
    QCOMPARE(fest->visualRect(links).top(), g.visualRect(g.indexAt(QPoint(fest->width() + 5, 5))).top());
    QVERIFY(links.row() > 0);
    // Past the overlay, the body shows a column at 2 or beyond.
    QVERIFY(g.indexAt(QPoint(fest->width() + 5, 5)).column() >= 2);
    QVERIFY(bildSpeichern(&g, "feste_spalten"));

    // Widening a fixed column widens the fixed part; no fixed columns, no overlay.
    g.setColWidths(1, 120);
    // Fixed columns 0 and 1 now measure 90 + 120 = 210.
    QCOMPARE(fest->width(), 210);
    g.setFixedCols(0);
    QVERIFY(fest->isHidden());
  }

  void kopfCheckboxWirdGeklickt() {
    TTMSFalkonGrid g;
    TGridFeld name;
    name.Titel = "Name";
    name.sichtbar = true;
    TGridFeld wahl;
    wahl.sichtbar = true;
    wahl.Attributname = "gewaehlt";
    wahl.istcheckbox = true;
    g.GridFelder.felder = {name, wahl};
    // The second field is a tick box, so header section 1 draws one.
    g.MakeGridHeaderFromGridFelder();
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy klicks(&g, &TTMSFalkonGrid::checkBoxGeklickt);
    QHeaderView *kopf = g.horizontalHeader();
    // The middle of header section 1, in viewport coordinates.
    const QPoint mitte(kopf->sectionViewportPosition(1) + kopf->sectionSize(1) / 2, kopf->height() / 2);
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, mitte);
    bool zustand = false;
    QVERIFY(g.GetCheckBoxState(1, 0, zustand));
    QVERIFY(zustand);
    QCOMPARE(klicks.size(), 1);
    // The signal carries column 1, row 0 and the new state true.
    QCOMPARE(klicks.at(0), (QVariantList{1, 0, true}));
    // A second click turns the header box off again and emits a second signal.
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, mitte);
    QVERIFY(g.GetCheckBoxState(1, 0, zustand));
    QVERIFY(!zustand);
    // A header without a check box does nothing on a click.
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionSize(0) / 2, kopf->height() / 2));
    QCOMPARE(klicks.size(), 2);
  }

  // Capitals with accents rise above the font's ascent: in a top-aligned cell the dots of
  // "ÖÄÜ" are drawn whole: as many inked pixels as the same text drawn freely.
  void akzenteObenBleibenGanz() {
    TTMSFalkonGrid g;
    g.setColCount(1);
    g.setRowCount(2);
    g.setCells(0, 1, "ÖÄÜ");
    g.setAlignments(0, 1, Qt::AlignLeft | Qt::AlignTop);
    QModelIndex zelle;
    // Finds the model row by its text instead of relying on the row mapping.
    for (int r = 0; r < g.model()->rowCount() && !zelle.isValid(); ++r)
      if (g.model()->index(r, 0).data().toString() == "ÖÄÜ")
        zelle = g.model()->index(r, 0);
    QVERIFY(zelle.isValid());
    // Counts pixels with a grey value below 224 as ink.
    const auto dunkel = [](const QImage &b) {
      int n = 0;
      for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
          n += qGray(b.pixel(x, y)) < 224;
      return n;
    };
    // The delegate paints into a cell only 30 pixels tall, so any clipping at the top would lower
    // the count.
    QImage bild(120, 30, QImage::Format_RGB32);
    bild.fill(Qt::white);
    {
      QPainter p(&bild);
      QStyleOptionViewItem opt;
      opt.rect = bild.rect();
      opt.font = g.font();
      opt.widget = &g;
      g.itemDelegate()->paint(&p, opt, zelle);
    }
    // Free drawing with its baseline at 40 in a 60-pixel image leaves room above for the accents,
    // as the reference count.
    QImage frei(120, 60, QImage::Format_RGB32);
    frei.fill(Qt::white);
    {
      QPainter p(&frei);
      p.setFont(g.font());
      p.setPen(Qt::black);
      p.drawText(QPointF(10, 40), "ÖÄÜ");
    }
    QVERIFY(dunkel(frei) > 0);
    QCOMPARE(dunkel(bild), dunkel(frei));
  }

  void bildschirmbild() {
    // The screenshot test runs only when VELMOR_BILDER is set.
    if (qEnvironmentVariableIsEmpty("VELMOR_BILDER"))
      QSKIP("VELMOR_BILDER nicht gesetzt");
    TTMSFalkonGrid g;
    g.setColCount(5);
    g.setRowCount(7);
    const QStringList kopf{"Name", "Adresse", "Plätze", "Anfrage", ""};
    for (int c = 0; c < 5; ++c)
      g.setCells(c, 0, kopf[c]);
    // The header cells "Anfrage" and the empty one merge into one cell over columns 3 and 4.
    g.MergeCells(3, 0, 2, 1);
    for (int r = 1; r < 7; ++r) {
      g.setCells(0, r, r == 2 ? "<b>Meier</b>, Anna" : QStringLiteral("Besucher %1").arg(r));
      g.setCells(1, r, QStringLiteral("1010%1 Berlin").arg(r));
      g.setCells(2, r, QString::number(r));
      g.setAlignments(2, r, Qt::AlignRight | Qt::AlignVCenter);
      // Tick boxes in column 3 are checked on even rows only.
      g.AddCheckBox(3, r, r % 2 == 0);
    }
    g.GetCellDreieckObject(1, 3)->ObenLinks.sichtbar = true;
    g.setColWidths(0, 160);
    g.setColWidths(1, 140);
    g.setColWidths(3, 24);
    g.resize(520, 200);
    g.show();
    // A selected row puts the selection colour in the picture.
    g.selectRow(3);
    QTest::qWait(50);
    QVERIFY(bildSpeichern(&g, "stringgitter"));
  }
};

QTEST_MAIN(TestStringGrid)
#include "tst_tmsfalkongrid.moc"
