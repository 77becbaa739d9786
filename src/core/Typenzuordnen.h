#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Typen neu zuordnen": the old group type and the text that replaces it.
class TTypenzuordnen : public QDialog {
  Q_OBJECT
public:
  explicit TTypenzuordnen(const QString &alterTyp, QWidget *eltern = nullptr);

  bool abbruch = true;
  QLabel *Alterlabel = nullptr;
  QLineEdit *Neuedit = nullptr;
  QPushButton *OKbutton = nullptr;
  QPushButton *Abbrechenbutton = nullptr;
};
