#include "Abteilungsrechte.h"
#include "Bildschirmfoto.h"
#include "Eingabe.h"
#include "Modaldialog.h"
#include "Programmklassen.h"
#include "Smtptestserver.h"
#include "Testdatenbank.h"
#include "Textbreiten.h"
#include "addresses/Gruppendatensatzbereinigungen.h"
#include "addresses/Gruppenkonfigurationsunit.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "addresses/Gruppenwahl.h"
#include "addresses/Verteilerlistengeneratorunit.h"
#include "addresses/WebbuchungsanfragenUnit.h"
#include "addresses/ersetzenunit.h"
#include "administration/Benutzerverwaltung.h"
#include "administration/Datenbankabfragen.h"
#include "app/Fensteranmeldung.h"
#include "components/Felderlisten.h"
#include "components/Fuehrungssuche.h"
#include "components/Mailverfassen.h"
#include "core/Anmeldungen.h"
#include "core/Datenbanken.h"
#include "core/Hauptmenue.h"
#include "core/Kennwortaenderung.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/IniFile.h"
#include "core/Tools.h"
#include "core/Zeitraum.h"
#include "planning/Fuehrungslist.h"
#include "planning/Fuehrungsplanung.h"
#include "planning/Guideauswahl.h"
#include "planning/Guidezuordnung.h"
#include "platform/Datumseingabe.h"
#include "components/TMSDBFalkonGrid.h"
#include "platform/Abfragemodell.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Uhr.h"
#include "resources/Aktivitaeten.h"
#include "resources/Aktivitaetsplanung.h"
#include "resources/Guideanwesenddetails.h"
#include "resources/Guides.h"
#include "resources/Kalender.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumplanung.h"
#include "resources/Raumplanungsliste.h"
#include "resources/Tagesuebersicht.h"
#include "resources/Themenliste.h"
#include "statistics/Chartdruck.h"
#include "statistics/Nutzerhistorienliste.h"
#include "statistics/Statistikeingabe.h"
#include "statistics/Statistikmatrix.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrungguides.h"
#include "tours/Fuehrunggruppe.h"
#include "tours/Teilnehmerdetails.h"
#include "tours/Terminserie.h"
#include "tours/Umbuchung.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabBar>
#include <QFile>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QVBoxLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Opens a window the way a user reaches it from the main menu or a form and hands it, shown, to
// the check (with the name of its picture).
using Pruefung = std::function<void(QWidget *, const QString &)>;
using Fensterweg = std::function<void(THauptmenue &, const Pruefung &)>;
Q_DECLARE_METATYPE(Fensterweg)

namespace {

// The smallest screen the department works on, and what a window manager adds around a window.
const QSize kBildschirm(1280, 800);
const QSize kRahmen(0, 30);

const QDate kTag(2026, 5, 11);

// The buttons of the main menu that open a window (the tour button opens the planner or the list).
const char *const kMenueknoepfe[] = {"Guidebutton", "RaeumeButton", "GruppenButton", "ThemenButton", "RaumplanungButton", "TagesButton",
                                     "InfoButton", "AktivitaetenButton", "DBButton", "KonfigButton", "KennwortButton", "ErButton",
                                     "ResButton", "UserButton"};

// Long names, as real addresses and topics have them: nothing may widen a window beyond the screen.
const char *kDaten = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM unterthemen; DELETE FROM guides; DELETE FROM guidethemen;
DELETE FROM guidefuehrungen; DELETE FROM gruppen; DELETE FROM herkunft; DELETE FROM herkunftzuordnung; DELETE FROM angebote;
DELETE FROM zahlungsarten; DELETE FROM raeume; DELETE FROM raumbelegungen; DELETE FROM fuehrungenraeume; DELETE FROM nutzerhistorie;
DELETE FROM einstellungen; DELETE FROM gruppennrverteilerprionr; DELETE FROM verteilerprio;
DELETE FROM gruppenrechnungsadressen; DELETE FROM gruppentrigramme; DELETE FROM guidehostsprachen;
INSERT INTO einstellungen (buchungsnr, exportdateinummer) VALUES (0, NULL);
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führungen für Schulklassen und Kindergärten der Region');
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord'), (2, 'Standort Südstadt am Hafenbecken');
INSERT INTO zahlungsarten (zahlungsart) VALUES ('bar'), ('Rechnung an Förderverein');
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, preis, angebot, erlaeuterungen) VALUES
 (1, 'Die Stadtbefestigung vom Mittelalter bis zur Gründerzeit mit Besteigung des Nordturms',
  'Stadtbefestigung und Nordturm', 6, 1, 'Treffpunkt am Haupteingang; festes Schuhwerk erforderlich.');
INSERT INTO guides (zaehler, name, vorname, mo, di, mi, do, fr, sa, so, ausgeschieden, nichtanwesend, email) VALUES
 (1, 'Noch niemand', NULL, 1, 1, 1, 1, 1, 1, 1, 0, 0, NULL),
 (2, 'Mustermann-Oberhausen', 'Karl-Theodor Maximilian', 1, 1, 1, 1, 1, 1, 1, 0, 0, 'karl-theodor.mustermann-oberhausen@guides.example');
INSERT INTO guidethemen (guidenr, themennr) VALUES (2, 1);
INSERT INTO gruppen (zaehler, institution, organisation, name, vorname, strassedienst, plzdienst, ortdienst, email, ansprechpartnervon) VALUES
 (10, 1, 'Städtisches Gymnasium am Schlosspark mit bilingualem Zweig und Ganztagsbetreuung', 'Sekretariat', NULL,
  'Schlossparkallee 123a', '10115', 'Berlin', 'sekretariat@gymnasium-am-schlosspark.example', NULL),
 (11, 0, NULL, 'Dr. von Hohenzollern-Sigmaringen', 'Anna-Katharina Friederike', NULL, NULL, NULL,
  'anna-katharina.hohenzollern@gymnasium-am-schlosspark.example', 10);
INSERT INTO raeume (zaehler, nummer, bezeichnung, stockwerk, farbe) VALUES
 (1, '101', 'Großer Vortragssaal mit Bühne und Projektionstechnik', 'EG', 255);
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, gruppennr, thema, artderveranstaltung, teilnehmerzahl) VALUES
 (50, 1, '2026-05-11 10:00', '2026-05-11 11:00', 10, 'Einführung in die Stadtgeschichte', 'Vortrag mit Diskussion', 28);
INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, preis, herkunft, raumbelegungszaehler,
 ansprechpartnernr, zahlungsart, sprache, buchungsnr, bemerkungen, bemerkungen2, gruppenbeschreibung) VALUES
 (100, '2026-05-11 10:00', '2026-05-11 11:30', 1, 10, 2, 28, 6, 1, 50, 11, 'Rechnung an Förderverein',
  'deutsch', '1', 'Klasse 7b mit zwei Begleitpersonen, davon eine Person im Rollstuhl; bitte barrierefreien Weg wählen.',
  'Rechnung bitte an den Förderverein, z. Hd. Herrn Dr. Albrecht-Schönfeld, Schlossparkallee 123a.',
  'Klasse 7b des bilingualen Zweigs mit Lehrkräften');
INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (100, 50);
DELETE FROM statistikeingaben;
INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, herkunft) VALUES (1, '2026-05-04 09:00', 40, 1), (2, '2026-05-05 09:00', 12, 2);
DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit;
INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, beginn, ende, grund, ganztaegig) VALUES
 (1, 2, 0, '2026-05-18 09:00', '2026-05-18 12:00', 'Arzttermin', 0);
INSERT INTO guideverfuegbarkeit (zaehler, guidezaehler, datumbegin, datumende, grund) VALUES
 (1, 2, '2026-05-11 08:00', '2026-05-11 18:00', 'Sonderdienst');
)SQL";

// Runs f on the window of type T that the click on knopf opens modally.
template <typename T> void ueber(QAbstractButton *knopf, std::function<void(T *)> f) {
  QVERIFY(knopf && knopf->isEnabled());
  bool gezeigt = false;
  beimZeigen<T>([&gezeigt, f](T *w) {
    gezeigt = true;
    f(w);
    w->close();
  });
  knopf->click();
  QVERIFY2(gezeigt, T::staticMetaObject.className());
}

// The window the main menu's button opens (a module window shows before its own modal run).
Fensterweg ausDemHauptmenue(const QString &knopf, bool fuehrungsliste) {
  return [knopf, fuehrungsliste](THauptmenue &menue, const Pruefung &pruefen) {
    Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = fuehrungsliste;
    auto *b = menue.findChild<QPushButton *>(knopf);
    QVERIFY(b);
    bool gezeigt = false;
    QTimer t;
    t.setInterval(20);
    QObject::connect(&t, &QTimer::timeout, &t, [&] {
      for (QWidget *o : QApplication::topLevelWidgets())
        if (o != &menue && o->isVisible() && qobject_cast<QDialog *>(o)) {
          t.stop();
          gezeigt = true;
          pruefen(o, QStringLiteral("fenster_") + knopf);
          o->close();
          return;
        }
    });
    t.start();
    b->click();
    QVERIFY2(gezeigt, qPrintable(knopf));
  };
}

// The one window whose Enter clicks a button: the find dialog's Enter starts its search.
const QMap<QString, QString> kEnterknopf{{QStringLiteral("TFuehrungssuche"), QStringLiteral("SuchenButton")}};

// What Enter would click in a window: a push button that is a default button or becomes one
// with the focus (auto-default), and whatever button a real Enter in its first text field
// clicks. A window that Enter opens meanwhile is closed.
QStringList enterKlickt(QWidget *w) {
  const QString klasse = QString::fromLatin1(w->metaObject()->className());
  QStringList fehler;
  QList<QPushButton *> knoepfe;
  for (QPushButton *k : w->findChildren<QPushButton *>())
    if (k->window() == w) {
      knoepfe << k;
      if ((k->isDefault() || k->autoDefault()) && kEnterknopf.value(klasse) != k->objectName())
        fehler << QStringLiteral("%1: \"%2\" %3").arg(klasse, k->text(), k->isDefault() ? QStringLiteral("ist Standardknopf")
                                                                                         : QStringLiteral("wird Standardknopf"));
    }
  if (kEnterknopf.contains(klasse))
    return fehler;
  QLineEdit *feld = nullptr;
  for (QLineEdit *e : w->findChildren<QLineEdit *>())
    if (e->window() == w && e->isVisible() && e->isEnabled() && !e->isReadOnly()) {
      feld = e;
      break;
    }
  if (!feld)
    return fehler;
  QStringList geklickt;
  QList<QMetaObject::Connection> verbindungen;
  for (QPushButton *k : knoepfe)
    verbindungen << QObject::connect(k, &QPushButton::clicked, [&geklickt, k] { geklickt << k->text(); });
  QTimer wache;
  wache.setInterval(20);
  QObject::connect(&wache, &QTimer::timeout, &wache, [w] {
    if (QWidget *m = QApplication::activeModalWidget(); m && m != w && !m->isAncestorOf(w))
      m->close();
  });
  wache.start();
  feld->setFocus();
  QTest::keyClick(feld, Qt::Key_Return);
  QTest::qWait(20);
  for (const QMetaObject::Connection &v : verbindungen)
    QObject::disconnect(v);
  if (!geklickt.isEmpty())
    fehler << QStringLiteral("%1: Enter im ersten Textfeld %2 klickt \"%3\"").arg(klasse, feld->objectName(), geklickt.join(QStringLiteral("\", \"")));
  return fehler;
}

// The mail window as a user reaches it (oeffnen clicks the button that writes a mail): a subject
// typed and Enter in "Betreff:" send nothing, and the window stays with what was typed. The window
// also goes through the check of every window.
void mailOhneEnter(const std::function<void()> &oeffnen, const Pruefung &pruefen) {
  TSmtptestserver server;
  QVERIFY(server.laeuft());
  {
    TIniFile ini(Konfigurationsdatei());
    ini.writeString("SMTP", "Server", "127.0.0.1");
    ini.writeInteger("SMTP", "Port", server.port());
    ini.writeString("SMTP", "Verschluesselung", "keine");
    ini.writeString("SMTP", "Absender", "besucherdienst@museum.example");
    ini.writeInteger("SMTP", "Zeitlimit", 5);
    QVERIFY(ini.speichern());
  }
  const auto aufraeumen = qScopeGuard([] { QFile::remove(Konfigurationsdatei()); });
  bool gezeigt = false;
  bool geblieben = false;
  QTimer wache;
  wache.setInterval(20);
  QObject::connect(&wache, &QTimer::timeout, &wache, [&] {
    auto *m = qobject_cast<TMailverfassen *>(QApplication::activeModalWidget());
    if (!m)
      return;
    wache.stop();
    gezeigt = true;
    pruefen(m, QStringLiteral("mail"));
    if (m->isVisible()) {
      m->Betreff->setFocus();
      m->Betreff->end(false);
      QTest::keyClicks(m->Betreff, QStringLiteral(" Klasse 7b"));
      QTest::keyClick(m->Betreff, Qt::Key_Return);
      QTest::qWait(50);
      geblieben = m->isVisible() && !m->gesendet && m->Betreff->text().endsWith(QStringLiteral(" Klasse 7b"));
    }
    m->close();
  });
  wache.start();
  oeffnen();
  QVERIFY(gezeigt);
  QVERIFY(geblieben);
  QCOMPARE(server.mails().size(), 0);
}

// Where Tab stays caught in a grid of the window: from inside each grid that Tab reaches, Tab
// (Shift+Tab) must come to a control outside it within one press per cell and one more.
QStringList tabFaengt(QWidget *w) {
  const QString klasse = QString::fromLatin1(w->metaObject()->className());
  QStringList fehler;
  for (QAbstractItemView *gitter : w->findChildren<QAbstractItemView *>()) {
    if (gitter->window() != w || !(gitter->focusPolicy() & Qt::TabFocus) || !gitter->model())
      continue;
    seiteZeigen(gitter);
    if (!gitter->isVisible() || !gitter->isEnabled())
      continue;
    const auto drin = [gitter] {
      QWidget *f = QApplication::focusWidget();
      return f && (f == gitter || gitter->isAncestorOf(f));
    };
    const QAbstractItemModel *m = gitter->model();
    const int grenze = m->rowCount(gitter->rootIndex()) * m->columnCount(gitter->rootIndex()) + 2;
    for (const bool vor : {true, false}) {
      gitter->setFocus(vor ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      QApplication::processEvents();
      if (!drin())
        continue;
      for (int n = 0; drin() && n < grenze; ++n)
        QTest::keyClick(QApplication::focusWidget(), vor ? Qt::Key_Tab : Qt::Key_Backtab);
      if (drin())
        fehler << QStringLiteral("%1: %2 bleibt nach %3 Tasten in %4")
                      .arg(klasse, vor ? QStringLiteral("Tab") : QStringLiteral("Umschalt+Tab"))
                      .arg(grenze)
                      .arg(gitter->objectName().isEmpty() ? QString::fromLatin1(gitter->metaObject()->className()) : gitter->objectName());
      if (!w->isVisible())
        return fehler;
    }
    // Ctrl+Tab leaves a grid whose own Tab steps through its cells at once.
    gitter->setFocus(Qt::TabFocusReason);
    if (gitter->tabKeyNavigation() && drin()) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
      if (drin())
        fehler << QStringLiteral("%1: Strg+Tab bleibt in %2").arg(klasse, gitter->objectName());
    }
  }
  // Nor in a memo: Tab and Shift+Tab go on to the next (previous) control, the text stays as it was.
  for (QAbstractScrollArea *memo : w->findChildren<QAbstractScrollArea *>()) {
    auto *einfach = qobject_cast<QPlainTextEdit *>(memo);
    auto *reich = qobject_cast<QTextEdit *>(memo);
    if ((!einfach && !reich) || memo->window() != w || !(memo->focusPolicy() & Qt::TabFocus))
      continue;
    seiteZeigen(memo);
    if (!memo->isVisible() || !memo->isEnabled())
      continue;
    const auto text = [einfach, reich] { return einfach ? einfach->toPlainText() : reich->toPlainText(); };
    const QString vorher = text();
    for (const bool vor : {true, false}) {
      memo->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      if (QApplication::focusWidget() != memo)
        continue;
      QTest::keyClick(memo, vor ? Qt::Key_Tab : Qt::Key_Backtab, vor ? Qt::NoModifier : Qt::ShiftModifier);
      if (QApplication::focusWidget() == memo || text() != vorher)
        fehler << QStringLiteral("%1: %2 bleibt im Memo %3").arg(klasse, vor ? QStringLiteral("Tab") : QStringLiteral("Umschalt+Tab"),
                                                                   memo->objectName());
      if (!w->isVisible())
        return fehler;
    }
  }
  return fehler;
}

// A Tab stop a user sees and types into: a field, a button or check box, a list or grid with rows,
// a slider, a row of page tabs. Any other widget (a frame, a container, a scrolling area, an empty
// list) would take the focus out of sight and swallow what is typed there.
bool zeigtFokusUndNimmtTasten(QWidget *x) {
  if (auto *g = qobject_cast<QGroupBox *>(x))
    return g->isCheckable();
  if (auto *liste = qobject_cast<QAbstractItemView *>(x))
    return liste->model() && liste->model()->rowCount(liste->rootIndex()) > 0;
  return qobject_cast<QAbstractButton *>(x) || qobject_cast<QLineEdit *>(x) || qobject_cast<QAbstractSpinBox *>(x) ||
         qobject_cast<QComboBox *>(x) || qobject_cast<QAbstractItemView *>(x) || qobject_cast<QPlainTextEdit *>(x) ||
         qobject_cast<QTextEdit *>(x) || qobject_cast<QAbstractSlider *>(x) || qobject_cast<QTabBar *>(x);
}

QString widgetname(const QWidget *x) {
  QString n = x->objectName();
  for (const QWidget *e = x->parentWidget(); n.isEmpty() && e && !e->isWindow(); e = e->parentWidget())
    if (!e->objectName().isEmpty())
      n = QStringLiteral("in ") + e->objectName();
  return QString::fromLatin1(x->metaObject()->className()) + (n.isEmpty() ? QString() : QStringLiteral(" ") + n);
}

// The Tab stops of a window that show no focus or take no keys: Tab is pressed round the window
// from its first stop, once as it opens and once with each page of its tab widgets in front.
// Every list of rows read from the database keeps its current row by the row's key through its
// reads (the grid does so by itself): its result carries that key. A list that does not would
// put another row under the user's next click.
QStringList listeOhneSchluessel(QWidget *w) {
  QStringList fehler;
  for (TTMSDBFalkonGrid *g : w->findChildren<TTMSDBFalkonGrid *>()) {
    const TAbfragemodell *q = g->datenquelle();
    if (g->window() != w || !q || q->feldnamen().isEmpty())
      continue;
    if (g->schluesselfeld.isEmpty() || q->feldindex(g->schluesselfeld) < 0)
      fehler << QStringLiteral("%1: %2 ohne \"%3\" (%4)")
                    .arg(QString::fromLatin1(w->metaObject()->className()), widgetname(g), g->schluesselfeld,
                         q->feldnamen().join(QLatin1Char(',')));
  }
  return fehler;
}

QStringList tabstoppOhneFokus(QWidget *w) {
  const QString klasse = QString::fromLatin1(w->metaObject()->className());
  QStringList fehler;
  const auto runde = [&] {
    QWidget *start = w->nextInFocusChain();
    while (start != w && !((start->focusPolicy() & Qt::TabFocus) && start->isVisible() && start->isEnabled() && start->window() == w))
      start = start->nextInFocusChain();
    if (start == w)
      return;
    const QList<QWidget *> folge = tabfolge(start);
    for (qsizetype i = 0; i < folge.size(); ++i) {
      QWidget *x = folge.at(i);
      if (x->window() == w && !zeigtFokusUndNimmtTasten(x))
        fehler << QStringLiteral("%1: %2 nach %3").arg(klasse, widgetname(x), widgetname(folge.at((i + folge.size() - 1) % folge.size())));
    }
  };
  runde();
  for (QTabWidget *seiten : w->findChildren<QTabWidget *>()) {
    if (seiten->window() != w)
      continue;
    for (int i = 0; i < seiten->count() && w->isVisible(); ++i) {
      seiten->setCurrentIndex(i);
      if (seiten->isVisible())
        runde();
    }
  }
  fehler.removeDuplicates();
  return fehler;
}

// Editors a user opens from the lists, each with its grids.
void editorzeilen() {
  QTest::newRow("Adresse") << Fensterweg([](THauptmenue &, const Pruefung &pruefen) {
    TGruppenstammdaten2 a(nullptr, 10);
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    pruefen(&a, QStringLiteral("editor_adresse"));
    a.close();
  });
  QTest::newRow("Abwesenheit eines Guides") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
    ueber<TGuidelist>(menue.findChild<QPushButton *>(QStringLiteral("Guidebutton")), [&pruefen](TGuidelist *g) {
      QVERIFY(g->guideZeigen(2));
      ueber<QDialog>(g->Abwesendbutton, [&pruefen](QDialog *d) { pruefen(d, QStringLiteral("editor_abwesenheit")); });
    });
  });
  QTest::newRow("Raumbelegung") << Fensterweg([](THauptmenue &, const Pruefung &pruefen) {
    TRaumbelegungen r(nullptr, 50);
    r.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r));
    pruefen(&r, QStringLiteral("editor_raumbelegung"));
    r.close();
  });
  QTest::newRow("Führung") << Fensterweg([](THauptmenue &, const Pruefung &pruefen) {
    TFuehrungen f(100);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    pruefen(&f, QStringLiteral("editor_fuehrung"));
    f.close();
  });
}

// --- A refused text holds its window ---

const QString kKeinDatum = QStringLiteral("Bitte geben Sie ein gültiges Datum ein.");
const QString kKeineUhrzeit = QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein!");

// A box that lists the quarter hours: a time box.
bool istZeitbox(const QWidget *w) {
  static const QRegularExpression uhrzeit(QStringLiteral("^\\d\\d:\\d\\d$"));
  const auto *box = qobject_cast<const QComboBox *>(w);
  return box && box->isEditable() && box->count() > 0 && uhrzeit.match(box->itemText(0)).hasMatch();
}

bool bereit(const QWidget *w, const QWidget *fenster) { return w->window() == fenster && w->isVisible() && w->isEnabled(); }

QString feldtext(const QWidget *feld) {
  if (auto *box = qobject_cast<const QComboBox *>(feld))
    return box->currentText();
  return static_cast<const QAbstractSpinBox *>(feld)->text();
}

// A text the field refuses, typed as the user types it, and the message that refuses it.
struct TAbgelehnt {
  QPointer<QWidget> feld;
  QString text;
  QRegularExpression meldung;
};

QRegularExpression genau(const QString &meldung) {
  return QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(meldung)));
}

// A date field or time box a user types into.
enum class Zeitart { keine, Datum, DatumZeit, Uhrzeit };
Zeitart zeitart(const QWidget *w, const QWidget *fenster) {
  if (!bereit(w, fenster))
    return Zeitart::keine;
  if (istZeitbox(w))
    return Zeitart::Uhrzeit;
  auto *e = qobject_cast<const QDateTimeEdit *>(w);
  if (!e || e->isReadOnly())
    return Zeitart::keine;
  return e->displayFormat().contains(QLatin1String("hh")) ? Zeitart::DatumZeit : Zeitart::Datum;
}

// The start and end of a window among its date fields and time boxes, of one kind each: by their
// names (von/bis, ab/bis, beginn/ende, anfang/ende, start/ende), else two of one name numbered in
// a row (Dateedit1, Dateedit2).
QMap<Zeitart, std::pair<QWidget *, QWidget *>> zeitpaare(QWidget *fenster) {
  static const QRegularExpression beginnwort(QStringLiteral("^(von|ab)|beginn|anfang|start"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression endewort(QStringLiteral("^bis|ende"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression nummer(QStringLiteral("^(.*\\D)(\\d+)$"));
  QList<QWidget *> felder;
  for (QWidget *w : fenster->findChildren<QWidget *>())
    if (zeitart(w, fenster) != Zeitart::keine)
      felder << w;
  QMap<Zeitart, std::pair<QWidget *, QWidget *>> paare;
  for (QWidget *b : felder)
    for (QWidget *e : felder) {
      const Zeitart art = zeitart(b, fenster);
      if (art != zeitart(e, fenster) || paare.contains(art))
        continue;
      const QRegularExpressionMatch nb = nummer.match(b->objectName()), ne = nummer.match(e->objectName());
      const bool benannt = beginnwort.match(b->objectName()).hasMatch() && !endewort.match(b->objectName()).hasMatch() &&
                           endewort.match(e->objectName()).hasMatch();
      const bool gezaehlt = nb.hasMatch() && ne.hasMatch() && nb.captured(1) == ne.captured(1) &&
                            ne.captured(2).toInt() == nb.captured(2).toInt() + 1;
      if (benannt || gezaehlt)
        paare[art] = {b, e};
    }
  return paare;
}

// The pairs of a window (its class and the end's name) whose end the program lets lie before the
// start on purpose, each with its reason. None of them stores a row that ends before it starts.
const QString kLeererFilter = QStringLiteral("Zeitraumfilter der Liste: ein Ende vor dem Beginn wählt keine Zeile");
const QMap<QString, QString> kEndeDarfVorBeginn{
    {"TInfoforum Bisedit", kLeererFilter},
    {"TErinnerungen Bisedit", kLeererFilter},
    {"TReservierung Bisedit", kLeererFilter},
    {"TFuehrungsliste Dateedit2", kLeererFilter},
    {"TRaumplanungsliste Dateedit2", kLeererFilter},
    {"TStatistikeingabe Dateedit2", kLeererFilter},
    {"TZeitraum Endeedit", "Zeitraum, dessen Datensätze gelöscht werden: ein Ende vor dem Beginn trifft keine Zeile"},
    {"TTerminserie Dateedit2", "Tage der Serie: ein letzter Tag vor dem ersten ergibt keinen Termin"},
    {"TFuehrungen Dateedit2", "Tag des Endes: das Speichern legt das Ende auf den Tag des Beginns"},
    {"TTerminserie endezeitbox", "Uhrzeiten der Serie: erst das Eintragen weist ein Ende vor dem Beginn ab (tours/tst_buchungsdialoge)"},
};

QString paarname(const QWidget *fenster, const QWidget *ende) {
  return QString::fromLatin1(fenster->metaObject()->className()) + QLatin1Char(' ') + ende->objectName();
}

// What the end shows when it lies before the start: an hour before the start in a time box or a
// date field with its time, a day before in a date field.
QString endeVorDemBeginn(Zeitart art, const QWidget *beginn, const QWidget *ende) {
  if (art == Zeitart::Uhrzeit) {
    const QTime t = QTime::fromString(feldtext(beginn), QStringLiteral("hh:mm"));
    return t.isValid() && t.hour() > 0 ? t.addSecs(-3600).toString(QStringLiteral("hh:mm")) : QString();
  }
  auto *b = static_cast<const QDateTimeEdit *>(beginn);
  const QDateTime t = QDateTime::fromString(b->text(), b->displayFormat());
  if (!t.isValid())
    return {};
  return (art == Zeitart::Datum ? t.addDays(-1) : t.addSecs(-3600)).toString(static_cast<const QDateTimeEdit *>(ende)->displayFormat());
}

// The pairs the walk met (class and end, as the list names them).
QSet<QString> gefundeneZeitpaare;

// An end before the start in each pair of the window the list does not name.
QList<TAbgelehnt> endeVorBeginn(QWidget *fenster) {
  QList<TAbgelehnt> texte;
  const auto paare = zeitpaare(fenster);
  const QRegularExpression meldung(QStringLiteral("^Das Ende liegt vor dem Beginn der \\S+\\.$"));
  for (auto p = paare.cbegin(); p != paare.cend(); ++p) {
    const auto [beginn, ende] = p.value();
    gefundeneZeitpaare << paarname(fenster, ende);
    if (kEndeDarfVorBeginn.contains(paarname(fenster, ende)))
      continue;
    if (const QString text = endeVorDemBeginn(p.key(), beginn, ende); !text.isEmpty())
      texte << TAbgelehnt{ende, text, meldung};
  }
  return texte;
}

// The refused texts of a window: one in its first date field, one in its first time box, and an
// end before its start in each pair of start and end.
QList<TAbgelehnt> abgelehnteTexte(QWidget *fenster) {
  QList<TAbgelehnt> texte;
  for (QDateTimeEdit *feld : fenster->findChildren<QDateTimeEdit *>())
    if (bereit(feld, fenster) && !feld->isReadOnly()) {
      const bool mitZeit = feld->displayFormat().contains(QLatin1String("hh"));
      texte << TAbgelehnt{feld, mitZeit ? QStringLiteral("31.12.202 14:30") : QStringLiteral("31.12.202"), genau(kKeinDatum)};
      break;
    }
  for (QComboBox *box : fenster->findChildren<QComboBox *>())
    if (bereit(box, fenster) && istZeitbox(box)) {
      texte << TAbgelehnt{box, QStringLiteral("25:00"), genau(kKeineUhrzeit)};
      break;
    }
  return texte + endeVorBeginn(fenster);
}

// Types the text into the field as the user does: a click into it, Ctrl+A, the text. False when
// the field did not take the focus.
bool eintippen(const TAbgelehnt &a) {
  auto *box = qobject_cast<QComboBox *>(a.feld.data());
  QWidget *zeile = box ? static_cast<QWidget *>(box->lineEdit()) : a.feld->findChild<QLineEdit *>();
  QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(zeile->width() / 2, zeile->height() / 2));
  QWidget *fokus = QApplication::focusWidget();
  if (!fokus || (fokus != a.feld && !a.feld->isAncestorOf(fokus)))
    return false;
  QTest::keyClick(fokus, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(fokus, a.text);
  return true;
}

// What a window shows, control by control (the refused field aside): texts, ticks, pages, and its
// lists with their rows, current cell and ticks.
QStringList fensterstand(const QWidget *fenster, const QWidget *feld) {
  QStringList stand;
  const auto name = [](const QObject *w) {
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() + QLatin1Char('@') +
           QString::number(quintptr(w), 16);
  };
  for (const QWidget *w : fenster->findChildren<QWidget *>()) {
    if (w->window() != fenster || w == feld || feld->isAncestorOf(w))
      continue;
    if (auto *e = qobject_cast<const QLineEdit *>(w))
      stand << name(w) + QStringLiteral(": ") + e->text();
    else if (auto *c = qobject_cast<const QComboBox *>(w))
      stand << name(w) + QStringLiteral(": %1 %2").arg(c->currentIndex()).arg(c->currentText());
    else if (auto *b = qobject_cast<const QAbstractButton *>(w); b && b->isCheckable())
      stand << name(w) + QStringLiteral(": %1").arg(b->isChecked());
    else if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
      stand << name(w) + QStringLiteral(": ") + p->toPlainText();
    else if (auto *t = qobject_cast<const QTabBar *>(w))
      stand << name(w) + QStringLiteral(": %1").arg(t->currentIndex());
    else if (auto *s = qobject_cast<const QAbstractSpinBox *>(w))
      stand << name(w) + QStringLiteral(": ") + s->text();
    else if (auto *g = qobject_cast<const QAbstractItemView *>(w); g && g->model()) {
      const QAbstractItemModel *m = g->model();
      QString zeilen =
          QStringLiteral("%1 Zeilen, %2/%3").arg(m->rowCount(g->rootIndex())).arg(g->currentIndex().row()).arg(g->currentIndex().column());
      for (int r = 0; r < qMin(m->rowCount(g->rootIndex()), 50); ++r)
        for (int c = 0; c < m->columnCount(g->rootIndex()); ++c)
          if (const QVariant h = m->index(r, c, g->rootIndex()).data(Qt::CheckStateRole); h.isValid())
            zeilen += QStringLiteral(" %1/%2:%3").arg(r).arg(c).arg(h.toInt());
      stand << name(w) + QStringLiteral(": ") + zeilen;
    }
  }
  stand.sort();
  return stand;
}

// Notes every window and menu that opens (its title, else its kind) and closes it again
// unanswered.
class TOeffnungszeuge : public QObject {
public:
  TOeffnungszeuge() { qApp->installEventFilter(this); }
  QStringList geoeffnet;

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    auto *w = qobject_cast<QWidget *>(objekt);
    if (ereignis->type() != QEvent::Show || !w || !w->isWindow() || w->windowType() == Qt::ToolTip)
      return false;
    geoeffnet << (w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->windowTitle());
    if (auto *dialog = qobject_cast<QDialog *>(w))
      QTimer::singleShot(0, dialog, &QDialog::reject);
    else
      QTimer::singleShot(0, w, &QWidget::close);
    return false;
  }
};

// An action of a window as the user takes it (false when it finds nothing to act on), and what it
// is called in a report.
struct TAktion {
  QString name;
  QPointer<QWidget> ziel;  // brought to the front before the text is typed
  std::function<bool(QWidget *fokus)> ausloesen;
};

QString knopfname(const QAbstractButton *b) {
  QString n = b->text().isEmpty() ? b->toolTip() : b->text();
  return QString::fromLatin1(b->metaObject()->className()) + QStringLiteral(" \"") + n + QStringLiteral("\" ") + b->objectName();
}

// Keys pressed in the field: a shortcut the field takes itself (cut, copy, paste in its text) is
// no action of the window.
bool tasteDrueckenAusserImFeld(QWidget *fokus, const QKeySequence &taste) {
  const QKeyCombination k = taste[0];
  QKeyEvent probe(QEvent::ShortcutOverride, k.key(), k.keyboardModifiers());
  QApplication::sendEvent(fokus, &probe);
  if (probe.isAccepted())
    return false;
  QTest::keySequence(fokus, taste);
  return true;
}

// Every action a user can take in the window: a click on each button, check box and drop-down
// box, on another page of each tab row and menu of its menu bar, on a column header, a double
// click, a tick and another row in each list, each shortcut and button's key (Alt and its letter),
// Enter, and, where they store, Escape and the window's close. A way out that only throws away is
// none of them: it closes at once.
QList<TAktion> aktionen(QWidget *fenster) {
  QList<TAktion> liste;
  const auto klick = [](QWidget *w, QPoint punkt = {}) {
    QPointer<QWidget> ziel(w);
    return [ziel, punkt](QWidget *) {
      if (!ziel || !ziel->isVisible())
        return false;
      QTest::mouseMove(ziel);
      QTest::mouseClick(ziel, Qt::LeftButton, {}, punkt.isNull() ? ziel->rect().center() : punkt);
      return true;
    };
  };
  const auto innen = [](const QWidget *w) {
    for (const QWidget *e = w->parentWidget(); e && !e->isWindow(); e = e->parentWidget())
      if (qobject_cast<const QTabBar *>(e) || qobject_cast<const QComboBox *>(e) || qobject_cast<const QAbstractSpinBox *>(e))
        return true;
    return false;
  };
  const auto verwerfend = [](const QWidget *w) {
    for (; w && !w->isWindow(); w = w->parentWidget())
      if (Verwerfend(w))
        return true;
    return false;
  };
  const auto taste = [](const QKeySequence &t) { return [t](QWidget *fokus) { return tasteDrueckenAusserImFeld(fokus, t); }; };
  QSet<QKeySequence> tasten;
  for (QAbstractButton *b : fenster->findChildren<QAbstractButton *>()) {
    if (b->window() != fenster || !b->isEnabled() || b->isHidden() || innen(b) || verwerfend(b))
      continue;
    // Left on the button, beside the arrow of its menu where it has one.
    liste << TAktion{knopfname(b), b, klick(b, QPoint(qMin(6, b->width() / 2), b->height() / 2))};
    const QKeySequence t = QKeySequence::mnemonic(b->text());
    if (!t.isEmpty() && !tasten.contains(t)) {
      tasten << t;
      liste << TAktion{t.toString() + QStringLiteral(" für ") + knopfname(b), b, taste(t)};
    }
  }
  for (QAction *a : fenster->findChildren<QAction *>())
    for (const QKeySequence &t : a->shortcuts())
      if (a->isEnabled() && !tasten.contains(t)) {
        tasten << t;
        liste << TAktion{t.toString() + QStringLiteral(" für ") + a->text(), nullptr, taste(t)};
      }
  for (QComboBox *c : fenster->findChildren<QComboBox *>())
    if (c->window() == fenster && c->isEnabled() && !c->isHidden() && !innen(c))
      liste << TAktion{QStringLiteral("Liste von ") + c->objectName(), c, klick(c)};
  for (QMenuBar *leiste : fenster->findChildren<QMenuBar *>())
    for (QAction *a : leiste->actions())
      if (leiste->window() == fenster && a->isEnabled() && a->isVisible()) {
        QPointer<QMenuBar> m(leiste);
        liste << TAktion{QStringLiteral("Menü ") + a->text(), leiste, [m, a](QWidget *) {
                           if (!m || !m->isVisible())
                             return false;
                           QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
                           return true;
                         }};
      }
  for (QTabBar *t : fenster->findChildren<QTabBar *>())
    if (t->window() == fenster && t->isEnabled() && t->count() > 1) {
      QPointer<QTabBar> leiste(t);
      liste << TAktion{QStringLiteral("andere Seite von ") + t->parentWidget()->objectName(), t, [leiste](QWidget *) {
                         if (!leiste || !leiste->isVisible())
                           return false;
                         const int andere = (leiste->currentIndex() + 1) % leiste->count();
                         QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->tabRect(andere).center());
                         return true;
                       }};
    }
  for (QAbstractItemView *g : fenster->findChildren<QAbstractItemView *>()) {
    if (g->window() != fenster || !g->isEnabled() || g->isHidden() || innen(g) || !g->model() || g->model()->rowCount(g->rootIndex()) == 0)
      continue;
    const QString n = QString::fromLatin1(g->metaObject()->className()) + QLatin1Char(' ') + g->objectName();
    if (auto *kopf = qobject_cast<QHeaderView *>(g)) {
      QPointer<QHeaderView> k(kopf);
      liste << TAktion{QStringLiteral("Spaltenkopf von ") + kopf->parentWidget()->objectName(), kopf, [k](QWidget *) {
                         if (!k || !k->isVisible() || k->count() == 0)
                           return false;
                         const int spalte = k->logicalIndexAt(k->viewport()->width() / 4, k->viewport()->height() / 2);
                         if (spalte < 0)
                           return false;
                         const int mitte = k->sectionViewportPosition(spalte) + k->sectionSize(spalte) / 2;
                         const QPoint punkt =
                             k->orientation() == Qt::Horizontal ? QPoint(mitte, k->height() / 2) : QPoint(k->width() / 2, mitte);
                         QTest::mouseClick(k->viewport(), Qt::LeftButton, {}, punkt);
                         return true;
                       }};
      continue;
    }
    QPointer<QAbstractItemView> gitter(g);
    // The first cell of a row that shows.
    const auto zelle = [gitter](int zeile) {
      const QAbstractItemModel *m = gitter->model();
      for (int c = 0; c < m->columnCount(gitter->rootIndex()); ++c) {
        const QModelIndex i = m->index(zeile, c, gitter->rootIndex());
        if (gitter->visualRect(i).isValid() && gitter->viewport()->rect().intersects(gitter->visualRect(i)))
          return i;
      }
      return QModelIndex();
    };
    liste << TAktion{QStringLiteral("Doppelklick in ") + n, g, [gitter, zelle](QWidget *) {
                       if (!gitter || !gitter->isVisible() || !zelle(0).isValid())
                         return false;
                       const QPoint punkt = gitter->visualRect(zelle(0)).center();
                       QTest::mouseClick(gitter->viewport(), Qt::LeftButton, {}, punkt);
                       QTest::mouseDClick(gitter->viewport(), Qt::LeftButton, {}, punkt);
                       QTest::mouseRelease(gitter->viewport(), Qt::LeftButton, {}, punkt);
                       return true;
                     }};
    liste << TAktion{QStringLiteral("andere Zeile in ") + n, g, [gitter, zelle](QWidget *) {
                       if (!gitter || !gitter->isVisible() || !zelle(1).isValid())
                         return false;
                       QTest::mouseClick(gitter->viewport(), Qt::LeftButton, {}, gitter->visualRect(zelle(1)).center());
                       return true;
                     }};
    for (int c = 0; c < g->model()->columnCount(g->rootIndex()); ++c) {
      if (!(g->model()->index(0, c, g->rootIndex()).flags() & Qt::ItemIsUserCheckable))
        continue;
      liste << TAktion{QStringLiteral("Häkchen in ") + n, g, [gitter, c](QWidget *) {
                         const QModelIndex i = gitter ? gitter->model()->index(0, c, gitter->rootIndex()) : QModelIndex();
                         if (!gitter || !gitter->isVisible() || !gitter->visualRect(i).isValid())
                           return false;
                         QStyleOptionViewItem opt;
                         opt.initFrom(gitter->viewport());
                         opt.rect = gitter->visualRect(i);
                         opt.features = QStyleOptionViewItem::HasCheckIndicator;
                         const QRect kasten = gitter->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, gitter);
                         QTest::mouseClick(gitter->viewport(), Qt::LeftButton, {}, kasten.center());
                         return true;
                       }};
      break;
    }
  }
  liste << TAktion{QStringLiteral("Enter"), nullptr, [](QWidget *fokus) {
                     QTest::keyClick(fokus, Qt::Key_Return);
                     return true;
                   }};
  if (!Verwerfend(fenster)) {
    liste << TAktion{QStringLiteral("Escape"), nullptr, [](QWidget *fokus) {
                       QTest::keyClick(fokus, Qt::Key_Escape);
                       return true;
                     }};
    QPointer<QWidget> f(fenster);
    liste << TAktion{QStringLiteral("Schließkreuz"), nullptr, [f](QWidget *) { return f && f->close(), true; }};
  }
  return liste;
}

// Every table's checksum: what the database holds.
QStringList datenbankstand() {
  TVerbindung &v = Datenbank()->Connection;
  QStringList tabellen;
  for (const TDatensatz &z : v.zeilen(QStringLiteral("SHOW TABLES")))
    tabellen << QStringLiteral("`%1`").arg(z.alsText(z.spalten().value(0)));
  QStringList stand;
  for (const TDatensatz &z : v.zeilen(QStringLiteral("CHECKSUM TABLE ") + tabellen.join(QStringLiteral(", "))))
    stand << z.alsText(QStringLiteral("Table")) + QLatin1Char(' ') + z.alsText(QStringLiteral("Checksum"));
  return stand;
}

// The rows of the database that end before they start, in every table with a start and an end.
QSet<QString> zeilenMitEndeVorBeginn() {
  TVerbindung &v = Datenbank()->Connection;
  QSet<QString> zeilen;
  const QList<std::pair<QString, QString>> paare{{QStringLiteral("von"), QStringLiteral("bis")},
                                                 {QStringLiteral("beginn"), QStringLiteral("ende")},
                                                 {QStringLiteral("datumbegin"), QStringLiteral("datumende")}};
  for (const TDatensatz &t : v.zeilen(QStringLiteral("SELECT table_name AS t, GROUP_CONCAT(column_name) AS s FROM information_schema.columns "
                                                     "WHERE table_schema = DATABASE() GROUP BY table_name"))) {
    const QStringList spalten = t.alsText(QStringLiteral("s")).toLower().split(QLatin1Char(','));
    for (const auto &[beginn, ende] : paare)
      if (spalten.contains(beginn) && spalten.contains(ende))
        for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT CONCAT_WS(' ', `%2`, `%3`) AS z FROM `%1` WHERE `%3` < `%2`")
                                                .arg(t.alsText(QStringLiteral("t")), beginn, ende)))
          zeilen << t.alsText(QStringLiteral("t")) + QLatin1Char(' ') + z.alsText(QStringLiteral("z"));
  }
  return zeilen;
}

// Where the list lets an end lie before the start, the window stores none: the end typed before
// the start and the window closed as the user closes it, no row ends before it starts. A period
// filter shows no row meanwhile.
QStringList endeVorBeginnNichtGespeichert(QWidget *fenster) {
  for (const auto &[art, paar] : zeitpaare(fenster).asKeyValueRange()) {
    const auto [beginn, ende] = paar;
    const QString text = endeVorDemBeginn(art, beginn, ende);
    if (!kEndeDarfVorBeginn.contains(paarname(fenster, ende)) || text.isEmpty())
      continue;
    const QSet<QString> vorher = zeilenMitEndeVorBeginn();
    seiteZeigen(ende);
    if (!eintippen(TAbgelehnt{ende, text, {}}))
      return {paarname(fenster, ende) + QStringLiteral(": das Feld nimmt den Fokus nicht")};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::qWait(20);
    QStringList fehler;
    if (kEndeDarfVorBeginn.value(paarname(fenster, ende)) == kLeererFilter) {
      // A list that reads its rows anew only on the user's word gets it.
      for (QAbstractButton *b : fenster->findChildren<QAbstractButton *>())
        if (b->window() == fenster && Textbreiten::ohneKuerzel(b->text()) == QLatin1String("aktualisieren")) {
          seiteZeigen(b);
          QTest::mouseClick(b, Qt::LeftButton);
          QTest::qWait(20);
          break;
        }
      for (TTMSDBFalkonGrid *g : fenster->findChildren<TTMSDBFalkonGrid *>())
        if (g->window() == fenster && g->datenquelle() && g->model() && g->model()->rowCount() > 0)
          fehler << paarname(fenster, ende) + QStringLiteral(" \"%1\": %2 zeigt %3 Zeilen").arg(text, g->objectName()).arg(g->model()->rowCount());
    }
    fenster->close();
    QTest::qWait(0);
    for (const QString &z : zeilenMitEndeVorBeginn() - vorher)
      fehler << paarname(fenster, ende) + QStringLiteral(" \"%1\": gespeichert mit dem Ende vor dem Beginn: ").arg(text) + z;
    return fehler;
  }
  return {};
}

// Types each refused text of the window and takes each action of it after it: every one stops
// after the one message, the window stays as it was with the focus in the refused field, and
// nothing opens, is stored or changes a list. What happened instead, action by action.
QStringList abgelehntHaelt(QWidget *fenster) {
  const QString klasse = QString::fromLatin1(fenster->metaObject()->className());
  QStringList fehler;
  // The user works in the window: it is the active one.
  fenster->activateWindow();
  if (!QTest::qWaitForWindowActive(fenster))
    return fehler << klasse + QStringLiteral(": nicht aktiv");
  // Dates that only a period of one's own lets the user type: that period is chosen first.
  const QList<QDateTimeEdit *> felder = fenster->findChildren<QDateTimeEdit *>();
  if (std::any_of(felder.cbegin(), felder.cend(),
                  [fenster](QDateTimeEdit *f) { return f->window() == fenster && f->isVisible() && !f->isEnabled(); }))
    for (QComboBox *c : fenster->findChildren<QComboBox *>())
      if (bereit(c, fenster) && c->objectName().startsWith(QLatin1String("Zeitraum")))
        if (const int i = c->findText(QStringLiteral("Benutzerdefiniert")); i >= 0 && i != c->currentIndex()) {
          c->setCurrentIndex(i);
          emit c->activated(i);
        }
  TOeffnungszeuge zeuge;
  for (const TAbgelehnt &a : abgelehnteTexte(fenster)) {
    // What the field shows, as every refusal shows it again.
    const QString vorher = feldtext(a.feld);
    for (const TAktion &aktion : aktionen(fenster)) {
      if (!fenster->isVisible() || !a.feld)
        return fehler << klasse + QStringLiteral(": geschlossen");
      const QString wo = QStringLiteral("%1, \"%2\" in %3, %4: ").arg(klasse, a.text, a.feld->objectName(), aktion.name);
      // The page of what the action acts on is in front before the text is typed, where the field
      // stays in sight with it; a click on another page would be an action of its own.
      if (aktion.ziel) {
        seiteZeigen(aktion.ziel);
        if (!a.feld->isVisible() || !aktion.ziel->isVisible()) {
          seiteZeigen(a.feld);
          continue;
        }
      }
      // Offscreen, a window is not made active again when one that opened over it has gone.
      if (!fenster->isActiveWindow()) {
        fenster->activateWindow();
        QTest::qWaitForWindowActive(fenster);
      }
      QApplication::processEvents();
      const QStringList stand = fensterstand(fenster, a.feld);
      const QStringList daten = datenbankstand();
      if (!eintippen(a)) {
        fehler << wo + QStringLiteral("das Feld nimmt den Fokus nicht");
        continue;
      }
      Meldungen::gezeigtLeeren();
      zeuge.geoeffnet.clear();
      if (!aktion.ausloesen(QApplication::focusWidget())) {
        // Nothing to act on: the text typed is left as the user leaves it, with Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Meldungen::gezeigtLeeren();
        continue;
      }
      // A button clicked by its key clicks a moment later.
      for (QAbstractButton *b : fenster->findChildren<QAbstractButton *>())
        if (b->isDown())
          QTest::qWait(150);
      QTest::qWait(0);
      QStringList was;
      if (!fenster->isVisible())
        was << QStringLiteral("Fenster zu");
      if (Meldungen::gezeigt().size() != 1 || !a.meldung.match(Meldungen::gezeigt().constFirst()).hasMatch())
        was << QStringLiteral("Meldungen: ") + Meldungen::gezeigt().join(QStringLiteral(" | "));
      if (!zeuge.geoeffnet.isEmpty())
        was << QStringLiteral("geöffnet: ") + zeuge.geoeffnet.join(QStringLiteral(", "));
      if (a.feld && feldtext(a.feld) != vorher)
        was << QStringLiteral("Feld zeigt \"%1\" statt \"%2\"").arg(feldtext(a.feld), vorher);
      QWidget *fokus = QApplication::focusWidget();
      if (a.feld && fokus != a.feld && !a.feld->isAncestorOf(fokus))
        was << QStringLiteral("Fokus in ") +
                   (fokus ? QString::fromLatin1(fokus->metaObject()->className()) + QLatin1Char(' ') + fokus->objectName()
                          : QStringLiteral("nichts"));
      if (datenbankstand() != daten)
        was << QStringLiteral("gespeichert");
      if (fenster->isVisible() && a.feld) {
        const QStringList jetzt = fensterstand(fenster, a.feld);
        if (jetzt != stand) {
          QStringList anders;
          for (const QString &z : jetzt)
            if (!stand.contains(z))
              anders << z;
          was << QStringLiteral("Fenster geändert: ") + anders.join(QStringLiteral("; "));
        }
      }
      if (!was.isEmpty())
        fehler << wo + was.join(QStringLiteral(", "));
      QTest::qWait(0);
      Meldungen::gezeigtLeeren();
    }
  }
  return fehler;
}

// The classes of the windows shown in the whole run, and of those the walk handed to a check.
QSet<QString> gezeigteFenster;
QSet<QString> gewanderteFenster;

class TFensterzeuge : public QObject {
protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    if (ereignis->type() == QEvent::Show)
      if (auto *w = qobject_cast<QWidget *>(objekt); w && w->isWindow())
        gezeigteFenster << QString::fromLatin1(w->metaObject()->className());
    return false;
  }
};

// The check, noting the window the walk hands to it.
Pruefung gewandert(const Pruefung &pruefen) {
  return [pruefen](QWidget *w, const QString &bild) {
    gewanderteFenster << QString::fromLatin1(w->metaObject()->className());
    pruefen(w, bild);
  };
}

// The window classes among the classes that the walk never checked and the list does not name
// with a reason: every dialog and main window, and every other widget once shown as a window.
// A line of the list that names no class any more, or one the walk checks, is stale.
QStringList nichtGewandert(const QList<const QMetaObject *> &klassen, const QSet<QString> &gezeigt, const QSet<QString> &gewandert,
                           const QMap<QString, QString> &liste) {
  QStringList fehler;
  QSet<QString> namen;
  for (const QMetaObject *m : klassen) {
    const QString name = QString::fromLatin1(m->className());
    namen << name;
    if (!erbtVon(m, QWidget::staticMetaObject) || gewandert.contains(name) || liste.contains(name))
      continue;
    if (erbtVon(m, QDialog::staticMetaObject) || erbtVon(m, QMainWindow::staticMetaObject))
      fehler << name + QStringLiteral(": nie gewandert");
    else if (gezeigt.contains(name))
      fehler << name + QStringLiteral(": als Fenster gezeigt, nie gewandert");
  }
  for (auto l = liste.cbegin(); l != liste.cend(); ++l)
    if (!namen.contains(l.key()))
      fehler << l.key() + QStringLiteral(": gelistet, gibt es nicht mehr");
    else if (gewandert.contains(l.key()))
      fehler << l.key() + QStringLiteral(": gelistet, wird aber gewandert");
  fehler.sort();
  return fehler;
}

// The window classes the walk does not check, each with its reason.
const QMap<QString, QString> kNichtGewandert{
    {"TListenfenster", "Grundklasse der Listen- und Bearbeitungsfenster, nie selbst ein Fenster"},
    {"TGuidezeitfenster", "Grundklasse von Tguidezeitdetail und TGuideanwesendzeiten, nie selbst ein Fenster"},
    {"TAnmeldung", "Anmeldung beim Programmstart, bevor es ein Hauptmenü gibt: core/tst_anmeldung"},
    {"TDatenbankverbindungsdaten", "Verbindungsdaten beim Programmstart ohne erreichbare Datenbank: core/tst_verbindungsdaten"},
    {"TDatenbankanmeldung", "Anmeldung an einer anderen Datenbank aus der Datenbankabfrage: administration/tst_datenbankabfrage"},
    {"TGruppenauswahl", "nur wenn ein getippter Gruppenname mehrere Adressen trifft: addresses/tst_gruppenwahl, tours/tst_fuehrung"},
    {"Tchartdruck", "Grafik der Nutzerhistorie (Führungsliste, Verlauf): der Weg findet ihr Diagramm (QChartView) als Tabstopp ohne Eingabe, noch offen"},
    {"TTypenzuordnen", "Gruppentyp neu zuordnen, mit einer gewählten Zeile der Konfiguration: administration/tst_konfigurationsform"},
    {"TFalkonGridSpaltenwahlForm", "Spaltenwahl einer Tabelle: components/tst_tmsfalkongrid"},
    {"TDruckvorschau", "Druckvorschau einer Liste: components/tst_tmsfalkongrid"},
    {"TFormularvorschau", "Vorschau eines Druckformulars (Tagesübersicht, Führung): der Weg findet ihre Seite (QGraphicsView der Druckvorschau) als Tabstopp ohne Eingabe, noch offen"},
    {"TImportspaltenwahl", "Spalten eines Excel-Imports: components/tst_exporte"},
    {"TWeihnacht", "Gruß des Hauptmenüs am 19. Dezember; auf dem Weg zeigt sein Titel abgeschnitten (feste Breite), noch nicht behoben"},
};

}  // namespace

// Windows the program does not have, for the check of what the walk reaches.
class TUngewanderterDialog : public QDialog {
  Q_OBJECT
};
class TUngewandertesHauptfenster : public QMainWindow {
  Q_OBJECT
};
class TUnterzeitraum : public TZeitraum {
  Q_OBJECT
};
class TFreiesFenster : public QWidget {
  Q_OBJECT
};
class TTeilEinesFensters : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
};

class TestFenstergroessen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;
  QSet<QString> m_abgelehntGeprueft;  // the windows a refused text was tried in
  TFensterzeuge m_fensterzeuge;

public:
  // Whether the window fits the screen now: its frame lies on the screen and the least size its
  // layout asks for, with a title bar, is no larger than the screen.
  static QString passtNicht(QWidget *w) {
    QApplication::processEvents();
    QApplication::processEvents();
    const QRect schirm(QPoint(0, 0), kBildschirm);
    const QSize mindest = w->minimumSize().expandedTo(w->layout() ? w->layout()->totalMinimumSize() : QSize()) + kRahmen;
    QStringList fehler;
    if (mindest.width() > kBildschirm.width() || mindest.height() > kBildschirm.height())
      fehler << QStringLiteral("mindestens %1x%2").arg(mindest.width()).arg(mindest.height());
    // A maximised window's frame is the screen's; another gets a title bar around it.
    const QSize gross = w->isMaximized() ? w->frameGeometry().size() : w->frameGeometry().size().expandedTo(w->size() + kRahmen);
    if (gross.width() > kBildschirm.width() || gross.height() > kBildschirm.height())
      fehler << QStringLiteral("groß %1x%2").arg(gross.width()).arg(gross.height());
    // Where it stands, and where it stands once no longer maximised (or on a desktop that does not
    // maximise it): the whole frame, title bar included, on the screen.
    const QRect ort = w->isMaximized() ? w->normalGeometry() : w->geometry();
    const QMargins rahmen = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    if (!schirm.contains(ort.marginsAdded(rahmen.isNull() ? QMargins(0, kRahmen.height(), 0, 0) : rahmen)))
      fehler << QStringLiteral("%1 bei %2,%3 %4x%5")
                    .arg(w->isMaximized() ? QStringLiteral("nicht maximiert") : QStringLiteral("steht"))
                    .arg(ort.x()).arg(ort.y()).arg(ort.width()).arg(ort.height());
    // The caption shows whole where the screen has room.
    if (const QString titel = Textbreiten::titelAbgeschnitten(w, kBildschirm.width()); !titel.isEmpty())
      fehler << titel;
    return fehler.join(QStringLiteral(", "));
  }

  // Whether a dialog opened at its own size (what its layout asks for, where the screen has
  // room) centred over the window it belongs to, its frame on the screen.
  static QString liegtNicht(QWidget *w) {
    QString fehler = passtNicht(w);
    const QSize soll = w->sizeHint().expandedTo(w->minimumSize()).boundedTo(kBildschirm - kRahmen);
    if (!w->isMaximized() && (w->width() < soll.width() || w->height() < soll.height()))
      fehler += QStringLiteral(" %1x%2 statt %3x%4").arg(w->width()).arg(w->height()).arg(soll.width()).arg(soll.height());
    const QWidget *eigner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    const QRect g = w->geometry();
    // The screen's edge may push it aside.
    const bool amRand = g.left() <= kRahmen.height() || g.top() <= kRahmen.height() ||
                        g.right() >= kBildschirm.width() - 1 - kRahmen.height() || g.bottom() >= kBildschirm.height() - 1 - kRahmen.height();
    if (eigner && !amRand && (g.center() - eigner->geometry().center()).manhattanLength() > 2)
      fehler += QStringLiteral(" %1,%2 %3x%4: Mitte %5,%6 statt %7,%8 über %9")
                    .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                    .arg(g.center().x()).arg(g.center().y())
                    .arg(eigner->geometry().center().x()).arg(eigner->geometry().center().y())
                    .arg(QString::fromLatin1(eigner->metaObject()->className()));
    return fehler.trimmed();
  }

private slots:
  void initTestCase() {
    qApp->installEventFilter(&m_fensterzeuge);
    QVERIFY(m_ordner.isValid());
    QCOMPARE(QGuiApplication::primaryScreen()->size(), kBildschirm);
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Uhr::setzen(QDateTime(kTag, QTime(8, 0)));
    Anmeldungerfolgreich = true;
    // No mail program takes a mail link: the program offers its own mail window, and the user takes it.
    Desktopoeffnersetzen([](const QUrl &u) { return u.scheme() != QLatin1String("mailto"); });
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) {
      if (a.art == Meldungsart::Frage)
        return a.text.contains(QStringLiteral("E-Mail-Fenster dieses Programms")) ? Antwort::Ja : Antwort::Nein;
      return Antwort::Ok;
    });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    Programmordnersetzen({});
    Desktopoeffnersetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Abteilungsrechtesetzen();
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kDaten));
  }

  // Every window the main menu opens fits the screen when it opens.
  void fensterDesHauptmenues_data() {
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<bool>("fuehrungsliste");
    for (const char *k : kMenueknoepfe)
      QTest::newRow(k) << QString::fromLatin1(k) << false;
    QTest::newRow("BildungButton: Planung") << "BildungButton" << false;
    QTest::newRow("BildungButton: Liste") << "BildungButton" << true;
  }
  void fensterDesHauptmenues() {
    TESTDATENBANK(m_db);
    QFETCH(QString, knopf);
    QFETCH(bool, fuehrungsliste);
    Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = fuehrungsliste;
    THauptmenue menue;
    Fensteranmelden(menue);
    menue.Anmeldunganzeigen();
    auto *b = menue.findChild<QPushButton *>(knopf);
    QVERIFY(b);
    QString fehler = QStringLiteral("kein Fenster");
    QTimer t;
    t.setInterval(20);
    connect(&t, &QTimer::timeout, [&] {
      for (QWidget *o : QApplication::topLevelWidgets())
        if (o != &menue && o->isVisible() && qobject_cast<QDialog *>(o)) {
          // The module window with every tab shown once.
          for (QTabWidget *reiter : o->findChildren<QTabWidget *>())
            for (int i = 0; i < reiter->count(); ++i)
              reiter->setCurrentIndex(i);
          QString passt = passtNicht(o);
          bildSpeichern(o, QStringLiteral("fenster_") + knopf + (fuehrungsliste ? QStringLiteral("_liste") : QString()));
          // Taken from the maximised state, a window still fits the screen.
          if (passt.isEmpty() && o->isMaximized()) {
            o->showNormal();
            passt = passtNicht(o);
            if (!passt.isEmpty())
              passt = QStringLiteral("nicht maximiert ") + passt;
          }
          fehler = passt.isEmpty() ? QString() : QString::fromLatin1(o->metaObject()->className()) + QStringLiteral(": ") + passt;
          gewanderteFenster << QString::fromLatin1(o->metaObject()->className());
          o->close();
          t.stop();
          return;
        }
    });
    t.start();
    b->click();
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
  }

  // The tour form fits when it opens and keeps its size while one works through every page; the
  // windows it opens fit as well.
  void fuehrungsformularBeiDerArbeit() {
    TESTDATENBANK(m_db);
    THauptmenue menue;
    Fensteranmelden(menue);
    TFuehrungen f(100);
    QVERIFY(f.geladen());
    f.setWindowState(f.windowState() | Qt::WindowMaximized);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QString fehler = passtNicht(&f);
    QVERIFY2(fehler.isEmpty(), qPrintable(QStringLiteral("beim Öffnen: ") + fehler));
    const QSize groesse = f.size();
    for (QTabWidget *reiter : f.findChildren<QTabWidget *>())
      for (int i = 0; i < reiter->count(); ++i) {
        reiter->setCurrentIndex(i);
        fehler = passtNicht(&f);
        QVERIFY2(fehler.isEmpty() && f.size() == groesse,
                 qPrintable(QStringLiteral("Seite %1: %2 %3x%4").arg(reiter->tabText(i), fehler).arg(f.width()).arg(f.height())));
      }
    // Typical work: a long remark, the contact with a long name, another topic.
    f.Bemerkungenmemo->setPlainText(QString(400, QLatin1Char('x')));
    f.Ansprechpartneredit->setText(QStringLiteral("Dr. von Hohenzollern-Sigmaringen, Anna-Katharina Friederike"));
    f.Gruppenbeschreibungedit->setText(QString(200, QLatin1Char('y')));
    for (int i = 0; i < f.AdvOfficePager1->count(); ++i) {
      f.AdvOfficePager1->setCurrentIndex(i);
      bildSpeichern(&f, QStringLiteral("fuehrung_nach_der_arbeit_%1").arg(i));
      fehler = passtNicht(&f);
      QVERIFY2(fehler.isEmpty() && f.size() == groesse,
               qPrintable(QStringLiteral("nach der Arbeit, %1: %2 %3x%4").arg(f.AdvOfficePager1->tabText(i), fehler).arg(f.width()).arg(f.height())));
    }

    // The room planner the tour opens for a new booking.
    QString raumplaner = QStringLiteral("nicht geöffnet");
    beimZeigen<TRaumplanung>([&raumplaner](TRaumplanung *r) {
      raumplaner = passtNicht(r);
      bildSpeichern(r, QStringLiteral("raumplanung_aus_fuehrung"));
      r->close();
    });
    f.Raumbelegungbutton->click();
    QVERIFY2(raumplaner.isEmpty(), qPrintable(raumplaner));
    QVERIFY2(passtNicht(&f).isEmpty() && f.size() == groesse, qPrintable(QStringLiteral("%1x%2").arg(f.width()).arg(f.height())));
    f.close();
  }

  // The tour form the way a department meets it in its first week: the settings of a new
  // installation, not maximised (a maximised window takes the screen's size whatever its layout
  // asks), a tour that gets a group whose name, contact and mail address are long, then a guide
  // and a room booked in it and the guide's details shown. Every page fits, and the window never
  // grows.
  void fuehrungsformularMitGruppeGuideUndRaum() {
    TESTDATENBANK(m_db);
    THauptmenue menue;
    Fensteranmelden(menue);
    Konfigurationladen();
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gruppennr = NULL, ansprechpartnernr = NULL, guidenr = NULL, raumbelegungszaehler = NULL "
                          "WHERE zaehler = 100; "
                          "DELETE FROM fuehrungenraeume; DELETE FROM sprachen; DELETE FROM guidehostsprachen; "
                          "INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'deutsch'); "
                          "INSERT INTO guidehostsprachen (guide, sprache) VALUES (2, 1);"));
    TFuehrungen f(100);
    QVERIFY(f.geladen());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QSize groesse = f.size();
    QStringList fehler;
    auto pruefen = [&](const QString &wann) {
      const QString passt = passtNicht(&f);
      if (!passt.isEmpty() || f.size() != groesse)
        fehler << QStringLiteral("%1: %2 (%3x%4)").arg(wann, passt).arg(f.width()).arg(f.height());
    };
    auto seiten = [&](const QString &wann) {
      for (int i = 0; i < f.AdvOfficePager1->count(); ++i) {
        f.AdvOfficePager1->setCurrentIndex(i);
        pruefen(wann + QStringLiteral(", Seite ") + f.AdvOfficePager1->tabText(i));
      }
      f.AdvOfficePager1->setCurrentIndex(0);
    };
    seiten(QStringLiteral("geöffnet"));

    beimZeigen<TGruppenlisten2>([](TGruppenlisten2 *l) {
      QVERIFY(l->positionieren(10));
      l->uebernahmebutton->click();
    });
    f.Gruppenteil->Gruppenbutton2->click();
    QCOMPARE(f.Fuehrung.alsSchluessel("gruppennr"), 10);
    seiten(QStringLiteral("Gruppe gewählt"));

    const int zeile = f.Guides->zeileVonGuide(2);
    QVERIFY(zeile > 0);
    f.Guides->Guidebuchen(zeile, false);
    QCOMPARE(f.Fuehrung.alsSchluessel("guidenr"), 2);
    pruefen(QStringLiteral("Guide gebucht"));

    beimZeigen<TRaumplanung>([](TRaumplanung *r) {
      r->Fuehrung_Raumbelegungszaehler = 50;
      r->close();
    });
    f.Raumbelegungbutton->click();
    QVERIFY(f.HTMLabel1->isVisible());
    pruefen(QStringLiteral("Raum gebucht"));

    f.Guides->Guidedetailscheckbox->click();
    QVERIFY(f.Guides->GebuchterGuidebox->isVisible());
    seiten(QStringLiteral("Guide und Raum gebucht, Details zum Guide"));
    f.AdvOfficePager1->setCurrentWidget(f.Raumseite);
    bildSpeichern(&f, QStringLiteral("fuehrung_mit_gruppe_guide_raum"));
    f.AdvOfficePager1->setCurrentWidget(f.Gruppenseite);
    bildSpeichern(&f, QStringLiteral("fuehrung_mit_gruppe_guide_raum_gruppe"));
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QStringLiteral("\n"))));
    f.close();
  }

  // Windows as a user reaches them at their own size: every caption, option and entry of a list
  // shows whole, on every page.
  void texteGanz_data() {
    QTest::addColumn<Fensterweg>("weg");
    textzeilen();
  }

public:
  static void textzeilen() {
    // The tour's offer shows beside the buttons once the window is open; the user then goes
    // through the week, each day's name a different width, maximised and at the window's own
    // size (where a window manager does not maximise it).
    QTest::newRow("Raumplanung aus der Führung") << Fensterweg([](THauptmenue &, const Pruefung &pruefen) {
      TFuehrungen f(100);
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      ueber<TRaumplanung>(f.Raumbelegungbutton, [&pruefen](TRaumplanung *r) {
        QVERIFY(r->Label2->isVisible());
        for (const bool maximiert : {true, false}) {
          const QString bild = QStringLiteral("texte_raumplanung_aus_fuehrung") + (maximiert ? QString() : QStringLiteral("_normal"));
          if (!maximiert)
            r->showNormal();
          pruefen(r, bild);
          for (int tag = 1; tag < 7; ++tag) {
            (maximiert ? r->plustagbutton : r->minustagbutton)->click();
            pruefen(r, bild + QStringLiteral("_%1").arg(tag));
          }
        }
      });
      f.close();
    });
    QTest::newRow("Statistikmatrix der Führungsliste") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = true;
      ueber<TFuehrungsliste>(menue.findChild<QPushButton *>(QStringLiteral("BildungButton")), [&pruefen](TFuehrungsliste *l) {
        ueber<TStatistikmatrixform>(l->Matrixknopf, [&pruefen](TStatistikmatrixform *m) {
          auto *seiten = m->findChild<QTabWidget *>();
          QVERIFY(seiten);
          seiten->setCurrentIndex(1);
          pruefen(m, QStringLiteral("texte_statistikmatrix"));
        });
      });
    });
    QTest::newRow("Besucherzahlen der Führungsliste") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = true;
      Konfig.Benutzerstatistikeingabeoeffnen = true;
      ueber<TFuehrungsliste>(menue.findChild<QPushButton *>(QStringLiteral("BildungButton")), [&pruefen](TFuehrungsliste *l) {
        ueber<TStatistikeingabe>(l->Eingabenknopf, [&pruefen](TStatistikeingabe *e) {
          QCOMPARE(e->checkbox3->text(), QStringLiteral("Beim Ändern eines Datumeintrages auch alle anderen mit dem selben Datum ändern."));
          pruefen(e, QStringLiteral("texte_besucherzahlen"));
        });
      });
    });
    QTest::newRow("Guide: Sprachen") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      ueber<TGuidelist>(menue.findChild<QPushButton *>(QStringLiteral("Guidebutton")), [&pruefen](TGuidelist *g) {
        QVERIFY(g->guideZeigen(2));
        g->Pager->setCurrentWidget(g->SprachenListBox);
        pruefen(g, QStringLiteral("texte_guide_sprachen"));
      });
    });
    QTest::newRow("Anwesenheit eines Guides") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      ueber<TGuidelist>(menue.findChild<QPushButton *>(QStringLiteral("Guidebutton")), [&pruefen](TGuidelist *g) {
        QVERIFY(g->guideZeigen(2));
        ueber<TGuideanwesendzeiten>(g->Anwesendbutton,
                                    [&pruefen](TGuideanwesendzeiten *a) { pruefen(a, QStringLiteral("texte_guide_anwesenheit")); });
      });
    });
  }
private slots:
  void texteGanz() {
    TESTDATENBANK(m_db);
    QFETCH(Fensterweg, weg);
    // A room still to book for the tour, the languages a department offers.
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET raumbelegungszaehler = NULL; DELETE FROM fuehrungenraeume; DELETE FROM sprachen; "
                          "DELETE FROM guidehostsprachen; INSERT INTO sprachen (sprache) VALUES ('deutsch'), ('englisch'), ('französisch'), ('italienisch'), "
                          "('spanisch'), ('niederländisch'), ('polnisch'), ('russisch'), ('türkisch');"));
    THauptmenue menue;
    Fensteranmelden(menue);
    menue.Anmeldunganzeigen();
    bool geprueft = false;
    QStringList fehler;
    weg(menue, gewandert([&](QWidget *w, const QString &bild) {
      geprueft = true;
      Textbreiten::ruhen();
      bildSpeichern(w, bild);
      for (const QString &m : Textbreiten::abgeschnittenAufAllenSeiten(w))
        fehler << bild + QStringLiteral(": ") + m;
      // Texts that wrap make no window taller than the screen.
      if (const QString passt = passtNicht(w); !passt.isEmpty())
        fehler << bild + QStringLiteral(": ") + passt;
    }));
    QVERIFY(geprueft);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QStringLiteral("\n"))));
  }

  // Dialogs without a size of their own, reached as a user reaches them: each opens at the size
  // its layout asks for, centred over the window that opened it. A window opened maximised stands,
  // once no longer maximised, with its title bar on the screen.
  void dialogeUeberDemEigner_data() {
    QTest::addColumn<Fensterweg>("weg");
    dialogzeilen();
  }

public:
  static void dialogzeilen() {
    auto fuehrung = [](std::function<QAbstractButton *(TFuehrungen &)> knopf) {
      return Fensterweg([knopf](THauptmenue &, const Pruefung &pruefen) {
        TFuehrungen f(100);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        ueber<QDialog>(knopf(f), [&pruefen](QDialog *d) { pruefen(d, QStringLiteral("dialog_") + d->metaObject()->className()); });
        f.close();
      });
    };
    auto ausDemMenue = [](const QString &menueknopf, std::function<QAbstractButton *(QWidget *)> knopf) {
      return Fensterweg([menueknopf, knopf](THauptmenue &menue, const Pruefung &pruefen) {
        ueber<QDialog>(menue.findChild<QPushButton *>(menueknopf), [&](QDialog *liste) {
          if (!knopf) {
            pruefen(liste, QStringLiteral("dialog_") + liste->metaObject()->className());
            return;
          }
          ueber<QDialog>(knopf(liste), [&pruefen](QDialog *d) { pruefen(d, QStringLiteral("dialog_") + d->metaObject()->className()); });
        });
      });
    };
    QTest::newRow("Serie der Führung") << fuehrung([](TFuehrungen &f) { return f.ToolButton17; });
    QTest::newRow("Teilnehmerdetails der Führung") << fuehrung([](TFuehrungen &f) { return f.Teilnehmerdetailsbutton; });
    QTest::newRow("Pflichtfelder der Führung") << fuehrung([](TFuehrungen &f) { return f.Pflichtfelderbutton; });
    QTest::newRow("Themenbemerkungen der Führung") << fuehrung([](TFuehrungen &f) { return f.Themenbemerkungenbutton; });
    QTest::newRow("Historie der Führung") << fuehrung([](TFuehrungen &f) { return f.Historiebutton; });
    QTest::newRow("Textfelder der Führung") << fuehrung([](TFuehrungen &f) { return f.Textfelderbutton; });
    QTest::newRow("Webanfragen der Führung") << fuehrung([](TFuehrungen &f) { return f.Webbutton; });
    QTest::newRow("Kennwortänderung") << ausDemMenue(QStringLiteral("KennwortButton"), {});
    QTest::newRow("Benutzer hinzufügen") << ausDemMenue(QStringLiteral("UserButton"), [](QWidget *l) {
      return static_cast<TBenutzer *>(l)->Hinzufuegenknopf;
    });
    QTest::newRow("Adressen: ersetzen") << ausDemMenue(QStringLiteral("GruppenButton"), [](QWidget *l) {
      return static_cast<TGruppenlisten2 *>(l)->Ersetzenknopf;
    });
    QTest::newRow("Adressen: Führungssuche") << ausDemMenue(QStringLiteral("GruppenButton"), [](QWidget *l) {
      return static_cast<TGruppenlisten2 *>(l)->Suchenknopf;
    });
    QTest::newRow("Führungsliste: filtern") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = true;
      ueber<TFuehrungsliste>(menue.findChild<QPushButton *>(QStringLiteral("BildungButton")), [&pruefen](TFuehrungsliste *l) {
        ueber<QDialog>(l->Filter1, [&pruefen](QDialog *d) {
          QCOMPARE(d->metaObject()->className(), "TSuchen");
          pruefen(d, QStringLiteral("dialog_TSuchen"));
        });
      });
    });
    QTest::newRow("Anwesenheit eines Guides: Kalender") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      ueber<TGuidelist>(menue.findChild<QPushButton *>(QStringLiteral("Guidebutton")), [&pruefen](TGuidelist *g) {
        QVERIFY(g->guideZeigen(2));
        ueber<TGuideanwesendzeiten>(g->Anwesendbutton, [&pruefen](TGuideanwesendzeiten *a) {
          // The user clicks once the window stands maximised.
          QTest::qWait(50);
          ueber<TKalender>(a->Kalenderknopf, [&pruefen](TKalender *k) { pruefen(k, QStringLiteral("dialog_TKalender")); });
        });
      });
    });
    QTest::newRow("Führungsplanung: verschieben") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = false;
      ueber<TPlanung>(menue.findChild<QPushButton *>(QStringLiteral("BildungButton")), [&pruefen](TPlanung *p) {
        p->Dateedit1->setDate(kTag);
        QVERIFY(p->Plan->eintrag(QStringLiteral("100")));
        p->Plan->eintragWaehlen(QStringLiteral("100"));
        bool gezeigt = false;
        beimZeigen<TUmbuchung>([&](TUmbuchung *u) {
          gezeigt = true;
          pruefen(u, QStringLiteral("dialog_TUmbuchung"));
          u->close();
        });
        p->Verschiebenaktion->trigger();
        QVERIFY(gezeigt);
      });
    });
    QTest::newRow("Datenbank: Zeitraum löschen") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      ueber<TDatenbankabfrage>(menue.findChild<QPushButton *>(QStringLiteral("DBButton")), [&pruefen](TDatenbankabfrage *d) {
        const QList<QListWidgetItem *> tabelle = d->Tabellenliste->findItems(QStringLiteral("nutzerhistorie"), Qt::MatchExactly);
        QVERIFY(!tabelle.isEmpty());
        d->Tabellenliste->setCurrentItem(tabelle.first());
        d->TabellenlisteClick();
        const QList<QListWidgetItem *> feld = d->Felderliste->findItems(QStringLiteral("datum"), Qt::MatchExactly);
        QVERIFY(!feld.isEmpty());
        d->Felderliste->setCurrentItem(feld.first());
        ueber<TZeitraum>(d->Zeitraumloeschenknopf, [&pruefen](TZeitraum *z) { pruefen(z, QStringLiteral("dialog_TZeitraum")); });
      });
    });
    QTest::newRow("Kalender: Führung öffnen") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      ueber<TTagesuebersicht>(menue.findChild<QPushButton *>(QStringLiteral("TagesButton")), [&pruefen](TTagesuebersicht *t) {
        pruefen(t, QStringLiteral("dialog_TTagesuebersicht"));
        beimZeigen<TFuehrungen>([&pruefen](TFuehrungen *f) {
          pruefen(f, QStringLiteral("dialog_TFuehrungen"));
          f->close();
        });
        t->oeffnen(QStringLiteral("F100"));
      });
    });
    QTest::newRow("Adressen: Verteilerlisten") << ausDemMenue(QStringLiteral("GruppenButton"), [](QWidget *l) {
      return static_cast<TGruppenlisten2 *>(l)->Verteilerlistenknopf;
    });
    QTest::newRow("Verteilerliste umbenennen") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      QVERIFY(Datenbank()->Connection.aendern(QStringLiteral("INSERT INTO verteilerprio (zaehler, verteilerprio, beschreibung, automatisch) "
                                       "VALUES (1, 'Schulen der Region mit Ganztagsbetreuung', 'Einladungen', 0)")) == 1);
      ueber<TGruppenlisten2>(menue.findChild<QPushButton *>(QStringLiteral("GruppenButton")), [&pruefen](TGruppenlisten2 *l) {
        ueber<TVerteilerlistengenerator>(l->Verteilerlistenknopf, [&pruefen](TVerteilerlistengenerator *g) {
          const int i = g->ComboBox1->findText(QStringLiteral("Schulen der Region mit Ganztagsbetreuung"));
          QVERIFY(i >= 0);
          g->ComboBox1->setCurrentIndex(i);
          emit g->ComboBox1->activated(i);
          g->Ladenbutton->click();
          ueber<QDialog>(g->Umbenennenbutton, [&pruefen](QDialog *d) { pruefen(d, QStringLiteral("dialog_") + d->metaObject()->className()); });
        });
      });
    });
    QTest::newRow("Adressen: Bereinigung") << ausDemMenue(QStringLiteral("GruppenButton"), [](QWidget *l) {
      return static_cast<TGruppenlisten2 *>(l)->Bereinigungknopf;
    });
    QTest::newRow("Adressen: Farben") << ausDemMenue(QStringLiteral("GruppenButton"), [](QWidget *l) {
      return static_cast<TGruppenlisten2 *>(l)->Benutzerknopf;
    });
    QTest::newRow("Adressen: globale Einstellungen") << ausDemMenue(QStringLiteral("GruppenButton"), [](QWidget *l) {
      return static_cast<TGruppenlisten2 *>(l)->Globaleknopf;
    });
    QTest::newRow("Raumplanung: Liste") << ausDemMenue(QStringLiteral("RaumplanungButton"), [](QWidget *r) {
      return static_cast<TRaumplanung *>(r)->ToolButton3;
    });
    const auto ausDerRaumliste = [](std::function<QAbstractButton *(TRaumplanungsliste *)> knopf) {
      return Fensterweg([knopf](THauptmenue &menue, const Pruefung &pruefen) {
        ueber<TRaumplanung>(menue.findChild<QPushButton *>(QStringLiteral("RaumplanungButton")), [&](TRaumplanung *r) {
          ueber<TRaumplanungsliste>(r->ToolButton3, [&](TRaumplanungsliste *l) {
            ueber<QDialog>(knopf(l), [&pruefen](QDialog *d) { pruefen(d, QStringLiteral("dialog_") + d->metaObject()->className()); });
          });
        });
      });
    };
    QTest::newRow("Raumplanungsliste: Spalten anpassen") << ausDerRaumliste([](TRaumplanungsliste *l) { return l->Anpassenknopf; });
    QTest::newRow("Führungsliste: Guidezuordnung") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = true;
      ueber<TFuehrungsliste>(menue.findChild<QPushButton *>(QStringLiteral("BildungButton")), [&pruefen](TFuehrungsliste *l) {
        ueber<QDialog>(l->Guidezuordnungknopf, [&pruefen](QDialog *d) { pruefen(d, QStringLiteral("dialog_") + d->metaObject()->className()); });
      });
    });
    QTest::newRow("Führungsliste: Ansprechpartner suchen") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = true;
      ueber<TFuehrungsliste>(menue.findChild<QPushButton *>(QStringLiteral("BildungButton")), [&pruefen](TFuehrungsliste *l) {
        ueber<QDialog>(l->Ansprechpartnersuchenknopf,
                       [&pruefen](QDialog *d) { pruefen(d, QStringLiteral("dialog_") + d->metaObject()->className()); });
      });
    });
    QTest::newRow("Aktivitäten: über") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      ueber<Taktivitaetsplanung>(menue.findChild<QPushButton *>(QStringLiteral("AktivitaetenButton")), [&pruefen](Taktivitaetsplanung *p) {
        bool gezeigt = false;
        beimZeigen<QDialog>([&](QDialog *d) {
          gezeigt = true;
          pruefen(d, QStringLiteral("dialog_") + d->metaObject()->className());
          d->close();
        });
        p->ber1->trigger();
        QVERIFY(gezeigt);
      });
    });
    QTest::newRow("Führungsliste: Guideanfrage") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = true;
      ueber<TFuehrungsliste>(menue.findChild<QPushButton *>(QStringLiteral("BildungButton")), [&pruefen](TFuehrungsliste *l) {
        ueber<QDialog>(l->Guideanfrageknopf, [&pruefen](QDialog *d) { pruefen(d, QStringLiteral("dialog_") + d->metaObject()->className()); });
      });
    });
  }
  // Every window a user reaches: those of the main menu, the tour planner and list, and the
  // dialogs and editors opened from them.
  static void jedesFensterzeilen() {
    for (const char *k : kMenueknoepfe)
      QTest::newRow(k) << ausDemHauptmenue(QString::fromLatin1(k), false);
    QTest::newRow("BildungButton: Planung") << ausDemHauptmenue(QStringLiteral("BildungButton"), false);
    QTest::newRow("BildungButton: Liste") << ausDemHauptmenue(QStringLiteral("BildungButton"), true);
    QTest::newRow("Hauptmenü") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      menue.show();
      QVERIFY(QTest::qWaitForWindowExposed(&menue));
      pruefen(&menue, QStringLiteral("hauptmenue"));
    });
    textzeilen();
    dialogzeilen();
    editorzeilen();
  }
  // What the check finds in each window the way reaches, from a main menu of its own.
  static QStringList inJedemFenster(const Fensterweg &weg, const std::function<QStringList(QWidget *)> &pruefen) {
    THauptmenue menue;
    Fensteranmelden(menue);
    menue.Anmeldunganzeigen();
    int geprueft = 0;
    QStringList fehler;
    weg(menue, gewandert([&](QWidget *w, const QString &) {
      ++geprueft;
      fehler << pruefen(w);
    }));
    if (geprueft == 0)
      fehler << QStringLiteral("kein Fenster erreicht");
    fehler.removeDuplicates();
    return fehler;
  }
private slots:
  void dialogeUeberDemEigner() {
    TESTDATENBANK(m_db);
    QFETCH(Fensterweg, weg);
    THauptmenue menue;
    Fensteranmelden(menue);
    menue.Anmeldunganzeigen();
    QStringList fehler;
    int geprueft = 0;
    weg(menue, gewandert([&](QWidget *w, const QString &bild) {
      ++geprueft;
      bildSpeichern(w, bild);
      // The whole screen, to see where the window stands (on a real display).
      if (!qEnvironmentVariableIsEmpty("VELMOR_BILDER") && QGuiApplication::platformName() != QLatin1String("offscreen") &&
          QTest::qWaitForWindowExposed(w) && (QTest::qWait(200), true))
        bildSpeichern(w->screen()->grabWindow(0).toImage(), bild + QStringLiteral("_schirm"));
      if (const QString f = liegtNicht(w); !f.isEmpty())
        fehler << QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(": ") + f;
    }));
    QVERIFY(geprueft > 0);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QStringLiteral("\n"))));
  }

  // Enter clicks no button in any window a user reaches, and a subject typed in the mail window
  // and Enter send nothing.
  void enterKlicktKeinenKnopf_data() {
    QTest::addColumn<Fensterweg>("weg");
    jedesFensterzeilen();
    QTest::newRow("E-Mail aus dem Adresseditor") << Fensterweg([](THauptmenue &, const Pruefung &pruefen) {
      TGruppenstammdaten2 a(nullptr, 10);
      a.show();
      QVERIFY(QTest::qWaitForWindowExposed(&a));
      mailOhneEnter([&a] { a.Mailbuttons.first()->click(); }, pruefen);
      a.close();
    });
    QTest::newRow("E-Mail aus dem Führungsformular") << Fensterweg([](THauptmenue &, const Pruefung &pruefen) {
      TFuehrungen f(100);
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      mailOhneEnter([&f] { f.Gruppenteil->Gruppenmailbutton->click(); }, pruefen);
      f.close();
    });
  }
  void enterKlicktKeinenKnopf() {
    TESTDATENBANK(m_db);
    QFETCH(Fensterweg, weg);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET raumbelegungszaehler = NULL; DELETE FROM fuehrungenraeume;"));
    const QStringList fehler = inJedemFenster(weg, enterKlickt);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QStringLiteral("\n"))));
  }

  // Tab never stays caught in a grid or a memo: from inside every grid and memo of every window a
  // user reaches, Tab and Shift+Tab come to another control of the window.
  void tabVerlaesstJedesGitter_data() {
    QTest::addColumn<Fensterweg>("weg");
    jedesFensterzeilen();
  }
  void tabVerlaesstJedesGitter() {
    TESTDATENBANK(m_db);
    QFETCH(Fensterweg, weg);
    const QStringList fehler = inJedemFenster(weg, tabFaengt);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QStringLiteral("\n"))));
  }

  // Every Tab stop of every window a user reaches shows its focus and takes keys: what is typed
  // after a Tab lands in a field or acts on a control, never in a container out of sight.
  void jederTabstoppNimmtTasten_data() {
    QTest::addColumn<Fensterweg>("weg");
    jedesFensterzeilen();
    // A department without origins, one without topics: the editors' check lists stay empty.
    const auto ohne = [](const QStringList &sql, const QString &knopf) {
      return Fensterweg([sql, knopf](THauptmenue &menue, const Pruefung &pruefen) {
        for (const QString &s : sql)
          QVERIFY(Datenbank()->Connection.aendern(s) >= 0);
        ausDemHauptmenue(knopf, false)(menue, pruefen);
      });
    };
    QTest::newRow("Themen ohne Herkunft") << ohne({QStringLiteral("DELETE FROM herkunft")}, QStringLiteral("ThemenButton"));
    // Its tours and guides name no topic either.
    QTest::newRow("Guides ohne Themen") << ohne({QStringLiteral("UPDATE fuehrungen SET themennr = NULL"), QStringLiteral("DELETE FROM guidethemen"),
                                                 QStringLiteral("DELETE FROM themen")},
                                                QStringLiteral("Guidebutton"));
  }
  void jederTabstoppNimmtTasten() {
    TESTDATENBANK(m_db);
    QFETCH(Fensterweg, weg);
    const QStringList fehler = inJedemFenster(weg, tabstoppOhneFokus);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QStringLiteral("\n"))));
  }

  void jedeListeHaeltIhreZeile_data() {
    QTest::addColumn<Fensterweg>("weg");
    jedesFensterzeilen();
  }
  void jedeListeHaeltIhreZeile() {
    TESTDATENBANK(m_db);
    QFETCH(Fensterweg, weg);
    const QStringList fehler = inJedemFenster(weg, listeOhneSchluessel);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QStringLiteral("\n"))));
  }

  // A list read without its rows' key is found.
  void listeOhneSchluesselWirdGefunden() {
    TESTDATENBANK(m_db);
    QDialog fenster;
    auto *g = new TTMSDBFalkonGrid(&fenster);
    QVERIFY(g->oeffnen(m_db.verbindung(), QStringLiteral("SELECT thema FROM themen")));
    QCOMPARE(listeOhneSchluessel(&fenster).size(), 1);
    QVERIFY(g->oeffnen(m_db.verbindung(), QStringLiteral("SELECT zaehler, thema FROM themen")));
    QCOMPARE(listeOhneSchluessel(&fenster), QStringList());
  }

  // In every window with a date field or a time box a user reaches, a text its field refuses
  // (a date that is none, a time that is none, an end before the start where the window has both)
  // stops every action of the window after its one message, whichever the user takes: a button, a
  // tool or ribbon button, a drop-down box, a page, a double click, a tick or another row of a
  // list, a shortcut, Enter, and Escape and the close where they store. Nothing opens, nothing is
  // stored, no list changes, the window shows what it showed and the focus is back in the field.
  // A window met on several ways is tried on the first.
  void abgelehnterTextHaeltJedesFenster_data() {
    QTest::addColumn<Fensterweg>("weg");
    jedesFensterzeilen();
    QTest::newRow("Aktivität") << Fensterweg([](THauptmenue &menue, const Pruefung &pruefen) {
      QVERIFY(Datenbank()->Connection.aendern(
                  "INSERT INTO aktivitaeten (zaehler, beginn, ende, name, angelegtvonnutzernr, angelegtam) VALUES "
                  "(7, '2026-05-11 10:00', '2026-05-11 11:30', 'Teamsitzung', 1, '2026-05-01 09:00')") == 1);
      ueber<Taktivitaetsplanung>(menue.findChild<QPushButton *>(QStringLiteral("AktivitaetenButton")), [&pruefen](Taktivitaetsplanung *p) {
        beimZeigen<TAktivitaeten>([&pruefen](TAktivitaeten *a) {
          pruefen(a, QString());
          a->close();
        });
        p->oeffnen(7);
      });
    });
  }
  void abgelehnterTextHaeltJedesFenster() {
    TESTDATENBANK(m_db);
    QFETCH(Fensterweg, weg);
    QVERIFY(m_db.sqlLaden("DELETE FROM aktivitaeten;"));
    QStringList fehler;
    THauptmenue menue;
    Fensteranmelden(menue);
    menue.Anmeldunganzeigen();
    weg(menue, gewandert([&](QWidget *w, const QString &) {
      const QString klasse = QString::fromLatin1(w->metaObject()->className());
      if (m_abgelehntGeprueft.contains(klasse))
        return;
      m_abgelehntGeprueft << klasse;
      fehler << abgelehntHaelt(w);
      if (w->isVisible())
        fehler << endeVorBeginnNichtGespeichert(w);
    }));
    // Each on a line of its own: the list is long when the hold fails.
    for (const QString &f : fehler)
      qWarning().noquote() << f;
    QVERIFY2(fehler.isEmpty(), qPrintable(QStringLiteral("%1 Aktionen handeln nach einem abgelehnten Text").arg(fehler.size())));
  }

  // A start and an end are found by their names or their numbers, of one kind, in whatever order
  // the window holds them; the end typed lies before the start.
  void zeitpaarWirdGefunden_data() {
    QTest::addColumn<QString>("art");
    QTest::addColumn<QStringList>("namen");
    QTest::addColumn<QString>("ende");
    QTest::addColumn<QString>("text");
    QTest::newRow("von, bis") << "Datum" << QStringList{"Vonedit", "Bisedit"} << "Bisedit" << "10.05.2026";
    QTest::newRow("Ende vor dem Beginn im Fenster") << "Datum" << QStringList{"Endefeld", "Beginnfeld"} << "Endefeld" << "10.05.2026";
    QTest::newRow("gezählt") << "Datum" << QStringList{"Dateedit1", "Dateedit2"} << "Dateedit2" << "10.05.2026";
    QTest::newRow("nicht in einer Reihe gezählt") << "Datum" << QStringList{"Dateedit1", "Dateedit3"} << "" << "";
    QTest::newRow("ohne Namen") << "Datum" << QStringList{"", ""} << "" << "";
    QTest::newRow("Datum mit Uhrzeit") << "DatumZeit" << QStringList{"Beginn", "Ende"} << "Ende" << "11.05.2026 09:00";
    QTest::newRow("Zeitboxen") << "Uhrzeit" << QStringList{"beginnzeitbox", "endezeitbox"} << "endezeitbox" << "09:00";
    QTest::newRow("Anfang, Ende") << "Uhrzeit" << QStringList{"Anfangbox", "Endebox"} << "Endebox" << "09:00";
  }
  void zeitpaarWirdGefunden() {
    QFETCH(QString, art);
    QFETCH(QStringList, namen);
    QFETCH(QString, ende);
    QFETCH(QString, text);
    QDialog fenster;
    auto *l = new QVBoxLayout(&fenster);
    for (const QString &n : namen) {
      QWidget *feld;
      if (art == QLatin1String("Uhrzeit")) {
        auto *box = new QComboBox;
        box->setEditable(true);
        box->addItems({QStringLiteral("10:00"), QStringLiteral("10:15")});
        feld = box;
      } else {
        auto *e = new QDateTimeEdit(QDateTime(kTag, QTime(10, 0)));
        e->setDisplayFormat(art == QLatin1String("Datum") ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yyyy hh:mm"));
        feld = e;
      }
      feld->setObjectName(n);
      l->addWidget(feld);
    }
    fenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    const QList<TAbgelehnt> texte = endeVorBeginn(&fenster);
    QCOMPARE(texte.size(), ende.isEmpty() ? 0 : 1);
    if (!ende.isEmpty()) {
      QCOMPARE(texte.first().feld->objectName(), ende);
      QCOMPARE(texte.first().text, text);
    }
  }

  // A row that ends before it starts is found in whichever table holds it.
  void zeileMitEndeVorBeginnWirdGefunden() {
    TESTDATENBANK(m_db);
    QCOMPARE(zeilenMitEndeVorBeginn(), QSet<QString>());
    QVERIFY(m_db.sqlLaden("UPDATE raumbelegungen SET bis = '2026-05-11 09:00' WHERE zaehler = 50;"));
    QCOMPARE(zeilenMitEndeVorBeginn(), QSet<QString>{QStringLiteral("raumbelegungen 2026-05-11 10:00:00 2026-05-11 09:00:00")});
  }

  // The room planner as a user goes through the week: each day's name is a different width, and
  // no button of the ribbon moves (a button that moved would be clicked by mistake).
  void raumplanungKnoepfeBleiben() {
    TESTDATENBANK(m_db);
    THauptmenue menue;
    Fensteranmelden(menue);
    menue.Anmeldunganzeigen();
    QStringList fehler;
    ueber<TRaumplanung>(menue.findChild<QPushButton *>(QStringLiteral("RaumplanungButton")), [&fehler](TRaumplanung *r) {
      auto orte = [r] {
        QApplication::processEvents();
        QApplication::processEvents();
        QMap<QString, QRect> o;
        for (QToolButton *k : r->ribbon()->findChildren<QToolButton *>())
          if (k->isVisible() && !k->objectName().isEmpty())
            o[k->objectName()] = QRect(k->mapTo(r, QPoint()), k->size());
        return o;
      };
      const QMap<QString, QRect> vorher = orte();
      QVERIFY(vorher.contains(QStringLiteral("ToolButton6")));
      for (int tag = 1; tag <= 7; ++tag) {
        r->plustagbutton->click();
        const QMap<QString, QRect> jetzt = orte();
        for (auto k = vorher.cbegin(); k != vorher.cend(); ++k)
          if (jetzt.value(k.key()) != k.value())
            fehler << QStringLiteral("%1 (%2): %3 bei %4,%5 statt %6,%7")
                          .arg(r->Label4->text()).arg(tag).arg(k.key())
                          .arg(jetzt.value(k.key()).x()).arg(jetzt.value(k.key()).y()).arg(k.value().x()).arg(k.value().y());
      }
      bildSpeichern(r, QStringLiteral("raumplanung_woche"));
    });
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QStringLiteral("\n"))));
  }

  // The address editor with its contacts and history.
  void adresseBeiDerArbeit() {
    TESTDATENBANK(m_db);
    TGruppenstammdaten2 a(nullptr, 10);
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    QString fehler = passtNicht(&a);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    for (QTabWidget *reiter : a.findChildren<QTabWidget *>())
      for (int i = 0; i < reiter->count(); ++i)
        reiter->setCurrentIndex(i);
    fehler = passtNicht(&a);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    // Taken from the maximised state, the window still fits the screen.
    a.showNormal();
    fehler = passtNicht(&a);
    QVERIFY2(fehler.isEmpty(), qPrintable(QStringLiteral("nicht maximiert: ") + fehler));
    bildSpeichern(&a, QStringLiteral("adresse"));
  }

  // What the walk has not reached is found: a dialog or main window never checked, a subclass of a
  // checked dialog, a widget shown as a window (a widget inside a window is none), and a line of
  // the list that names a class gone or one the walk checks.
  void ungewandertesFensterWirdGefunden_data() {
    QTest::addColumn<QList<const QMetaObject *>>("klassen");
    QTest::addColumn<QStringList>("gelistet");
    QTest::addColumn<QStringList>("gefunden");
    const QList<const QMetaObject *> keine;
    QTest::newRow("alle gewandert") << keine << QStringList() << QStringList();
    QTest::newRow("neuer Dialog") << QList{&TUngewanderterDialog::staticMetaObject} << QStringList() << QStringList{"TUngewanderterDialog"};
    QTest::newRow("neuer Dialog mit Grund") << QList{&TUngewanderterDialog::staticMetaObject} << QStringList{"TUngewanderterDialog"}
                                            << QStringList();
    QTest::newRow("neues Hauptfenster") << QList{&TUngewandertesHauptfenster::staticMetaObject} << QStringList()
                                        << QStringList{"TUngewandertesHauptfenster"};
    QTest::newRow("Unterklasse eines gewanderten Dialogs") << QList{&TUnterzeitraum::staticMetaObject} << QStringList()
                                                           << QStringList{"TUnterzeitraum"};
    QTest::newRow("Widget als Fenster gezeigt") << QList{&TFreiesFenster::staticMetaObject} << QStringList() << QStringList{"TFreiesFenster"};
    QTest::newRow("Widget in einem Fenster") << QList{&TTeilEinesFensters::staticMetaObject} << QStringList() << QStringList();
    QTest::newRow("gelistet, gibt es nicht mehr") << keine << QStringList{"TLaengstEntfernt"} << QStringList{"TLaengstEntfernt"};
    QTest::newRow("gelistet und gewandert") << keine << QStringList{"TZeitraum"} << QStringList{"TZeitraum"};
  }
  void ungewandertesFensterWirdGefunden() {
    QFETCH(QList<const QMetaObject *>, klassen);
    QFETCH(QStringList, gelistet);
    QFETCH(QStringList, gefunden);
    // Shown as the program would show them: one as a window of its own, one inside a window.
    TFreiesFenster fenster;
    auto *teil = new TTeilEinesFensters(&fenster);
    teil->resize(20, 20);
    fenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    QVERIFY(teil->isVisible());
    QMap<QString, QString> liste;
    for (const QString &k : gelistet)
      liste[k] = QStringLiteral("ein Grund");
    QStringList klassennamen;
    for (const QString &f : nichtGewandert(QList{&TZeitraum::staticMetaObject} + klassen, gezeigteFenster, {QStringLiteral("TZeitraum")}, liste))
      klassennamen << f.section(QLatin1Char(':'), 0, 0);
    QCOMPARE(klassennamen, gefunden);
  }

  // The walk finds the windows of the program a click from a window of the main menu by itself:
  // each button of each window the main menu opens is clicked (a fresh fixture and main menu for
  // each), and a window of the program's classes that no route above has checked and the list
  // does not name goes through every check there. What opens is closed again; only a whole run
  // knows what the routes checked.
  void jedesFensterVomHauptmenueAus() {
    TESTDATENBANK(m_db);
    const QMetaObject *m = metaObject();
    for (const QString &a : QCoreApplication::arguments().mid(1))
      for (int i = m->methodOffset(); i < m->methodCount(); ++i)
        if (a.section(QLatin1Char(':'), 0, 0) == QLatin1String(m->method(i).name()))
          QSKIP("nur im ganzen Lauf");
    QSet<QString> programmklassen;
    for (const QMetaObject *k : Programmklassen())
      programmklassen << QString::fromLatin1(k->className());
    struct TStart {
      QString knopf;
      bool liste;
    };
    QList<TStart> starts;
    for (const char *k : kMenueknoepfe)
      starts << TStart{QString::fromLatin1(k), false};
    starts << TStart{QStringLiteral("BildungButton"), false} << TStart{QStringLiteral("BildungButton"), true};
    QStringList fehler;
    QStringList gefunden;
    for (const TStart &start : starts) {
      // The buttons of the window, by name.
      QStringList knoepfe;
      {
        THauptmenue menue;
        Fensteranmelden(menue);
        menue.Anmeldunganzeigen();
        ausDemHauptmenue(start.knopf, start.liste)(menue, [&knoepfe](QWidget *w, const QString &) {
          for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            bool innen = false;
            for (const QWidget *e = b->parentWidget(); e && e != w; e = e->parentWidget())
              innen = innen || qobject_cast<const QTabBar *>(e) || qobject_cast<const QComboBox *>(e) || Verwerfend(e);
            if (b->window() == w && b->isEnabled() && !b->isHidden() && !b->isCheckable() && !innen && !Verwerfend(b) &&
                !b->objectName().isEmpty() && !knoepfe.contains(b->objectName()))
              knoepfe << b->objectName();
          }
        });
      }
      for (const QString &knopf : knoepfe) {
        Abteilungsrechtesetzen();
        QVERIFY(m_db.sqlLaden(kDaten));
        THauptmenue menue;
        Fensteranmelden(menue);
        menue.Anmeldunganzeigen();
        ausDemHauptmenue(start.knopf, start.liste)(menue, [&](QWidget *w, const QString &) {
          auto *b = w->findChild<QAbstractButton *>(knopf);
          if (!b || !b->isEnabled())
            return;
          seiteZeigen(b);
          QSet<QWidget *> vorher;
          for (QWidget *o : QApplication::topLevelWidgets())
            if (o->isVisible())
              vorher << o;
          QTimer wache;
          wache.setInterval(20);
          int versuche = 0;
          connect(&wache, &QTimer::timeout, &wache, [&] {
            for (QWidget *o : QApplication::topLevelWidgets()) {
              if (!o->isVisible() || vorher.contains(o) || o->windowType() == Qt::ToolTip)
                continue;
              const QString klasse = QString::fromLatin1(o->metaObject()->className());
              if (versuche == 0 && programmklassen.contains(klasse) && !gewanderteFenster.contains(klasse) &&
                  !kNichtGewandert.contains(klasse)) {
                wache.stop();
                gewanderteFenster << klasse;
                gefunden << QStringLiteral("%1 > %2 > %3").arg(start.knopf, knopf, klasse);
                const QString wo = gefunden.last() + QStringLiteral(": ");
                QStringList f;
                if (const QString passt = passtNicht(o); !passt.isEmpty())
                  f << passt;
                f << enterKlickt(o) << tabFaengt(o) << tabstoppOhneFokus(o) << listeOhneSchluessel(o);
                if (!m_abgelehntGeprueft.contains(klasse) && o->isVisible()) {
                  m_abgelehntGeprueft << klasse;
                  f << abgelehntHaelt(o);
                }
                for (const QString &x : f)
                  fehler << wo + x;
                wache.start();
              }
              // Closed unanswered; one that will not close is ended.
              ++versuche;
              if (auto *d = qobject_cast<QDialog *>(o))
                versuche > 25 ? d->QDialog::done(QDialog::Rejected) : d->reject();
              else
                o->close();
            }
          });
          wache.start();
          QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(qMin(6, b->width() / 2), b->height() / 2));
          QTest::qWait(50);
          wache.stop();
          // A window the click left in the middle of an entry is ended unasked.
          if (w->isVisible() && !w->close())
            if (auto *d = qobject_cast<QDialog *>(w))
              d->QDialog::done(QDialog::Rejected);
        });
      }
    }
    qInfo().noquote() << QStringLiteral("vom Hauptmenü aus gefunden: ") + gefunden.join(QStringLiteral(", "));
    for (const QString &f : fehler)
      qWarning().noquote() << f;
    QVERIFY2(fehler.isEmpty(), qPrintable(QStringLiteral("%1 Fehler in Fenstern, die der Weg selbst fand").arg(fehler.size())));
  }

  // Every window class of the program, found in its libraries as it runs, is checked by the walk
  // (in one of the functions above) or listed with its reason: every dialog and main window, and
  // every other widget the run showed as a window. Only a whole run walks everywhere.
  void jedeFensterklasseGewandert() {
    const QMetaObject *m = metaObject();
    for (const QString &a : QCoreApplication::arguments().mid(1))
      for (int i = m->methodOffset(); i < m->methodCount(); ++i)
        if (a.section(QLatin1Char(':'), 0, 0) == QLatin1String(m->method(i).name()))
          QSKIP("nur im ganzen Lauf");
    const QList<const QMetaObject *> klassen = Programmklassen();
    QVERIFY(std::any_of(klassen.cbegin(), klassen.cend(), [](const QMetaObject *k) { return k == &THauptmenue::staticMetaObject; }));
    QStringList fehler = nichtGewandert(klassen, gezeigteFenster, gewanderteFenster, kNichtGewandert);
    // Nor does the list of starts and ends that may be reversed name a pair the walk no longer meets.
    for (const QString &paar : kEndeDarfVorBeginn.keys())
      if (!gefundeneZeitpaare.contains(paar))
        fehler << paar + QStringLiteral(": darf vor dem Beginn enden, kein solches Paar gewandert");
    for (const QString &f : fehler)
      qWarning().noquote() << f;
    QVERIFY2(fehler.isEmpty(), qPrintable(QStringLiteral("%1 Fensterklassen oder Zeitpaare nicht gewandert").arg(fehler.size())));
  }
};

int main(int argc, char **argv) {
  // Offscreen, the tests get a screen of the size they check against.
  QTemporaryDir ordner;
  if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QStringLiteral("offscreen")) && ordner.isValid()) {
    const QString datei = ordner.filePath(QStringLiteral("bildschirm.json"));
    QFile f(datei);
    if (f.open(QIODevice::WriteOnly))
      f.write(QStringLiteral("{\"screens\": [{\"name\": \"schirm\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2}]}")
                  .arg(kBildschirm.width())
                  .arg(kBildschirm.height())
                  .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + datei).toUtf8());
  }
  QApplication app(argc, argv);
  // The title bars name the program as it names itself.
  QApplication::setApplicationDisplayName(QStringLiteral("Velmor"));
  TestFenstergroessen test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_fenstergroessen.moc"
