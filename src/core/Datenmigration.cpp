/*
 * Migrates an older database's contents in place, inside one transaction. TMigration first
 * collects the federal-state names from bundeslaender and the keys of every address and tour. It
 * then runs three passes in a fixed order: addresses are rewritten and their group fields
 * remembered in m_adressen, tours fill blank group fields from those remembered rows, and laender
 * rows naming a federal state are deleted. Last, the Deutschland country and the Herr/Frau
 * salutations are added when missing. Any failure returns early with ok false, before the
 * transaction is confirmed.
 */
#include "Datenmigration.h"

#include "addresses/Adressroutinen.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"
#include "tours/Fuehrungsabfragen.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace {

const QString kDeutschland = QStringLiteral("Deutschland");

// Column names are plain ASCII, so Latin-1 conversion keeps them unchanged.
QString s(const char *text) { return QString::fromLatin1(text); }

// A blank counts as empty: the blank federal state is no state.
bool leer(const TDatensatz &z, const QString &feld) { return z.alsText(feld).trimmed().isEmpty(); }

class TMigration {
public:
  TMigration(TVerbindung &v, const std::function<void(int, int)> &fortschritt)
      : m_v(v), m_fortschritt(fortschritt), m_gruppen(v, s("gruppen")), m_fuehrungen(v, s("fuehrungen")),
        m_laender(v, s("laender")), m_anreden(v, s("anreden")) {}

  // Progress is reported once per address, tour and laender row, so the last call on a successful
  // run passes m_anzahl twice.
  TMigrationsergebnis ausfuehren() {
    for (TTabelle *t : {&m_gruppen, &m_fuehrungen, &m_laender, &m_anreden})
      if (!t->oeffnen())
        return fehler(t->letzterFehler());
    for (const TDatensatz &z : m_v.zeilen(QStringLiteral("SELECT bundesland FROM bundeslaender")))
      if (!leer(z, s("bundesland")))
        m_staaten.insert(z.alsText(s("bundesland")));

    // Keys only: every row is read when its turn comes, so large tables stay out of memory.
    const QList<TDatensatz> adressen = m_v.zeilen(QStringLiteral("SELECT zaehler FROM gruppen ORDER BY zaehler"));
    const QList<TDatensatz> fuehrungen = m_v.zeilen(QStringLiteral("SELECT zaehler FROM fuehrungen ORDER BY zaehler"));
    const QList<TDatensatz> laender = m_laender.auswaehlen({}, {s("zaehler")});
    m_ergebnis.adressen = adressen.size();
    m_ergebnis.fuehrungen = fuehrungen.size();
    m_anzahl = adressen.size() + fuehrungen.size() + laender.size();

    // Everything from here to bestaetigen runs in this transaction; every early return skips the
    // confirmation.
    TTransaktion t(m_v);
    if (!t.ok())
      return fehler(m_v.letzterFehler());
    // Addresses must come before tours: fuehrung looks up each tour's group in m_adressen, which
    // only adresse fills.
    for (const TDatensatz &a : adressen)
      if (!adresse(a))
        return m_ergebnis;
    for (const TDatensatz &f : fuehrungen)
      if (!fuehrung(f))
        return m_ergebnis;
    // A laender row is deleted when its land value is one of the federal-state names, since such a
    // name is not a country.
    for (const TDatensatz &l : laender) {
      if (m_staaten.contains(l.alsText(s("land")))) {
        if (!m_laender.loeschen(l.wert(s("zaehler"))))
          return fehler(m_laender.letzterFehler());
        ++m_ergebnis.laender;
      }
      schritt();
    }
    if (!zeilenanlegen())
      return m_ergebnis;
    if (!t.bestaetigen())
      return fehler(m_v.letzterFehler());
    m_ergebnis.ok = true;
    return m_ergebnis;
  }

private:
  // Returns the result with ok false, so callers returning bool write fehler(...).ok to record the
  // reason and yield false.
  TMigrationsergebnis fehler(const QString &grund) {
    m_ergebnis.ok = false;
    m_ergebnis.fehler = grund;
    return m_ergebnis;
  }

  void schritt() {
    ++m_schritt;
    if (m_fortschritt)
      m_fortschritt(m_schritt, m_anzahl);
  }

  // An unchanged row is not written at all; otherwise the table changes it, given the row as it
  // was read.
  bool schreiben(TTabelle &tabelle, TDatensatz &neu, const TDatensatz &alt) {
    if (neu.unterschiede(alt).isEmpty() || tabelle.aendern(neu, &alt))
      return true;
    fehler(tabelle.letzterFehler());
    return false;
  }

  // A federal state in the country field moves to the state field and the country becomes Germany.
  void staatPruefen(TDatensatz &z, const QString &land, const QString &staat) {
    // Case one: land already holds a listed state name, so only staat is overwritten with
    // Deutschland. Case two: with staat N and land empty, where N is listed, land becomes N and
    // staat becomes Deutschland.
    if (!leer(z, land) && m_staaten.contains(z.alsText(land)))
      z.setzen(staat, kDeutschland);
    if (!leer(z, staat) && m_staaten.contains(z.alsText(staat))) {
      z.setzen(land, z.alsText(staat));
      z.setzen(staat, kDeutschland);
    }
  }

  bool adresse(const TDatensatz &schluessel) {
    const int zaehler = schluessel.alsInt(s("zaehler"));
    if (!Gruppenspaltenaktualisieren(zaehler))
      return fehler(m_v.letzterFehler().isEmpty() ? QStringLiteral("Die Anzeigespalten der Adresse %1 konnten nicht berechnet werden.").arg(zaehler)
                                                  : m_v.letzterFehler())
          .ok;
    // Read after the display columns are recomputed, so alt already carries them and schreiben
    // only sees the migration's own changes.
    const std::optional<TDatensatz> alt = m_gruppen.finden(zaehler);
    if (!alt)
      return fehler(m_gruppen.letzterFehler()).ok;
    TDatensatz z = *alt;
    // An institution whose service fields are all blank keeps its data in the private fields;
    // these are moved to the service fields and then cleared.
    if (z.alsBool(s("institution")) && leer(z, s("organisation")) && leer(z, s("strassedienst")) && leer(z, s("ortdienst")) &&
        leer(z, s("plzdienst")) && leer(z, s("teldienst"))) {
      if (!leer(z, s("name")))
        z.setzen(s("organisation"), z.wert(s("name")));
      if (!leer(z, s("strasse")))
        z.setzen(s("strassedienst"), z.wert(s("strasse")));
      z.setzen(s("plzdienst"), z.wert(s("plz")));
      z.setzen(s("ortdienst"), z.wert(s("ort")));
      z.setzen(s("landdienst"), z.wert(s("land")));
      z.setzen(s("teldienst"), z.wert(s("telefon")));
      z.setzen(s("faxdienst"), z.wert(s("fax")));
      for (const char *f : {"name", "strasse", "plz", "ort", "land", "telefon", "fax"})
        z.setzen(s(f), QString());
    }
    staatPruefen(z, s("land"), s("staat"));
    staatPruefen(z, s("landdienst"), s("staatdienst"));
    if (!schreiben(m_gruppen, z, *alt))
      return false;
    // Keeps only the columns that fuehrung needs from this address, taken after the state
    // correction.
    TDatensatz gruppe(s("gruppen"), {s("institution"), s("organisation"), s("name"), s("vorname"), s("staat"), s("staatdienst"),
                                     s("land"), s("landdienst")});
    for (const QString &f : gruppe.spalten())
      gruppe.setzen(f, z.wert(f));
    m_adressen.insert(zaehler, gruppe);
    schritt();
    return true;
  }

  bool fuehrung(const TDatensatz &schluessel) {
    const int zaehler = schluessel.alsInt(s("zaehler"));
    bool ok = true;
    Fuehrungsspaltenaktualisieren(m_v, zaehler, &ok);
    if (!ok)
      return fehler(m_v.letzterFehler()).ok;
    const std::optional<TDatensatz> alt = m_fuehrungen.finden(zaehler);
    if (!alt)
      return fehler(m_fuehrungen.letzterFehler()).ok;
    TDatensatz z = *alt;
    const int gruppennr = z.alsInt(s("gruppennr"));
    // A group number of zero or below, or one not among the migrated addresses, leaves the tour's
    // group fields as they are.
    const auto gruppe = gruppennr > 0 ? m_adressen.constFind(gruppennr) : m_adressen.constEnd();
    if (gruppe != m_adressen.constEnd()) {
      const bool institution = gruppe->alsBool(s("institution"));
      // For a person the description is name and first name with surrounding blanks trimmed: name
      // Meier, first name Anna gives "Meier Anna"; a blank name gives just "Anna".
      if (leer(z, s("gruppenbeschreibung")))
        z.setzen(s("gruppenbeschreibung"),
                 institution ? gruppe->alsText(s("organisation"))
                             : (gruppe->alsText(s("name")) + QLatin1Char(' ') + gruppe->alsText(s("vorname"))).trimmed());
      if (leer(z, s("gruppenland")))
        z.setzen(s("gruppenland"), gruppe->alsText(institution ? s("staatdienst") : s("staat")));
      if (leer(z, s("gruppenbundesland")))
        z.setzen(s("gruppenbundesland"), gruppe->alsText(institution ? s("landdienst") : s("land")));
    }
    // Same correction as staatPruefen: a state name in the tour's country field moves to its
    // federal-state field.
    if (!leer(z, s("gruppenland")) && m_staaten.contains(z.alsText(s("gruppenland")))) {
      z.setzen(s("gruppenbundesland"), z.alsText(s("gruppenland")));
      z.setzen(s("gruppenland"), kDeutschland);
    }
    // Line breaks stored as HTML <br> become carriage returns.
    for (const char *f : {"bemerkungen", "bemerkungen2"}) {
      QString text = z.alsText(s(f));
      if (text.contains(QLatin1String("<br>")))
        z.setzen(s(f), text.replace(QLatin1String("<br>"), QLatin1String("\r")));
    }
    if (!schreiben(m_fuehrungen, z, *alt))
      return false;
    schritt();
    return true;
  }

  bool zeilenanlegen() {
    // BINARY makes the match exact, so a row holding "deutschland" does not count and Deutschland
    // is still added.
    const int deutschland = m_v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM laender WHERE BINARY land = BINARY ?"), {kDeutschland}).toInt();
    if (deutschland == 0) {
      TDatensatz land = m_laender.neuerDatensatz();
      land.setzen(s("land"), kDeutschland);
      if (!m_laender.einfuegen(land).isValid())
        return fehler(m_laender.letzterFehler()).ok;
    }
    // Salutations are only added to an empty table, Herr first, then Frau.
    if (m_anreden.anzahl() == 0) {
      for (const char *anrede : {"Herr", "Frau"}) {
        TDatensatz z = m_anreden.neuerDatensatz();
        z.setzen(s("anrede"), s(anrede));
        if (!m_anreden.einfuegen(z).isValid())
          return fehler(m_anreden.letzterFehler()).ok;
      }
    }
    return true;
  }

  TVerbindung &m_v;
  std::function<void(int, int)> m_fortschritt;
  TTabelle m_gruppen, m_fuehrungen, m_laender, m_anreden;
  QSet<QString> m_staaten;
  // Filled by adresse, keyed by the address counter; fuehrung reads it through each tour's
  // gruppennr.
  QHash<int, TDatensatz> m_adressen;  // what the tours take from their group, as migrated
  TMigrationsergebnis m_ergebnis;
  int m_schritt = 0;
  int m_anzahl = 0;
};

} // namespace

// Each call builds a fresh TMigration, so counters, the state set and m_adressen start empty.
TMigrationsergebnis Datenmigrationausfuehren(TVerbindung &verbindung, const std::function<void(int, int)> &fortschritt) {
  return TMigration(verbindung, fortschritt).ausfuehren();
}
