#pragma once

// The program speaks German whatever language the system is set to: Qt's own texts (file and print
// dialogs, buttons of its dialogs) and what Qt's widgets write by the locale (a calendar's month
// and day names, the dates of a file list) are German. Called once the application exists, before
// any window is made.
void Deutscheinrichten();
