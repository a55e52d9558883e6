/*
 * Judges typed passwords against user rows: judge() parses a whole number, spends one verification
 * on it whatever the row holds, then compares; login() judges each row named exactly as typed and
 * keeps the first acceptance.
 */
#include "logincheck.h"

namespace LoginCheck {

Verdict judge(const StoredPassword &stored, const QString &typed, const Verifier &verify)
{
    bool isNumber = false;
    const int number = typed.toInt(&isNumber);
    if (!isNumber)
        return Verdict::Refused;
    const bool hashed = !stored.hash.isEmpty();
    // A clear-number row still verifies, against unknownUserHash(), and that answer is discarded.
    const bool verified = verify(hashed ? stored.hash : unknownUserHash(), QString::number(number));
    const bool matches = hashed ? verified : stored.clearNumber == number;
    if (!matches)
        return Verdict::Refused;
    // Example: "007" against a stored 7 parses to 7 and matches, but differs from "7", so
    // TypedDifferently.
    return typed == QString::number(number) ? Verdict::Accepted : Verdict::TypedDifferently;
}

Outcome login(const QList<UserRow> &rows, const QString &typedName, const QString &typedPassword,
              const Verifier &verify)
{
    Outcome outcome{Verdict::Refused};
    bool nameFound = false;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows[row].name != typedName)
            continue;
        nameFound = true;
        const Verdict verdict = judge(rows[row].password, typedPassword, verify);
        if (verdict == Verdict::Accepted)
            return {verdict, row};
        if (verdict == Verdict::TypedDifferently)
            outcome.verdict = verdict;
    }
    // Spends one verification for an unknown name; its verdict is ignored.
    if (!nameFound)
        judge(StoredPassword{}, typedPassword, verify);
    return outcome;
}

QByteArray unknownUserHash()
{
    return QByteArrayLiteral("$argon2id$v=19$m=65536,t=2,p=1$CW9Gduk1v7fhXhrfR1H5yg$"
                             "2eIxCErlqi5Pop/wDWh4hd3tMHqV026u6vnWWxyR3kM");
}

QByteArray hashPassword(int number)
{
    return PasswordHash::hash(QString::number(number));
}

} // namespace LoginCheck
