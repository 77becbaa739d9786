#include "Besitzerdatei.h"
#include "Bildschirmfoto.h"
#include "Dokumentdaten.h"
#include "Fremdsitzung.h"
#include "Modaldialog.h"
#include "Verbindungsschnitt.h"
#include "components/Exporte.h"
#include "core/Adresssuche.h"
#include "core/Zeilenloeschen.h"
#include "platform/Excelmappe.h"
#include "platform/Fortschritt.h"
#include "platform/LibreOffice.h"
#include "platform/Tabelle.h"
#include "platform/Tabellendatei.h"
#include "platform/Uhr.h"
#include "platform/Ziparchiv.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

class TstExporte : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_d;
  QTemporaryDir m_ordner;
  QStringList m_meldungen;

  QList<TDatensatz> adressen(const QString &bedingung) {
    return m_d->Connection.zeilen("SELECT * FROM gruppen WHERE " + bedingung + " ORDER BY zaehler");
  }
  static QByteArray lesen(const QString &datei) {
    QFile f(datei);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // An import workbook: a header row and two addresses.
  QString importmappe() {
    const QString datei = m_ordner.filePath("import.xlsx");
    TExcelMappe m(datei);
    const QList<QStringList> zeilen{{"Name", "Vorname", "egal", "PLZ", "Geburtstag", "Institution"},
                                    {"Özdemir", "Ayşe", "x", "01234", "05.03.1980", "ja"},
                                    {"Berg", "Lena", "y", "10115", "", "nein"}};
    for (int r = 0; r < zeilen.size(); ++r)
      for (int c = 0; c < zeilen[r].size(); ++c)
        m.text(r, c, zeilen[r][c]);
    m.speichern();
    return datei;
  }
  // A workbook of n institutions (organisation, street, postal code, town, "ja"); the row
  // falsch (from 1, after the header) holds a creator's number no column takes.
  QString institutionenmappe(int n, int falsch = -1) {
    const QString datei = m_ordner.filePath("institutionen.xlsx");
    TExcelMappe m(datei);
    for (int r = 1; r <= n; ++r) {
      m.text(r, 0, QString("Schule %1").arg(r));
      m.text(r, 1, QString("Hauptstr. %1").arg(r));
      m.text(r, 2, "10115");
      m.text(r, 3, "Berlin");
      m.text(r, 4, "ja");
      m.text(r, 5, r == falsch ? "99999999999" : "1");
    }
    m.speichern();
    return datei;
  }
  // The import window over a workbook of n institutions (row `falsch` with a value too large
  // for the last column), its columns assigned.
  void institutionenImport(TImportspaltenwahl &d, int n, int falsch = -1) {
    d.Tabelle = &m_d->Gruppen;
    d.excelfilename = institutionenmappe(n, falsch);
    QVERIFY(d.fuellen());
    QStringList felder{"organisation", "strassedienst", "plzdienst", "ortdienst", "institution"};
    if (falsch > 0)
      felder << "tabuersteller";
    zuordnen(d, felder);
  }
  // Addresses of an earlier import go as the program deletes them: their search pieces, and the
  // marks of those still waiting for them, with them.
  void adressenLoeschen(const QString &bedingung) {
    QVERIFY(Adresssuchenachtragenabschliessen());
    QList<int> k;
    for (const TDatensatz &z : adressen(bedingung))
      k << z.alsInt("zaehler");
    QVERIFY(Zeilenloeschenwiejetzt(m_d->Connection, QStringLiteral("gruppen"), k).ok);
  }
  int anzahl(const QString &tabelle) { return m_d->Connection.einzelwert("SELECT COUNT(*) FROM " + tabelle).toInt(); }
  static void zuordnen(TImportspaltenwahl &d, const QStringList &felder) {
    for (const QString &f : felder) {
      const auto treffer = d.vorhandeneSpalten->findItems(f, Qt::MatchExactly);
      QVERIFY2(!treffer.isEmpty(), qPrintable(f));
      d.vorhandeneSpalten->setCurrentItem(treffer.first());
      d.uebernehmen();
    }
  }

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      m_meldungen << a.text;
      return Antwort::Ok;
    });
    m_db = std::make_unique<Testdatenbank>();
    if (!m_db->bereit())
      return;
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Dokumentdatensql())));
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));
    QVERIFY(m_d->Gruppen.oeffnen());
  }
  void init() {
    m_meldungen.clear();
    Dokumentkonfigsetzen(m_ordner.filePath("dokumente"), m_ordner.path());
  }

  void zelladressen_data() {
    QTest::addColumn<int>("zeile");
    QTest::addColumn<int>("spalte");
    QTest::addColumn<QString>("adresse");
    QTest::newRow("A1") << 1 << 1 << "A1";
    QTest::newRow("Z5") << 5 << 26 << "Z5";
    QTest::newRow("AA2") << 2 << 27 << "AA2";
    QTest::newRow("AZ2") << 2 << 52 << "AZ2";
    QTest::newRow("BA3") << 3 << 53 << "BA3";
    QTest::newRow("ZZ1") << 1 << 702 << "ZZ1";
  }
  void zelladressen() {
    QFETCH(int, zeile);
    QFETCH(int, spalte);
    QFETCH(QString, adresse);
    QCOMPARE(Zelladressebilden(zeile, spalte), adresse);
  }

  // The minimal .xls byte for byte: start record, text cells in Windows-1252, end record.
  void xlsDatei() {
    TESTDATENBANK(*m_db);
    const QString datei = m_ordner.filePath("adressen.xls");
    QVERIFY(Adressenexportieren(adressen("zaehler = 11"), datei, false));
    QVERIFY(besitzerAllein(datei));
    const QByteArray b = lesen(datei);
    QCOMPARE(b.left(12), QByteArray::fromHex("090808000000100000000000"));
    QCOMPARE(b.mid(12, 4 + 14), QByteArray::fromHex("04020e00000000000000") + QByteArray::fromHex("0600") + "Anrede");
    // "Müller" in row 2, column 2: ü as one byte 0xFC.
    QVERIFY(b.contains(QByteArray::fromHex("04020e000100010000000600") + "M\xfcller"));
    // The postal code keeps its leading zero as text: '01234.
    QVERIFY(b.contains(QByteArray::fromHex("04020e000100080000000600") + "'01234"));
    QCOMPARE(b.right(4), QByteArray::fromHex("0a000000"));

    // No rows: start and end record only.
    QVERIFY(Adressenexportieren({}, datei, true));
    QCOMPARE(lesen(datei), QByteArray::fromHex("090808000000100000000000") + QByteArray::fromHex("0a000000"));
  }

  void adressentabelle() {
    TESTDATENBANK(*m_db);
    const TWertetabelle t = Adressentabelle(adressen("zaehler IN (10, 11)"), true, false);
    QCOMPARE(t.size(), 3);
    QCOMPARE(t[0].size(), 17);
    QCOMPARE(t[0][11], QStringLiteral("Telefon priv."));
    // An institution with only a business address exports that one.
    QCOMPARE(t[1].mid(7, 4), QStringList({"Seestraße 1", "'14467", "Potsdam", ""}));
    QCOMPARE(t[2].mid(7, 4), QStringList({"Hauptstr. 5", "'01234", "Dresden", "hans.mueller@schule.example"}));
    QCOMPARE(Adressentabelle(adressen("zaehler = 11"), true, true)[0][11], QStringLiteral("telefon"));
    QCOMPARE(Adressentabelle(adressen("zaehler = 11"), false, true)[1][8], QStringLiteral("01234"));
  }

  // The placeholder export as a workbook: names in the first row, one row per address, line breaks kept.
  void platzhalterexport() {
    TESTDATENBANK(*m_db);
    Konfig.excelviaole = true;
    QCOMPARE(Exportdateiendung(), QStringLiteral("xlsx"));
    const QString datei = m_ordner.filePath("serienbrief.xlsx");
    QVERIFY(Platzhalterexportieren("sqlgruppen", {10, 11}, datei));
    QVERIFY(besitzerAllein(datei));
    const QList<QStringList> zeilen = Tabellendatei::lesen(datei);
    QCOMPARE(zeilen.size(), 3);
    const int briefkopf = int(zeilen[0].indexOf("briefkopf"));
    QVERIFY(briefkopf >= 0);
    QCOMPARE(zeilen[2][briefkopf], QStringLiteral("Herrn\nDr. Hans Müller\nHauptstr. 5\n01234 Dresden\n"));
    QCOMPARE(zeilen[1][zeilen[0].indexOf("organisation")], QStringLiteral("Schule am See & Co"));
    Konfig.excelviaole = false;
  }

  void zuordnungsdialog() {
    TESTDATENBANK(*m_db);
    TImportspaltenwahl d;
    d.Tabelle = &m_d->Gruppen;
    d.fuellen();
    QVERIFY(d.vorhandeneSpalten->findItems("zaehler", Qt::MatchExactly).isEmpty());
    QVERIFY(d.vorhandeneSpalten->findItems("ansprechpartnervon", Qt::MatchExactly).size() == 1);
    zuordnen(d, {"name", "Leerfeld", "Leerfeld", "vorname"});
    QCOMPARE(d.zuordnung(), QStringList({"name", "Leerfeld", "Leerfeld", "vorname"}));
    QCOMPARE(d.zuimportierendeSpalten->item(3)->text(), QStringLiteral("D:vorname"));
    QVERIFY(d.vorhandeneSpalten->findItems("name", Qt::MatchExactly).isEmpty());
    QCOMPARE(d.vorhandeneSpalten->findItems("Leerfeld", Qt::MatchExactly).size(), 1);
    d.zuimportierendeSpalten->setCurrentRow(3);
    d.hoch();
    QCOMPARE(d.zuordnung(), QStringList({"name", "Leerfeld", "vorname", "Leerfeld"}));
    d.zuimportierendeSpalten->setCurrentRow(1);
    d.zurueckgeben();
    d.zuimportierendeSpalten->setCurrentRow(0);
    d.zurueckgeben();
    QCOMPARE(d.zuordnung(), QStringList({"vorname", "Leerfeld"}));
    QCOMPARE(d.zuimportierendeSpalten->item(0)->text(), QStringLiteral("A:vorname"));
    QCOMPARE(d.vorhandeneSpalten->findItems("Leerfeld", Qt::MatchExactly).size(), 1);
    QCOMPARE(d.vorhandeneSpalten->findItems("name", Qt::MatchExactly).size(), 1);
  }

  // Import of .xlsx and, through LibreOffice, of the same workbook as .xls.
  void importieren_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx") << "";
    QTest::newRow("xls") << "xls:MS Excel 97";
  }
  void importieren() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, format);
    QString datei = importmappe();
    if (!format.isEmpty()) {
      if (!LibreOffice::vorhanden())
        QSKIP("LibreOffice ist nicht installiert.");
      QString fehler;
      datei = LibreOffice::konvertieren(datei, format, m_ordner.filePath("xls"), &fehler);
      QVERIFY2(!datei.isEmpty(), qPrintable(fehler));
    }
    adressenLoeschen("zaehler > 100 OR name IN ('Özdemir', 'Berg')");
    const QDateTime jetzt = Wandzeit(QDate(2025, 3, 5), QTime(14, 30));
    Uhr::setzen(jetzt);
    Importdateiwahlsetzen([datei](QWidget *) { return datei; });
    // Another workstation searches for the new addresses before any program wrote their search
    // pieces: just before this program's idle work first touches the pieces, or after the
    // import when that work has not begun yet.
    TDatenbank andere;
    QVERIFY(andere.Connection.verbinden(m_db->daten()));
    bool gesucht = false;
    QStringList nichtGefunden;
    const auto suchen = [&] {
      gesucht = true;
      for (const QString &name : {QStringLiteral("Özdemir"), QStringLiteral("Berg")}) {
        TGruppenfilter f;
        f.allgeminerfilter = name;
        f.webdaten = true;
        bool gefunden = false;
        if (andere.SQLGruppenausfuehren(f))
          for (int r = 0; r < andere.SQLGruppen.anzahl(); ++r)
            gefunden = gefunden || andere.SQLGruppen.wert(r, "name").toString() == name;
        if (!gefunden)
          nichtGefunden << name;
      }
    };
    TVerbindung::beobachterSetzen([&](TVerbindung &v, const QString &sql) {
      if (!gesucht && &v == &m_d->Connection && sql.contains(QLatin1String("gruppentrigramme")))
        suchen();
    });
    const auto beobachterWeg = qScopeGuard([] { TVerbindung::beobachterSetzen({}); });
    beimZeigen<TImportspaltenwahl>([](TImportspaltenwahl *d) {
      zuordnen(*d, {"name", "vorname", "Leerfeld", "plz", "geburtsdatum", "institution"});
      d->OKButton->click();
    });
    QCOMPARE(Excelimportieren(m_d->Gruppen), 2);
    TVerbindung::beobachterSetzen({});
    if (!gesucht)
      suchen();
    QCOMPARE(nichtGefunden, QStringList{});
    QCOMPARE(m_meldungen.value(0), QStringLiteral("2 Datensätze importiert."));
    const QList<TDatensatz> z = adressen("name IN ('Özdemir', 'Berg')");
    QCOMPARE(z.size(), 2);
    QCOMPARE(z[0].alsText("vorname"), QStringLiteral("Ayşe"));
    QCOMPARE(z[0].alsText("plz"), QStringLiteral("01234"));
    QCOMPARE(z[0].alsDatum("geburtsdatum"), QDate(1980, 3, 5));
    QVERIFY(z[0].alsBool("institution"));
    QVERIFY(z[1].istNull("geburtsdatum"));
    QVERIFY(!z[1].alsBool("institution"));
    // Each row as the address editor's save leaves it: its display columns, whom and when it was made by, found by the search.
    QCOMPARE(z[0].alsText("namespalte"), QStringLiteral("Özdemir, Ayşe"));
    QCOMPARE(z[1].alsText("namespalte"), QStringLiteral("Berg, Lena"));
    QCOMPARE(z[1].alsText("briefkopfspalte"), QStringLiteral("\rLena Berg\r\r10115 \r"));
    QCOMPARE(z[1].alsText("telefonspalte"), QStringLiteral("\r\r"));
    for (const TDatensatz &g : z) {
      QCOMPARE(g.alsDatumZeit("angelegtam"), jetzt);
      QCOMPARE(g.alsInt("angelegtvonnutzernr"), Konfig.Benutzernr);
    }
    // Their search pieces follow while the program is idle.
    QVERIFY(Adresssuchenachtragenabschliessen());
    const auto stueck = [&](const TDatensatz &g, const QString &t) {
      return m_d->Connection.einzelwert("SELECT COUNT(*) FROM gruppentrigramme WHERE gruppennr = ? AND trigramm = ?",
                                        {g.alsInt("zaehler"), t.toUtf8()}).toInt();
    };
    QCOMPARE(stueck(z[0], "ayş"), 1);
    QCOMPARE(stueck(z[1], "ber"), 1);
    Uhr::setzen({});
    Importdateiwahlsetzen({});
  }

  // A large import runs under the progress window; its stop imports nothing, however far the import had come.
  void importAbbrechen() {
    TESTDATENBANK(*m_db);
    TImportspaltenwahl d;
    institutionenImport(d, 1200);
    if (QTest::currentTestFailed())
      return;
    const int adressen = anzahl("gruppen"), stuecke = anzahl("gruppentrigramme");
    TFortschritt::schwelleSetzen(100);
    QString gesehen;
    // Stopped once the first rows are written.
    QTimer waechter;
    connect(&waechter, &QTimer::timeout, this, [&] {
      auto *p = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
      if (p && p->value() > 0) {
        gesehen = p->labelText();
        bildSpeichern(p, "importfortschritt");
        p->cancel();
      }
    });
    waechter.start(0);
    d.OKClick();
    waechter.stop();
    TFortschritt::schwelleSetzen(3000);
    QCOMPARE(gesehen, QStringLiteral("Datensätze werden importiert …"));
    QVERIFY(d.abbruch);
    QCOMPARE(m_meldungen, QStringList{"Der Import wurde abgebrochen; es wurde nichts importiert."});
    QCOMPARE(anzahl("gruppen"), adressen);
    QCOMPARE(anzahl("gruppentrigramme"), stuecke);
  }

  // A large import writes its rows step by step; its addresses wait under one set of lists for
  // the whole import (a search reads each set), and one of its last rows is found at once.
  void grosserImportWartetUnterEinerListe() {
    TESTDATENBANK(*m_db);
    TImportspaltenwahl d;
    institutionenImport(d, 1200);
    if (QTest::currentTestFailed())
      return;
    const auto wert = [&](const QString &sql) { return m_d->Connection.einzelwert(sql).toInt(); };
    const int vorher = wert("SELECT COALESCE(MAX(zaehler), 0) FROM gruppen");
    d.OKClick();
    QVERIFY(!d.abbruch);
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppensuchnachtrag"), 1200);
    QCOMPARE(wert("SELECT COUNT(DISTINCT liste) FROM gruppensuchnachtrag"), 1);
    QCOMPARE(wert("SELECT COUNT(DISTINCT liste) FROM gruppensuchnachtragteile"), 1);
    TGruppenfilter f;
    f.allgeminerfilter = QStringLiteral("schule 1150");
    QVERIFY(m_d->SQLGruppenausfuehren(f));
    QCOMPARE(m_d->SQLGruppen.anzahl(), 1);
    QCOMPARE(m_d->SQLGruppen.wert(0, "organisation").toString(), QStringLiteral("Schule 1150"));
    QVERIFY(Adresssuchenachtragenabschliessen());
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppensuchnachtrag"), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM gruppensuchnachtragteile"), 0);
    QVERIFY(m_d->Connection.aendern("DELETE FROM gruppentrigramme WHERE gruppennr > ?", {vorher}) > 0);
    QCOMPARE(m_d->Connection.aendern("DELETE FROM gruppen WHERE zaehler > ?", {vorher}), 1200);
  }

  // A large import cut off before any of its statements: its rows, their marks and their lists
  // are all stored or none of them, and a failure is reported.
  void importSchnittfolge() {
    TESTDATENBANK(*m_db);
    TVerbindung &andere = m_db->verbindung();
    const int vorher = andere.einzelwert("SELECT COALESCE(MAX(zaehler), 0) FROM gruppen").toInt();
    std::unique_ptr<TImportspaltenwahl> d;
    const auto vorbereiten = [&] {
      andere.aendern("DELETE FROM gruppensuchnachtrag");
      andere.aendern("DELETE FROM gruppensuchnachtragteile");
      andere.aendern("DELETE FROM gruppen WHERE zaehler > ?", {vorher});
      d = std::make_unique<TImportspaltenwahl>();
      institutionenImport(*d, 600);
    };
    const auto stand = [&] {
      QStringList s;
      for (const char *sql : {"SELECT COUNT(*) FROM gruppen", "SELECT COUNT(*) FROM gruppensuchnachtrag",
                              "SELECT COUNT(DISTINCT liste) FROM gruppensuchnachtrag",
                              "SELECT COUNT(DISTINCT liste) FROM gruppensuchnachtragteile",
                              "SELECT COALESCE(SUM(anzahl), 0) FROM gruppensuchnachtragteile"})
        s << andere.einzelwert(QString::fromLatin1(sql)).toString();
      return s;
    };
    QStringList nachher;
    Schnittfolgepruefen(m_d->Connection, andere, vorbereiten, [&] { d->OKClick(); }, stand, nachher);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(nachher.mid(1, 3), (QStringList{"600", "1", "1"}));
    d.reset();
    andere.aendern("DELETE FROM gruppensuchnachtrag");
    andere.aendern("DELETE FROM gruppensuchnachtragteile");
    QVERIFY(andere.aendern("DELETE FROM gruppen WHERE zaehler > ?", {vorher}) >= 0);
  }

  // A write the server refuses, after several hundred rows went in: reported, and none of them stays.
  void importSchreibfehler() {
    TESTDATENBANK(*m_db);
    TImportspaltenwahl d;
    institutionenImport(d, 1200, 1100);
    if (QTest::currentTestFailed())
      return;
    const int adressen = anzahl("gruppen"), stuecke = anzahl("gruppentrigramme");
    d.OKClick();
    QVERIFY(d.abbruch);
    QCOMPARE(m_meldungen.size(), 1);
    QVERIFY2(m_meldungen[0].startsWith("Fehlerhafte SQL-Abfrage.\rEs wurde nichts importiert."), qPrintable(m_meldungen[0]));
    QCOMPARE(anzahl("gruppen"), adressen);
    QCOMPARE(anzahl("gruppentrigramme"), stuecke);
  }

  // A large workbook is read under the progress window. Stopped there, no import window opens,
  // nothing is said and nothing imported.
  void grosseMappeMitFortschritt() {
    TESTDATENBANK(*m_db);
    QByteArray zeilen;
    for (int r = 1; r <= 20000; ++r)
      zeilen += "<row><c t=\"inlineStr\"><is><t>Name " + QByteArray::number(r) + "</t></is></c></row>";
    const QString datei = m_ordner.filePath("gross.xlsx");
    QVERIFY(Ziparchiv::kopieren(importmappe(), datei,
                                {{"xl/worksheets/sheet1.xml",
                                  "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                                      zeilen + "</sheetData></worksheet>"}}));
    const int vorher = m_d->Connection.einzelwert("SELECT COUNT(*) FROM gruppen").toInt();
    TFortschritt::schwelleSetzen(100);
    Importdateiwahlsetzen([datei](QWidget *) { return datei; });
    QString gesehen;
    QTimer::singleShot(0, this, [&gesehen] {
      if (auto *p = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget())) {
        gesehen = p->labelText();
        p->cancel();
      }
    });
    // Should the import window open all the same, it is closed, and the test fails.
    QTimer waechter;
    bool importfenster = false;
    jedesMalBeantworten<TImportspaltenwahl>(waechter, [&](TImportspaltenwahl *d, int) {
      importfenster = true;
      d->AbbrechenButton->click();
    });
    QCOMPARE(Excelimportieren(m_d->Gruppen), 0);
    waechter.stop();
    TFortschritt::schwelleSetzen(3000);
    Importdateiwahlsetzen({});
    QCOMPARE(gesehen, QStringLiteral("Excel-Datei wird gelesen …"));
    QVERIFY(!importfenster);
    QCOMPARE(m_meldungen, QStringList());
    QCOMPARE(m_d->Connection.einzelwert("SELECT COUNT(*) FROM gruppen").toInt(), vorher);
  }

  // Rows that name an address or a media desk deleted at another workstation, before the import
  // or while its read of them waits for that delete, are not stored and are named; the rest is.
  void importVerweiseGeloescht_data() {
    QTest::addColumn<bool>("waehrend");
    QTest::newRow("vorher gelöscht") << false;
    QTest::newRow("beim Import gelöscht") << true;
  }
  void importVerweiseGeloescht() {
    TESTDATENBANK(*m_db);
    QFETCH(bool, waehrend);
    QVERIFY(m_db->sqlLaden("DELETE FROM gruppen WHERE zaehler IN (9001, 9002) OR name LIKE 'Kontakt %';"
                           "DELETE FROM medienressorliste WHERE zaehler IN (901, 902);"
                           "INSERT INTO gruppen (zaehler, organisation, institution) VALUES (9001, 'Bleibt', 1), (9002, 'Geht', 1);"
                           "INSERT INTO medienressorliste (zaehler, medienressor) VALUES (901, 'Kultur'), (902, 'Sport');"));
    const QString datei = m_ordner.filePath("kontakte.xlsx");
    {
      TExcelMappe m(datei);
      const QList<QStringList> zeilen{{"Name", "von", "Ressort"},  {"Kontakt A", "9001", "901"}, {"Kontakt B", "9002", ""},
                                      {"Kontakt C", "", "902"},    {"Kontakt D", "", ""},        {"Kontakt E", "9002", "902"}};
      for (int r = 0; r < zeilen.size(); ++r)
        for (int c = 0; c < zeilen[r].size(); ++c)
          m.text(r, c, zeilen[r][c]);
      m.speichern();
    }
    const int historie = anzahl("nutzerhistorie");
    Fremdsitzung andere(m_db->daten());
    if (waehrend)
      andere.senden("START TRANSACTION");
    andere.senden("DELETE FROM gruppen WHERE zaehler = 9002");
    andere.senden("DELETE FROM medienressorliste WHERE zaehler = 902");
    QVERIFY(andere.warten());
    // The other workstation's delete ends once the import reads the first link.
    bool beendet = !waehrend;
    TVerbindung::beobachterSetzen([&](TVerbindung &v, const QString &sql) {
      if (!beendet && &v == &m_d->Connection && sql.contains(QLatin1String("LOCK IN SHARE MODE"))) {
        beendet = true;
        andere.senden("COMMIT");
      }
    });
    const auto aufraeumen = qScopeGuard([] {
      TVerbindung::beobachterSetzen({});
      Importdateiwahlsetzen({});
    });
    Importdateiwahlsetzen([datei](QWidget *) { return datei; });
    beimZeigen<TImportspaltenwahl>([](TImportspaltenwahl *d) {
      zuordnen(*d, {"name", "ansprechpartnervon", "medienressor"});
      d->OKButton->click();
    });
    const int importiert = Excelimportieren(m_d->Gruppen);
    TVerbindung::beobachterSetzen({});
    if (!beendet)
      andere.senden("COMMIT");
    QVERIFY(andere.warten());
    QCOMPARE(andere.fehler(), QStringList());
    QCOMPARE(importiert, 2);
    QCOMPARE(m_meldungen, QStringList{"2 Datensätze importiert.\r"
                                      "Zeilen 3 und 6 wurden nicht importiert: Die Adresse wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\r"
                                      "Zeile 4 wurde nicht importiert: Das Medienressort wurde inzwischen an einem anderen Arbeitsplatz gelöscht."});
    const QList<TDatensatz> z = adressen("name LIKE 'Kontakt %'");
    QCOMPARE(z.size(), 2);
    QCOMPARE(z[0].alsText("name"), QStringLiteral("Kontakt A"));
    QCOMPARE(z[0].alsInt("ansprechpartnervon"), 9001);
    QCOMPARE(z[0].alsInt("medienressor"), 901);
    QCOMPARE(z[1].alsText("name"), QStringLiteral("Kontakt D"));
    QVERIFY(z[1].istNull("ansprechpartnervon"));
    QCOMPARE(m_d->Connection.einzelwert("SELECT COUNT(*) FROM gruppen WHERE zaehler = 9002 OR ansprechpartnervon = 9002 OR medienressor = 902").toInt(), 0);
    QCOMPARE(anzahl("nutzerhistorie"), historie);
    adressenLoeschen("zaehler = 9001 OR name LIKE 'Kontakt %'");
  }

  // A value that does not fit its field: a message, and not one row is imported.
  void importFehler() {
    TESTDATENBANK(*m_db);
    adressenLoeschen("name IN ('Özdemir', 'Berg')");
    TImportspaltenwahl d;
    d.Tabelle = &m_d->Gruppen;
    d.excelfilename = importmappe();
    d.fuellen();
    zuordnen(d, {"name", "vorname", "geburtsdatum"});
    d.OKClick();
    QVERIFY(d.abbruch);
    QVERIFY2(m_meldungen.value(0).contains("passt nicht in das Feld \"geburtsdatum\""), qPrintable(m_meldungen.value(0)));
    QCOMPARE(adressen("name IN ('Özdemir', 'Berg')").size(), 0);
  }
};

QTEST_MAIN(TstExporte)
#include "tst_exporte.moc"
