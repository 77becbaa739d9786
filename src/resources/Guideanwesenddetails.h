#pragma once
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class TTMSDBFalkonGrid;

// The presence editor "Anwesenheit <Name>, <Vorname>": the guide's presence periods
// (guideverfuegbarkeit). Without rows the guide counts as always present; with rows only
// inside one of them. Changes are written at once, only while the row still holds what the
// window read.
class TGuideanwesendzeiten : public TListenfenster {
  Q_OBJECT
public:
  explicit TGuideanwesendzeiten(QWidget *eltern = nullptr);

  int Guidezaehler = 0;
  bool aendern = false;

  TTMSDBFalkonGrid *Grid;
  QGroupBox *Gruppe;           // "Verfügbarkeit"
  QPlainTextEdit *Grundmemo;   // "Grund:"
  QDateEdit *Beginnfeld;
  QComboBox *beginnzeitbox;
  QDateEdit *Endefeld;
  QComboBox *endezeitbox;
  QLabel *Hinweislabel;
  QToolButton *Loeschenknopf;
  QToolButton *Hinzufuegenknopf;
  QToolButton *Kalenderknopf;
  QToolButton *Allesloeschenknopf;  // "Alles löschen (!)"
  QToolButton *Serieknopf;
  QToolButton *Excelknopf;

  // Reads the guide's rows again, staying on the row shown when it is still there.
  void lesen();
  int aktuellerSchluessel() const { return m_schluessel; }
  bool zeigen(int schluessel);

  void hinzufuegen();
  void loeschen();
  void allesloeschen();
  void kalender();
  void serie();
  bool schreiben(const std::function<void(TDatensatz &)> &aenderung);

protected:
  void closeEvent(QCloseEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
  void Datenaenderung();
  void steuerungAnzeigen();
  void zeitUebernehmen(QComboBox *box, const QString &spalte);
  void datumUebernehmen(QDateEdit *feld, const QString &spalte);
  void grundUebernehmen();
  void tageAnlegen(const QList<QDate> &tage, const QTime &beginn, const QTime &ende);
  TDatensatz m_zeile;
  TDatensatz m_vorher;
  int m_schluessel = 0;
};

// Opens the presence editor for the guide (the guide list's " bearbeiten" of "anwesend").
void Guideanwesenheitenbearbeiten(QWidget *eltern, int guide, const QString &name, const QString &vorname);
