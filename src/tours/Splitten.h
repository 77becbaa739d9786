#pragma once
#include "Fuehrungkopieren.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TVerbindung;

// "Splitten": how many tours a tour with too many participants is split into, and whether the
// participants are divided among them.
class TSplitten : public QDialog {
  Q_OBJECT
public:
  explicit TSplitten(QWidget *owner = nullptr);

  bool abbruch = true;             // false only after "&Splitten"
  int teilnehmeranzahl = 0;        // N, set by the caller
  int teilhemerprofuehrung = 0;    // participants per part, as last computed
  int restteilnehmer = 0;          // the first restteilnehmer parts get one more

  QLabel *Label1;         // the question
  QSpinBox *SpinEdit1;    // number of parts, 1..1000
  QCheckBox *CheckBox1;   // "Teilnehmer aufteilen"
  QLabel *Label3;         // the resulting distribution
  QPushButton *SplittenButton;
  QPushButton *AbbrechenButton;

  // One more part when more than 20 participants fall on each (once), then the distribution.
  void startberechnung();
  // The distribution for the number of parts shown.
  void Aufteilungberechnen();

public slots:
  void SplittenButtonClick();
  void AbbrechenButtonClick();
};

// The split dialog for Fuehrungaufsplitten: shows the question, the suggested number of parts
// (already raised by the 20-participant rule) and hands back the choice.
TSplittdialog Splittdialog(QWidget *owner = nullptr);

// The action "split": without the tour write right it does nothing (no message); otherwise the
// tour is split through the dialog, the derived columns of every part recomputed.
bool Fuehrungsplitten(TVerbindung &verbindung, int fuehrung, QWidget *owner = nullptr, QList<int> *neueFuehrungen = nullptr);
