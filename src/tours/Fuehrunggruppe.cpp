/*
 * Builds and runs the group panel of the tour form: the address of the group linked to the tour
 * (an institution or a person), its contact persons, and the name field through which a group is
 * found, picked, created or renamed. The constructor lays out the widgets and binds them to the
 * form's group record through the form's field binder. A second binder ties the contact mail field
 * to the record Ansprechpartner. Shared state lives in the form f: the tour record with gruppennr
 * and ansprechpartnernr, the group record, and the form's save, read and time-check routines.
 * Gruppeanzeigen moves the address fields between an institution's business columns and a person's
 * private columns, so it must run again after each change of the group or of its institution flag;
 * while gruppenmaskegeoeffnet is set it does nothing.
 */
#include "Fuehrunggruppe.h"

#include "Fuehrung.h"
#include "Formularbau.h"
#include "Fuehrungsfelder.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenwahl.h"
#include "addresses/Postleitzahlen.h"
#include "components/Searchedit.h"
#include "core/Adresssuche.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Eigenezeile.h"
#include "platform/Meldungen.h"
#include "platform/Knopfzeile.h"
#include "platform/Ribbon.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Fensterlauf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Columns of the address panel for an institution and for a person.
struct TPanelspalte {
  // Column used when the group is an institution; person is the column for a person.
  // Gruppeanzeigen pairs entry i of its table with field i of its widget array.
  const char *institution;
  const char *person;
};

} // namespace

// The form is the QObject parent of this part, and every widget is created on the form's group
// page. Order matters: widgets first, then the grid, then the bindings, then the enabled states,
// and last verbinden, which connects to widgets that must all exist by then.
TFuehrungGruppe::TFuehrungGruppe(TFuehrungen &form) : QObject(&form), f(form) {
  QWidget *s = f.Gruppenseite;
  // Makes a caption on the group page and gives it an object name through benannt, which hands the
  // widget back so it can be assigned at once.
  auto label = [s](const QString &text, const QString &name) { return benannt(new QLabel(text, s), name); };
  auto knopf = [s](const QString &hinweis, const QString &name, QStyle::StandardPixmap symbol) {
    return Symbolknopf(s, name, hinweis, symbol, true);
  };

  Namecaption = label(QStringLiteral("Institution:"), QStringLiteral("Namecaption"));
  Namefeld = benannt(new TSearchEdit(f.verbindung(), s), QStringLiteral("Namefeld"));
  Namefeld->Table = QStringLiteral("gruppen2");
  Namefeld->TableField = QStringLiteral("name");
  Namefeld->Volltext = Konfig.FuehrungGruppennamenvolltextsuche;
  Gruppenbutton2 = knopf(QStringLiteral("Gruppenliste"), QStringLiteral("Gruppenbutton2"), QStyle::SP_DirIcon);
  SpeedButton3 = knopf(QStringLiteral("Gruppe in der Führung löschen"), QStringLiteral("SpeedButton3"), QStyle::SP_DialogCloseButton);
  SpeedButton16 = knopf(QStringLiteral("Gruppendetails"), QStringLiteral("SpeedButton16"), QStyle::SP_FileDialogDetailedView);
  // Each entry names a caption member, the caption's text and object name, and an edit member with
  // its object name, so a single call creates several caption and field pairs.
  Felderanlegen(s, {{&Zweitcaption, "Abteilung:", "Zweitcaption", &Zweitedit, "Zweitedit"},
                    {&Anredecaption, "Anrede:", "Anredecaption", &Anredeedit, "Anredeedit"},
                    {&Strassecaption, "Straße:", "Strassecaption", &Strasseedit, "Strasseedit"},
                    {&PLZcaption, "PLZ:", "PLZcaption", &DBEdit3, "DBEdit3"}});
  Ortcaption = label(QStringLiteral("Ort:"), QStringLiteral("Ortcaption"));
  Ortbox = benannt(new QComboBox(s), QStringLiteral("Ortbox"));
  // The town box is editable with NoInsert, so a town typed by hand stays as the box's text but is
  // never added to its list of choices.
  Ortbox->setEditable(true);
  Ortbox->setInsertPolicy(QComboBox::NoInsert);
  Felderanlegen(s, {{&Bundeslandcaption, "Bundesland:", "Bundeslandcaption", &Bundeslandedit, "Bundeslandedit"},
                    {&Staatcaption, "Land:", "Staatcaption", &DBEdit4, "DBEdit4"},
                    {&Telefoncaption, "Tel. dienstlich:", "Telefoncaption", &Telefonedit, "Telefonedit"},
                    {&Handycaption, "Handy:", "Handycaption", &Handyedit, "Handyedit"},
                    {&Faxcaption, "Fax, dienstl.:", "Faxcaption", &Faxedit, "Faxedit"},
                    {&Emailcaption, "e-Mail, dienstlich:", "Emailcaption", &Emailedit, "Emailedit"}});
  Ansprechpartneremailedit = benannt(new QLineEdit(s), QStringLiteral("Ansprechpartneremailedit"));
  Gruppenmailbutton = knopf(QStringLiteral("eine E-Mail schreiben"), QStringLiteral("Gruppenmailbutton"), QStyle::SP_MessageBoxInformation);
  Typcaption = label(QStringLiteral("Typ:"), QStringLiteral("Typcaption"));
  Typbox = benannt(new TLookupbox(s), QStringLiteral("Typbox"));
  SpeedButton14 = Leerenknopf(s, QStringLiteral("SpeedButton14"), QStringLiteral("Typ-Feld leeren"));
  Aufmerksamcaption = label(QStringLiteral("aufmerksam:"), QStringLiteral("Aufmerksamcaption"));
  Aufmerksambox = benannt(new TLookupbox(s), QStringLiteral("Aufmerksambox"));
  SpeedButton15 = Leerenknopf(s, QStringLiteral("SpeedButton15"), QStringLiteral("Aufmerksam-Feld leeren"));
  // RightToLeft puts the tick to the right of its text, so the text reads like the other captions
  // that end in a colon.
  DBCheckBox5 = benannt(new QCheckBox(QStringLiteral("Ist Institution:"), s), QStringLiteral("DBCheckBox5"));
  DBCheckBox5->setLayoutDirection(Qt::RightToLeft);
  Datennichtbox = benannt(new QCheckBox(QStringLiteral("Daten nicht weiterverarbeiten:"), s), QStringLiteral("Datennichtbox"));
  Datennichtbox->setLayoutDirection(Qt::RightToLeft);
  Ansprechpartnercaption = label(QStringLiteral("Ansprechpartner:"), QStringLiteral("Ansprechpartnercaption"));
  ComboBox1 = benannt(new QComboBox(s), QStringLiteral("ComboBox1"));
  SpeedButton8 = knopf(QStringLiteral("Ansprechpartnerdaten ändern"), QStringLiteral("SpeedButton8"), QStyle::SP_FileDialogDetailedView);
  SpeedButton9 = knopf(QStringLiteral("neuen Ansprechpartner anlegen"), QStringLiteral("SpeedButton9"), QStyle::SP_FileDialogNewFolder);
  SpeedButton7 = knopf(QStringLiteral("Ansprechpartner in der Führung löschen"), QStringLiteral("SpeedButton7"), QStyle::SP_DialogCloseButton);
  Ansprechpartnermailbutton = knopf(QStringLiteral("eine E-Mail an den Ansprechpartner schreiben"), QStringLiteral("Ansprechpartnermailbutton"),
                                    QStyle::SP_MessageBoxInformation);
  Bemerkungencaption = label(QStringLiteral("Bemerkungen im Gruppendatensatz:"), QStringLiteral("Bemerkungencaption"));
  Bemerkungenmemo = benannt(new QPlainTextEdit(s), QStringLiteral("Gruppenbemerkungenmemo"));
  Bemerkungenmemo->setMinimumHeight(34);
  Institutionbild = label(QString(), QStringLiteral("Institutionbild"));
  Institutionbild->setPixmap(ribbonSymbol(QStyle::SP_DirHomeIcon).pixmap(32, 32));
  Personbild = label(QString(), QStringLiteral("Personbild"));
  Personbild->setPixmap(ribbonSymbol(QStyle::SP_DesktopIcon).pixmap(32, 32));

  {
    // Grid columns: 0 and 2 hold captions, 1 and 3 hold fields, and 4 holds the picture; only
    // columns 1 and 3 stretch. The rows advance with r, so inserting a row only needs another
    // increment.
    auto *g = new QGridLayout(s);
    g->setContentsMargins(6, 6, 6, 6);
    g->setVerticalSpacing(3);
    // A caption at column c and its field right of it, over breite columns.
    auto paar = [g](int r, int c, QLabel *caption, QWidget *feld, int breite = 1) {
      g->addWidget(caption, r, c);
      g->addWidget(feld, r, c + 1, 1, breite);
    };
    int r = 0;
    g->addWidget(Namecaption, r, 0);
    g->addLayout(Feldzeile({Namefeld, Gruppenbutton2, SpeedButton3, SpeedButton16}), r, 1, 1, 3);
    // Both pictures share the same cell, spanning two rows; Gruppeanzeigen shows at most one of
    // them.
    g->addWidget(Institutionbild, r, 4, 2, 1);
    g->addWidget(Personbild, r, 4, 2, 1);
    ++r;
    paar(r, 0, Zweitcaption, Zweitedit); paar(r, 2, Anredecaption, Anredeedit);
    paar(++r, 0, Strassecaption, Strasseedit, 3);
    // The town box spans columns 3 and 4, so it reaches the full width under the picture column.
    paar(++r, 0, PLZcaption, DBEdit3); paar(r, 2, Ortcaption, Ortbox, 2);
    paar(++r, 0, Bundeslandcaption, Bundeslandedit); paar(r, 2, Staatcaption, DBEdit4, 2);
    paar(++r, 0, Telefoncaption, Telefonedit); paar(r, 2, Handycaption, Handyedit, 2);
    paar(++r, 0, Faxcaption, Faxedit);
    g->addWidget(Typcaption, r, 2);
    g->addLayout(Feldzeile({Typbox, SpeedButton14}), r, 3, 1, 2);
    ++r;
    g->addWidget(Emailcaption, r, 0);
    g->addLayout(Feldzeile({Emailedit, Ansprechpartneremailedit, Gruppenmailbutton}), r, 1, 1, 4);
    ++r;
    g->addWidget(Ansprechpartnercaption, r, 0);
    g->addLayout(Feldzeile({ComboBox1, SpeedButton8, SpeedButton9, SpeedButton7, Ansprechpartnermailbutton}), r, 1, 1, 4);
    ++r;
    g->addWidget(Aufmerksamcaption, r, 0);
    g->addLayout(Feldzeile({Aufmerksambox, SpeedButton15}), r, 1);
    ++r;
    // The two ticks side by side over the whole width: under the narrow right columns their
    // captions widened the page.
    auto *haken = new QHBoxLayout;
    haken->addWidget(DBCheckBox5);
    haken->addStretch(1);
    haken->addWidget(Datennichtbox);
    g->addLayout(haken, r, 0, 1, 5);
    ++r;
    g->addWidget(Bemerkungencaption, r, 0, 1, 5);
    ++r;
    g->addWidget(Bemerkungenmemo, r, 0, 1, 5);
    // The memo row takes all the spare height, and every row above it keeps its natural size.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
  }

  // The contact mail field has its own binder, built over the member Ansprechpartner and the
  // contact table. Ansprechpartnerlistefuellen and Ansprechpartnerspeichern refresh it after that
  // record changes.
  m_ansprechpartnerfelder = new TFeldbinder(Ansprechpartner, QStringLiteral("GruppenAnsprechpartnerTable"), this);
  m_ansprechpartnerfelder->binden(Ansprechpartneremailedit, QStringLiteral("email"), TFeldart::Text);
  // These bindings use the institution's business columns. For a person, Gruppeanzeigen rebinds
  // eight address fields, Zweitedit and Emailedit to the private columns.
  TFeldbinder *b = f.Gruppenfelder;
  b->binden(Zweitedit, QStringLiteral("abteilung"), TFeldart::Text);
  b->binden(Anredeedit, QStringLiteral("anrede"), TFeldart::Text);
  b->binden(Strasseedit, QStringLiteral("strassedienst"), TFeldart::Text);
  b->binden(DBEdit3, QStringLiteral("plzdienst"), TFeldart::Text);
  b->binden(Ortbox, QStringLiteral("ortdienst"), TFeldart::Combo);
  b->binden(Bundeslandedit, QStringLiteral("landdienst"), TFeldart::Text);
  b->binden(DBEdit4, QStringLiteral("staatdienst"), TFeldart::Text);
  b->binden(Telefonedit, QStringLiteral("teldienst"), TFeldart::Text);
  b->binden(Emailedit, QStringLiteral("email1dienst"), TFeldart::Text);
  b->binden(Handyedit, QStringLiteral("handydienst"), TFeldart::Text);
  b->binden(Faxedit, QStringLiteral("faxdienst"), TFeldart::Text);
  b->binden(Typbox, QStringLiteral("typ"), TFeldart::Lookup, QStringLiteral("gruppentyp"));
  b->binden(Aufmerksambox, QStringLiteral("aufmerksamdurch"), TFeldart::Lookup, QStringLiteral("aufmerksamdurch"));
  b->binden(DBCheckBox5, QStringLiteral("institution"), TFeldart::JaNein);
  b->binden(Datennichtbox, QStringLiteral("datennichtweiterverarbeit"), TFeldart::JaNein);
  b->binden(Bemerkungenmemo, QStringLiteral("bemerkungen"), TFeldart::Memo);
  Typbox->fuellen(f.verbindung(), QStringLiteral("gruppentypen"), QStringLiteral("gruppentyp"));
  Aufmerksambox->fuellen(f.verbindung(), QStringLiteral("aufmerksam"), QStringLiteral("aufmerksamdurch"));

  // The mail buttons are enabled by the form's documents part; the address editor when it is there.
  Gruppenbutton2->setEnabled(Konfig.benutzerguidezaehler <= 0);
  const bool editor = Adresseditorverfuegbar();
  const bool guide = Konfig.benutzerguidezaehler > 0;
  SpeedButton16->setEnabled(editor);
  SpeedButton8->setEnabled(editor && !guide);
  SpeedButton9->setEnabled(editor && !guide);
  SpeedButton7->setEnabled(!guide);
  verbinden();
}

void TFuehrungGruppe::verbinden() {
  // Remembers the name as it stood on entering the field; Namefeldverlassen compares against it to
  // see whether anything was typed.
  connect(Namefeld, &TSearchEdit::betreten, this, [this] { Gruppennamebisher = Namefeld->text(); });
  connect(Namefeld, &TSearchEdit::verlassen, this, &TFuehrungGruppe::Namefeldverlassen);
  // Return or Enter confirms the name just as leaving the field does. A successful run leaves
  // Gruppennamebisher equal to the text, so a later leave of the field returns early.
  connect(Namefeld, &TSearchEdit::tasteGedrueckt, this, [this](int taste, Qt::KeyboardModifiers) {
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter)
      Namefeldverlassen();
  });
  connect(ComboBox1, &QComboBox::activated, this, &TFuehrungGruppe::Ansprechpartnergewaehlt);
  connect(SpeedButton3, &QToolButton::clicked, this, &TFuehrungGruppe::Gruppeloesen);
  connect(SpeedButton7, &QToolButton::clicked, this, &TFuehrungGruppe::Ansprechpartnerloesen);
  connect(SpeedButton8, &QToolButton::clicked, this, &TFuehrungGruppe::Ansprechpartnerbearbeiten);
  connect(SpeedButton9, &QToolButton::clicked, this, &TFuehrungGruppe::Ansprechpartneranlegen);
  connect(SpeedButton16, &QToolButton::clicked, this, &TFuehrungGruppe::Gruppendetails);
  connect(Gruppenbutton2, &QToolButton::clicked, this, &TFuehrungGruppe::Gruppenlisteoeffnen);
  // The form's own group button may be absent; when it exists, it opens the same list.
  if (f.Gruppenbutton)
    connect(f.Gruppenbutton, &QToolButton::clicked, this, &TFuehrungGruppe::Gruppenlisteoeffnen);
  connect(SpeedButton14, &QToolButton::clicked, this, [this] { Feldleeren(QStringLiteral("typ")); });
  connect(SpeedButton15, &QToolButton::clicked, this, [this] { Feldleeren(QStringLiteral("aufmerksamdurch")); });
  // Finishing the postal code or the country field both run the postal code lookup.
  connect(DBEdit3, &QLineEdit::editingFinished, this, &TFuehrungGruppe::Postleitzahlverlassen);
  connect(DBEdit4, &QLineEdit::editingFinished, this, &TFuehrungGruppe::Postleitzahlverlassen);
  connect(Ansprechpartneremailedit, &QLineEdit::editingFinished, this, &TFuehrungGruppe::Ansprechpartnerspeichern);
  // Of all the binder's changes, only the institution flag needs handling here, because it
  // switches the layout and the bound columns.
  connect(f.Gruppenfelder, &TFeldbinder::geaendert, this, [this](const QString &spalte) {
    if (spalte == QLatin1String("institution"))
      Institutiongeaendert();
  });
}

// Returns eight edit fields of the panel in this fixed order; the name field, the combo boxes and
// the memo are not among them.
QList<QWidget *> TFuehrungGruppe::Zwischenablagefelder() const {
  return {Strasseedit, DBEdit3, Telefonedit, Anredeedit, Faxedit, Emailedit, Ansprechpartneremailedit, Handyedit};
}

// The flag also lasts beyond this call: Gruppendatenanzeigen reads it later and keeps the
// attention row and the data tick hidden.
void TFuehrungGruppe::Kestrafonsetzen() {
  m_kestrafon = true;
  for (QWidget *w : std::initializer_list<QWidget *>{Aufmerksamcaption, Aufmerksambox, SpeedButton15, Datennichtbox})
    w->hide();
}

// Signals are blocked so that clearing the field is not taken as leaving it. Gruppennamebisher is
// cleared as well, so the next name typed counts as a new group and not as a rename.
void TFuehrungGruppe::Namefeldleeren() {
  const QSignalBlocker sperre(Namefeld);
  Namefeld->clear();
  Gruppennamebisher.clear();
}

// --- Address panel ----------------------------------------------------------------------------------

void TFuehrungGruppe::Gruppendatenanzeigen(bool zeigen) {
  // The permission check runs only when the tour has a group; a panel asked to show a group the
  // user may not see stays hidden. m_angezeigt keeps the result, and Gruppeanzeigen uses it as the
  // upper limit for every widget it shows.
  const int gruppe = f.Fuehrung.alsSchluessel(QStringLiteral("gruppennr"));
  if (zeigen && gruppe > 0 && !Gruppenberechtigungpruefen(gruppe))
    zeigen = false;
  m_angezeigt = zeigen;
  for (QWidget *w : std::initializer_list<QWidget *>{
           Strassecaption, Strasseedit, Staatcaption, DBEdit4, Bundeslandcaption, Bundeslandedit, PLZcaption, DBEdit3, Ortcaption, Ortbox,
           Telefoncaption, Telefonedit, Faxcaption, Faxedit, Emailcaption, Emailedit, Ansprechpartneremailedit, Handycaption, Handyedit,
           Gruppenmailbutton, Typcaption, Typbox, SpeedButton14, ComboBox1, Anredecaption, Anredeedit, Zweitcaption, Zweitedit, DBCheckBox5,
           Ansprechpartnercaption, SpeedButton8, SpeedButton9, SpeedButton7, Ansprechpartnermailbutton, SpeedButton3, SpeedButton16,
           Datennichtbox, Bemerkungenmemo, Bemerkungencaption, Institutionbild, Personbild})
    w->setVisible(zeigen);
  // The attention row needs the panel shown, the configuration switch on, and no Kestrafon mode.
  const bool aufmerksam = zeigen && Konfig.FuehrungGruppenAufmerksamanzeigen && !m_kestrafon;
  for (QWidget *w : std::initializer_list<QWidget *>{Aufmerksamcaption, Aufmerksambox, SpeedButton15})
    w->setVisible(aufmerksam);
  // The data tick was made visible in the loop above, so Kestrafon mode must hide it again.
  if (m_kestrafon)
    Datennichtbox->hide();
  // The layout is redone only when the panel is shown; a hidden panel only refreshes its field
  // values.
  Gruppeanzeigen(zeigen);
}

void TFuehrungGruppe::Gruppegewechselt() {
  // The panel is shown only when the tour has a group key and the group record could actually be
  // read.
  Gruppendatenanzeigen(f.Fuehrung.alsSchluessel(QStringLiteral("gruppennr")) > 0 && !f.Gruppe.leer());
}

void TFuehrungGruppe::Gruppeanzeigen(bool layout) {
  // While an address dialog or list opened from this panel is running, nothing is reread or
  // redrawn. The code that opened it refreshes the panel afterwards.
  if (gruppenmaskegeoeffnet)
    return;
  const int gruppe = f.Fuehrung.alsSchluessel(QStringLiteral("gruppennr"));
  // The record is reread only when it belongs to a different group. For example, with tour
  // gruppennr 42 and a loaded record with zaehler 17, record 17 is saved first so its edits are
  // kept, and then the form reads the group again.
  if (f.Gruppe.alsSchluessel(QStringLiteral("zaehler")) != gruppe) {
    f.Gruppespeichern();
    f.Gruppelesen();
  }
  // Field values are refreshed even without a layout pass.
  f.Gruppenfelder->anzeigen();
  if (!layout)
    return;
  const bool gefunden = !f.Gruppe.leer();
  // Without a group record the tick decides, so a name typed for a new group already gets the
  // layout of the kind the tick selects.
  const bool institution = gefunden ? f.Gruppe.alsBool(QStringLiteral("institution")) : DBCheckBox5->isChecked();

  // Entry i serves felder[i]. For example, a person rebinds DBEdit3 from plzdienst to plz and
  // Bundeslandedit from landdienst to land. The loop count 8 must match both arrays.
  static const TPanelspalte kSpalten[] = {{"strassedienst", "strasse"}, {"landdienst", "land"}, {"staatdienst", "staat"},
                                          {"plzdienst", "plz"},         {"ortdienst", "ort"},   {"teldienst", "telefon"},
                                          {"handydienst", "handy"},     {"faxdienst", "fax"}};
  QWidget *felder[] = {Strasseedit, Bundeslandedit, DBEdit4, DBEdit3, Ortbox, Telefonedit, Handyedit, Faxedit};
  for (int i = 0; i < 8; ++i)
    f.Gruppenfelder->umbinden(felder[i], QLatin1String(institution ? kSpalten[i].institution : kSpalten[i].person));
  Namecaption->setText(institution ? QStringLiteral("Institution:") : QStringLiteral("Name:"));
  Telefoncaption->setText(institution ? QStringLiteral("Tel. dienstlich:") : QStringLiteral("Telefon:"));
  Faxcaption->setText(institution ? QStringLiteral("Fax, dienstl.:") : QStringLiteral("Fax:"));
  Handycaption->setText(QStringLiteral("Handy:"));
  // A panel hidden by Gruppendatenanzeigen stays hidden whatever kind the group is.
  const bool sichtbar = m_angezeigt;
  if (institution) {
    Zweitcaption->setText(QStringLiteral("Abteilung:"));
    f.Gruppenfelder->umbinden(Zweitedit, QStringLiteral("abteilung"));
    // The department row appears only when the configuration switch is on.
    Zweitcaption->setVisible(sichtbar && Konfig.FuehrungGruppenabteilunganzeigen);
    Zweitedit->setVisible(sichtbar && Konfig.FuehrungGruppenabteilunganzeigen);
    Anredecaption->hide();
    Anredeedit->hide();
  } else {
    Zweitcaption->setText(QStringLiteral("Vorname:"));
    f.Gruppenfelder->umbinden(Zweitedit, QStringLiteral("vorname"));
    for (QWidget *w : std::initializer_list<QWidget *>{Zweitcaption, Zweitedit, Anredecaption, Anredeedit})
      w->setVisible(sichtbar);
  }
  for (QWidget *w : std::initializer_list<QWidget *>{Ansprechpartnercaption, ComboBox1, SpeedButton8, SpeedButton7, SpeedButton9,
                                                       Ansprechpartnermailbutton})
    w->setVisible(sichtbar && institution);
  Institutionbild->setVisible(sichtbar && institution);
  Personbild->setVisible(sichtbar && !institution);

  // The mail field shows the contact person's mail instead of the group's business mail only when
  // a contact is loaded and has a mail address. It also requires that Einrichtunglesen does not
  // return the one facility name compared here.
  if (institution) {
    Ansprechpartnerlistefuellen();
    const bool mitKontakt = !AnsprechpartnerZaehlerList.isEmpty();
    const bool kontaktmail = Einrichtunglesen() != QLatin1String("Larvenau") && mitKontakt && !Ansprechpartner.leer() &&
                             !Ansprechpartner.alsText(QStringLiteral("email")).isEmpty();
    Emailcaption->setText(kontaktmail ? QStringLiteral("Ansprechp. e-Mail:") : QStringLiteral("e-Mail, dienstlich:"));
    // For an institution the field goes back to the business mail, since a person's layout binds
    // it to email.
    f.Gruppenfelder->umbinden(Emailedit, QStringLiteral("email1dienst"));
    Emailedit->setVisible(sichtbar && !kontaktmail);
    Ansprechpartneremailedit->setVisible(sichtbar && kontaktmail);
    // Without contacts, only the button that creates one stays visible.
    if (!mitKontakt)
      for (QWidget *w : std::initializer_list<QWidget *>{SpeedButton8, SpeedButton7, Ansprechpartnermailbutton})
        w->hide();
    // The text is set with signals blocked and Gruppennamebisher is set to match, so the name
    // shown is never taken as a typed rename.
    if (gefunden) {
      const QSignalBlocker sperre(Namefeld);
      Namefeld->setText(f.Gruppe.alsText(QStringLiteral("organisation")));
      Gruppennamebisher = Namefeld->text();
    }
  } else {
    Emailcaption->setText(QStringLiteral("e-Mail:"));
    f.Gruppenfelder->umbinden(Emailedit, QStringLiteral("email"));
    Emailedit->setVisible(sichtbar);
    Ansprechpartneremailedit->hide();
    if (gefunden && f.Gruppe.alsText(QStringLiteral("name")).isEmpty() && !f.Gruppe.alsText(QStringLiteral("organisation")).isEmpty()) {
      // A person whose name stands in the organisation.
      f.Gruppe.setzen(QStringLiteral("name"), f.Gruppe.wert(QStringLiteral("organisation")));
      f.Gruppe.setzenNull(QStringLiteral("organisation"));
      f.Gruppe.setzen(QStringLiteral("institution"), false);
      // The move is saved at once, so the next read of this group finds the name filled and the
      // move does not run again.
      f.Gruppespeichern();
    }
    {
      // The tick is cleared with its signals blocked, so clearing it does not count as the user
      // switching the flag, which would run Institutiongeaendert again.
      const QSignalBlocker sperre(DBCheckBox5);
      DBCheckBox5->setChecked(false);
    }
    if (gefunden) {
      const QSignalBlocker sperre(Namefeld);
      Namefeld->setText(f.Gruppe.alsText(QStringLiteral("name")));
      Gruppennamebisher = Namefeld->text();
    }
  }
  // Shown again after the rebinding, so each field displays the column it is now bound to.
  f.Gruppenfelder->anzeigen();
}

void TFuehrungGruppe::Institutiongeaendert() {
  // A hidden tick means the panel is hidden; the flag change then neither moves the name nor
  // rebuilds the layout.
  if (DBCheckBox5->isHidden())
    return;
  // A person made an institution: its name is the institution's name now (the reverse of what
  // the layout does for a person whose name stands in the organisation).
  if (!f.Gruppe.leer() && f.Gruppe.alsBool(QStringLiteral("institution")) && f.Gruppe.alsText(QStringLiteral("organisation")).isEmpty() &&
      !f.Gruppe.alsText(QStringLiteral("name")).isEmpty()) {
    f.Gruppe.setzen(QStringLiteral("organisation"), f.Gruppe.wert(QStringLiteral("name")));
    f.Gruppe.setzenNull(QStringLiteral("name"));
  }
  // A full layout pass, because the kind of address decides the columns, captions and buttons.
  Gruppeanzeigen(true);
}

// --- Contact persons --------------------------------------------------------------------------------

void TFuehrungGruppe::Ansprechpartnerlistefuellen() {
  // Combo box, key list, contact record and its baseline are all reset first, so a group without
  // contacts or without a key leaves everything empty. The key list holds each contact's zaehler
  // as text in combo order, so combo index i maps to key i; contacts are sorted by zaehler.
  const QSignalBlocker sperre(ComboBox1);
  ComboBox1->clear();
  AnsprechpartnerZaehlerList.clear();
  Ansprechpartner = TDatensatz();
  m_ansprechpartnergelesen = TDatensatz();
  const int gruppe = f.Gruppe.alsSchluessel(QStringLiteral("zaehler"));
  QList<TDatensatz> kontakte;
  if (gruppe > 0)
    kontakte = f.tabelle(f.db().GruppenAnsprechpartnerTable)
                   .auswaehlen(TBedingung::gleich(QStringLiteral("ansprechpartnervon"), gruppe), {QStringLiteral("zaehler")});
  for (const TDatensatz &k : kontakte) {
    ComboBox1->addItem(Namevornamebilden(k.alsText(QStringLiteral("name")), k.alsText(QStringLiteral("vorname"))));
    AnsprechpartnerZaehlerList << QString::number(k.alsInt(QStringLiteral("zaehler")));
  }
  const int nr = f.Fuehrung.alsInt(QStringLiteral("ansprechpartnernr"));
  // indexOf gives -1 when the tour's contact is not among these, and the combo then shows no
  // selection. For example, with keys "5" and "9" and tour contact 9, the index is 1.
  ComboBox1->setCurrentIndex(AnsprechpartnerZaehlerList.indexOf(QString::number(nr)));
  // The contact whose mail the panel shows: the tour's, or the first when the tour names none.
  if (f.Fuehrung.istNull(QStringLiteral("ansprechpartnernr"))) {
    if (!kontakte.isEmpty())
      Ansprechpartner = kontakte.first();
  } else {
    for (const TDatensatz &k : kontakte)
      if (k.alsInt(QStringLiteral("zaehler")) == nr)
        Ansprechpartner = k;
  }
  // The baseline records the contact as read. Ansprechpartnerspeichern writes only the differences
  // from it and uses it to detect conflicting writes.
  m_ansprechpartnergelesen = Ansprechpartner;
  m_ansprechpartnerfelder->anzeigen();
}

void TFuehrungGruppe::Ansprechpartnerspeichern() {
  // A form whose tour is gone writes nothing more.
  if (Ansprechpartner.leer() || !Konfig.benutzerfuehrungenschreiben || Ansprechpartner.unterschiede(m_ansprechpartnergelesen).isEmpty() ||
      Eigenezeile::beendet(&f))
    return;
  // The change is written against the baseline. On success the baseline follows, and the group
  // counts as changed for the form.
  TTabelle &t = f.tabelle(f.db().GruppenAnsprechpartnerTable);
  if (t.aendern(Ansprechpartner, &m_ansprechpartnergelesen)) {
    m_ansprechpartnergelesen = Ansprechpartner;
    f.GruppenDatengeaendert = true;
    return;
  }
  // On a conflict, a resolved record is shown with the merged values; an unresolved one is read
  // again from the table. Any other failure shows the table's message and reloads unless the table
  // keeps the entries.
  if (t.letztesErgebnis() == TSchreibergebnis::Konflikt) {
    if (Konfliktaufloesen(t, Ansprechpartner, m_ansprechpartnergelesen, nullptr, &f))
      m_ansprechpartnerfelder->anzeigen();
    else
      Ansprechpartnerlistefuellen();
    return;
  }
  Meldungen::hinweis(t.meldung(), &f);
  if (!t.eingabenBehalten())
    Ansprechpartnerlistefuellen();
}

void TFuehrungGruppe::Ansprechpartnergewaehlt() {
  // Without write permission the choice is ignored and the tour keeps its contact.
  if (!Konfig.benutzerfuehrungenschreiben)
    return;
  f.Datengeaendert = true;
  const int index = ComboBox1->currentIndex();
  // An index below zero, meaning no selection, unlinks the contact from the tour.
  if (index < 0) {
    f.Fuehrung.setzenNull(QStringLiteral("ansprechpartnernr"));
    f.Fuehrung.setzenNull(QStringLiteral("ansprechpartner"));
  } else {
    const int nr = AnsprechpartnerZaehlerList.value(index).toInt();
    f.Fuehrung.setzen(QStringLiteral("ansprechpartnernr"), nr);
    // The shown text is anrede, a space and name. If the contact is no longer in the table, the
    // key is still set but the text keeps its former value.
    if (const std::optional<TDatensatz> k = f.tabelle(f.db().GruppenAnsprechpartnerTable).finden(nr))
      f.Fuehrung.setzen(QStringLiteral("ansprechpartner"),
                        k->alsText(QStringLiteral("anrede")) + QLatin1Char(' ') + k->alsText(QStringLiteral("name")));
  }
  f.Fuehrungsfelder->anzeigen(QStringLiteral("ansprechpartner"));
  f.Fuehrungspeichern();
  // Refilled after the save, so the mail field follows the newly chosen contact.
  Ansprechpartnerlistefuellen();
}

void TFuehrungGruppe::Ansprechpartnerloesen() {
  // Needs a loaded tour, write permission and times the form accepts. The contact is also cleared
  // from the group record, not only from the tour.
  if (!f.geladen() || !Konfig.benutzerfuehrungenschreiben || !f.Zeitenpruefen())
    return;
  if (!f.Gruppe.leer()) {
    f.Gruppe.setzenNull(QStringLiteral("ansprechpartner"));
    f.Gruppespeichern();
  }
  f.Fuehrung.setzenNull(QStringLiteral("ansprechpartner"));
  f.Fuehrung.setzenNull(QStringLiteral("ansprechpartnernr"));
  f.Fuehrungsfelder->anzeigen(QStringLiteral("ansprechpartner"));
  f.Fuehrungspeichern();
  f.Datengeaendert = true;
  Ansprechpartnerlistefuellen();
}

void TFuehrungGruppe::Ansprechpartnerbearbeiten() {
  if (!Konfig.benutzerfuehrungenschreiben || !Adresseditorverfuegbar())
    return;
  // The flag stays set for the whole method, early returns included, so Gruppeanzeigen stays out
  // while the editor is open. A tour that cannot be saved opens no editor.
  const QScopedValueRollback<bool> offen(gruppenmaskegeoeffnet, true);
  if (!f.Fuehrungspeichern())
    return;
  const int nr = f.Fuehrung.alsSchluessel(QStringLiteral("ansprechpartnernr"));
  if (nr <= 0 || !f.tabelle(f.db().GruppenAnsprechpartnerTable).finden(nr))
    return;
  // The editor's title is the group's organisation, or its name when the group is a person.
  QString titel = f.Gruppe.alsText(QStringLiteral("organisation"));
  if (titel.isEmpty())
    titel = f.Gruppe.alsText(QStringLiteral("name"));
  // The group is saved before the editor opens, so the editor works on its current values.
  f.Gruppespeichern();
  Adresseoeffnen(nr, true, titel, f.fuehrungsnr(), &f);
  f.GruppenDatengeaendert = true;
  // After editing, the tour's contact text is rebuilt with Namevornamebilden; a contact deleted in
  // the editor leaves the tour unchanged.
  if (const std::optional<TDatensatz> k = f.tabelle(f.db().GruppenAnsprechpartnerTable).finden(nr)) {
    f.Fuehrung.setzen(QStringLiteral("ansprechpartnernr"), nr);
    f.Fuehrung.setzen(QStringLiteral("ansprechpartner"),
                      Namevornamebilden(k->alsText(QStringLiteral("name")), k->alsText(QStringLiteral("vorname"))));
    f.Fuehrungsfelder->anzeigen(QStringLiteral("ansprechpartner"));
    f.Fuehrungspeichern();
  }
  f.Gruppelesen();
  f.Gruppenfelder->anzeigen();
  Ansprechpartnerlistefuellen();
}

void TFuehrungGruppe::Ansprechpartneranlegen() {
  // Needs a group key above zero, write permission, the address editor and times the form accepts.
  const int gruppe = f.Gruppe.alsSchluessel(QStringLiteral("zaehler"));
  if (!Konfig.benutzerfuehrungenschreiben || !Adresseditorverfuegbar() || gruppe <= 0 || !f.Zeitenpruefen())
    return;
  f.Gruppespeichern();
  {
    const QScopedValueRollback<bool> offen(gruppenmaskegeoeffnet, true);
    // A result of zero or below means no contact was created; this return happens inside the
    // block, so the panel is not redrawn.
    const int neu = ::Ansprechpartneranlegen(gruppe, true);
    if (neu <= 0)
      return;
    f.Gruppelesen();
    f.GruppenDatengeaendert = true;
    QString titel = f.Gruppe.alsText(QStringLiteral("organisation"));
    if (titel.isEmpty())
      titel = f.Gruppe.alsText(QStringLiteral("name"));
    Adresseoeffnen(neu, true, titel, f.fuehrungsnr(), &f);
    int nr = neu;
    const std::optional<TDatensatz> k = f.tabelle(f.db().GruppenAnsprechpartnerTable).finden(neu);
    if (k && k->alsText(QStringLiteral("name")).isEmpty() && !k->alsBool(QStringLiteral("institution"))) {
      // Nothing was entered: the empty contact goes again.
      Leerenansprechpartnerzuruecknehmen(f.verbindung(), neu, gruppe);
      // -1 is written as the tour's contact key when the empty contact was taken back. If the new
      // contact cannot be found, its key is still linked and the contact text stays as it was.
      nr = -1;
    } else if (k) {
      f.Fuehrung.setzen(QStringLiteral("ansprechpartner"), k->alsText(QStringLiteral("anrede")) + QLatin1Char(' ') + k->alsText(QStringLiteral("name")));
    }
    f.Fuehrung.setzen(QStringLiteral("ansprechpartnernr"), nr);
    f.Fuehrungsfelder->anzeigen(QStringLiteral("ansprechpartner"));
    f.Fuehrungspeichern();
    f.Datengeaendert = true;
    Ansprechpartnerlistefuellen();
  }
  // Placed after the block on purpose: only there is gruppenmaskegeoeffnet reset, and inside it
  // Gruppeanzeigen would return at once.
  Gruppeanzeigen(true);
}

void TFuehrungGruppe::Gruppendetails() {
  const int gruppe = f.Fuehrung.alsSchluessel(QStringLiteral("gruppennr"));
  if (gruppe <= 0 || !Adresseditorverfuegbar() || !f.Zeitenpruefen())
    return;
  f.Gruppespeichern();
  bool geaendert = false;
  // The group is saved first so the editor sees current values. The rest runs only when the editor
  // reports a change; otherwise the record in the form stays as it is.
  Adresseoeffnen(gruppe, true, {}, f.fuehrungsnr(), &f, &geaendert);
  if (!geaendert)
    return;
  f.Gruppelesen();
  f.FuehrungendatasourceDataChange();
  Ansprechpartnerlistefuellen();
}

// --- The group ----------------------------------------------------------------------------------

void TFuehrungGruppe::Gruppenlisteoeffnen() {
  if (!f.geladen() || !f.Zeitenpruefen())
    return;
  // The list starts on the tour's group, else searches the typed name.
  const int bisher = f.Fuehrung.alsSchluessel(QStringLiteral("gruppennr"));
  // The call is built before the group is saved, from the tour's current group key and the name
  // field.
  const TAdresslistenaufruf aufruf = Gruppenpickeraufruf(bisher, Namefeld, true);
  f.Gruppespeichern();
  int gewaehlt = -1;
  {
    const QScopedValueRollback<bool> offen(gruppenmaskegeoeffnet, true);
    // Adresslisteanzeigen returns the chosen group's key. A value above zero means a group was
    // picked; it is linked only with write permission, and Datengeaendert is set only if the tour
    // could be saved.
    gewaehlt = Adresslisteanzeigen(&f, aufruf);
  }
  if (gewaehlt > 0 && Konfig.benutzerfuehrungenschreiben) {
    Gruppesetzen(gewaehlt);
    if (f.Fuehrungspeichern())
      f.Datengeaendert = true;
  }
  // Runs even when the list was cancelled, so edits made to addresses from the list show in the
  // panel.
  Gruppeneuzeigen();
}

void TFuehrungGruppe::Gruppeneuzeigen() {
  // The name comes from organisation or name according to the record's institution flag. It is set
  // with signals blocked and stored as the confirmed name.
  f.Gruppelesen();
  f.FuehrungendatasourceDataChange();
  Gruppennamebisher =
      f.Gruppe.alsText(f.Gruppe.alsBool(QStringLiteral("institution")) ? QStringLiteral("organisation") : QStringLiteral("name"));
  {
    const QSignalBlocker sperre(Namefeld);
    Namefeld->setText(Gruppennamebisher);
  }
  Ansprechpartnerlistefuellen();
  // Called last, because it decides visibility from the record read just above.
  Gruppegewechselt();
}

void TFuehrungGruppe::Gruppeloesen() {
  if (!f.geladen() || !Konfig.benutzerfuehrungenschreiben || !f.Zeitenpruefen())
    return;
  // The question appears only when a confirmed name exists; an empty link is removed without
  // asking.
  if (!Gruppennamebisher.isEmpty() &&
      !Meldungen::frage(QStringLiteral("Gruppenverknüpfung wirklich löschen?\rDer Gruppendatensatz wird dabei nicht gelöscht."), &f))
    return;
  f.Gruppespeichern();
  // Group key, contact key and contact text are cleared together, so no contact of the former
  // group stays on the tour.
  for (const char *spalte : {"gruppennr", "ansprechpartnernr", "ansprechpartner"})
    f.Fuehrung.setzenNull(QLatin1String(spalte));
  f.Fuehrungsfelder->anzeigen(QStringLiteral("ansprechpartner"));
  f.Fuehrungspeichern();
  Namefeldleeren();
  // Reading with no group key leaves the group record empty, which also empties the contact list
  // and hides the panel.
  f.Gruppelesen();
  Ansprechpartnerlistefuellen();
  Gruppendatenanzeigen(false);
  Namefeld->setFocus();
}

// Only the tour record changes here; nothing is saved, so each caller saves the tour itself.
void TFuehrungGruppe::Gruppesetzen(int gruppe) {
  f.Fuehrung.setzen(QStringLiteral("gruppennr"), gruppe);
  // A contact person of the former group is none of this one's.
  const int kontakt = f.Fuehrung.alsSchluessel(QStringLiteral("ansprechpartnernr"));
  if (kontakt <= 0)
    return;
  const std::optional<TDatensatz> k = f.tabelle(f.db().GruppenAnsprechpartnerTable).finden(kontakt);
  if (k && k->alsSchluessel(QStringLiteral("ansprechpartnervon")) == gruppe)
    return;
  f.Fuehrung.setzenNull(QStringLiteral("ansprechpartnernr"));
  f.Fuehrung.setzenNull(QStringLiteral("ansprechpartner"));
  f.Fuehrungsfelder->anzeigen(QStringLiteral("ansprechpartner"));
}

bool TFuehrungGruppe::Gruppeerzeugen(const QString &text, bool institution) {
  // An institution keeps the text in organisation and a person in name, matching the columns
  // Gruppeanzeigen reads for each kind.
  QVariantMap werte;
  if (institution) {
    werte.insert(QStringLiteral("organisation"), text);
    werte.insert(QStringLiteral("institution"), true);
  } else {
    werte.insert(QStringLiteral("name"), text);
    werte.insert(QStringLiteral("institution"), false);
  }
  // Gruppeanlegen returns the new key; zero or below means nothing was created, and the tour is
  // then left untouched.
  const int neu = Gruppeanlegen(true, false, werte);
  if (neu <= 0)
    return false;
  // The address list shows it by its display columns, also before this tour is closed.
  ::Gruppenspaltenaktualisieren(neu);
  // The former group is saved before the tour moves to the new one; the new group is then read
  // into the form.
  f.Gruppespeichern();
  Gruppesetzen(neu);
  f.Fuehrungspeichern();
  f.Gruppelesen();
  {
    // The typed text becomes the confirmed name, so leaving the field again does not treat it as a
    // rename.
    const QSignalBlocker sperre(Namefeld);
    Namefeld->setText(text);
  }
  Gruppennamebisher = text;
  f.GruppenDatengeaendert = true;
  Ansprechpartnerlistefuellen();
  return true;
}

void TFuehrungGruppe::Gruppeverknuepfen(int gruppe) {
  // An unknown key links nothing. The name field then returns to the last confirmed name and the
  // contact list is refilled.
  const std::optional<TDatensatz> g = f.tabelle(f.db().Gruppen).finden(gruppe);
  if (g) {
    f.Gruppespeichern();
    f.Datengeaendert = true;
    Gruppesetzen(gruppe);
    // The group's payment type goes to the tour only when the group has one; an empty one leaves
    // the tour's payment type as it is.
    const bool zahlungsart = !g->alsText(QStringLiteral("zahlungsart")).isEmpty();
    if (zahlungsart) {
      f.Fuehrung.setzen(QStringLiteral("zahlungsart"), g->wert(QStringLiteral("zahlungsart")));
      f.Fuehrungsfelder->anzeigen(QStringLiteral("zahlungsart"));
    }
    // The price follows the new payment type at once, as when the user picks it; a link that
    // was not stored has reloaded the tour, whose price stays.
    if (f.Fuehrungspeichern() && zahlungsart)
      f.ZahlungsartChange(false);
    f.Gruppelesen();
    // Empty flags of the linked group are filled and saved: institution defaults to yes and the
    // data tick to no. Gruppeanzeigen then gets a definite flag to decide the layout.
    if (f.Gruppe.istNull(QStringLiteral("institution")))
      f.Gruppe.setzen(QStringLiteral("institution"), true);
    if (f.Gruppe.istNull(QStringLiteral("datennichtweiterverarbeit")))
      f.Gruppe.setzen(QStringLiteral("datennichtweiterverarbeit"), false);
    f.Gruppespeichern();
    Gruppennamebisher = f.Gruppe.alsText(f.Gruppe.alsBool(QStringLiteral("institution")) ? QStringLiteral("organisation") : QStringLiteral("name"));
  }
  const QSignalBlocker sperre(Namefeld);
  Namefeld->setText(Gruppennamebisher);
  Ansprechpartnerlistefuellen();
}

void TFuehrungGruppe::Namefeldverlassen() {
  // The guard is a function-level static. A question or dialog opened here can move the focus out
  // of the field; that second leave, or a Return, must not start another run while this one is
  // still going.
  static bool laeuft = false;
  if (laeuft || !f.geladen() || !Konfig.benutzerfuehrungenschreiben)
    return;
  const QScopedValueRollback<bool> sperre(laeuft, true);
  const QString text = Namefeld->text();
  // A reference, so every assignment below also updates the member Gruppennamebisher.
  QString &bisher = Gruppennamebisher;
  if (text == bisher)
    return;
  // A time the form refuses stops the name too: no address is found, picked, made or renamed.
  // The name stays typed, and the next leaving of the field (or the close) takes it.
  if (!f.Zeitenpruefen())
    return;

  // A confirmed name changed: rename the address.
  if (!bisher.isEmpty() && !text.isEmpty()) {
    // Without a group record nothing is asked and the field returns to the confirmed name. For
    // example, with "Chor A" confirmed and "Chor B" typed, confirming writes "Chor B" to
    // organisation or name with a change stamp. If saving fails, the field shows "Chor A" again.
    if (!f.Gruppe.leer() &&
        Meldungen::frage(QStringLiteral("Soll der Gruppenname \"") + bisher + QStringLiteral("\" in \"") + text +
                             QStringLiteral("\" geändert werden?"),
                         &f)) {
      f.Gruppe.setzen(f.Gruppe.alsBool(QStringLiteral("institution")) ? QStringLiteral("organisation") : QStringLiteral("name"), text);
      f.Gruppe.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
      f.Gruppe.setzen(QStringLiteral("letzteaenderungvon"), Konfig.vollstaendigerbenutzername);
      if (f.Gruppespeichern()) {
        f.Datengeaendert = true;
        bisher = text;
      } else {
        const QSignalBlocker s(Namefeld);
        Namefeld->setText(bisher);
      }
    } else {
      const QSignalBlocker s(Namefeld);
      Namefeld->setText(bisher);
    }
    return;
  }

  if (text.isEmpty()) {
    // The confirmed name was deleted: the tour keeps its group and the field its name.
    Meldungen::hinweis(QStringLiteral("Bitte einen Gruppennamen eingeben oder auswählen."), &f);
    const QSignalBlocker s(Namefeld);
    Namefeld->setText(bisher);
  } else {
    // A new name: find the address, pick it or create it.
    TGruppenauswahl auswahl(&f);
    auswahl.search = text;
    auswahl.makegrid();
    bool abgebrochen = false;
    // With no existing group matching the text, a new group is created at once, and the tick
    // decides whether it is an institution.
    if (auswahl.anzahlgruppen <= 0) {
      Gruppeerzeugen(text, DBCheckBox5->isChecked());
    } else {
      {
        const QScopedValueRollback<bool> offen(gruppenmaskegeoeffnet, true);
        Fensterausfuehren(auswahl);
      }
      // The dialog's result: above zero links the chosen group, zero creates a new group of the
      // kind chosen in the dialog, and below zero cancels. A cancel unlinks the group, clears the
      // confirmed name and skips the panel refresh.
      const int gewaehlt = auswahl.uebernommergruppenzaehler;
      if (gewaehlt > 0) {
        Gruppeverknuepfen(gewaehlt);
      } else if (gewaehlt == 0) {
        Gruppeerzeugen(text, auswahl.Instititionanlegen);
      } else {
        abgebrochen = true;
        Gruppeloesen();
        bisher.clear();
      }
    }
    if (!abgebrochen)
      Gruppegewechselt();
  }

  // The tour's group description is filled from the name only when it is still empty, so a
  // description entered by hand is never overwritten. A rename never reaches this point, because
  // it returns earlier.
  if (f.Fuehrung.alsText(QStringLiteral("gruppenbeschreibung")).isEmpty() && !Namefeld->text().isEmpty()) {
    f.Fuehrung.setzen(QStringLiteral("gruppenbeschreibung"), Namefeld->text());
    f.Fuehrungsfelder->anzeigen(QStringLiteral("gruppenbeschreibung"));
    f.Fuehrungspeichern();
  }
  // The focus goes to the street only when it is visible, which means a group is shown.
  if (Strasseedit->isVisible())
    Strasseedit->setFocus();
}

void TFuehrungGruppe::Postleitzahlverlassen() {
  // The code is taken from the record, not the field, and from plzdienst for an institution or plz
  // for a person. The lookup then gets the matching country, state and town columns.
  if (!Konfig.benutzerfuehrungenschreiben || f.Gruppe.leer())
    return;
  const bool institution = f.Gruppe.alsBool(QStringLiteral("institution"));
  const QString plz = f.Gruppe.alsText(institution ? QStringLiteral("plzdienst") : QStringLiteral("plz"));
  if (institution)
    Postleitzahlauswerten(f.Gruppe, plz, Ortbox, QStringLiteral("staatdienst"), QStringLiteral("landdienst"), QStringLiteral("ortdienst"));
  else
    Postleitzahlauswerten(f.Gruppe, plz, Ortbox, QStringLiteral("staat"), QStringLiteral("land"), QStringLiteral("ort"));
  // Saved and redisplayed in full, because the lookup can change several columns of the record.
  f.Gruppespeichern();
  f.Gruppenfelder->anzeigen();
}

void TFuehrungGruppe::Feldleeren(const QString &spalte) {
  // Used for the type and the attention field. The column is set to null, only that column is
  // redisplayed, and the group is saved at once.
  if (f.Gruppe.leer() || !Konfig.benutzerfuehrungenschreiben || !f.Zeitenpruefen())
    return;
  f.Gruppe.setzenNull(spalte);
  f.Gruppenfelder->anzeigen(spalte);
  f.Gruppespeichern();
}
