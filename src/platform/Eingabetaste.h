#pragma once

class QDialog;

// Enter in the program's list windows and editors. No push button of the window is a
// default button, so Enter never clicks one (a dialog would otherwise make its first push
// button the default, and Enter in any field would press it); this is checked each time
// the window is shown, so buttons built later are caught too. With weiter, Enter moves the
// focus to the next control as Tab does; a field that takes Enter itself (a memo, a field
// whose Enter means "leave") keeps it. A second call only changes weiter.
void Eingabetasteeinrichten(QDialog *fenster, bool weiter);
