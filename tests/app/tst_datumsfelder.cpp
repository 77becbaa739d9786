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
#include "resources/Aktivitaeten.h"
#include "tours/Fuehrung.h"
#include "tours/Umbuchung.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QDate kHeute(2024, 5, 8);

const char *kDaten = R"SQL(
DELETE FROM aktivitaeten; DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM angebote; DELETE FROM guides; DELETE FROM gruppen;
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führungen');
INSERT INTO themen (zaehler, thema, angebot, preis, laenge, ausgeblendet) VALUES (1, 'Altstadt', 1, 5, 1.5, 0);
INSERT INTO guides (zaehler, name, vorname, nichtanwesend, ausgeschieden, mo, di, mi, do, fr, sa, so) VALUES
 (1, 'Noch niemand', NULL, 0, 0, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO gruppen (zaehler, institution, organisation, name) VALUES (10, 1, 'Lessing-Schule', 'Sekretariat');
INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, preis) VALUES
 (100, '2024-05-09 10:00', '2024-05-09 11:30', 1, 10, 1, 25, 5);
INSERT INTO aktivitaeten (zaehler, beginn, ende, name, angelegtvonnutzernr, angelegtam, letzteaenderung) VALUES
 (7, '2024-05-09 10:00', '2024-05-09 11:30', 'Teamsitzung', 1, '2024-05-01 09:00', '2024-05-01 09:00');
)SQL";

const QString kKeinDatum = QStringLiteral("Bitte geben Sie ein gültiges Datum ein.");
const QString kKeineUhrzeit = QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein!");

// Types into the field as the user does. "Alles:" clicks into it and selects all with Ctrl+A;
// "Klick:", "Monat:", "Stunde:" and "Minute:" click between the digits of the day, the month,
// the hour or the minute ("09.05.2024 10:00"). Then the text is typed; the field keeps the focus.
void eintippen(QDateTimeEdit *feld, const QString &eingabe) {
  const QString art = eingabe.section(':', 0, 0);
  QLineEdit *zeile = feld->findChild<QLineEdit *>();
  if (art == "Alles") {
    QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(zeile->width() / 2, zeile->height() / 2));
    QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
  } else {
    const QSignalBlocker sperre(zeile);
    zeile->setCursorPosition(art == "Monat" ? 4 : art == "Stunde" ? 12 : art == "Minute" ? 15 : 1);
    const QPoint punkt = zeile->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    zeile->setCursorPosition(0);
    QTest::mouseClick(zeile, Qt::LeftButton, {}, punkt);
  }
  QVERIFY(feld->hasFocus());
  QTest::keyClicks(feld, eingabe.section(':', 1));
}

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

    eintippen(feld, eingabe);
    if (QTest::currentTestFailed())
      return;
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

  // A window that goes while a typed date waits (closed by its owner or deleted) goes without
  // a word and without running anything on what is already gone.
  void fensterGehtBeimTippen_data() {
    QTest::addColumn<QString>("fenster");
    QTest::addColumn<bool>("durchEigentuemer");
    for (const char *fenster : {"Führungsliste von", "Führungsliste bis", "Führung"}) {
      QTest::addRow("%s, gelöscht", fenster) << fenster << false;
      QTest::addRow("%s, mit dem Eigentümer", fenster) << fenster << true;
    }
  }
  void fensterGehtBeimTippen() {
    QFETCH(QString, fenster);
    QFETCH(bool, durchEigentuemer);
    if (fenster.startsWith("Führung"))
      TESTDATENBANK(m_db);
    QDateEdit *feld = nullptr;
    std::unique_ptr<QWidget> w = oeffnen(fenster, feld);
    auto eigentuemer = std::make_unique<QWidget>();
    if (durchEigentuemer)
      w->setParent(eigentuemer.get(), w->windowFlags());
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    Meldungen::gezeigtLeeren();
    eintippen(feld, "Alles:24.12");
    if (QTest::currentTestFailed())
      return;
    if (durchEigentuemer) {
      w.release();
      eigentuemer.reset();
    } else {
      w.reset();
    }
    QCOMPARE(Meldungen::gezeigt(), QStringList());
  }

  // The activity's start and end take a typed date and time alike: one click into the day, the
  // month, the hour or the minute and a number typed over it, or Ctrl+A and the whole value, once
  // Tab leaves the field; closing the window stores what was taken. A date that is none is refused
  // with its message, a time that is none or missing with its own, and the field keeps its value.
  void getippteDatumzeit_data() {
    QTest::addColumn<QString>("feldname");
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QDateTime>("erwartet");
    QTest::addColumn<QString>("meldung");
    for (const char *feldname : {"Beginn", "Ende"}) {
      const QDateTime vorher(QDate(2024, 5, 9), QString(feldname) == "Beginn" ? QTime(10, 0) : QTime(11, 30));
      const QTime zeit = vorher.time();
      QTest::addRow("%s, Klick und 18", feldname) << feldname << "Klick:18" << QDateTime(QDate(2024, 5, 18), zeit) << QString();
      QTest::addRow("%s, Monat angeklickt", feldname) << feldname << "Monat:7" << vorher.addMonths(2) << QString();
      QTest::addRow("%s, Stunde angeklickt", feldname)
          << feldname << "Stunde:14" << QDateTime(vorher.date(), QTime(14, zeit.minute())) << QString();
      QTest::addRow("%s, Minute angeklickt", feldname)
          << feldname << "Minute:45" << QDateTime(vorher.date(), QTime(zeit.hour(), 45)) << QString();
      QTest::addRow("%s, ganzer Wert", feldname)
          << feldname << "Alles:31.12.2026 14:30" << QDateTime(QDate(2026, 12, 31), QTime(14, 30)) << QString();
      QTest::addRow("%s, ohne Jahr", feldname)
          << feldname << "Alles:24.12 9:15" << QDateTime(QDate(2024, 12, 24), QTime(9, 15)) << QString();
      QTest::addRow("%s, halbes Datum", feldname) << feldname << "Alles:31.12.202 14:30" << vorher << kKeinDatum;
      QTest::addRow("%s, halbe Uhrzeit", feldname) << feldname << "Alles:31.12.2026 14:" << vorher << kKeineUhrzeit;
      QTest::addRow("%s, ohne Uhrzeit", feldname) << feldname << "Alles:31.12.2026" << vorher << kKeineUhrzeit;
      QTest::addRow("%s, kein Datum", feldname) << feldname << "Klick:45" << vorher << kKeinDatum;
      QTest::addRow("%s, keine Uhrzeit", feldname) << feldname << "Stunde:25" << vorher << kKeineUhrzeit;
    }
  }
  void getippteDatumzeit() {
    QFETCH(QString, feldname);
    QFETCH(QString, eingabe);
    QFETCH(QDateTime, erwartet);
    QFETCH(QString, meldung);
    TESTDATENBANK(m_db);
    auto f = std::make_unique<TAktivitaeten>(7);
    QVERIFY(f->geladen());
    QDateTimeEdit *feld = feldname == "Beginn" ? f->Beginn : f->Ende;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    QVERIFY(feld->isVisible() && feld->isEnabled());
    const QDateTime vorher = feld->dateTime();
    QList<QDateTime> gemeldet;
    connect(feld, &QDateTimeEdit::dateTimeChanged, this, [&gemeldet](const QDateTime &d) { gemeldet << d; });
    Meldungen::gezeigtLeeren();

    eintippen(feld, eingabe);
    if (QTest::currentTestFailed())
      return;
    // Nothing on the way is taken.
    QCOMPARE(feld->dateTime(), vorher);
    QTest::keyClick(feld, Qt::Key_Tab);
    QVERIFY(!feld->hasFocus());
    QCOMPARE(feld->dateTime(), erwartet);
    QCOMPARE(feld->text(), erwartet.toString("dd.MM.yyyy hh:mm"));
    QCOMPARE(gemeldet, erwartet == vorher ? QList<QDateTime>() : QList<QDateTime>{erwartet});
    QCOMPARE(Meldungen::gezeigt(), meldung.isEmpty() ? QStringList() : QStringList{meldung});

    f->close();
    QVERIFY(!f->isVisible());
    const TDatensatz zeile = m_db.verbindung()
                                 .zeilen(QStringLiteral("SELECT beginn, ende FROM aktivitaeten WHERE zaehler = 7"))
                                 .value(0);
    QCOMPARE(zeile.alsDatumZeit(feldname.toLower()), erwartet);
  }
};

QTEST_MAIN(TestDatumsfelder)
#include "tst_datumsfelder.moc"
