#pragma once
#include "platform/Datensatz.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QToolButton;
class TVerbindung;

// The activities that lie within the days von to bis: begin from the start of von, end up to
// the start of the day after bis. Ordered by begin.
QList<TDatensatz> Aktivitaetenabfragen(TVerbindung &verbindung, const QDate &von, const QDate &bis);

// "Aktivität bearbeiten": edits one row of aktivitaeten. Saves only what the user changed, and
// only while the row still holds what the editor read.
class TAktivitaeten : public QDialog {
  Q_OBJECT
public:
  explicit TAktivitaeten(int aktivitaet, QWidget *eltern = nullptr);

  int zaehler = 0;
  bool Datengeaendert = false;
  // False when the activity could not be read.
  bool geladen() const { return m_geladen; }
  // Writes the changed fields; false (reported) when the write failed.
  bool speichern();

  QDateTimeEdit *Beginn = nullptr;
  QDateTimeEdit *Ende = nullptr;
  QLabel *beginlabel = nullptr;
  QLabel *endelabel = nullptr;
  QLineEdit *Name = nullptr;
  QLineEdit *Standort = nullptr;
  QPlainTextEdit *Bemerkungen = nullptr;
  QToolButton *closebutton = nullptr;
  QStatusBar *StatusBar = nullptr;

protected:
  void closeEvent(QCloseEvent *ereignis) override;
  void reject() override;

private:
  void beschriftungen();
  TDatensatz m_vorher;
  bool m_geladen = false;
};
