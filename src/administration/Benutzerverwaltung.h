#pragma once
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QRadioButton;
class TTMSDBFalkonGrid;
class TVerbindung;

// True when another user (key other than ausser) has this login name, compared without
// regard to letter case as the login compares it. A database error answers true and sets *fehler.
bool Benutzernamevergeben(TVerbindung &verbindung, const QString &benutzername, int ausser = 0, bool *fehler = nullptr);

// Asks for the login name and the password of a new user.
class TBenutzeranlegen : public QDialog {
  Q_OBJECT
public:
  explicit TBenutzeranlegen(QWidget *eltern = nullptr);
  QLineEdit *Benutzernameedit = nullptr;
  QLineEdit *Kennwortedit = nullptr;
  QLineEdit *Bestaetigungedit = nullptr;
  void OKbuttonClick();
};

// User administration: the users with their rights, origins and the default account.
// Only superusers change anything; every action checks that before it writes.
class TBenutzer : public TListenfenster {
  Q_OBJECT
public:
  explicit TBenutzer(QWidget *eltern = nullptr);
  ~TBenutzer() override;

  TTMSDBFalkonGrid *Benutzergrid = nullptr;
  QGroupBox *Detailsgruppe = nullptr;
  QLineEdit *Nameedit = nullptr;
  QLineEdit *Telefonedit = nullptr;
  QLineEdit *Faxedit = nullptr;
  QLineEdit *Funktionedit = nullptr;
  QLineEdit *Emailedit = nullptr;
  QPlainTextEdit *Bemerkungenedit = nullptr;
  QLineEdit *Benutzernameedit = nullptr;
  // Masked; never shows the stored password. "Kennwort setzen" stores a hash of what it holds.
  QLineEdit *Kennwortedit = nullptr;
  QPushButton *Kennwortsetzenbutton = nullptr;
  QLineEdit *Herkunftedit = nullptr;
  QLineEdit *Zaehleredit = nullptr;
  QComboBox *Angebotcombo = nullptr;
  QListWidget *Herkunftliste = nullptr;
  QGroupBox *Rechtegruppe = nullptr;
  QCheckBox *Superusercheckbox = nullptr;
  QRadioButton *Standardkontoradio = nullptr;
  QLabel *Adressenlabel = nullptr;
  QLabel *Verteilerlabel = nullptr;
  // The check box of each right column.
  QHash<QString, QCheckBox *> Rechtecheckboxen;

  QToolButton *Hinzufuegenknopf = nullptr;
  QToolButton *Loeschenknopf = nullptr;
  QToolButton *Excelknopf = nullptr;
  QToolButton *Aktivzuruecksetzenknopf = nullptr;
  QToolButton *Keinstandardknopf = nullptr;

  // The origin key of each item of the origin list, at the same position.
  QStringList HerkunftstrList;
  int fcolor = 0;

  // Actions. Each first checks the superuser right and stores pending edits.
  void HinzufuegenClick();
  // Creates a user with the defaults of a new user; the new key, 0 when refused or failed.
  int Benutzeranlegen(const QString &benutzername, const QString &kennwort);
  void LoeschenClick();
  void AktivzuruecksetzenClick();
  void KeinstandardkontoClick();
  void StandardkontoradioClick();
  void HerkunftlisteClick();
  // Stores a hash of the password for the current user; false when refused or failed.
  bool Kennwortsetzen(const QString &kennwort);
  // Stores what the detail inputs changed on the current user; true when nothing failed.
  bool Detailsspeichern();

  // The current user's key (0 when none) and choosing one by key.
  int aktuellerBenutzer() const;
  bool Benutzerwaehlen(int zaehler);
  // Runs the list again and keeps the current user.
  void Listeaktualisieren();

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

public:
  void done(int ergebnis) override;

private:
  void aufbauen();
  void Herkunftlistefuellen();
  void Angebotefuellen();
  void Datensatzanzeigen();
  void Zeilengewechselt();
  bool rechtPruefen();
  bool speichern(bool listeNeu);
  bool letzterSuperuser(int zaehler);
  void Spaltensetzen();

  TVerbindung *m_verbindung = nullptr;
  TDatensatz m_datensatz;  // the current user as stored
  QVariant m_stand;        // its state as the window read it (a delete goes only while it holds it)
  bool m_laden = false;
  bool m_speichert = false;
  QList<QPair<QString, QWidget *>> m_felder;  // column → input
};
