#pragma once
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TSearchEdit;
class TTabelle;

// "Raumbelegung für <Raum>": one room booking with its times, participants, price, payment,
// topic, caterer, arrival, origin, on-site contact, details and remarks, the group that booked
// it (an address) with its contact person, and the devices it needs. Closing saves (with the
// rooms write right): the times from the boxes (an end typed before the start refused, one left
// as it was behind a start moved past it mended), only the columns changed and only while the
// rows still hold what the window read.
class TRaumbelegungen : public TListenfenster {
  Q_OBJECT
public:
  TRaumbelegungen(QWidget *eltern, int buchung);
  ~TRaumbelegungen() override;

  bool abbruch = false;  // the window has no cancel
  bool neueserieangelegt = false;
  bool gruppenmaskegeoeffnet = false;
  QString letzterGruppenname;
  QList<int> Ansprechpartnerzaehlerliste;

  int buchung() const { return m_buchungnr; }
  const TDatensatz &belegung() const { return m_buchung; }
  const TDatensatz &gruppe() const { return m_gruppe; }

  QGroupBox *Raumbelegungbox;  // "Raumbelegung"
  QGroupBox *Gruppebox;        // "Gruppe"
  QDateEdit *Vonfeld, *Bisfeld;
  QComboBox *beginnzeitbox, *endezeitbox;
  QCheckBox *CheckBox1;        // "ganztägige Raumbelegung"
  QLineEdit *Teilnehmeredit, *Preisedit, *Catereredit;
  QComboBox *Zahlungsartbox, *Themabox, *Anreisebox, *Vorortbox, *Herkunftbox;
  QPlainTextEdit *Detailsmemo, *Bemerkungenmemo;
  QListWidget *Geraeteliste;  // "benötigte technische Geräte"

  TSearchEdit *Gruppennamenedit;
  QLabel *Namecaption, *Zweitcaption, *Anredecaption, *Ansprechpartnercaption, *Telefoncaption, *Emailcaption, *Faxcaption;
  QCheckBox *Institutionbox;  // "Institution:"
  QLineEdit *Zweitedit, *Anredeedit, *Strasseedit, *Landedit, *Plzedit, *Ortedit, *Telefonedit, *Faxedit, *Emailedit,
      *Homepageedit, *Handyedit, *Typedit;
  QComboBox *ComboBox2;  // contact persons
  QToolButton *SpeedButton1, *SpeedButton3, *SpeedButton8, *SpeedButton9, *SpeedButton10, *SpeedButton16, *Gruppenbutton2;
  QToolButton *Einfuegenknopf, *Kopierenknopf, *Ausschneidenknopf, *Serieknopf, *Gruppenknopf, *Tagknopf, *Wocheknopf,
      *Monatknopf;

  // The closing steps (with the right): the name box as left, the group and the booking saved
  // together, both or neither, with the times of the boxes, then the series question. False when
  // a save was refused (the window then shows what is stored beside the entries it keeps).
  bool speichern();
  // "&Drucken" / "&Seitenansicht": the booking's detail sheet.
  void detailsDrucken(bool vorschau);
  void serie();
  // The group name box as left (also Enter): rename, find, pick or create the group.
  void Gruppennameverlassen();
  void Gruppeentfernen();
  void Ansprechpartnerentfernen();
  void Ansprechpartnergewaehlt();
  void Ansprechpartnerbearbeiten();
  void Ansprechpartneranlegen();
  void Gruppendetails();
  void Geraetegeklickt();
  // The ticks of the devices as stored.
  void geraeteAnzeigen();
  void GruppenAnsprechpartneranzeigen();
  // Lays out the panel for an institution or a person (nothing while an address editor shows).
  void Institutionsfelderanzeigen(bool allesanzeigen);
  void Gruppenfelderanzeigen(bool anzeigen);

  // "Gruppen" / "Liste": the address list as a picker, on the booking's group or else on the
  // name nearest to the name box's text; an address taken over becomes the booking's group.
  void Gruppenlisteoeffnen();

protected:
  void closeEvent(QCloseEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
  void laden();
  void buchungAnzeigen();
  void gruppeLaden(int gruppe);
  bool speichernIntern(bool serienfrage);
  bool buchungSchreiben(const std::function<void(TDatensatz &)> &aenderung);
  // No booking to write any more: not read, or gone (the window ends, Eigenezeile).
  bool ohneBuchung() const;
  // After an action that reads the booking rather than writing it (a print, the calendar opened
  // from here, where it may have been deleted): when it is gone, meldung (where the action gave
  // none) and the window ends.
  void geloeschtPruefen(const QString &meldung = {});
  // The booking's address was deleted at another workstation: the window takes the booking's
  // address now and tells the user what of the old one could not be stored.
  void gruppeEntfallen();
  // A write refused because the address it named was deleted at another workstation: the
  // booking keeps the group and contact it has stored, the other entries stay.
  void verweisZuruecknehmen();
  bool gruppeSpeichern();
  void gruppenfelderUebernehmen();
  // Takes what the booking's fields hold into b where it differs from b.
  void buchungsfelderUebernehmen(TDatensatz &b);
  // Makes the address the booking's group. ausSuche (picked for a typed name): an address
  // without the flags gets them, and its payment type becomes the booking's.
  void gruppeVerknuepfen(int gruppe, bool ausSuche);
  int gruppeErzeugen(const QString &text, bool institution);
  void plzVerlassen();
  void kalender(bool tag, bool woche, bool monat);
  void ganztaegigGeklickt(bool an);
  // The end as the boxes hold it, checked against the start as its typing ends: an end typed
  // before the start is refused (endeAnnehmen).
  bool endePruefen();
  // Whether ende, read from the boxes, may stand beside beginn: an end unchanged always, one
  // typed only when it does not lie before the start. Refused, the end shows as the window holds
  // it, the user is told, and the field typed into (getippt) has the focus.
  bool endeAnnehmen(const QDateTime &beginn, const QDateTime &ende, QWidget *getippt);
  QString stempel() const;

  int m_buchungnr = 0;
  TDatensatz m_buchung, m_buchungVorher;
  TDatensatz m_gruppe, m_gruppeVorher;
  QStringList m_gruppenspalten;
  QList<QLabel *> m_gruppenbeschriftungen;  // the captions of the panel's address fields  // the columns the panel's fields show now, in field order
  bool m_laden = false;
  bool m_geschrieben = false;  // this session wrote the booking
};

// Shows the editor on the booking; answers abbruch (always false: closing saves).
bool Raumbelegungbearbeiten(QWidget *eltern, int buchung);
