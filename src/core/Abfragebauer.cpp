// The query builders of the data module: each turns the typed filters of a
// window into one statement with bound values and runs it into its shared query.
#include "Abfragebauer.h"

#include "core/Adresssuche.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Konfiguration.h"
#include "core/Zeilenstand.h"
#include "platform/Meldungen.h"
#include "platform/Sanduhr.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QDebug>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QSqlRecord>

#include <memory>

// --- The shared query -----------------------------------------------------------

TGemeinsameAbfrage::TGemeinsameAbfrage(const QString &schluesselfeld, bool zeileBehalten, QObject *eltern)
    : TAbfragemodell(eltern), m_schluesselfeld(schluesselfeld), m_aktuellesSchluesselfeld(schluesselfeld),
      m_zeileBehalten(zeileBehalten) {
  // Also when a grid sorts the result: the statement runs again and the row is found anew.
  connect(this, &QAbstractItemModel::modelAboutToBeReset, this, &TGemeinsameAbfrage::zeileMerken);
  // zeileMerken runs before a reset and records the current row; neuPositionieren runs after the
  // rows arrive and positions on that row again.
  connect(this, &TAbfragemodell::neuGeladen, this, &TGemeinsameAbfrage::neuPositionieren);
}

bool TGemeinsameAbfrage::ausfuehren(TVerbindung &verbindung, const TAnweisung &anweisung, const QString &schluesselfeld) {
  // An empty key field falls back to the default given to the constructor.
  const QString neuesFeld = schluesselfeld.isEmpty() ? m_schluesselfeld : schluesselfeld;
  const QString altesFeld = m_aktuellesSchluesselfeld;
  const QVariant alterSchluessel = m_schluessel;
  if (neuesFeld.compare(altesFeld, Qt::CaseInsensitive) != 0) {
    // The row holder is cleared too, since its remembered row was identified by the old key field.
    m_schluessel = QVariant();  // a key of another field means nothing in this result
    m_halter.vergessen();
  }
  m_aktuellesSchluesselfeld = neuesFeld;
  // Only a valid auswahl is passed on to auswahlSetzen.
  if (anweisung.auswahl.isValid())
    auswahlSetzen(anweisung.auswahl);
  if (!oeffnen(verbindung, anweisung.sql, anweisung.werte, anweisung.nachladen)) {
    // On failure the old key field and key come back, so positioning on the old rows still works.
    m_aktuellesSchluesselfeld = altesFeld;
    m_schluessel = alterSchluessel;
    return false;
  }
  return true;
}

int TGemeinsameAbfrage::anzahl() {
  // rowCount can count only fetched rows while more can be fetched, so every row is fetched first.
  allesHolen();
  return rowCount();
}

bool TGemeinsameAbfrage::setAktuelleZeile(int zeile) {
  if (zeile < 0)
    return false;
  // Rows are fetched in batches until the wanted row exists; past the end the call returns false
  // and the current row is unchanged.
  while (zeile >= rowCount() && canFetchMore())
    fetchMore();
  if (zeile >= rowCount())
    return false;
  m_zeile = zeile;
  // The row's key is remembered, so a later reload can find the same record again.
  m_schluessel = wert(zeile, m_aktuellesSchluesselfeld);
  emit aktuelleZeileGeaendert(m_zeile);
  return true;
}

int TGemeinsameAbfrage::zeileMitSchluessel(int feld, const QVariant &schluessel) {
  // A negative field index or a null key never matches and gives -1.
  if (feld < 0 || schluessel.isNull())
    return -1;
  // A linear scan that fetches more rows as it goes; it ends at the first match or when no more
  // rows come.
  for (int zeile = 0;; ++zeile) {
    while (zeile >= rowCount() && canFetchMore())
      fetchMore();
    if (zeile >= rowCount())
      return -1;
    if (TDatensatz::wertGleich(wert(zeile, feld), schluessel))
      return zeile;
  }
}

bool TGemeinsameAbfrage::finden(const QVariant &schluessel) {
  const int zeile = zeileMitSchluessel(feldindex(m_aktuellesSchluesselfeld), schluessel);
  return zeile >= 0 && setAktuelleZeile(zeile);
}

void TGemeinsameAbfrage::zeileMerken() {
  const int feld = feldindex(m_aktuellesSchluesselfeld);
  // The row as positioned last (by key when it was found by key).
  int zeile = m_zeile;
  // If the row at m_zeile no longer holds the remembered key, the row is looked up by key; the
  // holder then gets the row count, that row, a reader of the key column and the selection the
  // rows were read with.
  if (zeile >= 0 && zeile < rowCount() && !TDatensatz::wertGleich(wert(zeile, feld), m_schluessel))
    zeile = zeileMitSchluessel(feld, m_schluessel);
  if (m_zeileBehalten && feld >= 0 && zeile >= 0)
    m_halter.merken(rowCount(), zeile, [this, feld](int z) { return wert(z, feld); }, m_gelesenMit);
}

void TGemeinsameAbfrage::neuPositionieren() {
  const int feld = feldindex(m_aktuellesSchluesselfeld);
  // The statement is named already when the rows are announced: it is kept with the rows read.
  m_gelesenMit = auswahl();
  // Without row keeping or a key column no row is restored; otherwise the holder finds the row in
  // the new result.
  int zeile = m_zeileBehalten && feld >= 0 ? m_halter.zeileNachLesen(rowCount(), [this, feld](int z) { return wert(z, feld); }, m_gelesenMit)
                                           : -1;
  // Fallback: the first row, or -1 when the result is empty. aktuelleZeileGeaendert is emitted in
  // either case.
  if (zeile < 0 && rowCount() > 0)
    zeile = 0;
  m_zeile = zeile;
  m_schluessel = zeile >= 0 ? wert(zeile, feld) : QVariant();
  emit aktuelleZeileGeaendert(m_zeile);
}

TDatensatz TGemeinsameAbfrage::datensatz() const { return TAbfragemodell::datensatz(m_zeile); }

// --- Rewriting the column names of a condition -----------------------------------

namespace Abfragebauer {

// '$' and '_' count as name characters, as in unquoted SQL names.
static bool bezeichnerzeichen(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

TBedingung spaltenAbbilden(const TBedingung &bedingung, const std::function<QStringList(const QStringList &)> &abbilden) {
  // Scans the SQL text once. Quoted texts and numbers are copied unchanged, and each dotted chain
  // of plain or backquoted names is passed in parts to abbilden. A chain that comes back unchanged
  // is copied as written; a changed one is written fully backquoted. Keywords such as AND or NULL
  // also reach abbilden as one-part chains, so abbilden must return parts it does not know
  // unchanged. For example, "herkunft <=> ?" with spalteQualifizieren(..., "herkunft",
  // "fuehrungen") gives "`fuehrungen`.`herkunft` <=> ?".
  const QString &sql = bedingung.sql();
  QString aus;
  aus.reserve(sql.size() + 32);
  int i = 0;
  const int n = sql.size();
  while (i < n) {
    const QChar c = sql.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // A quoted text is copied as it is (doubled quotes and backslash escapes included).
      const int anfang = i++;
      while (i < n) {
        // A backslash skips the next character, and a doubled quote stays inside the text, so
        // neither ends the quoted text.
        if (sql.at(i) == QLatin1Char('\\') && i + 1 < n) {
          i += 2;
          continue;
        }
        if (sql.at(i) == c) {
          if (i + 1 < n && sql.at(i + 1) == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      aus += QStringView(sql).mid(anfang, i - anfang);
      continue;
    }
    if (c.isDigit()) {
      // Numbers (also 1e5 or 0x1F) are no names.
      const int anfang = i;
      while (i < n && (bezeichnerzeichen(sql.at(i)) || sql.at(i) == QLatin1Char('.')))
        ++i;
      aus += QStringView(sql).mid(anfang, i - anfang);
      continue;
    }
    if (c == QLatin1Char('`') || bezeichnerzeichen(c)) {
      const int anfang = i;
      QStringList teile;
      for (;;) {
        if (i < n && sql.at(i) == QLatin1Char('`')) {
          const int ende = sql.indexOf(QLatin1Char('`'), i + 1);
          // With no closing backquote the rest of the text is copied unchanged: teile is cleared
          // so abbilden is not called.
          if (ende < 0) {
            i = n;
            teile.clear();
            break;
          }
          teile << sql.mid(i + 1, ende - i - 1);
          i = ende + 1;
        } else {
          const int start = i;
          while (i < n && bezeichnerzeichen(sql.at(i)))
            ++i;
          teile << sql.mid(start, i - start);
        }
        // The chain continues only when '.' is directly followed by a name character or a
        // backquote.
        if (i + 1 < n && sql.at(i) == QLatin1Char('.') && (sql.at(i + 1) == QLatin1Char('`') || bezeichnerzeichen(sql.at(i + 1))))
          ++i;
        else
          break;
      }
      const QStringList neu = teile.isEmpty() ? teile : abbilden(teile);
      if (teile.isEmpty() || neu == teile) {
        aus += QStringView(sql).mid(anfang, i - anfang);
      } else {
        QStringList gequotet;
        for (const QString &t : neu)
          gequotet << QLatin1Char('`') + t + QLatin1Char('`');
        aus += gequotet.join(QLatin1Char('.'));
      }
      continue;
    }
    aus += c;
    ++i;
  }
  // Only names change; the bound values are kept in order, since no placeholder is added or
  // removed.
  return TBedingung(aus, bedingung.werte());
}

TBedingung spalteQualifizieren(const TBedingung &bedingung, const QString &spalte, const QString &tabelle) {
  // Only a one-part name equal to spalte, in any case, is qualified; names that already have a
  // table part stay. The replacement uses spalte as passed: "HERKUNFT" becomes
  // `fuehrungen`.`herkunft`.
  return spaltenAbbilden(bedingung, [&](const QStringList &teile) {
    if (teile.size() == 1 && teile.first().compare(spalte, Qt::CaseInsensitive) == 0)
      return QStringList{tabelle, spalte};
    return teile;
  });
}

}  // namespace Abfragebauer

// --- Building blocks of the statements ----------------------------------------------

namespace {

QString q(const QString &name) { return QLatin1Char('`') + name + QLatin1Char('`'); }
QString q(const QString &tabelle, const QString &spalte) { return q(tabelle) + QLatin1Char('.') + q(spalte); }

// The column list of a statement. Every column gets a name of its own: a name
// that is already taken gets "_1", "_2" ... (the names the windows read), so a
// result never holds two columns of one name. Columns marked to be read later
// (long texts) keep their name but stay out of the statement.
class TSpaltenliste {
public:
  // Without an alias the column keeps its own name; a name already taken still gets a suffix.
  void spalte(const QString &tabelle, const QString &spalte, const QString &alias = {}) {
    eintragen(q(tabelle, spalte), alias.isEmpty() ? spalte : alias, tabelle, spalte);
  }
  void ausdruck(const QString &sql, const QString &alias) { eintragen(sql, alias, {}, {}); }
  void alle(const QString &tabelle, const QStringList &spalten) {
    for (const QString &s : spalten)
      spalte(tabelle, s);
  }
  // The column is read by key after the statement ran (set before it is added).
  void spaeterLesen(const QString &tabelle, const QString &spalte) {
    // Must be called before the column is added, since eintragen checks m_spaeter when the column
    // is entered.
    m_spaeter.insert((tabelle + QLatin1Char('.') + spalte).toLower());
  }
  QString sql() const {
    // The joined text is cached; eintragen clears the cache whenever a column enters the
    // statement.
    if (m_text.isEmpty())
      m_text = m_sql.join(QStringLiteral(", "));
    return m_text;
  }
  // A sort column of this result: one of its names or table.column of one of its
  // columns; empty for anything else.
  QString sortierspalte(const QString &name) const {
    // A result name gives its backquoted alias, and a table.column gives the backquoted source;
    // for example "guidename" gives `guidename` and "guides.name" gives `guides`.`name`.
    const QString n = name.trimmed().toLower();
    if (m_namen.contains(n))
      return q(m_namen.value(n));
    return m_quellen.value(n);
  }
  // The same as the expression behind the name, for a statement whose own names are
  // not known where it sorts (a sort inside a derived table).
  QString sortierquelle(const QString &name) const {
    const QString n = name.trimmed().toLower();
    // Used by FuehrungenSQL, whose sort sits inside the inner query's ROW_NUMBER() OVER, where the
    // outer aliases do not exist.
    if (m_ausdruecke.contains(n))
      return m_ausdruecke.value(n);
    return m_quellen.value(n);
  }
  // "table.column" of a name of this result; empty for an expression or an unknown name.
  QString quelle(const QString &name) const { return m_tabellenspalten.value(name.trimmed().toLower()); }
  // The columns read later, one entry per table; schluessel names each table's key
  // column and the field of the result that holds it.
  QList<TNachladung> nachladungen(const QHash<QString, QPair<QString, QString>> &schluessel) const {
    // Later-read columns are grouped by table in order of first appearance. A table without an
    // entry in schluessel is skipped with all its columns.
    QList<TNachladung> liste;
    for (const auto &[tabelle, spalte, alias] : m_nachladen) {
      int i = 0;
      while (i < liste.size() && liste[i].tabelle != tabelle)
        ++i;
      if (i == liste.size()) {
        const auto k = schluessel.value(tabelle);
        if (k.first.isEmpty())
          continue;
        // Each entry holds the table, its key column, the result field that holds the key, and the
        // column and name lists filled below.
        liste.append({tabelle, k.first, k.second, {}, {}});
      }
      liste[i].spalten << spalte;
      liste[i].namen << alias;
    }
    return liste;
  }

private:
  void eintragen(const QString &sql, const QString &wunsch, const QString &tabelle, const QString &spalte) {
    QString alias = wunsch;
    // For example, when "zaehler" is taken, a second column "zaehler" without its own alias
    // becomes "zaehler_1", then "zaehler_2".
    for (int i = 1; m_namen.contains(alias.toLower()); ++i)
      alias = wunsch + QLatin1Char('_') + QString::number(i);
    // The name is reserved before the later-read check, so a later-read column keeps its suffixed
    // name in the result even though it is not in the statement.
    m_namen.insert(alias.toLower(), alias);
    m_ausdruecke.insert(alias.toLower(), sql);
    if (!tabelle.isEmpty()) {
      const QString quelle = (tabelle + QLatin1Char('.') + spalte).toLower();
      m_tabellenspalten.insert(alias.toLower(), tabelle + QLatin1Char('.') + spalte);
      // The first column registered under a table.column is the one that sortierspalte and
      // sortierquelle return.
      if (!m_quellen.contains(quelle))
        m_quellen.insert(quelle, q(tabelle, spalte));
      if (m_spaeter.contains(quelle)) {
        m_nachladen.append({tabelle, spalte, alias});
        return;
      }
    }
    m_text.clear();
    // AS is left out only when the expression is exactly `table`.`alias`; for expressions the
    // table is empty, so they always get AS.
    m_sql << (sql == q(tabelle, alias) ? sql : sql + QStringLiteral(" AS ") + q(alias));
  }
  struct TSpaeter {
    QString tabelle, spalte, alias;
  };
  QStringList m_sql;
  mutable QString m_text;
  QHash<QString, QString> m_namen;       // lower case → name as given
  QHash<QString, QString> m_ausdruecke;  // lower case name → its SQL
  QHash<QString, QString> m_quellen;     // "table.column" → its SQL
  QSet<QString> m_spaeter;               // "table.column" read later
  QHash<QString, QString> m_tabellenspalten;  // lower-case name → "table.column"
  QList<TSpaeter> m_nachladen;
};

struct TSortierteil {
  QString spalte;
  QString richtung;  // "", " ASC" or " DESC" as written
};

// "a, b DESC" → its columns, each checked against the result; unknown names are left out.
QList<TSortierteil> sortierteile(const QString &text, const std::function<QString(const QString &)> &aufloesen) {
  QList<TSortierteil> teile;
  for (QString teil : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    teil = teil.trimmed();
    QString richtung;
    if (teil.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive)) {
      richtung = QStringLiteral(" DESC");
      teil.chop(5);
    } else if (teil.endsWith(QLatin1String(" asc"), Qt::CaseInsensitive)) {
      richtung = QStringLiteral(" ASC");
      teil.chop(4);
    }
    const QString spalte = aufloesen(teil.trimmed());
    if (spalte.isEmpty()) {
      qWarning().noquote() << "Sortierung: unbekannte Spalte" << teil;
      continue;
    }
    teile.append({spalte, richtung});
  }
  return teile;
}

// ORDER BY of the builders with one direction switch: "DESC" follows the last column.
QString ordnung(const QString &text, bool aufsteigend, const std::function<QString(const QString &)> &aufloesen) {
  // For example, "name, von" with aufsteigend false gives " ORDER BY `name`, `von` DESC"; only the
  // last column's direction is overridden.
  const QList<TSortierteil> teile = sortierteile(text, aufloesen);
  if (teile.isEmpty())
    return {};
  QStringList sql;
  for (int i = 0; i < teile.size(); ++i) {
    QString r = teile[i].richtung;
    if (i == teile.size() - 1 && !aufsteigend)
      r = QStringLiteral(" DESC");
    sql << teile[i].spalte + r;
  }
  return QStringLiteral(" ORDER BY ") + sql.join(QStringLiteral(", "));
}

// The values are appended to werte in text order; since the placeholders are positional, every
// placeholder before the WHERE must already have its value in werte.
QString where(const QList<TBedingung> &teile, QVariantList &werte) {
  const TBedingung alle = TBedingung::alleUnd(teile);
  if (alle.leer())
    return {};
  werte += alle.werte();
  return QStringLiteral(" WHERE ") + alle.sql();
}

// Yes/no: "yes" is 1, "no" is 0 or no value.
TBedingung ja(const QString &tabelle, const QString &spalte) { return TBedingung::ja(tabelle + QLatin1Char('.') + spalte); }
TBedingung nein(const QString &tabelle, const QString &spalte) { return TBedingung::nein(tabelle + QLatin1Char('.') + spalte); }
// The column is given as table.column text, for TBedingung::gleich to check as a name.
TBedingung gleich(const QString &tabelle, const QString &spalte, const QVariant &wert) {
  return TBedingung::gleich(tabelle + QLatin1Char('.') + spalte, wert);
}

QDateTime tagesbeginn(const QDate &tag) { return Wandzeit(tag, QTime(0, 0)); }

// A key written as text in the settings: a number when it reads as one.
QVariant schluesselwert(const QString &text) {
  // For example, " 12 " gives the integer 12, while a text that does not read as a number is kept
  // as it was given, untrimmed.
  bool ok = false;
  const int zahl = text.trimmed().toInt(&ok);
  return ok ? QVariant(zahl) : QVariant(text);
}

// "Any of these columns contains the text" (LIKE with the text's own %, _ and \ searched for literally).
TBedingung enthaeltEine(const QStringList &spalten, const QString &text) {
  QList<TBedingung> teile;
  for (const QString &s : spalten)
    teile << TBedingung::enthaelt(s, text);
  return TBedingung::alleOder(teile);
}

QStringList spaltenVon(TTabelle &tabelle) {
  // The table is opened if needed to read its columns; an empty list is what callers treat as
  // "columns could not be read".
  if (!tabelle.offen())
    tabelle.oeffnen();
  return tabelle.spalten();
}

// A column list depends on the schema only: it is built once per name (the
// builder and the columns of its tables) and kept.
std::shared_ptr<const TSpaltenliste> gemerkt(const QString &merkname, const std::function<void(TSpaltenliste &)> &fuellen) {
  // The cache is static for the life of the program; fuellen runs only on the first request for a
  // name, and later calls return the same shared list.
  static QHash<QString, std::shared_ptr<const TSpaltenliste>> merker;
  std::shared_ptr<const TSpaltenliste> liste = merker.value(merkname);
  if (!liste) {
    auto neu = std::make_shared<TSpaltenliste>();
    fuellen(*neu);
    liste = neu;
    merker.insert(merkname, liste);
  }
  return liste;
}

QString merkname(const QString &art, const QList<QStringList> &spalten) {
  // For example, art "themen" with the columns zaehler and thema gives "themen|zaehler,thema"; a
  // changed schema gives a new name, and with it a new list.
  QString name = art;
  for (const QStringList &s : spalten)
    name += QLatin1Char('|') + s.join(QLatin1Char(','));
  return name;
}

// Runs a built statement into a shared query; a failure is reported and the old rows stay.
bool abfrageAusfuehren(TVerbindung &verbindung, TGemeinsameAbfrage &abfrage, const TAnweisung &anweisung,
                       const QString &schluesselfeld = {}) {
  const TSanduhr sanduhr;
  // A statement that is not ok is reported with its own message (or a general one) and never run.
  if (!anweisung.ok()) {
    Meldungen::fehler(anweisung.fehler.isEmpty() ? QStringLiteral("Fehlerhafte SQL-Abfrage.") : anweisung.fehler);
    return false;
  }
  if (!abfrage.ausfuehren(verbindung, anweisung, schluesselfeld)) {
    // The server's message follows on its own line.
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + abfrage.letzterFehler());
    return false;
  }
  return true;
}

const QString keineSpalten = QStringLiteral("Die Spalten der Tabelle \"%1\" konnten nicht gelesen werden.");

// Every column of the given tables, in their order (memoised by the column lists), then what
// dazu adds from those columns (by table, in the same order).
// Empty with the reason in fehler when a table's columns cannot be read.
std::shared_ptr<const TSpaltenliste> alleSpalten(const QString &art, const QList<TTabelle *> &tabellen, QString &fehler,
                                                 const std::function<void(TSpaltenliste &, const QList<QStringList> &)> &dazu = {}) {
  QList<QStringList> spalten;
  for (TTabelle *t : tabellen) {
    // The tables' columns are read before the cache is consulted, since they are part of the cache
    // name.
    spalten << spaltenVon(*t);
    if (spalten.last().isEmpty()) {
      fehler = keineSpalten.arg(t->name());
      return {};
    }
  }
  // What dazu adds is not part of the cache name, so for any one art dazu must always add the same
  // columns.
  return gemerkt(merkname(art, spalten), [&](TSpaltenliste &l) {
    for (int i = 0; i < tabellen.size(); ++i)
      l.alle(tabellen[i]->name(), spalten[i]);
    if (dazu)
      dazu(l, spalten);
  });
}

// The columns of the tour query (the group's and the tour's columns as the tables have them),
// with the tour's state as read, for a delete only as read.
std::shared_ptr<const TSpaltenliste> fuehrungsspaltenliste(const QStringList &gruppenspalten, const QStringList &tourspalten) {
  return gemerkt(merkname(QStringLiteral("fuehrungen"), {gruppenspalten, tourspalten}), [&](TSpaltenliste &l) {
  // Long texts are read by key when they are first asked for: a sorted statement that
  // carries them cannot keep its rows in memory.
  l.spaeterLesen(QStringLiteral("fuehrungen"), QStringLiteral("bemerkungen"));
  l.spaeterLesen(QStringLiteral("fuehrungen"), QStringLiteral("bemerkungen2"));
  l.spaeterLesen(QStringLiteral("gruppen"), QStringLiteral("bemerkungen"));
  l.spaeterLesen(QStringLiteral("gruppen"), QStringLiteral("tabu"));
  // Each entry is a column of fuehrungen with its result name; nullptr keeps the column's own
  // name.
  static const char *const fuehrungsspalten[][2] = {
      {"von", nullptr}, {"zaehler", nullptr}, {"bezahlt", nullptr}, {"zahlungsdatum", nullptr}, {"bis", nullptr},
      {"bestaetigt", nullptr}, {"ermaessigt", nullptr}, {"gruppennr", nullptr}, {"guidenr", nullptr},
      {"bemerkungen", nullptr}, {"angelegtvonnutzernr", nullptr}, {"angelegtam", nullptr}, {"letzteaenderung", nullptr},
      {"themennr", nullptr}, {"zahlungsart", nullptr}, {"teilnehmerzahl", nullptr}, {"anreise", nullptr},
      {"sprache", nullptr}, {"ankunft", nullptr}, {"ansprechpartner", "fuehrungenansprechpartner"}, {"buchungsnr", nullptr},
      {"raumbelegungszaehler", nullptr}, {"treffpunkt", nullptr}, {"preis", nullptr}, {"ansprechpartnernr", nullptr},
      {"bemerkungen2", nullptr}, {"kategorie", nullptr}, {"storno", nullptr}, {"absage", nullptr}, {"subthema", nullptr},
      {"reserviertbis", nullptr}, {"gesplittetvon", nullptr}, {"buchungsnr", nullptr}, {"exportiert", nullptr},
      {"nichterschienen", nullptr}, {"letzteguideanfrage", nullptr}, {"herkunft", "fuehrungsherkunft"},
      {"fuehrungenaltersstruktur", nullptr}, {"zuzahlendeteilnehmer", nullptr}, {"absageguides", nullptr},
      {"gruppenbeschreibung", nullptr}, {"gebuchteguidesspalte", nullptr}, {"gruppenland", nullptr},
      {"gruppenbundesland", nullptr}, {"teilnehmernichtgesplittet", nullptr}, {"guiderechnungerhaltenspalte", nullptr},
      {"gesamtpreisspalte", nullptr}, {"teilnehmerermaessigt", nullptr}, {"honorar", nullptr}};
  for (const auto &sp : fuehrungsspalten)
    l.spalte(QStringLiteral("fuehrungen"), QLatin1String(sp[0]), sp[1] ? QString::fromLatin1(sp[1]) : QString());
  // The group columns follow the tour columns, so names both tables share get a suffix on the
  // group side.
  l.alle(QStringLiteral("gruppen"), gruppenspalten);
  // "gebuchtvon" shows the organisation for an institution and the name otherwise.
  l.ausdruck(QStringLiteral("IF(`gruppen`.`institution` = 1, `gruppen`.`organisation`, `gruppen`.`name`)"),
             QStringLiteral("gebuchtvon"));
  l.spalte(QStringLiteral("gruppen"), QStringLiteral("zaehler"), QStringLiteral("gruppenzaehler"));
  l.spalte(QStringLiteral("guides"), QStringLiteral("zaehler"), QStringLiteral("guideszaehler"));
  l.spalte(QStringLiteral("guides"), QStringLiteral("farbe"));
  l.spalte(QStringLiteral("guides"), QStringLiteral("anrede"), QStringLiteral("guideanrede"));
  l.spalte(QStringLiteral("guides"), QStringLiteral("name"), QStringLiteral("guidename"));
  l.spalte(QStringLiteral("guides"), QStringLiteral("vorname"), QStringLiteral("guidevorname"));
  l.spalte(QStringLiteral("guides"), QStringLiteral("email"), QStringLiteral("guideemail"));
  l.spalte(QStringLiteral("themen"), QStringLiteral("thema"));
  l.spalte(QStringLiteral("themen"), QStringLiteral("fuehrungsplanungstitel"));
  l.spalte(QStringLiteral("themen"), QStringLiteral("angebot"));
  l.spalte(QStringLiteral("themen"), QStringLiteral("zaehler"));
  l.spalte(QStringLiteral("themen"), QStringLiteral("ausgeblendet"));
  l.spalte(QStringLiteral("angebote"), QStringLiteral("zaehler"), QStringLiteral("angebotszaehler"));
  l.spalte(QStringLiteral("angebote"), QStringLiteral("name"), QStringLiteral("angebotsname"));
  l.spalte(QStringLiteral("unterthemen"), QStringLiteral("titel"), QStringLiteral("subthematitel"));
  l.spalte(QStringLiteral("honorarmittel"), QStringLiteral("honorarmittel"));
  l.spalte(QStringLiteral("fuehrungenaltersstruktur"), QStringLiteral("name"), QStringLiteral("Altersstrukturname"));
  // The state column of the tour rows, for the later check that a row is still as it was read.
  l.ausdruck(Zeilenstandausdruck(TStandtabelle::Fuehrungen), Zeilenstandfeld(TStandtabelle::Fuehrungen));
  });
}

// The indexes of fuehrungen, read once per database; empty when they cannot be read.
QSet<QString> fuehrungsindizes(TVerbindung &verbindung) {
  // The cache is per database name; a failed read is not cached, so the next call tries again.
  static QHash<QString, QSet<QString>> merker;
  const QString db = verbindung.datenbank().databaseName();
  const auto gemerkt = merker.constFind(db);
  if (gemerkt != merker.cend())
    return *gemerkt;
  QSqlQuery q = verbindung.neueAbfrage();
  if (!verbindung.ausfuehren(q, QStringLiteral("SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS "
                                              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'fuehrungen'")))
    return {};
  QSet<QString> namen;
  while (q.next())
    namen.insert(q.value(0).toString().toLower());
  merker.insert(db, namen);
  return namen;
}

// The index hint for a period of the tour list. On a range of about a year the optimizer
// takes the date index for twice the rows it holds and reads the whole table instead,
// several times slower; over several years the whole table is indeed cheaper. Only
// indexes that exist are named.
QString datumsindexHinweis(TVerbindung &verbindung, const QString &datumfeld, const QDate &beginn, const QDate &ende) {
  // Beyond 400 days no hint is given, and the optimizer chooses the plan itself.
  if (beginn.daysTo(ende) > 400)
    return {};
  QString datumsindex;
  QStringList weitere{QStringLiteral("ix_fuehrungen_gruppennr")};
  // The date field arrives trimmed and in lower case from FuehrungenSQL, and is matched against
  // the same names as there.
  if (datumfeld.isEmpty() || datumfeld == QLatin1String("termin") || datumfeld == QLatin1String("von")) {
    datumsindex = QStringLiteral("ix_fuehrungen_von");
    weitere << QStringLiteral("ix_fuehrungen_themennr_von");
  } else if (datumfeld == QLatin1String("anfrage vom")) {
    datumsindex = QStringLiteral("ix_fuehrungen_angelegtam");
  } else if (datumfeld == QLatin1String("rechungslauf am") || datumfeld == QLatin1String("rechnungslauf am")) {
    datumsindex = QStringLiteral("ix_fuehrungen_exportiert");
  } else if (datumfeld == QLatin1String("zahlung am")) {
    datumsindex = QStringLiteral("ix_fuehrungen_zahlungsdatum");
  }
  const QSet<QString> vorhanden = fuehrungsindizes(verbindung);
  if (datumsindex.isEmpty() || !vorhanden.contains(datumsindex))
    return {};
  QStringList liste{q(datumsindex)};
  for (const QString &i : weitere)
    if (vorhanden.contains(i))
      liste << q(i);
  // For example, a range on "von" with all three indexes present gives " FORCE INDEX
  // (`ix_fuehrungen_von`, `ix_fuehrungen_gruppennr`, `ix_fuehrungen_themennr_von`)".
  return QStringLiteral(" FORCE INDEX (") + liste.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace

// For a period from B to E, ab is midnight at the start of B and vor is midnight after E, giving a
// half-open range that includes all of E.
TFuehrungszeitraum::TFuehrungszeitraum(const QDate &beginn, const QDate &ende)
    : ab(tagesbeginn(beginn)), vor(tagesbeginn(ende.addDays(1))) {}

TBedingung TFuehrungszeitraum::bedingung(const QString &spalte) const {
  const QString name = TBedingung::spaltenname(spalte);
  // The assertion applies only in debug builds; release builds fall back to no condition.
  Q_ASSERT_X(!name.isEmpty(), "TFuehrungszeitraum", "ungültiger Spaltenname");
  if (name.isEmpty())
    return TBedingung::keine();
  // Two bounds on the start alone: the index on von bounds the range.
  return TBedingung(name + QStringLiteral(" >= ? AND ") + name + QStringLiteral(" < ?"), {ab, vor});
}

TFuehrungsfilter TFuehrungsfilter::tag(const QDate &tag) {
  // One day, sorted by start ascending, with cancelled and called-off tours shown.
  TFuehrungsfilter f;
  f.beginn = tag;
  f.ende = tag;
  f.aktuellesortierung = QStringLiteral("fuehrungen.von");
  f.stornosanzeigen = true;
  f.sortasc = true;
  return f;
}

// --- Tours ---------------------------------------------------------------------------

TAnweisung TDatenbank::FuehrungenSQL(const TFuehrungsfilter &f) {
  TAnweisung a;
  // An invalid date is reported through a.fehler; abfrageAusfuehren then shows it and runs
  // nothing.
  if (!f.beginn.isValid() || !f.ende.isValid()) {
    a.fehler = QStringLiteral("Bitte geben Sie einen gültigen Zeitraum an.");
    return a;
  }
  const QStringList gruppenspalten = spaltenVon(Gruppen);
  const QStringList tourspalten = spaltenVon(Fuehrungen);
  if (gruppenspalten.isEmpty() || tourspalten.isEmpty()) {
    a.fehler = keineSpalten.arg(gruppenspalten.isEmpty() ? Gruppen.name() : Fuehrungen.name());
    return a;
  }

  const auto liste = fuehrungsspaltenliste(gruppenspalten, tourspalten);
  const TSpaltenliste &s = *liste;

  QVariantList joinwerte;
  // With gruppenzaehler_fuereinzelbesucher set, every tour joins that one group row regardless of
  // its gruppennr, and its key is a bound value that precedes all WHERE values.
  QString joins = QStringLiteral(" LEFT OUTER JOIN `gruppen` ON ");
  if (f.gruppenzaehler_fuereinzelbesucher > 0) {
    joins += QStringLiteral("`gruppen`.`zaehler` = ?");
    joinwerte << f.gruppenzaehler_fuereinzelbesucher;
  } else {
    joins += QStringLiteral("`fuehrungen`.`gruppennr` = `gruppen`.`zaehler`");
  }
  joins += QStringLiteral(
      " LEFT OUTER JOIN `themen` ON `fuehrungen`.`themennr` = `themen`.`zaehler`"
      " LEFT OUTER JOIN `angebote` ON `themen`.`angebot` = `angebote`.`zaehler`"
      " LEFT OUTER JOIN `unterthemen` ON `fuehrungen`.`subthema` = `unterthemen`.`zaehler`"
      " LEFT OUTER JOIN `fuehrungenaltersstruktur` ON `fuehrungen`.`fuehrungenaltersstruktur` = `fuehrungenaltersstruktur`.`zaehler`"
      " LEFT OUTER JOIN `guides` ON `fuehrungen`.`guidenr` = `guides`.`zaehler`"
      " LEFT OUTER JOIN `honorarmittel` ON `honorarmittel`.`zaehler` = `fuehrungen`.`honorarmittelzaehler`");

  QList<TBedingung> w;
  // The period on the chosen date field. Tours: the period their start lies in. Requests:
  // the creation time, both ends included. Invoicing and payment are stamped with the
  // date alone, so the day after the period is left out.
  const QDateTime b = tagesbeginn(f.beginn);
  const QDateTime e = tagesbeginn(f.ende.addDays(1));
  const QString feld = f.datumfeld.trimmed().toLower();
  // The date field is compared trimmed and in lower case; both spellings of the invoicing run are
  // accepted.
  if (feld.isEmpty() || feld == QLatin1String("termin") || feld == QLatin1String("von")) {
    w << TFuehrungszeitraum(f.beginn, f.ende).bedingung();
  } else if (feld == QLatin1String("anfrage vom")) {
    // BETWEEN includes the upper bound, midnight after the last day.
    w << TBedingung(QStringLiteral("`fuehrungen`.`angelegtam` BETWEEN ? AND ?"), {b, e});
  } else if (feld == QLatin1String("rechungslauf am") || feld == QLatin1String("rechnungslauf am")) {
    w << TBedingung(QStringLiteral("`fuehrungen`.`exportiert` >= ? AND `fuehrungen`.`exportiert` < ?"), {b, e});
  } else if (feld == QLatin1String("zahlung am")) {
    // Payment dates are bound as plain dates, the day after the period excluded.
    w << TBedingung(QStringLiteral("`fuehrungen`.`zahlungsdatum` >= ? AND `fuehrungen`.`zahlungsdatum` < ?"),
                    {f.beginn, f.ende.addDays(1)});
  } else {
    // Any other date field stops the build, instead of listing the tours unfiltered.
    a.fehler = QStringLiteral("Unbekanntes Datumsfeld \"%1\".").arg(f.datumfeld);
    return a;
  }
  if (!f.auchausgeblendeteanzeigen)
    w << nein(QStringLiteral("themen"), QStringLiteral("ausgeblendet"));
  // The group filter matches group names that begin with gruppensuchname.
  if (f.GruppenFilter)
    w << TBedingung::beginntMit(QStringLiteral("gruppen.name"), f.gruppensuchname);
  if (f.Themenfilter)
    w << gleich(QStringLiteral("fuehrungen"), QStringLiteral("themennr"), f.themenzaehler);
  if (f.Guidefilter) {
    // Main or additional guide; a tour with several additional guides is listed once.
    w << TBedingung(QStringLiteral("`fuehrungen`.`guidenr` = ? OR EXISTS (SELECT 1 FROM `guidefuehrungen` "
                                   "WHERE `guidefuehrungen`.`fuehrung` = `fuehrungen`.`zaehler` AND `guidefuehrungen`.`guide` = ?)"),
                    {f.guidezaehler, f.guidezaehler});
  }
  if (f.gruppennr > 0)
    w << gleich(QStringLiteral("fuehrungen"), QStringLiteral("gruppennr"), f.gruppennr);
  // Texts compare without regard to letter case (the columns' collation).
  if (!f.sprache.isEmpty())
    w << gleich(QStringLiteral("fuehrungen"), QStringLiteral("sprache"), f.sprache);
  if (!f.zahlungsart.isEmpty())
    w << gleich(QStringLiteral("fuehrungen"), QStringLiteral("zahlungsart"), f.zahlungsart);
  if (!f.Typ.isEmpty())
    w << gleich(QStringLiteral("gruppen"), QStringLiteral("typ"), f.Typ);
  if (!f.Kategorie.isEmpty())
    w << gleich(QStringLiteral("fuehrungen"), QStringLiteral("kategorie"), f.Kategorie);
  if (f.nichtbestaetigt)
    w << nein(QStringLiteral("fuehrungen"), QStringLiteral("bestaetigt"));
  // Both cancelled and called-off tours are hidden.
  if (!f.stornosanzeigen)
    w << nein(QStringLiteral("fuehrungen"), QStringLiteral("storno")) << nein(QStringLiteral("fuehrungen"), QStringLiteral("absage"));
  {
    QList<TBedingung> nur;
    // The "only" flags are ORed together: nurstornierte and nurabgesagte together list tours that
    // are cancelled or called off.
    if (f.nurstornierte)
      nur << ja(QStringLiteral("fuehrungen"), QStringLiteral("storno"));
    if (f.nurabgesagte)
      nur << ja(QStringLiteral("fuehrungen"), QStringLiteral("absage"));
    if (f.nurausfall)
      nur << ja(QStringLiteral("fuehrungen"), QStringLiteral("nichterschienen"));
    if (!nur.isEmpty())
      w << TBedingung::alleOder(nur);
  }
  if (!f.allgeminerfilter.isEmpty()) {
    QString datumtext = f.allgeminerfilter;
    // Datumtextpruefen takes the text by reference; a text that reads as a date filters by that
    // day instead of being searched as text.
    if (Datumtextpruefen(datumtext)) {
      // A date: the tours that start on that day.
      const QDate tag = *Datumtextlesen(datumtext);
      w << TFuehrungszeitraum(tag, tag).bedingung();
    } else {
      // Most columns are searched with the lower-cased text; the remarks use the text as typed.
      const QString t = f.allgeminerfilter.toLower();
      TBedingung suche = enthaeltEine({QStringLiteral("fuehrungen.sprache"), QStringLiteral("fuehrungen.gruppenbeschreibung"),
                                       QStringLiteral("gruppen.name"), QStringLiteral("themen.thema"),
                                       QStringLiteral("guides.vorname"), QStringLiteral("guides.name"),
                                       QStringLiteral("fuehrungen.buchungsnr"), QStringLiteral("fuehrungen.treffpunkt"),
                                       QStringLiteral("gruppen.organisation"), QStringLiteral("gruppen.organisation2")},
                                      t);
      suche = suche.oder(TBedingung::enthaelt(QStringLiteral("fuehrungen.bemerkungen"), f.allgeminerfilter));
      suche = suche.oder(enthaeltEine({QStringLiteral("gruppen.strassedienst"), QStringLiteral("gruppen.ort"),
                                       QStringLiteral("gruppen.ortdienst"), QStringLiteral("gruppen.strasse"),
                                       QStringLiteral("gruppen.vorname")},
                                      t));
      w << suche;
    }
  }
  // guideindex 0 shows the user's own guide, 1 the configured "not booked" guide (its key read
  // from the settings text), and 2 the tours the user created; other values add nothing.
  if (f.guideindex == 0)
    w << gleich(QStringLiteral("guides"), QStringLiteral("zaehler"), Konfig.benutzerguidezaehler);
  else if (f.guideindex == 1)
    w << gleich(QStringLiteral("guides"), QStringLiteral("zaehler"), schluesselwert(Konfig.nichtgebuchterGuide));
  else if (f.guideindex == 2)
    w << gleich(QStringLiteral("fuehrungen"), QStringLiteral("angelegtvonnutzernr"), Konfig.Benutzernr);
  // Open payments: tours not paid whose payment type does not contain "kostenlos".
  if (f.baroffen)
    w << nein(QStringLiteral("fuehrungen"), QStringLiteral("bezahlt"))
      << TBedingung(QStringLiteral("`fuehrungen`.`zahlungsart` NOT LIKE '%kostenlos%'"));
  if (!f.herkunftsql.leer())
    w << Abfragebauer::spalteQualifizieren(f.herkunftsql, QStringLiteral("herkunft"), QStringLiteral("fuehrungen"));
  w << f.angebotesql << f.laendersql << f.sqlfilter;
  QVariantList wherewerte;
  // The WHERE values follow joinwerte in a.werte, since the join's placeholder comes first in the
  // text.
  const QString bedingung = where(w, wherewerte);
  // The index hint follows FROM `fuehrungen` directly, before the joins.
  const QString tabelle = QStringLiteral(" FROM `fuehrungen`") + datumsindexHinweis(Connection, feld, f.beginn, f.ende);

  // Sort: every column gets the direction.
  const QString richtung = f.sortasc ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
  QStringList sortierung;
  // Every resolved sort column gets the one direction of sortasc; the columns resolve to their
  // expressions because they are used inside the inner query.
  for (const TSortierteil &t : sortierteile(f.aktuellesortierung, [&](const QString &n) { return s.sortierquelle(n); }))
    sortierung << t.spalte + richtung;
  if (sortierung.isEmpty()) {
    a.sql = QStringLiteral("SELECT ") + s.sql() + tabelle + joins + bedingung;
    a.werte = joinwerte + wherewerte;
  } else {
    // The rows are sorted by their keys and sort columns alone, then joined to the
    // full columns in that order: sorting the wide joined rows themselves needs a
    // temporary table that no longer fits into memory from a few hundred rows on.
    a.sql = QStringLiteral("SELECT ") + s.sql() +
            QStringLiteral(" FROM (SELECT `fuehrungen`.`zaehler` AS `velmor_schluessel`, ROW_NUMBER() OVER (ORDER BY ") +
            sortierung.join(QStringLiteral(", ")) + QStringLiteral(") AS `velmor_folge`") + tabelle + joins + bedingung +
            QStringLiteral(") AS `velmor_auswahl` INNER JOIN `fuehrungen` ON `fuehrungen`.`zaehler` = `velmor_auswahl`.`velmor_schluessel`") +
            joins + QStringLiteral(" ORDER BY `velmor_auswahl`.`velmor_folge`");
    // The joins appear in both the inner and the outer query, so their value is bound twice: inner
    // joins, inner WHERE, outer joins. For example, with group key 5 the values are 5, the WHERE
    // values, then 5 again.
    a.werte = joinwerte + wherewerte + joinwerte;
  }
  // Later-read tour columns are fetched by fuehrungen.zaehler from the result field "zaehler", and
  // group columns by gruppen.zaehler from "gruppenzaehler".
  a.nachladen = s.nachladungen({{QStringLiteral("fuehrungen"), {QStringLiteral("zaehler"), QStringLiteral("zaehler")}},
                                {QStringLiteral("gruppen"), {QStringLiteral("zaehler"), QStringLiteral("gruppenzaehler")}}});
  return a;
}

QString TDatenbank::Fuehrungsfeldspalte(const QString &feld) {
  const QStringList gruppenspalten = spaltenVon(Gruppen);
  const QStringList tourspalten = spaltenVon(Fuehrungen);
  // For example, "guidename" gives "guides.name"; expressions such as "gebuchtvon", unknown names
  // and unreadable columns give an empty text.
  return gruppenspalten.isEmpty() || tourspalten.isEmpty() ? QString() : fuehrungsspaltenliste(gruppenspalten, tourspalten)->quelle(feld);
}

bool TDatenbank::Fuehrungenanzeigen(const TFuehrungsfilter &filter) {
  return abfrageAusfuehren(Connection, SQLFuehrungen, FuehrungenSQL(filter));
}

void TDatenbank::Fuehrungsendeformatsetzen(bool nurUhrzeit) {
  // Only the display format of "bis" changes: the time alone, or the date and the time.
  SQLFuehrungen.anzeigeformatSetzen(QStringLiteral("bis"), nurUhrzeit ? QStringLiteral("hh:mm") : QStringLiteral("dd.MM.yyyy, hh:mm"));
}

// --- Room bookings ---------------------------------------------------------------------

TAnweisung TDatenbank::RaumbelegungenSQL(const TRaumbelegungsfilter &f) {
  TAnweisung a;
  if (!f.beginn.isValid() || !f.ende.isValid()) {
    a.fehler = QStringLiteral("Bitte geben Sie einen gültigen Zeitraum an.");
    return a;
  }
  const QStringList belegungsspalten = spaltenVon(Raumbelegungen);
  const QStringList raumspalten = spaltenVon(Raeume);
  if (belegungsspalten.isEmpty() || raumspalten.isEmpty()) {
    a.fehler = keineSpalten.arg(belegungsspalten.isEmpty() ? Raumbelegungen.name() : Raeume.name());
    return a;
  }
  // The list is cached under the names and columns of both tables; the group and expression
  // columns follow in fixed order.
  const auto liste = gemerkt(merkname(QStringLiteral("raumbelegungen"), {belegungsspalten, raumspalten}), [&](TSpaltenliste &l) {
    l.alle(QStringLiteral("raumbelegungen"), belegungsspalten);
    l.alle(QStringLiteral("raeume"), raumspalten);
    l.spalte(QStringLiteral("gruppen"), QStringLiteral("name"));
    l.ausdruck(QStringLiteral("IF(`gruppen`.`institution` = 1, `gruppen`.`organisation`, `gruppen`.`name`)"),
               QStringLiteral("gruppenname"));
    l.spalte(QStringLiteral("gruppen"), QStringLiteral("zaehler"));
    l.ausdruck(QStringLiteral("CONCAT(`gruppen`.`plz`, ' ', `gruppen`.`ort`)"), QStringLiteral("ort"));
    for (const char *sp : {"strasse", "telefon", "fax", "handy", "organisation", "gruppenbezeichnung", "bemerkungen"})
      l.spalte(QStringLiteral("gruppen"), QLatin1String(sp));
    // What the views read of each booking: its delete goes only while the booking still holds it.
    l.ausdruck(Zeilenstandausdruck(TStandtabelle::Raumbelegungen), Zeilenstandfeld(TStandtabelle::Raumbelegungen));
  });
  const TSpaltenliste &s = *liste;

  QString sql = QStringLiteral("SELECT ") + s.sql() +
                QStringLiteral(" FROM `raumbelegungen`"
                               " LEFT OUTER JOIN `gruppen` ON `raumbelegungen`.`gruppennr` = `gruppen`.`zaehler`"
                               " LEFT OUTER JOIN `raeume` ON `raumbelegungen`.`raumnr` = `raeume`.`zaehler`");
  const QDateTime b = tagesbeginn(f.beginn);
  const QDateTime e = tagesbeginn(f.ende.addDays(1));
  QList<TBedingung> w;
  w << TBedingung(QStringLiteral("`raumbelegungen`.`von` IS NOT NULL"));
  // Bookings that end in the period, start in it, or span it; touching its bounds is no overlap.
  w << TBedingung(QStringLiteral("(`raumbelegungen`.`bis` > ? AND `raumbelegungen`.`bis` <= ?)"
                                 " OR (`raumbelegungen`.`von` >= ? AND `raumbelegungen`.`von` < ?)"
                                 " OR (`raumbelegungen`.`von` <= ? AND `raumbelegungen`.`bis` >= ?)"),
                  {b, e, b, e, b, e});
  // One timestamp is taken, so the unavailability test and the value removed from auswahl below
  // are the same.
  const QDateTime jetzt = Uhr::jetzt();
  if (!f.nichtverfuegbareraeumeanzeigen) {
    // Rooms unavailable right now are left out; the last day of unavailability counts whole.
    w << TBedingung(QStringLiteral("(? NOT BETWEEN `raeume`.`nichtverfuegbarvon` AND `raeume`.`nichtverfuegbarbis` + INTERVAL 1 DAY)"
                                   " OR `raeume`.`nichtverfuegbarvon` IS NULL OR `raeume`.`nichtverfuegbarbis` IS NULL"),
                    {jetzt});
  }
  if (!f.herkunftsql.leer())
    w << Abfragebauer::spalteQualifizieren(f.herkunftsql, QStringLiteral("herkunft"), QStringLiteral("raumbelegungen"));
  if (f.GruppenFilter)
    w << gleich(QStringLiteral("raumbelegungen"), QStringLiteral("gruppennr"), f.gruppenzaehler);
  if (f.Raeumefilter)
    w << gleich(QStringLiteral("raumbelegungen"), QStringLiteral("raumnr"), f.raumzaehler);
  if (f.Technikempfaengerfilter)
    w << gleich(QStringLiteral("raumbelegungen"), QStringLiteral("ansprechpartnervorort"), f.ansprechpartnervorort);
  if (!f.sqlfilter.leer())
    w << f.sqlfilter;
  // where appends its values to a.werte directly, since no placeholder precedes the WHERE here.
  sql += where(w, a.werte);
  sql += ordnung(f.aktuellesortierung, true, [&](const QString &n) { return s.sortierspalte(n); });
  a.sql = sql;
  // The time of the read selects no other rows: the same filter read again is the same list.
  QVariantList ohneZeit = a.werte;
  // The bound current time is removed by type and exact value, so two reads of the same filter
  // give equal auswahl values.
  ohneZeit.removeIf([&jetzt](const QVariant &w) { return w.typeId() == QMetaType::QDateTime && w.toDateTime() == jetzt; });
  // auswahl holds the statement and its values without the time; ausfuehren passes it to
  // auswahlSetzen, and neuPositionieren keeps it with the rows read.
  a.auswahl = QVariantList{a.sql, ohneZeit};
  return a;
}

bool TDatenbank::Raumbelegungenanzeigen(const TRaumbelegungsfilter &filter) {
  return abfrageAusfuehren(Connection, sqlraumbelegungen, RaumbelegungenSQL(filter));
}

// --- Change history ----------------------------------------------------------------------

TAnweisung TDatenbank::NutzerhistorieSQL(const TNutzerhistorienfilter &f) {
  TAnweisung a;
  if (!f.von.isValid() || !f.bis.isValid()) {
    a.fehler = QStringLiteral("Bitte geben Sie einen gültigen Zeitraum an.");
    return a;
  }
  const QStringList spalten = spaltenVon(Nutzerhistorie);
  if (spalten.isEmpty()) {
    a.fehler = keineSpalten.arg(Nutzerhistorie.name());
    return a;
  }
  const auto liste = gemerkt(merkname(QStringLiteral("nutzerhistorie"), {spalten}),
                            [&](TSpaltenliste &l) {
                              l.alle(QStringLiteral("nutzerhistorie"), spalten);
                              l.ausdruck(Zeilenstandausdruck(QStringLiteral("nutzerhistorie")), Zeilenstandfeld(QStringLiteral("nutzerhistorie")));
                            });
  const TSpaltenliste &s = *liste;
  const auto aufloesen = [&](const QString &n) { return s.sortierspalte(n); };

  QList<TBedingung> w;
  w << TBedingung(QStringLiteral("`nutzerhistorie`.`datum` >= ? AND `nutzerhistorie`.`datum` <= ?"),
                  {tagesbeginn(f.von), tagesbeginn(f.bis)});
  if (!f.sqlfilter.leer())
    w << f.sqlfilter;
  // Without groupby the rows are listed; with groupby each value is counted.
  if (f.groupby.trimmed().isEmpty()) {
    if (!f.Tabelle.isEmpty()) {
      // Either of the two tables or either of the two records may match.
      TBedingung t = gleich(QStringLiteral("nutzerhistorie"), QStringLiteral("tabellenname"), f.Tabelle);
      if (!f.tabelle2.isEmpty())
        t = t.oder(gleich(QStringLiteral("nutzerhistorie"), QStringLiteral("tabellenname"), f.tabelle2));
      w << t;
    }
    if (f.Datensatz > 0) {
      TBedingung d = gleich(QStringLiteral("nutzerhistorie"), QStringLiteral("datensatzzaehler"), f.Datensatz);
      if (f.Datensatz2 > 0)
        d = d.oder(gleich(QStringLiteral("nutzerhistorie"), QStringLiteral("datensatzzaehler"), f.Datensatz2));
      w << d;
    }
    a.sql = QStringLiteral("SELECT ") + s.sql() + QStringLiteral(" FROM `nutzerhistorie`") + where(w, a.werte) +
            ordnung(f.sortierung, true, aufloesen);
    return a;
  }

  // groupby must resolve through the column list, so only a result name or a table.column of this
  // list reaches the statement.
  const QString g = s.sortierspalte(f.groupby);
  if (g.isEmpty()) {
    a.fehler = QStringLiteral("Nach \"%1\" kann nicht gruppiert werden.").arg(f.groupby);
    return a;
  }
  // In grouping mode only the first table and the first record filter apply.
  if (!f.Tabelle.isEmpty())
    w << gleich(QStringLiteral("nutzerhistorie"), QStringLiteral("tabellenname"), f.Tabelle);
  if (f.Datensatz > 0)
    w << gleich(QStringLiteral("nutzerhistorie"), QStringLiteral("datensatzzaehler"), f.Datensatz);
  // p: the count as a percentage of the caller's total (1 when it gave none).
  a.werte << (f.c > 0 ? f.c : 1);
  a.sql = QStringLiteral("SELECT %1 AS `gruppierung`, COUNT(%1) AS `c`, (COUNT(%1) * 100) / ? AS `p` FROM `nutzerhistorie`")
              .arg(g) +
          where(w, a.werte) + QStringLiteral(" GROUP BY %1 HAVING COUNT(%1) > 0 ORDER BY %1").arg(g);
  return a;
}

bool TDatenbank::SQLNutzerhistorieausfuehren(const TNutzerhistorienfilter &filter) {
  // In grouping mode rows are found again by "gruppierung", the group value, since the grouped
  // result has no zaehler.
  const QString feld = filter.groupby.trimmed().isEmpty() ? QStringLiteral("zaehler") : QStringLiteral("gruppierung");
  return abfrageAusfuehren(Connection, SQLNutzerhistorie, NutzerhistorieSQL(filter), feld);
}

// --- Open reservations ---------------------------------------------------------------------

TAnweisung TDatenbank::ReservierungenSQL(const QDate &von, const QDate &bis) {
  TAnweisung a;
  if (!von.isValid() || !bis.isValid()) {
    a.fehler = QStringLiteral("Bitte geben Sie einen gültigen Zeitraum an.");
    return a;
  }
  // The four tables' columns enter the result in this order, each table's as the table has them.
  QList<TTabelle *> tabellen{&Fuehrungen, &Gruppen, &Guides, &Themen};
  // What the list read of each tour: its delete goes only while the tour still holds it.
  const auto liste = alleSpalten(QStringLiteral("reservierungen"), tabellen, a.fehler,
                                 [](TSpaltenliste &l, const QList<QStringList> &) {
                                   l.ausdruck(Zeilenstandausdruck(TStandtabelle::Fuehrungen), Zeilenstandfeld(TStandtabelle::Fuehrungen));
                                 });
  if (!liste)
    return a;
  const TSpaltenliste &s = *liste;
  // Tours without a group, guide or topic are no reservations of anybody: inner joins.
  QString sql = QStringLiteral("SELECT ") + s.sql() +
                QStringLiteral(" FROM `fuehrungen`"
                               " INNER JOIN `gruppen` ON `fuehrungen`.`gruppennr` = `gruppen`.`zaehler`"
                               " INNER JOIN `guides` ON `guides`.`zaehler` = `fuehrungen`.`guidenr`"
                               " INNER JOIN `themen` ON `fuehrungen`.`themennr` = `themen`.`zaehler`");
  QList<TBedingung> w;
  w << TBedingung(QStringLiteral("`fuehrungen`.`reserviertbis` >= ? AND `fuehrungen`.`reserviertbis` <= ?"), {von, bis});
  // With no origin configured for the user, reservations of every origin are listed.
  if (!Konfig.BenutzerHerkunft.isEmpty()) {
    // The key of the user's origin (0 when no origin has that name).
    w << TBedingung(QStringLiteral("`fuehrungen`.`herkunft` = "
                                   "COALESCE((SELECT MIN(`herkunft`.`zaehler`) FROM `herkunft` WHERE `herkunft`.`herkunft` = ?), 0)"),
                    {Konfig.BenutzerHerkunft});
  }
  a.sql = sql + where(w, a.werte);
  return a;
}

bool TDatenbank::SQLReservierungenausfuehren(const QDate &von, const QDate &bis) {
  return abfrageAusfuehren(Connection, SQLReservierungen, ReservierungenSQL(von, bis));
}

// --- Topics ------------------------------------------------------------------------------

TAnweisung TDatenbank::ThemenSQL(bool ausgeblendet, const QString &sortierung, bool aufsteigend) {
  TAnweisung a;
  const QStringList spalten = spaltenVon(Themen);
  if (spalten.isEmpty()) {
    a.fehler = keineSpalten.arg(Themen.name());
    return a;
  }
  const auto liste = gemerkt(merkname(QStringLiteral("themen"), {spalten}),
                            [&](TSpaltenliste &l) {
                              l.alle(QStringLiteral("themen"), spalten);
                              l.ausdruck(Zeilenstandausdruck(QStringLiteral("themen")), Zeilenstandfeld(QStringLiteral("themen")));
                            });
  const TSpaltenliste &s = *liste;
  a.sql = QStringLiteral("SELECT ") + s.sql() + QStringLiteral(" FROM `themen`");
  // With ausgeblendet only hidden topics are listed; without it every topic is listed.
  if (ausgeblendet)
    a.sql += QStringLiteral(" WHERE `themen`.`ausgeblendet` = 1");
  a.sql += ordnung(sortierung, aufsteigend, [&](const QString &n) { return s.sortierspalte(n); });
  return a;
}

bool TDatenbank::SQLThemenausfuehren(bool ausgeblendet, const QString &sortierung, bool aufsteigend) {
  return abfrageAusfuehren(Connection, SQLThemen, ThemenSQL(ausgeblendet, sortierung, aufsteigend));
}

// --- Addresses ---------------------------------------------------------------------------

TAnweisung TDatenbank::GruppenSQL(const TGruppenfilter &f) {
  TAnweisung a;
  const QStringList gruppenspalten = spaltenVon(Gruppen);
  if (gruppenspalten.isEmpty()) {
    a.fehler = keineSpalten.arg(Gruppen.name());
    return a;
  }
  // groupby is matched against the group table's actual columns in any case; the last match is
  // used, quoted with its table. No filters apply in grouping mode.
  if (!f.groupby.trimmed().isEmpty()) {
    QString g;
    for (const QString &spalte : gruppenspalten)
      if (spalte.compare(f.groupby.trimmed(), Qt::CaseInsensitive) == 0)
        g = q(QStringLiteral("gruppen"), spalte);
    if (g.isEmpty()) {
      a.fehler = QStringLiteral("Nach \"%1\" kann nicht gruppiert werden.").arg(f.groupby);
      return a;
    }
    a.sql = QStringLiteral("SELECT %1 AS `gruppierung`, COUNT(%1) AS `c`, COUNT(%1) * 100 AS `p` FROM `gruppen`"
                           " GROUP BY %1 HAVING COUNT(%1) > 0 ORDER BY %1")
                .arg(g);
    return a;
  }

  // The link columns are read only for a category filter, and the cache name differs with and
  // without them.
  const bool mitKategorien = !f.kategorienr.leer();
  const QStringList linkspalten = mitKategorien ? spaltenVon(GruppennrKategorienr) : QStringList();
  if (mitKategorien && linkspalten.isEmpty()) {
    a.fehler = keineSpalten.arg(GruppennrKategorienr.name());
    return a;
  }
  const auto liste = gemerkt(merkname(QStringLiteral("gruppen"), {gruppenspalten, linkspalten}), [&](TSpaltenliste &l) {
    l.alle(QStringLiteral("gruppen"), gruppenspalten);
    l.alle(QStringLiteral("gruppennrkategorienr"), linkspalten);
    l.spalte(QStringLiteral("gruppen"), QStringLiteral("zaehler"), QStringLiteral("gruppenzaehler"));
    l.ausdruck(Zeilenstandausdruck(QStringLiteral("gruppen")), Zeilenstandfeld(QStringLiteral("gruppen")));
  });
  const TSpaltenliste &s = *liste;

  const auto g = [](const char *spalte) { return QStringLiteral("gruppen.") + QLatin1String(spalte); };
  // Groups with a row, joined with their category links, that matches the automatic distribution
  // condition; its values travel with its text.
  const auto automatisch = [&]() {
    return TBedingung(QStringLiteral("`gruppen`.`zaehler` IN (SELECT DISTINCT `gruppen`.`zaehler` FROM `gruppen`"
                                     " LEFT OUTER JOIN `gruppennrkategorienr` ON `gruppen`.`zaehler` = `gruppennrkategorienr`.`gruppennr`"
                                     " WHERE ") +
                          f.verteilerautomatisch.sql() + QLatin1Char(')'),
                      f.verteilerautomatisch.werte());
  };
  QList<TBedingung> w;
  // With both flags set, or neither, no institution condition is added.
  if (f.privat && !f.institutionen)
    w << TBedingung::nein(g("institution"));
  else if (f.institutionen && !f.privat)
    w << TBedingung::ja(g("institution"));
  if (!f.Typ.isEmpty())
    w << TBedingung::gleich(g("schulform"), f.Typ);
  if (!f.Herkunft.isEmpty())
    w << TBedingung::beginntMit(g("herkunft"), f.Herkunft);
  if (!f.kontakt.isEmpty()) {
    // Only the first letter counts, in any case: for example, "RWP" selects kontaktrwp, and an
    // unknown letter adds nothing.
    const QChar k = f.kontakt.at(0).toLower();
    if (k == QLatin1Char('r'))
      w << TBedingung::ja(g("kontaktrwp"));
    else if (k == QLatin1Char('q'))
      w << TBedingung::ja(g("kontaktqhv"));
    else if (k == QLatin1Char('w'))
      w << TBedingung::ja(g("auswebabfrage"));
  }
  w << f.kategorienr;
  if (!f.verteiler.leer()) {
    // Groups with a distribution entry that matches f.verteiler; with an automatic condition as
    // well, the setting joins the two with AND or OR.
    TBedingung v(QStringLiteral("`gruppen`.`zaehler` IN (SELECT DISTINCT `gruppennrverteilerprionr`.`gruppennr` "
                                "FROM `gruppennrverteilerprionr` WHERE ") +
                     f.verteiler.sql() + QLatin1Char(')'),
                 f.verteiler.werte());
    if (!f.verteilerautomatisch.leer())
      v = Konfig.Gruppenverteilermittelsundverknuepfen ? v.und(automatisch()) : v.oder(automatisch());
    w << v;
  }
  if (f.nurverifikation)
    w << TBedingung::nein(g("verifikation"));
  w << f.sqlfilterstring;
  QString treffer;  // the candidates of the free-text search, joined before every other table
  QVariantList trefferwerte;
  if (!f.allgeminerfilter.isEmpty()) {
    // Split at the first blank: the rest and the first word must both occur.
    const QString t0 = f.allgeminerfilter;
    const QString t = t0.toLower();
    // For example, "meier hans" gives erstes "meier" and rest "hans"; "meier" alone gives an empty
    // erstes and rest "meier".
    const int blank = t.indexOf(QLatin1Char(' '));
    const QString erstes = blank >= 0 ? t.left(blank) : QString();
    const QString rest = blank >= 0 ? t.mid(blank + 1) : t;
    // In name mode each word must occur in the name or first name; the words may match different
    // columns.
    if (f.allgFilternurimFeldNamesuchen) {
      if (!rest.isEmpty())
        w << enthaeltEine({g("name"), g("vorname")}, rest);
      if (!erstes.isEmpty())
        w << enthaeltEine({g("name"), g("vorname")}, erstes);
    } else {
      // Every word in one of the searched columns, or the text as typed in the remarks. The
      // candidates come from the pieces of the whole search text (remarks included, so never
      // fewer than the rows meant), with the addresses whose pieces are still to come; the exact
      // comparison then runs on the candidates alone.
      // The words as typed: they are folded as the stored text is (Qt's own lower case differs
      // from the server's for some letters, the dotted capital I among them).
      const int b = t0.indexOf(QLatin1Char(' '));
      QStringList woerter;
      // The words are the rest first, then the first word; a leading blank (b == 0) gives no
      // separate first word.
      if (const QString r = b >= 0 ? t0.mid(b + 1) : t0; !r.isEmpty())
        woerter << r;
      if (b > 0)
        woerter << t0.left(b);
      TBedingung spalten;
      for (const QString &wort : std::as_const(woerter))
        spalten = spalten.und(TBedingung(Adresssuchtextausdruck(QStringLiteral("gruppen")) + QStringLiteral(" LIKE ? ESCAPE '\\\\'"),
                                         {Adresssuchmuster(wort)}));
      // Without a word (only blanks typed) every text matches: no condition at all.
      if (!spalten.leer()) {
        const TSuchkandidaten k = Adresssuchkandidaten(Connection, woerter, QStringLiteral("treffer"));
        // An error in the candidate query stops the build with its message, so no unfiltered list
        // is run.
        if (!k.fehler.isEmpty()) {
          a.fehler = QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + k.fehler;
          return a;
        }
        // An empty candidate statement means no candidate table: the query reads from `gruppen`
        // alone.
        if (!k.sql.isEmpty()) {
          treffer = QLatin1Char(' ') + k.sql + QStringLiteral(" JOIN `gruppen` ON `gruppen`.`zaehler` = `treffer`.`zaehler`");
          trefferwerte = k.werte;
        }
        // A row matches when every word occurs in its search text, or when the whole text, as
        // typed, occurs in its remarks.
        w << spalten.oder(TBedingung(Adressbemerkungsausdruck(QStringLiteral("gruppen")) + QStringLiteral(" LIKE ? ESCAPE '\\\\'"),
                                     {Adresssuchmuster(t0)}));
      }
    }
  }
  // Web imports are hidden unless webdaten is set.
  if (!f.webdaten)
    w << TBedingung::nein(g("webimport"));
  if (f.nurWebdaten)
    w << TBedingung::ja(g("auswebabfrage"));
  if (f.mressortzaehler > 0)
    w << TBedingung::gleich(g("medienressor"), f.mressortzaehler);
  if (!f.Nutzername.isEmpty())
    w << TBedingung::gleich(g("letzteaenderungvon"), f.Nutzername);
  if (f.kontaktrwp)
    w << TBedingung::ja(g("kontaktrwp"));
  if (f.kontaktqhv)
    w << TBedingung::ja(g("kontaktqhv"));
  // The automatic condition stands alone when no distribution filter is given; otherwise it was
  // combined above.
  if (!f.verteilerautomatisch.leer() && f.verteiler.leer())
    w << automatisch();
  // Rows without a category text that lack a name or an organisation and have no street, place or
  // postcode.
  if (f.halbleereanzeigen)
    w << TBedingung(QStringLiteral("`gruppen`.`kategoriespalte` = '' AND (`gruppen`.`name` IS NULL OR `gruppen`.`organisation` IS NULL)"
                                   " AND `gruppen`.`strasse` IS NULL AND `gruppen`.`strassedienst` IS NULL"
                                   " AND `gruppen`.`ort` IS NULL AND `gruppen`.`ortdienst` IS NULL"
                                   " AND `gruppen`.`plz` IS NULL AND `gruppen`.`plzdienst` IS NULL"));
  if (f.leeredatensaetzenichtanzeigen)
    w << TBedingung(QStringLiteral("`gruppen`.`name` <> '' OR `gruppen`.`organisation` <> ''"));
  // Every row carries its own key (and the link's key), so no row repeats: no DISTINCT needed.
  // With a free-text search the few candidates come first and the rows are read by their keys.
  QString sql = QStringLiteral("SELECT ") + (treffer.isEmpty() ? QString() : QStringLiteral("STRAIGHT_JOIN ")) + s.sql() +
                QStringLiteral(" FROM") + (treffer.isEmpty() ? QStringLiteral(" `gruppen`") : treffer);
  if (mitKategorien)
    sql += QStringLiteral(" LEFT OUTER JOIN `gruppennrkategorienr` ON `gruppen`.`zaehler` = `gruppennrkategorienr`.`gruppennr`");
  // The candidates' values go first, since their placeholders come before the WHERE in the text.
  a.werte = trefferwerte;
  sql += where(w, a.werte);
  // The sort uses the filter's own direction; unknown sort names are dropped.
  sql += ordnung(f.sortierung, f.aufsteigend, [&](const QString &n) { return s.sortierspalte(n); });
  a.sql = sql;
  return a;
}

bool TDatenbank::SQLGruppenausfuehren(const TGruppenfilter &filter) {
  const QString feld = filter.groupby.trimmed().isEmpty() ? QStringLiteral("zaehler") : QStringLiteral("gruppierung");
  return abfrageAusfuehren(Connection, SQLGruppen, GruppenSQL(filter), feld);
}

// --- Guides ------------------------------------------------------------------------------

TAnweisung TDatenbank::GuidesSQL(const TGuidefilter &f) {
  TAnweisung a;
  const QStringList spalten = spaltenVon(Guides);
  if (spalten.isEmpty()) {
    a.fehler = keineSpalten.arg(Guides.name());
    return a;
  }
  const auto liste = gemerkt(merkname(QStringLiteral("guides"), {spalten}),
                            [&](TSpaltenliste &l) {
                              l.alle(QStringLiteral("guides"), spalten);
                              l.ausdruck(Zeilenstandausdruck(QStringLiteral("guides")), Zeilenstandfeld(QStringLiteral("guides")));
                            });
  const TSpaltenliste &s = *liste;
  // Guides with a linked row that matches the condition.
  const auto verknuepft = [](const QString &tabelle, const QString &guidespalte, const TBedingung &b) {
    // For example, an origin condition becomes the guides that have a herkunftzuordnung row
    // matching it.
    return TBedingung(QStringLiteral("`guides`.`zaehler` IN (SELECT DISTINCT `guides`.`zaehler` FROM `guides`"
                                     " LEFT OUTER JOIN `%1` ON `guides`.`zaehler` = `%1`.`%2` WHERE ")
                              .arg(tabelle, guidespalte) +
                          b.sql() + QLatin1Char(')'),
                      b.werte());
  };
  const auto ohneThemen = [](const QStringList &teile) {
    // A "themen." prefix is dropped, so a name such as "themen.angebot" (as a check-list box on
    // angebote produces) refers to the link table's own column.
    return teile.size() == 2 && teile.first().compare(QLatin1String("themen"), Qt::CaseInsensitive) == 0
               ? QStringList{teile.last()}
               : teile;
  };
  QList<TBedingung> w;
  if (f.nurjetzttaetig)
    w << TBedingung::nein(QStringLiteral("guides.nichtanwesend"));
  if (!f.auchabwesend)
    w << TBedingung::nein(QStringLiteral("guides.ausgeschieden"));
  if (!f.herkunftsql.leer())
    w << verknuepft(QStringLiteral("herkunftzuordnung"), QStringLiteral("guide"), f.herkunftsql);
  if (!f.angebotesql.leer())
    w << verknuepft(QStringLiteral("guideangebote"), QStringLiteral("guide"),
                    Abfragebauer::spaltenAbbilden(f.angebotesql, ohneThemen));
  if (!f.Themensql.leer()) {
    // The topic check list names its key column after its display field.
    const TBedingung t = Abfragebauer::spaltenAbbilden(f.Themensql, [&](const QStringList &teile) {
      QStringList neu = ohneThemen(teile);
      // The topic check list compares its display field with the topic keys, so
      // "fuehrungsplanungstitel" is renamed to the link table's "themennr".
      if (neu.size() == 1 && neu.first().compare(QLatin1String("fuehrungsplanungstitel"), Qt::CaseInsensitive) == 0)
        neu = {QStringLiteral("themennr")};
      return neu;
    });
    w << verknuepft(QStringLiteral("guidethemen"), QStringLiteral("guidenr"), t);
  }
  // A language key above 0 restricts the list to guides linked to that language.
  if (f.sprache > 0)
    w << verknuepft(QStringLiteral("guidehostsprachen"), QStringLiteral("guide"),
                    TBedingung::gleich(QStringLiteral("guidehostsprachen.sprache"), f.sprache));
  // A single guide by key; 0 or below lists every guide that passes the other filters.
  if (f.guide > 0)
    w << TBedingung::gleich(QStringLiteral("guides.zaehler"), f.guide);
  a.sql = QStringLiteral("SELECT ") + s.sql() + QStringLiteral(" FROM `guides`") + where(w, a.werte) +
          ordnung(f.sortierung, f.aufsteigend, [&](const QString &n) { return s.sortierspalte(n); });
  return a;
}

bool TDatenbank::SQLGuidesausfuehren(const TGuidefilter &filter) {
  return abfrageAusfuehren(Connection, sqlGuides, GuidesSQL(filter));
}

// --- Visitor counts ----------------------------------------------------------------------

TAnweisung TDatenbank::StatistikeingabenSQL(const TStatistikfilter &f) {
  TAnweisung a;
  if (!f.beginn.isValid() || !f.ende.isValid()) {
    a.fehler = QStringLiteral("Bitte geben Sie einen gültigen Zeitraum an.");
    return a;
  }
  QList<TTabelle *> tabellen{&Statistikeingaben, &Herkunft, &Besucherzaehlpunkte, &Besucherkategorien};
  const auto liste = alleSpalten(QStringLiteral("statistikeingaben"), tabellen, a.fehler, [](TSpaltenliste &l, const QList<QStringList> &) {
    l.ausdruck(Zeilenstandausdruck(QStringLiteral("statistikeingaben")), Zeilenstandfeld(QStringLiteral("statistikeingaben")));
  });
  if (!liste)
    return a;
  const TSpaltenliste &s = *liste;
  QString sql = QStringLiteral("SELECT ") + s.sql() +
                QStringLiteral(" FROM `statistikeingaben`"
                               " LEFT OUTER JOIN `herkunft` ON `statistikeingaben`.`herkunft` = `herkunft`.`zaehler`"
                               " LEFT OUTER JOIN `besucherzaehlpunkte` ON `statistikeingaben`.`besucherzaehlpunkt` = `besucherzaehlpunkte`.`zaehler`"
                               " LEFT OUTER JOIN `besucherkategorien` ON `statistikeingaben`.`besucherkategorie` = `besucherkategorien`.`zaehler`");
  QList<TBedingung> w;
  if (f.Besucherzaehlpunkt > 0)
    w << TBedingung::gleich(QStringLiteral("statistikeingaben.besucherzaehlpunkt"), f.Besucherzaehlpunkt);
  if (f.Besucherkategorie > 0)
    w << TBedingung::gleich(QStringLiteral("statistikeingaben.besucherkategorie"), f.Besucherkategorie);
  if (!f.herkunftsql.leer())
    w << Abfragebauer::spalteQualifizieren(f.herkunftsql, QStringLiteral("herkunft"), QStringLiteral("statistikeingaben"));
  // Counts of the day after the period belong to the next period.
  w << TBedingung(QStringLiteral("`statistikeingaben`.`datum` >= ? AND `statistikeingaben`.`datum` < ?"),
                  {tagesbeginn(f.beginn), tagesbeginn(f.ende.addDays(1))});
  a.sql = sql + where(w, a.werte) + ordnung(f.sortierung, f.aufsteigend, [&](const QString &n) { return s.sortierspalte(n); });
  return a;
}

bool TDatenbank::SQLStatistikeingabenausfuehren(const TStatistikfilter &filter) {
  return abfrageAusfuehren(Connection, SQLStatistikeingaben, StatistikeingabenSQL(filter));
}

// --- Guide absences ------------------------------------------------------------------------

TAnweisung TDatenbank::GuidezeitenSQL(int Guidenr, const QString &sortierung, bool aufsteigend) {
  TAnweisung a;
  const QStringList spalten = spaltenVon(Guidezeiten);
  if (spalten.isEmpty()) {
    a.fehler = keineSpalten.arg(Guidezeiten.name());
    return a;
  }
  const auto liste = gemerkt(merkname(QStringLiteral("guidezeiten"), {spalten}), [&](TSpaltenliste &l) {
    l.alle(QStringLiteral("guidezeiten"), spalten);
    l.ausdruck(Zeilenstandausdruck(QStringLiteral("guidezeiten")), Zeilenstandfeld(QStringLiteral("guidezeiten")));
    // The lists show "X" for a weekly absence and the period as one text.
    l.ausdruck(QStringLiteral("IF(`guidezeiten`.`wiederholend` = 1, 'X', '')"), QStringLiteral("w"));
    l.ausdruck(QStringLiteral(
                   "IF(`guidezeiten`.`wiederholend` = 1,"
                   " CONCAT('jeden ', IF(`guidezeiten`.`wochentag` = 'jeden Wochentag', 'Wochentag', IFNULL(`guidezeiten`.`wochentag`, '')),"
                   "  IF(`guidezeiten`.`ganztaegig` = 1, '', CONCAT(' von ', IFNULL(TIME_FORMAT(`guidezeiten`.`wochentagbeginn`, '%H:%i'), ''),"
                   "   ' bis ', IFNULL(TIME_FORMAT(`guidezeiten`.`wochentagende`, '%H:%i'), ''))),"
                   "  IF(`guidezeiten`.`wiederholendanfang` IS NULL, '', CONCAT(' (', DATE_FORMAT(`guidezeiten`.`wiederholendanfang`, '%d.%m.%Y'),"
                   "   '-', IFNULL(DATE_FORMAT(`guidezeiten`.`wiederholendende`, '%d.%m.%Y'), ''), ')'))),"
                   " CONCAT('einmalig von ',"
                   "  IFNULL(DATE_FORMAT(`guidezeiten`.`beginn`, IF(`guidezeiten`.`ganztaegig` = 1, '%d.%m.%Y', '%d.%m.%Y %H:%i:%s')), ''),"
                   "  ' bis ',"
                   "  IFNULL(DATE_FORMAT(`guidezeiten`.`ende`, IF(`guidezeiten`.`ganztaegig` = 1, '%d.%m.%Y', '%d.%m.%Y %H:%i:%s')), '')))"),
               QStringLiteral("zeitraum"));
  });
  const TSpaltenliste &s = *liste;
  a.sql = QStringLiteral("SELECT ") + s.sql() + QStringLiteral(" FROM `guidezeiten`");
  // A negative guide number lists the absences of every guide.
  if (Guidenr >= 0) {
    a.sql += QStringLiteral(" WHERE `guidezeiten`.`guidezaehler` = ?");
    a.werte << Guidenr;
  }
  // Without a sort text the list is sorted by "beginn".
  a.sql += ordnung(sortierung.trimmed().isEmpty() ? QStringLiteral("beginn") : sortierung, aufsteigend,
                   [&](const QString &n) { return s.sortierspalte(n); });
  return a;
}

bool TDatenbank::SQLGuidezeitenausfuehren(int Guidenr, const QString &sortierung, bool aufsteigend) {
  return abfrageAusfuehren(Connection, sqlguidezeiten, GuidezeitenSQL(Guidenr, sortierung, aufsteigend));
}
