/*
 * Tests the user administration window TBenutzer against a test database. It covers listing users
 * without passwords, choosing a user, creating users with a hashed password and default rights,
 * refusals, deleting, saving details with history rows, the rule that one superuser must stay
 * (also under a concurrent change from a second connection), setting passwords, logged-in flags,
 * the standard account and origin assignments. init empties the user, origin, offer and history
 * tables and inserts four users, three origins and one offer, keeping their counters in fields.
 * The logged-in configuration is the first user as superuser. Questions are answered with
 * m_antwort and all other messages with Ok, and every shown text is collected for comparison.
 */
#include "Ersteskennwort.h"
#include "Testdatenbank.h"
#include "components/TMSDBFalkonGrid.h"
#include "administration/Benutzerverwaltung.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Zeilenloeschen.h"
#include "platform/Abfragemodell.h"
#include "platform/Farben.h"
#include "platform/Kennwort.h"
#include "platform/Meldungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <QSemaphore>
#include <thread>
#include <memory>
#include "Bildschirmfoto.h"

// Needed so that Antwort can be a QTest data column in loeschen_data.
Q_DECLARE_METATYPE(Antwort)

class TestBenutzerverwaltung : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;
  // Created in initTestCase after the program folder is set. init dereferences it without a check.
  std::unique_ptr<Testdatenbank> m_db;
  // Exists only when the database is ready. alteDatenbankOhneVerteilerspalte releases it, and
  // morwenstalNenntAdressen creates it again if needed.
  std::unique_ptr<TDatenbank> m_modul;
  // The answer given to questions, reset to yes in init; loeschen sets it per row.
  Antwort m_antwort = Antwort::Ja;
  // Counters of the rows inserted by init, read back with LAST_INSERT_ID.
  int m_admin = 0, m_chef = 0, m_gast = 0, m_guide = 0;
  int m_nord = 0, m_sued = 0;

  // The test database's own connection, used to set up and check rows apart from the window.
  TVerbindung &v() { return m_db->verbindung(); }
  int zahl(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte).toInt(); }
  QString text(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte).toString(); }
  // Returns the new counter, or 0 when the statement did not change exactly one row.
  // LAST_INSERT_ID is per connection, so it must be read on the same one.
  int einfuegen(const QString &sql, const QVariantList &werte = {}) {
    if (v().aendern(sql, werte) != 1)
      return 0;
    return v().einzelwert("SELECT LAST_INSERT_ID()").toInt();
  }
  // Runs pending events so work the window queued is done before the next check.
  static void warten() { QCoreApplication::processEvents(); }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    Programmordnersetzen(m_ordner.path());
    // Only questions get m_antwort. Confirmations, refusals and notes all get Ok.
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) { return a.art == Meldungsart::Frage ? m_antwort : Antwort::Ok; });
    m_db = std::make_unique<Testdatenbank>();
    if (!m_db->bereit())
      return;
    m_modul = std::make_unique<TDatenbank>();
    QVERIFY(m_modul->Connection.verbinden(m_db->daten()));
  }
  void cleanupTestCase() {
    m_modul.reset();
    Programmordnersetzen({});
  }
  void init() {
    Konfig = TKonfig();
    Meldungen::gezeigtLeeren();
    m_antwort = Antwort::Ja;
    // A configuration file written by morwenstalNenntAdressen would otherwise change the label in
    // later tests.
    QFile::remove(Konfigurationsdatei());
    if (!m_db->bereit())
      return;
    // The history is emptied too, so the tests can count its rows from zero.
    for (const char *sql : {"DELETE FROM nutzer", "DELETE FROM herkunftzuordnung", "DELETE FROM herkunft",
                            "DELETE FROM angebote", "DELETE FROM nutzerhistorie"})
      QVERIFY2(v().aendern(sql) >= 0, sql);
    // All four users share this hash. nichtSuperuserAendertNichts relies on it to prove that a
    // password stayed the same.
    const QString hash = Kennwort::hashen("Admin-1");
    m_admin = einfuegen("INSERT INTO nutzer (benutzername, passwort, name, superuser, angemeldet, iststandardbenutzerkonto) "
                        "VALUES ('admin', ?, 'Ada Admin', 1, 1, 1)",
                        {hash});
    m_chef = einfuegen("INSERT INTO nutzer (benutzername, passwort, name, superuser, angemeldet) VALUES ('chef', ?, 'Carl Chef', 1, 1)",
                       {hash});
    m_gast = einfuegen("INSERT INTO nutzer (benutzername, passwort, name, fuehrungen, angemeldet) VALUES ('gast', ?, 'Gerd Gast', 1, 1)",
                       {hash});
    // The guide row carries a guide counter and is not logged in.
    m_guide = einfuegen("INSERT INTO nutzer (benutzername, passwort, name, guidezaehler) VALUES ('guide', ?, 'Gina Guide', 12)", {hash});
    m_nord = einfuegen("INSERT INTO herkunft (herkunft) VALUES ('Nord')");
    m_sued = einfuegen("INSERT INTO herkunft (herkunft) VALUES ('Süd')");
    QVERIFY(einfuegen("INSERT INTO herkunft (herkunft) VALUES ('')") > 0);  // not listed
    QVERIFY(einfuegen("INSERT INTO angebote (name) VALUES ('Rundgang')") > 0);
    // Both rows use the same number, once as user and once as guide. This shows that deleting or
    // unticking touches only the user column.
    QVERIFY(einfuegen("INSERT INTO herkunftzuordnung (benutzer, herkunft) VALUES (?, ?)", {m_gast, m_nord}) > 0);
    QVERIFY(einfuegen("INSERT INTO herkunftzuordnung (guide, herkunft) VALUES (?, ?)", {m_gast, m_nord}) > 0);
    Konfig.superuser = true;
    Konfig.Benutzernr = m_admin;
    Konfig.Benutzername = "admin";
  }

  // Four users are listed. The password column is neither shown nor read, and only the two named
  // origins appear.
  void fensterZeigtBenutzerOhneKennwort() {
    TESTDATENBANK(*m_db);
    TBenutzer b;
    QCOMPARE(b.windowTitle(), QString("Benutzer"));
    QCOMPARE(b.Benutzergrid->zeilenanzahl(), 4);
    QCOMPARE(b.Benutzergrid->spaltenanzahl(), 25);
    QCOMPARE(b.Benutzergrid->spalte(1).Header, QString("vollständiger Name"));
    QVERIFY(!b.Benutzergrid->GetColumnByFieldName("passwort"));
    QCOMPARE(b.Benutzergrid->datenquelle()->feldindex("passwort"), -1);  // not even read
    QCOMPARE(b.Kennwortedit->echoMode(), QLineEdit::Password);
    QVERIFY(b.Kennwortedit->text().isEmpty());
    QCOMPARE(b.HerkunftstrList, (QStringList{QString::number(m_nord), QString::number(m_sued)}));
    QCOMPARE(b.Herkunftliste->count(), 2);
    // The offer combo holds one entry more than the one offer row.
    QCOMPARE(b.Angebotcombo->count(), 2);

    // Choosing a user fills the edits, the right checkboxes and the origin ticks, but never the
    // password edit.
    QVERIFY(b.Benutzerwaehlen(m_gast));
    QCOMPARE(b.Nameedit->text(), QString("Gerd Gast"));
    QCOMPARE(b.Zaehleredit->text(), QString::number(m_gast));
    QVERIFY(b.Rechtecheckboxen.value("fuehrungen")->isChecked());
    QCOMPARE(b.Herkunftliste->item(0)->checkState(), Qt::Checked);
    QCOMPARE(b.Herkunftliste->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(b.Kennwortedit->text().isEmpty());

    // logged-in rows light red, guide rows light green
    const int gast = b.Benutzergrid->aktuelleZeile();
    QCOMPARE(b.Benutzergrid->zellenfarbe(0, gast), Farben::ausWindows(0xD7D7FF));
    QVERIFY(b.Benutzerwaehlen(m_guide));
    QCOMPARE(b.Benutzergrid->zellenfarbe(0, b.Benutzergrid->aktuelleZeile()), Farben::ausWindows(0xC2E0BC));

    // The screenshot is taken maximized with a user chosen.
    b.showMaximized();
    QVERIFY(b.Benutzerwaehlen(m_gast));
    QVERIFY(bildSpeichern(&b, "benutzerverwaltung"));
  }

  // The name is trimmed and the password is stored as a hash that checks against the typed text.
  // No message is shown.
  void neuerBenutzerMitKennwort() {
    TESTDATENBANK(*m_db);
    TBenutzer b;
    const int neu = b.Benutzeranlegen("  Neuling ", "Start-Kennwort-mit-mehr-als-15");
    QVERIFY(neu > 0);
    QVERIFY(Meldungen::gezeigt().isEmpty());
    QCOMPARE(b.aktuellerBenutzer(), neu);
    QCOMPARE(b.Benutzernameedit->text(), QString("Neuling"));
    const TDatensatz z = *m_modul->Nutzer.finden(neu);
    QVERIFY(Kennwort::istHash(z.alsText("passwort")));
    QVERIFY(Kennwort::pruefen("Start-Kennwort-mit-mehr-als-15", z.alsText("passwort")));
    // reads tours, rooms, technical orders, notices and activities; writes nothing; no addresses
    for (const char *ja : {"fuehrungen", "raeume", "technik", "infos", "aktivitaeten"})
      QVERIFY2(z.alsBool(ja), ja);
    for (const char *nein : {"superuser", "fuehrungenschreiben", "raeumeschreiben", "technikschreiben", "infosschreiben",
                             "aktivitaetenschreiben", "gruppenverw", "gruppenverwschreiben", "tagesuebersichtlesen", "angemeldet"})
      QVERIFY2(!z.alsBool(nein), nein);
    // Creating a user writes exactly one history row for the new counter.
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang = 'Datensatz angelegt' AND datensatzzaehler = ? "
                  "AND tabellenname = 'nutzer'",
                  {neu}),
             1);
  }

  void anlegenAbgelehnt_data() {
    QTest::addColumn<bool>("superuser");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kennwort");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("ohne Namen") << true << "  " << "x" << "Bitte geben Sie einen Benutzernamen ein.";
    QTest::newRow("ohne Kennwort") << true << "neu" << "" << "Bitte geben Sie ein Kennwort ein.";
    // "CHEF" clashes with "chef": the name check ignores case, and the message quotes the name as
    // typed.
    QTest::newRow("Name vergeben") << true << "CHEF" << "x" << "Der Benutzername \"CHEF\" ist bereits vergeben.";
    QTest::newRow("kein Superuser") << false << "neu" << "x" << "Sie haben keine Schreibrechte.";
  }
  // After any refusal the four users from init are all that is there.
  void anlegenAbgelehnt() {
    TESTDATENBANK(*m_db);
    QFETCH(bool, superuser);
    QFETCH(QString, name);
    QFETCH(QString, kennwort);
    Konfig.superuser = superuser;
    TBenutzer b;
    QCOMPARE(b.Benutzeranlegen(name, kennwort), 0);
    QTEST(Meldungen::gezeigt().value(0), "meldung");
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzer"), 4);
  }

  // A name longer than its column is refused as typed, never cut to one that may belong to another user.
  void nameUeberBreiteAbgelehnt() {
    // The guide is renamed to 20 characters, the column width. The typed name has 29, and its
    // first 20, "Zwanzig-Zeichen-Lang", equal the guide's name apart from case, so cutting it
    // would clash.
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("UPDATE nutzer SET benutzername = 'zwanzig-zeichen-lang' WHERE zaehler = ?", {m_guide}) == 1);
    TBenutzer b;
    QCOMPARE(b.Benutzeranlegen("Zwanzig-Zeichen-Lang-und-mehr", "x"), 0);
    QCOMPARE(Meldungen::gezeigt().value(0),
             QString("Der Text im Feld \"benutzername\" ist zu lang: höchstens 20 Zeichen, eingegeben sind 29."));
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzer"), 4);
  }

  // A user who is not a superuser sees the controls disabled, and each action checks the right
  // again when called directly.
  void nichtSuperuserAendertNichts() {
    TESTDATENBANK(*m_db);
    Konfig.superuser = false;
    Konfig.Benutzernr = m_gast;
    TBenutzer b;
    QVERIFY(!b.Detailsgruppe->isEnabled());
    QVERIFY(!b.Hinzufuegenknopf->isEnabled());
    QVERIFY(!b.Loeschenknopf->isEnabled());
    QVERIFY(!b.Aktivzuruecksetzenknopf->isEnabled());
    QVERIFY(!b.Keinstandardknopf->isEnabled());
    // the actions check the right themselves, whatever the buttons show
    QVERIFY(b.Benutzerwaehlen(m_chef));
    b.LoeschenClick();
    b.AktivzuruecksetzenClick();
    b.KeinstandardkontoClick();
    QVERIFY(!b.Kennwortsetzen("Neu-1"));
    b.Nameedit->setText("Eindringling");
    QVERIFY(!b.Detailsspeichern());
    QCOMPARE(b.Nameedit->text(), QString("Carl Chef"));
    // Five calls each show the message once: delete, reset logged-in flags, no standard account,
    // set password and save details.
    QCOMPARE(Meldungen::gezeigt(), QStringList(5, "Sie haben keine Schreibrechte."));
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzer"), 4);
    // Nothing changed: three users are still logged in, one standard account remains, and the
    // second user's name and password are unchanged.
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzer WHERE angemeldet = 1"), 3);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzer WHERE iststandardbenutzerkonto = 1"), 1);
    QCOMPARE(text("SELECT name FROM nutzer WHERE zaehler = ?", {m_chef}), QString("Carl Chef"));
    QVERIFY(Kennwort::pruefen("Admin-1", text("SELECT passwort FROM nutzer WHERE zaehler = ?", {m_chef})));
  }

  // Each row names the user to delete by login name, whether the logged-in user lost the superuser
  // flag in the database, the answer to the question, the first message and whether the row is
  // gone.
  void loeschen_data() {
    QTest::addColumn<QString>("wer");
    QTest::addColumn<bool>("eigenerSuperuserEntzogen");
    QTest::addColumn<Antwort>("antwort");
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<bool>("geloescht");
    QTest::newRow("eigenes Konto") << "admin" << false << Antwort::Ja << "Sie können Ihr eigenes Benutzerkonto nicht löschen." << false;
    // Konfig still says superuser, but in the database the second user is now the only superuser,
    // so the deletion is refused.
    QTest::newRow("letzter Superuser") << "chef" << true << Antwort::Ja << "Der letzte Superuser kann nicht gelöscht werden." << false;
    QTest::newRow("anderer Superuser") << "chef" << false << Antwort::Ja << "Benutzer Carl Chef wirklich löschen?" << true;
    QTest::newRow("Nein") << "gast" << false << Antwort::Nein << "Benutzer Gerd Gast wirklich löschen?" << false;
    QTest::newRow("Ja") << "gast" << false << Antwort::Ja << "Benutzer Gerd Gast wirklich löschen?" << true;
  }
  void loeschen() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, wer);
    QFETCH(bool, eigenerSuperuserEntzogen);
    QFETCH(Antwort, antwort);
    QFETCH(bool, geloescht);
    // someone else took the right from the logged-in user meanwhile
    if (eigenerSuperuserEntzogen)
      QVERIFY(v().aendern("UPDATE nutzer SET superuser = 0 WHERE zaehler = ?", {m_admin}) == 1);
    // The answer must be set before the window asks, because the responder reads the field when
    // the question comes.
    m_antwort = antwort;
    const int zaehler = zahl("SELECT zaehler FROM nutzer WHERE benutzername = ?", {wer});
    TBenutzer b;
    QVERIFY(b.Benutzerwaehlen(zaehler));
    b.LoeschenClick();
    QTEST(Meldungen::gezeigt().value(0), "meldung");
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzer WHERE zaehler = ?", {zaehler}), geloescht ? 0 : 1);
    // The grid is reloaded, so it drops to three rows after a deletion.
    QCOMPARE(b.Benutzergrid->zeilenanzahl(), geloescht ? 3 : 4);
    if (wer == "gast") {
      // the user's origin assignments go with the user; the guide's of the same number stay
      QCOMPARE(zahl("SELECT COUNT(*) FROM herkunftzuordnung WHERE benutzer = ?", {zaehler}), geloescht ? 0 : 1);
      QCOMPARE(zahl("SELECT COUNT(*) FROM herkunftzuordnung WHERE guide = ?", {zaehler}), 1);
    }
    // A deletion writes one history row and a refusal writes none.
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang = 'Datensatz gelöscht' AND datensatzzaehler = ?", {zaehler}),
             geloescht ? 1 : 0);
  }

  // Saving name, right and standard offer writes three history rows for the user, with the old
  // name in feldwert.
  void detailsWerdenGespeichert() {
    TESTDATENBANK(*m_db);
    TBenutzer b;
    QVERIFY(b.Benutzerwaehlen(m_gast));
    b.Nameedit->setText("Gerda Gast");
    b.Rechtecheckboxen.value("gruppenverwschreiben")->setChecked(true);
    b.Angebotcombo->setCurrentIndex(1);
    QVERIFY(b.Detailsspeichern());
    // Lets queued work finish before the grid and the row are checked.
    warten();
    const TDatensatz z = *m_modul->Nutzer.finden(m_gast);
    QCOMPARE(z.alsText("name"), QString("Gerda Gast"));
    QVERIFY(z.alsBool("gruppenverwschreiben"));
    QCOMPARE(z.alsInt("standardangebot"), zahl("SELECT zaehler FROM angebote"));
    QCOMPARE(b.aktuellerBenutzer(), m_gast);
    QCOMPARE(b.Benutzergrid->aktuellerWert("name").toString(), QString("Gerda Gast"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE vorgang = 'Datensatz geändert' AND datensatzzaehler = ?", {m_gast}), 3);
    QCOMPARE(text("SELECT feldwert FROM nutzerhistorie WHERE feldname = 'name'"), QString("Gerd Gast"));

    // a name another user has (any letter case) is refused; the rest is stored
    b.Benutzernameedit->setText("Admin");
    b.Telefonedit->setText("030 1234");
    QVERIFY(b.Detailsspeichern());
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Der Benutzername \"Admin\" ist bereits vergeben."});
    // The edit goes back to the stored name, while the other fields are still saved and
    // Detailsspeichern returns true.
    QCOMPARE(b.Benutzernameedit->text(), QString("gast"));
    QCOMPARE(text("SELECT benutzername FROM nutzer WHERE zaehler = ?", {m_gast}), QString("gast"));
    QCOMPARE(text("SELECT telefonnr FROM nutzer WHERE zaehler = ?", {m_gast}), QString("030 1234"));

    // its own name in another letter case is fine
    b.Benutzernameedit->setText("Gast");
    QVERIFY(b.Detailsspeichern());
    QCOMPARE(text("SELECT benutzername FROM nutzer WHERE zaehler = ?", {m_gast}), QString("Gast"));
  }

  // Escape closes the window, and the email still in the focused edit is saved on the way out.
  void offeneEingabeWirdBeimSchliessenGespeichert() {
    TESTDATENBANK(*m_db);
    TBenutzer b;
    b.show();
    QVERIFY(b.Benutzerwaehlen(m_guide));
    b.Emailedit->setText("gina@example.org");  // the edit never lost the focus
    QTest::keyClick(&b, Qt::Key_Escape);
    QVERIFY(!b.isVisible());
    QCOMPARE(text("SELECT email FROM nutzer WHERE zaehler = ?", {m_guide}), QString("gina@example.org"));
  }

  // The first user is left as the only superuser. Unticking is refused, and the checkbox is ticked
  // again.
  void letzterSuperuserBleibtSuperuser() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("UPDATE nutzer SET superuser = 0 WHERE zaehler = ?", {m_chef}) == 1);
    TBenutzer b;
    QVERIFY(b.Benutzerwaehlen(m_admin));
    b.Superusercheckbox->setChecked(false);
    b.Detailsspeichern();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Mindestens ein Benutzer muss Superuser bleiben."});
    QVERIFY(b.Superusercheckbox->isChecked());
    QCOMPARE(zahl("SELECT superuser FROM nutzer WHERE zaehler = ?", {m_admin}), 1);
  }

  void zweiAdministratorenLegenDenselbenNamenAn() {
    TESTDATENBANK(*m_db);
    TBenutzer b;
    // The other administrator takes the name between this one's check and insert: the
    // database's unique index decides, with or without letter case.
    QVERIFY(v().aendern("INSERT INTO nutzer (benutzername, name) VALUES ('NEULING', 'Nina')") == 1);
    // The name check finds the row inserted behind the window's back and refuses it regardless of
    // case.
    QCOMPARE(b.Benutzeranlegen("Neuling", "Start-1"), 0);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Der Benutzername \"Neuling\" ist bereits vergeben."});
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzer WHERE benutzername = 'neuling'"), 1);
    // ... also when the check itself misses it (a race): the insert is refused by the index.
    QVERIFY(v().aendern("INSERT INTO nutzer (benutzername) VALUES ('Neuling')") < 0);
    // Accents count: Müller and Muller are two names.
    QVERIFY(v().aendern("INSERT INTO nutzer (benutzername) VALUES ('Müller'), ('Muller')") == 2);
  }

  // A second thread on its own connection opens a transaction and locks the other superuser rows
  // with FOR UPDATE. It clears the first user's flag, signals, holds the lock for 500 ms and then
  // commits.
  void zweiAdministratorenEntziehenDieLetztenSuperuser() {
    TESTDATENBANK(*m_db);
    // Two superusers; each administrator takes the flag from one of them at the same moment.
    TBenutzer b;
    QVERIFY(b.Benutzerwaehlen(m_chef));
    QSemaphore andererHatGeschrieben;
    std::thread anderer([&] {
      TVerbindung w;
      QVERIFY(w.verbinden(m_db->daten()));
      {
        TTransaktion t(w);
        QCOMPARE(w.einzelwert("SELECT COUNT(*) FROM nutzer WHERE superuser = 1 AND zaehler <> ? FOR UPDATE", {m_admin}).toInt(), 1);
        QCOMPARE(w.aendern("UPDATE nutzer SET superuser = 0 WHERE zaehler = ?", {m_admin}), 1);
        andererHatGeschrieben.release();
        QThread::msleep(500);  // this window checks meanwhile and must wait for the lock
        QVERIFY(t.bestaetigen());
      }
      w.trennen();
    });
    // Waits until the other transaction has written but not yet committed.
    andererHatGeschrieben.acquire();
    b.Superusercheckbox->setChecked(false);
    // The window's own check must wait for the lock. It then sees no other superuser and refuses
    // to clear the second user's flag.
    b.Detailsspeichern();
    anderer.join();
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Mindestens ein Benutzer muss Superuser bleiben."});
    // Exactly one superuser is left, the user shown in the window.
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzer WHERE superuser = 1"), 1);
    QCOMPARE(zahl("SELECT superuser FROM nutzer WHERE zaehler = ?", {m_chef}), 1);
  }

  void kennwortEinesGeloeschtenBenutzers() {
    TESTDATENBANK(*m_db);
    TBenutzer b;
    QVERIFY(b.Benutzerwaehlen(m_gast));
    // Another workstation deletes the user as the program does: the user's origins go with it.
    QCOMPARE(Zeilenloeschenwiejetzt(v(), QStringLiteral("nutzer"), {m_gast}).geloescht, QList<int>{m_gast});
    // Setting the password finds the row gone and reports the deletion instead of writing.
    QVERIFY(!b.Kennwortsetzen("Neues-Kennwort"));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz gelöscht."});
  }

  void kennwortSetzen() {
    TESTDATENBANK(*m_db);
    // The first password the set-up left for this user goes once a new one is set.
    const TErsteskennwort erstes("gast", "Gast-1");
    QVERIFY(erstes.da());
    TBenutzer b;
    QVERIFY(b.Benutzerwaehlen(m_gast));
    QVERIFY(!b.Kennwortsetzen(""));
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte geben Sie ein Kennwort ein."});
    b.Kennwortedit->setText("Neues-Kennwort");
    // The click goes through the button's own handler, which reads the edit and clears it
    // afterwards.
    QTest::mouseClick(b.Kennwortsetzenbutton, Qt::LeftButton);
    const QString gespeichert = text("SELECT passwort FROM nutzer WHERE zaehler = ?", {m_gast});
    QVERIFY(Kennwort::pruefen("Neues-Kennwort", gespeichert));
    QVERIFY(b.Kennwortedit->text().isEmpty());
    QVERIFY(!erstes.da());
    // the history knows that it changed, not what it is
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE feldname = 'passwort' AND datensatzzaehler = ?", {m_gast}), 1);
    // No history row in the whole table holds an old or new value, so no password ends up in the
    // history.
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzerhistorie WHERE COALESCE(feldwert, '') <> '' OR COALESCE(neuerfeldwert, '') <> ''"), 0);
  }

  void aktivStatiUndStandardkonto() {
    TESTDATENBANK(*m_db);
    TBenutzer b;
    // Clears the logged-in flag of all users except the own one: three logged in become one.
    b.AktivzuruecksetzenClick();
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzer WHERE angemeldet = 1"), 1);
    QCOMPARE(zahl("SELECT angemeldet FROM nutzer WHERE zaehler = ?", {m_admin}), 1);  // the own flag stays

    QVERIFY(b.Benutzerwaehlen(m_chef));
    b.Standardkontoradio->setChecked(true);
    // Choosing the standard account moves the flag, so exactly one user holds it;
    // KeinstandardkontoClick then clears it from all.
    b.StandardkontoradioClick();
    QCOMPARE(zahl("SELECT zaehler FROM nutzer WHERE iststandardbenutzerkonto = 1"), m_chef);
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzer WHERE iststandardbenutzerkonto = 1"), 1);
    b.KeinstandardkontoClick();
    QCOMPARE(zahl("SELECT COUNT(*) FROM nutzer WHERE iststandardbenutzerkonto = 1"), 0);
  }

  void herkunftZuordnen() {
    TESTDATENBANK(*m_db);
    TBenutzer b;
    QVERIFY(b.Benutzerwaehlen(m_gast));
    // Ticking an item writes the assignment at once, without a save.
    b.Herkunftliste->item(1)->setCheckState(Qt::Checked);  // Süd
    QCOMPARE(zahl("SELECT COUNT(*) FROM herkunftzuordnung WHERE benutzer = ? AND herkunft = ?", {m_gast, m_sued}), 1);
    // Calling the click handler again adds no second row for the same origin.
    b.HerkunftlisteClick();  // again: no second row
    QCOMPARE(zahl("SELECT COUNT(*) FROM herkunftzuordnung WHERE benutzer = ?", {m_gast}), 2);
    b.Herkunftliste->item(0)->setCheckState(Qt::Unchecked);  // Nord
    QCOMPARE(zahl("SELECT COUNT(*) FROM herkunftzuordnung WHERE benutzer = ? AND herkunft = ?", {m_gast, m_nord}), 0);
    // Unticking Nord removes the user's row, but the guide row with the same number stays.
    QCOMPARE(zahl("SELECT COUNT(*) FROM herkunftzuordnung WHERE guide = ?", {m_gast}), 1);
  }

  // Uses its own database without the list-generator column, with one superuser.
  void alteDatenbankOhneVerteilerspalte() {
    Testdatenbank alt;
    TESTDATENBANK(alt);
    QVERIFY(alt.verbindung().aendern("ALTER TABLE nutzer DROP COLUMN zugriffverteilerlistengen") >= 0);
    QVERIFY(alt.verbindung().aendern("INSERT INTO nutzer (benutzername, name, superuser) VALUES ('admin', 'Ada', 1)") == 1);
    // The shared module is released before a second module connects to the old database.
    m_modul.reset();
    TDatenbank modul;
    QVERIFY(modul.Connection.verbinden(alt.daten()));
    {
      TBenutzer b;
      // The right and its label are hidden for the missing column, while the other rights stay
      // visible.
      QVERIFY(!b.Rechtecheckboxen.value("zugriffverteilerlistengen")->isVisibleTo(&b));
      QVERIFY(!b.Verteilerlabel->isVisibleTo(&b));
      QVERIFY(b.Rechtecheckboxen.value("zugriffstatistikeingabe")->isVisibleTo(&b));
      QVERIFY(!b.Benutzergrid->GetColumnByFieldName("zugriffverteilerlistengen"));
      QCOMPARE(b.Benutzergrid->zeilenanzahl(), 1);
      QCOMPARE(b.Adressenlabel->text(), QString("Adressen:"));
    }
    // The module is closed before it leaves scope.
    modul.schliessen();
  }

  void morwenstalNenntAdressen() {
    TESTDATENBANK(*m_db);
    // An earlier test may have released the module, so it is connected again here.
    if (!m_modul) {
      m_modul = std::make_unique<TDatenbank>();
      QVERIFY(m_modul->Connection.verbinden(m_db->daten()));
    }
    QFile f(Konfigurationsdatei());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The configuration file names the site, and the window shows the address label as "&Adressen"
    // instead of "Adressen:".
    f.write("[global]\r\nEinrichtung=Morwenstal\r\n");
    f.close();
    TBenutzer b;
    QCOMPARE(b.Adressenlabel->text(), QString("&Adressen"));
  }
};

// The moc include is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestBenutzerverwaltung)
#include "tst_benutzerverwaltung.moc"
