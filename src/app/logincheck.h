#pragma once

#include "passwordhash.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Passwords are whole numbers. How a typed password compares with what a user row holds: an
// Argon2id hash (`senhahash`), or, for rows the earlier program wrote, the password as a clear
// number (`senha`).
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

// Checks a password against a stored hash. PasswordHash::verify does the work; a test gives
// one that records which hashes a login checks.
using Verifier = std::function<bool(const QByteArray &hash, const QString &password)>;

// Every judgement of a whole number costs one verification, whatever the row holds: a row
// without a hash is verified against a fixed hash of no number, so that neither an unknown
// name nor a row of the earlier program answers faster than a hashed one.
Verdict judge(const StoredPassword &stored, const QString &typed,
              const Verifier &verify = PasswordHash::verify);

// A row the login's query found for the typed name. The database's collation also finds the
// name in other letter cases and with trailing blanks.
struct UserRow {
    QString name;
    StoredPassword password;
};

struct Outcome {
    Verdict verdict;
    qsizetype row = -1; // Accepted: the index in the rows of the user who logs in
};

// A login. Names may repeat, so the typed password is judged against every row whose name is
// exactly the typed one, in the rows' order, and the first it opens logs in; the password
// message when one of them holds the number typed another way. With no such row the password
// is still judged, as a row without any password, so the time of the answer does not tell
// which names exist.
Outcome login(const QList<UserRow> &rows, const QString &typedName, const QString &typedPassword,
              const Verifier &verify = PasswordHash::verify);

// The fixed hash that rows without a hash are verified against: made with the parameters of
// hashPassword() from a text that is no whole number, so no typed password matches it.
QByteArray unknownUserHash();

// The hash to store for a password: made from the number's plain decimal text, so that
// "007" and "7" are one password, as they were when passwords were numbers.
QByteArray hashPassword(int number);

} // namespace LoginCheck
