#pragma once

class QComboBox;
class QDateEdit;

// A period box with its two date fields: only "benutzerdefiniert" leaves the
// dates to the user; every other entry sets them (without their change signals,
// the caller reads once afterwards).
void Zeitraumfelderanwenden(QComboBox *zeitraum, QDateEdit *von, QDateEdit *bis);
