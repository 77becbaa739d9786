/*
 * Exercises the list window TListenfenster in several areas. It checks the ribbon pages and fixed
 * buttons, and the status bar driven by the clock and a record-position callback. It checks
 * minimising together with other windows and the close rules on each exit path. It also checks the
 * stamp line text, ribbon groups turning compact when a widget appears late, and a screenshot. The
 * clock and the info and manual hooks are static, so cleanup resets them after every test.
 * TSchliessfenster counts close runs and can refuse a close.
 */
#include "platform/Fensterlauf.h"
#include "platform/Listenfenster.h"
#include "platform/Uhr.h"

#include <QCheckBox>
#include <QLabel>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include "Bildschirmfoto.h"
#include "Textbreiten.h"

namespace {
// A window whose close rules count their runs and may refuse to close.
class TSchliessfenster : public TListenfenster {
public:
  // Number of times closeEvent ran, refused closes included.
  int laeufe = 0;
  // When true, the close event is ignored and the window stays open.
  bool verweigern = false;
  // A focusable child, so Escape can be sent from inside the window. The layout takes it over in
  // the constructor.
  QLineEdit *feld = new QLineEdit;
  TSchliessfenster() { zentrallayout()->addWidget(feld); }

protected:
  // Counts first, then either refuses or hands on to the base class's close rules.
  void closeEvent(QCloseEvent *ereignis) override {
    ++laeufe;
    if (verweigern) {
      ereignis->ignore();
      return;
    }
    TListenfenster::closeEvent(ereignis);
  }
};
} // namespace

class TestListenfenster : public QObject {
  Q_OBJECT

private slots:
  // Clears the fixed time and both hooks, because they are shared by every window and would leak
  // into later tests.
  void cleanup() {
    Uhr::setzen({});
    TListenfenster::infoAnzeigenSetzen({});
    TListenfenster::handbuchOeffnenSetzen({});
  }

  // Pages appear in creation order: Start, then Drucken, the custom Filtern page, and Ansicht
  // last, also as the fourth tab.
  void seitenUndKnoepfe() {
    TListenfenster f(nullptr, "Guidelist", "Guides");
    f.startseite()->gruppe("Guide")->knopf("&hinzufügen", QStyle::SP_FileDialogNewFolder, "Neuen Guide anlegen.", "Neu1");
    f.druckenseite();
    f.ribbon()->seite("Filtern");
    f.ansichtseite();
    QStringList seiten;
    for (TRibbonSeite *s : f.ribbon()->seiten())
      seiten << s->titel();
    QCOMPARE(seiten, QStringList({"Start", "Drucken", "Filtern", "Ansicht"}));
    QCOMPARE(f.ribbon()->reiter()->tabText(3), QString("Ansicht"));
    // A second call to druckenseite returns the page made by the first call.
    QVERIFY(f.druckenseite() == f.ribbon()->vorhandeneSeite("Drucken"));  // created once
    QCOMPARE(f.Druckenknopf->text(), QString("&Drucken"));
    QCOMPARE(f.Seitenansichtknopf->text(), QString("&Seitenansicht"));
    QStringList ansicht;
    for (QToolButton *k : {f.Ansichtspeichernknopf, f.Ansichtzuruecksetzenknopf, f.Ansichtladenknopf, f.Anpassenknopf, f.Aktualisierenknopf})
      ansicht << k->text();
    QCOMPARE(ansicht, QStringList({"speichern", "zurücksetzen", "laden", "anpassen", "aktualisieren"}));
    QCOMPARE(f.Schliessenknopf->text(), QString("schließen"));
    QCOMPARE(f.Schliessenknopf->width(), 75);
    // The last argument of knopf becomes the button's object name, so findChild can find it.
    QVERIFY(f.findChild<QToolButton *>("Neu1"));

    f.show();
    // The window opens maximised, and the schließen button hides it.
    QVERIFY(f.windowState() & Qt::WindowMaximized);
    QTest::mouseClick(f.Schliessenknopf, Qt::LeftButton);
    QVERIFY(!f.isVisible());
  }

  // Info and manual buttons stay disabled when no hook is set. With both hooks set before the
  // second window is built, the clicks reach them.
  void schnellzugriffNurMitAktion() {
    {
      TListenfenster ohne;
      QVERIFY(!ohne.Infoknopf->isEnabled());
      QVERIFY(!ohne.Handbuchknopf->isEnabled());
      QCOMPARE(ohne.Infoknopf->toolTip(), QString("über diese Software"));
      QCOMPARE(ohne.Handbuchknopf->toolTip(), QString("Anwenderhandbuch öffnen"));
    }
    QWidget *info = nullptr;
    QString modul;
    TListenfenster::infoAnzeigenSetzen([&](QWidget *w) { info = w; });
    TListenfenster::handbuchOeffnenSetzen([&](QWidget *, const QString &m) { modul = m; });
    TListenfenster f;
    f.Modulwort = "guides";
    QTest::mouseClick(f.Infoknopf, Qt::LeftButton);
    QTest::mouseClick(f.Handbuchknopf, Qt::LeftButton);
    // The info hook receives the window itself, and the manual hook receives its Modulwort.
    QCOMPARE(info, static_cast<QWidget *>(&f));
    QCOMPARE(modul, QString("guides"));
  }

  // The clock and row counter are shown from a fixed time and the datensatzposition callback as
  // "row/count".
  void statusleisteTicktJedeSekunde() {
    Uhr::setzen(QDateTime(QDate(2026, 3, 2), QTime(8, 5, 9)));
    TListenfenster f;
    int zeile = 3;
    f.datensatzposition = [&] { return qMakePair(zeile, 17); };
    // Added panels take the given text and width. The optional third argument becomes the label's
    // object name.
    QLabel *typ = f.panelHinzufuegen("", 80, "Schnellsuche");
    QLabel *filter = f.panelHinzufuegen("Filter inaktiv", 80);
    f.statusAktualisieren();
    QCOMPARE(f.uhrpanel()->text(), QString("02.03.2026, 08:05:09"));
    QCOMPARE(f.datensatzpanel()->text(), QString("3/17"));
    // the window's panels stand between the record number and the stamp line
    f.show();
    QList<int> x;
    for (QLabel *l : {f.uhrpanel(), f.datensatzpanel(), typ, filter, f.stempelpanel()})
      x << l->mapTo(&f, QPoint(0, 0)).x();
    // adjacent_find with greater_equal finds the first neighbour pair that is not increasing.
    // Reaching end means the panels run strictly left to right: clock, record, added panels,
    // stamp.
    QVERIFY(std::adjacent_find(x.begin(), x.end(), std::greater_equal<int>()) == x.end());
    QCOMPARE(typ->objectName(), QString("Schnellsuche"));

    // Only the clock and the callback change here. Waiting up to 2.5 s shows the window's timer
    // refreshes both panels on its own.
    Uhr::setzen(QDateTime(QDate(2026, 3, 2), QTime(8, 5, 10)));
    zeile = 4;
    QTRY_COMPARE_WITH_TIMEOUT(f.uhrpanel()->text(), QString("02.03.2026, 08:05:10"), 2500);
    QCOMPARE(f.datensatzpanel()->text(), QString("4/17"));

    // Without a callback the record panel falls back to "0/0".
    f.datensatzposition = nullptr;
    f.statusAktualisieren();
    QCOMPARE(f.datensatzpanel()->text(), QString("0/0"));
  }

  // Minimising a list window minimises the whole application; when the desktop brings back any
  // of its windows (the menu from its task-bar entry) all come back, the modal one in front:
  // left minimised it would block the window shown.
  void zusammenMinimiertZusammenZurueck() {
    // A plain top-level widget stands in for the main menu.
    QWidget menue;
    menue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menue));
    TListenfenster modul(nullptr, "Modul", "Modul");
    modul.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modul));
    // Parented to the module window. Fensterausfuehren runs it modally, so the timer's code runs
    // inside that run.
    TListenfenster editor(&modul, "Editor", "Editor");
    bool alleMinimiert = false, alleZurueck = false, editorVorn = false;
    QTimer::singleShot(0, &editor, [&] {
      editor.setWindowState(editor.windowState() | Qt::WindowMinimized);
      alleMinimiert = menue.isMinimized() && modul.isMinimized() && editor.isMinimized();
      // Restoring only the menu must bring back all three windows, with the editor as the active
      // modal widget.
      menue.setWindowState(menue.windowState() & ~Qt::WindowMinimized);
      alleZurueck = !menue.isMinimized() && !modul.isMinimized() && !editor.isMinimized();
      editorVorn = QApplication::activeModalWidget() == &editor;
      // Closing ends the modal run so Fensterausfuehren returns.
      editor.close();
    });
    Fensterausfuehren(editor);
    QVERIFY(alleMinimiert);
    QVERIFY(alleZurueck);
    QVERIFY(editorVorn);
    QVERIFY(!modul.isMinimized());
  }

  // Every way out runs the close rules once: "schließen", Escape in a field, reject() and the
  // frame's close button. Rules that refuse keep the window open.
  void schliessregelnBeiJedemAusgang_data() {
    QTest::addColumn<QString>("weg");
    for (const char *weg : {"schließen", "Escape", "reject", "Rahmen"})
      QTest::newRow(weg) << QString(weg);
  }
  // Each exit path runs the rules exactly once. With refusal the window stays visible after one
  // run. Without it the window hides after the second run, with result Rejected.
  void schliessregelnBeiJedemAusgang() {
    QFETCH(QString, weg);
    TSchliessfenster f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.feld->setFocus();
    const auto ausgang = [&] {
      if (weg == "schließen")
        f.Schliessenknopf->click();
      else if (weg == "Escape")
        QTest::keyClick(f.feld, Qt::Key_Escape);
      else if (weg == "reject")
        f.reject();
      else
        f.close();
    };
    f.verweigern = true;
    ausgang();
    QVERIFY(f.isVisible());
    QCOMPARE(f.laeufe, 1);
    f.verweigern = false;
    ausgang();
    QVERIFY(!f.isVisible());
    QCOMPARE(f.laeufe, 2);
    QCOMPARE(f.result(), int(QDialog::Rejected));
  }

  // Run modally, Escape ends the run after the close rules, once.
  void escapeBeendetModalenLauf() {
    TSchliessfenster f;
    // Sent once exec has started its event loop.
    QTimer::singleShot(0, &f, [&f] { QTest::keyClick(f.feld, Qt::Key_Escape); });
    // If Escape did not end the run, this accepts after 5 s. The compare then fails instead of the
    // test blocking.
    QTimer::singleShot(5000, &f, [&f] { f.done(QDialog::Accepted); });  // never hang the test
    QCOMPARE(f.exec(), int(QDialog::Rejected));
    QCOMPARE(f.laeufe, 1);
  }

  // A row without change stamps (an imported address, a guide) says nothing of a change.
  void stempelzeile_data() {
    // Dates print as day.month.year and times with seconds. Without a change date the change part
    // is dropped. Without any creation data the creation part keeps its words with empty fields.
    // An editor name alone still brings a change part, with empty date and time.
    QTest::addColumn<QString>("angelegtVon");
    QTest::addColumn<QDateTime>("angelegtAm");
    QTest::addColumn<QDateTime>("geaendertAm");
    QTest::addColumn<QString>("geaendertVon");
    QTest::addColumn<QString>("text");
    const QDateTime angelegt(QDate(2025, 1, 9), QTime(14, 3, 0));
    const QDateTime geaendert(QDate(2026, 2, 28), QTime(7, 0, 5));
    QTest::newRow("beide Stempel") << "Erika Muster" << angelegt << geaendert << ""
                                   << "Angelegt von: Erika Muster am 09.01.2025 um 14:03:00 letzte Änderung am 28.02.2026 um 07:00:05";
    QTest::newRow("mit Bearbeiter") << "Erika Muster" << angelegt << geaendert << "Bert Zwei"
                                    << "Angelegt von: Erika Muster am 09.01.2025 um 14:03:00 letzte Änderung am 28.02.2026 um "
                                       "07:00:05 von Bert Zwei";
    QTest::newRow("nie geändert") << "Erika Muster" << angelegt << QDateTime() << ""
                                  << "Angelegt von: Erika Muster am 09.01.2025 um 14:03:00";
    QTest::newRow("eingelesen, ohne jeden Stempel") << "" << QDateTime() << QDateTime() << "" << "Angelegt von:  am  um ";
    QTest::newRow("nur der Bearbeiter") << "" << QDateTime() << QDateTime() << "Bert Zwei"
                                        << "Angelegt von:  am  um  letzte Änderung am  um  von Bert Zwei";
  }
  void stempelzeile() {
    QFETCH(QString, angelegtVon);
    QFETCH(QDateTime, angelegtAm);
    QFETCH(QDateTime, geaendertAm);
    QFETCH(QString, geaendertVon);
    QFETCH(QString, text);
    QCOMPARE(TListenfenster::stempeltext(angelegtVon, angelegtAm, geaendertAm, geaendertVon), text);
  }

  // A text that appears beside the buttons after the ribbon was laid out (the tour's offer that
  // the room planner shows when it opens) squeezes no caption: the groups turn compact as at a
  // change of width, and large again when the text goes.
  void spaeterErscheinenderText() {
    // Builds a group of five captioned buttons and a hidden label in a second group.
    TRibbon r;
    TRibbonSeite *s = r.seite("Start");
    TRibbonGruppe *g = s->gruppe("Raumbelegungen");
    for (const char *t : {"bearbeiten", "&löschen", "&hinzufügen", "kopieren", "Liste"})
      g->knopf(QString::fromUtf8(t), QStyle::SP_FileIcon);
    auto *info = new QLabel("Angebot: Stadtbefestigung und Nordturm, 11.05.2026 10:00:00, Gruppe: Lessing-Schule");
    s->gruppe("Infos")->widgetHinzufuegen(info);
    info->hide();
    // Room for the large buttons, or for the compact ones beside the text.
    g->setKompakt(true);
    // Measures the group's width in both modes before the ribbon is shown.
    const int kompakt = g->sizeHint().width();
    g->setKompakt(false);
    const int gross = g->sizeHint().width();
    // Room for the large buttons while the label is hidden, but less than compact + label + full
    // difference once it shows. Only the compact layout then fits.
    r.setFixedWidth(kompakt + info->sizeHint().width() + (gross - kompakt) / 2 + 40);
    r.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r));
    Textbreiten::ruhen();
    QVERIFY(!g->kompakt());
    // abgeschnitten returns the cut captions, and empty means none was cut. The failure message
    // joins them for display.
    QVERIFY(Textbreiten::abgeschnitten(&r).isEmpty());

    info->show();
    const QStringList l = Textbreiten::abgeschnitten(&r);
    QVERIFY(bildSpeichern(&r, "ribbon_spaeter_erscheinender_text"));
    QVERIFY2(l.isEmpty(), qPrintable(l.join(" | ")));
    QVERIFY(g->kompakt());
    info->hide();
    Textbreiten::ruhen();
    QVERIFY(!g->kompakt());
  }

  // A list window as the modules build it, saved as a picture to look at.
  void bildschirmfoto() {
    Uhr::setzen(QDateTime(QDate(2026, 3, 2), QTime(8, 5, 9)));
    TListenfenster::infoAnzeigenSetzen([](QWidget *) {});
    TListenfenster::handbuchOeffnenSetzen([](QWidget *, const QString &) {});
    TListenfenster f(nullptr, "Guidelist", "Guides");
    TRibbonGruppe *guide = f.startseite()->gruppe("Guide");
    guide->knopf("&löschen", QStyle::SP_TrashIcon, "Guide löschen.");
    guide->knopf("&hinzufügen", QStyle::SP_FileDialogNewFolder, "Neuen Guide anlegen.");
    guide->knopf("suchen", QStyle::SP_FileDialogContentsView, "Guide suchen.");
    guide->knopf("Zeiten", QStyle::SP_FileDialogInfoView, "Abwesenheiten.");
    TRibbonGruppe *exp = f.startseite()->gruppe("exportieren");
    exp->knopf("Outlook", QStyle::SP_DriveNetIcon);
    exp->knopf("Excel", QStyle::SP_FileIcon);
    TRibbonGruppe *filter = f.startseite()->gruppe("Filter");
    auto *spalte = filter->spalte();
    spalte->addWidget(new QCheckBox("nur tätige Guides anzeigen", filter));
    spalte->addWidget(new QCheckBox("Filter deaktivieren", filter));
    f.druckenseite();
    f.ansichtseite();
    auto *tabelle = new QTableWidget(12, 5, f.zentralbereich());
    tabelle->setHorizontalHeaderLabels({"Name", "Vorname", "Telefon", "E-Mail", "Sprachen"});
    tabelle->setAlternatingRowColors(true);
    const QStringList namen{"Adler", "Berger", "Czerny", "Dietrich", "Engel", "Fuchs", "Günther", "Hoffmann", "Iser", "Jung", "Krüger", "Lorenz"};
    for (int i = 0; i < namen.size(); ++i) {
      tabelle->setItem(i, 0, new QTableWidgetItem(namen[i]));
      tabelle->setItem(i, 1, new QTableWidgetItem(i % 2 ? "Anna" : "Jonas"));
      tabelle->setItem(i, 4, new QTableWidgetItem("deutsch, englisch"));
    }
    f.zentrallayout()->addWidget(tabelle);
    f.datensatzposition = [] { return qMakePair(1, 12); };
    f.panelHinzufuegen("", 80);
    f.panelHinzufuegen("Filter inaktiv", 90);
    f.stempelSetzen("Erika Muster", QDateTime(QDate(2025, 1, 9), QTime(14, 3)), QDateTime(QDate(2026, 2, 28), QTime(7, 0, 5)));
    f.statusAktualisieren();
    // The list window opens maximised (see seitenUndKnoepfe). Clearing the state lets the fixed
    // 1000 × 520 size apply.
    f.setWindowState(Qt::WindowNoState);
    f.resize(1000, 520);
    f.show();
    f.resize(1000, 520);
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    QVERIFY(bildSpeichern(&f, "listenfenster"));
  }
};

QTEST_MAIN(TestListenfenster)
#include "tst_listenfenster.moc"
