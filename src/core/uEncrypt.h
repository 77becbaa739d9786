#pragma once
#include <QString>

// Scrambling of the database password in the settings file. This hides the
// password from a glance, it does not protect it.
//
// Each character's code is combined by exclusive or with the key character at
// the same position (the key repeats) and written as at least three digits.

// The key used when the settings name none.
inline const QString Standardkennwortschluessel = QStringLiteral("Velmor!");

// Empty result for an empty text or an empty key.
QString Textverschluesseln(const QString &text, const QString &schluessel);
// Empty result when the text is not groups of three digits or the key is empty.
QString Textentschluesseln(const QString &text, const QString &schluessel);
