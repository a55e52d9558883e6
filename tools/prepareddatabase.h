#pragma once

#include "connection.h"
#include "localserver.h"
#include "settings.h"

#include <optional>

// The configured database, reachable and migrated, for one run of the tool; what the tool
// writes through the data layer or reports with Connection::reportWrite is recorded in the
// history of changes. Without a
// configured server the local server is started, or found running, and stopped again at
// the end unless an application still uses it.
class PreparedDatabase {
public:
    explicit PreparedDatabase(const DatabaseSettings &settings);
    ~PreparedDatabase();
    PreparedDatabase(const PreparedDatabase &) = delete;
    PreparedDatabase &operator=(const PreparedDatabase &) = delete;

    Connection &connection() { return m_connection; }
    // The private server's read-only account for reports; none on a configured server.
    std::optional<ConnectionParams> readerParams() const;
    // Lets reports read the tables the tool has made since (the private server's read-only
    // account is granted them); nothing to do on a configured server.
    void grantReading();

private:
    std::optional<LocalServer> m_localServer;
    Connection m_connection;
};
