#pragma once
#include "platform/Datensatz.h"

#include <QDialog>
#include <QList>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class TTMSFalkonGrid;
class TVerbindung;

// The addresses the picker offers for a typed text, each once. Prefix mode: names that
// begin with the text (by name), then organisations that do (by organisation). Full-text
// mode: names and organisations that contain it, by name and first name. The text's own
// "%", "_" and "\" are plain characters. A failed query gives an empty list and *ok false.
QList<TDatensatz> Gruppenauswahlsuchen(TVerbindung &verbindung, const QString &text, bool volltext, bool *ok = nullptr);

// "Gruppenauswahl": which address is meant by a group name typed into a booking. The caller
// sets search, calls makegrid and shows the window only when anzahlgruppen > 0; afterwards
// uebernommergruppenzaehler is the chosen address (> 0), 0 to create a new address from the
// typed text (a person, or an institution when Instititionanlegen), -1 for cancelled.
class TGruppenauswahl : public QDialog {
  Q_OBJECT
public:
  explicit TGruppenauswahl(QWidget *owner = nullptr);

  QString search;
  int anzahlgruppen = 0;
  int uebernommergruppenzaehler = -1;
  bool Instititionanlegen = false;

  QGroupBox *GroupBox1;          // "Gruppe auswählen"
  TTMSFalkonGrid *Grid;          // column 0 holds the key (width 0), row 0 the header
  QLabel *Anzahllabel;           // "Anzahl der Datensätze: n"
  QPushButton *Uebernehmenbutton;
  QPushButton *Personbutton;     // "Neue Person &hinzufügen"
  QPushButton *Institutionbutton;  // "Neue &Institution anlegen"
  QPushButton *Bearbeitenbutton;
  QPushButton *Abbrechenbutton;

  enum { SpalteZaehler = 0, SpalteAnrede, SpalteName, SpalteAbteilung, SpalteOrganisation, SpalteStrasse, SpaltePLZ,
         SpalteOrt, SpalteTelefon, Spaltenanzahl };

  // Fills the grid with the addresses for search (full text when
  // Konfig.FuehrungGruppennamenvolltextsuche is set) and sets anzahlgruppen.
  void makegrid();
  // The key of the top selected row; 0 when none is selected.
  int gewaehlterSchluessel() const;

  // The buttons.
  void uebernehmen();
  void zeileuebernehmen(int zeile);  // a grid row (row 0 is the header)
  void neuePerson();
  void neueInstitution();
  void bearbeiten();
  void abbrechen();

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;
  void showEvent(QShowEvent *ereignis) override;

private:
  void zeilehinzufuegen(const TDatensatz &gruppe);
};
