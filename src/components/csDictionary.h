#pragma once
#include <QString>
#include <QVector>
#include <cstdint>

// One entry of a bucket chain.
struct THashEntry {
  QString heKey;  // normalised (upper case)
  void *heData = nullptr;
  THashEntry *heNext = nullptr;
};

// Chained hash table from text keys to the caller's data pointers; keys are
// compared without regard to letter case. The data is never owned.
class TStringDictionary {
public:
  TStringDictionary();
  virtual ~TStringDictionary();
  TStringDictionary(const TStringDictionary &) = delete;
  TStringDictionary &operator=(const TStringDictionary &) = delete;

  // Keeps an existing entry (and its data) when the key is already present.
  void Add(const QString &aKey, void *aData);
  bool Find(const QString &aKey, void *&aData) const;
  bool Contains(const QString &aKey) const;
  void Delete(const QString &aKey);
  // Removes every entry that carries this data pointer.
  void DeleteData(const void *aData);
  void Clear();

  void First();
  bool Next(QString &aKey, void *&aData);

  uint32_t TotalCount() const { return fTotal; }
  uint32_t Bucketanzahl() const { return fHashMod; }
  uint32_t Grenze() const { return fMax; }

  // Upper case per character: "ß" stays "ß" (QString::toUpper would make it "SS").
  static QString normalisieren(const QString &text);
  // ELF hash over the UTF-16 code units.
  static uint32_t hash(const QString &text);
  static bool istPrimzahl(uint32_t zahl);

private:
  void wachsen();
  static uint32_t grenzeFuer(uint32_t buckets) { return (buckets * 4 + 2) / 5; }

  QVector<THashEntry *> fHashList;
  uint32_t fMax = 0;
  uint32_t fHashMod = 0;
  uint32_t fTotal = 0;
  int32_t fWalkerIndex = -1;
  THashEntry *fWalker = nullptr;
};
