#pragma once
#include "components/Datumsfeld.h"
#include "platform/Datensatz.h"

#include <QComboBox>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

class QLineEdit;
class QWidget;
class TVerbindung;

// Controls of the tour booking form that show one column of a row buffer.

// A lookup box: shows the list text of a lookup row, keeps its value (a key or the text itself).
class TLookupbox : public QComboBox {
  Q_OBJECT
public:
  explicit TLookupbox(QWidget *eltern = nullptr);
  // The entries (text, value); keeps the value shown when it is still listed.
  void fuellen(const QList<QPair<QString, QVariant>> &eintraege);
  // Rows of a lookup table: list column and (empty: the list text itself) key column, by the list column.
  void fuellen(TVerbindung &verbindung, const QString &tabelle, const QString &listenfeld, const QString &schluesselfeld = {});
  // Selects the entry of the value; none for NULL. A value that is not listed gets an entry of
  // its own, shown as it is, so that an untouched box keeps what was stored.
  void setWert(const QVariant &wert);
  // The value of the selected entry; NULL without a selection.
  QVariant wert() const;
};

// Numbers typed into a text field: whole numbers, and amounts with a decimal comma
// ("1.234,50"; a point alone is taken as the decimal point). An empty text is no value
// (std::nullopt in *leer's sense); nullopt in the result means: not a number.
std::optional<QVariant> Ganzzahllesen(const QString &text);
std::optional<QVariant> Betraglesen(const QString &text);
// The value as the field shows it: an amount with two decimals and a comma.
QString Betragtext(const QVariant &wert);

// What kind of value a control shows.
enum class TFeldart {
  Text,      // QLineEdit, text column
  Ganzzahl,  // QLineEdit, whole number
  Betrag,    // QLineEdit, amount
  Memo,      // QPlainTextEdit
  JaNein,    // QCheckBox
  Datum,     // TDatumsfeld, date column
  Lookup,    // TLookupbox
  Combo,     // editable QComboBox whose text is the value
};

// Binds controls to the columns of one row buffer: shows the buffer in the controls and
// writes what the user changes back into the buffer (not into the database). Changes the
// program makes itself are made with the signals blocked, so every change reported is the
// user's.
class TFeldbinder : public QObject {
  Q_OBJECT
public:
  // quelle: the table object the row belongs to ("Fuehrungen", "Gruppen"), for the
  // required fields and the field order.
  TFeldbinder(TDatensatz &datensatz, const QString &quelle, QObject *eltern = nullptr);

  void binden(QWidget *feld, const QString &spalte, TFeldart art, const QString &listenfeld = {});
  // A control whose column changes at run time (the e-mail field of the group page).
  void umbinden(QWidget *feld, const QString &spalte);
  QWidget *feld(const QString &spalte) const;
  QString spalte(const QWidget *feld) const;

  // Every control, or the controls of one column, from the buffer.
  void anzeigen();
  void anzeigen(const QString &spalte);
  // Takes the number fields whose text the user changed into the buffer. False, after the
  // message "Bitte geben Sie eine gültige Zahl ein.", when one holds no number; that field
  // then shows the buffer's value again.
  bool uebernehmen();

  // Without the write right nothing is taken into the buffer.
  bool schreibgeschuetzt = false;

signals:
  // The user changed the column (the buffer holds the new value).
  void geaendert(const QString &spalte);

private:
  struct TBindung {
    QWidget *feld;
    QString spalte;
    TFeldart art;
  };
  void zeigen(const TBindung &b);
  bool zahluebernehmen(const TBindung &b, bool melden);
  void setzen(const TBindung &b, const QVariant &wert);
  TDatensatz &m_datensatz;
  QString m_quelle;
  QList<TBindung> m_bindungen;
};

