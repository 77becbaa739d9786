/*
 * Wraps one table of the connection's database for reading and writing rows. oeffnen or
 * alleOeffnen first reads its columns, text widths and display kinds from information_schema. The
 * select, lock, insert and update methods then build SQL from these and report through m_ergebnis,
 * m_fehler, m_meldung and flags, which every write resets via neuerVersuch. A write checks text
 * lengths and may run a registered pre-check that refuses the row; afterwards it runs the table's
 * own follow-up and every global one inside one transaction. An update given the row as read adds
 * checks, so a row changed or deleted meanwhile yields Konflikt or Geloescht instead of being
 * overwritten.
 */
#include "Tabelle.h"

#include "Abfragemodell.h"
#include "Eigenezeile.h"
#include "Verbindung.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>

#include <optional>

// No columns are known until oeffnen or alleOeffnen has run; schluessel names the key column used
// by finden, sperren and the writes.
TTabelle::TTabelle(TVerbindung &verbindung, const QString &name, const QString &schluessel)
    : m_verbindung(verbindung), m_name(name), m_schluessel(schluessel) {}

// Shared by every TTabelle; keys are lower-cased, so a registration matches the table name written
// in any case.
static QHash<QString, TTabelle::TNachlauf> &nachlaeufe() {
  static QHash<QString, TTabelle::TNachlauf> n;  // lower-case table name → its follow-up
  return n;
}

// An empty function removes the table's follow-up; registering again replaces the previous one.
void TTabelle::nachlaufSetzen(const QString &tabelle, TNachlauf nachlauf) {
  if (nachlauf)
    nachlaeufe().insert(tabelle.toLower(), std::move(nachlauf));
  else
    nachlaeufe().remove(tabelle.toLower());
}

// Keyed by the name given to folgeSetzen, case as written, not by table: every entry runs after
// the writes of every table.
static QHash<QString, TTabelle::TFolge> &folgen() {
  static QHash<QString, TTabelle::TFolge> f;  // name → work after every write of every table
  return f;
}

// An empty function removes the entry of that name; the same name again replaces it.
void TTabelle::folgeSetzen(const QString &name, TFolge folge) {
  if (folge)
    folgen().insert(name, std::move(folge));
  else
    folgen().remove(name);
}

// Points into the shared hash, so the pointer stays valid only until the registry is changed.
const TTabelle::TNachlauf *TTabelle::nachlauf() const {
  const auto it = nachlaeufe().constFind(m_name.toLower());
  return it == nachlaeufe().cend() ? nullptr : &*it;
}

// A single global follow-up is enough to make every insert and update of every table open its own
// transaction.
bool TTabelle::hatFolgen() const { return nachlauf() || !folgen().isEmpty(); }

// The table's own follow-up runs first, with the keys and the written columns, then each global
// follow-up in the hash's unspecified order; the first false stops the rest and is returned.
bool TTabelle::folgenAusfuehren(const QVariantList &schluessel, const QStringList &spalten) const {
  if (const TNachlauf *folge = nachlauf(); folge && !(*folge)(m_verbindung, schluessel, spalten))
    return false;
  for (auto it = folgen().cbegin(); it != folgen().cend(); ++it)
    if (!(*it)(m_verbindung, m_name, schluessel))
      return false;
  return true;
}

// The columns that trigger a check, and the check itself.
struct TTabelle::TVorpruefung {
  QStringList spalten;
  TVorlauf pruefen;
};

static QHash<QString, TTabelle::TVorpruefung> &vorlaeufe() {
  static QHash<QString, TTabelle::TVorpruefung> n;  // lower-case table name → its check
  return n;
}

// The columns are stored with the check; an empty function removes the table's entry.
void TTabelle::vorlaufSetzen(const QString &tabelle, const QStringList &spalten, TVorlauf vorlauf) {
  if (vorlauf)
    vorlaeufe().insert(tabelle.toLower(), {spalten, std::move(vorlauf)});
  else
    vorlaeufe().remove(tabelle.toLower());
}

// The check applies only when a written column is in its list and holds a value. With a check on
// kunde, writing only name gives nullptr, while writing kunde = 5 returns the check.
const TTabelle::TVorpruefung *TTabelle::vorlauf(const TDatensatz &zeile, const QStringList &spalten) const {
  const auto it = vorlaeufe().constFind(m_name.toLower());
  if (it == vorlaeufe().cend())
    return nullptr;
  for (const QString &s : spalten)
    if (it->spalten.contains(s, Qt::CaseInsensitive) && !zeile.istNull(s))
      return &*it;
  return nullptr;
}

// The check answers nullopt when the database failed, an empty text when the row is accepted, and
// any other text as the reason the row is refused.
bool TTabelle::vorlaufPruefen(const TVorpruefung *pruefung, const TDatensatz &zeile, const QStringList &spalten) {
  if (!pruefung)
    return true;
  const std::optional<QString> abgelehnt = pruefung->pruefen(m_verbindung, zeile, spalten);
  // A failed query keeps the connection's error and marks the transaction failed without a message
  // of its own.
  if (!abgelehnt) {
    verbindungsfehlerMerken();
    m_verbindung.transaktionFehlschlagen();
    return false;
  }
  if (abgelehnt->isEmpty())
    return true;
  // m_verweisfehlt makes meldung show this text and makes eingabenBehalten keep the form's input.
  m_verweisfehlt = true;
  m_fehler = m_meldung = *abgelehnt;
  // The whole action this write belongs to fails with it.
  m_verbindung.transaktionFehlschlagen(m_fehler);
  return false;
}

// Columns the server computes (search helpers) or keeps by itself, invisible (a row's version),
// are never written and not part of a row.
static const QString kSpaltenabfrage = QStringLiteral(
    "SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, DATA_TYPE, TABLE_NAME, NUMERIC_SCALE, COLUMN_TYPE FROM information_schema.COLUMNS "
    "WHERE TABLE_SCHEMA = DATABASE() AND IS_GENERATED = 'NEVER' AND EXTRA NOT LIKE '%INVISIBLE%'");

// Reads this table's columns in their defined order; a table that returns no column row counts as
// missing.
bool TTabelle::oeffnen() {
  m_spalten.clear();
  m_breiten.clear();
  m_arten.clear();
  m_fehler.clear();
  QSqlQuery q = m_verbindung.neueAbfrage();
  if (!m_verbindung.ausfuehren(q, kSpaltenabfrage + QStringLiteral(" AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"), {m_name})) {
    verbindungsfehlerMerken();
    m_offen = false;
    return false;
  }
  while (q.next())
    spalteUebernehmen(q.value(0).toString(), q.value(1), q.value(2).toString(), q.value(4), q.value(5).toString());
  return oeffnenAbschliessen();
}

// Reads the columns of every table of the schema with one query and hands each row to every object
// of that table's name. When the query fails, every object fails with it; the result is true only
// when all objects opened.
bool TTabelle::alleOeffnen(TVerbindung &verbindung, const QList<TTabelle *> &tabellen) {
  QHash<QString, QList<TTabelle *>> nachName;  // lower-case table name → its objects
  for (TTabelle *t : tabellen) {
    QList<TTabelle *> &gleichnamige = nachName[t->m_name.toLower()];
    // Without this skip, an object listed twice would receive each column twice.
    if (gleichnamige.contains(t))
      continue;  // an object named twice
    t->m_spalten.clear();
    t->m_breiten.clear();
    t->m_arten.clear();
    t->m_fehler.clear();
    gleichnamige << t;
  }
  QSqlQuery q = verbindung.neueAbfrage();
  const bool gelesen = verbindung.ausfuehren(q, kSpaltenabfrage + QStringLiteral(" ORDER BY TABLE_NAME, ORDINAL_POSITION"));
  while (gelesen && q.next()) {
    // Column 3 is TABLE_NAME, compared lower-cased like the keys of nachName.
    const auto it = nachName.constFind(q.value(3).toString().toLower());
    if (it == nachName.cend())
      continue;
    for (TTabelle *t : *it)
      t->spalteUebernehmen(q.value(0).toString(), q.value(1), q.value(2).toString(), q.value(4), q.value(5).toString());
  }
  bool alle = true;
  for (TTabelle *t : tabellen) {
    // oeffnenAbschliessen is not called here, so the connection's error is not replaced by the
    // missing-table text.
    if (!gelesen) {
      t->m_fehler = verbindung.letzterFehler();
      t->m_offen = false;
    } else {
      t->oeffnenAbschliessen();
    }
    alle = alle && t->m_offen;
  }
  return alle;
}

// Every column is listed. A width is kept only for char and varchar with a known length, and a
// display kind only for the types below, so any other column has no entry in m_arten.
void TTabelle::spalteUebernehmen(const QString &spalte, const QVariant &zeichen, const QString &typ, const QVariant &nachkomma,
                                 const QString &spaltentyp) {
  m_spalten << spalte;
  const QString t = typ.toLower();
  if (!zeichen.isNull() && (t == QLatin1String("varchar") || t == QLatin1String("char")))
    m_breiten.insert(spalte.toLower(), zeichen.toInt());
  Art art;
  // A decimal whose scale is null gets no kind.
  if (t == QLatin1String("decimal") && !nachkomma.isNull()) {
    art.form = Art::Zahl;
    art.nachkomma = nachkomma.toInt();
  } else if (t == QLatin1String("date")) {
    art.form = Art::Datum;
  } else if (t == QLatin1String("datetime") || t == QLatin1String("timestamp")) {
    art.form = Art::DatumZeit;
  } else if (t == QLatin1String("time")) {
    art.form = Art::Zeit;
  } else if (spaltentyp.compare(QLatin1String("tinyint(1)"), Qt::CaseInsensitive) == 0) {
    art.form = Art::JaNein;
  } else {
    return;
  }
  m_arten.insert(spalte.toLower(), art);
}

// Renders a value as German text for messages: null gives an empty string, and each display kind
// has its own format.
QString TTabelle::feldtext(const QString &spalte, const QVariant &wert) const {
  if (Feldwert::istNull(wert))
    return {};
  const Art art = m_arten.value(spalte.toLower());
  const QLocale de(QLocale::German, QLocale::Germany);
  switch (art.form) {
  case Art::Zahl: {
    bool ok = false;
    // Text is read with German separators after trimming, so "1234,5" with two decimals gives
    // "1.234,50"; text that does not parse is shown unchanged.
    const double zahl = wert.typeId() == QMetaType::QString ? de.toDouble(wert.toString().trimmed(), &ok) : wert.toDouble(&ok);
    if (!ok && wert.typeId() == QMetaType::QString)
      return wert.toString();
    return de.toString(zahl, 'f', art.nachkomma);
  }
  case Art::Datum: {
    const QDate d = Feldwert::alsDatum(wert);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : wert.toString();
  }
  case Art::DatumZeit: {
    // A time of 00:00 shows only the date, 14:30:00 adds 14:30, and 14:30:15 adds the seconds as
    // well.
    const QDateTime t = Feldwert::alsDatumZeit(wert);
    if (!t.isValid())
      return wert.toString();
    // As the forms show it: the time only where there is one, seconds only where they count.
    if (t.time() == QTime(0, 0))
      return t.toString(QStringLiteral("dd.MM.yyyy"));
    return t.toString(t.time().second() ? QStringLiteral("dd.MM.yyyy hh:mm:ss") : QStringLiteral("dd.MM.yyyy hh:mm"));
  }
  case Art::Zeit: {
    const QTime t = Feldwert::alsZeit(wert);
    // 08:05:00 shows as 08:05 and 08:05:30 with its seconds; an unreadable value is shown as
    // stored.
    return t.isValid() ? t.toString(t.second() ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm")) : wert.toString();
  }
  case Art::JaNein:
    return Feldwert::alsBool(wert) ? QStringLiteral("ja") : QStringLiteral("nein");
  case Art::Sonst:
    break;
  }
  // Columns of kind Sonst use the general display text.
  return anzeigetext(wert);
}

// A table that returned no column is treated as missing: m_offen stays false and m_fehler names
// the table.
bool TTabelle::oeffnenAbschliessen() {
  m_offen = !m_spalten.isEmpty();
  if (!m_offen)
    m_fehler = QStringLiteral("Tabelle %1 fehlt in der Datenbank.").arg(m_name);
  return m_offen;
}

// Linear and case-insensitive, so a column name written in any case is found.
bool TTabelle::hatSpalte(const QString &spalte) const {
  for (const QString &s : m_spalten)
    if (s.compare(spalte, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// Gives -1 when the column has no text width: numbers, dates, and names that are not in the table.
int TTabelle::breite(const QString &spalte) const { return m_breiten.value(spalte.toLower(), -1); }

TDatensatz TTabelle::neuerDatensatz() const { return TDatensatz(m_name, m_spalten); }

// Counts code points: a surrogate pair counts once and a lone surrogate counts as one, so "a"
// followed by one pair has size 3 and count 2.
int TTabelle::zeichenzahl(const QString &text) {
  int n = 0;
  for (int i = 0; i < text.size(); ++i, ++n)
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
      ++i;
  return n;
}

// Cuts text to the column's width in code points; non-text values, null values and columns without
// a width pass unchanged.
QVariant TTabelle::zuschneiden(const QString &spalte, const QVariant &wert) const {
  const int b = breite(spalte);
  if (b < 0 || wert.isNull() || wert.typeId() != QMetaType::QString)
    return wert;
  const QString text = wert.toString();
  // UTF-16 units never number fewer than code points, so text whose size already fits needs no
  // walk.
  if (text.size() <= b)
    return wert;
  // The server counts characters (code points): a pair of surrogates is one, and is never split.
  int i = 0;
  // Steps one unit or a whole pair per character. With width 3 and a, b, a pair, c, i advances to
  // 1, 2, 4, so left(4) keeps the pair whole.
  for (int n = 0; n < b && i < text.size(); ++n)
    i += text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
  // When the walk reaches the end, the text fits after all and the original value is returned.
  return i >= text.size() ? wert : QVariant(text.left(i));
}

// Only columns with a width are touched; all other values stay as they are.
void TTabelle::zuschneiden(TDatensatz &datensatz) const {
  for (const QString &s : datensatz.spalten())
    if (breite(s) >= 0)
      datensatz.setzen(s, zuschneiden(s, datensatz.wert(s)));
}

// Empty when the value fits; otherwise a German message giving the width and the number of code
// points typed.
QString TTabelle::zulang(const QString &spalte, const QVariant &wert) const {
  const int b = breite(spalte);
  if (b < 0 || wert.isNull() || wert.typeId() != QMetaType::QString || wert.toString().size() <= b)
    return {};
  const int n = zeichenzahl(wert.toString());
  if (n <= b)
    return {};
  return QStringLiteral("Der Text im Feld \"%1\" ist zu lang: höchstens %2 Zeichen, eingegeben sind %3.")
      .arg(spalte, QString::number(b), QString::number(n));
}

// A refusal sets Fehler, sets m_zulang for meldung and eingabenBehalten, and fails the surrounding
// transaction with the message.
bool TTabelle::passt(const QString &spalte, const QVariant &wert) {
  const QString meldung = zulang(spalte, wert);
  if (meldung.isEmpty())
    return true;
  // What the user typed is never stored shortened: the write is refused and the form keeps it.
  m_ergebnis = TSchreibergebnis::Fehler;
  m_zulang = true;
  m_fehler = m_meldung = meldung;
  m_verbindung.transaktionFehlschlagen(m_fehler);
  return false;
}

// Builds the ORDER BY clause. A trailing DESC in any case is kept, each name goes through
// TBedingung::spaltenname, names it returns empty are dropped, and no name left gives an empty
// string.
QString TTabelle::spaltenListe(const QStringList &ordnung) const {
  QStringList teile;
  for (const QString &o : ordnung) {
    QString spalte = o.trimmed();
    QString richtung;
    // chop(5) removes exactly " DESC", including its space.
    if (spalte.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
      spalte.chop(5);
      richtung = QStringLiteral(" DESC");
    }
    const QString name = TBedingung::spaltenname(spalte.trimmed());
    if (!name.isEmpty())
      teile << name + richtung;
  }
  return teile.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + teile.join(QLatin1String(", "));
}

// A null key sends no query and yields nullopt with m_fehler empty, the same as a key with no row.
std::optional<TDatensatz> TTabelle::finden(const QVariant &schluesselwert) {
  if (schluesselwert.isNull()) {
    m_fehler.clear();
    return std::nullopt;
  }
  return ersten(TBedingung::gleich(m_schluessel, schluesselwert));
}

// Called at the start of each write: the result starts as Fehler so every early return reports
// failure, and no flag of an earlier write survives.
void TTabelle::neuerVersuch() {
  m_ergebnis = TSchreibergebnis::Fehler;
  m_fehler.clear();
  m_meldung.clear();
  m_zulang = false;
  m_voruebergehend = false;
  m_zusammengefuehrt = false;
  m_verweisfehlt = false;
}

// Reads the row with FOR UPDATE, so the lock lasts until the current transaction ends. A missing
// row sets Geloescht, fails the transaction and reports the deletion through Eigenezeile.
std::optional<TDatensatz> TTabelle::sperren(const QVariant &schluesselwert) {
  neuerVersuch();
  QSqlQuery q = m_verbindung.neueAbfrage();
  if (!m_verbindung.ausfuehren(q, QStringLiteral("SELECT * FROM `%1` WHERE %2 = ? FOR UPDATE").arg(m_name, TBedingung::spaltenname(m_schluessel)),
                               {schluesselwert})) {
    verbindungsfehlerMerken();
    return std::nullopt;
  }
  if (!q.next()) {
    m_ergebnis = TSchreibergebnis::Geloescht;
    m_fehler = m_meldung = meldungGeloescht();
    m_verbindung.transaktionFehlschlagen(m_fehler);
    Eigenezeile::geloescht(m_name, schluesselwert);
    return std::nullopt;
  }
  m_ergebnis = TSchreibergebnis::Ok;
  return TZeilenleser(q, m_name).zeile();
}

// dazu adds extra select expressions after the table's columns, and a negative grenze means no
// LIMIT. On failure the list is empty and m_fehler is set, which is what separates a failure from
// no matching row.
QList<TDatensatz> TTabelle::auswaehlen(const TBedingung &bedingung, const QStringList &ordnung, int grenze, const QStringList &dazu) {
  QList<TDatensatz> liste;
  const QString mehr = dazu.isEmpty() ? QString() : QStringLiteral(", ") + dazu.join(QStringLiteral(", "));
  QString sql = QStringLiteral("SELECT `%1`.*%2 FROM `%1`").arg(m_name, mehr) + bedingung.where() + spaltenListe(ordnung);
  if (grenze >= 0)
    sql += QStringLiteral(" LIMIT %1").arg(grenze);
  m_fehler.clear();
  QSqlQuery q = m_verbindung.neueAbfrage();
  if (!m_verbindung.ausfuehren(q, sql, bedingung.werte())) {
    verbindungsfehlerMerken();
    return liste;
  }
  const TZeilenleser leser(q, m_name);
  while (q.next())
    liste.append(leser.zeile());
  return liste;
}

std::optional<TDatensatz> TTabelle::ersten(const TBedingung &bedingung, const QStringList &ordnung) {
  QList<TDatensatz> l = auswaehlen(bedingung, ordnung, 1);
  if (l.isEmpty())
    return std::nullopt;
  return l.first();
}

// A null result from einzelwert is taken as failure: the count is 0 and m_fehler holds the
// connection's error.
int TTabelle::anzahl(const TBedingung &bedingung) {
  const QVariant v = m_verbindung.einzelwert(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(m_name) + bedingung.where(),
                                             bedingung.werte());
  m_fehler = v.isNull() ? m_verbindung.letzterFehler() : QString();
  return v.isNull() ? 0 : v.toInt();
}

// Writes only columns the table has that hold a value, so the server fills in the defaults.
// Returns the new key, or an invalid QVariant on failure.
QVariant TTabelle::einfuegen(TDatensatz &datensatz) {
  neuerVersuch();
  QStringList namen, fragen, geschrieben;
  QVariantList werte;
  for (const QString &s : datensatz.spalten()) {
    // A null key is left out for the server to assign.
    if (s.compare(m_schluessel, Qt::CaseInsensitive) == 0 && datensatz.istNull(s))
      continue;
    if (!hatSpalte(s) || datensatz.istNull(s))
      continue;
    if (!passt(s, datensatz.wert(s)))
      return {};
    namen << TBedingung::spaltenname(s);
    geschrieben << s;
    fragen << QStringLiteral("?");
    werte << datensatz.wert(s);
  }
  // Even with no value at all, a row of defaults is still inserted.
  const QString sql = namen.isEmpty() ? QStringLiteral("INSERT INTO `%1` () VALUES ()").arg(m_name)
                                      : QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)")
                                            .arg(m_name, namen.join(QLatin1Char(',')), fragen.join(QLatin1Char(',')));
  const bool folge = hatFolgen();
  // A check's locks hold until the end of a transaction: the caller's, or one of the write's own.
  const TVorpruefung *pruefung = vorlauf(datensatz, geschrieben);
  std::optional<TTransaktion> transaktion;
  // A transaction of its own is opened for follow-ups, and for a check only when none is open yet;
  // otherwise the optional stays empty.
  if ((folge || (pruefung && !m_verbindung.inTransaktion())) && !transaktion.emplace(m_verbindung).ok()) {
    verbindungsfehlerMerken();
    return {};
  }
  if (!vorlaufPruefen(pruefung, datensatz, geschrieben))
    return {};
  QSqlQuery q = m_verbindung.neueAbfrage();
  if (!m_verbindung.ausfuehren(q, sql, werte)) {
    verbindungsfehlerMerken();
    return {};
  }
  // A key given in the row wins; only a null key takes the one the server generated.
  QVariant neu = datensatz.wert(m_schluessel);
  if (neu.isNull())
    neu = q.lastInsertId();
  // Follow-ups run before the commit, in the same transaction, with the new key and the written
  // columns.
  if ((folge && !folgenAusfuehren({neu}, geschrieben)) || (transaktion && !transaktion->bestaetigen())) {
    verbindungsfehlerMerken();
    return {};
  }
  // The key goes back into the row only where the table has such a column.
  if (hatSpalte(m_schluessel))
    datensatz.setzen(m_schluessel, neu);
  m_ergebnis = TSchreibergebnis::Ok;
  // Returns 0 when neither the row nor the server gave a key, so success never returns a null
  // value.
  return neu.isNull() ? QVariant(0) : neu;
}

// Gives specific texts for a conflict, a deletion, too long text and a refused check; a lock held
// elsewhere gives the retry text, and anything else the generic SQL text.
QString TTabelle::meldung() const {
  if (m_ergebnis == TSchreibergebnis::Konflikt || m_ergebnis == TSchreibergebnis::Geloescht || m_zulang || m_verweisfehlt)
    return m_meldung;
  if (m_voruebergehend)
    return meldungGesperrt();
  return QStringLiteral("Fehlerhafte SQL-Abfrage.");
}

QString TTabelle::meldungGesperrt() {
  return QStringLiteral("Der Datensatz wird gerade an einem anderen Arbeitsplatz geändert oder gelöscht; Ihre Änderungen "
                        "wurden nicht übernommen. Bitte versuchen Sie es noch einmal; Ihre Eingaben bleiben erhalten.");
}

// True where the same save may succeed later or the input is still needed: too long text, a
// foreign lock, after a merge, a refused check, or a connection outage.
bool TTabelle::eingabenBehalten() const {
  return m_zulang || m_voruebergehend || m_zusammengefuehrt || m_verweisfehlt || m_verbindung.letzterFehlerAusfall();
}

// Called after every failed query, so m_fehler and the lock flag describe the latest failure.
void TTabelle::verbindungsfehlerMerken() {
  m_fehler = m_verbindung.letzterFehler();
  // Another workstation's lock: the same save can succeed when tried again, so the form keeps
  // what was typed.
  m_voruebergehend = m_verbindung.letzterFehlerSperre();
}

QString TTabelle::meldungKonflikt() {
  return QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz geändert.");
}

// The stamp columns record who saved last and when; the match ignores case.
bool TTabelle::istStempel(const QString &spalte) {
  static const QStringList kStempel{QStringLiteral("letzteaenderung"), QStringLiteral("letzteaenderungvon"),
                                    QStringLiteral("aenderungam"), QStringLiteral("aenderungvon")};
  return kStempel.contains(spalte, Qt::CaseInsensitive);
}

// Rereads the row without a lock and merges it into eigen against vorher, with istStempel marking
// the stamp columns. Each change made elsewhere gets the table name and German texts for both
// values. A deletion or a failure gives nullopt, without failing the transaction.
std::optional<QVector<TDatensatz::Fremdaenderung>> TTabelle::zusammenfuehren(TDatensatz &eigen, TDatensatz &vorher) {
  m_zusammengefuehrt = false;
  m_fehler.clear();
  QSqlQuery q = m_verbindung.neueAbfrage();
  if (!m_verbindung.ausfuehren(q, QStringLiteral("SELECT * FROM `%1` WHERE %2 = ?").arg(m_name, TBedingung::spaltenname(m_schluessel)),
                               {eigen.wert(m_schluessel)})) {
    m_ergebnis = TSchreibergebnis::Fehler;
    verbindungsfehlerMerken();
    return std::nullopt;
  }
  if (!q.next()) {
    m_ergebnis = TSchreibergebnis::Geloescht;
    m_fehler = m_meldung = meldungGeloescht();
    Eigenezeile::geloescht(m_name, eigen.wert(m_schluessel));
    return std::nullopt;
  }
  const TDatensatz jetzt = TZeilenleser(q, m_name).zeile();
  m_zusammengefuehrt = true;
  QVector<TDatensatz::Fremdaenderung> anderswo = TDatensatz::zusammenfuehren(eigen, vorher, jetzt, istStempel);
  for (TDatensatz::Fremdaenderung &a : anderswo) {
    a.tabelle = m_name;
    a.gespeichertText = feldtext(a.spalte, a.gespeichert);
    a.eingabeText = feldtext(a.spalte, a.eingabe);
  }
  return anderswo;
}

QString TTabelle::meldungGeloescht() {
  return QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Arbeitsplatz gelöscht.");
}

// Without vorher, every known non-key column is written unconditionally. With it, only the columns
// that differ are written, each guarded by a condition on its value, so a row changed meanwhile
// matches nothing.
bool TTabelle::aendern(const TDatensatz &datensatz, const TDatensatz *vorher, const QStringList &auchPruefen) {
  neuerVersuch();
  const QVariant schluesselwert = datensatz.wert(m_schluessel);
  if (schluesselwert.isNull()) {
    m_fehler = QStringLiteral("Datensatz ohne Schlüssel.");
    return false;
  }
  QStringList zuweisungen, pruefungen, geschrieben;
  QVariantList werte, pruefwerte;
  bool zulang = false;
  // Adds one SET assignment. It refuses the key and unknown columns; too long text is also refused
  // and sets zulang, so the remaining columns are still tried but the update stops afterwards.
  auto aufnehmen = [&](const QString &spalte, const QVariant &wert) {
    if (spalte.compare(m_schluessel, Qt::CaseInsensitive) == 0 || !hatSpalte(spalte))
      return false;
    if (!passt(spalte, wert)) {
      zulang = true;
      return false;
    }
    zuweisungen << TBedingung::spaltenname(spalte) + QStringLiteral(" = ?");
    geschrieben << spalte;
    werte << wert;
    return true;
  };
  if (vorher) {
    QStringList geprueft;
    // The row must still hold what was read (NULL-safe), or already what is written: the last
    // write does not simply win, and two workstations writing the same value do not collide.
    // Columns named in auchPruefen are held strictly to the snapshot (counts that a write
    // derives from what it read).
    auto streng = [&](const QString &s) {
      for (const QString &p : auchPruefen)
        if (p.compare(s, Qt::CaseInsensitive) == 0)
          return true;
      return false;
    };
    // If preis was read as 10 and is now 12, this adds (preis <=> 10 OR preis <=> 12), which also
    // matches when another workstation already wrote 12.
    for (const auto &a : datensatz.unterschiede(*vorher)) {
      if (!aufnehmen(a.spalte, a.neu))
        continue;
      if (istStempel(a.spalte) && !streng(a.spalte))
        continue;  // says who saved last: written, not checked
      const QString spalte = TBedingung::spaltenname(a.spalte);
      if (streng(a.spalte)) {
        pruefungen << spalte + QStringLiteral(" <=> ?");
        pruefwerte << a.alt;
      } else {
        pruefungen << QStringLiteral("(%1 <=> ? OR %1 <=> ?)").arg(spalte);
        pruefwerte << a.alt << a.neu;
      }
      geprueft << a.spalte.toLower();
    }
    // Columns named in auchPruefen but left unchanged are still held to their value as read.
    for (const QString &s : auchPruefen) {
      if (!hatSpalte(s) || !vorher->hat(s) || geprueft.contains(s.toLower()))
        continue;
      pruefungen << TBedingung::spaltenname(s) + QStringLiteral(" <=> ?");
      pruefwerte << vorher->wert(s);
    }
    // A save that stamps the row writes its whole stamp: when and by whom go together, also
    // where one of them equals what was read (this user saved the row last before another
    // workstation did).
    bool stempelt = false;
    for (const QString &s : std::as_const(geschrieben))
      stempelt = stempelt || istStempel(s);
    // Once any stamp column is written, the row's other stamp columns are written too, without a
    // check.
    if (stempelt)
      for (const QString &s : datensatz.spalten())
        if (istStempel(s) && !geschrieben.contains(s, Qt::CaseInsensitive))
          aufnehmen(s, datensatz.wert(s));
  } else {
    for (const QString &s : datensatz.spalten())
      aufnehmen(s, datensatz.wert(s));
  }
  // passt has already set the result and failed the transaction.
  if (zulang)
    return false;
  // Nothing differs, so this succeeds without touching the database; no check or follow-up runs.
  if (zuweisungen.isEmpty()) {
    m_ergebnis = TSchreibergebnis::Ok;
    return true;
  }
  // The parameter order follows the SQL: the SET values, then the key, then the check values.
  werte << schluesselwert << pruefwerte;
  QString sql = QStringLiteral("UPDATE `%1` SET %2 WHERE %3 = ?")
                    .arg(m_name, zuweisungen.join(QLatin1String(", ")), TBedingung::spaltenname(m_schluessel));
  for (const QString &p : std::as_const(pruefungen))
    sql += QStringLiteral(" AND ") + p;
  const bool folge = hatFolgen();
  const TVorpruefung *pruefung = vorlauf(datensatz, geschrieben);
  std::optional<TTransaktion> transaktion;
  if ((folge || (pruefung && !m_verbindung.inTransaktion())) && !transaktion.emplace(m_verbindung).ok()) {
    verbindungsfehlerMerken();
    return false;
  }
  if (!vorlaufPruefen(pruefung, datensatz, geschrieben))
    return false;
  // Gives the number of rows changed, or a negative number when the statement failed.
  const int n = m_verbindung.aendern(sql, werte);
  if (n < 0) {
    verbindungsfehlerMerken();
    return false;
  }
  if (n > 0) {
    if ((folge && !folgenAusfuehren({schluesselwert}, geschrieben)) || (transaktion && !transaktion->bestaetigen())) {
      verbindungsfehlerMerken();
      return false;
    }
    m_ergebnis = TSchreibergebnis::Ok;
    return true;
  }
  // Nothing matched: the row is gone, or another workstation changed one of these columns.
  const QVariant da = m_verbindung.einzelwert(
      QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE %2 = ?").arg(m_name, TBedingung::spaltenname(m_schluessel)), {schluesselwert});
  // No answer from the count is a connection failure, not a conflict.
  if (da.isNull()) {
    verbindungsfehlerMerken();
    return false;
  }
  // If the row still exists, a checked column no longer matched, so the result is Konflikt;
  // otherwise it is Geloescht.
  m_ergebnis = da.toInt() > 0 ? TSchreibergebnis::Konflikt : TSchreibergebnis::Geloescht;
  m_fehler = m_meldung = m_ergebnis == TSchreibergebnis::Konflikt ? meldungKonflikt() : meldungGeloescht();
  // Inside a transaction the whole action must not go on as if this row were written.
  m_verbindung.transaktionFehlschlagen(m_fehler);
  if (m_ergebnis == TSchreibergebnis::Geloescht)
    Eigenezeile::geloescht(m_name, schluesselwert);
  return false;
}

// Runs the follow-ups of a named table for the given keys from outside an object, with no written
// columns. An empty key list runs nothing and succeeds.
bool TTabelle::nachlaufAusfuehren(TVerbindung &verbindung, const QString &tabelle, const QVariantList &schluessel) {
  TTabelle t(verbindung, tabelle);
  return schluessel.isEmpty() || t.folgenAusfuehren(schluessel, {});
}
