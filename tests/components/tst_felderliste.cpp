/*
 * Tests the field list window against a test database that is loaded once per run, with the use
 * table emptied before each test. Tests either fill a TFelderliste directly, or register a
 * callback with beimZeigen that acts on the window when Felderlisteanzeigen shows it. Once the
 * call returns, they check what was written to textfeldernutzen and what Textfeldnutzungpruefen
 * reports. Grid row 0 is the header, and column 1 holds the tick, column 2 the name and column 3
 * the value.
 */
#include "Bildschirmfoto.h"
#include "Dokumentdaten.h"
#include "Modaldialog.h"
#include "components/Felderlisten.h"
#include "components/TMSFalkonGrid.h"
#include "core/Tablehistory.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QtTest>

class TstFelderliste : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_d;
  QTemporaryDir m_ordner;

  // Reads the single value of the query as an int; a result that does not convert gives 0.
  int anzahl(const QString &sql) { return m_d->Connection.einzelwert(sql).toInt(); }
  // Searches the data rows from 1 on, since row 0 is the header; -1 means the name is absent,
  // which is why callers check r > 0.
  static int zeileVon(TFelderliste *f, const QString &name) {
    for (int r = 1; r < f->Grid->RowCount(); ++r)
      if (f->Grid->Cells(2, r) == name)
        return r;
    return -1;
  }

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    m_db = std::make_unique<Testdatenbank>();
    // Without a ready test database the method returns early and m_d stays null.
    if (!m_db->bereit())
      return;
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Dokumentdatensql())));
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));
  }
  void init() {
    TESTDATENBANK(*m_db);
    Dokumentkonfigsetzen(m_ordner.filePath("dokumente"), m_ordner.path());
    // Emptying the use list before every test is what makes every listed name start out ticked.
    QVERIFY(m_db->sqlLaden("DELETE FROM textfeldernutzen;"));
  }

  // With an empty use list every name is ticked; closing stores them, an untick removes the name.
  void tourliste() {
    // The callback runs while the window is shown by Felderlisteanzeigen further down; the checks
    // after it run once that call returns.
    beimZeigen<TFelderliste>([this](TFelderliste *f) {
      QCOMPARE(f->windowTitle(), QStringLiteral("Felderliste"));
      QCOMPARE(f->Grid->Cells(2, 0), QStringLiteral("Feldname"));
      const int r = zeileVon(f, "fuehrungszeitraum_lang");
      QVERIFY(r > 0);
      QCOMPARE(f->Grid->Cells(3, r), QStringLiteral("Dienstag, 05.03.2024 um 10:00 Uhr"));
      QCOMPARE(f->Grid->Cells(0, 1), QStringLiteral("1"));
      bool an = false;
      QVERIFY(f->Grid->GetCheckBoxState(1, r, an) && an);
      // Sorted by name.
      QVERIFY(f->Grid->Cells(2, 1).compare(f->Grid->Cells(2, 2)) <= 0);
      // Unticking this row is what keeps fuehrungszeitraum_lang out of textfeldernutzen after
      // closing.
      f->Grid->SetCheckBoxState(1, r, false);
      // The model has no header row, so the grid row from zeileVon is one more than the model row.
      f->Grid->setCurrentIndex(f->Grid->model()->index(zeileVon(f, "themenname") - 1, 2));
      f->kopierenClick();
      QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("<themenname>"));
      QVERIFY(bildSpeichern(f, "felderliste"));
      // Every name once: the tour's query also has a column "sprache_1", the list shows the
      // value a template gets (the first entry, the other tour's language).
      QStringList namen;
      for (int z = 1; z < f->Grid->RowCount(); ++z)
        namen << f->Grid->Cells(2, z);
      QCOMPARE(QSet<QString>(namen.begin(), namen.end()).size(), namen.size());
      QCOMPARE(f->Grid->Cells(3, zeileVon(f, "sprache_1")), TPlatzhalterwerte(*Platzhalterlisteerstellen(42, "fuehrungen", 0), Qt::CaseSensitive)("sprache_1"));
      f->schliessen->click();
    });
    int sprache1 = 0;
    const std::optional<TPlatzhalterliste> liste = Platzhalterlisteerstellen(42, "fuehrungen", 0);
    QVERIFY(liste);
    for (const TTupel &t : *liste)
      sprache1 += t.name == QLatin1String("sprache_1");
    // sprache_1 occurs twice in the placeholder list, so the uniqueness check in the callback does
    // test the merging of duplicate names.
    QCOMPARE(sprache1, 2);
    Felderlisteanzeigen(42, "fuehrungen");
    // Closing stored the ticked names, more than 100 of them, but not the unticked one.
    QVERIFY(anzahl("SELECT COUNT(*) FROM textfeldernutzen") > 100);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM textfeldernutzen WHERE Feldname = 'fuehrungszeitraum_lang'"), 0);
    QVERIFY(!Textfeldnutzungpruefen("fuehrungszeitraum_lang"));
    QVERIFY(Textfeldnutzungpruefen("themenname"));
  }

  void sortierenUndUmschalten() {
    TFelderliste f;
    // An expected RowCount of 4, header included, with "A" in row 1 means the entry with an empty
    // name gets no row.
    f.fuellen({{"b", "2"}, {"A", "1"}, {"c", "3"}, {"", "ohne Namen"}}, false);
    QCOMPARE(f.Grid->RowCount(), 4);
    QCOMPARE(f.Grid->Cells(2, 1), QStringLiteral("A"));
    f.Grid->SetCheckBoxState(1, 3, false);
    // A and b stay ticked, so sorting ticked rows first leaves the unticked c in row 3.
    f.sortieren(1);  // ticked first
    QCOMPARE(f.Grid->Cells(2, 3), QStringLiteral("c"));
    f.sortieren(3);  // "Wert" does not sort
    QCOMPARE(f.Grid->Cells(2, 3), QStringLiteral("c"));
    // The two checks rule out a per-row invert: with c unticked, an invert would tick row 3 on the
    // first call and untick it again on the second.
    f.alleUmschalten();
    bool an = true;
    f.Grid->GetCheckBoxState(1, 2, an);
    QVERIFY(!an);
    f.alleUmschalten();
    f.Grid->GetCheckBoxState(1, 3, an);
    QVERIFY(an);
  }

  // An address list stores all its names as in use; a missing tour shows an empty list.
  void adresslisteUndNichtGefunden() {
    // This callback closes the window at once; for an address list, the names are stored as in use
    // even without any ticking.
    beimZeigen<TFelderliste>([](TFelderliste *f) { f->schliessen->click(); });
    Felderlisteanzeigen(11, "sqlgruppen");
    QCOMPARE(anzahl("SELECT COUNT(*) FROM textfeldernutzen WHERE Feldname = 'briefkopf'"), 1);
    beimZeigen<TFelderliste>([](TFelderliste *f) {
      QCOMPARE(f->Grid->Cells(2, 1), QString());
      f->schliessen->click();
    });
    // The second registered callback runs for this call; tour 0 yields a list whose first data row
    // has an empty name.
    Konfig.nichtgebuchterGuide = "kein";
    Felderlisteanzeigen(0, "fuehrungen");
  }
};

QTEST_MAIN(TstFelderliste)
#include "tst_felderliste.moc"
