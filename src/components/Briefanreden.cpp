/*
 * Builds salutation texts and address blocks for letters from plain strings and record fields. The
 * salutation helpers compare the upper-cased salutation word against fixed word sets.
 * Adressblockerstellen chooses between the business and the private data of a TDatensatz, collects
 * the lines into a TAdressblock and joins them with the separator. laendervorsatz, with
 * Bundeslandpruefen, decides whether a country goes in front of the postal code. The out-argument
 * overload passes the global Adressartabfragen, so the business-or-private question comes at most
 * once until that flag is set again.
 */
#include "Briefanreden.h"

#include "core/Datenbanken.h"
#include "core/Tools.h"

namespace {
QString ohneBlanks(const QString &text) {
  QString t = text;
  t.remove(QLatin1Char(' '));
  return t;
}

// Upper case of the letters a to z only, as the federal state check compares.
QString grossAZ(const QString &text) {
  QString t = text;
  // Only ASCII letters are shifted, so umlauts stay lower case: "Thüringen" becomes "THüRINGEN",
  // which matches no list entry.
  for (QChar &c : t)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  return t;
}

QString feld(const TDatensatz &s, const char *name) { return s.alsText(QLatin1String(name)); }
}

void Briefanredeermitteln(const QString &anrede, const QString &name, const QString &vorname, QString &ergebnis, bool formal) {
  ergebnis = Briefanredeermitteln(anrede, name, vorname, formal);
}

QString Briefanredeermitteln(const QString &anrede, const QString &name, const QString &vorname, bool formal) {
  // Blanks go before the comparison, so " herr n" becomes "HERRN" and counts as a man.
  const QString a = ohneBlanks(anrede).toUpper();
  // Formal uses the surname ("Sehr geehrter Herr Muster,"), informal the first name ("Lieber
  // Max,").
  if (a == QLatin1String("HERR") || a == QLatin1String("HERRN") || a == QLatin1String("MR."))
    return formal ? QStringLiteral("Sehr geehrter Herr ") + name + QLatin1Char(',') : QStringLiteral("Lieber ") + vorname + QLatin1Char(',');
  if (a == QLatin1String("FRAU") || a == QStringLiteral("FRÄULEIN") || a == QLatin1String("MRS.") || a == QLatin1String("MS."))
    return formal ? QStringLiteral("Sehr geehrte Frau ") + name : QStringLiteral("Liebe ") + vorname + QLatin1Char(',');
  // Any other word, empty included, gives the neutral greeting whether formal or not.
  return QStringLiteral("Sehr geehrte Damen und Herren");
}

QString Anredeuebersetzen(const QString &sprache, const QString &anrede) {
  // Unlike Briefanredeermitteln, blanks are kept, so " Herr" matches nothing.
  const QString a = anrede.toUpper();
  const bool herr = a == QLatin1String("HERR") || a == QLatin1String("HERRN");
  if (sprache == QLatin1String("englisch"))
    return herr ? QStringLiteral("Mr.") : a == QLatin1String("FRAU") ? QStringLiteral("Ms.") : QString();
  if (sprache == QStringLiteral("französisch"))
    return herr ? QStringLiteral("M.") : a == QLatin1String("FRAU") ? QStringLiteral("Mme.") : QString();
  // For any other language only exactly "HERR" in any case is rewritten; "Herrn" or "Frau" come
  // back as written.
  return a == QLatin1String("HERR") ? QStringLiteral("Herr") : anrede;
}

QString Anredelangermitteln(const QString &anrede) {
  const QString a = anrede.toUpper();
  if (a == QLatin1String("FRAU"))
    return QStringLiteral("Sehr geehrte Frau");
  if (a == QLatin1String("HERR") || a == QLatin1String("HERRN"))
    return QStringLiteral("Sehr geehrter Herr");
  if (a == QLatin1String("FIRMA"))
    return QStringLiteral("Sehr geehrte Damen und Herren");
  // Matched without points: "Ms" gives "Dear Ms.", while "Ms." gives an empty string.
  if (a == QLatin1String("MS"))
    return QStringLiteral("Dear Ms.");
  if (a == QLatin1String("MRS"))
    return QStringLiteral("Dear Mrs.");
  if (a == QLatin1String("MR"))
    return QStringLiteral("Dear Mr.");
  return {};
}

bool Bundeslandpruefen(const QString &text) {
  static const QStringList laender{
      QStringLiteral("BADEN-WÜRTTEMBERG"), QStringLiteral("BAYERN"), QStringLiteral("BERLIN"), QStringLiteral("BRANDENBURG"),
      QStringLiteral("BREMEN"), QStringLiteral("HAMBURG"), QStringLiteral("HESSEN"), QStringLiteral("MECKLENBURG-VORPOMMERN"),
      QStringLiteral("NIEDERSACHSEN"), QStringLiteral("NORDRHEIN-WESTFALEN"), QStringLiteral("RHEINLAND-PFALZ"),
      QStringLiteral("SAARLAND"), QStringLiteral("SACHSEN"), QStringLiteral("SACHSEN-ANHALT"), QStringLiteral("SCHLESWIG-HOLSTEIN"),
      QStringLiteral("THÜRINGEN")};
  // The literal comparisons cover the two states with an umlaut, which the ASCII-only upper casing
  // cannot match in the list.
  return laender.contains(grossAZ(text)) || text == QStringLiteral("Baden-Württemberg") || text == QStringLiteral("Thüringen");
}

namespace {
// Country in front of the postal code, followed by a blank; empty for Germany and its states.
QString laendervorsatz(const QString &land, const QString &staat) {
  // No prefix for an empty country, "Deutschland" or a federal state.
  if (Bundeslandpruefen(land) || land.isEmpty() || land == QLatin1String("Deutschland"))
    return {};
  // "Ausland" in any case takes the country from the state field: land "Ausland", staat
  // "Österreich" gives "Österreich " before the postal code; an empty staat gives no prefix.
  const QString t = land.toLower() == QLatin1String("ausland") ? staat : land;
  return t.isEmpty() ? QString() : t + QLatin1Char(' ');
}
}

TAdressblock Adressblockerstellen(const TDatensatz &satz, const TDatensatz *kontakt, const QString &tabelle, const QString &trenner,
                                  const QString &sprache, bool *adressartFragen) {
  const QString s = trenner.isEmpty() ? QStringLiteral("\r") : trenner;
  const QString sp = sprache.isEmpty() ? QStringLiteral("deutsch") : sprache;
  const QString art = tabelle.toLower();
  TAdressblock b;
  auto zeile = [&b](const QString &z) { b.zeilen << z; };

  // The title with a trailing blank, only when the column exists and holds text, so it can be put
  // straight before a name.
  const QString titel = satz.hat(QStringLiteral("titel")) && !feld(satz, "titel").isEmpty() ? feld(satz, "titel") + QLatin1Char(' ')
                                                                                              : QString();
  const QString strasse = feld(satz, "strasse");
  const QString strassedienst = feld(satz, "strassedienst");
  bool dienstlich = satz.alsBool(QStringLiteral("institution"));
  // The institution flag holds only when a business street exists or the private street is empty:
  // institution set, no business street and a private "Hauptstr." gives the private block.
  if (strassedienst.isEmpty() && !strasse.isEmpty())
    dienstlich = false;
  // The flag is cleared even when no question follows; the user is asked only when both streets
  // are filled.
  if (adressartFragen && *adressartFragen) {
    *adressartFragen = false;
    if (!strassedienst.isEmpty() && !strasse.isEmpty())
      dienstlich = Meldungsdialoganzeigen(QStringLiteral("Der Datensatz enthält sowohl dienstliche als auch private Daten.\r"
                                                         "Welche Daten sollen genutzt werden?"),
                                          Meldungsart::Frage, {Antwort::Ja, Antwort::Nein},
                                          {QStringLiteral("dienstlich"), QStringLiteral("privat")}) == Antwort::Ja;
  }

  const QString anrede = feld(satz, "anrede");
  const QString wort = Anredeuebersetzen(sp, anrede);
  const QString name = feld(satz, "name");
  const QString vorname = feld(satz, "vorname");
  if (dienstlich) {
    const QString org = feld(satz, "organisation");
    const QString org2 = feld(satz, "organisation2");
    if (!org.isEmpty())
      zeile(org);
    if (!org2.isEmpty() && org2 != org)
      zeile(org2);
    if (!feld(satz, "abteilung").isEmpty())
      zeile(feld(satz, "abteilung"));
    const QString position = feld(satz, "position");
    // With a first name the line is title, first and surname; with no surname the position stands
    // in; with neither no name line is added.
    if (!vorname.isEmpty()) {
      if (!name.isEmpty())
        zeile(titel + vorname + QLatin1Char(' ') + name);
      else if (!position.isEmpty())
        zeile(position);
    } else {
      QString namenszeile;
      if (!name.isEmpty())
        namenszeile = (wort.isEmpty() ? QString() : wort + QLatin1Char(' ')) + titel + name;
      else if (!position.isEmpty())
        namenszeile = position;
      if (!namenszeile.isEmpty())
        zeile(namenszeile);
      // The contact line is left out when it repeats the name line.
      if (kontakt && !kontakt->leer()) {
        const QString k = Anredeuebersetzen(sp, kontakt->alsText(QStringLiteral("anrede"))) + QLatin1Char(' ') + titel +
                          kontakt->alsText(QStringLiteral("name"));
        if (k != namenszeile)
          zeile(k);
      }
    }
    // Street and city lines are added even when empty.
    zeile(strassedienst);
    zeile(laendervorsatz(feld(satz, "landdienst"), feld(satz, "staatdienst")) + feld(satz, "plzdienst") + QLatin1Char(' ') +
          feld(satz, "ortdienst"));
  } else {
    // On group lists a record that has only a business street takes its business address but keeps
    // the private layout.
    const bool adressliste = art == QLatin1String("sqlgruppen") || art == QLatin1String("gruppenmaske");
    const bool dienstsatz = adressliste && !strassedienst.isEmpty() && strasse.isEmpty();
    zeile(wort);
    zeile(vorname.isEmpty() ? titel + name : titel + vorname + QLatin1Char(' ') + name);
    if (dienstsatz) {
      zeile(strassedienst);
      zeile(laendervorsatz(feld(satz, "landdienst"), feld(satz, "staatdienst")) + feld(satz, "plzdienst") + QLatin1Char(' ') +
            feld(satz, "ortdienst"));
    } else {
      zeile(strasse);
      zeile(laendervorsatz(feld(satz, "land"), feld(satz, "staat")) + feld(satz, "plz") + QLatin1Char(' ') + feld(satz, "ort"));
    }
  }
  // Every line, the last and empty ones included, is followed by the separator, so an empty line
  // shows as two separators in a row.
  for (const QString &z : std::as_const(b.zeilen))
    b.block += z + s;
  return b;
}

void Adressblockerstellen(const TDatensatz &satz, const TDatensatz *kontakt, const QString &tabelle, const QString &trenner,
                          QString &zeile1, QString &zeile2, QString &zeile3, QString &zeile4, QString &zeile5,
                          const QString &sprache, QString &block) {
  // Lines past the block's end come back empty from zeile.
  const TAdressblock b = Adressblockerstellen(satz, kontakt, tabelle, trenner, sprache, &Adressartabfragen);
  zeile1 = b.zeile(1);
  zeile2 = b.zeile(2);
  zeile3 = b.zeile(3);
  zeile4 = b.zeile(4);
  zeile5 = b.zeile(5);
  block = b.block;
}
