#pragma once
#include "platform/Datensatz.h"
#include "platform/Verbindung.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
struct TKonfig;

// A user is logged in: false from start-up until a login succeeds; cleared by the cancel
// button, by the fourth attempt and by a failed connection of the data module.
extern bool Anmeldungerfolgreich;
// Attempts made in the login dialog; 0 once the dialog reached the user table.
extern int Anmeldeversuche;

// The user part of the configuration record from the user's row. Every read and write right
// includes the superuser right; the day overview is the user's own flag alone. A right whose
// column the database does not have yet (statistics input, distribution lists) is granted.
void Benutzerrechteuebernehmen(const TDatensatz &zeile, TKonfig &konfig);

// The name single login looks up: the OS login name without the domain prefix "XQJ\"
// (the first four characters go when the name contains it, in any letter case).
QString Singleloginname(const QString &anmeldename);

// The one row of a login name (compared without regard to letter case), read by a bound
// value; none when there is no such user. False on a database error (in letzterFehler()).
bool Benutzerzeilelesen(TVerbindung &verbindung, const QString &benutzername, std::optional<TDatensatz> &zeile);

// The login dialog. Its creation logs the user in at once when single login is switched on
// and the OS login name is a user (the OS login vouches for it); the caller shows it only
// while Anmeldungerfolgreich is still false.
class TAnmeldung : public QDialog {
  Q_OBJECT
public:
  explicit TAnmeldung(QWidget *eltern = nullptr);
  ~TAnmeldung() override;

  QLabel *Einrichtungslabel = nullptr;
  QLabel *Titellabel = nullptr;
  QLabel *Bild = nullptr;
  QLineEdit *Benutzernameedit = nullptr;
  QLineEdit *Kennwortedit = nullptr;
  QLabel *Statuslabel = nullptr;
  QPushButton *OKbutton = nullptr;
  QPushButton *Abbrechenbutton = nullptr;

  // One attempt with the typed name and password ("&OK" and Enter).
  void Anmeldungpruefen();
  void AbbrechenbuttonClick();

  // The dialog's own connection (reads the user table only).
  TVerbindung &verbindung() { return m_verbindung; }

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;
  void showEvent(QShowEvent *ereignis) override;
public:
  // Closing ends the dialog's connection.
  void done(int ergebnis) override;

private:
  void anmelden(const TDatensatz &zeile);
  void Singleloginversuchen();
  TVerbindung m_verbindung;
};
