#pragma once
#include <QDialog>
#include <QHash>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
struct TKonfig;

// State of one main-menu button after the login.
struct TKnopfzustand {
  bool aktiv = false;
  bool sichtbar = true;
  QString titel;  // empty: keep the design caption
};

// The button states the rights of the logged-in user give (names as the
// buttons' object names). Pure, so that the rules can be checked on their own.
QHash<QString, TKnopfzustand> Menuezustandermitteln(const TKonfig &konfig, const QString &einrichtung);

// The window behind "&Bildungsabteilung": the tour list for guide users and when the setting
// Benutzerfuehrungslisteanstattplanungoeffnen asks for it, the tour planner for everyone else.
// The two windows register their openers under these names.
inline const QString kOeffnerFuehrungsliste = QStringLiteral("Fuehrungsliste");
inline const QString kOeffnerPlanung = QStringLiteral("Planung");
QString Bildungsfensterermitteln(const TKonfig &konfig);
// Whether the menu hides itself while the window of this opener runs: the module windows
// that stand in for the menu do; dialogs in front of it (topics, configuration, password,
// calendar, reminders, reservations) do not.
bool Menueverbergen(const QString &oeffner);

// Appends a line to debuglog.txt in the program folder when the program was
// started with "debug" or "/debug".
void Debugprotokollschreiben(const QString &text);

// Splash window while the data module opens its tables, and the about box.
class TInfo : public QDialog {
  Q_OBJECT
public:
  explicit TInfo(QWidget *eltern = nullptr);
  bool durchklickschliessen = false;
  QLabel *Label1 = nullptr;         // institution
  QLabel *versionslabel = nullptr;
  QLabel *Statuslabel = nullptr;
  QProgressBar *Progress = nullptr;

protected:
  void mousePressEvent(QMouseEvent *ereignis) override;
};

// Shows the about box modally.
void Infoanzeigen();

// The seasonal greeting.
class TWeihnacht : public QDialog {
  Q_OBJECT
public:
  explicit TWeihnacht(QWidget *eltern = nullptr);
};

// The main menu: the hub of every run.
class THauptmenue : public QWidget {
  Q_OBJECT
public:
  explicit THauptmenue(QWidget *eltern = nullptr);
  ~THauptmenue() override;

  // Windows of the buttons. A button without one stays disabled: its window
  // belongs to a later part of the program. A click runs the opener through Fensterzeigen.
  using TOeffner = std::function<void(THauptmenue *menue)>;
  void Oeffnersetzen(const QString &knopf, TOeffner oeffner);

  // After the login: labels and button states from Konfig.
  void Anmeldunganzeigen();
  // Every time the menu becomes active again (after start-up and after a
  // window opened from it closed).
  void Aktivierung();
  // Runs a window from the menu. With verbergen the menu hides meanwhile and comes back
  // shown and active however the window ends; then the menu activates again.
  void Fensterzeigen(const std::function<void()> &fenster, bool verbergen);
  // One tick of the timer (clock and blinking indicators).
  void Timer1Timer();

  bool angezeigt = false;
  int erinnerungsanzahl = 0;
  // Reservation indicator: number of open reservations (kept by the reservation list).
  std::function<int()> Reservierungsanzahl;
  // Creates the reminder list, shows it when reminders are due, returns their number.
  std::function<int(THauptmenue *)> Erinnerungenpruefen;
  // Creates the kept reservation list when it does not exist yet.
  std::function<void(THauptmenue *)> Reservierungenvorbereiten;

  QLabel *Label1 = nullptr;  // date and time
  QLabel *Label2 = nullptr;  // user
  QLabel *versionslabel = nullptr;
  QLabel *label4 = nullptr;  // institution
  QLabel *Titellabel = nullptr;
  QLabel *Weblabel = nullptr;
  QPushButton *Guidebutton = nullptr;
  QPushButton *RaeumeButton = nullptr;
  QPushButton *BildungButton = nullptr;
  QPushButton *GruppenButton = nullptr;
  QPushButton *ThemenButton = nullptr;
  QPushButton *RaumplanungButton = nullptr;
  QPushButton *TagesButton = nullptr;
  QPushButton *InfoButton = nullptr;
  QPushButton *AktivitaetenButton = nullptr;
  QPushButton *CloseButton = nullptr;
  QPushButton *DBButton = nullptr;
  QPushButton *KonfigButton = nullptr;
  QPushButton *KennwortButton = nullptr;
  QPushButton *ErButton = nullptr;
  QPushButton *ResButton = nullptr;
  QPushButton *UserButton = nullptr;
  QTimer *Timer1 = nullptr;

signals:
  // The menu closed: the program ends.
  void geschlossen();

protected:
  void closeEvent(QCloseEvent *ereignis) override;
  void paintEvent(QPaintEvent *ereignis) override;

private:
  QPushButton *knopf(const QString &name, const QString &titel, const QString &hinweis, bool gross);
  // The opener a button runs (the Bildungsabteilung button chooses its window).
  QString oeffnername(const QPushButton *knopf) const;
  void knopfGeklickt(QPushButton *knopf);
  QHash<QString, TOeffner> m_oeffner;
  QList<QPushButton *> m_knoepfe;
  bool m_geschlossen = false;
  bool m_resErlaubt = true;
};
