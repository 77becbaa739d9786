#pragma once
#include <QString>

// The conditions of the distribution lists live in verteilerlisten.ini in the template folder,
// section "Verteiler", one key per list name.

// The file (in the template folder, the central one when set).
QString Verteilerdatei();
// The condition of a list; empty when there is none.
QString Verteilerlesen(const QString &name);
// Writes the condition of a list; false (reported) when the file cannot be written.
bool Verteilerspeichern(const QString &name, const QString &bedingung);
// Moves the condition of a list to its new name; false (reported) when the file cannot be written.
bool Verteilerumbenennen(const QString &alt, const QString &neu);
