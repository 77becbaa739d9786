#pragma once
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QList>

class QPushButton;

// A month calendar in which a click marks a day or, when it is marked, unmarks it.
class TMehrfachkalender : public QCalendarWidget {
  Q_OBJECT
public:
  explicit TMehrfachkalender(QWidget *eltern = nullptr);
  // The marked days in the order they were marked.
  const QList<QDate> &markierteTage() const { return m_tage; }
  void tagUmschalten(const QDate &tag);

protected:
  void paintCell(QPainter *maler, const QRect &rechteck, QDate datum) const override;

private:
  QList<QDate> m_tage;
};

// "Kalender": several single days at once for the absence and presence editors. The caller
// sets the calendar's date, shows the dialog and, when abbruch is false, reads the marked days.
class TKalender : public QDialog {
  Q_OBJECT
public:
  explicit TKalender(QWidget *eltern = nullptr);
  bool abbruch = true;  // false only after "&Eintragen"
  TMehrfachkalender *Kalender;
  QPushButton *Eintragenbutton;
  QPushButton *Abbrechenbutton;
  QList<QDate> tage() const { return Kalender->markierteTage(); }
};

// Shows the calendar at today; the marked days, or an empty list when it was cancelled.
QList<QDate> Kalendertagewaehlen(QWidget *eltern);
