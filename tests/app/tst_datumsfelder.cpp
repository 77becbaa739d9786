#include "Abteilungsrechte.h"
#include "Testdatenbank.h"
#include "core/Anmeldungen.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Zeitraum.h"
#include "planning/Fuehrungslist.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Fuehrung.h"
#include "tours/Umbuchung.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QDate kHeute(2024, 5, 8);

const char *kDaten = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM angebote; DELETE FROM guides; DELETE FROM gruppen;
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führungen');
INSERT INTO themen (zaehler, thema, angebot, preis, laenge, ausgeblendet) VALUES (1, 'Altstadt', 1, 5, 1.5, 0);
INSERT INTO guides (zaehler, name, vorname, nichtanwesend, ausgeschieden, mo, di, mi, do, fr, sa, so) VALUES
 (1, 'Noch niemand', NULL, 0, 0, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO gruppen (zaehler, institution, organisation, name) VALUES (10, 1, 'Lessing-Schule', 'Sekretariat');
INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, preis) VALUES
 (100, '2024-05-09 10:00', '2024-05-09 11:30', 1, 10, 1, 25, 5);
)SQL";

const QString kKeinDatum = QStringLiteral("Bitte geben Sie ein gültiges Datum ein.");

}  // namespace

class TestDatumsfelder : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;

  // The window as the user reaches it, and its date field.
  std::unique_ptr<QWidget> oeffnen(const QString &fenster, QDateEdit *&feld) {
    if (fenster.startsWith("Führungsliste")) {
      auto *f = new TFuehrungsliste;
      f->sqlausfuehren = true;
      f->abfragen();
      f->Zeitraum->setCurrentIndex(f->Zeitraum->findText("Benutzerdefiniert"));
      f->zeitraumberechnen();
      feld = fenster.endsWith("bis") ? f->Dateedit2 : f->Dateedit1;
      feld->setDate(kHeute);
      return std::unique_ptr<QWidget>(f);
    }
    if (fenster == "Führung") {
      auto *f = new TFuehrungen(100);
      feld = f->Dateedit1;
      return std::unique_ptr<QWidget>(f);
    }
    if (fenster == "Zeitraum") {
      auto *f = new TZeitraum;
      feld = f->Beginnedit;
      return std::unique_ptr<QWidget>(f);
    }
    auto *f = new TUmbuchung;
    feld = f->Dateedit1;
    return std::unique_ptr<QWidget>(f);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Uhr::setzen(QDateTime(kHeute, QTime(8, 0)));
    Anmeldungerfolgreich = true;
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? Antwort::Ja : Antwort::Ok; });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    Programmordnersetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Abteilungsrechtesetzen();
    Konfig.warnungenbeimloeschenanzeigen = true;
    Meldungen::gezeigtLeeren();
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kDaten));
  }

  // In every window, a date field takes what is typed: one click into the day and "18" gives
  // the 18th of the month shown, Ctrl+A and a whole date that date, once Tab leaves the field.
  // A text that is no date is refused with the message, and the field keeps its date.
  void getipptesDatum_data() {
    QTest::addColumn<QString>("fenster");
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QDate>("erwartet");
    for (const char *fenster : {"Führungsliste von", "Führungsliste bis", "Führung", "Zeitraum", "Umbuchung"}) {
      const QDate vorher = QString(fenster) == "Führung" ? QDate(2024, 5, 9) : kHeute;
      QTest::addRow("%s, Klick und 18", fenster) << fenster << "Klick:18" << QDate(2024, 5, 18);
      QTest::addRow("%s, Monat angeklickt", fenster) << fenster << "Monat:7" << vorher.addMonths(2);
      QTest::addRow("%s, ganzes Datum", fenster) << fenster << "Alles:31.12.2026" << QDate(2026, 12, 31);
      QTest::addRow("%s, ohne Jahr", fenster) << fenster << "Alles:24.12" << QDate(2024, 12, 24);
      QTest::addRow("%s, halbes Datum", fenster) << fenster << "Alles:31.12.202" << vorher;
      QTest::addRow("%s, kein Datum", fenster) << fenster << "Klick:45" << vorher;
    }
  }
  void getipptesDatum() {
    QFETCH(QString, fenster);
    QFETCH(QString, eingabe);
    QFETCH(QDate, erwartet);
    if (fenster.startsWith("Führung"))
      TESTDATENBANK(m_db);
    QDateEdit *feld = nullptr;
    std::unique_ptr<QWidget> w = oeffnen(fenster, feld);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(feld && feld->isVisible() && feld->isEnabled());
    const QDate vorher = feld->date();
    QList<QDate> gemeldet;
    connect(feld, &QDateEdit::dateChanged, this, [&gemeldet](const QDate &d) { gemeldet << d; });
    Meldungen::gezeigtLeeren();

    const QString art = eingabe.section(':', 0, 0);
    const QString text = eingabe.section(':', 1);
    QLineEdit *zeile = feld->findChild<QLineEdit *>();
    if (art == "Alles") {
      QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(zeile->width() / 2, zeile->height() / 2));
      QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
    } else {
      // The pointer between the day's digits ("09.05.2024") or the month's.
      const QSignalBlocker sperre(zeile);
      zeile->setCursorPosition(art == "Monat" ? 4 : 1);
      const QPoint punkt = zeile->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
      zeile->setCursorPosition(0);
      QTest::mouseClick(zeile, Qt::LeftButton, {}, punkt);
    }
    QVERIFY(feld->hasFocus());
    QTest::keyClicks(feld, text);
    // Nothing on the way is taken.
    QCOMPARE(feld->date(), vorher);
    QTest::keyClick(feld, Qt::Key_Tab);
    QVERIFY(!feld->hasFocus());
    QCOMPARE(feld->date(), erwartet);
    QCOMPARE(feld->text(), erwartet.toString("dd.MM.yyyy"));
    QCOMPARE(gemeldet, erwartet == vorher ? QList<QDate>() : QList<QDate>{erwartet});
    const QStringList meldungen = Meldungen::gezeigt();
    QCOMPARE(meldungen.contains(kKeinDatum), erwartet == vorher);
    if (auto *f = qobject_cast<TFuehrungen *>(w.get())) {
      QCOMPARE(f->Fuehrung.alsDatumZeit("von"), QDateTime(erwartet, QTime(10, 0)));
      // One question for the one date taken.
      QCOMPARE(meldungen.filter("verschieben?").size(), erwartet == vorher ? 0 : 1);
    }
    w->hide();
  }
};

QTEST_MAIN(TestDatumsfelder)
#include "tst_datumsfelder.moc"
