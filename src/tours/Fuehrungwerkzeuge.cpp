/*
 * Wires the tour form's tool buttons to handlers that act on the form's tour row and its helper
 * objects, and reacts to column changes the form passes on. The constructor connects every button
 * and then sets which ones are enabled, from the registered windows and the user's configuration.
 * The calendar and planner handlers store the tour through Vorabspeichern before the other window
 * opens and reload it afterwards. The clear buttons null a column, show it and store it. The
 * federal state and the district list are kept in step by Bezirkefiltern.
 */
#include "Fuehrungwerkzeuge.h"

#include "Fuehrung.h"
#include "Fuehrungraeume.h"
#include "Raumbelegungskopien.h"
#include "Fuehrungguides.h"
#include "Fuehrunggruppe.h"
#include "core/Fuehrungsabfragen.h"
#include "Guideverfuegbarkeit.h"
#include "Themadetails.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "core/Tabreihenfolge.h"
#include "core/Tools.h"
#include "platform/Verbindung.h"
#include "platform/Fensterlauf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

// Parented to the form, so it is destroyed with it; the enabling runs only after all connections
// are made.
TFuehrungWerkzeuge::TFuehrungWerkzeuge(TFuehrungen &form) : QObject(&form), f(form) {
  // Every button of the form acts only after the form's check of its times (Zeitenpruefen): a
  // time refused there stops it after its one message.
  connect(f.Tagbutton, &QToolButton::clicked, this, [this] { Kalender(true, false, false); });
  connect(f.Wochebutton, &QToolButton::clicked, this, [this] { Kalender(false, true, false); });
  connect(f.Monatbutton, &QToolButton::clicked, this, [this] { Kalender(false, false, true); });
  connect(f.Planungbutton, &QToolButton::clicked, this, &TFuehrungWerkzeuge::Planung);
  // The tour's history with its address's, without period limit. The form stays shown: hiding
  // it would end its exec() and close it without its checks.
  connect(f.Historiebutton, &QToolButton::clicked, this, [this] {
    if (!f.Zeitenpruefen())
      return;
    // A group key of 0 or less means no group, so the history gets an empty second table name
    // beside that key.
    const int gruppe = f.Fuehrung.alsSchluessel(QStringLiteral("gruppennr"));
    Historienfensteranzeigen(&f, QStringLiteral("fuehrungen"), f.fuehrungsnr(), gruppe > 0 ? QStringLiteral("gruppen") : QString(), gruppe, true);
  });
  connect(f.Pflichtfelderbutton, &QToolButton::clicked, this, &TFuehrungWerkzeuge::Pflichtfelder);
  connect(f.Infobutton, &QToolButton::clicked, this, [this] {
    if (f.Zeitenpruefen())
      Infoanzeigen();
  });
  connect(f.Handbuchbutton, &QToolButton::clicked, this, [this] {
    if (f.Zeitenpruefen())
      Handbuchoeffnen(&f, QStringLiteral("bildung"));
  });
  connect(f.Annehmenbutton, &QToolButton::clicked, this, [this] {
    if (f.Zeitenpruefen())
      Guideinteressesetzen(f.verbindung(), f.fuehrungsnr(), Konfig.benutzerguidezaehler, false);
  });
  connect(f.Ablehnenbutton, &QToolButton::clicked, this, [this] {
    if (f.Zeitenpruefen())
      Guideinteressesetzen(f.verbindung(), f.fuehrungsnr(), Konfig.benutzerguidezaehler, true);
  });
  connect(f.Themenbemerkungenbutton, &QToolButton::clicked, this, &TFuehrungWerkzeuge::Themenbemerkungen);
  connect(f.Kategorieleerenbutton, &QToolButton::clicked, this, [this] { Feldleeren(QStringLiteral("kategorie")); });
  connect(f.Subthemaentfernenbutton, &QToolButton::clicked, this, [this] { Feldleeren(QStringLiteral("subthema")); });
  connect(f.Schultypleerenbutton, &QToolButton::clicked, this, [this] { Feldleeren(QStringLiteral("gruppentyp")); });
  connect(f.Bundeslandleerenbutton, &QToolButton::clicked, this, [this] { Feldleeren(QStringLiteral("gruppenbundesland")); });
  connect(f.Bezirkleerenbutton, &QToolButton::clicked, this, [this] { Feldleeren(QStringLiteral("GruppenBezirk")); });
  connect(f.Honorarmittelleerenbutton, &QToolButton::clicked, this, [this] { Feldleeren(QStringLiteral("honorarmittelzaehler")); });
  connect(f.Altersstrukturleerenbutton, &QToolButton::clicked, this, [this] { Feldleeren(QStringLiteral("fuehrungenaltersstruktur")); });
  // This button runs no time check before opening the guide list at the guide selected in the
  // guide grid.
  connect(f.Guidesbutton, &QToolButton::clicked, this, [this] { f.Guides->Guidelisteoeffnen(f.Guides->gewaehlterGuide()); });
  connect(f.Webbutton, &QToolButton::clicked, this, [this] {
    // The web hook is tested first, so with no web window connected a click neither checks the
    // load nor the times.
    if (const auto &web = TFuehrungen::Anschluesse().Webanfragen; web && f.geladen() && f.Zeitenpruefen())
      web(&f, f.fuehrungsnr());
  });
  connect(f.Raumbelegungbutton, &QToolButton::clicked, this, [this] {
    // With no room helper the click does nothing.
    if (f.Raeume)
      f.Raeume->Raumbelegunganlegen();
  });
  Knoepfefreigeben();
}

// A user whose guide counter is above zero gets neither groups nor history. The history also needs
// a stored tour (key above 0).
void TFuehrungWerkzeuge::Knoepfefreigeben() {
  // Letters and prints: TFuehrungDokumente.
  const TFuehrungen::TAnschluesse &fenster = TFuehrungen::Anschluesse();
  f.Webbutton->setEnabled(bool(fenster.Webanfragen));
  f.Guidesbutton->setEnabled(bool(fenster.Guideliste) && Konfig.benutzerfuehrungenschreiben);
  f.Gruppenbutton->setEnabled(Konfig.benutzerguidezaehler <= 0);
  f.Historiebutton->setEnabled(Historienfensterverfuegbar() && f.fuehrungsnr() > 0 && Konfig.benutzerguidezaehler <= 0);
  // The single-list box is always disabled here.
  f.Einzellistecheckbox->setEnabled(false);
  const bool kalender = Kalenderverfuegbar();
  for (QToolButton *k : {f.Tagbutton, f.Wochebutton, f.Monatbutton})
    k->setEnabled(kalender);
  f.Planungbutton->setEnabled(Planungverfuegbar());
  f.Raumbelegungbutton->setEnabled(TFuehrungRaeume::Raumbelegungerlaubt());
  f.ToolButton17->setEnabled(Konfig.benutzerfuehrungenschreiben);
}

// With no state every district is listed, otherwise those whose stadt equals the state; each entry
// shows and stores the same name.
void TFuehrungWerkzeuge::Bezirkefiltern() {
  const QString land = f.Fuehrung.alsText(QStringLiteral("gruppenbundesland"));
  QList<QPair<QString, QVariant>> bezirke;
  const QList<TDatensatz> zeilen =
      land.isEmpty() ? f.verbindung().zeilen(QStringLiteral("SELECT bezirk FROM bezirke WHERE bezirk IS NOT NULL ORDER BY bezirk"))
                     : f.verbindung().zeilen(QStringLiteral("SELECT bezirk FROM bezirke WHERE bezirk IS NOT NULL AND stadt = ? ORDER BY bezirk"), {land});
  for (const TDatensatz &z : zeilen)
    bezirke.append({z.alsText(QStringLiteral("bezirk")), z.alsText(QStringLiteral("bezirk"))});
  f.Bezirkbox->fuellen(bezirke);
  f.Bezirkbox->setWert(f.Fuehrung.wert(QStringLiteral("GruppenBezirk")));
}

// Columns in no branch do nothing, and only some branches mark the form changed. For subthema the
// price is set before the length moves the end and the fee follows.
void TFuehrungWerkzeuge::Feldgeaendert(const QString &spalte) {
  static const QStringList kNurGeaendert{QStringLiteral("gruppenbeschreibung"), QStringLiteral("bemerkungen"), QStringLiteral("bemerkungen2"),
                                         QStringLiteral("gruppentyp"),          QStringLiteral("kategorie"),   QStringLiteral("anreiseart"),
                                         QStringLiteral("anreise"),             QStringLiteral("gruppenland")};
  if (kNurGeaendert.contains(spalte)) {
    f.Datengeaendert = true;
  } else if (spalte == QLatin1String("herkunft")) {
    f.Guides->Guidesanzeigen();
    f.Datengeaendert = true;
  } else if (spalte == QLatin1String("subthema")) {
    f.preisberechnen(false, true);
    f.themenlaengesetzen();
    f.Datengeaendert = true;
  } else if (spalte == QLatin1String("gruppenbundesland")) {
    f.Datengeaendert = true;
    Bezirkefiltern();
  } else if (spalte == QLatin1String("gruppenbezirk") || spalte == QLatin1String("honorarmittelzaehler")) {
    Bezirkefiltern();
  } else if (spalte == QLatin1String("treffpunkt")) {
    // The arrival box is filled from the start only when a meeting point is set and no arrival
    // exists yet.
    if (!f.Fuehrung.alsText(QStringLiteral("treffpunkt")).isEmpty() && f.Fuehrung.istNull(QStringLiteral("ankunft")))
      Uhrzeitlistefuellen(f.ankunftszeitbox, false, f.Fuehrung.alsDatumZeit(QStringLiteral("von")));
    f.Datengeaendert = true;
  } else if (spalte == QLatin1String("sprache")) {
    // A language change is stored at once, before the guide grid is refreshed, instead of only
    // being marked changed.
    f.Fuehrungspeichern();
    f.Guides->Guidesanzeigen();
  }
}

// Does nothing unless a tour is loaded, the user may write tours and the times pass. Clearing the
// state also widens the districts to all of them.
void TFuehrungWerkzeuge::Feldleeren(const QString &spalte) {
  if (!f.geladen() || !Konfig.benutzerfuehrungenschreiben || !f.Zeitenpruefen())
    return;
  f.Fuehrung.setzenNull(spalte);
  f.Fuehrungsfelder->anzeigen(spalte);
  f.Fuehrungspeichern();
  f.Datengeaendert = true;
  if (spalte == QLatin1String("gruppenbundesland"))
    Bezirkefiltern();
}

void TFuehrungWerkzeuge::Kalender(bool tag, bool woche, bool monat) {
  if (!Kalenderverfuegbar())
    return;
  // What the form holds goes to the database first: the calendar may change or delete the tour,
  // and the form shows it as it is afterwards (or closes when it is gone).
  if (!f.Vorabspeichern())
    return;
  // The reload afterwards picks up whatever the calendar changed.
  Kalenderanzeigen(tag, woche, monat, f.Fuehrung.alsDatumZeit(QStringLiteral("von")).date());
  f.Fuehrungneuladen();
}

void TFuehrungWerkzeuge::Planung() {
  if (!Planungverfuegbar() || !f.Vorabspeichern())
    return;
  Planungoeffnen(f.Fuehrung.alsDatumZeit(QStringLiteral("von")).date());
  f.Aenderungohnespalte();
  f.Fuehrungneuladen();
}

// After the dialog the required-field marks are removed and set again by the window title, so the
// dialog's changes show at once.
void TFuehrungWerkzeuge::Pflichtfelder() {
  if (!f.Zeitenpruefen())
    return;
  TTabreihenfolge dialog(&f);
  dialog.Comp = &f;
  dialog.Fenstername = f.windowTitle();
  Fensterausfuehren(dialog);
  Pflichtfeldmarkierungzuruecksetzen(&f);
  Pflichtfeldermarkieren(&f, f.windowTitle());
}

// The topic choice is refreshed first, so the key read next matches the box. Without a topic
// nothing opens; a subtopic is added only when one is set.
void TFuehrungWerkzeuge::Themenbemerkungen() {
  if (!f.Zeitenpruefen())
    return;
  f.Themenauswahlaktualisieren();
  const int thema = f.Fuehrung.alsSchluessel(QStringLiteral("themennr"));
  if (thema <= 0)
    return;
  TThemadetails dialog(&f);
  dialog.themaAnzeigen(f.verbindung(), thema);
  const int sub = f.Fuehrung.alsSchluessel(QStringLiteral("subthema"));
  if (sub > 0)
    dialog.subthemaAnzeigen(f.verbindung(), sub);
  Fensterausfuehren(dialog);
}
