#pragma once

#include "serverlock.h"

#include <QByteArray>
#include <QList>

class Connection;

// The database schema and its versioned migrations. The versions applied are recorded in
// the database itself, so a database is brought up to date by running migrate() again.
namespace Schema {

// Creates or migrates the eight tables on the connection's database; idempotent. A
// database made by the earlier program (its tables without a version record) is adopted
// without losing a row. Answers the version reached. Throws DatabaseError.
int migrate(Connection &connection);

// The version the database is at; 0 for a database without a version record.
int currentVersion(Connection &connection);

// The version migrate() brings a database to.
int latestVersion();

// Throws DatabaseError, with a Portuguese text for the user, unless the database is at the
// version this program writes: an older one has to be brought up to date first (by
// `ordivane-admin init`), and a newer one belongs to a newer program. From version 5 on,
// every program writing the database checks that a row is still as it read it and records
// the history; an older program on the same database would overwrite the others unseen.
void checkCompatible(Connection &connection);

// Whether a table of the database other than the version record holds a row.
bool holdsData(Connection &connection);

// A table or a column of the latest version that repair() found missing and made again.
struct Repair {
    QByteArray table;
    QByteArray column; // empty: the whole table was made
};

// Makes again, empty, each table and each column of the latest version that the database
// lacks (a table dropped by hand): the version record alone does not prove that they are
// there. The layout is taken from the description of the latest version; a column goes
// back to its place among the others. Rows, other tables and other columns stay as they
// are: nothing is dropped or changed. For a database migrate() has brought to the latest
// version. Answers what it made, in the order of the description. Throws DatabaseError.
QList<Repair> repair(Connection &connection);

// While it lives, no other program migrates or repairs the schema: an application starting
// on another workstation waits for it. migrate() and repair() take it themselves; a caller
// that replaces the whole database (a restore) holds it around its work. Throws
// DatabaseError when another program holds it for a minute.
class MigrationLock : public ServerLock {
public:
    explicit MigrationLock(Connection &connection);
};

} // namespace Schema
