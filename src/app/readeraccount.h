#pragma once

#include <QByteArray>
#include <QString>

class Connection;

// The private server's read-only account, through which reports read the application's
// database: SELECT on its tables, on `usuario` only on the columns that are no password, and
// nothing on the history of changes.
namespace ReaderAccount {

// The account's name: the application's user with "_leitura", the user cut so that the
// whole stays within the server's 80 characters.
QString name(const QString &applicationUser);

// The account's password: a random secret kept in the file `path` (0600, in the server's
// private folder), made the first time and read back after, so that every copy of the
// program and every start connects with the same one. A missing or damaged file is made
// anew. The caller serialises the copies (the start lock), so two of them never make two
// different secrets. Answers an empty secret when the file cannot be written.
QString secret(const QString &path);

// Grants `reader` what it may read of `database` as the database is now: run again after
// tables were added, so that they are readable too. `admin` is a superuser's connection.
void grantReading(Connection &admin, const QString &database, const QString &reader);

} // namespace ReaderAccount
