#pragma once
#include "core/Datenbindung.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QToolButton;
class TIniFile;

// Required fields and field order per window: section "TabReihenfolge_" + window name of
// config.ini with Felderanzahl, Feld<i> (field name) and Feld<i>_benoetigt (required).
// The routines work on a window or group box and on the group boxes inside it at any
// depth; other containers are not searched. Data-bound controls are recognised by their
// binding (Datenbindungsetzen).

QString Tabreihenfolgesektion(const QString &fenstername);

// "Angebote.teilnehmerzahl", "Gruppen.ort": field name of a control, prefixed by its table
// object (Fuehrungen → "Angebote.", Gruppen → "Gruppen."); empty for unbound controls.
QString Datenfeldnameermitteln(const QWidget *control);
// The stored order of the fields as tab order of the page's own children.
void Tabreihenfolgesetzen(QWidget *seite, const QString &fenstername);
// Colours the required data edits and lookup boxes in Konfig.pflichtfeldmarkierungsfarbe
// (only when that is above 0).
void Pflichtfeldermarkieren(QWidget *container, const QString &fenstername);
// Colours every data edit and lookup box white.
void Pflichtfeldmarkierungzuruecksetzen(QWidget *container);
// Colours empty required data edits and lookup boxes red; the position (among its
// container's children) of the last one found, or index when none is empty.
int Pflichtfelderpruefen(QWidget *container, const QString &fenstername, int index);

// The check before saving: with an empty required field the question
// "Es wurden nicht alle Pflichtfelder ausgefüllt.\rEingabe abbrechen?" (plus zusatz).
enum class TPflichtfeldpruefung { Vollstaendig, Eingabeabbrechen, Weiterbearbeiten };
TPflichtfeldpruefung Pflichtfelderabfragen(QWidget *container, const QString &fenstername, const QString &zusatz = {},
                                           QWidget *eltern = nullptr);
extern const QString Pflichtfeldmeldung;

// Background colour of a control as the routines above set it (tests, display).
QColor Feldfarbe(const QWidget *control);

// The dialog "Pflichtfelder" in which the user ticks the required fields of a window.
class TTabreihenfolge : public QDialog {
  Q_OBJECT
public:
  explicit TTabreihenfolge(QWidget *eltern = nullptr);

  // Set by the caller before showing.
  QWidget *Comp = nullptr;  // the window (or group) whose fields are listed
  QString Fenstername;      // section name, shown as caption of the group

  // The colour dialog; tests replace it. An invalid colour means cancelled.
  std::function<QColor(const QColor &, QWidget *)> Farbwahl;

  // What activation does: list the fields, read the ticks. Runs once when shown.
  void aktivieren();

  QGroupBox *GroupBox1;
  QCheckBox *CheckBox1;
  QToolButton *Farbbutton;
  QListWidget *CheckListBox1;
  QPushButton *speichernbutton;
  QPushButton *abbruchbutton;

protected:
  void showEvent(QShowEvent *ereignis) override;

private:
  void CheckBox1Click();
  void FarbbuttonClick();
  void speichernClick();
  void farbeAnzeigen();
  bool m_aktiviert = false;
};
