/*
 * Tests how database connection data is read from an INI file into the global Konfig, how the
 * TDatenbankverbindungsdaten dialog fills, checks and saves its fields, and how connection tests
 * end. initTestCase points the program folder at a temporary directory and answers every message
 * with Ok. init deletes both INI files and resets the program name, the recorded messages and
 * Konfig, so each test starts with no config file. Tests write INI text with schreiben before
 * building a dialog, because a new dialog shows what is stored. They check results through inhalt,
 * TIniFile or a fresh Verbindungsdatenlesen call.
 */
#include "Testdatenbank.h"
#include "core/Konfiguration.h"
#include "core/MySQLDatenbankDatenunit.h"
#include "core/Programmordner.h"
#include "core/uEncrypt.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestVerbindungsdaten : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  // Every file the tests touch lives in the temporary directory, and config.ini is the default
  // name.
  QString datei(const QString &name = "config.ini") const { return m_dir.filePath(name); }
  // A failing QVERIFY here only returns from the helper, but the test is still marked failed.
  // Truncate makes the given bytes replace any earlier content.
  void schreiben(const QString &name, const QByteArray &inhalt) {
    QFile f(datei(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
  }
  // Returns an empty string when the file is missing, so later contains checks fail instead of
  // erroring.
  QString inhalt(const QString &name = "config.ini") const {
    QFile f(datei(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    Programmordnersetzen(m_dir.path());
    // Auto-answering keeps modal messages from blocking the run, while Meldungen::gezeigt still
    // records their text for the asserts.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
  }
  void init() {
    QFile::remove(datei());
    QFile::remove(datei("XMLImport.ini"));
    Programmnamesetzen("velmor");
    Meldungen::gezeigtLeeren();
    // Resetting Konfig stops values read by one test from satisfying the next test's comparisons.
    Konfig = TKonfig{};
  }
  void cleanupTestCase() {
    Programmordnersetzen({});
    Programmnamesetzen({});
  }

  void verbindungsdatenlesen_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("erwartet");  // server, user, password, provider, database
    // With no file, the user falls back to root, the provider to MySQL and the database to velmor,
    // and the server stays empty.
    QTest::newRow("ohne Datei") << QByteArray() << QStringList{"", "root", "", "MySQL", "velmor"};
    // The lowercase section "sql" and key "server" must still be found. The provider keeps the
    // exact spelling "mysql", and the password is stored encrypted with the standard key.
    QTest::newRow("alle Schluessel")
        << ("[sql]\r\nserver=db1:3307\r\nUser=buchung\r\nKennwort=" + Textverschluesseln("geheim", Standardkennwortschluessel).toUtf8() +
            "\r\nProvider=mysql\r\nDatenbankname=fuehrungen\r\n")
        << QStringList{"db1:3307", "buchung", "geheim", "mysql", "fuehrungen"};
    // A Kennwortschluessel entry replaces the standard key for decryption, and the ß checks that
    // non-ASCII text survives the round trip.
    QTest::newRow("eigener Schluessel")
        << ("[SQL]\r\nServer=/run/mysqld/mysqld.sock\r\nKennwortschluessel=Abcdef!\r\nKennwort=" +
            Textverschluesseln("Straße 5", "Abcdef!").toUtf8() + "\r\n")
        << QStringList{"/run/mysqld/mysqld.sock", "root", "Straße 5", "MySQL", "velmor"};
    // A password that cannot be decrypted reads as empty, while the server and the defaults are
    // still filled.
    QTest::newRow("kaputtes Kennwort") << QByteArray("[SQL]\r\nServer=db1\r\nKennwort=0230\r\n")
                                       << QStringList{"db1", "root", "", "MySQL", "velmor"};
  }
  void verbindungsdatenlesen() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, erwartet);
    if (!ini.isEmpty())
      schreiben("config.ini", ini);
    Verbindungsdatenlesen();
    // The extra parentheses keep the commas inside the braces from splitting the QCOMPARE macro
    // arguments.
    QCOMPARE((QStringList{Konfig.SQLServer, Konfig.SQLUser, Konfig.SQLKennwort, Konfig.SQLProvider, Konfig.SQLDatabase}), erwartet);
  }

  void dialogZeigtVorgaben() {
    TDatenbankverbindungsdaten d;
    QCOMPARE(d.windowTitle(), QString("Datenbankverbindungsdaten"));
    QCOMPARE(d.Serveredit->text(), QString("127.0.0.1"));
    QCOMPARE(d.Useredit->text(), QString("root"));
    QCOMPARE(d.Kennwortedit->text(), QString());
    QCOMPARE(d.Kennwortedit->echoMode(), QLineEdit::Password);
    QCOMPARE(d.Datenbanktyp->currentText(), QString("MySQL"));
    QCOMPARE(d.Datenbankedit->text(), QString("velmor"));
    QCOMPARE(d.Datenbanktyp->count(), 4);
    QCOMPARE(d.Datenbanktyp->itemText(0), QString("MS-SQL"));
    QCOMPARE(d.Datenbanktyp->itemText(3), QString("PostgreSQL"));
    QVERIFY(!d.abbruch);
  }

  void dialogWaehltDenGespeichertenTyp_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("eintrag");
    // A stored provider matches a combo entry without regard to case: "mysql" selects "MySQL".
    QTest::newRow("Kleinschreibung") << "mysql" << "MySQL";
    QTest::newRow("PostgreSQL") << "PostgreSQL" << "PostgreSQL";
    // "SQL Server" matches no entry text, so nothing is selected and currentText is empty.
    QTest::newRow("Providername statt Eintrag") << "SQL Server" << "";
  }
  void dialogWaehltDenGespeichertenTyp() {
    QFETCH(QString, provider);
    schreiben("config.ini", "[SQL]\r\nProvider=" + provider.toUtf8() + "\r\n");
    TDatenbankverbindungsdaten d;
    QTEST(d.Datenbanktyp->currentText(), "eintrag");
  }

  void datenbankfeld_data() {
    QTest::addColumn<QString>("programm");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("gespeicherter Name") << "velmor" << QByteArray("[SQL]\nDatenbankname=archiv\n") << "archiv";
    // A stored database name of velmor is shown as the current program name, here velmor2.
    QTest::newRow("velmor zeigt den Programmnamen") << "velmor2" << QByteArray("[SQL]\nDatenbankname=velmor\n") << "velmor2";
    // For XMLImport with no file the field shows velmor, not the program name.
    QTest::newRow("Importprogramm") << "XMLImport" << QByteArray() << "velmor";
  }
  void datenbankfeld() {
    QFETCH(QString, programm);
    QFETCH(QByteArray, ini);
    Programmnamesetzen(programm);
    if (!ini.isEmpty())
      schreiben("config.ini", ini);
    TDatenbankverbindungsdaten d;
    QTEST(d.Datenbankedit->text(), "erwartet");
  }

  void speichernUndWiederLesen() {
    // The key Eigenes and the global section are not part of the dialog, yet saving must keep
    // them.
    schreiben("config.ini", "[SQL]\r\nProvider=mysql\r\nEigenes=bleibt\r\n[global]\r\nEinrichtung=Morwenstal\r\n");
    TDatenbankverbindungsdaten d;
    // Another workstation's save while the dialog is open must survive.
    {
      // The block scope finishes this separate write before the dialog saves, so the save has to
      // merge with the newer file content.
      TIniFile andere(datei());
      andere.writeString("Fuehrungen", "standardanrede", "Moin");
      QVERIFY(andere.speichern());
    }
    d.Serveredit->setText("db.example.org:3307");
    d.Useredit->setText("buchung");
    d.Kennwortedit->setText("Gehe1m!");
    d.Datenbankedit->setText("fuehrungen");
    d.Datenbanktyp->setCurrentText("Oracle");  // the type box only serves the test
    d.show();
    // Waiting for exposure makes the later isVisible check prove that Speichern closed a shown
    // dialog.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.Speichernbutton->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.abbruch);

    const QString text = inhalt();
    QVERIFY(!text.contains("Gehe1m!"));
    // Only the encrypted form may appear, written as a complete CRLF-terminated line.
    QVERIFY(text.contains("Kennwort=" + Textverschluesseln("Gehe1m!", Standardkennwortschluessel) + "\r\n"));
    TIniFile ini(datei());
    // Provider stays "mysql" even though Oracle was selected before saving.
    QCOMPARE(ini.readString("SQL", "Provider"), QString("mysql"));
    QCOMPARE(ini.readString("SQL", "Eigenes"), QString("bleibt"));
    QCOMPARE(ini.readString("Fuehrungen", "standardanrede"), QString("Moin"));
    QCOMPARE(ini.readString("global", "Einrichtung"), QString("Morwenstal"));

    Verbindungsdatenlesen();
    QCOMPARE(Konfig.SQLServer, QString("db.example.org:3307"));
    QCOMPARE(Konfig.SQLUser, QString("buchung"));
    QCOMPARE(Konfig.SQLKennwort, QString("Gehe1m!"));
    QCOMPARE(Konfig.SQLProvider, QString("mysql"));
    QCOMPARE(Konfig.SQLDatabase, QString("fuehrungen"));

    // The dialog reads what it saved, the empty password included.
    TDatenbankverbindungsdaten wieder;
    QCOMPARE(wieder.Kennwortedit->text(), QString("Gehe1m!"));
    // Saving an empty password writes an empty Kennwort value, which reads back as an empty
    // string.
    wieder.Kennwortedit->clear();
    wieder.Speichernbutton->click();
    Verbindungsdatenlesen();
    QCOMPARE(Konfig.SQLKennwort, QString());
    QVERIFY(inhalt().contains("Kennwort=\r\n"));
  }

  void eigenerSchluesselGiltAuchBeimSpeichern() {
    schreiben("config.ini", "[SQL]\r\nKennwortschluessel=Qwertz!\r\n");
    TDatenbankverbindungsdaten d;
    d.Kennwortedit->setText("abc");
    d.Speichernbutton->click();
    // A key stored in the file is also used when encrypting, so reading with that key returns
    // "abc".
    QCOMPARE(TIniFile(datei()).readString("SQL", "Kennwort"), Textverschluesseln("abc", "Qwertz!"));
    Verbindungsdatenlesen();
    QCOMPARE(Konfig.SQLKennwort, QString("abc"));
  }

  void nichtspeicherbaresKennwortWirdAbgelehnt() {
    TDatenbankverbindungsdaten d;
    d.show();
    // The euro sign makes the dialog reject the password: it stays open, shows one message and
    // creates no file.
    d.Kennwortedit->setText(QString("preis") + QChar(0x20AC));
    d.Speichernbutton->click();
    QVERIFY(d.isVisible());
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QVERIFY(Meldungen::gezeigt().first().startsWith("Das Kennwort enthält Zeichen"));
    QVERIFY(!QFile::exists(datei()));
  }

  void abbrechenSchreibtNichts() {
    TDatenbankverbindungsdaten d;
    d.Serveredit->setText("anderswo");
    // Cancelling sets abbruch and writes nothing, even though the server field was changed.
    d.Abbrechenbutton->click();
    QVERIFY(d.abbruch);
    QVERIFY(!QFile::exists(datei()));

    // The zero-delay timer fires once the modal dialog's event loop runs and cancels it.
    // Verbindungsdialoganzeigen still returns true after a cancel.
    QTimer::singleShot(0, [] {
      if (auto *dialog = qobject_cast<TDatenbankverbindungsdaten *>(QApplication::activeModalWidget()))
        dialog->Abbrechenbutton->click();
    });
    QVERIFY(Verbindungsdialoganzeigen());
  }

  void importprogrammNutztXMLImportIni() {
    // The lowercase program name still selects XMLImport.ini for both reading and saving, and
    // config.ini stays untouched.
    Programmnamesetzen("xmlimport");
    schreiben("config.ini", "[SQL]\r\nServer=haupt\r\n");
    schreiben("XMLImport.ini", "[SQL]\r\nServer=import\r\n");
    TDatenbankverbindungsdaten d;
    QCOMPARE(d.Serveredit->text(), QString("import"));
    d.Serveredit->setText("import2");
    d.Speichernbutton->click();
    QCOMPARE(TIniFile(datei("XMLImport.ini")).readString("SQL", "Server"), QString("import2"));
    QCOMPARE(TIniFile(datei()).readString("SQL", "Server"), QString("haupt"));
    Verbindungsdatenlesen();  // start-up always reads config.ini
    QCOMPARE(Konfig.SQLServer, QString("haupt"));
  }

  void testknopfOhneServer_data() {
    QTest::addColumn<QString>("typ");
    QTest::addColumn<QString>("meldung");
    // Each row uses a socket path that does not exist, so MySQL cannot connect. MS-SQL yields an
    // unsupported message naming "SQL Server".
    QTest::newRow("fehlender Socket") << "MySQL" << "Die Verbindung zur Datenbank konnte nicht hergestellt werden.";
    QTest::newRow("anderer Typ") << "MS-SQL" << "\"SQL Server\" wird nicht unterstützt";
    QTest::newRow("kein Typ") << "" << "Bitte wählen Sie einen Datenbanktyp aus.";
  }
  void testknopfOhneServer() {
    QFETCH(QString, typ);
    QFETCH(QString, meldung);
    TDatenbankverbindungsdaten d;
    d.Serveredit->setText(m_dir.filePath("gibtesnicht.sock"));
    // findText("") returns -1 because no entry is empty, which leaves no type selected and
    // triggers the prompt in the third row.
    d.Datenbanktyp->setCurrentIndex(d.Datenbanktyp->findText(typ));
    d.Testbutton->click();
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QVERIFY2(Meldungen::gezeigt().first().contains(meldung), qPrintable(Meldungen::gezeigt().first()));
    // A failed or refused test must leave the dialog's Connection disconnected.
    QVERIFY(!d.Connection.verbunden());
  }

  void verbindungtestenScheitertOhneAbsturz_data() {
    QTest::addColumn<QString>("provider");
    QTest::newRow("fehlender Socket") << "MySQL";
    QTest::newRow("nicht unterstuetzt") << "Oracle";
  }
  void verbindungtestenScheitertOhneAbsturz() {
    QFETCH(QString, provider);
    // Both a missing socket and the unsupported Oracle provider must make Verbindungtesten return
    // false rather than crash.
    Konfig.SQLServer = m_dir.filePath("gibtesnicht.sock");
    Konfig.SQLUser = "root";
    Konfig.SQLProvider = provider;
    QVERIFY(!Verbindungtesten());
  }

  void mitTestserver() {
    Testdatenbank db;
    TESTDATENBANK(db);
    Konfig.SQLServer = db.daten().server;
    Konfig.SQLUser = db.daten().benutzer;
    Konfig.SQLKennwort = db.daten().kennwort;
    Konfig.SQLProvider = "MySQL";
    Konfig.SQLDatabase = db.daten().datenbank;
    QVERIFY(Verbindungtesten());
    // A reachable server with an unknown database name still counts as a failed connection test.
    Konfig.SQLDatabase = "gibt_es_nicht_velmor";
    QVERIFY(!Verbindungtesten());

    // The type box keeps its MySQL default, and success produces exactly one message.
    TDatenbankverbindungsdaten d;
    d.Serveredit->setText(db.daten().server);
    d.Useredit->setText(db.daten().benutzer);
    d.Kennwortedit->setText(db.daten().kennwort);
    d.Datenbankedit->setText(db.daten().datenbank);
    d.Testbutton->click();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Die Verbindung zur Datenbank wurde erfolgreich hergestellt."});

    // Expects the test server to report a MariaDB version string, in any case.
    QVERIFY(Serverversionermitteln(db.verbindung()).contains("MariaDB", Qt::CaseInsensitive));
  }
};

QTEST_MAIN(TestVerbindungsdaten)
#include "tst_verbindungsdaten.moc"
