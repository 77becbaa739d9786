#pragma once
#include <QString>
#include <QVariant>
#include <QWidget>

// Which column a control of a window shows. Windows are built in code; a control that
// shows a column of a table object is marked with its binding so that routines working
// on a whole window (required fields, tab order) can name its field.
enum class TDatensteuerart {
  Keine,
  Edit,    // data edit (QLineEdit, QAbstractSpinBox, QPlainTextEdit, QTextEdit)
  Lookup,  // lookup box: a QComboBox that shows the list field of a lookup table
  Combo,   // data combo box: a QComboBox whose text is the column's value
};

struct TDatenbindung {
  TDatensteuerart art = TDatensteuerart::Keine;
  QString quelle;      // table object of the data module ("Fuehrungen", "Gruppen", ...)
  QString datenfeld;   // column of that table object
  QString listenfeld;  // lookup boxes: column of the lookup table that is shown
};

inline void Datenbindungsetzen(QWidget *steuerelement, const TDatenbindung &b) {
  steuerelement->setProperty("velmorDatenart", int(b.art));
  steuerelement->setProperty("velmorDatenquelle", b.quelle);
  steuerelement->setProperty("velmorDatenfeld", b.datenfeld);
  steuerelement->setProperty("velmorListenfeld", b.listenfeld);
}

inline TDatenbindung Datenbindung(const QWidget *steuerelement) {
  TDatenbindung b;
  if (!steuerelement)
    return b;
  const QVariant art = steuerelement->property("velmorDatenart");
  if (!art.isValid())
    return b;
  b.art = TDatensteuerart(art.toInt());
  b.quelle = steuerelement->property("velmorDatenquelle").toString();
  b.datenfeld = steuerelement->property("velmorDatenfeld").toString();
  b.listenfeld = steuerelement->property("velmorListenfeld").toString();
  return b;
}
