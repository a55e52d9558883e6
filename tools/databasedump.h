#pragma once

#include "connection.h"

#include <QString>

// Backups of the database as MariaDB's own dump (SQL text), made and loaded by MariaDB's
// client programs (mariadb-dump and mariadb, Debian's mariadb-client), which connect with
// the tool's parameters through a ClientOptionsFile. A path ending in ".gz" is a dump
// compressed with gzip. Every function throws DumpError.
namespace DatabaseDump {

// Writes a dump of the database of `params` to `path`: every table with its rows as one
// consistent snapshot (taken in a transaction, so the application keeps working meanwhile),
// the routines, events and triggers. The file is its owner's alone, and replaces an earlier
// one only once complete; after a failure nothing was written.
void write(const ConnectionParams &params, const QString &path);

// Refuses a file that is not a complete dump: one that mariadb-dump (or MySQL's mysqldump)
// did not start, or that lacks the line with which it ends (a dump cut short).
void check(const QString &path);

// Replaces the whole database of `connection` with the dump at `path`: drops every table
// and view, then loads the dump as it is, so that its rows come back as they were, not as
// changes made now. Run it under Schema::MigrationLock, then migrate: the dump may be of an
// earlier version.
void load(Connection &connection, const QString &path);

} // namespace DatabaseDump
