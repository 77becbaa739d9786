#include "Bildschirmfoto.h"
#include "Dokumentdaten.h"
#include "Modaldialog.h"
#include "Verbindungsschnitt.h"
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
  void daten() {
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Dokumentdatensql())));
    QVERIFY(m_db->sqlLaden("DELETE FROM sprachen; DELETE FROM guidethemen; DELETE FROM guidehostsprachen; DELETE FROM herkunftzuordnung;"
                           "INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'Deutsch'), (2, 'Englisch');"
                           "INSERT INTO guidethemen (guidenr, themennr) VALUES (2, 1), (3, 1), (3, 2);"
                           "INSERT INTO guidehostsprachen (guide, sprache) VALUES (2, 1), (3, 2);"
                           "INSERT INTO guides (zaehler, name, vorname, email, ausgeschieden, nichtanwesend) VALUES "
                           " (6, 'Ohne', 'Post', '', 0, 0), (7, 'Einzeln', ' ', 'einzeln@guides.example', 0, 0);"
                           "UPDATE fuehrungen SET guidenr = 1 WHERE zaehler = 44;"
                           // Last stored at another workstation.
                           "UPDATE fuehrungen SET letzteaenderung = '2024-02-10 08:00', letzteaenderungvon = 'Bert';"));
  }
  // What an assignment may change of a tour: its guide and the booked-guide text; and what it
  // must leave: both stamp columns, and no history row.
  QStringList stand(int fuehrung) {
    const TDatensatz z = m_db->verbindung()
                             .zeilen("SELECT guidenr, gebuchteguidesspalte, letzteaenderung, letzteaenderungvon, "
                                     "(SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = f.zaehler) AS historie "
                                     "FROM fuehrungen f WHERE zaehler = ?",
                                     {fuehrung})
                             .value(0);
    return {z.alsText("guidenr"), z.alsText("gebuchteguidesspalte"),
            z.alsDatumZeit("letzteaenderung").toString("dd.MM.yyyy hh:mm"), z.alsText("letzteaenderungvon"), z.alsText("historie")};
  }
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
    daten();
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
      d->Grid->setCurrentCell(1, 2);
      d->ausgeschieden->click();
      QCOMPARE(namen(*d), QStringList({"Alt, Erna", "Einzeln", "Fort, Udo", "Radu, Petra", "Vidora, Rezor"}));
      // The guide the user stood on stays current through the filter.
      QCOMPARE(d->Grid->item(d->Grid->currentRow(), 2)->text(), QString("Radu, Petra"));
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
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie"), 0);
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

  // One tour, every shown tour and "mir zuordnen" set the guide and the booked-guide text with
  // no history row and no stamp; cut off at any of their statements, they store all or nothing.
  void zuordnungenOhneSpuren_data() {
    QTest::addColumn<QString>("art");
    QTest::addColumn<QStringList>("erwartet");  // tours 42, 43 and 44 after the whole run
    const QString alt = "10.02.2024 08:00";
    const QStringList unberuehrt{"42", "2", "", alt, "Bert", "0", "43", "3", "", alt, "Bert", "0"};
    const QStringList vierundvierzig{"44", "3", "Radu, Petra", alt, "Bert", "0"};
    QTest::newRow("eine Führung") << "eine" << unberuehrt + vierundvierzig;
    QTest::newRow("alle angezeigten") << "alle"
                                      << QStringList{"42", "3", "Radu, Petra", alt, "Bert", "0", "43", "3", "Radu, Petra", alt, "Bert", "0"} +
                                             vierundvierzig;
    QTest::newRow("mir zuordnen") << "mir" << unberuehrt + vierundvierzig;
  }
  void zuordnungenOhneSpuren() {
    QFETCH(QString, art);
    QFETCH(QStringList, erwartet);
    Konfig.benutzerguidezaehler = 3;
    std::unique_ptr<TGuidezuordnung> z;
    const auto vorbereiten = [&] {
      daten();
      z = std::make_unique<TGuidezuordnung>();
      if (art == "alle") {
        z->fuehrungen = {42, 43, 44};
        z->alleCheckbox->click();
        z->Edit1->setText("3");
      } else {
        z->Edit1->setText("44");
        z->Edit2->setText("3");
      }
    };
    const auto handeln = [&] {
      if (art == "mir")
        Fuehrungmirzuordnen(m_d->Connection, 44, nullptr);
      else
        z->Button1->click();
    };
    QStringList nachher;
    Schnittfolgepruefen(m_d->Connection, m_db->verbindung(), vorbereiten, handeln,
                        [&] { return QStringList{"42"} + stand(42) + QStringList{"43"} + stand(43) + QStringList{"44"} + stand(44); },
                        nachher);
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(nachher, erwartet);
  }

  // The dialog shows tour 44 without a guide; meanwhile another workstation assigns Vidora:
  // "Zuordnen" › "Ja" stores nothing and says so, and the dialog now shows the tour's guide. A
  // second "Zuordnen" replaces that guide knowingly.
  void fremderGuideDazwischen() {
    TGuidezuordnung z;
    z.show();
    z.Edit1->setText("44");
    z.Edit2->setText("3");
    QVERIFY(z.Label8->isHidden());
    QCOMPARE(m_db->verbindung().aendern("UPDATE fuehrungen SET guidenr = 2, gebuchteguidesspalte = 'Vidora, Rezor' WHERE zaehler = 44"), 1);
    z.Button1->click();
    QCOMPARE(Meldungen::gezeigt(), (QStringList{"Soll diese Führung wirklich dem Guide Radu, Petra zugeordnet werden?",
                                                 "Die Führung wurde inzwischen an einem anderen Arbeitsplatz dem Guide Vidora, Rezor zugeordnet."}));
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 44"), 2);
    QVERIFY(z.isVisible());
    QVERIFY(z.abbruch);
    QVERIFY(!z.Label8->isHidden());
    QCOMPARE(z.Label8->text(), QString("Führung bereits zugeordnet, Vidora, Rezor"));
    QVERIFY(bildSpeichern(&z, "guidezuordnung-fremder-guide"));
    z.Button1->click();
    QCOMPARE(zahl("SELECT guidenr FROM fuehrungen WHERE zaehler = 44"), 3);
    QVERIFY(!z.abbruch);
    // Another workstation takes the guide away again: no guide is named.
    TGuidezuordnung y;
    y.Edit1->setText("44");
    y.Edit2->setText("2");
    QCOMPARE(m_db->verbindung().aendern("UPDATE fuehrungen SET guidenr = 1 WHERE zaehler = 44"), 1);
    Meldungen::gezeigtLeeren();
    y.Button1->click();
    QCOMPARE(Meldungen::gezeigt().value(1), QString("Der Guide der Führung wurde inzwischen an einem anderen Arbeitsplatz geändert."));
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
