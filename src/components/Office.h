#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Office routines: the template folders, opening documents, mail links, filling Excel
// templates and turning templates of the old binary formats into the current ones.
// Word templates are .docx or .odt files in "Wordvorlagen", Excel templates .xlsx files in
// "Excelvorlagen", report layouts in "Formulare/<Modul>" of the template folder.

QString Wordvorlagenordner();
QString Excelvorlagenordner();
QString Formularordner(const QString &modul);
// The private folder for letters that are not kept in the document folder, with "/"; empty when
// no folder of this user alone can be made.
QString Briefzwischenordner();

// A template of an old binary format (.doc, .dot, .rtf; .xls, .xlt) is turned once into .docx
// or .xlsx next to it with LibreOffice, and the user is told; a current template comes back as
// it is. Empty (with a message) when the template is missing or cannot be converted.
QString Vorlagebereitstellen(const QString &vorlage, QWidget *fenster = nullptr);

// Where a document made from a template is written: in the document folder under the tour's
// document file name when imDokumentordner is set and there is a tour (key > 0), otherwise a
// new name in the private folder. endung with its point (".docx"). Empty (with a message)
// when the folder cannot be used.
QString Dokumentziel(int fuehrung, const QString &vorlage, const QString &endung, bool imDokumentordner);

// Opens a document with the desktop's program (files of the template, document and private
// folders only). False when it is missing or refused.
bool Worddokumentoeffnen(const QString &pfad, QWidget *fenster = nullptr);

// Opens a mailto link with the mail program; every part percent-encoded, line breaks kept
// (Mailverknuepfungsenden). True when a mail program took it or it was sent from our compose window.
bool Mailverknuepfungoeffnen(const QString &betreff, const QString &text, const QString &empfaenger, QWidget *fenster = nullptr);

// Fills the cells of Konfig.Excelzellen of a copy of the Excel template with the five values
// and opens the copy. Nothing is written when name is empty (the copy opens unfilled).
// Returns the copy, or empty (with a message) when it could not be made.
QString Excelvorlagefuellen(const QString &name, const QString &ansprechpartner, const QString &strasse, const QString &ort,
                            const QString &fuehrungsdatum, const QString &vorlage, int fuehrung = 0, QWidget *fenster = nullptr);
