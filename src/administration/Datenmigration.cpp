/*
 * Migrates address groups and tours in one transaction, then tidies the country and salutation
 * tables. The migration opens four tables, collects the federal-state names, and reads only the
 * keys of groups, tours and countries, which also gives the step total reported to the progress
 * callback. Each group is recomputed, rewritten and remembered, so the tours that follow can fill
 * their empty group fields from it. Groups must therefore run before tours. Countries that are
 * listed as states are then deleted, Germany and two salutations are added when missing, and the
 * transaction is confirmed only after every step has succeeded. On the first failure the result
 * returns with the reason, before confirmation.
 */
#include "Datenmigration.h"
#include "core/Zeilenloeschen.h"

#include "addresses/Adressroutinen.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"
#include "core/Fuehrungsabfragen.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace {

const QString kDeutschland = QStringLiteral("Deutschland");

// Field names here are plain ASCII, so Latin-1 conversion keeps them unchanged.
QString txt(const char *text) { return QString::fromLatin1(text); }

// A blank counts as empty: the blank federal state is no state.
bool leer(const TDatensatz &z, const QString &feld) { return z.alsText(feld).trimmed().isEmpty(); }

class TMigration {
public:
  // The callback may be empty. schritt checks it before each call.
  TMigration(TVerbindung &v, const std::function<void(int, int)> &fortschritt)
      : m_v(v), m_fortschritt(fortschritt), m_gruppen(v, txt("gruppen")), m_fuehrungen(v, txt("fuehrungen")),
        m_laender(v, txt("laender")), m_anreden(v, txt("anreden")) {}

  TMigrationsergebnis ausfuehren() {
    // Any table that does not open stops the run before the transaction starts.
    for (TTabelle *t : {&m_gruppen, &m_fuehrungen, &m_laender, &m_anreden})
      if (!t->oeffnen())
        return fehler(t->letzterFehler());
    for (const TDatensatz &z : m_v.zeilen(QStringLiteral("SELECT bundesland FROM bundeslaender")))
      if (!leer(z, txt("bundesland")))
        m_staaten.insert(z.alsText(txt("bundesland")));

    // Keys only: every row is read when its turn comes, so large tables stay out of memory.
    const QList<TDatensatz> adressen = m_v.zeilen(QStringLiteral("SELECT zaehler FROM gruppen ORDER BY zaehler"));
    const QList<TDatensatz> fuehrungen = m_v.zeilen(QStringLiteral("SELECT zaehler FROM fuehrungen ORDER BY zaehler"));
    const QList<TDatensatz> laender = m_laender.auswaehlen({}, {txt("zaehler")});
    m_ergebnis.adressen = adressen.size();
    m_ergebnis.fuehrungen = fuehrungen.size();
    // One step per group, tour and country: 100 groups, 40 tours and 10 countries give 150 steps.
    m_anzahl = adressen.size() + fuehrungen.size() + laender.size();

    // Rows are only changed after the transaction has started. Every early return below skips
    // bestaetigen.
    TTransaktion t(m_v);
    if (!t.ok())
      return fehler(m_v.letzterFehler());
    for (const TDatensatz &a : adressen)
      if (!adresse(a))
        return m_ergebnis;
    for (const TDatensatz &f : fuehrungen)
      if (!fuehrung(f))
        return m_ergebnis;
    for (const TDatensatz &l : laender) {
      if (m_staaten.contains(l.alsText(txt("land")))) {
        // A country the migration turns into a state goes as it was read inside the migration.
        if (!Zeilenloeschenwiejetzt(m_v, m_laender.name(), {l.alsInt(txt("zaehler"))}).ok)
          return fehler(m_v.letzterFehler());
        ++m_ergebnis.laender;
      }
      // Every country counts as a step, whether it was deleted or not, so the count reaches
      // m_anzahl.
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
  // Returns a copy of the result with ok false, so bool callers can write fehler(...).ok to return
  // false.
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

  // When nothing differs after cutting, no write is issued. Otherwise the old row is passed along
  // with the new one.
  bool schreiben(TTabelle &tabelle, TDatensatz &neu, const TDatensatz &alt) {
    // Values moved between fields are cut to the field they move into, as the migration always did.
    tabelle.zuschneiden(neu);
    if (neu.unterschiede(alt).isEmpty() || tabelle.aendern(neu, &alt))
      return true;
    fehler(tabelle.letzterFehler());
    return false;
  }

  // A federal state in the country field moves to the state field and the country becomes Germany.
  void staatPruefen(TDatensatz &z, const QString &land, const QString &staat) {
    // If the first field holds a listed state S, the second becomes Deutschland. If the second
    // field holds S, S moves to the first field and the second becomes Deutschland: with land ""
    // and staat S, the result is land S and staat Deutschland.
    if (!leer(z, land) && m_staaten.contains(z.alsText(land)))
      z.setzen(staat, kDeutschland);
    if (!leer(z, staat) && m_staaten.contains(z.alsText(staat))) {
      z.setzen(land, z.alsText(staat));
      z.setzen(staat, kDeutschland);
    }
  }

  bool adresse(const TDatensatz &schluessel) {
    const int zaehler = schluessel.alsInt(txt("zaehler"));
    // The display columns are recomputed first, so the row read next already contains them. When
    // the connection gives no reason, a message naming the key is used instead.
    if (!Gruppenspaltenaktualisieren(zaehler))
      return fehler(m_v.letzterFehler().isEmpty() ? QStringLiteral("Die Anzeigespalten der Adresse %1 konnten nicht berechnet werden.").arg(zaehler)
                                                  : m_v.letzterFehler())
          .ok;
    const std::optional<TDatensatz> alt = m_gruppen.finden(zaehler);
    if (!alt)
      return fehler(m_gruppen.letzterFehler()).ok;
    TDatensatz z = *alt;
    // Only institutions whose service fields are all empty are moved. Name and street are copied
    // only when filled, and the other fields are copied even when empty, then cleared together.
    if (z.alsBool(txt("institution")) && leer(z, txt("organisation")) && leer(z, txt("strassedienst")) && leer(z, txt("ortdienst")) &&
        leer(z, txt("plzdienst")) && leer(z, txt("teldienst"))) {
      if (!leer(z, txt("name")))
        z.setzen(txt("organisation"), z.wert(txt("name")));
      if (!leer(z, txt("strasse")))
        z.setzen(txt("strassedienst"), z.wert(txt("strasse")));
      z.setzen(txt("plzdienst"), z.wert(txt("plz")));
      z.setzen(txt("ortdienst"), z.wert(txt("ort")));
      z.setzen(txt("landdienst"), z.wert(txt("land")));
      z.setzen(txt("teldienst"), z.wert(txt("telefon")));
      z.setzen(txt("faxdienst"), z.wert(txt("fax")));
      for (const char *f : {"name", "strasse", "plz", "ort", "land", "telefon", "fax"})
        z.setzen(txt(f), QString());
    }
    staatPruefen(z, txt("land"), txt("staat"));
    staatPruefen(z, txt("landdienst"), txt("staatdienst"));
    if (!schreiben(m_gruppen, z, *alt))
      return false;
    // Only these eight fields are kept per group, which is enough for the tours and keeps the map
    // small.
    TDatensatz gruppe(txt("gruppen"), {txt("institution"), txt("organisation"), txt("name"), txt("vorname"), txt("staat"), txt("staatdienst"),
                                     txt("land"), txt("landdienst")});
    for (const QString &f : gruppe.spalten())
      gruppe.setzen(f, z.wert(f));
    m_adressen.insert(zaehler, gruppe);
    schritt();
    return true;
  }

  bool fuehrung(const TDatensatz &schluessel) {
    const int zaehler = schluessel.alsInt(txt("zaehler"));
    bool ok = true;
    Fuehrungsspaltenaktualisieren(m_v, zaehler, &ok);
    if (!ok)
      return fehler(m_v.letzterFehler()).ok;
    const std::optional<TDatensatz> alt = m_fuehrungen.finden(zaehler);
    if (!alt)
      return fehler(m_fuehrungen.letzterFehler()).ok;
    TDatensatz z = *alt;
    const int gruppennr = z.alsInt(txt("gruppennr"));
    // A group number of 0 or less, or one not migrated in this run, leaves the group fields as
    // they are.
    const auto gruppe = gruppennr > 0 ? m_adressen.constFind(gruppennr) : m_adressen.constEnd();
    if (gruppe != m_adressen.constEnd()) {
      const bool institution = gruppe->alsBool(txt("institution"));
      if (leer(z, txt("gruppenbeschreibung")))
        z.setzen(txt("gruppenbeschreibung"),
                 institution ? gruppe->alsText(txt("organisation"))
                             : (gruppe->alsText(txt("name")) + QLatin1Char(' ') + gruppe->alsText(txt("vorname"))).trimmed());
      if (leer(z, txt("gruppenland")))
        z.setzen(txt("gruppenland"), gruppe->alsText(institution ? txt("staatdienst") : txt("staat")));
      if (leer(z, txt("gruppenbundesland")))
        z.setzen(txt("gruppenbundesland"), gruppe->alsText(institution ? txt("landdienst") : txt("land")));
    }
    // This applies even to values that were just taken from the group.
    if (!leer(z, txt("gruppenland")) && m_staaten.contains(z.alsText(txt("gruppenland")))) {
      z.setzen(txt("gruppenbundesland"), z.alsText(txt("gruppenland")));
      z.setzen(txt("gruppenland"), kDeutschland);
    }
    for (const char *f : {"bemerkungen", "bemerkungen2"}) {
      QString text = z.alsText(txt(f));
      // Every <br> becomes a \r. Texts without one are not rewritten.
      if (text.contains(QLatin1String("<br>")))
        z.setzen(txt(f), text.replace(QLatin1String("<br>"), QLatin1String("\r")));
    }
    if (!schreiben(m_fuehrungen, z, *alt))
      return false;
    schritt();
    return true;
  }

  bool zeilenanlegen() {
    // BINARY compares case-sensitively, so a row "deutschland" does not count and a new
    // "Deutschland" row is added.
    const int deutschland = m_v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM laender WHERE BINARY land = BINARY ?"), {kDeutschland}).toInt();
    if (deutschland == 0) {
      TDatensatz land = m_laender.neuerDatensatz();
      land.setzen(txt("land"), kDeutschland);
      if (!m_laender.einfuegen(land).isValid())
        return fehler(m_laender.letzterFehler()).ok;
    }
    // The two salutations are added only to an empty table, never next to existing ones.
    if (m_anreden.anzahl() == 0) {
      for (const char *anrede : {"Herr", "Frau"}) {
        TDatensatz z = m_anreden.neuerDatensatz();
        z.setzen(txt("anrede"), txt(anrede));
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
  // The map is filled by adresse and read by fuehrung, keyed by the group's counter.
  QHash<int, TDatensatz> m_adressen;  // what the tours take from their group, as migrated
  TMigrationsergebnis m_ergebnis;
  int m_schritt = 0;
  int m_anzahl = 0;
};

} // namespace

TMigrationsergebnis Datenmigrationausfuehren(TVerbindung &verbindung, const std::function<void(int, int)> &fortschritt) {
  // Each call builds a fresh migration, so no counts or state names carry over between runs.
  return TMigration(verbindung, fortschritt).ausfuehren();
}
