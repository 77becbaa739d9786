#pragma once

class QScrollArea;

// On a page that scrolls, a combo box, number or date field takes the mouse wheel only while it
// has the focus: without it, the wheel scrolls the page, so that a setting the pointer passes
// over on the way down keeps its value. Holds for the fields the page has now and for those it
// gets later.
void Rollradweiterreichen(QScrollArea *bereich);
