/*
 * Integration tests that produce letters from Word and Excel templates for one tour. They fill
 * placeholders or bookmarks, read the result back through a LibreOffice PDF conversion, check the
 * rows logged in a test database, pin down where letters are written when the document folder is
 * missing or hostile, and cover one-time conversion of old templates and the template menus.
 * initTestCase replaces the message answerer and the desktop opener, so nothing is shown or
 * launched. It then loads the SQL from Dokumentdatensql into a test database and writes two .docx
 * templates. init resets the clock, the globals, the configuration and the log tables before every
 * slot. Each opened URL is recorded, so zuletztGeoeffnet yields the file a call just produced.
 */
#include "Dokumentdaten.h"
#include "Dokumentpruefung.h"
#include "Vorlagenbau.h"
#include "components/Briefe.h"
#include "components/Office.h"
#include "components/Vorlagenmenues.h"
#include "core/Tools.h"
#include "platform/Excelmappe.h"
#include "platform/LibreOffice.h"
#include "platform/Tabellendatei.h"
#include "platform/Textdokument.h"

#include <QMenu>
#include <QScopeGuard>
#include <QtTest>

#include <unistd.h>

using Vorlagenbau::lauf;

namespace {
// Returns an empty WordprocessingML bookmark, a start and an end sharing one id, so the template
// has a named spot and no text of its own.
QString marke(const QString &name, int id) {
  return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/><w:bookmarkEnd w:id=\"%1\"/>").arg(id).arg(name);
}
}

class TstBriefe : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_d;
  // Holds the program and document folders. Both are removed with everything in them when the test
  // object is destroyed.
  QTemporaryDir m_ordner;
  // URLs handed to the desktop opener, in call order.
  QList<QUrl> m_geoeffnet;

  QString programm() const { return m_ordner.filePath("programm"); }
  QString dokumente() const { return m_ordner.filePath("dokumente"); }
  QString wordvorlage(const QString &name) const { return programm() + "/Wordvorlagen/" + name; }
  // Runs a single-value query and converts it to int, which gives 0 when the value is not a
  // number.
  int anzahl(const QString &sql) { return m_d->Connection.einzelwert(sql).toInt(); }
  // An empty string when nothing has been opened since init cleared the list.
  QString zuletztGeoeffnet() const { return m_geoeffnet.isEmpty() ? QString() : m_geoeffnet.last().toLocalFile(); }

  // Converts into ordner. On failure it returns "FEHLER " followed by the error text, so the
  // failing QVERIFY2 message shows why the expected text is missing.
  static QString pdfTextVon(const QString &dokument, const QString &ordner) {
    QString fehler;
    const QString pdf = LibreOffice::konvertieren(dokument, QStringLiteral("pdf"), ordner, &fehler);
    return pdf.isEmpty() ? QStringLiteral("FEHLER ") + fehler : Dokumentpruefung::pdfText(pdf);
  }

private slots:
  void initTestCase() {
    // Every message is answered with Ok, so no dialog blocks the run.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    // Records the URL and reports success instead of launching anything.
    Desktopoeffnersetzen([this](const QUrl &u) {
      m_geoeffnet << u;
      return true;
    });
    m_db = std::make_unique<Testdatenbank>();
    // Without a ready database it returns before m_d and the templates are created.
    if (!m_db->bereit())
      return;
    QVERIFY(m_db->sqlLaden(QString::fromUtf8(Dokumentdatensql())));
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));
    QVERIFY(QDir().mkpath(programm() + "/Wordvorlagen"));
    QVERIFY(QDir().mkpath(programm() + "/Excelvorlagen"));
    // "<", "organisation" and ">" sit in separate runs, which tests that a placeholder split
    // across runs is still found. "<gibtesnicht>" is unknown and must stay as it is.
    QVERIFY(Vorlagenbau::docx(wordvorlage("Bestätigung.docx"),
                              {lauf("Bestätigung für <") + lauf("organisation", true) + lauf(">"),
                               lauf("Termin: <fuehrungszeitraum_lang>"), lauf("Beginn <fuehrungsbeginn>, Ende <bis_zeit>"),
                               lauf("Thema: <themenname>"), lauf("Preis: <gesamtpreis> EUR"), lauf("<briefkopf>"),
                               lauf("Unbekannt: <gibtesnicht>")}));
    // Nine numbered bookmarks, most of them after a label run, for the bookmark mode of letter
    // filling.
    QVERIFY(Vorlagenbau::docx(wordvorlage("Textmarken.docx"),
                              {lauf("An ") + marke("Name", 1), marke("Ansprechpartner", 2), marke("Strasse", 3), marke("Ort", 4),
                               lauf("Termin: ") + marke("Zeitraum", 5), lauf("Beginn: ") + marke("Fuehrungsbeginn", 6),
                               lauf("Thema: ") + marke("Thema", 7), lauf("Betrag: ") + marke("Betrag", 8) + lauf(" EUR"),
                               lauf("Teilnehmer: ") + marke("Teilnehmer", 9)}));
  }
  // Restores the opener, the program folder and the configuration set up for these tests.
  void cleanupTestCase() {
    Desktopoeffnersetzen({});
    Programmordnersetzen({});
    Konfig = TKonfig();
  }
  void init() {
    TESTDATENBANK(*m_db);
    // Points the configuration at the temporary document and program folders.
    Dokumentkonfigsetzen(dokumente(), programm());
    // A fixed clock keeps generated file names and dates predictable.
    Uhr::setzen(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    Meldungen::gezeigtLeeren();
    m_geoeffnet.clear();
    Popupkontext = QStringLiteral("fuehrungen");
    Alspdfsenden = false;
    Direktdrucken = false;
    // Tour 42 and recipient 10, the ids the log queries below check for.
    Vorlagenkontext = TVorlagenkontext{42, 10, nullptr};
    // Empties the log tables so every count in a slot starts at zero.
    QVERIFY(m_db->sqlLaden("DELETE FROM dokumentegesendet; DELETE FROM nutzerhistorie; DELETE FROM textfeldernutzen;"));
  }
  void cleanup() { Uhr::setzen({}); }

  // The confirmation of tour 42 from its placeholders, as a PDF: group, date, time, topic and
  // price in German formats; the copy lies in the document folder and is logged.
  void bestaetigungAusPlatzhaltern() {
    if (!LibreOffice::vorhanden())
      QSKIP("LibreOffice ist nicht installiert.");
    WERKZEUG("pdftotext");
    // Acts as if the menu entry had been chosen. The template is filled for the tour in
    // Vorlagenkontext and passed to the desktop opener.
    Wordpopuphandler(QStringLiteral("Bestätigung.docx"));
    const QString datei = zuletztGeoeffnet();
    // The file name has the organisation with blanks removed and "&" kept, then the template name
    // written without the umlaut, then the tour id.
    QVERIFY2(datei.startsWith(dokumente() + "/20240305_InZe_SchuleamSee&Co_Bestaetigung_42"), qPrintable(datei));
    QVERIFY(datei.endsWith(".docx"));
    const QString text = pdfTextVon(datei, m_ordner.path());
    // Dates, times and the price appear in German formats. "<briefkopf>" expands into several
    // address lines, and the unknown placeholder stays literal.
    for (const char *erwartet : {"Bestätigung für Schule am See & Co", "Termin: Dienstag, 05.03.2024 um 10:00 Uhr",
                                 "Beginn 10:00 Uhr, Ende 11:30", "Thema: Rundgang Altstadt", "Preis: 112,50 EUR", "Herrn Müller",
                                 "Seestraße 1", "14467 Potsdam", "Unbekannt: <gibtesnicht>"})
      QVERIFY2(text.contains(QString::fromUtf8(erwartet)), qPrintable(QString::fromUtf8(erwartet) + "\n---\n" + text));
    // The unfilled placeholder is named to the user.
    QVERIFY2(Meldungen::gezeigt().join("|").contains("<gibtesnicht>"), qPrintable(Meldungen::gezeigt().join("|")));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet WHERE fuehrung = 42 AND dateityp = 'Datei' AND empfaenger = 10 "
                    "AND empfengertyp = 'Führung' AND empfaengertext = 'Schule am See & Co'"),
             1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzerhistorie WHERE datensatzzaehler = 42 AND tabellenname = 'fuehrungen' "
                    "AND vorgang LIKE 'Dokument \"%Bestätigung.docx\" geöffnet'"),
             1);
    // A second letter never replaces the first.
    Wordpopuphandler(QStringLiteral("Bestätigung.docx"));
    // The second letter gets a new name, and the first file stays in place.
    QVERIFY(zuletztGeoeffnet() != datei);
    QVERIFY(QFileInfo(datei).isFile());
  }

  // The same letter from the template's bookmarks.
  void bestaetigungAusTextmarken() {
    if (!LibreOffice::vorhanden())
      QSKIP("LibreOffice ist nicht installiert.");
    WERKZEUG("pdftotext");
    // With Textfelder off, the letter is filled at the bookmarks.
    Konfig.Textfelder = false;
    Wordpopuphandler(QStringLiteral("Textmarken.docx"));
    const QString datei = zuletztGeoeffnet();
    QVERIFY2(datei.startsWith(dokumente() + "/20240305_"), qPrintable(datei));
    const QString text = pdfTextVon(datei, m_ordner.path());
    // Bookmark values have their own formats, for example a dotted time and a numbered topic.
    for (const char *erwartet : {"An Schulz", "Herrn Müller", "Termin: 05.03.2024, 10:00 Uhr", "Beginn: Dienstag, 05.03.2024, um 10.00 Uhr",
                                 "Thema: 1. Rundgang Altstadt", "Betrag: 112,50 EUR", "Teilnehmer: 25"})
      QVERIFY2(text.contains(QString::fromUtf8(erwartet)), qPrintable(QString::fromUtf8(erwartet) + "\n---\n" + text));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet WHERE fuehrung = 42 AND dateityp = 'Datei'"), 1);
  }

  // Names match whatever their letter case, unlike in mails ("<ANREDE>" is filled from "anrede"):
  // what stays "<name>" in the letter is named to the user, each once.
  void offenePlatzhalterWerdenGenannt() {
    // Names differ in case, "<Gruppe>" appears twice, and "<3 Plätze>" is text in angle brackets
    // rather than a placeholder.
    QVERIFY(Vorlagenbau::docx(wordvorlage("Anmeldung.docx"),
                              {lauf("<ANREDE> <Name>, <Gruppe> am <Datum> um <Beginn>"),
                               lauf("<Thema>: <thema>, Preis <gesamtpreis> EUR, <Gruppe>"), lauf("Tisch <3 Plätze>")}));
    const TPlatzhalterliste liste{{"anrede", "Herrn"}, {"name", "Müller"}, {"thema", "Rundgang"}, {"gesamtpreis", "112,50"}};
    const QString datei = Wordvorlageausfuellen(liste, wordvorlage("Anmeldung.docx"), 42);
    TTextdokument d;
    QVERIFY(d.laden(datei));
    QVERIFY2(d.klartext().contains("Herrn Müller, <Gruppe> am <Datum>"), qPrintable(d.klartext()));
    QVERIFY2(d.klartext().contains("Rundgang: Rundgang, Preis 112,50 EUR, <Gruppe>"), qPrintable(d.klartext()));
    // Each unfilled name appears once, in order of first appearance. "<3 Plätze>" is not listed,
    // and "<Thema>" was filled from "thema".
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Im Brief stehen Platzhalter, die nicht ersetzt wurden:\r"
                                               "<Gruppe>, <Datum>, <Beginn>\r"
                                               "Die Liste \"Textfelder\" zeigt die Namen, die eine Vorlage verwenden kann."});
  }

  // Only the placeholders in use are filled.
  void nurBenutztePlatzhalter() {
    // Rows in textfeldernutzen limit the placeholders that get filled.
    QVERIFY(m_db->sqlLaden("INSERT INTO textfeldernutzen (Feldname) VALUES ('organisation'), ('fuehrungsbeginn');"));
    const TPlatzhalterliste liste{{"organisation", "Museum"}, {"fuehrungsbeginn", "10:00 Uhr"}, {"themenname", "Rundgang"}};
    const QString datei = Wordvorlageausfuellen(liste, wordvorlage("Bestätigung.docx"), 42);
    TTextdokument d;
    QVERIFY(d.laden(datei));
    QVERIFY2(d.klartext().contains("Bestätigung für Museum"), qPrintable(d.klartext()));
    QVERIFY(d.klartext().contains("Beginn 10:00 Uhr"));
    // "themenname" has a value in the list but no row in textfeldernutzen, so it stays unfilled.
    QVERIFY(d.klartext().contains("Thema: <themenname>"));
  }

  void fehlendeVorlageUndOrdner() {
    const int vorher = int(QDir(dokumente()).entryList(QDir::Files).size());
    Wordpopuphandler(QStringLiteral("gibtesnicht.docx"));
    QVERIFY(Meldungen::gezeigt().join("|").contains("wurde nicht gefunden"));
    // Nothing is logged and no file is left behind for a template that does not exist.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM dokumentegesendet"), 0);
    QCOMPARE(int(QDir(dokumente()).entryList(QDir::Files).size()), vorher);

    // PDF mode needs the document folder.
    Meldungen::gezeigtLeeren();
    Konfig.wordformularspeicherpfad.clear();
    Alspdfsenden = true;
    // PDF mode without a document folder returns an empty path and only shows the message.
    QVERIFY(Wordvorlageausfuellen({}, wordvorlage("Bestätigung.docx"), 42).isEmpty());
    QCOMPARE(Meldungen::gezeigt().value(0),
             QStringLiteral("Es wurde kein Speicherpfad angegeben.\rBitte geben Sie diesen im Konfigurationmodul unter \"Algemein\" an."));

    // Without a document folder a letter opens from the private folder.
    Alspdfsenden = false;
    // Without a document folder the letter is written to and opened from Briefzwischenordner.
    const QString datei = Wordvorlageausfuellen({{"organisation", "X"}}, wordvorlage("Bestätigung.docx"), 42);
    QVERIFY(datei.startsWith(Briefzwischenordner()));
    QCOMPARE(zuletztGeoeffnet(), datei);
  }

  // The letters' folder in the shared temp folder: a link another user laid there in its place
  // does not take the letters; they go into a folder of this user's alone.
  void fremderBriefordner() {
    const QString ordner = Briefzwischenordner();
    // Removes the folder so that a link can take its name.
    QVERIFY(QDir(ordner).removeRecursively());
    QTemporaryDir fremd;
    // Plants a symbolic link to a foreign folder under the folder's path.
    QVERIFY(QFile::link(fremd.path(), QDir::cleanPath(ordner)));
    const auto weg = qScopeGuard([&] { QFile::remove(QDir::cleanPath(ordner)); });
    const QString eigener = Briefzwischenordner();
    QVERIFY(eigener != ordner);
    // The replacement is a real directory owned by the effective user, with no read or write
    // rights for group or others.
    const QFileInfo info(QDir::cleanPath(eigener));
    QVERIFY(info.isDir() && !info.isSymLink());
    QCOMPARE(info.ownerId(), uint(geteuid()));
    QCOMPARE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther | QFileDevice::WriteGroup),
             QFileDevice::Permissions());
    Konfig.wordformularspeicherpfad.clear();
    Alspdfsenden = false;
    const QString datei = Wordvorlageausfuellen({{"organisation", "X"}}, wordvorlage("Bestätigung.docx"), 42);
    QVERIFY2(datei.startsWith(eigener), qPrintable(datei));
    // Nothing reaches the folder the link points to.
    QVERIFY(QDir(fremd.path()).isEmpty());

    // The session's own folder is gone during the session and a link lies under its name: the
    // next letter goes into a fresh folder of its own, never through the link.
    QVERIFY(QDir(eigener).removeRecursively());
    QVERIFY(QFile::link(fremd.path(), QDir::cleanPath(eigener)));
    const auto auchWeg = qScopeGuard([&] { QFile::remove(QDir::cleanPath(eigener)); });
    const QString neuer = Briefzwischenordner();
    QVERIFY(neuer != eigener);
    QVERIFY(QFileInfo(QDir::cleanPath(neuer)).isDir() && !QFileInfo(QDir::cleanPath(neuer)).isSymLink());
    const QString zweite = Wordvorlageausfuellen({{"organisation", "X"}}, wordvorlage("Bestätigung.docx"), 42);
    QVERIFY2(zweite.startsWith(neuer), qPrintable(zweite));
    QVERIFY(QDir(fremd.path()).isEmpty());
    QDir(neuer).removeRecursively();
  }

  // TMPDIR names a folder that is not there: a letter goes into a private folder of the user's own
  // (the runtime folder, else the program's folder in the cache), never into the file system's
  // root. Where neither can be made, the user is told and nothing is written.
  void ohneTemporaerenOrdner() {
    // Saves the three variables. A null value means unset, and the guard then unsets the variable
    // instead of setting it empty.
    const QByteArray vorher[] = {qgetenv("TMPDIR"), qgetenv("XDG_RUNTIME_DIR"), qgetenv("XDG_CACHE_HOME")};
    const auto zurueck = qScopeGuard([&] {
      const char *namen[] = {"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"};
      for (int i = 0; i < 3; ++i)
        vorher[i].isNull() ? qunsetenv(namen[i]) : qputenv(namen[i], vorher[i]);
    });
    QTemporaryDir heim;
    QVERIFY(heim.isValid());
    // A TMPDIR that does not exist forces the fallback paths.
    qputenv("TMPDIR", heim.filePath("gibtesnicht").toUtf8());
    qputenv("XDG_CACHE_HOME", heim.filePath("cache").toUtf8());
    Konfig.wordformularspeicherpfad.clear();
    // The path in the file system root that must never be created. Only its existence before and
    // after is compared.
    const QString wurzel = "/velmor-briefe-" + Dateinamenteilbereinigen(Windowsbenutzernameermitteln());
    const bool wurzelVorher = QFileInfo::exists(wurzel);
    // The expected fallbacks in order: the runtime folder first, then the cache folder.
    const QStringList orte{heim.filePath("laufzeit") + "/velmor-briefe/", heim.filePath("cache") + "/velmor/briefe/"};
    for (const QString &ort : orte) {
      if (ort == orte[0]) {
        QVERIFY(QDir().mkdir(heim.filePath("laufzeit")));
        // The runtime folder gets owner-only rights, like a real one.
        QVERIFY(QFile::setPermissions(heim.filePath("laufzeit"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", heim.filePath("laufzeit").toUtf8());
      } else {
        // On the second pass there is no runtime folder, so the cache fallback must be used.
        qunsetenv("XDG_RUNTIME_DIR");
      }
      Meldungen::gezeigtLeeren();
      const QString datei = Wordvorlageausfuellen({{"organisation", "X"}}, wordvorlage("Bestätigung.docx"), 42);
      QVERIFY2(datei.startsWith(ort), qPrintable(datei + " statt in " + ort));
      QVERIFY(QFileInfo(datei).isFile());
      // The letters' folder has no group or other rights at all, not even execute.
      QCOMPARE(QFileInfo(ort).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                               QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
               QFileDevice::Permissions());
      QCOMPARE(Meldungen::gezeigt().filter("nicht erstellt"), QStringList());
    }
    QCOMPARE(QFileInfo::exists(wurzel), wurzelVorher);

    // A cache folder that cannot be made (a file lies in its way): the user is told.
    QFile imWeg(heim.filePath("datei"));
    QVERIFY(imWeg.open(QIODevice::WriteOnly));
    imWeg.close();
    // A plain file named "datei" makes "datei/cache" impossible to create.
    qputenv("XDG_CACHE_HOME", heim.filePath("datei/cache").toUtf8());
    Meldungen::gezeigtLeeren();
    // Nothing is written, and the empty return signals the failure.
    QCOMPARE(Wordvorlageausfuellen({{"organisation", "X"}}, wordvorlage("Bestätigung.docx"), 42), QString());
    QCOMPARE(Meldungen::gezeigt().filter("nicht erstellt"), QStringList{"Das Dokument konnte nicht erstellt werden.\rEs kann kein Ordner für Ihre Briefe "
                                                "angelegt werden, den nur Sie lesen können."});
    QCOMPARE(QFileInfo::exists(wurzel), wurzelVorher);
  }

  void schreibgeschuetzterDokumentordner() {
    // For root, file rights are not enforced, so the check would prove nothing.
    if (geteuid() == 0)
      QSKIP("Als root gelten keine Dateirechte.");
    const QString ordner = m_ordner.filePath("nurlesen");
    QVERIFY(QDir().mkpath(ordner));
    // Read and execute only, so no file can be created in the folder.
    QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Konfig.wordformularspeicherpfad = ordner;
    QVERIFY(Wordvorlageausfuellen({}, wordvorlage("Bestätigung.docx"), 42).isEmpty());
    QVERIFY(!Meldungen::gezeigt().isEmpty());
    // Not even a hidden partial file remains.
    QVERIFY(QDir(ordner).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Restores write access so that the temporary folder can be removed.
    QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // An old binary template is turned into .docx once, with a message, and then offered as .docx only.
  void alteVorlageEinmalUmwandeln() {
    if (!LibreOffice::vorhanden())
      QSKIP("LibreOffice ist nicht installiert.");
    QString fehler;
    // Produces a Word 97 binary copy of the template through the LibreOffice export filter.
    const QString alt = LibreOffice::konvertieren(wordvorlage("Bestätigung.docx"), "doc:MS Word 97", m_ordner.path(), &fehler);
    QVERIFY2(!alt.isEmpty(), qPrintable(fehler));
    QVERIFY(QFile::copy(alt, wordvorlage("Alt.doc")));
    // Rescans the template folder so that the .doc is offered.
    Wordvorlagenlesen();
    QVERIFY(Wordvorlagenliste().contains("Alt.doc"));
    Wordpopuphandler(QStringLiteral("Alt.doc"));
    QVERIFY(QFileInfo(wordvorlage("Alt.docx")).isFile());
    QVERIFY2(Meldungen::gezeigt().join("|").contains("einmalig"), qPrintable(Meldungen::gezeigt().join("|")));
    TTextdokument d;
    QVERIFY(d.laden(zuletztGeoeffnet()));
    QVERIFY(d.klartext().contains("Bestätigung für Schule am See & Co"));
    Meldungen::gezeigtLeeren();
    Wordpopuphandler(QStringLiteral("Alt.doc"));
    // Only the placeholder the template has and the list lacks is named; nothing is converted again.
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QVERIFY(Meldungen::gezeigt().first().contains("<gibtesnicht>"));
    Wordvorlagenlesen();
    // After the rescan only the converted .docx is offered.
    QVERIFY(!Wordvorlagenliste().contains("Alt.doc"));
    QVERIFY(Wordvorlagenliste().contains("Alt.docx"));
  }

  // The Word menu lists the templates sorted, without "~" files; a "&" in a name still opens its file.
  void menues() {
    QVERIFY(QFile::copy(wordvorlage("Bestätigung.docx"), wordvorlage("A & B.docx")));
    // A "~$" lock-style file that the menu must leave out.
    QFile(wordvorlage("~$Sperre.docx")).open(QIODevice::WriteOnly);
    Wordvorlagenlesen();
    Wordvorlagenmenuefuellen();
    QStringList texte;
    // Each action's data holds the file name, which is compared here rather than the displayed
    // text.
    for (QAction *a : Wordpopup()->actions())
      texte << a->data().toString();
    QVERIFY(!texte.join("|").contains("~"));
    QStringList sortiert = texte;
    // Sorted ignoring case, as the menu is expected to be.
    std::sort(sortiert.begin(), sortiert.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(texte, sortiert);
    QAction *und = nullptr;
    for (QAction *a : Wordpopup()->actions())
      if (a->data().toString() == "A & B.docx")
        und = a;
    QVERIFY(und);
    // The "&" is doubled so that the menu shows it literally instead of treating it as a mnemonic.
    QCOMPARE(und->text(), QStringLiteral("A && B.docx"));
    und->trigger();
    // The file name has the blanks removed but keeps the "&".
    QVERIFY2(zuletztGeoeffnet().contains("_A&B_42"), qPrintable(zuletztGeoeffnet()));
    QVERIFY(QFile::remove(wordvorlage("A & B.docx")));
  }

  // The Excel template gets the configured cells; other cells keep what they had.
  void excelvorlage() {
    {
      // Writes a workbook with a sheet named "Anmeldung". The scope ends the object before the
      // menu uses the file.
      TExcelMappe m(programm() + "/Excelvorlagen/Anmeldung.xlsx", "Anmeldung");
      m.text(0, 0, "Anmeldung");
      m.text(1, 1, "alt");
      QVERIFY(m.speichern());
    }
    Konfig.Excelzellen.Name = "B2";
    // An absolute reference in "$" form must be read like a plain one.
    Konfig.Excelzellen.Fuehrungsdatum = "$D$4";
    Konfig.Excelzellen.Ansprechpartner = "C3";
    Excelvorlagenmenuefuellen();
    // One action for the one Excel template.
    QCOMPARE(Excelpopup()->actions().size(), 1);
    Excelpopup()->actions().first()->trigger();
    const QString datei = zuletztGeoeffnet();
    QVERIFY2(datei.startsWith(dokumente()) && datei.endsWith(".xlsx"), qPrintable(datei));
    const QList<QStringList> zellen = Tabellendatei::lesen(datei);
    // A1 keeps its text. The others map to zero-based indices: B2 to (1,1), where "alt" is
    // overwritten, C3 to (2,2) and $D$4 to (3,3).
    QCOMPARE(zellen.value(0).value(0), QStringLiteral("Anmeldung"));
    QCOMPARE(zellen.value(1).value(1), QStringLiteral("Schulz"));
    QCOMPARE(zellen.value(2).value(2), QStringLiteral("Dr. Müller"));
    QCOMPARE(zellen.value(3).value(3), QStringLiteral("05.03.2024"));
  }
};

QTEST_MAIN(TstBriefe)
#include "tst_briefe.moc"
