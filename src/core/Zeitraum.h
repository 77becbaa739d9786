#pragma once
#include <QDialog>

class QDateEdit;
class QPushButton;

// Asks for a period: "Beginn:" and "Ende:". abbruch stays true unless "&OK" closed it.
class TZeitraum : public QDialog {
  Q_OBJECT
public:
  explicit TZeitraum(QWidget *eltern = nullptr);

  bool abbruch = true;
  QDateEdit *Beginnedit = nullptr;
  QDateEdit *Endeedit = nullptr;
  QPushButton *OKbutton = nullptr;
  QPushButton *Abbrechenbutton = nullptr;
};
