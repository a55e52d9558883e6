/*
 * Gives one test executable a database of its own on the fixture's server, connecting as the
 * effective OS user through the socket that ORDIVANE_TEST_SOCKET names. The constructor drops and
 * recreates the database under a name built from the application name and process id, then points
 * the admin connection at it. The destructor drops it, and clear() empties it between tests.
 */
#include "testdatabase.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <pwd.h>
#include <unistd.h>

QString TestDatabase::socketPath()
{
    const QString socket = qEnvironmentVariable("ORDIVANE_TEST_SOCKET");
    if (socket.isEmpty())
        qFatal("ORDIVANE_TEST_SOCKET is not set: run the tests through CTest");
    return socket;
}

QString TestDatabase::superuser()
{
    // Falls back to $USER when the effective uid has no password-database entry.
    const passwd *entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
}

TestDatabase::TestDatabase()
{
    m_params.socket = socketPath();
    m_params.user = superuser();
    m_admin.setParams(m_params);
    // Example: an unnamed application with pid 4321 gives test_db_4321.
    const QString name = QStringLiteral("test_%1_%2")
                             .arg(QCoreApplication::applicationName().isEmpty()
                                      ? QStringLiteral("db")
                                      : QCoreApplication::applicationName())
                             .arg(QCoreApplication::applicationPid());
    m_params.database = name;
    const QByteArray quoted = Connection::quoteIdentifier(name.toUtf8());
    // Dropping first removes a database left behind under the same name.
    m_admin.execute("DROP DATABASE IF EXISTS " + quoted);
    m_admin.execute("CREATE DATABASE " + quoted +
                    " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
    // Set again now that the name is known, so that later statements run in the new database.
    m_admin.setParams(m_params);
}

TestDatabase::~TestDatabase()
{
    try {
        m_admin.execute("DROP DATABASE IF EXISTS " + Connection::quoteIdentifier(name().toUtf8()));
    } catch (...) {
        // The server may be gone already; the fixture's data folder is thrown away anyway.
    }
}

QString TestDatabase::scalar(const QByteArray &sql)
{
    const auto result = m_admin.query(sql);
    if (result->rowCount() == 0)
        return {};
    const RawValue value = result->value(0, 0);
    return value.isNull ? QString() : QString::fromUtf8(value.data, value.size);
}

void TestDatabase::clear()
{
    const auto tables = m_admin.query("SHOW TABLES");
    QByteArrayList names;
    for (int row = 0; row < tables->rowCount(); ++row)
        names.append(Connection::quoteIdentifier(tables->value(row, 0).view()));
    if (names.isEmpty())
        return;
    // Tables that refer to each other go in any order.
    m_admin.execute("SET FOREIGN_KEY_CHECKS = 0");
    m_admin.execute("DROP TABLE " + names.join(", "));
    m_admin.execute("SET FOREIGN_KEY_CHECKS = 1");
}
