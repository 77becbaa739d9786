/*
 * Checks TSearchEdit, a line edit that searches addresses as the user types and shows the matches
 * in a list under it. init places a fresh edit in a shown window for each test, so the list's
 * position, focus and keys behave as in a real window. Typing fills the list, and arrows or a
 * click pick an entry. The verlassen signal reports leaving the edit, and tasteGedrueckt reports
 * keys passed on to the window. The fixture rows mix private and business addresses,
 * organisations, an apostrophe and a percent sign.
 */
#include "Testdatenbank.h"
#include "components/Searchedit.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Rows with institution 1 are business rows, while 0 and NULL are private. Organisations give
// entries of their own, and row 3 has an empty name.
const char *fixture = R"SQL(
INSERT INTO gruppen (zaehler, name, vorname, strasse, plz, ort, institution, organisation, strassedienst, plzdienst, ortdienst) VALUES
 (1, 'Meier', 'Anna', 'Hauptstr. 1', '12345', 'Musterstadt', 0, NULL, NULL, NULL, NULL),
 (2, 'Meister', NULL, NULL, NULL, NULL, 1, 'Meister GmbH', 'Werkweg 2', '54321', 'Werkstadt'),
 (3, '', NULL, NULL, NULL, NULL, 1, 'Meisenheimer Schule', 'Schulweg 3', NULL, 'Meisenheim'),
 (4, 'O''Brien', 'Sean', NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL),
 (5, '100% Kultur', NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL),
 (6, '1000 Freunde', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (7, 'Grundschule am See', NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL),
 (8, 'Mehl', NULL, NULL, NULL, NULL, 0, 'Mehlwerk', NULL, NULL, NULL),
 (9, 'Schulze', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL);
)SQL";

// The edit's list may not exist; then there are no entries.
QStringList eintraege(const TSearchEdit &e) {
  QStringList l;
  if (e.liste())
    for (int i = 0; i < e.liste()->count(); ++i)
      l << e.liste()->item(i)->text();
  return l;
}
}

class TestSearchEdit : public QObject {
  Q_OBJECT
  Testdatenbank *m_db = nullptr;
  QWidget *m_fenster = nullptr;
  TSearchEdit *m_edit = nullptr;

private slots:
  void initTestCase() {
    if (Testdatenbank::socket().isEmpty())
      return;
    m_db = new Testdatenbank;
    QVERIFY2(m_db->bereit(), qPrintable(m_db->fehler()));
    QVERIFY(m_db->sqlLaden(fixture));
  }
  void cleanupTestCase() { delete m_db; }

  void init() {
    if (!m_db)
      return;
    m_fenster = new QWidget;
    auto *l = new QVBoxLayout(m_fenster);
    m_edit = new TSearchEdit(m_db->verbindung(), m_fenster);
    // Gruppen2 is a table name the edit searches; andereTabelleSuchtNicht sets one it does not
    // search.
    m_edit->Table = "Gruppen2";
    l->addWidget(m_edit);
    l->addStretch(1);
    // The window must be shown for the list's geometry to be checked.
    m_fenster->resize(400, 300);
    m_fenster->show();
  }
  void cleanup() {
    delete m_fenster;
    m_fenster = nullptr;
  }

  void suchen_data() {
    QTest::addColumn<bool>("volltext");
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("erwartet");
    // The first letter typed is made upper case. Entries sort by text. A person shows name, first
    // name, street, and postcode with town, marked privat. An organisation on a business row shows
    // the business address, marked dienstl.
    QTest::newRow("erster Buchstabe groß") << false << "m" << "M"
        << QStringList{"Mehl (privat)", "Mehlwerk (privat)", "Meier, Anna, Hauptstr. 1, 12345 Musterstadt (privat)",
                       "Meisenheimer Schule, Schulweg 3 (dienstl.)", "Meister (dienstl.)",
                       "Meister GmbH, Werkweg 2, 54321 Werkstadt (dienstl.)"};
    QTest::newRow("Name und Organisation") << false << "meh" << "Meh" << QStringList{"Mehl (privat)", "Mehlwerk (privat)"};
    // Without Volltext only the start of a text matches, so Grundschule and Meisenheimer Schule
    // stay out.
    QTest::newRow("Anfang, nicht mittendrin") << false << "sch" << "Sch" << QStringList{"Schulze (privat)"};
    QTest::newRow("Apostroph") << false << "O'b" << "O'b" << QStringList{"O'Brien, Sean (privat)"};
    // % is matched literally, so 1000 Freunde does not come up.
    QTest::newRow("Prozent") << false << "100%" << "100%" << QStringList{"100% Kultur (dienstl.)"};
    QTest::newRow("NULL ist privat") << false << "1000" << "1000" << QStringList{"1000 Freunde (privat)"};
    QTest::newRow("nichts gefunden") << false << "xy" << "Xy" << QStringList{};
    // Two characters are not enough for a full-text search.
    QTest::newRow("Volltext zwei Zeichen") << true << "sc" << "Sc" << QStringList{};
    QTest::newRow("Volltext mittendrin") << true << "sch" << "Sch"
        << QStringList{"Grundschule am See (dienstl.)", "Meisenheimer Schule, Schulweg 3 (dienstl.)", "Schulze (privat)"};
    // A leading apostrophe is not a letter, so nothing is made upper case.
    QTest::newRow("Volltext Apostroph") << true << "'br" << "'br" << QStringList{"O'Brien, Sean (privat)"};
    QTest::newRow("Volltext Prozent") << true << "0% K" << "0% K" << QStringList{"100% Kultur (dienstl.)"};
  }
  void suchen() {
    TESTDATENBANK(*m_db);
    QFETCH(bool, volltext);
    QFETCH(QString, getippt);
    QFETCH(QString, text);
    QFETCH(QStringList, erwartet);
    m_edit->Volltext = volltext;
    QTest::keyClicks(m_edit, getippt);
    QCOMPARE(m_edit->text(), text);
    QCOMPARE(m_edit->listeSichtbar(), !erwartet.isEmpty());
    if (!erwartet.isEmpty()) {
      QCOMPARE(eintraege(*m_edit), erwartet);
      QCOMPARE(m_edit->zaehlerliste().size(), erwartet.size());
      // directly below the edit, as wide as the edit
      const QRect r = m_edit->liste()->geometry();
      // The list's top left is the edit's bottom left in window coordinates.
      QCOMPARE(r.topLeft(), m_edit->mapTo(m_fenster, QPoint(0, m_edit->height())));
      QCOMPARE(r.width(), m_edit->width());
      // Showing matches does not pick anything yet.
      QCOMPARE(m_edit->getzaehler(), 0);
    }
  }

  void loeschenSuchtNicht() {
    TESTDATENBANK(*m_db);
    QTest::keyClicks(m_edit, "mei");
    const QStringList vorher = eintraege(*m_edit);
    // mei matches Meier, Meisenheimer Schule, Meister and Meister GmbH.
    QCOMPARE(vorher.size(), 4);
    QSignalSpy tasten(m_edit, &TSearchEdit::tasteGedrueckt);
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QCOMPARE(m_edit->text(), QString("M"));
    // Deleting does not search again, so the list still shows the matches for Mei.
    QCOMPARE(eintraege(*m_edit), vorher);
    QCOMPARE(tasten.count(), 0);  // Backspace never reaches the window
  }

  void pfeileUndEnterWaehlen() {
    TESTDATENBANK(*m_db);
    QTest::keyClicks(m_edit, "meh");
    QCOMPARE(eintraege(*m_edit).size(), 2);
    QSignalSpy verlassen(m_edit, &TSearchEdit::verlassen);
    QSignalSpy tasten(m_edit, &TSearchEdit::tasteGedrueckt);
    QTest::keyClick(m_edit, Qt::Key_Up);  // before the first: the last
    QCOMPARE(m_edit->liste()->currentRow(), 1);
    QTest::keyClick(m_edit, Qt::Key_Down);  // after the last: the first
    QCOMPARE(m_edit->liste()->currentRow(), 0);
    QTest::keyClick(m_edit, Qt::Key_Down);
    // Row 1 is Mehlwerk, the organisation of gruppen row 8.
    QCOMPARE(m_edit->getzaehler(), 8);
    QCOMPARE(tasten.count(), 0);
    // "Mehlwerk" belongs to a person: the pick puts the person's name into the edit. The Enter
    // that picks is used up: the window looks the name up once, on the leaving.
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_edit->text(), QString("Mehl"));
    QVERIFY(!m_edit->listeSichtbar());
    QCOMPARE(verlassen.count(), 1);
    QCOMPARE(tasten.count(), 0);
  }

  // Each leaving is reported once: not again while the window's handling of it opens a dialog,
  // nor when the focus goes on after the pick; a new entry is a new leaving.
  void verlassenEinmal() {
    TESTDATENBANK(*m_db);
    auto *weiter = new QLineEdit(m_fenster);
    m_fenster->layout()->addWidget(weiter);
    QVERIFY(QTest::qWaitForWindowActive(m_fenster));
    int verlassen = 0;
    // The handler runs a modal dialog that accepts itself after 50 ms. Focus moves to the dialog
    // meanwhile, which must not count as a second leaving.
    connect(m_edit, &TSearchEdit::verlassen, m_fenster, [&verlassen, this] {
      ++verlassen;
      // The window asks (as the pick of an address does) and the user answers.
      QDialog frage(m_fenster);
      QTimer::singleShot(50, &frage, &QDialog::accept);
      frage.exec();
    });
    m_edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(m_edit, "meh");
    QTest::keyClick(m_edit, Qt::Key_Down);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_edit->text(), QString("Mehl"));
    QCOMPARE(verlassen, 1);
    // Back in the window the edit regains focus, and tabbing on must not report the finished pick
    // again.
    m_fenster->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fenster));
    QTRY_VERIFY(m_edit->hasFocus());
    weiter->setFocus(Qt::TabFocusReason);
    QCOMPARE(verlassen, 1);
    // Typed on after the pick: leaving is reported again.
    m_edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(m_edit, Qt::Key_W);
    weiter->setFocus(Qt::TabFocusReason);
    QCOMPARE(verlassen, 2);
  }

  void enterOhneMarkierungWaehltNicht() {
    TESTDATENBANK(*m_db);
    QTest::keyClicks(m_edit, "meh");
    QSignalSpy verlassen(m_edit, &TSearchEdit::verlassen);
    QSignalSpy tasten(m_edit, &TSearchEdit::tasteGedrueckt);
    // Return with nothing marked closes the list and passes the key to the window once, without
    // picking.
    QTest::keyClick(m_edit, Qt::Key_Return);
    QVERIFY(!m_edit->listeSichtbar());
    QCOMPARE(m_edit->text(), QString("Meh"));
    QCOMPARE(verlassen.count(), 0);
    QCOMPARE(tasten.count(), 1);
  }

  void klickInDieListeWaehlt() {
    TESTDATENBANK(*m_db);
    QTest::keyClicks(m_edit, "meis");
    const QStringList e = eintraege(*m_edit);
    const int zeile = e.indexOf("Meisenheimer Schule, Schulweg 3 (dienstl.)");
    QVERIFY(zeile >= 0);
    QSignalSpy verlassen(m_edit, &TSearchEdit::verlassen);
    QListWidget *liste = m_edit->liste();
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->item(zeile)).center());
    // Row 3's name is empty, so its organisation goes into the edit.
    QCOMPARE(m_edit->text(), QString("Meisenheimer Schule"));
    QCOMPARE(verlassen.count(), 1);
    QVERIFY(!m_edit->listeSichtbar());
  }

  // Escape in the open list closes only the list, as in a combo box: the field keeps what was
  // typed and the window never sees the key. Without a list, Escape is the window's.
  void escapeSchliesstNurDieListe_data() {
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("liste");
    QTest::newRow("Liste offen") << "meh" << "Meh" << true;
    QTest::newRow("ohne Liste") << "xy" << "Xy" << false;
  }
  void escapeSchliesstNurDieListe() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, getippt);
    QFETCH(QString, text);
    QFETCH(bool, liste);
    // A QDialog rejects on an Escape it receives, which shows whether the key reached the window.
    QDialog fenster;
    auto *l = new QVBoxLayout(&fenster);
    auto *edit = new TSearchEdit(m_db->verbindung(), &fenster);
    edit->Table = "gruppen";
    l->addWidget(edit);
    l->addStretch(1);
    fenster.resize(400, 300);
    fenster.show();
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(edit, getippt);
    QCOMPARE(edit->listeSichtbar(), liste);
    QSignalSpy abgelehnt(&fenster, &QDialog::rejected);
    QSignalSpy tasten(edit, &TSearchEdit::tasteGedrueckt);
    QSignalSpy verlassen(edit, &TSearchEdit::verlassen);
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!edit->listeSichtbar());
    QCOMPARE(edit->text(), text);
    // With the list open the dialog stays up; without one, the dialog is rejected and the key is
    // reported once.
    QCOMPARE(abgelehnt.count(), liste ? 0 : 1);
    QCOMPARE(fenster.isVisible(), liste);
    QCOMPARE(tasten.count(), liste ? 0 : 1);
    if (liste) {
      QVERIFY(edit->hasFocus());
      QCOMPARE(verlassen.count(), 0);
      // The next Escape is the window's again.
      QTest::keyClick(edit, Qt::Key_Escape);
      QCOMPARE(abgelehnt.count(), 1);
    }
  }

  void andereTabelleSuchtNicht() {
    TESTDATENBANK(*m_db);
    m_edit->Table = "guides";
    QTest::keyClicks(m_edit, "mei");
    QVERIFY(!m_edit->listeSichtbar());
    // guides gives no list and no key.
    QCOMPARE(m_edit->getzaehler(), 0);
  }
};

QTEST_MAIN(TestSearchEdit)
#include "tst_searchedit.moc"
