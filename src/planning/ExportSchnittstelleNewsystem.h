#pragma once
#include <QDate>
#include <QDateTime>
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

  // kostenstelle of the origin, empty without one.
  static QString Kostenstelleermitteln(TVerbindung &verbindung, int herkunft);
  // kontonummer of the last kontonummern row (by zaehler) whose herkunft is the origin's cost
  // centre and whose angebot is the name of the topic's offer, both without regard to case.
  static QString Kontonummerermitteln(TVerbindung &verbindung, int herkunft, int Themenzaehler);
  // A field as it may stand in a record: "|", CR and LF would split the record, so they
  // become blanks.
  static QString Feldbereinigen(const QString &feld);
  // An amount in the shortest general form (up to 15 significant digits) with decimal comma.
  static QString Betragstext(double betrag);

private:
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
};
