/*
 * Tests the loading, filling, saving and reading back of DOCX and ODT files through TTextdokument,
 * and the conversion of documents by LibreOffice. Vorlagenbau::docx and Vorlagenbau::odt write
 * each template from a list of paragraphs. fuellenUndLesen then runs load, replace, save and a
 * fresh load, and returns the plain text of the saved copy. The LibreOffice tests put a shell
 * script in place of soffice through VELMOR_SOFFICE and point XDG_CACHE_HOME at a temporary
 * directory, so the profile and its lock file are created there. Every file the tests write lives
 * in m_ordner.
 */
#include "Dokumentpruefung.h"
#include "Vorlagenbau.h"
#include "platform/LibreOffice.h"
#include "platform/Textdokument.h"
#include "platform/Ziparchiv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>
#include <QUrl>
#include <QTemporaryDir>
#include <QtTest>

using Vorlagenbau::lauf;

class TstTextdokument : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;
  // All test files go into the one temporary directory, which is removed together with the test
  // object.
  QString pfad(const QString &name) const { return m_ordner.filePath(name); }

  // Fills a template and reads the saved copy back.
  static QString fuellenUndLesen(const QString &vorlage, const QString &ziel, const QHash<QString, QString> &werte,
                                 int *ersetzt = nullptr) {
    TTextdokument d;
    QString fehler;
    // Errors come back as text starting with "FEHLER " so that a failing QCOMPARE shows the
    // message instead of a bare mismatch.
    if (!d.laden(vorlage, &fehler))
      return QStringLiteral("FEHLER ") + fehler;
    // Returning nullopt for names that have no value leaves that placeholder in the text; n counts
    // only the replacements made.
    const int n = d.platzhalterErsetzen([&](const QString &name) -> std::optional<QString> {
      if (werte.contains(name))
        return werte.value(name);
      return std::nullopt;
    });
    if (ersetzt)
      *ersetzt = n;
    if (!d.speichern(ziel, &fehler))
      return QStringLiteral("FEHLER ") + fehler;
    // A fresh object reads the saved file, so the text reflects what was written to disk and not
    // the state held in memory.
    TTextdokument neu;
    return neu.laden(ziel, &fehler) ? neu.klartext() : QStringLiteral("FEHLER ") + fehler;
  }

private slots:
  // Each test that uses this data runs once per format.
  void platzhalterUeberLaeufe_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("docx") << QStringLiteral("docx");
    QTest::newRow("odt") << QStringLiteral("odt");
  }

  // A placeholder split over formatting runs is found; values are escaped, keep their line
  // breaks, and are not searched again; unknown placeholders stay.
  void platzhalterUeberLaeufe() {
    QFETCH(QString, format);
    const QString vorlage = pfad(QStringLiteral("brief.") + format);
    if (format == QLatin1String("docx")) {
      // The template splits "<gruppe>" into the runs "<grup" and "pe>", and "<datum>" into "<",
      // "datum" and ">". "a < b <preis>" has a lone "<" that must not start a match.
      QVERIFY(Vorlagenbau::docx(vorlage, {lauf(QStringLiteral("Gruppe: <grup"), true) + lauf(QStringLiteral("pe>")) +
                                              lauf(QStringLiteral(" am <")) + lauf(QStringLiteral("datum")) +
                                              lauf(QStringLiteral("> <unbekannt>")),
                                          lauf(QStringLiteral("<kopf>")), lauf(QStringLiteral("a < b <preis>"))}));
    } else {
      // The ODT form writes raw XML, so "<" is escaped as &lt; and text:span elements split the
      // placeholders the same way as the DOCX runs.
      QVERIFY(Vorlagenbau::odt(vorlage, {QStringLiteral("Gruppe: &lt;grup<text:span text:style-name=\"F\">pe</text:span>&gt; am "
                                                        "&lt;<text:span text:style-name=\"F\">datum&gt;</text:span> &lt;unbekannt&gt;"),
                                         QStringLiteral("&lt;kopf&gt;"), QStringLiteral("a &lt; b &lt;preis&gt;")}));
    }
    // The raw bytes are kept so the end of the test can prove that filling never writes back into
    // the template.
    QByteArray vorher;
    {
      QFile f(vorlage);
      QVERIFY(f.open(QIODevice::ReadOnly));
      vorher = f.readAll();
    }
    int ersetzt = 0;
    const QString text = fuellenUndLesen(vorlage, pfad(QStringLiteral("ziel.") + format),
                                         {{QStringLiteral("gruppe"), QStringLiteral("Müller & Söhne <GmbH> <datum>")},
                                          {QStringLiteral("datum"), QStringLiteral("05.03.2024")},
                                          {QStringLiteral("kopf"), QStringLiteral("Zeile 1\rZeile 2\tT")},
                                          {QStringLiteral("preis"), QStringLiteral("12,50")}},
                                         &ersetzt);
    // 4 is gruppe, datum, kopf and preis. "<unbekannt>" has no value, and the "<datum>" inside the
    // gruppe value is not searched again.
    QCOMPARE(ersetzt, 4);
    // The "&" and "<GmbH>" come back literally, so they were escaped on writing. The "\r" in kopf
    // reads back as "\n", the tab survives, and paragraphs are joined with "\n".
    QCOMPARE(text, QStringLiteral("Gruppe: Müller & Söhne <GmbH> <datum> am 05.03.2024 <unbekannt>\n"
                                  "Zeile 1\nZeile 2\tT\n"
                                  "a < b 12,50"));
    // The template is left as it was.
    QFile f(vorlage);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The template must still match the bytes read before filling.
    QCOMPARE(f.readAll(), vorher);
  }

  void textmarken_data() { platzhalterUeberLaeufe_data(); }

  void textmarken() {
    QFETCH(QString, format);
    const QString vorlage = pfad(QStringLiteral("marken.") + format);
    // The DOCX template has empty start/end bookmark pairs, one inside a paragraph and one alone
    // in a paragraph.
    if (format == QLatin1String("docx"))
      QVERIFY(Vorlagenbau::docx(vorlage, {lauf(QStringLiteral("An: ")) + QStringLiteral("<w:bookmarkStart w:id=\"0\" w:name=\"Name\"/><w:bookmarkEnd w:id=\"0\"/>") +
                                              lauf(QStringLiteral(" Ende"), true),
                                          QStringLiteral("<w:bookmarkStart w:id=\"1\" w:name=\"Ort\"/><w:bookmarkEnd w:id=\"1\"/>")}));
    else
      QVERIFY(Vorlagenbau::odt(vorlage, {QStringLiteral("An: <text:bookmark text:name=\"Name\"/> Ende"),
                                         QStringLiteral("<text:bookmark-start text:name=\"Ort\"/><text:bookmark-end text:name=\"Ort\"/>")}));
    TTextdokument d;
    QVERIFY(d.laden(vorlage));
    // The names come back in document order and with their original case.
    QCOMPARE(d.textmarken(), QStringList({QStringLiteral("Name"), QStringLiteral("Ort")}));
    // Looking up "name" finds the bookmark "Name", so names are matched without regard to case.
    // Quotes and "&" test escaping.
    QVERIFY(d.textmarkeFuellen(QStringLiteral("name"), QStringLiteral("Schule \"Am See\" & Co")));
    QVERIFY(d.textmarkeFuellen(QStringLiteral("Ort"), QStringLiteral("12345 Berlin\rDeutschland")));
    // A bookmark that does not exist yields false and changes nothing.
    QVERIFY(!d.textmarkeFuellen(QStringLiteral("Strasse"), QStringLiteral("x")));
    const QString ziel = pfad(QStringLiteral("marken-ziel.") + format);
    QVERIFY(d.speichern(ziel));
    TTextdokument neu;
    QVERIFY(neu.laden(ziel));
    // The values sit exactly where the bookmarks were, between "An: " and " Ende". The "\r" in the
    // Ort value becomes a line break.
    QCOMPARE(neu.klartext(), QStringLiteral("An: Schule \"Am See\" & Co Ende\n12345 Berlin\nDeutschland"));
  }

  // Covers three cases: a missing file, a file that is not a zip archive, and a ".doc" name, whose
  // message must mention ".docx".
  void fehlerhafteDateien() {
    TTextdokument d;
    QString fehler;
    QVERIFY(!d.laden(pfad(QStringLiteral("fehlt.docx")), &fehler));
    // A failed load must say why, not only return false.
    QVERIFY(!fehler.isEmpty());
    QFile kaputt(pfad(QStringLiteral("kaputt.docx")));
    QVERIFY(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("kein zip");
    kaputt.close();
    QVERIFY(!d.laden(kaputt.fileName(), &fehler));
    QVERIFY(!d.laden(pfad(QStringLiteral("brief.doc")), &fehler));
    QVERIFY(fehler.contains(QStringLiteral(".docx")));
  }

  // Control characters that XML cannot hold never reach the file.
  void xmlTauglicheWerte() {
    // The literal is split after "\x01" so the hex escape cannot swallow the "b". "\x01" is
    // dropped, "\v" becomes "\n", and "\t" is kept.
    QCOMPARE(xmlTauglich(QStringLiteral("a\x01" "b\vc\td")), QStringLiteral("ab\nc\td"));
    const QString vorlage = pfad(QStringLiteral("steuer.docx"));
    QVERIFY(Vorlagenbau::docx(vorlage, {lauf(QStringLiteral("<x>"))}));
    // The same rule holds on the whole fill path: "\x02" disappears from the saved value.
    QCOMPARE(fuellenUndLesen(vorlage, pfad(QStringLiteral("steuer-ziel.docx")), {{QStringLiteral("x"), QStringLiteral("a\x02" "b")}}),
             QStringLiteral("ab"));
  }

  // The filled copy is a document LibreOffice reads: its PDF shows the values.
  void libreOfficeLiestDieKopie() {
    // Skipped when LibreOffice is missing, because the test needs a real conversion.
    if (!LibreOffice::vorhanden())
      QSKIP("LibreOffice ist nicht installiert.");
    WERKZEUG("pdftotext");
    const QString vorlage = pfad(QStringLiteral("lo.docx"));
    QVERIFY(Vorlagenbau::docx(vorlage, {lauf(QStringLiteral("Termin: <da"), true) + lauf(QStringLiteral("tum>")),
                                        lauf(QStringLiteral("<kopf>"))}));
    const QString ziel = pfad(QStringLiteral("lo-ziel.docx"));
    // The returned text is not checked here; the PDF content below is the check.
    fuellenUndLesen(vorlage, ziel, {{QStringLiteral("datum"), QStringLiteral("Dienstag, 05.03.2024")},
                                    {QStringLiteral("kopf"), QStringLiteral("Grüße & <Dank>\rzweite Zeile")}});
    QString fehler;
    // An empty path means the conversion failed, with the reason in fehler.
    const QString pdf = LibreOffice::konvertieren(ziel, QStringLiteral("pdf"), m_ordner.path(), &fehler);
    QVERIFY2(!pdf.isEmpty(), qPrintable(fehler));
    const QString text = Dokumentpruefung::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Termin: Dienstag, 05.03.2024")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Grüße & <Dank>")), qPrintable(text));
    // The "\r" split the value into two lines, so each half is looked for on its own.
    QVERIFY2(text.contains(QStringLiteral("zweite Zeile")), qPrintable(text));
  }

  // LibreOffice runs with one profile of the user's own, kept between runs and closed to others,
  // and the event loop goes on while it works (the windows keep painting).
  void libreOfficeMitEigenemProfil() {
    // Serves as XDG_CACHE_HOME, so the profile is created here and not in the real cache.
    QTemporaryDir cache;
    const QString protokoll = pfad(QStringLiteral("soffice-aufrufe.txt"));
    const QString programm = pfad(QStringLiteral("soffice-attrappe"));
    QFile f(programm);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The fake soffice logs its first argument and sleeps 0.5 s. It then takes the argument after
    // --outdir as the target and the last argument as the input, and writes a PDF named after the
    // input's base name.
    f.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\nsleep 0.5\nfor a in \"$@\"; do\n"
                           "  [ \"$vorher\" = --outdir ] && ziel=\"$a\"; vorher=\"$a\"; datei=\"$a\"\ndone\n"
                           "name=$(basename \"$datei\"); echo pdf > \"$ziel/${name%.*}.pdf\"\n")
                .arg(protokoll)
                .toUtf8());
    f.close();
    // Only the owner may read, write and run the script.
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString quelle = pfad(QStringLiteral("profil.docx"));
    QVERIFY(Vorlagenbau::docx(quelle, {lauf(QStringLiteral("x"))}));
    qputenv("VELMOR_SOFFICE", programm.toUtf8());
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    // The timer ticks every 20 ms. Two runs of about 0.5 s each give roughly 50 ticks if events
    // are processed, and none if konvertieren blocks.
    int ticks = 0;
    QTimer uhr;
    connect(&uhr, &QTimer::timeout, [&ticks] { ++ticks; });
    uhr.start(20);
    QString fehler;
    const bool erstens = !LibreOffice::konvertieren(quelle, QStringLiteral("pdf"), m_ordner.path(), &fehler).isEmpty();
    const bool zweitens = !LibreOffice::konvertieren(quelle, QStringLiteral("pdf"), m_ordner.path(), &fehler).isEmpty();
    uhr.stop();
    // The variables are unset before the first check, because a failing QVERIFY returns early and
    // would leave them set for later tests.
    qunsetenv("VELMOR_SOFFICE");
    qunsetenv("XDG_CACHE_HOME");
    QVERIFY2(erstens && zweitens, qPrintable(fehler));
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    const QString profil = cache.filePath(QStringLiteral("velmor/libreoffice-profil"));
    QVERIFY(QFileInfo(profil).isDir());
    // The profile directory must have no group-read, other-read or other-execute bit.
    QCOMPARE(QFileInfo(profil).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    QFile aufrufe(protokoll);
    QVERIFY(aufrufe.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromUtf8(aufrufe.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString erwartet = QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil).toString();
    // Both calls passed the same profile URL as their first argument, so the profile is reused
    // between runs.
    QCOMPARE(zeilen, QStringList({erwartet, erwartet}));
  }

  // Two soffice processes on one profile fail: the second conversion waits until the first is
  // done, and one that waits too long says so.
  void libreOfficeWartetAufDieLaufende() {
    QTemporaryDir cache;
    const QString programm = pfad(QStringLiteral("soffice-einzeln"));
    QFile f(programm);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nfor a in \"$@\"; do\n"
            "  [ \"$vorher\" = --outdir ] && ziel=\"$a\"; vorher=\"$a\"; datei=\"$a\"\ndone\n"
            "name=$(basename \"$datei\"); echo pdf > \"$ziel/${name%.*}.pdf\"\n");
    f.close();
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString quelle = pfad(QStringLiteral("wartend.docx"));
    QVERIFY(Vorlagenbau::docx(quelle, {lauf(QStringLiteral("x"))}));
    qputenv("VELMOR_SOFFICE", programm.toUtf8());
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    // The directory must exist before the lock file inside it can be created.
    QVERIFY(QDir().mkpath(cache.filePath(QStringLiteral("velmor"))));
    QLockFile andere(cache.filePath(QStringLiteral("velmor/libreoffice-profil.lock")));
    // The test holds the profile lock the way another running conversion would; tryLock(0) does
    // not wait.
    QVERIFY(andere.tryLock(0));
    QString fehler;
    // With a 300 ms limit and the lock held, the call must give up and return an empty path.
    const bool zuLange = LibreOffice::konvertieren(quelle, QStringLiteral("pdf"), m_ordner.path(), &fehler, 300).isEmpty();
    const QString grund = fehler;
    QElapsedTimer zeit;
    zeit.start();
    // The lock is released after 400 ms by the event loop. konvertieren must keep processing
    // events while it waits, or this never fires and the call runs into its 10 s limit.
    QTimer::singleShot(400, [&andere] { andere.unlock(); });
    const QString pdf = LibreOffice::konvertieren(quelle, QStringLiteral("pdf"), m_ordner.path(), &fehler, 10000);
    const qint64 dauer = zeit.elapsed();
    qunsetenv("VELMOR_SOFFICE");
    qunsetenv("XDG_CACHE_HOME");
    QVERIFY(zuLange);
    QCOMPARE(grund, QStringLiteral("LibreOffice ist noch mit einer anderen Umwandlung beschäftigt."));
    QVERIFY2(!pdf.isEmpty(), qPrintable(fehler));
    // At least 350 ms shows the second call waited for the unlock and did not start at once.
    QVERIFY2(dauer >= 350, qPrintable(QString::number(dauer)));
  }
};

// QTEST_MAIN creates the application object that the timers and the event loop in these tests
// need.
QTEST_MAIN(TstTextdokument)
#include "tst_textdokument.moc"
