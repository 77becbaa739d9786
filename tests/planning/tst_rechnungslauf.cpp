#include "Testdatenbank.h"
#include "Vorlagenbau.h"
#include "core/Tools.h"
#include "platform/Textdokument.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "planning/ExportSchnittstelleNewsystem.h"
#include "planning/Rechnungslauf.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Fuehrungkopieren.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <iostream>

namespace {

// A month of tours: which are invoiced by payment type, confirmation, no-show and stamp.
const char *Monatsql = R"SQL(
DELETE FROM fuehrungen; DELETE FROM gruppen; DELETE FROM themen; DELETE FROM unterthemen; DELETE FROM angebote;
DELETE FROM herkunft; DELETE FROM kontonummern; DELETE FROM gruppenrechnungsadressen; DELETE FROM einstellungen;
INSERT INTO einstellungen (buchungsnr, exportdateinummer) VALUES (0, NULL);
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führungen');
INSERT INTO themen (zaehler, thema, angebot, preis, preiserm, preismitteilnehmerzahlmul) VALUES
 (1, 'Stadtführung', 1, 7, 5, 1), (2, 'Ohne Angebot', NULL, 3, 2, 1);
INSERT INTO unterthemen (zaehler, titel, thema, preis, preiserm) VALUES (5, 'Stadtmauer', 1, 9, 8);
INSERT INTO herkunft (zaehler, herkunft, kostenstelle) VALUES (1, 'Stadtmuseum', 'KST1');
INSERT INTO kontonummern (zaehler, kontonummer, herkunft, angebot) VALUES
 (1, '4000', 'KST1', 'Führungen'), (2, '4400', 'kst1', 'führungen'), (3, '4999', 'KST2', 'Führungen');
INSERT INTO gruppen (zaehler, institution, organisation, name) VALUES (123, 1, 'Schule am Park', 'Schulz');
INSERT INTO gruppenrechnungsadressen (gruppe, name) VALUES (123, 'Schule am Park');
INSERT INTO fuehrungen (zaehler, von, bis, gruppennr, themennr, teilnehmerzahl, zuzahlendeteilnehmer, teilnehmerermaessigt, preis,
 zahlungsart, bestaetigt, nichterschienen, herkunft, buchungsnr, exportiert) VALUES
 (1, '2026-05-03 10:00', '2026-05-03 11:00', 123, 1, 25, 25, 0, 6, 'Rechnung', 1, 0, 1, '2026-1', NULL),
 (2, '2026-05-10 14:00', '2026-05-10 15:00', NULL, 1, 3, 3, 0, 4.5, 'RECHNUNG', 1, 0, 1, '2026-2', NULL),
 (3, '2026-05-11 14:00', '2026-05-11 15:00', 123, 1, 3, 3, 0, 4.5, 'rechnung ', 1, 0, 1, '2026-3', NULL),
 (4, '2026-05-12 09:00', '2026-05-12 10:00', 123, 2, 2, 2, 0, 20, 'bar', 1, 1, 1, '2026-4', NULL),
 (5, '2026-05-13 09:00', '2026-05-13 10:00', 123, 1, 2, 2, 0, 20, 'bar', 0, 1, 1, '2026-5', NULL),
 (6, '2026-05-14 09:00', '2026-05-14 10:00', 123, 1, 2, 2, 0, 20, 'Rechnung', 1, 0, 1, '2026-6', '2026-06-01'),
 (7, '2026-05-15 09:00', '2026-05-15 10:00', 123, 1, 2, 2, 0, 20, 'Rechnung', 0, 0, 1, '2026-7', NULL),
 (8, '2026-05-16 09:00', '2026-05-16 10:00', 123, 1, 2, 2, 0, 20, 'bar', 1, 0, 1, '2026-8', NULL);
)SQL";

QByteArray lesen(const QString &datei) {
  QFile f(datei);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void konfigSetzen(const QString &ordner, const QString &nummer) {
  Konfig = TKonfig();
  Konfig.Benutzernr = 1;
  Konfig.benutzerfuehrungenschreiben = true;
  Konfig.ExportNewSystemAblagePfad = ordner;
  Konfig.ExportNewSystemlaufendeDateinummer = nummer;
  Konfig.ExportNewSystemFaelligkeitinTagen = QStringLiteral("14");
  Konfig.ExportNewSystemKostentraeger = QStringLiteral("KT9");
}

// The second process of the concurrency test: runs the invoicing over the tours it is given
// as soon as the agreed moment has come, and prints the file it wrote.
int kindLauf(const QString &auftrag) {
  const QStringList teile = auftrag.split(QLatin1Char('|'));
  TVerbindungsdaten daten;
  daten.server = teile.value(0);
  daten.benutzer = teile.value(1);
  daten.datenbank = teile.value(2);
  TDatenbank d;
  if (!d.Connection.verbinden(daten))
    return 2;
  konfigSetzen(teile.value(3), QStringLiteral("1"));
  QList<int> fuehrungen;
  for (const QString &k : teile.value(4).split(QLatin1Char(',')))
    fuehrungen << k.toInt();
  const qint64 start = teile.value(5).toLongLong();
  while (QDateTime::currentMSecsSinceEpoch() < start)
    QThread::msleep(1);
  const TRechnungslaufergebnis e = Rechnungslaufausfuehren(d.Connection, fuehrungen, true);
  std::cout << e.datei.toStdString() << std::endl;
  return e.ok ? 0 : 1;
}

} // namespace

class TstRechnungslauf : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_d;
  QTemporaryDir m_ordner;
  QStringList m_meldungen;

  int zahl(const QString &sql) { return m_d->Connection.einzelwert(sql).toInt(); }
  QVariant wert(const QString &sql) { return m_d->Connection.einzelwert(sql); }
  QList<int> alle() { return {1, 2, 3, 4, 5, 6, 7, 8}; }

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      m_meldungen << a.text;
      return Antwort::Ja;
    });
    m_db = std::make_unique<Testdatenbank>();
    if (!m_db->bereit())
      return;
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));
    Programmordnersetzen(m_ordner.filePath(QStringLiteral("programm")));
  }
  void cleanupTestCase() {
    Konfig = TKonfig();
    Uhr::setzen({});
    Programmordnersetzen({});
  }
  void init() {
    TESTDATENBANK(*m_db);
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Monatsql)));
    const QString ordner = m_ordner.filePath(QStringLiteral("export"));
    QDir(ordner).removeRecursively();
    QVERIFY(QDir().mkpath(ordner));
    konfigSetzen(ordner, QStringLiteral("7"));
    Uhr::setzen(QDateTime(QDate(2026, 12, 10), QTime(9, 30, 15)));
    m_meldungen.clear();
  }

  // The month's run writes exactly the records of the layout, stamps the taken tours with the
  // day and advances the shared file number.
  void monatExportiert() {
    const TRechnungslaufergebnis e = Rechnungslaufausfuehren(m_d->Connection, alle(), true);
    QVERIFY2(e.ok, qPrintable(e.fehler));
    QCOMPARE(e.fuehrungen, (QList<int>{1, 2, 4}));
    QCOMPARE(e.datei, m_ordner.filePath(QStringLiteral("export/7.txt")));
    QByteArray soll;
    soll += "0|Velmor|7|10.12.2026|09:30:15|0||||\r\n";
    soll += "1|10000|1|12ARVQ0001|12ARVQ0001||03.05.2026|03.05.2026|1|000001|123||||150|Stadtf\xfchrung, Schule am Park||17.05.2026"
            "|||||||||||||01\r\n";
    soll += "2|10000|1|12ARVQ0001|12ARVQ0001|Sachkonto|4400||||-150|Stadtf\xfchrung, Schule am Park|KST1|KT9||||01"
            "|||||||||||||||||||||||||||0|0\r\n";
    // No group: the topic alone; 3 × 4,50.
    soll += "1|20000|1|12ARVQ0002|12ARVQ0002||10.05.2026|10.05.2026|1|000001|||||13,5|Stadtf\xfchrung||24.05.2026|||||||||||||01\r\n";
    soll += "2|20000|1|12ARVQ0002|12ARVQ0002|Sachkonto|4400||||-13,5|Stadtf\xfchrung|KST1|KT9||||01|||||||||||||||||||||||||||0|0\r\n";
    // The no-show paid in cash; its topic has no offer, so no account.
    soll += "1|30000|1|12ARVQ0003|12ARVQ0003||12.05.2026|12.05.2026|1|000001|123||||40|Ohne Angebot, Schule am Park||26.05.2026"
            "|||||||||||||01\r\n";
    soll += "2|30000|1|12ARVQ0003|12ARVQ0003|Sachkonto|||||-40|Ohne Angebot, Schule am Park|KST1|KT9||||01"
            "|||||||||||||||||||||||||||0|0\r\n";
    QCOMPARE(lesen(e.datei), soll);
    QCOMPARE(QDir(m_ordner.filePath(QStringLiteral("export"))).entryList(QDir::Files), QStringList{QStringLiteral("7.txt")});
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE exportiert = '2026-12-10 00:00:00'"), 3);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE exportiert = '2026-12-10 00:00:00' AND zaehler IN (1, 2, 4)"), 3);
    QCOMPARE(wert("SELECT exportiert FROM fuehrungen WHERE zaehler = 6").toDate(), QDate(2026, 6, 1));
    QCOMPARE(zahl("SELECT exportdateinummer FROM einstellungen"), 8);

    // Nothing open any more: a file with the header alone, and the number stays.
    Konfig.ExportNewSystemlaufendeDateinummer = QStringLiteral("8");
    const TRechnungslaufergebnis leer = Rechnungslaufausfuehren(m_d->Connection, alle(), true);
    QVERIFY(leer.ok);
    QCOMPARE(leer.anzahl, 0);
    QCOMPARE(lesen(leer.datei), QByteArray("0|Velmor|8|10.12.2026|09:30:15|0||||\r\n"));
    QCOMPARE(zahl("SELECT exportdateinummer FROM einstellungen"), 8);
    QCOMPARE(Rechnungslaufmeldung(0), QStringLiteral("Es wurden 0 Rechnungen exportiert."));
    QCOMPARE(Rechnungslaufmeldung(1), QStringLiteral("Es wurde 1 Rechnung erstellt."));

    // Cancelled, the tours are open again for the next run.
    QVERIFY(Rechnungslaufstornieren(m_d->Connection, {1, 6}));
    QVERIFY(wert("SELECT exportiert FROM fuehrungen WHERE zaehler = 1").isNull());
    const TRechnungslaufergebnis wieder = Rechnungslaufausfuehren(m_d->Connection, alle(), true);
    QCOMPARE(wieder.fuehrungen, (QList<int>{1, 6}));
    QCOMPARE(wieder.dateinummer, QStringLiteral("8"));
  }

  // Two workstations start the run for the same month: the one that comes second is told that a
  // run at another workstation took the tours its list showed as open, not a bare "0". A run
  // still going holds its claim and counts as well; what the list showed as exported does not.
  void andererArbeitsplatzSchneller() {
    QCOMPARE(Rechnungslaufausfuehren(m_d->Connection, alle(), true).anzahl, 3);
    const TRechnungslaufergebnis e = Rechnungslaufausfuehren(m_d->Connection, alle(), true, nullptr, {1, 2, 4});
    QVERIFY2(e.ok, qPrintable(e.fehler));
    QCOMPARE(e.anzahl, 0);
    QCOMPARE(e.anderswo, 3);
    QCOMPARE(Rechnungslaufmeldung(e.anzahl, e.anderswo),
             QStringLiteral("Es wurden 0 Rechnungen exportiert.\r3 Führungen des Zeitraums wurden inzwischen von einem Rechnungslauf "
                            "an einem anderen Arbeitsplatz exportiert."));

    QVERIFY(Rechnungslaufstornieren(m_d->Connection, {1, 2}));
    QVERIFY(m_d->Connection.aendern("UPDATE fuehrungen SET exportlauf = 99 WHERE zaehler = 1") == 1);
    const TRechnungslaufergebnis zwei = Rechnungslaufausfuehren(m_d->Connection, alle(), true, nullptr, {1, 2});
    QCOMPARE(zwei.fuehrungen, QList<int>{2});
    QCOMPARE(zwei.anderswo, 1);
    QCOMPARE(Rechnungslaufmeldung(1, 1), QStringLiteral("Es wurde 1 Rechnung erstellt.\r1 Führung des Zeitraums wurde inzwischen von "
                                                        "einem Rechnungslauf an einem anderen Arbeitsplatz exportiert."));
  }

  // A field that holds the separator or a line break would split the record for the reader.
  void trennzeichenImText() {
    QCOMPARE(TExportNewSystem::Feldbereinigen(QStringLiteral("a|b\r\nc")), QStringLiteral("a b  c"));
    QVERIFY(m_db->sqlLaden("UPDATE gruppenrechnungsadressen SET name = 'Schule | am\\r\\nPark' WHERE gruppe = 123;"));
    const TRechnungslaufergebnis e = Rechnungslaufausfuehren(m_d->Connection, {1}, true);
    const QList<QByteArray> zeilen = lesen(e.datei).split('\n');
    QCOMPARE(zeilen.size(), 4);  // header, two records, nothing after the last line end
    QCOMPARE(zeilen[1].count('|'), 30);
    QCOMPARE(zeilen[2].count('|'), 45);
    QVERIFY(zeilen[1].contains("Stadtf\xfchrung, Schule   am  Park|"));
  }

  // An export folder that cannot be made (a file stands in its way): the user is told why,
  // nothing is stamped, the number is not used up, and no file is left behind.
  void ordnerNichtBeschreibbar() {
    QFile im_weg(m_ordner.filePath(QStringLiteral("datei")));
    QVERIFY(im_weg.open(QIODevice::WriteOnly));
    im_weg.close();
    Konfig.ExportNewSystemAblagePfad = m_ordner.filePath(QStringLiteral("datei/export"));
    const TRechnungslaufergebnis e = Rechnungslaufausfuehren(m_d->Connection, alle(), true);
    QVERIFY(!e.ok);
    QCOMPARE(e.anzahl, 0);
    QVERIFY(e.fehler.startsWith(QStringLiteral("Die Exportdatei \"")));
    QVERIFY2(e.fehler.contains(QStringLiteral("konnte nicht angelegt werden")), qPrintable(e.fehler));
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE exportiert IS NOT NULL"), 1);
    QCOMPARE(zahl("SELECT exportdateinummer FROM einstellungen"), 7);
    QVERIFY(!QFile::exists(e.datei));
  }

  // The other parts of a split tour get date and time, the tour itself the date alone; a
  // "family" of one stamps only itself. A part stamped so is not exported again later.
  void gesplitteteFamilie() {
    QVERIFY(m_db->sqlLaden("UPDATE fuehrungen SET gesplittetvon = 1 WHERE zaehler IN (1, 3, 5);"
                           "UPDATE fuehrungen SET zahlungsart = 'Rechnung' WHERE zaehler = 3;"
                           "UPDATE fuehrungen SET gesplittetvon = 2 WHERE zaehler = 2;"));
    const TRechnungslaufergebnis e = Rechnungslaufausfuehren(m_d->Connection, {1, 2, 3}, true);
    QCOMPARE(e.fuehrungen, (QList<int>{1, 2}));
    QCOMPARE(wert("SELECT exportiert FROM fuehrungen WHERE zaehler = 1").toDateTime(), QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
    QCOMPARE(wert("SELECT exportiert FROM fuehrungen WHERE zaehler = 3").toDateTime(), QDateTime(QDate(2026, 12, 10), QTime(9, 30, 15)));
    QCOMPARE(wert("SELECT exportiert FROM fuehrungen WHERE zaehler = 5").toDateTime(), QDateTime(QDate(2026, 12, 10), QTime(9, 30, 15)));
    QCOMPARE(wert("SELECT exportiert FROM fuehrungen WHERE zaehler = 2").toDateTime(), QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
  }

  // Workstation B invoices booking C-15; workstation A splits its tour afterwards, or while B's
  // run goes (its tours claimed, not yet stamped). The new parts go to accounting with the
  // booking: A's next run exports nothing, and "Lauf stornieren" over the day opens the tour
  // with all its parts, which the run after it exports once.
  void teilEinerAbgerechnetenFuehrung_data() {
    QTest::addColumn<bool>("waehrend");  // A splits while B's run goes
    QTest::addColumn<bool>("familie");   // C-15 was split before: 15 and 16; A splits 16
    QTest::addColumn<QTime>("stempel");  // the new parts' stamp on the run's day
    QTest::newRow("danach") << false << false << QTime(0, 0);
    QTest::newRow("danach, Teil einer Familie") << false << true << QTime(9, 30, 15);
    QTest::newRow("während des Laufs") << true << false << QTime(9, 30, 15);
  }
  void teilEinerAbgerechnetenFuehrung() {
    QFETCH(bool, waehrend);
    QFETCH(bool, familie);
    QFETCH(QTime, stempel);
    QVERIFY(m_db->sqlLaden(QStringLiteral(
        "INSERT INTO fuehrungen (zaehler, von, bis, gruppennr, themennr, teilnehmerzahl, zuzahlendeteilnehmer, teilnehmerermaessigt, "
        "preis, zahlungsart, bestaetigt, nichterschienen, herkunft, buchungsnr, gesplittetvon) VALUES "
        "(15, '2026-10-15 10:00', '2026-10-15 11:00', 123, 1, 16, 16, 0, 6, 'Rechnung', 1, 0, 1, 'C-15', %1)%2;")
                               .arg(familie ? "15" : "NULL",
                                    familie ? ", (16, '2026-10-15 10:00', '2026-10-15 11:00', 123, 1, 16, 16, 0, 6, 'Rechnung', 1, 0, "
                                              "1, 'C-15', 15)"
                                            : "")));
    const auto tag = [this] {
      QList<int> l;
      for (const TDatensatz &z : m_d->Connection.zeilen("SELECT zaehler FROM fuehrungen WHERE von >= '2026-10-15' "
                                                        "AND von < '2026-10-16' ORDER BY zaehler"))
        l << z.alsInt("zaehler");
      return l;
    };
    const auto buchungen = [](const QString &datei) {
      int n = 0;
      for (const QByteArray &zeile : lesen(datei).split('\n'))
        n += zeile.startsWith("1|") && zeile.contains("|15.10.2026|");
      return n;
    };
    TVerbindung b;
    QVERIFY(b.verbinden(m_db->daten()));
    const int geteilt = familie ? 16 : 15;
    QList<int> neu;
    bool gesplittet = false;
    const auto splitten = [&] {
      gesplittet = Fuehrungaufsplitten(
          m_d->Connection, geteilt,
          [](TSplittwahl &w) {
            w.teile = 3;
            return true;
          },
          FuehrungsvorgabenausKonfig(m_d->Connection), &neu);
    };
    if (waehrend)
      TVerbindung::beobachterSetzen([&](TVerbindung &wer, const QString &sql) {
        if (&wer == &b && !gesplittet && sql.startsWith("UPDATE exportlaeufe SET buchungen"))
          splitten();
      });
    const TRechnungslaufergebnis lauf = Rechnungslaufausfuehren(b, tag(), true);
    TVerbindung::beobachterSetzen({});
    QVERIFY2(lauf.ok, qPrintable(lauf.fehler));
    QCOMPARE(lauf.anzahl, 1);
    QCOMPARE(buchungen(lauf.datei), 1);
    if (!waehrend)
      splitten();
    QVERIFY(gesplittet);
    QCOMPARE(neu.size(), 2);
    for (int teil : neu)
      QCOMPARE(wert(QStringLiteral("SELECT exportiert FROM fuehrungen WHERE zaehler = %1").arg(teil)).toDateTime(),
               QDateTime(QDate(2026, 12, 10), stempel));
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE buchungsnr = 'C-15' AND (exportiert IS NULL OR exportlauf IS NOT NULL)"), 0);

    // A's next run over the day: nothing left to export.
    QSet<int> offen;
    for (int f : tag())
      if (wert(QStringLiteral("SELECT exportiert FROM fuehrungen WHERE zaehler = %1").arg(f)).isNull())
        offen << f;
    const TRechnungslaufergebnis wieder = Rechnungslaufausfuehren(m_d->Connection, tag(), true, nullptr, offen);
    QVERIFY2(wieder.ok, qPrintable(wieder.fehler));
    QCOMPARE(Rechnungslaufmeldung(wieder.anzahl, wieder.anderswo), QStringLiteral("Es wurden 0 Rechnungen exportiert."));
    QCOMPARE(buchungen(wieder.datei), 0);

    // "Lauf stornieren" at B opens every part of the day; the next run exports the booking once.
    QVERIFY(Rechnungslaufstornieren(b, tag()));
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE buchungsnr = 'C-15' AND exportiert IS NULL"), familie ? 4 : 3);
    const TRechnungslaufergebnis neuerLauf = Rechnungslaufausfuehren(m_d->Connection, tag(), true);
    QCOMPARE(neuerLauf.anzahl, 1);
    QCOMPARE(buchungen(neuerLauf.datei), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE buchungsnr = 'C-15' AND exportiert IS NULL"), 0);
  }

  void preiseNeuBerechnen() {
    QVERIFY(m_db->sqlLaden("UPDATE fuehrungen SET subthema = 0, ermaessigt = 0 WHERE zaehler = 1;"
                           "UPDATE fuehrungen SET subthema = NULL, ermaessigt = 1 WHERE zaehler = 2;"
                           "UPDATE fuehrungen SET subthema = 5, ermaessigt = 1 WHERE zaehler = 3;"
                           "UPDATE fuehrungen SET subthema = 5, ermaessigt = 0 WHERE zaehler = 4;"
                           "UPDATE fuehrungen SET themennr = 99, preis = 12.5 WHERE zaehler = 5;"));
    QVERIFY(Preiseneuberechnen(m_d->Connection, {1, 2, 3, 4, 5}));
    QCOMPARE(wert("SELECT GROUP_CONCAT(preis ORDER BY zaehler) FROM fuehrungen WHERE zaehler <= 5").toString(),
             QStringLiteral("7.00,5.00,8.00,9.00,12.50"));
  }


  // Without nurdatei each exported tour gets its invoice from its origin's template, the
  // no-show the cancellation template; a tour whose origin has none gets only its booking.
  void rechnungenAusVorlagen() {
    const QString vorlagen = m_ordner.filePath(QStringLiteral("vorlagen"));
    QVERIFY(QDir().mkpath(vorlagen));
    QVERIFY(Vorlagenbau::docx(vorlagen + "/Rechnung.docx", {Vorlagenbau::lauf("RECHNUNG")}));
    QVERIFY(Vorlagenbau::docx(vorlagen + "/Ausfall.docx", {Vorlagenbau::lauf("AUSFALL")}));
    QVERIFY(m_db->sqlLaden(QStringLiteral("UPDATE herkunft SET rechnungsdatei = '%1/Rechnung.docx', rechnungsausfalldatei = '%1/Ausfall.docx';"
                                          "INSERT INTO herkunft (zaehler, herkunft) VALUES (2, 'Ohne Vorlage');"
                                          "UPDATE fuehrungen SET herkunft = 2 WHERE zaehler = 2;")
                               .arg(vorlagen)));
    Konfig.wordformularspeicherpfad = m_ordner.filePath(QStringLiteral("dokumente"));
    QVERIFY(QDir().mkpath(Konfig.wordformularspeicherpfad));
    QStringList geoeffnet;
    Desktopoeffnersetzen([&geoeffnet](const QUrl &u) {
      geoeffnet << u.toLocalFile();
      return true;
    });
    const TRechnungslaufergebnis e = Rechnungslaufausfuehren(m_d->Connection, alle(), false);
    Desktopoeffnersetzen({});
    QCOMPARE(e.fuehrungen, (QList<int>{1, 2, 4}));
    QCOMPARE(geoeffnet.size(), 2);
    QStringList texte;
    for (const QString &datei : geoeffnet) {
      TTextdokument d;
      QVERIFY2(d.laden(datei), qPrintable(datei));
      texte << d.klartext().trimmed();
    }
    QCOMPARE(texte, QStringList({"RECHNUNG", "AUSFALL"}));
  }

  // Two workstations at the same moment over the same tours: every tour lands in exactly
  // one file, every file has its own number.
  void zweiProzesse() {
    QVERIFY(m_db->sqlLaden("DELETE FROM fuehrungen; DELETE FROM gruppenrechnungsadressen;"));
    QStringList sql;
    QStringList schluessel;
    for (int i = 1; i <= 300; ++i) {
      sql << QStringLiteral("(%1, '2026-05-03 10:00', %1, 1, 2, 2, 0, 6, 'Rechnung', 1, 0, 1)").arg(i);
      schluessel << QString::number(i);
    }
    QVERIFY(m_db->sqlLaden("INSERT INTO fuehrungen (zaehler, von, gruppennr, themennr, teilnehmerzahl, zuzahlendeteilnehmer, "
                           "teilnehmerermaessigt, preis, zahlungsart, bestaetigt, nichterschienen, herkunft) VALUES " +
                           sql.join(QLatin1Char(',')) + QLatin1Char(';')));
    const QString ordner = m_ordner.filePath(QStringLiteral("export"));
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 1500;
    const TVerbindungsdaten &d = m_db->daten();
    const QString auftrag = QStringList{d.server, d.benutzer, d.datenbank, ordner, schluessel.join(QLatin1Char(',')),
                                        QString::number(start)}
                                .join(QLatin1Char('|'));
    QList<QProcess *> prozesse;
    for (int i = 0; i < 2; ++i) {
      auto *p = new QProcess(this);
      QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
      umgebung.insert(QStringLiteral("VELMOR_RECHNUNGSLAUF_KIND"), auftrag);
      p->setProcessEnvironment(umgebung);
      p->start(QCoreApplication::applicationFilePath(), {});
      prozesse << p;
    }
    QStringList dateien;
    for (QProcess *p : prozesse) {
      QVERIFY(p->waitForFinished(60000));
      QCOMPARE(p->exitCode(), 0);
      dateien << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
    }
    QVERIFY(dateien[0] != dateien[1]);
    // Each tour's booking once: the groups of the records carry the tour's key here.
    QMap<QByteArray, int> gebucht;
    QList<int> jeDatei;
    for (const QString &datei : dateien) {
      int n = 0;
      for (const QByteArray &zeile : lesen(datei).split('\n'))
        if (zeile.startsWith("1|")) {
          ++gebucht[zeile.split('|').value(10)];
          ++n;
        }
      jeDatei << n;
    }
    qInfo() << "Buchungen je Datei:" << jeDatei;
    QCOMPARE(gebucht.size(), 300);
    for (auto it = gebucht.cbegin(); it != gebucht.cend(); ++it)
      QVERIFY2(it.value() == 1, it.key().constData());
    QCOMPARE(zahl("SELECT COUNT(*) FROM fuehrungen WHERE exportiert IS NULL"), 0);
    const int naechste = zahl("SELECT exportdateinummer FROM einstellungen");
    QVERIFY(naechste == 2 || naechste == 3);
  }
};

int main(int argc, char **argv) {
  const QString auftrag = qEnvironmentVariable("VELMOR_RECHNUNGSLAUF_KIND");
  if (!auftrag.isEmpty()) {
    QCoreApplication app(argc, argv);
    return kindLauf(auftrag);
  }
  QApplication app(argc, argv);
  TstRechnungslauf t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_rechnungslauf.moc"
