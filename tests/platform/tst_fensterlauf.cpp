#include "platform/Fensterlauf.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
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
};

QTEST_MAIN(TestFensterlauf)
#include "tst_fensterlauf.moc"
