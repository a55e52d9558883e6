#pragma once

#include <QByteArray>
#include <QString>

// Stored passwords: Argon2id hashes in libsodium's self-describing text form, so the
// parameters travel with each hash and stronger ones can come later.
namespace PasswordHash {

// A fresh hash of `password` (a new random salt each time). Throws std::runtime_error
// when libsodium cannot work (out of memory).
QByteArray hash(const QString &password);

// Whether `password` is the one `storedHash` was made from.
bool verify(const QByteArray &storedHash, const QString &password);

} // namespace PasswordHash
