/*
 * Maps case-insensitive string keys to untyped pointers in a hash table with chained buckets,
 * whose bucket count is kept prime. Keys are upper-cased before hashing and comparing; a key that
 * is already present is not added again. When the count of entries passes fMax the table grows to
 * about twice its size and relinks every entry. First and Next walk all entries in bucket order
 * through a shared cursor that Delete and DeleteData move past removed entries. The dictionary
 * owns its entries but not the pointers stored in them.
 */
#include "csDictionary.h"

#include <cmath>

TStringDictionary::TStringDictionary() {
  fHashMod = 997;
  fHashList.fill(nullptr, int(fHashMod));
  fMax = grenzeFuer(fHashMod);
}

TStringDictionary::~TStringDictionary() { Clear(); }

// Upper-cases per code point, rebuilding surrogate pairs for results outside the basic plane, so
// "abc" and "ABC" meet the same entry.
QString TStringDictionary::normalisieren(const QString &text) {
  QString aus;
  aus.reserve(text.size());
  for (const char32_t c : text.toUcs4()) {
    const char32_t gross = QChar::toUpper(c);
    if (QChar::requiresSurrogates(gross)) {
      aus += QChar(QChar::highSurrogate(gross));
      aus += QChar(QChar::lowSurrogate(gross));
    } else {
      aus += QChar(char16_t(gross));
    }
  }
  return aus;
}

// Shifts in 4 bits per UTF-16 unit and folds the top nibble back into bits 4 to 7 before clearing
// it, so the result stays below 2^28.
uint32_t TStringDictionary::hash(const QString &text) {
  uint32_t h = 0;
  for (const QChar c : text) {
    h = (h << 4) + c.unicode();
    const uint32_t g = h & 0xF0000000u;
    if (g != 0)
      h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

// Trial division by 6k±1 up to the square root.
bool TStringDictionary::istPrimzahl(uint32_t zahl) {
  if (zahl < 2)
    return false;
  if (zahl < 4)
    return true;
  if (zahl % 2 == 0 || zahl % 3 == 0)
    return false;
  const uint32_t bis = uint32_t(std::sqrt(double(zahl)) + 1.0);
  for (uint32_t d = 5; d <= bis; d += 6)
    if (zahl % d == 0 || zahl % (d + 2) == 0)
      return false;
  return true;
}

void TStringDictionary::Add(const QString &aKey, void *aData) {
  const QString schluessel = normalisieren(aKey);
  // A duplicate key leaves the first value in place; a new entry goes to the head of its chain.
  const uint32_t i = hash(schluessel) % fHashMod;
  for (THashEntry *e = fHashList[i]; e; e = e->heNext)
    if (e->heKey == schluessel)
      return;
  fHashList[i] = new THashEntry{schluessel, aData, fHashList[i]};
  ++fTotal;
  if (fTotal > fMax)
    wachsen();
}

bool TStringDictionary::Find(const QString &aKey, void *&aData) const {
  const QString schluessel = normalisieren(aKey);
  for (THashEntry *e = fHashList[hash(schluessel) % fHashMod]; e; e = e->heNext) {
    if (e->heKey == schluessel) {
      aData = e->heData;
      return true;
    }
  }
  // A missing key also sets aData to null.
  aData = nullptr;
  return false;
}

bool TStringDictionary::Contains(const QString &aKey) const {
  void *d = nullptr;
  return Find(aKey, d);
}

void TStringDictionary::Delete(const QString &aKey) {
  const QString schluessel = normalisieren(aKey);
  THashEntry **zeiger = &fHashList[hash(schluessel) % fHashMod];
  while (THashEntry *e = *zeiger) {
    if (e->heKey == schluessel) {
      *zeiger = e->heNext;
      // The cursor is moved past the removed entry so a running walk continues; a missing key
      // changes nothing.
      if (fWalker == e)
        fWalker = e->heNext;
      delete e;
      --fTotal;
      return;
    }
    zeiger = &e->heNext;
  }
}

// Removes every entry holding that pointer, across all buckets.
void TStringDictionary::DeleteData(const void *aData) {
  for (THashEntry *&kopf : fHashList) {
    THashEntry **zeiger = &kopf;
    while (THashEntry *e = *zeiger) {
      if (e->heData == aData) {
        *zeiger = e->heNext;
        if (fWalker == e)
          fWalker = e->heNext;
        delete e;
        --fTotal;
      } else {
        zeiger = &e->heNext;
      }
    }
  }
}

// Frees the entries only, not the data they point to.
void TStringDictionary::Clear() {
  for (THashEntry *&kopf : fHashList) {
    while (THashEntry *e = kopf) {
      kopf = e->heNext;
      delete e;
    }
  }
  fTotal = 0;
  fWalker = nullptr;
  fWalkerIndex = -1;
}

void TStringDictionary::wachsen() {
  // The next prime from 2·size−1 upward, e.g. 997 becomes 1993.
  uint32_t p = 2 * fHashMod - 1;
  while (!istPrimzahl(p))
    p += 2;
  QVector<THashEntry *> neu(int(p), nullptr);
  for (THashEntry *kopf : fHashList) {
    while (THashEntry *e = kopf) {
      kopf = e->heNext;
      const uint32_t i = hash(e->heKey) % p;
      e->heNext = neu[i];
      neu[i] = e;
    }
  }
  fHashList = std::move(neu);
  fHashMod = p;
  fMax = grenzeFuer(p);
  fWalker = nullptr;
}

void TStringDictionary::First() {
  fWalkerIndex = -1;
  fWalker = nullptr;
}

// When the current chain is done the index moves to the next non-empty bucket; false once all
// buckets are passed.
bool TStringDictionary::Next(QString &aKey, void *&aData) {
  if (!fWalker) {
    while (fWalkerIndex < int32_t(fHashMod)) {
      ++fWalkerIndex;
      if (fWalkerIndex < int32_t(fHashMod) && fHashList[fWalkerIndex]) {
        fWalker = fHashList[fWalkerIndex];
        break;
      }
    }
    if (!fWalker)
      return false;
  }
  aKey = fWalker->heKey;
  aData = fWalker->heData;
  fWalker = fWalker->heNext;
  return true;
}
