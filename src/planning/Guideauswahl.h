#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class TVerbindung;

// "Guideauswahl": the guides with an e-mail address who can be asked or chosen, each with a
// tick box (or, to choose one guide, exclusive ticks), and the options of a guide request.
class TGuideauswahl : public QDialog {
  Q_OBJECT
public:
  explicit TGuideauswahl(QWidget *eltern = nullptr);

  // Set by the caller before showing.
  QString sprache;   // language filter ("Sprache: "), shown and ticked when not empty
  QString thema;     // topic filter ("Thema:"), shown and ticked when not empty
  int themennr = 0;
  bool nuralsGuideauswahlnutzen = false;  // choice only: no filter or mail options, "übernehmen"
  bool nureinenGuideauswaehlen = false;   // only one guide can be ticked
  // Read after.
  bool abbruch = true;

  // Rebuilds the grid from the filters (ticks are lost).
  void Guidelisteaufbauen();
  // The keys of the ticked guides, in grid order.
  QList<int> gewaehlteGuides() const;

  QGroupBox *Filter = nullptr;
  QCheckBox *ausgeschieden = nullptr;
  QCheckBox *CheckBox1 = nullptr;  // "Anfrage ohne Führungennr. senden"
  QCheckBox *CheckBox2 = nullptr;  // "Sprache: "
  QCheckBox *CheckBox3 = nullptr;  // "Thema:"
  QCheckBox *CheckBox4 = nullptr;  // "Eine Mail senden, dh. alle Empfänger"
  QLabel *Label4 = nullptr;        // its explanation
  QCheckBox *CheckBox5 = nullptr;  // "Herkunft:"
  QComboBox *Herkunftlistbox = nullptr;
  QLabel *Label1 = nullptr;        // "Trennzeichen:"
  QLineEdit *Edit1 = nullptr;
  QCheckBox *CheckBox6 = nullptr;  // "BCC-Feld anstatt AN-Feld nutzen"
  QTableWidget *Grid = nullptr;
  QPushButton *Button1 = nullptr;  // "Anfrage senden" / "übernehmen"
  QPushButton *Button2 = nullptr;  // "abbrechen"
  QLabel *Panel0 = nullptr;
  QLabel *Panel1 = nullptr;

protected:
  void showEvent(QShowEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
  void Guidezeilenlesen();
  void alleUmschalten();
  void tippen(const QString &zeichen);
  TVerbindung &verbindung() const;

  QString s;                     // type-ahead text
  QStringList Herkunftstrlist;   // origin keys in the order of the combo box
  QTimer *Timer1 = nullptr;
};
