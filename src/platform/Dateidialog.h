#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// File dialogs of the program. Each starts in the folder its caller names, else in the folder
// the user last chose in that dialog (known by title and filter), else in the user's documents
// folder. Tests install an answerer that returns the file name.
namespace Dateidialog {
// Asks for a file to write; "" when the user cancels. filter like "Exceldatei (*.xlsx)",
// endung without dot; it is appended when the user typed a name without one. vorschlag may be a
// folder or a file; titel replaces "Speichern unter".
QString speichern(QWidget *eltern, const QString &filter, const QString &endung, const QString &vorschlag = {},
                  const QString &titel = {});
// Asks for an existing file to read; "" when the user cancels. The answerer gets the filter and
// an empty extension.
QString oeffnen(QWidget *eltern, const QString &filter, const QString &ordner = {}, const QString &titel = {});
// As oeffnen; with mehrere the user may choose several files.
QStringList oeffnenMehrere(QWidget *eltern, const QString &filter, const QString &ordner = {}, const QString &titel = {},
                           bool mehrere = true);

// Asks for a file and writes it with schreiben; a failure with a reason is reported,
// a cancel (no reason) is not.
void speichernUndSchreiben(QWidget *eltern, const QString &filter, const QString &endung,
                           const std::function<bool(const QString &datei, QString *fehler)> &schreiben);

using Beantworter = std::function<QString(const QString &filter, const QString &endung)>;
void beantworterSetzen(Beantworter beantworter);
}
