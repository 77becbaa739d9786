#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// Spreadsheet files read and changed without a spreadsheet program.
namespace Tabellendatei {
// The minimal .xls file: a start record, one text cell record per cell (the text one byte per
// character in Windows-1252) and an end record. Row and column counted from 1; false for a
// cell outside the file's range or when writing fails.
bool XLSAnfangschreiben(QIODevice &datei);
bool XLSZelleschreiben(QIODevice &datei, int spalte, int zeile, const QString &text);
bool XLSEndeschreiben(QIODevice &datei);

// A copy of an .xlsx workbook with text written into cells of its first sheet ("B3" → text);
// the cells keep their formatting. Stops at the first cell name that is no cell (that name
// goes to ungueltig) and writes what came before. ziel is written whole or not at all.
bool xlsxZellenSchreiben(const QString &quelle, const QString &ziel, const QList<QPair<QString, QString>> &zellen,
                         QString *fehler = nullptr, QString *ungueltig = nullptr);

// What the rows read take in memory at most: their cells and texts, the shared texts and the
// lists that hold them (a file at the limits of its counts would take far more).
constexpr qint64 kSpeicherHoechstens = qint64(280) << 20;

// Told while a file is read: erledigt of gesamt steps (kilobytes of an .xlsx's parts, rows of an
// .xls). Answering false stops reading.
using TFortschrittsmeldung = std::function<bool(int erledigt, int gesamt)>;

// The cells of the first sheet as texts, row by row (numbers in their shortest form, dates
// "dd.mm.yyyy"); a row ends with its last cell that holds a value. .xlsx is read from its XML,
// .xls through freexl. Empty with a reason in fehler when the file cannot be read, passes what
// an import takes (the message names the limit; speicher bytes of memory at most) or reading
// was stopped.
QList<QStringList> lesen(const QString &datei, QString *fehler = nullptr, const TFortschrittsmeldung &fortschritt = {},
                         qint64 speicher = kSpeicherHoechstens);
}
