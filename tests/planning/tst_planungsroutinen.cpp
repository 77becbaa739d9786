#include "planning/Planungsroutinen.h"
#include "platform/Uhr.h"

#include <QtTest>

// The planner's rules that need no database: item text, pictures, colours, counters,
// capacity windows and the next free day.
Q_DECLARE_METATYPE(TKapazitaetseintrag)

class TestPlanungsroutinen : public QObject {
  Q_OBJECT

  static TPlanfuehrung tour() {
    TPlanfuehrung f;
    f.zaehler = 7;
    f.gruppenname = QStringLiteral("Lessing-Schule");
    f.gruppenbeschreibung = QStringLiteral("Klasse 7b");
    f.subthema = QStringLiteral("Mittelalter");
    f.kategorie = QStringLiteral("Schule");
    f.ansprechpartner = QStringLiteral("Karl Kurz");
    f.altersstruktur = QStringLiteral("10-12 Jahre");
    f.sprache = QStringLiteral("deutsch");
    f.guidenr = 2;
    f.guidegefunden = true;
    f.guides = QStringLiteral("Vidora, Rezor");
    f.teilnehmerzahl = 25;
    return f;
  }

private slots:
  void text() {
    QCOMPARE(Fuehrungstextbilden(tour()),
             QStringLiteral("<b>Lessing-Schule</b><br>Klasse 7b<br><b>Mittelalter</b><br>(Schule)<br>Karl Kurz<br>10-12 Jahre<br>"
                            "deutsch<br>Guide(s): Vidora, Rezor<br>#25"));
    // Empty values leave their lines out; a description equal to the name too; a guide that is
    // no row of guides gives no guide line; no participant count, no "#".
    TPlanfuehrung f;
    f.gruppenname = QStringLiteral("Muster, Erika");
    f.gruppenbeschreibung = QStringLiteral("Muster, Erika");
    f.guidenr = 99;
    f.guides = QStringLiteral("Unbekannt");
    QCOMPARE(Fuehrungstextbilden(f), QStringLiteral("<b>Muster, Erika</b><br>"));
    f.teilnehmerzahl = 0;
    QVERIFY(Fuehrungstextbilden(f).endsWith(QLatin1String("#0")));
    // Values from the database cannot inject markup.
    f.gruppenname = QStringLiteral("<img src=\"idx:58\">M&M");
    QVERIFY(Fuehrungstextbilden(f).startsWith(QLatin1String("<b>&lt;img src=&quot;idx:58&quot;&gt;M&amp;M</b>")));
  }

  void bilder_data() {
    QTest::addColumn<QDate>("reserviert");
    QTest::addColumn<bool>("bestaetigt");
    QTest::addColumn<int>("guide");
    QTest::addColumn<bool>("storno");
    QTest::addColumn<int>("raum");
    QTest::addColumn<QList<int>>("bilder");
    QTest::addColumn<bool>("rund");
    QTest::newRow("Platzhalter") << QDate() << false << 1 << false << 0 << QList<int>{53} << false;
    QTest::newRow("ohne Guide") << QDate() << false << 0 << false << 0 << QList<int>{53} << false;
    QTest::newRow("Guide") << QDate() << false << 2 << false << 0 << QList<int>{51} << false;
    QTest::newRow("reserviert") << QDate(2024, 5, 1) << false << 1 << false << 0 << QList<int>{50} << true;
    QTest::newRow("30.12.1899 ist leer") << QDate(1899, 12, 30) << false << 2 << false << 0 << QList<int>{51} << false;
    QTest::newRow("bestätigt trotz Reservierung") << QDate(2024, 5, 1) << true << 1 << false << 0 << QList<int>{52} << true;
    QTest::newRow("storniert mit Raum") << QDate() << true << 2 << true << 50 << QList<int>{58, 72} << false;
  }
  void bilder() {
    QFETCH(QDate, reserviert);
    QFETCH(bool, bestaetigt);
    QFETCH(int, guide);
    QFETCH(bool, storno);
    QFETCH(int, raum);
    QFETCH(QList<int>, bilder);
    QFETCH(bool, rund);
    TPlanfuehrung f;
    f.reserviertbis = reserviert;
    f.bestaetigt = bestaetigt;
    f.guidenr = guide;
    f.storno = storno;
    f.raumbelegungszaehler = raum;
    const TPlanbilder b = Fuehrungsbilderermitteln(f, 1);
    QCOMPARE(b.bilder, bilder);
    QCOMPARE(b.abgerundet, rund);
  }

  void farben() {
    TPlanfuehrung f = tour();
    f.guidefarbe = 0x0000FF;  // red as a Windows value
    // Topic colours on: the topic's colour, gradient to the lightened colour.
    TPlanfarben p = Fuehrungsfarbenermitteln(f, 0x00FF00, 1, true, true);
    QCOMPARE(p.farbe, QColor(0, 255, 0));
    QVERIFY(p.farbeBis != p.farbe);
    QCOMPARE(p.spur, QColor(0, 0, 255));
    // Off: the guide's colour; without gradient the same colour twice.
    p = Fuehrungsfarbenermitteln(f, 0x00FF00, 1, false, false);
    QCOMPARE(p.farbe, QColor(255, 0, 0));
    QCOMPARE(p.farbeBis, p.farbe);
    // No colour anywhere: #B6CAEA.
    f.guidefarbe = 0;
    QCOMPARE(Fuehrungsfarbenermitteln(f, 0, 1, true, false).farbe, QColor(0xB6, 0xCA, 0xEA));
    // Web requests: magenta track; hatched without gradient while no real guide is booked.
    f.webanfragen = true;
    p = Fuehrungsfarbenermitteln(f, 0, 1, false, true);
    QCOMPARE(p.spur, QColor(255, 0, 255));
    QVERIFY(!p.schraffiert);
    f.guidenr = 1;
    p = Fuehrungsfarbenermitteln(f, 0, 1, false, true);
    QVERIFY(p.schraffiert);
    QCOMPARE(p.farbeBis, p.farbe);
  }

  void zaehler() {
    QCOMPARE(Nichtzugeordnettext(0), QString());
    QCOMPARE(Nichtzugeordnettext(1), QStringLiteral("1 Führung nicht zugeordnet!"));
    QCOMPARE(Nichtzugeordnettext(25), QStringLiteral("25 Führungen nicht zugeordnet!"));
    QCOMPARE(Nichtbestaetigttext(1), QStringLiteral("1 Führung nicht bestätigt!"));
    QCOMPARE(Nichtbestaetigttext(3), QStringLiteral("3 Führungen nicht bestätigt!"));
    TPlanfuehrung f;
    f.guidenr = 1;
    QVERIFY(Fuehrungnichtzugeordnet(f, 1));
    f.absage = true;
    QVERIFY(!Fuehrungnichtzugeordnet(f, 1));
  }

  void hinweis() {
    QCOMPARE(Planhinweisbilden(QStringLiteral("10:00 - 11:00"), Fuehrungstextbilden(tour())),
             QStringLiteral("10:00 - 11:00\rLessing-Schule\rKlasse 7b\rMittelalter (Schule)\rKarl Kurz"));
    TPlanfuehrung f;
    f.gruppenname = QStringLiteral("A&B");
    f.teilnehmerzahl = 4;
    QCOMPARE(Planhinweisbilden(QStringLiteral("09:00 - 10:00"), Fuehrungstextbilden(f)), QStringLiteral("09:00 - 10:00\rA&B\r#4"));
  }

  // Windows of four cells (60 minutes); each tour counts once per window it touches.
  void kapazitaet_data() {
    QTest::addColumn<QList<TKapazitaetseintrag>>("eintraege");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("minuten");
    QTest::addColumn<QList<int>>("ueber");
    const QList<TKapazitaetseintrag> zwei{{1, 0, 4, 25}, {2, 2, 8, 20}};
    QTest::newRow("Überlappung im ersten Fenster") << zwei << 40 << 60 << QList<int>{0};
    QTest::newRow("genau die Grenze") << zwei << 45 << 60 << QList<int>{};
    QTest::newRow("kleine Fenster") << zwei << 19 << 30 << QList<int>{0, 1, 2, 3};
    QTest::newRow("ohne Grenze") << zwei << 0 << 60 << QList<int>{};
    QTest::newRow("ohne Minuten") << zwei << 10 << 0 << QList<int>{};
    // Fewer than 15 minutes: windows of one cell instead of none.
    QTest::newRow("unter 15 Minuten") << QList<TKapazitaetseintrag>{{1, 1, 2, 50}} << 40 << 10 << QList<int>{1};
    // The same tour twice (two items) counts once.
    QTest::newRow("einmal je Fenster") << QList<TKapazitaetseintrag>{{1, 0, 1, 30}, {1, 2, 3, 30}} << 40 << 60 << QList<int>{};
  }
  void kapazitaet() {
    QFETCH(QList<TKapazitaetseintrag>, eintraege);
    QFETCH(int, max);
    QFETCH(int, minuten);
    QFETCH(QList<int>, ueber);
    QCOMPARE(Kapazitaetsfensterermitteln(eintraege, 40, max, minuten), ueber);
  }

  void freierTag_data() {
    QTest::addColumn<QList<int>>("grenzen");
    QTest::addColumn<QDate>("erwartet");
    // Monday 6 May 2024; the topic has two tours on Tuesday, one on Wednesday.
    QTest::newRow("alle 0: erster Tag ohne Führung") << QList<int>{0, 0, 0, 0, 0, 0, 0} << QDate(2024, 5, 9);
    QTest::newRow("Grenze 2 am Dienstag voll") << QList<int>{2, 2, 2, 2, 2, 2, 2} << QDate(2024, 5, 8);
    QTest::newRow("Grenze 3") << QList<int>{3, 3, 3, 3, 3, 3, 3} << QDate(2024, 5, 7);
    QTest::newRow("-1 nie frei, Sonntag 0") << QList<int>{-1, -1, -1, -1, -1, -1, 0} << QDate(2024, 5, 12);
    QTest::newRow("nie frei") << QList<int>{-1, -1, -1, -1, -1, -1, -1} << QDate();
  }
  void freierTag() {
    QFETCH(QList<int>, grenzen);
    QFETCH(QDate, erwartet);
    TWochengrenzen g{};
    for (int i = 0; i < 7; ++i)
      g[i] = grenzen[i];
    const QList<QDateTime> termine{Wandzeit(QDate(2024, 5, 7), QTime(10, 0)), Wandzeit(QDate(2024, 5, 7), QTime(14, 0)),
                                   Wandzeit(QDate(2024, 5, 8), QTime(9, 0))};
    QCOMPARE(Naechsterfreiertag(QDate(2024, 5, 6), termine, g, 366), erwartet);
  }
  // A tour at midnight counts for the day it starts on only: Tuesday has one tour, not two.
  void freierTagZaehltDieFuehrungUmMitternachtAmFolgetag() {
    TWochengrenzen g{};
    g.fill(2);
    const QList<QDateTime> termine{Wandzeit(QDate(2024, 5, 7), QTime(10, 0)), Wandzeit(QDate(2024, 5, 8), QTime(0, 0))};
    QCOMPARE(Naechsterfreiertag(QDate(2024, 5, 6), termine, g, 366), QDate(2024, 5, 7));
  }
};

QTEST_APPLESS_MAIN(TestPlanungsroutinen)
#include "tst_planungsroutinen.moc"
