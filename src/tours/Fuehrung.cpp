#include "Fuehrung.h"

#include "Buchungsnummern.h"
#include "Fuehrungbesucher.h"
#include "Fuehrungdokumente.h"
#include "Fuehrunggruppe.h"
#include "Fuehrungguides.h"
#include "Fuehrungraeume.h"
#include "Fuehrungstatus.h"
#include "Fuehrungwerkzeuge.h"
#include "Teilnehmerdetails.h"
#include "addresses/Adressroutinen.h"
#include "core/Datenbanken.h"
#include "core/Feldtitel.h"
#include "core/DatumundZeittools.h"
#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tabreihenfolge.h"
#include "core/Tools.h"
#include "platform/Eigenezeile.h"
#include "platform/Fensterabbau.h"
#include "platform/Listenfenster.h"
#include "platform/Farben.h"
#include "platform/Meldungen.h"
#include "platform/Ribbon.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "Fuehrungloeschen.h"
#include "platform/Fensterlauf.h"
#include "platform/Eingabetaste.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kFenstername = QStringLiteral("Führung bearbeiten");
// The times of a tour with its fee: stored together or not at all.

void farbeSetzen(QWidget *w, const QColor &farbe) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, farbe);
  w->setPalette(p);
}

TFuehrungen::TAnschluesse &anschluesse() {
  static TFuehrungen::TAnschluesse a;
  return a;
}

} // namespace

void TFuehrungen::Anschluessesetzen(TAnschluesse a) { anschluesse() = std::move(a); }
const TFuehrungen::TAnschluesse &TFuehrungen::Anschluesse() { return anschluesse(); }

TFuehrungen::TFuehrungen(int fuehrung, QWidget *owner) : QDialog(owner) {
  Fuehrungsfelder = new TFeldbinder(Fuehrung, QStringLiteral("Fuehrungen"), this);
  Gruppenfelder = new TFeldbinder(Gruppe, QStringLiteral("Gruppen"), this);
  // Enter moves on to the next field, except in the memos.
  Eingabetasteeinrichten(this, true);
  aufbauen();
  verbinden();
  erstellen(fuehrung);
}

TFuehrungen::~TFuehrungen() { Handlerloesen(*this); }

int TFuehrungen::fuehrungsnr() const { return Fuehrung.alsSchluessel(QStringLiteral("zaehler")); }

TDatenbank &TFuehrungen::db() const { return *Datenbank(); }

TVerbindung &TFuehrungen::verbindung() const { return Datenbank()->Connection; }

TTabelle &TFuehrungen::tabelle(TTabelle &t) const {
  if (!t.offen())
    t.oeffnen();
  return t;
}

bool TFuehrungen::schreiben() const { return Konfig.benutzerfuehrungenschreiben; }

std::optional<TDatensatz> TFuehrungen::thema() const {
  const int nr = Fuehrung.alsSchluessel(QStringLiteral("themennr"));
  if (nr <= 0)
    return std::nullopt;
  return tabelle(db().Themen).finden(nr);
}

std::optional<TDatensatz> TFuehrungen::subthema() const {
  const int nr = Fuehrung.alsSchluessel(QStringLiteral("subthema"));
  if (nr <= 0)
    return std::nullopt;
  return tabelle(db().Unterthemen).finden(nr);
}

// --- Reading and storing --------------------------------------------------------------------------

bool TFuehrungen::Fuehrunglesen(int fuehrung, bool eingabenbehalten) {
  if (!Datenbank() || fuehrung <= 0)
    return false;
  // A tour that is not there is no error; a query that fails is.
  QSqlQuery q = verbindung().neueAbfrage();
  if (!verbindung().ausfuehren(q, QStringLiteral("SELECT * FROM fuehrungen WHERE zaehler = ?"), {fuehrung})) {
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage(), this);
    return false;
  }
  if (!q.next())
    return false;
  const TDatensatz f = datensatzAusAbfrage(q, QStringLiteral("fuehrungen"));
  TDatensatz zeile = f, gelesen = f;
  if (eingabenbehalten && !Fuehrung.leer() && fuehrung == fuehrungsnr()) {
    // The same tour again: what this user typed and has not stored yet stays, with what was read
    // of it, so that the next save still checks it; every other column takes the stored value.
    for (const TDatensatz::Aenderung &a : Fuehrung.unterschiede(m_gelesen)) {
      if (TTabelle::istStempel(a.spalte))
        continue;
      zeile.setzen(a.spalte, a.neu);
      gelesen.setzen(a.spalte, a.alt);
    }
  } else {
    m_behalten.clear();
  }
  // Read again: what it holds now is nobody's change here.
  HIS.anderswoGeaendert(Fuehrung, zeile);
  Fuehrung = zeile;
  m_gelesen = gelesen;
  return true;
}

QVariant TFuehrungen::Gruppenvorgabe(const QString &spalte) {
  return spalte.compare(QLatin1String("institution"), Qt::CaseInsensitive) == 0;
}

QSet<QString> TFuehrungen::Gruppeneingaben() const {
  if (Gruppe.leer())
    return {};
  QSet<QString> spalten = Eingabespalten(Gruppe, m_gruppegelesen);
  for (const QString &s : m_gruppevorgaben)
    if (TDatensatz::feldGleich(Gruppe.wert(s), Gruppenvorgabe(s)))
      spalten.remove(s);
  return spalten;
}

TTablehistory *TFuehrungen::Gruppenhistorie() {
  const int snapshot = His2.Feldwert(QStringLiteral("zaehler")).toInt();
  return !His2.leer() && !Gruppe.leer() && snapshot == Gruppe.alsInt(QStringLiteral("zaehler")) ? &His2 : nullptr;
}

void TFuehrungen::Gruppelesen() {
  const int nr = Fuehrung.alsSchluessel(QStringLiteral("gruppennr"));
  std::optional<TDatensatz> g;
  if (nr > 0)
    g = tabelle(db().Gruppen).finden(nr);
  const int alte = Gruppe.leer() ? 0 : Gruppe.alsInt(QStringLiteral("zaehler"));
  if (alte > 0 && alte != nr) {
    const QStringList eingaben = Gruppeneingabetitel();
    const TSchreiben e = Gruppeablegen();
    if (e == TSchreiben::Geloescht)
      Meldungen::hinweis(Gruppegeloeschttext(false, eingaben), this);
    else if (e != TSchreiben::Ok)
      Meldungen::hinweis(QStringLiteral("Ihre Eingaben zur Adresse \"%1\" konnten nicht gespeichert werden.").arg(Gruppennamebilden(Gruppe)), this);
  }
  const QSet<QString> eingaben = Gruppeneingaben();
  m_gruppevorgaben.clear();
  if (!g) {
    Gruppe = TDatensatz();
    m_gruppegelesen = TDatensatz();
    m_gruppebehalten.clear();
    return;
  }
  // An address without a value for these flags takes the form's default (institution yes, no
  // further processing no), posted plain: it is nobody's entry. Where it cannot be posted (no
  // write right, the server) the form shows it, and it is no entry either.
  TEintrag vorgaben;
  vorgaben.schluessel = nr;
  vorgaben.stempel = TEintrag::TStempel::Nie;
  for (const QString &s : {QStringLiteral("institution"), QStringLiteral("datennichtweiterverarbeit")})
    if (g->istNull(s)) {
      vorgaben.zeile.setzen(s, Gruppenvorgabe(s));
      vorgaben.gelesen.setzen(s, QVariant());
      vorgaben.abgeleitet << s;
    }
  if (!vorgaben.abgeleitet.isEmpty() && schreiben() && Eintragschreiben(tabelle(db().Gruppen), vorgaben).ok())
    for (const QString &s : std::as_const(vorgaben.abgeleitet))
      g->setzen(s, vorgaben.zeile.wert(s));
  for (const QString &s : {QStringLiteral("institution"), QStringLiteral("datennichtweiterverarbeit")})
    if (g->istNull(s)) {
      g->setzen(s, Gruppenvorgabe(s));
      m_gruppevorgaben.insert(s);
    }
  TDatensatz gespeichert = *g;
  for (const QString &s : std::as_const(m_gruppevorgaben))
    gespeichert.setzenNull(s);
  if (alte == nr) {
    // The same address read again: what this user typed and has not stored yet stays, with
    // what was read of it, so that the next save still checks it; every other column takes
    // the stored value, which the history starts from.
    TDatensatz zeile = *g, gelesen = gespeichert;
    for (const TDatensatz::Aenderung &a : Gruppe.unterschiede(m_gruppegelesen)) {
      if (!eingaben.contains(a.spalte))
        continue;
      zeile.setzen(a.spalte, a.neu);
      gelesen.setzen(a.spalte, a.alt);
    }
    if (TTablehistory *his = Gruppenhistorie())
      his->anderswoGeaendert(Gruppe, zeile);
    Gruppe = zeile;
    m_gruppegelesen = gelesen;
    return;
  }
  // Another address: nothing of it changed here yet, and its history starts from it as read.
  Gruppe = *g;
  m_gruppegelesen = gespeichert;
  m_gruppebehalten.clear();
  if (m_geladen) {
    His2.merken(Gruppe);
    GruppenDatengeaendert = false;
  }
}

TFuehrungen::TSchreiben TFuehrungen::Gruppeablegen() {
  if (Gruppeneingaben().isEmpty())
    return TSchreiben::Ok;
  const TSchreiben e = zeileschreiben(TZeile::Gruppe, TBehaltene::Mitschreiben);
  if (e == TSchreiben::Ok)
    ::Gruppenspaltenaktualisieren(Gruppe.alsInt(QStringLiteral("zaehler")));
  return e;
}

QStringList TFuehrungen::Gruppeneingabetitel() const {
  const QSet<QString> eingaben = Gruppeneingaben();
  QStringList spalten(eingaben.cbegin(), eingaben.cend());
  spalten.sort();
  QStringList titel;
  for (const QString &spalte : std::as_const(spalten))
    titel << Feldtitel(spalte);
  return titel;
}

QString TFuehrungen::Gruppegeloeschttext(bool gespeichert, const QStringList &eingaben) {
  const int jetzt = verbindung().einzelwert(QStringLiteral("SELECT gruppennr FROM fuehrungen WHERE zaehler = ?"), {fuehrungsnr()}).toInt();
  return Adressegeloeschttext(Gruppennamebilden(Gruppe), eingaben, Gruppennameermitteln(verbindung(), jetzt), QStringLiteral("Führung"),
                              gespeichert);
}

void TFuehrungen::Gruppeentfallen() {
  const QString text = Gruppegeloeschttext(false, Gruppeneingabetitel());
  Gruppe = TDatensatz();
  m_gruppegelesen = TDatensatz();
  m_gruppebehalten.clear();
  GruppenDatengeaendert = false;
  // What was typed for the tour stays; the tour's address is read as it is now.
  Fuehrungneuladen(true);
  Meldungen::hinweis(text, this);
}

TFuehrungen::TSchreiben TFuehrungen::zeileschreiben(TZeile welche, TBehaltene behaltene, TStempel stempel, bool folgewerte,
                                                    TAufzeichnung aufzeichnung, bool lesen) {
  const bool gruppe = welche == TZeile::Gruppe;
  TTabelle &t = tabelle(gruppe ? db().Gruppen : db().Fuehrungen);
  TDatensatz &zeile = gruppe ? Gruppe : Fuehrung;
  TDatensatz &gelesen = gruppe ? m_gruppegelesen : m_gelesen;
  QSet<QString> &behalten = gruppe ? m_gruppebehalten : m_behalten;
  // The times are one set: a store of a new start takes end and arrival with it. A set that ends
  // before it begins (or whose arrival lies after the start) is not written, nor the fee computed
  // from it: the stored times stay until the user corrects them, and the close says so.
  bool zeitenzurueck = false;
  const QStringList &zeitsatz = Fuehrungsspaltensaetze().first();
  if (!gruppe && std::any_of(zeitsatz.cbegin(), zeitsatz.cend(),
                             [&](const QString &s) { return !TDatensatz::feldGleich(zeile.wert(s), gelesen.wert(s)); })) {
    const QDateTime bis = zeile.alsDatumZeit(QStringLiteral("bis"));
    Zeitsatzausrichten();
    if (bis != zeile.alsDatumZeit(QStringLiteral("bis")))
      Zeitenanzeigen();
    zeitenzurueck = !Zeitenfehler().isEmpty();
  }
  TDatensatz aktuell = zeile;
  if (zeitenzurueck)
    for (const QString &s : zeitsatz + QStringList{QStringLiteral("honorar")})
      aktuell.setzen(s, gelesen.wert(s));
  if (behaltene == TBehaltene::Warten)
    for (const QString &s : behalten)
      aktuell.setzen(s, gelesen.wert(s));
  if (gruppe)
    for (const QString &s : m_gruppevorgaben)
      if (TDatensatz::feldGleich(aktuell.wert(s), Gruppenvorgabe(s)))
        aktuell.setzen(s, gelesen.wert(s));
  m_schreibfehlerZulang = false;
  m_schreibfehlerBehalten = false;
  m_schreibfehlerVerweis = false;
  if (aktuell.unterschiede(gelesen).isEmpty() && stempel != TStempel::Immer && !folgewerte && !lesen)
    return TSchreiben::Ok;
  TEintrag e;
  e.schluessel = aktuell.wert(QStringLiteral("zaehler"));
  e.zeile = aktuell;
  e.gelesen = gelesen;
  e.historie = gruppe ? Gruppenhistorie() : &HIS;
  e.stempel = stempel;
  e.aufzeichnung = aufzeichnung;
  // The close stamps the tour before it takes its history: a new name in the stamp gets its row.
  e.stempelvonaufzeichnen = !gruppe && aufzeichnung == TAufzeichnung::Alles;
  if (!gruppe) {
    e.saetze = Fuehrungsspaltensaetze();
    e.abgeleitet += Fuehrungszusammenfassungsspalten();
    if (folgewerte)
      e.folgewerte = [&t](TVerbindung &v, TDatensatz &z) { return Fuehrungsspaltenberechnen(v, t, z); };
  }
  const TEintragsergebnis r = Eintragschreiben(t, e);
  if (r.ok()) {
    // The row takes what the store wrote beyond the entries (stamps, derived columns), and
    // what it read stays the base of the next store.
    for (const QString &s : r.geschrieben)
      if (zeile.hat(s) && !TDatensatz::feldGleich(r.gespeichert.wert(s), aktuell.wert(s))) {
        zeile.setzen(s, r.gespeichert.wert(s));
        aktuell.setzen(s, r.gespeichert.wert(s));
      }
    // What another workstation stored meanwhile where this user changed nothing: the form shows
    // the tour as stored, and the history starts from it. An entry still waiting stays.
    QStringList anderswo;
    if (!gruppe)
      for (const QString &s : r.gespeichert.spalten())
        if (zeile.hat(s) && TDatensatz::feldGleich(zeile.wert(s), aktuell.wert(s)) &&
            !TDatensatz::feldGleich(r.gespeichert.wert(s), aktuell.wert(s))) {
          zeile.setzen(s, r.gespeichert.wert(s));
          aktuell.setzen(s, r.gespeichert.wert(s));
          anderswo << s;
        }
    if (!gruppe && !m_imSchliessen && !r.eingaben.isEmpty())
      m_gespeichertgeaendert = true;
    if (!gruppe && r.gestempelt)
      Statusanzeigen();
    gelesen = aktuell;
    if (behaltene == TBehaltene::Mitschreiben)
      behalten.clear();
    if (!anderswo.isEmpty()) {
      HIS.uebernehmen(Fuehrung, anderswo);
      Gespeichertanzeigen(anderswo);
    }
    return TSchreiben::Ok;
  }
  m_schreibfehler = r.meldung;
  m_schreibfehlerZulang = r.zulang;
  m_schreibfehlerBehalten = r.eingabenBehalten;
  m_schreibfehlerVerweis = r.verweisfehlt;
  switch (r.ergebnis) {
  case TSchreibergebnis::Konflikt: return TSchreiben::Konflikt;
  case TSchreibergebnis::Geloescht: return TSchreiben::Geloescht;
  default: return TSchreiben::Fehler;
  }
}

void TFuehrungen::Gespeichertanzeigen(const QStringList &spalten) {
  const auto eine = [&spalten](std::initializer_list<const char *> namen) {
    return std::any_of(namen.begin(), namen.end(), [&spalten](const char *n) { return spalten.contains(QLatin1String(n), Qt::CaseInsensitive); });
  };
  for (const QString &s : spalten)
    Fuehrungsfelder->anzeigen(s);
  if (eine({"von", "bis", "ankunft"}))
    Zeitenanzeigen();
  if (eine({"guidenr"}))
    Guides->Gebuchterguideanzeigen();
  // A contact deleted at another workstation leaves no key: the panel shows no contact and offers
  // its mail no more. Reading the group may store what was typed for it: not in the middle of
  // another write (the close, a write of the split parts), which shows the form afterwards.
  if (eine({"gruppennr", "ansprechpartnernr", "ansprechpartner"}) && !Gruppenteil->gruppenmaskegeoeffnet && !m_imSchliessen &&
      !verbindung().inTransaktion())
    Gruppenteil->Gruppeneuzeigen();
  Statusanzeigen();
}

void TFuehrungen::Schreibfehlermelden(TSchreiben ergebnis) {
  switch (ergebnis) {
  case TSchreiben::Ok:
    return;
  case TSchreiben::Geloescht:
    Meldungen::hinweis(m_schreibfehler, this);
    Geloeschtschliessen();
    return;
  case TSchreiben::Konflikt:
    Konfliktaufloesen();
    return;
  case TSchreiben::Fehler:
    if (m_schreibfehlerVerweis) {
      Meldungen::hinweis(m_schreibfehler, this);
      Verweisezuruecknehmen();
      return;
    }
    // A text too long stays in the form to be shortened, and what was typed while the server
    // was gone until it is back.
    if (m_schreibfehlerBehalten) {
      Meldungen::hinweis(m_schreibfehlerZulang ? m_schreibfehler : Meldungen::fehlerhafteAbfrage(), this);
      return;
    }
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage(), this);
    Fuehrungneuladen(false);
    return;
  }
}

void TFuehrungen::Verweisezuruecknehmen() {
  // Whether the tour was given that link and its row is gone now.
  const auto fehlt = [this](const QString &spalte) {
    if (TDatensatz::feldGleich(Fuehrung.wert(spalte), m_gelesen.wert(spalte)))
      return false;
    const std::optional<QString> meldung = Verweisepruefen(verbindung(), QStringLiteral("fuehrungen"), Fuehrung, {spalte});
    return meldung && !meldung->isEmpty();
  };
  const auto zurueck = [this](const QStringList &spalten) {
    for (const QString &s : spalten)
      Fuehrung.setzen(s, m_gelesen.wert(s));
  };
  // The contact belongs to the group: a group taken back takes its contact along.
  const bool gruppe = fehlt(QStringLiteral("gruppennr"));
  const bool kontakt = gruppe || fehlt(QStringLiteral("ansprechpartnernr"));
  if (gruppe)
    zurueck({QStringLiteral("gruppennr")});
  if (kontakt)
    zurueck({QStringLiteral("ansprechpartnernr"), QStringLiteral("ansprechpartner")});
  if (kontakt) {
    Fuehrungsfelder->anzeigen(QStringLiteral("ansprechpartner"));
    Gruppenteil->Gruppeneuzeigen();
  }
  if (fehlt(QStringLiteral("raumbelegungszaehler"))) {
    zurueck({QStringLiteral("raumbelegungszaehler")});
    Raeume->Raumhinweisanzeigen();
    Raeume->Raumbuchungslistefuellen();
  }
  // The box lists the topics as they are now and shows the tour's again.
  if (fehlt(QStringLiteral("themennr"))) {
    zurueck({QStringLiteral("themennr")});
    Themenauswahlaktualisieren();
  }
}

bool TFuehrungen::Fuehrungspeichern() {
  if (!m_geladen || beendet() || !schreiben())
    return false;
  // No store writes the old times while a box shows other ones.
  if (!Zeitenpruefen())
    return false;
  const TSchreiben e = zeileschreiben(TZeile::Fuehrung);
  Schreibfehlermelden(e);
  return e == TSchreiben::Ok;
}

bool TFuehrungen::Zeitenpruefen() { return !beendet() && (m_imSchliessen || !schreiben() || Zeitenuebernehmen()); }

bool TFuehrungen::Vorabspeichern() {
  if (!m_geladen || beendet())
    return false;
  if (!schreiben())
    return true;
  if (!Zeitenpruefen())
    return false;
  // The action finds the tour as stored: it is read with a lock also where nothing is to be
  // written, so that a tour gone ends the form here, and the form shows what the action finds.
  const TSchreiben e = zeileschreiben(TZeile::Fuehrung, TBehaltene::Warten, TStempel::BeiEingaben, false, TAufzeichnung::Eingaben, true);
  Schreibfehlermelden(e);
  return e == TSchreiben::Ok;
}

bool TFuehrungen::beendet() const { return Eigenezeile::beendet(this); }

bool TFuehrungen::Gruppespeichern() {
  if (!m_geladen || beendet() || Gruppe.leer() || !schreiben())
    return false;
  const TSchreiben e = zeileschreiben(TZeile::Gruppe);
  // A group deleted meanwhile is no tour deleted: the form stays with the tour's entries.
  if (e == TSchreiben::Geloescht)
    Gruppeentfallen();
  else
    Schreibfehlermelden(e);
  return e == TSchreiben::Ok;
}

void TFuehrungen::Konfliktaufloesen() {
  TTabelle &t = tabelle(db().Fuehrungen);
  const TDatensatz gelesen = m_gelesen;
  const auto konflikte = Konfliktzusammenfuehren(t, Fuehrung, m_gelesen, &HIS);
  if (!konflikte) {
    if (t.letztesErgebnis() == TSchreibergebnis::Geloescht) {
      Schreibfehlermelden(TSchreiben::Geloescht);
    } else {
      Meldungen::hinweis(t.meldung(), this);
      Fuehrungneuladen(false);
    }
    return;
  }
  QVector<TDatensatz::Fremdaenderung> alle = *konflikte;
  // The group, changed or not: a close that failed wrote nothing of it either.
  if (!Gruppe.leer()) {
    if (const auto g = Konfliktzusammenfuehren(tabelle(db().Gruppen), Gruppe, m_gruppegelesen, Gruppenhistorie()))
      alle += *g;
    else
      Gruppelesen();
  }
  QString gruppenhinweis;
  if (const int alte = Gruppe.alsInt(QStringLiteral("zaehler")); alte > 0 && alte != Fuehrung.alsSchluessel(QStringLiteral("gruppennr"))) {
    // The form shows the tour's new address from now on: where the old one was changed here and
    // there alike, the stored value stays and the message names the entry; the rest is stored.
    bool verworfen = false;
    for (TDatensatz::Fremdaenderung &a : alle)
      if (a.auchHier && a.tabelle == tabelle(db().Gruppen).name()) {
        Gruppe.setzen(a.spalte, m_gruppegelesen.wert(a.spalte));
        a.auchHier = false;
        a.verworfen = verworfen = true;
      }
    gruppenhinweis = Gruppengewechselt(alte, verworfen);
  }
  // The user's own start stays in the form: the end follows its day, as the close sets it (the
  // arrival keeps its own). Where the other workstation stored another value there, the message
  // names what the next save stores instead.
  const QDateTime von = Fuehrung.alsDatumZeit(QStringLiteral("von"));
  if (von.isValid() && !TDatensatz::feldGleich(Fuehrung.wert(QStringLiteral("von")), m_gelesen.wert(QStringLiteral("von"))))
    for (const QString &s : {QStringLiteral("bis")}) {
      const QDateTime zeit = Fuehrung.alsDatumZeit(s);
      if (!zeit.isValid())
        continue;
      const QDateTime neu = Fuehrungsendeausrichten(von, zeit);
      if (neu == zeit)
        continue;
      Fuehrung.setzen(s, neu);
      for (TDatensatz::Fremdaenderung &a : alle)
        if (a.tabelle == t.name() && a.spalte.compare(s, Qt::CaseInsensitive) == 0) {
          a.auchHier = true;
          a.eingabe = neu;
          a.eingabeText = t.feldtext(s, neu);
        }
    }
  // What this user still has to save waits for the close, as the message says. What this
  // session stored before still counts as changed (stamp, reservation); an entry that the other
  // workstation stored alike is none any more.
  m_behalten = Eingabespalten(Fuehrung, m_gelesen);
  m_gruppebehalten = Gruppeneingaben();
  const bool eigeneTour = !m_behalten.isEmpty(), eigeneGruppe = !m_gruppebehalten.isEmpty();
  Datengeaendert = m_gespeichertgeaendert || m_ohneSpalte || eigeneTour;
  GruppenDatengeaendert = GruppenDatengeaendert || eigeneGruppe;
  if (!TDatensatz::feldGleich(gelesen.wert(QStringLiteral("von")), m_gelesen.wert(QStringLiteral("von"))))
    startdate = m_gelesen.alsDatumZeit(QStringLiteral("von"));
  Konfliktmelden(alle, eigeneTour || eigeneGruppe, this, gruppenhinweis);
  Fuehrunganzeigen();
}

QString TFuehrungen::Gruppengewechselt(int alteGruppe, bool uebrige) {
  const bool eingaben = !Gruppeneingaben().isEmpty();
  const QString alterName = Gruppennamebilden(Gruppe);
  const bool abgelegt = eingaben && Gruppeablegen() == TSchreiben::Ok;
  // The address the tour belongs to now: untouched by this user, so nothing of it is stamped.
  Gruppe = TDatensatz();
  Gruppelesen();
  GruppenDatengeaendert = false;
  QString text = Gruppenwechseltext(alteGruppe, Fuehrung.alsSchluessel(QStringLiteral("gruppennr")), abgelegt, uebrige);
  if (eingaben && !abgelegt)
    text += QStringLiteral("\rIhre Eingaben zur Adresse \"%1\" konnten nicht gespeichert werden.").arg(alterName);
  return text;
}

QString TFuehrungen::Gruppenwechseltext(int alteGruppe, int neueGruppe, bool eingaben, bool uebrige) {
  TVerbindung &v = verbindung();
  const QString neu = Gruppennameermitteln(v, neueGruppe);
  QString text = neu.isEmpty() ? QStringLiteral("Die Führung gehört inzwischen zu keiner Adresse mehr.")
                               : QStringLiteral("Die Führung gehört inzwischen zur Adresse \"%1\".").arg(neu);
  if (eingaben)
    text += QStringLiteral("\rIhre %1Eingaben zur Adresse \"%2\" wurden dort gespeichert.")
                .arg(uebrige ? QStringLiteral("übrigen ") : QString(), Gruppennameermitteln(v, alteGruppe));
  return text;
}

void TFuehrungen::Aenderungohnespalte() {
  Datengeaendert = true;
  m_ohneSpalte = true;
}

bool TFuehrungen::Fuehrungneuladen(bool eingabenbehalten) {
  if (!Fuehrunglesen(fuehrungsnr(), eingabenbehalten)) {
    // Not read because the server is gone: the tour is not deleted, and the form keeps it.
    if (verbindung().letzterFehlerAusfall())
      return false;
    Geloeschtschliessen();
    return false;
  }
  Gruppelesen();
  Fuehrunganzeigen();
  return true;
}

void TFuehrungen::Fuehrunganzeigen() {
  Fuehrungsfelder->anzeigen();
  Gruppenfelder->anzeigen();
  Zeitenanzeigen();
  Zahlungsdatumfreigeben();
  Guides->Guidesanzeigen();
  Gruppenteil->Ansprechpartnerlistefuellen();
  Status->Splittfuehrungenanzeigen();
  Raeume->Raumbuchungslistefuellen();
  Besucher->Einzelbesucherlistefuellen();
  Honorarlabel->setText(QStringLiteral("Hornorar: ") + Preistextbilden(Fuehrung.alsDouble(QStringLiteral("honorar"))));
  Preiszusammenfassung();
  FuehrungendatasourceDataChange();
}

void TFuehrungen::Geloeschtschliessen() { Eigenezeile::geloescht(QStringLiteral("fuehrungen"), fuehrungsnr()); }

bool TFuehrungen::Spaltendirektschreiben(const QStringList &spalten, const std::function<bool()> &schreiben) {
  const TDatensatz zeilevorher = Fuehrung, gelesenvorher = m_gelesen;
  const TTablehistory hisvorher = HIS;
  // The routine's writes and what the form reads of them are one transaction: a failure leaves
  // nothing of it, in the database or the form.
  const QStringList mitStempel = spalten + QStringList{QStringLiteral("letzteaenderung"), QStringLiteral("letzteaenderungvon")};
  bool ok = false, geschrieben = true;
  TDatensatz gelesen;  // the columns as stored before the routine wrote
  {
    // What the routine has to tell waits until its transaction ended and let go of the rows.
    Meldungen::TAufschub aufschub;
    TTransaktion transaktion(verbindung());
    ok = transaktion.ok() && Spaltenlesen(mitStempel, true);
    gelesen = Fuehrung;
    ok = ok && (geschrieben = schreiben()) && Spaltenlesen(mitStempel, false) && transaktion.bestaetigen();
  }
  if (!ok) {
    // The tour itself gone at another workstation: the form ends after the one message.
    TTabelle &fuehrungen = tabelle(db().Fuehrungen);
    if (!verbindung().letzterFehlerAusfall() && !fuehrungen.finden(fuehrungsnr()) && fuehrungen.letzterFehler().isEmpty()) {
      if (geschrieben)
        Meldungen::hinweis(TTabelle::meldungGeloescht(), this);
      Fuehrung = zeilevorher;
      m_gelesen = gelesenvorher;
      HIS = hisvorher;
      Geloeschtschliessen();
      return false;
    }
    // The routine tells of its own failure; anything after it failed the whole as well.
    if (geschrieben)
      Meldungen::hinweis(Meldungen::fehlerhafteAbfrage(), this);
    Fuehrung = zeilevorher;
    m_gelesen = gelesenvorher;
    HIS = hisvorher;
    for (const QString &s : mitStempel)
      Fuehrungsfelder->anzeigen(s);
    return false;
  }
  // What it posted is no entry of the form's and ends no reservation; the caller of the form
  // learns that the tour changed. A new summary of the guide requests or guides makes the tour
  // count as changed at the close, as one the close computes does.
  const auto anders = [&](const QString &s) { return !TDatensatz::feldGleich(gelesen.wert(s), Fuehrung.wert(s)); };
  if (std::any_of(spalten.cbegin(), spalten.cend(), anders))
    m_direktgespeichert = true;
  const QStringList &zusammenfassung = Fuehrungszusammenfassungsspalten();
  if (std::any_of(zusammenfassung.cbegin(), zusammenfassung.cend(), anders))
    m_zusammenfassunggeaendert = true;
  Statusanzeigen();
  return true;
}

bool TFuehrungen::Spaltenlesen(const QStringList &spalten, bool vonAnderen) {
  const std::optional<TDatensatz> f = tabelle(db().Fuehrungen).finden(fuehrungsnr());
  if (!f)
    return false;
  QStringList anderswo;
  for (const QString &s : spalten) {
    if (vonAnderen && !TDatensatz::feldGleich(Fuehrung.wert(s), m_gelesen.wert(s)))
      continue;
    if (vonAnderen && !TDatensatz::feldGleich(f->wert(s), m_gelesen.wert(s)))
      anderswo << s;
    Fuehrung.setzen(s, f->wert(s));
    m_gelesen.setzen(s, f->wert(s));
    Fuehrungsfelder->anzeigen(s);
  }
  // Another workstation's value is no change of this user's: the history starts from it. What
  // this user's routine posted stays a change since the form opened.
  HIS.uebernehmen(Fuehrung, anderswo);
  return true;
}

// --- Creation -------------------------------------------------------------------------------------

void TFuehrungen::erstellen(int fuehrung) {
  neu = false;
  if (!Fuehrunglesen(fuehrung))
    return;
  m_geladen = true;
  Eigenezeile::anmelden(this, QStringLiteral("fuehrungen"), fuehrung);
  Fuehrungsfelder->schreibgeschuetzt = !schreiben();
  Gruppenfelder->schreibgeschuetzt = !schreiben();
  Gruppelesen();
  Lookupsfuellen();

  // Offers; the tour's topic chooses its offer, else the user's default offer.
  Angebotelistefuellen();
  {
    const QSignalBlocker sperre(AngeboteCombobox);
    int angebot = -1;
    if (const std::optional<TDatensatz> t = thema())
      angebot = t->alsInt(QStringLiteral("angebot"), -1);
    else if (Konfig.BenutzerStandardAngebot >= 0)
      angebot = Konfig.BenutzerStandardAngebot;
    AngeboteCombobox->setCurrentIndex(AngeboteZaehlerList.indexOf(QString::number(angebot)));
  }

  Gridcomboboxselection.clear();
  abbruch = Datengeaendert = themageaendert = guidegeaendert = GruppenDatengeaendert = false;
  Pflichtfeldermarkieren(this, kFenstername);
  Gruppenteil->Namefeldleeren();
  Fuehrungsfelder->anzeigen();
  Guides->Guidesanzeigen();

  // Rights.
  const bool s = schreiben();
  for (QWidget *w : std::initializer_list<QWidget *>{GewaehltesAngebotbox, Gruppenseite, Guides->GebuchterGuidebox,
                                                       Guides->VerfuegbareGuidesbox, cutbutton, copybutton, pastebutton})
    w->setEnabled(s);
  // The box "Angebot" stays enabled for its room notice (the booking can be opened); its own
  // fields change the tour.
  AngeboteCombobox->setEnabled(s);
  Teilnehmernichtgesplittetbox->setEnabled(s);
  Guides->GebuchterGuidebox->setVisible(Konfig.FuherungDetailszumgebuchtenGuideanzeigen);
  const bool guide = Konfig.benutzerguidezaehler > 0;
  Annehmenbutton->setVisible(guide);
  Ablehnenbutton->setVisible(guide);
  // Again now that the tour is read: some buttons need its key.
  Werkzeuge->Knoepfefreigeben();

  startdate = Fuehrung.alsDatumZeit(QStringLiteral("von"));
  m_reserviertbeimoeffnen = Fuehrung.wert(QStringLiteral("reserviertbis"));
  Guides->Gebuchterguideanzeigen();
  Zahlungsdatumfreigeben();

  // Times; a tour without arrival arrives at its start.
  if (Fuehrung.istNull(QStringLiteral("ankunft")))
    Fuehrung.setzen(QStringLiteral("ankunft"), Fuehrung.wert(QStringLiteral("von")));
  Zeitenanzeigen();
  startbeginnzeit = beginnzeitbox->currentText();
  startendezeit = endezeitbox->currentText();
  Tabreihenfolgesetzen(Gruppenseite, QStringLiteral("FuehrungGruppen"));

  // Remarks from the web form carry "<br>".
  const QString bemerkungen = Fuehrung.alsText(QStringLiteral("bemerkungen"));
  if (bemerkungen.contains(QLatin1String("<br>"))) {
    Fuehrung.setzen(QStringLiteral("bemerkungen"), Zeilenumbruechebereinigen(bemerkungen));
    Fuehrungsfelder->anzeigen(QStringLiteral("bemerkungen"));
  }
  // What the form derived from the row by itself is posted plain: nobody changed the tour by
  // opening it.
  if (s && Eingabenoffen(Fuehrung, m_gelesen))
    Schreibfehlermelden(zeileschreiben(TZeile::Fuehrung, TBehaltene::Warten, TStempel::Nie, false, TAufzeichnung::Keine));

  Sichtbarkeitensetzen();
  ToolButton17->setChecked(!Fuehrung.istNull(QStringLiteral("sab")));

  Status->Splittfuehrungenanzeigen();
  Splittteilemerken();
  HIS.merken(Fuehrung);
  if (Fuehrung.alsSchluessel(QStringLiteral("gruppennr")) > 0 && !Gruppe.leer())
    His2.merken(Gruppe);
  Gruppenteil->Ansprechpartnerlistefuellen();
  startansprechpartnernr = Fuehrung.alsInt(QStringLiteral("ansprechpartnernr"));
  Raeume->Raumbuchungslistefuellen();
  Besucher->Einzelbesucherlistefuellen();
  Dokumentteil->Dokumentelistefuellen();

  if (!Fuehrung.istNull(QStringLiteral("preis")))
    preisberechnen(false, false);
  else
    preisberechnen(true, true);
  Honoraraktualisieren(false);
  Preiszusammenfassung();
  FuehrungendatasourceDataChange();

  m_uhr = new QTimer(this);
  connect(m_uhr, &QTimer::timeout, this, &TFuehrungen::Zeitgeber);
  m_uhr->start(1000);
  Zeitgeber();
}

void TFuehrungen::Angebotelistefuellen() {
  const QSignalBlocker sperre(AngeboteCombobox);
  AngeboteCombobox->clear();
  AngeboteZaehlerList.clear();
  for (const TDatensatz &a : tabelle(db().Angebote).auswaehlen({}, {QStringLiteral("name")})) {
    AngeboteCombobox->addItem(a.alsText(QStringLiteral("name")));
    AngeboteZaehlerList << QString::number(a.alsInt(QStringLiteral("zaehler")));
  }
  AngeboteCombobox->setCurrentIndex(-1);
}

void TFuehrungen::Lookupsfuellen() {
  TVerbindung &v = verbindung();
  Zahlungsartbox->fuellen(v, QStringLiteral("zahlungsarten"), QStringLiteral("zahlungsart"));
  Anreisebox->fuellen(v, QStringLiteral("anreisearten"), QStringLiteral("anreisearten"));
  Abteilungbox->fuellen(v, QStringLiteral("anreise"), QStringLiteral("anreise"));
  Kategoriebox->fuellen(v, QStringLiteral("kategorien"), QStringLiteral("kategorie"));
  Herkunftbox->fuellen(v, QStringLiteral("herkunft"), QStringLiteral("herkunft"), QStringLiteral("zaehler"));
  Altersstrukturbox->fuellen(v, QStringLiteral("fuehrungenaltersstruktur"), QStringLiteral("name"), QStringLiteral("zaehler"));
  Schultypbox->fuellen(v, QStringLiteral("gruppentypen"), QStringLiteral("gruppentyp"));
  Landbox->fuellen(v, QStringLiteral("laender"), QStringLiteral("land"));
  Bundeslandbox->fuellen(v, QStringLiteral("bundeslaender"), QStringLiteral("bundesland"));
  Honorarmittelbox->fuellen(v, QStringLiteral("honorarmittel"), QStringLiteral("honorarmittel"), QStringLiteral("zaehler"));
  Werkzeuge->Bezirkefiltern();

  // The language names, each once, in lower case, with their flags.
  const QSignalBlocker sperre(Sprachebox);
  Sprachebox->clear();
  QStringList sprachen;
  for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT DISTINCT LOWER(sprache) AS s FROM sprachen WHERE sprache IS NOT NULL ORDER BY s")))
    if (!sprachen.contains(z.alsText(QStringLiteral("s"))))
      sprachen << z.alsText(QStringLiteral("s"));
  for (const QString &s : sprachen) {
    const int flagge = Flaggenindexermitteln(s);
    if (flagge >= 0)
      Sprachebox->addItem(QIcon(Flaggenbild(flagge)), s);
    else
      Sprachebox->addItem(s);
  }
  Sprachebox->setIconSize(QSize(16, 16));
}

void TFuehrungen::Zeitenanzeigen() {
  Uhrzeitlistefuellen(beginnzeitbox, false, Fuehrung.alsDatumZeit(QStringLiteral("von")));
  Uhrzeitlistefuellen(endezeitbox, false, Fuehrung.alsDatumZeit(QStringLiteral("bis")));
  Uhrzeitlistefuellen(ankunftszeitbox, false, Fuehrung.alsDatumZeit(QStringLiteral("ankunft")));
  const QSignalBlocker s1(Dateedit1), s2(Dateedit2);
  Dateedit1->setDate(Fuehrung.alsDatumZeit(QStringLiteral("von")).date());
  const QDateTime bis = Fuehrung.alsDatumZeit(QStringLiteral("bis"));
  Dateedit2->setDate(bis.isValid() ? bis.date() : Fuehrung.alsDatumZeit(QStringLiteral("von")).date());
}

void TFuehrungen::Zahlungsdatumfreigeben() {
  const bool frei = Fuehrung.alsBool(QStringLiteral("bezahlt")) || Fuehrung.alsBool(QStringLiteral("nichterschienen"));
  Zahlungsdatumedit->setEnabled(frei);
  Zahlungsdatumlabel->setEnabled(frei);
}

void TFuehrungen::Sichtbarkeitensetzen() {
  const QString einrichtung = Einrichtunglesen();
  if (!Konfig.FuherungzweitesBemekerkungenfeldanzeigen) {
    Bemerkungen2memo->hide();
    Bemerkungen2label->hide();
    Bemerkungenlabel->setText(QStringLiteral("Bemerkungen und Gruppenprofil"));
  }
  if (einrichtung == QLatin1String("Kestrafon")) {
    for (QWidget *w : std::initializer_list<QWidget *>{Treffpunktlabel, Treffpunktbox, Subthemalabel, Subthemabox, Subthemaentfernenbutton,
                                                         Anreiselabel, Anreisebox, Abteilunglabel, Abteilungbox, Themendetailslabel})
      w->hide();
    Gruppenteil->Kestrafonsetzen();
  } else if (einrichtung == QLatin1String("Morwenstal")) {
    Nichterschienenbox->setText(QStringLiteral("Ausfall"));
  } else if (einrichtung == QLatin1String("Quellbrunn")) {
    if (Fuehrung.alsSchluessel(QStringLiteral("fuehrungenaltersstruktur")) <= 0 && !Fuehrung.alsText(QStringLiteral("kategorie")).isEmpty()) {
      const QList<TDatensatz> z = verbindung().zeilen(QStringLiteral("SELECT zaehler FROM fuehrungenaltersstruktur WHERE name = ? LIMIT 1"),
                                                      {Fuehrung.alsText(QStringLiteral("kategorie"))});
      if (!z.isEmpty()) {
        Fuehrung.setzen(QStringLiteral("fuehrungenaltersstruktur"), z.first().wert(QStringLiteral("zaehler")));
        Fuehrungsfelder->anzeigen(QStringLiteral("fuehrungenaltersstruktur"));
      }
    }
  } else if (einrichtung == QLatin1String("Tannhorst")) {
    Abteilunglabel->setText(QStringLiteral("Alter:"));
    Kategorielabel->setText(QStringLiteral("Klassenstufe:"));
    Ansprechpartnerlabel->setText(QStringLiteral("Begleitende Person:"));
    Reserviertlabel->setText(QStringLiteral("reservieren bis:"));
  }

  auto zeigen = [](bool an, std::initializer_list<QWidget *> felder) {
    for (QWidget *w : felder)
      w->setVisible(an);
  };
  zeigen(Konfig.FuehrungTreffpunktanzeigen, {Treffpunktlabel, Treffpunktbox, ankunftszeitbox});
  zeigen(Konfig.FuehrungErmaessigtanzeigen, {Ermaessigtbox});
  zeigen(Konfig.FuehrungAnreiseanzeigen, {Anreiselabel, Anreisebox});
  zeigen(Konfig.FuehrungReserviertbisanzeigen, {Reserviertlabel, Reserviertedit});
  zeigen(Konfig.FuehrungAbteilunganzeigen, {Abteilunglabel, Abteilungbox});
  zeigen(Konfig.FuehrungKategorieanzeigen, {Kategorielabel, Kategoriebox, Kategorieleerenbutton});
  zeigen(Konfig.FuehrungHerkunftanzeigen, {Herkunftlabel, Herkunftbox});
  zeigen(Konfig.FuehrungGruppenbeschreibunganzeigen, {Gruppenbeschreibunglabel, Gruppenbeschreibungedit});
  zeigen(Konfig.FuehrungTypanzeigen, {Schultyplabel, Schultypbox, Schultypleerenbutton});
  zeigen(Konfig.FuehrungPreisanzeigen, {Preislabel, Preisedit, Gesamtpreislabel});
  if (!Konfig.FuehrungBezirkanzeigen)
    zeigen(false, {Bezirklabel, Bezirkbox, Bezirkleerenbutton});
  zeigen(Konfig.FuehrungHonorarmittelanzeigen, {Honorarmittellabel, Honorarmittelbox, Honorarmittelleerenbutton});
  zeigen(Konfig.FuehrungHonoraranzeigen, {Honorarlabel});
  zeigen(Konfig.FuehrungAnsprechpartneranzeigen, {Ansprechpartnerlabel, Ansprechpartneredit});
  zeigen(Konfig.FuehrungZahlungsdatumanzeigen, {Zahlungsdatumlabel, Zahlungsdatumedit});
  Dateedit2->setVisible(!Konfig.FuehrungbisnuralsUhrzeitanzeigen);

  Altersstrukturlabel->setText(Konfig.FuehrungAltersstrukturFeldname + QLatin1Char(':'));
}

// --- Topic part -----------------------------------------------------------------------------------

void TFuehrungen::Themenauswahlaktualisieren() {
  const int angebotindex = AngeboteCombobox->currentIndex();
  const int angebot = angebotindex >= 0 ? AngeboteZaehlerList.value(angebotindex).toInt() : -1;

  {
    const QSignalBlocker sperre(ThemenComboBox);
    ThemenComboBox->clear();
    Themenzaehlerlist.clear();
    for (const TDatensatz &t : tabelle(db().Themen).auswaehlen({}, {QStringLiteral("fuehrungsplanungstitel"), QStringLiteral("zaehler")})) {
      if (angebotindex >= 0 && t.alsInt(QStringLiteral("angebot"), -1) != angebot)
        continue;
      const QString titel = t.alsText(QStringLiteral("fuehrungsplanungstitel"));
      ThemenComboBox->addItem(titel.isEmpty() ? t.alsText(QStringLiteral("thema")) : titel);
      Themenzaehlerlist << QString::number(t.alsInt(QStringLiteral("zaehler")));
    }
    ThemenComboBox->setCurrentIndex(-1);
  }

  const std::optional<TDatensatz> t = thema();
  if (t) {
    const QVariant farbe = t->wert(QStringLiteral("farbe"));
    Themenfarbe->setVisible(!farbe.isNull());
    if (!farbe.isNull())
      farbeSetzen(Themenfarbe, Farben::ausWindows(farbe.toInt()));
    {
      const QSignalBlocker sperre(ThemenComboBox);
      ThemenComboBox->setCurrentIndex(Themenzaehlerlist.indexOf(QString::number(t->alsInt(QStringLiteral("zaehler")))));
    }
    if (angebotindex < 0) {
      const QSignalBlocker sperre(AngeboteCombobox);
      AngeboteCombobox->setCurrentIndex(AngeboteZaehlerList.indexOf(QString::number(t->alsInt(QStringLiteral("angebot"), -1))));
    }
    // The visible sub-topics of the topic.
    QList<QPair<QString, QVariant>> unterthemen;
    for (const TDatensatz &u : verbindung().zeilen(QStringLiteral("SELECT zaehler, titel FROM unterthemen WHERE thema = ? "
                                                                  "AND (ausgeblendet = 0 OR ausgeblendet IS NULL) ORDER BY titel"),
                                                   {t->alsInt(QStringLiteral("zaehler"))}))
      unterthemen.append({u.alsText(QStringLiteral("titel")), u.wert(QStringLiteral("zaehler"))});
    Subthemabox->fuellen(unterthemen);
    Subthemabox->setWert(Fuehrung.wert(QStringLiteral("subthema")));
    const bool sub = !unterthemen.isEmpty() && Einrichtunglesen() != QLatin1String("Kestrafon");
    for (QWidget *w : std::initializer_list<QWidget *>{Subthemalabel, Subthemabox, Subthemaentfernenbutton})
      w->setVisible(sub);
  } else {
    for (QWidget *w : std::initializer_list<QWidget *>{Themenfarbe, Subthemalabel, Subthemabox, Subthemaentfernenbutton})
      w->hide();
  }

  // The offer decides on the simplified mask.
  einfachemaske = false;
  const int gewaehlt = AngeboteCombobox->currentIndex();
  if (gewaehlt >= 0)
    if (const std::optional<TDatensatz> a = tabelle(db().Angebote).finden(AngeboteZaehlerList.value(gewaehlt).toInt()))
      einfachemaske = a->alsBool(QStringLiteral("vereinfachtemaske"));

  if (einfachemaske)
    for (QWidget *w : std::initializer_list<QWidget *>{Treffpunktlabel, Treffpunktbox, ankunftszeitbox, Schultyplabel, Schultypbox,
                                                         Zahlungsartlabel, Zahlungsartbox, Preislabel, Preisedit, Gesamtpreislabel})
      w->hide();
  for (QWidget *w : std::initializer_list<QWidget *>{Buchungsnrlabel, Buchungsnredit, Guides->VerfuegbareGuidesbox, Bestaetigtbox, Bezahltbox,
                                                       Nichterschienenbox, Stornobox, Absagebox})
    w->setVisible(!einfachemaske);
  // Set once: a box shown for a moment lays the window out with it and leaves the window grown.
  Guides->GebuchterGuidebox->setVisible(!einfachemaske && Konfig.FuherungDetailszumgebuchtenGuideanzeigen);
  // Controls with a visibility setting of their own keep to it.
  Ermaessigtbox->setVisible(!einfachemaske && Konfig.FuehrungErmaessigtanzeigen);
  Schultypleerenbutton->setVisible(!einfachemaske && Konfig.FuehrungTypanzeigen);
  Gruppenbeschreibunglabel->setVisible(!einfachemaske && Konfig.FuehrungGruppenbeschreibunganzeigen);
  Gruppenbeschreibungedit->setVisible(!einfachemaske && Konfig.FuehrungGruppenbeschreibunganzeigen);

  if (einfachemaske) {
    Bemerkungenlabel->setText(QStringLiteral("Veranstaltungstitel:"));
    Bemerkungenlabel->setToolTip(QString());
    Bemerkungenmemo->setToolTip(QStringLiteral("Veranstaltungstitel, wird in eine Raumbelegung mit übernommen."));
    Guides->Guidedetailscheckbox->hide();
  } else {
    Bemerkungenlabel->setText(QStringLiteral("Bemerkungen, Gruppenprofil"));
    const QString hinweis = QStringLiteral("Gruppenprofil (Webschnittstelle) bzw. Bemerkungen");
    Bemerkungenlabel->setToolTip(hinweis);
    Bemerkungenmemo->setToolTip(hinweis);
    Guides->Guidedetailscheckbox->setVisible(true);
    const QSignalBlocker sperre(Guides->Guidedetailscheckbox);
    Guides->Guidedetailscheckbox->setChecked(Konfig.FuherungDetailszumgebuchtenGuideanzeigen);
  }

  Raeume->Raumhinweisanzeigen();

  const bool mitThema = Fuehrung.alsSchluessel(QStringLiteral("themennr")) > 0;
  Themenbemerkungenbutton->setEnabled(mitThema);
  AdvOfficePager1->setTabVisible(AdvOfficePager1->indexOf(Themendetailsseite), mitThema);
  Themendetailsanzeigen();
}

void TFuehrungen::Themendetailsanzeigen() {
  const std::optional<TDatensatz> t = thema();
  Themendetailsthema->setText(t ? t->alsText(QStringLiteral("thema")) : QString());
  Themendetailsenglisch->setText(t ? t->alsText(QStringLiteral("themaenglisch")) : QString());
  Themendetailsmemo->setPlainText(t ? t->alsText(QStringLiteral("erlaeuterungen")) : QString());
}

void TFuehrungen::AngeboteComboboxChange() {
  Themenauswahlaktualisieren();
  Guides->Guidesanzeigen();
}

// --- Display --------------------------------------------------------------------------------------

void TFuehrungen::FuehrungendatasourceDataChange() {
  Statusanzeigen();
  // The record's place in the tour table by key, and the number of tours.
  const QList<TDatensatz> z = verbindung().zeilen(
      QStringLiteral("SELECT (SELECT COUNT(*) FROM fuehrungen WHERE zaehler <= ?) AS nr, (SELECT COUNT(*) FROM fuehrungen) AS anzahl"),
      {fuehrungsnr()});
  if (!z.isEmpty())
    Statuspanel[1]->setText(QStringLiteral("%1/%2").arg(z.first().alsInt(QStringLiteral("nr"))).arg(z.first().alsInt(QStringLiteral("anzahl"))));
  Statuspanel[2]->setText(Zahlmitnullenauffuellen(fuehrungsnr(), 6));
  Gruppendatenanzeigen(Fuehrung.alsSchluessel(QStringLiteral("gruppennr")) > 0);
  Guides->Guidedetailszeigen(Fuehrung.alsSchluessel(QStringLiteral("guidenr")) > 0);
}

void TFuehrungen::Statusanzeigen() {
  const QString text = TListenfenster::stempeltext(
      Benutzernameermitteln(Fuehrung.alsInt(QStringLiteral("angelegtvonnutzernr"))), Fuehrung.alsDatumZeit(QStringLiteral("angelegtam")),
      Fuehrung.alsDatumZeit(QStringLiteral("letzteaenderung")), Fuehrung.alsText(QStringLiteral("letzteaenderungvon")),
      QStringLiteral("hh:mm"));
  Statuspanel[3]->setText(text);
  Statuspanel[3]->setToolTip(text);
}

void TFuehrungen::Gruppendatenanzeigen(bool zeigen) { Gruppenteil->Gruppendatenanzeigen(zeigen); }

void TFuehrungen::Zeitgeber() {
  Statuspanel[0]->setText(Uhr::statustext());
}

void TFuehrungen::aktivieren() {
  if (!m_geladen || beendet())
    return;
  Gruppespeichern();
  Gruppelesen();
  Gruppendatenanzeigen(Fuehrung.alsSchluessel(QStringLiteral("gruppennr")) > 0 && !Gruppe.leer());
  Guides->Gebuchterguideanzeigen();
  if (schreiben())
    Teilnehmeredit->setFocus();
}

void TFuehrungen::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  aktivieren();
}

void TFuehrungen::done(int ergebnis) {
  if (beendet() || !m_geladen) {
    abbruch = true;
    QDialog::done(ergebnis);
    return;
  }
  if (!Schliessenpruefen())
    return;
  if (m_uhr)
    m_uhr->stop();
  QDialog::done(ergebnis);
}

// --- Handlers -------------------------------------------------------------------------------------

void TFuehrungen::verbinden() {
  connect(Fuehrungsfelder, &TFeldbinder::geaendert, this, &TFuehrungen::Feldgeaendert);
  connect(AngeboteCombobox, &QComboBox::activated, this, &TFuehrungen::AngeboteComboboxChange);
  connect(ThemenComboBox, &QComboBox::activated, this, &TFuehrungen::ThemenComboBoxClick);
  connect(beginnzeitbox, &QComboBox::activated, this, &TFuehrungen::beginnzeitboxChange);
  connect(beginnzeitbox->lineEdit(), &QLineEdit::editingFinished, this, &TFuehrungen::beginnzeitboxChange);
  connect(endezeitbox, &QComboBox::activated, this, &TFuehrungen::endezeitboxChange);
  connect(endezeitbox->lineEdit(), &QLineEdit::editingFinished, this, &TFuehrungen::endezeitboxChange);
  connect(Dateedit1, &QDateEdit::dateChanged, this, &TFuehrungen::DatumChange);
  // An arrival the user typed or chose stays where it is when the start moves.
  connect(ankunftszeitbox, &QComboBox::activated, this, [this] { m_ankunftgetippt = true; });
  connect(ankunftszeitbox->lineEdit(), &QLineEdit::textEdited, this, [this] { m_ankunftgetippt = true; });
  connect(Dateedit2, &QDateEdit::dateChanged, this, [this](const QDate &tag) {
    // The end's day; the close puts the end back on the start's day. A time the clocks skip on
    // that day keeps the end where it was.
    const QDateTime bis = Fuehrung.alsDatumZeit(QStringLiteral("bis"));
    if (const std::optional<QDateTime> neu = Zeitpunktbilden(tag, bis.isValid() ? bis.time() : QTime(0, 0)))
      Fuehrung.setzen(QStringLiteral("bis"), *neu);
  });
  connect(Teilnehmerdetailsbutton, &QToolButton::clicked, this, &TFuehrungen::Teilnehmerdetailsanzeigen);
  connect(Schliessenbutton, &QToolButton::clicked, this, &QDialog::close);

  Fuehrungsfelder->binden(Teilnehmernichtgesplittetbox, QStringLiteral("teilnehmernichtgesplittet"), TFeldart::JaNein);
  Fuehrungsfelder->binden(Subthemabox, QStringLiteral("subthema"), TFeldart::Lookup, QStringLiteral("titel"));
  Fuehrungsfelder->binden(Teilnehmeredit, QStringLiteral("teilnehmerzahl"), TFeldart::Ganzzahl);
  // After the binding: leaving the field takes the typed count into the row first, and the total
  // price is computed from it.
  connect(Teilnehmeredit, &QLineEdit::editingFinished, this, [this] { TeilnehmerChange(true); });
  Fuehrungsfelder->binden(Zahlungsartbox, QStringLiteral("zahlungsart"), TFeldart::Lookup, QStringLiteral("zahlungsart"));
  Fuehrungsfelder->binden(Zahlungsdatumedit, QStringLiteral("zahlungsdatum"), TFeldart::Datum);
  Fuehrungsfelder->binden(Preisedit, QStringLiteral("preis"), TFeldart::Betrag);
  Fuehrungsfelder->binden(Buchungsnredit, QStringLiteral("buchungsnr"), TFeldart::Text);
  Fuehrungsfelder->binden(Treffpunktbox, QStringLiteral("treffpunkt"), TFeldart::Combo);
  Fuehrungsfelder->binden(Anreisebox, QStringLiteral("anreiseart"), TFeldart::Lookup, QStringLiteral("anreisearten"));
  Fuehrungsfelder->binden(Abteilungbox, QStringLiteral("anreise"), TFeldart::Lookup, QStringLiteral("anreise"));
  Fuehrungsfelder->binden(Sprachebox, QStringLiteral("sprache"), TFeldart::Combo);
  Fuehrungsfelder->binden(Kategoriebox, QStringLiteral("kategorie"), TFeldart::Lookup, QStringLiteral("kategorie"));
  Fuehrungsfelder->binden(Reserviertedit, QStringLiteral("reserviertbis"), TFeldart::Datum);
  Fuehrungsfelder->binden(Herkunftbox, QStringLiteral("herkunft"), TFeldart::Lookup, QStringLiteral("herkunft"));
  Fuehrungsfelder->binden(Altersstrukturbox, QStringLiteral("fuehrungenaltersstruktur"), TFeldart::Lookup, QStringLiteral("name"));
  Fuehrungsfelder->binden(Schultypbox, QStringLiteral("gruppentyp"), TFeldart::Lookup, QStringLiteral("gruppentyp"));
  Fuehrungsfelder->binden(Ansprechpartneredit, QStringLiteral("ansprechpartner"), TFeldart::Text);
  Fuehrungsfelder->binden(Gruppenbeschreibungedit, QStringLiteral("gruppenbeschreibung"), TFeldart::Text);
  Fuehrungsfelder->binden(Landbox, QStringLiteral("gruppenland"), TFeldart::Lookup, QStringLiteral("land"));
  Fuehrungsfelder->binden(Bundeslandbox, QStringLiteral("gruppenbundesland"), TFeldart::Lookup, QStringLiteral("bundesland"));
  Fuehrungsfelder->binden(Bezirkbox, QStringLiteral("GruppenBezirk"), TFeldart::Lookup, QStringLiteral("bezirk"));
  Fuehrungsfelder->binden(Honorarmittelbox, QStringLiteral("honorarmittelzaehler"), TFeldart::Lookup, QStringLiteral("honorarmittel"));
  Fuehrungsfelder->binden(Bestaetigtbox, QStringLiteral("bestaetigt"), TFeldart::JaNein);
  Fuehrungsfelder->binden(Ermaessigtbox, QStringLiteral("ermaessigt"), TFeldart::JaNein);
  Fuehrungsfelder->binden(Bezahltbox, QStringLiteral("bezahlt"), TFeldart::JaNein);
  Fuehrungsfelder->binden(Nichterschienenbox, QStringLiteral("nichterschienen"), TFeldart::JaNein);
  Fuehrungsfelder->binden(Stornobox, QStringLiteral("storno"), TFeldart::JaNein);
  Fuehrungsfelder->binden(Absagebox, QStringLiteral("absage"), TFeldart::JaNein);
  Fuehrungsfelder->binden(Bemerkungenmemo, QStringLiteral("bemerkungen"), TFeldart::Memo);
  Fuehrungsfelder->binden(Bemerkungen2memo, QStringLiteral("bemerkungen2"), TFeldart::Memo);
}

void TFuehrungen::Feldgeaendert(const QString &spalte) {
  const QString s = spalte.toLower();
  if (s == QLatin1String("teilnehmerzahl"))
    TeilnehmerChange(false);
  else if (s == QLatin1String("ermaessigt"))
    ErmaessigtClick();
  else if (s == QLatin1String("zahlungsart"))
    ZahlungsartChange();
  else if (s == QLatin1String("preis")) {
    Preiszusammenfassung();
    Datengeaendert = true;
  }
  else if (s == QLatin1String("fuehrungenaltersstruktur"))
    Besucher->AltersstrukturChange();
  else if (Status->Statusgeaendert(s))
    return;
  else
    Werkzeuge->Feldgeaendert(s);
}

// --- Opening from other windows -------------------------------------------------------------------

TFuehrungsformularergebnis Fuehrungsformularzeigen(QWidget *eltern, int fuehrung, bool neu) {
  TFuehrungsformularergebnis ergebnis;
  TDatenbank *d = Datenbank();
  if (!d || fuehrung <= 0)
    return ergebnis;
  d->FuehrungenSplitfueralleuebernehmen = false;
  bool entfernen = false;
  QString buchungsnr;
  {
    TFuehrungen form(fuehrung, eltern);
    if (!form.geladen())
      return ergebnis;
    ergebnis.geoeffnet = true;
    if (neu) {
      form.neu = true;
      form.preisberechnen(true, true);
    }
    buchungsnr = form.Fuehrung.alsText(QStringLiteral("buchungsnr"));
    Fensterausfuehren(form, true);
    ergebnis.abbruch = form.abbruch;
    ergebnis.Datengeaendert = form.Datengeaendert;
    entfernen = neu && form.leeresangebotloeschen;
  }
  if (entfernen) {
    // The one delete of a tour with the rows that exist only for it.
    const TSchreibergebnis e = Fuehrungzuruecknehmen(d->Connection, fuehrung);
    if (e == TSchreibergebnis::Ok || e == TSchreibergebnis::Geloescht)
      Buchungsnummerzuruecknehmen(d->Connection, buchungsnr);
    else if (e == TSchreibergebnis::Fehler && d->Connection.letzterFehlerAusfall())
      // The window is gone: there is nothing to try again in it, but the empty row stays.
      Meldungen::hinweis(QStringLiteral("Das leere Angebot konnte nicht gelöscht werden, weil die Verbindung zum Datenbankserver "
                                        "unterbrochen ist. Bitte löschen Sie es, sobald der Server wieder erreichbar ist."),
                         eltern);
    else
      Meldungen::hinweis(Fuehrungloeschenmeldung(e), eltern);
  }
  return ergebnis;
}
