// The floors of src/: the order at the top of src/CMakeLists.txt is the order the
// includes follow, and each library links exactly the folders it includes.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives an empty string when the file cannot be opened, so a missing CMakeLists.txt is reported as
// the missing floors line.
QString lesen(const QString &datei) {
  QFile f(datei);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every offence against the floors of the tree below wurzel (its src/ and src/CMakeLists.txt),
// one line each, naming the file and what it includes or links.
QStringList verstoesse(const QString &wurzel) {
  // Messages are collected rather than stopping at the first, so one run names every offence.
  QStringList fehler;
  const QString src = wurzel + QStringLiteral("/src");
  const QString cmake = lesen(src + QStringLiteral("/CMakeLists.txt"));
  // Multiline mode lets ^ and $ match at each line. The floors list is split on spaces, and a
  // folder's index in it is its floor, e.g. platform 0, core 1, tours 2.
  static const QRegularExpression ordnungszeile(QStringLiteral("^# Floors \\(lowest first\\): (.+)$"),
                                                QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = ordnungszeile.match(cmake);
  if (!m.hasMatch())
    return {QStringLiteral("src/CMakeLists.txt: no line \"# Floors (lowest first): ...\"")};
  const QStringList ordnung = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);

  // What each library links: velmor_library(velmor_x folder dependencies...).
  QMap<QString, QSet<QString>> gelinkt;
  // The first word after the library's name is its folder, and the rest up to ")" are its
  // dependencies. \s+ spans line breaks, so a call split over lines, as at the end of the test's
  // tree, is read as well.
  static const QRegularExpression bibliothek(QStringLiteral("velmor_library\\(\\s*velmor_\\w+\\s+(\\w+)([^)]*)\\)"));
  for (auto it = bibliothek.globalMatch(cmake); it.hasNext();) {
    const QRegularExpressionMatch b = it.next();
    QSet<QString> ordner;
    // Only velmor_ names count as folders; Qt6::Core does not match, and velmor_platform gives
    // platform.
    static const QRegularExpression abhaengig(QStringLiteral("\\bvelmor_(\\w+)"));
    for (auto a = abhaengig.globalMatch(b.captured(2)); a.hasNext();)
      ordner.insert(a.next().captured(1));
    gelinkt.insert(b.captured(1), ordner);
  }

  // Matches only quoted includes whose first path part is lowercase letters or underscores
  // followed by "/". "core/Tools.h" yields core; angle-bracket includes and includes without a
  // folder are ignored.
  static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([a-z_]+)/[^\"]+\""),
                                          QRegularExpression::MultilineOption);
  // Folders are sorted by name, so the messages come in a stable order.
  const QStringList ordnerliste = QDir(src).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString &ordner : ordnerliste) {
    const int stufe = ordnung.indexOf(ordner);
    if (stufe < 0) {
      fehler << QStringLiteral("src/%1: folder missing from the floors in src/CMakeLists.txt").arg(ordner);
      continue;
    }
    QSet<QString> benutzt;
    // Without QDirIterator::Subdirectories, only the files directly in the folder are read.
    QDirIterator dateien(src + QLatin1Char('/') + ordner, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
    QStringList namen;
    while (dateien.hasNext())
      namen << dateien.next();
    namen.sort();
    for (const QString &datei : namen) {
      const QString name = QStringLiteral("src/%1/%2").arg(ordner, QFileInfo(datei).fileName());
      for (auto it = include.globalMatch(lesen(datei)); it.hasNext();) {
        const QRegularExpressionMatch i = it.next();
        const QString ziel = i.captured(1);
        // An include of the folder's own files is neither an offence nor a use, so it never calls
        // for a link to itself.
        if (ziel == ordner)
          continue;
        benutzt.insert(ziel);
        const int zielstufe = ordnung.indexOf(ziel);
        // A folder not among the floors, or one higher up, is an offence; for example core at
        // floor 1 including tours at floor 2.
        if (zielstufe < 0 || zielstufe > stufe)
          fehler << QStringLiteral("%1: #include \"%2\" reaches up from %3 to %4").arg(name, i.captured(0).section(QLatin1Char('"'), 1, 1),
                                                                                   ordner, ziel);
      }
    }
    // Without a library there is nothing to compare links against, so the link check is skipped
    // for this folder.
    if (!gelinkt.contains(ordner)) {
      fehler << QStringLiteral("src/%1: no velmor_library in src/CMakeLists.txt").arg(ordner);
      continue;
    }
    const QSet<QString> links = gelinkt.value(ordner);
    // Used but not linked, and linked but not used, each sorted for a stable order.
    QStringList fehlt = QStringList((benutzt - links).values());
    QStringList zuviel = QStringList((links - benutzt).values());
    fehlt.sort();
    zuviel.sort();
    for (const QString &f : fehlt)
      fehler << QStringLiteral("src/CMakeLists.txt: velmor_%1 includes %2 but does not link velmor_%2").arg(ordner, f);
    for (const QString &z : zuviel)
      fehler << QStringLiteral("src/CMakeLists.txt: velmor_%1 links velmor_%2 but includes nothing of it").arg(ordner, z);
  }
  return fehler;
}

// Creates the missing parent folders first. QVERIFY in a void helper only returns from the helper,
// and the failure is still recorded.
void schreiben(const QString &datei, const QString &text) {
  QDir().mkpath(QFileInfo(datei).path());
  QFile f(datei);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
}

}  // namespace

class TestSchichten : public QObject {
  Q_OBJECT
private slots:
  void quelltextHaeltDieSchichten() {
    // VELMOR_SOURCE_DIR must be defined by the build as the root holding src/.
    const QStringList fehler = verstoesse(QStringLiteral(VELMOR_SOURCE_DIR));
    if (!fehler.isEmpty())
      QFAIL(qPrintable(fehler.join(QLatin1Char('\n'))));
  }

  // A small tree shows that each kind of offence is named with its file.
  void nenntJedenVerstoss_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("inhalt");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("include nach oben") << "src/core/Tools.cpp" << "#include \"tours/Fuehrung.h\"\n"
                                       << "src/core/Tools.cpp: #include \"tours/Fuehrung.h\" reaches up from core to tours";
    QTest::newRow("nicht gelinkt") << "src/tours/Fuehrung.cpp" << "#include \"core/Tools.h\"\n#include \"platform/Uhr.h\"\n"
                                   << "velmor_tours includes core but does not link velmor_core";
    QTest::newRow("gelinkt, nicht benutzt") << "src/tours/Fuehrung.h" << "#pragma once\n"
                                            << "velmor_tours links velmor_platform but includes nothing of it";
    QTest::newRow("ordner ohne schicht") << "src/neu/Neu.cpp" << "\n" << "src/neu: folder missing from the floors";
  }
  void nenntJedenVerstoss() {
    QFETCH(QString, datei);
    QFETCH(QString, inhalt);
    QFETCH(QString, erwartet);
    QTemporaryDir baum;
    schreiben(baum.filePath("src/CMakeLists.txt"),
              "# Floors (lowest first): platform core tours\n"
              "velmor_library(velmor_platform platform Qt6::Core)\n"
              "velmor_library(velmor_core core velmor_platform)\n"
              "velmor_library(velmor_tours tours\n  velmor_platform)\n");
    schreiben(baum.filePath("src/platform/Uhr.h"), "#pragma once\n");
    schreiben(baum.filePath("src/core/Tools.h"), "#include \"platform/Uhr.h\"\n");
    schreiben(baum.filePath("src/tours/Fuehrung.h"), "#include \"platform/Uhr.h\"\n");
    QVERIFY(verstoesse(baum.path()).isEmpty());
    // Adds or overwrites one file. For example, "gelinkt, nicht benutzt" replaces Fuehrung.h with
    // a file that has no include, so tours still links platform but uses nothing of it.
    schreiben(baum.filePath(datei), inhalt);
    const QStringList fehler = verstoesse(baum.path());
    // Checks with contains, because other lines may appear as well and the expected text is only
    // part of one line.
    QVERIFY2(fehler.join(QLatin1Char('\n')).contains(erwartet), qPrintable(fehler.join(QLatin1Char('\n'))));
  }
};

QTEST_GUILESS_MAIN(TestSchichten)
#include "tst_schichten.moc"
