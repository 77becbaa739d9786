/*
 * Tests loading and saving config.ini and the colour values kept in the registry. EINSTELLUNGEN
 * lists each setting with a non-default value and VORGABEN lists each with its default. These
 * X-macros expand into alleSetzen, allePruefen and vorgabenPruefen, and kAlleSchluessel holds the
 * non-default values under the key names the file uses. Each test starts with no config.ini, no
 * registry file, no messages and no data-module hooks. An environment variable points the registry
 * at a JSON file in the temporary folder. The tests cover the round trip, saving only changed keys
 * into the current file, case-insensitive keys, error reporting and the booking-number settings.
 */
#include "Ohnedateirechte.h"
#include "Testdatenbank.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// A 45-minute topic time in the non-default list, against the default of 30 minutes.
const QTime kThemenzeit(0, 45);
const QTime kVorgabezeit(0, 30);

// Every setting of config.ini with a value other than its default.
#define EINSTELLUNGEN(X)                                                                                              \
  X(maximaleTeilnehmerzahlproGruppe, 25) X(ReservierunginTagen, 10) X(fuehrungsbeginn, 8) X(fuehrungsende, 18)        \
  X(themenzeit, kThemenzeit) X(Benutzerfuehrungslisteanstattplanungoeffnen, true)                                     \
  X(FuehrungGruppennamenvolltextsuche, true) X(Fuherung4930inTeleintragen, false)                                     \
  X(FuherungzweitesBemekerkungenfeldanzeigen, false) X(FuehrungbisnuralsUhrzeitanzeigen, true)                        \
  X(FuherungDetailszumgebuchtenGuideanzeigen, true) X(FuehrungTreffpunktanzeigen, false)                              \
  X(FuehrungErmaessigtanzeigen, false) X(FuehrungAnreiseanzeigen, false) X(FuehrungReserviertbisanzeigen, false)      \
  X(FuehrungAbteilunganzeigen, false) X(FuehrungKategorieanzeigen, false) X(FuehrungAngebotanzeigen, false)           \
  X(FuehrungHerkunftanzeigen, false) X(FuehrungTypanzeigen, false) X(FuehrungBezirkanzeigen, true)                    \
  X(FuehrungHonorarmittelanzeigen, false) X(FuehrungPreisanzeigen, false) X(honorarabhaengigvomguide, true)           \
  X(FuehrungHonoraranzeigen, false) X(FuehrungAltersstrukturFeldname, "Klassenstufe")                                 \
  X(FuehrungGruppenbeschreibunganzeigen, false) X(FuehrungAnsprechpartneranzeigen, false)                             \
  X(FuehrungZahlungsdatumanzeigen, false) X(FuherungTeilnehmerinLeheraufsplitten, true)                               \
  X(AngeboteanstattthemenimKalenderanzeigen, true) X(FuehrungTreffpunkteverfuegbarkeitpruefen, false)                 \
  X(FuehrungGruppenabteilunganzeigen, false) X(FuehrungGruppenAufmerksamanzeigen, false)                              \
  X(standardanrede, "Guten Tag, liebe Gäste; willkommen")                                                             \
  X(vorgegebenesFuhrungsplanungsdruckformular, "Tagesplan.fr3") X(wordformularspeicherpfad, "/srv/briefe")            \
  X(Worddokumenteinordnernabspeichern, false) X(default_zahlungsart, "Bar")                                           \
  X(anzeigezeitraum, 6) X(OutlookHTMLMailsversenden, false) X(OutlookueberMapi, true) X(mapipdflogon, true)           \
  X(mapipdfmitSMTP, false) X(mapipdfunicode, false) X(mailsviashellsenden, true)                                      \
  X(warnungenbeimloeschenanzeigen, false) X(standarddrucker, "Büro Drucker 2") X(formaleanrede, false)                \
  X(grussformelvortext, true) X(ThemenOhneBuchungAusblenden, true) X(pflichtfeldmarkierungsfarbe, 65535)              \
  X(FuehrungsPlanungFarbverlauf, false) X(nichtgebuchterGuide, "42") X(Textfelder, false)                             \
  X(zentralervorlagenpfad, "/srv/vorlagen") X(Excelzellen.Name, "B3") X(Excelzellen.Ansprechpartner, "B4")           \
  X(Excelzellen.Strasse, "B5") X(Excelzellen.Ort, "B6") X(Excelzellen.Fuehrungsdatum, "D2")                           \
  X(Dienstplan_anrede, true) X(Dienstplan_vorText, "Hallo zusammen") X(Dienstplan_nachText, "Danke")                 \
  X(Dienstplan_grussformel, true) X(Schicht1von, "09:00") X(Schicht1bis, "12:30") X(Schicht2von, "12:30")             \
  X(Schicht2bis, "17:00") X(SingleLoginnutzen, true) X(Dienstplanfelder.Datum, false)                                 \
  X(Dienstplanfelder.Gruppenname, false) X(Dienstplanfelder.Kategorie, false)                                         \
  X(Dienstplanfelder.Ansprechpartner, false) X(Dienstplanfelder.Telefonnr, false) X(Dienstplanfelder.Handynr, false)  \
  X(Dienstplanfelder.Strasse, false) X(Dienstplanfelder.Ort, false) X(Dienstplanfelder.Sprache, false)                \
  X(Dienstplanfelder.Treffpunkt, false) X(Dienstplanfelder.Thema, false) X(Dienstplanfelder.teilnehmerzahl, false)    \
  X(Dienstplanfelder.Bemerkungen, false) X(Dienstplanfelder.gebuchterGuide, false)                                    \
  X(Dienstplanfelder.Gesplittet, false) X(Dienstplanfelder.altersstruktur, false) X(Dienstplanfelder.Honorar, false)  \
  X(Datenschutzaktiv, true) X(DatenschutzTage, 30) X(DatenschutzFeldName, false) X(DatenschutzFeldVorname, false)     \
  X(DatenschutzFeldAdresseprivat, false) X(DatenschutzFeldAdressedienstlich, true)                                    \
  X(DatenschutzFeldKommunikationprivat, false) X(DatenschutzFeldKommunikationdienstlich, true)                        \
  X(DatenschutzFeldGruppenprofil, false) X(DatenschutzFeldAnsprechpartner, false)                                     \
  X(DatenschutzFeldBuchungsnummer, true) X(DatenschutzFeldZahlungsart, true) X(DatenschutzFeldPreis, true)            \
  X(DatenschutzFeldAltersstruktur, true) X(Telefonfaxhandynummernpruefen, true) X(excelviaole, true)                  \
  X(Gruppenverteilermittelsundverknuepfen, true) X(Gruppenmaskendragndrop, true) X(KalenderThemenfarben, true)        \
  X(ExportNewSystemAblagePfad, "/srv/export") X(ExportNewSystemlaufendeDateinummer, "17")                             \
  X(ExportNewSystemFaelligkeitinTagen, "30") X(ExportNewSystemKostentraeger, "4711")                                  \
  X(StatieingabeGrundlageStandort, "Nordhafen") X(DefaultAngebotewerte.Honorarmittel, "Eigenmittel")

// Every setting of config.ini with its default.
#define VORGABEN(X)                                                                                                   \
  X(maximaleTeilnehmerzahlproGruppe, 15) X(ReservierunginTagen, -1) X(fuehrungsbeginn, 7) X(fuehrungsende, 20)        \
  X(themenzeit, kVorgabezeit) X(Benutzerfuehrungslisteanstattplanungoeffnen, false)                                   \
  X(FuehrungGruppennamenvolltextsuche, false) X(Fuherung4930inTeleintragen, true)                                     \
  X(FuherungzweitesBemekerkungenfeldanzeigen, true) X(FuehrungbisnuralsUhrzeitanzeigen, false)                        \
  X(FuherungDetailszumgebuchtenGuideanzeigen, false) X(FuehrungTreffpunktanzeigen, true)                              \
  X(FuehrungErmaessigtanzeigen, true) X(FuehrungAnreiseanzeigen, true) X(FuehrungReserviertbisanzeigen, true)         \
  X(FuehrungAbteilunganzeigen, true) X(FuehrungKategorieanzeigen, true) X(FuehrungAngebotanzeigen, true)              \
  X(FuehrungHerkunftanzeigen, true) X(FuehrungTypanzeigen, true) X(FuehrungBezirkanzeigen, false)                     \
  X(FuehrungHonorarmittelanzeigen, true) X(FuehrungPreisanzeigen, true) X(honorarabhaengigvomguide, false)            \
  X(FuehrungHonoraranzeigen, true) X(FuehrungAltersstrukturFeldname, "Altersstruktur")                                \
  X(FuehrungGruppenbeschreibunganzeigen, true) X(FuehrungAnsprechpartneranzeigen, true)                               \
  X(FuehrungZahlungsdatumanzeigen, true) X(FuherungTeilnehmerinLeheraufsplitten, false)                               \
  X(AngeboteanstattthemenimKalenderanzeigen, false) X(FuehrungTreffpunkteverfuegbarkeitpruefen, true)                 \
  X(FuehrungGruppenabteilunganzeigen, true) X(FuehrungGruppenAufmerksamanzeigen, true)                                \
  X(standardanrede, "Sehr geehrte Damen und Herren") X(vorgegebenesFuhrungsplanungsdruckformular, "")                 \
  X(wordformularspeicherpfad, Benutzerordner("Dokumente")) X(Worddokumenteinordnernabspeichern, true)                 \
  X(default_zahlungsart, "Überweisung")                                                                               \
  X(anzeigezeitraum, 2) X(OutlookHTMLMailsversenden, true) X(OutlookueberMapi, false) X(mapipdflogon, false)          \
  X(mapipdfmitSMTP, true) X(mapipdfunicode, true) X(mailsviashellsenden, false)                                       \
  X(warnungenbeimloeschenanzeigen, true) X(standarddrucker, "") X(formaleanrede, true) X(grussformelvortext, false)   \
  X(ThemenOhneBuchungAusblenden, false) X(pflichtfeldmarkierungsfarbe, 255) X(FuehrungsPlanungFarbverlauf, true)      \
  X(nichtgebuchterGuide, "0") X(Textfelder, true) X(zentralervorlagenpfad, Benutzerordner("Vorlagen"))                \
  X(Excelzellen.Name, "")                                                                                             \
  X(Excelzellen.Ansprechpartner, "") X(Excelzellen.Strasse, "") X(Excelzellen.Ort, "")                                \
  X(Excelzellen.Fuehrungsdatum, "") X(Dienstplan_anrede, false) X(Dienstplan_vorText, "")                             \
  X(Dienstplan_nachText, "") X(Dienstplan_grussformel, false) X(Schicht1von, "08:00") X(Schicht1bis, "13:00")         \
  X(Schicht2von, "13:00") X(Schicht2bis, "18:00") X(SingleLoginnutzen, false) X(Dienstplanfelder.Datum, true)         \
  X(Dienstplanfelder.Gruppenname, true) X(Dienstplanfelder.Kategorie, true) X(Dienstplanfelder.Ansprechpartner, true) \
  X(Dienstplanfelder.Telefonnr, true) X(Dienstplanfelder.Handynr, true) X(Dienstplanfelder.Strasse, true)             \
  X(Dienstplanfelder.Ort, true) X(Dienstplanfelder.Sprache, true) X(Dienstplanfelder.Treffpunkt, true)                \
  X(Dienstplanfelder.Thema, true) X(Dienstplanfelder.teilnehmerzahl, true) X(Dienstplanfelder.Bemerkungen, true)      \
  X(Dienstplanfelder.gebuchterGuide, true) X(Dienstplanfelder.Gesplittet, true)                                       \
  X(Dienstplanfelder.altersstruktur, true) X(Dienstplanfelder.Honorar, true) X(Datenschutzaktiv, false)               \
  X(DatenschutzTage, 14) X(DatenschutzFeldName, true) X(DatenschutzFeldVorname, true)                                 \
  X(DatenschutzFeldAdresseprivat, true) X(DatenschutzFeldAdressedienstlich, false)                                    \
  X(DatenschutzFeldKommunikationprivat, true) X(DatenschutzFeldKommunikationdienstlich, false)                        \
  X(DatenschutzFeldGruppenprofil, true) X(DatenschutzFeldAnsprechpartner, true)                                       \
  X(DatenschutzFeldBuchungsnummer, false) X(DatenschutzFeldZahlungsart, false) X(DatenschutzFeldPreis, false)         \
  X(DatenschutzFeldAltersstruktur, false) X(Telefonfaxhandynummernpruefen, false) X(excelviaole, false)               \
  X(Gruppenverteilermittelsundverknuepfen, false) X(Gruppenmaskendragndrop, false) X(KalenderThemenfarben, false)     \
  X(ExportNewSystemAblagePfad, Benutzerordner("Exporte")) X(ExportNewSystemlaufendeDateinummer, "1")                  \
  X(ExportNewSystemFaelligkeitinTagen, "14") X(ExportNewSystemKostentraeger, "")                                      \
  X(StatieingabeGrundlageStandort, "Brennholm") X(DefaultAngebotewerte.Honorarmittel, "")

// The same settings as a file written by hand (the key names as the installations have them).
const char *kAlleSchluessel = R"([fuehrungen]
MAXTEILNEHMERZAHL=25
reservierunginTagen=10
fuehrungsbeginn=8
Fuehrungsende=18
themenzeit=00:45:00
Benutzerfuehrungslisteanstattplanungoeffnen=1
Gruppennamenvolltextsuche=1
Telvorgabe4930nutzen=0
zweitesBemekerkungenfeldanzeigen=0
bisnuralsUhrzeitanzeigen=1
DetailszumgebuchtenGuideanzeigen=1
Treffpunktanzeigen=0
Ermaessigtanzeigen=0
Anreiseanzeigen=0
Reserviertbisanzeigen=0
Abteilunganzeigen=0
Kategorieanzeigen=0
Angebotanzeigen=0
Herkunftanzeigen=0
Typanzeigen=0
Bezirkanzeigen=1
Honorarmittelanzeigen=0
Preisanzeigen=0
honorarabhaengigvomguide=1
Honoraranzeigen=0
FuehrungAltersstrukturFeldname=Klassenstufe
Gruppenbeschreibunganzeigen=0
Ansprechpartneranzeigen=0
Zahlungsdatumanzeigen=0
TeilnehmerinLeheraufsplitten=1
AngeboteanstattthemenimKalenderanzeigen=1
Treffpunkteverfuegbarkeitpruefen=0
Gruppenabteilunganzeigen=0
GruppenAufmerksamanzeigen=0
standardanrede=Guten Tag, liebe Gäste; willkommen
vorgegebenesFuhrungsplanungsdruckformular=Tagesplan.fr3
wordformularspeicherpfad=/srv/briefe
Worddokumenteinordnernabspeichern=0
Zahlungsart=Bar
[global]
anzeigezeitraum=6
OutlookHTMLMailsversenden=0
OutlookueberMapi=1
mapipdflogon=1
mapipdfmitSMTP=0
mapipdfmitunicode=0
mailsviashellsenden=1
warnungenbeimloeschenanzeigen=0
Standarddruckerindex=Büro Drucker 2
formaleAnrde=0
grussformelvortext=1
ThemenOhneBuchungAusblenden=1
Pflichtfeldmarkierungsfarbe=65535
FuehrungsPlanungFarbverlauf=0
nichtgebuchterguide=42
TextfelderanstattTextmarkeninWord=0
zentralervorlagenpfad=/srv/vorlagen
[Excelvorlage]
Name=B3
Ansprechpartner=B4
Strasse=B5
Ort=B6
Fuehrungsdatum=D2
[Dienstplan]
anrede=1
vorText=Hallo zusammen
nachText=Danke
Grussformel=1
[Schichten]
1von=09:00
1bis=12:30
2von=12:30
2bis=17:00
[user]
SingleLogin=1
lastuser=anna
[Dienstplanfelder]
Datum=0
Gruppenname=0
Kategorie=0
Ansprechpartner=0
Telefonnr=0
Handynr=0
Strasse=0
Ort=0
Sprache=0
Treffpunkt=0
Thema=0
teilnehmerzahl=0
Bemerkungen=0
gebuchterGuide=0
Gesplittet=0
Altersstruktur=0
Honorar=0
[Datenschutz]
aktiv=1
Tage=30
DatenschutzFeldName=0
DatenschutzFeldVorname=0
DatenschutzFeldAdresseprivat=0
DatenschutzFeldAdressedienstlich=1
DatenschutzFeldKommunikationprivat=0
DatenschutzFeldKommunikationdienstlich=1
DatenschutzFeldGruppenprofil=0
DatenschutzFeldAnsprechpartner=0
DatenschutzFeldBuchungsnummer=1
DatenschutzFeldZahlungsart=1
DatenschutzFeldPreis=1
DatenschutzFeldAltersstruktur=1
[Gruppen]
Telefonfaxhandynummernpruefen=1
excelviaole=1
Gruppenverteilermittelsundverknuepfen=1
Gruppenmaskendragndrop=1
[Kalender]
Themenfarben=1
[Export]
NewSystemAblagePfad=/srv/export
NewSystemlaufendeDateinummer=17
NewSystemFaelligkeitinTagen=30
NewSystemKostentraeger=4711
[Statistikeingabe]
StatieingabeGrundlageStandort=Nordhafen
[DefaultAngebotewerte]
Honorarmittel=Eigenmittel
)";

// Each EINSTELLUNGEN entry becomes one assignment, so the list and the setter cannot drift apart.
void alleSetzen(TKonfig &k) {
#define SETZEN(feld, wert) k.feld = wert;
  EINSTELLUNGEN(SETZEN)
#undef SETZEN
}

// The expected value is cast to the field's type, so, for example, a string literal is compared as
// a QString against a QString field.
#define PRUEFEN(feld, wert) QCOMPARE(Konfig.feld, decltype(Konfig.feld)(wert));
void allePruefen() { EINSTELLUNGEN(PRUEFEN) }
// Defaults such as Benutzerordner(...) are computed when the check runs.
void vorgabenPruefen() { VORGABEN(PRUEFEN) }
#undef PRUEFEN
}

class TestKonfig : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  // The file lives in the temporary folder that initTestCase makes the program folder.
  QString ini() const { return m_dir.filePath("config.ini"); }

  // Truncate replaces any earlier content. A failed QVERIFY returns only from this helper.
  void schreiben(const QByteArray &inhalt) {
    QFile f(ini());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
  }
  // A missing or unreadable file gives an empty string.
  QString dateiinhalt() const {
    QFile f(ini());
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(f.readAll());
  }
  // Konfig is reset first, so every value afterwards comes from the file or a default.
  void neuLaden() {
    Konfig = TKonfig{};
    Konfigurationladen();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // Points the registry at a JSON file, so colour tests do not touch the system registry.
    qputenv("VELMOR_REGISTRY_DATEI", m_dir.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_dir.path());
    // Every question is answered with Ok, so no test blocks on a dialog.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
  }
  void init() {
    QFile::remove(ini());
    QFile::remove(m_dir.filePath("registry.json"));
    Meldungen::gezeigtLeeren();
    // Clears the data-module hooks, so only datenmodul tests see them.
    KonfigurationDatenmodulsetzen({});
    Konfig = TKonfig{};
  }
  void cleanupTestCase() { Programmordnersetzen({}); }

  void ohneDateiGeltenDieVorgaben() {
    Konfigurationladen();
    // Without a file, every setting keeps its default.
    vorgabenPruefen();
    QVERIFY(Konfig.AnsprechpartnerimHausFuehrungRaumMailadresse.isEmpty());
    // The user's colours: silver rows, the button face, shading on; the key exists afterwards.
    QCOMPARE(Konfig.Gruppenlistenhintergrundfarbe2, 0xC0C0C0);
    // The signed int form of 0xFF00000F, which the colour-name test maps to the button face.
    QCOMPARE(Konfig.Gruppenmaskenhintergrundfarbe, int(0xFF00000Fu));
    QVERIFY(Konfig.Listendruckgrau);
    // Loading creates the registry key but writes no config.ini.
    QVERIFY(TRegistry().KeyExists("\\Software\\Torvelde Software\\Velmor"));
    QVERIFY(!QFile::exists(ini()));
  }

  void alleSchluesselWerdenGelesen() {
    // The file uses the installed key names, which differ from the field names, and a lower-case
    // [fuehrungen] section.
    schreiben(kAlleSchluessel);
    Konfigurationladen();
    allePruefen();
  }

  void telefonpruefungHaengtVonDerEinrichtungAb_data() {
    QTest::addColumn<QByteArray>("datei");
    QTest::addColumn<bool>("erwartet");
    // The default for the phone check depends on the installation: true for the first one named
    // here, unless the file switches it off.
    QTest::newRow("Morwenstal") << QByteArray("[global]\nEinrichtung=Morwenstal\n") << true;
    QTest::newRow("andere") << QByteArray("[global]\nEinrichtung=Kestrafon\n") << false;
    QTest::newRow("keine") << QByteArray("[global]\nanzeigezeitraum=3\n") << false;
    QTest::newRow("Morwenstal, ausgeschaltet") << QByteArray("[global]\nEinrichtung=Morwenstal\n[Gruppen]\nTelefonfaxhandynummernpruefen=0\n") << false;
  }
  void telefonpruefungHaengtVonDerEinrichtungAb() {
    QFETCH(QByteArray, datei);
    QFETCH(bool, erwartet);
    schreiben(datei);
    Konfigurationladen();
    QCOMPARE(Konfig.Telefonfaxhandynummernpruefen, erwartet);
  }

  // Values that the file may hold and what they become.
  void werteLesen_data() {
    QTest::addColumn<QByteArray>("datei");
    QTest::addColumn<bool>("bezirk");       // Bezirkanzeigen, default false
    QTest::addColumn<bool>("unicode");      // mapipdfmitunicode, default true
    QTest::addColumn<bool>("textfelder");
    QTest::addColumn<bool>("anrede");
    QTest::addColumn<QTime>("themenzeit");
    QTest::addColumn<int>("maxTeilnehmer");
    QTest::addColumn<int>("ende");
    // Builds a file with [Fuehrungen], [global] and [Dienstplan] sections and appends the expected
    // values to the new row.
    auto zeile = [](const char *name, const QByteArray &f, const QByteArray &g, const QByteArray &d) -> QTestData & {
      return QTest::newRow(name) << QByteArray("[Fuehrungen]\n" + f + "\n[global]\n" + g + "\n[Dienstplan]\n" + d + "\n");
    };
    // "True" is not read as a boolean, so the defaults stay. An invalid topic time becomes 1:30,
    // unlike a missing one, which keeps 0:30.
    zeile("True zaehlt als fehlend", "Bezirkanzeigen=True\nthemenzeit=25:00:00", "mapipdfmitunicode=True\nTextfelderanstattTextmarkeninWord=true", "anrede=")
        << false << true << false << false << QTime(1, 30) << 15 << 20;
    // Any whole number other than 0 counts as true for these flags, and 0 turns the unicode flag
    // off.
    zeile("2 ist wahr", "Bezirkanzeigen=2\nthemenzeit=abc", "mapipdfmitunicode=0\nTextfelderanstattTextmarkeninWord=1", "anrede=2")
        << true << false << true << true << QTime(1, 30) << 15 << 20;
    // The text-field and salutation flags accept only particular values: "2" and "ja" leave them
    // false.
    zeile("Textfelder nur bei 1", "themenzeit=01:15:00", "TextfelderanstattTextmarkeninWord=2", "anrede=ja")
        << false << true << false << false << QTime(1, 15) << 15 << 20;
    // Without the key letters are filled through placeholders.
    zeile("leere Zeit", "themenzeit=", "", "anrede=0") << false << true << true << false << QTime(1, 30) << 15 << 20;
    // A count that is not a whole number falls back to its default and the loading goes on.
    zeile("keine ganze Zahl", "maxTeilnehmerzahl=zwanzig\nFuehrungsende=18\nBezirkanzeigen=1", "", "")
        << true << true << true << false << QTime(0, 30) << 15 << 18;
  }
  void werteLesen() {
    QFETCH(QByteArray, datei);
    schreiben(datei);
    Konfigurationladen();
    QTEST(Konfig.FuehrungBezirkanzeigen, "bezirk");
    QTEST(Konfig.mapipdfunicode, "unicode");
    QTEST(Konfig.Textfelder, "textfelder");
    QTEST(Konfig.Dienstplan_anrede, "anrede");
    QTEST(Konfig.themenzeit, "themenzeit");
    QTEST(Konfig.maximaleTeilnehmerzahlproGruppe, "maxTeilnehmer");
    QTEST(Konfig.fuehrungsende, "ende");
  }

  void speichernUndLadenBehaeltAlles() {
    Konfigurationladen();
    alleSetzen(Konfig);
    // Line breaks, a backslash and a colon must survive the file format.
    Konfig.Dienstplan_vorText = "Hallo zusammen,\r\nhier der Plan für C:\\Dienst:";
    Konfig.Gruppenlistenhintergrundfarbe2 = 0x0000FF;
    Konfig.Gruppenmaskenhintergrundfarbe = 0x123456;
    Konfig.Listendruckgrau = false;
    Konfig.Benutzername = "anna";  // login fields are not settings
    QVERIFY(Konfigurationspeichern());
    QVERIFY(Meldungen::gezeigt().isEmpty());

    neuLaden();
    const QString vorText = Konfig.Dienstplan_vorText;
    // Reset to the listed value, so allePruefen can run over the rest of the settings.
    Konfig.Dienstplan_vorText = "Hallo zusammen";
    allePruefen();
    QCOMPARE(vorText, QString("Hallo zusammen,\r\nhier der Plan für C:\\Dienst:"));
    QCOMPARE(Konfig.Gruppenlistenhintergrundfarbe2, 0x0000FF);
    QCOMPARE(Konfig.Gruppenmaskenhintergrundfarbe, 0x123456);
    QVERIFY(!Konfig.Listendruckgrau);
    QVERIFY(Konfig.Benutzername.isEmpty());

    const QString text = dateiinhalt();
    // Times are written as hh:mm:ss, flags as 0 or 1, and lines end in CRLF.
    QVERIFY(text.contains("themenzeit=00:45:00\r\n"));
    QVERIFY(text.contains("TextfelderanstattTextmarkeninWord=0\r\n"));
    // Known colours are written by name, other colours as $00 plus six hex digits.
    QVERIFY(text.contains("Gruppenlistenhintergrundfarbe2=clRed\r\n"));
    QVERIFY(text.contains("Gruppenmaskenhintergrundfarbe=$00123456\r\n"));
    QVERIFY(!text.contains("anna"));
    // No [SQL] section is added when the file had none.
    QVERIFY(!text.contains("[SQL]", Qt::CaseInsensitive));
    // The booking-number settings were never read here, so their empty fields are not written.
    QVERIFY(!text.contains("[Buchungsnr]", Qt::CaseInsensitive));
  }

  void nurGeaenderteSchluesselWerdenGeschrieben() {
    schreiben("[Fuehrungen]\r\nmaxTeilnehmerzahl=abc\r\nFuehrungsende=18\r\n[global]\r\nEinrichtung=Morwenstal\r\n"
              "Eigenes=bleibt\r\n[SQL]\r\nServer=db1\r\n");
    Konfigurationladen();

    // Meanwhile another workstation saves its settings.
    {
      // Changes the file between load and save, as another workstation would.
      TIniFile andere(ini());
      andere.writeString("Fuehrungen", "standardanrede", "Moin");
      andere.writeString("Fuehrungen", "Fuehrungsende", "19");
      QVERIFY(andere.speichern());
    }

    Konfig.fuehrungsbeginn = 9;
    // Only fuehrungsbeginn differs from what was loaded, so only that key is written into the file
    // as read at save time. The other workstation's values and the foreign keys stay.
    QVERIFY(Konfigurationspeichern());
    TIniFile nachher(ini());
    QCOMPARE(nachher.readString("Fuehrungen", "fuehrungsbeginn"), QString("9"));
    QCOMPARE(nachher.readString("Fuehrungen", "standardanrede"), QString("Moin"));
    QCOMPARE(nachher.readString("Fuehrungen", "Fuehrungsende"), QString("19"));
    QCOMPARE(nachher.readString("Fuehrungen", "maxTeilnehmerzahl"), QString("abc"));
    QCOMPARE(nachher.readString("global", "Eigenes"), QString("bleibt"));
    QCOMPARE(nachher.readString("SQL", "Server"), QString("db1"));
    // Keys whose default never changed are not added.
    QVERIFY(!nachher.valueExists("Fuehrungen", "Telvorgabe4930nutzen"));
    QVERIFY(!nachher.sectionExists("Datenschutz"));
    QVERIFY(!nachher.valueExists("Gruppen", "Gruppenlistenhintergrundfarbe2"));

    // Saving again without a change leaves the file alone.
    const QString vorher = dateiinhalt();
    // With nothing changed, the file stays byte for byte the same.
    QVERIFY(Konfigurationspeichern());
    QCOMPARE(dateiinhalt(), vorher);

    // After loading, what is in the file is what counts as unchanged.
    Konfigurationladen();
    QCOMPARE(Konfig.standardanrede, QString("Moin"));
    QCOMPARE(Konfig.fuehrungsende, 19);
  }

  void schluesselOhneRuecksichtAufGrossschreibung() {
    // Section and key names are matched regardless of case.
    schreiben("[FUEHRUNGEN]\r\nStandardanrede=Guten Tag\r\n");
    Konfigurationladen();
    QCOMPARE(Konfig.standardanrede, QString("Guten Tag"));
    Konfig.standardanrede = "Hallo";
    QVERIFY(Konfigurationspeichern());
    const QString text = dateiinhalt();
    // Saving updates the existing key with its own spelling and section instead of adding a second
    // one.
    QCOMPARE(text.count("standardanrede", Qt::CaseInsensitive), 1);
    QCOMPARE(text.count("[Fuehrungen]", Qt::CaseInsensitive), 1);
    QVERIFY(text.contains("Standardanrede=Hallo\r\n"));
  }

  void nichtschreibbareDateiWirdGemeldet() {
    // A folder named config.ini makes the file impossible to read or write.
    QVERIFY(QDir(m_dir.path()).mkdir("config.ini"));
    Konfigurationladen();
    Konfig.fuehrungsbeginn = 9;
    // The save fails with exactly one message.
    QVERIFY(!Konfigurationspeichern());
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    // A folder in its place cannot be read either.
    QVERIFY(Meldungen::gezeigt().first().contains("konnte nicht gelesen werden"));
    QVERIFY(QDir(m_dir.path()).rmdir("config.ini"));
    // The change is still pending and is written at the next attempt.
    QVERIFY(Konfigurationspeichern());
    // After the folder is removed, the pending change is written on the next save.
    QCOMPARE(TIniFile(ini()).readString("Fuehrungen", "fuehrungsbeginn"), QString("9"));
  }

  // A config.ini that cannot be read for a moment must not lose its [SQL] section to the next save.
  void unlesbareDateiBleibtUnveraendert() {
    const QByteArray inhalt = "[SQL]\r\nServer=db1\r\nUser=velmor\r\nKennwort=101102103\r\n";
    schreiben(inhalt);
    Konfigurationladen();
    Konfig.fuehrungsbeginn = 9;
    // Removes all permissions, so opening the file for reading should fail.
    QVERIFY(QFile::setPermissions(ini(), {}));
    bool gespeichert = true;
    {
      TOhneDateirechte ohne;
      // If the process can still read the file, the permissions are restored before skipping, so
      // the temporary folder can be removed.
      if (QFile(ini()).open(QIODevice::ReadOnly)) {
        QFile::setPermissions(ini(), QFile::ReadOwner | QFile::WriteOwner);
        QSKIP("Die Datei bleibt trotz Rechten 000 lesbar (Rechte des Prozesses).");
      }
      gespeichert = Konfigurationspeichern();
    }
    // The permissions are restored before the assertions, so a failing check still leaves the file
    // removable.
    QVERIFY(QFile::setPermissions(ini(), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(!gespeichert);
    QCOMPARE(Meldungen::gezeigt().size(), 1);
    // The message names the path in quotes, then the reason in parentheses.
    QVERIFY2(Meldungen::gezeigt().first().startsWith(QString("Die Datei \"%1\" konnte nicht gelesen werden (").arg(ini())),
             qPrintable(Meldungen::gezeigt().first()));
    QVERIFY(Meldungen::gezeigt().first().endsWith("Damit keine Einstellung verloren geht, wurde nichts gespeichert."));
    // The unreadable file keeps its bytes, [SQL] included.
    QCOMPARE(dateiinhalt().toUtf8(), inhalt);
  }

  void einrichtungWirdJedesMalGelesen() {
    // Without a file, the installation name is empty.
    QCOMPARE(Einrichtunglesen(), QString());
    schreiben("[global]\r\nEinrichtung=Quellbrunn\r\n");
    QCOMPARE(Einrichtunglesen(), QString("Quellbrunn"));
    schreiben("[GLOBAL]\r\neinrichtung=Tannhorst\r\n");
    // The file is read again on each call, and section and key match regardless of case.
    QCOMPARE(Einrichtunglesen(), QString("Tannhorst"));
  }

  void farbeinstellungen() {
    {
      TRegistry reg;
      QVERIFY(reg.OpenKey("\\Software\\Torvelde Software\\Velmor", true));
      // A string where a colour number is expected is ignored and the default is used.
      reg.WriteString("Gruppenlistenhintergrundfarbe2", "blau");
      reg.WriteInteger("Gruppenmaskenhintergrundfarbe", 0x00FFFF);
      reg.CloseKey();
    }
    Konfigurationladen();
    QCOMPARE(Konfig.Gruppenlistenhintergrundfarbe2, 0xC0C0C0);  // wrong type: its default only
    QCOMPARE(Konfig.Gruppenmaskenhintergrundfarbe, 0x00FFFF);
    // A key that was never written keeps the default, true.
    QVERIFY(Konfig.Listendruckgrau);
  }

  void farbnamen_data() {
    QTest::addColumn<int>("farbe");
    QTest::addColumn<QString>("name");
    // Known colours get their cl name. 0x123456 has no name and is written as $00 followed by its
    // six hex digits.
    QTest::newRow("Silber") << 0xC0C0C0 << "clSilver";
    QTest::newRow("Rot") << 0x0000FF << "clRed";
    QTest::newRow("Buttonflaeche") << int(0xFF00000Fu) << "clBtnFace";
    QTest::newRow("ohne Namen") << 0x123456 << "$00123456";
  }
  void farbnamen() {
    QFETCH(int, farbe);
    QTEST(Farbname(farbe), "name");
  }

  void buchungsnummereinstellungen() {
    // Without a file there is no counter (0), numbering is not automatic, the separator is 3 and
    // the year setting is 2.
    QCOMPARE(Buchungsnummereinstellungenlesen(), 0);
    QCOMPARE(Konfig.buchungsnrautomatisch, false);
    QCOMPARE(Konfig.buchungsnrtrenner, 3);
    QCOMPARE(Konfig.buchungsnrjahr, 2);

    // An invalid year keeps 2, and the counter comes from the Buchungsnr key, here 500.
    schreiben("[Buchungsnr]\r\nautomatisch=1\r\nTrenner=0\r\nJahr=x\r\nBuchungsnr=500\r\n");
    QCOMPARE(Buchungsnummereinstellungenlesen(), 500);
    QCOMPARE(Konfig.buchungsnrautomatisch, true);
    QCOMPARE(Konfig.buchungsnrtrenner, 0);
    QCOMPARE(Konfig.buchungsnrjahr, 2);

    Konfig.buchungsnrtrenner = 2;
    Konfig.buchungsnr = 777;
    // Only the changed separator is written; the next checks show that the other keys keep what
    // the file had.
    QVERIFY(Buchungsnummereinstellungenspeichern());
    TIniFile nachher(ini());
    QCOMPARE(nachher.readString("Buchungsnr", "Trenner"), QString("2"));
    QCOMPARE(nachher.readString("Buchungsnr", "Jahr"), QString("x"));          // unchanged, not rewritten
    QCOMPARE(nachher.readString("Buchungsnr", "Buchungsnr"), QString("500"));  // legacy key never written
  }

  void konfigurationspeichernSchreibtBuchungsnummereinstellungen() {
    Konfigurationladen();
    Buchungsnummereinstellungenlesen();
    Konfig.buchungsnrautomatisch = true;
    Konfig.buchungsnr = 12;
    int gespeichert = -1;
    bool ergebnis = false;
    // The first member, the load hook, stays empty. The second, the save hook, receives Konfig and
    // reports success through ergebnis.
    KonfigurationDatenmodulsetzen({{}, [&](const TKonfig &k) { gespeichert = k.buchungsnr; return ergebnis; }});
    // A failing save hook makes the whole save fail, even though the file already holds
    // automatisch=1. The unchanged separator is not written.
    QVERIFY(!Konfigurationspeichern());  // a failed counter write is not a success
    QCOMPARE(gespeichert, 12);
    QCOMPARE(TIniFile(ini()).readString("Buchungsnr", "automatisch"), QString("1"));
    QVERIFY(!TIniFile(ini()).valueExists("Buchungsnr", "Trenner"));
    ergebnis = true;
    QVERIFY(Konfigurationspeichern());
  }

  void datenmodulteilNurWennDasDatenmodulDaIst() {
    Konfig.AnsprechpartnerimHausFuehrungRaumMailadresse = "alt@example.org";
    // Without a data module, loading clears the mail address.
    Konfigurationladen();
    QVERIFY(Konfig.AnsprechpartnerimHausFuehrungRaumMailadresse.isEmpty());
    bool bisNurUhrzeit = false;
    KonfigurationDatenmodulsetzen({[&](TKonfig &k) {
                                     bisNurUhrzeit = k.FuehrungbisnuralsUhrzeitanzeigen;
                                     k.AnsprechpartnerimHausFuehrungRaumMailadresse = "raum@example.org";
                                   },
                                   {}});
    schreiben("[Fuehrungen]\r\nbisnuralsUhrzeitanzeigen=1\r\n");
    Konfigurationladen();
    // The load hook sees the value read from the file and sets the address afterwards.
    QVERIFY(bisNurUhrzeit);  // runs after the file was read
    QCOMPARE(Konfig.AnsprechpartnerimHausFuehrungRaumMailadresse, QString("raum@example.org"));
  }

  void raummailadressen() {
    Testdatenbank db;
    TESTDATENBANK(db);
    QVERIFY(db.sqlLaden("DELETE FROM technikempfaenger;"
                        "INSERT INTO technikempfaenger (name, emailadresse, mailsendenfuehrungraum) VALUES "
                        "('Bauer', 'bauer@example.org', 1), ('Adler', 'adler@example.org', 1), ('Christ', '', 1),"
                        "('Dorn', 'dorn@example.org', 0), ('Eber', 'eber@example.org', NULL), ('Fink', NULL, 1);"));
    // Only rows flagged 1 with a non-empty address count. They are ordered by name and joined with
    // a comma and no space, so blanks, NULLs and rows flagged 0 or NULL drop out.
    QCOMPARE(Raummailadressenermitteln(db.verbindung()), QString("adler@example.org,bauer@example.org"));
  }
};

QTEST_MAIN(TestKonfig)
#include "tst_konfig.moc"
