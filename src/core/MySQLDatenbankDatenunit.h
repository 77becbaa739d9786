#pragma once
#include "platform/Verbindung.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TIniFile;

// Connection settings of section SQL: Server, User, Kennwort (scrambled), Provider, Datenbankname.
// The scrambling key is the key Kennwortschluessel of the same section; without it the built-in key applies.

// Reads section SQL of config.ini into Konfig (the password in clear).
void Verbindungsdatenlesen();
// Shows the connection dialog; true when it was cancelled.
bool Verbindungsdialoganzeigen();
// Trial connection with the settings in Konfig, closed again at once; true when it could be made.
bool Verbindungtesten(QObject *besitzer = nullptr);
// The version text of the database server ("select version()").
QString Serverversionermitteln(TVerbindung &verbindung);

// The connection settings of Konfig as the connection takes them (database "velmor" when none is set).
TVerbindungsdaten KonfigVerbindungsdaten();
// The key that scrambles the password in this settings file.
QString Kennwortschluessel(const TIniFile &ini);
// The provider name of an entry of the dialog's type box ("MS-SQL" gives "SQL Server"); "" for others.
QString Datenbanktypprovider(const QString &eintrag);
// The file the dialog edits: XMLImport.ini for the import program, else config.ini.
QString Verbindungsdialogdatei();

class TDatenbankverbindungsdaten : public QDialog {
  Q_OBJECT
public:
  explicit TDatenbankverbindungsdaten(QWidget *eltern = nullptr);
  ~TDatenbankverbindungsdaten() override;

  // Values of the open settings file.
  QString SQLServer;
  QString SQLUser;
  QString SQLKennwort;
  QString SQLProvider;
  QString SQLDatenbank;
  std::unique_ptr<TIniFile> INI;
  bool abbruch = false;
  TVerbindung Connection;  // only for the test

  QGroupBox *GroupBox1 = nullptr;
  QLineEdit *Serveredit = nullptr;
  QComboBox *Datenbanktyp = nullptr;
  QLineEdit *Useredit = nullptr;
  QLineEdit *Kennwortedit = nullptr;
  QLineEdit *Datenbankedit = nullptr;
  QPushButton *Testbutton = nullptr;
  QPushButton *Speichernbutton = nullptr;
  QPushButton *Abbrechenbutton = nullptr;

  void TestbuttonClick();
  void SpeichernbuttonClick();
  void AbbrechenbuttonClick();

  void reject() override;

private:
  QString m_datei;
};
