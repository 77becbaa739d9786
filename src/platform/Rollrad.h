#pragma once

class QWidget;

// In every window, a combo box, number or date field takes the mouse wheel only while it has the
// focus: without it, the wheel goes on to the page or list behind it (where there is one), so that
// a field the pointer rests on keeps its value, and so does what is stored from it. Installed once
// on the application, where the program sets it up; holds for every field made after that.
void Rollradeinrichten();

// A navigator through days (a planner's day field) follows the wheel also without the focus, as it
// did. Called before the field is first shown.
void Rollradfolgen(QWidget *feld);
