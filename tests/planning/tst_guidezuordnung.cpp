#include "Bildschirmfoto.h"
#include "Dokumentdaten.h"
#include "Modaldialog.h"
#include "planning/Guideauswahl.h"
#include "planning/Guidezuordnung.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

// The guide choice and the guide assignment dialogs.
class TstGuidezuordnung : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_d;
  QTemporaryDir m_ordner;
  QList<Antwort> m_antworten;

  int zahl(const QString &sql) { return m_d->Connection.einzelwert(sql).toInt(); }
  static QStringList namen(const TGuideauswahl &a) {
    QStringList l;
    for (int r = 0; r < a.Grid->rowCount(); ++r)
      l << a.Grid->item(r, 2)->text();
    return l;
  }

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      if (a.art != Meldungsart::Frage)
        return Antwort::Ok;
      return m_antworten.isEmpty() ? Antwort::Ja : m_antworten.takeFirst();
    });
    m_db = std::make_unique<Testdatenbank>();
    if (!m_db->bereit())
      return;
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));
  }
  void cleanupTestCase() {
    Programmordnersetzen({});
    Konfig = TKonfig();
  }
  void init() {
    TESTDATENBANK(*m_db);
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Dokumentdatensql())));
    QVERIFY(m_db->sqlLaden("DELETE FROM sprachen; DELETE FROM guidethemen; DELETE FROM guidehostsprachen; DELETE FROM herkunftzuordnung;"
                           "INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'Deutsch'), (2, 'Englisch');"
                           "INSERT INTO guidethemen (guidenr, themennr) VALUES (2, 1), (3, 1), (3, 2);"
                           "INSERT INTO guidehostsprachen (guide, sprache) VALUES (2, 1), (3, 2);"
                           "INSERT INTO guides (zaehler, name, vorname, email, ausgeschieden, nichtanwesend) VALUES "
                           " (6, 'Ohne', 'Post', '', 0, 0), (7, 'Einzeln', ' ', 'einzeln@guides.example', 0, 0);"
                           "UPDATE fuehrungen SET guidenr = 1 WHERE zaehler = 44;"));
    Dokumentkonfigsetzen(m_ordner.filePath("dokumente"), m_ordner.filePath("programm"));
    m_antworten.clear();
    Meldungen::gezeigtLeeren();
  }

  // Only guides with an address, active unless asked for, without the placeholder; a blank
  // first name is left out; the language and topic filters narrow the list.
  void auswahlFilter() {
    TGuideauswahl a;
    beimZeigen<TGuideauswahl>([](TGuideauswahl *d) {
      QCOMPARE(namen(*d), QStringList({"Einzeln", "Radu, Petra", "Vidora, Rezor"}));
      QCOMPARE(d->Panel1->text(), QString("3"));
      QVERIFY(d->CheckBox2->isHidden() && d->CheckBox3->isHidden());
      d->ausgeschieden->click();
      QCOMPARE(namen(*d), QStringList({"Alt, Erna", "Einzeln", "Fort, Udo", "Radu, Petra", "Vidora, Rezor"}));
      // Numbers make one mail per guide.
      d->CheckBox1->click();
      QVERIFY(!d->CheckBox4->isChecked() && !d->CheckBox4->isEnabled());
      QVERIFY(bildSpeichern(d, "guideauswahl"));
      d->Button2->click();
    });
    a.exec();
    QVERIFY(a.abbruch);

    TGuideauswahl b;
    b.sprache = "deutsch";
    b.thema = "1. Rundgang Altstadt";
    b.themennr = 1;
    beimZeigen<TGuideauswahl>([](TGuideauswahl *d) {
      QVERIFY(d->CheckBox2->isChecked() && d->CheckBox3->isChecked());
      QCOMPARE(d->CheckBox2->text(), QString("Sprache: deutsch"));
      QCOMPARE(namen(*d), QStringList{"Vidora, Rezor"});
      d->CheckBox2->click();
      QCOMPARE(namen(*d), QStringList({"Radu, Petra", "Vidora, Rezor"}));
      // A double-click on the tick column ticks all, a second one unticks all.
      emit d->Grid->cellDoubleClicked(1, 1);
      QCOMPARE(d->gewaehlteGuides().size(), 2);
      emit d->Grid->cellDoubleClicked(0, 1);
      QVERIFY(d->gewaehlteGuides().isEmpty());
      d->Grid->item(1, 1)->setCheckState(Qt::Checked);
      d->Button1->click();
    });
    b.exec();
    QVERIFY(!b.abbruch);
    QCOMPARE(b.gewaehlteGuides(), QList<int>{2});
  }

  // Typing the acceptance number shows tour, group and guide; a tour with a real guide warns.
  void zuordnungEinerFuehrung() {
    TGuidezuordnung z;
    z.Edit1->setText("42");
    QCOMPARE(z.Label5->text(), QString("Schulz"));
    QVERIFY(z.Label7->text().startsWith("25 Teiln. am 05.03.2024"));
    QVERIFY(!z.Label8->isHidden());
    QCOMPARE(z.Label8->text(), QString("Führung bereits zugeordnet, Vidora, Rezor"));
    QVERIFY(!z.Button1->isEnabled());
    z.Edit2->setText("3x");  // not a number: no guide
    QVERIFY(z.Label6->text().isEmpty() && !z.Button1->isEnabled());
    z.Edit2->setText("3");
    QCOMPARE(z.Label6->text(), QString("Radu, Petra"));
    QVERIFY(z.Button1->isEnabled());
    z.show();
    QVERIFY(bildSpeichern(&z, "guidezuordnung"));
    m_antworten = {Antwort::Nein};
    z.Button1->click();
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 42"), 2);
    QVERIFY(!z.abbruch);  // closed all the same

    TGuidezuordnung y;
    y.Edit1->setText("44");  // the placeholder guide: no warning
    QVERIFY(y.Label8->isHidden());
    y.Edit2->setText("3");
    y.Button1->click();
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 44"), 3);
    QCOMPARE(m_d->Connection.einzelwert("SELECT gebuchteguidesspalte FROM fuehrungen WHERE zaehler = 44").toString(), QString("Radu, Petra"));
    QVERIFY(!y.abbruch);

    // A school known only by its organisation still names the group and can be assigned.
    QVERIFY(m_db->sqlLaden("UPDATE gruppen SET name = NULL, vorname = NULL, organisation = 'Lessing-Gymnasium' "
                           "WHERE zaehler = (SELECT gruppennr FROM fuehrungen WHERE zaehler = 42)"));
    TGuidezuordnung x;
    x.Edit1->setText("42");
    x.Edit2->setText("3");
    QCOMPARE(x.Label5->text(), QString("Lessing-Gymnasium"));
    QVERIFY(x.Button1->isEnabled());
  }

  // One guide to every shown tour; a key that names no guide is refused; a shown tour that
  // another workstation deleted meanwhile is left out, and the others are assigned all the same.
  void alleZuordnen() {
    QVERIFY(m_db->sqlLaden("INSERT INTO fuehrungen (zaehler, von, guidenr) VALUES (45, '2024-03-05 10:00', 1);"));
    TGuidezuordnung z;
    z.fuehrungen = {42, 43, 45};
    z.alleCheckbox->click();
    QCOMPARE(z.Label5->text(), QString("alle Führungen"));
    QVERIFY(z.Edit2->isHidden());
    z.Edit1->setText("zwei");
    QVERIFY(z.Button1->isEnabled());
    z.Button1->click();
    QCOMPARE(Meldungen::gezeigt().value(0), QString("Es gibt keinen Guide mit der Nummer \"zwei\"."));
    QVERIFY(z.abbruch);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE guidenr = 7"), 0);
    QVERIFY(m_db->sqlLaden("DELETE FROM fuehrungen WHERE zaehler = 45;"));
    Meldungen::gezeigtLeeren();
    z.Edit1->setText("7");
    z.Button1->click();
    QVERIFY(!z.abbruch);
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE guidenr = 7 AND zaehler IN (42, 43)"), 2);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE feldname = 'guidenr' AND datensatzzaehler IN (42, 43)"), 2);
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 44"), 1);

    Konfig.benutzerfuehrungenschreiben = false;
    TGuidezuordnung ohne;
    ohne.fuehrungen = {44};
    ohne.alleCheckbox->click();
    ohne.Edit1->setText("7");
    ohne.Button1->click();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Sie haben keine Schreibrechte."));
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 44"), 1);
  }

  // "Guide auswählen" offers one guide to tick and hands its key over.
  void guideAuswaehlen() {
    TGuidezuordnung z;
    beimZeigen<TGuideauswahl>([](TGuideauswahl *d) {
      QVERIFY(d->Filter->isHidden());
      QCOMPARE(d->Button1->text(), QString("übernehmen"));
      d->Grid->item(0, 1)->setCheckState(Qt::Checked);
      d->Grid->item(1, 1)->setCheckState(Qt::Checked);
      QCOMPARE(d->gewaehlteGuides().size(), 1);
      d->Button1->click();
    });
    z.ToolButton12->click();
    QCOMPARE(z.Edit2->text(), QString("3"));  // Radu, the second row
    QCOMPARE(z.Label6->text(), QString("Radu, Petra"));
  }
};

QTEST_MAIN(TstGuidezuordnung)
#include "tst_guidezuordnung.moc"
