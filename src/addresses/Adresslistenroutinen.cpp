/*
 * Bulk work behind the address list on the gruppen table: copying one address with its permission
 * rows, sorting out persons and institutions, recomputing the display columns of every row,
 * marking rows for the education module and reading the imported rows. It also builds the e-mail
 * CSV, the clipboard text and the column kinds. Row changes go through schreiben, which skips
 * unchanged rows and otherwise hands TTabelle::aendern the row as it was read. Selected rows are
 * read in blocks of 500 keys and the whole-table walk in blocks of 1000, each inside a
 * TTransaktion that is confirmed with bestaetigen at the end.
 */
#include "Adresslistenroutinen.h"
#include "core/Zeilenstand.h"

#include "Adressroutinen.h"
#include "core/Datenbanken.h"
#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringEncoder>

namespace {


QString text(const TDatensatz &z, const char *spalte) { return z.alsText(QLatin1String(spalte)); }
bool leer(const TDatensatz &z, const char *spalte) { return text(z, spalte).isEmpty(); }

// Moves a value from one column to another (the source becomes empty).
void verschieben(TDatensatz &z, const char *von, const char *nach) {
  // Whatever nach held is overwritten.
  z.setzen(QLatin1String(nach), z.wert(QLatin1String(von)));
  z.setzen(QLatin1String(von), QString());
}

// The rows of gruppen with these keys, locked for the caller's transaction.
bool zeilenLesen(TVerbindung &v, const QList<int> &gruppen, QList<TDatensatz> &zeilen) {
  // At most 500 bound values per statement; for example, 1,200 keys make three queries of 500, 500
  // and 200.
  for (int anfang = 0; anfang < gruppen.size(); anfang += 500) {
    const QList<int> block = gruppen.mid(anfang, 500);
    QVariantList werte;
    QStringList fragen;
    for (int g : block) {
      werte << g;
      fragen << QStringLiteral("?");
    }
    QSqlQuery q = v.neueAbfrage();
    // The FOR UPDATE lock lasts only as long as the caller's open transaction; each block comes
    // back sorted by key.
    if (!v.ausfuehren(q, QStringLiteral("SELECT * FROM gruppen WHERE zaehler IN (%1) ORDER BY zaehler FOR UPDATE").arg(fragen.join(',')),
                      werte))
      return false;
    const TZeilenleser leser(q, QStringLiteral("gruppen"));
    while (q.next())
      zeilen << leser.zeile();
  }
  return true;
}

bool schreiben(TTabelle &gruppen, const TDatensatz &neu, const TDatensatz &alt) {
  // No difference means no write and counts as success; otherwise the old row goes along as the
  // state that the write is compared against.
  if (neu.unterschiede(alt).isEmpty())
    return true;
  return gruppen.aendern(neu, &alt);
}

TTabelle *gruppentabelle() {
  TDatenbank *d = Datenbank();
  if (!d)
    return nullptr;
  // Opens the table on first use; a table that cannot be opened gives nullptr.
  if (!d->Gruppen.offen() && !d->Gruppen.oeffnen())
    return nullptr;
  return &d->Gruppen;
}

} // namespace

int Adressekopieren(int gruppe) {
  TDatenbank *d = Datenbank();
  TTabelle *gruppen = gruppentabelle();
  if (!d || !gruppen)
    return 0;
  std::optional<TDatensatz> quelle = gruppen->finden(gruppe);
  if (!quelle)
    return 0;
  TVerbindung &v = d->Connection;
  // A contact whose main address went before is copied as one without it.
  if (!Verwaisteverweiseleeren(v, gruppen->name(), *quelle)) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage());
    return 0;
  }
  // Key and stamp columns, compared in lower case, are left out, so the new row gets its own key
  // and keeps the copier's stamps that Gruppeanlegen sets.
  static const QStringList ausgenommen{QStringLiteral("zaehler"), QStringLiteral("angelegtvonnutzernr"),
                                       QStringLiteral("angelegtam"), QStringLiteral("letzteaenderung"),
                                       QStringLiteral("letzteaenderungvon")};
  QVariantMap werte;
  for (const QString &s : quelle->spalten())
    if (!ausgenommen.contains(s.toLower()))
      werte.insert(s, quelle->wert(s));
  // For example, "Muster GmbH" becomes "KOPIE: Muster GmbH".
  werte.insert(QStringLiteral("name"), QStringLiteral("KOPIE: ") + quelle->alsText(QStringLiteral("name")));
  QString fehlt;
  int neu = 0;
  bool ok = false;
  {
    // One transaction covers the locked read of the permissions, the new row and the copied
    // permission rows.
    TTransaktion t(v);
    // The copy takes the address's rights: the address is read with a lock first, so that one
    // deleted at another workstation meanwhile, its rights with it, is not copied open to everyone.
    fehlt = t.ok() ? Verweisesichern(v, QStringLiteral("gruppenbrechtigungen"), {{QStringLiteral("gruppennr"), gruppe}})
                   : Meldungen::fehlerhafteAbfrage();
    if (fehlt.isEmpty()) {
      neu = Gruppeanlegen(false, false, werte);
      // INSERT … SELECT copies every permission row of the source to the new key. An address
      // without permission rows gets none, and a result of 0 rows still counts as success; only a
      // negative result fails.
      ok = neu > 0 &&
           v.aendern(QStringLiteral("INSERT INTO gruppenbrechtigungen (gruppennr, nutzernr) "
                                    "SELECT ?, nutzernr FROM gruppenbrechtigungen WHERE gruppennr = ? ORDER BY zaehler"),
                     {neu, gruppe}) >= 0 &&
           t.bestaetigen();
    }
  }
  // A non-empty message means the locked read failed before Gruppeanlegen ran, so no row was
  // created.
  if (!fehlt.isEmpty()) {
    Meldungen::fehler(fehlt);
    return 0;
  }
  if (!ok) {
    if (neu > 0)  // Gruppeanlegen reports its own failure
      Meldungen::fehler(Meldungen::fehlerhafteAbfrage());
    return 0;
  }
  return neu;
}

bool Adressenordnen(TVerbindung &v, const QList<int> &keys) {
  TTabelle *gruppen = gruppentabelle();
  if (!gruppen)
    return false;
  // One transaction over all keys: the rows are read with a lock, changed in memory and written
  // one by one, and the first failed write returns false before bestaetigen.
  TTransaktion t(v);
  QList<TDatensatz> zeilen;
  if (!t.ok() || !zeilenLesen(v, keys, zeilen))
    return false;
  for (const TDatensatz &alt : std::as_const(zeilen)) {
    TDatensatz z = alt;
    const bool institution = z.alsBool(QStringLiteral("institution"));
    // Example: an institution row with an empty name, vorname "Anna", organisation "Schmidt" and
    // no organisation2 gets name "Schmidt", an empty organisation and institution false.
    if (leer(z, "name") && !leer(z, "vorname") && institution && !leer(z, "organisation") && leer(z, "organisation2")) {
      z.setzen(QStringLiteral("name"), z.wert(QStringLiteral("organisation")));
      z.setzen(QStringLiteral("organisation"), QString());
      z.setzen(QStringLiteral("institution"), false);
      // The business address moves only as a whole, that is, when all three private fields are
      // empty and all three business fields are filled; land follows only into an empty land.
      if (leer(z, "strasse") && leer(z, "ort") && leer(z, "plz") && !leer(z, "strassedienst") && !leer(z, "ortdienst") &&
          !leer(z, "plzdienst")) {
        verschieben(z, "strassedienst", "strasse");
        verschieben(z, "ortdienst", "ort");
        verschieben(z, "plzdienst", "plz");
        if (leer(z, "land") && !leer(z, "landdienst"))
          verschieben(z, "landdienst", "land");
      }
    }
    // Read again because the block above may have cleared institution, so a converted row skips
    // the mail and homepage moves.
    const bool nochInstitution = z.alsBool(QStringLiteral("institution"));
    if (nochInstitution && leer(z, "name") && !leer(z, "email") && leer(z, "email1dienst"))
      verschieben(z, "email", "email1dienst");
    if (nochInstitution && leer(z, "name") && !leer(z, "homepage") && leer(z, "homepagedienst"))
      verschieben(z, "homepage", "homepagedienst");
    if (!schreiben(*gruppen, z, alt))
      return false;
  }
  return t.bestaetigen();
}

bool Adressspaltenallesaktualisieren(TVerbindung &v, const TFortschrittsmelder &fortschritt) {
  TTabelle *gruppen = gruppentabelle();
  if (!gruppen)
    return false;
  // Counted once before the walk and used only for the progress report.
  const int gesamt = v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppen")).toInt();
  int erledigt = 0;
  int letzter = 0;
  // Blocks of rows by key, each written in a transaction of its own: a change is written
  // only while the row still holds what was read, so no lock over the whole table is needed.
  for (;;) {
    QList<TDatensatz> zeilen;
    {
      QSqlQuery q = v.neueAbfrage();
      // Keyset paging: each block starts after the last key of the previous one, so gaps in the
      // keys neither skip nor repeat rows; an empty block ends the walk with true.
      if (!v.ausfuehren(q, QStringLiteral("SELECT * FROM gruppen WHERE zaehler > ? ORDER BY zaehler LIMIT 1000"), {letzter}))
        return false;
      const TZeilenleser leser(q, QStringLiteral("gruppen"));
      while (q.next())
        zeilen << leser.zeile();
    }
    if (zeilen.isEmpty())
      return true;
    const int erster = zeilen.first().alsInt(QStringLiteral("zaehler"));
    letzter = zeilen.last().alsInt(QStringLiteral("zaehler"));
    QHash<int, QStringList> kategorien;
    {
      QSqlQuery q = v.neueAbfrage();
      // One query fetches the categories for the whole key range of the block, and the hash
      // collects them per address in category order.
      if (!v.ausfuehren(q,
                        QStringLiteral("SELECT l.gruppennr, k.kategorie FROM gruppennrkategorienr l JOIN kategorien k ON k.zaehler = l.kategorienr "
                                       "WHERE l.gruppennr BETWEEN ? AND ? ORDER BY l.gruppennr, l.kategorienr, l.zaehler"),
                        {erster, letzter}))
        return false;
      while (q.next())
        kategorien[q.value(0).toInt()] << q.value(1).toString();
    }
    TTransaktion t(v);
    if (!t.ok())
      return false;
    for (const TDatensatz &alt : std::as_const(zeilen)) {
      TDatensatz z = alt;
      // Only institutions with an empty business block (organisation, strassedienst, ortdienst,
      // plzdienst, teldienst) get their private block moved there, name into organisation.
      if (z.alsBool(QStringLiteral("institution")) && leer(z, "organisation") && leer(z, "strassedienst") &&
          leer(z, "ortdienst") && leer(z, "plzdienst") && leer(z, "teldienst")) {
        verschieben(z, "name", "organisation");
        verschieben(z, "strasse", "strassedienst");
        verschieben(z, "plz", "plzdienst");
        verschieben(z, "ort", "ortdienst");
        verschieben(z, "land", "landdienst");
        verschieben(z, "telefon", "teldienst");
        verschieben(z, "fax", "faxdienst");
      }
      // After the move, so that the display columns show where the data now is.
      Gruppenspaltenberechnen(z, kategorien.value(z.alsInt(QStringLiteral("zaehler"))));
      // Compare with what would be stored: texts are cut to their column widths.
      for (const QString &s : z.spalten())
        z.setzen(s, gruppen->zuschneiden(s, z.wert(s)));
      if (!schreiben(*gruppen, z, alt)) {
        // A row another workstation changed meanwhile keeps that change; its columns
        // follow at the next run.
        if (gruppen->letztesErgebnis() == TSchreibergebnis::Fehler)
          return false;
      }
    }
    // Confirms this block only; blocks confirmed earlier stay when a later one fails.
    if (!t.bestaetigen())
      return false;
    erledigt += zeilen.size();
    // A progress callback that answers false stops the walk after the current block has been
    // confirmed.
    if (fortschritt && !fortschritt(erledigt, gesamt))
      return false;
  }
}

bool Bildungsdatensaetzesetzen(TVerbindung &v, const QList<int> &keys) {
  TTransaktion t(v);
  bool ok = t.ok();
  // 500 keys per statement; the loop stops at the first failed UPDATE, and then the transaction is
  // not confirmed.
  for (int anfang = 0; ok && anfang < keys.size(); anfang += 500) {
    const QList<int> block = keys.mid(anfang, 500);
    QVariantList werte;
    QStringList fragen;
    for (int g : block) {
      werte << g;
      fragen << QStringLiteral("?");
    }
    // A result of 0 rows still counts as success; only a negative result is a failure.
    ok = v.aendern(QStringLiteral("UPDATE gruppen SET webimport = 1 WHERE zaehler IN (%1)").arg(fragen.join(',')), werte) >= 0;
  }
  return ok && t.bestaetigen();
}

TBedingung Importiertebedingung() {
  // Exactly the marker: the collation would also take other letter cases and trailing blanks.
  return TBedingung(QStringLiteral("BINARY letzteaenderungvon = BINARY ?"), {Excelimportmarke});
}

std::optional<QList<TGezeigteZeile>> Importiertelesen(TVerbindung &v) {
  const TBedingung b = Importiertebedingung();
  QSqlQuery q = v.neueAbfrage();
  // The third column selected fills the state slot of TGezeigteZeile, next to the key and the
  // name.
  if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler, name, ") + Zeilenstandspalte(QStringLiteral("gruppen")) + QStringLiteral(" FROM gruppen") +
                           b.where() + QStringLiteral(" ORDER BY zaehler"),
                    b.werte()))
    return std::nullopt;
  QList<TGezeigteZeile> zeilen;
  while (q.next())
    zeilen << TGezeigteZeile{q.value(0).toInt(), q.value(2), q.value(1).toString()};
  return zeilen;
}

QByteArray Mailadressencsv(const QList<TDatensatz> &zeilen) {
  // For example, A;B becomes "A;B" and Sag "Hi" becomes "Sag ""Hi""".
  const auto feld = [](const QString &t) {
    if (!t.contains(QLatin1Char(';')) && !t.contains(QLatin1Char('"')) && !t.contains(QLatin1Char('\r')) &&
        !t.contains(QLatin1Char('\n')))
      return t;
    return QLatin1Char('"') + QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
  };
  QString text = QStringLiteral("Organisation;Name;Vorname;Arede;Mailadresse\r\n");
  for (const TDatensatz &z : zeilen) {
    // email1dienst comes first and email is the fallback; a row whose chosen text has no '@' gives
    // no line.
    QString mail = z.alsText(QStringLiteral("email1dienst"));
    if (mail.isEmpty())
      mail = z.alsText(QStringLiteral("email"));
    if (!mail.contains(QLatin1Char('@')))
      continue;
    text += QStringList{feld(z.alsText(QStringLiteral("organisation"))), feld(z.alsText(QStringLiteral("name"))),
                        feld(z.alsText(QStringLiteral("vorname"))), feld(z.alsText(QStringLiteral("anrede"))), feld(mail)}
                .join(QLatin1Char(';')) +
            QStringLiteral("\r\n");
  }
  QStringEncoder kodierer("windows-1252");
  return kodierer.encode(text);
}

QString Feldinhaltfuerzwischenablage(const QString &text) {
  QString t = text;
  // For example, "Zeile1&|&&|&Zeile2\r" becomes "Zeile1\r\rZeile2\r", and SkipEmptyParts then
  // leaves "Zeile1\rZeile2"; trailing line breaks go too.
  t.replace(QStringLiteral("&|&"), QStringLiteral("\r"));
  const QStringList zeilen = t.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
  return zeilen.join(QLatin1Char('\r'));
}

QHash<QString, QString> Spaltenartenlesen(TVerbindung &v, const QString &tabelle) {
  QHash<QString, QString> arten;
  QSqlQuery q = v.neueAbfrage();
  // Only the columns of the named table in the current database are read; a failed query gives an
  // empty hash.
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT LOWER(COLUMN_NAME), LOWER(DATA_TYPE), LOWER(COLUMN_TYPE) FROM information_schema.COLUMNS "
                                   "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                    {tabelle}))
    return arten;
  while (q.next()) {
    const QString typ = q.value(1).toString();
    QString art = QStringLiteral("text");
    // tinyint(1) is tested on the full column type before the int rule, because its DATA_TYPE
    // "tinyint" would otherwise make it ganzzahl; endsWith("int") also covers smallint, mediumint,
    // int and bigint.
    if (q.value(2).toString().startsWith(QLatin1String("tinyint(1)")))
      art = QStringLiteral("janein");
    else if (typ == QLatin1String("date"))
      art = QStringLiteral("datum");
    else if (typ == QLatin1String("datetime") || typ == QLatin1String("timestamp"))
      art = QStringLiteral("datumzeit");
    else if (typ == QLatin1String("time"))
      art = QStringLiteral("zeit");
    else if (typ.endsWith(QLatin1String("int")))
      art = QStringLiteral("ganzzahl");
    else if (typ == QLatin1String("decimal") || typ == QLatin1String("double") || typ == QLatin1String("float"))
      art = QStringLiteral("zahl");
    arten.insert(q.value(0).toString(), art);
  }
  return arten;
}
