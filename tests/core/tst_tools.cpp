/*
 * Tests of the shared helpers: folders and system names, opening web addresses, files, manuals and
 * programs, text and number formatting, flags, letter file names and database look-ups.
 * Desktopoeffnersetzen swaps the routine that hands URLs to the desktop; initTestCase installs a
 * recorder that collects every URL in m_geoeffnet, and tests that need the real opener set it to
 * {} and reinstall the recorder right after the call. TTestdesktop supplies a fake desktop with
 * scripts standing in for programs. init resets Konfig, the recorded URLs, the message log and the
 * letter folder before each test.
 */
#include "Testdatenbank.h"
#include "Testdesktop.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "platform/LibreOffice.h"
#include "platform/Mailversand.h"
#include "platform/Meldungen.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include "Bildschirmfoto.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

class TestTools : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;
  // URLs the recorder received since the last init; init clears it.
  QList<QUrl> m_geoeffnet;

  QString programmordner() const { return m_ordner.filePath("programm"); }
  QString briefordner() const { return m_ordner.filePath("briefe"); }

  // Creates the parent folders and a one-byte file at pfad.
  static void anlegen(const QString &pfad) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
  }

  void aufzeichnen() {
    // The recorder reports success, so the helpers under test behave as if the desktop opened the
    // URL.
    Desktopoeffnersetzen([this](const QUrl &url) {
      m_geoeffnet << url;
      return true;
    });
  }

  // The text of a file once it is there and complete (written under another name, then renamed).
  static QByteArray abwarten(const QString &datei) {
    QFile f(datei);
    // Polls at most 100 times, 50 ms each, about 5 s in all; a file that never appears gives an
    // empty array.
    for (int i = 0; i < 100 && !f.exists(); ++i)
      QTest::qWait(50);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // A fixed tour: key 42, day 2024-03-07 and an institution, so the organisation names the
  // addressee.
  static TDokumentfuehrung fuehrung() {
    TDokumentfuehrung f;
    f.zaehler = 42;
    f.von = QDateTime(QDate(2024, 3, 7), QTime(10, 0));
    f.institution = true;
    f.organisation = "Grundschule Am Südpark";
    f.name = "Müller";
    return f;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    QDir().mkpath(programmordner());
    Programmordnersetzen(programmordner());
    aufzeichnen();
  }
  void init() {
    Konfig = TKonfig();
    m_geoeffnet.clear();
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    Meldungen::gezeigtLeeren();
    // Removes letters and per-tour folders left by the previous test.
    QDir(briefordner()).removeRecursively();
  }

  // --- Folders and system -----------------------------------------------------------

  void ordner_data() {
    QTest::addColumn<QString>("zentral");
    QTest::addColumn<bool>("mitFlag");
    QTest::addColumn<QString>("erwartet");
    // The expected program folder: its cleaned path with one slash added.
    const QString p = QDir(QDir::cleanPath(m_ordner.filePath("programm"))).path() + "/";
    QTest::newRow("leer: Programmordner") << "" << true << p;
    QTest::newRow("ohne Schrägstrich") << "/srv/vorlagen" << true << "/srv/vorlagen/";
    QTest::newRow("mit Schrägstrich") << "/srv/vorlagen/" << true << "/srv/vorlagen/";
    // A trailing backslash is replaced by a slash.
    QTest::newRow("Windows-Backslash am Ende") << "/srv/vorlagen\\" << true << "/srv/vorlagen/";
    // Without the flag the central path is ignored.
    QTest::newRow("ohne Flag: Programmordner") << "/srv/vorlagen" << false << p;
  }
  void ordner() {
    QFETCH(QString, zentral);
    QFETCH(bool, mitFlag);
    QFETCH(QString, erwartet);
    Konfig.zentralervorlagenpfad = zentral;
    QCOMPARE(Vorlagenverzeichnisermitteln({}, mitFlag), erwartet);
    QVERIFY(Programmverzeichnisermitteln().endsWith('/'));
  }

  void versionstext() {
    // The file in the program folder whose modification date is added to the version text.
    const QString datei = QDir(programmordner()).filePath("velmor");
    QFile::remove(datei);
    const QString ohneDatei = Versionstextermitteln();
    QVERIFY2(QRegularExpression("^Version \\d+\\.\\d+\\.\\d+$").match(ohneDatei).hasMatch(), qPrintable(ohneDatei));
    anlegen(datei);
    QFile f(datei);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime(QDate(2024, 3, 7), QTime(12, 0)), QFileDevice::FileModificationTime));
    f.close();
    // With the file present its date is appended as " vom dd.MM.yyyy".
    QCOMPARE(Versionstextermitteln(), ohneDatei + " vom 07.03.2024");
  }

  void benutzerUndRechner() {
    const QString lang = Windowsbenutzernameermitteln();
    QVERIFY(!lang.isEmpty());
    QVERIFY(lang.size() <= 50);
    QVERIFY(Windowsbenutzernamekurzermitteln().size() <= 15);
    // The short user name is a prefix of the long one, at most 15 characters.
    QVERIFY(lang.startsWith(Windowsbenutzernamekurzermitteln()));
    const QString rechner = Computernameermitteln();
    QVERIFY(rechner.size() <= 15);
    QVERIFY(!rechner.contains('.'));
    QVERIFY(Systemordnerermitteln(nullptr, Sonderordner::Eigenedateien).size() > 1);
    // A folder id the helper cannot map, here 0x7777, gives an empty path.
    QVERIFY(Systemordnerermitteln(nullptr, 0x7777).isEmpty());
  }

  // --- Opening ----------------------------------------------------------------------

  void webadressen_data() {
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QString>("erwartet");  // empty: refused
    QTest::newRow("http") << "http://www.beispiel.de/seite" << "http://www.beispiel.de/seite";
    // Blanks around the address are trimmed before it is checked.
    QTest::newRow("https mit Abfrage") << " https://beispiel.de/a?b=1 " << "https://beispiel.de/a?b=1";
    QTest::newRow("mailto") << "mailto:info@beispiel.de" << "mailto:info@beispiel.de";
    QTest::newRow("ohne Schema") << "www.beispiel.de" << "http://www.beispiel.de";
    QTest::newRow("ohne Schema mit Port") << "www.beispiel.de:8080/x" << "http://www.beispiel.de:8080/x";
    // Only http, https and mailto are opened; other schemes, paths and an empty host are refused.
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << "";
    QTest::newRow("Windows-Pfad") << "C:\\Windows\\calc.exe" << "";
    QTest::newRow("ftp") << "ftp://beispiel.de" << "";
    QTest::newRow("smb") << "smb://server/freigabe" << "";
    QTest::newRow("http ohne Rechner") << "http://" << "";
    QTest::newRow("leer") << "  " << "";
  }
  void webadressen() {
    QFETCH(QString, adresse);
    QFETCH(QString, erwartet);
    const bool ok = Webadresseoeffnen(adresse);
    QCOMPARE(ok, !erwartet.isEmpty());
    if (erwartet.isEmpty()) {
      // A refused address opens nothing and shows exactly one message.
      QVERIFY(m_geoeffnet.isEmpty());
      QCOMPARE(Meldungen::gezeigt().size(), 1);
      QVERIFY(Meldungen::gezeigt().first().contains("kann nicht geöffnet werden"));
    } else {
      QCOMPARE(m_geoeffnet.size(), 1);
      QCOMPARE(m_geoeffnet.first().toString(), erwartet);
      QVERIFY(Meldungen::gezeigt().isEmpty());
    }
  }

  void dateienNurAusDenOrdnern() {
    const QString erlaubt = m_ordner.filePath("vorlagen");
    const QString drinnen = erlaubt + "/Wordvorlagen/Brief.docx";
    const QString draussen = m_ordner.filePath("geheim.txt");
    anlegen(drinnen);
    anlegen(draussen);
    // A link inside the allowed folder that points to a file outside it.
    QVERIFY(QFile::link(draussen, erlaubt + "/verweis.txt"));

    QVERIFY(Dateiimordner(drinnen, {erlaubt}));
    // The ".." is resolved, and the file lies outside the allowed folder.
    QVERIFY(!Dateiimordner(erlaubt + "/../geheim.txt", {erlaubt}));
    QVERIFY(!Dateiimordner(erlaubt + "/verweis.txt", {erlaubt}));  // a link out of the folder
    // A sibling folder that only starts with the same name is outside.
    anlegen(erlaubt + "2/x.txt");
    QVERIFY(!Dateiimordner(erlaubt + "2/x.txt", {erlaubt}));

    QVERIFY(Dateioeffnen(drinnen, {erlaubt}));
    QVERIFY(!Dateioeffnen(erlaubt + "/../geheim.txt", {erlaubt}));
    // A file that does not exist is refused.
    QVERIFY(!Dateioeffnen(erlaubt + "/fehlt.docx", {erlaubt}));
    QCOMPARE(m_geoeffnet.size(), 1);
    // The desktop gets the canonical path of the file, not the text passed in.
    QCOMPARE(m_geoeffnet.first(), QUrl::fromLocalFile(QFileInfo(drinnen).canonicalFilePath()));
  }

  void handbuecher() {
    Konfig.zentralervorlagenpfad = m_ordner.filePath("zentral");
    const QString guides = m_ordner.filePath("zentral/Handbücher/Anwenderhandbuch Velmor Guidesmodul.pdf");
    anlegen(guides);
    // "Guides" has a manual file, which is opened from the central folder's "Handbücher".
    Handbuchoeffnen(nullptr, "Guides");
    // "administration" has no manual name at all, so nothing opens.
    Handbuchoeffnen(nullptr, "administration");
    Handbuchoeffnen(nullptr, "raum");  // its file is missing
    // Only the Guides manual reached the desktop.
    QCOMPARE(m_geoeffnet, QList<QUrl>{QUrl::fromLocalFile(guides)});
    QVERIFY(Handbuchdatei("administration").isEmpty());
    QVERIFY(Handbuchdatei("GRUPPE").endsWith("/Handbücher/Anwenderhandbuch Velmor Adressenmodul.pdf"));
  }

  void programmeOhneShell() {
    // Shell characters in an argument stay one argument.
    const QString ziel = m_ordner.filePath("ausgabe; rm -rf x");
    // The target with ";" and blanks is passed as one argument, so touch creates exactly that
    // file.
    QVERIFY(Programmstarten("/usr/bin/touch", {ziel}));
    QTRY_VERIFY(QFileInfo::exists(ziel));
    // An empty program name is refused.
    QVERIFY(!Programmstarten({}, {}));
  }

  // A document to edit opens in a window of the desktop's program for its type. Where no program
  // can show it the user learns where the file lies, and no office is started: xdg-open would
  // start a LibreOffice without windows that nobody sees and that never ends.
  void dokumentImFenster_data() {
    QTest::addColumn<bool>("bildschirm");
    QTest::addColumn<QString>("programm");  // of the desktop entry for .docx; empty: none
    QTest::addColumn<bool>("fensterplugin"); // LibreOffice's window plugin is there
    QTest::addColumn<QByteArray>("xdgOpen");
    QTest::addColumn<QString>("grund");      // empty: the document opens
    // The xdg-open script's tail for the rows that open: it replaces itself with the office, as
    // xdg-open runs the entry's program.
    const QByteArray startet = "exec libreoffice \"$1\"";  // as xdg-open runs the entry's program
    const QString ohneFenster = "Die Datei kann nicht angezeigt werden: LibreOffice ist auf diesem Arbeitsplatz nur ohne Fenster installiert.";
    QTest::newRow("LibreOffice mit Fenstern") << true << "libreoffice" << true << startet << "";
    QTest::newRow("LibreOffice ohne Fenster") << true << "libreoffice" << false << startet << ohneFenster;
    // The desktop entry names soffice by its full path inside the fake program folder.
    QTest::newRow("LibreOffice mit vollem Pfad, ohne Fenster") << true << "lo/program/soffice" << false << startet << ohneFenster;
    QTest::newRow("kein Bildschirm") << false << "libreoffice" << true << startet
                                     << "Die Datei kann nicht angezeigt werden: Dieser Arbeitsplatz hat keine Bildschirmanzeige.";
    QTest::newRow("kein Programm für die Art") << true << "" << true << startet
                                               << "Die Datei kann nicht angezeigt werden: Für Dateien der Art .docx ist auf diesem "
                                                  "Arbeitsplatz kein Programm eingerichtet.";
    // xdg-open is started here and ends with exit code 4 without opening anything.
    QTest::newRow("das Programm gibt auf") << true << "textprogramm" << true << QByteArray("exit 4")
                                           << "Das Programm für Dateien der Art .docx hat die Datei nicht geöffnet.";
  }
  void dokumentImFenster() {
    QFETCH(bool, bildschirm);
    QFETCH(QString, programm);
    QFETCH(bool, fensterplugin);
    QFETCH(QByteArray, xdgOpen);
    QFETCH(QString, grund);
    TTestdesktop desktop(bildschirm);
    // LibreOffice as Debian installs it: the program folder with soffice.bin, "libreoffice" on the
    // PATH a link to its soffice. The office runs until it is ended.
    const QString pidDatei = desktop.pfad("office.pid");
    // The fake office writes its process id and arguments, then stays running; exec keeps the same
    // process id, so the guard can end it.
    const QByteArray office = "echo $$ > '" + pidDatei.toUtf8() + "'; echo \"$*\" > '" + desktop.pfad("office.txt").toUtf8() +
                              "'; exec sleep 60";
    const QString soffice = desktop.programm("soffice", office, "lo/program");
    // soffice.bin exits at once; the window plugin file is only there where fensterplugin is set.
    desktop.programm("soffice.bin", "exit 1", "lo/program");
    if (fensterplugin)
      desktop.programm("libvclplug_genlo.so", "", "lo/program");
    QVERIFY(QFile::link(soffice, desktop.pfad("bin/libreoffice")));
    desktop.programm("textprogramm", office);
    if (!programm.isEmpty())
      desktop.eintrag("schreiben.desktop", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
                      programm.contains('/') ? desktop.pfad(programm) : programm);
    // The xdg-open script records its first argument, then runs the row's tail.
    desktop.programm("xdg-open", "echo \"$1\" > '" + desktop.pfad("xdg-open.txt").toUtf8() + "'\n" + xdgOpen);
    const QString ordner = m_ordner.filePath("dokumente");
    const QString brief = ordner + "/Bestätigung_42.docx";
    anlegen(brief);
    // The real opener is used for this one call and the recorder is reinstalled right after.
    Desktopoeffnersetzen({});
    const bool geoeffnet = Dateioeffnen(brief, {ordner});
    aufzeichnen();
    // Ends any office the call started, even when a check below fails.
    const auto officeBeenden = qScopeGuard([&] {
      QFile f(pidDatei);
      const qint64 pid = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
      if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    });
    if (grund.isEmpty()) {
      QVERIFY(geoeffnet);
      QVERIFY(Meldungen::gezeigt().isEmpty());
      // The office was started with the document's path as its only argument.
      QCOMPARE(abwarten(desktop.pfad("office.txt")).trimmed(), brief.toUtf8());
    } else {
      QVERIFY(!geoeffnet);
      QCOMPARE(Meldungen::gezeigt(), QStringList{grund + "\rDie Datei liegt unter:\r" + brief});
      // Started only where xdg-open has to give up by itself; no office runs.
      QCOMPARE(QFileInfo::exists(desktop.pfad("xdg-open.txt")), !xdgOpen.startsWith("exec"));
      // Waits a little so a late office start would still write its pid file.
      QTest::qWait(200);
      QVERIFY(!QFileInfo::exists(pidDatei));
    }
  }

  // An outside program gets none of the program's descriptors but stdin, stdout and stderr: not
  // the database connection's socket (the client library opens it without close-on-exec), so a
  // session of a crashed program does not live on with its locks as long as the office it started.
  void ohneGeerbteDeskriptoren_data() {
    QTest::addColumn<QString>("weg");
    // The four ways the program starts outside programs: directly, by opening a file, the mail
    // program and a LibreOffice conversion.
    for (const char *w : {"Programm", "Datei", "Mailprogramm", "LibreOffice"})
      QTest::newRow(w) << QString::fromLatin1(w);
  }
  void ohneGeerbteDeskriptoren() {
    QFETCH(QString, weg);
    Testdatenbank db;
    TESTDATENBANK(db);
    // Opens the test connection so its socket is among the program's descriptors.
    QVERIFY(db.verbindung().einzelwert("SELECT 1").toInt() == 1);
    TTestdesktop desktop;
    const QString liste = desktop.pfad("deskriptoren.txt");
    // Writes the descriptor list under another name and renames it, so abwarten only reads a
    // complete list.
    const QByteArray auflisten = "ls -l /proc/self/fd > '" + liste.toUtf8() + ".neu'; mv '" + liste.toUtf8() + ".neu' '" +
                                 liste.toUtf8() + "'";
    // One more, opened as the client library opens its socket.
    const int erbstueck = ::open(QFile::encodeName(desktop.pfad("erbstueck.txt")).constData(), O_RDWR | O_CREAT, 0600);
    QVERIFY(erbstueck >= 0);
    const auto schliessen = qScopeGuard([erbstueck] { ::close(erbstueck); });
    const QString ordner = m_ordner.filePath("dokumente");
    const QString notiz = ordner + "/notiz.txt";
    anlegen(notiz);
    if (weg == "Programm") {
      QVERIFY(Programmstarten(desktop.programm("werkzeug", auflisten), {}));
    } else if (weg == "Datei") {
      desktop.programm("xdg-open", auflisten);
      desktop.programm("ansicht", "exit 0");
      desktop.eintrag("ansicht.desktop", "text/plain", "ansicht");
      Desktopoeffnersetzen({});
      QVERIFY(Dateioeffnen(notiz, {ordner}));
      aufzeichnen();
    } else if (weg == "Mailprogramm") {
      // MAILER points the mail program at the listing script.
      qputenv("MAILER", desktop.programm("mailer", auflisten).toUtf8());
      QVERIFY(Mailversand::mailprogrammStarten({"mailto:a@x.de"}));
    } else {
      qputenv("VELMOR_SOFFICE", desktop.programm("soffice", auflisten).toUtf8());
      const QByteArray cache = qgetenv("XDG_CACHE_HOME");
      // The office's cache folder is redirected for the conversion; both variables are restored
      // afterwards.
      qputenv("XDG_CACHE_HOME", desktop.pfad("cache").toUtf8());
      LibreOffice::konvertieren(notiz, "pdf", ordner);
      qunsetenv("VELMOR_SOFFICE");
      cache.isEmpty() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", cache);
    }
    const QByteArray gelistet = abwarten(liste);
    QVERIFY(!gelistet.isEmpty());
    // "lr-x------ 1 u u 64 … 3 -> /proc/4711/fd": ls's own handle of the folder it lists.
    QStringList fremde;
    for (const QByteArray &zeile : gelistet.split('\n')) {
      const QString z = QString::fromUtf8(zeile);
      const qsizetype pfeil = z.indexOf(" -> ");
      if (pfeil < 0)
        continue;
      // The fd number is the last blank-separated word before the arrow: in "… 64 … 3 ->
      // /proc/4711/fd" it is 3.
      const int fd = z.left(pfeil).section(' ', -1).toInt();
      // Descriptors 0 to 2 and ls's own /proc handle are expected; any other is an inherited one.
      if (fd > 2 && !z.mid(pfeil + 4).startsWith("/proc/"))
        fremde << z;
    }
    QVERIFY2(fremde.isEmpty(), qPrintable(fremde.join('\n')));
  }

  void fensterDerAnderenModule() {
    Kalenderfenstersetzen({});
    QVERIFY(!Kalenderverfuegbar());
    // Without a calendar callback nothing is shown and false is returned.
    QVERIFY(!Kalenderanzeigen(true, false, false, QDate(2024, 3, 7)));
    QList<QVariantList> aufrufe;
    Kalenderfenstersetzen([&](bool t, bool w, bool m, const QDate &d) { aufrufe << QVariantList{t, w, m, d}; });
    QVERIFY(Kalenderanzeigen(false, true, false, QDate(2024, 3, 7)));
    // The callback gets the flags and the date exactly as passed.
    QCOMPARE(aufrufe, (QList<QVariantList>{{false, true, false, QDate(2024, 3, 7)}}));
    Kalenderfenstersetzen({});

    QVERIFY(!Datensatzbereinigunganzeigen());
  }

  void versionshistorie() {
    QString titel;
    bool nurLesen = false;
    // Runs inside the modal dialog's event loop, so the dialog is open when it checks.
    QTimer::singleShot(0, [&] {
      auto *fenster = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      QVERIFY(fenster);
      titel = fenster->windowTitle();
      auto *memo = fenster->findChild<QPlainTextEdit *>();
      nurLesen = memo && memo->isReadOnly() && memo->toPlainText().startsWith("Version ");
      if (const QByteArray ziel = qgetenv("VELMOR_BILDER"); !ziel.isEmpty())
        QVERIFY(bildSpeichern(fenster, "versionshistorie"));
      // Rejecting the dialog lets Versionshistorieanzeigen return.
      fenster->reject();
    });
    Versionshistorieanzeigen();
    QCOMPARE(titel, QStringLiteral("VersionsHistory"));
    QVERIFY(nurLesen);
  }

  void meldungsdialogMitEigenenKnoepfen() {
    Meldungsanfrage gesehen{Meldungsart::Information, {}, {}};
    // The answerer records the request and answers Nein, which the dialog must return unchanged.
    Meldungen::beantworterSetzen([&](const Meldungsanfrage &a) {
      gesehen = a;
      return Antwort::Nein;
    });
    const Antwort a = Meldungsdialoganzeigen("Welche Daten sollen genutzt werden?", Meldungsart::Frage,
                                             {Antwort::Ja, Antwort::Nein}, {"dienstlich", "privat"});
    QCOMPARE(a, Antwort::Nein);
    QCOMPARE(gesehen.art, Meldungsart::Frage);
    QCOMPARE(gesehen.knopftitel, (QStringList{"dienstlich", "privat"}));
    QCOMPARE(gesehen.knoepfe, (QList<Antwort>{Antwort::Ja, Antwort::Nein}));
  }

  // --- Texts and numbers ------------------------------------------------------------

  void anredename_data() {
    QTest::addColumn<QString>("anrede");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("vorname");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("alles") << "Frau" << "Müller" << "Jürgen-Özlem" << "Frau Jürgen-Özlem Müller";
    QTest::newRow("ohne Vorname") << "Herr" << "Weiß" << "" << "Herr Weiß";
    // Without a surname the salutation is dropped and only the first name remains.
    QTest::newRow("ohne Name keine Anrede") << "Frau" << "" << "Erika" << "Erika";
    QTest::newRow("ohne Anrede") << "" << "Muster" << "Erika" << "Erika Muster";
    QTest::newRow("nichts") << "" << "" << "" << "";
    // A salutation alone gives an empty text.
    QTest::newRow("nur Anrede") << "Frau" << "" << "" << "";
  }
  void anredename() {
    QFETCH(QString, anrede);
    QFETCH(QString, name);
    QFETCH(QString, vorname);
    QFETCH(QString, erwartet);
    QCOMPARE(Anredenamebilden(anrede, name, vorname), erwartet);
  }

  void namevorname_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("vorname");
    QTest::addColumn<bool>("kurz");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("lang") << "Muster" << "Erika" << false << "Muster, Erika";
    // The short form keeps the first letter of the first name and adds a dot; an umlaut counts as
    // one letter.
    QTest::newRow("kurz") << "Muster" << "Erika" << true << "Muster, E.";
    QTest::newRow("kurz mit Umlaut") << "Öztürk" << "Ümit" << true << "Öztürk, Ü.";
    QTest::newRow("ohne Name") << "" << "Erika" << false << "Erika";
    QTest::newRow("ohne Name kurz") << "" << "Erika" << true << "Erika";
    QTest::newRow("ohne Vorname kurz") << "Muster" << "" << true << "Muster";
    QTest::newRow("nichts") << "" << "" << false << "";
  }
  void namevorname() {
    QFETCH(QString, name);
    QFETCH(QString, vorname);
    QFETCH(bool, kurz);
    QFETCH(QString, erwartet);
    QCOMPARE(Namevornamebilden(name, vorname, kurz), erwartet);
  }

  void zahlen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("erwartet");
    // German notation: dots group thousands, the comma marks decimals, blanks are removed.
    QTest::newRow("Tausenderpunkt und Komma") << "1.234,50" << 1234.5;
    QTest::newRow("Blanks") << " 12 345 " << 12345.0;
    QTest::newRow("negativ") << "-3,25" << -3.25;
    // Text that is no valid number, two commas or "inf" all give 0.
    QTest::newRow("Buchstaben") << "zwölf" << 0.0;
    QTest::newRow("zwei Kommas") << "1,2,3" << 0.0;
    QTest::newRow("leer") << "" << 0.0;
    QTest::newRow("unendlich") << "inf" << 0.0;
  }
  void zahlen() {
    QFETCH(QString, text);
    QFETCH(double, erwartet);
    QCOMPARE(Zahltextumwandeln(text), erwartet);
  }

  void zahlenteile() {
    // Both parts keep the sign: -2.75 splits into -2 and -0.75.
    QCOMPARE(Ganzzahlanteilermitteln(-2.75), -2.0);
    QCOMPARE(Nachkommaanteilermitteln(-2.75), -0.75);
    QCOMPARE(Zahlmitnullenauffuellen(42, 5), QStringLiteral("00042"));
    // 0 against an empty list gives true.
    QVERIFY(Nummerinlisteenthalten(0, {}));
    QVERIFY(Nummerinlisteenthalten(12, {"3", "12"}));
    QVERIFY(!Nummerinlisteenthalten(1, {"12"}));
  }

  void farbeaufhellen_data() {
    QTest::addColumn<int>("farbe");
    QTest::addColumn<int>("betrag");
    QTest::addColumn<int>("erwartet");
    QTest::newRow("Schwarz wird Weiß") << 0x000000 << 100 << 0xFFFFFF;
    QTest::newRow("Weiß aufgehellt wird Weiß") << 0xFFFFFF << 50 << 0xFFFFFF;
    QTest::newRow("Betrag 0 wird Weiß") << 0x336699 << 0 << 0xFFFFFF;
    // 0x20 → 38.4, 0x40 → 76.8, 0x80 → 153.6 (blue in the high byte)
    QTest::newRow("Teile einzeln") << 0x804020 << 51 << 0x9A4D26;
    QTest::newRow("begrenzt auf 255") << 0x0000C8 << 255 << 0x0000FF;
    // -51 gives the factor 0.8: 0x80 → 102.4 → 0x66, 0x40 → 51.2 → 0x33, 0x20 → 25.6 → 0x1A.
    QTest::newRow("abdunkeln") << 0x804020 << -51 << 0x66331A;
    // Parts below 0 are held at 0.
    QTest::newRow("ganz dunkel") << 0x804020 << -300 << 0x000000;
    // Scaling would leave 0x0000FF as it was (255 is capped); the other rows expecting white are
    // also ones where the colour would stay the same.
    QTest::newRow("reines Rot bleibt: Weiß") << 0x0000FF << 100 << 0xFFFFFF;
  }
  void farbeaufhellen() {
    QFETCH(int, farbe);
    QFETCH(int, betrag);
    QFETCH(int, erwartet);
    // Compared as hex texts so a failure shows the colour parts.
    QCOMPARE(QString::number(Farbeaufhellen(farbe, betrag), 16), QString::number(erwartet, 16));
  }

  void sprachen_data() {
    QTest::addColumn<QString>("sprache");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("englisch");
    QTest::newRow("Holländisch") << "Holländisch" << 9 << "Holländisch";
    // "Holländisch" and "niederländisch" share flag 9, but only "niederländisch" is translated.
    QTest::newRow("niederländisch") << "niederländisch" << 9 << "dutch";
    // Names are matched without regard to letter case.
    QTest::newRow("DEUTSCH") << "DEUTSCH" << 4 << "german";
    QTest::newRow("Türkisch") << "Türkisch" << 14 << "Türkisch";
    QTest::newRow("Tschechisch") << "Tschechisch" << 24 << "czech";
    // A language can have an English name but no flag (-1); unknown and empty names stay as they
    // are.
    QTest::newRow("Arabisch ohne Flagge") << "Arabisch" << -1 << "arabic";
    QTest::newRow("unbekannt") << "Klingonisch" << -1 << "Klingonisch";
    QTest::newRow("leer") << "" << -1 << "";
  }
  void sprachen() {
    QFETCH(QString, sprache);
    QFETCH(int, index);
    QFETCH(QString, englisch);
    QCOMPARE(Flaggenindexermitteln(sprache), index);
    QCOMPARE(Sprachnameuebersetzen(sprache), englisch);
  }

  void flaggen() {
    QSet<QByteArray> verschieden;
    for (int i = 0; i < Flaggenanzahl; ++i) {
      // Without a size every flag is 16 by 16 pixels.
      const QImage bild = Flaggenbild(i).toImage();
      QCOMPARE(bild.size(), QSize(16, 16));
      QByteArray roh(reinterpret_cast<const char *>(bild.constBits()), bild.sizeInBytes());
      verschieden.insert(roh);
    }
    // The raw pixels of all flags differ, so each index draws its own flag.
    QCOMPARE(verschieden.size(), Flaggenanzahl);  // no two flags alike
    QVERIFY(Flaggenbild(-1).isNull());
    QVERIFY(Flaggenbild(Flaggenanzahl).isNull());
    // German flag: black over red over gold.
    const QImage de = Flaggenbild(4, QSize(30, 20)).toImage();
    QCOMPARE(de.pixelColor(15, 3), QColor(Qt::black));
    QCOMPARE(de.pixelColor(15, 10).red(), 0xDD);
    QCOMPARE(de.pixelColor(15, 16).green(), 0xCE);
    // The strip of all flags is only saved when VELMOR_BILDER is set.
    if (const QByteArray ziel = qgetenv("VELMOR_BILDER"); !ziel.isEmpty()) {
      QPixmap leiste(Flaggenanzahl * 52, 34);
      leiste.fill(Qt::white);
      QPainter p(&leiste);
      for (int i = 0; i < Flaggenanzahl; ++i)
        p.drawPixmap(i * 52 + 2, 2, Flaggenbild(i, QSize(48, 30)));
      p.end();
      QVERIFY(bildSpeichern(leiste.toImage(), "flaggen"));
    }
    QVERIFY(Flaggenbildhtml(4).startsWith("<img src=\"data:image/png;base64,"));
    QVERIFY(Flaggenbildhtml(-1).isEmpty());
  }

  // --- File names of letters --------------------------------------------------------

  void dokumentname() {
    Konfig.vollstaendigerbenutzername = "Erika Muster";
    Konfig.wordformularspeicherpfad = briefordner() + "\\";
    Konfig.Worddokumenteinordnernabspeichern = true;
    // Date as yyyyMMdd, initials from the full name ("Erika Muster" → "ErMu"), organisation and
    // document name without blanks and with umlauts spelt out; with folders per tour the name lies
    // in the folder "42" and has no key suffix.
    QCOMPARE(Dokumentdateinamebilden(fuehrung(), "Bestätigung Führung"),
             briefordner() + "/42/20240307_ErMu_GrundschuleAmSuedpark_BestaetigungFuehrung");
    QVERIFY(QFileInfo(briefordner() + "/42").isDir());

    Konfig.Worddokumenteinordnernabspeichern = false;
    Konfig.vollstaendigerbenutzername = "Administrator";
    TDokumentfuehrung privat = fuehrung();
    privat.institution = false;
    // Without per-tour folders the key is added as "_42"; a private group is named by its surname
    // ("Müller" → "Mueller"); "Administrator" gives "Admi".
    QCOMPARE(Dokumentdateinamebilden(privat, "Brief"), briefordner() + "/20240307_Admi_Mueller_Brief_42");
  }

  void dokumentnameUeberschreibtNichts() {
    Konfig.vollstaendigerbenutzername = "Erika Muster";
    Konfig.wordformularspeicherpfad = briefordner();
    const QString basis = briefordner() + "/20240307_ErMu_GrundschuleAmSuedpark_Brief_42";
    QStringList erhalten;
    for (int i = 0; i < 9; ++i) {
      const QString pfad = Dokumentdateinamebilden(fuehrung(), "Brief");
      QVERIFY(!erhalten.contains(pfad));
      erhalten << pfad;
      // The caller appends an extension; any extension blocks the name.
      anlegen(pfad + (i % 2 ? ".pdf" : ".docx"));
    }
    QCOMPARE(erhalten.mid(0, 3), (QStringList{basis, basis + "_1", basis + "_1_2"}));
    // Each name blocked by a file adds the next number, up to five numbers.
    QCOMPARE(erhalten.at(5), basis + "_1_2_3_4_5");
    QCOMPARE(erhalten.at(6), basis + "_1_2_3_4_5_6");
    // From then on only the sixth number counts up: _6, _7, _8.
    QCOMPARE(erhalten.at(8), basis + "_1_2_3_4_5_8");
    // A name that only begins like an existing file is free ("_42" against "_420").
    TDokumentfuehrung andere = fuehrung();
    andere.zaehler = 4;
    // A name is only blocked by a file with exactly that name and some extension.
    QCOMPARE(Dokumentdateinamebilden(andere, "Brief"), briefordner() + "/20240307_ErMu_GrundschuleAmSuedpark_Brief_4");
  }

  void dokumentnameBleibtImOrdner_data() {
    QTest::addColumn<QString>("adressat");
    QTest::addColumn<QString>("dokument");
    QTest::addColumn<bool>("proFuehrung");
    QTest::newRow("Schrägstriche") << "../../etc" << "../../passwd" << false;
    QTest::newRow("Backslashes") << "..\\..\\tmp" << "x\\..\\y" << true;
    QTest::newRow("nur Punkte") << ".." << ".." << true;
    QTest::newRow("Zeilenumbruch") << "Schule\r\nNord" << "Brief\t1" << false;
    QTest::newRow("sehr lang") << QString(300, QChar(0x00FC)) << "Brief" << false;
  }
  void dokumentnameBleibtImOrdner() {
    QFETCH(QString, adressat);
    QFETCH(QString, dokument);
    QFETCH(bool, proFuehrung);
    // The user name itself holds a slash.
    Konfig.vollstaendigerbenutzername = "E/ M";
    Konfig.wordformularspeicherpfad = briefordner();
    Konfig.Worddokumenteinordnernabspeichern = proFuehrung;
    TDokumentfuehrung f = fuehrung();
    f.organisation = adressat;
    const QString pfad = Dokumentdateinamebilden(f, dokument);
    const QString ziel = proFuehrung ? briefordner() + "/42" : briefordner();
    // Whatever the names contain, the file lies directly in the letter folder or its per-tour
    // folder.
    QCOMPARE(QFileInfo(pfad).absolutePath(), ziel);
    const QString name = QFileInfo(pfad).fileName();
    QVERIFY(!name.contains('/') && !name.contains('\\') && !name.contains('\n') && !name.contains('\t'));
    QVERIFY(name.startsWith("20240307_"));
    // The name leaves room for the longest suffix and ".docx" within 255 bytes.
    QVERIFY(name.toUtf8().size() + QByteArray("_1_2_3_4_5_99.docx").size() <= 255);
    anlegen(pfad + ".docx");  // the file can be written
  }

  void dokumentnameOhneOrdner() {
    Konfig.wordformularspeicherpfad.clear();
    // Without a letter folder no name is built and one message explains why.
    QVERIFY(Dokumentdateinamebilden(fuehrung(), "Brief").isEmpty());
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QVERIFY(Meldungen::gezeigt().first().startsWith("Es wurde kein Speicherpfad angegeben."));
  }

  // --- Look-ups in the database -----------------------------------------------------

  void nachschlagen() {
    Testdatenbank db;
    TESTDATENBANK(db);
    QVERIFY(db.sqlLaden("INSERT INTO nutzer (zaehler, benutzername, name) VALUES (7, 'em', 'Erika Muster');"
                        "INSERT INTO herkunft (zaehler, herkunft, rechnungsdatei, rechnungsausfalldatei) "
                        "  VALUES (3, 'Südflügel', 'rechnung.xlsx', 'ausfall.xlsx');"
                        "INSERT INTO fuehrungenaltersstruktur (zaehler, name) VALUES (5, 'Grundschule');"
                        "INSERT INTO themen (zaehler, thema, laenge) VALUES (9, 'Rundgang', 1.5);"));
    TDatenbank d;
    QVERIFY(d.Connection.verbinden(db.daten()));
    QCOMPARE(Benutzernameermitteln(7), QStringLiteral("Erika Muster"));
    // A key that is not found gives an empty text, and an unknown theme the length 0.
    QCOMPARE(Benutzernameermitteln(8), QString());
    QCOMPARE(Herkunftnameermitteln(3), QStringLiteral("Südflügel"));
    QCOMPARE(Rechnungsvorlageermitteln(3, false), QStringLiteral("rechnung.xlsx"));
    // The flag chooses the file for a cancelled tour instead of the normal invoice file.
    QCOMPARE(Rechnungsvorlageermitteln(3, true), QStringLiteral("ausfall.xlsx"));
    QCOMPARE(Rechnungsvorlageermitteln(4, true), QString());
    QCOMPARE(Altersstrukturnameermitteln(5), QStringLiteral("Grundschule"));
    QCOMPARE(Themenlaengeermitteln(9), 1.5);
    QCOMPARE(Themenlaengeermitteln(10), 0.0);
  }

  void datensatzsuchen() {
    Testdatenbank db;
    TESTDATENBANK(db);
    QVERIFY(db.sqlLaden("INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'Dänisch'), (2, 'Englisch');"));
    TDatenbank d;
    QVERIFY(d.Connection.verbinden(db.daten()));
    TDatensatz z;
    // The found record is copied into z.
    QVERIFY(Datensatzsuchen(d.Sprachen, "sprache", QString("dänisch"), &z));
    QCOMPARE(z.alsInt("zaehler"), 1);
    // Letter case only: no accent folding, no trailing blanks.
    QVERIFY(!Datensatzsuchen(d.Sprachen, "sprache", QString("Danisch")));
    QVERIFY(!Datensatzsuchen(d.Sprachen, "sprache", QString("Englisch ")));
    QVERIFY(Datensatzsuchen(d.Sprachen, "zaehler", 2));
    // An unknown column, or one whose name holds SQL, finds nothing.
    QVERIFY(!Datensatzsuchen(d.Sprachen, "gibtsnicht", 2));
    QVERIFY(!Datensatzsuchen(d.Sprachen, "sprache; DROP TABLE sprachen", QString("x")));
  }

  void guidesprachen() {
    Testdatenbank db;
    TESTDATENBANK(db);
    QVERIFY(db.sqlLaden("INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'Dänisch'), (2, 'Englisch');"
                        "INSERT INTO guides (zaehler, name) VALUES (11, 'Adler');"));
    TDatenbank d;
    QVERIFY(d.Connection.verbinden(db.daten()));
    auto paare = [&] {
      return db.verbindung().einzelwert("SELECT COUNT(*) FROM guidehostsprachen WHERE guide = 11 AND sprache = 1").toInt();
    };
    QVERIFY(Guidesprachesetzen(11, "DÄNISCH", true));
    // The language is matched without regard to case, and a pair already there is not added again.
    QVERIFY(Guidesprachesetzen(11, "dänisch", true));
    QCOMPARE(paare(), 1);
    // An unknown language is reported as success but adds no row.
    QVERIFY(Guidesprachesetzen(11, "Klingonisch", true));
    QCOMPARE(db.verbindung().einzelwert("SELECT COUNT(*) FROM guidehostsprachen").toInt(), 1);
    // false removes the pair.
    QVERIFY(Guidesprachesetzen(11, "Dänisch", false));
    QCOMPARE(paare(), 0);
  }

  void datensatznachspeichern() {
    Testdatenbank db;
    TESTDATENBANK(db);
    TDatenbank d;
    QVERIFY(d.Connection.verbinden(db.daten()));
    QVERIFY(d.Sprachen.oeffnen());

    TDatensatz neu = d.Sprachen.neuerDatensatz();
    neu.setzen("sprache", "Polnisch");
    TDatensatz stand;
    QVERIFY(Datensatznachspeichern(d.Sprachen, neu, &stand));
    // Saving writes the new key back into the record.
    const int schluessel = neu.alsInt("zaehler");
    QVERIFY(schluessel > 0);
    QCOMPARE(stand.alsInt("zaehler"), schluessel);

    // Another workstation changes nothing that we did not change.
    neu.setzen("sprache", "Russisch");
    // The second save writes only what changed since the snapshot stand.
    QVERIFY(Datensatznachspeichern(d.Sprachen, neu, &stand));
    QCOMPARE(d.Sprachen.finden(schluessel)->alsText("sprache"), QStringLiteral("Russisch"));
    QVERIFY(Meldungen::gezeigt().isEmpty());

    // A failed write is reported, never taken for success.
    QVERIFY(d.Nutzer.oeffnen());
    TDatensatz nutzer = d.Nutzer.neuerDatensatz();
    nutzer.setzen("benutzername", "em");
    QVERIFY(Datensatznachspeichern(d.Nutzer, nutzer, &stand));
    // A text in a numeric column, which the server's strict mode rejects.
    nutzer.setzen("superuser", "ja");  // no number: strict mode refuses it
    QVERIFY(!Datensatznachspeichern(d.Nutzer, nutzer, &stand));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Fehlerhafte SQL-Abfrage."});
    // The failed save leaves stand as it was stored, without the rejected value.
    QCOMPARE(stand.wert("superuser"), QVariant());  // the snapshot keeps the stored state
  }

  void dokumentnameAusDerDatenbank() {
    Testdatenbank db;
    TESTDATENBANK(db);
    QVERIFY(db.sqlLaden("INSERT INTO gruppen (zaehler, name, organisation, institution) VALUES (5, 'Weiß', 'Kita Nord', 0);"
                        "INSERT INTO fuehrungen (zaehler, von, gruppennr) VALUES (77, '2025-01-02 09:00:00', 5);"));
    TDatenbank d;
    QVERIFY(d.Connection.verbinden(db.daten()));
    Konfig.vollstaendigerbenutzername = "Erika Muster";
    Konfig.wordformularspeicherpfad = briefordner();
    // This overload reads tour 77 and its group from the database; a private group is named by its
    // surname, "Weiß" → "Weiss".
    QCOMPARE(Dokumentdateinamebilden(77, "Brief"), briefordner() + "/20250102_ErMu_Weiss_Brief_77");
  }
};

QTEST_MAIN(TestTools)
#include "tst_tools.moc"
