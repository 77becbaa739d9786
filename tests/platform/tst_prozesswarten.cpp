#include "Bildschirmfoto.h"
#include "platform/Meldungen.h"
#include "platform/Prozesswarten.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <optional>

namespace {
// The message box that is open, whether or not a window above it blocks it.
QMessageBox *offeneMeldung() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
      return box;
  return nullptr;
}

// A label that counts how often it was painted.
class TZaehlbild : public QLabel {
public:
  using QLabel::QLabel;
  int gemalt = 0;

protected:
  void paintEvent(QPaintEvent *e) override {
    ++gemalt;
    QLabel::paintEvent(e);
  }
};
}

class TstProzesswarten : public QObject {
  Q_OBJECT

private slots:
  // While the program waits for an outside program, a click or a key on its window does nothing:
  // not during the wait and not after it (held back, it would make a second letter once the first
  // is done), and the window's close button leaves it open. The window paints meanwhile, shows the
  // busy cursor and, past a second, the progress window; afterwards the button works again.
  void eingabeWaehrendDesWartensVerfaellt() {
    QWidget fenster;
    fenster.setWindowTitle(QStringLiteral("Führung"));
    auto *knopf = new QPushButton(QStringLiteral("PDF"), &fenster);
    auto *bild = new TZaehlbild(QStringLiteral("Der Brief wird erstellt."), &fenster);
    auto *layout = new QVBoxLayout(&fenster);
    layout->addWidget(knopf);
    layout->addWidget(bild);
    fenster.resize(400, 200);
    fenster.show();
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    knopf->setFocus();
    int klicks = 0;
    connect(knopf, &QPushButton::clicked, this, [&klicks] { ++klicks; });

    QProcess prozess;
    prozess.start(QStringLiteral("sleep"), {QStringLiteral("1.6")});
    QVERIFY(prozess.waitForStarted());
    bool sanduhr = false;
    bool offen = false;
    int gemaltVorher = -1;
    QTimer::singleShot(200, this, [&] {
      sanduhr = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
      // Sent as the test tool does, and posted to the window as the window system delivers them.
      QTest::mouseClick(knopf, Qt::LeftButton);
      QTest::keyClick(knopf, Qt::Key_Space);
      const QPointF ort = knopf->mapTo(&fenster, knopf->rect().center());
      for (QEvent::Type art : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(fenster.windowHandle(), new QMouseEvent(art, ort, fenster.mapToGlobal(ort), Qt::LeftButton,
                                                                             art == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                                             Qt::NoModifier));
      QCloseEvent schliessen;
      QSpontaneKeyEvent::setSpontaneous(&schliessen);
      QCoreApplication::sendEvent(fenster.windowHandle(), &schliessen);
      offen = fenster.isVisible();
      gemaltVorher = bild->gemalt;
      bild->setText(QStringLiteral("LibreOffice bearbeitet das Dokument."));
    });
    int gemaltNachher = -1;
    QPointer<QProgressDialog> fortschritt;
    bool fortschrittGezeigt = false;
    bool abbrechbar = true;
    QTimer::singleShot(1300, this, [&] {
      gemaltNachher = bild->gemalt;
      fortschritt = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
      if (fortschritt) {
        fortschrittGezeigt = fortschritt->isVisible();
        abbrechbar = fortschritt->findChild<QPushButton *>() != nullptr;
        QVERIFY(bildSpeichern(fortschritt, "prozesswarten-fortschritt"));
      }
      QVERIFY(bildSpeichern(&fenster, "prozesswarten-fenster"));
    });
    QVERIFY(Prozessabwarten(prozess, 10000));
    QCOMPARE(klicks, 0);
    QTest::qWait(200);
    QCOMPARE(klicks, 0);
    QVERIFY(sanduhr);
    QVERIFY(offen);
    QVERIFY(fenster.isVisible());
    QVERIFY2(gemaltNachher > gemaltVorher, qPrintable(QStringLiteral("%1 %2").arg(gemaltVorher).arg(gemaltNachher)));
    QVERIFY(fortschrittGezeigt);
    QVERIFY(!abbrechbar);

    // The wait is over: no progress window, no busy cursor, and the button takes a click again.
    QVERIFY(!fortschritt);
    QVERIFY(!QGuiApplication::overrideCursor());
    QTest::mouseClick(knopf, Qt::LeftButton);
    QCOMPARE(klicks, 1);
  }

  // A message that opens while the program waits (a handler on a focus loss, a store's conflict)
  // takes its answer, sent as the window system sends it: whether it opened before the progress
  // window came or after. The window that was there before the wait still takes nothing, then
  // or afterwards. Six seconds on, a box still open is hidden by the test (a close would not get
  // through), which then fails.
  void meldungWaehrendDesWartens_data() {
    QTest::addColumn<int>("oeffnenMs");
    QTest::addColumn<int>("antwortMs");
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<bool>("ja");
    QTest::newRow("vor dem Fortschrittsfenster, Klick auf Ja") << 300 << 1400 << "Klick" << true;
    QTest::newRow("nach dem Fortschrittsfenster, Eingabetaste") << 1300 << 1600 << "Eingabetaste" << true;
    QTest::newRow("nach dem Fortschrittsfenster, Schließfeld") << 1300 << 1600 << "Schließfeld" << false;
  }
  void meldungWaehrendDesWartens() {
    QFETCH(int, oeffnenMs);
    QFETCH(int, antwortMs);
    QFETCH(QString, eingabe);
    QFETCH(bool, ja);
    QWidget fenster;
    fenster.setWindowTitle(QStringLiteral("Führung"));
    auto *knopf = new QPushButton(QStringLiteral("E-Mail"), &fenster);
    (new QVBoxLayout(&fenster))->addWidget(knopf);
    fenster.resize(400, 200);
    fenster.show();
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    int klicks = 0;
    connect(knopf, &QPushButton::clicked, this, [&klicks] { ++klicks; });

    QProcess prozess;
    prozess.start(QStringLiteral("sleep"), {QStringLiteral("2.5")});
    QVERIFY(prozess.waitForStarted());
    std::optional<bool> antwort;
    QTimer::singleShot(oeffnenMs, this, [&] { antwort = Meldungen::frage(QStringLiteral("Trotzdem speichern?"), &fenster); });
    bool gefunden = false;
    QTimer::singleShot(antwortMs, this, [&] {
      QMessageBox *box = offeneMeldung();
      if (!box)
        return;
      gefunden = true;
      QVERIFY(bildSpeichern(box, "prozesswarten-meldung"));
      // The window that was there before the wait: a click or a key on its button goes nowhere,
      // though a window that takes input is open.
      QTest::mouseClick(knopf, Qt::LeftButton);
      QTest::keyClick(knopf, Qt::Key_Space);
      QWindow *w = box->windowHandle();
      if (eingabe == QLatin1String("Klick")) {
        QAbstractButton *jaKnopf = box->buttons().value(0);
        QVERIFY(jaKnopf && jaKnopf->text() == QStringLiteral("&Ja"));
        QTest::mouseClick(w, Qt::LeftButton, {}, jaKnopf->mapTo(box, jaKnopf->rect().center()));
      } else if (eingabe == QLatin1String("Eingabetaste")) {
        QTest::keyClick(w, Qt::Key_Return);
      } else {
        QCloseEvent schliessen;
        QSpontaneKeyEvent::setSpontaneous(&schliessen);
        QCoreApplication::sendEvent(w, &schliessen);
      }
    });
    bool haengt = false;
    QTimer::singleShot(6000, this, [&haengt] {
      if (QMessageBox *box = offeneMeldung()) {
        haengt = true;
        box->hide();
      }
    });
    QVERIFY(Prozessabwarten(prozess, 10000));
    QVERIFY(gefunden);
    QVERIFY(!haengt);
    QVERIFY(antwort.has_value());
    QCOMPARE(*antwort, ja);
    QTest::qWait(100);
    QCOMPARE(klicks, 0);
  }

  // The program closes a window that was there before the wait (an editor whose row was deleted
  // at another workstation): it closes. Its close button still leaves it open.
  void programmSchliesstFensterWaehrendDesWartens() {
    QDialog editor;
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QProcess prozess;
    prozess.start(QStringLiteral("sleep"), {QStringLiteral("0.8")});
    QVERIFY(prozess.waitForStarted());
    bool offenNachKnopf = false;
    bool geschlossen = false;
    QTimer::singleShot(200, this, [&] {
      QCloseEvent schliessen;
      QSpontaneKeyEvent::setSpontaneous(&schliessen);
      QCoreApplication::sendEvent(editor.windowHandle(), &schliessen);
      offenNachKnopf = editor.isVisible();
      geschlossen = editor.close();
    });
    QVERIFY(Prozessabwarten(prozess, 10000));
    QVERIFY(offenNachKnopf);
    QVERIFY(geschlossen);
    QVERIFY(!editor.isVisible());
  }

  // A process that outlives the wait is reported as running; a wait inside another (the office
  // waiting for its profile, then for its work) ends with the outer one and leaves nothing behind.
  void verschachtelteWartezeiten() {
    QProcess lang;
    lang.start(QStringLiteral("sleep"), {QStringLiteral("5")});
    QVERIFY(lang.waitForStarted());
    {
      TProgrammwarten aussen(QStringLiteral("außen"));
      QVERIFY(!Prozessabwarten(lang, 100));
      QVERIFY(QGuiApplication::overrideCursor());
    }
    lang.kill();
    lang.waitForFinished();
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!QApplication::activeModalWidget());
  }
};

QTEST_MAIN(TstProzesswarten)
#include "tst_prozesswarten.moc"
