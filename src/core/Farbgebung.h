#pragma once
#include <QColor>
#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QPushButton;

// The user's own display values: colour of every second row of the address list, background
// of the address editor and the shading of every second list row. A colour chosen takes effect
// at once; only "&OK" writes the values to the user's store.
class TFarbgebung : public QDialog {
  Q_OBJECT
public:
  explicit TFarbgebung(QWidget *eltern = nullptr);
  ~TFarbgebung() override;

  QFrame *Listenfarbe = nullptr;
  QFrame *Maskenfarbe = nullptr;
  QPushButton *Listenfarbebutton = nullptr;
  QPushButton *Maskenfarbebutton = nullptr;
  QCheckBox *Listendruckgraucheckbox = nullptr;
  QPushButton *OKbutton = nullptr;
  QPushButton *Abbrechenbutton = nullptr;

  void ListenfarbebuttonClick();
  void MaskenfarbebuttonClick();
  void OKbuttonClick();

  // The colour dialog: the colour confirmed, or an invalid colour when cancelled. Tests replace it.
  using TFarbwahl = std::function<QColor(const QColor &vorher, QWidget *eltern)>;
  static void Farbwahlsetzen(TFarbwahl wahl);  // empty: QColorDialog

  // How a swatch shows a stored colour (system colours as the palette's button face).
  static QColor Anzeigefarbe(int farbe);

private:
  bool waehlen(int &farbe, QFrame *feld);
  static void feldFaerben(QFrame *feld, int farbe);
};
