#pragma once
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAbfragemodell;
class TTabelle;
class TVerbindung;

// One replacement: on every walked row that meets the condition, zielfeld := neuerWert.
struct TErsetzung {
  QString suchfeld;
  int vergleich = 0;  // 0 ist gleich, 1 ist ungleich, 2 ist größer, 3 ist kleiner, 4 ist leer, 5 ist nicht leer
  QString suchwert;
  bool allesersetzen = false;
  QString zielfeld;
  QString neuerWert;
};

// The columns a replacement may set: none of the key, the stamps, the derived display
// columns and the author of the tabu field.
bool Ersetzungszielerlaubt(const QString &spalte, const QString &schluessel);

// A yes/no value as typed: "JA", "TRUE", "WAHR", "X", "!", "OK" (any case) give "True", the
// rest "False".
QString Janeinnormalisieren(const QString &wert);
// The text of a value as the comparison sees it: yes/no "True"/"False", dates "dd.MM.yyyy"
// (with " hh:mm:ss" when the time is not midnight), numbers with a decimal comma, NULL empty.
QString Ersetzungsfeldtext(const QVariant &wert, const QString &art);

// Runs the replacement over the rows of the table with the given keys (rows no longer there
// are skipped), in one transaction: each changed row is written, then its history row
// "Datensatz geändert" (field, old text, new value). Answers the number of rows changed, -1
// with a German reason (nothing changed) when a value does not suit the target column, a
// field is not in the table or a statement failed.
int Felderersetzen(TVerbindung &verbindung, TTabelle &tabelle, const QList<int> &schluessel, const TErsetzung &ersetzung,
                   QString *fehler = nullptr);

// "ersetzen": sets one field to one value on every listed record that meets a condition.
class Tersetzen : public QDialog {
  Q_OBJECT
public:
  explicit Tersetzen(QWidget *owner = nullptr);

  TTabelle *Suchtabelle = nullptr;         // the rows changed
  TAbfragemodell *sqltabelle = nullptr;   // the rows walked (their field zaehler)
  int anzahl = 0;
  bool abbruch = true;

  QComboBox *Suchfeldcombo;
  QComboBox *Operatorcombo;
  QLineEdit *Suchwertedit;
  QCheckBox *Allesersetzen;
  QComboBox *Zielfeldcombo;
  QLineEdit *Neuerwertedit;
  QPushButton *OKButton;
  QPushButton *AbbruchButton;

public slots:
  void OKButtonClick();
  void AbbruchButtonClick();

protected:
  void showEvent(QShowEvent *ereignis) override;

private:
  void allesersetzenGeklickt();
  QList<QLabel *> m_suchlabels;
};
