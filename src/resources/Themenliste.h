#pragma once
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"

#include <QList>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QTabWidget;
class QToolButton;
class QWidget;
class TTMSDBFalkonGrid;
class TVerbindung;

// Deletes a topic with the rows that exist only for it (sub-topics, origin and guide
// assignments) in one transaction. A topic that tours are booked on stays (false with a
// message in meldung); false with "Fehlerhafte SQL-Abfrage." when a write failed.
bool Themaloeschen(TVerbindung &verbindung, int thema, const QVariant &stand, QString *meldung = nullptr);

// "Themenliste": the topics with their prices, lengths, weekday offers, colours, sub-topics
// and origins.
class TThemenliste : public TListenfenster {
  Q_OBJECT
public:
  explicit TThemenliste(QWidget *eltern = nullptr);
  ~TThemenliste() override;

  void Themenanzeigen();
  // Writes what the user changed in the editor; false (reported) when the write failed.
  bool speichern();
  void hinzufuegen();
  void loeschen();
  void Kurztitelsetzen();
  void Unterthemahinzufuegen();
  void Unterthemaloeschen();
  // Shows the colour (< 0: none) in the editor.
  void Farbesetzen(int farbe);
  // "wählen" and "-": the topic takes the colour (< 0: none, NULL) and is written at once.
  bool Farbespeichern(int farbe);
  // Assigns or removes the topic's origin of a check-list item.
  void Herkunftsetzen(int zeile, bool an);
  int gewaehltesThema() const { return oldzaehler; }
  // Type-ahead of the grid: a character extends the text and moves to the first topic whose
  // sort field starts with it; "\b" empties the text.
  void Tippsuche(const QString &zeichen);
  // The one-second timer: empties the type-ahead text 2.592 s after the last key.
  void Tippsucheablaufen();
  // A header click: that column's field becomes the sort field (ascending; again: the other way).
  void Sortieren(int spalte);

  QString sortierung = QStringLiteral("thema");
  bool aufsteigend = true;
  int oldzaehler = -1;
  QStringList HerkunftstrList;
  QString s;  // type-ahead text
  bool Datengeaendert = false;

  TTMSDBFalkonGrid *Grid = nullptr;
  QCheckBox *Ausgeblendetcheck = nullptr;
  QToolButton *Hinzufuegenknopf = nullptr;
  QToolButton *Loeschenknopf = nullptr;
  QToolButton *Excelknopf = nullptr;
  QToolButton *Kurztitelknopf = nullptr;
  QTabWidget *Seiten = nullptr;
  QListWidget *Herkunftchecklistbox = nullptr;
  QLabel *Farbvorschau = nullptr;
  QTableWidget *Unterthemengrid = nullptr;
  QLabel *Suchpanel = nullptr;  // status panel of the type-ahead text
  QToolButton *Unterthemahinzufuegenknopf = nullptr;
  QToolButton *Unterthemaloeschenknopf = nullptr;
  // The editors by column name.
  QWidget *editor(const QString &spalte) const;

protected:
  // Closing (also Escape) writes the edits first; a failed write keeps the window open.
  void closeEvent(QCloseEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
  struct Feld {
    QString spalte;
    QWidget *widget;
    std::function<QVariant()> lesen;
    std::function<void(const QVariant &)> schreiben;
  };
  void themaLaden(int zaehler);
  void zeileGewaehlt();
  // The list's row of the topic shows what the editor holds.
  void vorschauen();
  // The topic as the editor holds it: the row read, with what the user changed.
  TDatensatz eingaben() const;
  void Unterthemenladen();
  // Row i of the subtopic grid from a row buffer.
  void Unterthemazeigen(int i, const TDatensatz &u);
  // The topic's fields and colour from a row buffer (empty: no topic).
  void felderAnzeigen(const TDatensatz &zeile);
  bool Unterthemenspeichern();
  void knoepfeAktualisieren();
  bool schreibrecht();
  QList<Feld> m_felder;
  TDatensatz m_vorher;
  QList<TDatensatz> m_unterthemen;
  int m_farbe = -1;
  bool m_laden = false;
  // A topic row was written: the grid shows old values until it is read again.
  bool m_gridVeraltet = false;
  QDateTime timelastkey;
};
