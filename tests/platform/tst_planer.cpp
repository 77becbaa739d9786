#include "platform/Planer.h"
#include "platform/Uhr.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "Bildschirmfoto.h"

namespace {

TPlanereintrag eintrag(const QString &schluessel, int spalte, int beginn, int ende, const QString &text = {}) {
  TPlanereintrag e;
  e.schluessel = schluessel;
  e.lage = {spalte, beginn, ende};
  e.text = text.isEmpty() ? QStringLiteral("<b>") + schluessel + QStringLiteral("</b><br>Gruppe") : text;
  e.zeittext = QStringLiteral("10:00 - 11:00");
  return e;
}

}  // namespace

class TestPlaner : public QObject {
  Q_OBJECT
  std::unique_ptr<TPlaner> p;

  QPoint mitte(int spalte, int zelle) const { return p->zellenrechteck(spalte, zelle).center(); }
  // A left-button drag through the viewport, as the mouse does it.
  void ziehen(const QPoint &von, const QPoint &nach) {
    QWidget *w = p->viewport();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, von);
    const QPoint schritt = (nach - von) / 4;
    for (int i = 1; i <= 4; ++i) {
      QMouseEvent bewegung(QEvent::MouseMove, i == 4 ? nach : von + schritt * i, w->mapToGlobal(i == 4 ? nach : von + schritt * i),
                           Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &bewegung);
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, nach);
  }

private slots:
  void init() {
    p = std::make_unique<TPlaner>();
    p->setStunden(8, 18);
    p->setSpalten({QStringLiteral("Altstadt"), QStringLiteral("Museum"), QStringLiteral("Hafen")});
    p->setSpaltenbreite(120);
    p->setKopfhoehe(40);
    p->resize(600, 500);
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.get()));
  }
  void cleanup() { p.reset(); }

  // Overlapping items share their column; a group ends where nothing overlaps any more.
  void ueberlappungNebeneinander() {
    p->aktualisierungBeginnen();
    p->eintragHinzufuegen(eintrag("a", 0, 0, 4));
    p->eintragHinzufuegen(eintrag("b", 0, 2, 6));
    p->eintragHinzufuegen(eintrag("c", 0, 5, 8));   // overlaps b only: reuses a's lane
    p->eintragHinzufuegen(eintrag("d", 0, 10, 12)); // alone
    p->eintragHinzufuegen(eintrag("e", 1, 0, 4));   // other column
    p->aktualisierungBeenden();
    QCOMPARE(p->spur("a"), qMakePair(0, 2));
    QCOMPARE(p->spur("b"), qMakePair(1, 2));
    QCOMPARE(p->spur("c"), qMakePair(0, 2));
    QCOMPARE(p->spur("d"), qMakePair(0, 1));
    QCOMPARE(p->spur("e"), qMakePair(0, 1));
    const QRect a = p->eintragsrechteck("a"), b = p->eintragsrechteck("b");
    QVERIFY(a.right() < b.left());
    QVERIFY(!a.intersects(b));
    QCOMPARE(p->eintragsrechteck("d").width(), p->wirksameSpaltenbreite() - 2 - p->Eintragsabstand);
  }

  // Dragging an item snaps to cells and may change its column; the check can refuse.
  void ziehenVerschiebtUndPrueft() {
    p->eintragHinzufuegen(eintrag("7", 0, 4, 8));
    QSignalSpy verschoben(p.get(), &TPlaner::eintragVerschoben);
    ziehen(mitte(0, 5), mitte(2, 9));
    QCOMPARE(verschoben.count(), 1);
    QCOMPARE(p->eintrag("7")->lage, (TPlanerlage{2, 8, 12}));
    QCOMPARE(verschoben.first().at(1).value<TPlanerlage>(), (TPlanerlage{0, 4, 8}));

    // Refused: the item springs back and nothing is told.
    p->Verschiebenpruefen = [](const TPlanereintrag &, const TPlanerlage &neu) { return neu.spalte != 1; };
    ziehen(mitte(2, 9), mitte(1, 9));
    QCOMPARE(verschoben.count(), 1);
    QCOMPARE(p->eintrag("7")->lage, (TPlanerlage{2, 8, 12}));

    // A fixed item does not move at all.
    TPlanereintrag fest = eintrag("fest", 0, 0, 2);
    fest.verschiebbar = false;
    p->eintragHinzufuegen(fest);
    ziehen(mitte(0, 0), mitte(0, 20));
    QCOMPARE(p->eintrag("fest")->lage, (TPlanerlage{0, 0, 2}));
  }

  // Dragging the lower edge resizes to the nearest cell boundary; the upper edge moves the begin.
  void kanteAendertGroesse() {
    p->eintragHinzufuegen(eintrag("9", 1, 4, 8));
    QSignalSpy groesse(p.get(), &TPlaner::eintragGroesseGeaendert);
    QRect r = p->eintragsrechteck("9");
    ziehen(QPoint(r.center().x(), r.bottom() - 1), QPoint(r.center().x(), p->zellenrechteck(1, 12).top() + 3));
    QCOMPARE(groesse.count(), 1);
    QCOMPARE(p->eintrag("9")->lage, (TPlanerlage{1, 4, 12}));
    r = p->eintragsrechteck("9");
    ziehen(QPoint(r.center().x(), r.top() + 1), QPoint(r.center().x(), p->zellenrechteck(1, 6).top()));
    QCOMPARE(p->eintrag("9")->lage, (TPlanerlage{1, 6, 12}));
    // The end never passes the begin.
    QVERIFY(!p->eintragGroesseAendern("9", TPlanerlage{1, 6, 3}) || p->eintrag("9")->lage.ende > p->eintrag("9")->lage.beginn);
    QVERIFY(p->eintrag("9")->lage.ende > p->eintrag("9")->lage.beginn);
  }

  // Cells are chosen by dragging in one column; a double click hands the range over.
  void zellauswahlUndDoppelklick() {
    QSignalSpy doppel(p.get(), &TPlaner::zellenDoppelklick);
    QSignalSpy geklickt(p.get(), &TPlaner::zelleGeklickt);
    ziehen(mitte(1, 8), mitte(2, 10));  // the column stays the one pressed in
    QCOMPARE(geklickt.count(), 1);
    QCOMPARE(p->auswahlSpalte(), 1);
    QCOMPARE(p->auswahlBeginn(), 8);
    QCOMPARE(p->auswahlEnde(), 11);
    QTest::mouseDClick(p->viewport(), Qt::LeftButton, Qt::NoModifier, mitte(1, 9));
    QCOMPARE(doppel.count(), 1);
    QCOMPARE(doppel.first(), (QVariantList{1, 8, 11}));
    // Outside the selection: that one cell.
    QTest::mouseDClick(p->viewport(), Qt::LeftButton, Qt::NoModifier, mitte(0, 2));
    QCOMPARE(doppel.last(), (QVariantList{0, 2, 3}));
  }

  // Selecting, right clicks and double clicks on items; unselectable items stay unselected.
  void eintraegeWaehlenUndMenues() {
    p->eintragHinzufuegen(eintrag("5", 0, 4, 8));
    TPlanereintrag fremd = eintrag("Guide:3", 2, 0, 1);
    fremd.auswaehlbar = false;
    p->eintragHinzufuegen(fremd);
    QSignalSpy auswahl(p.get(), &TPlaner::auswahlGeaendert);
    QSignalSpy menue(p.get(), &TPlaner::kontextmenue);
    QSignalSpy doppel(p.get(), &TPlaner::eintragDoppelklick);
    QTest::mouseClick(p->viewport(), Qt::LeftButton, Qt::NoModifier, mitte(0, 6));
    QCOMPARE(p->gewaehlterEintrag(), QStringLiteral("5"));
    QCOMPARE(auswahl.count(), 1);
    QTest::mouseClick(p->viewport(), Qt::LeftButton, Qt::NoModifier, p->eintragsrechteck("Guide:3").center());
    QVERIFY(p->gewaehlterEintrag().isEmpty());
    QTest::mouseDClick(p->viewport(), Qt::LeftButton, Qt::NoModifier, p->eintragsrechteck("Guide:3").center());
    QCOMPARE(doppel.count(), 0);
    QTest::mouseDClick(p->viewport(), Qt::LeftButton, Qt::NoModifier, mitte(0, 6));
    QCOMPARE(doppel.count(), 1);
    QTest::mouseClick(p->viewport(), Qt::RightButton, Qt::NoModifier, mitte(0, 5));
    QCOMPARE(menue.last().at(1).toString(), QStringLiteral("5"));
    // A right click on a cell outside the selection selects that cell first.
    QTest::mouseClick(p->viewport(), Qt::RightButton, Qt::NoModifier, mitte(1, 20));
    QCOMPARE(menue.last().at(1).toString(), QString());
    QCOMPARE(p->auswahlSpalte(), 1);
    QCOMPARE(p->auswahlBeginn(), 20);
    QVERIFY(p->gewaehlterEintrag().isEmpty());
  }

  // A header click is told once the double-click time has passed; a double click replaces it.
  void kopfKlickUndDoppelklick() {
    QSignalSpy klick(p.get(), &TPlaner::kopfGeklickt);
    QSignalSpy doppel(p.get(), &TPlaner::kopfDoppelklick);
    const QPoint kopf = p->kopfrechteck(1).center();
    QTest::mouseClick(p->viewport(), Qt::LeftButton, Qt::NoModifier, kopf);
    QTRY_COMPARE(klick.count(), 1);
    QCOMPARE(klick.first().at(0).toInt(), 1);
    QTest::mouseClick(p->viewport(), Qt::LeftButton, Qt::NoModifier, kopf);
    QTest::mouseDClick(p->viewport(), Qt::LeftButton, Qt::NoModifier, kopf);
    QCOMPARE(doppel.count(), 1);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QCOMPARE(klick.count(), 1);
    // Dragging a section's border widens every column from the width it has on the screen and is no click.
    QSignalSpy breite(p.get(), &TPlaner::spaltenbreiteGeaendert);
    const QRect r0 = p->kopfrechteck(0);
    ziehen(QPoint(r0.right() + 1, 10), QPoint(r0.right() + 31, 10));
    QCOMPARE(breite.count(), 1);
    QCOMPARE(p->spaltenbreite(), r0.width() + 30);
    QCOMPARE(p->kopfrechteck(0).width(), r0.width() + 30);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QCOMPARE(klick.count(), 1);
  }

  // Hints come from the owner after the pause.
  void hinweise() {
    p->Hinweispause = 10;
    p->eintragHinzufuegen(eintrag("5", 0, 4, 8));
    QString gefragt;
    p->Eintraghinweis = [&](const TPlanereintrag &e) {
      gefragt = e.schluessel;
      return QStringLiteral("Titel\rText");
    };
    QTest::mouseMove(p->viewport(), mitte(0, 6));
    QTRY_COMPARE(gefragt, QStringLiteral("5"));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Titel\nText"));
  }

  // Rich text: escaped values stay text; tags and pictures do not show as text.
  void textUndBilder() {
    TPlanereintrag e = eintrag("1", 0, 0, 8, QStringLiteral("<b>M&amp;M &lt;Kids&gt;</b><br>Zeile <img src=\"idx:52\"> 2\r#12"));
    e.bilder = {50, 72};
    e.farbeBis = Qt::white;
    p->eintragHinzufuegen(e);
    const QImage bild = p->viewport()->grab().toImage();
    QVERIFY(!bild.isNull());
    QVERIFY(!Planerbild(52).isNull());
    QVERIFY(Planerbild(1).isNull());
    QVERIFY(bildSpeichern(p.get(), QStringLiteral("planer_text")));
  }

  // The now-line and a clamped item do not break painting; printing renders every column,
  // also those scrolled out of view.
  void druckUndJetztlinie() {
    Uhr::setzen(QDateTime(QDate(2024, 5, 6), QTime(10, 30)));
    p->setTag(QDate(2024, 5, 6));
    p->resize(250, 300);
    TPlanereintrag e = eintrag("1", 2, 0, 41);
    e.farbe = QColor(0x20, 0x40, 0xE0);
    p->eintragHinzufuegen(e);
    QVERIFY(!p->viewport()->rect().intersects(p->eintragsrechteck("1")));
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("plan.pdf"));
    QVERIFY(p->pdfSchreiben(datei, QStringLiteral("Übersicht\rZeile 2")));
    QVERIFY(QFileInfo(datei).size() > 1000);
    QImage seite(800, 500, QImage::Format_ARGB32);
    seite.fill(Qt::white);
    {
      QPainter maler(&seite);
      p->zeichnen(maler, QRectF(0, 0, 800, 500));
    }
    // Content 60 + 3 x 120 wide and 40 + 41 x 22 high, scaled by 500 / 942: column 2 lies at x 159..223.
    int blau = 0;
    for (int y = 60; y < 480; y += 10) {
      const QColor c = seite.pixelColor(190, y);
      blau += c.blue() > 200 && c.red() < 80;
    }
    QVERIFY2(blau > 30, qPrintable(QString::number(blau)));
    Uhr::setzen({});
  }

  // Bars in the header (guide absences of the calendar): the header grows by a row per bar.
  void kopfeintraege() {
    const int vorher = p->zellenrechteck(0, 0).top();
    TPlanereintrag a = eintrag("Guide:1", 1, 0, 1, QStringLiteral("Berg, B.\r"));
    a.imKopf = true;
    a.auswaehlbar = false;
    TPlanereintrag b = a;
    b.schluessel = QStringLiteral("Guide:2");
    p->eintragHinzufuegen(a);
    p->eintragHinzufuegen(b);
    QCOMPARE(p->zellenrechteck(0, 0).top(), vorher + 2 * 18);
    const QRect ra = p->eintragsrechteck("Guide:1"), rb = p->eintragsrechteck("Guide:2");
    QVERIFY(ra.bottom() < p->zellenrechteck(1, 0).top() && rb.bottom() < p->zellenrechteck(1, 0).top());
    QVERIFY(ra.top() >= p->kopfhoehe() && rb.top() > ra.top());
    QCOMPARE(p->eintragBei(rb.center()), QStringLiteral("Guide:2"));
    // A bar does not move.
    ziehen(rb.center(), mitte(1, 5));
    QCOMPARE(p->eintrag("Guide:2")->lage, (TPlanerlage{1, 0, 1}));
  }

  // Lines break between words; a word wider than the line breaks after a mark or is cut with an
  // ellipsis, never between letters.
  void umbruch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("breitevon");
    QTest::addColumn<QString>("zeilen");
    QTest::addColumn<bool>("gekuerzt");
    QTest::newRow("Datum im Monatskopf") << "Di, 01.12. 2026" << "01.12. " << "Di,|01.12.|2026" << false;
    QTest::newRow("zwei Wörter je Zeile") << "Di, 01.12. 2026" << "Di, 01.12. " << "Di, 01.12.|2026" << false;
    QTest::newRow("passt ganz") << "Roth, Ute" << "Roth, Ute" << "Roth, Ute" << false;
    QTest::newRow("Bindestrich") << "Lessing-Schule" << "Lessing- " << "Lessing-|Schule" << false;
    QTest::newRow("Zeilenwechsel") << "Roth\nUte" << "Roth, Ute" << "Roth|Ute" << false;
    QTest::newRow("zu langes Wort") << "Stadtbefestigung am Hafen" << "Stadtbef" << "" << true;
  }
  void umbruch() {
    QFETCH(QString, text);
    QFETCH(QString, breitevon);
    QFETCH(QString, zeilen);
    QFETCH(bool, gekuerzt);
    const QFontMetrics fm(QApplication::font());
    bool kurz = !gekuerzt;
    const QStringList ist = Planerumbruch(text, fm, fm.horizontalAdvance(breitevon), &kurz);
    QCOMPARE(kurz, gekuerzt);
    if (!gekuerzt) {
      QCOMPARE(ist.join(QLatin1Char('|')), zeilen);
      return;
    }
    // Where the cut falls depends on the font: a start of the word and the ellipsis, within the width.
    QCOMPARE(ist.size(), 3);
    QVERIFY2(ist[0].endsWith(QChar(0x2026)) && QStringLiteral("Stadtbefestigung").startsWith(ist[0].chopped(1)), qPrintable(ist[0]));
    QVERIFY(fm.horizontalAdvance(ist[0]) <= fm.horizontalAdvance(breitevon));
    QCOMPARE(ist.mid(1), QStringList({QStringLiteral("am"), QStringLiteral("Hafen")}));
  }

  // A text cut to one line keeps whole words and says so with an ellipsis.
  void kuerzen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("breitevon");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("passt") << "10:00 - 11:30" << "10:00 - 11:30" << "10:00 - 11:30";
    QTest::newRow("ganze Wörter") << "Roth, Ute Klasse 7b" << "Roth, Ute Kla\u2026" << "Roth, Ute\u2026";
    QTest::newRow("kein Wort aus Zeichen") << "10:00 - 11:30" << "10:00 - 1\u2026" << "10:00\u2026";
    QTest::newRow("nicht einmal die Auslassung") << "Roth" << "" << "";
  }
  void kuerzen() {
    QFETCH(QString, text);
    QFETCH(QString, breitevon);
    QFETCH(QString, erwartet);
    const QFontMetrics fm(QApplication::font());
    QCOMPARE(Planertextkuerzen(text, fm, fm.horizontalAdvance(breitevon)), erwartet);
  }

  // The columns share the width; an item too narrow for its text says so and its hint has the rest.
  void breiteTeilenUndGekuerzt() {
    const int anteil = (p->viewport()->width() - p->seitenleistenbreite()) / 3;
    QVERIFY(anteil > 120);
    QCOMPARE(p->wirksameSpaltenbreite(), anteil);
    QCOMPARE(p->kopfrechteck(2).right() + 1, p->seitenleistenbreite() + 3 * anteil);
    p->Eintraghinweis = [](const TPlanereintrag &) { return QStringLiteral("Führung"); };
    p->eintragHinzufuegen(eintrag("kurz", 0, 0, 8, QStringLiteral("<b>Roth</b>")));
    p->eintragHinzufuegen(eintrag("lang", 1, 0, 2, QStringLiteral("<b>Städtisches Gymnasium</b><br>Stadtbefestigung und Nordturm<br>#28")));
    QVERIFY(!p->eintragGekuerzt("kurz"));
    QCOMPARE(p->eintragshinweis("kurz"), QStringLiteral("Führung"));
    // A set width above the share wins: the planner scrolls.
    p->setSpaltenbreite(anteil + 50);
    QCOMPARE(p->wirksameSpaltenbreite(), anteil + 50);
    p->setFuellen(false);
    p->setSpaltenbreite(60);
    QCOMPARE(p->wirksameSpaltenbreite(), 60);
    QVERIFY(p->eintragGekuerzt("lang"));
    QCOMPARE(p->eintragshinweis("lang"),
             QStringLiteral("Führung\n10:00 - 11:00\nStädtisches Gymnasium\nStadtbefestigung und Nordturm\n#28"));
    // Wide enough, the same item shows all and its hint stays the owner's.
    p->setFuellen(true);
    p->setSpaltenbreite(400);
    QVERIFY(p->eintragEntfernen(QStringLiteral("lang")));
    p->eintragHinzufuegen(eintrag("lang", 1, 0, 12, QStringLiteral("<b>Städtisches Gymnasium</b><br>Stadtbefestigung und Nordturm<br>#28")));
    QVERIFY(!p->eintragGekuerzt("lang"));
    QCOMPARE(p->eintragshinweis("lang"), QStringLiteral("Führung"));
    // A caption cut in a narrow column shows in full in the header's hint.
    p->setFuellen(false);
    p->setSpaltenbreite(30);
    QVERIFY(p->kopfGekuerzt(0));
    QCOMPARE(p->kopfhinweis(0), QStringLiteral("Altstadt"));
  }

  // Batch updates: items added inside the bracket are laid out once at the end.
  void stapelUndPassend() {
    p->aktualisierungBeginnen();
    for (int i = 0; i < 50; ++i)
      p->eintragHinzufuegen(eintrag(QString::number(i), i % 3, i % 30, i % 30 + 2));
    QCOMPARE(p->eintragsanzahl(), 50);
    p->aktualisierungBeenden();
    QVERIFY(p->eintragEntfernen(QStringLiteral("3")));
    QVERIFY(!p->eintrag(QStringLiteral("3")));
    QCOMPARE(p->eintragsanzahl(), 49);
    p->setPassend(true);
    QCOMPARE(p->wirksameSpaltenbreite(), (p->viewport()->width() - p->seitenleistenbreite()) / 3);
    p->setZellfarbe(1, 2, Qt::red);
    QCOMPARE(p->zellfarbe(1, 2), QColor(Qt::red));
    QCOMPARE(p->zellfarbe(1, 3), p->Grundfarbe);
    p->zellfarbenLeeren();
    QCOMPARE(p->zellfarbe(1, 2), p->Grundfarbe);
  }
};

QTEST_MAIN(TestPlaner)
#include "tst_planer.moc"
