#include "Datenbanksicherung.h"

#include "Adresssuche.h"
#include "Schema.h"

#include "platform/Dateiablage.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kDumpkommentar = QStringLiteral("Dumping data for table `");

QString name(const QString &n) {
  QString s = n;
  s.replace(QLatin1Char('`'), QStringLiteral("``"));
  return QLatin1Char('`') + s + QLatin1Char('`');
}

QString textliteral(const QString &text) {
  QString s;
  s.reserve(text.size() + 2);
  s += QLatin1Char('\'');
  for (QChar c : text) {
    switch (c.unicode()) {
    case 0:
      s += QStringLiteral("\\0");
      break;
    case '\n':
      s += QStringLiteral("\\n");
      break;
    case '\r':
      s += QStringLiteral("\\r");
      break;
    case 0x1a:
      s += QStringLiteral("\\Z");
      break;
    case '\'':
      s += QStringLiteral("\\'");
      break;
    case '\\':
      s += QStringLiteral("\\\\");
      break;
    default:
      s += c;
    }
  }
  s += QLatin1Char('\'');
  return s;
}

QString literal(const QVariant &wert, QMetaType::Type typ) {
  if (wert.isNull())
    return QStringLiteral("NULL");
  switch (wert.typeId()) {
  case QMetaType::QByteArray:
    if (typ == QMetaType::QByteArray)
      return wert.toByteArray().isEmpty() ? QStringLiteral("''")
                                          : QStringLiteral("X'") + QString::fromLatin1(wert.toByteArray().toHex()) + QLatin1Char('\'');
    break;
  case QMetaType::Bool:
    return wert.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  default:
    break;
  }
  // Numbers, dates and times come as the server's exact text; it converts the quoted text back.
  return textliteral(wert.toString());
}

// Columns the server computes (lower case): a dump leaves them out, and a restore leaves them
// out of a file that holds them, as the server refuses any value for them.
QSet<QString> erzeugteSpalten(TVerbindung &v, const QString &tabelle) {
  QSet<QString> spalten;
  for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                                     "AND TABLE_NAME = ? AND IS_GENERATED = 'ALWAYS'"),
                                      {tabelle}))
    spalten.insert(z.alsText(QStringLiteral("COLUMN_NAME")).toLower());
  // The addresses' former computed search columns, still in files written before they gave way
  // to the search pieces.
  if (tabelle.compare(QLatin1String("gruppen"), Qt::CaseInsensitive) == 0)
    spalten << QStringLiteral("suchindex") << QStringLiteral("suchlang");
  return spalten;
}

bool schreiben(QSaveFile &datei, const QString &text) {
  const QByteArray b = text.toUtf8();
  return datei.write(b) == b.size();
}

// The largest statement the server takes (its packet holds one byte more).
qint64 paketgrenze(TVerbindung &v) { return v.einzelwert(QStringLiteral("SELECT @@max_allowed_packet")).toLongLong(); }
bool zuGrossFuerDenServer(qint64 bytes, qint64 grenze) { return grenze > 0 && bytes + 1 > grenze; }
QString megabytes(qint64 bytes) { return QLocale(QLocale::German).toString(double(bytes) / (1 << 20), 'f', 1) + QStringLiteral(" MB"); }

// Column types whose values the driver turns into QDate, QDateTime or QTime: a date the server
// holds but the client cannot (a zero date, a time the clocks skip there) would come out empty.
bool zeitspalte(const QString &typ) {
  static const QSet<QString> typen{QStringLiteral("date"), QStringLiteral("datetime"), QStringLiteral("timestamp"),
                                   QStringLiteral("time"), QStringLiteral("year")};
  return typen.contains(typ.toLower());
}

bool tabelleSchreiben(TVerbindung &v, const QString &tabelle, QSaveFile &datei, qint64 grenze, QString *fehler) {
  QSqlQuery q(v.datenbank());
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SHOW CREATE TABLE ") + name(tabelle)) || !q.next()) {
    *fehler = q.lastError().text();
    return false;
  }
  QString aufbau = q.value(1).toString();
  aufbau.replace(QRegularExpression(QStringLiteral("^CREATE TABLE "), QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("CREATE TABLE IF NOT EXISTS "));
  QString text = QStringLiteral("\n--\n-- Table structure for table %1\n--\n\n").arg(name(tabelle)) + aufbau +
                 QStringLiteral(";\n\n--\n-- ") + kDumpkommentar + tabelle + QStringLiteral("`\n--\n\n");
  if (!schreiben(datei, text))
    return false;
  // The addresses' search pieces are made anew from the addresses when the file is restored:
  // written out, they (and the lists of a waiting import) would outweigh everything else.
  if (tabelle.compare(QLatin1String("gruppentrigramme"), Qt::CaseInsensitive) == 0 ||
      tabelle.compare(QLatin1String("gruppensuchnachtragteile"), Qt::CaseInsensitive) == 0)
    return true;

  // Every value exactly as the server holds it: numbers as their text (high precision), dates
  // and times as the server's own text, so that every row of the dump restores unchanged.
  const QSet<QString> erzeugt = erzeugteSpalten(v, tabelle);
  QStringList auswahl, spaltennamen, schluessel;
  for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_KEY FROM information_schema.COLUMNS "
                                                     "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                                      {tabelle})) {
    const QString spalte = z.alsText(QStringLiteral("COLUMN_NAME"));
    if (erzeugt.contains(spalte.toLower()))
      continue;
    spaltennamen << spalte;
    auswahl << (zeitspalte(z.alsText(QStringLiteral("DATA_TYPE"))) ? QStringLiteral("CAST(%1 AS CHAR) AS %1").arg(name(spalte))
                                                                     : name(spalte));
    if (z.alsText(QStringLiteral("COLUMN_KEY")) == QLatin1String("PRI"))
      schluessel << spalte;
  }
  if (spaltennamen.isEmpty()) {
    *fehler = v.letzterFehler().isEmpty() ? QStringLiteral("Die Spalten der Tabelle %1 sind nicht lesbar.").arg(name(tabelle)) : v.letzterFehler();
    return false;
  }
  QSqlQuery zeilen(v.datenbank());
  zeilen.setForwardOnly(true);
  zeilen.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!zeilen.exec(QStringLiteral("SELECT ") + auswahl.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + name(tabelle))) {
    *fehler = zeilen.lastError().text();
    return false;
  }
  const QSqlRecord satz = zeilen.record();
  QStringList spalten;
  QList<QMetaType::Type> typen;
  QList<int> genommen;  // the record's columns that are written
  for (int i = 0; i < satz.count(); ++i) {
    genommen << i;
    spalten << name(satz.fieldName(i));
    typen << QMetaType::Type(satz.field(i).metaType().id());
  }
  // Without a unique key the server cannot refuse a row that is there already: such rows are
  // written so that they are left out when an identical row exists.
  const bool ohneSchluessel =
      v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND TABLE_NAME = ? AND NON_UNIQUE = 0"),
                   {tabelle})
          .toInt() == 0;
  const QString kopf = QStringLiteral("INSERT INTO %1 (%2) ").arg(name(tabelle), spalten.join(QStringLiteral(", ")));
  qint64 nummer = 0;
  while (zeilen.next()) {
    ++nummer;
    QStringList werte;
    for (int i = 0; i < genommen.size(); ++i)
      werte << literal(zeilen.value(genommen[i]), typen[i]);
    QString zeile;
    if (ohneSchluessel) {
      QStringList gleich;
      for (int i = 0; i < spalten.size(); ++i)
        gleich << spalten[i] + QStringLiteral(" <=> ") + werte[i];
      zeile = kopf + QStringLiteral("SELECT ") + werte.join(QStringLiteral(", ")) + QStringLiteral(" FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ") +
              name(tabelle) + QStringLiteral(" WHERE ") + gleich.join(QStringLiteral(" AND ")) + QStringLiteral(");\n");
    } else {
      zeile = kopf + QStringLiteral("VALUES (") + werte.join(QStringLiteral(", ")) + QStringLiteral(");\n");
    }
    const QByteArray bytes = zeile.toUtf8();
    // A row the server would refuse on restore makes a dump that cannot be restored: it is
    // named now, with the field that makes it too large.
    if (zuGrossFuerDenServer(bytes.size() - 2, grenze)) {
      int groesstes = 0;
      for (int i = 1; i < werte.size(); ++i)
        if (werte[i].size() > werte[groesstes].size())
          groesstes = i;
      QStringList wer;
      for (const QString &k : std::as_const(schluessel))
        wer << name(k) + QStringLiteral(" = ") + zeilen.value(spaltennamen.indexOf(k)).toString();
      *fehler = QStringLiteral("In der Tabelle %1 ist der Datensatz %2 im Feld %3 zu groß für den Datenbankserver: Seine Anweisung "
                               "hätte %4, der Server nimmt höchstens %5 an (max_allowed_packet).")
                    .arg(name(tabelle),
                         wer.isEmpty() ? QStringLiteral("Nr. %1").arg(nummer) : QStringLiteral("mit ") + wer.join(QStringLiteral(", ")),
                         spalten[groesstes], megabytes(bytes.size() - 2), megabytes(grenze - 1));
      return false;
    }
    if (datei.write(bytes) != bytes.size())
      return false;
  }
  if (zeilen.lastError().isValid()) {
    *fehler = zeilen.lastError().text();
    return false;
  }
  return true;
}

// --- Reading a dump back -------------------------------------------------------------------------
// A restore runs nothing of the file as it stands: every statement must be one of the forms the
// writer above produces, for a table of the schema built into the program. The statements that
// are run are written anew from the values read, by the same routines that write a dump.

struct TZeichen {
  enum Art { Wort, Name, Text, Zahl, Hex, Satzzeichen } art;
  QString text;  // words as written, names and texts unquoted, numbers and hex digits as read
};

// Splits one statement into its tokens; false at anything a dump of ours never holds (comments,
// double quotes, operators).
bool zeichenLesen(const QString &s, QList<TZeichen> &liste) {
  const int n = s.size();
  int i = 0;
  while (i < n) {
    const QChar c = s.at(i);
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (c == QLatin1Char('`')) {
      QString name;
      for (++i;; ++i) {
        if (i >= n)
          return false;
        if (s.at(i) == QLatin1Char('`')) {
          if (i + 1 < n && s.at(i + 1) == QLatin1Char('`')) {
            name += QLatin1Char('`');
            ++i;
            continue;
          }
          break;
        }
        name += s.at(i);
      }
      ++i;
      liste.append({TZeichen::Name, name});
      continue;
    }
    if ((c == QLatin1Char('x') || c == QLatin1Char('X')) && i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
      const int ende = s.indexOf(QLatin1Char('\''), i + 2);
      if (ende < 0)
        return false;
      const QString ziffern = s.mid(i + 2, ende - i - 2);
      static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})*$"));
      if (!hex.match(ziffern).hasMatch())
        return false;
      liste.append({TZeichen::Hex, ziffern});
      i = ende + 1;
      continue;
    }
    if (c == QLatin1Char('\'')) {
      // The server's escapes: \0 \b \n \r \t \Z and \x for any other x, except that \% and \_
      // keep their backslash; a doubled quote is one quote.
      QString text;
      for (++i;; ++i) {
        if (i >= n)
          return false;
        const QChar z = s.at(i);
        if (z == QLatin1Char('\\')) {
          if (++i >= n)
            return false;
          const QChar e = s.at(i);
          switch (e.unicode()) {
          case '0': text += QChar(0); break;
          case 'b': text += QChar(8); break;
          case 'n': text += QLatin1Char('\n'); break;
          case 'r': text += QLatin1Char('\r'); break;
          case 't': text += QLatin1Char('\t'); break;
          case 'Z': text += QChar(0x1a); break;
          case '%':
          case '_': text += QLatin1Char('\\'); text += e; break;
          default: text += e;
          }
          continue;
        }
        if (z == QLatin1Char('\'')) {
          if (i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
            text += z;
            ++i;
            continue;
          }
          break;
        }
        text += z;
      }
      ++i;
      liste.append({TZeichen::Text, text});
      continue;
    }
    if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1).isDigit())) {
      static const QRegularExpression zahl(QStringLiteral("\\G-?[0-9]+(?:\\.[0-9]+)?(?:[eE][-+]?[0-9]+)?(?![0-9A-Za-z_])"));
      const QRegularExpressionMatch m = zahl.match(s, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
      if (!m.hasMatch())
        return false;
      liste.append({TZeichen::Zahl, m.captured()});
      i += m.capturedLength();
      continue;
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
      int ende = i;
      while (ende < n && (s.at(ende).isLetterOrNumber() || s.at(ende) == QLatin1Char('_')))
        ++ende;
      liste.append({TZeichen::Wort, s.mid(i, ende - i)});
      i = ende;
      continue;
    }
    if (s.mid(i, 3) == QLatin1String("<=>") || s.mid(i, 2) == QLatin1String("@@")) {
      const int laenge = s.at(i) == QLatin1Char('<') ? 3 : 2;
      liste.append({TZeichen::Satzzeichen, s.mid(i, laenge)});
      i += laenge;
      continue;
    }
    if (QStringLiteral("(),=.").contains(c)) {
      liste.append({TZeichen::Satzzeichen, QString(c)});
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

// One statement of a dump as the restore understands it.
struct TDumpanweisung {
  enum Art { Einstellung, Aufbau, Zeilen, ZeileFallsNeu } art = Einstellung;
  QString tabelle;
  QStringList spalten;
  QList<QStringList> zeilen;  // values as SQL literals written by literal()
  int zeile = 0;
};

class TDumpleser {
public:
  explicit TDumpleser(const QList<TZeichen> &z) : m_z(z) {}

  bool lesen(TDumpanweisung &a) {
    if (wort("SET"))
      return einstellung(a);
    if (wort("CREATE"))
      return aufbau(a);
    if (wort("INSERT"))
      return einfuegen(a);
    return false;
  }

private:
  bool ende() const { return m_i >= m_z.size(); }
  bool wort(const char *w) {
    if (ende() || m_z[m_i].art != TZeichen::Wort || m_z[m_i].text.compare(QLatin1String(w), Qt::CaseInsensitive) != 0)
      return false;
    ++m_i;
    return true;
  }
  bool zeichen(const char *z) {
    if (ende() || m_z[m_i].art != TZeichen::Satzzeichen || m_z[m_i].text != QLatin1String(z))
      return false;
    ++m_i;
    return true;
  }
  bool name(QString &n) {
    if (ende() || m_z[m_i].art != TZeichen::Name)
      return false;
    n = m_z[m_i++].text;
    return true;
  }
  // NULL, a number, a text or hex digits, as the writer would put them.
  bool wert(QString &w) {
    if (ende())
      return false;
    const TZeichen &z = m_z[m_i];
    switch (z.art) {
    case TZeichen::Wort:
      if (z.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
        return false;
      w = QStringLiteral("NULL");
      break;
    case TZeichen::Zahl:
      w = z.text;
      break;
    case TZeichen::Text:
      w = textliteral(z.text);
      break;
    case TZeichen::Hex:
      w = z.text.isEmpty() ? QStringLiteral("''") : QStringLiteral("X'") + z.text + QLatin1Char('\'');
      break;
    default:
      return false;
    }
    ++m_i;
    return true;
  }
  template <typename F> bool liste(F element) {
    do {
      if (!element())
        return false;
    } while (zeichen(","));
    return true;
  }

  // "SET FOREIGN_KEY_CHECKS = 0" and the session mode that keeps a key 0: the restore sets
  // what it needs itself.
  bool einstellung(TDumpanweisung &a) {
    a.art = TDumpanweisung::Einstellung;
    if (wort("FOREIGN_KEY_CHECKS"))
      return zeichen("=") && m_i < m_z.size() && m_z[m_i].art == TZeichen::Zahl && m_z[m_i++].text == QLatin1String("0") && ende();
    QString modus;
    return wort("SESSION") && wort("sql_mode") && zeichen("=") && wort("CONCAT") && zeichen("(") && zeichen("@@") && wort("SESSION") &&
           zeichen(".") && wort("sql_mode") && zeichen(",") && !ende() && m_z[m_i].art == TZeichen::Text &&
           m_z[m_i++].text == QLatin1String(",NO_AUTO_VALUE_ON_ZERO") && zeichen(")") && ende();
  }

  // "CREATE TABLE IF NOT EXISTS `name` (…) …": only its name counts, the structure comes from
  // the schema.
  bool aufbau(TDumpanweisung &a) {
    a.art = TDumpanweisung::Aufbau;
    return wort("TABLE") && wort("IF") && wort("NOT") && wort("EXISTS") && name(a.tabelle) && zeichen("(");
  }

  // "INSERT INTO `t` (`a`, …) VALUES (…)[, (…)]" or, for a table without a unique key,
  // "INSERT INTO `t` (…) SELECT … FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM `t` WHERE `a` <=> … AND …)".
  bool einfuegen(TDumpanweisung &a) {
    if (!wort("INTO") || !name(a.tabelle) || !zeichen("("))
      return false;
    if (!liste([&] {
          QString s;
          if (!name(s))
            return false;
          a.spalten << s;
          return true;
        }) ||
        !zeichen(")"))
      return false;
    const auto werte = [&](QStringList &zeile) {
      return liste([&] {
        QString w;
        if (!wert(w))
          return false;
        zeile << w;
        return true;
      });
    };
    if (wort("VALUES")) {
      a.art = TDumpanweisung::Zeilen;
      return liste([&] {
               QStringList zeile;
               if (!zeichen("(") || !werte(zeile) || !zeichen(")") || zeile.size() != a.spalten.size())
                 return false;
               a.zeilen << zeile;
               return true;
             }) &&
             ende();
    }
    a.art = TDumpanweisung::ZeileFallsNeu;
    QStringList zeile;
    QString tabelle;
    if (!wort("SELECT") || !werte(zeile) || zeile.size() != a.spalten.size() || !wort("FROM") || !wort("DUAL") || !wort("WHERE") ||
        !wort("NOT") || !wort("EXISTS") || !zeichen("(") || !wort("SELECT") || ende() || m_z[m_i].art != TZeichen::Zahl ||
        m_z[m_i++].text != QLatin1String("1") || !wort("FROM") || !name(tabelle) || tabelle != a.tabelle || !wort("WHERE"))
      return false;
    for (int i = 0; i < a.spalten.size(); ++i) {
      QString spalte, w;
      if ((i > 0 && !wort("AND")) || !name(spalte) || spalte != a.spalten[i] || !zeichen("<=>") || !wert(w) || w != zeile[i])
        return false;
    }
    a.zeilen << zeile;
    return zeichen(")") && ende();
  }

  const QList<TZeichen> &m_z;
  int m_i = 0;
};

// The statement that writes the rows, as the dump writer writes it.
QStringList zeilenanweisungen(const TDumpanweisung &a) {
  QStringList spalten;
  for (const QString &s : a.spalten)
    spalten << name(s);
  const QString kopf = QStringLiteral("INSERT INTO %1 (%2) ").arg(name(a.tabelle), spalten.join(QStringLiteral(", ")));
  QStringList ergebnis;
  for (const QStringList &werte : a.zeilen) {
    if (a.art == TDumpanweisung::Zeilen) {
      ergebnis << kopf + QStringLiteral("VALUES (") + werte.join(QStringLiteral(", ")) + QLatin1Char(')');
      continue;
    }
    QStringList gleich;
    for (int i = 0; i < spalten.size(); ++i)
      gleich << spalten[i] + QStringLiteral(" <=> ") + werte[i];
    ergebnis << kopf + QStringLiteral("SELECT ") + werte.join(QStringLiteral(", ")) + QStringLiteral(" FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ") +
                    name(a.tabelle) + QStringLiteral(" WHERE ") + gleich.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  }
  return ergebnis;
}

// The tables of the built-in schema: lower-case name → its CREATE TABLE statement.
const QHash<QString, QString> &schematabellen() {
  static const QHash<QString, QString> tabellen = [] {
    QHash<QString, QString> h;
    QList<TSQLAnweisung> anweisungen;
    SQLAnweisungenzerlegen(Datenbankschema(), anweisungen, nullptr);
    static const QRegularExpression kopf(QStringLiteral("^CREATE\\s+TABLE\\s+`?(\\w+)`?"), QRegularExpression::CaseInsensitiveOption);
    for (const TSQLAnweisung &a : anweisungen) {
      const QRegularExpressionMatch m = kopf.match(a.text);
      if (m.hasMatch())
        h.insert(m.captured(1).toLower(), a.text);
    }
    return h;
  }();
  return tabellen;
}

} // namespace

QStringList Datenbanktabellen(TVerbindung &verbindung) {
  QStringList tabellen;
  for (const TDatensatz &z : verbindung.zeilen(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                                               "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'")))
    tabellen << z.alsText(QStringLiteral("TABLE_NAME"));
  tabellen.sort(Qt::CaseInsensitive);
  return tabellen;
}

bool Datenbankexportieren(TVerbindung &verbindung, const QStringList &tabellen, const QString &datei, QString *fehler) {
  QString grund;
  QSaveFile ziel(datei);
  // Every address and password hash is in it: readable by its owner alone.
  if (!ziel.open(QIODevice::WriteOnly) || !Dateiablage::nurFuerBesitzer(ziel)) {
    if (fehler)
      *fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden:\r%2").arg(datei, ziel.errorString());
    return false;
  }
  const QString kopf = QStringLiteral("-- Velmor SQL-Dump\n-- Datenbank: %1\n-- erstellt am %2\n\n"
                                      "SET FOREIGN_KEY_CHECKS = 0;\n"
                                      "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_AUTO_VALUE_ON_ZERO');\n")
                           .arg(verbindung.daten().datenbank, Uhr::jetzt().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
  const qint64 grenze = paketgrenze(verbindung);
  bool ok = schreiben(ziel, kopf);
  for (const QString &t : tabellen) {
    if (!ok)
      break;
    ok = tabelleSchreiben(verbindung, t, ziel, grenze, &grund);
  }
  if (ok && !ziel.commit()) {
    ok = false;
    grund = ziel.errorString();
  }
  if (!ok) {
    ziel.cancelWriting();
    if (fehler)
      *fehler = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden:\r%2").arg(datei, grund.isEmpty() ? ziel.errorString() : grund);
  }
  return ok;
}

bool SQLAnweisungenzerlegen(const QString &text, QList<TSQLAnweisung> &anweisungen, QString *fehler) {
  enum Zustand { Normal, Einfach, Doppelt, Rueck, Zeilenkommentar, Blockkommentar };
  Zustand z = Normal;
  QString aktuell;
  int zeile = 1;
  int beginn = 0;       // line where the current statement starts (0: not started)
  int offenSeit = 1;    // line where the open quote or comment began
  const int n = text.size();
  // A statement of nothing but plain comments would only draw "Query was empty".
  static const QRegularExpression kommentar(QStringLiteral("/\\*(?!!).*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
  auto abschliessen = [&] {
    const QString s = aktuell.trimmed();
    if (!QString(s).remove(kommentar).trimmed().isEmpty())
      anweisungen.append({s, beginn});
    aktuell.clear();
    beginn = 0;
  };
  for (int i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    const QChar naechstes = i + 1 < n ? text.at(i + 1) : QChar();
    if (c == QLatin1Char('\n'))
      ++zeile;
    switch (z) {
    case Normal:
      if (c == QLatin1Char('-') && naechstes == QLatin1Char('-') &&
          (i + 2 >= n || text.at(i + 2).isSpace())) {
        z = Zeilenkommentar;
        continue;
      }
      if (c == QLatin1Char('#')) {
        z = Zeilenkommentar;
        continue;
      }
      if (c == QLatin1Char(';')) {
        abschliessen();
        continue;
      }
      if (beginn == 0 && !c.isSpace())
        beginn = zeile;
      if (c == QLatin1Char('/') && naechstes == QLatin1Char('*')) {
        z = Blockkommentar;
        offenSeit = zeile;
      } else if (c == QLatin1Char('\'')) {
        z = Einfach;
        offenSeit = zeile;
      } else if (c == QLatin1Char('"')) {
        z = Doppelt;
        offenSeit = zeile;
      } else if (c == QLatin1Char('`')) {
        z = Rueck;
        offenSeit = zeile;
      }
      aktuell += c;
      break;
    case Einfach:
    case Doppelt:
    case Rueck: {
      aktuell += c;
      const QChar ende = z == Einfach ? QLatin1Char('\'') : z == Doppelt ? QLatin1Char('"') : QLatin1Char('`');
      if (c == QLatin1Char('\\') && z != Rueck && i + 1 < n) {
        aktuell += naechstes;
        if (naechstes == QLatin1Char('\n'))
          ++zeile;
        ++i;
      } else if (c == ende) {
        if (naechstes == ende) {  // doubled quote stays inside
          aktuell += naechstes;
          ++i;
        } else {
          z = Normal;
        }
      }
      break;
    }
    case Zeilenkommentar:
      if (c == QLatin1Char('\n')) {
        z = Normal;
        aktuell += c;
      }
      break;
    case Blockkommentar:
      aktuell += c;
      if (c == QLatin1Char('*') && naechstes == QLatin1Char('/')) {
        aktuell += naechstes;
        ++i;
        z = Normal;
      }
      break;
    }
  }
  if (z != Normal && z != Zeilenkommentar) {
    if (fehler)
      *fehler = QStringLiteral("Die Datei endet in einer unvollständigen Anweisung (Zeile %1).").arg(offenSeit);
    return false;
  }
  abschliessen();
  return true;
}

QString Dumptabelleermitteln(const QString &text) {
  const int pos = text.lastIndexOf(kDumpkommentar);
  if (pos < 0)
    return {};
  const int start = pos + kDumpkommentar.size();
  int ende = text.indexOf(QLatin1Char('\n'), start);
  if (ende < 0)
    ende = text.size();
  QString name = text.mid(start, ende - start);
  name.remove(QLatin1Char('`'));
  return name.trimmed();
}

TImportergebnis Datenbankimportieren(TVerbindung &verbindung, const QString &datei) {
  TImportergebnis e;
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) {
    e.fehler = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden:\r%2").arg(datei, f.errorString());
    return e;
  }
  const QString text = QString::fromUtf8(f.readAll());
  f.close();

  // The whole file is read and checked before anything runs.
  QList<TSQLAnweisung> anweisungen;
  if (!SQLAnweisungenzerlegen(text, anweisungen, &e.fehler))
    return e;
  const QHash<QString, QString> &schema = schematabellen();
  QList<TDumpanweisung> gelesen;
  QStringList tabellen;  // the tables the file names, first mention first
  for (const TSQLAnweisung &a : anweisungen) {
    QList<TZeichen> zeichen;
    TDumpanweisung d;
    d.zeile = a.zeile;
    // A structure statement is never run: only its head and table name count, whatever
    // expressions its columns hold.
    static const QRegularExpression aufbau(QStringLiteral("^CREATE\\s+TABLE\\s+IF\\s+NOT\\s+EXISTS\\s+`((?:[^`]|``)+)`\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    bool gelesenOk = true;
    if (const QRegularExpressionMatch m = aufbau.match(a.text); m.hasMatch()) {
      d.art = TDumpanweisung::Aufbau;
      d.tabelle = m.captured(1).replace(QStringLiteral("``"), QStringLiteral("`"));
    } else {
      gelesenOk = zeichenLesen(a.text, zeichen) && TDumpleser(zeichen).lesen(d);
    }
    if (!gelesenOk || (d.art != TDumpanweisung::Einstellung && !schema.contains(d.tabelle.toLower()))) {
      QString auszug = a.text.simplified();
      if (auszug.size() > 100)
        auszug = auszug.left(100) + QStringLiteral(" …");
      e.fehler = QStringLiteral("Zeile %1 enthält eine Anweisung, die keine Datensicherung dieses Programms schreibt:\r%2\r"
                                "Es wurde nichts geändert.")
                     .arg(QString::number(a.zeile), auszug);
      return e;
    }
    if (d.art != TDumpanweisung::Einstellung && !tabellen.contains(d.tabelle.toLower()))
      tabellen << d.tabelle.toLower();
    gelesen.append(d);
  }
  // A statement beyond the server's packet limit would end the connection halfway through
  // ("server has gone away"): such a file is refused before anything runs.
  const qint64 grenze = paketgrenze(verbindung);
  for (const TDumpanweisung &d : std::as_const(gelesen))
    for (const QString &sql : zeilenanweisungen(d)) {
      const qint64 bytes = sql.toUtf8().size();
      if (zuGrossFuerDenServer(bytes, grenze)) {
        e.fehler = QStringLiteral("Die Anweisung in Zeile %1 ist mit %2 größer, als der Datenbankserver annimmt (höchstens %3, "
                                  "max_allowed_packet).\rEs wurde nichts geändert.")
                       .arg(QString::number(d.zeile), megabytes(bytes), megabytes(grenze - 1));
        return e;
      }
    }
  const QString zuletzt = Dumptabelleermitteln(text);
  if (schema.contains(zuletzt.toLower()))
    e.tabelle = zuletzt;

  QSqlDatabase db = verbindung.datenbank();
  QSqlQuery q(db);
  // Rows with the key 0 keep it (as the dump's session setting asks), and dates with zeros
  // (written by other programs) come back as they were dumped: the session's refusal of them
  // is lifted for the restore, strict mode stays. The session's own mode comes back at the end.
  const QVariant modus = verbindung.einzelwert(QStringLiteral("SELECT @@SESSION.sql_mode"));
  QStringList wiederherstellmodus = modus.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
  wiederherstellmodus.removeAll(QStringLiteral("NO_ZERO_DATE"));
  wiederherstellmodus.removeAll(QStringLiteral("NO_ZERO_IN_DATE"));
  wiederherstellmodus << QStringLiteral("NO_AUTO_VALUE_ON_ZERO");
  if (modus.isNull() || verbindung.aendern(QStringLiteral("SET SESSION sql_mode = ?"), {wiederherstellmodus.join(QLatin1Char(','))}) < 0) {
    e.fehler = verbindung.letzterFehler();
    return e;
  }
  QStringList angelegt;
  const auto aufraeumen = [&] {
    // Tables this restore created go again, so that a failed restore leaves the database as it was.
    for (const QString &t : std::as_const(angelegt))
      QSqlQuery(db).exec(QStringLiteral("DROP TABLE ") + name(t));
    verbindung.aendern(QStringLiteral("SET SESSION sql_mode = ?"), {modus});
  };
  // A table of the schema that the database lacks is created from the schema (a structure
  // statement commits at once, so this comes before the rows).
  QStringList vorhanden;
  for (const QString &t : Datenbanktabellen(verbindung))
    vorhanden << t.toLower();
  for (const QString &t : std::as_const(tabellen)) {
    if (vorhanden.contains(t))
      continue;
    if (!q.exec(schema.value(t))) {
      e.fehler = QStringLiteral("Die Tabelle %1 kann nicht angelegt werden:\r%2").arg(name(t), q.lastError().text());
      aufraeumen();
      return e;
    }
    angelegt << t;
    ++e.ausgefuehrt;
  }

  // A duplicate must not fail the rows around it, so the rows are written on a plain
  // transaction of this connection, statement by statement (InnoDB undoes only the failed one).
  if (!db.transaction()) {
    e.fehler = db.lastError().text();
    aufraeumen();
    return e;
  }
  int ausgefuehrt = 0, doppelt = 0;
  QHash<QString, QSet<QString>> erzeugt;  // per table, read once
  for (TDumpanweisung &a : gelesen) {
    if (a.art == TDumpanweisung::Einstellung || a.art == TDumpanweisung::Aufbau)
      continue;
    const QString t = a.tabelle.toLower();
    if (!erzeugt.contains(t))
      erzeugt.insert(t, erzeugteSpalten(verbindung, t));
    for (int i = a.spalten.size() - 1; i >= 0; --i) {
      if (!erzeugt.value(t).contains(a.spalten[i].toLower()))
        continue;
      a.spalten.removeAt(i);
      for (QStringList &zeile : a.zeilen)
        zeile.removeAt(i);
    }
    for (const QString &sql : zeilenanweisungen(a)) {
      if (q.exec(sql)) {
        // A row left out because it is there already (tables without a unique key).
        if (q.numRowsAffected() == 0)
          ++doppelt;
        else
          ++ausgefuehrt;
        continue;
      }
      if (q.lastError().nativeErrorCode() == QLatin1String("1062")) {
        ++doppelt;
        continue;
      }
      e.fehler = QStringLiteral("Fehler in Zeile %1:\r%2\rEs wurden keine Datensätze übernommen.")
                     .arg(QString::number(a.zeile), q.lastError().text());
      db.rollback();
      aufraeumen();
      return e;
    }
  }
  if (!db.commit()) {
    e.fehler = db.lastError().text();
    db.rollback();
    aufraeumen();
    return e;
  }
  angelegt.clear();
  aufraeumen();
  e.ausgefuehrt += ausgefuehrt;
  e.uebersprungen = doppelt;
  // Addresses of the file come without their search pieces.
  if (!Adresssucheergaenzen(verbindung)) {
    e.fehler = QStringLiteral("Die Datensätze wurden übernommen, die Suchhilfe der Adressen aber nicht ergänzt:\r") +
               verbindung.letzterFehler();
    return e;
  }
  e.ok = true;
  return e;
}
