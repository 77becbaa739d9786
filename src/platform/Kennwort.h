#pragma once
#include <QString>

// User passwords are stored as salted hashes (libsodium crypto_pwhash_str).
namespace Kennwort {
// The hash to store; empty when libsodium fails.
QString hashen(const QString &kennwort);
bool istHash(const QString &gespeichert);
// Compares with letter case. A stored value that is no hash is an old clear
// password: it matches only exactly, and `neuHashen` tells the caller to store a hash now.
bool pruefen(const QString &kennwort, const QString &gespeichert, bool *neuHashen = nullptr);
// A random password for a new installation.
QString erzeugen(int laenge = 16);
}
