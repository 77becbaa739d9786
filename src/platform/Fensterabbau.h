#pragma once

class QObject;

// Call first in a window's destructor. While the window is torn down its controls still send
// signals (the focused field reports its leaving when the focus goes, a tab page that goes
// changes the current page), but the window's own part and its members are already gone: no
// such signal may reach the window's handlers or those of its helper objects (our classes
// among its children). Qt's own connections between the controls stay.
void Handlerloesen(QObject &fenster);
