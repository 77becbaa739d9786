#pragma once
#include "platform/Verbindung.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for a database login at the moment it is needed (dump and restore need more rights
// than the program's own account has). Nothing of it is stored.
class TDatenbankanmeldung : public QDialog {
  Q_OBJECT
public:
  explicit TDatenbankanmeldung(QWidget *eltern = nullptr);
  ~TDatenbankanmeldung() override;

  bool abbruch = true;
  QLineEdit *Benutzeredit = nullptr;
  QLineEdit *Kennwortedit = nullptr;
  QPushButton *OKbutton = nullptr;
  QPushButton *Abbrechenbutton = nullptr;
};

// Opens verbindung to the server and database of daten with a login asked for now. False when
// the user cancelled or the login failed (reported).
bool Datenbankanmeldungoeffnen(TVerbindung &verbindung, const TVerbindungsdaten &daten, QWidget *eltern);
