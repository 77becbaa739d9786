#pragma once
#include "platform/Datensatz.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TAbfragemodell;

// What the find-next search walks over: the rows of the caller's list in its order and the row
// the caller's list stands on. The search moves that row only when it finds one.
class TSuchdatenmenge {
public:
  virtual ~TSuchdatenmenge() = default;
  virtual QStringList feldnamen() const = 0;
  virtual bool hatFeld(const QString &feld) const;
  virtual int anzahl() = 0;
  // The current row, -1 for none.
  virtual int position() const = 0;
  virtual void positionieren(int zeile) = 0;
  // The field's text as the list shows it.
  virtual QString feldtext(int zeile, const QString &feld) = 0;
};

// Rows held by the caller (for example the rows of a table in key order).
class TZeilensuchdaten : public TSuchdatenmenge {
public:
  explicit TZeilensuchdaten(QList<TDatensatz> zeilen = {}, int position = -1);
  QList<TDatensatz> zeilen;
  QStringList feldnamen() const override;
  int anzahl() override { return zeilen.size(); }
  int position() const override { return m_position; }
  void positionieren(int zeile) override { m_position = zeile; }
  QString feldtext(int zeile, const QString &feld) override;
  // The row the search left the data on (nullptr when none).
  const TDatensatz *aktuell() const;

private:
  int m_position;
};

// The result of a list window's query; the window's grid tells and takes the current row.
class TModellsuchdaten : public TSuchdatenmenge {
public:
  TModellsuchdaten(TAbfragemodell *modell, std::function<int()> position, std::function<void(int)> positionieren);
  QStringList feldnamen() const override;
  int anzahl() override;
  int position() const override;
  void positionieren(int zeile) override;
  QString feldtext(int zeile, const QString &feld) override;

private:
  TAbfragemodell *m_modell;
  std::function<int()> m_position;
  std::function<void(int)> m_positionieren;
};

// "Schnellsuche": moves the caller's list to the next row whose chosen field contains the typed
// text (letter case ignored). The caller sets Tabelle, fills ComboBox1 (felderSetzen) and empties
// Edit1; afterwards Tabelle stands on the last row found, or where it stood.
class TFuehrungssuche : public QDialog {
  Q_OBJECT
public:
  explicit TFuehrungssuche(QWidget *owner = nullptr);

  TSuchdatenmenge *Tabelle = nullptr;
  bool abbruch = true;                  // set by the second button ("&Abbruch", later "&Ok")
  bool gefunden = false;                // the last search found a row
  bool wenngefundenschliessen = false;  // close as soon as a row is found
  int myb = -1;                         // the row of the last hit, -1 for none

  QComboBox *ComboBox1;   // "Feld:"
  QLineEdit *Edit1;       // "enthält"
  QPushButton *SuchenButton;   // "&suchen", after a hit "&weitersuchen"
  QPushButton *AbbruchButton;  // "&Abbruch", after a hit "&Ok"

  // Fills ComboBox1 with the field names, sorted, and selects the first.
  void felderSetzen(QStringList felder);

public slots:
  void SuchenButtonClick();
  void AbbruchButtonClick();

protected:
  void showEvent(QShowEvent *ereignis) override;
};
