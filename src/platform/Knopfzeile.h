#pragma once

#include <QHBoxLayout>
#include <QPushButton>
#include <initializer_list>

// A dialog button under its object name, by which tests and saved views find it.
QPushButton *Knopf(const QString &text, const QString &name, QWidget *eltern);

// The buttons of a dialog at its right edge.
QHBoxLayout *Knopfzeile(std::initializer_list<QWidget *> knoepfe);

class QToolBar;
class QToolButton;

// A button of a window's tool bar, with its hint.
QToolButton *Werkzeugknopf(QToolBar *leiste, const QString &text, const QString &hinweis, const QString &name);

// The small button beside a field that empties it. It is for the mouse and takes no keyboard
// focus: Tab goes from field to field, and what is typed after a Tab never lands on it.
QToolButton *Leerenknopf(QWidget *eltern, const QString &name, const QString &hinweis);
