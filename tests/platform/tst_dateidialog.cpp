#include "Modaldialog.h"
#include "platform/Dateidialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// The folder a file dialog shows when it opens; chooses datei (or cancels without one).
QString ordnerBeimOeffnen(const std::function<void()> &oeffnen, const QString &datei = {}) {
  QString ordner;
  beimZeigen<QFileDialog>([&ordner, datei](QFileDialog *d) {
    ordner = d->directory().absolutePath();
    if (datei.isEmpty()) {
      d->reject();
      return;
    }
    d->selectFile(datei);
    QMetaObject::invokeMethod(d, "accept");
  });
  oeffnen();
  return ordner;
}

}  // namespace

class TestDateidialog : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;
  QString m_start;

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    // The program was started from a checkout: no dialog may start there.
    m_start = QDir::currentPath();
    QVERIFY(QDir(m_ordner.path()).mkpath("checkout"));
    QVERIFY(QDir(m_ordner.path()).mkpath("export"));
    QVERIFY(QDir::setCurrent(m_ordner.filePath("checkout")));
  }
  void cleanupTestCase() { QDir::setCurrent(m_start); }

  // "Speichern unter" and "Öffnen" start in the user's documents folder, then in the folder the
  // user last chose in that dialog; another dialog keeps its own.
  void startordner() {
    QString dokumente = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(dokumente).isDir())
      dokumente = QDir::homePath();
    const QString excel = QStringLiteral("Exceldatei (*.xlsx)");
    const QString ziel = m_ordner.filePath("export/Liste.xlsx");
    QString gewaehlt;
    QCOMPARE(ordnerBeimOeffnen([&] { gewaehlt = Dateidialog::speichern(nullptr, excel, "xlsx"); }, ziel),
             QDir(dokumente).absolutePath());
    QCOMPARE(gewaehlt, ziel);
    QCOMPARE(ordnerBeimOeffnen([&] { Dateidialog::speichern(nullptr, excel, "xlsx"); }), m_ordner.filePath("export"));
    // The import's dialog has not been used yet.
    const QString import = QStringLiteral("Exceldateien (*.xls *.xlsx)");
    QCOMPARE(ordnerBeimOeffnen([&] { Dateidialog::oeffnen(nullptr, import); }), QDir(dokumente).absolutePath());
    QFile datei(ziel);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.close();
    QCOMPARE(ordnerBeimOeffnen([&] { gewaehlt = Dateidialog::oeffnen(nullptr, import); }, ziel), QDir(dokumente).absolutePath());
    QCOMPARE(gewaehlt, ziel);
    QCOMPARE(ordnerBeimOeffnen([&] { Dateidialog::oeffnen(nullptr, import); }), m_ordner.filePath("export"));
    // A folder the caller names comes first.
    QCOMPARE(ordnerBeimOeffnen([&] { Dateidialog::oeffnen(nullptr, import, m_ordner.path()); }), m_ordner.path());
  }

  // On a system set to another language (the test runs in the C locale), the list of files gives
  // their dates the German way.
  void datumAufDeutsch() {
    const QString ordner = m_ordner.filePath("datum");
    QVERIFY(QDir().mkpath(ordner));
    QFile datei(ordner + "/Liste.xlsx");
    QVERIFY(datei.open(QIODevice::WriteOnly));
    QVERIFY(datei.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(10, 0)), QFileDevice::FileModificationTime));
    datei.close();
    QString datum;
    beimZeigen<QFileDialog>([&datum](QFileDialog *d) {
      auto *liste = d->findChild<QTreeView *>("treeView");
      QVERIFY(liste);
      const auto zeile = [liste]() -> int {
        for (int r = 0; r < liste->model()->rowCount(liste->rootIndex()); ++r)
          if (liste->model()->index(r, 0, liste->rootIndex()).data().toString() == "Liste.xlsx")
            return r;
        return -1;
      };
      QTRY_VERIFY(zeile() >= 0);
      datum = liste->model()->index(zeile(), 3, liste->rootIndex()).data().toString();
      d->reject();
    });
    Dateidialog::oeffnen(nullptr, QStringLiteral("Exceldateien (*.xlsx)"), ordner);
    QCOMPARE(datum, QStringLiteral("15.12.26 10:00"));
  }
};

QTEST_MAIN(TestDateidialog)
#include "tst_dateidialog.moc"
