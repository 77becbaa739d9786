#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "umbenennen": asks for the new name of a distribution list.
class Tumbenennen : public QDialog {
  Q_OBJECT
public:
  explicit Tumbenennen(QWidget *owner = nullptr);

  bool abbruch = true;
  QLabel *Label3;       // the old name
  QLineEdit *Edit2;     // the new name
  QPushButton *Umbenennenbutton;
  QPushButton *Abbrechenbutton;
};
