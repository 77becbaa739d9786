#include "platform/Eingabetaste.h"
#include "platform/Fensterlauf.h"
#include "platform/Tastatur.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

// A key through the window system, as a user types it: it does not reach a window that a
// modal run blocks (a key sent to a widget directly would).
bool nimmtEscapeAn(QDialog &fenster) {
  QTest::keyClick(fenster.windowHandle(), Qt::Key_Escape);
  if (!fenster.isVisible())
    return true;
  fenster.reject();  // blocked: ended from here, so the test goes on
  return false;
}

// A dialog that shows its contents only when it is shown, as windows do that show the state of
// their data: its layout asks for its size only then.
class TFuelltSichBeimZeigen : public QDialog {
public:
  TFuelltSichBeimZeigen(QWidget *eltern, QSize inhalt) : QDialog(eltern), m_inhalt(new QLabel(QStringLiteral("Inhalt"))) {
    m_inhalt->setFixedSize(inhalt);
    m_inhalt->hide();
    (new QVBoxLayout(this))->addWidget(m_inhalt);
  }

protected:
  void showEvent(QShowEvent *ereignis) override {
    QDialog::showEvent(ereignis);
    m_inhalt->show();
  }

private:
  QLabel *m_inhalt;
};

// The frame the platform gives a window, or a title bar where it gives none.
QMargins rahmenVon(const QWidget &w) {
  const QMargins m = w.windowHandle() ? w.windowHandle()->frameMargins() : QMargins();
  return m.isNull() ? QMargins(0, 30, 0, 0) : m;
}

}  // namespace

class TestFensterlauf : public QObject {
  Q_OBJECT

private slots:
  // A window opened from inside a modal run: it takes input, and the caller is still open and
  // running afterwards, also when the child has no owner or was shown before its run.
  void kindNimmtEingabenUndAufruferLaeuftWeiter_data() {
    QTest::addColumn<bool>("mitEltern");
    QTest::addColumn<bool>("vorherGezeigt");
    QTest::newRow("Kind des Aufrufers") << true << false;
    QTest::newRow("ohne Eltern") << false << false;
    QTest::newRow("ohne Eltern, vorher maximiert gezeigt") << false << true;
    QTest::newRow("Kind des Aufrufers, vorher gezeigt") << true << true;
  }
  void kindNimmtEingabenUndAufruferLaeuftWeiter() {
    QFETCH(bool, mitEltern);
    QFETCH(bool, vorherGezeigt);
    QDialog aufrufer;
    bool kindOben = false, kindNimmtEingaben = false, aufruferLaeuft = false, aufruferNimmtEingaben = false;
    QTimer::singleShot(0, &aufrufer, [&] {
      QDialog kind(mitEltern ? &aufrufer : nullptr);
      if (vorherGezeigt)
        kind.showMaximized();
      QTimer::singleShot(0, &kind, [&] {
        kindOben = QApplication::activeModalWidget() == &kind;
        kindNimmtEingaben = nimmtEscapeAn(kind);
      });
      Fensterausfuehren(kind, vorherGezeigt);
      QVERIFY(!vorherGezeigt || kind.windowState().testFlag(Qt::WindowMaximized));
      // Checked once the caller's own run has its turn again.
      QTimer::singleShot(20, &aufrufer, [&] {
        aufruferLaeuft = aufrufer.isVisible() && QApplication::activeModalWidget() == &aufrufer;
        aufruferNimmtEingaben = nimmtEscapeAn(aufrufer);
      });
    });
    Fensterausfuehren(aufrufer);
    QVERIFY(kindOben);
    QVERIFY(kindNimmtEingaben);
    QVERIFY(aufruferLaeuft);
    QVERIFY(aufruferNimmtEingaben);
  }

  // A window sized for a larger screen, or tall and owned by a window at the screen's edge, runs
  // with its whole frame within the free area of this one; a small one is centred over its owner.
  void passtAufDenSchirm_data() {
    QTest::addColumn<QSize>("groesse");
    QTest::addColumn<QPoint>("eignerOrt");  // (-1, -1): no owner
    QTest::newRow("zu groß, ohne Eigner") << QSize(4000, 3000) << QPoint(-1, -1);
    QTest::newRow("hoch, Eigner oben links") << QSize(600, 700) << QPoint(0, 0);
    QTest::newRow("hoch, Eigner unten rechts") << QSize(600, 700) << QPoint(700, 700);
    QTest::newRow("klein, über dem Eigner") << QSize(200, 100) << QPoint(300, 300);
  }
  void passtAufDenSchirm() {
    QFETCH(QSize, groesse);
    QFETCH(QPoint, eignerOrt);
    QWidget eigner;
    eigner.setGeometry(QRect(eignerOrt, QSize(100, 80)));
    if (eignerOrt.x() >= 0) {
      eigner.show();
      QVERIFY(QTest::qWaitForWindowExposed(&eigner));
    }
    QDialog fenster(eignerOrt.x() >= 0 ? &eigner : nullptr);
    fenster.resize(groesse);
    QRect gezeigt, innen;
    QTimer::singleShot(0, &fenster, [&] {
      gezeigt = fenster.frameGeometry();
      innen = fenster.geometry();
      fenster.reject();
    });
    Fensterausfuehren(fenster);
    const QRect frei = fenster.screen()->availableGeometry();
    QVERIFY2(frei.contains(gezeigt), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                                                    .arg(gezeigt.x()).arg(gezeigt.y()).arg(gezeigt.width()).arg(gezeigt.height())
                                                    .arg(frei.x()).arg(frei.y()).arg(frei.width()).arg(frei.height())));
    if (groesse.height() < 200)
      QCOMPARE(innen.center(), eigner.geometry().center());
  }

  // A window is sized and placed once its layout has its size: a dialog without a size of its own
  // gets what its layout asks for and is centred over its owner; a window sized in code that
  // grows when it is shown is placed for its grown size; one run maximised stands, once no
  // longer maximised, with its frame on the screen. Measured when it is shown.
  void platziertNachDemLayout_data() {
    QTest::addColumn<QSize>("eigeneGroesse");  // invalid: none
    QTest::addColumn<QSize>("inhalt");          // what the window shows once shown
    QTest::addColumn<bool>("maximiert");
    QTest::newRow("ohne eigene Größe") << QSize() << QSize(420, 180) << false;
    QTest::newRow("wächst beim Zeigen") << QSize(300, 200) << QSize(560, 380) << false;
    QTest::newRow("maximiert") << QSize(900, 900) << QSize(200, 100) << true;
  }
  void platziertNachDemLayout() {
    QFETCH(QSize, eigeneGroesse);
    QFETCH(QSize, inhalt);
    QFETCH(bool, maximiert);
    QWidget eigner;
    eigner.setGeometry(QRect(QPoint(150, 120), QSize(360, 260)));
    eigner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&eigner));
    TFuelltSichBeimZeigen fenster(&eigner, inhalt);
    if (eigeneGroesse.isValid())
      fenster.resize(eigeneGroesse);
    QRect innen, normal;
    QSize soll;
    QMargins rahmen;
    QTimer::singleShot(0, &fenster, [&] {
      QApplication::processEvents();
      innen = fenster.geometry();
      normal = fenster.normalGeometry();
      soll = fenster.sizeHint();
      rahmen = rahmenVon(fenster);
      fenster.reject();
    });
    Fensterausfuehren(fenster, maximiert);
    const QRect frei = fenster.screen()->availableGeometry();
    const QRect ort = maximiert ? normal : innen;
    QVERIFY2(frei.contains(ort.marginsAdded(rahmen)), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                                      .arg(ort.x()).arg(ort.y()).arg(ort.width()).arg(ort.height())
                                                                      .arg(frei.width()).arg(frei.height())));
    if (!maximiert) {
      QVERIFY(innen.width() >= soll.width() && innen.height() >= soll.height());
      QCOMPARE(innen.center(), eigner.geometry().center());
    }
  }

  // A window whose owner is hidden (a module while the main menu is away) runs as a window of
  // its own, with its minimise button and no hidden window it is transient for, so the desktop
  // lists it; it still runs modally and takes input, and is a dialog again afterwards. In front
  // of a shown owner it stays the owner's dialog.
  void eignerVerborgen_data() {
    QTest::addColumn<bool>("eignerSichtbar");
    QTest::newRow("Eigner verborgen") << false;
    QTest::newRow("Eigner gezeigt") << true;
  }
  void eignerVerborgen() {
    QFETCH(bool, eignerSichtbar);
    QWidget eigner;
    auto *knopf = new QPushButton(QStringLiteral("Adressen"), &eigner);
    eigner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&eigner));
    if (!eignerSichtbar)
      eigner.hide();
    QDialog modul(&eigner);
    modul.setWindowFlags(modul.windowFlags() | Qt::WindowMinMaxButtonsHint);
    const Qt::WindowFlags vorher = modul.windowFlags();
    Qt::WindowType art = Qt::Widget;
    QWindow *transient = nullptr;
    bool modal = false, minimierbar = false, nimmtEingaben = false;
    QTimer::singleShot(0, &modul, [&] {
      art = modul.windowType();
      transient = modul.windowHandle() ? modul.windowHandle()->transientParent() : nullptr;
      minimierbar = modul.windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
      modal = QApplication::activeModalWidget() == &modul;
      nimmtEingaben = nimmtEscapeAn(modul);
    });
    Fensterausfuehren(modul);
    QVERIFY(modal);
    QVERIFY(nimmtEingaben);
    QVERIFY(minimierbar);
    if (eignerSichtbar) {
      QCOMPARE(art, Qt::Dialog);
      QCOMPARE(transient, eigner.windowHandle());
    } else {
      QCOMPARE(art, Qt::Window);
      QCOMPARE(transient, nullptr);
    }
    QCOMPARE(modul.windowFlags(), vorher);
    // The owner's controls stay drawn by the owner: none became a native window of its own.
    QVERIFY(!knopf->internalWinId());
  }

  // Enter in a window set up for it: a field presses no push button; with "weiter" the focus moves
  // on, except in a memo, which takes the line break. A button that has the focus is clicked,
  // unless the window sees every key first: then Enter is the window's there too.
  void eingabetaste_data() {
    QTest::addColumn<bool>("weiter");
    QTest::addColumn<bool>("vorschau");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("fokusDanach");
    QTest::addColumn<int>("geklickt");
    QTest::newRow("weiter aus dem Textfeld") << true << false << "Nachname" << "Knopf" << 0;
    QTest::newRow("der Knopf mit dem Fokus wird geklickt") << true << false << "Knopf" << "Knopf" << 1;
    QTest::newRow("ohne weiter auch") << false << false << "Knopf" << "Knopf" << 1;
    QTest::newRow("Memo bricht die Zeile") << true << false << "Memo" << "Memo" << 0;
    QTest::newRow("ohne weiter bleibt der Fokus") << false << false << "Nachname" << "Nachname" << 0;
    QTest::newRow("Fenster sieht die Tasten zuerst: weiter auch vom Knopf") << true << true << "Knopf" << "Memo" << 0;
    QTest::newRow("Fenster sieht die Tasten zuerst: weiter aus dem Textfeld") << true << true << "Nachname" << "Knopf" << 0;
  }
  void eingabetaste() {
    QFETCH(bool, weiter);
    QFETCH(bool, vorschau);
    QFETCH(QString, start);
    QFETCH(QString, fokusDanach);
    QFETCH(int, geklickt);
    QDialog fenster;
    auto *layout = new QVBoxLayout(&fenster);
    auto *nachname = new QLineEdit(&fenster);
    nachname->setObjectName("Nachname");
    auto *ort = new QLineEdit(&fenster);
    ort->setObjectName("Ort");
    layout->addWidget(nachname);
    layout->addWidget(ort);
    Eingabetasteeinrichten(&fenster, weiter);
    // Built after the set-up, as windows add buttons late: the first one would be the default.
    auto *knopf = new QPushButton("E-Mail schreiben", &fenster);
    knopf->setObjectName("Knopf");
    auto *memo = new QPlainTextEdit(&fenster);
    memo->setObjectName("Memo");
    layout->addWidget(knopf);
    layout->addWidget(memo);
    QWidget::setTabOrder(nachname, knopf);
    QWidget::setTabOrder(knopf, memo);
    QWidget::setTabOrder(memo, ort);
    int klicks = 0;
    connect(knopf, &QPushButton::clicked, [&] { ++klicks; });
    if (vorschau)
      Tastenvorschau(&fenster);
    fenster.show();
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    QVERIFY(!knopf->isDefault());
    QWidget *w = fenster.findChild<QWidget *>(start);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), fokusDanach);
    QCOMPARE(klicks, geklickt);
    QVERIFY(fenster.isVisible());
    QCOMPARE(memo->toPlainText(), start == "Memo" ? QString("\n") : QString());
  }
};

QTEST_MAIN(TestFensterlauf)
#include "tst_fensterlauf.moc"
