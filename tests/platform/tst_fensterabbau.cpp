#include "platform/Fensterabbau.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

int gelaufen = 0;

// A helper object of a window, as the tour form has its pages.
class TTeil : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
};

// A window whose field reports its leaving to the window and to a helper object.
class TAbbaufenster : public QDialog {
  Q_OBJECT
public:
  explicit TAbbaufenster(bool loesen) : m_loesen(loesen) {
    auto *layout = new QVBoxLayout(this);
    feld = new QLineEdit;
    anzeige = new QLabel;
    layout->addWidget(feld);
    layout->addWidget(new QLineEdit);
    layout->addWidget(anzeige);
    connect(feld, &QLineEdit::editingFinished, this, [this] { ++gelaufen; });
    connect(feld, &QLineEdit::editingFinished, new TTeil(this), [] { ++gelaufen; });
    connect(feld, &QLineEdit::textChanged, anzeige, &QLabel::setText);
  }
  ~TAbbaufenster() override {
    if (m_loesen)
      Handlerloesen(*this);
  }
  QLineEdit *feld;
  QLabel *anzeige;

private:
  bool m_loesen;
};

}  // namespace

class TestFensterabbau : public QObject {
  Q_OBJECT

private slots:
  // A window destroyed while its field has the focus and an entry: the field reports its leaving
  // while the window goes. Without the handlers loosened first they run (on a half-destroyed
  // window).
  void feldVerliertFokusBeimAbbau_data() {
    QTest::addColumn<bool>("loesen");
    QTest::addColumn<int>("laeufe");
    QTest::newRow("gelöst") << true << 0;
    QTest::newRow("nicht gelöst") << false << 2;
  }
  void feldVerliertFokusBeimAbbau() {
    QFETCH(bool, loesen);
    QFETCH(int, laeufe);
    gelaufen = 0;
    auto *fenster = new TAbbaufenster(loesen);
    fenster->show();
    QVERIFY(QTest::qWaitForWindowActive(fenster));
    fenster->feld->setFocus();
    QTest::keyClicks(fenster->feld, "12");
    QVERIFY(fenster->feld->hasFocus());
    delete fenster;
    QCOMPARE(gelaufen, laeufe);
  }

  // Qt's own connections between the controls stay; only the window's handlers go.
  void nurDieHandlerDesFensters() {
    gelaufen = 0;
    TAbbaufenster fenster(false);
    Handlerloesen(fenster);
    fenster.feld->setText("Lessing");
    emit fenster.feld->editingFinished();
    QCOMPARE(fenster.anzeige->text(), QStringLiteral("Lessing"));
    QCOMPARE(gelaufen, 0);
  }
};

QTEST_MAIN(TestFensterabbau)
#include "tst_fensterabbau.moc"
