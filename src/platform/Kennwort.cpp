/*
 * Hashes and checks user passwords with libsodium and generates random ones, calling sodium_init
 * once on first use; pruefen also accepts stored clear passwords and tells the caller when to
 * store a hash.
 */
#include "Kennwort.h"

#include <sodium.h>

namespace {
bool bereit() {
  // The function-local static runs sodium_init once; if it fails, every function here returns
  // empty or false.
  static const bool ok = sodium_init() >= 0;
  return ok;
}
}

namespace Kennwort {
QString hashen(const QString &kennwort) {
  if (!bereit())
    return {};
  const QByteArray klar = kennwort.toUtf8();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, klar.constData(), static_cast<unsigned long long>(klar.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return QString::fromLatin1(hash);
}

bool istHash(const QString &gespeichert) { return gespeichert.startsWith(QLatin1String("$argon2")); }

bool pruefen(const QString &kennwort, const QString &gespeichert, bool *neuHashen) {
  if (neuHashen)
    *neuHashen = false;
  if (!istHash(gespeichert)) {
    // An empty stored value matches nothing, not even an empty password.
    const bool gleich = !gespeichert.isEmpty() && kennwort == gespeichert;
    if (neuHashen)
      *neuHashen = gleich;
    return gleich;
  }
  if (!bereit())
    return false;
  const QByteArray h = gespeichert.toLatin1();
  const QByteArray klar = kennwort.toUtf8();
  const bool ok = crypto_pwhash_str_verify(h.constData(), klar.constData(), static_cast<unsigned long long>(klar.size())) == 0;
  // Only asked after a match; it is set when the stored hash used other limits than the
  // interactive ones used here.
  if (ok && neuHashen)
    *neuHashen = crypto_pwhash_str_needs_rehash(h.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
  return ok;
}

QString erzeugen(int laenge) {
  static const char zeichen[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString aus;
  if (!bereit())
    return aus;
  for (int i = 0; i < laenge; ++i)
    aus += QLatin1Char(zeichen[randombytes_uniform(sizeof(zeichen) - 1)]);
  return aus;
}
}
