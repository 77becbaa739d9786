/*
 * User administration: TBenutzer lists the nutzer rows in a grid and shows the current user in a
 * details panel. Each detail widget is registered in m_felder together with its column.
 * Datensatzanzeigen rereads the row and its row state from the database and fills the widgets, and
 * speichern compares the widgets with m_datensatz and writes only the differences in a transaction
 * with a history row. Saving is triggered by editing-finished, clicks, focus-out, row changes and
 * closing the window. m_laden suppresses saving while the code itself fills widgets, and
 * m_speichert stops nested saves. Adding, deleting, setting a password, origin assignments and the
 * default-account flag each run their own statements, and every write requires the superuser
 * right.
 */
#include "Benutzerverwaltung.h"
#include "core/Zeilenstand.h"
#include "core/Zeilenloeschen.h"
#include "core/Verknuepfungen.h"

#include "core/Datenbanken.h"
#include "core/Datenbindung.h"
#include "core/Kennwortaenderung.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "components/TMSDBFalkonGrid.h"
#include "platform/Fensterabbau.h"
#include "platform/Abfragemodell.h"
#include "platform/Farben.h"
#include "platform/Kennwort.h"
#include "platform/Knopfzeile.h"
#include "platform/Meldungen.h"
#include "platform/Sanduhr.h"
#include "platform/Ribbon.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"
#include "platform/Nachschlagebox.h"
#include "platform/Fensterlauf.h"
#include "platform/Tastatur.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The table name used for row state, history rows and deletion jobs.
const QString kNutzer = QStringLiteral("nutzer");
const QString kKeineRechte = QStringLiteral("Sie haben keine Schreibrechte.");

// One grid column: the field, its caption, and the Width it gets in the grid.
struct TGridspalte {
  const char *feld;
  const char *titel;  // nullptr: the field name
  int breite;
};
// The passwort column is never part of the list: it is neither shown, printed nor exported.
const TGridspalte kSpalten[] = {
    {"benutzername", nullptr, 110},        {"name", "vollständiger Name", 160}, {"superuser", "SU", 30},
    {"fuehrungen", "BL", 30},              {"fuehrungenschreiben", "BS", 30},   {"raeume", "RL", 30},
    {"raeumeschreiben", "RS", 30},         {"gruppenverwschreiben", "GS", 30},  {"gruppenverw", "GL", 30},
    {"technik", "TL", 30},                 {"technikschreiben", "TS", 30},      {"aktivitaeten", "AL", 30},
    {"aktivitaetenschreiben", "AS", 30},   {"zugriffkonfiguration", "KO", 30},  {"zugriffverteilerlistengen", "VG", 30},
    {"zugriffstatistikeingabe", "ST", 30}, {"angemeldet", "angemeldet", 70},    {"herkunft", nullptr, 100},
    {"telefonnr", nullptr, 100},           {"funktion", nullptr, 100},          {"faxnummer", nullptr, 100},
    {"email", nullptr, 150},               {"standardangebot", nullptr, 100},   {"bemerkungen", nullptr, 150},
    {"guidezaehler", nullptr, 80},
};

// Rights rows of the details: caption, read column, write column (empty: none).
struct TRechtzeile {
  // The caption shown to the left of the checkboxes.
  const char *titel;
  // Column behind the read checkbox.
  const char *lesen;
  // Column behind the write checkbox. An empty string means that row has no write checkbox.
  const char *schreiben;
};
// Each entry becomes one row of the rights grid, in this order, starting below the superuser row
// and the "lesen"/"schreiben" headings.
const TRechtzeile kRechte[] = {
    {"Bildungsabt.:", "fuehrungen", "fuehrungenschreiben"},
    {"Räume:", "raeume", "raeumeschreiben"},
    {"Aktivitäten:", "aktivitaeten", "aktivitaetenschreiben"},
    {"Technik:", "technik", "technikschreiben"},
    {"Infoforum:", "infos", "infosschreiben"},
    {"Tagesübersicht:", "tagesuebersichtlesen", ""},
    {"Adressen:", "gruppenverw", "gruppenverwschreiben"},
    {"Verteilerlisten-Generator:", "zugriffverteilerlistengen", ""},
    {"Konfiguration:", "zugriffkonfiguration", ""},
    {"Statistikeingabemodul:", "zugriffstatistikeingabe", ""},
};

const int kAngemeldetFarbe = 0xD7D7FF;  // light red
const int kGuideFarbe = 0xC2E0BC;       // light green

// Password hashes never go into a history row.
TDatensatz ohnePasswort(TDatensatz d) {
  // The passwort column is set to NULL only if the record has it, so a record without it is
  // returned unchanged.
  if (d.hat(QStringLiteral("passwort")))
    d.setzenNull(QStringLiteral("passwort"));
  return d;
}

// The fixed text and the backend error are joined with a carriage return.
void schreibfehler(const QString &fehler, QWidget *fenster) {
  Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + fehler, fenster);
}
}

// The SQL equality finds candidate rows, and a row only counts if its key differs from ausser and
// its name equals benutzername ignoring case. For example, renaming user 7 to its own name finds
// only row 7, which is skipped, so the result is false. Pass ausser 0 to check against every user.
bool Benutzernamevergeben(TVerbindung &verbindung, const QString &benutzername, int ausser, bool *fehler) {
  if (fehler)
    *fehler = false;
  QSqlQuery q = verbindung.neueAbfrage();
  if (!verbindung.ausfuehren(q, QStringLiteral("SELECT zaehler, benutzername FROM nutzer WHERE benutzername = ?"), {benutzername})) {
    if (fehler)
      *fehler = true;
    // When the query fails, *fehler is set to true, so callers can show an SQL error instead of
    // "already taken".
    return true;  // unknown: refuse rather than risk a second account of the same name
  }
  while (q.next())
    if (q.value(0).toInt() != ausser && q.value(1).toString().compare(benutzername, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// ---------------------------------------------------------------- new user

TBenutzeranlegen::TBenutzeranlegen(QWidget *eltern) : QDialog(eltern) {
  // This dialog only checks that the two password entries match. Empty input, length, duplicates
  // and hashing are checked by TBenutzer::Benutzeranlegen after the dialog is accepted.
  setWindowTitle(QStringLiteral("Benutzer hinzufügen"));
  Benutzernameedit = new QLineEdit(this);
  Kennwortedit = new QLineEdit(this);
  Bestaetigungedit = new QLineEdit(this);
  Kennwortedit->setEchoMode(QLineEdit::Password);
  Bestaetigungedit->setEchoMode(QLineEdit::Password);
  Benutzernameedit->setMinimumWidth(180);
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Benutzername:"), Benutzernameedit);
  form->addRow(QStringLiteral("Kennwort:"), Kennwortedit);
  form->addRow(QStringLiteral("Kennwort bestätigen:"), Bestaetigungedit);
  auto *ok = new QPushButton(QStringLiteral("&OK"), this);
  auto *abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
  auto *knoepfe = Knopfzeile({ok, abbrechen});
  auto *haupt = new QVBoxLayout(this);
  haupt->addLayout(form);
  haupt->addWidget(new QLabel(QStringLiteral("Beachten Sie die Groß- und Kleinschreibung bei Kennwörtern."), this));
  haupt->addLayout(knoepfe);
  // The dialog's size is fixed to the size its layout needs.
  haupt->setSizeConstraint(QLayout::SetFixedSize);
  connect(ok, &QPushButton::clicked, this, &TBenutzeranlegen::OKbuttonClick);
  connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TBenutzeranlegen::OKbuttonClick() {
  // On a mismatch, both password fields are cleared and the dialog stays open. Matching empty
  // passwords are accepted here.
  if (Kennwortedit->text() != Bestaetigungedit->text()) {
    Meldungen::hinweis(QStringLiteral("Die beiden Kennwörter stimmen nicht überein. "
                                      "Bitte geben Sie das Kennwort in beide Eingabefelder ein."),
                       this);
    Kennwortedit->clear();
    Bestaetigungedit->clear();
    Kennwortedit->setFocus();
    return;
  }
  accept();
}

// ---------------------------------------------------------------- window

TBenutzer::TBenutzer(QWidget *eltern) : TListenfenster(eltern, QStringLiteral("Benutzer"), QStringLiteral("Benutzer")) {
  Modulwort = QStringLiteral("administration");
  // Without a database, m_verbindung stays null, the grid is never opened, and rechtPruefen
  // refuses every write.
  if (TDatenbank *db = Datenbank()) {
    m_verbindung = &db->Connection;
    for (TTabelle *t : {&db->Nutzer, &db->Angebote, &db->Herkunft, &db->Herkunftzuordnung})
      if (!t->offen())
        t->oeffnen();
  }
  aufbauen();

  // Users who are not superusers can view the window but not change anything: the details panel
  // and the four write buttons are disabled.
  const bool su = Konfig.superuser;
  Detailsgruppe->setEnabled(su);
  for (QToolButton *k : {Hinzufuegenknopf, Loeschenknopf, Aktivzuruecksetzenknopf, Keinstandardknopf})
    k->setEnabled(su);
  // For the installation name compared here, the address rights caption is given an ampersand,
  // which makes it a keyboard mnemonic.
  if (Einrichtunglesen() == QLatin1String("Morwenstal"))
    Adressenlabel->setText(QStringLiteral("&Adressen"));

  // This order is required: the origin list and offer combo must be filled before any record is
  // shown, and the columns must be set before the grid query is built from them.
  Herkunftlistefuellen();
  Angebotefuellen();
  Spaltensetzen();
  if (m_verbindung) {
    // While the grid loads, m_laden stops Zeilengewechselt from saving or redisplaying for every
    // row change.
    m_laden = true;
    // The query selects zaehler plus each grid column. passwort is not in kSpalten, so it is never
    // loaded into the grid.
    QStringList felder{QStringLiteral("zaehler")};
    for (const TDBSpalte &s : Benutzergrid->spalten())
      felder << s.FieldName;
    if (!Benutzergrid->oeffnen(*m_verbindung,
                               QStringLiteral("SELECT %1 FROM nutzer ORDER BY zaehler").arg(felder.join(QLatin1String(", ")))))
      schreibfehler(Benutzergrid->letzterFehler(), this);
    m_laden = false;
  }
  Datensatzanzeigen();
}

TBenutzer::~TBenutzer() { Handlerloesen(*this); }

// Builds the ribbon buttons, the grid, the details form, the origin check list and the rights
// grid, then connects them. Detailsgruppe must exist before the edit helper below creates widgets
// inside it.
void TBenutzer::aufbauen() {
  // Ribbon.
  TRibbonGruppe *export_ = startseite()->gruppe(QStringLiteral("Export"));
  Excelknopf = export_->knopf(QStringLiteral("Excel"), QStyle::SP_DialogSaveButton, QStringLiteral("Liste nach Excel exportieren"),
                              QStringLiteral("Excelknopf"));
  TRibbonGruppe *benutzer = startseite()->gruppe(QStringLiteral("Benutzer"));
  Hinzufuegenknopf = benutzer->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileDialogNewFolder,
                                     QStringLiteral("Neuen Benutzer anlegen"), QStringLiteral("Hinzufuegenknopf"));
  Loeschenknopf = benutzer->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, QStringLiteral("Benutzer löschen"),
                                  QStringLiteral("Loeschenknopf"));
  druckenseite();
  TRibbonGruppe *admin = ribbon()->seite(QStringLiteral("Administration"))->gruppe(QStringLiteral("Administration"));
  Aktivzuruecksetzenknopf = admin->knopf(QStringLiteral("Alle Benutzeraktiv Stati zurücksetzten"), QStyle::SP_BrowserReload,
                                         QStringLiteral("Angemeldet-Kennzeichen aller anderen Benutzer zurücksetzen"),
                                         QStringLiteral("Aktivzuruecksetzenknopf"));
  Keinstandardknopf = admin->knopf(QStringLiteral("Kein Standardbenutzerkonto verwenden"), QStyle::SP_DialogResetButton,
                                   QStringLiteral("Kein Benutzer ist das Standardbenutzerkonto"),
                                   QStringLiteral("Keinstandardknopf"));
  ansichtseite(false);

  // Grid.
  Benutzergrid = new TTMSDBFalkonGrid(zentralbereich());
  Benutzergrid->setObjectName(QStringLiteral("Benutzergrid"));
  Benutzergrid->automatischeSpalten = false;
  Gitterfuehrtfelder(Benutzergrid);
  // The grid shows logged-in and guide users by their own colours.
  Benutzergrid->setDifferentROWColor(false);
  // The guide colour takes precedence over the logged-in colour, and each applies only while its
  // column is visible (Width > 0). A guide who is logged in gets the guide colour. Any other row
  // gets an invalid colour, which leaves the grid's default.
  Benutzergrid->zellenfarbeErmitteln = [this](int zeile, int) -> QColor {
    const TDBSpalte *guide = Benutzergrid->GetColumnByFieldName(QStringLiteral("guidezaehler"));
    if (guide && guide->Width > 0 && Benutzergrid->wert(zeile, QStringLiteral("guidezaehler")).toInt() > 0)
      return Farben::ausWindows(kGuideFarbe);
    const TDBSpalte *an = Benutzergrid->GetColumnByFieldName(QStringLiteral("angemeldet"));
    if (an && an->Width > 0 && Benutzergrid->wert(zeile, QStringLiteral("angemeldet")).toInt() != 0)
      return Farben::ausWindows(kAngemeldetFarbe);
    return {};
  };

  // Details.
  Detailsgruppe = new QGroupBox(QStringLiteral("gewählter Benutzer"), zentralbereich());
  // Each line edit is registered in m_felder, bound to its Nutzer column, and saves with a list
  // refresh when editing finishes.
  auto edit = [this](const QString &spalte) {
    auto *e = new QLineEdit(Detailsgruppe);
    e->setObjectName(spalte);
    m_felder.append({spalte, e});
    Datenbindungsetzen(e, {TDatensteuerart::Edit, QStringLiteral("Nutzer"), spalte, {}});
    connect(e, &QLineEdit::editingFinished, this, [this] { speichern(true); });
    return e;
  };
  Nameedit = edit(QStringLiteral("name"));
  Telefonedit = edit(QStringLiteral("telefonnr"));
  Faxedit = edit(QStringLiteral("faxnummer"));
  Funktionedit = edit(QStringLiteral("funktion"));
  Emailedit = edit(QStringLiteral("email"));
  Bemerkungenedit = new QPlainTextEdit(Detailsgruppe);
  Bemerkungenedit->setObjectName(QStringLiteral("bemerkungen"));
  Bemerkungenedit->setFixedHeight(60);
  // A QPlainTextEdit has no editingFinished signal, so eventFilter saves it on focus-out.
  Bemerkungenedit->installEventFilter(this);
  m_felder.append({QStringLiteral("bemerkungen"), Bemerkungenedit});
  Datenbindungsetzen(Bemerkungenedit, {TDatensteuerart::Edit, QStringLiteral("Nutzer"), QStringLiteral("bemerkungen"), {}});
  Benutzernameedit = edit(QStringLiteral("benutzername"));
  // The password edit is not registered in m_felder, so it is never filled from the record or
  // compared by speichern. It is written only through Kennwortsetzen.
  Kennwortedit = new QLineEdit(Detailsgruppe);
  Kennwortedit->setObjectName(QStringLiteral("Kennwortedit"));
  Kennwortedit->setEchoMode(QLineEdit::Password);
  Kennwortedit->setPlaceholderText(QStringLiteral("neues Kennwort"));
  Kennwortsetzenbutton = new QPushButton(QStringLiteral("Kennwort setzen"), Detailsgruppe);
  Kennwortsetzenbutton->setAutoDefault(false);
  connect(Kennwortsetzenbutton, &QPushButton::clicked, this, [this] { Kennwortsetzen(Kennwortedit->text()); });
  connect(Kennwortedit, &QLineEdit::returnPressed, this, [this] { Kennwortsetzen(Kennwortedit->text()); });
  Herkunftedit = edit(QStringLiteral("herkunft"));
  // The internal number is read-only and not in m_felder. Datensatzanzeigen sets it directly.
  Zaehleredit = new QLineEdit(Detailsgruppe);
  Zaehleredit->setReadOnly(true);
  Angebotcombo = new QComboBox(Detailsgruppe);
  Angebotcombo->setObjectName(QStringLiteral("standardangebot"));
  m_felder.append({QStringLiteral("standardangebot"), Angebotcombo});
  Datenbindungsetzen(Angebotcombo, {TDatensteuerart::Lookup, QStringLiteral("Nutzer"), QStringLiteral("standardangebot"),
                                    QStringLiteral("name")});
  // activated is emitted only for user choices, not when Datensatzanzeigen sets the value, so
  // displaying a record does not trigger a save.
  connect(Angebotcombo, &QComboBox::activated, this, [this] { speichern(true); });

  auto *kennwortzeile = new QHBoxLayout;
  kennwortzeile->addWidget(Kennwortedit, 1);
  kennwortzeile->addWidget(Kennwortsetzenbutton);
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("vollständiger Name:"), Nameedit);
  form->addRow(QStringLiteral("Telefonnummer:"), Telefonedit);
  form->addRow(QStringLiteral("Telefaxnummer:"), Faxedit);
  form->addRow(QStringLiteral("Funktion:"), Funktionedit);
  form->addRow(QStringLiteral("E-Mailadresse:"), Emailedit);
  form->addRow(QStringLiteral("Bemerkungen:"), Bemerkungenedit);
  form->addRow(QStringLiteral("Benutzername:"), Benutzernameedit);
  form->addRow(QStringLiteral("Passwort:"), kennwortzeile);
  form->addRow(QStringLiteral("Herkunft Adr."), Herkunftedit);
  form->addRow(QStringLiteral("int. Nummer:"), Zaehleredit);
  form->addRow(QStringLiteral("standard Angebot:"), Angebotcombo);

  auto *herkunftbox = new QVBoxLayout;
  herkunftbox->addWidget(new QLabel(QStringLiteral("Herkunft / Standorte / Zweigstellen"), Detailsgruppe));
  Herkunftliste = new QListWidget(Detailsgruppe);
  Herkunftliste->setObjectName(QStringLiteral("Herkunftliste"));
  herkunftbox->addWidget(Herkunftliste, 1);
  // itemChanged is also emitted when the code itself ticks items. The m_laden check keeps
  // Herkunftlistefuellen and Datensatzanzeigen from writing assignments.
  connect(Herkunftliste, &QListWidget::itemChanged, this, [this] {
    if (!m_laden)
      HerkunftlisteClick();
  });

  // Rights.
  Rechtegruppe = new QGroupBox(QStringLiteral("Berechtigungen"), Detailsgruppe);
  auto *rechte = new QGridLayout(Rechtegruppe);
  TTabelle *nutzer = Datenbank() ? &Datenbank()->Nutzer : nullptr;
  // When the nutzer table is unknown or not open, a column is assumed to exist. Checkboxes hidden
  // here stay in m_felder, but speichern skips columns the table lacks.
  auto spalteDa = [nutzer](const QString &s) { return !nutzer || !nutzer->offen() || nutzer->hatSpalte(s); };
  // Each rights checkbox is registered by its column and saves on clicked, which is emitted only
  // by user clicks, not by setChecked.
  auto box = [&](const QString &spalte) {
    auto *c = new QCheckBox(Rechtegruppe);
    c->setObjectName(spalte);
    Rechtecheckboxen.insert(spalte, c);
    m_felder.append({spalte, c});
    connect(c, &QCheckBox::clicked, this, [this] { speichern(true); });
    c->setVisible(spalteDa(spalte));
    return c;
  };
  Superusercheckbox = box(QStringLiteral("superuser"));
  rechte->addWidget(new QLabel(QStringLiteral("Superuser:"), Rechtegruppe), 0, 0);
  rechte->addWidget(Superusercheckbox, 0, 1);
  Standardkontoradio = new QRadioButton(QStringLiteral("Standardbenutzerkonto:"), Rechtegruppe);
  Standardkontoradio->setObjectName(QStringLiteral("iststandardbenutzerkonto"));
  // Turning off auto-exclusion lets a second click clear the radio button, so a user can stop
  // being the default account.
  Standardkontoradio->setAutoExclusive(false);
  // Right-to-left layout puts the caption before the indicator, matching the checkbox rows.
  Standardkontoradio->setLayoutDirection(Qt::RightToLeft);
  connect(Standardkontoradio, &QRadioButton::clicked, this, &TBenutzer::StandardkontoradioClick);
  rechte->addWidget(Standardkontoradio, 0, 2, 1, 2, Qt::AlignLeft);
  rechte->addWidget(new QLabel(QStringLiteral("lesen"), Rechtegruppe), 1, 1);
  rechte->addWidget(new QLabel(QStringLiteral("schreiben"), Rechtegruppe), 1, 2);
  int r = 2;
  for (const TRechtzeile &z : kRechte) {
    const QString lesen = QString::fromLatin1(z.lesen);
    const QString schreiben = QString::fromLatin1(z.schreiben);
    auto *label = new QLabel(QString::fromUtf8(z.titel), Rechtegruppe);
    QCheckBox *l = box(lesen);
    label->setBuddy(l);
    label->setVisible(spalteDa(lesen));
    rechte->addWidget(label, r, 0);
    rechte->addWidget(l, r, 1);
    // Rights that have no write column get no second checkbox.
    if (!schreiben.isEmpty())
      rechte->addWidget(box(schreiben), r, 2);
    if (lesen == QLatin1String("gruppenverw"))
      Adressenlabel = label;
    if (lesen == QLatin1String("zugriffverteilerlistengen"))
      Verteilerlabel = label;
    ++r;
  }
  // Extra rows below the last right absorb the remaining height, so the checkboxes stay packed at
  // the top.
  rechte->setRowStretch(r, 1);

  auto *details = new QHBoxLayout(Detailsgruppe);
  details->addLayout(form, 3);
  details->addLayout(herkunftbox, 2);
  details->addWidget(Rechtegruppe);

  zentrallayout()->addWidget(Benutzergrid, 1);
  zentrallayout()->addWidget(Detailsgruppe);

  // The position is 1-based: the third of 12 rows gives (3, 12).
  datensatzposition = [this] { return qMakePair(Benutzergrid->aktuelleZeile() + 1, Benutzergrid->zeilenanzahl()); };
  connect(Benutzergrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { Zeilengewechselt(); });

  connect(Hinzufuegenknopf, &QToolButton::clicked, this, &TBenutzer::HinzufuegenClick);
  connect(Loeschenknopf, &QToolButton::clicked, this, &TBenutzer::LoeschenClick);
  connect(Aktivzuruecksetzenknopf, &QToolButton::clicked, this, &TBenutzer::AktivzuruecksetzenClick);
  connect(Keinstandardknopf, &QToolButton::clicked, this, &TBenutzer::KeinstandardkontoClick);
  connect(Excelknopf, &QToolButton::clicked, this, [this] { Benutzergrid->savetoXLSWITHDialog(); });
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Benutzergrid->drucken(false, false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Benutzergrid->drucken(true, false); });
  connect(Anpassenknopf, &QToolButton::clicked, this, [this] { Benutzergrid->Spaltenwahl(this); });
  // Refreshing first saves any pending edit, without scheduling another refresh of its own.
  connect(Aktualisierenknopf, &QToolButton::clicked, this, [this] {
    speichern(false);
    Listeaktualisieren();
  });
}

// Grid columns are built from kSpalten, skipping columns the table lacks. DefIdx counts only the
// kept columns, so if raeume is missing, raeumeschreiben gets index 5 instead of 6.
void TBenutzer::Spaltensetzen() {
  TTabelle *nutzer = Datenbank() ? &Datenbank()->Nutzer : nullptr;
  QList<TDBSpalte> spalten;
  for (const TGridspalte &g : kSpalten) {
    const QString feld = QString::fromLatin1(g.feld);
    // Older databases lack some right columns.
    if (nutzer && nutzer->offen() && !nutzer->hatSpalte(feld))
      continue;
    TDBSpalte s;
    s.FieldName = feld;
    s.Header = g.titel ? QString::fromUtf8(g.titel) : feld;
    s.Width = g.breite;
    s.Name = feld;
    s.DefIdx = spalten.size();
    spalten << s;
  }
  Benutzergrid->spaltenSetzen(spalten);
}

// HerkunftstrList runs parallel to the list items: entry i holds the zaehler of item i as text.
// Blank names are skipped in both, so the indexes stay aligned.
void TBenutzer::Herkunftlistefuellen() {
  m_laden = true;
  Herkunftliste->clear();
  HerkunftstrList.clear();
  if (TDatenbank *db = Datenbank()) {
    for (const TDatensatz &h : db->Herkunft.auswaehlen({}, {QStringLiteral("herkunft")})) {
      const QString text = h.alsText(QStringLiteral("herkunft"));
      if (text.isEmpty())
        continue;
      auto *item = new QListWidgetItem(text, Herkunftliste);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      HerkunftstrList << QString::number(h.alsInt(QStringLiteral("zaehler")));
    }
  }
  m_laden = false;
}

void TBenutzer::Angebotefuellen() {
  Angebotcombo->clear();
  // The leading empty entry with data 0 stands for "no offer". speichern writes 0 as NULL.
  Angebotcombo->addItem(QString(), 0);
  if (TDatenbank *db = Datenbank())
    for (const TDatensatz &a : db->Angebote.auswaehlen({}, {QStringLiteral("name")}))
      Angebotcombo->addItem(a.alsText(QStringLiteral("name")), a.alsInt(QStringLiteral("zaehler")));
}

// Returns 0 when the grid has no current row.
int TBenutzer::aktuellerBenutzer() const {
  const int zeile = Benutzergrid->aktuelleZeile();
  return zeile >= 0 ? Benutzergrid->wert(zeile, QStringLiteral("zaehler")).toInt() : 0;
}

// All rows are fetched first so the scan also covers rows not yet loaded. Returns false and leaves
// the current row unchanged if the key is not found.
bool TBenutzer::Benutzerwaehlen(int zaehler) {
  if (TAbfragemodell *q = Benutzergrid->datenquelle())
    q->allesHolen();
  for (int z = 0; z < Benutzergrid->zeilenanzahl(); ++z)
    if (Benutzergrid->wert(z, QStringLiteral("zaehler")).toInt() == zaehler) {
      Benutzergrid->setAktuelleZeile(z);
      return true;
    }
  return false;
}

void TBenutzer::Listeaktualisieren() {
  // The grid keeps its row by key; a user the list stood on none of stays shown where it can.
  const int zaehler = aktuellerBenutzer() > 0 ? 0 : m_datensatz.alsInt(QStringLiteral("zaehler"));
  m_laden = true;
  if (!Benutzergrid->aktualisieren())
    schreibfehler(Benutzergrid->letzterFehler(), this);
  if (zaehler > 0)
    Benutzerwaehlen(zaehler);
  m_laden = false;
  // The details are then reread for whatever row ends up current.
  Datensatzanzeigen();
  statusAktualisieren();
}

// When this runs, m_datensatz still holds the user that was left, so a pending edit is saved for
// that user before the new row is shown.
void TBenutzer::Zeilengewechselt() {
  if (m_laden)
    return;
  const int neu = aktuellerBenutzer();
  bool gespeichert = false;
  if (m_datensatz.alsInt(QStringLiteral("zaehler")) > 0 && m_datensatz.alsInt(QStringLiteral("zaehler")) != neu) {
    const TDatensatz vorher = m_datensatz;
    speichern(false);
    // speichern replaces m_datensatz only after a commit, so any difference from the copy means a
    // row was written.
    gespeichert = m_datensatz.unterschiede(vorher).size() > 0;
  }
  Datensatzanzeigen();
  statusAktualisieren();
  // The list is run again after the row change has ended, not inside it.
  if (gespeichert)
    QTimer::singleShot(0, this, &TBenutzer::Listeaktualisieren);
}

// The record is read from the database, not from the grid, together with its row state in m_stand.
// m_laden stays set while the widgets are filled, so their signals do not save.
void TBenutzer::Datensatzanzeigen() {
  m_laden = true;
  const int zaehler = aktuellerBenutzer();
  m_datensatz = TDatensatz();
  m_stand = QVariant();
  // The row with its state: a delete goes only while the user holds what the window shows.
  if (zaehler > 0 && Datenbank())
    if (const QList<TDatensatz> l = Datenbank()->Nutzer.auswaehlen(TBedingung::gleich(QStringLiteral("zaehler"), zaehler), {}, 1,
                                                                   {Zeilenstandspalte(kNutzer)});
        !l.isEmpty()) {
      // The row-state column is removed from the record, so it does not take part in comparisons
      // or writes.
      m_stand = l.first().wert(Zeilenstandfeld(kNutzer));
      m_datensatz = l.first().ohne(Zeilenstandfeld(kNutzer));
    }
  const TDatensatz &d = m_datensatz;
  // The widget type decides how it is filled. A combo with a key of 0 or less gets no selection.
  for (const auto &[spalte, w] : m_felder) {
    if (auto *e = qobject_cast<QLineEdit *>(w))
      e->setText(d.alsText(spalte));
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
      p->setPlainText(d.alsText(spalte));
    else if (auto *c = qobject_cast<QCheckBox *>(w))
      c->setChecked(d.alsBool(spalte));
    else if (auto *cb = qobject_cast<QComboBox *>(w))
      Nachschlagebox::wertSetzen(cb, d.alsSchluessel(spalte) > 0 ? QVariant(d.alsSchluessel(spalte)) : QVariant());
  }
  Kennwortedit->clear();
  Zaehleredit->setText(zaehler > 0 ? QString::number(zaehler) : QString());
  if (!Standardkontoradio->hasFocus())
    Standardkontoradio->setChecked(d.alsBool(QStringLiteral("iststandardbenutzerkonto")));

  // Items are ticked by matching their HerkunftstrList entry against this user's rows in
  // Herkunftzuordnung.
  QSet<int> zugeordnet;
  if (zaehler > 0 && Datenbank())
    for (const TDatensatz &z : Datenbank()->Herkunftzuordnung.auswaehlen(TBedingung::gleich(QStringLiteral("benutzer"), zaehler)))
      zugeordnet.insert(z.alsInt(QStringLiteral("herkunft")));
  for (int i = 0; i < Herkunftliste->count(); ++i)
    Herkunftliste->item(i)->setCheckState(zugeordnet.contains(HerkunftstrList.value(i).toInt()) ? Qt::Checked : Qt::Unchecked);

  // The details are editable only for a superuser while a user is selected.
  Detailsgruppe->setEnabled(Konfig.superuser && zaehler > 0);
  m_laden = false;
}

// Shows the "no write rights" message whenever it refuses.
bool TBenutzer::rechtPruefen() {
  if (Konfig.superuser && m_verbindung && Datenbank())
    return true;
  Meldungen::hinweis(kKeineRechte, this);
  return false;
}

// Returns true when no other superuser exists, and also when the query fails, so every caller
// refuses the change. For example, if users 1 and 4 are superusers, letzterSuperuser(4) finds 1
// and returns false. The lock applies only inside a transaction, as in speichern and the delete
// step.
bool TBenutzer::letzterSuperuser(int zaehler) {
  // Inside a transaction the superuser rows are locked, so that two administrators acting at
  // once cannot each remove one of the last two.
  QString sql = QStringLiteral("SELECT zaehler FROM nutzer WHERE superuser = 1 AND zaehler <> ?");
  if (m_verbindung->inTransaktion())
    sql += QStringLiteral(" FOR UPDATE");
  QSqlQuery q = m_verbindung->neueAbfrage();
  if (!m_verbindung->ausfuehren(q, sql, {zaehler}))
    return true;  // unknown: refuse
  return !q.next();
}

bool TBenutzer::Detailsspeichern() { return speichern(true); }

// Returns true when there is nothing to save or the save succeeded, and false after a refusal or a
// failed write. Nothing is saved while loading, while already saving, or without a selected user.
bool TBenutzer::speichern(bool listeNeu) {
  const int zaehler = m_datensatz.alsInt(QStringLiteral("zaehler"));
  if (m_speichert || m_laden || zaehler <= 0 || !Datenbank())
    return true;
  TTabelle &nutzer = Datenbank()->Nutzer;

  // The new record starts as a copy of the stored one and takes only the columns whose widget
  // differs. Columns the table lacks are skipped.
  TDatensatz neu = m_datensatz;
  for (const auto &[spalte, w] : m_felder) {
    if (!nutzer.hatSpalte(spalte))
      continue;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
      if (e->text() != m_datensatz.alsText(spalte))
        neu.setzen(spalte, e->text());
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
      if (p->toPlainText() != m_datensatz.alsText(spalte))
        neu.setzen(spalte, p->toPlainText());
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
      if (c->isChecked() != m_datensatz.alsBool(spalte))
        neu.setzen(spalte, c->isChecked() ? 1 : 0);
    } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
      const int angebot = Nachschlagebox::wert(cb).toInt();
      if (angebot != m_datensatz.alsSchluessel(spalte))
        neu.setzen(spalte, angebot > 0 ? QVariant(angebot) : QVariant());
    }
  }
  // Unchanged data returns before the rights check, so moving through rows shows no message.
  if (neu.unterschiede(m_datensatz).isEmpty())
    return true;

  // A message box shown below can take focus and fire the focus-out save again. The flag makes
  // that inner call return immediately, and Ende clears it on every return from here on.
  m_speichert = true;
  struct Ende {
    bool &b;
    ~Ende() { b = false; }
  } ende{m_speichert};

  // When refused, the stored values are shown again, which discards the edits.
  if (!rechtPruefen()) {
    Datensatzanzeigen();
    return false;
  }
  const QString benutzername = QStringLiteral("benutzername");
  // The name is checked only when it changed. If it is rejected, the old name goes back into both
  // the record and the edit, and the remaining changes are still saved.
  if (neu.alsText(benutzername) != m_datensatz.alsText(benutzername)) {
    const QString name = neu.alsText(benutzername).trimmed();
    QString meldung;
    bool fehler = false;
    if (name.isEmpty())
      meldung = QStringLiteral("Bitte geben Sie einen Benutzernamen ein.");
    else if (const QString zulang = Datenbank()->Nutzer.zulang(benutzername, name); !zulang.isEmpty())
      meldung = zulang;
    else if (Benutzernamevergeben(*m_verbindung, name, zaehler, &fehler))
      meldung = fehler ? QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + m_verbindung->letzterFehler()
                       : QStringLiteral("Der Benutzername \"%1\" ist bereits vergeben.").arg(name);
    if (!meldung.isEmpty()) {
      neu.setzen(benutzername, m_datensatz.wert(benutzername));
      Benutzernameedit->setText(m_datensatz.alsText(benutzername));
      Meldungen::hinweis(meldung, this);
    } else {
      neu.setzen(benutzername, name);
    }
  }
  const QString superuser = QStringLiteral("superuser");
  // This first check is made outside a transaction, so the checkbox can be reset and the other
  // changes saved. The check is repeated under lock below.
  if (m_datensatz.alsBool(superuser) && !neu.alsBool(superuser) && letzterSuperuser(zaehler)) {
    neu.setzen(superuser, m_datensatz.wert(superuser));
    Superusercheckbox->setChecked(true);
    Meldungen::hinweis(QStringLiteral("Mindestens ein Benutzer muss Superuser bleiben."), this);
  }
  // If the only changes were the ones just rejected, nothing is left to write.
  if (neu.unterschiede(m_datensatz).isEmpty())
    return true;

  TTransaktion t(*m_verbindung);
  // The history object receives the old record before the write and the new one after it, both
  // with passwort cleared.
  TTablehistory historie(ohnePasswort(m_datensatz), kNutzer);
  if (!t.ok()) {
    schreibfehler(m_verbindung->letzterFehler(), this);
    return false;
  }
  // Inside the transaction, the check locks the other superuser rows. If it refuses now, the
  // method returns without writing anything.
  if (m_datensatz.alsBool(superuser) && !neu.alsBool(superuser) && letzterSuperuser(zaehler)) {
    Meldungen::hinweis(QStringLiteral("Mindestens ein Benutzer muss Superuser bleiben."), this);
    return false;
  }
  // The old record is passed so aendern can detect a conflicting change. A duplicate key from the
  // unique name index, a conflict or deleted row, and any other error each get their own message.
  if (!nutzer.aendern(neu, &m_datensatz)) {
    if (m_verbindung->letzterFehlerDoppelt())
      Meldungen::hinweis(QStringLiteral("Der Benutzername \"%1\" ist bereits vergeben.").arg(neu.alsText(benutzername)), this);
    else if (nutzer.letztesErgebnis() == TSchreibergebnis::Konflikt || nutzer.letztesErgebnis() == TSchreibergebnis::Geloescht)
      Meldungen::hinweis(nutzer.letzterFehler(), this);
    else
      schreibfehler(nutzer.letzterFehler().isEmpty() ? m_verbindung->letzterFehler() : nutzer.letzterFehler(), this);
    return false;
  }
  historie.d(*m_verbindung, ohnePasswort(neu));
  // This window's own store: the row holds what it shows, locked until the commit.
  const QVariant stand = Zeilenstandlesen(*m_verbindung, kNutzer, zaehler);
  if (!t.bestaetigen()) {
    schreibfehler(m_verbindung->letzterFehler(), this);
    return false;
  }
  // m_datensatz and m_stand take the new values only after the commit.
  m_datensatz = neu;
  m_stand = stand;
  // The list refresh is deferred until the current signal handler has returned.
  if (listeNeu)
    QTimer::singleShot(0, this, &TBenutzer::Listeaktualisieren);
  return true;
}

// A pending edit of the current user is saved before the new-user dialog opens.
void TBenutzer::HinzufuegenClick() {
  if (!rechtPruefen())
    return;
  speichern(false);
  TBenutzeranlegen dialog(this);
  if (Fensterausfuehren(dialog) != QDialog::Accepted)
    return;
  // What is typed next goes into the new user.
  if (Benutzeranlegen(dialog.Benutzernameedit->text(), dialog.Kennwortedit->text()) > 0 && Nameedit->isEnabled())
    Nameedit->setFocus(Qt::TabFocusReason);
}

// Returns the new user's key, or 0 after a message. The checks run in this order: rights, empty
// name, length, empty password, duplicate name, hashing.
int TBenutzer::Benutzeranlegen(const QString &benutzername, const QString &kennwort) {
  if (!rechtPruefen())
    return 0;
  TTabelle &nutzer = Datenbank()->Nutzer;
  const QString name = benutzername.trimmed();
  if (name.isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Bitte geben Sie einen Benutzernamen ein."), this);
    return 0;
  }
  if (const QString zulang = nutzer.zulang(QStringLiteral("benutzername"), name); !zulang.isEmpty()) {
    Meldungen::hinweis(zulang, this);
    return 0;
  }
  if (kennwort.isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Bitte geben Sie ein Kennwort ein."), this);
    return 0;
  }
  bool fehler = false;
  // ausser 0 makes every existing user count as a duplicate.
  if (Benutzernamevergeben(*m_verbindung, name, 0, &fehler)) {
    if (fehler)
      schreibfehler(m_verbindung->letzterFehler(), this);
    else
      Meldungen::hinweis(QStringLiteral("Der Benutzername \"%1\" ist bereits vergeben.").arg(name), this);
    return 0;
  }
  const QString hash = Kennwort::hashen(kennwort);
  if (hash.isEmpty()) {
    Meldungen::fehler(QStringLiteral("Das Kennwort konnte nicht verschlüsselt werden."), this);
    return 0;
  }
  TDatensatz d = nutzer.neuerDatensatz();
  d.setzen(QStringLiteral("benutzername"), name);
  d.setzen(QStringLiteral("passwort"), hash);
  // A new user reads tours, rooms, technical orders, notices and activities and writes nothing.
  for (const char *ja : {"fuehrungen", "technik", "raeume", "infos", "aktivitaeten"})
    d.setzen(QString::fromLatin1(ja), 1);
  for (const char *nein : {"superuser", "fuehrungenschreiben", "technikschreiben", "raeumeschreiben", "infosschreiben",
                           "aktivitaetenschreiben", "tagesuebersichtlesen", "angemeldet", "gruppenverw", "gruppenverwschreiben"})
    d.setzen(QString::fromLatin1(nein), 0);

  TTransaktion t(*m_verbindung);
  // The insert is attempted only if the transaction opened. An invalid key means it failed.
  const QVariant neu = t.ok() ? nutzer.einfuegen(d) : QVariant();
  if (!neu.isValid()) {
    // The unique index decides when another administrator took the name a moment ago.
    if (m_verbindung->letzterFehlerDoppelt())
      Meldungen::hinweis(QStringLiteral("Der Benutzername \"%1\" ist bereits vergeben.").arg(name), this);
    else
      schreibfehler(nutzer.letzterFehler().isEmpty() ? m_verbindung->letzterFehler() : nutzer.letzterFehler(), this);
    return 0;
  }
  // The creation history row is written in the same transaction as the insert.
  Nutzerhistorieschreiben(*m_verbindung, QStringLiteral("Datensatz angelegt"), neu.toInt(), kNutzer);
  if (!t.bestaetigen()) {
    schreibfehler(m_verbindung->letzterFehler(), this);
    return 0;
  }
  // The grid is reloaded with m_laden set so the row changes do not save, then the new user is
  // selected and shown.
  m_laden = true;
  Benutzergrid->aktualisieren();
  Benutzerwaehlen(neu.toInt());
  m_laden = false;
  Datensatzanzeigen();
  statusAktualisieren();
  return neu.toInt();
}

// Refuses to delete your own account or the last superuser, and asks for confirmation. The delete
// is then run by Zeilenloeschen against the row state the window showed.
void TBenutzer::LoeschenClick() {
  if (!rechtPruefen())
    return;
  speichern(false);
  const int zaehler = aktuellerBenutzer();
  // An empty record means the row was not found when it was last shown.
  if (zaehler <= 0 || m_datensatz.leer())
    return;
  if (zaehler == Konfig.Benutzernr) {
    Meldungen::hinweis(QStringLiteral("Sie können Ihr eigenes Benutzerkonto nicht löschen."), this);
    return;
  }
  if (m_datensatz.alsBool(QStringLiteral("superuser")) && letzterSuperuser(zaehler)) {
    Meldungen::hinweis(QStringLiteral("Der letzte Superuser kann nicht gelöscht werden."), this);
    return;
  }
  if (!Meldungen::frage(QStringLiteral("Benutzer ") + m_datensatz.alsText(QStringLiteral("name")) + QStringLiteral(" wirklich löschen?"),
                        this))
    return;
  // Only the user as the window shows it; its origin assignments exist only for it and go with it.
  TLoeschauftrag a{kNutzer, {TGezeigteZeile{zaehler, m_stand, m_datensatz.alsText(QStringLiteral("name"))}}};
  const TDatensatz gezeigt = m_datensatz;
  // The shown record is captured by value, so the step inside the delete checks the superuser flag
  // as displayed, even though m_datensatz is cleared afterwards. A Konflikt result stops the
  // delete with the given reason.
  a.davor = [this, gezeigt](TVerbindung &v, const TGezeigteZeile &z, QString *grund) {
    if (gezeigt.alsBool(QStringLiteral("superuser")) && letzterSuperuser(z.schluessel)) {
      *grund = QStringLiteral("Der letzte Superuser kann nicht gelöscht werden.");
      return TSchreibergebnis::Konflikt;
    }
    Nutzerhistorieschreiben(v, QStringLiteral("Datensatz gelöscht"), z.schluessel, kNutzer, QStringLiteral("benutzername"),
                            gezeigt.alsText(QStringLiteral("benutzername")), {});
    return TSchreibergebnis::Ok;
  };
  const TLoeschergebnis e = Zeilenloeschen(*m_verbindung, a);
  // A failure, or a delete that removed nothing, refreshes the list first and then reports the
  // result.
  if (!e.ok || e.geloescht.isEmpty()) {
    // The message comes over the list as it is now.
    Listeaktualisieren();
    Loeschergebnismelden(e, {QStringLiteral("Benutzer"), QStringLiteral("Benutzer")}, 1, this);
    return;
  }
  // Clearing the record gives Listeaktualisieren a key of 0, so it does not try to reselect the
  // deleted user.
  m_datensatz = TDatensatz();
  Listeaktualisieren();
}

// Clears the logged-in flag of every other user. The current user is excluded by their own key.
void TBenutzer::AktivzuruecksetzenClick() {
  if (!rechtPruefen())
    return;
  speichern(false);
  TSanduhr sanduhr;
  if (m_verbindung->aendern(QStringLiteral("UPDATE nutzer SET angemeldet = 0 WHERE angemeldet = 1 AND zaehler <> ?"),
                            {Konfig.Benutzernr}) < 0)
    schreibfehler(m_verbindung->letzterFehler(), this);
  Listeaktualisieren();
}

// Clears the default-account flag on every user, leaving no default account.
void TBenutzer::KeinstandardkontoClick() {
  if (!rechtPruefen())
    return;
  speichern(false);
  TSanduhr sanduhr;
  if (m_verbindung->aendern(QStringLiteral("UPDATE nutzer SET iststandardbenutzerkonto = 0 WHERE iststandardbenutzerkonto = 1")) < 0)
    schreibfehler(m_verbindung->letzterFehler(), this);
  Listeaktualisieren();
}

// If refused, the radio button is reset to the stored value. Otherwise, in one transaction, all
// flags are cleared and this user's flag is set to the radio state, so unchecking leaves no
// default account.
void TBenutzer::StandardkontoradioClick() {
  if (!rechtPruefen()) {
    Standardkontoradio->setChecked(m_datensatz.alsBool(QStringLiteral("iststandardbenutzerkonto")));
    return;
  }
  speichern(false);
  const int zaehler = aktuellerBenutzer();
  if (zaehler <= 0)
    return;
  // At most one user is the default account.
  TTransaktion t(*m_verbindung);
  const bool ok = t.ok() &&
                  m_verbindung->aendern(QStringLiteral("UPDATE nutzer SET iststandardbenutzerkonto = 0 WHERE iststandardbenutzerkonto = 1")) >= 0 &&
                  m_verbindung->aendern(QStringLiteral("UPDATE nutzer SET iststandardbenutzerkonto = ? WHERE zaehler = ?"),
                                        {Standardkontoradio->isChecked() ? 1 : 0, zaehler}) >= 0 &&
                  t.bestaetigen();
  if (!ok)
    schreibfehler(m_verbindung->letzterFehler(), this);
  Listeaktualisieren();
}

// The shown and ticked origins are passed to Verknuepfungensetzen. On failure the details are
// redisplayed, which resets the ticks to the stored assignments.
void TBenutzer::HerkunftlisteClick() {
  if (!rechtPruefen()) {
    Datensatzanzeigen();
    return;
  }
  const int zaehler = aktuellerBenutzer();
  if (zaehler <= 0)
    return;
  // The origins the list shows, each ticked or not: one rule for every check list of links.
  const TListenhaken h = Listenhakenlesen(Herkunftliste, HerkunftstrList);
  QString meldung;
  if (!Verknuepfungensetzen(*m_verbindung, TVerknuepfung::BenutzerHerkunft, zaehler, h.angezeigt, h.angekreuzt, &meldung)) {
    Meldungen::fehler(meldung, this);
    Datensatzanzeigen();
  }
}

// Only zaehler and passwort are written, so the user's other columns are left untouched. An empty
// password or a failed hash is refused before any transaction starts.
bool TBenutzer::Kennwortsetzen(const QString &kennwort) {
  if (!rechtPruefen())
    return false;
  speichern(false);
  const int zaehler = aktuellerBenutzer();
  if (zaehler <= 0)
    return false;
  if (kennwort.isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Bitte geben Sie ein Kennwort ein."), this);
    Kennwortedit->setFocus();
    return false;
  }
  const QString hash = Kennwort::hashen(kennwort);
  if (hash.isEmpty()) {
    Meldungen::fehler(QStringLiteral("Das Kennwort konnte nicht verschlüsselt werden."), this);
    return false;
  }
  TDatensatz d(kNutzer, {QStringLiteral("zaehler"), QStringLiteral("passwort")});
  d.setzen(QStringLiteral("zaehler"), zaehler);
  d.setzen(QStringLiteral("passwort"), hash);
  TTransaktion t(*m_verbindung);
  if (!t.ok() || !Datenbank()->Nutzer.aendern(d)) {
    if (Datenbank()->Nutzer.letztesErgebnis() == TSchreibergebnis::Geloescht)
      Meldungen::hinweis(Datenbank()->Nutzer.letzterFehler(), this);
    else
      schreibfehler(m_verbindung->letzterFehler(), this);
    return false;
  }
  // The history notes that the password changed, never its value.
  Nutzerhistorieschreiben(*m_verbindung, QStringLiteral("Datensatz geändert"), zaehler, kNutzer, QStringLiteral("passwort"));
  const QVariant stand = Zeilenstandlesen(*m_verbindung, kNutzer, zaehler);
  if (!t.bestaetigen()) {
    schreibfehler(m_verbindung->letzterFehler(), this);
    return false;
  }
  // m_stand is updated only if the details still show the same user.
  if (m_datensatz.alsInt(QStringLiteral("zaehler")) == zaehler)
    m_stand = stand;
  Kennwortedit->clear();
  m_datensatz.setzen(QStringLiteral("passwort"), hash);
  if (m_datensatz.alsInt(QStringLiteral("zaehler")) == zaehler)
    Erstkennwortdateientfernen(m_datensatz.alsText(QStringLiteral("benutzername")));
  Meldungen::hinweis(QStringLiteral("Das Kennwort wurde gespeichert."), this);
  return true;
}

// The event is always passed on, so the focus-out save does not swallow the event.
bool TBenutzer::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (objekt == Bemerkungenedit && ereignis->type() == QEvent::FocusOut)
    speichern(true);
  return TListenfenster::eventFilter(objekt, ereignis);
}

// Non-superusers never save. The final save skips the list refresh because the window is closing.
void TBenutzer::done(int ergebnis) {
  // Whatever way the window closes, an edit not yet stored is stored now.
  if (Konfig.superuser)
    speichern(false);
  TListenfenster::done(ergebnis);
}
