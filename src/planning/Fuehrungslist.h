#pragma once
#include "platform/Bedingung.h"
#include "platform/Listenfenster.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;
class QToolButton;
class TRadioGroup;
class TTMSDBFalkonGrid;
struct TFuehrungsfilter;
class Tmschecklistbox;

// "Angebotsliste": the tours of one period with every filter, coloured by state, sorted by
// re-query and searched as the user types, with the actions on one tour and on all shown
// tours. It shows and rebuilds the data module's shared tour query SQLFuehrungen.
class TFuehrungsliste : public TListenfenster {
  Q_OBJECT
public:
  explicit TFuehrungsliste(QWidget *eltern = nullptr);
  ~TFuehrungsliste() override;

  // Public fields of the callers.
  bool sqlausfuehren = false;  // no query runs before a caller sets it
  int gruppennrfilter = -1;    // only this group's tours when above 0
  bool Datengeaendert = false; // a tour was changed, split, copied or deleted here
  QStringList guidezaehlerList;   // keys parallel to the items of Guidename
  QStringList ThemenZaehlerList;  // keys parallel to the items of Themabox
  std::unique_ptr<Tmschecklistbox> Herkunftchecklisthelper;
  std::unique_ptr<Tmschecklistbox> Angebotechecklisthelper;
  std::unique_ptr<Tmschecklistbox> Bundeslandchecklisthelper;
  std::unique_ptr<Tmschecklistbox> Staatchecklisthelper;

  // Shared by every list of the run: the ORDER BY of the list and the type-ahead text.
  static QString Listensortierung;
  static QString Schnellsuchtext;
  static const QString Standardsortierung;  // "von, name, ansprechpartner, fuehrungen.zaehler"

  // Rebuilds the tour query for the period and every filter; nothing while sqlausfuehren is off.
  void fuehrungenanzeigen(const QDate &beginn, const QDate &ende);
  // The same with the dates of the two date fields.
  void abfragen();
  // The query parameters of every filter as the controls stand, for the given period.
  TFuehrungsfilter Filterermitteln(const QDate &beginn, const QDate &ende) const;
  // Applies the chosen period preset and re-queries.
  void zeitraumberechnen();
  // Participant and price sums of the shown rows into the status bar.
  void berechnesummeninstausleiste();
  // The condition of the country filter (empty while it is off).
  TBedingung Laenderbedingung() const;

  // Actions (each checks the user's right when it runs).
  void neu();
  void oeffnemaske();
  void loeschen();
  void kopieren();
  void splitten();
  void suchen();
  void gruppeUndAnsprechpartnersuchen();
  void kalenderOeffnen();
  void xmlImportieren();
  void alleLoeschen();
  void alleSpaltenaktualisieren();
  void alleStornieren();
  void alleLandsetzen();
  void alleGruppeverschieben();
  void filtern();
  void filterDeaktivieren();
  // Prints (or previews) a list of the shown tours: bericht is a TFuehrungslistenbericht, or -1
  // for the screen list. With "für jeden Guide einzelne Liste drucken" once per guide.
  void listedrucken(int bericht, bool vorschau);
  // "Word" and "PDF": the Word template menu for the selected tour, popped up below the button.
  void briefvorlagen(bool pdf);
  void gruppeFiltern();
  void gruppenlisteOeffnen();
  // Invoicing over every shown tour: the run (nurdatei: the export file without Word
  // invoices), its cancellation and the price recomputation.
  void rechnungslauf(bool nurdatei);
  void rechnungslaufStornieren();
  void allePreiseneuberechnen();
  // Mails to guides: personal duty plans (the chosen guide, or every guide in turn), one duty
  // plan to all guides, and requests through the guide choice.
  void dienstplanPersonalisiert();
  void dienstplanAlle();
  void guideanfrage();
  // Guide assignment dialog; "mir zuordnen" for a logged-in guide.
  void guidezuordnung();
  void mirzuordnen();

  // The selected row (-1 without rows) and its tour key (0 without).
  int gewaehlteZeile() const;
  int gewaehlteFuehrung() const;
  // The keys of every shown tour in list order.
  QList<int> angezeigteFuehrungen() const;
  // Selects the row of a tour; false when the list does not show it.
  bool fuehrungWaehlen(int fuehrung);
  // The type-ahead: a typed character, Backspace or Enter as the grid receives them.
  void schnellsuche(const QString &zeichen);
  void schnellsucheLeeren();
  // Enables the record buttons by selection and rights.
  void knoepfeAktualisieren();
  // The guide and topic filters switched on or off with their combos.
  void enableguidebox(bool an);
  void enablethemabox(bool an);

  // The address list as picker or as list belongs to the address module, which registers
  // it here: it shows the addresses positioned on gruppe and answers the address taken
  // over ("übernehmen", 0 for none). Without it the buttons that need it stay disabled.
  using TGruppenliste = std::function<int(QWidget *eltern, int gruppe, bool auswahl, bool uebernehmenErlaubt)>;
  static void Gruppenlistesetzen(TGruppenliste liste);
  static bool Gruppenlisteverfuegbar();
  // The statistics windows (visitor counts, cross table of the listed tours, chart of their
  // participants) belong to the statistics module, which registers them here; without them
  // their buttons stay disabled.
  struct TStatistikfenster {
    std::function<void(QWidget *eltern)> Eingaben;
    std::function<void(QWidget *eltern, const QDate &von, const QDate &bis, const QStringList &herkuenfte)> Matrix;
    std::function<void(QWidget *eltern)> Verlauf;
  };
  static void Statistikfenstersetzen(const TStatistikfenster &fenster);

  // Controls (component names as the window knows them).
  QComboBox *Zeitraum = nullptr;
  QComboBox *Zeitraumfeld = nullptr;
  QDateEdit *Dateedit1 = nullptr;
  QDateEdit *Dateedit2 = nullptr;
  QGroupBox *Guidegruppe = nullptr;
  QCheckBox *guideenabled = nullptr;
  QComboBox *Guidename = nullptr;
  QLabel *Label1 = nullptr;
  QGroupBox *WeitereFilter = nullptr;
  QCheckBox *themaenabled = nullptr;
  QComboBox *Themabox = nullptr;
  QCheckBox *CheckBox1 = nullptr;  // "Sprache:"
  QComboBox *Sprachbox = nullptr;
  QCheckBox *CheckBox2 = nullptr;  // "Zahlungsart:"
  QComboBox *Zahlungsbox = nullptr;
  QCheckBox *CheckBox3 = nullptr;  // "nicht bezahlte"
  QCheckBox *CheckBox6 = nullptr;  // "nicht bestätigte"
  QCheckBox *CheckBox11 = nullptr; // "auch ausgeblendete Themen anzeigen"
  QGroupBox *Gruppenfilter = nullptr;
  QLineEdit *Filteredit = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QCheckBox *CheckBox4 = nullptr;  // "Typ:"
  QComboBox *Gruppentypbox = nullptr;
  QCheckBox *CheckBox5 = nullptr;  // "Kateg.:"
  QComboBox *Kategorienbox = nullptr;
  QCheckBox *CheckBox7 = nullptr;  // "Stornierte oder abgesagte anzeigen"
  QCheckBox *CheckBox8 = nullptr;  // "stornierte"
  QCheckBox *CheckBox9 = nullptr;  // "abgesagte"
  QCheckBox *CheckBox10 = nullptr; // " ausfälle"
  TRadioGroup *RadioGroup1 = nullptr;  // "personenbezogene Filterung"
  QGroupBox *Herkunftgruppe = nullptr;
  QListWidget *Herkunftchecklistbox = nullptr;
  QGroupBox *Angebotegruppe = nullptr;
  QListWidget *Angebotechecklistbox = nullptr;
  // Page "Filtern".
  QToolButton *Filter1 = nullptr;
  QCheckBox *Filterdeaktivieren1 = nullptr;
  QCheckBox *Landfiltercheckbox = nullptr;
  QRadioButton *AdvOfficeRadioButton1 = nullptr;  // "gebucht von"
  QRadioButton *AdvOfficeRadioButton2 = nullptr;  // "Gruppe"
  QCheckBox *LandNegationCheckbox = nullptr;
  QListWidget *BundesLandCheckListBox = nullptr;
  QListWidget *StaatCheckListBox = nullptr;
  QToolButton *AdvGlowButton29 = nullptr;  // "Gruppe filtern"

  TTMSDBFalkonGrid *Grid = nullptr;
  QMenu *Zeilenmenue = nullptr;

  // Buttons.
  QToolButton *Hinzufuegenknopf = nullptr;
  QToolButton *Bearbeitenknopf = nullptr;
  QToolButton *Loeschenknopf = nullptr;
  QToolButton *Splittenknopf = nullptr;
  QToolButton *Suchenknopf = nullptr;
  QToolButton *Ansprechpartnersuchenknopf = nullptr;
  QToolButton *Kalenderknopf = nullptr;
  QToolButton *Wordknopf = nullptr;
  QToolButton *PDFknopf = nullptr;
  QToolButton *Excelknopf = nullptr;
  QToolButton *Dienstplanpersonalisiertknopf = nullptr;
  QToolButton *Dienstplanknopf = nullptr;
  QToolButton *Guideanfrageknopf = nullptr;
  QToolButton *Guidezuordnungknopf = nullptr;
  QToolButton *Mirzuordnenknopf = nullptr;
  QToolButton *Gruppenlisteknopf = nullptr;
  QToolButton *Alleloeschenknopf = nullptr;
  QToolButton *Spaltenaktualisierenknopf = nullptr;
  QToolButton *Stornierenknopf = nullptr;
  QToolButton *Landknopf = nullptr;
  QToolButton *Verschiebenknopf = nullptr;
  QToolButton *Mailzwischenablageknopf = nullptr;
  QToolButton *Importierenknopf = nullptr;
  QToolButton *Eingabenknopf = nullptr;
  QToolButton *Matrixknopf = nullptr;
  QToolButton *Verlaufknopf = nullptr;
  QToolButton *Laufstartenknopf = nullptr;     // "Lauf starten"
  QToolButton *Laufstornierenknopf = nullptr;  // "Lauf stornieren"
  QToolButton *Preiseknopf = nullptr;          // "alle Preise neu berechnen"
  QList<QToolButton *> Druckknoepfe;  // page "Drucken": the screen list's two, then two per report
  QCheckBox *Guidedruckcheckbox = nullptr;  // "für jeden Guide einzelne Liste drucken"

  // Status bar panels 2 to 5 (0, 1 and the stamps belong to the frame).
  QLabel *Schnellsuchpanel = nullptr;
  QLabel *Filterpanel = nullptr;
  QLabel *Teilnehmerpanel = nullptr;
  QLabel *Preispanel = nullptr;

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;
  void showEvent(QShowEvent *ereignis) override;
  void closeEvent(QCloseEvent *ereignis) override;

private:
  void ribbonAufbauen();
  void filterAufbauen();
  void gridAufbauen();
  void filterVerbinden();
  void listenFuellen();
  void guideboxFuellen();
  void guideGewaehlt(int index);
  void guidedetailsAnzeigen();
  void rechteAnwenden();
  void stempelAnzeigen();
  void kopfGeklickt(int spalte);
  void zeilenmenue(const QPoint &punkt);
  bool schreibrecht();
  bool zweiteSicherheitsfrage();
  void nachAktion(int fuehrung, bool geaendert);
  // A bulk action over the shown tours under the wait cursor; afterwards the list is read again
  // on the tour selected before. A failure is reported with the message (none: the action
  // reports it itself).
  // The selected tour when the user may change it; otherwise 0 and the user is told why.
  int bearbeitbareFuehrung();
  void alleAusfuehren(const std::function<bool(const QList<int> &)> &aktion, const QString &fehlermeldung = {});
  QString feldDerSpalte(int spalte) const;

  QColor zellenfarbe(int zeile, int spalte) const;
  QString zellentext(int zeile, int spalte, const QVariant &wert) const;

  int m_letzteAnzahl = 0;       // rows of the last query (parameter c)
  int m_letzteGruppennr = -1;   // the group filter the last query ran with
  TBedingung m_filterdialog;    // condition of the filter dialog
  bool m_sortAufsteigend = true;
  int m_sortSpalte = -1;
  int m_platzhalterguide = 0;
};

// The main menu's "&Bildungsabteilung" for guide users (on the current month) and for users
// whose setting asks for the list rather than the planner.
void Fuehrungslisteoeffnen(QWidget *menue);

// The guide list's "Angebote": the tours of the guide (filter on its key) in the list's
// preset period.
void Guidefuehrungenanzeigen(QWidget *eltern, int guide);

// The planner's "Angebote": the list on the planner's day with its guide, topic and offer, at
// first showing the tour query as the planner built it (queried at once when the planner has
// just changed tours); hands back what the planner takes over.
struct TAngebotslistenaufruf;
struct TAngebotslistenergebnis;
TAngebotslistenergebnis Angebotslisteausplanung(QWidget *eltern, const TAngebotslistenaufruf &aufruf);
