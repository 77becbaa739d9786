#pragma once

class QDialog;

// Runs a window modally in front of the window that opens it and answers exec()'s result.
// The caller stays open under it and carries on with its own modal run afterwards: it is
// never hidden, since hiding a dialog ends its exec(). The window takes input also when its
// caller runs modally itself: one shown before its exec() would not be on the modal stack
// and would stay blocked behind the caller, so it is run from hidden. A window whose owner is
// hidden runs as a window of its own on the desktop (its own task-bar entry), still modal.
// maximiert shows it maximised. Enter clicks no button of it (Eingabetastepruefen).
int Fensterausfuehren(QDialog &fenster, bool maximiert = false);
