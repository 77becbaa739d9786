#include "Eingabe.h"
#include "components/Datumsfeld.h"
#include "platform/Datumseingabe.h"
#include "platform/Fenstergroesse.h"
#include "platform/Nachschlagebox.h"
#include "platform/Rollrad.h"
#include "platform/Zahlfeld.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A field of one kind, as the windows build them, holding a value.
QWidget *feldBauen(const QString &art) {
  if (art.startsWith("Auswahl")) {
    auto *b = new QComboBox;
    b->addItems({"keine", "STARTTLS", "SSL/TLS"});
    return b;
  }
  if (art == "Nachschlagebox") {
    // An editable lookup box: the pointer rests on its text line.
    auto *b = new QComboBox;
    b->setEditable(true);
    b->addItems({"Überweisung", "Rechnung", "bar"});
    Nachschlagebox::wertSetzen(b, QStringLiteral("Rechnung"));
    return b;
  }
  if (art == "Ganzzahl") {
    auto *z = new TGanzzahlfeld;
    z->setRange(0, 100);
    z->setValue(5);
    return z;
  }
  if (art == "Betrag") {
    auto *z = new TZahlfeld;
    z->setRange(0, 1000);
    z->setValue(4.5);
    return z;
  }
  if (art == "Datumsfeld") {
    auto *d = new TDatumsfeld;
    d->setDatum(QDate(2026, 5, 4));
    return d;
  }
  if (art == "Datum und Zeit") {
    auto *d = new TDatumzeiteingabe;
    d->setDateTime(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    return d;
  }
  auto *d = new TDatumseingabe(QDate(2026, 5, 4));
  if (art == "Tagesnavigator")
    Rollradfolgen(d);
  return d;
}

QString wertVon(const QWidget *feld) {
  if (auto *b = qobject_cast<const QComboBox *>(feld))
    return b->currentText();
  return static_cast<const QAbstractSpinBox *>(feld)->text();
}

}  // namespace

class TestRollrad : public QObject {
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
    const bool spaeter = art.endsWith("später hinzugefügt");
    QWidget fenster;
    auto *seite = new QWidget;
    seite->setObjectName("Seite");
    auto *spalte = new QVBoxLayout(seite);
    const auto abstand = [spalte] {
      auto *l = new QLabel("…");
      l->setFixedHeight(500);
      spalte->addWidget(l);
    };
    QWidget *feld = feldBauen(art);
    abstand();
    if (!spaeter)
      spalte->addWidget(feld);
    abstand();
    auto *layout = new QVBoxLayout(&fenster);
    layout->addWidget(new QLineEdit);  // holds the focus, as a window's first field does
    layout->addWidget(Rollseite(seite));
    if (spaeter)
      spalte->insertWidget(1, feld);
    fenster.resize(300, 400);
    fenster.show();
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    auto *bereich = fenster.findChild<QScrollArea *>();
    bereich->ensureWidgetVisible(feld, 0, 150);
    QApplication::processEvents();
    QScrollBar *leiste = bereich->verticalScrollBar();
    const int oben = leiste->value();
    QVERIFY(oben > 0 && oben < leiste->maximum());
    const QString vorher = wertVon(feld);
    mausrad(feld, -1);
    QCOMPARE(wertVon(feld), vorher);
    QVERIFY(leiste->value() > oben);
    QVERIFY(!feld->hasFocus());
    // The field the user clicked into takes the wheel; the page stays.
    bereich->ensureWidgetVisible(feld, 0, 150);
    feld->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    const int jetzt = leiste->value();
    mausrad(feld, -1);
    QVERIFY2(wertVon(feld) != vorher, qPrintable(wertVon(feld)));
    QCOMPARE(leiste->value(), jetzt);
  }

  // In a window that does not scroll, a field without focus keeps its value under the wheel and
  // does not take the focus; in a list, the wheel scrolls the list. Clicked into, the field takes
  // the wheel. A navigator through days follows the wheel without the click.
  void rollradInFensterUndListe_data() {
    QTest::addColumn<QString>("art");
    QTest::addColumn<bool>("inListe");
    for (const char *art : {"Auswahl", "Nachschlagebox", "Ganzzahl", "Betrag", "Datum", "Datum und Zeit", "Datumsfeld", "Tagesnavigator"})
      QTest::newRow(art) << QString(art) << false;
    QTest::newRow("Auswahl in einer Liste") << "Auswahl" << true;
  }
  void rollradInFensterUndListe() {
    QFETCH(QString, art);
    QFETCH(bool, inListe);
    const bool folgt = art == "Tagesnavigator";
    QWidget fenster;
    auto *layout = new QVBoxLayout(&fenster);
    layout->addWidget(new QLineEdit);  // holds the focus
    QWidget *feld = feldBauen(art);
    QTableWidget *liste = nullptr;
    if (inListe) {
      liste = new QTableWidget(40, 2);
      for (int zeile = 0; zeile < liste->rowCount(); ++zeile)
        liste->setItem(zeile, 0, new QTableWidgetItem(QString::number(zeile)));
      liste->setCellWidget(10, 1, feld);
      layout->addWidget(liste);
    } else {
      layout->addWidget(feld);
      layout->addStretch();
    }
    fenster.resize(300, 300);
    fenster.show();
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    if (liste)
      liste->scrollToItem(liste->item(10, 0), QAbstractItemView::PositionAtCenter);
    QApplication::processEvents();
    QVERIFY(!feld->hasFocus());
    const int oben = liste ? liste->verticalScrollBar()->value() : 0;
    QVERIFY(!liste || (oben > 0 && oben < liste->verticalScrollBar()->maximum()));
    const QString vorher = wertVon(feld);
    mausrad(feld, -1);
    QCOMPARE(wertVon(feld) != vorher, folgt);
    QCOMPARE(feld->hasFocus(), folgt);
    if (liste)
      QVERIFY(liste->verticalScrollBar()->value() > oben);
    if (folgt)
      return;
    feld->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    mausrad(feld, -1);
    QVERIFY2(wertVon(feld) != vorher, qPrintable(wertVon(feld)));
  }
};

QTEST_MAIN(TestRollrad)
#include "tst_rollrad.moc"
