#pragma once
#include <QDateTime>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

// "Umbuchung": the new day and start time of a booking that is moved. The caller fills zeitbox
// with the quarter-hour list and sets Dateedit1; after "&OK" it reads the date, the time and
// oeffnen.
class TUmbuchung : public QDialog {
  Q_OBJECT
public:
  explicit TUmbuchung(QWidget *owner = nullptr);

  bool abbruch = true;  // false only after "&OK"

  QDateEdit *Dateedit1;   // "Datum:", today at creation
  QComboBox *zeitbox;     // "Zeit:"
  QCheckBox *oeffnen;     // "öffnen ?": open the moved booking afterwards
  QPushButton *OKButton;
  QPushButton *AbbruchButton;

  // After "&OK": the chosen day with the chosen time (an empty box: midnight); nullopt before.
  std::optional<QDateTime> neuerBeginn() const;

public slots:
  void OKButtonClick();
  void AbbruchButtonClick();

private:
  std::optional<QDateTime> m_beginn;
};
