/*
 * Implements the tour planner's rules that need no window: an item's text, pictures and colours
 * from a TPlanfuehrung, the capacity windows and the next free day as pure calculations, and the
 * booking operations that write the fuehrungen table. Each write runs inside its own TTransaktion
 * block and commits only through bestaetigen; leaving the block before that keeps nothing. The
 * moves first lock the tour with sperrenUndLesen, then post only the times through
 * fuehrungschreiben, which gives Eintragschreiben the shown times for its conflict check and the
 * fee and derived columns as follow-up values. Failures are reported through Meldungen::hinweis,
 * except by Planfuehrungloeschen, which hands its result back to the caller.
 */
#include "Planungsroutinen.h"

#include "core/Eintragschreiben.h"

#include "addresses/Adressroutinen.h"
#include "core/Abfragebauer.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "core/Tools.h"
#include "platform/Eigenezeile.h"
#include "platform/Farben.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "tours/Buchungsnummern.h"
#include "tours/Fuehrungkopieren.h"
#include "tours/Fuehrungloeschen.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Preise.h"
#include "core/Zeilenstand.h"
#include "tours/Raumbelegungskopien.h"
#include "tours/Splitten.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The table every write here goes to, and the name used for the history rows, the row reader and
// the deletion notice.
const QString kTabelle = QStringLiteral("fuehrungen");

// Rich-text escaping of user values; Planhinweisbilden turns these five entities back into
// characters.
QString esc(const QString &text) { return text.toHtmlEscaped(); }

// A key of 0 or less is stored as NULL, so a Benutzernr of 0 leaves angelegtvonnutzernr empty
// instead of referring to no row.
QVariant schluesselOderNull(int schluessel) { return schluessel > 0 ? QVariant(schluessel) : QVariant(); }

// The placeholder guide from the settings; a blank or non-numeric setting gives 0, which
// schluesselOderNull stores as NULL.
int platzhalter() { return Konfig.nichtgebuchterGuide.trimmed().toInt(); }

// Reads the tour locked for the rest of the transaction.
std::optional<TDatensatz> sperrenUndLesen(TVerbindung &v, int fuehrung, bool &fehler) {
  // fehler separates a failed query (true) from a missing row (false): callers report the first as
  // a faulty query and the second as deleted.
  fehler = false;
  QSqlQuery q = v.neueAbfrage();
  // FOR UPDATE holds the row lock until the caller's transaction ends, so it is only called after
  // transaction.ok().
  if (!v.ausfuehren(q, QStringLiteral("SELECT * FROM fuehrungen WHERE zaehler = ? FOR UPDATE"), {fuehrung})) {
    fehler = true;
    return std::nullopt;
  }
  if (!q.next()) {
    // A tour form that shows it has nothing left to write.
    Eigenezeile::geloescht(kTabelle, fuehrung);
    return std::nullopt;
  }
  return datensatzAusAbfrage(q, kTabelle);
}

// The planner's store of a tour's times (and topic): posted plain, without stamp or history row,
// the fee and the derived columns following the row as stored. What the user saw of the times
// is held against the row: a set another workstation changed since is refused (the table's
// conflict message).
bool fuehrungschreiben(TTabelle &t, const TDatensatz &neu, const TDatensatz &gezeigt, QString &meldung) {
  TEintrag e;
  e.schluessel = neu.wert(QStringLiteral("zaehler"));
  e.zeile = neu;
  // Only the three times go into gelesen, and only those gezeigt holds; a time gezeigt lacks is
  // not compared with the stored row.
  for (const char *spalte : {"von", "bis", "ankunft"})
    if (gezeigt.hat(QLatin1String(spalte)))
      e.gelesen.setzen(QLatin1String(spalte), gezeigt.wert(QLatin1String(spalte)));
  e.saetze = Fuehrungsspaltensaetze();
  e.abgeleitet = Fuehrungszusammenfassungsspalten();
  e.stempel = TEintrag::TStempel::Nie;
  e.aufzeichnung = TEintrag::TAufzeichnung::Keine;
  // The fee is set first and the derived columns are computed from the row with that fee; && skips
  // the columns when the fee fails. Capturing t by reference is fine because Eintragschreiben runs
  // inside this call.
  e.folgewerte = [&t](TVerbindung &v, TDatensatz &z) { return Fuehrungshonorarsetzen(v, z) && Fuehrungsspaltenberechnen(v, t, z); };
  const TEintragsergebnis r = Eintragschreiben(t, e);
  // meldung is only overwritten on failure, so a caller's text survives a successful write.
  if (!r.ok())
    meldung = r.meldung;
  return r.ok();
}

// The arrival moves with the start: the times stay one set.
void ankunftVerschieben(TDatensatz &n, const TDatensatz &a) {
  const QDateTime ankunft =
      Ankunftverschieben(a.alsDatumZeit(QStringLiteral("ankunft")), a.alsDatumZeit(QStringLiteral("von")), n.alsDatumZeit(QStringLiteral("von")));
  // When Ankunftverschieben gives an invalid time, n keeps whatever ankunft it had: the copied old
  // value in Planfuehrungverlegen, none in the rebooking's fresh rows.
  if (ankunft.isValid())
    n.setzen(QStringLiteral("ankunft"), ankunft);
}

// The topic row, if any.
std::optional<TDatensatz> thema(TVerbindung &v, int thema) {
  // A key of 0 or less never reaches the database.
  if (thema <= 0)
    return std::nullopt;
  const QList<TDatensatz> z = v.zeilen(QStringLiteral("SELECT * FROM themen WHERE zaehler = ?"), {thema});
  if (z.isEmpty())
    return std::nullopt;
  return z.first();
}

void meldenFalls(bool fehler, const QString &meldung) {
  // An empty meldung falls back to the generic faulty-query text, so callers set meldung only for
  // a specific reason such as a deleted tour or a conflict.
  if (fehler)
    Meldungen::hinweis(meldung.isEmpty() ? Meldungen::fehlerhafteAbfrage() : meldung);
}

}  // namespace

// --- Items -------------------------------------------------------------------------------------

QString Fuehrungstextbilden(const TPlanfuehrung &f) {
  QString t;
  if (!f.gruppenname.isEmpty())
    t += QStringLiteral("<b>") + esc(f.gruppenname) + QStringLiteral("</b><br>");
  // A description equal to the group name would show the same line twice, so it is left out.
  if (!f.gruppenbeschreibung.isEmpty() && f.gruppenbeschreibung != f.gruppenname)
    t += esc(f.gruppenbeschreibung) + QStringLiteral("<br>");
  if (!f.subthema.isEmpty())
    t += QStringLiteral("<b>") + esc(f.subthema) + QStringLiteral("</b><br>");
  if (!f.kategorie.isEmpty())
    t += QStringLiteral("(") + esc(f.kategorie) + QStringLiteral(")<br>");
  // Tested trimmed so a name of only spaces adds no line; the untrimmed value is what is shown.
  if (!f.ansprechpartner.trimmed().isEmpty())
    t += esc(f.ansprechpartner) + QStringLiteral("<br>");
  if (!f.altersstruktur.isEmpty())
    t += esc(f.altersstruktur) + QStringLiteral("<br>");
  if (!f.sprache.isEmpty())
    t += esc(f.sprache) + QStringLiteral("<br>");
  // The same three conditions as guidezeile in Fuehrungsfarbenermitteln, so the guide line and the
  // guide colour appear together.
  if (f.guidenr > 0 && f.guidegefunden && !f.guides.isEmpty())
    t += QStringLiteral("Guide(s): ") + esc(f.guides) + QStringLiteral("<br>");
  // The last line has no <br>. A NULL count omits it, while 0 still shows "#0".
  if (!f.teilnehmerzahl.isNull())
    t += QStringLiteral("#") + QString::number(f.teilnehmerzahl.toInt());
  return t;
}

bool Platzhalterguide(int guidenr, int platzhalterguide) { return guidenr <= 0 || guidenr == platzhalterguide; }

bool Fuehrungnichtzugeordnet(const TPlanfuehrung &f, int platzhalterguide) {
  return !f.absage && !f.storno && Platzhalterguide(f.guidenr, platzhalterguide);
}

TPlanbilder Fuehrungsbilderermitteln(const TPlanfuehrung &f, int platzhalterguide) {
  TPlanbilder b;
  int bild = -1;
  // A non-empty reservation date gives picture 50 and the rounded shape.
  if (!Datumleerpruefen(f.reserviertbis)) {
    bild = 50;
    b.abgerundet = true;
  }
  // Confirmation overrides the reservation picture but not the shape: a reserved, confirmed tour
  // shows 52 and stays rounded.
  if (f.bestaetigt)
    bild = 52;
  // bild is still -1 only when the tour is neither reserved nor confirmed; for example guidenr 0
  // then gives 53.
  if (bild < 1)
    bild = Platzhalterguide(f.guidenr, platzhalterguide) ? 53 : 51;
  // Cancellation, calling off and no-show override every earlier picture; abgerundet is left as it
  // was.
  if (f.storno || f.absage || f.nichterschienen)
    bild = 58;
  b.bilder << bild;
  // The room picture is a second entry, so the list then holds two pictures.
  if (f.raumbelegungszaehler > 0)
    b.bilder << 72;
  return b;
}

TPlanfarben Fuehrungsfarbenermitteln(const TPlanfuehrung &f, int themenfarbe, int platzhalterguide, bool themenfarben,
                                     bool farbverlauf) {
  // Windows colour values: #B6CAEA is blue EA, green CA, red B6.
  int farbe = 0xEACAB6;
  const bool guidezeile = f.guidenr > 0 && f.guidegefunden && !f.guides.isEmpty();
  // With themenfarben the guide colour is never used, even when the topic has no colour:
  // themenfarbe 0 with a guide colour set still gives #B6CAEA.
  if (themenfarben && themenfarbe > 0)
    farbe = themenfarbe;
  else if (!themenfarben && guidezeile && f.guidefarbe != 0)
    farbe = f.guidefarbe;
  TPlanfarben p;
  p.farbe = Farben::ausWindows(farbe);
  // Without gradient both ends are the same colour, so the item is drawn flat.
  p.farbeBis = farbverlauf ? Farben::ausWindows(Farbeaufhellen(farbe, 500)) : p.farbe;
  p.spur = QColor(0x00, 0x00, 0xFF);
  if (f.webanfragen) {
    p.spur = QColor(0xFF, 0x00, 0xFF);
    // Hatching replaces the gradient: farbeBis is reset to farbe so the hatch lies on one colour.
    if (Platzhalterguide(f.guidenr, platzhalterguide)) {
      p.schraffiert = true;
      p.farbeBis = p.farbe;
    }
  }
  return p;
}

TPlanfarben Abwesenheitsfarbenermitteln(int guidefarbe, bool farbverlauf) {
  // A guide colour of 0 means none and falls back to #B6CAEA.
  const int farbe = guidefarbe != 0 ? guidefarbe : 0xEACAB6;
  TPlanfarben p;
  p.farbe = Farben::ausWindows(farbe);
  p.farbeBis = farbverlauf ? Farben::ausWindows(Farbeaufhellen(farbe, 500)) : p.farbe;
  p.spur = QColor(0x00, 0x00, 0xFF);
  return p;
}

QString Nichtzugeordnettext(int anzahl) {
  if (anzahl <= 0)
    return {};
  // Only exactly 1 takes the singular; 2 gives "2 Führungen nicht zugeordnet!".
  return anzahl == 1 ? QStringLiteral("1 Führung nicht zugeordnet!") : QString::number(anzahl) + QStringLiteral(" Führungen nicht zugeordnet!");
}

QString Nichtbestaetigttext(int anzahl) {
  if (anzahl <= 0)
    return {};
  return anzahl == 1 ? QStringLiteral("1 Führung nicht bestätigt!") : QString::number(anzahl) + QStringLiteral(" Führungen nicht bestätigt!");
}

QString Planhinweisbilden(const QString &zeittext, const QString &itemtext) {
  // Built once; case-insensitive so <B> and <BR> are removed as well.
  static const QRegularExpression tags(QStringLiteral("</?b>|<br>"), QRegularExpression::CaseInsensitiveOption);
  // Empty parts are kept, so a line's place in the item text is its index here.
  const QStringList z = itemtext.split(QStringLiteral("<br>"), Qt::KeepEmptyParts, Qt::CaseInsensitive);
  auto rein = [](QString s) {
    s.remove(tags);
    // Entities of the escaped values back to characters.
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // &amp; is replaced last: "&amp;lt;" becomes "&lt;" and not "<", which an earlier replacement
    // would have produced.
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
  };
  QString text = rein(z.value(0));
  // The second line is only added when it differs from the first after cleaning.
  if (z.size() > 1 && rein(z[1]) != text)
    text += QStringLiteral("\r") + rein(z[1]);
  if (z.size() > 2)
    text += QStringLiteral("\r") + rein(z[2]);
  // The fourth line is joined to the third with a space, not a line break; lines after the fifth
  // are dropped.
  if (z.size() > 3)
    text += QStringLiteral(" ") + rein(z[3]);
  if (z.size() > 4)
    text += QStringLiteral("\r") + rein(z[4]);
  // Empty parts leave runs of \r; these are collapsed to one break.
  while (text.contains(QLatin1String("\r\r")))
    text.replace(QLatin1String("\r\r"), QLatin1String("\r"));
  QString titel = rein(zeittext).trimmed();
  // trimmed also removes a trailing \r, so a time text "10:00" with an empty item text gives just
  // "10:00".
  return (titel + QStringLiteral("\r") + text.trimmed()).trimmed();
}

// --- Capacity ----------------------------------------------------------------------------------

int Kapazitaetsfensterbreite(int minuten) { return std::max(1, minuten / 15); }

QList<int> Kapazitaetsfensterermitteln(const QList<TKapazitaetseintrag> &eintraege, int zeilen, int maxteilnehmer, int minuten) {
  QList<int> ueber;
  // Any of the three at 0 or less gives no window over capacity, so the loop below never divides
  // the day into windows of no cells.
  if (maxteilnehmer <= 0 || minuten <= 0 || zeilen <= 0)
    return ueber;
  // Four cells per hour: 60 minutes give w 4, while 10 minutes give 0 and so 1.
  const int w = Kapazitaetsfensterbreite(minuten);
  // Windows start at multiples of w; the last may reach past zeilen. With zeilen 10 and w 4 the
  // windows start at cells 0, 4 and 8.
  for (int k = 0; k * w < zeilen; ++k) {
    const int a = k * w;
    const int b = a + w;  // first cell after the window
    QSet<int> gezaehlt;
    int summe = 0;
    for (const TKapazitaetseintrag &e : eintraege) {
      // A tour lies in [a, b) when it ends after a and begins before b: beginn 3, ende 5 with w 4
      // counts in windows 0 and 1. gezaehlt counts a tour with several entries once per window.
      if (e.ende <= a || e.beginn >= b || gezaehlt.contains(e.fuehrung))
        continue;
      gezaehlt.insert(e.fuehrung);
      summe += e.teilnehmer;
    }
    // Only more than maxteilnehmer is over capacity; exactly the limit is not.
    if (summe > maxteilnehmer)
      ueber << k;
  }
  return ueber;
}

// --- Next free day -----------------------------------------------------------------------------

QDate Naechsterfreiertag(const QDate &ab, const QList<QDateTime> &termine, const TWochengrenzen &grenzen, int maxTage) {
  // n starts at 1, so ab itself is never offered; maxTage of 0 or less gives an invalid date.
  for (int n = 1; n <= maxTage; ++n) {
    const QDate d = ab.addDays(n);
    // A one-day period; termine are start times, so a tour counts on the day it starts.
    const TFuehrungszeitraum tag(d, d);
    int anzahl = 0;
    for (const QDateTime &t : termine)
      if (tag.enthaelt(t))
        ++anzahl;
    // dayOfWeek runs 1 (Monday) to 7 (Sunday), matching indices 0 to 6.
    const int grenze = grenzen[d.dayOfWeek() - 1];
    if (grenze == -1)
      continue;
    // With a limit of 0, anzahl < 0 is never true, so only an empty day is free; with limit 2, one
    // tour frees the day and two do not.
    if (anzahl < grenze || (grenze == 0 && anzahl == 0))
      return d;
  }
  return {};
}

// --- Booking operations ------------------------------------------------------------------------

int Angebotsthemaermitteln(TVerbindung &v, int angebot) {
  if (angebot <= 0)
    return 0;
  // The highest thema wins; among equal values the highest key decides.
  const QList<TDatensatz> z =
      v.zeilen(QStringLiteral("SELECT zaehler FROM themen WHERE angebot = ? ORDER BY thema DESC, zaehler DESC LIMIT 1"), {angebot});
  return z.isEmpty() ? 0 : z.first().alsInt(QStringLiteral("zaehler"));
}

int Planfuehrunganlegen(TVerbindung &v, const QDateTime &von, const QDateTime &bis, int themennr, bool themenwerte) {
  TTabelle fuehrungen(v, kTabelle);
  int schluessel = -1;
  {
    TTransaktion transaktion(v);
    QStringList jaNein;
    // The yes/no columns are read up front so that any of them still NULL can be set to 0 before
    // the insert.
    if (!transaktion.ok() || !fuehrungen.bereit() || !Fuehrungsjaneinspalten(v, jaNein)) {
      Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
      return -1;
    }
    const QDateTime jetzt = Uhr::jetzt();
    TDatensatz f = fuehrungen.neuerDatensatz();
    f.setzen(QStringLiteral("bestaetigt"), 0);
    f.setzen(QStringLiteral("teilnehmernichtgesplittet"), 0);
    f.setzen(QStringLiteral("angelegtvonnutzernr"), schluesselOderNull(Konfig.Benutzernr));
    f.setzen(QStringLiteral("angelegtam"), jetzt);
    f.setzen(QStringLiteral("letzteaenderung"), jetzt);
    f.setzen(QStringLiteral("letzteaenderungvon"), Konfig.vollstaendigerbenutzername);
    f.setzen(QStringLiteral("zahlungsart"), Konfig.default_zahlungsart);
    f.setzen(QStringLiteral("ermaessigt"), 0);
    f.setzen(QStringLiteral("nichterschienen"), 0);
    f.setzen(QStringLiteral("bezahlt"), 0);
    // The first journey row by key is the default; with no rows anreise stays unset.
    const QList<TDatensatz> anreise = v.zeilen(QStringLiteral("SELECT anreise FROM anreise ORDER BY zaehler LIMIT 1"));
    if (!anreise.isEmpty())
      f.setzen(QStringLiteral("anreise"), anreise.first().wert(QStringLiteral("anreise")));
    f.setzen(QStringLiteral("sprache"), QStringLiteral("deutsch"));
    f.setzen(QStringLiteral("absage"), 0);
    f.setzen(QStringLiteral("storno"), 0);
    f.setzen(QStringLiteral("herkunft"), schluesselOderNull(Benutzerherkunftermitteln()));
    if (!Fuehrungvorbelegen(v, f)) {
      Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
      return -1;
    }
    // A negative setting leaves reserviertbis empty; 0 reserves until today.
    if (Konfig.ReservierunginTagen >= 0)
      f.setzen(QStringLiteral("reserviertbis"), Uhr::heute().addDays(Konfig.ReservierunginTagen));
    const QString nummer = Buchungsnummererzeugen(v, true);
    // An empty booking number is stored as NULL.
    f.setzen(QStringLiteral("buchungsnr"), nummer.isEmpty() ? QVariant() : QVariant(nummer));
    QDateTime ende = bis;
    f.setzen(QStringLiteral("von"), von);
    // Von 10:00 gives arrival 09:30; it is not moved when the topic's length later changes the
    // end.
    f.setzen(QStringLiteral("ankunft"), von.addSecs(-30 * 60));
    f.setzen(QStringLiteral("guidenr"), schluesselOderNull(platzhalter()));
    // themennr is set only when the topic row exists, so an unknown key leaves the tour without a
    // topic.
    if (const auto t = thema(v, themennr)) {
      f.setzen(QStringLiteral("themennr"), themennr);
      if (themenwerte) {
        const double laenge = t->alsDouble(QStringLiteral("laenge"));
        // A length of 0 or less keeps the given bis.
        if (laenge > 0)
          ende = Stundenaddieren(von, laenge);
        QString treffpunkt;
        if (Treffpunktermitteln(v, t->alsInt(QStringLiteral("treffpunkt")), treffpunkt) && !treffpunkt.isEmpty())
          f.setzen(QStringLiteral("treffpunkt"), treffpunkt);
      }
    }
    f.setzen(QStringLiteral("bis"), ende);
    // The fee last, from the topic, guide and times the tour now has.
    if (!Fuehrungshonorarsetzen(v, f)) {
      Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
      return -1;
    }
    // Runs after the fee so nothing set above is overwritten; only columns still NULL become 0.
    for (const QString &spalte : std::as_const(jaNein))
      if (f.istNull(spalte))
        f.setzen(spalte, 0);
    const QVariant neu = fuehrungen.einfuegen(f);
    if (!neu.isValid()) {
      // A topic or guide another workstation deleted meanwhile is named.
      Meldungen::hinweis(Schreibfehlermeldung(fuehrungen));
      return -1;
    }
    schluessel = neu.toInt();
    // The history row is written in the same transaction as the insert.
    Nutzerhistorieschreiben(v, QStringLiteral("Datensatz angelegt"), schluessel, kTabelle);
    bool ok = true;
    // Works from the stored row by key, so it needs the insert first.
    Fuehrungsspaltenaktualisieren(v, schluessel, &ok);
    if (!ok || !transaktion.bestaetigen()) {
      Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
      return -1;
    }
  }
  return schluessel;
}

bool Planfuehrungverlegen(TVerbindung &v, int fuehrung, const TDatensatz &gezeigt, const QDateTime &von, const QDateTime &bis,
                          int themennr, bool raumbuchungloeschen) {
  TTabelle fuehrungen(v, kTabelle);
  QString meldung, raumbehalten;
  // fehler stays true until a commit succeeds, so every path short of it is reported.
  bool fehler = true;
  {
    TTransaktion transaktion(v);
    bool lesefehler = false;
    const std::optional<TDatensatz> alt =
        transaktion.ok() && fuehrungen.bereit() ? sperrenUndLesen(v, fuehrung, lesefehler) : std::nullopt;
    if (!alt) {
      // The deletion message is chosen only for a really missing row; other failures leave meldung
      // empty for the generic text.
      if (transaktion.ok() && fuehrungen.bereit() && !lesefehler)
        meldung = TTabelle::meldungGeloescht();
    } else {
      TDatensatz neu = *alt;
      QDateTime ende = bis;
      // Only a positive topic other than the tour's own changes anything; the same topic keeps the
      // given bis. A topic row that no longer exists leaves topic, price and end untouched.
      if (themennr > 0 && themennr != alt->alsInt(QStringLiteral("themennr"))) {
        if (const auto t = thema(v, themennr)) {
          const double laenge = t->alsDouble(QStringLiteral("laenge"));
          if (laenge > 0)
            ende = Stundenaddieren(von, laenge);
          neu.setzen(QStringLiteral("themennr"), themennr);
          // Reduced tours take preiserm, the others preis.
          neu.setzen(QStringLiteral("preis"), alt->alsBool(QStringLiteral("ermaessigt")) ? t->wert(QStringLiteral("preiserm"))
                                                                                       : t->wert(QStringLiteral("preis")));
        }
      }
      neu.setzen(QStringLiteral("von"), von);
      neu.setzen(QStringLiteral("bis"), ende);
      ankunftVerschieben(neu, *alt);
      // On a conflict the table's message fills meldung and fehler stays true.
      if (fuehrungschreiben(fuehrungen, neu, gezeigt, meldung)) {
        // The room routine reports its own failure.
        if (raumbuchungloeschen && alt->alsSchluessel(QStringLiteral("raumbelegungszaehler")) > 0 &&
            !Fuehrungsraumbuchungloeschen(v, fuehrung, gezeigt.wert(Zeilenstandfeld(TStandtabelle::Fuehrungen)), &raumbehalten))
          return false;
        fehler = !transaktion.bestaetigen();
      }
    }
  }
  meldenFalls(fehler, meldung);
  // A room booking changed elsewhere stays with the tour: the user learns it once the move is stored.
  if (!fehler && !raumbehalten.isEmpty())
    Meldungen::hinweis(raumbehalten);
  return !fehler;
}

QHash<int, TDatensatz> Splittteilzeiten(TVerbindung &v, int gesplittetvon) {
  QHash<int, TDatensatz> teile;
  if (gesplittetvon <= 0)
    return teile;
  // Each part's times go into a fresh record keyed by zaehler, the shape Planfuehrungumbuchen
  // takes as teilegezeigt.
  for (const TDatensatz &z :
       v.zeilen(QStringLiteral("SELECT zaehler, von, bis, ankunft FROM fuehrungen WHERE gesplittetvon = ?"), {gesplittetvon})) {
    TDatensatz zeiten;
    for (const char *spalte : {"von", "bis", "ankunft"})
      zeiten.setzen(QLatin1String(spalte), z.wert(QLatin1String(spalte)));
    teile.insert(z.alsInt(QStringLiteral("zaehler")), zeiten);
  }
  return teile;
}

bool Planfuehrungumbuchen(TVerbindung &v, int fuehrung, const TDatensatz &gezeigt, const QDateTime &neuerBeginn, bool splitteile,
                          const QHash<int, TDatensatz> &teilegezeigt) {
  TTabelle fuehrungen(v, kTabelle);
  QString meldung, raumbehalten;
  QStringList nichtverschoben;
  bool fehler = true;
  {
    TTransaktion transaktion(v);
    bool lesefehler = false;
    const std::optional<TDatensatz> alt =
        transaktion.ok() && fuehrungen.bereit() ? sperrenUndLesen(v, fuehrung, lesefehler) : std::nullopt;
    if (!alt) {
      if (transaktion.ok() && fuehrungen.bereit() && !lesefehler)
        meldung = TTabelle::meldungGeloescht();
    } else {
      const QDateTime von = alt->alsDatumZeit(QStringLiteral("von"));
      const QDateTime bis = alt->alsDatumZeit(QStringLiteral("bis"));
      // The length in seconds: von 10:00, bis 11:30 gives 5400, so neuerBeginn 14:00 ends at
      // 15:30. With either time invalid the length is 0. The parts are moved with this same
      // length, not their own.
      const qint64 dauer = von.isValid() && bis.isValid() ? von.secsTo(bis) : 0;
      // The new times of a tour, its arrival keeping its distance to the start.
      auto verlegt = [&](const TDatensatz &a) {
        TDatensatz n;
        // A fresh record with only key and times, so nothing else of the row is posted.
        n.setzen(QStringLiteral("zaehler"), a.wert(QStringLiteral("zaehler")));
        n.setzen(QStringLiteral("von"), neuerBeginn);
        n.setzen(QStringLiteral("bis"), neuerBeginn.addSecs(dauer));
        ankunftVerschieben(n, a);
        return n;
      };
      bool ok = fuehrungschreiben(fuehrungen, verlegt(*alt), gezeigt, meldung);
      // The room routine reports its own failure.
      if (ok && alt->alsSchluessel(QStringLiteral("raumbelegungszaehler")) > 0 &&
          !Fuehrungsraumbuchungloeschen(v, fuehrung, gezeigt.wert(Zeilenstandfeld(TStandtabelle::Fuehrungen)), &raumbehalten))
        return false;
      const int gruppe = alt->alsSchluessel(QStringLiteral("gesplittetvon"));
      // Parts move only when asked and the tour belongs to a group; the tour itself is excluded,
      // and the other parts are locked too.
      if (ok && splitteile && gruppe > 0) {
        QSqlQuery q = v.neueAbfrage();
        ok = v.ausfuehren(q, QStringLiteral("SELECT * FROM fuehrungen WHERE gesplittetvon = ? AND zaehler <> ? FOR UPDATE"),
                          {gruppe, fuehrung});
        QList<TDatensatz> teile;
        if (ok) {
          // All parts are collected before any is written.
          const TZeilenleser leser(q, kTabelle);
          while (q.next())
            teile << leser.zeile();
        }
        // A part whose times were changed elsewhere since they were seen keeps them, named.
        for (int i = 0; ok && i < teile.size(); ++i) {
          // A part missing from teilegezeigt passes nullptr and is held to the row as locked now.
          const auto gesehen = teilegezeigt.constFind(teile[i].alsInt(QStringLiteral("zaehler")));
          TDatensatz bekannt = gesehen != teilegezeigt.cend() ? *gesehen : TDatensatz();
          // Splittteilschreiben adds the names of parts it leaves alone to nichtverschoben; the
          // loop stops at the first failure.
          ok = Splittteilschreiben(v, fuehrungen, verlegt(teile[i]), gesehen != teilegezeigt.cend() ? &bekannt : nullptr,
                                   &nichtverschoben);
        }
      }
      fehler = !ok || !transaktion.bestaetigen();
    }
  }
  meldenFalls(fehler, meldung);
  if (!fehler && !raumbehalten.isEmpty())
    Meldungen::hinweis(raumbehalten);
  // The unmoved parts are named only after the rest was committed.
  if (!fehler && !nichtverschoben.isEmpty())
    Meldungen::hinweis(QStringLiteral("Die Zeiten anderer Teile der gesplitteten Führung wurden inzwischen an einem anderen Arbeitsplatz "
                                      "geändert; sie bleiben so und wurden nicht verschoben:\r") +
                       nichtverschoben.join(QStringLiteral("\r")));
  return !fehler;
}

int Planfuehrungzusammenfuehren(TVerbindung &v, int fuehrung) {
  TTabelle fuehrungen(v, kTabelle);
  int schluessel = -1;
  // Passed to sperrenUndLesen, so it tells a failed read from a deleted tour.
  bool fehler = false;
  {
    TTransaktion transaktion(v);
    if (!transaktion.ok() || !fuehrungen.bereit()) {
      Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
      return -1;
    }
    const std::optional<TDatensatz> q = sperrenUndLesen(v, fuehrung, fehler);
    if (!q) {
      Meldungen::hinweis(fehler ? Meldungen::fehlerhafteAbfrage() : TTabelle::meldungGeloescht());
      return -1;
    }
    // Participants and paying participants summed over all parts of the split.
    const auto [teilnehmer, zuzahlende] = Splittteilnehmersummieren(v, fuehrung);
    TDatensatz n = fuehrungen.neuerDatensatz();
    // One hour later: von 10:00 becomes 11:00. A NULL time stays NULL below.
    const QDateTime von = q->alsDatumZeit(QStringLiteral("von")).addSecs(3600);
    const QDateTime bis = q->alsDatumZeit(QStringLiteral("bis")).addSecs(3600);
    n.setzen(QStringLiteral("von"), q->istNull(QStringLiteral("von")) ? QVariant() : QVariant(von));
    n.setzen(QStringLiteral("bis"), q->istNull(QStringLiteral("bis")) ? QVariant() : QVariant(bis));
    // ankunft is copied unchanged, not moved by the hour.
    for (const char *spalte :
         {"themennr", "gruppennr", "anreise", "sprache", "bemerkungen", "zahlungsart", "ermaessigt", "bestaetigt", "nichterschienen",
          "bezahlt", "kategorie", "preis", "ansprechpartner", "ansprechpartnernr", "treffpunkt", "fuehrungenaltersstruktur",
          "ankunft", "herkunft", "zahlungsdatum"})
      n.setzen(QLatin1String(spalte), q->wert(QLatin1String(spalte)));
    n.setzen(QStringLiteral("teilnehmerzahl"), teilnehmer);
    n.setzen(QStringLiteral("zuzahlendeteilnehmer"), zuzahlende);
    // The merged tour gets the placeholder guide, not the guide of the tour.
    n.setzen(QStringLiteral("guidenr"), schluesselOderNull(platzhalter()));
    const QDateTime jetzt = Uhr::jetzt();
    n.setzen(QStringLiteral("angelegtvonnutzernr"), schluesselOderNull(Konfig.Benutzernr));
    n.setzen(QStringLiteral("angelegtam"), jetzt);
    n.setzen(QStringLiteral("letzteaenderung"), jetzt);
    n.setzen(QStringLiteral("letzteaenderungvon"), Konfig.vollstaendigerbenutzername);
    n.setzen(QStringLiteral("absage"), 0);
    n.setzen(QStringLiteral("storno"), 0);
    // A number is drawn, then the tour's own number is taken: the counter advances by one.
    Buchungsnummererzeugen(v, true);
    n.setzen(QStringLiteral("buchungsnr"), q->wert(QStringLiteral("buchungsnr")));
    // The references must be cleared and the fee set before the insert; either failing gives an
    // invalid QVariant and the error path.
    const QVariant neu = Verwaisteverweiseleeren(v, kTabelle, n) && Fuehrungshonorarsetzen(v, n) ? fuehrungen.einfuegen(n) : QVariant();
    if (!neu.isValid()) {
      fehler = true;
    } else {
      schluessel = neu.toInt();
      Nutzerhistorieschreiben(v, QStringLiteral("Datensatz angelegt"), schluessel, kTabelle);
      bool ok = true;
      Fuehrungsspaltenaktualisieren(v, schluessel, &ok);
      fehler = !ok || !transaktion.bestaetigen();
    }
  }
  // A reference that no longer exists is named by the table's message; other failures get the
  // generic text. The early returns above reported themselves.
  meldenFalls(fehler, fuehrungen.verweisFehlt() ? fuehrungen.meldung() : QString());
  return fehler ? -1 : schluessel;
}

TSchreibergebnis Planfuehrungloeschen(TVerbindung &v, int fuehrung, const QVariant &stand, QString *grund) {
  TTransaktion transaktion(v);
  // Nothing is written without a transaction, and nothing is shown.
  if (!transaktion.ok())
    return TSchreibergebnis::Fehler;
  // The history row belongs to the same transaction and goes when the delete does not happen.
  Nutzerhistorieschreiben(v, QStringLiteral("Datensatz gelöscht"), fuehrung, kTabelle);
  const TSchreibergebnis ergebnis = Fuehrungloeschen(v, fuehrung, stand, grund);
  // Anything but a delete takes the history row back with the transaction.
  if (ergebnis != TSchreibergebnis::Ok)
    return ergebnis;
  return transaktion.bestaetigen() ? TSchreibergebnis::Ok : TSchreibergebnis::Fehler;
}

QList<QDateTime> Thementermineermitteln(TVerbindung &v, int thema, const QDate &beginn, const QDate &ende, bool *ok) {
  QList<QDateTime> l;
  QSqlQuery q = v.neueAbfrage();
  // The period's SQL text and values are appended after the topic key, in that order.
  const TBedingung zeitraum = TFuehrungszeitraum(beginn, ende).bedingung(QStringLiteral("von"));
  const bool gut = v.ausfuehren(q, QStringLiteral("SELECT von FROM fuehrungen WHERE themennr = ? AND ") + zeitraum.sql() +
                                       QStringLiteral(" ORDER BY von"),
                                QVariantList{thema} + zeitraum.werte());
  // ok is optional; with a failed query the list is empty.
  if (ok)
    *ok = gut;
  while (gut && q.next())
    l << Wandzeit(q.value(0).toDateTime());
  return l;
}

QSet<int> Webanfragenfuehrungen(TVerbindung &v, const QList<int> &fuehrungen) {
  QSet<int> s;
  // An empty list returns at once, so no query with an empty "IN ()" is built.
  if (fuehrungen.isEmpty())
    return s;
  QVariantList werte;
  QStringList fragen;
  // One placeholder per key; a key listed twice is harmless, as DISTINCT and the set keep one.
  for (int f : fuehrungen) {
    werte << f;
    fragen << QStringLiteral("?");
  }
  QSqlQuery q = v.neueAbfrage();
  // A failed query gives an empty set, the same as no requests at all.
  if (!v.ausfuehren(q, QStringLiteral("SELECT DISTINCT fuehrungsnr FROM webbuchungsanfrage WHERE fuehrungsnr IN (") +
                           fragen.join(QLatin1Char(',')) + QStringLiteral(")"),
                    werte))
    return s;
  while (q.next())
    s.insert(q.value(0).toInt());
  return s;
}
