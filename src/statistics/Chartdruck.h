#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QChart;
class QChartView;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TAbfragemodell;

// Sums per label in the order of first appearance.
class TListe {
public:
  struct TEintrag {
    double Wert = 0;
    int Anzahl = 0;
    QString Bezeichnung;
  };
  void add(const QString &Bez, double Wert);
  // The entry whose label equals Bez exactly (letter case counts), or nullptr.
  TEintrag *FindBezeichnung(const QString &Bez);
  QList<TEintrag> L;
};

// "Datendiagramm": a pie, bar or line chart over the rows of a list: one point per distinct value
// of an X column, with the number of rows or the sum of a numeric Y column.
class Tchartdruck : public QDialog {
  Q_OBJECT
public:
  explicit Tchartdruck(QWidget *eltern = nullptr);

  QString xvalue;
  QString yvalue;
  QString titel;
  TAbfragemodell *dbsource = nullptr;

  // (Re)builds the chart from the current choices.
  void makechart();
  // The points of the last drawing: labels and values.
  TListe Punkte;
  QChart *chart() const;

  QToolButton *ToolButton1 = nullptr;  // "Fenster schließen"
  QToolButton *ToolButton3 = nullptr;  // "Liste drucken"
  QChartView *Chart1 = nullptr;
  QLineEdit *edit1 = nullptr;
  QCheckBox *CheckBox1 = nullptr;  // 3-dimensional
  QRadioButton *RadioButton1 = nullptr;
  QRadioButton *RadioButton2 = nullptr;
  QRadioButton *RadioButton3 = nullptr;
  QCheckBox *CheckBox3 = nullptr;  // legend
  QComboBox *ComboBox1 = nullptr;  // X
  QComboBox *ComboBox2 = nullptr;  // Y
  QComboBox *ComboBox3 = nullptr;  // summary

private:
  void Feldlistenfuellen();
  void ComboBox1Click();
  bool xIstDatum() const;
  bool gestartet = false;
  bool m_zeichnen = false;
};

// The tour list's "Verlauf": the participants of the listed tours over time.
void Teilnehmerverlaufanzeigen(QWidget *eltern, TAbfragemodell *liste);
