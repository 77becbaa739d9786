#include "Guidezeitfenster.h"
#include "core/Zeilenstand.h"

#include "Guideroutinen.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Eintragschreiben.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Tools.h"
#include "platform/Eigenezeile.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"
#include "platform/Datumseingabe.h"
#include "platform/Eingabetaste.h"
#include "platform/Tastatur.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

TGuidezeitfenster::TGuidezeitfenster(QWidget *eltern, const QString &name, const QString &was, const QString &eintrag)
    : TListenfenster(eltern, name, was), m_was(was) {
  Modulwort = QStringLiteral("guides");
  Eingabetasteeinrichten(this, true);
  TRibbonGruppe *g = startseite()->gruppe(was);
  Loeschenknopf = g->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, eintrag + QStringLiteral(" löschen"),
                           QStringLiteral("Loeschenknopf"));
  Hinzufuegenknopf = g->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileDialogNewFolder, eintrag + QStringLiteral(" hinzufügen"),
                              QStringLiteral("Hinzufuegenknopf"));
  Kalenderknopf = g->knopf(QStringLiteral("Kalender"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Mehrere Tage eintragen"),
                           QStringLiteral("Kalenderknopf"));
  Excelknopf = startseite()->gruppe(QStringLiteral("exportieren"))
                   ->knopf(QStringLiteral("Excel"), QStyle::SP_DialogSaveButton, QStringLiteral("Liste als Excel-Datei"),
                           QStringLiteral("Excelknopf"));

  Grid = new TTMSDBFalkonGrid;
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->automatischeSpalten = false;
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Gitterfuehrtfelder(Grid);
  Gruppe = new QGroupBox;
  Gruppe->setObjectName(QStringLiteral("Gruppe"));
  Grundmemo = new QPlainTextEdit;
  Grundmemo->setObjectName(QStringLiteral("Grundmemo"));
  Grundmemo->installEventFilter(this);

  datensatzposition = [this] { return qMakePair(Grid->aktuelleZeile() + 1, Grid->zeilenanzahl()); };
  connect(Grid, &TTMSDBFalkonGrid::neuGeladen, this, [this] {
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TGuidezeitfenster::Datenaenderung,
            Qt::UniqueConnection);
  });
  connect(Loeschenknopf, &QToolButton::clicked, this, [this] { loeschen(); });
  connect(Hinzufuegenknopf, &QToolButton::clicked, this, [this] {
    const int vorher = m_schluessel;
    hinzufuegen();
    // What is typed next goes into the new row.
    if (m_schluessel > 0 && m_schluessel != vorher && Grundmemo->isEnabled())
      Grundmemo->setFocus(Qt::TabFocusReason);
  });
  connect(Kalenderknopf, &QToolButton::clicked, this, [this] { kalender(); });
  connect(Excelknopf, &QToolButton::clicked, Grid, &TTMSDBFalkonGrid::savetoXLSWITHDialog);
}

QComboBox *TGuidezeitfenster::zeitbox(const QString &name) {
  auto *b = new QComboBox;
  b->setObjectName(name);
  b->setEditable(true);
  b->setMinimumWidth(80);
  // A time refused as the box is left, or by whatever else the user turns to, holds the window.
  Zeitboxeinrichten(b);
  return b;
}

QDateEdit *TGuidezeitfenster::datumfeld(const QString &name) {
  auto *e = new TDatumseingabe;
  e->setObjectName(name);
  e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  e->setCalendarPopup(true);
  return e;
}

void TGuidezeitfenster::zeitraumAnmelden(QDateEdit *beginnfeld, QComboBox *beginnbox, const QString &beginn, QDateEdit *endefeld,
                                         QComboBox *endebox, const QString &ende, bool schicht) {
  m_beginn = {beginnfeld, beginnbox, beginn};
  m_ende = {endefeld, endebox, ende};
  m_schicht = schicht;
  for (const bool istEnde : {false, true}) {
    const TZeitpunkt &z = istEnde ? m_ende : m_beginn;
    const auto uebernehmen = [this, istEnde] { return zeitpunktUebernehmen(istEnde); };
    connect(z.box, &QComboBox::activated, this, uebernehmen);
    connect(z.box->lineEdit(), &QLineEdit::editingFinished, this, uebernehmen);
    connect(z.feld, &QDateEdit::editingFinished, this, uebernehmen);
    connect(z.feld->calendarWidget(), &QCalendarWidget::clicked, this, uebernehmen);
    uebernahmeAnmelden(uebernehmen);
  }
}

void TGuidezeitfenster::zeitpunktZeigen(const TZeitpunkt &z, const QDateTime &beginn) {
  const QDateTime zeitpunkt = m_zeile.alsDatumZeit(z.spalte);
  Tagzeigen(z.feld, zeitpunkt, beginn);
  Uhrzeitlistefuellen(z.box, m_schicht, zeitpunkt);
}

void TGuidezeitfenster::zeitraumZeigen() {
  zeitpunktZeigen(m_beginn);
  // The day beside an empty end is the start's.
  zeitpunktZeigen(m_ende, m_zeile.alsDatumZeit(m_beginn.spalte));
}

void TGuidezeitfenster::endeVorBeginnMelden(QWidget *feld) {
  Eingabeabgelehnt(feld);
  Meldungen::hinweis(Endevorbeginntext(m_was), this);
  feld->setFocus();
}

bool TGuidezeitfenster::zeitpunktUebernehmen(bool istEnde) {
  const TZeitpunkt &z = istEnde ? m_ende : m_beginn;
  if (aendern || m_schluessel <= 0 || !z.feld->isEnabled())
    return true;
  // The time box when its text was typed or picked, else the date field.
  QWidget *getippt = Uhrzeitunveraendert(z.box) ? static_cast<QWidget *>(z.feld) : z.box;
  const std::optional<QDateTime> t = Zeitpunktuebernehmen(z.feld, z.box);
  if (!t)
    return false;
  const QDateTime bisher = m_zeile.alsDatumZeit(z.spalte);
  if (*t == bisher)
    return true;
  const QDateTime beginn = istEnde ? m_zeile.alsDatumZeit(m_beginn.spalte) : *t;
  QDateTime ende = istEnde ? *t : m_zeile.alsDatumZeit(m_ende.spalte);
  // The end a row just added was given lies on its start's day, wherever the start goes.
  bool endeFolgt = false;
  if (!istEnde && m_schluessel == m_neueZeile && bisher.isValid() && beginn.isValid() && ende.isValid() && beginn.date() != bisher.date())
    if (const std::optional<QDateTime> e = Zeitpunktbilden(beginn.date(), ende.time())) {
      ende = *e;
      endeFolgt = true;
    }
  const bool vorBeginn = ganzeTage() ? Endevorbeginn(Wandzeit(beginn.date(), QTime(0, 0)), Wandzeit(ende.date(), QTime(0, 0)))
                                     : Endevorbeginn(beginn, ende);
  if (vorBeginn) {
    // Nothing is stored that ends before it begins: the field shows the row's value again.
    zeitpunktZeigen(z, istEnde ? m_zeile.alsDatumZeit(m_beginn.spalte) : QDateTime());
    endeVorBeginnMelden(getippt);
    return false;
  }
  // An end the user chose stays where it is.
  if (istEnde)
    m_neueZeile = 0;
  const QString spalte = z.spalte;
  const QVariant wert = t->isValid() ? QVariant(*t) : QVariant();
  const QString endespalte = m_ende.spalte;
  schreiben([spalte, wert, endeFolgt, endespalte, ende](TDatensatz &zeile) {
    zeile.setzen(spalte, wert);
    if (endeFolgt)
      zeile.setzen(endespalte, ende);
  });
  return true;
}

TGezeigteZeile TGuidezeitfenster::gezeigteZeile() const {
  const int zeile = Grid->aktuelleZeile();
  if (m_schluessel <= 0 || zeile < 0 || Grid->wert(zeile, QStringLiteral("zaehler")).toInt() != m_schluessel)
    return {};
  return {m_schluessel, Grid->wert(zeile, Zeilenstandfeld(const_cast<TGuidezeitfenster *>(this)->tabelle().name())), {}};
}

QList<TGezeigteZeile> TGuidezeitfenster::gezeigteZeilen() const {
  QList<TGezeigteZeile> zeilen;
  const QString feld = Zeilenstandfeld(const_cast<TGuidezeitfenster *>(this)->tabelle().name());
  for (int i = 0; i < Grid->zeilenanzahl(); ++i)
    zeilen << TGezeigteZeile{Grid->wert(i, QStringLiteral("zaehler")).toInt(), Grid->wert(i, feld), {}};
  return zeilen;
}

void TGuidezeitfenster::neuLesen() {
  if (!Datenbank() || Guidezaehler <= 0)
    return;
  const int merken = m_schluessel;
  const bool war = aendern;
  aendern = true;
  abfragen();
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TGuidezeitfenster::Datenaenderung,
          Qt::UniqueConnection);
  aendern = war;
  zeigen(merken);
  Datenaenderung();
}

bool TGuidezeitfenster::zeigen(int schluessel) {
  if (schluessel <= 0)
    return false;
  for (int i = 0; i < Grid->zeilenanzahl(); ++i) {
    if (Grid->wert(i, QStringLiteral("zaehler")).toInt() == schluessel) {
      const bool war = aendern;
      aendern = true;
      Grid->setAktuelleZeile(i);
      aendern = war;
      return true;
    }
  }
  return false;
}

void TGuidezeitfenster::Datenaenderung() {
  // The memo's text and what a conflict left to save belong to the row shown before; storing
  // them reads the list again.
  if (!aendern && m_schluessel > 0) {
    const int zeile = Grid->aktuelleZeile();
    const int ziel = zeile >= 0 ? Grid->wert(zeile, QStringLiteral("zaehler")).toInt() : 0;
    const TDatensatz vorher = m_zeile;
    eingabenUebernehmen();
    if (m_schluessel != ziel || !vorher.unterschiede(m_zeile).isEmpty())
      zeigen(ziel);
  }
  const int zeile = Grid->aktuelleZeile();
  const int schluessel = zeile >= 0 ? Grid->wert(zeile, QStringLiteral("zaehler")).toInt() : 0;
  m_zeile = TDatensatz();
  m_schluessel = 0;
  if (Datenbank() && schluessel > 0) {
    // Only a row of this guide.
    if (const std::optional<TDatensatz> z = tabelle().finden(schluessel); z && z->alsInt(QStringLiteral("guidezaehler")) == Guidezaehler) {
      m_zeile = *z;
      m_schluessel = schluessel;
    }
  }
  m_vorher = m_zeile;
  m_behalten = false;
  steuerungAnzeigen();
  statusAktualisieren();
}

bool TGuidezeitfenster::Guideschreiben() {
  return !Eigenezeile::beendet(this) && Schreibrechtpruefen(Guideschreibbar(Guidezaehler), this);
}

bool TGuidezeitfenster::schreiben(const std::function<void(TDatensatz &)> &aenderung) {
  TDatenbank *d = Datenbank();
  if (!d || m_schluessel <= 0 || Eigenezeile::beendet(this))
    return false;
  if (!Guideschreiben()) {
    steuerungAnzeigen();
    return false;
  }
  TDatensatz neu = m_zeile;
  aenderung(neu);
  aendern = true;
  bool ok = false, gesichert = false;
  {
    // A row of the guide's: the guide is read with a lock first, so that the window whose guide
    // was deleted at another workstation says so once and ends. What the write has to tell waits
    // until the transaction let go of the rows.
    Meldungen::TAufschub aufschub;
    TTransaktion t(d->Connection);
    const TDatensatz vorher = m_vorher;
    const QString fehlt = t.ok() ? Verweisesichern(d->Connection, tabelle().name(), {{QStringLiteral("guidezaehler"), Guidezaehler}})
                                 : Meldungen::fehlerhafteAbfrage();
    gesichert = fehlt.isEmpty();
    if (!gesichert)
      Meldungen::fehler(fehlt, this);
    else
      ok = Datensatznachspeichern(tabelle(), neu, &m_vorher);
    if (ok && !t.bestaetigen()) {
      ok = false;
      m_vorher = vorher;
      Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
    }
  }
  if (Eigenezeile::beendet(this) || !gesichert) {
    // The guide gone, the window ends; the check not read, what was typed stays to be saved.
    aendern = false;
    m_behalten = !Eigenezeile::beendet(this);
    return false;
  }
  // The row itself deleted at another workstation: nothing of it is left to store, and the list
  // drops it (else reading the list again would store it once more, and again).
  if (!ok && tabelle().letztesErgebnis() == TSchreibergebnis::Geloescht) {
    m_schluessel = 0;
    m_zeile = m_vorher = TDatensatz();
  }
  if (ok || tabelle().zusammengefuehrt())
    m_zeile = neu;
  m_behalten = !ok && !tabelle().zusammengefuehrt() && tabelle().eingabenBehalten();
  aendern = false;
  // After a conflict the row shows the user's entries beside what another workstation stored;
  // the next write, leaving the row or closing stores them. What was typed while the server was
  // gone stays to be saved once it is back.
  if (tabelle().zusammengefuehrt()) {
    steuerungAnzeigen();
    statusAktualisieren();
  } else if (ok || !tabelle().eingabenBehalten()) {
    neuLesen();
  }
  return ok;
}

bool TGuidezeitfenster::grundGeaendert() const {
  return Grundmemo->isEnabled() && !TDatensatz::feldGleich(Grundmemo->toPlainText(), m_zeile.wert(QStringLiteral("grund")));
}

bool TGuidezeitfenster::ungespeichert() const {
  return m_schluessel > 0 && (grundGeaendert() || !m_zeile.unterschiede(m_vorher).isEmpty());
}

void TGuidezeitfenster::grundUebernehmen() {
  if (!ungespeichert())
    return;
  const bool memo = grundGeaendert();
  const QString text = Grundmemo->toPlainText();
  schreiben([text, memo](TDatensatz &z) {
    if (memo)
      z.setzen(QStringLiteral("grund"), text);
  });
}

bool TGuidezeitfenster::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (objekt == Grundmemo && ereignis->type() == QEvent::FocusOut && !aendern)
    grundUebernehmen();
  return TListenfenster::eventFilter(objekt, ereignis);
}

void TGuidezeitfenster::uebernahmeAnmelden(std::function<bool()> uebernehmen) { m_uebernahmen.push_back(std::move(uebernehmen)); }

bool TGuidezeitfenster::eingabenUebernehmen() {
  if (aendern || m_schluessel <= 0 || Eigenezeile::beendet(this))
    return true;
  // Each takes over only what differs from the row; a store reads the list again, on this row.
  // A field refused stores nothing of its own; the others and the memo are stored all the same.
  bool genommen = true;
  for (const auto &uebernehmen : m_uebernahmen)
    if (!aendern && m_schluessel > 0 && !uebernehmen())
      genommen = false;
  grundUebernehmen();
  return genommen;
}

void TGuidezeitfenster::closeEvent(QCloseEvent *ereignis) {
  // What could not be stored (another workstation's change merged, the server gone) or a text
  // a field refused keeps the window open, as the message tells.
  if (!Meldungen::schliessenErlaubt(this, [this] {
        return eingabenUebernehmen() && !ungespeichert() && !(m_schluessel > 0 && m_behalten);
      })) {
    ereignis->ignore();
    return;
  }
  // Nothing the closing window does writes any more.
  aendern = true;
  TListenfenster::closeEvent(ereignis);
}

void Abwesenheitsspaltenanhaengen(TTMSDBFalkonGrid *grid, int zeitraumbreite, int grundbreite, int feldbreite) {
  grid->spalteAnhaengen(QStringLiteral("w"), QStringLiteral("W"), 22);
  grid->spalteAnhaengen(QStringLiteral("zeitraum"), QStringLiteral("Zeitraum"), zeitraumbreite);
  grid->spalteAnhaengen(QStringLiteral("grund"), QStringLiteral("Grund"), grundbreite);
  // The row's fields under their German captions (Feldtitel).
  for (const char *feld : {"beginn", "ende", "wiederholendanfang", "wiederholendende", "wochentag", "wochentagbeginn", "wochentagende",
                           "ganztaegig"})
    grid->spalteAnhaengen(QString::fromLatin1(feld), QString(), feldbreite);
  grid->hinweisErmitteln = [](int, int spalte) { return spalte == 0 ? QStringLiteral("w: wiederholend") : QString(); };
  // A whole-day absence is marked as a weekly one is in "W".
  grid->textErmitteln = [grid](int, int spalte, const QVariant &wert) {
    if (grid->spalte(spalte).FieldName != QLatin1String("ganztaegig"))
      return QString();
    return wert.toInt() == 1 ? QStringLiteral("X") : QStringLiteral("");
  };
}
