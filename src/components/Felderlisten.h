#pragma once
#include "Platzhalter.h"

#include <QDialog>

class QLabel;
class QToolButton;
class QPushButton;
class TTMSFalkonGrid;

// The placeholder list of one tour or address as a table of name and value: copies a name as
// "<name>" for pasting into a template, prints the table, and keeps the ticks of the tour
// placeholders in use (table textfeldernutzen) when it closes.
class TFelderliste : public QDialog {
  Q_OBJECT
public:
  explicit TFelderliste(QWidget *eltern = nullptr);

  // Rows for the entries with a name; ticked when the placeholder is in use (tour lists) or always (addresses).
  void fuellen(const TPlatzhalterliste &liste, bool tourliste);

  TTMSFalkonGrid *Grid;
  QToolButton *kopieren;
  QToolButton *Drucken;
  QPushButton *schliessen;
  QLabel *Status1;

  // The name of the selected row as "<name>" (what "kopieren" puts on the clipboard).
  QString markierterPlatzhalter() const;
  // Sorts by a column (not by "Wert").
  void sortieren(int spalte);
  // Ticks every row, or unticks every row when the first is ticked.
  void alleUmschalten();

public slots:
  void kopierenClick();
  void DruckenClick();

protected:
  void done(int ergebnis) override;

private:
  struct Zeile {
    QString name;
    QString wert;
    bool an;
  };
  QList<Zeile> zeilenLesen() const;
  void zeilenSchreiben(const QList<Zeile> &zeilen);
  void uhr();
};

// Builds the list (placeholder guide of the settings) and shows the window modally. A tour or
// address that is not found shows an empty list.
void Felderlisteanzeigen(int schluessel, const QString &tabelle, QWidget *eltern = nullptr);
