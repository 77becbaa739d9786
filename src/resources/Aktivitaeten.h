#pragma once
#include "components/Datumsfeld.h"
#include "platform/Datensatz.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TStatusleiste;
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

  // Both may show empty: an empty stored time stays empty.
  TDatumzeitfeld *Beginn = nullptr;
  TDatumzeitfeld *Ende = nullptr;
  QLabel *beginlabel = nullptr;
  QLabel *endelabel = nullptr;
  QLineEdit *Name = nullptr;
  QLineEdit *Standort = nullptr;
  QPlainTextEdit *Bemerkungen = nullptr;
  QToolButton *closebutton = nullptr;
  QToolButton *cutbutton = nullptr;
  QToolButton *copybutton = nullptr;
  QToolButton *pastebutton = nullptr;
  // "&Bearbeiten": "&Ausschneiden", "&Kopiern", "&Einfügen"; "?": "&über".
  QAction *Ausschneiden1 = nullptr;
  QAction *Kopieren1 = nullptr;
  QAction *Einfuegen1 = nullptr;
  QAction *ber1 = nullptr;
  // Panels: 0 the clock, 1 record number/count, 2 the stamp line.
  TStatusleiste *StatusBar = nullptr;

  // Cut, copy and paste act on the field the user was last in ("Name:", "Standort:", the memo).
  void ausschneiden();
  void kopieren();
  void einfuegen();

public slots:
  // Ended because the activity is gone: the caller reads again (Datengeaendert).
  void done(int ergebnis) override;

protected:
  void reject() override;

private:
  void felderAnzeigen(const TDatensatz &zeile);
  void beschriftungen();
  void bearbeiten(const char *aktion, bool aendert);
  // An end typed before the start is refused: told, the field shows the end it had again. False
  // then.
  bool endePruefen();
  TDatensatz m_vorher;
  QDateTime m_ende;  // the end the field held before the user typed
  bool m_geladen = false;
};
