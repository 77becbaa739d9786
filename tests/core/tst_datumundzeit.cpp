/*
 * Tests the date and time helpers: German and English names, calendar arithmetic, ISO week
 * numbers, formatting and parsing of date and time texts, and period presets resolved against a
 * fixed "today". It also covers quarter-hour time combo boxes and taking a date-time back from a
 * date field and a time box, including the daylight-saving nights in Europe/Berlin. Cases set
 * today through Uhr::setzen, and cleanup() restores the real clock. Every message is answered with
 * Ok and recorded, so a case can assert exactly which messages were shown.
 */
#include "Berlinerzeit.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QComboBox>
#include <QDateEdit>
#include <QtTest>

class TestDatumundZeit : public QObject {
  Q_OBJECT

  static void heuteSetzen(const QDate &tag) { Uhr::setzen(QDateTime(tag, QTime(11, 30))); }

private slots:
  // Clearing the recorded messages lets each case see only the messages it caused itself.
  void init() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    Meldungen::gezeigtLeeren();
  }
  // An empty QDateTime returns the clock to real time, and an empty answerer removes the Ok
  // responder.
  void cleanup() {
    Uhr::setzen(QDateTime());
    Meldungen::beantworterSetzen({});
  }

  // --- Names -----------------------------------------------------------------

  void deutscheNamen() {
    // Month numbers are 1-based, and any number outside 1..12 yields an empty string.
    QCOMPARE(Monatsnameermitteln(1), QString("Januar"));
    QCOMPARE(Monatsnameermitteln(3), QString("März"));
    QCOMPARE(Monatsnameermitteln(12), QString("Dezember"));
    QCOMPARE(Monatsnameermitteln(0), QString());
    QCOMPARE(Monatsnameermitteln(13), QString());
    QCOMPARE(Monatsnamedatumermitteln(QDate(2024, 3, 7)), QString("März"));

    QString text = "alt";
    // With an invalid month the target text is left as it was, not cleared.
    Monatsnamesetzen(13, text);
    QCOMPARE(text, QString("alt"));
    Monatsnamesetzen(5, text);
    QCOMPARE(text, QString("Mai"));

    // 1 = Sunday, two letters, no dot (QLocale would write "So.").
    const QStringList kurz = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    for (int i = 1; i <= 7; ++i) {
      QString t;
      Wochentagkurznameermitteln(i, t);
      QCOMPARE(t, kurz[i - 1]);
    }
    text = "alt";
    // Indices 0 and 8 both leave the text unchanged.
    Wochentagkurznameermitteln(0, text);
    Wochentagkurznameermitteln(8, text);
    QCOMPARE(text, QString("alt"));

    // 31.03.2024 is a Sunday and 25.03.2024 the Monday before it. An invalid date gives an empty
    // name.
    QCOMPARE(Wochentagkurzname(QDate(2024, 3, 31)), QString("So"));
    QCOMPARE(Wochentagkurzname(QDate(2024, 3, 25)), QString("Mo"));
    QCOMPARE(Wochentagname(QDate(2024, 3, 30)), QString("Samstag"));
    QCOMPARE(Wochentagkurzname(QDate()), QString());
  }

  // Numbering starts at 0 for Monday and ends at 6 for Sunday. Only full German names are
  // accepted, in any letter case; abbreviations and English names give -1.
  void wochentagnummer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("nummer");
    QTest::newRow("montag") << "montag" << 0;
    QTest::newRow("Grossschreibung") << "SONNTAG" << 6;
    QTest::newRow("gemischt") << "Donnerstag" << 3;
    QTest::newRow("Abkuerzung") << "mo" << -1;
    QTest::newRow("leer") << "" << -1;
    QTest::newRow("englisch") << "monday" << -1;
  }
  void wochentagnummer() {
    QFETCH(QString, text);
    QFETCH(int, nummer);
    QCOMPARE(Wochentagnummerermitteln(text), nummer);
  }

  void englischeNamen() {
    const QDate d(2024, 6, 2);  // a Sunday in June
    QCOMPARE(Englischwochentagermitteln(true, d), QString("Sunday"));
    QCOMPARE(Englischwochentagermitteln(false, d), QString("Sun"));
    QCOMPARE(Englischmonatsnameermitteln(true, d), QString("June"));
    // The rows pin the short month form: June stays "June" while September becomes "Sep".
    QCOMPARE(Englischmonatsnameermitteln(false, d), QString("June"));
    QCOMPARE(Englischmonatsnameermitteln(false, QDate(2024, 9, 1)), QString("Sep"));
    QCOMPARE(Englischmonatsnameermitteln(true, QDate(2024, 9, 1)), QString("September"));
  }

  void englischeDatumstexte_data() {
    QTest::addColumn<QDateTime>("zeitpunkt");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("kurz");
    QTest::newRow("normal") << QDateTime(QDate(2024, 3, 7), QTime(9, 5)) << "Thursday, 07. Mar 2024 at 09:05 h"
                            << "07. Mar 2024, 09:05 h";
    // The rows pin how years below 100 print. Year 98 appears as 2098 in the long text but as 98
    // in the short one, while year 99 shows as 99 in both.
    QTest::newRow("Jahr 98") << QDateTime(QDate(98, 7, 1), QTime(14, 0)) << QString("%1, 01. July 2098 at 14:00 h")
                                       .arg(Englischwochentagermitteln(true, QDate(98, 7, 1)))
                             << "01. July 98, 14:00 h";
    QTest::newRow("Jahr 99") << QDateTime(QDate(99, 12, 24), QTime(0, 0)) << QString("%1, 24. Dec 99 at 00:00 h")
                                       .arg(Englischwochentagermitteln(true, QDate(99, 12, 24)))
                             << "24. Dec 99, 00:00 h";
  }
  void englischeDatumstexte() {
    QFETCH(QDateTime, zeitpunkt);
    QFETCH(QString, lang);
    QFETCH(QString, kurz);
    QCOMPARE(Englischlangdatumbilden(zeitpunkt), lang);
    QCOMPARE(Englischkurzdatumbilden(zeitpunkt), kurz);
  }

  // --- Calendar arithmetic ---------------------------------------------------

  void monatstage_data() {
    QTest::addColumn<int>("monat");
    QTest::addColumn<int>("jahr");
    QTest::addColumn<int>("tage");
    // The Gregorian leap rules: 2000 is divisible by 400 and is a leap year, while 2100 is
    // divisible by 100 only and is not.
    QTest::newRow("Feb 2000 (durch 400)") << 2 << 2000 << 29;
    QTest::newRow("Feb 2100 (durch 100)") << 2 << 2100 << 28;
    QTest::newRow("Feb 2024") << 2 << 2024 << 29;
    QTest::newRow("Feb 2023") << 2 << 2023 << 28;
    QTest::newRow("April") << 4 << 2024 << 30;
    QTest::newRow("Dezember") << 12 << 2024 << 31;
    // Months outside 1..12 are expected to give 28 days.
    QTest::newRow("Monat 13") << 13 << 2024 << 28;
    QTest::newRow("Monat 0") << 0 << 2024 << 28;
  }
  void monatstage() {
    QFETCH(int, monat);
    QFETCH(int, jahr);
    QFETCH(int, tage);
    QCOMPARE(Monatstageermitteln(monat, jahr), tage);
  }

  // The year-start and month helpers are checked around the leap day, where February ends on the
  // 29th in 2024 and the 28th in 2023.
  void anfangUndEnde() {
    QCOMPARE(Jahresanfangermitteln(QDate(2024, 8, 15)), QDate(2024, 1, 1));
    QCOMPARE(Monatsanfangermitteln(QDate(2024, 2, 29)), QDate(2024, 2, 1));
    QCOMPARE(Monatsendeermitteln(QDate(2024, 2, 10)), QDate(2024, 2, 29));
    QCOMPARE(Monatsendeermitteln(QDate(2023, 2, 10)), QDate(2023, 2, 28));
    // Sunday, Monday and a week across the turn of the year.
    QCOMPARE(Wochenanfangermitteln(QDate(2024, 3, 31)), QDate(2024, 3, 25));
    QCOMPARE(Wochenendeermitteln(QDate(2024, 3, 31)), QDate(2024, 3, 31));
    QCOMPARE(Wochenanfangermitteln(QDate(2024, 3, 25)), QDate(2024, 3, 25));
    QCOMPARE(Wochenendeermitteln(QDate(2024, 3, 25)), QDate(2024, 3, 31));
    // 1.1.2026 is a Thursday, so its Monday-based week starts on 29.12.2025.
    QCOMPARE(Wochenanfangermitteln(QDate(2026, 1, 1)), QDate(2025, 12, 29));
    QCOMPARE(Wochenendeermitteln(QDate(2025, 12, 31)), QDate(2026, 1, 4));
    // An invalid date yields an invalid month end rather than a made-up one.
    QVERIFY(!Monatsendeermitteln(QDate()).isValid());

    heuteSetzen(QDate(2031, 5, 5));
    // The current year comes from the fixed clock, not the system date.
    QCOMPARE(Aktuellesjahrermitteln(), 2031);
  }

  // These are ISO 8601 weeks: week 1 is the week holding the year's first Thursday, so the week's
  // year can differ from the calendar year.
  void kalenderwoche_data() {
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<int>("woche");
    QTest::addColumn<int>("wochenjahr");
    // 2026: counting Mondays would give 52 here and be one week behind all year.
    QTest::newRow("1.1.2026 Donnerstag") << QDate(2026, 1, 1) << 1 << 2026;
    QTest::newRow("5.1.2026 Montag") << QDate(2026, 1, 5) << 2 << 2026;
    QTest::newRow("31.12.2026 Woche 53") << QDate(2026, 12, 31) << 53 << 2026;
    // 1.1.2027 is a Friday, so it still falls in week 53 of 2026.
    QTest::newRow("1.1.2027 gehoert zu 2026") << QDate(2027, 1, 1) << 53 << 2026;
    QTest::newRow("3.1.2021 Sonntag") << QDate(2021, 1, 3) << 53 << 2020;
    QTest::newRow("1.1.2023 Sonntag") << QDate(2023, 1, 1) << 52 << 2022;
    // 30.12.2024 is a Monday whose week holds Thursday 2.1.2025, so it belongs to week 1 of 2025.
    QTest::newRow("30.12.2024 gehoert zu 2025") << QDate(2024, 12, 30) << 1 << 2025;
    QTest::newRow("1.1.2018 Montag") << QDate(2018, 1, 1) << 1 << 2018;
    QTest::newRow("29.2.2024") << QDate(2024, 2, 29) << 9 << 2024;
  }
  void kalenderwoche() {
    QFETCH(QDate, datum);
    QFETCH(int, woche);
    QFETCH(int, wochenjahr);
    int jahr = 0;
    QCOMPARE(Kalenderwocheermitteln(datum, &jahr), woche);
    QCOMPARE(jahr, wochenjahr);
    // The week year is an optional out-parameter, and leaving it out must not change the week
    // number.
    QCOMPARE(Kalenderwocheermitteln(datum), woche);
  }

  // --- Texts -----------------------------------------------------------------

  void datumleer_data() {
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<bool>("leer");
    // The rows pin which dates count as empty: 30.12.1899, 02.01.1900, anything after 31.12.4000,
    // and an invalid date. 01.01.1900 and 03.01.1900 do not.
    QTest::newRow("30.12.1899") << QDate(1899, 12, 30) << true;
    QTest::newRow("02.01.1900") << QDate(1900, 1, 2) << true;
    QTest::newRow("01.01.1900") << QDate(1900, 1, 1) << false;
    QTest::newRow("03.01.1900") << QDate(1900, 1, 3) << false;
    QTest::newRow("01.01.4001") << QDate(4001, 1, 1) << true;
    QTest::newRow("31.12.4000") << QDate(4000, 12, 31) << false;
    QTest::newRow("ungueltig (NULL)") << QDate() << true;
    QTest::newRow("heute") << QDate(2024, 3, 7) << false;
  }
  void datumleer() {
    QFETCH(QDate, datum);
    QFETCH(bool, leer);
    // The QDate and QDateTime overloads must agree, and the date text is empty exactly when the
    // date counts as empty.
    QCOMPARE(Datumleerpruefen(datum), leer);
    QCOMPARE(Datumleerpruefen(QDateTime(datum, QTime(10, 0))), leer);
    QCOMPARE(Datumstextbilden(datum).isEmpty(), leer);
  }

  void texte() {
    // Pads to the given width but never cuts. The minus sign counts toward the width, so -5 with
    // width 3 gives "-05".
    QCOMPARE(Nullenvoranstellen(5, 2), QString("05"));
    QCOMPARE(Nullenvoranstellen(2024, 2), QString("2024"));
    QCOMPARE(Nullenvoranstellen(7, 0), QString("7"));
    QCOMPARE(Nullenvoranstellen(-5, 3), QString("-05"));

    QCOMPARE(Datumstextbilden(QDate(2024, 3, 7)), QString("07.03.2024"));
    QCOMPARE(Datumstextbilden(QDateTime(QDate(2024, 12, 24), QTime(18, 0))), QString("24.12.2024"));
    QCOMPARE(Datumstextbilden(QDateTime()), QString());

    // The SQL form has no leading zeros, so 7 March 2024 gives "2024-3-7".
    QCOMPARE(SQLDatumbilden(QDate(2024, 3, 7)), QString("2024-3-7"));
    QCOMPARE(SQLDatumbilden(QDate(2024, 12, 24)), QString("2024-12-24"));
    QCOMPARE(SQLDatumbilden(QDate()), QString());

    // Seconds are dropped, and an invalid time gives an empty text.
    QCOMPARE(Uhrzeittextbilden(QTime(9, 5, 59)), QString("09:05"));
    QCOMPARE(Uhrzeittextbilden(QDateTime(QDate(2024, 3, 7), QTime(0, 0))), QString("00:00"));
    QCOMPARE(Uhrzeittextbilden(QTime()), QString());

    QCOMPARE(Datumuhrzeittextbilden(QDateTime(QDate(2024, 3, 7), QTime(9, 5))), QString("07.03.2024, 09:05"));
    // Year 99 prints as 2099 while year 100 prints as 100.
    QCOMPARE(Datumuhrzeittextbilden(QDateTime(QDate(99, 3, 7), QTime(9, 5))), QString("07.03.2099, 09:05"));
    QCOMPARE(Datumuhrzeittextbilden(QDateTime(QDate(100, 3, 7), QTime(9, 5))), QString("07.03.100, 09:05"));
    QCOMPARE(Datumuhrzeittextbilden(QDateTime()), QString());
  }

  void stundenInUhrzeit_data() {
    QTest::addColumn<double>("stunden");
    QTest::addColumn<QTime>("zeit");
    QTest::newRow("1,75") << 1.75 << QTime(1, 45);
    QTest::newRow("halbe Stunde") << 0.5 << QTime(0, 30);
    // As a double, 2.3 lies slightly below 2.3, so the fraction times 60 comes out as 17.9999… and
    // plain truncation would give 17 minutes. The expected value is 18.
    QTest::newRow("2,3 trotz Binaerbruch") << 2.3 << QTime(2, 18);
    // 59.9 minutes must give 59, so whole minutes are truncated and not rounded up.
    QTest::newRow("Minuten abgeschnitten") << 1.0 + 59.9 / 60 << QTime(1, 59);
    QTest::newRow("null") << 0.0 << QTime(0, 0);
    // Negative hours clamp to 00:00, and 24 or more give an invalid time, not a wrap past
    // midnight.
    QTest::newRow("negativ") << -3.0 << QTime(0, 0);
    QTest::newRow("23,99") << 23.99 << QTime(23, 59);
    QTest::newRow("24 ist keine Uhrzeit") << 24.0 << QTime();
    QTest::newRow("30") << 30.0 << QTime();
  }
  void stundenInUhrzeit() {
    QFETCH(double, stunden);
    QFETCH(QTime, zeit);
    QCOMPARE(Stundeninuhrzeitumwandeln(stunden), zeit);
  }

  // Datumtextpruefen changes its argument: a text without a year gets the current year appended,
  // here 2026, even when the date then turns out invalid.
  void datumtextpruefen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("danach");
    QTest::addColumn<bool>("gueltig");
    QTest::addColumn<QDate>("datum");
    QTest::newRow("ohne Jahr") << "24.12" << "24.12.2026" << true << QDate(2026, 12, 24);
    QTest::newRow("vollstaendig") << "07.03.2024" << "07.03.2024" << true << QDate(2024, 3, 7);
    QTest::newRow("einstellig") << "7.3.2024" << "7.3.2024" << true << QDate(2024, 3, 7);
    QTest::newRow("zweistelliges Jahr") << "7.3.24" << "7.3.24" << true << QDate(2024, 3, 7);
    // With today in 2026, "76" is read as 1976 and "75" as 2075.
    QTest::newRow("zweistellig vor 50 Jahren") << "1.1.76" << "1.1.76" << true << QDate(1976, 1, 1);
    QTest::newRow("zweistellig danach") << "1.1.75" << "1.1.75" << true << QDate(2075, 1, 1);
    // The text is completed to 29.02.2026 and then refused, because 2026 is no leap year.
    QTest::newRow("29.2. ohne Schaltjahr") << "29.02" << "29.02.2026" << false << QDate();
    QTest::newRow("29.2.2024") << "29.02.2024" << "29.02.2024" << true << QDate(2024, 2, 29);
    QTest::newRow("31.4.") << "31.04.2024" << "31.04.2024" << false << QDate();
    QTest::newRow("Buchstaben mit Punkt") << "ab.cd" << "ab.cd.2026" << false << QDate();
    QTest::newRow("ohne Punkt") << "24122024" << "24122024" << false << QDate();
    QTest::newRow("leer") << "" << "" << false << QDate();
  }
  void datumtextpruefen() {
    QFETCH(QString, text);
    QFETCH(QString, danach);
    QFETCH(bool, gueltig);
    QFETCH(QDate, datum);
    heuteSetzen(QDate(2026, 6, 15));
    QCOMPARE(Datumtextpruefen(text), gueltig);
    QCOMPARE(text, danach);
    // Datumtextlesen must accept exactly the texts the check accepts and return the same date.
    const auto gelesen = Datumtextlesen(text);
    QCOMPARE(gelesen.has_value(), gueltig);
    if (gelesen)
      QCOMPARE(*gelesen, datum);
  }

  // --- Period presets --------------------------------------------------------

  void zeitraumliste() {
    // The list has 22 entries, and each entry's index equals its enum value. Zeitraumindex returns
    // -1 for any text not in the list.
    const QStringList liste = Zeitraumliste();
    QCOMPARE(liste.size(), 22);
    QCOMPARE(liste.first(), QString("Benutzerdefiniert"));
    QCOMPARE(liste[7], QString("aktuelle Woche"));
    QCOMPARE(liste[9], QString("nächstes Jahr"));
    QCOMPARE(liste[14], QString("zukünftig"));
    QCOMPARE(liste[19], QString("nächsten 3 Tage"));
    QCOMPARE(liste.last(), QString("ist nicht leer"));
    QCOMPARE(Zeitraumindex("ist leer"), int(ZeitraumIstLeer));
    QCOMPARE(Zeitraumindex("gibt es nicht"), -1);

    // The item that is already there must be replaced, not kept in front of the presets.
    QComboBox box;
    box.addItem("alt");
    int signale = 0;
    connect(&box, &QComboBox::currentIndexChanged, this, [&] { ++signale; });
    Zeitraumlistefuellen(&box);
    QCOMPARE(box.count(), 22);
    QCOMPARE(box.itemText(21), QString("ist nicht leer"));
    QCOMPARE(box.maxVisibleItems(), 15);
    QCOMPARE(box.currentIndex(), 7);
    QCOMPARE(box.currentText(), QString("aktuelle Woche"));
    // Filling selects "aktuelle Woche" without emitting currentIndexChanged, so connected handlers
    // do not fire.
    QCOMPARE(signale, 0);
  }

  void zeitraumgrenzen_data() {
    QTest::addColumn<QDate>("heute");
    QTest::addColumn<int>("index");
    QTest::addColumn<QDate>("von");
    QTest::addColumn<QDate>("bis");
    const QDate schalttag(2024, 2, 29);  // Thursday
    QTest::newRow("29.2. Vorjahr") << schalttag << 1 << QDate(2023, 1, 1) << QDate(2023, 12, 31);
    QTest::newRow("29.2. Vormonat") << schalttag << 2 << QDate(2024, 1, 1) << QDate(2024, 1, 31);
    QTest::newRow("29.2. Vorwoche") << schalttag << 3 << QDate(2024, 2, 19) << QDate(2024, 2, 25);
    QTest::newRow("29.2. Vortag") << schalttag << 4 << QDate(2024, 2, 28) << QDate(2024, 2, 28);
    QTest::newRow("29.2. aktuelles Jahr") << schalttag << 5 << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("29.2. aktueller Monat") << schalttag << 6 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("29.2. aktuelle Woche") << schalttag << 7 << QDate(2024, 2, 26) << QDate(2024, 3, 3);
    QTest::newRow("29.2. aktueller Tag") << schalttag << 8 << schalttag << schalttag;
    QTest::newRow("29.2. nächstes Jahr") << schalttag << 9 << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    QTest::newRow("29.2. nächster Monat") << schalttag << 10 << QDate(2024, 3, 1) << QDate(2024, 3, 31);
    QTest::newRow("29.2. nächste Woche") << schalttag << 11 << QDate(2024, 3, 4) << QDate(2024, 3, 10);
    QTest::newRow("29.2. nächster Tag") << schalttag << 12 << QDate(2024, 3, 1) << QDate(2024, 3, 1);
    QTest::newRow("29.2. alle Daten") << schalttag << 13 << QDate(2000, 1, 1) << QDate(2100, 12, 31);
    QTest::newRow("29.2. zukünftig") << schalttag << 14 << schalttag << QDate(2100, 12, 31);
    // Index 15 ends 30 days after today: 29.02.2024 plus 30 days is 30.03.2024.
    QTest::newRow("29.2. vier Wochen (30 Tage)") << schalttag << 15 << schalttag << QDate(2024, 3, 30);
    QTest::newRow("29.2. Jahr bis heute") << schalttag << 16 << QDate(2024, 1, 1) << schalttag;
    QTest::newRow("29.2. 1. Halbjahr") << schalttag << 17 << QDate(2024, 1, 1) << QDate(2024, 6, 30);
    QTest::newRow("29.2. 2. Halbjahr") << schalttag << 18 << QDate(2024, 7, 1) << QDate(2024, 12, 31);
    // "nächsten 3 Tage" runs from today through today plus 3, which is 4 days.
    QTest::newRow("29.2. nächsten 3 Tage") << schalttag << 19 << schalttag << QDate(2024, 3, 3);

    const QDate sonntag(2024, 3, 31);
    QTest::newRow("Sonntag aktuelle Woche") << sonntag << 7 << QDate(2024, 3, 25) << sonntag;
    QTest::newRow("Sonntag Vorwoche") << sonntag << 3 << QDate(2024, 3, 18) << QDate(2024, 3, 24);
    QTest::newRow("Sonntag nächste Woche") << sonntag << 11 << QDate(2024, 4, 1) << QDate(2024, 4, 7);
    // The previous month is taken whole from the 31st, with no day-of-month carried over into the
    // short February.
    QTest::newRow("31.3. Vormonat Februar") << sonntag << 2 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("31.3. nächster Monat April") << sonntag << 10 << QDate(2024, 4, 1) << QDate(2024, 4, 30);
    QTest::newRow("Montag aktuelle Woche") << QDate(2024, 3, 25) << 7 << QDate(2024, 3, 25) << sonntag;
    QTest::newRow("Vormonat Februar ohne Schaltjahr")
        << QDate(2023, 3, 1) << 2 << QDate(2023, 2, 1) << QDate(2023, 2, 28);

    const QDate silvester(2025, 12, 31);  // Wednesday
    QTest::newRow("31.12. nächster Monat") << silvester << 10 << QDate(2026, 1, 1) << QDate(2026, 1, 31);
    QTest::newRow("31.12. nächster Tag") << silvester << 12 << QDate(2026, 1, 1) << QDate(2026, 1, 1);
    QTest::newRow("31.12. aktuelle Woche") << silvester << 7 << QDate(2025, 12, 29) << QDate(2026, 1, 4);
    QTest::newRow("31.12. nächste Woche") << silvester << 11 << QDate(2026, 1, 5) << QDate(2026, 1, 11);
    QTest::newRow("31.12. nächste 3 Tage") << silvester << 19 << silvester << QDate(2026, 1, 3);

    const QDate neujahr(2026, 1, 1);  // Thursday
    QTest::newRow("1.1. Vormonat") << neujahr << 2 << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    QTest::newRow("1.1. Vortag") << neujahr << 4 << QDate(2025, 12, 31) << QDate(2025, 12, 31);
    QTest::newRow("1.1. Vorwoche") << neujahr << 3 << QDate(2025, 12, 22) << QDate(2025, 12, 28);
    // On 1 January, "year to date" is that single day.
    QTest::newRow("1.1. Jahr bis heute") << neujahr << 16 << neujahr << neujahr;
  }
  void zeitraumgrenzen() {
    QFETCH(QDate, heute);
    QFETCH(int, index);
    QFETCH(QDate, von);
    QFETCH(QDate, bis);
    heuteSetzen(heute);
    QDate a, b;
    QVERIFY(Zeitraumgrenzenermitteln(index, a, b));
    QCOMPARE(a, von);
    QCOMPARE(b, bis);
    // The same period chosen by its text.
    QDate c, d;
    // The text overload looks the preset up by name and must give the same bounds as the index.
    QVERIFY(Zeitraumgrenzenermitteln(Zeitraumliste()[index], c, d));
    QCOMPARE(c, von);
    QCOMPARE(d, bis);
  }

  // These indices have no bounds of their own: user-defined, the two empty/non-empty filters, and
  // anything outside the list.
  void zeitraumgrenzenUnveraendert_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("Benutzerdefiniert") << 0;
    QTest::newRow("ist leer") << 20;
    QTest::newRow("ist nicht leer") << 21;
    QTest::newRow("hinter der Liste") << 22;
    QTest::newRow("negativ") << -1;
  }
  void zeitraumgrenzenUnveraendert() {
    QFETCH(int, index);
    heuteSetzen(QDate(2024, 2, 29));
    QDate von(2020, 5, 1), bis(2020, 5, 31);
    // On false the caller's dates stay exactly as passed in.
    QVERIFY(!Zeitraumgrenzenermitteln(index, von, bis));
    QCOMPARE(von, QDate(2020, 5, 1));
    QCOMPARE(bis, QDate(2020, 5, 31));
    QVERIFY(!Zeitraumgrenzenermitteln(QString("unbekannt"), von, bis));
    QCOMPARE(von, QDate(2020, 5, 1));
  }

  // --- Time lists ------------------------------------------------------------

  void uhrzeitliste() {
    // Quarter hours run from the start hour through the end hour inclusive: 7..20 is 14 hours
    // times 4, which gives 56 entries ending at 20:45.
    const QStringList liste = Uhrzeitlisteerstellen(7, 20);
    QCOMPARE(liste.size(), 56);
    QCOMPARE(liste.first(), QString("07:00"));
    QCOMPARE(liste[1], QString("07:15"));
    QCOMPARE(liste.last(), QString("20:45"));
    // Hours from 24 on add nothing; an empty range adds nothing.
    const QStringList spaet = Uhrzeitlisteerstellen(22, 25);
    QCOMPARE(spaet.size(), 8);
    QCOMPARE(spaet.last(), QString("23:45"));
    QVERIFY(Uhrzeitlisteerstellen(10, 9).isEmpty());
    // From -2 to 0 only hour 0 yields entries, so negative hours add nothing.
    QCOMPARE(Uhrzeitlisteerstellen(-2, 0).size(), 4);

    // The hour before the colon is returned, and the given default is used when the text has no
    // readable hour.
    QCOMPARE(Schichtstunde("08:00", 1), 8);
    QCOMPARE(Schichtstunde("18:30", 1), 18);
    QCOMPARE(Schichtstunde("9:00", 1), 9);
    QCOMPARE(Schichtstunde("", 8), 8);
    QCOMPARE(Schichtstunde("ab:00", 18), 18);
  }

  void uhrzeitlistefuellen() {
    QComboBox box;
    int signale = 0;
    connect(&box, &QComboBox::currentTextChanged, this, [&] { ++signale; });

    Uhrzeitlistefuellen(&box, 7, 20, QTime(10, 15));
    QCOMPARE(box.count(), 56);
    // 10:15 sits at index (10 − 7) × 4 + 1 = 13.
    QCOMPARE(box.currentIndex(), 13);
    QCOMPARE(box.currentText(), QString("10:15"));

    // A time between the quarter hours is shown without a selection.
    Uhrzeitlistefuellen(&box, 7, 20, QTime(10, 10));
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.currentText(), QString("10:10"));

    // QTime(0, 0) is treated like no time and leaves the box empty with no selection.
    Uhrzeitlistefuellen(&box, 7, 20, QTime(0, 0));
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.currentText(), QString());
    Uhrzeitlistefuellen(&box, 7, 20, QTime());
    QCOMPARE(box.currentText(), QString());

    // Date-times: the zero point and NULL are empty, midnight of a real day is a time.
    Uhrzeitlistefuellen(&box, 7, 20, QDateTime(QDate(2024, 3, 7), QTime(8, 45)));
    QCOMPARE(box.currentText(), QString("08:45"));
    Uhrzeitlistefuellen(&box, 7, 20, QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    QCOMPARE(box.currentText(), QString("00:00"));
    QCOMPARE(box.currentIndex(), -1);
    Uhrzeitlistefuellen(&box, 7, 20, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    QCOMPARE(box.currentText(), QString());
    Uhrzeitlistefuellen(&box, 7, 20, QDateTime());
    QCOMPARE(box.currentText(), QString());

    // No fill emitted currentTextChanged, so handlers connected to the box stay quiet while it is
    // being filled.
    QCOMPARE(signale, 0);
  }

  void uhrzeitlisteAusKonfiguration() {
    // Konfig is global, so it is saved here and restored at the end.
    const TKonfig gesichert = Konfig;
    Konfig.fuehrungsbeginn = 7;
    Konfig.fuehrungsende = 20;
    Konfig.Schicht1von = "08:00";
    Konfig.Schicht2bis = "18:00";
    QComboBox box;
    Uhrzeitlistefuellen(&box, false, QTime(7, 30));
    QCOMPARE(box.count(), 56);
    QCOMPARE(box.currentText(), QString("07:30"));
    // With shifts, the range is hour 8 from Schicht1von through hour 18 from Schicht2bis, which is
    // 11 × 4 = 44 entries. 17:45 is then (17 − 8) × 4 + 3 = 39.
    Uhrzeitlistefuellen(&box, true, QDateTime(QDate(2024, 3, 7), QTime(17, 45)));
    QCOMPARE(box.count(), 44);
    QCOMPARE(box.itemText(0), QString("08:00"));
    QCOMPARE(box.itemText(43), QString("18:45"));
    QCOMPARE(box.currentIndex(), 39);
    // A shift time that is no time falls back to the default hours.
    Konfig.Schicht1von = "früh";
    Konfig.Schicht2bis = "";
    Uhrzeitlistefuellen(&box, true, QTime());
    // 44 entries again: the same 8 to 18 hours as the valid shift times above.
    QCOMPARE(box.count(), 44);
    Konfig = gesichert;
  }

  void uhrzeitauslesen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("gueltig");
    QTest::addColumn<QTime>("zeit");
    // An empty or blank box reads as midnight and is accepted.
    QTest::newRow("leer ist Mitternacht") << "" << true << QTime(0, 0);
    QTest::newRow("nur Leerzeichen") << "  " << true << QTime(0, 0);
    QTest::newRow("hh:mm") << "10:30" << true << QTime(10, 30);
    QTest::newRow("h:mm") << "9:05" << true << QTime(9, 5);
    QTest::newRow("mit Sekunden") << "09:05:30" << true << QTime(9, 5, 30);
    QTest::newRow("nur Stunde") << "9" << true << QTime(9, 0);
    QTest::newRow("23:59") << "23:59" << true << QTime(23, 59);
    QTest::newRow("25:00") << "25:00" << false << QTime();
    // 24:00 is refused, so the accepted range ends at 23:59.
    QTest::newRow("24:00") << "24:00" << false << QTime();
    QTest::newRow("10:60") << "10:60" << false << QTime();
    QTest::newRow("Buchstaben") << "abc" << false << QTime();
    QTest::newRow("Punkt statt Doppelpunkt") << "9.30" << false << QTime();
    QTest::newRow("negativ") << "-1:00" << false << QTime();
    QTest::newRow("Doppelpunkt am Ende") << "10:" << false << QTime();
  }
  void uhrzeitauslesen() {
    QFETCH(QString, text);
    QFETCH(bool, gueltig);
    QFETCH(QTime, zeit);
    QComboBox box;
    Uhrzeitlistefuellen(&box, 7, 20, QTime());
    box.setEditText(text);
    const QDate tag(2024, 2, 29);
    // The time read is placed on the given day. On failure the result is empty, and the message is
    // shown once.
    const auto ergebnis = Uhrzeitauslesen(&box, tag);
    QCOMPARE(ergebnis.has_value(), gueltig);
    if (gueltig) {
      QCOMPARE(*ergebnis, Wandzeit(tag, zeit));
      QVERIFY(Meldungen::gezeigt().isEmpty());
    } else {
      QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte geben Sie eine gültige Uhrzeit ein!"});
    }
  }

  // A date field and a time box showing a stored date-time give it back as it is while the user
  // changed neither: empty, with seconds, in the hour the clocks skip (Europe/Berlin). A day
  // chosen keeps the stored time of day where that day has it; only a typed text is read and
  // checked, and the box then stands for what it read. A time refused: the message once, the
  // box shows the stored time again.
  void gespeicherteUhrzeit_data() {
    QTest::addColumn<QDateTime>("gespeichert");
    QTest::addColumn<QDate>("tag");         // chosen in the date field; invalid: left as shown
    QTest::addColumn<QString>("getippt");   // null: the box left as shown
    QTest::addColumn<QString>("erwartet");  // "dd.MM.yyyy hh:mm:ss", "" for empty, "abgelehnt"
    const QDateTime sekunden = Wandzeit(QDate(2026, 6, 10), QTime(9, 0, 30));
    const QDateTime uebersprungen = Wandzeit(QDate(2027, 3, 28), QTime(2, 30));
    QTest::newRow("leer") << QDateTime() << QDate() << QString() << "";
    QTest::newRow("Sekunden") << sekunden << QDate() << QString() << "10.06.2026 09:00:30";
    QTest::newRow("übersprungene Stunde") << uebersprungen << QDate() << QString() << "28.03.2027 02:30:00";
    QTest::newRow("anderer Tag") << sekunden << QDate(2026, 6, 11) << QString() << "11.06.2026 09:00:30";
    QTest::newRow("anderer Tag, Uhrzeit leer") << QDateTime() << QDate(2026, 6, 11) << QString() << "11.06.2026 00:00:00";
    QTest::newRow("Tag ohne diese Uhrzeit") << Wandzeit(QDate(2027, 3, 21), QTime(2, 30)) << QDate(2027, 3, 28) << QString()
                                           << "abgelehnt";
    QTest::newRow("getippt") << sekunden << QDate() << "10:15" << "10.06.2026 10:15:00";
    QTest::newRow("getippt geleert") << sekunden << QDate() << "" << "10.06.2026 00:00:00";
    QTest::newRow("getippt in die übersprungene Stunde") << Wandzeit(QDate(2027, 3, 28), QTime(1, 0)) << QDate() << "02:30"
                                                        << "abgelehnt";
    QTest::newRow("getippt, keine Uhrzeit") << sekunden << QDate() << "9.30" << "abgelehnt";
  }
  void gespeicherteUhrzeit() {
    QFETCH(QDateTime, gespeichert);
    QFETCH(QDate, tag);
    QFETCH(QString, getippt);
    QFETCH(QString, erwartet);
    BERLINER_ZEIT();
    heuteSetzen(QDate(2026, 6, 10));
    QDateEdit feld;
    QComboBox box;
    // Without a stored value the date field shows today, the clock date set above.
    Tagzeigen(&feld, gespeichert);
    Uhrzeitlistefuellen(&box, 7, 20, gespeichert);
    // The text is remembered so the refused rows can check that the box was put back to it.
    const QString gezeigt = box.currentText();
    QCOMPARE(feld.date(), gespeichert.isValid() ? gespeichert.date() : QDate(2026, 6, 10));
    if (tag.isValid())
      feld.setDate(tag);
    if (!getippt.isNull())
      box.setEditText(getippt);
    const std::optional<QDateTime> t = Zeitpunktuebernehmen(&feld, &box);
    if (erwartet == "abgelehnt") {
      QVERIFY(!t);
      QCOMPARE(Meldungen::gezeigt(), QStringList{"Bitte geben Sie eine gültige Uhrzeit ein!"});
      QCOMPARE(box.currentText(), gezeigt);
      QCOMPARE(box.count(), 56);
      return;
    }
    QVERIFY(t);
    QCOMPARE(t->isValid() ? t->toString("dd.MM.yyyy hh:mm:ss") : QString(), erwartet);
    // For the rows where nothing was changed, the stored value must come back exactly, including
    // its seconds, the skipped hour, or an invalid value.
    if (erwartet == "10.06.2026 09:00:30" || erwartet == "28.03.2027 02:30:00" || erwartet.isEmpty())
      QCOMPARE(*t, gespeichert);
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    // What was read is what the box stands for now.
    QCOMPARE(Zeitpunktuebernehmen(&feld, &box), t);
    QCOMPARE(Meldungen::gezeigt(), QStringList());
  }

  // The nights the clocks change in Europe/Berlin: 28.03.2027 02:00-02:59 does not exist,
  // 25.10.2026 02:00-02:59 exists twice. A length added and the minutes between two times agree,
  // whatever Qt made of a time shown twice.
  void zeitumstellung_data() {
    QTest::addColumn<QString>("von");  // "dd.MM.yyyy hh:mm"
    QTest::addColumn<double>("stunden");
    QTest::addColumn<QString>("bis");    // von + stunden; empty: von does not exist
    QTest::addColumn<qint64>("minuten");  // from von to bis
    QTest::newRow("gewöhnlicher Tag") << "27.03.2027 10:00" << 1.5 << "27.03.2027 11:30" << qint64(90);
    // A length is the difference on the wall clock, also into the hour the clocks skip.
    QTest::newRow("in die übersprungene Stunde") << "28.03.2027 01:00" << 1.5 << "28.03.2027 02:30" << qint64(90);
    QTest::newRow("vor der übersprungenen Stunde bis danach") << "28.03.2027 01:00" << 3.0 << "28.03.2027 04:00" << qint64(180);
    QTest::newRow("in der übersprungenen Stunde") << "28.03.2027 02:30" << 1.0 << "" << qint64(0);
    QTest::newRow("in der doppelten Stunde") << "25.10.2026 02:30" << 2.0 << "25.10.2026 04:30" << qint64(120);
    QTest::newRow("bis in die doppelte Stunde") << "25.10.2026 00:30" << 2.0 << "25.10.2026 02:30" << qint64(120);
    QTest::newRow("über die doppelte Stunde") << "25.10.2026 01:00" << 3.0 << "25.10.2026 04:00" << qint64(180);
    QTest::newRow("vor der doppelten Stunde bis danach") << "25.10.2026 01:30" << 2.0 << "25.10.2026 03:30" << qint64(120);
    QTest::newRow("über Mitternacht") << "24.10.2026 23:30" << 1.0 << "25.10.2026 00:30" << qint64(60);
  }
  void zeitumstellung() {
    QFETCH(QString, von);
    QFETCH(double, stunden);
    QFETCH(QString, bis);
    QFETCH(qint64, minuten);
    BERLINER_ZEIT();
    const QString format = "dd.MM.yyyy hh:mm";
    const QDateTime v = QDateTime::fromString(von, format);
    // The day and the time are taken apart so the start can also be built through Zeitpunktbilden.
    const QDate tag = QDate::fromString(von.left(10), "dd.MM.yyyy");
    const QTime zeit = QTime::fromString(von.right(5), "hh:mm");
    // Zeitpunktbilden returns nothing for a wall time the clocks skip, which the test expects
    // exactly when no end is given.
    const std::optional<QDateTime> beginn = Zeitpunktbilden(tag, zeit);
    QCOMPARE(beginn.has_value(), !bis.isEmpty());
    if (!beginn)
      return;
    // Either occurrence Qt may have made of the start gives the same end and minutes.
    for (const QDateTime &b : {*beginn, v, QDateTime(tag.addDays(-1), zeit).addDays(1)}) {
      const QDateTime ende = Stundenaddieren(b, stunden);
      QCOMPARE(ende.toString(format), bis);
      QCOMPARE(Dauerminuten(b, ende), minuten);
      // An end built afresh from the expected text must give the same minutes as the computed end.
      QCOMPARE(Dauerminuten(b, Wandzeit(QDate::fromString(bis.left(10), "dd.MM.yyyy"), QTime::fromString(bis.right(5), "hh:mm"))),
               minuten);
      // Swapping start and end negates the minutes.
      QCOMPARE(Dauerminuten(ende, b), -minuten);
    }
  }
};

QTEST_MAIN(TestDatumundZeit)
#include "tst_datumundzeit.moc"
