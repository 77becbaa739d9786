#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TTMSFalkonGrid;

// "Verteilerlisten-Generator": builds the condition of a distribution list from check boxes,
// field conditions and categories; saves, loads, renames and deletes lists and gives a manual
// list the addresses its condition selects.
class TVerteilerlistengenerator : public QDialog {
  Q_OBJECT
public:
  explicit TVerteilerlistengenerator(QWidget *owner = nullptr);

  QComboBox *ComboBox1;          // list name (editable), items: the existing lists
  QPushButton *Ladenbutton;
  QPushButton *Speichernbutton;
  QPushButton *Loeschenbutton;
  QPushButton *Umbenennenbutton;
  QCheckBox *Automatischcheck;   // "automatische Verteilerliste:"
  QLineEdit *Edit2;              // "Beschreibung:"
  QLineEdit *Edit1;              // "erzeugter SQL-String:"
  QCheckBox *Postcheck;          // "Infos per Post"
  QCheckBox *Mailcheck;          // "Infos per E-Mail"
  QCheckBox *Nichtweitercheck;   // "auch "Daten nicht weiterverarbeiten" Datensätze"
  QComboBox *Felderverknuepfung;     // "und" / "oder"
  QPushButton *Feldhinzufuegen;
  QPushButton *Feldentfernen;
  TTMSFalkonGrid *Feldgrid;      // row 0 header, one field condition per row
  QComboBox *Kategorienverknuepfung;  // "und" / "oder"
  QTreeWidget *Kategorienbaum;
  QPushButton *Anwendenbutton;
  QPushButton *Schliessenbutton;

  // The existing list names (non-empty, by name) into ComboBox1.
  void listennamenFuellen();
  // Edit1 := the condition of the criteria.
  void Verteilerbedingungbilden();
  // Appends a field condition (text of the condition grammar).
  void feldbedingungHinzufuegen(const QString &bedingung);

public slots:
  void laden();
  void speichern();
  void loeschen();
  void umbenennen();
  void Verteileranwenden();
  void feldHinzufuegenClick();
  void feldEntfernenClick();

private:
  TDatensatz m_geladen;  // the list as "&Laden" read it (its state: a delete goes only while it holds it)
  void knoepfeAktualisieren();
  void kategorienFuellen();
  void kategorieGeaendert(QTreeWidgetItem *item);
  bool bedingungPruefen();
};
