#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Reads what the program wrote, with outside tools: pdftotext/pdfinfo (poppler-utils),
// LibreOffice for spreadsheets and unzip for the XML inside an .xlsx.
namespace Dokumentpruefung {
bool werkzeugVorhanden(const QString &programm);
// Text of one page (1-based) or of the whole document (0), in layout order.
QString pdfText(const QString &datei, int seite = 0);
int pdfSeiten(const QString &datei);
// Every line of text of every page with its place in points: "page x0 y0 x1 y1 text" (pdftotext -bbox-layout).
QStringList pdfZeilen(const QString &datei);
// A fingerprint of each page as pdftoppm paints it in grey at the given resolution.
QStringList pdfSeitenbilder(const QString &datei, int dpi);
// A workbook as LibreOffice writes it to CSV: text cells quoted, numbers as stored.
// Cells that were text come back with a leading "'" so that tests see the type.
QList<QStringList> alsCsv(const QString &xlsx, QString *fehler = nullptr);
// One part of an .xlsx (e.g. "xl/worksheets/sheet1.xml").
QString xlsxTeil(const QString &xlsx, const QString &teil);
}

#define WERKZEUG(programm)                                                       \
  if (!Dokumentpruefung::werkzeugVorhanden(QStringLiteral(programm)))            \
  QSKIP(programm " ist nicht installiert.")
