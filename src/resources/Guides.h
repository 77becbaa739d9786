#pragma once
#include "platform/Bedingung.h"
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QWidget;
class TTMSDBFalkonGrid;
class TTMSFalkonGrid;
class Tmschecklistbox;

// "Guidelist": the guides of the data module's query sqlGuides beside the filters, and the
// editor "gewählter Guide" of the guide current in the list: master data, colour, topics,
// origins, offers, languages, weekday presence, absences, bank data and fee, daily limit.
// A guide user (Konfig.benutzerguidezaehler > 0) gets his own row alone. The editor keeps the
// row read and saves only the columns changed, while the row still holds what was read.
class TGuidelist : public TListenfenster {
  Q_OBJECT
public:
  explicit TGuidelist(QWidget *eltern = nullptr);
  ~TGuidelist() override;

  QString sortierung = QStringLiteral("Name");
  bool aufsteigend = true;
  bool gestartet = false;
  int startzaehler = -1;  // guide whose absences the grid shows
  bool guidezeitmaskeoffen = false;
  QStringList Angebotestrlist, Herkunftstrlist, Themenstrlist, Sprachenstrlist;  // keys of the editor's check lists
  std::unique_ptr<Tmschecklistbox> Herkunftchecklisthelper, Angebotechecklisthelper, Themenchecklisthelper;

  // List and filters.
  TTMSDBFalkonGrid *Grid;
  TTMSFalkonGrid *Grid2;             // guide / topic matrix
  QListWidget *chlistbox;            // "Herkunft / Standorte / Zweigstellen"
  QListWidget *Angebotechecklistbox; // "Angebote"
  QListWidget *Themenchecklistbox;   // "Themen"
  QCheckBox *CheckBox1;              // "nur tätige Guides anzeigen"
  QCheckBox *CheckBox2;              // "auch ausgeschiedene Guides anzeigen"
  QComboBox *ComboBox1;              // "Sprache:"
  QLabel *Suchpanel;                 // status panel of the type-ahead text

  // Editor.
  QGroupBox *GroupBox2;   // "gewählter Guide"
  QGroupBox *GroupBox9;   // "Guidestammdaten"
  QComboBox *Anredebox;
  QLineEdit *Titeledit, *Vornameedit, *Nameedit, *Strasseedit, *Plzedit, *Ortedit, *Telefonedit, *Handyedit, *Faxedit,
      *Emailedit, *Homepageedit, *Stundensatzedit, *Ibanedit, *Bicedit, *Bankedit;
  QPlainTextEdit *Bemerkungenmemo;
  QLabel *Nummerlabel;    // "interne Nr.:"
  QPushButton *Farbebutton;
  QFrame *Farbpanel;
  QPushButton *Emailbutton;     // "E-Mail schreiben"
  QPushButton *Homepagebutton;  // "Hompage öffnen"
  QListWidget *themenlistbox, *HerkunftListBox, *AngeboteListBox, *SprachenListBox;
  QTabWidget *Pager;
  QList<QCheckBox *> Wochentage;  // "Mo:" .. "So:"
  QCheckBox *Ausgeschiedenbox, *Nichttaetigbox, *Audioguidebox;
  QPushButton *Anwesendbutton;    // " bearbeiten" of "anwesend"
  QPushButton *Abwesendbutton;    // " bearbeiten" of "ABWESEND"
  TTMSDBFalkonGrid *ZGrid;
  QSpinBox *Maxbuchungenedit;

  // Ribbon.
  QToolButton *Loeschenknopf, *Hinzufuegenknopf, *Suchenknopf, *Zeitenknopf, *Benutzerknopf, *Outlookknopf, *Excelknopf,
      *Angeboteknopf, *Matrixknopf, *Guidesknopf;

  // The list query with the filters; stays on the guide shown when it is still listed.
  void listeAbfragen();
  // The guide the editor shows (0 when none) and its row as the editor holds it.
  int aktuellerGuide() const { return m_guidenr; }
  const TDatensatz &guide() const { return m_guide; }
  // Makes the guide the list's current row (false when it is not listed).
  bool guideZeigen(int guide);
  // Takes the editor's fields into the row and saves what changed (nothing without the
  // right). False when a number could not be read or the save failed (reported).
  bool speichern();

  void hinzufuegen();
  void loeschen();
  void matrixZeigen();
  void listeZeigen();
  void abwesenheitenBearbeiten();
  void anwesenheitenBearbeiten();
  void alsBenutzerAnlegen();
  // Writes all guides, or the one shown, as contacts into the folder "Guides".
  void outlookExportieren();
  void mailSchreiben();
  void schnellsuche();
  void tippsuche(const QString &zeichen, bool zurueck);
  void ansichtSpeichern();
  void ansichtLaden();

  // The tour list belongs to the planning module, which registers it here: it shows the
  // tours of the guide. Without it "Angebote" stays disabled.
  using TFuehrungsliste = std::function<void(QWidget *eltern, int guide, const QString &name)>;
  static void Fuehrungslistesetzen(TFuehrungsliste liste);
  // The colour dialog (tests answer it): the chosen Windows colour, or -1 when cancelled.
  static std::function<int(QWidget *eltern, int farbe)> Farbdialog;

protected:
  void closeEvent(QCloseEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
  struct Bindung;
  void guideLaden(int guide);
  void guideAnzeigen();
  void editorFreigeben();
  void listenzeileGeaendert();
  void kopfGeklickt(int spalte);
  void verknuepfungGeklickt(QListWidget *liste);
  void verknuepfungenAnzeigen();
  void themenlisteFuellen();
  void themenfilterZusammenfassen();
  TBedingung themenfilter() const;
  void plzVerlassen();
  void telefonVerlassen(QLineEdit *feld);
  void farbeWaehlen();
  void matrixFuellen();
  bool felderUebernehmen();
  // The list's row of the guide shows what the editor's text fields hold.
  void vorschauen();
  QList<Bindung> m_bindungen;
  QHash<QString, QStringList> m_themenschluessel;  // planning title -> keys of its topics
  TDatensatz m_guide;
  TDatensatz m_vorher;
  int m_guidenr = 0;
  QString m_tipptext;
  QSplitter *m_teiler = nullptr;
  QWidget *m_oben = nullptr;
  bool m_laden = false;
};

// The main menu's "&Guides".
void Guidelisteanzeigen(QWidget *eltern);
