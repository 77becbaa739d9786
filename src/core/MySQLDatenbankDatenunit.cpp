/*
 * Reads and edits the database connection settings in section SQL of a settings file.
 * Verbindungsdatenlesen fills Konfig from the configuration file and decrypts the stored password
 * with a key from the same file. KonfigVerbindungsdaten turns Konfig into connection data, which
 * Verbindungtesten uses for a time-limited trial. The dialog TDatenbankverbindungsdaten loads the
 * same keys from config.ini or XMLImport.ini and tests the typed values. When saving, it re-reads
 * the file, encrypts the password and checks that it decrypts back before writing; abbruch records
 * whether the dialog was left without saving.
 */
#include "MySQLDatenbankDatenunit.h"

#include "Konfiguration.h"
#include "Programmordner.h"
#include "uEncrypt.h"
#include "platform/IniFile.h"
#include "platform/Knopfzeile.h"
#include "platform/Meldungen.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSQL = QStringLiteral("SQL");
const QString kStandarddatenbank = QStringLiteral("velmor");
// A trial connection must not keep start-up waiting for an unreachable server.
const int kTestzeitlimit = 15;
}

// A missing or empty Kennwortschluessel falls back to Standardkennwortschluessel, so reading and
// writing agree on the key as long as the file does not change it.
QString Kennwortschluessel(const TIniFile &ini) {
  const QString schluessel = ini.readString(kSQL, QStringLiteral("Kennwortschluessel"));
  return schluessel.isEmpty() ? Standardkennwortschluessel : schluessel;
}

// "MS-SQL" becomes "SQL Server" and the other three listed names pass through unchanged. Any other
// text gives an empty provider.
QString Datenbanktypprovider(const QString &eintrag) {
  if (eintrag == QLatin1String("MS-SQL"))
    return QStringLiteral("SQL Server");
  if (eintrag == QLatin1String("MySQL") || eintrag == QLatin1String("Oracle") || eintrag == QLatin1String("PostgreSQL"))
    return eintrag;
  return {};
}

QString Verbindungsdialogdatei() {
  // The program name is compared without regard to case: xmlimport uses XMLImport.ini and every
  // other program uses config.ini, both in the program folder.
  const QString name = Programmname().toLower() == QLatin1String("xmlimport") ? QStringLiteral("XMLImport.ini") : QStringLiteral("config.ini");
  return QDir(Programmordner()).filePath(name);
}

void Verbindungsdatenlesen() {
  const TIniFile ini(Konfigurationsdatei());
  Konfig.SQLServer = ini.readString(kSQL, QStringLiteral("Server"));
  // Missing keys default to user root, provider MySQL and the standard database. The server has no
  // default here, unlike the dialog's 127.0.0.1.
  Konfig.SQLUser = ini.readString(kSQL, QStringLiteral("User"), QStringLiteral("root"));
  Konfig.SQLKennwort = Textentschluesseln(ini.readString(kSQL, QStringLiteral("Kennwort")), Kennwortschluessel(ini));
  Konfig.SQLProvider = ini.readString(kSQL, QStringLiteral("Provider"), QStringLiteral("MySQL"));
  Konfig.SQLDatabase = ini.readString(kSQL, QStringLiteral("Datenbankname"), kStandarddatenbank);
}

TVerbindungsdaten KonfigVerbindungsdaten() {
  TVerbindungsdaten d;
  d.server = Konfig.SQLServer;
  d.benutzer = Konfig.SQLUser;
  d.kennwort = Konfig.SQLKennwort;
  // A stored empty database name, such as one saved from an empty dialog field, still connects to
  // the standard database.
  d.datenbank = Konfig.SQLDatabase.isEmpty() ? kStandarddatenbank : Konfig.SQLDatabase;
  d.provider = Konfig.SQLProvider;
  return d;
}

bool Verbindungtesten(QObject *) {
  TVerbindung verbindung;
  TVerbindungsdaten d = KonfigVerbindungsdaten();
  // The trial waits at most kTestzeitlimit seconds and disconnects at once. The result only says
  // whether connecting succeeded.
  d.zeitlimitSekunden = kTestzeitlimit;
  const bool ok = verbindung.verbinden(d);
  verbindung.trennen();
  return ok;
}

bool Verbindungsdialoganzeigen() {
  TDatenbankverbindungsdaten dialog;
  Fensterausfuehren(dialog);
  // True when the dialog was cancelled or closed, false after a successful save (accept leaves
  // abbruch false).
  return dialog.abbruch;
}

QString Serverversionermitteln(TVerbindung &verbindung) {
  return verbindung.einzelwert(QStringLiteral("select version()")).toString();
}

TDatenbankverbindungsdaten::TDatenbankverbindungsdaten(QWidget *eltern) : QDialog(eltern) {
  setWindowTitle(QStringLiteral("Datenbankverbindungsdaten"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  GroupBox1 = new QGroupBox(QStringLiteral("MYSQL-Serverangaben"), this);
  Serveredit = new QLineEdit(GroupBox1);
  Testbutton = new QPushButton(QStringLiteral("Verbindung testen"), GroupBox1);
  Datenbanktyp = new QComboBox(GroupBox1);
  Datenbanktyp->addItems({QStringLiteral("MS-SQL"), QStringLiteral("MySQL"), QStringLiteral("Oracle"), QStringLiteral("PostgreSQL")});
  Useredit = new QLineEdit(GroupBox1);
  Kennwortedit = new QLineEdit(GroupBox1);
  Kennwortedit->setEchoMode(QLineEdit::Password);
  Datenbankedit = new QLineEdit(GroupBox1);
  Serveredit->setMinimumWidth(220);

  auto *raster = new QGridLayout(GroupBox1);
  auto zeile = [&](int r, const QString &text, QWidget *feld) {
    auto *label = new QLabel(text, GroupBox1);
    label->setBuddy(feld);
    raster->addWidget(label, r, 0);
    raster->addWidget(feld, r, 1);
  };
  zeile(0, QStringLiteral("Servername oder IP-Adresse:"), Serveredit);
  raster->addWidget(Testbutton, 0, 2);
  zeile(1, QStringLiteral("Datenbanktyp:"), Datenbanktyp);
  zeile(2, QStringLiteral("Datenbankuser:"), Useredit);
  zeile(3, QStringLiteral("Datenbankkennwort:"), Kennwortedit);
  zeile(4, QStringLiteral("Datenbank:"), Datenbankedit);

  Speichernbutton = new QPushButton(QStringLiteral("A&bspeichern"), this);
  Abbrechenbutton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  auto *knoepfe = Knopfzeile({Speichernbutton, Abbrechenbutton});
  auto *haupt = new QVBoxLayout(this);
  haupt->addWidget(GroupBox1);
  haupt->addLayout(knoepfe);
  haupt->setSizeConstraint(QLayout::SetFixedSize);

  connect(Testbutton, &QPushButton::clicked, this, &TDatenbankverbindungsdaten::TestbuttonClick);
  connect(Speichernbutton, &QPushButton::clicked, this, &TDatenbankverbindungsdaten::SpeichernbuttonClick);
  connect(Abbrechenbutton, &QPushButton::clicked, this, &TDatenbankverbindungsdaten::AbbrechenbuttonClick);

  abbruch = false;
  m_datei = Verbindungsdialogdatei();
  // Any file other than config.ini means XMLImport. Its database field starts with the standard
  // name, and every other program's starts with the program name.
  const bool xmlimport = !m_datei.endsWith(QLatin1String("config.ini"));
  Datenbankedit->setText(xmlimport ? kStandarddatenbank : Programmname());

  INI = std::make_unique<TIniFile>(m_datei);
  SQLServer = INI->readString(kSQL, QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
  SQLUser = INI->readString(kSQL, QStringLiteral("User"), QStringLiteral("root"));
  SQLKennwort = Textentschluesseln(INI->readString(kSQL, QStringLiteral("Kennwort")), Kennwortschluessel(*INI));
  SQLProvider = INI->readString(kSQL, QStringLiteral("Provider"), QStringLiteral("MySQL"));
  SQLDatenbank = INI->readString(kSQL, QStringLiteral("Datenbankname"), kStandarddatenbank);
  // Only a stored name different from the standard one replaces that start value. With config.ini
  // holding "velmor", the field therefore shows the program name.
  if (SQLDatenbank != kStandarddatenbank)
    Datenbankedit->setText(SQLDatenbank);
  Serveredit->setText(SQLServer);
  Useredit->setText(SQLUser);
  Kennwortedit->setText(SQLKennwort);
  // The match ignores case. A stored provider not in the list gives index -1, leaving no type
  // selected, which TestbuttonClick refuses.
  Datenbanktyp->setCurrentIndex(Datenbanktyp->findText(SQLProvider, Qt::MatchFixedString));
}

TDatenbankverbindungsdaten::~TDatenbankverbindungsdaten() = default;

void TDatenbankverbindungsdaten::TestbuttonClick() {
  // An earlier trial connection is closed first, and again at the end, so the dialog keeps no
  // connection open between clicks.
  Connection.trennen();
  if (Datenbanktyp->currentIndex() < 0) {
    Meldungen::fehler(QStringLiteral("Bitte wählen Sie einen Datenbanktyp aus."), this);
    return;
  }
  TVerbindungsdaten d;
  d.server = Serveredit->text();
  d.benutzer = Useredit->text();
  d.kennwort = Kennwortedit->text();
  d.datenbank = Datenbankedit->text();
  // The trial uses the type chosen in the box, mapped to a provider name. An unknown type gives an
  // empty provider.
  d.provider = Datenbanktypprovider(Datenbanktyp->currentText());
  d.zeitlimitSekunden = kTestzeitlimit;
  TSanduhr sanduhr;
  const bool ok = Connection.verbinden(d);
  // The hourglass ends before the message box appears, so the cursor is not busy while the result
  // is shown.
  sanduhr.ende();
  if (ok)
    Meldungen::hinweis(QStringLiteral("Die Verbindung zur Datenbank wurde erfolgreich hergestellt."), this);
  else
    Meldungen::fehler(QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden.\r") + Connection.letzterFehler(), this);
  Connection.trennen();
}

void TDatenbankverbindungsdaten::SpeichernbuttonClick() {
  const QString server = Serveredit->text();
  const QString benutzer = Useredit->text();
  const QString kennwort = Kennwortedit->text();
  const QString datenbank = Datenbankedit->text();
  // Read the file afresh: other settings may have been saved while the dialog was open.
  INI = std::make_unique<TIniFile>(m_datei);
  const QString schluessel = Kennwortschluessel(*INI);
  const QString verschluesselt = Textverschluesseln(kennwort, schluessel);
  // Characters whose scrambled code needs more than three digits would not read back.
  if (Textentschluesseln(verschluesselt, schluessel) != kennwort) {
    Meldungen::fehler(QStringLiteral("Das Kennwort enthält Zeichen, die nicht gespeichert werden können.\r"
                                     "Bitte wählen Sie ein Kennwort ohne solche Sonderzeichen."),
                      this);
    Kennwortedit->setFocus();
    return;
  }
  // The members change only after the password check passes.
  SQLServer = server;
  SQLUser = benutzer;
  SQLKennwort = kennwort;
  SQLDatenbank = datenbank;
  INI->writeString(kSQL, QStringLiteral("Server"), SQLServer);
  INI->writeString(kSQL, QStringLiteral("User"), SQLUser);
  INI->writeString(kSQL, QStringLiteral("Kennwort"), verschluesselt);
  // SQLProvider still holds the value read in the constructor; the type chosen in the box is not
  // written.
  INI->writeString(kSQL, QStringLiteral("Provider"), SQLProvider);
  INI->writeString(kSQL, QStringLiteral("Datenbankname"), SQLDatenbank);
  // On a write failure the dialog stays open, although the members already hold the new values.
  if (!INI->speichern()) {
    Meldungen::fehler(QStringLiteral("Die Verbindungsdaten konnten nicht in der Datei \"%1\" gespeichert werden.").arg(m_datei), this);
    return;
  }
  accept();
}

void TDatenbankverbindungsdaten::AbbrechenbuttonClick() { reject(); }

// Cancel, Escape and the window's close button all pass through reject, so each of them sets
// abbruch.
void TDatenbankverbindungsdaten::reject() {
  abbruch = true;
  QDialog::reject();
}
