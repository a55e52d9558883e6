#include "transaction.h"

#include "databaseerror.h"

namespace {

// Begins the transaction before the unit of work is marked, so that an idle connection the
// server dropped is still replaced for the first statement.
Connection &begun(Connection &connection)
{
    connection.execute("START TRANSACTION");
    return connection;
}

} // namespace

Transaction::Transaction(Connection &connection)
    : m_connection(begun(connection))
    , m_unit(connection)
{
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_connection.execute("ROLLBACK");
    } catch (const DatabaseError &) {
        // The connection is gone, and the server rolled the transaction back with it.
    }
}

void Transaction::commit()
{
    m_connection.execute("COMMIT");
    m_done = true;
}
