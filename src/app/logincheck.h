#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Passwords are whole numbers. How a typed password compares with what a user row holds: an
// Argon2id hash
// (`senhahash`), or, for rows the earlier program wrote, the password as a clear number
// (`senha`).
namespace LoginCheck {

enum class Verdict {
    Accepted,
    // The right number typed another way (leading zeros, a plus sign): the password
    // message, which tells no more than the user already knows.
    TypedDifferently,
    // Anything else, including text that is no whole number: the same message as an
    // unknown name, so nobody learns which names exist.
    Refused,
};

struct StoredPassword {
    QByteArray hash;
    std::optional<int> clearNumber; // only while `hash` is empty
};

Verdict judge(const StoredPassword &stored, const QString &typed);

// The hash to store for a password: made from the number's plain decimal text, so that
// "007" and "7" are one password, as they were when passwords were numbers.
QByteArray hashPassword(int number);

} // namespace LoginCheck
