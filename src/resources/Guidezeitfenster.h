#pragma once
#include "core/Zeilenloeschen.h"
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"

#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QPlainTextEdit;
class TTabelle;
class TTMSDBFalkonGrid;

// What the absence and the presence editor of a guide share: the guide's rows in a list, the
// row shown read whole, a reason memo, and every change written at once, only while the row
// still holds what the window read.
class TGuidezeitfenster : public TListenfenster {
  Q_OBJECT
public:
  int Guidezaehler = 0;
  bool aendern = false;  // set while the window reads or writes rows itself

  TTMSDBFalkonGrid *Grid;
  QGroupBox *Gruppe;
  QPlainTextEdit *Grundmemo;  // "Grund:"
  QToolButton *Loeschenknopf;
  QToolButton *Hinzufuegenknopf;
  QToolButton *Kalenderknopf;
  QToolButton *Excelknopf;

  // The key of the row shown (0 without rows).
  int aktuellerSchluessel() const { return m_schluessel; }
  // The current row as the list shows it, and every row: what a delete takes.
  TGezeigteZeile gezeigteZeile() const;
  QList<TGezeigteZeile> gezeigteZeilen() const;
  bool zeigen(int schluessel);

  virtual void hinzufuegen() = 0;
  virtual void loeschen() = 0;
  virtual void kalender() = 0;
  // Writes the change the function makes to the row shown; false (reported, rows read again)
  // when it failed or the right is missing.
  bool schreiben(const std::function<void(TDatensatz &)> &aenderung);
  // Before an action that writes: false when the user may not change the guide's rows (told),
  // or, without a word, when the window ended because its guide is gone.
  bool Guideschreiben();

protected:
  // was: "Abwesenheit" or "Anwesenheit", the ribbon group; eintrag: the word of the hints.
  TGuidezeitfenster(QWidget *eltern, const QString &name, const QString &was, const QString &eintrag);

  // The guide's rows into the grid.
  virtual void abfragen() = 0;
  // The table the rows live in.
  virtual TTabelle &tabelle() = 0;
  virtual void steuerungAnzeigen() = 0;

  // Reads the rows again and stays on the row shown when it is still there.
  void neuLesen();
  // The list's row changed: the memo's text of the row left is stored first.
  void Datenaenderung();
  // Stores the memo's text, and what a conflict left to save, when there is any.
  void grundUebernehmen();
  // A field that stores when it is left (editingFinished) registers how it takes over what it
  // shows: every way out of the row or the window runs these, Escape included. A take-over that
  // refuses what the field holds (told, the field shows the row's value again) gives false.
  void uebernahmeAnmelden(std::function<bool()> uebernehmen);
  // What every field shows, taken over into the row shown, then the memo; false when a field's
  // text was refused: the window then stays open.
  bool eingabenUebernehmen();
  // The memo's text or what a conflict left differs from the row as stored.
  bool ungespeichert() const;
  void closeEvent(QCloseEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

  static QComboBox *zeitbox(const QString &name);
  static QDateEdit *datumfeld(const QString &name);
  // The start and the end of a row, each a date field and a time box beside it on one date-time
  // column (the time boxes with the shift hours with schicht): filled from the row shown
  // (zeitraumZeigen), taken over when either is left or picked and on every way out. What they
  // still show stands for the row's value as stored; only a day or time the user chose is
  // written. An end before the start is refused (endeVorBeginnMelden), whichever of them was
  // typed; the end of a row just added follows a start typed on another day.
  void zeitraumAnmelden(QDateEdit *beginnfeld, QComboBox *beginnbox, const QString &beginn, QDateEdit *endefeld, QComboBox *endebox,
                        const QString &ende, bool schicht);
  void zeitraumZeigen();
  // Whether only the days of the start and the end count (a whole-day absence).
  virtual bool ganzeTage() const { return false; }
  // Tells that the end lies before the start ("Das Ende liegt vor dem Beginn der Abwesenheit.")
  // after the field refused shows the row's value again: the click that left it does not act,
  // and the field has the focus.
  void endeVorBeginnMelden(QWidget *feld);

  TDatensatz m_zeile;
  TDatensatz m_vorher;
  int m_schluessel = 0;
  // The row "hinzufügen" added in this opening while its end is the one it was given: it follows
  // the start to another day.
  int m_neueZeile = 0;

private:
  struct TZeitpunkt {
    QDateEdit *feld = nullptr;
    QComboBox *box = nullptr;
    QString spalte;
  };
  void zeitpunktZeigen(const TZeitpunkt &z, const QDateTime &beginn = {});
  bool zeitpunktUebernehmen(bool ende);
  bool grundGeaendert() const;
  std::vector<std::function<bool()>> m_uebernahmen;
  bool m_behalten = false;    // the last write failed and the fields keep what was typed
  QString m_was;              // "Abwesenheit" or "Anwesenheit"
  TZeitpunkt m_beginn, m_ende;
  bool m_schicht = false;
};

// The columns of a list of absences (the query sqlguidezeiten): "W", "Zeitraum", "Grund" and
// the row's fields behind them.
void Abwesenheitsspaltenanhaengen(TTMSDBFalkonGrid *grid, int zeitraumbreite, int grundbreite, int feldbreite);
