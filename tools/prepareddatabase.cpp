/*
 * Connects the tool to its database, either a local server started or joined here or the
 * configured server, and migrates it in both cases. Reader access exists only for the local
 * server.
 */
#include "prepareddatabase.h"

#include "changehistory.h"
#include "schema.h"

PreparedDatabase::PreparedDatabase(const DatabaseSettings &settings)
{
    // What the tool changes is recorded as the OS account's.
    ChangeHistory::recordWritesOf(m_connection);
    if (settings.usesLocalServer()) {
        m_localServer.emplace(LocalServer::defaultFolder());
        m_connection.setParams(m_localServer->start(settings)); // migrates too
    } else {
        m_connection.setParams(settings.connectionParams());
        Schema::migrate(m_connection);
    }
}

PreparedDatabase::~PreparedDatabase()
{
    // Stopping is left to the local server, which stays up while another copy still uses it.
    if (m_localServer)
        m_localServer->stopIfLastCopy();
}

std::optional<ConnectionParams> PreparedDatabase::readerParams() const
{
    if (!m_localServer)
        return std::nullopt;
    return m_localServer->readerParams();
}

void PreparedDatabase::grantReading()
{
    if (m_localServer)
        m_localServer->grantReading();
}
