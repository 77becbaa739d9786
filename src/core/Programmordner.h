#pragma once
#include <QString>

// The program folder holds config.ini and is the fallback template folder.
// It is the folder of the executable; tests point it to a temporary folder.
QString Programmordner();
void Programmordnersetzen(const QString &pfad);  // empty: back to the folder of the executable

// The program file's name without its extension ("velmor"); settable for tests.
QString Programmname();
void Programmnamesetzen(const QString &name);  // empty: back to the real name

// config.ini in the program folder.
QString Konfigurationsdatei();

// A folder of the program below the user's documents folder ("Velmor/<name>"): where a new
// installation keeps its documents, templates and exports. Not created here.
QString Benutzerordner(const QString &name);

// The program's data folder of this user (~/.local/share/velmor): what the set-up leaves there, the
// private database server and the first password among it.
QString Datenordner();
