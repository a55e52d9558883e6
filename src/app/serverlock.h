#pragma once

#include "connection.h"

#include <QByteArray>
#include <QString>

// A named lock of the database server (GET_LOCK), held by the connection's session while
// the object lives: a step that programs on several workstations may run at once (a
// migration, a check followed by an insert) runs one at a time. The lock is the server's,
// not the database's, so its name says whose it is.
//
// The connection is one unit of work meanwhile: a lost connection, which releases the lock,
// fails the remaining commands instead of going on unlocked on a fresh one. A session may
// take a lock it holds already; the server counts the nesting.
class ServerLock {
public:
    // Waits up to `waitSeconds` for the lock. Throws DatabaseError with `busyMessage` when
    // another session holds it all that time, and with the server's message when the
    // command fails.
    ServerLock(Connection &connection, const QByteArray &name, int waitSeconds,
               const QString &busyMessage);
    ~ServerLock();
    ServerLock(const ServerLock &) = delete;
    ServerLock &operator=(const ServerLock &) = delete;

private:
    Connection &m_connection;
    QByteArray m_quotedName;
    UnitOfWork m_unit;
};
