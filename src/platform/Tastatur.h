#pragma once

class QAbstractItemView;
class QObject;
class QWidget;

// The keyboard in every window of the program, installed once on the application where the
// program sets it up (it holds for every window made after that):
// - Enter on a push or tool button that has the focus clicks it, as Space does. No button is a
//   default button (Eingabetaste), so without this Enter on a focused button would reach the
//   window instead and act there.
// - Tab never stays caught in a grid. In a grid whose cells are edited, Tab moves on to the next
//   cell that can be edited (a check box or a text), Shift+Tab to the one before; from the last
//   one (before the first one) it goes on to the next (previous) control of the window. A grid
//   that is only a list gives Tab to the window at once. Ctrl+Tab and Ctrl+Shift+Tab leave a grid
//   at once. A cell's editor that Tab leaves gives its text to the cell first.
// - Tab and Shift+Tab in a memo move the focus on, as everywhere else; the memo takes no Tab.
// - A list or grid without rows is no Tab stop: it would show no focus and swallow what is typed.
// - Letters, digits and the other printable keys typed in a grid marked by Gitterfuehrtfelder
//   move it to no other row.
void Tastatureinrichten();

// Marks a grid (or list) whose current row the window's fields show. Typed there, a text meant
// for a field would move the grid to the row it starts, and what is typed next would land in that
// row's fields: Qt's type-ahead search is off in it. The arrows, the Page keys, Home, End and a
// click still move it, and Space still ticks a check box in it.
void Gitterfuehrtfelder(QAbstractItemView *gitter);

// A window that sees every key before its controls: filter (when given) is installed on every
// control the window holds now, so it gets each key first, and Enter on a focused button is the
// window's key like any other, not a click of the button (Space and a click still press it).
// Without a filter, Enter on a button goes on up to the window's own Enter (Eingabetasteeinrichten).
void Tastenvorschau(QWidget *fenster, QObject *filter = nullptr);

// Tab and Shift+Tab from a grid as above, for the grid itself or the editor of one of its cells
// (vor: Tab); true when the key was taken.
bool Gittertabulator(QAbstractItemView *gitter, bool vor);
