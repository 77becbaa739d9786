#pragma once
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"

#include <QDate>
#include <QDateEdit>
#include <QList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QToolButton;
class TPlaner;
class Tmschecklistbox;

// The calendar's rules that need no window: periods, positions, item keys and the main picture
// of a tour.
namespace Kalender {
enum class Modus { Tag, Woche, Monat };

// The first and last day shown for a date.
QDate periodenbeginn(Modus modus, const QDate &datum);
QDate periodenende(Modus modus, const QDate &datum);
// The day each position shows.
QList<QDate> positionstage(Modus modus, const QDate &datum);
// The position of a day in the period of datum; -1 outside it.
int position(Modus modus, const QDate &datum, const QDate &tag);
// Header caption of a day: "Mo, 29.08.2011"; in the month view, whose positions are narrow,
// the weekday over the day and month ("Mo" "29.08.").
QString kopftext(const QDate &tag);
QString monatskopftext(const QDate &tag);

// Item keys: "F" tour, "R" room booking, "A" activity, then the key; guide bars "Guide:" + key.
struct Schluessel {
  QChar art;          // 'F', 'R', 'A'; 'G' for a guide bar
  int zaehler = 0;
};
QString schluessel(QChar art, int zaehler);
Schluessel schluesselLesen(const QString &text);

// The main picture of a tour item (-1 none) by the rules in order, the last matching winning:
// reserved 50, confirmed 52, else placeholder guide 53 or another guide 51, cancelled or no-show
// 58, the logged-in guide's interest 60.
int hauptbild(const TDatensatz &fuehrung, bool interesse, bool *reserviert = nullptr);
}

// "Kalender": everything booked on a day, in a week or a month, on the planner.
class TTagesuebersicht : public TListenfenster {
  Q_OBJECT
public:
  explicit TTagesuebersicht(QWidget *eltern = nullptr);
  ~TTagesuebersicht() override;

  // Loads and shows the period of tag in the current mode.
  void Zeitraumanzeigen(const QDate &tag);
  Kalender::Modus modus() const;
  void modusSetzen(Kalender::Modus modus);

  // New tour from absolute quarter hours a (first cell) and b (cell after the last).
  void Kalenderfuehrunganlegen(int a, int b);
  void hinzufuegen();
  void loeschen();
  void Interessesetzen(bool zurueckziehen);
  void oeffnen(const QString &schluessel);
  void Tageslistedrucken(bool vorschau);
  // The rows of the day list as the print gets them (table druck's columns).
  QList<TDatensatz> Tageslistenzeilen() const;
  QString Tageslistentitel() const;

  // Selection: key and kind ("F" or "R") of the chosen item; -1 when none.
  int selitem = -1;
  QString selitemtyp = QStringLiteral("F");

  // Counts of the last build.
  int Anzahlfuehrungen = 0;
  int Anzahlraumbelegungen = 0;
  int Anzahlaktivitaeten = 0;

  TPlaner *Plan = nullptr;
  QDateEdit *Dateedit1 = nullptr;
  QToolButton *plustagbutton = nullptr;
  QToolButton *minustagbutton = nullptr;
  QToolButton *Tagesbutton = nullptr;
  QToolButton *Wochenbutton = nullptr;
  QToolButton *monatsbutton = nullptr;
  QCheckBox *Fuehrungenanz = nullptr;
  QCheckBox *raumbelegungenanz = nullptr;
  QCheckBox *aktivitaetenanz = nullptr;
  QCheckBox *Guideanz = nullptr;
  QCheckBox *themaenabled = nullptr;
  QComboBox *Themabox = nullptr;
  QCheckBox *CheckBox1 = nullptr;  // only my tours
  QCheckBox *CheckBox4 = nullptr;  // only unconfirmed
  QCheckBox *CheckBox2 = nullptr;  // cancelled too
  QCheckBox *passendzoomen1 = nullptr;
  QListWidget *Herkunftchecklistbox = nullptr;
  QListWidget *Angebotechecklistbox = nullptr;
  QToolButton *ToolButton5 = nullptr;  // "&hinzufügen"
  QToolButton *deleteButton = nullptr;
  QToolButton *ToolButton7 = nullptr;  // "annehmen"
  QToolButton *ToolButton9 = nullptr;  // "ablehnen"
  QToolButton *AdvGlowButton6 = nullptr;  // "Gruppen"
  QLabel *Label4 = nullptr;
  QLabel *Anzahlpanel = nullptr;
  std::unique_ptr<Tmschecklistbox> Herkunftchecklisthelper;
  std::unique_ptr<Tmschecklistbox> Angebotechecklisthelper;

  // The address list (registered by the address module); without it "Gruppen" stays disabled.
  static void Gruppenlistesetzen(std::function<void(QWidget *eltern)> liste);

private:
  void Fuehrungenladen(const QDate &tag);
  void Raumbelegungenladen(const QDate &tag);
  void Kalenderaufbauen();
  void Guideabwesenheitenaufbauen(const QList<QDate> &tage);
  void Hinzufuegenfreigeben();
  void auswahlAktualisieren();
  void aktualisieren() { Zeitraumanzeigen(Dateedit1->date()); }
  QString Eintraghinweis(const QString &schluessel) const;

  QString m_sortierung;  // the saved view keeps no sort order
  QList<TDatensatz> m_fuehrungen;
  QList<TDatensatz> m_raumbelegungen;
  QList<TDatensatz> m_aktivitaeten;
  bool m_fuehrungengeladen = false;
  bool m_raumbelegungengeladen = false;
  bool m_aktivitaetengeladen = false;
};

// Opens the calendar at a date in one of the three modes (the window Kalenderanzeigen shows).
void Tagesuebersichtanzeigen(QWidget *eltern, Kalender::Modus modus, const QDate &datum, int thema = 0, int angebot = 0);
