/*
 * Qt Test suite for the login dialog TAnmeldung, the password-change dialog TKennwortaendern, the
 * rights derivation Benutzerrechteuebernehmen and the name shortening Singleloginname.
 * initTestCase points the program folder at a temporary directory, answers every message with Ok
 * and opens one Testdatenbank for the whole run. Before each test, init resets the shared globals
 * Konfig, Anmeldungerfolgreich and Anmeldeversuche, deletes the configuration file, and seeds the
 * nutzer table with Anna (clear password "Geheim") and bert (a hash of "Passwort1"). Tests that
 * need the database begin with TESTDATENBANK. The helpers read single columns back so the tests
 * can check what each dialog wrote.
 */
#include "Ersteskennwort.h"
#include "Testdatenbank.h"
#include "core/Anmeldungen.h"
#include "core/Kennwortaenderung.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "platform/Kennwort.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include "Bildschirmfoto.h"

using Flags = QList<bool>;
// Registers TDatensatz with the meta-type system so rechteableitung_data can use it as a QTest
// data column.
Q_DECLARE_METATYPE(TDatensatz)

class TestAnmeldung : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;
  // Created once in initTestCase and shared by all tests; init re-seeds its nutzer table before
  // each test.
  std::unique_ptr<Testdatenbank> m_db;
  // Hash of "Passwort1", computed once and stored as bert's password by every init.
  QString m_annaHash;

  // Replaces the whole configuration file with the given bytes. The QFile closes when it goes out
  // of scope, so a dialog built afterwards reads the complete content.
  void iniSchreiben(const QByteArray &inhalt) {
    QFile f(Konfigurationsdatei());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
  }
  TVerbindung &v() { return m_db->verbindung(); }
  QString passwortVon(const QString &name) {
    return v().einzelwert("SELECT passwort FROM nutzer WHERE benutzername = ?", {name}).toString();
  }
  int angemeldet(const QString &name) {
    // The seeded rows leave angemeldet unset, so COALESCE reports NULL as 0 and "not logged in"
    // always compares as 0.
    return v().einzelwert("SELECT COALESCE(angemeldet, 0) FROM nutzer WHERE benutzername = ?", {name}).toInt();
  }
  int zaehlerVon(const QString &name) {
    // zaehler is assigned by the database, so tests read it back instead of assuming a fixed
    // number.
    return v().einzelwert("SELECT zaehler FROM nutzer WHERE benutzername = ?", {name}).toInt();
  }

  // Rights in a fixed order for the comparisons below.
  static Flags rechte(const TKonfig &k) {
    // The order must match the Flags columns in rechteableitung_data: superuser first, then
    // read/write pairs, and Tagesuebersicht last at index 16.
    return {k.superuser,
            k.benutzerfuehrungenlesen,       k.benutzerfuehrungenschreiben,   k.benutzerraeumelesen,
            k.benutzerraeumeschreiben,       k.benutzeraktivitaetenlesen,     k.benutzeraktivitaetenschreiben,
            k.benutzertechniklesen,          k.benutzertechnikschreiben,      k.benutzerinfoslesen,
            k.benutzerinfosschreiben,        k.benutzergruppenverwlesen,      k.benutzergruppenverwschreiben,
            k.benutzerkonfigschreiben,       k.Benutzerstatistikeingabeoeffnen, k.benutzerverteilerlistengeneratoroeffnen,
            k.benutzerTagesuebersichtlesen};
  }
  // Builds a nutzer record in which only the keys in werte carry a value. With mitNeuenSpalten
  // false, the two access columns zugriffstatistikeingabe and zugriffverteilerlistengen are left
  // out to mimic an older table.
  static TDatensatz zeile(const QVariantMap &werte, bool mitNeuenSpalten = true) {
    QStringList spalten{"zaehler", "benutzername", "name", "superuser", "fuehrungen", "fuehrungenschreiben", "raeume",
                        "raeumeschreiben", "aktivitaeten", "aktivitaetenschreiben", "technik", "technikschreiben", "infos",
                        "infosschreiben", "gruppenverw", "gruppenverwschreiben", "zugriffkonfiguration",
                        "tagesuebersichtlesen", "guidezaehler", "herkunft", "standardangebot"};
    if (mitNeuenSpalten)
      spalten << "zugriffstatistikeingabe" << "zugriffverteilerlistengen";
    TDatensatz d("nutzer", spalten);
    for (auto it = werte.begin(); it != werte.end(); ++it)
      d.setzen(it.key(), it.value());
    return d;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    // All configuration reads and writes go to the temporary folder, so Konfigurationsdatei()
    // points there too.
    Programmordnersetzen(m_ordner.path());
    // Every message is answered with Ok so no modal box blocks a test; the tests read the shown
    // texts through Meldungen::gezeigt().
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    m_db = std::make_unique<Testdatenbank>();
    m_annaHash = Kennwort::hashen("Passwort1");
  }
  // Clears the program folder setting before the temporary folder is removed along with the test
  // object.
  void cleanupTestCase() { Programmordnersetzen({}); }
  void init() {
    // Konfig, Anmeldungerfolgreich and Anmeldeversuche are globals the dialogs write, so each test
    // starts them from scratch.
    Konfig = TKonfig();
    Anmeldungerfolgreich = false;
    Anmeldeversuche = 0;
    Meldungen::gezeigtLeeren();
    QFile::remove(Konfigurationsdatei());
    // Without a database only the globals are reset; the database tests are stopped by
    // TESTDATENBANK, and ohneDatenbankZaehltVersucheMitFehler runs either way.
    if (!m_db->bereit())
      return;
    // The login dialog connects with these Konfig values, so they must be set before any
    // TAnmeldung is built.
    Konfig.SQLServer = m_db->daten().server;
    Konfig.SQLUser = m_db->daten().benutzer;
    Konfig.SQLKennwort = m_db->daten().kennwort;
    Konfig.SQLDatabase = m_db->daten().datenbank;
    QVERIFY(v().aendern("DELETE FROM nutzer") >= 0);
    // anna keeps an old clear password; bert has a hash.
    QVERIFY(v().aendern("INSERT INTO nutzer (benutzername, passwort, name, superuser, fuehrungen, herkunft, standardangebot) "
                        "VALUES ('Anna', 'Geheim', 'Anna Alt', 0, 1, 'Nord', 4)") == 1);
    // bert gets superuser 1 and a hash, while Anna keeps clear text plus herkunft and
    // standardangebot, which the hash upgrade test later reads back into Konfig.
    QVERIFY(v().aendern("INSERT INTO nutzer (benutzername, passwort, name, superuser) VALUES ('bert', ?, 'Bert Neu', 1)",
                        {m_annaHash}) == 1);
  }

  // ---------------------------------------------------------------- rights

  void rechteableitung_data() {
    // Each row gives a nutzer record, the expected 17 flags, and the expected guide counter and
    // default offer.
    QTest::addColumn<TDatensatz>("z");
    QTest::addColumn<Flags>("erwartet");  // order of rechte()
    QTest::addColumn<int>("guide");
    QTest::addColumn<int>("angebot");
    const bool J = true, N = false;
    // fuehrungen and infos grant only their read flags (indices 1 and 9); guidezaehler 17 passes
    // through, and an unset standardangebot comes out as -1.
    QTest::newRow("Guide") << zeile({{"zaehler", 3}, {"guidezaehler", 17}, {"fuehrungen", 1}, {"infos", 1},
                                     {"zugriffstatistikeingabe", 0}, {"zugriffverteilerlistengen", 0}})
                           << Flags{N, J, N, N, N, N, N, N, N, J, N, N, N, N, N, N, N} << 17 << -1;
    // raeumeschreiben sets the write flag (index 4) without the read flag (index 3), so writing
    // does not imply reading; an explicit standardangebot 0 stays 0.
    QTest::newRow("Tagesuebersicht") << zeile({{"tagesuebersichtlesen", 1}, {"raeumeschreiben", 1}, {"standardangebot", 0}})
                                     << Flags{N, N, N, N, J, N, N, N, N, N, N, N, N, N, N, N, J} << 0 << 0;
    // Superuser turns on every flag except Tagesuebersicht, even though its own columns are 0.
    QTest::newRow("Superuser ohne eigene Rechte")
        << zeile({{"superuser", 1}, {"fuehrungen", 0}, {"tagesuebersichtlesen", 0}, {"zugriffkonfiguration", 0},
                  {"zugriffstatistikeingabe", 0}, {"zugriffverteilerlistengen", 0}, {"standardangebot", 9}})
        << Flags{J, J, J, J, J, J, J, J, J, J, J, J, J, J, J, J, N} << 0 << 9;
    // When the two newer columns are missing from the record, their rights (indices 14 and 15)
    // come out granted, unlike the Guide row where they are present and 0.
    QTest::newRow("alte Datenbank ohne Spalten") << zeile({{"gruppenverw", 1}}, false)
                                                  << Flags{N, N, N, N, N, N, N, N, N, N, N, J, N, N, J, J, N} << 0 << -1;
  }
  void rechteableitung() {
    QFETCH(TDatensatz, z);
    QFETCH(Flags, erwartet);
    TKonfig k;
    // Fills a fresh TKonfig so no leftover state from Konfig affects the comparison.
    Benutzerrechteuebernehmen(z, k);
    QCOMPARE(rechte(k), erwartet);
    QTEST(k.benutzerguidezaehler, "guide");
    QTEST(k.BenutzerStandardAngebot, "angebot");
  }

  void singleloginname_data() {
    QTest::addColumn<QString>("os");
    QTest::addColumn<QString>("erwartet");
    // A name without a backslash is returned unchanged.
    QTest::newRow("ohne Domaene") << "anna" << "anna";
    QTest::newRow("Domaene") << "XQJ\\anna" << "anna";
    QTest::newRow("Domaene klein") << "xqj\\Anna" << "Anna";
    // With a backslash present, the expected result simply drops the first four characters.
    // "ab.XQJ\cd" loses "ab.X" and keeps "QJ\cd", while "XQJ\anna" becomes "anna".
    QTest::newRow("nur die ersten vier Zeichen") << "ab.XQJ\\cd" << "QJ\\cd";
  }
  void singleloginname() {
    QFETCH(QString, os);
    QTEST(Singleloginname(os), "erwartet");
  }

  // ---------------------------------------------------------------- login

  void anmeldung_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kennwort");
    QTest::addColumn<bool>("erfolg");
    // The user name matches without regard to case, and the password is compared with case.
    QTest::newRow("Name ohne Gross-/Kleinschreibung") << "ANNA" << "Geheim" << true;
    QTest::newRow("Kennwort mit Gross-/Kleinschreibung") << "Anna" << "geheim" << false;
    QTest::newRow("Hash") << "Bert" << "Passwort1" << true;
    QTest::newRow("Hash falsche Schreibung") << "bert" << "PASSWORT1" << false;
    QTest::newRow("unbekannter Name") << "niemand" << "Geheim" << false;
    QTest::newRow("leeres Kennwort") << "anna" << "" << false;
    // "Änna" must not match "Anna", so the name match ignores case only and not accents.
    QTest::newRow("Name mit Akzent ist ein anderer") << "Änna" << "Geheim" << false;
  }
  void anmeldung() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, name);
    QFETCH(QString, kennwort);
    QFETCH(bool, erfolg);
    TAnmeldung a;
    // Confirms that init reset the counter, so the single click below accounts for exactly one
    // attempt.
    QCOMPARE(Anmeldeversuche, 0);
    a.show();
    a.Benutzernameedit->setText(name);
    a.Kennwortedit->setText(kennwort);
    QTest::mouseClick(a.OKbutton, Qt::LeftButton);
    QCOMPARE(Anmeldungerfolgreich, erfolg);
    QCOMPARE(a.isVisible(), !erfolg);
    // The password field is emptied after every attempt, whether it succeeded or failed.
    QCOMPARE(a.Kennwortedit->text(), QString());
    QCOMPARE(Anmeldeversuche, 1);
    QVERIFY(Meldungen::gezeigt().isEmpty());  // a failed attempt shows nothing
    // Maps the typed name to the spelling stored in the table. It is only used in the success
    // branch, where the name is one of the case variants of Anna or bert.
    const QString gespeichert = name.compare("bert", Qt::CaseInsensitive) == 0 ? "bert" : "Anna";
    if (erfolg) {
      // Konfig takes the stored spelling, e.g. "Anna" after typing "ANNA".
      QCOMPARE(Konfig.Benutzername, gespeichert);
      QCOMPARE(Konfig.Benutzernr, zaehlerVon(gespeichert));
      QCOMPARE(angemeldet(gespeichert), 1);
      // After a successful login the dialog has closed its own database connection.
      QVERIFY(!a.verbindung().verbunden());
    } else {
      QCOMPARE(Konfig.Benutzernr, 0);
      QCOMPARE(angemeldet("Anna") + angemeldet("bert"), 0);
      // After a failure the focus returns to the password field for the next try.
      QCOMPARE(a.focusWidget(), static_cast<QWidget *>(a.Kennwortedit));
    }
  }

  void klartextkennwortWirdBeiDerAnmeldungGehasht() {
    TESTDATENBANK(*m_db);
    {
      TAnmeldung a;
      a.Benutzernameedit->setText("anna");
      a.Kennwortedit->setText("geheim");  // wrong: stays in clear
      // Anmeldungpruefen is called directly, so the dialog is never shown; a wrong password must
      // leave the clear-text value untouched.
      a.Anmeldungpruefen();
      QCOMPARE(passwortVon("Anna"), QString("Geheim"));
      a.Kennwortedit->setText("Geheim");
      a.Anmeldungpruefen();
      // A correct clear-text login replaces the stored password with a hash; the block ends the
      // dialog before the row is read back.
      QVERIFY(Anmeldungerfolgreich);
    }
    const QString neu = passwortVon("Anna");
    // The new hash must accept only the exact original spelling.
    QVERIFY(Kennwort::istHash(neu));
    QVERIFY(Kennwort::pruefen("Geheim", neu));
    QVERIFY(!Kennwort::pruefen("geheim", neu));
    // and the hash logs in next time
    Anmeldungerfolgreich = false;
    TAnmeldung b;
    b.Benutzernameedit->setText("Anna");
    b.Kennwortedit->setText("Geheim");
    b.Anmeldungpruefen();
    QVERIFY(Anmeldungerfolgreich);
    // A hash login also loads herkunft, standardangebot and the full name from the seeded row into
    // Konfig.
    QCOMPARE(Konfig.BenutzerHerkunft, QString("Nord"));
    QCOMPARE(Konfig.BenutzerStandardAngebot, 4);
    QCOMPARE(Konfig.vollstaendigerbenutzername, QString("Anna Alt"));
  }

  void vierterVersuchSchliesstOhnePruefung() {
    TESTDATENBANK(*m_db);
    TAnmeldung a;
    a.show();
    a.Benutzernameedit->setText("Anna");
    // Three wrong attempts keep the dialog open; the loop index names the failing round in the
    // message.
    for (int i = 1; i <= 3; ++i) {
      a.Kennwortedit->setText("falsch");
      QTest::mouseClick(a.OKbutton, Qt::LeftButton);
      QVERIFY2(a.isVisible(), qPrintable(QString::number(i)));
    }
    a.Kennwortedit->setText("Geheim");  // right, but not compared any more
    // The fourth press closes the dialog as Rejected without comparing the password, so even the
    // right one does not log in.
    QTest::mouseClick(a.OKbutton, Qt::LeftButton);
    QVERIFY(!a.isVisible());
    QCOMPARE(a.result(), int(QDialog::Rejected));
    QVERIFY(!Anmeldungerfolgreich);
    QCOMPARE(Konfig.Benutzernr, 0);
    QCOMPARE(angemeldet("Anna"), 0);
  }

  void dialogAufbau() {
    TESTDATENBANK(*m_db);
    // The file uses CRLF line ends; lastuser prefills the name field and Einrichtung sets the
    // label that is checked after show().
    iniSchreiben("[global]\r\nEinrichtung=Museum Morwenstal\r\n[user]\r\nlastuser=Anna\r\n");
    TAnmeldung a;
    QCOMPARE(a.windowTitle(), QString("Anmeldung"));
    QVERIFY(a.windowFlags() & Qt::Tool);
    // The window is a tool window without a close button, leaving Abbrechen and Escape as the ways
    // out.
    QVERIFY(!(a.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(a.Kennwortedit->echoMode(), QLineEdit::Password);
    QCOMPARE(a.Titellabel->text(), QString("Velmor Zugangsberechtigung"));
    QCOMPARE(a.OKbutton->text(), QString("&OK"));
    QCOMPARE(a.Abbrechenbutton->text(), QString("&Abbrechen"));
    a.show();
    QCOMPARE(a.Einrichtungslabel->text(), QString("Museum Morwenstal"));
    // Because lastuser already filled the name, the focus starts in the password field.
    QCOMPARE(a.focusWidget(), static_cast<QWidget *>(a.Kennwortedit));  // the name is there already
    a.Kennwortedit->setText("geheim");
    QVERIFY(bildSpeichern(&a, "anmeldung"));
    TTabelle nutzer(v(), "nutzer");
    // TKennwortaendern shows the current user's name, so Konfig.Benutzername is set before it is
    // built.
    Konfig.Benutzername = "Anna";
    TKennwortaendern k(nullptr, &nutzer);
    k.show();
    QVERIFY(bildSpeichern(&k, "kennwortaenderung"));
  }

  void enterImNamensfeldIstEinVersuch() {
    TESTDATENBANK(*m_db);
    iniSchreiben("[user]\r\nlastuser=bert\r\n");
    TAnmeldung a;
    QCOMPARE(a.Benutzernameedit->text(), QString("bert"));
    // Without SingleLogin in the file, the status label shows its fixed text.
    QCOMPARE(a.Statuslabel->text(), QString("nich sl möglich"));
    a.show();
    a.Benutzernameedit->setFocus();
    a.Kennwortedit->setText("falsch");
    // Return in the name field already counts as an attempt, and the wrong password keeps the
    // dialog open with the focus moved to the password.
    QTest::keyClick(a.Benutzernameedit, Qt::Key_Return);
    QCOMPARE(Anmeldeversuche, 1);
    QVERIFY(a.isVisible());
    QCOMPARE(a.focusWidget(), static_cast<QWidget *>(a.Kennwortedit));
    a.Kennwortedit->setText("Passwort1");
    // Qt::Key_Enter from the keypad is accepted just like Return.
    QTest::keyClick(a.Kennwortedit, Qt::Key_Enter);
    QVERIFY(Anmeldungerfolgreich);
    QVERIFY(!a.isVisible());
  }

  // The dialog sees every key first: Enter is an attempt wherever the focus is, on a button too
  // (never the cancel of "&Abbrechen"); Space presses the focused button.
  void tastenAufJedemFeld_data() {
    QTest::addColumn<QString>("feld");
    QTest::addColumn<int>("taste");
    QTest::addColumn<QString>("kennwort");
    QTest::addColumn<int>("versuche");
    QTest::addColumn<bool>("erfolg");
    const int enter = Qt::Key_Return, leer = Qt::Key_Space;
    QTest::newRow("Enter im Benutzernamen") << "Benutzername" << enter << "Passwort1" << 1 << true;
    QTest::newRow("Enter im Kennwort") << "Kennwort" << int(Qt::Key_Enter) << "Passwort1" << 1 << true;
    QTest::newRow("Enter auf OK") << "OK" << enter << "Passwort1" << 1 << true;
    // Enter on Abbrechen is a login attempt and not a cancel, so it succeeds with the right
    // password.
    QTest::newRow("Enter auf Abbrechen") << "Abbrechen" << enter << "Passwort1" << 1 << true;
    QTest::newRow("Enter auf Abbrechen, falsches Kennwort") << "Abbrechen" << enter << "falsch" << 1 << false;
    QTest::newRow("Leertaste auf OK") << "OK" << leer << "Passwort1" << 1 << true;
    // Only Space on Abbrechen actually cancels, with no attempt counted.
    QTest::newRow("Leertaste auf Abbrechen") << "Abbrechen" << leer << "Passwort1" << 0 << false;
  }
  void tastenAufJedemFeld() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, feld);
    QFETCH(int, taste);
    QFETCH(QString, kennwort);
    QFETCH(int, versuche);
    QFETCH(bool, erfolg);
    TAnmeldung a;
    a.show();
    // Waits until the window is active so that setFocus and the key click reach the dialog.
    QVERIFY(QTest::qWaitForWindowActive(&a));
    a.Benutzernameedit->setText("bert");
    a.Kennwortedit->setText(kennwort);
    const QMap<QString, QWidget *> felder{{"Benutzername", a.Benutzernameedit},
                                          {"Kennwort", a.Kennwortedit},
                                          {"OK", a.OKbutton},
                                          {"Abbrechen", a.Abbrechenbutton}};
    QWidget *w = felder.value(feld);
    // TabFocusReason gives the field focus as if it were tabbed to; the next line confirms the
    // focus really moved.
    w->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), w);
    QTest::keyClick(w, Qt::Key(taste));
    QCOMPARE(Anmeldeversuche, versuche);
    QCOMPARE(Anmeldungerfolgreich, erfolg);
    QCOMPARE(angemeldet("bert"), erfolg ? 1 : 0);
    // A failed attempt leaves the dialog open, the password emptied and focused.
    const bool offen = versuche > 0 && !erfolg;
    QCOMPARE(a.isVisible(), offen);
    if (offen) {
      QCOMPARE(a.Kennwortedit->text(), QString());
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(a.Kennwortedit));
    }
  }

  void abbrechenUndEscape() {
    TESTDATENBANK(*m_db);
    // Starting from true proves that cancelling resets the flag rather than just leaving it alone.
    Anmeldungerfolgreich = true;
    TAnmeldung a;
    a.show();
    QTest::mouseClick(a.Abbrechenbutton, Qt::LeftButton);
    QVERIFY(!Anmeldungerfolgreich);
    QVERIFY(!a.isVisible());
    TAnmeldung b;
    b.show();
    b.Benutzernameedit->setText("bert");
    b.Kennwortedit->setText("Passwort1");
    // Escape closes the dialog even with a correct password entered, and it counts no attempt.
    QTest::keyClick(b.Kennwortedit, Qt::Key_Escape);
    QVERIFY(!b.isVisible());
    QVERIFY(!Anmeldungerfolgreich);
    QCOMPARE(Anmeldeversuche, 0);
  }

  void ohneDatenbankZaehltVersucheMitFehler() {
    // Points the server at a socket file that does not exist in the temporary folder, so every
    // connection fails; TESTDATENBANK is not needed.
    Konfig.SQLServer = m_ordner.filePath("kein.sock");
    TAnmeldung a;
    a.Benutzernameedit->setText("bert");
    a.Kennwortedit->setText("Passwort1");
    a.Anmeldungpruefen();
    QVERIFY(!Anmeldungerfolgreich);
    QCOMPARE(Anmeldeversuche, 1);
    // A failed connection counts as an attempt and shows exactly one message.
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    a.Anmeldungpruefen();
    a.Anmeldungpruefen();
    a.Anmeldungpruefen();
    // The second and third attempts add one message each; the fourth shows nothing and closes the
    // dialog as Rejected.
    QCOMPARE(Meldungen::gezeigt().size(), 3);  // the fourth tries nothing
    QCOMPARE(a.result(), int(QDialog::Rejected));
  }

  void singleLogin() {
    TESTDATENBANK(*m_db);
    const QString os = Singleloginname(Windowsbenutzernameermitteln());
    // Names that are empty or longer than 20 characters are skipped, since the skip message says
    // they do not fit the benutzername column.
    if (os.isEmpty() || os.size() > 20)
      QSKIP("Der Anmeldename passt nicht in die Spalte benutzername.");
    // With SingleLogin=1 the constructor itself tries to log in with the operating-system name,
    // before any show() or click.
    iniSchreiben("[user]\r\nSingleLogin=1\r\nlastuser=Anna\r\n");
    {
      TAnmeldung ohne;
      QVERIFY(!Anmeldungerfolgreich);
      QCOMPARE(ohne.Statuslabel->text(),
               "Benutzername " + os + " nicht gefunden. Bitte melden Sie sich manuell an.");
      QCOMPARE(ohne.Benutzernameedit->text(), QString("Anna"));
    }
    // Stored in upper case to show that the single login matches without regard to case; the hash
    // of "unbekannt" only gives the row some password.
    QVERIFY(v().aendern("INSERT INTO nutzer (benutzername, passwort, name, fuehrungen) VALUES (?, ?, 'OS', 1)",
                        {os.toUpper(), Kennwort::hashen("unbekannt")}) == 1);
    TAnmeldung mit;
    QVERIFY(Anmeldungerfolgreich);
    // The constructor alone accepts the dialog; the name field shows the shortened system name,
    // and Konfig takes the stored upper-case spelling.
    QCOMPARE(mit.result(), int(QDialog::Accepted));
    QCOMPARE(mit.Benutzernameedit->text(), os);
    QCOMPARE(mit.Kennwortedit->text(), QString());  // no password is put anywhere
    QCOMPARE(Konfig.Benutzername, os.toUpper());
    QVERIFY(Konfig.benutzerfuehrungenlesen);
    QCOMPARE(angemeldet(os.toUpper()), 1);
  }

  // ---------------------------------------------------------------- password change

  void kennwortaendern_data() {
    // "*hash*" is replaced in kennwortaendern before the row is updated, since a hash cannot be
    // written into the table literally.
    QTest::addColumn<QString>("gespeichert");  // "*hash*" stands for a hash of "Alt-1"
    QTest::addColumn<QStringList>("eingabe");  // old, new, confirmation
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<QStringList>("danach");  // the three edits afterwards
    QTest::addColumn<bool>("geaendert");
    const QString nichtGleich = "Die beiden Kennwörter stimmen nicht überein. Bitte geben Sie Ihr neues Kennwort in beide "
                                "Eingabefelder ein.";
    const QString falsch = "Das Kennwort ist falsch. Bitte geben Sie Ihr altes Kennwort ein.";
    const QString erfolg = "Ihr Kennwort wurde erfolgreich geändert.";
    const QString lang = "ein-Kennwort-über-15-Zeichen";
    // If the confirmation differs only in case, the change is refused, both new fields are emptied
    // and the old password is kept.
    QTest::newRow("neue unterscheiden sich in der Schreibung")
        << "*hash*" << QStringList{"Alt-1", "Neu-1", "neu-1"} << nichtGleich << QStringList{"Alt-1", "", ""} << false;
    // If the old password is wrong in case only, all three fields are emptied.
    QTest::newRow("altes in anderer Schreibung")
        << "*hash*" << QStringList{"alt-1", "Neu-1", "Neu-1"} << falsch << QStringList{"", "", ""} << false;
    // A new password of more than 15 characters is accepted.
    QTest::newRow("richtig, lang") << "*hash*" << QStringList{"Alt-1", lang, lang} << erfolg << QStringList{"", "", ""} << true;
    // An old password still stored in clear text is accepted and replaced by a hash.
    QTest::newRow("altes noch im Klartext") << "Alt-1" << QStringList{"Alt-1", "Neu-1", "Neu-1"} << erfolg
                                            << QStringList{"", "", ""} << true;
    // An empty new password only shows a prompt and keeps the old one typed.
    QTest::newRow("leeres neues") << "*hash*" << QStringList{"Alt-1", "", ""} << "Bitte geben Sie ein neues Kennwort ein."
                                  << QStringList{"Alt-1", "", ""} << false;
  }
  void kennwortaendern() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, gespeichert);
    QFETCH(QStringList, eingabe);
    QFETCH(QStringList, danach);
    QFETCH(bool, geaendert);
    if (gespeichert == "*hash*")
      gespeichert = Kennwort::hashen("Alt-1");
    QVERIFY(v().aendern("UPDATE nutzer SET passwort = ? WHERE benutzername = 'Anna'", {gespeichert}) == 1);
    // The change dialog writes to the row of Konfig.Benutzernr, so it must be the real zaehler of
    // Anna.
    Konfig.Benutzernr = zaehlerVon("Anna");
    Konfig.Benutzername = "Anna";
    TTabelle nutzer(v(), "nutzer");
    TKennwortaendern k(nullptr, &nutzer);
    QCOMPARE(k.windowTitle(), QString("Kennwortänderung"));
    QCOMPARE(k.Benutzernamelabel->text(), QString("Anna"));
    QCOMPARE(k.Neuesedit->echoMode(), QLineEdit::Password);
    k.show();
    k.Altesedit->setText(eingabe[0]);
    k.Neuesedit->setText(eingabe[1]);
    k.Bestaetigungedit->setText(eingabe[2]);
    QTest::mouseClick(k.OKbutton, Qt::LeftButton);
    QFETCH(QString, meldung);
    // Every row expects exactly one message, checked through the recorded texts.
    QCOMPARE(Meldungen::gezeigt(), QStringList{meldung});
    QCOMPARE((QStringList{k.Altesedit->text(), k.Neuesedit->text(), k.Bestaetigungedit->text()}), danach);
    // The dialog closes only after a successful change.
    QCOMPARE(k.isVisible(), !geaendert);
    const QString jetzt = passwortVon("Anna");
    if (geaendert) {
      QVERIFY(Kennwort::istHash(jetzt));
      QVERIFY(Kennwort::pruefen(eingabe[1], jetzt));
      // The stored hash is case-sensitive, so the upper-cased new password must fail.
      QVERIFY(!Kennwort::pruefen(eingabe[1].toUpper(), jetzt));
    } else {
      // On failure the stored value, hash or clear text, stays exactly as it was written.
      QCOMPARE(jetzt, gespeichert);
    }
  }

  // The set-up left the first password in erstes-kennwort.txt of the data folder: once its user has
  // changed it, the file goes. Another user's change, or a change that failed, leaves it.
  void erstesKennwortGeht_data() {
    // The file names "anna" in lower case, while the logged-in user is "Anna".
    QTest::addColumn<QString>("inDerDatei");  // the user the file names
    QTest::addColumn<QString>("altes");       // the old password typed
    QTest::addColumn<bool>("bleibt");
    QTest::newRow("eigenes geändert") << "anna" << "Alt-1" << false;
    QTest::newRow("Kennwort eines anderen") << "bert" << "Alt-1" << true;
    QTest::newRow("nicht geändert") << "anna" << "falsch" << true;
  }
  void erstesKennwortGeht() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, inDerDatei);
    QFETCH(QString, altes);
    QFETCH(bool, bleibt);
    // Creates the file with the given user and the password "Alt-1"; da() reports whether it still
    // exists.
    const TErsteskennwort datei(inDerDatei.toUtf8(), "Alt-1");
    QVERIFY(datei.da());
    QVERIFY(v().aendern("UPDATE nutzer SET passwort = ? WHERE benutzername = 'Anna'", {Kennwort::hashen("Alt-1")}) == 1);
    Konfig.Benutzernr = zaehlerVon("Anna");
    Konfig.Benutzername = "Anna";
    TTabelle nutzer(v(), "nutzer");
    TKennwortaendern k(nullptr, &nutzer);
    k.show();
    k.Altesedit->setText(altes);
    k.Neuesedit->setText("Neu-1");
    k.Bestaetigungedit->setText("Neu-1");
    QTest::mouseClick(k.OKbutton, Qt::LeftButton);
    // The change succeeds only when the right old password was typed.
    QCOMPARE(Kennwort::pruefen("Neu-1", passwortVon("Anna")), altes == "Alt-1");
    // The file goes only when its user matches the logged-in user, regardless of case, and the
    // change succeeded.
    QCOMPARE(datei.da(), bleibt);
  }
};

// Creates a QApplication, because the tests build and show widgets.
QTEST_MAIN(TestAnmeldung)
#include "tst_anmeldung.moc"
