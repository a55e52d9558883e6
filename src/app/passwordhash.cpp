/*
 * Wraps libsodium's Argon2id string hashing: hash() and verify() each make sure libsodium is
 * initialised first, then pass the password as UTF-8 bytes.
 */
#include "passwordhash.h"

#include <sodium.h>
#include <stdexcept>

namespace PasswordHash {
namespace {

void initialiseSodium()
{
    // The function-local static runs sodium_init() once per process; a failure is remembered, so
    // every later call throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QByteArray hash(const QString &password)
{
    initialiseSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // crypto_pwhash_str writes a zero-terminated string, so the QByteArray ends at the terminator.
    return QByteArray(out);
}

bool verify(const QByteArray &storedHash, const QString &password)
{
    initialiseSodium();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(storedHash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace PasswordHash
