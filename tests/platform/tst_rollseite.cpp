#include "Eingabe.h"
#include "platform/Fenstergroesse.h"
#include "platform/Zahlfeld.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

class TestRollseite : public QObject {
  Q_OBJECT

private slots:
  // The wheel over a page that scrolls moves the page: a combo box, number or date field the
  // pointer passes over keeps its value, also one put on the page after it was built; the field
  // the user clicked into takes the wheel.
  void rollradRolltDieSeite_data() {
    QTest::addColumn<QString>("art");
    for (const char *art : {"Auswahl", "Ganzzahl", "Betrag", "Datum", "Auswahl später hinzugefügt"})
      QTest::newRow(art) << QString(art);
  }
  void rollradRolltDieSeite() {
    QFETCH(QString, art);
    QWidget fenster;
    auto *seite = new QWidget;
    seite->setObjectName("Seite");
    auto *spalte = new QVBoxLayout(seite);
    const auto abstand = [spalte] {
      auto *l = new QLabel("…");
      l->setFixedHeight(500);
      spalte->addWidget(l);
    };
    const auto auswahl = [] {
      auto *b = new QComboBox;
      b->addItems({"keine", "STARTTLS", "SSL/TLS"});
      return b;
    };
    QWidget *feld = nullptr;
    abstand();
    if (art == "Auswahl") {
      feld = auswahl();
    } else if (art == "Ganzzahl") {
      auto *z = new TGanzzahlfeld;
      z->setRange(0, 100);
      z->setValue(5);
      feld = z;
    } else if (art == "Betrag") {
      auto *z = new TZahlfeld;
      z->setRange(0, 1000);
      z->setValue(4.5);
      feld = z;
    } else if (art == "Datum") {
      feld = new QDateEdit(QDate(2026, 5, 4));
    }
    if (feld)
      spalte->addWidget(feld);
    abstand();
    auto *layout = new QVBoxLayout(&fenster);
    layout->addWidget(Rollseite(seite));
    if (!feld) {
      feld = auswahl();
      spalte->insertWidget(1, feld);
    }
    fenster.resize(300, 400);
    fenster.show();
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    auto *bereich = fenster.findChild<QScrollArea *>();
    bereich->ensureWidgetVisible(feld, 0, 150);
    QApplication::processEvents();
    const auto wert = [feld] {
      if (auto *b = qobject_cast<QComboBox *>(feld))
        return b->currentText();
      return static_cast<QAbstractSpinBox *>(feld)->text();
    };
    QScrollBar *leiste = bereich->verticalScrollBar();
    const int oben = leiste->value();
    QVERIFY(oben > 0 && oben < leiste->maximum());
    const QString vorher = wert();
    mausrad(feld, -1);
    QCOMPARE(wert(), vorher);
    QVERIFY(leiste->value() > oben);
    QVERIFY(!feld->hasFocus());
    // The field the user clicked into takes the wheel; the page stays.
    bereich->ensureWidgetVisible(feld, 0, 150);
    feld->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    const int jetzt = leiste->value();
    mausrad(feld, -1);
    QVERIFY2(wert() != vorher, qPrintable(wert()));
    QCOMPARE(leiste->value(), jetzt);
  }
};

QTEST_MAIN(TestRollseite)
#include "tst_rollseite.moc"
