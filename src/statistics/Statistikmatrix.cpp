/*
 * Cross-tabulates tours, room bookings not tied to a tour, or separate statistics entries into a
 * grid, with one chosen axis for the rows and another for the columns, and sums a count,
 * participants or price per cell. Each axis in the static Matrixachsen list pairs a heading
 * function, which lists the rows or columns, with a value function that maps one record to a
 * heading. TMatrixnamen caches the lookup tables, split tours and individual visitor totals that
 * these functions need during one build. Any change of choice in TStatistikmatrixform goes through
 * neuAufbauen, which queues a single call to Matrixaufbauen, while the read accessors rebuild
 * first through aufgebaut when the table is stale. Matrixaufbauen builds the headings, feeds every
 * record through hinzufuegen and betrag into m_werte and m_belegt, adds the sum lines and then
 * fills the grid; Statistikmatrixanzeigen sets the period and origin ids before the first build.
 */
#include "Statistikmatrix.h"
#include "platform/Uhr.h"

#include "components/TMSFalkonGrid.h"
#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Bedingung.h"
#include "platform/RadioGroup.h"
#include "platform/Umbruchcheckbox.h"
#include "platform/Verbindung.h"
#include "core/Preise.h"
#include "platform/Fensterlauf.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Heading for records whose axis value is empty or unmapped. The matching row and column exist
// only when option 2 is checked; otherwise hinzufuegen finds no index for this heading and drops
// the record.
const QString kKeine = QStringLiteral("keine Angabe");
// Heading of the sum row and column, always appended last. hinzufuegen refuses any record whose
// axis value matches it, so only the summing loops in Matrixaufbauen fill those cells.
const QString kSumme = QStringLiteral("Summe");

// Whitespace-only text counts as empty. Any other text is returned untrimmed, so a heading and a
// value must agree in their spacing for spalteVon to match them.
QString oderKeine(const QString &s) { return s.trimmed().isEmpty() ? kKeine : s; }

// The values of one column of a table in the order of a column, empty ones left out.
QStringList spaltenwerte(TVerbindung &v, const QString &tabelle, const QString &spalte, const QString &ordnung = {}) {
  QStringList l;
  // The ordering column defaults to the value column itself, and zaehler breaks ties so that equal
  // values keep a stable order. Table and column names are interpolated into the text, not bound
  // as parameters.
  const QString sql = QStringLiteral("SELECT `%1` FROM `%2` ORDER BY `%3`, zaehler").arg(spalte, tabelle, ordnung.isEmpty() ? spalte : ordnung);
  for (const TDatensatz &z : v.zeilen(sql)) {
    const QString w = z.alsText(spalte);
    // Empty values are skipped but duplicates are kept, so a lookup table holding the same name
    // twice yields two headings.
    if (!w.trimmed().isEmpty())
      l << w;
  }
  return l;
}

// Distinct non-empty values in table order, first occurrence.
QStringList verschiedene(TVerbindung &v, const QString &tabelle, const QStringList &spalten) {
  QStringList l;
  QSet<QString> gesehen;
  // One query covers all columns, and within each row the columns are visited in the given order,
  // so a row's ort comes before its ortdienst. Duplicates are found case-insensitively and the
  // first spelling wins: "Berlin" followed by "berlin" gives only "Berlin".
  for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT `%1` FROM `%2` ORDER BY zaehler").arg(spalten.join(QStringLiteral("`, `")), tabelle)))
    for (const QString &s : spalten) {
      const QString w = z.alsText(s);
      if (!w.trimmed().isEmpty() && !gesehen.contains(w.toLower())) {
        gesehen.insert(w.toLower());
        l << w;
      }
    }
  return l;
}

// Statistics entries carry their moment in datum, while tours and room bookings carry it in von.
// Every time-based axis reads it through here.
QDateTime zeitpunkt(TMatrixquelle art, const TMatrixzeile &z) {
  return z.alsDatumZeit(art == TMatrixquelle::Statistikeingabe ? QStringLiteral("datum") : QStringLiteral("von"));
}

// The address of a tour or room booking.
TDatensatz adresse(TMatrixnamen &n, TMatrixquelle art, const TMatrixzeile &z) {
  // Statistics entries have no group, so every address axis puts them under kKeine.
  if (art == TMatrixquelle::Statistikeingabe)
    return {};
  // Goes through the per-build cache. A gruppennr of zero or less gives an empty record without
  // any query.
  return n.zeile(QStringLiteral("gruppen"), z.alsInt(QStringLiteral("gruppennr")));
}

// Falls back to the second column only when the first is exactly empty, not when it holds only
// whitespace.
QString erstes(const TDatensatz &z, const char *a, const char *b) {
  const QString w = z.alsText(QLatin1String(a));
  return w.isEmpty() ? z.alsText(QLatin1String(b)) : w;
}

using Kopf = std::function<QStringList(TMatrixnamen &, bool, int, int)>;
using Wert = std::function<QString(TMatrixnamen &, TMatrixquelle, const TMatrixzeile &)>;

// A Kopf gets the lookup cache, whether the axis is the X axis, and the first and last year; only
// the Jahre axis reads the last three. Fixed lists ignore all four arguments.
Kopf feste(const QStringList &l) {
  return [l](TMatrixnamen &, bool, int, int) { return l; };
}
// The headings are read again from the lookup table on every build, in that table's order of the
// column.
Kopf tabelle(const QString &t, const QString &s) {
  return [t, s](TMatrixnamen &n, bool, int, int) { return spaltenwerte(n.verbindung(), t, s); };
}
// A text column of the tour (and of the room booking when mitRaum).
Wert tourspalte(const QString &s, bool mitRaum, const QString &raumspalte = {}) {
  // Tours always use column s. Room bookings use it only when mitRaum is set, taking raumspalte
  // when it is given and s otherwise. Statistics entries always land under kKeine.
  return [s, mitRaum, raumspalte](TMatrixnamen &, TMatrixquelle a, const TMatrixzeile &z) {
    if (a == TMatrixquelle::Fuehrung)
      return oderKeine(z.alsText(s));
    if (a == TMatrixquelle::Raumbelegung && mitRaum)
      return oderKeine(z.alsText(raumspalte.isEmpty() ? s : raumspalte));
    return kKeine;
  };
}
// A column of the address of a tour or room booking.
Wert adressspalte(const char *a, const char *b = nullptr) {
  // a and b are captured as raw pointers, so they must point to strings that live as long as the
  // axis list, as the string literals passed below do.
  return [a, b](TMatrixnamen &n, TMatrixquelle art, const TMatrixzeile &z) {
    const TDatensatz g = adresse(n, art, z);
    if (g.leer())
      return kKeine;
    return oderKeine(b ? erstes(g, a, b) : g.alsText(QLatin1String(a)));
  };
}

}  // namespace

bool TMatrixzeile::hat(const QString &spalte) const {
  // A row wraps either a single record or one row of a shared query; m_satz decides which of the
  // two sources both hat and wert read.
  return m_satz ? m_satz->hat(spalte) : m_abfrage->feldindex(spalte) >= 0;
}

QVariant TMatrixzeile::wert(const QString &spalte) const {
  return m_satz ? m_satz->wert(spalte) : m_abfrage->wert(m_zeile, spalte);
}

// Holds only a reference, so the connection must outlive this object. Matrixaufbauen keeps this
// true by creating the object on the stack for one build.
TMatrixnamen::TMatrixnamen(TVerbindung &verbindung) : m_v(verbindung) {}
TMatrixnamen::~TMatrixnamen() = default;

// Created on first use and then reused for every tour priced in the same build.
const TThemenpreisliste &TMatrixnamen::themenpreise() {
  if (!m_themenpreise)
    m_themenpreise = std::make_unique<TThemenpreisliste>(m_v);
  return *m_themenpreise;
}

// On the first call, one grouped query sums the seats of all individual visitors per tour. The
// inner join counts only entries whose group row exists, and a tour without entries gives 0.
int TMatrixnamen::einzelbesucher(int fuehrung) {
  if (!m_einzelbesucher) {
    m_einzelbesucher.emplace();
    for (const TDatensatz &z : m_v.zeilen(QStringLiteral("SELECT e.fuehrung, SUM(e.plaetze) AS plaetze FROM fuehrungeneinzelbesucher e "
                                                         "INNER JOIN gruppen g ON e.gruppe = g.zaehler GROUP BY e.fuehrung")))
      m_einzelbesucher->insert(z.alsInt(QStringLiteral("fuehrung")), z.alsInt(QStringLiteral("plaetze")));
  }
  return m_einzelbesucher->value(fuehrung);
}

// Loaded on the first call: every tour with gesplittetvon above zero, grouped by that value and
// ordered by zaehler within each group. An unknown value gives an empty list.
QList<TDatensatz> TMatrixnamen::splitteile(int gesplittetvon) {
  if (!m_splitteile) {
    m_splitteile.emplace();
    for (const TDatensatz &t : m_v.zeilen(QStringLiteral("SELECT zaehler, gesplittetvon, themennr, teilnehmerzahl, zuzahlendeteilnehmer, "
                                                         "teilnehmerermaessigt, preis FROM fuehrungen WHERE gesplittetvon > 0 "
                                                         "ORDER BY gesplittetvon, zaehler")))
      (*m_splitteile)[t.alsInt(QStringLiteral("gesplittetvon"))].append(t);
  }
  return m_splitteile->value(gesplittetvon);
}

// Gives empty text when the row does not exist.
QString TMatrixnamen::name(const QString &tabelle, const QString &spalte, int zaehler) {
  return zeile(tabelle, zaehler).alsText(spalte);
}

// Rows are keyed by their zaehler, and zero or negative keys never reach the database.
TDatensatz TMatrixnamen::zeile(const QString &tabelle, int zaehler) {
  if (zaehler <= 0)
    return {};
  auto it = m_tabellen.find(tabelle);
  if (it == m_tabellen.end()) {
    // The whole table is read on the first lookup of that table name and kept for the rest of the
    // build, so every later lookup is a hash hit.
    QHash<int, TDatensatz> zeilen;
    // tabelle comes from the fixed axis list, never from outside.
    for (const TDatensatz &z : m_v.zeilen(QStringLiteral("SELECT * FROM `%1`").arg(tabelle)))
      zeilen.insert(z.alsInt(QStringLiteral("zaehler")), z);
    it = m_tabellen.insert(tabelle, zeilen);
  }
  // A missing key gives a default-constructed record, which callers treat as empty.
  return it->value(zaehler);
}

// Built once, on the first call, and kept for the life of the program. The order here is the order
// of the radio buttons, and Matrixachse hands out pointers into this list.
const QList<TMatrixachse> &Matrixachsen() {
  static const QList<TMatrixachse> achsen = [] {
    QList<TMatrixachse> a;
    QStringList tage, monate, stunden;
    for (int i = 1; i <= 7; ++i) {
      QString t;
      // Day numbers run from 1 to 7, and the name comes back through t.
      Wochentagkurznameermitteln(i, t);
      tage << t;
    }
    for (int i = 1; i <= 12; ++i)
      monate << Monatsnameermitteln(i);
    // The headings are the plain hour numbers 0 to 23, matching what the value function renders
    // with QString::number.
    for (int i = 0; i < 24; ++i)
      stunden << QString::number(i);
    a << TMatrixachse{QStringLiteral("Tage"), feste(tage), [](TMatrixnamen &, TMatrixquelle art, const TMatrixzeile &z) {
                        return oderKeine(Wochentagkurzname(zeitpunkt(art, z).date()));
                      }};
    a << TMatrixachse{QStringLiteral("Monate"), feste(monate), [](TMatrixnamen &, TMatrixquelle art, const TMatrixzeile &z) {
                        const QDate d = zeitpunkt(art, z).date();
                        return d.isValid() ? Monatsnameermitteln(d.month()) : kKeine;
                      }};
    a << TMatrixachse{QStringLiteral("Jahre"),
                      [](TMatrixnamen &, bool x, int von, int bis) {
                        QStringList l;
                        // As the X axis the range runs from von to bis, so the fallback 2010 to
                        // 2012 gives three columns; as the Y axis it always starts at 1990. Years
                        // outside the range find no heading and are dropped.
                        for (int j = x ? von : 1990; j <= bis; ++j)
                          l << QString::number(j);
                        return l;
                      },
                      [](TMatrixnamen &, TMatrixquelle art, const TMatrixzeile &z) {
                        const QDate d = zeitpunkt(art, z).date();
                        return d.isValid() ? QString::number(d.year()) : kKeine;
                      }};
    a << TMatrixachse{QStringLiteral("Stunden"), feste(stunden), [](TMatrixnamen &, TMatrixquelle art, const TMatrixzeile &z) {
                        const QDateTime d = zeitpunkt(art, z);
                        return d.isValid() ? QString::number(d.time().hour()) : kKeine;
                      }};
    a << TMatrixachse{QStringLiteral("vormittags / nachmittags"), feste({QStringLiteral("vormittags"), QStringLiteral("nachmittags")}),
                      [](TMatrixnamen &, TMatrixquelle art, const TMatrixzeile &z) {
                        const QDateTime d = zeitpunkt(art, z);
                        if (!d.isValid())
                          return kKeine;
                        // Only hours above 13 count as afternoon: 13:59 has hour 13 and is
                        // vormittags, while 14:00 is nachmittags.
                        return d.time().hour() > 13 ? QStringLiteral("nachmittags") : QStringLiteral("vormittags");
                      }};
    a << TMatrixachse{QStringLiteral("Themen"), tabelle(QStringLiteral("themen"), QStringLiteral("thema")),
                      tourspalte(QStringLiteral("thema"), true)};
    a << TMatrixachse{QStringLiteral("Angebote"), tabelle(QStringLiteral("angebote"), QStringLiteral("name")),
                      [](TMatrixnamen &n, TMatrixquelle art, const TMatrixzeile &z) {
                        // Tours only. The theme row found by themennr gives the offer id, whose
                        // name is then looked up in a second cached table.
                        if (art != TMatrixquelle::Fuehrung)
                          return kKeine;
                        const int angebot = n.zeile(QStringLiteral("themen"), z.alsInt(QStringLiteral("themennr"))).alsInt(QStringLiteral("angebot"));
                        return oderKeine(n.name(QStringLiteral("angebote"), QStringLiteral("name"), angebot));
                      }};
    a << TMatrixachse{QStringLiteral("Herkunft"), tabelle(QStringLiteral("herkunft"), QStringLiteral("herkunft")),
                      [](TMatrixnamen &n, TMatrixquelle art, const TMatrixzeile &z) {
                        // Tours prefer fuehrungsherkunft whenever the row has that column at all,
                        // and otherwise use herkunft, as the other sources do.
                        const int h = art == TMatrixquelle::Fuehrung
                                          ? (z.hat(QStringLiteral("fuehrungsherkunft")) ? z.alsInt(QStringLiteral("fuehrungsherkunft"))
                                                                                         : z.alsInt(QStringLiteral("herkunft")))
                                          : z.alsInt(QStringLiteral("herkunft"));
                        return oderKeine(n.name(QStringLiteral("herkunft"), QStringLiteral("herkunft"), h));
                      }};
    a << TMatrixachse{QStringLiteral("Kostenlos / kostenpflichtig"), feste({QStringLiteral("Kostenlos"), QStringLiteral("Kostenpflichtig")}),
                      [](TMatrixnamen &, TMatrixquelle art, const TMatrixzeile &z) {
                        if (art == TMatrixquelle::Statistikeingabe)
                          return kKeine;
                        // A price of zero or below counts as free. Tours and room bookings both
                        // read their preis column here.
                        return z.alsDouble(QStringLiteral("preis")) <= 0 ? QStringLiteral("Kostenlos") : QStringLiteral("Kostenpflichtig");
                      }};
    a << TMatrixachse{QStringLiteral("Ermäßigt ja / nein"), feste({QStringLiteral("Ermäßigt"), QStringLiteral("Nicht ermäßigt")}),
                      [](TMatrixnamen &, TMatrixquelle art, const TMatrixzeile &z) {
                        if (art != TMatrixquelle::Fuehrung)
                          return kKeine;
                        return z.alsBool(QStringLiteral("ermaessigt")) ? QStringLiteral("Ermäßigt") : QStringLiteral("Nicht ermäßigt");
                      }};
    a << TMatrixachse{QStringLiteral("Aufmerksam durch"), tabelle(QStringLiteral("aufmerksam"), QStringLiteral("aufmerksamdurch")),
                      adressspalte("aufmerksamdurch")};
    a << TMatrixachse{QStringLiteral("Sprachen"), tabelle(QStringLiteral("sprachen"), QStringLiteral("sprache")),
                      tourspalte(QStringLiteral("sprache"), false)};
    a << TMatrixachse{QStringLiteral("Zahlungsarten"), tabelle(QStringLiteral("zahlungsarten"), QStringLiteral("zahlungsart")),
                      tourspalte(QStringLiteral("zahlungsart"), true)};
    a << TMatrixachse{QStringLiteral("Anreisearten"), tabelle(QStringLiteral("anreise"), QStringLiteral("anreise")),
                      tourspalte(QStringLiteral("anreise"), true)};
    a << TMatrixachse{QStringLiteral("Altersstrukturen"), tabelle(QStringLiteral("fuehrungenaltersstruktur"), QStringLiteral("name")),
                      [](TMatrixnamen &n, TMatrixquelle art, const TMatrixzeile &z) {
                        if (art != TMatrixquelle::Fuehrung)
                          return kKeine;
                        return oderKeine(n.name(QStringLiteral("fuehrungenaltersstruktur"), QStringLiteral("name"),
                                                z.alsInt(QStringLiteral("fuehrungenaltersstruktur"))));
                      }};
    a << TMatrixachse{QStringLiteral("Orte"),
                      [](TMatrixnamen &n, bool, int, int) {
                        // The headings are every distinct ort or ortdienst among the groups. The
                        // value function tries ort first and uses ortdienst only when ort is
                        // empty, the same order.
                        return verschiedene(n.verbindung(), QStringLiteral("gruppen"), {QStringLiteral("ort"), QStringLiteral("ortdienst")});
                      },
                      adressspalte("ort", "ortdienst")};
    a << TMatrixachse{QStringLiteral("Bundesland"), tabelle(QStringLiteral("bundeslaender"), QStringLiteral("bundesland")),
                      adressspalte("land", "landdienst")};
    a << TMatrixachse{QStringLiteral("Land"), tabelle(QStringLiteral("laender"), QStringLiteral("land")),
                      adressspalte("staat", "staatdienst")};
    a << TMatrixachse{QStringLiteral("Land der Gruppe"),
                      [](TMatrixnamen &n, bool, int, int) {
                        return verschiedene(n.verbindung(), QStringLiteral("fuehrungen"), {QStringLiteral("gruppenland")});
                      },
                      tourspalte(QStringLiteral("gruppenland"), false)};
    a << TMatrixachse{QStringLiteral("Bundesland der Gruppe"),
                      [](TMatrixnamen &n, bool, int, int) {
                        return verschiedene(n.verbindung(), QStringLiteral("fuehrungen"), {QStringLiteral("gruppenbundesland")});
                      },
                      tourspalte(QStringLiteral("gruppenbundesland"), false)};
    a << TMatrixachse{QStringLiteral("Guides"),
                      [](TMatrixnamen &n, bool, int, int) {
                        QStringList l;
                        // Names are formatted the same way as in the value function below, because
                        // hinzufuegen finds the column by comparing this text case-insensitively.
                        // Two guides with equal names share one effective column, the last one.
                        for (const TDatensatz &g : n.verbindung().zeilen(QStringLiteral("SELECT name, vorname FROM guides ORDER BY name, zaehler")))
                          l << Namevornamebilden(g.alsText(QStringLiteral("name")), g.alsText(QStringLiteral("vorname")));
                        return l;
                      },
                      [](TMatrixnamen &n, TMatrixquelle art, const TMatrixzeile &z) {
                        // A room booking names its guide in the column guide.
                        const int g = art == TMatrixquelle::Fuehrung       ? z.alsInt(QStringLiteral("guidenr"))
                                      : art == TMatrixquelle::Raumbelegung ? z.alsInt(QStringLiteral("guide"))
                                                                           : 0;
                        // Statistics entries get 0 here, which gives an empty record and therefore
                        // kKeine.
                        const TDatensatz r = n.zeile(QStringLiteral("guides"), g);
                        return r.leer() ? kKeine : Namevornamebilden(r.alsText(QStringLiteral("name")), r.alsText(QStringLiteral("vorname")));
                      }};
    a << TMatrixachse{QStringLiteral("Besucherzählpunkte"), tabelle(QStringLiteral("besucherzaehlpunkte"), QStringLiteral("name")),
                      [](TMatrixnamen &n, TMatrixquelle art, const TMatrixzeile &z) {
                        // Only statistics entries have a count point.
                        if (art != TMatrixquelle::Statistikeingabe)
                          return kKeine;
                        return oderKeine(n.name(QStringLiteral("besucherzaehlpunkte"), QStringLiteral("name"),
                                                z.alsInt(QStringLiteral("besucherzaehlpunkt"))));
                      }};
    a << TMatrixachse{QStringLiteral("Abteilungen"), tabelle(QStringLiteral("anreise"), QStringLiteral("anreise")),
                      tourspalte(QStringLiteral("anreise"), true)};
    a << TMatrixachse{QStringLiteral("Schultypen"), tabelle(QStringLiteral("gruppentypen"), QStringLiteral("gruppentyp")),
                      adressspalte("typ")};
    a << TMatrixachse{QStringLiteral("Räume"), tabelle(QStringLiteral("raeume"), QStringLiteral("bezeichnung")),
                      [](TMatrixnamen &n, TMatrixquelle art, const TMatrixzeile &z) {
                        // A tour reaches its room through its room booking row, while a room
                        // booking names the room directly. Other sources keep 0 and end up under
                        // kKeine.
                        int raum = 0;
                        if (art == TMatrixquelle::Fuehrung)
                          raum = n.zeile(QStringLiteral("raumbelegungen"), z.alsInt(QStringLiteral("raumbelegungszaehler")))
                                     .alsInt(QStringLiteral("raumnr"));
                        else if (art == TMatrixquelle::Raumbelegung)
                          raum = z.alsInt(QStringLiteral("raumnr"));
                        return oderKeine(n.name(QStringLiteral("raeume"), QStringLiteral("bezeichnung"), raum));
                      }};
    return a;
  }();
  return achsen;
}

const TMatrixachse *Matrixachse(const QString &name) {
  // Linear search by exact name, giving nullptr for an unknown name. The returned pointer stays
  // valid because the list is static.
  for (const TMatrixachse &a : Matrixachsen())
    if (a.name == name)
      return &a;
  return nullptr;
}

// --- Window -----------------------------------------------------------------------------------

TStatistikmatrixform::TStatistikmatrixform(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Statistikmatrixform"));
  setWindowTitle(QStringLiteral("Statistikmatrix"));
  auto *layout = new QVBoxLayout(this);
  auto *leiste = new QToolBar(this);
  // Each button is added to the toolbar in call order and given an object name, so it can be found
  // by that name.
  const auto knopf = [&](const QString &text, const QString &name) {
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setObjectName(name);
    leiste->addWidget(b);
    return b;
  };
  Excelknopf = knopf(QStringLiteral("Excel"), QStringLiteral("Excelknopf"));
  Druckenknopf = knopf(QStringLiteral("&Drucken"), QStringLiteral("Druckenknopf"));
  Seitenansichtknopf = knopf(QStringLiteral("&Seitenansicht"), QStringLiteral("Seitenansichtknopf"));
  auto *schliessen = knopf(QStringLiteral("schließen"), QStringLiteral("closebutton"));
  layout->addWidget(leiste);

  auto *mitte = new QHBoxLayout;
  Grid = new TTMSFalkonGrid(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  mitte->addWidget(Grid, 1);

  auto *seiten = new QTabWidget(this);
  seiten->setMaximumWidth(430);
  QStringList namen;
  // For this facility two axes are left out of both radio groups; the axis list itself is
  // unchanged.
  const bool morwenstal = Einrichtunglesen().compare(QLatin1String("Morwenstal"), Qt::CaseInsensitive) == 0;
  for (const TMatrixachse &a : Matrixachsen())
    if (!(morwenstal && (a.name == QLatin1String("Aufmerksam durch") || a.name == QLatin1String("Anreisearten"))))
      namen << a.name;
  auto *achsen = new QWidget;
  auto *al = new QHBoxLayout(achsen);
  YFeld = new TRadioGroup(QStringLiteral("Y-Achse"));
  YFeld->setObjectName(QStringLiteral("YFeld"));
  YFeld->setItems(namen);
  // indexOf yields -1 when the name is missing from the list.
  YFeld->setItemIndex(namen.indexOf(QStringLiteral("Monate")));
  XFeld = new TRadioGroup(QStringLiteral("X-Achse"));
  XFeld->setObjectName(QStringLiteral("XFeld"));
  XFeld->setItems(namen);
  XFeld->setItemIndex(namen.indexOf(QStringLiteral("Jahre")));
  al->addWidget(YFeld);
  al->addWidget(XFeld);
  seiten->addTab(achsen, QStringLiteral("Achsen"));

  auto *daten = new QWidget;
  auto *dl = new QVBoxLayout(daten);
  Datenfeld = new TRadioGroup(QStringLiteral("Datenfeld"));
  Datenfeld->setObjectName(QStringLiteral("Datenfeld"));
  // Index 0 counts records, 1 sums participants and 2 sums prices. betrag and m_preis rely on this
  // order.
  Datenfeld->setItems({QStringLiteral("Anzahl der Datensätze"), QStringLiteral("Anzahl der Teilnehmer (Besucher)"), QStringLiteral("Preis")});
  Datenfeld->setItemIndex(1);
  dl->addWidget(Datenfeld);
  auto *optionen = new QGroupBox(QStringLiteral("Optionen"));
  auto *ol = new QVBoxLayout(optionen);
  const QStringList optionstexte{
      QStringLiteral("Ausschließlich Separate Statistikeingaben betrachten (nur sinnvoll für die Felder: Tag, Monat, Jahr, Stunden,  "
                     "Herkunft, Besucherzählpunkt, Besucherkategorie)"),
      QStringLiteral("Raumbuchungen mit betrachten, die keiner Führung zugeordnet sind."),
      QStringLiteral("Leere Werte in de Zeile/Spalte \"keine Angabe\" anzeigen"),
      QStringLiteral("Gesplittete Führungen als eine Führung betrachten, um die Anzahl der Anfragen zu ermitteln."),
      QStringLiteral("Einzelbesucher mit einbeziehen (sonst nur Gruppen)")};
  // The option boxes are used by position. Index 0 selects statistics entries only, 1 adds
  // unassigned room bookings, 2 adds the keine Angabe row and column, 3 merges split tours and 4
  // adds individual visitors. The order of the texts must therefore stay as it is.
  for (int i = 0; i < optionstexte.size(); ++i) {
    // The texts are longer than the page is wide: they wrap.
    auto *b = new TUmbruchcheckbox(optionstexte[i]);
    b->setObjectName(QStringLiteral("Datenfeldoption%1").arg(i));
    ol->addWidget(b);
    Datenfeldoptions << b;
  }
  dl->addWidget(optionen);
  dl->addStretch();
  seiten->addTab(daten, QStringLiteral("Datenfeld"));

  auto *anzeige = new QWidget;
  auto *gl = new QGridLayout(anzeige);
  xsumme = new QCheckBox(QStringLiteral("Zeilensummen anzeigen"));
  xsumme->setObjectName(QStringLiteral("xsumme"));
  xsumme->setChecked(true);
  xleer = new QCheckBox(QStringLiteral("leere Zeilen nicht anzeigen"));
  xleer->setObjectName(QStringLiteral("xleer"));
  YSumme = new QCheckBox(QStringLiteral("Spaltensummen anzeigen"));
  YSumme->setObjectName(QStringLiteral("YSumme"));
  YSumme->setChecked(true);
  yleer = new QCheckBox(QStringLiteral("leere Spalten nicht anzeigen"));
  yleer->setObjectName(QStringLiteral("yleer"));
  // Only the start year has a default; Matrixaufbauen overwrites xbis with the current year on
  // every build.
  xvon = new QLineEdit(QStringLiteral("2010"));
  xvon->setObjectName(QStringLiteral("xvon"));
  xbis = new QLineEdit;
  xbis->setObjectName(QStringLiteral("xbis"));
  gl->addWidget(xsumme, 0, 0, 1, 2);
  gl->addWidget(xleer, 1, 0, 1, 2);
  gl->addWidget(YSumme, 2, 0, 1, 2);
  gl->addWidget(yleer, 3, 0, 1, 2);
  gl->addWidget(new QLabel(QStringLiteral("von:")), 4, 0);
  gl->addWidget(xvon, 4, 1);
  gl->addWidget(new QLabel(QStringLiteral("bis:")), 5, 0);
  gl->addWidget(xbis, 5, 1);
  gl->setRowStretch(6, 1);
  seiten->addTab(anzeige, QStringLiteral("Anzeige"));

  auto *hinweise = new QPlainTextEdit;
  hinweise->setReadOnly(true);
  hinweise->setPlainText(QStringLiteral(
      "Die Grundlagen der Matrix resultieren aus den Filtereinstellungen der Führungsliste.\n"
      "Wählen Sie in der Führungsliste den Zeitraum \"alle Daten\" aus, um alle möglichen Führungen zu berücksichtigen.\n"
      "Zusätzlich können Sie festlegen, ob Daten aus dem Statistikeingabemodul bzw. der Raumbbuchungen mitberücksichtigt werden sollen."));
  seiten->addTab(hinweise, QStringLiteral("Hinweise"));
  mitte->addWidget(seiten);
  layout->addLayout(mitte, 1);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  layout->addWidget(StatusBar);
  resize(1150, 700);

  // Each of these signals only requests a rebuild, and neuAufbauen merges requests that follow
  // each other.
  for (TRadioGroup *g : {XFeld, YFeld, Datenfeld})
    connect(g, &TRadioGroup::itemIndexGeaendert, this, &TStatistikmatrixform::neuAufbauen);
  for (QCheckBox *b : Datenfeldoptions)
    connect(b, &QCheckBox::toggled, this, &TStatistikmatrixform::neuAufbauen);
  for (QCheckBox *b : {xsumme, YSumme, xleer, yleer})
    connect(b, &QCheckBox::toggled, this, &TStatistikmatrixform::neuAufbauen);
  connect(schliessen, &QToolButton::clicked, this, &QDialog::accept);
  connect(Excelknopf, &QToolButton::clicked, Grid, &TTMSFalkonGrid::savetoXLSWITHDialog);
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Grid->drucken(false, true); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  // Built when it is shown or read: the caller sets the period first, and a year of tours
  // takes a moment to walk.
}

TStatistikmatrixform::~TStatistikmatrixform() = default;

void TStatistikmatrixform::neuAufbauen() {
  if (m_bauen)
    return;  // a box the build itself sets
  // The table is marked stale even when a rebuild is already queued, so the queued call still sees
  // the flag.
  m_veraltet = true;
  if (m_angefordert)
    return;
  // Choices made one after the other (both axes, a box) give one build.
  m_angefordert = true;
  // The queued call runs once control returns to the event loop. If an accessor has already
  // rebuilt through aufgebaut by then, m_veraltet is false and the work is not done twice.
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_angefordert = false;
        if (m_veraltet)
          Matrixaufbauen();
      },
      Qt::QueuedConnection);
}

// The accessors are const but may need a fresh table, hence the const_cast. During a build m_bauen
// blocks the rebuild, so calls made from inside Matrixaufbauen, such as zellentext and spalteVon,
// read the state being built without recursing.
void TStatistikmatrixform::aufgebaut() const {
  if (m_veraltet && !m_bauen)
    const_cast<TStatistikmatrixform *>(this)->Matrixaufbauen();
}

void TStatistikmatrixform::showEvent(QShowEvent *ereignis) {
  // Builds before the dialog appears if a choice changed since the last build.
  aufgebaut();
  QDialog::showEvent(ereignis);
}

// Returns what one record adds to its cell: 1 for a count, otherwise its participants or price.
// Setting zaehlen to false tells hinzufuegen to skip the record entirely, so its cell is not
// marked as filled.
double TStatistikmatrixform::betrag(TMatrixnamen &n, TMatrixquelle art, const TMatrixzeile &z, bool &zaehlen) const {
  zaehlen = true;
  const int wahl = Datenfeld->ItemIndex();
  const bool einzel = Datenfeldoptions[4]->isChecked();
  if (art == TMatrixquelle::Statistikeingabe) {
    // Statistics entries have no price, so with the price field they are left out rather than
    // counted as 0.
    if (wahl == 2) {
      zaehlen = false;
      return 0;
    }
    return wahl == 0 ? 1 : z.alsInt(QStringLiteral("besucheranzahl"));
  }
  if (art == TMatrixquelle::Raumbelegung)
    return wahl == 0 ? 1 : wahl == 1 ? z.alsInt(QStringLiteral("teilnehmerzahl")) : z.alsDouble(QStringLiteral("preis"));
  const int zaehler = z.alsInt(QStringLiteral("zaehler"));
  const int gesplittet = z.alsInt(QStringLiteral("gesplittetvon"));
  // The price of a tour comes from Themenpreisberechnen, using the theme's price data, the paying
  // and reduced participants and the stored price. The second argument is true for a whole tour or
  // the leading part of a split one, and false for further parts.
  const auto preis = [&n](const TMatrixzeile &f, bool mindest) {
    return Themenpreisberechnen(n.themenpreise().daten(f.alsInt(QStringLiteral("themennr"))), f.alsInt(QStringLiteral("zuzahlendeteilnehmer")),
                                mindest, f.alsInt(QStringLiteral("teilnehmerermaessigt")), f.alsDouble(QStringLiteral("preis")));
  };
  // With option 3, the part whose gesplittetvon equals its own zaehler stands for the whole split
  // tour.
  if (Datenfeldoptions[3]->isChecked() && gesplittet > 0) {
    if (gesplittet != zaehler)
      return 0;  // a later part: counted with the part it was split from
    if (wahl == 0)
      return 1;
    // The price sum starts with this part's own price and adds those of the other parts. The
    // participant sum reads all parts, this one included, from splitteile. For example, parts 10
    // and 11 split from tour 10 with 12 and 8 participants give 20 on part 10 and 0 on part 11.
    double summe = wahl == 2 ? preis(z, true) : 0;
    for (const TDatensatz &t : n.splitteile(gesplittet)) {
      if (wahl == 1)
        summe += t.alsInt(QStringLiteral("teilnehmerzahl")) + (einzel ? n.einzelbesucher(t.alsInt(QStringLiteral("zaehler"))) : 0);
      else if (t.alsInt(QStringLiteral("zaehler")) != zaehler)
        summe += preis(t, false);
    }
    return summe;
  }
  if (wahl == 0)
    return 1;
  // Individual visitors are added only with option 4, taken from the cached per-tour totals.
  if (wahl == 1)
    return z.alsInt(QStringLiteral("teilnehmerzahl")) + (einzel ? n.einzelbesucher(zaehler) : 0);
  return preis(z, true);
}

void TStatistikmatrixform::hinzufuegen(TMatrixnamen &n, const TMatrixachse &x, const TMatrixachse &y, TMatrixquelle art,
                                       const TMatrixzeile &z) {
  // Both axis functions run first. A heading with no matching column or row, such as kKeine
  // without option 2 or a year out of range, or one that names the sum line, drops the record.
  const int s = spalteVon(x.wert(n, art, z));
  const int r = zeileVon(y.wert(n, art, z));
  if (s < 0 || r < 0 || m_spalten[s] == kSumme || m_zeilen[r] == kSumme)
    return;
  bool zaehlen = true;
  const double b = betrag(n, art, z, zaehlen);
  if (!zaehlen)
    return;
  // The cell is marked as filled even when b is 0, so zellentext shows "0" instead of leaving it
  // blank.
  m_werte[r][s] += b;
  m_belegt[r][s] = true;
}

void TStatistikmatrixform::Matrixaufbauen() {
  // Guards against re-entry. Setting the sum boxes below emits toggled, which neuAufbauen ignores
  // while m_bauen is set.
  if (m_bauen)
    return;
  m_bauen = true;
  // Cleared at the start, so the table counts as current from here on and a queued request finds
  // nothing left to do.
  m_veraltet = false;
  TDatenbank *d = Datenbank();
  // The end year always shows the current year, replacing whatever was typed.
  xbis->setText(QString::number(Aktuellesjahrermitteln()));
  const QString xname = XFeld->Items().value(XFeld->ItemIndex());
  const QString yname = YFeld->Items().value(YFeld->ItemIndex());
  // Sums of count points are never shown.
  if (xname == QStringLiteral("Besucherzählpunkte"))
    xsumme->setChecked(false);
  if (yname == QStringLiteral("Besucherzählpunkte"))
    YSumme->setChecked(false);
  // The year fields matter only for a Jahre X axis, because Y-axis years always start at 1990.
  xvon->setEnabled(xname == QLatin1String("Jahre"));
  xbis->setEnabled(xname == QLatin1String("Jahre"));
  // Chooses the number format that zellentext uses.
  m_preis = Datenfeld->ItemIndex() == 2;
  m_spalten.clear();
  m_zeilen.clear();
  const TMatrixachse *x = Matrixachse(xname);
  const TMatrixachse *y = Matrixachse(yname);
  // Without a database or with an unknown axis, the build stops with empty headings and leaves the
  // grid as it was.
  if (!d || !x || !y) {
    m_bauen = false;
    return;
  }
  bool ok1 = false, ok2 = false;
  int vonjahr = xvon->text().toInt(&ok1);
  int bisjahr = xbis->text().toInt(&ok2);
  // xbis was just set from a number, so this fallback fires only when the start year does not
  // parse. The range is then 2010 to 2012, whatever end year was shown.
  if (!ok1 || !ok2) {
    vonjahr = 2010;
    bisjahr = 2012;
  }
  // The lookup caches live only for this build, so each build sees the current tables.
  TMatrixnamen namen(d->Connection);
  m_spalten = x->kopf(namen, true, vonjahr, bisjahr);
  m_zeilen = y->kopf(namen, false, vonjahr, bisjahr);
  // The order matters: axis headings come first, then keine Angabe, then Summe last, and the sum
  // loops take the last index as the sum line.
  if (Datenfeldoptions[2]->isChecked()) {
    m_spalten << kKeine;
    m_zeilen << kKeine;
  }
  if (xsumme->isChecked())
    m_spalten << kSumme;
  if (YSumme->isChecked())
    m_zeilen << kSumme;
  // One value and one filled flag per cell, indexed by row first.
  m_werte = QVector<QVector<double>>(m_zeilen.size(), QVector<double>(m_spalten.size(), 0.0));
  m_belegt = QVector<QVector<bool>>(m_zeilen.size(), QVector<bool>(m_spalten.size(), false));

  TBedingung herkunft;
  {
    // Each selected origin id becomes a herkunft = id condition, and the conditions are joined by
    // OR; a non-numeric entry turns into 0. With no ids the condition stays empty, meaning no
    // origin filter.
    QList<TBedingung> teile;
    for (const QString &h : std::as_const(herkunftzaehlerlist))
      teile << TBedingung::gleich(QStringLiteral("herkunft"), h.toInt());
    if (!teile.isEmpty())
      herkunft = TBedingung::alleOder(teile);
  }
  // Option 0 replaces tours and room bookings with statistics entries. Without a valid period, or
  // when the query fails, nothing is added.
  if (Datenfeldoptions[0]->isChecked()) {
    TStatistikfilter f;
    f.herkunftsql = herkunft;
    f.beginn = von;
    f.ende = bis;
    if (von.isValid() && bis.isValid() && d->SQLStatistikeingabenausfuehren(f))
      for (int i = 0; i < d->SQLStatistikeingaben.anzahl(); ++i) {
        // Each query row is copied into a standalone record with the four columns that the axes
        // and betrag read for this source.
        TDatensatz z(QStringLiteral("statistikeingaben"), {QStringLiteral("datum"), QStringLiteral("besucheranzahl"),
                                                          QStringLiteral("herkunft"), QStringLiteral("besucherzaehlpunkt")});
        for (const QString &s : z.spalten())
          z.setzen(s, d->SQLStatistikeingaben.wert(i, s));
        hinzufuegen(namen, *x, *y, TMatrixquelle::Statistikeingabe, z);
      }
  } else {
    // A caller-supplied list of tour rows takes precedence over the shared tour query.
    if (eigeneFuehrungszeilen) {
      for (const TDatensatz &z : std::as_const(Fuehrungszeilen))
        hinzufuegen(namen, *x, *y, TMatrixquelle::Fuehrung, z);
    } else {
      const TGemeinsameAbfrage &q = d->SQLFuehrungen;
      for (int i = 0; i < q.rowCount(); ++i)
        hinzufuegen(namen, *x, *y, TMatrixquelle::Fuehrung, TMatrixzeile(q, i));
    }
    if (Datenfeldoptions[1]->isChecked() && von.isValid() && bis.isValid()) {
      // The period covers whole days, from midnight on von up to but excluding midnight after bis,
      // so bookings late on the last day still count. Only bookings that no tour points to are
      // taken, so none is counted a second time next to its tour.
      QList<TBedingung> w{TBedingung(QStringLiteral("von >= ? AND von < ?"), {Wandzeit(von, QTime(0, 0)), Wandzeit(bis.addDays(1), QTime(0, 0))}),
                          TBedingung(QStringLiteral("NOT EXISTS (SELECT 1 FROM fuehrungen f WHERE f.raumbelegungszaehler = raumbelegungen.zaehler)"))};
      if (!herkunft.leer())
        w << herkunft;
      // The bookings come ordered by von, and the origin filter applies to them too.
      for (const TDatensatz &r : d->Raumbelegungen.auswaehlen(TBedingung::alleUnd(w), {QStringLiteral("von")}))
        hinzufuegen(namen, *x, *y, TMatrixquelle::Raumbelegung, r);
    }
  }

  // Sums over the numbers themselves, never over their texts.
  const int sx = xsumme->isChecked() ? int(m_spalten.size()) - 1 : -1;
  const int sy = YSumme->isChecked() ? int(m_zeilen.size()) - 1 : -1;
  // Row sums run over every column before the sum column, keine Angabe included. Column sums then
  // run over every row before the sum row, the sum column included, so the corner cell holds the
  // grand total. For example, values 1, 2 / 3, 4 give row sums 3 and 7, column sums 4 and 6, and
  // 10 in the corner.
  if (sx >= 0)
    for (int r = 0; r < m_zeilen.size(); ++r) {
      double s = 0;
      for (int c = 0; c < sx; ++c)
        s += m_werte[r][c];
      m_werte[r][sx] = s;
      m_belegt[r][sx] = true;
    }
  if (sy >= 0)
    for (int c = 0; c < m_spalten.size(); ++c) {
      double s = 0;
      for (int r = 0; r < sy; ++r)
        s += m_werte[r][c];
      m_werte[sy][c] = s;
      m_belegt[sy][c] = true;
    }

  // Grid column 0 and row 0 hold the headings, so matrix cell [r][c] sits at grid column c+1 and
  // row r+1; setCells takes the column before the row.
  Grid->BeginUpdate();
  Grid->Clear();
  Grid->setColCount(m_spalten.size() + 1);
  Grid->setRowCount(m_zeilen.size() + 1);
  Grid->setFixedRows(1);
  Grid->setFixedCols(1);
  const QLocale de(QLocale::German);
  for (int c = 0; c < m_spalten.size(); ++c) {
    Grid->setCells(c + 1, 0, m_spalten[c]);
    Grid->setAlignments(c + 1, 0, Qt::AlignCenter);
  }
  for (int r = 0; r < m_zeilen.size(); ++r)
    Grid->setCells(0, r + 1, m_zeilen[r]);
  for (int r = 0; r < m_zeilen.size(); ++r)
    for (int c = 0; c < m_spalten.size(); ++c) {
      Grid->setAlignments(c + 1, r + 1, Qt::AlignRight | Qt::AlignVCenter);
      // zellentext is called while the build is still running, and m_bauen stops its aufgebaut
      // from starting another build.
      Grid->setCells(c + 1, r + 1, zellentext(c + 1, r + 1));
    }
  // Every row gets the default height again, undoing any height of 0 set by an earlier build.
  for (int r = 0; r <= m_zeilen.size(); ++r)
    Grid->setRowHeights(r, Grid->DefaultRowHeight());
  Grid->AutoSizeColumn(0, 10);
  for (int c = 1; c <= m_spalten.size(); ++c)
    Grid->AutoSizeColumn(c, 10);
  // Empty rows and columns hidden by their sums.
  if (xleer->isChecked())
    for (int r = 0; r < m_zeilen.size(); ++r) {
      double s = 0;
      for (int c = 0; c < m_spalten.size(); ++c)
        s += m_werte[r][c];
      // A row counts as empty when all its values, its sum cell included, add up to 0. Such rows
      // get height 0 rather than being removed, so grid rows stay aligned with m_zeilen.
      if (s == 0)
        Grid->setRowHeights(r + 1, 0);
    }
  if (yleer->isChecked())
    for (int c = 0; c < m_spalten.size(); ++c) {
      double s = 0;
      for (int r = 0; r < m_zeilen.size(); ++r)
        s += m_werte[r][c];
      // Empty columns are treated the same way and hidden by width 0.
      if (s == 0)
        Grid->setColWidths(c + 1, 0);
    }
  Grid->EndUpdate();
  // The counts include the keine Angabe and Summe lines as well as hidden ones.
  StatusBar->showMessage(QString::number(m_zeilen.size()) + QStringLiteral(" Zeilen, ") + QString::number(m_spalten.size()) +
                         QStringLiteral(" Spalten"));
  m_bauen = false;
}

// Takes 1-based grid coordinates; the heading row and column, and anything out of range, give 0.
double TStatistikmatrixform::zahl(int spalte, int zeile) const {
  aufgebaut();
  if (zeile < 1 || spalte < 1 || zeile > m_zeilen.size() || spalte > m_spalten.size())
    return 0;
  return m_werte[zeile - 1][spalte - 1];
}

QString TStatistikmatrixform::zellentext(int spalte, int zeile) const {
  aufgebaut();
  // Row 0 and column 0 return headings, and the corner is empty.
  if (zeile == 0)
    return spalte == 0 ? QString() : m_spalten.value(spalte - 1);
  if (spalte == 0)
    return m_zeilen.value(zeile - 1);
  // Unfilled cells return empty text, which is how a cell without records differs from one that
  // holds 0.
  if (zeile > m_zeilen.size() || spalte > m_spalten.size() || !m_belegt[zeile - 1][spalte - 1])
    return {};
  const double w = m_werte[zeile - 1][spalte - 1];
  // German numbers: prices with two decimals, counts (their sums too) whole ("1.234").
  const QLocale de(QLocale::German);
  // Prices keep two decimals, so 1234.5 gives "1.234,50". Counts are rounded to the nearest whole
  // number, so 1234.4 gives "1.234".
  if (m_preis)
    return de.toString(w, 'f', 2);
  return de.toString(qint64(std::llround(w)));
}

double TStatistikmatrixform::wert(const QString &spalte, const QString &zeile) const {
  aufgebaut();
  // Looks up cells by heading text, case-insensitively; an unknown heading gives 0.
  const int s = spalteVon(spalte), r = zeileVon(zeile);
  return s < 0 || r < 0 ? 0 : m_werte[r][s];
}

int TStatistikmatrixform::spaltenanzahl() const {
  aufgebaut();
  return m_spalten.size();
}

int TStatistikmatrixform::zeilenanzahl() const {
  aufgebaut();
  return m_zeilen.size();
}

int TStatistikmatrixform::spalteVon(const QString &kopf) const {
  aufgebaut();
  int gefunden = -1;
  // The scan keeps going after a match, so with duplicate headings the last match wins; the result
  // is -1 when nothing matches.
  for (int i = 0; i < m_spalten.size(); ++i)
    if (m_spalten[i].compare(kopf, Qt::CaseInsensitive) == 0)
      gefunden = i;
  return gefunden;
}

int TStatistikmatrixform::zeileVon(const QString &kopf) const {
  aufgebaut();
  int gefunden = -1;
  // As in spalteVon, the last match wins and -1 means no match.
  for (int i = 0; i < m_zeilen.size(); ++i)
    if (m_zeilen[i].compare(kopf, Qt::CaseInsensitive) == 0)
      gefunden = i;
  return gefunden;
}

void Statistikmatrixanzeigen(QWidget *eltern, const QDate &von, const QDate &bis, const QStringList &herkuenfte) {
  // The window lives on the stack for the duration of this call.
  TStatistikmatrixform fenster(eltern);
  fenster.von = von;
  fenster.bis = bis;
  fenster.herkunftzaehlerlist = herkuenfte;
  // The period and origins are set before this explicit build, which clears the stale flag, so
  // showing the window does not build a second time.
  fenster.Matrixaufbauen();
  Fensterausfuehren(fenster);
}
