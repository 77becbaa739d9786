/*
 * Tests the reminder window and its helpers against fixed user and group rows.
 * Geburtstagsfaelligkeiten is checked on its own with year ends, 29 February, a date before birth
 * and a reversed period. The window tests set the clock, build TErinnerungen and read its grid
 * back through zeilen. The program folder points at a temporary directory whose config.ini holds
 * the Einrichtung entry, which einrichtungSetzen switches between cases. Permission cases depend
 * on gruppenbrechtigungen rows and on an address editor hook installed with Adresseditorsetzen.
 */
#include "Testdatenbank.h"
#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "addresses/Adressroutinen.h"
#include "resources/Erinnerungen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include "Bildschirmfoto.h"

using Tage = QList<QDate>;

class TestErinnerungen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;

  // Replaces the whole file with a [global] section holding only the Einrichtung key, lines ending
  // in CRLF.
  void einrichtungSetzen(const QString &name) {
    QFile f(m_ordner.filePath("config.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[global]\r\nEinrichtung=%1\r\n").arg(name).toUtf8());
  }
  // The data rows of the grid, without the hidden number.
  static QStringList zeilen(const TErinnerungen &f) {
    QStringList z;
    // Row 0 is the header, so data starts at 1; column 1 "31.12.2024" and column 3 "Geburtstag:
    // Adler, Anna" join into one entry with a space.
    for (int r = 1; r < f.Grid->RowCount(); ++r)
      z << f.Grid->Cells(1, r) + " " + f.Grid->Cells(3, r);
    return z;
  }

private slots:
  void initTestCase() {
    Programmordnersetzen(m_ordner.path());
    einrichtungSetzen("Kestrafon");
    // The window tests read the list as user 4.
    Konfig.Benutzernr = 4;
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    // Without a database only faelligkeiten can run, since it needs no rows.
    if (!m_db.bereit())
      return;
    QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
    // A group with permission rows is open only to the users listed, one without them to everyone:
    // group 6 lists only user 5, group 7 lists user 4.
    QVERIFY(m_db.sqlLaden(
        "INSERT INTO nutzer (zaehler, benutzername, name) VALUES (4, 'ilunde', 'Ines Lunde'), (5, 'pwarg', 'Paul Warg');"
        "INSERT INTO gruppen (zaehler, name, vorname, geburtsdatum, geberinnerung, angelegtvonnutzernr) VALUES"
        " (1, 'Adler', 'Anna', '1980-12-31', 1, 5),"
        " (2, 'Berg', '', '1990-01-02', 1, 4),"
        " (3, 'Cramer', 'Carl', '1990-01-05', 1, 4),"      // after the period
        " (4, 'Dorn', 'Dora', '1970-12-31', 0, 4),"        // box not ticked
        " (5, 'Engel', 'Eva', NULL, 1, 4),"                // no birth date
        " (6, 'Falk', 'Fritz', '1985-01-01', 1, 4),"       // only for user 5
        " (7, 'Gross', 'Gabi', '1985-01-01', 1, NULL),"    // open to user 4 by permission
        " (8, 'Hahn', 'Hugo', '2000-02-29', 1, 4);"
        "INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) VALUES (6, 5), (7, 5), (7, 4);"));
  }
  // Restores the clock, the program folder and the user number set in initTestCase.
  void cleanupTestCase() {
    Uhr::setzen({});
    Programmordnersetzen({});
    Konfig.Benutzernr = 0;
  }

  // Each row gives a birth date and a period and expects the birthdays in it in order. 29 February
  // falls on 28 February in other years and never on 1 March.
  void faelligkeiten_data() {
    QTest::addColumn<QDate>("geburt");
    QTest::addColumn<QDate>("von");
    QTest::addColumn<QDate>("bis");
    QTest::addColumn<Tage>("tage");
    QTest::newRow("im Zeitraum") << QDate(1970, 3, 5) << QDate(2023, 3, 1) << QDate(2023, 3, 10) << Tage{QDate(2023, 3, 5)};
    QTest::newRow("außerhalb") << QDate(1970, 3, 11) << QDate(2023, 3, 1) << QDate(2023, 3, 10) << Tage{};
    QTest::newRow("Jahreswechsel Dezember") << QDate(1970, 12, 30) << QDate(2024, 12, 28) << QDate(2025, 1, 3)
                                           << Tage{QDate(2024, 12, 30)};
    QTest::newRow("Jahreswechsel Januar") << QDate(1970, 1, 2) << QDate(2024, 12, 28) << QDate(2025, 1, 3)
                                         << Tage{QDate(2025, 1, 2)};
    QTest::newRow("29.2. im Schaltjahr") << QDate(2000, 2, 29) << QDate(2024, 2, 27) << QDate(2024, 3, 1) << Tage{QDate(2024, 2, 29)};
    QTest::newRow("29.2. sonst am 28.2.") << QDate(2000, 2, 29) << QDate(2025, 2, 28) << QDate(2025, 3, 1) << Tage{QDate(2025, 2, 28)};
    QTest::newRow("29.2. nicht am 1.3.") << QDate(2000, 2, 29) << QDate(2025, 3, 1) << QDate(2025, 3, 5) << Tage{};
    QTest::newRow("zwei Jahre") << QDate(1970, 6, 1) << QDate(2023, 1, 1) << QDate(2024, 12, 31)
                               << Tage{QDate(2023, 6, 1), QDate(2024, 6, 1)};
    QTest::newRow("vor der Geburt") << QDate(2024, 6, 1) << QDate(2023, 1, 1) << QDate(2024, 12, 31) << Tage{};
    QTest::newRow("verkehrter Zeitraum") << QDate(1970, 6, 1) << QDate(2024, 6, 2) << QDate(2024, 6, 1) << Tage{};
  }
  // QList comparison checks order as well as content.
  void faelligkeiten() {
    QFETCH(QDate, geburt);
    QFETCH(QDate, von);
    QFETCH(QDate, bis);
    QFETCH(Tage, tage);
    QCOMPARE(Geburtstagsfaelligkeiten(geburt, von, bis), tage);
  }

  void naechsteDreiTageUeberSilvester() {
    TESTDATENBANK(m_db);
    // On 30 Dec 2024 the default period "nächsten 3 Tage" runs from 30.12.2024 to 02.01.2025,
    // three days after today with both ends included.
    Uhr::setzen(QDateTime(QDate(2024, 12, 30), QTime(9, 0)));
    TErinnerungen f;
    QCOMPARE(f.windowTitle(), QString("aktuelle Erinnerungen"));
    QCOMPARE(f.Zeitraumbox->currentText(), QString("nächsten 3 Tage"));
    QVERIFY(!f.Vonedit->isEnabled());
    QCOMPARE(f.Vonedit->date(), QDate(2024, 12, 30));
    QCOMPARE(f.Bisedit->date(), QDate(2025, 1, 2));
    QCOMPARE(f.anzahl, 3);
    // Dorn is not ticked, Falk is open only to user 5 and Cramer's 5 January lies after the end.
    // Berg has an empty first name and so gets no comma.
    QCOMPARE(zeilen(f), QStringList({"31.12.2024 Geburtstag: Adler, Anna", "01.01.2025 Geburtstag: Gross, Gabi",
                                     "02.01.2025 Geburtstag: Berg"}));
    // Column 0 holds the kind, column 2 the zero-padded group number at width 0, and column 5 the
    // creator's name. Row 2, group 7 with no creator, has an empty column 5.
    QCOMPARE(f.Grid->Cells(0, 1), QString("G"));
    QCOMPARE(f.Grid->Cells(2, 1), QString("000001"));
    QCOMPARE(f.Grid->ColWidths(2), 0);
    QCOMPARE(f.Grid->Cells(5, 1), QString("Paul Warg"));
    QCOMPARE(f.Grid->Cells(5, 2), QString(""));
    QCOMPARE(f.Grid->Cells(1, 0), QString("Fälligkeit"));
    // Odd rows grey, even rows white.
    QCOMPARE(f.Grid->zellenfarbe(3, 1), QColor(0xDD, 0xDD, 0xDD));
    QCOMPARE(f.Grid->zellenfarbe(3, 2), QColor(Qt::white));
    QCOMPARE(f.Grid->zellenfarbe(3, 3), QColor(0xDD, 0xDD, 0xDD));

    // A header click sorts by that column; the kind column sorts by due date.
    f.Grid->horizontalHeader()->sectionClicked(3);
    // Column 3 sorts by its text: "Adler" before "Berg" before "Gross".
    QCOMPARE(zeilen(f).first(), QString("31.12.2024 Geburtstag: Adler, Anna"));
    QCOMPARE(zeilen(f).last(), QString("01.01.2025 Geburtstag: Gross, Gabi"));
    f.Grid->horizontalHeader()->sectionClicked(0);
    QCOMPARE(zeilen(f).last(), QString("02.01.2025 Geburtstag: Berg"));

    // A user-defined period across New Year; the count keeps growing with every fill.
    f.Zeitraumbox->setCurrentIndex(0);
    QVERIFY(f.Vonedit->isEnabled());
    // 28.12.2024 to 05.01.2025 adds Cramer on 5 January, giving four rows.
    f.fuellen(QDate(2024, 12, 28), QDate(2025, 1, 5));
    QCOMPARE(zeilen(f).size(), 4);
    QCOMPARE(zeilen(f).last(), QString("05.01.2025 Geburtstag: Cramer, Carl"));
    // The expected sum counts three fills: 3 rows first, another 3 rows, then these 4, making 10.
    QCOMPARE(f.anzahl, 3 + 3 + 4);

    // A picture is taken only when the environment variable names a target, with one row selected.
    if (const QByteArray ziel = qgetenv("VELMOR_BILDER"); !ziel.isEmpty()) {
      f.resize(900, 400);
      f.Grid->selectRow(1);
      QVERIFY(bildSpeichern(&f, "erinnerungen"));
    }
  }

  void schaltjahrUndLeereListe() {
    TESTDATENBANK(m_db);
    // From 27 Feb 2025 the three days reach 2 March; Hahn, born 29 Feb 2000, is due on 28 February
    // because 2025 is no leap year.
    Uhr::setzen(QDateTime(QDate(2025, 2, 27), QTime(9, 0)));
    TErinnerungen f;
    QCOMPARE(zeilen(f), QStringList({"28.02.2025 Geburtstag: Hahn, Hugo"}));
    f.fuellen(QDate(2025, 6, 1), QDate(2025, 6, 30));
    // June holds no birthday of the loaded rows.
    QCOMPARE(f.Grid->RowCount(), 2);  // one empty data row stays
    QCOMPARE(f.Grid->Cells(3, 1), QString());
  }

  void larvenauKenntKeineErinnerungen() {
    TESTDATENBANK(m_db);
    Uhr::setzen(QDateTime(QDate(2024, 12, 30), QTime(9, 0)));
    // On 30 Dec reminders are due, yet with Larvenau the check reports 0. Kestrafon is written
    // back afterwards so later cases see it again.
    einrichtungSetzen("Larvenau");
    QCOMPARE(Erinnerungenpruefen(nullptr), 0);  // not shown: nothing would block here
    einrichtungSetzen("Kestrafon");
  }

  void bearbeitenPrueftBerechtigung() {
    TESTDATENBANK(m_db);
    Uhr::setzen(QDateTime(QDate(2024, 12, 30), QTime(9, 0)));
    {
      TErinnerungen ohne;
      QVERIFY(!ohne.Bearbeitenknopf->isEnabled());  // no address editor yet
    }
    QList<int> geoeffnet;
    // The hook records the group number it is asked to open and returns false.
    Adresseditorsetzen([&](QWidget *, int nr, const QString &, int) {
      geoeffnet << nr;
      return false;
    });
    TErinnerungen f;
    QVERIFY(f.Bearbeitenknopf->isEnabled());
    f.Grid->selectRow(0);  // the first data row
    f.bearbeiten();
    // The first data row is Adler, group 1, which user 4 may open while group 1 has no permission
    // rows.
    QCOMPARE(geoeffnet, QList<int>{1});
    // The permission is checked again when the address is opened.
    QVERIFY(m_db.sqlLaden("INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) VALUES (1, 5);"));
    Meldungen::gezeigtLeeren();
    f.bearbeiten();
    QCOMPARE(geoeffnet.size(), 1);
    QCOMPARE(Meldungen::gezeigt(), QStringList{"Sie haben keine Berechtigung diesen Datensatz zu öffnen."});
    // The permission row and the hook are removed so later cases start from the loaded rows.
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppenbrechtigungen WHERE gruppennr = 1;"));
    Adresseditorsetzen({});
  }
};

QTEST_MAIN(TestErinnerungen)
#include "tst_erinnerungen.moc"
