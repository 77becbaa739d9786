#pragma once
#include <QString>
#include <functional>

class QWidget;

// Save dialogs of the program. Tests install an answerer that returns the file name.
namespace Dateidialog {
// Asks for a file to write; "" when the user cancels. filter like "Exceldatei (*.xlsx)",
// endung without dot; it is appended when the user typed a name without one.
QString speichern(QWidget *eltern, const QString &filter, const QString &endung, const QString &vorschlag = {});

using Beantworter = std::function<QString(const QString &filter, const QString &endung)>;
void beantworterSetzen(Beantworter beantworter);
}
