#pragma once
#include <QString>
#include <QStyle>

#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// Building blocks of the tour form and its pages. Every control carries its name: tests, the
// tab order and the required-field marks find it by that name.

template <typename T> T *benannt(T *w, const QString &name) {
  w->setObjectName(name);
  return w;
}

// A small symbol button with a hint; without fokus it stays out of the tab chain.
QToolButton *Symbolknopf(QWidget *eltern, const QString &name, const QString &hinweis, QStyle::StandardPixmap symbol, bool fokus = false);
// A button with a caption (the action buttons of the pages).
QToolButton *Textknopf(QWidget *eltern, const QString &text, const QString &name);
// A field with the buttons after it, as one cell of a grid: the field takes the room.
QHBoxLayout *Feldzeile(std::initializer_list<QWidget *> felder);

// A caption with its line edit.
struct TBeschriftetesFeld {
  QLabel **caption;
  const char *text;  // UTF-8
  const char *captionname;
  QLineEdit **feld;
  const char *feldname;
};
void Felderanlegen(QWidget *eltern, std::initializer_list<TBeschriftetesFeld> felder);
