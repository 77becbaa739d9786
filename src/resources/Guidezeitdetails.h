#pragma once
#include "components/Datumsfeld.h"
#include "resources/Guidezeitfenster.h"

#include <QDateEdit>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

// The absence editor "Abwesenheit <Name>, <Vorname>": the guide's rows of guidezeiten in a
// list (the data module's query sqlguidezeiten) and the row shown in the group
// "NICHT-Verfügbarkeit", weekly ("wiederholend:") or one-off ("einmalig:"). Every change is
// written at once, only while the row still holds what the window read.
class Tguidezeitdetail : public TGuidezeitfenster {
  Q_OBJECT
public:
  explicit Tguidezeitdetail(QWidget *eltern = nullptr);
  ~Tguidezeitdetail() override;

  QString sortierung = QStringLiteral("beginn");
  bool aufsteigend = true;

  // Gruppe: "NICHT-Verfügbarkeit".
  QLabel *Grundlabel;
  QRadioButton *RadioButton1;      // "wiederholend:"
  QComboBox *ComboBox1;            // weekday
  QComboBox *ComboBox2;            // weekly "Beginn:"
  QComboBox *ComboBox3;            // weekly "Ende:"
  QCheckBox *CheckBox1;            // "ganztägig"
  TDatumsfeld *Abdemfeld;          // "ab dem:"
  TDatumsfeld *Biszumfeld;         // "bis zum:"
  QRadioButton *RadioButton2;      // "einmalig:"
  QDateEdit *DateTimePickerbeginn;
  QComboBox *beginnzeitbox;
  QDateEdit *DateTimePickerende;
  QComboBox *endezeitbox;
  QCheckBox *CheckBox2;            // "jeweils ganztägig"

  // Reads the guide's rows again and stays on the row shown when it is still there.
  void sqlausfuehren() { neuLesen(); }

  void hinzufuegen() override;
  void loeschen() override;
  void kalender() override;

protected:
  void abfragen() override;
  TTabelle &tabelle() override;
  void steuerungAnzeigen() override;
  // A whole-day absence runs from its first day to its last: only the days count.
  bool ganzeTage() const override;

private:
  // False when the box's time was refused (no time, or a weekly end before its start): told, and
  // the box shows the row's time again.
  bool zeitUebernehmen(QComboBox *box, const QString &spalte);
  void kopfGeklickt(int spalte);
};

// Opens the absence editor for the guide (the guide list's " bearbeiten" and "Zeiten").
// Answers whether the window ended because the guide is gone: the caller reads again.
bool Guideabwesenheitenbearbeiten(QWidget *eltern, int guide, const QString &name, const QString &vorname);
