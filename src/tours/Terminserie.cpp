/*
 * Builds date series for tours, room bookings and guide presence. The user picks a period and a
 * pattern, and the list of resulting dates is recomputed on each change; "&Eintragen" then checks
 * the start and end times against every date. serieAnzeigen and serieUebernehmen move the pattern
 * between the controls and a tour row, and m_fuellen suppresses the per-control recomputing while
 * a row is loaded. Fuehrungszeitensetzen must come before showing when a tour's own times are to
 * stand for the series. After acceptance the caller reads zeiten, tage(), beginn(), ende() or
 * Termine().
 */
#include "Terminserie.h"
#include "core/Fuehrungsabfragen.h"

#include "Serientermine.h"
#include "core/DatumundZeittools.h"
#include "platform/Datensatz.h"
#include "platform/Meldungen.h"
#include "platform/RadioGroup.h"
#include "platform/Uhr.h"
#include "platform/Zahlfeld.h"
#include "platform/Datumseingabe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Row columns for the weekday boxes, in the order of Tage with Monday first, so index i of both
// names the same day.
const char *const kWochentagspalten[] = {"smo", "sdi", "smi", "sdo", "sfr", "ssa", "sso"};
// Row columns for SpinEdit1, SpinEdit2 and SpinEdit3, in that order.
const char *const kZaehlerspalten[] = {"spin1", "spin2", "spin3"};

// Editable time box. NoInsert keeps typed text out of the item list, so the list stays the
// program's time list.
QComboBox *zeitbox(const QString &name, QWidget *eltern) {
  auto *box = new QComboBox(eltern);
  box->setObjectName(name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumContentsLength(6);
  return box;
}

// Date field shown as dd.MM.yyyy with a calendar popup, never before 1 January 1900, starting at
// today.
QDateEdit *datumsfeld(const QString &name, QWidget *eltern) {
  auto *feld = new TDatumseingabe(eltern);
  feld->setObjectName(name);
  feld->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  feld->setCalendarPopup(true);
  feld->setMinimumDate(QDate(1900, 1, 1));
  feld->setDate(Uhr::heute());
  return feld;
}

// Counter starting at 1, a value inside each range used here (1..100, 1..31, 1..12).
QSpinBox *zaehler(const QString &name, int von, int bis, QWidget *eltern) {
  auto *spin = new TGanzzahlfeld(eltern);
  spin->setObjectName(name);
  spin->setRange(von, bis);
  spin->setValue(1);
  return spin;
}

} // namespace

TTerminserie::TTerminserie(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Terminserie"));
  setWindowTitle(QStringLiteral("Serie"));

  // Times and period.
  beginnzeitbox = zeitbox(QStringLiteral("beginnzeitbox"), this);
  endezeitbox = zeitbox(QStringLiteral("endezeitbox"), this);
  Dateedit1 = datumsfeld(QStringLiteral("Dateedit1"), this);
  Dateedit2 = datumsfeld(QStringLiteral("Dateedit2"), this);
  auto *zeitgruppe = new QGroupBox(QStringLiteral("Zeit"), this);
  auto *zeitlayout = new QFormLayout(zeitgruppe);
  zeitlayout->addRow(QStringLiteral("Beginn:"), beginnzeitbox);
  zeitlayout->addRow(QStringLiteral("Ende:"), endezeitbox);
  auto *zeitraumgruppe = new QGroupBox(QStringLiteral("Zeitraum"), this);
  auto *zeitraumlayout = new QFormLayout(zeitraumgruppe);
  zeitraumlayout->addRow(QStringLiteral("ab dem:"), Dateedit1);
  zeitraumlayout->addRow(QStringLiteral("bis zum:"), Dateedit2);

  // Pattern.
  RadioGroup1 = new TRadioGroup(QStringLiteral("Muster"), this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setItems({QStringLiteral("täglich"), QStringLiteral("wöchentlich"), QStringLiteral("monatlich"), QStringLiteral("jährlich")});
  RadioGroup1->setItemIndex(0);

  auto *mustergruppe = new QGroupBox(QStringLiteral("Wiederholung"), this);
  JedenLabel = new QLabel(QStringLiteral("Jeden / Alle "), mustergruppe);
  JedenLabel->setObjectName(QStringLiteral("JedenLabel"));
  SpinEdit1 = zaehler(QStringLiteral("SpinEdit1"), 1, 100, mustergruppe);
  EinheitLabel = new QLabel(QStringLiteral("Tag(e)"), mustergruppe);
  EinheitLabel->setObjectName(QStringLiteral("EinheitLabel"));
  AmLabel = new QLabel(QStringLiteral("am"), mustergruppe);
  AmLabel->setObjectName(QStringLiteral("AmLabel"));
  SpinEdit2 = zaehler(QStringLiteral("SpinEdit2"), 1, 31, mustergruppe);
  SpinEdit3 = zaehler(QStringLiteral("SpinEdit3"), 1, 12, mustergruppe);
  TagLabel = new QLabel(QStringLiteral(". Tag"), mustergruppe);
  TagLabel->setObjectName(QStringLiteral("TagLabel"));
  auto *musterzeile = new QHBoxLayout;
  for (QWidget *w : std::initializer_list<QWidget *>{JedenLabel, SpinEdit1, EinheitLabel, AmLabel, SpinEdit2, SpinEdit3, TagLabel})
    musterzeile->addWidget(w);
  musterzeile->addStretch();

  TagCheckGroup = new QGroupBox(mustergruppe);
  TagCheckGroup->setObjectName(QStringLiteral("TagCheckGroup"));
  auto *tagelayout = new QGridLayout(TagCheckGroup);
  const QStringList tagnamen = {QStringLiteral("Montag"),  QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
                                QStringLiteral("Freitag"), QStringLiteral("Samstag"),  QStringLiteral("Sonntag")};
  for (int i = 0; i < tagnamen.size(); ++i) {
    auto *box = new QCheckBox(tagnamen[i], TagCheckGroup);
    box->setObjectName(QStringLiteral("Tag%1").arg(i));
    // i % 4 and i / 4 put Monday to Thursday in the first column and Friday to Sunday in the
    // second.
    tagelayout->addWidget(box, i % 4, i / 4);
    Tage << box;
  }
  auto *musterlayout = new QVBoxLayout(mustergruppe);
  musterlayout->addLayout(musterzeile);
  musterlayout->addWidget(TagCheckGroup);
  musterlayout->addStretch();

  // Result.
  auto *termingruppe = new QGroupBox(QStringLiteral("resultierende Termine"), this);
  ListBox1 = new QListWidget(termingruppe);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  auto *terminlayout = new QVBoxLayout(termingruppe);
  terminlayout->addWidget(ListBox1);

  EintragenButton = new QPushButton(QStringLiteral("&Eintragen"), this);
  EintragenButton->setObjectName(QStringLiteral("EintragenButton"));
  AbbrechenButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  AbbrechenButton->setObjectName(QStringLiteral("AbbrechenButton"));
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(EintragenButton);
  knoepfe->addWidget(AbbrechenButton);

  auto *links = new QVBoxLayout;
  auto *oben = new QHBoxLayout;
  oben->addWidget(zeitgruppe);
  oben->addWidget(zeitraumgruppe);
  links->addLayout(oben);
  auto *mitte = new QHBoxLayout;
  mitte->addWidget(RadioGroup1);
  mitte->addWidget(mustergruppe, 1);
  links->addLayout(mitte);
  auto *inhalt = new QHBoxLayout;
  inhalt->addLayout(links, 1);
  inhalt->addWidget(termingruppe);
  auto *haupt = new QVBoxLayout(this);
  haupt->addLayout(inhalt);
  haupt->addLayout(knoepfe);

  // Called before the signals are connected, so the controls match the initial daily pattern
  // without computing dates yet.
  Musteranzeigen();

  // Recomputes on each control change, except while serieAnzeigen sets several controls; it
  // recomputes once at its end.
  auto neu = [this] {
    if (!m_fuellen)
      Termineberechnen();
  };
  connect(RadioGroup1, &TRadioGroup::itemIndexGeaendert, this, [this, neu] {
    Musteranzeigen();
    neu();
  });
  for (QSpinBox *s : {SpinEdit1, SpinEdit2, SpinEdit3})
    connect(s, &QSpinBox::valueChanged, this, neu);
  for (QCheckBox *b : Tage)
    connect(b, &QCheckBox::toggled, this, neu);
  for (QDateEdit *d : {Dateedit1, Dateedit2})
    connect(d, &QDateEdit::dateChanged, this, neu);
  // Giving up asks nothing about a date half typed.
  Verwerfendmarkieren(this);
  Verwerfendmarkieren(AbbrechenButton);
  connect(EintragenButton, &QPushButton::clicked, this, &TTerminserie::EintragenButtonClick);
  connect(AbbrechenButton, &QPushButton::clicked, this, &TTerminserie::AbbrechenButtonClick);
}

void TTerminserie::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  Musteranzeigen();
  Termineberechnen();
}

// Pattern index 0 is daily, 1 weekly, 2 monthly and 3 yearly; an index below 0 hides the counter
// row entirely. The day counter shows for monthly and yearly, the month counter only for yearly,
// and the weekday boxes only for weekly. Yearly, for example, reads "Jeden / Alle 1 Jahre am 15 3
// Tag, Monat".
void TTerminserie::Musteranzeigen() {
  const int muster = RadioGroup1->ItemIndex();
  static const char *const einheiten[] = {"Tag(e)", "Woche(n) am", "Monats", "Jahre"};
  if (muster >= 0 && muster < 4)
    EinheitLabel->setText(QString::fromUtf8(einheiten[muster]));
  JedenLabel->setVisible(muster >= 0);
  SpinEdit1->setVisible(muster >= 0);
  EinheitLabel->setVisible(muster >= 0);
  AmLabel->setVisible(muster >= 2);
  SpinEdit2->setVisible(muster >= 2);
  SpinEdit3->setVisible(muster == 3);
  TagLabel->setVisible(muster >= 2);
  TagLabel->setText(muster == 3 ? QStringLiteral("Tag, Monat") : QStringLiteral(". Tag"));
  TagCheckGroup->setVisible(muster == 1);
}

// Any recompute marks the dialog as not accepted again. Serientermineberechnen rebuilds the list
// from scratch from the period, pattern, counters and the seven weekday boxes, and zeiten holds
// the same texts the list shows.
void TTerminserie::Termineberechnen() {
  abbruch = true;
  ListBox1->clear();
  zeiten.clear();
  std::array<bool, 7> wochentage{};
  for (int i = 0; i < 7; ++i)
    wochentage[i] = Tage[i]->isChecked();
  const QList<QDate> termine = Serientermineberechnen(Dateedit1->date(), Dateedit2->date(), RadioGroup1->ItemIndex(), SpinEdit1->value(),
                                                      SpinEdit2->value(), SpinEdit3->value(), wochentage);
  for (const QDate &d : termine)
    zeiten << Datumstextbilden(d);
  ListBox1->addItems(zeiten);
}

// Parses zeiten back with dd.MM.yyyy, so a text that Datumstextbilden wrote in another format
// would give an invalid date.
QList<QDate> TTerminserie::tage() const {
  QList<QDate> liste;
  for (const QString &z : zeiten)
    liste << QDate::fromString(z, QStringLiteral("dd.MM.yyyy"));
  return liste;
}

// Empty until "&Eintragen" has accepted the times; each click clears it first.
std::optional<QTime> TTerminserie::beginn() const {
  return m_gelesen ? std::optional<QTime>(m_fuehrung.beginn) : std::nullopt;
}

std::optional<QTime> TTerminserie::ende() const { return m_gelesen ? std::optional<QTime>(m_fuehrung.ende) : std::nullopt; }

// Only valid dates, a stored pattern from 0 to 3, counters above 0 and weekdays that are not null
// replace the controls; anything else keeps what the dialog showed. m_fuellen stays set through
// all the changes, so the list is computed once at the end.
void TTerminserie::serieAnzeigen(const TDatensatz &f) {
  m_fuellen = true;
  if (f.alsDatum(QStringLiteral("sab")).isValid())
    Dateedit1->setDate(f.alsDatum(QStringLiteral("sab")));
  if (f.alsDatum(QStringLiteral("sbis")).isValid())
    Dateedit2->setDate(f.alsDatum(QStringLiteral("sbis")));
  const int muster = f.alsInt(QStringLiteral("smuster"), -1);
  if (!f.istNull(QStringLiteral("smuster")) && muster >= 0 && muster < 4)
    RadioGroup1->setItemIndex(muster);
  QSpinBox *spins[] = {SpinEdit1, SpinEdit2, SpinEdit3};
  for (int i = 0; i < 3; ++i) {
    const int wert = f.alsInt(QLatin1String(kZaehlerspalten[i]));
    if (wert > 0)
      spins[i]->setValue(wert);
  }
  for (int i = 0; i < 7; ++i)
    if (!f.istNull(QLatin1String(kWochentagspalten[i])))
      Tage[i]->setChecked(f.alsBool(QLatin1String(kWochentagspalten[i])));
  m_fuellen = false;
  Musteranzeigen();
  Termineberechnen();
}

// Writes every field unconditionally, weekdays as 1 or 0. A row loaded with serieAnzeigen and
// written back therefore gets its null weekdays stored as 0.
void TTerminserie::serieUebernehmen(TDatensatz &f) const {
  f.setzen(QStringLiteral("sab"), Dateedit1->date());
  f.setzen(QStringLiteral("sbis"), Dateedit2->date());
  f.setzen(QStringLiteral("smuster"), RadioGroup1->ItemIndex());
  const QSpinBox *spins[] = {SpinEdit1, SpinEdit2, SpinEdit3};
  for (int i = 0; i < 3; ++i)
    f.setzen(QLatin1String(kZaehlerspalten[i]), spins[i]->value());
  for (int i = 0; i < 7; ++i)
    f.setzen(QLatin1String(kWochentagspalten[i]), Tage[i]->isChecked() ? 1 : 0);
}

// Also clears the times read earlier, so beginn, ende and endetage from a previous acceptance do
// not carry over to another tour.
void TTerminserie::Fuehrungszeitensetzen(const QDateTime &von, const QDateTime &bis) {
  Uhrzeitlistefuellen(beginnzeitbox, false, von);
  Uhrzeitlistefuellen(endezeitbox, false, bis);
  m_fuehrung = {};
  m_fuehrung.von = Wandzeit(von);
  m_fuehrung.bis = Wandzeit(bis);
}

// Worked example: beginn 22:00, ende 01:00, endetage 1 and day D give D 22:00 to D+1 01:00.
std::pair<QDateTime, QDateTime> TTerminserie::termin(const QDate &tag) const {
  const QDateTime von = Wandzeit(tag, m_fuehrung.beginn);
  // As the tour form's close puts it: on the start's day, unless it lies on the next day and
  // would then end before the start.
  return {von, Fuehrungsendeausrichten(von, Wandzeit(tag.addDays(m_fuehrung.endetage), m_fuehrung.ende))};
}

QList<std::pair<QDateTime, QDateTime>> TTerminserie::Termine() const {
  QList<std::pair<QDateTime, QDateTime>> termine;
  for (const QDate &tag : tage())
    termine << termin(tag);
  return termine;
}

// Reads the start, then the end; a failed start stops before the end box is looked at. An
// untouched box yields the tour's time with seconds dropped. An empty box yields 00:00 only when
// leerIstMitternacht is set. Anything else goes through Pflichtuhrzeitauslesen against the first
// date of the period.
bool TTerminserie::zeitenlesen() {
  // A box still showing the tour's time stands for it; what the user typed must be a time.
  const auto unberuehrt = [](const QComboBox *box, const QDateTime &zeit) {
    return zeit.isValid() && Uhrzeitunveraendert(box) && !box->currentText().trimmed().isEmpty();
  };
  const auto lesen = [&](QComboBox *box, const QDateTime &zeit) -> std::optional<QTime> {
    if (unberuehrt(box, zeit))
      return QTime(zeit.time().hour(), zeit.time().minute());
    if (leerIstMitternacht && box->currentText().trimmed().isEmpty())
      return QTime(0, 0);
    const std::optional<QDateTime> gelesen = Pflichtuhrzeitauslesen(box, Dateedit1->date());
    return gelesen ? std::optional<QTime>(gelesen->time()) : std::nullopt;
  };
  const std::optional<QTime> b = lesen(beginnzeitbox, m_fuehrung.von);
  if (!b)
    return false;
  const std::optional<QTime> e = lesen(endezeitbox, m_fuehrung.bis);
  if (!e)
    return false;
  m_fuehrung.beginn = *b;
  m_fuehrung.ende = *e;
  // Only the tour's own end keeps its day; a typed one lies on the start's day.
  m_fuehrung.endetage = unberuehrt(endezeitbox, m_fuehrung.bis) && m_fuehrung.von.isValid()
                            ? int(std::max<qint64>(0, m_fuehrung.von.date().daysTo(m_fuehrung.bis.date())))
                            : 0;
  // End against start is checked only on the first date; the same times and day offset apply to
  // every other date.
  const auto [von, bis] = termin(Dateedit1->date());
  if (bis < von) {
    Meldungen::hinweis(Endevorbeginntext(Eintrag), this);
    endezeitbox->setFocus();
    return false;
  }
  // A time the clocks skip on one of the days (the last Sunday of March) is refused like a bad
  // time: nothing is made without its start or end.
  Termineberechnen();
  for (const QDate &tag : tage())
    if (!Zeitpunktbilden(tag, m_fuehrung.beginn) || !Zeitpunktbilden(tag.addDays(m_fuehrung.endetage), m_fuehrung.ende)) {
      Meldungen::hinweis(QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein!\rAm %1 gibt es diese Uhrzeit nicht.")
                             .arg(Datumstextbilden(tag)),
                         this);
      beginnzeitbox->setFocus();
      return false;
    }
  return true;
}

void TTerminserie::EintragenButtonClick() {
  // One check of the days and times for every caller: a tour's, a room booking's and a guide's
  // presence series.
  m_gelesen = false;
  // m_gelesen is cleared first, so a refused attempt leaves beginn() and ende() empty.
  if (!zeitenlesen())
    return;
  m_gelesen = true;
  abbruch = false;
  accept();
}

void TTerminserie::AbbrechenButtonClick() {
  abbruch = true;
  reject();
}
