/*
 * Edits a single room booking in a list window: booking fields, the linked group address with its
 * contact person, and the required devices. laden reads the booking and its group into m_buchung
 * and m_gruppe and keeps snapshots in m_buchungVorher and m_gruppeVorher; every write compares
 * against these snapshots and refreshes them afterwards. Picking a group or contact writes
 * straight away through buchungSchreiben; closing the window stores the fields and the address in
 * a single transaction through speichernIntern. While fields are filled by code, m_laden is true,
 * and the handlers for end time, group name and postcode do nothing.
 */
#include "Raumbelegung.h"

#include "Raumroutinen.h"
#include "core/Verknuepfungen.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenwahl.h"
#include "addresses/Postleitzahlen.h"
#include "components/Searchedit.h"
#include "core/Adresssuche.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Feldtitel.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Eigenezeile.h"
#include "platform/Fensterabbau.h"
#include "platform/Abfragemodell.h"
#include "platform/Meldungen.h"
#include "platform/Nachschlagebox.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Zahlfeld.h"
#include "tours/Raumbelegungskopien.h"
#include "tours/Terminserie.h"
#include "platform/Fensterlauf.h"
#include "platform/Eingabetaste.h"
#include "platform/Datumseingabe.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {


// NoInsert keeps typed text out of the item list, so an editable box takes free text without
// growing its list.
QComboBox *liste(bool editierbar) {
  auto *b = new QComboBox;
  b->setEditable(editierbar);
  b->setInsertPolicy(QComboBox::NoInsert);
  return b;
}

// The match ignores case, so "vortrag" selects an item "Vortrag". If nothing matches, an editable
// box shows the text as typed, and a fixed box shows no selection.
void setzeText(QComboBox *b, const QString &text) {
  const int i = b->findText(text, Qt::MatchFixedString);
  if (i >= 0)
    b->setCurrentIndex(i);
  else if (b->isEditable())
    b->setEditText(text);
  else
    b->setCurrentIndex(-1);
}

// A value of a text column: an empty text where the row had NULL stays NULL.
QVariant textwert(const TDatensatz &z, const QString &spalte, const QString &text) {
  // So emptying a field that held text stores an empty text, not NULL.
  return text.isEmpty() && z.istNull(spalte) ? QVariant() : QVariant(text);
}

} // namespace

TRaumbelegungen::~TRaumbelegungen() { Handlerloesen(*this); }

// buchung is the key of the booking being edited; m_buchungnr keeps it for every later lookup,
// write and device link.
TRaumbelegungen::TRaumbelegungen(QWidget *eltern, int buchung)
    : TListenfenster(eltern, QStringLiteral("Raumbelegungen"), QStringLiteral("Raumbelegung")), m_buchungnr(buchung) {
  Modulwort = QStringLiteral("raeume");
  Eigenezeile::anmelden(this, QStringLiteral("raumbelegungen"), buchung);
  Eingabetasteeinrichten(this, true);
  TDatenbank *d = Datenbank();

  // --- Ribbon ---
  TRibbonGruppe *bearbeiten = startseite()->gruppe(QStringLiteral("Bearbeiten"));
  Einfuegenknopf = bearbeiten->knopf(QStringLiteral("einfügen"), QStyle::SP_DialogApplyButton, QString(), QStringLiteral("Einfuegenknopf"));
  Kopierenknopf = bearbeiten->knopf(QStringLiteral("kopieren"), QStyle::SP_FileDialogNewFolder, QString(), QStringLiteral("Kopierenknopf"));
  Ausschneidenknopf = bearbeiten->knopf(QStringLiteral("ausschneiden"), QStyle::SP_DialogDiscardButton, QString(),
                                        QStringLiteral("Ausschneidenknopf"));
  Serieknopf = bearbeiten->knopf(QStringLiteral("Serie"), QStyle::SP_BrowserReload, QStringLiteral("Serie anlegen"), QStringLiteral("Serieknopf"));
  Gruppenknopf = bearbeiten->knopf(QStringLiteral("Gruppen"), QStyle::SP_FileDialogListView, QStringLiteral("Gruppenliste"),
                                   QStringLiteral("Gruppenknopf"));
  druckenseite();
  TRibbonGruppe *kal = ribbon()->seite(QStringLiteral("Kalender"))->gruppe(QStringLiteral("Kalenderansicht"));
  Tagknopf = kal->knopf(QStringLiteral("Tag"), QStyle::SP_FileDialogDetailedView, QString(), QStringLiteral("Tagknopf"));
  Wocheknopf = kal->knopf(QStringLiteral("Woche"), QStyle::SP_FileDialogDetailedView, QString(), QStringLiteral("Wocheknopf"));
  Monatknopf = kal->knopf(QStringLiteral("Monat"), QStyle::SP_FileDialogDetailedView, QString(), QStringLiteral("Monatknopf"));
  // The three calendar view buttons stay disabled when Kalenderverfuegbar() says no.
  for (QToolButton *k : {Tagknopf, Wocheknopf, Monatknopf})
    k->setEnabled(Kalenderverfuegbar());

  // --- Booking ---
  Raumbelegungbox = new QGroupBox(QStringLiteral("Raumbelegung"));
  // Both date fields are built the same way: German day order and a calendar popup.
  auto datum = [] {
    auto *e = new TDatumseingabe;
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    return e;
  };
  Vonfeld = datum();
  Bisfeld = datum();
  beginnzeitbox = liste(true);
  beginnzeitbox->setObjectName(QStringLiteral("beginnzeitbox"));
  endezeitbox = liste(true);
  endezeitbox->setObjectName(QStringLiteral("endezeitbox"));
  CheckBox1 = new QCheckBox(QStringLiteral("ganztägige Raumbelegung"));
  Teilnehmeredit = new QLineEdit;
  Preisedit = new QLineEdit;
  // A number field refuses what is no number when it is left, not only when the window closes.
  Zahlpruefungeinrichten(Teilnehmeredit, [](const QString &t) {
    bool ok = false;
    t.trimmed().toInt(&ok);
    return ok;
  });
  Zahlpruefungeinrichten(Preisedit, [](const QString &t) {
    double preis = 0;
    return deutscheZahlLesen(t.trimmed(), preis);
  });
  Catereredit = new QLineEdit;
  Zahlungsartbox = liste(false);
  Themabox = liste(true);
  Anreisebox = liste(false);
  Vorortbox = liste(true);
  Herkunftbox = liste(false);
  Detailsmemo = new QPlainTextEdit;
  Bemerkungenmemo = new QPlainTextEdit;
  Detailsmemo->setMaximumHeight(60);
  Bemerkungenmemo->setMaximumHeight(60);
  Geraeteliste = new QListWidget;
  Geraeteliste->setObjectName(QStringLiteral("Geraeteliste"));
  auto *zeiten = new QGridLayout;
  zeiten->addWidget(new QLabel(QStringLiteral("Beginnt um:")), 0, 0);
  zeiten->addWidget(Vonfeld, 0, 1);
  zeiten->addWidget(beginnzeitbox, 0, 2);
  zeiten->addWidget(new QLabel(QStringLiteral("Endet um:")), 1, 0);
  zeiten->addWidget(Bisfeld, 1, 1);
  zeiten->addWidget(endezeitbox, 1, 2);
  zeiten->addWidget(CheckBox1, 2, 1, 1, 2);
  auto *bf = new QFormLayout;
  bf->addRow(zeiten);
  bf->addRow(QStringLiteral("Teilnehmeranzahl:"), Teilnehmeredit);
  bf->addRow(QStringLiteral("Preis:"), Preisedit);
  bf->addRow(QStringLiteral("Zahlungsart:"), Zahlungsartbox);
  bf->addRow(QStringLiteral("Thema:"), Themabox);
  bf->addRow(QStringLiteral("Caterer:"), Catereredit);
  bf->addRow(QStringLiteral("Abteilung:"), Anreisebox);
  bf->addRow(QStringLiteral("Ansprechp. vor Ort:"), Vorortbox);
  bf->addRow(QStringLiteral("Herkunft:"), Herkunftbox);
  bf->addRow(QStringLiteral("Details:"), Detailsmemo);
  bf->addRow(QStringLiteral("Bemerkungen:"), Bemerkungenmemo);
  (new QVBoxLayout(Raumbelegungbox))->addLayout(bf);

  // --- Group ---
  Gruppebox = new QGroupBox(QStringLiteral("Gruppe"));
  // A single function-static connection lives for the whole program. The search edit gets a
  // reference to it when there is no database, so it never needs a null check.
  static TVerbindung ohneDatenbank;
  Gruppennamenedit = new TSearchEdit(d ? d->Connection : ohneDatenbank);
  Gruppennamenedit->Table = QStringLiteral("gruppen");
  Gruppennamenedit->Volltext = Konfig.FuehrungGruppennamenvolltextsuche;
  Institutionbox = new QCheckBox;
  Namecaption = new QLabel(QStringLiteral("Institution:"));
  Zweitcaption = new QLabel(QStringLiteral("Abteilung:"));
  Anredecaption = new QLabel(QStringLiteral("Anrede:"));
  Ansprechpartnercaption = new QLabel(QStringLiteral("Ansprechpartner:"));
  Telefoncaption = new QLabel(QStringLiteral("Telefon:"));
  Emailcaption = new QLabel(QStringLiteral("e-Mail:"));
  Faxcaption = new QLabel(QStringLiteral("Fax:"));
  // Creates the twelve plain line edits of the address panel. Their order here matters only for
  // creation; the field-to-column order is set by the felder lists.
  for (QLineEdit **e : {&Zweitedit, &Anredeedit, &Strasseedit, &Landedit, &Plzedit, &Ortedit, &Telefonedit, &Faxedit, &Emailedit,
                        &Homepageedit, &Handyedit, &Typedit})
    *e = new QLineEdit;
  ComboBox2 = liste(false);
  auto knopf = [](const QString &text, const QString &hinweis, const QString &name) {
    auto *k = new QToolButton;
    k->setText(text);
    k->setToolTip(hinweis);
    k->setObjectName(name);
    return k;
  };
  SpeedButton1 = knopf(QStringLiteral("…"), QStringLiteral("Hompage öffnen"), QStringLiteral("SpeedButton1"));
  SpeedButton3 = knopf(QStringLiteral("X"), QStringLiteral("Gruppe in der Führung löschen"), QStringLiteral("SpeedButton3"));
  SpeedButton8 = knopf(QStringLiteral("…"), QStringLiteral("Ansprechpartnerdaten ändern"), QStringLiteral("SpeedButton8"));
  SpeedButton9 = knopf(QStringLiteral("+"), QStringLiteral("neuen Ansprechpartner anlegen"), QStringLiteral("SpeedButton9"));
  SpeedButton10 = knopf(QStringLiteral("X"), QStringLiteral("Ansprechpartner in der Führung löschen"), QStringLiteral("SpeedButton10"));
  SpeedButton16 = knopf(QStringLiteral("Details"), QStringLiteral("Gruppendetails"), QStringLiteral("SpeedButton16"));
  Gruppenbutton2 = knopf(QStringLiteral("Liste"), QStringLiteral("Gruppenliste"), QStringLiteral("Gruppenbutton2"));
  auto *gl = new QGridLayout(Gruppebox);
  // r is the grid row, and it moves on after each row's field is placed.
  int r = 0;
  auto *namezeile = new QHBoxLayout;
  // Wide enough for a school's name beside its three buttons.
  Gruppennamenedit->setMinimumWidth(Gruppennamenedit->fontMetrics().averageCharWidth() * 26);
  namezeile->addWidget(Gruppennamenedit, 1);
  namezeile->addWidget(Gruppenbutton2);
  namezeile->addWidget(SpeedButton3);
  namezeile->addWidget(SpeedButton16);
  gl->addWidget(Namecaption, r, 0);
  gl->addLayout(namezeile, r++, 1);
  // Labels made here go into m_gruppenbeschriftungen, so Gruppenfelderanzeigen hides them together
  // with their fields when no group is linked.
  const auto beschriftung = [this](const QString &text) {
    auto *l = new QLabel(text);
    m_gruppenbeschriftungen << l;
    return l;
  };
  gl->addWidget(beschriftung(QStringLiteral("Institution:")), r, 0);
  gl->addWidget(Institutionbox, r++, 1);
  gl->addWidget(beschriftung(QStringLiteral("Typ:")), r, 0);
  gl->addWidget(Typedit, r++, 1);
  gl->addWidget(Anredecaption, r, 0);
  gl->addWidget(Anredeedit, r++, 1);
  gl->addWidget(Zweitcaption, r, 0);
  gl->addWidget(Zweitedit, r++, 1);
  auto *apzeile = new QHBoxLayout;
  apzeile->addWidget(ComboBox2, 1);
  apzeile->addWidget(SpeedButton8);
  apzeile->addWidget(SpeedButton9);
  apzeile->addWidget(SpeedButton10);
  gl->addWidget(Ansprechpartnercaption, r, 0);
  gl->addLayout(apzeile, r++, 1);
  const QList<QPair<QString, QLineEdit *>> adresse{{QStringLiteral("Straße:"), Strasseedit}, {QStringLiteral("Land:"), Landedit},
                                                   {QStringLiteral("Plz:"), Plzedit},         {QStringLiteral("Ort:"), Ortedit}};
  for (const auto &a : adresse) {
    gl->addWidget(beschriftung(a.first), r, 0);
    gl->addWidget(a.second, r++, 1);
  }
  gl->addWidget(Telefoncaption, r, 0);
  gl->addWidget(Telefonedit, r++, 1);
  gl->addWidget(Faxcaption, r, 0);
  gl->addWidget(Faxedit, r++, 1);
  gl->addWidget(Emailcaption, r, 0);
  gl->addWidget(Emailedit, r++, 1);
  auto *hp = new QHBoxLayout;
  hp->addWidget(Homepageedit, 1);
  hp->addWidget(SpeedButton1);
  gl->addWidget(beschriftung(QStringLiteral("Homepage:")), r, 0);
  gl->addLayout(hp, r++, 1);
  gl->addWidget(beschriftung(QStringLiteral("Handy:")), r, 0);
  gl->addWidget(Handyedit, r++, 1);
  gl->setRowStretch(r, 1);
  // Namecaption is left out of the list, so the name row's caption is shown even when there is no
  // group.
  m_gruppenbeschriftungen << Zweitcaption << Anredecaption << Ansprechpartnercaption << Telefoncaption << Faxcaption << Emailcaption;

  auto *geraete = new QGroupBox(QStringLiteral("benötigte technische Geräte"));
  (new QVBoxLayout(geraete))->addWidget(Geraeteliste);
  auto *haupt = new QHBoxLayout;
  haupt->addWidget(Raumbelegungbox, 3);
  haupt->addWidget(Gruppebox, 3);
  haupt->addWidget(geraete, 2);
  zentrallayout()->addLayout(haupt, 1);

  // --- Lists ---
  if (d) {
    TVerbindung &v = d->Connection;
    // The lookup lists are filled once when the window is built; empty values are skipped.
    // Herkunft items carry their key as item data; device items carry theirs under Qt::UserRole
    // and start unchecked.
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT zahlungsart FROM zahlungsarten WHERE zahlungsart <> '' ORDER BY zahlungsart")))
      Zahlungsartbox->addItem(z.alsText(QStringLiteral("zahlungsart")));
    for (const TDatensatz &z :
         v.zeilen(QStringLiteral("SELECT thema FROM themen WHERE inraumbuchungenanzeigen = 1 AND thema <> '' ORDER BY thema")))
      Themabox->addItem(z.alsText(QStringLiteral("thema")));
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT anreise FROM anreise WHERE anreise <> '' ORDER BY anreise")))
      Anreisebox->addItem(z.alsText(QStringLiteral("anreise")));
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT name FROM technikempfaenger WHERE name <> '' ORDER BY name")))
      Vorortbox->addItem(z.alsText(QStringLiteral("name")));
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT zaehler, herkunft FROM herkunft ORDER BY herkunft")))
      Herkunftbox->addItem(z.alsText(QStringLiteral("herkunft")), z.alsInt(QStringLiteral("zaehler")));
    for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT zaehler, geraet FROM geraete ORDER BY geraet"))) {
      auto *item = new QListWidgetItem(z.alsText(QStringLiteral("geraet")), Geraeteliste);
      item->setData(Qt::UserRole, z.alsInt(QStringLiteral("zaehler")));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }

  // A single write right, benutzerraeumeschreiben, controls the booking, group and device boxes
  // and the editing buttons.
  const bool recht = Konfig.benutzerraeumeschreiben;
  Raumbelegungbox->setEnabled(recht);
  Gruppebox->setEnabled(recht);
  // Devices belong to the booking: they need its write right too.
  Geraeteliste->setEnabled(recht);
  // Without the right, the clipboard buttons are disabled as well as the series button.
  for (QToolButton *k : {Einfuegenknopf, Kopierenknopf, Ausschneidenknopf, Serieknopf})
    k->setEnabled(recht);
  Gruppenknopf->setEnabled(recht);
  Gruppenbutton2->setEnabled(recht);
  // The address editor belongs to the addresses module.
  SpeedButton8->setEnabled(Adresseditorverfuegbar());
  SpeedButton9->setEnabled(Adresseditorverfuegbar());
  SpeedButton16->setEnabled(Adresseditorverfuegbar());

  // Gives the booking's record position as the number of bookings with a key up to its own, plus
  // the total. With keys 3, 5 and 9 and booking 5 this is (2, 3). Without a database or a booking
  // it is (0, 0).
  datensatzposition = [this] {
    TDatenbank *d = Datenbank();
    if (!d || m_buchungnr <= 0)
      return qMakePair(0, 0);
    return qMakePair(d->Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler <= ?"), {m_buchungnr}).toInt(),
                     d->Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM raumbelegungen")).toInt());
  };

  // --- Signals ---
  connect(CheckBox1, &QCheckBox::clicked, this, &TRaumbelegungen::ganztaegigGeklickt);
  connect(Serieknopf, &QToolButton::clicked, this, &TRaumbelegungen::serie);
  connect(Geraeteliste, &QListWidget::itemChanged, this, &TRaumbelegungen::Geraetegeklickt);
  connect(Gruppennamenedit, &TSearchEdit::betreten, this, [this] { letzterGruppenname = Gruppennamenedit->text(); });
  connect(Gruppennamenedit, &TSearchEdit::verlassen, this, &TRaumbelegungen::Gruppennameverlassen);
  // Return or Enter in the group name does the same as leaving the box.
  connect(Gruppennamenedit, &TSearchEdit::tasteGedrueckt, this, [this](int taste, Qt::KeyboardModifiers) {
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter)
      Gruppennameverlassen();
  });
  // The panel's texts are taken into m_gruppe under the old flag's column mapping before the flag
  // changes. After that, Institutionsfelderanzeigen builds the mapping for the new flag and
  // refills the fields; in the other order, edits would be lost or written to the wrong columns.
  connect(Institutionbox, &QCheckBox::clicked, this, [this](bool an) {
    gruppenfelderUebernehmen();
    if (m_gruppe.leer())
      return;
    m_gruppe.setzen(QStringLiteral("institution"), an ? 1 : 0);
    Institutionsfelderanzeigen(true);
  });
  connect(ComboBox2, &QComboBox::activated, this, &TRaumbelegungen::Ansprechpartnergewaehlt);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { Webadresseoeffnen(Homepageedit->text(), this); });
  connect(SpeedButton3, &QToolButton::clicked, this, &TRaumbelegungen::Gruppeentfernen);
  connect(SpeedButton8, &QToolButton::clicked, this, &TRaumbelegungen::Ansprechpartnerbearbeiten);
  connect(SpeedButton9, &QToolButton::clicked, this, &TRaumbelegungen::Ansprechpartneranlegen);
  connect(SpeedButton10, &QToolButton::clicked, this, &TRaumbelegungen::Ansprechpartnerentfernen);
  connect(SpeedButton16, &QToolButton::clicked, this, &TRaumbelegungen::Gruppendetails);
  connect(Gruppenknopf, &QToolButton::clicked, this, &TRaumbelegungen::Gruppenlisteoeffnen);
  connect(Gruppenbutton2, &QToolButton::clicked, this, &TRaumbelegungen::Gruppenlisteoeffnen);
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { detailsDrucken(false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { detailsDrucken(true); });
  connect(Tagknopf, &QToolButton::clicked, this, [this] { kalender(true, false, false); });
  connect(Wocheknopf, &QToolButton::clicked, this, [this] { kalender(false, true, false); });
  connect(Monatknopf, &QToolButton::clicked, this, [this] { kalender(false, false, true); });
  // art 0 pastes, 1 copies and 2 cuts, acting on the focused line edit or text area. Any other
  // focused widget is left alone.
  auto zwischenablage = [this](int art) {
    QWidget *w = QApplication::focusWidget();
    if (auto *e = qobject_cast<QLineEdit *>(w))
      art == 0 ? e->paste() : art == 1 ? e->copy() : e->cut();
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
      art == 0 ? m->paste() : art == 1 ? m->copy() : m->cut();
  };
  // NoFocus keeps the focus on the edit when a button is clicked; otherwise focusWidget would
  // return the button and nothing would happen.
  for (QToolButton *k : {Einfuegenknopf, Kopierenknopf, Ausschneidenknopf})
    k->setFocusPolicy(Qt::NoFocus);
  connect(Einfuegenknopf, &QToolButton::clicked, this, [zwischenablage] { zwischenablage(0); });
  connect(Kopierenknopf, &QToolButton::clicked, this, [zwischenablage] { zwischenablage(1); });
  connect(Ausschneidenknopf, &QToolButton::clicked, this, [zwischenablage] { zwischenablage(2); });
  // The filter catches the postcode field losing focus, which triggers plzVerlassen.
  Plzedit->installEventFilter(this);
  // The end is judged as its typing ends, whatever ends it: a press elsewhere that ended it does
  // not act when the end is refused.
  const auto ende = [this] { endePruefen(); };
  connect(endezeitbox, &QComboBox::activated, this, ende);
  connect(endezeitbox->lineEdit(), &QLineEdit::editingFinished, this, ende);
  connect(Bisfeld, &QDateEdit::editingFinished, this, ende);
  connect(Bisfeld->calendarWidget(), &QCalendarWidget::clicked, this, ende);

  // Runs only after every widget and connection exists, because laden fills all of them.
  laden();
}

// --- Reading and showing ------------------------------------------------------------------

void TRaumbelegungen::laden() {
  // A missing or deleted booking leaves m_buchung empty, and ohneBuchung then treats the window as
  // having no booking.
  TDatenbank *d = Datenbank();
  m_buchung = TDatensatz();
  if (d && m_buchungnr > 0)
    if (std::optional<TDatensatz> z = d->Raumbelegungen.finden(m_buchungnr))
      m_buchung = *z;
  // The snapshot matches the stored row, so later differences are only what this window changed.
  m_buchungVorher = m_buchung;
  // Technical orders of the booking are not shown here.
  QString raumname;
  if (d && m_buchung.alsSchluessel(QStringLiteral("raumnr")) > 0)
    raumname = d->Connection.einzelwert(QStringLiteral("SELECT bezeichnung FROM raeume WHERE zaehler = ?"),
                                        {m_buchung.alsSchluessel(QStringLiteral("raumnr"))})
                   .toString();
  // The room name goes into the title only when the room row exists; otherwise the plain title is
  // used.
  setWindowTitle(d && !d->Connection.einzelwert(QStringLiteral("SELECT 1 FROM raeume WHERE zaehler = ?"),
                                                {m_buchung.alsSchluessel(QStringLiteral("raumnr"))})
                             .isNull()
                     ? QStringLiteral("Raumbelegung für ") + raumname
                     : QStringLiteral("Raumbelegung"));
  gruppeLaden(m_buchung.alsSchluessel(QStringLiteral("gruppennr")));
  // An address without the institution flag counts as an institution.
  if (!m_gruppe.leer() && m_gruppe.istNull(QStringLiteral("institution")) && Konfig.benutzerraeumeschreiben) {
    m_gruppe.setzen(QStringLiteral("institution"), 1);
    gruppeSpeichern();
  }
  // Order matters: the name box is cleared before Gruppenfelderanzeigen refills it through
  // Institutionsfelderanzeigen. letzterGruppenname is read afterwards so that it matches what is
  // shown, and a group name that has not been edited does not trigger a rename.
  buchungAnzeigen();
  Gruppennamenedit->clear();
  GruppenAnsprechpartneranzeigen();
  Gruppenfelderanzeigen(!m_gruppe.leer());
  letzterGruppenname = Gruppennamenedit->text();
  geraeteAnzeigen();
  stempelpanel()->setText(stempel());
  statusAktualisieren();
}

// Builds the stamp line from creator, creation time and last change. If a time is invalid its date
// and clock parts are empty, but the fixed words still appear.
QString TRaumbelegungen::stempel() const {
  const QDateTime a = m_buchung.alsDatumZeit(QStringLiteral("angelegtam"));
  const QDateTime l = m_buchung.alsDatumZeit(QStringLiteral("letzteaenderung"));
  const auto zeit = [](const QDateTime &t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString(); };
  return QStringLiteral("Angelegt von: ") + Benutzernameermitteln(m_buchung.alsInt(QStringLiteral("angelegtvonnutzernr"))) +
         QStringLiteral(" am ") + (a.isValid() ? Wochentagkurzname(a.date()) + QStringLiteral(", ") + Datumstextbilden(a) : QString()) +
         QStringLiteral(" um ") + zeit(a) + QStringLiteral(" letzte Änderung am ") + Datumstextbilden(l) + QStringLiteral(" um ") + zeit(l);
}

// m_laden stays true while the fields are filled, so endePruefen and the group handlers ignore
// these changes made by code.
void TRaumbelegungen::buchungAnzeigen() {
  m_laden = true;
  const QDateTime von = m_buchung.alsDatumZeit(QStringLiteral("von"));
  const QDateTime bis = m_buchung.alsDatumZeit(QStringLiteral("bis"));
  Tagzeigen(Vonfeld, von);
  Tagzeigen(Bisfeld, bis, von);
  Uhrzeitlistefuellen(beginnzeitbox, false, von);
  Uhrzeitlistefuellen(endezeitbox, false, bis);
  Teilnehmeredit->setText(m_buchung.alsText(QStringLiteral("teilnehmerzahl")));
  const QVariant preis = m_buchung.wert(QStringLiteral("preis"));
  // German format with two decimals: a stored 12.5 shows as "12,50".
  Preisedit->setText(preis.isNull() ? QString() : QLocale(QLocale::German).toString(preis.toDouble(), 'f', 2));
  Catereredit->setText(m_buchung.alsText(QStringLiteral("caterer")));
  Nachschlagebox::wertSetzen(Zahlungsartbox, m_buchung.wert(QStringLiteral("zahlungsart")));
  setzeText(Themabox, m_buchung.alsText(QStringLiteral("thema")));
  Nachschlagebox::wertSetzen(Anreisebox, m_buchung.wert(QStringLiteral("anreise")));
  setzeText(Vorortbox, m_buchung.alsText(QStringLiteral("ansprechpartnervorort")));
  const int herkunft = m_buchung.alsSchluessel(QStringLiteral("herkunft"));
  // A key of zero or less is passed as NULL, so the box shows no choice.
  Nachschlagebox::wertSetzen(Herkunftbox, herkunft > 0 ? QVariant(herkunft) : QVariant());
  Detailsmemo->setPlainText(m_buchung.alsText(QStringLiteral("artderveranstaltung")));
  Bemerkungenmemo->setPlainText(m_buchung.alsText(QStringLiteral("bemerkungen")));
  // Whole day: the boxes show the first and the last quarter hour of the day.
  const bool ganz = beginnzeitbox->count() > 0 && beginnzeitbox->currentIndex() == 0 &&
                    endezeitbox->currentIndex() == endezeitbox->count() - 1 && endezeitbox->count() > 0;
  CheckBox1->setChecked(ganz);
  beginnzeitbox->setVisible(!ganz);
  endezeitbox->setVisible(!ganz);
  m_laden = false;
}

// Ticking moves the times to the first and last entries. Unticking only shows the boxes again,
// with those times still set.
void TRaumbelegungen::ganztaegigGeklickt(bool an) {
  if (an) {
    beginnzeitbox->setCurrentIndex(0);
    endezeitbox->setCurrentIndex(endezeitbox->count() - 1);
  }
  beginnzeitbox->setVisible(!an);
  endezeitbox->setVisible(!an);
}

// Returns true when there is nothing to check: during loading, without a booking, or without the
// write right. If either time cannot be taken over, the result is false.
bool TRaumbelegungen::endePruefen() {
  if (m_laden || ohneBuchung() || !Konfig.benutzerraeumeschreiben)
    return true;
  // The time box when its text was typed or picked, else the date field.
  QWidget *getippt = Uhrzeitunveraendert(endezeitbox) ? static_cast<QWidget *>(Bisfeld) : endezeitbox;
  const std::optional<QDateTime> ende = Zeitpunktuebernehmen(Bisfeld, endezeitbox);
  if (!ende)
    return false;
  const std::optional<QDateTime> beginn = Zeitpunktuebernehmen(Vonfeld, beginnzeitbox);
  return beginn && endeAnnehmen(*beginn, *ende, getippt);
}

// The end is accepted when it equals the stored end or when Endevorbeginn does not hold for the
// pair. So a stored end before the start, left untouched, still passes.
bool TRaumbelegungen::endeAnnehmen(const QDateTime &beginn, const QDateTime &ende, QWidget *getippt) {
  const QDateTime bisher = m_buchung.alsDatumZeit(QStringLiteral("bis"));
  if (ende == bisher || !Endevorbeginn(beginn, ende))
    return true;
  // Nothing is stored that ends before it begins: the end shows as the window holds it, before
  // the message takes the focus from it.
  m_laden = true;
  // The stored end is shown again under m_laden, so refilling the box does not call endePruefen
  // again.
  Tagzeigen(Bisfeld, bisher, m_buchung.alsDatumZeit(QStringLiteral("von")));
  Uhrzeitlistefuellen(endezeitbox, false, bisher);
  m_laden = false;
  Eingabeabgelehnt(getippt);
  Meldungen::hinweis(Endevorbeginntext(QStringLiteral("Raumbelegung")), this);
  getippt->setFocus();
  return false;
}

// A key of zero or less, or a group that cannot be found, leaves m_gruppe empty. The snapshot
// always follows what was loaded.
void TRaumbelegungen::gruppeLaden(int gruppe) {
  TDatenbank *d = Datenbank();
  m_gruppe = TDatensatz();
  if (d && gruppe > 0)
    if (std::optional<TDatensatz> z = d->Gruppen.finden(gruppe))
      m_gruppe = *z;
  m_gruppeVorher = m_gruppe;
}

// Twenty widgets of the address panel are shown or hidden together. Institutionsfelderanzeigen
// then sets the finer visibility and captions for institutions or persons.
void TRaumbelegungen::Gruppenfelderanzeigen(bool anzeigen) {
  for (QWidget *w : {static_cast<QWidget *>(Zweitedit), static_cast<QWidget *>(Anredeedit), static_cast<QWidget *>(Strasseedit),
                     static_cast<QWidget *>(Landedit), static_cast<QWidget *>(Plzedit), static_cast<QWidget *>(Ortedit),
                     static_cast<QWidget *>(Telefonedit), static_cast<QWidget *>(Faxedit), static_cast<QWidget *>(Emailedit),
                     static_cast<QWidget *>(Homepageedit), static_cast<QWidget *>(Handyedit), static_cast<QWidget *>(Typedit),
                     static_cast<QWidget *>(ComboBox2), static_cast<QWidget *>(SpeedButton1), static_cast<QWidget *>(SpeedButton3),
                     static_cast<QWidget *>(SpeedButton8), static_cast<QWidget *>(SpeedButton9), static_cast<QWidget *>(SpeedButton10),
                     static_cast<QWidget *>(SpeedButton16), static_cast<QWidget *>(Institutionbox)})
    w->setVisible(anzeigen);
  // Without a group the captions go with their fields; the layout of a group shows its own.
  for (QLabel *l : m_gruppenbeschriftungen)
    l->setVisible(anzeigen);
  Institutionsfelderanzeigen(anzeigen);
}

// Clearing m_gruppenspalten makes gruppenfelderUebernehmen write nothing. This happens while an
// address mask is open, when the panel is hidden, or when there is no group, so stale panel texts
// cannot overwrite the address.
void TRaumbelegungen::Institutionsfelderanzeigen(bool allesanzeigen) {
  if (gruppenmaskegeoeffnet || !allesanzeigen || m_gruppe.leer()) {
    m_gruppenspalten.clear();
    return;
  }
  const bool inst = m_gruppe.alsBool(QStringLiteral("institution"));
  m_laden = true;
  {
    // The blocker keeps the programmatic check from sending the box's signals.
    const QSignalBlocker sperre(Institutionbox);
    Institutionbox->setChecked(inst);
  }
  Namecaption->setText(inst ? QStringLiteral("Institution:") : QStringLiteral("Name:"));
  Zweitcaption->setText(inst ? QStringLiteral("Abteilung:") : QStringLiteral("Vorname:"));
  // Persons always see the first-name row; institutions see the department row only when the
  // configuration asks for it.
  const bool zweit = !inst || Konfig.FuehrungGruppenabteilunganzeigen;
  Zweitcaption->setVisible(zweit);
  Zweitedit->setVisible(zweit);
  Anredecaption->setVisible(!inst);
  Anredeedit->setVisible(!inst);
  for (QWidget *w : {static_cast<QWidget *>(ComboBox2), static_cast<QWidget *>(SpeedButton8), static_cast<QWidget *>(SpeedButton9),
                     static_cast<QWidget *>(SpeedButton10), static_cast<QWidget *>(Ansprechpartnercaption)})
    w->setVisible(inst);
  Telefoncaption->setText(inst ? QStringLiteral("Tel. dienstlich:") : QStringLiteral("Telefon:"));
  Faxcaption->setText(inst ? QStringLiteral("Fax, dienstl.:") : QStringLiteral("Fax:"));
  // Institutions show the business block, persons the private one.
  m_gruppenspalten = inst ? QStringList{QStringLiteral("abteilung"), QString(), QStringLiteral("strassedienst"), QStringLiteral("landdienst"),
                                        QStringLiteral("plzdienst"), QStringLiteral("ortdienst"), QStringLiteral("teldienst"),
                                        QStringLiteral("faxdienst"), QStringLiteral("email1dienst"), QStringLiteral("homepage"),
                                        QStringLiteral("handydienst"), QStringLiteral("typ")}
                          : QStringList{QStringLiteral("vorname"), QStringLiteral("anrede"), QStringLiteral("strasse"), QStringLiteral("land"),
                                        QStringLiteral("plz"), QStringLiteral("ort"), QStringLiteral("telefon"), QStringLiteral("fax"),
                                        QStringLiteral("email"), QStringLiteral("homepage"), QStringLiteral("handy"), QStringLiteral("typ")};
  const QList<QLineEdit *> felder{Zweitedit, Anredeedit, Strasseedit, Landedit, Plzedit, Ortedit,
                                  Telefonedit, Faxedit, Emailedit, Homepageedit, Handyedit, Typedit};
  for (int i = 0; i < felder.size(); ++i)
    felder[i]->setText(m_gruppenspalten[i].isEmpty() ? QString() : m_gruppe.alsText(m_gruppenspalten[i]));
  Emailcaption->setText(inst ? QStringLiteral("e-Mail, dienstlich:") : QStringLiteral("e-Mail:"));
  Emailedit->setReadOnly(false);
  // An institution with a contact person shows the contact's address when it has one.
  TDatenbank *d = Datenbank();
  const int ap = m_buchung.alsSchluessel(QStringLiteral("ansprechpartnernr"));
  if (inst && d && ap > 0) {
    const QString mail = d->Connection.einzelwert(QStringLiteral("SELECT email FROM gruppen WHERE zaehler = ?"), {ap}).toString();
    if (!mail.isEmpty()) {
      Emailcaption->setText(QStringLiteral("Ansprechp. e-Mail:"));
      Emailedit->setText(mail);
      Emailedit->setReadOnly(true);
      // Entry 8 is the e-mail field. Clearing it stops the contact's read-only address from being
      // written into the group's own e-mail column.
      m_gruppenspalten[8].clear();
    }
  }
  const QString name = m_gruppe.alsText(inst ? QStringLiteral("organisation") : QStringLiteral("name"));
  Gruppennamenedit->setText(name);
  // A name longer than the box shows from its start.
  Gruppennamenedit->setCursorPosition(0);
  // Keeps the remembered name equal to the shown one, so a refill is not taken as a rename.
  letzterGruppenname = name;
  m_laden = false;
}

// Rebuilds the contact list for the booking's group. Ansprechpartnerzaehlerliste holds the
// contacts' keys in the same order as the combo items.
void TRaumbelegungen::GruppenAnsprechpartneranzeigen() {
  TDatenbank *d = Datenbank();
  const QSignalBlocker sperre(ComboBox2);
  ComboBox2->clear();
  Ansprechpartnerzaehlerliste.clear();
  const int gruppe = m_buchung.alsSchluessel(QStringLiteral("gruppennr"));
  if (!d || gruppe <= 0)
    return;
  for (const TDatensatz &z : d->Connection.zeilen(
           QStringLiteral("SELECT zaehler, name, vorname FROM gruppen WHERE ansprechpartnervon = ? ORDER BY name, vorname, zaehler"), {gruppe})) {
    ComboBox2->addItem(Namevornamebilden(z.alsText(QStringLiteral("name")), z.alsText(QStringLiteral("vorname"))));
    Ansprechpartnerzaehlerliste << z.alsInt(QStringLiteral("zaehler"));
  }
  // indexOf returns -1 when the booking's contact is not in the list, and the box then shows no
  // selection.
  ComboBox2->setCurrentIndex(Ansprechpartnerzaehlerliste.indexOf(m_buchung.alsSchluessel(QStringLiteral("ansprechpartnernr"))));
}

// --- Writing --------------------------------------------------------------------------------

bool TRaumbelegungen::buchungSchreiben(const std::function<void(TDatensatz &)> &aenderung) {
  // Writes one change, such as a pick, right away. The change is applied twice: to eingaben, which
  // also holds the typed fields and is what a conflict keeps, and to m_buchung, which holds only
  // the stored state plus the change and is what gets written. The result is true only when
  // nothing differs or the write succeeded.
  TDatenbank *d = Datenbank();
  if (!d || ohneBuchung())
    return false;
  // What the fields hold and was not yet taken stays in the form if the write meets a conflict.
  TDatensatz eingaben = m_buchung;
  buchungsfelderUebernehmen(eingaben);
  aenderung(eingaben);
  aenderung(m_buchung);
  if (m_buchung.unterschiede(m_buchungVorher).isEmpty())
    return true;
  // A pick is this user's write: it carries the stamp.
  m_buchung.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  TTabelle &t = d->Raumbelegungen;
  // Success moves the snapshot forward. m_geschrieben marks that this session has written, and
  // then the close stamps its own write too.
  if (t.bereit() && t.aendern(m_buchung, &m_buchungVorher)) {
    m_buchungVorher = m_buchung;
    m_geschrieben = true;
    stempelpanel()->setText(stempel());
    return true;
  }
  // The conflict result is read before the verweisFehlt and other-error branches, because each
  // leads to a different recovery.
  if (t.letztesErgebnis() == TSchreibergebnis::Konflikt) {
    // Another workstation changed the booking: its changes show, the user's entries stay.
    if (Konfliktaufloesen(t, eingaben, m_buchungVorher, nullptr, this)) {
      m_buchung = eingaben;
      buchungAnzeigen();
      return false;
    }
  } else if (t.verweisFehlt()) {
    Meldungen::fehler(t.meldung(), this);
    verweisZuruecknehmen();
    return false;
  } else {
    Meldungen::fehler(t.meldung(), this);
  }
  // Deleted at another workstation, also when the conflict's merge found it gone: the window goes.
  if (ohneBuchung())
    return false;
  // Unless the table asks to keep the entries, the form is reloaded from the store.
  if (!t.eingabenBehalten())
    laden();
  return false;
}

// The booking counts as gone when nothing was loaded or Eigenezeile::beendet reports the window as
// ended.
bool TRaumbelegungen::ohneBuchung() const { return m_buchung.leer() || Eigenezeile::beendet(this); }

// Acts only when the booking is no longer found and the lookup itself had no error, so a failed
// query is not taken as a deletion. The message is optional.
void TRaumbelegungen::geloeschtPruefen(const QString &meldung) {
  TDatenbank *d = Datenbank();
  if (!d || m_buchungnr <= 0 || Eigenezeile::beendet(this) || d->Raumbelegungen.finden(m_buchungnr) ||
      !d->Raumbelegungen.letzterFehler().isEmpty())
    return;
  if (!meldung.isEmpty())
    Meldungen::fehler(meldung, this);
  Eigenezeile::geloescht(QStringLiteral("raumbelegungen"), m_buchungnr);
}

// Restores four columns from the snapshot, then reloads the group that goes with the restored key
// and redraws the panel.
void TRaumbelegungen::verweisZuruecknehmen() {
  // The stamp goes with the pick it was set for: nothing of it was stored.
  for (const char *spalte : {"gruppennr", "ansprechpartnernr", "ansprechpartner", "letzteaenderung"})
    m_buchung.setzen(QLatin1String(spalte), m_buchungVorher.wert(QLatin1String(spalte)));
  gruppeLaden(m_buchung.alsSchluessel(QStringLiteral("gruppennr")));
  // With no group left, the name box is cleared under m_laden so that Gruppennameverlassen does
  // not take the clearing as an edit.
  if (m_gruppe.leer()) {
    m_laden = true;
    Gruppennamenedit->clear();
    m_laden = false;
    letzterGruppenname.clear();
  }
  GruppenAnsprechpartneranzeigen();
  Gruppenfelderanzeigen(!m_gruppe.leer());
}

// Takes over only fields that have a column and whose text differs from the group's, so an
// untouched panel leaves m_gruppe unchanged.
void TRaumbelegungen::gruppenfelderUebernehmen() {
  if (m_gruppe.leer() || m_gruppenspalten.isEmpty())
    return;
  const QList<QLineEdit *> felder{Zweitedit, Anredeedit, Strasseedit, Landedit, Plzedit, Ortedit,
                                  Telefonedit, Faxedit, Emailedit, Homepageedit, Handyedit, Typedit};
  for (int i = 0; i < felder.size() && i < m_gruppenspalten.size(); ++i) {
    const QString &s = m_gruppenspalten[i];
    if (!s.isEmpty() && felder[i]->text() != m_gruppe.alsText(s))
      m_gruppe.setzen(s, textwert(m_gruppe, s, felder[i]->text()));
  }
}

// Returns true when there is nothing to write: no database, no group, no right, an ended window,
// or no change. False means the write failed and its case was handled.
bool TRaumbelegungen::gruppeSpeichern() {
  TDatenbank *d = Datenbank();
  // An editor whose booking is gone writes nothing more, its address neither.
  if (!d || m_gruppe.leer() || !Konfig.benutzerraeumeschreiben || Eigenezeile::beendet(this))
    return true;
  gruppenfelderUebernehmen();
  if (m_gruppe.unterschiede(m_gruppeVorher).isEmpty())
    return true;
  const int gruppe = m_gruppe.alsInt(QStringLiteral("zaehler"));
  // Not found with no error means the address is gone; a failed lookup falls through to the normal
  // write.
  if (!d->Gruppen.finden(gruppe) && d->Gruppen.letzterFehler().isEmpty()) {
    // Merged into another address at another workstation: nothing of it is left to store, and
    // the booking is saved all the same.
    gruppeEntfallen();
    return true;
  }
  m_gruppe.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  m_gruppe.setzen(QStringLiteral("letzteaenderungvon"), Konfig.Benutzername);
  // A conflict merge and other errors are told apart by zusammengefuehrt and eingabenBehalten on
  // the group table.
  if (!Datensatznachspeichern(d->Gruppen, m_gruppe, &m_gruppeVorher)) {
    // After a conflict the merged address shows; after another error the stored one.
    if (d->Gruppen.zusammengefuehrt()) {
      Institutionsfelderanzeigen(true);
    } else if (!d->Gruppen.eingabenBehalten()) {
      gruppeLaden(gruppe);
      Institutionsfelderanzeigen(true);
    }
    return false;
  }
  Gruppenspaltenaktualisieren(gruppe);
  return true;
}

// In this file it is called only from gruppeSpeichern, after that method has checked the database.
// It lists the titles of the columns the user changed, sorted, for the message.
void TRaumbelegungen::gruppeEntfallen() {
  TDatenbank *d = Datenbank();
  QStringList eingaben;
  for (const TDatensatz::Aenderung &a : m_gruppe.unterschiede(m_gruppeVorher))
    eingaben << Feldtitel(a.spalte);
  eingaben.sort();
  const QString name = Gruppennamebilden(m_gruppe);
  // The booking's address as stored now; the booking's own entries stay.
  const std::optional<TDatensatz> gespeichert = d->Raumbelegungen.finden(m_buchung.wert(QStringLiteral("zaehler")).toInt());
  const QVariant jetzt = gespeichert ? gespeichert->wert(QStringLiteral("gruppennr")) : QVariant();
  m_buchung.setzen(QStringLiteral("gruppennr"), jetzt);
  m_buchungVorher.setzen(QStringLiteral("gruppennr"), jetzt);
  gruppeLaden(jetzt.toInt());
  Gruppenfelderanzeigen(!m_gruppe.leer());
  Meldungen::hinweis(Adressegeloeschttext(name, eingaben, Gruppennameermitteln(d->Connection, jetzt.toInt()), QStringLiteral("Raumbelegung"),
                                          false),
                     this);
}

// Sets only columns whose value differs from b, so an untouched form produces no differences. An
// empty participant field becomes NULL; text that is not a number leaves the stored count as it
// is.
void TRaumbelegungen::buchungsfelderUebernehmen(TDatensatz &b) {
  const auto text = [&b](const QString &spalte, const QString &t) {
    if (t != b.alsText(spalte))
      b.setzen(spalte, textwert(b, spalte, t));
  };
  const QString tn = Teilnehmeredit->text().trimmed();
  bool ok = false;
  const int n = tn.toInt(&ok);
  if (tn.isEmpty() && !b.istNull(QStringLiteral("teilnehmerzahl")))
    b.setzenNull(QStringLiteral("teilnehmerzahl"));
  else if (ok && (b.istNull(QStringLiteral("teilnehmerzahl")) || n != b.alsInt(QStringLiteral("teilnehmerzahl"))))
    b.setzen(QStringLiteral("teilnehmerzahl"), n);
  const QString pt = Preisedit->text().trimmed();
  double preis = 0;
  if (pt.isEmpty() && !b.istNull(QStringLiteral("preis")))
    b.setzenNull(QStringLiteral("preis"));
  else if (deutscheZahlLesen(pt, preis)) {
    // The price is rounded to cents: "3,456" reads as 3.456, becomes 345.6 cents, rounds to 346,
    // and is stored as 3.46.
    preis = qRound64(preis * 100) / 100.0;
    // Prices within 0.001 of the stored one count as unchanged, so rereading a shown value does
    // not produce a change.
    if (b.istNull(QStringLiteral("preis")) || qAbs(b.alsDouble(QStringLiteral("preis")) - preis) > 0.001)
      b.setzen(QStringLiteral("preis"), preis);
  }
  // A lookup the user did not touch gives back what was stored, listed or not.
  const auto nachschlagen = [&b](const QString &spalte, const QComboBox *box) {
    const QVariant w = Nachschlagebox::wert(box);
    // An empty box over an empty stored text also counts as unchanged, so NULL and an empty text
    // do not trade places.
    if (!TDatensatz::wertGleich(w, b.wert(spalte)) && !(w.isNull() && b.alsText(spalte).isEmpty()))
      b.setzen(spalte, w);
  };
  text(QStringLiteral("caterer"), Catereredit->text());
  nachschlagen(QStringLiteral("zahlungsart"), Zahlungsartbox);
  text(QStringLiteral("thema"), Themabox->currentText());
  nachschlagen(QStringLiteral("anreise"), Anreisebox);
  text(QStringLiteral("ansprechpartnervorort"), Vorortbox->currentText());
  text(QStringLiteral("artderveranstaltung"), Detailsmemo->toPlainText());
  text(QStringLiteral("bemerkungen"), Bemerkungenmemo->toPlainText());
  // An empty origin box over a stored key of zero or less counts as unchanged.
  const QVariant herkunft = Nachschlagebox::wert(Herkunftbox);
  if (!TDatensatz::wertGleich(herkunft, b.wert(QStringLiteral("herkunft"))) &&
      !(herkunft.isNull() && b.alsSchluessel(QStringLiteral("herkunft")) <= 0))
    b.setzen(QStringLiteral("herkunft"), herkunft);
}

// Only the close asks about the series; internal stores pass false.
bool TRaumbelegungen::speichern() { return speichernIntern(true); }

// Returns true when the window may close. It is false after any refusal or failed write whose
// entries should stay, and the caller then keeps the window open.
bool TRaumbelegungen::speichernIntern(bool serienfrage) {
  TDatenbank *d = Datenbank();
  if (!d || ohneBuchung() || !Konfig.benutzerraeumeschreiben)
    return true;
  // A pending group-name edit is settled first. It may end the booking, so ohneBuchung is checked
  // again.
  Gruppennameverlassen();
  if (ohneBuchung())
    return true;
  // Numbers that cannot be read are reported before anything is written.
  bool zahl = true;
  Teilnehmeredit->text().trimmed().toInt(&zahl);
  double preis = 0;
  if ((!Teilnehmeredit->text().trimmed().isEmpty() && !zahl) ||
      (!Preisedit->text().trimmed().isEmpty() && !deutscheZahlLesen(Preisedit->text().trimmed(), preis))) {
    Meldungen::hinweis(Meldungen::ungueltigeZahl(), this);
    return false;
  }
  // A time refused keeps the window open after its message, and its box shows the booking's
  // time again: nothing is stored on the old one. Day and time still shown stand for the
  // booking's own, as stored.
  const std::optional<QDateTime> beginn = Zeitpunktuebernehmen(Vonfeld, beginnzeitbox);
  if (!beginn)
    return false;
  // The field the refusal points to is chosen before the end is taken over, in the same way as in
  // endePruefen.
  QWidget *endefeld = Uhrzeitunveraendert(endezeitbox) ? static_cast<QWidget *>(Bisfeld) : endezeitbox;
  const std::optional<QDateTime> ende = Zeitpunktuebernehmen(Bisfeld, endezeitbox);
  if (!ende)
    return false;
  // An end typed before the start is refused here too (Escape, the window's close): only an end
  // the user left as it was is mended below.
  if (!endeAnnehmen(*beginn, *ende, endefeld))
    return false;
  // What the close stores of the booking: the fields, the times (an empty end, or one left behind
  // a start moved past it, mended). Opened and closed without a change: nothing is stamped. A
  // booking this session changed before (a group or contact picked) is stamped by the close too.
  // What the close derives from the times by itself (an end for an empty one) is posted without
  // a stamp.
  const auto buchungBilden = [this, &beginn, &ende](TDatensatz &b) {
    buchungsfelderUebernehmen(b);
    const auto zeitenSetzen = [&b](const QDateTime &von, const QDateTime &bis) {
      b.setzen(QStringLiteral("von"), von.isValid() ? QVariant(von) : QVariant());
      b.setzen(QStringLiteral("bis"), bis.isValid() ? QVariant(bis) : QVariant());
    };
    zeitenSetzen(*beginn, *ende);
    const bool eingaben = m_geschrieben || !b.unterschiede(m_buchungVorher).isEmpty();
    QDateTime von = *beginn;
    QDateTime bis = *ende;
    Raumbelegungszeitennormalisieren(von, bis);
    zeitenSetzen(von, bis);
    if (eingaben)
      b.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  };
  // A dry run on a copy decides whether anything needs writing, without touching m_buchung.
  TDatensatz probe = m_buchung;
  buchungBilden(probe);
  gruppenfelderUebernehmen();
  const bool zuSchreiben = !probe.unterschiede(m_buchungVorher).isEmpty() || !m_gruppe.unterschiede(m_gruppeVorher).isEmpty();
  // The address and the booking are one store: both go in, or neither does. What a write has to
  // tell waits until the transaction let go of the rows.
  const TDatensatz gruppeVorher = m_gruppeVorher;
  TDatensatz buchungVorher;
  // If nothing needs writing, every flag is true, and the method returns true without opening a
  // transaction.
  bool gruppeOk = !zuSchreiben, buchungOk = !zuSchreiben, bestaetigt = !zuSchreiben, buchunggeschrieben = false;
  if (zuSchreiben) {
    // TAufschub holds back any messages until this scope ends, after the transaction object is
    // gone.
    Meldungen::TAufschub aufschub;
    TTransaktion transaktion(d->Connection);
    if (!transaktion.ok())
      Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
    // The address is written first; if it fails, the booking is not attempted.
    gruppeOk = transaktion.ok() && gruppeSpeichern();
    if (gruppeOk) {
      buchungBilden(m_buchung);
      // The snapshot from before the write is kept so that it can be restored if the transaction
      // is not confirmed.
      buchungVorher = m_buchungVorher;
      buchunggeschrieben = !m_buchung.unterschiede(m_buchungVorher).isEmpty();
      buchungOk = !buchunggeschrieben || Datensatznachspeichern(d->Raumbelegungen, m_buchung, &m_buchungVorher);
    }
    bestaetigt = buchungOk && transaktion.bestaetigen();
    if (buchungOk && !bestaetigt)
      Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
  }
  if (!bestaetigt) {
    // Nothing of the store stays: what went in before the transaction ended is written again by
    // the next store (a conflict's merge has taken the stored rows as its snapshots already).
    if (gruppeOk && m_gruppe.wert(QStringLiteral("zaehler")) == gruppeVorher.wert(QStringLiteral("zaehler")))
      m_gruppeVorher = gruppeVorher;
    if (buchungOk)
      m_buchungVorher = buchungVorher;
  }
  if (bestaetigt) {
    if (buchunggeschrieben) {
      m_geschrieben = true;
      stempelpanel()->setText(stempel());
    }
    const int serie = m_buchung.alsSchluessel(QStringLiteral("serienzaehler"));
    // Internal stores pass false and skip the series question. After a series was created in this
    // window it is skipped too.
    if (serienfrage && serie > 0 && !neueserieangelegt)
      Raumserieaendern(d->Connection, m_buchungnr, serie);
    return true;
  }
  // The address refused, or the end of the transaction: told, the entries stay.
  if (!gruppeOk || buchungOk)
    return false;
  // Another workstation changed the booking: its changes show beside the user's entries, which
  // the next close stores.
  if (d->Raumbelegungen.zusammengefuehrt()) {
    buchungAnzeigen();
    stempelpanel()->setText(stempel());
    return false;
  }
  // An address picked and deleted at another workstation since is not stored: the close after
  // the message stores the rest.
  if (d->Raumbelegungen.verweisFehlt()) {
    verweisZuruecknehmen();
    return false;
  }
  // A text too long stays in the window to be shortened, and what was typed while the server was
  // gone until it is back.
  if (d->Raumbelegungen.eingabenBehalten() || ohneBuchung())
    return false;
  // Other errors reload the stored booking and return true, so the close goes ahead. After a
  // conflict the reload is shown and false keeps the window open.
  const bool konflikt = d->Raumbelegungen.letztesErgebnis() == TSchreibergebnis::Konflikt;
  laden();
  return !konflikt;
}

// --- The group ------------------------------------------------------------------------------

void TRaumbelegungen::Gruppenlisteoeffnen() {
  // Opening the list needs a booking and the room write right; a pick also needs the guide write
  // right.
  if (!Datenbank() || ohneBuchung() || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  const int bisher = m_buchung.alsSchluessel(QStringLiteral("gruppennr"));
  const TAdresslistenaufruf aufruf = Gruppenpickeraufruf(bisher, Gruppennamenedit, false);
  // The list's address editor sees what the panel holds.
  gruppeSpeichern();
  const int gewaehlt = Adresslisteanzeigen(this, aufruf);
  // Picking the same group, or picking without benutzerfuehrungenschreiben, falls through to a
  // reload of the current group.
  if (gewaehlt > 0 && gewaehlt != bisher && Konfig.benutzerfuehrungenschreiben) {
    gruppeVerknuepfen(gewaehlt, false);
    return;
  }
  // The address may have been edited in the list.
  gruppeLaden(bisher);
  GruppenAnsprechpartneranzeigen();
  Gruppenfelderanzeigen(!m_gruppe.leer());
}

// ausSuche is true when the group came from the name search. Such a group gets missing flags
// filled in, institution 1 and datennichtweiterverarbeit 0, and its payment method is carried into
// the booking.
void TRaumbelegungen::gruppeVerknuepfen(int gruppe, bool ausSuche) {
  TDatenbank *d = Datenbank();
  if (!d || gruppe <= 0)
    return;
  gruppeSpeichern();
  gruppeLaden(gruppe);
  // An address deleted since the picker showed it is not found here: the booking's write
  // refuses it as it refuses one deleted while the write runs, with its message, and the panel
  // shows again the group the booking keeps.
  const bool suchflaggen = ausSuche && !m_gruppe.leer();
  if (suchflaggen) {
    bool aendern = false;
    if (m_gruppe.istNull(QStringLiteral("institution"))) {
      m_gruppe.setzen(QStringLiteral("institution"), 1);
      aendern = true;
    }
    if (m_gruppe.istNull(QStringLiteral("datennichtweiterverarbeit"))) {
      m_gruppe.setzen(QStringLiteral("datennichtweiterverarbeit"), 0);
      aendern = true;
    }
    // If the flag write fails and the entries are not to be kept, the stored group is reloaded.
    if (aendern && !Datensatznachspeichern(d->Gruppen, m_gruppe, &m_gruppeVorher) && !d->Gruppen.eingabenBehalten())
      gruppeLaden(gruppe);
  }
  const QString zahlungsart = suchflaggen ? m_gruppe.alsText(QStringLiteral("zahlungsart")) : QString();
  const bool gespeichert = buchungSchreiben([gruppe, zahlungsart](TDatensatz &b) {
    b.setzen(QStringLiteral("gruppennr"), gruppe);
    if (!zahlungsart.isEmpty())
      b.setzen(QStringLiteral("zahlungsart"), zahlungsart);
  });
  // The payment box is updated only when the booking write succeeded, so it never shows a value
  // that was not stored.
  if (gespeichert && !zahlungsart.isEmpty())
    Nachschlagebox::wertSetzen(Zahlungsartbox, m_buchung.wert(QStringLiteral("zahlungsart")));
  GruppenAnsprechpartneranzeigen();
  Gruppenfelderanzeigen(!m_gruppe.leer());
}

// Returns 0 when Gruppeanlegen creates nothing; otherwise the new key, already linked to the
// booking and shown in the panel.
int TRaumbelegungen::gruppeErzeugen(const QString &text, bool institution) {
  TDatensatz neu;
  const int gruppe = Gruppeanlegen(false, !institution,
                                   {{institution ? QStringLiteral("organisation") : QStringLiteral("name"), text},
                                    {QStringLiteral("institution"), institution ? 1 : 0}},
                                   &neu);
  if (gruppe <= 0)
    return 0;
  gruppeSpeichern();
  buchungSchreiben([gruppe](TDatensatz &b) { b.setzen(QStringLiteral("gruppennr"), gruppe); });
  gruppeLaden(gruppe);
  GruppenAnsprechpartneranzeigen();
  Gruppenfelderanzeigen(true);
  return gruppe;
}

// Cases: an unchanged name does nothing. Two non-empty names ask whether to rename. An empty name
// is refused. A new name with none before opens the search dialog, which links a found group,
// creates a new one, or is cancelled.
void TRaumbelegungen::Gruppennameverlassen() {
  if (m_laden || !Konfig.benutzerraeumeschreiben || ohneBuchung())
    return;
  const QString text = Gruppennamenedit->text().trimmed();
  if (text == letzterGruppenname.trimmed())
    return;
  if (!text.isEmpty() && !letzterGruppenname.trimmed().isEmpty()) {
    if (Meldungen::frage(QStringLiteral("Soll der Gruppenname \"") + letzterGruppenname + QStringLiteral("\" in \"") + text +
                             QStringLiteral("\" geändert werden?"),
                         this) &&
        !m_gruppe.leer()) {
      gruppenfelderUebernehmen();
      // The name goes into organisation for an institution and into name for a person.
      m_gruppe.setzen(m_gruppe.alsBool(QStringLiteral("institution")) ? QStringLiteral("organisation") : QStringLiteral("name"), text);
      if (gruppeSpeichern())
        letzterGruppenname = text;
      else
        Gruppennamenedit->setText(letzterGruppenname);
    } else {
      // A refused rename shows the old name again under m_laden, so that the refill does not come
      // back here.
      m_laden = true;
      Gruppennamenedit->setText(letzterGruppenname);
      m_laden = false;
    }
    return;
  }
  if (text.isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Bitte einen Gruppennamen eingeben oder auswählen."), this);
    Gruppennamenedit->setFocus();
    return;
  }
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  TGruppenauswahl wahl(this);
  wahl.search = text;
  wahl.makegrid();
  // With no matches, the group is created straight away, as an institution or a person according
  // to the checkbox.
  if (wahl.anzahlgruppen == 0) {
    if (gruppeErzeugen(text, Institutionbox->isChecked()) > 0)
      letzterGruppenname = text;
  } else {
    Fensterausfuehren(wahl);
    // A positive key links that group, 0 asks for a new one, and a negative value means cancelled.
    const int g = wahl.uebernommergruppenzaehler;
    if (g > 0) {
      gruppeVerknuepfen(g, true);
    } else if (g == 0) {
      if (gruppeErzeugen(text, wahl.Instititionanlegen) > 0)
        letzterGruppenname = text;
    } else {
      // Cancelled: the booking keeps the group it had (a cancel never undoes a pick), and the
      // box shows its name again.
      m_laden = true;
      Gruppennamenedit->setText(letzterGruppenname);
      m_laden = false;
    }
  }
  // After a pick the cursor goes to the street, if the address block is visible.
  if (Strasseedit->isVisible())
    Strasseedit->setFocus();
}

// Unlinking needs both the room and guide write rights. The question is asked only when a name is
// shown. The booking's group, contact key and contact text are set to NULL.
void TRaumbelegungen::Gruppeentfernen() {
  if (!Schreibrechtpruefen(Konfig.benutzerraeumeschreiben && Konfig.benutzerfuehrungenschreiben, this))
    return;
  if (!Gruppennamenedit->text().isEmpty() &&
      !Meldungen::frage(QStringLiteral("Gruppenverknüpfung wirklich löschen?\rDer Gruppendatensatz wird dabei nicht gelöscht."), this))
    return;
  gruppeSpeichern();
  buchungSchreiben([](TDatensatz &b) {
    b.setzenNull(QStringLiteral("gruppennr"));
    b.setzenNull(QStringLiteral("ansprechpartnernr"));
    b.setzenNull(QStringLiteral("ansprechpartner"));
  });
  gruppeLaden(0);
  m_laden = true;
  Gruppennamenedit->clear();
  m_laden = false;
  letzterGruppenname.clear();
  GruppenAnsprechpartneranzeigen();
  Gruppenfelderanzeigen(false);
}

void TRaumbelegungen::Ansprechpartnergewaehlt() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  // An index outside the key list, such as -1 for no selection, clears the contact from the
  // booking.
  const int i = ComboBox2->currentIndex();
  if (i < 0 || i >= Ansprechpartnerzaehlerliste.size()) {
    buchungSchreiben([](TDatensatz &b) {
      b.setzenNull(QStringLiteral("ansprechpartnernr"));
      b.setzenNull(QStringLiteral("ansprechpartner"));
    });
    return;
  }
  const int ap = Ansprechpartnerzaehlerliste[i];
  const TDatensatz z = d->Connection.zeilen(QStringLiteral("SELECT anrede, name FROM gruppen WHERE zaehler = ?"), {ap}).value(0);
  // The contact text is salutation, a space and the name; with an empty salutation it starts with
  // a space.
  const QString text = z.alsText(QStringLiteral("anrede")) + QLatin1Char(' ') + z.alsText(QStringLiteral("name"));
  buchungSchreiben([ap, text](TDatensatz &b) {
    b.setzen(QStringLiteral("ansprechpartnernr"), ap);
    b.setzen(QStringLiteral("ansprechpartner"), text);
  });
  // Redraws the panel so that an institution shows the new contact's e-mail.
  Institutionsfelderanzeigen(true);
}

// The group's own contact column is cleared and stored before the booking drops its contact.
void TRaumbelegungen::Ansprechpartnerentfernen() {
  if (!Schreibrechtpruefen(Konfig.benutzerraeumeschreiben && Konfig.benutzerfuehrungenschreiben, this))
    return;
  if (!m_gruppe.leer()) {
    gruppenfelderUebernehmen();
    m_gruppe.setzenNull(QStringLiteral("ansprechpartner"));
    gruppeSpeichern();
  }
  buchungSchreiben([](TDatensatz &b) {
    b.setzenNull(QStringLiteral("ansprechpartnernr"));
    b.setzenNull(QStringLiteral("ansprechpartner"));
  });
  GruppenAnsprechpartneranzeigen();
  Institutionsfelderanzeigen(true);
}

void TRaumbelegungen::Ansprechpartnerbearbeiten() {
  TDatenbank *d = Datenbank();
  const int ap = m_buchung.alsSchluessel(QStringLiteral("ansprechpartnernr"));
  // The first Adresseoeffnen call with false only decides whether the edit goes ahead.
  if (!d || ap <= 0 || !Adresseoeffnen(ap, false))
    return;
  gruppeSpeichern();
  // While the mask is open, gruppenmaskegeoeffnet makes Institutionsfelderanzeigen clear the
  // column mapping, so stale panel texts cannot be written over edits made in the mask.
  gruppenmaskegeoeffnet = true;
  // The heading passed to the mask is the organisation, or the name when there is no organisation.
  const QString haupt = m_gruppe.alsText(QStringLiteral("organisation")).isEmpty() ? m_gruppe.alsText(QStringLiteral("name"))
                                                                                  : m_gruppe.alsText(QStringLiteral("organisation"));
  Adresseoeffnen(ap, true, haupt, -1, this);
  gruppenmaskegeoeffnet = false;
  const TDatensatz z = d->Connection.zeilen(QStringLiteral("SELECT anrede, name FROM gruppen WHERE zaehler = ?"), {ap}).value(0);
  const QString text = z.alsText(QStringLiteral("anrede")) + QLatin1Char(' ') + z.alsText(QStringLiteral("name"));
  // The contact's text is refreshed from the edited row only with the room write right.
  if (Konfig.benutzerraeumeschreiben)
    buchungSchreiben([text](TDatensatz &b) { b.setzen(QStringLiteral("ansprechpartner"), text); });
  gruppeLaden(m_buchung.alsSchluessel(QStringLiteral("gruppennr")));
  GruppenAnsprechpartneranzeigen();
  Institutionsfelderanzeigen(true);
}

void TRaumbelegungen::Ansprechpartneranlegen() {
  TDatenbank *d = Datenbank();
  const int gruppe = m_buchung.alsSchluessel(QStringLiteral("gruppennr"));
  if (!d || gruppe <= 0 || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  gruppeSpeichern();
  // Zero or less means no contact was created, and nothing else happens.
  const int ap = ::Ansprechpartneranlegen(gruppe, false);
  if (ap <= 0)
    return;
  gruppenmaskegeoeffnet = true;
  const QString haupt = m_gruppe.alsText(QStringLiteral("organisation")).isEmpty() ? m_gruppe.alsText(QStringLiteral("name"))
                                                                                  : m_gruppe.alsText(QStringLiteral("organisation"));
  Adresseoeffnen(ap, true, haupt, -1, this);
  gruppenmaskegeoeffnet = false;
  const TDatensatz z = d->Connection.zeilen(QStringLiteral("SELECT anrede, name, institution FROM gruppen WHERE zaehler = ?"), {ap}).value(0);
  // Only a nameless contact that is not an institution is removed.
  if (z.alsText(QStringLiteral("name")).trimmed().isEmpty() && !z.alsBool(QStringLiteral("institution"))) {
    // A contact left without a name is removed again; the booking then has none.
    Leerenansprechpartnerzuruecknehmen(d->Connection, ap, gruppe);
    buchungSchreiben([](TDatensatz &b) {
      b.setzenNull(QStringLiteral("ansprechpartnernr"));
      b.setzenNull(QStringLiteral("ansprechpartner"));
    });
  } else {
    const QString text = z.alsText(QStringLiteral("anrede")) + QLatin1Char(' ') + z.alsText(QStringLiteral("name"));
    buchungSchreiben([ap, text](TDatensatz &b) {
      b.setzen(QStringLiteral("ansprechpartnernr"), ap);
      b.setzen(QStringLiteral("ansprechpartner"), text);
    });
  }
  GruppenAnsprechpartneranzeigen();
  Institutionsfelderanzeigen(true);
}

// Saves the panel first, opens the group's mask, then reloads the group, because the mask may have
// changed it.
void TRaumbelegungen::Gruppendetails() {
  const int gruppe = m_buchung.alsSchluessel(QStringLiteral("gruppennr"));
  if (gruppe <= 0)
    return;
  gruppeSpeichern();
  gruppenmaskegeoeffnet = true;
  bool geaendert = false;
  Adresseoeffnen(gruppe, true, QString(), -1, this, &geaendert);
  gruppenmaskegeoeffnet = false;
  gruppeLaden(gruppe);
  GruppenAnsprechpartneranzeigen();
  Institutionsfelderanzeigen(true);
}

void TRaumbelegungen::plzVerlassen() {
  TDatenbank *d = Datenbank();
  // Needs the mapping up to the place column, which is entry 5; entry 4 is the postcode.
  if (!d || m_gruppe.leer() || !Konfig.benutzerraeumeschreiben || m_gruppenspalten.size() < 6)
    return;
  gruppenfelderUebernehmen();
  const QString ortspalte = m_gruppenspalten[5];
  // The place is looked up from the postcode only when no place is stored, so a typed place is
  // never overwritten.
  if (m_gruppe.alsText(ortspalte).trimmed().isEmpty()) {
    const QString ort = Ortermitteln(Plzedit->text().trimmed());
    if (!ort.isEmpty()) {
      Ortedit->setText(ort);
      m_gruppe.setzen(ortspalte, ort);
    }
  }
  gruppeSpeichern();
}

void TRaumbelegungen::geraeteAnzeigen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  // The blocker keeps the programmatic ticks from firing itemChanged, which would call
  // Geraetegeklickt and write the links again.
  const QSet<int> da = Verknuepfungenlesen(d->Connection, TVerknuepfung::Raumgeraete, m_buchungnr);
  const QSignalBlocker sperre(Geraeteliste);
  for (int i = 0; i < Geraeteliste->count(); ++i)
    Geraeteliste->item(i)->setCheckState(da.contains(Geraeteliste->item(i)->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
}

void TRaumbelegungen::Geraetegeklickt() {
  TDatenbank *d = Datenbank();
  if (!d || ohneBuchung() || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  // Every shown device key is passed along with the ticked ones, so that the links of shown
  // devices can be set to match the ticks.
  QSet<int> gezeigt, an;
  for (int i = 0; i < Geraeteliste->count(); ++i) {
    const int g = Geraeteliste->item(i)->data(Qt::UserRole).toInt();
    gezeigt.insert(g);
    if (Geraeteliste->item(i)->checkState() == Qt::Checked)
      an.insert(g);
  }
  QString meldung;
  if (Verknuepfungensetzen(d->Connection, TVerknuepfung::Raumgeraete, m_buchungnr, gezeigt, an, &meldung))
    return;
  // Nothing was stored and the ticks show what is; the booking itself gone, the window goes
  // after the message.
  if (!ohneBuchung())
    geraeteAnzeigen();
  Meldungen::fehler(meldung, this);
}

// --- Series and calendar --------------------------------------------------------------------

void TRaumbelegungen::serie() {
  TDatenbank *d = Datenbank();
  if (!d || ohneBuchung() || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  // The series starts with the times this window's boxes hold: a time refused there stops it
  // after its message, and the series never opens with it.
  const std::optional<QDateTime> von = Zeitpunktuebernehmen(Vonfeld, beginnzeitbox);
  if (!von)
    return;
  const std::optional<QDateTime> bis = Zeitpunktuebernehmen(Bisfeld, endezeitbox);
  if (!bis)
    return;
  TTerminserie s(this);
  s.Eintrag = QStringLiteral("Raumbelegung");
  // The series dialog starts with this booking's times and the current month.
  Uhrzeitlistefuellen(s.beginnzeitbox, false, *von);
  Uhrzeitlistefuellen(s.endezeitbox, false, *bis);
  s.Dateedit1->setDate(Monatsanfangermitteln(Uhr::heute()));
  s.Dateedit2->setDate(Monatsendeermitteln(Uhr::heute()));
  Fensterausfuehren(s);
  // Cancelling, or having no days in the series, stops here.
  if (s.abbruch || s.zeiten.isEmpty())
    return;
  // The dialog has checked the times on every day.
  const std::optional<QTime> beginn = s.beginn();
  const std::optional<QTime> ende = s.ende();
  if (!Meldungen::frage(QStringLiteral("Soll diese Raumbelegung wirklich %1x eingetragen werden?").arg(s.zeiten.size()), this))
    return;
  // The copies take the booking as it is stored: store what the window shows first.
  if (!speichernIntern(false))
    return;
  QString meldung;
  if (Raumbelegungserieanlegen(d->Connection, m_buchungnr, s.tage(), *beginn, *ende, Konfig.Benutzernr, &meldung) < 0) {
    if (meldung.isEmpty())
      Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
    else
      Meldungen::hinweis(meldung, this);
    // After a database outage the form is not reloaded, and it is not reloaded for a booking that
    // is gone.
    if (!d->Connection.letzterFehlerAusfall() && !ohneBuchung())
      laden();
    return;
  }
  // From now on, saves skip the question about changing the series.
  neueserieangelegt = true;
  laden();
}

void TRaumbelegungen::detailsDrucken(bool vorschau) {
  // The sheet shows what is stored: the fields as they stand are saved first.
  if (m_buchungnr <= 0 || !speichernIntern(false))
    return;
  // A failed print is followed by a deletion check, which shows the deletion message if the
  // booking is gone.
  if (!Raumdetailsdrucken(this, m_buchungnr, vorschau,
                          QStringLiteral("Raumbelegung (Nr.: ") + Zahlmitnullenauffuellen(m_buchungnr, 6) + QLatin1Char(')')))
    geloeschtPruefen(TTabelle::meldungGeloescht());
}

void TRaumbelegungen::kalender(bool tag, bool woche, bool monat) {
  const QDateTime von = m_buchung.alsDatumZeit(QStringLiteral("von"));
  // The calendar opens at the booking's start date, or at today when there is none.
  Kalenderanzeigen(tag, woche, monat, von.isValid() ? von.date() : Uhr::heute());
  // The booking may have been deleted from the calendar.
  geloeschtPruefen();
}

// --- Events -----------------------------------------------------------------------------------

bool TRaumbelegungen::eventFilter(QObject *objekt, QEvent *ereignis) {
  // Postcode focus loss is handled except while loading. The event is always passed on to the base
  // filter.
  if (objekt == Plzedit && ereignis->type() == QEvent::FocusOut && !m_laden)
    plzVerlassen();
  return TListenfenster::eventFilter(objekt, ereignis);
}

void TRaumbelegungen::closeEvent(QCloseEvent *ereignis) {
  // abbruch is set to false on every close attempt; Raumbelegungbearbeiten returns it.
  abbruch = false;
  // Closing without a booking skips saving. Otherwise, a refused save keeps the window open.
  if (!m_buchung.leer() && !Meldungen::schliessenErlaubt(this, [this] { return speichern(); })) {
    // Another workstation changed the booking: the window shows it now; close again to keep it.
    ereignis->ignore();
    return;
  }
  TListenfenster::closeEvent(ereignis);
}

// Runs the editor for a single booking and returns the window's abbruch flag as closeEvent left
// it.
bool Raumbelegungbearbeiten(QWidget *eltern, int buchung) {
  TRaumbelegungen f(eltern, buchung);
  Fensterausfuehren(f);
  return f.abbruch;
}
