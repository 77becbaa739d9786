#include "Berlinerzeit.h"
#include "Zeilentext.h"
#include "Testdatenbank.h"
#include "Testdesktop.h"
#include "Vorlagenbau.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenwahl.h"
#include "components/Searchedit.h"
#include "components/TMSFalkonGrid.h"
#include "components/Vorlagenmenues.h"
#include "components/druckformulareunit.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "core/Zeilenloeschen.h"
#include "planning/Fuehrungslist.h"
#include "platform/Excelmappe.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Buchungsnummern.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrungbesucher.h"
#include "tours/Fuehrungdokumente.h"
#include "tours/Fuehrunggruppe.h"
#include "tours/Fuehrungguides.h"
#include "tours/Fuehrungraeume.h"
#include "tours/Fuehrungstatus.h"
#include "tours/Teilnehmerdetails.h"
#include "tours/Terminserie.h"
#include "tours/Raumbelegungskopien.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <memory>
#include <optional>

#include "Bildschirmfoto.h"
#include "Eingabe.h"
#include "Modaldialog.h"
#include "platform/Datensatz.h"

namespace {

// 11 May 2026 is a Monday.
const char *kFixture = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM unterthemen; DELETE FROM guides; DELETE FROM guidefuehrungen;
DELETE FROM guideanfragenabsagen; DELETE FROM interesseanfuehrung; DELETE FROM guidethemen; DELETE FROM guidehostsprachen;
DELETE FROM sprachen; DELETE FROM gruppen; DELETE FROM angebote; DELETE FROM nutzerhistorie; DELETE FROM fuehrungenraeume;
DELETE FROM raumbelegungen; DELETE FROM raeume; DELETE FROM raumgeraete; DELETE FROM fuehrungeneinzelbesucher;
DELETE FROM zahlungsarten; DELETE FROM treffpunkte; DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit; DELETE FROM herkunft;
DELETE FROM herkunftzuordnung; DELETE FROM gruppenbrechtigungen; DELETE FROM einstellungen;
INSERT INTO einstellungen (buchungsnr) VALUES (41);
INSERT INTO angebote (zaehler, name, vereinfachtemaske) VALUES (1, 'Führungen', 0), (2, 'Raumvermietung', 1);
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, laenge, preis, preiserm, angebot, farbe, honorarprostunde,
 erlaeuterungen, themaenglisch, preismitteilnehmerzahlmul) VALUES
 (1, 'Rundgang Altstadt', 'Altstadt', 1.5, 5, 3, 1, 255, 20, 'Treffpunkt am Brunnen', 'Old town', 1),
 (2, 'Dombesuch', 'Dom', 1, 4, 2, 1, NULL, 30, NULL, NULL, 1),
 (3, 'Saalmiete', 'Saal', 2, 0, 0, 2, NULL, 0, NULL, NULL, 0);
INSERT INTO unterthemen (zaehler, titel, thema, preis, preiserm, laenge, ausgeblendet) VALUES (1, 'Für Kinder', 1, 2, 1, 0.75, 0);
INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'Deutsch'), (2, 'Englisch');
INSERT INTO zahlungsarten (zahlungsart) VALUES ('bar'), ('Rechnung'), ('Kostenlos (Schule)');
INSERT INTO treffpunkte (treffpunkt) VALUES ('Foyer'), ('Haupteingang');
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord');
INSERT INTO guides (zaehler, anrede, name, vorname, strasse, email, mo, di, mi, do, fr, sa, so, istaudioguide, ausgeschieden, farbe) VALUES
 (1, NULL, 'Noch niemand', NULL, NULL, NULL, 1, 1, 1, 1, 1, 1, 1, 0, 0, NULL),
 (2, 'Frau', 'Zeza', 'Ina', 'Am Markt 1', 'zeza@example.org', 1, 1, 1, 1, 1, 1, 1, 0, 0, 65280),
 (3, 'Herr', 'Vidora', 'Rezor', 'Lindenweg 2', NULL, 1, 1, 1, 1, 1, 1, 1, 0, 0, NULL),
 (4, NULL, 'Audio', 'Guide', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 1, 1, NULL);
INSERT INTO guidethemen (guidenr, themennr) VALUES (2, 1), (3, 1), (2, 2), (3, 2);
INSERT INTO guidehostsprachen (guide, sprache) VALUES (2, 1), (3, 1), (3, 2);
INSERT INTO gruppen (zaehler, institution, name, vorname, anrede, organisation, strassedienst, plzdienst, ortdienst, zahlungsart,
 ansprechpartnervon, email) VALUES
 (10, 1, NULL, NULL, NULL, 'Lessing-Schule', 'Schulweg 3', '10115', 'Berlin', 'Rechnung', NULL, NULL),
 (11, 0, 'Muster', 'Erika', 'Frau', NULL, NULL, NULL, NULL, NULL, NULL, 'erika@example.org'),
 (12, 0, 'Berg', 'Anna', 'Frau', NULL, NULL, NULL, NULL, NULL, 10, 'berg@example.org'),
 (13, 1, NULL, NULL, NULL, 'Lessing-Gymnasium', 'Allee 9', NULL, NULL, NULL, NULL, NULL);
-- 100: a booked tour; 101: guide 3 busy at the same time; 200-202: a split tour
INSERT INTO fuehrungen (zaehler, von, bis, ankunft, themennr, guidenr, gruppennr, ansprechpartnernr, teilnehmerzahl,
 zuzahlendeteilnehmer, preis, sprache, buchungsnr, herkunft, zahlungsart, reserviertbis, angelegtam, angelegtvonnutzernr,
 bemerkungen, gesplittetvon) VALUES
 (100, '2026-05-11 10:00', '2026-05-11 11:30', '2026-05-11 09:45', 1, 2, 10, 12, 20, 20, 5, 'deutsch', '00040', 1, 'bar',
  '2026-05-08', '2026-05-01 08:00', 1, 'Klasse 7b', NULL),
 (101, '2026-05-11 10:30', '2026-05-11 11:30', NULL, 2, 3, NULL, NULL, 10, 10, 4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (200, '2026-05-12 10:00', '2026-05-12 11:30', NULL, 1, 1, 11, NULL, 10, 10, 5, NULL, NULL, NULL, 'bar', NULL, NULL, NULL, 'alt', 200),
 (201, '2026-05-12 11:00', '2026-05-12 12:00', NULL, 2, 1, 11, NULL, 10, 10, 4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 200),
 (202, '2026-05-12 12:00', '2026-05-12 13:30', NULL, 1, 1, 11, NULL, 10, 10, 5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 200);
INSERT INTO raeume (zaehler, bezeichnung, nummer) VALUES (1, 'Gartensaal', 'G1');
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis) VALUES (50, 1, '2026-05-11 10:00', '2026-05-11 12:00'),
 (51, 1, '2026-05-11 13:00', '2026-05-11 14:00');
INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (100, 50), (100, 51);
UPDATE fuehrungen SET raumbelegungszaehler = 50 WHERE zaehler = 100;
INSERT INTO fuehrungeneinzelbesucher (zaehler, fuehrung, gruppe, plaetze, angelegtvon, angelegtam) VALUES
 (1, 100, 11, 2, 'Anna Admin', '2026-05-02 09:00');
INSERT INTO guideanfragenabsagen (guide, fuehrung, anfrageguide, absageguide, guiderechnungerhalten) VALUES
 (3, 100, '2026-05-02 10:00', '2026-05-03 09:00', NULL), (2, 100, '2026-05-04 08:00', NULL, '2026-05-20 00:00');
)SQL";

} // namespace

class TestFuehrung : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;
  // Answers by the beginning of a question's text; anything else "&Ja" (questions) or "OK".
  QList<QPair<QString, Antwort>> m_antworten;

  TVerbindung &v() { return m_db.verbindung(); }
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte); }
  int zahl(const QString &sql, const QVariantList &werte = {}) { return wert(sql, werte).toInt(); }
  void antwort(const QString &anfang, Antwort a) { m_antworten.append({anfang, a}); }
  static bool gezeigt(const QString &anfang) {
    for (const QString &t : Meldungen::gezeigt())
      if (t.startsWith(anfang))
        return true;
    return false;
  }
  static void waehlen(QComboBox *box, const QString &text) {
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    emit box->activated(i);
  }
  static void zeitWaehlen(QComboBox *box, const QString &zeit) {
    box->setEditText(zeit);
    emit box->lineEdit()->editingFinished();
  }
  // Tour 101 without a group, open at the user's size on the group page, as the user takes
  // the booking.
  std::unique_ptr<TFuehrungen> ohneGruppeOeffnen() {
    if (!m_db.sqlLaden("UPDATE fuehrungen SET gruppennr = NULL, ansprechpartnernr = NULL WHERE zaehler = 101"))
      return nullptr;
    auto f = std::make_unique<TFuehrungen>(101);
    f->resize(1280, 800);
    f->show();
    if (!QTest::qWaitForWindowActive(f.get()))
      return nullptr;
    seiteZeigen(f->Gruppenteil->Namefeld);
    return f;
  }
  // The template menu that the next button opens takes its first entry.
  static void ersteVorlageWaehlen() {
    QTimer::singleShot(0, [] {
      auto *menue = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      QVERIFY(menue && !menue->actions().isEmpty());
      QAction *a = menue->actions().first();
      menue->close();
      a->trigger();
    });
  }
  void antwortenLassen() {
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      for (const auto &p : m_antworten)
        if (a.text.startsWith(p.first))
          return p.second;
      return a.art == Meldungsart::Information || a.art == Meldungsart::Fehler ? Antwort::Ok : Antwort::Ja;
    });
  }
  static void zahlEingeben(QLineEdit *e, const QString &text) {
    e->setText(text);
    emit e->textEdited(text);
    emit e->editingFinished();
  }

private slots:
  void initTestCase() {
    Uhr::setzen(Wandzeit(QDate(2026, 5, 4), QTime(9, 0)));
    Programmordnersetzen(m_ordner.path());
    antwortenLassen();
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Programmordnersetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    m_antworten.clear();
    Konfig = TKonfig();
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = QStringLiteral("admin");
    Konfig.vollstaendigerbenutzername = QStringLiteral("Anna Admin");
    Konfig.nichtgebuchterGuide = QStringLiteral("1");
    Konfig.fuehrungsbeginn = 8;
    Konfig.fuehrungsende = 18;
    Konfig.FuehrungPreisanzeigen = Konfig.FuehrungTreffpunktanzeigen = Konfig.FuehrungHerkunftanzeigen = true;
    Konfig.FuherungDetailszumgebuchtenGuideanzeigen = true;
    Konfig.FuehrungHonoraranzeigen = Konfig.FuehrungReserviertbisanzeigen = Konfig.FuehrungGruppenbeschreibunganzeigen = true;
    Konfig.FuehrungAltersstrukturFeldname = QStringLiteral("Altersstruktur");
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture));
  }

  // --- Opening and display ---------------------------------------------------------------------

  void oeffnenZeigtDieFuehrung() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    QVERIFY(f.geladen());
    QCOMPARE(f.windowTitle(), QString("Führung bearbeiten"));
    QCOMPARE(f.AngeboteCombobox->currentText(), QString("Führungen"));
    QCOMPARE(f.ThemenComboBox->currentText(), QString("Altstadt"));
    QCOMPARE(f.ThemenComboBox->count(), 2);  // the topics of the offer only
    QCOMPARE(f.beginnzeitbox->currentText(), QString("10:00"));
    QCOMPARE(f.endezeitbox->currentText(), QString("11:30"));
    QCOMPARE(f.ankunftszeitbox->currentText(), QString("09:45"));
    QCOMPARE(f.Teilnehmeredit->text(), QString("20"));
    QCOMPARE(f.Preisedit->text(), QString("5,00"));
    QCOMPARE(f.Gesamtpreislabel->text(), QString("ges. Preis: 100,00 €"));
    QCOMPARE(f.Honorarlabel->text(), QString("Hornorar: 30,00 €"));
    QCOMPARE(f.Statuspanel[2]->text(), QString("000100"));
    QVERIFY(f.Statuspanel[3]->text().startsWith("Angelegt von: "));
    QVERIFY(!f.Subthemabox->isHidden());
    QVERIFY(!f.HTMLabel1->isHidden());
    QVERIFY(f.HTMLabel1->text().contains("<b>Gartensaal</b>"));
    QCOMPARE(f.Gruppenteil->Namefeld->text(), QString("Lessing-Schule"));
    QCOMPARE(f.Gruppenteil->ComboBox1->currentText(), QString("Berg, Anna"));
    // The group's contact has a mail address: the panel shows it.
    QVERIFY(!f.Gruppenteil->Ansprechpartneremailedit->isHidden());
    QCOMPARE(f.Gruppenteil->Emailcaption->text(), QString("Ansprechp. e-Mail:"));
    QVERIFY(f.AdvOfficePager1->isTabVisible(f.AdvOfficePager1->indexOf(f.Themendetailsseite)));
    QVERIFY(!f.AdvOfficePager1->isTabVisible(f.AdvOfficePager1->indexOf(f.Splittseite)));
    QCOMPARE(f.Themendetailsmemo->toPlainText(), QString("Treffpunkt am Brunnen"));
    QCOMPARE(f.Raeume->RaumGrid->RowCount(), 3);
    QCOMPARE(f.Besucher->besuchergrid->Cells(TFuehrungBesucher::SpalteName, 1), QString("Muster, Erika"));
    // Later windows: their buttons stay disabled.
    for (QToolButton *k : {f.Historiebutton, f.Raumbelegungbutton, f.Guidesbutton})
      QVERIFY(!k->isEnabled());
    for (QToolButton *k : {f.Wordbutton, f.PDFbutton, f.Excelbutton, f.Rechnungbutton, f.Textfelderbutton, f.Druckenbutton,
                           f.Seitenansichtbutton, f.Gruppenteil->Gruppenmailbutton, f.Guides->Guidemailbutton})
      QVERIFY(k->isEnabled());
    // The address list is there.
    QVERIFY(f.Gruppenbutton->isEnabled());
    QVERIFY(f.Gruppenteil->Gruppenbutton2->isEnabled());
  }

  void gruppeAusDerAdressliste() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    QVERIFY(f.geladen());
    int start = 0;
    beimZeigen<TGruppenlisten2>([&start](TGruppenlisten2 *l) {
      start = l->aktuellerSchluessel();
      QVERIFY(l->uebernahmebutton->isEnabled());
      QVERIFY(l->positionieren(13));
      l->uebernahmebutton->click();
    });
    f.Gruppenteil->Gruppenbutton2->click();
    QCOMPARE(start, 10);  // the list started on the tour's group
    QCOMPARE(f.Fuehrung.alsSchluessel("gruppennr"), 13);
    QCOMPARE(f.Gruppenteil->Namefeld->text(), QString("Lessing-Gymnasium"));
  }

  // The hints of the guide grid explain its short headers; a data cell shows its text.
  void guidegitterHinweise() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    const QAbstractItemModel *m = f.Guides->Grid1->model();
    auto kopf = [m](int c) { return m->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(); };
    QCOMPARE(kopf(TFuehrungGuides::SpalteGebucht), QString("primär gebuchter Guide"));
    QCOMPARE(kopf(TFuehrungGuides::SpalteZusaetzlich), QString("zusätzlich gebuchte Guides"));
    QCOMPARE(kopf(TFuehrungGuides::SpalteInteresse), QString("I=Interessse an Führung\n!=\"noch niemand\" Guide"));
    QCOMPARE(kopf(TFuehrungGuides::SpalteFarbe), QString("Farbe des Guides"));
    QCOMPARE(kopf(TFuehrungGuides::SpalteTelefon), QString("Tel."));
    const int zeile = f.Guides->zeileVonGuide(2);
    QVERIFY(zeile > 0);
    QCOMPARE(m->index(zeile - 1, TFuehrungGuides::SpalteName).data(Qt::ToolTipRole).toString(), QString("Zeza, Ina"));
    f.resize(1280, 800);
    QVERIFY(bildSpeichern(&f, "fuehrung-guides"));
  }

  void oeffnenOhneSchreibrechtSchreibtNichts() {
    TESTDATENBANK(m_db);
    Konfig.benutzerfuehrungenschreiben = false;
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET bemerkungen = '<br>eins<br>zwei', honorar = NULL, ankunft = NULL WHERE zaehler = 100"));
    const QString vorher = m_db.verbindung().zeilen("SELECT * FROM fuehrungen WHERE zaehler = 100").first().alsText("bemerkungen");
    {
      TFuehrungen f(100);
      QVERIFY(!f.GewaehltesAngebotbox->isEnabled());
      QCOMPARE(f.Fuehrung.alsText("bemerkungen"), QString("eins\rzwei"));
      QCOMPARE(f.Bemerkungenmemo->toPlainText(), QString("eins\nzwei"));
      QVERIFY(f.Schliessenpruefen());
    }
    QCOMPARE(wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = 100").toString(), vorher);
    QVERIFY(wert("SELECT honorar FROM fuehrungen WHERE zaehler = 100").isNull());
    QVERIFY(wert("SELECT ankunft FROM fuehrungen WHERE zaehler = 100").isNull());
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
  }

  // A user with read rights only: what can do nothing for this user looks disabled (the room
  // notice's delete link, the booked guide's check in the guide grid, the clear buttons, the
  // room booking buttons), and an action reached all the same says why and changes nothing.
  void nurLeserecht_data() {
    QTest::addColumn<bool>("schreiben");
    QTest::newRow("Schreibrecht") << true;
    QTest::newRow("nur Leserecht") << false;
  }
  void nurLeserecht() {
    TESTDATENBANK(m_db);
    QFETCH(bool, schreiben);
    Konfig.benutzerfuehrungenschreiben = schreiben;
    Konfig.benutzerraeumeschreiben = true;
    Raumplanungsfenstersetzen([](QWidget *, const TRaumplanungsauftrag &) { return -1; });
    TFuehrungen::TAnschluesse a;
    a.Raumbelegung = [](QWidget *, int) {};
    TFuehrungen::Anschluessesetzen(a);
    {
      TFuehrungen f(100);
      f.resize(1280, 800);
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      // The booked room can be opened by everyone, deleted only with the right.
      QVERIFY(f.HTMLabel1->isEnabled());
      QVERIFY(f.HTMLabel1->text().contains("href=\"oeffnen\""));
      QVERIFY(f.HTMLabel1->text().contains("hier löschen"));
      QCOMPARE(f.HTMLabel1->text().contains("href=\"loeschen\""), schreiben);
      QCOMPARE(f.AngeboteCombobox->isEnabled(), schreiben);
      // A room booked here becomes the tour's room.
      for (QToolButton *k : {f.Raumbelegungbutton, f.Raeume->Neuraumbutton, f.Raeume->SpeedButton21})
        QCOMPARE(k->isEnabled(), schreiben);
      // A letter or workbook goes into the tour's folder: a write to the tour.
      for (QToolButton *k : {f.Wordbutton, f.PDFbutton, f.Excelbutton})
        QCOMPARE(k->isEnabled(), schreiben);

      // Drawn dark only where it works: the check of the booked guide, the cross of a clear button.
      auto dunkelstes = [](const QImage &bild) {
        int d = 255;
        for (int y = 0; y < bild.height(); ++y)
          for (int x = 0; x < bild.width(); ++x)
            d = qMin(d, qGray(bild.pixel(x, y)));
        return d;
      };
      TTMSFalkonGrid *g = f.Guides->Grid1;
      const QModelIndex gebucht = g->model()->index(f.Guides->zeileVonGuide(2) - g->FixedRows(), TFuehrungGuides::SpalteGebucht);
      QVERIFY(gebucht.isValid());
      const int haken = dunkelstes(g->viewport()->grab(g->visualRect(gebucht)).toImage());
      QVERIFY(!f.Subthemaentfernenbutton->isHidden());
      const int kreuz = dunkelstes(f.Subthemaentfernenbutton->grab().toImage());
      if (schreiben) {
        QVERIFY2(haken < 60 && kreuz < 60, qPrintable(QString("%1 %2").arg(haken).arg(kreuz)));
      } else {
        QVERIFY2(haken > 110 && kreuz > 110, qPrintable(QString("%1 %2").arg(haken).arg(kreuz)));
        // Reached all the same, the actions say why they do nothing.
        emit f.HTMLabel1->linkActivated("loeschen");
        f.Guides->Guidebuchen(f.Guides->zeileVonGuide(1), false);
        f.Raeume->Raumbuchungloeschen(1);
        f.Dokumentteil->Brief(true);
        f.Dokumentteil->Excel();
        QCOMPARE(Meldungen::gezeigt(), QStringList(5, "Sie haben keine Schreibrechte."));
      }
      f.hide();
    }
    Raumplanungsfenstersetzen({});
    TFuehrungen::Anschluessesetzen({});
    QCOMPARE(zahl("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 100"), 50);
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 100"), 2);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE fuehrung = 100"), 2);
  }

  void vereinfachteMaske() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET themennr = 3 WHERE zaehler = 101"));
    TFuehrungen f(101);
    QVERIFY(f.einfachemaske);
    QVERIFY(f.Guides->VerfuegbareGuidesbox->isHidden());
    QVERIFY(f.Buchungsnredit->isHidden());
    QVERIFY(f.Stornobox->isHidden());
    QCOMPARE(f.Bemerkungenlabel->text(), QString("Veranstaltungstitel:"));
    // Without a room booking only the room question is asked.
    antwort("Es wurde keine Raum", Antwort::Nein);
    QVERIFY(!f.Schliessenpruefen());
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Es wurde keine Raum für dieses Angebot angegeben.\rEingabe abbrechen?"});
  }

  // --- Times, topic, price and participants ------------------------------------------------------

  void themaUndZeiten() {
    TESTDATENBANK(m_db);
    TFuehrungen f(101);
    waehlen(f.ThemenComboBox, "Altstadt");
    QCOMPARE(zahl("SELECT themennr FROM fuehrungen WHERE zaehler = 101"), 1);
    // The end follows the topic's length, the price its price, the fee its rate.
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT bis FROM fuehrungen WHERE zaehler = 101")), Wandzeit(QDate(2026, 5, 11), QTime(12, 0)));
    QCOMPARE(f.endezeitbox->currentText(), QString("12:00"));
    QCOMPARE(f.Preisedit->text(), QString("5,00"));
    QCOMPARE(wert("SELECT honorar FROM fuehrungen WHERE zaehler = 101").toDouble(), 30.0);
    QVERIFY(f.themageaendert);

    zeitWaehlen(f.beginnzeitbox, "14:15");
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT von FROM fuehrungen WHERE zaehler = 101")), Wandzeit(QDate(2026, 5, 11), QTime(14, 15)));
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT bis FROM fuehrungen WHERE zaehler = 101")), Wandzeit(QDate(2026, 5, 11), QTime(15, 45)));

    // A sub-topic brings its own length and price.
    waehlen(f.Subthemabox, "Für Kinder");
    QCOMPARE(f.Preisedit->text(), QString("2,00"));
    QCOMPARE(f.endezeitbox->currentText(), QString("15:00"));

    // The end typed by hand is stored with its fee.
    zeitWaehlen(f.endezeitbox, "16:15");
    QCOMPARE(f.Fuehrung.alsDatumZeit("bis"), Wandzeit(QDate(2026, 5, 11), QTime(16, 15)));
    QCOMPARE(wert("SELECT honorar FROM fuehrungen WHERE zaehler = 101").toDouble(), 40.0);
    QVERIFY(f.Schliessenpruefen());
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT bis FROM fuehrungen WHERE zaehler = 101")), Wandzeit(QDate(2026, 5, 11), QTime(16, 15)));
  }

  // A tour's times as the user enters them (tour 100: 10:00 to 11:30, meeting at 09:45, a topic of
  // 1.5 hours at 20 an hour). An end a length computes may pass midnight; a typed end lies on the
  // start's day and is refused before the start; the arrival moves with the start unless typed;
  // a tour that would end before it begins, or meet after its start, is not stored and the form
  // stays open. Empty cells: nothing typed there.
  void zeiten_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("ankunft");  // typed first
    QTest::addColumn<QString>("beginn");
    QTest::addColumn<QString>("ende");
    QTest::addColumn<QString>("meldung");  // the first message, empty: none
    QTest::addColumn<bool>("geschlossen");
    QTest::addColumn<QDateTime>("von");  // as stored after the close
    QTest::addColumn<QDateTime>("bis");
    QTest::addColumn<QDateTime>("treffen");
    QTest::addColumn<double>("honorar");  // -1: not looked at
    const QDate t(2026, 5, 11), n(2026, 5, 12);
    const QString ende = "Das Ende liegt vor dem Beginn der Führung.";
    const QString korrigieren = ende + "\rBitte korrigieren Sie den Beginn oder das Ende.";
    const QString ohneLaenge = "UPDATE themen SET laenge = 0 WHERE zaehler = 1";
    QTest::newRow("Länge über Mitternacht") << "" << "" << "23:30" << "" << "" << true << Wandzeit(t, QTime(23, 30))
                                            << Wandzeit(n, QTime(1, 0)) << Wandzeit(t, QTime(23, 15)) << 30.0;
    QTest::newRow("Ende vor dem Beginn getippt") << "" << "" << "" << "09:00" << ende << true << Wandzeit(t, QTime(10, 0))
                                                 << Wandzeit(t, QTime(11, 30)) << Wandzeit(t, QTime(9, 45)) << 30.0;
    QTest::newRow("23:30, Ende 23:00 getippt") << "" << "" << "23:30" << "23:00" << ende << true << Wandzeit(t, QTime(23, 30))
                                               << Wandzeit(n, QTime(1, 0)) << Wandzeit(t, QTime(23, 15)) << 30.0;
    QTest::newRow("23:30, Ende 00:15 getippt") << "" << "" << "23:30" << "00:15" << ende << true << Wandzeit(t, QTime(23, 30))
                                               << Wandzeit(n, QTime(1, 0)) << Wandzeit(t, QTime(23, 15)) << 30.0;
    QTest::newRow("Ende am Tag nach dem Beginn") << "UPDATE fuehrungen SET bis = '2026-05-12 11:30' WHERE zaehler = 100" << "" << ""
                                                 << "" << "" << true << Wandzeit(t, QTime(10, 0)) << Wandzeit(t, QTime(11, 30))
                                                 << Wandzeit(t, QTime(9, 45)) << 30.0;
    QTest::newRow("Beginn 12:00, Ende vom Öffnen getippt") << "" << "" << "12:00" << "11:30" << ende << true << Wandzeit(t, QTime(12, 0))
                                                           << Wandzeit(t, QTime(13, 30)) << Wandzeit(t, QTime(11, 45)) << 30.0;
    QTest::newRow("Ende getippt") << "" << "" << "" << "12:30" << "" << true << Wandzeit(t, QTime(10, 0)) << Wandzeit(t, QTime(12, 30))
                                  << Wandzeit(t, QTime(9, 45)) << 50.0;
    QTest::newRow("ohne Länge, Beginn nach dem Ende") << ohneLaenge << "" << "11:45" << "" << korrigieren << false
                                                      << Wandzeit(t, QTime(10, 0)) << Wandzeit(t, QTime(11, 30))
                                                      << Wandzeit(t, QTime(9, 45)) << -1.0;
    QTest::newRow("ohne Länge, Beginn nach dem Ende, Ende getippt") << ohneLaenge << "" << "11:45" << "12:45" << korrigieren << true
                                                                    << Wandzeit(t, QTime(11, 45)) << Wandzeit(t, QTime(12, 45))
                                                                    << Wandzeit(t, QTime(11, 30)) << 20.0;
    QTest::newRow("ohne Länge, Beginn vor dem Ende") << ohneLaenge << "" << "11:00" << "" << "" << true << Wandzeit(t, QTime(11, 0))
                                                     << Wandzeit(t, QTime(11, 30)) << Wandzeit(t, QTime(10, 45)) << 10.0;
    QTest::newRow("Ankunft mit dem Beginn später") << "" << "" << "11:30" << "" << "" << true << Wandzeit(t, QTime(11, 30))
                                                   << Wandzeit(t, QTime(13, 0)) << Wandzeit(t, QTime(11, 15)) << 30.0;
    QTest::newRow("Ankunft mit dem Beginn früher") << "" << "" << "09:00" << "" << "" << true << Wandzeit(t, QTime(9, 0))
                                                   << Wandzeit(t, QTime(10, 30)) << Wandzeit(t, QTime(8, 45)) << 30.0;
    QTest::newRow("Ankunft getippt bleibt") << "" << "09:00" << "11:30" << "" << "" << true << Wandzeit(t, QTime(11, 30))
                                            << Wandzeit(t, QTime(13, 0)) << Wandzeit(t, QTime(9, 0)) << 30.0;
    QTest::newRow("Ankunft getippt nach dem Beginn") << "" << "10:15" << "" << "" << "Die Ankunft liegt nach dem Beginn der Führung."
                                                     << false << Wandzeit(t, QTime(10, 0)) << Wandzeit(t, QTime(11, 30))
                                                     << Wandzeit(t, QTime(9, 45)) << -1.0;
  }
  void zeiten() {
    TESTDATENBANK(m_db);
    QFETCH(QString, sql);
    QFETCH(QString, ankunft);
    QFETCH(QString, beginn);
    QFETCH(QString, ende);
    QFETCH(QString, meldung);
    QFETCH(bool, geschlossen);
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, bis);
    QFETCH(QDateTime, treffen);
    QFETCH(double, honorar);
    if (!sql.isEmpty())
      QVERIFY(m_db.sqlLaden(sql));
    TFuehrungen f(100);
    if (!ankunft.isEmpty()) {
      QLineEdit *e = f.ankunftszeitbox->lineEdit();
      e->selectAll();
      QTest::keyClicks(e, ankunft);
    }
    if (!beginn.isEmpty())
      zeitWaehlen(f.beginnzeitbox, beginn);
    // No store before the close writes a tour that ends before it begins.
    QVERIFY(wert("SELECT bis >= von FROM fuehrungen WHERE zaehler = 100").toBool());
    if (!ende.isEmpty())
      zeitWaehlen(f.endezeitbox, ende);
    QCOMPARE(f.Schliessenpruefen(), geschlossen);
    const QStringList gezeigt = Meldungen::gezeigt();
    if (meldung.isEmpty())
      QCOMPARE(gezeigt, QStringList());
    else
      QVERIFY2(!gezeigt.isEmpty() && gezeigt.first().startsWith(meldung), qPrintable(gezeigt.join(" | ")));
    // A close that stores nothing of the times says why.
    if (!geschlossen)
      QVERIFY2(gezeigt.last().startsWith(meldung), qPrintable(gezeigt.last()));
    const TDatensatz z = v().zeilen("SELECT von, bis, ankunft, honorar FROM fuehrungen WHERE zaehler = 100").first();
    QCOMPARE(z.alsDatumZeit("von"), von);
    QCOMPARE(z.alsDatumZeit("bis"), bis);
    QCOMPARE(z.alsDatumZeit("ankunft"), treffen);
    if (honorar >= 0)
      QCOMPARE(z.alsDouble("honorar"), honorar);
  }

  // A start moved past the old end: the end follows the topic's length in the same store, so
  // that no store (nor the history) sees the old end after midnight.
  void beginnNachDemEnde() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    zeitWaehlen(f.beginnzeitbox, "14:00");
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT bis FROM fuehrungen WHERE zaehler = 100")), Wandzeit(QDate(2026, 5, 11), QTime(15, 30)));
    QCOMPARE(f.Dateedit2->date(), QDate(2026, 5, 11));
    QStringList bis;
    for (const TDatensatz &h : v().zeilen("SELECT CONCAT(feldwert, ' > ', neuerfeldwert) AS w FROM nutzerhistorie "
                                          "WHERE datensatzzaehler = 100 AND feldname = 'bis' ORDER BY zaehler"))
      bis << h.alsText("w");
    QCOMPARE(bis, QStringList{"11.05.2026 11:30:00 > 11.05.2026 15:30:00"});
  }

  void falscheEingaben() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    // A time that is no time keeps the start.
    zeitWaehlen(f.beginnzeitbox, "25:99");
    QVERIFY(gezeigt("Bitte geben Sie eine gültige Uhrzeit ein!"));
    QCOMPARE(f.Fuehrung.alsDatumZeit("von"), Wandzeit(QDate(2026, 5, 11), QTime(10, 0)));
    // Letters in a number field: the field shows the stored number again.
    Meldungen::gezeigtLeeren();
    zahlEingeben(f.Teilnehmeredit, "zwölf");
    QCOMPARE(Meldungen::gezeigt(), QStringList{Meldungen::ungueltigeZahl()});
    QCOMPARE(f.Teilnehmeredit->text(), QString("20"));
    QCOMPARE(f.Fuehrung.alsInt("teilnehmerzahl"), 20);
    zahlEingeben(f.Preisedit, "4,5x");
    QCOMPARE(f.Preisedit->text(), QString("5,00"));
    zahlEingeben(f.Preisedit, "4,50");
    QCOMPARE(f.Fuehrung.alsDouble("preis"), 4.5);
    QVERIFY(f.Schliessenpruefen());
    QCOMPARE(wert("SELECT teilnehmerzahl FROM fuehrungen WHERE zaehler = 100").toInt(), 20);
    QCOMPARE(wert("SELECT preis FROM fuehrungen WHERE zaehler = 100").toDouble(), 4.5);
  }

  // A time that is no time keeps the start after its message, the box shows it again, and the
  // rest of the handler still runs (the end follows the topic's length); an invalid end is told
  // once, when the form closes: that close stays open, the box shows the form's end again, and
  // the next close stores it.
  void ungueltigeUhrzeit_data() {
    QTest::addColumn<bool>("beginn");
    QTest::addColumn<int>("meldungenBeimVerlassen");
    QTest::addColumn<int>("meldungenBeimSchliessen");
    QTest::addColumn<QTime>("ende");
    QTest::newRow("Beginn") << true << 1 << 0 << QTime(11, 30);
    QTest::newRow("Ende") << false << 0 << 1 << QTime(12, 0);
  }
  void ungueltigeUhrzeit() {
    TESTDATENBANK(m_db);
    QFETCH(bool, beginn);
    QFETCH(int, meldungenBeimVerlassen);
    QFETCH(int, meldungenBeimSchliessen);
    QFETCH(QTime, ende);
    const QString meldung = "Bitte geben Sie eine gültige Uhrzeit ein!";
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET bis = '2026-05-11 12:00' WHERE zaehler = 100"));
    TFuehrungen f(100);
    zeitWaehlen(beginn ? f.beginnzeitbox : f.endezeitbox, "25:70");
    QCOMPARE(Meldungen::gezeigt().count(meldung), meldungenBeimVerlassen);
    QCOMPARE(f.Fuehrung.alsDatumZeit("von"), Wandzeit(QDate(2026, 5, 11), QTime(10, 0)));
    QCOMPARE(f.Fuehrung.alsDatumZeit("bis"), Wandzeit(QDate(2026, 5, 11), ende));
    QCOMPARE(f.themageaendert, beginn);
    if (beginn)
      QCOMPARE(f.beginnzeitbox->currentText(), QString("10:00"));
    Meldungen::gezeigtLeeren();
    QCOMPARE(f.Schliessenpruefen(), meldungenBeimSchliessen == 0);
    QCOMPARE(Meldungen::gezeigt().count(meldung), meldungenBeimSchliessen);
    if (meldungenBeimSchliessen > 0) {
      QCOMPARE(f.endezeitbox->currentText(), QString("12:00"));
      QVERIFY(f.Schliessenpruefen());
    }
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT von FROM fuehrungen WHERE zaehler = 100")), Wandzeit(QDate(2026, 5, 11), QTime(10, 0)));
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT bis FROM fuehrungen WHERE zaehler = 100")), Wandzeit(QDate(2026, 5, 11), ende));
  }

  void datumVerschoben() {
    TESTDATENBANK(m_db);
    Konfig.warnungenbeimloeschenanzeigen = true;
    TFuehrungen f(100);
    antwort("Führung wirklich zum ", Antwort::Nein);
    f.Dateedit1->setDate(QDate(2026, 5, 12));
    QVERIFY(gezeigt("Führung wirklich zum 12.05.2026 verschieben?"));
    QCOMPARE(f.Dateedit1->date(), QDate(2026, 5, 11));
    QCOMPARE(f.Fuehrung.alsDatumZeit("von"), Wandzeit(QDate(2026, 5, 11), QTime(10, 0)));
    m_antworten.clear();
    f.Dateedit1->setDate(QDate(2026, 5, 12));
    QVERIFY(f.Datengeaendert);
    QVERIFY(f.Schliessenpruefen());
    // The end and the arrival stay on the start's day.
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT von FROM fuehrungen WHERE zaehler = 100")), Wandzeit(QDate(2026, 5, 12), QTime(10, 0)));
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT bis FROM fuehrungen WHERE zaehler = 100")), Wandzeit(QDate(2026, 5, 12), QTime(11, 30)));
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT ankunft FROM fuehrungen WHERE zaehler = 100")), Wandzeit(QDate(2026, 5, 12), QTime(9, 45)));
  }

  // A tour past midnight moved to another day still ends the day after its start.
  void datumVerschobenNachMitternacht() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET von = '2026-05-11 23:30', bis = '2026-05-12 01:00', ankunft = '2026-05-11 23:15' "
                          "WHERE zaehler = 100"));
    TFuehrungen f(100);
    f.Dateedit1->setDate(QDate(2026, 5, 14));
    QVERIFY(f.Schliessenpruefen());
    const TDatensatz z = v().zeilen("SELECT von, bis, ankunft FROM fuehrungen WHERE zaehler = 100").first();
    QCOMPARE(z.alsDatumZeit("von"), Wandzeit(QDate(2026, 5, 14), QTime(23, 30)));
    QCOMPARE(z.alsDatumZeit("bis"), Wandzeit(QDate(2026, 5, 15), QTime(1, 0)));
    QCOMPARE(z.alsDatumZeit("ankunft"), Wandzeit(QDate(2026, 5, 14), QTime(23, 15)));
  }

  // The date picker shows the tour's day, and a move back to the day the form opened with is a
  // move like any other. Days are picked one after the other; "!" before a day answers its
  // question "Nein".
  void datumZurueck_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("tage");
    QTest::addColumn<QDateTime>("von");
    QTest::addColumn<QDateTime>("bis");
    QTest::addColumn<QDateTime>("treffen");
    const QDate t(2026, 5, 11), n(2026, 5, 12), v(2026, 5, 14), w(2026, 5, 15);
    const QString mitternacht = "UPDATE fuehrungen SET von = '2026-05-11 23:30', bis = '2026-05-12 01:00', "
                                "ankunft = '2026-05-11 23:15' WHERE zaehler = 100";
    QTest::newRow("tagsüber hin und zurück") << "" << "14.05.2026 11.05.2026" << Wandzeit(t, QTime(10, 0)) << Wandzeit(t, QTime(11, 30))
                                             << Wandzeit(t, QTime(9, 45));
    QTest::newRow("über Mitternacht hin und zurück") << mitternacht << "14.05.2026 11.05.2026" << Wandzeit(t, QTime(23, 30))
                                                     << Wandzeit(n, QTime(1, 0)) << Wandzeit(t, QTime(23, 15));
    QTest::newRow("verschoben, dann Nein") << "" << "14.05.2026 !20.05.2026" << Wandzeit(v, QTime(10, 0)) << Wandzeit(v, QTime(11, 30))
                                           << Wandzeit(v, QTime(9, 45));
    QTest::newRow("über Mitternacht verschoben, dann Nein") << mitternacht << "14.05.2026 !20.05.2026" << Wandzeit(v, QTime(23, 30))
                                                            << Wandzeit(w, QTime(1, 0)) << Wandzeit(v, QTime(23, 15));
  }
  void datumZurueck() {
    TESTDATENBANK(m_db);
    QFETCH(QString, sql);
    QFETCH(QString, tage);
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, bis);
    QFETCH(QDateTime, treffen);
    Konfig.warnungenbeimloeschenanzeigen = true;
    if (!sql.isEmpty())
      QVERIFY(m_db.sqlLaden(sql));
    TFuehrungen f(100);
    for (QString tag : tage.split(' ')) {
      m_antworten.clear();
      if (tag.startsWith('!')) {
        tag.remove(0, 1);
        antwort("Führung wirklich zum ", Antwort::Nein);
      }
      f.Dateedit1->setDate(QDate::fromString(tag, "dd.MM.yyyy"));
    }
    // The picker shows the tour's day, and the close stores it.
    QCOMPARE(f.Dateedit1->date(), von.date());
    QVERIFY(f.Schliessenpruefen());
    const TDatensatz z = v().zeilen("SELECT von, bis, ankunft FROM fuehrungen WHERE zaehler = 100").first();
    QCOMPARE(z.alsDatumZeit("von"), von);
    QCOMPARE(z.alsDatumZeit("bis"), bis);
    QCOMPARE(z.alsDatumZeit("ankunft"), treffen);
  }

  // The nights the clocks change (Europe/Berlin): a time the clocks skip is refused like a bad
  // time and the box or the date goes back; the fee the form shows is the one the close stores.
  // A field typed: "beginn", "ende" or "datum".
  void zeitumstellung_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<bool>("abgelehnt");
    QTest::addColumn<QString>("von");  // as stored, the clock's time
    QTest::addColumn<QString>("bis");
    QTest::addColumn<double>("honorar");
    // A topic of 1.5 hours at 20 an hour: 01:00 to 03:30 on the night the clocks skip an hour.
    const QString maerz = "UPDATE fuehrungen SET von = '2027-03-28 01:00', bis = '2027-03-28 03:30', ankunft = '2027-03-28 00:45' "
                          "WHERE zaehler = 100";
    const QString vortag = "UPDATE fuehrungen SET von = '2027-03-27 02:30', bis = '2027-03-27 04:00', ankunft = '2027-03-27 02:15' "
                           "WHERE zaehler = 100";
    // A topic of 2 hours.
    const QString oktober = "UPDATE themen SET laenge = 2 WHERE zaehler = 1; UPDATE fuehrungen SET von = '2026-10-25 01:00', "
                            "bis = '2026-10-25 02:00', ankunft = '2026-10-25 00:45' WHERE zaehler = 100";
    // The stored 01:00 to 03:30 is two and a half hours on the wall clock; the refused start
    // leaves 01:00, and the topic's length puts the end at 02:30 on the wall clock.
    QTest::newRow("Beginn in der übersprungenen Stunde") << maerz << "beginn" << "02:30" << true << "28.03.2027 01:00"
                                                         << "28.03.2027 02:30" << 30.0;
    QTest::newRow("Ende in der übersprungenen Stunde") << maerz << "ende" << "02:15" << true << "28.03.2027 01:00"
                                                       << "28.03.2027 03:30" << 50.0;
    QTest::newRow("auf den Tag der Umstellung verschoben") << vortag << "datum" << "28.03.2027" << true << "27.03.2027 02:30"
                                                           << "27.03.2027 04:00" << 30.0;
    QTest::newRow("Beginn nach der übersprungenen Stunde") << maerz << "beginn" << "03:00" << false << "28.03.2027 03:00"
                                                           << "28.03.2027 04:30" << 30.0;
    QTest::newRow("Beginn in der doppelten Stunde") << oktober << "beginn" << "02:30" << false << "25.10.2026 02:30"
                                                    << "25.10.2026 04:30" << 40.0;
    QTest::newRow("Beginn vor der doppelten Stunde") << oktober << "beginn" << "00:30" << false << "25.10.2026 00:30"
                                                     << "25.10.2026 02:30" << 40.0;
    QTest::newRow("über die doppelte Stunde") << oktober << "beginn" << "01:30" << false << "25.10.2026 01:30"
                                              << "25.10.2026 03:30" << 40.0;
    QTest::newRow("vor der übersprungenen Stunde bis danach") << maerz << "beginn" << "01:30" << false << "28.03.2027 01:30"
                                                              << "28.03.2027 03:00" << 30.0;
  }
  void zeitumstellung() {
    TESTDATENBANK(m_db);
    QFETCH(QString, sql);
    QFETCH(QString, feld);
    QFETCH(QString, eingabe);
    QFETCH(bool, abgelehnt);
    QFETCH(QString, von);
    QFETCH(QString, bis);
    QFETCH(double, honorar);
    BERLINER_ZEIT();
    QVERIFY(m_db.sqlLaden(sql));
    const QString uhr = "dd.MM.yyyy hh:mm";
    TFuehrungen f(100);
    const QDateTime vorher = f.Fuehrung.alsDatumZeit("von");
    if (feld == "datum")
      f.Dateedit1->setDate(QDate::fromString(eingabe, "dd.MM.yyyy"));
    else
      zeitWaehlen(feld == "beginn" ? f.beginnzeitbox : f.endezeitbox, eingabe);
    QCOMPARE(gezeigt("Bitte geben Sie eine gültige Uhrzeit ein!"), abgelehnt);
    if (abgelehnt) {
      // The box or the date goes back to what the form holds.
      QCOMPARE(f.Dateedit1->date(), vorher.date());
      QCOMPARE(f.beginnzeitbox->currentText(), vorher.toString("hh:mm"));
      QCOMPARE(f.endezeitbox->currentText(), bis.right(5));
    }
    QCOMPARE(f.Honorarlabel->text(), "Hornorar: " + Preistextbilden(honorar));
    Meldungen::gezeigtLeeren();
    QVERIFY(f.Schliessenpruefen());
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    // Read as text: a time the clocks show twice is one text, whichever hour Qt makes of it.
    const TDatensatz z = v().zeilen("SELECT DATE_FORMAT(von, '%d.%m.%Y %H:%i') AS von, DATE_FORMAT(bis, '%d.%m.%Y %H:%i') AS bis, "
                                    "honorar FROM fuehrungen WHERE zaehler = 100").first();
    QCOMPARE(z.alsText("von"), von);
    QCOMPARE(z.alsText("bis"), bis);
    // The fee stored is the one the form showed.
    QCOMPARE(z.alsDouble("honorar"), honorar);
  }

  // A stored time is shown and kept as stored, whatever the machine's zone makes of it (older
  // data, another program): a tour in or around the hour the clocks skip, or in the hour they show
  // twice, with seconds or past midnight, opens with its times and its fee (1.5 hours at 20 an
  // hour), prints (the print stores the tour first and refuses none of the times the boxes show)
  // and closes without a change: nothing stored, no history. A start typed into the skipped hour
  // is refused, and the close after it keeps the tour as stored, without naming another
  // workstation.
  void gespeicherteZeitenBleiben_data() {
    QTest::addColumn<QString>("von");
    QTest::addColumn<QString>("bis");
    QTest::addColumn<QString>("getippt");  // into the start box, refused
    QTest::newRow("Beginn in der übersprungenen Stunde") << "2027-03-28 02:30" << "2027-03-28 04:00" << "";
    QTest::newRow("Ende in der übersprungenen Stunde") << "2027-03-28 01:00" << "2027-03-28 02:30" << "";
    QTest::newRow("über die übersprungene Stunde") << "2027-03-28 01:30" << "2027-03-28 03:00" << "";
    QTest::newRow("in der doppelten Stunde") << "2026-10-25 02:30" << "2026-10-25 04:00" << "";
    QTest::newRow("über die doppelte Stunde") << "2026-10-25 01:45" << "2026-10-25 03:15" << "";
    QTest::newRow("Beginn getippt und abgelehnt") << "2027-03-28 02:30" << "2027-03-28 04:00" << "02:45";
    QTest::newRow("mit Sekunden") << "2026-05-11 10:00:30" << "2026-05-11 11:30:30" << "";
    QTest::newRow("über Mitternacht") << "2026-05-11 23:30" << "2026-05-12 01:00" << "";
  }
  void gespeicherteZeitenBleiben() {
    TESTDATENBANK(m_db);
    QFETCH(QString, von);
    QFETCH(QString, bis);
    QFETCH(QString, getippt);
    BERLINER_ZEIT();
    // The summaries the close computes hold what it would write.
    QVERIFY(m_db.sqlLaden("DELETE FROM guideanfragenabsagen; UPDATE fuehrungen SET von = '" + von + "', bis = '" + bis +
                          "', honorar = 30, reserviertbis = NULL, gebuchteguidesspalte = 'Zeza, Ina', gesamtpreisspalte = 100 "
                          "WHERE zaehler = 100;"
                          "UPDATE fuehrungen SET ankunft = von - INTERVAL 15 MINUTE WHERE zaehler = 100; DELETE FROM nutzerhistorie;"));
    const QString sql = "SELECT * FROM fuehrungen WHERE zaehler = 100";
    const QStringList vorher = Zeilentext(v(), sql);
    TFuehrungen f(100);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.beginnzeitbox->currentText(), von.mid(11, 5));
    QCOMPARE(f.endezeitbox->currentText(), bis.mid(11, 5));
    QCOMPARE(f.Honorarlabel->text(), QString("Hornorar: 30,00 €"));
    if (!getippt.isEmpty()) {
      zeitWaehlen(f.beginnzeitbox, getippt);
      QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte geben Sie eine gültige Uhrzeit ein!"});
      QCOMPARE(f.beginnzeitbox->currentText(), von.mid(11, 5));
    }
    Meldungen::gezeigtLeeren();
    QStringList gedruckt;
    Tdruckformulare::ausgabeSetzen([&gedruckt](TBericht &b, bool) { gedruckt << b.titel; });
    f.Seitenansichtbutton->click();
    Tdruckformulare::ausgabeSetzen({});
    QCOMPARE(gedruckt, QStringList{"Angebot (Nr.: 000100)"});
    QVERIFY(f.Schliessenpruefen());
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(Zeilentext(v(), sql), vorher);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
  }

  // The arrival keeps its own day (a meeting the evening before a tour after midnight); the close
  // refuses an arrival after the start only where the form shows the arrival box, and a tour the
  // program stored closes as it is.
  void ankunftEigenerTag_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("treffpunkt");  // the form shows the arrival box
    QTest::addColumn<QString>("beginn");   // typed, empty: nothing
    QTest::addColumn<bool>("geschlossen");
    QTest::addColumn<QDateTime>("von");
    QTest::addColumn<QDateTime>("treffen");
    const QDate t(2026, 5, 11), vt(2026, 5, 10);
    const QString nachMitternacht = "UPDATE fuehrungen SET von = '2026-05-11 00:15', bis = '2026-05-11 01:45', "
                                    "ankunft = '2026-05-10 23:45' WHERE zaehler = 100";
    const QString spaeteAnkunft = "UPDATE fuehrungen SET ankunft = '2026-05-11 10:15' WHERE zaehler = 100";
    QTest::newRow("Beginn 00:00, Treffen am Vorabend") << "" << true << "00:00" << true << Wandzeit(t, QTime(0, 0))
                                                       << Wandzeit(vt, QTime(23, 45));
    QTest::newRow("gespeichert nach Mitternacht, unverändert") << nachMitternacht << true << "" << true << Wandzeit(t, QTime(0, 15))
                                                               << Wandzeit(vt, QTime(23, 45));
    QTest::newRow("gespeichert nach Mitternacht, Beginn später") << nachMitternacht << true << "00:45" << true
                                                                 << Wandzeit(t, QTime(0, 45)) << Wandzeit(t, QTime(0, 15));
    QTest::newRow("ohne Ankunftsfeld, Ankunft nach dem Beginn") << spaeteAnkunft << false << "" << true << Wandzeit(t, QTime(10, 0))
                                                                << Wandzeit(t, QTime(10, 15));
    QTest::newRow("ohne Ankunftsfeld, Beginn verschoben") << spaeteAnkunft << false << "11:00" << true << Wandzeit(t, QTime(11, 0))
                                                          << Wandzeit(t, QTime(11, 15));
    QTest::newRow("älterer Satz, Ankunft nach dem Beginn, unverändert") << spaeteAnkunft << true << "" << true
                                                                        << Wandzeit(t, QTime(10, 0)) << Wandzeit(t, QTime(10, 15));
    QTest::newRow("älterer Satz, Ankunft nach dem Beginn, Beginn verschoben")
        << spaeteAnkunft << true << "11:00" << false << Wandzeit(t, QTime(10, 0)) << Wandzeit(t, QTime(10, 15));
  }
  void ankunftEigenerTag() {
    TESTDATENBANK(m_db);
    QFETCH(QString, sql);
    QFETCH(bool, treffpunkt);
    QFETCH(QString, beginn);
    QFETCH(bool, geschlossen);
    QFETCH(QDateTime, von);
    QFETCH(QDateTime, treffen);
    Konfig.FuehrungTreffpunktanzeigen = treffpunkt;
    if (!sql.isEmpty())
      QVERIFY(m_db.sqlLaden(sql));
    TFuehrungen f(100);
    QCOMPARE(f.ankunftszeitbox->isHidden(), !treffpunkt);
    if (!beginn.isEmpty())
      zeitWaehlen(f.beginnzeitbox, beginn);
    QCOMPARE(f.Schliessenpruefen(), geschlossen);
    QCOMPARE(gezeigt("Die Ankunft liegt nach dem Beginn der Führung."), !geschlossen);
    const TDatensatz z = v().zeilen("SELECT von, ankunft FROM fuehrungen WHERE zaehler = 100").first();
    QCOMPARE(z.alsDatumZeit("von"), von);
    QCOMPARE(z.alsDatumZeit("ankunft"), treffen);
  }

  // The simplified mask (a room rental) shows no arrival box: its close asks for nothing it hides.
  void ankunftOhneFeldInDerRaumvermietung() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET themennr = 3, raumbelegungszaehler = 50, ankunft = '2026-05-11 10:30' "
                          "WHERE zaehler = 100"));
    TFuehrungen f(100);
    QVERIFY(f.einfachemaske);
    zeitWaehlen(f.beginnzeitbox, "10:15");
    QVERIFY(f.Schliessenpruefen());
    QVERIFY(!gezeigt("Die Ankunft liegt nach dem Beginn der Führung."));
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT von FROM fuehrungen WHERE zaehler = 100")), Wandzeit(QDate(2026, 5, 11), QTime(10, 15)));
  }

  void teilnehmerUndZahlungsart() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET zuzahlendeteilnehmer = NULL, teilnehmerzahl = NULL WHERE zaehler = 101"));
    TFuehrungen f(101);
    zahlEingeben(f.Teilnehmeredit, "12");
    QCOMPARE(f.Fuehrung.alsInt("zuzahlendeteilnehmer"), 12);
    zahlEingeben(f.Teilnehmeredit, "15");
    QCOMPARE(f.Fuehrung.alsInt("zuzahlendeteilnehmer"), 12);
    QCOMPARE(f.Gesamtpreislabel->text(), QString("ges. Preis: 48,00 €"));
    waehlen(f.Zahlungsartbox, "Kostenlos (Schule)");
    QCOMPARE(f.Fuehrung.alsDouble("preis"), 0.0);
    QCOMPARE(wert("SELECT preis FROM fuehrungen WHERE zaehler = 101").toDouble(), 0.0);
  }

  // The count typed as a user types it: the total price follows as soon as the field is left.
  void teilnehmerEingetipptGesamtpreis_data() {
    QTest::addColumn<int>("taste");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Eingabe") << int(Qt::Key_Return);
  }
  void teilnehmerEingetipptGesamtpreis() {
    TESTDATENBANK(m_db);
    QFETCH(int, taste);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET zuzahlendeteilnehmer = NULL, teilnehmerzahl = NULL WHERE zaehler = 101"));
    TFuehrungen f(101);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.Gesamtpreislabel->text(), QString("ges. Preis: 0,00 €"));
    f.Teilnehmeredit->setFocus();
    QTRY_VERIFY(f.Teilnehmeredit->hasFocus());
    QTest::keyClicks(f.Teilnehmeredit, "25");
    QTest::keyClick(f.Teilnehmeredit, Qt::Key(taste));
    QVERIFY(!f.Teilnehmeredit->hasFocus());
    QCOMPARE(f.Fuehrung.alsInt("teilnehmerzahl"), 25);
    QCOMPARE(f.Gesamtpreislabel->text(), QString("ges. Preis: 100,00 €"));
  }

  void teilnehmerUeberDreiTeileVerteilt() {
    TESTDATENBANK(m_db);
    TFuehrungen f(200);
    QVERIFY(f.AdvOfficePager1->isTabVisible(f.AdvOfficePager1->indexOf(f.Splittseite)));
    QCOMPARE(f.Status->Grid2->RowCount(), 3);
    QCOMPARE(f.Status->Grid2->Cells(1, 2), QString("2"));
    beimZeigen<TTeilnehmerdetails>([](TTeilnehmerdetails *d) {
      QVERIFY(d->splitt->isChecked());
      d->zEdit->setValue(25);
      d->eEdit->setValue(4);
      d->fEdit->setValue(0);
      d->OKButtonClick();
    });
    f.Teilnehmerdetailsanzeigen();
    const QList<TDatensatz> z = v().zeilen("SELECT zaehler, teilnehmerzahl, zuzahlendeteilnehmer, teilnehmerermaessigt FROM fuehrungen "
                                           "WHERE gesplittetvon = 200 ORDER BY zaehler");
    QCOMPARE(z.size(), 3);
    QCOMPARE(z[0].alsInt("teilnehmerzahl"), 11);
    QCOMPARE(z[0].alsInt("zuzahlendeteilnehmer"), 9);
    QCOMPARE(z[0].alsInt("teilnehmerermaessigt"), 2);
    QCOMPARE(z[1].alsInt("teilnehmerzahl"), 9);
    QCOMPARE(z[2].alsInt("zuzahlendeteilnehmer"), 8);
    // The form shows the counts it wrote and saves nothing over them.
    QCOMPARE(f.Teilnehmeredit->text(), QString("11"));
    QVERIFY(f.Schliessenpruefen());
    QCOMPARE(zahl("SELECT teilnehmerzahl FROM fuehrungen WHERE zaehler = 200"), 11);
  }

  void keineTeileZumVerteilen() {
    TESTDATENBANK(m_db);
    // Every part keeps its own count: there is nothing to share out.
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET teilnehmernichtgesplittet = 1 WHERE gesplittetvon = 200"));
    TFuehrungen f(200);
    beimZeigen<TTeilnehmerdetails>([](TTeilnehmerdetails *d) {
      QVERIFY(!d->splitt->isEnabled());
      QVERIFY(!d->splitt->isChecked());
      d->zEdit->setValue(7);
      d->OKButtonClick();
    });
    f.Teilnehmerdetailsanzeigen();
    QCOMPARE(zahl("SELECT teilnehmerzahl FROM fuehrungen WHERE zaehler = 200"), 7);
    QCOMPARE(zahl("SELECT teilnehmerzahl FROM fuehrungen WHERE zaehler = 201"), 10);
  }

  // --- Closing ---------------------------------------------------------------------------------

  // The questions of a close, in order, by what the tour lacks and how the user answers; each
  // "&Nein" keeps the window open, and the required fields are asked about whenever the guide
  // question was not.
  void schliessenFragen_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("fragen");
    QTest::addColumn<QList<int>>("antworten");
    QTest::addColumn<bool>("schliesst");
    const QString keineDaten = "Es wurden keine Daten für dieses Angebot angegeben.\rEingabe abbrechen?";
    const QString keinGuide = "Es wurden keine Guidedaten angegeben.\rEingabe abbrechen?";
    const QString pflicht = "Es wurden nicht alle Pflichtfelder ausgefüllt.\rEingabe abbrechen?";
    // Tour 101 has a guide and no booking number, which the settings below require.
    const QString ohne = "UPDATE fuehrungen SET teilnehmerzahl = NULL, gruppennr = NULL WHERE zaehler = 101;";
    const QString ohneGuide = "UPDATE fuehrungen SET guidenr = NULL WHERE zaehler = 101;";
    const QString mitNummer = "UPDATE fuehrungen SET buchungsnr = '00041' WHERE zaehler = 101;";
    const int ja = int(Antwort::Ja), nein = int(Antwort::Nein);
    QTest::newRow("keine Daten, Ja") << ohne << QStringList{keineDaten} << QList<int>{ja} << true;
    QTest::newRow("keine Daten Nein, Pflichtfeld Ja") << ohne << QStringList{keineDaten, pflicht} << QList<int>{nein, ja} << true;
    QTest::newRow("keine Daten Nein, Pflichtfeld Nein") << ohne << QStringList{keineDaten, pflicht} << QList<int>{nein, nein} << false;
    QTest::newRow("keine Daten Nein, Pflichtfelder da") << ohne + mitNummer << QStringList{keineDaten} << QList<int>{nein} << false;
    QTest::newRow("keine Daten Nein, kein Guide Nein") << ohne + ohneGuide << QStringList{keineDaten, keinGuide} << QList<int>{nein, nein}
                                                      << false;
    QTest::newRow("keine Daten Nein, kein Guide Ja") << ohne + ohneGuide << QStringList{keineDaten, keinGuide} << QList<int>{nein, ja}
                                                    << true;
    QTest::newRow("kein Guide, Ja") << ohneGuide << QStringList{keinGuide} << QList<int>{ja} << true;
    QTest::newRow("kein Guide, Nein") << ohneGuide << QStringList{keinGuide} << QList<int>{nein} << false;
    QTest::newRow("Pflichtfeld, Ja") << QString() << QStringList{pflicht} << QList<int>{ja} << true;
    QTest::newRow("Pflichtfeld, Nein") << QString() << QStringList{pflicht} << QList<int>{nein} << false;
  }
  void schliessenFragen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, sql);
    QFETCH(QStringList, fragen);
    QFETCH(QList<int>, antworten);
    QFETCH(bool, schliesst);
    QVERIFY(sql.isEmpty() || m_db.sqlLaden(sql));
    // The booking number is a required field.
    QFile datei(Konfigurationsdatei());
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.write("[TabReihenfolge_Führung bearbeiten]\nFelderanzahl=1\nFeld0=Angebote.buchungsnr\nFeld0_benoetigt=1\n");
    datei.close();
    for (int i = 0; i < fragen.size(); ++i)
      antwort(fragen[i].left(20), Antwort(antworten[i]));
    TFuehrungen f(101);
    f.Bemerkungen2memo->setPlainText("geändert");
    QCOMPARE(f.Schliessenpruefen(), schliesst);
    QCOMPARE(Meldungen::gezeigt(), fragen);
    QVERIFY(f.abbruch);
    QCOMPARE(f.leeresangebotloeschen, false);  // an existing tour is never deleted
    QVERIFY(wert("SELECT bemerkungen2 FROM fuehrungen WHERE zaehler = 101").isNull());
    QFile::remove(Konfigurationsdatei());
  }

  void schliessenSpeichertUndSchreibtHistorie() {
    TESTDATENBANK(m_db);
    // The fee and the derived price as the form computes them, so only the user's changes count.
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET honorar = 30, gesamtpreisspalte = 100, letzteaenderungvon = 'Bert Berg' WHERE zaehler = 100"));
    TFuehrungen f(100);
    f.Bemerkungen2memo->setPlainText("Rollstuhl");
    f.Stornobox->click();  // no question without the setting; the placeholder guide is booked
    QCOMPARE(f.Fuehrung.alsInt("guidenr"), 1);
    QVERIFY(f.Schliessenpruefen());
    QVERIFY(!f.abbruch);
    QVERIFY(f.Datengeaendert);
    const TDatensatz z = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = 100").first();
    QCOMPARE(z.alsText("bemerkungen2"), QString("Rollstuhl"));
    QVERIFY(z.alsBool("storno"));
    QCOMPARE(z.alsText("letzteaenderungvon"), QString("Anna Admin"));
    QVERIFY(z.istNull("reserviertbis"));  // a changed tour gives up its reservation
    QCOMPARE(z.alsText("absageguides"), QString("R.V.:03.05."));
    QCOMPARE(z.alsText("guiderechnungerhaltenspalte"), QString("I.Z.:20.05."));
    QCOMPARE(z.alsDatumZeit("letzteguideanfrage"), Wandzeit(QDate(2026, 5, 4), QTime(8, 0)));
    QCOMPARE(z.alsText("gebuchteguidesspalte"), QString("Noch niemand"));
    // One history row per field the close changed since the form opened, the summaries of the
    // guide requests and guides too, and who changed it last: the close stamps before it takes
    // its history. None for the time of the stamp.
    QStringList felder;
    for (const TDatensatz &h : v().zeilen("SELECT feldname FROM nutzerhistorie WHERE datensatzzaehler = 100 ORDER BY feldname"))
      felder << h.alsText("feldname");
    QCOMPARE(felder, (QStringList{"absageguides", "bemerkungen2", "gebuchteguidesspalte", "guidenr", "guiderechnungerhaltenspalte",
                                  "letzteaenderungvon", "letzteguideanfrage", "reserviertbis", "storno"}));
    QCOMPARE(wert("SELECT CONCAT(feldwert, ' > ', neuerfeldwert) FROM nutzerhistorie WHERE feldname = 'letzteaenderungvon'").toString(),
             QString("Bert Berg > Anna Admin"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang = 'Datensatz geändert'"), felder.size());
  }

  void unveraendertBleibtReservierung() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM guideanfragenabsagen; UPDATE fuehrungen SET honorar = 30, gebuchteguidesspalte = 'Zeza, Ina', "
                          "gesamtpreisspalte = 100 WHERE zaehler = 100"));
    TFuehrungen f(100);
    QVERIFY(f.Schliessenpruefen());
    QVERIFY(!f.Datengeaendert);
    QCOMPARE(wert("SELECT reserviertbis FROM fuehrungen WHERE zaehler = 100").toDate(), QDate(2026, 5, 8));
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
  }

  void splittUebernahmeJaAlle() {
    TESTDATENBANK(m_db);
    antwort("Diese Führung wurde aufgesplittet.", Antwort::JaAlle);
    m_modul.FuehrungenSplitfueralleuebernehmen = false;
    {
      TFuehrungen f(200);
      f.Bemerkungenmemo->setPlainText("Klasse 9");
      waehlen(f.Zahlungsartbox, "Rechnung");
      QVERIFY(f.Schliessenpruefen());
      QVERIFY(m_modul.FuehrungenSplitfueralleuebernehmen);
      QVERIFY(gezeigt("Diese Führung wurde aufgesplittet.\rSollen die Stammdaten dieser Führung auch in den anderen Führungen (2)"));
    }
    for (int teil : {200, 201, 202}) {
      QCOMPARE(wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = ?", {teil}).toString(), QString("Klasse 9"));
      QCOMPARE(wert("SELECT zahlungsart FROM fuehrungen WHERE zaehler = ?", {teil}).toString(), QString("Rechnung"));
    }
    // Topics and times of the parts stay their own.
    QCOMPARE(zahl("SELECT themennr FROM fuehrungen WHERE zaehler = 201"), 2);
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT von FROM fuehrungen WHERE zaehler = 202")), Wandzeit(QDate(2026, 5, 12), QTime(12, 0)));
    // A second close in the same opening asks no more.
    Meldungen::gezeigtLeeren();
    {
      TFuehrungen f(201);
      f.Bemerkungenmemo->setPlainText("Klasse 10");
      QVERIFY(f.Schliessenpruefen());
    }
    QVERIFY(!gezeigt("Diese Führung wurde aufgesplittet"));
    QCOMPARE(wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = 200").toString(), QString("Klasse 10"));
  }

  // Another workstation deleted the age structure this part names; the tours keep it on purpose.
  // The close with "Ja" to the master data gives it to the other parts as it stands and closes.
  void splittMitGeloeschterAltersstruktur() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM fuehrungenaltersstruktur;"
                          "INSERT INTO fuehrungenaltersstruktur (zaehler, name) VALUES (1, '6-10 Jahre'), (2, 'Erwachsene');"
                          "UPDATE fuehrungen SET fuehrungenaltersstruktur = 2 WHERE zaehler = 200;"
                          "UPDATE fuehrungen SET fuehrungenaltersstruktur = 1 WHERE zaehler = 201;"));
    m_modul.FuehrungenSplitfueralleuebernehmen = false;
    antwort("Diese Führung wurde aufgesplittet.", Antwort::Ja);
    {
      TFuehrungen f(200);
      QVERIFY(Zeilenloeschenwiejetzt(v(), QStringLiteral("fuehrungenaltersstruktur"), {2}).ok);
      QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungenaltersstruktur WHERE zaehler = 2"), 0);
      QCOMPARE(zahl("SELECT fuehrungenaltersstruktur FROM fuehrungen WHERE zaehler = 200"), 2);
      f.Bemerkungenmemo->setPlainText("Klasse 9");
      QVERIFY(f.Schliessenpruefen());
      QVERIFY(gezeigt("Diese Führung wurde aufgesplittet.\rSollen die Stammdaten"));
      QVERIFY2(!gezeigt("Fehlerhafte SQL-Abfrage."), qPrintable(Meldungen::gezeigt().join(" | ")));
    }
    for (int teil : {200, 201, 202}) {
      QCOMPARE(zahl("SELECT fuehrungenaltersstruktur FROM fuehrungen WHERE zaehler = ?", {teil}), 2);
      QCOMPARE(wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = ?", {teil}).toString(), QString("Klasse 9"));
    }
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = 200 AND feldname = 'bemerkungen'"), 1);
  }

  void splittZeitenGeaendert() {
    TESTDATENBANK(m_db);
    m_modul.FuehrungenSplitfueralleuebernehmen = false;
    antwort("Diese Führung wurde aufgesplittet und die Zeiten", Antwort::Ja);
    {
      TFuehrungen f(201);
      zeitWaehlen(f.beginnzeitbox, "14:00");
      QVERIFY(f.Schliessenpruefen());
    }
    QVERIFY(gezeigt("Diese Führung wurde aufgesplittet und die Zeiten haben sich geändert."));
    // Every part starts at the new start and ends after its own topic's length.
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT bis FROM fuehrungen WHERE zaehler = 200")), Wandzeit(QDate(2026, 5, 12), QTime(15, 30)));
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT bis FROM fuehrungen WHERE zaehler = 201")), Wandzeit(QDate(2026, 5, 12), QTime(15, 0)));
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT von FROM fuehrungen WHERE zaehler = 202")), Wandzeit(QDate(2026, 5, 12), QTime(14, 0)));
  }

  // The edited part is reserved, the others are not: the close ends its reservation after the
  // propagation, and the parts that took it from this tour end it with it, plain.
  void splittReservierungEndetMit() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET reserviertbis = '2026-12-24', letzteaenderungvon = 'Bert Berg' WHERE zaehler = 200;"
                          "UPDATE fuehrungen SET letzteaenderungvon = 'Bert Berg' WHERE zaehler IN (201, 202)"));
    m_modul.FuehrungenSplitfueralleuebernehmen = false;
    antwort("Diese Führung wurde aufgesplittet und die Zeiten", Antwort::Ja);
    {
      TFuehrungen f(200);
      zeitWaehlen(f.beginnzeitbox, "14:00");
      f.Bemerkungenmemo->setPlainText("Klasse 9");
      QVERIFY(f.Schliessenpruefen());
    }
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE gesplittetvon = 200 AND reserviertbis IS NOT NULL"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE gesplittetvon = 200 AND bemerkungen = 'Klasse 9'"), 3);
    // The edited tour is stamped and recorded; the other parts are posted plain.
    QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = 200").toString(), QString("Anna Admin"));
    QVERIFY(wert("SELECT letzteaenderung FROM fuehrungen WHERE zaehler = 200").toDateTime().isValid());
    QVERIFY(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = 200 AND feldname = 'reserviertbis'") == 1);
    for (int teil : {201, 202}) {
      QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = ?", {teil}).toString(), QString("Bert Berg"));
      QVERIFY(wert("SELECT letzteaenderung FROM fuehrungen WHERE zaehler = ?", {teil}).isNull());
      QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = ?", {teil}), 0);
    }
  }

  // "Res.:" typed in this opening is the user's entry: it stays on the tour, split or not, also
  // when the close finds the tour changed; the parts take it with the master data.
  void reservierungGetipptBleibt_data() {
    QTest::addColumn<int>("fuehrung");
    QTest::addColumn<bool>("bemerkung");  // another entry besides the reservation
    QTest::addColumn<int>("antwort");     // to the propagation question
    QTest::addColumn<int>("teileReserviert");
    QTest::newRow("gesplittet, Ja") << 200 << false << int(Antwort::Ja) << 2;
    QTest::newRow("gesplittet, Nein") << 200 << false << int(Antwort::Nein) << 0;
    QTest::newRow("gesplittet, mit Bemerkung, Ja") << 200 << true << int(Antwort::Ja) << 2;
    QTest::newRow("ungesplittet, mit Bemerkung") << 100 << true << int(Antwort::Ja) << 0;
  }
  void reservierungGetipptBleibt() {
    TESTDATENBANK(m_db);
    QFETCH(int, fuehrung);
    QFETCH(bool, bemerkung);
    QFETCH(int, antwort);
    QFETCH(int, teileReserviert);
    QVERIFY(v().aendern("UPDATE fuehrungen SET reserviertbis = NULL") > 0);
    m_modul.FuehrungenSplitfueralleuebernehmen = false;
    this->antwort("Diese Führung wurde aufgesplittet", Antwort(antwort));
    {
      TFuehrungen f(fuehrung);
      f.resize(1280, 800);
      f.show();
      QVERIFY(QTest::qWaitForWindowActive(&f));
      seiteZeigen(f.Reserviertedit);
      f.Reserviertedit->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(f.Reserviertedit, "20.12.2026");
      QTest::keyClick(f.Reserviertedit, Qt::Key_Tab);
      if (bemerkung)
        f.Bemerkungenmemo->setPlainText("Klasse 9");
      QVERIFY(f.Schliessenpruefen());
      f.hide();
    }
    QCOMPARE(wert("SELECT reserviertbis FROM fuehrungen WHERE zaehler = ?", {fuehrung}).toDate(), QDate(2026, 12, 20));
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE gesplittetvon = 200 AND zaehler <> ? AND reserviertbis = '2026-12-20'", {fuehrung}),
             teileReserviert);
    // One history row: the reservation typed, never set and ended at the same close.
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = ? AND feldname = 'reserviertbis'", {fuehrung}), 1);
    // A reservation alone marks nothing to stamp; a remark does.
    QCOMPARE(wert("SELECT letzteaenderungvon FROM fuehrungen WHERE zaehler = ?", {fuehrung}).toString(),
             bemerkung ? QString("Anna Admin") : QString());
  }

  // --- New tours --------------------------------------------------------------------------------

  // A new tour as the tour list creates it: start, placeholder guide, a drawn booking number.
  int neueFuehrung() {
    Konfig.buchungsnrautomatisch = true;
    const QString nummer = Buchungsnummererzeugen(v(), true);
    if (nummer.isEmpty())
      return 0;
    v().aendern("INSERT INTO fuehrungen (von, ankunft, guidenr, sprache, buchungsnr, angelegtam, angelegtvonnutzernr) "
                "VALUES ('2026-05-13 10:00', '2026-05-13 09:30', 1, 'deutsch', ?, NOW(), 1)",
                {nummer});
    return wert("SELECT MAX(zaehler) FROM fuehrungen").toInt();
  }

  void neueFuehrungAbgebrochen() {
    TESTDATENBANK(m_db);
    const int neu = neueFuehrung();
    QVERIFY(neu > 0);
    QCOMPARE(zahl("SELECT buchungsnr FROM einstellungen"), 42);
    QVERIFY(m_db.sqlLaden(QString("INSERT INTO guidefuehrungen (fuehrung, guide) VALUES (%1, 2);"
                                  "INSERT INTO fuehrungeneinzelbesucher (fuehrung, gruppe, plaetze) VALUES (%1, 11, 1);").arg(neu)));
    beimZeigen<TFuehrungen>([](TFuehrungen *f) {
      QVERIFY(f->neu);
      f->close();
    });
    const TFuehrungsformularergebnis e = Fuehrungsformularzeigen(nullptr, neu, true);
    QVERIFY(e.geoeffnet);
    QVERIFY(e.abbruch);
    QVERIFY(gezeigt("Es wurden keine Daten für dieses Angebot angegeben.\rEingabe abbrechen?\rDas Angebot wird gelöscht!"));
    // The tour goes with its own rows, and its number is given back.
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = ?", {neu}), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM guidefuehrungen WHERE fuehrung = ?", {neu}), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungeneinzelbesucher WHERE fuehrung = ?", {neu}), 0);
    QCOMPARE(zahl("SELECT buchungsnr FROM einstellungen"), 41);
  }

  // The connection breaks while the given-up tour is deleted: the user is told that the empty
  // tour is still there, not that the closed window keeps anything; nothing of it is half gone.
  void neueFuehrungAbgebrochenOhneServer() {
    TESTDATENBANK(m_db);
    const int neu = neueFuehrung();
    QVERIFY(neu > 0);
    QVERIFY(m_db.sqlLaden(QString("INSERT INTO guidefuehrungen (fuehrung, guide) VALUES (%1, 2);").arg(neu)));
    beimZeigen<TFuehrungen>([](TFuehrungen *f) { f->close(); });
    TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &sql) {
      if (&wer != &m_modul.Connection || !sql.startsWith("DELETE FROM `fuehrungen`"))
        return;
      QSqlQuery q(wer.datenbank());
      if (q.exec("SELECT CONNECTION_ID()") && q.next())
        v().aendern(QString("KILL %1").arg(q.value(0).toLongLong()));
    });
    const TFuehrungsformularergebnis e = Fuehrungsformularzeigen(nullptr, neu, true);
    TVerbindung::beobachterSetzen({});
    QVERIFY(e.abbruch);
    QVERIFY2(Meldungen::gezeigt().last().startsWith("Das leere Angebot konnte nicht gelöscht werden"), qPrintable(Meldungen::gezeigt().join("|")));
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = ?", {neu}), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM guidefuehrungen WHERE fuehrung = ?", {neu}), 1);
    QCOMPARE(zahl("SELECT buchungsnr FROM einstellungen"), 42);
  }

  // "&Nein" to the first question does not end the questions: a new tour without guide can still
  // be given up at the third.
  void neueLeereFuehrungNachNeinZurErstenFrage() {
    TESTDATENBANK(m_db);
    const int neu = neueFuehrung();
    QVERIFY(v().aendern("UPDATE fuehrungen SET guidenr = NULL WHERE zaehler = ?", {neu}) == 1);
    antwort("Es wurden keine Daten", Antwort::Nein);
    beimZeigen<TFuehrungen>([](TFuehrungen *f) { f->close(); });
    const TFuehrungsformularergebnis e = Fuehrungsformularzeigen(nullptr, neu, true);
    QVERIFY(e.abbruch);
    QCOMPARE(Meldungen::gezeigt(), (QStringList{"Es wurden keine Daten für dieses Angebot angegeben.\rEingabe abbrechen?\rDas Angebot wird gelöscht!",
                                                "Es wurden keine Guidedaten angegeben.\rEingabe abbrechen?\rDas Angebot wird gelöscht!"}));
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = ?", {neu}), 0);
  }

  void neueNummerNurZurueckWennZuletztGezogen() {
    TESTDATENBANK(m_db);
    const int neu = neueFuehrung();
    // Another workstation drew a number meanwhile: this one stays used up.
    QVERIFY(v().aendern("UPDATE einstellungen SET buchungsnr = buchungsnr + 1") == 1);
    beimZeigen<TFuehrungen>([](TFuehrungen *f) { f->close(); });
    Fuehrungsformularzeigen(nullptr, neu, true);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = ?", {neu}), 0);
    QCOMPARE(zahl("SELECT buchungsnr FROM einstellungen"), 43);
  }

  void neueFuehrungAngelegt() {
    TESTDATENBANK(m_db);
    const int neu = neueFuehrung();
    beimZeigen<TFuehrungen>([this](TFuehrungen *f) {
      waehlen(f->ThemenComboBox, "Dom");
      zahlEingeben(f->Teilnehmeredit, "18");
      // A group by its typed name: no address has it, so a new one is made.
      f->Gruppenteil->DBCheckBox5->setChecked(true);
      f->Gruppenteil->Namefeld->setText("Kita O'Hara");
      f->Gruppenteil->Namefeldverlassen();
      f->close();
    });
    const TFuehrungsformularergebnis e = Fuehrungsformularzeigen(nullptr, neu, true);
    QVERIFY(!e.abbruch);
    const TDatensatz z = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = ?", {neu}).first();
    QCOMPARE(z.alsInt("themennr"), 2);
    QCOMPARE(z.alsInt("teilnehmerzahl"), 18);
    QCOMPARE(z.alsDatumZeit("bis"), Wandzeit(QDate(2026, 5, 13), QTime(11, 0)));
    QCOMPARE(z.alsDouble("preis"), 4.0);
    QCOMPARE(z.alsText("gruppenbeschreibung"), QString("Kita O'Hara"));
    const TDatensatz g = v().zeilen("SELECT * FROM gruppen WHERE zaehler = ?", {z.alsInt("gruppennr")}).first();
    QCOMPARE(g.alsText("organisation"), QString("Kita O'Hara"));
    QVERIFY(g.alsBool("institution"));
    QCOMPARE(zahl("SELECT buchungsnr FROM einstellungen"), 42);
  }

  // A new tour has no end yet: the day beside it is the start's, also the day typed before a
  // topic gives the end.
  void neueFuehrungEndeAmGetipptenTag() {
    TESTDATENBANK(m_db);
    const int neu = neueFuehrung();
    beimZeigen<TFuehrungen>([this](TFuehrungen *f) {
      QCOMPARE(f->Dateedit2->date(), QDate(2026, 5, 13));
      f->Dateedit1->setDate(QDate(2026, 5, 20));
      QVERIFY(f->Fuehrung.istNull("bis"));
      QCOMPARE(f->Dateedit2->date(), QDate(2026, 5, 20));
      waehlen(f->ThemenComboBox, "Dom");
      QCOMPARE(f->Fuehrung.alsDatumZeit("bis"), Wandzeit(QDate(2026, 5, 20), QTime(11, 0)));
      QCOMPARE(f->Dateedit2->date(), QDate(2026, 5, 20));
      zahlEingeben(f->Teilnehmeredit, "18");
      f->close();
    });
    const TFuehrungsformularergebnis e = Fuehrungsformularzeigen(nullptr, neu, true);
    QVERIFY(!e.abbruch);
    const TDatensatz z = v().zeilen("SELECT von, bis FROM fuehrungen WHERE zaehler = ?", {neu}).first();
    QCOMPARE(z.alsDatumZeit("von"), Wandzeit(QDate(2026, 5, 20), QTime(10, 0)));
    QCOMPARE(z.alsDatumZeit("bis"), Wandzeit(QDate(2026, 5, 20), QTime(11, 0)));
  }

  // A group typed without "Ist Institution" becomes a person; ticking it afterwards makes the name
  // the institution's name, shown in the field and stored.
  void personWirdInstitution() {
    TESTDATENBANK(m_db);
    const int neu = neueFuehrung();
    beimZeigen<TFuehrungen>([this](TFuehrungen *f) {
      waehlen(f->ThemenComboBox, "Dom");
      zahlEingeben(f->Teilnehmeredit, "18");
      f->Gruppenteil->Namefeld->setText("Klasse 7e");
      f->Gruppenteil->Namefeldverlassen();
      QVERIFY(!f->Gruppe.alsBool("institution"));
      f->Gruppenteil->DBCheckBox5->click();
      QCOMPARE(f->Gruppenteil->Namefeld->text(), QString("Klasse 7e"));
      QCOMPARE(f->Gruppenteil->Namecaption->text(), QString("Institution:"));
      f->close();
    });
    QVERIFY(!Fuehrungsformularzeigen(nullptr, neu, true).abbruch);
    const TDatensatz g =
        v().zeilen("SELECT g.* FROM gruppen g JOIN fuehrungen f ON f.gruppennr = g.zaehler WHERE f.zaehler = ?", {neu}).first();
    QCOMPARE(g.alsText("organisation"), QString("Klasse 7e"));
    QVERIFY(g.istNull("name"));
    QVERIFY(g.alsBool("institution"));
  }

  // --- Group and contact ---------------------------------------------------------------------------

  void gruppeGewaehlt() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gruppennr = NULL, ansprechpartnernr = NULL WHERE zaehler = 101"));
    TFuehrungen f(101);
    QVERIFY(f.Gruppenteil->Strasseedit->isHidden());
    beimZeigen<TGruppenauswahl>([](TGruppenauswahl *d) {
      QCOMPARE(d->anzahlgruppen, 2);  // Lessing-Schule and Lessing-Gymnasium
      for (int r = 1; r <= d->anzahlgruppen; ++r)
        if (d->Grid->Cells(TGruppenauswahl::SpalteZaehler, r) == "10")
          d->zeileuebernehmen(r);
    });
    f.Gruppenteil->Namefeld->setText("Lessing");
    f.Gruppenteil->Namefeldverlassen();
    QCOMPARE(zahl("SELECT gruppennr FROM fuehrungen WHERE zaehler = 101"), 10);
    // The address's payment type comes with it.
    QCOMPARE(wert("SELECT zahlungsart FROM fuehrungen WHERE zaehler = 101").toString(), QString("Rechnung"));
    QCOMPARE(f.Gruppenteil->Namefeld->text(), QString("Lessing-Schule"));
    QCOMPARE(f.Gruppenteil->ComboBox1->count(), 1);
    waehlen(f.Gruppenteil->ComboBox1, "Berg, Anna");
    QCOMPARE(wert("SELECT ansprechpartner FROM fuehrungen WHERE zaehler = 101").toString(), QString("Frau Berg"));
    QCOMPARE(zahl("SELECT ansprechpartnernr FROM fuehrungen WHERE zaehler = 101"), 12);
  }

  // The payment type the picked address brings sets the price at once, as the user's own
  // choice of it does; the tour row holds it before the form closes.
  void zahlungsartDerGewaehltenGruppe_data() {
    QTest::addColumn<QVariant>("gruppenzahlungsart");
    QTest::addColumn<QString>("zahlungsart");
    QTest::addColumn<double>("preis");
    QTest::addColumn<QString>("preistext");
    QTest::addColumn<QString>("gesamt");
    QTest::newRow("kostenlos") << QVariant("Kostenlos (Schule)") << "Kostenlos (Schule)" << 0.0 << "0,00" << "0,00 €";
    QTest::newRow("klein geschrieben") << QVariant("kostenlos") << "kostenlos" << 0.0 << "0,00" << "0,00 €";
    QTest::newRow("Rechnung") << QVariant("Rechnung") << "Rechnung" << 4.0 << "4,00" << "40,00 €";
    // An address without one leaves the tour's payment type and price.
    QTest::newRow("keine") << QVariant() << "bar" << 4.0 << "4,00" << "40,00 €";
  }
  void zahlungsartDerGewaehltenGruppe() {
    QFETCH(QVariant, gruppenzahlungsart);
    QFETCH(QString, zahlungsart);
    QFETCH(double, preis);
    QFETCH(QString, preistext);
    QFETCH(QString, gesamt);
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gruppennr = NULL, ansprechpartnernr = NULL, zahlungsart = 'bar' "
                          "WHERE zaehler = 101"));
    QCOMPARE(v().aendern("UPDATE gruppen SET zahlungsart = ? WHERE zaehler = 13", {gruppenzahlungsart}), 1);
    TFuehrungen f(101);
    QCOMPARE(f.Gesamtpreislabel->text(), QString("ges. Preis: 40,00 €"));
    beimZeigen<TGruppenauswahl>([](TGruppenauswahl *d) {
      for (int r = 1; r <= d->anzahlgruppen; ++r)
        if (d->Grid->Cells(TGruppenauswahl::SpalteZaehler, r) == "13")
          d->zeileuebernehmen(r);
    });
    f.Gruppenteil->Namefeld->setText("Lessing");
    f.Gruppenteil->Namefeldverlassen();
    QCOMPARE(f.Fuehrung.alsSchluessel("gruppennr"), 13);
    QCOMPARE(f.Zahlungsartbox->currentText(), zahlungsart);
    QCOMPARE(f.Preisedit->text(), preistext);
    QCOMPARE(f.Gesamtpreislabel->text(), "ges. Preis: " + gesamt);
    const TDatensatz z = v().zeilen("SELECT zahlungsart, preis FROM fuehrungen WHERE zaehler = 101").first();
    QCOMPARE(z.alsText("zahlungsart"), zahlungsart);
    QCOMPARE(z.alsDouble("preis"), preis);
    f.resize(1280, 800);
    f.show();
    QApplication::processEvents();
    QVERIFY(bildSpeichern(&f, QStringLiteral("Fuehrung_Zahlungsart_%1").arg(QTest::currentDataTag())));
    f.hide();
    QVERIFY(f.Schliessenpruefen());
    QCOMPARE(wert("SELECT preis FROM fuehrungen WHERE zaehler = 101").toDouble(), preis);
  }

  void gruppeUmbenennenUndLoesen() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    antwort("Soll der Gruppenname", Antwort::Nein);
    f.Gruppenteil->Namefeld->setText("Lessing-Schule Mitte");
    f.Gruppenteil->Namefeldverlassen();
    QCOMPARE(f.Gruppenteil->Namefeld->text(), QString("Lessing-Schule"));
    QCOMPARE(wert("SELECT organisation FROM gruppen WHERE zaehler = 10").toString(), QString("Lessing-Schule"));
    m_antworten.clear();
    f.Gruppenteil->Namefeld->setText("Lessing-Schule Mitte");
    f.Gruppenteil->Namefeldverlassen();
    QVERIFY(gezeigt("Soll der Gruppenname \"Lessing-Schule\" in \"Lessing-Schule Mitte\" geändert werden?"));
    QCOMPARE(wert("SELECT organisation FROM gruppen WHERE zaehler = 10").toString(), QString("Lessing-Schule Mitte"));
    // An emptied name is refused; the tour keeps its group.
    Meldungen::gezeigtLeeren();
    f.Gruppenteil->Namefeld->setText("");
    f.Gruppenteil->Namefeldverlassen();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte einen Gruppennamen eingeben oder auswählen."});
    QCOMPARE(zahl("SELECT gruppennr FROM fuehrungen WHERE zaehler = 100"), 10);
    // Detaching keeps the address.
    f.Gruppenteil->Gruppeloesen();
    QVERIFY(wert("SELECT gruppennr FROM fuehrungen WHERE zaehler = 100").isNull());
    QVERIFY(wert("SELECT ansprechpartnernr FROM fuehrungen WHERE zaehler = 100").isNull());
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler = 10"), 1);
  }

  void gruppeAbgebrochen() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gruppennr = NULL, ansprechpartnernr = NULL WHERE zaehler = 101"));
    TFuehrungen f(101);
    beimZeigen<TGruppenauswahl>([](TGruppenauswahl *d) { d->abbrechen(); });
    f.Gruppenteil->Namefeld->setText("Lessing");
    f.Gruppenteil->Namefeldverlassen();
    QVERIFY(wert("SELECT gruppennr FROM fuehrungen WHERE zaehler = 101").isNull());
    QVERIFY(f.Gruppenteil->Namefeld->text().isEmpty());
  }

  // The pick answered from each of its buttons, by Enter, Space or a click. The pick sees every key
  // first: Enter takes the selected row (Lessing-Gymnasium) wherever the focus is; Space and a
  // click press the button. Only a button that asks for a new address makes one.
  void gruppenwahlJederKnopf_data() {
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<QString>("weg");
    QTest::addColumn<int>("gruppe");  // the tour's group afterwards: 13 the selected row, -1 a new one, 0 none
    QTest::addColumn<bool>("institution");
    QTest::addColumn<bool>("bearbeitet");  // the address editor opened on the selected row, the pick left open
    const QList<QPair<QString, QString>> knoepfe{{"Übernehmen", "Uebernehmenbutton"},
                                                {"Neue Person", "Personbutton"},
                                                {"Neue Institution", "Institutionbutton"},
                                                {"Bearbeiten", "Bearbeitenbutton"},
                                                {"Abbrechen", "Abbrechenbutton"}};
    for (const auto &[name, knopf] : knoepfe)
      QTest::newRow(qPrintable(name + ", Enter")) << knopf << "Enter" << 13 << false << false;
    for (const QString weg : {"Leertaste", "Klick"}) {
      QTest::newRow(qPrintable("Übernehmen, " + weg)) << "Uebernehmenbutton" << weg << 13 << false << false;
      QTest::newRow(qPrintable("Neue Person, " + weg)) << "Personbutton" << weg << -1 << false << false;
      QTest::newRow(qPrintable("Neue Institution, " + weg)) << "Institutionbutton" << weg << -1 << true << false;
      QTest::newRow(qPrintable("Bearbeiten, " + weg)) << "Bearbeitenbutton" << weg << 0 << false << true;
      QTest::newRow(qPrintable("Abbrechen, " + weg)) << "Abbrechenbutton" << weg << 0 << false << false;
    }
  }
  void gruppenwahlJederKnopf() {
    TESTDATENBANK(m_db);
    QFETCH(QString, knopf);
    QFETCH(QString, weg);
    QFETCH(int, gruppe);
    QFETCH(bool, institution);
    QFETCH(bool, bearbeitet);
    QVERIFY(m_db.sqlLaden("UPDATE fuehrungen SET gruppennr = NULL, ansprechpartnernr = NULL WHERE zaehler = 101"));
    const int adressen = zahl("SELECT COUNT(*) FROM gruppen");
    QList<int> geoeffnet;
    Adresseditorsetzen([&geoeffnet](QWidget *, int g, const QString &, int) {
      geoeffnet << g;
      return false;
    });
    const auto zurueck = qScopeGuard([] { Adresseditorsetzen({}); });
    TFuehrungen f(101);
    bool gefunden = false, offen = false;
    beimZeigen<TGruppenauswahl>([&](TGruppenauswahl *d) {
      auto *b = d->findChild<QPushButton *>(knopf);
      gefunden = b && b->isEnabled() && QTest::qWaitForWindowActive(d) && d->gewaehlterSchluessel() == 13;
      if (!gefunden) {
        d->reject();
        return;
      }
      if (weg == "Klick") {
        QTest::mouseClick(b, Qt::LeftButton);
      } else {
        b->setFocus(Qt::TabFocusReason);
        gefunden = QApplication::focusWidget() == b;
        QTest::keyClick(b, weg == "Enter" ? Qt::Key_Return : Qt::Key_Space);
      }
      offen = d->isVisible();
      if (offen)
        d->reject();  // the user closes the pick after the editor
    });
    f.Gruppenteil->Namefeld->setText("Lessing");
    f.Gruppenteil->Namefeldverlassen();
    QVERIFY(gefunden);
    QCOMPARE(offen, bearbeitet);
    QCOMPARE(geoeffnet, bearbeitet ? QList<int>{13} : QList<int>{});
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen"), adressen + (gruppe < 0 ? 1 : 0));
    const QVariant nr = wert("SELECT gruppennr FROM fuehrungen WHERE zaehler = 101");
    if (gruppe == 0) {
      QVERIFY(nr.isNull());
    } else if (gruppe > 0) {
      QCOMPARE(nr.toInt(), gruppe);
    } else {
      const TDatensatz g = v().zeilen("SELECT * FROM gruppen WHERE zaehler = ?", {nr}).value(0);
      QCOMPARE(g.alsBool("institution"), institution);
      QCOMPARE(g.alsText(institution ? "organisation" : "name"), QString("Lessing"));
    }
  }

  // The group as the user gives it: the first letters, the suggestion picked with the arrow
  // keys and Enter, "Übernehmen" in the pick. One pick, and the tour keeps the group.
  void gruppeUeberDieSuche() {
    TESTDATENBANK(m_db);
    const std::unique_ptr<TFuehrungen> form = ohneGruppeOeffnen();
    QVERIFY(form);
    TFuehrungen &f = *form;
    TSearchEdit *name = f.Gruppenteil->Namefeld;
    QVERIFY(name->isVisible());
    int auswahlen = 0;
    QTimer waechter;
    jedesMalBeantworten<TGruppenauswahl>(waechter, [&auswahlen](TGruppenauswahl *w, int n) {
      auswahlen = n;
      (n == 1 ? w->Uebernehmenbutton : w->Abbrechenbutton)->click();
    });
    name->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(name, "lessing-s");
    QVERIFY(name->listeSichtbar());
    QTest::keyClick(name, Qt::Key_Down);
    QTest::keyClick(name, Qt::Key_Return);
    QApplication::processEvents();
    waechter.stop();
    QCOMPARE(auswahlen, 1);
    QCOMPARE(name->text(), QStringLiteral("Lessing-Schule"));
    QCOMPARE(zahl("SELECT gruppennr FROM fuehrungen WHERE zaehler = 101"), 10);
    f.hide();
  }

  // Another group taken from the address list: the contact of the former one goes with it.
  void andereGruppeOhneFremdenKontakt() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    QCOMPARE(zahl("SELECT ansprechpartnernr FROM fuehrungen WHERE zaehler = 100"), 12);
    bool uebernommen = false;
    beimZeigen<TGruppenlisten2>([&](TGruppenlisten2 *l) {
      uebernommen = l->positionieren(13);
      if (uebernommen)
        l->uebernahmebutton->click();
      else
        l->close();
    });
    f.Gruppenteil->Gruppenlisteoeffnen();
    QVERIFY(uebernommen);
    QCOMPARE(zahl("SELECT gruppennr FROM fuehrungen WHERE zaehler = 100"), 13);
    QVERIFY(wert("SELECT ansprechpartnernr FROM fuehrungen WHERE zaehler = 100").isNull());
    QVERIFY(wert("SELECT ansprechpartner FROM fuehrungen WHERE zaehler = 100").isNull());
    QCOMPARE(f.Gruppenteil->ComboBox1->currentIndex(), -1);
  }

  // A new tour from the planner: Escape meant for the name's suggestions closes them and nothing
  // else. The form stays open with the typed name, no group is looked up, nothing is asked.
  void escapeSchliesstNurDieVorschlaege() {
    TESTDATENBANK(m_db);
    const int neu = neueFuehrung();
    QVERIFY(neu > 0);
    int auswahlen = 0;
    QTimer waechter;
    jedesMalBeantworten<TGruppenauswahl>(waechter, [&auswahlen](TGruppenauswahl *w, int n) {
      auswahlen = n;
      w->Abbrechenbutton->click();
    });
    bool offen = false, listeZu = false, bildOk = false;
    int auswahlenBeiEscape = -1;
    QString text;
    QStringList fragen;
    beimZeigen<TFuehrungen>([&](TFuehrungen *f) {
      TSearchEdit *name = f->Gruppenteil->Namefeld;
      seiteZeigen(name);
      name->setFocus(Qt::MouseFocusReason);
      QTest::keyClicks(name, "lessing");
      QVERIFY(name->listeSichtbar());
      bildOk = bildSpeichern(f, QStringLiteral("Fuehrung_Vorschlaege_vor_Escape"));
      QTest::keyClick(name, Qt::Key_Escape);
      QApplication::processEvents();
      offen = f->isVisible();
      listeZu = !name->listeSichtbar();
      text = name->text();
      fragen = Meldungen::gezeigt();
      auswahlenBeiEscape = auswahlen;
      bildOk = bildSpeichern(f, QStringLiteral("Fuehrung_Escape_in_Vorschlaegen")) && bildOk;
      f->close();
    });
    Fuehrungsformularzeigen(nullptr, neu, true);
    waechter.stop();
    QVERIFY(offen);
    QVERIFY(listeZu);
    QCOMPARE(text, QStringLiteral("Lessing"));
    QCOMPARE(fragen, QStringList());
    QCOMPARE(auswahlenBeiEscape, 0);
    QVERIFY(bildOk);
  }

  // The address list opened while the name's suggestions show takes their place.
  void vorschlaegeWeichenDerListe() {
    TESTDATENBANK(m_db);
    const std::unique_ptr<TFuehrungen> form = ohneGruppeOeffnen();
    QVERIFY(form);
    TFuehrungen &f = *form;
    TSearchEdit *name = f.Gruppenteil->Namefeld;
    name->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(name, "lessing");
    QVERIFY(name->listeSichtbar());
    bool offen = false, vorschlaegeDabei = true;
    beimZeigen<TGruppenlisten2>([&](TGruppenlisten2 *l) {
      offen = true;
      vorschlaegeDabei = name->listeSichtbar();
      l->reject();
    });
    f.Gruppenteil->Gruppenbutton2->click();
    QVERIFY(offen);
    QVERIFY(!vorschlaegeDabei);
    QVERIFY(!name->listeSichtbar());
    f.hide();
  }

  // The address part follows the group at once, whether it was picked or created by its typed
  // name: the contact can be set and the group mailed while the booking is taken.
  void gewaehlteGruppeZeigtAdresse_data() {
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("strasse");
    QTest::addColumn<bool>("kontakt");
    QTest::newRow("gewählt") << "lessing-s" << "Schulweg 3" << true;
    QTest::newRow("neu angelegt") << "Zuse-Gymnasium" << "" << false;
  }
  void gewaehlteGruppeZeigtAdresse() {
    QFETCH(QString, eingabe);
    QFETCH(QString, strasse);
    QFETCH(bool, kontakt);
    TESTDATENBANK(m_db);
    const std::unique_ptr<TFuehrungen> form = ohneGruppeOeffnen();
    QVERIFY(form);
    TFuehrungen &f = *form;
    TFuehrungGruppe *g = f.Gruppenteil;
    QVERIFY(g->Strasseedit->isHidden());
    QTimer waechter;
    jedesMalBeantworten<TGruppenauswahl>(waechter, [](TGruppenauswahl *w, int) {
      for (int r = 1; r <= w->anzahlgruppen; ++r)
        if (w->Grid->Cells(TGruppenauswahl::SpalteZaehler, r) == "10")
          w->zeileuebernehmen(r);
    });
    g->Namefeld->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(g->Namefeld, eingabe);
    if (g->Namefeld->listeSichtbar())
      QTest::keyClick(g->Namefeld, Qt::Key_Down);
    QTest::keyClick(g->Namefeld, Qt::Key_Return);
    QApplication::processEvents();
    waechter.stop();
    QVERIFY(zahl("SELECT gruppennr FROM fuehrungen WHERE zaehler = 101") > 0);
    QVERIFY(g->Strasseedit->isVisible());
    QCOMPARE(g->Strasseedit->text(), strasse);
    for (QWidget *w : std::initializer_list<QWidget *>{g->Telefonedit, g->Gruppenmailbutton, g->SpeedButton16, g->SpeedButton3})
      QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    QCOMPARE(g->ComboBox1->isVisible(), kontakt);
    // A new address shows in the address list by its name at once.
    if (!kontakt)
      QVERIFY(wert("SELECT namespalte FROM gruppen g JOIN fuehrungen f ON f.gruppennr = g.zaehler WHERE f.zaehler = 101")
                  .toString()
                  .contains(eingabe));
    if (kontakt) {
      waehlen(g->ComboBox1, "Berg, Anna");
      QCOMPARE(zahl("SELECT ansprechpartnernr FROM fuehrungen WHERE zaehler = 101"), 12);
    }
    QVERIFY(bildSpeichern(&f, QStringLiteral("Fuehrung_Gruppe_%1").arg(QTest::currentDataTag())));
    f.hide();
  }

  // The confirmed group name is the form's own: a second tour form (the calendar reached from
  // this one opens one the same way) confirms another, and leaving this form's field without an
  // edit afterwards asks nothing and keeps its name.
  void gruppennameJeFormular() {
    TESTDATENBANK(m_db);
    TFuehrungen a(100);
    a.resize(1280, 800);
    a.show();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    a.Gruppenteil->Namefeld->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    {
      TFuehrungen b(200);
      b.resize(1280, 800);
      b.show();
      QVERIFY(QTest::qWaitForWindowActive(&b));
      b.Gruppenteil->Namefeld->setFocus(Qt::MouseFocusReason);
      QApplication::processEvents();
      QCOMPARE(b.Gruppenteil->Namefeld->text(), QStringLiteral("Muster"));
      b.hide();
    }
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    a.Gruppenteil->Namefeld->setFocus(Qt::MouseFocusReason);
    Meldungen::gezeigtLeeren();
    antwort("Soll der Gruppenname", Antwort::Nein);
    QTest::keyClick(a.Gruppenteil->Namefeld, Qt::Key_Tab);
    QApplication::processEvents();
    QVERIFY2(!gezeigt("Soll der Gruppenname"), qPrintable(Meldungen::gezeigt().join(" | ")));
    QCOMPARE(a.Gruppenteil->Namefeld->text(), QStringLiteral("Lessing-Schule"));
    QCOMPARE(wert("SELECT organisation FROM gruppen WHERE zaehler = 10").toString(), QStringLiteral("Lessing-Schule"));
    a.hide();
  }

  void neuerAnsprechpartner_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("nummer");
    QTest::newRow("nichts eingegeben") << QString() << -1;
    QTest::newRow("Name eingegeben") << QString("Kurz") << 0;
  }
  void neuerAnsprechpartner() {
    TESTDATENBANK(m_db);
    QFETCH(QString, name);
    QFETCH(int, nummer);
    // The address editor: here it only types a name, or nothing.
    int bearbeitet = 0;
    Adresseditorsetzen([&](QWidget *, int gruppe, const QString &haupt, int fuehrung) {
      bearbeitet = gruppe;
      [&] {
        QCOMPARE(haupt, QString("Lessing-Schule"));
        QCOMPARE(fuehrung, 100);
      }();
      if (!name.isEmpty())
        v().aendern("UPDATE gruppen SET name = ?, anrede = 'Herr' WHERE zaehler = ?", {name, gruppe});
      return !name.isEmpty();
    });
    {
      TFuehrungen f(100);
      QVERIFY(f.Gruppenteil->SpeedButton9->isEnabled());
      f.Gruppenteil->SpeedButton9->click();
      QVERIFY(bearbeitet > 0);
      QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE zaehler = ?", {bearbeitet}), name.isEmpty() ? 0 : 1);
      QCOMPARE(zahl("SELECT ansprechpartnernr FROM fuehrungen WHERE zaehler = 100"), nummer < 0 ? -1 : bearbeitet);
      if (!name.isEmpty()) {
        QCOMPARE(wert("SELECT ansprechpartner FROM fuehrungen WHERE zaehler = 100").toString(), QString("Herr Kurz"));
        QCOMPARE(f.Gruppenteil->ComboBox1->currentText(), QString("Kurz"));
      }
    }
    Adresseditorsetzen({});
  }

  // --- Guides --------------------------------------------------------------------------------------

  void guideangebot_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("alle");
    QTest::addColumn<QList<int>>("guides");
    // Tour 100 (topic 1, Monday 10:00-11:30, German) has guide 2 as its primary guide.
    QTest::newRow("belegt") << "" << false << QList<int>{4};
    QTest::newRow("frei") << "UPDATE fuehrungen SET guidenr = 1 WHERE zaehler = 101" << false << QList<int>{4, 3};
    QTest::newRow("alle") << "" << true << QList<int>{4, 3};
    QTest::newRow("Sprache") << "UPDATE fuehrungen SET guidenr = 1 WHERE zaehler = 101; UPDATE fuehrungen SET sprache = 'englisch' WHERE zaehler = 100"
                             << false << QList<int>{4, 3};
    QTest::newRow("unbekannte Sprache")
        << "UPDATE fuehrungen SET guidenr = 1 WHERE zaehler = 101; UPDATE fuehrungen SET sprache = 'dänisch' WHERE zaehler = 100" << false
        << QList<int>{4};
    QTest::newRow("kein Thema") << "UPDATE fuehrungen SET guidenr = 1 WHERE zaehler = 101; UPDATE fuehrungen SET themennr = NULL WHERE zaehler = 100"
                                << false << QList<int>{4};
    QTest::newRow("abwesend") << "UPDATE fuehrungen SET guidenr = 1 WHERE zaehler = 101; INSERT INTO guidezeiten (guidezaehler, beginn, ende) "
                                 "VALUES (3, '2026-05-11 11:30', '2026-05-11 12:00')"
                              << false << QList<int>{4};
    QTest::newRow("Tageshoechstzahl, auch mit alle")
        << "UPDATE guides SET maxbuchungenprotag = 1 WHERE zaehler = 3" << true << QList<int>{4};
    // A tour at the next midnight belongs to the next day.
    QTest::newRow("Tageshoechstzahl, Führung um Mitternacht danach")
        << "UPDATE guides SET maxbuchungenprotag = 1 WHERE zaehler = 3; "
           "UPDATE fuehrungen SET von = '2026-05-12 00:00', bis = '2026-05-12 01:00' WHERE zaehler = 101"
        << true << QList<int>{4, 3};
  }
  void guideangebot() {
    TESTDATENBANK(m_db);
    QFETCH(QString, sql);
    QFETCH(bool, alle);
    QFETCH(QList<int>, guides);
    if (!sql.isEmpty())
      QVERIFY(m_db.sqlLaden(sql));
    const TDatensatz f = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = 100").first();
    QCOMPARE(Guideangebotermitteln(v(), f, alle, 1, false).guides, guides);
  }

  void guideGebuchtMitKonfliktfrage() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    TTMSFalkonGrid *g = f.Guides->Grid1;
    // Placeholder, the primary guide, then the audio guide (guide 3 is busy with tour 101).
    QCOMPARE(f.Guides->guideInZeile(1), 1);
    QCOMPARE(f.Guides->guideInZeile(2), 2);
    QCOMPARE(f.Guides->guideInZeile(3), 4);
    QCOMPARE(g->Cells(TFuehrungGuides::SpalteInteresse, 1), QString("!"));
    bool gebucht = false;
    QVERIFY(g->GetCheckBoxState(TFuehrungGuides::SpalteGebucht, 2, gebucht) && gebucht);
    QCOMPARE(g->zellenfarbe(TFuehrungGuides::SpalteName, 2), QColor(188, 224, 194));
    // With every guide shown the busy guide can be booked, after the question.
    f.Guides->AlleGuidescheckbox->click();
    const int zeile = f.Guides->zeileVonGuide(3);
    QVERIFY(zeile > 0);
    antwort("Herr Rezor Vidora ist bereits verplant", Antwort::Nein);
    f.Guides->Guidebuchen(zeile, true);
    QVERIFY(gezeigt("Herr Rezor Vidora ist bereits verplant von 11.05.26, 10:30 bis 11.05.26, 11:30."));
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 100"), 2);
    m_antworten.clear();
    f.Guides->Guidebuchen(f.Guides->zeileVonGuide(3), true);
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 100"), 3);
    QVERIFY(f.guidegeaendert);
    QCOMPARE(f.Guides->Guidenamelabel->text(), QString("Vidora, Rezor"));
  }

  // The check boxes of the guide grid are ticked with Space (or a click), never typed into: a
  // letter on one opens no text editor and changes nothing; Space books the row's guide as primary
  // ("gebucht") or adds him ("zusätzlich").
  void guidegitterHakenMitTasten_data() {
    QTest::addColumn<int>("spalte");
    QTest::addColumn<QString>("gebucht");  // the tour's guides after Space
    QTest::newRow("gebucht") << int(TFuehrungGuides::SpalteGebucht) << "4|";
    QTest::newRow("zusätzlich") << int(TFuehrungGuides::SpalteZusaetzlich) << "2|4";
  }
  void guidegitterHakenMitTasten() {
    TESTDATENBANK(m_db);
    QFETCH(int, spalte);
    QFETCH(QString, gebucht);
    TFuehrungen f(100);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    TTMSFalkonGrid *g = f.Guides->Grid1;
    const QString guides = "SELECT CONCAT(f.guidenr, '|', IFNULL(GROUP_CONCAT(z.guide ORDER BY z.guide), '')) FROM fuehrungen f "
                           "LEFT JOIN guidefuehrungen z ON z.fuehrung = f.zaehler WHERE f.zaehler = 100 GROUP BY f.zaehler";
    QCOMPARE(v().einzelwert(guides).toString(), QString("2|"));
    const int zeile = f.Guides->zeileVonGuide(4);
    QVERIFY(zeile > 0);
    g->setFocus(Qt::TabFocusReason);
    g->setCurrentIndex(g->model()->index(zeile - g->FixedRows(), spalte));
    QTest::keyClicks(g, "xy");
    // An editor opened on the cell would hold the focus.
    QCOMPARE(QApplication::focusWidget(), g);
    for (const QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
      QVERIFY(!e->isVisible());
    QCOMPARE(g->Cells(spalte, zeile), QString());
    QCOMPARE(v().einzelwert(guides).toString(), QString("2|"));
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(v().einzelwert(guides).toString(), gebucht);
    f.close();
  }

  void guideAnfrageUndZusatz() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    f.Guides->AlleGuidescheckbox->click();
    const int zeile = f.Guides->zeileVonGuide(3);
    f.Guides->Checkboxklick(TFuehrungGuides::SpalteZusaetzlich, zeile, true);
    QCOMPARE(zahl("SELECT COUNT(*) FROM guidefuehrungen WHERE fuehrung = 100 AND guide = 3"), 1);
    // Unticking the request of a row with a decline keeps the row; unticking the decline too removes it.
    f.Guides->Checkboxklick(TFuehrungGuides::SpalteAnfrage, zeile, false);
    QCOMPARE(zahl("SELECT COUNT(*) FROM guideanfragenabsagen WHERE fuehrung = 100 AND guide = 3"), 1);
    f.Guides->Checkboxklick(TFuehrungGuides::SpalteAbsage, zeile, false);
    QCOMPARE(zahl("SELECT COUNT(*) FROM guideanfragenabsagen WHERE fuehrung = 100 AND guide = 3"), 0);
    QVERIFY(f.Guides->Grid1->Cells(TFuehrungGuides::SpalteAbsagetext, zeile).isEmpty());
    f.Guides->Checkboxklick(TFuehrungGuides::SpalteAnfrage, zeile, true);
    QCOMPARE(f.Guides->Grid1->Cells(TFuehrungGuides::SpalteAnfragetext, zeile), QString("04.05.26"));
  }

  // --- Status, rooms, visitors ---------------------------------------------------------------------

  void statusMitFragen() {
    TESTDATENBANK(m_db);
    Konfig.warnungenbeimloeschenanzeigen = true;
    TFuehrungen f(100);
    antwort("Soll dieses Angebot wirklich storniert werden?", Antwort::Nein);
    f.Stornobox->click();
    QVERIFY(!f.Stornobox->isChecked());
    QCOMPARE(f.Fuehrung.alsInt("guidenr"), 2);
    antwort("Soll dieses Angebot wirklich abgesagt werden?", Antwort::Nein);
    f.Absagebox->click();
    QVERIFY(!f.Absagebox->isChecked());
    f.Bestaetigtbox->click();
    QVERIFY(f.Fuehrung.istNull("reserviertbis"));
    QVERIFY(!f.Zahlungsdatumedit->isEnabled());
    f.Bezahltbox->click();
    QVERIFY(f.Zahlungsdatumedit->isEnabled());
  }

  // "Serie" repeats the tour as the form holds it (tour 100, 10:00 to 11:30 with a topic of 1.5
  // hours and its room booking) on 01.06. and 02.06.: the dialog shows the tour's times; a start
  // the topic's length took past midnight ends each copy the day after its start. A box the user
  // empties or fills with no time, or an end typed before the start, is refused and the dialog
  // stays open: nothing is made. Empty cells: nothing typed there; "-" empties the box.
  void serieWieDieFuehrung_data() {
    QTest::addColumn<QString>("beginn");  // typed into the form first
    QTest::addColumn<QString>("serienbeginn");
    QTest::addColumn<QString>("serienende");
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<QStringList>("kopien");
    const QString frage = "Soll dieses Angebot wirklich 2x eingetragen werden?";
    const QString keineZeit = "Bitte geben Sie eine gültige Uhrzeit ein!";
    const QString ende = "Das Ende liegt vor dem Beginn der Führung.";
    QTest::newRow("wie die Führung") << "" << "" << "" << frage << QStringList{"01.06. 10:00 - 01.06. 11:30", "02.06. 10:00 - 02.06. 11:30"};
    QTest::newRow("über Mitternacht") << "23:30" << "" << "" << frage
                                      << QStringList{"01.06. 23:30 - 02.06. 01:00", "02.06. 23:30 - 03.06. 01:00"};
    QTest::newRow("bis Mitternacht") << "22:30" << "" << "" << frage
                                     << QStringList{"01.06. 22:30 - 02.06. 00:00", "02.06. 22:30 - 03.06. 00:00"};
    QTest::newRow("um Mitternacht") << "00:00" << "" << "" << frage
                                    << QStringList{"01.06. 00:00 - 01.06. 01:30", "02.06. 00:00 - 02.06. 01:30"};
    QTest::newRow("über Mitternacht, Beginn früher") << "23:30" << "23:00" << "" << frage
                                                     << QStringList{"01.06. 23:00 - 02.06. 01:00", "02.06. 23:00 - 03.06. 01:00"};
    QTest::newRow("über Mitternacht, Beginn nach Mitternacht") << "23:30" << "00:15" << "" << frage
                                                               << QStringList{"01.06. 00:15 - 01.06. 01:00", "02.06. 00:15 - 02.06. 01:00"};
    QTest::newRow("über Mitternacht, Ende getippt") << "23:30" << "" << "00:30" << ende << QStringList{};
    QTest::newRow("über Mitternacht, Ende geleert") << "23:30" << "" << "-" << keineZeit << QStringList{};
    QTest::newRow("Ende geleert") << "" << "" << "-" << keineZeit << QStringList{};
    QTest::newRow("Beginn geleert") << "" << "-" << "" << keineZeit << QStringList{};
    QTest::newRow("Beginn keine Uhrzeit") << "" << "10:77" << "" << keineZeit << QStringList{};
    QTest::newRow("Ende vor dem Beginn getippt") << "" << "" << "09:00" << ende << QStringList{};
    QTest::newRow("Ende getippt") << "" << "" << "12:30" << frage << QStringList{"01.06. 10:00 - 01.06. 12:30", "02.06. 10:00 - 02.06. 12:30"};
  }
  void serieWieDieFuehrung() {
    TESTDATENBANK(m_db);
    QFETCH(QString, beginn);
    QFETCH(QString, serienbeginn);
    QFETCH(QString, serienende);
    QFETCH(QString, meldung);
    QFETCH(QStringList, kopien);
    TFuehrungen f(100);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    if (!beginn.isEmpty())
      zeitWaehlen(f.beginnzeitbox, beginn);
    Meldungen::gezeigtLeeren();
    bool offen = false;
    beimZeigen<TTerminserie>([&](TTerminserie *s) {
      QCOMPARE(s->beginnzeitbox->currentText(), f.beginnzeitbox->currentText());
      QCOMPARE(s->endezeitbox->currentText(), f.endezeitbox->currentText());
      s->Dateedit1->setDate(QDate(2026, 6, 1));
      s->Dateedit2->setDate(QDate(2026, 6, 2));
      if (QByteArray(QTest::currentDataTag()) == "über Mitternacht")
        QVERIFY(bildSpeichern(s, "Terminserie_ueber_Mitternacht"));
      for (auto [box, text] : {std::pair{s->beginnzeitbox, serienbeginn}, std::pair{s->endezeitbox, serienende}})
        if (!text.isEmpty())
          box->setEditText(text == "-" ? QString() : text);
      QTest::mouseClick(s->EintragenButton, Qt::LeftButton);
      offen = s->isVisible();
      if (offen)
        s->AbbrechenButton->click();
    });
    f.ToolButton17->click();
    QCOMPARE(offen, kopien.isEmpty());
    QCOMPARE(Meldungen::gezeigt(), QStringList{meldung});
    QStringList gemacht;
    for (const TDatensatz &k : v().zeilen("SELECT f.von, f.bis, r.von AS rvon, r.bis AS rbis FROM fuehrungen f LEFT JOIN raumbelegungen r "
                                          "ON r.zaehler = f.raumbelegungszaehler WHERE f.buchungsnr = '00040' AND f.zaehler <> 100 "
                                          "ORDER BY f.von")) {
      gemacht << k.alsDatumZeit("von").toString("dd.MM. hh:mm") + " - " + k.alsDatumZeit("bis").toString("dd.MM. hh:mm");
      // Each copy's room booking with it.
      QCOMPARE(k.alsDatumZeit("rvon"), k.alsDatumZeit("von"));
      QCOMPARE(k.alsDatumZeit("rbis"), k.alsDatumZeit("bis"));
    }
    QCOMPARE(gemacht, kopien);
    QCOMPARE(wert("SELECT sab IS NOT NULL FROM fuehrungen WHERE zaehler = 100").toBool(), !kopien.isEmpty());
  }

  // "Res.": a date typed as users type it is taken, into an empty field and over a date. What
  // is no date stays in sight until the field is left; then the user is told and the field
  // keeps the date it had.
  void reserviertBisGetippt_data() {
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<bool>("abgelehnt");
    QTest::newRow("leer, ganzes Datum") << "NULL" << "31.12.2026" << QDate(2026, 12, 31) << false;
    QTest::newRow("leer, Jahr zweistellig") << "NULL" << "1.6.26" << QDate(2026, 6, 1) << false;
    QTest::newRow("leer, ohne Jahr") << "NULL" << "24.12" << QDate(2026, 12, 24) << false;
    QTest::newRow("über ein Datum") << "'2026-05-08'" << "3.7.2026" << QDate(2026, 7, 3) << false;
    QTest::newRow("kein Datum") << "'2026-05-08'" << "31.02.2026" << QDate(2026, 5, 8) << true;
    QTest::newRow("kein Datum, leer") << "NULL" << "45.13" << QDate() << true;
    QTest::newRow("kein Datum nach einem Datum") << "'2026-05-08'" << "31.12.202" << QDate(2026, 5, 8) << true;
  }
  void reserviertBisGetippt() {
    TESTDATENBANK(m_db);
    QFETCH(QString, vorher);
    QFETCH(QString, getippt);
    QFETCH(QDate, datum);
    QFETCH(bool, abgelehnt);
    QCOMPARE(v().aendern("UPDATE fuehrungen SET reserviertbis = " + vorher + " WHERE zaehler = 100"), 1);
    TFuehrungen f(100);
    f.resize(1280, 800);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    TDatumsfeld *feld = f.Reserviertedit;
    seiteZeigen(feld);
    QVERIFY(feld->isVisible());
    Meldungen::gezeigtLeeren();
    // The user tabs into the field and types.
    feld->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(feld, getippt);
    QCOMPARE(feld->text(), getippt);
    // Still typing: the date the text reads as, else the one the field had.
    QCOMPARE(feld->datum(), datum);
    QTest::keyClick(feld, Qt::Key_Tab);
    // A text refused takes the focus back.
    QCOMPARE(feld->hasFocus(), abgelehnt);
    QCOMPARE(feld->datum(), datum);
    QCOMPARE(f.Fuehrung.alsDatum("reserviertbis"), datum);
    QCOMPARE(feld->text(), datum.isValid() ? datum.toString("dd.MM.yyyy") : QString(" "));
    QCOMPARE(Meldungen::gezeigt(), abgelehnt ? QStringList{"Bitte geben Sie ein gültiges Datum ein."} : QStringList());
    f.hide();
  }

  // The calendar of an empty date field opens at today's month, and opening it fills in nothing.
  void leeresDatumKalenderBeiHeute() {
    TESTDATENBANK(m_db);
    TFuehrungen f(101);
    f.resize(1280, 800);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    TDatumsfeld *feld = f.Reserviertedit;
    seiteZeigen(feld);
    QVERIFY(feld->leer());
    QTest::mouseClick(feld, Qt::LeftButton, {}, QPoint(feld->width() - 6, feld->height() / 2));
    QCalendarWidget *kalender = feld->calendarWidget();
    QVERIFY(kalender);
    QTRY_VERIFY(kalender->isVisible());
    QCOMPARE(kalender->yearShown(), 2026);
    QCOMPARE(kalender->monthShown(), 5);
    QVERIFY(bildSpeichern(kalender->window(), QStringLiteral("Fuehrung_Reserviert_Kalender")));
    kalender->window()->hide();
    QVERIFY(feld->leer());
    QVERIFY(f.Fuehrung.istNull("reserviertbis"));
    f.hide();
  }

  void raumbuchungGeloescht() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    // A linked booking that is not the main one leaves the notice alone.
    f.Raeume->Raumbuchungloeschen(2);
    QCOMPARE(zahl("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = 51"), 0);
    QCOMPARE(zahl("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 100"), 50);
    QVERIFY(!f.HTMLabel1->isHidden());
    f.Raeume->Hinweislink("loeschen");
    QVERIFY(wert("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 100").isNull());
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungenraeume WHERE fuehrung = 100"), 0);
    QVERIFY(f.HTMLabel1->isHidden());
    QCOMPARE(f.Raeume->RaumGrid->RowCount(), 2);
    QVERIFY(f.Schliessenpruefen());
    QVERIFY(wert("SELECT raumbelegungszaehler FROM fuehrungen WHERE zaehler = 100").isNull());
  }

  void einzelbesucher() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    TTMSFalkonGrid *g = f.Besucher->besuchergrid;
    g->setCells(TFuehrungBesucher::SpaltePlaetze, 1, "drei");
    f.Besucher->Plaetzegeaendert(1);
    QCOMPARE(g->Cells(TFuehrungBesucher::SpaltePlaetze, 1), QString("1"));
    QCOMPARE(zahl("SELECT plaetze FROM fuehrungeneinzelbesucher WHERE zaehler = 1"), 1);
    f.Besucher->Bestaetigunggeaendert(1, true);
    QVERIFY(!wert("SELECT bestaetigtam FROM fuehrungeneinzelbesucher WHERE zaehler = 1").isNull());
    f.Besucher->Bestaetigunggeaendert(1, false);
    QVERIFY(wert("SELECT bestaetigtam FROM fuehrungeneinzelbesucher WHERE zaehler = 1").isNull());
    f.Besucher->Besucherloeschen(1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungeneinzelbesucher"), 0);
  }

  // A visitor picked from the address list books one place; cancelling the list adds nothing.
  void einzelbesucherHinzufuegen() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    QVERIFY(f.Besucher->SpeedButton25->isEnabled());
    beimZeigen<TGruppenlisten2>([](TGruppenlisten2 *l) { l->reject(); });
    f.Besucher->SpeedButton25->click();
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungeneinzelbesucher"), 1);
    beimZeigen<TGruppenlisten2>([](TGruppenlisten2 *l) {
      QVERIFY(l->uebernahmebutton->isEnabled());
      QVERIFY(l->positionieren(13));
      l->uebernahmebutton->click();
    });
    f.Besucher->SpeedButton25->click();
    const TDatensatz z = v().zeilen("SELECT * FROM fuehrungeneinzelbesucher WHERE gruppe = 13").value(0);
    QCOMPARE(z.alsInt("fuehrung"), 100);
    QCOMPARE(z.alsInt("plaetze"), 1);
    QCOMPARE(z.alsDatumZeit("angelegtam"), Uhr::jetzt());
    QVERIFY(f.Datengeaendert);
    QCOMPARE(f.Besucher->besuchergrid->Cells(TFuehrungBesucher::SpalteName, 2), QString("Lessing-Gymnasium"));
  }

  // The mail to a visitor: the group templates as a menu at the cell; the chosen one is filled
  // with the visitor's address (not the group's) and goes to the visitor, without a sent row.
  void einzelbesucherMail() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM mailvorlagen; DELETE FROM mailvorlagenangebote; DELETE FROM dokumentegesendet;"
                          "INSERT INTO mailvorlagen (zaehler, name, betreff, text, fuergruppen, fuerguides) VALUES"
                          " (1, 'Einladung', 'Hallo <vorname> <name>', 'Thema: <themenname>', 1, 0), (2, 'Anfrage', 'Anfrage', 'x', 0, 1);"
                          "INSERT INTO mailvorlagenangebote (mailvorlage, angebot) VALUES (1, 1), (2, 1);"));
    Konfig.mailsviashellsenden = true;
    QList<QUrl> geoeffnet;
    Desktopoeffnersetzen([&geoeffnet](const QUrl &u) {
      geoeffnet << u;
      return true;
    });
    TFuehrungen f(100);
    QStringList angeboten;
    QTimer::singleShot(0, [&angeboten] {
      auto *menue = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      QVERIFY(menue);
      for (QAction *a : menue->actions())
        angeboten << a->text();
      menue->setActiveAction(menue->actions().value(0));
      QTest::keyClick(menue, Qt::Key_Return);
    });
    f.Besucher->Mailmenue(1, {});
    QCOMPARE(angeboten, QStringList{"Einladung"});
    QCOMPARE(geoeffnet.size(), 1);
    const QString link = QUrl::fromPercentEncoding(geoeffnet.first().toString().toUtf8());
    QVERIFY2(link.startsWith("mailto:erika@example.org?subject=Hallo Erika Muster"), qPrintable(link));
    QVERIFY2(link.contains("Thema: Rundgang Altstadt"), qPrintable(link));
    QCOMPARE(zahl("SELECT COUNT(*) FROM dokumentegesendet"), 0);

    // A visitor without an address gets the notice and no menu.
    Meldungen::gezeigtLeeren();
    f.Besucher->besuchergrid->setCells(TFuehrungBesucher::SpalteMail, 1, QString());
    f.Besucher->Mailmenue(1, {});
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Für die gewählte Gruppe wurde keine E-Mailadresse hinterlegt."});
    QCOMPARE(geoeffnet.size(), 1);
    Desktopoeffnersetzen({});
  }

  // The buttons for the guide list, the room booking editor and the web requests call the
  // windows the program registered, with the right key; without them they stay disabled.
  void fensteranschluesse() {
    TESTDATENBANK(m_db);
    {
      TFuehrungen ohne(100);
      for (QToolButton *k : {ohne.Guidesbutton, ohne.Webbutton, ohne.Guides->Guidebearbeitenbutton, ohne.Raeume->Oeffnenbutton})
        QVERIFY(!k->isEnabled());
      QVERIFY(!ohne.HTMLabel1->text().contains("href=\"oeffnen\""));
    }
    QStringList aufrufe;
    TFuehrungen::TAnschluesse a;
    // The form stays shown under the windows: hiding it would end its exec().
    a.Guideliste = [&aufrufe](QWidget *eltern, int guide) {
      QVERIFY(eltern->isVisible());
      aufrufe << QString("Guide %1").arg(guide);
    };
    Historienfenstersetzen([&aufrufe](QWidget *eltern, const QString &, int datensatz, const QString &, int, bool) {
      QVERIFY(eltern->isVisible());
      aufrufe << QString("Historie %1").arg(datensatz);
    });
    a.Raumbelegung = [&aufrufe](QWidget *, int buchung) { aufrufe << QString("Raum %1").arg(buchung); };
    a.Webanfragen = [&aufrufe](QWidget *, int fuehrung) { aufrufe << QString("Web %1").arg(fuehrung); };
    TFuehrungen::Anschluessesetzen(a);
    {
      TFuehrungen f(100);
      f.show();
      f.Historiebutton->click();
      TTMSFalkonGrid *guides = f.Guides->Grid1;
      guides->setCurrentIndex(QModelIndex());
      f.Guidesbutton->click();  // no guide selected: nothing
      guides->setCurrentIndex(guides->model()->index(f.Guides->zeileVonGuide(4) - guides->FixedRows(), 0));
      f.Guidesbutton->click();
      f.Guides->Guidebearbeitenbutton->click();  // the tour's guide
      TTMSFalkonGrid *raeume = f.Raeume->RaumGrid;
      raeume->setCurrentIndex(raeume->model()->index(1, 0));
      f.Raeume->Oeffnenbutton->click();
      QVERIFY(f.HTMLabel1->text().contains("href=\"oeffnen\""));
      emit f.HTMLabel1->linkActivated("oeffnen");
      f.Webbutton->click();
      // A booking deleted elsewhere (with its link to the tour) is not opened.
      QVERIFY(Zeilenloeschenwiejetzt(v(), QStringLiteral("raumbelegungen"), {51}).ok);
      f.Raeume->Raumbuchungoeffnen(2);
      f.hide();
    }
    TFuehrungen::Anschluessesetzen({});
    Historienfenstersetzen({});
    QVERIFY2(aufrufe.size() == 6, qPrintable(aufrufe.join(", ")));
    QCOMPARE(aufrufe, (QStringList{"Historie 100", "Guide 4", "Guide 2", "Raum 51", "Raum 50", "Web 100"}));
  }

  void splittteilGeloescht() {
    TESTDATENBANK(m_db);
    TFuehrungen f(200);
    QCOMPARE(f.Status->teilInZeile(1), 201);
    f.Status->Splittfuehrungloeschen(1);
    QVERIFY(gezeigt("Soll das gewählte Angebot am 12.05., 11:00 wirklich gelöscht werden?"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 201"), 0);
    QCOMPARE(f.Status->Grid2->RowCount(), 2);
  }

  void formularUeberDenEinstieg() {
    TESTDATENBANK(m_db);
    Fuehrungsformularsetzen(Fuehrungsformularzeigen);
    beimZeigen<TFuehrungen>([](TFuehrungen *f) {
      QCOMPARE(f->fuehrungsnr(), 100);
      QVERIFY(f->isMaximized());
      f->Bemerkungen2memo->setPlainText("über den Einstieg");
      f->close();
    });
    const TFuehrungsformularergebnis e = Fuehrungsformularoeffnen(nullptr, 100);
    Fuehrungsformularsetzen({});
    QVERIFY(e.geoeffnet);
    QVERIFY(!e.abbruch);
    QVERIFY(e.Datengeaendert);
    QCOMPARE(wert("SELECT bemerkungen2 FROM fuehrungen WHERE zaehler = 100").toString(), QString("über den Einstieg"));
    // A tour that is not there opens nothing.
    QVERIFY(!Fuehrungsformularzeigen(nullptr, 999, false).geoeffnet);
  }

  // --- Documents and mails ---------------------------------------------------------------------

  // Without templates "Word", "PDF" and "Excel" say in which folder they look (made on first
  // use); a template put there afterwards is offered the next time, without a restart.
  void vorlagenmenueOhneUndMitVorlage() {
    TESTDATENBANK(m_db);
    QTemporaryDir vorlagen;
    Konfig.zentralervorlagenpfad = vorlagen.path();
    Konfig.Textfelder = true;
    TFuehrungen f(100);
    QVERIFY(f.geladen());
    Meldungen::gezeigtLeeren();
    f.Wordbutton->click();
    f.PDFbutton->click();
    f.Excelbutton->click();
    const QString word = QStringLiteral("Im Vorlagenordner \"%1\" gibt es keine Wordvorlagen.\r"
                                        "Legen Sie dort Vorlagen im Format .docx oder .odt ab.")
                             .arg(QDir::toNativeSeparators(vorlagen.filePath("Wordvorlagen")));
    const QString excel = QStringLiteral("Im Vorlagenordner \"%1\" gibt es keine Excelvorlagen.\r"
                                         "Legen Sie dort Vorlagen im Format .xlsx ab.")
                              .arg(QDir::toNativeSeparators(vorlagen.filePath("Excelvorlagen")));
    QCOMPARE(Meldungen::gezeigt(), (QStringList{word, word, excel}));
    QVERIFY(QFileInfo(vorlagen.filePath("Wordvorlagen")).isDir());

    QVERIFY(Vorlagenbau::docx(vorlagen.filePath("Wordvorlagen/Neu.docx"), {Vorlagenbau::lauf("Thema: <thema>")}));
    QStringList angeboten;
    QTimer::singleShot(0, [&angeboten] {
      auto *menue = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      QVERIFY(menue);
      for (const QAction *a : menue->actions())
        angeboten << a->text();
      menue->close();
    });
    f.Wordbutton->click();
    QCOMPARE(angeboten, QStringList{"Neu.docx"});
  }

  // A letter from the Word menu lands in the tour's document folder and shows on both pages;
  // the escort list, the invoice without a template and the plain mails to group and guide.
  void dokumenteUndMails() {
    TESTDATENBANK(m_db);
    QTemporaryDir ordner;
    Konfig.wordformularspeicherpfad = ordner.filePath("dokumente") + "\\";
    Konfig.Textfelder = true;
    QVERIFY(QDir().mkpath(ordner.filePath("dokumente")));
    QVERIFY(QDir().mkpath(m_ordner.filePath("Wordvorlagen")));
    QVERIFY(Vorlagenbau::docx(m_ordner.filePath("Wordvorlagen/Bestätigung.docx"), {Vorlagenbau::lauf("Thema: <thema>")}));
    Wordvorlagenlesen();
    QList<QUrl> geoeffnet;
    Desktopoeffnersetzen([&geoeffnet](const QUrl &u) {
      geoeffnet << u;
      return true;
    });
    QStringList titel;
    Tdruckformulare::ausgabeSetzen([&titel](TBericht &b, bool) { titel << b.titel; });
    QVERIFY(m_db.sqlLaden("DELETE FROM dokumentegesendet; DELETE FROM externedateien;"));

    TFuehrungen f(100);
    QVERIFY(f.geladen());
    const int seite = f.AdvOfficePager1->indexOf(f.Dokumenteseite);
    QVERIFY(!f.AdvOfficePager1->isTabVisible(seite));  // no document yet

    ersteVorlageWaehlen();
    f.Wordbutton->click();
    QVERIFY(f.Datengeaendert);
    QVERIFY(f.AdvOfficePager1->isTabVisible(seite));
    QCOMPARE(f.Dokumentteil->Dokumente->Listbox1->rowCount(), 1);
    const QString datei = f.Dokumentteil->Dokumente->Listbox1->item(0, 2)->text();
    QVERIFY2(datei.endsWith("_100.docx"), qPrintable(datei));
    QVERIFY(QFileInfo::exists(ordner.filePath("dokumente/" + datei)));
    QCOMPARE(f.Dokumentteil->Versand->HGrid->rowCount(), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM dokumentegesendet WHERE fuehrung = 100"), 1);

    f.Seitenansichtbutton->click();
    QCOMPARE(titel, QStringList{"Angebot (Nr.: 000100)"});

    Meldungen::gezeigtLeeren();
    f.Rechnungbutton->click();
    QVERIFY(gezeigt("Das Rechnungsformular wurde nicht gefunden."));

    // Without attachments the group mail opens a mail link to the address the page shows and is
    // recorded; the guide mail opens a link with the guide's subject.
    geoeffnet.clear();
    f.Gruppenteil->Gruppenmailbutton->click();
    QCOMPARE(geoeffnet.size(), 1);
    QVERIFY2(geoeffnet.first().toString().startsWith("mailto:berg@example.org?subject="), qPrintable(geoeffnet.first().toString()));
    QCOMPARE(zahl("SELECT COUNT(*) FROM dokumentegesendet WHERE fuehrung = 100 AND empfaengertext = 'berg@example.org'"), 1);
    QCOMPARE(f.Dokumentteil->Versand->HGrid->rowCount(), 2);
    f.Guides->Guidemailbutton->click();
    QCOMPARE(geoeffnet.size(), 2);
    QVERIFY(geoeffnet.last().toString().startsWith("mailto:zeza@example.org?subject="));
    QVERIFY(QUrl::fromPercentEncoding(geoeffnet.last().toString().toUtf8()).contains("Führung am 11.05.2026 um 10:00 Uhr, Thema Rundgang Altstadt"));

    Desktopoeffnersetzen({});
    Tdruckformulare::ausgabeSetzen({});
  }

  // A participant count that is no number, the focus still in its field, then the mail to the
  // guide: when the wait's progress window takes the focus, the field reports its text, and the
  // message that follows is a real box, answered by a click while the mail program still runs.
  // The stored count stays. Eight seconds on, a box still open is hidden by the test (a close
  // would not get through), which then fails.
  void ungueltigeZahlWaehrendDerMail() {
    TESTDATENBANK(m_db);
    // In place of xdg-email, found first on the PATH: it takes the mail and works a while.
    QTemporaryDir bin;
    QFile programm(bin.filePath("xdg-email"));
    QVERIFY(programm.open(QIODevice::WriteOnly));
    programm.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\nsleep 2.5\n").arg(bin.filePath("erhalten")).toUtf8());
    programm.close();
    QVERIFY(programm.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray pfad = qgetenv("PATH");
    const std::optional<QByteArray> mailer =
        qEnvironmentVariableIsSet("MAILER") ? std::optional<QByteArray>(qgetenv("MAILER")) : std::nullopt;

    TFuehrungen f(100);
    f.resize(1280, 800);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    seiteZeigen(f.Teilnehmeredit);
    QLineEdit *teilnehmer = f.Teilnehmeredit;
    teilnehmer->setFocus();
    teilnehmer->selectAll();
    QTest::keyClicks(teilnehmer, "zwanzig");
    QCOMPARE(teilnehmer->text(), QString("zwanzig"));

    // Real boxes from here on; the answerer is back before the form goes.
    qputenv("PATH", bin.path().toUtf8() + ":" + pfad);
    qputenv("MAILER", "testmailer");
    Meldungen::beantworterSetzen({});
    const auto zurueck = qScopeGuard([&] {
      qputenv("PATH", pfad);
      mailer ? qputenv("MAILER", *mailer) : qunsetenv("MAILER");
      antwortenLassen();
    });

    QString gesehen;
    bool haengt = false;
    QTimer waechter;
    connect(&waechter, &QTimer::timeout, this, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || !gesehen.isEmpty())
        return;
      gesehen = box->text();
      QVERIFY(bildSpeichern(box, "fuehrung-zahl-waehrend-der-mail"));
      QAbstractButton *ok = box->buttons().value(0);
      QVERIFY(ok);
      QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
    });
    waechter.start(50);
    QTimer::singleShot(8000, this, [&haengt] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
          haengt = true;
          box->hide();
        }
    });
    f.Guides->Guidemailbutton->click();
    waechter.stop();

    QCOMPARE(gesehen, Meldungen::ungueltigeZahl());
    QVERIFY(!haengt);
    QCOMPARE(Meldungen::gezeigt(), QStringList{gesehen});
    QCOMPARE(f.Fuehrung.alsInt("teilnehmerzahl"), 20);
    QCOMPARE(zahl("SELECT teilnehmerzahl FROM fuehrungen WHERE zaehler = 100"), 20);
    QFile erhalten(bin.filePath("erhalten"));
    QVERIFY(erhalten.open(QIODevice::ReadOnly));
    QVERIFY(erhalten.readAll().startsWith("mailto:zeza@example.org?"));
    f.hide();
  }

  // With an invoice template set for the tour's origin, "Rechnung" writes the invoice into the
  // tour's document folder and opens it: a write to the tour. A user with the read right only finds
  // the button disabled, and the invoice reached all the same says why and writes nothing.
  void rechnungNurMitSchreibrecht_data() {
    QTest::addColumn<bool>("schreiben");
    QTest::newRow("Schreibrecht") << true;
    QTest::newRow("nur Leserecht") << false;
  }
  void rechnungNurMitSchreibrecht() {
    TESTDATENBANK(m_db);
    QFETCH(bool, schreiben);
    QTemporaryDir ordner;
    Konfig.wordformularspeicherpfad = ordner.filePath("dokumente") + "\\";
    Konfig.benutzerfuehrungenlesen = true;
    Konfig.benutzerfuehrungenschreiben = schreiben;
    QVERIFY(QDir().mkpath(ordner.filePath("dokumente")));
    QVERIFY(QDir().mkpath(m_ordner.filePath("Wordvorlagen")));
    QVERIFY(Vorlagenbau::docx(m_ordner.filePath("Wordvorlagen/Rechnung.docx"), {Vorlagenbau::lauf("Betrag: <gesamtpreis> EUR")}));
    QVERIFY(m_db.sqlLaden("UPDATE herkunft SET rechnungsdatei = 'Rechnung.docx' WHERE zaehler = 1"));
    QList<QUrl> geoeffnet;
    Desktopoeffnersetzen([&geoeffnet](const QUrl &u) {
      geoeffnet << u;
      return true;
    });
    {
      TFuehrungen f(100);
      f.resize(1280, 800);
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      QCOMPARE(f.Rechnungbutton->isEnabled(), schreiben);
      QVERIFY(bildSpeichern(&f, schreiben ? "fuehrung-rechnung-schreibrecht" : "fuehrung-rechnung-leserecht"));
      Meldungen::gezeigtLeeren();
      f.Dokumentteil->Rechnung();
      f.hide();
    }
    Desktopoeffnersetzen({});
    const QStringList geschrieben = QDir(ordner.filePath("dokumente")).entryList(QDir::Files);
    if (schreiben) {
      QCOMPARE(geschrieben.size(), 1);
      QVERIFY2(geschrieben.first().endsWith("_Rechnung_100.docx"), qPrintable(geschrieben.first()));
      QCOMPARE(geoeffnet.size(), 1);
      QVERIFY(Meldungen::gezeigt().isEmpty());
    } else {
      QCOMPARE(geschrieben, QStringList());
      QVERIFY(geoeffnet.isEmpty());
      QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Schreibrechte."});
    }
  }

  // On a workstation whose LibreOffice has no windows, "Rechnung" and "Excel" write their document
  // into the tour's folder and tell where it lies, instead of starting an office nobody sees that
  // never ends (xdg-open would start it: the test's stand-in starts the office it is given).
  void dokumentOhneAnzeigeNenntDenOrt_data() {
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<QString>("endung");
    QTest::newRow("Rechnung") << "Rechnung" << "_Rechnung_100.docx";
    QTest::newRow("Excel") << "Excel" << "_Anmeldung_100.xlsx";
  }
  void dokumentOhneAnzeigeNenntDenOrt() {
    TESTDATENBANK(m_db);
    QFETCH(QString, knopf);
    QFETCH(QString, endung);
    TTestdesktop desktop;
    const QString pidDatei = desktop.pfad("office.pid");
    const QString soffice = desktop.programm("soffice", "echo $$ > '" + pidDatei.toUtf8() + "'; exec sleep 60", "lo/program");
    desktop.programm("soffice.bin", "exit 1", "lo/program");
    QVERIFY(QFile::link(soffice, desktop.pfad("bin/libreoffice")));
    desktop.eintrag("libreoffice-writer.desktop", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
                    "libreoffice --writer");
    desktop.eintrag("libreoffice-calc.desktop", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                    "libreoffice --calc");
    desktop.programm("xdg-open", "exec libreoffice \"$1\"");
    const auto officeBeenden = qScopeGuard([&] {
      QFile f(pidDatei);
      const qint64 pid = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
      if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    });

    QTemporaryDir ordner;
    Konfig.wordformularspeicherpfad = ordner.filePath("dokumente") + "\\";
    Konfig.Excelzellen.Name = "B2";
    QVERIFY(QDir().mkpath(ordner.filePath("dokumente")));
    QVERIFY(QDir().mkpath(m_ordner.filePath("Wordvorlagen")) && QDir().mkpath(m_ordner.filePath("Excelvorlagen")));
    QVERIFY(Vorlagenbau::docx(m_ordner.filePath("Wordvorlagen/Rechnung.docx"), {Vorlagenbau::lauf("Betrag: <gesamtpreis> EUR")}));
    QVERIFY(m_db.sqlLaden("UPDATE herkunft SET rechnungsdatei = 'Rechnung.docx' WHERE zaehler = 1"));
    const QString excelvorlage = m_ordner.filePath("Excelvorlagen/Anmeldung.xlsx");
    const auto vorlageWeg = qScopeGuard([excelvorlage] { QFile::remove(excelvorlage); });
    {
      TExcelMappe m(excelvorlage, "Anmeldung");
      m.text(0, 0, "Anmeldung");
      QVERIFY(m.speichern());
    }

    TFuehrungen f(100);
    f.resize(1280, 800);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    Meldungen::gezeigtLeeren();
    if (knopf == "Rechnung") {
      f.Rechnungbutton->click();
    } else {
      ersteVorlageWaehlen();
      f.Excelbutton->click();
    }
    const QDir dokumente(ordner.filePath("dokumente"));
    const QStringList geschrieben = dokumente.entryList(QDir::Files);
    QCOMPARE(geschrieben.size(), 1);
    QVERIFY2(geschrieben.first().endsWith(endung), qPrintable(geschrieben.first()));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Die Datei kann nicht angezeigt werden: LibreOffice ist auf diesem Arbeitsplatz nur "
                                               "ohne Fenster installiert.\rDie Datei liegt unter:\r" +
                                               dokumente.filePath(geschrieben.first())});
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(pidDatei));
  }

  // The template menu of the group mail lists the templates for groups and sends to the shown address.
  void mailvorlagenmenue() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM mailvorlagen; DELETE FROM mailvorlagenangebote; DELETE FROM dokumentegesendet;"
                          "INSERT INTO mailvorlagen (zaehler, name, betreff, text, fuergruppen, fuerguides) VALUES"
                          " (1, 'Bestätigung', 'Ihr Besuch', 'Thema: <thema>', 1, 0), (2, 'Anfrage', 'Anfrage', 'x', 0, 1);"
                          "INSERT INTO mailvorlagenangebote (mailvorlage, angebot) VALUES (1, 1), (2, 1);"));
    TFuehrungen f(100);
    f.Dokumentteil->Mailmenuevorbereiten(f.Gruppenteil->Gruppenmailbutton);
    QCOMPARE(Mailempfaenger, QString("berg@example.org"));
    QCOMPARE(MailPopup()->actions().size(), 1);
    QCOMPARE(MailPopup()->actions().first()->text(), QString("Bestätigung"));
    f.Dokumentteil->Mailmenuevorbereiten(f.Guides->Allemailbutton);
    QCOMPARE(MailPopup()->actions().size(), 1);
    QCOMPARE(MailPopup()->actions().first()->text(), QString("Anfrage"));
    QCOMPARE(Mailempfaenger, QString("zeza@example.org"));

    // The request mail of a guide row goes to the guide and is then recorded as request and as sent.
    Konfig.mailsviashellsenden = true;
    QList<QUrl> geoeffnet;
    Desktopoeffnersetzen([&geoeffnet](const QUrl &u) {
      geoeffnet << u;
      return true;
    });
    QVERIFY(f.Dokumentteil->Guideanfragesenden(f.Guides->zeileVonGuide(2), 2));
    Desktopoeffnersetzen({});
    QCOMPARE(geoeffnet.size(), 1);
    QVERIFY(geoeffnet.first().toString().startsWith("mailto:zeza@example.org?subject=Anfrage"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM dokumentegesendet WHERE empfengertyp = 'Guide' AND empfaenger = 2 AND fuehrung = 100"), 1);
    QCOMPARE(Feldwert::alsDatumZeit(wert("SELECT anfrageguide FROM guideanfragenabsagen WHERE guide = 2 AND fuehrung = 100")), Uhr::jetzt());
    // A guide without an address gets no menu.
    f.Guides->Grid1->setCells(TFuehrungGuides::SpalteMail, f.Guides->zeileVonGuide(2), QString());
    f.Dokumentteil->Guideanfragemenue(f.Guides->zeileVonGuide(2), {});
    QVERIFY(gezeigt("Für den gewählten Guide wurde keine E-Mailadresse hinterlegt."));
  }

  // "&hinzufügen" of the tour list creates a tour and opens it in the form; the end follows the topic.
  void ausDerFuehrungsliste() {
    TESTDATENBANK(m_db);
    Konfig.buchungsnrautomatisch = true;
    Fuehrungsformularsetzen(Fuehrungsformularzeigen);
    {
      TFuehrungsliste liste;
      liste.sqlausfuehren = true;
      liste.abfragen();
      QVERIFY(liste.Hinzufuegenknopf->isEnabled());
      beimZeigen<TFuehrungen>([](TFuehrungen *f) {
        waehlen(f->ThemenComboBox, "Dom");
        zeitWaehlen(f->beginnzeitbox, "14:00");
        zahlEingeben(f->Teilnehmeredit, "12");
        f->Gruppenteil->DBCheckBox5->setChecked(true);
        f->Gruppenteil->Namefeld->setText("Kita Sonnenschein");
        f->Gruppenteil->Namefeldverlassen();
        f->close();
      });
      liste.Hinzufuegenknopf->click();
    }
    Fuehrungsformularsetzen({});
    const TDatensatz z = v().zeilen("SELECT * FROM fuehrungen ORDER BY zaehler DESC LIMIT 1").first();
    QVERIFY2(z.alsInt("zaehler") > 202, qPrintable(Meldungen::gezeigt().join(" | ")));
    QCOMPARE(z.alsInt("themennr"), 2);
    QCOMPARE(wert("SELECT organisation FROM gruppen WHERE zaehler = ?", {z.alsInt("gruppennr")}).toString(), QString("Kita Sonnenschein"));
    QCOMPARE(z.alsDatumZeit("von").time(), QTime(14, 0));
    QCOMPARE(z.alsDatumZeit("bis"), z.alsDatumZeit("von").addSecs(3600));
    QVERIFY(!z.alsText("buchungsnr").isEmpty());
  }

  // --- Two workstations ----------------------------------------------------------------------------

  void zweiArbeitsplaetze() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    // The other workstation (the test's own connection) changes the remarks meanwhile.
    QCOMPARE(v().aendern("UPDATE fuehrungen SET bemerkungen2 = 'fremd' WHERE zaehler = 100"), 1);
    f.Bemerkungen2memo->setPlainText("eigen");
    QVERIFY(!f.Schliessenpruefen());
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz geändert.\r"
                                               "Dort anders gespeichert, als Sie eingegeben haben (Ihre Eingabe bleibt im Feld):\r"
                                               "Bemerkungen 2: fremd (Ihre Eingabe: eigen)\r"
                                               "Ihre Eingaben bleiben erhalten und werden beim nächsten Speichern gespeichert."});
    // The user's entry stays in the form; the next close stores it with the other entries.
    QCOMPARE(f.Bemerkungen2memo->toPlainText(), QString("eigen"));
    f.Bemerkungenmemo->setPlainText("Klasse 8");
    QVERIFY(f.Schliessenpruefen());
    QCOMPARE(wert("SELECT bemerkungen FROM fuehrungen WHERE zaehler = 100").toString(), QString("Klasse 8"));
    QCOMPARE(wert("SELECT bemerkungen2 FROM fuehrungen WHERE zaehler = 100").toString(), QString("eigen"));
  }

  void geloeschtWaehrendOffen() {
    TESTDATENBANK(m_db);
    TFuehrungen f(101);
    QVERIFY(m_db.sqlLaden("DELETE FROM fuehrungen WHERE zaehler = 101"));
    f.Bemerkungen2memo->setPlainText("noch da?");
    QVERIFY(!f.Schliessenpruefen());
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz gelöscht."});
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE zaehler = 101"), 0);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
  }

  // --- Picture ---------------------------------------------------------------------------------

  void bildschirmfoto() {
    TESTDATENBANK(m_db);
    TFuehrungen f(100);
    f.resize(1280, 800);
    f.show();
    QApplication::processEvents();
    // The form fits a screen of 1280 x 800.
    QCOMPARE(f.size(), QSize(1280, 800));
    // Every header of the guide grid reads in full (merged headers span two columns).
    TTMSFalkonGrid *g = f.Guides->Grid1;
    for (int c = 0; c < g->ColCount(); ++c) {
      const QString titel = g->Cells(c, 0);
      if (titel.isEmpty() || g->ColWidths(c) <= 0)
        continue;
      const bool verbunden = c + 1 < g->ColCount() && g->Cells(c + 1, 0).isEmpty() && g->ColWidths(c + 1) > 0;
      QVERIFY2(g->ColWidths(c) + (verbunden ? g->ColWidths(c + 1) : 0) >= g->fontMetrics().horizontalAdvance(titel), qPrintable(titel));
    }
    for (int i = 0; i < f.AdvOfficePager1->count(); ++i) {
      if (!f.AdvOfficePager1->isTabVisible(i) || !f.AdvOfficePager1->isTabEnabled(i))
        continue;
      f.AdvOfficePager1->setCurrentIndex(i);
      QApplication::processEvents();
      QVERIFY(bildSpeichern(&f, QString("Fuehrung_%1").arg(i)));
    }
    f.hide();
  }
};

QTEST_MAIN(TestFuehrung)
#include "tst_fuehrung.moc"
