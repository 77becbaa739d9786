/*
 * Finds duplicate addresses in gruppen, lists them in a window and lets the user open, delete or
 * merge them. Dublettensuchen reads every address with its row state and its tour and
 * contact-person counts. It turns name, postal code and street into a normalized key, groups
 * institutions with equal keys into fractions, and returns them sorted by key with fill grades and
 * lock marks. Adressenzusammenfuehren moves every reference of a fraction's members to one target
 * in a single transaction. TGruppendatensatzbereinigung runs the search, shows its rows in a grid
 * and, after a delete or merge, updates its own rows instead of searching again.
 */
#include "Gruppendatensatzbereinigungen.h"
#include "core/Zeilenstand.h"

#include "Adressroutinen.h"
#include "Gruppenliste2.h"
#include "components/TMSFalkonGrid.h"
#include "components/csDictionary.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Fortschritt.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"
#include "platform/Loeschstelle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

// --- Search keys ---------------------------------------------------------------------------

QString Suchkriteriumtext(int position) {
  // Seven texts, one per slider position; qBound clamps any other position, so 9 shows the last
  // text and -1 the first.
  static const QStringList texte{QStringLiteral("Name, PLZ, Strasse"),
                                 QStringLiteral("Name, PLZ"),
                                 QStringLiteral("Name (übereinstimmend)"),
                                 QStringLiteral("Name (ähnlich)"),
                                 QStringLiteral("Name (drei Wörter übereinstimmend)"),
                                 QStringLiteral("Name (zwei Wörter übereinstimmend)"),
                                 QStringLiteral("Name (ein Wort übereinstimmend)")};
  return texte.value(qBound(0, position, int(texte.size()) - 1));
}

// Positions 0 and 1 join name, postal code and street, or name and postal code, with ", "; every
// position from 2 on uses the name alone. With all fields empty, position 0 gives ", , " and
// position 1 gives ", ", which normalize to ",," and ",".
QString Suchkriteriumroh(const QString &name, const QString &plz, const QString &strasse, int position) {
  if (position <= 0)
    return name + QStringLiteral(", ") + plz + QStringLiteral(", ") + strasse;
  if (position == 1)
    return name + QStringLiteral(", ") + plz;
  return name;
}

// Removes slashes, backslashes, hyphens, blanks and apostrophes, turns "ß" into "ss" and drops
// every "schule", then lowercases, so spelling variants share a key: "Grund-Schule Straße 5"
// becomes "GrundSchuleStrasse5", then "GrundStrasse5", then "grundstrasse5".
QString Suchkriteriumnormalisieren(const QString &roh) {
  QString s = roh;
  s.remove(QLatin1Char('/'));
  s.replace(QStringLiteral("ß"), QStringLiteral("ss"), Qt::CaseInsensitive);
  s.remove(QLatin1Char('\\'));
  s.remove(QLatin1Char('-'));
  s.remove(QLatin1Char(' '));
  s.remove(QLatin1Char('\''));
  s.remove(QStringLiteral("schule"), Qt::CaseInsensitive);
  return s.trimmed().toLower();
}

namespace {

// A fraction: the keys of its members in table order and their number (-1 once listed).
struct TSTR {
  QList<int> zaehler;
  int count = 0;
};

// One address as the search reads it; stand is the row-state column, carried into each listed row
// so that a later delete or merge touches the row only while it is unchanged.
struct TAdresszeile {
  int zaehler = 0;
  bool institution = false;
  QString name, plz, strasse, ort, typ;
  QVariant stand;
};

// Fills anzahl from a two-column result, key then count. Answers false, with anzahl untouched,
// when the statement fails.
bool zaehlen(TVerbindung &v, const QString &sql, QHash<int, int> &anzahl) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, sql))
    return false;
  while (q.next())
    anzahl.insert(q.value(0).toInt(), q.value(1).toInt());
  return true;
}

// Whether a field's text is not empty, without making the text of numbers and dates.
bool Feldgefuellt(const QVariant &w) {
  // NULL is empty whatever its type.
  if (w.isNull())
    return false;
  switch (w.typeId()) {
  case QMetaType::QString:
    return !w.value<QString>().isEmpty();
  case QMetaType::QByteArray:
    return !w.value<QByteArray>().isEmpty();
  // Any number or bool counts as filled, 0 and false included.
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
  case QMetaType::Bool:
    return true;
  case QMetaType::QDateTime:
    return w.value<QDateTime>().isValid();
  case QMetaType::QDate:
    return w.value<QDate>().isValid();
  case QMetaType::QTime:
    return w.value<QTime>().isValid();
  // Other types fall back to their text.
  default:
    return !w.toString().isEmpty();
  }
}

// Share of the row's fields whose text is not empty, in percent, halves to even.
bool fuellgradeLesen(TVerbindung &v, QList<TDublettenzeile> &zeilen) {
  // Each distinct key starts at 0, so a key whose row is no longer found gets a fill grade of 0;
  // keys keeps first-seen order for batching.
  QHash<int, int> grad;
  QList<int> keys;
  for (const TDublettenzeile &z : zeilen)
    if (!grad.contains(z.zaehler)) {
      grad.insert(z.zaehler, 0);
      keys << z.zaehler;
    }
  // Keys go in batches of 1000 placeholders per IN list, so a long result never builds one
  // oversized statement.
  for (int anfang = 0; anfang < keys.size(); anfang += 1000) {
    QStringList fragen;
    QVariantList werte;
    for (int k : keys.mid(anfang, 1000)) {
      fragen << QStringLiteral("?");
      werte << k;
    }
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT * FROM gruppen WHERE zaehler IN (%1)").arg(fragen.join(',')), werte))
      return false;
    // The columns once per statement: a record per row costs more than the row.
    const QSqlRecord spalten = q.record();
    const int n = spalten.count();
    const int schluesselspalte = spalten.indexOf(QStringLiteral("zaehler"));
    while (q.next()) {
      int gefuellt = 0;
      for (int i = 0; i < n; ++i)
        if (Feldgefuellt(q.value(i)))
          ++gefuellt;
      // SELECT * counts every column of gruppen: 25 filled of 40 gives 62.5, which nearbyint
      // rounds to 62.
      grad.insert(q.value(schluesselspalte).toInt(), n > 0 ? int(std::nearbyint(100.0 * gefuellt / n)) : 0);
    }
  }
  for (TDublettenzeile &z : zeilen)
    z.fuellgrad = grad.value(z.zaehler);
  return true;
}

} // namespace

// Both out flags start false; *ok becomes true only when every read, the fill grades and the lock
// test succeed. A failed read returns what was gathered so far, possibly nothing. An abort by the
// progress callback stops the walk, but the rows listed so far are still sorted, numbered and
// completed.
QList<TDublettenzeile> Dublettensuchen(TVerbindung &v, const TDublettensuche &suche, const TFortschrittsmelder &fortschritt,
                                       bool *abgebrochen, bool *ok) {
  if (abgebrochen)
    *abgebrochen = false;
  if (ok)
    *ok = false;
  QList<TDublettenzeile> ergebnis;
  QList<TAdresszeile> adressen;
  QHash<int, int> index;  // key → position in adressen
  {
    QSqlQuery q = v.neueAbfrage();
    // Ordered by key, so fraction members are collected in table order.
    if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler, institution, name, plz, strasse, ort, typ, ") +
                             Zeilenstandspalte(QStringLiteral("gruppen")) + QStringLiteral(" FROM gruppen ORDER BY zaehler")))
      return ergebnis;
    while (q.next()) {
      TAdresszeile a;
      a.zaehler = q.value(0).toInt();
      a.institution = q.value(1).toInt() != 0;
      a.name = q.value(2).toString();
      a.plz = q.value(3).toString();
      a.strasse = q.value(4).toString();
      a.ort = q.value(5).toString();
      a.typ = q.value(6).toString();
      a.stand = q.value(7);
      index.insert(a.zaehler, int(adressen.size()));
      adressen << a;
    }
  }
  QHash<int, int> fuehrungen, kontakte;
  // Both hashes hold only keys with at least one row, because GROUP BY yields no zero counts;
  // contains therefore means "has tours" or "has contact persons".
  if (!zaehlen(v, QStringLiteral("SELECT gruppennr, COUNT(*) FROM fuehrungen WHERE gruppennr IS NOT NULL GROUP BY gruppennr"), fuehrungen) ||
      !zaehlen(v, QStringLiteral("SELECT ansprechpartnervon, COUNT(*) FROM gruppen WHERE ansprechpartnervon IS NOT NULL GROUP BY ansprechpartnervon"),
               kontakte))
    return ergebnis;

  // One key per address, at the same index as in adressen.
  QVector<QString> schluessel(adressen.size());
  for (int i = 0; i < adressen.size(); ++i)
    schluessel[i] = Suchkriteriumnormalisieren(Suchkriteriumroh(adressen[i].name, adressen[i].plz, adressen[i].strasse, suche.position));

  // Builds a result row from address i. fraktion marks a member of a group of equal keys; it is
  // false for rows listed only by the empty-key or no-tours options.
  const auto eintragen = [&](int i, bool fraktion) {
    const TAdresszeile &a = adressen[i];
    TDublettenzeile z;
    z.zaehler = a.zaehler;
    z.schluessel = schluessel[i];
    z.name = a.name;
    z.anschrift = a.strasse + QLatin1Char(',') + a.plz + QLatin1Char(' ') + a.ort;
    z.typ = a.typ;
    z.stand = a.stand;
    z.fuehrungen = fuehrungen.value(a.zaehler);
    z.ansprechpartner = kontakte.value(a.zaehler);
    z.fraktion = fraktion;
    ergebnis << z;
  };

  // Pass 1: the institutions by key, so that pass 2 finds a fraction at once.
  TStringDictionary cs;
  std::vector<std::unique_ptr<TSTR>> eintraege;
  for (int i = 0; i < adressen.size(); ++i) {
    if (!adressen[i].institution)
      continue;
    void *daten = nullptr;
    // A key seen before adds the institution to its entry. A new key gets an entry owned by
    // eintraege, and the dictionary stores only its pointer.
    if (cs.Find(schluessel[i], daten)) {
      auto *e = static_cast<TSTR *>(daten);
      e->zaehler << adressen[i].zaehler;
      ++e->count;
    } else {
      eintraege.push_back(std::make_unique<TSTR>());
      eintraege.back()->zaehler << adressen[i].zaehler;
      eintraege.back()->count = 1;
      cs.Add(schluessel[i], eintraege.back().get());
    }
  }

  // Pass 2: every address, institutions and persons.
  for (int i = 0; i < adressen.size(); ++i) {
    const QString &k = schluessel[i];
    // The no-tours mode replaces the fraction search: each address without tours is listed, and
    // none of them counts as a fraction member.
    if (suche.ohneFuehrungen) {
      if (!fuehrungen.contains(adressen[i].zaehler))
        eintragen(i, false);
    } else {
      void *daten = nullptr;
      // An empty key is no fraction: addresses without name and postal code are not duplicates.
      if (!k.isEmpty() && k != QLatin1String(",") && k != QLatin1String(",,") && cs.Find(k, daten)) {
        auto *e = static_cast<TSTR *>(daten);
        // Only a key shared by at least two institutions makes a fraction. The first address with
        // that key, institution or person, lists all the institution members at once; count -1
        // keeps later addresses with the same key from listing them again. A person with the key
        // triggers the listing but is never itself a member.
        if (e->count > 1) {
          for (int mitglied : std::as_const(e->zaehler))
            eintragen(index.value(mitglied), true);
          e->count = -1;
        }
      }
    }
    // Listed in addition to the above when asked for: at position 1, an address with neither name
    // nor postal code has the key ",".
    if (suche.leeresSuchkriterium && (k.isEmpty() || k == QLatin1String(",")))
      eintragen(i, false);
    // The callback runs for address 0, every 500th address and the last one; a false answer sets
    // *abgebrochen and ends the walk early.
    if (fortschritt && (i % 500 == 0 || i + 1 == adressen.size()) && !fortschritt(i + 1, int(adressen.size()))) {
      if (abgebrochen)
        *abgebrochen = true;
      break;
    }
  }

  // stable_sort keeps the listing order within one key.
  std::stable_sort(ergebnis.begin(), ergebnis.end(),
                   [](const TDublettenzeile &a, const TDublettenzeile &b) { return a.schluessel < b.schluessel; });
  // nr numbers the rows of one key from 1: keys a, a, b give 1, 2, 1.
  for (int i = 0; i < ergebnis.size(); ++i)
    ergebnis[i].nr = i > 0 && ergebnis[i].schluessel == ergebnis[i - 1].schluessel ? ergebnis[i - 1].nr + 1 : 1;
  if (!fuellgradeLesen(v, ergebnis))
    return ergebnis;
  // Listed as the address list lists them, but not offered for what the list refuses.
  const std::optional<QSet<int>> gesperrt = Gruppenohneberechtigung(v, Konfig.Benutzernr);
  // If the lock read fails, the rows are returned with *ok still false.
  if (!gesperrt)
    return ergebnis;
  for (TDublettenzeile &z : ergebnis)
    z.gesperrt = gesperrt->contains(z.zaehler);
  if (ok)
    *ok = true;
  return ergebnis;
}

// Counts each row whose key equals the one before, that is every member beyond the first of a run:
// keys a, a, a, b, b give 3. Needs the sorted list that Dublettensuchen returns.
int Fraktionenzaehlen(const QList<TDublettenzeile> &zeilen) {
  int n = 0;
  for (int i = 1; i < zeilen.size(); ++i)
    if (zeilen[i].schluessel == zeilen[i - 1].schluessel)
      ++n;
  return n;
}

// --- Merging -------------------------------------------------------------------------------

bool Adressenzusammenfuehren(TVerbindung &v, int ziel, const QList<TGezeigteZeile> &quellen, bool quellenloeschen,
                             QList<TGezeigteZeile> *geaendert) {
  if (geaendert)
    geaendert->clear();
  // A missing target, or a target among the sources, answers false before anything is written.
  if (ziel <= 0)
    return false;
  for (const TGezeigteZeile &q : quellen)
    if (q.schluessel == ziel)
      return false;
  // Every write below happens inside this transaction; each early false return leaves it
  // unconfirmed.
  TTransaktion t(v);
  if (!t.ok())
    return false;
  // The target is locked, so that nobody deletes it while the references move to it.
  if (v.einzelwert(QStringLiteral("SELECT zaehler FROM gruppen WHERE zaehler = ? FOR UPDATE"), {ziel}).isNull())
    return false;
  // Each address goes only as the search read it. It is checked and locked before the merge writes,
  // since the merge itself changes it when it is another one's contact; one changed since stays.
  QList<TGezeigteZeile> wieGelesen, anders;
  for (const TGezeigteZeile &q : quellen) {
    // Without quellenloeschen no source is locked or deleted; only the references move.
    if (!quellenloeschen || q.schluessel <= 0)
      continue;
    const TSchreibergebnis e =
        Wiegezeigtsperren(v, QStringLiteral("gruppen"), q.schluessel, Gezeigtodereigen(v, QStringLiteral("gruppen"), q));
    // Fehler aborts the merge. Ok marks the source for deletion. Konflikt keeps the source, though
    // its references still move, and reports it through *geaendert. Any other answer does neither.
    if (e == TSchreibergebnis::Fehler)
      return false;
    if (e == TSchreibergebnis::Ok)
      wieGelesen << q;
    else if (e == TSchreibergebnis::Konflikt)
      anders << q;
  }
  // A step succeeds when aendern reports no failure; a count of 0 rows is fine.
  const auto schritt = [&v](const char *sql, const QVariantList &werte) { return v.aendern(QLatin1String(sql), werte) >= 0; };
  const TLoeschstelle loeschstelle;
  for (const TGezeigteZeile &q : quellen) {
    const int quelle = q.schluessel;
    if (quelle <= 0)
      continue;
    // Locks each source in turn. A NULL result means the row is gone; COALESCE keeps an existing
    // row whose name is NULL from looking gone.
    const QVariant name = v.einzelwert(QStringLiteral("SELECT COALESCE(name, '') FROM gruppen WHERE zaehler = ? FOR UPDATE"), {quelle});
    if (name.isNull())
      continue;  // gone meanwhile: nothing refers to it any more through this merge
    // Read again for each source: whether the target has any rights rows decides below whether the
    // source's rights move with it.
    const bool zielBeschraenkt =
        v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppenbrechtigungen WHERE gruppennr = ?"), {ziel}).toInt() > 0;
    // The steps run in order and stop at the first failure. Each link table first drops the
    // source's rows that the target already has, then moves the rest, so the target never gets the
    // same link twice. <=> is MySQL's NULL-safe equality, so a NULL pairs with a NULL. The billing
    // step reads the target's row through a derived table, because MySQL refuses a plain subquery
    // on the table an UPDATE changes.
    const bool ok =
        schritt("UPDATE fuehrungen SET gruppennr = ? WHERE gruppennr = ?", {ziel, quelle}) &&
        schritt("UPDATE fuehrungen SET ansprechpartnernr = ? WHERE ansprechpartnernr = ?", {ziel, quelle}) &&
        schritt("UPDATE raumbelegungen SET gruppennr = ? WHERE gruppennr = ?", {ziel, quelle}) &&
        schritt("UPDATE raumbelegungen SET ansprechpartnernr = ? WHERE ansprechpartnernr = ?", {ziel, quelle}) &&
        schritt("UPDATE gruppen SET ansprechpartnervon = ? WHERE ansprechpartnervon = ?", {ziel, quelle}) &&
        // Links the target has already are dropped, the others move.
        schritt("DELETE a FROM gruppennrkategorienr a JOIN gruppennrkategorienr b ON b.kategorienr <=> a.kategorienr "
                "AND b.gruppennr = ? WHERE a.gruppennr = ?",
                {ziel, quelle}) &&
        schritt("UPDATE gruppennrkategorienr SET gruppennr = ? WHERE gruppennr = ?", {ziel, quelle}) &&
        schritt("DELETE a FROM gruppennrverteilerprionr a JOIN gruppennrverteilerprionr b ON b.verteilerprionr <=> a.verteilerprionr "
                "AND b.gruppennr = ? WHERE a.gruppennr = ?",
                {ziel, quelle}) &&
        schritt("UPDATE gruppennrverteilerprionr SET gruppennr = ? WHERE gruppennr = ?", {ziel, quelle}) &&
        // A restricted target also lets the users of the merged address in; an open one stays open.
        (!zielBeschraenkt ||
         (schritt("DELETE a FROM gruppenbrechtigungen a JOIN gruppenbrechtigungen b ON b.nutzernr <=> a.nutzernr "
                  "AND b.gruppennr = ? WHERE a.gruppennr = ?",
                  {ziel, quelle}) &&
          schritt("UPDATE gruppenbrechtigungen SET gruppennr = ? WHERE gruppennr = ?", {ziel, quelle}))) &&
        // The target keeps its own billing address; without one it takes the merged one's.
        schritt("UPDATE gruppenrechnungsadressen SET gruppe = ? WHERE gruppe = ? AND NOT EXISTS "
                "(SELECT 1 FROM (SELECT gruppe FROM gruppenrechnungsadressen WHERE gruppe = ?) AS vorhanden)",
                {ziel, quelle, ziel}) &&
        schritt("UPDATE webbuchungsanfrage SET gruppennr = ? WHERE gruppennr = ?", {ziel, quelle}) &&
        schritt("UPDATE fuehrungeneinzelbesucher SET gruppe = ? WHERE gruppe = ?", {ziel, quelle}) &&
        // Documents sent to the address (guides are recipients of their own kind).
        schritt("UPDATE dokumentegesendet SET empfaenger = ? WHERE empfaenger = ? AND COALESCE(empfengertyp, '') NOT LIKE '%guide%'",
                {ziel, quelle});
    // Any failed step ends the merge with the transaction unconfirmed.
    if (!ok)
      return false;
  }
  // Nothing names them any more; they were checked as read above and are locked since.
  if (!wieGelesen.isEmpty() && !Gruppenentfernen(v, wieGelesen, true).ok)
    return false;
  if (!t.bestaetigen())
    return false;
  // *geaendert gets the sources that were kept because they changed since the search, but only
  // after a confirmed commit.
  if (geaendert)
    *geaendert = anders;
  return true;
}

// --- The window ----------------------------------------------------------------------------

TGruppendatensatzbereinigung::TGruppendatensatzbereinigung(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Gruppendatensatzbereinigung"));
  setWindowTitle(QStringLiteral("Datensatzbereinigung"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  resize(1100, 650);

  auto *oben = new QHBoxLayout;
  auto *genau = new QLabel(QStringLiteral("genau"), this);
  Tracker = new QSlider(Qt::Horizontal, this);
  Tracker->setObjectName(QStringLiteral("Tracker"));
  // Seven positions, one for each Suchkriteriumtext entry.
  Tracker->setRange(0, 6);
  Tracker->setPageStep(1);
  Tracker->setTickPosition(QSlider::TicksBelow);
  Tracker->setMinimumWidth(180);
  auto *ungenau = new QLabel(QStringLiteral("ungenau"), this);
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  LeeresSuchkriterium = new QCheckBox(QStringLiteral("leeres Suchkriterium"), this);
  LeeresSuchkriterium->setObjectName(QStringLiteral("LeeresSuchkriterium"));
  OhneFuehrungen = new QCheckBox(QStringLiteral("Gruppen ohne Führungen"), this);
  OhneFuehrungen->setObjectName(QStringLiteral("OhneFuehrungen"));
  Aktualisierenbutton = new QPushButton(QStringLiteral("aktualisieren"), this);
  Aktualisierenbutton->setObjectName(QStringLiteral("Aktualisierenbutton"));
  Aktualisierenbutton->setAutoDefault(false);
  Schliessenbutton = new QPushButton(QStringLiteral("schließen"), this);
  Schliessenbutton->setObjectName(QStringLiteral("Schliessenbutton"));
  Schliessenbutton->setAutoDefault(false);
  oben->addWidget(genau);
  oben->addWidget(Tracker);
  oben->addWidget(ungenau);
  oben->addSpacing(12);
  oben->addWidget(Label3, 1);
  oben->addWidget(LeeresSuchkriterium);
  oben->addWidget(OhneFuehrungen);
  oben->addWidget(Aktualisierenbutton);
  oben->addWidget(Schliessenbutton);

  auto *box = new QGroupBox(QStringLiteral("doppelte Datensätze"), this);
  Grid = new TTMSFalkonGrid(box);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setColCount(Spaltenanzahl);
  Grid->setFixedRows(1);
  // A header row plus one empty row; zeilenAnzeigen never goes below two rows.
  Grid->setRowCount(2);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  auto *boxlayout = new QVBoxLayout(box);
  boxlayout->addWidget(Grid);

  auto *status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  Uhrpanel = new QLabel(status);
  Uhrpanel->setMinimumWidth(150);
  Statuspanel = new QLabel(status);
  Statuspanel->setObjectName(QStringLiteral("Statuspanel"));
  status->addWidget(Uhrpanel);
  status->addWidget(Statuspanel, 1);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(oben);
  layout->addWidget(box, 1);
  layout->addWidget(status);

  Uhr::anzeigen(Uhrpanel);

  connect(Tracker, &QSlider::valueChanged, this, &TGruppendatensatzbereinigung::trackerGeaendert);
  connect(Aktualisierenbutton, &QPushButton::clicked, this, &TGruppendatensatzbereinigung::aktualisieren);
  connect(Schliessenbutton, &QPushButton::clicked, this, &QDialog::close);
  // Model rows start below the fixed header row, so FixedRows is added to get the grid row that
  // zeileAktiv and the one-off index into m_zeilen expect.
  connect(Grid, &QAbstractItemView::clicked, this,
          [this](const QModelIndex &i) { zelleGeklickt(i.column(), i.row() + Grid->FixedRows()); });
  // Sets the criterion label for the slider's start value and shows the empty grid.
  trackerGeaendert();
  zeilenAnzeigen();
}

void TGruppendatensatzbereinigung::trackerGeaendert() {
  Label3->setText(QStringLiteral("Suchkriterium: ") + Suchkriteriumtext(Tracker->value()));
}

void TGruppendatensatzbereinigung::aktualisieren() {
  // While a search runs, the button reads "abbrechen". A click reaches this point through
  // processEvents in the progress callback and only asks the running search to stop.
  if (m_suchlauf) {
    abbruch = true;
    return;
  }
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  m_suchlauf = true;
  abbruch = false;
  anzahlfraktionen = 0;
  Aktualisierenbutton->setText(QStringLiteral("abbrechen"));
  Statuspanel->setText(QStringLiteral("erzeuge Hashtabelle"));
  // Old rows are dropped before the search, and zeileAktiv refuses clicks while m_suchlauf is set,
  // so no action can hit a row of the previous result.
  m_zeilen.clear();
  zeilenAnzeigen();
  TSanduhr sanduhr;

  TDublettensuche suche;
  suche.position = Tracker->value();
  suche.leeresSuchkriterium = LeeresSuchkriterium->isChecked();
  suche.ohneFuehrungen = OhneFuehrungen->isChecked();
  std::unique_ptr<TFortschritt> fortschritt;
  bool abgebrochen = false;
  bool ok = false;
  m_zeilen = Dublettensuchen(
      d->Connection, suche,
      [&](int erledigt, int gesamt) {
        // The progress window is made on the first callback, when the total is known.
        if (!fortschritt)
          fortschritt = std::make_unique<TFortschritt>(this, QStringLiteral("Suche doppelte Datensätze ..."), gesamt);
        Statuspanel->setText(QStringLiteral("Untersuche Datensatz %1 von %2").arg(erledigt).arg(gesamt));
        // Cancelling in the progress window also stops the search.
        if (!fortschritt->weiter(erledigt))
          abbruch = true;
        QApplication::processEvents();
        return !abbruch;
      },
      &abgebrochen, &ok);
  fortschritt.reset();
  sanduhr.ende();
  m_suchlauf = false;
  Aktualisierenbutton->setText(QStringLiteral("aktualisieren"));
  // A user abort is not an error; any other incomplete search is reported, and its partial rows
  // are still shown.
  if (!ok && !abgebrochen)
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
  zeilenAnzeigen();
  anzahlfraktionen = Fraktionenzaehlen(m_zeilen);
  Statuspanel->setText(QStringLiteral("# Fraktionen: %1").arg(anzahlfraktionen) +
                       (abgebrochen ? QStringLiteral(" abgebrochen.") : QString()));
  abbruch = false;
}

void TGruppendatensatzbereinigung::zeilenAnzeigen() {
  static const QStringList titel{QStringLiteral("Zaehler"), QStringLiteral("Nr."),   QStringLiteral("Suchkriterium"),
                                 QStringLiteral("Name"),    QStringLiteral("Anschrift"), QStringLiteral("Typ"),
                                 QStringLiteral("# F"),     QStringLiteral("# A"),   QStringLiteral("F %"),
                                 QString(),                 QString(),               QString(),
                                 QString()};
  Grid->BeginUpdate();
  Grid->ClearNormalCells();
  // One row per result plus the header, and at least two rows.
  Grid->setRowCount(std::max<qsizetype>(2, m_zeilen.size() + 1));
  for (int c = 0; c < Spaltenanzahl; ++c)
    Grid->setCells(c, 0, titel.value(c));
  for (int i = 0; i < m_zeilen.size(); ++i) {
    const TDublettenzeile &z = m_zeilen[i];
    const int r = i + 1;
    Grid->setCells(SpalteZaehler, r, z.zaehler > 0 ? QString::number(z.zaehler) : QString());
    Grid->setCells(SpalteNr, r, QString::number(z.nr));
    Grid->setCells(SpalteSuchkriterium, r, z.schluessel);
    Grid->setCells(SpalteName, r, z.name);
    Grid->setCells(SpalteAnschrift, r, z.anschrift);
    Grid->setCells(SpalteTyp, r, z.typ);
    Grid->setCells(SpalteFuehrungen, r, QString::number(z.fuehrungen));
    Grid->setCells(SpalteAnsprechpartner, r, QString::number(z.ansprechpartner));
    Grid->setCells(SpalteFuellgrad, r, QString::number(z.fuellgrad));
    Grid->setCells(SpalteSchluessel, r, z.schluessel);
    const bool aktiv = z.zaehler > 0;
    Grid->setCells(SpalteOeffnen, r, aktiv ? QStringLiteral("öffnen") : QString());
    // Delete is offered only for addresses without tours that are not locked; merge only for
    // fraction members that are not locked.
    Grid->setCells(SpalteLoeschen, r, aktiv && z.fuehrungen == 0 && !z.gesperrt ? QStringLiteral("löschen") : QString());
    Grid->setCells(SpalteZusammenfuehren, r, aktiv && z.fraktion && !z.gesperrt ? QStringLiteral("zusammenführen") : QString());
    for (int c : {int(SpalteFuehrungen), int(SpalteAnsprechpartner), int(SpalteFuellgrad)})
      Grid->setAlignments(c, r, Qt::AlignRight | Qt::AlignVCenter);
    // A row with key 0 was deleted or merged away here. Its cells from SpalteNr up to the action
    // columns are escaped, then wrapped in strike-out markup.
    for (int c = SpalteNr; c < SpalteOeffnen; ++c)
      if (!aktiv)  // deleted here: shown struck out
        Grid->setCells(c, r, QStringLiteral("<s>") + Grid->Cells(c, r).toHtmlEscaped() + QStringLiteral("</s>"));
  }
  Grid->AutoSizeColumns();
  for (int c : {int(SpalteSuchkriterium), int(SpalteOeffnen), int(SpalteLoeschen), int(SpalteZusammenfuehren)})
    Grid->setColWidths(c, c == SpalteZusammenfuehren ? 100 : 70);
  // The key columns stay in the grid at zero width.
  Grid->setColWidths(SpalteZaehler, 0);
  Grid->setColWidths(SpalteSchluessel, 0);
  Grid->EndUpdate();
}

// Grid rows count from 1, since row 0 is the header. A row accepts actions only outside a search
// and while its key is not 0.
bool TGruppendatensatzbereinigung::zeileAktiv(int zeile) const {
  return !m_suchlauf && zeile >= 1 && zeile <= m_zeilen.size() && m_zeilen[zeile - 1].zaehler > 0;
}

void TGruppendatensatzbereinigung::zelleGeklickt(int spalte, int zeile) {
  if (spalte == SpalteOeffnen)
    oeffnen(zeile);
  else if (spalte == SpalteLoeschen)
    loeschen(zeile);
  else if (spalte == SpalteZusammenfuehren)
    zusammenfuehren(zeile);
}

void TGruppendatensatzbereinigung::oeffnen(int zeile) {
  if (!zeileAktiv(zeile))
    return;
  TAdresslistenaufruf aufruf;
  aufruf.gruppe = m_zeilen[zeile - 1].zaehler;
  aufruf.ohneBereinigung = true;
  Adresslisteanzeigen(this, aufruf);
}

void TGruppendatensatzbereinigung::loeschen(int zeile) {
  // Addresses with tours are never deleted here, which matches the empty delete cell.
  if (!zeileAktiv(zeile) || m_zeilen[zeile - 1].fuehrungen != 0)
    return;
  TDatenbank *d = Datenbank();
  // The write right on addresses is the group-management write flag or superuser.
  if (!d || !Schreibrechtpruefen(Konfig.benutzergruppenverwschreiben || Konfig.superuser, this))
    return;
  TDublettenzeile &z = m_zeilen[zeile - 1];
  // The rights are read at the moment of the action: they may have changed since the search.
  if (!Gruppenberechtigungpruefen(z.zaehler)) {
    Meldungen::hinweis(Keineloeschberechtigung(), this);
    return;
  }
  // The question names the row's search key.
  if (!Meldungen::frage(QStringLiteral("Gruppe \"%1\" wirklich löschen?").arg(z.schluessel), this))
    return;
  // Only the address as the search read it.
  const TLoeschergebnis e = Gruppenentfernen(d->Connection, {TGezeigteZeile{z.zaehler, z.stand, z.name}});
  // A failure, or an address that changed since the search (geaendert not empty), leaves the row
  // as it is.
  if (!Loeschergebnismelden(e, {QStringLiteral("Adresse"), QStringLiteral("Adressen")}, 1, this) || !e.geaendert.isEmpty())
    return;
  // Key 0 marks the row as gone: it is shown struck out and accepts no further actions.
  z.zaehler = 0;
  zeilenAnzeigen();
}

void TGruppendatensatzbereinigung::zusammenfuehren(int zeile) {
  if (!zeileAktiv(zeile) || !m_zeilen[zeile - 1].fraktion)
    return;
  TDatenbank *d = Datenbank();
  if (!d || !Schreibrechtpruefen(Konfig.benutzergruppenverwschreiben || Konfig.superuser, this))
    return;
  // A copy, since the loops below change m_zeilen.
  const TDublettenzeile ziel = m_zeilen[zeile - 1];
  if (ziel.schluessel.isEmpty())
    return;
  // Only the members of the same fraction: rows listed for an empty key or without tours are
  // not duplicates of each other.
  QList<int> quellen;
  QList<TGezeigteZeile> gelesen;  // as the search read them
  for (const TDublettenzeile &z : std::as_const(m_zeilen))
    if (z.fraktion && z.zaehler > 0 && z.zaehler != ziel.zaehler && z.schluessel == ziel.schluessel && !quellen.contains(z.zaehler)) {
      quellen << z.zaehler;
      gelesen << TGezeigteZeile{z.zaehler, z.stand, z.name};
    }
  // If every other member of the fraction is already gone here, there is nothing to merge.
  if (quellen.isEmpty())
    return;
  // A merge changes the target and empties (or deletes) every member: each must be the user's.
  for (int g : QList<int>{ziel.zaehler} + quellen)
    if (!Gruppenberechtigungpruefen(g)) {
      Meldungen::hinweis(Keineloeschberechtigung(), this);
      return;
    }
  if (!Meldungen::frage(QStringLiteral("ALLE Gruppendatensätze dieser Fraktion zu diesem Gruppendatensatz \"%1\" (#%2) zusammenführen?")
                            .arg(ziel.nr)
                            .arg(ziel.name),
                        this))
    return;
  // Answering no merges without deleting any source.
  const bool loeschen = Meldungen::frage(QStringLiteral("Sollen die dann keiner Führung zugeordneten Gruppendatensätze gelöscht werden?"), this);
  QList<TGezeigteZeile> geaendert;
  // A false result is shown as an SQL error, and the grid is left unchanged.
  if (!Adressenzusammenfuehren(d->Connection, ziel.zaehler, gelesen, loeschen, &geaendert)) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
    return;
  }
  // behalten holds the sources that changed since the search and so were not deleted.
  QSet<int> behalten;
  QStringList namen;
  for (const TGezeigteZeile &z : std::as_const(geaendert)) {
    behalten.insert(z.schluessel);
    namen << z.bezeichnung;
  }
  // Only the tour counts are carried over in the grid: each source's tours are added to the
  // target's row and the source shows 0. When deleting was chosen, sources not reported as changed
  // get key 0. Contact-person counts and fill grades are not recomputed.
  int touren = 0;
  for (TDublettenzeile &z : m_zeilen) {
    if (!quellen.contains(z.zaehler))
      continue;
    touren += z.fuehrungen;
    z.fuehrungen = 0;
    if (loeschen && !behalten.contains(z.zaehler))
      z.zaehler = 0;
  }
  // The target's row is found by key, so every listed copy of it gets the sum.
  for (TDublettenzeile &z : m_zeilen)
    if (z.zaehler == ziel.zaehler)
      z.fuehrungen += touren;
  zeilenAnzeigen();
  // The sources kept because they changed since the search are named to the user.
  if (!namen.isEmpty())
    Loeschhinweis({Nichtgeloeschttext(QStringLiteral("Adresse"), QStringLiteral("Adressen"), namen)}, namen, this);
}

// Hands Datensatzbereinigungsfenstersetzen a function; each call of it builds a window without a
// parent on the stack and runs it through Fensterausfuehren.
void Datensatzbereinigunganmelden() {
  Datensatzbereinigungsfenstersetzen([] {
    TGruppendatensatzbereinigung fenster(nullptr);
    Fensterausfuehren(fenster);
  });
}
