#pragma once
#include <QString>
#include <functional>

class QWidget;

// Save dialogs of the program. Tests install an answerer that returns the file name.
namespace Dateidialog {
// Asks for a file to write; "" when the user cancels. filter like "Exceldatei (*.xlsx)",
// endung without dot; it is appended when the user typed a name without one.
QString speichern(QWidget *eltern, const QString &filter, const QString &endung, const QString &vorschlag = {});

// Asks for a file and writes it with schreiben; a failure with a reason is reported,
// a cancel (no reason) is not.
void speichernUndSchreiben(QWidget *eltern, const QString &filter, const QString &endung,
                           const std::function<bool(const QString &datei, QString *fehler)> &schreiben);

using Beantworter = std::function<QString(const QString &filter, const QString &endung)>;
void beantworterSetzen(Beantworter beantworter);
}
