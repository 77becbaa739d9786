/*
 * Drives the guide list window TGuidelist against the test database: list filters, sorting and
 * type-ahead, the editor fields, saving with conflict detection, check-list writes, creation and
 * deletion, postcode lookup and colour, the topic matrix, contact export, mail, the tour list
 * hook, user creation and what a guide user may see. initTestCase fixes the clock, answers every
 * message through a responder that takes question answers from m_antworten, stubs the colour
 * dialog and moves the config home to a per-process path. init resets Konfig to user 5 with the
 * tour write right and origin "Nord", and reseeds four guides, where guide 1 is the placeholder,
 * guide 3 is marked not present and already linked to a user, and guide 4 is retired.
 * cleanupTestCase removes the global hooks again.
 */
#include "Bildschirmfoto.h"
#include "Testdatenbank.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "resources/Guides.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

class TestGuides : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  // Answers for question messages, taken in order; once empty every question is answered Ja.
  QList<Antwort> m_antworten;

  TVerbindung &v() { return m_db.verbindung(); }
  int anzahl(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte).toInt(); }
  // Reads the name column of each grid row in display order.
  static QStringList namen(const TGuidelist &f) {
    QStringList l;
    for (int i = 0; i < f.Grid->zeilenanzahl(); ++i)
      l << f.Grid->wert(i, "name").toString();
    return l;
  }
  // A QVERIFY failure here returns from this helper only, so the test fails but the caller goes
  // on.
  static void ankreuzen(QListWidget *l, const QString &text, bool an) {
    const auto items = l->findItems(text, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    items.first()->setCheckState(an ? Qt::Checked : Qt::Unchecked);
  }
  // Ordered by topic so the result compares with a list literal.
  QList<int> themenVon(int guide) {
    QList<int> l;
    for (const TDatensatz &z : v().zeilen("SELECT themennr FROM guidethemen WHERE guidenr = ? ORDER BY themennr", {guide}))
      l << z.alsInt("themennr");
    return l;
  }

private slots:
  void initTestCase() {
    // A fixed clock makes the stamps the window writes predictable; guideNutzer compares
    // letzteaenderung with Uhr::jetzt().
    Uhr::setzen(QDateTime(QDate(2024, 5, 3), QTime(9, 0)));
    Meldungen::beantworterSetzen([this](const Meldungsanfrage &a) {
      // Information and warnings need no choice and are answered Ok.
      if (a.art != Meldungsart::Frage && a.art != Meldungsart::FrageAbbrechen)
        return Antwort::Ok;
      return m_antworten.isEmpty() ? Antwort::Ja : m_antworten.takeFirst();
    });
    // The colour dialog always returns this value, whatever the parent and start colour, so
    // plzUndFarbe can check what is stored.
    TGuidelist::Farbdialog = [](QWidget *, int) { return 0x00FF00; };
    // The config home gets a path containing this process id, so settings the window writes there
    // stay apart from any other run.
    qputenv("XDG_CONFIG_HOME", QByteArray("/tmp/velmor-test-guides-") + QByteArray::number(QCoreApplication::applicationPid()));
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Konfig = TKonfig();
    TGuidelist::Fuehrungslistesetzen({});
    Programmordnersetzen({});
  }
  void init() {
    Meldungen::gezeigtLeeren();
    m_antworten.clear();
    // Tests change Konfig, so it starts fresh each time; origin "Nord" is origin 1.
    Konfig = TKonfig();
    Konfig.Benutzernr = 5;
    Konfig.benutzerfuehrungenschreiben = true;
    Konfig.nichtgebuchterGuide = "1";
    Konfig.BenutzerHerkunft = "Nord";
    if (!m_db.bereit())
      return;
    // Topics 11 and 12 share the planning title HAF, topic 13 is assigned to origin 2 only, guide
    // 2 has topic 10, language 2 and origin 1, and guide 3 topics 12 and 13 and language 1.
    QVERIFY(m_db.sqlLaden(
        "DELETE FROM guides; DELETE FROM guidethemen; DELETE FROM guideangebote; DELETE FROM herkunftzuordnung;"
        "DELETE FROM guidehostsprachen; DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit; DELETE FROM sprachen;"
        "DELETE FROM themen; DELETE FROM angebote; DELETE FROM herkunft; DELETE FROM nutzer; DELETE FROM plz;"
        "INSERT INTO herkunft (zaehler, herkunft) VALUES (1, 'Nord'), (2, 'Süd');"
        "INSERT INTO sprachen (zaehler, sprache) VALUES (1, 'Deutsch'), (2, 'Englisch');"
        "INSERT INTO angebote (zaehler, name) VALUES (1, 'Schulen'), (2, 'Erwachsene');"
        "INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel) VALUES (10, 'Altstadt', 'ALT'), (11, 'Hafen', 'HAF'),"
        " (12, 'Hafen kurz', 'HAF'), (13, 'Dom', 'DOM');"
        "INSERT INTO herkunftzuordnung (thema, herkunft) VALUES (13, 2);"
        "INSERT INTO guides (zaehler, name, vorname, ort, plz, farbe, ausgeschieden, nichtanwesend, angelegtvonnutzernr) VALUES"
        " (1, 'Noch nicht vergeben', NULL, NULL, NULL, 0, 0, 0, NULL),"
        " (2, 'Berg', 'Ida', 'Kiel', '24103', 65280, 0, 0, 5),"
        " (3, 'Adler', 'Tom', NULL, NULL, 255, 0, 1, 5),"
        " (4, 'Cornelsen', 'Eva', NULL, NULL, 0, 1, 0, 5);"
        "INSERT INTO guidethemen (guidenr, themennr) VALUES (2, 10), (3, 12), (3, 13);"
        "INSERT INTO guidehostsprachen (guide, sprache) VALUES (2, 2), (3, 1);"
        "INSERT INTO herkunftzuordnung (guide, herkunft) VALUES (2, 1);"
        "INSERT INTO nutzer (zaehler, benutzername, guidezaehler) VALUES (7, 'tadler', 3);"
        "INSERT INTO plz (postleitzahl, ortsname) VALUES ('20095', 'Hamburg');"));
  }

  void listeUndFilter() {
    TESTDATENBANK(m_db);
    TGuidelist f;
    QCOMPARE(f.windowTitle(), QString("Guidelist"));
    QCOMPARE(namen(f), (QStringList{"Adler", "Berg", "Noch nicht vergeben"}));  // retired guides only on request
    // The language box holds "alle" and one entry per seeded language.
    QCOMPARE(f.ComboBox1->currentText(), QString("alle"));
    QCOMPARE(f.ComboBox1->count(), 3);
    // CheckBox2 also lists retired guides, so guide 4 appears.
    f.CheckBox2->click();
    QCOMPARE(namen(f).size(), 4);
    // With CheckBox1 on as well, guide 3, the only one marked not present, drops out.
    f.CheckBox1->click();
    QCOMPARE(namen(f), (QStringList{"Berg", "Cornelsen", "Noch nicht vergeben"}));
    f.CheckBox1->click();
    f.CheckBox2->click();
    // Only guide 2 is linked to language 2; the box shows the language in lower case.
    f.ComboBox1->setCurrentText("englisch");
    QCOMPARE(namen(f), QStringList{"Berg"});
    f.ComboBox1->setCurrentText("alle");
    // Two topics share "HAF": one entry that finds the guides of either.
    QCOMPARE(f.Themenchecklistbox->findItems("HAF", Qt::MatchExactly).size(), 1);
    ankreuzen(f.Themenchecklistbox, "HAF", true);
    // Guide 3 is linked to topic 12 alone and is found through the shared entry.
    QCOMPARE(namen(f), QStringList{"Adler"});
    ankreuzen(f.Themenchecklistbox, "HAF", false);
    // The user's origin is ticked at the start only with an assignment of the user; tick it by hand.
    // Only guides assigned to a ticked origin are listed.
    ankreuzen(f.chlistbox, "Nord", true);
    // Guide 2 is the only guide assigned to origin 1.
    QCOMPARE(namen(f), QStringList{"Berg"});
    ankreuzen(f.chlistbox, "Nord", false);

    // Sorting by header: the same column again turns the direction, "Bemerkungen" never sorts.
    f.Grid->horizontalHeader()->sectionClicked(2);  // Name
    // The list starts sorted by name ascending, so the first click on that header turns it
    // descending.
    QVERIFY(!f.aufsteigend);
    QCOMPARE(namen(f).first(), QString("Noch nicht vergeben"));
    // Column 11 leaves the sort key at name, and aufsteigend reads true again.
    f.Grid->horizontalHeader()->sectionClicked(11);  // Bemerkungen
    QVERIFY(f.aufsteigend);
    QCOMPARE(f.sortierung, QString("name"));

    // The name column shows the guide's colour.
    const int berg = namen(f).indexOf("Berg");
    // Cell colour of column 2 in guide 2's row comes from its stored farbe.
    QCOMPARE(f.Grid->zellenfarbe(2, berg), QColor(0, 0xFF, 0));
    // Type-ahead over the sort column.
    f.tippsuche("a", false);
    QCOMPARE(f.aktuellerGuide(), 3);
    // No name begins with "ax": the text keeps the character and the list stays where it is;
    // Backspace starts anew.
    f.tippsuche("x", false);
    QCOMPARE(f.Suchpanel->text(), QString("ax"));
    QCOMPARE(f.aktuellerGuide(), 3);
    // The second argument marks a Backspace; it clears the search text.
    f.tippsuche({}, true);
    QCOMPARE(f.Suchpanel->text(), QString());

    // The whole window fits a screen of 1280 x 800.
    f.guideZeigen(2);
    f.resize(1280, 800);
    QVERIFY(bildSpeichern(&f, "guideliste"));
    QVERIFY2(f.minimumSizeHint().width() <= 1280, qPrintable(QString::number(f.minimumSizeHint().width())));
    QVERIFY2(f.minimumSizeHint().height() <= 800, qPrintable(QString::number(f.minimumSizeHint().height())));
    // An e-mail address reads whole beside its button.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY2(f.Emailedit->width() >= f.Emailedit->fontMetrics().horizontalAdvance("ida.berg@museum-am-see.de"),
             qPrintable(QString::number(f.Emailedit->width())));
    // The matrix view is switched on for a second picture.
    f.Matrixknopf->click();
    QVERIFY(bildSpeichern(&f, "guidematrix"));
  }

  void editorZeigtGuide() {
    TESTDATENBANK(m_db);
    TGuidelist f;
    QVERIFY(f.guideZeigen(2));
    QCOMPARE(f.aktuellerGuide(), 2);
    QCOMPARE(f.Nameedit->text(), QString("Berg"));
    QCOMPARE(f.Nummerlabel->text(), QString("2"));
    auto angekreuzt = [](QListWidget *l) {
      QStringList t;
      for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
          t << l->item(i)->text();
      return t;
    };
    QCOMPARE(angekreuzt(f.themenlistbox), QStringList{"Altstadt"});
    // Guide 2 is linked to language 2, listed in lower case.
    QCOMPARE(angekreuzt(f.SprachenListBox), QStringList{"englisch"});
    QCOMPARE(angekreuzt(f.HerkunftListBox), QStringList{"Nord"});
    // Guide 2 has angelegtvonnutzernr 5, so the stamp panel shows who created it.
    QVERIFY(f.stempelpanel()->text().startsWith("Angelegt von: "));
    // The placeholder guide is read-only without the configuration right.
    QVERIFY(f.guideZeigen(1));
    QVERIFY(!f.GroupBox9->isEnabled());
    QVERIFY(!f.themenlistbox->isEnabled());
  }

  // Changes are saved when another guide is chosen; another workstation's change is never overwritten.
  void speichernZweiArbeitsplaetze() {
    TESTDATENBANK(m_db);
    TGuidelist f;
    QVERIFY(f.guideZeigen(2));
    // Another workstation changes telefon after guide 2 was loaded; the save on switching must
    // keep it and add only the fields typed here.
    QVERIFY(m_db.sqlLaden("UPDATE guides SET telefon = '0431 1' WHERE zaehler = 2;"));
    f.Vornameedit->setText("Ida Maria");
    // The decimal comma is read as a number and stored as 23.50.
    f.Stundensatzedit->setText("23,5");
    QVERIFY(f.guideZeigen(3));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guides WHERE zaehler = 2 AND vorname = 'Ida Maria' AND telefon = '0431 1'"
                    " AND stundensatz = 23.50"),
             1);
    // The edited fields do not collide with the other change, so no message is shown.
    QVERIFY(Meldungen::gezeigt().isEmpty());

    // This time the other workstation changed the very field typed here, so saving is refused.
    QVERIFY(m_db.sqlLaden("UPDATE guides SET vorname = 'Thomas' WHERE zaehler = 3;"));
    f.Vornameedit->setText("Tim");
    QVERIFY(!f.speichern());
    // The message names the field with the stored value and the typed one; the database keeps the
    // other value and the form keeps the input.
    QCOMPARE(Meldungen::gezeigt().last(), TTabelle::meldungKonflikt() + "\rDort anders gespeichert, als Sie eingegeben haben (Ihre Eingabe bleibt im Feld):\r"
                                                                         "Vorname: Thomas (Ihre Eingabe: Tim)" "\rIhre Eingaben bleiben erhalten und werden beim nächsten Speichern gespeichert.");
    QCOMPARE(v().einzelwert("SELECT vorname FROM guides WHERE zaehler = 3").toString(), QString("Thomas"));
    QCOMPARE(f.Vornameedit->text(), QString("Tim"));

    // Text that is not a number is refused with its own message.
    f.Stundensatzedit->setText("zwölf");
    QVERIFY(!f.speichern());
    QCOMPARE(Meldungen::gezeigt().last(), QString("Bitte geben Sie eine gültige Zahl ein."));
  }

  // Ticks write exactly the difference; topics hidden by the origin filter keep their links.
  void verknuepfungenSchreiben() {
    TESTDATENBANK(m_db);
    // With origin 1, guide 3 stays listed once "Nord" is ticked below.
    QVERIFY(m_db.sqlLaden("INSERT INTO herkunftzuordnung (guide, herkunft) VALUES (3, 1);"));  // stays listed under "Nord"
    TGuidelist f;
    QVERIFY(f.guideZeigen(3));
    QCOMPARE(themenVon(3), (QList<int>{12, 13}));
    ankreuzen(f.chlistbox, "Nord", true);
    QCOMPARE(f.aktuellerGuide(), 3);  // the topic "Dom" belongs to "Süd": no longer listed
    QVERIFY(f.themenlistbox->findItems("Dom", Qt::MatchExactly).isEmpty());
    ankreuzen(f.themenlistbox, "Altstadt", true);
    ankreuzen(f.themenlistbox, "Hafen kurz", false);
    // 12 is unticked and removed, 10 added, and 13, no longer shown, keeps its link.
    QCOMPARE(themenVon(3), (QList<int>{10, 13}));
    ankreuzen(f.SprachenListBox, "englisch", true);
    ankreuzen(f.AngeboteListBox, "Schulen", true);
    ankreuzen(f.HerkunftListBox, "Süd", true);
    // Language 1 from the seed plus language 2 ticked here.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidehostsprachen WHERE guide = 3"), 2);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guideangebote WHERE guide = 3 AND angebot = 1"), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM herkunftzuordnung WHERE guide = 3 AND herkunft = 2"), 1);

    // Without the write right the ticks are refused and shown as stored.
    Konfig.benutzerfuehrungenschreiben = false;
    Meldungen::gezeigtLeeren();
    ankreuzen(f.themenlistbox, "Hafen", true);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Schreibrechte."});
    QCOMPARE(themenVon(3), (QList<int>{10, 13}));
    // The refused tick is taken back in the list.
    QCOMPARE(f.themenlistbox->findItems("Hafen", Qt::MatchExactly).first()->checkState(), Qt::Unchecked);
  }

  void neuerGuideUndLoeschen() {
    TESTDATENBANK(m_db);
    TGuidelist f;
    // The new counter must lie above the seeded guides 1 to 4.
    f.Hinzufuegenknopf->click();
    const int neu = f.aktuellerGuide();
    QVERIFY(neu > 4);
    QCOMPARE(f.Anredebox->currentText(), QString("Frau"));
    // A new guide is expected to get language 1 and the user's origin "Nord", origin 1.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidehostsprachen WHERE guide = ? AND sprache = 1", {neu}), 1);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM herkunftzuordnung WHERE guide = ? AND herkunft = 1", {neu}), 1);
    f.Nameedit->setText("Zander");
    QVERIFY(f.speichern());

    // The placeholder is never deleted; another guide needs two "&Ja".
    QVERIFY(f.guideZeigen(1));
    f.Loeschenknopf->click();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Der Standard-Guide kann nicht gelöscht werden."));
    QVERIFY(f.guideZeigen(neu));
    // Deleting asks twice; Nein at the second question keeps the guide.
    m_antworten = {Antwort::Ja, Antwort::Nein};
    f.Loeschenknopf->click();
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guides WHERE zaehler = ?", {neu}), 1);
    // Two Ja answers delete the guide with its language link and drop it from the list.
    m_antworten = {Antwort::Ja, Antwort::Ja};
    f.Loeschenknopf->click();
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guides WHERE zaehler = ?", {neu}), 0);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidehostsprachen WHERE guide = ?", {neu}), 0);
    QVERIFY(!namen(f).contains("Zander"));
  }

  void plzUndFarbe() {
    TESTDATENBANK(m_db);
    TGuidelist f;
    QVERIFY(f.guideZeigen(3));
    f.Plzedit->setText("20095");
    // Leaving the postcode field starts the lookup in the plz table; guide 3 has no place, so the
    // place found is stored.
    QFocusEvent raus(QEvent::FocusOut);
    QApplication::sendEvent(f.Plzedit, &raus);
    QCOMPARE(v().einzelwert("SELECT ort FROM guides WHERE zaehler = 3").toString(), QString("Hamburg"));
    QVERIFY(f.guideZeigen(2));
    f.Plzedit->setText("20095");
    QApplication::sendEvent(f.Plzedit, &raus);
    // Guide 2 already has a place, which stays.
    QCOMPARE(f.Ortedit->text(), QString("Kiel"));  // a place is never overwritten
    f.Farbebutton->click();
    // The stubbed dialog's value is written straight to the database.
    QCOMPARE(anzahl("SELECT farbe FROM guides WHERE zaehler = 2"), 0x00FF00);
  }

  void matrixAusGefilterterListe() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO herkunftzuordnung (guide, herkunft) VALUES (3, 1);"));
    TGuidelist f;
    // With "Nord" ticked the list holds guides 2 and 3; the placeholder has no origin row.
    ankreuzen(f.chlistbox, "Nord", true);  // hides the topic "Dom" and lists Adler and Berg alone
    QVERIFY(f.guideZeigen(3));
    f.Matrixknopf->click();
    QVERIFY(f.Grid2->isVisibleTo(&f));
    QVERIFY(!f.Grid->isVisibleTo(&f));
    // The matrix view hides the main grid and disables Anpassenknopf until the list returns.
    QVERIFY(!f.Anpassenknopf->isEnabled());
    // The columns are the guide number, the guide, one column per shown topic in topic order (two
    // of them titled HAF) and the languages; the hidden topic 13 gets none.
    QCOMPARE(f.Grid2->ColCount(), 6);  // Guidenr., Guide, ALT, HAF, HAF, Sprachen
    QCOMPARE(f.Grid2->Cells(0, 0), QString("Guidenr."));
    QCOMPARE(f.Grid2->Cells(5, 0), QString("Sprachen"));
    // A header row plus one row per listed guide.
    QCOMPARE(f.Grid2->RowCount(), 1 + 2);
    int adler = -1;
    for (int r = 1; r < f.Grid2->RowCount(); ++r)
      if (f.Grid2->Cells(0, r) == "0003")
        adler = r;
    QVERIFY(adler > 0);
    QCOMPARE(f.Grid2->Cells(1, adler), QString("Adler, Tom"));
    // The guide shown is the selected row.
    const QModelIndexList gewaehlt = f.Grid2->selectionModel()->selectedRows();
    QCOMPARE(gewaehlt.size(), 1);
    // The selection model counts rows without the fixed header row, so FixedRows is added.
    QCOMPARE(gewaehlt.first().row() + f.Grid2->FixedRows(), adler);
    // Linked to "Hafen kurz" alone: both columns titled HAF show "X".
    QCOMPARE((QStringList{f.Grid2->Cells(2, adler), f.Grid2->Cells(3, adler), f.Grid2->Cells(4, adler)}),
             (QStringList{"--", "X", "X"}));
    // Guide 3 is linked to language 1, shown here as its abbreviation.
    QCOMPARE(f.Grid2->Cells(5, adler), QString("Deu"));
    f.Guidesknopf->click();
    QVERIFY(f.Grid->isVisibleTo(&f));
    QVERIFY(f.Anpassenknopf->isEnabled());
  }

  // "Outlook": "Ja" writes every guide (filters or not), "Nein" the one shown, "Abbrechen" none.
  void outlookKontakte() {
    TESTDATENBANK(m_db);
    QTemporaryDir programm;
    // The program folder points at a temporary one whose config.ini names the folder for contact
    // files; cards are looked for in its Guides subfolder.
    Programmordnersetzen(programm.path());
    QFile ini(programm.filePath("config.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Kontakte]\nOrdner=" + programm.filePath("kontakte").toUtf8() + "\n");
    ini.close();
    const QDir guides(programm.filePath("kontakte/Guides"));
    auto dateien = [&] { return guides.entryList({"*.vcf"}, QDir::Files, QDir::Name); };

    TGuidelist f;
    QVERIFY(f.Outlookknopf->isEnabled());
    QVERIFY(f.guideZeigen(2));
    f.Telefonedit->setText("0431 99");  // saved before the export
    // Abbrechen exports nothing.
    m_antworten = {Antwort::Abbrechen};
    f.Outlookknopf->click();
    QVERIFY(dateien().isEmpty());
    // Nein exports guide 2 alone, after the changed phone number has been saved.
    m_antworten = {Antwort::Nein};
    f.Outlookknopf->click();
    QCOMPARE(dateien(), QStringList{"Berg, Ida.vcf"});
    QFile karte(guides.filePath("Berg, Ida.vcf"));
    QVERIFY(karte.open(QIODevice::ReadOnly));
    const QByteArray vcard = karte.readAll();
    QVERIFY(vcard.contains("TEL;TYPE=home,voice:0431 99"));
    QVERIFY(vcard.contains("Kiel"));
    // Ja exports all four guides, even the retired one; guide 2's card exists already, so the new
    // one gets the suffix _1.
    m_antworten = {Antwort::Ja};
    f.Outlookknopf->click();
    QCOMPARE(dateien(), (QStringList{"Adler, Tom.vcf", "Berg, Ida.vcf", "Berg, Ida_1.vcf", "Cornelsen, Eva.vcf",
                                     "Noch nicht vergeben.vcf"}));
    Programmordnersetzen({});
  }

  // "E-Mail schreiben" saves the guide first and writes to the address on screen; only with the write right.
  void mailAnGuide() {
    TESTDATENBANK(m_db);
    QList<QUrl> geoeffnet;
    // The desktop opener is replaced so the mail link is recorded instead of opened.
    Desktopoeffnersetzen([&](const QUrl &u) {
      geoeffnet << u;
      return true;
    });
    // mailsviashellsenden makes the mail button go through the desktop opener.
    Konfig.mailsviashellsenden = true;
    TGuidelist f;
    QVERIFY(f.guideZeigen(2));
    f.Emailedit->setText("ida.berg@example.org");
    f.Emailbutton->click();
    QCOMPARE(geoeffnet.size(), 1);
    QCOMPARE(geoeffnet.first().scheme(), QString("mailto"));
    QVERIFY(geoeffnet.first().toString().contains("ida.berg@example.org"));
    // The address typed into the field was saved before the link was opened.
    QCOMPARE(v().einzelwert("SELECT email FROM guides WHERE zaehler = 2").toString(), QString("ida.berg@example.org"));

    Konfig.benutzerfuehrungenschreiben = false;
    f.Emailbutton->click();
    // Without the write right nothing is opened and a message names the missing rights.
    QCOMPARE(geoeffnet.size(), 1);
    QVERIFY(Meldungen::gezeigt().join("\n").contains("Schreibrechte"));
    Desktopoeffnersetzen({});
  }

  // "Angebote" saves the guide and opens the tour list on it; without the list it stays disabled.
  void angeboteDesGuides() {
    TESTDATENBANK(m_db);
    // With no tour list hook set, the button is disabled; the inner block destroys that window
    // again.
    TGuidelist::Fuehrungslistesetzen({});
    {
      TGuidelist ohne;
      QVERIFY(!ohne.Angeboteknopf->isEnabled());
    }
    QList<int> geoeffnet;
    TGuidelist::Fuehrungslistesetzen([&](QWidget *, int guide, const QString &) {
      geoeffnet << guide;
      // This check runs inside the hook, so it proves the guide was saved before the tour list
      // opens.
      QCOMPARE(v().einzelwert("SELECT vorname FROM guides WHERE zaehler = 2").toString(), QString("Ida Maria"));
    });
    TGuidelist f;
    QVERIFY(f.Angeboteknopf->isEnabled());
    QVERIFY(f.guideZeigen(2));
    f.Vornameedit->setText("Ida Maria");
    f.Angeboteknopf->click();
    QCOMPARE(geoeffnet, QList<int>{2});
    TGuidelist::Fuehrungslistesetzen({});
  }

  void alsBenutzer() {
    TESTDATENBANK(m_db);
    TGuidelist f;
    QVERIFY(f.guideZeigen(3));
    f.Benutzerknopf->click();
    // Guide 3 is already linked to a user, so the message names that user.
    QCOMPARE(Meldungen::gezeigt().last(), QString("Der Guide wurde bereits schon als Nutzer angelegt.\rBenutername: tadler"));
    QVERIFY(f.guideZeigen(2));
    f.Benutzerknopf->click();
    QVERIFY(Meldungen::gezeigt().last().contains("Benutzerverwaltung"));
    // For guide 2 only a pointer to the user administration is shown; no user row is added.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM nutzer"), 1);
  }

  // A guide user sees and writes his own row alone.
  void guideNutzer() {
    TESTDATENBANK(m_db);
    // The user is guide 3 and has no tour write right.
    Konfig.benutzerguidezaehler = 3;
    Konfig.benutzerfuehrungenschreiben = false;
    TGuidelist f;
    QCOMPARE(f.GroupBox2->title(), QString("Guide - Stammdaten"));
    QCOMPARE(namen(f), QStringList{"Adler"});
    QCOMPARE(f.aktuellerGuide(), 3);
    // Another guide cannot be shown; the selection stays on guide 3.
    QVERIFY(!f.guideZeigen(2));
    QCOMPARE(f.aktuellerGuide(), 3);
    for (QToolButton *k : {f.Hinzufuegenknopf, f.Loeschenknopf, f.Suchenknopf, f.Excelknopf, f.Zeitenknopf, f.Benutzerknopf})
      QVERIFY(!k->isEnabled());
    // Calling hinzufuegen directly, past the disabled button, is refused as well.
    f.hinzufuegen();
    QCOMPARE(Meldungen::gezeigt().last(), QString("Sie haben keine Schreibrechte."));
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guides"), 4);
    // The filters cannot bring another guide into the list.
    f.CheckBox2->click();
    QCOMPARE(namen(f), QStringList{"Adler"});
    // His own data he may change without the tour write right.
    QVERIFY(f.GroupBox9->isEnabled());
    f.Strasseedit->setText("Hafenweg 1");
    ankreuzen(f.SprachenListBox, "englisch", true);
    // Closing saves the edit; the stamp equals the fixed clock.
    f.close();
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guides WHERE zaehler = 3 AND strasse = 'Hafenweg 1' AND letzteaenderung = ?",
                    {Uhr::jetzt()}),
             1);
    // Language 1 from the seed plus language 2 ticked here.
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guidehostsprachen WHERE guide = 3"), 2);
    QCOMPARE(anzahl("SELECT COUNT(*) FROM guides WHERE strasse = 'Hafenweg 1'"), 1);
  }

  // A guide merely looked at keeps its stamp (a change stamps it, see above).
  void schliessenOhneAenderungStempeltNicht() {
    TESTDATENBANK(m_db);
    // aendern returns the number of changed rows; guide 2 gets an old stamp to compare with.
    QCOMPARE(v().aendern("UPDATE guides SET letzteaenderung = '2024-01-02 03:04:05' WHERE zaehler = 2"), 1);
    TGuidelist f;
    QVERIFY(f.guideZeigen(2));
    f.close();
    QCOMPARE(v().einzelwert("SELECT letzteaenderung FROM guides WHERE zaehler = 2").toDateTime(),
             QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
  }
};

// The window tests need a full QApplication.
QTEST_MAIN(TestGuides)
#include "tst_guides.moc"
