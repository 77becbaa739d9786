/*
 * Drives the TSpaltenwahl column chooser against a TTMSDBFalkonGrid, reading its widgets and
 * clicking its buttons directly. Every edit in the chooser reaches the grid at once, and the tests
 * read it back from the grid's columns. spalten() builds five columns with known widths, one with
 * no header and one hidden. Ansichten stands in for the saved-view routines installed through the
 * static ansichtsroutinenSetzen. It records each call as a line of text, and cleanup removes the
 * routines after each test, so they never leak into the next one.
 */
#include "components/TMSDBFalkonGrid.h"
#include "components/TMSSpaltenwahl.h"
#include "platform/Meldungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include "Bildschirmfoto.h"

namespace {
QList<TDBSpalte> spalten() {
  // Widths are 100 plus the index: name 100, vorname 101, ort 102, telefon 103. Email gets 0 and
  // so starts hidden.
  QList<TDBSpalte> liste;
  const QStringList felder{"name", "vorname", "ort", "telefon", "email"};
  for (const QString &f : felder) {
    TDBSpalte s;
    s.FieldName = f;
    // Headers are the field names in capitals, except telefon, which has none.
    s.Header = f == "telefon" ? QString() : f.toUpper();
    s.Width = f == "email" ? 0 : 100 + liste.size();
    liste << s;
  }
  return liste;
}

// Field names in the grid's current column order, to check moves.
QStringList felder(const TTMSDBFalkonGrid &g) {
  QStringList f;
  for (const TDBSpalte &s : g.spalten())
    f << s.FieldName;
  return f;
}

// Records what the chooser asks of the saved views.
struct Ansichten {
  // Each routine call appends one line here, for comparison with the expected sequence.
  QStringList aufrufe;
  QStringList liste{"Arbeit", "(default)"};
  TAnsichtsroutinen routinen() {
    TAnsichtsroutinen r;
    r.auflisten = [this](QWidget *) { return liste; };
    // The line records sort, name and the standard flag. With an empty name it has two spaces in a
    // row.
    r.speichern = [this](QWidget *, const QString &sort, const QString &name, bool standard) {
      aufrufe << QStringLiteral("speichern %1 %2 %3").arg(sort, name, standard ? "Standard" : "benannt");
    };
    r.laden = [this](QWidget *, QString &sort, const QString &name) {
      aufrufe << QStringLiteral("laden %1").arg(name);
      // Hands back "geladen", so a test can see that the chooser takes the sort order of a loaded
      // view.
      sort = "geladen";
      return true;
    };
    r.loeschen = [this](QWidget *, const QString &name) { aufrufe << QStringLiteral("loeschen %1").arg(name); };
    return r;
  }
};
}

class TestSpaltenwahl : public QObject {
  Q_OBJECT

private slots:
  void init() {
    Meldungen::gezeigtLeeren();
    // Set before every test, so no message box can block the chooser.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
  }
  // Removes the routines, so the next test starts without saved views.
  void cleanup() { TSpaltenwahl::ansichtsroutinenSetzen({}); }

  void ausblendenUndEinblenden() {
    TTMSDBFalkonGrid grid;
    grid.spaltenSetzen(spalten());
    TSpaltenwahl w(&grid, nullptr, "");
    QCOMPARE(w.spaltenliste->count(), 5);
    QCOMPARE(w.spaltenliste->item(3)->text(), QString("Telefon"));  // no header: the field's caption
    QCOMPARE(w.spaltenliste->item(4)->checkState(), Qt::Unchecked);
    // The first row is selected at the start, and the edit fields show its title and width.
    QCOMPARE(w.spaltenliste->currentRow(), 0);
    QCOMPARE(w.titel->text(), QString("NAME"));
    QCOMPARE(w.breite->text(), QString("100"));

    // Unticking hides the column and remembers its width; ticking brings the width back.
    w.spaltenliste->item(1)->setCheckState(Qt::Unchecked);
    QCOMPARE(grid.spalte(1).Width, 0);
    // tag keeps the last width, 101, so ticking the row can restore it.
    QCOMPARE(grid.spalte(1).tag, 101);
    QVERIFY(grid.isColumnHidden(1));
    w.spaltenliste->item(1)->setCheckState(Qt::Checked);
    QCOMPARE(grid.spalte(1).Width, 101);
    // A column hidden from the start has no remembered width: it comes back 64 wide.
    w.spaltenliste->item(4)->setCheckState(Qt::Checked);
    QCOMPARE(grid.spalte(4).Width, 64);

    // Hides every column. Showing them again restores each width from tag: 100 for name, 64 for
    // email.
    w.keineSichtbar->click();
    for (const TDBSpalte &s : grid.spalten())
      QCOMPARE(s.Width, 0);
    w.alleEinblenden->click();
    QCOMPARE(grid.spalte(0).Width, 100);
    QCOMPARE(grid.spalte(4).Width, 64);
  }

  void titelBreiteUndAusrichtung() {
    TTMSDBFalkonGrid grid;
    grid.spaltenSetzen(spalten());
    TSpaltenwahl w(&grid, nullptr, "");
    w.spaltenliste->setCurrentRow(2);
    w.titel->setText("Wohnort");
    QCOMPARE(grid.spalte(2).Header, QString("Wohnort"));
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QString("Wohnort"));
    QCOMPARE(w.spaltenliste->item(2)->text(), QString("ORT"));  // the list keeps its old text
    // A width that is not a number is ignored, and 102 stays.
    w.breite->setText("abc");
    QCOMPARE(grid.spalte(2).Width, 102);
    w.breite->setText("150");
    QCOMPARE(grid.spalte(2).Width, 150);
    // A valid width updates tag as well, so later hiding restores 150.
    QCOMPARE(grid.spalte(2).tag, 150);
    w.datenAusrichtung->setCurrentText("rechtsbündig");
    // setCurrentText does not emit activated, which the chooser listens to, so the signal is sent
    // by hand.
    emit w.datenAusrichtung->activated(w.datenAusrichtung->currentIndex());
    QCOMPARE(grid.spalte(2).Alignment, Qt::Alignment(Qt::AlignRight));
    w.titelAusrichtung->setCurrentText("zentriert");
    emit w.titelAusrichtung->activated(w.titelAusrichtung->currentIndex());
    QCOMPARE(grid.spalte(2).HeaderAlignment, Qt::Alignment(Qt::AlignHCenter));
    // Selecting another column shows its values without touching the grid.
    w.spaltenliste->setCurrentRow(0);
    QCOMPARE(w.titel->text(), QString("NAME"));
    QCOMPARE(grid.spalte(2).Header, QString("Wohnort"));

    // An invalid row height is ignored, so the default of 20 stays.
    w.zeilenhoehe->setText("x");
    QCOMPARE(grid.DefaultRowHeight(), 20);
    w.zeilenhoehe->setText("44");
    QCOMPARE(grid.DefaultRowHeight(), 44);
    w.seitenueberschrift->setText("Gäste");
    QCOMPARE(grid.PrintSettings.TitleText, QString("Gäste"));
    w.graueZeilen->setChecked(false);
    QVERIFY(!grid.differentROWColor());
    w.druckdatum->setChecked(false);
    QVERIFY(!grid.PrintDruckdatum);
    // Word wrap shows "oben" without changing the grid's vertical alignment.
    grid.setVertikaleAusrichtung(Qt::AlignBottom);
    w.zeilenumbruch->setChecked(true);
    QVERIFY(grid.wordWrap());
    QCOMPARE(w.zeilenausrichtung->currentText(), QString("oben"));
    QVERIFY(!w.zeilenausrichtung->isEnabled());
    QCOMPARE(grid.vertikaleAusrichtung(), Qt::Alignment(Qt::AlignBottom));
    w.zeilenumbruch->setChecked(false);
    // With wrapping off, the box shows the grid's own alignment again.
    QCOMPARE(w.zeilenausrichtung->currentText(), QString("unten"));
  }

  void verschieben() {
    TTMSDBFalkonGrid grid;
    grid.spaltenSetzen(spalten());
    TSpaltenwahl w(&grid, nullptr, "");
    w.spaltenliste->setCurrentRow(0);
    w.hochKnopf->click();  // the first cannot go up
    QCOMPARE(felder(grid), (QStringList{"name", "vorname", "ort", "telefon", "email"}));
    w.spaltenliste->setCurrentRow(4);
    w.runterKnopf->click();  // the last cannot go down
    QCOMPARE(felder(grid), (QStringList{"name", "vorname", "ort", "telefon", "email"}));
    w.spaltenliste->setCurrentRow(3);
    // telefon swaps places with email, and the selection follows it to row 4.
    w.runterKnopf->click();
    QCOMPARE(felder(grid), (QStringList{"name", "vorname", "ort", "email", "telefon"}));
    QCOMPARE(w.spaltenliste->currentRow(), 4);
    // Moves the selected column, telefon, to the very top.
    w.nachObenKnopf->click();
    QCOMPARE(felder(grid), (QStringList{"telefon", "name", "vorname", "ort", "email"}));
    QCOMPARE(w.spaltenliste->item(0)->text(), QString("Telefon"));
    w.spaltenliste->setCurrentRow(1);
    // Moves name from row 1 to the end.
    w.nachUntenKnopf->click();
    QCOMPARE(felder(grid), (QStringList{"telefon", "vorname", "ort", "email", "name"}));
    // The selection still sits on name at row 4, so it goes up one row, above email.
    w.hochKnopf->click();
    QCOMPARE(felder(grid), (QStringList{"telefon", "vorname", "ort", "name", "email"}));
    // Widths and hidden state travel with their columns.
    QList<int> breiten;
    for (const TDBSpalte &s : grid.spalten())
      breiten << s.Width;
    // 103, 101, 102 and 100 are the widths first given to telefon, vorname, ort and name; email
    // keeps 0.
    QCOMPARE(breiten, (QList<int>{103, 101, 102, 100, 0}));
    QVERIFY(grid.isColumnHidden(4));
    QVERIFY(!grid.isColumnHidden(0));
  }

  void ansichtenSpeichernOeffnenLoeschen() {
    Ansichten ansichten;
    TSpaltenwahl::ansichtsroutinenSetzen(ansichten.routinen());
    TTMSDBFalkonGrid grid;
    grid.spaltenSetzen(spalten());
    QWidget formular;
    // "name ASC" is the current sort order that saving passes on.
    TSpaltenwahl w(&grid, &formular, "name ASC");
    // The two names come from Ansichten::liste. With no selection and no name, open and save stay
    // disabled.
    QCOMPARE(w.ansichtenliste->count(), 2);
    QVERIFY(!w.oeffnenKnopf->isEnabled());
    QVERIFY(!w.speichernKnopf->isEnabled());

    w.nameFeld->setText("default");
    QVERIFY(w.speichernKnopf->isEnabled());
    w.speichernKnopf->click();  // "default" is never saved
    QVERIFY(ansichten.aufrufe.isEmpty());
    w.nameFeld->setText("Default");
    // Only the exact lower-case "default" is refused, so "Default" is saved as a named view.
    w.speichernKnopf->click();
    w.nameFeld->clear();
    QVERIFY(!w.speichernKnopf->isEnabled());
    w.alsStandard->setChecked(true);  // as standard even without a name
    QVERIFY(w.speichernKnopf->isEnabled());
    // Saving as standard locks the name field and the list. The call has an empty name.
    QVERIFY(!w.nameFeld->isEnabled());
    QVERIFY(!w.ansichtenliste->isEnabled());
    w.speichernKnopf->click();
    QCOMPARE(ansichten.aufrufe,
             (QStringList{"speichern name ASC Default benannt", "speichern name ASC  Standard"}));
    w.alsStandard->setChecked(false);

    // Selecting a view copies its name into the name field and enables the open button.
    w.ansichtenliste->setCurrentRow(w.ansichtenliste->row(w.ansichtenliste->findItems("Arbeit", Qt::MatchExactly).first()));
    QVERIFY(w.oeffnenKnopf->isEnabled());
    QCOMPARE(w.nameFeld->text(), QString("Arbeit"));
    w.oeffnenKnopf->click();
    QCOMPARE(ansichten.aufrufe.last(), QString("laden Arbeit"));
    // Sortierung takes the sort order that the load routine returned.
    QCOMPARE(w.Sortierung, QString("geladen"));
    QCOMPARE(w.ansichtenKopf->text(), QString("laden / speichern / löschen aktuell: Arbeit"));

    w.loeschenKnopf->click();
    QCOMPARE(ansichten.aufrufe.last(), QString("loeschen Arbeit"));
    // Deleting a view sets defaultabspeichern.
    QVERIFY(w.defaultabspeichern);
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  void basisansichtLoeschenUeberDasGitter() {
    Ansichten ansichten;
    TSpaltenwahl::ansichtsroutinenSetzen(ansichten.routinen());
    TTMSDBFalkonGrid grid;
    grid.spaltenSetzen(spalten());
    QWidget formular;
    // The chooser runs modally; a user picks "(default)" and deletes it.
    QTimer::singleShot(0, this, [] {
      auto *w = qobject_cast<TSpaltenwahl *>(QApplication::activeModalWidget());
      QVERIFY(w);
      w->ansichtenliste->setCurrentItem(w->ansichtenliste->findItems("(default)", Qt::MatchExactly).first());
      w->loeschenKnopf->click();
    });
    bool defaultabspeichern = true;
    grid.Spaltenwahl(&formular, "", defaultabspeichern);
    QVERIFY(!defaultabspeichern);
    // Deleting the base view "(default)" calls the routine with an empty name.
    QCOMPARE(ansichten.aufrufe, QStringList{"loeschen "});
    // It also clears the out parameter and shows the message asking to restart.
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte beenden Sie die Anwendung und starten diese dann erneut.\r"
                                                "Die Formulareinstellungen sind dann zurückgesetzt."});
  }

  void ohneAnsichtsroutinenBleibtDerTeilGesperrt() {
    TTMSDBFalkonGrid grid;
    grid.spaltenSetzen(spalten());
    QWidget formular;
    TSpaltenwahl w(&grid, &formular, "");
    // Without installed routines the view part stays empty and locked.
    QVERIFY(!w.ansichtenliste->isEnabled());
    QVERIFY(!w.speichernKnopf->isEnabled());
    QCOMPARE(w.ansichtenliste->count(), 0);
    if (!qEnvironmentVariableIsEmpty("VELMOR_BILDER")) {
      w.show();
      QTest::qWait(50);
      QVERIFY(bildSpeichern(&w, "spaltenwahl"));
    }
  }
};

QTEST_MAIN(TestSpaltenwahl)
#include "tst_tmsspaltenwahl.moc"
