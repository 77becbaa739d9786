#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TTabelle;

// The set-up writes the first user's first password into erstes-kennwort.txt of the data folder.
// Once that user's password has been changed, the file only tells an old one: it goes.
void Erstkennwortdateientfernen(const QString &benutzername);

// Every user changes the own password here. The old password is checked with letter case;
// the new one is stored as a salted hash.
class TKennwortaendern : public QDialog {
  Q_OBJECT
public:
  // Works on the data module's user table unless another table object is given.
  explicit TKennwortaendern(QWidget *eltern = nullptr, TTabelle *nutzer = nullptr);
  ~TKennwortaendern() override;

  QLabel *Benutzernamelabel = nullptr;
  QLineEdit *Altesedit = nullptr;
  QLineEdit *Neuesedit = nullptr;
  QLineEdit *Bestaetigungedit = nullptr;
  QLabel *Hinweislabel = nullptr;
  QPushButton *OKbutton = nullptr;
  QPushButton *Abbrechenbutton = nullptr;

  void OKbuttonClick();

private:
  TTabelle *m_nutzer;
};
