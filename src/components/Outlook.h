#pragma once
#include <QString>

// One contact for the address book (the guide list writes its guides).
struct TOutlookKontaktEntry {
  QString anrede;
  QString vorname;
  QString Name;
  QString firma;
  QString strasse;
  QString ort;
  QString titel;  // not written
  QString plz;
  QString email1;
  QString www;
  QString kategorie;    // empty: "Velmor"
  QString Bemerkungen;
  QString Phone[9];     // 1 home phone, 2 home fax, 3 mobile; the others are not written
};

// The folder of the contact files: key Ordner of section [Kontakte] of config.ini, else
// "Kontakte" in the user's documents folder.
QString Kontaktordner();

// Writes the contact as a vCard file into the folder path below the contact folder
// (names separated by "\" or "/", matched without regard to letter case; missing folders
// are made; empty: the contact folder itself). The file is named after the contact
// ("Name, Vorname.vcf") and never replaces an existing one. Returns the file, or empty with
// the reason in fehler.
QString Outlookkontaktschreiben(const QString &ordnerpfad, const TOutlookKontaktEntry &kontakt, QString *fehler = nullptr);
// The same below another base folder (tests).
QString Outlookkontaktschreiben(const QString &basis, const QString &ordnerpfad, const TOutlookKontaktEntry &kontakt,
                                QString *fehler = nullptr);
