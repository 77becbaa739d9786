#include "Zeilenloeschen.h"

#include "Fuehrungsabfragen.h"
#include "Verweise.h"
#include "Zeilenstand.h"
#include "platform/Gesperrtlesen.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"
#include "platform/Loeschstelle.h"

#include <QSet>
#include <optional>
#include <QSqlQuery>

QString Raumbelegungname(const QVariant &raum, const QVariant &von) {
  QStringList teile;
  if (const QString name = raum.toString().trimmed(); !name.isEmpty())
    teile << name;
  if (const QDateTime beginn = von.toDateTime(); beginn.isValid())
    teile << QStringLiteral("vom ") + beginn.toString(QStringLiteral("dd.MM.yyyy, hh:mm"));
  return teile.join(QLatin1Char(' '));
}

QString Raumbelegungbezeichnung(const QVariant &raum, const QVariant &von) {
  const QString name = Raumbelegungname(raum, von);
  if (raum.toString().trimmed().isEmpty())
    return name.isEmpty() ? QStringLiteral("Raumbelegung") : QStringLiteral("Raumbelegung ") + name;
  return name;
}

QStringList Raumbelegungsnamen(TVerbindung &v, const QList<int> &buchungen) {
  QVariantList werte;
  for (int b : buchungen)
    werte << b;
  const TBedingung in = TBedingung::in(QStringLiteral("b.zaehler"), werte);
  QStringList namen;
  for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT r.bezeichnung, b.von FROM raumbelegungen b LEFT JOIN raeume r ON r.zaehler = b.raumnr") +
                                          in.where() + QStringLiteral(" ORDER BY b.von, b.zaehler"),
                                      in.werte()))
    namen << Raumbelegungname(z.wert(QStringLiteral("bezeichnung")), z.wert(QStringLiteral("von")));
  return namen;
}

QString Raumbelegungengeaendertmeldung(const QStringList &namen) {
  QStringList genannt = namen;
  genannt.removeAll(QString());
  const QString liste = genannt.isEmpty() ? QString() : QLatin1Char(' ') + genannt.join(QStringLiteral(", "));
  return namen.size() > 1 ? QStringLiteral("Die Raumbelegungen%1 wurden inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht").arg(liste)
                          : QStringLiteral("Die Raumbelegung%1 wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht").arg(liste);
}

namespace {


// A column emptied with a key: the keys of the link table become NULL, a text becomes empty.
QVariant leerwert(const QString &tabelle, const QString &spalte) {
  return Verweis(tabelle, spalte) ? QVariant() : QVariant(QStringLiteral(""));
}

// The keys of the rows of tabelle whose spalte names schluessel, locked for writing.
std::optional<QList<int>> nennende(TVerbindung &v, const QString &tabelle, const QString &spalte, int schluessel) {
  QSqlQuery q = v.neueAbfrage();
  const QString eigen = Verweisschluessel(tabelle);
  if (!v.ausfuehren(q, QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = ? FOR UPDATE").arg(eigen, tabelle, spalte), {schluessel}))
    return std::nullopt;
  QList<int> zeilen;
  while (q.next())
    zeilen << q.value(0).toInt();
  return zeilen;
}

// Whether the rows of a table are themselves named by other rows that must follow them.
bool hatNennende(const QString &tabelle) {
  for (const TVerweis *x : Verweiseauf(tabelle))
    if (x->beimLoeschen == TBeimLoeschen::Mitloeschen || x->beimLoeschen == TBeimLoeschen::Leeren)
      return true;
  return false;
}

// Whether a row that names it keeps the row: always for a link that refuses the delete; with
// nurWennFrei also for one that would be emptied or that keeps naming it.
bool haelt(const TVerweis &x, bool nurWennFrei) {
  switch (x.beimLoeschen) {
  case TBeimLoeschen::Sperren:
    return true;
  case TBeimLoeschen::Leeren:
    return nurWennFrei;
  case TBeimLoeschen::Behalten:
    return nurWennFrei && x.pruefen;
  case TBeimLoeschen::Mitloeschen:
    return nurWennFrei && x.verwendung;
  case TBeimLoeschen::Eigen:
    break;
  }
  return false;
}

// Whether another row still names the row, read with a lock: a link stored at this moment by
// another workstation is waited for and keeps it; none can be stored until the delete ends.
std::optional<bool> benutzt(TVerbindung &v, const QString &tabelle, int schluessel, bool nurWennFrei) {
  for (const TVerweis *x : Verweiseauf(tabelle)) {
    if (!haelt(*x, nurWennFrei))
      continue;
    const QString t = QLatin1String(x->tabelle);
    const QString eigen = Verweisschluessel(t);
    QSet<int> nennen;
    // A row that names itself (a main address as its own contact) does not keep itself.
    const QString selbst = Tabellengleich(tabelle, x->tabelle) ? QStringLiteral(" AND `%1` <> ?").arg(eigen) : QString();
    QVariantList werte{schluessel};
    if (!selbst.isEmpty())
      werte << schluessel;
    if (!Gesperrtlesen(v, QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = ?%4").arg(eigen, t, QLatin1String(x->spalte), selbst), werte,
                       nennen))
      return std::nullopt;
    if (!nennen.isEmpty())
      return true;
  }
  return false;
}

// What names the row follows it: link rows and satellites go (their own followers first), keys
// are emptied (a tour's through its recorded write, so that what it derives follows).
bool nennendeFolgen(TVerbindung &v, const QString &tabelle, int schluessel) {
  for (const TVerweis *x : Verweiseauf(tabelle)) {
    const QString t = QLatin1String(x->tabelle), spalte = QLatin1String(x->spalte);
    if (x->beimLoeschen == TBeimLoeschen::Mitloeschen) {
      if (hatNennende(t)) {
        const std::optional<QList<int>> zeilen = nennende(v, t, spalte, schluessel);
        if (!zeilen)
          return false;
        QList<int> andere = *zeilen;
        if (Tabellengleich(tabelle, x->tabelle))
          andere.removeAll(schluessel);
        if (!andere.isEmpty() && !Zeilenloeschenwiejetzt(v, t, andere).ok)
          return false;
      } else if (v.aendern(QStringLiteral("DELETE FROM `%1` WHERE `%2` = ?").arg(t, spalte), {schluessel}) < 0) {
        return false;
      }
    } else if (x->beimLoeschen == TBeimLoeschen::Leeren) {
      QVariantHash werte{{spalte, x->leerwert ? QVariant(x->leerwert) : QVariant()}};
      for (const QString &s : QString::fromLatin1(x->mitleeren ? x->mitleeren : "").split(QLatin1Char(','), Qt::SkipEmptyParts))
        werte.insert(s, leerwert(t, s));
      if (Tabellengleich(t, "fuehrungen")) {
        const std::optional<QList<int>> touren = nennende(v, t, spalte, schluessel);
        if (!touren)
          return false;
        // Every tour that names the row, whatever its own number: keys of two tables never compare.
        for (int f : *touren)
          if (!Fuehrungsspaltenposten(v, f, werte, {{spalte, schluessel}}).ok())
            return false;
      } else {
        QStringList setzen;
        QVariantList w;
        for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
          setzen << QStringLiteral("`%1` = ?").arg(it.key());
          w << it.value();
        }
        w << schluessel;
        if (v.aendern(QStringLiteral("UPDATE `%1` SET %2 WHERE `%3` = ?").arg(t, setzen.join(QStringLiteral(", ")), spalte), w) < 0)
          return false;
      }
    }
  }
  return true;
}

// A tour kept because some of its room bookings changed: those bookings as they are now, named.
QString Raumbuchungenbehalten(TVerbindung &v, const QList<int> &buchungen, const QString &tour) {
  const QStringList namen = Raumbelegungsnamen(v, buchungen);
  return Raumbelegungengeaendertmeldung(namen) +
         QStringLiteral("; die Führung%1 bleibt mit %2 bestehen.")
             .arg(tour.isEmpty() ? QString() : QLatin1Char(' ') + tour, namen.size() > 1 ? QStringLiteral("ihnen") : QStringLiteral("ihr"));
}

}  // namespace

namespace {

// Whether rows of the table go alone: nothing names them that follows or holds them, and their
// kind has no rules of its own. Such rows are checked and deleted in blocks.
bool alleinloeschbar(const TLoeschauftrag &a) {
  if (a.davor || Tabellengleich(a.tabelle, "fuehrungen") || Tabellengleich(a.tabelle, "raumbelegungen"))
    return false;
  for (const TVerweis *x : Verweiseauf(a.tabelle))
    if (x->beimLoeschen == TBeimLoeschen::Mitloeschen || x->beimLoeschen == TBeimLoeschen::Leeren || haelt(*x, a.nurWennFrei))
      return false;
  return true;
}

constexpr int kBlock = 1000;

// The rows of one block, locked: each as read goes, a changed one stays, a missing one was gone.
bool blockloeschen(TVerbindung &v, const TLoeschauftrag &a, const QList<TGezeigteZeile> &block, TLoeschergebnis &r) {
  const QString schluesselspalte = Verweisschluessel(a.tabelle);
  QVariantList werte;
  for (const TGezeigteZeile &z : block)
    werte << z.schluessel;
  const TBedingung in = TBedingung::in(schluesselspalte, werte);
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT `%1`, %2 FROM `%3`").arg(schluesselspalte, Zeilenstandausdruck(a.tabelle), a.tabelle) + in.where() +
                           QStringLiteral(" FOR UPDATE"),
                    in.werte()))
    return false;
  QHash<int, QString> jetzt;
  while (q.next())
    jetzt.insert(q.value(0).toInt(), q.value(1).toString());
  QVariantList weg;
  for (const TGezeigteZeile &z : block) {
    const auto it = jetzt.constFind(z.schluessel);
    if (it == jetzt.cend())
      r.weg << z;
    else if (!a.wieJetzt && (z.stand.isNull() || *it != z.stand.toString()) && *it != Eigenstand(v, a.tabelle, z.schluessel).toString())
      r.geaendert << z;
    else
      weg << z.schluessel;
  }
  if (weg.isEmpty())
    return true;
  const TBedingung raus = TBedingung::in(schluesselspalte, weg);
  if (v.aendern(QStringLiteral("DELETE FROM `%1`").arg(a.tabelle) + raus.where(), raus.werte()) != weg.size())
    return false;
  for (const QVariant &s : std::as_const(weg))
    r.geloescht << s.toInt();
  return true;
}

}  // namespace

TBedingung Gezeigtodereigen(TVerbindung &v, const QString &tabelle, const TGezeigteZeile &z) {
  const QVariant eigen = Eigenstand(v, tabelle, z.schluessel);
  if (eigen.isNull() || eigen == z.stand)
    return Wiegezeigt(tabelle, z.stand);
  return Wiegezeigt(tabelle, z.stand).oder(Wiegezeigt(tabelle, eigen));
}

namespace {

// One row with everything that names it.
std::optional<bool> zeileloeschen(TVerbindung &v, const TLoeschauftrag &a, const TGezeigteZeile &z, TLoeschergebnis &r) {
  // The row lock keeps another workstation from changing the row until it is gone.
  const TSchreibergebnis gelesen = Wiegezeigtsperren(v, a.tabelle, z.schluessel, a.wieJetzt ? TBedingung() : Gezeigtodereigen(v, a.tabelle, z));
  if (gelesen == TSchreibergebnis::Fehler)
    return std::nullopt;
  if (gelesen == TSchreibergebnis::Konflikt) {
    // A tour whose own row is as read: a room booking changed elsewhere keeps the tour with it; one
    // deleted there is gone, and the tour goes with the rest.
    const QVariant jetzt = Tabellengleich(a.tabelle, "fuehrungen") && !z.stand.isNull() ? Zeilenstandsperren(v, a.tabelle, z.schluessel) : QVariant();
    if (jetzt.isNull() || Fuehrungseigenstand(jetzt) != Fuehrungseigenstand(z.stand)) {
      r.geaendert << z;
      return true;
    }
    if (const QList<int> geaendert = Raumbuchungengeaendert(z.stand, jetzt); !geaendert.isEmpty()) {
      r.behalten << Raumbuchungenbehalten(v, geaendert, z.bezeichnung);
      return true;
    }
  }
  if (gelesen == TSchreibergebnis::Geloescht) {
    // Gone already: nothing is left naming it either.
    if (!nennendeFolgen(v, a.tabelle, z.schluessel))
      return std::nullopt;
    r.weg << z;
    return true;
  }
  const std::optional<bool> gehalten = benutzt(v, a.tabelle, z.schluessel, a.nurWennFrei);
  if (!gehalten)
    return std::nullopt;
  if (*gehalten) {
    r.benutzt << z;
    return true;
  }
  if (a.davor) {
    QString grund;
    const TSchreibergebnis e = a.davor(v, z, &grund);
    if (e == TSchreibergebnis::Fehler || v.transaktionFehlgeschlagen())
      return std::nullopt;
    if (e != TSchreibergebnis::Ok) {
      r.behalten << grund;
      return true;
    }
  }
  if (!nennendeFolgen(v, a.tabelle, z.schluessel) ||
      v.aendern(QStringLiteral("DELETE FROM `%1` WHERE `%2` = ?").arg(a.tabelle, Verweisschluessel(a.tabelle)), {z.schluessel}) != 1)
    return std::nullopt;
  r.geloescht << z.schluessel;
  return true;
}

// The rows of the range that the view did not show.
bool hinzugekommen(TVerbindung &v, const TLoeschauftrag &a, const QSet<int> &gezeigt, TLoeschergebnis &r) {
  const QString schluesselspalte = Verweisschluessel(a.tabelle);
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT `%1` FROM `%2`").arg(schluesselspalte, a.tabelle) + a.bereich.where(), a.bereich.werte()))
    return false;
  QVariantList neu;
  while (q.next())
    if (!gezeigt.contains(q.value(0).toInt()))
      neu << q.value(0);
  for (const TBedingung &b : TBedingung::inBloecken(schluesselspalte, neu)) {
    QSqlQuery z = v.neueAbfrage();
    if (!v.ausfuehren(z, QStringLiteral("SELECT * FROM `%1`").arg(a.tabelle) + b.where(), b.werte()))
      return false;
    const TZeilenleser leser(z, a.tabelle);
    while (z.next())
      r.hinzugekommen << leser.zeile();
  }
  return true;
}

}  // namespace

TLoeschergebnis Zeilenloeschen(TVerbindung &v, const TLoeschauftrag &a, const std::source_location &aufrufer) {
  const TLoeschstelle loeschstelle;
  // Who asked for rows as they are now, so that whoever looks at the statements knows.
  std::optional<TLoeschstelle> wieJetzt;
  if (a.wieJetzt)
    wieJetzt.emplace(TLoeschart::WieJetzt, aufrufer);
  TLoeschergebnis r;
  const auto fehler = [&]() {
    r = TLoeschergebnis();
    r.meldung = v.letzterFehlerSperre() ? TTabelle::meldungGesperrt() : Meldungen::fehlerhafteAbfrage();
    return r;
  };
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return fehler();
  QSet<int> gesehen;
  QList<TGezeigteZeile> zeilen;
  for (const TGezeigteZeile &z : a.zeilen)
    if (z.schluessel > 0 && !gesehen.contains(z.schluessel)) {
      gesehen.insert(z.schluessel);
      zeilen << z;
    }
  if (alleinloeschbar(a)) {
    for (qsizetype i = 0; i < zeilen.size(); i += kBlock)
      if (!blockloeschen(v, a, zeilen.mid(i, kBlock), r))
        return fehler();
  } else {
    for (const TGezeigteZeile &z : std::as_const(zeilen))
      if (!zeileloeschen(v, a, z, r))
        return fehler();
  }
  // What the program keeps beside the table (the address search's pieces) follows the delete.
  QVariantList geloescht;
  for (int s : std::as_const(r.geloescht))
    geloescht << s;
  if (!TTabelle::nachlaufAusfuehren(v, a.tabelle, geloescht) || (a.danach && !r.geloescht.isEmpty() && !a.danach(v, r.geloescht)))
    return fehler();
  if (!a.bereich.leer() && !hinzugekommen(v, a, gesehen, r))
    return fehler();
  if (!transaktion.bestaetigen())
    return fehler();
  r.ok = true;
  return r;
}

TLoeschergebnis Zeilenloeschenwiejetzt(TVerbindung &v, const QString &tabelle, const QList<int> &schluessel,
                                       const std::source_location &aufrufer) {
  TLoeschauftrag a;
  a.tabelle = tabelle;
  a.wieJetzt = true;
  for (int s : schluessel)
    a.zeilen << TGezeigteZeile{s, {}, {}};
  return Zeilenloeschen(v, a, aufrufer);
}

QString Loeschergebnistext(const TLoeschergebnis &e, const TZeilenart &art, int gefragt,
                           const std::function<QString(const TDatensatz &)> &benennen) {
  QStringList texte;
  if (!e.geaendert.isEmpty()) {
    if (gefragt == 1) {
      texte << TTabelle::meldungKonflikt();
    } else {
      QStringList namen;
      for (const TGezeigteZeile &z : e.geaendert)
        namen << z.bezeichnung;
      texte << Nichtgeloeschttext(art.einzahl, art.mehrzahl, namen);
    }
  }
  texte << e.behalten;
  if (!e.hinzugekommen.isEmpty()) {
    QStringList namen;
    for (const TDatensatz &z : e.hinzugekommen)
      namen << (benennen ? benennen(z) : QString());
    namen.removeAll(QString());
    texte << (e.hinzugekommen.size() == 1
                  ? QStringLiteral("1 %1 wurde inzwischen an einem anderen Arbeitsplatz hinzugefügt und nicht gelöscht").arg(art.einzahl)
                  : QStringLiteral("%1 %2 wurden inzwischen an einem anderen Arbeitsplatz hinzugefügt und nicht gelöscht")
                        .arg(e.hinzugekommen.size())
                        .arg(art.mehrzahl)) +
                 (namen.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\r") + namen.mid(0, 15).join(QLatin1Char('\r')));
  }
  return texte.join(QLatin1Char('\r'));
}

bool Loeschergebnismelden(const TLoeschergebnis &e, const TZeilenart &art, int gefragt, QWidget *eltern,
                          const std::function<QString(const TDatensatz &)> &benennen) {
  if (!e.ok) {
    Meldungen::fehler(e.meldung.isEmpty() ? Meldungen::fehlerhafteAbfrage() : e.meldung, eltern);
    return false;
  }
  const QString text = Loeschergebnistext(e, art, gefragt, benennen);
  if (!text.isEmpty()) {
    QStringList alle;
    for (const TGezeigteZeile &z : e.geaendert)
      alle << z.bezeichnung;
    Loeschhinweis({text}, gefragt == 1 ? QStringList() : alle, eltern);
  }
  return true;
}
