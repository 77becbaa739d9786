#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSaveFile>
#include <QString>

#include <memory>

class TVerbindung;

// The booking file for the outside accounting system "Newsystem": one header record, then per
// booking one booking record (type 1) and one counter-account record (type 2). Windows-1252,
// CR LF, fields joined by "|". The file is written under a temporary name and only takes its
// real name in abschliessen(), so a reader never sees half a run.
class TExportNewSystem {
public:
  struct Einstellungen {
    QString ordner;             // ExportNewSystemAblagePfad
    QString dateinummer;        // file name and header field 3
    QString faelligkeitInTagen; // days to the due date; not a whole number: 0
    QString kostentraeger;
  };
  // Opens the temporary file and writes the header record (date and time of jetzt).
  TExportNewSystem(TVerbindung &verbindung, const Einstellungen &einstellungen, const QDateTime &jetzt);
  ~TExportNewSystem();

  // The final name: folder, file number, ".txt".
  QString dateiname() const { return m_dateiname; }
  // False once a write failed (the file cannot be completed any more).
  bool ok() const;
  QString fehler() const { return m_fehler; }

  // One booking: the booking record and its counter-account record. zaehler and buchungsnr
  // are not written to the file.
  void makeFibusatz(const QString &zaehler, const QString &buchungsnr, const QDateTime &fuehrungsdatum,
                    const QString &Gruppenzaehler, const QString &preis, const QString &Beschreibung, int herkunft,
                    int Themenzaehler);
  // Completes the file and gives it its name (replacing a file of that name). False when any
  // write failed; then no file of that name was written or changed.
  bool abschliessen();

  // Reads the lookup tables of the records (origins, offers of the topics, accounts) once per
  // file; the records read them on first use. False (and the file failed) when that failed.
  bool Nachschlagetabellenlesen();
  // kostenstelle of the origin, empty without one.
  QString Kostenstelleermitteln(int herkunft);
  // kontonummer of the last kontonummern row (by zaehler) whose herkunft is the origin's cost
  // centre and whose angebot is the name of the topic's offer, both without regard to case.
  QString Kontonummerermitteln(int herkunft, int Themenzaehler);
  // A field as it may stand in a record: "|", CR and LF would split the record, so they
  // become blanks.
  static QString Feldbereinigen(const QString &feld);
  // An amount in the shortest general form (up to 15 significant digits) with decimal comma.
  static QString Betragstext(double betrag);
  // Whether the file is the complete file of a run: the header of that number and moment, then
  // exactly this many bookings, each with its counter-account record, the last line ended.
  static bool Dateivollstaendig(const QString &datei, const QString &dateinummer, const QDateTime &jetzt, int buchungen);

private:
  static QString Kopfsatz(const QString &dateinummer, const QDateTime &jetzt);
  void Feldanhaengen(const QString &feld);
  void zeileSchreiben();
  void makekopfsatz(const QDateTime &jetzt);
  void makeGegenkontosatz(const QString &Beschreibung, const QString &preis, int herkunft, int Themenzaehler);

  TVerbindung &m_verbindung;
  Einstellungen m_einstellungen;
  QString m_dateiname;
  std::unique_ptr<QSaveFile> f;
  QString m_fehler;
  const QString Trenner = QStringLiteral("|");
  QString zeile;
  qint32 FiBusatznr = 0;
  qint32 Gegenkontosatznr = 0;
  qint32 laufendenr = 0;
  QString m_belegnr;
  // The lookup tables, read once per file: cost centre by origin, offer name by topic, account
  // by cost centre and offer (both in lower case).
  bool m_nachschlagenGelesen = false;
  QHash<int, QString> m_kostenstellen;
  QHash<int, QString> m_angebote;
  QHash<QPair<QString, QString>, QString> m_konten;
};
