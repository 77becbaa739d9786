#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The letters, exports and the import of the address list, through the document layer.
// Registers them with the address list (Adresslistendokumentesetzen).
void Adresslistendokumenteanmelden();

// The serial-letter templates: the Word files ("*.do?", .docx, .dotx, .docm, .dotm, .odt) of
// "Serienbriefe" in the template folder, names with "~" left out, sorted.
QStringList Serienbriefvorlagenlesen();
// Writes the serial-letter data source ("VelmorSerienbrief.xls" in "Eigene Datenquellen" of
// the user's documents) for the addresses and opens the template in the word processor. The
// user is told where the file is, or why it could not be written.
void Serienbriefdatenquelleerstellen(QWidget *fenster, const QString &vorlage, const QList<int> &gruppen);
