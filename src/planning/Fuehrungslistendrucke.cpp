/*
 * Prints the tour-list reports. Each report reads its tours through the filter's own statement
 * into a private row list, so the screen list is left untouched. The rows then go to a print form
 * together with a date-range title. Fuehrungslistedrucken either prints one report for the whole
 * filter, or loops over a list of guides and narrows a copy of the filter to each guide in turn.
 * Fuehrungslistenbriefvorbereiten only sets the global context that the template menu reads later.
 */
#include "Fuehrungslistendrucke.h"
#include "platform/Nachladen.h"

#include "components/Vorlagenmenues.h"
#include "components/druckformulareunit.h"
#include "core/Datenbanken.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QApplication>

// The two dates are always formatted as dd.MM.yyyy. The guide line is left out only for a null
// name: an empty but non-null name still yields "Guide: " followed by '\r'.
QString Fuehrungslistentitel(const QDate &von, const QDate &bis, const QString &guidename) {
  const QString titel = QStringLiteral("Übersicht der Begleitungen vom ") + von.toString(QStringLiteral("dd.MM.yyyy")) +
                        QStringLiteral(" bis zum ") + bis.toString(QStringLiteral("dd.MM.yyyy"));
  return guidename.isNull() ? titel : QStringLiteral("Guide: ") + guidename + QLatin1Char('\r') + titel;
}

namespace {
// Returns false after it has already shown the error. Three steps can fail: building the statement
// (a generic text is used when the builder gives none), running it, and reloading the long texts.
bool zeilenLesen(TDatenbank &db, const TFuehrungsfilter &filter, QList<TDatensatz> &zeilen) {
  const TAnweisung a = db.FuehrungenSQL(filter);
  if (!a.ok()) {
    Meldungen::fehler(a.fehler.isEmpty() ? QStringLiteral("Fehlerhafte SQL-Abfrage.") : a.fehler);
    return false;
  }
  QSqlQuery q = db.Connection.neueAbfrage();
  if (!db.Connection.ausfuehren(q, a.sql, a.werte)) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + db.Connection.letzterFehler());
    return false;
  }
  // The list is cleared only after the statement has run, so an earlier failure leaves the
  // caller's rows as they were. A failure in Nachladen leaves the freshly read rows in place.
  zeilen.clear();
  const TZeilenleser leser(q);
  while (q.next())
    zeilen << leser.zeile();
  // The long texts are not part of the list's statement.
  if (!Nachladen(db.Connection, a.nachladen, zeilen)) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + db.Connection.letzterFehler());
    return false;
  }
  return true;
}

// Maps each report kind to one print method of a Tdruckformulare object that exists only for this
// call. The detail, companion and day lists pass false as their third argument.
void berichtAusgeben(QWidget *fenster, TFuehrungslistenbericht bericht, bool preview, const QList<TDatensatz> &zeilen,
                     const QString &titel) {
  Tdruckformulare druck(fenster);
  druck.Fuehrungen = zeilen;
  switch (bericht) {
  case TFuehrungslistenbericht::Uebersichtsliste:
    druck.printAngebotsliste(preview, titel);
    break;
  case TFuehrungslistenbericht::Detailliste:
    druck.printBegleitungsliste(preview, titel, false);
    break;
  case TFuehrungslistenbericht::Begleitungsliste:
    druck.printBegleitungen2(preview, titel, false);
    break;
  case TFuehrungslistenbericht::KassenlisteQuer:
    druck.printkassenliste(preview, titel);
    break;
  case TFuehrungslistenbericht::Tagesliste:
    druck.printtagesliste2(preview, titel, false);
    break;
  case TFuehrungslistenbericht::KassenlisteHoch:
    druck.printkassenliste2(preview, titel);
    break;
  }
}
}

int Fuehrungslistedrucken(QWidget *fenster, TFuehrungslistenbericht bericht, bool preview, const TFuehrungsfilter &filter,
                          bool einzelneGuides, const QList<int> &guides) {
  TDatenbank *db = Datenbank();
  if (!db)
    return 0;
  // The detail list is the only report that is printed even when it has no rows.
  const bool auchLeer = bericht == TFuehrungslistenbericht::Detailliste;
  QList<TDatensatz> zeilen;
  if (!einzelneGuides) {
    if (!zeilenLesen(*db, filter, zeilen))
      return 0;
    if (zeilen.isEmpty() && !auchLeer)
      return 0;
    // With a guide filter but no rows, the name is empty but non-null, so the title still carries
    // a "Guide: " line. Without a guide filter the name is null and that line is dropped.
    const QString guidename = filter.Guidefilter ? (zeilen.isEmpty() ? QString(QLatin1String("")) : zeilen.first().alsText(QStringLiteral("guidename")))
                                                 : QString();
    berichtAusgeben(fenster, bericht, preview, zeilen, Fuehrungslistentitel(filter.beginn, filter.ende, guidename));
    return 1;
  }
  int gedruckt = 0;
  // Each guide works on its own copy of the filter. A failed read stops the loop and returns the
  // count printed so far; the reports already printed stay printed.
  for (int guide : guides) {
    TFuehrungsfilter f = filter;
    f.Guidefilter = true;
    f.guidezaehler = guide;
    if (!zeilenLesen(*db, f, zeilen))
      return gedruckt;
    if (zeilen.isEmpty() && !auchLeer)
      continue;
    // The empty detail list of a guide without tours still names the guide.
    const QString guidename = zeilen.isEmpty()
                                  ? db->Connection.einzelwert(QStringLiteral("SELECT name FROM guides WHERE zaehler = ?"), {guide}).toString()
                                  : zeilen.first().alsText(QStringLiteral("guidename"));
    berichtAusgeben(fenster, bericht, preview, zeilen, Fuehrungslistentitel(f.beginn, f.ende, guidename));
    ++gedruckt;
    // Lets pending events run between two reports, so the window stays responsive during a long
    // run of guides.
    QApplication::processEvents();
  }
  return gedruckt;
}

// Only sets globals: a PDF letter uses the context "fuehrungen", anything else "sqlfuehrungen".
// Direct printing is switched off, and the group is reset to 0 for the given tour.
void Fuehrungslistenbriefvorbereiten(int fuehrung, bool pdf, QWidget *fenster) {
  Popupkontext = pdf ? QStringLiteral("fuehrungen") : QStringLiteral("sqlfuehrungen");
  Alspdfsenden = pdf;
  Direktdrucken = false;
  Vorlagenkontext.fuehrung = fuehrung;
  Vorlagenkontext.gruppe = 0;
  Vorlagenkontext.fenster = fenster;
}
