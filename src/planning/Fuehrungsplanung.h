#pragma once
#include "Planungsroutinen.h"
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"
#include "platform/Planer.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QTimer;
class QToolButton;
class TPlaner;
class TRibbonGruppe;
class Tmschecklistbox;

// What the tour list is opened with from the planner and what it hands back.
struct TAngebotslistenaufruf {
  QDate tag;
  int thema = -1;            // > 0: the list's topic filter
  int angebot = -1;          // > 0: the list's offer filter
  bool guidefilter = false;  // the planner's guide filter
  int guideindex = -1;       // index in the guide choice
  bool sofortabfragen = false;  // the planner created or changed tours: query at once
};
struct TAngebotslistenergebnis {
  bool Datengeaendert = false;
  QDate von;                 // the list's period when it closed
  QDate bis;
  bool guidefilter = false;
  int guideindex = -1;
};

// The windows of other modules the planner opens. Each registers itself; until then the
// planner's button for it stays disabled.
struct TPlanungsanschluesse {
  std::function<TAngebotslistenergebnis(QWidget *eltern, const TAngebotslistenaufruf &aufruf)> Angebotsliste;
  // The day overview in week mode at the day, with the topic or offer chosen.
  std::function<void(QWidget *eltern, const QDate &tag, int thema, int angebot)> Tagesuebersicht;
  // The guide assignment dialog; true unless it was cancelled.
  std::function<bool(QWidget *eltern)> Guidezuordnung;
  std::function<void(QWidget *eltern)> Gruppenliste;
  // The notice board from von to bis.
  std::function<void(QWidget *eltern, const QDate &von, const QDate &bis)> Infos;
  // Reports over the tour query as the planner left it: the list of the shown tours and the day list.
  std::function<void(QWidget *eltern, bool vorschau, const QString &titel)> Angebotslistedrucken;
  std::function<void(QWidget *eltern, bool vorschau, const QString &titel)> Tageslistedrucken;
};

// "Angebotsplanung": the tours of one day as a planner over topics or offers.
class TPlanung : public TListenfenster {
  Q_OBJECT
public:
  explicit TPlanung(QWidget *eltern = nullptr);
  ~TPlanung() override;

  static void Anschluessesetzen(const TPlanungsanschluesse &anschluesse);
  static const TPlanungsanschluesse &Anschluesse();

  // Loads and shows the day with the current filters; the date field stays as it is.
  void fuehrungenanzeigen(const QDate &tag);
  // Reload: the day of the date field.
  void neuLaden();
  // Rebuild: the positions, then the day.
  void Themenpositionenfuellen();
  void neuAufbauen();

  // --- Booking operations (cells counted from midnight; the end is the first cell after) ---
  void Planfuehrunganlegen(int beginnzelle, int endzelle);
  // New tour over the planner's selected cells.
  void hinzufuegen();
  void oeffnen(int fuehrung);
  void bearbeiten();
  void Planfuehrungkopieren();
  void Planfuehrungloeschen();
  void umbuchen();
  void splitten();
  void kopierenundzusammenfuehren();
  void naechsterfreierTermin(int spalte);
  void suchen();
  void Gruppesuchen();
  void Guidezuordnen();
  void Gruppenlisteoeffnen();
  void Angebotslisteoeffnen(int thema, int angebot);
  void Tagesuebersichtoeffnen(int spalte);
  void drucken(bool vorschau);
  void Tageslistedrucken(bool vorschau);

  // Fields of the window.
  QStringList guidezaehlerlist;
  QStringList Themenzaehlerliste;
  bool neuefuehrungeingefuegt = false;
  std::unique_ptr<Tmschecklistbox> Herkunftchecklisthelper;
  std::unique_ptr<Tmschecklistbox> Angebotechecklisthelper;
  int anzahlabwesenderGuides = 0;

  // The counts of the last build.
  int Planauswahlzaehler = -1;
  int Anzahlfuehrungen = 0;
  int Anzahlnichtzugeordnet = 0;
  int Anzahlnichtbestaetigt = 0;
  int Teilnehmersumme = 0;

  // Controls.
  TPlaner *Plan = nullptr;
  QComboBox *ComboBox1 = nullptr;     // "Themen" / "Angebote"
  QLabel *vonlabel = nullptr;         // "Tag:"
  QToolButton *minustagbutton = nullptr;
  QToolButton *plustagbutton = nullptr;
  QDateEdit *Dateedit1 = nullptr;
  QLabel *Label4 = nullptr;           // weekday and week
  QLabel *Label5 = nullptr;           // unassigned
  QLabel *Label7 = nullptr;           // unconfirmed
  QCheckBox *guideenabled = nullptr;
  QComboBox *Guidename = nullptr;
  QLabel *Label1 = nullptr;           // the chosen guide's address and languages
  QCheckBox *CheckBox1 = nullptr;     // hidden topics
  QCheckBox *CheckBox5 = nullptr;     // guide absences
  QCheckBox *CheckBox2 = nullptr;     // cancelled tours
  QCheckBox *CheckBox3 = nullptr;     // web requests
  QCheckBox *CheckBox4 = nullptr;     // only unconfirmed
  QToolButton *InfoButton = nullptr;
  QListWidget *Angebotechecklistbox = nullptr;
  QListWidget *Herkunftchecklistbox = nullptr;
  TRibbonGruppe *Angebotegruppe = nullptr;
  TRibbonGruppe *Herkunftgruppe = nullptr;
  QCheckBox *Angeboteanzeigen = nullptr;
  QCheckBox *ThemenohneBuchungenausblenden1 = nullptr;
  QCheckBox *Passendzoomen1 = nullptr;
  QCheckBox *frjedenGuideeinzelneListedrucken1 = nullptr;
  QToolButton *Hinzufuegenknopf = nullptr;   // "&hinzufügen"
  QToolButton *Bearbeitenknopf = nullptr;    // "bearbeiten"
  QToolButton *Loeschenknopf = nullptr;      // "&löschen"
  QToolButton *Kopierenknopf = nullptr;      // "kopieren"
  QToolButton *Splittenknopf = nullptr;      // "&splitten"
  QToolButton *Suchenknopf = nullptr;        // "suchen"
  QToolButton *Gruppesuchenknopf = nullptr;  // "Gruppe & Ansprechp. suchen"
  QToolButton *Guidezuordnungknopf = nullptr;
  QToolButton *Gruppenknopf = nullptr;
  QToolButton *ToolButton3 = nullptr;        // "Angebote" (tour list)
  QToolButton *Toolbutton10 = nullptr;       // "Tag"
  QToolButton *ToolButton5 = nullptr;        // "Woche"
  QToolButton *AdvGlowButton19 = nullptr;    // "Monat"
  QToolButton *AdvGlowButton21 = nullptr;    // day list "&Drucken"
  QToolButton *AdvGlowButton22 = nullptr;    // day list "&Seitenansicht"
  QLabel *Anzahlpanel = nullptr;             // tours of the day against the maximum
  QLabel *Teilnehmerpanel = nullptr;         // "Teiln.:"

  // Menus.
  QMenu *neueBuchungmenu = nullptr;
  QMenu *vorhandeneBuchungmenu = nullptr;
  QMenu *AngebotePopUp = nullptr;
  QAction *Oeffnenaktion = nullptr;
  QAction *Kopierenaktion = nullptr;
  QAction *Loeschenaktion = nullptr;
  QAction *Verschiebenaktion = nullptr;
  QAction *Splittenaktion = nullptr;
  QAction *Zusammenfuehrenaktion = nullptr;
  QAction *Angebotslisteaktion = nullptr;
  QAction *Tagesuebersichtaktion = nullptr;
  QAction *Freiertagaktion = nullptr;
  int Positionsmenuespalte = -1;   // the header section the menu was opened for

  // Texts the planner shows (for tests and prints).
  QString Kopfhinweis(int spalte) const;
  QString Eintraghinweis(const QString &schluessel) const;
  void Zaehleranzeigen();
  void Kapazitaetpruefen();
  void Statusaktualisieren();
  // The header menu of a position (nothing for a position without topic or offer).
  void Positionsmenueanzeigen(int spalte, const QPoint &global);
  // The guide's label text for the chosen guide.
  void Guidewahl();
  // Whether the tour write right allows a change; says "Sie haben keine Schreibrechte." otherwise.
  static bool Schreibrechtpruefen();
  // The write right and a selected tour; says what is missing otherwise.
  bool Auswahlbearbeitbar();

private:
  // "Am … gibt es keine Führungen, die gedruckt werden können."
  void nichtsZuDrucken();
  struct Tour;
  void aufbauen();
  void Guidenamefuellen();
  void Planaufbauen(const QDate &tag);
  void Fuehrungeintragen(const Tour &t);
  void Abwesenheiteneintragen(const QDate &tag);
  void auswahlAktualisieren();
  void knoepfeAktualisieren();
  void kontextmenue(const QPoint &global, const QString &schluessel);
  bool verschiebenPruefen(const QString &schluessel);
  void verschoben(const QString &schluessel, const TPlanerlage &alt, const TPlanerlage &neu);
  void groesseGeaendert(const QString &schluessel, const TPlanerlage &alt, const TPlanerlage &neu);
  // The times of the tour as the planner read them (empty when it shows no such tour).
  TDatensatz gezeigteZeiten(int fuehrung) const;
  // The whole tour as the planner read it (Zeilenstandfeld(TStandtabelle::Fuehrungen); null when it shows no such tour).
  QVariant gezeigterStand(int fuehrung) const;
  int themaDerSpalte(int spalte) const;
  int angebotDerSpalte(int spalte) const;
  QStringList angekreuzteAngebote() const;
  QDate tag() const;
  int zellenzahl() const;
  static bool istAbwesenheit(const QString &schluessel);

  QList<Tour> *m_touren = nullptr;
  QHash<int, int> m_themenfarben;        // topic key → colour
  QHash<int, QString> m_themenerlaeuterungen;
  QHash<int, QString> m_themenplanungstitel;
  QDateTime m_letzterTermin;             // start of the tour last opened or created (month view)
  bool m_laedt = false;
  QString m_sortierung;  // the saved views keep none; the view routines want one
};

// Opens the planner at the day (the tour form and the tour list use it through Planungoeffnen).
void Planunganzeigen(QWidget *eltern, const QDate &tag);
// Registers the planner for Planungoeffnen.
void Planunganmelden();
