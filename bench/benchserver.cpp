/*
 * Locates the throwaway server from ORDIVANE_TEST_SOCKET and gives each benchmark a fresh database
 * of its own there.
 */
#include "benchserver.h"

#include <QtGlobal>
#include <pwd.h>
#include <unistd.h>

ConnectionParams benchServer()
{
    const QString socket = qEnvironmentVariable("ORDIVANE_TEST_SOCKET");
    if (socket.isEmpty())
        qFatal("ORDIVANE_TEST_SOCKET is not set: run the benchmarks through ./scripts/bench");
    const passwd *entry = getpwuid(geteuid());
    ConnectionParams params;
    params.socket = socket;
    // Signs in as the effective user's account name, falling back to $USER when the passwd lookup
    // finds no entry.
    params.user = entry ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
    return params;
}

ConnectionParams benchDatabase(const QString &name)
{
    ConnectionParams params = benchServer();
    Connection server;
    server.setParams(params);
    const QByteArray quoted = Connection::quoteIdentifier(name.toUtf8());
    // Dropped before creating, so data a previous run left never reaches this one; the name is
    // quoted as an identifier.
    server.execute("DROP DATABASE IF EXISTS " + quoted);
    server.execute("CREATE DATABASE " + quoted +
                   " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
    params.database = name;
    return params;
}
