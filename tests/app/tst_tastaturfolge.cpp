#include "Testdatenbank.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "resources/Guideanwesenddetails.h"
#include "statistics/Statistikeingabe.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

// A window whose entry the user fills with the keyboard: the field clicked first and the stored
// row as text.
struct Eintragsfenster {
  std::unique_ptr<QDialog> fenster;
  QWidget *start = nullptr;
  std::function<QString()> gespeichert;
};
using Fensterbau = std::function<Eintragsfenster(TVerbindung &)>;
Q_DECLARE_METATYPE(Fensterbau)

// Entries typed with the keyboard only: a click into the first field, then text and Tab from field
// to field. A store that runs as a field is left and reads the list again leaves the focus where
// Tab sent it, so what is typed next lands in its field.
class TestTastaturfolge : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? Antwort::Nein : Antwort::Ok; });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    Konfig = TKonfig();
    Konfig.vollstaendigerbenutzername = QStringLiteral("Tina Tester");
    Konfig.Benutzernr = 1;
    Konfig.Benutzerstatistikeingabeoeffnen = true;
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.fuehrungsbeginn = 8;
    Konfig.fuehrungsende = 18;
    Konfig.Schicht1von = QStringLiteral("07:00");
    Konfig.Schicht2bis = QStringLiteral("20:00");
  }

  void getipptInDasFeld_data() {
    QTest::addColumn<QDateTime>("jetzt");
    QTest::addColumn<Fensterbau>("bau");
    QTest::addColumn<QStringList>("eingaben");  // each followed by Tab
    QTest::addColumn<QString>("gespeichert");

    // "hinzufügen" adds today's count at 09:00.
    auto statistik = [](bool datum) {
      return Fensterbau([datum](TVerbindung &v) {
        auto *f = new TStatistikeingabe;
        Eintragsfenster e;
        e.fenster.reset(f);
        f->resize(1280, 800);
        f->show();
        f->AdvToolBarButton3->click();
        const int eintrag = f->gewaehlterEintrag();
        e.start = datum ? static_cast<QWidget *>(f->Dateedit3) : f->zeitbox->lineEdit();
        e.gespeichert = [&v, eintrag] {
          return v.einzelwert(QStringLiteral("SELECT CONCAT_WS('|', DATE_FORMAT(datum, '%d.%m.%Y %H:%i'), besucheranzahl) "
                                             "FROM statistikeingaben WHERE zaehler = ?"),
                              {eintrag}).toString();
        };
        return e;
      });
    };
    const QDateTime maerz(QDate(2011, 3, 20), QTime(12, 0));
    QTest::newRow("Statistikeingabe: Uhrzeit, Anzahl") << maerz << statistik(false) << QStringList{"11:00", "17"}
                                                       << "20.03.2011 11:00|17";
    QTest::newRow("Statistikeingabe: Datum, Uhrzeit, Anzahl") << maerz << statistik(true) << QStringList{"19.03.2011", "11:00", "17"}
                                                              << "19.03.2011 11:00|17";

    // "hinzufügen" adds today from 00:00 to 23:45.
    QTest::newRow("Anwesenheit eines Guides") << QDateTime(QDate(2024, 5, 3), QTime(9, 0)) << Fensterbau([](TVerbindung &v) {
      auto *f = new TGuideanwesendzeiten;
      Eintragsfenster e;
      e.fenster.reset(f);
      f->Guidezaehler = 2;
      f->lesen();
      f->show();
      f->Hinzufuegenknopf->click();
      const int eintrag = f->aktuellerSchluessel();
      e.start = f->Beginnfeld;
      e.gespeichert = [&v, eintrag] {
        return v.einzelwert(QStringLiteral("SELECT CONCAT_WS('|', DATE_FORMAT(datumbegin, '%d.%m.%Y %H:%i'), "
                                           "DATE_FORMAT(datumende, '%d.%m.%Y %H:%i')) FROM guideverfuegbarkeit WHERE zaehler = ?"),
                            {eintrag}).toString();
      };
      return e;
    }) << QStringList{"02.05.2024", "09:15", "04.05.2024", "17:30"} << "02.05.2024 09:15|04.05.2024 17:30";
  }
  void getipptInDasFeld() {
    TESTDATENBANK(m_db);
    QFETCH(QDateTime, jetzt);
    QFETCH(Fensterbau, bau);
    QFETCH(QStringList, eingaben);
    QFETCH(QString, gespeichert);
    QVERIFY(m_db.sqlLaden("DELETE FROM statistikeingaben; DELETE FROM besucherzaehlpunkte; DELETE FROM herkunft; "
                          "DELETE FROM herkunftzuordnung; DELETE FROM guides; DELETE FROM guideverfuegbarkeit; "
                          "INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'QHV'), (3, 'Nord'); "
                          "INSERT INTO besucherzaehlpunkte (zaehler, name) VALUES (1, 'QHV: Kapelle'); "
                          "INSERT INTO guides (zaehler, name, vorname) VALUES (2, 'Berg', 'Ida');"));
    Uhr::setzen(jetzt);
    Eintragsfenster e = bau(m_db.verbindung());
    QVERIFY(QTest::qWaitForWindowActive(e.fenster.get()));
    QVERIFY(e.start && e.start->isEnabled());
    QTest::mouseClick(e.start, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (const QString &text : eingaben) {
      QWidget *feld = QApplication::focusWidget();
      QVERIFY(feld);
      QTest::keyClicks(feld, text);
      QTest::keyClick(feld, Qt::Key_Tab);
    }
    QCOMPARE(e.gespeichert(), gespeichert);
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    e.fenster->close();
  }
};

QTEST_MAIN(TestTastaturfolge)
#include "tst_tastaturfolge.moc"
