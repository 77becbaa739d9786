#pragma once
#include "platform/Datensatz.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
class QTableWidget;

// The paperwork of one tour for its booking form: the documents written for it, the record of
// what was sent, letters, the invoice, the escort list and the mails to the group, its contact
// person and the booked guide. Every routine works on the tour's key; the form saves its row
// before it calls one.

// The tour's document folder: the configured folder, with the tour's own subfolder when
// documents are filed per tour. Empty when no document folder is configured.
QString Fuehrungsdokumentordner(int fuehrung);

struct TFuehrungsdokument {
  QString name;  // file name
  QString pfad;
  QDateTime geaendert;
};
// The documents of the tour: everything in its subfolder, or the files named with "_<key>"
// (not those of a longer key) in the folder.
QList<TFuehrungsdokument> Fuehrungsdokumenteermitteln(int fuehrung);
// The rows of dokumentegesendet of the tour in the order they were written.
QList<TDatensatz> Versandlisteermitteln(int fuehrung);

bool Fuehrungsdokumentoeffnen(int fuehrung, const QString &name, QWidget *fenster = nullptr);
// With the tour write right: asks "Sollen die gewählten Dokumente wirklich gelöscht werden?" and
// deletes the files (of the tour's folder only). True when something was deleted.
bool Fuehrungsdokumenteloeschen(int fuehrung, const QStringList &namen, QWidget *fenster = nullptr);
// Mails the files to the tour's contact person (or the group); without files a mail link opens.
void Fuehrungsdokumentemailen(int fuehrung, const QStringList &namen, QWidget *fenster = nullptr);

// "<Einrichtung>, Besuch am 05.03.2024 um 10:00 Uhr"
QString Fuehrungsmailbetreff(int fuehrung);
// "<Einrichtung> Führung am 05.03.2024 um 10:00 Uhr, Thema <Thema>"
QString Guidemailbetreff(int fuehrung);

// The tour's mail to its group (gezeigteEmail: the address shown in the form), to its contact
// person and to its booked guide. The group and contact mails carry the attachments of the
// tour's topic and category and are recorded once they went out. False when nothing went out.
bool Gruppenmailsenden(int fuehrung, const QString &gezeigteEmail, QWidget *fenster = nullptr);
bool Ansprechpartnermailsenden(int fuehrung, QWidget *fenster = nullptr);
bool Guidemailsenden(int fuehrung, QWidget *fenster = nullptr);

// The context of the mail template menu for one of the form's three mail buttons.
enum class TMailknopf { Gruppe, Ansprechpartner, Guide };
void Mailmenuevorbereiten(TMailknopf knopf, int fuehrung, const QString &gezeigteEmail = {});

// Prepares the Word template menu for a letter ("Word") or a PDF letter ("PDF") of the tour.
void Fuehrungsbriefvorbereiten(int fuehrung, bool pdf, QWidget *fenster = nullptr);

// The invoice letter from the invoice template of the tour's origin (the cancellation invoice
// when the group did not come). Returns the document written, empty when none (told why).
QString Fuehrungsrechnungerstellen(int fuehrung, QWidget *fenster = nullptr);
// The escort list of the tour, headed "Angebot (Nr.: 000042)".
void Begleitungslistedrucken(int fuehrung, bool preview, QWidget *fenster = nullptr);
// The placeholder list window for the tour.
void Fuehrungstextfelderanzeigen(int fuehrung, QWidget *fenster = nullptr);

// The page "vorhandene Dokumente" of the form: the tour's documents with a tick each, opened by
// a double click; "E-Mail schreiben" mails the ticked ones, the delete button (enabled with the
// tour write right) deletes them.
class TFuehrungsdokumenteseite : public QWidget {
  Q_OBJECT
public:
  explicit TFuehrungsdokumenteseite(QWidget *eltern = nullptr);
  void setFuehrung(int fuehrung);
  int fuehrung() const { return m_fuehrung; }
  // Refills the list; false (and the page unusable) when there is no folder or no document.
  bool Dokumentelistefuellen();
  QStringList angehakt() const;
  // Asked before each action of the page (open, mail, delete): false stops it. The tour form
  // gives its check of the times typed (TFuehrungen::Zeitenpruefen).
  std::function<bool()> Aktionpruefen;

  QTableWidget *Listbox1;
  QPushButton *SpeedButton17;  // "E-Mail schreiben"
  QPushButton *SpeedButton18;  // delete

signals:
  // The page has documents to show (the form shows or hides its tab).
  void sichtbarkeitGeaendert(bool sichtbar);

private:
  int m_fuehrung = 0;
};

// The page "Historie": the documents and mails recorded as sent for the tour.
class TFuehrungsversandliste : public QWidget {
  Q_OBJECT
public:
  explicit TFuehrungsversandliste(QWidget *eltern = nullptr);
  void setFuehrung(int fuehrung);
  void Versandlistefuellen();
  // Asked before a document is opened: false stops it (as on the documents page).
  std::function<bool()> Aktionpruefen;
  QTableWidget *HGrid;

private:
  int m_fuehrung = 0;
};
