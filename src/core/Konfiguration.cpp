/*
 * Moves the program's settings between config.ini and the global Konfig, and also handles the
 * colour settings kept through TRegistry and the booking-number keys. One table, eintraege, gives
 * each key its section, kind, default and an accessor into Konfig; Konfigurationladen and
 * Konfigurationspeichern both walk it. After each load or successful save, g_stand holds each
 * key's text, so a save writes only the keys whose text changed and leaves values saved by others
 * in the meantime alone. Callbacks set through KonfigurationDatenmodulsetzen run after a load and
 * at the end of a save.
 */
#include "Konfiguration.h"

#include "Programmordner.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"
#include "platform/Registry.h"
#include "platform/Verbindung.h"

#include <QHash>
#include <QVector>

TKonfig Konfig;

namespace {

// The kind decides how laden reads a key and how alsText writes it; the Boolean kinds differ only
// in how they read an absent or odd value, and all are written as "1" or "0".
enum class Art {
  Zahl,             // whole number; anything else gives the default
  Wahr,             // Boolean "1"/"0"
  Text,
  Zeit,             // themenzeit
  Textfelder,       // true only for "1"
  Dienstplanwahr,   // empty text is false
  Einrichtungswahr, // default true for Morwenstal
  Farbname,         // written only, as a colour name
};

// Per entry, one of zahl, wahr or text is set to match its kind, except the themenzeit entry,
// which has none because laden and alsText reach Konfig.themenzeit directly.
struct Eintrag {
  const char *sektion;
  const char *schluessel;
  Art art;
  int zahlvorgabe = 0;
  bool wahrvorgabe = false;
  const char *textvorgabe = "";
  int &(*zahl)(TKonfig &) = nullptr;
  bool &(*wahr)(TKonfig &) = nullptr;
  QString &(*text)(TKonfig &) = nullptr;
  const char *ordner = nullptr;  // the default is this folder below the user's documents (Benutzerordner)
};

// Each macro fills Eintrag by position with a captureless lambda that converts to the function
// pointer for its kind; f may be a nested member such as Excelzellen.Name.
#define ZAHL(s, k, d, f) Eintrag{s, k, Art::Zahl, d, false, "", [](TKonfig &c) -> int & { return c.f; }}
#define WAHR(s, k, d, f) Eintrag{s, k, Art::Wahr, 0, d, "", nullptr, [](TKonfig &c) -> bool & { return c.f; }}
#define WAHRART(s, k, a, f) Eintrag{s, k, a, 0, false, "", nullptr, [](TKonfig &c) -> bool & { return c.f; }}
#define TEXT(s, k, d, f) Eintrag{s, k, Art::Text, 0, false, d, nullptr, nullptr, [](TKonfig &c) -> QString & { return c.f; }}
#define ORDNER(s, k, o, f) Eintrag{s, k, Art::Text, 0, false, "", nullptr, nullptr, [](TKonfig &c) -> QString & { return c.f; }, o}
#define FARBE(s, k, f) Eintrag{s, k, Art::Farbname, 0, false, "", [](TKonfig &c) -> int & { return c.f; }}

// Every key of config.ini that Konfigurationladen reads and Konfigurationspeichern writes, in file order.
const QVector<Eintrag> &eintraege() {
  // The function-local static builds the list once, on first use.
  static const QVector<Eintrag> liste{
      ZAHL("Fuehrungen", "maxTeilnehmerzahl", 15, maximaleTeilnehmerzahlproGruppe),
      ZAHL("Fuehrungen", "reservierunginTagen", -1, ReservierunginTagen),
      ZAHL("Fuehrungen", "fuehrungsbeginn", 7, fuehrungsbeginn),
      ZAHL("Fuehrungen", "Fuehrungsende", 20, fuehrungsende),
      Eintrag{"Fuehrungen", "themenzeit", Art::Zeit, 0, false, "00:30:00"},
      WAHR("Fuehrungen", "Benutzerfuehrungslisteanstattplanungoeffnen", false, Benutzerfuehrungslisteanstattplanungoeffnen),
      WAHR("Fuehrungen", "Gruppennamenvolltextsuche", false, FuehrungGruppennamenvolltextsuche),
      WAHR("Fuehrungen", "Telvorgabe4930nutzen", true, Fuherung4930inTeleintragen),
      WAHR("Fuehrungen", "zweitesBemekerkungenfeldanzeigen", true, FuherungzweitesBemekerkungenfeldanzeigen),
      WAHR("Fuehrungen", "bisnuralsUhrzeitanzeigen", false, FuehrungbisnuralsUhrzeitanzeigen),
      WAHR("Fuehrungen", "DetailszumgebuchtenGuideanzeigen", false, FuherungDetailszumgebuchtenGuideanzeigen),
      WAHR("Fuehrungen", "Treffpunktanzeigen", true, FuehrungTreffpunktanzeigen),
      WAHR("Fuehrungen", "Ermaessigtanzeigen", true, FuehrungErmaessigtanzeigen),
      WAHR("Fuehrungen", "Anreiseanzeigen", true, FuehrungAnreiseanzeigen),
      WAHR("Fuehrungen", "Reserviertbisanzeigen", true, FuehrungReserviertbisanzeigen),
      WAHR("Fuehrungen", "Abteilunganzeigen", true, FuehrungAbteilunganzeigen),
      WAHR("Fuehrungen", "Kategorieanzeigen", true, FuehrungKategorieanzeigen),
      WAHR("Fuehrungen", "Angebotanzeigen", true, FuehrungAngebotanzeigen),
      WAHR("Fuehrungen", "Herkunftanzeigen", true, FuehrungHerkunftanzeigen),
      WAHR("Fuehrungen", "Typanzeigen", true, FuehrungTypanzeigen),
      WAHR("Fuehrungen", "Bezirkanzeigen", false, FuehrungBezirkanzeigen),
      WAHR("Fuehrungen", "Honorarmittelanzeigen", true, FuehrungHonorarmittelanzeigen),
      WAHR("Fuehrungen", "Preisanzeigen", true, FuehrungPreisanzeigen),
      WAHR("Fuehrungen", "honorarabhaengigvomguide", false, honorarabhaengigvomguide),
      WAHR("Fuehrungen", "Honoraranzeigen", true, FuehrungHonoraranzeigen),
      TEXT("Fuehrungen", "FuehrungAltersstrukturFeldname", "Altersstruktur", FuehrungAltersstrukturFeldname),
      WAHR("Fuehrungen", "Gruppenbeschreibunganzeigen", true, FuehrungGruppenbeschreibunganzeigen),
      WAHR("Fuehrungen", "Ansprechpartneranzeigen", true, FuehrungAnsprechpartneranzeigen),
      WAHR("Fuehrungen", "Zahlungsdatumanzeigen", true, FuehrungZahlungsdatumanzeigen),
      WAHR("Fuehrungen", "TeilnehmerinLeheraufsplitten", false, FuherungTeilnehmerinLeheraufsplitten),
      WAHR("Fuehrungen", "AngeboteanstattthemenimKalenderanzeigen", false, AngeboteanstattthemenimKalenderanzeigen),
      WAHR("Fuehrungen", "Treffpunkteverfuegbarkeitpruefen", true, FuehrungTreffpunkteverfuegbarkeitpruefen),
      WAHR("Fuehrungen", "Gruppenabteilunganzeigen", true, FuehrungGruppenabteilunganzeigen),
      WAHR("Fuehrungen", "GruppenAufmerksamanzeigen", true, FuehrungGruppenAufmerksamanzeigen),
      TEXT("Fuehrungen", "standardanrede", "Sehr geehrte Damen und Herren", standardanrede),
      TEXT("Fuehrungen", "vorgegebenesFuhrungsplanungsdruckformular", "", vorgegebenesFuhrungsplanungsdruckformular),
      ORDNER("Fuehrungen", "wordformularspeicherpfad", "Dokumente", wordformularspeicherpfad),
      WAHR("Fuehrungen", "Worddokumenteinordnernabspeichern", true, Worddokumenteinordnernabspeichern),
      TEXT("Fuehrungen", "Zahlungsart", "Überweisung", default_zahlungsart),

      ZAHL("global", "anzeigezeitraum", 2, anzeigezeitraum),
      WAHR("global", "OutlookHTMLMailsversenden", true, OutlookHTMLMailsversenden),
      WAHR("global", "OutlookueberMapi", false, OutlookueberMapi),
      WAHR("global", "mapipdflogon", false, mapipdflogon),
      WAHR("global", "mapipdfmitSMTP", true, mapipdfmitSMTP),
      WAHR("global", "mapipdfmitunicode", true, mapipdfunicode),
      WAHR("global", "mailsviashellsenden", false, mailsviashellsenden),
      WAHR("global", "warnungenbeimloeschenanzeigen", true, warnungenbeimloeschenanzeigen),
      TEXT("global", "Standarddruckerindex", "", standarddrucker),
      WAHR("global", "formaleAnrde", true, formaleanrede),
      WAHR("global", "grussformelvortext", false, grussformelvortext),
      WAHR("global", "ThemenOhneBuchungAusblenden", false, ThemenOhneBuchungAusblenden),
      ZAHL("global", "Pflichtfeldmarkierungsfarbe", 255, pflichtfeldmarkierungsfarbe),
      WAHR("global", "FuehrungsPlanungFarbverlauf", true, FuehrungsPlanungFarbverlauf),
      TEXT("global", "nichtgebuchterguide", "0", nichtgebuchterGuide),
      WAHRART("global", "TextfelderanstattTextmarkeninWord", Art::Textfelder, Textfelder),
      ORDNER("global", "zentralervorlagenpfad", "Vorlagen", zentralervorlagenpfad),

      TEXT("Excelvorlage", "Name", "", Excelzellen.Name),
      TEXT("Excelvorlage", "Ansprechpartner", "", Excelzellen.Ansprechpartner),
      TEXT("Excelvorlage", "Strasse", "", Excelzellen.Strasse),
      TEXT("Excelvorlage", "Ort", "", Excelzellen.Ort),
      TEXT("Excelvorlage", "Fuehrungsdatum", "", Excelzellen.Fuehrungsdatum),

      WAHRART("Dienstplan", "anrede", Art::Dienstplanwahr, Dienstplan_anrede),
      TEXT("Dienstplan", "vorText", "", Dienstplan_vorText),
      TEXT("Dienstplan", "nachText", "", Dienstplan_nachText),
      WAHRART("Dienstplan", "Grussformel", Art::Dienstplanwahr, Dienstplan_grussformel),

      TEXT("Schichten", "1von", "08:00", Schicht1von),
      TEXT("Schichten", "1bis", "13:00", Schicht1bis),
      TEXT("Schichten", "2von", "13:00", Schicht2von),
      TEXT("Schichten", "2bis", "18:00", Schicht2bis),

      WAHR("user", "SingleLogin", false, SingleLoginnutzen),

      WAHR("Dienstplanfelder", "Datum", true, Dienstplanfelder.Datum),
      WAHR("Dienstplanfelder", "Gruppenname", true, Dienstplanfelder.Gruppenname),
      WAHR("Dienstplanfelder", "Kategorie", true, Dienstplanfelder.Kategorie),
      WAHR("Dienstplanfelder", "Ansprechpartner", true, Dienstplanfelder.Ansprechpartner),
      WAHR("Dienstplanfelder", "Telefonnr", true, Dienstplanfelder.Telefonnr),
      WAHR("Dienstplanfelder", "Handynr", true, Dienstplanfelder.Handynr),
      WAHR("Dienstplanfelder", "Strasse", true, Dienstplanfelder.Strasse),
      WAHR("Dienstplanfelder", "Ort", true, Dienstplanfelder.Ort),
      WAHR("Dienstplanfelder", "Sprache", true, Dienstplanfelder.Sprache),
      WAHR("Dienstplanfelder", "Treffpunkt", true, Dienstplanfelder.Treffpunkt),
      WAHR("Dienstplanfelder", "Thema", true, Dienstplanfelder.Thema),
      WAHR("Dienstplanfelder", "teilnehmerzahl", true, Dienstplanfelder.teilnehmerzahl),
      WAHR("Dienstplanfelder", "Bemerkungen", true, Dienstplanfelder.Bemerkungen),
      WAHR("Dienstplanfelder", "gebuchterGuide", true, Dienstplanfelder.gebuchterGuide),
      WAHR("Dienstplanfelder", "Gesplittet", true, Dienstplanfelder.Gesplittet),
      WAHR("Dienstplanfelder", "Altersstruktur", true, Dienstplanfelder.altersstruktur),
      WAHR("Dienstplanfelder", "Honorar", true, Dienstplanfelder.Honorar),

      WAHR("Datenschutz", "aktiv", false, Datenschutzaktiv),
      ZAHL("Datenschutz", "Tage", 14, DatenschutzTage),
      WAHR("Datenschutz", "DatenschutzFeldName", true, DatenschutzFeldName),
      WAHR("Datenschutz", "DatenschutzFeldVorname", true, DatenschutzFeldVorname),
      WAHR("Datenschutz", "DatenschutzFeldAdresseprivat", true, DatenschutzFeldAdresseprivat),
      WAHR("Datenschutz", "DatenschutzFeldAdressedienstlich", false, DatenschutzFeldAdressedienstlich),
      WAHR("Datenschutz", "DatenschutzFeldKommunikationprivat", true, DatenschutzFeldKommunikationprivat),
      WAHR("Datenschutz", "DatenschutzFeldKommunikationdienstlich", false, DatenschutzFeldKommunikationdienstlich),
      WAHR("Datenschutz", "DatenschutzFeldGruppenprofil", true, DatenschutzFeldGruppenprofil),
      WAHR("Datenschutz", "DatenschutzFeldAnsprechpartner", true, DatenschutzFeldAnsprechpartner),
      WAHR("Datenschutz", "DatenschutzFeldBuchungsnummer", false, DatenschutzFeldBuchungsnummer),
      WAHR("Datenschutz", "DatenschutzFeldZahlungsart", false, DatenschutzFeldZahlungsart),
      WAHR("Datenschutz", "DatenschutzFeldPreis", false, DatenschutzFeldPreis),
      WAHR("Datenschutz", "DatenschutzFeldAltersstruktur", false, DatenschutzFeldAltersstruktur),

      WAHRART("Gruppen", "Telefonfaxhandynummernpruefen", Art::Einrichtungswahr, Telefonfaxhandynummernpruefen),
      WAHR("Gruppen", "excelviaole", false, excelviaole),
      WAHR("Gruppen", "Gruppenverteilermittelsundverknuepfen", false, Gruppenverteilermittelsundverknuepfen),
      WAHR("Gruppen", "Gruppenmaskendragndrop", false, Gruppenmaskendragndrop),
      FARBE("Gruppen", "Gruppenlistenhintergrundfarbe2", Gruppenlistenhintergrundfarbe2),
      FARBE("Gruppen", "Gruppenmaskenhintergrundfarbe", Gruppenmaskenhintergrundfarbe),

      WAHR("Kalender", "Themenfarben", false, KalenderThemenfarben),

      ORDNER("Export", "NewSystemAblagePfad", "Exporte", ExportNewSystemAblagePfad),
      TEXT("Export", "NewSystemlaufendeDateinummer", "1", ExportNewSystemlaufendeDateinummer),
      TEXT("Export", "NewSystemFaelligkeitinTagen", "14", ExportNewSystemFaelligkeitinTagen),
      TEXT("Export", "NewSystemKostentraeger", "", ExportNewSystemKostentraeger),

      TEXT("Statistikeingabe", "StatieingabeGrundlageStandort", "Brennholm", StatieingabeGrundlageStandort),

      TEXT("DefaultAngebotewerte", "Honorarmittel", "", DefaultAngebotewerte.Honorarmittel),
  };
  return liste;
}

#undef ZAHL
#undef WAHR
#undef WAHRART
#undef TEXT
#undef FARBE
#undef ORDNER

// Serves as the section name for all booking keys and also as the key of the stored counter that
// Buchungsnummereinstellungenlesen returns.
const QString kBuchungsnr = QStringLiteral("Buchungsnr");

// What each key held when it was last loaded or saved, by "section\nkey" in lower case.
QHash<QString, QString> g_stand;

// Its callbacks stay empty until KonfigurationDatenmodulsetzen runs; each use checks them first.
TKonfigurationDatenmodul g_datenmodul;

QString standSchluessel(const QString &sektion, const QString &schluessel) {
  // Lower-casing makes names match regardless of letter case; the newline separator keeps section
  // "a" with key "bc" apart from section "ab" with key "c".
  return sektion.toLower() + QLatin1Char('\n') + schluessel.toLower();
}

QString wahrText(bool w) { return w ? QStringLiteral("1") : QStringLiteral("0"); }


// Gives the text a key has in the file; this same text fills g_stand and is compared on save, so a
// value counts as unchanged exactly when its text matches, for example a colour of 0xC0C0C0 stays
// "clSilver".
QString alsText(const Eintrag &e, TKonfig &k) {
  switch (e.art) {
  case Art::Zahl:
    return QString::number(e.zahl(k));
  case Art::Farbname:
    return Farbname(e.zahl(k));
  case Art::Text:
    return e.text(k);
  case Art::Zeit:
    // An invalid themenzeit is written as 00:00:00.
    return (k.themenzeit.isValid() ? k.themenzeit : QTime(0, 0)).toString(QStringLiteral("hh:mm:ss"));
  case Art::Wahr:
  case Art::Textfelder:
  case Art::Dienstplanwahr:
  case Art::Einrichtungswahr:
    return wahrText(e.wahr(k));
  }
  return {};
}

void laden(const Eintrag &e, const TIniFile &ini, TKonfig &k, bool morwenstal) {
  const QString s = QString::fromUtf8(e.sektion);
  const QString n = QString::fromUtf8(e.schluessel);
  switch (e.art) {
  case Art::Zahl:
    // A value that is not a whole number gives the default instead of stopping the load.
    e.zahl(k) = ini.readInteger(s, n, e.zahlvorgabe);
    break;
  case Art::Wahr:
    e.wahr(k) = ini.readBool(s, n, e.wahrvorgabe);
    break;
  case Art::Text:
    // Folder keys default to a folder below the user's documents, found through Benutzerordner;
    // the other keys default to their fixed text.
    e.text(k) = ini.readString(s, n, e.ordner ? Benutzerordner(QString::fromUtf8(e.ordner)) : QString::fromUtf8(e.textvorgabe));
    break;
  case Art::Zeit: {
    // An absent key yields the table text "00:30:00", which parses to 0:30; a present but
    // unreadable value such as "abc" falls back to 1:30 instead.
    const QTime t = Konfigzeitlesen(ini.readString(s, n, QString::fromUtf8(e.textvorgabe)));
    k.themenzeit = t.isValid() ? t : QTime(1, 30);
    break;
  }
  case Art::Textfelder:
    // Letters are filled through "<name>" placeholders unless the file says otherwise.
    e.wahr(k) = ini.readString(s, n, QStringLiteral("1")).trimmed() == QLatin1String("1");
    break;
  case Art::Dienstplanwahr:
    // An empty or missing value is false before readBool is asked, so only a non-empty value that
    // readBool reads as true gives true.
    e.wahr(k) = !ini.readString(s, n).trimmed().isEmpty() && ini.readBool(s, n, false);
    break;
  case Art::Einrichtungswahr:
    e.wahr(k) = ini.readBool(s, n, morwenstal);
    break;
  case Art::Farbname:
    break;  // the colours in use come from the per-user store
  }
}

// Trimmed so that spaces around the name do not change the comparison in Konfigurationladen.
QString einrichtung(const TIniFile &ini) { return ini.readString(QStringLiteral("global"), QStringLiteral("Einrichtung")).trimmed(); }

struct Buchungswert {
  QString schluessel;
  QString text;
};

// The three booking-number settings in the text form compared against g_stand; the same list
// drives both taking the snapshot and writing.
QVector<Buchungswert> buchungswerte(const TKonfig &k) {
  return {{QStringLiteral("automatisch"), wahrText(k.buchungsnrautomatisch)},
          {QStringLiteral("Trenner"), QString::number(k.buchungsnrtrenner)},
          {QStringLiteral("Jahr"), QString::number(k.buchungsnrjahr)}};
}

// Writes the booking-number keys that changed into ini; returns what the snapshot becomes once saved.
// Before the settings were read the fields hold no settings at all, so nothing is written then.
QHash<QString, QString> buchungsnummerSchreiben(TIniFile &ini) {
  QHash<QString, QString> neu;
  for (const Buchungswert &w : buchungswerte(Konfig)) {
    const QString s = standSchluessel(kBuchungsnr, w.schluessel);
    // A key with no snapshot entry is neither written nor put in the result, so it stays out of
    // g_stand.
    if (!g_stand.contains(s))
      continue;
    if (g_stand.value(s) != w.text)
      ini.writeString(kBuchungsnr, w.schluessel, w.text);
    // Unchanged values still go into the result, so the snapshot is complete after the save.
    neu.insert(s, w.text);
  }
  return neu;
}

void speicherfehler(const TIniFile &ini) {
  // After a read error the message tells the user that nothing was saved; otherwise the write
  // itself failed.
  if (ini.lesefehler())
    Meldungen::fehler(QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden (%2).\r"
                                     "Damit keine Einstellung verloren geht, wurde nichts gespeichert.")
                          .arg(ini.dateiname(), ini.fehler()));
  else
    Meldungen::fehler(QStringLiteral("Die Einstellungen konnten nicht in der Datei \"%1\" gespeichert werden.").arg(ini.dateiname()));
}

} // namespace

void Konfigurationladen() {
  TIniFile ini(Konfigurationsdatei());
  const bool morwenstal = einrichtung(ini) == QLatin1String("Morwenstal");
  // Entries of kind Farbname are skipped here; their fields are filled by Farbeinstellungenlesen
  // below.
  for (const Eintrag &e : eintraege())
    laden(e, ini, Konfig, morwenstal);
  // The room mail addresses are not a file setting; they are emptied on every load, and
  // Raummailadressenermitteln builds such a list from the database.
  Konfig.AnsprechpartnerimHausFuehrungRaumMailadresse.clear();
  Farbeinstellungenlesen();
  // The snapshot is taken after the registry colours are read, so the colour keys' saved text
  // matches what Konfig now holds, and an unchanged colour is not written back.
  for (const Eintrag &e : eintraege())
    g_stand.insert(standSchluessel(QString::fromUtf8(e.sektion), QString::fromUtf8(e.schluessel)), alsText(e, Konfig));
  // The data-module callback runs last, so it sees the fully loaded Konfig.
  if (g_datenmodul.geladen)
    g_datenmodul.geladen(Konfig);
}

bool Konfigurationspeichern() {
  // Read the file afresh so that what others saved meanwhile stays, and write only our changes.
  TIniFile ini(Konfigurationsdatei());
  QHash<QString, QString> neu;
  for (const Eintrag &e : eintraege()) {
    const QString sektion = QString::fromUtf8(e.sektion);
    const QString schluessel = QString::fromUtf8(e.schluessel);
    const QString s = standSchluessel(sektion, schluessel);
    const QString text = alsText(e, Konfig);
    // A key missing from the snapshot, as before any load, is always written; a key whose text
    // equals the last loaded or saved text is skipped.
    if (!g_stand.contains(s) || g_stand.value(s) != text)
      ini.writeString(sektion, schluessel, text);
    neu.insert(s, text);
  }
  // The booking keys join the same file write, so one speichern call commits both sets.
  neu.insert(buchungsnummerSchreiben(ini));
  if (!ini.speichern()) {
    // g_stand stays unchanged on failure, so the next save tries the same changes again.
    speicherfehler(ini);
    return false;
  }
  // The snapshot is updated only after the file write succeeded. The registry colours are saved
  // next, then the counter callback runs, and its result becomes the return value.
  g_stand.insert(neu);
  Farbeinstellungenspeichern();
  if (g_datenmodul.buchungsnrzaehlerspeichern)
    return g_datenmodul.buchungsnrzaehlerspeichern(Konfig);
  return true;
}

// Opens the file anew on each call and uses nothing from Konfig.
QString Einrichtunglesen() { return einrichtung(TIniFile(Konfigurationsdatei())); }

namespace {
const QString kFarbschluessel = QStringLiteral("\\Software\\Torvelde Software\\Velmor");
const int kSilber = 0xC0C0C0;
// The unsigned bit pattern is kept in an int; Farbname casts it back and finds it in its table.
const int kButtonflaeche = static_cast<int>(0xFF00000Fu);
}

void Farbeinstellungenlesen() {
  TRegistry reg;
  // If the key cannot be opened, the colour fields keep their current values.
  if (!reg.OpenKey(kFarbschluessel, true))
    return;
  Konfig.Gruppenlistenhintergrundfarbe2 = reg.ReadInteger(QStringLiteral("Gruppenlistenhintergrundfarbe2"), kSilber);
  Konfig.Gruppenmaskenhintergrundfarbe = reg.ReadInteger(QStringLiteral("Gruppenmaskenhintergrundfarbe"), kButtonflaeche);
  Konfig.Listendruckgrau = reg.ReadBool(QStringLiteral("Listendruckgrau"), true);
  reg.CloseKey();
}

void Farbeinstellungenspeichern() {
  TRegistry reg;
  // If the key cannot be opened, nothing is stored and no error is shown.
  if (!reg.OpenKey(kFarbschluessel, true))
    return;
  reg.WriteInteger(QStringLiteral("Gruppenlistenhintergrundfarbe2"), Konfig.Gruppenlistenhintergrundfarbe2);
  reg.WriteInteger(QStringLiteral("Gruppenmaskenhintergrundfarbe"), Konfig.Gruppenmaskenhintergrundfarbe);
  reg.WriteBool(QStringLiteral("Listendruckgrau"), Konfig.Listendruckgrau);
  reg.CloseKey();
}

// Reads the three settings into Konfig with the defaults false, 3 and 2, and returns the stored
// booking-number counter, which is 0 when absent.
int Buchungsnummereinstellungenlesen() {
  const TIniFile ini(Konfigurationsdatei());
  Konfig.buchungsnrautomatisch = ini.readBool(kBuchungsnr, QStringLiteral("automatisch"), false);
  Konfig.buchungsnrtrenner = ini.readInteger(kBuchungsnr, QStringLiteral("Trenner"), 3);
  Konfig.buchungsnrjahr = ini.readInteger(kBuchungsnr, QStringLiteral("Jahr"), 2);
  // Without this snapshot, buchungsnummerSchreiben would skip every booking key and save nothing.
  for (const Buchungswert &w : buchungswerte(Konfig))
    g_stand.insert(standSchluessel(kBuchungsnr, w.schluessel), w.text);
  return ini.readInteger(kBuchungsnr, kBuchungsnr, 0);
}

// Writes only the booking keys that changed; unlike Konfigurationspeichern it touches no other
// key, no registry value and no callback.
bool Buchungsnummereinstellungenspeichern() {
  TIniFile ini(Konfigurationsdatei());
  const QHash<QString, QString> neu = buchungsnummerSchreiben(ini);
  if (!ini.speichern()) {
    speicherfehler(ini);
    return false;
  }
  g_stand.insert(neu);
  return true;
}

// Replaces both callbacks at once; an empty member turns its step off.
void KonfigurationDatenmodulsetzen(const TKonfigurationDatenmodul &anschluss) { g_datenmodul = anschluss; }

QString Raummailadressenermitteln(TVerbindung &verbindung) {
  QStringList adressen;
  // Only recipients whose mailsendenfuehrungraum is nonzero, ordered by name; empty addresses are
  // dropped and the rest are joined with commas and no spaces.
  const QList<TDatensatz> zeilen =
      verbindung.zeilen(QStringLiteral("SELECT emailadresse FROM technikempfaenger WHERE mailsendenfuehrungraum <> 0 ORDER BY name"));
  for (const TDatensatz &z : zeilen) {
    const QString adresse = z.alsText(QStringLiteral("emailadresse"));
    if (!adresse.isEmpty())
      adressen << adresse;
  }
  return adressen.join(QLatin1Char(','));
}

// Returns the listed name for a known value and otherwise "$" with eight upper-case hex digits, so
// 0x123456 becomes "$00123456".
QString Farbname(int farbe) {
  struct Name {
    quint32 wert;
    const char *name;
  };
  static const Name namen[] = {
      {0x000000, "clBlack"},     {0x000080, "clMaroon"},    {0x008000, "clGreen"},     {0x008080, "clOlive"},
      {0x800000, "clNavy"},      {0x800080, "clPurple"},    {0x808000, "clTeal"},      {0x808080, "clGray"},
      {0xC0C0C0, "clSilver"},    {0x0000FF, "clRed"},       {0x00FF00, "clLime"},      {0x00FFFF, "clYellow"},
      {0xFF0000, "clBlue"},      {0xFF00FF, "clFuchsia"},   {0xFFFF00, "clAqua"},      {0xFFFFFF, "clWhite"},
      {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"},  {0xF0FBFF, "clCream"},     {0xA4A0A0, "clMedGray"},
      {0xFF000000, "clScrollBar"}, {0xFF000001, "clBackground"}, {0xFF000002, "clActiveCaption"},
      {0xFF000003, "clInactiveCaption"}, {0xFF000004, "clMenu"}, {0xFF000005, "clWindow"},
      {0xFF000006, "clWindowFrame"}, {0xFF000007, "clMenuText"}, {0xFF000008, "clWindowText"},
      {0xFF000009, "clCaptionText"}, {0xFF00000A, "clActiveBorder"}, {0xFF00000B, "clInactiveBorder"},
      {0xFF00000C, "clAppWorkSpace"}, {0xFF00000D, "clHighlight"}, {0xFF00000E, "clHighlightText"},
      {0xFF00000F, "clBtnFace"}, {0xFF000010, "clBtnShadow"}, {0xFF000011, "clGrayText"},
      {0xFF000012, "clBtnText"}, {0xFF000013, "clInactiveCaptionText"}, {0xFF000014, "clBtnHighlight"},
      {0xFF000015, "cl3DDkShadow"}, {0xFF000016, "cl3DLight"}, {0xFF000017, "clInfoText"},
      {0xFF000018, "clInfoBk"}, {0x1FFFFFFF, "clNone"}, {0x20000000, "clDefault"},
  };
  // Negative ints are compared as their unsigned bit pattern, so static_cast<int>(0xFF00000Fu)
  // still finds its entry.
  const quint32 w = static_cast<quint32>(farbe);
  for (const Name &n : namen)
    if (n.wert == w)
      return QString::fromLatin1(n.name);
  return QLatin1Char('$') + QString::number(w, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// Accepts "h:m" or "h:m:s" with one or two digits per part after trimming, so " 7:05 " gives
// 07:05:00; "24:00", "7:5:0:0", "7:" and "7:a5" give an invalid QTime, which callers test with
// isValid.
QTime Konfigzeitlesen(const QString &text) {
  const QStringList teile = text.trimmed().split(QLatin1Char(':'));
  if (teile.size() < 2 || teile.size() > 3)
    return {};
  int werte[3] = {0, 0, 0};
  for (int i = 0; i < teile.size(); ++i) {
    const QString &t = teile[i];
    if (t.isEmpty() || t.size() > 2)
      return {};
    // Digits are checked one by one so that a sign, as in "-1", is refused instead of being parsed
    // by toInt.
    for (QChar c : t)
      if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return {};
    werte[i] = t.toInt();
  }
  // Range checks come after parsing; a missing seconds part stays 0.
  if (werte[0] > 23 || werte[1] > 59 || werte[2] > 59)
    return {};
  return QTime(werte[0], werte[1], werte[2]);
}
