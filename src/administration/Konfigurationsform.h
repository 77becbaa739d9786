#pragma once
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>

#include "components/Mailvorlagebearbeiten.h"
#include "platform/Mailversand.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class TNachschlageliste;
class TTMSDBFalkonGrid;
struct TKonfig;

// The configuration window: every setting of Konfig on its tabs, and the lookup lists of the
// shared database. Settings are taken over only by "&OK", after every tab was checked; a bad
// value keeps the window open and changes nothing. The lists are written as the user works.
class TKonfigurationsform : public QDialog {
  Q_OBJECT
public:
  explicit TKonfigurationsform(QWidget *eltern = nullptr);
  ~TKonfigurationsform() override;

  QTabWidget *Seiten = nullptr;
  QPushButton *OKbutton = nullptr;
  QPushButton *Abbrechenbutton = nullptr;

  // Booking numbers.
  QCheckBox *Buchungsnrautomatischcheckbox = nullptr;
  QLineEdit *Buchungsnredit = nullptr;
  QComboBox *Trennerbox = nullptr;
  QComboBox *Jahrbox = nullptr;
  QLabel *Beispiellabel = nullptr;
  // Placeholder guide.
  QLineEdit *Guidenummeredit = nullptr;
  TTMSDBFalkonGrid *Guidegrid = nullptr;
  QPushButton *Guidesetzenbutton = nullptr;
  QPushButton *Felderlistebutton = nullptr;
  QLabel *Textmarkenhinweis = nullptr;
  QLabel *Textfelderhinweis = nullptr;
  QLabel *Anredebeispiel = nullptr;
  QLabel *Grussbeispiel = nullptr;
  QCheckBox *Wordpfadcheckbox = nullptr;
  QCheckBox *Standarddruckercheckbox = nullptr;
  QListWidget *Druckerliste = nullptr;
  // The mail server (section [SMTP] of config.ini), saved with "&OK".
  QLineEdit *Smtpserveredit = nullptr;
  QLineEdit *Smtpportedit = nullptr;
  QComboBox *Smtpverschluesselungbox = nullptr;  // "keine", "STARTTLS", "SSL/TLS"
  QLineEdit *Smtpbenutzeredit = nullptr;
  QLineEdit *Smtpkennwortedit = nullptr;
  QLineEdit *Smtpabsenderedit = nullptr;
  QLineEdit *Smtpabsendernameedit = nullptr;
  QPushButton *Smtptestknopf = nullptr;
  QLabel *Smtpergebnis = nullptr;

  // Lookup lists by table name.
  QHash<QString, TNachschlageliste *> Listen;
  QToolButton *Themenfarbeknopf = nullptr;
  QToolButton *Kategorienloeschenknopf = nullptr;
  QPushButton *Externedateienloeschenknopf = nullptr;
  QPushButton *Gruppentypknopf = nullptr;
  QPushButton *Mailvorlagebearbeitenknopf = nullptr;
  QPushButton *Mailvorlageneuknopf = nullptr;
  QPushButton *Migration61knopf = nullptr;
  QPushButton *Migration80knopf = nullptr;

  // The control that shows a setting, by object name.
  QWidget *steuerelement(const QString &name) const;
  // The tab captions in their order.
  QStringList Reiterliste() const;
  // Shows the tab of that caption (true when there is one).
  bool Reiterzeigen(const QString &titel);

  // "&OK": checks every tab, takes the settings over and saves them. False when a value was
  // refused (the window stays open) or the settings could not be saved.
  bool OKbuttonClick();
  // Fills Konfig-like values from the controls; false with the refused control.
  bool Einstellungenlesen(TKonfig &ziel, QWidget **fehlerhaft = nullptr, QString *meldung = nullptr) const;
  // The mail server settings from their controls; false with the refused control.
  bool SMTPEinstellungenausfenster(TSmtpeinstellungen &ziel, QWidget **fehlerhaft = nullptr, QString *meldung = nullptr) const;
  // "Test": asks the server as the controls say whether it answers and takes the login; sends
  // nothing. The result stands beside the button.
  bool SMTPtesten();
  // The booking number as it would look, from the controls (nothing is counted).
  QString Buchungsnummerbeispiel() const;

  void Themenfarbeaendern();
  void Kategorienallesloeschen();
  void Externedateienallesloeschen();
  void Gruppentypneuzuordnen();
  void Mailvorlagebearbeiten();
  void Mailvorlageneu();
  bool Migrationausfuehren();
  void Guidesetzen();

  // The colour dialog (tests replace it): the colour confirmed, invalid when cancelled.
  std::function<QColor(const QColor &vorher, QWidget *eltern)> Farbwahl;

  // Windows of other modules the tabs open; without them their buttons stay disabled.
  static std::function<bool(QWidget *eltern, TMailvorlagenbearbeitung &vorlage)> Mailvorlageneditor;
  static std::function<void(QWidget *eltern)> Felderlisteanzeigen;

private:
  void aufbauen();
  void Einstellungenanzeigen();
  void Listenladen();
  void Buchungsnummeranzeigen();
  void Ersetzungshinweisanzeigen();
  void Dienstplanfeldbenennen();
  bool schreibrecht() const;
  bool rechtPruefen();
  bool listenRecht(const char *tabelle);
  bool Mailvorlageoeffnen(int zaehler);

  static bool smtpGleich(const TSmtpeinstellungen &a, const TSmtpeinstellungen &b);

  QString m_altersstrukturtext;  // the 16th duty-roster entry as designed
  TSmtpeinstellungen m_smtp;     // the mail server settings as the file held them
};

// Opens the configuration window modally (main menu).
void Konfigurationanzeigen(QWidget *eltern);
