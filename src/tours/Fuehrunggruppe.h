#pragma once
#include "platform/Datensatz.h"

#include <QList>
#include <QObject>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;
class TFeldbinder;
class TFuehrungen;
class TLookupbox;
class TSearchEdit;

// The page "Gruppe / gebucht von": the group that booked the tour (found or created by its typed
// name, picked, renamed, detached) with its address, and its contact person (chosen, created,
// edited, detached).
class TFuehrungGruppe : public QObject {
  Q_OBJECT
public:
  explicit TFuehrungGruppe(TFuehrungen &form);

  QLabel *Namecaption;             // "Institution:" / "Name:"
  TSearchEdit *Namefeld;           // the group name, with its incremental search
  QToolButton *Gruppenbutton2;     // "Gruppenliste"
  QToolButton *SpeedButton3;       // "Gruppe in der Führung löschen"
  QToolButton *SpeedButton16;      // "Gruppendetails"
  QLabel *Zweitcaption;            // "Abteilung:" / "Vorname:"
  QLineEdit *Zweitedit;
  QLabel *Anredecaption;
  QLineEdit *Anredeedit;
  QLabel *Strassecaption;
  QLineEdit *Strasseedit;
  QLabel *PLZcaption;
  QLineEdit *DBEdit3;              // postal code
  QLabel *Ortcaption;
  QComboBox *Ortbox;
  QLabel *Bundeslandcaption;
  QLineEdit *Bundeslandedit;
  QLabel *Staatcaption;
  QLineEdit *DBEdit4;              // country
  QLabel *Telefoncaption;
  QLineEdit *Telefonedit;
  QLabel *Handycaption;
  QLineEdit *Handyedit;
  QLabel *Faxcaption;
  QLineEdit *Faxedit;
  QLabel *Emailcaption;
  QLineEdit *Emailedit;            // the group's own mail address
  QLineEdit *Ansprechpartneremailedit;  // the contact's mail address (institutions)
  QToolButton *Gruppenmailbutton;
  QLabel *Typcaption;
  TLookupbox *Typbox;
  QToolButton *SpeedButton14;      // "Typ-Feld leeren"
  QLabel *Aufmerksamcaption;
  TLookupbox *Aufmerksambox;
  QToolButton *SpeedButton15;      // "Aufmerksam-Feld leeren"
  QCheckBox *DBCheckBox5;          // "Ist Institution:"
  QCheckBox *Datennichtbox;        // "Daten nicht weiterverarbeiten:"
  QLabel *Ansprechpartnercaption;
  QComboBox *ComboBox1;            // the contact persons
  QToolButton *SpeedButton8;       // "Ansprechpartnerdaten ändern"
  QToolButton *SpeedButton9;       // "neuen Ansprechpartner anlegen"
  QToolButton *SpeedButton7;       // "Ansprechpartner in der Führung löschen"
  QToolButton *Ansprechpartnermailbutton;
  QLabel *Bemerkungencaption;
  QPlainTextEdit *Bemerkungenmemo;
  QLabel *Institutionbild, *Personbild;

  QStringList AnsprechpartnerZaehlerList;
  bool gruppenmaskegeoeffnet = false;
  // The group name last confirmed in the group name field. Each form has its own: a name
  // another tour form confirmed is no entry of this one's.
  QString Gruppennamebisher;
  TDatensatz Ansprechpartner;  // the tour's contact person, when the group has it

  // Positions the group and, with layout, lays out the panel for an institution or a person.
  void Gruppeanzeigen(bool layout);
  // Shows or hides the address part (hidden also when the user may not open the address).
  void Gruppendatenanzeigen(bool zeigen);
  // After the tour got another group or none: the address part follows it at once.
  void Gruppegewechselt();
  // Reads and shows the group the tour names now: its name, its contacts, its address part.
  void Gruppeneuzeigen();
  void Ansprechpartnerlistefuellen();
  void Namefeldleeren();
  // The leave handling of the group name field.
  void Namefeldverlassen();
  void Ansprechpartnergewaehlt();
  void Gruppeloesen();
  void Ansprechpartnerloesen();
  void Ansprechpartnerbearbeiten();
  void Ansprechpartneranlegen();
  void Gruppendetails();
  // "Gruppen" / "Gruppenliste": the group picked from the address list.
  void Gruppenlisteoeffnen();
  void Postleitzahlverlassen();
  void Feldleeren(const QString &spalte);
  void Institutiongeaendert();
  // The fields that cut, copy and paste serve: street, postal code, telephone, salutation,
  // fax, e-mail, mobile.
  QList<QWidget *> Zwischenablagefelder() const;
  void Kestrafonsetzen();

private:
  void verbinden();
  // Creates a new address from the typed name: an institution or a person.
  bool Gruppeerzeugen(const QString &text, bool institution);
  void Ansprechpartnerspeichern();
  void Gruppeverknuepfen(int gruppe);
  // The tour takes that group (not yet stored); a contact of another group goes.
  void Gruppesetzen(int gruppe);
  TFuehrungen &f;
  TFeldbinder *m_ansprechpartnerfelder;
  TDatensatz m_ansprechpartnergelesen;
  bool m_kestrafon = false;
  bool m_angezeigt = false;  // the address part is shown
};
