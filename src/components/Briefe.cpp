/*
 * Fills word processor templates and passes the result to the printer, to a PDF mail or to the
 * desktop's word processor. Wordvorlageausfuellen loads the template into a TTextdokument,
 * replaces its placeholders from the list filtered by the textfeldernutzen table and reports
 * unfilled ones. It then saves either into a temporary folder for pdfMailen or to the Dokumentziel
 * path for ausgeben. Wordtextmarkenschreiben fills bookmarks instead and always opens its copy.
 * The globals Direktdrucken and Alspdfsenden and the configured document folder choose the path;
 * most failures show a message and return an empty string.
 */
#include "Briefe.h"

#include "MultiSendMail.h"
#include "Office.h"

#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/LibreOffice.h"
#include "platform/Meldungen.h"
#include "platform/Sanduhr.h"
#include "platform/Textdokument.h"
#include "platform/Verbindung.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace {
// The placeholder names in use (lower case); nullopt when the list is empty: all are in use.
std::optional<QSet<QString>> nutzungsliste() {
  // Without a data module there is no filter, the same as an empty table.
  TDatenbank *db = Datenbank();
  if (!db)
    return std::nullopt;
  QSet<QString> namen;
  // Stored in lower case, so the filter in Wordvorlageausfuellen compares names
  // case-insensitively.
  for (const TDatensatz &z : db->Connection.zeilen(QStringLiteral("SELECT Feldname FROM textfeldernutzen")))
    namen.insert(z.alsText(QStringLiteral("Feldname")).toLower());
  if (namen.isEmpty())
    return std::nullopt;
  return namen;
}

struct TTourdaten {
  int themennr = 0;
  QString kategorie;
  int gruppennr = 0;
};
// Zero and empty values when there is no data module, no tour key above zero or no row; otherwise
// the first row counts.
TTourdaten tourdaten(int fuehrung) {
  TTourdaten t;
  TDatenbank *db = Datenbank();
  if (!db || fuehrung <= 0)
    return t;
  const QList<TDatensatz> z =
      db->Connection.zeilen(QStringLiteral("SELECT themennr, kategorie, gruppennr FROM fuehrungen WHERE zaehler = ?"), {fuehrung});
  if (!z.isEmpty()) {
    t.themennr = z.first().alsInt(QStringLiteral("themennr"));
    t.kategorie = z.first().alsText(QStringLiteral("kategorie"));
    t.gruppennr = z.first().alsInt(QStringLiteral("gruppennr"));
  }
  return t;
}

// A path of blanks only counts as no document folder.
bool imDokumentordner() { return !Konfig.wordformularspeicherpfad.trimmed().isEmpty(); }

const QString kKeinSpeicherpfad = QStringLiteral("Es wurde kein Speicherpfad angegeben.\rBitte geben Sie diesen im "
                                                 "Konfigurationmodul unter \"Algemein\" an.");

// Subject of the PDF mail: the template's file name up to its first point, "_" as blanks.
QString pdfBetreff(const QString &vorlage) {
  // "Bestaetigung_Gruppe.v2.docx" gives "Bestaetigung Gruppe".
  QString t = QFileInfo(vorlage).fileName().section(QLatin1Char('.'), 0, 0);
  t.replace(QLatin1Char('_'), QLatin1Char(' '));
  return t;
}

QString ohneSteuerzeichen(QString t) {
  // Removes carriage return, vertical tab, backspace and line feed, which must not reach a mail
  // address or subject.
  t.remove(QLatin1Char('\r')).remove(QChar(11)).remove(QChar(8)).remove(QLatin1Char('\n'));
  return t;
}

// Prints, mails or opens the written copy as the switches say.
QString ausgeben(const QString &datei, const TPlatzhalterliste &liste, const QString &vorlage, int fuehrung, bool imOrdner,
                 QWidget *fenster) {
  if (Direktdrucken) {
    QString fehler;
    bool ok = false;
    {
      TSanduhr sanduhr;
      ok = LibreOffice::drucken(datei, Konfig.standarddrucker, &fehler);
    }
    if (!ok)
      Meldungen::fehler(QStringLiteral("Das Dokument konnte nicht gedruckt werden.\r") + fehler, fenster);
    // A copy outside the document folder is deleted after the print attempt, whether the print
    // succeeded or not.
    if (!imOrdner)
      QFile::remove(datei);
    return ok ? datei : QString();
  }
  // Neither printing nor PDF: the copy opens in the word processor.
  Worddokumentoeffnen(datei, fenster);
  Q_UNUSED(liste);
  Q_UNUSED(vorlage);
  Q_UNUSED(fuehrung);
  return datei;
}

QString pdfMailen(const QString &docx, const TPlatzhalterliste &liste, const QString &vorlage, int fuehrung, QWidget *fenster) {
  // The letter as PDF under the tour's document file name; the word processor file is only a step.
  const QString ziel = Dokumentziel(fuehrung, vorlage, QStringLiteral(".pdf"), true);
  if (ziel.isEmpty())
    return {};
  // QTemporaryDir deletes its folder and the intermediate files when this function returns; only
  // the copy at the target stays.
  QTemporaryDir arbeit;
  // Named after the target: target "Anfrage.pdf" and a ".docx" source give "Anfrage.docx" in the
  // work folder.
  const QString zwischen = arbeit.filePath(QFileInfo(ziel).completeBaseName() + QLatin1Char('.') + QFileInfo(docx).suffix());
  if (!arbeit.isValid() || !QFile::copy(docx, zwischen)) {
    Meldungen::fehler(QStringLiteral("Das Dokument konnte nicht zwischengespeichert werden."), fenster);
    return {};
  }
  QString fehler;
  QString pdfZwischen;
  {
    TSanduhr sanduhr;
    pdfZwischen = LibreOffice::konvertieren(zwischen, QStringLiteral("pdf"), arbeit.path(), &fehler);
  }
  if (pdfZwischen.isEmpty()) {
    Meldungen::fehler(QStringLiteral("Das PDF-Dokument konnte nicht erstellt werden.\r") + fehler, fenster);
    return {};
  }
  // QFile::copy does not overwrite, so an existing file at the target ends here with the message.
  if (!QFile::copy(pdfZwischen, ziel)) {
    Meldungen::fehler(QStringLiteral("Das PDF-Dokument konnte nicht unter \"%1\" gespeichert werden.").arg(QDir::toNativeSeparators(ziel)),
                      fenster);
    return {};
  }

  QString empfaenger;
  // With several "email" entries the last one wins.
  for (const TTupel &t : liste)
    if (t.name.toLower() == QLatin1String("email"))
      empfaenger = t.wert.trimmed();
  // An institution keeps its mail in the business address, which "email" (the private one)
  // leaves empty: then the address the tour's form shows.
  if (empfaenger.isEmpty())
    empfaenger = Fuehrungsmailadresse(fuehrung);
  // Third choice, after the private mail and the tour's address.
  if (empfaenger.isEmpty())
    for (const TTupel &t : liste)
      if (t.name.toLower() == QLatin1String("email1dienst"))
        empfaenger = t.wert.trimmed();
  empfaenger = ohneSteuerzeichen(empfaenger);
  QString text = QStringLiteral("Sehr geehrte Damen und Herren,");
  // The vertical tabs stand for line breaks; without Dienstplan_anrede only the greeting line is
  // sent.
  if (Konfig.Dienstplan_anrede)
    text += (Konfig.formaleanrede ? QStringLiteral("\v\vMit freundlichen Grüßen\v") : QStringLiteral("\v\vViele Grüße\v")) +
            Konfig.vollstaendigerbenutzername;
  const QString betreff = ohneSteuerzeichen(pdfBetreff(vorlage));
  const TTourdaten t = tourdaten(fuehrung);
  // The theme's and category's attachments, with the new PDF added last.
  QStringList anhaenge = Anhaengeermitteln(t.themennr, t.kategorie);
  anhaenge << ziel;
  TMailprotokoll p;
  p.dateiname = betreff;
  p.text = text;
  p.empfaengertext = empfaenger;
  // A missing tour is logged as -1; the recipient key is the tour's group number.
  p.fuehrung = fuehrung > 0 ? fuehrung : -1;
  p.empfaenger = t.gruppennr;
  p.empfaengertyp = QStringLiteral("Führung");
  Mailsenden(empfaenger, betreff, text, QStringLiteral(";"), false, &anhaenge, fenster, &p);
  return ziel;
}
}

QString Wordvorlageausfuellen(const TPlatzhalterliste &liste, const QString &vorlagenpfad, int fuehrung, QWidget *fenster) {
  // PDF mode needs the document folder, checked before the template is even fetched.
  if (Alspdfsenden && !imDokumentordner()) {
    Meldungen::hinweis(kKeinSpeicherpfad, fenster);
    return {};
  }
  const QString vorlage = Vorlagebereitstellen(vorlagenpfad, fenster);
  if (vorlage.isEmpty())
    return {};
  TTextdokument dokument;
  QString fehler;
  if (!dokument.laden(vorlage, &fehler)) {
    Meldungen::fehler(fehler, fenster);
    return {};
  }
  // Letter case aside; only the names the usage table lists, when it lists any.
  const std::optional<QSet<QString>> inGebrauch = nutzungsliste();
  const TPlatzhalterwerte werte(liste, Qt::CaseInsensitive,
                                [&inGebrauch](const QString &name) { return !inGebrauch || inGebrauch->contains(name.toLower()); });
  QStringList offen;
  dokument.platzhalterErsetzen([&werte, &offen](const QString &name) -> std::optional<QString> {
    const std::optional<QString> wert = werte(name);
    // Only names Platzhaltername accepts are reported, each once, in the order they were met.
    if (!wert && Platzhaltername(name) && !offen.contains(name))
      offen << name;
    return wert;
  });
  Platzhalteroffenmelden(offen, QStringLiteral("Brief"), fenster);

  // The copy stays in the document folder only with a folder path and a tour, and then only in PDF
  // mode or from the tours popup.
  const bool imOrdner = imDokumentordner() && fuehrung > 0 &&
                        (Alspdfsenden || Popupkontext.compare(QLatin1String("fuehrungen"), Qt::CaseInsensitive) == 0);
  // Template endings become document endings: "Brief.DOTX" gives ".docx", "Brief.ott" gives
  // ".odt".
  const QString endung = QLatin1Char('.') + QFileInfo(vorlage).suffix().toLower().replace(QLatin1String("dotx"), QLatin1String("docx"))
                                                 .replace(QLatin1String("ott"), QLatin1String("odt"));
  if (Alspdfsenden) {
    QTemporaryDir arbeit;
    // A fixed name is enough here; pdfMailen copies it again under the target's name.
    const QString zwischen = arbeit.filePath(QStringLiteral("brief") + endung);
    if (!arbeit.isValid() || !dokument.speichern(zwischen, &fehler)) {
      Meldungen::fehler(QStringLiteral("Das Dokument konnte nicht erstellt werden.\r") + fehler, fenster);
      return {};
    }
    // Called inside this block so the work folder with the intermediate file still exists while
    // pdfMailen reads it.
    return pdfMailen(zwischen, liste, vorlage, fuehrung, fenster);
  }
  const QString ziel = Dokumentziel(fuehrung, vorlage, endung, imOrdner);
  if (ziel.isEmpty())
    return {};
  if (!dokument.speichern(ziel, &fehler)) {
    Meldungen::fehler(QStringLiteral("Das Dokument konnte nicht gespeichert werden.\r") + fehler, fenster);
    return {};
  }
  return ausgeben(ziel, liste, vorlage, fuehrung, imOrdner, fenster);
}

QString Wordtextmarkenschreiben(const TTextmarkenwerte &w, const QString &vorlagenpfad, int fuehrung, QWidget *fenster) {
  const QString vorlage = Vorlagebereitstellen(vorlagenpfad, fenster);
  if (vorlage.isEmpty())
    return {};
  TTextdokument dokument;
  QString fehler;
  if (!dokument.laden(vorlage, &fehler)) {
    Meldungen::fehler(fehler, fenster);
    return {};
  }
  // With an empty name the copy is still saved and opened, unfilled.
  if (!w.name.isEmpty()) {
    dokument.textmarkeFuellen(QStringLiteral("Name"), w.name);
    dokument.textmarkeFuellen(QStringLiteral("Ansprechpartner"), w.ansprechpartner);
    dokument.textmarkeFuellen(QStringLiteral("Strasse"), w.strasse);
    // "12345 Musterstadt", or the city alone without a postal code.
    dokument.textmarkeFuellen(QStringLiteral("Ort"), w.plz.isEmpty() ? w.ort : w.plz + QLatin1Char(' ') + w.ort);
    const QList<QPair<const char *, QString>> weitere{
        {"Zeitraum", w.zeitraum},   {"Anrede", w.anrede},         {"Zeitraum1", w.zeitraum},   {"Name1", w.name},
        {"Thema", w.thema},         {"Teilnehmer", w.teilnehmer}, {"Buchungsnr", w.buchungsnr}, {"Buchungsnr1", w.buchungsnr},
        {"Buchungsnr2", w.buchungsnr}, {"Treffpunkt", w.treffpunkt}, {"Betrag", w.betrag},   {"Vorname", w.vorname},
        {"Fuehrungsbeginn", w.fuehrungsbeginn}, {"Abteilung", w.abteilung}};
    for (const auto &[marke, wert] : weitere)
      if (!wert.isEmpty())
        dokument.textmarkeFuellen(QLatin1String(marke), wert);
  }
  const QString endung = QLatin1Char('.') + QFileInfo(vorlage).suffix().toLower().replace(QLatin1String("dotx"), QLatin1String("docx"))
                                                 .replace(QLatin1String("ott"), QLatin1String("odt"));
  // Here the folder is chosen only by the configured path, whatever the tour.
  const QString ziel = Dokumentziel(fuehrung, vorlage, endung, imDokumentordner());
  if (ziel.isEmpty())
    return {};
  if (!dokument.speichern(ziel, &fehler)) {
    Meldungen::fehler(QStringLiteral("Das Dokument konnte nicht gespeichert werden.\r") + fehler, fenster);
    return {};
  }
  Worddokumentoeffnen(ziel, fenster);
  return ziel;
}

QString Wordtextmarkenfuellen(const QString &name, const QString &ansprechpartner, const QString &strasse, const QString &plz,
                              const QString &ort, const QString &unbenutzt, const QString &zeitraum, const QString &thema,
                              const QString &teilnehmer, const QString &anrede, const QString &buchungsnr, const QString &treffpunkt,
                              const QString &betrag, const QString &vorname, const QString &fuehrungsbeginn, const QString &abteilung,
                              const QString &vorlage) {
  TTextmarkenwerte w{name,    ansprechpartner, strasse,    plz,    ort,     unbenutzt,       zeitraum,  thema,
                     teilnehmer, anrede,       buchungsnr, treffpunkt, betrag, vorname, fuehrungsbeginn, abteilung};
  // No tour and no parent window.
  return Wordtextmarkenschreiben(w, vorlage, 0);
}
