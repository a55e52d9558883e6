#include "serverlock.h"

#include "databaseerror.h"

namespace {

// Takes the lock before the unit of work is marked, so that an idle connection the server
// dropped is still replaced for GET_LOCK itself. Answers the lock's name as a literal.
QByteArray acquire(Connection &connection, const QByteArray &name, int waitSeconds,
                   const QString &busyMessage)
{
    const QByteArray quotedName = connection.quote(QByteArrayView(name));
    const auto result = connection.query("SELECT GET_LOCK(" + quotedName + ", " +
                                         QByteArray::number(waitSeconds) + ")");
    if (result->value(0, 0).view() != "1")
        throw DatabaseError(busyMessage);
    return quotedName;
}

} // namespace

ServerLock::ServerLock(Connection &connection, const QByteArray &name, int waitSeconds,
                       const QString &busyMessage)
    : m_connection(connection)
    , m_quotedName(acquire(connection, name, waitSeconds, busyMessage))
    , m_unit(connection)
{
}

ServerLock::~ServerLock()
{
    try {
        m_connection.query("SELECT RELEASE_LOCK(" + m_quotedName + ")");
    } catch (const DatabaseError &) {
        // A lost connection has released the lock already.
    }
}
