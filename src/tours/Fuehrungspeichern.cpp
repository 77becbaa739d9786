// Closing the tour booking form: the checks and questions, the stamps, the times of the three
// time boxes, the request summary, the derived columns, the propagation to the other parts of
// a split tour and the change history. The writes of one close go into one transaction.
#include "Fuehrung.h"
#include "Fuehrunggruppe.h"
#include "Fuehrungkopieren.h"
#include "Fuehrungstatus.h"
#include "core/Preise.h"
#include "addresses/Adressroutinen.h"
#include "core/Datenbanken.h"
#include "core/Eintragschreiben.h"
#include "core/DatumundZeittools.h"
#include "core/Feldtitel.h"
#include "core/Konfiguration.h"
#include "core/Tabreihenfolge.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QComboBox>
#include <algorithm>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSqlQuery>

namespace {

const QString kFenstername = QStringLiteral("Führung bearbeiten");

// The columns the other parts of a split tour take over.
const QStringList kGemeinsameSplittspalten{
    QStringLiteral("zahlungsart"),   QStringLiteral("anreiseart"),    QStringLiteral("anreise"),
    QStringLiteral("kategorie"),     QStringLiteral("storno"),        QStringLiteral("absage"),
    QStringLiteral("bezahlt"),       QStringLiteral("ermaessigt"),    QStringLiteral("nichterschienen"),
    QStringLiteral("bestaetigt"),    QStringLiteral("reserviertbis"), QStringLiteral("bemerkungen"),
    QStringLiteral("bemerkungen2"),  QStringLiteral("fuehrungenaltersstruktur"), QStringLiteral("gruppentyp"),
    QStringLiteral("gruppenbeschreibung"), QStringLiteral("gruppenland"), QStringLiteral("gruppenbundesland"),
    QStringLiteral("ansprechpartner"), QStringLiteral("ansprechpartnernr")};

// The end of a part that starts at von and lasts its topic's length.
QDateTime Teilende(const QDateTime &von, int themennr) { return Stundenaddieren(von, Themenlaengeermitteln(themennr)); }

} // namespace

bool TFuehrungen::Schliessenpruefen() {
  if (m_imSchliessen)
    return false;
  // Without the write right the window closes with no check and no write.
  if (!schreiben())
    return true;
  const QScopedValueRollback<bool> sperre(m_imSchliessen, true);

  // Numbers typed but not yet taken; one that is no number keeps the window open.
  if (!Fuehrungsfelder->uebernehmen() || !Gruppenfelder->uebernehmen()) {
    abbruch = true;
    return false;
  }
  Gruppenteil->Namefeldverlassen();
  if (beendet())
    return true;
  abbruch = false;
  const QString zusatz = neu ? QStringLiteral("\rDas Angebot wird gelöscht!") : QString();

  // Each question ends the input on "&Ja" and keeps the window open on "&Nein". After a
  // "&Nein" the next question still comes, so a new empty tour can still be given up there;
  // the required fields are asked about whenever the guide question was not.
  enum { Weiter, Schliessen, Offen } ausgang = Weiter;
  auto frage = [&](const QString &text) {
    if (ausgang == Schliessen)
      return;
    if (Meldungen::frage(text + zusatz, this)) {
      if (neu)
        leeresangebotloeschen = true;
      abbruch = true;
      Datengeaendert = false;
      ausgang = Schliessen;
    } else {
      abbruch = true;
      ausgang = Offen;
    }
  };
  if (!einfachemaske && Fuehrung.istNull(QStringLiteral("teilnehmerzahl")) && Fuehrung.istNull(QStringLiteral("gruppennr")))
    frage(QStringLiteral("Es wurden keine Daten für dieses Angebot angegeben.\rEingabe abbrechen?"));
  if (einfachemaske && Fuehrung.istNull(QStringLiteral("raumbelegungszaehler")))
    frage(QStringLiteral("Es wurde keine Raum für dieses Angebot angegeben.\rEingabe abbrechen?"));
  const bool ohneGuide = !einfachemaske && Fuehrung.istNull(QStringLiteral("guidenr"));
  if (ohneGuide)
    frage(QStringLiteral("Es wurden keine Guidedaten angegeben.\rEingabe abbrechen?"));
  if (!einfachemaske && !ohneGuide && ausgang != Schliessen) {
    switch (Pflichtfelderabfragen(this, kFenstername, zusatz, this)) {
    case TPflichtfeldpruefung::Vollstaendig: break;
    case TPflichtfeldpruefung::Eingabeabbrechen:
      if (neu)
        leeresangebotloeschen = true;
      abbruch = true;
      Datengeaendert = false;
      ausgang = Schliessen;
      break;
    case TPflichtfeldpruefung::Weiterbearbeiten:
      abbruch = true;
      ausgang = Offen;
      break;
    }
  }
  if (ausgang == Schliessen)
    return true;
  if (ausgang == Offen)
    return false;
  return Speichern();
}

bool TFuehrungen::Anfragezusammenfassung() {
  const TDatensatz vorher = Fuehrung;
  if (!Fuehrungsanfragenzusammenfassen(verbindung(), tabelle(db().Fuehrungen), Fuehrung))
    return false;
  // A new summary makes the tour count as changed; it is nobody's entry, and stored plain.
  for (const QString &s : Fuehrungszusammenfassungsspalten())
    if (!TDatensatz::feldGleich(vorher.wert(s), Fuehrung.wert(s)))
      Datengeaendert = true;
  return true;
}

TFuehrungen::TFormstand TFuehrungen::Formstand() const {
  return {Fuehrung, m_gelesen, Gruppe, m_gruppegelesen, Datengeaendert, m_behalten, m_gruppebehalten, HIS, His2, m_splittteile};
}

void TFuehrungen::Formstandzuruecksetzen(const TFormstand &stand, bool eingaben) {
  if (eingaben) {
    Fuehrung = stand.fuehrung;
    m_gelesen = stand.gelesen;
    Gruppe = stand.gruppe;
    m_gruppegelesen = stand.gruppegelesen;
    Datengeaendert = stand.datengeaendert;
    m_behalten = stand.behalten;
    m_gruppebehalten = stand.gruppebehalten;
  }
  HIS = stand.his;
  His2 = stand.his2;
  m_splittteile = stand.splittteile;
}

bool TFuehrungen::Zeitenuebernehmen() {
  // A box that holds no time is refused with its message and shows the form's time again.
  const auto zurueck = [](QComboBox *box) {
    box->setProperty("velmorZuletzt", box->currentText());
    return false;
  };
  // The times of the boxes, each on its own day; an empty box keeps the column, and a box still
  // showing the stored time stands for it, as stored (also one the clocks skip).
  auto zeit = [&](QComboBox *box, const QString &spalte) {
    const QDateTime alt = Fuehrung.alsDatumZeit(spalte);
    if (!alt.isValid() || box->currentText().trimmed().isEmpty())
      return true;
    const std::optional<QDateTime> neu = Uhrzeituebernehmen(box, alt.date());
    if (!neu)
      return zurueck(box);
    if (*neu != alt)
      Fuehrung.setzen(spalte, *neu);
    return true;
  };
  if (!zeit(ankunftszeitbox, QStringLiteral("ankunft")) || !zeit(beginnzeitbox, QStringLiteral("von")))
    return false;
  // The end box shows the form's end, past midnight too; a time typed there that the box's own
  // handler has not taken yet is taken as it takes one.
  const QDateTime bis = Fuehrung.alsDatumZeit(QStringLiteral("bis"));
  if (bis.isValid() && !endezeitbox->currentText().trimmed().isEmpty()) {
    const std::optional<QTime> getippt = Uhrzeittextlesen(endezeitbox->currentText());
    if (!getippt) {
      Uhrzeituebernehmen(endezeitbox, bis.date());  // tells the user
      return zurueck(endezeitbox);
    }
    if (*getippt != QTime(bis.time().hour(), bis.time().minute()) && !Endeeintragen(*getippt))
      return false;
  }
  Zeitsatzausrichten();
  return true;
}

void TFuehrungen::Zeitsatzausrichten() {
  // The end lies on the start's day, unless it lies on the next day already and would then end
  // before the start: that tour passes midnight. The arrival keeps its own day (a meeting the
  // evening before a tour after midnight); a move of the date takes it along.
  const QDateTime von = Fuehrung.alsDatumZeit(QStringLiteral("von"));
  if (!von.isValid())
    return;
  const QDateTime bis = Fuehrung.alsDatumZeit(QStringLiteral("bis"));
  if (const QDateTime ende = Fuehrungsendeausrichten(von, bis); ende != bis)
    Fuehrung.setzen(QStringLiteral("bis"), ende);
}

bool TFuehrungen::Reservierungendet() const {
  // A changed tour is no longer only reserved; a reservation typed in this opening is the
  // user's entry and stays.
  return m_imSchliessen && Datengeaendert && !Fuehrung.istNull(QStringLiteral("reserviertbis")) &&
         TDatensatz::feldGleich(Fuehrung.wert(QStringLiteral("reserviertbis")), m_reserviertbeimoeffnen);
}

QString TFuehrungen::Zeitenfehler() const {
  // An arrival after the start is asked to be corrected only where the form shows the arrival
  // box, and only when this opening changed start or arrival: a tour closes as it was stored.
  const bool ankunftpruefen = !ankunftszeitbox->isHidden() &&
                              (!TDatensatz::feldGleich(Fuehrung.wert(QStringLiteral("ankunft")), m_gelesen.wert(QStringLiteral("ankunft"))) ||
                               !TDatensatz::feldGleich(Fuehrung.wert(QStringLiteral("von")), m_gelesen.wert(QStringLiteral("von"))));
  return Fuehrungszeitenfehler(ankunftpruefen ? Fuehrung.alsDatumZeit(QStringLiteral("ankunft")) : QDateTime(),
                               Fuehrung.alsDatumZeit(QStringLiteral("von")), Fuehrung.alsDatumZeit(QStringLiteral("bis")));
}

TFuehrungen::TSchreiben TFuehrungen::Speichernschreiben(TStempel stempel, bool datumoderzeit, QStringList &nichtuebernommen) {
  TVerbindung &v = verbindung();
  TSchreiben fehler = TSchreiben::Ok;
  TTransaktion transaktion(v);
  bool ok = transaktion.ok();
  auto schritt = [&](TSchreiben e) {
    if (e != TSchreiben::Ok) {
      fehler = e;
      ok = false;
    }
  };
  m_gruppegeloescht.reset();
  if (ok && !Gruppe.leer()) {
    // A group deleted meanwhile (merged into another address at another workstation) leaves
    // nothing of it to store: the tour is saved all the same, and the user learns what was not.
    QSqlQuery q = v.neueAbfrage();
    ok = v.ausfuehren(q, QStringLiteral("SELECT zaehler FROM gruppen WHERE zaehler = ? FOR UPDATE"), {Gruppe.wert(QStringLiteral("zaehler"))});
    if (ok && q.next()) {
      schritt(zeileschreiben(TZeile::Gruppe, TBehaltene::Mitschreiben));
    } else if (ok) {
      m_gruppegeloescht = Gruppeneingabetitel();
    }
  }
  // 7. The tour with its derived columns, computed from the row as it is stored. The close
  // records every column changed since the form opened (what a routine of the form posted
  // plain, the summaries and derived columns too); the stamp is the close's decision.
  const QVariant guides = Fuehrung.wert(QStringLiteral("gebuchteguidesspalte"));
  if (ok)
    schritt(zeileschreiben(TZeile::Fuehrung, TBehaltene::Mitschreiben, stempel, true, TAufzeichnung::Alles));
  if (ok && !TDatensatz::feldGleich(guides, Fuehrung.wert(QStringLiteral("gebuchteguidesspalte"))))
    Datengeaendert = true;
  // 8. The other parts of a split tour.
  if (ok)
    ok = DateninsplittFuehrungeneintragen(datumoderzeit, &nichtuebernommen);
  // 9. and 10. A changed tour is no longer only reserved.
  if (themageaendert || guidegeaendert)
    Datengeaendert = true;
  if (ok && Reservierungendet()) {
    Fuehrung.setzenNull(QStringLiteral("reserviertbis"));
    schritt(zeileschreiben(TZeile::Fuehrung, TBehaltene::Mitschreiben, TStempel::Nie, false, TAufzeichnung::Alles));
  }
  if (ok && transaktion.bestaetigen())
    return TSchreiben::Ok;
  if (fehler == TSchreiben::Ok) {
    // A step without a store of its own failed, or the commit: nothing of the close stays.
    m_schreibfehler = Meldungen::fehlerhafteAbfrage();
    m_schreibfehlerZulang = false;
    m_schreibfehlerVerweis = false;
    m_schreibfehlerBehalten = v.letzterFehlerAusfall() || v.letzterFehlerSperre();
    if (v.letzterFehlerSperre())
      m_schreibfehler = TTabelle::meldungGesperrt();
    // A split part refused by the link check: the user reads which row is gone and keeps the
    // entries.
    if (const TTabelle &t = tabelle(db().Fuehrungen); t.verweisFehlt()) {
      m_schreibfehler = t.meldung();
      m_schreibfehlerVerweis = m_schreibfehlerBehalten = true;
    }
    return TSchreiben::Fehler;
  }
  return fehler;
}

void TFuehrungen::Gespeichertmelden(bool gruppeneingaben, const QStringList &nichtuebernommen) {
  if (m_gruppegeloescht) {
    Meldungen::hinweis(Gruppegeloeschttext(true, *m_gruppegeloescht), this);
    Splittnichtuebernommenmelden(nichtuebernommen);
    return;
  }
  // The group's display columns are a display aid: recomputed after the save, whatever they give.
  if (!Gruppe.leer())
    ::Gruppenspaltenaktualisieren(Gruppe.alsInt(QStringLiteral("zaehler")));
  // Another workstation gave the tour another address meanwhile: what was typed here went to
  // the address it was typed for, and the user learns where the tour is now.
  if (gruppeneingaben) {
    const int jetzt = verbindung().einzelwert(QStringLiteral("SELECT gruppennr FROM fuehrungen WHERE zaehler = ?"), {fuehrungsnr()}).toInt();
    if (const int hier = Gruppe.alsInt(QStringLiteral("zaehler")); jetzt != hier)
      Meldungen::hinweis(Gruppenwechseltext(hier, jetzt), this);
  }
  Splittnichtuebernommenmelden(nichtuebernommen);
}

bool TFuehrungen::Speichern() {
  // What the save computes first; the writes follow in one transaction, and a failed one leaves
  // the form as it was.
  const TFormstand vorher = Formstand();

  // 3. The close stamps the tour when the handlers marked it as changed (before the summaries
  // and the choices of step 9 can) or the start moved. An entry that marks nothing (a count, a
  // district) is recorded by the history all the same; what a routine of the form posted, or a
  // new summary alone, stamps nothing.
  const bool datumoderzeit = Fuehrung.alsDatumZeit(QStringLiteral("von")) != startdate;
  const bool stempeln = Datengeaendert || datumoderzeit;
  const bool gruppeneingaben = !Gruppeneingaben().isEmpty();
  // 2. A free payment type has no price.
  if (Fuehrung.alsText(QStringLiteral("zahlungsart")).toLower().contains(QLatin1String("kostenlos")))
    Fuehrung.setzen(QStringLiteral("preis"), 0.0);
  Preiszusammenfassung();
  // 4. and 5. The times of the boxes. A tour that would end before it begins (or meet after its
  // start) is not stored: the form stays open until the user corrects start or end.
  // A time refused keeps the form open, as a date refused does: nothing is stored on the old one.
  if (!Zeitenuebernehmen()) {
    Formstandzuruecksetzen(vorher);
    abbruch = true;
    return false;
  }
  if (const QString fehler = Zeitenfehler(); !fehler.isEmpty()) {
    Formstandzuruecksetzen(vorher);
    abbruch = true;
    Meldungen::hinweis(fehler, this);
    return false;
  }
  // The fee follows the times that were just set.
  if (!Fuehrungshonorarsetzen(verbindung(), Fuehrung)) {
    Formstandzuruecksetzen(vorher);
    abbruch = true;
    if (verbindung().letzterFehlerAusfall())
      return Meldungen::ausfallSchliessen(this);
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage(), this);
    return false;
  }
  // 6. The request summary; one that cannot be read must not empty the stored one. A summary a
  // routine of the form posted counts as one the close computes.
  if (!Anfragezusammenfassung()) {
    Formstandzuruecksetzen(vorher);
    abbruch = true;
    if (verbindung().letzterFehlerAusfall())
      return Meldungen::ausfallSchliessen(this);
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage(), this);
    return false;
  }
  if (m_zusammenfassunggeaendert)
    Datengeaendert = true;
  // 8. The question of the split propagation, asked before anything is written: no question
  // stands open while the close holds the rows.
  m_splittantwort.reset();
  if (Fuehrung.alsInt(QStringLiteral("gesplittetvon")) > 0)
    m_splittantwort = Splittfrage(datumoderzeit);

  QStringList nichtuebernommen;
  const TSchreiben fehler = Speichernschreiben(stempeln ? TStempel::Immer : TStempel::Nie, datumoderzeit, nichtuebernommen);
  m_splittantwort.reset();
  if (fehler == TSchreiben::Ok) {
    // The caller shows the tour again when a routine of the form changed it too.
    if (m_direktgespeichert)
      Datengeaendert = true;
    // The other parts as this store left them: a delete of one of them compares with that.
    if (Fuehrung.alsInt(QStringLiteral("gesplittetvon")) > 0)
      Status->Splittfuehrungenanzeigen();
    Gespeichertmelden(gruppeneingaben, nichtuebernommen);
    return true;
  }
  // Nothing of this close was stored. After a conflict the entries as they were before this
  // close are merged with what the other workstation stored.
  Formstandzuruecksetzen(vorher, fehler != TSchreiben::Geloescht);
  abbruch = true;
  if (fehler == TSchreiben::Konflikt || fehler == TSchreiben::Geloescht) {
    Schreibfehlermelden(fehler);
  } else if (verbindung().letzterFehlerAusfall()) {
    // A server that does not come back must not hold the window: the user may give up.
    return Meldungen::ausfallSchliessen(this);
  } else {
    Meldungen::hinweis(m_schreibfehler.isEmpty() ? Meldungen::fehlerhafteAbfrage() : m_schreibfehler, this);
    if (m_schreibfehlerVerweis)
      Verweisezuruecknehmen();
  }
  return false;
}

// --- Split propagation ----------------------------------------------------------------------------

bool TFuehrungen::Splittfrage(bool DatumoderZeithatsichgeaendert) {
  const int gruppe = Fuehrung.alsInt(QStringLiteral("gesplittetvon"));
  if (gruppe <= 0)
    return false;
  const int anzahl = verbindung().einzelwert(QStringLiteral("SELECT COUNT(*) FROM fuehrungen WHERE gesplittetvon = ?"), {gruppe}).toInt();
  if (anzahl <= 1)
    return false;
  if (db().FuehrungenSplitfueralleuebernehmen)
    return true;
  const QString n = QString::number(anzahl - 1);
  Antwort antwort;
  if (DatumoderZeithatsichgeaendert)
    antwort = Meldungen::dialog(QStringLiteral("Diese Führung wurde aufgesplittet und die Zeiten haben sich geändert.\rSollen die Zeiten "
                                               "dieser Führung auch in den anderen Führungen (") +
                                    n + QStringLiteral(") aktualisiert werden?"),
                                Meldungsart::FrageAlle, {Antwort::Ja, Antwort::Nein, Antwort::JaAlle}, {}, this);
  else
    antwort = Meldungen::dialog(QStringLiteral("Diese Führung wurde aufgesplittet.\rSollen die Stammdaten dieser Führung auch in den "
                                               "anderen Führungen (") +
                                    n + QStringLiteral(") aktualisiert werden?") + QStringLiteral("\r") +
                                    QStringLiteral("Die Sprachen und Zeiten bzw. Themen der gesplitteten Führungen werden dabei nicht geändert!"),
                                Meldungsart::FrageAlle, {Antwort::Ja, Antwort::Nein, Antwort::JaAlle}, {}, this);
  if (antwort == Antwort::JaAlle)
    db().FuehrungenSplitfueralleuebernehmen = true;
  return antwort == Antwort::Ja || antwort == Antwort::JaAlle;
}

bool TFuehrungen::DateninsplittFuehrungeneintragen(bool DatumoderZeithatsichgeaendert, QStringList *nichtuebernommen) {
  if (Fuehrung.alsInt(QStringLiteral("gesplittetvon")) <= 0)
    return true;
  Datengeaendert = true;
  // The close asked before its writes; otherwise the question comes now.
  const bool uebernehmen = m_splittantwort ? *m_splittantwort : Splittfrage(DatumoderZeithatsichgeaendert);
  m_splittantwort.reset();
  if (!uebernehmen)
    return true;
  QStringList eigene;
  bool ok = false;
  {
    TTransaktion transaktion(verbindung());
    ok = transaktion.ok() && Splittdatenschreiben(DatumoderZeithatsichgeaendert, nichtuebernommen ? nichtuebernommen : &eigene) &&
         transaktion.bestaetigen();
  }
  if (ok && !nichtuebernommen)
    Splittnichtuebernommenmelden(eigene);
  return ok;
}

void TFuehrungen::Splittteilemerken() {
  m_splittteile.clear();
  const int gruppe = Fuehrung.alsInt(QStringLiteral("gesplittetvon"));
  if (gruppe <= 0)
    return;
  for (const TDatensatz &teil : verbindung().zeilen(QStringLiteral("SELECT * FROM fuehrungen WHERE gesplittetvon = ?"), {gruppe}))
    m_splittteile.insert(teil.alsInt(QStringLiteral("zaehler")), teil);
}

bool TFuehrungen::Splittdatenschreiben(bool DatumoderZeithatsichgeaendert, QStringList *nichtuebernommen) {
  TVerbindung &v = verbindung();
  const int gruppe = Fuehrung.alsInt(QStringLiteral("gesplittetvon"));
  const int selbst = fuehrungsnr();
  TTabelle &t = tabelle(db().Fuehrungen);
  const QDateTime von = Fuehrung.alsDatumZeit(QStringLiteral("von"));
  const bool zeiten = DatumoderZeithatsichgeaendert && von.isValid();
  // With new times every part, this one too, starts at this start and lasts its own topic's
  // length: an end set by hand here is replaced, and the fee follows the new end.
  if (zeiten) {
    Fuehrung.setzen(QStringLiteral("bis"), Teilende(von, Fuehrung.alsSchluessel(QStringLiteral("themennr"))));
    if (!Fuehrungshonorarsetzen(v, Fuehrung))
      return false;
  }
  // This tour is stored through its buffer, like every other write of the form; in the close
  // that records what changed since the form opened and stamps nothing beyond its decision.
  const TSchreiben selbstgeschrieben =
      m_imSchliessen ? zeileschreiben(TZeile::Fuehrung, TBehaltene::Mitschreiben, TStempel::Nie, false, TAufzeichnung::Alles)
                     : zeileschreiben(TZeile::Fuehrung);
  if (selbstgeschrieben != TSchreiben::Ok)
    return false;
  // The parts are re-read inside the transaction and locked until it ends; this tour's master
  // data as stored now go to the others.
  const QList<TDatensatz> teile =
      v.zeilen(QStringLiteral("SELECT * FROM fuehrungen WHERE gesplittetvon = ? ORDER BY zaehler FOR UPDATE"), {gruppe});
  const auto quelle = std::find_if(teile.cbegin(), teile.cend(),
                                   [selbst](const TDatensatz &z) { return z.alsInt(QStringLiteral("zaehler")) == selbst; });
  if (quelle == teile.cend())
    return false;  // this tour itself belongs to the group: the query failed
  const QList<TDatensatz> anfragen =
      v.zeilen(QStringLiteral("SELECT guide, anfrageguide, absageguide FROM guideanfragenabsagen WHERE fuehrung = ? ORDER BY zaehler"), {selbst});
  for (const TDatensatz &alt : teile) {
    const int teil = alt.alsInt(QStringLiteral("zaehler"));
    if (teil == selbst)
      continue;
    // What this user carries over; the part's other columns stay as they are.
    TDatensatz neu;
    neu.setzen(QStringLiteral("zaehler"), teil);
    if (zeiten) {
      neu.setzen(QStringLiteral("von"), von);
      neu.setzen(QStringLiteral("bis"), Teilende(von, alt.alsSchluessel(QStringLiteral("themennr"))));
      // The arrival moves with the start and keeps its distance to it: the set stays whole. The
      // fee follows with the store.
      if (const QDateTime ankunft = Ankunftverschieben(alt.alsDatumZeit(QStringLiteral("ankunft")),
                                                       alt.alsDatumZeit(QStringLiteral("von")), von);
          ankunft.isValid())
        neu.setzen(QStringLiteral("ankunft"), ankunft);
    }
    for (const QString &s : kGemeinsameSplittspalten)
      neu.setzen(s, quelle->wert(s));
    // The close ends this tour's reservation after the propagation (the tour has changed): the
    // parts that take it from this tour end it with it, or they would stay reserved alone.
    if (Reservierungendet())
      neu.setzenNull(QStringLiteral("reserviertbis"));
    const auto gesehen = m_splittteile.find(teil);
    // The master data go over as this tour holds them, a key kept of a deleted row too.
    const TVerweisuebernahme uebernahme;
    if (!Splittteilschreiben(v, t, neu, gesehen != m_splittteile.end() ? &*gesehen : nullptr, nichtuebernommen))
      return false;
    // The requests and declines of this tour's guides.
    for (const TDatensatz &a : anfragen) {
      const int guide = a.alsInt(QStringLiteral("guide"));
      const QList<TDatensatz> vorhanden = v.zeilen(
          QStringLiteral("SELECT zaehler, anfrageguide, absageguide FROM guideanfragenabsagen WHERE fuehrung = ? AND guide = ? ORDER BY zaehler LIMIT 1"),
          {teil, guide});
      int n = 0;
      if (vorhanden.isEmpty()) {
        n = v.aendern(QStringLiteral("INSERT INTO guideanfragenabsagen (guide, fuehrung, absageguide, anfrageguide) VALUES (?, ?, ?, ?)"),
                      {guide, teil, a.wert(QStringLiteral("absageguide")), a.wert(QStringLiteral("anfrageguide"))});
      } else {
        n = v.aendern(QStringLiteral("UPDATE guideanfragenabsagen SET absageguide = COALESCE(absageguide, ?), "
                                     "anfrageguide = COALESCE(anfrageguide, ?) WHERE zaehler = ?"),
                      {a.wert(QStringLiteral("absageguide")), a.wert(QStringLiteral("anfrageguide")),
                       vorhanden.first().wert(QStringLiteral("zaehler"))});
      }
      if (n < 0)
        return false;
    }
  }
  return true;
}

void TFuehrungen::Splittnichtuebernommenmelden(const QStringList &nichtuebernommen) {
  if (!nichtuebernommen.isEmpty())
    Meldungen::hinweis(QStringLiteral("In anderen Teilen der gesplitteten Führung wurde inzwischen an einem anderen Arbeitsplatz "
                                      "geändert; dort bleibt es so und wurde nicht überschrieben:\r") +
                           nichtuebernommen.join(QStringLiteral("\r")),
                       this);
}

