#include "Abteilungsrechte.h"
#include "Modaldialog.h"
#include "Smtptestserver.h"
#include "Testdatenbank.h"
#include "Vorlagenbau.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "addresses/Gruppenwahl.h"
#include "components/TMSFalkonGrid.h"
#include "app/Fensteranmeldung.h"
#include "components/Mailverfassen.h"
#include "components/Searchedit.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/Vorlagenmenues.h"
#include "components/druckformulareunit.h"
#include "core/Anmeldungen.h"
#include "core/Datenbanken.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "planning/Fuehrungslist.h"
#include "planning/Fuehrungsplanung.h"
#include "planning/Guideauswahl.h"
#include "planning/Guidezuordnung.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/RadioGroup.h"
#include "platform/Uhr.h"
#include "resources/Guides.h"
#include "resources/Tagesuebersicht.h"
#include "resources/Themenliste.h"
#include "statistics/Nutzerhistorienliste.h"
#include "statistics/Statistikeingabe.h"
#include "statistics/Statistikmatrix.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrunggruppe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {

// Monday 11 May 2026: the department's day.
const QDate kTag(2026, 5, 11);

// What a department has before its day starts: an offer, a site, an account, the placeholder
// guide, a school and a count point. Topic, guide, tour, counts and history come from the windows.
const char *kGrundbestand = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM unterthemen; DELETE FROM guides; DELETE FROM guidethemen;
DELETE FROM guidefuehrungen; DELETE FROM guideanfragenabsagen; DELETE FROM guidehostsprachen; DELETE FROM gruppen;
DELETE FROM nutzerhistorie; DELETE FROM herkunft; DELETE FROM herkunftzuordnung; DELETE FROM angebote; DELETE FROM einstellungen;
DELETE FROM zahlungsarten; DELETE FROM kontonummern; DELETE FROM besucherzaehlpunkte; DELETE FROM statistikeingaben;
DELETE FROM besucherprozentsaetze; DELETE FROM dokumentegesendet; DELETE FROM raumbelegungen; DELETE FROM fuehrungenraeume;
INSERT INTO einstellungen (buchungsnr, exportdateinummer) VALUES (0, NULL);
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führungen');
INSERT INTO herkunft (zaehler, herkunft, kostenstelle) VALUES (1, 'Nord', 'KST1');
INSERT INTO herkunftzuordnung (herkunft, benutzer) VALUES (1, 1);
INSERT INTO kontonummern (kontonummer, herkunft, angebot) VALUES ('4400', 'KST1', 'Führungen');
INSERT INTO zahlungsarten (zahlungsart) VALUES ('bar'), ('Rechnung');
INSERT INTO guides (zaehler, name, mo, di, mi, do, fr, sa, so, ausgeschieden, nichtanwesend) VALUES
 (1, 'Noch niemand', 1, 1, 1, 1, 1, 1, 1, 0, 0);
INSERT INTO gruppen (zaehler, institution, organisation, name, strassedienst, plzdienst, ortdienst, zahlungsart, email) VALUES
 (10, 1, 'Lessing-Schule', 'Sekretariat', 'Schulweg 3', '10115', 'Berlin', 'Rechnung', 'sekretariat@lessing.example');
INSERT INTO besucherzaehlpunkte (zaehler, name) VALUES (1, 'Nord: Foyer');
)SQL";

}  // namespace

class TestAbteilungstag : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;
  std::unique_ptr<TSmtptestserver> m_server;
  QTimer m_absender;
  QPointer<QWidget> m_gesendet;

  TVerbindung &v() { return m_db.verbindung(); }
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte); }
  int zahl(const QString &sql, const QVariantList &werte = {}) { return wert(sql, werte).toInt(); }
  QString programm() const { return m_ordner.filePath(QStringLiteral("programm")); }
  QString dokumente() const { return m_ordner.filePath(QStringLiteral("dokumente")); }
  QString export_() const { return m_ordner.filePath(QStringLiteral("export")); }

  static void rechteSetzen() {
    Abteilungsrechtesetzen();
    Konfig.ThemenOhneBuchungAusblenden = false;
    Konfig.AngeboteanstattthemenimKalenderanzeigen = false;
  }

  // The class names of the windows that come up while the action runs; each is closed.
  QStringList fensterVon(const std::function<void()> &aktion) {
    QStringList namen;
    QTimer t;
    t.setInterval(20);
    connect(&t, &QTimer::timeout, [&namen] {
      QWidget *w = QApplication::activeModalWidget();
      // A window shown maximised before its exec() is not on the modal stack.
      for (QWidget *o : QApplication::topLevelWidgets())
        if (!w && o->isVisible() && qobject_cast<QDialog *>(o))
          w = o;
      if (w) {
        namen << QString::fromLatin1(w->metaObject()->className());
        w->close();
      }
    });
    t.start();
    aktion();
    return namen;
  }

  // Runs the action; the first window of type T that shows meanwhile (also one shown
  // maximised before its exec()) is handed to f and then closed.
  template <typename T> static void beiFenster(const std::function<void()> &aktion, const std::function<void(T *)> &f) {
    bool erledigt = false;
    QTimer t;
    t.setInterval(20);
    connect(&t, &QTimer::timeout, [&] {
      if (erledigt)
        return;
      for (QWidget *o : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<T *>(o); w && w->isVisible()) {
          erledigt = true;
          f(w);
          w->close();
          return;
        }
    });
    t.start();
    aktion();
    QVERIFY(erledigt);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    QVERIFY(QDir().mkpath(programm() + "/Wordvorlagen"));
    QVERIFY(QDir().mkpath(dokumente()));
    QVERIFY(QDir().mkpath(export_()));
    Programmordnersetzen(programm());
    Uhr::setzen(Wandzeit(kTag, QTime(8, 0)));
    Anmeldungerfolgreich = true;
    // Nothing opens on the desktop.
    Desktopoeffnersetzen([](const QUrl &) { return true; });
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) {
      // A refused mail leaves the compose window open: close it.
      if (auto *f = qobject_cast<TMailverfassen *>(QApplication::activeModalWidget()))
        QTimer::singleShot(0, f, [f] { f->Abbrechenbutton->click(); });
      return a.art == Meldungsart::Frage ? Antwort::Ja : Antwort::Ok;
    });
    m_server = std::make_unique<TSmtptestserver>();
    QVERIFY(m_server->laeuft());
    TIniFile ini(programm() + "/config.ini");
    ini.writeString("SMTP", "Server", "127.0.0.1");
    ini.writeInteger("SMTP", "Port", m_server->port());
    ini.writeString("SMTP", "Verschluesselung", "keine");
    ini.writeString("SMTP", "Absender", "besucherdienst@museum.example");
    ini.writeString("SMTP", "Zeitlimit", "5");
    QVERIFY(ini.speichern());
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    m_absender.stop();
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    Programmordnersetzen({});
    Desktopoeffnersetzen({});
    Konfig = TKonfig();
  }
  void init() {
    rechteSetzen();
    Meldungen::gezeigtLeeren();
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kGrundbestand));
  }

  // Every button of the main menu opens its window; none is disabled for a superuser.
  void jederMenueknopfOeffnetSeinFenster_data() {
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<bool>("fuehrungsliste");
    QTest::addColumn<QString>("fenster");
    QTest::addColumn<bool>("verborgen");  // the window stands in for the menu, which hides meanwhile
    QTest::newRow("Guides") << "Guidebutton" << false << "TGuidelist" << true;
    QTest::newRow("Räume") << "RaeumeButton" << false << "Traeume" << true;
    QTest::newRow("Bildung: Planung") << "BildungButton" << false << "TPlanung" << true;
    QTest::newRow("Bildung: Liste") << "BildungButton" << true << "TFuehrungsliste" << true;
    QTest::newRow("Adressen") << "GruppenButton" << false << "TGruppenlisten2" << true;
    QTest::newRow("Themen") << "ThemenButton" << false << "TThemenliste" << false;
    QTest::newRow("Raumbelegungen") << "RaumplanungButton" << false << "TRaumplanung" << true;
    QTest::newRow("Kalender") << "TagesButton" << false << "TTagesuebersicht" << false;
    QTest::newRow("Info-Forum") << "InfoButton" << false << "TInfoforum" << false;
    QTest::newRow("Aktivitäten") << "AktivitaetenButton" << false << "Taktivitaetsplanung" << false;
    QTest::newRow("Datenbank") << "DBButton" << false << "TDatenbankabfrage" << true;
    QTest::newRow("Konfiguration") << "KonfigButton" << false << "TKonfigurationsform" << false;
    QTest::newRow("Kennwort") << "KennwortButton" << false << "TKennwortaendern" << false;
    QTest::newRow("Erinnerungen") << "ErButton" << false << "TErinnerungen" << false;
    QTest::newRow("Reservierungen") << "ResButton" << false << "TReservierung" << false;
    QTest::newRow("Benutzer") << "UserButton" << false << "TBenutzer" << true;
  }
  void jederMenueknopfOeffnetSeinFenster() {
    TESTDATENBANK(m_db);
    QFETCH(QString, knopf);
    QFETCH(bool, fuehrungsliste);
    QFETCH(QString, fenster);
    QFETCH(bool, verborgen);
    Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = fuehrungsliste;
    THauptmenue menue;
    Fensteranmelden(menue);
    menue.Anmeldunganzeigen();
    menue.show();
    auto *b = menue.findChild<QPushButton *>(knopf);
    QVERIFY2(b, qPrintable(knopf));
    QVERIFY(b->isEnabled());
    // The window runs in front of the menu or, as a module of its own, in its place: then it is
    // a window of the desktop's own (not a dialog of the hidden menu, which a task bar would
    // leave out once it is minimised), and still modal.
    bool gesehen = false, menueDarunter = false, eigenesFenster = false, modal = false;
    QTimer blick;
    blick.setInterval(5);
    connect(&blick, &QTimer::timeout, [&] {
      for (QWidget *o : QApplication::topLevelWidgets())
        if (!gesehen && o->isVisible() && qobject_cast<QDialog *>(o)) {
          gesehen = true;
          menueDarunter = menue.isVisible();
          const QWindow *transient = o->windowHandle() ? o->windowHandle()->transientParent() : nullptr;
          eigenesFenster = o->windowType() == Qt::Window && (!transient || transient->isVisible());
          modal = QApplication::activeModalWidget() == o;
        }
    });
    blick.start();
    const QStringList gezeigt = fensterVon([b] { b->click(); });
    blick.stop();
    QVERIFY2(!gezeigt.isEmpty() && gezeigt.first() == fenster, qPrintable(gezeigt.join(", ")));
    QVERIFY(gesehen);
    QCOMPARE(menueDarunter, !verborgen);
    if (verborgen) {
      QVERIFY(eigenesFenster);
      QVERIFY(modal);
    }
    QVERIFY(menue.isVisible());
    if (verborgen)
      QTRY_VERIFY(menue.isActiveWindow());
    // Once the window is closed the menu takes clicks again: no busy cursor is left behind.
    QVERIFY(!QApplication::overrideCursor());
    const QStringList nochmal = fensterVon([b] { b->click(); });
    QVERIFY2(!nochmal.isEmpty() && nochmal.first() == fenster, qPrintable(nochmal.join(", ")));
  }

  // No button of the menu is left out of the table above.
  void keinMenueknopfOhneFenster() {
    THauptmenue menue;
    Fensteranmelden(menue);
    menue.Anmeldunganzeigen();
    const QStringList geprueft{"Guidebutton", "RaeumeButton", "BildungButton", "GruppenButton", "ThemenButton", "RaumplanungButton",
                               "TagesButton", "InfoButton", "AktivitaetenButton", "DBButton", "KonfigButton", "KennwortButton",
                               "ErButton", "ResButton", "UserButton", "CloseButton"};
    for (QPushButton *b : menue.findChildren<QPushButton *>()) {
      QVERIFY2(geprueft.contains(b->objectName()), qPrintable(b->objectName()));
      QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    }
  }

  // A day of the department through the windows, wired as the program wires them: a topic and
  // a guide are created, a school books a tour in the planner and the form confirms it, the
  // calendar shows it, the confirmation goes out as a PDF, the guide is asked by mail and
  // accepts, the invoicing run exports the tour, the visitor count is entered and the cross
  // table shows it, and the history viewer lists the changes.
  void einTagDerAbteilung() {
    TESTDATENBANK(m_db);
    THauptmenue menue;
    Fensteranmelden(menue);
    // Mails go through our compose window to the test server; each is sent as it shows.
    connect(&m_absender, &QTimer::timeout, this, [this] {
      auto *f = qobject_cast<TMailverfassen *>(QApplication::activeModalWidget());
      if (!f || f == m_gesendet)
        return;
      m_gesendet = f;
      f->Sendenbutton->click();
    });
    m_absender.start(20);

    // The topic.
    int thema = 0;
    {
      TThemenliste t;
      t.hinzufuegen();
      thema = t.gewaehltesThema();
      QVERIFY(thema > 0);
      qobject_cast<QLineEdit *>(t.editor("thema"))->setText("Stadtführung");
      qobject_cast<QDoubleSpinBox *>(t.editor("preis"))->setValue(6);
      auto *angebot = qobject_cast<QComboBox *>(t.editor("angebot"));
      angebot->setCurrentIndex(angebot->findText("Führungen"));
      t.Herkunftsetzen(0, true);
      QVERIFY(t.speichern());
    }
    QCOMPARE(wert("SELECT thema FROM themen WHERE zaehler = ?", {thema}).toString(), QStringLiteral("Stadtführung"));
    QCOMPARE(zahl("SELECT angebot FROM themen WHERE zaehler = ?", {thema}), 1);

    // The guide.
    {
      TGuidelist g;
      g.hinzufuegen();
      g.Nameedit->setText("Zeza");
      g.Vornameedit->setText("Ina");
      g.Emailedit->setText("zeza@guides.example");
      QVERIFY(g.speichern());
      const auto themen = g.themenlistbox->findItems("Stadtführung", Qt::MatchExactly);
      QVERIFY(!themen.isEmpty());
      themen.first()->setCheckState(Qt::Checked);
    }
    const int guide = zahl("SELECT zaehler FROM guides WHERE name = 'Zeza'");
    QVERIFY(guide > 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM guidethemen WHERE guidenr = ? AND themennr = ?", {guide, thema}), 1);

    // The booking: cells 8 to 12 of the topic's column are 10:00 to 11:00; the form takes the
    // school by its name, 20 participants and the confirmation.
    auto planung = std::make_unique<TPlanung>();
    planung->Dateedit1->setDate(kTag);
    planung->show();
    QApplication::processEvents();
    // The planner shows the topics of the offers ticked.
    planung->Angebotechecklistbox->findItems("Führungen", Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
    const int spalte = int(planung->Themenzaehlerliste.indexOf(QString::number(thema)));
    QVERIFY2(spalte >= 0, qPrintable(planung->Themenzaehlerliste.join(",")));
    planung->Plan->zellenWaehlen(spalte, 8, 12);
    bool formular = false;
    beimZeigen<TFuehrungen>([&formular](TFuehrungen *f) {
      formular = true;
      beimZeigen<TGruppenauswahl>([](TGruppenauswahl *d) {
        for (int r = 1; r <= d->anzahlgruppen; ++r)
          if (d->Grid->Cells(TGruppenauswahl::SpalteZaehler, r) == "10")
            d->zeileuebernehmen(r);
      });
      f->Gruppenteil->Namefeld->setText("Lessing-Schule");
      f->Gruppenteil->Namefeldverlassen();
      f->Teilnehmeredit->setText("20");
      emit f->Teilnehmeredit->textEdited("20");
      emit f->Teilnehmeredit->editingFinished();
      f->Bestaetigtbox->click();
      f->close();
    });
    planung->hinzufuegen();
    QVERIFY(formular);
    const int tour = zahl("SELECT MAX(zaehler) FROM fuehrungen");
    QVERIFY(tour > 0);
    const TDatensatz f = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = ?", {tour}).first();
    QCOMPARE(f.alsInt("themennr"), thema);
    QCOMPARE(f.alsInt("gruppennr"), 10);
    QCOMPARE(f.alsInt("teilnehmerzahl"), 20);
    QVERIFY(f.alsBool("bestaetigt"));
    QCOMPARE(f.alsText("zahlungsart"), QStringLiteral("Rechnung"));
    QCOMPARE(f.alsDatumZeit("von"), Wandzeit(kTag, QTime(10, 0)));
    QVERIFY(planung->Plan->eintrag(QString::number(tour)));

    // The planner's lists go to the print layer over the tours it shows.
    QStringList titel;
    Tdruckformulare::ausgabeSetzen([&titel](TBericht &b, bool) { titel << b.titel; });
    planung->Druckenknopf->click();
    planung->AdvGlowButton21->click();
    Tdruckformulare::ausgabeSetzen({});
    QCOMPARE(titel.size(), 2);
    QVERIFY2(titel[0].startsWith("Übersicht der Begleitungen vom 11.05.2026"), qPrintable(titel[0]));
    QVERIFY2(titel[1].startsWith("Übersicht der Begleitungen am 11.05.2026"), qPrintable(titel[1]));
    planung.reset();

    // The calendar shows the tour; its "Gruppen" opens the address list.
    {
      TTagesuebersicht k;
      k.Dateedit1->setDate(kTag);
      k.modusSetzen(Kalender::Modus::Tag);
      k.Zeitraumanzeigen(kTag);
      QVERIFY(k.Plan->eintrag("F" + QString::number(tour)));
      QVERIFY(k.Plan->eintrag("F" + QString::number(tour))->text.contains("Lessing-Schule"));
      QVERIFY(k.AdvGlowButton6->isEnabled());
      QCOMPARE(fensterVon([&k] { k.AdvGlowButton6->click(); }).value(0), QStringLiteral("TGruppenlisten2"));
    }

    // The tour list of the day: confirmation as PDF, guide request, acceptance, invoicing.
    Konfig.wordformularspeicherpfad = dokumente() + "/";
    Konfig.Textfelder = true;
    Konfig.ExportNewSystemAblagePfad = export_();
    Konfig.ExportNewSystemlaufendeDateinummer = QStringLiteral("1");
    Konfig.ExportNewSystemFaelligkeitinTagen = QStringLiteral("14");
    Konfig.ExportNewSystemKostentraeger = QStringLiteral("KT9");
    QVERIFY(Vorlagenbau::docx(programm() + "/Wordvorlagen/Bestätigung.docx", {Vorlagenbau::lauf("Bestätigung: <thema>")}));
    Wordvorlagenlesen();
    auto liste = std::make_unique<TFuehrungsliste>();
    liste->Dateedit1->setDate(kTag);
    liste->Dateedit2->setDate(kTag);
    liste->sqlausfuehren = true;
    liste->abfragen();
    QVERIFY(liste->fuehrungWaehlen(tour));

    m_server->leeren();
    QTimer::singleShot(0, [] {
      auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      QVERIFY(m && !m->actions().isEmpty());
      QAction *a = m->actions().first();
      m->close();
      a->trigger();
    });
    liste->PDFknopf->click();
    QStringList pdf = QDir(dokumente()).entryList({"*.pdf"}, QDir::Files);
    QVERIFY2(pdf.size() == 1, qPrintable(pdf.join(", ") + " " + Meldungen::gezeigt().join(" | ")));
    QVERIFY(pdf.first().contains("_" + QString::number(tour)));
    QCOMPARE(m_server->mails().size(), 1);
    QCOMPARE(m_server->mails().first().empfaenger, QStringList{"sekretariat@lessing.example"});

    m_server->leeren();
    beimZeigen<TGuideauswahl>([guide](TGuideauswahl *d) {
      for (int r = 0; r < d->Grid->rowCount(); ++r)
        if (d->Grid->item(r, 0) && d->Grid->item(r, 0)->text() == QString::number(guide))
          d->Grid->item(r, 1)->setCheckState(Qt::Checked);
      QCOMPARE(d->gewaehlteGuides(), QList<int>{guide});
      d->Button1->click();
    });
    liste->Guideanfrageknopf->click();
    QCOMPARE(m_server->mails().size(), 1);
    QCOMPARE(m_server->mails().first().empfaenger, QStringList{"zeza@guides.example"});
    QCOMPARE(zahl("SELECT COUNT(*) FROM guideanfragenabsagen WHERE guide = ? AND fuehrung = ?", {guide, tour}), 1);
    {
      TGuidezuordnung z(liste.get());
      z.Edit1->setText(QString::number(tour));
      z.Edit2->setText(QString::number(guide));
      QVERIFY(z.Button1->isEnabled());
      z.Button1->click();
    }
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = ?", {tour}), guide);

    // The history from the tour form (before the invoicing locks it): creation and changes.
    QStringList vorgaenge, felder;
    {
      TFuehrungen form(tour);
      QVERIFY(form.Historiebutton->isEnabled());
      beiFenster<TNutzerhistorienliste>([&form] { form.Historiebutton->click(); }, [&](TNutzerhistorienliste *h) {
        for (int i = 0; i < h->Grid->zeilenanzahl(); ++i) {
          vorgaenge << h->Grid->wert(i, "vorgang").toString();
          felder << h->Grid->wert(i, "feldname").toString().toLower();
        }
      });
    }
    QVERIFY2(vorgaenge.contains("Datensatz angelegt"),
             qPrintable(vorgaenge.join(", ") + " / " +
                        wert("SELECT GROUP_CONCAT(CONCAT(tabellenname, ':', datensatzzaehler, ':', vorgang, ':', COALESCE(feldname, '')) "
                             "SEPARATOR ', ') FROM nutzerhistorie").toString()));
    for (const char *feld : {"gruppennr", "teilnehmerzahl", "bestaetigt"})
      QVERIFY2(felder.contains(QLatin1String(feld)), qPrintable(felder.join(", ")));

    liste->abfragen();
    QCOMPARE(zahl("SELECT bestaetigt FROM fuehrungen WHERE zaehler = ?", {tour}), 1);
    QCOMPARE(wert("SELECT zahlungsart FROM fuehrungen WHERE zaehler = ?", {tour}).toString(), QStringLiteral("Rechnung"));
    QVERIFY(liste->fuehrungWaehlen(tour));
    liste->rechnungslauf(true);
    QCOMPARE(QDir(export_()).entryList(QDir::Files), QStringList{"1.txt"});
    QFile datei(export_() + "/1.txt");
    QVERIFY(datei.open(QIODevice::ReadOnly));
    const QByteArray inhalt = datei.readAll();
    // 20 participants at 6, on the account of the offer at the site.
    QVERIFY2(inhalt.contains("|120|") && inhalt.contains("|4400|") && inhalt.contains("|-120|"), inhalt.constData());
    QVERIFY(!wert("SELECT exportiert FROM fuehrungen WHERE zaehler = ?", {tour}).isNull());

    // The visitor count of the day, then the cross table of the list's period.
    beimZeigen<TStatistikeingabe>([](TStatistikeingabe *e) {
      for (int i = 0; i < e->Herkunftchecklistbox->count(); ++i)
        e->Herkunftchecklistbox->item(i)->setCheckState(e->Herkunftchecklistbox->item(i)->text() == "Nord" ? Qt::Checked
                                                                                                           : Qt::Unchecked);
      e->hinzufuegen();
      QVERIFY(e->gewaehlterEintrag() > 0);
      e->DBLookupComboBox1->setCurrentIndex(e->DBLookupComboBox1->findText("Nord: Foyer"));
      e->DBBesucherzahledit->setValue(120);
      QVERIFY(e->speichern());
      e->close();
    });
    liste->Eingabenknopf->click();
    QCOMPARE(zahl("SELECT SUM(besucheranzahl) FROM statistikeingaben WHERE besucherzaehlpunkt = 1"), 120);
    double gezaehlt = -1, teilnehmer = -1;
    beimZeigen<TStatistikmatrixform>([&](TStatistikmatrixform *m) {
      m->Datenfeld->setItemIndex(1);
      m->Datenfeldoptions[0]->setChecked(true);
      m->XFeld->setItemIndex(m->XFeld->Items().indexOf("Besucherzählpunkte"));
      m->YFeld->setItemIndex(m->YFeld->Items().indexOf("Monate"));
      m->Matrixaufbauen();
      gezaehlt = m->wert("Nord: Foyer", "Mai");
      // The tours of the list by topic, without the separate counts.
      m->Datenfeldoptions[0]->setChecked(false);
      m->XFeld->setItemIndex(m->XFeld->Items().indexOf("Themen"));
      m->Matrixaufbauen();
      teilnehmer = m->wert("Stadtführung", "Mai");
      m->close();
    });
    liste->Matrixknopf->click();
    QCOMPARE(gezaehlt, 120.0);
    QCOMPARE(teilnehmer, 20.0);
    liste.reset();

    // The address editor's "Historie" opens the viewer on the school.
    QString tabelle, datensatz;
    {
      TGruppenstammdaten2 adresse(nullptr, 10);
      QVERIFY(adresse.Historieknopf->isEnabled());
      beiFenster<TNutzerhistorienliste>([&adresse] { adresse.Historieknopf->click(); }, [&](TNutzerhistorienliste *h) {
        tabelle = h->Tabelle;
        datensatz = h->Datensatz;
      });
    }
    QCOMPARE(tabelle, QStringLiteral("gruppen"));
    QCOMPARE(datensatz, QStringLiteral("10"));
    m_absender.stop();
    disconnect(&m_absender, nullptr, this, nullptr);
  }
};

QTEST_MAIN(TestAbteilungstag)
#include "tst_abteilungstag.moc"
