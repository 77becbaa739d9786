/*
 * Derives an address's display columns from its own columns and writes them back into the same
 * record. adressblock builds a street, "PLZ Ort", country and state text for either address.
 * Gruppenspaltenberechnen composes the name, both addresses, phones, mail, categories and letter
 * head with "\r" between lines. Given a table, it then cuts each of the columns
 * Gruppenanzeigespalten names to that table's width.
 */
#include "Gruppenspalten.h"

#include "Briefanreden.h"

#include "core/Tools.h"

namespace {

// The line separator of every display column.
const QChar kCR = QLatin1Char('\r');

// Street, then "PLZ Ort" when both are there, then federal state and country.
QString adressblock(const TDatensatz &g, const char *strasse, const char *plz, const char *ort, const char *land,
                    const char *staat) {
  auto feld = [&g](const char *spalte) { return g.alsText(QLatin1String(spalte)); };
  QString t = feld(strasse);
  if (!feld(plz).isEmpty() && !feld(ort).isEmpty())
    t += kCR + feld(plz) + QLatin1Char(' ') + feld(ort);
  // Country and state are added only after a street or a "PLZ Ort" line, so an address with
  // neither stays empty. The state follows on the same line after ", ", even when there is no
  // country.
  if (!t.isEmpty()) {
    if (!feld(land).isEmpty())
      t += kCR + feld(land);
    if (!feld(staat).isEmpty())
      t += QStringLiteral(", ") + feld(staat);
  }
  return t;
}

} // namespace

const QStringList &Gruppenanzeigespalten() {
  static const QStringList spalten{QStringLiteral("namespalte"),    QStringLiteral("adressedienstspalte"),
                                   QStringLiteral("adresseprivatspalte"), QStringLiteral("telefonspalte"),
                                   QStringLiteral("mailspalte"),    QStringLiteral("kategoriespalte"),
                                   QStringLiteral("briefkopfspalte")};
  return spalten;
}

void Gruppenspaltenberechnen(TDatensatz &g, const QStringList &kategorien, const TTabelle *gruppen) {
  auto feld = [&g](const char *spalte) { return g.alsText(QLatin1String(spalte)); };
  // Takes the first column if it has text, otherwise the second: tel2dienst before teldienst,
  // handydienst before handy.
  auto ersteGefuellte = [&feld](const char *a, const char *b) { return feld(a).isEmpty() ? feld(b) : feld(a); };

  QString name;
  // Without an organisation the name is "name, vorname" style via Namevornamebilden. With one, a
  // person's name gets its position in brackets. Without a person, the position or else the
  // department follows a leading "\r", so the first line stays blank. With neither, the name is
  // empty.
  if (feld("organisation").isEmpty()) {
    name = Namevornamebilden(feld("name"), feld("vorname"));
  } else if (!feld("name").isEmpty()) {
    name = Namevornamebilden(feld("name"), feld("vorname"));
    if (!feld("position").isEmpty())
      name += QStringLiteral(" (") + feld("position") + QLatin1Char(')');
  } else if (!feld("position").isEmpty()) {
    name = kCR + feld("position");
  } else if (!feld("abteilung").isEmpty()) {
    name = kCR + feld("abteilung");
  }
  g.setzen(QStringLiteral("namespalte"), name);
  g.setzen(QStringLiteral("adressedienstspalte"),
           adressblock(g, "strassedienst", "plzdienst", "ortdienst", "landdienst", "staatdienst"));
  g.setzen(QStringLiteral("adresseprivatspalte"), adressblock(g, "strasse", "plz", "ort", "land", "staat"));
  g.setzen(QStringLiteral("telefonspalte"),
           ersteGefuellte("tel2dienst", "teldienst") + kCR + ersteGefuellte("handydienst", "handy") + kCR + feld("telefon"));
  g.setzen(QStringLiteral("mailspalte"), feld("homepagedienst") + kCR + feld("email1dienst") + kCR + feld("email"));
  // Categories appear one per line, in the order the caller passed.
  g.setzen(QStringLiteral("kategoriespalte"), kategorien.join(kCR));
  g.setzen(QStringLiteral("briefkopfspalte"),
           Adressblockerstellen(g, nullptr, QStringLiteral("gruppenmaske"), QString(kCR), QStringLiteral("deutsch")).block);
  // The cut happens after every column is set and covers all seven display columns, so no stored
  // text exceeds its column.
  if (gruppen)
    for (const QString &s : Gruppenanzeigespalten())
      g.setzen(s, gruppen->zuschneiden(s, g.wert(s)));
}
