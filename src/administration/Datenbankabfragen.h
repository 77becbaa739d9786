#pragma once
#include "platform/Listenfenster.h"
#include "platform/Verbindung.h"

#include <QDate>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class TTMSDBFalkonGrid;

// --- Routines of the database administration -------------------------------------------------

// Fields of a table of the database, sorted; empty for a name that is no table.
QStringList Tabellenfelderermitteln(TVerbindung &verbindung, const QString &tabelle);
// True when the field of the table holds a date or a date and time.
bool Datumsfeld(TVerbindung &verbindung, const QString &tabelle, const QString &feld);
// Runs free SQL as a command (no rows expected); false with the server's reason.
bool SQLBefehlausfuehren(TVerbindung &verbindung, const QString &sql, QString *fehler);
// Deletes the rows whose date field lies from beginn to ende (both at midnight, so a row later
// on the end day stays) in one statement. Table and field must exist and the field must be a
// date; the number of rows deleted, -1 with a reason otherwise.
int Zeitraumloeschen(TVerbindung &verbindung, const QString &tabelle, const QString &feld, const QDate &beginn,
                     const QDate &ende, QString *fehler);
// The folder "SQLAbfragen" of the template folder, created when missing (with a trailing "/").
QString SQLAbfragenordner();

// The superuser's console on the database: tables and fields, free SQL with a result grid,
// saved statements, dumps and restores, and deleting the rows of a period.
class TDatenbankabfrage : public TListenfenster {
  Q_OBJECT
public:
  explicit TDatenbankabfrage(QWidget *eltern = nullptr);
  ~TDatenbankabfrage() override;

  QPlainTextEdit *SQLedit = nullptr;
  QListWidget *Tabellenliste = nullptr;
  QListWidget *Felderliste = nullptr;
  TTMSDBFalkonGrid *Grid = nullptr;
  QLabel *Loeschpanel = nullptr;

  QToolButton *Excelknopf = nullptr;
  QToolButton *Datenbankexportknopf = nullptr;
  QToolButton *Tabellenexportknopf = nullptr;
  QToolButton *Speichernknopf = nullptr;
  QToolButton *Oeffnenknopf = nullptr;
  QToolButton *Ausfuehrenknopf = nullptr;
  QToolButton *Importknopf = nullptr;
  QToolButton *Zeitraumloeschenknopf = nullptr;

  // Actions (each checks the superuser right first).
  void TabellenlisteClick();
  void TabellenlisteDblClick();
  void FelderlisteDblClick();
  // True when the statement ran (rows shown or command executed).
  bool Ausfuehren();
  void Aktualisieren();
  void Skriptspeichern();
  void Skriptoeffnen();
  void Datenbankexportieren();
  void Tabelleexportieren();
  void Tabelleimportieren();
  void Zeitraumloeschen();

  // Opens the connection for dumps and restores with a login asked for now. Tests replace it.
  std::function<bool(TVerbindung &verbindung, QWidget *eltern)> Anmeldungoeffnen;

  // The key of the last statement in the per-user store.
  static QString Registryschluessel();

  void done(int ergebnis) override;

protected:
  void closeEvent(QCloseEvent *ereignis) override;

private:
  void aufbauen();
  void Tabellenlistefuellen();
  void Letzteanweisunglesen();
  void Letzteanweisungspeichern();
  bool rechtPruefen();
  QString ausgewaehlteTabelle() const;
  void Spaltenbreitenanpassen();
  void exportieren(const QStringList &tabellen, const QString &titel, const QString &filter, const QString &endung);

  TVerbindung *m_verbindung = nullptr;
  QString m_anweisung;     // the statement last run
  bool m_abfrage = false;  // it was opened as a query
  bool m_gespeichert = false;
};
