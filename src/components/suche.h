#pragma once
#include "platform/Bedingung.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// How a field's value typed into the filter dialog is read.
enum class TFeldart { Text, Zahl, Datum, DatumZeit, JaNein };

// A field the dialog offers: the name shown, its kind and the SQL column
// (a plain or table-qualified name; the name itself when empty).
struct TSuchfeld {
  QString name;
  TFeldart art = TFeldart::Text;
  QString spalte;
  QString sqlspalte() const { return spalte.isEmpty() ? name : spalte; }
};

// "Filterdialog": one or two criteria (field, comparison, value) joined by
// "und"/"oder" become one condition with bound values. Fields come only from
// the list the calling window gives.
class TSuchen : public QDialog {
  Q_OBJECT
public:
  explicit TSuchen(QWidget *owner = nullptr);
  ~TSuchen() override;

  // The fields of the caller's data set; the dialog's lists are filled when it is shown.
  QList<TSuchfeld> Suchtabelle;
  bool abbruch = true;
  // True when a "contains" comparison was used: the condition is for the caller's
  // own statement and never applied through filterSetzen.
  bool sql = false;
  TBedingung Filterstring;
  bool nichtfiltern = false;
  // Applies the condition as the data set's filter (in place of filtering a data set
  // locally); called by "&OK" unless sql or nichtfiltern.
  std::function<void(const TBedingung &)> filterSetzen;
  // True after "&OK" handed the condition to filterSetzen.
  bool gefiltert = false;

  // Field and comparison lists and value edits of the two rows. Callers may append
  // "enthält" and "enthält nicht" to ComboBox2 (the first row's comparisons).
  QComboBox *ComboBox1;
  QComboBox *ComboBox2;
  QLineEdit *Edit1;
  QComboBox *ComboBox3;
  QComboBox *ComboBox4;
  QLineEdit *Edit2;
  QRadioButton *RadioButton1;  // "&und"
  QRadioButton *RadioButton2;  // "&oder"
  QRadioButton *RadioButton3;  // "&kein zweites Filterkriterium"
  QPushButton *OKButton;
  QPushButton *AbbruchButton;

  // Builds the condition of one criterion; false with a message text when the value
  // does not suit the field. zweiteZeile: "ist leer"/"ist nicht leer" test the empty text.
  static bool kriterium(const TSuchfeld &feld, int vergleich, const QString &wert, bool zweiteZeile, TBedingung &ergebnis,
                        QString &fehler);
  // "JA", "TRUE", "WAHR", "X", "!" and "OK" (any case) read as yes.
  static bool alsJa(const QString &wert);

public slots:
  void OKButtonClick();
  void AbbruchButtonClick();

protected:
  void showEvent(QShowEvent *ereignis) override;
  void keyPressEvent(QKeyEvent *ereignis) override;

private:
  const TSuchfeld *feld(const QString &name) const;
  void zweiteZeileAktivieren(bool an);
  void wertGeaendert(QLineEdit *edit, QComboBox *vergleich);
  void wertVerlassen(QLineEdit *edit);
  QList<QWidget *> m_zweiteZeile;
  bool m_gefuellt = false;
};
