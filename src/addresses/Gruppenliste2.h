#pragma once
#include "core/Abfragebauer.h"
#include "platform/Listenfenster.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;
class TTMSDBFalkonGrid;

// How another window opens the address list.
class TSearchEdit;

struct TAdresslistenaufruf {
  int gruppe = -1;               // the list opens on this address when it is shown
  // Without gruppe: the list opens on the address whose name (an institution's organisation)
  // comes first at or after this text.
  QString startname;
  bool uebernehmen = false;      // picker: "übernehmen" enabled
  QString suchtext;              // put into the general filter before the first query
  bool Personeinfuegen = false;  // addresses added in the list are persons
  bool ohneBereinigung = false;  // "Bereinigung" disabled (opened from the duplicate finder)
  // The address editor picks a contact person: record, letter and import actions are off and
  // the window and its filter box carry these captions.
  bool ansprechpartnerwahl = false;
  QString titel;
  QString filtertitel;
};

// Shows the address list modally; answers the key taken over with "übernehmen" (-1: none).
int Adresslisteanzeigen(QWidget *eltern, const TAdresslistenaufruf &aufruf);
// The list as the picker of a record's group (with the tour write right): on the record's group,
// else on what its name field holds (suchen: searched for, else the nearest name); the field's
// suggestions give way to the list.
TAdresslistenaufruf Gruppenpickeraufruf(int gruppe, TSearchEdit *namefeld, bool suchen);
// The shape the tour form and the tour list call: open on the address gruppe; with auswahl
// and uebernehmenErlaubt the list is a picker. Answers the key taken over, -1 for none.
int Adresslisteauswahl(QWidget *eltern, int gruppe, bool auswahl, bool uebernehmenErlaubt);

// What the letter and document layer offers the address list; each entry stays empty (and
// its button disabled) until that layer registers it.
struct TAdresslistendokumente {
  // "Einzelbriefe": the Word template menu for the address (key), popped up at the point.
  std::function<void(QWidget *fenster, int gruppe, const QPoint &punkt)> Einzelbrief;
  // The serial-letter templates (file names) and the letter for the shown addresses.
  std::function<QStringList()> Serienbriefvorlagen;
  std::function<void(QWidget *fenster, const QString &vorlage, const QList<int> &gruppen)> Serienbrief;
  // "Textfelder": the placeholder list of the address.
  std::function<void(QWidget *fenster, int gruppe)> Textfelder;
  // "B&riefkopf kopieren": the address block of the address.
  std::function<QString(int gruppe)> Briefkopf;
  // Excel exports: placeholder values ("dynamische Felder") and the address export with or
  // without phone columns, into the chosen file; false with a reason.
  std::function<bool(const QList<int> &gruppen, const QString &datei, QString *fehler)> Platzhalterexport;
  std::function<bool(const QList<int> &gruppen, const QString &datei, bool mitTelefon, QString *fehler)> Adressenexport;
  // "allgemeiner" Excel import into gruppen; answers the rows imported.
  std::function<int(QWidget *fenster)> Excelimport;
};
void Adresslistendokumentesetzen(const TAdresslistendokumente &dokumente);

// The tour list of one address ("Bildungmodul der Gruppe"), registered by the tour list.
using TGruppenfuehrungsliste = std::function<void(QWidget *eltern, int gruppe, const QString &titel)>;
void Gruppenfuehrungslistesetzen(TGruppenfuehrungsliste liste);
// The address settings window ("globale"), registered by its module.
void Gruppenkonfigurationsetzen(std::function<void(QWidget *eltern)> fenster);

// "Adressenliste": institutions, groups, private persons and contact persons in one list over
// the data module's query SQLGruppen, with its filters, sorting, type-ahead search and the
// record, bulk, export and letter actions.
class TGruppenlisten2 : public TListenfenster {
  Q_OBJECT
public:
  explicit TGruppenlisten2(QWidget *owner = nullptr);
  ~TGruppenlisten2() override;

  int uebernahmegruppenzaehler = -1;
  QString uebernahmegruppenname;
  bool Personeinfuegen = false;

  // Rebuilds the query from the filter controls; keeps the current row when it is still shown.
  void sqlausfuehren();
  // The filter the controls stand for (what sqlausfuehren runs).
  TGruppenfilter filter();
  // Makes the address current when it is shown.
  bool positionieren(int gruppe);
  // The shown address whose name (an institution's organisation) comes first at or after the
  // text (letter case and umlauts as in a German list), else the one with the last name; 0
  // without rows.
  int naechsteradresse(const QString &text);
  // Key of the current row (0 without rows) and the keys of all shown rows.
  int aktuellerSchluessel() const;
  QList<int> angezeigteSchluessel();

  QString sortierung = QStringLiteral("Namespalte");
  bool aufsteigend = true;
  TBedingung sqlfilterstring;
  QString Schnellsuchtext;

  // Filters.
  QGroupBox *Filterbox;
  QCheckBox *Institutionencheck;
  QCheckBox *Privatpersonencheck;
  QCheckBox *Verifikationcheck;   // "zu verifizierende"
  QCheckBox *Webdatencheck;       // "auch Webdaten"
  QCheckBox *Schultypcheck;
  QComboBox *Typcombo;
  QCheckBox *Kategoriecheck;
  QComboBox *Kategoriecombo;
  QCheckBox *UKategoriecheck;
  QComboBox *UKategoriecombo;
  QCheckBox *Kontaktcheck;
  QComboBox *Kontaktcombo;
  QCheckBox *Medienressortcheck;
  QComboBox *Medienressortcombo;
  QCheckBox *Geaendertvoncheck;
  QComboBox *Nutzercombo;
  QListWidget *Verteilerliste;
  QLineEdit *Filteredit;
  QToolButton *Filterknopf;
  QCheckBox *Leerecheck;          // "leere Datensätze nicht anzeigen"
  QCheckBox *Halbleerecheck;
  QCheckBox *Bildungsmodulcheck;  // "nur Daten des Bildungsmodules anzeigen"
  QCheckBox *Nurnamecheck;
  QCheckBox *Filterdeaktivieren;
  QStringList Kategorienlist, Kategorienlist2, Verteilerlist, Medienressorlist;

  TTMSDBFalkonGrid *Grid = nullptr;
  QLabel *Suchpanel;
  QLabel *Filterpanel;

  // Ribbon buttons.
  QToolButton *Serienbriefknopf, *Einzelbriefknopf;
  QToolButton *Kopierenknopf, *Bearbeitenknopf, *Loeschenknopf, *Hinzufuegenknopf, *Suchenknopf, *Ersetzenknopf,
      *uebernahmebutton, *Sortierenknopf;
  QToolButton *Bereinigungknopf, *Verteilerlistenknopf, *Textfelderknopf, *Bildungsmodulknopf;
  QToolButton *Ordnenknopf, *Spaltenaktualisierenknopf, *Mailzwischenablageknopf, *Alleloeschenknopf, *Bildungsdatensatzknopf;
  QToolButton *Globaleknopf, *Benutzerknopf;
  QToolButton *Excellisteknopf, *Dynamischknopf, *Statischknopf, *Telefonlisteknopf, *Mailcsvknopf;
  QToolButton *Importknopf, *Importierteloeschenknopf, *ZPWknopf, *SVZknopf;
  QToolButton *Filternknopf;
  QMenu *Kontextmenue;
  QMenu *Sortiermenue;
  QMenu *Serienbriefmenue;

  // The record commands.
  void hinzufuegen();
  void bearbeiten();
  void loeschen();
  void kopieren();
  void uebernehmen();
  // The bulk commands over the shown rows.
  void ordnen();
  void spaltenaktualisieren();
  void mailsInZwischenablage();
  void alleloeschen();
  void alsBildungsdatensatzsetzen();
  void alsBildungsdatensatzmarkieren();
  void importierteloeschen();
  // Exports, letters and windows.
  void mailcsvexportieren();
  void excelexport(bool dynamisch, bool statisch, bool telefon);
  void feldinhaltkopieren(int spalte);
  void briefkopfkopieren();
  void einzelbriefe();
  void serienbrief(const QString &vorlage);
  void textfelder();
  void bildungsmodul();
  void verteilerlisten();
  void ersetzen();
  void bereinigung();
  void globale();
  void benutzerfarben();
  void filtern();
  void filterzuruecksetzen();
  void suchen();
  // Sorting: a header click, or an entry of the sort menu ("Name", "PLZ privat" ...).
  void kopfGeklickt(int spalte);
  void sortierenNach(const QString &eintrag);
  // Type-ahead search: a typed character (Backspace empties the text).
  void schnellsuche(const QString &zeichen, bool zuruecktaste);
  // Saved view.
  void ansichtspeichern();
  void ansichtladen();
  void ansichtzuruecksetzen();

  // Applies the rights and what a calling window asks for.
  void aufrufAnwenden(const TAdresslistenaufruf &aufruf);

protected:
  void closeEvent(QCloseEvent *ereignis) override;
  void showEvent(QShowEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
  void aufbauen();
  void ribbonAufbauen();
  void filterAufbauen();
  void listenFuellen();
  void verteilerFuellen();
  void unterkategorienFuellen();
  void rechteAnwenden();
  void stempelAnzeigen();
  void kategorieGeklickt();
  void ukategorieGeklickt();
  void editorOeffnen(int gruppe, bool neu);
  void neuePositionsuchen(int gruppe);
  QList<TDatensatz> angezeigteZeilen();
  bool m_neuergruppendatensatz = false;
  bool m_ansprechpartnerwahl = false;
  bool m_geschlossen = false;
  bool m_fuelltGerade = false;
  int m_startgruppe = -1;
};
