#pragma once
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// What the mail template editor is given and gives back.
struct TMailvorlagenbearbeitung {
  int zaehler = 0;           // the template row (offers are linked to it by the editor)
  QString name;
  QString betreff;
  QString text;
  bool fuergruppen = false;
  bool fuerguides = false;
  QStringList herkuenfte;    // origin names in table order
  QString herkunft;          // the selected origin name, empty for none
};

// Every carriage return of the text becomes "<br>" (line feeds stay).
QString Zeilenumbruchersetzen(const QString &text);

// The editor of one mail template (the row with key vorlage of mailvorlagen). The caller fills
// name, subject, text, the two flags and the origin, and writes them back after "&OK"
// (speichern); the offer links are written by the editor itself on "&OK".
class TMailvorlagenbearbeitenformular : public QDialog {
  Q_OBJECT
public:
  // fuehrung: the tour whose placeholders the link "hier" shows.
  TMailvorlagenbearbeitenformular(int vorlage, int fuehrung, QWidget *eltern = nullptr);

  bool speichern = false;
  bool markieren = true;
  QStringList Angebotestrlist;  // offer keys as text, parallel to AngeboteListBox

  QLineEdit *Edit1;         // "Name:"
  QLineEdit *Edit2;         // "Betreff:"
  QPlainTextEdit *Memo1;    // "Vorlagentext"
  QCheckBox *AdvOfficeCheckBox1;  // "für Gruppen nutzen:"
  QCheckBox *AdvOfficeCheckBox2;  // "für Guides nutzen:"
  QComboBox *ComboBox1;     // "Herkunft:" (origin key as item data; the empty first item: every origin)
  QGroupBox *Angebotegruppe;
  QListWidget *AngeboteListBox;
  QPushButton *OKButton;
  QPushButton *AbbrechenButton;

  int vorlage() const { return m_vorlage; }

public slots:
  void OKClick();
  void AbbrechenClick();
  void AngeboteGruppeClick();
  void FelderlisteClick();

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;
  void showEvent(QShowEvent *ereignis) override;

private:
  int m_vorlage;
  int m_fuehrung;
};

// A new, empty template row; its key, or 0 when it could not be written (reported).
int Mailvorlageanlegen();
// Opens the editor on the template, filled from its row, and stores the row after "&OK".
// True when the user saved.
bool Mailvorlagebearbeiten(int vorlage, int fuehrung, QWidget *eltern = nullptr);

// The editor as the configuration window uses it: filled from vorlage (the origin chosen by
// name), and on "&OK" the edited values are handed back in vorlage for the window to store.
// The offer links are written by the editor. True when the user saved.
bool Mailvorlageimeditorbearbeiten(QWidget *eltern, TMailvorlagenbearbeitung &vorlage);
