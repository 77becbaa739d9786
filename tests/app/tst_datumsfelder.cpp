#include "Abteilungsrechte.h"
#include "Berlinerzeit.h"
#include "Bildschirmfoto.h"
#include "Eingabe.h"
#include "Testdatenbank.h"
#include "core/Anmeldungen.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "core/Zeitraum.h"
#include "addresses/Adressroutinen.h"
#include "components/Searchedit.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/TMSFalkonGrid.h"
#include "components/Vorlagenmenues.h"
#include "components/druckformulareunit.h"
#include "planning/Fuehrungslist.h"
#include "planning/Fuehrungsplanung.h"
#include "platform/Bericht.h"
#include "platform/Mailversand.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Uhr.h"
#include "resources/Aktivitaeten.h"
#include "resources/Aktivitaetsplanung.h"
#include "resources/Erinnerungen.h"
#include "resources/Guideanwesenddetails.h"
#include "resources/Guidezeitdetails.h"
#include "resources/Infoforum.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumliste.h"
#include "resources/Raumplanung.h"
#include "resources/Raumplanungsliste.h"
#include "resources/Reservierungen.h"
#include "resources/Tagesuebersicht.h"
#include "resources/Themenliste.h"
#include "statistics/Nutzerhistorienliste.h"
#include "statistics/Statistikeingabe.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrungbesucher.h"
#include "tours/Fuehrungdokumente.h"
#include "tours/Fuehrungsdokumente.h"
#include "tours/Fuehrunggruppe.h"
#include "tours/Fuehrungguides.h"
#include "tours/Fuehrungraeume.h"
#include "tours/Fuehrungstatus.h"
#include "tours/Raumbelegungskopien.h"
#include "tours/Terminserie.h"
#include "tours/Umbuchung.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QScopedValueRollback>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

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

// What the windows of a period read: two tours to invoice in November, the history of tour 100,
// visitor counts, birthdays and room bookings in May.
const char *kZeitraumdaten = R"SQL(
DELETE FROM nutzerhistorie; DELETE FROM statistikeingaben; DELETE FROM raumbelegungen; DELETE FROM raeume; DELETE FROM einstellungen;
INSERT INTO einstellungen (buchungsnr, exportdateinummer) VALUES (0, NULL);
INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, zuzahlendeteilnehmer, preis, zahlungsart, bestaetigt,
 buchungsnr) VALUES
 (101, '2024-11-04 10:00', '2024-11-04 11:30', 1, 10, 1, 20, 20, 5, 'Rechnung', 1, '2024-101'),
 (102, '2024-11-05 10:00', '2024-11-05 11:30', 1, 10, 1, 20, 20, 5, 'Rechnung', 1, '2024-102');
INSERT INTO nutzerhistorie (nutzer, datum, vorgang, datensatzzaehler, tabellenname, feldname, feldwert, neuerfeldwert) VALUES
 ('tina', '2024-05-10 09:00', 'Datensatz geändert', 100, 'fuehrungen', 'teilnehmerzahl', '20', '25'),
 ('tina', '2024-05-15 09:00', 'Datensatz geändert', 100, 'fuehrungen', 'teilnehmerzahl', '25', '30');
INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, angelegtam, angelegtvon) VALUES
 (1, '2024-05-05 09:00', 40, '2024-05-05 09:00', 'tina'), (2, '2024-05-15 09:00', 60, '2024-05-15 09:00', 'tina');
UPDATE gruppen SET vorname = 'Lea', geburtsdatum = '1990-05-20', geberinnerung = 1 WHERE zaehler = 10;
INSERT INTO gruppen (zaehler, institution, name, vorname, geburtsdatum, geberinnerung) VALUES (11, 0, 'Berg', 'Ben', '1985-05-09', 1);
INSERT INTO raeume (zaehler, bezeichnung, nummer) VALUES (1, 'Saal', '1');
DELETE FROM guidezeiten;
INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, ganztaegig, beginn, ende) VALUES
 (60, 1, 0, 1, '2024-05-03 00:00', '2024-05-03 23:59');
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, gruppennr) VALUES
 (50, 1, '2024-05-05 10:00', '2024-05-05 12:00', 10), (51, 1, '2024-05-09 10:00', '2024-05-09 12:00', 10),
 (52, 1, '2024-05-20 10:00', '2024-05-20 12:00', 10);
)SQL";

// A guide's presence and a notice for the windows that have a date field of their own.
const char *kWegedaten = R"SQL(
DELETE FROM guideverfuegbarkeit; DELETE FROM infos;
INSERT INTO guideverfuegbarkeit (zaehler, guidezaehler, datumbegin, datumende, grund) VALUES (70, 1, '2024-05-15 08:00', '2026-12-31 18:00', 'Saison');
INSERT INTO infos (zaehler, eintragsdatum, nutzername, fuer, bemerkungen) VALUES (5, '2024-05-08 07:00', 'tom', 'Jeder', 'Kasse');
)SQL";

// What the actions of the tour form act on: tour 100 books guide 2 (guide 3 is free at its time),
// has the contact Berg, the room booking 51 and the other split part 103; its fee and paying count
// are as a close stores them, so that a store of the form writes nothing of its own.
const char *kAktionsdaten = R"SQL(
DELETE FROM guidethemen; DELETE FROM guidefuehrungen; DELETE FROM fuehrungenraeume; DELETE FROM dokumentegesendet;
INSERT INTO guides (zaehler, name, vorname, email, nichtanwesend, ausgeschieden, mo, di, mi, do, fr, sa, so) VALUES
 (2, 'Zeza', 'Ina', 'zeza@example.org', 0, 0, 1, 1, 1, 1, 1, 1, 1),
 (3, 'Vidora', 'Rezor', 'vidora@example.org', 0, 0, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO guidethemen (guidenr, themennr) VALUES (2, 1), (3, 1);
UPDATE gruppen SET email = 'sekretariat@example.org' WHERE zaehler = 10;
INSERT INTO gruppen (zaehler, institution, name, vorname, ansprechpartnervon, email) VALUES (12, 0, 'Berg', 'Anna', 10, 'berg@example.org');
INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, guidenr, teilnehmerzahl, gesplittetvon) VALUES
 (103, '2024-05-09 12:00', '2024-05-09 13:30', 1, 10, 2, 25, 100);
UPDATE fuehrungen SET guidenr = 2, honorar = 0, zuzahlendeteilnehmer = 25, ansprechpartnernr = 12, gesplittetvon = 100, raumbelegungszaehler = 51
 WHERE zaehler = 100;
INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (100, 51);
)SQL";

// What the clear buttons, the group page and the visitor page act on: every cleared field holds a
// value, the topic has a sub-topic, the tour a single visitor (the address Berg, with a mail).
const char *kFelddaten = R"SQL(
DELETE FROM unterthemen; DELETE FROM fuehrungeneinzelbesucher; DELETE FROM interesseanfuehrung; DELETE FROM guideanfragenabsagen;
DELETE FROM honorarmittel; DELETE FROM fuehrungenaltersstruktur;
INSERT INTO unterthemen (zaehler, titel, thema, preis, laenge, ausgeblendet) VALUES (1, 'Türme', 1, 5, 1.5, 0);
INSERT INTO honorarmittel (zaehler, honorarmittel) VALUES (1, 'Stiftung');
INSERT INTO fuehrungenaltersstruktur (zaehler, name) VALUES (1, 'Klasse 5 bis 7');
UPDATE fuehrungen SET kategorie = 'Schule', subthema = 1, gruppentyp = 'Gymnasium', gruppenbundesland = 'Berlin', GruppenBezirk = 'Mitte',
 honorarmittelzaehler = 1, fuehrungenaltersstruktur = 1 WHERE zaehler = 100;
UPDATE gruppen SET typ = 'Schule', aufmerksamdurch = 'Presse' WHERE zaehler = 10;
UPDATE gruppen SET email = 'ben.berg@example.org' WHERE zaehler = 11;
INSERT INTO fuehrungeneinzelbesucher (zaehler, fuehrung, gruppe, plaetze) VALUES (1, 100, 11, 2);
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

// A date field of a window as the user reaches it, and what reads it: a button that takes no
// focus, or the view that follows the field.
struct TLeser {
  std::unique_ptr<QWidget> fenster;
  QDateEdit *feld = nullptr;
  QString eingabe;  // as eintippen() types it
  QToolButton *knopf = nullptr;
  QKeySequence kuerzel;  // the button's shortcut, where it has one
  // The view follows the field: Tab or Enter alone shows what was typed, no button is needed.
  bool ansicht = false;
  std::function<QString()> gelesen;
};

// The ribbon page (a tab) a button stands on, and its tab widget; null for a button of no page.
QWidget *ribbonseite(QWidget *knopf, QTabWidget *&reiter) {
  for (QWidget *w = knopf; w && !w->isWindow(); w = w->parentWidget())
    if (auto *t = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr); t && t->indexOf(w) >= 0) {
      reiter = t;
      return w;
    }
  return nullptr;
}

// Brings the pages that hold a control to the front as the user does, the outer one first: a
// click on the tab of each page that is not in front.
void seitenKlicken(QWidget *w) {
  QList<std::pair<QTabWidget *, QWidget *>> seiten;
  for (QTabWidget *reiter = nullptr; w && !w->isWindow(); w = w->parentWidget())
    if (ribbonseite(w, reiter) == w)
      seiten.prepend({reiter, w});
  for (const auto &[reiter, seite] : seiten)
    if (reiter->currentWidget() != seite) {
      QTabBar *leiste = reiter->tabBar();
      QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->tabRect(reiter->indexOf(seite)).center());
    }
}

// Clicks the button as the user does: first the tab of its page when another page is in front.
void klicken(QToolButton *knopf) {
  seitenKlicken(knopf);
  QVERIFY(knopf->isVisible() && knopf->isEnabled());
  QVERIFY(knopf->focusPolicy() == Qt::NoFocus || !(knopf->focusPolicy() & Qt::ClickFocus));
  QTest::mouseMove(knopf);
  // A drop-down button opens its menu on the press; the menu is closed again unchosen.
  if (knopf->menu() && knopf->popupMode() == QToolButton::InstantPopup)
    QTimer::singleShot(0, [] {
      if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        m->close();
    });
  QTest::mouseClick(knopf, Qt::LeftButton);
}

// Clicks the check box of a grid cell as the user does.
void kaestchenKlicken(QTableView *grid, const QModelIndex &zelle) {
  QStyleOptionViewItem opt;
  opt.initFrom(grid->viewport());
  opt.rect = grid->visualRect(zelle);
  opt.features = QStyleOptionViewItem::HasCheckIndicator;
  const QRect kasten = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, grid);
  QTest::mouseMove(grid->viewport(), kasten.center());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, kasten.center());
}

// A double click on a grid cell as the user does it: press, release, the second press, release.
void doppelklicken(QTableView *grid, const QModelIndex &zelle) {
  const QPoint punkt = grid->visualRect(zelle).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, punkt);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, punkt);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, punkt);
}

// Notes every window and menu that opens (its title, else its kind) and closes it again
// unanswered: what an action opened shows in the list.
class TOeffnungszeuge : public QObject {
public:
  explicit TOeffnungszeuge(QStringList &liste) : m_liste(liste) { qApp->installEventFilter(this); }

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    auto *w = qobject_cast<QWidget *>(objekt);
    if (ereignis->type() != QEvent::Show || !w || !w->isWindow() || w->windowType() == Qt::ToolTip || qobject_cast<QMessageBox *>(w))
      return false;
    m_liste << (w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->windowTitle());
    if (auto *menue = qobject_cast<QMenu *>(w))
      QTimer::singleShot(0, menue, &QMenu::close);
    else if (auto *dialog = qobject_cast<QDialog *>(w))
      QTimer::singleShot(0, dialog, &QDialog::reject);
    else
      QTimer::singleShot(0, w, &QWidget::close);
    return false;
  }

private:
  QStringList &m_liste;
};

// The columns a row buffer holds otherwise than its snapshot; NULL counts as no.
QStringList geaenderteSpalten(const TDatensatz &zeile, const TDatensatz &vorher) {
  QStringList spalten;
  for (const TDatensatz::Aenderung &a : zeile.unterschiede(vorher))
    if (!((a.alt.isNull() && a.neu.toString() == "0") || (a.neu.isNull() && a.alt.toString() == "0") ||
          (a.alt.isNull() && a.neu.typeId() == QMetaType::Bool && !a.neu.toBool()) ||
          (a.neu.isNull() && a.alt.typeId() == QMetaType::Bool && !a.alt.toBool())))
      spalten << a.spalte;
  return spalten;
}

// What a form shows, control by control: the texts of its fields and boxes, its ticks, the ticks
// and texts of its grids, and which of them are shown.
QStringList formularstand(const QWidget *fenster) {
  QStringList stand;
  // Hidden itself, not only with a page that is not in front.
  const auto sichtbar = [](const QWidget *w) { return w->isHidden() ? QStringLiteral(" (verborgen)") : QString(); };
  for (const QLineEdit *e : fenster->findChildren<QLineEdit *>())
    stand << e->objectName() + ": " + e->text() + sichtbar(e);
  for (const QComboBox *c : fenster->findChildren<QComboBox *>())
    stand << c->objectName() + ": " + c->currentText() + sichtbar(c);
  for (const QAbstractButton *b : fenster->findChildren<QAbstractButton *>())
    if (b->isCheckable())
      stand << b->objectName() + QString(": %1").arg(b->isChecked()) + sichtbar(b);
  for (const TTMSFalkonGrid *g : fenster->findChildren<TTMSFalkonGrid *>())
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < g->ColCount(); ++c) {
        bool an = false;
        const bool kasten = g->HasCheckBox(c, r) && (g->GetCheckBoxState(c, r, an), true);
        stand << QString("%1 %2/%3: %4%5").arg(g->objectName()).arg(c).arg(r).arg(g->Cells(c, r)).arg(kasten ? QString(an ? " [x]" : " [ ]") : QString());
      }
  // A page brought to the front raises its widgets among their siblings.
  stand.sort();
  return stand;
}

QString datumstext(const QVariant &wert) { return wert.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")); }

// The "datum" column of a list, row by row.
template <class Liste>
QString datumsspalte(const Liste *grid) {
  QStringList z;
  for (int i = 0; i < grid->zeilenanzahl(); ++i)
    z << datumstext(grid->wert(i, "datum"));
  return z.join(", ");
}

// The keys of what a planner shows, in order.
QString schluessel(const QList<TPlanereintrag> &eintraege) {
  QStringList e;
  for (const TPlanereintrag &x : eintraege)
    e << x.schluessel;
  return e.join(", ");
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

  QStringList m_gereicht;  // what a print, the cross table or the info board was handed

  QString wert(const QString &sql) { return m_db.verbindung().einzelwert(sql).toString(); }

  // The windows whose buttons or views read a date field, each at its own size with its data.
  TLeser leserOeffnen(const QString &name) {
    TLeser l;
    const auto liste = [&l](const QString &eingabe, QDateEdit *TFuehrungsliste::*feld, QToolButton *TFuehrungsliste::*knopf) {
      auto *f = new TFuehrungsliste;
      f->sqlausfuehren = true;
      f->Zeitraum->setCurrentIndex(ZeitraumBenutzerdefiniert);
      f->zeitraumberechnen();
      f->Dateedit1->setDate(QDate(2024, 11, 1));
      f->Dateedit2->setDate(QDate(2024, 11, 30));
      l.fenster.reset(f);
      l.feld = f->*feld;
      l.eingabe = eingabe;
      l.knopf = f->*knopf;
      return f;
    };
    if (name == "Führungsliste, Lauf starten") {
      liste("Alles:05.11.2024", &TFuehrungsliste::Dateedit1, &TFuehrungsliste::Laufstartenknopf);
      l.gelesen = [this] { return wert("SELECT GROUP_CONCAT(zaehler ORDER BY zaehler) FROM fuehrungen WHERE exportiert IS NOT NULL"); };
    } else if (name == "Führungsliste, Matrix") {
      liste("Alles:14.11.2024", &TFuehrungsliste::Dateedit2, &TFuehrungsliste::Matrixknopf);
      l.gelesen = [this] { return m_gereicht.join(" | "); };
    } else if (name == "Führungsliste, Übersichtsliste") {
      TFuehrungsliste *f = liste("Alles:05.11.2024", &TFuehrungsliste::Dateedit1, &TFuehrungsliste::Laufstartenknopf);
      l.knopf = f->Druckknoepfe.at(3);  // "Übersichtsliste", "&Seitenansicht"
      l.gelesen = [this] { return m_gereicht.join(" | "); };
    } else if (name == "Führung, Drucken") {
      auto *f = new TFuehrungen(100);
      l.fenster.reset(f);
      l.feld = f->Dateedit1;
      l.eingabe = "Klick:18";
      l.knopf = f->Druckenbutton;
      l.kuerzel = QKeySequence(Qt::ALT | Qt::Key_D);  // "&Drucken"
      l.gelesen = [this] { return datumstext(m_db.verbindung().einzelwert("SELECT von FROM fuehrungen WHERE zaehler = 100")); };
    } else if (name == "Führung, Mailvorlagen") {
      auto *f = new TFuehrungen(100);
      l.fenster.reset(f);
      l.feld = f->Dateedit1;
      l.eingabe = "Klick:18";
      // Its menu of mail templates reads the tour as stored: the form stores it as the menu opens.
      l.knopf = f->Guides->Allemailbutton;
      l.gelesen = [this] { return datumstext(m_db.verbindung().einzelwert("SELECT von FROM fuehrungen WHERE zaehler = 100")); };
    } else if (name == "Kalender") {
      auto *f = new TTagesuebersicht;
      l.fenster.reset(f);
      l.feld = f->Dateedit1;
      l.eingabe = "Klick:9";
      l.knopf = f->Tagesbutton;
      l.ansicht = true;
      l.gelesen = [f] {
        return f->Plan->spaltentitel(0) + ": " + schluessel(f->Plan->eintraege());
      };
    } else if (name == "Historie") {
      auto *f = new TNutzerhistorienliste;
      f->Tabelle = "fuehrungen";
      f->Datensatz = "100";
      f->Zeitraumbox->setCurrentIndex(ZeitraumBenutzerdefiniert);
      f->Vonedit->setDate(QDate(2024, 5, 1));
      f->Bisedit->setDate(QDate(2024, 5, 31));
      f->sqlausfuehren(f->Vonedit->date(), f->Bisedit->date());
      l.fenster.reset(f);
      l.feld = f->Bisedit;
      l.eingabe = "Klick:14";
      l.knopf = f->Infoknopf;
      l.ansicht = true;
      l.gelesen = [f] { return datumsspalte(f->Grid); };
    } else if (name == "Statistikeingabe, von" || name == "Statistikeingabe, Datum") {
      auto *f = new TStatistikeingabe;
      f->Zeitraum->setCurrentIndex(ZeitraumBenutzerdefiniert);
      l.fenster.reset(f);
      l.knopf = f->AdvToolBarButton2;  // "aktualisieren"
      l.ansicht = true;
      if (name.endsWith("von")) {
        l.feld = f->Dateedit1;
        l.eingabe = "Alles:10.05.2024";
        l.gelesen = [f] { return datumsspalte(f->Grid); };
      } else {
        l.feld = f->Dateedit3;
        l.eingabe = "Klick:20";
        l.gelesen = [this] { return datumstext(m_db.verbindung().einzelwert("SELECT datum FROM statistikeingaben WHERE zaehler = 1")); };
      }
    } else if (name == "Erinnerungen") {
      auto *f = new TErinnerungen;
      f->Zeitraumbox->setCurrentIndex(ZeitraumBenutzerdefiniert);
      f->Vonedit->setDate(QDate(2024, 5, 8));
      f->Bisedit->setDate(QDate(2024, 5, 10));
      f->fuellen(f->Vonedit->date(), f->Bisedit->date());
      l.fenster.reset(f);
      l.feld = f->Bisedit;
      l.eingabe = "Klick:25";
      l.knopf = f->Infoknopf;
      l.ansicht = true;
      l.gelesen = [f] {
        QStringList z;
        for (int r = 1; r < f->Grid->RowCount(); ++r)
          z << f->Grid->Cells(TErinnerungen::SpalteFaelligkeit, r);
        return z.join(", ");
      };
    } else if (name == "Raumplanung") {
      auto *f = new TRaumplanung;
      l.fenster.reset(f);
      l.feld = f->Dateedit1;
      l.eingabe = "Klick:9";
      l.knopf = f->Infoknopf;
      l.ansicht = true;
      l.gelesen = [f] {
        return f->Planer->tag().toString("dd.MM.yyyy") + ": " + schluessel(f->Planer->eintraege());
      };
    } else if (name == "Planung") {
      auto *f = new TPlanung;
      l.fenster.reset(f);
      l.feld = f->Dateedit1;
      l.eingabe = "Klick:10";
      // The day before the one the field shows.
      l.knopf = f->minustagbutton;
      l.gelesen = [f] {
        return f->Dateedit1->date().toString("dd.MM.yyyy") + ": " + schluessel(f->Plan->eintraege());
      };
    } else if (name == "Aktivitäten") {
      auto *f = new Taktivitaetsplanung;
      l.fenster.reset(f);
      l.feld = f->Dateedit1;
      l.eingabe = "Klick:9";
      l.knopf = f->tagesbutton;
      l.gelesen = [f] {
        return f->Plan->spaltentitel(0) + ": " + schluessel(f->Plan->eintraege());
      };
    } else if (name == "Guidezeiten") {
      auto *f = new Tguidezeitdetail;
      f->Guidezaehler = 1;
      f->sqlausfuehren();
      l.fenster.reset(f);
      // The absence's last day: stored as the field is left, so the list read again shows it.
      l.feld = f->DateTimePickerende;
      l.eingabe = "Klick:10";
      l.knopf = f->Aktualisierenknopf;
      l.ansicht = true;
      l.gelesen = [f] { return f->Grid->zellentext(1, 0); };
    } else if (name == "Raumbelegungsliste") {
      auto *f = new TRaumplanungsliste;
      f->sqlausfuehren = true;
      f->Zeitraum->setCurrentIndex(ZeitraumBenutzerdefiniert);
      f->Dateedit1->setDate(QDate(2024, 5, 1));
      f->Dateedit2->setDate(QDate(2024, 5, 31));
      f->aktualisieren();
      l.fenster.reset(f);
      l.feld = f->Dateedit1;
      l.eingabe = "Alles:06.05.2024";
      l.knopf = f->Aktualisierenknopf;
      l.gelesen = [f] {
        QStringList z;
        for (int i = 0; i < f->Grid->zeilenanzahl(); ++i)
          z << f->Grid->wert(i, "zaehler").toString();
        return z.join(", ");
      };
    }
    return l;
  }


  // A window with a date or time field as the user reaches it, a text its field refuses, and
  // what the window stores or acts on, read back after each way out.
  struct TWegefenster {
    std::unique_ptr<QWidget> fenster;
    QWidget *feld = nullptr;  // a date field or a time box
    QString eingabe;          // as eintippen() types it
    QString meldung;          // what refuses it
    std::function<QString()> gehandelt;
  };

  // Message boxes from here on take the focus from the field while they are shown and give it
  // back, as a real one does: leaving the field for the box refuses nothing a second time. The
  // usual answers come back when the guard goes.
  [[nodiscard]] static auto kastenNimmtFokus() {
    auto imKasten = std::make_shared<bool>(false);
    Meldungen::beantworterSetzen([imKasten](const Meldungsanfrage &a) {
      if (QWidget *f = QApplication::focusWidget(); f && !*imKasten) {
        const QScopedValueRollback<bool> kasten(*imKasten, true);
        QFocusEvent aus(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(f, &aus);
        QFocusEvent ein(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(f, &ein);
      }
      return a.art == Meldungsart::Frage ? Antwort::Ja : Antwort::Ok;
    });
    return qScopeGuard(
        [] { Meldungen::beantworterSetzen([](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? Antwort::Ja : Antwort::Ok; }); });
  }

  // Types the refused text into the window's field as the user does; the field keeps the focus.
  static void eingeben(const TWegefenster &w) {
    if (auto *datumsfeld = qobject_cast<QDateTimeEdit *>(w.feld)) {
      eintippen(datumsfeld, w.eingabe);
    } else {
      QLineEdit *zeile = qobject_cast<QComboBox *>(w.feld)->lineEdit();
      QTest::mouseClick(zeile, Qt::LeftButton);
      QTest::keyClick(zeile, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(zeile, w.eingabe);
    }
    QWidget *fokus = QApplication::focusWidget();
    QVERIFY(fokus && (fokus == w.feld || w.feld->isAncestorOf(fokus)));
  }

  TWegefenster wegefensterOeffnen(const QString &name) {
    TWegefenster w;
    w.eingabe = "Alles:31.12.202";
    w.meldung = kKeinDatum;
    const auto zeile = [this](const QString &sql) { return [this, sql] { return wert(sql); }; };
    w.gehandelt = [] { return QString(); };
    // A time box refuses a time that is none.
    const auto zeitbox = [&w](QComboBox *box) {
      w.feld = box;
      w.eingabe = "25:00";
      w.meldung = kKeineUhrzeit;
    };
    // A dialog tells by abbruch whether it took its value.
    const auto dialog = [&w](auto *f, QDateEdit *feld) {
      w.feld = feld;
      w.gehandelt = [f] { return QString("abbruch %1").arg(f->abbruch); };
      w.fenster.reset(f);
    };
    if (name == "Zeitraum") {
      auto *f = new TZeitraum;
      dialog(f, f->Endeedit);
    } else if (name == "Umbuchung" || name == "Umbuchung, Zeit") {
      // As the planners open it: the time box shows the booking's start.
      auto *f = new TUmbuchung;
      Uhrzeitlistefuellen(f->zeitbox, false, QDateTime(QDate(2024, 5, 9), QTime(10, 0)));
      dialog(f, f->Dateedit1);
      if (name.endsWith("Zeit")) {
        zeitbox(f->zeitbox);
        w.gehandelt = [f] {
          return QString("abbruch %1, %2").arg(f->abbruch).arg(f->neuerBeginn().value_or(QDateTime()).toString("dd.MM.yyyy hh:mm"));
        };
      }
    } else if (name == "Serie" || name.startsWith("Serie, ")) {
      auto *f = new TTerminserie;
      f->Dateedit1->setDate(QDate(2024, 5, 1));
      f->Dateedit2->setDate(QDate(2024, 5, 31));
      w.feld = f->Dateedit2;
      w.gehandelt = [f] { return QString("abbruch %1, %2 Termine").arg(f->abbruch).arg(f->zeiten.size()); };
      // A tour's series: its times in the boxes.
      if (name.contains("zeit")) {
        f->Fuehrungszeitensetzen(QDateTime(QDate(2024, 5, 9), QTime(10, 0)), QDateTime(QDate(2024, 5, 9), QTime(11, 30)));
        zeitbox(name.endsWith("Beginnzeit") ? f->beginnzeitbox : f->endezeitbox);
        w.gehandelt = [f] {
          const auto zeit = [](const std::optional<QTime> &z) { return z ? z->toString("hh:mm") : QString("-"); };
          return QString("abbruch %1, %2 bis %3").arg(f->abbruch).arg(zeit(f->beginn()), zeit(f->ende()));
        };
      }
      w.fenster.reset(f);
    } else if (name == "Führung" || name.startsWith("Führung, ")) {
      auto *f = new TFuehrungen(100);
      w.feld = f->Dateedit1;
      if (name.endsWith("Beginnzeit"))
        zeitbox(f->beginnzeitbox);
      else if (name.endsWith("Endezeit"))
        zeitbox(f->endezeitbox);
      // The tour with what its actions write (guide, status, series, room, stamps, copies, room
      // bookings, history, mails) and what they opened.
      w.gehandelt = [this] {
        return wert("SELECT CONCAT_WS(' | ', von, bis, IFNULL(ankunft, '-'), IFNULL(guidenr, '-'), IFNULL(storno, '-'), IFNULL(sab, '-'), "
                    "IFNULL(raumbelegungszaehler, '-'), IFNULL(letzteaenderung, '-'), IFNULL(letzteaenderungvon, '-'), "
                    "(SELECT COUNT(*) FROM fuehrungen), (SELECT COUNT(*) FROM raumbelegungen), (SELECT COUNT(*) FROM nutzerhistorie), "
                    "(SELECT COUNT(*) FROM dokumentegesendet), "
                    // group and contact, the cleared fields, the group's own, and what the pages' ticks and buttons write
                    "IFNULL(gruppennr, '-'), IFNULL(ansprechpartnernr, '-'), IFNULL(kategorie, '-'), IFNULL(subthema, '-'), "
                    "IFNULL(gruppentyp, '-'), IFNULL(gruppenbundesland, '-'), IFNULL(GruppenBezirk, '-'), IFNULL(honorarmittelzaehler, '-'), "
                    "IFNULL(fuehrungenaltersstruktur, '-'), "
                    "(SELECT CONCAT_WS('/', IFNULL(typ, '-'), IFNULL(aufmerksamdurch, '-'), IFNULL(letzteaenderung, '-')) FROM gruppen "
                    " WHERE zaehler = 10), (SELECT COUNT(*) FROM gruppen), (SELECT COUNT(*) FROM guidefuehrungen), "
                    "(SELECT COUNT(*) FROM guideanfragenabsagen), (SELECT COUNT(*) FROM interesseanfuehrung), "
                    "(SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('/', zaehler, plaetze, IFNULL(bestaetigtam, '-'))), '-') FROM fuehrungeneinzelbesucher)) "
                    "FROM fuehrungen WHERE zaehler = 100") +
               " | " + m_gereicht.join(", ");
      };
      w.fenster.reset(f);
    } else if (name == "Aktivität" || name == "Aktivität, Ende vor Beginn") {
      auto *f = new TAktivitaeten(7);
      w.feld = f->Beginn;
      w.eingabe = "Alles:31.12.202 14:30";
      if (name.endsWith("vor Beginn")) {
        w.feld = f->Ende;
        w.eingabe = "Alles:09.05.2024 09:00";
        w.meldung = "Das Ende liegt vor dem Beginn der Aktivität.";
      }
      w.gehandelt = zeile("SELECT CONCAT_WS(' | ', beginn, ende, letzteaenderung) FROM aktivitaeten WHERE zaehler = 7");
      w.fenster.reset(f);
    } else if (name == "Raumbelegung" || name.startsWith("Raumbelegung, ")) {
      auto *f = new TRaumbelegungen(nullptr, 51);
      w.feld = f->Vonfeld;
      if (name.endsWith("Beginnzeit"))
        zeitbox(f->beginnzeitbox);
      // An end before the start: 09:00 before 10:00, or the day before.
      if (name.endsWith("vor Beginn")) {
        w.feld = name.contains("Endezeit") ? static_cast<QWidget *>(f->endezeitbox) : f->Bisfeld;
        w.eingabe = w.feld == f->Bisfeld ? "Alles:08.05.2024" : "09:00";
        w.meldung = "Das Ende liegt vor dem Beginn der Raumbelegung.";
      }
      w.gehandelt = zeile("SELECT CONCAT_WS(' | ', von, bis) FROM raumbelegungen WHERE zaehler = 51");
      w.fenster.reset(f);
    } else if (name == "Raum") {
      auto *f = new Traeume;
      f->raumZeigen(1);
      w.feld = f->Nichtvonfeld;
      w.gehandelt = zeile("SELECT CONCAT_WS(' | ', nichtverfuegbarvon, nichtverfuegbarbis, 'Raum') FROM raeume WHERE zaehler = 1");
      w.fenster.reset(f);
    } else if (name == "Thema") {
      auto *f = new TThemenliste;
      w.feld = f->editor("nichtverfuegbarvon");
      w.gehandelt = zeile("SELECT CONCAT_WS(' | ', nichtverfuegbarvon, nichtverfuegbarbis, thema) FROM themen WHERE zaehler = 1");
      w.fenster.reset(f);
    } else if (name.startsWith("Guidezeiten, ")) {
      // The absence of a few hours, once or every Thursday, and a second one to turn to in the list.
      const bool woechentlich = name.contains("wöchentlich");
      if (!m_db.sqlLaden(QString(woechentlich ? "UPDATE guidezeiten SET wiederholend = 1, ganztaegig = 0, wochentag = 'Donnerstag',"
                                                " wochentagbeginn = '10:00', wochentagende = '12:00' WHERE zaehler = 60;"
                                              : "UPDATE guidezeiten SET ganztaegig = 0, beginn = '2024-05-03 10:00', ende = '2024-05-03 12:00'"
                                                " WHERE zaehler = 60;") +
                         "INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, ganztaegig, beginn, ende) VALUES"
                         " (61, 1, 0, 1, '2024-05-20 00:00', '2024-05-20 23:45');"))
        return w;
      auto *f = new Tguidezeitdetail;
      f->Guidezaehler = 1;
      f->sqlausfuehren();
      if (name == "Guidezeiten, Ende vor Beginn")
        w.feld = f->DateTimePickerende;
      else
        zeitbox(woechentlich ? (name.endsWith("vor Beginn") ? f->ComboBox3 : f->ComboBox2)
                             : name.contains("Endezeit") ? f->endezeitbox : f->beginnzeitbox);
      // An end before the start: the day before, or 09:00 before 10:00.
      if (name.endsWith("vor Beginn")) {
        w.eingabe = w.feld == f->DateTimePickerende ? "Alles:02.05.2024" : "09:00";
        w.meldung = "Das Ende liegt vor dem Beginn der Abwesenheit.";
      }
      w.gehandelt = zeile("SELECT CONCAT_WS(' | ', beginn, ende, wochentagbeginn, wochentagende) FROM guidezeiten WHERE zaehler = 60");
      w.fenster.reset(f);
    } else if (name == "Anwesenheit" || name.startsWith("Anwesenheit, ")) {
      // The presence ends on the day it begins for a time before its start, and a second one to
      // turn to in the list.
      if (!m_db.sqlLaden(QString(name.endsWith("Endezeit vor Beginn") ? "UPDATE guideverfuegbarkeit SET datumende = '2024-05-15 18:00'"
                                                                         " WHERE zaehler = 70;"
                                                                       : "") +
                         "INSERT INTO guideverfuegbarkeit (zaehler, guidezaehler, datumbegin, datumende) VALUES"
                         " (71, 1, '2024-05-25 08:00', '2024-05-25 18:00');"))
        return w;
      auto *f = new TGuideanwesendzeiten;
      f->Guidezaehler = 1;
      f->lesen();
      w.feld = f->Beginnfeld;
      if (name.endsWith("Beginnzeit"))
        zeitbox(f->beginnzeitbox);
      else if (name.contains("Endezeit"))
        zeitbox(f->endezeitbox);
      else if (name.endsWith("vor Beginn"))
        w.feld = f->Endefeld;
      if (name.endsWith("vor Beginn")) {
        w.eingabe = w.feld == f->Endefeld ? "Alles:14.05.2024" : "07:00";
        w.meldung = "Das Ende liegt vor dem Beginn der Anwesenheit.";
      }
      w.gehandelt = zeile("SELECT CONCAT_WS(' | ', datumbegin, datumende) FROM guideverfuegbarkeit WHERE zaehler = 70");
      w.fenster.reset(f);
    } else if (name == "Infoforum") {
      auto *f = new TInfoforum;
      f->Zeitraumbox->setCurrentIndex(ZeitraumBenutzerdefiniert);
      w.feld = f->Vonedit;
      w.gehandelt = zeile("SELECT CONCAT_WS(' | ', bemerkungen, letzteaenderung) FROM infos WHERE zaehler = 5");
      w.fenster.reset(f);
    } else if (name == "Reservierungen") {
      auto *f = new TReservierung;
      f->Zeitraumbox->setCurrentIndex(ZeitraumBenutzerdefiniert);
      w.feld = f->Vonedit;
      w.fenster.reset(f);
    } else {
      // The windows whose buttons or views read a date field.
      TLeser l = leserOeffnen(name == "Führungsliste" ? "Führungsliste, Lauf starten" : name.startsWith("Statistikeingabe") ? "Statistikeingabe, Datum" : name);
      w.fenster = std::move(l.fenster);
      w.feld = l.feld;
      if (name == "Guidezeiten")
        w.gehandelt = zeile("SELECT CONCAT_WS(' | ', beginn, ende) FROM guidezeiten WHERE zaehler = 60");
      else if (name == "Statistikeingabe")
        w.gehandelt = zeile("SELECT CONCAT_WS(' | ', datum, besucheranzahl) FROM statistikeingaben WHERE zaehler = 1");
    }
    if (name == "Statistikeingabe, Uhrzeit") {
      auto *f = static_cast<TStatistikeingabe *>(w.fenster.get());
      zeitbox(f->zeitbox);
      // "hinzufügen" stores the page before it adds today's entries.
      w.gehandelt = zeile("SELECT CONCAT_WS(' | ', datum, besucheranzahl, (SELECT COUNT(*) FROM statistikeingaben))"
                          " FROM statistikeingaben WHERE zaehler = 1");
    }
    return w;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Uhr::setzen(Wandzeit(kHeute, QTime(8, 0)));
    Anmeldungerfolgreich = true;
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? Antwort::Ja : Antwort::Ok; });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    TListenfenster::infoAnzeigenSetzen({});
    TFuehrungsliste::Statistikfenstersetzen({});
    Tdruckformulare::ausgabeSetzen({});
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    Programmordnersetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Abteilungsrechtesetzen();
    Konfig.warnungenbeimloeschenanzeigen = true;
    Meldungen::gezeigtLeeren();
    m_gereicht.clear();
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
    // A date refused takes the focus back, its date selected: what is typed next replaces it.
    QCOMPARE(feld->hasFocus(), erwartet == vorher);
    QCOMPARE(feld->findChild<QLineEdit *>()->selectedText(), erwartet == vorher ? feld->text() : QString());
    QCOMPARE(feld->date(), erwartet);
    QCOMPARE(feld->text(), erwartet.toString("dd.MM.yyyy"));
    QCOMPARE(gemeldet, erwartet == vorher ? QList<QDate>() : QList<QDate>{erwartet});
    const QStringList meldungen = Meldungen::gezeigt();
    QCOMPARE(meldungen.contains(kKeinDatum), erwartet == vorher);
    if (auto *f = qobject_cast<TFuehrungen *>(w.get())) {
      QCOMPARE(f->Fuehrung.alsDatumZeit("von"), Wandzeit(erwartet, QTime(10, 0)));
      // One question for the one date taken.
      QCOMPARE(meldungen.filter("verschieben?").size(), erwartet == vorher ? 0 : 1);
    }
    w->hide();
  }

  // Every window with a date or time field, a text its field refuses typed in, and each way out
  // of it. A way out that acts on the field (Enter, the button that takes the value, and Escape,
  // the window's close and "schließen" where they store) stops after the one message: the window
  // stays, the field shows its value as before and nothing is stored or acted on. A way out that
  // only throws away (a dialog's cancel, Escape and close of a dialog or a list whose dates only
  // choose what it shows) goes at once and says nothing of the text.
  void wegeHinaus_data() {
    QTest::addColumn<QString>("fenster");
    QTest::addColumn<QString>("weg");
    QTest::addColumn<bool>("haelt");
    QTest::addColumn<bool>("berlin");
    const auto zeilen = [](const char *fenster, const QStringList &halten, const QStringList &verwerfen, bool berlin = false) {
      const char *zone = berlin ? ", Berlin" : "";
      for (const QString &weg : halten)
        QTest::addRow("%s, %s%s", fenster, qPrintable(weg), zone) << QString::fromUtf8(fenster) << weg << true << berlin;
      for (const QString &weg : verwerfen)
        QTest::addRow("%s, %s%s", fenster, qPrintable(weg), zone) << QString::fromUtf8(fenster) << weg << false << berlin;
    };
    // Dialogs whose cancel stores nothing.
    zeilen("Zeitraum", {"Enter", "&OK"}, {"Escape", "Schließkreuz", "&Abbrechen"});
    zeilen("Umbuchung", {"Enter", "&OK"}, {"Escape", "Schließkreuz", "&Abbruch"});
    zeilen("Serie", {"Enter", "&Eintragen"}, {"Escape", "Schließkreuz", "&Abbrechen"});
    // Their time boxes alike.
    zeilen("Umbuchung, Zeit", {"Tab", "Enter", "&OK"}, {"Escape", "Schließkreuz", "&Abbruch"});
    zeilen("Serie, Beginnzeit", {"Tab", "Enter", "&Eintragen"}, {"Escape", "Schließkreuz", "&Abbrechen"});
    // Editors: every way out stores.
    for (const char *fenster : {"Führung", "Aktivität", "Raumbelegung", "Raum", "Thema", "Guidezeiten", "Anwesenheit", "Statistikeingabe",
                                "Infoforum"})
      zeilen(fenster, {"Enter", "Escape", "Schließkreuz", "schließen"}, {});
    // Time boxes: Tab and Enter end the typing, and the text is refused there, whether or not the
    // window reads the box before it closes.
    for (const char *fenster : {"Führung, Beginnzeit", "Führung, Endezeit", "Raumbelegung, Beginnzeit", "Guidezeiten, Beginnzeit",
                                "Guidezeiten, Endezeit", "Guidezeiten, wöchentlich", "Anwesenheit, Beginnzeit", "Anwesenheit, Endezeit"})
      zeilen(fenster, {"Tab", "Enter", "Escape", "Schließkreuz", "schließen"}, {});
    // Its buttons store the entry page before they reload or add.
    zeilen("Statistikeingabe, Uhrzeit", {"Escape", "Schließkreuz", "schließen", "aktualisieren", "&hinzufügen"}, {});
    // Lists and planners: the dates choose what is shown.
    for (const char *fenster : {"Führungsliste", "Kalender", "Historie", "Erinnerungen", "Reservierungen", "Raumplanung", "Planung",
                                "Aktivitäten", "Raumbelegungsliste"})
      zeilen(fenster, {"Enter"}, {"Escape", "Schließkreuz", "schließen"});
    // An end typed before its start is refused with the window's message by every way that takes
    // it, leaving the field and turning to another row of the list among them; on a German
    // machine's clock too.
    for (const bool berlin : {false, true}) {
      for (const char *fenster : {"Guidezeiten, Ende vor Beginn", "Anwesenheit, Ende vor Beginn"})
        zeilen(fenster, {"Tab", "Enter", "Escape", "Schließkreuz", "schließen", "Zeile"}, {}, berlin);
      for (const char *fenster : {"Guidezeiten, Endezeit vor Beginn", "Guidezeiten, wöchentlich Ende vor Beginn",
                                  "Anwesenheit, Endezeit vor Beginn"})
        zeilen(fenster, {"Tab", "Escape", "Schließkreuz", "schließen", "Zeile"}, {}, berlin);
      zeilen("Aktivität, Ende vor Beginn", {"Tab", "Enter", "Escape", "Schließkreuz", "schließen"}, {}, berlin);
      for (const char *fenster : {"Raumbelegung, Ende vor Beginn", "Raumbelegung, Endezeit vor Beginn"})
        zeilen(fenster, {"Tab", "Enter", "Escape", "Schließkreuz", "schließen"}, {}, berlin);
    }
  }
  void wegeHinaus() {
    QFETCH(QString, fenster);
    QFETCH(QString, weg);
    QFETCH(bool, haelt);
    QFETCH(bool, berlin);
    TESTDATENBANK(m_db);
    std::optional<TBerlinerzeit> zone;
    if (berlin) {
      zone.emplace();
      QVERIFY2(TBerlinerzeit::vorhanden(), "Die Zeitzone Europe/Berlin fehlt (tzdata).");
    }
    QVERIFY(m_db.sqlLaden(kZeitraumdaten));
    QVERIFY(m_db.sqlLaden(kWegedaten));
    TListenfenster::infoAnzeigenSetzen([](QWidget *) {});
    TWegefenster w = wegefensterOeffnen(fenster);
    QVERIFY(w.fenster && w.feld);
    w.fenster->show();
    QVERIFY(QTest::qWaitForWindowActive(w.fenster.get()));
    seiteZeigen(w.feld);
    QVERIFY2(w.feld->isVisible() && w.feld->isEnabled(), qPrintable(fenster));
    QAbstractButton *knopf = nullptr;
    if (weg != "Enter" && weg != "Escape" && weg != "Schließkreuz" && weg != "Tab" && weg != "Zeile") {
      for (QAbstractButton *b : w.fenster->findChildren<QAbstractButton *>())
        if (b->text() == weg && b->isVisible())
          knopf = b;
      QVERIFY2(knopf && knopf->isEnabled(), qPrintable(weg));
    }
    auto *datumsfeld = qobject_cast<QDateTimeEdit *>(w.feld);
    auto *zeitbox = qobject_cast<QComboBox *>(w.feld);
    const QString vorher = datumsfeld ? datumsfeld->text() : zeitbox->currentText();
    // A time box offers its list as before (the guide's presence: the shift hours).
    const auto liste = [zeitbox] {
      QStringList l;
      for (int i = 0; zeitbox && i < zeitbox->count(); ++i)
        l << zeitbox->itemText(i);
      return l;
    };
    const QStringList listeVorher = liste();
    const QString gehandelt = w.gehandelt();
    Meldungen::gezeigtLeeren();
    const auto kasten = kastenNimmtFokus();
    eingeben(w);
    if (QTest::currentTestFailed())
      return;
    QWidget *fokus = QApplication::focusWidget();
    if (weg == "Enter") {
      QTest::keyClick(fokus, Qt::Key_Return);
    } else if (weg == "Tab") {
      QTest::keyClick(fokus, Qt::Key_Tab);
    } else if (weg == "Zeile") {
      // A click on the other row of the list.
      auto *grid = w.fenster->findChild<TTMSDBFalkonGrid *>("Grid");
      QVERIFY(grid && grid->zeilenanzahl() == 2);
      const QModelIndex andere = grid->model()->index(1 - grid->aktuelleZeile(), 1);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(andere).center());
    } else if (weg == "Escape") {
      QTest::keyClick(fokus, Qt::Key_Escape);
    } else if (weg == "Schließkreuz") {
      w.fenster->close();
    } else {
      QTest::mouseMove(knopf);
      QTest::mouseClick(knopf, Qt::LeftButton);
    }
    QTest::qWait(0);

    const QString bericht = fenster + ": " + Meldungen::gezeigt().join(" | ");
    QCOMPARE(w.gehandelt(), gehandelt);
    if (haelt) {
      QVERIFY2(w.fenster->isVisible(), qPrintable(bericht));
      QCOMPARE(Meldungen::gezeigt(), QStringList{w.meldung});
      QCOMPARE(datumsfeld ? datumsfeld->text() : zeitbox->currentText(), vorher);
      QCOMPARE(liste(), listeVorher);
      // What is typed next goes into the field that was refused.
      if (weg == "Enter" || weg == "Tab") {
        QCOMPARE(QApplication::focusWidget(), fokus);
        const QLineEdit *zeile = datumsfeld ? datumsfeld->findChild<QLineEdit *>() : zeitbox->lineEdit();
        QVERIFY(zeile);
        QCOMPARE(zeile->selectedText(), zeile->text());
      }
      w.fenster->hide();
    } else {
      QVERIFY2(!w.fenster->isVisible(), qPrintable(bericht));
      QCOMPARE(Meldungen::gezeigt(), QStringList());
    }
  }

  // The day shown beside an empty end, or beside the end of a row just added, is the start's day:
  // an end time typed lies on it, an end day typed beside an empty time is taken at midnight, and
  // the end of a row just added follows a start typed on another day. What ends before its start
  // is refused. The activity shows its empty end empty.
  void endeAmTagDesBeginns_data() {
    QTest::addColumn<QString>("fenster");
    QTest::addColumn<bool>("neu");            // the row "hinzufügen" adds, else the stored one with an empty end
    QTest::addColumn<QString>("feld");        // "Beginn", "Ende" (the date field) or "Endezeit"
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("tag");         // what the end's date field shows first
    QTest::addColumn<QString>("gespeichert"); // start | end as stored ("-" for none)
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<bool>("berlin");
    for (const bool berlin : {false, true}) {
      const auto zeile = [berlin](const char *name, const QString &fenster, bool neu, const QString &feld, const QString &eingabe,
                                  const QString &tag, const QString &gespeichert, const QString &meldung = {}) {
        QTest::addRow("%s%s", name, berlin ? ", Berlin" : "") << fenster << neu << feld << eingabe << tag << gespeichert << meldung << berlin;
      };
      zeile("Anwesenheit, neu, später begonnen", "Anwesenheit", true, "Beginn", "23.05.2024", "08.05.2024",
            "2024-05-23 00:00:00 | 2024-05-23 23:45:00");
      zeile("Anwesenheit, neu, früher begonnen", "Anwesenheit", true, "Beginn", "01.05.2024", "08.05.2024",
            "2024-05-01 00:00:00 | 2024-05-01 23:45:00");
      zeile("Anwesenheit, Ende leer, Uhrzeit", "Anwesenheit", false, "Endezeit", "17:00", "15.05.2024",
            "2024-05-15 09:00:00 | 2024-05-15 17:00:00");
      zeile("Anwesenheit, Ende leer, nächster Tag", "Anwesenheit", false, "Ende", "16.05.2024", "15.05.2024",
            "2024-05-15 09:00:00 | 2024-05-16 00:00:00");
      zeile("Anwesenheit, Ende leer, Vortag", "Anwesenheit", false, "Ende", "14.05.2024", "15.05.2024", "2024-05-15 09:00:00 | -",
            "Das Ende liegt vor dem Beginn der Anwesenheit.");
      zeile("Abwesenheit, neu, später begonnen", "Abwesenheit", true, "Beginn", "21.05.2024", "08.05.2024",
            "2024-05-21 00:00:00 | 2024-05-21 23:45:00");
      zeile("Abwesenheit, Ende leer, Uhrzeit", "Abwesenheit", false, "Endezeit", "17:00", "13.05.2024",
            "2024-05-13 09:00:00 | 2024-05-13 17:00:00");
      zeile("Raumbelegung, Ende leer, Uhrzeit", "Raumbelegung", false, "Endezeit", "17:00", "05.05.2024",
            "2024-05-05 10:00:00 | 2024-05-05 17:00:00");
      zeile("Aktivität, Ende leer", "Aktivität", false, "Ende", "09.05.2024 17:00", "", "2024-05-09 10:00:00 | 2024-05-09 17:00:00");
    }
  }
  void endeAmTagDesBeginns() {
    QFETCH(QString, fenster);
    QFETCH(bool, neu);
    QFETCH(QString, feld);
    QFETCH(QString, eingabe);
    QFETCH(QString, tag);
    QFETCH(QString, gespeichert);
    QFETCH(QString, meldung);
    QFETCH(bool, berlin);
    TESTDATENBANK(m_db);
    std::optional<TBerlinerzeit> zone;
    if (berlin) {
      zone.emplace();
      QVERIFY2(TBerlinerzeit::vorhanden(), "Die Zeitzone Europe/Berlin fehlt (tzdata).");
    }
    QVERIFY(m_db.sqlLaden(kZeitraumdaten));
    QVERIFY(m_db.sqlLaden(kWegedaten));
    QVERIFY(m_db.sqlLaden("UPDATE guideverfuegbarkeit SET datumbegin = '2024-05-15 09:00', datumende = NULL WHERE zaehler = 70;"
                          "UPDATE guidezeiten SET ganztaegig = 0, beginn = '2024-05-13 09:00', ende = NULL WHERE zaehler = 60;"
                          "UPDATE raumbelegungen SET bis = NULL WHERE zaehler = 50;"
                          "UPDATE aktivitaeten SET ende = NULL WHERE zaehler = 7;"));
    std::unique_ptr<QWidget> w;
    TGuidezeitfenster *guidezeiten = nullptr;
    QDateTimeEdit *beginn = nullptr, *ende = nullptr;
    QComboBox *endezeit = nullptr;
    QString sql;
    int schluessel = 0;
    if (fenster == "Anwesenheit") {
      auto *f = new TGuideanwesendzeiten;
      f->Guidezaehler = 1;
      f->lesen();
      guidezeiten = f;
      beginn = f->Beginnfeld;
      ende = f->Endefeld;
      endezeit = f->endezeitbox;
      sql = "SELECT CONCAT_WS(' | ', IFNULL(datumbegin, '-'), IFNULL(datumende, '-')) FROM guideverfuegbarkeit WHERE zaehler = %1";
    } else if (fenster == "Abwesenheit") {
      auto *f = new Tguidezeitdetail;
      f->Guidezaehler = 1;
      f->sqlausfuehren();
      guidezeiten = f;
      beginn = f->DateTimePickerbeginn;
      ende = f->DateTimePickerende;
      endezeit = f->endezeitbox;
      sql = "SELECT CONCAT_WS(' | ', IFNULL(beginn, '-'), IFNULL(ende, '-')) FROM guidezeiten WHERE zaehler = %1";
    } else if (fenster == "Raumbelegung") {
      auto *f = new TRaumbelegungen(nullptr, 50);
      w.reset(f);
      beginn = f->Vonfeld;
      ende = f->Bisfeld;
      endezeit = f->endezeitbox;
      schluessel = 50;
      sql = "SELECT CONCAT_WS(' | ', IFNULL(von, '-'), IFNULL(bis, '-')) FROM raumbelegungen WHERE zaehler = %1";
    } else {
      auto *f = new TAktivitaeten(7);
      w.reset(f);
      beginn = f->Beginn;
      ende = f->Ende;
      schluessel = 7;
      sql = "SELECT CONCAT_WS(' | ', IFNULL(beginn, '-'), IFNULL(ende, '-')) FROM aktivitaeten WHERE zaehler = %1";
    }
    if (guidezeiten)
      w.reset(guidezeiten);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    if (guidezeiten) {
      if (neu) {
        guidezeiten->Hinzufuegenknopf->click();
        // The absence just added, once: from today to today.
        if (auto *f = qobject_cast<Tguidezeitdetail *>(guidezeiten))
          f->RadioButton2->click();
      }
      schluessel = guidezeiten->aktuellerSchluessel();
    }
    QVERIFY(schluessel > 0);
    QCOMPARE(ende->text().trimmed(), tag);
    Meldungen::gezeigtLeeren();

    if (feld == "Endezeit") {
      QLineEdit *zeile = endezeit->lineEdit();
      QTest::mouseClick(zeile, Qt::LeftButton);
      QTest::keyClick(zeile, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(zeile, eingabe);
      QTest::keyClick(zeile, Qt::Key_Tab);
    } else {
      QDateTimeEdit *datumsfeld = feld == "Beginn" ? beginn : ende;
      eintippen(datumsfeld, "Alles:" + eingabe);
      if (QTest::currentTestFailed())
        return;
      QTest::keyClick(datumsfeld, Qt::Key_Tab);
    }
    w->close();
    QTRY_VERIFY2(!w->isVisible(), qPrintable(Meldungen::gezeigt().join(" | ")));
    QCOMPARE(Meldungen::gezeigt(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
    QCOMPARE(wert(sql.arg(schluessel)), gespeichert);
  }

  // A date field that gets the focus as its window opens, or back from the message that refused
  // what was typed, holds its whole text selected: a whole date typed with keys replaces it.
  void ganzesDatumGetippt_data() {
    QTest::addColumn<QString>("fenster");
    QTest::addColumn<bool>("beimOeffnen");
    for (const char *fenster : {"Zeitraum", "Umbuchung"})
      QTest::addRow("%s, beim Öffnen", fenster) << fenster << true;
    for (const char *fenster : {"Zeitraum", "Umbuchung", "Serie", "Führung", "Aktivität", "Raumbelegung", "Raum", "Thema", "Infoforum",
                                "Statistikeingabe", "Guidezeiten", "Anwesenheit", "Führungsliste", "Kalender", "Historie", "Erinnerungen",
                                "Reservierungen", "Raumplanung", "Planung", "Aktivitäten", "Raumbelegungsliste"})
      QTest::addRow("%s, nach der Meldung", fenster) << fenster << false;
  }
  void ganzesDatumGetippt() {
    QFETCH(QString, fenster);
    QFETCH(bool, beimOeffnen);
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden(kZeitraumdaten));
    QVERIFY(m_db.sqlLaden(kWegedaten));
    TListenfenster::infoAnzeigenSetzen([](QWidget *) {});
    TWegefenster w = wegefensterOeffnen(fenster);
    QVERIFY(w.fenster);
    w.fenster->show();
    QVERIFY(QTest::qWaitForWindowActive(w.fenster.get()));
    // The field the window opens with, or the one its message refuses a text in.
    auto *feld = qobject_cast<QDateTimeEdit *>(beimOeffnen ? QApplication::focusWidget() : w.feld);
    QVERIFY(feld);
    const auto kasten = kastenNimmtFokus();
    Meldungen::gezeigtLeeren();
    if (!beimOeffnen) {
      seiteZeigen(feld);
      eintippen(feld, w.eingabe);
      if (QTest::currentTestFailed())
        return;
      QTest::keyClick(feld, Qt::Key_Return);
      QCOMPARE(Meldungen::gezeigt(), QStringList{w.meldung});
      QVERIFY(feld->hasFocus());
    }
    const bool mitZeit = feld->displayFormat().contains("hh");
    const QString ganz = mitZeit ? "19.12.2026 10:30" : "19.12.2026";
    QTest::keyClicks(feld, ganz);
    QCOMPARE(feld->findChild<QLineEdit *>()->text(), ganz);
    QTest::keyClick(feld, Qt::Key_Tab);
    QCOMPARE(feld->date(), QDate(2026, 12, 19));
    if (mitZeit)
      QCOMPARE(feld->time(), QTime(10, 30));
    w.fenster->hide();
  }

  // A time box that gets the focus from the keyboard (Tab), back from the message that refused
  // what was typed, or back from the question of a tour moved to another day, holds its whole
  // text selected: a time typed with keys replaces it ("10:30", not "10:0010:30"), and it is what
  // the window stores. After the refusal the focus is back in the refused box.
  void ganzeUhrzeitGetippt_data() {
    QTest::addColumn<QString>("fenster");
    QTest::addColumn<QString>("ankunft");
    QTest::addColumn<QString>("zeit");         // typed
    QTest::addColumn<QString>("gespeichert");  // what the window holds then, as its gehandelt() shows it
    const QList<std::tuple<const char *, const char *, const char *>> fenster{
        {"Führung, Beginnzeit", "10:30", "2024-05-09 10:30:00"},
        {"Führung, Endezeit", "11:45", "2024-05-09 11:45:00"},
        {"Raumbelegung, Beginnzeit", "10:30", "2024-05-09 10:30:00"},
        {"Guidezeiten, Beginnzeit", "10:30", "2024-05-03 10:30:00"},
        {"Guidezeiten, Endezeit", "11:45", "2024-05-03 11:45:00"},
        {"Guidezeiten, wöchentlich", "10:30", "10:30:00"},
        {"Anwesenheit, Beginnzeit", "08:30", "2024-05-15 08:30:00"},
        {"Anwesenheit, Endezeit", "17:45", "2026-12-31 17:45:00"},
        {"Statistikeingabe, Uhrzeit", "10:30", "2024-05-05 10:30:00"},
        {"Umbuchung, Zeit", "10:30", "abbruch 0, 08.05.2024 10:30"},
        {"Serie, Beginnzeit", "10:30", "abbruch 0, 10:30 bis 11:30"},
        {"Serie, Endezeit", "11:45", "abbruch 0, 10:00 bis 11:45"},
    };
    for (const auto &[name, zeit, gespeichert] : fenster)
      for (const char *ankunft : {"Tab", "nach der Meldung"})
        QTest::addRow("%s, %s", name, ankunft) << name << ankunft << zeit << gespeichert;
    // The tour moved to another day: the question comes as the date field is left for the start's time.
    QTest::addRow("Führung, Beginnzeit, nach der Frage") << "Führung, Beginnzeit" << "nach der Frage" << "10:30" << "2024-05-16 10:30:00";
  }
  void ganzeUhrzeitGetippt() {
    QFETCH(QString, fenster);
    QFETCH(QString, ankunft);
    QFETCH(QString, zeit);
    QFETCH(QString, gespeichert);
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden(kZeitraumdaten));
    QVERIFY(m_db.sqlLaden(kWegedaten));
    TWegefenster w = wegefensterOeffnen(fenster);
    auto *box = qobject_cast<QComboBox *>(w.feld);
    QVERIFY(w.fenster && box);
    w.fenster->show();
    QVERIFY(QTest::qWaitForWindowActive(w.fenster.get()));
    seiteZeigen(box);
    const auto kasten = kastenNimmtFokus();
    Meldungen::gezeigtLeeren();
    // The way the window takes what it holds: a dialog's button, an editor's close.
    QPushButton *ok = nullptr;
    for (QPushButton *b : w.fenster->findChildren<QPushButton *>())
      if (b->text() == "&OK" || b->text() == "&Eintragen")
        ok = b;
    const auto nehmen = [&] {
      if (ok)
        QTest::mouseClick(ok, Qt::LeftButton);
      else
        w.fenster->close();
      QTest::qWait(0);
    };
    const auto imFeld = [box] {
      QWidget *fokus = QApplication::focusWidget();
      return fokus && (fokus == box || box->isAncestorOf(fokus));
    };
    if (ankunft == "Tab") {
      // From the control before it in the Tab chain.
      box->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(box, Qt::Key_Tab, Qt::ShiftModifier);
      QVERIFY(!imFeld());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else if (ankunft == "nach der Meldung") {
      eingeben(w);
      if (QTest::currentTestFailed())
        return;
      nehmen();
      QVERIFY(w.fenster->isVisible());
      QCOMPARE(Meldungen::gezeigt(), QStringList{w.meldung});
    } else {
      auto *f = static_cast<TFuehrungen *>(w.fenster.get());
      // The start's day beside its time: Shift+Tab goes back to the time.
      eintippen(f->Dateedit1, "Alles:16.05.2024");
      QTest::keyClick(f->Dateedit1, Qt::Key_Tab, Qt::ShiftModifier);
      QCOMPARE(Meldungen::gezeigt().filter("verschieben?").size(), 1);
    }
    QVERIFY2(imFeld(), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("kein Fokus")));
    QTest::keyClicks(QApplication::focusWidget(), zeit);
    QCOMPARE(box->currentText(), zeit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Meldungen::gezeigtLeeren();
    nehmen();
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QVERIFY2(w.gehandelt().contains(gespeichert), qPrintable(w.gehandelt()));
    w.fenster->hide();
  }

  // Every action of the tour form, with a time the form refuses typed into "Endet um" (a start
  // and a date refused the same way once): the action stops after the one message, the box shows
  // the stored time again, the form shows what it showed and holds the tour as stored (no stamp,
  // no history row), and nothing is booked, created, deleted, opened, mailed, printed or copied.
  // The buttons of the tool bar and of every page, the clear buttons, the ticks, double clicks and
  // menus of the grids, the room notice's link and the group name left with a new name.
  void fuehrungsaktionen_data() {
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<bool>("echteMeldung");
    for (const char *aktion :
         {"gebucht", "keinen Guide zuweisen", "Guides", "neue Raumbelegung", "neue Raumbuchung hinzufügen", "gewählte Raumbuchung löschen",
          "Word", "PDF", "Excel", "Rechnung", "Textfelder", "&Drucken", "&Seitenansicht", "E-Mail an die Gruppe",
          "E-Mail an den Ansprechpartner", "E-Mail an den Guide", "E-Mail an alle Guides", "Teilnehmerdetails",
          "gesplittete Führung öffnen", "Serie", "Storno",
          // the group page
          "Gruppenliste", "Gruppen", "Gruppe in der Führung löschen", "Gruppendetails", "Ansprechpartnerdaten ändern",
          "neuen Ansprechpartner anlegen", "Ansprechpartner in der Führung löschen", "Typ-Feld leeren", "Aufmerksam-Feld leeren",
          "Gruppenname",
          // the clear buttons of the form
          "Kategorie leeren", "Subthema entfernen", "Altersstruktur leeren", "Schultyp leeren", "Bundesland leeren", "Bezirk leeren",
          "Honorarmittel leeren",
          // the tool bar
          "Webschnittstelle", "Historie", "Tag", "Woche", "Monat", "Planung", "Pflichtfelder", "über diese Software",
          "Anwenderhandbuch öffnen", "annehmen", "ablehnen", "Bemerkungen zum gewählten Thema",
          // guides, rooms, split parts, visitors, documents
          "Guidedaten bearbeiten", "Guide doppelt angeklickt", "zusätzlicher Guide", "Anfrage an den Guide", "Absage des Guides",
          "Rechnung des Guides", "Anfragetext des Guides", "gewählte Raumbuchung öffnen", "Raumbuchung doppelt angeklickt",
          "Raumhinweis öffnen", "Raumhinweis löschen", "gesplittete Führung löschen", "Einzelbesucher hinzufügen",
          "Einzelbesucher löschen", "Besucherliste drucken", "Besucherliste exportieren", "Einzelbesucher bestätigt",
          "Einzelbesucher doppelt angeklickt", "Anfrage an den Einzelbesucher", "Dokument doppelt angeklickt", "Dokumente mailen",
          "Dokumente löschen", "gesendetes Dokument doppelt angeklickt"})
      QTest::addRow("Endezeit, %s", aktion) << "Endezeit" << aktion << false;
    // Leaving the box for the grid refuses the start, or the date, at once: the click that left
    // it does not act, also while a real message box runs its own event loop.
    QTest::addRow("Beginnzeit, gebucht") << "Beginnzeit" << "gebucht" << false;
    QTest::addRow("Beginnzeit, gebucht, echte Meldung") << "Beginnzeit" << "gebucht" << true;
    QTest::addRow("Datum, gebucht") << "Datum" << "gebucht" << false;
    // An end typed before the start is refused the same way, with its own message.
    QTest::addRow("Endezeit vor dem Beginn, gebucht") << "Endezeit vor dem Beginn" << "gebucht" << false;
    QTest::addRow("Endezeit vor dem Beginn, neue Raumbelegung") << "Endezeit vor dem Beginn" << "neue Raumbelegung" << false;
    QTest::addRow("Endezeit vor dem Beginn, Gruppe in der Führung löschen")
        << "Endezeit vor dem Beginn" << "Gruppe in der Führung löschen" << false;
    QTest::addRow("Endezeit vor dem Beginn, Kategorie leeren") << "Endezeit vor dem Beginn" << "Kategorie leeren" << false;
  }
  void fuehrungsaktionen() {
    QFETCH(QString, feld);
    QFETCH(QString, aktion);
    QFETCH(bool, echteMeldung);
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden(kZeitraumdaten));
    QVERIFY(m_db.sqlLaden(kAktionsdaten));
    QVERIFY(m_db.sqlLaden(kFelddaten));
    // Every field with a clear button shown, documents in the tour's folder (one of them recorded
    // as sent), the manual in the template folder; a guide's own buttons for a guide.
    const TKonfig konfig = Konfig;
    const auto konfigZurueck = qScopeGuard([konfig] { Konfig = konfig; });
    Konfig.FuherungDetailszumgebuchtenGuideanzeigen = true;
    Konfig.FuehrungKategorieanzeigen = Konfig.FuehrungTypanzeigen = Konfig.FuehrungBezirkanzeigen = true;
    Konfig.FuehrungHonorarmittelanzeigen = Konfig.FuehrungGruppenAufmerksamanzeigen = true;
    if (aktion == "annehmen" || aktion == "ablehnen")
      Konfig.benutzerguidezaehler = 3;
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    QVERIFY(QDir(ordner.path()).mkpath("Dokumente") && QDir(ordner.path()).mkpath("Vorlagen/Handbücher"));
    const QString dokument = ordner.filePath("Dokumente/Bestätigung_100.docx");
    for (const QString &datei : {dokument, ordner.filePath("Vorlagen/Handbücher/Anwenderhandbuch Velmor Bildungsmodul.pdf")}) {
      QFile d(datei);
      QVERIFY(d.open(QIODevice::WriteOnly) && d.write("x") == 1);
    }
    Konfig.wordformularspeicherpfad = ordner.filePath("Dokumente");
    Konfig.Worddokumenteinordnernabspeichern = false;
    Konfig.zentralervorlagenpfad = ordner.filePath("Vorlagen");
    QVERIFY(m_db.verbindung().aendern("INSERT INTO dokumentegesendet (gesendetam, dateiname, dateityp, fuehrung) VALUES (?, ?, 'Datei', 100)",
                                      {QDateTime(kHeute, QTime(7, 0)), dokument}) == 1);
    // What the actions start, each in place of its window, program or print.
    Raumplanungsfenstersetzen([this](QWidget *, const TRaumplanungsauftrag &) {
      m_gereicht << "Raumplanung";
      return -1;
    });
    TFuehrungen::TAnschluesse fenster;
    fenster.Guideliste = [this](QWidget *, int guide) { m_gereicht << QString("Guideliste %1").arg(guide); };
    fenster.Raumbelegung = [this](QWidget *, int buchung) { m_gereicht << QString("Raumbelegung %1").arg(buchung); };
    fenster.Webanfragen = [this](QWidget *, int fuehrung) { m_gereicht << QString("Webanfragen %1").arg(fuehrung); };
    TFuehrungen::Anschluessesetzen(fenster);
    Adresseditorsetzen([this](QWidget *, int gruppe, const QString &, int) {
      m_gereicht << QString("Adresse %1").arg(gruppe);
      return false;
    });
    Historienfenstersetzen([this](QWidget *, const QString &tabelle, int datensatz, const QString &, int, bool) {
      m_gereicht << QString("Historie %1 %2").arg(tabelle).arg(datensatz);
    });
    Kalenderfenstersetzen([this](bool, bool, bool, const QDate &tag) { m_gereicht << "Kalender " + tag.toString("dd.MM.yyyy"); });
    Planungsfenstersetzen([this](const QDate &tag) { m_gereicht << "Planung " + tag.toString("dd.MM.yyyy"); });
    Desktopoeffnersetzen([this](const QUrl &u) {
      m_gereicht << u.toString();
      return true;
    });
    Mailversand::programmstarterSetzen([this](const QString &p, const QStringList &) {
      m_gereicht << p;
      return true;
    });
    Tdruckformulare::ausgabeSetzen([this](TBericht &b, bool) { m_gereicht << b.titel; });
    const auto zurueck = qScopeGuard([] {
      Raumplanungsfenstersetzen({});
      TFuehrungen::Anschluessesetzen({});
      Adresseditorsetzen({});
      Historienfenstersetzen({});
      Kalenderfenstersetzen({});
      Planungsfenstersetzen({});
      Desktopoeffnersetzen({});
      Mailversand::programmstarterSetzen({});
      Tdruckformulare::ausgabeSetzen({});
    });

    TWegefenster w = wegefensterOeffnen(feld == "Datum" ? "Führung" : "Führung, " + feld.section(' ', 0, 0));
    auto *f = static_cast<TFuehrungen *>(w.fenster.get());
    if (feld != "Datum")
      w.eingabe = "31:00";
    if (feld == "Endezeit vor dem Beginn") {
      w.eingabe = "09:00";
      w.meldung = "Das Ende liegt vor dem Beginn der Führung.";
    }
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    TOeffnungszeuge zeuge(m_gereicht);
    const QMetaObject::Connection mailvorlagen =
        connect(MailPopup(), &QMenu::aboutToShow, this, [this] { m_gereicht << "Mailvorlagen"; });
    const auto ohneMailvorlagen = qScopeGuard([mailvorlagen] { disconnect(mailvorlagen); });
    // What the action acts on is chosen before: a guide in the grid, a room booking in its list,
    // a visitor, a split part, a document.
    TTMSFalkonGrid *guides = f->Guides->Grid1;
    const int guidezeile = f->Guides->zeileVonGuide(3) - guides->FixedRows();
    guides->setCurrentIndex(guides->model()->index(guidezeile, TFuehrungGuides::SpalteName));
    f->Raeume->RaumGrid->setCurrentIndex(f->Raeume->RaumGrid->model()->index(0, TFuehrungRaeume::SpalteRaum));
    TTMSFalkonGrid *besucher = f->Besucher->besuchergrid;
    besucher->setCurrentIndex(besucher->model()->index(0, TFuehrungBesucher::SpalteName));
    f->Status->Grid2->setCurrentIndex(f->Status->Grid2->model()->index(0, 2));
    QTableWidget *dokumente = f->Dokumentteil->Dokumente->Listbox1;
    QCOMPARE(dokumente->rowCount(), 1);
    dokumente->item(0, 0)->setCheckState(Qt::Checked);
    seiteZeigen(w.feld);
    auto *zeitbox = qobject_cast<QComboBox *>(w.feld);
    auto *datumsfeld = qobject_cast<QDateEdit *>(w.feld);
    const QString vorher = zeitbox ? zeitbox->currentText() : datumsfeld->text();
    const QStringList formVorher = formularstand(f);
    const TDatensatz fuehrungVorher = f->Fuehrung;
    const TDatensatz gruppeVorher = f->Gruppe;
    const QString gehandelt = w.gehandelt();
    Meldungen::gezeigtLeeren();
    const auto kasten = kastenNimmtFokus();
    // A real box is answered by a click on its button.
    QTimer antworter;
    if (echteMeldung) {
      Meldungen::beantworterSetzen({});
      connect(&antworter, &QTimer::timeout, this, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
          if (QAbstractButton *ok = box->buttons().value(0))
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
      });
      antworter.start(50);
    }
    TFuehrungGruppe *gruppe = f->Gruppenteil;
    const QHash<QString, QAbstractButton *> knoepfe{
        {"keinen Guide zuweisen", f->Guides->KeinGuidebutton},
        {"Guides", f->Guidesbutton},
        {"neue Raumbelegung", f->Raumbelegungbutton},
        {"neue Raumbuchung hinzufügen", f->Raeume->Neuraumbutton},
        {"gewählte Raumbuchung löschen", f->Raeume->SpeedButton21},
        {"Word", f->Wordbutton},
        {"PDF", f->PDFbutton},
        {"Excel", f->Excelbutton},
        {"Rechnung", f->Rechnungbutton},
        {"Textfelder", f->Textfelderbutton},
        {"&Drucken", f->Druckenbutton},
        {"&Seitenansicht", f->Seitenansichtbutton},
        {"E-Mail an die Gruppe", gruppe->Gruppenmailbutton},
        {"E-Mail an den Ansprechpartner", gruppe->Ansprechpartnermailbutton},
        {"E-Mail an den Guide", f->Guides->Guidemailbutton},
        {"E-Mail an alle Guides", f->Guides->Allemailbutton},
        {"Teilnehmerdetails", f->Teilnehmerdetailsbutton},
        {"Serie", f->ToolButton17},
        {"Storno", f->Stornobox},
        {"Gruppenliste", gruppe->Gruppenbutton2},
        {"Gruppen", f->Gruppenbutton},
        {"Gruppe in der Führung löschen", gruppe->SpeedButton3},
        {"Gruppendetails", gruppe->SpeedButton16},
        {"Ansprechpartnerdaten ändern", gruppe->SpeedButton8},
        {"neuen Ansprechpartner anlegen", gruppe->SpeedButton9},
        {"Ansprechpartner in der Führung löschen", gruppe->SpeedButton7},
        {"Typ-Feld leeren", gruppe->SpeedButton14},
        {"Aufmerksam-Feld leeren", gruppe->SpeedButton15},
        {"Kategorie leeren", f->Kategorieleerenbutton},
        {"Subthema entfernen", f->Subthemaentfernenbutton},
        {"Altersstruktur leeren", f->Altersstrukturleerenbutton},
        {"Schultyp leeren", f->Schultypleerenbutton},
        {"Bundesland leeren", f->Bundeslandleerenbutton},
        {"Bezirk leeren", f->Bezirkleerenbutton},
        {"Honorarmittel leeren", f->Honorarmittelleerenbutton},
        {"Webschnittstelle", f->Webbutton},
        {"Historie", f->Historiebutton},
        {"Tag", f->Tagbutton},
        {"Woche", f->Wochebutton},
        {"Monat", f->Monatbutton},
        {"Planung", f->Planungbutton},
        {"Pflichtfelder", f->Pflichtfelderbutton},
        {"über diese Software", f->Infobutton},
        {"Anwenderhandbuch öffnen", f->Handbuchbutton},
        {"annehmen", f->Annehmenbutton},
        {"ablehnen", f->Ablehnenbutton},
        {"Bemerkungen zum gewählten Thema", f->Themenbemerkungenbutton},
        {"Guidedaten bearbeiten", f->Guides->Guidebearbeitenbutton},
        {"gewählte Raumbuchung öffnen", f->Raeume->Oeffnenbutton},
        {"Einzelbesucher hinzufügen", f->Besucher->SpeedButton25},
        {"Einzelbesucher löschen", f->Besucher->SpeedButton24},
        {"Besucherliste drucken", f->Besucher->SpeedButton26},
        {"Besucherliste exportieren", f->Besucher->SpeedButton27},
        {"Dokumente mailen", f->Dokumentteil->Dokumente->SpeedButton17},
        {"Dokumente löschen", f->Dokumentteil->Dokumente->SpeedButton18},
    };
    // A tick of a grid's cell: the guide's, the visitor's.
    const QHash<QString, std::pair<TTMSFalkonGrid *, QModelIndex>> kaestchen{
        {"gebucht", {guides, guides->model()->index(guidezeile, TFuehrungGuides::SpalteGebucht)}},
        {"zusätzlicher Guide", {guides, guides->model()->index(guidezeile, TFuehrungGuides::SpalteZusaetzlich)}},
        {"Anfrage an den Guide", {guides, guides->model()->index(guidezeile, TFuehrungGuides::SpalteAnfrage)}},
        {"Absage des Guides", {guides, guides->model()->index(guidezeile, TFuehrungGuides::SpalteAbsage)}},
        {"Rechnung des Guides", {guides, guides->model()->index(guidezeile, TFuehrungGuides::SpalteRechnung)}},
        {"Einzelbesucher bestätigt", {besucher, besucher->model()->index(0, TFuehrungBesucher::SpalteBestaetigt)}},
    };
    // A double click on a row, a click on a cell that opens a menu.
    const QHash<QString, std::pair<QTableView *, QModelIndex>> doppelt{
        {"gesplittete Führung öffnen", {f->Status->Grid2, f->Status->Grid2->model()->index(0, 2)}},
        {"Guide doppelt angeklickt", {guides, guides->model()->index(guidezeile, TFuehrungGuides::SpalteName)}},
        {"Raumbuchung doppelt angeklickt", {f->Raeume->RaumGrid, f->Raeume->RaumGrid->model()->index(0, TFuehrungRaeume::SpalteRaum)}},
        {"Einzelbesucher doppelt angeklickt", {besucher, besucher->model()->index(0, TFuehrungBesucher::SpalteName)}},
        {"Dokument doppelt angeklickt", {dokumente, dokumente->model()->index(0, 2)}},
        {"gesendetes Dokument doppelt angeklickt",
         {f->Dokumentteil->Versand->HGrid, f->Dokumentteil->Versand->HGrid->model()->index(0, 1)}},
    };
    const QHash<QString, std::pair<QTableView *, QModelIndex>> menuezelle{
        {"Anfragetext des Guides", {guides, guides->model()->index(guidezeile, TFuehrungGuides::SpalteAnfragetext)}},
        {"Anfrage an den Einzelbesucher", {besucher, besucher->model()->index(0, TFuehrungBesucher::SpalteAnfrage)}},
    };
    // The page of what the action acts on is in front before the text is typed: a click on
    // another page is an action of its own, and it stops too.
    QWidget *ziel = knoepfe.value(aktion);
    if (kaestchen.contains(aktion))
      ziel = kaestchen.value(aktion).first;
    else if (doppelt.contains(aktion) || menuezelle.contains(aktion))
      ziel = (doppelt.contains(aktion) ? doppelt : menuezelle).value(aktion).first;
    else if (aktion == "Gruppenname")
      ziel = gruppe->Namefeld;
    else if (aktion.startsWith("Raumhinweis"))
      ziel = f->HTMLabel1;
    else if (aktion == "gesplittete Führung löschen")
      ziel = f->Status->Grid2;
    QVERIFY2(ziel, qPrintable(aktion));
    seitenKlicken(ziel);
    QVERIFY(w.feld->isVisible());
    eingeben(w);
    if (QTest::currentTestFailed())
      return;

    if (kaestchen.contains(aktion)) {
      const auto [grid, zelle] = kaestchen.value(aktion);
      seitenKlicken(grid);
      QVERIFY2(grid->isVisible() && zelle.isValid(), qPrintable(aktion));
      kaestchenKlicken(grid, zelle);
    } else if (doppelt.contains(aktion) || menuezelle.contains(aktion)) {
      const auto [grid, zelle] = doppelt.contains(aktion) ? doppelt.value(aktion) : menuezelle.value(aktion);
      seitenKlicken(grid);
      QVERIFY2(grid->isVisible() && zelle.isValid(), qPrintable(aktion));
      grid->scrollTo(zelle);
      if (doppelt.contains(aktion))
        doppelklicken(grid, zelle);
      else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(zelle).center());
    } else if (aktion == "Gruppenname") {
      // A name no address has: it would be made at once.
      seitenKlicken(gruppe->Namefeld);
      QTest::mouseClick(gruppe->Namefeld, Qt::LeftButton);
      QTest::keyClick(gruppe->Namefeld, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(gruppe->Namefeld, "Neue Schule");
      QTest::keyClick(gruppe->Namefeld, Qt::Key_Tab);
    } else if (aktion.startsWith("Raumhinweis")) {
      QVERIFY(f->HTMLabel1->isVisible());
      emit f->HTMLabel1->linkActivated(aktion.endsWith("öffnen") ? "oeffnen" : "loeschen");
    } else if (aktion == "gesplittete Führung löschen") {
      seitenKlicken(f->Status->Grid2);
      QAction *loeschen = f->Status->Splittmenue->actions().value(1);
      QVERIFY(loeschen && loeschen->isEnabled());
      loeschen->trigger();
    } else {
      QAbstractButton *knopf = knoepfe.value(aktion);
      QVERIFY2(knopf, qPrintable(aktion));
      seitenKlicken(knopf);
      QVERIFY2(knopf->isVisible() && knopf->isEnabled(), qPrintable(aktion));
      QTest::mouseMove(knopf);
      // Left on the button, beside the arrow of its menu where it has one.
      QTest::mouseClick(knopf, Qt::LeftButton, {}, QPoint(qMin(6, knopf->width() / 2), knopf->height() / 2));
    }
    QTest::qWait(0);

    QVERIFY(f->isVisible());
    QCOMPARE(Meldungen::gezeigt(), QStringList{w.meldung});
    QCOMPARE(zeitbox ? zeitbox->currentText() : datumsfeld->text(), vorher);
    QCOMPARE(w.gehandelt(), gehandelt);
    QVERIFY(QFile::exists(dokument));
    // The form holds the tour as stored and shows it as before: a later close stores nothing of
    // the action either. A group name typed stays typed, to be taken when the field is left again.
    if (aktion == "Gruppenname") {
      QCOMPARE(gruppe->Namefeld->text(), QStringLiteral("Neue Schule"));
      const QSignalBlocker sperre(gruppe->Namefeld);
      gruppe->Namefeld->setText(gruppe->Gruppennamebisher);
    }
    QCOMPARE(formularstand(f), formVorher);
    QCOMPARE(geaenderteSpalten(f->Fuehrung, fuehrungVorher), QStringList());
    QCOMPARE(geaenderteSpalten(f->Gruppe, gruppeVorher), QStringList());
    f->hide();
  }

  // On a system set to another language (the test runs in the C locale), a date field's calendar
  // names the month and the weekdays in German, Monday first.
  void kalenderAufDeutsch() {
    QDateEdit *feld = nullptr;
    std::unique_ptr<QWidget> w = oeffnen("Zeitraum", feld);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    feld->setDate(QDate(2026, 12, 15));
    QTest::mouseClick(feld, Qt::LeftButton, {}, QPoint(feld->width() - 6, feld->height() / 2));
    QCalendarWidget *kalender = feld->calendarWidget();
    QVERIFY(kalender);
    QTRY_VERIFY(kalender->isVisible());
    auto *monat = kalender->findChild<QToolButton *>("qt_calendar_monthbutton");
    auto *jahr = kalender->findChild<QToolButton *>("qt_calendar_yearbutton");
    QVERIFY(monat && jahr);
    QCOMPARE(monat->text() + " " + jahr->text(), QString("Dezember 2026"));
    auto *tage = kalender->findChild<QTableView *>("qt_calendar_calendarview");
    QVERIFY(tage);
    QStringList kopf;
    for (int spalte = 0; spalte < tage->model()->columnCount(); ++spalte)
      if (const QString tag = tage->model()->index(0, spalte).data().toString(); !tag.isEmpty())
        kopf << tag;
    QCOMPARE(kopf, (QStringList{"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."}));
    bildSpeichern(kalender->window(), "kalender_deutsch");
    kalender->window()->hide();
    w->hide();
  }

  // Whoever reads a date field gets the whole date it shows: a button that takes no focus (a
  // ribbon or tool bar button) clicked while the date is still typed acts on it, as after Tab or
  // Enter; a view that follows the field shows it once typing ends, wherever the focus went.
  void gelesenesDatum_data() {
    QTest::addColumn<QString>("fenster");
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("erwartet");
    const QList<std::pair<const char *, QString>> faelle{
        // "von:" 05.11.: the run walks the list of the typed period; the tour of 04.11. stays.
        {"Führungsliste, Lauf starten", "102"},
        {"Führungsliste, Matrix", "01.11.2024 bis 14.11.2024"},
        {"Führungsliste, Übersichtsliste", "Übersicht der Begleitungen vom 05.11.2024 bis zum 30.11.2024: 1"},
        // The tour is moved to the typed day before it is stored and printed.
        {"Führung, Drucken", "18.05.2024 10:00"},
        {"Führung, Mailvorlagen", "18.05.2024 10:00"},
        {"Kalender", "Do, 09.05.2024: R51, F100"},
        // "bis" 14.05.: the change of 15.05. is no longer listed.
        {"Historie", "10.05.2024 09:00"},
        {"Statistikeingabe, von", "15.05.2024 09:00"},
        {"Statistikeingabe, Datum", "20.05.2024 09:00"},
        {"Erinnerungen", "09.05.2024, 20.05.2024"},
        {"Raumplanung", "09.05.2024: 51"},
        {"Planung", "09.05.2024: 100"},
        {"Aktivitäten", "09.05.2024: 7"},
        {"Raumbelegungsliste", "51, 52"},
        {"Guidezeiten", "einmalig von 03.05.2024 bis 10.05.2024"},
    };
    for (const auto &[fenster, erwartet] : faelle)
      for (const char *weg : {"Tab", "Enter", "Knopf"})
        QTest::addRow("%s, %s", fenster, weg) << QString::fromUtf8(fenster) << weg << erwartet;
    QTest::addRow("Führung, Drucken, Kürzel") << "Führung, Drucken" << "Kürzel" << "18.05.2024 10:00";
  }
  void gelesenesDatum() {
    QFETCH(QString, fenster);
    QFETCH(QString, weg);
    QFETCH(QString, erwartet);
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden(kZeitraumdaten));
    Konfig.ExportNewSystemAblagePfad = m_ordner.filePath("export");
    QVERIFY(QDir().mkpath(Konfig.ExportNewSystemAblagePfad));
    Konfig.ExportNewSystemlaufendeDateinummer = "1";
    Konfig.ExportNewSystemFaelligkeitinTagen = "14";
    Konfig.ExportNewSystemKostentraeger = "KT9";
    m_gereicht.clear();
    TListenfenster::infoAnzeigenSetzen([](QWidget *) {});
    TFuehrungsliste::TStatistikfenster statistik;
    statistik.Matrix = [this](QWidget *, const QDate &von, const QDate &bis, const QStringList &) {
      m_gereicht << von.toString("dd.MM.yyyy") + " bis " + bis.toString("dd.MM.yyyy");
    };
    TFuehrungsliste::Statistikfenstersetzen(statistik);
    Tdruckformulare::ausgabeSetzen([this](TBericht &b, bool) { m_gereicht << b.titel + ": " + QString::number(b.datensaetze); });

    TLeser l = leserOeffnen(fenster);
    QVERIFY(l.fenster && l.feld && l.knopf);
    l.fenster->show();
    QVERIFY(QTest::qWaitForWindowActive(l.fenster.get()));
    // The button's page is in front when the field stays in sight beside it.
    QTabWidget *reiter = nullptr;
    if (QWidget *seite = ribbonseite(l.knopf, reiter)) {
      QWidget *vorher = reiter->currentWidget();
      reiter->setCurrentWidget(seite);
      if (!l.feld->isVisible())
        reiter->setCurrentWidget(vorher);
    }
    m_gereicht.clear();
    Meldungen::gezeigtLeeren();

    eintippen(l.feld, l.eingabe);
    if (QTest::currentTestFailed())
      return;
    if (weg == "Tab")
      QTest::keyClick(l.feld, Qt::Key_Tab);
    else if (weg == "Enter")
      QTest::keyClick(l.feld, Qt::Key_Return);
    if (weg == "Kürzel") {
      QVERIFY(!l.kuerzel.isEmpty());
      QTest::keySequence(l.feld, l.kuerzel);
    } else if (weg == "Knopf" || !l.ansicht) {
      klicken(l.knopf);
    }
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(l.gelesen(), erwartet);
    QVERIFY2(!Meldungen::gezeigt().contains(kKeinDatum), qPrintable(Meldungen::gezeigt().join(" | ")));
    l.fenster->hide();
  }

  // A date half typed counts for no button: the click on "Lauf starten" brings the message, the
  // field keeps its date, and nothing is asked or run over any period.
  void halbesDatumZaehltNicht() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden(kZeitraumdaten));
    TLeser l = leserOeffnen("Führungsliste, Lauf starten");
    l.fenster->show();
    QVERIFY(QTest::qWaitForWindowActive(l.fenster.get()));
    QTabWidget *reiter = nullptr;
    QWidget *seite = ribbonseite(l.knopf, reiter);
    QVERIFY(seite);
    reiter->setCurrentWidget(seite);
    Meldungen::gezeigtLeeren();
    eintippen(l.feld, "Alles:05.11.202");
    if (QTest::currentTestFailed())
      return;
    klicken(l.knopf);
    QCOMPARE(Meldungen::gezeigt(), QStringList{kKeinDatum});
    QCOMPARE(l.feld->date(), QDate(2024, 11, 1));
    QCOMPARE(l.feld->text(), QStringLiteral("01.11.2024"));
    QCOMPARE(l.gelesen(), QString());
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
      const QDateTime vorher = Wandzeit(QDate(2024, 5, 9), QString(feldname) == "Beginn" ? QTime(10, 0) : QTime(11, 30));
      const QTime zeit = vorher.time();
      QTest::addRow("%s, Klick und 18", feldname) << feldname << "Klick:18" << Wandzeit(QDate(2024, 5, 18), zeit) << QString();
      QTest::addRow("%s, Monat angeklickt", feldname) << feldname << "Monat:7" << vorher.addMonths(2) << QString();
      QTest::addRow("%s, Stunde angeklickt", feldname)
          << feldname << "Stunde:14" << Wandzeit(vorher.date(), QTime(14, zeit.minute())) << QString();
      QTest::addRow("%s, Minute angeklickt", feldname)
          << feldname << "Minute:45" << Wandzeit(vorher.date(), QTime(zeit.hour(), 45)) << QString();
      QTest::addRow("%s, ganzer Wert", feldname)
          << feldname << "Alles:31.12.2026 14:30" << Wandzeit(QDate(2026, 12, 31), QTime(14, 30)) << QString();
      QTest::addRow("%s, ohne Jahr", feldname)
          << feldname << "Alles:24.12 9:15" << Wandzeit(QDate(2024, 12, 24), QTime(9, 15)) << QString();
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
    // The end lies after every start typed here: the close stores no activity that ends before
    // it begins.
    if (feldname == "Beginn")
      QVERIFY(m_db.sqlLaden("UPDATE aktivitaeten SET ende = '2027-01-01 00:00' WHERE zaehler = 7;"));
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
    // A text refused takes the focus back.
    QCOMPARE(feld->hasFocus(), !meldung.isEmpty());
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
