#pragma once
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TDatensatz;
class TRadioGroup;

// "Serie": turns a series pattern (daily, weekly, monthly, yearly, every N-th) over a period into
// the list of its dates. The caller fills the time boxes, the period and, for a stored series,
// the pattern; after "&Eintragen" it reads zeiten and the times the dialog accepted.
class TTerminserie : public QDialog {
  Q_OBJECT
public:
  explicit TTerminserie(QWidget *owner = nullptr);

  bool abbruch = true;   // false only after "&Eintragen"
  QStringList zeiten;    // the dates as "dd.mm.yyyy", ascending

  QComboBox *beginnzeitbox;   // "Beginn:"
  QComboBox *endezeitbox;     // "Ende:"
  QDateEdit *Dateedit1;       // "ab dem:"
  QDateEdit *Dateedit2;       // "bis zum:"
  TRadioGroup *RadioGroup1;   // "täglich", "wöchentlich", "monatlich", "jährlich"
  QSpinBox *SpinEdit1;        // every N-th, 1..100
  QSpinBox *SpinEdit2;        // day of month, 1..31
  QSpinBox *SpinEdit3;        // month, 1..12
  QGroupBox *TagCheckGroup;   // "Montag" .. "Sonntag"
  QList<QCheckBox *> Tage;    // the seven boxes of TagCheckGroup, Monday first
  QListWidget *ListBox1;      // "resultierende Termine"
  QLabel *JedenLabel;         // "Jeden / Alle "
  QLabel *EinheitLabel;       // "Tag(e)", "Woche(n) am", "Monats", "Jahre"
  QLabel *AmLabel;            // "am"
  QLabel *TagLabel;           // ". Tag" or "Tag, Monat"
  QPushButton *EintragenButton;
  QPushButton *AbbrechenButton;

  // Computes zeiten and ListBox1 from the controls.
  void Termineberechnen();
  // Shows the controls the chosen pattern needs.
  void Musteranzeigen();
  // The dates of zeiten.
  QList<QDate> tage() const;
  // An empty time box counts as 00:00 (the guide presence series); otherwise both times must be given.
  bool leerIstMitternacht = false;
  // What the series makes, named when its end lies before its start: "Führung", "Anwesenheit",
  // "Raumbelegung".
  QString Eintrag = QStringLiteral("Führung");
  // The start and end time accepted by "&Eintragen"; nullopt before.
  std::optional<QTime> beginn() const;
  std::optional<QTime> ende() const;

  // For a series of a tour: the tour's start and end into the time boxes (the program's time
  // list). Both times must then be given, and a box that still shows what it was filled with
  // stands for the tour's own time: an end that the topic's length put on the next day ends
  // every copy the day after its start. A typed end lies on the start's day.
  void Fuehrungszeitensetzen(const QDateTime &von, const QDateTime &bis);
  // After "&Eintragen": start and end on each date of zeiten (a tour's end past midnight on the next day).
  QList<std::pair<QDateTime, QDateTime>> Termine() const;

  // A stored series of a tour row (sab, sbis, smuster, spin1..spin3, smo..sso): the period and
  // pattern, each counter above 0 and each weekday that is not empty.
  void serieAnzeigen(const TDatensatz &fuehrung);
  // The series as the dialog shows it into the row buffer (the caller stores it).
  void serieUebernehmen(TDatensatz &fuehrung) const;

public slots:
  void EintragenButtonClick();
  void AbbrechenButtonClick();

protected:
  void showEvent(QShowEvent *ereignis) override;

private:
  // The times as read at "&Eintragen"; false (told) when a box holds no time, the end lies before
  // the start or a time does not exist on one of the days.
  bool zeitenlesen();
  // Start and end on the day, from the times read.
  std::pair<QDateTime, QDateTime> termin(const QDate &tag) const;
  bool m_fuellen = false;  // the program sets controls: no recomputing meanwhile
  bool m_gelesen = false;  // the times were accepted
  // The tour the time boxes were filled with (without a tour: none).
  struct TFuehrungszeiten {
    QDateTime von, bis;
    // As read at "&Eintragen": the times and the days the end lies after the start.
    QTime beginn, ende;
    int endetage = 0;
  } m_fuehrung;
};
