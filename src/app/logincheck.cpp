#include "logincheck.h"

#include "passwordhash.h"

namespace LoginCheck {

Verdict judge(const StoredPassword &stored, const QString &typed)
{
    bool isNumber = false;
    const int number = typed.toInt(&isNumber);
    if (!isNumber)
        return Verdict::Refused;
    const bool matches = stored.hash.isEmpty()
                             ? stored.clearNumber == number
                             : PasswordHash::verify(stored.hash, QString::number(number));
    if (!matches)
        return Verdict::Refused;
    return typed == QString::number(number) ? Verdict::Accepted : Verdict::TypedDifferently;
}

QByteArray hashPassword(int number)
{
    return PasswordHash::hash(QString::number(number));
}

} // namespace LoginCheck
