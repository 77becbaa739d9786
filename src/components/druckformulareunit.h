#pragma once
#include "platform/Bericht.h"
#include "platform/Datensatz.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPrinter>
#include <QString>

#include <functional>

class QPainter;
class QPrintPreviewWidget;
class QLabel;
class TVerbindung;

// The computed values a designed report prints for one tour row (the user data set).
struct TBenutzerwerte {
  QString titel;
  QString datensatz;    // running number, two digits at least
  QString beginn;       // "05.03.2024, Di, Kw 10"
  QString beginnzeit;   // "10:00 Uhr"
  QString ende;         // "11:30"
  QString endezeit;     // "11:30 Uhr"
  QString adresse;
  QString telefon;
  QString handy;
  QString fax;
  QString guidestrasse;
  QString guideort;
  QString guidetel;
  QString guidehandy;
  QString GruppenOrt;
  QString GruppenNameOrga;
  QString Altersstrukturfeldname;
  // By name; GruppenOrt and GruppenNameOrga in any letter case, the others exactly.
  QString wert(const QString &name) const;
};

// The designed reports of the program: layouts in code on the band report, fed from rows in
// memory. A window creates the module for one print, hands it the rows (or leaves them empty:
// then the data module's current query results are taken) and makes one print call.
class Tdruckformulare : public QObject {
  Q_OBJECT
public:
  enum class Formular {
    Gruppenmaske,
    Angeboteliste,
    Kassenliste,
    Kassenliste2,
    Begleitungen,
    Begleitungen2,
    Tagesliste,
    Tagesliste2,
    Raumbelegungsliste,
    Raumdetails
  };

  explicit Tdruckformulare(QWidget *besitzer = nullptr);

  QString ueberschrift;
  int datensatz = 0;

  // Rows of the tour query ("frxAngebote"), of the room booking query, of table druck, and the
  // address of the address sheet. The current row counts for the "current record only" prints.
  QList<TDatensatz> Fuehrungen;
  int aktuelleFuehrung = 0;
  QList<TDatensatz> Raumbelegungen;
  int aktuelleRaumbelegung = 0;
  QList<TDatensatz> Druckzeilen;
  TDatensatz Gruppe;

  // The print calls: preview, or print after the printer dialog.
  void printGruppenmaske(bool preview);
  void printAngebotsliste(bool preview, const QString &titel);
  void printkassenliste(bool preview, const QString &titel);
  void printkassenliste2(bool preview, const QString &titel);
  void printTagesliste(bool preview, const QString &titel);
  void printRaumbelegungsliste(bool preview, const QString &titel);
  void printBegleitungsliste(bool preview, const QString &titel, bool nuraktuellendatensatz);
  void printBegleitungen2(bool preview, const QString &titel, bool nuraktuellendatensatz);
  void printtagesliste2(bool preview, const QString &titel, bool nuraktuellendatensatz);
  // With the flag only the booking with the key aktuelleBelegung (or the current row).
  void printRaumdetails(bool preview, const QString &titel, bool nuraktuellendatensatz, int aktuelleBelegung = 0);

  // The report of a form with the current data (and heading), for PDF and tests.
  void aufbauen(TBericht &bericht, Formular formular, bool nuraktuellendatensatz = false);
  bool pdfSchreiben(Formular formular, const QString &titel, const QString &datei, bool nuraktuellendatensatz = false,
                    QString *fehler = nullptr);

  // The user data set for a tour row (guide and address looked up by key).
  TBenutzerwerte Benutzerwerte(const TDatensatz &fuehrung, int nummer);

  // Tests install a replacement for the preview and print windows (they then get the report).
  using TAusgabe = std::function<void(TBericht &, bool preview)>;
  static void ausgabeSetzen(TAusgabe ausgabe);

private:
  void drucken(Formular formular, bool preview, const QString &titel, bool nuraktuell);
  void datenHolen(Formular formular);
  QWidget *m_besitzer;
  QHash<int, TDatensatz> m_guides;
  bool m_guidesGelesen = false;
};

// The preview window of the designed reports: pages, print, PDF, page set-up.
class TFormularvorschau : public QDialog {
  Q_OBJECT
public:
  TFormularvorschau(std::function<void(TBericht &)> aufbauen, const QString &titel, QWidget *eltern = nullptr);
  int seiten() const;
  QPrintPreviewWidget *Vorschau;
  QLabel *Status;

public slots:
  void Drucken();
  void PDFSpeichern();
  void Seiteeinrichten();

private:
  void statusSetzen();
  std::function<void(TBericht &)> m_aufbauen;
  QPrinter m_drucker;
  QString m_titel;
};

// Paints the rectangle line by line from the start colour at its top to the end colour at its
// bottom (both lines included), each line without its right edge point.
void Farbverlaufzeichnen(QPainter &leinwand, const QColor &start, const QColor &ende, const QRect &rechteck);
