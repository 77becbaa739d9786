/*
 * Tests the print forms of Tdruckformulare against a shared test database. fuellen loads tours,
 * room bookings, print rows and one address into the module. Each test then checks a form's PDF
 * text, line positions and page fingerprints against a stored file, a built TBericht, computed
 * user values, a drawn gradient or an on-screen preview. initTestCase loads the SQL fixture once
 * and connects m_d. init points the document configuration at a temporary folder, sets the
 * age-structure field name and pins the clock, and cleanup releases it again.
 */
#include "Bildschirmfoto.h"
#include "Dokumentdaten.h"
#include "Dokumentpruefung.h"
#include "Vergleichsdatei.h"
#include "components/Platzhalter.h"
#include "components/druckformulareunit.h"

#include <QPainter>
#include <QPrintPreviewWidget>
#include <QtTest>

using F = Tdruckformulare::Formular;
// Lets the Formular enum serve as a QTest data column and as a QFETCH target.
Q_DECLARE_METATYPE(Tdruckformulare::Formular)

class TstDruckformulare : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  // The program's own database object, connected to the test database that m_db provides.
  std::unique_ptr<TDatenbank> m_d;
  // Holds the documents and the written PDFs; it is removed along with the test object.
  QTemporaryDir m_ordner;

  // The module with the tours 42, 43 and 44 as the tour list shows them, room booking 1, two day-list rows and address 11.
  void fuellen(Tdruckformulare &d) {
    // Each tour is loaded as the tour list row shows it.
    for (int f : {42, 43, 44})
      d.Fuehrungen << *Fuehrungslistenzeile(m_d->Connection, f);
    TRaumbelegungsfilter rf;
    rf.beginn = QDate(2024, 3, 1);
    rf.ende = QDate(2024, 3, 31);
    rf.nichtverfuegbareraeumeanzeigen = true;
    // RaumbelegungenSQL returns the statement and its bound values for the filter, here the whole
    // of March with unavailable rooms included.
    const TAnweisung a = m_d->RaumbelegungenSQL(rf);
    d.Raumbelegungen = m_d->Connection.zeilen(a.sql, a.werte);
    d.Druckzeilen = m_d->Connection.zeilen("SELECT * FROM druck ORDER BY beginn");
    // value(0) gives an empty record if there is no address 11.
    d.Gruppe = m_d->Connection.zeilen("SELECT * FROM gruppen WHERE zaehler = 11").value(0);
  }

private slots:
  void initTestCase() {
    // Every message is answered Ok so that no dialog waits for input.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    m_db = std::make_unique<Testdatenbank>();
    if (!m_db->bereit())
      return;
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Dokumentdatensql())));
    // Two print rows: a tour with all six fields filled, and an activity whose fields are NULL.
    // fuellen's ORDER BY beginn puts the tour first.
    QVERIFY(m_db->sqlLaden("INSERT INTO druck (beginn, ende, name, art, feld1, feld2, feld3, feld4, feld5, feld6) VALUES "
                           "('2024-03-05 10:00', '2024-03-05 11:30', 'Schule am See', 'Führung', 'Vidora', 'Rundgang', '25', "
                           "'Bitte pünktlich', '112,50', 'Rechnung'), "
                           "('2024-03-05 14:00', '2024-03-05 15:00', 'Lesekreis', 'Aktivität', NULL, NULL, NULL, NULL, NULL, NULL);"));
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));
  }
  void init() {
    TESTDATENBANK(*m_db);
    Dokumentkonfigsetzen(m_ordner.filePath("dokumente"), m_ordner.path());
    Konfig.FuehrungAltersstrukturFeldname = QStringLiteral("Klassenstufe");
    // A fixed clock keeps the printed date in the expected texts independent of the day the test
    // runs.
    Uhr::setzen(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
  }
  // An empty QDateTime releases the fixed clock.
  void cleanup() { Uhr::setzen({}); }

  // Every designed report as a PDF with its German texts.
  void alsPdf_data() {
    QTest::addColumn<Tdruckformulare::Formular>("formular");
    QTest::addColumn<QStringList>("texte");
    QTest::newRow("Adressblatt") << F::Gruppenmaske
                                 << QStringList{"Adressenstammdaten", "private Daten", "Dr.", "Hauptstr. 5", "01234 Dresden",
                                                "dienstliche Kommunikation", "Bemerkungen"};
    QTest::newRow("Angebotsliste") << F::Angeboteliste
                                   << QStringList{"Übersicht März", "Seite: 1", "01.03.2024", "Gruppenname", "Unterschrift",
                                                  "Di, 05.03.2024, 10:00", "Klasse 7b", "Vidora, Rezor", "Dr. Müller"};
    QTest::newRow("Kassenliste") << F::Kassenliste << QStringList{"Preis", "Subthema", "112,50", "Stadtmauer", "bis 11:30", "Rechnung"};
    QTest::newRow("Kassenliste hoch") << F::Kassenliste2 << QStringList{"Bemerkungen", "Bitte pünktlich & leise", "Reisegruppe"};
    QTest::newRow("Begleitungen") << F::Begleitungen
                                  << QStringList{"01", "02", "03", "von:", "05.03.2024, Di, Kw 10", "10:00 Uhr", "bis:", "11:30 Uhr",
                                                 "Seestraße 1, 14467 Potsdam", "Telefonnr.: 0331 12345", "Handy: 0171 999",
                                                 "Teilnehmer:", "Abteilung:", "Bildung", "Lindenweg 3", "10115 Berlin", "Straße:"};
    QTest::newRow("Begleitungen 2") << F::Begleitungen2 << QStringList{"erm.", "Zahlungsart", "Kinderführung"};
    QTest::newRow("Tagesliste") << F::Tagesliste
                                << QStringList{"Datum, von", "Referent", "Kosten", "Zahlung", "Lesekreis", "Bitte pünktlich", "112,50"};
    QTest::newRow("Tagesliste 2") << F::Tagesliste2
                                  << QStringList{"Seite 1 von 1", "Klassenstufe", "12-14 Jahre", "ReferentIn", "Schule am See &",
                                                 "Smith, Jane", "stor.", "4,50"};
    QTest::newRow("Raumbelegungsliste") << F::Raumbelegungsliste << QStringList{"Raumbezeichnung", "Raumnr.", "Seminarraum", "S1", "Stuhlkreis", "12:00"};
    QTest::newRow("Raumdetails") << F::Raumdetails
                                 << QStringList{"Vaeranstaltungsart:", "Workshop", "Caterer:", "Café Hof", "Herr Schulz", "Stuhlkreis"};
  }
  void alsPdf() {
    WERKZEUG("pdftotext");
    QFETCH(Tdruckformulare::Formular, formular);
    QFETCH(QStringList, texte);
    Tdruckformulare d;
    fuellen(d);
    // Each form gets its own file name, so data rows do not overwrite each other.
    const QString datei = m_ordner.filePath(QString("formular%1.pdf").arg(int(formular)));
    QString fehler;
    // On failure pdfSchreiben's error text becomes the test message.
    QVERIFY2(d.pdfSchreiben(formular, QStringLiteral("Übersicht März"), datei, false, &fehler), qPrintable(fehler));
    const QString text = Dokumentpruefung::pdfText(datei);
    for (const QString &t : texte)
      QVERIFY2(text.contains(t), qPrintable(t + "\n---\n" + text));
  }

  // Every line the pages show, with its place, and a fingerprint of each page's picture, as
  // tests/components/druckformulare-seiten.txt holds them: how memos are measured and drawn must
  // not move a word, wrap or cut a line elsewhere or break a page elsewhere. The lists get enough
  // tours for a second page.
  void seitenWieVorher() {
    WERKZEUG("pdftotext");
    QStringList ist;
    // mal is how many copies of the tour list a form gets; 12 pushes the two long lists onto a
    // second page.
    for (const auto &[formular, mal] : {std::pair{F::Gruppenmaske, 1}, {F::Angeboteliste, 12}, {F::Kassenliste, 1}, {F::Kassenliste2, 1},
                                        {F::Begleitungen, 2}, {F::Begleitungen2, 1}, {F::Tagesliste, 1}, {F::Tagesliste2, 12},
                                        {F::Raumbelegungsliste, 1}, {F::Raumdetails, 1}}) {
      Tdruckformulare d;
      fuellen(d);
      const QList<TDatensatz> touren = d.Fuehrungen;
      // Appends the original three tours mal − 1 times, so mal = 12 yields 36 tours.
      for (int i = 1; i < mal; ++i)
        d.Fuehrungen << touren;
      // With VELMOR_BILDER the PDFs stay there for a look at the pages.
      const QString ordner = qEnvironmentVariable("VELMOR_BILDER", m_ordner.path());
      QVERIFY(QDir().mkpath(ordner));
      const QString datei = QDir(ordner).filePath(QString("seiten%1.pdf").arg(int(formular)));
      QString fehler;
      // The heading is too long for its memo: the part beyond it is cut off.
      const QString titel = QStringLiteral("Übersicht März für die Abteilung Bildung und Vermittlung, Besucherdienst, mit allen Führungen, "
                                           "Workshops und Veranstaltungen des Monats\rzweite Zeile");
      QVERIFY2(d.pdfSchreiben(formular, titel, datei, false, &fehler), qPrintable(fehler));
      // A header line per form keeps the stored file readable and shows where a difference starts.
      ist << QStringLiteral("== Formular %1").arg(int(formular)) << Dokumentpruefung::pdfZeilen(datei);
      // Frames, lines, shading and what is cut off, page by page.
      int seite = 0;
      for (const QString &bild : Dokumentpruefung::pdfSeitenbilder(datei, 40))
        ist << QStringLiteral("Seite %1 Bild %2").arg(++seite).arg(bild);
    }
    // wieInDerDatei returns an empty string when every line matches the stored file, and otherwise
    // the difference.
    const QString unterschied = wieInDerDatei(ist, QStringLiteral("tests/components/druckformulare-seiten.txt"));
    QVERIFY2(unterschied.isEmpty(), qPrintable(unterschied));
  }

  // With the current-record flag one block; without, one block per tour.
  void nurAktuellerDatensatz() {
    Tdruckformulare d;
    fuellen(d);
    // With the flag set, only one record is built, and its first memo holds the running number 01.
    d.aktuelleFuehrung = 1;
    TBericht b;
    d.aufbauen(b, F::Begleitungen, true);
    QCOMPARE(b.datensaetze, 1);
    QVERIFY(b.datenband(0).memos.first().text == QStringLiteral("01"));
    TBericht alle;
    d.aufbauen(alle, F::Begleitungen, false);
    QCOMPARE(alle.datensaetze, 3);
    QCOMPARE(alle.datenband(2).memos.first().text, QStringLiteral("03"));
    TBericht hoch;
    // With the third argument left out, the upright cash list is built in portrait, while the
    // companion list lies in landscape.
    d.aufbauen(hoch, F::Kassenliste2);
    QCOMPARE(hoch.seite.orientation(), QPageLayout::Portrait);
    QCOMPARE(alle.seite.orientation(), QPageLayout::Landscape);
  }

  void benutzerwerte() {
    Tdruckformulare d;
    d.ueberschrift = QStringLiteral("Titel");
    TDatensatz z;
    z.setzen("von", QDateTime(QDate(2024, 1, 9), QTime(9, 5)));
    z.setzen("bis", QDateTime(QDate(2024, 1, 9), QTime(10, 30)));
    z.setzen("gruppennr", 10);
    z.setzen("institution", 1);
    z.setzen("organisation", "Museum");
    z.setzen("strassedienst", "Amt 1");
    z.setzen("plzdienst", "12345");
    z.setzen("ortdienst", "Burg");
    z.setzen("teldienst", "030 1");
    z.setzen("strasse", "Privatweg");
    z.setzen("guidenr", 2);
    // The record number 7 is shown zero-padded as "07".
    TBenutzerwerte w = d.Benutzerwerte(z, 7);
    QCOMPARE(w.datensatz, QStringLiteral("07"));
    QCOMPARE(w.beginn, QStringLiteral("09.01.2024, Di, Kw 2"));
    QCOMPARE(w.beginnzeit, QStringLiteral("09:05 Uhr"));
    // ende holds only bis's time, while endezeit adds " Uhr".
    QCOMPARE(w.ende, QStringLiteral("10:30"));
    QCOMPARE(w.endezeit, QStringLiteral("10:30 Uhr"));
    // With institution set, the business street, postal code and town are joined as "street, code
    // town".
    QCOMPARE(w.adresse, QStringLiteral("Amt 1, 12345 Burg"));
    QCOMPARE(w.telefon, QStringLiteral("Telefonnr.: 030 1"));
    QCOMPARE(w.wert("gruppennameorga"), QStringLiteral("Museum"));
    // wert's lookup is case-sensitive: "Titel" is unknown, while "titel" yields the heading.
    QCOMPARE(w.wert("Titel"), QString());
    QCOMPARE(w.wert("titel"), QStringLiteral("Titel"));
    // The guide's town comes from guide 2 in the test data; an unknown guide (99, below) leaves it
    // empty.
    QCOMPARE(w.guideort, QStringLiteral("10115 Berlin"));
    QCOMPARE(w.Altersstrukturfeldname, QStringLiteral("Klassenstufe"));
    // Without institution, the private street, postal code and town are used, and the group name
    // becomes "name, first name".
    z.setzen("institution", 0);
    z.setzen("name", "Muster");
    z.setzen("vorname", "Erika");
    z.setzen("plz", "1");
    z.setzen("ort", "Dorf");
    z.setzen("guidenr", 99);
    w = d.Benutzerwerte(z, 1);
    QCOMPARE(w.adresse, QStringLiteral("Privatweg, 1 Dorf"));
    QCOMPARE(w.GruppenNameOrga, QStringLiteral("Muster, Erika"));
    QCOMPARE(w.guideort, QString());
  }

  void farbverlauf() {
    QImage bild(20, 70, QImage::Format_RGB32);
    // A black background shows which pixels the gradient left untouched.
    bild.fill(Qt::black);
    {
      QPainter p(&bild);
      // Shades from the first colour at the top row to the second at the bottom row; the right
      // edge column stays unpainted.
      Farbverlaufzeichnen(p, QColor(200, 0, 100), QColor(255, 255, 255), QRect(QPoint(2, 40), QPoint(12, 60)));
      Farbverlaufzeichnen(p, QColor(10, 20, 30), QColor(255, 255, 255), QRect(QPoint(2, 10), QPoint(12, 10)));
      // A rectangle whose bottom lies above its top draws nothing.
      Farbverlaufzeichnen(p, Qt::red, Qt::red, QRect(QPoint(2, 30), QPoint(12, 20)));
    }
    QCOMPARE(QColor(bild.pixel(2, 40)), QColor(200, 0, 100));
    QCOMPARE(QColor(bild.pixel(11, 60)), QColor(255, 255, 255));
    // Line 50 lies half-way: 227.5 rounds to the even 228, 127.5 to 128, 177.5 to 178.
    QCOMPARE(QColor(bild.pixel(5, 50)), QColor(228, 128, 178));
    QCOMPARE(QColor(bild.pixel(12, 50)), QColor(Qt::black));   // the right edge is left out
    QCOMPARE(QColor(bild.pixel(5, 61)), QColor(Qt::black));
    QCOMPARE(QColor(bild.pixel(5, 10)), QColor(10, 20, 30));   // one line: the start colour
    QCOMPARE(QColor(bild.pixel(5, 25)), QColor(Qt::black));    // bottom above top: nothing
  }

  // Two previews as the user sees them.
  void vorschau_data() {
    QTest::addColumn<Tdruckformulare::Formular>("formular");
    QTest::addColumn<QString>("name");
    QTest::newRow("Begleitungen") << F::Begleitungen << "vorschau_begleitungen";
    QTest::newRow("Tagesliste 2") << F::Tagesliste2 << "vorschau_tagesliste2";
  }
  void vorschau() {
    QFETCH(Tdruckformulare::Formular, formular);
    QFETCH(QString, name);
    Tdruckformulare d;
    fuellen(d);
    d.ueberschrift = QStringLiteral("Angebot (Nr.: 000042)");
    // The preview builds its report through the lambda, which captures d and formular by
    // reference, so both must outlive v.
    TFormularvorschau v([&](TBericht &b) { d.aufbauen(b, formular); }, d.ueberschrift);
    v.show();
    v.Vorschau->fitToWidth();
    // Gives the preview time to lay out and paint before its pages are counted and its picture
    // saved.
    QTest::qWait(200);
    QCOMPARE(v.seiten(), 1);
    QVERIFY(bildSpeichern(&v, name));
  }
};

// QTEST_MAIN creates a full widget application, which the shown preview needs.
QTEST_MAIN(TstDruckformulare)
#include "tst_druckformulare.moc"
