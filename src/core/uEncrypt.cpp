/*
 * Turns text into groups of decimal digits and back, by exclusive or with a key that repeats along
 * the text.
 */
#include "uEncrypt.h"

QString Textverschluesseln(const QString &text, const QString &schluessel) {
  QString ergebnis;
  if (text.isEmpty() || schluessel.isEmpty())
    return ergebnis;
  for (int i = 0; i < text.size(); ++i) {
    const int wert = text.at(i).unicode() ^ schluessel.at(i % schluessel.size()).unicode();
    // Padded to three digits: a character with code 65 and a key character with code 66 give 3,
    // written "003".
    ergebnis += QString::number(wert).rightJustified(3, QLatin1Char('0'));
  }
  return ergebnis;
}

QString Textentschluesseln(const QString &text, const QString &schluessel) {
  QString ergebnis;
  if (text.isEmpty() || text.size() % 3 != 0 || schluessel.isEmpty())
    return ergebnis;
  for (int i = 0; i < text.size(); i += 3) {
    int wert = 0;
    for (int j = i; j < i + 3; ++j) {
      const QChar c = text.at(j);
      // A single non-digit makes the whole result empty, not just that character.
      if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return {};
      wert = wert * 10 + (c.unicode() - '0');
    }
    // The key position is the group number modulo the key length, matching the index the encoder
    // used for that character.
    const int k = (i / 3) % schluessel.size();
    ergebnis += QChar(static_cast<char16_t>(wert ^ schluessel.at(k).unicode()));
  }
  return ergebnis;
}
