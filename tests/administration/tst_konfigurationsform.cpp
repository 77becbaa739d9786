/*
 * Qt Test cases for the configuration window TKonfigurationsform: its tabs, the values it loads
 * from and writes to the configuration file, its booking number settings, the mail server settings
 * and the lookup lists that write straight to the database. initTestCase moves program folder,
 * home, configuration and registry into a temporary directory, fixes the clock and routes
 * questions to the m_antworten queue; init deletes the configuration file and reloads defaults so
 * each test starts from the same Konfig. Tests prove that nothing was stored by comparing the file
 * bytes taken before, and read single keys through ini(). The mail template editor is a static
 * hook that tests install and set back to nullptr.
 */
#include "Bildschirmfoto.h"
#include "Eingabe.h"
#include "Modaldialog.h"
#include "Smtptestserver.h"
#include "Testdatenbank.h"
#include "components/Mailverfassen.h"
#include "components/Mailvorlagebearbeiten.h"
#include "components/MultiSendMail.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "administration/Konfigurationsform.h"
#include "core/Nachschlageliste.h"
#include "core/Programmordner.h"
#include "core/Typenzuordnen.h"
#include "platform/Farben.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"
#include "platform/RadioGroup.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

// Registered so that Antwort values can be held in QVariant-based Qt containers in tests.
Q_DECLARE_METATYPE(Antwort)

class TestKonfigurationsform : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;
  std::unique_ptr<Testdatenbank> m_db;
  // Opened with the test database in initTestCase and released in cleanupTestCase.
  std::unique_ptr<TDatenbank> m_modul;
  // Tests assign the answers just before the click that asks; init empties the queue again.
  QList<Antwort> m_antworten;  // answers to the questions in order; "&Ja" when used up

  TVerbindung &v() { return m_db->verbindung(); }
  // zahl and text read the first value of a query with "?" parameters bound from werte.
  int zahl(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte).toInt(); }
  QString text(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte).toString(); }
  // Returns the new key only when exactly one row was inserted, otherwise 0; LAST_INSERT_ID is
  // asked on the same connection as the insert, so it gives that row's key.
  int einfuegen(const QString &sql, const QVariantList &werte = {}) {
    if (v().aendern(sql, werte) != 1)
      return 0;
    return v().einzelwert("SELECT LAST_INSERT_ID()").toInt();
  }
  // Raw bytes of the configuration file, empty when it is missing; equal bytes before and after an
  // action show the file content did not change.
  static QByteArray dateiinhalt() {
    QFile f(Konfigurationsdatei());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QString ini(const char *sektion, const char *schluessel) {
    // "<fehlt>" as default tells a missing key apart from one stored empty.
    return TIniFile(Konfigurationsdatei()).readString(sektion, schluessel, "<fehlt>");
  }
  // Finds a control by its object name; qobject_cast also gives null when a control of that name
  // has another type, and a warning names it.
  template <typename T> static T *element(TKonfigurationsform &f, const char *name) {
    auto *w = qobject_cast<T *>(f.steuerelement(name));
    if (!w)
      qWarning("Steuerelement %s fehlt", name);
    return w;
  }
  // The row must exist, since item() gives null for a row out of range.
  static void haken(QListWidget *liste, int zeile, bool an) { liste->item(zeile)->setCheckState(an ? Qt::Checked : Qt::Unchecked); }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    Programmordnersetzen(m_ordner.path());
    // The folders of a new installation lie below the documents of a home of the test's own.
    qputenv("HOME", m_ordner.path().toUtf8());
    // The configuration directory of the platform follows XDG_CONFIG_HOME on Linux, so it lands in
    // the temporary folder too.
    qputenv("XDG_CONFIG_HOME", m_ordner.filePath(".config").toUtf8());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    // A fixed clock makes date-dependent output stable, e.g. the booking number example shows the
    // year as "26" or "2026".
    Uhr::setzen(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      if (a.art != Meldungsart::Frage)
        return Antwort::Ok;
      return m_antworten.isEmpty() ? Antwort::Ja : m_antworten.takeFirst();
    });
    m_db = std::make_unique<Testdatenbank>();
    if (!m_db->bereit())
      return;
    m_modul = std::make_unique<TDatenbank>();
    // The module opens the test database; the lookup lists and migration work through it.
    QVERIFY(m_modul->oeffnen(m_db->daten()));
  }
  void cleanupTestCase() {
    // The editor hook may refer to locals of a finished test, so it is cleared before anything
    // else.
    TKonfigurationsform::Mailvorlageneditor = nullptr;
    m_modul.reset();
    Programmordnersetzen({});
    Uhr::setzen({});
  }
  void init() {
    // Removing the file first makes Konfigurationladen read the built-in defaults, which the later
    // checks, such as 15 participants, rely on.
    QFile::remove(Konfigurationsdatei());
    Konfig = TKonfig();
    Konfigurationladen();
    Buchungsnummereinstellungenlesen();
    // Set after loading so the loaded values do not replace it.
    Konfig.superuser = true;
    Meldungen::gezeigtLeeren();
    m_antworten.clear();
  }

  void reiterNachTitelGeordnet() {
    TESTDATENBANK(*m_db);
    TKonfigurationsform f;
    const QStringList reiter = f.Reiterliste();
    // 33 tabs with default settings, the first and last named here.
    QCOMPARE(reiter.size(), 33);
    QCOMPARE(reiter.first(), QString("Abteilungen"));
    QCOMPARE(reiter.last(), QString("Zahlungsarten"));
    QStringList sortiert = reiter;
    // A case-insensitive sort, so a lower-case title such as "allgemeine Einstellungen" falls
    // among the others by its letter.
    std::sort(sortiert.begin(), sortiert.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(reiter, sortiert);
    // "&&" is how a tab title shows a single ampersand in Qt, where a lone "&" marks a shortcut.
    QVERIFY(reiter.contains("Gruppen && Führungskategorien"));

    TIniFile datei(Konfigurationsdatei());
    // This value of Einrichtung changes the tab set: two tabs appear, one disappears, and
    // "Altersgruppen" takes index 2.
    datei.writeString("global", "Einrichtung", "Tannhorst");
    QVERIFY(datei.speichern());
    TKonfigurationsform t;
    QVERIFY(t.Reiterliste().contains("Altersgruppen"));
    QVERIFY(t.Reiterliste().contains("Klassenstufen"));
    QVERIFY(!t.Reiterliste().contains("Länder / Staaten"));
    QCOMPARE(t.Reiterliste().indexOf("Altersgruppen"), 2);
  }

  void okOhneAenderungLaesstAllesWieEsWar() {
    TESTDATENBANK(*m_db);
    // Values other than the defaults on every tab, so that a control that shows or takes over
    // the wrong field changes the file.
    Konfig.maximaleTeilnehmerzahlproGruppe = 25;
    // Each assignment differs from the default, so a control that shows or stores the wrong field
    // shows up as a byte change.
    Konfig.ReservierunginTagen = 10;
    Konfig.themenzeit = QTime(0, 45);
    Konfig.anzeigezeitraum = 6;
    Konfig.Benutzerfuehrungslisteanstattplanungoeffnen = true;
    Konfig.Textfelder = false;
    Konfig.nichtgebuchterGuide = "42";
    Konfig.OutlookueberMapi = true;
    Konfig.mapipdflogon = true;
    Konfig.Dienstplan_vorText = "Hallo\nzusammen";
    Konfig.Dienstplanfelder.Sprache = false;
    Konfig.Dienstplanfelder.Honorar = false;
    Konfig.FuehrungBezirkanzeigen = true;
    Konfig.FuehrungPreisanzeigen = false;
    Konfig.honorarabhaengigvomguide = true;
    Konfig.KalenderThemenfarben = true;
    Konfig.Datenschutzaktiv = true;
    Konfig.DatenschutzTage = 30;
    Konfig.DatenschutzFeldPreis = true;
    Konfig.DatenschutzFeldVorname = false;
    Konfig.wordformularspeicherpfad = "/srv/briefe";
    Konfig.ExportNewSystemKostentraeger = "4711";
    Konfig.default_zahlungsart = "Bar";
    Konfig.DefaultAngebotewerte.Honorarmittel = "Eigenmittel";
    Konfig.standarddrucker = "Büro Drucker 2";  // not installed here: kept
    Konfig.zentralervorlagenpfad = m_ordner.path();
    // With this form file in the central template folder the print form box ends up with two
    // entries.
    QVERIFY(QDir(m_ordner.path()).mkpath("Formulare/Fuehrungen"));
    QFile form(m_ordner.filePath("Formulare/Fuehrungen/Tagesplan.lay"));
    QVERIFY(form.open(QIODevice::WriteOnly));
    form.close();
    Konfig.vorgegebenesFuhrungsplanungsdruckformular = "Tagesplan.lay";
    // Saved and loaded again so that Konfig holds exactly what the file gives before the window
    // reads it.
    QVERIFY(Konfigurationspeichern());
    Konfigurationladen();
    const QByteArray vorher = dateiinhalt();
    const TKonfig alt = Konfig;

    TKonfigurationsform f;
    // OK with nothing changed returns true, accepts the window and records no message.
    QVERIFY(f.OKbuttonClick());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QVERIFY2(Meldungen::gezeigt().isEmpty(), qPrintable(Meldungen::gezeigt().join('|')));
    QCOMPARE(dateiinhalt(), vorher);
    QCOMPARE(Konfig.standarddrucker, alt.standarddrucker);
    QCOMPARE(Konfig.DefaultAngebotewerte.Honorarmittel, QString("Eigenmittel"));
    QCOMPARE(Konfig.Dienstplan_vorText, QString("Hallo\nzusammen"));
    QCOMPARE(element<QComboBox>(f, "Druckformularbox")->count(), 2);
  }

  void aenderungenAufMehrerenReiternWerdenGespeichert() {
    TESTDATENBANK(*m_db);
    TKonfigurationsform f;
    // One change on each of several tabs, all stored by a single OK.
    element<QLineEdit>(f, "Teilnehmerzahledit")->setText("30");
    element<QLineEdit>(f, "Schicht2bisedit")->setText("19:30");
    element<QComboBox>(f, "Zeitraumbox")->setCurrentText("Vormonat");
    element<QListWidget>(f, "Systemliste")->item(2)->setCheckState(Qt::Checked);  // SingleLogin nutzen
    element<QPlainTextEdit>(f, "Vortextmemo")->setPlainText("Liebe Guides,\nhier der Plan:");
    element<QCheckBox>(f, "Formaleanredecheckbox")->setChecked(false);
    element<QCheckBox>(f, "Bezirkcheckbox")->setChecked(true);
    element<TRadioGroup>(f, "Kalendergruppe")->setItemIndex(0);
    element<QCheckBox>(f, "Datenschutzcheckbox")->setChecked(true);
    haken(element<QListWidget>(f, "Datenschutzliste"), 11, true);  // Altersstruktur
    // The fee depends on the topic by default; unchecking it stores honorarabhaengigvomguide as
    // "1".
    QVERIFY(element<QCheckBox>(f, "Honorarthemacheckbox")->isChecked());  // the fee depends on the topic
    element<QCheckBox>(f, "Honorarthemacheckbox")->setChecked(false);
    element<QLineEdit>(f, "Kostentraegeredit")->setText("K-17");
    element<QComboBox>(f, "Zahlungsartbox")->setCurrentText("bar");
    QVERIFY(f.OKbuttonClick());

    QCOMPARE(ini("Fuehrungen", "maxTeilnehmerzahl"), QString("30"));
    QCOMPARE(ini("Schichten", "2bis"), QString("19:30"));
    // The stored display period is expected to read "6" after choosing "Vormonat".
    QCOMPARE(ini("global", "anzeigezeitraum"), QString("6"));
    QCOMPARE(ini("user", "SingleLogin"), QString("1"));
    // The multi-line text is stored encoded; wertDekodieren turns it back into the two lines
    // typed.
    QCOMPARE(TIniFile::wertDekodieren(ini("Dienstplan", "vorText")), QString("Liebe Guides,\nhier der Plan:"));
    QCOMPARE(ini("global", "formaleAnrde"), QString("0"));
    // The greeting text key stays absent although the formal salutation was switched off.
    QCOMPARE(ini("global", "grussformelvortext"), QString("<fehlt>"));  // independent of the formal salutation
    QCOMPARE(ini("Fuehrungen", "Bezirkanzeigen"), QString("1"));
    QCOMPARE(ini("Kalender", "Themenfarben"), QString("1"));
    QCOMPARE(ini("Datenschutz", "aktiv"), QString("1"));
    QCOMPARE(ini("Datenschutz", "DatenschutzFeldAltersstruktur"), QString("1"));
    // An unchecked privacy field is not written at all, so the key stays missing.
    QCOMPARE(ini("Datenschutz", "DatenschutzFeldPreis"), QString("<fehlt>"));
    QCOMPARE(ini("Fuehrungen", "honorarabhaengigvomguide"), QString("1"));
    QCOMPARE(ini("Export", "NewSystemKostentraeger"), QString("K-17"));
    QCOMPARE(ini("Fuehrungen", "Zahlungsart"), QString("bar"));
    QVERIFY(Konfig.SingleLoginnutzen);
    QCOMPARE(Konfig.maximaleTeilnehmerzahlproGruppe, 30);
  }

  void falscherWertHaeltFensterOffenUndAendertNichts_data() {
    // Each row puts an invalid integer into one field: text in the participant count, nothing in
    // the opening time.
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("wert");
    QTest::addColumn<QString>("reiter");
    QTest::newRow("Teilnehmerzahl") << "Teilnehmerzahledit" << "zwölf" << "allgemeine Einstellungen";
    QTest::newRow("Öffnung bis") << "Oeffnungbisedit" << "" << "allgemeine Einstellungen";
  }
  void falscherWertHaeltFensterOffenUndAendertNichts() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, feld);
    QFETCH(QString, wert);
    QFETCH(QString, reiter);
    // Saving first gives a file whose bytes can be compared afterwards.
    QVERIFY(Konfigurationspeichern());
    const QByteArray vorher = dateiinhalt();
    const int teilnehmer = Konfig.maximaleTeilnehmerzahlproGruppe;
    TKonfigurationsform f;
    // Changes on other tabs first; none of them may be stored.
    element<QLineEdit>(f, "Standortedit")->setText("Südflügel");
    // Changes on other tabs before the bad field; one invalid value must stop all of them.
    element<QCheckBox>(f, "Anreisecheckbox")->setChecked(false);
    f.Buchungsnrautomatischcheckbox->setChecked(true);
    // Another tab is shown so the test can see the window switch back to the tab holding the bad
    // field.
    f.Reiterzeigen("Zahlungsarten");
    element<QLineEdit>(f, feld.toLatin1())->setText(wert);
    // OK fails, the window stays open and rejected, one message asks for an integer, and neither
    // file nor Konfig changes.
    QVERIFY(!f.OKbuttonClick());
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QVERIFY2(Meldungen::gezeigt().first().contains("eine ganze Zahl"), qPrintable(Meldungen::gezeigt().first()));
    QCOMPARE(f.Seiten->tabText(f.Seiten->currentIndex()), reiter);
    QCOMPARE(dateiinhalt(), vorher);
    QCOMPARE(Konfig.StatieingabeGrundlageStandort, QString("Brennholm"));
    QVERIFY(Konfig.FuehrungAnreiseanzeigen);
    QVERIFY(!Konfig.buchungsnrautomatisch);
    QCOMPARE(Konfig.maximaleTeilnehmerzahlproGruppe, teilnehmer);

    // Mended, the same window saves.
    element<QLineEdit>(f, feld.toLatin1())->setText("17");
    // After correcting the field the same window saves everything, including the location typed
    // before.
    QVERIFY(f.OKbuttonClick());
    QCOMPARE(Konfig.StatieingabeGrundlageStandort, QString("Südflügel"));
  }

  void felderMitEigenemErsatzwert_data() {
    // Fields with their own fallback: an empty or non-numeric reservation stores -1, minutes such
    // as 90 become "01:30:00", "0:45" becomes "00:45:00", and an empty guide number or text
    // privacy days keep the saved 7 and 21.
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("sektion");
    QTest::addColumn<QString>("schluessel");
    QTest::addColumn<QString>("gespeichert");
    QTest::newRow("Reservierung leer") << "Reservierungedit" << "" << "Fuehrungen" << "reservierunginTagen" << "-1";
    QTest::newRow("Reservierung Text") << "Reservierungedit" << "bald" << "Fuehrungen" << "reservierunginTagen" << "-1";
    QTest::newRow("Reservierung Zahl") << "Reservierungedit" << "5" << "Fuehrungen" << "reservierunginTagen" << "5";
    QTest::newRow("Verweildauer 90") << "Themenzeitedit" << "90" << "Fuehrungen" << "themenzeit" << "01:30:00";
    QTest::newRow("Verweildauer kurz") << "Themenzeitedit" << "0:45" << "Fuehrungen" << "themenzeit" << "00:45:00";
    QTest::newRow("Guide leer") << "Guidenummeredit" << "" << "global" << "nichtgebuchterguide" << "7";
    QTest::newRow("Datenschutztage Text") << "Datenschutztageedit" << "viele" << "Datenschutz" << "Tage" << "21";
  }
  void felderMitEigenemErsatzwert() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, feld);
    QFETCH(QString, eingabe);
    QFETCH(QString, sektion);
    QFETCH(QString, schluessel);
    QFETCH(QString, gespeichert);
    Konfig.ReservierunginTagen = 3;
    Konfig.nichtgebuchterGuide = "7";
    Konfig.DatenschutzTage = 21;
    // The saved values are the ones the fallbacks for guide and privacy days fall back to.
    QVERIFY(Konfigurationspeichern());
    TKonfigurationsform f;
    element<QLineEdit>(f, feld.toLatin1())->setText(eingabe);
    QVERIFY(f.OKbuttonClick());
    QCOMPARE(TIniFile(Konfigurationsdatei()).readString(sektion, schluessel), gespeichert);
    // A stored -1 is shown again as an empty field, not as "-1".
    if (feld == "Reservierungedit" && gespeichert == "-1") {
      TKonfigurationsform wieder;
      QVERIFY(element<QLineEdit>(wieder, "Reservierungedit")->text().isEmpty());
    }
  }

  void wordpfadNurMitHaken() {
    TESTDATENBANK(*m_db);
    Konfig.wordformularspeicherpfad = "/srv/briefe";
    QVERIFY(Konfigurationspeichern());
    TKonfigurationsform f;
    // The checkbox is checked because a path is stored; unchecking disables the field but keeps
    // its text.
    QVERIFY(f.Wordpfadcheckbox->isChecked());
    QVERIFY(f.steuerelement("Wordpfadedit")->isEnabled());
    f.Wordpfadcheckbox->setChecked(false);
    QVERIFY(!f.steuerelement("Wordpfadedit")->isEnabled());
    QCOMPARE(element<QLineEdit>(f, "Wordpfadedit")->text(), QString("/srv/briefe"));
    QVERIFY(f.OKbuttonClick());
    // OK with the box unchecked stores an empty path.
    QVERIFY(Konfig.wordformularspeicherpfad.isEmpty());
  }

  void abbrechenAendertNichts() {
    TESTDATENBANK(*m_db);
    QVERIFY(Konfigurationspeichern());
    const QByteArray vorher = dateiinhalt();
    // The next booking number lives in the einstellungen table, not in the file.
    const int zaehler = zahl("SELECT buchungsnr FROM einstellungen");
    TKonfigurationsform f;
    element<QLineEdit>(f, "Teilnehmerzahledit")->setText("99");
    f.Buchungsnrautomatischcheckbox->setChecked(true);
    f.Buchungsnredit->setText("500");
    f.Trennerbox->setCurrentIndex(2);
    // Cancel discards the file settings and the booking number counter alike.
    f.Abbrechenbutton->click();
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QCOMPARE(dateiinhalt(), vorher);
    QCOMPARE(Konfig.maximaleTeilnehmerzahlproGruppe, 15);
    QVERIFY(!Konfig.buchungsnrautomatisch);
    // The separator keeps the default 3 from init.
    QCOMPARE(Konfig.buchungsnrtrenner, 3);
    QCOMPARE(zahl("SELECT buchungsnr FROM einstellungen"), zaehler);
  }

  void buchungsnummerVorschauUndUebernahme() {
    TESTDATENBANK(*m_db);
    TKonfigurationsform f;
    // The number field is enabled and the example label filled only when automatic numbering is
    // checked.
    QVERIFY(!f.Buchungsnredit->isEnabled());
    QVERIFY(f.Beispiellabel->text().isEmpty());
    f.Buchungsnrautomatischcheckbox->setChecked(true);
    QVERIFY(f.Buchungsnredit->isEnabled());
    f.Buchungsnredit->setText("42");
    f.Trennerbox->setCurrentIndex(2);
    f.Jahrbox->setCurrentIndex(1);
    // 42 is padded to five digits; separator index 2 gives "-", year box index 1 the two-digit
    // year of the fixed clock, giving "00042-26"; index 0 gives four digits and separator index 3
    // none.
    QCOMPARE(f.Beispiellabel->text(), QString("00042-26"));
    f.Jahrbox->setCurrentIndex(0);
    f.Trennerbox->setCurrentIndex(3);
    QCOMPARE(f.Beispiellabel->text(), QString("000422026"));
    QVERIFY(!Konfig.buchungsnrautomatisch);  // only "&OK" takes it over

    // "4x" is not a number: OK fails and the message names the field.
    f.Buchungsnredit->setText("4x");
    QVERIFY(!f.OKbuttonClick());
    QVERIFY(Meldungen::gezeigt().first().contains("nächste Buchungsnr.:"));
    f.Buchungsnredit->setText("42");
    QVERIFY(f.OKbuttonClick());
    QVERIFY(Konfig.buchungsnrautomatisch);
    QCOMPARE(Konfig.buchungsnrtrenner, 3);
    QCOMPARE(ini("Buchungsnr", "automatisch"), QString("1"));
    // OK writes the counter 42 to the database and the automatic flag to the file.
    QCOMPARE(zahl("SELECT buchungsnr FROM einstellungen"), 42);
  }

  void dienstplanListeNenntAltersstrukturfeld() {
    TESTDATENBANK(*m_db);
    TKonfigurationsform f;
    auto *liste = element<QListWidget>(f, "Dienstplanliste");
    // 17 entries; entry 15 follows the name typed into the age structure field once the tab is
    // shown again.
    QCOMPARE(liste->count(), 17);
    element<QLineEdit>(f, "Altersstrukturedit")->setText("Klassenstufe");
    f.Reiterzeigen("Dienstplanvorgaben");
    QCOMPARE(liste->item(15)->text(), QString("Klassenstufe"));
    // The privacy list has 12 entries; the label examples follow the formal salutation checkbox at
    // once.
    QCOMPARE(element<QListWidget>(f, "Datenschutzliste")->count(), 12);
    auto *formal = element<QCheckBox>(f, "Formaleanredecheckbox");
    formal->setChecked(true);
    QCOMPARE(f.Anredebeispiel->text(), QString("(Bsp. Sehr geehrter Herr Müller,)"));
    formal->setChecked(false);
    QCOMPARE(f.Grussbeispiel->text(), QString("(Bsp. Viele Grüße Karla Meier)"));
  }

  // --- Lookup lists ------------------------------------------------------------------------------

  void listeEinfuegenAendernLoeschen() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM sprachen") >= 0);
    TKonfigurationsform f;
    // Lists are found by table name; value() gives null when no list exists for it.
    TNachschlageliste *l = f.Listen.value("sprachen");
    QVERIFY(l);
    QCOMPARE(l->zeilenanzahl(), 0);
    // Delete is disabled on an empty list and enabled once a row exists.
    QVERIFY(!l->Loeschenknopf->isEnabled());
    l->Einfuegenknopf->click();
    QCOMPARE(l->zeilenanzahl(), 1);
    QVERIFY(l->Loeschenknopf->isEnabled());
    // setData writes the row to the database at once, which is why Cancel cannot undo it.
    QVERIFY(l->Modell->setData(l->Modell->index(0, 0), "italienisch", Qt::EditRole));
    f.Abbrechenbutton->click();
    // The row was written as the user typed; cancelling the window keeps it.
    QCOMPARE(text("SELECT sprache FROM sprachen"), QString("italienisch"));

    TKonfigurationsform g;
    TNachschlageliste *m = g.Listen.value("sprachen");
    QCOMPARE(m->zeilenanzahl(), 1);
    m->setAktuelleZeile(0);
    // The first delete is answered Nein and keeps the row; the second gets the default Ja from the
    // empty queue.
    m_antworten = {Antwort::Nein};
    m->Loeschenknopf->click();
    QCOMPARE(zahl("SELECT COUNT(*) FROM sprachen"), 1);
    m->Loeschenknopf->click();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Datensatz löschen?"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM sprachen"), 0);
    QVERIFY(!m->Loeschenknopf->isEnabled());
  }

  // A new row takes what is typed at once; Enter ends the cell and never closes the window; a
  // new row left without a value (Enter, Escape, another row) is not stored.
  void neueZeileNimmtGetipptenTextUndBleibtNieLeer() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM sprachen") >= 0);
    TKonfigurationsform f;
    f.show();
    QVERIFY(f.Reiterzeigen("Sprachen"));
    TNachschlageliste *l = f.Listen.value("sprachen");
    // The inline editor is the QLineEdit in the grid's viewport; null when no cell is being
    // edited.
    auto editor = [l] { return l->Gitter->viewport()->findChild<QLineEdit *>(); };

    l->Einfuegenknopf->click();
    QVERIFY(editor());
    QTest::keyClicks(editor(), "italienisch");
    QTest::keyClick(editor(), Qt::Key_Return);
    // QTRY_COMPARE waits because the new row is stored only after the event loop ends the edit.
    QTRY_COMPARE(text("SELECT GROUP_CONCAT(sprache) FROM sprachen"), QString("italienisch"));
    // Return on the grid ends editing only: the window stays open and result() is still 0.
    QTest::keyClick(l->Gitter, Qt::Key_Return);
    QVERIFY(f.isVisible());
    QCOMPARE(f.result(), 0);
    QCOMPARE(l->zeilenanzahl(), 1);
    // A negative value means no new row is waiting for its value.
    QVERIFY(l->neueZeile() < 0);

    l->Einfuegenknopf->click();
    // A new row left empty by Return, by Escape or by moving to another row is dropped, leaving
    // the one stored row.
    QTest::keyClick(editor(), Qt::Key_Return);
    QTRY_COMPARE(l->zeilenanzahl(), 1);
    l->Einfuegenknopf->click();
    QTest::keyClick(editor(), Qt::Key_Escape);
    QTRY_COMPARE(l->zeilenanzahl(), 1);
    l->Einfuegenknopf->click();
    QCOMPARE(l->zeilenanzahl(), 2);
    // Moving to the stored row by its key leaves the empty new row, which then disappears.
    l->setAktuelleZeile(l->zeileMitSchluessel(v().einzelwert("SELECT zaehler FROM sprachen")));
    QTRY_COMPARE(l->zeilenanzahl(), 1);
    QCOMPARE(l->wert(l->aktuelleZeile(), "sprache").toString(), QString("italienisch"));
    QVERIFY(f.isVisible());
    QCOMPARE(zahl("SELECT COUNT(*) FROM sprachen"), 1);
    QVERIFY2(Meldungen::gezeigt().isEmpty(), qPrintable(Meldungen::gezeigt().join('|')));
  }

  // While a new row waits for its value, "Datensatz einfügen" is disabled; mail templates are
  // added through their editor only, so their list does not show the button.
  void einfuegenWartetAufDieNeueZeile() {
    TESTDATENBANK(*m_db);
    TKonfigurationsform f;
    f.resize(1280, 800);
    f.show();
    QVERIFY(f.Reiterzeigen("Sprachen"));
    TNachschlageliste *l = f.Listen.value("sprachen");
    auto editor = [l] { return l->Gitter->viewport()->findChild<QLineEdit *>(); };
    QVERIFY(l->Einfuegenknopf->isEnabled());
    l->Einfuegenknopf->click();
    QVERIFY(editor());
    // While the new row is being edited the insert button is disabled, and it is enabled again
    // once the row is stored or discarded.
    QVERIFY(!l->Einfuegenknopf->isEnabled());
    QTest::keyClicks(editor(), "Walisisch");
    QTest::keyClick(editor(), Qt::Key_Return);
    QTRY_VERIFY(l->Einfuegenknopf->isEnabled());
    QCOMPARE(zahl("SELECT COUNT(*) FROM sprachen WHERE sprache = 'Walisisch'"), 1);
    l->Einfuegenknopf->click();
    QVERIFY(!l->Einfuegenknopf->isEnabled());
    QVERIFY(bildSpeichern(&f, "konfiguration-neueZeile"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    QTRY_VERIFY(l->Einfuegenknopf->isEnabled());

    QVERIFY(f.Reiterzeigen("E-Mailvorlagen"));
    TNachschlageliste *m = f.Listen.value("mailvorlagen");
    QVERIFY(m->Loeschenknopf->isVisible());
    // The mail template list keeps its delete button but hides insert.
    QVERIFY(!m->Einfuegenknopf->isVisible());
    QVERIFY(bildSpeichern(&f, "konfiguration-Mailvorlagen"));
  }

  // The mail server is set in the window: "Test" asks the server and sends nothing, "&OK" stores
  // the settings (the password scrambled), and a mail then goes out through them.
  void mailserverEinstellenTestenUndSenden() {
    TESTDATENBANK(*m_db);
    TSmtptestserver server;
    QVERIFY(server.laeuft());
    TKonfigurationsform f;
    QVERIFY(f.Smtpserveredit->text().isEmpty());
    f.Smtpserveredit->setText("127.0.0.1");
    f.Smtpverschluesselungbox->setCurrentIndex(0);
    f.Smtpportedit->setText(QString::number(server.port()));
    f.Smtpbenutzeredit->setText("besucherdienst");
    // A port where no server listens: what to check, in German and on a line of its own.
    int geschlossen = 0;
    {
      // A server started only to learn a port; after it is destroyed nothing listens there.
      TSmtptestserver weg;
      geschlossen = weg.port();
    }
    f.Smtpportedit->setText(QString::number(geschlossen));
    f.resize(1280, 800);
    f.show();
    // Waiting for the window to appear makes the label heights below real.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.Reiterzeigen("allgemeine Einstellungen"));
    // Scrolls the mail server group into view for the screenshot.
    f.findChild<QScrollArea *>("Allgemeinbereich")->ensureWidgetVisible(f.findChild<QWidget *>("Smtpgruppe"));
    f.Smtptestknopf->click();
    QCOMPARE(f.Smtpergebnis->text(), QString("Der Mailserver 127.0.0.1 (Port %1) ist nicht erreichbar.\nBitte prüfen Sie den Namen des "
                                             "Mailservers, die Portnummer und die Netzwerkverbindung.")
                                         .arg(geschlossen));
    // Both lines stand in full: the label is as high as its text needs.
    QCoreApplication::processEvents();
    // The label must be at least as high as its wrapped text needs, otherwise the second line
    // would be cut.
    QVERIFY2(f.Smtpergebnis->height() >= f.Smtpergebnis->heightForWidth(f.Smtpergebnis->width()),
             qPrintable(QString("%1 < %2").arg(f.Smtpergebnis->height()).arg(f.Smtpergebnis->heightForWidth(f.Smtpergebnis->width()))));
    QVERIFY(bildSpeichern(&f, "konfiguration-mailserver-nicht-erreichbar"));
    f.Smtpportedit->setText(QString::number(server.port()));
    f.Smtpkennwortedit->setText("falsch");
    // A wrong password fails the test connection, and the result names the user that was refused.
    QVERIFY(!f.SMTPtesten());
    QVERIFY2(f.Smtpergebnis->text().contains("Anmeldung als \"besucherdienst\" abgelehnt"), qPrintable(f.Smtpergebnis->text()));
    f.Smtpkennwortedit->setText("geheim");
    QVERIFY(f.SMTPtesten());
    QVERIFY2(f.Smtpergebnis->text().contains("angenommen"), qPrintable(f.Smtpergebnis->text()));
    // The connection test never sends a mail.
    QVERIFY(server.mails().isEmpty());

    f.Smtpabsenderedit->setText("kein-absender");
    // An invalid sender blocks OK and nothing of the SMTP settings is written yet.
    QVERIFY(!f.OKbuttonClick());
    QCOMPARE(Meldungen::gezeigt().last(), QString("\"kein-absender\" ist keine gültige E-Mail-Adresse."));
    QCOMPARE(ini("SMTP", "Server"), QString("<fehlt>"));
    f.Smtpabsenderedit->setText("besucherdienst@museum.example");
    f.Smtpabsendernameedit->setText("Besucherdienst");
    QVERIFY(f.OKbuttonClick());
    QCOMPARE(ini("SMTP", "Server"), QString("127.0.0.1"));
    QCOMPARE(ini("SMTP", "Verschluesselung"), QString("keine"));
    // The password is stored, but not as the typed text.
    QVERIFY(!ini("SMTP", "Kennwort").isEmpty() && !ini("SMTP", "Kennwort").contains("geheim"));

    // The compose window opened by Mailsenden is sent at once.
    beimZeigen<TMailverfassen>([](TMailverfassen *m) { m->Sendenbutton->click(); });
    // The mail goes through the stored server settings; the test server records login, sender and
    // recipients.
    QVERIFY(Mailsenden("gruppe@schule.example", "Ihr Besuch", "Hallo", ";", false, nullptr, nullptr) == TMailergebnis::Gesendet);
    QCOMPARE(server.mails().size(), 1);
    QCOMPARE(server.mails().first().anmeldung, QString("besucherdienst"));
    QCOMPARE(server.mails().first().absender, QString("besucherdienst@museum.example"));
    QCOMPARE(server.mails().first().empfaenger, QStringList{"gruppe@schule.example"});

    // The window shows what is stored; OK without a change writes nothing.
    const QByteArray vorher = dateiinhalt();
    TKonfigurationsform g;
    // A new window shows the stored password in clear again and the stored port.
    QCOMPARE(g.Smtpkennwortedit->text(), QString("geheim"));
    QCOMPARE(g.Smtpportedit->text(), QString::number(server.port()));
    QVERIFY(g.OKbuttonClick());
    // OK without change leaves the file's bytes as they were.
    QCOMPARE(dateiinhalt(), vorher);
  }

  void fremdeAenderungWirdNichtUeberschrieben() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM treffpunkte") >= 0);
    // Keys of the inserted rows, used to find them in the list and the table.
    const int foyer = einfuegen("INSERT INTO treffpunkte (treffpunkt) VALUES ('Foyer')");
    const int kasse = einfuegen("INSERT INTO treffpunkte (treffpunkt) VALUES ('Kasse')");
    TKonfigurationsform f;
    TNachschlageliste *l = f.Listen.value("treffpunkte");
    // Another workstation renames one and deletes the other meanwhile.
    QVERIFY(v().aendern("UPDATE treffpunkte SET treffpunkt = 'Haupteingang' WHERE zaehler = ?", {foyer}) == 1);
    // The list still holds the values it loaded before these two changes.
    QVERIFY(v().aendern("DELETE FROM treffpunkte WHERE zaehler = ?", {kasse}) == 1);
    // The edit is refused because the row changed elsewhere; the database keeps the other value
    // and the list shows it instead of its old text.
    QVERIFY(!l->textSetzen(l->zeileMitSchluessel(foyer), "treffpunkt", "Foyer Nord"));
    QCOMPARE(Meldungen::gezeigt().last(), TTabelle::meldungKonflikt());
    QCOMPARE(text("SELECT treffpunkt FROM treffpunkte WHERE zaehler = ?", {foyer}), QString("Haupteingang"));
    QCOMPARE(l->wert(l->zeileMitSchluessel(foyer), "treffpunkt").toString(), QString("Haupteingang"));
    // Editing a row deleted elsewhere is refused, the row leaves the list, and one row remains in
    // the table.
    QVERIFY(!l->textSetzen(l->zeileMitSchluessel(kasse), "treffpunkt", "Kasse 2"));
    QCOMPARE(Meldungen::gezeigt().last(), TTabelle::meldungGeloescht());
    QCOMPARE(l->zeileMitSchluessel(kasse), -1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM treffpunkte"), 1);
  }

  void zahlenUndDatenInListen() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM themen") >= 0);
    const int thema = einfuegen("INSERT INTO themen (thema, preis) VALUES ('Rundgang', 8)");
    TKonfigurationsform f;
    TNachschlageliste *t = f.Listen.value("themen");
    const int z = t->zeileMitSchluessel(thema);
    QVERIFY(z >= 0);
    // A decimal comma is accepted: "12,50" is stored as 12.5.
    QVERIFY(t->textSetzen(z, "preis", "12,50"));
    QCOMPARE(v().einzelwert("SELECT preis FROM themen WHERE zaehler = ?", {thema}).toDouble(), 12.5);
    // Non-numeric text is refused with one message and the stored price stays 12.5.
    QVERIFY(!t->textSetzen(z, "preis", "zwölf"));
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    QCOMPARE(v().einzelwert("SELECT preis FROM themen WHERE zaehler = ?", {thema}).toDouble(), 12.5);
    // Dates are read day first, so "1.4.2026" is the first of April; a day that does not exist,
    // such as 31 April, is refused.
    QVERIFY(t->textSetzen(z, "nichtverfuegbarvon", "1.4.2026"));
    QCOMPARE(v().einzelwert("SELECT nichtverfuegbarvon FROM themen WHERE zaehler = ?", {thema}).toDate(), QDate(2026, 4, 1));
    QVERIFY(!t->textSetzen(z, "nichtverfuegbarbis", "31.4.2026"));
    QVERIFY(t->Modell->setData(t->Modell->index(z, t->spaltenindex("ausgeblendet")), Qt::Checked, Qt::CheckStateRole));
    // A checked cell shows "X" and stores 1.
    QCOMPARE(t->Modell->index(z, t->spaltenindex("ausgeblendet")).data().toString(), QString("X"));
    QCOMPARE(zahl("SELECT ausgeblendet FROM themen WHERE zaehler = ?", {thema}), 1);
  }

  void themenfarbe() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM themen") >= 0);
    const int a = einfuegen("INSERT INTO themen (thema, farbe) VALUES ('A', 0)");
    einfuegen("INSERT INTO themen (thema) VALUES ('B')");
    TKonfigurationsform f;
    TNachschlageliste *t = f.Listen.value("themen");
    // Row 0 is topic A, whose colour 0 gives no background.
    QCOMPARE(t->aktuelleZeile(), 0);
    QVERIFY(!t->Modell->index(0, 1).data(Qt::BackgroundRole).isValid());
    // Farbwahl replaces the colour dialog; the chosen colour is stored in the value
    // Farben::zuWindows gives and shown as the row's background.
    f.Farbwahl = [](const QColor &, QWidget *) { return QColor(0x12, 0x34, 0x56); };
    f.Themenfarbeknopf->click();
    QCOMPARE(zahl("SELECT farbe FROM themen WHERE zaehler = ?", {a}), Farben::zuWindows(QColor(0x12, 0x34, 0x56)));
    QCOMPARE(t->Modell->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0x12, 0x34, 0x56));
    // An invalid colour stands for a cancelled dialog and leaves the stored colour as it was.
    f.Farbwahl = [](const QColor &, QWidget *) { return QColor(); };  // cancelled
    f.Themenfarbeknopf->click();
    QCOMPARE(zahl("SELECT farbe FROM themen WHERE zaehler = ?", {a}), Farben::zuWindows(QColor(0x12, 0x34, 0x56)));
  }

  void gruppentypGenauNeuZuordnen() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM gruppentypen") >= 0);
    QVERIFY(v().aendern("DELETE FROM gruppen") >= 0);
    const int typ = einfuegen("INSERT INTO gruppentypen (gruppentyp) VALUES ('Schule')");
    // Only the exact spelling matches: a and b are replaced, while the lower-case, the
    // trailing-space and the other type stay.
    QVERIFY(v().aendern("INSERT INTO gruppen (name, typ) VALUES ('a', 'Schule'), ('b', 'Schule'), ('c', 'schule'), ('d', 'Schule '), "
                        "('e', 'Kita')") == 5);
    TKonfigurationsform f;
    TNachschlageliste *l = f.Listen.value("gruppentypen");
    l->setAktuelleZeile(l->zeileMitSchluessel(typ));

    beimZeigen<TTypenzuordnen>([](TTypenzuordnen *d) {
      QCOMPARE(d->Alterlabel->text(), QString("Schule"));
      QVERIFY(d->Neuedit->text().isEmpty());
      d->Neuedit->setText("Grundschule");
      // Cancel in the dialog replaces nothing.
      d->Abbrechenbutton->click();
    });
    f.Gruppentypneuzuordnen();
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE typ = 'Grundschule'"), 0);

    beimZeigen<TTypenzuordnen>([](TTypenzuordnen *d) {
      d->Neuedit->setText("Grundschule");
      d->OKbutton->click();
    });
    f.Gruppentypneuzuordnen();
    // The message reports the two replaced groups; BINARY below makes the comparisons exact.
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Gruppentyp \"Schule\" 2 mal durch \"Grundschule\" ersetzt."});
    QCOMPARE(text("SELECT GROUP_CONCAT(name ORDER BY name) FROM gruppen WHERE BINARY typ = 'Grundschule'"), QString("a,b"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE BINARY typ IN ('schule', 'Schule ', 'Kita')"), 3);
    // The list row of the type shows the new name too.
    QCOMPARE(l->wert(l->zeileMitSchluessel(typ), "gruppentyp").toString(), QString("Grundschule"));
  }

  void allesLoeschenFragtZweimal() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM kategorien") >= 0);
    QVERIFY(v().aendern("DELETE FROM gruppennrkategorienr") >= 0);
    const int k = einfuegen("INSERT INTO kategorien (kategorie) VALUES ('Presse')");
    einfuegen("INSERT INTO kategorien (kategorie) VALUES ('Schule')");
    QVERIFY(einfuegen("INSERT INTO gruppennrkategorienr (gruppennr, kategorienr) VALUES (5, ?)", {k}) > 0);
    TKonfigurationsform f;
    // Ja then Nein to the two questions deletes nothing; the second click gets Ja twice from the
    // empty queue.
    m_antworten = {Antwort::Ja, Antwort::Nein};
    f.Kategorienloeschenknopf->click();
    QCOMPARE(Meldungen::gezeigt().size(), 2);
    QCOMPARE(zahl("SELECT COUNT(*) FROM kategorien"), 2);
    f.Kategorienloeschenknopf->click();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Sind Sie sich wirklich sicher?\rDieser Vorgang kann NICHT rückgängig gemacht werden!"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM kategorien"), 0);
    // Deleting all categories also empties the table linking groups to categories.
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppennrkategorienr"), 0);
    QCOMPARE(f.Listen.value("kategorien")->zeilenanzahl(), 0);
  }

  // The category list shows main and sub-categories: a new main category may take the name of a
  // sub-category, never that of another main category.
  void hauptkategorieWieEineUnterkategorie() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM kategorien") >= 0);
    // Medien is a main category and Presse its sub-category.
    const int medien = einfuegen("INSERT INTO kategorien (kategorie, ebene) VALUES ('Medien', 0)");
    QVERIFY(einfuegen("INSERT INTO kategorien (kategorie, oberkategorie, ebene) VALUES ('Presse', ?, 1)", {medien}) > 0);
    TKonfigurationsform f;
    f.resize(1280, 800);
    f.show();
    QVERIFY(f.Reiterzeigen("Gruppen && Führungskategorien"));
    TNachschlageliste *l = f.Listen.value("kategorien");
    auto editor = [l] { return l->Gitter->viewport()->findChild<QLineEdit *>(); };
    // "Presse" is accepted as a new main category; "medien" is refused as the name of an existing
    // main category despite its case, and the message uses the stored spelling.
    for (const char *name : {"Presse", "medien"}) {
      l->Einfuegenknopf->click();
      QVERIFY(editor());
      QTest::keyClicks(editor(), name);
      QTest::keyClick(editor(), Qt::Key_Return);
      // Waits until the editor has closed before the next insert.
      QTRY_VERIFY(!editor());
    }
    // Three rows: Medien, Presse below it, and the new main category Presse.
    QTRY_COMPARE(l->zeilenanzahl(), 3);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"\"Medien\" ist bereits in der Liste enthalten."});
    QCOMPARE(zahl("SELECT COUNT(*) FROM kategorien WHERE kategorie = 'Presse' AND COALESCE(ebene, 0) = 0"), 1);
    QCOMPARE(zahl("SELECT COUNT(*) FROM kategorien"), 3);
  }

  void auswahllistenNennenJedenNamenEinmal() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM kategorien") >= 0);
    // Duplicate and empty names, so the choice list has to drop both.
    QVERIFY(v().aendern("INSERT INTO kategorien (kategorie) VALUES ('Schule'), ('Presse'), ('Schule'), ('')") == 4);
    TKonfigurationsform f;
    TNachschlageliste *e = f.Listen.value("externedateien");
    const TNachschlagespalte &kategorie = e->spalten().at(e->spaltenindex("kategorie"));
    QVERIFY(kategorie.auswahl);
    // Sorted, each name once, the empty one left out; a second call gives the same list.
    QCOMPARE(kategorie.auswahl(), (QStringList{"Presse", "Schule"}));
    QCOMPARE(kategorie.auswahl(), (QStringList{"Presse", "Schule"}));
    // The file name column offers a file chooser.
    QVERIFY(e->spalten().at(e->spaltenindex("dateiname")).dateiwahl);
  }

  void mailvorlagenImEditor() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM mailvorlagen") >= 0);
    QVERIFY(v().aendern("DELETE FROM herkunft") >= 0);
    const int nord = einfuegen("INSERT INTO herkunft (herkunft) VALUES ('Nord')");
    const int sued = einfuegen("INSERT INTO herkunft (herkunft) VALUES ('Süd')");
    // Origin 999 matches no row of herkunft.
    const int vorlage = einfuegen("INSERT INTO mailvorlagen (name, betreff, text, herkunft, fuergruppen) VALUES ('Bestätigung', 'Ihre Führung', 'Hallo', 999, 1)");
    {
      TKonfigurationsform ohne;
      // Without an editor hook both template buttons are disabled when the window is built.
      QVERIFY(!ohne.Mailvorlagebearbeitenknopf->isEnabled());  // no editor
      QVERIFY(!ohne.Mailvorlageneuknopf->isEnabled());
    }
    TMailvorlagenbearbeitung gesehen;
    bool bestaetigen = true;
    QString neueHerkunft;
    // The hook records what it was given, edits the template and returns bestaetigen; it captures
    // locals by reference, so it is cleared before the test ends.
    TKonfigurationsform::Mailvorlageneditor = [&](QWidget *, TMailvorlagenbearbeitung &m) {
      gesehen = m;
      m.betreff = "Ihre Führung am <datum>";
      m.fuerguides = true;
      m.herkunft = neueHerkunft;
      return bestaetigen;
    };
    TKonfigurationsform f;
    QVERIFY(f.Mailvorlagebearbeitenknopf->isEnabled());
    f.Mailvorlagebearbeitenknopf->click();
    QCOMPARE(gesehen.zaehler, vorlage);
    QCOMPARE(gesehen.name, QString("Bestätigung"));
    QVERIFY(gesehen.fuergruppen);
    QCOMPARE(gesehen.herkuenfte, (QStringList{"Nord", "Süd"}));
    // The unknown origin 999 reaches the editor as empty.
    QVERIFY(gesehen.herkunft.isEmpty());  // its origin is gone
    QCOMPARE(text("SELECT betreff FROM mailvorlagen WHERE zaehler = ?", {vorlage}), QString("Ihre Führung am <datum>"));
    // An empty origin from the editor leaves the stored 999 as it is.
    QCOMPARE(zahl("SELECT herkunft FROM mailvorlagen WHERE zaehler = ?", {vorlage}), 999);  // kept
    QCOMPARE(zahl("SELECT fuerguides FROM mailvorlagen WHERE zaehler = ?", {vorlage}), 1);

    // "SÜD" is matched to "Süd" regardless of case and stored as that row's key.
    neueHerkunft = "SÜD";
    f.Mailvorlagebearbeitenknopf->click();
    QCOMPARE(zahl("SELECT herkunft FROM mailvorlagen WHERE zaehler = ?", {vorlage}), sued);
    Q_UNUSED(nord);

    // A new template that is cancelled leaves no row behind; a confirmed one stays.
    bestaetigen = false;
    // A new template whose editor is cancelled leaves no row; a confirmed one adds a row to table
    // and list.
    f.Mailvorlageneuknopf->click();
    QCOMPARE(zahl("SELECT COUNT(*) FROM mailvorlagen"), 1);
    bestaetigen = true;
    neueHerkunft.clear();
    f.Mailvorlageneuknopf->click();
    QCOMPARE(zahl("SELECT COUNT(*) FROM mailvorlagen"), 2);
    QCOMPARE(f.Listen.value("mailvorlagen")->zeilenanzahl(), 2);
    TKonfigurationsform::Mailvorlageneditor = nullptr;
  }

  // The mail template editor of the program: filled from the row, its offers written by itself.
  void mailvorlageImEchtenEditor() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM mailvorlagen") >= 0);
    QVERIFY(v().aendern("DELETE FROM mailvorlagenangebote") >= 0);
    QVERIFY(v().aendern("DELETE FROM herkunft") >= 0);
    einfuegen("INSERT INTO herkunft (herkunft) VALUES ('Nord')");
    const int sued = einfuegen("INSERT INTO herkunft (herkunft) VALUES ('Süd')");
    const int angebot = einfuegen("INSERT INTO angebote (name) VALUES ('Rundgang')");
    const int vorlage = einfuegen(QString("INSERT INTO mailvorlagen (name, betreff, text, herkunft, fuerguides) "
                                          "VALUES ('Absage', 'Leider', 'Zeile 1\r\nZeile 2', %1, 1)").arg(sued));
    // The program's own editor form is used, so this test checks its fields directly.
    TKonfigurationsform::Mailvorlageneditor = Mailvorlageimeditorbearbeiten;
    TKonfigurationsform f;
    beimZeigen<TMailvorlagenbearbeitenformular>([angebot](TMailvorlagenbearbeitenformular *e) {
      QCOMPARE(e->Edit1->text(), QString("Absage"));
      QCOMPARE(e->ComboBox1->currentText(), QString("Süd"));
      QVERIFY(e->AdvOfficeCheckBox2->isChecked() && !e->AdvOfficeCheckBox1->isChecked());
      e->Edit2->setText("Leider abgesagt");
      // Offers are found through their keys in Angebotestrlist, whose positions match the list box
      // rows.
      const int i = e->Angebotestrlist.indexOf(QString::number(angebot));
      QVERIFY(i >= 0);
      e->AngeboteListBox->item(i)->setCheckState(Qt::Checked);
      e->OKButton->click();
    });
    f.Mailvorlagebearbeitenknopf->click();
    QCOMPARE(text("SELECT betreff FROM mailvorlagen WHERE zaehler = ?", {vorlage}), QString("Leider abgesagt"));
    // The line breaks of the text are kept as "\r\n".
    QCOMPARE(text("SELECT text FROM mailvorlagen WHERE zaehler = ?", {vorlage}), QString("Zeile 1\r\nZeile 2"));
    QCOMPARE(zahl("SELECT herkunft FROM mailvorlagen WHERE zaehler = ?", {vorlage}), sued);
    // The checked offer is stored as one row linking offer and template.
    QCOMPARE(zahl("SELECT COUNT(*) FROM mailvorlagenangebote WHERE mailvorlage = ?", {vorlage}), 1);
    TKonfigurationsform::Mailvorlageneditor = nullptr;
  }

  void migration() {
    TESTDATENBANK(*m_db);
    for (const char *t : {"gruppen", "fuehrungen", "laender", "anreden"})
      QVERIFY(v().aendern(QString("DELETE FROM %1").arg(t)) >= 0);
    // An institution with its address, a private person with a land, a person with only staat set,
    // and an institution whose organisation is already filled.
    const int institut = einfuegen("INSERT INTO gruppen (institution, name, strasse, plz, ort, land, telefon, fax) "
                                   "VALUES (1, 'Museum am Fluss', 'Uferweg 1', '12345', 'Lindau', 'Bayern', '0301', '0302')");
    const int bayern = einfuegen("INSERT INTO gruppen (institution, name, vorname, land) VALUES (0, 'Muster', 'Erika', 'Bayern')");
    const int staat = einfuegen("INSERT INTO gruppen (institution, name, staat) VALUES (0, 'Meier', 'Bayern')");
    const int gefuellt = einfuegen("INSERT INTO gruppen (institution, name, organisation, ortdienst) VALUES (1, 'bleibt', 'Org', 'Ort')");
    const int f1 = einfuegen("INSERT INTO fuehrungen (gruppennr, bemerkungen2) VALUES (?, 'eins<br>zwei')", {bayern});
    const int f2 = einfuegen("INSERT INTO fuehrungen (gruppennr, gruppenland) VALUES (?, 'Hessen')", {institut});
    QVERIFY(v().aendern("INSERT INTO laender (land) VALUES ('Bayern'), ('Frankreich'), ('Hessen')") == 3);

    TKonfigurationsform f;
    // The migration button is disabled; the test runs the migration through the method directly.
    QVERIFY(!f.Migration61knopf->isEnabled());
    m_antworten = {Antwort::Nein};
    // Answering Nein returns false and changes nothing.
    QVERIFY(!f.Migrationausfuehren());
    QCOMPARE(zahl("SELECT COUNT(*) FROM laender"), 3);

    QVERIFY(f.Migrationausfuehren());
    // A completed run records two messages.
    QVERIFY2(Meldungen::gezeigt().size() == 2, qPrintable(Meldungen::gezeigt().join('|')));
    QCOMPARE(zahl("SELECT COUNT(*) FROM gruppen WHERE namespalte LIKE '%Muster%'"), 1);  // derived columns recomputed
    auto feld = [this](int zaehler, const char *spalte) {
      return text(QString("SELECT %1 FROM gruppen WHERE zaehler = ?").arg(spalte), {zaehler});
    };
    // An institution's name and address move into the organisation and service columns, its name
    // is emptied, and the country becomes "Deutschland".
    QCOMPARE(feld(institut, "organisation"), QString("Museum am Fluss"));
    QCOMPARE(feld(institut, "strassedienst"), QString("Uferweg 1"));
    QCOMPARE(feld(institut, "landdienst"), QString("Bayern"));
    QCOMPARE(feld(institut, "staatdienst"), QString("Deutschland"));
    QCOMPARE(feld(institut, "name"), QString());
    QCOMPARE(feld(bayern, "staat"), QString("Deutschland"));
    // A region held in staat moves to land, and staat becomes "Deutschland".
    QCOMPARE(feld(staat, "land"), QString("Bayern"));
    QCOMPARE(feld(staat, "staat"), QString("Deutschland"));
    // A row whose organisation is already filled keeps its name.
    QCOMPARE(feld(gefuellt, "name"), QString("bleibt"));
    auto tour = [this](int zaehler, const char *spalte) {
      return text(QString("SELECT %1 FROM fuehrungen WHERE zaehler = ?").arg(spalte), {zaehler});
    };
    // Tours get their group description, country and region; "<br>" in remarks becomes "\r".
    QCOMPARE(tour(f1, "gruppenbeschreibung"), QString("Muster Erika"));
    QCOMPARE(tour(f1, "gruppenland"), QString("Deutschland"));
    QCOMPARE(tour(f1, "gruppenbundesland"), QString("Bayern"));
    QCOMPARE(tour(f1, "bemerkungen2"), QString("eins\rzwei"));
    QCOMPARE(tour(f2, "gruppenbeschreibung"), QString("Museum am Fluss"));
    QCOMPARE(tour(f2, "gruppenland"), QString("Deutschland"));
    QCOMPARE(tour(f2, "gruppenbundesland"), QString("Hessen"));
    // Bayern and Hessen leave the country list, Deutschland is added, and the salutations become
    // Herr and Frau.
    QCOMPARE(text("SELECT GROUP_CONCAT(land ORDER BY land) FROM laender"), QString("Deutschland,Frankreich"));
    QCOMPARE(text("SELECT GROUP_CONCAT(anrede ORDER BY zaehler) FROM anreden"), QString("Herr,Frau"));

    // A second run moves nothing again.
    QVERIFY(v().aendern("UPDATE gruppen SET name = 'neu eingegeben' WHERE zaehler = ?", {institut}) == 1);
    // A second run keeps the retyped name and adds neither salutations nor a second Deutschland.
    QVERIFY(f.Migrationausfuehren());
    QCOMPARE(feld(institut, "name"), QString("neu eingegeben"));
    QCOMPARE(feld(institut, "organisation"), QString("Museum am Fluss"));
    QCOMPARE(zahl("SELECT COUNT(*) FROM anreden"), 2);
    QCOMPARE(zahl("SELECT COUNT(*) FROM laender WHERE land = 'Deutschland'"), 1);
  }

  // "allgemeine Einstellungen" scrolled with the wheel while the pointer rests on each box and
  // number field of the page in turn: the page scrolls, no field changes or takes the focus, and
  // OK stores nothing new. The box the user clicked into takes the wheel.
  void rollradVerstelltKeineEinstellung() {
    TESTDATENBANK(*m_db);
    // The stored encryption setting, compared after OK.
    const QString gespeichert = ini("SMTP", "Verschluesselung");
    {
      TKonfigurationsform f;
      f.show();
      QVERIFY(QTest::qWaitForWindowActive(&f));
      QVERIFY(f.Reiterzeigen("allgemeine Einstellungen"));
      auto *bereich = f.findChild<QScrollArea *>("Allgemeinbereich");
      QList<QWidget *> felder;
      // Every visible combo box and spin box on the page is tried in turn.
      for (QWidget *w : bereich->widget()->findChildren<QWidget *>())
        if (w->isVisible() && (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)))
          felder << w;
      QVERIFY(felder.contains(f.Smtpverschluesselungbox));
      const auto werte = [&felder] {
        QStringList l;
        for (QWidget *w : felder)
          if (auto *b = qobject_cast<QComboBox *>(w))
            l << b->currentText();
          else
            l << static_cast<QAbstractSpinBox *>(w)->text();
        return l;
      };
      const QStringList vorher = werte();
      QScrollBar *leiste = bereich->verticalScrollBar();
      for (QWidget *feld : felder) {
        // A margin of 100 keeps the field clear of the edge, so the page can still scroll both
        // ways.
        bereich->ensureWidgetVisible(feld, 0, 100);
        QApplication::processEvents();
        const int stand = leiste->value();
        // Scrolls toward the end unless the page is already at its maximum, then back.
        const int rasten = stand < leiste->maximum() ? -1 : 1;
        mausrad(feld, rasten);
        // The page moved and the field neither changed nor took the focus, so the wheel went to
        // the page.
        QVERIFY2(leiste->value() != stand, qPrintable(feld->objectName()));
        QVERIFY2(!feld->hasFocus(), qPrintable(feld->objectName()));
        if (feld == f.Smtpverschluesselungbox)
          QVERIFY(bildSpeichern(&f, "konfiguration-nach-mausrad"));
      }
      // No field changed, and OK afterwards writes the same encryption setting.
      QCOMPARE(werte(), vorher);
      QVERIFY(f.OKbuttonClick());
      QCOMPARE(ini("SMTP", "Verschluesselung"), gespeichert);
    }
    TKonfigurationsform f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QVERIFY(f.Reiterzeigen("allgemeine Einstellungen"));
    auto *bereich = f.findChild<QScrollArea *>("Allgemeinbereich");
    QComboBox *box = f.Smtpverschluesselungbox;
    bereich->ensureWidgetVisible(box, 0, 200);
    // Focus given as by a mouse click; from then on the wheel changes the box and not the page.
    box->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    const QString anfang = box->currentText();
    const int stand = bereich->verticalScrollBar()->value();
    // The direction keeps the index in range: from the first entry a downward step selects the
    // next one.
    mausrad(box, box->currentIndex() == 0 ? -1 : 1);
    QVERIFY(box->currentText() != anfang);
    QCOMPARE(bereich->verticalScrollBar()->value(), stand);
  }

  void bilder() {
    TESTDATENBANK(*m_db);
    QVERIFY(v().aendern("DELETE FROM themen") >= 0);
    QVERIFY(v().aendern("INSERT INTO themen (thema, fuehrungsplanungstitel, preis, laenge, farbe, ausgeblendet) VALUES "
                        "('Römer am Rhein', 'Römer', 8.5, 1.5, 13434879, 0), ('Kinderführung', 'Kinder', 4, 1, 0, 1)") == 2);
    TKonfigurationsform f;
    f.show();
    for (const char *reiter : {"allgemeine Einstellungen", "Themen", "Dienstplanvorgaben", "Angebots- / Führungsmaske"}) {
      QVERIFY(f.Reiterzeigen(reiter));
      QCoreApplication::processEvents();
      // The file name keeps only ASCII letters, e.g. "allgemeine Einstellungen" becomes
      // "konfiguration-allgemeineEinstellungen".
      QVERIFY(bildSpeichern(&f, QString("konfiguration-") + QString(reiter).remove(QRegularExpression("[^A-Za-z]"))));
    }
    // The mail server settings at the screen size of a small workstation.
    f.resize(1280, 800);
    QVERIFY(f.Reiterzeigen("allgemeine Einstellungen"));
    f.Smtpserveredit->setText("mail.museum.example");
    f.Smtpbenutzeredit->setText("besucherdienst");
    f.Smtpkennwortedit->setText("geheim");
    f.Smtpabsenderedit->setText("besucherdienst@museum.example");
    // A fixed success text, so the screenshot shows the result label without a server.
    f.Smtpergebnis->setText("Der Mailserver mail.museum.example (Port 587) antwortet und hat die Anmeldung als \"besucherdienst\" "
                            "angenommen. Es wurde keine E-Mail gesendet.");
    QCoreApplication::processEvents();
    f.findChild<QScrollArea *>("Allgemeinbereich")->ensureWidgetVisible(f.findChild<QWidget *>("Smtpgruppe"));
    QCoreApplication::processEvents();
    QVERIFY(bildSpeichern(&f, "konfiguration-mailversand"));
  }
};

QTEST_MAIN(TestKonfigurationsform)
#include "tst_konfigurationsform.moc"
