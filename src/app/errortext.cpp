/*
 * Turns a RowConflictError into the Portuguese text the user reads, adding from the change history
 * who last changed the row and when; any other exception gives empty text.
 */
#include "errortext.h"

#include "changehistory.h"
#include "databaseerror.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QString describeError(const std::exception &error, Connection &connection)
{
    const auto *conflict = dynamic_cast<const RowConflictError *>(&error);
    if (!conflict)
        return {};
    if (conflict->kind() == RowConflictError::Kind::Deleted)
        return registroExcluido;
    std::optional<ChangeHistory::Author> author;
    try {
        author = ChangeHistory::lastChange(connection, conflict->table(), conflict->key());
    } catch (const DatabaseError &) {
        // Who changed the row is a courtesy: the conflict is told without it.
    }
    if (!author)
        return registroAlterado;
    const QLocale locale;
    // The date follows the system locale's short format; the time is always HH:mm.
    return registroAlterado + u"\nÚltima alteração: %1, em %2 às %3."_s.arg(
                                  author->who,
                                  locale.toString(author->when.date(), QLocale::ShortFormat),
                                  author->when.time().toString(u"HH:mm"_s));
}
