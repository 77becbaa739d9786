// The program runs with the rights scripts/run.sh gives its database account:
// SELECT, INSERT, UPDATE, DELETE on its database, nothing else.
#include "Testdatenbank.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

class TestProgrammkonto : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;

private slots:
  void initTestCase() {
    Programmordnersetzen(m_ordner.path());
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
  }

  void startUndSchreibenMitDenRechtenDesProgrammkontos() {
    Testdatenbank db;
    TESTDATENBANK(db);
    // Names of letters and digits only: they go into the statements as text.
    const QString konto = QStringLiteral("prg%1").arg(QRandomGenerator::global()->bounded(1000000000));
    const QString kennwort = QStringLiteral("k%1").arg(QRandomGenerator::global()->generate64());
    TVerbindung &v = db.verbindung();
    QVERIFY(v.aendern(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'").arg(konto, kennwort)) >= 0);
    const auto wegraeumen = qScopeGuard([&] { v.aendern(QStringLiteral("DROP USER '%1'@'localhost'").arg(konto)); });
    QVERIFY(v.aendern(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON `%1`.* TO '%2'@'localhost'")
                          .arg(db.daten().datenbank, konto)) >= 0);
    TVerbindungsdaten daten = db.daten();
    daten.benutzer = konto;
    daten.kennwort = kennwort;
    {
      // The start-up opens every table and fills the lookup tables.
      TDatenbank d;
      const bool offen = d.oeffnen(daten);
      QVERIFY2(offen, qPrintable(d.letzterFehler()));
      QVERIFY2(Meldungen::gezeigt().isEmpty(), qPrintable(Meldungen::gezeigt().join("\n")));
      QVERIFY(v.einzelwert("SELECT COUNT(*) FROM bundeslaender").toInt() > 0);
      // More than that is refused.
      QVERIFY(d.Connection.aendern("CREATE TABLE fremd (nr INT)") < 0);
      d.schliessen();
    }
  }
};

QTEST_MAIN(TestProgrammkonto)
#include "tst_programmkonto.moc"
