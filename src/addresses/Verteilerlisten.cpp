/*
 * Keeps distribution-list conditions as text under section Verteiler of an ini file in the
 * template directory, and turns that text into a parameterised SQL condition. TLeser splits the
 * text into tokens. TParser reads them with OR binding looser than AND, AND looser than NOT, plus
 * parentheses. It accepts only columns from a TVerteilerspalten built from the column types of
 * gruppen, gruppennrkategorienr and optionally gruppennrverteilerprionr, and turns every value
 * into a placeholder with a bound value. Bedingungstext goes the other way, putting literals back
 * in place of the placeholders. Verteileradressenermitteln runs a condition over the joined tables
 * to get address keys, which Verteilerverknuepfen turns into links of a list.
 */
#include "Verteilerlisten.h"
#include "core/Verknuepfungen.h"

#include "Adresslistenroutinen.h"

#include "core/Eintragschreiben.h"
#include "core/Tools.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

namespace {

// Section of the ini file that holds one key per list name, with the condition text as its value.
const QString kSektion = QStringLiteral("Verteiler");
// The file format keeps at most this many characters per value.
constexpr int kHoechstlaenge = 2047;

// --- Tokens -----------------------------------------------------------------------------

enum class TArt { Ende, Name, Text, Zahl, Op, Klammerauf, Klammerzu, Komma, Punkt };

// One lexical unit. A default token has art Ende, which zerlegen appends once at the end, so the
// parser can always read aktuell() without a bounds check.
struct TToken {
  TArt art = TArt::Ende;
  QString text;      // names: as written; texts: the value; operators: the operator
  bool gequotet = false;  // a name in backticks (never a keyword)
};

// Holds only a reference to the text, so a TLeser must not outlive the string it was built from.
class TLeser {
public:
  explicit TLeser(const QString &text) : m_text(text) {}

  // Scans left to right and decides the token kind from its first character. On failure it sets
  // fehler and returns false, leaving tokens only partly filled.
  bool zerlegen(QList<TToken> &tokens, QString &fehler) {
    const int n = m_text.size();
    int i = 0;
    while (i < n) {
      const QChar c = m_text.at(i);
      if (c.isSpace()) {
        ++i;
        continue;
      }
      TToken t;
      if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
        t.art = c == QLatin1Char('(')   ? TArt::Klammerauf
                : c == QLatin1Char(')') ? TArt::Klammerzu
                : c == QLatin1Char(',') ? TArt::Komma
                                        : TArt::Punkt;
        ++i;
      } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        t.art = TArt::Text;
        if (!textLesen(i, t.text)) {
          fehler = QStringLiteral("Ein Text in Anführungszeichen ist nicht abgeschlossen.");
          return false;
        }
      } else if (c == QLatin1Char('`')) {
        // Backtick names have no escapes and end at the next backtick. gequotet lets `or` name a
        // column instead of being read as the keyword.
        const int ende = m_text.indexOf(QLatin1Char('`'), i + 1);
        if (ende < 0) {
          fehler = QStringLiteral("Ein Spaltenname ist nicht abgeschlossen.");
          return false;
        }
        t.art = TArt::Name;
        t.text = m_text.mid(i + 1, ende - i - 1);
        t.gequotet = true;
        i = ende + 1;
      } else if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < n && m_text.at(i + 1).isDigit())) {
        const int anfang = i++;
        while (i < n && (m_text.at(i).isDigit() || m_text.at(i) == QLatin1Char('.')))
          ++i;
        t.art = TArt::Zahl;
        t.text = m_text.mid(anfang, i - anfang);
      } else if (c.isLetter() || c == QLatin1Char('_')) {
        const int anfang = i;
        while (i < n && (m_text.at(i).isLetterOrNumber() || m_text.at(i) == QLatin1Char('_')))
          ++i;
        t.art = TArt::Name;
        t.text = m_text.mid(anfang, i - anfang);
      } else {
        // Two-character operators are tried first so that "<=" is not read as "<" followed by "=".
        // "!=" is stored as "<>", so later code knows one inequality.
        static const QStringList ops{QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="), QStringLiteral(">="),
                                     QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">")};
        for (const QString &op : ops) {
          if (QStringView(m_text).mid(i).startsWith(op)) {
            t.art = TArt::Op;
            t.text = op == QLatin1String("!=") ? QStringLiteral("<>") : op;
            i += op.size();
            break;
          }
        }
        // Any other character, such as ";" or "+", rejects the whole condition.
        if (t.art != TArt::Op) {
          fehler = QStringLiteral("Das Zeichen \"%1\" ist in einer Verteilerbedingung nicht erlaubt.").arg(c);
          return false;
        }
      }
      tokens << t;
    }
    tokens << TToken{};
    return true;
  }

private:
  // A quoted text as the database reads it: a doubled quote is one quote, a backslash
  // escapes the next character ("\%" and "\_" stay as they are for LIKE).
  bool textLesen(int &i, QString &wert) {
    const QChar quote = m_text.at(i++);
    const int n = m_text.size();
    while (i < n) {
      const QChar c = m_text.at(i);
      // A backslash as the very last character is not an escape. It is taken as a plain character,
      // and the loop then ends unclosed.
      if (c == QLatin1Char('\\') && i + 1 < n) {
        const QChar e = m_text.at(i + 1);
        switch (e.unicode()) {
        case 'n': wert += QLatin1Char('\n'); break;
        case 'r': wert += QLatin1Char('\r'); break;
        case 't': wert += QLatin1Char('\t'); break;
        case '0': wert += QChar(0); break;
        // Keeping the backslash before "%" and "_" leaves them escaped for LIKE: 'a\%b' yields the
        // value a\%b, which matches only a literal percent sign.
        case '%':
        case '_':
          wert += QLatin1Char('\\');
          wert += e;
          break;
        // Other escapes drop the backslash: "\'" gives a quote and "\\" gives one backslash.
        default: wert += e; break;
        }
        i += 2;
        continue;
      }
      if (c == quote) {
        // A doubled quote stands for one quote: 'it''s' reads as it's.
        if (i + 1 < n && m_text.at(i + 1) == quote) {
          wert += quote;
          i += 2;
          continue;
        }
        ++i;
        return true;
      }
      wert += c;
      ++i;
    }
    // The text ended before the closing quote.
    return false;
  }

  const QString &m_text;
};

// --- Parser -----------------------------------------------------------------------------

class TParser {
public:
  // Reads the token list from m_pos onward. m_fehler keeps the specific message of the step that
  // failed, and lesen passes it on.
  TParser(const QList<TToken> &tokens, const TVerteilerspalten &spalten) : m_t(tokens), m_spalten(spalten) {}

  // The whole list must be used up: "ort = 'A' name" fails with Unerwartet: "name".
  bool lesen(TBedingung &ergebnis, QString &fehler) {
    if (!ausdruck(ergebnis))
      return scheitern(fehler);
    if (aktuell().art != TArt::Ende) {
      m_fehler = QStringLiteral("Unerwartet: \"%1\".").arg(aktuell().text);
      return scheitern(fehler);
    }
    return true;
  }

private:
  // Uses a generic message only when no step left a specific one.
  bool scheitern(QString &fehler) {
    fehler = m_fehler.isEmpty() ? QStringLiteral("Die Verteilerbedingung ist unvollständig.") : m_fehler;
    return false;
  }
  const TToken &aktuell() const { return m_t.at(m_pos); }
  // Keywords are matched ignoring case, and only on unquoted names.
  bool schluesselwort(const char *wort) const {
    const TToken &t = aktuell();
    return t.art == TArt::Name && !t.gequotet && t.text.compare(QLatin1String(wort), Qt::CaseInsensitive) == 0;
  }
  bool nimm(const char *wort) {
    if (!schluesselwort(wort))
      return false;
    ++m_pos;
    return true;
  }
  bool erwarte(TArt art, const QString &was) {
    if (aktuell().art != art) {
      m_fehler = QStringLiteral("Erwartet: %1.").arg(was);
      return false;
    }
    ++m_pos;
    return true;
  }

  // Parses OR of AND groups, so "a=1 OR b=2 AND c=3" means a=1 OR (b=2 AND c=3). A single part is
  // returned as it is, without a wrapper.
  bool ausdruck(TBedingung &b) {
    QList<TBedingung> teile;
    do {
      TBedingung t;
      if (!und(t))
        return false;
      teile << t;
    } while (nimm("OR"));
    b = teile.size() == 1 ? teile.first() : TBedingung::alleOder(teile);
    return true;
  }

  bool und(TBedingung &b) {
    QList<TBedingung> teile;
    do {
      TBedingung t;
      if (!nicht(t))
        return false;
      teile << t;
    } while (nimm("AND"));
    b = teile.size() == 1 ? teile.first() : TBedingung::alleUnd(teile);
    return true;
  }

  // NOT binds tightest and may repeat ("NOT NOT a=1"). Parentheses start again at ausdruck, so
  // they can hold any full expression.
  bool nicht(TBedingung &b) {
    if (nimm("NOT")) {
      TBedingung inner;
      if (!nicht(inner))
        return false;
      b = inner.nicht();
      return true;
    }
    if (aktuell().art == TArt::Klammerauf) {
      ++m_pos;
      if (!ausdruck(b))
        return false;
      return erwarte(TArt::Klammerzu, QStringLiteral("\")\""));
    }
    return vergleich(b);
  }

  // table.column as SQL, and whether it is a yes/no column.
  bool spalte(QString &sql, bool &janein) {
    if (aktuell().art != TArt::Name) {
      m_fehler = QStringLiteral("Erwartet: ein Spaltenname.");
      return false;
    }
    QString tabelle;
    QString name = aktuell().text.toLower();
    ++m_pos;
    if (aktuell().art == TArt::Punkt) {
      ++m_pos;
      if (aktuell().art != TArt::Name) {
        m_fehler = QStringLiteral("Erwartet: ein Spaltenname.");
        return false;
      }
      tabelle = name;
      name = aktuell().text.toLower();
      ++m_pos;
    }
    for (const auto &t : m_spalten.tabellen) {
      if ((tabelle.isEmpty() || tabelle == t.first) && t.second.contains(name)) {
        sql = QStringLiteral("`%1`.`%2`").arg(t.first, name);
        janein = m_spalten.janein.contains(t.first + QLatin1Char('.') + name);
        return true;
      }
    }
    m_fehler = QStringLiteral("Die Spalte \"%1\" ist in einer Verteilerbedingung nicht erlaubt.")
                   .arg(tabelle.isEmpty() ? name : tabelle + QLatin1Char('.') + name);
    return false;
  }

  // Numbers are tried as integers first, then as doubles ("3.5" gives 3.5, "1.2.3" gives an
  // error). TRUE and FALSE become 1 and 0. NULL is not a value here; vergleich handles it
  // separately.
  bool wert(QVariant &w) {
    const TToken &t = aktuell();
    if (t.art == TArt::Text) {
      w = t.text;
    } else if (t.art == TArt::Zahl) {
      bool ok = false;
      const qlonglong ganz = t.text.toLongLong(&ok);
      if (ok) {
        w = ganz;
      } else {
        const double d = t.text.toDouble(&ok);
        if (!ok) {
          m_fehler = QStringLiteral("\"%1\" ist keine Zahl.").arg(t.text);
          return false;
        }
        w = d;
      }
    } else if (schluesselwort("TRUE")) {
      w = 1;
    } else if (schluesselwort("FALSE")) {
      w = 0;
    } else {
      m_fehler = QStringLiteral("Erwartet: ein Wert.");
      return false;
    }
    ++m_pos;
    return true;
  }

  // Whether a value means yes on a yes/no column ('true', 1, -1 ...); false for no.
  static bool alsJa(const QVariant &w) {
    const QString t = w.toString().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("wahr") || t == QLatin1String("ja"))
      return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
  }

  // Reads one comparison: a column followed by IS [NOT] NULL, [NOT] LIKE value [ESCAPE '\'], [NOT]
  // IN (values), operator NULL, or operator value.
  bool vergleich(TBedingung &b) {
    QString s;
    bool janein = false;
    if (!spalte(s, janein))
      return false;
    if (nimm("IS")) {
      const bool verneint = nimm("NOT");
      if (!nimm("NULL")) {
        m_fehler = QStringLiteral("Erwartet: NULL.");
        return false;
      }
      b = TBedingung(s + (verneint ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")));
      return true;
    }
    // Here NOT may only come before LIKE or IN; other uses are rejected further down.
    const bool verneint = nimm("NOT");
    if (nimm("LIKE")) {
      QVariant muster;
      if (!wert(muster))
        return false;
      QString escape;
      if (nimm("ESCAPE")) {
        // Only the one-character text backslash is accepted. It is written into the SQL with its
        // backslash doubled for the SQL literal, not as a placeholder.
        if (aktuell().art != TArt::Text || aktuell().text != QLatin1String("\\")) {
          m_fehler = QStringLiteral("Als Fluchtzeichen ist nur \"\\\" erlaubt.");
          return false;
        }
        ++m_pos;
        escape = QStringLiteral(" ESCAPE '\\\\'");
      }
      // The pattern is always bound as text, so LIKE 5 compares against "5".
      b = TBedingung(s + (verneint ? QStringLiteral(" NOT LIKE ?") : QStringLiteral(" LIKE ?")) + escape, {muster.toString()});
      return true;
    }
    if (nimm("IN")) {
      if (!erwarte(TArt::Klammerauf, QStringLiteral("\"(\"")))
        return false;
      QVariantList werte;
      do {
        QVariant w;
        if (!wert(w))
          return false;
        werte << w;
      } while (aktuell().art == TArt::Komma && (++m_pos, true));
      if (!erwarte(TArt::Klammerzu, QStringLiteral("\")\"")))
        return false;
      QStringList fragen;
      for (int i = 0; i < werte.size(); ++i)
        fragen << QStringLiteral("?");
      b = TBedingung(s + (verneint ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + fragen.join(QLatin1Char(',')) +
                         QLatin1Char(')'),
                     werte);
      return true;
    }
    if (verneint) {
      m_fehler = QStringLiteral("Erwartet: LIKE oder IN nach NOT.");
      return false;
    }
    if (aktuell().art != TArt::Op) {
      m_fehler = QStringLiteral("Erwartet: ein Vergleich.");
      return false;
    }
    const QString op = aktuell().text;
    ++m_pos;
    QVariant w;
    if (schluesselwort("NULL")) {
      // "= NULL" is true for no row: kept as written.
      ++m_pos;
      b = TBedingung(s + QLatin1Char(' ') + op + QStringLiteral(" NULL"));
      return true;
    }
    if (!wert(w))
      return false;
    // For yes/no columns, = and <> become fixed SQL. For example, "flag = 'nein'" gives alsJa
    // false, which does not equal the "=" test, so the result is "(flag = 0 OR flag IS NULL)".
    // "flag <> 0" gives false == false, so the result is "flag = 1".
    if (janein && (op == QLatin1String("=") || op == QLatin1String("<>"))) {
      // Yes is 1, no is 0 or no value.
      const bool ja = alsJa(w) == (op == QLatin1String("="));
      b = ja ? TBedingung(s + QStringLiteral(" = 1")) : TBedingung(QStringLiteral("(") + s + QStringLiteral(" = 0 OR ") + s +
                                                                    QStringLiteral(" IS NULL)"));
      return true;
    }
    // Other operators on a yes/no column bind text values as 1 or 0; numbers are bound as written.
    if (janein && w.typeId() == QMetaType::QString)
      w = alsJa(w) ? 1 : 0;
    b = TBedingung(s + QLatin1Char(' ') + op + QStringLiteral(" ?"), {w});
    return true;
  }

  const QList<TToken> &m_t;
  const TVerteilerspalten &m_spalten;
  int m_pos = 0;
  QString m_fehler;
};

// Renders a bound value as SQL text for Bedingungstext. Null and invalid values give NULL, bool
// gives 1 or 0, doubles use 15 significant digits, and dates and times are quoted in ISO form.
// Anything else is quoted with backslash doubled, quote doubled and line breaks written as \n and
// \r; for example O'Brien becomes 'O''Brien'.
QString literal(const QVariant &w) {
  if (!w.isValid() || w.isNull())
    return QStringLiteral("NULL");
  switch (w.typeId()) {
  case QMetaType::Bool:
    return w.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
    return QString::number(w.toLongLong());
  case QMetaType::Double:
  case QMetaType::Float:
    return QString::number(w.toDouble(), 'g', 15);
  case QMetaType::QDate:
    return QLatin1Char('\'') + w.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
  case QMetaType::QDateTime:
    return QLatin1Char('\'') + w.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\'');
  default:
    break;
  }
  QString t;
  for (const QChar c : w.toString()) {
    if (c == QLatin1Char('\\'))
      t += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\''))
      t += QStringLiteral("''");
    else if (c == QLatin1Char('\n'))
      t += QStringLiteral("\\n");
    else if (c == QLatin1Char('\r'))
      t += QStringLiteral("\\r");
    else
      t += c;
  }
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Saves the ini file; on failure the message names the file.
bool iniSchreiben(TIniFile &ini, QString *fehler) {
  if (ini.speichern())
    return true;
  if (fehler)
    *fehler = QStringLiteral("In %1 kann nicht geschrieben werden").arg(ini.dateiname());
  return false;
}

} // namespace

// --- The file ---------------------------------------------------------------------------

QString Verteilerdatei() { return Vorlagenverzeichnisermitteln({}, true) + QStringLiteral("verteilerlisten.ini"); }

// An empty name returns empty without opening the file. Stored values longer than kHoechstlaenge
// are cut on reading.
QString Verteilerlesen(const QString &name) {
  if (name.isEmpty())
    return {};
  const TIniFile ini(Verteilerdatei());
  return ini.readString(kSektion, name).left(kHoechstlaenge);
}

// Blank names are rejected. So are "=", "[", "]", line breaks, and a leading ";" after trimming,
// since in ini syntax these would split the key, start a section or make a comment. On success
// *fehler is set to an empty text.
bool Verteilernamepruefen(const QString &name, QString *fehler) {
  QString grund;
  if (name.trimmed().isEmpty())
    grund = QStringLiteral("Bitte geben Sie einen eindeutigen Verteilerlistennamen ein.");
  else if (name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')) ||
           name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')) || name.trimmed().startsWith(QLatin1Char(';')))
    grund = QStringLiteral("Der Verteilerlistenname darf die Zeichen \"=\", \"[\" und \"]\" nicht enthalten und nicht mit \";\" beginnen.");
  if (fehler)
    *fehler = grund;
  return grund.isEmpty();
}

// Line breaks become blanks so the value stays on one ini line; the length is not limited here.
bool Verteilerspeichern(const QString &name, const QString &bedingung, QString *fehler) {
  if (!Verteilernamepruefen(name, fehler))
    return false;
  TIniFile ini(Verteilerdatei());
  QString wert = bedingung;
  wert.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  ini.writeString(kSektion, name, wert);
  return iniSchreiben(ini, fehler);
}

// The stored text is carried over under the new name, and an existing entry named neu is
// overwritten.
bool Verteilerumbenennen(const QString &alt, const QString &neu, QString *fehler) {
  if (!Verteilernamepruefen(neu, fehler))
    return false;
  TIniFile ini(Verteilerdatei());
  const QString wert = ini.readString(kSektion, alt);
  // Removed first, so that a new spelling of the same name is what the file keeps.
  ini.deleteKey(kSektion, alt);
  ini.writeString(kSektion, neu, wert);
  return iniSchreiben(ini, fehler);
}

// --- Columns and grammar ----------------------------------------------------------------

TVerteilerspalten Verteilerspaltenermitteln(TVerbindung &verbindung, bool mitVerteilerlinks) {
  // The table order decides which table an unqualified column name resolves to in TParser::spalte.
  TVerteilerspalten s;
  QStringList tabellen{QStringLiteral("gruppen"), QStringLiteral("gruppennrkategorienr")};
  if (mitVerteilerlinks)
    tabellen << QStringLiteral("gruppennrverteilerprionr");
  for (const QString &t : tabellen) {
    // Columns whose type is "janein" are also recorded as "table.column", so comparisons on them
    // get yes/no handling.
    const QHash<QString, QString> arten = Spaltenartenlesen(verbindung, t);
    s.tabellen.append({t, arten.keys()});
    for (auto it = arten.cbegin(); it != arten.cend(); ++it)
      if (it.value() == QLatin1String("janein"))
        s.janein.insert(t + QLatin1Char('.') + it.key());
  }
  return s;
}

// A blank text is accepted as an empty condition. On any failure ergebnis is reset, so the caller
// never gets a half-built condition.
bool Verteilerbedingunglesen(const QString &text, const TVerteilerspalten &spalten, TBedingung &ergebnis, QString *fehler) {
  ergebnis = TBedingung();
  if (text.trimmed().isEmpty())
    return true;
  QList<TToken> tokens;
  QString grund;
  TLeser leser(text);
  // The parser runs only when tokenising succeeded; both write their message into grund.
  if (!leser.zerlegen(tokens, grund) || !TParser(tokens, spalten).lesen(ergebnis, grund)) {
    ergebnis = TBedingung();
    if (fehler)
      *fehler = grund;
    return false;
  }
  return true;
}

// Copies quoted parts unchanged; outside backticks a backslash also copies the next character.
// Each ? outside quotes becomes the literal of the next value. For example, "`gruppen`.`ort` = ?"
// with Köln gives "`gruppen`.`ort` = 'Köln'". If values run out, the invalid QVariant becomes
// NULL.
QString Bedingungstext(const TBedingung &bedingung) {
  const QString &sql = bedingung.sql();
  const QVariantList &werte = bedingung.werte();
  QString aus;
  int wertnr = 0;
  QChar quote;
  for (int i = 0; i < sql.size(); ++i) {
    const QChar c = sql.at(i);
    if (!quote.isNull()) {
      aus += c;
      if (c == QLatin1Char('\\') && quote != QLatin1Char('`') && i + 1 < sql.size())
        aus += sql.at(++i);
      else if (c == quote)
        quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
      aus += c;
    } else if (c == QLatin1Char('?')) {
      aus += literal(werte.value(wertnr++));
    } else {
      aus += c;
    }
  }
  return aus;
}

// Builds condition text from the dialog criteria: flags AND-ed, non-blank field conditions in
// parentheses, and category conditions joined by AND or OR, with the parts then AND-ed. The 'true'
// and 'False' texts are read later as yes or no on those columns. Example: infosMail only,
// auchNichtweiterverarbeiten set, categories 3 and 5 with OR gives
// "(infosmail='true')AND((kategorienr='3')OR(kategorienr='5'))".
QString Verteilerbedingungbilden(const TVerteilerkriterien &k) {
  const QString q = QStringLiteral("'");
  QStringList flags;
  if (k.infosPost)
    flags << QStringLiteral("(infosvershcicken=") + q + QStringLiteral("true") + q + QLatin1Char(')');
  if (k.infosMail)
    flags << QStringLiteral("(infosmail=") + q + QStringLiteral("true") + q + QLatin1Char(')');
  if (!k.auchNichtweiterverarbeiten)
    flags << QStringLiteral("(datennichtweiterverarbeit=") + q + QStringLiteral("False") + q + QLatin1Char(')');
  QString teil1 = flags.join(QStringLiteral("AND"));
  QStringList felder;
  for (const QString &f : k.felder)
    if (!f.trimmed().isEmpty())
      felder << f;
  // Blanks around the joining word: a field condition may end in a word ("IS NULL"), which
  // would otherwise run into the next condition.
  const QString felderText = felder.join(k.felderUnd ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
  if (!felderText.isEmpty())
    teil1 = teil1.isEmpty() ? QLatin1Char('(') + felderText + QLatin1Char(')')
                            : teil1 + QStringLiteral("AND(") + felderText + QLatin1Char(')');
  QStringList kats;
  for (int kat : k.kategorien)
    kats << QStringLiteral("(kategorienr=") + q + QString::number(kat) + q + QLatin1Char(')');
  QString teil2 = kats.join(k.kategorienUnd ? QStringLiteral("AND") : QStringLiteral("OR"));
  if (teil1.isEmpty())
    return teil2;
  if (teil2.isEmpty())
    return teil1;
  // A part is wrapped only when it contains a joint "OR(" or "AND(", that is several conditions
  // whose binding would otherwise mix with the final AND.
  const auto klammern = [](const QString &t) {
    const QString gross = t.toUpper();
    return gross.contains(QLatin1String("OR(")) || gross.contains(QLatin1String("AND(")) ? QLatin1Char('(') + t + QLatin1Char(')') : t;
  };
  return klammern(teil1) + QStringLiteral("AND") + klammern(teil2);
}

// --- Applying ---------------------------------------------------------------------------

bool Verteileradressenermitteln(TVerbindung &verbindung, const QString &bedingung, QList<int> &adressen, QString *fehler) {
  adressen.clear();
  TBedingung b;
  QString grund;
  // grund stays empty when the text parsed but gave no condition, which leads to the "no criteria"
  // message.
  if (!Verteilerbedingunglesen(bedingung, Verteilerspaltenermitteln(verbindung, true), b, &grund) || b.leer()) {
    if (fehler)
      *fehler = grund.isEmpty() ? QStringLiteral("Es wurden keine Kriterien ausgewählt.") : grund;
    return false;
  }
  QSqlQuery q = verbindung.neueAbfrage();
  if (!verbindung.ausfuehren(q,
                             QStringLiteral("SELECT DISTINCT `gruppen`.`zaehler` FROM `gruppen`"
                                            " LEFT OUTER JOIN `gruppennrkategorienr` ON `gruppen`.`zaehler` = `gruppennrkategorienr`.`gruppennr`"
                                            " LEFT OUTER JOIN `gruppennrverteilerprionr` ON `gruppennrverteilerprionr`.`gruppennr` = `gruppen`.`zaehler`"
                                            " WHERE ") +
                                 b.sql() + QStringLiteral(" ORDER BY `gruppen`.`zaehler`"),
                             b.werte())) {
    if (fehler)
      *fehler = verbindung.letzterFehler();
    return false;
  }
  while (q.next())
    adressen << q.value(0).toInt();
  return true;
}

bool Verteilerverknuepfen(TVerbindung &verbindung, int liste, const QList<int> &adressen, QString *meldung) {
  // The failure message is set in advance, so each early false already carries a message; a list
  // key of 0 or less is refused.
  if (meldung)
    *meldung = Meldungen::fehlerhafteAbfrage();
  if (liste <= 0)
    return false;
  // The addresses are read with a lock first: one deleted at another workstation since the list
  // was selected gets no link, and the list stays as it was. Every address the list names now
  // and is not among them loses its link.
  bool gelesen = false;
  const QSet<int> jetzt = Verknuepfungenlesen(verbindung, TVerknuepfung::VerteilerGruppen, liste, &gelesen);
  if (!gelesen)
    return false;
  const QSet<int> neu(adressen.cbegin(), adressen.cend());
  return Verknuepfungensetzen(verbindung, TVerknuepfung::VerteilerGruppen, liste, jetzt + neu, neu, meldung);
}

// Parses without the gruppennrverteilerprionr columns, so a saved condition on those columns fails
// here. A failure is shown and TBedingung::keine() returned. An unknown or empty name gives an
// empty condition.
TBedingung Verteilerautomatischbedingung(TVerbindung &verbindung, const QString &name, QWidget *eltern) {
  const QString text = Verteilerlesen(name);
  TBedingung b;
  QString grund;
  if (!Verteilerbedingunglesen(text, Verteilerspaltenermitteln(verbindung, false), b, &grund)) {
    Meldungen::fehler(QStringLiteral("Die Bedingung der Verteilerliste \"%1\" ist fehlerhaft:\r%2").arg(name, grund), eltern);
    return TBedingung::keine();
  }
  return b;
}
