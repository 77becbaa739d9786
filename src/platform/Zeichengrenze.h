#pragma once

class QLineEdit;

// A text field for a column of a given width in characters. QLineEdit's own maximum counts
// UTF-16 units: it would cut a stored text with an emoji at its end when the field shows it,
// and the cut text would be saved. This limit counts characters as the server does and never
// touches a text the program puts into the field; typing or pasting beyond it is refused.
void Zeichengrenzesetzen(QLineEdit *feld, int zeichen);
