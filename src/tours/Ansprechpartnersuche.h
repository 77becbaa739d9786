#pragma once
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TVerbindung;

// One tour found through its address.
struct TAnsprechpartnertreffer {
  QString name;   // organisation of an institution, else "Name, Vorname"
  QString ort;    // postal code and place (the office's for an institution)
  QString datum;  // the start as text ("dd.mm.yyyy hh:mm:ss", at midnight the date alone)
  QString thema;  // empty when the topic is not found
  int fuehrung = 0;
  QDateTime von;
};

// The tours of every address whose name, organisation or department begins with the text (the
// text's own "%", "_" and quotes are plain characters): by name the tours of the address as
// group and then as contact person, by organisation and by department its tours as group.
// An address found in several ways lists its tours once per way. jahr > 0: only tours that
// start in that year. A text without a character other than blanks finds nothing (it would
// list every tour). A failed query is reported and *ok set false.
QList<TAnsprechpartnertreffer> Ansprechpartnersuchen(TVerbindung &verbindung, const QString &text, int jahr, bool *ok = nullptr);

// "Schnellsuche": tours by the name, organisation or department of the booking address; a
// double click on a tour closes with it chosen.
class Tansprechpartnersuche : public QDialog {
  Q_OBJECT
public:
  explicit Tansprechpartnersuche(TVerbindung &verbindung, QWidget *owner = nullptr);

  bool ausgewaehlt = false;   // a tour was chosen
  int fuehrungsnr = 0;        // the chosen tour
  QDate gewaehltesDatum;      // its day

  QLineEdit *Edit1;           // "Gruppenname:"
  QPushButton *SuchenButton;  // "&suchen"
  QCheckBox *CheckBox1;       // "nur im Jahr <year> suchen:"
  QCheckBox *CheckBox2;       // "zum gesuchten Tag wechseln:"
  QTableWidget *Grid;         // "Name/Gruppe", "Ort", "Datum", "Thema", hidden "Zaehler"

  // An empty input box is refused with a message; the grid stays as it was.
  void suchen();
  // Takes the tour of a grid row; false (nothing happens) for a row without a tour.
  bool zeilewaehlen(int zeile);

protected:
  void showEvent(QShowEvent *ereignis) override;

private:
  void gridleeren();
  TVerbindung &m_verbindung;
};
