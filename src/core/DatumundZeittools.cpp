#include "core/DatumundZeittools.h"

#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPoint>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char *const g_monate[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
// Indexed by Qt's day of week 1 = Monday .. 7 = Sunday.
const char *const g_wochentage[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                    "Freitag", "Samstag", "Sonntag"};
// Indexed by the old weekday number 1 = Sunday .. 7 = Saturday.
const char *const g_wochentagekurz[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char *const g_englischTage[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                      "Friday", "Saturday", "Sunday"};
const char *const g_englischMonate[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
const char *const g_englischMonateKurz[] = {"Jan",  "Feb", "Mar", "Apr", "May", "June",
                                            "July", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char *const g_zeitraeume[] = {"Benutzerdefiniert",
                                    "Vorjahr",
                                    "Vormonat",
                                    "Vorwoche",
                                    "Vortag",
                                    "aktuelles Jahr",
                                    "aktueller Monat",
                                    "aktuelle Woche",
                                    "aktueller Tag",
                                    "nächstes Jahr",
                                    "nächster Monat",
                                    "nächste Woche",
                                    "nächster Tag",
                                    "alle Daten",
                                    "zukünftig",
                                    "nächste vier Wochen",
                                    "Jahr bis heute",
                                    "1. Halbjahr",
                                    "2. Halbjahr",
                                    "nächsten 3 Tage",
                                    "ist leer",
                                    "ist nicht leer"};

QString zweistellig(int zahl) { return Nullenvoranstellen(zahl, 2); }

// The old zero point of date-time values: everything at or before it counts as "no time".
const QDateTime &nullpunkt() {
  static const QDateTime n = Wandzeit(QDate(1899, 12, 30), QTime(0, 0));
  return n;
}

}  // namespace

// --- Names -------------------------------------------------------------------

QString Monatsnameermitteln(int monat) {
  if (monat < 1 || monat > 12)
    return {};
  return QString::fromUtf8(g_monate[monat - 1]);
}

void Monatsnamesetzen(int monat, QString &text) {
  if (monat >= 1 && monat <= 12)
    text = Monatsnameermitteln(monat);
}

QString Monatsnamedatumermitteln(const QDate &datum) {
  return datum.isValid() ? Monatsnameermitteln(datum.month()) : QString();
}

void Wochentagkurznameermitteln(int wochentagnummer, QString &text) {
  if (wochentagnummer >= 1 && wochentagnummer <= 7)
    text = QString::fromLatin1(g_wochentagekurz[wochentagnummer - 1]);
}

QString Wochentagkurzname(const QDate &datum) {
  if (!datum.isValid())
    return {};
  QString text;
  Wochentagkurznameermitteln(datum.dayOfWeek() % 7 + 1, text);  // Qt: 7 = Sunday
  return text;
}

QString Wochentagname(const QDate &datum) {
  return datum.isValid() ? QString::fromLatin1(g_wochentage[datum.dayOfWeek() - 1]) : QString();
}

int Wochentagnummerermitteln(const QString &text) {
  for (int i = 0; i < 7; ++i)
    if (text.compare(QLatin1String(g_wochentage[i]), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString Englischwochentagermitteln(bool lang, const QDate &datum) {
  if (!datum.isValid())
    return {};
  const QString name = QString::fromLatin1(g_englischTage[datum.dayOfWeek() - 1]);
  return lang ? name : name.left(3);
}

QString Englischmonatsnameermitteln(bool lang, const QDate &datum) {
  if (!datum.isValid())
    return {};
  const int i = datum.month() - 1;
  return QString::fromLatin1(lang ? g_englischMonate[i] : g_englischMonateKurz[i]);
}

QString Englischlangdatumbilden(const QDateTime &zeitpunkt) {
  if (!zeitpunkt.isValid())
    return {};
  const QDate d = zeitpunkt.date();
  const QTime t = zeitpunkt.time();
  const int jahr = d.year() < 99 ? d.year() + 2000 : d.year();
  return Englischwochentagermitteln(true, d) + ", " + zweistellig(d.day()) + ". " +
         Englischmonatsnameermitteln(false, d) + " " + QString::number(jahr) + " at " +
         zweistellig(t.hour()) + ":" + zweistellig(t.minute()) + " h";
}

QString Englischkurzdatumbilden(const QDateTime &zeitpunkt) {
  if (!zeitpunkt.isValid())
    return {};
  const QDate d = zeitpunkt.date();
  const QTime t = zeitpunkt.time();
  return zweistellig(d.day()) + ". " + Englischmonatsnameermitteln(false, d) + " " +
         QString::number(d.year()) + ", " + zweistellig(t.hour()) + ":" + zweistellig(t.minute()) + " h";
}

// --- Calendar arithmetic -----------------------------------------------------

int Aktuellesjahrermitteln() { return Uhr::heute().year(); }

QDate Jahresanfangermitteln(const QDate &datum) {
  return datum.isValid() ? QDate(datum.year(), 1, 1) : QDate();
}

QDate Monatsanfangermitteln(const QDate &datum) {
  return datum.isValid() ? QDate(datum.year(), datum.month(), 1) : QDate();
}

QDate Monatsendeermitteln(const QDate &datum) {
  if (!datum.isValid())
    return {};
  return QDate(datum.year(), datum.month(), Monatstageermitteln(datum.month(), datum.year()));
}

int Monatstageermitteln(int monat, int jahr) {
  switch (monat) {
  case 1: case 3: case 5: case 7: case 8: case 10: case 12:
    return 31;
  case 4: case 6: case 9: case 11:
    return 30;
  case 2:
    return QDate::isLeapYear(jahr) ? 29 : 28;
  default:
    return 28;
  }
}

QDate Wochenanfangermitteln(const QDate &datum) {
  return datum.isValid() ? datum.addDays(1 - datum.dayOfWeek()) : QDate();
}

QDate Wochenendeermitteln(const QDate &datum) {
  return datum.isValid() ? datum.addDays(7 - datum.dayOfWeek()) : QDate();
}

int Kalenderwocheermitteln(const QDate &datum, int *jahr) {
  // ISO 8601: counting the Mondays since 1 January puts whole years (2026) one week off.
  return datum.weekNumber(jahr);
}

// --- Texts -------------------------------------------------------------------

QString Nullenvoranstellen(int zahl, int breite) {
  // Qt pads after the sign: (-5, 3) gives "-05".
  return QStringLiteral("%1").arg(zahl, breite, 10, QLatin1Char('0'));
}

bool Datumleerpruefen(const QDate &datum) {
  if (!datum.isValid())
    return true;
  return datum == QDate(1899, 12, 30) || datum == QDate(1900, 1, 2) || datum.year() > 4000;
}

bool Datumleerpruefen(const QDateTime &zeitpunkt) {
  return !zeitpunkt.isValid() || Datumleerpruefen(zeitpunkt.date());
}

QString Datumstextbilden(const QDate &datum) {
  if (Datumleerpruefen(datum))
    return {};
  return zweistellig(datum.day()) + "." + zweistellig(datum.month()) + "." + zweistellig(datum.year());
}

QString Datumstextbilden(const QDateTime &zeitpunkt) {
  return zeitpunkt.isValid() ? Datumstextbilden(zeitpunkt.date()) : QString();
}

QString SQLDatumbilden(const QDate &datum) {
  if (!datum.isValid())
    return {};
  return QStringLiteral("%1-%2-%3").arg(datum.year()).arg(datum.month()).arg(datum.day());
}

QString Uhrzeittextbilden(const QTime &zeit) {
  return zeit.isValid() ? zweistellig(zeit.hour()) + ":" + zweistellig(zeit.minute()) : QString();
}

QString Uhrzeittextbilden(const QDateTime &zeitpunkt) {
  return zeitpunkt.isValid() ? Uhrzeittextbilden(zeitpunkt.time()) : QString();
}

QString Datumuhrzeittextbilden(const QDateTime &zeitpunkt) {
  if (!zeitpunkt.isValid())
    return {};
  const QDate d = zeitpunkt.date();
  const int jahr = d.year() < 100 ? d.year() + 2000 : d.year();
  return zweistellig(d.day()) + "." + zweistellig(d.month()) + "." + QString::number(jahr) + ", " +
         Uhrzeittextbilden(zeitpunkt.time());
}

QTime Stundeninuhrzeitumwandeln(double stunden) {
  if (!(stunden > 0))
    return QTime(0, 0);
  if (stunden >= 24)
    return QTime();
  const int h = static_cast<int>(std::floor(stunden));
  // The small allowance keeps 2.3 hours at 02:18 despite binary fractions.
  const int m = static_cast<int>(std::floor((stunden - h) * 60 + 1e-9));
  return QTime(h, qMin(m, 59));
}

QDateTime Stundenaddieren(const QDateTime &von, double stunden) {
  const QTime dauer = Stundeninuhrzeitumwandeln(stunden);
  const qint64 sekunden = dauer.isValid() ? dauer.hour() * 3600 + dauer.minute() * 60 : qint64(stunden * 60) * 60;
  return Wandzeit(von).addSecs(sekunden);
}

bool Datumtextpruefen(QString &text) {
  Datumtextjahrergaenzen(text);
  return Datumtextlesen(text).has_value();
}

// --- Period presets ----------------------------------------------------------

QStringList Zeitraumliste() {
  QStringList liste;
  for (const char *name : g_zeitraeume)
    liste << QString::fromUtf8(name);
  return liste;
}

int Zeitraumindex(const QString &name) { return Zeitraumliste().indexOf(name); }

void Zeitraumlistefuellen(QComboBox *box) {
  if (!box)
    return;
  // Filling is no choice of the user: no change signals.
  const QSignalBlocker sperre(box);
  box->clear();
  box->addItems(Zeitraumliste());
  box->setMaxVisibleItems(15);
  box->setCurrentIndex(ZeitraumAktuelleWoche);
}

bool Zeitraumgrenzenermitteln(int index, QDate &von, QDate &bis) {
  const QDate heute = Uhr::heute();
  const int jahr = heute.year();
  auto setzen = [&](const QDate &a, const QDate &b) {
    von = a;
    bis = b;
    return true;
  };
  switch (index) {
  case ZeitraumVorjahr:
    return setzen(QDate(jahr - 1, 1, 1), QDate(jahr - 1, 12, 31));
  case ZeitraumVormonat: {
    const QDate m = Monatsanfangermitteln(heute).addMonths(-1);
    return setzen(m, Monatsendeermitteln(m));
  }
  case ZeitraumVorwoche:
    return setzen(Wochenanfangermitteln(heute.addDays(-7)), Wochenendeermitteln(heute.addDays(-7)));
  case ZeitraumVortag:
    return setzen(heute.addDays(-1), heute.addDays(-1));
  case ZeitraumAktuellesJahr:
    return setzen(QDate(jahr, 1, 1), QDate(jahr, 12, 31));
  case ZeitraumAktuellerMonat:
    return setzen(Monatsanfangermitteln(heute), Monatsendeermitteln(heute));
  case ZeitraumAktuelleWoche:
    return setzen(Wochenanfangermitteln(heute), Wochenendeermitteln(heute));
  case ZeitraumAktuellerTag:
    return setzen(heute, heute);
  case ZeitraumNaechstesJahr:
    return setzen(QDate(jahr + 1, 1, 1), QDate(jahr + 1, 12, 31));
  case ZeitraumNaechsterMonat: {
    const QDate m = Monatsanfangermitteln(heute).addMonths(1);
    return setzen(m, Monatsendeermitteln(m));
  }
  case ZeitraumNaechsteWoche:
    return setzen(Wochenanfangermitteln(heute.addDays(7)), Wochenendeermitteln(heute.addDays(7)));
  case ZeitraumNaechsterTag:
    return setzen(heute.addDays(1), heute.addDays(1));
  case ZeitraumAlleDaten:
    return setzen(QDate(2000, 1, 1), QDate(2100, 12, 31));
  case ZeitraumZukuenftig:
    return setzen(heute, QDate(2100, 12, 31));
  case ZeitraumNaechsteVierWochen:
    return setzen(heute, heute.addDays(30));
  case ZeitraumJahrBisHeute:
    return setzen(QDate(jahr, 1, 1), heute);
  case ZeitraumErstesHalbjahr:
    return setzen(QDate(jahr, 1, 1), QDate(jahr, 6, 30));
  case ZeitraumZweitesHalbjahr:
    return setzen(QDate(jahr, 7, 1), QDate(jahr, 12, 31));
  case ZeitraumNaechsteDreiTage:
    return setzen(heute, heute.addDays(3));
  default:  // "Benutzerdefiniert", "ist leer", "ist nicht leer" and unknown indices
    return false;
  }
}

bool Zeitraumgrenzenermitteln(const QString &name, QDate &von, QDate &bis) {
  return Zeitraumgrenzenermitteln(Zeitraumindex(name), von, bis);
}

// --- Time lists --------------------------------------------------------------

QStringList Uhrzeitlisteerstellen(int vonStunde, int bisStunde) {
  QStringList liste;
  for (int h = qMax(vonStunde, 0); h <= qMin(bisStunde, 23); ++h)
    for (int m = 0; m < 60; m += 15)
      liste << zweistellig(h) + ":" + zweistellig(m);
  return liste;
}

int Schichtstunde(const QString &text, int vorgabe) {
  static const QRegularExpression muster(QStringLiteral("^\\s*(\\d{1,2})"));
  const auto treffer = muster.match(text);
  return treffer.hasMatch() ? treffer.captured(1).toInt() : vorgabe;
}

namespace {
// What a filled time box keeps: the text it showed, the time it was given (a QTime or a
// QDateTime, empty ones too) and the hours of its list.
const char *const kUhrzeittext = "velmorUhrzeittext";
const char *const kUhrzeitwert = "velmorUhrzeitwert";
const char *const kUhrzeitstunden = "velmorUhrzeitstunden";
// The day a date field beside a time box showed (Tagzeigen).
const char *const kTag = "velmorTag";

// From now on the box stands for the value while it shows the text it shows now.
void uhrzeitMerken(QComboBox *box, const QVariant &wert) {
  box->setProperty(kUhrzeittext, box->currentText());
  box->setProperty(kUhrzeitwert, wert);
}

// Shows the text and selects its entry when the list has one; an empty text selects nothing.
void uhrzeitlisteZeigen(QComboBox *box, int vonStunde, int bisStunde, const QString &text, const QVariant &wert) {
  if (!box)
    return;
  const QSignalBlocker sperre(box);
  box->setEditable(true);
  // Typed, judged and taken whole by what is typed, as a date field is.
  Zeitboxeinrichten(box);
  box->clear();
  box->addItems(Uhrzeitlisteerstellen(vonStunde, bisStunde));
  const int index = text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly);
  box->setCurrentIndex(index);
  if (index < 0)
    box->setEditText(text);
  box->setProperty(kUhrzeitstunden, QPoint(vonStunde, bisStunde));
  uhrzeitMerken(box, wert);
}
}  // namespace

void Uhrzeitlistefuellen(QComboBox *box, int vonStunde, int bisStunde, const QTime &zeit) {
  // 00:00 is the old time value 0, which stands for "no time".
  const bool leer = !zeit.isValid() || zeit == QTime(0, 0);
  uhrzeitlisteZeigen(box, vonStunde, bisStunde, leer ? QString() : Uhrzeittextbilden(zeit), zeit);
}

void Uhrzeitlistefuellen(QComboBox *box, int vonStunde, int bisStunde, const QDateTime &zeit) {
  // Midnight of a real day is a time; only the zero point and before is "no time".
  const bool leer = !zeit.isValid() || zeit <= nullpunkt();
  uhrzeitlisteZeigen(box, vonStunde, bisStunde, leer ? QString() : Uhrzeittextbilden(zeit.time()), zeit);
}

namespace {
void stundenbereich(bool schicht, int &von, int &bis) {
  if (schicht) {
    von = Schichtstunde(Konfig.Schicht1von, 8);
    bis = Schichtstunde(Konfig.Schicht2bis, 18);
  } else {
    von = Konfig.fuehrungsbeginn;
    bis = Konfig.fuehrungsende;
  }
}
}  // namespace

void Uhrzeitlistefuellen(QComboBox *box, bool schicht, const QTime &zeit) {
  int von = 0, bis = 0;
  stundenbereich(schicht, von, bis);
  Uhrzeitlistefuellen(box, von, bis, zeit);
}

void Uhrzeitlistefuellen(QComboBox *box, bool schicht, const QDateTime &zeit) {
  int von = 0, bis = 0;
  stundenbereich(schicht, von, bis);
  Uhrzeitlistefuellen(box, von, bis, zeit);
}

bool Uhrzeitunveraendert(const QComboBox *box) {
  if (!box)
    return false;
  const QVariant text = box->property(kUhrzeittext);
  return text.isValid() && box->currentText() == text.toString();
}

qint64 Dauerminuten(const QDateTime &von, const QDateTime &bis) {
  const QDateTime a = Wandzeit(von), b = Wandzeit(bis);
  if (!a.isValid() || !b.isValid())
    return 0;
  return a.secsTo(b) / 60;
}

std::optional<QDateTime> Zeitpunktbilden(const QDate &tag, const QTime &zeit) {
  if (!Uhrzeitvorhanden(tag, zeit))
    return std::nullopt;
  return Wandzeit(tag, zeit);
}

std::optional<QDateTime> Tageverschieben(const QDateTime &zeitpunkt, qint64 tage) {
  return Zeitpunktbilden(zeitpunkt.date().addDays(tage), zeitpunkt.time());
}

namespace {
const QString kKeineUhrzeit = QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein!");

// The box's time on that day, without a word; nullopt for a text that is no time there.
std::optional<QDateTime> uhrzeitLesen(const QComboBox *box, const QDate &datum) {
  const QString text = box ? box->currentText() : QString();
  if (text.trimmed().isEmpty())
    return Wandzeit(datum, QTime(0, 0));
  if (const auto zeit = Uhrzeittextlesen(text))
    return Zeitpunktbilden(datum, *zeit);
  return std::nullopt;
}

// The time an unchanged box was filled with, on that day: on its own day (or with no day given)
// as it is, on another the same time of day where it exists there. A weekly time has no day of
// its own; an empty one stays empty.
std::optional<QDateTime> uhrzeitGemerkt(const QComboBox *box, const QDate &datum) {
  const QVariant wert = box->property(kUhrzeitwert);
  if (wert.typeId() == QMetaType::QTime) {
    const QTime zeit = wert.toTime();
    return zeit.isValid() ? Wandzeit(datum, zeit) : QDateTime();
  }
  const QDateTime zeitpunkt = wert.toDateTime();
  if (!zeitpunkt.isValid() || box->property(kUhrzeittext).toString().isEmpty() || !datum.isValid() ||
      zeitpunkt.date() == datum)
    return zeitpunkt;
  return Zeitpunktbilden(datum, zeitpunkt.time());
}

void uhrzeitAblehnen(QComboBox *box) {
  // What the user did that asked for the time stops with the message.
  Eingabeabgelehnt(box);
  Meldungen::hinweis(kKeineUhrzeit, box);
  if (box)
    box->setFocus();
}

}  // namespace

std::optional<QDateTime> Uhrzeitauslesen(QComboBox *box, const QDate &datum) {
  const std::optional<QDateTime> zeitpunkt = uhrzeitLesen(box, datum);
  if (!zeitpunkt)
    uhrzeitAblehnen(box);
  return zeitpunkt;
}

std::optional<QDateTime> Uhrzeituebernehmen(QComboBox *box, const QDate &datum) {
  // The stored time while the box shows it, else the text read.
  const bool unveraendert = Uhrzeitunveraendert(box);
  const std::optional<QDateTime> zeitpunkt = unveraendert ? uhrzeitGemerkt(box, datum) : uhrzeitLesen(box, datum);
  if (zeitpunkt) {
    if (box && !unveraendert && box->property(kUhrzeittext).isValid())
      uhrzeitMerken(box, *zeitpunkt);
    return zeitpunkt;
  }
  if (box && box->property(kUhrzeittext).isValid()) {
    // The box shows the stored time again, in its list, before the message takes the focus from
    // it: its own take-over on leaving finds nothing more to refuse. A box the program did not
    // fill keeps the text.
    const QVariant wert = box->property(kUhrzeitwert);
    const QPoint stunden = box->property(kUhrzeitstunden).toPoint();
    if (wert.typeId() == QMetaType::QTime)
      Uhrzeitlistefuellen(box, stunden.x(), stunden.y(), wert.toTime());
    else
      Uhrzeitlistefuellen(box, stunden.x(), stunden.y(), wert.toDateTime());
  }
  uhrzeitAblehnen(box);
  return std::nullopt;
}

std::optional<QDateTime> Pflichtuhrzeitauslesen(QComboBox *box, const QDate &datum) {
  if (box && !box->currentText().trimmed().isEmpty())
    return Uhrzeitauslesen(box, datum);
  uhrzeitAblehnen(box);
  return std::nullopt;
}

void Tagzeigen(QDateEdit *feld, const QDateTime &zeitpunkt, const QDateTime &beginn) {
  if (!feld)
    return;
  const QDate tag = !Datumleerpruefen(zeitpunkt) ? zeitpunkt.date() : !Datumleerpruefen(beginn) ? beginn.date() : Uhr::heute();
  feld->setDate(tag);
  feld->setProperty(kTag, feld->date());
}

std::optional<QDateTime> Zeitpunktuebernehmen(const QDateEdit *feld, QComboBox *box) {
  const QDate tag = feld ? feld->date() : QDate();
  const QVariant gezeigt = feld ? feld->property(kTag) : QVariant();
  if (gezeigt.isValid() && Uhrzeitunveraendert(box)) {
    // The day as shown stands for the stored one, whatever its day (an empty value has none).
    if (gezeigt.toDate() == tag)
      return Uhrzeituebernehmen(box, QDate());
    // A day chosen beside a box left empty: that day at midnight, as an empty box reads.
    if (box->currentText().trimmed().isEmpty())
      return Wandzeit(tag, QTime(0, 0));
  }
  return Uhrzeituebernehmen(box, tag);
}
