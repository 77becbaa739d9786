/*
 * Tests the search dialog TSuchen by driving its combo boxes, edits, radio buttons and buttons,
 * then checking the condition it builds in Filterstring. initTestCase loads the fixture once into
 * a test database; each row of bedingungWaehltZeilen fills the first condition line and, if given,
 * the second, picks the connective, clicks OK, and runs the resulting WHERE clause with its bound
 * values against gruppen. The other tests cover validation messages, cancelling, normalising
 * yes/no input, the lone "*" warning and the initial widget state.
 */
#include "Testdatenbank.h"
#include "components/suche.h"
#include "platform/Meldungen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// Each row targets an edge case: a NULL against an empty ort (rows 2 and 3), an apostrophe, a
// literal "%" and "_" in names, a NULL institution, a NULL name, and timestamps at 23:59 and 00:00
// around one day.
const char *fixture = R"SQL(
INSERT INTO gruppen (zaehler, name, ort, institution, geburtsdatum, angelegtam) VALUES
 (1, 'Meier', 'Musterstadt', 0, '1990-02-01', '2024-03-05 09:30:00'),
 (2, 'Meister', NULL, 1, NULL, '2024-03-05 23:59:00'),
 (3, 'O''Brien', '', NULL, '1985-07-12', '2024-03-06 00:00:00'),
 (4, '100% Kultur', 'Berlin', 1, NULL, '2024-03-04 12:00:00'),
 (5, '1000 Freunde', 'Berlin', 0, NULL, NULL),
 (6, NULL, 'Köln', 0, NULL, NULL),
 (7, 'Mei_er', 'Bonn', 0, NULL, NULL);
)SQL";

// The field types decide how each value is parsed: yes/no, date, date-time or number.
// felderSortiertUndZweiteZeileAus expects this list shown sorted without regard to case.
QList<TSuchfeld> felder() {
  return {{"Name", TFeldart::Text, "gruppen.name"},
          {"Ort", TFeldart::Text, "ort"},
          {"institution", TFeldart::JaNein, {}},
          {"geburtsdatum", TFeldart::Datum, {}},
          {"angelegtam", TFeldart::DatumZeit, {}},
          {"zaehler", TFeldart::Zahl, {}}};
}

// QVERIFY2 returns only from this helper, so the caller goes on after a field that was not found,
// but the test is already marked as failed.
void zeileSetzen(QComboBox *feld, QComboBox *vergleich, QLineEdit *edit, const QString &f, int v, const QString &w) {
  feld->setCurrentIndex(feld->findText(f));
  QVERIFY2(feld->currentIndex() >= 0, qPrintable(f));
  vergleich->setCurrentIndex(v);
  edit->setText(w);
}
}

class TestSuchen : public QObject {
  Q_OBJECT
  Testdatenbank *m_db = nullptr;

  // The query adds no space before where(), so the text it returns must carry its own leading
  // separator. Sorting by zaehler makes the list comparable with the expected one.
  QList<int> auswahl(const TBedingung &b) {
    QList<int> l;
    for (const TDatensatz &z : m_db->verbindung().zeilen("SELECT zaehler FROM gruppen" + b.where() + " ORDER BY zaehler", b.werte()))
      l << z.alsInt("zaehler");
    return l;
  }

private slots:
  void initTestCase() {
    // Every message is answered with Ok, so no modal box blocks a test.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    // Without a socket m_db stays null.
    if (Testdatenbank::socket().isEmpty())
      return;
    m_db = new Testdatenbank;
    QVERIFY2(m_db->bereit(), qPrintable(m_db->fehler()));
    QVERIFY(m_db->sqlLaden(fixture));
  }
  void cleanupTestCase() { delete m_db; }

  void bedingungWaehltZeilen_data() {
    QTest::addColumn<QString>("feld1");
    QTest::addColumn<int>("vergleich1");
    QTest::addColumn<QString>("wert1");
    QTest::addColumn<int>("verknuepfung");  // 0 none, 1 und, 2 oder
    QTest::addColumn<QString>("feld2");
    QTest::addColumn<int>("vergleich2");
    QTest::addColumn<QString>("wert2");
    QTest::addColumn<QList<int>>("erwartet");
    QTest::addColumn<bool>("sql");
    using L = QList<int>;
    // Comparison indices from the rows: 0 is equal, 1 not equal, 2 greater, 3 less, 4 empty, 5 not
    // empty, and 6 and 7 are the two items appended at the test's start. Example: "Mei*" matches
    // Meier, Meister and Mei_er (1, 2, 7), while "Mei_*" matches only 7, so "_" must be taken
    // literally.
    QTest::newRow("Stern als Platzhalter") << "Name" << 0 << "Mei*" << 0 << "" << 0 << "" << L{1, 2, 7} << false;
    QTest::newRow("Unterstrich wörtlich") << "Name" << 0 << "Mei_*" << 0 << "" << 0 << "" << L{7} << false;
    QTest::newRow("Stern ungleich") << "Name" << 1 << "Mei*" << 0 << "" << 0 << "" << L{3, 4, 5} << false;
    QTest::newRow("und nicht leer") << "Name" << 0 << "Mei*" << 1 << "Ort" << 5 << "" << L{1, 7} << false;
    QTest::newRow("Apostroph") << "Name" << 0 << "O'Brien" << 0 << "" << 0 << "" << L{3} << false;
    QTest::newRow("enthält Prozent") << "Name" << 6 << "0%" << 0 << "" << 0 << "" << L{4} << true;
    QTest::newRow("enthält nicht") << "Name" << 7 << "ei" << 0 << "" << 0 << "" << L{3, 4, 5} << true;
    QTest::newRow("ungleich") << "Name" << 1 << "Meier" << 0 << "" << 0 << "" << L{2, 3, 4, 5, 7} << false;
    QTest::newRow("größer Text") << "Ort" << 2 << "Kiel" << 0 << "" << 0 << "" << L{1, 6} << false;
    // In the first line "empty" matches only the NULL ort (row 2); with "oder" in the second line
    // it matches only the empty text (row 3).
    QTest::newRow("leer in Zeile 1 ist NULL") << "Ort" << 4 << "" << 0 << "" << 0 << "" << L{2} << false;
    QTest::newRow("leer in Zeile 2 ist leerer Text") << "Name" << 0 << "Niemand" << 2 << "Ort" << 4 << "" << L{3} << false;
    QTest::newRow("nicht leer in Zeile 1") << "Ort" << 5 << "" << 0 << "" << 0 << "" << L{1, 3, 4, 5, 6, 7} << false;
    QTest::newRow("ja") << "institution" << 0 << "ja" << 0 << "" << 0 << "" << L{2, 4} << false;
    QTest::newRow("x") << "institution" << 0 << "x" << 0 << "" << 0 << "" << L{2, 4} << false;
    QTest::newRow("nein mit NULL") << "institution" << 0 << "nein" << 0 << "" << 0 << "" << L{1, 3, 5, 6, 7} << false;
    QTest::newRow("leerer Wert ist False") << "institution" << 0 << "" << 0 << "" << 0 << "" << L{1, 3, 5, 6, 7} << false;
    QTest::newRow("ungleich wahr") << "institution" << 1 << "Wahr" << 0 << "" << 0 << "" << L{1, 3, 5, 6, 7} << false;
    QTest::newRow("Datum gleich") << "geburtsdatum" << 0 << "1.2.1990" << 0 << "" << 0 << "" << L{1} << false;
    QTest::newRow("Datum größer") << "geburtsdatum" << 2 << "01.01.1986" << 0 << "" << 0 << "" << L{1} << false;
    // A bare day on a date-time column covers the whole day: 09:30 and 23:59 on the 5th match, but
    // 00:00 on the 6th does not. Rows with a NULL value match neither "not on the day" nor
    // "before".
    QTest::newRow("Tag auf Zeitpunkt-Spalte") << "angelegtam" << 0 << "05.03.2024" << 0 << "" << 0 << "" << L{1, 2} << false;
    QTest::newRow("vor dem Tag") << "angelegtam" << 3 << "05.03.2024" << 0 << "" << 0 << "" << L{4} << false;
    QTest::newRow("nach dem Tag") << "angelegtam" << 2 << "05.03.2024" << 0 << "" << 0 << "" << L{3} << false;
    QTest::newRow("nicht am Tag") << "angelegtam" << 1 << "05.03.2024" << 0 << "" << 0 << "" << L{3, 4} << false;
    QTest::newRow("Zeitpunkt") << "angelegtam" << 0 << "05.03.2024 09:30" << 0 << "" << 0 << "" << L{1} << false;
    QTest::newRow("Zahl") << "zaehler" << 2 << "5" << 0 << "" << 0 << "" << L{6, 7} << false;
    QTest::newRow("oder") << "Name" << 0 << "Meier" << 2 << "Ort" << 0 << "Berlin" << L{1, 4, 5} << false;
    QTest::newRow("zweite Zeile ignoriert") << "Name" << 0 << "Meier" << 0 << "Ort" << 0 << "xyz" << L{1} << false;
    QTest::newRow("Prozent gleich") << "Name" << 0 << "100% Kultur" << 0 << "" << 0 << "" << L{4} << false;
  }
  void bedingungWaehltZeilen() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, feld1);
    QFETCH(int, vergleich1);
    QFETCH(QString, wert1);
    QFETCH(int, verknuepfung);
    QFETCH(QString, feld2);
    QFETCH(int, vergleich2);
    QFETCH(QString, wert2);
    QFETCH(QList<int>, erwartet);
    QFETCH(bool, sql);

    TSuchen dlg;
    dlg.Suchtabelle = felder();
    // The two added items take indices 6 and 7. Rows that use them expect the sql flag and no
    // filterSetzen call.
    dlg.ComboBox2->addItems({"enthält", "enthält nicht"});
    int filterAufrufe = 0;
    dlg.filterSetzen = [&](const TBedingung &) { ++filterAufrufe; };
    dlg.show();
    // The second line stays disabled until a connective is chosen, which is checked again after
    // the radio buttons are set.
    QVERIFY(!dlg.ComboBox3->isEnabled());
    zeileSetzen(dlg.ComboBox1, dlg.ComboBox2, dlg.Edit1, feld1, vergleich1, wert1);
    if (!feld2.isEmpty())
      zeileSetzen(dlg.ComboBox3, dlg.ComboBox4, dlg.Edit2, feld2, vergleich2, wert2);
    if (verknuepfung == 1)
      dlg.RadioButton1->setChecked(true);
    else if (verknuepfung == 2)
      dlg.RadioButton2->setChecked(true);
    QCOMPARE(dlg.ComboBox3->isEnabled(), verknuepfung != 0);
    QTest::mouseClick(dlg.OKButton, Qt::LeftButton);

    QVERIFY(!dlg.abbruch);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.sql, sql);
    QCOMPARE(filterAufrufe, sql ? 0 : 1);
    QCOMPARE(dlg.gefiltert, !sql);
    QVERIFY(!dlg.Filterstring.leer());
    QCOMPARE(auswahl(dlg.Filterstring), erwartet);
    // An empty value is swapped for a string that never occurs, because every text contains the
    // empty string. The check then shows that the value is bound and not written into the SQL
    // text.
    QVERIFY2(!dlg.Filterstring.sql().contains(wert1.isEmpty() ? "\x01" : wert1), "Wert steht im SQL-Text");
  }

  void jaNeinWirdImFeldNormalisiert() {
    TSuchen dlg;
    dlg.Suchtabelle = felder();
    // With nichtfiltern set, OK only builds the condition, as the check after the click confirms.
    dlg.nichtfiltern = true;
    bool gefiltert = false;
    dlg.filterSetzen = [&](const TBedingung &) { gefiltert = true; };
    dlg.show();
    zeileSetzen(dlg.ComboBox1, dlg.ComboBox2, dlg.Edit1, "institution", 0, "ok");
    dlg.OKButtonClick();
    // "ok" is accepted as yes and written back to the edit as "True".
    QCOMPARE(dlg.Edit1->text(), QString("True"));
    QVERIFY(!dlg.abbruch);
    QVERIFY(!gefiltert);  // nichtfiltern only builds the condition
    QCOMPARE(dlg.Filterstring.sql(), QString("`institution` = 1"));
  }

  void ungueltigerWertLaesstDenDialogOffen_data() {
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("wert");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("Datum") << "geburtsdatum" << "31.02.2020" << "Bitte geben Sie ein gültiges Datum ein.";
    QTest::newRow("Datum als Text") << "angelegtam" << "gestern" << "Bitte geben Sie ein gültiges Datum ein.";
    QTest::newRow("Zahl") << "zaehler" << "zwölf" << "Bitte geben Sie eine gültige Zahl ein.";
  }
  void ungueltigerWertLaesstDenDialogOffen() {
    QFETCH(QString, feld);
    QFETCH(QString, wert);
    QFETCH(QString, meldung);
    // Clearing the recorded messages makes the later comparison see only this test's messages.
    Meldungen::gezeigtLeeren();
    TSuchen dlg;
    dlg.Suchtabelle = felder();
    bool gefiltert = false;
    dlg.filterSetzen = [&](const TBedingung &) { gefiltert = true; };
    dlg.show();
    zeileSetzen(dlg.ComboBox1, dlg.ComboBox2, dlg.Edit1, feld, 0, wert);
    dlg.OKButtonClick();
    QCOMPARE(Meldungen::gezeigt(), QStringList{meldung});
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.abbruch);
    QVERIFY(!gefiltert);
    // Closing after a rejected OK leaves abbruch set.
    dlg.close();
    QVERIFY(dlg.abbruch);
  }

  void schliessenUndAbbruchAendernKeinenFilter() {
    TSuchen dlg;
    dlg.Suchtabelle = felder();
    bool gefiltert = false;
    dlg.filterSetzen = [&](const TBedingung &) { gefiltert = true; };
    dlg.show();
    zeileSetzen(dlg.ComboBox1, dlg.ComboBox2, dlg.Edit1, "Name", 0, "Meier");
    dlg.close();
    QVERIFY(dlg.abbruch);
    QVERIFY(!gefiltert);
    dlg.show();
    // F4 closes the dialog like close(), counts as cancelling and leaves the filter untouched.
    QTest::keyClick(&dlg, Qt::Key_F4);
    QVERIFY(!dlg.isVisible());
    QVERIFY(dlg.abbruch);
    QVERIFY(!gefiltert);
  }

  void sternAlleinMeldetBeimVerlassen() {
    Meldungen::gezeigtLeeren();
    TSuchen dlg;
    dlg.Suchtabelle = felder();
    dlg.show();
    // The comparison starts at index 3, so the switch to index 0 can only come from typing the
    // "*".
    zeileSetzen(dlg.ComboBox1, dlg.ComboBox2, dlg.Edit1, "Name", 3, "");
    QTest::keyClicks(dlg.Edit1, "*");
    QCOMPARE(dlg.ComboBox2->currentIndex(), 0);  // typing "*" selects "ist gleich"
    emit dlg.Edit1->editingFinished();
    // Leaving the edit with only "*" shows the message, yet OK still accepts it and binds "%" as
    // the value.
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Dieses Suchkriterium ist nicht zulässig."});
    dlg.OKButtonClick();
    QVERIFY(!dlg.abbruch);
    QCOMPARE(dlg.Filterstring.werte(), QVariantList{"%"});
  }

  void felderSortiertUndZweiteZeileAus() {
    TSuchen dlg;
    dlg.Suchtabelle = felder();
    dlg.show();
    QStringList namen;
    for (int i = 0; i < dlg.ComboBox1->count(); ++i)
      namen << dlg.ComboBox1->itemText(i);
    // The order ignores case: "institution" comes before "Name".
    QCOMPARE(namen, QStringList({"angelegtam", "geburtsdatum", "institution", "Name", "Ort", "zaehler"}));
    QCOMPARE(dlg.ComboBox2->currentText(), QString("ist gleich"));
    // RadioButton3 is the "no connective" choice. Selecting it disables the second line again.
    QVERIFY(dlg.RadioButton3->isChecked());
    QVERIFY(!dlg.Edit2->isEnabled());
    dlg.RadioButton1->setChecked(true);
    QVERIFY(dlg.Edit2->isEnabled());
    dlg.RadioButton3->setChecked(true);
    QVERIFY(!dlg.Edit2->isEnabled());
  }
};

QTEST_MAIN(TestSuchen)
#include "tst_suche.moc"
