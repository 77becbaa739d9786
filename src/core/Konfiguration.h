#pragma once
#include <QString>
#include <QTime>
#include <functional>

class TIniFile;

// Cell addresses of the Excel template.
struct TExcelCell {
  QString Name;
  QString Ansprechpartner;
  QString Strasse;
  QString Ort;
  QString Fuehrungsdatum;
};

// Columns of the duty roster.
struct TDienstplanfelder {
  bool Datum = false;
  bool Gruppenname = false;
  bool Kategorie = false;
  bool Ansprechpartner = false;
  bool Telefonnr = false;
  bool Handynr = false;
  bool Strasse = false;
  bool Ort = false;
  bool Sprache = false;
  bool Treffpunkt = false;
  bool Thema = false;
  bool teilnehmerzahl = false;
  bool Bemerkungen = false;
  bool gebuchterGuide = false;
  bool Gesplittet = false;
  bool altersstruktur = false;
  bool Honorar = false;
};

// Preset values of new offers.
struct TDefaultAngebotewerte {
  QString Honorarmittel;
};

// The settings of the installation and the logged-in user with the rights.
// Colours are Windows values (red in the low byte); the top byte FF marks a system colour.
struct TKonfig {
  int maximaleTeilnehmerzahlproGruppe = 0;
  QString Benutzername;
  QString vollstaendigerbenutzername;
  int Benutzernr = 0;
  bool benutzertechniklesen = false;
  bool benutzerraeumelesen = false;
  bool benutzerfuehrungenlesen = false;
  bool benutzeraktivitaetenlesen = false;
  bool benutzerinfoslesen = false;
  bool benutzertechnikschreiben = false;
  bool benutzerinfosschreiben = false;
  bool benutzerraeumeschreiben = false;
  bool benutzerfuehrungenschreiben = false;
  bool benutzeraktivitaetenschreiben = false;
  bool benutzergruppenverwschreiben = false;
  bool benutzergruppenverwlesen = false;
  bool benutzerverteilerlistengeneratoroeffnen = false;
  bool benutzerkonfigschreiben = false;
  bool Benutzerstatistikeingabeoeffnen = false;
  bool Benutzerfuehrungslisteanstattplanungoeffnen = false;
  bool superuser = false;
  int BenutzerStandardAngebot = 0;
  int anzeigezeitraum = 0;
  QTime themenzeit = QTime(0, 0);
  int fuehrungsende = 0;
  int fuehrungsbeginn = 0;
  QString standardanrede;
  bool OutlookueberMapi = false;
  TExcelCell Excelzellen;
  bool Dienstplan_anrede = false;
  QString Dienstplan_vorText;
  QString Dienstplan_nachText;
  bool Dienstplan_grussformel = false;
  QString Schicht1von;
  QString Schicht1bis;
  QString Schicht2von;
  QString Schicht2bis;
  bool buchungsnrautomatisch = false;
  int buchungsnr = 0;
  int buchungsnrtrenner = 0;
  int buchungsnrjahr = 0;
  bool formaleanrede = false;
  bool Textfelder = false;
  bool grussformelvortext = false;
  QString nichtgebuchterGuide;
  QString default_zahlungsart;
  bool SingleLoginnutzen = false;
  int benutzerguidezaehler = 0;
  bool benutzerTagesuebersichtlesen = false;
  bool ThemenOhneBuchungAusblenden = false;
  int pflichtfeldmarkierungsfarbe = 0;
  bool FuehrungsPlanungFarbverlauf = false;
  int ReservierunginTagen = 0;
  bool mapipdflogon = false;
  bool mapipdfmitSMTP = false;
  bool mapipdfunicode = false;
  TDienstplanfelder Dienstplanfelder;
  QString BenutzerHerkunft;
  bool Telefonfaxhandynummernpruefen = false;
  bool FuehrungTreffpunkteverfuegbarkeitpruefen = false;
  bool Fuherung4930inTeleintragen = false;
  bool FuherungzweitesBemekerkungenfeldanzeigen = false;
  bool FuehrungbisnuralsUhrzeitanzeigen = false;
  bool FuherungDetailszumgebuchtenGuideanzeigen = false;
  bool FuehrungTreffpunktanzeigen = false;
  bool FuehrungErmaessigtanzeigen = false;
  bool FuehrungAnreiseanzeigen = false;
  bool FuehrungReserviertbisanzeigen = false;
  bool FuehrungAbteilunganzeigen = false;
  bool FuehrungKategorieanzeigen = false;
  bool FuehrungAngebotanzeigen = false;
  bool FuehrungHerkunftanzeigen = false;
  bool FuehrungTypanzeigen = false;
  bool FuehrungBezirkanzeigen = false;
  bool FuehrungGruppenbeschreibunganzeigen = false;
  bool FuehrungAnsprechpartneranzeigen = false;
  bool FuehrungGruppenabteilunganzeigen = false;
  bool FuehrungGruppenAufmerksamanzeigen = false;
  bool FuehrungZahlungsdatumanzeigen = false;
  bool FuehrungHonorarmittelanzeigen = false;
  bool FuehrungPreisanzeigen = false;
  bool FuehrungGruppennamenvolltextsuche = false;
  bool honorarabhaengigvomguide = false;
  bool FuehrungHonoraranzeigen = false;
  QString FuehrungAltersstrukturFeldname;
  int Gruppenlistenhintergrundfarbe2 = 0;
  int Gruppenmaskenhintergrundfarbe = 0;
  bool excelviaole = false;
  bool Gruppenmaskendragndrop = false;
  bool Listendruckgrau = false;
  bool outlookdirektsenden = false;
  QString vorgegebenesFuhrungsplanungsdruckformular;
  QString wordformularspeicherpfad;
  bool OutlookHTMLMailsversenden = false;
  bool Gruppenverteilermittelsundverknuepfen = false;
  QString standarddrucker;
  QString windowsstandarddrucker;
  bool mailsviashellsenden = false;
  bool KalenderThemenfarben = false;
  QString AnsprechpartnerimHausFuehrungRaumMailadresse;
  QString ExportNewSystemAblagePfad;
  QString ExportNewSystemlaufendeDateinummer;
  QString ExportNewSystemFaelligkeitinTagen;
  QString ExportNewSystemKostentraeger;
  bool warnungenbeimloeschenanzeigen = false;
  QString StatieingabeGrundlageStandort;
  QString SQLServer;
  QString SQLUser;
  QString SQLKennwort;  // in clear, only in memory
  QString SQLProvider;
  QString SQLDatabase;
  bool Datenschutzaktiv = false;
  int DatenschutzTage = 0;
  bool DatenschutzFeldName = false;
  bool DatenschutzFeldVorname = false;
  bool DatenschutzFeldAdresseprivat = false;
  bool DatenschutzFeldAdressedienstlich = false;
  bool DatenschutzFeldKommunikationprivat = false;
  bool DatenschutzFeldKommunikationdienstlich = false;
  bool DatenschutzFeldGruppenprofil = false;
  bool DatenschutzFeldAnsprechpartner = false;
  bool DatenschutzFeldBuchungsnummer = false;
  bool DatenschutzFeldZahlungsart = false;
  bool DatenschutzFeldPreis = false;
  bool DatenschutzFeldAltersstruktur = false;
  bool Worddokumenteinordnernabspeichern = false;
  bool AngeboteanstattthemenimKalenderanzeigen = false;
  bool FuherungTeilnehmerinLeheraufsplitten = false;
  TDefaultAngebotewerte DefaultAngebotewerte;
  QString zentralervorlagenpfad;
};

// The one configuration record of the program.
extern TKonfig Konfig;

// Fills the settings of Konfig from config.ini in the program folder and the user's colours.
void Konfigurationladen();

// Writes the settings of Konfig that changed since they were last loaded or saved, so that
// settings another workstation saved meanwhile are kept. Also writes the user's colours and the
// booking-number settings. False (with a message) when config.ini could not be written.
bool Konfigurationspeichern();

// Key Einrichtung of section global of config.ini, read at every call; "" when missing.
QString Einrichtunglesen();

// The user's colours in the per-user store.
void Farbeinstellungenlesen();
void Farbeinstellungenspeichern();

// Booking-number settings of section Buchungsnr (the counter itself lives in the database).
// Reads automatisch, Trenner and Jahr into Konfig and returns the legacy counter key Buchungsnr (0 when missing).
int Buchungsnummereinstellungenlesen();
int Buchungsnummereinstellungenlesen(const TIniFile &ini);
// Writes automatisch, Trenner and Jahr when they changed since they were read (nothing before the first read);
// false (with a message) when the file could not be written.
bool Buchungsnummereinstellungenspeichern();
void Buchungsnummereinstellungenspeichern(TIniFile &ini);

// What the data module adds while it exists. It registers these after creating its tables and
// clears them (KonfigurationDatenmodulsetzen({})) when it is destroyed.
struct TKonfigurationDatenmodul {
  // Last step of Konfigurationladen: display format of the tour query's end time and
  // Konfig.AnsprechpartnerimHausFuehrungRaumMailadresse (see Raummailadressenermitteln).
  std::function<void(TKonfig &)> geladen;
  // Stores Konfig.buchungsnr as the counter of table einstellungen; false when that failed.
  std::function<bool(const TKonfig &)> buchungsnrzaehlerspeichern;
};
void KonfigurationDatenmodulsetzen(const TKonfigurationDatenmodul &anschluss);

class TVerbindung;
// In-house mail addresses for tour rooms: emailadresse of the rows of technikempfaenger whose
// mailsendenfuehrungraum is set, ordered by name, joined by ",". Empty on a database error.
QString Raummailadressenermitteln(TVerbindung &verbindung);

// The standard colour name ("clSilver") of a Windows colour value, else "$" and eight hex digits.
QString Farbname(int farbe);

// A time of day as the settings store it: "hh:mm:ss", also "h:m" and "h:m:s"; an invalid
// time when the text is none.
QTime Konfigzeitlesen(const QString &text);
