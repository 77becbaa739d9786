#include "Listenwache.h"
#include "platform/Zeilenhalter.h"

#include <QListWidget>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Rows by their keys, as a list shows them.
TZeilenhalter::Schluessel schluessel(const QVariantList &zeilen) {
  return [zeilen](int zeile) { return zeilen.value(zeile); };
}
}  // namespace

// The current row of a list through a read, by key: the row itself, else the one that followed
// it, else the one before it; nothing where none of them is left.
class TestZeilenhalter : public QObject {
  Q_OBJECT
private slots:
  void zeileNachLesen_data() {
    QTest::addColumn<QVariantList>("vorher");
    QTest::addColumn<int>("aktuell");
    QTest::addColumn<QVariantList>("nachher");
    QTest::addColumn<int>("erwartet");
    QTest::addColumn<bool>("andereAuswahl");  // the read asks for other rows (a new period)
    QTest::newRow("bleibt an ihrem Platz") << QVariantList{1, 2, 3} << 1 << QVariantList{1, 2, 3} << 1 << false;
    QTest::newRow("eine Zeile davor gelöscht") << QVariantList{1, 2, 3, 4} << 2 << QVariantList{1, 3, 4} << 1 << false;
    QTest::newRow("anders sortiert") << QVariantList{1, 2, 3} << 0 << QVariantList{3, 2, 1} << 2 << false;
    QTest::newRow("gelöscht: die folgende") << QVariantList{1, 2, 3, 4, 5} << 2 << QVariantList{1, 2, 4, 5} << 2 << false;
    QTest::newRow("gelöscht mit der folgenden: die übernächste") << QVariantList{1, 2, 3, 4, 5} << 1 << QVariantList{1, 4, 5} << 1 << false;
    QTest::newRow("letzte gelöscht: die davor") << QVariantList{1, 2, 3} << 2 << QVariantList{1, 2} << 1 << false;
    QTest::newRow("alle folgenden gelöscht: die nächste davor") << QVariantList{1, 2, 3, 4} << 2 << QVariantList{2, 9} << 0 << false;
    QTest::newRow("keine mehr da") << QVariantList{1, 2} << 0 << QVariantList{7, 8} << -1 << false;
    QTest::newRow("leer gelesen") << QVariantList{1, 2} << 1 << QVariantList{} << -1 << false;
    QTest::newRow("Schlüssel einmal als lange Zahl") << QVariantList{1, 2} << 1 << QVariantList{qlonglong(1), qlonglong(2)} << 1 << false;
    QTest::newRow("neuer Zeitraum mit der Zeile") << QVariantList{1, 2, 3} << 1 << QVariantList{0, 2, 4} << 1 << true;
    QTest::newRow("neuer Zeitraum ohne die Zeile: keine Nachbarn") << QVariantList{1, 2, 3} << 1 << QVariantList{0, 3, 4} << -1 << true;
    QTest::newRow("Schlüssel als Text") << QVariantList{"a", "b", "c"} << 1 << QVariantList{"c", "a"} << 0 << false;
  }
  void zeileNachLesen() {
    QFETCH(QVariantList, vorher);
    QFETCH(int, aktuell);
    QFETCH(QVariantList, nachher);
    QFETCH(int, erwartet);
    QFETCH(bool, andereAuswahl);
    TZeilenhalter h;
    h.merken(int(vorher.size()), aktuell, schluessel(vorher), QStringLiteral("Mai"));
    QCOMPARE(h.schluessel(), vorher.at(aktuell));
    QCOMPARE(h.zeileNachLesen(int(nachher.size()), schluessel(nachher), andereAuswahl ? QStringLiteral("Juni") : QStringLiteral("Mai")),
             erwartet);
  }

  // Nothing remembered (a list's first read) gives no row; a read without a current row keeps
  // what was remembered before it (a list read empty in between).
  void ohneAktuelleZeile() {
    TZeilenhalter h;
    QCOMPARE(h.zeileNachLesen(3, schluessel({1, 2, 3})), -1);
    h.merken(3, 2, schluessel({1, 2, 3}));
    h.merken(0, -1, schluessel({}));
    QCOMPARE(h.zeileNachLesen(3, schluessel({5, 3, 1})), 1);
    h.vergessen();
    QCOMPARE(h.zeileNachLesen(3, schluessel({5, 3, 1})), -1);
  }

  // A list the window fills itself: the row comes back by key through the list's own
  // current-row signal, also where the refill left another row current.
  void liste() {
    QListWidget l;
    QStringList eintraege{"a", "b", "c", "d"};
    const auto fuellen = [&] {
      l.clear();
      l.addItems(eintraege);
      l.setCurrentRow(0);
    };
    fuellen();
    l.setCurrentRow(2);
    QSignalSpy zeilen(&l, &QListWidget::currentRowChanged);
    eintraege = {"b", "c", "d"};
    Zeilebehalten(&l, 0, Qt::DisplayRole, fuellen);
    QCOMPARE(l.currentItem()->text(), QStringLiteral("c"));
    QCOMPARE(zeilen.last().first().toInt(), 1);
    eintraege = {"b", "d"};
    Zeilebehalten(&l, 0, Qt::DisplayRole, fuellen);
    QCOMPARE(l.currentItem()->text(), QStringLiteral("d"));
    // None of them left: the row the fill chose stays.
    eintraege = {"x", "y"};
    Zeilebehalten(&l, 0, Qt::DisplayRole, fuellen);
    QCOMPARE(l.currentRow(), 0);
  }

  // The watch of every test program: what it holds a read to, from the rows before and after.
  void listenzeileverloren_data() {
    QTest::addColumn<QStringList>("vorher");
    QTest::addColumn<int>("vorherAktuell");
    QTest::addColumn<QStringList>("nachher");
    QTest::addColumn<int>("nachherAktuell");
    QTest::addColumn<bool>("verloren");
    const QStringList abc{"a", "b", "c"};
    QTest::newRow("bleibt") << abc << 1 << abc << 1 << false;
    QTest::newRow("bleibt, eine Zeile davor weg") << abc << 1 << QStringList{"b", "c"} << 0 << false;
    QTest::newRow("auf die erste") << abc << 1 << abc << 0 << true;
    QTest::newRow("auf keine") << abc << 1 << abc << -1 << true;
    QTest::newRow("auf eine andere, eine Zeile davor weg") << abc << 2 << QStringList{"b", "c"} << 0 << true;
    QTest::newRow("die Zeile ist weg") << abc << 1 << QStringList{"a", "c"} << 0 << false;
    QTest::newRow("die Zeile ist geändert") << abc << 1 << QStringList{"a", "B", "c"} << 0 << false;
    QTest::newRow("eine neue Zeile ist aktuell") << abc << 1 << QStringList{"a", "b", "c", "d"} << 3 << false;
    QTest::newRow("vorher keine aktuelle") << abc << -1 << abc << 0 << false;
    QTest::newRow("zweimal da") << QStringList{"a", "b", "b"} << 1 << QStringList{"a", "b", "b"} << 2 << false;
  }
  void listenzeileverloren() {
    QFETCH(QStringList, vorher);
    QFETCH(int, vorherAktuell);
    QFETCH(QStringList, nachher);
    QFETCH(int, nachherAktuell);
    QFETCH(bool, verloren);
    QCOMPARE(!Listenzeileverloren(vorher, vorherAktuell, nachher, nachherAktuell).isEmpty(), verloren);
  }
  // The watch sees a read of every kind of list as it runs: a list that fills itself anew and
  // forgets its row is named, one that keeps it (or makes the row it just added current) is not.
  void listenwacheSiehtJedeListe() {
    QStringList verstoesse;
    QStringList *vorher = Listenverstoesseabfangen(&verstoesse);
    const auto zurueck = qScopeGuard([vorher] { Listenverstoesseabfangen(vorher); });
    const QStringList namen{"Anna", "Bernd", "Clara", "Dora"};
    const auto pruefen = [&](QAbstractItemView *v, const std::function<void()> &lesen, bool verloren, const char *fall) {
      v->setObjectName(QString::fromLatin1(fall));
      v->show();
      QVERIFY(QTest::qWaitForWindowExposed(v));
      v->setCurrentIndex(v->model()->index(2, 0));
      verstoesse.clear();
      lesen();
      QTest::qWait(20);
      QVERIFY2(verstoesse.size() == (verloren ? 1 : 0), qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(fall), verstoesse.join(QLatin1Char('\n')))));
    };
    {
      QListWidget l;
      l.addItems(namen);
      pruefen(&l, [&] { l.clear(); l.addItems(namen); }, true, "Listenwidget neu gefüllt");
    }
    {
      QListWidget l;
      l.addItems(namen);
      pruefen(&l, [&] { Zeilebehalten(&l, 0, Qt::DisplayRole, [&] { l.clear(); l.addItems(namen); }); }, false, "Listenwidget mit Zeilebehalten");
    }
    {
      QTableWidget t(4, 2);
      const auto fuellen = [&] {
        t.clearContents();
        t.setRowCount(0);
        t.setRowCount(4);
        for (int r = 0; r < 4; ++r)
          t.setItem(r, 0, new QTableWidgetItem(namen.at(r)));
      };
      fuellen();
      pruefen(&t, [&] { fuellen(); t.setCurrentCell(0, 0); }, true, "Tabelle, Zeilen entfernt und neu");
    }
    {
      QStandardItemModel m;
      QTableView t;
      t.setModel(&m);
      const auto fuellen = [&](const QStringList &zeilen) {
        m.clear();
        for (const QString &n : zeilen)
          m.appendRow(new QStandardItem(n));
      };
      fuellen(namen);
      pruefen(&t, [&] { fuellen(namen); }, true, "Modell geleert");
      pruefen(&t, [&] { fuellen(namen + QStringList{"Emil"}); t.setCurrentIndex(m.index(4, 0)); }, false, "neue Zeile aktuell");
      pruefen(&t, [&] { fuellen({"Anna", "Dora"}); }, false, "die Zeile ist weg");
    }
  }
};

QTEST_MAIN(TestZeilenhalter)
#include "tst_zeilenhalter.moc"
