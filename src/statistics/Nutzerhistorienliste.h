#pragma once
#include "core/Zeilenloeschen.h"
#include "components/TMSDBFalkonGrid.h"
#include "platform/Bedingung.h"
#include "platform/Listenfenster.h"

#include <QDate>
#include <QHash>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QToolButton;
class TTMSDBFalkonGrid;
class TVerbindung;

// Undoes one change recorded in the history of an address: the field takes the old value again
// (only while it still holds the recorded new value), the undo is recorded as a history row of its
// own and the undone entry is removed, all in one transaction. Only entries of table gruppen with a
// field name can be undone. False with a German reason in meldung (empty when nothing was to do).
bool Historierueckgaengig(TVerbindung &verbindung, int eintrag, const QVariant &stand, QString *meldung = nullptr);
// Every entry of the history with its state, for "ALLE löschen"; nullopt when the read failed.
std::optional<QList<TGezeigteZeile>> Historieneintraegelesen(TVerbindung &verbindung);

// "Historie": the change history of one record (or two) within a period.
class TNutzerhistorienliste : public TListenfenster {
  Q_OBJECT
public:
  explicit TNutzerhistorienliste(QWidget *eltern = nullptr);

  QString Tabelle;
  QString Datensatz;
  QString Tabelle2;
  QString Datensatz2;
  bool keinDatum = false;

  // Queries the history of the record(s) for the period (the day before von to the day after bis).
  void sqlausfuehren(const QDate &von, const QDate &bis);
  void Zeitraumanwenden();
  void loeschen();
  void angezeigteloeschen();
  void alleloeschen();
  void rueckgaengig();
  void Grafik();
  // "filtern": the filter dialog over the history's columns; its condition narrows the list
  // until "Filter deaktivieren" (filterAus) takes it away.
  void filtern();
  void filterAus();
  // "anpassen": the grid's column chooser.
  void anpassen();

  QString sortierung = QStringLiteral("Datum");
  QString groupby;
  int c = 1;
  bool defaultabspeichern = true;
  TBedingung Datensatzfilter;

  TTMSDBFalkonGrid *Grid = nullptr;
  QComboBox *Zeitraumbox = nullptr;
  QDateEdit *Vonedit = nullptr;
  QDateEdit *Bisedit = nullptr;
  QCheckBox *Gruppierungcheck = nullptr;
  QComboBox *Gruppierungbox = nullptr;
  QToolButton *Loeschenknopf = nullptr;
  QToolButton *Angezeigteloeschenknopf = nullptr;
  QToolButton *Alleloeschenknopf = nullptr;
  QToolButton *Rueckgaengigknopf = nullptr;
  QToolButton *Grafikknopf = nullptr;
  QToolButton *Excelknopf = nullptr;
  QToolButton *Filterknopf = nullptr;
  QCheckBox *Filterdeaktivieren = nullptr;
  QLabel *Filterpanel = nullptr;  // "Filter aktiv" / "Filter inaktiv"

protected:
  void showEvent(QShowEvent *ereignis) override;

private:
  void knoepfeAktualisieren();
  bool m_gesperrt = false;  // undo, Excel and the administration stay off once a result was empty or grouped
  QList<TDBSpalte> m_listenspalten;  // the ungrouped columns as the user arranged them
};

// Shows the history of a record (and of a second one) as the forms open it: maximised, from the
// day before today to the day after, or without period limit.
void Nutzerhistorieanzeigen(QWidget *eltern, const QString &tabelle, int datensatz, const QString &tabelle2 = {}, int datensatz2 = 0,
                      bool keinDatum = false);
