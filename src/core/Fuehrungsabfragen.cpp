/*
 * Reads and derives values for tours (fuehrungen): guide and group names, a check for a guide
 * booked twice, and the tour's derived columns (guide text, cleaned remarks, total price,
 * summaries of guide requests). Fuehrungsspaltenberechnen computes the derived columns into a row
 * and serves as the folgewerte of each tour write through Eintragschreiben, so a stored tour gets
 * them in the same transaction. Fuehrungsableitungenposten also adds the request summaries and
 * posts them plain. The tour planner and the tour form are reached only through callbacks kept in
 * function-local statics and set from outside.
 */
#include "Fuehrungsabfragen.h"

#include "Preise.h"
#include "core/DatumundZeittools.h"
#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

namespace {


// First character of a name part, never half of a surrogate pair.
QString initiale(const QString &text) {
  // The text is trimmed first, and a leading high surrogate takes two UTF-16 units, so a character
  // outside the BMP stays whole. For example, "  Anna" gives "A."; blank text gives neither an
  // initial nor a dot.
  const QString t = text.trimmed();
  if (t.isEmpty())
    return {};
  return t.left(t.at(0).isHighSurrogate() ? 2 : 1) + QLatin1Char('.');
}

QString guidename(const TDatensatz &g, bool kurz) {
  const QString name = g.alsText(QStringLiteral("name"));
  const QString vorname = g.alsText(QStringLiteral("vorname"));
  if (!kurz)
    return Namevornamebilden(name, vorname);
  // With kurz, a guide named "noch niemand" (in any case) becomes "n.n."; any other guide becomes
  // first-name initial then surname initial, so "Anna" and "Berg" give "A.B.".
  if (name.trimmed().toLower() == QLatin1String("noch niemand"))
    return QStringLiteral("n.n.");
  return initiale(vorname) + initiale(name);
}

// A guide row; none for no key or a guide that is not there. A failed read sets *ok false.
std::optional<TDatensatz> guidelesen(TVerbindung &v, int guide, bool *ok = nullptr) {
  // A key of zero or below is never queried and leaves ok untouched.
  if (guide <= 0)
    return std::nullopt;
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler, anrede, name, vorname FROM guides WHERE zaehler = ?"), {guide})) {
    if (ok)
      *ok = false;
    return std::nullopt;
  }
  // A guide that is not found is no failure: *ok keeps whatever the caller set.
  if (!q.next())
    return std::nullopt;
  return datensatzAusAbfrage(q);
}

// Keys of the additional guides of a tour, in the order they were added.
QList<int> zusatzguides(TVerbindung &v, int fuehrung, bool *ok = nullptr) {
  QList<int> guides;
  QSqlQuery q = v.neueAbfrage();
  // A failed read returns an empty list, so only *ok tells it apart from a tour that has no
  // additional guides.
  if (!v.ausfuehren(q, QStringLiteral("SELECT guide FROM guidefuehrungen WHERE fuehrung = ? ORDER BY zaehler"), {fuehrung})) {
    if (ok)
      *ok = false;
    return guides;
  }
  while (q.next())
    guides << q.value(0).toInt();
  return guides;
}

TPlanungsfenster &planungsfenster() {
  static TPlanungsfenster fenster;
  return fenster;
}

} // namespace

// --- Names ------------------------------------------------------------------------------------

QString Guidenameermitteln(TVerbindung &v, int guide, bool kurz) {
  // An unknown guide, a key of zero or below and a failed read all give an empty name.
  const std::optional<TDatensatz> g = guidelesen(v, guide);
  return g ? guidename(*g, kurz) : QString();
}

// The main guide from guidenr comes first, then each additional guide after ", ". A tour without a
// key has no additional guides to read. Read failures are not reported here.
QString Fuehrungsguidesermitteln(TVerbindung &v, const TDatensatz &fuehrung, bool kurz) {
  QString text = Guidenameermitteln(v, fuehrung.alsSchluessel(QStringLiteral("guidenr")), kurz);
  const int schluessel = fuehrung.alsSchluessel(QStringLiteral("zaehler"));
  if (schluessel <= 0)
    return text;
  for (int guide : zusatzguides(v, schluessel))
    text += QStringLiteral(", ") + Guidenameermitteln(v, guide, kurz);
  return text;
}

QString Gruppennameermitteln(TVerbindung &v, int gruppe) {
  if (gruppe <= 0)
    return {};
  // Only the first row is used; an unknown group gives an empty name.
  const QList<TDatensatz> z =
      v.zeilen(QStringLiteral("SELECT institution, organisation, name, vorname FROM gruppen WHERE zaehler = ?"), {gruppe});
  if (z.isEmpty())
    return {};
  return Gruppennamebilden(z.first());
}

QString Gruppennamebilden(bool institution, const QString &organisation, const QString &name, const QString &vorname) {
  // An institution is named by its organisation, a person by surname and first name.
  return institution ? organisation : Namevornamebilden(name, vorname);
}

QString Gruppennamebilden(const TDatensatz &g) {
  return Gruppennamebilden(g.alsBool(QStringLiteral("institution")), g.alsText(QStringLiteral("organisation")), g.alsText(QStringLiteral("name")),
                           g.alsText(QStringLiteral("vorname")));
}

QString Adressegeloeschttext(const QString &adresse, const QStringList &eingaben, const QString &jetzt, const QString &zeile,
                             bool gespeichert) {
  // Parts are joined with "\r" as the line break. For example, adresse "Müller", zeile "Führung"
  // and gespeichert true give "...gelöscht; die Führung wurde gespeichert.". The lost entries and
  // the new address are appended only when given.
  QString text = QStringLiteral("Die Adresse \"%1\" wurde inzwischen an einem anderen Arbeitsplatz gelöscht").arg(adresse) +
                 (gespeichert ? QStringLiteral("; die %1 wurde gespeichert.").arg(zeile) : QStringLiteral("."));
  if (!eingaben.isEmpty())
    text += QStringLiteral("\rIhre Eingaben zu dieser Adresse konnten nicht gespeichert werden: ") + eingaben.join(QStringLiteral(", "));
  if (!jetzt.isEmpty())
    text += QStringLiteral("\rDie %1 gehört jetzt zur Adresse \"%2\".").arg(zeile, jetzt);
  return text;
}

// text is written only when the meeting point is found; otherwise the result is false, which
// includes a key of zero or below.
bool Treffpunktermitteln(TVerbindung &v, int treffpunkt, QString &text) {
  if (treffpunkt <= 0)
    return false;
  const QList<TDatensatz> z = v.zeilen(QStringLiteral("SELECT treffpunkt FROM treffpunkte WHERE zaehler = ?"), {treffpunkt});
  if (z.isEmpty())
    return false;
  text = z.first().alsText(QStringLiteral("treffpunkt"));
  return true;
}

bool Guidezuordnungpruefen(TVerbindung &v, int guide, int fuehrung) {
  return v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM guidefuehrungen WHERE fuehrung = ? AND guide = ?"), {fuehrung, guide}).toInt() > 0;
}

// --- Guide booked twice -----------------------------------------------------------------------

QString Guideverplantmeldungbilden(TVerbindung &v, int guide, const QDateTime &andererBeginn, const QDateTime &anderesEnde) {
  // Day, month, two-digit year and 24-hour time of the other tour's start and end.
  const QString format = QStringLiteral("dd.MM.yy, hh:mm");
  QString wer;
  // An unknown guide leaves the name empty, so the question then starts with " ist bereits
  // verplant".
  if (const std::optional<TDatensatz> g = guidelesen(v, guide))
    wer = Anredenamebilden(g->alsText(QStringLiteral("anrede")), g->alsText(QStringLiteral("name")), g->alsText(QStringLiteral("vorname")));
  return wer + QStringLiteral(" ist bereits verplant von ") + andererBeginn.toString(format) + QStringLiteral(" bis ") +
         anderesEnde.toString(format) + QStringLiteral(". Soll dieser trotzdem gebucht werden?");
}

bool Guidedoppelbuchungpruefen(TVerbindung &v, int guide, int fuehrung, bool fragen, const QDateTime &von, const QDateTime &bis,
                               int platzhalterguide) {
  // True means the booking may go ahead. No guide and the placeholder guide are never checked for
  // clashes.
  if (guide <= 0 || guide == platzhalterguide)
    return true;
  // Without a period there is nothing to clash with.
  if (!von.isValid() || !bis.isValid())
    return true;
  QSqlQuery q = v.neueAbfrage();
  // The window starts a day before von, so a tour that began the day before and still runs is
  // fetched; tours starting after bis cannot overlap. The tour itself is excluded by its key. A
  // failed read shows a message and refuses the booking.
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT zaehler, von, bis FROM fuehrungen WHERE von >= ? AND von <= ? AND guidenr = ? "
                                   "AND zaehler <> ? ORDER BY von, zaehler"),
                    {von.addDays(-1), bis, guide, fuehrung})) {
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
    return false;
  }
  QDateTime konfliktvon, konfliktbis;
  bool konflikt = false;
  while (q.next()) {
    // Stored times pass through Wandzeit before they are compared with von and bis.
    const QDateTime av = Wandzeit(q.value(1).toDateTime());
    const QDateTime ab = Wandzeit(q.value(2).toDateTime());
    // There is an overlap when the new start lies inside the other tour, the new end lies inside
    // it, or the new tour starts at or before the other's start and ends after it. For example,
    // 10:00–12:00 against 11:00–13:00 clashes (12:00 > 11:00 and < 13:00); against 12:00–13:00 it
    // does not, because touching ends do not count.
    const bool ueberschneidung = (von >= av && von < ab) || (bis > av && bis < ab) || (von <= av && bis > av);
    if (ueberschneidung) {
      konflikt = true;
      // The last overlapping row wins, so with ORDER BY von the question names the latest-starting
      // clash.
      konfliktvon = av;
      konfliktbis = ab;
    }
  }
  if (!konflikt)
    return true;
  // With fragen false, any clash refuses the booking; otherwise the user's answer decides.
  return fragen && Meldungen::frage(Guideverplantmeldungbilden(v, guide, konfliktvon, konfliktbis));
}

bool Guidedoppelbuchungpruefen(TVerbindung &v, int guide, int fuehrung, bool fragen, const QDateTime &von, const QDateTime &bis) {
  // A blank or non-numeric setting gives 0, which never matters, because a guide of zero or below
  // returns before the comparison.
  return Guidedoppelbuchungpruefen(v, guide, fuehrung, fragen, von, bis, Konfig.nichtgebuchterGuide.trimmed().toInt());
}

// --- Derived columns --------------------------------------------------------------------------

QString Fuehrungsguidesspaltebilden(TVerbindung &v, int fuehrung, int guidenr, bool *ok) {
  // *ok starts true, and only a failed read in guidelesen or zusatzguides sets it false. Guides
  // that are not found are simply skipped.
  if (ok)
    *ok = true;
  QString text;
  if (const std::optional<TDatensatz> g = guidelesen(v, guidenr, ok))
    text = guidename(*g, false);
  if (fuehrung <= 0)
    return text;
  for (int guide : zusatzguides(v, fuehrung, ok)) {
    const std::optional<TDatensatz> g = guidelesen(v, guide, ok);
    if (!g)
      continue;
    if (!text.isEmpty())
      text += QStringLiteral(", ");
    // Unlike the main guide's long name, each additional guide's name is built with
    // Namevornamebilden's third argument set to true.
    text += Namevornamebilden(g->alsText(QStringLiteral("name")), g->alsText(QStringLiteral("vorname")), true);
  }
  return text;
}

QString Zeilenumbruechebereinigen(const QString &text) {
  // Text without "<br>" is returned unchanged. A single leading "<br>" is dropped and the rest
  // become "\r", so "<br>a<br>b" gives "a\rb".
  if (!text.contains(QLatin1String("<br>")))
    return text;
  QString t = text;
  if (t.startsWith(QLatin1String("<br>")))
    t.remove(0, 4);
  return t.replace(QLatin1String("<br>"), QLatin1String("\r"));
}

// A column is set only when its new value differs, so an unchanged tour yields no differences and
// no write. When it returns false, columns set before the failed read are already changed in
// zeile.
bool Fuehrungsspaltenberechnen(TVerbindung &v, const TTabelle &fuehrungen, TDatensatz &zeile) {
  const int fuehrung = zeile.alsSchluessel(QStringLiteral("zaehler"));
  // A read that failed must not empty the guide text or zero the price.
  bool gelesen = true;
  const QString guidetext = Fuehrungsguidesspaltebilden(v, fuehrung, zeile.alsSchluessel(QStringLiteral("guidenr")), &gelesen);
  if (!gelesen)
    return false;
  // zuschneiden fits the text to the column, so the comparison is made against what would actually
  // be stored.
  const QString guides = fuehrungen.zuschneiden(QStringLiteral("gebuchteguidesspalte"), guidetext).toString();
  if (guides != zeile.alsText(QStringLiteral("gebuchteguidesspalte")))
    zeile.setzen(QStringLiteral("gebuchteguidesspalte"), guides);
  for (const char *spalte : {"bemerkungen", "bemerkungen2"}) {
    const QString text = zeile.alsText(QLatin1String(spalte));
    if (text.contains(QLatin1String("<br>")))
      zeile.setzen(QLatin1String(spalte), Zeilenumbruechebereinigen(text));
  }
  // The price comes from the theme and the participant counts, with the row's preis passed along;
  // gelesen turns false when a read fails.
  const double preis = Themenpreisberechnen(v, zeile.alsInt(QStringLiteral("themennr")), zeile.alsInt(QStringLiteral("teilnehmerzahl")),
                                            zeile.alsInt(QStringLiteral("zuzahlendeteilnehmer")), true,
                                            zeile.alsInt(QStringLiteral("teilnehmerermaessigt")), zeile.alsDouble(QStringLiteral("preis")),
                                            &gelesen);
  if (!gelesen)
    return false;
  // Both sides are whole cents (the column is DECIMAL(10,2), the price is rounded): an
  // unchanged price compares equal and is not written again.
  if (zeile.istNull(QStringLiteral("gesamtpreisspalte")) || preis != zeile.alsDouble(QStringLiteral("gesamtpreisspalte")))
    zeile.setzen(QStringLiteral("gesamtpreisspalte"), preis);
  return true;
}

// Reads the tour through its own table object, recomputes the derived columns and writes only
// those that changed: no lock, stamp or history. It returns true only when the guide text changed.
// A tour that is not found gives false without a message. A failure sets *ok false, or shows a
// message when ok is null.
bool Fuehrungsspaltenaktualisieren(TVerbindung &v, int fuehrung, bool *ok) {
  if (ok)
    *ok = true;
  auto fehlschlag = [ok]() {
    if (ok)
      *ok = false;
    else
      Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
    return false;
  };
  TTabelle fuehrungen(v, QStringLiteral("fuehrungen"));
  if (!fuehrungen.oeffnen())
    return fehlschlag();
  const std::optional<TDatensatz> alt = fuehrungen.finden(fuehrung);
  if (!alt)
    return fuehrungen.letzterFehler().isEmpty() ? false : fehlschlag();
  TDatensatz neu = *alt;
  if (!Fuehrungsspaltenberechnen(v, fuehrungen, neu))
    return fehlschlag();
  // Unchanged columns are not written; nothing changed: no statement at all.
  if (!neu.unterschiede(*alt).isEmpty() && !fuehrungen.aendern(neu, &*alt))
    return fehlschlag();
  return !TDatensatz::feldGleich(neu.wert(QStringLiteral("gebuchteguidesspalte")), alt->wert(QStringLiteral("gebuchteguidesspalte")));
}

// Rows are read in zaehler order, so the cancellation and invoice lists ("short name:dd.MM.",
// joined by commas) follow that order. A failed read of the requests returns false; the guide
// names inside the loop are read without any failure check.
bool Fuehrungsanfragenzusammenfassen(TVerbindung &v, const TTabelle &fuehrungen, TDatensatz &zeile) {
  QStringList absagen, rechnungen;
  QDateTime neueste;
  // A request time not after this bound counts as empty and never becomes the latest request.
  const QDateTime grenze = Wandzeit(QDate(1900, 1, 1), QTime(0, 0));
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT guide, anfrageguide, absageguide, guiderechnungerhalten FROM guideanfragenabsagen "
                                      "WHERE fuehrung = ? ORDER BY zaehler"),
                    {zeile.alsSchluessel(QStringLiteral("zaehler"))}))
    return false;
  const TZeilenleser leser(q);
  while (q.next()) {
    const TDatensatz a = leser.zeile();
    const QDateTime anfrage = a.alsDatumZeit(QStringLiteral("anfrageguide"));
    if (anfrage.isValid() && anfrage > grenze && (!neueste.isValid() || anfrage > neueste))
      neueste = anfrage;
    const QString kurz = Guidenameermitteln(v, a.alsInt(QStringLiteral("guide")), true);
    const QDateTime absage = a.alsDatumZeit(QStringLiteral("absageguide"));
    if (absage.isValid())
      absagen << kurz + QLatin1Char(':') + absage.toString(QStringLiteral("dd.MM."));
    // The invoices received: the rows that carry an invoice date.
    const QDateTime rechnung = a.alsDatumZeit(QStringLiteral("guiderechnungerhalten"));
    // A valid date that Datumleerpruefen counts as empty is left out of the invoice list.
    if (rechnung.isValid() && !Datumleerpruefen(rechnung))
      rechnungen << kurz + QLatin1Char(':') + rechnung.toString(QStringLiteral("dd.MM."));
  }
  // A summary column is set only when its fitted text differs from the row's; an empty text is
  // stored as NULL.
  auto setzen = [&](const QString &spalte, const QString &text) {
    const QString neu = fuehrungen.zuschneiden(spalte, text).toString();
    if (neu != zeile.alsText(spalte))
      zeile.setzen(spalte, neu.isEmpty() ? QVariant() : QVariant(neu));
  };
  setzen(QStringLiteral("absageguides"), absagen.join(QLatin1Char(',')));
  setzen(QStringLiteral("guiderechnungerhaltenspalte"), rechnungen.join(QLatin1Char(',')));
  // When no request has a usable time, letzteguideanfrage keeps its value and is never cleared.
  if (neueste.isValid() && neueste != zeile.alsDatumZeit(QStringLiteral("letzteguideanfrage")))
    zeile.setzen(QStringLiteral("letzteguideanfrage"), neueste);
  return true;
}

namespace {
// Adds the tour's column sets (checked and kept as one), the summary columns as derived, and
// Fuehrungsspaltenberechnen as follow-up values. The lambda holds a reference to the table, which
// stays valid because t lives until Eintragschreiben returns.
TEintragsergebnis Fuehrungsspaltenschreiben(TVerbindung &v, TEintrag e) {
  TTabellenzugang t(v, QStringLiteral("fuehrungen"));
  e.saetze = Fuehrungsspaltensaetze();
  e.abgeleitet = Fuehrungszusammenfassungsspalten();
  TTabelle &fuehrungen = *t;
  e.folgewerte = [&fuehrungen](TVerbindung &verbindung, TDatensatz &z) { return Fuehrungsspaltenberechnen(verbindung, fuehrungen, z); };
  return Eintragschreiben(fuehrungen, e);
}
}  // namespace

TEintragsergebnis Fuehrungsspaltenschreiben(TVerbindung &v, int fuehrung, const QVariantHash &werte, const QVariantHash &bedingung) {
  return Fuehrungsspaltenschreiben(v, Spalteneintrag(fuehrung, werte, bedingung));
}

TEintragsergebnis Fuehrungsspaltenposten(TVerbindung &v, int fuehrung, const QVariantHash &werte, const QVariantHash &bedingung) {
  return Fuehrungsspaltenschreiben(v, Schlichteintrag(fuehrung, werte, bedingung));
}

// There are no entries of the user's: the row as found is brought up to date without stamp or
// history, and only the columns that changed are written. The && stops at the first computation
// that fails, which stores nothing.
bool Fuehrungsableitungenposten(TVerbindung &v, int fuehrung) {
  TTabellenzugang t(v, QStringLiteral("fuehrungen"));
  TEintrag e;
  e.schluessel = fuehrung;
  e.stempel = TEintrag::TStempel::Nie;
  e.aufzeichnung = TEintrag::TAufzeichnung::Keine;
  TTabelle &fuehrungen = *t;
  e.folgewerte = [&fuehrungen](TVerbindung &verbindung, TDatensatz &z) {
    return Fuehrungsanfragenzusammenfassen(verbindung, fuehrungen, z) && Fuehrungsspaltenberechnen(verbindung, fuehrungen, z);
  };
  return Eintragschreiben(fuehrungen, e).ok();
}

// The columns Eintragschreiben treats as derived for a tour: written plain, never as the user's
// entries.
const QStringList &Fuehrungszusammenfassungsspalten() {
  static const QStringList s{QStringLiteral("absageguides"), QStringLiteral("guiderechnungerhaltenspalte"),
                             QStringLiteral("letzteguideanfrage"), QStringLiteral("gebuchteguidesspalte")};
  return s;
}

// honorar is set only when the read succeeded; otherwise the row keeps its old fee.
bool Fuehrungshonorarsetzen(TVerbindung &v, TDatensatz &zeile, bool vomGuide) {
  bool ok = true;
  const double h = Honorarberechnen(v, zeile.alsSchluessel(QStringLiteral("guidenr")), zeile.alsSchluessel(QStringLiteral("themennr")),
                                    zeile.alsDatumZeit(QStringLiteral("von")), zeile.alsDatumZeit(QStringLiteral("bis")), vomGuide, &ok);
  if (ok)
    zeile.setzen(QStringLiteral("honorar"), h);
  return ok;
}

bool Fuehrungshonorarsetzen(TVerbindung &v, TDatensatz &zeile) { return Fuehrungshonorarsetzen(v, zeile, Konfig.honorarabhaengigvomguide); }

// Start, end and arrival form one set, and the participant counts form another: a change by
// another workstation to any member keeps the whole set.
const QList<QStringList> &Fuehrungsspaltensaetze() {
  static const QList<QStringList> s{
      {QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("ankunft")},
      {QStringLiteral("teilnehmerzahl"), QStringLiteral("zuzahlendeteilnehmer"), QStringLiteral("teilnehmerermaessigt"),
       QStringLiteral("teilnehmerfrei")}};
  return s;
}

// Moves the end onto the start's day and keeps its time of day: a start on day D at 10:00 and an
// end on D+3 at 12:00 give D at 12:00. bis is kept as given when that result is invalid, or when
// it would fall before the start while bis is on the next day.
QDateTime Fuehrungsendeausrichten(const QDateTime &von, const QDateTime &bis) {
  if (!von.isValid() || !bis.isValid())
    return bis;
  const QDateTime ende = Wandzeit(von.date(), bis.time());
  // A time the clocks skip on the start's day stays where it is: never an end of none.
  if (!ende.isValid() || (ende < von && bis.date() == von.date().addDays(1)))
    return bis;
  return ende;
}

QString Endevorbeginntext(const QString &was) { return QStringLiteral("Das Ende liegt vor dem Beginn der %1.").arg(was); }

// Only two valid times can be in the wrong order; equal times pass.
bool Endevorbeginn(const QDateTime &beginn, const QDateTime &ende) { return beginn.isValid() && ende.isValid() && ende < beginn; }

QString Fuehrungszeitenfehler(const QDateTime &ankunft, const QDateTime &von, const QDateTime &bis) {
  // Without a start nothing is checked. The end is checked before the arrival, so at most one
  // message comes back.
  if (!von.isValid())
    return {};
  if (Endevorbeginn(von, bis))
    return Endevorbeginntext() + QStringLiteral("\rBitte korrigieren Sie den Beginn oder das Ende.");
  if (ankunft.isValid() && ankunft > von)
    return QStringLiteral("Die Ankunft liegt nach dem Beginn der Führung.\rBitte korrigieren Sie die Ankunft oder den Beginn.");
  return {};
}

// Keeps the arrival's offset to the start: arrival 9:30, old start 10:00 and new start 14:00 give
// 13:30. Any invalid input gives an invalid time.
QDateTime Ankunftverschieben(const QDateTime &ankunft, const QDateTime &altvon, const QDateTime &neuvon) {
  if (!ankunft.isValid() || !altvon.isValid() || !neuvon.isValid())
    return {};
  return neuvon.addSecs(altvon.secsTo(ankunft));
}

// --- Tour planner -----------------------------------------------------------------------------

void Planungsfenstersetzen(TPlanungsfenster fenster) { planungsfenster() = std::move(fenster); }

bool Planungverfuegbar() { return static_cast<bool>(planungsfenster()); }

// False when no planner callback has been set; otherwise the callback opens the planner on the
// given day.
bool Planungoeffnen(const QDate &tag) {
  if (!planungsfenster())
    return false;
  planungsfenster()(tag);
  return true;
}

// --- Tour booking form ------------------------------------------------------------------------

namespace {
TFuehrungsformularfenster &fuehrungsformular() {
  static TFuehrungsformularfenster f;
  return f;
}
}  // namespace

void Fuehrungsformularsetzen(TFuehrungsformularfenster fenster) { fuehrungsformular() = std::move(fenster); }

bool Fuehrungsformularverfuegbar() { return static_cast<bool>(fuehrungsformular()); }

// Without a form callback the result is a default one with geoeffnet false. Otherwise geoeffnet is
// set to true whatever the callback returned.
TFuehrungsformularergebnis Fuehrungsformularoeffnen(QWidget *eltern, int fuehrung, bool neu) {
  if (!fuehrungsformular())
    return {};
  TFuehrungsformularergebnis e = fuehrungsformular()(eltern, fuehrung, neu);
  e.geoeffnet = true;
  return e;
}

// Every failed read shows a message, while a tour that is not found gives nullopt silently.
std::optional<TDatensatz> Fuehrunglesen(TTabelle &fuehrungen, int fuehrung) {
  if (!fuehrungen.oeffnen()) {
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
    return std::nullopt;
  }
  std::optional<TDatensatz> f = fuehrungen.finden(fuehrung);
  if (!f && !fuehrungen.letzterFehler().isEmpty())
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
  return f;
}
