#include "Testdatenbank.h"
#include "components/Fuehrungssuche.h"
#include "core/DatumundZeittools.h"
#include "core/Kennwortaenderung.h"
#include "core/Zeitraum.h"
#include "planning/Guidezuordnung.h"
#include "platform/Fensterlauf.h"
#include "tours/Teilnehmerdetails.h"
#include "tours/Terminserie.h"
#include "tours/Umbuchung.h"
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
#include <QPushButton>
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

// A small dialog as its caller hands it over, and what it answers when it has closed.
struct Kleindialog {
  std::unique_ptr<QDialog> fenster;
  std::function<bool()> abbruch;
};
using Dialogbau = std::function<Kleindialog()>;
Q_DECLARE_METATYPE(Dialogbau)

template <class T> Kleindialog kleindialog(T *d) {
  Kleindialog k;
  k.fenster.reset(d);
  k.abbruch = [d] { return d->abbruch; };
  return k;
}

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

  // The visitor counts with the keyboard alone, from the window's opening: Tab through the list to
  // "hinzufügen" and Enter, on through the list to the page "Dateneingabe", and the day, the time
  // and the count typed, each followed by Tab.
  void besucherzahlenNurMitTasten() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM statistikeingaben; DELETE FROM besucherzaehlpunkte; DELETE FROM herkunft; "
                          "DELETE FROM herkunftzuordnung; "
                          "INSERT INTO herkunft (zaehler, herkunft) VALUES (3, 'Nord'); "
                          "INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, herkunft) VALUES "
                          " (1, '2011-03-02 09:00', 40, 3), (2, '2011-03-03 09:00', 12, 3);"));
    Uhr::setzen(QDateTime(QDate(2011, 3, 20), QTime(12, 0)));
    TStatistikeingabe f;
    f.resize(1280, 800);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    const auto tabBis = [](QWidget *ziel) {
      for (int i = 0; i < 80 && QApplication::focusWidget() != ziel && !ziel->isAncestorOf(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      return QApplication::focusWidget() == ziel || ziel->isAncestorOf(QApplication::focusWidget());
    };
    QVERIFY(tabBis(f.AdvToolBarButton3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const int eintrag = f.gewaehlterEintrag();
    QVERIFY(eintrag > 2);
    QVERIFY(tabBis(f.Dateedit3));
    for (const QString &text : {QStringLiteral("19.03.2011"), QStringLiteral("11:00"), QStringLiteral("17")}) {
      QTest::keyClicks(QApplication::focusWidget(), text);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(m_db.verbindung()
                 .einzelwert("SELECT CONCAT_WS('|', DATE_FORMAT(datum, '%d.%m.%Y %H:%i'), besucheranzahl) FROM statistikeingaben "
                             "WHERE zaehler = ?",
                             {eintrag})
                 .toString(),
             QStringLiteral("19.03.2011 11:00|17"));
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    f.close();
  }

  // Tab to a button of a small dialog and Enter: the button is clicked, as with Space. In a field,
  // Enter clicks nothing.
  void enterAufDemKnopf_data() {
    QTest::addColumn<Dialogbau>("bau");
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<bool>("abbruch");
    const auto zeitraum = [] { return kleindialog(new TZeitraum); };
    const auto umbuchung = [] {
      auto *u = new TUmbuchung;
      Uhrzeitlistefuellen(u->zeitbox, false, QTime(10, 0));
      return kleindialog(u);
    };
    const auto serie = [] {
      auto *s = new TTerminserie;
      s->Dateedit1->setDate(QDate(2026, 12, 1));
      s->Dateedit2->setDate(QDate(2026, 12, 3));
      Uhrzeitlistefuellen(s->beginnzeitbox, false, QTime(10, 0));
      Uhrzeitlistefuellen(s->endezeitbox, false, QTime(11, 0));
      return kleindialog(s);
    };
    QTest::newRow("Zeitraum, OK") << Dialogbau(zeitraum) << "&OK" << false;
    QTest::newRow("Zeitraum, Abbrechen") << Dialogbau(zeitraum) << "&Abbrechen" << true;
    QTest::newRow("Umbuchung, OK") << Dialogbau(umbuchung) << "&OK" << false;
    QTest::newRow("Umbuchung, Abbruch") << Dialogbau(umbuchung) << "&Abbruch" << true;
    QTest::newRow("Serie, Eintragen") << Dialogbau(serie) << "&Eintragen" << false;
    QTest::newRow("Serie, Abbrechen") << Dialogbau(serie) << "&Abbrechen" << true;
    QTest::newRow("Teilnehmerdetails, Abbrechen") << Dialogbau([] { return kleindialog(new TTeilnehmerdetails); }) << "&Abbrechen"
                                                  << true;
    QTest::newRow("Guidezuordnung, Abbrechen") << Dialogbau([] { return kleindialog(new TGuidezuordnung); }) << "&Abbrechen" << true;
    QTest::newRow("Schnellsuche, Abbruch") << Dialogbau([] {
      auto *s = new TFuehrungssuche;
      s->felderSetzen({"name"});
      return kleindialog(s);
    }) << "&Abbruch" << true;
    QTest::newRow("Kennwort ändern, Abbrechen") << Dialogbau([] {
      Kleindialog k;
      k.fenster.reset(new TKennwortaendern);
      k.abbruch = [] { return true; };
      return k;
    }) << "&Abbrechen" << true;
  }
  void enterAufDemKnopf() {
    QFETCH(Dialogbau, bau);
    QFETCH(QString, knopf);
    QFETCH(bool, abbruch);
    Kleindialog d = bau();
    QDialog *fenster = d.fenster.get();
    QString erreicht;
    bool offen = false;
    QStringList geklickt;
    for (QPushButton *k : fenster->findChildren<QPushButton *>())
      connect(k, &QPushButton::clicked, fenster, [&geklickt, k] { geklickt << k->text(); });
    QTimer::singleShot(0, fenster, [&] {
      QTest::qWaitForWindowActive(fenster);
      // The keyboard alone: Tab from where the dialog put the focus until the button has it.
      for (int i = 0; i < 40; ++i) {
        auto *k = qobject_cast<QPushButton *>(QApplication::focusWidget());
        if (k && k->text() == knopf)
          break;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fenster, Qt::Key_Tab);
      }
      auto *k = qobject_cast<QPushButton *>(QApplication::focusWidget());
      erreicht = k ? k->text() : QString();
      if (erreicht == knopf)
        QTest::keyClick(k, Qt::Key_Return);
      // A dialog Enter left open is closed here, so that the test goes on.
      QTimer::singleShot(0, fenster, [&offen, fenster] {
        offen = fenster->isVisible();
        if (offen)
          fenster->reject();
      });
    });
    Fensterausfuehren(*fenster);
    QCOMPARE(erreicht, knopf);
    QVERIFY2(!offen, "Enter auf dem Knopf lässt den Dialog offen");
    QCOMPARE(geklickt, QStringList{knopf});
    QCOMPARE(d.abbruch(), abbruch);
  }
};

QTEST_MAIN(TestTastaturfolge)
#include "tst_tastaturfolge.moc"
