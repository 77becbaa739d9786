#include "Testdatenbank.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "planning/Fuehrungslist.h"
#include "planning/Fuehrungsverwaltung.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrungsfelder.h"
#include "components/TMSDBFalkonGrid.h"
#include "resources/Guides.h"
#include "resources/Raumliste.h"
#include "resources/Themenliste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
// Monday 4 May 2026, the first day of a new installation.
const QDate kTag(2026, 5, 4);

QStringList eintraege(const QComboBox *box) {
  QStringList e;
  for (int i = 0; i < box->count(); ++i)
    e << box->itemText(i);
  return e;
}
}  // namespace

// A new installation: a database with nothing but db/schema.sql and db/seed.sql, no config.ini,
// a home folder of its own. The department books its first tour and invoices it without
// entering a single row into a lookup list first.
class TestErsterTag : public QObject {
  Q_OBJECT
  QTemporaryDir m_heim;
  std::unique_ptr<Testdatenbank> m_db;
  TDatenbank m_modul;
  QStringList m_meldungen;

  TVerbindung &v() { return m_db->verbindung(); }
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte); }

private slots:
  void initTestCase() {
    QVERIFY(m_heim.isValid());
    qputenv("HOME", m_heim.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_heim.filePath(".config").toUtf8());
    qputenv("XDG_CACHE_HOME", m_heim.filePath(".cache").toUtf8());
    qputenv("VELMOR_REGISTRY_DATEI", m_heim.filePath("registry.json").toUtf8());
    QVERIFY(QDir().mkpath(m_heim.filePath("programm")));
    Programmordnersetzen(m_heim.filePath("programm"));
    Uhr::setzen(QDateTime(kTag, QTime(9, 0)));
    Desktopoeffnersetzen([](const QUrl &) { return true; });
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      m_meldungen << a.text;
      return a.art == Meldungsart::Frage ? Antwort::Ja : Antwort::Ok;
    });
    m_db = std::make_unique<Testdatenbank>(true, true);
    if (m_db->bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db->daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    Desktopoeffnersetzen({});
    Programmordnersetzen({});
    Konfig = TKonfig();
  }

  void ersteFuehrungBuchenUndAbrechnen() {
    TESTDATENBANK(*m_db);
    // The settings of a new installation: no config.ini at all.
    Konfig = TKonfig();
    Konfigurationladen();
    QVERIFY(!QFile::exists(Konfigurationsdatei()));
    QVERIFY2(Konfig.ExportNewSystemAblagePfad.startsWith(m_heim.path()), qPrintable(Konfig.ExportNewSystemAblagePfad));
    QVERIFY(!QFileInfo::exists(Konfig.ExportNewSystemAblagePfad));
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = QStringLiteral("ina");
    Konfig.vollstaendigerbenutzername = QStringLiteral("Ina Zeza");
    Konfig.superuser = Konfig.benutzerfuehrungenlesen = Konfig.benutzerfuehrungenschreiben = true;
    Konfig.benutzergruppenverwlesen = Konfig.benutzergruppenverwschreiben = true;

    // What the department itself enters on its first day: a topic and a school.
    QVERIFY(m_db->sqlLaden("INSERT INTO themen (zaehler, thema, preis, laenge) VALUES (1, 'Stadtführung', 6, 1);"
                           "INSERT INTO gruppen (zaehler, institution, organisation, strassedienst, plzdienst, ortdienst, email1dienst) "
                           "VALUES (10, 1, 'Lessing-Schule', 'Schulweg 3', '10115', 'Berlin', 'sekretariat@lessing.example');"));

    // The tour list creates the tour; the form books it: the seeded lists offer the payment
    // types and languages the rules name, with the presets of a new tour among them.
    const int tour = Fuehrungneuanlegen(v(), QDateTime(kTag, QTime(9, 0)));
    QVERIFY(tour > 0);
    // No guide yet: the tour keeps the placeholder guide of the settings.
    QVERIFY(v().aendern("UPDATE fuehrungen SET von = ?, bis = ?, themennr = 1, gruppennr = 10, guidenr = COALESCE(guidenr, 0) "
                        "WHERE zaehler = ?",
                        {QDateTime(kTag, QTime(10, 0)), QDateTime(kTag, QTime(11, 0)), tour}) == 1);
    {
      TFuehrungen f(tour);
      f.show();
      QApplication::processEvents();
      for (const char *art : {"Überweisung", "Rechnung", "bar", "kostenlos"})
        QVERIFY2(eintraege(f.Zahlungsartbox).contains(QString::fromUtf8(art)), art);
      QCOMPARE(f.Zahlungsartbox->currentText(), QStringLiteral("Überweisung"));
      QVERIFY(eintraege(f.Sprachebox).contains(QStringLiteral("englisch")));
      QCOMPARE(f.Sprachebox->currentText(), QStringLiteral("deutsch"));
      f.Zahlungsartbox->setCurrentIndex(f.Zahlungsartbox->findText(QStringLiteral("Rechnung")));
      emit f.Zahlungsartbox->activated(f.Zahlungsartbox->currentIndex());
      f.Teilnehmeredit->setText("20");
      emit f.Teilnehmeredit->textEdited("20");
      emit f.Teilnehmeredit->editingFinished();
      f.Bestaetigtbox->click();
      f.close();
    }
    QVERIFY2(!m_meldungen.join("|").contains("abbrechen"), qPrintable(m_meldungen.join(" | ")));
    QCOMPARE(wert("SELECT zahlungsart FROM fuehrungen WHERE zaehler = ?", {tour}).toString(), QStringLiteral("Rechnung"));
    QCOMPARE(wert("SELECT sprache FROM fuehrungen WHERE zaehler = ?", {tour}).toString(), QStringLiteral("deutsch"));
    QCOMPARE(wert("SELECT bestaetigt FROM fuehrungen WHERE zaehler = ?", {tour}).toInt(), 1);

    // The invoicing run of the tour list, as its button starts it: the export folder under the
    // user's documents is made on first use.
    m_meldungen.clear();
    TFuehrungsliste liste;
    liste.Dateedit1->setDate(kTag);
    liste.Dateedit2->setDate(kTag);
    liste.sqlausfuehren = true;
    liste.abfragen();
    QVERIFY(liste.fuehrungWaehlen(tour));
    liste.rechnungslauf(false);
    QVERIFY2(m_meldungen.contains(QStringLiteral("Es wurde 1 Rechnung erstellt.")), qPrintable(m_meldungen.join(" | ")));
    QFile datei(QDir(Konfig.ExportNewSystemAblagePfad).filePath(QStringLiteral("1.txt")));
    QVERIFY2(datei.open(QIODevice::ReadOnly), qPrintable(datei.fileName()));
    // One booking of the tour, described by its topic.
    QVERIFY(datei.readAll().contains("|Stadtf"));
    QVERIFY(!wert("SELECT exportiert FROM fuehrungen WHERE zaehler = ?", {tour}).isNull());
  }

  // The first topic, room and guide, added as a user does: the list's row of the new record
  // shows what is typed into it at once, not an empty row until the next one is added.
  void neuerEintragZeigtSichInDerListe_data() {
    QTest::addColumn<QString>("liste");
    for (const char *l : {"Themen", "Räume", "Guides"})
      QTest::newRow(l) << QString(l);
  }
  void neuerEintragZeigtSichInDerListe() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, liste);
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = QStringLiteral("ina");
    Konfig.superuser = Konfig.benutzerfuehrungenschreiben = Konfig.benutzerraeumeschreiben = true;
    std::unique_ptr<TListenfenster> f;
    QToolButton *hinzufuegen = nullptr;
    QLineEdit *name = nullptr;
    TTMSDBFalkonGrid *grid = nullptr;
    QString spalte = QStringLiteral("name");
    if (liste == "Themen") {
      auto *t = new TThemenliste;
      f.reset(t);
      hinzufuegen = t->Hinzufuegenknopf;
      name = qobject_cast<QLineEdit *>(t->editor("thema"));
      grid = t->Grid;
      spalte = QStringLiteral("thema");
    } else if (liste == "Räume") {
      auto *r = new Traeume;
      f.reset(r);
      hinzufuegen = r->Hinzufuegenknopf;
      name = r->Bezeichnungedit;
      grid = r->Grid;
      spalte = QStringLiteral("bezeichnung");
    } else {
      auto *g = new TGuidelist;
      f.reset(g);
      hinzufuegen = g->Hinzufuegenknopf;
      name = g->Nameedit;
      grid = g->Grid;
    }
    QVERIFY(name);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    const int vorher = grid->zeilenanzahl();
    hinzufuegen->click();
    QCOMPARE(grid->zeilenanzahl(), vorher + 1);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Am Hafen"));
    const int zeile = grid->aktuelleZeile();
    QVERIFY(zeile >= 0);
    QCOMPARE(grid->zellentext(grid->spaltenindex(spalte), zeile), QStringLiteral("Am Hafen"));
  }
};

QTEST_MAIN(TestErsterTag)
#include "tst_erstertag.moc"
