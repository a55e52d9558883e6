#pragma once

#include "connection.h"

#include <QByteArray>

// A database of its own for one test executable on the fixture's server, created empty
// and dropped when the object goes. `admin()` is a superuser connection to it.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // Connection parameters of the fixture's superuser, on this database.
    ConnectionParams params() const { return m_params; }
    QString name() const { return m_params.database; }
    Connection &admin() { return m_admin; }
    void exec(const QByteArray &sql) { m_admin.execute(sql); }
    // The first column of the first row of a select, as text; empty for NULL or no row.
    QString scalar(const QByteArray &sql);

    // Drops every table, so a test can start from an empty database.
    void clear();

    static QString socketPath();
    static QString superuser();

private:
    ConnectionParams m_params;
    Connection m_admin;
};
