#include "Guidezeitfenster.h"

#include "Guideroutinen.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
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
    : TListenfenster(eltern, name, was) {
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
  // A time refused as the box is left stops the click that left it ("schließen").
  Klickbeobachten(b);
  return b;
}

QDateEdit *TGuidezeitfenster::datumfeld(const QString &name) {
  auto *e = new TDatumseingabe;
  e->setObjectName(name);
  e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  e->setCalendarPopup(true);
  return e;
}

void TGuidezeitfenster::zeitpunktAnmelden(QDateEdit *feld, QComboBox *box, const QString &spalte) {
  const auto uebernehmen = [this, feld, box, spalte] { return zeitpunktUebernehmen(feld, box, spalte); };
  connect(box, &QComboBox::activated, this, uebernehmen);
  connect(box->lineEdit(), &QLineEdit::editingFinished, this, uebernehmen);
  connect(feld, &QDateEdit::editingFinished, this, uebernehmen);
  connect(feld->calendarWidget(), &QCalendarWidget::clicked, this, uebernehmen);
  uebernahmeAnmelden(uebernehmen);
}

void TGuidezeitfenster::zeitpunktZeigen(QDateEdit *feld, QComboBox *box, const QString &spalte, bool schicht) {
  const QDateTime zeitpunkt = m_zeile.alsDatumZeit(spalte);
  Tagzeigen(feld, zeitpunkt);
  Uhrzeitlistefuellen(box, schicht, zeitpunkt);
}

bool TGuidezeitfenster::zeitpunktUebernehmen(QDateEdit *feld, QComboBox *box, const QString &spalte) {
  if (aendern || m_schluessel <= 0 || !feld->isEnabled())
    return true;
  const std::optional<QDateTime> t = Zeitpunktuebernehmen(feld, box);
  if (!t)
    return false;
  if (*t == m_zeile.alsDatumZeit(spalte))
    return true;
  const QVariant wert = t->isValid() ? QVariant(*t) : QVariant();
  schreiben([spalte, wert](TDatensatz &z) { z.setzen(spalte, wert); });
  return true;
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
  if (!zeigen(merken) && Grid->zeilenanzahl() > 0)
    Grid->setAktuelleZeile(0);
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

bool TGuidezeitfenster::schreiben(const std::function<void(TDatensatz &)> &aenderung) {
  if (!Datenbank() || m_schluessel <= 0)
    return false;
  if (!Schreibrechtpruefen(Guideschreibbar(Guidezaehler), this)) {
    steuerungAnzeigen();
    return false;
  }
  TDatensatz neu = m_zeile;
  aenderung(neu);
  aendern = true;
  const bool ok = Datensatznachspeichern(tabelle(), neu, &m_vorher);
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
  if (aendern || m_schluessel <= 0)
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
  for (const char *feld : {"Beginn", "Ende", "Wiederholendanfang", "Wiederholendende", "Wochentag", "Wochentagbeginn",
                           "Wochentagende", "ganztaegig"})
    grid->spalteAnhaengen(QString::fromLatin1(feld).toLower(), QString::fromLatin1(feld), feldbreite);
  grid->hinweisErmitteln = [](int, int spalte) { return spalte == 0 ? QStringLiteral("w: wiederholend") : QString(); };
}
