#pragma once

class QDialog;
class QPushButton;

// Enter in the program's windows. No push button of a window is a default button, so Enter in a
// field never clicks one (a dialog would otherwise make its first push button the default, and
// Enter in any field would press it, a mail's "Senden" among them); Enter on a button that has the
// focus clicks that button (Tastatureinrichten); this is checked each time the window is
// shown and each time Enter reaches the window, so buttons built later are caught too. Every
// window run by Fensterausfuehren gets this; a window that names what Enter does says so below.

// With weiter, Enter moves the focus to the next control as Tab does; a field that takes Enter
// itself (a memo, a field whose Enter means "leave") keeps it. A second call only changes weiter.
void Eingabetasteeinrichten(QDialog *fenster, bool weiter);
// What Fensterausfuehren sets up: the rule above, unless the window set up its Enter itself. Qt's
// own dialogs (files, printing, page set-up) keep their buttons: Enter there takes what was chosen.
void Eingabetastepruefen(QDialog *fenster);
// The one button Enter clicks in this window, where the window's Enter means that button (a
// search dialog's "suchen").
void Eingabetastenknopf(QDialog *fenster, QPushButton *knopf);
