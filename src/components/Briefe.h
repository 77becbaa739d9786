#pragma once
#include "Platzhalter.h"

#include <QString>

class QWidget;

// Word letters: a template (.docx or .odt in "Wordvorlagen") filled by its placeholders or by
// its bookmarks, always into a copy: in the document folder under the tour's document file
// name, or in the private folder when there is no document folder or no tour. The output
// follows the switches of the data module: Direktdrucken prints the copy, Alspdfsenden turns
// it into a PDF in the document folder and mails it, otherwise the copy opens in the
// desktop's word processor.

// Fills the template from the list: every "<name>" whose entry is in use (the placeholder
// use list) gets the entry's value (names written as the list writes them, letter case
// counting as in mails; the first entry of a name wins). A "<name>" left unfilled is named to
// the user. fuehrung: the tour of the letter (its key names the file and gives
// the attachments of the PDF mail); 0 or less for none. Returns the document written (the
// PDF in PDF mode), or empty when nothing was written (the user was told why).
QString Wordvorlageausfuellen(const TPlatzhalterliste &liste, const QString &vorlage, int fuehrung, QWidget *fenster = nullptr);

// The letter values of the bookmark way, in the order of the old interface.
struct TTextmarkenwerte {
  QString name, ansprechpartner, strasse, plz, ort, zweitername, zeitraum, thema, teilnehmer, anrede, buchungsnr, treffpunkt,
      betrag, vorname, fuehrungsbeginn, abteilung;
};
// Fills the bookmarks of a copy of the template and opens it ("Name", "Ansprechpartner",
// "Strasse", "Ort", then the others only with a value). Nothing is filled when name is empty.
// A bookmark the template lacks is skipped. Returns the copy written.
QString Wordtextmarkenschreiben(const TTextmarkenwerte &werte, const QString &vorlage, int fuehrung, QWidget *fenster = nullptr);
QString Wordtextmarkenfuellen(const QString &name, const QString &ansprechpartner, const QString &strasse, const QString &plz,
                              const QString &ort, const QString &unbenutzt, const QString &zeitraum, const QString &thema,
                              const QString &teilnehmer, const QString &anrede, const QString &buchungsnr,
                              const QString &treffpunkt, const QString &betrag, const QString &vorname,
                              const QString &fuehrungsbeginn, const QString &abteilung, const QString &vorlage);
