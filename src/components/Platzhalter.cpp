/*
 * Builds the placeholder names and values for the documents of a tour or an address, and replaces
 * "<name>" placeholders in text with them. Platzhalterlisteerstellen reads the tour as the tour
 * list returns it, or the address row, and tourliste or adressliste fill the list through TBau. A
 * database fault in lesen throws TFehler, which the public entry points turn into nullopt.
 * Platzhalterersetzen looks names up through TPlatzhalterwerte, where a name's first entry wins,
 * and masks values for HTML or URLs. Platzhaltername tells placeholders apart from HTML tags, and
 * Platzhalteroffen finds those left in a text.
 */
#include "Platzhalter.h"
#include "platform/Nachladen.h"

#include "Briefanreden.h"

#include "core/Abfragebauer.h"
#include "core/Datenbanken.h"
#include "core/Fuehrungsabfragen.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"
#include "core/Preise.h"
#include "core/Zeilenstand.h"

#include <QHash>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <QUrl>

#include <cmath>

QString Zweinachkommastellen(double zahl) {
  // NaN and infinity print as "0,00". The point becomes a comma: 3.456 gives "3,46".
  if (!std::isfinite(zahl))
    zahl = 0;
  return QString::number(zahl, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The German text form of a database value: null or invalid values give empty text, dates read
// "dd.MM.yyyy", and yes/no values read "Wahr" or "Falsch".
QString Standardtextform(const QVariant &wert) {
  if (!wert.isValid() || wert.isNull())
    return {};
  switch (wert.typeId()) {
  case QMetaType::QDateTime: {
    const QDateTime d = wert.toDateTime();
    if (Datumleerpruefen(d))
      return {};
    // Midnight drops the time: 12.05.2020 00:00 gives "12.05.2020", while 10:30 gives "12.05.2020
    // 10:30:00".
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd.MM.yyyy")) : d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
  }
  case QMetaType::QDate:
    return Datumleerpruefen(wert.toDate()) ? QString() : wert.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  case QMetaType::QTime:
    return wert.toTime().toString(QStringLiteral("hh:mm:ss"));
  case QMetaType::Bool:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    // Yes/no columns (TINYINT(1)) arrive as single bytes.
    return wert.toInt() != 0 ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
  case QMetaType::Double:
  case QMetaType::Float: {
    const double d = wert.toDouble();
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 prints as "0,3"; 12.5
    // prints as "12,5".
    return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
  }
  default:
    // Integers, strings and all other types use QVariant's own conversion.
    return wert.toString();
  }
}

namespace {
// The next "<name>" from pos on: k at its "<" (the last one before the ">"), j at its ">".
bool naechsterPlatzhalter(const QString &text, qsizetype pos, qsizetype &k, qsizetype &j) {
  const qsizetype i = text.indexOf(QLatin1Char('<'), pos);
  if (i < 0)
    return false;
  // j is the first ">" after the first "<" from pos on; without either, false tells the caller to
  // copy the rest unchanged.
  j = text.indexOf(QLatin1Char('>'), i + 1);
  if (j < 0)
    return false;
  // Searching back from j skips stray "<" signs: in "a < b <name>", k lands at the "<" of
  // "<name>", and "a < b " is plain text.
  k = text.lastIndexOf(QLatin1Char('<'), j);
  return true;
}
} // namespace

// Empty names and names refused by zulassen are skipped. On duplicates the first entry keeps its
// value, since a value is inserted only when the key is missing.
TPlatzhalterwerte::TPlatzhalterwerte(const TPlatzhalterliste &liste, Qt::CaseSensitivity grossklein,
                                     const std::function<bool(const QString &)> &zulassen)
    : m_grossklein(grossklein) {
  for (const TTupel &t : liste) {
    if (t.name.isEmpty() || (zulassen && !zulassen(t.name)))
      continue;
    const QString s = schluessel(t.name);
    if (!m_werte.contains(s))
      m_werte.insert(s, t.wert);
  }
}

QString TPlatzhalterwerte::schluessel(const QString &name) const {
  // In case-insensitive mode "Name" and "NAME" fold to one key, so they share the first entry's
  // value.
  return m_grossklein == Qt::CaseSensitive ? name : name.toCaseFolded();
}

// nullopt means an unknown name, which differs from a known name whose value is empty.
std::optional<QString> TPlatzhalterwerte::operator()(const QString &name) const {
  const auto it = m_werte.constFind(schluessel(name));
  if (it == m_werte.constEnd())
    return std::nullopt;
  return it.value();
}

// Copies the text piece by piece between candidates. Lookup here always matches letter case
// exactly.
QString Platzhalterersetzen(const TPlatzhalterliste &liste, const QString &text, TMaskierung maskierung, QStringList *offen) {
  const TPlatzhalterwerte werte(liste, Qt::CaseSensitive);
  QString aus;
  aus.reserve(text.size());
  qsizetype pos = 0;
  qsizetype k = 0, j = 0;
  while (pos < text.size() && naechsterPlatzhalter(text, pos, k, j)) {
    const QString name = text.mid(k + 1, j - k - 1);
    const std::optional<QString> wert = werte(name);
    // A valid name without a value is recorded in offen once and kept in the output.
    if (!wert && Platzhaltername(name)) {
      if (offen && !offen->contains(name))
        *offen << name;
      // Left as the template writes it: in HTML as text, not as an unknown tag that shows nothing.
      aus += text.mid(pos, k - pos);
      // In HTML it becomes "&lt;name&gt;", so it shows as text; otherwise the original "<name>" is
      // copied.
      aus += maskierung == TMaskierung::Html ? QStringLiteral("&lt;") + name + QStringLiteral("&gt;") : text.mid(k, j + 1 - k);
      pos = j + 1;
      continue;
    }
    // Not a placeholder name, such as "<br>" or "<a b>": only the text up to and including "<" is
    // copied, and the search resumes right after that "<". The tag itself passes through as the
    // following text.
    if (!wert) {
      aus += text.mid(pos, k + 1 - pos);
      pos = k + 1;
      continue;
    }
    aus += text.mid(pos, k - pos);
    switch (maskierung) {
    case TMaskierung::Keine:
      aus += *wert;
      break;
    case TMaskierung::Html:
      aus += wert->toHtmlEscaped();
      break;
    case TMaskierung::Url:
      // Every character except the unreserved ones is encoded from UTF-8; a blank becomes "%20".
      aus += QString::fromLatin1(QUrl::toPercentEncoding(*wert));
      break;
    }
    pos = j + 1;
  }
  // The text after the last candidate, or the whole text when there is none.
  aus += text.mid(pos);
  return aus;
}

// A name has 1 to 80 characters, starts with a letter, holds only letters, digits, "_" and "-",
// and is none of the listed tags in any letter case: "Preis_1" counts, while "B", "1x" and "br/"
// do not.
bool Platzhaltername(const QString &name) {
  if (name.isEmpty() || name.size() > 80 || !name.at(0).isLetter())
    return false;
  for (QChar c : name)
    if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-'))
      return false;
  // HTML in mail bodies.
  static const QSet<QString> tags{QStringLiteral("br"),   QStringLiteral("p"),    QStringLiteral("b"),      QStringLiteral("i"),
                                  QStringLiteral("u"),    QStringLiteral("s"),    QStringLiteral("em"),     QStringLiteral("strong"),
                                  QStringLiteral("div"),  QStringLiteral("span"), QStringLiteral("ul"),     QStringLiteral("ol"),
                                  QStringLiteral("li"),   QStringLiteral("hr"),   QStringLiteral("html"),   QStringLiteral("head"),
                                  QStringLiteral("body"), QStringLiteral("table"), QStringLiteral("tr"),    QStringLiteral("td"),
                                  QStringLiteral("th"),   QStringLiteral("font"), QStringLiteral("center"), QStringLiteral("small"),
                                  QStringLiteral("big"),  QStringLiteral("sub"),  QStringLiteral("sup"),    QStringLiteral("pre"),
                                  QStringLiteral("tt"),   QStringLiteral("a"),    QStringLiteral("img"),    QStringLiteral("h1"),
                                  QStringLiteral("h2"),   QStringLiteral("h3"),   QStringLiteral("h4"),     QStringLiteral("blockquote")};
  return !tags.contains(name.toLower());
}

// The same scan without values: each name once, in order of first appearance. Unlike
// Platzhalterersetzen, it always resumes after the ">".
QStringList Platzhalteroffen(const QString &text) {
  QStringList namen;
  qsizetype pos = 0, k = 0, j = 0;
  while (naechsterPlatzhalter(text, pos, k, j)) {
    const QString name = text.mid(k + 1, j - k - 1);
    if (Platzhaltername(name) && !namen.contains(name))
      namen << name;
    pos = j + 1;
  }
  return namen;
}

void Platzhalteroffenmelden(const QStringList &namen, const QString &was, QWidget *fenster) {
  if (namen.isEmpty())
    return;
  QStringList liste;
  for (const QString &n : namen)
    liste << QLatin1Char('<') + n + QLatin1Char('>');
  // Only the text "E-Mail" gets the phrase "In der E-Mail" and the note on letter case; anything
  // else reads "Im " followed by was.
  const bool mail = was == QLatin1String("E-Mail");
  const QString wo = mail ? QStringLiteral("In der E-Mail") : QStringLiteral("Im ") + was;
  Meldungen::hinweis(QStringLiteral("%1 stehen Platzhalter, die nicht ersetzt wurden:\r%2\r"
                                    "Die Liste \"Textfelder\" zeigt die Namen, die eine Vorlage verwenden kann%3.")
                         .arg(wo, liste.join(QStringLiteral(", ")),
                              mail ? QStringLiteral("; Groß- und Kleinschreibung zählt") : QString()),
                     fenster);
}

namespace {

const QString kDatum = QStringLiteral("dd.MM.yyyy");

// Topic name from the second character after its first point on ("1. Rundgang" → "Rundgang").
QString ohneNummer(const QString &thema) {
  const qsizetype p = thema.indexOf(QLatin1Char('.'));
  // Skips the point and the character after it; a topic without a point stays whole.
  return p < 0 ? thema : thema.mid(p + 2);
}

// Same day: "12.05.2020, 10:00-12:00"; another end day repeats the date; an invalid end leaves the
// trailing "-".
QString kurzMitEndzeit(const QDateTime &von, const QDateTime &bis) {
  if (!von.isValid())
    return {};
  QString t = von.toString(QStringLiteral("dd.MM.yyyy, hh:mm")) + QLatin1Char('-');
  if (bis.isValid())
    t += von.date() == bis.date() ? bis.toString(QStringLiteral("hh:mm")) : bis.toString(QStringLiteral("dd.MM.yyyy, hh:mm"));
  return t;
}

QString datum(const QDateTime &d, const QString &format) { return d.isValid() ? d.toString(format) : QString(); }

// "Dienstag, 12.05.2020, um 10:00 Uhr" (mitKomma) or "Dienstag, 12.05.2020 um 10:00 Uhr".
QString langdatum(const QDateTime &d, bool mitKomma) {
  if (!d.isValid())
    return {};
  // The weekday comes from Wochentagname, followed by the date and the time.
  return Wochentagname(d.date()) + QStringLiteral(", ") + d.toString(kDatum) + (mitKomma ? QStringLiteral(", um ") : QStringLiteral(" um ")) +
         d.toString(QStringLiteral("hh:mm")) + QStringLiteral(" Uhr");
}

// A row whose yes/no columns (TINYINT(1): an integer one digit wide) hold booleans, so that
// they read "Wahr" or "Falsch".
TDatensatz mitJaNein(const QSqlQuery &q) {
  TDatensatz d = datensatzAusAbfrage(q);
  const QSqlRecord r = q.record();
  for (int i = 0; i < r.count(); ++i) {
    const QSqlField f = r.field(i);
    const int typ = f.metaType().id();
    // Only non-null integer columns of length 1 are turned into booleans; nulls stay null and
    // print empty.
    if (f.length() == 1 && (typ == QMetaType::Int || typ == QMetaType::UInt || typ == QMetaType::Char || typ == QMetaType::SChar ||
                            typ == QMetaType::UChar || typ == QMetaType::Short || typ == QMetaType::UShort) &&
        !q.isNull(i))
      d.setzen(r.fieldName(i), QVariant(q.value(i).toInt() != 0));
  }
  return d;
}

// Three outcomes: nullopt when the statement fails, an empty row when nothing matches, otherwise
// the first row with yes/no columns converted.
std::optional<TDatensatz> zeile(TVerbindung &v, const QString &sql, const QVariantList &werte) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, sql, werte))
    return std::nullopt;
  if (!q.next())
    return TDatensatz();
  return mitJaNein(q);
}

// Carries nothing, because the message is shown before it is thrown.
struct TFehler {};

// A row by key; an empty row buffer when there is none. A database fault is reported and ends the build.
TDatensatz lesen(TVerbindung &v, const QString &sql, const QVariantList &werte) {
  const std::optional<TDatensatz> z = zeile(v, sql, werte);
  if (!z) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + v.letzterFehler());
    throw TFehler();
  }
  return *z;
}

// Appends entries in call order and allows duplicate names. TPlatzhalterwerte keeps the first of
// them, so values set earlier in tourliste win over same-named columns added later in the column
// loop.
class TBau {
public:
  explicit TBau(TPlatzhalterliste &l) : m_l(l) {}
  void operator()(const QString &name, const QString &wert) { m_l.append({name, wert}); }
  // Changes only the first entry of that name and does nothing when none exists, which is why
  // tourliste appends the blank sets before filling them.
  void setzen(const QString &name, const QString &wert) {
    for (TTupel &t : m_l)
      if (t.name == name) {
        t.wert = wert;
        return;
      }
  }

private:
  TPlatzhalterliste &m_l;
};

// Every field of a row but those whose name contains "zaehler", with a prefix.
void felder(TBau &b, const TDatensatz &z, const QString &vorsatz) {
  for (const QString &spalte : z.spalten()) {
    if (spalte.contains(QLatin1String("zaehler"), Qt::CaseInsensitive))
      continue;
    b(vorsatz + spalte.toLower(), Standardtextform(z.wert(spalte)));
  }
}

void nutzerwerte(TVerbindung &v, TBau &b) {
  // The user comes from Konfig.Benutzernr. The five names are added even when no row is found.
  const TDatensatz n = lesen(v, QStringLiteral("SELECT name, funktion, telefonnr, faxnummer, email FROM nutzer WHERE zaehler = ?"),
                             {Konfig.Benutzernr});
  b(QStringLiteral("nutzer_Name"), n.alsText(QStringLiteral("name")));
  b(QStringLiteral("nutzer_Funktion"), n.alsText(QStringLiteral("funktion")));
  b(QStringLiteral("nutzer_Tel"), n.alsText(QStringLiteral("telefonnr")));
  b(QStringLiteral("nutzer_Fax"), n.alsText(QStringLiteral("faxnummer")));
  b(QStringLiteral("nutzer_EMail"), n.alsText(QStringLiteral("email")));
}

void briefkopfzeilen(TBau &b, const TAdressblock &k) {
  for (int i = 1; i <= 5; ++i)
    b(QStringLiteral("briefkopfzeile") + QString::number(i), k.zeile(i));
}

// The tour as the tour list shows it: the list's statement for the days around its start.
std::optional<TDatensatz> tourzeile(TVerbindung &v, int schluessel, TDatensatz &fuehrung, int einzelbesucher = 0) {
  // Handed back through fuehrung, because tourliste also needs fields of the table row, such as
  // angelegtam.
  fuehrung = lesen(v, QStringLiteral("SELECT * FROM fuehrungen WHERE zaehler = ?"), {schluessel});
  if (fuehrung.leer())
    return std::nullopt;
  const QDateTime von = fuehrung.alsDatumZeit(QStringLiteral("von"));
  if (!von.isValid())
    return std::nullopt;
  TDatenbank *db = Datenbank();
  if (!db)
    return std::nullopt;
  TFuehrungsfilter f;
  // The window runs from the day before the start to the day after the later of the start and end
  // days. A tour on 12.05 gives 11.05 to 13.05.
  f.beginn = von.date().addDays(-1);
  f.ende = qMax(von.date(), fuehrung.alsDatumZeit(QStringLiteral("bis")).date()).addDays(1);
  // Cancelled and hidden tours are included, so a letter can be made for any tour.
  f.stornosanzeigen = true;
  f.auchausgeblendeteanzeigen = true;
  f.gruppennr = fuehrung.alsSchluessel(QStringLiteral("gruppennr"));
  if (einzelbesucher > 0)
    f.gruppenzaehler_fuereinzelbesucher = einzelbesucher;
  const TAnweisung a = db->FuehrungenSQL(f);
  if (!a.ok()) {
    Meldungen::fehler(a.fehler);
    throw TFehler();
  }
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, a.sql, a.werte)) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + v.letzterFehler());
    throw TFehler();
  }
  while (q.next()) {
    QList<TDatensatz> z{mitJaNein(q)};
    // The statement returns every tour in the window; only the row with this key is used.
    if (z.first().alsInt(QStringLiteral("zaehler")) != schluessel)
      continue;
    // The long texts are not part of the list's statement.
    if (!Nachladen(v, a.nachladen, z)) {
      Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + v.letzterFehler());
      throw TFehler();
    }
    return z.first();
  }
  // The tour is not among the list's rows.
  return std::nullopt;
}

void tourliste(TVerbindung &v, TBau &b, const TDatensatz &q, const TDatensatz &fuehrung, const QString &tabelle, int guide) {
  const int schluessel = q.alsInt(QStringLiteral("zaehler"));
  const QDateTime von = q.alsDatumZeit(QStringLiteral("von"));
  const QDateTime bis = q.alsDatumZeit(QStringLiteral("bis"));
  const QString buchungsnr = q.alsText(QStringLiteral("buchungsnr"));

  // The other tours of the booking number: sets 1 to 4, set 5 stays blank.
  for (int n = 1; n <= 5; ++n)
    for (const char *name : {"datum_", "preis_", "fuehrungszeitraum_kurz_", "fuehrungszeitraum_lang_", "ermaessigt_", "themenname_",
                             "sprache_", "fuehrungszeitraum_kurz_mit_endzeit_"}) {
      // Every set starts with a single blank, so a set with no tour prints a space instead of the
      // placeholder. sprache_n_engl is appended once per set, after the last name.
      b(QLatin1String(name) + QString::number(n), QStringLiteral(" "));
      if (QLatin1String(name) == QLatin1String("fuehrungszeitraum_kurz_mit_endzeit_"))
        b(QStringLiteral("sprache_") + QString::number(n) + QStringLiteral("_engl"), QStringLiteral(" "));
    }
  int teilnehmer = q.alsInt(QStringLiteral("teilnehmerzahl"));
  if (!buchungsnr.isEmpty()) {
    const QList<TDatensatz> andere = v.zeilen(
        QStringLiteral("SELECT f.zaehler, f.von, f.bis, f.preis, f.ermaessigt, f.sprache, f.teilnehmerzahl, t.thema "
                       "FROM fuehrungen f LEFT JOIN themen t ON t.zaehler = f.themennr "
                       "WHERE f.buchungsnr = ? ORDER BY f.buchungsnr, f.von, f.zaehler"),
        {buchungsnr});
    // The tour itself is skipped, and at most four others in order of start fill sets 1 to 4.
    int n = 0;
    for (const TDatensatz &a : andere) {
      if (a.alsInt(QStringLiteral("zaehler")) == schluessel)
        continue;
      if (++n > 4)
        break;
      const QString i = QString::number(n);
      const QDateTime avon = a.alsDatumZeit(QStringLiteral("von"));
      b.setzen(QStringLiteral("datum_") + i, datum(avon, kDatum));
      b.setzen(QStringLiteral("preis_") + i, Zweinachkommastellen(a.alsDouble(QStringLiteral("preis"))));
      b.setzen(QStringLiteral("fuehrungszeitraum_kurz_") + i, datum(avon, QStringLiteral("dd.MM.yyyy, hh:mm' h'")));
      b.setzen(QStringLiteral("fuehrungszeitraum_lang_") + i, langdatum(avon, true));
      b.setzen(QStringLiteral("ermaessigt_") + i, a.alsBool(QStringLiteral("ermaessigt")) ? QStringLiteral("Wahr") : QStringLiteral("Falsch"));
      b.setzen(QStringLiteral("themenname_") + i, ohneNummer(a.alsText(QStringLiteral("thema"))));
      b.setzen(QStringLiteral("sprache_") + i, a.alsText(QStringLiteral("sprache")));
      b.setzen(QStringLiteral("fuehrungszeitraum_kurz_mit_endzeit_") + i, kurzMitEndzeit(avon, a.alsDatumZeit(QStringLiteral("bis"))));
      b.setzen(QStringLiteral("sprache_") + i + QStringLiteral("_engl"), Sprachnameuebersetzen(a.alsText(QStringLiteral("sprache"))));
      // The participants of this tour plus those of the other tours placed in sets.
      teilnehmer += a.alsInt(QStringLiteral("teilnehmerzahl"));
    }
  }

  b(QStringLiteral("aktueller_Nutzer"), Konfig.vollstaendigerbenutzername);
  // 21 days before the start: 12.05.2020 gives 21.04.2020.
  b(QStringLiteral("zahlungsdatum_minus21"), datum(von.addDays(-21), kDatum));
  b(QStringLiteral("fuehrungszeitraum_kurz"), datum(von, QStringLiteral("dd.MM.yyyy, hh:mm 'Uhr'")));
  b(QStringLiteral("fuehrungszeitraum_lang"), langdatum(von, false));
  b(QStringLiteral("fuehrungsdatum_kurz"), datum(von, kDatum));
  b(QStringLiteral("fuehrungszeitraum_kurz_mit_endzeit"), kurzMitEndzeit(von, bis));
  b(QStringLiteral("fuehrungsbeginn"), von.isValid() ? von.toString(QStringLiteral("hh:mm")) + QStringLiteral(" Uhr") : QString());
  b(QStringLiteral("fuehrungszeitraum_engllang"), von.isValid() ? Englischlangdatumbilden(von) : QString());
  b(QStringLiteral("fuehrungszeitraum_englkurz"), von.isValid() ? Englischkurzdatumbilden(von) : QString());
  b(QStringLiteral("themenname"), ohneNummer(q.alsText(QStringLiteral("thema"))));
  b(QStringLiteral("gesamtpreis"),
    Zweinachkommastellen(Gesamtpreisberechnen(v, schluessel, q.alsInt(QStringLiteral("themennr")), q.alsInt(QStringLiteral("teilnehmerzahl")),
                                              q.alsDouble(QStringLiteral("preis")), q.alsInt(QStringLiteral("zuzahlendeteilnehmer")),
                                              q.alsInt(QStringLiteral("teilnehmerermaessigt")), buchungsnr)));

  // The contact person: the address itself without one.
  const int ansprechpartnernr = q.alsInt(QStringLiteral("ansprechpartnernr"));
  TDatensatz kontakt;
  if (ansprechpartnernr > 0)
    kontakt = lesen(v, QStringLiteral("SELECT * FROM gruppen WHERE zaehler = ?"), {ansprechpartnernr});
  // A contact number whose row is missing adds no ansprechpartner_ entries at all.
  if (ansprechpartnernr < 1 || !kontakt.leer()) {
    const TDatensatz &k = ansprechpartnernr < 1 ? q : kontakt;
    const QString anrede = k.alsText(QStringLiteral("anrede"));
    b(QStringLiteral("ansprechpartner_anrede"), anrede);
    b(QStringLiteral("ansprechpartner_name"), k.alsText(QStringLiteral("name")));
    b(QStringLiteral("ansprechpartner_vorname"), k.alsText(QStringLiteral("vorname")));
    b(QStringLiteral("ansprechpartner_anredelang"), Anredelangermitteln(anrede));
    b(QStringLiteral("ansprechpartner_email"), k.alsText(QStringLiteral("email")));
    const QString klein = anrede.toLower();
    // "Herr" or "Herrn" in any letter case gives "Mr."; every other salutation, empty included,
    // gives "Ms.".
    b(QStringLiteral("ansprechpartner_anrede_engl"),
      klein == QLatin1String("herr") || klein == QLatin1String("herrn") ? QStringLiteral("Mr.") : QStringLiteral("Ms."));
  }

  // An empty contact row is passed as null to Adressblockerstellen.
  const TDatensatz *kontaktZeiger = kontakt.leer() ? nullptr : &kontakt;
  const TAdressblock kopf = Adressblockerstellen(q, kontaktZeiger, tabelle, {}, QStringLiteral("deutsch"), &Adressartabfragen);
  b(QStringLiteral("briefkopf"), kopf.block);

  int gesplittet = 1;
  const int gesplittetvon = q.alsInt(QStringLiteral("gesplittetvon"));
  // 0 (or nothing) means the tour was never split.
  if (gesplittetvon > 0) {
    const QVariant n = v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM fuehrungen WHERE gesplittetvon = ?"), {gesplittetvon});
    // Counts the tours that share gesplittetvon, at least 1: three such rows give "3 Führungen".
    gesplittet = qMax(1, n.toInt());
  }
  b(QStringLiteral("anzahlgesplitteFuehrungen_Wert"), QString::number(gesplittet));
  b(QStringLiteral("anzahlgesplitteFuehrungen"),
    QString::number(gesplittet) + (gesplittet == 1 ? QStringLiteral(" Führung") : QStringLiteral(" Führungen")));
  b(QStringLiteral("gesamte_Teilnehmer"), QString::number(teilnehmer));
  briefkopfzeilen(b, kopf);

  // Only the first billing address by zaehler. Its lines are joined by "\r", and name2 appears
  // only when set: "Firma\rHauptstr. 1\r12345 Ort".
  const TDatensatz rechnung =
      lesen(v, QStringLiteral("SELECT name, name2, strasse, plz, ort FROM gruppenrechnungsadressen WHERE gruppe = ? ORDER BY zaehler"),
            {q.alsInt(QStringLiteral("gruppennr"))});
  QString rechnungskopf;
  if (!rechnung.leer()) {
    rechnungskopf = rechnung.alsText(QStringLiteral("name")) + QLatin1Char('\r');
    if (!rechnung.alsText(QStringLiteral("name2")).isEmpty())
      rechnungskopf += rechnung.alsText(QStringLiteral("name2")) + QLatin1Char('\r');
    rechnungskopf += rechnung.alsText(QStringLiteral("strasse")) + QLatin1Char('\r') + rechnung.alsText(QStringLiteral("plz")) +
                     QLatin1Char(' ') + rechnung.alsText(QStringLiteral("ort"));
  }
  b(QStringLiteral("rechnungsAdressebriefkopf"), rechnungskopf);

  // Set only for a positive guide key with an existing row.
  if (guide > 0) {
    const TDatensatz g = lesen(v, QStringLiteral("SELECT anrede, name, vorname, email FROM guides WHERE zaehler = ?"), {guide});
    if (!g.leer()) {
      b(QStringLiteral("angefragterGuide_Anrede"), g.alsText(QStringLiteral("anrede")));
      b(QStringLiteral("angefragterGuide_Name"), g.alsText(QStringLiteral("name")));
      b(QStringLiteral("angefragterGuide_Vorname"), g.alsText(QStringLiteral("vorname")));
      b(QStringLiteral("angefragterGuide_EMail"), g.alsText(QStringLiteral("email")));
      b(QStringLiteral("angefragterGuide_Briefanrede"), Anredelangermitteln(g.alsText(QStringLiteral("anrede"))));
    }
  }

  for (const QString &spalte : q.spalten()) {
    // What the row held when it was read is the program's own check, no text of the tour.
    if (spalte.contains(QLatin1String("zaehler"), Qt::CaseInsensitive) || spalte.compare(Zeilenstandfeld(TStandtabelle::Fuehrungen), Qt::CaseInsensitive) == 0)
      continue;
    // Columns are added under lower-cased names. Those containing "preis" get two decimals, and
    // fuehrungenaltersstruktur gets the name of its value.
    const QString name = spalte.toLower();
    QString wert;
    if (name.contains(QLatin1String("preis")))
      wert = Zweinachkommastellen(q.alsDouble(spalte));
    else if (name == QLatin1String("fuehrungenaltersstruktur"))
      wert = Altersstrukturnameermitteln(q.alsInt(spalte));
    else
      wert = Standardtextform(q.wert(spalte));
    b(name, wert);
  }

  nutzerwerte(v, b);

  // The first web booking request of this tour by zaehler, each column prefixed "Web_".
  const TDatensatz web = lesen(v, QStringLiteral("SELECT * FROM webbuchungsanfrage WHERE fuehrungsnr = ? ORDER BY zaehler"), {schluessel});
  if (!web.leer())
    felder(b, web, QStringLiteral("Web_"));

  const QString herkunftstext = q.alsText(QStringLiteral("herkunft"));
  const TDatensatz herkunft = lesen(v, QStringLiteral("SELECT herkunft FROM herkunft WHERE herkunft = ? ORDER BY zaehler"), {herkunftstext});
  if (!herkunft.leer()) {
    // The booking number and origin joined by "-", such as "4711-Messe".
    b(QStringLiteral("buchungsnr_Herkunft"), buchungsnr + QLatin1Char('-') + herkunft.alsText(QStringLiteral("herkunft")));
    b(QStringLiteral("herkunft_Name"), herkunft.alsText(QStringLiteral("herkunft")));
  }
  b(QStringLiteral("bis_zeit"), datum(bis, QStringLiteral("hh:mm")));

  const int subthema = q.alsInt(QStringLiteral("subthema"));
  if (subthema > 0) {
    const TDatensatz s = lesen(v, QStringLiteral("SELECT * FROM unterthemen WHERE zaehler = ?"), {subthema});
    if (!s.leer())
      felder(b, s, QStringLiteral("subthema_"));
  }

  const TDatensatz thema = lesen(v, QStringLiteral("SELECT thema FROM themen WHERE zaehler = ?"), {q.alsInt(QStringLiteral("themennr"))});
  if (!thema.leer()) {
    const QString t = thema.alsText(QStringLiteral("thema"));
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    // The topic from its first blank on: "1. Rundgang" gives "Rundgang"; a topic without a blank
    // stays whole.
    b(QStringLiteral("themenname_gekuerzt"), blank < 0 ? t : t.mid(blank + 1));
  } else {
    b(QStringLiteral("themenname_gekuerzt"), QString());
  }
  b(QStringLiteral("angelegtam_datum"), datum(fuehrung.alsDatumZeit(QStringLiteral("angelegtam")), kDatum));
  b(QStringLiteral("datumvon_minus7"), datum(von.addDays(-7), kDatum));
  // 10:00 to 11:30 gives 90 minutes, so "90" and "1,50"; a missing start or end gives 0.
  const double minuten = von.isValid() && bis.isValid() ? von.secsTo(bis) / 60.0 : 0.0;
  b(QStringLiteral("dauer_in_min"), QString::number(qRound64(minuten)));
  b(QStringLiteral("dauer_in_h"), Zweinachkommastellen(minuten / 60.0));

  const TDatensatz guidezeile =
      lesen(v, QStringLiteral("SELECT vorname, name, strasse, ort, plz, iban, bic, bank, stundensatz FROM guides WHERE zaehler = ?"),
            {q.alsInt(QStringLiteral("guidenr"))});
  if (!guidezeile.leer()) {
    b(QStringLiteral("guide_vorname"), guidezeile.alsText(QStringLiteral("vorname")));
    b(QStringLiteral("guide_name"), guidezeile.alsText(QStringLiteral("name")));
    b(QStringLiteral("guide_strasse"), guidezeile.alsText(QStringLiteral("strasse")));
    b(QStringLiteral("guide_ort"), guidezeile.alsText(QStringLiteral("ort")));
    b(QStringLiteral("guide_plz"), guidezeile.alsText(QStringLiteral("plz")));
    b(QStringLiteral("guide_IBAN"), guidezeile.alsText(QStringLiteral("iban")));
    b(QStringLiteral("guide_bic"), guidezeile.alsText(QStringLiteral("bic")));
    b(QStringLiteral("guide_bank"), guidezeile.alsText(QStringLiteral("bank")));
    b(QStringLiteral("guide_stundensatz"), Standardtextform(guidezeile.wert(QStringLiteral("stundensatz"))));
    // The hourly rate times the hours: 30 for 90 minutes gives "45,00".
    b(QStringLiteral("guide_stundensatzdauer"), Zweinachkommastellen(guidezeile.alsDouble(QStringLiteral("stundensatz")) * minuten / 60.0));
  }

  QString belegungBemerkung, raumName, raumNummer, raumBemerkung;
  const int belegung = q.alsInt(QStringLiteral("raumbelegungszaehler"));
  if (belegung > 0) {
    const TDatensatz r = lesen(v,
                               QStringLiteral("SELECT b.bemerkungen AS belegungsbemerkungen, r.zaehler AS raum, r.bezeichnung, r.nummer, "
                                              "r.bemerkungen FROM raumbelegungen b LEFT JOIN raeume r ON r.zaehler = b.raumnr "
                                              "WHERE b.zaehler = ?"),
                               {belegung});
    belegungBemerkung = r.alsText(QStringLiteral("belegungsbemerkungen"));
    raumName = r.alsText(QStringLiteral("bezeichnung"));
    raumNummer = r.alsText(QStringLiteral("nummer"));
    raumBemerkung = r.alsText(QStringLiteral("bemerkungen"));
  }
  // The four room names are always added, empty without a booking, so their placeholders print
  // nothing.
  b(QStringLiteral("raumbelegung_bemerkungen"), belegungBemerkung);
  b(QStringLiteral("raum_name"), raumName);
  b(QStringLiteral("raum_nummer"), raumNummer);
  b(QStringLiteral("raum_bemerkungen"), raumBemerkung);

  bool nichtFragen = false;
  // The English address block is built like the German one, but with a local false flag where the
  // German one passes &Adressartabfragen.
  b(QStringLiteral("briefkopf_engl"), Adressblockerstellen(q, kontaktZeiger, tabelle, {}, QStringLiteral("englisch"), &nichtFragen).block);
  b(QStringLiteral("anrede_engl"), Anredeuebersetzen(QStringLiteral("englisch"), q.alsText(QStringLiteral("anrede"))));
  b(QStringLiteral("sprache_engl"), Sprachnameuebersetzen(q.alsText(QStringLiteral("sprache"))));
}

void adressliste(TVerbindung &v, TBau &b, const TDatensatz &g) {
  // Counter columns are skipped. Every other column is added under its lower-cased name; the age
  // structure column gets its name, and all others get Standardtextform.
  for (const QString &spalte : g.spalten()) {
    if (spalte.contains(QLatin1String("zaehler"), Qt::CaseInsensitive))
      continue;
    const QString name = spalte.toLower();
    b(name, name == QLatin1String("fuehrungenaltersstruktur") ? Altersstrukturnameermitteln(g.alsInt(spalte))
                                                               : Standardtextform(g.wert(spalte)));
  }
  const TAdressblock kopf = Adressblockerstellen(g, nullptr, QStringLiteral("sqlgruppen"), {}, QStringLiteral("deutsch"), &Adressartabfragen);
  b(QStringLiteral("briefkopf"), kopf.block);
  briefkopfzeilen(b, kopf);
  nutzerwerte(v, b);
  // An address has no room booking; the English entries come from the address itself.
  for (const char *name : {"raumbelegung_bemerkungen", "raum_name", "raum_nummer", "raum_bemerkungen"})
    b(QLatin1String(name), QString());
  bool nichtFragen = false;
  b(QStringLiteral("briefkopf_engl"),
    Adressblockerstellen(g, nullptr, QStringLiteral("sqlgruppen"), {}, QStringLiteral("englisch"), &nichtFragen).block);
  b(QStringLiteral("anrede_engl"), Anredeuebersetzen(QStringLiteral("englisch"), g.alsText(QStringLiteral("anrede"))));
  b(QStringLiteral("sprache_engl"), Sprachnameuebersetzen(g.alsText(QStringLiteral("sprache"))));
}
}

// A database fault has already been reported, so it only becomes nullopt; the table row read
// alongside is discarded.
std::optional<TDatensatz> Fuehrungslistenzeile(TVerbindung &verbindung, int fuehrung) {
  try {
    TDatensatz zeile;
    return tourzeile(verbindung, fuehrung, zeile);
  } catch (const TFehler &) {
    return std::nullopt;
  }
}

std::optional<TPlatzhalterliste> Platzhalterlisteerstellen(int schluessel, const QString &tabelle, int guide) {
  TDatenbank *db = Datenbank();
  // No database gives nullopt without a message.
  if (!db)
    return std::nullopt;
  return Platzhalterlisteerstellen(db->Connection, schluessel, tabelle, guide);
}

std::optional<TPlatzhalterliste> Platzhalterlisteerstellen(TVerbindung &verbindung, int schluessel, const QString &tabelle, int guide,
                                                           int einzelbesucher) {
  TPlatzhalterliste liste;
  TBau b(liste);
  try {
    // "sqlgruppen" in any letter case selects the address list. Anything else is a tour, and its
    // table name, "fuehrungen" when empty, goes to Adressblockerstellen.
    if (tabelle.compare(QLatin1String("sqlgruppen"), Qt::CaseInsensitive) == 0) {
      const TDatensatz g = lesen(verbindung, QStringLiteral("SELECT * FROM gruppen WHERE zaehler = ?"), {schluessel});
      if (g.leer())
        return std::nullopt;
      adressliste(verbindung, b, g);
      // b appends to liste by reference, so liste holds every entry once adressliste returns.
      return liste;
    }
    TDatensatz fuehrung;
    const std::optional<TDatensatz> q = tourzeile(verbindung, schluessel, fuehrung, einzelbesucher);
    if (!q)
      return std::nullopt;
    tourliste(verbindung, b, *q, fuehrung, tabelle.isEmpty() ? QStringLiteral("fuehrungen") : tabelle, guide);
    return liste;
  } catch (const TFehler &) {
    return std::nullopt;
  }
}
