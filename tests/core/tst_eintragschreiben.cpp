#include "Testdatenbank.h"
#include "Verbindungsschnitt.h"
#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QtTest>

namespace {

const QDateTime kHier(QDate(2026, 6, 10), QTime(9, 0));

const char *kZeile = R"SQL(
DROP TRIGGER IF EXISTS schreibfehler;
DELETE FROM nutzerhistorie; DELETE FROM fuehrungen;
INSERT INTO fuehrungen (zaehler, von, bis, ankunft, honorar, bemerkungen, bemerkungen2, letzteaenderung, letzteaenderungvon)
 VALUES (30, '2026-06-12 10:00', '2026-06-12 11:00', '2026-06-12 09:30', 0, 'alt', 'alt', '2026-06-01 08:00', 'Alt');
)SQL";

} // namespace

// One user's store of a row at this workstation while another workstation writes the same row:
// each keeps what it wrote, the stamps name who wrote last, and the history names exactly this
// user's entries; cut off at any statement, the store is there whole or not at all.
class TestEintragschreiben : public QObject {
  Q_OBJECT
  Testdatenbank m_db;  // the other workstation
  TVerbindung m_hier;  // this one

  QVariant dort(const QString &sql) { return m_db.verbindung().einzelwert(sql); }
  QString spalte(const QString &s) { return dort(QStringLiteral("SELECT %1 FROM fuehrungen WHERE zaehler = 30").arg(s)).toString(); }
  QStringList historie() {
    QStringList felder;
    for (const TDatensatz &z : m_db.verbindung().zeilen("SELECT LOWER(feldname) AS f FROM nutzerhistorie WHERE nutzer = 'anna' "
                                                        "AND datensatzzaehler = 30 ORDER BY feldname"))
      felder << z.alsText("f");
    return felder;
  }
  QString stempel() {
    const QDateTime am = dort("SELECT letzteaenderung FROM fuehrungen WHERE zaehler = 30").toDateTime();
    return spalte("letzteaenderungvon") + (am == kHier ? QStringLiteral(" (jetzt)") : QString());
  }

private slots:
  void initTestCase() {
    TESTDATENBANK(m_db);
    QVERIFY(m_hier.verbinden(m_db.daten()));
    Uhr::setzen(kHier);
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    TESTDATENBANK(m_db);
    Konfig = TKonfig();
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = "anna";
    Konfig.vollstaendigerbenutzername = "Anna Admin";
    QVERIFY(m_db.sqlLaden(kZeile));
  }

  // What the other workstation changed after this user read the row, and what then stays.
  void zweiArbeitsplaetze_data() {
    QTest::addColumn<QString>("dortSetzt");
    QTest::addColumn<QVariantHash>("hier");
    QTest::addColumn<bool>("behalten");
    QTest::addColumn<int>("ergebnis");
    QTest::addColumn<QString>("danach");  // von|bis|bemerkungen|bemerkungen2
    QTest::addColumn<QString>("stempelDanach");
    QTest::addColumn<QStringList>("historieDanach");
    QTest::addColumn<QStringList>("genannt");
    const QVariantHash bemerkung{{"bemerkungen", "hier"}};
    const QVariantHash beide{{"bemerkungen", "hier"}, {"bemerkungen2", "hier2"}};
    const QVariantHash beginn{{"von", QDateTime(QDate(2026, 6, 12), QTime(10, 30))}};
    const int ok = int(TSchreibergebnis::Ok), konflikt = int(TSchreibergebnis::Konflikt);
    QTest::newRow("andere Spalte") << "bemerkungen2 = 'dort'" << bemerkung << false << ok
                                   << "10:00|11:00|hier|dort" << "Anna Admin (jetzt)" << QStringList{"bemerkungen"} << QStringList();
    QTest::newRow("dieselbe Spalte, abgelehnt") << "bemerkungen = 'dort'" << beide << false << konflikt
                                                << "10:00|11:00|dort|alt" << "Dort" << QStringList() << QStringList();
    QTest::newRow("dieselbe Spalte, behalten") << "bemerkungen = 'dort'" << beide << true << ok << "10:00|11:00|dort|hier2"
                                               << "Anna Admin (jetzt)" << QStringList{"bemerkungen2"} << QStringList{"bemerkungen"};
    // The whole set keeps the stored values: each column kept is named, the one this user
    // meant to change too.
    QTest::newRow("Satz dort geändert") << "bis = '2026-06-12 11:30'" << beginn << true << ok << "10:00|11:30|alt|alt" << "Dort"
                                        << QStringList() << (QStringList{"bis", "von"});
    QTest::newRow("dort ebenso gespeichert") << "bemerkungen = 'hier'" << bemerkung << false << ok << "10:00|11:00|hier|alt" << "Dort"
                                             << QStringList() << QStringList();
  }
  void zweiArbeitsplaetze() {
    TESTDATENBANK(m_db);
    QFETCH(QString, dortSetzt);
    QFETCH(QVariantHash, hier);
    QFETCH(bool, behalten);
    QFETCH(int, ergebnis);
    QFETCH(QString, danach);
    QFETCH(QString, stempelDanach);
    QFETCH(QStringList, historieDanach);
    QFETCH(QStringList, genannt);
    TTabellenzugang t(m_hier, QStringLiteral("fuehrungen"));
    QVERIFY(t->bereit());
    // This user read the row, then the other workstation wrote it.
    const TDatensatz gelesen = m_hier.zeilen("SELECT * FROM fuehrungen WHERE zaehler = 30").first();
    QCOMPARE(m_db.verbindung().aendern("UPDATE fuehrungen SET " + dortSetzt + ", letzteaenderungvon = 'Dort' WHERE zaehler = 30"), 1);
    TEintrag e = Spalteneintrag(30, hier);
    e.gelesen = gelesen;
    e.saetze = {{"von", "bis", "ankunft", "honorar"}};
    e.fremd = behalten ? TEintrag::TFremd::Behalten : TEintrag::TFremd::Ablehnen;
    const TEintragsergebnis r = Eintragschreiben(*t, e);
    QCOMPARE(int(r.ergebnis), ergebnis);
    QCOMPARE(QDateTime::fromString(spalte("von"), Qt::ISODate).toString("HH:mm") + "|" +
                 QDateTime::fromString(spalte("bis"), Qt::ISODate).toString("HH:mm") + "|" + spalte("bemerkungen") + "|" +
                 spalte("bemerkungen2"),
             danach);
    QCOMPARE(stempel(), stempelDanach);
    QCOMPARE(historie(), historieDanach);
    QStringList named;
    for (const auto &a : r.behalten)
      named << a.spalte;
    named.sort();
    QCOMPARE(named, genannt);
  }

  // Whether a store stamps and records follows the action: its entries (Eingaben), everything
  // changed since the history started (Alles: a form's close, which records what a routine of
  // the form posted plain before), or nothing (Keine: an action that posts plain). A change the
  // other workstation made since it was read is never recorded here.
  void aufzeichnung_data() {
    QTest::addColumn<int>("art");
    QTest::addColumn<int>("stempel");
    QTest::addColumn<QString>("stempelDanach");
    QTest::addColumn<QStringList>("historieDanach");
    using A = TEintrag::TAufzeichnung;
    using S = TEintrag::TStempel;
    QTest::newRow("Eingaben") << int(A::Eingaben) << int(S::BeiEingaben) << "Anna Admin (jetzt)" << QStringList{"bemerkungen"};
    QTest::newRow("Alles") << int(A::Alles) << int(S::Nie) << "Dort" << (QStringList{"bemerkungen", "bemerkungen2"});
    QTest::newRow("Keine") << int(A::Keine) << int(S::Nie) << "Dort" << QStringList();
  }
  void aufzeichnung() {
    TESTDATENBANK(m_db);
    QFETCH(int, art);
    QFETCH(int, stempel);
    QFETCH(QString, stempelDanach);
    QFETCH(QStringList, historieDanach);
    TTabellenzugang t(m_hier, QStringLiteral("fuehrungen"));
    QVERIFY(t->bereit());
    // The form opened on the row; a routine of it posted bemerkungen2 plain; then the other
    // workstation changed the arrival.
    TTablehistory his(m_hier.zeilen("SELECT * FROM fuehrungen WHERE zaehler = 30").first(), QStringLiteral("fuehrungen"));
    QCOMPARE(m_hier.aendern("UPDATE fuehrungen SET bemerkungen2 = 'gepostet' WHERE zaehler = 30"), 1);
    const TDatensatz gelesen = m_hier.zeilen("SELECT * FROM fuehrungen WHERE zaehler = 30").first();
    QCOMPARE(m_db.verbindung().aendern("UPDATE fuehrungen SET ankunft = '2026-06-12 09:45', letzteaenderungvon = 'Dort' WHERE zaehler = 30"), 1);
    TEintrag e = Spalteneintrag(30, {{"bemerkungen", "hier"}});
    e.gelesen = gelesen;
    e.historie = &his;
    e.aufzeichnung = TEintrag::TAufzeichnung(art);
    e.stempel = TEintrag::TStempel(stempel);
    QVERIFY(Eintragschreiben(*t, e).ok());
    QCOMPARE(spalte("bemerkungen"), QString("hier"));
    QCOMPARE(this->stempel(), stempelDanach);
    QCOMPARE(historie(), historieDanach);
    // A second store records nothing twice.
    TEintrag zweiter = Spalteneintrag(30, {{"bemerkungen", "hier"}});
    zweiter.gelesen = m_hier.zeilen("SELECT * FROM fuehrungen WHERE zaehler = 30").first();
    zweiter.historie = &his;
    zweiter.aufzeichnung = TEintrag::TAufzeichnung(art);
    QVERIFY(Eintragschreiben(*t, zweiter).ok());
    QCOMPARE(historie(), historieDanach);
  }

  // A value that follows from the row (a fee from the times): one that follows from this
  // user's entry is part of it and recorded; one the row as found called for already (a stale
  // value brought up to date) is nobody's and written plain.
  void folgewerte_data() {
    QTest::addColumn<QVariantHash>("hier");
    QTest::addColumn<double>("honorarDanach");
    QTest::addColumn<QStringList>("historieDanach");
    const QDateTime ende(QDate(2026, 6, 12), QTime(12, 0));
    QTest::newRow("folgt aus der Eingabe") << QVariantHash{{"bis", ende}} << 120.0 << (QStringList{"bis", "honorar"});
    QTest::newRow("nur nachgezogen") << QVariantHash{{"bemerkungen", "hier"}} << 60.0 << QStringList{"bemerkungen"};
  }
  void folgewerte() {
    TESTDATENBANK(m_db);
    QFETCH(QVariantHash, hier);
    QFETCH(double, honorarDanach);
    QFETCH(QStringList, historieDanach);
    TTabellenzugang t(m_hier, QStringLiteral("fuehrungen"));
    QVERIFY(t->bereit());
    TEintrag e = Spalteneintrag(30, hier);
    // 60 an hour; the stored fee 0 is stale.
    e.folgewerte = [](TVerbindung &, TDatensatz &z) {
      z.setzen("honorar", z.alsDatumZeit("von").secsTo(z.alsDatumZeit("bis")) / 60);
      return true;
    };
    QVERIFY(Eintragschreiben(*t, e).ok());
    QCOMPARE(spalte("honorar").toDouble(), honorarDanach);
    QCOMPARE(historie(), historieDanach);
    QCOMPARE(stempel(), QString("Anna Admin (jetzt)"));
  }

  // The connection is cut at each statement of a store in turn: every time the entries, both
  // stamps and the history rows are there together or none of them, and the answer says which.
  void schnittBeiJederAnweisung() {
    TESTDATENBANK(m_db);
    for (int halt = 1;; ++halt) {
      QVERIFY(m_db.sqlLaden(kZeile));
      bool geschnitten = false;
      TEintragsergebnis r;
      {
        TTabellenzugang t(m_hier, QStringLiteral("fuehrungen"));
        Verbindungsschnitt schnitt(m_hier, m_db.verbindung(), halt);
        r = Spaltenschreiben(*t, 30, {{"bemerkungen", "hier"}, {"bemerkungen2", "hier2"}});
        geschnitten = schnitt.geschnitten();
      }
      const QString was = QStringLiteral("Anweisung %1").arg(halt);
      const QStringList stand{spalte("bemerkungen"), spalte("bemerkungen2"), stempel(), historie().join(",")};
      if (r.ok())
        QVERIFY2(stand == (QStringList{"hier", "hier2", "Anna Admin (jetzt)", "bemerkungen,bemerkungen2"}), qPrintable(was + ": " + stand.join("|")));
      else
        QVERIFY2(stand == (QStringList{"alt", "alt", "Alt", ""}), qPrintable(was + ": " + stand.join("|")));
      if (!geschnitten) {
        QVERIFY2(r.ok(), qPrintable(was));
        // Lock and read, write, two history rows, commit: each was cut once.
        QVERIFY2(halt > 4, qPrintable(was));
        break;
      }
    }
  }
};

QTEST_MAIN(TestEintragschreiben)
#include "tst_eintragschreiben.moc"
