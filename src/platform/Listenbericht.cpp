/*
 * Turns a grid's column widths and cell callback into a band report: a page header with title and
 * an optional date, a column header repeated on every page, a footer with a rule and the page
 * number, and one data band per row. listenspaltenAnordnen decides which columns fit and how wide
 * they print; listenberichtAufbauen builds the bands from that layout. listeDrucken and
 * listePdfSchreiben build the report with a caller's function and point laufend at it only while
 * it runs.
 */
#include "Listenbericht.h"

#include "Meldungen.h"

namespace {
constexpr double Rand = 75.6;  // both page margins of 10 mm in report units
}

QList<TListenspalte> listenspaltenAnordnen(TListenart art, const QList<int> &breiten, double seitenbreite, bool mitKopf) {
  const double druckbreite = seitenbreite - Rand;
  QList<TListenspalte> spalten;
  // Columns start 5 units in and each advances by its grid width plus 5: with widths {100, 200} on
  // a wide page the first starts at 5 with header width 105, the second at 110 with width 205.
  double x = 5;
  for (const int w : breiten) {
    TListenspalte s;
    s.links = x;
    if (mitKopf) {
      // A column is cut at the printable width; one starting at or beyond it gets zero or negative
      // width and no header.
      s.kopfBreite = qMin(x + w + 5, druckbreite) - x;
      // A column that starts beyond the printable width would get no width at all.
      s.kopf = seitenbreite >= x + s.kopfBreite && s.kopfBreite > 0;
    }
    if (art == TListenart::Datengrid) {
      s.datenBreite = qMin(x + w + 5, druckbreite) - x;
      // The data grid prints data only under a kept header, so with mitKopf false it prints no
      // data column.
      s.daten = s.kopf;
    } else {
      s.datenBreite = qMin(x + w + 3, druckbreite) - x;
      // The string grid pads by 3 instead of 5 and prints a column only while at least 30 units of
      // page remain from its start.
      s.daten = seitenbreite >= x + 30 && s.datenBreite > 0;
    }
    spalten.append(s);
    x += w + 5;
  }
  return spalten;
}

void listenberichtAufbauen(TBericht &bericht, const TListendaten &daten) {
  const bool sg = daten.art == TListenart::Stringgrid;
  const double pw = bericht.seitenbreite();
  const double druckbreite = pw - Rand;
  bericht.titel = daten.pdfTitel;

  TBand kopf;
  kopf.hoehe = 50;
  TMemo titel;
  titel.rechteck = QRectF(0, 4, 0, sg ? 38 : 24);
  titel.autobreite = true;
  titel.schriftgroesse = 12;
  titel.text = daten.titel;
  kopf.memos << titel;
  if (daten.druckdatum) {
    TMemo datum;
    datum.rechteck = QRectF(10, 4, 0, 24);
    datum.autobreite = true;
    datum.amRechtenRand = true;
    datum.ausrichtung = Qt::AlignHCenter | Qt::AlignTop;
    datum.systemtext = true;
    datum.text = QStringLiteral("[DATE]");
    kopf.memos << datum;
  }
  bericht.seitenkopf = kopf;

  // lage is indexed like daten.spaltenbreiten, so index i also selects the column's title.
  const QList<TListenspalte> lage = listenspaltenAnordnen(daten.art, daten.spaltenbreiten, pw, daten.kopfzeile);
  TBand spaltenkopf;
  if (daten.kopfzeile) {
    spaltenkopf.hoehe = sg ? 38 : 20;
    const double linie = sg ? 35 : 18;
    spaltenkopf.linien << QLineF(0, linie, druckbreite, linie);
    for (int i = 0; i < lage.size(); ++i) {
      if (!lage[i].kopf)
        continue;
      TMemo m;
      m.rechteck = QRectF(lage[i].links, 0, lage[i].kopfBreite, sg ? 38 : 24);
      // value(i) gives an empty title when there are fewer titles than columns.
      m.text = daten.spaltentitel.value(i);
      spaltenkopf.memos << m;
    }
  }
  bericht.spaltenkopf = spaltenkopf;

  TBand fuss;
  fuss.hoehe = 24;
  fuss.linien << QLineF(0, 0, druckbreite, 0);
  TMemo seite;
  seite.rechteck = QRectF(pw - 80, 0, 0, 24);
  seite.autobreite = true;
  seite.amRechtenRand = true;
  seite.systemtext = true;
  seite.text = QStringLiteral("Seite [PAGE#] von [TOTALPAGES#]");
  fuss.memos << seite;
  if (sg) {
    TMemo info;
    info.rechteck = QRectF(0, 0, 0, 24);
    info.autobreite = true;
    info.text = daten.infotext;
    fuss.memos << info;
  }
  bericht.seitenfuss = fuss;

  // The rows: one band per record with a memo per printed column.
  QList<TMemo> vorlagen;
  // spaltennummern[i] is the grid column of template memo i; columns without data leave gaps, so
  // the memo index alone would call wert with the wrong column.
  QList<int> spaltennummern;
  for (int i = 0; i < lage.size(); ++i) {
    if (!lage[i].daten)
      continue;
    TMemo m;
    m.rechteck = QRectF(lage[i].links, 1, lage[i].datenBreite, sg ? 20 : 26);
    m.umbruch = true;
    vorlagen << m;
    spaltennummern << i;
  }
  // Copied into locals so that the band function captures values and stays usable after daten is
  // gone.
  const auto wert = daten.wert;
  const bool schattierung = daten.schattierung;
  const QColor farbe = daten.schattierungsfarbe;
  bericht.datensaetze = daten.zeilen;
  bericht.datenband = [vorlagen, spaltennummern, wert, schattierung, farbe](int zeile) {
    TBand b;
    b.hoehe = 23;
    // The 1st, 3rd, 5th ... line is shaded.
    if (schattierung && zeile % 2 == 0)
      b.hintergrund = farbe;
    b.memos = vorlagen;
    if (wert)
      for (int i = 0; i < b.memos.size(); ++i)
        b.memos[i].text = wert(zeile, spaltennummern[i]);
    return b;
  };
}

void listeDrucken(QWidget *fenster, const std::function<void(TBericht &)> &aufbauen, TBericht *&laufend, bool seitenansicht,
                  bool setup) {
  TBericht bericht;
  aufbauen(bericht);
  // Kept so that the report can be rebuilt with the same function when the paper changes.
  bericht.neuAufbauen = aufbauen;
  // laufend points at this local report only while drucken runs and is reset before the report
  // goes out of scope.
  laufend = &bericht;
  const TBericht::Ergebnis e = bericht.drucken(fenster, seitenansicht, setup);
  laufend = nullptr;
  if (e == TBericht::Ergebnis::Fehler)
    Meldungen::fehler(QStringLiteral("Die Liste konnte nicht gedruckt werden."), fenster);
}

bool listePdfSchreiben(QWidget *fenster, const std::function<void(TBericht &)> &aufbauen, TBericht *&laufend,
                       const QString &datei, QString *fehler) {
  TBericht bericht;
  aufbauen(bericht);
  bericht.titel.clear();
  laufend = &bericht;
  QString grund;
  const TBericht::Ergebnis e = bericht.pdfSchreiben(datei, fenster, &grund);
  laufend = nullptr;
  if (fehler)
    *fehler = e == TBericht::Ergebnis::Abgebrochen ? QString() : grund;
  return e == TBericht::Ergebnis::Ok;
}
