/*
 * Shows the rooms in a grid above an editor for the current row, with the room's colour, its dates
 * of unavailability and its ticked origins. Reading goes lesen → zeileGeaendert → raumLaden →
 * raumAnzeigen: the room is kept in m_raum with the copy m_vorher as read, and m_laden is raised
 * while fields or the grid are filled so that no handler reacts. Typed entries go into the grid
 * row at once (vorschauen), but speichern writes them only when the row is left, the list reread
 * or the window closed, and only when m_raum differs from m_vorher. Writing needs
 * Konfig.benutzerraeumeschreiben; origin ticks and the colour are written at once, apart from
 * speichern.
 */
#include "Raumliste.h"
#include "core/Zeilenstand.h"

#include "Raumroutinen.h"
#include "core/Verknuepfungen.h"
#include "components/Datumsfeld.h"
#include "components/TMSDBFalkonGrid.h"
#include "components/formsave.h"
#include "components/suche.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Farben.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "components/Fuehrungssuche.h"
#include "platform/Fensterlauf.h"
#include "platform/Eingabetaste.h"
#include "platform/Tastatur.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shown by nummerPruefen and when closing while the room's number is blank.
const QString kNummer = QStringLiteral("Bitte geben Sie eine eindeutige Raummimmer ein.");
// The view name that the "Ansicht speichern" and "Ansicht laden" buttons pass to the form
// settings.
const QString kAnsicht = QStringLiteral("Raumliste");
// Passed with every save of the form settings; it names HerkunftListBox, whose ticks come from the
// database for each room.
const QStringList kAuslassen{QStringLiteral("HerkunftListBox")};
}

// Maps the stored colour number to a QColor, and back again. A cancelled dialog gives an invalid
// colour and so -1, which farbeWaehlen takes as no change. Being a std::function, it can be
// replaced, and farbeWaehlen checks that it is set.
std::function<int(QWidget *, int)> Traeume::Farbdialog = [](QWidget *eltern, int farbe) {
  const QColor c = QColorDialog::getColor(Farben::ausWindows(farbe), eltern);
  return c.isValid() ? Farben::zuWindows(c) : -1;
};

Traeume::Traeume(QWidget *eltern) : TListenfenster(eltern, QStringLiteral("Raeume"), QStringLiteral("Räume")) {
  Modulwort = QStringLiteral("bildung");
  Eingabetasteeinrichten(this, true);
  TRibbonGruppe *ds = startseite()->gruppe(QStringLiteral("Datensatz"));
  Loeschenknopf = ds->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, QStringLiteral("Den gewählten Raumdatensatz löschen."),
                            QStringLiteral("Loeschenknopf"));
  Hinzufuegenknopf = ds->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileDialogNewFolder, QStringLiteral("Neuen Raum hinzufügen"),
                               QStringLiteral("Hinzufuegenknopf"));
  Suchenknopf = ds->knopf(QStringLiteral("suchen"), QStyle::SP_FileDialogContentsView, QStringLiteral("suchen"),
                          QStringLiteral("Suchenknopf"));
  druckenseite();
  ansichtseite(true);
  TRibbonGruppe *f = ribbon()->seite(QStringLiteral("Filtern"))->gruppe(QStringLiteral("Filtern"));
  Filternknopf = f->knopf(QStringLiteral("filtern"), QStyle::SP_FileDialogContentsView, QStringLiteral("Angebote filtern."),
                          QStringLiteral("Filternknopf"));
  Filterausknopf = f->knopf(QStringLiteral("Filter deaktivieren"), QStyle::SP_DialogCancelButton, QString(),
                            QStringLiteral("Filterausknopf"));
  // The checked state shows whether a filter is in force: filtern checks it and filterAus unchecks
  // it.
  Filterausknopf->setCheckable(true);

  Grid = new TTMSDBFalkonGrid;
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->automatischeSpalten = false;
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Gitterfuehrtfelder(Grid);
  // The lower-cased name is the data column and the original is the caption, so "Stockwerk" reads
  // column "stockwerk"; each column is 140 wide.
  for (const char *feld : {"Bezeichnung", "Nummer", "Ansprechpartner", "Bemerkungen", "Stockwerk"})
    Grid->spalteAnhaengen(QString::fromLatin1(feld).toLower(), QString::fromLatin1(feld), 140);
  Grid->PrintSettings.TitleLines = QStringList{QStringLiteral("Räume")};

  Editor = new QGroupBox(QStringLiteral("gewählter Raum"));
  Editor->setObjectName(QStringLiteral("Editor"));
  Bezeichnungedit = new QLineEdit;
  Nummeredit = new QLineEdit;
  Ansprechpartneredit = new QLineEdit;
  Stockwerkedit = new QLineEdit;
  Bemerkungenmemo = new QPlainTextEdit;
  Nummerlabel = new QLabel;
  Farbebutton = new QPushButton(QStringLiteral("Farbe"));
  Nichtvonfeld = new TDatumsfeld;
  Nichtbisfeld = new TDatumsfeld;
  HerkunftListBox = new QListWidget;
  HerkunftListBox->setObjectName(QStringLiteral("HerkunftListBox"));
  auto *nummer = new QHBoxLayout;
  nummer->addWidget(Nummeredit);
  nummer->addWidget(new QLabel(QStringLiteral("(eindeutige Nummer, unbedingt eintragen!)")));
  auto *daten = new QFormLayout;
  daten->addRow(QString(), Nummerlabel);
  daten->addRow(QStringLiteral("Raumname:"), Bezeichnungedit);
  daten->addRow(QStringLiteral("Nummer:"), nummer);
  daten->addRow(QStringLiteral("Ansprechpartner:"), Ansprechpartneredit);
  daten->addRow(QStringLiteral("Stockwerk:"), Stockwerkedit);
  daten->addRow(QStringLiteral("Bemerkungen:"), Bemerkungenmemo);
  auto *farbe = new QGroupBox(QStringLiteral("Farbe"));
  (new QVBoxLayout(farbe))->addWidget(Farbebutton);
  auto *nicht = new QGroupBox(QStringLiteral("nicht verfügbar"));
  auto *nl = new QFormLayout(nicht);
  nl->addRow(QStringLiteral("von:"), Nichtvonfeld);
  nl->addRow(QStringLiteral("bis:"), Nichtbisfeld);
  auto *herkunft = new QGroupBox(QStringLiteral("Herkunft / Standorte / Zweigstellen"));
  (new QVBoxLayout(herkunft))->addWidget(HerkunftListBox);
  auto *rechts = new QVBoxLayout;
  rechts->addWidget(farbe);
  rechts->addWidget(nicht);
  rechts->addStretch(1);
  // The data, colour/availability and origin parts share the width in the ratio 3:1:2.
  auto *el = new QHBoxLayout(Editor);
  el->addLayout(daten, 3);
  el->addLayout(rechts, 1);
  el->addWidget(herkunft, 2);
  zentrallayout()->addWidget(Grid, 1);
  zentrallayout()->addWidget(Editor);

  // A click on the status bar clears its message, and Nummeredit losing the focus checks the
  // number (see eventFilter).
  statusleiste()->installEventFilter(this);
  Nummeredit->installEventFilter(this);

  // Creation.
  formgeloescht = false;
  Formulareinstellungenladen(this, sortierung);
  // Without the right the editor and the add and delete buttons start disabled; raumAnzeigen sets
  // the editor and delete button again for each room.
  const bool recht = Konfig.benutzerraeumeschreiben;
  Editor->setEnabled(recht);
  Hinzufuegenknopf->setEnabled(recht);
  Loeschenknopf->setEnabled(recht);
  // The list items and HerkunftstrList are filled in the same order, so item i has the zaehler
  // HerkunftstrList[i]; raumAnzeigen and herkunftGeklickt rely on this pairing. Blank origins are
  // left out.
  if (TDatenbank *d = Datenbank()) {
    for (const TDatensatz &z :
         d->Connection.zeilen(QStringLiteral("SELECT zaehler, herkunft FROM herkunft WHERE herkunft <> '' ORDER BY herkunft"))) {
      auto *item = new QListWidgetItem(z.alsText(QStringLiteral("herkunft")), HerkunftListBox);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      HerkunftstrList << z.alsText(QStringLiteral("zaehler"));
    }
  }

  // One-based position: the third of ten rows gives (3, 10).
  datensatzposition = [this] { return qMakePair(Grid->aktuelleZeile() + 1, Grid->zeilenanzahl()); };
  for (QLineEdit *e : {Bezeichnungedit, Nummeredit, Ansprechpartneredit, Stockwerkedit})
    connect(e, &QLineEdit::textEdited, this, &Traeume::vorschauen);
  connect(Bemerkungenmemo, &QPlainTextEdit::textChanged, this, &Traeume::vorschauen);
  // After each reload the selection model is connected again; Qt::UniqueConnection keeps a model
  // that was already connected from calling zeileGeaendert twice.
  connect(Grid, &TTMSDBFalkonGrid::neuGeladen, this, [this] {
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Traeume::zeileGeaendert, Qt::UniqueConnection);
  });
  connect(Loeschenknopf, &QToolButton::clicked, this, &Traeume::loeschen);
  connect(Hinzufuegenknopf, &QToolButton::clicked, this, &Traeume::hinzufuegen);
  connect(Suchenknopf, &QToolButton::clicked, this, &Traeume::schnellsuche);
  connect(Filternknopf, &QToolButton::clicked, this, &Traeume::filtern);
  connect(Filterausknopf, &QToolButton::clicked, this, &Traeume::filterAus);
  connect(Farbebutton, &QPushButton::clicked, this, &Traeume::farbeWaehlen);
  connect(HerkunftListBox, &QListWidget::itemChanged, this, &Traeume::herkunftGeklickt);
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  connect(Anpassenknopf, &QToolButton::clicked, this, [this] { Grid->Spaltenwahl(this); });
  // Saves the current room first, so that its entries are not replaced by the reread row.
  connect(Aktualisierenknopf, &QToolButton::clicked, this, [this] {
    speichern();
    lesen();
  });
  connect(Ansichtspeichernknopf, &QToolButton::clicked, this, [this] {
    formgeloescht = false;
    Formulareinstellungenspeichern(this, sortierung, kAnsicht, &kAuslassen, true);
  });
  connect(Ansichtladenknopf, &QToolButton::clicked, this, [this] { Formulareinstellungenladen(this, sortierung, kAnsicht); });
  // Deletes the stored settings and sets formgeloescht, so that closeEvent does not store them
  // again on the close that follows.
  connect(Ansichtzuruecksetzenknopf, &QToolButton::clicked, this, [this] {
    Formulareinstellungenloeschen(this, QString());
    formgeloescht = true;
    close();
  });
  lesen();
}

// m_laden keeps the row changes of the reload from saving or loading a room. The room shown before
// is sought again, and m_raumnr = -1 then makes zeileGeaendert load whatever row the list stands
// on, because no zaehler equals -1. Its save step needs m_raumnr > 0, so nothing is written.
void Traeume::lesen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  const int merken = m_raumnr;
  m_laden = true;
  // The row-state column read with each row is what loeschen passes, so that the delete applies to
  // the room only as the list read it.
  if (!Grid->oeffnen(d->Connection,
                     QStringLiteral("SELECT raeume.*, ") + Zeilenstandspalte(QStringLiteral("raeume")) + QStringLiteral(" FROM raeume") +
                         m_filter.where() + QStringLiteral(" ORDER BY nummer, zaehler"),
                     m_filter.werte()))
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Traeume::zeileGeaendert, Qt::UniqueConnection);
  m_laden = false;
  raumZeigen(merken);
  m_raumnr = -1;  // load whatever row the list stands on
  zeileGeaendert();
}

// A linear search by zaehler. It is false for a number ≤ 0 or one not in the list, and the current
// row then stays as it is.
bool Traeume::raumZeigen(int raum) {
  if (raum <= 0)
    return false;
  for (int i = 0; i < Grid->zeilenanzahl(); ++i)
    if (Grid->wert(i, QStringLiteral("zaehler")).toInt() == raum) {
      Grid->setAktuelleZeile(i);
      return true;
    }
  return false;
}

// Returns at once while loading, and when the row still shows the room loaded, so an extra signal
// changes nothing.
void Traeume::zeileGeaendert() {
  if (m_laden)
    return;
  const int zeile = Grid->aktuelleZeile();
  const int raum = zeile >= 0 ? Grid->wert(zeile, QStringLiteral("zaehler")).toInt() : 0;
  if (raum == m_raumnr)
    return;
  // Entries that could not be saved (the server gone, a text too long) keep the editor on their room.
  TDatenbank *d = Datenbank();
  // The room being left is saved only with the write right. If the save fails and Raeume says the
  // entries are to be kept, the list goes back to that room. The row change this causes finds raum
  // == m_raumnr and returns.
  if (m_raumnr > 0 && d && Konfig.benutzerraeumeschreiben && !speichern() && d->Raeume.eingabenBehalten()) {
    raumZeigen(m_raumnr);
    return;
  }
  raumLaden(raum);
}

// A room that is no longer found (deleted meanwhile) leaves m_raumnr 0 and an empty m_raum, and
// raumAnzeigen then disables the editor. m_vorher is the copy that speichern compares against.
void Traeume::raumLaden(int raum) {
  TDatenbank *d = Datenbank();
  m_raum = TDatensatz();
  m_raumnr = 0;
  if (d && raum > 0) {
    if (std::optional<TDatensatz> z = d->Raeume.finden(raum)) {
      m_raum = *z;
      m_raumnr = raum;
    }
  }
  m_vorher = m_raum;
  raumAnzeigen();
}

void Traeume::raumAnzeigen() {
  // Raised while the fields are filled, so that the memo's textChanged does not go to vorschauen.
  m_laden = true;
  Bezeichnungedit->setText(m_raum.alsText(QStringLiteral("bezeichnung")));
  Nummeredit->setText(m_raum.alsText(QStringLiteral("nummer")));
  Ansprechpartneredit->setText(m_raum.alsText(QStringLiteral("ansprechpartner")));
  Stockwerkedit->setText(m_raum.alsText(QStringLiteral("stockwerk")));
  Bemerkungenmemo->setPlainText(m_raum.alsText(QStringLiteral("bemerkungen")));
  Nummerlabel->setText(m_raumnr > 0 ? QString::number(m_raumnr) : QString());
  Nichtvonfeld->setDatum(m_raum.alsDatum(QStringLiteral("nichtverfuegbarvon")));
  Nichtbisfeld->setDatum(m_raum.alsDatum(QStringLiteral("nichtverfuegbarbis")));
  // The button's text in the room's colour.
  QPalette p = Farbebutton->palette();
  // Without a room, or with a colour ≤ 0, the button keeps the window's normal text colour.
  p.setColor(QPalette::ButtonText, m_raumnr > 0 && m_raum.alsInt(QStringLiteral("farbe")) > 0
                                       ? Farben::ausWindows(m_raum.alsInt(QStringLiteral("farbe")))
                                       : palette().color(QPalette::ButtonText));
  Farbebutton->setPalette(p);
  {
    // Blocked so that setting the ticks does not fire itemChanged, which would write the origin
    // links in herkunftGeklickt.
    const QSignalBlocker sperre(HerkunftListBox);
    TDatenbank *d = Datenbank();
    // Without a room no link is read and every item is unticked.
    const QSet<int> zugeordnet = d && m_raumnr > 0 ? Verknuepfungenlesen(d->Connection, TVerknuepfung::RaumHerkunft, m_raumnr) : QSet<int>();
    for (int i = 0; i < HerkunftListBox->count(); ++i)
      HerkunftListBox->item(i)->setCheckState(i < HerkunftstrList.size() && zugeordnet.contains(HerkunftstrList[i].toInt())
                                                  ? Qt::Checked
                                                  : Qt::Unchecked);
  }
  if (m_raumnr > 0)
    stempelSetzen(Benutzernameermitteln(m_raum.alsInt(QStringLiteral("angelegtvonnutzernr"))),
                  m_raum.alsDatumZeit(QStringLiteral("angelegtam")), m_raum.alsDatumZeit(QStringLiteral("letzteaenderung")));
  else
    stempelpanel()->clear();
  // Editing and deleting need both the right and a room loaded.
  Editor->setEnabled(Konfig.benutzerraeumeschreiben && m_raumnr > 0);
  Loeschenknopf->setEnabled(Konfig.benutzerraeumeschreiben && m_raumnr > 0);
  m_laden = false;
  statusAktualisieren();
}

// Writes a column only where the field differs from m_raum. An emptied field stays NULL where the
// column is NULL, and otherwise is stored as an empty string.
void Traeume::felderUebernehmen() {
  const auto text = [this](const QString &spalte, const QString &t) {
    if (t != m_raum.alsText(spalte))
      m_raum.setzen(spalte, t.isEmpty() && m_raum.istNull(spalte) ? QVariant() : QVariant(t));
  };
  text(QStringLiteral("bezeichnung"), Bezeichnungedit->text());
  text(QStringLiteral("nummer"), Nummeredit->text());
  text(QStringLiteral("ansprechpartner"), Ansprechpartneredit->text());
  text(QStringLiteral("stockwerk"), Stockwerkedit->text());
  text(QStringLiteral("bemerkungen"), Bemerkungenmemo->toPlainText());
  for (auto [feld, spalte] : {std::pair{Nichtvonfeld, QStringLiteral("nichtverfuegbarvon")},
                              std::pair{Nichtbisfeld, QStringLiteral("nichtverfuegbarbis")}}) {
    const QDate neu = feld->datum();
    // An emptied date field over a stored date sets the column NULL; a date is stored as midnight
    // wall-clock time.
    if (neu != m_raum.alsDatum(spalte) || (!neu.isValid() && !m_raum.istNull(spalte)))
      m_raum.setzen(spalte, neu.isValid() ? QVariant(Wandzeit(neu, QTime(0, 0))) : QVariant());
  }
}

// Puts the typed values into the room's grid row before anything is saved.
void Traeume::vorschauen() {
  if (m_laden || m_raumnr <= 0)
    return;
  felderUebernehmen();
  Grid->zeileVorschauen(QStringLiteral("zaehler"), m_raum);
}

// False without a database, a room or the right. True, with nothing written, when the fields match
// the room as read.
bool Traeume::speichern() {
  TDatenbank *d = Datenbank();
  if (!d || m_raumnr <= 0 || !Konfig.benutzerraeumeschreiben)
    return false;
  felderUebernehmen();
  if (m_raum.unterschiede(m_vorher).isEmpty())
    return true;
  // Stamped only with a change of the user's: a room merely looked at keeps its stamp.
  m_raum.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  if (Datensatznachspeichern(d->Raeume, m_raum, &m_vorher)) {
    Grid->aktualisieren();
    return true;
  }
  // After a conflict the merged row shows (the user's entries where nobody else changed the
  // room); a text too long or an outage keeps the entries as typed; else the stored row shows.
  if (d->Raeume.zusammengefuehrt())
    raumAnzeigen();
  else if (!d->Raeume.eingabenBehalten())
    raumLaden(m_raumnr);
  return false;
}

// True with no room, with the editor disabled, or with a number that is not blank; a number of
// only spaces counts as blank.
bool Traeume::nummerPruefen() {
  if (m_raumnr <= 0 || !Editor->isEnabled() || !Nummeredit->text().trimmed().isEmpty())
    return true;
  Meldungen::hinweis(kNummer, this);
  Nummeredit->setFocus();
  return false;
}

// Saves the current room first. Raumanlegen gives the new zaehler, and ≤ 0 means it failed.
// m_raumnr is set before lesen, so that lesen goes to the new row and loads it.
void Traeume::hinzufuegen() {
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  speichern();
  const int neu = Raumanlegen(d->Connection, Konfig.Benutzernr, Uhr::jetzt());
  if (neu <= 0) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
    return;
  }
  m_raumnr = neu;
  lesen();
  raumZeigen(neu);
  Bezeichnungedit->setFocus();
}

// Only the row state that the list holds is sent, and only when the current row is this room;
// otherwise a null value goes. If the room was deleted now, or was already gone, the editor drops
// it, and lesen then loads the row the list stands on.
void Traeume::loeschen() {
  TDatenbank *d = Datenbank();
  if (!d || m_raumnr <= 0 || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  if (!Meldungen::frage(QStringLiteral("Raum ") + m_raum.alsText(QStringLiteral("nummer")) + QStringLiteral(" wirklich löschen?"), this))
    return;
  // Only the room as the list shows it.
  const int zeile = Grid->aktuelleZeile();
  const TLoeschergebnis e = Raumloeschen(
      d->Connection, {m_raumnr, zeile >= 0 && Grid->wert(zeile, QStringLiteral("zaehler")).toInt() == m_raumnr
                                    ? Grid->wert(zeile, Zeilenstandfeld(QStringLiteral("raeume")))
                                    : QVariant(),
                      m_raum.alsText(QStringLiteral("nummer"))});
  if (!e.geloescht.isEmpty() || !e.weg.isEmpty()) {
    m_raumnr = 0;
    m_raum = TDatensatz();
    m_vorher = m_raum;
  }
  // The message comes over the list as it is now.
  lesen();
  Loeschergebnismelden(e, {QStringLiteral("Raum"), QStringLiteral("Räume")}, 1, this);
}

// The typed entries are taken over first, so the colour is saved together with them. On failure
// the same rules as in speichern decide what shows.
void Traeume::farbeWaehlen() {
  TDatenbank *d = Datenbank();
  if (!d || m_raumnr <= 0 || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this))
    return;
  const int farbe = Farbdialog ? Farbdialog(this, m_raum.alsInt(QStringLiteral("farbe"))) : -1;
  if (farbe < 0)
    return;
  felderUebernehmen();
  m_raum.setzen(QStringLiteral("farbe"), farbe);
  if (!Datensatznachspeichern(d->Raeume, m_raum, &m_vorher)) {
    if (d->Raeume.zusammengefuehrt())
      raumAnzeigen();
    else if (!d->Raeume.eingabenBehalten())
      raumLaden(m_raumnr);
  } else
    raumAnzeigen();
}

// The links are written at once, apart from speichern. Without the right nothing is written, and
// raumAnzeigen puts the ticks back as stored. The fields are taken over first, so that the
// redisplay keeps what was typed.
void Traeume::herkunftGeklickt() {
  TDatenbank *d = Datenbank();
  if (m_laden || !d || m_raumnr <= 0)
    return;
  if (Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, this)) {
    const TListenhaken h = Listenhakenlesen(HerkunftListBox, HerkunftstrList);
    QString meldung;
    if (!Verknuepfungensetzen(d->Connection, TVerknuepfung::RaumHerkunft, m_raumnr, h.angezeigt, h.angekreuzt, &meldung))
      Meldungen::fehler(meldung, this);
  }
  felderUebernehmen();
  raumAnzeigen();
}

// A cancelled dialog or an empty filter keeps the current filter and list.
void Traeume::filtern() {
  speichern();
  TSuchen s(this);
  for (const auto &[name, art] : std::initializer_list<std::pair<const char *, TFeldart>>{
           {"bezeichnung", TFeldart::Text}, {"nummer", TFeldart::Text}, {"ansprechpartner", TFeldart::Text},
           {"bemerkungen", TFeldart::Text}, {"stockwerk", TFeldart::Text}, {"farbe", TFeldart::Zahl},
           {"nichtverfuegbarvon", TFeldart::DatumZeit}, {"nichtverfuegbarbis", TFeldart::DatumZeit},
           {"angelegtam", TFeldart::DatumZeit}, {"letzteaenderung", TFeldart::DatumZeit}, {"zaehler", TFeldart::Zahl}})
    s.Suchtabelle << TSuchfeld{QLatin1String(name), art, {}};
  s.nichtfiltern = true;
  Fensterausfuehren(s);
  if (s.abbruch || s.Filterstring.leer())
    return;
  m_filter = s.Filterstring;
  Filterausknopf->setChecked(true);
  lesen();
}

// Saves the current room before rereading the list without a filter.
void Traeume::filterAus() {
  m_filter = TBedingung();
  Filterausknopf->setChecked(false);
  speichern();
  lesen();
}

// Moving the current row from the search goes through currentRowChanged, so the room left is saved
// and the room found is loaded.
void Traeume::schnellsuche() {
  speichern();
  TModellsuchdaten daten(Grid->datenquelle(), [this] { return Grid->aktuelleZeile(); }, [this](int zeile) { Grid->setAktuelleZeile(zeile); });
  TFuehrungssuche suche(this);
  suche.Tabelle = &daten;
  suche.felderSetzen(daten.feldnamen());
  suche.Edit1->clear();
  Fensterausfuehren(suche);
}

// Every event is passed on to the base class after this handling.
bool Traeume::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (objekt == statusleiste() && ereignis->type() == QEvent::MouseButtonPress)
    statusleiste()->clearMessage();
  else if (objekt == Nummeredit && ereignis->type() == QEvent::FocusOut && !m_laden)
    nummerPruefen();
  return TListenfenster::eventFilter(objekt, ereignis);
}

// Without a database or the right, the window closes without saving anything. Otherwise the form
// settings are saved unless reset. A failed save whose entries are to be kept stops the close, and
// so does a blank number. A room that speichern found deleted is unloaded by raumLaden (m_raumnr
// 0), so it needs no number.
void Traeume::closeEvent(QCloseEvent *ereignis) {
  TDatenbank *d = Datenbank();
  if (d && Konfig.benutzerraeumeschreiben) {
    if (!formgeloescht)
      Formulareinstellungenspeichern(this, sortierung, QString(), &kAuslassen, true);
    if (m_raumnr > 0 && !Meldungen::schliessenErlaubt(this, [this, d] {
          if (!speichern() && d->Raeume.eingabenBehalten())
            return false;
          // A room deleted at another workstation meanwhile is no longer shown: it needs no number.
          if (m_raumnr > 0 && m_raum.alsText(QStringLiteral("nummer")).trimmed().isEmpty()) {
            Meldungen::hinweis(kNummer, this);
            Nummeredit->setFocus();
            return false;
          }
          return true;
        })) {
      ereignis->ignore();
      return;
    }
  }
  TListenfenster::closeEvent(ereignis);
}

// Runs the room list on its own stack object until it is closed.
void Raeumeanzeigen(QWidget *eltern) {
  Traeume f(eltern);
  Fensterausfuehren(f);
}
