#pragma once
#include "core/Zeilenloeschen.h"
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QSpinBox;
class QToolButton;
class TTMSDBFalkonGrid;
class TVerbindung;
class Tmschecklistbox;

// The outdoor count derived from a count: n plus n × percent / 100 cut towards zero
// (250 at 12.5 % gives 281).
int Aussengelaendebesucher(int anzahl, double prozentsatz);

// Computes the derived outdoor entry of one visitor count (the row of the "QHV: Außengelände"
// count point that follows a count of the base point by the month's percentage): updates the
// derived row the entry names, or adds one and links it. Nothing happens when the entry's count
// point is not the base, the month has no percentage or the outdoor point does not exist.
// Runs inside the caller's transaction when one is open. False when a write failed or a row it
// names was deleted at another workstation meanwhile (meldung: what the user is told).
bool Aussengelaendeberechnen(TVerbindung &verbindung, int eintrag, QString *meldung = nullptr);
// Recomputes the derived entries of the given entries in one transaction: the derived rows
// among them are deleted (their links cleared), then each remaining entry is computed afresh.
// False (nothing changed) when a write failed.
bool Aussengelaendeneuberechnen(TVerbindung &verbindung, const QList<TGezeigteZeile> &eintraege, TLoeschergebnis *geloescht = nullptr);
// An entry as a message names it: "dd.mm.yyyy hh:mm: n Besucher".
QString Eintragbezeichnung(const TDatensatz &eintrag);

// "Statistikeingabe": the visitor counts of a period per day, count point and origin.
class TStatistikeingabe : public TListenfenster {
  Q_OBJECT
public:
  explicit TStatistikeingabe(QWidget *eltern = nullptr);
  ~TStatistikeingabe() override;

  // Reloads the list with the filters; the visitor sum goes to the status bar.
  void Statistikeingabenladen();
  // Adds the entries of today for the origin last ticked.
  void hinzufuegen();
  void Datensatzloeschen();
  void Tagloeschen();
  // Writes time, count, count point and origin of the entry page into the row the page shows
  // (and the derived entry of a QHV count); false when the write failed (reported) or the time
  // was refused.
  bool speichern();
  // Date or time of the selected entry from the entry page.
  void Datumaendern(const QDate &datum);
  void Zeitaendern();
  void Aussengelaendeneuberechnen();
  int gewaehlterEintrag() const;
  // A row of the list as it shows it, and every row.
  TGezeigteZeile gezeigterEintrag(int zeile) const;
  QList<TGezeigteZeile> gezeigteEintraege() const;
  // Closing ("schließen", Escape) stores the entry page first; entries kept after a conflict
  // keep the window open.
  void done(int ergebnis) override;

  QString sortierung = QStringLiteral("Datum");
  bool asc = true;
  bool berechnen = true;
  int Besuchersumme = 0;
  QStringList Zaehlpuktelist;
  std::unique_ptr<Tmschecklistbox> Herkunftchecklisthelper;

  TTMSDBFalkonGrid *Grid = nullptr;
  QComboBox *Zeitraum = nullptr;
  QDateEdit *Dateedit1 = nullptr;
  QDateEdit *Dateedit2 = nullptr;
  QListWidget *Herkunftchecklistbox = nullptr;
  QCheckBox *Checkbox1 = nullptr;
  QComboBox *ZaehlpunktBox = nullptr;
  QCheckBox *checkbox3 = nullptr;
  QToolButton *AdvToolBarButton3 = nullptr;  // "&hinzufügen"
  QToolButton *AdvToolBarButton4 = nullptr;  // "gewählten Tag löschen"
  QToolButton *AdvGlowButton1 = nullptr;     // "nur diesen Datensatz löschen"
  QToolButton *AdvToolBarButton1 = nullptr;  // "Excel"
  QToolButton *AdvToolBarButton2 = nullptr;  // "aktualisieren"
  QToolButton *AdvGlowButton12 = nullptr;    // "QHV: Außengelände neu berechnen"
  QDateEdit *Dateedit3 = nullptr;
  QComboBox *zeitbox = nullptr;
  QSpinBox *DBBesucherzahledit = nullptr;
  QComboBox *DBLookupComboBox1 = nullptr;  // count point
  QComboBox *DBLookupComboBox3 = nullptr;  // origin
  QLabel *Label1 = nullptr;
  QLabel *Summenpanel = nullptr;
  QLabel *Anzahlpanel = nullptr;

private:
  void Zeitraumanwenden();
  // The list stands on another row, or read the same again: the page is stored, then shows it.
  void zeileGewaehlt();
  // The page shows the row the list stands on, as stored now.
  void zeileLesen();
  // The row the page shows with what its user entered there.
  TDatensatz seiteneintrag() const;
  // Whether the page holds entries not yet stored.
  bool eingabenOffen() const;
  // Takes the time typed or picked in zeitbox into the page: false for a time refused (told, and
  // the box shows the page's time again); every way out that stores the page stops then.
  bool zeitNehmen();
  // Stores the page before another row is read or the window closes: false while entries stay
  // on the page unstored (a conflict reported, the server gone); the caller then leaves the page
  // on its row.
  bool eintragSichern();
  // After a delete of this user's: the page lets go of its row when the row is gone.
  void geloeschtenVergessen();
  // The entry page from a row buffer; zeile: the list stands on an entry.
  void eintragAnzeigen(const TDatensatz &eintrag, bool zeile);
  void knoepfeAktualisieren();
  bool m_fuellen = false;  // the entry page is being filled from the row
  TDatensatz m_gelesen;    // the row the entry page shows, as read (the snapshot of a save)
  QDateTime m_zeit;        // the page's day and time, which zeitbox shows
  bool m_halten = false;   // the list is put back on the row whose entries stay
  int m_gelesenerPunkt = 0;  // the count point the list was read for; 0: all
};
