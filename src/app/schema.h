#pragma once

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

} // namespace Schema
