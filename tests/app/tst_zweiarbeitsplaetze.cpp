#include "Bildschirmfoto.h"
#include "Eingabe.h"
#include "Modaldialog.h"
#include "Fremdsitzung.h"
#include "Testdatenbank.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppendatensatzbereinigungen.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "addresses/Gruppenwahl.h"
#include "components/Searchedit.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Zeilenloeschen.h"
#include "core/Zeilenstand.h"
#include "core/Feldtitel.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Konfiguration.h"
#include "core/Nachschlageliste.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Nachschlagebox.h"
#include "platform/Uhr.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"
#include "resources/Aktivitaeten.h"
#include "resources/Guides.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumliste.h"
#include "resources/Themenliste.h"
#include "statistics/Statistikeingabe.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrunggruppe.h"
#include "tours/Terminserie.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

// 10 June 2026; the other workstation saved at 07:30, this one saves at 08:00.
const char *kFixture = R"SQL(
DELETE FROM raumbelegungen; DELETE FROM raeume; DELETE FROM guides; DELETE FROM statistikeingaben; DELETE FROM unterthemen;
DELETE FROM themen; DELETE FROM fuehrungen; DELETE FROM gruppen; DELETE FROM nutzerhistorie; DELETE FROM herkunft;
DELETE FROM besucherzaehlpunkte; DELETE FROM guidethemen; DELETE FROM guidefuehrungen; DELETE FROM fuehrungenraeume;
INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord'), (2, 'Süd');
INSERT INTO besucherzaehlpunkte (zaehler, name) VALUES (1, 'Kasse'), (2, 'Garten');
INSERT INTO gruppen (zaehler, institution, datennichtweiterverarbeit, anrede, name, vorname, organisation, strasse, plz, ort,
                     telefon, email, letzteaenderung, letzteaenderungvon, ansprechpartnervon) VALUES
 (1, 0, 0, 'Frau', 'Schmidt', 'Anna', NULL, 'Weg 1', '10115', 'Berlin', '030 1', NULL, '2026-01-01 08:00', 'Alt', NULL),
 (10, 1, 0, NULL, NULL, NULL, 'Lessing-Schule', 'Schulweg 3', '10115', 'Berlin', NULL, NULL, '2026-01-01 08:00', 'Alt', NULL),
 (12, 0, 0, 'Frau', 'Berg', 'Ida', NULL, NULL, NULL, NULL, '030 2', 'berg@example.org', '2026-01-01 08:00', 'Alt', 10);
INSERT INTO raeume (zaehler, nummer, bezeichnung, stockwerk, ansprechpartner, letzteaenderung) VALUES
 (1, '102', 'Werkraum', '1', 'Hausmeister', '2026-01-01 08:00');
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, caterer, bemerkungen, letzteaenderung) VALUES
 (10, 1, '2026-06-10 10:00', '2026-06-10 11:00', 'Kantine', NULL, '2026-01-01 08:00');
INSERT INTO guides (zaehler, name, vorname, titel, strasse, mo, di, mi, do, fr, sa, so, letzteaenderung) VALUES
 (2, 'Zeza', 'Ina', NULL, 'Am Markt 1', 1, 1, 1, 1, 1, 1, 1, '2026-01-01 08:00');
INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, herkunft, besucherzaehlpunkt) VALUES
 (7, '2026-06-10 09:00', 50, NULL, NULL);
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, erlaeuterungen, themaenglisch, laenge, honorarprostunde) VALUES
 (20, 'Altstadt', 'Alt', NULL, 'Old town', 1, 0);
INSERT INTO unterthemen (zaehler, thema, titel, kurztitel, beschreibung, ausgeblendet) VALUES (30, 20, 'Vorplatz', 'VP', NULL, 0);
INSERT INTO guidethemen (guidenr, themennr) VALUES (2, 20);
INSERT INTO fuehrungen (zaehler, von, bis, ankunft, themennr, guidenr, gruppennr, ansprechpartnernr, teilnehmerzahl, preis,
                        honorar, bemerkungen, bemerkungen2, gruppenbeschreibung, gebuchteguidesspalte, gesamtpreisspalte,
                        letzteaenderung, letzteaenderungvon) VALUES
 (40, '2026-06-10 10:00', '2026-06-10 11:00', '2026-06-10 10:00', 20, 2, 10, 12, 20, 5, 0, NULL, 'alt', 'Klasse 7',
  'Zeza, Ina, Zeza, I.', 5, '2026-01-01 08:00', 'Alt');
INSERT INTO guidefuehrungen (guide, fuehrung) VALUES (2, 40);
)SQL";

// Rows beside the first fixture: an activity, and the invoice address of the school.
const char *kFixtureZusatz = R"SQL(
DELETE FROM aktivitaeten; DELETE FROM gruppenrechnungsadressen;
INSERT INTO aktivitaeten (zaehler, beginn, ende, name, standort, bemerkungen, letzteaenderung) VALUES
 (3, '2026-06-10 09:00', '2026-06-10 12:00', 'Inventur', 'Keller', NULL, '2026-01-01 08:00');
INSERT INTO gruppenrechnungsadressen (zaehler, gruppe, name, strasse, plz, ort) VALUES
 (5, 10, 'Lessing-Schule Verwaltung', 'Schulweg 3', '10115', 'Berlin');
UPDATE gruppen SET position = 'Schulleitung' WHERE zaehler = 10;
)SQL";

const QDateTime kDort(QDate(2026, 6, 10), QTime(7, 30));
const QDateTime kHier(QDate(2026, 6, 10), QTime(8, 0));

// One editor that saves a row: how it opens on its row, where a column is typed and shown,
// and how it saves (true: stored without a word).
struct Editor {
  QString tabelle;
  int schluessel;
  QStringList stempel;  // the change stamps this editor writes
  bool historie;        // it writes the change history
  QString gemeinsam, eigen, fremd;  // changed at both workstations, here only, there only
  QString hier, dort, eigenerWert, fremderWert;
  std::function<QWidget *()> oeffnen;
  std::function<QWidget *(QWidget *, const QString &)> feld;
  std::function<bool(QWidget *)> speichern;
  // Typing and reading where a field is no text field.
  std::function<void(QWidget *, const QString &, const QString &)> tippen = {};
  std::function<QString(QWidget *, const QString &)> zeigt = {};
  QString memo = {};  // a column for long texts
  bool speichertBeimSchliessen = true;  // else leaving a field saves
};

TGruppenstammdaten2 *adresse(QWidget *w) { return static_cast<TGruppenstammdaten2 *>(w); }

QMap<QString, Editor> editoren() {
  QMap<QString, Editor> e;
  e["Adresse"] = {"gruppen", 1, {"letzteaenderung", "letzteaenderungvon"}, true, "strasse", "telefon", "ort", "Weg 2", "Weg 3", "030 9",
                  "Potsdam", [] { return new TGruppenstammdaten2(nullptr, 1); },
                  [](QWidget *w, const QString &s) { return adresse(w)->feld(s); },
                  [](QWidget *w) {
                    w->close();
                    return !w->isVisible();
                  }};
  e["Ansprechpartner"] = {"gruppen", 12, {}, false, "email", {}, "telefon", "ida@example.org", "ida.berg@example.org", {}, "030 7",
                          [] { return new TFuehrungen(40); },
                          [](QWidget *w, const QString &s) -> QWidget * {
                            return s == "email" ? static_cast<TFuehrungen *>(w)->Gruppenteil->Ansprechpartneremailedit : nullptr;
                          },
                          [](QWidget *w) {
                            emit static_cast<TFuehrungen *>(w)->Gruppenteil->Ansprechpartneremailedit->editingFinished();
                            return Meldungen::gezeigt().isEmpty();
                          },
                          // Typed, not yet left: leaving the field is the save.
                          [](QWidget *w, const QString &, const QString &t) {
                            QLineEdit *e = static_cast<TFuehrungen *>(w)->Gruppenteil->Ansprechpartneremailedit;
                            e->setText(t);
                            emit e->textEdited(t);
                          }};
  e["Raumbelegung"] = {"raumbelegungen", 10, {"letzteaenderung"}, false, "caterer", "bemerkungen", "teilnehmerzahl", "Mensa", "Café",
                       "Beamer mitbringen", "12", [] { return new TRaumbelegungen(nullptr, 10); },
                       [](QWidget *w, const QString &s) -> QWidget * {
                         auto *r = static_cast<TRaumbelegungen *>(w);
                         return s == "caterer" ? static_cast<QWidget *>(r->Catereredit)
                                : s == "bemerkungen" ? static_cast<QWidget *>(r->Bemerkungenmemo)
                                                     : static_cast<QWidget *>(r->Teilnehmeredit);
                       },
                       [](QWidget *w) { return static_cast<TRaumbelegungen *>(w)->speichern(); }};
  e["Führung"] = {"fuehrungen", 40, {"letzteaenderung", "letzteaenderungvon"}, true, "bemerkungen2", "bemerkungen",
                  "gruppenbeschreibung", "Preis 70", "Preis 80", "Rampe am Seiteneingang", "Klasse 8",
                  [] { return new TFuehrungen(40); },
                  [](QWidget *w, const QString &s) -> QWidget * {
                    auto *f = static_cast<TFuehrungen *>(w);
                    return s == "bemerkungen2" ? static_cast<QWidget *>(f->Bemerkungen2memo)
                           : s == "bemerkungen" ? static_cast<QWidget *>(f->Bemerkungenmemo)
                                                : static_cast<QWidget *>(f->Gruppenbeschreibungedit);
                  },
                  [](QWidget *w) { return static_cast<TFuehrungen *>(w)->Schliessenpruefen(); }};
  e["Guide"] = {"guides", 2, {"letzteaenderung"}, false, "vorname", "titel", "strasse", "Ina Maria", "Ina Marie", "Dr.", "Am Markt 2",
                [] {
                  auto *g = new TGuidelist;
                  g->guideZeigen(2);
                  return g;
                },
                [](QWidget *w, const QString &s) -> QWidget * {
                  auto *g = static_cast<TGuidelist *>(w);
                  if (s == "bemerkungen")
                    return g->Bemerkungenmemo;
                  return s == "vorname" ? g->Vornameedit : s == "titel" ? g->Titeledit : g->Strasseedit;
                },
                [](QWidget *w) { return static_cast<TGuidelist *>(w)->speichern(); }};
  e["Raum"] = {"raeume", 1, {"letzteaenderung"}, false, "stockwerk", "bezeichnung", "ansprechpartner", "OG", "DG", "Werkstatt",
               "Frau Kern",
               [] {
                 auto *r = new Traeume;
                 r->raumZeigen(1);
                 return r;
               },
               [](QWidget *w, const QString &s) -> QWidget * {
                 auto *r = static_cast<Traeume *>(w);
                 if (s == "bemerkungen")
                   return r->Bemerkungenmemo;
                 return s == "stockwerk" ? r->Stockwerkedit : s == "bezeichnung" ? r->Bezeichnungedit : r->Ansprechpartneredit;
               },
               [](QWidget *w) { return static_cast<Traeume *>(w)->speichern(); }};
  e["Thema"] = {"themen", 20, {}, false, "fuehrungsplanungstitel", "erlaeuterungen", "themaenglisch", "Altstadt kurz", "AS",
                "Treffpunkt am Brunnen", "Old town tour", [] { return new TThemenliste; },
                [](QWidget *w, const QString &s) { return static_cast<TThemenliste *>(w)->editor(s); },
                [](QWidget *w) { return static_cast<TThemenliste *>(w)->speichern(); }};
  // The subtopic grid: title, short title, description.
  const auto spalte = [](const QString &s) { return s == "titel" ? 1 : s == "kurztitel" ? 2 : 6; };
  e["Unterthema"] = {"unterthemen", 30, {}, false, "titel", "kurztitel", "beschreibung", "Vorplatz Nord", "Vorplatz Süd", "VPN",
                     "mit Brunnen", [] { return new TThemenliste; }, [](QWidget *w, const QString &) { return w; },
                     [](QWidget *w) { return static_cast<TThemenliste *>(w)->speichern(); },
                     [spalte](QWidget *w, const QString &s, const QString &t) {
                       static_cast<TThemenliste *>(w)->Unterthemengrid->item(0, spalte(s))->setText(t);
                     },
                     [spalte](QWidget *w, const QString &s) {
                       const QTableWidgetItem *z = static_cast<TThemenliste *>(w)->Unterthemengrid->item(0, spalte(s));
                       return z ? z->text() : QString();
                     }};
  e["Besucherzahl"] = {"statistikeingaben", 7, {}, false, "besucheranzahl", "herkunft", "besucherzaehlpunkt", "70", "80", "1", "2",
                       [] {
                         auto *s = new TStatistikeingabe;
                         for (int i = 0; i < s->Grid->zeilenanzahl(); ++i)
                           if (s->Grid->wert(i, "zaehler").toInt() == 7)
                             s->Grid->setAktuelleZeile(i);
                         return s;
                       },
                       [](QWidget *w, const QString &) { return w; },
                       [](QWidget *w) { return static_cast<TStatistikeingabe *>(w)->speichern(); },
                       [](QWidget *w, const QString &s, const QString &t) {
                         auto *e = static_cast<TStatistikeingabe *>(w);
                         if (s == "besucheranzahl")
                           e->DBBesucherzahledit->setValue(t.toInt());
                         else
                           Nachschlagebox::wertSetzen(s == "herkunft" ? e->DBLookupComboBox3 : e->DBLookupComboBox1, t.toInt());
                       },
                       [](QWidget *w, const QString &s) {
                         auto *e = static_cast<TStatistikeingabe *>(w);
                         if (s == "besucheranzahl")
                           return QString::number(e->DBBesucherzahledit->value());
                         return Nachschlagebox::wert(s == "herkunft" ? e->DBLookupComboBox3 : e->DBLookupComboBox1).toString();
                       }};
  e["Aktivität"] = {"aktivitaeten", 3, {"letzteaenderung"}, false, "name", "standort", "bemerkungen", "Inventur Nord", "Inventur Süd",
                    "Lager", "Zählliste mitbringen", [] { return new TAktivitaeten(3); },
                    [](QWidget *w, const QString &s) -> QWidget * {
                      auto *a = static_cast<TAktivitaeten *>(w);
                      return s == "name" ? static_cast<QWidget *>(a->Name)
                             : s == "standort" ? static_cast<QWidget *>(a->Standort)
                                               : static_cast<QWidget *>(a->Bemerkungen);
                    },
                    [](QWidget *w) {
                      w->close();
                      return !w->isVisible();
                    }};
  for (const char *name : {"Adresse", "Führung", "Guide", "Raum", "Aktivität"})
    e[name].memo = "bemerkungen";
  e["Thema"].memo = "erlaeuterungen";
  e["Ansprechpartner"].speichertBeimSchliessen = e["Besucherzahl"].speichertBeimSchliessen = false;
  e["Unterthema"].memo = "beschreibung";
  return e;
}

Antwort beantworten(const Meldungsanfrage &a) {
  return a.art == Meldungsart::Information || a.art == Meldungsart::Fehler ? Antwort::Ok : Antwort::Ja;
}

// With VELMOR_BILDER set, the message boxes of a step are shown as the user sees them: each is
// photographed (with its details open when it has them) and confirmed.
class TEchteMeldungen {
public:
  explicit TEchteMeldungen(const QString &name) : m_name(name) {
    if (qEnvironmentVariableIsEmpty("VELMOR_BILDER"))
      return;
    Meldungen::beantworterSetzen({});
    m_zeitgeber.setInterval(50);
    QObject::connect(&m_zeitgeber, &QTimer::timeout, [this] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || !box->isVisible())
          continue;
        for (QAbstractButton *b : box->buttons())
          if (box->buttonRole(b) == QMessageBox::ActionRole && !box->detailedText().isEmpty())
            b->click();  // the details
        QApplication::processEvents();
        bildSpeichern(box, QStringLiteral("%1-%2").arg(m_name).arg(++m_anzahl));
        box->defaultButton()->click();
      }
    });
    m_zeitgeber.start();
  }
  ~TEchteMeldungen() { Meldungen::beantworterSetzen(beantworten); }

private:
  QString m_name;
  int m_anzahl = 0;
  QTimer m_zeitgeber;
};

// A long text of n characters in paragraphs, as people write remarks.
QString langerText(const QString &wer, int n) {
  QString t;
  for (int i = 1; t.size() < n; ++i)
    t += QStringLiteral("%1, Absatz %2: Die Gruppe kommt mit dem Bus, Rampe am Seiteneingang, Brotzeit im Hof.\n").arg(wer).arg(i);
  return t.left(n);
}

} // namespace

// Two workstations on one record: the program here, and another one that saves through its own
// connection (the test's). Saves stay conflict-checked, but a change stamp is no conflict, and a
// real conflict loses nothing the user typed without saying so.
class TestZweiArbeitsplaetze : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;

  TVerbindung &v() { return m_db.verbindung(); }
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte); }
  QString gespeichert(const Editor &e, const QString &spalte) {
    return wert(QStringLiteral("SELECT `%1` FROM `%2` WHERE zaehler = ?").arg(spalte, e.tabelle), {e.schluessel}).toString();
  }
  // The other workstation deletes a row as the program does: what names it follows.
  bool dortLoeschen(const QString &tabelle, int schluessel) {
    return Zeilenloeschenwiejetzt(v(), tabelle, {schluessel}).geloescht == QList<int>{schluessel};
  }
  // The change stamps the table has.
  QStringList tabellenstempel(const Editor &e) {
    QStringList s;
    for (const TDatensatz &z : v().zeilen("SELECT LOWER(COLUMN_NAME) AS spalte FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                          "AND TABLE_NAME = ? AND COLUMN_NAME IN ('letzteaenderung', 'letzteaenderungvon')",
                                          {e.tabelle}))
      s << z.alsText("spalte");
    return s;
  }
  // The other workstation saves: its columns with its stamps.
  void dortSpeichern(const Editor &e, const QList<QPair<QString, QString>> &werte) {
    QStringList zuweisungen;
    QVariantList gebunden;
    for (const auto &w : werte) {
      zuweisungen << QStringLiteral("`%1` = ?").arg(w.first);
      gebunden << w.second;
    }
    const QStringList stempel = tabellenstempel(e);
    if (stempel.contains("letzteaenderung")) {
      zuweisungen << "letzteaenderung = ?";
      gebunden << kDort;
    }
    if (stempel.contains("letzteaenderungvon"))
      zuweisungen << "letzteaenderungvon = 'Bert'";
    // Its save also derives the display columns anew.
    if (e.tabelle == "gruppen")
      zuweisungen << "telefonspalte = 'abgeleitet'";
    gebunden << e.schluessel;
    QCOMPARE(v().aendern(QStringLiteral("UPDATE `%1` SET %2 WHERE zaehler = ?").arg(e.tabelle, zuweisungen.join(", ")), gebunden), 1);
  }
  static void tippen(const Editor &e, QWidget *w, const QString &spalte, const QString &text) {
    if (e.tippen)
      e.tippen(w, spalte, text);
    else
      textSetzen(e.feld(w, spalte), text);
  }
  static QString zeigt(const Editor &e, QWidget *w, const QString &spalte) {
    return e.zeigt ? e.zeigt(w, spalte) : textVon(e.feld(w, spalte));
  }
  // The stamps name this workstation where it wrote them, else still the other.
  void stempelPruefen(const Editor &e, const QStringList &hier) {
    const QStringList stempel = tabellenstempel(e);
    if (stempel.contains("letzteaenderung"))
      QCOMPARE(wert(QStringLiteral("SELECT letzteaenderung FROM `%1` WHERE zaehler = ?").arg(e.tabelle), {e.schluessel}).toDateTime(),
               hier.contains("letzteaenderung") ? kHier : kDort);
    if (stempel.contains("letzteaenderungvon"))
      QCOMPARE(gespeichert(e, "letzteaenderungvon"), hier.contains("letzteaenderungvon") ? QString("Anna Admin") : QString("Bert"));
  }
  int historienzeilen(const Editor &e) {
    return wert("SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = ? AND tabellenname = ?", {e.schluessel, e.tabelle}).toInt();
  }
  // The history of the record: "field: old → new (user)" per row, sorted.
  QStringList historie(const QString &tabelle, int schluessel) {
    QStringList l;
    for (const TDatensatz &z : v().zeilen("SELECT LOWER(feldname) AS feld, feldwert, neuerfeldwert, nutzer FROM nutzerhistorie "
                                          "WHERE datensatzzaehler = ? AND tabellenname = ?",
                                          {schluessel, tabelle}))
      l << QStringLiteral("%1: %2 → %3 (%4)").arg(z.alsText("feld"), z.alsText("feldwert"), z.alsText("neuerfeldwert"), z.alsText("nutzer"));
    l.sort();
    return l;
  }
  QStringList historie(const Editor &e) { return historie(e.tabelle, e.schluessel); }
  // The tour's close stamps before it takes its history: after the form took the other
  // workstation's row, the new name in the stamp is a change it records.
  static QStringList neuerStempelname(const Editor &e) {
    return e.tabelle == "fuehrungen" ? QStringList{"letzteaenderungvon: Bert → Anna Admin"} : QStringList{};
  }
  // The history an editor that keeps one writes for these changes of this user (none without).
  static QStringList erwarteteHistorie(const Editor &e, QStringList zeilen) {
    if (!e.historie)
      return {};
    for (QString &z : zeilen)
      z += " (anna)";
    zeilen.sort();
    return zeilen;
  }


private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Meldungen::beantworterSetzen(beantworten);
    Adresseditoranmelden();
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Programmordnersetzen({});
    Meldungen::beantworterSetzen({});
    Adresseditorsetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Meldungen::gezeigtLeeren();
    Konfig = TKonfig();
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = "anna";
    Konfig.vollstaendigerbenutzername = "Anna Admin";
    Konfig.benutzerfuehrungenschreiben = Konfig.benutzerraeumeschreiben = Konfig.benutzergruppenverwschreiben = true;
    Konfig.Benutzerstatistikeingabeoeffnen = Konfig.benutzeraktivitaetenschreiben = true;
    Konfig.nichtgebuchterGuide = "1";
    Uhr::setzen(kHier);
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture) && m_db.sqlLaden(kFixtureZusatz));
  }

  void speichern_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("fall");
    for (const QString &name : editoren().keys())
      for (const char *fall : {"verschiedene Felder", "dasselbe Feld", "nur dasselbe Feld"})
        QTest::newRow(qPrintable(name + ": " + fall)) << name << QString(fall);
  }
  void speichern() {
    TESTDATENBANK(m_db);
    QFETCH(QString, editor);
    QFETCH(QString, fall);
    const Editor e = editoren().value(editor);
    const std::unique_ptr<QWidget> w(e.oeffnen());
    w->resize(1280, 800);
    w->show();
    QVERIFY2(Meldungen::gezeigt().isEmpty(), qPrintable(Meldungen::gezeigt().join(" | ")));
    const bool eigenes = !e.eigen.isEmpty() && fall != "nur dasselbe Feld";

    if (fall == "verschiedene Felder") {
      // Different fields at both: both go in without a word, the stamp says who saved last.
      const QString hierFeld = eigenes ? e.eigen : e.gemeinsam;
      const QString hierWert = eigenes ? e.eigenerWert : e.hier;
      const QString gelesen = gespeichert(e, hierFeld);
      dortSpeichern(e, {{e.fremd, e.fremderWert}});
      tippen(e, w.get(), hierFeld, hierWert);
      QVERIFY2(e.speichern(w.get()), qPrintable(Meldungen::gezeigt().join(" | ")));
      QCOMPARE(Meldungen::gezeigt(), QStringList());
      QCOMPARE(gespeichert(e, hierFeld), hierWert);
      QCOMPARE(gespeichert(e, e.fremd), e.fremderWert);
      stempelPruefen(e, e.stempel);
      QCOMPARE(historie(e), erwarteteHistorie(e, {hierFeld + ": " + gelesen + " → " + hierWert}));
      return;
    }

    // The same field at both (and here perhaps one more, there one more).
    const QString eigenGelesen = eigenes ? gespeichert(e, e.eigen) : QString();
    dortSpeichern(e, {{e.gemeinsam, e.dort}, {e.fremd, e.fremderWert}});
    tippen(e, w.get(), e.gemeinsam, e.hier);
    if (eigenes)
      tippen(e, w.get(), e.eigen, e.eigenerWert);
    QVERIFY(!e.speichern(w.get()));
    QVERIFY(w->isVisible());
    // The user is told which fields, what the other workstation stored and what was typed.
    const QString meldung = Meldungen::gezeigt().join(" | ");
    QVERIFY2(Meldungen::gezeigt().size() == 1, qPrintable(meldung));
    QVERIFY2(meldung.startsWith("Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz geändert."), qPrintable(meldung));
    QVERIFY2(meldung.contains(Feldtitel(e.gemeinsam) + ": "), qPrintable(meldung));
    QVERIFY2(meldung.contains(Feldtitel(e.fremd) + ": "), qPrintable(meldung));
    // The display columns the other program derived at its save are no one's entry.
    QVERIFY2(!meldung.contains("abgeleitet"), qPrintable(meldung));
    QVERIFY2(meldung.contains(e.dort), qPrintable(meldung));
    QVERIFY2(meldung.contains(e.hier), qPrintable(meldung));
    QVERIFY2(meldung.contains("Ihre Eingaben bleiben erhalten"), qPrintable(meldung));
    QCOMPARE(historienzeilen(e), 0);
    stempelPruefen(e, {});
    // The user's entries stay, also where the other stored something else; where only the
    // other changed a field, the form shows what it stored.
    QCOMPARE(zeigt(e, w.get(), e.gemeinsam), e.hier);
    if (e.feld(w.get(), e.fremd))
      QCOMPARE(zeigt(e, w.get(), e.fremd), e.fremderWert);
    if (eigenes)
      QCOMPARE(zeigt(e, w.get(), e.eigen), e.eigenerWert);
    QCOMPARE(gespeichert(e, e.gemeinsam), e.dort);

    // The next save stores what the user has, checked against the row as now stored; the
    // history names only this user's changes, from what the other stored.
    Meldungen::gezeigtLeeren();
    QVERIFY2(e.speichern(w.get()), qPrintable(Meldungen::gezeigt().join(" | ")));
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(gespeichert(e, e.gemeinsam), e.hier);
    QCOMPARE(gespeichert(e, e.fremd), e.fremderWert);
    QStringList erwartet{e.gemeinsam + ": " + e.dort + " → " + e.hier};
    if (eigenes) {
      QCOMPARE(gespeichert(e, e.eigen), e.eigenerWert);
      erwartet << e.eigen + ": " + eigenGelesen + " → " + e.eigenerWert;
    }
    erwartet += neuerStempelname(e);
    QCOMPARE(historie(e), erwarteteHistorie(e, erwartet));
    stempelPruefen(e, e.stempel);
  }

  // This user saved the record last and opens it again; another workstation saves another
  // field; this user saves: both stamp columns name this user, though the name equals what
  // the form read.
  void stempelGanz_data() {
    QTest::addColumn<QString>("editor");
    for (const QString &name : editoren().keys())
      if (!editoren().value(name).stempel.isEmpty())
        QTest::newRow(qPrintable(name)) << name;
  }
  void stempelGanz() {
    TESTDATENBANK(m_db);
    QFETCH(QString, editor);
    const Editor e = editoren().value(editor);
    const QStringList stempel = tabellenstempel(e);
    QVERIFY(v().aendern(QStringLiteral("UPDATE `%1` SET letzteaenderung = '2026-06-09 16:00'%2 WHERE zaehler = ?")
                            .arg(e.tabelle, stempel.contains("letzteaenderungvon") ? ", letzteaenderungvon = 'Anna Admin'" : ""),
                        {e.schluessel}) == 1);
    const std::unique_ptr<QWidget> w(e.oeffnen());
    w->resize(1280, 800);
    w->show();
    const QString feld = e.eigen.isEmpty() ? e.gemeinsam : e.eigen;
    const QString neu = e.eigen.isEmpty() ? e.hier : e.eigenerWert;
    const QString gelesen = gespeichert(e, feld);
    dortSpeichern(e, {{e.fremd, e.fremderWert}});
    tippen(e, w.get(), feld, neu);
    QVERIFY2(e.speichern(w.get()), qPrintable(Meldungen::gezeigt().join(" | ")));
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(gespeichert(e, feld), neu);
    QCOMPARE(gespeichert(e, e.fremd), e.fremderWert);
    stempelPruefen(e, e.stempel);
    QCOMPARE(historie(e), erwarteteHistorie(e, {feld + ": " + gelesen + " → " + neu}));
  }

  // The address editor saves the address and its invoice address as one: another workstation
  // changed one of them; the user's entries in both stay, the one message names the fields
  // (the invoice address's as such), no error follows, and the history names only this user's
  // changes, written when they are stored.
  void rechnungsadresse_data() {
    QTest::addColumn<QString>("dortSpalte");  // "rechnung.name" or a column of the address
    QTest::addColumn<QString>("meldungszeile");
    QTest::newRow("Rechnungsadresse dort geändert")
        << "rechnung.name" << "Rechnungsadresse, Name: Lessing GmbH (Ihre Eingabe: Lessing eG)";
    QTest::newRow("Adresse dort geändert") << "position" << "Funktion: Sekretariat (Ihre Eingabe: Rektorin)";
  }
  void rechnungsadresse() {
    TESTDATENBANK(m_db);
    QFETCH(QString, dortSpalte);
    QFETCH(QString, meldungszeile);
    TGruppenstammdaten2 a(nullptr, 10);
    a.resize(1280, 800);
    a.show();
    QVERIFY(a.geladen());
    QLineEdit *name = a.findChild<QLineEdit *>("rechnungname");
    QLineEdit *plz = a.findChild<QLineEdit *>("rechnungplz");
    QVERIFY(name && plz);
    if (dortSpalte == "rechnung.name")
      QCOMPARE(v().aendern("UPDATE gruppenrechnungsadressen SET name = 'Lessing GmbH' WHERE zaehler = 5"), 1);
    else
      QCOMPARE(v().aendern("UPDATE gruppen SET position = 'Sekretariat', letzteaenderung = ?, letzteaenderungvon = 'Bert' WHERE zaehler = 10",
                           {kDort}),
               1);
    const QVariantList stempelVorher = {wert("SELECT letzteaenderung FROM gruppen WHERE zaehler = 10"),
                                        wert("SELECT letzteaenderungvon FROM gruppen WHERE zaehler = 10")};
    name->setText("Lessing eG");
    plz->setText("10117");
    textSetzen(a.feld("position"), "Rektorin");
    {
      TEchteMeldungen bilder(QStringLiteral("rechnungsadresse-%1").arg(QTest::currentDataTag()));
      a.close();
    }
    QVERIFY(a.isVisible());
    a.Seiten->setCurrentWidget(name->parentWidget());
    QVERIFY(bildSpeichern(&a, QStringLiteral("rechnungsadresse-%1-danach").arg(QTest::currentDataTag())));
    const QString meldung = Meldungen::gezeigt().join(" | ");
    QVERIFY2(Meldungen::gezeigt().size() == 1, qPrintable(meldung));
    QVERIFY2(meldung.contains("\r" + meldungszeile + "\r"), qPrintable(meldung));
    QVERIFY2(meldung.endsWith("\rIhre Eingaben bleiben erhalten und werden beim nächsten Speichern gespeichert."), qPrintable(meldung));
    // Nothing of this save was stored, no history, no stamp; the form keeps every entry.
    QCOMPARE(wert("SELECT CONCAT_WS('|', name, plz) FROM gruppenrechnungsadressen WHERE zaehler = 5").toString(),
             dortSpalte == "rechnung.name" ? QString("Lessing GmbH|10115") : QString("Lessing-Schule Verwaltung|10115"));
    QCOMPARE(wert("SELECT position FROM gruppen WHERE zaehler = 10").toString(),
             dortSpalte == "rechnung.name" ? QString("Schulleitung") : QString("Sekretariat"));
    QCOMPARE(historie("gruppen", 10), QStringList());
    QCOMPARE(wert("SELECT letzteaenderung FROM gruppen WHERE zaehler = 10"), stempelVorher.at(0));
    QCOMPARE(wert("SELECT letzteaenderungvon FROM gruppen WHERE zaehler = 10"), stempelVorher.at(1));
    QCOMPARE(name->text(), QString("Lessing eG"));
    QCOMPARE(plz->text(), QString("10117"));
    QCOMPARE(textVon(a.feld("position")), QString("Rektorin"));

    // Closing again stores both rows, with this user's history and stamp.
    Meldungen::gezeigtLeeren();
    a.close();
    QVERIFY2(!a.isVisible(), qPrintable(Meldungen::gezeigt().join(" | ")));
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(wert("SELECT CONCAT_WS('|', name, plz) FROM gruppenrechnungsadressen WHERE zaehler = 5").toString(), QString("Lessing eG|10117"));
    QCOMPARE(wert("SELECT position FROM gruppen WHERE zaehler = 10").toString(), QString("Rektorin"));
    QCOMPARE(historie("gruppen", 10),
             QStringList{QString("position: %1 → Rektorin (anna)").arg(dortSpalte == "rechnung.name" ? "Schulleitung" : "Sekretariat")});
    QCOMPARE(wert("SELECT letzteaenderung FROM gruppen WHERE zaehler = 10").toDateTime(), kHier);
    QCOMPARE(wert("SELECT letzteaenderungvon FROM gruppen WHERE zaehler = 10").toString(), QString("Anna Admin"));
  }

  // A long remark that meets another one: the user's text stays in the field whole, the
  // message holds the other's whole, and the next save stores the user's text.
  // The booking's address merged into another one at another workstation while the booking is
  // open: the first save stores the booking and tells why the address entries could not be.
  void raumbelegungAdresseZusammengefuehrt() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("UPDATE raumbelegungen SET gruppennr = 10 WHERE zaehler = 10;"));
    auto *r = new TRaumbelegungen(nullptr, 10);
    r->setAttribute(Qt::WA_DeleteOnClose);
    r->show();
    QApplication::processEvents();
    textSetzen(r->Telefonedit, "030 8000");
    textSetzen(r->Bemerkungenmemo, "Aufzug");
    QVERIFY(Adressenzusammenfuehren(v(), 1, {TGezeigteZeile{10, Zeilenstandlesen(v(), QStringLiteral("gruppen"), 10), {}}}, true));
    Meldungen::gezeigtLeeren();
    const bool gespeichert = r->speichern();
    const QString gezeigt = Meldungen::gezeigt().join(" | ");
    r->close();
    QVERIFY2(gespeichert, qPrintable(gezeigt));
    QCOMPARE(wert("SELECT bemerkungen FROM raumbelegungen WHERE zaehler = 10").toString(), QString("Aufzug"));
    QCOMPARE(gezeigt, QString("Die Adresse \"Lessing-Schule\" wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\r"
                              "Ihre Eingaben zu dieser Adresse konnten nicht gespeichert werden: Telefon dienstl.\r"
                              "Die Raumbelegung gehört jetzt zur Adresse \"Schmidt, Anna\"."));
    QCOMPARE(wert("SELECT gruppennr FROM raumbelegungen WHERE zaehler = 10").toInt(), 1);
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE teldienst = '030 8000' OR telefon = '030 8000'").toInt(), 0);
  }

  // The room booking editor's pick of an address that the other workstation deleted after the
  // picker showed it: the user is told, the booking keeps the group it has (the school, or none
  // for the name search) and the panel shows it with what was typed there; the pick stores
  // nothing and stamps nothing. The close stores every entry, also one typed after the pick.
  void raumbelegungAdresseVorDerWahlGeloescht_data() {
    QTest::addColumn<QString>("weg");
    QTest::newRow("Adressliste") << "Adressliste";
    QTest::newRow("Namenssuche") << "Namenssuche";
  }
  void raumbelegungAdresseVorDerWahlGeloescht() {
    TESTDATENBANK(m_db);
    QFETCH(QString, weg);
    const bool liste = weg == "Adressliste";
    if (liste)
      QCOMPARE(v().aendern("UPDATE raumbelegungen SET gruppennr = 10, ansprechpartnernr = 12, ansprechpartner = 'Frau Berg' "
                           "WHERE zaehler = 10"),
               1);
    const auto buchung = [this] {
      return v().zeilen("SELECT gruppennr, ansprechpartnernr, teilnehmerzahl, letzteaenderung FROM raumbelegungen WHERE zaehler = 10").value(0);
    };
    const auto strasse = [this] { return wert("SELECT strassedienst FROM gruppen WHERE zaehler = 10").toString(); };
    TRaumbelegungen e(nullptr, 10);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    textSetzen(e.Teilnehmeredit, "17");
    if (liste) {
      QVERIFY(e.Strasseedit->isVisible());  // the school's business street, empty yet
      textSetzen(e.Strasseedit, "Schulweg 5");
    }
    // The picker offers Anna Schmidt (1); the other workstation deletes her before "übernehmen".
    bool geloescht = false;
    const auto dortLoeschen = [this, &geloescht] { geloescht = this->dortLoeschen("gruppen", 1); };
    if (liste) {
      beimZeigen<TGruppenlisten2>([&](TGruppenlisten2 *l) {
        QVERIFY(l->positionieren(1));
        dortLoeschen();
        l->uebernahmebutton->click();
      });
      e.Gruppenbutton2->click();
    } else {
      beimZeigen<TGruppenauswahl>([&](TGruppenauswahl *w) {
        QCOMPARE(w->anzahlgruppen, 1);
        dortLoeschen();
        w->Uebernehmenbutton->click();
      });
      e.Gruppennamenedit->setText("Schmidt");
      e.Gruppennameverlassen();
    }
    QVERIFY(geloescht);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Die Adresse wurde inzwischen an einem anderen Arbeitsplatz gelöscht."});
    QCOMPARE(e.gruppe().alsInt("zaehler"), liste ? 10 : 0);
    QCOMPARE(e.Gruppennamenedit->text(), QString(liste ? "Lessing-Schule" : ""));
    QCOMPARE(e.Strasseedit->isVisible(), liste);
    QCOMPARE(e.Teilnehmeredit->text(), QString("17"));
    if (liste) {
      QCOMPARE(e.Strasseedit->text(), QString("Schulweg 5"));
      QCOMPARE(e.ComboBox2->currentText(), QString("Berg, Ida"));
      QCOMPARE(strasse(), QString("Schulweg 5"));  // stored when the list opened, for its editor
    }
    TDatensatz b = buchung();
    QCOMPARE(b.alsInt("gruppennr"), liste ? 10 : 0);
    QVERIFY(b.istNull("teilnehmerzahl"));
    QCOMPARE(b.alsDatumZeit("letzteaenderung"), Wandzeit(QDate(2026, 1, 1), QTime(8, 0)));
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen").toInt(), 2);

    if (liste)
      textSetzen(e.Strasseedit, "Schulweg 7");
    Meldungen::gezeigtLeeren();
    QVERIFY2(e.speichern(), qPrintable(Meldungen::gezeigt().join(" | ")));
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    b = buchung();
    QCOMPARE(b.alsInt("gruppennr"), liste ? 10 : 0);
    QCOMPARE(b.alsInt("ansprechpartnernr"), liste ? 12 : 0);
    QCOMPARE(b.alsInt("teilnehmerzahl"), 17);
    QCOMPARE(b.alsDatumZeit("letzteaenderung"), Wandzeit(kHier));
    if (liste)
      QCOMPARE(strasse(), QString("Schulweg 7"));
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen").toInt(), 2);
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie").toInt(), 0);
  }

  // The room booking editor whose booking the other workstation deleted: every action that meets
  // it gone ends alike, with one message, and the window closes, whether a count was typed or
  // not. Nothing is written: no copy, no link, no stamp on an address, no history row.
  void raumbelegungGeloescht_data() {
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<bool>("getippt");
    for (const char *aktion : {"Serie", "Seitenansicht", "Gruppe aus der Liste", "Ansprechpartner gewählt"})
      for (const bool getippt : {false, true})
        QTest::newRow(qPrintable(QString(aktion) + (getippt ? ", Teilnehmer getippt" : ""))) << QString(aktion) << getippt;
  }
  void raumbelegungGeloescht() {
    TESTDATENBANK(m_db);
    QFETCH(QString, aktion);
    QFETCH(bool, getippt);
    QCOMPARE(v().aendern("UPDATE raumbelegungen SET gruppennr = 10 WHERE zaehler = 10"), 1);
    TRaumbelegungen e(nullptr, 10);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    if (getippt)
      textSetzen(e.Teilnehmeredit, "17");
    QCOMPARE(v().aendern("DELETE FROM raumbelegungen WHERE zaehler = 10"), 1);
    QStringList erwartet{TTabelle::meldungGeloescht()};
    if (aktion == "Serie") {
      beimZeigen<TTerminserie>([](TTerminserie *s) {
        s->Dateedit1->setDate(QDate(2026, 6, 17));
        s->Dateedit2->setDate(QDate(2026, 6, 17));
        QTest::mouseClick(s->EintragenButton, Qt::LeftButton);
      });
      erwartet.prepend("Soll diese Raumbelegung wirklich 1x eingetragen werden?");
      e.Serieknopf->click();
    } else if (aktion == "Seitenansicht") {
      e.Seitenansichtknopf->click();
    } else if (aktion == "Gruppe aus der Liste") {
      beimZeigen<TGruppenlisten2>([](TGruppenlisten2 *l) {
        QVERIFY(l->positionieren(1));
        l->uebernahmebutton->click();
      });
      e.Gruppenbutton2->click();
    } else {
      QCOMPARE(e.ComboBox2->count(), 1);
      e.ComboBox2->setCurrentIndex(0);
      emit e.ComboBox2->activated(0);
    }
    QCOMPARE(Meldungen::gezeigt(), erwartet);
    QTRY_VERIFY(!e.isVisible());
    QCOMPARE(wert("SELECT COUNT(*) FROM raumbelegungen").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM raumgeraete").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE letzteaenderung <> '2026-01-01 08:00'").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie").toInt(), 0);
  }

  void langerEintrag_data() {
    QTest::addColumn<QString>("editor");
    for (const QString &name : editoren().keys())
      if (!editoren().value(name).memo.isEmpty())
        QTest::newRow(qPrintable(name)) << name;
  }
  void langerEintrag() {
    TESTDATENBANK(m_db);
    QFETCH(QString, editor);
    const Editor e = editoren().value(editor);
    const QString dort = langerText("Bert", 539), hier = langerText("Anna", 635);
    const std::unique_ptr<QWidget> w(e.oeffnen());
    w->resize(1280, 800);
    w->show();
    const QString gelesen = gespeichert(e, e.memo);
    dortSpeichern(e, {{e.memo, dort}});
    tippen(e, w.get(), e.memo, hier);
    {
      TEchteMeldungen bilder("langer-eintrag-" + editor);
      QVERIFY(!e.speichern(w.get()));
    }
    QVERIFY(w->isVisible());
    QVERIFY(bildSpeichern(w.get(), "langer-eintrag-" + editor + "-danach"));
    const QString meldung = Meldungen::gezeigt().join(" | ");
    QVERIFY2(Meldungen::gezeigt().size() == 1, qPrintable(meldung));
    QVERIFY2(meldung.contains(dort), qPrintable(meldung));
    QCOMPARE(zeigt(e, w.get(), e.memo), hier);
    QCOMPARE(gespeichert(e, e.memo), dort);
    QCOMPARE(historienzeilen(e), 0);

    Meldungen::gezeigtLeeren();
    QVERIFY2(e.speichern(w.get()), qPrintable(Meldungen::gezeigt().join(" | ")));
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(gespeichert(e, e.memo), hier);
    QCOMPARE(historie(e), erwarteteHistorie(e, QStringList{e.memo + ": " + dort + " → " + hier} + neuerStempelname(e)));
    stempelPruefen(e, e.stempel);
    Q_UNUSED(gelesen);
  }

  // An editor whose row another workstation deleted says so once, and closes: with the close
  // button or with Escape, and also where leaving a field saved already.
  void geloescht_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("wiederGezeigt");
    for (const QString &name : editoren().keys()) {
      QTest::newRow(qPrintable(name + ": schließen")) << name << false << false;
      QTest::newRow(qPrintable(name + ": Escape")) << name << true << false;
    }
    // The address editor makes the address's billing row as it comes to the front again.
    QTest::newRow("Adresse: wieder gezeigt") << "Adresse" << false << true;
  }
  void geloescht() {
    TESTDATENBANK(m_db);
    QFETCH(QString, editor);
    QFETCH(bool, escape);
    QFETCH(bool, wiederGezeigt);
    const Editor e = editoren().value(editor);
    const std::unique_ptr<QWidget> w(e.oeffnen());
    w->resize(1280, 800);
    w->show();
    // A theme still booked is deleted nowhere: there its tour goes first.
    if (e.tabelle == "themen")
      QVERIFY(dortLoeschen("fuehrungen", 40));
    QVERIFY(dortLoeschen(e.tabelle, e.schluessel));
    if (wiederGezeigt) {
      const int rechnungsadressen = wert("SELECT COUNT(*) FROM gruppenrechnungsadressen WHERE gruppe = ?", {e.schluessel}).toInt();
      w->hide();
      w->show();
      QTRY_VERIFY(!w->isVisible());
      QCOMPARE(Meldungen::gezeigt(), QStringList{"Die Adresse wurde inzwischen an einem anderen Arbeitsplatz gelöscht."});
      QCOMPARE(wert("SELECT COUNT(*) FROM gruppenrechnungsadressen WHERE gruppe = ?", {e.schluessel}).toInt(), rechnungsadressen);
      return;
    }
    tippen(e, w.get(), e.eigen.isEmpty() ? e.gemeinsam : e.eigen, e.eigen.isEmpty() ? e.hier : e.eigenerWert);
    // Leaving a field saves there: the second time there is nothing left to tell.
    if (!e.speichertBeimSchliessen) {
      e.speichern(w.get());
      e.speichern(w.get());
    }
    if (escape)
      QTest::keyClick(w.get(), Qt::Key_Escape);
    else
      w->close();
    QTRY_VERIFY(!w->isVisible());
    // Where Escape leaves without saving, there is nothing to tell.
    const QStringList einmal{TTabelle::meldungGeloescht()};
    if (!escape || !Meldungen::gezeigt().isEmpty())
      QCOMPARE(Meldungen::gezeigt(), einmal);
    QCOMPARE(wert(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE zaehler = ?").arg(e.tabelle), {e.schluessel}).toInt(), 0);
  }

  // Escape ends an editor as "schließen" does: what was typed is stored, stamped and recorded
  // in the history as the close stores it.
  void escapeWieSchliessen_data() {
    QTest::addColumn<QString>("editor");
    const QMap<QString, Editor> e = editoren();
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it->speichertBeimSchliessen)
        QTest::newRow(qPrintable(it.key())) << it.key();
  }
  void escapeWieSchliessen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, editor);
    const Editor e = editoren().value(editor);
    QStringList nachSchliessen;
    for (const bool escape : {false, true}) {
      QVERIFY(m_db.sqlLaden(kFixture) && m_db.sqlLaden(kFixtureZusatz));
      const std::unique_ptr<QWidget> w(e.oeffnen());
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w.get()));
      tippen(e, w.get(), e.eigen, e.eigenerWert);
      QWidget *feld = e.feld(w.get(), e.eigen);
      feld->setFocus();
      if (escape)
        QTest::keyClick(feld, Qt::Key_Escape);
      else
        w->close();
      QTRY_VERIFY(!w->isVisible());
      QCOMPARE(gespeichert(e, e.eigen), e.eigenerWert);
      QStringList ergebnis;
      for (const QString &stempel : tabellenstempel(e))
        ergebnis << stempel + ": " + gespeichert(e, stempel);
      ergebnis << historie(e);
      if (!escape)
        nachSchliessen = ergebnis;
      else
        QCOMPARE(ergebnis, nachSchliessen);
      if (e.stempel.contains("letzteaenderung"))
        QCOMPARE(wert(QStringLiteral("SELECT letzteaenderung FROM `%1` WHERE zaehler = ?").arg(e.tabelle), {e.schluessel}).toDateTime(), kHier);
      QCOMPARE(historie(e).isEmpty(), !e.historie);
    }
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  // Visitor counts: the entry kept after a conflict in the same field is stored when the user
  // chooses another row or closes ("schließen" or Escape), checked against the row as stored
  // then: a second conflict there is reported again, and the entry stays on its row.
  void besucherzahlBehalten_data() {
    QTest::addColumn<QString>("weg");
    QTest::addColumn<bool>("nochmals");  // the other workstation stores once more before
    for (const char *weg : {"andere Zeile", "schließen", "Escape"}) {
      QTest::newRow(weg) << QString(weg) << false;
      QTest::newRow(qPrintable(QString(weg) + ", dort nochmals geändert")) << QString(weg) << true;
    }
  }
  void besucherzahlBehalten() {
    TESTDATENBANK(m_db);
    QFETCH(QString, weg);
    QFETCH(bool, nochmals);
    QCOMPARE(v().aendern("INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl) VALUES (8, '2026-06-10 14:00', 30)"), 1);
    const Editor e = editoren().value("Besucherzahl");
    const std::unique_ptr<QWidget> w(e.oeffnen());
    auto *s = static_cast<TStatistikeingabe *>(w.get());
    w->resize(1280, 800);
    w->show();
    QCOMPARE(s->gewaehlterEintrag(), 7);
    const auto zeileVon = [s](int schluessel) {
      for (int i = 0; i < s->Grid->zeilenanzahl(); ++i)
        if (s->Grid->wert(i, "zaehler").toInt() == schluessel)
          return i;
      return -1;
    };
    const auto weiter = [&] {
      if (weg == "andere Zeile") {
        const QRect r = s->Grid->visualRect(s->Grid->model()->index(zeileVon(8), 1));
        QTest::mouseClick(s->Grid->viewport(), Qt::LeftButton, {}, r.center());
      } else if (weg == "schließen") {
        s->Schliessenknopf->click();
      } else {
        QTest::keyClick(w.get(), Qt::Key_Escape);
      }
    };

    // A stores 16, B types 17 and leaves the field: B is told, 16 stays, 17 stays on the page.
    dortSpeichern(e, {{"besucheranzahl", "16"}});
    s->DBBesucherzahledit->setValue(17);
    emit s->DBBesucherzahledit->editingFinished();
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QVERIFY2(Meldungen::gezeigt().first().contains("Ihre Eingaben bleiben erhalten"), qPrintable(Meldungen::gezeigt().first()));
    QCOMPARE(gespeichert(e, "besucheranzahl"), QString("16"));
    QCOMPARE(s->DBBesucherzahledit->value(), 17);
    Meldungen::gezeigtLeeren();

    if (nochmals) {
      dortSpeichern(e, {{"besucheranzahl", "18"}});
      weiter();
      const QString meldung = Meldungen::gezeigt().join(" | ");
      QVERIFY2(Meldungen::gezeigt().size() == 1, qPrintable(meldung));
      QVERIFY2(meldung.startsWith("Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz geändert."), qPrintable(meldung));
      QVERIFY2(meldung.contains("18") && meldung.contains("17"), qPrintable(meldung));
      QCOMPARE(gespeichert(e, "besucheranzahl"), QString("18"));
      // The window stays open on the row, with the entry.
      QVERIFY(w->isVisible());
      QTRY_COMPARE(s->gewaehlterEintrag(), 7);
      QCOMPARE(s->Grid->selectionModel()->selectedRows(), QModelIndexList{s->Grid->model()->index(zeileVon(7), 0)});
      QCOMPARE(s->DBBesucherzahledit->value(), 17);
      Meldungen::gezeigtLeeren();
    }

    weiter();
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(gespeichert(e, "besucheranzahl"), QString("17"));
    QCOMPARE(gespeichert(e, "angelegtvon"), QString());
    QCOMPARE(historie(e), erwarteteHistorie(e, {QString("besucheranzahl: %1 → 17").arg(nochmals ? "18" : "16")}));
    stempelPruefen(e, e.stempel);
    if (weg == "andere Zeile") {
      // The page shows the row chosen; the list and its sum show what was stored.
      QVERIFY(w->isVisible());
      QCOMPARE(s->gewaehlterEintrag(), 8);
      QCOMPARE(s->DBBesucherzahledit->value(), 30);
      QTRY_COMPARE(s->Summenpanel->text(), QString("Besucher: 47"));
      QCOMPARE(s->Grid->wert(zeileVon(7), "besucheranzahl").toInt(), 17);
      QCOMPARE(s->gewaehlterEintrag(), 8);
    } else {
      QTRY_VERIFY(!w->isVisible());
    }
  }

  // The contact editor opened from its address: an edit leaves "Ansprechpartnerdatensatz
  // geändert" on the address; a contact deleted at another workstation meanwhile is reported
  // once at the close, and leaves no such row.
  void ansprechpartnerBearbeitet_data() {
    QTest::addColumn<bool>("geloescht");
    QTest::newRow("bearbeitet") << false;
    QTest::newRow("dort gelöscht") << true;
  }
  void ansprechpartnerBearbeitet() {
    TESTDATENBANK(m_db);
    QFETCH(bool, geloescht);
    TGruppenstammdaten2 a(nullptr, 10);
    a.resize(1280, 800);
    a.show();
    bool gezeigt = false;
    beimZeigen<TGruppenstammdaten2>([&](TGruppenstammdaten2 *k) {
      gezeigt = true;
      if (geloescht)
        QVERIFY(dortLoeschen("gruppen", 12));
      textSetzen(k->feld("telefon"), "030 3");
      k->Schliessenknopf->click();
    });
    a.ansprechpartnerBearbeiten(12);
    QVERIFY(gezeigt);
    QCOMPARE(Meldungen::gezeigt(), geloescht ? QStringList{TTabelle::meldungGeloescht()} : QStringList());
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppen WHERE zaehler = 12").toInt(), geloescht ? 0 : 1);
    QCOMPARE(wert("SELECT GROUP_CONCAT(CONCAT_WS('|', vorgang, tabellenname, neuerfeldwert)) FROM nutzerhistorie "
                  "WHERE datensatzzaehler = 10 AND vorgang = 'Ansprechpartnerdatensatz geändert'")
                 .toString(),
             geloescht ? QString() : QString("Ansprechpartnerdatensatz geändert|Ansprechpartner|Berg"));
  }

  // The address editor's stores before its close (leaving "Plz:", "Anrede generieren", opening
  // a contact) are this user's: what was typed since is written with the stamps and a history
  // row per column, at once. Another workstation then changes the same field: this user's close
  // records nothing again and stamps nothing over the other's value.
  void adresseVorDemSchliessen_data() {
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<int>("gruppe");
    QTest::addColumn<QStringList>("auchErfasst");  // besides the department typed
    QTest::newRow("Plz verlassen") << "Plz" << 10 << QStringList{"land:  → Berlin (anna)"};
    QTest::newRow("Anrede generieren") << "Anrede" << 12 << QStringList{"briefanrede:  → Sehr geehrte Frau (anna)"};
    QTest::newRow("Ansprechpartner öffnen") << "Ansprechpartner" << 10 << QStringList{};
  }
  void adresseVorDemSchliessen() {
    TESTDATENBANK(m_db);
    QFETCH(QString, aktion);
    QFETCH(int, gruppe);
    QFETCH(QStringList, auchErfasst);
    TGruppenstammdaten2 a(nullptr, gruppe);
    a.resize(1280, 800);
    a.show();
    textSetzen(a.feld("abteilung"), "A-Abt5");
    if (aktion == "Plz") {
      a.plzVerlassen(false);
    } else if (aktion == "Anrede") {
      a.Anredegenerierenbutton->click();
    } else {
      beimZeigen<TGruppenstammdaten2>([](TGruppenstammdaten2 *k) { k->Schliessenknopf->click(); });
      a.ansprechpartnerBearbeiten(12);
    }
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QStringList erfasst = QStringList{"abteilung:  → A-Abt5 (anna)"} + auchErfasst;
    erfasst.sort();
    QCOMPARE(historie("gruppen", gruppe), erfasst);
    const auto stempel = [&] {
      return wert("SELECT CONCAT_WS('|', abteilung, DATE_FORMAT(letzteaenderung, '%H:%i'), letzteaenderungvon) FROM gruppen "
                  "WHERE zaehler = ?",
                  {gruppe})
          .toString();
    };
    QCOMPARE(stempel(), QString("A-Abt5|08:00|Anna Admin"));
    // "Details" shows the stamp of the store.
    QCOMPARE(a.findChild<QLabel *>("Letzteaenderungvonlabel")->text(), QString("Anna Admin"));

    QCOMPARE(v().aendern("UPDATE gruppen SET abteilung = 'B-Abt6', letzteaenderung = '2026-06-10 08:10', letzteaenderungvon = 'Bert' "
                         "WHERE zaehler = ?",
                         {gruppe}),
             1);
    a.Schliessenknopf->click();
    QVERIFY(!a.isVisible());
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(historie("gruppen", gruppe), erfasst);
    QCOMPARE(stempel(), QString("B-Abt6|08:10|Bert"));
  }

  // An error text belongs to the statement that failed: after the tour form's "deleted" the
  // planner reads the tour list without a false "Fehlerhafte SQL-Abfrage.".
  void fehlertextVergeht() {
    TESTDATENBANK(m_db);
    {
      TFuehrungen f(40);
      f.show();
      QVERIFY(m_db.sqlLaden("DELETE FROM guidefuehrungen WHERE fuehrung = 40; DELETE FROM fuehrungen WHERE zaehler = 40;"));
      f.Bemerkungenmemo->setPlainText("Rampe");
      f.Schliessenpruefen();
      QCOMPARE(Meldungen::gezeigt(), QStringList{TTabelle::meldungGeloescht()});
    }
    QVERIFY(!Fuehrunglesen(m_modul.Fuehrungen, 40));
    QCOMPARE(Meldungen::gezeigt(), QStringList{TTabelle::meldungGeloescht()});
    // A read that fails leaves its text; the next that succeeds clears it.
    TTabelle t(m_modul.Connection, "fuehrungen");
    QVERIFY(t.oeffnen());
    QVERIFY(t.auswaehlen(TBedingung::gleich("gibtesnicht", 1)).isEmpty());
    QVERIFY(!t.letzterFehler().isEmpty());
    QVERIFY(!t.finden(40));
    QCOMPARE(t.letzterFehler(), QString());
  }

  // The conflict message shows values as the forms do: money with its cents, a date and time
  // as the form shows it, yes/no, and a reference by the name of what it points to.
  void konfliktwerte() {
    TESTDATENBANK(m_db);
    TTabelle &t = m_modul.Fuehrungen;
    QVERIFY(t.bereit());
    TDatensatz vorher = *t.finden(40), eigen = vorher;
    QCOMPARE(v().aendern("UPDATE fuehrungen SET preis = 6.5, von = '2026-06-10 10:30', reserviertbis = '2026-06-20', bestaetigt = 1, "
                         "gruppennr = 1, themennr = NULL WHERE zaehler = 40"),
             1);
    eigen.setzen("preis", 7);
    eigen.setzen("gruppennr", 12);
    QVERIFY(!t.aendern(eigen, &vorher));
    QVERIFY(Konfliktaufloesen(t, eigen, vorher));
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QCOMPARE(Meldungen::gezeigt().first().split('\r'),
             QStringList({"Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz geändert.",
                          "Dort geändert, jetzt gespeichert und angezeigt:", "Termin: 10.06.2026 10:30", "Thema: (leer)",
                          "bestätigt: ja", "reserviert bis: 20.06.2026",
                          "Dort anders gespeichert, als Sie eingegeben haben (Ihre Eingabe bleibt im Feld):",
                          "Gruppe: Schmidt, Anna (Ihre Eingabe: Berg, Ida)", "Preis: 6,50 (Ihre Eingabe: 7,00)",
                          "Ihre Eingaben bleiben erhalten und werden beim nächsten Speichern gespeichert."}));
  }

  // The tour's contact is a key and a text, both "Ansprechpartner": the message names the
  // contact once by its name, and lists the text apart only where it says something else.
  void konfliktAnsprechpartner_data() {
    QTest::addColumn<QString>("dort");
    QTest::addColumn<QStringList>("zeilen");
    QTest::newRow("andere Adresse") << "gruppennr = 1, ansprechpartnernr = NULL, ansprechpartner = NULL"
                                    << QStringList{"Gruppe: Schmidt, Anna", "Ansprechpartner: (leer)"};
    QTest::newRow("anderer Kontakt") << "ansprechpartnernr = 13, ansprechpartner = 'Herr Kurz'"
                                     << QStringList{"Ansprechpartner: Kurz, Paul"};
    QTest::newRow("Kontakt mit Namen") << "ansprechpartnernr = 13, ansprechpartner = 'Kurz, Paul'"
                                       << QStringList{"Ansprechpartner: Kurz, Paul"};
    QTest::newRow("Kontakt und eigener Text")
        << "ansprechpartnernr = 13, ansprechpartner = 'Herr Kurz am Eingang'"
        << QStringList{"Ansprechpartner (Text): Herr Kurz am Eingang", "Ansprechpartner: Kurz, Paul"};
    QTest::newRow("nur der Text") << "ansprechpartner = 'Herr Kurz'" << QStringList{"Ansprechpartner: Herr Kurz"};
  }
  void konfliktAnsprechpartner() {
    TESTDATENBANK(m_db);
    QFETCH(QString, dort);
    QFETCH(QStringList, zeilen);
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppen (zaehler, institution, anrede, name, vorname, ansprechpartnervon) VALUES "
                          "(13, 0, 'Herr', 'Kurz', 'Paul', 10);"
                          "UPDATE fuehrungen SET ansprechpartner = 'Frau Berg' WHERE zaehler = 40;"));
    TTabelle &t = m_modul.Fuehrungen;
    QVERIFY(t.bereit());
    TDatensatz vorher = *t.finden(40), eigen = vorher;
    // Both workstations wrote a remark: this save meets the other's.
    QCOMPARE(v().aendern("UPDATE fuehrungen SET bemerkungen = 'dort', " + dort + " WHERE zaehler = 40"), 1);
    eigen.setzen("bemerkungen", "hier");
    QVERIFY(!t.aendern(eigen, &vorher));
    QVERIFY(Konfliktaufloesen(t, eigen, vorher));
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    const QStringList erwartet = QStringList{"Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz geändert.",
                                             "Dort geändert, jetzt gespeichert und angezeigt:"} +
                                 zeilen +
                                 QStringList{"Dort anders gespeichert, als Sie eingegeben haben (Ihre Eingabe bleibt im Feld):",
                                             "Bemerkungen: dort (Ihre Eingabe: hier)",
                                             "Ihre Eingaben bleiben erhalten und werden beim nächsten Speichern gespeichert."};
    QCOMPARE(Meldungen::gezeigt().first().split('\r'), erwartet);
  }

  // A lookup value another workstation added after this list was read: after "… ist bereits
  // in der Liste enthalten." the list shows it and stands on it.
  void nachschlagelisteZeigtVorhandenen() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM sprachen; INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'Deutsch');"));
    TTabelle t(v(), "sprachen");
    QVERIFY(t.oeffnen());
    TNachschlageliste l(t, {{"sprache"}});
    QVERIFY(l.laden());
    QCOMPARE(v().aendern("INSERT INTO sprachen (zaehler, sprache) VALUES (2, 'Polnisch')"), 1);
    QVERIFY(l.Datensatzeinfuegen());
    QVERIFY(!l.textSetzen(l.neueZeile(), "sprache", "polnisch"));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"\"Polnisch\" ist bereits in der Liste enthalten."});
    QTRY_COMPARE(l.neueZeile(), -1);
    QCOMPARE(l.zeilenanzahl(), 2);
    QCOMPARE(l.wert(l.aktuelleZeile(), "sprache").toString(), QString("Polnisch"));
  }

  // Two workstations add one new value at the same moment to an empty list: the server turns
  // one back (a deadlock); it tries once more and finds the value the other stored, or, while
  // the other still holds it, says so. Never the server's text, never the value twice.
  void nachschlagelisteGleichzeitig_data() {
    QTest::addColumn<int>("warten");    // how long this workstation waits for a lock (s)
    QTest::addColumn<int>("haltenMs");  // how long the other holds its row once this one reads again
    QTest::addColumn<QString>("meldung");
    QTest::newRow("dann gefunden") << 50 << 0 << "\"Polnisch\" ist bereits in der Liste enthalten.";
    QTest::newRow("dann noch gesperrt") << 1 << 3000
                                        << "\"Polnisch\" wird gerade an einem anderen Arbeitsplatz in die Liste eingetragen. "
                                           "Bitte versuchen Sie es noch einmal.";
  }
  void nachschlagelisteGleichzeitig() {
    TESTDATENBANK(m_db);
    QFETCH(int, warten);
    QFETCH(int, haltenMs);
    QFETCH(QString, meldung);
    QVERIFY(m_db.sqlLaden("DELETE FROM sprachen;"));
    TTabelle t(v(), "sprachen");
    QVERIFY(t.oeffnen());
    TNachschlageliste l(t, {{"sprache"}});
    QVERIFY(l.laden());
    QVERIFY(l.Datensatzeinfuegen());
    QCOMPARE(v().aendern("SET SESSION innodb_lock_wait_timeout = ?", {warten}), 0);

    // The other workstation on a connection of its own, in a thread of its own. It has written
    // more in its transaction, so the server turns this one back. It adds its value while this
    // one's insert waits, and holds it while this one reads again.
    std::promise<void> gesperrt, eingefuegt, neuGelesen, dortEingefuegt;
    int lesen = 0, einfuegen = 0;
    std::future<void> dortEingefuegtZeit = dortEingefuegt.get_future();
    TVerbindung::beobachterSetzen([&](TVerbindung &, const QString &sql) {
      if (sql.startsWith("INSERT INTO `sprachen`") && ++einfuegen == 1) {
        eingefuegt.set_value();
      } else if (sql.contains("FOR UPDATE") && ++lesen == 2) {
        neuGelesen.set_value();
        // This workstation reads again once the other's row is in (its insert waited only for
        // this one's locks, given up with the deadlock): on a busy machine the read could
        // otherwise come first and meet the same deadlock once more.
        dortEingefuegtZeit.wait_for(std::chrono::seconds(20));
      }
    });
    const TVerbindungsdaten daten = m_db.daten();
    QString dortFehler;
    std::thread dort([&, eingefuegtZeit = eingefuegt.get_future(), neuGelesenZeit = neuGelesen.get_future()] {
      {
        QSqlDatabase db = Fremdverbindungoeffnen(daten, "dort");
        if (!db.isOpen())
          dortFehler = db.lastError().text();
        QSqlQuery q(db);
        const auto los = [&](const QString &sql) {
          if (dortFehler.isEmpty() && !q.exec(sql))
            dortFehler = sql + ": " + q.lastError().text();
        };
        // Until this workstation has sent its statement, and a moment for the server to hold it.
        const auto nach = [&](const std::future<void> &f, const char *was) {
          if (f.wait_for(std::chrono::seconds(20)) != std::future_status::ready && dortFehler.isEmpty())
            dortFehler = QString("Dieser Arbeitsplatz hat nicht %1.").arg(was);
          QThread::msleep(300);
        };
        los("START TRANSACTION");
        los("INSERT INTO herkunft (herkunft) VALUES ('a'), ('b'), ('c'), ('d')");
        los("SELECT sprache FROM sprachen WHERE LOWER(TRIM(sprache)) = 'polnisch' FOR UPDATE");
        gesperrt.set_value();
        nach(eingefuegtZeit, "eingefügt");
        los("INSERT INTO sprachen (sprache) VALUES ('Polnisch')");
        dortEingefuegt.set_value();
        nach(neuGelesenZeit, "noch einmal gelesen");
        QThread::msleep(haltenMs);
        los("COMMIT");
        db.close();
      }
      QSqlDatabase::removeDatabase("dort");
    });
    gesperrt.get_future().wait();
    const bool gespeichert = l.textSetzen(l.neueZeile(), "sprache", "Polnisch");
    dort.join();
    TVerbindung::beobachterSetzen({});
    QCOMPARE(v().aendern("SET SESSION innodb_lock_wait_timeout = DEFAULT"), 0);
    QCOMPARE(dortFehler, QString());
    QVERIFY(!gespeichert);
    QCOMPARE(Meldungen::gezeigt(), QStringList{meldung});
    QCOMPARE(wert("SELECT COUNT(*) FROM sprachen").toInt(), 1);
  }
};

QTEST_MAIN(TestZweiArbeitsplaetze)
#include "tst_zweiarbeitsplaetze.moc"
