/*
 * Looks up the place and federal state for a postal code. plzzeilen queries table plz through the
 * data module and keeps only rows whose stored code equals the text exactly; every public lookup
 * goes through it. bundeslandAusZeilen takes the state from the first such row, falls back to
 * Berlin by place name, and repairs two state names whose umlaut was stored badly. Only then does
 * a five-digit code get mapped to a state through the kBereiche ranges via Plzbereichzuordnen.
 * Postleitzahlnachschlagen gathers places, place and state and checks the state against table
 * bundeslaender; Postleitzahlauswerten writes that result into a row buffer and can save it.
 */
#include "Postleitzahlen.h"

#include "core/Datenbanken.h"
#include "core/Tools.h"
#include "platform/Datensatz.h"
#include "platform/Tabelle.h"

#include <QComboBox>
#include <QSqlQuery>


namespace {

// One inclusive range of postal codes. An entry with von 0 is unused: aggregate initialisation
// zero-fills the entries a state does not list.
struct TBereich {
  int von;
  int bis;
};

// A state name with up to 24 ranges. Each state in kBereiche lists fewer, so its zero-filled tail
// marks where its list ends.
struct TLandbereiche {
  const char *land;
  TBereich bereiche[24];  // ends at the first empty entry
};

// The numeric ranges of the German postal codes, both ends included; they do not overlap.
const TLandbereiche kBereiche[] = {
    {"Baden-Württemberg", {{64754, 64754}, {68001, 68312}, {68520, 68549}, {68701, 69234}, {69240, 69429},
        {69434, 69469}, {69489, 69502}, {69510, 69514}, {70001, 74592}, {74595, 76709}, {77601, 79879},
        {88001, 88099}, {88147, 88147}, {88181, 89079}, {89082, 89085}, {89090, 89198}, {89501, 89619},
        {97861, 97877}, {97893, 97900}, {97911, 97999}}},
    {"Bayern", {{63701, 63774}, {63777, 63928}, {63930, 63939}, {74594, 74594}, {80001, 87490}, {87493, 87561},
        {87571, 87789}, {88101, 88146}, {88148, 88179}, {89081, 89081}, {89087, 89087}, {89201, 89449},
        {90001, 96489}, {97001, 97859}, {97888, 97892}, {97901, 97909}}},
    {"Berlin", {{10001, 14330}}},
    {"Brandenburg", {{1941, 1998}, {3001, 3253}, {4891, 4938}, {14401, 14715}, {14723, 16949}, {17258, 17258},
        {17261, 17291}, {17326, 17326}, {17335, 17335}, {17337, 17337}, {19307, 19357}}},
    {"Bremen", {{27501, 27580}, {28001, 28779}}},
    {"Hamburg", {{20001, 21037}, {21040, 21170}, {22001, 22113}, {22115, 22143}, {22147, 22786}, {27499, 27499}}},
    {"Hessen", {{34001, 34329}, {34355, 34399}, {34441, 36399}, {37195, 37195}, {37201, 37299}, {55240, 55252},
        {59969, 59969}, {60001, 63699}, {63776, 63776}, {64201, 64753}, {64755, 65556}, {65583, 65620},
        {65627, 65627}, {65701, 65936}, {68501, 68519}, {68601, 68649}, {69235, 69239}, {69430, 69431},
        {69479, 69488}, {69503, 69509}, {69515, 69518}}},
    {"Mecklenburg-Vorpommern", {{17001, 17256}, {17259, 17259}, {17301, 17322}, {17328, 17331}, {17338, 19260},
        {19274, 19306}, {19358, 19417}, {23921, 23999}}},
    {"Niedersachsen", {{19271, 19273}, {21202, 21449}, {21522, 21522}, {21601, 21789}, {26001, 27478},
        {27607, 27809}, {28784, 29399}, {29431, 31868}, {34331, 34353}, {37001, 37194}, {37197, 37199},
        {37401, 37649}, {37689, 37691}, {37697, 38479}, {38501, 38729}, {48442, 48465}, {48478, 48480},
        {48486, 48488}, {48497, 48531}, {49001, 49459}, {49551, 49849}}},
    {"Nordrhein-Westfalen", {{32001, 33829}, {34401, 34439}, {37651, 37688}, {37692, 37696}, {40001, 48432},
        {48466, 48477}, {48481, 48485}, {48489, 48496}, {48541, 48739}, {49461, 49549}, {50101, 51597},
        {51601, 53359}, {53581, 53604}, {53621, 53949}, {57001, 57489}, {58001, 59966}}},
    {"Rheinland-Pfalz", {{51598, 51598}, {53401, 53579}, {53614, 53619}, {54181, 55239}, {55253, 56869},
        {57501, 57648}, {65558, 65582}, {65621, 65626}, {65629, 65629}, {66461, 66509}, {66841, 67829}, {76711, 76891}}},
    {"Saarland", {{66001, 66459}, {66511, 66839}}},
    {"Sachsen", {{1001, 1936}, {2601, 2999}, {4001, 4579}, {4641, 4889}, {7951, 7951}, {7982, 7982}, {8001, 9669}}},
    {"Sachsen-Anhalt", {{6001, 6548}, {6601, 6928}, {29401, 29416}, {38481, 38489}, {38801, 39649}}},
    {"Schleswig-Holstein", {{21039, 21039}, {21451, 21521}, {21524, 21529}, {22145, 22145}, {22801, 23919},
        {24001, 25999}, {27483, 27498}}},
    {"Thüringen", {{4581, 4639}, {6551, 6578}, {7301, 7950}, {7952, 7980}, {7985, 7989}, {36401, 36469},
        {37301, 37359}, {96501, 96529}, {98501, 99998}}},
};

// The plz rows of the code. The column compares without letter case and trailing blanks:
// only rows whose code is exactly the text count.
QList<TDatensatz> plzzeilen(const QString &postleitzahl) {
  // Without a data module, or for an empty code, no query is run and the result is empty.
  TDatenbank *d = Datenbank();
  if (!d || postleitzahl.isEmpty())
    return {};
  QList<TDatensatz> zeilen;
  // The SQL comparison is looser than QString equality (see the comment above). Each returned row
  // is therefore checked again, so callers only ever see rows whose code is character for
  // character the text.
  for (const TDatensatz &z : d->Connection.zeilen(
           QStringLiteral("SELECT ortsname, bundesland, postleitzahl FROM plz WHERE postleitzahl = ? ORDER BY zaehler"), {postleitzahl}))
    if (z.alsText(QStringLiteral("postleitzahl")) == postleitzahl)
      zeilen << z;
  return zeilen;
}

QString bundeslandAusZeilen(const QList<TDatensatz> &zeilen, const QString &postleitzahl, const QString &ort) {
  // Only the first row (lowest zaehler) decides the state, even when several places share the
  // code.
  QString land = zeilen.isEmpty() ? QString() : zeilen.first().alsText(QStringLiteral("bundesland"));
  // The Berlin fallback ignores letter case ("berlin" matches) and applies only when the first row
  // has no state or there is no row.
  if (land.isEmpty() && ort.toUpper() == QLatin1String("BERLIN"))
    land = QStringLiteral("Berlin");
  // Matching a prefix and a later fragment accepts whatever the badly stored umlaut became in
  // between. For example, "Th" followed by any characters and then "ringen" becomes "Thüringen".
  if (land.startsWith(QLatin1String("Th")) && land.contains(QLatin1String("ringen")))
    land = QStringLiteral("Thüringen");
  else if (land.startsWith(QLatin1String("Baden-W")) && land.contains(QLatin1String("rttemberg")))
    land = QStringLiteral("Baden-Württemberg");
  // The range fallback needs exactly five ASCII digits. Example: "01067" gives 1067, which lies in
  // {1001, 1936} and yields Sachsen. "1067" or "0106A" stays empty.
  if (land.isEmpty() && postleitzahl.size() == 5) {
    // A code that is no number has no range.
    bool zahl = true;
    for (const QChar c : postleitzahl)
      zahl = zahl && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (zahl)
      land = Plzbereichzuordnen(postleitzahl.toInt());
  }
  return land;
}

} // namespace

// Scans the states in table order and each state's ranges until the zero entry. Because the ranges
// do not overlap, the first hit is the only one; for example, 10115 lies in {10001, 14330} and
// gives Berlin.
QString Plzbereichzuordnen(int postleitzahl) {
  for (const TLandbereiche &l : kBereiche)
    for (const TBereich &b : l.bereiche) {
      // von 0 ends this state's list; the rest of its array is unused.
      if (b.von == 0)
        break;
      if (postleitzahl >= b.von && postleitzahl <= b.bis)
        return QString::fromUtf8(l.land);
    }
  return {};
}

QString Ortermitteln(const QString &postleitzahl) {
  const QList<TDatensatz> zeilen = plzzeilen(postleitzahl);
  return zeilen.isEmpty() ? QString() : zeilen.first().alsText(QStringLiteral("ortsname"));
}

QStringList Ortelesen(const QString &postleitzahl) {
  QStringList orte;
  for (const TDatensatz &z : plzzeilen(postleitzahl))
    orte << z.alsText(QStringLiteral("ortsname"));
  return orte;
}

QString Bundeslandermitteln(const QString &postleitzahl, const QString &ort) {
  return bundeslandAusZeilen(plzzeilen(postleitzahl), postleitzahl, ort);
}

// The first place doubles as e.ort and as the place used for the Berlin fallback in
// bundeslandAusZeilen.
TPostleitzahlergebnis Postleitzahlnachschlagen(const QString &postleitzahl) {
  TPostleitzahlergebnis e;
  const QList<TDatensatz> zeilen = plzzeilen(postleitzahl);
  for (const TDatensatz &z : zeilen)
    e.orte << z.alsText(QStringLiteral("ortsname"));
  e.ort = e.orte.isEmpty() ? QString() : e.orte.first();
  e.bundesland = bundeslandAusZeilen(zeilen, postleitzahl, e.ort);
  TDatenbank *d = Datenbank();
  // A state from the range fallback also counts as Deutschland only if Datensatzsuchen finds it in
  // column bundesland of bundeslaender.
  e.deutschland = d && !e.bundesland.isEmpty() && Datensatzsuchen(d->bundeslaender, QStringLiteral("bundesland"), e.bundesland);
  return e;
}

bool Postleitzahlauswerten(TDatensatz &zeile, const QString &postleitzahl, QComboBox *ortcombo, const QString &staatspalte,
                           const QString &landspalte, const QString &ortspalte, TTabelle *tabelle, TDatensatz *vorher) {
  const TPostleitzahlergebnis e = Postleitzahlnachschlagen(postleitzahl);
  // The combo box is cleared even when the code gives no places, so it then ends up empty.
  if (ortcombo) {
    ortcombo->clear();
    ortcombo->addItems(e.orte);
  }
  // Only found values overwrite columns; an unknown code leaves the buffer untouched.
  if (!e.ort.isEmpty())
    zeile.setzen(ortspalte, e.ort);
  if (!e.bundesland.isEmpty())
    zeile.setzen(landspalte, e.bundesland);
  if (e.deutschland)
    zeile.setzen(staatspalte, QStringLiteral("Deutschland"));
  // Without a table nothing is saved and the answer is true.
  return !tabelle || Datensatznachspeichern(*tabelle, zeile, vorher);
}
