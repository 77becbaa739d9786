#include "Abteilungsrechte.h"
#include "Modaldialog.h"
#include "Testdatenbank.h"
#include "administration/Benutzerverwaltung.h"
#include "components/Fuehrungssuche.h"
#include "components/TMSDBFalkonGrid.h"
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
#include "resources/Guides.h"
#include "resources/Guidezeitdetails.h"
#include "resources/Infoforum.h"
#include "resources/Raumliste.h"
#include "resources/Themenliste.h"
#include "statistics/Statistikeingabe.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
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

// An editor whose fields show the current row of its list: the list, its "hinzufügen", the field
// that takes the new row's first entry, the field the test types into, and the key of the row the
// fields show.
struct Listeneditor {
  std::unique_ptr<QDialog> fenster;
  QAbstractItemView *gitter = nullptr;
  QAbstractButton *hinzufuegen = nullptr;
  QWidget *erstesFeld = nullptr;
  QWidget *feld = nullptr;
  std::function<int()> schluessel;
  std::function<void()> vorHinzufuegen = {};  // answers what "hinzufügen" asks
};
using Listeneditorbau = std::function<Listeneditor()>;
Q_DECLARE_METATYPE(Listeneditorbau)

// Two rows in each list besides the one the test adds, whose texts start with digits as dates,
// times and room names do.
const char *kListenzeilen = R"SQL(
DELETE FROM guides; DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit; DELETE FROM statistikeingaben; DELETE FROM raeume;
DELETE FROM infos; DELETE FROM themen; DELETE FROM herkunft; DELETE FROM herkunftzuordnung; DELETE FROM nutzerhistorie;
DELETE FROM nutzer WHERE zaehler > 1;
INSERT INTO herkunft (zaehler, herkunft) VALUES (3, 'Nord');
INSERT INTO guides (zaehler, name, vorname) VALUES (2, 'Berg', 'Ida'), (4, 'Zeza', 'Ina');
INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, beginn, ende, grund, ganztaegig) VALUES
 (11, 2, 0, '2026-06-01 09:00', '2026-06-01 12:00', '09:00 Arzt', 0), (12, 2, 0, '2026-06-09 09:00', '2026-06-09 12:00', '0 Urlaub', 0);
INSERT INTO guideverfuegbarkeit (zaehler, guidezaehler, datumbegin, datumende, grund) VALUES
 (21, 2, '2026-06-01 09:00', '2026-06-01 12:00', 'Frühdienst'), (22, 2, '2026-06-09 09:00', '2026-06-09 12:00', 'Kasse');
INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, herkunft) VALUES (31, '2026-06-01 09:00', 40, 3), (32, '2026-06-09 09:00', 12, 3);
INSERT INTO raeume (zaehler, nummer, bezeichnung) VALUES (41, '012', '0.12 Werkraum'), (42, '090', '09 Foyer');
INSERT INTO infos (zaehler, eintragsdatum, nutzername, nutzernr, bemerkungen, fuer) VALUES
 (51, '2026-06-01 07:00', 'tina', 1, 'Heizung aus', 'Jeder'), (52, '2026-06-09 07:00', 'tina', 1, 'Kasse zu', 'Jeder');
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel) VALUES (61, 'Altstadt', 'Altstadt'), (62, 'Hafen', 'Hafen');
INSERT INTO nutzer (zaehler, benutzername, name) VALUES (5, '0815', 'Aushilfe'), (6, '09kasse', 'Kasse');
)SQL";

// Every row of a table as text, by key.
QMap<int, QString> tabellenzeilen(TVerbindung &v, const QString &tabelle) {
  QMap<int, QString> zeilen;
  for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT * FROM `%1`").arg(tabelle))) {
    QStringList werte;
    for (const QString &spalte : z.spalten())
      werte << spalte + QLatin1Char('=') + (z.istNull(spalte) ? QStringLiteral("NULL") : z.alsText(spalte));
    zeilen[z.alsInt(QStringLiteral("zaehler"))] = werte.join(QLatin1Char('|'));
  }
  return zeilen;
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

  // In every editor whose fields show the list's current row, "hinzufügen" puts the focus into the
  // new row's first field; digits and letters typed while the list has the focus move it to no
  // other row, so that what is typed next goes into the new row and no other row changes.
  void getipptImGitter_data() {
    QTest::addColumn<Listeneditorbau>("bau");
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<QString>("eingabe");  // typed into the field of the new row
    QTest::addColumn<QString>("spalte");
    QTest::addColumn<QString>("gespeichert");

    const auto guidezeiten = [](TGuidezeitfenster *f) {
      Listeneditor e;
      e.fenster.reset(f);
      f->Guidezaehler = 2;
      e.gitter = f->Grid;
      e.hinzufuegen = f->Hinzufuegenknopf;
      e.erstesFeld = e.feld = f->Grundmemo;
      e.schluessel = [f] { return f->aktuellerSchluessel(); };
      return e;
    };
    QTest::newRow("Abwesenheit eines Guides") << Listeneditorbau([guidezeiten] {
      auto *f = new Tguidezeitdetail;
      Listeneditor e = guidezeiten(f);
      f->sqlausfuehren();
      return e;
    }) << "guidezeiten" << "Besprechung" << "grund" << "Besprechung";
    QTest::newRow("Anwesenheit eines Guides") << Listeneditorbau([guidezeiten] {
      auto *f = new TGuideanwesendzeiten;
      Listeneditor e = guidezeiten(f);
      f->lesen();
      return e;
    }) << "guideverfuegbarkeit" << "Besprechung" << "grund" << "Besprechung";
    QTest::newRow("Besucherzahlen") << Listeneditorbau([] {
      auto *f = new TStatistikeingabe;
      Listeneditor e;
      e.fenster.reset(f);
      e.gitter = f->Grid;
      e.hinzufuegen = f->AdvToolBarButton3;
      e.erstesFeld = f->Dateedit3;
      e.feld = f->DBBesucherzahledit;
      e.schluessel = [f] { return f->gewaehlterEintrag(); };
      return e;
    }) << "statistikeingaben" << "17" << "besucheranzahl" << "17";
    QTest::newRow("Benutzer") << Listeneditorbau([] {
      auto *f = new TBenutzer;
      Listeneditor e;
      e.fenster.reset(f);
      e.gitter = f->Benutzergrid;
      e.hinzufuegen = f->Hinzufuegenknopf;
      e.erstesFeld = e.feld = f->Nameedit;
      e.schluessel = [f] { return f->aktuellerBenutzer(); };
      // The new user's login name and password come first.
      e.vorHinzufuegen = [] {
        beimZeigen<TBenutzeranlegen>([](TBenutzeranlegen *d) {
          d->Benutzernameedit->setText(QStringLiteral("nina"));
          d->Kennwortedit->setText(QStringLiteral("Geheim-123"));
          d->Bestaetigungedit->setText(QStringLiteral("Geheim-123"));
          d->OKbuttonClick();
        });
      };
      return e;
    }) << "nutzer" << "Nina Neu" << "name" << "Nina Neu";
    QTest::newRow("Räume") << Listeneditorbau([] {
      auto *f = new Traeume;
      Listeneditor e;
      e.fenster.reset(f);
      e.gitter = f->Grid;
      e.hinzufuegen = f->Hinzufuegenknopf;
      e.erstesFeld = f->Bezeichnungedit;
      // A room is stored with its number.
      e.feld = f->Nummeredit;
      e.schluessel = [f] { return f->aktuellerRaum(); };
      return e;
    }) << "raeume" << "103" << "nummer" << "103";
    QTest::newRow("Info-Forum") << Listeneditorbau([] {
      auto *f = new TInfoforum;
      Listeneditor e;
      e.fenster.reset(f);
      e.gitter = f->Liste;
      e.hinzufuegen = f->Neuknopf;
      e.erstesFeld = f->Empfaengerbox;
      e.feld = f->Bemerkungen;
      e.schluessel = [f] { return f->aktuelleInfo(); };
      return e;
    }) << "infos" << "Heizung an" << "bemerkungen" << "Heizung an";
    // The topic and the guide list look the typed text up by name (their own type-ahead, shown in
    // the status bar): a time matches no name.
    QTest::newRow("Themen") << Listeneditorbau([] {
      auto *f = new TThemenliste;
      Listeneditor e;
      e.fenster.reset(f);
      e.gitter = f->Grid;
      e.hinzufuegen = f->Hinzufuegenknopf;
      e.erstesFeld = e.feld = f->editor(QStringLiteral("thema"));
      e.schluessel = [f] { return f->gewaehltesThema(); };
      return e;
    }) << "themen" << "Hafenrundgang" << "thema" << "Hafenrundgang";
    QTest::newRow("Guides") << Listeneditorbau([] {
      auto *f = new TGuidelist;
      Listeneditor e;
      e.fenster.reset(f);
      e.gitter = f->Grid;
      e.hinzufuegen = f->Hinzufuegenknopf;
      e.erstesFeld = e.feld = f->Nameedit;
      e.schluessel = [f] { return f->aktuellerGuide(); };
      return e;
    }) << "guides" << "Neumann" << "name" << "Neumann";
  }
  void getipptImGitter() {
    TESTDATENBANK(m_db);
    QFETCH(Listeneditorbau, bau);
    QFETCH(QString, tabelle);
    QFETCH(QString, eingabe);
    QFETCH(QString, spalte);
    QFETCH(QString, gespeichert);
    Abteilungsrechtesetzen();
    QVERIFY(m_db.sqlLaden(kListenzeilen));
    Uhr::setzen(QDateTime(QDate(2026, 6, 10), QTime(8, 0)));
    TVerbindung &v = m_db.verbindung();
    const QMap<int, QString> vorher = tabellenzeilen(v, tabelle);
    QVERIFY(vorher.size() >= 2);

    Listeneditor e = bau();
    e.fenster->resize(1280, 800);
    e.fenster->show();
    QVERIFY(QTest::qWaitForWindowActive(e.fenster.get()));
    if (e.vorHinzufuegen)
      e.vorHinzufuegen();
    QVERIFY(e.hinzufuegen->isEnabled());
    e.hinzufuegen->click();
    const int neu = e.schluessel();
    QVERIFY(neu > 0 && !vorher.contains(neu));
    QCOMPARE(e.fenster->focusWidget(), e.erstesFeld);
    // Offscreen, a window is not made active again when a dialog that "hinzufügen" opened has gone.
    e.fenster->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), e.erstesFeld);

    // Typed while the list has the focus.
    e.gitter->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(QApplication::focusWidget(), e.gitter);
    QTest::keyClicks(e.gitter, QStringLiteral("09:00"));
    QCOMPARE(e.schluessel(), neu);

    e.feld->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(e.feld, eingabe);
    QTest::keyClick(e.feld, Qt::Key_Tab);
    QCOMPARE(e.schluessel(), neu);
    e.fenster->close();
    QTRY_VERIFY(!e.fenster->isVisible());
    QCOMPARE(Meldungen::gezeigt(), QStringList());

    const QMap<int, QString> nachher = tabellenzeilen(v, tabelle);
    for (auto z = vorher.cbegin(); z != vorher.cend(); ++z)
      QCOMPARE(nachher.value(z.key()), z.value());
    QCOMPARE(v.einzelwert(QStringLiteral("SELECT `%1` FROM `%2` WHERE zaehler = ?").arg(spalte, tabelle), {neu}).toString(), gespeichert);
    // No history names a row the user did not add.
    QCOMPARE(v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM nutzerhistorie WHERE tabellenname = ? AND datensatzzaehler <> ?"),
                          {tabelle, neu}).toInt(),
             0);
  }

  // A new topic typed with the keyboard alone from "hinzufügen": each value, followed by Tab, lands
  // in its own field (no stop between them swallows one), as read back after the close.
  void themaInTabfolge() {
    TESTDATENBANK(m_db);
    Abteilungsrechtesetzen();
    QVERIFY(m_db.sqlLaden(kListenzeilen));
    TThemenliste f;
    f.resize(1280, 800);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // The origins beside the pages have entries (a list Tab reaches before the name would take it).
    QVERIFY(f.Herkunftchecklistbox->count() > 0);
    f.Hinzufuegenknopf->click();
    const int thema = f.gewaehltesThema();
    QVERIFY(thema > 62);
    for (const QString &text : {QStringLiteral("Hafenrundgang"), QStringLiteral("Harbour walk"), QStringLiteral("Hafen"),
                                QStringLiteral("12,50"), QStringLiteral("8,00"), QStringLiteral("1,5")}) {
      QWidget *feld = QApplication::focusWidget();
      QVERIFY(feld);
      QTest::keyClicks(feld, text);
      QTest::keyClick(feld, Qt::Key_Tab);
    }
    f.close();
    QTRY_VERIFY(!f.isVisible());
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    const TDatensatz z = m_db.verbindung().zeilen(QStringLiteral("SELECT * FROM themen WHERE zaehler = ?"), {thema}).value(0);
    QCOMPARE(z.alsText("thema"), QStringLiteral("Hafenrundgang"));
    QCOMPARE(z.alsText("themaenglisch"), QStringLiteral("Harbour walk"));
    QCOMPARE(z.alsText("fuehrungsplanungstitel"), QStringLiteral("Hafen"));
    QCOMPARE(z.alsDouble("preis"), 12.5);
    QCOMPARE(z.alsDouble("preiserm"), 8.0);
    QCOMPARE(z.alsDouble("laenge"), 1.5);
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
