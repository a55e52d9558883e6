#pragma once

#include "connection.h"

#include <QString>

// The throwaway server whose socket ORDIVANE_TEST_SOCKET names (./scripts/bench starts
// one), reached as its superuser, the OS account. Exits when the socket is not set.

// Connection parameters of the server, with no database chosen.
ConnectionParams benchServer();

// Connection parameters of the server's superuser on a database `name`, created empty
// (dropped first if it exists). Throws DatabaseError.
ConnectionParams benchDatabase(const QString &name);
