/*
 * Shared routines for rooms and room bookings that work over a TVerbindung. They create and delete
 * rooms, check a room's unavailability window, repair a booking's start and end, create a series
 * of copies, and map booking times to planner cells of four per hour. They also build the
 * planner's header and HTML cell text, ask about and delete a booking with its series, and print
 * one booking's details. The deletes send each row with its version value, and the caller gets the
 * rows whose version no longer matched.
 */
#include "Raumroutinen.h"
#include "core/Zeilenloeschen.h"
#include "platform/Eigenezeile.h"
#include "platform/Uhr.h"

#include "components/druckformulareunit.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeilenstand.h"
#include "platform/Datensatz.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"
#include "tours/Raumbelegungskopien.h"

#include <QSqlQuery>

// Inserts a room with only its creator and time stamps, storing NULL as creator when benutzernr is
// 0 or less. Returns the new key, or 0 when the insert fails.
int Raumanlegen(TVerbindung &v, int benutzernr, const QDateTime &jetzt) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("INSERT INTO raeume (angelegtvonnutzernr, angelegtam, letzteaenderung) VALUES (?, ?, ?)"),
                    {benutzernr > 0 ? QVariant(benutzernr) : QVariant(), jetzt, jetzt}))
    return 0;
  return q.lastInsertId().toInt();
}

TLoeschergebnis Raumloeschen(TVerbindung &v, const TGezeigteZeile &raum) {
  // The origin rows exist only for the room and go with it; bookings are records of their own.
  return Zeilenloeschen(v, {QStringLiteral("raeume"), {raum}});
}

// A room is unavailable only when both bounds are set and now lies from the start through the end,
// both inclusive; in every other case this returns true.
bool Raumverfuegbar(const TDatensatz &raum, const QDateTime &jetzt) {
  const QDateTime von = raum.alsDatumZeit(QStringLiteral("nichtverfuegbarvon"));
  const QDateTime bis = raum.alsDatumZeit(QStringLiteral("nichtverfuegbarbis"));
  if (!von.isValid() || jetzt < von)
    return true;
  return !bis.isValid() || jetzt > bis;
}

void Raumbelegungszeitennormalisieren(QDateTime &von, QDateTime &bis) {
  // An empty end counts as the zero date, before any start.
  if (von.isValid() && !bis.isValid()) {
    // Example: a booking from 14:00 with no end ends at 15:30.
    bis = von.addSecs(90 * 60);
    return;
  }
  if (!von.isValid() || !bis.isValid() || von <= bis)
    return;
  // An end before the start keeps its time of day but takes the start's date. A start at 14:00
  // with an end at 16:00 on the day before gets 16:00 on the start's day. An end at 12:00 would
  // still be earlier, so it falls back to start plus 90 minutes, which is 15:30.
  bis = Wandzeit(von.date(), bis.time());
  if (von > bis)
    bis = von.addSecs(90 * 60);
}

// Returns the number of copies made, or -1 on any failure, in which case the transaction is not
// confirmed.
int Raumbelegungserieanlegen(TVerbindung &v, int quelle, const QList<QDate> &tage, const QTime &beginn, const QTime &ende,
                             int benutzernr, QString *meldung) {
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return -1;
  // The head of the series carries its own key even when no day was chosen.
  const int gefunden = v.aendern(QStringLiteral("UPDATE raumbelegungen SET serienzaehler = ? WHERE zaehler = ?"), {quelle, quelle});
  // Zero changed rows means the head is gone: the caller is told and the row is reported as
  // deleted. A negative count is a failed statement.
  if (gefunden <= 0) {
    if (gefunden == 0) {
      if (meldung)
        *meldung = TTabelle::meldungGeloescht();
      Eigenezeile::geloescht(QStringLiteral("raumbelegungen"), quelle);
    }
    return -1;
  }
  int n = 0;
  for (const QDate &tag : tage) {
    if (!tag.isValid())
      continue;
    // An invalid start or end time becomes midnight on that day; days that are not valid dates are
    // skipped and not counted.
    const QDateTime von = Wandzeit(tag, beginn.isValid() ? beginn : QTime(0, 0));
    const QDateTime bis = Wandzeit(tag, ende.isValid() ? ende : QTime(0, 0));
    if (RaumbelegungkopierenohneMeldung(v, quelle, true, false, von, bis, 0, benutzernr, meldung) < 0)
      return -1;
    ++n;
  }
  return transaktion.bestaetigen() ? n : -1;
}

// Maps a booking to planner cells, with four cells per hour counted from hour s. The start's
// minutes map as 0–14 to 0, 15–20 to 1, 21–40 to 2 and 41 and above to 3, and a start before s
// gives cell 0. Example: s = 8, from 9:30 to 11:45 gives begin (9−8)·4+2 = 6 and end (11−8)·4+3 =
// 15.
QPair<int, int> Raumbelegungszellen(const QDateTime &von, const QDateTime &bis, int s) {
  const QTime a = von.time();
  int beginn = 0;
  if (a.hour() >= s) {
    const int m = a.minute();
    beginn = (a.hour() - s) * 4 + (m >= 41 ? 3 : m >= 21 ? 2 : m >= 15 ? 1 : 0);
  }
  // With no end, or an end not after the start, the end is the start plus one hour, so 9:30 gives
  // cell 10 when s is 8.
  int h = a.hour() + 1, m = a.minute();
  if (bis.isValid() && bis.time() > a) {
    h = bis.time().hour();
    m = bis.time().minute();
  }
  // The end's minutes also map 51 and above to 4, which is the first cell of the next hour.
  const int ende = (h - s) * 4 + (m >= 51 ? 4 : m >= 41 ? 3 : m >= 21 ? 2 : m >= 15 ? 1 : 0);
  // The end is always at least one cell after the begin, so every booking covers at least one
  // cell.
  return {beginn, qMax(ende, beginn + 1)};
}

QString Raumplanerkopf(const TDatensatz &raum) {
  // The separators are a backslash followed by n, not newline characters.
  QString kopf = raum.alsText(QStringLiteral("nummer")) + QStringLiteral("\\n") + raum.alsText(QStringLiteral("bezeichnung")) +
                 QStringLiteral("\\n");
  const QString stock = raum.alsText(QStringLiteral("stockwerk"));
  if (!stock.isEmpty())
    kopf += QStringLiteral(" Etg.: ") + stock;
  return kopf;
}

// HTML for a booking's planner cell. It shows the day, or the range of days when the booking spans
// several, then the group, the contact person, the topic, the event type, the caterer, the on-site
// contact and the number of participants. Empty values are left out and text values are
// HTML-escaped.
QString Raumbelegungsplanertext(const TDatensatz &b, const QString &ansprechpartner) {
  const auto html = [](const QString &t) { return t.toHtmlEscaped(); };
  const QDateTime von = b.alsDatumZeit(QStringLiteral("von"));
  const QDateTime bis = b.alsDatumZeit(QStringLiteral("bis"));
  const auto tagmonat = [](const QDate &d) { return d.toString(QStringLiteral("dd.MM.")); };
  QString t;
  if (von.isValid()) {
    if (!bis.isValid() || von.date() == bis.date())
      t += QStringLiteral("<center>") + tagmonat(von.date()) + QStringLiteral("</center><br>");
    else
      t += QStringLiteral("<center>") + tagmonat(von.date()) + QStringLiteral("-") + tagmonat(bis.date()) + QStringLiteral("</center><br>");
  }
  if (b.alsSchluessel(QStringLiteral("gruppennr")) > 0) {
    // The group's name, its organisation when it has none.
    QString name = b.alsText(QStringLiteral("name"));
    if (name.isEmpty())
      name = b.alsText(QStringLiteral("organisation"));
    if (!name.isEmpty())
      t += QStringLiteral("<b>") + html(name) + QStringLiteral("</b><br>");
  }
  if (!ansprechpartner.trimmed().isEmpty())
    t += html(ansprechpartner) + QStringLiteral("<br>");
  for (const char *feld : {"thema", "artderveranstaltung"}) {
    const QString w = b.alsText(QLatin1String(feld));
    if (!w.isEmpty())
      t += QStringLiteral("<b>") + html(w) + QStringLiteral("</b><br>");
  }
  for (const char *feld : {"caterer", "ansprechpartnervorort"}) {
    const QString w = b.alsText(QLatin1String(feld));
    if (!w.isEmpty())
      t += html(w) + QStringLiteral("<br>");
  }
  const QString tn = b.alsText(QStringLiteral("teilnehmerzahl"));
  if (!tn.isEmpty())
    t += QStringLiteral("#") + html(tn);
  return t;
}

// Returns true only when the delete ran without an error and the booking itself did not fail its
// version check. A missing write right, a refused question or a failed query gives false without
// deleting.
bool Raumbelegungloeschenfragen(TVerbindung &v, int buchung, const QVariant &stand, QWidget *eltern,
                                const std::function<void()> &neuLesen, const QString &frage) {
  if (buchung <= 0 || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben, eltern))
    return false;
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT IFNULL(serienzaehler, 0) FROM raumbelegungen WHERE zaehler = ?"), {buchung})) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), eltern);
    return false;
  }
  // A booking gone meanwhile has no series to ask for; its delete tells the user.
  const int serie = q.next() ? q.value(0).toInt() : 0;
  if (!Meldungen::frage(frage, eltern))
    return false;
  // The chosen booking goes at the version the caller shows; series members go at the version read
  // with the series.
  QList<TGezeigteZeile> weg{{buchung, stand, {}}};
  if (serie > 0 &&
      Meldungen::frage(QStringLiteral("Für diese Raumbelegung wurde eine Serie angelegt.\rSoll die komplette Serie gelöscht werden?"), eltern))
    for (const TGezeigteZeile &s : Raumbelegungsserie(v, serie))
      if (s.schluessel != buchung)
        weg << s;
  const TLoeschergebnis e = Raumbelegungenloeschen(v, weg);
  // The messages come over the view as it is now. A booking gone already is what was wanted.
  neuLesen();
  if (!e.ok) {
    Meldungen::fehler(e.meldung, eltern);
    return false;
  }
  bool selbst = false;
  QStringList texte, serieGeaendert;
  for (const TGezeigteZeile &s : e.geaendert) {
    if (s.schluessel == buchung)
      selbst = true;
    else
      serieGeaendert << s.bezeichnung;
  }
  if (selbst)
    texte << TTabelle::meldungKonflikt();
  if (!serieGeaendert.isEmpty())
    texte << Nichtgeloeschttext(TStandtabelle::Raumbelegungen, serieGeaendert);
  Loeschhinweis(texte, serieGeaendert, eltern);
  // A booking changed since it was shown counts as not deleted, even when other members of its
  // series were deleted.
  return !selbst;
}

// Prints the detail sheet of one booking. It returns false without printing when there is no
// database, no key, or no such booking.
bool Raumdetailsdrucken(QWidget *eltern, int belegung, bool preview, const QString &titel) {
  TDatenbank *d = Datenbank();
  if (!d || belegung <= 0)
    return false;
  const std::optional<TDatensatz> b = d->Raumbelegungen.finden(belegung);
  if (!b)
    return false;
  TDatensatz zeile = *b;
  const QDateTime von = b->alsDatumZeit(QStringLiteral("von"));
  if (von.isValid()) {
    // The booking list's columns for this one booking; the shared list query stays as it is.
    TRaumbelegungsfilter f;
    f.beginn = von.date();
    f.ende = von.date();
    f.Raeumefilter = true;
    f.raumzaehler = b->alsInt(QStringLiteral("raumnr"));
    f.nichtverfuegbareraeumeanzeigen = true;
    TGemeinsameAbfrage abfrage;
    if (abfrage.ausfuehren(d->Connection, d->RaumbelegungenSQL(f)) && abfrage.finden(belegung))
      zeile = abfrage.datensatz();
  }
  Tdruckformulare druck(eltern);
  druck.Raumbelegungen = {zeile};
  druck.printRaumdetails(preview, titel, true, belegung);
  return true;
}
