#include "Fuehrungkopieren.h"

#include "core/Eintragschreiben.h"

#include "core/Feldtitel.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Preise.h"
#include "Raumbelegungskopien.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

const QString kGesplittet = QStringLiteral("Datensatz gesplittet");

// Columns a copy takes over from its source unchanged.
const char *const kKopierspalten[] = {
    "subthema",     "anreise",     "sprache",       "bemerkungen",       "bemerkungen2", "zahlungsart",
    "teilnehmerzahl", "themennr",  "ermaessigt",    "bestaetigt",        "nichterschienen", "bezahlt",
    "preis",        "kategorie",   "treffpunkt",    "zuzahlendeteilnehmer", "buchungsnr", "honorarmittelzaehler",
    "GruppenBezirk", "fuehrungenaltersstruktur", "zahlungsdatum", "ansprechpartner", "ansprechpartnernr", "herkunft",
    "gruppenbeschreibung", "gruppentyp", "gruppenland", "gruppenbundesland", "sab", "sbis",
    "smuster",      "spin1",       "spin2",         "spin3",             "smo",          "sdi",
    "smi",          "sdo",         "sfr",           "ssa",               "sso"};

// Columns a split part takes over from the split tour.
const char *const kSplittspalten[] = {
    "von",         "bis",          "themennr",    "subthema",     "gruppennr",   "ansprechpartner", "ansprechpartnernr",
    "anreise",     "sprache",      "treffpunkt",  "bemerkungen",  "bemerkungen2", "zahlungsart",    "kategorie",
    "preis",       "buchungsnr",   "herkunft",    "gruppenbeschreibung", "gruppentyp", "gruppenland", "gruppenbundesland",
    "fuehrungenaltersstruktur", "ermaessigt", "bestaetigt", "nichterschienen", "bezahlt", "zahlungsdatum"};

QVariant schluesselOderNull(int schluessel) { return schluessel > 0 ? QVariant(schluessel) : QVariant(); }

// One history row on the same connection, so that it belongs to the transaction of the split.
// Like every history row, a failure to write it is not reported.
void historieschreiben(TVerbindung &v, const TFuehrungsvorgaben &vorgaben, int datensatz, int alt, int neu) {
  Nutzerhistorieschreiben(v, kGesplittet, datensatz, QStringLiteral("fuehrungen"), QStringLiteral("Teilnehmer"), QString::number(alt),
                          QString::number(neu), vorgaben.benutzername);
}

// The derived total price of a new or changed row (the fee: Fuehrungshonorarsetzen). False when
// the topic could not be read: a price of 0 must not be stored for it.
bool gesamtpreissetzen(TVerbindung &v, TDatensatz &f) {
  bool ok = true;
  const double preis = Themenpreisberechnen(v, f.alsInt(QStringLiteral("themennr")), f.alsInt(QStringLiteral("teilnehmerzahl")),
                                            f.alsInt(QStringLiteral("zuzahlendeteilnehmer")), true,
                                            f.alsInt(QStringLiteral("teilnehmerermaessigt")), f.alsDouble(QStringLiteral("preis")), &ok);
  if (ok)
    f.setzen(QStringLiteral("gesamtpreisspalte"), preis);
  return ok;
}

// The copy itself, inside the caller's transaction: the new key, -1 when the source is not
// found, -2 when a write failed.
int kopieren(TVerbindung &v, TTabelle &fuehrungen, const QStringList &jaNein, int quelle, const QDateTime &von, const QDateTime &bis,
             const TFuehrungsvorgaben &vorgaben) {
  std::optional<TDatensatz> q = fuehrungen.finden(quelle);
  if (!q)
    return fuehrungen.letzterFehler().isEmpty() ? -1 : -2;
  // A group or contact the tour names that was gone already when it was read is not copied.
  if (!Verwaisteverweiseleeren(v, fuehrungen.name(), *q))
    return -2;

  TDatensatz neu = fuehrungen.neuerDatensatz();
  for (const char *spalte : kKopierspalten)
    neu.setzen(QLatin1String(spalte), q->wert(QLatin1String(spalte)));
  neu.setzen(QStringLiteral("gruppennr"), schluesselOderNull(q->alsSchluessel(QStringLiteral("gruppennr"))));

  const QDateTime quellvon = q->alsDatumZeit(QStringLiteral("von"));
  const QDateTime neuvon = von.isValid() ? von : quellvon;
  neu.setzen(QStringLiteral("von"), neuvon.isValid() ? QVariant(neuvon) : QVariant());
  neu.setzen(QStringLiteral("bis"), bis.isValid() ? QVariant(bis) : q->wert(QStringLiteral("bis")));
  // The arrival moves with the start, so that a copy on another day does not arrive on the source's day.
  const QDateTime ankunft = Ankunftverschieben(q->alsDatumZeit(QStringLiteral("ankunft")), quellvon, neuvon);
  neu.setzen(QStringLiteral("ankunft"), ankunft.isValid() ? QVariant(ankunft) : q->wert(QStringLiteral("ankunft")));

  int guide = vorgaben.platzhalterguide;
  const int quellguide = q->alsSchluessel(QStringLiteral("guidenr"));
  if (quellguide > 0) {
    QSqlQuery g = v.neueAbfrage();
    if (!v.ausfuehren(g, QStringLiteral("SELECT istaudioguide FROM guides WHERE zaehler = ?"), {quellguide}))
      return -2;
    if (g.next() && g.value(0).toInt() != 0)
      guide = quellguide;
  }
  neu.setzen(QStringLiteral("guidenr"), schluesselOderNull(guide));

  const QDateTime jetzt = Uhr::jetzt();
  neu.setzen(QStringLiteral("angelegtvonnutzernr"), schluesselOderNull(vorgaben.benutzernr));
  neu.setzen(QStringLiteral("angelegtam"), jetzt);
  neu.setzen(QStringLiteral("letzteaenderung"), jetzt);
  neu.setzen(QStringLiteral("letzteaenderungvon"), vorgaben.vollstaendigerbenutzername);
  neu.setzen(QStringLiteral("absage"), 0);
  neu.setzen(QStringLiteral("storno"), 0);
  for (const QString &spalte : jaNein)
    if (neu.istNull(spalte))
      neu.setzen(spalte, 0);
  // Derived values last, from the values the copy now has.
  if (!Fuehrungshonorarsetzen(v, neu, vorgaben.honorarabhaengigvomguide) || !gesamtpreissetzen(v, neu))
    return -2;

  const QVariant schluessel = fuehrungen.einfuegen(neu);
  if (!schluessel.isValid())
    return -2;
  if (vorgaben.spaltenaktualisieren)
    vorgaben.spaltenaktualisieren(schluessel.toInt());
  return schluessel.toInt();
}

// What a new part of a split group carries of the invoicing. A tour an invoicing run has taken
// went to accounting with its whole booking, and so did its group: a part split from it is
// invoiced with it. A stamped tour gives its group's stamp (date and time, as the run stamped
// the other parts); a tour a run still holds gives that run's claim, so that the run stamps the
// part with the others or gives it free with them. Read with locks inside the split's
// transaction: a run at the same moment is seen, or waits for the new parts. False on a
// database error.
bool abrechnungsstandlesen(TVerbindung &v, int fuehrung, int gruppe, TDatensatz &teil) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT zaehler, exportiert, exportlauf, exportvormerkung FROM fuehrungen "
                                   "WHERE zaehler = ? OR gesplittetvon = ? FOR UPDATE"),
                    {fuehrung, gruppe}))
    return false;
  QList<TDatensatz> familie;
  std::optional<TDatensatz> tour;
  while (q.next()) {
    familie << datensatzAusAbfrage(q);
    if (familie.last().alsInt(QStringLiteral("zaehler")) == fuehrung)
      tour = familie.last();
  }
  if (!tour)
    return true;  // gone: the split's own write says so
  const QDateTime exportiert = tour->alsDatumZeit(QStringLiteral("exportiert"));
  if (exportiert.isValid()) {
    // The tour the run took has the day alone, the other parts the run's time as well.
    QDateTime stempel = exportiert;
    for (const TDatensatz &t : std::as_const(familie)) {
      const QDateTime s = t.alsDatumZeit(QStringLiteral("exportiert"));
      if (s.isValid() && s.date() == stempel.date() && s > stempel)
        stempel = s;
    }
    teil.setzen(QStringLiteral("exportiert"), stempel);
    return true;
  }
  const int lauf = tour->alsInt(QStringLiteral("exportlauf"));
  if (lauf <= 0)
    return true;
  // The run gives the other parts of a group the moment it began.
  QSqlQuery l = v.neueAbfrage();
  if (!v.ausfuehren(l, QStringLiteral("SELECT begonnen FROM exportlaeufe WHERE nummer = ? LOCK IN SHARE MODE"), {lauf}))
    return false;
  const QVariant begonnen = l.next() ? l.value(0) : QVariant();
  teil.setzen(QStringLiteral("exportlauf"), lauf);
  teil.setzen(QStringLiteral("exportvormerkung"), begonnen.isNull() ? tour->wert(QStringLiteral("exportvormerkung")) : begonnen);
  return true;
}

} // namespace

bool Fuehrungsjaneinspalten(TVerbindung &v, QStringList &spalten) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                      "AND TABLE_NAME = 'fuehrungen' AND COLUMN_TYPE = 'tinyint(1)'")))
    return false;
  while (q.next())
    spalten << q.value(0).toString();
  return true;
}

TFuehrungsvorgaben FuehrungsvorgabenausKonfig() {
  TFuehrungsvorgaben v;
  v.benutzernr = Konfig.Benutzernr;
  v.benutzername = Konfig.Benutzername;
  v.vollstaendigerbenutzername = Konfig.vollstaendigerbenutzername;
  v.platzhalterguide = Konfig.nichtgebuchterGuide.trimmed().toInt();
  v.maximaleTeilnehmerzahl = Konfig.maximaleTeilnehmerzahlproGruppe;
  v.teilnehmerinlehreraufsplitten = Konfig.FuherungTeilnehmerinLeheraufsplitten;
  v.honorarabhaengigvomguide = Konfig.honorarabhaengigvomguide;
  v.schreibrecht = Konfig.benutzerfuehrungenschreiben;
  return v;
}

TFuehrungsvorgaben FuehrungsvorgabenausKonfig(TVerbindung &verbindung) {
  TFuehrungsvorgaben v = FuehrungsvorgabenausKonfig();
  // A failure fails the copy or split it belongs to (the transaction is marked failed).
  v.spaltenaktualisieren = [&verbindung](int fuehrung) {
    bool ok = true;
    Fuehrungsspaltenaktualisieren(verbindung, fuehrung, &ok);
    if (!ok)
      verbindung.transaktionFehlschlagen();
  };
  return v;
}

int Fuehrungkopieren(TVerbindung &v, int quelle, const QDateTime &von, const QDateTime &bis, const TFuehrungsvorgaben &vorgaben) {
  if (!Schreibrechtpruefen(vorgaben.schreibrecht))
    return -1;
  int ergebnis = -2;
  TTabelle fuehrungen(v, QStringLiteral("fuehrungen"));
  {
    QStringList jaNein;
    TTransaktion transaktion(v);
    if (transaktion.ok() && fuehrungen.oeffnen() && Fuehrungsjaneinspalten(v, jaNein)) {
      ergebnis = kopieren(v, fuehrungen, jaNein, quelle, von, bis, vorgaben);
      if (ergebnis >= 0 && !transaktion.bestaetigen())
        ergebnis = -2;
    }
  }
  if (ergebnis == -2)
    Meldungen::hinweis(Schreibfehlermeldung(fuehrungen));
  else if (ergebnis == -1)
    Meldungen::hinweis(TTabelle::meldungGeloescht());
  return ergebnis < 0 ? -1 : ergebnis;
}

QList<int> Fuehrungserieeintragen(TVerbindung &v, int quelle, const QList<std::pair<QDateTime, QDateTime>> &termine,
                                  const TFuehrungsvorgaben &vorgaben) {
  QList<int> kopien;
  if (!Schreibrechtpruefen(vorgaben.schreibrecht))
    return kopien;
  bool ok = false;
  bool weg = false;
  TTabelle fuehrungen(v, QStringLiteral("fuehrungen"));
  QString raummeldung;  // what a failed copy of the room booking tells
  {
    QStringList jaNein;
    TTransaktion transaktion(v);
    if (transaktion.ok() && fuehrungen.oeffnen() && Fuehrungsjaneinspalten(v, jaNein)) {
      const std::optional<TDatensatz> q = fuehrungen.finden(quelle);
      ok = fuehrungen.letzterFehler().isEmpty();
      weg = ok && !q;
      const int raum = q ? q->alsSchluessel(QStringLiteral("raumbelegungszaehler")) : 0;
      for (int i = 0; q && ok && i < termine.size(); ++i) {
        const auto &[von, bis] = termine[i];
        const int kopie = kopieren(v, fuehrungen, jaNein, quelle, von, bis, vorgaben);
        ok = kopie >= 0;
        if (!ok)
          break;
        kopien << kopie;
        if (raum <= 0)
          continue;
        const int neuerRaum = RaumbelegungkopierenohneMeldung(v, raum, true, false, von, bis, -1, vorgaben.benutzernr, &raummeldung);
        if (neuerRaum == -2) {
          ok = false;
        } else if (neuerRaum >= 0) {
          // The main booking of a tour is always one of its linked bookings.
          ok = v.aendern(QStringLiteral("UPDATE fuehrungen SET raumbelegungszaehler = ? WHERE zaehler = ?"), {neuerRaum, kopie}) >= 0 &&
               v.aendern(QStringLiteral("INSERT INTO fuehrungenraeume (fuehrung, raumbuchung) VALUES (?, ?)"), {kopie, neuerRaum}) >= 0;
        }
      }
      ok = ok && transaktion.bestaetigen();
    }
  }
  if (weg) {
    kopien.clear();
    Meldungen::hinweis(TTabelle::meldungGeloescht());
  } else if (!ok) {
    kopien.clear();
    Meldungen::hinweis(raummeldung.isEmpty() ? Schreibfehlermeldung(fuehrungen) : raummeldung);
  }
  return kopien;
}

// --- Split ------------------------------------------------------------------------------------

TSplittaufteilung Aufteilungberechnen(int teilnehmer, int teile, bool aufteilen) {
  TSplittaufteilung a;
  a.teile = teile;
  if (teile > 0) {
    a.proFuehrung = teilnehmer / teile;
    a.rest = teilnehmer - a.proFuehrung * teile;
  }
  if (!aufteilen) {
    a.rest = 0;
    a.proFuehrung = teilnehmer;
  }
  if (a.rest == 0) {
    a.text = QStringLiteral("Führungen mit %1 Teilnehmern.").arg(a.proFuehrung);
  } else {
    for (int i = 1; i <= teile; ++i)
      a.text += QStringLiteral("%1: %2 Teiln.\r").arg(i).arg(i <= a.rest ? a.proFuehrung + 1 : a.proFuehrung);
  }
  return a;
}

int Splittteilevorschlagen(int teilnehmer, int maximaleTeilnehmerzahl) {
  const int n = std::max(teilnehmer, 0);
  const int m = maximaleTeilnehmerzahl > 0 ? maximaleTeilnehmerzahl : 15;
  // n / m rounded, an exact half to the even neighbour, in whole numbers.
  int k = n / m;
  const int rest2 = 2 * (n % m);
  if (rest2 > m || (rest2 == m && k % 2 != 0))
    ++k;
  return k <= 1 ? 2 : k;
}

int Splittteilestartberechnung(int teilnehmer, int teile) {
  if (teile > 0 && teilnehmer / teile > 20)
    return teile + 1;
  return teile;
}

bool Fuehrungaufsplitten(TVerbindung &v, int fuehrung, const TSplittdialog &dialog, const TFuehrungsvorgaben &vorgaben,
                         QList<int> *neueFuehrungen) {
  if (neueFuehrungen)
    neueFuehrungen->clear();
  if (!Schreibrechtpruefen(vorgaben.schreibrecht))
    return false;
  TTabelle fuehrungen(v, QStringLiteral("fuehrungen"));
  std::optional<TDatensatz> f = Fuehrunglesen(fuehrungen, fuehrung);
  if (!f)
    return false;
  const int n = f->alsInt(QStringLiteral("teilnehmerzahl"));
  const int z = f->alsInt(QStringLiteral("zuzahlendeteilnehmer"));
  const int k0 = f->alsInt(QStringLiteral("zaehler"));
  const int g = f->alsInt(QStringLiteral("gesplittetvon"));
  const int gruppe = g > 0 ? g : k0;

  // The tour heads its split group from now on (also when the dialog is cancelled). A part of an
  // earlier split stays in that split's group together with its new parts.
  if (g != gruppe) {
    const int n = v.aendern(QStringLiteral("UPDATE fuehrungen SET gesplittetvon = ? WHERE zaehler = ? AND gesplittetvon <=> ?"),
                            {gruppe, k0, f->wert(QStringLiteral("gesplittetvon"))});
    if (n != 1) {
      Meldungen::hinweis(n < 0 ? Meldungen::fehlerhafteAbfrage() : TTabelle::meldungKonflikt());
      return false;
    }
    f->setzen(QStringLiteral("gesplittetvon"), gruppe);
  }

  TSplittwahl wahl;
  wahl.teilnehmer = n;
  wahl.frage = QStringLiteral("Eine Führung mit %1 Teilnehmer aufsplitten in:").arg(n);
  wahl.teile = Splittteilestartberechnung(n, Splittteilevorschlagen(n, vorgaben.maximaleTeilnehmerzahl));
  wahl.aufteilen = true;
  if (!dialog || !dialog(wahl))
    return false;
  if (wahl.teile < 1)
    return true;
  const TSplittaufteilung a = Aufteilungberechnen(n, wahl.teile, wahl.aufteilen);

  QList<int> neu;
  bool ok = false;
  {
    TTransaktion transaktion(v);
    ok = transaktion.ok();
    TDatensatz abrechnung;
    ok = ok && abrechnungsstandlesen(v, k0, gruppe, abrechnung);

    // The split tour keeps the first share; the paying count shrinks by those moved away
    // (never below 0).
    const int y = a.rest > 0 ? a.proFuehrung + 1 : a.proFuehrung;
    TDatensatz geteilt = *f;
    geteilt.setzen(QStringLiteral("gesplittetvon"), gruppe);
    geteilt.setzen(QStringLiteral("teilnehmerzahl"), y);
    geteilt.setzen(QStringLiteral("zuzahlendeteilnehmer"), std::max(0, y + z - n));
    geteilt.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
    // The participants and split group the user saw must still be those of the row: a split
    // at another workstation meanwhile would otherwise be counted twice.
    ok = ok && gesamtpreissetzen(v, geteilt) &&
         fuehrungen.aendern(geteilt, &*f,
                            {QStringLiteral("teilnehmerzahl"), QStringLiteral("zuzahlendeteilnehmer"), QStringLiteral("gesplittetvon")});
    if (ok) {
      if (vorgaben.spaltenaktualisieren)
        vorgaben.spaltenaktualisieren(k0);
      historieschreiben(v, vorgaben, k0, n, y);
    }

    QVariant ankunft = f->wert(QStringLiteral("ankunft"));
    if (ankunft.isNull())
      ankunft = f->wert(QStringLiteral("von"));
    for (int i = 2; ok && i <= a.teile; ++i) {
      const int anteil = a.rest >= i ? a.proFuehrung + 1 : a.proFuehrung;
      TDatensatz teil = fuehrungen.neuerDatensatz();
      for (const char *spalte : kSplittspalten)
        teil.setzen(QLatin1String(spalte), f->wert(QLatin1String(spalte)));
      teil.setzen(QStringLiteral("honorarmittelzaehler"), schluesselOderNull(f->alsSchluessel(QStringLiteral("honorarmittelzaehler"))));
      teil.setzen(QStringLiteral("angelegtam"), f->wert(QStringLiteral("angelegtam")));
      teil.setzen(QStringLiteral("angelegtvonnutzernr"), schluesselOderNull(vorgaben.benutzernr));
      teil.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
      teil.setzen(QStringLiteral("teilnehmerzahl"), anteil);
      teil.setzen(QStringLiteral("zuzahlendeteilnehmer"), anteil);
      teil.setzen(QStringLiteral("guidenr"), schluesselOderNull(vorgaben.platzhalterguide));
      teil.setzen(QStringLiteral("ankunft"), ankunft);
      teil.setzen(QStringLiteral("gesplittetvon"), gruppe);
      teil.setzen(QStringLiteral("absage"), 0);
      teil.setzen(QStringLiteral("storno"), 0);
      teil.setzen(QStringLiteral("teilnehmernichtgesplittet"), wahl.aufteilen ? 0 : 1);
      for (const QString &spalte : abrechnung.spalten())
        teil.setzen(spalte, abrechnung.wert(spalte));
      if (vorgaben.teilnehmerinlehreraufsplitten)
        teil.setzen(QStringLiteral("anzahlschueler"), anteil);
      // Derived values after guide, topic and times are set.
      ok = Verwaisteverweiseleeren(v, fuehrungen.name(), teil) && Fuehrungshonorarsetzen(v, teil, vorgaben.honorarabhaengigvomguide) && gesamtpreissetzen(v, teil);
      const QVariant schluessel = ok ? fuehrungen.einfuegen(teil) : QVariant();
      ok = schluessel.isValid();
      if (!ok)
        break;
      neu << schluessel.toInt();
      if (vorgaben.spaltenaktualisieren)
        vorgaben.spaltenaktualisieren(schluessel.toInt());
      historieschreiben(v, vorgaben, schluessel.toInt(), n, anteil);
    }
    ok = ok && transaktion.bestaetigen();
  }
  if (!ok) {
    Meldungen::hinweis(fuehrungen.meldung());
    return false;
  }
  if (neueFuehrungen)
    *neueFuehrungen = neu;
  return true;
}

std::pair<int, int> Splittteilnehmersummieren(TVerbindung &v, int fuehrung) {
  if (fuehrung <= 0)
    return {0, 0};
  QSqlQuery q = v.neueAbfrage();
  // A tour outside any split group counts alone, not with every other unsplit tour.
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT COALESCE(SUM(t.teilnehmerzahl), 0), COALESCE(SUM(t.zuzahlendeteilnehmer), 0) "
                                   "FROM fuehrungen f JOIN fuehrungen t ON (f.gesplittetvon > 0 AND t.gesplittetvon = f.gesplittetvon) "
                                   "OR ((f.gesplittetvon IS NULL OR f.gesplittetvon <= 0) AND t.zaehler = f.zaehler) "
                                   "WHERE f.zaehler = ?"),
                    {fuehrung}) ||
      !q.next())
    return {0, 0};
  return {q.value(0).toInt(), q.value(1).toInt()};
}

QString Splittteilname(TVerbindung &verbindung, const TDatensatz &teil) {
  QString name = teil.alsText(QStringLiteral("buchungsnr")).trimmed();
  if (!name.isEmpty()) {
    name = QStringLiteral("Buchungsnr. ") + name;
  } else {
    const QList<TDatensatz> thema = verbindung.zeilen(
        QStringLiteral("SELECT COALESCE(NULLIF(fuehrungsplanungstitel, ''), thema) AS titel FROM themen WHERE zaehler = ?"),
        {teil.alsSchluessel(QStringLiteral("themennr"))});
    name = thema.isEmpty() ? QStringLiteral("Führung %1").arg(teil.alsInt(QStringLiteral("zaehler")))
                           : thema.first().alsText(QStringLiteral("titel"));
  }
  return name + QStringLiteral(" (") + teil.alsDatumZeit(QStringLiteral("von")).toString(QStringLiteral("dd.MM.yyyy hh:mm")) +
         QLatin1Char(')');
}

bool Splittteilschreiben(TVerbindung &verbindung, TTabelle &tabelle, const TDatensatz &neu, TDatensatz *gesehen,
                         QStringList *nichtuebernommen) {
  TEintrag e;
  e.schluessel = neu.wert(QStringLiteral("zaehler"));
  e.zeile = neu;
  if (gesehen)
    e.gelesen = *gesehen;
  e.saetze = Fuehrungsspaltensaetze();
  e.fremd = TEintrag::TFremd::Behalten;
  e.stempel = TEintrag::TStempel::Nie;
  e.aufzeichnung = TEintrag::TAufzeichnung::Keine;
  // New times bring the part's fee with them, from its own guide and topic.
  const bool zeiten = neu.hat(QStringLiteral("von")) || neu.hat(QStringLiteral("bis"));
  e.folgewerte = [&tabelle, zeiten](TVerbindung &v, TDatensatz &z) {
    return (!zeiten || Fuehrungshonorarsetzen(v, z)) && Fuehrungsspaltenberechnen(v, tabelle, z);
  };
  const TEintragsergebnis r = Eintragschreiben(tabelle, e);
  if (!r.ok())
    return false;
  if (nichtuebernommen)
    for (const TDatensatz::Fremdaenderung &a : r.behalten)
      *nichtuebernommen << Splittteilname(verbindung, r.gespeichert) + QStringLiteral(": ") + Feldtitel(a.spalte) + QStringLiteral(": ") +
                               (a.gespeichertText.isEmpty() ? QStringLiteral("leer") : a.gespeichertText);
  if (gesehen)
    for (const QString &s : r.geschrieben)
      gesehen->setzen(s, r.gespeichert.wert(s));
  return true;
}
