#include "transaction.h"

#include "databaseerror.h"

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
    , m_outermost(!connection.inTransaction())
{
    if (m_outermost) {
        // Begun before the unit of work is marked, so that an idle connection the server
        // dropped is still replaced for the first statement.
        connection.execute("START TRANSACTION");
        m_unit.emplace(connection);
    }
    ++connection.m_transactions;
}

Transaction::~Transaction()
{
    --m_connection.m_transactions;
    if (m_done || !m_outermost)
        return;
    try {
        m_connection.execute("ROLLBACK");
    } catch (const DatabaseError &) {
        // The connection is gone, and the server rolled the transaction back with it.
    }
}

void Transaction::commit()
{
    if (m_outermost)
        m_connection.execute("COMMIT");
    m_done = true;
}
