#pragma once
#include "platform/Bedingung.h"
#include "platform/Datensatz.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QTableView;
class QToolBar;
class QToolButton;
class TTabelle;
class TNachschlageliste;

// One column of a lookup list.
struct TNachschlagespalte {
  enum Art { Text, Zahl, Ganzzahl, Datum, Wahr, Farbe };
  QString feld;
  QString titel;  // empty: the field name
  Art art = Text;
  int breite = 140;  // 0: hidden
  // Check box columns that also show a text for yes and no ("X", "--").
  QString wahrtext;
  QString falschtext;
  // Entries of a drop-down list; with nurAuswahl nothing else can be typed.
  std::function<QStringList()> auswahl;
  bool nurAuswahl = false;
  // The cell takes a file name chosen with "..." and cannot be typed into.
  bool dateiwahl = false;
};

// The rows of a lookup list, edited cell by cell; every change is written at once.
class TNachschlagemodell : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TNachschlagemodell(TNachschlageliste *liste);
  int rowCount(const QModelIndex &eltern = {}) const override;
  int columnCount(const QModelIndex &eltern = {}) const override;
  QVariant data(const QModelIndex &index, int rolle = Qt::DisplayRole) const override;
  QVariant headerData(int abschnitt, Qt::Orientation richtung, int rolle = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &wert, int rolle = Qt::EditRole) override;

private:
  friend class TNachschlageliste;
  TNachschlageliste *m_liste;
  QList<TDatensatz> m_zeilen;
};

// An editable list over one table of the data module with the tool bar "Datensatz einfügen"
// and "Datensatz löschen": the lookup lists of the configuration windows. Rows are inserted,
// changed and deleted in the database as the user works; a change is written only while the
// row still holds what the list read.
class TNachschlageliste : public QWidget {
  Q_OBJECT
public:
  TNachschlageliste(TTabelle &tabelle, const QList<TNachschlagespalte> &spalten, QWidget *eltern = nullptr);

  TTabelle &tabelle() const { return m_tabelle; }
  const QList<TNachschlagespalte> &spalten() const { return m_spalten; }

  // Which rows, in what order (set before laden()).
  TBedingung Bedingung;
  QStringList Ordnung{QStringLiteral("zaehler")};
  // Values of every inserted row.
  QList<QPair<QString, QVariant>> Vorgaben;
  // The column whose value the list holds once, letter case and outer spaces aside (a list of
  // one text column: that column; empty: none). Rows a database already holds twice stay.
  QString Eindeutig;
  // The rows among which a row's value of Eindeutig must be unique (empty: all rows the list
  // shows), e.g. the categories of its level.
  std::function<TBedingung(const TDatensatz &zeile)> EindeutigUnter;
  // Tested before every write; false answers "Sie haben keine Schreibrechte.".
  std::function<bool()> Schreibrecht;
  // Background of a row (invalid: the alternating colours).
  std::function<QColor(const TDatensatz &zeile)> Zeilenfarbe;
  // After a row was written: the row as it was and as it is now.
  std::function<void(const TDatensatz &vorher, const TDatensatz &nachher)> Geaendert;
  QString Loeschfrage = QStringLiteral("Datensatz löschen?");

  QToolBar *Werkzeugleiste = nullptr;
  QToolButton *Einfuegenknopf = nullptr;
  QToolButton *Loeschenknopf = nullptr;
  QTableView *Gitter = nullptr;
  TNachschlagemodell *Modell = nullptr;

  // Reads the rows again; the current row stays by its key (its neighbour when it is gone).
  bool laden();
  int zeilenanzahl() const { return Modell->m_zeilen.size(); }
  int aktuelleZeile() const;
  void setAktuelleZeile(int zeile);
  TDatensatz zeile(int zeile) const;
  QVariant wert(int zeile, const QString &feld) const;
  int spaltenindex(const QString &feld) const;
  // Index of the row with that key, -1 when the list does not show it.
  int zeileMitSchluessel(const QVariant &schluessel) const;

  // Writes one value into a row (what an edit of a cell does); a text of Eindeutig goes in
  // without outer spaces. False when refused or failed (reported); the row then shows what the
  // database holds.
  bool wertSetzen(int zeile, const QString &feld, const QVariant &wert);
  // Takes typed text: numbers and dates the German way, empty is no value. Bad input is
  // reported and changes nothing.
  bool textSetzen(int zeile, const QString &feld, const QString &text);
  // Adds a new row at the current position, without a question, and opens its first cell
  // for typing. The row is stored with the first value typed into it; left without one it
  // goes again, so no empty row is ever stored.
  bool Datensatzeinfuegen();
  // The row that was added but holds no value yet (-1: none).
  int neueZeile() const { return m_neu; }
  // Asks Loeschfrage and deletes the current row on "&Ja", only as the list read it, with the link
  // rows that exist only for it (Nachschlagezeilenloeschen); the list reads again.
  bool Datensatzloeschen();
  // Adds a tool button after the standard ones.
  QToolButton *knopfHinzufuegen(const QString &text, const QString &hinweis, const QString &name);
  // Shows or hides a button of the tool bar (the tool bar, not the button, decides that).
  void knopfZeigen(QToolButton *knopf, bool zeigen);

signals:
  void zeileGewechselt(int zeile);
  void gelesen();

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
  friend class TNachschlagemodell;
  bool rechtPruefen();
  // Stores the new row with its first value; false when refused or failed (reported).
  bool neueZeileSpeichern(const QString &feld, const QVariant &wert);
  // Drops the new row while it holds no value.
  void neueZeileVerwerfen();
  void knoepfeAktualisieren();
  void zeileNeuLesen(int zeile);
  // The row with its state as the list reads it; nullopt when it is gone or the read failed.
  std::optional<TDatensatz> gezeigteZeilelesen(const QVariant &schluessel);
  // Inside the caller's transaction: whether another row of this list (among EindeutigUnter of
  // the row written, zeile) holds the value of Eindeutig already (told to the user then, and the
  // list shows that row), locking what it read until the transaction ends, so that two
  // workstations do not add the same value at once. nullopt on an error, reported unless it was
  // another workstation's lock and sperreMelden is false (the caller tries again).
  std::optional<bool> schonVorhanden(const QString &feld, const QVariant &wert, const TDatensatz &zeile, bool neu,
                                     bool sperreMelden = true);
  // After "… ist bereits in der Liste enthalten.": the list shows the row with that key (read
  // again when another workstation added it after the list was read) and, from a new row,
  // stands on it.
  void vorhandeneZeigen(const QVariant &schluessel, bool hinstellen);

  TTabelle &m_tabelle;
  QList<TNachschlagespalte> m_spalten;
  int m_neu = -1;
};
