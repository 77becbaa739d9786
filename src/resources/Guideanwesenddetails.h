#pragma once
#include "resources/Guidezeitfenster.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

// The presence editor "Anwesenheit <Name>, <Vorname>": the guide's presence periods
// (guideverfuegbarkeit). Without rows the guide counts as always present; with rows only
// inside one of them. Changes are written at once, only while the row still holds what the
// window read.
class TGuideanwesendzeiten : public TGuidezeitfenster {
  Q_OBJECT
public:
  explicit TGuideanwesendzeiten(QWidget *eltern = nullptr);
  ~TGuideanwesendzeiten() override;

  // Gruppe: "Verfügbarkeit".
  QDateEdit *Beginnfeld;
  QComboBox *beginnzeitbox;
  QDateEdit *Endefeld;
  QComboBox *endezeitbox;
  QLabel *Hinweislabel;
  QToolButton *Allesloeschenknopf;  // "Alles löschen (!)"
  QToolButton *Serieknopf;

  // Reads the guide's rows again, staying on the row shown when it is still there.
  void lesen() { neuLesen(); }

  void hinzufuegen() override;
  void loeschen() override;
  void allesloeschen();
  void kalender() override;
  void serie();

protected:
  void abfragen() override;
  TTabelle &tabelle() override;
  void steuerungAnzeigen() override;

private:
  void tageAnlegen(const QList<QDate> &tage, const QTime &beginn, const QTime &ende);
};

// Opens the presence editor for the guide (the guide list's " bearbeiten" of "anwesend").
// Answers whether the window ended because the guide is gone: the caller reads again.
bool Guideanwesenheitenbearbeiten(QWidget *eltern, int guide, const QString &name, const QString &vorname);
