#include "Fremdsitzung.h"
#include "Regelpruefung.h"
#include "Testdatenbank.h"
#include "core/Datenbanken.h"
#include "core/Eintragschreiben.h"
#include "core/Listenpflege.h"
#include "core/Verknuepfungen.h"
#include "core/Verweise.h"
#include "core/Zeilenloeschen.h"
#include "core/Zeilenstand.h"
#include "platform/Loeschstelle.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

namespace {

QString lesen(const QString &datei) {
  QFile f(datei);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Deletes of rows as they are now, their state unchecked (Zeilenloeschenwiejetzt, wieJetzt = true,
// and the routines that pass it on): each place by file and routine, and why no view's read
// applies there. Every other delete takes the rows as a view read them.
// The one call for it, which the scan finds as a place of its own: the delete holds its callers.
const QString kWieJetztAufruf = QStringLiteral("core/Zeilenloeschen.cpp: Zeilenloeschenwiejetzt");

// Whether a place the scan finds ("file: routine", a member defined in its class without the
// class's name) is one allowed to delete as it is now; its name as the table holds it.
QString wieJetztErlaubt(const QString &ort) {
  if (Erlaubtewiejetztstellen().contains(ort))
    return ort;
  const QString datei = ort.section(QStringLiteral(": "), 0, 0), funktion = ort.section(QStringLiteral(": "), 1);
  for (auto it = Erlaubtewiejetztstellen().cbegin(); it != Erlaubtewiejetztstellen().cend(); ++it)
    if (it.key().startsWith(datei + QStringLiteral(": ")) && it.key().endsWith(QStringLiteral("::") + funktion))
      return it.key();
  return {};
}

// The text without its line comments.
QString ohneKommentare(const QString &text) {
  QStringList zeilen = text.split(QLatin1Char('\n'));
  for (QString &z : zeilen)
    for (qsizetype i = z.indexOf(QStringLiteral("//")); i >= 0; i = z.indexOf(QStringLiteral("//"), i + 2))
      if (z.left(i).count(QLatin1Char('"')) % 2 == 0) {
        z.truncate(i);
        break;
      }
  return zeilen.join(QLatin1Char('\n'));
}

// The arguments of the bracket that opens at offen, split at its own commas.
QStringList argumente(const QString &t, qsizetype offen) {
  QStringList teile;
  QString teil;
  int tiefe = 0;
  for (qsizetype i = offen; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == QLatin1Char('"')) {
      qsizetype ende = i + 1;
      while (ende < t.size() && t[ende] != QLatin1Char('"'))
        ende += t[ende] == QLatin1Char('\\') ? 2 : 1;
      teil += t.mid(i, ende - i + 1);
      i = ende;
    } else if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) {
      if (tiefe++ > 0)
        teil += c;
    } else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) {
      if (--tiefe == 0) {
        teile << teil.trimmed();
        return teile;
      }
      teil += c;
    } else if (c == QLatin1Char(',') && tiefe == 1) {
      teile << teil.trimmed();
      teil.clear();
    } else {
      teil += c;
    }
  }
  return teile;
}

// The routine a place lies in: the last definition before it, at the start of a line or indented
// once in a class.
QString routine(const QString &t, qsizetype stelle) {
  static const QRegularExpression kopf(
      QStringLiteral(R"(^(?:[A-Za-z_][^\n;=(]*?\b|  [A-Za-z_][\w:<>,&*\s~]*[\s&*])([A-Za-z_][\w:~]*)\s*\([^\n;]*$)"),
      QRegularExpression::MultilineOption);
  static const QStringList schluesselwoerter{QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"),
                                             QStringLiteral("switch"), QStringLiteral("return")};
  QString name;
  for (auto m = kopf.globalMatch(t.left(stelle)); m.hasNext();) {
    const QRegularExpressionMatch k = m.next();
    const bool eingerueckt = k.captured(0).startsWith(QLatin1Char(' '));
    if (!schluesselwoerter.contains(k.captured(1)) && (!eingerueckt || k.captured(0).trimmed().endsWith(QLatin1Char('{'))))
      name = k.captured(1);
  }
  return name;
}

// The string literals of a text as the compiler joins them: each run of literals with nothing
// but blanks between them is one text, at the place of its first.
QList<QPair<qsizetype, QString>> verbundeneTexte(const QString &t) {
  QList<QPair<qsizetype, QString>> texte;
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (t[i] == QLatin1Char('\'') && i + 2 < t.size()) {  // a character literal
      i += t[i + 1] == QLatin1Char('\\') ? 3 : 2;
      continue;
    }
    if (t[i] != QLatin1Char('"'))
      continue;
    const qsizetype anfang = i;
    QString text;
    for (;;) {
      qsizetype ende = i + 1;
      while (ende < t.size() && t[ende] != QLatin1Char('"'))
        ende += t[ende] == QLatin1Char('\\') ? 2 : 1;
      text += t.mid(i + 1, ende - i - 1);
      qsizetype weiter = ende + 1;
      while (weiter < t.size() && t[weiter].isSpace())
        ++weiter;
      i = ende;
      if (weiter >= t.size() || t[weiter] != QLatin1Char('"'))
        break;
      i = weiter;
    }
    texte << qMakePair(anfang, text);
  }
  return texte;
}

// Routines that run only inside a place the program's rules allow, though the scan finds them
// apart from it: the parts of the one delete.
const QSet<QString> kTeileDerStellen{QStringLiteral("core/Zeilenloeschen.cpp: nennendeFolgen"),
                                     QStringLiteral("core/Zeilenloeschen.cpp: blockloeschen"),
                                     QStringLiteral("core/Zeilenloeschen.cpp: zeileloeschen")};

// For code no test runs: every text under wurzel/src that deletes or overwrites rows, read as the
// compiler joins it, outside the routines allowed to (the places of the connection's check, by
// file and routine), one line each.
QStringList fremdeLoeschungen(const QString &wurzel) {
  QStringList fehler;
  static const QRegularExpression loeschen(
      QStringLiteral(R"(^\s*(DELETE|TRUNCATE)\b|^\s*REPLACE\b(?!\s*\()|\bDELETE\s+(\w+\s+)?FROM\b|\bTRUNCATE\s+TABLE\b|\bREPLACE\s+INTO\b)"),
      QRegularExpression::CaseInsensitiveOption);
  QDirIterator it(wurzel + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString datei = it.next();
    const QString name = QDir(wurzel + QStringLiteral("/src")).relativeFilePath(datei);
    const QString text = ohneKommentare(lesen(datei));
    for (const auto &[stelle, literal] : verbundeneTexte(text)) {
      if (!loeschen.match(literal).hasMatch())
        continue;
      const QString ort = name + QStringLiteral(": ") + routine(text, stelle);
      if (Erlaubteloeschstellen().contains(ort) || kTeileDerStellen.contains(ort))
        continue;
      fehler << QStringLiteral("src/%1:%2: %3 \"%4\"").arg(name).arg(text.left(stelle).count(QLatin1Char('\n')) + 1).arg(ort, literal);
    }
  }
  fehler.sort();
  return fehler;
}

// Every place under wurzel/src that deletes rows as they are now, as "file: routine", with its line.
QList<QPair<QString, int>> wieJetztStellen(const QString &wurzel) {
  // The routines that pass wieJetzt on, and where it stands among their arguments.
  static const QHash<QString, int> weitergeber{{QStringLiteral("Gruppenentfernen"), 2},
                                                {QStringLiteral("Gruppenloeschauftrag"), 1},
                                                {QStringLiteral("Fuehrungsloeschauftrag"), 1},
                                                {QStringLiteral("Nachschlagezeilenloeschen"), 2}};
  static const QRegularExpression direkt(QStringLiteral(R"((?<!TLoeschergebnis )\bZeilenloeschenwiejetzt\s*\(|\bwieJetzt\s*=\s*true\b)"));
  static const QRegularExpression aufruf(QStringLiteral(R"(\b(Gruppenentfernen|Gruppenloeschauftrag|Fuehrungsloeschauftrag|Nachschlagezeilenloeschen)\s*\()"));
  static const QRegularExpression auftrag(QStringLiteral(R"(\bTLoeschauftrag\s*\w*\s*\{)"));
  QList<QPair<QString, int>> stellen;
  QDirIterator it(wurzel + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString datei = it.next();
    const QString name = QDir(wurzel + QStringLiteral("/src")).relativeFilePath(datei);
    const QString t = ohneKommentare(lesen(datei));
    QList<qsizetype> treffer;
    for (auto m = direkt.globalMatch(t); m.hasNext();)
      treffer << m.next().capturedStart();
    for (auto m = aufruf.globalMatch(t); m.hasNext();) {
      const QRegularExpressionMatch a = m.next();
      if (argumente(t, a.capturedEnd() - 1).value(weitergeber.value(a.captured(1))) == QLatin1String("true"))
        treffer << a.capturedStart();
    }
    // An order written out: its third member is wieJetzt.
    for (auto m = auftrag.globalMatch(t); m.hasNext();) {
      const QRegularExpressionMatch a = m.next();
      if (argumente(t, a.capturedEnd() - 1).value(2) == QLatin1String("true"))
        treffer << a.capturedStart();
    }
    for (qsizetype s : std::as_const(treffer))
      stellen << qMakePair(name + QStringLiteral(": ") + routine(t, s), int(t.left(s).count(QLatin1Char('\n')) + 1));
  }
  return stellen;
}

// The places not in the table, one line each ("file: routine (line n)").
QStringList wieJetztNichtErlaubt(const QString &wurzel) {
  QStringList fehler;
  for (const auto &[stelle, zeile] : wieJetztStellen(wurzel))
    if (stelle != kWieJetztAufruf && wieJetztErlaubt(stelle).isEmpty())
      fehler << QStringLiteral("%1 (line %2)").arg(stelle).arg(zeile);
  fehler.sort();
  return fehler;
}

// Statements of their own that write a checked link without reading, in the same routine, the row
// it names: where that row is known to be there, and why.
const QHash<QString, QString> kVerknuepftOhnePruefung{
    {QStringLiteral("src/addresses/Gruppendatensatzbereinigungen.cpp"), QStringLiteral("a merge moves every link to the target it locked")},
    {QStringLiteral("src/planning/Fuehrungsverwaltung.cpp:fuehrungen.guidenr"), QStringLiteral("the placeholder guide of the settings")},
    {QStringLiteral("src/resources/Guideroutinen.cpp:guidehostsprachen.guide"), QStringLiteral("a new guide's default language")},
    {QStringLiteral("src/resources/Guideroutinen.cpp:guidehostsprachen.sprache"), QStringLiteral("a new guide's default language")},
    {QStringLiteral("src/resources/Guideroutinen.cpp:herkunftzuordnung.guide"), QStringLiteral("a new guide's origin")},
    {QStringLiteral("src/resources/Guideroutinen.cpp:herkunftzuordnung.herkunft"), QStringLiteral("a new guide's origin")},
    {QStringLiteral("src/tours/Fuehrungkopieren.cpp:fuehrungen.raumbelegungszaehler"), QStringLiteral("the copy's own new booking")},
    {QStringLiteral("src/tours/Fuehrungkopieren.cpp:fuehrungenraeume.fuehrung"), QStringLiteral("the copy and its booking, just made")},
    {QStringLiteral("src/tours/Fuehrungkopieren.cpp:fuehrungenraeume.raumbuchung"), QStringLiteral("the copy and its booking, just made")},
    {QStringLiteral("src/tours/Fuehrungspeichern.cpp:guideanfragenabsagen.guide"), QStringLiteral("a split part takes the tour's requests")},
    {QStringLiteral("src/tours/Fuehrungspeichern.cpp:guideanfragenabsagen.fuehrung"),
     QStringLiteral("the split part the propagation has just locked and written")},
    {QStringLiteral("src/addresses/Adresslistenroutinen.cpp:gruppenbrechtigungen.nutzernr"),
     QStringLiteral("a copy takes the rights rows as they stand, read under the statement's lock: a user's delete takes them with it")},
    {QStringLiteral("src/tours/Fuehrungbesucher.cpp:fuehrungeneinzelbesucher.gruppe"),
     QStringLiteral("its column comes from this file's own calls: the places and the confirmation, no link")},
    {QStringLiteral("src/statistics/Statistikeingabe.cpp:statistikeingaben.automberechnetfuer"),
     QStringLiteral("the derived entry made just now")},
};
// Places that are the rules themselves, or write rows with no statement of their own.
const QSet<QString> kVerknuepfungsroutinen{QStringLiteral("src/core/Verknuepfungen.cpp"), QStringLiteral("src/platform/Tabelle.cpp"),
                                           QStringLiteral("src/core/Datenbanksicherung.cpp"), QStringLiteral("src/core/Zeilenloeschen.cpp")};

// The columns a statement writes, by table: INSERT and REPLACE with a column list or SET, UPDATE's
// assignments (through an alias, or several tables). A list made at run time ("%1") is "*": it may
// write any column.
QHash<QString, QStringList> geschriebeneSpalten(const QString &sql) {
  static const QRegularExpression einfuegen(
      QStringLiteral(R"(^\s*(?:INSERT|REPLACE)\s+(?:(?:LOW_PRIORITY|DELAYED|HIGH_PRIORITY|IGNORE)\s+)*(?:INTO\s+)?`?(\w+)`?\s*(?:\(([^)]*)\)|SET\s+(.*)))"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression aendern(QStringLiteral(R"(^\s*UPDATE\s+(?:(?:LOW_PRIORITY|IGNORE)\s+)*(.*?)\s+SET\s+(.*))"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression zuweisung(QStringLiteral(R"((?:^|,)\s*(?:`?(\w+)`?\.)?`?(\w+)`?\s*=)"));
  static const QRegularExpression ende(QStringLiteral(R"(\s(?:WHERE|ON\s+DUPLICATE|ORDER\s+BY|LIMIT)\s)"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tabellenteil(QStringLiteral(R"(^\s*`?(\w+)`?(?:\s+(?:AS\s+)?`?(\w+)`?)?)"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression verbinder(QStringLiteral(R"(,|\b(?:(?:LEFT|RIGHT|INNER|CROSS|STRAIGHT)\s+)?(?:OUTER\s+)?JOIN\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
  QHash<QString, QStringList> spalten;
  const auto zuweisungen = [&](const QString &teil, const QHash<QString, QString> &namen, const QString &einzige) {
    const QString bis = teil.left(ende.match(teil).hasMatch() ? ende.match(teil).capturedStart() : teil.size());
    if (bis.contains(QLatin1Char('%'))) {
      for (const QString &t : namen)
        spalten[t] << QStringLiteral("*");
      return;
    }
    for (auto z = zuweisung.globalMatch(bis); z.hasNext();) {
      const QRegularExpressionMatch m = z.next();
      const QString tabelle = m.captured(1).isEmpty() ? einzige : namen.value(m.captured(1).toLower());
      // A column of a table that cannot be told: it may be any of them.
      for (const QString &t : tabelle.isEmpty() ? QStringList(namen.values()) : QStringList{tabelle})
        spalten[t] << m.captured(2).toLower();
    }
  };
  if (const QRegularExpressionMatch e = einfuegen.match(sql); e.hasMatch()) {
    const QString tabelle = e.captured(1).toLower();
    if (e.capturedStart(2) >= 0) {
      for (const QString &s : e.captured(2).split(QLatin1Char(',')))
        spalten[tabelle] << (s.contains(QLatin1Char('%')) ? QStringLiteral("*") : s.trimmed().remove(QLatin1Char('`')).toLower());
    } else {
      zuweisungen(e.captured(3), {{tabelle, tabelle}}, tabelle);
    }
  } else if (const QRegularExpressionMatch a = aendern.match(sql); a.hasMatch()) {
    QHash<QString, QString> namen;
    for (const QString &teil : a.captured(1).split(verbinder)) {
      const QRegularExpressionMatch t = tabellenteil.match(teil.section(QRegularExpression(QStringLiteral(R"(\bON\b)"), QRegularExpression::CaseInsensitiveOption), 0, 0));
      if (!t.hasMatch())
        continue;
      namen.insert(t.captured(1).toLower(), t.captured(1).toLower());
      if (!t.captured(2).isEmpty())
        namen.insert(t.captured(2).toLower(), t.captured(1).toLower());
    }
    QSet<QString> tabellen(namen.cbegin(), namen.cend());
    zuweisungen(a.captured(2), namen, tabellen.size() == 1 ? *tabellen.cbegin() : QString());
  }
  return spalten;
}

// The links a routine's text checks before stelle: each call of a check with its table and columns
// as it names them ("*" where it names them at run time).
QSet<QString> gepruefteVerweise(const QString &text, qsizetype anfang, qsizetype stelle) {
  static const QRegularExpression pruefung(QStringLiteral(R"(\b(Verweisesichern|Verweisepruefen)\s*\()"));
  static const QRegularExpression literal(QStringLiteral(R"re(QStringLiteral\("(\w+)"\)|QLatin1String\("(\w+)"\)|"(\w+)")re"));
  QSet<QString> links;
  const QString teil = text.mid(anfang, stelle - anfang);
  for (auto m = pruefung.globalMatch(teil); m.hasNext();) {
    const QRegularExpressionMatch p = m.next();
    const QStringList args = argumente(teil, p.capturedEnd() - 1);
    const auto woerter = [](const QString &arg) {
      QStringList w;
      for (auto l = literal.globalMatch(arg); l.hasNext();) {
        const QRegularExpressionMatch x = l.next();
        w << (x.captured(1) + x.captured(2) + x.captured(3)).toLower();
      }
      return w;
    };
    QStringList tabellen = woerter(args.value(1));
    if (tabellen.isEmpty())
      tabellen << QStringLiteral("*");
    QStringList spalten;
    for (const QString &arg : args.mid(2))
      spalten << woerter(arg);
    if (spalten.isEmpty())
      spalten << QStringLiteral("*");
    for (const QString &t : std::as_const(tabellen))
      for (const QString &s : std::as_const(spalten))
        links.insert(t + QLatin1Char('.') + s);
  }
  return links;
}

// Every statement of its own under wurzel, read as the compiler joins it, that writes a checked
// link without a check of that same link before it in its routine, one line each: a check of
// another link does not count.
QStringList ungepruefteVerknuepfungen(const QString &wurzel) {
  QSet<QString> geprueft;
  for (const TVerweis &x : Verweise())
    if (x.pruefen)
      geprueft.insert(QString::fromLatin1(x.tabelle).toLower() + QLatin1Char('.') + QString::fromLatin1(x.spalte).toLower());
  QStringList fehler;
  QDirIterator it(wurzel + QStringLiteral("/src"), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString datei = it.next();
    const QString name = QDir(wurzel).relativeFilePath(datei);
    if (kVerknuepfungsroutinen.contains(name) || kVerknuepftOhnePruefung.contains(name))
      continue;
    const QString text = ohneKommentare(lesen(datei));
    for (const auto &[stelle, sql] : verbundeneTexte(text)) {
      const QHash<QString, QStringList> spalten = geschriebeneSpalten(sql);
      if (spalten.isEmpty())
        continue;
      // The routine: from the end of the one before it.
      const qsizetype anfang = qMax<qsizetype>(0, text.lastIndexOf(QStringLiteral("\n}\n"), stelle));
      const QSet<QString> geprueftHier = gepruefteVerweise(text, anfang, stelle);
      const auto pruefthier = [&](const QString &tabelle, const QString &spalte) {
        return geprueftHier.contains(tabelle + QLatin1Char('.') + spalte) || geprueftHier.contains(tabelle + QStringLiteral(".*")) ||
               geprueftHier.contains(QStringLiteral("*.") + spalte) || geprueftHier.contains(QStringLiteral("*.*"));
      };
      for (auto t = spalten.cbegin(); t != spalten.cend(); ++t) {
        QStringList links;
        for (const QString &s : t.value()) {
          if (s != QLatin1String("*")) {
            links << t.key() + QLatin1Char('.') + s;
            continue;
          }
          for (const QString &g : std::as_const(geprueft))
            if (g.startsWith(t.key() + QLatin1Char('.')))
              links << g;
        }
        for (const QString &link : std::as_const(links)) {
          const QString spalte = link.section(QLatin1Char('.'), 1);
          if (!geprueft.contains(link) || pruefthier(t.key(), spalte) || kVerknuepftOhnePruefung.contains(name + QLatin1Char(':') + link))
            continue;
          fehler << QStringLiteral("%1:%2: %3").arg(name).arg(text.left(stelle).count(QLatin1Char('\n')) + 1).arg(link);
        }
      }
    }
  }
  fehler.removeDuplicates();
  fehler.sort();
  return fehler;
}

// Integer columns that hold a number, not another row's key.
const QSet<QString> kZahlen{
    "fuehrungen.teilnehmerzahl", "fuehrungen.zuzahlendeteilnehmer", "fuehrungen.smuster", "fuehrungen.spin1", "fuehrungen.spin2",
    "fuehrungen.spin3", "fuehrungen.anzahllehrer", "fuehrungen.anzahlschueler", "fuehrungen.teilnehmerermaessigt",
    "fuehrungen.teilnehmerfrei", "fuehrungeneinzelbesucher.plaetze", "einstellungen.buchungsnr", "einstellungen.exportdateinummer",
    "exportlaeufe.nummer", "exportlaeufe.buchungen", "themen.farbe", "themen.preisminbispersonen", "themen.mo", "themen.di",
    "themen.mi", "themen.do", "themen.fr", "themen.sa", "themen.so", "unterthemen.ausgeblendet", "angebote.maxgruppenprotag",
    "gruppen.gruppennr", "gruppen.institutionint", "gruppensuchnachtrag.liste", "gruppensuchnachtragteile.liste",
    "gruppensuchnachtragteile.bereich", "gruppensuchnachtragteile.anzahl", "kategorien.ebene", "plz.id", "plz.id2", "plz.id3",
    "plz.id4", "guides.farbe", "guides.maxbuchungenprotag", "guidehostsprachen.host", "raeume.farbe", "raumbelegungen.teilnehmerzahl",
    "herkunft.maxteilnpromin", "herkunft.minutenfuermaxteiln", "herkunft.maxfuehrungenprotag", "statistikeingaben.besucheranzahl",
    "besucherprozentsaetze.monat", "besucherprozentsaetze.jahr", "druck.nr", "fuehrungenraeume.uid", "dokumentegesendet.uid",
    "dokumentegesendet.empfaenger", "fuehrungenraeume.zaehler"};

// Every integer column of the database of v that names a row but is not in the one table of links,
// one line each: any but a plain number. A key the server numbers is the row's own; every other
// column of a primary key is read too (the two links whose pair keys a link row).
QStringList unverzeichneteVerknuepfungen(TVerbindung &v) {
  QStringList fehler;
  for (const TDatensatz &z : v.zeilen(QStringLiteral("SELECT LOWER(TABLE_NAME) t, LOWER(COLUMN_NAME) s FROM information_schema.COLUMNS "
                                                     "WHERE TABLE_SCHEMA = DATABASE() AND DATA_TYPE IN ('int', 'bigint', 'smallint', "
                                                     "'mediumint') AND EXTRA NOT LIKE '%auto_increment%'"))) {
    const QString name = z.alsText("t") + QLatin1Char('.') + z.alsText("s");
    if (!kZahlen.contains(name) && !Verweis(z.alsText("t"), z.alsText("s")))
      fehler << name + QStringLiteral(" names a row but is not in the table of links");
  }
  fehler.sort();
  return fehler;
}

// Call sites that stand in the program's sources (they follow at the end of this file): each
// deletes topic 2 as it is now in its own way.
using Loeschweg = bool (*)(TDatenbank &);
bool ausNeuerStelle(TDatenbank &d);
bool auftragAusNeuerStelle(TDatenbank &d);
bool weitergeberAusNeuerStelle(TDatenbank &d);
bool andereFunktionErlaubterDatei(TDatenbank &d);
bool inDenRegelnEinesLoeschens(TDatenbank &d);
bool Fuehrungzuruecknehmen(TDatenbank &d, bool ueberEigenenWeitergeber);

}  // namespace

// Every delete of every row kind goes through one call that takes the rows as the view read them,
// and every column that names another table's row is in the one table of links.
class TestZeilenloeschen : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;

  TVerbindung &v() { return m_modul.Connection; }
  QVariant wert(const QString &sql) { return m_db.verbindung().einzelwert(sql); }
  QVariant stand(const QString &tabelle, int zaehler) { return Zeilenstandlesen(v(), tabelle, zaehler); }
  QList<int> schluessel(const QString &sql) {
    QList<int> l;
    for (const TDatensatz &z : m_db.verbindung().zeilen(sql))
      l << z.wertAn(0).toInt();
    return l;
  }

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() { Meldungen::beantworterSetzen({}); }
  void init() {
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(
          "DELETE FROM statistikeingaben; DELETE FROM themen; DELETE FROM unterthemen; DELETE FROM guidethemen; DELETE FROM fuehrungen;"
          "DELETE FROM herkunftzuordnung; DELETE FROM raeume; DELETE FROM raumbelegungen; DELETE FROM geraete; DELETE FROM raumgeraete;"
          "INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, herkunft) VALUES"
          " (1, '2026-05-04 10:00', 10, 1), (2, '2026-05-04 11:00', 20, 1), (3, '2026-05-04 12:00', 30, 1), (4, '2026-05-05 10:00', 40, 1);"
          "INSERT INTO themen (zaehler, thema) VALUES (1, 'Dom'), (2, 'Park');"
          "INSERT INTO unterthemen (zaehler, thema, titel) VALUES (1, 1, 'Krypta');"
          "INSERT INTO guidethemen (guidenr, themennr) VALUES (5, 1);"
          "INSERT INTO herkunftzuordnung (thema, herkunft) VALUES (1, 2);"
          "INSERT INTO raeume (zaehler, bezeichnung) VALUES (1, 'Saal');"
          "INSERT INTO geraete (zaehler, geraet) VALUES (1, 'Beamer');"));
  }

  // No view deletes by key or by a statement of its own: the sources hold no DELETE outside the
  // one delete and the few places whose rows no view shows.
  void keineEigeneLoeschung() {
    const QStringList fehler = fremdeLoeschungen(QStringLiteral(VELMOR_SOURCE_DIR));
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QLatin1Char('\n'))));
  }
  // The scan finds a delete written anywhere else, whatever its form, also in a file whose other
  // routine may delete.
  void findetEineEigeneLoeschung_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("zeile");
    QTest::newRow("nach Schlüssel") << "resources/Neu.cpp" << "v.aendern(QStringLiteral(\"DELETE FROM themen WHERE zaehler = ?\"), {t});";
    QTest::newRow("nach Bedingung") << "resources/Neu.cpp" << "const char *sql = \"delete from statistikeingaben where datum >= ?\";";
    QTest::newRow("mit Verbund") << "resources/Neu.cpp" << "schritt(\"DELETE a FROM raeume a JOIN raeume b ON a.x = b.x\");";
    QTest::newRow("in Stücken") << "resources/Neu.cpp" << "v.aendern(\"DEL\" \"ETE \"\n    \"FROM themen\");";
    QTest::newRow("Verb in einer Variablen") << "resources/Neu.cpp" << "const QString verb = QStringLiteral(\"delete\");";
    QTest::newRow("TRUNCATE") << "resources/Neu.cpp" << "v.aendern(QStringLiteral(\"TRUNCATE TABLE statistikeingaben\"));";
    QTest::newRow("REPLACE") << "resources/Neu.cpp" << "v.aendern(QStringLiteral(\"REPLACE INTO themen (zaehler) VALUES (?)\"), {t});";
    QTest::newRow("erlaubte Datei, andere Routine") << "core/Verknuepfungen.cpp" << "v.aendern(QStringLiteral(\"DELETE FROM guidethemen\"));";
  }
  void findetEineEigeneLoeschung() {
    QFETCH(QString, datei);
    QFETCH(QString, zeile);
    QTemporaryDir baum;
    const QString pfad = baum.filePath(QStringLiteral("src/") + datei);
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(("// löscht\nbool Neu(TVerbindung &v) {\n  " + zeile + "\n}\n").toUtf8());
    f.close();
    const QStringList fehler = fremdeLoeschungen(baum.path());
    QCOMPARE(fehler.size(), 1);
    QVERIFY2(fehler.first().startsWith(QStringLiteral("src/%1:3: %2: Neu").arg(datei, datei)), qPrintable(fehler.first()));
    // The same line in a routine allowed to delete is no finding.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(("bool Verknuepfungensetzen(TVerbindung &v) {\n  " + zeile + "\n}\n").toUtf8());
    f.close();
    QCOMPARE(fremdeLoeschungen(baum.path()).isEmpty(), datei == "core/Verknuepfungen.cpp");
  }

  // A delete of rows as they are now, unchecked, stays for rows that no view shows: each place is
  // named with its reason, and every name in the table still has its place.
  void wieJetztNurWoBegruendet() {
    const QStringList fehler = wieJetztNichtErlaubt(QStringLiteral(VELMOR_SOURCE_DIR));
    QVERIFY2(fehler.isEmpty(), qPrintable(QStringLiteral("Delete as it is now without a reason in the rules:\n") + fehler.join(QLatin1Char('\n'))));
    QSet<QString> gefunden;
    for (const auto &stelle : wieJetztStellen(QStringLiteral(VELMOR_SOURCE_DIR)))
      gefunden.insert(wieJetztErlaubt(stelle.first));
    for (auto it = Erlaubtewiejetztstellen().cbegin(); it != Erlaubtewiejetztstellen().cend(); ++it)
      QVERIFY2(gefunden.contains(it.key()), qPrintable(it.key() + QStringLiteral(" deletes nothing as it is now any more")));
  }
  // The scan finds a new place, whatever form it takes; a delete as read is none.
  void findetNeuesWieJetzt_data() {
    QTest::addColumn<QString>("zeile");
    QTest::newRow("Zeilenloeschenwiejetzt") << "Zeilenloeschenwiejetzt(v, QStringLiteral(\"raeume\"), {1});";
    QTest::newRow("wieJetzt gesetzt") << "a.wieJetzt = true;";
    QTest::newRow("Auftrag ausgeschrieben") << "TLoeschauftrag a{QStringLiteral(\"raeume\"), {TGezeigteZeile{1, {}, {}}}, true};";
    QTest::newRow("Adressen, zwei Zeilen") << "Gruppenentfernen(v,\n                   {TGezeigteZeile{1, {}, QStringLiteral(\"a, b\")}}, true);";
    QTest::newRow("Adressauftrag") << "TLoeschauftrag a = Gruppenloeschauftrag(zeilen, true, false);";
    QTest::newRow("Führungen") << "Zeilenloeschen(v, Fuehrungsloeschauftrag({TGezeigteZeile{f, {}, {}}}, true));";
    QTest::newRow("Nachschlageliste") << "Nachschlagezeilenloeschen(db->Themen, {TGezeigteZeile{t, {}, {}}}, true);";
  }
  void findetNeuesWieJetzt() {
    QFETCH(QString, zeile);
    QTemporaryDir baum;
    QDir().mkpath(baum.filePath(QStringLiteral("src/resources")));
    QFile f(baum.filePath(QStringLiteral("src/resources/Neu.cpp")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(("}\n\nbool Raumweg(TVerbindung &v, const QVariant &stand) {\n"
             "  // Zeilenloeschenwiejetzt(v, t, {1}) in a comment is none\n"
             "  Gruppenentfernen(v, {TGezeigteZeile{1, stand, {}}});\n  " +
             zeile + "\n}\n")
                .toUtf8());
    f.close();
    QCOMPARE(wieJetztNichtErlaubt(baum.path()), QStringList{"resources/Neu.cpp: Raumweg (line 6)"});
  }

  // The connection holds every statement that deletes or overwrites rows, however its text was
  // put together: the verb is read from the statement as it runs.
  void loeschverb_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("verb");
    QTest::newRow("schlicht") << "DELETE FROM themen WHERE zaehler = ?" << "DELETE";
    QTest::newRow("klein, mit Tab") << "delete\tfrom themen" << "DELETE";
    QTest::newRow("Kommentar davor, mehrere Tabellen") << "/* alt */ DeLeTe a FROM raeume a JOIN raeume b ON a.x = b.x" << "DELETE";
    QTest::newRow("Zeilenkommentar, Zeilenumbruch") << "-- leeren\n  TRUNCATE TABLE statistikeingaben" << "TRUNCATE";
    QTest::newRow("REPLACE INTO") << "REPLACE INTO themen (zaehler, thema) VALUES (?, ?)" << "REPLACE";
    QTest::newRow("REPLACE SET") << " replace themen SET thema = ?" << "REPLACE";
    QTest::newRow("Text einer Abfrage") << "SELECT 'DELETE FROM themen'" << "";
    QTest::newRow("REPLACE als Funktion") << "UPDATE themen SET thema = REPLACE(thema, 'a', 'b')" << "";
    QTest::newRow("Einfügen") << "INSERT INTO themen (thema) SELECT thema FROM themen" << "";
  }
  void loeschverb() {
    QFETCH(QString, sql);
    QFETCH(QString, verb);
    QCOMPARE(Loeschverb(sql), verb);
  }

  // Such a statement runs only inside a place allowed to delete, named by its function; any
  // place not allowed around it refuses it too.
  void loeschstellen_data() {
    QTest::addColumn<QStringList>("offen");
    QTest::addColumn<bool>("erlaubt");
    QTest::newRow("keine Stelle") << QStringList() << false;
    QTest::newRow("das eine Löschen") << QStringList{"core/Zeilenloeschen.cpp: Zeilenloeschen"} << true;
    QTest::newRow("die Verknüpfungen") << QStringList{"core/Verknuepfungen.cpp: Verknuepfungensetzen"} << true;
    QTest::newRow("eine neue Stelle") << QStringList{"resources/Raumliste.cpp: Raeumeleeren"} << false;
    QTest::newRow("eine erlaubte Datei, eine andere Funktion") << QStringList{"core/Verknuepfungen.cpp: Verknuepfungenleeren"} << false;
    QTest::newRow("eine neue Stelle um das eine Löschen")
        << QStringList{"tours/Fuehrung.cpp: Aufraeumen", "core/Zeilenloeschen.cpp: Zeilenloeschen"} << false;
    // Rows as they are now: only asked for by a place allowed to, or by the test itself.
    const QString eines = "core/Zeilenloeschen.cpp: Zeilenloeschen";
    QTest::newRow("wie jetzt, erlaubte Stelle") << QStringList{eines, "wie jetzt: tours/Fuehrungloeschen.cpp: Fuehrungzuruecknehmen"} << true;
    QTest::newRow("wie jetzt, neue Stelle") << QStringList{eines, "wie jetzt: resources/Raumliste.cpp: Raeumeleeren"} << false;
    QTest::newRow("wie jetzt, erlaubte Datei, andere Funktion")
        << QStringList{eines, "wie jetzt: tours/Fuehrungloeschen.cpp: Fuehrungloeschen"} << false;
    QTest::newRow("wie jetzt, durch ein Löschen wie gelesen")
        << QStringList{eines, "wie jetzt: tours/Fuehrungloeschen.cpp: Raumbuchungenmitnehmen", eines,
                       "wie jetzt: resources/Raumliste.cpp: Raeumeleeren"}
        << false;
    QTest::newRow("wie jetzt, vom Test selbst") << QStringList{eines, "wie jetzt: /work/tests/core/tst_x.cpp: TestX::f"} << true;
    QTest::newRow("wie jetzt ohne das eine Löschen") << QStringList{"wie jetzt: tours/Fuehrungloeschen.cpp: Fuehrungzuruecknehmen"} << false;
  }
  void loeschstellen() {
    QFETCH(QStringList, offen);
    QFETCH(bool, erlaubt);
    QCOMPARE(Loeschverstoss(QStringLiteral("DELETE FROM themen"), offen).isEmpty(), erlaubt);
    QVERIFY(Loeschverstoss(QStringLiteral("SELECT * FROM themen"), offen).isEmpty());
  }

  // Whose statement it is, from the files of the stack: the test's own data and the other
  // workstation it plays are not held; what a library of the program sends is.
  void absender_data() {
    QTest::addColumn<QStringList>("stapel");
    QTest::addColumn<bool>("test");
    const QString exe = "/work/build/tests/core_tst_x", platform = "/work/build/src/libvelmor_platform.so",
                  qt = "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6";
    QTest::newRow("Test selbst") << QStringList{exe, platform, platform, exe, exe} << true;
    QTest::newRow("Programm") << QStringList{exe, platform, platform, "/work/build/src/libvelmor_core.so", exe} << false;
    QTest::newRow("Programm über Qt") << QStringList{exe, platform, qt, "/work/build/src/libvelmor_tours.so", qt, exe} << false;
    QTest::newRow("Test über die Tabelle") << QStringList{exe, platform, platform, exe} << true;
  }
  void absender() {
    QFETCH(QStringList, stapel);
    QFETCH(bool, test);
    QList<QByteArray> dateien;
    for (const QString &d : stapel)
      dateien << d.toUtf8();
    QCOMPARE(Vomtestselbst(dateien), test);
  }

  // Through the connection as it runs: a delete of the program inside a place nobody allowed is
  // refused and deletes nothing; the one delete and the test's own statements go.
  void loeschungAnDerVerbindung() {
    TESTDATENBANK(m_db);
    QStringList verstoesse;
    QStringList *vorher = Regelverstoesseabfangen(&verstoesse);
    const auto zurueck = qScopeGuard([vorher] { Regelverstoesseabfangen(vorher); });
    {
      const TLoeschstelle neu;
      QVERIFY(!Zeilenloeschenwiejetzt(v(), QStringLiteral("themen"), {2}).ok);
    }
    QCOMPARE(wert("SELECT COUNT(*) FROM themen WHERE zaehler = 2").toInt(), 1);
    QCOMPARE(verstoesse.size(), 1);
    QVERIFY2(verstoesse.first().contains("::loeschungAnDerVerbindung"), qPrintable(verstoesse.first()));
    QVERIFY(Zeilenloeschen(v(), {QStringLiteral("themen"), {TGezeigteZeile{2, stand(QStringLiteral("themen"), 2), {}}}}).ok);
    QCOMPARE(wert("SELECT COUNT(*) FROM themen WHERE zaehler = 2").toInt(), 0);
    // The test's own statement goes; a topic nothing names, so that no row is left naming it.
    QCOMPARE(v().aendern(QStringLiteral("INSERT INTO themen (zaehler, thema) VALUES (3, 'Neu')")), 1);
    QCOMPARE(v().aendern(QStringLiteral("DELETE FROM themen WHERE zaehler = ?"), {3}), 1);
    QCOMPARE(verstoesse.size(), 1);
  }

  // A delete of rows as they are now, asked for by a place nobody allowed, is refused as it runs,
  // whichever way it is asked; the places allowed to ask still delete.
  void wieJetztAnDerVerbindung_data() {
    using Loeschen = Loeschweg;
    QTest::addColumn<Loeschen>("loeschen");
    QTest::newRow("der eine Aufruf, neue Stelle") << Loeschen(ausNeuerStelle);
    QTest::newRow("Auftrag mit wieJetzt") << Loeschen(auftragAusNeuerStelle);
    QTest::newRow("über die Nachschlageliste") << Loeschen(weitergeberAusNeuerStelle);
    QTest::newRow("erlaubte Datei, andere Funktion") << Loeschen(andereFunktionErlaubterDatei);
    QTest::newRow("in den Regeln eines Löschens wie gelesen") << Loeschen(inDenRegelnEinesLoeschens);
    QTest::newRow("eigener Weitergeber einer erlaubten Stelle") << Loeschen([](TDatenbank &d) { return Fuehrungzuruecknehmen(d, true); });
  }
  void wieJetztAnDerVerbindung() {
    TESTDATENBANK(m_db);
    QFETCH(Loeschweg, loeschen);
    QStringList verstoesse;
    QStringList *vorher = Regelverstoesseabfangen(&verstoesse);
    const auto zurueck = qScopeGuard([vorher] { Regelverstoesseabfangen(vorher); });
    QVERIFY(!loeschen(m_modul));
    QCOMPARE(wert("SELECT COUNT(*) FROM themen WHERE zaehler IN (1, 2)").toInt(), 2);
    QCOMPARE(verstoesse.size(), 1);
    QVERIFY2(verstoesse.first().contains(QStringLiteral("wie jetzt")), qPrintable(verstoesse.first()));
    // The place allowed to ask still deletes, and so does the test itself.
    verstoesse.clear();
    QVERIFY(Fuehrungzuruecknehmen(m_modul, false));
    QVERIFY(Zeilenloeschenwiejetzt(v(), QStringLiteral("themen"), {1}).ok);
    QCOMPARE(wert("SELECT COUNT(*) FROM themen WHERE zaehler IN (1, 2)").toInt(), 0);
    QCOMPARE(verstoesse, QStringList());
  }

  // Every write of a statement of its own that names another table's row reads that row first
  // with a lock, in the same routine (Verweisesichern, or the one tick of a link row), but where
  // the row is known to be there.
  void jedeVerknuepfungWirdGeprueft() {
    const QStringList fehler = ungepruefteVerknuepfungen(QStringLiteral(VELMOR_SOURCE_DIR));
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QLatin1Char('\n'))));
  }
  // A writer that forgets it is found, however it writes the link; a check of that same link
  // before the write is what counts.
  void findetEinenUngeprueftenVerweis_data() {
    QTest::addColumn<QString>("rumpf");
    QTest::addColumn<bool>("gefunden");
    const QString pruefen = "Verweisesichern(v, QStringLiteral(\"fuehrungen\"), {{QStringLiteral(\"themennr\"), t}});\n  ";
    QTest::newRow("Spaltenliste") << "v.aendern(QStringLiteral(\"INSERT INTO fuehrungen (von, themennr) VALUES (?, ?)\"), {});" << true;
    QTest::newRow("INSERT … SET") << "v.aendern(QStringLiteral(\"INSERT INTO fuehrungen SET von = ?, themennr = ?\"), {});" << true;
    QTest::newRow("REPLACE") << "v.aendern(QStringLiteral(\"REPLACE INTO fuehrungen (zaehler, themennr) VALUES (?, ?)\"), {});" << true;
    QTest::newRow("in Stücken") << "v.aendern(QStringLiteral(\"INSERT INTO fuehrungen \"\n    \"(von, themennr) VALUES (?, ?)\"), {});" << true;
    QTest::newRow("UPDATE mit Alias") << "v.aendern(QStringLiteral(\"UPDATE fuehrungen f SET f.themennr = ? WHERE f.zaehler = ?\"), {});" << true;
    QTest::newRow("UPDATE über zwei Tabellen")
        << "v.aendern(QStringLiteral(\"UPDATE themen t JOIN fuehrungen f ON f.themennr = t.zaehler SET t.thema = ?, f.themennr = ?\"), {});"
        << true;
    QTest::newRow("Spalten zur Laufzeit") << "v.aendern(QStringLiteral(\"INSERT INTO fuehrungen (%1) VALUES (%2)\").arg(s, w), {});" << true;
    QTest::newRow("ein anderer Verweis geprüft")
        << "Verweisesichern(v, QStringLiteral(\"fuehrungen\"), {{QStringLiteral(\"gruppennr\"), g}});\n  "
           "v.aendern(QStringLiteral(\"UPDATE fuehrungen SET gruppennr = ?, themennr = ? WHERE zaehler = ?\"), {});"
        << true;
    QTest::newRow("derselbe Spaltenname, andere Tabelle")
        << "Verweisesichern(v, QStringLiteral(\"guidethemen\"), {{QStringLiteral(\"themennr\"), t}});\n  "
           "v.aendern(QStringLiteral(\"INSERT INTO fuehrungen (von, themennr) VALUES (?, ?)\"), {});"
        << true;
    QTest::newRow("geprüft erst danach")
        << "v.aendern(QStringLiteral(\"INSERT INTO fuehrungen (von, themennr) VALUES (?, ?)\"), {});\n  " + pruefen << true;
    QTest::newRow("derselbe Verweis geprüft") << pruefen + "v.aendern(QStringLiteral(\"INSERT INTO fuehrungen SET themennr = ?\"), {});" << false;
    QTest::newRow("kein Verweis") << "v.aendern(QStringLiteral(\"UPDATE fuehrungen f SET f.bemerkung = ?\"), {});" << false;
  }
  void findetEinenUngeprueftenVerweis() {
    QFETCH(QString, rumpf);
    QFETCH(bool, gefunden);
    QTemporaryDir baum;
    QDir().mkpath(baum.filePath(QStringLiteral("src/tours")));
    QFile f(baum.filePath(QStringLiteral("src/tours/Neu.cpp")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(("}\nbool neu(TVerbindung &v, int t, int g) {\n  " + rumpf + "\n}\n").toUtf8());
    f.close();
    const QStringList fehler = ungepruefteVerknuepfungen(baum.path());
    QVERIFY2(fehler.isEmpty() != gefunden, qPrintable(fehler.join(QLatin1Char('\n'))));
    if (gefunden)
      QCOMPARE(fehler.filter(QRegularExpression(QStringLiteral("^src/tours/Neu\\.cpp:\\d+: fuehrungen\\.themennr$"))).size(), 1);
  }

  // Every integer column of the schema that names another table's row is in the one table of
  // links (kept on purpose or not), every link names a column and a table the schema has, and
  // every table whose rows a view can delete carries its state.
  void jedeVerknuepfungIstVerzeichnet() {
    TESTDATENBANK(m_db);
    const QStringList fehlend = unverzeichneteVerknuepfungen(v());
    QVERIFY2(fehlend.isEmpty(), qPrintable(fehlend.join(QLatin1Char('\n'))));
    QSet<QString> tabellen, spalten;
    for (const TDatensatz &z : v().zeilen(QStringLiteral("SELECT LOWER(TABLE_NAME) t, LOWER(COLUMN_NAME) s "
                                                         "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"))) {
      tabellen.insert(z.alsText("t"));
      spalten.insert(z.alsText("t") + QLatin1Char('.') + z.alsText("s"));
    }
    for (const TVerweis &x : Verweise()) {
      const QString name = QLatin1String(x.tabelle) + QLatin1Char('.') + QLatin1String(x.spalte);
      QVERIFY2(spalten.contains(name), qPrintable(name));
      QVERIFY2(!*x.ziel || tabellen.contains(QLatin1String(x.ziel)), x.ziel);
      QVERIFY2(!kZahlen.contains(name), qPrintable(name));
    }
    // What a delete reads with a lock by a link is indexed by it: the lock holds that key alone.
    QSet<QString> indiziert;
    for (const TDatensatz &z : v().zeilen(QStringLiteral("SELECT LOWER(TABLE_NAME) t, LOWER(COLUMN_NAME) s FROM information_schema.STATISTICS "
                                                         "WHERE TABLE_SCHEMA = DATABASE() AND SEQ_IN_INDEX = 1")))
      indiziert.insert(z.alsText("t") + QLatin1Char('.') + z.alsText("s"));
    for (const TVerweis &x : Verweise()) {
      const QString name = QLatin1String(x.tabelle) + QLatin1Char('.') + QLatin1String(x.spalte);
      if (x.beimLoeschen != TBeimLoeschen::Behalten && x.beimLoeschen != TBeimLoeschen::Eigen)
        QVERIFY2(indiziert.contains(name), qPrintable(name + QStringLiteral(" has no index")));
    }
    // Every table keyed by zaehler carries its state, but the search's pieces.
    for (const TDatensatz &z : v().zeilen(QStringLiteral("SELECT LOWER(TABLE_NAME) t FROM information_schema.COLUMNS WHERE "
                                                         "TABLE_SCHEMA = DATABASE() AND COLUMN_NAME = 'zaehler' AND COLUMN_KEY = 'PRI'"))) {
      const QString t = z.alsText("t");
      if (t.startsWith(QLatin1String("gruppentrigramme")) || t.startsWith(QLatin1String("gruppensuchnachtrag")))
        continue;
      QVERIFY2(spalten.contains(t + QStringLiteral(".zeilenstand")), qPrintable(t));
    }
  }

  // A delete empties the link of every tour that names the row, also the tour whose own number
  // is the deleted row's: keys of two tables never compare (a new installation counts all from 1).
  void jedeNennendeFuehrungWirdGeleert_data() {
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<QString>("spalte");
    QTest::newRow("Gruppe") << "gruppen" << "gruppennr";
    QTest::newRow("Ansprechpartner") << "gruppen" << "ansprechpartnernr";
    QTest::newRow("Raumbelegung") << "raumbelegungen" << "raumbelegungszaehler";
    QTest::newRow("Unterthema") << "unterthemen" << "subthema";
  }
  void jedeNennendeFuehrungWirdGeleert() {
    TESTDATENBANK(m_db);
    QFETCH(QString, tabelle);
    QFETCH(QString, spalte);
    QVERIFY(m_db.sqlLaden("DELETE FROM gruppen; DELETE FROM raumbelegungen; DELETE FROM unterthemen;"
                          "INSERT INTO gruppen (zaehler, name) VALUES (2, 'Schule');"
                          "INSERT INTO raumbelegungen (zaehler, von, raumnr) VALUES (2, '2026-05-04 10:00', 1);"
                          "INSERT INTO unterthemen (zaehler, thema, titel) VALUES (2, 1, 'Turm');"));
    QVERIFY(m_db.sqlLaden(QStringLiteral("INSERT INTO fuehrungen (zaehler, von, %1) VALUES (1, '2026-05-04 10:00', 2), "
                                         "(2, '2026-05-04 11:00', 2), (3, '2026-05-04 12:00', 2);")
                              .arg(spalte)));
    QVERIFY(Zeilenloeschenwiejetzt(v(), tabelle, {2}).ok);
    QCOMPARE(wert(QStringLiteral("SELECT COUNT(*) FROM fuehrungen WHERE %1 = 2").arg(spalte)).toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen").toInt(), 3);
  }

  // A link left out of the table of links is found, also where it is part of its table's primary
  // key: the two links of a link row keyed by their pair, the one link of a row keyed by it.
  void findetEineFehlendeVerknuepfung_data() {
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<QStringList>("gefunden");
    QTest::newRow("Schlüssel aus zwei Verknüpfungen") << "raumthemen (raumnr INT NOT NULL, themennr INT NOT NULL, PRIMARY KEY (raumnr, themennr))"
                                                      << QStringList{"raumthemen.raumnr", "raumthemen.themennr"};
    QTest::newRow("Schlüssel aus einer Verknüpfung") << "themensperren (themennr INT NOT NULL PRIMARY KEY, bis DATETIME NULL)"
                                                     << QStringList{"themensperren.themennr"};
    QTest::newRow("eigener Schlüssel und Verknüpfung") << "raumnotizen (zaehler INT NOT NULL AUTO_INCREMENT PRIMARY KEY, raumnr INT NULL)"
                                                       << QStringList{"raumnotizen.raumnr"};
  }
  void findetEineFehlendeVerknuepfung() {
    TESTDATENBANK(m_db);
    QFETCH(QString, tabelle);
    QFETCH(QStringList, gefunden);
    QVERIFY2(m_db.sqlLaden(QStringLiteral("CREATE TABLE ") + tabelle), qPrintable(m_db.fehler()));
    const auto weg = qScopeGuard([&] { m_db.sqlLaden(QStringLiteral("DROP TABLE ") + tabelle.section(QLatin1Char(' '), 0, 0)); });
    QStringList erwartet;
    for (const QString &s : gefunden)
      erwartet << s + QStringLiteral(" names a row but is not in the table of links");
    QCOMPARE(unverzeichneteVerknuepfungen(v()), erwartet);
  }

  // A delete by condition becomes a delete of the rows shown: a row the other workstation changed
  // or added after the view read them stays and is named, one it deleted is simply gone.
  void nurWieGezeigt() {
    TESTDATENBANK(m_db);
    QList<TGezeigteZeile> gezeigt;
    for (int e : {1, 2, 3})
      gezeigt << TGezeigteZeile{e, stand(QStringLiteral("statistikeingaben"), e), QString::number(e)};
    Fremdsitzung dort(m_db.daten());
    dort.senden("UPDATE statistikeingaben SET besucheranzahl = 21 WHERE zaehler = 2");
    dort.senden("DELETE FROM statistikeingaben WHERE zaehler = 3");
    dort.senden("INSERT INTO statistikeingaben (zaehler, datum, besucheranzahl, herkunft) VALUES (9, '2026-05-04 15:00', 5, 1)");
    QVERIFY(dort.warten());
    TLoeschauftrag a{QStringLiteral("statistikeingaben"), gezeigt};
    a.bereich = TBedingung(QStringLiteral("datum >= '2026-05-04' AND datum < '2026-05-05'"));
    const TLoeschergebnis e = Zeilenloeschen(v(), a);
    QVERIFY(e.ok);
    QCOMPARE(e.geloescht, QList<int>({1}));
    QCOMPARE(e.geaendert.size(), 1);
    QCOMPARE(e.geaendert.first().schluessel, 2);
    QCOMPARE(e.weg.size(), 1);
    QCOMPARE(e.hinzugekommen.size(), 1);
    QCOMPARE(e.hinzugekommen.first().alsInt("zaehler"), 9);
    QCOMPARE(schluessel("SELECT zaehler FROM statistikeingaben ORDER BY zaehler"), QList<int>({2, 4, 9}));
    const QString text = Loeschergebnistext(e, {QStringLiteral("Eintrag"), QStringLiteral("Einträge")}, 3,
                                            [](const TDatensatz &z) { return z.alsText("zaehler"); });
    QVERIFY2(text.contains(QStringLiteral("1 Eintrag wurde inzwischen an einem anderen Arbeitsplatz geändert und nicht gelöscht:\r2")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1 Eintrag wurde inzwischen an einem anderen Arbeitsplatz hinzugefügt und nicht gelöscht:\r9")),
             qPrintable(text));
  }

  // What this workstation itself wrote since the view read the row is no other workstation's
  // change: the row goes.
  void eigeneAenderungHaeltNichtAuf() {
    TESTDATENBANK(m_db);
    const QVariant gelesen = stand(QStringLiteral("themen"), 2);
    TTabelle themen(v(), QStringLiteral("themen"));
    QVERIFY(themen.oeffnen());
    TDatensatz t = *themen.finden(2);
    const TDatensatz vorher = t;
    t.setzen(QStringLiteral("thema"), QStringLiteral("Parkanlage"));
    QVERIFY(themen.aendern(t, &vorher));
    const TLoeschergebnis e = Zeilenloeschen(v(), {QStringLiteral("themen"), {TGezeigteZeile{2, gelesen, {}}}});
    QVERIFY(e.ok);
    QCOMPARE(e.geloescht, QList<int>({2}));
  }

  // What names a deleted row follows its link: rows that exist only for it go (their own followers
  // too), a row that still uses it keeps it, read with a lock.
  void wasIhnNenntFolgt() {
    TESTDATENBANK(m_db);
    // A topic: its sub-topics, guide links and origin links go with it.
    TLoeschergebnis e = Zeilenloeschen(v(), {QStringLiteral("themen"), {TGezeigteZeile{1, stand(QStringLiteral("themen"), 1), {}}}});
    QVERIFY(e.ok);
    QCOMPARE(e.geloescht, QList<int>({1}));
    QCOMPARE(wert("SELECT COUNT(*) FROM unterthemen").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM guidethemen").toInt(), 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM herkunftzuordnung").toInt(), 0);
    // A topic a tour is booked on stays.
    QVERIFY(m_db.sqlLaden("INSERT INTO fuehrungen (zaehler, themennr, von) VALUES (3, 2, '2026-05-04 10:00');"));
    e = Zeilenloeschen(v(), {QStringLiteral("themen"), {TGezeigteZeile{2, stand(QStringLiteral("themen"), 2), {}}}});
    QVERIFY(e.ok);
    QCOMPARE(e.benutzt.size(), 1);
    QCOMPARE(wert("SELECT COUNT(*) FROM themen WHERE zaehler = 2").toInt(), 1);
  }

  // A topic deleted while the other workstation books a tour on it: whoever is second waits for
  // the first and sees what it did. Here the booking comes first and holds the topic.
  void gebuchtWaehrendGeloescht() {
    TESTDATENBANK(m_db);
    const QVariant gelesen = stand(QStringLiteral("themen"), 2);
    Fremdsitzung dort(m_db.daten());
    dort.senden("START TRANSACTION");
    dort.senden("INSERT INTO fuehrungen (zaehler, themennr, von) VALUES (4, 2, '2026-05-04 10:00')");
    QVERIFY(dort.warten());
    // The other stores its tour while this delete already waits.
    dort.senden("DO SLEEP(0.5)");
    dort.senden("COMMIT");
    const TLoeschergebnis e = Zeilenloeschen(v(), {QStringLiteral("themen"), {TGezeigteZeile{2, gelesen, {}}}});
    QVERIFY(dort.warten());
    QVERIFY(e.ok);
    QCOMPARE(e.benutzt.size(), 1);
    QCOMPARE(wert("SELECT COUNT(*) FROM themen WHERE zaehler = 2").toInt(), 1);
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungen WHERE themennr = 2").toInt(), 1);
  }

  // A write that names a row another workstation deleted stores nothing and says which: a tour on
  // a deleted topic, a booking in a deleted room, a device ticked that is gone.
  void verweisAufGeloeschtes_data() {
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<QString>("spalte");
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("Thema") << "fuehrungen" << "themennr" << "DELETE FROM themen WHERE zaehler = 2"
                           << "Das Thema wurde inzwischen an einem anderen Arbeitsplatz gelöscht.";
    QTest::newRow("Raum") << "raumbelegungen" << "raumnr" << "DELETE FROM raeume WHERE zaehler = 1"
                          << "Der Raum wurde inzwischen an einem anderen Arbeitsplatz gelöscht.";
  }
  void verweisAufGeloeschtes() {
    TESTDATENBANK(m_db);
    QFETCH(QString, tabelle);
    QFETCH(QString, spalte);
    QFETCH(QString, weg);
    QFETCH(QString, meldung);
    QVERIFY(m_db.sqlLaden(QStringLiteral("INSERT INTO %1 (zaehler, von) VALUES (7, '2026-05-04 10:00');").arg(tabelle)));
    TTabelle t(v(), tabelle);
    QVERIFY(t.oeffnen());
    TDatensatz z = *t.finden(7);
    const TDatensatz vorher = z;
    QVERIFY(m_db.verbindung().aendern(weg) == 1);
    z.setzen(spalte, tabelle == QLatin1String("fuehrungen") ? 2 : 1);
    QVERIFY(!t.aendern(z, &vorher));
    QVERIFY(t.verweisFehlt());
    QCOMPARE(t.meldung(), meldung);
    QVERIFY(wert(QStringLiteral("SELECT %1 FROM %2 WHERE zaehler = 7").arg(spalte, tabelle)).isNull());
  }
  // A link kept on purpose: tours go on naming a deleted age structure. Carried over (a split
  // part takes its tour's master data) the key is stored as it stands, by update and by insert;
  // picked anew it is a row gone, refused by name, whether other rows name it or not.
  void behaltenerVerweis() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("DELETE FROM fuehrungenaltersstruktur;"
                          "INSERT INTO fuehrungenaltersstruktur (zaehler, name) VALUES (1, 'Kinder'), (2, 'Erwachsene'), (3, 'Senioren');"
                          "INSERT INTO fuehrungen (zaehler, von, fuehrungenaltersstruktur) VALUES"
                          " (7, '2026-05-04 10:00', 2), (8, '2026-05-04 10:00', 1);"));
    // Another workstation deletes two of them; the tours keep the key of the first.
    QVERIFY(Zeilenloeschenwiejetzt(m_db.verbindung(), QStringLiteral("fuehrungenaltersstruktur"), {2, 3}).ok);
    QCOMPARE(wert("SELECT COUNT(*) FROM fuehrungenaltersstruktur").toInt(), 1);
    QCOMPARE(wert("SELECT fuehrungenaltersstruktur FROM fuehrungen WHERE zaehler = 7").toInt(), 2);

    TTabelle t(v(), QStringLiteral("fuehrungen"));
    QVERIFY(t.oeffnen());
    TDatensatz z = *t.finden(8);
    TDatensatz vorher = z;
    z.setzen(QStringLiteral("fuehrungenaltersstruktur"), 2);
    QVERIFY(!t.aendern(z, &vorher));
    QCOMPARE(t.meldung(), QStringLiteral("Die Altersstruktur wurde inzwischen an einem anderen Arbeitsplatz gelöscht."));
    {
      const TVerweisuebernahme uebernahme;
      QVERIFY2(t.aendern(z, &vorher), qPrintable(t.meldung()));
      QCOMPARE(wert("SELECT fuehrungenaltersstruktur FROM fuehrungen WHERE zaehler = 8").toInt(), 2);

      TDatensatz neu = t.neuerDatensatz();
      neu.setzen(QStringLiteral("von"), QDateTime(QDate(2026, 5, 5), QTime(10, 0)));
      neu.setzen(QStringLiteral("fuehrungenaltersstruktur"), 2);
      const QVariant schluessel = t.einfuegen(neu);
      QVERIFY2(schluessel.isValid(), qPrintable(t.meldung()));
      QCOMPARE(m_db.verbindung().einzelwert("SELECT fuehrungenaltersstruktur FROM fuehrungen WHERE zaehler = ?", {schluessel}).toInt(), 2);
    }

    // Picked anew: refused, though tour 7 still names 2; a key no row names likewise.
    z = *t.finden(8);
    vorher = z;
    z.setzen(QStringLiteral("fuehrungenaltersstruktur"), 3);
    QVERIFY(!t.aendern(z, &vorher));
    QVERIFY(t.verweisFehlt());
    QCOMPARE(t.meldung(), QStringLiteral("Die Altersstruktur wurde inzwischen an einem anderen Arbeitsplatz gelöscht."));
    QCOMPARE(wert("SELECT fuehrungenaltersstruktur FROM fuehrungen WHERE zaehler = 8").toInt(), 2);
  }
  void geraetAufGeloeschtes() {
    TESTDATENBANK(m_db);
    QVERIFY(m_db.sqlLaden("INSERT INTO raumbelegungen (zaehler, raumnr, von) VALUES (5, 1, '2026-05-04 10:00');"));
    QVERIFY(m_db.verbindung().aendern("DELETE FROM geraete WHERE zaehler = 1") == 1);
    QString meldung;
    QVERIFY(!Verknuepfungensetzen(v(), TVerknuepfung::Raumgeraete, 5, {1}, {1}, &meldung));
    QCOMPARE(meldung, QStringLiteral("Das Gerät wurde inzwischen an einem anderen Arbeitsplatz gelöscht."));
    QCOMPARE(wert("SELECT COUNT(*) FROM raumgeraete").toInt(), 0);
  }
};

QTEST_MAIN(TestZeilenloeschen)
#include "tst_zeilenloeschen.moc"

// What follows stands, for the rules, where a developer in a hurry would write it: in the program's
// sources. Nothing may follow it in this file.
namespace {
#line 1 "/src/resources/Raumliste.cpp"
bool ausNeuerStelle(TDatenbank &d) { return Zeilenloeschenwiejetzt(d.Connection, QStringLiteral("themen"), {2}).ok; }
bool auftragAusNeuerStelle(TDatenbank &d) {
  TLoeschauftrag a{QStringLiteral("themen"), {TGezeigteZeile{2, {}, {}}}};
  a.wieJetzt = true;
  return Zeilenloeschen(d.Connection, a).ok;
}
bool weitergeberAusNeuerStelle(TDatenbank &d) { return Nachschlagezeilenloeschen(d.Themen, {TGezeigteZeile{2, {}, {}}}, true).ok; }
bool inDenRegelnEinesLoeschens(TDatenbank &d) {
  TLoeschauftrag a{QStringLiteral("themen"), {TGezeigteZeile{1, Zeilenstandlesen(d.Connection, QStringLiteral("themen"), 1), {}}}};
  a.davor = [](TVerbindung &v, const TGezeigteZeile &, QString *) {
    return Zeilenloeschenwiejetzt(v, QStringLiteral("themen"), {2}).ok ? TSchreibergebnis::Ok : TSchreibergebnis::Fehler;
  };
  return Zeilenloeschen(d.Connection, a).ok;
}
bool Themenweg(TDatenbank &d, bool wieJetzt) { return Nachschlagezeilenloeschen(d.Themen, {TGezeigteZeile{2, {}, {}}}, wieJetzt).ok; }
#line 1 "/src/tours/Fuehrungloeschen.cpp"
bool andereFunktionErlaubterDatei(TDatenbank &d) { return Zeilenloeschenwiejetzt(d.Connection, QStringLiteral("themen"), {2}).ok; }
bool Fuehrungzuruecknehmen(TDatenbank &d, bool ueberEigenenWeitergeber) {
  return ueberEigenenWeitergeber ? Themenweg(d, true) : Zeilenloeschenwiejetzt(d.Connection, QStringLiteral("themen"), {2}).ok;
}
}  // namespace
