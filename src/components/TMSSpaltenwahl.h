#pragma once
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;
class TGridFelder;
class TTMSDBFalkonGrid;

// Caption panel: a gradient in 128 bands with a caption and an optional image.
class TTMFalkonShader : public QWidget {
  Q_OBJECT
public:
  explicit TTMFalkonShader(const QString &text = {}, QWidget *eltern = nullptr);

  int ImageIndex() const { return m_imageIndex; }
  void setImageIndex(int index) { m_imageIndex = index < 0 ? -1 : index; update(); }
  const QList<QPixmap> *Images = nullptr;  // not owned
  int LeftTextMargin = 20;
  int Startfarbe = 15658734;  // 0xEEEEEE, Windows value
  int Endfarbe = 0xFFFFFF;
  bool horizontal = true;     // bands from left to right
  Qt::Alignment ausrichtung = Qt::AlignLeft;
  QString text() const { return m_text; }
  void setText(const QString &text) { m_text = text; update(); }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *e) override;

private:
  QString m_text;
  int m_imageIndex = 0;
};

// The saved-view routines the column chooser calls: installed by the saved-view unit,
// so that the chooser does not depend on how views are stored.
struct TAnsichtsroutinen {
  std::function<QStringList(QWidget *formular)> auflisten;
  std::function<void(QWidget *formular, const QString &sortierung, const QString &name, bool alsStandard)> speichern;
  std::function<bool(QWidget *formular, QString &sortierung, const QString &name)> laden;
  std::function<void(QWidget *formular, const QString &name)> loeschen;
  bool vollstaendig() const { return auflisten && speichern && laden && loeschen; }
};

// The column chooser of the data grid. Every change goes to the grid at once; there is no cancel.
class TSpaltenwahl : public QDialog {
  Q_OBJECT
public:
  TSpaltenwahl(TTMSDBFalkonGrid *grid, QWidget *formular, const QString &sortierung, QWidget *eltern = nullptr);

  static void ansichtsroutinenSetzen(const TAnsichtsroutinen &routinen);
  static const TAnsichtsroutinen &ansichtsroutinen();

  // Public fields.
  bool edit = false;
  TTMSDBFalkonGrid *Grid;
  QPointer<QWidget> Formular;
  QString Sortierung;
  bool defaultabspeichern = true;

  // Controls (public so that tests drive them as a user would).
  QPushButton *alleEinblenden, *keineSichtbar;
  QListWidget *spaltenliste;
  QPushButton *nachObenKnopf, *hochKnopf, *runterKnopf, *nachUntenKnopf;
  QComboBox *titelAusrichtung;
  QLineEdit *titel;
  QComboBox *datenAusrichtung;
  QLineEdit *breite;
  QLineEdit *zeilenhoehe;
  QCheckBox *zeilenumbruch;
  QLabel *zeilenausrichtungLabel;
  QComboBox *zeilenausrichtung;
  QPushButton *schriftartKnopf;
  QLineEdit *seitenueberschrift;
  QCheckBox *gitternetz, *graueZeilen, *druckdatum;
  TTMFalkonShader *ansichtenKopf;
  QListWidget *ansichtenliste;
  QPushButton *oeffnenKnopf, *loeschenKnopf, *speichernKnopf;
  QLabel *nameLabel;
  QLineEdit *nameFeld;
  QCheckBox *alsStandard;

  // The handlers.
  void aktivieren();
  void spalteGeklickt();
  void alleSichtbar(bool sichtbar);
  void nachOben();
  void hoch();
  void runter();
  void nachUnten();
  void ansichtSpeichern();
  void ansichtOeffnen();
  void ansichtLoeschen();

protected:
  bool event(QEvent *e) override;

private:
  void spaltenlisteFuellen();
  void bewegen(int von, int nach);
  void ausrichtungSetzen(QComboBox *box, Qt::Alignment a);
  static Qt::Alignment ausrichtungAus(const QString &text);
  void ansichtenFuellen();
};

// The chooser over the column definitions of a string grid ("vorhandene Spalten").
class TFalkonGridSpaltenwahlForm : public QDialog {
  Q_OBJECT
public:
  explicit TFalkonGridSpaltenwahlForm(TGridFelder *felder, QWidget *eltern = nullptr);

  QTableWidget *tabelle = nullptr;  // none when there are no definitions
  QPushButton *okKnopf, *abbrechenKnopf;
  // Moves a row of the table (rows counted without the header).
  void zeileVerschieben(int von, int nach);
  // Writes the table back into the definitions; false (nothing written) on a width that is no whole number.
  bool uebernehmen(QString *fehler = nullptr);

private:
  void bilderSetzen();
  void zeileFuellen(int zeile, const struct TGridFeld &feld);
  TGridFelder *m_felder;
  QList<int> m_reihenfolge;  // definition index per table row
};
