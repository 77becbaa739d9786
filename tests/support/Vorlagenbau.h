#pragma once
#include <QString>
#include <QStringList>

// Small letter templates that the tests make themselves.
namespace Vorlagenbau {
// A .docx whose body holds the given paragraphs (each the inner XML of a w:p, runs and all).
bool docx(const QString &datei, const QStringList &absaetze);
// A run with text; fett adds bold formatting.
QString lauf(const QString &text, bool fett = false);
// A .odt whose body holds the given paragraphs (each the inner XML of a text:p).
bool odt(const QString &datei, const QStringList &absaetze);
}
