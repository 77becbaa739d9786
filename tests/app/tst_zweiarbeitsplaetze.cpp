#include "Testdatenbank.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Feldtitel.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"
#include "platform/Nachschlagebox.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "resources/Guides.h"
#include "resources/Raumbelegung.h"
#include "resources/Raumliste.h"
#include "resources/Themenliste.h"
#include "statistics/Statistikeingabe.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrunggruppe.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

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

const QDateTime kDort(QDate(2026, 6, 10), QTime(7, 30));
const QDateTime kHier(QDate(2026, 6, 10), QTime(8, 0));

// What the user types, field by field.
void textSetzen(QWidget *w, const QString &text) {
  if (auto *e = qobject_cast<QLineEdit *>(w)) {
    e->setText(text);
    emit e->textEdited(text);
    emit e->editingFinished();
  } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
    p->setPlainText(text);
  } else if (auto *c = qobject_cast<QComboBox *>(w)) {
    c->setEditText(text);
  }
}

QString textVon(const QWidget *w) {
  if (auto *e = qobject_cast<const QLineEdit *>(w))
    return e->text();
  if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
    return p->toPlainText();
  if (auto *c = qobject_cast<const QComboBox *>(w))
    return c->currentText();
  return QStringLiteral("?");
}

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
  return e;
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

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) {
      return a.art == Meldungsart::Information || a.art == Meldungsart::Fehler ? Antwort::Ok : Antwort::Ja;
    });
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
    Konfig.Benutzerstatistikeingabeoeffnen = true;
    Konfig.nichtgebuchterGuide = "1";
    Uhr::setzen(kHier);
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture));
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
      dortSpeichern(e, {{e.fremd, e.fremderWert}});
      tippen(e, w.get(), hierFeld, hierWert);
      QVERIFY2(e.speichern(w.get()), qPrintable(Meldungen::gezeigt().join(" | ")));
      QCOMPARE(Meldungen::gezeigt(), QStringList());
      QCOMPARE(gespeichert(e, hierFeld), hierWert);
      QCOMPARE(gespeichert(e, e.fremd), e.fremderWert);
      stempelPruefen(e, e.stempel);
      return;
    }

    // The same field at both (and here perhaps one more, there one more).
    dortSpeichern(e, {{e.gemeinsam, e.dort}, {e.fremd, e.fremderWert}});
    tippen(e, w.get(), e.gemeinsam, e.hier);
    if (eigenes)
      tippen(e, w.get(), e.eigen, e.eigenerWert);
    QVERIFY(!e.speichern(w.get()));
    QVERIFY(w->isVisible());
    // The user is told which field, what it holds now and what was typed.
    const QString meldung = Meldungen::gezeigt().join(" | ");
    QVERIFY2(Meldungen::gezeigt().size() == 1, qPrintable(meldung));
    QVERIFY2(meldung.startsWith("Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz geändert."), qPrintable(meldung));
    QVERIFY2(meldung.contains(Feldtitel(e.gemeinsam) + ": "), qPrintable(meldung));
    QVERIFY2(meldung.contains(Feldtitel(e.fremd) + ": "), qPrintable(meldung));
    // The display columns the other program derived at its save are no one's entry.
    QVERIFY2(!meldung.contains("abgeleitet"), qPrintable(meldung));
    if (editor != "Besucherzahl") {
      QVERIFY2(meldung.contains(e.dort), qPrintable(meldung));
      QVERIFY2(meldung.contains(e.hier), qPrintable(meldung));
    }
    QCOMPARE(meldung.contains("übrigen Eingaben"), eigenes);
    QCOMPARE(historienzeilen(e), 0);
    // The form shows what the other stored beside what this user typed elsewhere.
    QCOMPARE(zeigt(e, w.get(), e.gemeinsam), e.dort);
    if (e.feld(w.get(), e.fremd))
      QCOMPARE(zeigt(e, w.get(), e.fremd), e.fremderWert);
    if (eigenes)
      QCOMPARE(zeigt(e, w.get(), e.eigen), e.eigenerWert);
    QCOMPARE(gespeichert(e, e.gemeinsam), e.dort);

    // The next save stores what was kept, and only that, checked against the row as now read.
    Meldungen::gezeigtLeeren();
    QVERIFY2(e.speichern(w.get()), qPrintable(Meldungen::gezeigt().join(" | ")));
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(gespeichert(e, e.gemeinsam), e.dort);
    QCOMPARE(gespeichert(e, e.fremd), e.fremderWert);
    if (eigenes) {
      QCOMPARE(gespeichert(e, e.eigen), e.eigenerWert);
      if (e.historie) {
        QCOMPARE(historienzeilen(e), 1);
        QCOMPARE(wert("SELECT LOWER(feldname) FROM nutzerhistorie WHERE datensatzzaehler = ? AND tabellenname = ?", {e.schluessel, e.tabelle}).toString(), e.eigen);
      }
    } else {
      // Nothing of this user's was left to save: no history row, and the stamp still names the other.
      QCOMPARE(historienzeilen(e), 0);
      stempelPruefen(e, {});
    }
  }
};

QTEST_MAIN(TestZweiArbeitsplaetze)
#include "tst_zweiarbeitsplaetze.moc"
