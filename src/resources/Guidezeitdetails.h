#pragma once
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"
#include "resources/Leerdatumfeld.h"

#include <QDateEdit>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class TTMSDBFalkonGrid;

// The absence editor "Abwesenheit <Name>, <Vorname>": the guide's rows of guidezeiten in a
// list (the data module's query sqlguidezeiten) and the row shown in the group
// "NICHT-Verfügbarkeit", weekly ("wiederholend:") or one-off ("einmalig:"). Every change is
// written at once, only while the row still holds what the window read.
class Tguidezeitdetail : public TListenfenster {
  Q_OBJECT
public:
  explicit Tguidezeitdetail(QWidget *eltern = nullptr);

  int Guidezaehler = 0;
  QString sortierung = QStringLiteral("beginn");
  bool aufsteigend = true;
  bool aendern = false;  // set while the window writes a row itself

  TTMSDBFalkonGrid *Grid;
  QGroupBox *Gruppe;               // "NICHT-Verfügbarkeit"
  QPlainTextEdit *Grundmemo;       // "Grund:"
  QLabel *Grundlabel;
  QRadioButton *RadioButton1;      // "wiederholend:"
  QComboBox *ComboBox1;            // weekday
  QComboBox *ComboBox2;            // weekly "Beginn:"
  QComboBox *ComboBox3;            // weekly "Ende:"
  QCheckBox *CheckBox1;            // "ganztägig"
  TLeerdatumfeld *Abdemfeld;       // "ab dem:"
  TLeerdatumfeld *Biszumfeld;      // "bis zum:"
  QRadioButton *RadioButton2;      // "einmalig:"
  QDateEdit *DateTimePickerbeginn;
  QComboBox *beginnzeitbox;
  QDateEdit *DateTimePickerende;
  QComboBox *endezeitbox;
  QCheckBox *CheckBox2;            // "jeweils ganztägig"
  QToolButton *Loeschenknopf;
  QToolButton *Hinzufuegenknopf;
  QToolButton *Kalenderknopf;
  QToolButton *Excelknopf;

  // Reads the guide's rows again and stays on the row shown when it is still there.
  void sqlausfuehren();
  // The key of the row shown (0 without rows).
  int aktuellerSchluessel() const { return m_schluessel; }
  bool zeigen(int schluessel);

  void hinzufuegen();
  void loeschen();
  void kalender();
  // Writes the change the function makes to the row shown; false (reported, row read again)
  // when it failed or the right is missing.
  bool schreiben(const std::function<void(TDatensatz &)> &aenderung);

protected:
  void closeEvent(QCloseEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
  void Datenaenderung();
  void zeileLaden();
  void steuerungAnzeigen();
  void zeitUebernehmen(QComboBox *box, const QString &spalte, bool nurZeit);
  void datumUebernehmen(QDateEdit *feld, QComboBox *box, const QString &spalte);
  void grundUebernehmen();
  void kopfGeklickt(int spalte);
  TDatensatz m_zeile;
  TDatensatz m_vorher;
  int m_schluessel = 0;
};

// Opens the absence editor for the guide (the guide list's " bearbeiten" and "Zeiten").
void Guideabwesenheitenbearbeiten(QWidget *eltern, int guide, const QString &name, const QString &vorname);
