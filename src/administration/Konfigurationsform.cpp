/*
 * A settings dialog: it builds a window of tabs with settings controls and lookup-list pages,
 * fills the controls from the global Konfig, and on OK reads them back into a copy, checks them,
 * saves them and reloads them. A single binding table ties each control's object name to a kind
 * and to an accessor for a Konfig field. Einstellungenanzeigen and Einstellungenlesen both walk
 * that table, so a new setting needs one table entry plus a control with a matching object name.
 * The booking-number and SMTP controls sit outside the table and are handled by hand. Lookup lists
 * are kept in Listen, keyed by table name, and every list action asks rechtPruefen before it
 * changes data. The constructor must build the window before it loads the lists and shows the
 * values, because both of those steps find controls by name.
 */
#include "Konfigurationsform.h"

#include "core/Datenbanken.h"
#include "Datenmigration.h"
#include "core/Konfiguration.h"
#include "core/Listenpflege.h"
#include "core/Zeilenstand.h"
#include "core/MySQLDatenbankDatenunit.h"
#include "core/Nachschlageliste.h"
#include "core/Tools.h"
#include "core/Typenzuordnen.h"
#include "components/MultiSendMail.h"
#include "components/TMSDBFalkonGrid.h"
#include "platform/Farben.h"
#include "platform/Knopfzeile.h"
#include "platform/Meldungen.h"
#include "platform/Prozesswarten.h"
#include "platform/Mailversand.h"
#include "platform/RadioGroup.h"
#include "platform/Fenstergroesse.h"
#include "platform/Sanduhr.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "tours/Buchungsnummern.h"
#include "platform/Fensterlauf.h"
#include "platform/Eingabetaste.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>


// Hook for the template editor. It gets the template in v, may change it in place, and returns
// false when the user gives up. While it is empty, the "new" button is disabled, "Mailvorlage
// bearbeiten" stays disabled, and Mailvorlageoeffnen returns false.
std::function<bool(QWidget *, TMailvorlagenbearbeitung &)> TKonfigurationsform::Mailvorlageneditor;
// Read once while the window is built: Felderlistebutton is enabled only if this is already set at
// that moment. Setting it later leaves the button disabled.
std::function<void(QWidget *)> TKonfigurationsform::Felderlisteanzeigen;

namespace {

// First entry of the print form list. A stored empty value selects it when shown. When it is
// selected on OK, this text itself is written back as the value.
const QString kVorgegebenesFormular = QStringLiteral("vorgegebenes Formular");
// First entry of the Honorarmittelbox. It stands for the empty value in both directions: an empty
// stored value selects it, and selecting it stores an empty string.
const QString kLeer = QStringLiteral("leer");

// Object names and captions are written as UTF-8 literals, some with umlauts, so they go through
// fromUtf8 rather than a Latin-1 conversion.
QString s(const char *text) { return QString::fromUtf8(text); }

// --- Settings: one table drives showing, checking and taking over -----------------------------

enum class TArt {
  Text,          // line edit, text as typed
  Mehrzeilig,    // several lines
  Ganzzahl,      // whole number; anything else is refused
  Reservierung,  // whole number; empty or not a number: -1, shown empty below 0
  Tage,          // whole number; not a number keeps the stored value
  Zeit,          // hh:mm:ss; not a time: 01:30:00
  Haken,         // check box
  HakenNicht,    // check box meaning the opposite
  Wahl,          // radio group: true when the item at index is chosen
  Position,      // position in a list
  Listenhaken,   // tick of the item at index of a check list
  Guide,         // text; empty keeps the stored value
  Formular,      // selected entry of the print form list
  Wordpfad,      // the folder when "Wordvorlagen abspeichern im Pfad:" is ticked, else empty
  Drucker,       // empty with the Windows default printer, else the selected printer
  Honorarmittel, // selected entry, "leer" is the empty text
  Kombitext,     // text of an editable list
};

// One row of the settings table. Exactly one accessor is set, and it must fit art. text serves
// Text, Mehrzeilig, Guide, Formular, Wordpfad, Drucker, Honorarmittel and Kombitext. zahl serves
// Ganzzahl, Reservierung, Tage and Position. wahr serves Haken, HakenNicht, Wahl and Listenhaken.
// zeit serves Zeit. The accessors return references, so the same function reads the value for
// showing and assigns it when reading back.
struct TBindung {
  // Object name looked up with findChild. An entry whose control is not found is skipped in both
  // directions, with no message.
  const char *steuerelement;
  TArt art;
  // For Wahl, the radio item that means true. For Listenhaken, the row of the check list. The
  // other kinds ignore it.
  int index = 0;
  // Only used in the refusal text of Ganzzahl, e.g. "Bitte geben Sie bei "Teilnehmerzahl pro
  // Gruppe:" eine ganze Zahl ein."
  const char *bezeichnung = "";
  bool &(*wahr)(TKonfig &) = nullptr;
  int &(*zahl)(TKonfig &) = nullptr;
  QString &(*text)(TKonfig &) = nullptr;
  QTime &(*zeit)(TKonfig &) = nullptr;
};

// These macros rely on positional aggregate initialisation. The accessor lambda lands in the
// seventh, fifth or sixth member of TBindung, so reordering TBindung's members breaks every entry.
#define TEXT(n, a, f) TBindung{n, a, 0, "", nullptr, nullptr, [](TKonfig &k) -> QString & { return k.f; }}
#define ZAHL(n, a, b, f) TBindung{n, a, 0, b, nullptr, [](TKonfig &k) -> int & { return k.f; }}
#define HAKEN(n, f) TBindung{n, TArt::Haken, 0, "", [](TKonfig &k) -> bool & { return k.f; }}
#define WAHR(n, a, i, f) TBindung{n, a, i, "", [](TKonfig &k) -> bool & { return k.f; }}

// Built once as a function-local static. Several entries may share one control with different
// indices, such as the nine rows of "Systemliste". Each index must match the row order in which
// aufbauen fills that list.
const QVector<TBindung> &bindungen() {
  static const QVector<TBindung> liste{
      // allgemeine Einstellungen
      TEXT("Schicht1vonedit", TArt::Text, Schicht1von),
      TEXT("Schicht1bisedit", TArt::Text, Schicht1bis),
      TEXT("Schicht2vonedit", TArt::Text, Schicht2von),
      TEXT("Schicht2bisedit", TArt::Text, Schicht2bis),
      ZAHL("Teilnehmerzahledit", TArt::Ganzzahl, "Teilnehmerzahl pro Gruppe:", maximaleTeilnehmerzahlproGruppe),
      ZAHL("Zeitraumbox", TArt::Position, "voreingestellter Zeitraum:", anzeigezeitraum),
      TBindung{"Themenzeitedit", TArt::Zeit, 0, "", nullptr, nullptr, nullptr, [](TKonfig &k) -> QTime & { return k.themenzeit; }},
      ZAHL("Oeffnungvonedit", TArt::Ganzzahl, "Öffnungszeiten:", fuehrungsbeginn),
      ZAHL("Oeffnungbisedit", TArt::Ganzzahl, "Öffnungszeiten:", fuehrungsende),
      ZAHL("Reservierungedit", TArt::Reservierung, "Reservierung in Tagen:", ReservierunginTagen),
      WAHR("Bildungsmodulgruppe", TArt::Wahl, 1, Benutzerfuehrungslisteanstattplanungoeffnen),
      HAKEN("Treffpunktecheckbox", FuehrungTreffpunkteverfuegbarkeitpruefen),
      TEXT("Guidenummeredit", TArt::Guide, nichtgebuchterGuide),
      TEXT("Standardanredeedit", TArt::Text, standardanrede),
      WAHR("Datenersetzunggruppe", TArt::Wahl, 0, Textfelder),
      TEXT("Excelnameedit", TArt::Text, Excelzellen.Name),
      TEXT("Excelansprechpartneredit", TArt::Text, Excelzellen.Ansprechpartner),
      TEXT("Excelstrasseedit", TArt::Text, Excelzellen.Strasse),
      TEXT("Excelortedit", TArt::Text, Excelzellen.Ort),
      TEXT("Exceldatumedit", TArt::Text, Excelzellen.Fuehrungsdatum),
      WAHR("Systemliste", TArt::Listenhaken, 0, OutlookHTMLMailsversenden),
      WAHR("Systemliste", TArt::Listenhaken, 1, OutlookueberMapi),
      WAHR("Systemliste", TArt::Listenhaken, 2, SingleLoginnutzen),
      WAHR("Systemliste", TArt::Listenhaken, 3, FuehrungsPlanungFarbverlauf),
      WAHR("Systemliste", TArt::Listenhaken, 4, mapipdflogon),
      WAHR("Systemliste", TArt::Listenhaken, 5, mapipdfmitSMTP),
      WAHR("Systemliste", TArt::Listenhaken, 6, mapipdfunicode),
      WAHR("Systemliste", TArt::Listenhaken, 7, mailsviashellsenden),
      WAHR("Systemliste", TArt::Listenhaken, 8, warnungenbeimloeschenanzeigen),
      TEXT("Druckformularbox", TArt::Formular, vorgegebenesFuhrungsplanungsdruckformular),
      TEXT("Wordpfadedit", TArt::Wordpfad, wordformularspeicherpfad),
      HAKEN("Wordordnercheckbox", Worddokumenteinordnernabspeichern),
      TEXT("Vorlagenpfadedit", TArt::Text, zentralervorlagenpfad),
      // Dienstplanvorgaben
      TEXT("Vortextmemo", TArt::Mehrzeilig, Dienstplan_vorText),
      TEXT("Nachtextmemo", TArt::Mehrzeilig, Dienstplan_nachText),
      HAKEN("Dienstplananredecheckbox", Dienstplan_anrede),
      HAKEN("Grussformelcheckbox", Dienstplan_grussformel),
      HAKEN("Formaleanredecheckbox", formaleanrede),
      HAKEN("Grussformelvortextcheckbox", grussformelvortext),
      WAHR("Dienstplanliste", TArt::Listenhaken, 0, Dienstplanfelder.Datum),
      WAHR("Dienstplanliste", TArt::Listenhaken, 1, Dienstplanfelder.Gruppenname),
      WAHR("Dienstplanliste", TArt::Listenhaken, 2, Dienstplanfelder.Kategorie),
      WAHR("Dienstplanliste", TArt::Listenhaken, 3, Dienstplanfelder.Ansprechpartner),
      WAHR("Dienstplanliste", TArt::Listenhaken, 4, Dienstplanfelder.Telefonnr),
      WAHR("Dienstplanliste", TArt::Listenhaken, 5, Dienstplanfelder.Handynr),
      WAHR("Dienstplanliste", TArt::Listenhaken, 6, Dienstplanfelder.Strasse),
      WAHR("Dienstplanliste", TArt::Listenhaken, 7, Dienstplanfelder.Ort),
      WAHR("Dienstplanliste", TArt::Listenhaken, 8, Dienstplanfelder.Sprache),
      WAHR("Dienstplanliste", TArt::Listenhaken, 9, Dienstplanfelder.Treffpunkt),
      WAHR("Dienstplanliste", TArt::Listenhaken, 10, Dienstplanfelder.Thema),
      WAHR("Dienstplanliste", TArt::Listenhaken, 11, Dienstplanfelder.teilnehmerzahl),
      WAHR("Dienstplanliste", TArt::Listenhaken, 12, Dienstplanfelder.Bemerkungen),
      WAHR("Dienstplanliste", TArt::Listenhaken, 13, Dienstplanfelder.gebuchterGuide),
      WAHR("Dienstplanliste", TArt::Listenhaken, 14, Dienstplanfelder.Gesplittet),
      WAHR("Dienstplanliste", TArt::Listenhaken, 15, Dienstplanfelder.altersstruktur),
      WAHR("Dienstplanliste", TArt::Listenhaken, 16, Dienstplanfelder.Honorar),
      // Angebots- / Führungsmaske
      HAKEN("Telefonvorgabecheckbox", Fuherung4930inTeleintragen),
      HAKEN("Bisuhrzeitcheckbox", FuehrungbisnuralsUhrzeitanzeigen),
      HAKEN("Guidedetailscheckbox", FuherungDetailszumgebuchtenGuideanzeigen),
      HAKEN("Teilnehmeraufsplittencheckbox", FuherungTeilnehmerinLeheraufsplitten),
      HAKEN("Volltextsuchecheckbox", FuehrungGruppennamenvolltextsuche),
      HAKEN("Bemerkungen2checkbox", FuherungzweitesBemekerkungenfeldanzeigen),
      HAKEN("Anreisecheckbox", FuehrungAnreiseanzeigen),
      HAKEN("Reserviertbischeckbox", FuehrungReserviertbisanzeigen),
      HAKEN("Abteilungcheckbox", FuehrungAbteilunganzeigen),
      HAKEN("Kategoriecheckbox", FuehrungKategorieanzeigen),
      HAKEN("Herkunftcheckbox", FuehrungHerkunftanzeigen),
      HAKEN("Ermaessigtcheckbox", FuehrungErmaessigtanzeigen),
      HAKEN("Altersstrukturcheckbox", FuehrungAngebotanzeigen),
      HAKEN("Typcheckbox", FuehrungTypanzeigen),
      HAKEN("Gruppenbeschreibungcheckbox", FuehrungGruppenbeschreibunganzeigen),
      HAKEN("Ansprechpartnercheckbox", FuehrungAnsprechpartneranzeigen),
      HAKEN("Zahlungsdatumcheckbox", FuehrungZahlungsdatumanzeigen),
      HAKEN("Bezirkcheckbox", FuehrungBezirkanzeigen),
      HAKEN("Treffpunktcheckbox", FuehrungTreffpunktanzeigen),
      HAKEN("Honorarmittelcheckbox", FuehrungHonorarmittelanzeigen),
      HAKEN("Preischeckbox", FuehrungPreisanzeigen),
      HAKEN("Honorarcheckbox", FuehrungHonoraranzeigen),
      HAKEN("Gruppenabteilungcheckbox", FuehrungGruppenabteilunganzeigen),
      HAKEN("Aufmerksamcheckbox", FuehrungGruppenAufmerksamanzeigen),
      // list tabs with one setting each
      HAKEN("Themenausblendencheckbox", ThemenOhneBuchungAusblenden),
      HAKEN("Angebotekalendercheckbox", AngeboteanstattthemenimKalenderanzeigen),
      TEXT("Altersstrukturedit", TArt::Text, FuehrungAltersstrukturFeldname),
      WAHR("Honorarthemacheckbox", TArt::HakenNicht, 0, honorarabhaengigvomguide),
      // Druckereinstellungen, Kalender
      TEXT("Druckerliste", TArt::Drucker, standarddrucker),
      WAHR("Kalendergruppe", TArt::Wahl, 0, KalenderThemenfarben),
      // Schnittstellen, Statistikeingabemodul
      TEXT("Exportpfadedit", TArt::Text, ExportNewSystemAblagePfad),
      TEXT("Dateinummeredit", TArt::Text, ExportNewSystemlaufendeDateinummer),
      TEXT("Faelligkeitedit", TArt::Text, ExportNewSystemFaelligkeitinTagen),
      TEXT("Kostentraegeredit", TArt::Text, ExportNewSystemKostentraeger),
      TEXT("Standortedit", TArt::Text, StatieingabeGrundlageStandort),
      // Datenschutz
      HAKEN("Datenschutzcheckbox", Datenschutzaktiv),
      ZAHL("Datenschutztageedit", TArt::Tage, "Tagen nach dem Angebotsende", DatenschutzTage),
      WAHR("Datenschutzliste", TArt::Listenhaken, 0, DatenschutzFeldName),
      WAHR("Datenschutzliste", TArt::Listenhaken, 1, DatenschutzFeldVorname),
      WAHR("Datenschutzliste", TArt::Listenhaken, 2, DatenschutzFeldAdresseprivat),
      WAHR("Datenschutzliste", TArt::Listenhaken, 3, DatenschutzFeldAdressedienstlich),
      WAHR("Datenschutzliste", TArt::Listenhaken, 4, DatenschutzFeldKommunikationprivat),
      WAHR("Datenschutzliste", TArt::Listenhaken, 5, DatenschutzFeldKommunikationdienstlich),
      WAHR("Datenschutzliste", TArt::Listenhaken, 6, DatenschutzFeldGruppenprofil),
      WAHR("Datenschutzliste", TArt::Listenhaken, 7, DatenschutzFeldAnsprechpartner),
      WAHR("Datenschutzliste", TArt::Listenhaken, 8, DatenschutzFeldBuchungsnummer),
      WAHR("Datenschutzliste", TArt::Listenhaken, 9, DatenschutzFeldZahlungsart),
      WAHR("Datenschutzliste", TArt::Listenhaken, 10, DatenschutzFeldPreis),
      WAHR("Datenschutzliste", TArt::Listenhaken, 11, DatenschutzFeldAltersstruktur),
      // Standardwerte für ein neues Angebot
      TEXT("Honorarmittelbox", TArt::Honorarmittel, DefaultAngebotewerte.Honorarmittel),
      TEXT("Zahlungsartbox", TArt::Kombitext, default_zahlungsart),
  };
  return liste;
}

#undef TEXT
#undef ZAHL
#undef HAKEN
#undef WAHR


// Trims, then parses. The target is written only on success, so a failed parse leaves the stored
// value as it was. Example: " 12 " gives 12 and true; "12a" or "" gives false, and zahl is
// untouched. Tage relies on this to keep its old value.
bool ganzzahlLesen(const QString &text, int &zahl) {
  bool ok = false;
  const int z = text.trimmed().toInt(&ok);
  if (ok)
    zahl = z;
  return ok;
}

// The first tab that holds the widget.
QWidget *reiterVon(QTabWidget *seiten, QWidget *w) {
  // Climbs from the widget through its parents until one of them is a page of seiten; indexOf is
  // -1 for everything else. A null widget, or one on no page, gives null. Before the pages are
  // added with addTab, nothing is found.
  for (QWidget *p = w; p; p = p->parentWidget())
    if (seiten->indexOf(p) >= 0)
      return p;
  return nullptr;
}

// --- Lookup list tabs --------------------------------------------------------------------------

using TSpalten = QList<TNachschlagespalte>;

// Column for a lookup list. By default it is a text column 160 wide, with the field name and title
// converted from UTF-8.
TNachschlagespalte sp(const char *feld, const char *titel = "", TNachschlagespalte::Art art = TNachschlagespalte::Text,
                      int breite = 160) {
  TNachschlagespalte c;
  c.feld = s(feld);
  c.titel = s(titel);
  c.art = art;
  c.breite = breite;
  return c;
}

// Plain text format keeps texts such as "<thema>" or "<#datumplusXX#>" visible as written, instead
// of being taken as markup.
QLabel *hinweis(const QString &text) {
  auto *l = new QLabel(text);
  l->setWordWrap(true);
  l->setTextFormat(Qt::PlainText);
  return l;
}

// One text per row, in the rows' order, used to fill combo boxes from table rows.
QStringList zeilentexte(const QList<TDatensatz> &zeilen, const QString &feld) {
  QStringList liste;
  for (const TDatensatz &z : zeilen)
    liste << z.alsText(feld);
  return liste;
}

// Progress of the migration: stays on top, cannot be closed.
class TMigrationsfortschritt : public QWidget {
public:
  // CustomizeWindowHint together with only WindowTitleHint leaves the title bar without its
  // buttons. Tool with WindowStaysOnTopHint keeps the window above the dialog while the migration
  // runs.
  explicit TMigrationsfortschritt(QWidget *eltern)
      : QWidget(eltern, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Migrationsfortschritt"));
    setWindowTitle(QStringLiteral("Datenmigration"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Bitte warten..."), this));
    balken = new QProgressBar(this);
    l->addWidget(balken);
    // Width fixed at 320; the height is what the label and bar need.
    resize(320, sizeHint().height());
  }
  // Range and value are both set by the progress callback in Migrationausfuehren on every call,
  // since the total is only known to the migration.
  QProgressBar *balken;
};

} // namespace

// --- Window ------------------------------------------------------------------------------------

TKonfigurationsform::TKonfigurationsform(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Konfigurationsform"));
  setWindowTitle(QStringLiteral("Konfiguration"));
  // Adds minimize and maximize buttons to the dialog's title bar.
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  Eingabetasteeinrichten(this, false);
  // A replaceable colour chooser for Themenfarbeaendern. The default dialog returns an invalid
  // colour when cancelled, and Themenfarbeaendern treats that as "no change".
  Farbwahl = [](const QColor &vorher, QWidget *eltern) { return QColorDialog::getColor(vorher, eltern, QStringLiteral("Farbe")); };
  // Must run before the loop below and before the loading calls, since those work on buttons and
  // controls that only exist once it has run.
  aufbauen();
  // Enter belongs to the lists and fields (it ends a cell); it never takes the window over.
  for (QPushButton *k : findChildren<QPushButton *>()) {
    k->setAutoDefault(false);
    k->setDefault(false);
  }
  // Lists and the guide grid are loaded first, then the settings are put into the controls.
  Listenladen();
  Einstellungenanzeigen();
  resize(1080, 760);
}

TKonfigurationsform::~TKonfigurationsform() = default;

// Also handed to every lookup list as its Schreibrecht, so the check happens again at each edit,
// not only once when the window opens.
bool TKonfigurationsform::schreibrecht() const { return Konfig.superuser || Konfig.benutzerkonfigschreiben; }

// Every action that changes data or the settings calls this first and stops when it returns false.
bool TKonfigurationsform::rechtPruefen() { return Schreibrechtpruefen(schreibrecht(), this); }

// Recursive search by object name that returns the first match, or null. For this reason every
// bound control needs a unique name.
QWidget *TKonfigurationsform::steuerelement(const QString &name) const { return findChild<QWidget *>(name); }

// Captions in display order, i.e. after the renaming and sorting in aufbauen. A caption with a
// literal ampersand appears as "&&".
QStringList TKonfigurationsform::Reiterliste() const {
  QStringList liste;
  for (int i = 0; i < Seiten->count(); ++i)
    liste << Seiten->tabText(i);
  return liste;
}

// Compares with the captions exactly as stored, so "Gruppen && Führungskategorien" has to be
// passed with the doubled ampersand. An unknown caption leaves the current tab and returns false.
bool TKonfigurationsform::Reiterzeigen(const QString &titel) {
  const int i = Reiterliste().indexOf(titel);
  if (i >= 0)
    Seiten->setCurrentIndex(i);
  return i >= 0;
}

void TKonfigurationsform::aufbauen() {
  Seiten = new QTabWidget(this);
  Seiten->setObjectName(QStringLiteral("Seiten"));
  Seiten->setUsesScrollButtons(true);
  Seiten->setDocumentMode(false);
  OKbutton = new QPushButton(QStringLiteral("&OK"), this);
  OKbutton->setObjectName(QStringLiteral("OKbutton"));
  Abbrechenbutton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  Abbrechenbutton->setObjectName(QStringLiteral("Abbrechenbutton"));
  auto *knoepfe = Knopfzeile({OKbutton, Abbrechenbutton});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Seiten, 1);
  layout->addLayout(knoepfe);
  // OK goes through OKbuttonClick rather than accept, so a refused value keeps the dialog open.
  connect(OKbutton, &QPushButton::clicked, this, [this] { OKbuttonClick(); });
  // Cancel only closes: Konfig is changed nowhere but in OKbuttonClick.
  connect(Abbrechenbutton, &QPushButton::clicked, this, &QDialog::reject);

  // Pages are collected with their captions and added to Seiten only at the end, after renaming
  // and sorting. The tab order therefore follows the captions, not the order in which the pages
  // are built here.
  QList<QPair<QString, QWidget *>> reiter;
  // Pages are children of the window from the start, so that their controls can be found by name.
  auto seite = [this, &reiter](const QString &titel) {
    auto *w = new QWidget(this);
    // The object name is the caption with every character outside A–Z, a–z and 0–9 removed.
    // Example: "Länder / Staaten" gives "Reiter_LnderStaaten".
    w->setObjectName(QStringLiteral("Reiter_") + QString(titel).remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]"))));
    reiter.append({titel, w});
    return w;
  };
  // A width of 0 or less leaves the edit without a maximum width.
  auto edit = [](const char *name, int breite = 0) {
    auto *e = new QLineEdit;
    e->setObjectName(s(name));
    if (breite > 0)
      e->setMaximumWidth(breite);
    return e;
  };
  auto haken = [](const char *name, const QString &text) {
    auto *c = new QCheckBox(text);
    c->setObjectName(s(name));
    return c;
  };
  // Every item starts unchecked; the Listenhaken bindings set the ticks later by row index.
  auto hakenliste = [](const char *name, const QStringList &eintraege) {
    auto *l = new QListWidget;
    l->setObjectName(s(name));
    for (const QString &e : eintraege) {
      auto *item = new QListWidgetItem(e, l);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      item->setCheckState(Qt::Unchecked);
    }
    return l;
  };
  // Groups built here have two items, which Wahl relies on: false is shown as item 1 - index.
  auto wahl = [](const char *name, const QString &titel, const QStringList &eintraege) {
    auto *g = new TRadioGroup(titel);
    g->setObjectName(s(name));
    g->setItems(eintraege);
    return g;
  };
  auto gruppe = [](const QString &titel) { return new QGroupBox(titel); };
  // May be null. Without a database no lookup list is created, and the pages keep only their notes
  // and extra controls.
  TDatenbank *db = Datenbank();

  // allgemeine Einstellungen: a scrolling page of sections.
  {
    QWidget *w = seite(QStringLiteral("allgemeine Einstellungen"));
    auto *inhalt = new QWidget;
    auto *spalten = new QHBoxLayout(inhalt);
    // The page scrolls rather than squeezing its sections.
    spalten->setSizeConstraint(QLayout::SetMinimumSize);
    auto *links = new QVBoxLayout;
    auto *rechts = new QVBoxLayout;
    spalten->addLayout(links, 1);
    spalten->addLayout(rechts, 1);
    // The page scrolls; the wheel moves it past its boxes.
    QScrollArea *bereich = Rollseite(inhalt);
    bereich->setObjectName(QStringLiteral("Allgemeinbereich"));
    auto *wl = new QVBoxLayout(w);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->addWidget(bereich);

    QGroupBox *schichten = gruppe(QStringLiteral("Schichten"));
    auto *sl = new QGridLayout(schichten);
    sl->addWidget(new QLabel(QStringLiteral("Schicht 1 von:")), 0, 0);
    sl->addWidget(edit("Schicht1vonedit", 70), 0, 1);
    sl->addWidget(new QLabel(QStringLiteral("bis:")), 0, 2);
    sl->addWidget(edit("Schicht1bisedit", 70), 0, 3);
    sl->addWidget(new QLabel(QStringLiteral("Schicht 2 von:")), 1, 0);
    sl->addWidget(edit("Schicht2vonedit", 70), 1, 1);
    sl->addWidget(new QLabel(QStringLiteral("bis:")), 1, 2);
    sl->addWidget(edit("Schicht2bisedit", 70), 1, 3);
    sl->setColumnStretch(4, 1);
    links->addWidget(schichten);

    QGroupBox *nummern = gruppe(QStringLiteral("Nummern"));
    auto *nl = new QVBoxLayout(nummern);
    QGroupBox *buchung = gruppe(QStringLiteral("Buchungsnummer"));
    auto *bl = new QGridLayout(buchung);
    // Right-to-left puts the check box after its caption.
    Buchungsnrautomatischcheckbox = haken("Buchungsnrautomatischcheckbox", QStringLiteral("Buchungsnr. automatisch vergeben:"));
    Buchungsnrautomatischcheckbox->setLayoutDirection(Qt::RightToLeft);
    Buchungsnredit = edit("Buchungsnredit", 100);
    Trennerbox = new QComboBox;
    Trennerbox->setObjectName(QStringLiteral("Trennerbox"));
    Trennerbox->setToolTip(QStringLiteral("Trennzeichen"));
    // The selected index is stored as buchungsnrtrenner. A stored value out of range falls back to
    // 3, "kein Trennzeichen".
    Trennerbox->addItems({QStringLiteral("/"), QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("kein Trennzeichen")});
    Jahrbox = new QComboBox;
    Jahrbox->setObjectName(QStringLiteral("Jahrbox"));
    Jahrbox->setToolTip(QStringLiteral("Jahr"));
    // The selected index is stored as buchungsnrjahr. A stored value out of range falls back to 2,
    // "kein Jahr anhängen".
    Jahrbox->addItems({QStringLiteral("aktuelles Jahr (vierstellig)"), QStringLiteral("aktuelles Jahr (zweistellig)"),
                       QStringLiteral("kein Jahr anhängen")});
    Beispiellabel = new QLabel;
    Beispiellabel->setObjectName(QStringLiteral("Beispiellabel"));
    bl->addWidget(Buchungsnrautomatischcheckbox, 0, 0, 1, 3, Qt::AlignLeft);
    bl->addWidget(new QLabel(QStringLiteral("nächste Buchungsnr.:")), 1, 0);
    bl->addWidget(Buchungsnredit, 1, 1);
    bl->addWidget(Trennerbox, 2, 0);
    bl->addWidget(Jahrbox, 2, 1, 1, 2);
    bl->addWidget(new QLabel(QStringLiteral("Beispiel:")), 3, 0);
    bl->addWidget(Beispiellabel, 3, 1, 1, 2);
    bl->setColumnStretch(2, 1);
    nl->addWidget(buchung);
    links->addWidget(nummern);

    QGroupBox *fuehrungen = gruppe(QStringLiteral("Führungen (Veranstaltungen)"));
    auto *fgl = new QVBoxLayout(fuehrungen);
    auto *fl = new QFormLayout;
    fgl->addLayout(fl);
    fl->addRow(QStringLiteral("Teilnehmerzahl pro Gruppe:"), edit("Teilnehmerzahledit", 60));
    auto *zeitraum = new QComboBox;
    zeitraum->setObjectName(QStringLiteral("Zeitraumbox"));
    // Bound as Position, so the position of an item is the stored value. Inserting or reordering
    // items changes the meaning of stored settings.
    zeitraum->addItems({QStringLiteral("Benutzerdefiniert"), QStringLiteral("aktuelles Jahr"), QStringLiteral("aktueller Monat"),
                        QStringLiteral("aktuelle Woche"), QStringLiteral("aktueller Tag"), QStringLiteral("Vorjahr"),
                        QStringLiteral("Vormonat"), QStringLiteral("Vorwoche"), QStringLiteral("Vortag")});
    fl->addRow(QStringLiteral("voreingestellter Zeitraum:"), zeitraum);
    fl->addRow(QStringLiteral("Themenverweildauer in hh:mm:ss"), edit("Themenzeitedit", 80));
    auto *oeffnung = new QHBoxLayout;
    oeffnung->addWidget(edit("Oeffnungvonedit", 40));
    oeffnung->addWidget(new QLabel(QStringLiteral("bis")));
    oeffnung->addWidget(edit("Oeffnungbisedit", 40));
    oeffnung->addWidget(new QLabel(QStringLiteral("Uhr")));
    oeffnung->addStretch();
    fl->addRow(QStringLiteral("Öffnungszeiten:"), oeffnung);
    fl->addRow(QStringLiteral("Reservierung in Tagen:"), edit("Reservierungedit", 60));
    fl->addRow(QStringLiteral("Standardanrede:"), edit("Standardanredeedit"));
    // Bound with index 1: the flag is true when "Führungsliste anzeigen" is chosen.
    fgl->addWidget(wahl("Bildungsmodulgruppe", QStringLiteral("Nach dem Öffnen des Bildungsmoduls im Hauptmenü"),
                        {QStringLiteral("Planung (Themen / Zeitansicht) anzeigen"), QStringLiteral("Führungsliste anzeigen")}));
    fgl->addWidget(haken("Treffpunktecheckbox", QStringLiteral("nicht verfügbare Treffpunkte automatisch ausblenden.")));
    links->addWidget(fuehrungen);

    QGroupBox *guides = gruppe(QStringLiteral("Guides"));
    auto *gl = new QGridLayout(guides);
    gl->addWidget(hinweis(QStringLiteral("Guide, der für eine Führung ohne gebuchten Guide steht:")), 0, 0, 1, 3);
    gl->addWidget(new QLabel(QStringLiteral("Nummer:")), 1, 0);
    // Bound as Guide: an empty field keeps the stored number, so this form cannot clear it.
    Guidenummeredit = edit("Guidenummeredit", 80);
    gl->addWidget(Guidenummeredit, 1, 1);
    Guidesetzenbutton = new QPushButton(QStringLiteral("<= setzen"));
    Guidesetzenbutton->setObjectName(QStringLiteral("Guidesetzenbutton"));
    gl->addWidget(Guidesetzenbutton, 1, 2, Qt::AlignLeft);
    // Columns are fixed. The grid's query also selects zaehler, which is not shown as a column but
    // is what Guidesetzen copies.
    Guidegrid = new TTMSDBFalkonGrid;
    Guidegrid->setObjectName(QStringLiteral("Guidegrid"));
    Guidegrid->automatischeSpalten = false;
    Guidegrid->spalteAnhaengen(QStringLiteral("name"), QStringLiteral("Name"), 120);
    Guidegrid->spalteAnhaengen(QStringLiteral("vorname"), QStringLiteral("Vorname"), 100);
    Guidegrid->spalteAnhaengen(QStringLiteral("strasse"), QStringLiteral("Straße"), 140);
    Guidegrid->setMinimumHeight(140);
    gl->addWidget(Guidegrid, 2, 0, 1, 3);
    connect(Guidesetzenbutton, &QPushButton::clicked, this, [this] { Guidesetzen(); });
    connect(Guidegrid, &QTableView::doubleClicked, this, [this] { Guidesetzen(); });
    links->addWidget(guides);
    links->addStretch();

    QGroupBox *word = gruppe(QStringLiteral("Worddokumentenvorlagen"));
    auto *wdl = new QVBoxLayout(word);
    // Item 0 means Textfelder is true. Changing the choice switches which hint is visible, via
    // Ersetzungshinweisanzeigen.
    wdl->addWidget(wahl("Datenersetzunggruppe", QStringLiteral("Datenersetzung durch"),
                        {QStringLiteral("Textfelder <Name>"), QStringLiteral("Textmarken")}));
    Textmarkenhinweis = hinweis(QStringLiteral("In jedem zu verwendendem Worddokument müssen folgende Textmarken definiert sein:\n"
                                               "Name, Ansprechpartner, Strasse, Ort, Anrede, Thema, Teilnehmer, Abteilung\n"
                                               "<zusätzlich für Führungen>\n"
                                               "Zeitraum, Teilnehmer, Gruppenname, Thema, Buchungsnr, Treffpunkt, Betrag, Führungsbeginn"));
    Textmarkenhinweis->setObjectName(QStringLiteral("Textmarkenhinweis"));
    Textfelderhinweis = hinweis(QStringLiteral("In jedem zu verwendendem Worddokument können zu ersetzende Felder durch spitze "
                                               "Klammern <> umgeben sein:\nz.B. <thema>"));
    Textfelderhinweis->setObjectName(QStringLiteral("Textfelderhinweis"));
    Felderlistebutton = new QPushButton(QStringLiteral("Felderliste"));
    Felderlistebutton->setObjectName(QStringLiteral("Felderlistebutton"));
    Felderlistebutton->setEnabled(bool(Felderlisteanzeigen));
    connect(Felderlistebutton, &QPushButton::clicked, this, [this] {
      if (Felderlisteanzeigen)
        Felderlisteanzeigen(this);
    });
    wdl->addWidget(Textmarkenhinweis);
    wdl->addWidget(Textfelderhinweis);
    wdl->addWidget(Felderlistebutton, 0, Qt::AlignLeft);
    QGroupBox *vorlagen = gruppe(QStringLiteral("Wordvorlagen"));
    auto *vl = new QGridLayout(vorlagen);
    Wordpfadcheckbox = haken("Wordpfadcheckbox", QStringLiteral("Wordvorlagen abspeichern im Pfad:"));
    vl->addWidget(Wordpfadcheckbox, 0, 0);
    vl->addWidget(edit("Wordpfadedit"), 0, 1);
    vl->addWidget(haken("Wordordnercheckbox", QStringLiteral("Wordvorlagen in einer Ordnerstruktur (Fuehrungsnummer als Ordnername) ablegen.")),
                  1, 0, 1, 2);
    vl->addWidget(new QLabel(QStringLiteral("zentraler Vorlagenpfad")), 2, 0);
    vl->addWidget(edit("Vorlagenpfadedit"), 2, 1);
    wdl->addWidget(vorlagen);
    rechts->addWidget(word);
    // Only reacts to changes. Einstellungenanzeigen sets the edit's enabled state directly,
    // because setChecked with an unchanged state emits nothing.
    connect(Wordpfadcheckbox, &QCheckBox::toggled, this, [this](bool an) { steuerelement(QStringLiteral("Wordpfadedit"))->setEnabled(an); });
    connect(static_cast<TRadioGroup *>(steuerelement(QStringLiteral("Datenersetzunggruppe"))), &TRadioGroup::itemIndexGeaendert, this,
            [this] { Ersetzungshinweisanzeigen(); });

    QGroupBox *excel = gruppe(QStringLiteral("Excelvorgaben"));
    auto *el = new QFormLayout(excel);
    el->addRow(QStringLiteral("Name:"), edit("Excelnameedit", 80));
    el->addRow(QStringLiteral("Ansprechpartner:"), edit("Excelansprechpartneredit", 80));
    el->addRow(QStringLiteral("Straße:"), edit("Excelstrasseedit", 80));
    el->addRow(QStringLiteral("PLZ + Ort:"), edit("Excelortedit", 80));
    el->addRow(QStringLiteral("Führungsdatum:"), edit("Exceldatumedit", 80));
    rechts->addWidget(excel);

    QGroupBox *system = gruppe(QStringLiteral("Systemeinstellungen"));
    auto *syl = new QVBoxLayout(system);
    // The row order here must match indices 0 to 8 of the "Systemliste" bindings.
    QListWidget *systemliste = hakenliste("Systemliste", {s("Outlook: HTML-Mails versenden (empfohlen)"),
                                                          s("Outlook: über MAPI ansprechen (sonst DDE)"), s("SingleLogin nutzen"),
                                                          s("Führungsplanung: Farbverlauf von Führungen anzeigen"),
                                                          s("qvPDF Mapi-Plugin: mapi.logon=1 setzen"),
                                                          s("qvPDF Mapi-Plugin: vor der Mailadresse SMTP: setzen"),
                                                          s("qvPDF Mapi-Plugin: Unicode verwenden"), s("Mails via \"shell\" versenden"),
                                                          s("Warnungen beim Löschen, Stornieren oder Ähnlichem anzeigen")});
    systemliste->setMinimumHeight(190);
    syl->addWidget(systemliste);
    rechts->addWidget(system);

    // The mail server of our compose window (section [SMTP] of config.ini).
    QGroupBox *smtp = gruppe(QStringLiteral("E-Mail-Versand (SMTP)"));
    // These controls are outside the binding table: they are filled from m_smtp and read by
    // SMTPEinstellungenausfenster.
    smtp->setObjectName(QStringLiteral("Smtpgruppe"));
    auto *ml = new QGridLayout(smtp);
    Smtpserveredit = edit("Smtpserveredit");
    Smtpserveredit->setPlaceholderText(QStringLiteral("z. B. mail.example.org"));
    Smtpportedit = edit("Smtpportedit", 70);
    Smtpverschluesselungbox = new QComboBox;
    Smtpverschluesselungbox->setObjectName(QStringLiteral("Smtpverschluesselungbox"));
    // The item index is cast straight to TSmtpeinstellungen::Verschluesselung, so the order of
    // these items must follow that enum.
    Smtpverschluesselungbox->addItems({QStringLiteral("keine"), QStringLiteral("STARTTLS"), QStringLiteral("SSL/TLS")});
    Smtpbenutzeredit = edit("Smtpbenutzeredit");
    Smtpkennwortedit = edit("Smtpkennwortedit");
    // Password echo mode hides the typed text but not the value: the field holds the stored
    // password itself.
    Smtpkennwortedit->setEchoMode(QLineEdit::Password);
    Smtpabsenderedit = edit("Smtpabsenderedit");
    Smtpabsenderedit->setPlaceholderText(QStringLiteral("leer: die E-Mail-Adresse des Benutzers"));
    Smtpabsendernameedit = edit("Smtpabsendernameedit");
    Smtpabsendernameedit->setPlaceholderText(QStringLiteral("leer: der Name des Benutzers"));
    Smtptestknopf = new QPushButton(QStringLiteral("Test"));
    Smtptestknopf->setObjectName(QStringLiteral("Smtptestknopf"));
    Smtptestknopf->setToolTip(QStringLiteral("Prüft, ob der Mailserver antwortet und die Anmeldung annimmt; es wird keine E-Mail gesendet."));
    Smtpergebnis = hinweis(QString());
    Smtpergebnis->setObjectName(QStringLiteral("Smtpergebnis"));
    ml->addWidget(new QLabel(QStringLiteral("Server:")), 0, 0);
    ml->addWidget(Smtpserveredit, 0, 1);
    ml->addWidget(new QLabel(QStringLiteral("Port:")), 0, 2);
    ml->addWidget(Smtpportedit, 0, 3);
    ml->addWidget(new QLabel(QStringLiteral("Verschlüsselung:")), 1, 0);
    ml->addWidget(Smtpverschluesselungbox, 1, 1);
    ml->addWidget(new QLabel(QStringLiteral("Benutzer:")), 2, 0);
    ml->addWidget(Smtpbenutzeredit, 2, 1, 1, 3);
    ml->addWidget(new QLabel(QStringLiteral("Kennwort:")), 3, 0);
    ml->addWidget(Smtpkennwortedit, 3, 1, 1, 3);
    ml->addWidget(new QLabel(QStringLiteral("Absender:")), 4, 0);
    ml->addWidget(Smtpabsenderedit, 4, 1, 1, 3);
    ml->addWidget(new QLabel(QStringLiteral("Absendername:")), 5, 0);
    ml->addWidget(Smtpabsendernameedit, 5, 1, 1, 3);
    ml->addWidget(Smtptestknopf, 6, 0);
    // The answer of the test has a line for what went wrong and one for what to check: it takes
    // the group's whole width, and room for three lines (the page does not grow with a label's
    // text once it is shown).
    Smtpergebnis->setMinimumHeight(Smtpergebnis->fontMetrics().lineSpacing() * 3);
    ml->addWidget(Smtpergebnis, 7, 0, 1, 4);
    ml->setColumnStretch(1, 1);
    rechts->addWidget(smtp);
    connect(Smtptestknopf, &QPushButton::clicked, this, [this] { SMTPtesten(); });
    // The usual port of the encryption, unless another port was typed.
    connect(Smtpverschluesselungbox, &QComboBox::currentIndexChanged, this, [this](int i) {
      // Only the usual ports are replaced. Example: empty or 587 with SSL/TLS (index 2) chosen
      // becomes 465; a typed 2525 stays. Einstellungenanzeigen blocks this signal so the stored
      // port is not overwritten.
      const QString port = Smtpportedit->text().trimmed();
      if (port.isEmpty() || port == QLatin1String("25") || port == QLatin1String("465") || port == QLatin1String("587"))
        Smtpportedit->setText(i == 2 ? QStringLiteral("465") : i == 1 ? QStringLiteral("587") : QStringLiteral("25"));
    });

    QGroupBox *druck = gruppe(QStringLiteral("Durckvorgaben in der Führungsplanung"));
    auto *dl = new QVBoxLayout(druck);
    auto *formulare = new QComboBox;
    formulare->setObjectName(QStringLiteral("Druckformularbox"));
    // Its entries are filled from the template folder each time Einstellungenanzeigen runs.
    dl->addWidget(formulare);
    rechts->addWidget(druck);
    rechts->addStretch();
  }

  // Dienstplanvorgaben
  {
    QWidget *w = seite(QStringLiteral("Dienstplanvorgaben"));
    auto *l = new QGridLayout(w);
    auto memo = [](const char *name) {
      auto *m = new QPlainTextEdit;
      m->setObjectName(s(name));
      return m;
    };
    l->addWidget(new QLabel(QStringLiteral("Text vor dem Dienstplan:")), 0, 0);
    l->addWidget(memo("Vortextmemo"), 1, 0);
    l->addWidget(new QLabel(QStringLiteral("Text nach dem Dienstplan:")), 2, 0);
    l->addWidget(memo("Nachtextmemo"), 3, 0);
    l->addWidget(hinweis(QStringLiteral("Variable: <#datumplusXX#>\nz.B. <#datumplus14#> setzt das heutige Datum plus 14 Tage ein.")), 4, 0);
    auto *schalter = new QGridLayout;
    schalter->addWidget(haken("Dienstplananredecheckbox", QStringLiteral("Anrede automatisch setzen:")), 0, 0);
    schalter->addWidget(haken("Grussformelcheckbox", QStringLiteral("Grußformel automatisch setzen:")), 1, 0);
    schalter->addWidget(haken("Formaleanredecheckbox", QStringLiteral("formale Anrede && Grußformel:")),
                        2, 0);
    Anredebeispiel = new QLabel;
    Anredebeispiel->setObjectName(QStringLiteral("Anredebeispiel"));
    Grussbeispiel = new QLabel;
    Grussbeispiel->setObjectName(QStringLiteral("Grussbeispiel"));
    schalter->addWidget(Anredebeispiel, 3, 0);
    schalter->addWidget(Grussbeispiel, 4, 0);
    schalter->addWidget(haken("Grussformelvortextcheckbox", QStringLiteral("Grußformel vor dem Text setzen:")), 5, 0);
    l->addLayout(schalter, 5, 0);
    l->addWidget(new QLabel(QStringLiteral("Nur folgende Felder\nin der Auftragsdisposition\n(Dienstplan) nutzen:")), 0, 1);
    // Seventeen rows matching indices 0 to 16 of the "Dienstplanliste" bindings. Row 15 gets a
    // caption that can be replaced (see Dienstplanfeldbenennen).
    QListWidget *felder = hakenliste("Dienstplanliste", {s("Datum und Uhrzeit"), s("Gruppenname"), s("Kategorie"), s("Ansprechpartner"),
                                                          s("Telefonnr."), s("Handynr."), s("Strasse"), s("Ort"), s("Sprache"),
                                                          s("Treffpunkt"), s("Thema und ggf. Subthema"), s("Teilnehmerzahl"), s("Bemerkungen"),
                                                          s("gebuchter Guide"), s("Informationen über gesplittete Führungen (Anzahl und Guides)"),
                                                          s("Altersstruktur"), s("Hornorar")});
    // Keeps the caption of row 15 as built, so Dienstplanfeldbenennen can restore it when the
    // field name is cleared.
    m_altersstrukturtext = felder->item(15)->text();
    l->addWidget(felder, 1, 1, 5, 1);
    l->setColumnStretch(0, 3);
    l->setColumnStretch(1, 2);
    auto *formal = static_cast<QCheckBox *>(steuerelement(QStringLiteral("Formaleanredecheckbox")));
    // Fills the two example labels. Einstellungenanzeigen emits this signal itself so the labels
    // also get a text when the box's state did not change.
    connect(formal, &QCheckBox::toggled, this, [this](bool an) {
      Anredebeispiel->setText(an ? QStringLiteral("(Bsp. Sehr geehrter Herr Müller,)") : QStringLiteral("(Bsp. Lieber Klaus,)"));
      Grussbeispiel->setText(an ? QStringLiteral("(Bsp. Mit freundlichen Grüßen Herr Meier)") : QStringLiteral("(Bsp. Viele Grüße Karla Meier)"));
    });
  }

  // Angebots- / Führungsmaske
  {
    QWidget *w = seite(QStringLiteral("Angebots- / Führungsmaske"));
    auto *l = new QVBoxLayout(w);
    l->addWidget(haken("Telefonvorgabecheckbox", QStringLiteral("+49 30 automatisch in die Telefonnummernfelder eintragen.")));
    l->addWidget(haken("Bisuhrzeitcheckbox", QStringLiteral("Das Feld \"Bis\" nur als Uhrzeit und nicht mit dem Datum zusammen anzeigen.")));
    l->addWidget(haken("Guidedetailscheckbox", QStringLiteral("Details zum gebuchten Guide anzeigen (wie Adresse, Sprachen, Bemerkunge, etc.)")));
    l->addWidget(haken("Teilnehmeraufsplittencheckbox", QStringLiteral("Teilnehmerzahl in Lehrer/Begleiter und Teilnahmer aufsplitten.")));
    l->addWidget(haken("Volltextsuchecheckbox", QStringLiteral("Volltextsuche beim Gruppennamen verwenden, mindest. 3 Zeichen (sonst Suche "
                                                               "nach von vorne, Anfangsbuchstaben)")));
    l->addWidget(haken("Bemerkungen2checkbox", QStringLiteral("Zweites (internes) Bemerkungen-Feld anzeigen.")));
    QGroupBox *felder = gruppe(QStringLiteral("Folgende Felder anzeigen:"));
    auto *fl = new QGridLayout(felder);
    const QList<QPair<const char *, const char *>> haekchen{
        {"Anreisecheckbox", "Anreise"},
        {"Reserviertbischeckbox", "Reserviert bis"},
        {"Abteilungcheckbox", "Abteilung"},
        {"Kategoriecheckbox", "Kategorie"},
        {"Herkunftcheckbox", "Herkunft"},
        {"Ermaessigtcheckbox", "ermäßigt"},
        {"Altersstrukturcheckbox", "Altersstruktur"},
        {"Typcheckbox", "Typ"},
        {"Gruppenbeschreibungcheckbox", "Name der Gruppe (Gruppenbeschreibung)"},
        {"Ansprechpartnercheckbox", "Ansprechpartner"},
        {"Zahlungsdatumcheckbox", "Zahlungsdatum"},
        {"Bezirkcheckbox", "Bezirk"},
        {"Treffpunktcheckbox", "Treffpunkt"},
        {"Honorarmittelcheckbox", "Honorarmittel"},
        {"Preischeckbox", "Preis"},
        {"Honorarcheckbox", "Honorar"},
        {"Gruppenabteilungcheckbox", "Abteilung (bei Institutionen)"},
        {"Aufmerksamcheckbox", "aufmerksam durch"},
    };
    // Eighteen boxes in two columns of nine, filled column by column: row i % 9, column i / 9.
    // Example: index 10, "Zahlungsdatum", goes to row 1 of column 1.
    for (int i = 0; i < haekchen.size(); ++i)
      fl->addWidget(haken(haekchen[i].first, s(haekchen[i].second)), i % 9, i / 9);
    l->addWidget(felder);
    l->addStretch();
  }

  // Druckereinstellungen
  {
    QWidget *w = seite(QStringLiteral("Druckereinstellungen"));
    auto *l = new QVBoxLayout(w);
    Standarddruckercheckbox = haken("Standarddruckercheckbox", QStringLiteral("Windows Standarddrucker verwenden:"));
    auto *label = new QLabel(QStringLiteral("Velmor-Drucker:"));
    label->setObjectName(QStringLiteral("Druckerlabel"));
    Druckerliste = new QListWidget;
    Druckerliste->setObjectName(QStringLiteral("Druckerliste"));
    // The printers are listed once, when the window is built. A stored printer that is not among
    // them gets no selection.
    Druckerliste->addItems(QPrinterInfo::availablePrinterNames());
    l->addWidget(Standarddruckercheckbox);
    l->addWidget(label);
    l->addWidget(Druckerliste, 1);
    // Only reacts to changes. The Drucker case in Einstellungenanzeigen sets the list and label
    // states directly.
    connect(Standarddruckercheckbox, &QCheckBox::toggled, this, [this, label](bool an) {
      label->setEnabled(!an);
      Druckerliste->setEnabled(!an);
    });
  }

  // Kalender
  {
    QWidget *w = seite(QStringLiteral("Kalender"));
    auto *l = new QVBoxLayout(w);
    l->addWidget(wahl("Kalendergruppe", QStringLiteral("Farbe der Kalendereinträge"),
                      {QStringLiteral("Farbe des Eintrags entreicht der Themen- bzw. Raumfarbe."), QStringLiteral("Standardfarben verwenden.")}));
    l->addStretch();
  }

  // Datenschutz
  {
    QWidget *w = seite(QStringLiteral("Datenschutz"));
    auto *l = new QVBoxLayout(w);
    auto *aktiv = haken("Datenschutzcheckbox", QStringLiteral("Datenschutz aktivieren:"));
    auto *tage = new QHBoxLayout;
    tage->addWidget(new QLabel(QStringLiteral("Folgende Felder nach")));
    QLineEdit *tageedit = edit("Datenschutztageedit", 60);
    tage->addWidget(tageedit);
    tage->addWidget(new QLabel(QStringLiteral("Tagen nach dem Angebotsende automatisch leeren.")));
    tage->addStretch();
    QListWidget *liste = hakenliste("Datenschutzliste", {s("Name / Organisation"), s("Vorname"), s("Adresse privat (Straße, PLZ, Ort)"),
                                                         s("Adresse dienstlich (Straße, PLZ, Ort)"),
                                                         s("Kommunikation privat (Telefon, Handy, Fax, Mail)"),
                                                         s("Kommunikation dienstlich (Telefon, Handy, Fax, Mail)"), s("Gruppenprofil"),
                                                         s("Ansprechpartner"), s("Buchungsnummer"), s("Zahlungsart"), s("Preis"),
                                                         s("Altersstruktur")});
    l->addWidget(aktiv);
    l->addLayout(tage);
    l->addWidget(liste, 1);
    // Einstellungenanzeigen sets the enabled state of these two controls from Konfig directly,
    // since setChecked on an unchanged box does not emit toggled.
    connect(aktiv, &QCheckBox::toggled, this, [tageedit, liste](bool an) {
      tageedit->setEnabled(an);
      liste->setEnabled(an);
    });
  }

  // Standardwerte für ein neues Angebot
  {
    QWidget *w = seite(QStringLiteral("Standardwerte für ein neues Angebot"));
    auto *l = new QFormLayout(w);
    // Filled with "leer" plus the honorarium rows each time the values are shown.
    auto *honorar = new QComboBox;
    honorar->setObjectName(QStringLiteral("Honorarmittelbox"));
    auto *zahlungsart = new QComboBox;
    zahlungsart->setObjectName(QStringLiteral("Zahlungsartbox"));
    // Editable, so the Kombitext binding stores whatever text is typed, whether or not it is in
    // the list.
    zahlungsart->setEditable(true);
    l->addRow(QStringLiteral("Honorarmittel:"), honorar);
    l->addRow(QStringLiteral("Zahlungsart:"), zahlungsart);
  }

  // Datenbankinformationen
  {
    QWidget *w = seite(QStringLiteral("Datenbankinformationen"));
    auto *l = new QFormLayout(w);
    auto feld = [](const char *name, const QString &text) {
      auto *e = new QLineEdit(text);
      e->setObjectName(s(name));
      e->setReadOnly(true);
      return e;
    };
    // Read-only text from Konfig, taken once when the window is built.
    l->addRow(QStringLiteral("Servernamne bzw. IP-Adresse:"), feld("Serverinfo", Konfig.SQLServer));
    l->addRow(QStringLiteral("Datenbanktyp:"), feld("Typinfo", Konfig.SQLProvider));
    l->addRow(QStringLiteral("Benutzername:"), feld("Benutzerinfo", Konfig.SQLUser));
    l->addRow(QStringLiteral("Datenbank bzw. Schemaname:"), feld("Datenbankinfo", Konfig.SQLDatabase));
    // The server version is only asked for while the database is connected; otherwise the field is
    // empty.
    l->addRow(QStringLiteral("Serverversion:"), feld("Versionsinfo", db && db->verbunden() ? Serverversionermitteln(db->Connection) : QString()));
  }

  // Datenmigration
  {
    QWidget *w = seite(QStringLiteral("Datenmigration"));
    auto *l = new QGridLayout(w);
    auto *warnung = hinweis(QStringLiteral("Die Datenmigration für eine Version sollte nur einmal ausgeführt werden, da sonst neu eingegebene "
                                           "Daten überschrieben werden können!"));
    warnung->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    l->addWidget(warnung, 0, 0, 1, 2);
    Migration61knopf = new QPushButton(QStringLiteral("Migration (Version 6.1.x)"));
    Migration61knopf->setObjectName(QStringLiteral("Migration61knopf"));
    Migration61knopf->setEnabled(false);
    Migration80knopf = new QPushButton(QStringLiteral("Migration auf 8.0"));
    Migration80knopf->setObjectName(QStringLiteral("Migration80knopf"));
    l->addWidget(Migration61knopf, 1, 0);
    l->addWidget(new QLabel(QStringLiteral("Sprachen in neuer Tabelle verwalten")), 1, 1);
    l->addWidget(Migration80knopf, 2, 0);
    l->addWidget(new QLabel(QStringLiteral("Spalten aktualisieren und Angebotsdaten bei leeren Inhalten belegen")), 2, 1);
    l->setColumnStretch(1, 1);
    l->setRowStretch(3, 1);
    // Runs the 8.0 migration after asking for confirmation.
    connect(Migration80knopf, &QPushButton::clicked, this, [this] { Migrationausfuehren(); });
  }

  // Lookup lists.
  auto liste = [this, db](const char *tabelle, TTabelle TDatenbank::*objekt, const TSpalten &spalten, QWidget *eltern) -> TNachschlageliste * {
    if (!db)
      return nullptr;
    auto *l = new TNachschlageliste(db->*objekt, spalten, eltern);
    l->Schreibrecht = [this] { return schreibrecht(); };
    Listen.insert(s(tabelle), l);
    return l;
  };
  // Builds a page with an optional note above its list and returns the page layout, so callers can
  // add controls below the list. The page exists even when no list could be created.
  auto listenseite = [&](const QString &titel, const char *tabelle, TTabelle TDatenbank::*objekt, const TSpalten &spalten,
                         const QString &notiz = {}) -> QVBoxLayout * {
    QWidget *w = seite(titel);
    auto *l = new QVBoxLayout(w);
    if (!notiz.isEmpty())
      l->addWidget(hinweis(notiz));
    if (TNachschlageliste *nl = liste(tabelle, objekt, spalten, w))
      l->addWidget(nl, 1);
    return l;
  };
  const auto Z = TNachschlagespalte::Zahl;
  const auto G = TNachschlagespalte::Ganzzahl;
  const auto W = TNachschlagespalte::Wahr;
  const auto D = TNachschlagespalte::Datum;

  listenseite(QStringLiteral("Anreisearten"), "anreisearten", &TDatenbank::anreisearten, {sp("anreisearten")});
  listenseite(QStringLiteral("Ansprechpartner im Haus"), "technikempfaenger", &TDatenbank::Technikempfaenger,
              {sp("mailsendenfuehrungraum", "Mail senden", W, 80), sp("name"), sp("abteilung"), sp("emailadresse", "", TNachschlagespalte::Text, 200),
               sp("telefonnr", "", TNachschlagespalte::Text, 110), sp("faxnr", "", TNachschlagespalte::Text, 110)},
              QStringLiteral("Personen mit \"Mail senden\" können aus der Raumbuchung und der Führungsmaske mit einem Klick per E-Mail "
                             "benachrichtigt werden."));
  listenseite(QStringLiteral("aufmerksam durch ..."), "aufmerksam", &TDatenbank::aufmerksam, {sp("aufmerksamdurch", "aufmerksam geworden durch", TNachschlagespalte::Text, 260)});
  listenseite(QStringLiteral("Abteilungen"), "anreise", &TDatenbank::anreise, {sp("anreise", "Abteilung")});
  listenseite(QStringLiteral("Länder / Staaten"), "laender", &TDatenbank::Laender, {sp("land")});
  listenseite(QStringLiteral("Sprachen"), "sprachen", &TDatenbank::Sprachen, {sp("sprache")});
  listenseite(QStringLiteral("Treffpunkte"), "treffpunkte", &TDatenbank::Treffpunkte, {sp("treffpunkt", "", TNachschlagespalte::Text, 300)});
  listenseite(QStringLiteral("technische Geräte"), "geraete", &TDatenbank::Geraete, {sp("geraet", "Gerät", TNachschlagespalte::Text, 300)});
  {
    listenseite(QStringLiteral("Gruppen && Führungskategorien"), "kategorien", &TDatenbank::Kategorien, {sp("kategorie", "", TNachschlagespalte::Text, 300)});
    if (TNachschlageliste *l = Listen.value(QStringLiteral("kategorien"))) {
      // The "alles löschen" button goes into the list's own button row, and its click empties the
      // whole table.
      l->EindeutigUnter = Kategorienebene;
      Kategorienloeschenknopf = l->knopfHinzufuegen(QStringLiteral("alles löschen"), QStringLiteral("alle Kategorien löschen"),
                                                    QStringLiteral("Kategorienloeschenknopf"));
      connect(Kategorienloeschenknopf, &QToolButton::clicked, this, [this] { Kategorienallesloeschen(); });
    }
  }
  {
    // A yes/no column shown as "X" or "--".
    TNachschlagespalte ausgeblendet = sp("ausgeblendet", "ausgebl.", W, 60);
    ausgeblendet.wahrtext = QStringLiteral("X");
    ausgeblendet.falschtext = QStringLiteral("--");
    QVBoxLayout *l = listenseite(QStringLiteral("Themen"), "themen", &TDatenbank::Themen,
                                 {sp("farbe", "", TNachschlagespalte::Farbe, 0), sp("thema", "", TNachschlagespalte::Text, 200),
                                  sp("fuehrungsplanungstitel", "Titel in der Führungsplanung", TNachschlagespalte::Text, 180),
                                  sp("preis", "", Z, 60), sp("preiserm", "Preis erm.", Z, 70), sp("mindestpreis", "Preisminimum", Z, 90),
                                  sp("laenge", "Länge", Z, 55), ausgeblendet, sp("nichtverfuegbarvon", "ausgebl. von", D, 85),
                                  sp("nichtverfuegbarbis", "ausgebl. bis", D, 85), sp("erlaeuterungen", "Erläuterungen", TNachschlagespalte::Text, 200)});
    l->addWidget(haken("Themenausblendencheckbox", QStringLiteral("Themen ohne Buchungen ausblenden")));
    if (TNachschlageliste *t = Listen.value(QStringLiteral("themen"))) {
      t->Ordnung = {QStringLiteral("thema")};
      // A positive value in "farbe" is a Windows colour value and tints the row. 0 or less gives
      // an invalid QColor, i.e. no tint.
      t->Zeilenfarbe = [](const TDatensatz &z) {
        const int farbe = z.alsInt(QStringLiteral("farbe"));
        return farbe > 0 ? Farben::ausWindows(farbe) : QColor();
      };
      Themenfarbeknopf = t->knopfHinzufuegen(QStringLiteral("Farbe"), QStringLiteral("Farbe des gewählten Themas ändern"),
                                             QStringLiteral("Themenfarbeknopf"));
      connect(Themenfarbeknopf, &QToolButton::clicked, this, [this] { Themenfarbeaendern(); });
    }
  }
  {
    QVBoxLayout *l = listenseite(QStringLiteral("Angebote"), "angebote", &TDatenbank::Angebote,
                                 {sp("vereinfachtemaske", "einf. Maske", W, 80), sp("maxGruppenproTag", "max. Gruppen", G, 90),
                                  sp("name", "", TNachschlagespalte::Text, 260)},
                                 QStringLiteral("Angebote können Guides und Führungen zugeordnet werden.\n"
                                                "Eine einfache Maske (\"einf. Maske\") zeigt nur wenige Felder mit optionalen Gruppendaten; "
                                                "\"max. Gruppen\" ist die größte Zahl der Buchungen pro Tag."));
    // Bound as Haken under AngeboteanstattthemenimKalenderanzeigen.
    l->addWidget(haken("Angebotekalendercheckbox",
                       QStringLiteral("Standardmäßig \"Angebote\" anstatt \"Themen\" in der Kalenderübersicht anzeigen.")));
  }
  {
    QVBoxLayout *l = listenseite(QStringLiteral("Gruppentypen (Schultypen)"), "gruppentypen", &TDatenbank::Gruppentypen,
                                 {sp("gruppentyp", "", TNachschlagespalte::Text, 260)});
    Gruppentypknopf = new QPushButton(QStringLiteral("gewählten Gruppentyp neu zuordnen"));
    Gruppentypknopf->setObjectName(QStringLiteral("Gruppentypknopf"));
    l->addWidget(Gruppentypknopf, 0, Qt::AlignLeft);
    connect(Gruppentypknopf, &QPushButton::clicked, this, [this] { Gruppentypneuzuordnen(); });
  }
  {
    QVBoxLayout *l = listenseite(QStringLiteral("Altersstruktur (Führungen)"), "fuehrungenaltersstruktur", &TDatenbank::FuehrungenAltersstruktur,
                                 {sp("name", "", TNachschlagespalte::Text, 260)});
    auto *zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Feldbezeichnung:")));
    // Bound to FuehrungAltersstrukturFeldname. Its text also becomes the caption of row 15 in the
    // Dienstplan field list when that tab is shown.
    zeile->addWidget(edit("Altersstrukturedit", 240));
    zeile->addStretch();
    l->addLayout(zeile);
  }
  listenseite(QStringLiteral("Zahlungsarten"), "zahlungsarten", &TDatenbank::Zahlungsarten, {sp("zahlungsart")});
  {
    TNachschlagespalte datei = sp("dateiname", "", TNachschlagespalte::Text, 300);
    // Marks the column as a file path cell.
    datei.dateiwahl = true;
    TNachschlagespalte kategorie = sp("kategorie");
    TNachschlagespalte thema = sp("thema", "", TNachschlagespalte::Text, 200);
    if (db) {
      // The lambdas capture the database pointer and query the choices each time they are called,
      // so new categories and topics show up without rebuilding the window.
      kategorie.auswahl = [db] { return Auswahlwerte(db->Connection, QStringLiteral("kategorien"), QStringLiteral("kategorie")); };
      thema.auswahl = [db] { return Auswahlwerte(db->Connection, QStringLiteral("themen"), QStringLiteral("thema")); };
    }
    QVBoxLayout *l = listenseite(QStringLiteral("externe Dateien"), "externedateien", &TDatenbank::externeDateien, {datei, kategorie, thema},
                                 QStringLiteral("Legen Sie fest, welche Dateien beim Klick auf das E-Mailsymbol automatisch an die E-Mail "
                                                "angehängt werden.\nSofern kein/e Kategorie/Thema angegeben wird, wird die Datei immer an "
                                                "die Mail angehängt."));
    Externedateienloeschenknopf = new QPushButton(QStringLiteral("alles Löschen"));
    Externedateienloeschenknopf->setObjectName(QStringLiteral("Externedateienloeschenknopf"));
    l->addWidget(Externedateienloeschenknopf, 0, Qt::AlignLeft);
    connect(Externedateienloeschenknopf, &QPushButton::clicked, this, [this] { Externedateienallesloeschen(); });
  }
  {
    QVBoxLayout *l = listenseite(QStringLiteral("E-Mailvorlagen"), "mailvorlagen", &TDatenbank::Mailvorlagen,
                                 {sp("name", "", TNachschlagespalte::Text, 180), sp("betreff", "", TNachschlagespalte::Text, 240),
                                  sp("text", "", TNachschlagespalte::Text, 400)});
    auto *zeile = new QHBoxLayout;
    Mailvorlagebearbeitenknopf = new QPushButton(QStringLiteral("Mailvorlage bearbeiten"));
    Mailvorlagebearbeitenknopf->setObjectName(QStringLiteral("Mailvorlagebearbeitenknopf"));
    Mailvorlageneuknopf = new QPushButton;
    Mailvorlageneuknopf->setObjectName(QStringLiteral("Mailvorlageneuknopf"));
    Mailvorlageneuknopf->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    Mailvorlageneuknopf->setToolTip(QStringLiteral("neue Mailvorlage"));
    zeile->addWidget(Mailvorlagebearbeitenknopf);
    zeile->addWidget(Mailvorlageneuknopf);
    zeile->addStretch();
    l->addLayout(zeile);
    connect(Mailvorlagebearbeitenknopf, &QPushButton::clicked, this, [this] { Mailvorlagebearbeiten(); });
    connect(Mailvorlageneuknopf, &QPushButton::clicked, this, [this] { Mailvorlageneu(); });
    // The mail templates list hides its own insert button and opens the editor on double click.
    // The edit button is enabled only while there are rows and an editor is set.
    if (TNachschlageliste *m = Listen.value(QStringLiteral("mailvorlagen"))) {
      // New templates come from the editor only.
      m->knopfZeigen(m->Einfuegenknopf, false);
      // A double click opens the template in the editor.
      m->Gitter->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
      connect(m->Gitter, &QTableView::doubleClicked, this, [this] { Mailvorlagebearbeiten(); });
      // Re-evaluated after every read and after rows are removed, so the button follows the row
      // count.
      connect(m, &TNachschlageliste::gelesen, this, [this, m] { Mailvorlagebearbeitenknopf->setEnabled(Mailvorlageneditor && m->zeilenanzahl() > 0); });
      connect(m->Modell, &QAbstractItemModel::rowsRemoved, this,
              [this, m] { Mailvorlagebearbeitenknopf->setEnabled(Mailvorlageneditor && m->zeilenanzahl() > 0); });
    }
    // Disabled until the list's first read reports rows.
    Mailvorlagebearbeitenknopf->setEnabled(false);
    Mailvorlageneuknopf->setEnabled(bool(Mailvorlageneditor));
  }
  listenseite(QStringLiteral("Herkunft / Standorte / Zweigstellen"), "herkunft", &TDatenbank::Herkunft,
              {sp("herkunft", "", TNachschlagespalte::Text, 180), sp("kostenstelle", "Kst.", TNachschlagespalte::Text, 70),
               sp("maxfuehrungenprotag", "max. Führungen pro Tag", G, 130), sp("maxteilnpromin", "max. Teiln. pro Min.", G, 120),
               sp("minutenfuermaxteiln", "Min. für max. Teiln.", G, 120), sp("rechnungsdatei", "", TNachschlagespalte::Text, 160),
               sp("rechnungsausfalldatei", "", TNachschlagespalte::Text, 160)},
              QStringLiteral("Diese Ortsangabe kann Mitarbeitern, Guides, Räumen und Führungen zugeordnet werden."));
  {
    QWidget *w = seite(QStringLiteral("Schnittstellen"));
    auto *l = new QVBoxLayout(w);
    QGroupBox *export_ = gruppe(QStringLiteral("Export Buchhaltung"));
    auto *el = new QFormLayout(export_);
    el->addRow(QStringLiteral("Ablagepfad der Exportdatei:"), edit("Exportpfadedit"));
    el->addRow(QStringLiteral("laufende Dateinummer:"), edit("Dateinummeredit", 100));
    el->addRow(QStringLiteral("Fälligkeit in Tagen:"), edit("Faelligkeitedit", 100));
    el->addRow(QStringLiteral("Kostenträger:"), edit("Kostentraegeredit", 160));
    l->addWidget(export_);
    TNachschlagespalte herkunft = sp("herkunft");
    TNachschlagespalte angebot = sp("angebot", "", TNachschlagespalte::Text, 200);
    // Cells of these columns only accept one of the offered choices.
    herkunft.nurAuswahl = angebot.nurAuswahl = true;
    if (db) {
      herkunft.auswahl = [db] { return Auswahlwerte(db->Connection, QStringLiteral("herkunft"), QStringLiteral("herkunft")); };
      angebot.auswahl = [db] { return Auswahlwerte(db->Connection, QStringLiteral("angebote"), QStringLiteral("name")); };
    }
    // Created with liste directly rather than listenseite, because this page also holds the export
    // group above it.
    if (TNachschlageliste *k = liste("kontonummern", &TDatenbank::Kontonummern, {sp("kontonummer"), herkunft, angebot}, w))
      l->addWidget(k, 1);
  }
  {
    QWidget *w = seite(QStringLiteral("Statistikeingabemodul"));
    auto *l = new QGridLayout(w);
    auto *zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Standort der Zählung (Grundlage):")));
    zeile->addWidget(edit("Standortedit", 200));
    zeile->addStretch();
    l->addLayout(zeile, 0, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Zählpunkte")), 1, 0);
    l->addWidget(new QLabel(QStringLiteral("Besucherkategorien")), 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Prozentsätze")), 1, 2);
    // Three lists side by side on one page, each registered under its own table name.
    if (TNachschlageliste *a = liste("besucherzaehlpunkte", &TDatenbank::Besucherzaehlpunkte, {sp("name", "", TNachschlagespalte::Text, 200)}, w))
      l->addWidget(a, 2, 0);
    if (TNachschlageliste *b = liste("besucherkategorien", &TDatenbank::Besucherkategorien, {sp("name", "", TNachschlagespalte::Text, 200)}, w))
      l->addWidget(b, 2, 1);
    if (TNachschlageliste *c = liste("besucherprozentsaetze", &TDatenbank::Besucherprozentsaetze,
                                     {sp("monat", "", G, 60), sp("jahr", "", G, 60), sp("prozentsatz", "", Z, 80)}, w))
      l->addWidget(c, 2, 2);
    l->addWidget(hinweis(QStringLiteral("Bitte tragen Sie den Monat und das Jahr als Zahl und den Prozentsatz ohne Prozentzeichen ein.")), 3, 0, 1, 3);
    l->setRowStretch(2, 1);
  }
  listenseite(QStringLiteral("Bundesländer"), "bundeslaender", &TDatenbank::bundeslaender, {sp("bundesland", "Bundesland", TNachschlagespalte::Text, 220)});
  listenseite(QStringLiteral("Anreden"), "anreden", &TDatenbank::anreden, {sp("anrede", "Anrede", TNachschlagespalte::Text, 220)});
  listenseite(QStringLiteral("Postleitzahlen"), "plz", &TDatenbank::PLZ,
              {sp("postleitzahl", "PLZ", TNachschlagespalte::Text, 70), sp("ortsname", "Ort", TNachschlagespalte::Text, 200),
               sp("bundesland", "Bundesland", TNachschlagespalte::Text, 180)});
  listenseite(QStringLiteral("Bezirke"), "bezirke", &TDatenbank::bezirke, {sp("stadt", "Stadt"), sp("bezirk", "Bezirk", TNachschlagespalte::Text, 200)});
  {
    QVBoxLayout *l = listenseite(QStringLiteral("Honorar / Honorarmittel"), "honorarmittel", &TDatenbank::honorarmittel,
                                 {sp("honorarmittel", "Honorarmittel", TNachschlagespalte::Text, 260)},
                                 QStringLiteral("Hornoramittel können jedem Angebot individuell zugeordnet werden."));
    l->addWidget(haken("Honorarthemacheckbox", QStringLiteral("Das Honorar des Guides ist abh. vom Thema (sonst vom Guide)")));
  }
  // Set after the pages exist, since Listen holds the lists only once listenseite has run.
  if (TNachschlageliste *h = Listen.value(QStringLiteral("honorarmittel")))
    h->Ordnung = {QStringLiteral("honorarmittel")};
  if (TNachschlageliste *b = Listen.value(QStringLiteral("bezirke")))
    b->Ordnung = {QStringLiteral("bezirk")};

  // Institution-specific captions, then the tabs in the order of their captions.
  if (Einrichtunglesen() == QLatin1String("Tannhorst")) {
    for (auto &r : reiter) {
      if (r.first == QStringLiteral("Länder / Staaten"))
        r.first = QStringLiteral("Altersgruppen");
      else if (r.first == QStringLiteral("Gruppen && Führungskategorien"))
        r.first = QStringLiteral("Klassenstufen");
    }
  }
  // Case-insensitive, stable sort. Example: "allgemeine Einstellungen" lands after "Abteilungen"
  // and before "Angebote". Umlauts compare by code unit, so they come after the plain letters.
  std::stable_sort(reiter.begin(), reiter.end(),
                   [](const auto &a, const auto &b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
  for (const auto &r : reiter)
    Seiten->addTab(r.second, r.first);
  connect(Seiten, &QTabWidget::currentChanged, this, [this] {
    // When the page holding the Dienstplan field list becomes current, row 15 takes the name typed
    // on the Altersstruktur page. A change there shows up the next time this tab is opened.
    if (Seiten->currentWidget() == reiterVon(Seiten, steuerelement(QStringLiteral("Dienstplanliste"))))
      Dienstplanfeldbenennen();
  });

  // Booking numbers: the preview follows the controls; Konfig changes only with "&OK".
  connect(Buchungsnrautomatischcheckbox, &QCheckBox::toggled, this, [this] { Buchungsnummeranzeigen(); });
  connect(Buchungsnredit, &QLineEdit::textChanged, this, [this] { Buchungsnummeranzeigen(); });
  connect(Trennerbox, &QComboBox::currentIndexChanged, this, [this] { Buchungsnummeranzeigen(); });
  connect(Jahrbox, &QComboBox::currentIndexChanged, this, [this] { Buchungsnummeranzeigen(); });
}

void TKonfigurationsform::Listenladen() {
  // Every registered list reads its table. Lists that were not created, because there was no
  // database, are not in Listen.
  for (TNachschlageliste *l : std::as_const(Listen))
    l->laden();
  // The first topic is selected when there is one, so the colour button acts on a row right away.
  if (TNachschlageliste *t = Listen.value(QStringLiteral("themen")))
    t->setAktuelleZeile(t->zeilenanzahl() > 0 ? 0 : -1);
  TDatenbank *db = Datenbank();
  // The query selects zaehler, which Guidesetzen copies into the guide number field.
  if (db && db->verbunden())
    Guidegrid->oeffnen(db->Connection, QStringLiteral("SELECT zaehler, name, vorname, strasse FROM guides ORDER BY name, vorname"));
}

void TKonfigurationsform::Einstellungenanzeigen() {
  // The folder text is joined with the subfolder directly, with no separator added between them.
  const QString vorlagen = Vorlagenverzeichnisermitteln({}, true);
  // Lists whose entries come from elsewhere.
  if (auto *formulare = qobject_cast<QComboBox *>(steuerelement(QStringLiteral("Druckformularbox")))) {
    // Cleared and refilled on every call, so the list follows the files now in the folder. The
    // default entry stays first.
    formulare->clear();
    formulare->addItem(kVorgegebenesFormular);
    const QDir ordner(vorlagen + QStringLiteral("Formulare/Fuehrungen"));
    // Only files matching "*.lay", sorted by name.
    formulare->addItems(ordner.entryList({QStringLiteral("*.lay")}, QDir::Files, QDir::Name));
  }
  TDatenbank *db = Datenbank();
  if (auto *honorar = qobject_cast<QComboBox *>(steuerelement(QStringLiteral("Honorarmittelbox")))) {
    honorar->clear();
    honorar->addItem(kLeer);
    if (db && db->verbunden())
      honorar->addItems(zeilentexte(db->honorarmittel.auswaehlen({}, {QStringLiteral("zaehler")}), QStringLiteral("honorarmittel")));
  }
  if (auto *zahlungsart = qobject_cast<QComboBox *>(steuerelement(QStringLiteral("Zahlungsartbox")))) {
    zahlungsart->clear();
    if (db && db->verbunden())
      zahlungsart->addItems(zeilentexte(db->Zahlungsarten.auswaehlen({}, {QStringLiteral("zaehler")}), QStringLiteral("zahlungsart")));
  }

  TKonfig kk = Konfig;  // the accessors hand out references: a copy keeps Konfig untouched
  // Shows every bound value. kk stays a copy, so accessors used only for reading never touch
  // Konfig.
  for (const TBindung &b : bindungen()) {
    QWidget *w = steuerelement(s(b.steuerelement));
    if (!w)
      continue;
    switch (b.art) {
    case TArt::Text:
    case TArt::Guide:
      static_cast<QLineEdit *>(w)->setText(b.text(kk));
      break;
    case TArt::Mehrzeilig:
      static_cast<QPlainTextEdit *>(w)->setPlainText(b.text(kk));
      break;
    case TArt::Ganzzahl:
    case TArt::Tage:
      static_cast<QLineEdit *>(w)->setText(QString::number(b.zahl(kk)));
      break;
    case TArt::Reservierung:
      // A negative stored value, e.g. -1, shows an empty field, and an empty field reads back as
      // -1.
      static_cast<QLineEdit *>(w)->setText(b.zahl(kk) < 0 ? QString() : QString::number(b.zahl(kk)));
      break;
    case TArt::Zeit:
      // A stored invalid time is shown as 01:30:00, the same value used when a typed time is
      // refused.
      static_cast<QLineEdit *>(w)->setText((b.zeit(kk).isValid() ? b.zeit(kk) : QTime(1, 30)).toString(QStringLiteral("hh:mm:ss")));
      break;
    case TArt::Haken:
      static_cast<QCheckBox *>(w)->setChecked(b.wahr(kk));
      break;
    case TArt::HakenNicht:
      static_cast<QCheckBox *>(w)->setChecked(!b.wahr(kk));
      break;
    case TArt::Wahl:
      // False selects the other item of the two. Example: Bildungsmodulgruppe with index 1 and
      // false selects item 0.
      static_cast<TRadioGroup *>(w)->setItemIndex(b.wahr(kk) ? b.index : 1 - b.index);
      break;
    case TArt::Position: {
      auto *box = static_cast<QComboBox *>(w);
      // A value outside the items clears the selection. Einstellungenlesen then keeps the stored
      // number.
      box->setCurrentIndex(b.zahl(kk) >= 0 && b.zahl(kk) < box->count() ? b.zahl(kk) : -1);
      break;
    }
    case TArt::Listenhaken:
      if (QListWidgetItem *item = static_cast<QListWidget *>(w)->item(b.index))
        item->setCheckState(b.wahr(kk) ? Qt::Checked : Qt::Unchecked);
      break;
    case TArt::Formular: {
      auto *box = static_cast<QComboBox *>(w);
      const QString wert = b.text(kk).isEmpty() ? kVorgegebenesFormular : b.text(kk);
      // A stored form that is no longer among the files gives index -1, i.e. no selection.
      box->setCurrentIndex(box->findText(wert, Qt::MatchFixedString | Qt::MatchCaseSensitive));
      break;
    }
    case TArt::Wordpfad:
      static_cast<QLineEdit *>(w)->setText(b.text(kk));
      // The tick follows whether a path is stored, and the edit's enabled state is set here too,
      // because toggled does not fire when the tick does not change.
      Wordpfadcheckbox->setChecked(!b.text(kk).isEmpty());
      w->setEnabled(!b.text(kk).isEmpty());
      break;
    case TArt::Drucker: {
      auto *liste = static_cast<QListWidget *>(w);
      // An empty value means the system default printer. A stored printer that is no longer
      // available leaves the list without a current item, and a later read keeps the stored name
      // unless the box gets ticked.
      Standarddruckercheckbox->setChecked(b.text(kk).isEmpty());
      const QList<QListWidgetItem *> treffer = liste->findItems(b.text(kk), Qt::MatchExactly);
      liste->setCurrentItem(b.text(kk).isEmpty() || treffer.isEmpty() ? nullptr : treffer.constFirst());
      liste->setEnabled(!Standarddruckercheckbox->isChecked());
      steuerelement(QStringLiteral("Druckerlabel"))->setEnabled(!Standarddruckercheckbox->isChecked());
      break;
    }
    case TArt::Honorarmittel: {
      auto *box = static_cast<QComboBox *>(w);
      const QString wert = b.text(kk).isEmpty() ? kLeer : b.text(kk);
      // A stored value not among the rows is added as an extra entry, so it can be shown and is
      // read back unchanged.
      if (box->findText(wert, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        box->addItem(wert);
      box->setCurrentIndex(box->findText(wert, Qt::MatchFixedString | Qt::MatchCaseSensitive));
      break;
    }
    case TArt::Kombitext:
      // On the editable box this sets the edit text even when no item has that text.
      static_cast<QComboBox *>(w)->setCurrentText(b.text(kk));
      break;
    }
  }
  // Enabling that follows the values.
  const bool datenschutz = Konfig.Datenschutzaktiv;
  steuerelement(QStringLiteral("Datenschutztageedit"))->setEnabled(datenschutz);
  steuerelement(QStringLiteral("Datenschutzliste"))->setEnabled(datenschutz);
  auto *formal = static_cast<QCheckBox *>(steuerelement(QStringLiteral("Formaleanredecheckbox")));
  // Emitted by hand so the example labels get their text even when setChecked changed nothing.
  emit formal->toggled(formal->isChecked());
  Ersetzungshinweisanzeigen();

  // Kept as the base for reading the SMTP fields and for deciding on OK whether anything changed.
  m_smtp = SMTPEinstellungengespeichert();
  {
    // Blocks the port rule, which would otherwise replace a stored usual port on the index change
    // below.
    const QSignalBlocker sperre(Smtpverschluesselungbox);
    Smtpserveredit->setText(m_smtp.server);
    Smtpportedit->setText(QString::number(m_smtp.port));
    Smtpverschluesselungbox->setCurrentIndex(int(m_smtp.verschluesselung));
    Smtpbenutzeredit->setText(m_smtp.benutzer);
    Smtpkennwortedit->setText(m_smtp.kennwort);
    Smtpabsenderedit->setText(m_smtp.absender);
    Smtpabsendernameedit->setText(m_smtp.absendername);
  }

  // All four signals are blocked so the example is built once, at the end, not after each control
  // is set. The blockers release when the function returns.
  const QSignalBlocker a(Buchungsnrautomatischcheckbox), b(Buchungsnredit), c(Trennerbox), d(Jahrbox);
  Buchungsnrautomatischcheckbox->setChecked(Konfig.buchungsnrautomatisch);
  Buchungsnredit->setText(QString::number(Konfig.buchungsnr));
  // Out-of-range stored indices fall back to the last item of each box.
  Trennerbox->setCurrentIndex(Konfig.buchungsnrtrenner >= 0 && Konfig.buchungsnrtrenner < Trennerbox->count() ? Konfig.buchungsnrtrenner : 3);
  Jahrbox->setCurrentIndex(Konfig.buchungsnrjahr >= 0 && Konfig.buchungsnrjahr < Jahrbox->count() ? Konfig.buchungsnrjahr : 2);
  Buchungsnummeranzeigen();
}

// Writes into ziel and stops at the first refused value, returning false with that control and a
// message. ziel may then be partly written, so callers pass a copy.
bool TKonfigurationsform::Einstellungenlesen(TKonfig &ziel, QWidget **fehlerhaft, QString *meldung) const {
  // The one way this function fails. It always sets both outputs when their pointers are given.
  auto ablehnen = [&](QWidget *w, const QString &text) {
    if (fehlerhaft)
      *fehlerhaft = w;
    if (meldung)
      *meldung = text;
    return false;
  };
  for (const TBindung &b : bindungen()) {
    QWidget *w = steuerelement(s(b.steuerelement));
    if (!w)
      continue;
    switch (b.art) {
    case TArt::Text:
      b.text(ziel) = static_cast<QLineEdit *>(w)->text();
      break;
    case TArt::Guide: {
      // Trimmed. An empty field keeps the stored guide.
      const QString text = static_cast<QLineEdit *>(w)->text().trimmed();
      if (!text.isEmpty())
        b.text(ziel) = text;
      break;
    }
    case TArt::Mehrzeilig:
      b.text(ziel) = static_cast<QPlainTextEdit *>(w)->toPlainText();
      break;
    case TArt::Ganzzahl:
      // Refused with the binding's label. The field itself is left unchanged by the failed parse.
      if (!ganzzahlLesen(static_cast<QLineEdit *>(w)->text(), b.zahl(ziel)))
        return ablehnen(w, QStringLiteral("Bitte geben Sie bei \"%1\" eine ganze Zahl ein.").arg(s(b.bezeichnung)));
      break;
    case TArt::Reservierung:
      // Example: "abc" or an empty field stores -1.
      if (!ganzzahlLesen(static_cast<QLineEdit *>(w)->text(), b.zahl(ziel)))
        b.zahl(ziel) = -1;
      break;
    case TArt::Tage:
      // The result is ignored: text that is not a number keeps the stored days.
      ganzzahlLesen(static_cast<QLineEdit *>(w)->text(), b.zahl(ziel));
      break;
    case TArt::Zeit: {
      // A time that Konfigzeitlesen cannot read becomes 01:30:00.
      const QTime t = Konfigzeitlesen(static_cast<QLineEdit *>(w)->text());
      b.zeit(ziel) = t.isValid() ? t : QTime(1, 30);
      break;
    }
    case TArt::Haken:
      b.wahr(ziel) = static_cast<QCheckBox *>(w)->isChecked();
      break;
    case TArt::HakenNicht:
      b.wahr(ziel) = !static_cast<QCheckBox *>(w)->isChecked();
      break;
    case TArt::Wahl:
      // True only when the chosen item is exactly index. With nothing chosen, ItemIndex presumably
      // differs from index, giving false.
      b.wahr(ziel) = static_cast<TRadioGroup *>(w)->ItemIndex() == b.index;
      break;
    case TArt::Position:
      // With no selection, the stored position stays.
      if (static_cast<QComboBox *>(w)->currentIndex() >= 0)
        b.zahl(ziel) = static_cast<QComboBox *>(w)->currentIndex();
      break;
    case TArt::Listenhaken:
      if (QListWidgetItem *item = static_cast<QListWidget *>(w)->item(b.index))
        b.wahr(ziel) = item->checkState() == Qt::Checked;
      break;
    case TArt::Formular:
      // Without a selection (the stored form is gone) the stored value stays.
      if (static_cast<QComboBox *>(w)->currentIndex() >= 0)
        b.text(ziel) = static_cast<QComboBox *>(w)->currentText();
      break;
    case TArt::Wordpfad:
      // Unticked means an empty path, even when the edit still holds text.
      b.text(ziel) = Wordpfadcheckbox->isChecked() ? static_cast<QLineEdit *>(w)->text() : QString();
      break;
    case TArt::Drucker:
      // Ticked clears the printer. Unticked with no current item keeps the stored one.
      if (Standarddruckercheckbox->isChecked())
        b.text(ziel).clear();
      else if (QListWidgetItem *item = static_cast<QListWidget *>(w)->currentItem())
        b.text(ziel) = item->text();
      break;
    case TArt::Honorarmittel: {
      auto *box = static_cast<QComboBox *>(w);
      if (box->currentIndex() >= 0)
        b.text(ziel) = box->currentText() == kLeer ? QString() : box->currentText();
      break;
    }
    case TArt::Kombitext:
      b.text(ziel) = static_cast<QComboBox *>(w)->currentText();
      break;
    }
  }
  // The booking values. A counter that is no number would restart the numbers at 0.
  ziel.buchungsnrautomatisch = Buchungsnrautomatischcheckbox->isChecked();
  int zaehler = 0;
  // Example: "abc" or "-5" with automatic numbering on is refused. With it off, the counter from
  // ziel is kept and nothing is refused.
  if (ganzzahlLesen(Buchungsnredit->text(), zaehler) && zaehler >= 0)
    ziel.buchungsnr = zaehler;
  else if (ziel.buchungsnrautomatisch)
    return ablehnen(Buchungsnredit, QStringLiteral("Bitte geben Sie bei \"nächste Buchungsnr.:\" eine ganze Zahl ein."));
  // The box indices are stored as they are. They are always in range, since the boxes were given a
  // valid index when shown.
  ziel.buchungsnrtrenner = Trennerbox->currentIndex();
  ziel.buchungsnrjahr = Jahrbox->currentIndex();
  return true;
}

// Order matters: check the right, flush open cell editors, read everything into a copy, check
// SMTP, and only then replace Konfig, save, and reload from the file.
bool TKonfigurationsform::OKbuttonClick() {
  if (!rechtPruefen())
    return false;
  // An open cell editor writes its value when it loses the focus.
  if (QWidget *fokus = QApplication::focusWidget())
    fokus->clearFocus();
  // Giving OKbutton the focus makes an open cell editor lose it and commit its value before
  // anything is read.
  OKbutton->setFocus();
  // Starts from Konfig, so fields not bound to a control keep their values.
  TKonfig neu = Konfig;
  QWidget *fehlerhaft = nullptr;
  QString meldung;
  TSmtpeinstellungen smtp;
  // The SMTP fields are checked only when the settings themselves passed. Either refusal sets
  // fehlerhaft, so it is not null in the branch below.
  if (!Einstellungenlesen(neu, &fehlerhaft, &meldung) || !SMTPEinstellungenausfenster(smtp, &fehlerhaft, &meldung)) {
    // The refused value is shown: its tab, the message, the field with its text selected.
    if (QWidget *reiter = reiterVon(Seiten, fehlerhaft))
      Seiten->setCurrentWidget(reiter);
    Meldungen::hinweis(meldung, this);
    fehlerhaft->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(fehlerhaft))
      e->selectAll();
    return false;
  }
  // The old record is kept for the booking counter in case saving fails.
  const TKonfig alt = Konfig;
  Konfig = neu;
  bool gespeichert = Konfigurationspeichern();
  // SMTP settings are written only when one of the compared fields differs from what was loaded.
  if (gespeichert && !smtpGleich(smtp, m_smtp)) {
    gespeichert = SMTPEinstellungenspeichern(smtp, &m_smtp);
    if (gespeichert)
      m_smtp = smtp;
  }
  // The record holds exactly what the file holds.
  Konfigurationladen();
  // On failure the booking settings are read again and the counter is set back to its value from
  // before the dialog, and the window stays open.
  if (!gespeichert) {
    Buchungsnummereinstellungenlesen();
    Konfig.buchungsnr = alt.buchungsnr;
    return false;
  }
  // The dialog closes only after both saves succeeded.
  accept();
  return true;
}

bool TKonfigurationsform::SMTPEinstellungenausfenster(TSmtpeinstellungen &ziel, QWidget **fehlerhaft, QString *meldung) const {
  auto ablehnen = [&](QWidget *w, const QString &text) {
    if (fehlerhaft)
      *fehlerhaft = w;
    if (meldung)
      *meldung = text;
    return false;
  };
  // Starts from the loaded settings, so members without a control in the window, such as
  // zeitlimitSekunden, keep their values.
  ziel = m_smtp;
  ziel.server = Smtpserveredit->text().trimmed();
  // An index of -1 is clamped to 0, i.e. no encryption.
  ziel.verschluesselung = TSmtpeinstellungen::Verschluesselung(qBound(0, Smtpverschluesselungbox->currentIndex(), 2));
  int port = 0;
  // Example: "0", "70000" or "abc" is refused; "587" is taken.
  if (!ganzzahlLesen(Smtpportedit->text(), port) || port <= 0 || port > 65535)
    return ablehnen(Smtpportedit, QStringLiteral("Bitte geben Sie bei \"Port:\" eine Zahl von 1 bis 65535 ein."));
  ziel.port = port;
  ziel.benutzer = Smtpbenutzeredit->text().trimmed();
  // The password is taken untrimmed, spaces included.
  ziel.kennwort = Smtpkennwortedit->text();
  ziel.absender = Smtpabsenderedit->text().trimmed();
  ziel.absendername = Smtpabsendernameedit->text().trimmed();
  // An empty server passes here; only the test refuses it. A non-empty name must pass the mail
  // module's check.
  if (!ziel.server.isEmpty() && !Mailversand::servernamePruefen(ziel.server))
    return ablehnen(Smtpserveredit, QStringLiteral("\"%1\" ist kein gültiger Name eines Mailservers.").arg(ziel.server));
  if (!ziel.absender.isEmpty() && !Mailversand::adressePruefen(ziel.absender))
    return ablehnen(Smtpabsenderedit, QStringLiteral("\"%1\" ist keine gültige E-Mail-Adresse.").arg(ziel.absender));
  return true;
}

// Compares the seven fields shown in the window. A difference only in another member does not
// count as a change.
bool TKonfigurationsform::smtpGleich(const TSmtpeinstellungen &a, const TSmtpeinstellungen &b) {
  return a.server == b.server && a.port == b.port && a.verschluesselung == b.verschluesselung && a.benutzer == b.benutzer &&
         a.kennwort == b.kennwort && a.absender == b.absender && a.absendername == b.absendername;
}

// Reports in the label below the button, not in a message box, both for refused input and for the
// server's answer.
bool TKonfigurationsform::SMTPtesten() {
  TSmtpeinstellungen e;
  QWidget *fehlerhaft = nullptr;
  QString meldung;
  if (!SMTPEinstellungenausfenster(e, &fehlerhaft, &meldung)) {
    Smtpergebnis->setText(meldung);
    fehlerhaft->setFocus();
    return false;
  }
  if (e.server.isEmpty()) {
    Smtpergebnis->setText(QStringLiteral("Bitte tragen Sie den Mailserver ein."));
    Smtpserveredit->setFocus();
    return false;
  }
  Smtpergebnis->setText(QStringLiteral("Der Mailserver wird gefragt …"));
  // The wait is capped: a stored limit of 60 seconds becomes 20, while 10 stays 10.
  e.zeitlimitSekunden = qMin(e.zeitlimitSekunden, 20);
  bool ok = false;
  // The server may take its time: the window keeps painting meanwhile, and what is clicked
  // meanwhile is dropped, not done afterwards.
  Smtptestknopf->setEnabled(false);
  Imhintergrundabwarten([&](const std::atomic<bool> &abbruch) { ok = Mailversand::smtpPruefen(e, &meldung, &abbruch); },
                        QStringLiteral("Der Mailserver wird gefragt …"));
  Smtptestknopf->setEnabled(true);
  // The texts break their lines with "\r", which a label shows as a blank.
  Smtpergebnis->setText(QString(meldung).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  return ok;
}

// Empty while automatic numbering is off. A counter that is not a number is shown as 0. The year
// part comes from today's date.
QString TKonfigurationsform::Buchungsnummerbeispiel() const {
  if (!Buchungsnrautomatischcheckbox->isChecked())
    return {};
  int zaehler = 0;
  ganzzahlLesen(Buchungsnredit->text(), zaehler);
  return Buchungsnummerformatieren(zaehler, Trennerbox->currentIndex(), Jahrbox->currentIndex(), Uhr::heute());
}

void TKonfigurationsform::Buchungsnummeranzeigen() {
  const bool an = Buchungsnrautomatischcheckbox->isChecked();
  // Counter, separator and year can only be edited while automatic numbering is ticked.
  for (QWidget *w : {static_cast<QWidget *>(Buchungsnredit), static_cast<QWidget *>(Trennerbox), static_cast<QWidget *>(Jahrbox)})
    w->setEnabled(an);
  Beispiellabel->setText(Buchungsnummerbeispiel());
}

void TKonfigurationsform::Ersetzungshinweisanzeigen() {
  // Item 0 of the group is "Textfelder <Name>".
  const bool textfelder = static_cast<TRadioGroup *>(steuerelement(QStringLiteral("Datenersetzunggruppe")))->ItemIndex() == 0;
  Textfelderhinweis->setVisible(textfelder);
  Felderlistebutton->setVisible(textfelder);
  Textmarkenhinweis->setVisible(!textfelder);
}

// Row 15 is the age structure row. An empty field name restores the caption it was built with.
void TKonfigurationsform::Dienstplanfeldbenennen() {
  auto *liste = static_cast<QListWidget *>(steuerelement(QStringLiteral("Dienstplanliste")));
  const QString feld = static_cast<QLineEdit *>(steuerelement(QStringLiteral("Altersstrukturedit")))->text();
  if (QListWidgetItem *item = liste->item(15))
    item->setText(feld.isEmpty() ? m_altersstrukturtext : feld);
}

// Without a selected guide nothing changes. Otherwise the guide's zaehler becomes the number.
void TKonfigurationsform::Guidesetzen() {
  const int zeile = Guidegrid->aktuelleZeile();
  if (zeile >= 0)
    Guidenummeredit->setText(Guidegrid->wert(zeile, QStringLiteral("zaehler")).toString());
}

// --- List actions --------------------------------------------------------------------------------

bool TKonfigurationsform::listenRecht(const char *tabelle) { return Listen.contains(s(tabelle)) && rechtPruefen(); }

// Works on the selected topic only. A topic without a colour starts the chooser at white. A
// cancelled chooser changes nothing, and the choice is stored as a Windows colour value.
void TKonfigurationsform::Themenfarbeaendern() {
  TNachschlageliste *t = Listen.value(QStringLiteral("themen"));
  if (!t || t->aktuelleZeile() < 0 || !rechtPruefen())
    return;
  const int zeile = t->aktuelleZeile();
  const int alt = t->wert(zeile, QStringLiteral("farbe")).toInt();
  const QColor farbe = Farbwahl(alt > 0 ? Farben::ausWindows(alt) : QColor(Qt::white), this);
  if (farbe.isValid())
    t->wertSetzen(zeile, QStringLiteral("farbe"), Farben::zuWindows(farbe));
}

namespace {
void listeLeeren(TNachschlageliste *liste, QWidget *eltern) {
  // Two confirmations. Declining either one ends without deleting anything.
  if (!Meldungen::frage(QStringLiteral("Sollten wirklich alle Datensätze gelöscht werden?"), eltern) ||
      !Meldungen::frage(QStringLiteral("Sind Sie sich wirklich sicher?\rDieser Vorgang kann NICHT rückgängig gemacht werden!"), eltern))
    return;
  // Every row as the list shows it; one added or changed at another workstation meanwhile stays.
  QList<TGezeigteZeile> zeilen;
  // Each row is identified by its key, its row-state value and, when the list has a unique column,
  // that column's text.
  const QString feld = Zeilenstandfeld(liste->tabelle().name());
  for (int z = 0; z < liste->zeilenanzahl(); ++z)
    zeilen << TGezeigteZeile{liste->wert(z, liste->tabelle().schluessel()).toInt(), liste->wert(z, feld),
                             liste->Eindeutig.isEmpty() ? QString() : liste->wert(z, liste->Eindeutig).toString()};
  TSanduhr sanduhr;
  // The busy cursor covers only the delete. The list is read again before the result is reported
  // against the number of rows shown.
  const TLoeschergebnis e = Nachschlagezeilenloeschen(liste->tabelle(), zeilen);
  sanduhr.ende();
  liste->laden();
  Loeschergebnismelden(e, {QStringLiteral("Eintrag"), QStringLiteral("Einträge")}, int(zeilen.size()), eltern);
}
} // namespace

void TKonfigurationsform::Kategorienallesloeschen() {
  if (listenRecht("kategorien"))
    listeLeeren(Listen.value(QStringLiteral("kategorien")), this);
}

void TKonfigurationsform::Externedateienallesloeschen() {
  if (listenRecht("externedateien"))
    listeLeeren(Listen.value(QStringLiteral("externedateien")), this);
}

// Needs a selected group type, a database and the right. The dialog's new name is applied to the
// groups by ::Gruppentypneuzuordnen, which returns the number of groups changed or a negative
// value on error.
void TKonfigurationsform::Gruppentypneuzuordnen() {
  TNachschlageliste *t = Listen.value(QStringLiteral("gruppentypen"));
  TDatenbank *db = Datenbank();
  if (!t || !db || t->aktuelleZeile() < 0 || !rechtPruefen())
    return;
  const int zeile = t->aktuelleZeile();
  const QString alt = t->wert(zeile, QStringLiteral("gruppentyp")).toString();
  QString neu;
  {
    // Scoped so the dialog is closed and destroyed before the groups are changed. The new name is
    // copied out first.
    TTypenzuordnen dialog(alt, this);
    Fensterausfuehren(dialog);
    if (dialog.abbruch)
      return;
    neu = dialog.Neuedit->text();
  }
  // The groups table is opened on demand, since the reassignment works on it.
  if (!db->Gruppen.offen())
    db->Gruppen.oeffnen();
  QString fehler;
  TSanduhr sanduhr;
  const int n = ::Gruppentypneuzuordnen(t->tabelle(), db->Gruppen, t->wert(zeile, QStringLiteral("zaehler")), alt, neu, &fehler);
  sanduhr.ende();
  // Read again before either message, so the list shows the state after the change, even when it
  // failed.
  t->laden();
  if (n < 0) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + fehler, this);
    return;
  }
  Meldungen::hinweis(Gruppentypmeldung(alt, n, neu), this);
}

// Reads the template fresh by its key. A template deleted meanwhile gives an error and a reload.
// Otherwise the editor is filled and its result saved, and the list reloads and reselects the
// template. Returns true only when a save succeeded.
bool TKonfigurationsform::Mailvorlageoeffnen(int zaehler) {
  TDatenbank *db = Datenbank();
  TNachschlageliste *m = Listen.value(QStringLiteral("mailvorlagen"));
  if (!db || !m || !Mailvorlageneditor)
    return false;
  const std::optional<TDatensatz> alt = db->Mailvorlagen.finden(zaehler);
  if (!alt) {
    Meldungen::fehler(TTabelle::meldungGeloescht(), this);
    m->laden();
    return false;
  }
  const QList<TDatensatz> herkuenfte = db->Herkunft.auswaehlen({}, {QStringLiteral("zaehler")});
  TMailvorlagenbearbeitung v;
  v.zaehler = zaehler;
  v.name = alt->alsText(QStringLiteral("name"));
  v.betreff = alt->alsText(QStringLiteral("betreff"));
  v.text = alt->alsText(QStringLiteral("text"));
  v.fuergruppen = alt->alsBool(QStringLiteral("fuergruppen"));
  v.fuerguides = alt->alsBool(QStringLiteral("fuerguides"));
  v.herkuenfte = zeilentexte(herkuenfte, QStringLiteral("herkunft"));
  // A stored origin key of 0 or less means no origin, and v.herkunft stays empty. Otherwise the
  // name of the row with that key is used.
  for (const TDatensatz &h : herkuenfte)
    if (h.alsInt(QStringLiteral("zaehler")) == alt->alsSchluessel(QStringLiteral("herkunft")) && alt->alsSchluessel(QStringLiteral("herkunft")) > 0)
      v.herkunft = h.alsText(QStringLiteral("herkunft"));
  bool ok = false;
  // A save that fails while the server is gone opens the editor again with what was typed.
  do {
    // Given up, or ended because another workstation deleted the template: the list reads again.
    if (!Mailvorlageneditor(this, v))
      break;
    // Starts from the row as read, so columns the editor does not handle keep their values.
    TDatensatz neu = *alt;
    neu.setzen(QStringLiteral("name"), v.name);
    neu.setzen(QStringLiteral("betreff"), v.betreff);
    neu.setzen(QStringLiteral("text"), v.text);
    neu.setzen(QStringLiteral("fuergruppen"), v.fuergruppen ? 1 : 0);
    neu.setzen(QStringLiteral("fuerguides"), v.fuerguides ? 1 : 0);
    // An origin that is no longer there keeps the stored key.
    for (const TDatensatz &h : herkuenfte)
      if (!v.herkunft.isEmpty() && h.alsText(QStringLiteral("herkunft")).compare(v.herkunft, Qt::CaseInsensitive) == 0) {
        neu.setzen(QStringLiteral("herkunft"), h.wert(QStringLiteral("zaehler")));
        break;
      }
    ok = db->Mailvorlagen.aendern(neu, &*alt);
    if (!ok)
      Meldungen::fehler(db->Mailvorlagen.meldung(), this);
  } while (!ok && db->Mailvorlagen.eingabenBehalten());
  // Reads the list again and reselects the template by key. A template that is gone gives -1 and
  // no selection.
  m->laden();
  const int z = m->zeileMitSchluessel(zaehler);
  if (z >= 0)
    m->setAktuelleZeile(z);
  return ok;
}

// Opens the editor for the selected template's key. Nothing happens without a selection, an editor
// or the right.
void TKonfigurationsform::Mailvorlagebearbeiten() {
  TNachschlageliste *m = Listen.value(QStringLiteral("mailvorlagen"));
  if (!m || m->aktuelleZeile() < 0 || !Mailvorlageneditor || !rechtPruefen())
    return;
  Mailvorlageoeffnen(m->wert(m->aktuelleZeile(), QStringLiteral("zaehler")).toInt());
}

void TKonfigurationsform::Mailvorlageneu() {
  TDatenbank *db = Datenbank();
  TNachschlageliste *m = Listen.value(QStringLiteral("mailvorlagen"));
  if (!db || !m || !Mailvorlageneditor || !rechtPruefen())
    return;
  // The editor links offers to the template at once, so the row has to exist first; a
  // cancelled new template is removed again.
  TDatensatz neu = db->Mailvorlagen.neuerDatensatz();
  // An invalid key means the insert failed: an error is shown and nothing is opened.
  const QVariant schluessel = db->Mailvorlagen.einfuegen(neu);
  if (!schluessel.isValid()) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + db->Mailvorlagen.letzterFehler(), this);
    return;
  }
  // The template opens only after its row exists. False covers both a cancel and a save that
  // failed, and in both cases the new row is deleted again by its key and the list is reloaded.
  if (!Mailvorlageoeffnen(schluessel.toInt())) {
    Nachschlagezeilenloeschen(db->Mailvorlagen, {TGezeigteZeile{schluessel.toInt(), {}, {}}}, true);
    m->laden();
  }
}

// Asks for confirmation, runs the migration with a progress window, then reloads the countries and
// salutations lists whether or not it succeeded. It reports only a failure and returns the result.
bool TKonfigurationsform::Migrationausfuehren() {
  TDatenbank *db = Datenbank();
  if (!db || !rechtPruefen())
    return false;
  if (!Meldungen::frage(QStringLiteral("Die Datenmigration auf 8.0 ändert Adressen, Führungen, Länder und Anreden.\r"
                                       "Soll die Migration jetzt ausgeführt werden?"),
                        this))
    return false;
  TMigrationsergebnis ergebnis;
  {
    // Scoped so the progress window is gone before any message is shown.
    TMigrationsfortschritt fenster(this);
    // Centred on the dialog's screen. Without a screen it goes to (0, 0).
    fenster.move(screen() ? screen()->availableGeometry().center() - fenster.rect().center() : QPoint());
    fenster.show();
    TSanduhr sanduhr;
    ergebnis = Datenmigrationausfuehren(db->Connection, [&fenster](int schritt, int anzahl) {
      fenster.balken->setMaximum(anzahl);
      fenster.balken->setValue(schritt);
      // Lets the window repaint during the migration while leaving out clicks and keys.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
  }
  for (const char *t : {"laender", "anreden"})
    if (TNachschlageliste *l = Listen.value(s(t)))
      l->laden();
  // Success shows no message; a failure shows the migration's error text.
  if (!ergebnis.ok) {
    Meldungen::fehler(QStringLiteral("Die Datenmigration ist fehlgeschlagen; es wurde nichts geändert.\r") + ergebnis.fehler, this);
    return false;
  }
  return true;
}

// Opens the dialog as a local window and returns once it is closed.
void Konfigurationanzeigen(QWidget *eltern) {
  TKonfigurationsform fenster(eltern);
  Fensterausfuehren(fenster);
}
